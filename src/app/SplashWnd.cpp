/*
 * Shows one splash window at a time and manages its whole life through the static pointer
 * c_pSplashWnd. ShowSplashScreen creates and paints it; a key or button press seen by
 * PreTranslateAppMessage, or the timer set in OnCreate, ends it through HideSplashScreen.
 * Destroying the window deletes the object in PostNcDestroy, and the destructor clears the
 * pointer, so a later call finds no splash.
 */
#include "app/SplashWnd.h"

#include <cstdio>

#include "app/VerRes.h"
#include "platform/base/Path.h"
#include "platform/ui/DC.h"
#include "platform/ui/UiDefs.h"

namespace {
constexpr UINT kNcLButtonDown = 0x00A1;
constexpr UINT kNcRButtonDown = 0x00A4;
constexpr UINT kNcMButtonDown = 0x00A7;
constexpr int kTextTop = 160;
} // namespace

BOOL CSplashWnd::c_bShowSplashWnd = FALSE;
CSplashWnd* CSplashWnd::c_pSplashWnd = nullptr;

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashWnd::~CSplashWnd() {
    if (c_pSplashWnd == this) c_pSplashWnd = nullptr;
}

void CSplashWnd::EnableSplashScreen(BOOL bEnable) { c_bShowSplashWnd = bEnable; }

void CSplashWnd::ShowSplashScreen(CWnd* pParentWnd) {
    if (!c_bShowSplashWnd || c_pSplashWnd) return;
    c_pSplashWnd = new CSplashWnd;
    if (!c_pSplashWnd->Create(pParentWnd)) {
        // Deletes through the static pointer on purpose: if a failed creation has already run
        // PostNcDestroy, the destructor has set it to null and this does nothing.
        delete c_pSplashWnd;
        c_pSplashWnd = nullptr;
        return;
    }
    // Sends the paint message directly, so the picture appears without waiting for the message
    // loop.
    c_pSplashWnd->UpdateWindow();
}

BOOL CSplashWnd::PreTranslateAppMessage(MSG* pMsg) {
    if (!c_pSplashWnd || !c_pSplashWnd->GetSafeHwnd() || !pMsg) return FALSE;
    switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case kNcLButtonDown:
    case kNcRButtonDown:
    case kNcMButtonDown:
        // The splash object is gone after this call and c_pSplashWnd is null, so nothing may use
        // it here any more.
        c_pSplashWnd->HideSplashScreen();
        return TRUE;
    default:
        return FALSE;
    }
}

CString CSplashWnd::GetVersionText() {
    CVerRes ver;
    ver.Open(GetModuleFileName());
    CString text = ver.GetProductVersionText();
    // The length test keeps Left from getting a negative count; a shorter text gives an empty
    // string.
    return text.GetLength() >= 2 ? text.Left(text.GetLength() - 2) : CString();
}

BOOL CSplashWnd::Create(CWnd* pParentWnd) {
    // The bitmap comes first because its size is the window's size. The position (0, 0) is
    // provisional; OnCreate centres the window.
    if (!m_bitmap.LoadBitmap(IDB_SPLASH)) return FALSE;
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    return CreateEx(0, nullptr, nullptr, WS_POPUP | WS_VISIBLE, CRect(0, 0, bm.bmWidth, bm.bmHeight), pParentWnd, 0);
}

int CSplashWnd::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
    CenterWindow();
    SetTimer(kHideTimer, kHideAfterMs, nullptr);
    return 0;
}

void CSplashWnd::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kHideTimer) return;
    KillTimer(kHideTimer);
    HideSplashScreen();
}

void CSplashWnd::HideSplashScreen() {
    // Fetched before DestroyWindow, since no member may be used once the object is deleted. The
    // main window then repaints the uncovered area at once.
    CWnd* pMain = AfxGetMainWnd();
    DestroyWindow();  // deletes this
    if (pMain && pMain->GetSafeHwnd()) pMain->UpdateWindow();
}

void CSplashWnd::PostNcDestroy() { delete this; }

void CSplashWnd::OnPaint() {
    CPaintDC dc(this);
    BITMAP bm{};
    m_bitmap.GetBitmap(&bm);
    CDC dcImage;
    if (dcImage.CreateCompatibleDC(&dc)) {
        CBitmap* pOld = dcImage.SelectObject(&m_bitmap);
        dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &dcImage, 0, 0, SRCCOPY);
        dcImage.SelectObject(pOld);
    }
    LOGFONT lf{};
    if (CFont* pCurrent = dc.GetCurrentFont()) pCurrent->GetLogFont(&lf);
    if (lf.lfHeight == 0) lf.lfHeight = -13;
    // Doubles the height, so the fallback of -13 becomes -26. A width of 0 stays 0 when tripled,
    // which leaves the choice of width to the font mapper.
    lf.lfHeight *= 2;
    lf.lfWidth *= 3;
    lf.lfWeight = FW_HEAVY;
    lf.lfQuality = ANTIALIASED_QUALITY;
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", "Arial");
    CFont font;
    font.CreateFontIndirect(&lf);
    CFont* pOldFont = dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    CRect rc(0, kTextTop, bm.bmWidth - 1, bm.bmHeight - 1);
    dc.DrawText(GetVersionText(), &rc, DT_CENTER | DT_SINGLELINE);
    dc.SelectObject(pOldFont);
}
