/*
 * Works with two kinds of selection side by side: the tree control's single caret item, and a
 * selected bit on each item that the mouse and key handlers set and clear themselves. m_hAnchor is
 * the fixed end of a Shift range; while it is null, the next Shift action takes the caret as
 * anchor. A drag runs from OnBeginDrag through OnMouseMove to OnLButtonUp, switched by
 * m_bDragging, and m_hDragged must stay valid until the drop is finished. Handlers that settle the
 * selection completely return without calling CTreeView, whose default handling would change it
 * again.
 */
#include "views/ExTreeView.h"

#include "platform/ui/Edit.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"

IMPLEMENT_DYNCREATE(CExTreeView, CTreeView)

BEGIN_MESSAGE_MAP(CExTreeView, CTreeView)
    ON_WM_LBUTTONDOWN()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_NOTIFY_REFLECT(TVN_BEGINDRAG, &CExTreeView::OnBeginDrag)
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

namespace {

// GetKeyState sets the high bit of its 16-bit result while the key is held, which makes the value
// negative. The low toggle bit alone leaves it positive, so it does not count as down.
bool KeyDown(int nVirtKey) { return GetKeyState(nVirtKey) < 0; }

}  // namespace

// The three drag cursors come from the application's resources, the arrow from the system, hence
// its null instance. LoadCursor hands out shared cursors, so the destructor has none to destroy.
CExTreeView::CExTreeView() {
    m_hDragCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_DRAG));
    m_hDragShiftCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_DRAG_SHIFT));
    m_hNoDropCursor = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_NO_DROP));
    m_hArrowCursor = ::LoadCursor(nullptr, IDC_ARROW);
}

CExTreeView::~CExTreeView() = default;

void CExTreeView::OnInitialUpdate() {
    ::SetCursor(m_hArrowCursor);
    CTreeView::OnInitialUpdate();
}

// ---- the selection of several items -------------------------------------------------------------

BOOL CExTreeView::IsSelected(HTREEITEM hItem) const {
    return hItem && (GetTreeCtrl().GetItemState(hItem, TVIS_SELECTED) & TVIS_SELECTED) != 0;
}

void CExTreeView::SetSelected(HTREEITEM hItem, BOOL bSelected) {
    // The last argument is the mask: the other state bits of the item stay as they are. The caret
    // is not moved either.
    if (hItem) GetTreeCtrl().SetItemState(hItem, bSelected ? TVIS_SELECTED : 0, TVIS_SELECTED);
}

HTREEITEM CExTreeView::GetFirstSelectedItem() const {
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h))
        if (IsSelected(h)) return h;
    return nullptr;
}

// The search starts after hItem, so hItem itself is not returned. Going on from
// GetFirstSelectedItem until null therefore meets the marked visible items once each, from top to
// bottom.
HTREEITEM CExTreeView::GetNextSelectedItem(HTREEITEM hItem) const {
    for (HTREEITEM h = GetNextVisibleItem(hItem); h; h = GetNextVisibleItem(h))
        if (IsSelected(h)) return h;
    return nullptr;
}

HTREEITEM CExTreeView::GetPrevSelectedItem(HTREEITEM hItem) const {
    for (HTREEITEM h = GetPrevVisibleItem(hItem); h; h = GetPrevVisibleItem(h))
        if (IsSelected(h)) return h;
    return nullptr;
}

void CExTreeView::ClearSelection() {
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h))
        if (IsSelected(h)) SetSelected(h, FALSE);
}

// With siblings A, B, C, D, anchor C and item B, the first loop clears A and stops at B; hLast
// becomes C, so B and C are marked and D is cleared. The ends may come in either order, and
// passing the same item twice marks that one alone.
BOOL CExTreeView::SelectRange(HTREEITEM hAnchor, HTREEITEM hItem) {
    HTREEITEM hFirst = nullptr;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextVisibleItem(h)) {
        if (h == hAnchor || h == hItem) {
            hFirst = h;
            break;
        }
        SetSelected(h, FALSE);
    }
    if (!hFirst) return FALSE;
    // The caret moves before the bits are written, so that whatever the control does to them on a
    // caret change is overwritten by the loop below.
    GetTreeCtrl().Select(hItem, TVGN_CARET);
    const HTREEITEM hLast = hFirst == hAnchor ? hItem : hAnchor;
    BOOL bSelect = TRUE;
    for (HTREEITEM h = hFirst; h; h = GetNextSiblingItem(h)) {
        SetSelected(h, bSelect);
        // The switch is turned off after the item has been marked, which keeps hLast inside the
        // range.
        if (h == hLast) bSelect = FALSE;
    }
    return TRUE;
}

