/*
 * Builds a tree control from elements and keeps a two-way lookup between its items and those
 * elements. Insertion runs from parent to children, since a child finds its place through its
 * parent's table entry; removal runs from the children up. OnInitialUpdate attaches the root entry
 * under which parentless elements hang, so it has to run before the first insertion. The mouse,
 * key and selection handlers keep m_pCurrentElement in step with the control, and a deletion
 * chooses a new current element once the items are gone.
 */
#include "views/ElementTreeView.h"

#include "core/MElement.h"
#include "platform/ui/Document.h"

// ---- CTreeItemRef, CMTreeItem -------------------------------------------------------------------

CTreeItemRef CTreeItemRef::AddTail(LPCTSTR lpszText, int nImage) const {
    if (!m_pTree) return {};
    TVINSERTSTRUCT tvis{};
    // The root entry holds a null handle when the control was empty at AttachRoot, so its children
    // go to the top level.
    tvis.hParent = m_hItem ? m_hItem : TVI_ROOT;
    tvis.hInsertAfter = TVI_LAST;
    tvis.item.mask = TVIF_TEXT;
    // The structure wants a non-const pointer, but inserting only reads the text.
    tvis.item.pszText = const_cast<LPSTR>(lpszText ? lpszText : "");
    if (nImage != -1) {
        tvis.item.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        tvis.item.iImage = nImage;
        tvis.item.iSelectedImage = nImage;
    }
    return {m_pTree->InsertItem(&tvis), m_pTree};
}

void CMTreeItem::DeleteItem() {
    if (m_Cursor.GetTree() && m_Cursor.GetItem()) m_Cursor.GetTree()->DeleteItem(m_Cursor.GetItem());
}

// ---- CMTreeItemTable ------------------------------------------------------------------------------

CMTreeItemTable::CMTreeItemTable() = default;
CMTreeItemTable::~CMTreeItemTable() = default;

void CMTreeItemTable::RemoveAll() {
    // The maps hold raw pointers to entries owned by m_Items, so all are emptied together. Without
    // the root, InsertItem returns null for a parentless element until AttachRoot runs again.
    m_pRoot.reset();
    m_Items.clear();
    m_ByElement.clear();
    m_ByItem.clear();
}

void CMTreeItemTable::RemoveItem(CMElement* pElement) {
    if (!pElement) return;
    // Children go first, even when this element has no entry itself. Deleting a parent item makes
    // the control delete the items below it, which would leave the children's entries with dead
    // handles.
    for (int i = 0; i < pElement->GetChildCount(); ++i) RemoveItem(pElement->GetChild(i));
    const auto found = m_ByElement.find(pElement);
    if (found == m_ByElement.end()) return;
    CMTreeItem* pEntry = found->second;
    m_ByElement.erase(found);
    // Both lookups are cleared while pEntry is still alive; the entry is destroyed only when
    // m_Items drops it below.
    m_ByItem.erase(pEntry->GetItem());
    pEntry->DeleteItem();
    for (auto it = m_Items.begin(); it != m_Items.end(); ++it) {
        if (it->get() != pEntry) continue;
        m_Items.erase(it);
        break;
    }
    // A second entry made without refresh takes the first one's place.
    for (const auto& p : m_Items)
        if (p->GetElement() == pElement) {
            // The key was erased above, so this takes effect; m_Items is in insertion order, so
            // the oldest remaining entry wins.
            m_ByElement.emplace(pElement, p.get());
            break;
        }
}

