#include "platform/ui/ProgressCtrl.h"

#include <algorithm>

#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

namespace {

class ProgressState : public kv_ui::CtlState {
public:
    int lo = 0, hi = 100, pos = 0, step = 10;
    COLORREF bar = CLR_DEFAULT, bk = CLR_DEFAULT;

    int Set(CWnd* w, int p) {
        int old = pos;
        pos = std::clamp(p, std::min(lo, hi), std::max(lo, hi));
        if (pos != old) kv_ui::Changed(w);
        return old;
    }

    LRESULT WndProc(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = true;
        switch (msg) {
        case PBM_SETRANGE: {
            LRESULT old = MAKELRESULT(static_cast<WORD>(lo), static_cast<WORD>(hi));
            lo = LOWORD(static_cast<DWORD_PTR>(lParam));
            hi = HIWORD(static_cast<DWORD_PTR>(lParam));
            Set(w, pos);
            kv_ui::Changed(w);
            return old;
        }
        case PBM_SETRANGE32: {
            LRESULT old = MAKELRESULT(static_cast<WORD>(lo), static_cast<WORD>(hi));
            lo = static_cast<int>(static_cast<INT_PTR>(wParam));
            hi = static_cast<int>(lParam);
            Set(w, pos);
            kv_ui::Changed(w);
            return old;
        }
        case PBM_GETRANGE:
            if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{lo, hi};
            return wParam ? lo : hi;
        case PBM_SETPOS: return Set(w, static_cast<int>(static_cast<INT_PTR>(wParam)));
        case PBM_GETPOS: return pos;
        case PBM_DELTAPOS: return Set(w, pos + static_cast<int>(static_cast<INT_PTR>(wParam)));
        case PBM_SETSTEP: {
            int old = step;
            step = static_cast<int>(static_cast<INT_PTR>(wParam));
            return old;
        }
        case PBM_STEPIT: {
            int old = pos;
            int next = pos + step;
            if (next > std::max(lo, hi)) next = std::min(lo, hi) + (next - std::max(lo, hi));
            if (next < std::min(lo, hi)) next = std::max(lo, hi) - (std::min(lo, hi) - next);
            Set(w, next);
            return old;
        }
        case PBM_SETBARCOLOR: {
            COLORREF old = bar;
            bar = static_cast<COLORREF>(lParam);
            kv_ui::Changed(w);
            return old;
        }
        case PBM_SETBKCOLOR: {
            COLORREF old = bk;
            bk = static_cast<COLORREF>(lParam);
            kv_ui::Changed(w);
            return old;
        }
        default: handled = false; return 0;
        }
    }
};

struct ProgressCtrlRegistrar {
    ProgressCtrlRegistrar() {
        kv_ui::RegisterControlClass({PROGRESS_CLASS, [] { return std::make_unique<ProgressState>(); }, [] { return new CProgressCtrl; }});
    }
} g_ProgressCtrlRegistrar;

} // namespace

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(PROGRESS_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CProgressCtrl::SetRange(short nLower, short nUpper) {
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) {
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(static_cast<INT_PTR>(nLower)), nUpper);
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    PBRANGE r{0, 0};
    if (m_hWnd) ::SendMessage(m_hWnd, PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&r));
    nLower = r.iLow;
    nUpper = r.iHigh;
}
int CProgressCtrl::GetPos() const { return m_hWnd ? static_cast<int>(::SendMessage(m_hWnd, PBM_GETPOS, 0, 0)) : 0; }
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(static_cast<INT_PTR>(nPos)))); }
int CProgressCtrl::OffsetPos(int nPos) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(static_cast<INT_PTR>(nPos)))); }
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(static_cast<INT_PTR>(nStep)))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }
COLORREF CProgressCtrl::SetBarColor(COLORREF clrBar) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, clrBar)); }
COLORREF CProgressCtrl::SetBkColor(COLORREF clrNew) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, clrNew)); }
