/*
 * Keeps the tabs of a tab control in a TabState bound to the window and answers the CTabCtrl calls
 * from it; without that state a call gives a neutral answer (0, -1, FALSE or null). The selected
 * and focused tabs are held as indexes, so inserting and deleting must shift them along with the
 * tabs. A choice by the user goes through UserSelect, which asks and then tells the parent, while
 * SetCurSel writes the same indexes silently. Tab rectangles are worked out from the text lengths,
 * and HitTest searches those same rectangles.
 */
#include "platform/ui/TabCtrl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/ui/ImageList.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

namespace {

struct Tab {
    CString text;
    int image = -1;
    LPARAM lParam = 0;
    DWORD state = 0;
};

class TabState : public kv_ui::CtlState {
public:
    std::vector<Tab> tabs;
    // Index into tabs, or -1 when no tab is selected.
    int cur = -1;
    int focus = -1;
    HIMAGELIST list = nullptr;

    bool Valid(int i) const { return i >= 0 && i < static_cast<int>(tabs.size()); }

    // Claims just the arrow keys from the dialog; other messages are left unhandled.
    LRESULT WndProc(CWnd*, UINT msg, WPARAM, LPARAM, bool& handled) override {
        handled = msg == WM_GETDLGCODE;
        return handled ? DLGC_WANTARROWS : 0;
    }

    // The result tells whether nIndex names a tab, not whether the selection moved: a refused
    // change and a press on the current tab also give true.
    bool UserSelect(CWnd* w, int nIndex) override {
        if (!Valid(nIndex)) return false;
        if (nIndex == cur) return true;
        HWND h = w->m_hWnd;
        NMHDR hdr{};
        if (kv_ui::SendNotify(w, hdr, TCN_SELCHANGING)) return true;
        // The TCN_SELCHANGING handler may have destroyed the window or deleted tabs, so the state
        // is fetched again and the index checked again before it is used.
        auto* s = IsWindow(h) ? kv_ui::CtlOf<TabState>(w) : nullptr;
        if (!s || !s->Valid(nIndex)) return true;
        s->cur = s->focus = nIndex;
        kv_ui::Changed(w);
        NMHDR done{};
        kv_ui::SendNotify(w, done, TCN_SELCHANGE);
        return true;
    }
};

// Its constructor runs at static initialization and registers the window class with one factory
// for the state and one for the control object.
struct TabCtrlRegistrar {
    TabCtrlRegistrar() {
        kv_ui::RegisterControlClass({WC_TABCONTROL, [] { return std::make_unique<TabState>(); }, [] { return new CTabCtrl; }});
    }
} g_TabCtrlRegistrar;

} // namespace

using kv_ui::CtlOf;

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_TABCONTROL, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CTabCtrl::GetItemCount() const {
    auto* s = CtlOf<TabState>(this);
    return s ? static_cast<int>(s->tabs.size()) : 0;
}

BOOL CTabCtrl::GetItem(int nItem, TCITEM* p) const {
    auto* s = CtlOf<TabState>(this);
    if (!s || !p || !s->Valid(nItem)) return FALSE;
    const Tab& t = s->tabs[static_cast<std::size_t>(nItem)];
    if ((p->mask & TCIF_TEXT) && p->pszText && p->cchTextMax > 0) {
        // One byte is kept for the terminator: with cchTextMax 4, "General" is copied as "Gen".
        int n = std::min(t.text.GetLength(), p->cchTextMax - 1);
        std::memcpy(p->pszText, t.text.GetString(), static_cast<std::size_t>(n));
        p->pszText[n] = '\0';
    }
    if (p->mask & TCIF_IMAGE) p->iImage = t.image;
    if (p->mask & TCIF_PARAM) p->lParam = t.lParam;
    if (p->mask & TCIF_STATE) p->dwState = t.state & p->dwStateMask;
    return TRUE;
}

BOOL CTabCtrl::SetItem(int nItem, TCITEM* p) {
    auto* s = CtlOf<TabState>(this);
    if (!s || !p || !s->Valid(nItem)) return FALSE;
    Tab& t = s->tabs[static_cast<std::size_t>(nItem)];
    if (p->mask & TCIF_TEXT) t.text = p->pszText ? p->pszText : "";
    if (p->mask & TCIF_IMAGE) t.image = p->iImage;
    if (p->mask & TCIF_PARAM) t.lParam = p->lParam;
    // Replaces just the bits in dwStateMask: state 3 with mask 1 and new state 0 becomes 2.
    if (p->mask & TCIF_STATE) t.state = (t.state & ~p->dwStateMask) | (p->dwState & p->dwStateMask);
    kv_ui::Changed(this);
    return TRUE;
}

