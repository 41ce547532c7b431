#include "app/controls/TextProgressCtrl.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/Gdi.h"

// ---- CMemDC ------------------------------------------------------------------------------------

CMemDC::CMemDC(CDC* pDC) : m_pDC(pDC) {
    if (!pDC) return;
    m_bMemDC = !pDC->IsPrinting();
    pDC->GetClipBox(&m_rect);
    if (m_bMemDC) {
        CreateCompatibleDC(pDC);
        m_bitmap.CreateCompatibleBitmap(pDC, m_rect.Width(), m_rect.Height());
        m_pOldBitmap = SelectObject(&m_bitmap);
        SetWindowOrg(m_rect.left, m_rect.top);
    } else {
        m_bPrinting = pDC->m_bPrinting;
        m_hDC = pDC->m_hDC;
        m_hAttribDC = pDC->m_hAttribDC;
    }
}

CMemDC::~CMemDC() {
    if (!m_pDC) return;
    if (m_bMemDC) {
        m_pDC->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), this, m_rect.left, m_rect.top, SRCCOPY);
        SelectObject(m_pOldBitmap);
    } else {
        // The printer's context stays with its owner.
        m_hDC = m_hAttribDC = nullptr;
    }
}

// ---- CTextProgressCtrl -------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTextProgressCtrl, CProgressCtrl)

CTextProgressCtrl::CTextProgressCtrl()
    : m_clrBar(GetSysColor(COLOR_HIGHLIGHT)),
      m_clrBg(GetSysColor(COLOR_WINDOW)),
      m_clrText(GetSysColor(COLOR_HIGHLIGHT)),
      m_clrTextBk(GetSysColor(COLOR_WINDOW)) {}

void CTextProgressCtrl::SetRange(int nLower, int nUpper) {
    m_nMin = nLower;
    m_nMax = nUpper;
    // The standard bar shows the same range, for hosts that draw it themselves.
    if (m_hWnd) CProgressCtrl::SetRange32(nLower, nUpper);
}

void CTextProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    nLower = m_nMin;
    nUpper = m_nMax;
}

int CTextProgressCtrl::SetPos(int nPos) {
    if (!m_hWnd) return -1;
    const int nOld = m_nPos;
    m_nPos = nPos;
    CProgressCtrl::SetPos(nPos);
    CRect rc;
    GetClientRect(&rc);
    const double f = m_nMax != m_nMin ? double(m_nPos - m_nMin) / double(m_nMax - m_nMin) : 0.0;
    const int nWidth = static_cast<int>(f * rc.Width());
    if (nWidth != m_nBarWidth) {
        m_nBarWidth = nWidth;
        ++m_nRedraws;
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    return nOld;
}

int CTextProgressCtrl::StepIt() { return SetPos(m_nPos + m_nStep); }
int CTextProgressCtrl::OffsetPos(int nPos) { return SetPos(m_nPos + nPos); }

int CTextProgressCtrl::SetStep(int nStep) {
    const int nOld = m_nStep;
    m_nStep = nStep;
    return nOld;
}

void CTextProgressCtrl::SetShowText(BOOL bShow) {
    if (bShow == m_bShowText) return;
    m_bShowText = bShow;
    if (m_hWnd) Invalidate();
}

CString CTextProgressCtrl::GetShownText() const {
    if (!m_strText.IsEmpty()) return m_strText;
    const double f = m_nMax != m_nMin ? double(m_nPos - m_nMin) / double(m_nMax - m_nMin) : 0.0;
    CString s;
    s.Format("%d%%", static_cast<int>(f * 100.0));
    return s;
}

void CTextProgressCtrl::Paint(CDC* pDC) {
    if (m_nMin >= m_nMax) return;
    CRect rc;
    GetClientRect(&rc);
    const double f = double(m_nPos - m_nMin) / double(m_nMax - m_nMin);
    CMemDC dc(pDC);
    CRect bar = rc, rest = rc;
    bar.right = bar.left + static_cast<int>(rc.Width() * f);
    rest.left = bar.right;
    CBrush barBrush(m_clrBar), bgBrush(m_clrBg);
    dc.FillRect(&bar, &barBrush);
    dc.FillRect(&rest, &bgBrush);
    if (!m_bShowText) return;
    const CString text = GetShownText();
    dc.SetBkMode(TRANSPARENT);
    CFont* pOld = GetFont() ? dc.SelectObject(GetFont()) : nullptr;
    // Over the bar in the colour for the bar, over the rest in the colour for the background.
    CRgn rgn;
    rgn.CreateRectRgnIndirect(&bar);
    dc.SelectClipRgn(&rgn);
    dc.SetTextColor(m_clrTextBk);
    CRect all = rc;
    dc.DrawText(text, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    rgn.DeleteObject();
    rgn.CreateRectRgnIndirect(&rest);
    dc.SelectClipRgn(&rgn);
    dc.SetTextColor(m_clrText);
    all = rc;
    dc.DrawText(text, &all, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectClipRgn(nullptr);
    if (pOld) dc.SelectObject(pOld);
}

LRESULT CTextProgressCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        CPaintDC dc(this);
        Paint(&dc);
        return 0;
    }
    case WM_ERASEBKGND: return TRUE;
    case WM_SIZE: m_nBarWidth = -1; break;
    case WM_SETTEXT: {
        const CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
        const bool changed = text != m_strText;
        m_strText = text;
        LRESULT r = CProgressCtrl::WindowProc(message, wParam, lParam);
        if (changed) Invalidate();
        return r;
    }
    case WM_GETTEXT: {
        if (!lParam || wParam == 0) return 0;
        const int n = std::min(static_cast<int>(wParam), m_strText.GetLength());
        auto* buf = reinterpret_cast<LPTSTR>(lParam);
        const int copied = std::min(n, static_cast<int>(wParam) - 1);
        std::memcpy(buf, m_strText.GetString(), static_cast<size_t>(copied));
        buf[copied] = '\0';
        return n;
    }
    default: break;
    }
    return CProgressCtrl::WindowProc(message, wParam, lParam);
}
