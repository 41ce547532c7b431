/*
 * Keeps one modeless dialog alive through a global pointer, and copies a picture of another window
 * to the clipboard. A follow timer set in OnInitDialog calls FollowActiveWindow each second, which
 * hands a new window to SetTargetWindow; the button or the one-shot delay timer then leads to
 * Capture. Only the target's handle is stored, so GetTargetWindow tests it at each use. The object
 * is allocated on the heap and deletes itself in PostNcDestroy.
 */
#include "app/DlgWndCapture.h"

#include <algorithm>
#include <vector>

#include "core/SoundClips.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DC.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MDIFrameWnd.h"
#include "platform/ui/UiHost.h"

namespace {

CDlgWndCapture* g_pWndCaptureDlg = nullptr;

}  // namespace

BEGIN_MESSAGE_MAP(CDlgWndCapture, CDialog)
    ON_WM_TIMER()
    ON_WM_DESTROY()
    ON_BN_CLICKED(CDlgWndCapture::IDC_CAPTURE, &CDlgWndCapture::OnCaptureClicked)
    ON_BN_CLICKED(CDlgWndCapture::IDC_DELAYED, &CDlgWndCapture::OnDelayedClicked)
END_MESSAGE_MAP()

CDlgWndCapture::CDlgWndCapture() : CDialog(IDD, nullptr) {
    // Loaded without LR_SHARED, so the dialog owns both icons and its destructor must destroy
    // them.
    m_hBusy = static_cast<HICON>(LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_BUSY), IMAGE_ICON, 0, 0, 0));
    m_hReady = static_cast<HICON>(LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_READY), IMAGE_ICON, 0, 0, 0));
}

CDlgWndCapture::~CDlgWndCapture() {
    if (g_pWndCaptureDlg == this) g_pWndCaptureDlg = nullptr;
    if (m_hBusy) DestroyIcon(m_hBusy);
    if (m_hReady) DestroyIcon(m_hReady);
}

CDlgWndCapture* CDlgWndCapture::ShowInstance(CWnd* pParent) {
    if (CDlgWndCapture* p = g_pWndCaptureDlg) {
        p->ShowWindow(SW_RESTORE);
        return p;
    }
    auto* pDlg = new CDlgWndCapture;
    // Set before Create so that GetInstance already finds the dialog while its window is being
    // made.
    g_pWndCaptureDlg = pDlg;
    if (!pDlg->Create(IDD, pParent)) {
        g_pWndCaptureDlg = nullptr;
        delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

CDlgWndCapture* CDlgWndCapture::GetInstance() { return g_pWndCaptureDlg; }

void CDlgWndCapture::CloseInstance() {
    if (CDlgWndCapture* p = g_pWndCaptureDlg) {
        // Destroying the window ends in PostNcDestroy, which deletes the object; one that has no
        // window never gets there and is deleted directly.
        if (p->m_hWnd)
            p->DestroyWindow();
        else
            delete p;
    }
    g_pWndCaptureDlg = nullptr;
}

void CDlgWndCapture::PostNcDestroy() {
    if (g_pWndCaptureDlg == this) g_pWndCaptureDlg = nullptr;
    delete this;
}

// A modeless dialog must be destroyed here: the base OnCancel calls EndDialog, which would only
// hide it.
void CDlgWndCapture::OnCancel() { DestroyWindow(); }

BOOL CDlgWndCapture::PreTranslateMessage(MSG* pMsg) {
    // Otherwise the dialog's own key handling would turn Escape into IDCANCEL, and OnCancel would
    // destroy the window.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgWndCapture::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_SOUND, m_bSound);
    DDX_Check(pDX, IDC_DELAYED, m_bDelayed);
    DDX_Text(pDX, IDC_TARGET, m_strTarget);
}

BOOL CDlgWndCapture::OnInitDialog() {
    CDialog::OnInitDialog();
    m_btnCapture.SubclassDlgItem(IDC_CAPTURE, this);
    m_btnCapture.SetIcon(IDI_CAPTURE, 16, 16);
    SetTimer(kFollowTimer, 1000, nullptr);
    return TRUE;
}

void CDlgWndCapture::OnDestroy() {
    KillTimer(kFollowTimer);
    KillTimer(kDelayTimer);
    CDialog::OnDestroy();
}

void CDlgWndCapture::ShowStatusIcon(UINT nIcon) {
    if (auto* pIcon = static_cast<CStatic*>(GetDlgItem(IDC_STATUS_ICON)))
        pIcon->SetIcon(nIcon == IDI_BUSY ? m_hBusy : m_hReady);
}

void CDlgWndCapture::SetTargetWindow(CWnd* pWnd) {
    m_hTarget = pWnd ? pWnd->GetSafeHwnd() : nullptr;
    m_strTarget.Empty();
    if (pWnd) pWnd->GetWindowText(m_strTarget);
    if (m_hWnd) {
        SetDlgItemText(IDC_TARGET, m_strTarget);
        ShowStatusIcon(IDI_READY);
    }
}

CWnd* CDlgWndCapture::GetTargetWindow() const { return ::IsWindow(m_hTarget) ? CWnd::FromHandle(m_hTarget) : nullptr; }

BOOL CDlgWndCapture::IsDelayed() {
    if (m_hWnd) UpdateData(TRUE);
    return m_bDelayed;
}

void CDlgWndCapture::StartDelay() {
    if (m_hWnd) SetTimer(kDelayTimer, 1000, nullptr);
}

void CDlgWndCapture::FollowActiveWindow() {
    // Null while another program is in front, so the target then stays; it also stays while this
    // tool itself is active.
    CWnd* pActive = CWnd::GetActiveWindow();
    if (auto* pMdi = dynamic_cast<CMDIFrameWnd*>(pActive))
        if (CWnd* pChild = pMdi->MDIGetActive()) pActive = pChild;
    if (pActive && pActive != this && pActive->GetSafeHwnd() != m_hTarget) SetTargetWindow(pActive);
}

void CDlgWndCapture::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent == kFollowTimer) {
        FollowActiveWindow();
    } else if (nIDEvent == kDelayTimer) {
        // A window timer repeats until it is killed, so this makes the delay fire once.
        KillTimer(kDelayTimer);
        Capture();
    } else {
        CDialog::OnTimer(nIDEvent);
    }
}

