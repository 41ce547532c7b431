/*
 * Implements a slider whose range, position, tics and selection live in a SliderState object
 * behind the window. CSliderCtrl adds no values of its own: apart from Create, its calls become
 * TBM_ messages, which SliderState::WndProc answers from that state. A move by the user comes in
 * through UserSelect instead, which changes the same state and then tells the parent window. The
 * registrar object ties both classes to TRACKBAR_CLASS during static initialization.
 */
#include "platform/ui/SliderCtrl.h"

#include <algorithm>
#include <set>

#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CSliderCtrl, CScrollBar)

namespace {

class SliderState : public kv_ui::CtlState {
public:
    int lo = 0, hi = 100, pos = 0, page = 20, line = 1, freq = 1;
    int selStart = 0, selEnd = 0;
    // Holds only the tics placed with TBM_SETTIC; a set keeps them sorted and drops repeats, so
    // TBM_GETTIC can index them in ascending order.
    std::set<int> tics;

    // The inner max keeps the bounds in order for std::clamp while lo is above hi: with hi at 100,
    // raising lo to 150 puts pos at 150.
    void Clamp() { pos = std::clamp(pos, lo, std::max(lo, hi)); }

    LRESULT WndProc(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = true;
        int l = static_cast<int>(lParam);
        switch (msg) {
        case TBM_GETPOS: return pos;
        case TBM_SETPOS: pos = l; Clamp(); kv_ui::Changed(w); return 0;
        case TBM_GETRANGEMIN: return lo;
        case TBM_GETRANGEMAX: return hi;
        case TBM_SETRANGE:
            // Both ends travel as signed 16-bit halves, so a low word of 0xFFF6 becomes -10.
            lo = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
            hi = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
            Clamp();
            kv_ui::Changed(w);
            return 0;
        case TBM_SETRANGEMIN: lo = l; Clamp(); kv_ui::Changed(w); return 0;
        case TBM_SETRANGEMAX: hi = l; Clamp(); kv_ui::Changed(w); return 0;
        case TBM_SETTIC:
            if (l < lo || l > hi) return FALSE;
            tics.insert(l);
            kv_ui::Changed(w);
            return TRUE;
        case TBM_GETTIC: {
            // Index 0 is the lowest placed tic; the two ends and the automatic tics have no index
            // here.
            int i = static_cast<int>(static_cast<INT_PTR>(wParam));
            if (i < 0 || i >= static_cast<int>(tics.size())) return -1;
            return *std::next(tics.begin(), i);
        }
        case TBM_CLEARTICS: tics.clear(); kv_ui::Changed(w); return 0;
        case TBM_GETNUMTICS: {
            if (w->GetStyle() & TBS_NOTICKS) return 0;
            int n = static_cast<int>(tics.size()) + 2;  // the two ends
            // Automatic tics count unless a placed tic already sits there: range 0 to 100, freq 25
            // and placed tics at 50 and 60 give 2 + 2, then 25 and 75 are added, so 6. With a freq
            // of 0 the loop would never advance, hence the test.
            if ((w->GetStyle() & TBS_AUTOTICKS) && freq > 0)
                for (int v = lo + freq; v < hi; v += freq)
                    if (!tics.count(v)) ++n;
            return n;
        }
        case TBM_SETTICFREQ: freq = static_cast<int>(static_cast<INT_PTR>(wParam)); kv_ui::Changed(w); return 0;
        case TBM_SETPAGESIZE: {
            int old = page;
            page = l;
            return old;
        }
        case TBM_GETPAGESIZE: return page;
        case TBM_SETLINESIZE: {
            int old = line;
            line = l;
            return old;
        }
        case TBM_GETLINESIZE: return line;
        case TBM_SETSEL:
            selStart = static_cast<short>(LOWORD(static_cast<DWORD_PTR>(lParam)));
            selEnd = static_cast<short>(HIWORD(static_cast<DWORD_PTR>(lParam)));
            kv_ui::Changed(w);
            return 0;
        case TBM_SETSELSTART: selStart = l; kv_ui::Changed(w); return 0;
        case TBM_SETSELEND: selEnd = l; kv_ui::Changed(w); return 0;
        case TBM_GETSELSTART: return selStart;
        case TBM_GETSELEND: return selEnd;
        case TBM_CLEARSEL: selStart = selEnd = 0; kv_ui::Changed(w); return 0;
        // Asks the dialog manager to pass arrow keys to the slider instead of using them to move
        // the focus.
        case WM_GETDLGCODE: return DLGC_WANTARROWS;
        default: handled = false; return 0;
        }
    }

