/*
 * Lets the user choose between two radio buttons and shows what the first choice entails in two
 * list boxes. A click goes through the message map to a handler that fills or clears both lists
 * and enables OK. The clicks leave m_nChoice alone; it follows the buttons through the data
 * exchange.
 */
#include "import/dialogs/DlgReplaceAsea.h"

#include "core/SubsystemTable.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListBox.h"

namespace {

constexpr int IDC_REPLACE = 4305;
constexpr int IDC_KEEP = 4306;
constexpr int IDC_ADDED_LIST = 4437;
constexpr int IDC_REMOVED_LIST = 4438;

// Clears before looking at the table, so a null table leaves an empty list; FillLists relies on
// this for "keep".
void Fill(CListBox* pList, const CHSEASubsystemTable* pTable) {
    if (!pList)
        return;
    pList->ResetContent();
    if (!pTable)
        return;
    for (int i = 0; i < pTable->GetCount(); ++i)
        pList->AddString(pTable->GetName(i));
}

}  // namespace

BEGIN_MESSAGE_MAP(CDlgReplaceAsea, CDialog)
    ON_BN_CLICKED(IDC_REPLACE, &CDlgReplaceAsea::OnReplace)
    ON_BN_CLICKED(IDC_KEEP, &CDlgReplaceAsea::OnKeep)
END_MESSAGE_MAP()

CDlgReplaceAsea::CDlgReplaceAsea(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgReplaceAsea::SetSubsystemTables(const CHSEASubsystemTable* pAdded, const CHSEASubsystemTable* pRemoved) {
    m_pAdded = pAdded;
    m_pRemoved = pRemoved;
}

void CDlgReplaceAsea::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // The value is the button's index in the group: -1 checks none, 0 is IDC_REPLACE, 1 is
    // IDC_KEEP.
    DDX_Radio(pDX, IDC_REPLACE, m_nChoice);
}

BOOL CDlgReplaceAsea::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(m_nChoice != choiceNone);
    return TRUE;
}

void CDlgReplaceAsea::FillLists(bool bWithNames) {
    auto* pAddedList = static_cast<CListBox*>(GetDlgItem(IDC_ADDED_LIST));
    auto* pRemovedList = static_cast<CListBox*>(GetDlgItem(IDC_REMOVED_LIST));
    Fill(pAddedList, bWithNames ? m_pAdded : nullptr);
    Fill(pRemovedList, bWithNames ? m_pRemoved : nullptr);
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->EnableWindow(TRUE);
}

void CDlgReplaceAsea::OnReplace() { FillLists(true); }

void CDlgReplaceAsea::OnKeep() { FillLists(false); }