BOOL CExTreeView::DeleteAllItems() {
    // These handles mean nothing once the items are gone, so they are dropped before the control
    // deletes anything.
    m_hLastClicked = m_hAnchor = m_hDragged = nullptr;
    m_bDragging = 0;
    m_pDragImage.reset();
    return GetTreeCtrl().DeleteAllItems();
}

// ---- mouse and keys -------------------------------------------------------------------------------

void CExTreeView::OnLButtonDown(UINT nFlags, CPoint point) {
    CTreeCtrl& tree = GetTreeCtrl();
    const HTREEITEM hItem = tree.HitTest(point);
    m_hLastClicked = hItem;
    if (nFlags & MK_CONTROL) {
        if (!hItem) {
            CTreeView::OnLButtonDown(nFlags, point);
            return;
        }
        // Read before the caret is taken away, because dropping the caret can clear the bit and
        // the toggle would then work from the wrong state.
        const BOOL bWasSelected = IsSelected(hItem);
        if (hItem == tree.GetSelectedItem()) tree.Select(nullptr, TVGN_CARET);
        SetSelected(hItem, !bWasSelected);
        m_hAnchor = nullptr;
        return;
    }
    if (nFlags & MK_SHIFT) {
        // The anchor is taken once and kept over further Shift-clicks, so the range can grow and
        // shrink about it: with anchor B, a click on D marks B to D, and a following click on C
        // marks B and C.
        if (!m_hAnchor) m_hAnchor = tree.GetSelectedItem();
        if (hItem && tree.GetSelectedItem() == hItem) tree.Select(nullptr, TVGN_CARET);
        if (m_hAnchor && hItem) {
            SelectRange(m_hAnchor, hItem);
            return;
        }
        CTreeView::OnLButtonDown(nFlags, point);
        return;
    }
    // The base handler knows of one selected item only, so the marks on the others have to be
    // removed here.
    ClearSelection();
    m_hAnchor = nullptr;
    CTreeView::OnLButtonDown(nFlags, point);
}

void CExTreeView::OnRButtonDown(UINT nFlags, CPoint point) {
    const HTREEITEM hItem = GetTreeCtrl().HitTest(point);
    m_hLastClicked = hItem;
    ClearSelection();
    m_hAnchor = nullptr;
    // Using one item as both ends makes it the caret and marks it. The hit may be null on empty
    // space, which leaves the bits cleared.
    if (hItem) SelectRange(hItem, hItem);
    CTreeView::OnRButtonDown(nFlags, point);
}

void CExTreeView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
    CTreeCtrl& tree = GetTreeCtrl();
    // Shift with Left or Right is not caught by the branch below and counts as a plain arrow.
    const bool bArrow = nChar == VK_LEFT || nChar == VK_UP || nChar == VK_RIGHT || nChar == VK_DOWN;
    if ((nChar == VK_UP || nChar == VK_DOWN) && KeyDown(VK_SHIFT)) {
        if (!m_hAnchor) {
            m_hAnchor = tree.GetSelectedItem();
            ClearSelection();
        }
        const HTREEITEM hCaret = tree.GetSelectedItem();
        const HTREEITEM hNext = !hCaret ? nullptr : nChar == VK_UP ? tree.GetPrevVisibleItem(hCaret) : tree.GetNextVisibleItem(hCaret);
        if (hNext) {
            // Tells growing from shrinking, and must be read before the caret moves. Starting at
            // B, Down reaches the unmarked C, so B is marked again and both are selected; Up then
            // finds B already marked, so C is not marked again and loses its selection with the
            // caret.
            const BOOL bWasSelected = IsSelected(hNext);
            tree.Select(hNext, TVGN_CARET);
            if (!bWasSelected) SetSelected(hCaret, TRUE);
        }
        return;
    }
    if (nChar == VK_SPACE) {
        m_hAnchor = nullptr;
        ClearSelection();
    } else if (bArrow) {
        m_hAnchor = nullptr;
        ClearSelection();
        // The anchor is the caret as it stands before the base handler moves it.
        m_hAnchor = tree.GetSelectedItem();
        SetSelected(m_hAnchor, TRUE);
    }
    CTreeView::OnKeyDown(nChar, nRepCnt, nFlags);
}

