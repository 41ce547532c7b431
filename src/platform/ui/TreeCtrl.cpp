/*
 * Holds the items of a tree control as linked nodes in a TreeState bound to the window, and does
 * the work of the CTreeCtrl calls and of the user's actions on them. Callers see handles, which
 * are looked up in a map whenever they are used, so a handle of a deleted item is simply not
 * found. Calls such as Expand change the state directly, while keys, clicks and the TreeUser
 * functions send notifications the parent may refuse. A notification handler can delete items or
 * destroy the window, so code that goes on afterwards checks the window and fetches state and
 * nodes again.
 */
#include "platform/ui/TreeCtrl.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/ui/Edit.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace kv_ui {

// One item. The nodes map owns it; parent and children are plain pointers, so a node must leave
// its parent's list when it leaves the map.
struct TvNode {
    HTREEITEM h = nullptr;
    CString text;
    int image = 0;
    int selImage = 0;
    UINT state = 0;
    LPARAM data = 0;
    // Counts only while childrenSet is true; otherwise the children vector decides.
    int cChildren = 0;
    bool childrenSet = false;  // cChildren given explicitly (TVIF_CHILDREN)
    // The hidden root for a top-level item, and null for the root itself.
    TvNode* parent = nullptr;
    std::vector<TvNode*> children;
};

// Source of item handles, shared by all trees. It is atomic, so trees on different threads do not
// draw the same value.
std::atomic<ULONG_PTR> g_nextItem{0x100000};

// State of one tree. Selection, drop target, top row and edited item are kept as handles, not
// pointers, so a stale one resolves to null through Node instead of pointing at freed memory.
class TreeState : public CtlState {
public:
    std::unordered_map<HTREEITEM, std::unique_ptr<TvNode>> nodes;
    // Parent of the top-level items. It is not in the map, so it has no handle and is not counted,
    // and walks up the parents stop at it.
    TvNode root;
    HTREEITEM sel = nullptr;
    HTREEITEM drop = nullptr;
    HTREEITEM first = nullptr;  // first visible
    // Indexed by image list type, 0 to 2; the TVSIL_NORMAL entry also widens the rows.
    HIMAGELIST lists[3] = {nullptr, nullptr, nullptr};
    int indent = 19;
    int itemHeight = 16;
    COLORREF text = CLR_DEFAULT;
    COLORREF bk = CLR_DEFAULT;
    // Set together with hEdit when an edit starts and cleared together with it when the edit ends.
    HTREEITEM editItem = nullptr;
    HWND hEdit = nullptr;

    // Null for an unknown handle, and also for TVI_ROOT and null, so a caller that accepts the
    // root must use ParentNode.
    TvNode* Node(HTREEITEM h) {
        if (h == TVI_ROOT || h == nullptr) return nullptr;
        auto it = nodes.find(h);
        return it == nodes.end() ? nullptr : it->second.get();
    }
    TvNode* ParentNode(HTREEITEM h) { return (h == TVI_ROOT || h == nullptr) ? &root : Node(h); }

    static bool Expanded(const TvNode* n) { return (n->state & TVIS_EXPANDED) != 0; }
    // An explicit count wins over the real children: with cChildren 1 and no child yet, the item
    // still has a button, and the parent can add the children when it is expanded.
    bool HasChildren(const TvNode* n) const { return n->childrenSet ? n->cChildren != 0 : !n->children.empty(); }

    // Walks depth first and enters only expanded items: A with children A1 and A2, followed by B,
    // gives A, A1, A2, B when A is expanded and A, B when it is not.
    void Visible(std::vector<TvNode*>& out, TvNode* n) {
        for (TvNode* c : n->children) {
            out.push_back(c);
            if (Expanded(c)) Visible(out, c);
        }
    }
    // "Visible" here means not hidden under a collapsed ancestor; rows scrolled out of the window
    // are included. The position in this list is the row number used for layout and hit testing.
    // It is built anew on each call, so it must be fetched again after an expansion changes.
    std::vector<TvNode*> VisibleList() {
        std::vector<TvNode*> v;
        Visible(v, &root);
        return v;
    }
    // 0 for a top-level item, 1 for its children, and so on.
    int Level(const TvNode* n) const {
        int l = 0;
        for (const TvNode* p = n->parent; p && p != &root; p = p->parent) ++l;
        return l;
    }
    // Row of the item at the top of the window; 0 when none is set or when it is hidden under a
    // collapsed ancestor.
    int FirstRow() {
        if (!first) return 0;
        auto v = VisibleList();
        for (std::size_t i = 0; i < v.size(); ++i)
            if (v[i]->h == first) return static_cast<int>(i);
        return 0;
    }

    // Children come before their parent, so A with A1 and A2 gives A1, A2, A, and the delete
    // notifications follow that order.
    void Collect(TvNode* n, std::vector<TvNode*>& out) {
        for (TvNode* c : n->children) Collect(c, out);
        out.push_back(n);
    }

    // Snapshot of an item for a notification; a null node gives a zeroed one, which stands for "no
    // item". The text is left out, and the mask says so.
    static TVITEM ItemOf(const TvNode* n) {
        TVITEM it{};
        if (!n) return it;
        it.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
        it.hItem = n->h;
        it.state = n->state;
        it.lParam = n->data;
        return it;
    }

