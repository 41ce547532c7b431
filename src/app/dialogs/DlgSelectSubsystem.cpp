#include "app/dialogs/DlgSelectSubsystem.h"

#include <algorithm>

#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "platform/ui/ListBox.h"

BEGIN_MESSAGE_MAP(CDlgSelectSubsystem, CDialog)
    ON_LBN_DBLCLK(CDlgSelectSubsystem::IDC_NAMES, &CDlgSelectSubsystem::OnDblclkNames)
END_MESSAGE_MAP()

CDlgSelectSubsystem::CDlgSelectSubsystem(CWnd* pParent) : CDialog(IDD, pParent), m_pOwner(pParent) {}

CDlgSelectSubsystem::CDlgSelectSubsystem(const CHSEASubsystemTable& names, CWnd* pParent)
    : CDialog(IDD, pParent), m_pOwner(pParent) {
    for (int i = 0; i < names.GetCount(); i++) {
        CString strName = names.GetName(i);
        CGfxUtil::RemoveWaveSuffix(strName);
        if (std::find(m_Names.begin(), m_Names.end(), strName) == m_Names.end()) m_Names.push_back(strName);
    }
}

BOOL CDlgSelectSubsystem::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_NAMES))) {
        pList->ResetContent();
        for (const CString& strName : m_Names) pList->AddString(strName);
    }
    return TRUE;
}

void CDlgSelectSubsystem::OnOK() {
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_NAMES));
    const int nSel = pList ? pList->GetCurSel() : -1;
    if (nSel < 0) return;
    pList->GetText(nSel, m_strChosen);
    if (m_bModeless)
        Notify(kNameTaken);
    else
        EndDialog(IDOK);
}

void CDlgSelectSubsystem::OnCancel() {
    if (m_bModeless)
        Notify(kPickerClosed);
    else
        CDialog::OnCancel();
}

void CDlgSelectSubsystem::OnDblclkNames() { OnOK(); }

void CDlgSelectSubsystem::Notify(int nKind) {
    if (m_pOwner && ::IsWindow(m_pOwner->m_hWnd))
        m_pOwner->SendMessage(WM_SUBSYSTEM_PICKER, static_cast<WPARAM>(nKind), static_cast<LPARAM>(m_nCommandID));
}
