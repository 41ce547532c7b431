#include "app/controls/ColorStaticST.h"

IMPLEMENT_DYNAMIC(CColorStaticST, CStatic)

BEGIN_MESSAGE_MAP(CColorStaticST, CStatic)
    ON_WM_CTLCOLOR_REFLECT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CColorStaticST::CColorStaticST()
    : m_clrText(GetSysColor(COLOR_BTNTEXT)),
      m_clrBlinkText{GetSysColor(COLOR_BTNTEXT), GetSysColor(COLOR_BTNTEXT)},
      m_clrBk(GetSysColor(COLOR_BTNFACE)),
      m_clrBlinkBk{GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNFACE)} {
    m_brBk.CreateSolidBrush(m_clrBk);
    m_brBlinkBk[0].CreateSolidBrush(m_clrBlinkBk[0]);
    m_brBlinkBk[1].CreateSolidBrush(m_clrBlinkBk[1]);
}

CColorStaticST::~CColorStaticST() = default;

void CColorStaticST::Repaint() {
    if (m_hWnd) Invalidate();
}

void CColorStaticST::SetTextColor(COLORREF clr) {
    m_clrText = clr == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_BTNTEXT) : clr;
    Repaint();
}

void CColorStaticST::SetBkColor(COLORREF clr) {
    m_clrBk = clr == static_cast<COLORREF>(-1) ? GetSysColor(COLOR_BTNFACE) : clr;
    m_brBk.DeleteObject();
    m_brBk.CreateSolidBrush(m_clrBk);
    Repaint();
}

void CColorStaticST::SetBlinkTextColors(COLORREF clrFirst, COLORREF clrSecond) {
    m_clrBlinkText[0] = clrFirst;
    m_clrBlinkText[1] = clrSecond;
}

void CColorStaticST::SetBlinkBkColors(COLORREF clrFirst, COLORREF clrSecond) {
    m_clrBlinkBk[0] = clrFirst;
    m_clrBlinkBk[1] = clrSecond;
    for (int i = 0; i < 2; ++i) {
        m_brBlinkBk[i].DeleteObject();
        m_brBlinkBk[i].CreateSolidBrush(m_clrBlinkBk[i]);
    }
    Repaint();
}

void CColorStaticST::StartBlink(bool bText, BOOL bStart, UINT nSpeed) {
    if (m_nTimerId && m_hWnd) KillTimer(m_nTimerId);
    m_nTimerId = 0;
    m_nInterval = 0;
    if (bText) {
        m_nTextPhase = 0;
        m_bTextBlink = bStart;
    } else {
        m_nBkPhase = 0;
        m_bBkBlink = bStart;
    }
    if (bStart == 1 && m_hWnd) {
        m_nInterval = nSpeed == ST_FLS_SLOW ? 2000 : nSpeed == ST_FLS_NORMAL ? 1000 : nSpeed == ST_FLS_FAST ? 500 : nSpeed;
        m_nTimerId = SetTimer(kBlinkTimer, m_nInterval, nullptr);
    }
}

void CColorStaticST::StartTextBlink(BOOL bStart, UINT nSpeed) { StartBlink(true, bStart, nSpeed); }
void CColorStaticST::StartBkBlink(BOOL bStart, UINT nSpeed) { StartBlink(false, bStart, nSpeed); }

void CColorStaticST::EnableNotify(CWnd* pWnd, UINT nMsg) {
    m_hNotify = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    m_nNotifyMsg = nMsg;
}

HBRUSH CColorStaticST::CtlColor(CDC* pDC, UINT) {
    pDC->SetTextColor(m_bTextBlink ? m_clrBlinkText[m_nTextPhase] : m_clrText);
    if (m_bBkBlink) {
        pDC->SetBkColor(m_clrBlinkBk[m_nBkPhase]);
        return static_cast<HBRUSH>(m_brBlinkBk[m_nBkPhase].GetSafeHandle());
    }
    pDC->SetBkColor(m_clrBk);
    return static_cast<HBRUSH>(m_brBk.GetSafeHandle());
}

void CColorStaticST::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kBlinkTimer) {
        CStatic::OnTimer(nIDEvent);
        return;
    }
    if (!m_bTextBlink && !m_bBkBlink) return;
    if (m_bTextBlink) m_nTextPhase = !m_nTextPhase;
    if (m_bBkBlink) m_nBkPhase = !m_nBkPhase;
    Repaint();
    if (m_hNotify && ::IsWindow(m_hNotify) && ((m_bTextBlink && m_nTextPhase == 1) || (m_bBkBlink && m_nBkPhase == 1)))
        ::PostMessage(m_hNotify, m_nNotifyMsg, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}

void CColorStaticST::OnDestroy() {
    if (m_nTimerId) KillTimer(m_nTimerId);
    m_nTimerId = 0;
    m_brBk.DeleteObject();
    m_brBlinkBk[0].DeleteObject();
    m_brBlinkBk[1].DeleteObject();
    CStatic::OnDestroy();
}
