/*
 * Implements the combo box: ComboState keeps the items, the selection, the edit text and the
 * drop-down flag, and CComboBox turns its calls into messages to it. In the drop-down list style
 * the shown text is that of the selected item; in the other styles it is a separate edit string.
 * User actions enter through UserSelect and UserSetText, which notify the parent, while a
 * selection made by message does not. Those notifications run application code that may destroy
 * the window, so the handle is tested again before further use.
 */
#include "platform/ui/ComboBox.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/ListItems.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

using kv_ui::Changed;
using kv_ui::NotifyParent;

// The low two bits hold a number: CBS_SIMPLE 1, CBS_DROPDOWN 2, CBS_DROPDOWNLIST 3. A plain bit
// test against 3 would match all of them.
bool IsList(const CWnd* w) { return (w->GetStyle() & 0x3) == CBS_DROPDOWNLIST; }

class ComboState : public kv_ui::CtlState {
public:
    kv_ui::ListItems list;
    // Index of the selected item, or -1 for none. Inserting or deleting before it must shift it,
    // or it would point at another item.
    int cur = -1;
    // Select fills this in every style, but Shown ignores it in the drop-down list style.
    CString edit;
    bool dropped = false;
    // Applied to typed text in UserSetText; text set with WM_SETTEXT is not cut.
    int editLimit = 0x7FFFFFFE;
    // Character offsets of the selection, with the end excluded. Equal values mean a caret with
    // nothing selected.
    int editStart = 0, editEnd = 0;
    int droppedWidth = 0;
    int itemHeight = 16;
    int top = 0;
    int extent = 0;

    CString Shown(const CWnd* w) const {
        if (IsList(w)) return list.Valid(cur) ? list.items[static_cast<std::size_t>(cur)].text : CString();
        return edit;
    }

    // Sets the selection and the edit text together and marks the whole text: choosing "Red" gives
    // the range 0 to 3. An invalid index clears both. It neither calls Changed nor notifies the
    // parent, which is left to the callers.
    void Select(int i) {
        cur = list.Valid(i) ? i : -1;
        edit = cur >= 0 ? list.items[static_cast<std::size_t>(cur)].text : CString();
        editStart = 0;
        editEnd = edit.GetLength();
    }