    LRESULT WndProc(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = true;
        switch (msg) {
        // The halves are cast to short because coordinates can be negative: 0xFFFF means -1, not
        // 65535.
        case WM_LBUTTONDOWN: return OnLButtonDown(w, CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))));
        case WM_KEYDOWN: return OnKeyDown(w, static_cast<UINT>(wParam));
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            NMHDR hdr{};
            SendNotify(w, hdr, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            return 0;
        }
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        case WM_STYLECHANGED: {
            // Switching check boxes off and on again resets every item to unchecked.
            auto* ss = reinterpret_cast<STYLESTRUCT*>(lParam);
            // The exclusive or picks out a change of the check box style; other style changes
            // leave the items alone.
            if (ss && ((ss->styleOld ^ ss->styleNew) & TVS_CHECKBOXES)) {
                // State image 1 is the unchecked box and 0 is no box. The other state bits, such
                // as expanded, are kept.
                UINT img = (ss->styleNew & TVS_CHECKBOXES) ? INDEXTOSTATEIMAGEMASK_T(1) : 0;
                for (auto& [h, n] : nodes) n->state = (n->state & ~static_cast<UINT>(TVIS_STATEIMAGEMASK)) | img;
                Changed(w);
            }
            return 0;
        }
        default: handled = false; return 0;
        }
    }

    // Puts an image index into bits 12 to 15 of the state: 1 gives 0x1000 and 2 gives 0x2000.
    static UINT INDEXTOSTATEIMAGEMASK_T(UINT i) { return i << 12; }

    // The tree's members for a window whose object may be another (a tree view): a second object
    // bound to the same window.
    struct TreeOf {
        explicit TreeOf(CWnd* w) : p(dynamic_cast<CTreeCtrl*>(w)) {
            // A tree view's own control object serves; a second one would take its place.
            if (!p) p = dynamic_cast<CTreeCtrl*>(ControlObject(w->m_hWnd));
            if (!p) {
                // Binds the spare object to the window for the lifetime of this helper; the
                // destructor must undo it, but just in this case.
                AttachAlias(&alias, w->m_hWnd);
                p = &alias;
            }
        }
        ~TreeOf() {
            if (p == &alias) DetachAlias(&alias);
        }
        // Not copyable, since p may point at the alias inside this very object.
        TreeOf(const TreeOf&) = delete;
        TreeOf& operator=(const TreeOf&) = delete;
        CTreeCtrl alias;
        CTreeCtrl* p;
    };

    // A press on an item makes it the caret; on its button it expands or collapses it.
    LRESULT OnLButtonDown(CWnd* w, CPoint pt) {
        // The handle is kept in a local because the window, its object and this state may all go
        // while the focus changes; after that only the handle may still be tested.
        HWND h = w->m_hWnd;
        if (CWnd::GetFocus() != w) w->SetFocus();
        if (!IsWindow(h)) return 0;
        TreeOf tree(w);
        UINT flags = 0;
        HTREEITEM hItem = tree.p->HitTest(pt, &flags);
        if (!hItem) return 0;
        if (flags & TVHT_ONITEMBUTTON) {
            TvNode* n = Node(hItem);
            // The wanted state is the opposite of the present one, so a press on the button
            // toggles.
            TreeUserExpand(tree.p, hItem, !(n && Expanded(n)));
        } else if (flags & TVHT_ONITEM) {
            ChangeSelection(w, hItem, TVC_BYMOUSE);
        }
        return 0;
    }

    // TVN_KEYDOWN to the parent, then the arrow keys, Home and End move the caret; Left collapses
    // or goes to the parent, Right expands or goes to the first child.
    LRESULT OnKeyDown(CWnd* w, UINT nKey) {
        HWND h = w->m_hWnd;
        NMTVKEYDOWN kd{};
        kd.wVKey = static_cast<WORD>(nKey);
        // The answer is not used, so the parent can watch the key here but not stop it.
        SendNotify(w, kd.hdr, TVN_KEYDOWN);
        if (!IsWindow(h)) return 0;
        TreeOf tree(w);
        // Read after the notification, because its handler may have moved the caret.
        HTREEITEM hCaret = sel;
        TvNode* n = Node(hCaret);
        HTREEITEM hNext = nullptr;
        switch (nKey) {
        // Up and Down start at the first visible item when there is no caret.
        case VK_UP: hNext = n ? tree.p->GetPrevVisibleItem(hCaret) : tree.p->GetFirstVisibleItem(); break;
        case VK_DOWN: hNext = n ? tree.p->GetNextVisibleItem(hCaret) : tree.p->GetFirstVisibleItem(); break;
        case VK_HOME: hNext = tree.p->GetRootItem(); break;
        case VK_END: hNext = tree.p->GetLastVisibleItem(); break;
        case VK_LEFT:
            // Left on an expanded item just collapses it; on a collapsed or childless one the
            // caret goes to the parent. A top-level item has none, so hNext stays null and nothing
            // moves.
            if (n && Expanded(n) && HasChildren(n))
                TreeUserExpand(tree.p, hCaret, false);
            else if (n)
                hNext = tree.p->GetParentItem(hCaret);
            break;
        case VK_RIGHT:
            // The first Right expands and the caret stays; a second one, on the item now expanded,
            // moves to its first child.
            if (n && HasChildren(n) && !Expanded(n))
                TreeUserExpand(tree.p, hCaret, true);
            else if (n)
                hNext = tree.p->GetChildItem(hCaret);
            break;
        default: break;
        }
        if (hNext && IsWindow(h)) ChangeSelection(w, hNext, TVC_BYKEYBOARD);
        return 0;
    }

    // Moves the selection with TVN_SELCHANGING / TVN_SELCHANGED; false when refused.
    static bool ChangeSelection(CWnd* w, HTREEITEM hNew, UINT action) {
        auto* s = CtlOf<TreeState>(w);
        if (!s) return false;
        // A null handle is accepted and clears the selection; an unknown one is refused.
        if (hNew && !s->Node(hNew)) return false;
        if (hNew == s->sel) {
            // The caret shows selected, also after a view cleared its bit (a plain click on it).
            TvNode* n = s->Node(hNew);
            if (n && !(n->state & TVIS_SELECTED)) {
                n->state |= TVIS_SELECTED;
                Changed(w);
            }
            // No notifications are sent when the caret is already there.
            return true;
        }
        HWND h = w->m_hWnd;
        NMTREEVIEW nm{};
        nm.action = action;
        nm.itemOld = ItemOf(s->Node(s->sel));
        nm.itemNew = ItemOf(s->Node(hNew));
        // A non-zero answer refuses the change; nothing has been altered up to this point.
        if (SendNotify(w, nm.hdr, TVN_SELCHANGING)) return false;
        if (!IsWindow(h) || !(s = CtlOf<TreeState>(w))) return false;
        // Takes the selection as it is now, not the one noted in itemOld, since the handler may
        // have changed it.
        if (TvNode* o = s->Node(s->sel)) o->state &= ~static_cast<UINT>(TVIS_SELECTED);
        TvNode* n = s->Node(hNew);
        if (hNew && !n) return false;
        if (n) {
            n->state |= TVIS_SELECTED;
            // Expands the ancestors so that the new caret has a row. This sends no expand
            // notifications.
            for (TvNode* p = n->parent; p && p != &s->root; p = p->parent) p->state |= TVIS_EXPANDED;
        }
        s->sel = hNew;
        Changed(w);
        NMTREEVIEW done{};
        done.action = action;
        // The old item is the snapshot from before the change; the new one is taken again so that
        // it shows the selected bit.
        done.itemOld = nm.itemOld;
        done.itemNew = ItemOf(n);
        SendNotify(w, done.hdr, TVN_SELCHANGED);
        return true;
    }
};

} // namespace kv_ui

