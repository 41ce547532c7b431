#include "platform/ui/MDIFrameWnd.h"

#include <algorithm>
#include <map>

#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DocViewCore.h"
#include "platform/ui/Document.h"
#include "platform/ui/Menu.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndCore.h"
#include "platform/base/StringTable.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew)
    ON_WM_INITMENUPOPUP()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_MDIACTIVATE()
    ON_WM_MOUSEACTIVATE()
    ON_WM_DESTROY()
    ON_WM_SIZE()
END_MESSAGE_MAP()

// ---- the MDI client -----------------------------------------------------------------------------

namespace {

class MdiClientState : public kv_ui::CtlState {
public:
    std::vector<HWND> order;          // activation order, the most recent last
    std::vector<HWND> created;        // creation order
    std::map<HWND, CRect> normalRect; // where maximised children go back to
    HWND active = nullptr;
    bool maximized = false;

    void Forget(HWND h) {
        order.erase(std::remove(order.begin(), order.end(), h), order.end());
        created.erase(std::remove(created.begin(), created.end(), h), created.end());
        normalRect.erase(h);
    }

    void Activate(CWnd* pClient, HWND h) {
        if (h == active || (h && !IsWindow(h))) return;
        HWND old = active;
        active = h;
        if (h) {
            order.erase(std::remove(order.begin(), order.end(), h), order.end());
            order.push_back(h);
            if (std::find(created.begin(), created.end(), h) == created.end()) created.push_back(h);
        }
        if (maximized && h) {
            if (old && IsWindow(old)) Restore(pClient, old, false);
            Maximize(pClient, h);
        }
        if (old && IsWindow(old))
            ::SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(h));
        if (h && IsWindow(h) && active == h)
            ::SendMessage(h, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(h));
        kv_ui::Changed(pClient);
    }

    void Maximize(CWnd* pClient, HWND h) {
        CWnd* pChild = CWnd::FromHandle(h);
        if (!pChild) return;
        if (!pChild->IsZoomed()) {
            CRect r;
            pChild->GetWindowRect(&r);
            pClient->ScreenToClient(&r);
            normalRect[h] = r;
        }
        maximized = true;
        CRect rc;
        pClient->GetClientRect(&rc);
        pChild->ShowWindow(SW_SHOWMAXIMIZED);
        pChild->MoveWindow(&rc);
    }

    void Restore(CWnd* pClient, HWND h, bool clearState = true) {
        CWnd* pChild = CWnd::FromHandle(h);
        if (!pChild) return;
        if (clearState) maximized = false;
        pChild->ShowWindow(SW_RESTORE);
        auto it = normalRect.find(h);
        if (it != normalRect.end()) pChild->MoveWindow(&it->second);
    }

    std::vector<CWnd*> Arrangeable() const {
        std::vector<CWnd*> v;
        for (HWND h : created) {
            CWnd* w = CWnd::FromHandle(h);
            if (w && (w->GetStyle() & WS_VISIBLE) && !w->IsIconic()) v.push_back(w);
        }
        return v;
    }

    void Cascade(CWnd* pClient) {
        if (maximized && active) Restore(pClient, active);
        CRect rc;
        pClient->GetClientRect(&rc);
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        auto wins = Arrangeable();
        int i = 0;
        for (CWnd* w : wins) {
            int off = (i++ % 8) * step;
            w->MoveWindow(rc.left + off, rc.top + off, rc.Width() * 3 / 4, rc.Height() * 3 / 4);
        }
    }

    void Tile(CWnd* pClient, bool horizontal) {
        if (maximized && active) Restore(pClient, active);
        CRect rc;
        pClient->GetClientRect(&rc);
        auto wins = Arrangeable();
        int n = static_cast<int>(wins.size());
        for (int i = 0; i < n; ++i) {
            CRect r = horizontal ? CRect(rc.left, rc.top + rc.Height() * i / n, rc.right, rc.top + rc.Height() * (i + 1) / n)
                                 : CRect(rc.left + rc.Width() * i / n, rc.top, rc.left + rc.Width() * (i + 1) / n, rc.bottom);
            wins[static_cast<std::size_t>(i)]->MoveWindow(&r);
        }
    }