    bool UserSelect(CWnd* w, int nPos) override {
        HWND h = w->m_hWnd;
        if (CWnd::GetFocus() != w) w->SetFocus();
        // Focus handlers run inside SetFocus and may destroy the slider, so the saved handle is
        // tested before any field is changed.
        if (!IsWindow(h)) return true;
        pos = nPos;
        Clamp();
        kv_ui::Changed(w);
        UINT msg = (w->GetStyle() & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        // The message has only 16 bits for the position, so 70000 arrives as 4464; GetPos returns
        // the full value.
        HWND parent = ::GetParent(h);
        ::SendMessage(parent, msg, MAKEWPARAM(TB_THUMBPOSITION, static_cast<WORD>(pos)), reinterpret_cast<LPARAM>(h));
        // The parent's handler may destroy the slider during the first message; TB_ENDTRACK is
        // sent only while the window still exists.
        if (IsWindow(h)) ::SendMessage(parent, msg, MAKEWPARAM(TB_ENDTRACK, 0), reinterpret_cast<LPARAM>(h));
        return true;
    }
};

struct SliderCtrlRegistrar {
    SliderCtrlRegistrar() {
        kv_ui::RegisterControlClass({TRACKBAR_CLASS, [] { return std::make_unique<SliderState>(); }, [] { return new CSliderCtrl; }});
    }
} g_SliderCtrlRegistrar;

// Without a window this answers 0, so GetRangeMax gives 0 then, not the default of 100.
LRESULT SliderCtrlSend(const CWnd* w, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
    return w->m_hWnd ? ::SendMessage(w->m_hWnd, msg, wp, lp) : 0;
}

} // namespace

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(TRACKBAR_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CSliderCtrl::GetRange(int& nMin, int& nMax) const {
    nMin = GetRangeMin();
    nMax = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SliderCtrlSend(this, TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SliderCtrlSend(this, TBM_GETRANGEMAX)); }
// Each half clamps the position at once. From 50 in 0 to 100, SetRange(200, 300) moves it to 200
// with the first message, and the second leaves it there.
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
    SetRangeMin(nMin, FALSE);
    SetRangeMax(nMax, bRedraw);
}
void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) { SliderCtrlSend(this, TBM_SETRANGEMIN, bRedraw, nMin); }
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) { SliderCtrlSend(this, TBM_SETRANGEMAX, bRedraw, nMax); }
int CSliderCtrl::GetPos() const { return static_cast<int>(SliderCtrlSend(this, TBM_GETPOS)); }
void CSliderCtrl::SetPos(int nPos) { SliderCtrlSend(this, TBM_SETPOS, TRUE, nPos); }
void CSliderCtrl::SetTicFreq(int nFreq) { SliderCtrlSend(this, TBM_SETTICFREQ, static_cast<WPARAM>(static_cast<INT_PTR>(nFreq))); }
BOOL CSliderCtrl::SetTic(int nTic) { return static_cast<BOOL>(SliderCtrlSend(this, TBM_SETTIC, 0, nTic)); }
void CSliderCtrl::ClearTics(BOOL bRedraw) { SliderCtrlSend(this, TBM_CLEARTICS, bRedraw); }
UINT CSliderCtrl::GetNumTics() const { return static_cast<UINT>(SliderCtrlSend(this, TBM_GETNUMTICS)); }
// The cast through INT_PTR keeps the sign, so an index of -1 reaches WndProc as -1 and is refused
// with -1.
int CSliderCtrl::GetTic(int nTic) const { return static_cast<int>(SliderCtrlSend(this, TBM_GETTIC, static_cast<WPARAM>(static_cast<INT_PTR>(nTic)))); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(SliderCtrlSend(this, TBM_GETPAGESIZE)); }
int CSliderCtrl::SetPageSize(int nSize) { return static_cast<int>(SliderCtrlSend(this, TBM_SETPAGESIZE, 0, nSize)); }
int CSliderCtrl::GetLineSize() const { return static_cast<int>(SliderCtrlSend(this, TBM_GETLINESIZE)); }
int CSliderCtrl::SetLineSize(int nSize) { return static_cast<int>(SliderCtrlSend(this, TBM_SETLINESIZE, 0, nSize)); }
void CSliderCtrl::GetSelection(int& nMin, int& nMax) const {
    nMin = static_cast<int>(SliderCtrlSend(this, TBM_GETSELSTART));
    nMax = static_cast<int>(SliderCtrlSend(this, TBM_GETSELEND));
}
void CSliderCtrl::SetSelection(int nMin, int nMax) {
    SliderCtrlSend(this, TBM_SETSELSTART, FALSE, nMin);
    SliderCtrlSend(this, TBM_SETSELEND, TRUE, nMax);
}
void CSliderCtrl::ClearSel(BOOL bRedraw) { SliderCtrlSend(this, TBM_CLEARSEL, bRedraw); }