using kv_ui::CtlOf;
using kv_ui::TreeState;
using kv_ui::TvNode;

namespace {

// Registers the tree's window class at static initialization, with factories for its state and its
// control object.
struct TreeCtrlRegistrar {
    TreeCtrlRegistrar() {
        kv_ui::RegisterControlClass({WC_TREEVIEW, [] { return std::make_unique<TreeState>(); }, [] { return new CTreeCtrl; }});
    }
} g_TreeCtrlRegistrar;

// Handles go up in steps of 4, 0x100000 then 0x100004, and one is not given out again after its
// item is deleted.
HTREEITEM NewHandle() { return reinterpret_cast<HTREEITEM>(kv_ui::g_nextItem.fetch_add(4)); }

} // namespace

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_TREEVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- inserting and deleting -------------------------------------------------------------------

HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT ins) {
    auto* s = CtlOf<TreeState>(this);
    if (!s || !ins) return nullptr;
    // A null parent or TVI_ROOT means top level; a handle that is not in this tree makes the
    // insertion fail.
    TvNode* parent = s->ParentNode(ins->hParent);
    if (!parent) return nullptr;
    auto node = std::make_unique<TvNode>();
    TvNode* n = node.get();
    n->h = NewHandle();
    n->parent = parent;
    const TVITEM& it = ins->item;
    // LPSTR_TEXTCALLBACK is a marker, not a string, and must not be copied; such an item keeps an
    // empty text.
    if ((it.mask & TVIF_TEXT) && it.pszText && it.pszText != LPSTR_TEXTCALLBACK) n->text = it.pszText;
    if (it.mask & TVIF_IMAGE) n->image = it.iImage;
    // Without an own selected image, the item shows its normal image when selected.
    n->selImage = (it.mask & TVIF_SELECTEDIMAGE) ? it.iSelectedImage : n->image;
    if (it.mask & TVIF_PARAM) n->data = it.lParam;
    // The selected bit is dropped, because a new item must not look selected while the caret is
    // elsewhere.
    if (it.mask & TVIF_STATE) n->state = it.state & it.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
    if (it.mask & TVIF_CHILDREN) {
        n->cChildren = it.cChildren;
        n->childrenSet = true;
    }
    // With check boxes on, an item that brings no state image starts unchecked.
    if ((GetStyle() & TVS_CHECKBOXES) && !(n->state & TVIS_STATEIMAGEMASK)) n->state |= (1u << 12);
    auto& ch = parent->children;
    // The end is the default place, so TVI_LAST, a null handle and an unknown sibling all append.
    std::size_t pos = ch.size();
    if (ins->hInsertAfter == TVI_FIRST) {
        pos = 0;
    } else if (ins->hInsertAfter == TVI_SORT) {
        // Goes behind all texts that are less or equal, ignoring case: "pear" into apple, Pear,
        // plum lands at position 2. This gives a sorted list only if the siblings are sorted
        // already.
        pos = 0;
        while (pos < ch.size() && ch[pos]->text.CompareNoCase(n->text) <= 0) ++pos;
    } else if (ins->hInsertAfter != TVI_LAST && ins->hInsertAfter) {
        for (std::size_t i = 0; i < ch.size(); ++i)
            if (ch[i]->h == ins->hInsertAfter) pos = i + 1;
    }
    ch.insert(ch.begin() + static_cast<std::ptrdiff_t>(pos), n);
    // Moving the owning pointer does not move the node, so n and the pointer in the parent's list
    // stay valid.
    s->nodes[n->h] = std::move(node);
    // The first item inserted becomes the top row; later ones, even if placed before it, do not
    // change that.
    if (!s->first) s->first = n->h;
    kv_ui::Changed(this);
    return n->h;
}

