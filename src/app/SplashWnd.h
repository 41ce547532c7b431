// The splash window shown while the program starts: the splash bitmap (resource 3012) with the
// product version drawn over it. The first key or mouse-button press anywhere in the program
// takes it away (and is not passed on); moving the mouse does not. Untouched, it goes by itself
// a little while after the start-up has ended (its timer runs only once the message loop does).
#pragma once

#include "platform/ui/Gdi.h"
#include "platform/ui/Wnd.h"

class CSplashWnd : public CWnd {
public:
    enum { IDB_SPLASH = 3012 };
    // The splash's own timer, and how long it stays once the message loop runs.
    enum { kHideTimer = 1, kHideAfterMs = 2500 };

    ~CSplashWnd() override;

    // Start-up enables the splash just before showing it.
    static void EnableSplashScreen(BOOL bEnable = TRUE);
    // Makes and paints the splash over pParentWnd, unless it is not enabled or one is shown.
    static void ShowSplashScreen(CWnd* pParentWnd = nullptr);
    // The application's first look at every message: a key or mouse-button press while the
    // splash is shown hides it and is consumed (TRUE).
    static BOOL PreTranslateAppMessage(MSG* pMsg);
    // The splash window while one is shown; null otherwise.
    static CSplashWnd* GetSplashWnd() { return c_pSplashWnd; }
    static BOOL IsEnabled() { return c_bShowSplashWnd; }

    // The text drawn over the bitmap: the product version "%d.%d.%1d" without its last two
    // characters ("2.1" of 2.1.0).
    static CString GetVersionText();

protected:
    CSplashWnd() = default;
    BOOL Create(CWnd* pParentWnd);
    void HideSplashScreen();
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    CBitmap m_bitmap;

    static BOOL c_bShowSplashWnd;
    static CSplashWnd* c_pSplashWnd;

    DECLARE_MESSAGE_MAP()
};