BOOL CExTreeView::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && GetSafeHwnd() && GetTreeCtrl().GetEditControl()) {
        const WPARAM nKey = pMsg->wParam;
        if (nKey == VK_RETURN || nKey == VK_ESCAPE || nKey == VK_DELETE || KeyDown(VK_CONTROL)) {
            ::TranslateMessage(pMsg);
            ::DispatchMessage(pMsg);
            // TRUE reports the message as handled. It has just been dispatched, and going on would
            // deliver the same key twice.
            return TRUE;
        }
    }
    return CTreeView::PreTranslateMessage(pMsg);
}

// ---- dragging ---------------------------------------------------------------------------------------

void CExTreeView::OnDropItem(HTREEITEM, HTREEITEM) {}
BOOL CExTreeView::CanDrop(HTREEITEM, HTREEITEM) { return FALSE; }
BOOL CExTreeView::CanDrag(HTREEITEM) { return FALSE; }

void CExTreeView::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    auto* pNM = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    const HTREEITEM hItem = pNM->itemNew.hItem;
    if (m_bDragging || !CanDrag(hItem)) return;
    // With the mouse captured, moves and the button release reach this window even when the
    // pointer has left it. EndDrag releases the capture.
    SetCapture();
    m_bDragging = 1;
    m_hDragged = hItem;
    GetTreeCtrl().Select(hItem, TVGN_CARET);
    m_pDragImage.reset(GetTreeCtrl().CreateDragImage(hItem));
    // Without a picture the drag still goes on, shown by the cursor alone.
    if (m_pDragImage) {
        CImageList::DragEnter(this, CPoint(pNM->ptDrag));
        m_pDragImage->BeginDrag(0, CPoint(0, 0));
    }
    ::SetCursor(KeyDown(VK_SHIFT) ? m_hDragShiftCursor : m_hDragCursor);
}

void CExTreeView::OnMouseMove(UINT nFlags, CPoint point) {
    if (m_bDragging) {
        CImageList::DragEnter(this, point);
        CImageList::DragMove(point);
        const HTREEITEM hTarget = GetTreeCtrl().HitTest(point);
        // The target is null over empty space, so an override of CanDrop must accept null here;
        // OnLButtonUp tests for it before asking.
        if (CanDrop(m_hDragged, hTarget))
            ::SetCursor(KeyDown(VK_SHIFT) ? m_hDragShiftCursor : m_hDragCursor);
        else
            ::SetCursor(m_hNoDropCursor);
    }
    CTreeView::OnMouseMove(nFlags, point);
}

// Leaves m_hDragged alone, since OnLButtonUp still needs it for the drop.
void CExTreeView::EndDrag() {
    ReleaseCapture();
    m_bDragging = 0;
    CImageList::EndDrag();
    m_pDragImage.reset();
}

void CExTreeView::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bDragging) {
        // Dragging ends before the target is examined, so a refused drop or one on empty space
        // also releases the mouse and the picture.
        EndDrag();
        CTreeCtrl& tree = GetTreeCtrl();
        const HTREEITEM hTarget = tree.HitTest(point);
        if (hTarget && CanDrop(m_hDragged, hTarget)) {
            const HTREEITEM hNew = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_STATE | TVIF_PARAM,
                                                   "Untitled", 0, 0, 0, 0, 0, hTarget, TVI_LAST);
            // The subclass is called while both items exist, so it can carry data from the dragged
            // item to the new one before the old one is deleted.
            OnDropItem(hNew, m_hDragged);
            if (nFlags != MK_CONTROL) tree.DeleteItem(m_hDragged);
        }
        m_hDragged = nullptr;
    }
    CTreeView::OnLButtonUp(nFlags, point);
}
