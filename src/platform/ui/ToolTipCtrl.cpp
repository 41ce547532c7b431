/*
 * Stores the tools of tool tip controls and finds the text to show for a tool; the tools live in a
 * ToolTipState bound to the control's window. A tool is known by its window and id together, and
 * holds either its own text or a mark that the owner is to be asked. GetToolText resolves one
 * tool, sending TTN_GETDISPINFO for a marked one. Create also enters the window in a list per
 * thread, which AfxGetToolTipText searches for a control that has a text for a given window.
 */
#include "platform/ui/ToolTipCtrl.h"

#include <algorithm>
#include <vector>

#include "platform/ui/WndCore.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

namespace {

struct Tool {
    HWND hWnd;
    UINT_PTR id;
    CString text;
    bool callback;
    // Empty for a tool that covers its whole window.
    CRect rect;
};

class ToolTipState : public kv_ui::CtlState {
public:
    std::vector<Tool> tools;
    bool active = true;
    int maxWidth = -1;
    // Indexed by TTDT_AUTOMATIC to TTDT_INITIAL, in milliseconds: the entry for TTDT_AUTOPOP is
    // 5000.
    UINT delay[4] = {500, 100, 5000, 500};

    LRESULT WndProc(CWnd*, UINT, WPARAM, LPARAM, bool& handled) override {
        handled = false;
        return 0;
    }
    // The pointer goes into the vector, so adding or removing a tool makes it invalid.
    Tool* Find(HWND h, UINT_PTR id) {
        auto it = std::find_if(tools.begin(), tools.end(), [&](const Tool& t) { return t.hWnd == h && t.id == id; });
        return it == tools.end() ? nullptr : &*it;
    }
};

constexpr const char* kClass = "tooltips_class32";

// The tool tip controls made on this thread, for the host's question which tip a window has;
// handles of windows that are gone are dropped as they are met.
std::vector<HWND>& ToolTipWindows() {
    static thread_local std::vector<HWND> windows;
    return windows;
}

struct ToolTipCtrlRegistrar {
    ToolTipCtrlRegistrar() {
        kv_ui::RegisterControlClass({kClass, [] { return std::make_unique<ToolTipState>(); }, [] { return new CToolTipCtrl; }});
    }
} g_ToolTipCtrlRegistrar;

} // namespace

using kv_ui::CtlOf;

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    if (!CreateEx(WS_EX_TOPMOST, kClass, nullptr, WS_POPUP | dwStyle, CRect(0, 0, 0, 0), pParentWnd, 0)) return FALSE;
    // Entered just after the window exists, so a failed creation leaves no handle behind.
    ToolTipWindows().push_back(m_hWnd);
    return TRUE;
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    auto* s = CtlOf<ToolTipState>(this);
    if (!s || !pWnd) return FALSE;
    // LPSTR_TEXTCALLBACK is a marker compared by address; it must never be read as a string, hence
    // the test of callback before the text is copied.
    Tool t{pWnd->GetSafeHwnd(), nIDTool, CString(), lpszText == LPSTR_TEXTCALLBACK, lpRectTool ? CRect(lpRectTool) : CRect()};
    if (!t.callback && lpszText) t.text = lpszText;
    // Adding the same window and id again replaces the tool's text and rectangle, so the count
    // stays the same.
    if (Tool* old = s->Find(t.hWnd, t.id))
        *old = t;
    else
        s->tools.push_back(t);
    return TRUE;
}

// The resource string is loaded once, here, and kept as plain text; the owner is not asked for it
// later.
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    CString text;
    text.LoadString(nIDText);
    return AddTool(pWnd, text.GetString(), lpRectTool, nIDTool);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    auto* s = CtlOf<ToolTipState>(this);
    if (!s || !pWnd) return;
    HWND h = pWnd->GetSafeHwnd();
    s->tools.erase(std::remove_if(s->tools.begin(), s->tools.end(),
                                  [&](const Tool& t) { return t.hWnd == h && t.id == nIDTool; }),
                   s->tools.end());
}

