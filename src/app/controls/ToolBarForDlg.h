// CToolBarForDlg: a tool bar inside a dialog; the dialog's WM_IDLEUPDATECMDUI updates the
// buttons from the dialog's own update handlers while the bar is visible.
#pragma once

#include "platform/ui/ControlBar.h"

class CToolBarForDlg : public CToolBar {
    DECLARE_DYNAMIC(CToolBarForDlg)
public:
    CToolBarForDlg() = default;

protected:
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
