// CDlgWndCapture (dialog 5346): the single modeless window-capture tool. Its target follows the
// window the user last worked in (the active window, or an MDI frame's active child), checked
// every second; the capture button copies the target's picture to the clipboard as a bitmap,
// at once or, with the delayed switch, a second later. Escape does not close it.
#pragma once

#include "app/SXButton.h"
#include "platform/ui/Dialog.h"

class CDlgWndCapture : public CDialog {
public:
    enum { IDD = 5346 };
    enum { IDC_STATUS_ICON = 4355, IDC_CAPTURE = 1048, IDC_SOUND = 4685, IDC_TARGET = 4346, IDC_DELAYED = 4684 };
    enum { IDI_BUSY = 6086, IDI_READY = 6087, IDI_CAPTURE = 6098 };
    enum { kFollowTimer = 1, kDelayTimer = 2 };

    static CDlgWndCapture* ShowInstance(CWnd* pParent);
    static CDlgWndCapture* GetInstance();
    static void CloseInstance();

    // The window to capture (null: none); its title is shown.
    void SetTargetWindow(CWnd* pWnd);
    CWnd* GetTargetWindow() const;
    BOOL IsDelayed();
    void StartDelay();
    // Copies the target to the clipboard; FALSE without a target or when the clipboard is held
    // by another program.
    BOOL Capture();
    // One tick of the follow timer: the target becomes the window the user works in.
    void FollowActiveWindow();

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    CDlgWndCapture();
    ~CDlgWndCapture() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override;
    void PostNcDestroy() override;
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnCaptureClicked();
    afx_msg void OnDelayedClicked();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    void ShowStatusIcon(UINT nIcon);

    CSXButton m_btnCapture;
    int m_bSound = 1;
    CString m_strTarget;
    int m_bDelayed = 0;
    HWND m_hTarget = nullptr;
    HICON m_hBusy = nullptr;
    HICON m_hReady = nullptr;
};
