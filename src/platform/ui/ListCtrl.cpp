/*
 * Keeps the list view and its header as plain data attached to a window: a ListState holds rows,
 * columns, display order, colours, selection and scroll position. The CListCtrl methods fetch that
 * state through CtlOf, change it and call Changed where the view must follow, while the parent
 * window hears of events through SendNotify. Keyboard and simulated mouse input enter through
 * ListState and share ChangeState and SetState with the public calls. A notification handler may
 * destroy the window or alter the list, so code that continues after one typically tests IsWindow
 * and fetches the state again. The functions at the end finish label edits and work out cell
 * colours and fonts through custom draw.
 */
#include "platform/ui/ListCtrl.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/ui/DC.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

namespace kv_ui {

// One row. The texts vector grows only as far as text has been set, so it can be shorter than the
// number of columns; the other fields belong to the whole row, not to a sub-item.
struct LvItem {
    std::vector<CString> texts;  // by sub-item
    int image = 0;
    // LVIS_* bits, with the state image index in bits 12 to 15. With check boxes on, image 1
    // (0x1000) means unchecked and image 2 (0x2000) means checked.
    UINT state = 0;
    LPARAM lParam = 0;
    int indent = 0;
};

// A column's index is its place in ListState::cols. That index says neither where the column
// appears, which is in ListState::order, nor which text it shows, which is in subItem.
struct LvColumn {
    CString text;
    int cx = 60;
    int fmt = LVCFMT_LEFT;
    int subItem = 0;
    int image = -1;
};

class ListState : public CtlState {
public:
    std::vector<LvItem> items;
    std::vector<LvColumn> cols;
    // order[k] is the index in cols of the column shown at place k, so {2, 0, 1} shows column 2
    // leftmost. It must stay a permutation of all the column indexes, because the cell geometry
    // adds up widths along it.
    std::vector<int> order;       // display order of the columns
    DWORD exStyle = 0;
    // CLR_DEFAULT means that no colour was set; the getters then answer with the system colour
    // current at the time of the call.
    COLORREF bk = CLR_DEFAULT, text = CLR_DEFAULT, textBk = CLR_DEFAULT;
    // Indexed by LVSIL_NORMAL, LVSIL_SMALL and LVSIL_STATE (0 to 2). Only handles are kept and
    // nothing here destroys them.
    HIMAGELIST lists[3] = {nullptr, nullptr, nullptr};
    // Index of the first visible row; every row position and hit test is computed from it.
    int top = 0;
    // The selection mark: the item that last became selected, or -1. It is an index, so inserting
    // and deleting rows shift it, and sorting clears it.
    int mark = -1;
    // The row whose label is being edited, or -1. EditLabel sets it together with hEdit, and
    // ListEndLabelEdit clears both.
    int editItem = -1;
    HWND hEdit = nullptr;
    // Stays null until GetHeaderCtrl is first asked for the header.
    HWND hHeader = nullptr;

    // At does not check its index, so a caller tests Valid first, and tests it again after a
    // notification that may have removed rows.
    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(items.size()); }
    LvItem& At(int i) { return items[static_cast<std::size_t>(i)]; }

    // Gives an empty string for a sub-item that has no stored text, so readers need not know how
    // far a row's texts reach.
    static CString SubText(const LvItem& it, int sub) {
        return sub >= 0 && sub < static_cast<int>(it.texts.size()) ? it.texts[static_cast<std::size_t>(sub)] : CString();
    }

    LRESULT WndProc(CWnd* w, UINT msg, WPARAM wParam, LPARAM, bool& handled) override {
        handled = true;
        switch (msg) {
        case WM_KEYDOWN: return OnKeyDown(w, static_cast<UINT>(wParam));
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            NMHDR hdr{};
            SendNotify(w, hdr, msg == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
            return 0;
        }
        // Without these flags a dialog would take the arrow keys for moving between its controls,
        // and OnKeyDown would not see them.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default: handled = false; return 0;
        }
    }

