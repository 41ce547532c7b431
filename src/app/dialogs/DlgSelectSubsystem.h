// The subsystem picker (template 5208): a list of subsystem names to take from. Modal, OK takes
// the selected name and ends the dialog. Modeless (SetModeless), it stays open while the user
// takes several names: each taken name is told to the owner with message 5208 (wParam 1, lParam
// the command id it was opened for) and closing it with wParam 2.
#pragma once

#include <vector>

#include "platform/ui/Dialog.h"

class CHSEASubsystemTable;

class CDlgSelectSubsystem : public CDialog {
public:
    enum { IDD = 5208, IDC_NAMES = 4641 };
    // The message to the owner and its kinds.
    enum { WM_SUBSYSTEM_PICKER = 5208, kNameTaken = 1, kPickerClosed = 2 };

    explicit CDlgSelectSubsystem(CWnd* pParent = nullptr);
    // The names with their wave signs removed, each once, in their order.
    CDlgSelectSubsystem(const CHSEASubsystemTable& names, CWnd* pParent = nullptr);

    void SetModeless(BOOL bModeless) { m_bModeless = bModeless; }
    void SetCommandID(UINT nID) { m_nCommandID = nID; }
    UINT GetCommandID() const { return m_nCommandID; }
    // The name taken last.
    const CString& GetChosenName() const { return m_strChosen; }
    const std::vector<CString>& GetNames() const { return m_Names; }

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

protected:
    afx_msg void OnDblclkNames();
    void Notify(int nKind);
    DECLARE_MESSAGE_MAP()

    std::vector<CString> m_Names;
    CString m_strChosen;
    BOOL m_bModeless = FALSE;
    UINT m_nCommandID = 0;
    CWnd* m_pOwner;
};
