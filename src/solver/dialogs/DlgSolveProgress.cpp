/*
 * Shows a modeless progress window beside a running solve. The constructor disables the owner and
 * creates the window, SetBand moves the bar, and PumpMessages lets the window react between the
 * solver's steps. A cancel only sets a flag, which the solver receives from its next poll. The
 * destructor gives the owner back.
 */
#include "solver/dialogs/DlgSolveProgress.h"

#include "core/GfxUtil.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/UiHost.h"

CDlgSolveProgress::CDlgSolveProgress(int nBands, CWnd* pParent, int nCancelEnabled)
    : CDialog(IDD, pParent), m_nBands(static_cast<WORD>(nBands)), m_nCancelEnabled(nCancelEnabled) {
    CWnd* pOwner = CWnd::GetSafeOwner(pParent);
    // Only an owner disabled here is remembered, so one that was already disabled stays so
    // afterwards.
    if (pOwner && pOwner->IsWindowEnabled()) {
        pOwner->EnableWindow(FALSE);
        m_pOwner = pOwner;
    }
    if (Create(IDD, pParent)) ShowWindow(SW_SHOW);
}

CDlgSolveProgress::~CDlgSolveProgress() {
    if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd)) {
        // The owner is enabled before the window is destroyed; otherwise Windows could not
        // activate it and might bring another program forward.
        m_pOwner->EnableWindow(TRUE);
        m_pOwner->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    }
    if (m_hWnd) DestroyWindow();
}

BOOL CDlgSolveProgress::OnInitDialog() {
    CDialog::OnInitDialog();
    // Bands count from 1, so with 21 bands SetBand(21) fills the bar.
    SendDlgItemMessage(IDC_PROGRESS, PBM_SETRANGE, 0, MAKELPARAM(0, m_nBands));
    SendDlgItemMessage(IDC_PROGRESS, PBM_SETPOS, 0, 0);
    if (CWnd* pCancel = GetDlgItem(IDCANCEL)) pCancel->EnableWindow(m_nCancelEnabled != 0);
    return TRUE;
}

void CDlgSolveProgress::SetBand(int nBand, double dFrequency) {
    if (!m_hWnd) return;
    SetDlgItemText(IDC_FREQUENCY, CGfxUtil::FormatFrequency(dFrequency) + " Hz");
    SendDlgItemMessage(IDC_PROGRESS, PBM_SETPOS, static_cast<WPARAM>(nBand), 0);
}

BOOL CDlgSolveProgress::PumpMessages() {
    if (m_hWnd) {
        // Requests of other programs wait for the main loop rather than run inside the solve.
        CModalLoopScope modal;
        AfxGetUiHost()->ProcessInputFor(this);
        MSG msg;
        // A dispatched message can close the window, hence the handle test on each pass.
        while (m_hWnd && ::PeekMessage(&msg, m_hWnd, 0, 0, PM_REMOVE)) {
            if (!IsDialogMessage(&msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessage(&msg);
            }
        }
        while (::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessage(&msg);
    }
    // Reading clears the request, so one cancel is reported once, even if the window is already
    // gone.
    const int nAbort = m_nAbort;
    m_nAbort = 0;
    return nAbort;
}

void CDlgSolveProgress::OnCancel() {
    m_nAbort = 1;
    CDialog::OnCancel();
}

CSolveProgress* CreateSolveProgressWindow(int nBands, CWnd* pParent, int nCancelEnabled) {
    return new CDlgSolveProgress(nBands, pParent, nCancelEnabled);
}
