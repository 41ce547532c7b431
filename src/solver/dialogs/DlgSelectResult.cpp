/*
 * Lets the user pick another result of a project by name. OnInitDialog lists the names and
 * disables OK, a selection enables it, and OnOK turns the chosen name back into an element.
 * m_pResult serves both ways: it is the result to leave out at first and the chosen one after OK.
 */
#include "solver/dialogs/DlgSelectResult.h"

#include "core/MElement.h"
#include "platform/ui/ListBox.h"
#include "solver/HSEAResultData.h"

BEGIN_MESSAGE_MAP(CDlgSelectResult, CDialog)
    ON_LBN_SELCHANGE(CDlgSelectResult::IDC_RESULTS, &CDlgSelectResult::OnSelchangeResult)
END_MESSAGE_MAP()

CDlgSelectResult::CDlgSelectResult(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CDlgSelectResult::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_RESULTS))) {
        pList->ResetContent();
        if (m_pProject) {
            CMElementList results;
            m_pProject->CollectByID(CHSEAResultData::nKind, results, 1);
            // Compared by pointer, so another result that merely has the same name is still
            // listed.
            for (int i = 0; i < results.GetCount(); i++)
                if (CMElement* pResult = results.GetAt(i); pResult != m_pResult) pList->AddString(pResult->GetName());
        }
    }
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(FALSE);
    return TRUE;
}

void CDlgSelectResult::OnSelchangeResult() {
    if (CWnd* pOK = GetDlgItem(IDOK)) pOK->EnableWindow(TRUE);
}

void CDlgSelectResult::OnOK() {
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_RESULTS));
    const int nSel = pList ? pList->GetCurSel() : LB_ERR;
    // LB_ERR is negative, so this covers both a missing list and no selection.
    if (nSel < 0) return;
    CString strName;
    pList->GetText(nSel, strName);
    CMElement* pFound = m_pProject ? m_pProject->FindByName(strName, 1, TRUE) : nullptr;
    // On Cancel this line is not reached and m_pResult still holds the opener's result.
    m_pResult = dynamic_cast<CHSEAResultData*>(pFound);
    EndDialog(IDOK);
}
