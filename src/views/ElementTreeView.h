// CMElementTreeView: the base of every pane that shows a tree of CMElement objects (the project's
// data tree, the subsystem trees of the 3D model windows). One tree item per element, its text
// the element's name and its image (and selected image) the element's kind code, so a derived
// view loads an image list whose image i is the picture of kind i. A two-way table between tree
// items and elements (CMTreeItemTable of CMTreeItem) and the current element, on which the
// derived views' commands act. The view never creates or names elements; on deletion it detaches
// them from their parent.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "views/ExTreeView.h"

class CMElement;
class CMElementList;

// A tree item: its handle and the tree control that holds it.
class CTreeItemRef {
public:
    CTreeItemRef() = default;
    CTreeItemRef(HTREEITEM hItem, CTreeCtrl* pTree) : m_hItem(hItem), m_pTree(pTree) {}

    HTREEITEM GetItem() const { return m_hItem; }
    CTreeCtrl* GetTree() const { return m_pTree; }
    // Inserts a new last child of this item (TVI_LAST) with the text and, unless nImage is -1,
    // the image as image and selected image; the new item's reference (a null handle when the
    // control refused it).
    CTreeItemRef AddTail(LPCTSTR lpszText, int nImage) const;

private:
    HTREEITEM m_hItem = nullptr;
    CTreeCtrl* m_pTree = nullptr;
};

// One element's entry: the element (not owned, no reference) and its item. Destroying an entry
// leaves its tree item alone.
class CMTreeItem {
public:
    CMTreeItem(CMElement* pElement, const CTreeItemRef& cursor) : m_pElement(pElement), m_Cursor(cursor) {}
    virtual ~CMTreeItem() = default;

    // Removes the item from its tree control.
    virtual void DeleteItem();
    virtual CTreeItemRef GetCursor() const { return m_Cursor; }
    virtual CMElement* GetElement() const { return m_pElement; }
    HTREEITEM GetItem() const { return m_Cursor.GetItem(); }

private:
    CMElement* m_pElement;
    CTreeItemRef m_Cursor;
};

// The entries of one view, in insertion order, and the root entry (no element) whose item is the
// control's root level. The table owns its entries, neither the elements nor the tree items.
class CMTreeItemTable {
public:
    CMTreeItemTable();
    virtual ~CMTreeItemTable();
    CMTreeItemTable(const CMTreeItemTable&) = delete;
    CMTreeItemTable& operator=(const CMTreeItemTable&) = delete;

    // Deletes the root and every entry (not their tree items).
    virtual void RemoveAll();
    // Removes the element's subtree first (children in child order), then deletes the element's
    // tree item and its entry. Nothing for a null element or one without an entry.
    virtual void RemoveItem(CMElement* pElement);
    // With bRefresh and an entry for the element: its item takes the element's name and kind.
    // Otherwise a new last child of pParent's item (or of the element's parent's entry, or of
    // the root for an element without a parent) and a new entry. Null when the parent element
    // has no entry (its item is hidden) or the control refused the item.
    virtual CMTreeItem* InsertItem(CMElement* pElement, CMTreeItem* pParent, BOOL bRefresh);
    // The root entry for the control's current root level.
    virtual CMTreeItem* AttachRoot(CTreeCtrl* pTree);
    // No bounds check: callers stay below GetCount.
    virtual CMTreeItem* GetAt(int nIndex) const { return m_Items[static_cast<std::size_t>(nIndex)].get(); }
    virtual CMTreeItem* FindByItem(HTREEITEM hItem) const;
    virtual CMTreeItem* FindByElement(const CMElement* pElement) const;
    virtual int GetCount() const { return static_cast<int>(m_Items.size()); }
    CMTreeItem* GetRoot() const { return m_pRoot.get(); }

private:
    std::unique_ptr<CMTreeItem> m_pRoot;
    std::vector<std::unique_ptr<CMTreeItem>> m_Items;
    // The entries by element and by item, so that large trees are built and searched in
    // linear time (an element has at most one entry).
    std::unordered_map<const CMElement*, CMTreeItem*> m_ByElement;
    std::unordered_map<HTREEITEM, CMTreeItem*> m_ByItem;
};

class CMElementTreeView : public CExTreeView {
    DECLARE_DYNCREATE(CMElementTreeView)
public:
    CMElementTreeView();
    ~CMElementTreeView() override;

    CMTreeItemTable& GetItemTable() { return m_ItemTable; }
    // The element the derived views' commands act on; not counted.
    CMElement* GetCurrentElement() const { return m_pCurrentElement; }
    void SetCurrentElement(CMElement* pElement) { m_pCurrentElement = pElement; }
    // The element of the first table entry (the project in the data tree); null when empty.
    CMElement* GetTopElement() const;

    // The element of the item under the pointer at the last click, or null.
    virtual CMElement* GetClickedElement();
    // Makes the element's item the caret and the element current; 0 (nothing changed) without
    // an entry.
    virtual BOOL SelectElement(CMElement* pElement);
    virtual BOOL ExpandElement(CMElement* pElement);
    // Appends the element of every selected visible item, top to bottom (items in collapsed
    // branches are not visited; items without an entry are skipped).
    virtual void GetSelectedElements(CMElementList& list);
    // The element of the first selected visible item, or null.
    virtual CMElement* GetSelectedElement();
    // When AcceptElement admits it: inserts or refreshes the element's item, then its children's
    // (each with the flag 1), then sets the document's modified flag to bModified, so the
    // document ends with the outermost caller's value. Never removes or moves items. 0 for a
    // refused element.
    virtual BOOL InsertElement(CMElement* pElement, BOOL bModified);
    // InsertElement(child, 1) for every child; the number of children.
    virtual int InsertChildren(CMElement* pElement);
    // Removes the element's items, then detaches it from its parent with release. 0 for the top
    // element and when the parent refuses (the items stay removed). On success the current
    // element becomes the selected one (or the top element) and the document is modified.
    virtual BOOL DeleteElement(CMElement* pElement);
    // DeleteElement from the last to the first; 0 at the first refusal.
    virtual BOOL DeleteElements(CMElementList& list);
    // Empties the table and the control; the current element becomes null. The root must be
    // attached again (AttachRoot) before elements are inserted.
    virtual void ClearTree();
    // The filter of InsertElement: every non-null element here.
    virtual BOOL AcceptElement(CMElement* pElement);

    // Removes the element's items and entries (subtree first) and leaves the element alone.
    void RemoveElementItems(CMElement* pElement);
    // The element of an item, or null.
    CMElement* GetItemElement(HTREEITEM hItem) const;
    // The item of an element, or null.
    HTREEITEM GetElementItem(const CMElement* pElement) const;

    void OnInitialUpdate() override;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    // The caret moved (a click, a key, a host's selection): the current element follows it when
    // the new caret has an element. The parent is notified as well.
    afx_msg BOOL OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    // The selected element, else the top element.
    CMElement* SelectedOrTop();

    CMTreeItemTable m_ItemTable;
    CMElement* m_pCurrentElement = nullptr;
};
