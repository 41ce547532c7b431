// The main frame's status bar with a progress indicator: a progress control and a text that
// appear over the message pane while a long operation runs.
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/ProgressCtrl.h"

class CProgressStatusBar : public CStatusBar {
public:
    CProgressStatusBar();
    ~CProgressStatusBar() override;

    // The text beside the progress control (laid out again while shown).
    void SetText(LPCTSTR lpszText);
    // Shows or hides the progress control and its text.
    void Show(BOOL bShow);
    BOOL IsShown() const { return m_bShown; }
    CProgressCtrl& GetProgressCtrl() { return m_wndProgress; }
    CStatic& GetTextCtrl() { return m_wndText; }
    int GetProgressWidth() const { return m_nProgressWidth; }

protected:
    void LayOutProgress();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);

    CProgressCtrl m_wndProgress;
    CStatic m_wndText;
    BOOL m_bShown = FALSE;
    int m_nProgressWidth = 160;

    DECLARE_MESSAGE_MAP()
};