// Changes an existing tool and leaves its rectangle alone; an unknown tool is ignored, not added.
// A null text makes it empty.
void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    auto* s = CtlOf<ToolTipState>(this);
    Tool* t = s && pWnd ? s->Find(pWnd->GetSafeHwnd(), nIDTool) : nullptr;
    if (!t) return;
    t->callback = lpszText == LPSTR_TEXTCALLBACK;
    t->text = t->callback || !lpszText ? CString() : CString(lpszText);
}

int CToolTipCtrl::GetToolCount() const {
    auto* s = CtlOf<ToolTipState>(this);
    return s ? static_cast<int>(s->tools.size()) : 0;
}

void CToolTipCtrl::Activate(BOOL bActivate) {
    if (auto* s = CtlOf<ToolTipState>(this)) s->active = bActivate != 0;
}

BOOL CToolTipCtrl::IsActive() const {
    auto* s = CtlOf<ToolTipState>(this);
    return s && s->active;
}

void CToolTipCtrl::SetDelayTime(UINT nDelay) {
    if (auto* s = CtlOf<ToolTipState>(this)) s->delay[TTDT_INITIAL] = nDelay;
}

// iTime indexes the delay table, so values outside 0 to 3 are ignored.
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
    if (auto* s = CtlOf<ToolTipState>(this); s && iTime >= 0 && iTime < 4) s->delay[iTime] = dwDuration;
}

int CToolTipCtrl::SetMaxTipWidth(int iWidth) {
    auto* s = CtlOf<ToolTipState>(this);
    if (!s) return -1;
    int old = s->maxWidth;
    s->maxWidth = iWidth;
    return old;
}

void CToolTipCtrl::RelayEvent(LPMSG) {}

CString CToolTipCtrl::GetToolText(CWnd* pWnd, UINT_PTR nIDTool) {
    auto* s = CtlOf<ToolTipState>(this);
    Tool* t = s && pWnd ? s->Find(pWnd->GetSafeHwnd(), nIDTool) : nullptr;
    if (!t) return CString();
    if (!t->callback) return t->text;
    NMTTDISPINFO di{};
    di.hdr.hwndFrom = m_hWnd;
    // A tool with id 0 is named to the owner by its window handle instead.
    di.hdr.idFrom = nIDTool ? nIDTool : reinterpret_cast<UINT_PTR>(t->hWnd);
    di.hdr.code = TTN_GETDISPINFO;
    // The request goes to the control's owner, or to the parent of the tool's window when there is
    // none. The tool pointer is not used after the message, since the handler may add or remove
    // tools.
    CWnd* owner = GetOwner();
    if (!owner) owner = pWnd->GetParent();
    if (owner) owner->SendMessage(WM_NOTIFY, di.hdr.idFrom, reinterpret_cast<LPARAM>(&di));
    // The owner can answer in three ways: a string pointer in lpszText, a string resource id in
    // the same field, or text written into szText while lpszText stays null.
    if (di.lpszText && !IS_INTRESOURCE(di.lpszText)) return CString(di.lpszText);
    if (di.lpszText) {
        CString r;
        r.LoadString(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(di.lpszText)));
        return r;
    }
    return CString(di.szText);
}

CString AfxGetToolTipText(CWnd* pTool) {
    HWND hTool = pTool ? pTool->GetSafeHwnd() : nullptr;
    if (!hTool) return CString();
    std::vector<HWND>& windows = ToolTipWindows();
    windows.erase(std::remove_if(windows.begin(), windows.end(), [](HWND h) { return !::IsWindow(h); }), windows.end());
    // Copied: a callback text is asked of the owner, which may make or destroy tool tips.
    const std::vector<HWND> live = windows;
    for (HWND h : live) {
        // Looked up at each turn, because a text request made for an earlier handle may have
        // destroyed this window.
        auto* pTip = dynamic_cast<CToolTipCtrl*>(kv_ui::ControlObject(h));
        auto* s = pTip ? CtlOf<ToolTipState>(pTip) : nullptr;
        // Only tools with id 0 count here. Controls that are switched off, tools with a rectangle
        // and empty texts are passed over, and the first text found in order of creation is
        // returned.
        const Tool* t = s && s->active ? s->Find(hTool, 0) : nullptr;
        if (!t || !t->rect.IsRectEmpty()) continue;
        CString strText = pTip->GetToolText(pTool, 0);
        if (!strText.IsEmpty()) return strText;
    }
    return CString();
}