    // The child that follows (or precedes) h in creation order among the visible ones.
    HWND Neighbour(HWND h, bool prev) const {
        std::vector<HWND> vis;
        for (HWND c : created)
            if (CWnd* w = CWnd::FromHandle(c); w && (w->GetStyle() & WS_VISIBLE)) vis.push_back(c);
        if (vis.empty()) return nullptr;
        auto it = std::find(vis.begin(), vis.end(), h);
        if (it == vis.end()) return vis.front();
        std::size_t i = static_cast<std::size_t>(it - vis.begin());
        std::size_t n = vis.size();
        return vis[prev ? (i + n - 1) % n : (i + 1) % n];
    }

    LRESULT WndProc(CWnd* pWnd, UINT msg, WPARAM wParam, LPARAM lParam, bool& bHandled) override {
        bHandled = true;
        switch (msg) {
        case WM_MDIGETACTIVE:
            if (lParam) *reinterpret_cast<BOOL*>(lParam) = maximized && active ? TRUE : FALSE;
            return reinterpret_cast<LRESULT>(active);
        case WM_MDIACTIVATE: Activate(pWnd, reinterpret_cast<HWND>(wParam)); return 0;
        case WM_MDIMAXIMIZE: {
            HWND h = reinterpret_cast<HWND>(wParam);
            if (h != active) Activate(pWnd, h);
            Maximize(pWnd, h);
            kv_ui::Changed(pWnd);
            return 0;
        }
        case WM_MDIRESTORE: Restore(pWnd, reinterpret_cast<HWND>(wParam)); kv_ui::Changed(pWnd); return 0;
        case WM_MDINEXT: {
            HWND from = wParam ? reinterpret_cast<HWND>(wParam) : active;
            HWND to = Neighbour(from, lParam != 0);
            if (to) Activate(pWnd, to);
            return 0;
        }
        case WM_MDICASCADE: Cascade(pWnd); return TRUE;
        case WM_MDITILE: Tile(pWnd, (wParam & MDITILE_HORIZONTAL) != 0); return TRUE;
        case WM_MDIICONARRANGE: return 0;
        case WM_MDISETMENU: {
            CWnd* pFrame = pWnd->GetParent();
            if (!pFrame) return 0;
            CMenu* old = pFrame->GetMenu();
            HMENU hOld = old ? old->GetSafeHmenu() : nullptr;
            HMENU hNew = reinterpret_cast<HMENU>(wParam);
            if (hNew && hNew != hOld) {
                pFrame->SetMenu(CMenu::FromHandle(hNew));
                pFrame->DrawMenuBar();
            }
            return reinterpret_cast<LRESULT>(hOld);
        }
        case WM_MDIDESTROY: {
            HWND h = reinterpret_cast<HWND>(wParam);
            if (IsWindow(h)) ::DestroyWindow(h);
            return 0;
        }
        case WM_SIZE:
            if (maximized && active) {
                if (CWnd* pChild = CWnd::FromHandle(active))
                    pChild->MoveWindow(0, 0, LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam)));
            }
            bHandled = false;
            return 0;
        default: bHandled = false; return 0;
        }
    }

    // A child going: the child activated before it becomes active.
    void ChildGoing(CWnd* pClient, HWND h) {
        if (h == active) {
            HWND next = nullptr;
            for (auto it = order.rbegin(); it != order.rend() && !next; ++it) {
                if (*it == h) continue;
                if (CWnd* w = CWnd::FromHandle(*it); w && (w->GetStyle() & WS_VISIBLE)) next = *it;
            }
            bool wasMax = maximized;
            active = next;
            ::SendMessage(h, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(next));
            if (next) {
                order.erase(std::remove(order.begin(), order.end(), next), order.end());
                order.push_back(next);
                if (wasMax) Maximize(pClient, next);
                ::SendMessage(next, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(h), reinterpret_cast<LPARAM>(next));
            } else {
                maximized = wasMax;
            }
        }
        Forget(h);
        kv_ui::Changed(pClient);
    }
};

const bool s_MDIFrameWndRegistered = [] {
    kv_ui::RegisterControlClass({WC_MDICLIENT, [] { return std::make_unique<MdiClientState>(); }, nullptr});
    return true;
}();

