/*
 * Passes the item's notifications to the platform's item class, then refreshes the container's
 * views or hides an inside-out object.
 */
#include "app/OrvaneCntrItem.h"

#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(COrvaneCntrItem, COleDocObjectItem, 1)

COrvaneCntrItem::COrvaneCntrItem(COleDocument* pContainer) : COleDocObjectItem(pContainer) {}

COrvaneCntrItem::~COrvaneCntrItem() = default;

void COrvaneCntrItem::OnChange(OLE_NOTIFICATION nCode, DWORD dwParam) {
    COleDocObjectItem::OnChange(nCode, dwParam);
    // The null sender leaves no view out; without a document only the base handling runs.
    if (COleDocument* pDoc = GetDocument()) pDoc->UpdateAllViews(nullptr, 0, nullptr);
}

void COrvaneCntrItem::OnDeactivateUI(BOOL bUndoable) {
    COleDocObjectItem::OnDeactivateUI(bUndoable);
    if (GetMiscStatus() & OLEMISC_INSIDEOUT) DoVerb(OLEIVERB_HIDE, nullptr);
}

// The base class is not called, so its activation handling never runs.
void COrvaneCntrItem::OnActivate() {}

BOOL COrvaneCntrItem::OnChangeItemPosition(const CRect& rectPos) {
    return COleDocObjectItem::OnChangeItemPosition(rectPos);
}

void COrvaneCntrItem::Serialize(CArchive& ar) { COleDocObjectItem::Serialize(ar); }