LONG CTabCtrl::InsertItem(int nItem, TCITEM* p) {
    auto* s = CtlOf<TabState>(this);
    if (!s || !p || nItem < 0) return -1;
    Tab t;
    if (p->mask & TCIF_TEXT) t.text = p->pszText ? p->pszText : "";
    if (p->mask & TCIF_IMAGE) t.image = p->iImage;
    if (p->mask & TCIF_PARAM) t.lParam = p->lParam;
    // An index past the end appends: 9 in a control of three tabs inserts at 3, and 3 is returned.
    int pos = std::min(nItem, static_cast<int>(s->tabs.size()));
    s->tabs.insert(s->tabs.begin() + pos, t);
    // Keeps the same tab selected: with cur 1, inserting at 1 makes it 2. The shift must come
    // before the test for -1; the other way round, the first tab of an empty control would be
    // given index 1.
    if (s->cur >= pos) ++s->cur;
    if (s->cur < 0) s->cur = 0;
    if (s->focus >= pos) ++s->focus;
    kv_ui::Changed(this);
    return pos;
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) { return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0); }

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage) {
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}

LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam) {
    TCITEM it{};
    it.mask = nMask;
    it.pszText = const_cast<LPSTR>(lpszItem);
    it.iImage = nImage;
    it.lParam = lParam;
    return InsertItem(nItem, &it);
}

BOOL CTabCtrl::DeleteItem(int nItem) {
    auto* s = CtlOf<TabState>(this);
    if (!s || !s->Valid(nItem)) return FALSE;
    s->tabs.erase(s->tabs.begin() + nItem);
    // An index on the deleted tab becomes -1 and no neighbour takes over; one behind it moves
    // down, so deleting tab 1 turns 3 into 2.
    for (int* p : {&s->cur, &s->focus}) {
        if (*p == nItem)
            *p = -1;
        else if (*p > nItem)
            --*p;
    }
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CTabCtrl::DeleteAllItems() {
    auto* s = CtlOf<TabState>(this);
    if (!s) return FALSE;
    s->tabs.clear();
    s->cur = s->focus = -1;
    kv_ui::Changed(this);
    return TRUE;
}

int CTabCtrl::GetCurSel() const {
    auto* s = CtlOf<TabState>(this);
    return s ? s->cur : -1;
}

int CTabCtrl::SetCurSel(int nItem) {
    auto* s = CtlOf<TabState>(this);
    if (!s || !s->Valid(nItem)) return -1;
    int old = s->cur;
    s->cur = s->focus = nItem;
    kv_ui::Changed(this);
    return old;
}

int CTabCtrl::GetCurFocus() const {
    auto* s = CtlOf<TabState>(this);
    return s ? s->focus : -1;
}

void CTabCtrl::SetCurFocus(int nItem) {
    if (auto* s = CtlOf<TabState>(this); s && s->Valid(nItem)) s->focus = nItem;
}

CImageList* CTabCtrl::SetImageList(CImageList* pImageList) {
    auto* s = CtlOf<TabState>(this);
    if (!s) return nullptr;
    HIMAGELIST old = s->list;
    // Just the handle is kept; the list is not destroyed here when it is replaced.
    s->list = pImageList ? pImageList->GetSafeHandle() : nullptr;
    kv_ui::Changed(this);
    return old ? CImageList::FromHandle(old) : nullptr;
}

CImageList* CTabCtrl::GetImageList() const {
    auto* s = CtlOf<TabState>(this);
    return s && s->list ? CImageList::FromHandle(s->list) : nullptr;
}

BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
    auto* s = CtlOf<TabState>(this);
    if (!s || !lpRect || !s->Valid(nItem)) return FALSE;
    // Tabs lie side by side from x = 2, with 6 pixels a character plus 12: after "One" (2 to 32),
    // "Three" spans 32 to 74.
    int x = 2;
    for (int i = 0; i < nItem; ++i) x += s->tabs[static_cast<std::size_t>(i)].text.GetLength() * 6 + 12;
    int w = s->tabs[static_cast<std::size_t>(nItem)].text.GetLength() * 6 + 12;
    *lpRect = CRect(x, 2, x + w, KV_TAB_HEIGHT);
    return TRUE;
}

// The top edge moves by 23 (tab height 21 plus 2) and the others by 4: the display rectangle (10,
// 30, 100, 80) enlarges to (6, 7, 104, 84).
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
    if (!lpRect) return;
    CRect r(*lpRect);
    if (bLarger)
        r.InflateRect(4, KV_TAB_HEIGHT + 2, 4, 4);
    else
        r.DeflateRect(4, KV_TAB_HEIGHT + 2, 4, 4);
    *lpRect = r;
}

int CTabCtrl::HitTest(TCHITTESTINFO* p) const {
    if (!p) return -1;
    for (int i = 0; i < GetItemCount(); ++i) {
        CRect r;
        GetItemRect(i, &r);
        // PtInRect leaves out the right and bottom edges, so the border between two tabs belongs
        // to the right-hand one.
        if (r.PtInRect(p->pt)) {
            p->flags = TCHT_ONITEMLABEL;
            return i;
        }
    }
    p->flags = TCHT_NOWHERE;
    return -1;
}
