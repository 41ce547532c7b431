/*
 * Lists the document's items as drawn sheets and leaves the editing to whatever program opens
 * their files. OpenItem is the one place where a verb is run: the initial update, ShowItem and a
 * double click go through it. m_pSelection is a plain pointer to an item of the document, and the
 * view can have items but no selection.
 */
#include "views/HSEACntrView.h"

#include <new>

#include "app/OrvaneCntrItem.h"
#include "platform/base/StringTable.h"
#include "platform/ui/DC.h"
#include "platform/ui/UiHost.h"
#include "views/HSEACntrDoc.h"

IMPLEMENT_DYNCREATE(CHSEACntrView, CView)

BEGIN_MESSAGE_MAP(CHSEACntrView, CView)
    ON_COMMAND(CHSEACntrView::kCmdInsertObject, &CHSEACntrView::OnInsertObject)
    ON_COMMAND(CHSEACntrView::kCmdCancelEditCntr, &CHSEACntrView::OnCancelEditCntr)
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

namespace {
constexpr UINT kMsgCannotCreateObject = 700;
}

CHSEACntrView::CHSEACntrView() = default;
CHSEACntrView::~CHSEACntrView() = default;

CHSEACntrDoc* CHSEACntrView::GetDocument() const { return dynamic_cast<CHSEACntrDoc*>(m_pDocument); }

BOOL CHSEACntrView::PreCreateWindow(CREATESTRUCT& cs) { return CView::PreCreateWindow(cs); }

BOOL CHSEACntrView::IsSelected(const CObject* pDocItem) const {
    // The null test comes first because m_pSelection may be null as well, and two nulls would
    // compare equal.
    return pDocItem && pDocItem == static_cast<const CObject*>(m_pSelection);
}

void CHSEACntrView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    m_pSelection = nullptr;
    CHSEACntrDoc* pDoc = GetDocument();
    if (!pDoc) return;
    POSITION pos = pDoc->GetStartPosition();
    // Calls OpenItem, not ShowItem, so the first item opens without becoming the selection. An
    // empty document, or an item of another class, opens nothing.
    if (auto* pItem = dynamic_cast<COleDocObjectItem*>(pDoc->GetNextClientItem(pos))) OpenItem(pItem, OLEIVERB_SHOW);
}

BOOL CHSEACntrView::OpenItem(COleClientItem* pItem, LONG nVerb) {
    if (pItem->DoVerb(nVerb, this)) return TRUE;
    // Compared before m_pReportedItem is overwritten. If item A fails to show twice, the second
    // failure is silent; a failed OLEIVERB_OPEN on a double click is reported each time the item
    // has a file name.
    const BOOL bShowAgain = nVerb == OLEIVERB_SHOW && pItem == m_pReportedItem;
    m_pReportedItem = pItem;
    if (pItem->GetFileName().IsEmpty() || bShowAgain) return FALSE;
    CString text;
    text.Format(LoadText(kMsgNoDocumentProgram, "No program is associated with the document %s.").GetString(),
                pItem->GetFileName().GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

void CHSEACntrView::ShowItem(COleClientItem* pItem) {
    if (!pItem) return;
    OpenItem(pItem, OLEIVERB_SHOW);
    // The item becomes the selection even when it could not be opened. The null sender below
    // includes this view in the update, so the selection bar is repainted.
    m_pSelection = pItem;
    if (CHSEACntrDoc* pDoc = GetDocument()) pDoc->UpdateAllViews(nullptr, 0, nullptr);
}

void CHSEACntrView::OnDraw(CDC* pDC) {
    CHSEACntrDoc* pDoc = GetDocument();
    if (!pDoc) return;
    int y = 16;
    for (POSITION pos = pDoc->GetStartPosition(); pos;) {
        COleClientItem* pItem = pDoc->GetNextClientItem(pos);
        if (!pItem) break;
        // A sheet with a folded corner, then the file's name and its kind of document.
        const int x = 16, w = 32, h = 40, fold = 10;
        const POINT sheet[] = {{x, y}, {x + w - fold, y}, {x + w, y + fold}, {x + w, y + h}, {x, y + h}};
        pDC->SelectStockObject(WHITE_BRUSH);
        pDC->Polygon(sheet, 5);
        pDC->MoveTo(x + w - fold, y);
        pDC->LineTo(x + w - fold, y + fold);
        pDC->LineTo(x + w, y + fold);
        // The bar stands between the sheet and the text: x from 56 to 60, and for the first item y
        // from 20 to 52.
        if (IsSelected(pItem)) pDC->FillSolidRect(CRect(x + w + 8, y + 4, x + w + 12, y + h - 4), RGB(0, 120, 215));
        CString strType;
        pItem->GetUserType(USERCLASSTYPE_APPNAME, strType);
        pDC->SetBkMode(TRANSPARENT);
        pDC->TextOut(x + w + 18, y + 4, pItem->GetFileName());
        pDC->TextOut(x + w + 18, y + 22, strType);
        // Each item takes 56 units, so sheets start at y 16, 72, 128 and so on.
        y += h + 16;
    }
}

void CHSEACntrView::OnInsertObject() {
    CHSEACntrDoc* pDoc = GetDocument();
    if (!pDoc) return;
    COleInsertDialog dlg(IOF_SELECTCREATENEW, this);
    if (dlg.DoModal(COleInsertDialog::DocObjectsOnly) != IDOK) return;
    CWaitCursor wait;
    // Declared outside the try so that an item whose creation failed can still be deleted below.
    // It stays null if the allocation itself throws; both cases end in the message, while success
    // returns early.
    COrvaneCntrItem* pItem = nullptr;
    try {
        pItem = new COrvaneCntrItem(pDoc);
        if (dlg.CreateItem(pItem)) {
            pDoc->SetModifiedFlag(TRUE);
            ShowItem(pItem);
            return;
        }
    } catch (std::bad_alloc&) {
    }
    if (pItem) pItem->Delete(TRUE);
    AfxMessageBox(kMsgCannotCreateObject, MB_OK);
}

void CHSEACntrView::OnCancelEditCntr() {
    // Changes are saved, not thrown away, and the item remains the selection.
    if (m_pSelection) m_pSelection->Close(OLECLOSE_SAVEIFDIRTY);
}

void CHSEACntrView::OnLButtonDblClk(UINT, CPoint) {
    COleClientItem* pItem = m_pSelection;
    if (!pItem) {
        CHSEACntrDoc* pDoc = GetDocument();
        POSITION pos = pDoc ? pDoc->GetStartPosition() : nullptr;
        // With nothing selected the first item is taken, which covers the one opened by
        // OnInitialUpdate.
        pItem = pDoc ? pDoc->GetNextClientItem(pos) : nullptr;
    }
    if (pItem) OpenItem(pItem, OLEIVERB_OPEN);
}
