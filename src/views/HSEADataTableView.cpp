#include "views/HSEADataTableView.h"

#include "core/HSEATableData.h"
#include "views/HSEADataTableDoc.h"

IMPLEMENT_DYNCREATE(CHSEADataTableView, CListView)

CHSEADataTableView::CHSEADataTableView() = default;
CHSEADataTableView::~CHSEADataTableView() = default;

CHSEADataTableDoc* CHSEADataTableView::GetDocument() const { return dynamic_cast<CHSEADataTableDoc*>(m_pDocument); }

BOOL CHSEADataTableView::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= LVS_REPORT;
    return CListView::PreCreateWindow(cs);
}

void CHSEADataTableView::OnInitialUpdate() {
    CListView::OnInitialUpdate();
    Fill();
}

void CHSEADataTableView::OnUpdate(CView*, LPARAM, CObject*) { Fill(); }

void CHSEADataTableView::Fill() {
    CListCtrl& list = GetListCtrl();
    if (!list.GetSafeHwnd()) return;
    list.DeleteAllItems();
    while (list.DeleteColumn(0)) {}
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    if (!pTable || pTable->GetPageCount() < 0) return;
    const int nRows = pTable->GetTableRowCount(0), nCols = pTable->GetTableColCount(0);
    for (int c = 0; c < nCols; ++c) list.InsertColumn(c, "", LVCFMT_LEFT, 80);
    for (int r = 0; r < nRows; ++r) {
        list.InsertItem(r, pTable->GetCellText(r, 0, 0, 2));
        for (int c = 1; c < nCols; ++c) list.SetItemText(r, c, pTable->GetCellText(r, c, 0, 2));
    }
}
