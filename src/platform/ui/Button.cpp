/*
 * Implements buttons and statics as state objects that answer the standard control messages, with
 * CButton and CStatic as thin wrappers on top. A global registrar gives the window core two
 * factories per class name, one for the state object and one for the wrapper. Wrapper calls become
 * messages to the state's WndProc, so code that sends BM_ or STM_ messages itself works on the
 * same fields. A new check, pushed flag or image is reported through Changed, and clicks reach the
 * parent through NotifyParent. Owner drawing runs the other way: WM_DRAWITEM arrives at the
 * wrapper's OnChildNotify, which calls DrawItem.
 */
#include "platform/ui/Button.h"

#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)

namespace {

using kv_ui::Changed;
using kv_ui::Core;
using kv_ui::NotifyParent;

// The kinds are numbers under the mask, not separate flags, so callers compare with ==.
// BS_AUTOCHECKBOX is 3, for example, and a bit test for BS_DEFPUSHBUTTON (1) would match it too.
DWORD TypeOf(const CWnd* w) { return w->GetStyle() & BS_TYPEMASK; }

bool IsCheckable(DWORD type) {
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_RADIOBUTTON || type == BS_3STATE ||
           type == BS_AUTO3STATE || type == BS_AUTORADIOBUTTON;
}

bool IsRadio(DWORD type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

// One class serves all button kinds. The kind is read from the window style on each message, so a
// changed style takes effect at once, and the stored check survives while a kind without a check
// reports BST_UNCHECKED.
class ButtonState : public kv_ui::CtlState {
public:
    int check = BST_UNCHECKED;
    bool pushed = false;
    bool focus = false;
    // Indexed directly by the message's wParam, since IMAGE_BITMAP is 0 and IMAGE_ICON is 1. A
    // button can hold both at once; the handles are stored here and not deleted.
    HANDLE image[2] = {nullptr, nullptr};  // IMAGE_BITMAP, IMAGE_ICON

    LRESULT WndProc(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        // Assumed true for the cases below; the default case resets it to tell the caller that the
        // message was not taken here.
        handled = true;
        DWORD type = TypeOf(w);
        switch (msg) {
        case BM_GETCHECK: return IsCheckable(type) ? check : BST_UNCHECKED;
        case BM_SETCHECK: {
            if (!IsCheckable(type)) return 0;
            int v = static_cast<int>(wParam);
            // Two-state kinds reduce any non-zero value to BST_CHECKED: SetCheck(2) stores 1 on a
            // check box but 2 on a three-state button.
            if (type != BS_3STATE && type != BS_AUTO3STATE) v = v ? BST_CHECKED : BST_UNCHECKED;
            // An unchanged value causes no Changed call, so unchecking a radio twice, as Click may
            // do, costs nothing. No BN_CLICKED is sent from here either; that belongs to Click.
            if (v != check) {
                check = v;
                Changed(w);
            }
            return 0;
        }
        case BM_GETSTATE:
            // The check value sits in the low two bits, below BST_PUSHED (4) and BST_FOCUS (8). A
            // checked box with the focus therefore returns 1 | 8 = 9.
            return (IsCheckable(type) ? check : 0) | (pushed ? BST_PUSHED : 0) | (focus ? BST_FOCUS : 0);
        case BM_SETSTATE:
            pushed = wParam != 0;
            Changed(w);
            return 0;
        case BM_SETSTYLE:
            w->ModifyStyle(BS_TYPEMASK, static_cast<DWORD>(wParam) & BS_TYPEMASK);
            return 0;
        case BM_SETIMAGE: {
            // wParam is unsigned, so this one upper bound keeps the index inside the two-element
            // array.
            if (wParam > IMAGE_ICON) return 0;
            HANDLE old = image[wParam];
            image[wParam] = reinterpret_cast<HANDLE>(lParam);
            Changed(w);
            return reinterpret_cast<LRESULT>(old);
        }
        case BM_GETIMAGE: return wParam > IMAGE_ICON ? 0 : reinterpret_cast<LRESULT>(image[wParam]);
        case BM_CLICK: Click(w, type); return 0;
        case WM_GETDLGCODE:
            if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
            if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
            if (type == BS_PUSHBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
            if (type == BS_GROUPBOX) return DLGC_STATIC;
            return DLGC_BUTTON;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The flag is set before the parent is told, so a handler that calls GetState sees the
            // new focus. The parent hears of it only under BS_NOTIFY.
            focus = msg == WM_SETFOCUS;
            if (w->GetStyle() & BS_NOTIFY) NotifyParent(w, focus ? BN_SETFOCUS : BN_KILLFOCUS);
            return 0;
        case WM_LBUTTONUP: Click(w, type); return 0;
        default: handled = false; return 0;
        }
    }

    // A click as the user makes it: focus, the automatic state change, then BN_CLICKED.
    void Click(CWnd* w, DWORD type) {
        // BM_CLICK from code passes this test as well, so a disabled button cannot be clicked by
        // message.
        if (!w->IsWindowEnabled() || type == BS_GROUPBOX) return;
        // Moving the focus runs application handlers that may destroy this window. The saved
        // handle can still be tested afterwards, while w and this object may be gone.
        HWND h = w->m_hWnd;
        if (CWnd::GetFocus() != w) w->SetFocus();
        if (!IsWindow(h)) return;
        switch (type) {
        case BS_AUTOCHECKBOX: check = check ? BST_UNCHECKED : BST_CHECKED; break;
        // Cycles unchecked 0, checked 1, indeterminate 2, then back to 0.
        case BS_AUTO3STATE: check = (check + 1) % 3; break;
        case BS_AUTORADIOBUTTON: {
            check = BST_CHECKED;
            if (CWnd* parent = w->GetParent()) {
                // Walks the group in a circle until it is back at w. With A, B, C in a group and B
                // clicked, it visits C, then A, and stops at B. The null test and the next == s
                // test end the walk where it cannot return to w.
                for (CWnd* s = parent->GetNextDlgGroupItem(w); s && s != w;) {
                    CWnd* next = parent->GetNextDlgGroupItem(s);
                    // The class name is tested first because the same style bits mean something
                    // else on other controls. Radios of the plain BS_RADIOBUTTON kind are left to
                    // the application.
                    if (s->GetClassName().CompareNoCase(WC_BUTTON) == 0 && TypeOf(s) == BS_AUTORADIOBUTTON)
                        s->SendMessage(BM_SETCHECK, BST_UNCHECKED);
                    if (next == s) break;
                    s = next;
                }
                // Hidden or disabled members are skipped by the group walk; uncheck them too.
                for (CWnd* s = parent->GetWindow(GW_CHILD); s; s = s->GetWindow(GW_HWNDNEXT)) {
                    // Skipping w keeps the check that was just set.
                    if (s == w || s->GetClassName().CompareNoCase(WC_BUTTON) != 0 ||
                        TypeOf(s) != BS_AUTORADIOBUTTON)
                        continue;
                    if (SameGroup(parent, w, s)) s->SendMessage(BM_SETCHECK, BST_UNCHECKED);
                }
            }
            break;
        }
        // Push buttons and the non-automatic kinds change no state here; the parent decides on
        // BN_CLICKED.
        default: break;
        }
        // The new check is stored before the parent is notified, so a BN_CLICKED handler reads the
        // final value. The notification stays last because its handler may destroy the window.
        Changed(w);
        NotifyParent(w, BN_CLICKED);
    }

    // Numbers the groups in sibling order and compares the two numbers. The first child opens
    // group 0 even without WS_GROUP. For A, B, C (WS_GROUP), D the numbers are 0, 0, 1, 1, so A
    // and B match while B and C do not.
    static bool SameGroup(CWnd* parent, CWnd* a, CWnd* b) {
        int ga = -1, gb = -1, g = -1;
        for (CWnd* s = parent->GetWindow(GW_CHILD); s; s = s->GetWindow(GW_HWNDNEXT)) {
            if (g < 0 || (s->GetStyle() & WS_GROUP)) ++g;
            if (s == a) ga = g;
            if (s == b) gb = g;
        }
        // A window that is not a child of parent keeps -1, and the ga >= 0 test stops two missing
        // windows from matching.
        return ga >= 0 && ga == gb;
    }
};

// Holds a single picture with its type, unlike a button's two slots: setting an icon replaces a
// bitmap and the other way round.
class StaticState : public kv_ui::CtlState {
public:
    HANDLE image = nullptr;
    UINT imageType = IMAGE_ICON;

    LRESULT WndProc(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = true;
        switch (msg) {
        case STM_SETICON: return Set(w, IMAGE_ICON, reinterpret_cast<HANDLE>(wParam));
        case STM_GETICON: return imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(image) : 0;
        case STM_SETIMAGE: return Set(w, static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam));
        // Returns 0 when the stored picture is of another type, so a bitmap handle is not handed
        // out as an icon.
        case STM_GETIMAGE: return imageType == wParam ? reinterpret_cast<LRESULT>(image) : 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        case WM_LBUTTONUP:
            if (w->GetStyle() & SS_NOTIFY) NotifyParent(w, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (w->GetStyle() & SS_NOTIFY) NotifyParent(w, STN_DBLCLK);
            return 0;
        default: handled = false; return 0;
        }
    }

    LRESULT Set(CWnd* w, UINT type, HANDLE h) {
        // The old handle is returned only if it has the type being set. Replacing a bitmap with an
        // icon therefore returns null.
        HANDLE old = imageType == type ? image : nullptr;
        image = h;
        imageType = type;
        Changed(w);
        return reinterpret_cast<LRESULT>(old);
    }
};

// Registration happens in the constructor of the global below, during static initialization,
// before windows of these classes can be created from main.
struct ButtonRegistrar {
    ButtonRegistrar() {
        kv_ui::RegisterControlClass({WC_BUTTON, [] { return std::make_unique<ButtonState>(); }, [] { return new CButton; }});
        kv_ui::RegisterControlClass({WC_STATIC, [] { return std::make_unique<StaticState>(); }, [] { return new CStatic; }});
    }
} g_ButtonRegistrar;

} // namespace

// ---- CButton --------------------------------------------------------------------------------------

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_BUTTON, lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// Without a window there is no state object to ask, so this returns 0, which is BST_UNCHECKED.
int CButton::GetCheck() const { return m_hWnd ? static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)) : 0; }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck), 0); }
UINT CButton::GetState() const { return m_hWnd ? static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0)) : 0; }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, bHighlight, 0); }
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
// BM_SETSTYLE replaces just the type bits, so flags such as BS_NOTIFY in nStyle have no effect and
// those on the window stay.
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }

// Returns the icon set before, or null, so that the caller can release it if it owns it.
HICON CButton::SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(hIcon)));
}
HICON CButton::GetIcon() const {
    return m_hWnd ? reinterpret_cast<HICON>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_ICON, 0)) : nullptr;
}
HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CButton::GetBitmap() const {
    return m_hWnd ? reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, BM_GETIMAGE, IMAGE_BITMAP, 0)) : nullptr;
}

// ---- CStatic --------------------------------------------------------------------------------------

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_STATIC, lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon) {
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}
HICON CStatic::GetIcon() const {
    return m_hWnd ? reinterpret_cast<HICON>(::SendMessage(m_hWnd, STM_GETICON, 0, 0)) : nullptr;
}
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP CStatic::GetBitmap() const {
    return m_hWnd ? reinterpret_cast<HBITMAP>(::SendMessage(m_hWnd, STM_GETIMAGE, IMAGE_BITMAP, 0)) : nullptr;
}

// Handles the owner-draw request meant for the parent in the button itself. TRUE reports it as
// done; pResult is optional. Other messages go on to CWnd.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// Same path as for CButton, ending in the static's own DrawItem.
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        if (pResult) *pResult = TRUE;
        return TRUE;
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