    // A key in the list: LVN_KEYDOWN to the parent, then the navigation keys move the focus and
    // the selection to the item they name (one item selected, as a click leaves it).
    static LRESULT OnKeyDown(CWnd* w, UINT nKey) {
        // The handle is copied because the window may be gone after a notification; IsWindow(h)
        // must then be asked before w is used again.
        HWND h = w->m_hWnd;
        NMLVKEYDOWN key{};
        key.wVKey = static_cast<WORD>(nKey);
        SendNotify(w, key.hdr, LVN_KEYDOWN);
        // The state is fetched only after LVN_KEYDOWN, since its handler may have destroyed the
        // window or emptied the list.
        auto* s = IsWindow(h) ? CtlOf<ListState>(w) : nullptr;
        if (!s || s->items.empty()) return 0;
        const int n = static_cast<int>(s->items.size());
        // Stays -1 when no row has the focus; the arrow and page keys then go to the first row.
        int focus = -1;
        for (int k = 0; k < n && focus < 0; ++k)
            if (s->At(k).state & LVIS_FOCUSED) focus = k;
        // At least one row, so that the page keys still move when the window is too low to show a
        // full row.
        const int page = std::max(static_cast<CListCtrl*>(w)->GetCountPerPage(), 1);
        int next = -1;
        switch (nKey) {
        case VK_UP: next = focus < 0 ? 0 : focus - 1; break;
        case VK_DOWN: next = focus < 0 ? 0 : focus + 1; break;
        case VK_PRIOR: next = focus < 0 ? 0 : focus - page; break;
        case VK_NEXT: next = focus < 0 ? 0 : focus + page; break;
        case VK_HOME: next = 0; break;
        case VK_END: next = n - 1; break;
        default: return 0;
        }
        // Movement stops at the ends and does not wrap. Up from row 0 gives -1, which becomes 0;
        // with 10 rows and a page of 4, Page Down from row 8 gives 12, which becomes 9.
        next = std::clamp(next, 0, n - 1);
        // The other rows are deselected first, in multiple-selection lists too. If a handler
        // changes the number of rows meanwhile, the target index no longer fits the list and the
        // key is dropped.
        for (int k = 0; k < n; ++k) {
            if (k != next && (s->At(k).state & LVIS_SELECTED)) ChangeState(w, k, 0, LVIS_SELECTED);
            if (!IsWindow(h) || !(s = CtlOf<ListState>(w)) || static_cast<int>(s->items.size()) != n) return 0;
        }
        SetState(w, next, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (IsWindow(h)) static_cast<CListCtrl*>(w)->EnsureVisible(next, FALSE);
        return 0;
    }

    // Changes an item's state with LVN_ITEMCHANGING / LVN_ITEMCHANGED; false when refused.
    static bool ChangeState(CWnd* w, int i, UINT state, UINT mask) {
        // The single place where one row's state changes with notifications; the selection rules
        // are applied by the callers. An invalid index counts as a refusal.
        auto* s = CtlOf<ListState>(w);
        if (!s || !s->Valid(i)) return false;
        UINT old = s->At(i).state;
        // Bits inside mask are taken from state and the rest are kept. With selected and focused
        // set (3), state 0 and mask LVIS_SELECTED (2) leave 1, the focus alone.
        UINT now = (old & ~mask) | (state & mask);
        // Nothing to change counts as success and sends no notification.
        if (now == old) return true;
        HWND h = w->m_hWnd;
        NMLISTVIEW nm{};
        nm.iItem = i;
        // Both fields carry the complete state, not just the bits that differ, so a handler
        // compares them to see what changed.
        nm.uNewState = now;
        nm.uOldState = old;
        nm.uChanged = LVIF_STATE;
        nm.lParam = s->At(i).lParam;
        // A non-zero answer vetoes the change. Nothing has been stored yet, so there is nothing to
        // undo.
        if (SendNotify(w, nm.hdr, LVN_ITEMCHANGING)) return false;
        s = IsWindow(h) ? CtlOf<ListState>(w) : nullptr;
        if (!s || !s->Valid(i)) return false;
        s->At(i).state = now;
        // The mark moves only when the row goes from unselected to selected, not on a focus or
        // check change of a selected row.
        if ((now & LVIS_SELECTED) && !(old & LVIS_SELECTED)) s->mark = i;
        // The new state is already stored when LVN_ITEMCHANGED goes out, so a handler that reads
        // the row sees the new value.
        Changed(w);
        NMLISTVIEW done = nm;
        SendNotify(w, done.hdr, LVN_ITEMCHANGED);
        return true;
    }

    // Selection rules: single-selection lists keep one selected item; one item has the focus.
    static bool SetState(CWnd* w, int i, UINT state, UINT mask) {
        auto* s = CtlOf<ListState>(w);
        if (!s) return false;
        HWND h = w->m_hWnd;
        // Index -1 addresses every row. Each row is tried even after a refusal, and the result is
        // true only if all of them accepted; an empty list gives true. The size is read again on
        // each turn because handlers may add or remove rows.
        if (i == -1) {
            bool ok = true;
            for (int k = 0; IsWindow(h) && (s = CtlOf<ListState>(w)) && k < static_cast<int>(s->items.size()); ++k)
                ok = ChangeState(w, k, state, mask) && ok;
            return ok;
        }
        if (!s->Valid(i)) return false;
        bool single = (w->GetStyle() & LVS_SINGLESEL) != 0;
        // In a single-selection list the old selection is cleared before the new one is set, so
        // handlers see the deselection first. A multiple-selection list keeps its other selected
        // rows here.
        if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && single) {
            for (int k = 0; k < static_cast<int>(s->items.size()); ++k) {
                if (k != i && (s->At(k).state & LVIS_SELECTED)) ChangeState(w, k, 0, LVIS_SELECTED);
                if (!IsWindow(h) || !(s = CtlOf<ListState>(w))) return false;
            }
        }
        // The focus belongs to one row in both kinds of list, so it is taken from any other row
        // before this one gets it.
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
            for (int k = 0; k < static_cast<int>(s->items.size()); ++k) {
                if (k != i && (s->At(k).state & LVIS_FOCUSED)) ChangeState(w, k, 0, LVIS_FOCUSED);
                if (!IsWindow(h) || !(s = CtlOf<ListState>(w))) return false;
            }
        }
        return ChangeState(w, i, state, mask);
    }

    // Acts as a plain click: sets the keyboard focus, deselects the other rows, selects and
    // focuses this one, then sends NM_CLICK. Once the index was valid the answer is true, even if
    // a handler destroys the window on the way.
    bool UserSelect(CWnd* pWnd, int nIndex) override {
        CWnd* w = pWnd;
        if (!Valid(nIndex)) return false;
        HWND h = w->m_hWnd;
        if (CWnd::GetFocus() != w) w->SetFocus();
        if (!IsWindow(h)) return true;
        // From here on the state is fetched afresh instead of using the members, because taking
        // the focus may already have run a handler.
        auto* s = CtlOf<ListState>(w);
        for (int k = 0; s && k < static_cast<int>(s->items.size()); ++k) {
            if (k != nIndex && (s->At(k).state & LVIS_SELECTED)) ChangeState(w, k, 0, LVIS_SELECTED);
            if (!IsWindow(h)) return true;
            s = CtlOf<ListState>(w);
        }
        SetState(w, nIndex, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        if (!IsWindow(h)) return true;
        NMITEMACTIVATE nm{};
        nm.iItem = nIndex;
        SendNotify(w, nm.hdr, NM_CLICK);
        return true;
    }

    // Starts with a full single click, so the parent sees the selection change, NM_CLICK,
    // NM_DBLCLK and then LVN_ITEMACTIVATE. If the window disappears during the click, the answer
    // is false and the last two are not sent.
    bool UserDoubleClick(CWnd* pWnd, int nIndex) override {
        HWND h = pWnd->m_hWnd;
        if (!UserSelect(pWnd, nIndex) || !IsWindow(h)) return false;
        NMITEMACTIVATE nm{};
        nm.iItem = nIndex;
        SendNotify(pWnd, nm.hdr, NM_DBLCLK);
        if (!IsWindow(h)) return true;
        NMITEMACTIVATE act{};
        act.iItem = nIndex;
        SendNotify(pWnd, act.hdr, LVN_ITEMACTIVATE);
        return true;
    }

    // A click on the item's check box: NM_CLICK on the state icon, then the state change.
    bool UserCheck(CWnd* pWnd, int nIndex, bool bChecked) override {
        CWnd* w = pWnd;
        if (!Valid(nIndex) || !(exStyle & LVS_EX_CHECKBOXES)) return false;
        HWND h = w->m_hWnd;
        NMITEMACTIVATE nm{};
        nm.iItem = nIndex;
        SendNotify(w, nm.hdr, NM_CLICK);
        if (!IsWindow(h)) return true;
        // State image 2 is checked and 1 is unchecked. ChangeState is called directly, so
        // selection and focus stay as they are and LVN_ITEMCHANGING can still refuse; it also
        // checks the index again in case the NM_CLICK handler removed the row.
        ChangeState(w, nIndex, INDEXTOSTATEIMAGEMASK(bChecked ? 2 : 1), LVIS_STATEIMAGEMASK);
        return true;
    }
};

// The header stores no columns of its own, since CHeaderCtrl reads them from the parent list.
// Every message is reported as not handled.
class HeaderState : public CtlState {
public:
    LRESULT WndProc(CWnd*, UINT, WPARAM, LPARAM, bool& handled) override {
        handled = false;
        return 0;
    }
};

} // namespace kv_ui

using kv_ui::CtlOf;
using kv_ui::ListState;
using kv_ui::LvItem;

namespace {

// The constructor of the global object below runs during static initialisation and registers, for
// each window class name, one factory for the state and one for the CWnd object.
struct ListCtrlRegistrar {
    ListCtrlRegistrar() {
        kv_ui::RegisterControlClass({WC_LISTVIEW, [] { return std::make_unique<ListState>(); }, [] { return new CListCtrl; }});
        kv_ui::RegisterControlClass({"SysHeader32", [] { return std::make_unique<kv_ui::HeaderState>(); },
                                     [] { return new CHeaderCtrl; }});
    }
} g_ListCtrlRegistrar;

void Notify(CWnd* w, NMLISTVIEW& nm, UINT code) { kv_ui::SendNotify(w, nm.hdr, code); }

bool IsReport(const CWnd* w) { return (w->GetStyle() & LVS_TYPEMASK) == LVS_REPORT; }

// Pixels taken by the header strip above the first row: zero outside report view or with
// LVS_NOCOLUMNHEADER. Row rectangles, page size and hit tests all start from this offset, so they
// must agree on it.
int HeaderHeight(const CWnd* w) {
    return IsReport(w) && !(w->GetStyle() & LVS_NOCOLUMNHEADER) ? kv_ui::kListHeaderHeight : 0;
}

} // namespace

int CHeaderCtrl::GetItemCount() const {
    // The columns live in the parent's ListState, so the count comes from there; without a parent
    // or a list state the answer is -1.
    CWnd* list = GetParent();
    auto* s = list ? CtlOf<ListState>(list) : nullptr;
    return s ? static_cast<int>(s->cols.size()) : -1;
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_LISTVIEW, nullptr, dwStyle, rect, pParentWnd, nID);
}

