/*
 * Lets the user tick records of an item list, with the records as the master copy and the list box
 * as their picture. The buttons change the records and then call RefreshList, while a click on a
 * row goes the other way, from the rows into the records. Rows and records are linked by address,
 * so adding to or clearing the item list during the run would leave rows with dangling pointers.
 */
#include "app/dialogs/DlgSelectItem.h"

#include "platform/ui/DataExchange.h"

int CDlgSelectItem::CItemList::Add(const CItem& item) {
    m_Items.push_back(item);
    return GetCount() - 1;
}

// Counts a record at exactly 1, so a check value of 2 (indeterminate) would be left out.
int CDlgSelectItem::CItemList::GetCheckedData(std::vector<void*>& data) const {
    data.clear();
    for (const CItem& item : m_Items)
        if (item.nCheck == 1) data.push_back(item.pData);
    return static_cast<int>(data.size());
}

BEGIN_MESSAGE_MAP(CDlgSelectItem, CDialog)
    ON_BN_CLICKED(CDlgSelectItem::IDC_CHECK_ALL, &CDlgSelectItem::OnCheckAll)
    ON_BN_CLICKED(CDlgSelectItem::IDC_UNCHECK_ALL, &CDlgSelectItem::OnUncheckAll)
    ON_CLBN_CHKCHANGE(CDlgSelectItem::IDC_ITEMS, &CDlgSelectItem::OnCheckChange)
END_MESSAGE_MAP()

CDlgSelectItem::CDlgSelectItem(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgSelectItem::DoDataExchange(CDataExchange* pDX) { DDX_Control(pDX, IDC_ITEMS, m_List); }

BOOL CDlgSelectItem::OnInitDialog() {
    CDialog::OnInitDialog();
    if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
    m_List.ResetContent();
    m_List.SetCheckStyle(BS_AUTOCHECKBOX);
    RefreshList();
    return TRUE;
}

// Compares addresses, not names, so two records of the same name keep separate rows.
int CDlgSelectItem::FindRow(const CItem* pItem) const {
    for (int i = 0; i < m_List.GetCount(); i++)
        if (reinterpret_cast<const CItem*>(m_List.GetItemDataPtr(i)) == pItem) return i;
    return -1;
}

// With records A, B, C and rows A, C: A is found at row 0, B is inserted at row 1, and C is then
// found at row 2.
void CDlgSelectItem::RefreshList() {
    int nPrevRow = -1;
    for (int i = 0; i < m_Items.GetCount(); i++) {
        CItem& item = m_Items.GetAt(i);
        int nRow = FindRow(&item);
        if (nRow < 0) {
            nRow = m_List.InsertString(nPrevRow + 1, item.strName);
        } else {
            CString strText;
            m_List.GetText(nRow, strText);
            if (strText != item.strName) {
                // A list box has no call to change a row's text, so the row is removed and
                // inserted at the same index. That loses its check and data pointer, which are set
                // again below.
                m_List.DeleteString(nRow);
                nRow = m_List.InsertString(nRow, item.strName);
            }
        }
        if (nRow < 0) continue;
        m_List.SetCheck(nRow, item.nCheck);
        m_List.SetItemDataPtr(nRow, &item);
        nPrevRow = nRow;
    }
}

void CDlgSelectItem::OnCheckAll() {
    for (int i = 0; i < m_Items.GetCount(); i++) m_Items.GetAt(i).nCheck = 1;
    RefreshList();
}

void CDlgSelectItem::OnUncheckAll() {
    for (int i = 0; i < m_Items.GetCount(); i++) m_Items.GetAt(i).nCheck = 0;
    RefreshList();
}

// The records take the checks of their rows. A user's toggle reaches the list before this
// notification, whichever row has the selection.
void CDlgSelectItem::OnCheckChange() {
    for (int i = 0; i < m_List.GetCount(); i++)
        if (auto* pItem = reinterpret_cast<CItem*>(m_List.GetItemDataPtr(i))) pItem->nCheck = m_List.GetCheck(i);
    RefreshList();
}
