#include "platform/ui/ScrollBar.h"

#include <algorithm>

#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

namespace {

class ScrollBarState : public kv_ui::CtlState {
public:
    SCROLLINFO si{sizeof(SCROLLINFO), 0, 0, 100, 0, 0, 0};

    void Clamp() {
        int maxPos = si.nMax - std::max<int>(static_cast<int>(si.nPage) - 1, 0);
        si.nPos = std::clamp(si.nPos, si.nMin, std::max(si.nMin, maxPos));
    }

    LRESULT WndProc(CWnd* w, UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) override {
        handled = true;
        switch (msg) {
        case SBM_SETPOS: {
            int old = si.nPos;
            si.nPos = static_cast<int>(static_cast<INT_PTR>(wParam));
            Clamp();
            kv_ui::Changed(w);
            return old;
        }
        case SBM_GETPOS: return si.nPos;
        case SBM_SETRANGE:
            si.nMin = static_cast<int>(static_cast<INT_PTR>(wParam));
            si.nMax = static_cast<int>(lParam);
            Clamp();
            kv_ui::Changed(w);
            return si.nPos;
        case SBM_GETRANGE:
            if (wParam) *reinterpret_cast<int*>(wParam) = si.nMin;
            if (lParam) *reinterpret_cast<int*>(lParam) = si.nMax;
            return 0;
        case SBM_SETSCROLLINFO: {
            auto* in = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!in) return 0;
            if (in->fMask & SIF_RANGE) {
                si.nMin = in->nMin;
                si.nMax = in->nMax;
            }
            if (in->fMask & SIF_PAGE) si.nPage = in->nPage;
            if (in->fMask & SIF_POS) si.nPos = in->nPos;
            Clamp();
            kv_ui::Changed(w);
            return si.nPos;
        }
        case SBM_GETSCROLLINFO: {
            auto* out = reinterpret_cast<SCROLLINFO*>(lParam);
            if (!out) return FALSE;
            if (out->fMask & SIF_RANGE) {
                out->nMin = si.nMin;
                out->nMax = si.nMax;
            }
            if (out->fMask & SIF_PAGE) out->nPage = si.nPage;
            if (out->fMask & SIF_POS) out->nPos = si.nPos;
            if (out->fMask & SIF_TRACKPOS) out->nTrackPos = si.nPos;
            return TRUE;
        }
        default: handled = false; return 0;
        }
    }

    // Moving the thumb: SB_THUMBPOSITION then SB_ENDSCROLL to the parent.
    bool UserSelect(CWnd* w, int nPos) override {
        int old = si.nPos;
        si.nPos = nPos;
        Clamp();
        if (si.nPos == old && nPos != old) return false;
        kv_ui::Changed(w);
        UINT msg = (w->GetStyle() & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        HWND h = w->m_hWnd;
        HWND parent = ::GetParent(h);
        ::SendMessage(parent, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(si.nPos)), reinterpret_cast<LPARAM>(h));
        if (IsWindow(h)) ::SendMessage(parent, msg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(h));
        return true;
    }
};

struct ScrollBarRegistrar {
    ScrollBarRegistrar() {
        kv_ui::RegisterControlClass({WC_SCROLLBAR, [] { return std::make_unique<ScrollBarState>(); }, [] { return new CScrollBar; }});
    }
} g_ScrollBarRegistrar;

} // namespace

CScrollBar* AfxScrollBarFromHandle(HWND hWnd) { return dynamic_cast<CScrollBar*>(CWnd::FromHandle(hWnd)); }

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CWnd::Create(WC_SCROLLBAR, nullptr, dwStyle, rect, pParentWnd, nID);
}

int CScrollBar::GetScrollPos() const { return m_hWnd ? static_cast<int>(::SendMessage(m_hWnd, SBM_GETPOS, 0, 0)) : 0; }
int CScrollBar::SetScrollPos(int nPos, BOOL) { return static_cast<int>(SendMessage(SBM_SETPOS, static_cast<WPARAM>(static_cast<INT_PTR>(nPos)))); }
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
    if (m_hWnd) ::SendMessage(m_hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL) {
    SendMessage(SBM_SETRANGE, static_cast<WPARAM>(static_cast<INT_PTR>(nMinPos)), nMaxPos);
}
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL) {
    if (!lpScrollInfo || !m_hWnd) return FALSE;
    SendMessage(SBM_SETSCROLLINFO, TRUE, reinterpret_cast<LPARAM>(lpScrollInfo));
    return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask) {
    if (!lpScrollInfo) return FALSE;
    lpScrollInfo->fMask = nMask;
    return static_cast<BOOL>(SendMessage(SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(lpScrollInfo)));
}
int CScrollBar::GetScrollLimit() {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    GetScrollInfo(&si, SIF_RANGE | SIF_PAGE);
    return si.nMax - std::max<int>(static_cast<int>(si.nPage) - 1, 0);
}
void CScrollBar::ShowScrollBar(BOOL bShow) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