MdiClientState* ClientState(HWND hClient) {
    CWnd* w = CWnd::FromHandle(hClient);
    return w ? kv_ui::CtlOf<MdiClientState>(w) : nullptr;
}

} // namespace

namespace kv_ui {
bool GetMdiClientInfo(HWND hClient, MdiClientInfo& info) {
    MdiClientState* s = ClientState(hClient);
    if (!s) return false;
    info.hActive = s->active;
    info.bMaximized = s->maximized && s->active;
    return true;
}
} // namespace kv_ui

// ---- CMDIFrameWnd -------------------------------------------------------------------------------

CMDIFrameWnd::CMDIFrameWnd() = default;
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
    CMenu* pMenu = nullptr;
    if (lpcs->hMenu) pMenu = CMenu::FromHandle(lpcs->hMenu);
    return CreateClient(lpcs, pMenu);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*) {
    CRect rc = GetPaneRect();
    // The window system makes and owns the client's object.
    CREATESTRUCT cs{};
    cs.hwndParent = m_hWnd;
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST));
    cs.x = rc.left;
    cs.y = rc.top;
    cs.cx = rc.Width();
    cs.cy = rc.Height();
    cs.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    cs.dwExStyle = WS_EX_CLIENTEDGE;
    cs.lpszClass = WC_MDICLIENT;
    m_hWndMDIClient = kv_ui::CreateWindowCore(nullptr, cs);
    return m_hWndMDIClient != nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
    if (!m_hWndMDIClient || !IsWindow(m_hWndMDIClient)) {
        if (pbMaximized) *pbMaximized = FALSE;
        return nullptr;
    }
    HWND h = reinterpret_cast<HWND>(::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, reinterpret_cast<LPARAM>(pbMaximized)));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(h));
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
    if (m_hWndMDIClient && pWndActivate)
        ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(pWndActivate->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
    if (m_hWndMDIClient && pWnd) ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
    if (m_hWndMDIClient && pWnd) ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(pWnd->GetSafeHwnd()), 0);
}

void CMDIFrameWnd::MDINext() {
    if (m_hWndMDIClient) ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0);
}

void CMDIFrameWnd::MDIPrev() {
    if (m_hWndMDIClient) ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1);
}

void CMDIFrameWnd::MDIIconArrange() {
    if (m_hWndMDIClient) ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0);
}

void CMDIFrameWnd::MDICascade() { MDICascade(0); }
void CMDIFrameWnd::MDICascade(int nType) {
    if (m_hWndMDIClient) ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, static_cast<WPARAM>(nType), 0);
}

void CMDIFrameWnd::MDITile() { MDITile(MDITILE_HORIZONTAL); }
void CMDIFrameWnd::MDITile(int nType) {
    if (m_hWndMDIClient) ::SendMessage(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(nType), 0);
}