CMTreeItem* CMTreeItemTable::InsertItem(CMElement* pElement, CMTreeItem* pParent, BOOL bRefresh) {
    if (!pElement) return nullptr;
    if (bRefresh) {
        // An existing item is refreshed where it stands: pParent is ignored on this path, and the
        // item is not moved.
        if (CMTreeItem* pEntry = FindByElement(pElement)) {
            const CTreeItemRef cursor = pEntry->GetCursor();
            if (CTreeCtrl* pTree = cursor.GetTree()) {
                pTree->SetItemText(cursor.GetItem(), pElement->GetName());
                pTree->SetItemImage(cursor.GetItem(), pElement->GetID(), pElement->GetID());
            }
            return pEntry;
        }
    }
    if (!pParent) {
        // A child of an element without an entry (one the view hides) gets no item.
        pParent = pElement->GetParent() ? FindByElement(pElement->GetParent()) : m_pRoot.get();
        if (!pParent) return nullptr;
    }
    const CTreeItemRef cursor = pParent->GetCursor().AddTail(pElement->GetName(), pElement->GetID());
    // Nothing has been recorded yet, so a refused item leaves the table unchanged.
    if (!cursor.GetItem()) return nullptr;
    // Entries are allocated singly so that their addresses survive the vector's growth; both maps
    // and callers keep those pointers.
    m_Items.push_back(std::make_unique<CMTreeItem>(pElement, cursor));
    CMTreeItem* pEntry = m_Items.back().get();
    m_ByElement.emplace(pElement, pEntry);   // an element inserted again keeps its first entry
    m_ByItem[cursor.GetItem()] = pEntry;
    return pEntry;
}

// The root entry enters neither m_Items nor the maps, so GetCount and GetAt see elements only and
// GetTopElement can rely on index 0.
CMTreeItem* CMTreeItemTable::AttachRoot(CTreeCtrl* pTree) {
    m_pRoot = std::make_unique<CMTreeItem>(nullptr, CTreeItemRef(pTree ? pTree->GetRootItem() : nullptr, pTree));
    return m_pRoot.get();
}

CMTreeItem* CMTreeItemTable::FindByItem(HTREEITEM hItem) const {
    const auto found = m_ByItem.find(hItem);
    return found == m_ByItem.end() ? nullptr : found->second;
}

CMTreeItem* CMTreeItemTable::FindByElement(const CMElement* pElement) const {
    const auto found = m_ByElement.find(pElement);
    return found == m_ByElement.end() ? nullptr : found->second;
}

// ---- CMElementTreeView ----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMElementTreeView, CExTreeView)

BEGIN_MESSAGE_MAP(CMElementTreeView, CExTreeView)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYUP()
    ON_NOTIFY_REFLECT_EX(TVN_SELCHANGED, &CMElementTreeView::OnSelChanged)
END_MESSAGE_MAP()

CMElementTreeView::CMElementTreeView() = default;
CMElementTreeView::~CMElementTreeView() = default;

CMElement* CMElementTreeView::GetTopElement() const {
    return m_ItemTable.GetCount() > 0 ? m_ItemTable.GetAt(0)->GetElement() : nullptr;
}

CMElement* CMElementTreeView::GetItemElement(HTREEITEM hItem) const {
    CMTreeItem* pEntry = hItem ? m_ItemTable.FindByItem(hItem) : nullptr;
    return pEntry ? pEntry->GetElement() : nullptr;
}

HTREEITEM CMElementTreeView::GetElementItem(const CMElement* pElement) const {
    CMTreeItem* pEntry = pElement ? m_ItemTable.FindByElement(pElement) : nullptr;
    return pEntry ? pEntry->GetItem() : nullptr;
}

CMElement* CMElementTreeView::GetClickedElement() { return GetItemElement(GetLastClickedItem()); }

BOOL CMElementTreeView::SelectElement(CMElement* pElement) {
    const HTREEITEM hItem = GetElementItem(pElement);
    if (!hItem) return 0;
    const BOOL bResult = GetTreeCtrl().Select(hItem, TVGN_CARET);
    // Set explicitly because the control sends no selection change when the item already is the
    // caret.
    m_pCurrentElement = pElement;
    return bResult;
}

BOOL CMElementTreeView::ExpandElement(CMElement* pElement) {
    const HTREEITEM hItem = GetElementItem(pElement);
    return hItem ? GetTreeCtrl().Expand(hItem, TVE_EXPAND) : 0;
}

void CMElementTreeView::GetSelectedElements(CMElementList& list) {
    for (HTREEITEM h = GetFirstSelectedItem(); h; h = GetNextSelectedItem(h))
        if (CMElement* pElement = GetItemElement(h)) list.Add(pElement);
}

CMElement* CMElementTreeView::GetSelectedElement() { return GetItemElement(GetFirstSelectedItem()); }

