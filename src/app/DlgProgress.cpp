/*
 * Runs one shared progress window for an operation that keeps the thread busy. ShowInstance
 * creates it or returns the existing one, Begin sets the range and restarts the clock, and StepIt
 * advances the bar and the time estimate. CheckCancel pumps messages in between, which lets the
 * Cancel button set the flag that it then returns and clears. The object is deleted when its
 * window is destroyed, so pointers to it end there.
 */
#include "app/DlgProgress.h"

#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"

namespace {

CDlgProgress* g_pProgressDlg = nullptr;

}  // namespace

CDlgProgress::CDlgProgress() : CDialog(IDD, nullptr) {}

CDlgProgress::~CDlgProgress() {
    if (g_pProgressDlg == this) g_pProgressDlg = nullptr;
}

CDlgProgress* CDlgProgress::ShowInstance(CWnd* pParent) {
    if (g_pProgressDlg) return g_pProgressDlg;
    auto* pDlg = new CDlgProgress;
    // Set before Create, so that GetInstance already finds the window while it is being created.
    g_pProgressDlg = pDlg;
    if (!pDlg->Create(IDD, pParent)) {
        g_pProgressDlg = nullptr;
        delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

CDlgProgress* CDlgProgress::GetInstance() { return g_pProgressDlg; }

void CDlgProgress::CloseInstance() {
    if (CDlgProgress* pDlg = g_pProgressDlg) {
        if (pDlg->m_hWnd)
            pDlg->DestroyWindow();  // PostNcDestroy deletes the object
        else
            delete pDlg;
    }
    g_pProgressDlg = nullptr;
}

void CDlgProgress::PostNcDestroy() {
    if (g_pProgressDlg == this) g_pProgressDlg = nullptr;
    delete this;
}

BOOL CDlgProgress::OnInitDialog() {
    CDialog::OnInitDialog();
    m_progress.SubclassDlgItem(IDC_PROGRESS, this);
    m_tStart = CTime::GetCurrentTime().GetTime();
    return TRUE;
}

BOOL CDlgProgress::PreTranslateMessage(MSG* pMsg) {
    // Escape does not cancel: only the button does.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

void CDlgProgress::OnCancel() {
    m_bCancel = 1;
    // The caption also serves as a mark: UpdateTimeCaption leaves it alone while it holds this
    // text.
    SetWindowText(LoadText(IDS_CANCELLING));
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_PROGRESS_CANCEL, reinterpret_cast<WPARAM>(this), IDD);
}

void CDlgProgress::Begin(int nLower, int nUpper, int nStep) {
    if (!m_hWnd || !m_progress.m_hWnd) return;
    m_progress.SetRange32(nLower, nUpper);
    m_progress.SetStep(nStep);
    m_progress.SetPos(nLower);
    m_tStart = CTime::GetCurrentTime().GetTime();
    // The estimates stay at -1 until the bar has moved off its lower end.
    m_nSecondsPerStep = m_nRemaining = -1;
}

void CDlgProgress::StepIt() {
    if (!m_hWnd || !m_progress.m_hWnd) return;
    m_progress.StepIt();
    UpdateTimeCaption();
}

void CDlgProgress::SetLine(int nID, CString& strLine, LPCTSTR lpszText, BOOL bRefresh, bool bCut) {
    if (!m_hWnd) return;
    strLine = lpszText ? lpszText : "";
    // A text of 75 characters keeps its first 60; SetMessage passes bCut as false and keeps the
    // whole text.
    if (bCut && strLine.GetLength() > kMaxLine) strLine = strLine.Left(kMaxLine);
    SetDlgItemText(nID, strLine);
    // Painted at once, because a busy operation may not get back to a message loop soon.
    if (bRefresh)
        if (CWnd* pLine = GetDlgItem(nID)) pLine->UpdateWindow();
}

void CDlgProgress::SetMessage(LPCTSTR lpszText, BOOL bRefresh) { SetLine(IDC_MESSAGE1, m_strMessage1, lpszText, bRefresh, false); }
void CDlgProgress::SetMessage2(LPCTSTR lpszText, BOOL bRefresh) { SetLine(IDC_MESSAGE2, m_strMessage2, lpszText, bRefresh, true); }
void CDlgProgress::SetMessage3(LPCTSTR lpszText, BOOL bRefresh) { SetLine(IDC_MESSAGE3, m_strMessage3, lpszText, bRefresh, true); }

int CDlgProgress::CheckCancel() {
    if (!m_hWnd) return 0;
    // A dispatched message can destroy the window and with it this object. The copied handle
    // allows a test for that without touching a member; once IsWindow fails, no member may be
    // used.
    HWND h = m_hWnd;
    // Requests of other programs wait for the main loop rather than run inside the operation.
    CModalLoopScope modal;
    MSG msg;
    while (IsWindow(h) && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // The quit message was taken off the queue here, so it is posted again for the outer
            // loop to end on.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    // What the person did with the window itself (the Cancel button) while the loop is busy.
    if (IsWindow(h)) AfxGetUiHost()->ProcessInputFor(this);
    if (!IsWindow(h)) return 0;
    UpdateTimeCaption();
    const int bCancel = m_bCancel;
    if (bCancel) {
        // The flag is answered once: the next call returns 0 unless Cancel was pressed again, so
        // the caller must act on this answer.
        m_bCancel = 0;
        AfxMessageBox(IDS_CANCELLED, MB_OK | MB_ICONINFORMATION);
    }
    return bCancel;
}

void CDlgProgress::UpdateTimeCaption() {
    if (!m_hWnd || !m_progress.m_hWnd) return;
    int nLower = 0, nUpper = 0;
    m_progress.GetRange(nLower, nUpper);
    const int nPos = m_progress.GetPos();
    // Without progress there is no average, and the division below would be by zero.
    if (nPos == nLower) return;
    const LONGLONG nElapsed = CTime::GetCurrentTime().GetTime() - m_tStart;
    // Average whole seconds per unit of the range, not per StepIt call. At position 30 of 0 to 100
    // after 95 seconds this is 3, which leaves 70 * 3 = 210 seconds. Less than a second per unit
    // rounds down to 0, and so does the remaining time.
    const LONGLONG nPerStep = nElapsed / (nPos - nLower);
    const LONGLONG nRemaining = static_cast<LONGLONG>(nUpper - nPos) * nPerStep;
    m_nSecondsPerStep = static_cast<int>(nPerStep);
    m_nRemaining = static_cast<int>(nRemaining);
    CString strTitle, strCancelling = LoadText(IDS_CANCELLING);
    GetWindowText(strTitle);
    if (strTitle == strCancelling) return;
    CString strCaption;
    // Hours and minutes only, the seconds being passed as 0: 7500 remaining seconds become 2 hours
    // and 5 minutes.
    strCaption.Format(IDS_TIME_CAPTION, static_cast<int>(nRemaining / 3600), static_cast<int>((nRemaining % 3600) / 60), 0,
                      static_cast<int>((nElapsed / 3600) % 24), static_cast<int>((nElapsed / 60) % 60), 0);
    SetWindowText(strCaption);
}