// Packs the arguments into the structure form; nMask decides which of them count.
HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    TVINSERTSTRUCT ins{};
    ins.hParent = hParent;
    ins.hInsertAfter = hInsertAfter;
    ins.item.mask = nMask;
    ins.item.pszText = const_cast<LPSTR>(lpszItem);
    ins.item.iImage = nImage;
    ins.item.iSelectedImage = nSelectedImage;
    ins.item.state = nState;
    ins.item.stateMask = nStateMask;
    ins.item.lParam = lParam;
    return InsertItem(&ins);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter) {
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

// Deleting the selected item (or an ancestor of it) moves the selection to the next sibling,
// else the previous one, else the parent, with the selection notifications. DeleteAllItems
// clears the selection without them.
BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem) {
    auto* s = CtlOf<TreeState>(this);
    if (!s) return FALSE;
    // As in DeleteAllItems, null stands for the whole tree, so a caller must not pass an unset
    // handle by mistake.
    if (hItem == TVI_ROOT || hItem == nullptr) return DeleteAllItems();
    TvNode* n = s->Node(hItem);
    if (!n) return FALSE;
    HWND h = m_hWnd;
    std::vector<TvNode*> doomed;
    s->Collect(n, doomed);
    // Handles are collected because the notifications below may delete nodes, which would leave
    // the pointers in doomed dangling.
    std::vector<HTREEITEM> handles;
    for (TvNode* d : doomed) handles.push_back(d->h);
    for (HTREEITEM d : handles) {
        s = CtlOf<TreeState>(this);
        TvNode* dn = s ? s->Node(d) : nullptr;
        // An item that the handler has already deleted is skipped.
        if (!dn) continue;
        NMTREEVIEW nm{};
        nm.itemOld = TreeState::ItemOf(dn);
        kv_ui::SendNotify(this, nm.hdr, TVN_DELETEITEM);
        if (!IsWindow(h)) return FALSE;
    }
    // The handlers may have removed the item itself; then there is nothing left to unlink.
    if (!(s = CtlOf<TreeState>(this)) || !(n = s->Node(hItem))) return FALSE;
    // Tested after the notifications, since a handler may have moved the selection into or out of
    // the branch.
    bool selGone = std::find(handles.begin(), handles.end(), s->sel) != handles.end();
    HTREEITEM newSel = nullptr;
    auto& sib = n->parent->children;
    auto pos = std::find(sib.begin(), sib.end(), n);
    if (selGone) {
        // Chosen while the item is still among its siblings. Of A, B, C, deleting B selects C and
        // deleting C selects B; an only child gives its parent, and a lone top-level item gives
        // null.
        if (pos + 1 != sib.end())
            newSel = (*(pos + 1))->h;
        else if (pos != sib.begin())
            newSel = (*(pos - 1))->h;
        else if (n->parent != &s->root)
            newSel = n->parent->h;
    }
    // Unlinked before the nodes are freed; otherwise the parent's list would keep a pointer to
    // freed memory.
    sib.erase(pos);
    for (HTREEITEM d : handles) {
        if (s->first == d) s->first = nullptr;
        if (s->drop == d) s->drop = nullptr;
        // The edit is cancelled before the node is erased, so that TVN_ENDLABELEDIT can still
        // carry the item's data.
        if (s->editItem == d) EndEditLabelNow(TRUE);
        s->nodes.erase(d);
    }
    // When the top row was deleted, the view goes back to the first top-level item.
    if (!s->first && !s->root.children.empty()) s->first = s->root.children.front()->h;
    if (selGone) {
        // The old item is gone: the notifications name the new one only.
        s->sel = nullptr;
        // If the parent refuses the new item, the tree is left without a selection.
        if (newSel) TreeState::ChangeSelection(this, newSel, TVC_UNKNOWN);
    }
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CTreeCtrl::DeleteAllItems() {
    auto* s = CtlOf<TreeState>(this);
    if (!s) return FALSE;
    HWND h = m_hWnd;
    std::vector<TvNode*> doomed;
    // Starts at the top-level items, so the root is not reported and stays in use.
    for (TvNode* c : s->root.children) s->Collect(c, doomed);
    std::vector<HTREEITEM> handles;
    for (TvNode* d : doomed) handles.push_back(d->h);
    for (HTREEITEM d : handles) {
        s = CtlOf<TreeState>(this);
        TvNode* dn = s ? s->Node(d) : nullptr;
        if (!dn) continue;
        NMTREEVIEW nm{};
        nm.itemOld = TreeState::ItemOf(dn);
        kv_ui::SendNotify(this, nm.hdr, TVN_DELETEITEM);
        if (!IsWindow(h)) return FALSE;
    }
    if (!(s = CtlOf<TreeState>(this))) return FALSE;
    // Ended while the nodes still exist, so the notification can carry the item's data.
    if (s->editItem) EndEditLabelNow(TRUE);
    s->root.children.clear();
    s->nodes.clear();
    s->sel = s->drop = s->first = nullptr;
    kv_ui::Changed(this);
    return TRUE;
}

// ---- navigation ---------------------------------------------------------------------------------

UINT CTreeCtrl::GetCount() const {
    auto* s = CtlOf<TreeState>(this);
    return s ? static_cast<UINT>(s->nodes.size()) : 0;
}

UINT CTreeCtrl::GetVisibleCount() const {
    CRect rc;
    GetClientRect(&rc);
    // Counts whole rows: a height of 100 with rows of 16 gives 6. The inner max avoids a division
    // by zero when the control has no state and the item height is reported as 0.
    return static_cast<UINT>(std::max(0, rc.Height() / std::max(GetItemHeight(), 1)));
}

// Finds an item by its relation to another. The first group of codes asks about the tree and
// ignores hItem; the second needs a known item and gives null without one.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const {
    auto* s = CtlOf<TreeState>(this);
    if (!s) return nullptr;
    switch (nCode) {
    case TVGN_ROOT: return s->root.children.empty() ? nullptr : s->root.children.front()->h;
    case TVGN_CARET: return s->sel;
    case TVGN_DROPHILITE: return s->drop;
    // Falls back to the first top-level item when no top row is set.
    case TVGN_FIRSTVISIBLE: return s->first ? s->first : GetNextItem(nullptr, TVGN_ROOT);
    // The last row of the whole list, which may lie below the window's bottom edge.
    case TVGN_LASTVISIBLE: {
        auto v = s->VisibleList();
        return v.empty() ? nullptr : v.back()->h;
    }
    default: break;
    }
    // TVI_ROOT is accepted just for the first child, which is then the first top-level item; a
    // null handle gives null.
    TvNode* n = (hItem == TVI_ROOT && nCode == TVGN_CHILD) ? &s->root : s->Node(hItem);
    if (!n) return nullptr;
    switch (nCode) {
    case TVGN_CHILD: return n->children.empty() ? nullptr : n->children.front()->h;
    // The hidden root is not shown to callers, so a top-level item reports no parent.
    case TVGN_PARENT: return n->parent && n->parent != &s->root ? n->parent->h : nullptr;
    case TVGN_NEXT:
    case TVGN_PREVIOUS: {
        auto& sib = n->parent->children;
        auto it = std::find(sib.begin(), sib.end(), n);
        if (nCode == TVGN_NEXT) return it + 1 == sib.end() ? nullptr : (*(it + 1))->h;
        return it == sib.begin() ? nullptr : (*(it - 1))->h;
    }
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        auto v = s->VisibleList();
        auto it = std::find(v.begin(), v.end(), n);
        // An item hidden under a collapsed ancestor has no row, and so no visible neighbour.
        if (it == v.end()) return nullptr;
        if (nCode == TVGN_NEXTVISIBLE) return it + 1 == v.end() ? nullptr : (*(it + 1))->h;
        return it == v.begin() ? nullptr : (*(it - 1))->h;
    }
    default: return nullptr;
    }
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(nullptr, TVGN_ROOT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(nullptr, TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetLastVisibleItem() const { return GetNextItem(nullptr, TVGN_LASTVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(nullptr, TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(nullptr, TVGN_DROPHILITE); }

// Respects a count set by the program, so it can be TRUE while GetChildItem still gives null.
BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s ? s->Node(hItem) : nullptr;
    return n && s->HasChildren(n);
}

// ---- items --------------------------------------------------------------------------------------

BOOL CTreeCtrl::GetItem(TVITEM* pItem) const {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s && pItem ? s->Node(pItem->hItem) : nullptr;
    if (!n) return FALSE;
    if ((pItem->mask & TVIF_TEXT) && pItem->pszText && pItem->cchTextMax > 0) {
        // The text is cut to fit with its terminator: cchTextMax 5 turns "Folder" into "Fold".
        int k = std::min(n->text.GetLength(), pItem->cchTextMax - 1);
        std::memcpy(pItem->pszText, n->text.GetString(), static_cast<std::size_t>(k));
        pItem->pszText[k] = '\0';
    }
    if (pItem->mask & TVIF_IMAGE) pItem->iImage = n->image;
    if (pItem->mask & TVIF_SELECTEDIMAGE) pItem->iSelectedImage = n->selImage;
    if (pItem->mask & TVIF_PARAM) pItem->lParam = n->data;
    if (pItem->mask & TVIF_STATE) pItem->state = n->state & pItem->stateMask;
    // Reported as 0 or 1 whatever count was set.
    if (pItem->mask & TVIF_CHILDREN) pItem->cChildren = s->HasChildren(n) ? 1 : 0;
    return TRUE;
}

// Changes the fields named in the mask; the single-field setters below come through here. State
// bits outside stateMask are kept: 0x1020 with mask 0xF000 and new state 0x2000 becomes 0x2020. No
// notifications are sent, even when the expanded bit changes.
BOOL CTreeCtrl::SetItem(TVITEM* pItem) {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s && pItem ? s->Node(pItem->hItem) : nullptr;
    if (!n) return FALSE;
    if (pItem->mask & TVIF_TEXT) n->text = pItem->pszText ? pItem->pszText : "";
    if (pItem->mask & TVIF_IMAGE) n->image = pItem->iImage;
    if (pItem->mask & TVIF_SELECTEDIMAGE) n->selImage = pItem->iSelectedImage;
    if (pItem->mask & TVIF_PARAM) n->data = pItem->lParam;
    if (pItem->mask & TVIF_CHILDREN) {
        n->cChildren = pItem->cChildren;
        // From now on the given count decides whether the item has children, also after real ones
        // are added or deleted.
        n->childrenSet = true;
    }
    // The selected bit is the item's own, as in a tree with several selected items: setting it
    // does not move the caret.
    if (pItem->mask & TVIF_STATE) n->state = (n->state & ~pItem->stateMask) | (pItem->state & pItem->stateMask);
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CTreeCtrl::SetItem(HTREEITEM hItem, UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
    TVITEM it{};
    it.hItem = hItem;
    it.mask = nMask;
    it.pszText = const_cast<LPSTR>(lpszItem);
    it.iImage = nImage;
    it.iSelectedImage = nSelectedImage;
    it.state = nState;
    it.stateMask = nStateMask;
    it.lParam = lParam;
    return SetItem(&it);
}

CString CTreeCtrl::GetItemText(HTREEITEM hItem) const {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s ? s->Node(hItem) : nullptr;
    return n ? n->text : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem) {
    return SetItem(hItem, TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0);
}

BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s ? s->Node(hItem) : nullptr;
    if (!n) return FALSE;
    nImage = n->image;
    nSelectedImage = n->selImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage) {
    return SetItem(hItem, TVIF_IMAGE | TVIF_SELECTEDIMAGE, nullptr, nImage, nSelectedImage, 0, 0, 0);
}

// 0 for an unknown item, which cannot be told from an item whose data is 0.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s ? s->Node(hItem) : nullptr;
    return n ? static_cast<DWORD_PTR>(n->data) : 0;
}

BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData) {
    return SetItem(hItem, TVIF_PARAM, nullptr, 0, 0, 0, 0, static_cast<LPARAM>(dwData));
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s ? s->Node(hItem) : nullptr;
    return n ? n->state & nStateMask : 0;
}

// nStateMask names the bits to change; a bit set in nState but not in the mask has no effect.
BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask) {
    return SetItem(hItem, TVIF_STATE, nullptr, 0, 0, nState, nStateMask, 0);
}

