/*
 * Connects the text editor to a text pad through the window's document: the buffer, the edit
 * notice and the title all go by way of GetDocument, which is null for a document of another type.
 */
#include "views/HSEATextPadView.h"

#include "views/HSEATextPadDoc.h"
#include "views/data/HSEATextPad.h"

IMPLEMENT_DYNCREATE(CHSEATextPadView, SECEditView)

BEGIN_MESSAGE_MAP(CHSEATextPadView, SECEditView)
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

CHSEATextPadView::CHSEATextPadView() = default;
CHSEATextPadView::~CHSEATextPadView() = default;

CHSEATextPadDoc* CHSEATextPadView::GetDocument() const { return dynamic_cast<CHSEATextPadDoc*>(m_pDocument); }

CTextBuffer* CHSEATextPadView::GetTextBuffer() {
    CHSEATextPadDoc* pDoc = GetDocument();
    CHSEATextPad* pElement = pDoc ? pDoc->GetTextPad() : nullptr;
    return pElement ? &pElement->GetTextBuffer() : nullptr;
}

void CHSEATextPadView::OnTextEdited() {
    if (CHSEATextPadDoc* pDoc = GetDocument()) pDoc->OnTextEdited();
}

void CHSEATextPadView::OnSetFocus(CWnd* pOldWnd) {
    SECEditView::OnSetFocus(pOldWnd);
    CHSEATextPadDoc* pDoc = GetDocument();
    // Without an element the title stays as it is.
    if (pDoc && pDoc->GetTextPad()) pDoc->SetPathName(pDoc->GetTextPad()->GetName(), TRUE);
}