    LRESULT WndProc(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = true;
        // Called only in cases where lParam is a string; for other messages it may be a number or
        // an output buffer. Null is read as an empty string.
        auto text = [&] { return CString(lParam ? reinterpret_cast<LPCTSTR>(lParam) : ""); };
        switch (msg) {
        case WM_SETTEXT: {
            if (IsList(w)) {
                // A drop-down list cannot show free text, so setting the text means selecting the
                // item that equals it. Without a match the selection stays as it was.
                int i = list.Find(-1, text(), true);
                if (i < 0) return CB_ERR;
                Select(i);
            } else {
                edit = text();
            }
            Changed(w);
            return TRUE;
        }
        case WM_GETTEXT: {
            // Size 0 must be turned away here, since wParam - 1 below would wrap around to a huge
            // unsigned value.
            if (wParam == 0 || !lParam) return 0;
            CString s = Shown(w);
            // The buffer size includes the terminator. With size 4 and the text "Green", 3
            // characters are copied, the buffer holds "Gre" and the result is 3.
            std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(s.GetLength()), wParam - 1);
            std::memcpy(reinterpret_cast<char*>(lParam), s.GetString(), n);
            reinterpret_cast<char*>(lParam)[n] = '\0';
            return static_cast<LRESULT>(n);
        }
        case WM_GETTEXTLENGTH: return Shown(w).GetLength();
        case CB_ADDSTRING: {
            CString s = text();
            int pos = (w->GetStyle() & CBS_SORT) ? list.SortedPos(s) : list.Count();
            list.Insert(pos, s);
            // Keeps the same item selected: with cur at 2, an insertion at 1 moves it to 3.
            if (cur >= pos) ++cur;
            Changed(w);
            return pos;
        }
        case CB_INSERTSTRING: {
            int pos = static_cast<int>(static_cast<INT_PTR>(wParam));
            // An index equal to the count appends. A negative one passes this test, and the
            // position that Insert returns is used from then on. CBS_SORT is not consulted here.
            if (pos > list.Count()) return CB_ERR;
            pos = list.Insert(pos, text());
            if (cur >= pos) ++cur;
            Changed(w);
            return pos;
        }
        case CB_DELETESTRING: {
            int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (!list.Valid(i)) return CB_ERR;
            list.items.erase(list.items.begin() + i);
            // Deleting the selected item leaves no selection; deleting an earlier one moves the
            // index down, so cur 3 becomes 2 when item 1 goes.
            if (cur == i)
                cur = -1;
            else if (cur > i)
                --cur;
            Changed(w);
            // Success returns the number of items left, not the deleted index.
            return list.Count();
        }
        case CB_RESETCONTENT:
            list.items.clear();
            cur = -1;
            edit.Empty();
            Changed(w);
            return CB_OKAY;
        case CB_GETCOUNT: return list.Count();
        case CB_GETCURSEL: return cur;
        case CB_SETCURSEL: {
            int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            Select(i);
            Changed(w);
            // Passing -1 is the way to clear the selection. It returns CB_ERR although the
            // clearing was done, so callers cannot take that result as a failure.
            return list.Valid(i) ? i : CB_ERR;
        }
        case CB_GETLBTEXT: {
            int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (!list.Valid(i) || !lParam) return CB_ERR;
            const CString& s = list.items[static_cast<std::size_t>(i)].text;
            // Copies the terminator too. The message carries no buffer size, so the caller must
            // provide CB_GETLBTEXTLEN + 1 characters.
            std::memcpy(reinterpret_cast<char*>(lParam), s.GetString(), static_cast<std::size_t>(s.GetLength()) + 1);
            return s.GetLength();
        }
        case CB_GETLBTEXTLEN: {
            int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            return list.Valid(i) ? list.items[static_cast<std::size_t>(i)].text.GetLength() : CB_ERR;
        }
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT: {
            int i = list.Find(static_cast<int>(static_cast<INT_PTR>(wParam)), text(), msg == CB_FINDSTRINGEXACT);
            return i < 0 ? CB_ERR : i;
        }
        case CB_SELECTSTRING: {
            int i = list.Find(static_cast<int>(static_cast<INT_PTR>(wParam)), text(), false);
            // A failed search leaves the selection and the edit text untouched.
            if (i < 0) return CB_ERR;
            Select(i);
            Changed(w);
            return i;
        }
        case CB_GETITEMDATA: {
            int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            // CB_ERR is -1, so an item whose data is -1 cannot be told apart from a bad index.
            return list.Valid(i) ? static_cast<LRESULT>(list.items[static_cast<std::size_t>(i)].data) : CB_ERR;
        }
        case CB_SETITEMDATA: {
            int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (!list.Valid(i)) return CB_ERR;
            list.items[static_cast<std::size_t>(i)].data = static_cast<DWORD_PTR>(lParam);
            return CB_OKAY;
        }
        case CB_SHOWDROPDOWN:
            // Only a real change notifies the parent, so showing an open list again is silent. The
            // flag is set first, so a CBN_DROPDOWN handler already sees the list as dropped.
            if (dropped != (wParam != 0)) {
                dropped = wParam != 0;
                Changed(w);
                NotifyParent(w, dropped ? CBN_DROPDOWN : CBN_CLOSEUP);
            }
            return TRUE;
        case CB_GETDROPPEDSTATE: return dropped;
        // A limit of 0 restores the largest one; it does not forbid typing.
        case CB_LIMITTEXT: editLimit = wParam ? static_cast<int>(wParam) : 0x7FFFFFFE; return TRUE;
        case CB_GETEDITSEL:
            if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(editStart);
            if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(editEnd);
            // The packed result has 16 bits per offset, so 70000 comes back as 4464. The two
            // optional output pointers receive the full values.
            return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(editStart), static_cast<WORD>(editEnd)));
        case CB_SETEDITSEL: {
            if (IsList(w)) return CB_ERR;
            // Going through short turns the word 0xFFFF back into -1. A negative end means the end
            // of the text, so 0 and -1 on "Green" select 0 to 5. Larger offsets are limited to the
            // text length.
            int a = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
            int b = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
            editStart = a < 0 ? 0 : std::min(a, edit.GetLength());
            editEnd = b < 0 ? edit.GetLength() : std::min(b, edit.GetLength());
            return TRUE;
        }
        case CB_SETDROPPEDWIDTH: droppedWidth = static_cast<int>(wParam); return droppedWidth;
        case CB_GETDROPPEDWIDTH: return droppedWidth;
        case CB_SETITEMHEIGHT: itemHeight = static_cast<int>(lParam); return 0;
        case CB_GETITEMHEIGHT: return itemHeight;
        case CB_GETTOPINDEX: return top;
        case CB_SETTOPINDEX: {
            int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (!list.Valid(i)) return CB_ERR;
            top = i;
            return 0;
        }
        case CB_SETHORIZONTALEXTENT: extent = static_cast<int>(wParam); return 0;
        case WM_COPY:
        case WM_CUT:
            // Cut shares this step with copy, and it must come before the removal below, which
            // discards the selected text.
            if (!IsList(w) && editEnd > editStart) AfxSetClipboardText(edit.Mid(editStart, editEnd - editStart));
            if (msg == WM_CUT && !IsList(w)) {
                // Removes the range and puts the caret where it began: "Green" with 1 to 3
                // selected becomes "Gen" with the caret at 1.
                edit = edit.Left(editStart) + edit.Mid(editEnd);
                editEnd = editStart;
                Changed(w);
            }
            return 0;
        case WM_PASTE:
        case WM_CLEAR: {
            if (IsList(w)) return 0;
            CString clip;
            // Clearing is handled as pasting an empty string, as clip stays empty for WM_CLEAR. If
            // the clipboard gives no text, the selection is kept.
            if (msg == WM_PASTE && !AfxGetClipboardText(clip)) return 0;
            // Must run before the offsets change on the next line. Pasting "ol" over 1 to 3 in
            // "Green" gives "Golen" and the caret at 1 + 2 = 3.
            edit = edit.Left(editStart) + clip + edit.Mid(editEnd);
            editStart = editEnd = editStart + clip.GetLength();
            Changed(w);
            return 0;
        }
        case WM_SETFOCUS: NotifyParent(w, CBN_SETFOCUS); return 0;
        case WM_KILLFOCUS: NotifyParent(w, CBN_KILLFOCUS); return 0;
        // Claims the arrow keys and characters, so that the dialog does not use the arrows to move
        // between controls.
        case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
        default: handled = false; return 0;
        }
    }

    // Choosing an item from the drop-down list with the mouse.
    bool UserSelect(CWnd* w, int nIndex) override {
        // False means there is no such item. Once the index is accepted the result is true, even
        // if a handler destroys the window on the way.
        if (!list.Valid(nIndex)) return false;
        // Kept for the IsWindow tests below: after a handler has destroyed the window, neither w
        // nor the fields of this object may be used.
        HWND h = w->m_hWnd;
        if (CWnd::GetFocus() != w) w->SetFocus();
        if (!IsWindow(h)) return true;
        // Must be read before CB_SHOWDROPDOWN, which sets dropped. It decides later whether this
        // call closes the list again.
        bool wasDropped = dropped;
        if ((w->GetStyle() & 0x3) != CBS_SIMPLE) w->SendMessage(CB_SHOWDROPDOWN, TRUE);
        if (!IsWindow(h)) return true;
        // Compared before Select overwrites cur. Picking the item that is already selected sends
        // CBN_SELENDOK but no CBN_SELCHANGE.
        bool changed = nIndex != cur;
        Select(nIndex);
        Changed(w);
        NotifyParent(w, CBN_SELENDOK);
        if (!IsWindow(h)) return true;
        // Closes the list if it was closed at the start. From a closed list the parent thus gets
        // CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP and, for a new item, CBN_SELCHANGE, in that
        // order.
        if (!wasDropped) w->SendMessage(CB_SHOWDROPDOWN, FALSE);
        if (changed && IsWindow(h)) NotifyParent(w, CBN_SELCHANGE);
        return true;
    }

    // Typing into the edit of a drop-down combo box.
    bool UserSetText(CWnd* w, const CString& text) override {
        if (IsList(w)) return false;
        HWND h = w->m_hWnd;
        if (CWnd::GetFocus() != w) w->SetFocus();
        if (!IsWindow(h)) return true;
        // Text over the limit is cut, not refused: with a limit of 3, "Green" is stored as "Gre"
        // and the caret goes to 3.
        edit = text.GetLength() > editLimit ? text.Left(editLimit) : text;
        editStart = editEnd = edit.GetLength();
        Changed(w);
        // Both notifications come after the text is stored, so their handlers read the new text.
        // The second is dropped if the first handler destroyed the window.
        NotifyParent(w, CBN_EDITUPDATE);
        if (IsWindow(h)) NotifyParent(w, CBN_EDITCHANGE);
        return true;
    }
};