// State image 2 is checked: 2 - 1 = 1. Image 1 gives 0, and image 0 wraps round to a large
// unsigned number, so an item without a box counts as unchecked.
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const { return ((GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck) {
    // Writes 0x2000 for checked and 0x1000 for unchecked; the mask keeps the other state bits.
    return SetItemState(hItem, (fCheck ? 2u : 1u) << 12, TVIS_STATEIMAGEMASK);
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s ? s->Node(hItem) : nullptr;
    if (!n || !lpRect) return FALSE;
    auto v = s->VisibleList();
    auto it = std::find(v.begin(), v.end(), n);
    // No rectangle for an item hidden under a collapsed ancestor.
    if (it == v.end()) return FALSE;
    // Counted from the top row, so it is negative for an item scrolled off above; the call still
    // succeeds, and callers must compare with the client area themselves.
    int row = static_cast<int>(it - v.begin()) - s->FirstRow();
    CRect rc;
    GetClientRect(&rc);
    int y = row * s->itemHeight;
    if (!bTextOnly) {
        *lpRect = CRect(0, y, rc.Width(), y + s->itemHeight);
        return TRUE;
    }
    // Start of the label; HitTest adds up the same widths, so both must change together. At level
    // 1 with indent 19, lines at the root, check boxes and images, x is 19 + 19 + 16 + 19 = 73,
    // and "Docs" ends at 73 + 4 * 6 + 4 = 101.
    int x = s->Level(n) * s->indent;
    if (GetStyle() & TVS_LINESATROOT) x += s->indent;
    if (GetStyle() & TVS_CHECKBOXES) x += 16;
    if (s->lists[TVSIL_NORMAL]) x += 16 + 3;
    *lpRect = CRect(x, y, x + n->text.GetLength() * 6 + 4, y + s->itemHeight);
    return TRUE;
}

// ---- expansion, selection, order ----------------------------------------------------------------

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode) {
    // The program's way to expand or collapse: it sends no notifications and leaves the selection
    // where it is, unlike TreeUserExpand.
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s ? s->Node(hItem) : nullptr;
    if (!n) return FALSE;
    // The low four bits hold the action; flags such as TVE_COLLAPSERESET lie above them and must
    // be masked off before comparing.
    bool expand = (nCode & 0xF) == TVE_EXPAND || ((nCode & 0xF) == TVE_TOGGLE && !TreeState::Expanded(n));
    if (expand) {
        // Needs real children: a count set by the program is not enough here, as it is in
        // TreeUserExpand.
        if (n->children.empty()) return FALSE;
        n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    } else {
        n->state &= ~static_cast<UINT>(TVIS_EXPANDED);
        // Clears the expanded-once mark; the children themselves stay.
        if (nCode & TVE_COLLAPSERESET) n->state &= ~static_cast<UINT>(TVIS_EXPANDEDONCE);
    }
    kv_ui::Changed(this);
    return TRUE;
}

// The caret goes through ChangeSelection and its notifications; the drop target and the top row
// change silently.
BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode) {
    auto* s = CtlOf<TreeState>(this);
    if (!s) return FALSE;
    switch (nCode) {
    case TVGN_CARET: return TreeState::ChangeSelection(this, hItem, TVC_UNKNOWN);
    case TVGN_DROPHILITE:
        // The old target loses its highlight first, so at most the new one carries it. A null or
        // unknown handle just clears the highlight.
        if (TvNode* o = s->Node(s->drop)) o->state &= ~static_cast<UINT>(TVIS_DROPHILITED);
        s->drop = s->Node(hItem) ? hItem : nullptr;
        if (TvNode* n = s->Node(s->drop)) n->state |= TVIS_DROPHILITED;
        kv_ui::Changed(this);
        return TRUE;
    case TVGN_FIRSTVISIBLE:
        if (!s->Node(hItem)) return FALSE;
        s->first = hItem;
        kv_ui::Changed(this);
        return TRUE;
    default: return FALSE;
    }
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem) {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s ? s->Node(hItem) : nullptr;
    if (!n) return FALSE;
    // Must come before the rows are counted, since expanding an ancestor gives the item its row
    // and shifts those below.
    for (TvNode* p = n->parent; p && p != &s->root; p = p->parent) p->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    auto v = s->VisibleList();
    int row = static_cast<int>(std::find(v.begin(), v.end(), n) - v.begin());
    int top = s->FirstRow();
    int page = std::max(static_cast<int>(GetVisibleCount()), 1);
    // Scrolls as little as needed: an item above becomes the top row, and one below becomes the
    // last full row. With 5 rows a page and top row 0, row 7 makes row 3 the top, showing 3 to 7.
    if (row < top)
        s->first = n->h;
    else if (row >= top + page)
        s->first = v[static_cast<std::size_t>(row - page + 1)]->h;
    kv_ui::Changed(this);
    return TRUE;
}

