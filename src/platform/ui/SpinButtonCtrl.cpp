/*
 * Implements a spin button: SpinState holds the range, position, number base and buddy handle, and
 * CSpinButtonCtrl reaches them by sending UDM_ messages that SpinState::WndProc answers. A click
 * goes through SpinUserClick instead, which lets a UDN_DELTAPOS handler alter or cancel the step
 * before the same state changes. Both paths clamp the new position and write it to the buddy only
 * under UDS_SETBUDDYINT.
 */
#include "platform/ui/SpinButtonCtrl.h"

#include <algorithm>

#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CScrollBar)

namespace {

class SpinState : public kv_ui::CtlState {
public:
    int lower = 100, upper = 0, pos = 0, base = 10;
    HWND buddy = nullptr;

    // The default range runs from 100 down to 0, so the bounds are put in order first, as
    // std::clamp requires. With lower 100 and upper 0, a p of 120 gives 100.
    int Clamp(int p) const { return std::clamp(p, std::min(lower, upper), std::max(lower, upper)); }

    void ShowInBuddy() {
        // The buddy is a bare handle that this state does not own, so its window may have gone
        // since it was set.
        if (!buddy || !IsWindow(buddy)) return;
        CString s;
        if (base == 16)
            s.Format("0x%04X", pos);
        else
            s.Format("%d", pos);
        ::SetWindowText(buddy, s);
    }

    LRESULT WndProc(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = true;
        switch (msg) {
        case UDM_SETRANGE:
            // The upper limit sits in the low word and the lower one in the high word, both
            // signed. pos is left alone; it is clamped the next time it is set.
            upper = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
            lower = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
            return 0;
        case UDM_GETRANGE: return MAKELRESULT(static_cast<WORD>(upper), static_cast<WORD>(lower));
        case UDM_SETRANGE32:
            lower = static_cast<int>(static_cast<INT_PTR>(wParam));
            upper = static_cast<int>(lParam);
            return 0;
        case UDM_GETRANGE32:
            if (wParam) *reinterpret_cast<int*>(wParam) = lower;
            if (lParam) *reinterpret_cast<int*>(lParam) = upper;
            return 0;
        case UDM_SETPOS:
        case UDM_SETPOS32: {
            int old = pos;
            pos = Clamp(msg == UDM_SETPOS ? static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)))
                                          : static_cast<int>(lParam));
            if (w->GetStyle() & UDS_SETBUDDYINT) ShowInBuddy();
            kv_ui::Changed(w);
            return old;
        }
        // Only 16 bits are returned, with zeros above them: a position of -5 reads as 65531, while
        // UDM_GETPOS32 keeps the sign.
        case UDM_GETPOS: return MAKELRESULT(static_cast<WORD>(pos), 0);
        case UDM_GETPOS32:
            // No error can arise here, since the position is read from pos and not parsed from the
            // buddy's text.
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = FALSE;
            return pos;
        case UDM_SETBUDDY: {
            HWND old = buddy;
            buddy = reinterpret_cast<HWND>(wParam);
            return reinterpret_cast<LRESULT>(old);
        }
        case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(buddy);
        case UDM_SETBASE: {
            // Another base leaves the state unchanged and answers 0, which can't be mistaken for a
            // former base.
            if (wParam != 10 && wParam != 16) return 0;
            int old = base;
            base = static_cast<int>(wParam);
            return old;
        }
        case UDM_GETBASE: return base;
        default: handled = false; return 0;
        }
    }
};

struct SpinButtonCtrlRegistrar {
    SpinButtonCtrlRegistrar() {
        kv_ui::RegisterControlClass({UPDOWN_CLASS, [] { return std::make_unique<SpinState>(); }, [] { return new CSpinButtonCtrl; }});
    }
} g_SpinButtonCtrlRegistrar;

LRESULT SpinButtonCtrlSend(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return w->m_hWnd ? ::SendMessage(w->m_hWnd, msg, wp, lp) : 0;
}

} // namespace