CMenu* CMDIFrameWnd::MDISetMenu(CMenu* pFrameMenu, CMenu* pWindowMenu) {
    if (!m_hWndMDIClient) return nullptr;
    HMENU old = reinterpret_cast<HMENU>(
        ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(pFrameMenu ? pFrameMenu->GetSafeHmenu() : nullptr),
                      reinterpret_cast<LPARAM>(pWindowMenu ? pWindowMenu->GetSafeHmenu() : nullptr)));
    return old ? CMenu::FromHandle(old) : nullptr;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const {
    std::vector<CMDIChildWnd*> v;
    MdiClientState* s = ClientState(m_hWndMDIClient);
    if (!s) return v;
    for (HWND h : s->created)
        if (auto* c = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(h))) v.push_back(c);
    return v;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
    CMenu* pBar = hMenuBar ? CMenu::FromHandle(hMenuBar) : nullptr;
    if (!pBar) return nullptr;
    for (int i = pBar->GetMenuItemCount() - 1; i >= 0; --i) {
        CMenu* pPopup = pBar->GetSubMenu(i);
        if (!pPopup) continue;
        for (int j = 0; j < pPopup->GetMenuItemCount(); ++j) {
            UINT id = pPopup->GetMenuItemID(j);
            if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT) return pPopup->GetSafeHmenu();
        }
    }
    return nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
    CMDIChildWnd* pActive = MDIGetActive();
    return pActive ? static_cast<CFrameWnd*>(pActive) : this;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CMDIChildWnd* pActiveChild = nullptr;
    CDocument* pDocument = GetActiveDocument();
    if (bAddToTitle && (pActiveChild = MDIGetActive()) != nullptr && !(pActiveChild->GetStyle() & WS_MAXIMIZE) &&
        (pDocument || (pDocument = pActiveChild->GetActiveDocument()) != nullptr)) {
        UpdateFrameTitleForDocument(pDocument->GetTitle());
        return;
    }
    CString title;
    if (pActiveChild && !(pActiveChild->GetStyle() & WS_MAXIMIZE)) title = pActiveChild->GetTitle();
    UpdateFrameTitleForDocument(title.IsEmpty() ? nullptr : title.GetString());
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    CMDIChildWnd* pActiveWnd = MDIGetActive();
    if (pActiveWnd) {
        pActiveWnd->OnUpdateFrameMenu(TRUE, pActiveWnd, hMenuAlt);
    } else {
        HMENU h = hMenuAlt ? hMenuAlt : m_hMenuDefault;
        if (h && m_hWndMDIClient)
            ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(h), 0);
    }
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild && pActiveChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The windows of the Window menu's list: the visible children, then the visible windows with a
// caption that the frame owns (the program's tool windows and modeless dialogs; no floating
// bar), at most the list's length.
static std::vector<CWnd*> WindowListOf(const CMDIFrameWnd* pFrame) {
    std::vector<CWnd*> listed;
    for (CMDIChildWnd* pChild : pFrame->GetChildFrames())
        if (pChild->GetStyle() & WS_VISIBLE) listed.push_back(pChild);
    for (HWND h : kv_ui::OwnedTopLevelWindows(pFrame->m_hWnd)) {
        CWnd* pWnd = CWnd::FromHandlePermanent(h);
        if (!pWnd || (pWnd->GetStyle() & (WS_VISIBLE | WS_CAPTION)) != (WS_VISIBLE | WS_CAPTION)) continue;
        if ((pWnd->m_nFlags & WF_CONTINUEMODAL) || (pWnd->GetExStyle() & WS_EX_TOOLWINDOW)) continue;
        listed.push_back(pWnd);
    }
    if (listed.size() > AFX_IDM_MDICHILD_COUNT) listed.resize(AFX_IDM_MDICHILD_COUNT);
    return listed;
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // An entry of the window list activates its child, or brings its window to the front.
    const UINT nID = LOWORD(wParam);
    if (lParam == 0 && nID >= AFX_IDM_FIRST_MDICHILD && nID < AFX_IDM_FIRST_MDICHILD + AFX_IDM_MDICHILD_COUNT) {
        const std::vector<CWnd*> listed = WindowListOf(this);
        const std::size_t n = nID - AFX_IDM_FIRST_MDICHILD;
        if (n < listed.size()) {
            if (auto* pChild = dynamic_cast<CMDIChildWnd*>(listed[n])) {
                pChild->MDIActivate();
                if (pChild->IsIconic()) MDIRestore(pChild);
            } else {
                listed[n]->ShowWindow(listed[n]->IsIconic() ? SW_RESTORE : SW_SHOW);
                listed[n]->SetForegroundWindow();
            }
        }
        return TRUE;
    }
    // The active child sees the command first, through its own window.
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild && pActiveChild->SendMessage(WM_COMMAND, wParam, lParam) != 0) return TRUE;
    return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
    CMDIChildWnd* pActiveChild = MDIGetActive();
    if (pActiveChild && pActiveChild->PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable)
        return ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
    switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); return TRUE;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); return TRUE;
    default: return FALSE;
    }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// The Window menu ends with the list of the visible children and the frame's own windows ("&1
