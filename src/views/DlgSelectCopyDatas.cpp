/*
 * Lets the user reorder and thin out a list of elements before the data tree copies them. The hook
 * registered at program start gives the dialog a working copy of the caller's list. Each button
 * handler changes m_Elements at the selected row and then refills the list box from it.
 */
#include "views/DlgSelectCopyDatas.h"

#include <utility>

#include "core/MElement.h"
#include "platform/ui/ListBox.h"
#include "views/DataTreeHooks.h"

namespace {
// The data tree asks this dialog for the tables to copy.
const bool g_bRegistered = [] {
    DataTreeHooks().SelectCopyTables = [](std::vector<CMElement*>& tables, CWnd* pParent) -> BOOL {
        // The dialog edits its vector at once, not on OK, so it gets a copy; Cancel then leaves
        // the caller's tables untouched.
        std::vector<CMElement*> chosen = tables;
        CDlgSelectCopyDatas dlg(chosen, pParent);
        if (dlg.DoModal() != IDOK) return FALSE;
        tables = std::move(chosen);
        return TRUE;
    };
    return true;
}();
}  // namespace

BEGIN_MESSAGE_MAP(CDlgSelectCopyDatas, CDialog)
    ON_BN_CLICKED(CDlgSelectCopyDatas::IDC_UP, &CDlgSelectCopyDatas::OnUp)
    ON_BN_CLICKED(CDlgSelectCopyDatas::IDC_DOWN, &CDlgSelectCopyDatas::OnDown)
    ON_BN_CLICKED(CDlgSelectCopyDatas::IDC_REMOVE, &CDlgSelectCopyDatas::OnRemove)
END_MESSAGE_MAP()

CDlgSelectCopyDatas::CDlgSelectCopyDatas(std::vector<CMElement*>& elements, CWnd* pParent)
    : CDialog(IDD, pParent), m_Elements(elements) {}

CListBox* CDlgSelectCopyDatas::List() const { return static_cast<CListBox*>(GetDlgItem(IDC_LIST)); }

BOOL CDlgSelectCopyDatas::OnInitDialog() {
    CDialog::OnInitDialog();
    List()->SetHorizontalExtent(500);
    Fill();
    return TRUE;
}

// Row i must stand for m_Elements[i], because the handlers use the selected row as an index. A
// null element therefore gets an empty row instead of being skipped.
void CDlgSelectCopyDatas::Fill() {
    CListBox* pList = List();
    pList->ResetContent();
    for (CMElement* pElement : m_Elements) pList->AddString(pElement ? pElement->GetName() : CString());
}

void CDlgSelectCopyDatas::OnUp() {
    const int a = List()->GetCurSel();
    if (a < 1 || a >= static_cast<int>(m_Elements.size())) return;
    std::swap(m_Elements[static_cast<std::size_t>(a - 1)], m_Elements[static_cast<std::size_t>(a)]);
    Fill();
    // Fill drops the selection; setting it on the moved entry lets repeated clicks carry it
    // further. With A, B, C and row 2 selected, the result is A, C, B with row 1 selected.
    List()->SetCurSel(a - 1);
}

void CDlgSelectCopyDatas::OnDown() {
    const int a = List()->GetCurSel();
    // The size is cast before 1 is subtracted, as an unsigned 0 - 1 would wrap to a huge number
    // for an empty list.
    if (a < 0 || a >= static_cast<int>(m_Elements.size()) - 1) return;
    std::swap(m_Elements[static_cast<std::size_t>(a)], m_Elements[static_cast<std::size_t>(a + 1)]);
    Fill();
    List()->SetCurSel(a + 1);
}

void CDlgSelectCopyDatas::OnRemove() {
    const int a = List()->GetCurSel();
    // Covers both no selection (-1) and the first entry (0).
    if (a <= 0 || a >= static_cast<int>(m_Elements.size())) return;
    m_Elements.erase(m_Elements.begin() + a);
    Fill();
}