// Its global instance registers the class during static initialization, with one factory for the
// state and one for the wrapper.
struct ComboBoxRegistrar {
    ComboBoxRegistrar() {
        kv_ui::RegisterControlClass({WC_COMBOBOX, [] { return std::make_unique<ComboState>(); }, [] { return new CComboBox; }});
    }
} g_ComboBoxRegistrar;

// Without a window the result is CB_ERR, so the index and count getters return -1 before creation.
LRESULT ComboBoxSend(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return w->m_hWnd ? ::SendMessage(w->m_hWnd, msg, wp, lp) : CB_ERR;
}
// Widens through a signed type, so that -1 is still -1 when WndProc casts it back.
WPARAM Idx(int i) { return static_cast<WPARAM>(static_cast<INT_PTR>(i)); }
LPARAM Str(LPCTSTR s) { return reinterpret_cast<LPARAM>(s ? s : ""); }

} // namespace

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_COMBOBOX, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CComboBox::GetCount() const { return static_cast<int>(ComboBoxSend(this, CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(ComboBoxSend(this, CB_GETCURSEL)); }
int CComboBox::SetCurSel(int nSelect) { return static_cast<int>(ComboBoxSend(this, CB_SETCURSEL, Idx(nSelect))); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(ComboBoxSend(this, CB_GETEDITSEL)); }
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
    // A position of -1 travels as the word 0xFFFF. The comparison with TRUE is needed because
    // CB_ERR is non-zero and would otherwise pass for success.
    return ComboBoxSend(this, CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(nStartChar), static_cast<WORD>(nEndChar))) == TRUE;
}
BOOL CComboBox::LimitText(int nMaxChars) { return static_cast<BOOL>(ComboBoxSend(this, CB_LIMITTEXT, Idx(nMaxChars))); }
DWORD_PTR CComboBox::GetItemData(int nIndex) const { return static_cast<DWORD_PTR>(ComboBoxSend(this, CB_GETITEMDATA, Idx(nIndex))); }
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(ComboBoxSend(this, CB_SETITEMDATA, Idx(nIndex), static_cast<LPARAM>(dwItemData)));
}
void* CComboBox::GetItemDataPtr(int nIndex) const {
    LRESULT r = ComboBoxSend(this, CB_GETITEMDATA, Idx(nIndex));
    // An error yields the pointer value -1, not null, as null is valid item data. Callers must
    // compare with -1 before using the pointer.
    return r == CB_ERR ? reinterpret_cast<void*>(static_cast<INT_PTR>(-1)) : reinterpret_cast<void*>(r);
}
int CComboBox::SetItemDataPtr(int nIndex, void* pData) { return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData)); }
int CComboBox::GetLBText(int nIndex, LPTSTR lpszText) const {
    return static_cast<int>(ComboBoxSend(this, CB_GETLBTEXT, Idx(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
    int n = GetLBTextLen(nIndex);
    // A negative length covers both a bad index and a missing window.
    if (n < 0) {
        rString.Empty();
        return;
    }
    // One character more than the length, because the handler also writes the terminator. For
    // "Red" the buffer has 4 characters and is then cut to 3.
    std::string buf(static_cast<std::size_t>(n) + 1, '\0');
    GetLBText(nIndex, buf.data());
    buf.resize(static_cast<std::size_t>(n));
    rString = buf;
}
int CComboBox::GetLBTextLen(int nIndex) const { return static_cast<int>(ComboBoxSend(this, CB_GETLBTEXTLEN, Idx(nIndex))); }
int CComboBox::AddString(LPCTSTR lpszString) { return static_cast<int>(ComboBoxSend(this, CB_ADDSTRING, 0, Str(lpszString))); }
int CComboBox::InsertString(int nIndex, LPCTSTR lpszString) {
    return static_cast<int>(ComboBoxSend(this, CB_INSERTSTRING, Idx(nIndex), Str(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(ComboBoxSend(this, CB_DELETESTRING, nIndex)); }
void CComboBox::ResetContent() { ComboBoxSend(this, CB_RESETCONTENT); }
int CComboBox::FindString(int nStartAfter, LPCTSTR lpszString) const {
    return static_cast<int>(ComboBoxSend(this, CB_FINDSTRING, Idx(nStartAfter), Str(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, LPCTSTR lpszFind) const {
    return static_cast<int>(ComboBoxSend(this, CB_FINDSTRINGEXACT, Idx(nIndexStart), Str(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, LPCTSTR lpszString) {
    return static_cast<int>(ComboBoxSend(this, CB_SELECTSTRING, Idx(nStartAfter), Str(lpszString)));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { ComboBoxSend(this, CB_SHOWDROPDOWN, bShowIt); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(ComboBoxSend(this, CB_GETDROPPEDSTATE)); }
int CComboBox::SetDroppedWidth(UINT nWidth) { return static_cast<int>(ComboBoxSend(this, CB_SETDROPPEDWIDTH, nWidth)); }
int CComboBox::GetDroppedWidth() const { return static_cast<int>(ComboBoxSend(this, CB_GETDROPPEDWIDTH)); }
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(ComboBoxSend(this, CB_SETITEMHEIGHT, Idx(nIndex), cyItemHeight));
}
int CComboBox::GetItemHeight(int nIndex) const { return static_cast<int>(ComboBoxSend(this, CB_GETITEMHEIGHT, Idx(nIndex))); }
int CComboBox::GetTopIndex() const { return static_cast<int>(ComboBoxSend(this, CB_GETTOPINDEX)); }
int CComboBox::SetTopIndex(int nIndex) { return static_cast<int>(ComboBoxSend(this, CB_SETTOPINDEX, Idx(nIndex))); }
void CComboBox::SetHorizontalExtent(UINT nExtent) { ComboBoxSend(this, CB_SETHORIZONTALEXTENT, nExtent); }
// This and the three calls below work on the selected range of the edit text and change nothing in
// the drop-down list style.
void CComboBox::Clear() { ComboBoxSend(this, WM_CLEAR); }
void CComboBox::Copy() { ComboBoxSend(this, WM_COPY); }
void CComboBox::Cut() { ComboBoxSend(this, WM_CUT); }
void CComboBox::Paste() { ComboBoxSend(this, WM_PASTE); }