void CDlgWndCapture::OnCaptureClicked() { Capture(); }

void CDlgWndCapture::OnDelayedClicked() {
    if (IsDelayed()) StartDelay();
}

BOOL CDlgWndCapture::Capture() {
    if (m_hWnd) UpdateData(TRUE);
    ShowStatusIcon(IDI_BUSY);
    CWnd* pTarget = GetTargetWindow();
    if (!pTarget || !::OpenClipboard(m_hWnd)) return FALSE;
    // The part of the window on the screen.
    CRect rcWnd, rcScreen(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), rc;
    pTarget->GetWindowRect(&rcWnd);
    // A window wholly off the screen gives an empty rectangle, which the next line raises to 1 by
    // 1 pixel. On a screen 1920 pixels wide, a 400-wide window at left 1800 gives cx = 120.
    if (!rc.IntersectRect(&rcWnd, &rcScreen)) rc = CRect(rcWnd.TopLeft(), CSize(0, 0));
    const int cx = std::max(1, rc.Width()), cy = std::max(1, rc.Height());
    std::vector<DWORD> grabbed;
    int gx = 0, gy = 0;
    // The size must equal gx * gy, since the copy loop indexes by those two numbers.
    const bool bGrabbed = AfxGetUiHost()->GrabWindow(pTarget, grabbed, gx, gy) &&
                          grabbed.size() == static_cast<size_t>(gx) * static_cast<size_t>(gy);
    // The part's size of the window's picture, from the window's top-left corner; white where
    // nothing was shown.
    std::vector<DWORD> pixels(static_cast<size_t>(cx) * static_cast<size_t>(cy), 0xFFFFFF);
    if (bGrabbed) {
        // With cx = 400 and gx = 300, columns 300 to 399 stay white.
        for (int y = 0; y < cy && y < gy; ++y)
            for (int x = 0; x < cx && x < gx; ++x)
                pixels[static_cast<size_t>(y) * cx + x] = grabbed[static_cast<size_t>(y) * gx + x];
    }
    BOOL bResult = FALSE;
    if (HBITMAP hBitmap = kv_ui::CreatePixelBitmap(pixels, cx, cy)) {
        ::EmptyClipboard();
        // On success the system owns the bitmap, so it is deleted only when the call fails.
        if (::SetClipboardData(CF_BITMAP, hBitmap))
            bResult = TRUE;
        else
            DeleteObject(hBitmap);
    }
    ::CloseClipboard();
    if (m_bSound) PlaySoundClip(IDW_WINDOW_CAPTURED);
    ShowStatusIcon(IDI_BUSY);
    return bResult;
}
