/*
 * Lays a progress control and a text over the first pane of a status bar. Both are made hidden
 * together with the bar. Show, SetText and a resize place them through LayOutProgress, the latter
 * two only while m_bShown is set.
 */
#include "app/ProgressStatusBar.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CProgressStatusBar, CStatusBar)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CProgressStatusBar::CProgressStatusBar() = default;
CProgressStatusBar::~CProgressStatusBar() = default;

int CProgressStatusBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CStatusBar::OnCreate(lpCreateStruct) == -1) return -1;
    if (!m_wndProgress.Create(WS_CHILD, CRect(0, 0, 0, 0), this, 0)) return -1;
    if (!m_wndText.Create("", WS_CHILD, CRect(0, 0, 0, 0), this, 0xFFFF)) return -1;
    m_wndText.SetFont(GetFont());
    return 0;
}

void CProgressStatusBar::OnSize(UINT nType, int cx, int cy) {
    CStatusBar::OnSize(nType, cx, cy);
    if (m_bShown) LayOutProgress();
}

// Works from the pane's current rectangle. With a pane from 0 to 400 and a progress width of 160,
// the control covers 5 to 165 and the text starts at 170, 400 - 170 - 5 = 225 wide. A pane too
// narrow for the text gives it width 0.
void CProgressStatusBar::LayOutProgress() {
    if (!GetSafeHwnd() || GetCount() == 0) return;
    CRect rc;
    GetItemRect(0, &rc);
    const int y = rc.top + 2;
    const int cy = rc.Height() - 4;
    if (m_wndProgress.GetSafeHwnd()) m_wndProgress.MoveWindow(rc.left + 5, y, m_nProgressWidth, cy);
    const int xText = rc.left + m_nProgressWidth + 10;
    if (m_wndText.GetSafeHwnd()) m_wndText.MoveWindow(xText, y, std::max(0, static_cast<int>(rc.right) - xText - 5), cy);
    // The message pane's own text would show through.
    SetPaneText(0, "");
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CProgressStatusBar::SetText(LPCTSTR lpszText) {
    if (!m_wndText.GetSafeHwnd()) return;
    m_wndText.SetWindowText(lpszText ? lpszText : "");
    if (m_bShown) LayOutProgress();
}

void CProgressStatusBar::Show(BOOL bShow) {
    m_bShown = bShow;
    // Placed before being shown, so the controls don't appear at an outdated position.
    if (bShow) LayOutProgress();
    const int nCmd = bShow ? SW_SHOW : SW_HIDE;
    if (m_wndProgress.GetSafeHwnd()) m_wndProgress.ShowWindow(nCmd);
    if (m_wndText.GetSafeHwnd()) m_wndText.ShowWindow(nCmd);
    if (GetSafeHwnd()) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE);
}
