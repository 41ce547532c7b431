#include "app/controls/TvDataTipCtrl.h"

#include "platform/ui/MessageQueue.h"

namespace {

HHOOK g_hHook = nullptr;
CTvDataTipCtrl* g_pHookedTip = nullptr;

}  // namespace

IMPLEMENT_DYNAMIC(CTvDataTipCtrl, CWnd)

BEGIN_MESSAGE_MAP(CTvDataTipCtrl, CWnd)
    ON_WM_PAINT()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_MBUTTONDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTvDataTipCtrl::CTvDataTipCtrl() {
    LOGFONT lf{};
    if (auto* pGui = CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)))) pGui->GetLogFont(&lf);
    m_font.CreateFontIndirect(&lf);
}

CTvDataTipCtrl::~CTvDataTipCtrl() {
    if (m_hWnd) DestroyWindow();
    if (g_pHookedTip == this) {
        UnhookWindowsHookEx(g_hHook);
        g_hHook = nullptr;
        g_pHookedTip = nullptr;
    }
}

CTvDataTipCtrl* CTvDataTipCtrl::GetHookedTip() { return g_pHookedTip; }

BOOL CTvDataTipCtrl::Create(CWnd* pOwner) {
    m_pOwner = pOwner;
    if (!CreateEx(WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP | WS_CLIPSIBLINGS | WS_BORDER, CRect(0, 0, 10, 10), pOwner, 0))
        return FALSE;
    if (!g_pHookedTip) {
        g_hHook = SetWindowsHookEx(WH_KEYBOARD, &CTvDataTipCtrl::KeyboardHook, nullptr, 0);
        if (g_hHook) g_pHookedTip = this;
    }
    return TRUE;
}

LRESULT CTvDataTipCtrl::KeyboardHook(int nCode, WPARAM wParam, LPARAM lParam) {
    if (nCode >= 0 && g_pHookedTip && g_pHookedTip->m_bAutoHide && g_pHookedTip->m_hWnd) g_pHookedTip->Show(FALSE);
    return CallNextHookEx(g_hHook, nCode, wParam, lParam);
}

void CTvDataTipCtrl::SetFont(CFont* pFont) {
    LOGFONT lf{};
    if (!pFont || !pFont->GetLogFont(&lf)) return;
    m_font.DeleteObject();
    m_font.CreateFontIndirect(&lf);
}

void CTvDataTipCtrl::GetLogFont(LOGFONT* pLogFont) const {
    if (pLogFont) m_font.GetLogFont(pLogFont);
}

void CTvDataTipCtrl::SetTip(CPoint point, LPCTSTR lpszText) {
    SetTipPoint(point);
    SetText(lpszText);
}

void CTvDataTipCtrl::SetTipPoint(CPoint point) {
    if (!m_pOwner || !m_pOwner->GetSafeHwnd()) return;
    CRect rc;
    m_pOwner->GetClientRect(&rc);
    if (!rc.PtInRect(point)) return;
    m_pOwner->ClientToScreen(&point);
    m_ptTip = point;
    m_rcHover = CRect(point.x - m_nMargin, point.y - m_nMargin, point.x + m_nMargin, point.y + m_nMargin);
}

void CTvDataTipCtrl::Show(BOOL bShow) {
    if (!m_hWnd) return;
    if (!bShow) {
        ShowWindow(SW_HIDE);
        if (m_bCaptureMouse && GetCapture() == this) ReleaseCapture();
        return;
    }
    if (m_bCaptureMouse) SetCapture();
    CSize extent;
    {
        CClientDC dc(this);
        CFont* pOld = dc.SelectObject(&m_font);
        extent = dc.GetTextExtent(m_strText);
        dc.SelectObject(pOld);
    }
    const int cx = extent.cx + 2 * m_nMargin + 2 * m_nMargin, cy = extent.cy + 2 * m_nMargin;
    SetWindowPos(&wndTopMost, m_ptTip.x + m_offset.cx, m_ptTip.y + m_offset.cy, cx, cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate();
}

void CTvDataTipCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CBrush bk(GetSysColor(COLOR_INFOBK));
    dc.FillRect(&rc, &bk);
    CFont* pOld = dc.SelectObject(&m_font);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
    dc.SetTextAlign(TA_CENTER);
    dc.TextOut(rc.Width() / 2, m_nMargin / 2, m_strText);
    dc.SelectObject(pOld);
}

void CTvDataTipCtrl::HideByUser() {
    if (m_bAutoHide) Show(FALSE);
}

void CTvDataTipCtrl::OnMouseMove(UINT nFlags, CPoint point) {
    CWnd::OnMouseMove(nFlags, point);
    if (!m_bAutoHide) return;
    ClientToScreen(&point);
    if (!m_rcHover.PtInRect(point)) Show(FALSE);
}

void CTvDataTipCtrl::OnLButtonDown(UINT, CPoint) { HideByUser(); }
void CTvDataTipCtrl::OnRButtonDown(UINT, CPoint) { HideByUser(); }
void CTvDataTipCtrl::OnMButtonDown(UINT, CPoint) { HideByUser(); }

LRESULT CTvDataTipCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CANCELMODE) HideByUser();
    return CWnd::WindowProc(message, wParam, lParam);
}

void CTvDataTipCtrl::OnDestroy() {
    if (g_pHookedTip == this) {
        UnhookWindowsHookEx(g_hHook);
        g_hHook = nullptr;
        g_pHookedTip = nullptr;
    }
    CWnd::OnDestroy();
}