namespace kv_ui {
bool SpinUserClick(CWnd* pSpin, int nDelta) {
    auto* s = CtlOf<SpinState>(pSpin);
    // False means the click was not taken at all; a cancelled step still returns true.
    if (!s || !pSpin->IsWindowEnabled()) return false;
    HWND h = pSpin->m_hWnd;
    NMUPDOWN nm{};
    nm.iPos = s->pos;
    nm.iDelta = nDelta;
    if (SendNotify(pSpin, nm.hdr, UDN_DELTAPOS)) return true;
    // The handler may have destroyed the window, so the handle is tested and the state fetched
    // again. nm.iDelta is read only after the notification because the handler may have changed
    // it.
    if (!IsWindow(h) || !(s = CtlOf<SpinState>(pSpin))) return true;
    int next = s->pos + nm.iDelta;
    int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
    // With a range of 0 to 100, a step of 1 from 100 wraps to 0 and a step of -1 from 0 wraps to
    // 100. Without UDS_WRAP, Clamp below stops at the limit.
    if (pSpin->GetStyle() & UDS_WRAP) {
        if (next > hi) next = lo;
        if (next < lo) next = hi;
    }
    s->pos = s->Clamp(next);
    if (pSpin->GetStyle() & UDS_SETBUDDYINT) s->ShowInBuddy();
    Changed(pSpin);
    if (!IsWindow(h)) return true;
    UINT msg = (pSpin->GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
    HWND parent = ::GetParent(h);
    ::SendMessage(parent, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s->pos)), reinterpret_cast<LPARAM>(h));
    // SB_ENDSCROLL is skipped when the spin button was destroyed while the parent handled the new
    // position.
    if (IsWindow(h)) ::SendMessage(parent, msg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(h));
    return true;
}
} // namespace kv_ui

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(UPDOWN_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CSpinButtonCtrl::SetRange(short nLower, short nUpper) {
    SpinButtonCtrlSend(this, UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
    SpinButtonCtrlSend(this, UDM_SETRANGE32, static_cast<WPARAM>(static_cast<INT_PTR>(nLower)), nUpper);
}
void CSpinButtonCtrl::GetRange(int& nLower, int& nUpper) const {
    // The halves go back through short to recover the sign: 0xFFF6 is -10.
    DWORD r = static_cast<DWORD>(SpinButtonCtrlSend(this, UDM_GETRANGE));
    nLower = static_cast<short>(HIWORD(r));
    nUpper = static_cast<short>(LOWORD(r));
}
void CSpinButtonCtrl::GetRange32(int& nLower, int& nUpper) const {
    SpinButtonCtrlSend(this, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&nLower), reinterpret_cast<LPARAM>(&nUpper));
}
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(SpinButtonCtrlSend(this, UDM_GETPOS)); }
int CSpinButtonCtrl::SetPos(int nPos) {
    return static_cast<int>(SpinButtonCtrlSend(this, UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0)));
}
int CSpinButtonCtrl::GetPos32(LPBOOL lpbError) const {
    return static_cast<int>(SpinButtonCtrlSend(this, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}
int CSpinButtonCtrl::SetPos32(int nPos) { return static_cast<int>(SpinButtonCtrlSend(this, UDM_SETPOS32, 0, nPos)); }
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
    return CWnd::FromHandle(reinterpret_cast<HWND>(
        SpinButtonCtrlSend(this, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->GetSafeHwnd() : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const { return CWnd::FromHandle(reinterpret_cast<HWND>(SpinButtonCtrlSend(this, UDM_GETBUDDY))); }
int CSpinButtonCtrl::SetBase(int nBase) { return static_cast<int>(SpinButtonCtrlSend(this, UDM_SETBASE, static_cast<WPARAM>(nBase))); }
UINT CSpinButtonCtrl::GetBase() const { return static_cast<UINT>(SpinButtonCtrlSend(this, UDM_GETBASE)); }
