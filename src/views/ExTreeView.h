// CExTreeView: the tree view every tree window derives from. It adds to the tree view a
// selection of several items kept in the items' TVIS_SELECTED bits (Ctrl-click toggles an item,
// Shift-click and Shift+Up/Down extend from an anchor, a plain click or a right click starts
// anew), the keys of label editing, and dragging items onto others with a drag image and three
// cursors. Whether an item may be dragged and where it may be dropped is the subclass's to say;
// the base allows neither, so nothing is dragged unless a subclass enables it.
#pragma once

#include <memory>

#include "platform/ui/ImageList.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TreeCtrl.h"

class CExTreeView : public CTreeView {
    DECLARE_DYNCREATE(CExTreeView)
public:
    enum { IDC_DRAG = 4421, IDC_DRAG_SHIFT = 4422, IDC_NO_DROP = 4423 };

    CExTreeView();
    ~CExTreeView() override;

    // ---- the selection of several items -------------------------------------------------------
    // The first, next and previous item in visible order whose TVIS_SELECTED bit is set; null
    // when there is none.
    HTREEITEM GetFirstSelectedItem() const;
    HTREEITEM GetNextSelectedItem(HTREEITEM hItem) const;
    HTREEITEM GetPrevSelectedItem(HTREEITEM hItem) const;
    // Clears TVIS_SELECTED of every visible item.
    void ClearSelection();
    // Clears the visible items before the first of the two met from the root (FALSE when neither
    // is met), makes hItem the caret, then selects the siblings from that first one up to and
    // including the other and clears the siblings after it; items of other levels keep theirs.
    BOOL SelectRange(HTREEITEM hAnchor, HTREEITEM hItem);
    // Forgets the clicked, anchor and dragged items and the drag, then deletes every item.
    BOOL DeleteAllItems();

    // The item under the pointer at the last left or right button press (null when none).
    HTREEITEM GetLastClickedItem() const { return m_hLastClicked; }
    HTREEITEM GetAnchorItem() const { return m_hAnchor; }
    BOOL IsDragging() const { return m_bDragging != 0; }

    // ---- navigation ---------------------------------------------------------------------------
    HTREEITEM GetRootItem() const { return GetTreeCtrl().GetRootItem(); }
    HTREEITEM GetCaretItem() const { return GetTreeCtrl().GetSelectedItem(); }
    HTREEITEM GetNextSiblingItem(HTREEITEM hItem) const { return GetTreeCtrl().GetNextSiblingItem(hItem); }
    HTREEITEM GetNextVisibleItem(HTREEITEM hItem) const { return GetTreeCtrl().GetNextVisibleItem(hItem); }
    HTREEITEM GetPrevVisibleItem(HTREEITEM hItem) const { return GetTreeCtrl().GetPrevVisibleItem(hItem); }
    HTREEITEM HitTestItem(CPoint point) const { return GetTreeCtrl().HitTest(point); }

    // ---- dragging -----------------------------------------------------------------------------
    // After a drop: the item just made under the target and the dragged item. Nothing here.
    virtual void OnDropItem(HTREEITEM hNewItem, HTREEITEM hDragged);
    // Whether the dragged item may be dropped on the target; FALSE here.
    virtual BOOL CanDrop(HTREEITEM hDragged, HTREEITEM hTarget);
    // Whether the item may be dragged; FALSE here.
    virtual BOOL CanDrag(HTREEITEM hItem);

    void OnInitialUpdate() override;
    void OnDraw(CDC* pDC) override {}
    // While a label is edited, Enter, Escape, Delete and any key with Ctrl go to the label's
    // edit at once, before the frame's accelerators.
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CImageList m_ImageList;                  // for subclasses to fill
    HTREEITEM m_hLastClicked = nullptr;
    HTREEITEM m_hAnchor = nullptr;
    HTREEITEM m_hDragged = nullptr;
    int m_bDragging = 0;
    std::unique_ptr<CImageList> m_pDragImage;
    HCURSOR m_hDragCursor = nullptr;
    HCURSOR m_hDragShiftCursor = nullptr;
    HCURSOR m_hNoDropCursor = nullptr;
    HCURSOR m_hArrowCursor = nullptr;

private:
    BOOL IsSelected(HTREEITEM hItem) const;
    void SetSelected(HTREEITEM hItem, BOOL bSelected);
    void EndDrag();
};