// Sorts one level, not the branches below it; null or TVI_ROOT sorts the top level. Texts equal
// but for case keep their order.
BOOL CTreeCtrl::SortChildren(HTREEITEM hItem) {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s ? s->ParentNode(hItem) : nullptr;
    if (!n) return FALSE;
    std::stable_sort(n->children.begin(), n->children.end(),
                     [](const TvNode* a, const TvNode* b) { return a->text.CompareNoCase(b->text) < 0; });
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort) {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s && pSort ? s->ParentNode(pSort->hParent) : nullptr;
    if (!n || !pSort->lpfnCompare) return FALSE;
    std::stable_sort(n->children.begin(), n->children.end(), [&](const TvNode* a, const TvNode* b) {
        // The callback gets the data values of the two items, not their handles, so the items'
        // data must be enough to compare them.
        return pSort->lpfnCompare(a->data, b->data, pSort->lParam) < 0;
    });
    kv_ui::Changed(this);
    return TRUE;
}

// Forwards to the structure form and hands back its flags.
HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    TVHITTESTINFO info{};
    info.pt = pt;
    HTREEITEM h = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return h;
}

HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pInfo) const {
    auto* s = CtlOf<TreeState>(this);
    if (!s || !pInfo) return nullptr;
    pInfo->hItem = nullptr;
    CRect rc;
    GetClientRect(&rc);
    CPoint pt = pInfo->pt;
    if (pt.y < 0) {
        pInfo->flags = TVHT_ABOVE;
        return nullptr;
    }
    // Points above or below the client area are turned away first, so the row number below is not
    // worked out from them.
    if (pt.y >= rc.bottom) {
        pInfo->flags = TVHT_BELOW;
        return nullptr;
    }
    auto v = s->VisibleList();
    // Rows are counted from the top row: y = 40 with rows of 16 and top row 3 gives 3 + 2 = 5.
    int row = s->FirstRow() + pt.y / std::max(s->itemHeight, 1);
    if (row < 0 || row >= static_cast<int>(v.size())) {
        pInfo->flags = TVHT_NOWHERE;
        return nullptr;
    }
    TvNode* n = v[static_cast<std::size_t>(row)];
    // The row is divided from left to right into indent, button, check box, icon and label, with
    // the widths GetItemRect uses.
    int x = s->Level(n) * s->indent;
    if (GetStyle() & TVS_LINESATROOT) x += s->indent;
    int check = (GetStyle() & TVS_CHECKBOXES) ? 16 : 0;
    int icon = s->lists[TVSIL_NORMAL] ? 16 + 3 : 0;
    CRect label;
    GetItemRect(n->h, &label, TRUE);
    // The button takes the last indent before the contents: at level 1 with indent 19 and lines at
    // the root, x is 38 and the button spans 19 to 37. Without TVS_LINESATROOT, a top-level item
    // starts at 0 and has no button inside the client area.
    if (pt.x < x)
        pInfo->flags = (pt.x >= x - s->indent && s->HasChildren(n)) ? TVHT_ONITEMBUTTON : TVHT_ONITEMINDENT;
    else if (pt.x < x + check)
        pInfo->flags = TVHT_ONITEMSTATEICON;
    else if (pt.x < x + check + icon)
        pInfo->flags = TVHT_ONITEMICON;
    else if (pt.x < label.right)
        pInfo->flags = TVHT_ONITEMLABEL;
    else
        pInfo->flags = TVHT_ONITEMRIGHT;
    // Set for the indent and for the space right of the label too, so callers must look at the
    // flags to know whether the item itself was hit.
    pInfo->hItem = n->h;
    return n->h;
}

CImageList* CTreeCtrl::GetImageList(int nImageList) const {
    auto* s = CtlOf<TreeState>(this);
    if (!s || nImageList < 0 || nImageList > 2 || !s->lists[nImageList]) return nullptr;
    return CImageList::FromHandle(s->lists[nImageList]);
}

CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    auto* s = CtlOf<TreeState>(this);
    if (!s || nImageListType < 0 || nImageListType > 2) return nullptr;
    HIMAGELIST old = s->lists[nImageListType];
    // The handle alone is stored, and the list it replaces is not destroyed here.
    s->lists[nImageListType] = pImageList ? pImageList->GetSafeHandle() : nullptr;
    int cx = 0, cy = 0;
    // Rows grow to fit the images but do not shrink: images 24 high raise 16 to 24, and taking the
    // list away leaves 24.
    if (pImageList && nImageListType == TVSIL_NORMAL && pImageList->GetImageSize(cx, cy))
        s->itemHeight = std::max(s->itemHeight, cy);
    kv_ui::Changed(this);
    return old ? CImageList::FromHandle(old) : nullptr;
}

UINT CTreeCtrl::GetIndent() const {
    auto* s = CtlOf<TreeState>(this);
    return s ? static_cast<UINT>(s->indent) : 0;
}

void CTreeCtrl::SetIndent(UINT nIndent) {
    // An indent below 4 is raised to 4, which keeps some width for the button.
    if (auto* s = CtlOf<TreeState>(this)) s->indent = std::max<int>(static_cast<int>(nIndent), 4);
}

