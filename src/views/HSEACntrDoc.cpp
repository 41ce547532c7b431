/*
 * Leaves storage to COleDocument and adds a link to a container element, which may be null and is
 * tested before each use.
 */
#include "views/HSEACntrDoc.h"

#include "views/HSEACntrView.h"
#include "views/data/HSEADocCntr.h"

IMPLEMENT_DYNCREATE(CHSEACntrDoc, COleDocument)

CHSEACntrDoc::CHSEACntrDoc() = default;
CHSEACntrDoc::~CHSEACntrDoc() = default;

// The cast gives null for null or for another class, which also drops an element held before.
void CHSEACntrDoc::SetElement(CObject* pElement) { m_pElement = dynamic_cast<CHSEADocCntr*>(pElement); }

void CHSEACntrDoc::ShowNewItem(COleClientItem* pItem) {
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (auto* pView = dynamic_cast<CHSEACntrView*>(GetNextView(pos))) {
            pView->ShowItem(pItem);
            return;
        }
}

BOOL CHSEACntrDoc::OnNewDocument() { return COleDocument::OnNewDocument(); }

void CHSEACntrDoc::Serialize(CArchive& ar) { COleDocument::Serialize(ar); }

BOOL CHSEACntrDoc::OnSaveDocument(LPCTSTR lpszPathName) {
    if (!COleDocument::OnSaveDocument(lpszPathName)) return FALSE;
    if (m_pElement) m_pElement->SetPath(lpszPathName);
    return TRUE;
}

void CHSEACntrDoc::OnCloseDocument() {
    // Done first: the base call may delete this document, after which m_pElement cannot be read.
    if (m_pElement) m_pElement->SetFrameWnd(nullptr);
    COleDocument::OnCloseDocument();
}
