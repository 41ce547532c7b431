/*
 * Carries out user actions on controls by sending window messages or by handing the action to the
 * CtlState behind the control. Actions on a control first pass Usable, which wants a live, visible
 * and enabled window; keys and closing need only a window handle. Since handlers can destroy the
 * window in the middle of an action, functions that act in several steps keep the HWND in a local
 * and test it before going on.
 */
#include "platform/ui/UserInput.h"

#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndCore.h"

namespace {

bool Usable(CWnd* w) { return w && w->GetSafeHwnd() && w->IsWindowVisible() && w->IsWindowEnabled(); }

kv_ui::CtlState* Ctl(CWnd* w) {
    kv_ui::WndCore* c = kv_ui::Core(w);
    return c ? c->ctl.get() : nullptr;
}

bool IsClass_UserInput(CWnd* w, const char* name) { return w->GetClassName().CompareNoCase(name) == 0; }

} // namespace

BOOL AfxUserClick(CWnd* pCtl) {
    if (!Usable(pCtl)) return FALSE;
    if (IsClass_UserInput(pCtl, WC_BUTTON)) {
        pCtl->SendMessage(BM_CLICK);
        return TRUE;
    }
    CRect rc;
    pCtl->GetClientRect(&rc);
    // The click lands in the middle of the client area: 100 by 40 gives the point (50, 20).
    LPARAM pt = MAKELPARAM(static_cast<WORD>(rc.Width() / 2), static_cast<WORD>(rc.Height() / 2));
    HWND h = pCtl->m_hWnd;
    pCtl->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, pt);
    if (IsWindow(h)) pCtl->SendMessage(WM_LBUTTONUP, 0, pt);
    return TRUE;
}

BOOL AfxUserSetText(CWnd* pCtl, LPCTSTR lpszText) {
    if (!Usable(pCtl)) return FALSE;
    kv_ui::CtlState* s = Ctl(pCtl);
    if (!s) return FALSE;
    HWND h = pCtl->m_hWnd;
    if (CWnd::GetFocus() != pCtl) pCtl->SetFocus();
    // Focus handlers may have destroyed the window or its state, so both are looked up again
    // before use.
    if (!IsWindow(h) || !(s = Ctl(pCtl))) return FALSE;
    return s->UserSetText(pCtl, CString(lpszText ? lpszText : ""));
}

BOOL AfxUserSelect(CWnd* pCtl, int nIndex) {
    if (!Usable(pCtl)) return FALSE;
    kv_ui::CtlState* s = Ctl(pCtl);
    return s && s->UserSelect(pCtl, nIndex);
}

BOOL AfxUserSelectText(CWnd* pCtl, LPCTSTR lpszText) {
    if (!Usable(pCtl) || !lpszText) return FALSE;
    int index = -1;
    if (IsClass_UserInput(pCtl, WC_COMBOBOX))
        index = static_cast<int>(pCtl->SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lpszText)));
    else if (IsClass_UserInput(pCtl, WC_LISTBOX))
        index = static_cast<int>(pCtl->SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lpszText)));
    else if (auto* list = dynamic_cast<CListCtrl*>(pCtl)) {
        LVFINDINFO fi{LVFI_STRING, lpszText, 0, {0, 0}, 0};
        index = list->FindItem(&fi);
    }
    // No match leaves index negative, and then nothing is selected.
    return index >= 0 && AfxUserSelect(pCtl, index);
}

BOOL AfxUserCheck(CWnd* pCtl, int nIndex, BOOL bChecked) {
    if (!Usable(pCtl)) return FALSE;
    kv_ui::CtlState* s = Ctl(pCtl);
    return s && s->UserCheck(pCtl, nIndex, bChecked != 0);
}

BOOL AfxUserDoubleClick(CWnd* pCtl, int nIndex) {
    if (!Usable(pCtl)) return FALSE;
    kv_ui::CtlState* s = Ctl(pCtl);
    return s && s->UserDoubleClick(pCtl, nIndex);
}

BOOL AfxUserKey(CWnd* pTarget, UINT nVirtKey) {
    if (!pTarget || !pTarget->GetSafeHwnd()) return FALSE;
    CWnd* focus = CWnd::GetFocus();
    HWND h = (focus && (focus == pTarget || pTarget->IsChild(focus))) ? focus->m_hWnd : pTarget->m_hWnd;
    for (UINT msgId : {static_cast<UINT>(WM_KEYDOWN), static_cast<UINT>(WM_KEYUP)}) {
        if (!IsWindow(h)) break;
        // The key-up value carries repeat count 1 plus bits 30 and 31: the key was down and is now
        // being released.
        MSG msg{h, msgId, nVirtKey, msgId == WM_KEYDOWN ? 1 : static_cast<LPARAM>(0xC0000001u), 0, {0, 0}};
        AfxSetKeyState(static_cast<int>(nVirtKey), msgId == WM_KEYDOWN);
        if (!AfxPreTranslateMessage(&msg)) DispatchMessage(&msg);
    }
    // Key-down may close the window and end the loop early; without this the key would stay
    // recorded as pressed.
    AfxSetKeyState(static_cast<int>(nVirtKey), FALSE);
    return TRUE;
}

BOOL AfxUserClose(CWnd* pWnd) {
    if (!pWnd || !pWnd->GetSafeHwnd()) return FALSE;
    pWnd->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    return TRUE;
}