// ---- styles, colours, image lists -------------------------------------------------------------

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle) {
    auto* s = CtlOf<ListState>(this);
    if (!s) return 0;
    DWORD old = s->exStyle;
    // The new value replaces the whole set of extended styles, so a caller that wants to add one
    // must include the old ones.
    s->exStyle = dwNewStyle;
    // When check boxes are switched on, rows without a state image get image 1, unchecked; a row
    // that already has an image keeps it. These bits are written directly, without item
    // notifications.
    if ((dwNewStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (auto& it : s->items)
            if (!(it.state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
    // Switching check boxes off drops the state images, so the check marks are lost and all rows
    // are unchecked if the style comes back.
    if (!(dwNewStyle & LVS_EX_CHECKBOXES) && (old & LVS_EX_CHECKBOXES))
        for (auto& it : s->items) it.state &= ~static_cast<UINT>(LVIS_STATEIMAGEMASK);
    kv_ui::Changed(this);
    return old;
}

DWORD CListCtrl::GetExtendedStyle() const {
    auto* s = CtlOf<ListState>(this);
    return s ? s->exStyle : 0;
}

COLORREF CListCtrl::GetBkColor() const {
    auto* s = CtlOf<ListState>(this);
    return s && s->bk != CLR_DEFAULT ? s->bk : GetSysColor(COLOR_WINDOW);
}
BOOL CListCtrl::SetBkColor(COLORREF cr) {
    auto* s = CtlOf<ListState>(this);
    if (!s) return FALSE;
    // Storing CLR_DEFAULT returns the list to the system colour, because the getter resolves it.
    s->bk = cr;
    kv_ui::Changed(this);
    return TRUE;
}
COLORREF CListCtrl::GetTextColor() const {
    auto* s = CtlOf<ListState>(this);
    return s && s->text != CLR_DEFAULT ? s->text : GetSysColor(COLOR_WINDOWTEXT);
}
BOOL CListCtrl::SetTextColor(COLORREF cr) {
    auto* s = CtlOf<ListState>(this);
    if (!s) return FALSE;
    s->text = cr;
    kv_ui::Changed(this);
    return TRUE;
}
COLORREF CListCtrl::GetTextBkColor() const {
    auto* s = CtlOf<ListState>(this);
    return s && s->textBk != CLR_DEFAULT ? s->textBk : GetSysColor(COLOR_WINDOW);
}
BOOL CListCtrl::SetTextBkColor(COLORREF cr) {
    auto* s = CtlOf<ListState>(this);
    if (!s) return FALSE;
    s->textBk = cr;
    kv_ui::Changed(this);
    return TRUE;
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType) {
    auto* s = CtlOf<ListState>(this);
    if (!s || nImageListType < 0 || nImageListType > 2) return nullptr;
    HIMAGELIST old = s->lists[nImageListType];
    // Only the handle is stored, so the caller must keep the image list alive for as long as the
    // list uses it. A null pointer detaches the current one.
    s->lists[nImageListType] = pImageList ? pImageList->GetSafeHandle() : nullptr;
    kv_ui::Changed(this);
    return old ? CImageList::FromHandle(old) : nullptr;
}

CImageList* CListCtrl::GetImageList(int nImageList) const {
    auto* s = CtlOf<ListState>(this);
    if (!s || nImageList < 0 || nImageList > 2 || !s->lists[nImageList]) return nullptr;
    return CImageList::FromHandle(s->lists[nImageList]);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() {
    auto* s = CtlOf<ListState>(this);
    if (!s) return nullptr;
    // The header window is made on first use, and made again if the earlier one has been
    // destroyed.
    if (!s->hHeader || !IsWindow(s->hHeader)) {
        auto* header = new CHeaderCtrl;
        CRect rc;
        GetClientRect(&rc);
        if (!header->Create("SysHeader32", nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, rc.Width(), kv_ui::kListHeaderHeight),
                            this, 0)) {
            delete header;
            return nullptr;
        }
        // The window owns the object from now on.
        HWND h = header->m_hWnd;
        // Detaching first keeps the window alive when the temporary object is deleted. FromHandle
        // below then supplies the object that belongs to the handle.
        header->UnsubclassWindow();
        delete header;
        if (!(s = CtlOf<ListState>(this))) return nullptr;
        s->hHeader = h;
    }
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle(s->hHeader));
}

// ---- columns ------------------------------------------------------------------------------------

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn) {
    auto* s = CtlOf<ListState>(this);
    if (!s || !pColumn || nCol < 0) return -1;
    // An index past the end appends: with 3 columns, index 10 becomes 3.
    nCol = std::min(nCol, static_cast<int>(s->cols.size()));
    kv_ui::LvColumn c;
    // Without LVCF_SUBITEM the column shows the text whose number is its index at insertion. Later
    // insertions and deletions move the column's index but leave this number, so it keeps showing
    // the same text.
    c.subItem = nCol;
    if (pColumn->mask & LVCF_TEXT) c.text = pColumn->pszText ? pColumn->pszText : "";
    if (pColumn->mask & LVCF_WIDTH) c.cx = pColumn->cx;
    if (pColumn->mask & LVCF_FMT) c.fmt = pColumn->fmt;
    if (pColumn->mask & LVCF_SUBITEM) c.subItem = pColumn->iSubItem;
    if (pColumn->mask & LVCF_IMAGE) c.image = pColumn->iImage;
    // The first column is always left-aligned.
    if (nCol == 0) c.fmt &= ~LVCFMT_JUSTIFYMASK;
    s->cols.insert(s->cols.begin() + nCol, c);
    // Columns at or after nCol have moved up by one in cols, so their entries in order must follow
    // before the new index goes in. Inserting at 1 turns {0, 1, 2} into {0, 2, 3}, which leaves 1
    // free.
    for (int& o : s->order)
        if (o >= nCol) ++o;
    int pos = (pColumn->mask & LVCF_ORDER) ? std::clamp(pColumn->iOrder, 0, static_cast<int>(s->order.size()))
                                           : static_cast<int>(s->order.size());
    s->order.insert(s->order.begin() + pos, nCol);
    kv_ui::Changed(this);
    return nCol;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem) {
    // A width or sub-item of -1 leaves its mask bit off, so the LVCOLUMN version applies its
    // defaults: 60 pixels, and the column's own index.
    LVCOLUMN c{};
    c.mask = LVCF_TEXT | LVCF_FMT;
    c.pszText = const_cast<LPSTR>(lpszColumnHeading ? lpszColumnHeading : "");
    c.fmt = nFormat;
    if (nWidth != -1) {
        c.mask |= LVCF_WIDTH;
        c.cx = nWidth;
    }
    if (nSubItem != -1) {
        c.mask |= LVCF_SUBITEM;
        c.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &c);
}

BOOL CListCtrl::DeleteColumn(int nCol) {
    auto* s = CtlOf<ListState>(this);
    if (!s || nCol < 0 || nCol >= static_cast<int>(s->cols.size())) return FALSE;
    s->cols.erase(s->cols.begin() + nCol);
    // The deleted index leaves the order first, then the higher ones close the gap. Deleting
    // column 0 from {2, 0, 1} gives {2, 1} and then {1, 0}. Row texts are left alone, because the
    // remaining columns still find theirs through subItem.
    s->order.erase(std::remove(s->order.begin(), s->order.end(), nCol), s->order.end());
    for (int& o : s->order)
        if (o > nCol) --o;
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const {
    auto* s = CtlOf<ListState>(this);
    if (!s || !pColumn || nCol < 0 || nCol >= static_cast<int>(s->cols.size())) return FALSE;
    // The mask chooses which fields are written; the others keep what the caller put there.
    const auto& c = s->cols[static_cast<std::size_t>(nCol)];
    if (pColumn->mask & LVCF_FMT) pColumn->fmt = c.fmt;
    if (pColumn->mask & LVCF_WIDTH) pColumn->cx = c.cx;
    if (pColumn->mask & LVCF_SUBITEM) pColumn->iSubItem = c.subItem;
    if (pColumn->mask & LVCF_IMAGE) pColumn->iImage = c.image;
    if (pColumn->mask & LVCF_ORDER) {
        // The display place is the position of the column's index within order.
        auto it = std::find(s->order.begin(), s->order.end(), nCol);
        pColumn->iOrder = static_cast<int>(it - s->order.begin());
    }
    if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText && pColumn->cchTextMax > 0) {
        // One byte is kept for the terminator: a heading of 10 characters in a buffer of 8 is cut
        // to 7.
        int n = std::min(c.text.GetLength(), pColumn->cchTextMax - 1);
        std::memcpy(pColumn->pszText, c.text.GetString(), static_cast<std::size_t>(n));
        pColumn->pszText[n] = '\0';
    }
    return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn) {
    auto* s = CtlOf<ListState>(this);
    if (!s || !pColumn || nCol < 0 || nCol >= static_cast<int>(s->cols.size())) return FALSE;
    auto& c = s->cols[static_cast<std::size_t>(nCol)];
    if (pColumn->mask & LVCF_TEXT) c.text = pColumn->pszText ? pColumn->pszText : "";
    if (pColumn->mask & LVCF_WIDTH) c.cx = pColumn->cx;
    // Column 0 loses its justification bits here as in InsertColumn, so that it stays
    // left-aligned; other format flags pass through.
    if (pColumn->mask & LVCF_FMT) c.fmt = nCol == 0 ? (pColumn->fmt & ~LVCFMT_JUSTIFYMASK) : pColumn->fmt;
    if (pColumn->mask & LVCF_SUBITEM) c.subItem = pColumn->iSubItem;
    if (pColumn->mask & LVCF_IMAGE) c.image = pColumn->iImage;
    kv_ui::Changed(this);
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const {
    auto* s = CtlOf<ListState>(this);
    if (!s || nCol < 0 || nCol >= static_cast<int>(s->cols.size())) return 0;
    return s->cols[static_cast<std::size_t>(nCol)].cx;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx) {
    auto* s = CtlOf<ListState>(this);
    if (!s || nCol < 0 || nCol >= static_cast<int>(s->cols.size())) return FALSE;
    auto& c = s->cols[static_cast<std::size_t>(nCol)];
    // LVSCW_AUTOSIZE fits the row texts alone, while LVSCW_AUTOSIZE_USEHEADER starts from the
    // heading's width. The widest text gets 12 pixels of room: 10 characters at 6 pixels give 60,
    // so the column becomes 72 wide.
    if (cx == LVSCW_AUTOSIZE || cx == LVSCW_AUTOSIZE_USEHEADER) {
        int w = cx == LVSCW_AUTOSIZE_USEHEADER ? GetStringWidth(c.text) : 0;
        for (auto& it : s->items) w = std::max(w, GetStringWidth(ListState::SubText(it, c.subItem)));
        cx = w + 12;
    }
    // The two autosize values are negative and have been replaced by now; any other negative width
    // becomes 0.
    c.cx = std::max(cx, 0);
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CListCtrl::GetColumnOrderArray(LPINT piArray, int iCount) {
    auto* s = CtlOf<ListState>(this);
    if (!s || !piArray) return FALSE;
    // A negative count copies the whole order, so the caller's array must then have room for every
    // column. Otherwise at most iCount entries are written.
    int n = iCount < 0 ? static_cast<int>(s->order.size()) : std::min(iCount, static_cast<int>(s->order.size()));
    std::copy_n(s->order.begin(), n, piArray);
    return TRUE;
}

BOOL CListCtrl::SetColumnOrderArray(int iCount, LPINT piArray) {
    auto* s = CtlOf<ListState>(this);
    if (!s || !piArray || iCount != static_cast<int>(s->cols.size())) return FALSE;
    std::vector<int> order(piArray, piArray + iCount);
    // A sorted copy must read 0, 1, 2 and so on, which proves that each column appears exactly
    // once. {2, 0, 1} passes; {0, 0, 1} fails at its second entry. The old order stays in place on
    // failure.
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int i = 0; i < iCount; ++i)
        if (sorted[static_cast<std::size_t>(i)] != i) return FALSE;
    s->order = order;
    kv_ui::Changed(this);
    return TRUE;
}

// ---- items --------------------------------------------------------------------------------------

int CListCtrl::GetItemCount() const {
    auto* s = CtlOf<ListState>(this);
    return s ? static_cast<int>(s->items.size()) : 0;
}

BOOL CListCtrl::SetItemCount(int nItems) {
    auto* s = CtlOf<ListState>(this);
    if (!s || nItems < 0) return FALSE;
    // With LVS_OWNERDATA this sets the real number of rows, adding blank ones or dropping the last
    // ones. For other lists it only reserves memory and GetItemCount stays the same.
    if (GetStyle() & LVS_OWNERDATA) {
        s->items.resize(static_cast<std::size_t>(nItems));
        kv_ui::Changed(this);
    } else {
        s->items.reserve(static_cast<std::size_t>(nItems));
    }
    return TRUE;
}

int CListCtrl::InsertItem(const LVITEM* pItem) {
    auto* s = CtlOf<ListState>(this);
    // Only whole rows are inserted here; texts for further sub-items are added afterwards with
    // SetItem.
    if (!s || !pItem || pItem->iSubItem != 0 || pItem->iItem < 0) return -1;
    LvItem it;
    // The first text entry is created even without LVIF_TEXT, because the sorting below and
    // FindItem read texts[0]. A null pointer or LPSTR_TEXTCALLBACK is stored as an empty string.
    it.texts.push_back((pItem->mask & LVIF_TEXT) && pItem->pszText && pItem->pszText != LPSTR_TEXTCALLBACK
                           ? CString(pItem->pszText)
                           : CString());
    if (pItem->mask & LVIF_IMAGE) it.image = pItem->iImage;
    if (pItem->mask & LVIF_PARAM) it.lParam = pItem->lParam;
    if (pItem->mask & LVIF_STATE) it.state = pItem->state & pItem->stateMask;
    if (pItem->mask & LVIF_INDENT) it.indent = pItem->iIndent;
    // Rows added while check boxes are on start unchecked, unless the caller supplied a state
    // image.
    if ((s->exStyle & LVS_EX_CHECKBOXES) && !(it.state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
    int n = static_cast<int>(s->items.size());
    int pos = std::min(pItem->iItem, n);
    DWORD style = GetStyle();
    // With a sort style the requested position is ignored. The scan stops at the first row that
    // belongs after the new one, so equal texts keep their order of insertion: in ascending a, b,
    // c a new B compares equal to b and goes in at 2, before c. This relies on the existing rows
    // being in that order.
    if (style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) {
        bool asc = (style & LVS_SORTASCENDING) != 0;
        pos = 0;
        while (pos < n) {
            int c = s->At(pos).texts[0].CompareNoCase(it.texts[0]);
            if (asc ? c > 0 : c < 0) break;
            ++pos;
        }
    }
    s->items.insert(s->items.begin() + pos, std::move(it));
    // Keeps the mark on the same row when that row moves down by one; -1 is less than any position
    // and stays.
    if (s->mark >= pos) ++s->mark;
    kv_ui::Changed(this);
    NMLISTVIEW nm{};
    nm.iItem = pos;
    nm.lParam = pItem->mask & LVIF_PARAM ? pItem->lParam : 0;
    Notify(this, nm, LVN_INSERTITEM);
    return pos;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam) {
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int nItem) {
    auto* s = CtlOf<ListState>(this);
    if (!s || !s->Valid(nItem)) return FALSE;
    // LVN_DELETEITEM goes out while the row still exists, so a handler can read it and release
    // what its lParam refers to.
    HWND h = m_hWnd;
    NMLISTVIEW nm{};
    nm.iItem = nItem;
    nm.lParam = s->At(nItem).lParam;
    Notify(this, nm, LVN_DELETEITEM);
    // The handler may itself have destroyed the window or shortened the list, so the index is
    // tested again before erasing.
    if (!IsWindow(h) || !(s = CtlOf<ListState>(this)) || !s->Valid(nItem)) return FALSE;
    s->items.erase(s->items.begin() + nItem);
    // The mark is cleared if its row is the deleted one, and moves up by one if its row came after
    // it.
    if (s->mark == nItem)
        s->mark = -1;
    else if (s->mark > nItem)
        --s->mark;
    if (s->editItem == nItem) CancelEditLabel();
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CListCtrl::DeleteAllItems() {
    auto* s = CtlOf<ListState>(this);
    if (!s) return FALSE;
    HWND h = m_hWnd;
    NMLISTVIEW nm{};
    // Index -1 shows that the notification concerns the whole list and not one row.
    nm.iItem = -1;
    // A non-zero answer spares the item-by-item notifications.
    bool quiet = kv_ui::SendNotify(this, nm.hdr, LVN_DELETEALLITEMS) != 0;
    // No row is removed until every LVN_DELETEITEM is out, so the indexes the handler receives
    // stay valid. The window and the row count are checked again on each turn.
    for (int i = 0; !quiet && IsWindow(h) && (s = CtlOf<ListState>(this)) && i < static_cast<int>(s->items.size()); ++i) {
        NMLISTVIEW d{};
        d.iItem = i;
        d.lParam = s->At(i).lParam;
        Notify(this, d, LVN_DELETEITEM);
    }
    if (!IsWindow(h) || !(s = CtlOf<ListState>(this))) return FALSE;
    // The edit is ended before the rows are cleared, because LVN_ENDLABELEDIT still looks up the
    // lParam of its row.
    if (s->editItem >= 0) CancelEditLabel();
    s->items.clear();
    s->mark = -1;
    s->top = 0;
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CListCtrl::GetItem(LVITEM* pItem) const {
    auto* s = CtlOf<ListState>(this);
    if (!s || !pItem || !s->Valid(pItem->iItem)) return FALSE;
    // The sub-item number matters only for the text; image, lParam, state and indent are those of
    // the row whichever sub-item is asked for.
    const LvItem& it = s->items[static_cast<std::size_t>(pItem->iItem)];
    if ((pItem->mask & LVIF_TEXT) && pItem->pszText && pItem->cchTextMax > 0) {
        CString t = ListState::SubText(it, pItem->iSubItem);
        int n = std::min(t.GetLength(), pItem->cchTextMax - 1);
        std::memcpy(pItem->pszText, t.GetString(), static_cast<std::size_t>(n));
        pItem->pszText[n] = '\0';
    }
    if (pItem->mask & LVIF_IMAGE) pItem->iImage = it.image;
    if (pItem->mask & LVIF_PARAM) pItem->lParam = it.lParam;
    // Only the bits named in stateMask are returned, so a zero stateMask gives state 0.
    if (pItem->mask & LVIF_STATE) pItem->state = it.state & pItem->stateMask;
    if (pItem->mask & LVIF_INDENT) pItem->iIndent = it.indent;
    return TRUE;
}

BOOL CListCtrl::SetItem(const LVITEM* pItem) {
    auto* s = CtlOf<ListState>(this);
    if (!s || !pItem || !s->Valid(pItem->iItem) || pItem->iSubItem < 0) return FALSE;
    int i = pItem->iItem;
    HWND h = m_hWnd;
    LvItem& it = s->At(i);
    UINT changed = 0;
    if (pItem->mask & LVIF_TEXT) {
        std::size_t sub = static_cast<std::size_t>(pItem->iSubItem);
        // Gaps are filled with empty strings: setting sub-item 3 on a row with one text leaves
        // four entries, of which 1 and 2 are empty.
        if (it.texts.size() <= sub) it.texts.resize(sub + 1);
        CString t = pItem->pszText && pItem->pszText != LPSTR_TEXTCALLBACK ? CString(pItem->pszText) : CString();
        if (it.texts[sub] != t) {
            it.texts[sub] = t;
            // Only the text of the row itself is reported through LVN_ITEMCHANGED; other sub-items
            // change without it, though Changed is still called.
            if (sub == 0) changed |= LVIF_TEXT;
        }
    }
    // These values exist once per row, so they are applied only when the call addresses sub-item
    // 0.
    if (pItem->iSubItem == 0) {
        if ((pItem->mask & LVIF_IMAGE) && it.image != pItem->iImage) {
            it.image = pItem->iImage;
            changed |= LVIF_IMAGE;
        }
        if ((pItem->mask & LVIF_PARAM) && it.lParam != pItem->lParam) {
            it.lParam = pItem->lParam;
            changed |= LVIF_PARAM;
        }
        if (pItem->mask & LVIF_INDENT) it.indent = pItem->iIndent;
    }
    kv_ui::Changed(this);
    if (changed) {
        NMLISTVIEW nm{};
        nm.iItem = i;
        nm.uChanged = changed;
        nm.lParam = it.lParam;
        Notify(this, nm, LVN_ITEMCHANGED);
    }
    // State goes last and through SetState, so that the selection and focus rules hold and it
    // sends its own notifications, which may refuse it. SetState checks the index again in case
    // the handler above removed rows.
    if ((pItem->mask & LVIF_STATE) && pItem->iSubItem == 0 && IsWindow(h))
        return ListState::SetState(this, i, pItem->state, pItem->stateMask);
    return TRUE;
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam) {
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPSTR>(lpszItem);
    item.iImage = nImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const {
    auto* s = CtlOf<ListState>(this);
    if (!s || !s->Valid(nItem)) return CString();
    return ListState::SubText(s->items[static_cast<std::size_t>(nItem)], nSubItem);
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const {
    if (!lpszText || nLen <= 0) return 0;
    CString t = GetItemText(nItem, nSubItem);
    // The result is the number of characters copied, without the terminator: a text of 5
    // characters with nLen 4 copies 3 and returns 3.
    int n = std::min(t.GetLength(), nLen - 1);
    std::memcpy(lpszText, t.GetString(), static_cast<std::size_t>(n));
    lpszText[n] = '\0';
    return n;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText) {
    return SetItem(nItem, nSubItem, LVIF_TEXT, lpszText, 0, 0, 0, 0);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const {
    auto* s = CtlOf<ListState>(this);
    // Zero is returned for an invalid index as well as for a row whose data is zero, so the two
    // cannot be told apart here.
    return s && s->Valid(nItem) ? static_cast<DWORD_PTR>(s->items[static_cast<std::size_t>(nItem)].lParam) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData) {
    // Goes through SetItem, so a value that differs from the old one sends LVN_ITEMCHANGED with
    // LVIF_PARAM.
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const {
    auto* s = CtlOf<ListState>(this);
    return s && s->Valid(nItem) ? s->items[static_cast<std::size_t>(nItem)].state & nMask : 0;
}

// Index -1 applies the change to every row.
BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask) { return ListState::SetState(this, nItem, nState, nMask); }

BOOL CListCtrl::SetItemState(int nItem, LVITEM* pItem) {
    return pItem ? ListState::SetState(this, nItem, pItem->state, pItem->stateMask) : FALSE;
}

// Shifting by 12 gives the state image index. Checked: 0x2000 gives 2, less 1 is 1, so TRUE.
// Unchecked: 0x1000 gives 0. With no image the unsigned subtraction wraps to a huge number, which
// is not 1 either, so the answer is FALSE.
BOOL CListCtrl::GetCheck(int nItem) const { return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) - 1) == 1; }

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck) {
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const {
    auto* s = CtlOf<ListState>(this);
    if (!s) return -1;
    int n = static_cast<int>(s->items.size());
    // A row must have all the requested bits. With no state flag this stays 0 and every row
    // matches, which makes the call a plain step to the neighbouring row.
    UINT want = 0;
    if (nFlags & LVNI_FOCUSED) want |= LVIS_FOCUSED;
    if (nFlags & LVNI_SELECTED) want |= LVIS_SELECTED;
    if (nFlags & LVNI_CUT) want |= LVIS_CUT;
    if (nFlags & LVNI_DROPHILITED) want |= LVIS_DROPHILITED;
    int step = (nFlags & (LVNI_ABOVE | LVNI_TOLEFT)) ? -1 : 1;
    // The start row itself is not examined: going back from 3 begins at 2. Index -1 begins at the
    // first row, or at the last one when searching backwards.
    for (int i = nItem < 0 ? (step > 0 ? 0 : n - 1) : nItem + step; i >= 0 && i < n; i += step)
        if ((s->items[static_cast<std::size_t>(i)].state & want) == want) return i;
    return -1;
}

POSITION CListCtrl::GetFirstSelectedItemPosition() const {
    int i = GetNextItem(-1, LVNI_SELECTED);
    // A POSITION holds the row index plus 1, so that row 0 does not look like null, which means no
    // selection.
    return i < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(i + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const {
    // Returns the row that pos names and moves pos to the next selected one. With rows 0 and 4
    // selected, pos 1 returns 0 and becomes 5; the next call returns 4 and sets null. Callers loop
    // while pos is not null. Since positions are indexes, deleting rows during the walk shifts
    // what they name.
    int i = static_cast<int>(reinterpret_cast<INT_PTR>(pos)) - 1;
    int next = GetNextItem(i, LVNI_SELECTED);
    pos = next < 0 ? nullptr : reinterpret_cast<POSITION>(static_cast<INT_PTR>(next + 1));
    return i;
}

UINT CListCtrl::GetSelectedCount() const {
    auto* s = CtlOf<ListState>(this);
    if (!s) return 0;
    return static_cast<UINT>(std::count_if(s->items.begin(), s->items.end(),
                                           [](const LvItem& it) { return (it.state & LVIS_SELECTED) != 0; }));
}

int CListCtrl::GetSelectionMark() const {
    auto* s = CtlOf<ListState>(this);
    return s ? s->mark : -1;
}

int CListCtrl::SetSelectionMark(int iIndex) {
    auto* s = CtlOf<ListState>(this);
    if (!s) return -1;
    int old = s->mark;
    s->mark = iIndex;
    return old;
}

int CListCtrl::FindItem(LVFINDINFO* pFindInfo, int nStart) const {
    auto* s = CtlOf<ListState>(this);
    if (!s || !pFindInfo) return -1;
    int n = static_cast<int>(s->items.size());
    // The search begins after nStart. With 5 rows and nStart 2, first is 3: without LVFI_WRAP it
    // looks at 3 and 4, with it at 3, 4, 0, 1 and 2, so the starting row comes last.
    int first = nStart < 0 ? 0 : nStart + 1;
    int count = (pFindInfo->flags & LVFI_WRAP) ? n : n - first;
    CString want = pFindInfo->psz ? pFindInfo->psz : "";
    for (int k = 0; k < count; ++k) {
        int i = (first + k) % std::max(n, 1);
        const LvItem& it = s->items[static_cast<std::size_t>(i)];
        // LVFI_PARAM takes precedence over the text flags. If none of the three flags is given, no
        // row matches and the result is -1.
        if (pFindInfo->flags & LVFI_PARAM) {
            if (it.lParam == pFindInfo->lParam) return i;
        } else if (pFindInfo->flags & (LVFI_STRING | LVFI_PARTIAL)) {
            const CString& t = it.texts[0];
            // LVFI_PARTIAL matches the beginning of the text, not its middle; without it the whole
            // text must match. Both ignore case.
            bool hit = (pFindInfo->flags & LVFI_PARTIAL)
                           ? t.GetLength() >= want.GetLength() && t.Left(want.GetLength()).CompareNoCase(want) == 0
                           : t.CompareNoCase(want) == 0;
            if (hit) return i;
        }
    }
    return -1;
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    auto* s = CtlOf<ListState>(this);
    if (!s || !pfnCompare) return FALSE;
    // The callback receives the rows' lParam values and must give a consistent ordering, negative
    // when the first belongs before the second. Rows that compare equal keep their order, and each
    // row takes its selection, focus and check state along.
    std::stable_sort(s->items.begin(), s->items.end(), [&](const LvItem& a, const LvItem& b) {
        return pfnCompare(a.lParam, b.lParam, static_cast<LPARAM>(dwData)) < 0;
    });
    // The mark is only an index and would now point at a different row, so it is dropped.
    s->mark = -1;
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CListCtrl::SortItemsEx(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData) {
    auto* s = CtlOf<ListState>(this);
    if (!s || !pfnCompare) return FALSE;
    // The comparison gets item indexes as they were before sorting.
    std::vector<int> idx(s->items.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int>(i);
    // Sorting a list of indexes leaves the rows in place while the callback runs, so it can look
    // up texts by the indexes it is given.
    std::stable_sort(idx.begin(), idx.end(),
                     [&](int a, int b) { return pfnCompare(a, b, static_cast<LPARAM>(dwData)) < 0; });
    std::vector<LvItem> sorted;
    sorted.reserve(idx.size());
    // Rows are moved only after the last comparison: an idx of {2, 0, 1} puts the former row 2
    // first.
    for (int i : idx) sorted.push_back(std::move(s->items[static_cast<std::size_t>(i)]));
    s->items = std::move(sorted);
    s->mark = -1;
    kv_ui::Changed(this);
    return TRUE;
}

// ---- view ---------------------------------------------------------------------------------------

int CListCtrl::GetCountPerPage() const {
    CRect rc;
    GetClientRect(&rc);
    // Counts only rows that fit completely below the header, and gives 0 when the window is lower
    // than the header.
    return std::max(0, (rc.Height() - HeaderHeight(this)) / kv_ui::kListRowHeight);
}

int CListCtrl::GetTopIndex() const {
    auto* s = CtlOf<ListState>(this);
    return s ? s->top : 0;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL) {
    auto* s = CtlOf<ListState>(this);
    if (!s || !s->Valid(nItem)) return FALSE;
    int page = std::max(GetCountPerPage(), 1);
    // Scrolls by the smallest amount that shows the row, and not at all if it is already on the
    // page. With top 0 and a page of 5, row 7 gives 7 - 5 + 1 = 3, so rows 3 to 7 are shown.
    if (nItem < s->top)
        s->top = nItem;
    else if (nItem >= s->top + page)
        s->top = nItem - page + 1;
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CListCtrl::Scroll(CSize size) {
    auto* s = CtlOf<ListState>(this);
    if (!s) return FALSE;
    // The furthest top still fills the last page: 20 rows with a page of 5 allow 15. A list
    // shorter than a page stays at 0.
    int maxTop = std::max(0, static_cast<int>(s->items.size()) - std::max(GetCountPerPage(), 1));
    // The vertical distance is in pixels and is divided into whole rows, so a movement smaller
    // than one row height does nothing.
    s->top = std::clamp(s->top + size.cy / kv_ui::kListRowHeight, 0, maxTop);
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CListCtrl::Update(int nItem) {
    kv_ui::Changed(this);
    return nItem >= 0 && nItem < GetItemCount();
}

BOOL CListCtrl::RedrawItems(int, int) {
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const {
    auto* s = CtlOf<ListState>(this);
    if (!s || !lpRect || !s->Valid(nItem)) return FALSE;
    // Rows scrolled out of view still get a rectangle: one above top has a y smaller than the
    // header height, one below the page lies past the client area.
    int y = HeaderHeight(this) + (nItem - s->top) * kv_ui::kListRowHeight;
    int width = 0;
    for (auto& c : s->cols) width += c.cx;
    // Outside report view the columns do not set the width, so a row spans the client area.
    if (!IsReport(this)) {
        CRect rc;
        GetClientRect(&rc);
        width = rc.Width();
    }
    // Space for the icon is reserved only when a small image list is set, and for the check box
    // only with LVS_EX_CHECKBOXES. From left to right a row holds check box, icon and label.
    int icon = s->lists[LVSIL_SMALL] ? 16 : 0;
    int check = (s->exStyle & LVS_EX_CHECKBOXES) ? 16 : 0;
    int firstCol = s->cols.empty() ? width : s->cols[0].cx;
    CRect r(0, y, width, y + kv_ui::kListRowHeight);
    switch (nCode) {
    // Without a small image list this rectangle has no width, so a point is never inside it and
    // HitTest reports no icon.
    case LVIR_ICON: r = CRect(check, y, check + icon, r.bottom); break;
    case LVIR_LABEL: r = CRect(check + icon, y, firstCol, r.bottom); break;
    case LVIR_SELECTBOUNDS:
        // Without LVS_EX_FULLROWSELECT the highlight ends with the first column; the check box is
        // left out in both cases.
        if (!(s->exStyle & LVS_EX_FULLROWSELECT)) r.right = firstCol;
        r.left = check;
        break;
    default: break;
    }
    *lpRect = r;
    return TRUE;
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const {
    auto* s = CtlOf<ListState>(this);
    if (!s || !s->Valid(iItem) || iSubItem < 0 || iSubItem >= static_cast<int>(s->cols.size())) return FALSE;
    CRect r;
    GetItemRect(iItem, &r, LVIR_BOUNDS);
    int x = 0;
    // The left edge is the sum of the widths shown before the column. With order {2, 0, 1} and
    // widths 50, 70 and 30 for columns 0, 1 and 2, column 1 starts at 30 + 50 = 80 and ends at
    // 150.
    for (int o : s->order) {
        if (o == iSubItem) break;
        x += s->cols[static_cast<std::size_t>(o)].cx;
    }
    ref = CRect(x, r.top, x + s->cols[static_cast<std::size_t>(iSubItem)].cx, r.bottom);
    // In column 0 the label begins after the check box and icon, so the left edge is taken from
    // the row's label rectangle.
    if (iSubItem == 0 && nArea == LVIR_LABEL) {
        CRect lab;
        GetItemRect(iItem, &lab, LVIR_LABEL);
        ref.left = lab.left;
    }
    return TRUE;
}

int CListCtrl::HitTest(LVHITTESTINFO* pInfo) const {
    auto* s = CtlOf<ListState>(this);
    if (!s || !pInfo) return -1;
    // Set to a miss at the start, so the early returns below only need to fill in flags.
    pInfo->iItem = -1;
    pInfo->iSubItem = 0;
    CRect rc;
    GetClientRect(&rc);
    int y = pInfo->pt.y - HeaderHeight(this);
    if (pInfo->pt.y < HeaderHeight(this) || y < 0) {
        pInfo->flags = LVHT_ABOVE;
        return -1;
    }
    if (pInfo->pt.y >= rc.bottom) {
        pInfo->flags = LVHT_BELOW;
        return -1;
    }
    // Valid then rejects a point below the last row but still inside the client area, which is
    // reported as LVHT_NOWHERE.
    int i = s->top + y / kv_ui::kListRowHeight;
    if (!s->Valid(i)) {
        pInfo->flags = LVHT_NOWHERE;
        return -1;
    }
    CRect bounds, icon, label;
    GetItemRect(i, &bounds, LVIR_BOUNDS);
    GetItemRect(i, &icon, LVIR_ICON);
    GetItemRect(i, &label, LVIR_LABEL);
    int check = (s->exStyle & LVS_EX_CHECKBOXES) ? 16 : 0;
    CPoint pt = pInfo->pt;
    // The parts are tested from left to right. The rest of the row counts as its label only with
    // LVS_EX_FULLROWSELECT; otherwise a point beyond the first column is a miss although it lies
    // on an existing row.
    if (pt.x < check)
        pInfo->flags = LVHT_ONITEMSTATEICON;
    else if (icon.PtInRect(pt))
        pInfo->flags = LVHT_ONITEMICON;
    else if (label.PtInRect(pt) || ((s->exStyle & LVS_EX_FULLROWSELECT) && bounds.PtInRect(pt)))
        pInfo->flags = LVHT_ONITEMLABEL;
    else {
        pInfo->flags = pt.x >= bounds.right ? LVHT_TORIGHT : LVHT_NOWHERE;
        return -1;
    }
    pInfo->iItem = i;
    return i;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const {
    LVHITTESTINFO info{};
    info.pt = pt;
    int i = HitTest(&info);
    if (pFlags) *pFlags = info.flags;
    return i;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* pInfo) {
    auto* s = CtlOf<ListState>(this);
    if (!s || !pInfo) return -1;
    CPoint pt = pInfo->pt;
    int y = pt.y - HeaderHeight(this);
    pInfo->iItem = -1;
    pInfo->iSubItem = -1;
    pInfo->flags = LVHT_NOWHERE;
    if (y < 0) return -1;
    int i = s->top + y / kv_ui::kListRowHeight;
    if (!s->Valid(i)) return -1;
    int x = 0;
    // Walks the columns as they are displayed but reports the column's index, so the result does
    // not depend on how the columns have been rearranged. Each column includes its left edge and
    // excludes its right one, so a border pixel belongs to one column and a column of width 0
    // cannot be hit.
    for (int o : s->order) {
        int cx = s->cols[static_cast<std::size_t>(o)].cx;
        if (pt.x >= x && pt.x < x + cx) {
            pInfo->iItem = i;
            pInfo->iSubItem = o;
            // The whole cell is reported as label; HitTest is the one that tells check box and
            // icon apart.
            pInfo->flags = LVHT_ONITEMLABEL;
            return i;
        }
        x += cx;
    }
    return -1;
}

// Every byte counts as 6 pixels whatever the font, so "Name" is 24 wide; null gives 0.
// SetColumnWidth uses this for its autosize values.
int CListCtrl::GetStringWidth(LPCTSTR lpsz) const {
    // Headless text width: the average character width of the default dialog font.
    return lpsz ? static_cast<int>(std::strlen(lpsz)) * 6 : 0;
}

// ---- label editing ------------------------------------------------------------------------------

CEdit* CListCtrl::EditLabel(int nItem) {
    auto* s = CtlOf<ListState>(this);
    if (!s || !s->Valid(nItem)) return nullptr;
    // One label at most is edited at a time, so an edit still open is cancelled first, which sends
    // its own LVN_ENDLABELEDIT.
    if (s->editItem >= 0) CancelEditLabel();
    HWND h = m_hWnd;
    NMLVDISPINFO di{};
    di.item.mask = LVIF_TEXT | LVIF_PARAM;
    di.item.iItem = nItem;
    // The handler gets a pointer into this copy, so writing through it does not change the row.
    // The edit box is later filled from the row itself.
    CString text = s->At(nItem).texts[0];
    di.item.pszText = text.GetBuffer();
    di.item.lParam = s->At(nItem).lParam;
    // A non-zero answer forbids the edit; no edit box has been made yet.
    if (kv_ui::SendNotify(this, di.hdr, LVN_BEGINLABELEDIT)) return nullptr;
    if (!IsWindow(h) || !(s = CtlOf<ListState>(this)) || !s->Valid(nItem)) return nullptr;
    CRect r;
    GetItemRect(nItem, &r, LVIR_LABEL);
    auto* edit = new CEdit;
    if (!edit->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r, this, 1)) {
        delete edit;
        return nullptr;
    }
    HWND he = edit->m_hWnd;
    // Detached before deletion as in GetHeaderCtrl, so that the edit window outlives this
    // temporary object and is known by its handle.
    edit->UnsubclassWindow();
    delete edit;
    // Recorded only after the edit box exists, so a failed creation leaves no edit marked as open.
    s->editItem = nItem;
    s->hEdit = he;
    CWnd* pEdit = CWnd::FromHandle(he);
    pEdit->SetWindowText(s->At(nItem).texts[0]);
    // Selects the whole text, so that typing replaces it.
    pEdit->SendMessage(EM_SETSEL, 0, -1);
    pEdit->SetFocus();
    return static_cast<CEdit*>(pEdit);
}

CEdit* CListCtrl::GetEditControl() const {
    auto* s = CtlOf<ListState>(this);
    if (!s || !s->hEdit || !IsWindow(s->hEdit)) return nullptr;
    return static_cast<CEdit*>(CWnd::FromHandle(s->hEdit));
}

void CListCtrl::CancelEditLabel() { kv_ui::ListEndLabelEdit(this, nullptr); }

namespace kv_ui {

bool ListEndLabelEdit(CListCtrl* pList, const char* pszText) {
    auto* s = CtlOf<ListState>(pList);
    if (!s || s->editItem < 0) return false;
    int item = s->editItem;
    HWND he = s->hEdit;
    // Cleared before the notification and before the box is destroyed. If either leads back here,
    // the nested call finds -1 and returns false, so an edit ends only once.
    s->editItem = -1;
    s->hEdit = nullptr;
    HWND h = pList->m_hWnd;
    // The text is copied first because it is needed again after the handler has run and the edit
    // box is gone.
    CString text = pszText ? CString(pszText) : CString();
    NMLVDISPINFO di{};
    di.item.mask = LVIF_TEXT;
    di.item.iItem = item;
    // A null text tells the parent that the edit was cancelled, while an empty string is a real,
    // empty label.
    di.item.pszText = pszText ? text.GetBuffer() : nullptr;
    di.item.lParam = s->Valid(item) ? s->At(item).lParam : 0;
    LRESULT r = SendNotify(pList, di.hdr, LVN_ENDLABELEDIT);
    if (IsWindow(he)) ::DestroyWindow(he);
    // The label changes only if the parent answers non-zero; a cancelled edit changes nothing.
    // SetItemText checks the index, so a row removed by the handler is simply skipped.
    if (pszText && r && IsWindow(h)) pList->SetItemText(item, 0, text);
    return true;
}

void ListHostScrolled(CListCtrl* pList, int nTop) {
    auto* s = CtlOf<ListState>(pList);
    if (!s || s->items.empty()) return;
    // Takes over the given top row without calling Changed. The limit is the last row, whereas
    // Scroll stops where the last page is full.
    s->top = std::clamp(nTop, 0, static_cast<int>(s->items.size()) - 1);
}

bool ListColumnClick(CListCtrl* pList, int nCol) {
    auto* s = CtlOf<ListState>(pList);
    if (!s || nCol < 0 || nCol >= static_cast<int>(s->cols.size())) return false;
    NMLISTVIEW nm{};
    // A column click concerns no row, so iItem is -1 and the column's index travels in iSubItem.
    nm.iItem = -1;
    nm.iSubItem = nCol;
    Notify(pList, nm, LVN_COLUMNCLICK);
    return true;
}

void ListItemColors(CListCtrl* pList, int nItem, int nSubItem, COLORREF& clrText, COLORREF& clrTextBk) {
    // Runs the whole custom-draw exchange and keeps only the colours, so each call sends the
    // parent the same notifications as ListCellAppearance.
    ListCellLook look;
    ListCellAppearance(pList, nItem, nSubItem, look);
    clrText = look.clrText;
    clrTextBk = look.clrTextBk;
}

void ListCellAppearance(CListCtrl* pList, int nItem, int nSubItem, ListCellLook& look) {
    // Plays the custom-draw stages for one cell without painting: the list, then the row, then the
    // sub-item, each deeper stage only if the answer before it asked for it. The result starts
    // with the list's colours, so an early return leaves usable values.
    look = ListCellLook{};
    look.clrText = pList->GetTextColor();
    look.clrTextBk = pList->GetTextBkColor();
    auto* s = CtlOf<ListState>(pList);
    if (!s || !s->Valid(nItem)) return;
    HWND h = pList->m_hWnd;
    NMLVCUSTOMDRAW cd{};
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    pList->GetClientRect(&cd.nmcd.rc);
    LRESULT r = SendNotify(pList, cd.nmcd.hdr, NM_CUSTOMDRAW);
    if (!(r & CDRF_NOTIFYITEMDRAW) || !IsWindow(h)) return;
    if (!(s = CtlOf<ListState>(pList)) || !s->Valid(nItem)) return;
    // The item stages draw into a context holding the list's font, as painting does.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    if (CFont* pFont = pList->GetFont()) dc.SelectObject(pFont);
    // Reads back whatever font is selected in dc now, which is how a font selected by a handler
    // during its stage is found.
    auto currentFont = [&](LOGFONT& lf) {
        CFont* f = dc.GetCurrentFont();
        return f && f->GetLogFont(&lf);
    };
    NMLVCUSTOMDRAW item{};
    item.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    item.nmcd.hdc = dc.GetSafeHdc();
    item.nmcd.dwItemSpec = static_cast<DWORD_PTR>(nItem);
    item.nmcd.lItemlParam = s->At(nItem).lParam;
    const bool bSelected = (s->At(nItem).state & LVIS_SELECTED) != 0;
    item.nmcd.uItemState = bSelected ? CDIS_SELECTED : 0;
    item.clrText = look.clrText;
    item.clrTextBk = look.clrTextBk;
    pList->GetItemRect(nItem, &item.nmcd.rc, LVIR_BOUNDS);
    const LRESULT rItem = SendNotify(pList, item.nmcd.hdr, NM_CUSTOMDRAW);
    look.clrText = item.clrText;
    look.clrTextBk = item.clrTextBk;
    // True when the row is selected but the handler cleared CDIS_SELECTED, which means that the
    // normal highlight is not wanted for it.
    look.bOwnSelection = bSelected && !(item.nmcd.uItemState & CDIS_SELECTED);
    // The font counts only if the handler reports it with CDRF_NEWFONT; merely selecting one into
    // dc is not enough.
    if ((rItem & CDRF_NEWFONT) && currentFont(look.lf)) look.bFont = true;
    if (!IsWindow(h)) return;
    // Run on both ways out below, so that the row's post-paint stage comes after the stages of its
    // sub-item. It sends nothing unless the row's answer asked for it.
    auto postItem = [&] {
        if (!(rItem & CDRF_NOTIFYPOSTPAINT) || !IsWindow(h)) return;
        NMLVCUSTOMDRAW post = item;
        post.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT;
        SendNotify(pList, post.nmcd.hdr, NM_CUSTOMDRAW);
    };
    if (!(rItem & CDRF_NOTIFYSUBITEMDRAW) || !(s = CtlOf<ListState>(pList)) || !s->Valid(nItem)) {
        postItem();
        return;
    }
    // Starts from the row's structure as its handler left it, so the row's colours carry over to
    // the cell unless the sub-item stage changes them.
    NMLVCUSTOMDRAW sub = item;
    sub.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    sub.iSubItem = nSubItem;
    const LRESULT rSub = SendNotify(pList, sub.nmcd.hdr, NM_CUSTOMDRAW);
    look.clrText = sub.clrText;
    look.clrTextBk = sub.clrTextBk;
    // Replaces a font reported for the row. Without CDRF_NEWFONT here, the row's font stays in
    // force for the cell.
    if (rSub & CDRF_NEWFONT) look.bFont = currentFont(look.lf);
    if ((rSub & CDRF_NOTIFYPOSTPAINT) && IsWindow(h)) {
        NMLVCUSTOMDRAW post = sub;
        post.nmcd.dwDrawStage = CDDS_ITEMPOSTPAINT | CDDS_SUBITEM;
        SendNotify(pList, post.nmcd.hdr, NM_CUSTOMDRAW);
    }
    postItem();
}

} // namespace kv_ui
