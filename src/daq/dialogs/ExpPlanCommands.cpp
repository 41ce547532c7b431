// The project document's plan commands: 2701 and 2702 show the plan list in selection and in
// edit mode on the document's experimental data; 2714 writes the measurement planning to the
// workbook at the given path, 2715 reads it from there. Other commands go to the hook installed
// before.
#include "app/OrvaneDoc.h"
#include "daq/ExpPlanIO.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "platform/base/Exception.h"

namespace ExpPlanCommands_cpp {

using ExpDataCommand = BOOL (*)(UINT nCommand, COrvaneDoc* pDoc, CHSEADaqData* pExpData, LPCTSTR lpszArgument);
ExpDataCommand g_pPreviousCommand = nullptr;
BOOL (*g_pPreviousHasCommand)(UINT nCommand) = nullptr;

bool IsWorkbookCommand(UINT nCommand) {
    return nCommand == COrvaneDoc::kCmdExportExpPlan || nCommand == COrvaneDoc::kCmdImportExpPlan;
}

bool IsListCommand(UINT nCommand) {
    return nCommand == COrvaneDoc::kCmdExpPlanListSelect || nCommand == COrvaneDoc::kCmdExpPlanListEdit;
}

BOOL HasExpDataCommand(UINT nCommand) {
    return IsWorkbookCommand(nCommand) || IsListCommand(nCommand) ||
           (g_pPreviousHasCommand && g_pPreviousHasCommand(nCommand));
}

BOOL RunExpDataCommand(UINT nCommand, COrvaneDoc* pDoc, CHSEADaqData* pExpData, LPCTSTR lpszArgument) {
    if (IsListCommand(nCommand)) {
        CDlgExpPlanList* pList = CDlgExpPlanList::ShowInstance(nullptr);
        if (!pList) return FALSE;
        pList->SetSelectMode(nCommand == COrvaneDoc::kCmdExpPlanListSelect ? 1 : 0);
        pList->SetDaqData(pExpData);
        return TRUE;
    }
    if (!IsWorkbookCommand(nCommand))
        return g_pPreviousCommand ? g_pPreviousCommand(nCommand, pDoc, pExpData, lpszArgument) : FALSE;
    if (!pExpData || !lpszArgument || !*lpszArgument) return FALSE;
    // A file the workbook engine cannot read or write fails the command (the document reports
    // it); the CExpPlanIO is gone by then, which quits its application.
    try {
        CExpPlanIO io(pExpData);
        return nCommand == COrvaneDoc::kCmdExportExpPlan ? io.ExportToExcel(lpszArgument) : io.ImportFromExcel(lpszArgument);
    } catch (const CException&) {
        return FALSE;
    }
}

const bool g_bInstalled = [] {
    COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
    g_pPreviousCommand = hooks.pExpDataCommand;
    hooks.pExpDataCommand = &RunExpDataCommand;
    g_pPreviousHasCommand = hooks.pHasExpDataCommand;
    hooks.pHasExpDataCommand = &HasExpDataCommand;
    return true;
}();

} // namespace ExpPlanCommands_cpp
