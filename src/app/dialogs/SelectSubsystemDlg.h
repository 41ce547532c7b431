// A plain subsystem picker (template 5207): one name of a table, optionally only the flexural
// ("-F") and acoustic ("-") names. Modal, or modeless (m_bModeless before Create): then OK and
// Cancel notify the owner with message 5207 (wParam 1 or 2, lParam 0) and the picker stays.
#pragma once

#include "core/SubsystemTable.h"
#include "platform/ui/Dialog.h"

class CSelectSubsystemDlg : public CDialog {
public:
    enum { IDD = 5207, IDC_SUBSYSTEM = 4328, IDC_FLEXURAL_ACOUSTIC_ONLY = 4059 };
    enum { kNotifyOK = 1, kNotifyCancel = 2 };

    CSelectSubsystemDlg(const CHSEASubsystemTable& names, CWnd* pOwner, LPCTSTR lpszCaption = nullptr);

    // The combo box gets the names of the table: all of them, or with check box 4059 only those
    // ending in "-F" or "-".
    void FillCombo();

    CString m_strResult;   // the chosen name, as shown
    CHSEASubsystemTable m_Table;
    CString m_strCaption;
    int m_bModeless = 0;
    CWnd* m_pOwner = nullptr;

    BOOL OnInitDialog() override;
    // Message 1055 without a name.
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnSelchangeSubsystem();
    void Notify(int nCode);
    DECLARE_MESSAGE_MAP()
};
