// CDlgProgress (dialog 5365): the single modeless progress window of long operations: a bar,
// three message lines, a Cancel button and a caption with the remaining and elapsed time. Long
// loops call StepIt and CheckCancel after each step and stop when CheckCancel answers non-zero.
// Cancel sets the flag, shows the cancelling text as the caption and tells the parent with
// message 9232 (wParam the dialog, lParam 5365); the window stays until its owner closes it.
// Every operation does nothing when there is no window.
#pragma once

#include "platform/base/Time.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ProgressCtrl.h"

#define WM_PROGRESS_CANCEL 9232

class CDlgProgress : public CDialog {
public:
    enum { IDD = 5365 };
    enum { IDC_PROGRESS = 4828, IDC_MESSAGE1 = 4355, IDC_MESSAGE2 = 4354, IDC_MESSAGE3 = 4346 };
    enum { IDS_CANCELLING = 7025, IDS_CANCELLED = 7026, IDS_TIME_CAPTION = 8020 };
    // Lines 2 and 3 keep at most this many characters.
    static constexpr int kMaxLine = 60;

    static CDlgProgress* ShowInstance(CWnd* pParent);
    static CDlgProgress* GetInstance();
    static void CloseInstance();

    void Begin(int nLower, int nUpper, int nStep);
    void StepIt();
    void SetMessage(LPCTSTR lpszText, BOOL bRefresh = FALSE);
    void SetMessage2(LPCTSTR lpszText, BOOL bRefresh = FALSE);
    void SetMessage3(LPCTSTR lpszText, BOOL bRefresh = FALSE);
    // Handles the pending messages, refreshes the caption and answers the cancel flag (showing
    // message 7026 and clearing the flag when it was set).
    int CheckCancel();

    // The last time estimate: seconds per step and remaining seconds (-1 before the first step).
    int GetSecondsPerStep() const { return m_nSecondsPerStep; }
    int GetRemainingSeconds() const { return m_nRemaining; }

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CDlgProgress();
    ~CDlgProgress() override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;
    void UpdateTimeCaption();
    void SetLine(int nID, CString& strLine, LPCTSTR lpszText, BOOL bRefresh, bool bCut);

    CProgressCtrl m_progress;
    CString m_strMessage1, m_strMessage2, m_strMessage3;
    int m_bCancel = 0;
    LONGLONG m_tStart = 0;
    int m_nSecondsPerStep = -1;
    int m_nRemaining = -1;
};