int CTreeCtrl::GetItemHeight() const {
    auto* s = CtlOf<TreeState>(this);
    return s ? s->itemHeight : 0;
}

int CTreeCtrl::SetItemHeight(SHORT cyHeight) {
    auto* s = CtlOf<TreeState>(this);
    if (!s) return 0;
    int old = s->itemHeight;
    // Zero or a negative height restores the default of 16.
    s->itemHeight = cyHeight > 0 ? cyHeight : 16;
    kv_ui::Changed(this);
    return old;
}

COLORREF CTreeCtrl::GetTextColor() const {
    auto* s = CtlOf<TreeState>(this);
    return s ? s->text : CLR_DEFAULT;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF clr) {
    auto* s = CtlOf<TreeState>(this);
    if (!s) return CLR_DEFAULT;
    COLORREF old = s->text;
    s->text = clr;
    kv_ui::Changed(this);
    return old;
}

COLORREF CTreeCtrl::GetBkColor() const {
    auto* s = CtlOf<TreeState>(this);
    return s ? s->bk : CLR_DEFAULT;
}

COLORREF CTreeCtrl::SetBkColor(COLORREF clr) {
    auto* s = CtlOf<TreeState>(this);
    if (!s) return CLR_DEFAULT;
    COLORREF old = s->bk;
    s->bk = clr;
    kv_ui::Changed(this);
    return old;
}

CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem) {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s ? s->Node(hItem) : nullptr;
    if (!n) return nullptr;
    // Made with new and not kept here, so the caller must delete it.
    auto* list = new CImageList;
    int cx = 16, cy = 16;
    CImageList* src = GetImageList(TVSIL_NORMAL);
    if (src) src->GetImageSize(cx, cy);
    // Wide enough for image and text: a 16-pixel image with "Docs" gives 16 + 24 = 40.
    list->Create(cx + n->text.GetLength() * 6, cy, ILC_COLOR32, 1, 1);
    kv_ui::ImageListImage img;
    if (src && kv_ui::ImageOf(src->GetSafeHandle(), n->image, img)) {
        // The drag image shows the item's image.
        CBitmap bmp;
        bmp.CreateBitmap(cx, cy, 1, 32, nullptr);
        list->Add(&bmp, CLR_NONE);
    }
    return list;
}

// ---- label editing --------------------------------------------------------------------------------

CEdit* CTreeCtrl::EditLabel(HTREEITEM hItem) {
    auto* s = CtlOf<TreeState>(this);
    TvNode* n = s ? s->Node(hItem) : nullptr;
    if (!n) return nullptr;
    // One label is edited at a time; an edit still open is cancelled, and its text is lost.
    if (s->editItem) EndEditLabelNow(TRUE);
    HWND h = m_hWnd;
    NMTVDISPINFO di{};
    di.item.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_PARAM;
    di.item.hItem = hItem;
    // The notification gets a copy, so a handler that writes into the buffer does not change the
    // item.
    CString text = n->text;
    di.item.pszText = text.GetBuffer();
    di.item.lParam = n->data;
    // A non-zero answer refuses the edit before a window is made.
    if (kv_ui::SendNotify(this, di.hdr, TVN_BEGINLABELEDIT)) return nullptr;
    if (!IsWindow(h) || !(s = CtlOf<TreeState>(this)) || !(n = s->Node(hItem))) return nullptr;
    CRect r;
    // An item hidden under a collapsed ancestor has no rectangle, so a fixed one at the top left
    // is used.
    if (!GetItemRect(hItem, &r, TRUE)) r = CRect(0, 0, 100, s->itemHeight);
    auto* edit = new CEdit;
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r, this, 1)) {
        delete edit;
        return nullptr;
    }
    // The edit window must outlive this CEdit: the handle is saved and the object unbound first,
    // so that deleting the object leaves the window standing.
    HWND he = edit->m_hWnd;
    edit->UnsubclassWindow();
    delete edit;
    // Recorded before Changed, so that TreeEditItem already names the item when the host looks.
    s->editItem = hItem;
    s->hEdit = he;
    kv_ui::Changed(this);  // the host shows its editor on the label
    CWnd* pEdit = CWnd::FromHandle(he);
    pEdit->SetWindowText(n->text);
    // Selects the whole text, so typing replaces it.
    pEdit->SendMessage(EM_SETSEL, 0, -1);
    pEdit->SetFocus();
    return static_cast<CEdit*>(pEdit);
}

CEdit* CTreeCtrl::GetEditControl() const {
    auto* s = CtlOf<TreeState>(this);
    // A handle whose window has been destroyed counts as no edit.
    if (!s || !s->hEdit || !IsWindow(s->hEdit)) return nullptr;
    return static_cast<CEdit*>(CWnd::FromHandle(s->hEdit));
}

// FALSE when no edit window is alive. Cancelling passes a null text on; otherwise the text now in
// the edit goes to the parent for approval.
BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave) {
    CEdit* e = GetEditControl();
    if (!e) return FALSE;
    if (fCancelWithoutSave) return kv_ui::TreeEndLabelEdit(this, nullptr);
    CString t;
    e->GetWindowText(t);
    return kv_ui::TreeEndLabelEdit(this, t);
}

// ---- user actions -----------------------------------------------------------------------------------

