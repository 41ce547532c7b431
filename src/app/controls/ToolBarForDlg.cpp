#include "app/controls/ToolBarForDlg.h"

#include "platform/ui/DocViewDefs.h"

IMPLEMENT_DYNAMIC(CToolBarForDlg, CToolBar)

BEGIN_MESSAGE_MAP(CToolBarForDlg, CToolBar)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CToolBarForDlg::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

LRESULT CToolBarForDlg::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
    if (IsWindowVisible())
        if (CWnd* pParent = GetParent()) UpdateButtons(pParent, static_cast<BOOL>(wParam));
    return 0;
}