// title"), after a separator, the active child checked; the list is made anew each time the menu
// opens.
void CMDIFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
    CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    CMenu* pBar = GetMenu();
    if (bSysMenu || !pPopupMenu || !pBar || pPopupMenu->GetSafeHmenu() != GetWindowMenuPopup(pBar->GetSafeHmenu())) return;
    for (int i = pPopupMenu->GetMenuItemCount() - 1; i >= 0; --i) {
        const UINT id = pPopupMenu->GetMenuItemID(i);
        if (id >= AFX_IDM_FIRST_MDICHILD && id < AFX_IDM_FIRST_MDICHILD + AFX_IDM_MDICHILD_COUNT) {
            pPopupMenu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
            // The separator before the list goes with it.
            if (i > 0 && IsMenuSeparator(*pPopupMenu, i - 1) &&
                i - 1 == pPopupMenu->GetMenuItemCount() - 1)
                pPopupMenu->DeleteMenu(static_cast<UINT>(i - 1), MF_BYPOSITION);
        }
    }
    CMDIChildWnd* pActive = MDIGetActive();
    UINT n = 0;
    for (CWnd* pWnd : WindowListOf(this)) {
        if (n == 0) pPopupMenu->AppendMenu(MF_SEPARATOR);
        CString title;
        pWnd->GetWindowText(title);
        CString text;
        text.Format("&%u %s", n + 1, title.GetString());
        pPopupMenu->AppendMenu(MF_STRING | (pWnd == pActive ? MF_CHECKED : MF_UNCHECKED), AFX_IDM_FIRST_MDICHILD + n, text);
        ++n;
    }
}

void CMDIFrameWnd::OnWindowNew() {
    CMDIChildWnd* pActiveChild = MDIGetActive();
    CDocument* pDocument = pActiveChild ? pActiveChild->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDocument ? pDocument->GetDocTemplate() : nullptr;
    CFrameWnd* pFrame = pTemplate ? pTemplate->CreateNewFrame(pDocument, pActiveChild) : nullptr;
    if (!pFrame) {
        AfxMessageBox(LoadText(0xF109, "Failed to execute the command."));
        return;
    }
    pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

// ---- CMDIChildWnd -------------------------------------------------------------------------------

CMDIChildWnd::CMDIChildWnd() = default;
CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.style |= WS_CHILD;
    cs.dwExStyle |= WS_EX_MDICHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
    if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
    pParentWnd->RecalcLayout();
    CWnd* pClient = CWnd::FromHandle(pParentWnd->m_hWndMDIClient);
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    // Made hidden; showing it (ActivateFrame) makes it the active child.
    DWORD style = (dwStyle | WS_CHILD) & ~static_cast<DWORD>(WS_VISIBLE | WS_MAXIMIZE);
    CRect r(rect);
    if (rect.left == CW_USEDEFAULT) {
        CRect rc;
        pClient->GetClientRect(&rc);
        MdiClientState* s = ClientState(pParentWnd->m_hWndMDIClient);
        int n = s ? static_cast<int>(s->created.size()) % 8 : 0;
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        r = CRect(n * step, n * step, n * step + rc.Width() * 3 / 4, n * step + rc.Height() * 3 / 4);
    }
    if (!CreateEx(WS_EX_MDICHILD, lpszClassName, lpszWindowName, style, r, pClient, 0, pContext)) return FALSE;
    if (MdiClientState* s = ClientState(pParentWnd->m_hWndMDIClient)) s->created.push_back(m_hWnd);
    if (dwStyle & WS_VISIBLE) {
        ShowWindow((dwStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        pParentWnd->MDIActivate(this);
        if (dwStyle & WS_MAXIMIZE) pParentWnd->MDIMaximize(this);
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    m_nIDHelp = nIDResource;
    CString full, title;
    if (full.LoadString(nIDResource)) AfxExtractSubString(title, full, 0);
    if (pContext && pContext->m_pNewDocTemplate)
        if (auto* pTemplate = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate))
            SetHandles(pTemplate->m_hMenuShared, pTemplate->m_hAccelTable);
    return Create(nullptr, title, dwDefaultStyle, rectDefault, dynamic_cast<CMDIFrameWnd*>(pParentWnd), pContext);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
    CWnd* pClient = GetParent();
    return pClient ? dynamic_cast<CMDIFrameWnd*>(pClient->GetParent()) : nullptr;
}

void CMDIChildWnd::SetHandles(HMENU hMenu, HACCEL hAccel) {
    m_hMenuShared = hMenu;
    m_hAccelTable = hAccel;
}

void CMDIChildWnd::MDIDestroy() {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame && pFrame->m_hWndMDIClient)
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDIDESTROY, reinterpret_cast<WPARAM>(m_hWnd), 0);
    else
        CWnd::DestroyWindow();
}