namespace kv_ui {

HTREEITEM TreeEditItem(const CTreeCtrl* pTree) {
    auto* s = CtlOf<TreeState>(pTree);
    return s && s->hEdit && IsWindow(s->hEdit) ? s->editItem : nullptr;
}

bool TreeEndLabelEdit(CTreeCtrl* pTree, const char* pszText) {
    auto* s = CtlOf<TreeState>(pTree);
    if (!s || !s->editItem) return false;
    HTREEITEM item = s->editItem;
    HWND he = s->hEdit;
    // Cleared before the notification and before the window is destroyed, so that a nested call
    // finds no edit and does not end it a second time.
    s->editItem = nullptr;
    s->hEdit = nullptr;
    HWND h = pTree->m_hWnd;
    CString text = pszText ? CString(pszText) : CString();
    NMTVDISPINFO di{};
    di.item.mask = TVIF_HANDLE | TVIF_TEXT;
    di.item.hItem = item;
    // A null text tells the parent that the edit was cancelled.
    di.item.pszText = pszText ? text.GetBuffer() : nullptr;
    TvNode* n = s->Node(item);
    di.item.lParam = n ? n->data : 0;
    LRESULT r = SendNotify(pTree, di.hdr, TVN_ENDLABELEDIT);
    if (IsWindow(he)) ::DestroyWindow(he);
    // The new text is stored only if it was not a cancel and the parent answered non-zero. If the
    // handler deleted the item, SetItemText finds no node and changes nothing.
    if (pszText && r && IsWindow(h)) pTree->SetItemText(item, text);
    return true;
}

// Sets the focus, sends NM_CLICK and then moves the selection. The result says whether the item
// was there, not whether the parent let the selection move.
bool TreeUserSelect(CTreeCtrl* pTree, HTREEITEM hItem) {
    auto* s = CtlOf<TreeState>(pTree);
    if (!s || !s->Node(hItem)) return false;
    HWND h = pTree->m_hWnd;
    if (CWnd::GetFocus() != pTree) pTree->SetFocus();
    if (!IsWindow(h)) return true;
    NMHDR click{};
    SendNotify(pTree, click, NM_CLICK);
    if (!IsWindow(h)) return true;
    TreeState::ChangeSelection(pTree, hItem, TVC_BYMOUSE);
    return true;
}

// Plays a click as real button messages, so that handlers of those messages on the window see it,
// with Ctrl and Shift passed on; TreeUserSelect skips the messages.
bool TreeUserClick(CTreeCtrl* pTree, HTREEITEM hItem, UINT nKeys) {
    auto* s = CtlOf<TreeState>(pTree);
    if (!s || !s->Node(hItem)) return false;
    HWND h = pTree->m_hWnd;
    nKeys &= MK_CONTROL | MK_SHIFT;
    CRect client;
    pTree->GetClientRect(&client);
    CRect label;
    // A label cut off at the top or bottom is scrolled in first, since the point sent must lie in
    // the client area.
    if (!pTree->GetItemRect(hItem, &label, TRUE) || label.top < 0 || label.bottom > client.bottom) {
        pTree->EnsureVisible(hItem);
        if (!IsWindow(h) || !pTree->GetItemRect(hItem, &label, TRUE)) return true;
    }
    // The centre of the label makes HitTest answer with the label, not the button or the check
    // box: a label from (73, 32) to (101, 48) gives (87, 40).
    const CPoint pt = label.CenterPoint();
    const LPARAM lParam = MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
    ::SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON | nKeys, lParam);
    if (!IsWindow(h)) return true;
    ::SendMessage(h, WM_LBUTTONUP, nKeys, lParam);
    if (!IsWindow(h)) return true;
    NMHDR click{};
    SendNotify(pTree, click, NM_CLICK);
    return true;
}

// The user's way to expand or collapse, asking the parent before and telling it after. True means
// the item has children to show, even if it was in the wanted state already or the parent refused.
bool TreeUserExpand(CTreeCtrl* pTree, HTREEITEM hItem, bool bExpand) {
    auto* s = CtlOf<TreeState>(pTree);
    TvNode* n = s ? s->Node(hItem) : nullptr;
    // A count set by the program is enough, so the parent can add the real children while it
    // handles TVN_ITEMEXPANDING.
    if (!n || !s->HasChildren(n)) return false;
    if (TreeState::Expanded(n) == bExpand) return true;
    HWND h = pTree->m_hWnd;
    NMTREEVIEW nm{};
    nm.action = bExpand ? TVE_EXPAND : TVE_COLLAPSE;
    nm.itemNew = TreeState::ItemOf(n);
    if (SendNotify(pTree, nm.hdr, TVN_ITEMEXPANDING)) return true;
    if (!IsWindow(h) || !(s = CtlOf<TreeState>(pTree)) || !(n = s->Node(hItem))) return true;
    if (bExpand)
        n->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
    else
        n->state &= ~static_cast<UINT>(TVIS_EXPANDED);
    // A collapsed parent takes the selection of a hidden child.
    if (!bExpand && s->sel) {
        // Climbs from the caret; reaching a node whose parent is the collapsed item means the
        // caret is somewhere below it, at whatever depth. A caret on the item itself does not
        // match and stays.
        for (TvNode* p = s->Node(s->sel); p && p != &s->root; p = p->parent)
            if (p->parent == n) {
                // Expands the item's ancestors but not the item, so the collapse holds. The parent
                // may refuse the move.
                TreeState::ChangeSelection(pTree, hItem, TVC_BYMOUSE);
                break;
            }
    }
    // Checked again because the selection notifications above may have deleted the item or the
    // window.
    if (!IsWindow(h) || !(s = CtlOf<TreeState>(pTree)) || !(n = s->Node(hItem))) return true;
    Changed(pTree);
    NMTREEVIEW done{};
    done.action = nm.action;
    // Taken again so that the parent sees the state after the change.
    done.itemNew = TreeState::ItemOf(n);
    SendNotify(pTree, done.hdr, TVN_ITEMEXPANDED);
    return true;
}

// A click on the check box: NM_CLICK first, then the state changes (as on Windows, the parent
// sees the old state during NM_CLICK).
bool TreeUserCheck(CTreeCtrl* pTree, HTREEITEM hItem, bool bChecked) {
    auto* s = CtlOf<TreeState>(pTree);
    if (!s || !s->Node(hItem) || !(pTree->GetStyle() & TVS_CHECKBOXES)) return false;
    HWND h = pTree->m_hWnd;
    NMHDR click{};
    SendNotify(pTree, click, NM_CLICK);
    if (!IsWindow(h)) return true;
    // Writes the wanted state instead of toggling; an item deleted during NM_CLICK is ignored.
    pTree->SetCheck(hItem, bChecked);
    return true;
}

// A double click: NM_DBLCLK; unless the parent answers non-zero, the item expands or collapses.
bool TreeUserDoubleClick(CTreeCtrl* pTree, HTREEITEM hItem) {
    auto* s = CtlOf<TreeState>(pTree);
    if (!s || !s->Node(hItem)) return false;
    HWND h = pTree->m_hWnd;
    // A double click first acts as a single one, so the parent gets NM_CLICK and the selection
    // changes before NM_DBLCLK.
    TreeUserSelect(pTree, hItem);
    if (!IsWindow(h)) return true;
    NMHDR dbl{};
    if (SendNotify(pTree, dbl, NM_DBLCLK)) return true;
    if (!IsWindow(h) || !(s = CtlOf<TreeState>(pTree))) return true;
    TvNode* n = s->Node(hItem);
    // The expanded state is read after the handlers have run, so the toggle starts from what they
    // left.
    if (n && s->HasChildren(n)) TreeUserExpand(pTree, hItem, !TreeState::Expanded(n));
    return true;
}

} // namespace kv_ui
