/*
 * Fills the page list of a table window and turns a choice in it into the document's current page.
 * An update rebuilds the list from the document's element and lets the element's name and type
 * decide which neighbouring panes the frame hides. A selection goes the other way: the index is
 * stored in the document first, then the other views refresh and read it from there.
 */
#include "views/HSEADataSelectView.h"

#include "core/HSEAFunctionElement.h"
#include "core/HSEATableData.h"
#include "platform/ui/DC.h"
#include "platform/ui/ListBox.h"
#include "views/DataTableCommands.h"
#include "views/HSEADataTableDoc.h"
#include "views/HSEADataTableFrame.h"

IMPLEMENT_DYNCREATE(CHSEADataSelectView, CFormView)

BEGIN_MESSAGE_MAP(CHSEADataSelectView, CFormView)
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(datatable::kIdcPageList, &CHSEADataSelectView::OnSelChangeList)
END_MESSAGE_MAP()

CHSEADataSelectView::CHSEADataSelectView() : CFormView(datatable::kIddSelectView) {}
CHSEADataSelectView::~CHSEADataSelectView() = default;

CHSEADataTableDoc* CHSEADataSelectView::GetDocument() const { return dynamic_cast<CHSEADataTableDoc*>(m_pDocument); }

CListBox* CHSEADataSelectView::GetList() const { return static_cast<CListBox*>(GetDlgItem(datatable::kIdcPageList)); }

// WM_SIZE can arrive before the dialog's controls exist, so a missing list is a normal case here.
void CHSEADataSelectView::FitList() {
    CListBox* pList = GetList();
    if (!pList || !pList->GetSafeHwnd()) return;
    CRect rc;
    GetClientRect(&rc);
    pList->SetWindowPos(nullptr, 0, 0, rc.Width(), rc.Height(), SWP_NOZORDER);
}

void CHSEADataSelectView::OnInitialUpdate() {
    CFormView::OnInitialUpdate();
    // The list fills the view at any size: the view never scrolls.
    SetScrollSizes(MM_TEXT, CSize(0, 0));
    FitList();
}

void CHSEADataSelectView::OnSize(UINT nType, int cx, int cy) {
    CFormView::OnSize(nType, cx, cy);
    FitList();
}

void CHSEADataSelectView::OnUpdate(CView*, LPARAM, CObject*) {
    CListBox* pList = GetList();
    if (!pList) return;
    // Emptied before the element is looked up, so a window without an element shows no stale
    // pages.
    pList->ResetContent();
    CHSEADataTableDoc* pDoc = GetDocument();
    CHSEATableData* pTable = pDoc ? pDoc->GetTableData() : nullptr;
    if (!pTable) return;
    const int nPages = pTable->GetPageCount();
    auto listPages = [&] {
        for (int i = 0; i < nPages; i++) pList->AddString(pTable->GetPageText(i));
    };
    // Tested before the type: an element with one of these two names lists its pages and keeps
    // both side panes, whatever its type says.
    const CString strName = pTable->GetName();
    if (strName == datatable::kErrorReport || strName == datatable::kModalEnergyComparison) {
        listPages();
        return;
    }
    auto* pFrame = dynamic_cast<CHSEADataTableFrame*>(GetParentFrame());
    switch (pTable->GetTableDataType()) {
    case CHSEATableData::typePlain:
        if (pFrame) {
            pFrame->HideSelectPane();
            pFrame->HideGraphPane();
        }
        break;
    case CHSEATableData::typePaged:
        if (pFrame) pFrame->HideGraphPane();
        listPages();
        break;
    default:
        if (pFrame) pFrame->HideSelectPane();
        break;
    }
}

CString CHSEADataSelectView::FormatFrequency(double f) {
    CString s;
    s.Format("%3.3f", f);
    // The trailing zeros of the decimals go, and the point with them when no decimal is left;
    // a zero followed by other decimals stays (10.050 reads 10.05).
    const int nPoint = s.Find('.');
    if (nPoint < 0) return s;
    // The scan stops at the point, so zeros of the whole part stay: "100.000" has its point at 3,
    // nEnd falls from 7 to 4, and Left(3) gives "100". For "12.500" nEnd stops at 4, behind the 5.
    int nEnd = s.GetLength();
    while (nEnd > nPoint + 1 && s[nEnd - 1] == '0') --nEnd;
    return s.Left(nEnd == nPoint + 1 ? nPoint : nEnd);
}

void CHSEADataSelectView::ShowFrequencies(CHSEAFunctionElement* pElement) {
    CListBox* pList = GetList();
    if (!pList) return;
    pList->ResetContent();
    if (!pElement) return;
    for (UINT i = 0; i < pElement->GetFrequencyCount(); i++) pList->AddString(FormatFrequency(*pElement->GetFrequencyPtr(i)));
}

void CHSEADataSelectView::OnSelChangeList() {
    CListBox* pList = GetList();
    CHSEADataTableDoc* pDoc = GetDocument();
    if (!pList || !pDoc) return;
    const int nSel = pList->GetCurSel();
    // GetCurSel gives a negative value when no entry is selected; the page then stays as it was.
    if (nSel < 0) return;
    pDoc->SetPage(nSel);
    // Passing this view as the sender leaves it out of the refresh, so the list keeps the
    // selection just made.
    pDoc->UpdateAllViews(this, 0);
}