BOOL CMElementTreeView::InsertElement(CMElement* pElement, BOOL bModified) {
    // An override must also refuse null, since pElement is dereferenced below. A refused element
    // ends the descent, so its children are not visited either.
    if (!AcceptElement(pElement)) return 0;
    m_ItemTable.InsertItem(pElement, nullptr, TRUE);
    for (int i = 0; i < pElement->GetChildCount(); ++i) InsertElement(pElement->GetChild(i), 1);
    if (CDocument* pDoc = GetDocument()) pDoc->SetModifiedFlag(bModified);
    return 1;
}

int CMElementTreeView::InsertChildren(CMElement* pElement) {
    if (!pElement) return 0;
    const int nCount = pElement->GetChildCount();
    for (int i = 0; i < nCount; ++i) InsertElement(pElement->GetChild(i), 1);
    // Counts all children, including those AcceptElement refused.
    return nCount;
}

void CMElementTreeView::RemoveElementItems(CMElement* pElement) {
    if (!pElement) return;
    // The pointer holds no reference, so it is dropped before DeleteElement can release the
    // subtree it lies in.
    if (m_pCurrentElement && pElement->Contains(m_pCurrentElement)) m_pCurrentElement = nullptr;
    m_ItemTable.RemoveItem(pElement);
}

BOOL CMElementTreeView::DeleteElement(CMElement* pElement) {
    if (!pElement || pElement == GetTopElement()) return 0;
    // The items must go while the element is still attached and alive, because the removal walks
    // its children; RemoveChild below may end its life.
    RemoveElementItems(pElement);
    CMElement* pParent = pElement->GetParent();
    if (!pParent || !pParent->RemoveChild(pElement, TRUE)) return 0;
    m_pCurrentElement = SelectedOrTop();
    if (CDocument* pDoc = GetDocument()) pDoc->SetModifiedFlag(TRUE);
    return 1;
}

BOOL CMElementTreeView::DeleteElements(CMElementList& list) {
    // Going backwards handles a top-to-bottom selection: with a parent at 0 and its child at 1,
    // the child is deleted before the parent's release could free it. Elements deleted before a
    // refusal stay deleted.
    for (int i = list.GetCount() - 1; i >= 0; --i)
        if (!DeleteElement(list.GetAt(i))) return 0;
    return 1;
}

void CMElementTreeView::ClearTree() {
    // The table is emptied before the control, so selection changes sent while the items vanish
    // find no entry and cannot set the current element again.
    m_ItemTable.RemoveAll();
    m_pCurrentElement = nullptr;
    DeleteAllItems();
}

BOOL CMElementTreeView::AcceptElement(CMElement* pElement) { return pElement != nullptr; }

CMElement* CMElementTreeView::SelectedOrTop() {
    CMElement* pElement = GetSelectedElement();
    return pElement ? pElement : GetTopElement();
}

void CMElementTreeView::OnInitialUpdate() {
    // Attached before the base call, which triggers the view's first update, where a derived view
    // may already insert elements.
    m_ItemTable.AttachRoot(&GetTreeCtrl());
    CExTreeView::OnInitialUpdate();
}

void CMElementTreeView::OnLButtonDown(UINT nFlags, CPoint point) {
    CExTreeView::OnLButtonDown(nFlags, point);
    // Read after the base class has handled the click and moved the selection. With no selected
    // element the current one becomes null, unlike after a right click or a key.
    m_pCurrentElement = GetSelectedElement();
}

void CMElementTreeView::OnRButtonDown(UINT nFlags, CPoint point) {
    CExTreeView::OnRButtonDown(nFlags, point);
    // Without a selected element the previous current element is kept, and the top element serves
    // only when there was none.
    if (CMElement* pSelected = GetSelectedElement()) m_pCurrentElement = pSelected;
    if (!m_pCurrentElement) m_pCurrentElement = GetTopElement();
}

void CMElementTreeView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CExTreeView::OnKeyUp(nChar, nRepCnt, nFlags);
    m_pCurrentElement = SelectedOrTop();
}

BOOL CMElementTreeView::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    auto* pInfo = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    // A new caret that is null or has no entry leaves the current element as it was.
    if (CMElement* pElement = pInfo ? GetItemElement(pInfo->itemNew.hItem) : nullptr) m_pCurrentElement = pElement;
    if (pResult) *pResult = 0;
    // FALSE lets the reflected notification travel on to the parent window.
    return FALSE;
}
