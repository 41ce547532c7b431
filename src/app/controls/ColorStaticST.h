// CColorStaticST: a static text with its own text and background colours that can blink its
// text and its background by timer; each blink that turns to the second phase can be posted to
// a window (message 1024 by default, wParam the control's id).
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/DC.h"

class CColorStaticST : public CStatic {
    DECLARE_DYNAMIC(CColorStaticST)
public:
    enum { kBlinkTimer = 1 };
    enum { ST_FLS_SLOW = 0, ST_FLS_NORMAL = 1, ST_FLS_FAST = 2 };

    CColorStaticST();
    ~CColorStaticST() override;

    // -1 puts the standard colour back (COLOR_BTNTEXT, COLOR_BTNFACE).
    void SetTextColor(COLORREF clr = static_cast<COLORREF>(-1));
    COLORREF GetTextColor() const { return m_clrText; }
    void SetBkColor(COLORREF clr = static_cast<COLORREF>(-1));
    COLORREF GetBkColor() const { return m_clrBk; }
    void SetBlinkTextColors(COLORREF clrFirst, COLORREF clrSecond);
    void SetBlinkBkColors(COLORREF clrFirst, COLORREF clrSecond);
    // Speed 0: every 2000 ms, 1: 1000 ms, 2: 500 ms, else the speed in milliseconds. Both blinks
    // share one timer: a start stops the other until it is started again.
    void StartTextBlink(BOOL bStart, UINT nSpeed = ST_FLS_NORMAL);
    void StartBkBlink(BOOL bStart, UINT nSpeed = ST_FLS_NORMAL);
    void EnableNotify(CWnd* pWnd = nullptr, UINT nMsg = WM_USER);
    static short GetVersionI() { return 10; }
    static LPCTSTR GetVersionC() { return "1.0"; }

    UINT GetBlinkInterval() const { return m_nInterval; }
    int GetTextPhase() const { return m_nTextPhase; }
    int GetBkPhase() const { return m_nBkPhase; }

protected:
    afx_msg HBRUSH CtlColor(CDC* pDC, UINT nCtlColor);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void StartBlink(bool bText, BOOL bStart, UINT nSpeed);
    void Repaint();

    UINT_PTR m_nTimerId = 0;
    UINT m_nInterval = 0;
    COLORREF m_clrText;
    COLORREF m_clrBlinkText[2];
    BOOL m_bTextBlink = FALSE;
    int m_nTextPhase = 0;
    COLORREF m_clrBk;
    COLORREF m_clrBlinkBk[2];
    BOOL m_bBkBlink = FALSE;
    int m_nBkPhase = 0;
    CBrush m_brBk;
    CBrush m_brBlinkBk[2];
    HWND m_hNotify = nullptr;
    UINT m_nNotifyMsg = WM_USER;
};
