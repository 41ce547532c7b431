/*
 * Draws a one-line tip in a small popup window. Create makes the window hidden, SetTip only stores
 * the text and point, and Show then measures, places and displays it, so SetTip has to come before
 * Show.
 */
#include "views/TvDataTipCtrl.h"

#include "platform/ui/DC.h"
#include "platform/ui/Gdi.h"

IMPLEMENT_DYNAMIC(CTvDataTipCtrl, CWnd)

BEGIN_MESSAGE_MAP(CTvDataTipCtrl, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CTvDataTipCtrl::CTvDataTipCtrl() = default;

CTvDataTipCtrl::~CTvDataTipCtrl() {
    if (GetSafeHwnd()) DestroyWindow();
}

BOOL CTvDataTipCtrl::Create(CWnd* pOwner) {
    m_pOwner = pOwner;
    return CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_BORDER, CRect(0, 0, 10, 10), pOwner, 0);
}

void CTvDataTipCtrl::SetTip(LPCTSTR lpszText, CPoint point) {
    m_strTip = lpszText;
    m_point = point;
}

void CTvDataTipCtrl::Show() {
    if (!GetSafeHwnd()) return;
    CClientDC dc(this);
    // OnPaint must use the same font, or the measured size would not fit the text.
    CFont* pOld = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    const CSize size = dc.GetTextExtent(m_strTip);
    dc.SelectObject(pOld);
    CPoint at(m_point.x + kOffset, m_point.y + kOffset);
    // The point is in the owner's client coordinates, while a popup is placed in screen
    // coordinates.
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->ClientToScreen(&at);
    SetWindowPos(&wndTopMost, at.x, at.y, size.cx + 2 * kMargin + 2, size.cy + 2 * kMargin + 2, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A new text of the same size would not cause a repaint by itself.
    Invalidate();
}

void CTvDataTipCtrl::Hide() {
    if (GetSafeHwnd() && IsWindowVisible()) ShowWindow(SW_HIDE);
}

void CTvDataTipCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, GetSysColor(COLOR_INFOBK));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    CFont* pOld = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    dc.TextOut(kMargin, kMargin, m_strTip);
    dc.SelectObject(pOld);
}
