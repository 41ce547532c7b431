#include "app/dialogs/SelectSubsystemDlg.h"

#include "app/dialogs/PickerNotify.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UiHost.h"
#include "views/3DModelDoc.h"

namespace {

constexpr UINT IDS_MODAL_CANCEL = 1002;
constexpr UINT IDS_SELECT_SUBSYSTEM_TITLE = 1055;

BOOL IsFlexuralOrAcoustic(const CString& strName) { return strName.Right(2) == "-F" || strName.Right(1) == "-"; }

}  // namespace

BEGIN_MESSAGE_MAP(CSelectSubsystemDlg, CDialog)
    ON_BN_CLICKED(CSelectSubsystemDlg::IDC_FLEXURAL_ACOUSTIC_ONLY, &CSelectSubsystemDlg::FillCombo)
    ON_CBN_SELCHANGE(CSelectSubsystemDlg::IDC_SUBSYSTEM, &CSelectSubsystemDlg::OnSelchangeSubsystem)
END_MESSAGE_MAP()

CSelectSubsystemDlg::CSelectSubsystemDlg(const CHSEASubsystemTable& names, CWnd* pOwner, LPCTSTR lpszCaption)
    : CDialog(IDD, pOwner), m_strCaption(lpszCaption), m_pOwner(pOwner) {
    m_Table.Copy(names);
}

BOOL CSelectSubsystemDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    if (m_bModeless) {
        SetModelessPickerButtons(this);
    } else {
        CString strCancel;
        SetDlgItemText(IDOK, "OK");
        if (strCancel.LoadString(IDS_MODAL_CANCEL)) SetDlgItemText(IDCANCEL, strCancel);
    }
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    FillCombo();
    if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(FALSE);
    return TRUE;
}

void CSelectSubsystemDlg::FillCombo() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SUBSYSTEM));
    auto* pCheck = static_cast<CButton*>(GetDlgItem(IDC_FLEXURAL_ACOUSTIC_ONLY));
    if (!pCombo) return;
    const BOOL bOnly = pCheck && pCheck->GetCheck() == BST_CHECKED;
    pCombo->ResetContent();
    for (int i = 0; i < m_Table.GetCount(); i++)
        if (!bOnly || IsFlexuralOrAcoustic(m_Table.GetName(i))) pCombo->AddString(m_Table.GetName(i));
}

void CSelectSubsystemDlg::OnSelchangeSubsystem() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SUBSYSTEM));
    CString strName;
    if (pCombo && pCombo->GetCurSel() >= 0) pCombo->GetLBText(pCombo->GetCurSel(), strName);
    if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(!strName.IsEmpty());
    // The chosen subsystem is shown in the open 3D model windows.
    if (strName.IsEmpty()) return;
    CHSEASubsystemTable names;
    names.Add(strName);
    C3DModelDocBase::SelectInOpenWindows(names);
}

void CSelectSubsystemDlg::OnOK() {
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SUBSYSTEM));
    if (!pCombo || pCombo->GetCurSel() < 0) {
        AfxMessageBox(IDS_SELECT_SUBSYSTEM_TITLE, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    pCombo->GetLBText(pCombo->GetCurSel(), m_strResult);
    if (m_bModeless)
        Notify(kNotifyOK);
    else
        EndDialog(IDOK);
}

void CSelectSubsystemDlg::OnCancel() {
    if (m_bModeless)
        Notify(kNotifyCancel);
    else
        EndDialog(IDCANCEL);
}

void CSelectSubsystemDlg::Notify(int nCode) { NotifyPickerOwner(m_pOwner, IDD, nCode, 0); }
