/*
 * Turns the run test into refusals: one function answers and optionally reports, the other applies
 * it to command routing, where TRUE ends the routing.
 */
#include "ahp/AHPRunGuard.h"

#include "ahp/AHPProcessState.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UiHost.h"

bool IsChangeRefusedByAHPRun(bool bShow) {
    if (!IsAHPRunUnderWay()) return false;
    if (bShow) AfxMessageBox(kIdsAHPRunRefusal, MB_OK | MB_ICONERROR);
    return true;
}

BOOL GuardAHPRunCommand(bool bChanges, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (!bChanges || !IsAHPRunUnderWay()) return FALSE;
    // A handler query must stay silent, so it is answered before the code is examined.
    if (pHandlerInfo) return TRUE;
    if (nCode == static_cast<int>(CN_UPDATE_COMMAND_UI)) {
        if (pExtra) static_cast<CCmdUI*>(pExtra)->Enable(FALSE);
    } else if (nCode == CN_COMMAND) {
        IsChangeRefusedByAHPRun(true);
    }
    return TRUE;
}
