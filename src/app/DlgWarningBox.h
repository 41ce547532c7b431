// The warning box: a modal dialog with a read-only multi-line text. The text and the dialog
// grow in height to fit the message; the Cancel button is shown only when asked for.
#pragma once

#include "platform/ui/Dialog.h"

class CDlgWarningBox : public CDialog {
public:
    enum { IDD = 12103 };
    explicit CDlgWarningBox(CWnd* pParent = nullptr);

    // Line feeds are shown as line breaks.
    void SetText(LPCTSTR lpszText) { m_strText = lpszText; }
    void SetCaption(LPCTSTR lpszCaption) { m_strCaption = lpszCaption; }
    void SetShowCancel(int bShow) { m_bShowCancel = bShow; }
    const CString& GetText() const { return m_strText; }

    BOOL OnInitDialog() override;

private:
    CString m_strText;
    CString m_strCaption;  // starts as the application's title
    int m_bShowCancel = 0;
};
