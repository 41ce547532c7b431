/*
 * Implements list boxes as a state object behind a window: ListBoxState holds the items,
 * selection, caret and scroll position and answers the LB_ messages, into which the CListBox
 * methods turn their calls. Clicks take another path, through UserSelect, UserDoubleClick and
 * UserCheck, which change the same state and then notify the parent. CCheckListBox skips the
 * messages for its check marks and reaches the state directly through CtlOf. A static registrar
 * ties the window class name to the factories for the state and the window object.
 */
#include "platform/ui/ListBox.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/ListItems.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

namespace kv_ui {

bool IsMultiSel(const CWnd* w) { return (w->GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }

// cur, caret and anchor are item indexes, or -1 for none, and have to be shifted whenever items
// are inserted or deleted. With multiple selection the items' own selected flags count, and cur is
// not consulted.
class ListBoxState : public CtlState {
public:
    ListItems list;
    int cur = -1;     // single selection
    int caret = -1;
    int anchor = -1;
    int top = 0;
    int extent = 0;
    int itemHeight = 16;
    bool checkBoxes = false;  // a check list box is attached
    UINT checkStyle = BS_AUTOCHECKBOX;

    ListItem* Item(int i) { return list.Valid(i) ? &list.items[static_cast<std::size_t>(i)] : nullptr; }

    // With cur 2, caret 5 and anchor 1, removing item 2 leaves -1, 4 and 1.
    void Removed(int i) {
        for (int* p : {&cur, &caret, &anchor}) {
            if (*p == i)
                *p = -1;
            else if (*p > i)
                --*p;
        }
    }

    LRESULT WndProc(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = true;
        // Undoes Idx_ListBox: an index of -1 arrives as a WPARAM of all ones and becomes -1 again.
        int i = static_cast<int>(static_cast<INT_PTR>(wParam));
        auto text = [&] { return CString(lParam ? reinterpret_cast<LPCTSTR>(lParam) : ""); };
        bool multi = IsMultiSel(w);
        switch (msg) {
        case LB_ADDSTRING: {
            CString s = text();
            int pos = (w->GetStyle() & LBS_SORT) ? list.SortedPos(s) : list.Count();
            list.Insert(pos, s);
            // An index at or after the new item follows the item it was on: with cur 2, adding at
            // 2 makes it 3. An index of -1 lies below pos and stays.
            for (int* p : {&cur, &caret, &anchor})
                if (*p >= pos) ++*p;
            Changed(w);
            return pos;
        }
        case LB_INSERTSTRING: {
            if (i > list.Count()) return LB_ERR;
            int pos = list.Insert(i, text());
            // The shift goes by the place Insert reports, not by the one asked for.
            for (int* p : {&cur, &caret, &anchor})
                if (*p >= pos) ++*p;
            Changed(w);
            return pos;
        }
        case LB_DELETESTRING:
            if (!list.Valid(i)) return LB_ERR;
            list.items.erase(list.items.begin() + i);
            Removed(i);
            Changed(w);
            return list.Count();
        case LB_RESETCONTENT:
            list.items.clear();
            cur = caret = anchor = -1;
            top = 0;
            Changed(w);
            return 0;
        case LB_GETCOUNT: return list.Count();
        case LB_GETTEXT: {
            ListItem* it = Item(i);
            if (!it || !lParam) return LB_ERR;
            // The caller's buffer needs room for LB_GETTEXTLEN plus one characters, as the end
            // zero is copied too; the length returned leaves it out.
            std::memcpy(reinterpret_cast<char*>(lParam), it->text.GetString(), static_cast<std::size_t>(it->text.GetLength()) + 1);
            return it->text.GetLength();
        }
        case LB_GETTEXTLEN: return Item(i) ? Item(i)->text.GetLength() : LB_ERR;
        case LB_GETITEMDATA: return Item(i) ? static_cast<LRESULT>(Item(i)->data) : LB_ERR;
        case LB_SETITEMDATA:
            if (!Item(i)) return LB_ERR;
            Item(i)->data = static_cast<DWORD_PTR>(lParam);
            return LB_OKAY;
        // Multiple selection has no single selected item, so the caret stands in for it.
        // LB_SETCURSEL likewise moves just the caret then.
        case LB_GETCURSEL: return multi ? caret : cur;
        case LB_SETCURSEL:
            if (multi) {
                caret = list.Valid(i) ? i : caret;
                return list.Valid(i) ? i : LB_ERR;
            }
            // An index that is not valid, -1 included, clears the selection and still returns
            // LB_ERR, so that result does not mean that nothing changed. The caret stays where it
            // was.
            cur = list.Valid(i) ? i : -1;
            if (cur >= 0) caret = cur;
            Changed(w);
            return cur >= 0 ? cur : LB_ERR;
        case LB_GETSEL:
            if (!Item(i)) return LB_ERR;
            return multi ? Item(i)->selected : (i == cur);
        case LB_SETSEL: {
            if (!multi) return LB_ERR;
            // The item comes in lParam here, and wParam is the on or off flag. Item -1 sets the
            // whole list and leaves the caret alone.
            int k = static_cast<int>(lParam);
            if (k == -1) {
                for (auto& it : list.items) it.selected = wParam != 0;
            } else {
                if (!Item(k)) return LB_ERR;
                Item(k)->selected = wParam != 0;
                caret = k;
            }
            Changed(w);
            return LB_OKAY;
        }
        case LB_GETSELCOUNT: {
            if (!multi) return LB_ERR;
            return std::count_if(list.items.begin(), list.items.end(), [](const ListItem& it) { return it.selected; });
        }
        case LB_GETSELITEMS: {
            if (!multi) return LB_ERR;
            int* out = reinterpret_cast<int*>(lParam);
            int n = 0;
            // i is the room in the caller's array: with items 1, 3 and 4 selected and i of 2, this
            // writes 1 and 3 and returns 2. Without an array it only counts, up to the same limit.
            for (int k = 0; k < list.Count() && n < i; ++k)
                if (list.items[static_cast<std::size_t>(k)].selected) {
                    if (out) out[n] = k;
                    ++n;
                }
            return n;
        }
        case LB_SELITEMRANGE:
        case LB_SELITEMRANGEEX: {
            if (!multi) return LB_ERR;
            int a, b;
            bool sel;
            if (msg == LB_SELITEMRANGE) {
                a = LOWORD(static_cast<DWORD_PTR>(lParam));
                b = HIWORD(static_cast<DWORD_PTR>(lParam));
                sel = wParam != 0;
            } else {
                // The extended form has no flag, so the order of the ends stands for it: 2 to 5
                // selects and 5 to 2 clears the same items. That is why sel must be worked out
                // before the swap below.
                a = i;
                b = static_cast<int>(lParam);
                sel = a <= b;
            }
            if (a > b) std::swap(a, b);
            // Ends outside the list are cut off: -3 to 100 in a list of 10 covers items 0 to 9.
            for (int k = std::max(a, 0); k <= b && k < list.Count(); ++k) list.items[static_cast<std::size_t>(k)].selected = sel;
            Changed(w);
            return LB_OKAY;
        }
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT: {
            int k = list.Find(i, text(), msg == LB_FINDSTRINGEXACT);
            return k < 0 ? LB_ERR : k;
        }
        case LB_SELECTSTRING: {
            if (multi) return LB_ERR;
            int k = list.Find(i, text(), false);
            if (k < 0) return LB_ERR;
            cur = caret = k;
            Changed(w);
            return k;
        }
        case LB_GETTOPINDEX: return top;
        case LB_SETTOPINDEX:
            // No index is valid in an empty list, so 0 is let through separately.
            if (!list.Valid(i) && !(i == 0 && list.Count() == 0)) return LB_ERR;
            top = i;
            Changed(w);
            return 0;
        case LB_GETCARETINDEX: return caret;
        case LB_SETCARETINDEX:
            if (!list.Valid(i)) return LB_ERR;
            caret = i;
            return 0;
        case LB_GETANCHORINDEX: return anchor;
        case LB_SETANCHORINDEX:
            if (!list.Valid(i)) return LB_ERR;
            anchor = i;
            return 0;
        case LB_SETHORIZONTALEXTENT: extent = i; Changed(w); return 0;
        case LB_GETHORIZONTALEXTENT: return extent;
        case LB_GETITEMHEIGHT: return itemHeight;
        case LB_SETITEMHEIGHT:
            if (lParam <= 0 || lParam > 255) return LB_ERR;
            itemHeight = static_cast<int>(lParam);
            return 0;
        case LB_GETITEMRECT: {
            if (!list.Valid(i) || !lParam) return LB_ERR;
            CRect rc;
            w->GetClientRect(&rc);
            // With top 3 and height 16, item 5 spans 32 to 48. Items scrolled off above get a
            // negative y, which is not an error.
            int y = (i - top) * itemHeight;
            *reinterpret_cast<RECT*>(lParam) = CRect(0, y, rc.right, y + itemHeight);
            return 0;
        }
        case LB_ITEMFROMPOINT: {
            int y = GET_Y_LPARAM(lParam);
            CRect rc;
            w->GetClientRect(&rc);
            // With top 3 and height 16, y 40 gives 3 + 40 / 16 = 5. Points above the client area
            // are kept out of the division, which rounds towards zero and would turn -5 / 16 into
            // 0, the top item.
            int k = top + (y >= 0 ? y / std::max(itemHeight, 1) : -1);
            bool outside = y < 0 || y >= rc.Height() || k >= list.Count() || GET_X_LPARAM(lParam) < 0 ||
                           GET_X_LPARAM(lParam) >= rc.Width();
            // A point outside still gets an index within the list, and the high word tells the
            // difference. An empty list gives 0 with outside set. Only 16 bits of the index are
            // returned.
            k = std::clamp(k, 0, std::max(list.Count() - 1, 0));
            return MAKELRESULT(static_cast<WORD>(k), outside ? 1 : 0);
        }
        case LB_INITSTORAGE: return list.Count();
        case LB_SETTABSTOPS:
        case LB_SETCOLUMNWIDTH: return TRUE;
        case WM_SETFOCUS:
            if (w->GetStyle() & LBS_NOTIFY) NotifyParent(w, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            if (w->GetStyle() & LBS_NOTIFY) NotifyParent(w, LBN_KILLFOCUS);
            return 0;
        // Keeps arrow keys and typed characters for the list box; a dialog would otherwise use
        // them to move between controls and for shortcuts.
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default: handled = false; return 0;
        }
    }

    // A click on an item: single selection moves; multiple selection toggles the item;
    // extended selection selects only it. LBN_SELCHANGE follows with LBS_NOTIFY.
    bool UserSelect(CWnd* w, int nIndex) override {
        if (!list.Valid(nIndex) || (w->GetStyle() & LBS_NOSEL)) return false;
        HWND h = w->m_hWnd;
        if (CWnd::GetFocus() != w) w->SetFocus();
        // Setting the focus can run handlers that destroy the window, so neither w nor the state
        // may be touched before this check, and it uses the handle saved above. The click still
        // counts as taken.
        if (!IsWindow(h)) return true;
        // This style is tested first, so toggling wins when both styles are set.
        if (w->GetStyle() & LBS_MULTIPLESEL) {
            Item(nIndex)->selected = !Item(nIndex)->selected;
        } else if (w->GetStyle() & LBS_EXTENDEDSEL) {
            for (auto& it : list.items) it.selected = false;
            Item(nIndex)->selected = true;
            anchor = nIndex;
        } else {
            cur = nIndex;
        }
        caret = nIndex;
        Changed(w);
        // Comes last because the parent's handler may destroy the window. It is sent even if the
        // clicked item was selected already, while the messages that set a selection do not send
        // it.
        if (w->GetStyle() & LBS_NOTIFY) NotifyParent(w, LBN_SELCHANGE);
        return true;
    }

    bool UserDoubleClick(CWnd* w, int nIndex) override {
        HWND h = w->m_hWnd;
        if (!UserSelect(w, nIndex)) return false;
        // UserSelect has already sent LBN_SELCHANGE, and the parent may have closed the window in
        // answer, hence the check before w is used. With LBS_MULTIPLESEL the item has also been
        // toggled once.
        if (IsWindow(h) && (w->GetStyle() & LBS_NOTIFY)) NotifyParent(w, LBN_DBLCLK);
        return true;
    }

    // A click on an item's check box (check list boxes).
    bool UserCheck(CWnd* w, int nIndex, bool bChecked) override {
        ListItem* it = Item(nIndex);
        if (!checkBoxes || !it || !it->enabled) return false;
        int v = bChecked ? 1 : 0;
        // An unchanged mark sends no notification. SetCheck can store other values such as 2,
        // which differs from both 0 and 1, so a click replaces it.
        if (it->check == v) return true;
        it->check = v;
        Changed(w);
        // Sent whatever the style, while the LBN_ notifications need LBS_NOTIFY.
        NotifyParent(w, CLBN_CHKCHANGE);
        return true;
    }
};

} // namespace kv_ui

using kv_ui::CtlOf;
using kv_ui::ListBoxState;

namespace {

// Registration happens in the constructor of the static object, during static initialization, so
// the class is known before main creates windows.
struct ListBoxRegistrar {
    ListBoxRegistrar() {
        kv_ui::RegisterControlClass({WC_LISTBOX, [] { return std::make_unique<ListBoxState>(); }, [] { return new CListBox; }});
    }
} g_ListBoxRegistrar;

// Without a window a call gives LB_ERR, so GetCount returns -1 rather than 0 before Create.
LRESULT ListBoxSend(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return w->m_hWnd ? ::SendMessage(w->m_hWnd, msg, wp, lp) : LB_ERR;
}
WPARAM Idx_ListBox(int i) { return static_cast<WPARAM>(static_cast<INT_PTR>(i)); }
LPARAM Str_ListBox(LPCTSTR s) { return reinterpret_cast<LPARAM>(s ? s : ""); }

} // namespace

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_LISTBOX, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListBox::GetCount() const { return static_cast<int>(ListBoxSend(this, LB_GETCOUNT)); }
int CListBox::GetHorizontalExtent() const { return static_cast<int>(ListBoxSend(this, LB_GETHORIZONTALEXTENT)); }
void CListBox::SetHorizontalExtent(int cxExtent) { ListBoxSend(this, LB_SETHORIZONTALEXTENT, Idx_ListBox(cxExtent)); }
int CListBox::GetTopIndex() const { return static_cast<int>(ListBoxSend(this, LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex) { return static_cast<int>(ListBoxSend(this, LB_SETTOPINDEX, Idx_ListBox(nIndex))); }
DWORD_PTR CListBox::GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(ListBoxSend(this, LB_GETITEMDATA, Idx_ListBox(nIndex))); }
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(ListBoxSend(this, LB_SETITEMDATA, Idx_ListBox(nIndex), static_cast<LPARAM>(dwItemData)));
}
void* CListBox::GetItemDataPtr(int nIndex) const {
    LRESULT r = ListBoxSend(this, LB_GETITEMDATA, Idx_ListBox(nIndex));
    // The error value is -1 because null is valid item data; callers must compare with it before
    // using the pointer.
    return r == LB_ERR ? reinterpret_cast<void*>(static_cast<INT_PTR>(-1)) : reinterpret_cast<void*>(r);
}
int CListBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
    return static_cast<int>(ListBoxSend(this, LB_GETITEMRECT, Idx_ListBox(nIndex), reinterpret_cast<LPARAM>(lpRect)));
}
int CListBox::GetItemHeight(int nIndex) const { return static_cast<int>(ListBoxSend(this, LB_GETITEMHEIGHT, Idx_ListBox(nIndex))); }
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(ListBoxSend(this, LB_SETITEMHEIGHT, Idx_ListBox(nIndex), cyItemHeight));
}
int CListBox::GetSel(int nIndex) const { return static_cast<int>(ListBoxSend(this, LB_GETSEL, Idx_ListBox(nIndex))); }
int CListBox::GetText(int nIndex, LPTSTR lpszBuffer) const {
    return static_cast<int>(ListBoxSend(this, LB_GETTEXT, Idx_ListBox(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString& rString) const {
    // Asking for the length first sizes the buffer and also shows whether the item exists; a
    // missing item gives an empty string.
    int n = GetTextLen(nIndex);
    if (n < 0) {
        rString.Empty();
        return;
    }
    std::string buf(static_cast<std::size_t>(n) + 1, '\0');
    GetText(nIndex, buf.data());
    // Cuts off the end zero that GetText wrote, which would otherwise count as part of the
    // std::string.
    buf.resize(static_cast<std::size_t>(n));
    rString = buf;
}
int CListBox::GetTextLen(int nIndex) const { return static_cast<int>(ListBoxSend(this, LB_GETTEXTLEN, Idx_ListBox(nIndex))); }
int CListBox::GetCurSel() const { return static_cast<int>(ListBoxSend(this, LB_GETCURSEL)); }
int CListBox::SetCurSel(int nSelect) { return static_cast<int>(ListBoxSend(this, LB_SETCURSEL, Idx_ListBox(nSelect))); }
int CListBox::SetSel(int nIndex, BOOL bSelect) { return static_cast<int>(ListBoxSend(this, LB_SETSEL, bSelect, nIndex)); }
int CListBox::GetSelCount() const { return static_cast<int>(ListBoxSend(this, LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
    return static_cast<int>(ListBoxSend(this, LB_GETSELITEMS, Idx_ListBox(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
    return static_cast<int>(ListBoxSend(this, LB_SELITEMRANGEEX, Idx_ListBox(bSelect ? nFirstItem : nLastItem), bSelect ? nLastItem : nFirstItem));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(ListBoxSend(this, LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) { return static_cast<int>(ListBoxSend(this, LB_SETCARETINDEX, Idx_ListBox(nIndex), bScroll)); }
int CListBox::GetAnchorIndex() const { return static_cast<int>(ListBoxSend(this, LB_GETANCHORINDEX)); }
void CListBox::SetAnchorIndex(int nIndex) { ListBoxSend(this, LB_SETANCHORINDEX, Idx_ListBox(nIndex)); }
int CListBox::AddString(LPCTSTR lpszItem) { return static_cast<int>(ListBoxSend(this, LB_ADDSTRING, 0, Str_ListBox(lpszItem))); }
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(ListBoxSend(this, LB_DELETESTRING, nIndex)); }
int CListBox::InsertString(int nIndex, LPCTSTR lpszItem) {
    return static_cast<int>(ListBoxSend(this, LB_INSERTSTRING, Idx_ListBox(nIndex), Str_ListBox(lpszItem)));
}
void CListBox::ResetContent() { ListBoxSend(this, LB_RESETCONTENT); }
int CListBox::FindString(int nStartAfter, LPCTSTR lpszItem) const {
    return static_cast<int>(ListBoxSend(this, LB_FINDSTRING, Idx_ListBox(nStartAfter), Str_ListBox(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return static_cast<int>(ListBoxSend(this, LB_FINDSTRINGEXACT, Idx_ListBox(nIndexStart), Str_ListBox(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, LPCTSTR lpszItem) {
    return static_cast<int>(ListBoxSend(this, LB_SELECTSTRING, Idx_ListBox(nStartAfter), Str_ListBox(lpszItem)));
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    // The coordinates travel as 16-bit halves, which the handler reads back with their sign.
    // Without a window, LB_ERR splits into index 65535 with outside set.
    DWORD r = static_cast<DWORD>(ListBoxSend(this, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y))));
    bOutside = HIWORD(r) != 0;
    return LOWORD(r);
}
BOOL CListBox::SetTabStops(int nTabStops, LPINT rgTabStops) {
    return static_cast<BOOL>(ListBoxSend(this, LB_SETTABSTOPS, Idx_ListBox(nTabStops), reinterpret_cast<LPARAM>(rgTabStops)));
}
void CListBox::SetColumnWidth(int cxWidth) { ListBoxSend(this, LB_SETCOLUMNWIDTH, Idx_ListBox(cxWidth)); }

// ---- CCheckListBox --------------------------------------------------------------------------------

void CCheckListBox::PreSubclassWindow() {
    // Until this runs, the state counts as a plain list box and UserCheck refuses clicks. A style
    // set before there was a window was kept in m_nStyle and is handed over here.
    if (auto* s = CtlOf<ListBoxState>(this)) {
        s->checkBoxes = true;
        s->checkStyle = m_nStyle;
        kv_ui::Changed(this);
    }
}

void CCheckListBox::SetCheckStyle(UINT nStyle) {
    m_nStyle = nStyle;
    if (auto* s = CtlOf<ListBoxState>(this)) s->checkStyle = nStyle;
}

UINT CCheckListBox::GetCheckStyle() { return m_nStyle; }

void CCheckListBox::SetCheck(int nIndex, int nCheck) {
    auto* s = CtlOf<ListBoxState>(this);
    if (!s || !s->Item(nIndex)) return;
    // Writes straight to the item, so it works on disabled items too and sends no CLBN_CHKCHANGE.
    // The value is stored as given.
    s->Item(nIndex)->check = nCheck;
    kv_ui::Changed(this);
}

int CCheckListBox::GetCheck(int nIndex) {
    auto* s = CtlOf<ListBoxState>(this);
    // -1 tells a missing window or item apart from 0, an unchecked one.
    return s && s->Item(nIndex) ? s->Item(nIndex)->check : -1;
}

void CCheckListBox::Enable(int nIndex, BOOL bEnabled) {
    auto* s = CtlOf<ListBoxState>(this);
    if (!s || !s->Item(nIndex)) return;
    // The flag stops clicks on the check box only; UserSelect does not look at it, so the item can
    // still be selected.
    s->Item(nIndex)->enabled = bEnabled != 0;
    kv_ui::Changed(this);
}

BOOL CCheckListBox::IsEnabled(int nIndex) {
    auto* s = CtlOf<ListBoxState>(this);
    return s && s->Item(nIndex) && s->Item(nIndex)->enabled;
}

// The parent hands owner-draw messages back to the control through this method, so a derived class
// can draw and size its own items in DrawItem and MeasureItem. TRUE tells the caller that the
// message is dealt with; pResult may be null.
BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
