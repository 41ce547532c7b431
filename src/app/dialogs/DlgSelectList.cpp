/*
 * Copies the caller's strings into a list box and hands back the text of the chosen row in
 * m_strResult.
 */
#include "app/dialogs/DlgSelectList.h"

#include "platform/ui/ListBox.h"

CDlgSelectList::CDlgSelectList(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgSelectList::SetList(const CStringList& list) {
    m_List.RemoveAll();
    for (POSITION pos = list.GetHeadPosition(); pos;) m_List.AddTail(list.GetNext(pos));
}

BOOL CDlgSelectList::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_LIST))) {
        pList->ResetContent();
        for (POSITION pos = m_List.GetHeadPosition(); pos;) pList->AddString(m_List.GetNext(pos));
    }
    return TRUE;
}

void CDlgSelectList::OnOK() {
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_LIST));
    // Returning before EndDialog keeps the dialog open, so an IDOK result means that a row was
    // chosen.
    if (!pList || pList->GetCurSel() < 0) return;
    pList->GetText(pList->GetCurSel(), m_strResult);
    EndDialog(IDOK);
}

void CDlgSelectList::OnCancel() {
    // Drops text the caller may have left in m_strResult before the run.
    m_strResult.Empty();
    EndDialog(IDCANCEL);
}
