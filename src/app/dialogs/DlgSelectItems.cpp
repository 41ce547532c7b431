/*
 * Offers the caller's candidates in a single-choice list and keeps the chosen name with its data
 * pointer. OnInitDialog copies the candidates into the list box, and OnOK reads the choice back
 * from the list box rather than from m_Candidates. Row order may therefore differ from the order
 * of the AddItem calls.
 */
#include "app/dialogs/DlgSelectItems.h"

#include <algorithm>

#include "platform/ui/DC.h"
#include "platform/ui/ListBox.h"

BEGIN_MESSAGE_MAP(CDlgSelectItems, CDialog)
    ON_LBN_SELCHANGE(CDlgSelectItems::IDC_ITEMS, &CDlgSelectItems::OnSelchangeItems)
END_MESSAGE_MAP()

CDlgSelectItems::CDlgSelectItems(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgSelectItems::AddItem(LPCTSTR lpszName, void* pData) { m_Candidates.push_back({lpszName, pData}); }

BOOL CDlgSelectItems::OnInitDialog() {
    CDialog::OnInitDialog();
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_ITEMS));
    if (pList) {
        pList->ResetContent();
        CClientDC dc(pList);
        // Text has to be measured in the list's own font, as a fresh device context holds the
        // system font. Widths of 80 and 120 give an extent of 125.
        CFont* pOldFont = dc.SelectObject(pList->GetFont());
        int nWidest = 0;
        for (const CItem& item : m_Candidates) {
            const int nRow = pList->AddString(item.strName);
            // AddString returns the row the name really got, so the pointer stays with its name
            // even in a sorting list.
            pList->SetItemDataPtr(nRow, item.pData);
            nWidest = std::max(nWidest, static_cast<int>(dc.GetTextExtent(item.strName).cx));
        }
        dc.SelectObject(pOldFont);
        pList->SetHorizontalExtent(nWidest + 5);
    }
    // Filling a list sends no selection notification, so the state of OK is set by hand.
    OnSelchangeItems();
    return TRUE;
}

// OK is there only while a row is chosen.
void CDlgSelectItems::OnSelchangeItems() {
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_ITEMS));
    if (CWnd* pOk = GetDlgItem(IDOK)) pOk->EnableWindow(pList && pList->GetCurSel() >= 0);
}

void CDlgSelectItems::OnOK() {
    auto* pList = static_cast<CListBox*>(GetDlgItem(IDC_ITEMS));
    if (pList && pList->GetCurSel() >= 0) {
        CItem chosen;
        pList->GetText(pList->GetCurSel(), chosen.strName);
        chosen.pData = pList->GetItemDataPtr(pList->GetCurSel());
        m_Result.push_back(chosen);
    }
    EndDialog(IDOK);
}

void CDlgSelectItems::OnCancel() {
    m_Result.clear();
    EndDialog(IDCANCEL);
}
