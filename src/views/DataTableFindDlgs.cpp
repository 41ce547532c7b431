/*
 * Lets the user pick subsystem names from combo boxes filled from a matrix or a vector, and hands
 * the choice back as text. Each dialog fills its lists on opening, and its OnOK copies the
 * selection into public strings that the caller can read after the dialog has closed.
 */
#include "views/DataTableFindDlgs.h"

#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UiHost.h"
#include "views/DataTableCommands.h"

namespace {
// Gives an empty string when the control is missing or nothing is selected (GetCurSel is then -1);
// both OnOK methods take that as no choice.
CString SelectedText(CWnd* pDlg, int nID) {
    auto* pCombo = static_cast<CComboBox*>(pDlg->GetDlgItem(nID));
    CString s;
    if (pCombo && pCombo->GetCurSel() >= 0) pCombo->GetLBText(pCombo->GetCurSel(), s);
    return s;
}
}  // namespace

CSearchDataInMatrixDlg::CSearchDataInMatrixDlg(CHSEAMatrixFunction* pMatrix, CWnd* pParent)
    : CDialog(IDD, pParent), m_pMatrix(pMatrix) {}

BOOL CSearchDataInMatrixDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* pRows = static_cast<CComboBox*>(GetDlgItem(IDC_ROW));
    auto* pCols = static_cast<CComboBox*>(GetDlgItem(IDC_COL));
    // Without a matrix the lists stay empty, so OK cannot succeed and only cancelling closes the
    // dialog.
    if (m_pMatrix) {
        for (UINT i = 0; i < m_pMatrix->GetRowCount(); i++) pRows->AddString(m_pMatrix->GetRowSubsystem(static_cast<int>(i)));
        for (UINT i = 0; i < m_pMatrix->GetColCount(); i++) pCols->AddString(m_pMatrix->GetColSubsystem(static_cast<int>(i)));
    }
    return TRUE;
}

void CSearchDataInMatrixDlg::OnOK() {
    const CString strRow = SelectedText(this, IDC_ROW), strCol = SelectedText(this, IDC_COL);
    // Returning before CDialog::OnOK keeps the dialog open, and the result strings stay untouched
    // until both choices exist.
    if (strRow.IsEmpty() || strCol.IsEmpty()) {
        AfxMessageBox(datatable::kMsgChooseSubsystem, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_strRow = strRow;
    m_strCol = strCol;
    CDialog::OnOK();
}

CSearchDataInVectorDlg::CSearchDataInVectorDlg(CHSEAVectorFunction* pVector, CWnd* pParent)
    : CDialog(IDD, pParent), m_pVector(pVector) {}

BOOL CSearchDataInVectorDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* pCombo = static_cast<CComboBox*>(GetDlgItem(IDC_SUBSYSTEM));
    if (m_pVector)
        for (UINT i = 0; i < m_pVector->GetSubsystemCount(); i++) pCombo->AddString(m_pVector->GetSubsystemName(static_cast<int>(i)));
    return TRUE;
}

void CSearchDataInVectorDlg::OnOK() {
    const CString strName = SelectedText(this, IDC_SUBSYSTEM);
    if (strName.IsEmpty()) {
        AfxMessageBox(datatable::kMsgChooseSubsystem, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // Stored as text, not as a list index, so the result does not depend on the order of the list.
    m_strSubsystem = strName;
    CDialog::OnOK();
}