void CMDIChildWnd::MDIActivate() {
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore() {
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->MDIRestore(this);
}

BOOL CMDIChildWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    // The main window's title is not rebuilt while the child goes, only after.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    HWND hFrame = pFrame ? pFrame->GetSafeHwnd() : nullptr;
    DWORD dwStyle = pFrame ? pFrame->GetStyle() : 0;
    if (pFrame) pFrame->ModifyStyle(FWS_ADDTOTITLE, 0);
    MDIDestroy();  // deletes this object
    if (hFrame && IsWindow(hFrame)) {
        pFrame->ModifyStyle(0, dwStyle & FWS_ADDTOTITLE);
        pFrame->OnUpdateFrameTitle(TRUE);
    }
    return TRUE;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (nCmdShow == -1) {
        BOOL bMaximized = FALSE;
        if (pFrame) pFrame->MDIGetActive(&bMaximized);
        DWORD dwStyle = GetStyle();
        if (bMaximized || (dwStyle & WS_MAXIMIZE))
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (dwStyle & WS_MINIMIZE)
            nCmdShow = SW_SHOWMINIMIZED;
    }
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    HWND h = m_hWnd;
    if (nCmdShow != -1) ShowWindow(nCmdShow == SW_SHOWMAXIMIZED ? SW_SHOWNORMAL : nCmdShow);
    if (!IsWindow(h)) return;
    BringWindowToTop();
    if (pFrame && nCmdShow != SW_HIDE) {
        pFrame->MDIActivate(this);
        if (nCmdShow == SW_SHOWMAXIMIZED || nCmdShow == SW_MAXIMIZE) pFrame->MDIMaximize(this);
        if (nCmdShow == SW_RESTORE && IsWindow(h)) pFrame->MDIRestore(this);
    }
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame) pFrame->OnUpdateFrameTitle(bAddToTitle);
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    if (!bAddToTitle) return;
    CDocument* pDocument = GetActiveDocument();
    CString text = pDocument ? pDocument->GetTitle() : m_strTitle;
    if (m_nWindow > 0) {
        CString n;
        n.Format(":%d", m_nWindow);
        text += n;
    }
    CString cur;
    GetWindowText(cur);
    if (cur != text) SetWindowText(text);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame || !pFrame->m_hWndMDIClient) return;
    if (!hMenuAlt) hMenuAlt = m_hMenuShared;
    if (hMenuAlt && bActivate) {
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenuAlt),
                      reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(hMenuAlt)));
    } else if (!bActivate && !pActivateWnd && pFrame->GetDefaultMenu()) {
        // The last child went: the main window's own menu comes back.
        ::SendMessage(pFrame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(pFrame->GetDefaultMenu()), 0);
    }
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
    CView* pActiveView = GetActiveView();
    if (!bActivate && pActiveView) pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
    OnUpdateFrameTitle(bActivate || pActivateWnd != nullptr);
    if (bActivate && pActiveView) pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
    OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
    if (CMDIFrameWnd* pFrame = GetMDIFrame()) pFrame->DrawMenuBar();
}

int CMDIChildWnd::OnMouseActivate(CWnd*, UINT, UINT) {
    MDIActivate();
    return MA_ACTIVATE;
}

void CMDIChildWnd::OnDestroy() {
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (pFrame && pFrame->m_hWndMDIClient) {
        CWnd* pClient = CWnd::FromHandle(pFrame->m_hWndMDIClient);
        if (MdiClientState* s = ClientState(pFrame->m_hWndMDIClient)) s->ChildGoing(pClient, m_hWnd);
    }
    // The accelerators are the template's, shared by every child it makes: they stay for the
    // next one (the frame destroys only a table of its own).
    m_hAccelTable = nullptr;
    CFrameWnd::OnDestroy();
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) { CFrameWnd::OnSize(nType, cx, cy); }

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
    // A child's accelerators are translated for the main window, which has the menu.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable) {
        CMDIFrameWnd* pFrame = GetMDIFrame();
        return pFrame && ::TranslateAccelerator(pFrame->GetSafeHwnd(), m_hAccelTable, pMsg);
    }
    return FALSE;
}
