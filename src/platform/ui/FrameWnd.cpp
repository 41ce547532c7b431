/*
 * Runs a frame window: it creates the menu, accelerators and view, lays docked bars around one
 * central pane, routes commands and decides what closing means. Creation goes from LoadFrame
 * through Create to OnCreate, which builds the view before the first layout. Layout, docking and
 * the saved bar state share m_listControlBars, whose order is the order in which bars take space
 * from the client area. The active view steers command routing, title, focus and closing, so it is
 * cleared as soon as the window starts to go. A frame deletes itself after its window is gone, and
 * a locked set records which frame objects exist.
 */
#include "platform/ui/FrameWnd.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "platform/base/String.h"
#include "platform/resources/Resources.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/DocViewCore.h"
#include "platform/ui/Document.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "platform/base/StringTable.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_INITMENUPOPUP()
    ON_WM_DROPFILES()
    ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
    ON_MESSAGE(WM_MENUSELECT, &CFrameWnd::OnMenuSelectMsg)
    ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// ---- live objects -------------------------------------------------------------------------------

namespace {
std::mutex g_liveLock;
std::set<const void*>& LiveFrames() {
    // The set is allocated once and not freed, so a frame destroyed while the program exits can
    // still take itself out of it.
    static auto* s = new std::set<const void*>;
    return *s;
}
} // namespace

namespace kv_ui {
// Compares only the address and does not touch the object, so it may be asked about a pointer
// whose frame could already be deleted.
bool IsLiveFrame(const CFrameWnd* pFrame) {
    std::lock_guard<std::mutex> g(g_liveLock);
    return LiveFrames().count(pFrame) != 0;
}

// Every live frame (for idle updates of frames that are not below the main window).
std::vector<CFrameWnd*> LiveFrameList() {
    // The result is a copy and the lock ends with the call. A caller whose work can destroy frames
    // needs IsLiveFrame before it uses the next entry. The order is that of the addresses, not of
    // creation.
    std::lock_guard<std::mutex> g(g_liveLock);
    std::vector<CFrameWnd*> v;
    for (const void* p : LiveFrames()) v.push_back(static_cast<CFrameWnd*>(const_cast<void*>(p)));
    return v;
}
} // namespace kv_ui

// ---- CWnd's frame lookups -----------------------------------------------------------------------

CFrameWnd* CWnd::GetParentFrame() const {
    // The search starts at the parent, so a frame asking for its parent frame does not get itself;
    // GetTopLevelFrame relies on this to climb.
    if (!m_hWnd) return nullptr;
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (auto* f = dynamic_cast<CFrameWnd*>(p)) return f;
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
    if (!m_hWnd) return nullptr;
    // A frame counts as its own starting point, any other window starts from the frame around it.
    // The loop then climbs until a frame has no frame above it; with no frame at all the result is
    // null.
    auto* f = dynamic_cast<CFrameWnd*>(const_cast<CWnd*>(this));
    if (!f) f = GetParentFrame();
    while (f) {
        CFrameWnd* up = f->GetParentFrame();
        if (!up) break;
        f = up;
    }
    return f;
}

// ---- CFrameWnd ----------------------------------------------------------------------------------

CFrameWnd::CFrameWnd() {
    // Registration follows the object and not its window, so the live list can hold a frame whose
    // window is not made yet.
    std::lock_guard<std::mutex> g(g_liveLock);
    LiveFrames().insert(this);
}

CFrameWnd::~CFrameWnd() {
    std::lock_guard<std::mutex> g(g_liveLock);
    LiveFrames().erase(this);
}

namespace {
// A default rectangle: cascaded, three quarters of the area it lives in.
CRect DefaultRect(const RECT& rect, CWnd* pParent, DWORD dwStyle) {
    // Only the left edge is tested: any other value there means the caller gave a real rectangle,
    // and CW_USEDEFAULT there makes the other three edges irrelevant.
    if (rect.left != CW_USEDEFAULT) return CRect(rect);
    CRect area(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if ((dwStyle & WS_CHILD) && pParent) pParent->GetClientRect(&area);
    static int s_cascade = 0;
    int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
    int w = area.Width() * 3 / 4;
    int h = area.Height() * 3 / 4;
    // The counter is shared by all frames and wraps after eight. With a step of 30 and an area of
    // 1000 by 800 at the origin, the third frame has n = 2 and becomes (60, 60) to (810, 660).
    int n = s_cascade++ % 8;
    return CRect(area.left + n * step, area.top + n * step, area.left + n * step + w, area.top + n * step + h);
}
} // namespace

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
    HMENU hMenu = nullptr;
    if (lpszMenuName) {
        CMenu menu;
        BOOL ok = IS_INTRESOURCE(lpszMenuName) ? menu.LoadMenu(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszMenuName)))
                                               : menu.LoadMenu(lpszMenuName);
        if (!ok) return FALSE;  // the frame's menu is missing
        // Detach takes the handle away from the local CMenu, whose destructor would otherwise
        // destroy the menu before the window could use it.
        hMenu = menu.Detach();
    }
    // The plain title is kept apart from the window text, because UpdateFrameTitleForDocument
    // builds the caption from it again whenever the document changes.
    m_strTitle = lpszWindowName ? lpszWindowName : "";
    CRect r = DefaultRect(rect, pParentWnd, dwStyle);
    if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, r.left, r.top, r.Width(), r.Height(),
                  pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, hMenu, pContext)) {
        if (hMenu) ::DestroyMenu(hMenu);
        return FALSE;
    }
    return TRUE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
    // One resource id serves for the title string, the menu and the accelerators. A missing string
    // only leaves the title empty and missing accelerators are ignored, but a missing menu makes
    // Create fail. Of a string such as "Editor\nDoc" the title is "Editor".
    m_nIDHelp = nIDResource;
    CString full, title;
    if (full.LoadString(nIDResource)) AfxExtractSubString(title, full, 0);
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0, pContext))
        return FALSE;
    if (CMenu* pMenu = GetMenu()) {
        // Remembered because another menu may be put on the window later: OnUpdateFrameMenu goes
        // back to this one, and OnNcDestroy destroys it even when it is not attached.
        m_hMenuDefault = pMenu->GetSafeHmenu();
        m_bOwnsDefaultMenu = true;
    }
    LoadAccelTable(MAKEINTRESOURCE(nIDResource));
    // With a context the first update is left to InitialUpdateFrame, which sends the same message;
    // sending it here as well would update the views twice.
    if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR lpszResourceName) {
    // A frame loads one table only: a second call returns FALSE and keeps the first. Resources
    // given by name instead of by number are refused too.
    if (m_hAccelTable || !lpszResourceName || !IS_INTRESOURCE(lpszResourceName)) return FALSE;
    m_hAccelTable = ::LoadAccelerators(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(lpszResourceName)));
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) { return CWnd::PreCreateWindow(cs); }

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
    // The context given to Create travels through the window creation parameters and comes out
    // here.
    return OnCreateHelper(lpcs, static_cast<CCreateContext*>(lpcs->lpCreateParams));
}

int CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
    if (CWnd::OnCreate(lpcs) == -1) return -1;
    // The client must exist before RecalcLayout below, which looks the pane up by its id.
    // Returning -1 makes the creation of the window fail.
    if (!OnCreateClient(lpcs, pContext)) return -1;
    // Posted and not sent, so it is handled after creation, when a status bar that a derived
    // OnCreate adds after calling this one is there to show the text.
    PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
    // A frame without a context or view class is valid and simply has no pane. The id given to the
    // view is the one by which RecalcLayout and InitialUpdateFrame find it.
    if (pContext && pContext->m_pNewViewClass) {
        if (!CreateView(pContext, AFX_IDW_PANE_FIRST)) return FALSE;
    }
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
    if (!pContext || !pContext->m_pNewViewClass) return nullptr;
    CObject* pObject = pContext->m_pNewViewClass->CreateObject();
    auto* pView = dynamic_cast<CWnd*>(pObject);
    // The class may have made an object that is not a window; it is deleted here, and deleting
    // null does no harm when nothing was made.
    if (!pView) {
        delete pObject;
        return nullptr;
    }
    // Found out before Create, because after a failed Create the view may be deleted already and a
    // cast would read freed memory.
    bool selfDeleting = dynamic_cast<CView*>(pView) != nullptr;
    // The empty rectangle is enough, since the frame's layout gives the view its real place.
    if (!pView->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) {
        // A view whose window was made deleted itself when it went; other objects are ours.
        if (!selfDeleting) delete pView;
        return nullptr;
    }
    return pView;
}

// A parent gets WM_DESTROY before its children do, so the view still exists here. Dropping the
// pointer first keeps focus changes and commands from being passed to a view that is about to go.
void CFrameWnd::OnDestroy() {
    // The bars go with the frame; none is shown any more.
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::OnNcDestroy() {
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        // OnClose reads this null after closing the documents to learn that the frame has gone
        // with them.
        pApp->m_pMainWnd = nullptr;
        PostQuitMessage(0);
    }
    if (m_bOwnsDefaultMenu && m_hMenuDefault) {
        // Windows destroys the menu that is attached to a window together with the window. Taking
        // the default menu off first keeps it from being destroyed twice, while a different menu
        // stays attached.
        if (CMenu* pMenu = GetMenu(); pMenu && pMenu->GetSafeHmenu() == m_hMenuDefault) SetMenu(nullptr);
        ::DestroyMenu(m_hMenuDefault);
        m_hMenuDefault = nullptr;
    }
    if (m_hAccelTable) {
        ::DestroyAcceleratorTable(m_hAccelTable);
        m_hAccelTable = nullptr;
    }
    // Must come last: the base handler leads to PostNcDestroy, after which no member may be
    // touched.
    CWnd::OnNcDestroy();
}

// Frames therefore have to be created with new, and nobody else may delete one whose window was
// made.
void CFrameWnd::PostNcDestroy() { delete this; }

// ---- views --------------------------------------------------------------------------------------

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
    CView* pViewOld = m_pViewActive;
    if (pViewNew == pViewOld) return;
    // Set before the notifications, so that a handler calling GetActiveView sees the new view. The
    // old view is told first, and only while it has a window; a null new view just deactivates the
    // old one.
    m_pViewActive = pViewNew;
    if (bNotify && pViewOld && pViewOld->GetSafeHwnd()) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() {
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
    // With -1 the frame picks the command itself: a hidden frame is shown, a minimized one
    // restored. A visible frame keeps -1 and skips ShowWindow, so a maximized one stays maximized.
    if (nCmdShow == -1) {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1) ShowWindow(nCmdShow);
    BringWindowToTop();
    // A child window cannot be the active window, so only frames that are not children ask for it.
    if (!(GetStyle() & WS_CHILD)) SetActiveWindow();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
    CView* pView = nullptr;
    if (!GetActiveView()) {
        if (CWnd* pWnd = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE)) {
            // A child with the id of its parent comes first (the first pane of a splitter).
            while (CWnd* pInner = pWnd->GetDlgItem(AFX_IDW_PANE_FIRST)) pWnd = pInner;
            pView = dynamic_cast<CView*>(pWnd);
            // Made active without a notice, because the view gets its OnActivateView below, once
            // it is filled and the frame is shown.
            if (pView) SetActiveView(pView, FALSE);
        }
    }
    if (bMakeVisible) {
        // The views are filled before ActivateFrame shows the frame, so the first painting already
        // has their contents.
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
        if (pView) pView->OnActivateFrame(WA_INACTIVE, this);
        int nCmdShow = -1;
        CWinApp* pApp = AfxGetApp();
        // While the application has no main window yet, the frame takes the show command the
        // program was started with. It is then set to -1, so that it is used once and later frames
        // choose for themselves.
        if (pApp && pApp->m_pMainWnd == nullptr) {
            nCmdShow = pApp->m_nCmdShow;
            pApp->m_nCmdShow = -1;
        }
        ActivateFrame(nCmdShow);
        if (pView) pView->OnActivateView(TRUE, pView, pView);
    }
    // Comes before the title, which shows the window number that this count gives to each frame of
    // the document.
    if (pDoc) pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

// ---- title --------------------------------------------------------------------------------------

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
    // A frame without this style keeps whatever window text it has.
    if (!(GetStyle() & FWS_ADDTOTITLE)) return;
    CDocument* pDoc = GetActiveDocument();
    if (bAddToTitle && pDoc)
        UpdateFrameTitleForDocument(pDoc->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
    CString text;
    if (lpszDocName && *lpszDocName) {
        CString doc = lpszDocName;
        // With title "Editor", document "a.txt" and window number 2 the caption is "a.txt:2 -
        // Editor" with FWS_PREFIXTITLE and "Editor - a.txt:2" without it. A number of 0 or less
        // adds nothing.
        if (m_nWindow > 0) {
            CString n;
            n.Format(":%d", m_nWindow);
            doc += n;
        }
        if (GetStyle() & FWS_PREFIXTITLE)
            text = m_strTitle.IsEmpty() ? doc : doc + " - " + m_strTitle;
        else
            text = m_strTitle.IsEmpty() ? doc : m_strTitle + " - " + doc;
    } else {
        text = m_strTitle;
    }
    CString cur;
    GetWindowText(cur);
    // Title updates can come at idle time, so the text is set only when it differs, which spares
    // the caption a needless repaint.
    if (cur != text) SetWindowText(text);
}

// ---- layout -------------------------------------------------------------------------------------

CRect CFrameWnd::GetPaneRect() const {
    // Starts from the client area and takes off the thickness of each visible docked bar on its
    // side. Nothing is moved, so it can be asked at any time.
    CRect rc;
    GetClientRect(&rc);
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(const_cast<CPtrList&>(m_listControlBars).GetNext(pos));
        if (!pBar->GetSafeHwnd() || !(pBar->GetStyle() & WS_VISIBLE) || pBar->IsFloating()) continue;
        DWORD side = pBar->GetBarStyle() & CBRS_ALIGN_ANY;
        BOOL bHorz = (side & CBRS_ORIENT_HORZ) != 0 || side == 0;
        CSize sz = pBar->CalcFixedLayout(TRUE, bHorz);
        if (side & CBRS_ALIGN_TOP)
            rc.top += sz.cy;
        else if (side & CBRS_ALIGN_BOTTOM)
            rc.bottom -= sz.cy;
        else if (side & CBRS_ALIGN_LEFT)
            rc.left += sz.cx;
        else if (side & CBRS_ALIGN_RIGHT)
            rc.right -= sz.cx;
    }
    // Bars thicker than the window leave an empty rectangle instead of one with its edges crossed.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

void CFrameWnd::RecalcLayout(BOOL) {
    if (!m_hWnd) return;
    CRect rc;
    GetClientRect(&rc);
    // Bars in the order they were docked: each takes its strip from what is left, except a bar
    // docked next to another, which shares that bar's strip after it (both at their own length).
    std::vector<std::pair<CControlBar*, CRect>> placed;
    // The pointer leads into the vector and is invalid after the next emplace_back, so the code
    // below works out its rectangle completely before adding it.
    auto findPlaced = [&](CControlBar* pBar) -> CRect* {
        for (auto& p : placed)
            if (p.first == pBar) return &p.second;
        return nullptr;
    };
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        if (!pBar->GetSafeHwnd() || !(pBar->GetStyle() & WS_VISIBLE) || pBar->IsFloating()) continue;
        DWORD side = pBar->GetBarStyle() & CBRS_ALIGN_ANY;
        // A bar without a side is measured as horizontal and ends in the last branch below, which
        // gives it a strip at the top.
        BOOL bHorz = (side & CBRS_ORIENT_HORZ) != 0 || side == 0;
        CControlBar* pLeft = pBar->m_pDockNextTo;
        // A neighbour that is hidden, floating or later in the list is not among the placed bars.
        // The bar then takes a strip of its own, as it does when the two sides differ.
        CRect* pLeftRect = pLeft ? findPlaced(pLeft) : nullptr;
        if (pLeftRect && (pLeft->GetBarStyle() & CBRS_ALIGN_ANY) == side) {
            CSize mine = pBar->CalcFixedLayout(FALSE, bHorz);
            CSize theirs = pLeft->CalcFixedLayout(FALSE, bHorz);
            CRect r;
            if (bHorz) {
                // A neighbour first got the whole strip, say 0 to 800. With an own length of 300
                // it is cut to 0 to 300, and a bar of length 200 gets 300 to 500 at the same
                // height. The remaining area is not reduced, because the strip was paid for
                // already.
                pLeftRect->right = std::min(pLeftRect->right, pLeftRect->left + theirs.cx);
                r = CRect(pLeftRect->right, pLeftRect->top, pLeftRect->right + mine.cx, pLeftRect->bottom);
            } else {
                pLeftRect->bottom = std::min(pLeftRect->bottom, pLeftRect->top + theirs.cy);
                r = CRect(pLeftRect->left, pLeftRect->bottom, pLeftRect->right, pLeftRect->bottom + mine.cy);
            }
            placed.emplace_back(pBar, r);
            continue;
        }
        // In a client area of 800 by 600, a top bar 30 high and then a bottom bar 20 high leave
        // (0, 30) to (800, 580). A left bar docked after them runs only between the two.
        CSize sz = pBar->CalcFixedLayout(TRUE, bHorz);
        CRect r;
        if (side & CBRS_ALIGN_BOTTOM) {
            r = CRect(rc.left, rc.bottom - sz.cy, rc.right, rc.bottom);
            rc.bottom -= sz.cy;
        } else if (side & CBRS_ALIGN_LEFT) {
            r = CRect(rc.left, rc.top, rc.left + sz.cx, rc.bottom);
            rc.left += sz.cx;
        } else if (side & CBRS_ALIGN_RIGHT) {
            r = CRect(rc.right - sz.cx, rc.top, rc.right, rc.bottom);
            rc.right -= sz.cx;
        } else {
            r = CRect(rc.left, rc.top, rc.right, rc.top + sz.cy);
            rc.top += sz.cy;
        }
        if (rc.right < rc.left) rc.right = rc.left;
        if (rc.bottom < rc.top) rc.bottom = rc.top;
        placed.emplace_back(pBar, r);
    }
    // Windows are moved only when all rectangles are final, since a later neighbour can still
    // shorten an earlier bar. Bars already in place are left alone to avoid repainting.
    for (auto& [pBar, r] : placed) {
        CRect cur;
        pBar->GetWindowRect(&cur);
        ScreenToClient(&cur);
        if (cur != r) pBar->MoveWindow(&r);
    }
    if (CWnd* pPane = GetDlgItem(AFX_IDW_PANE_FIRST)) {
        CRect cur;
        pPane->GetWindowRect(&cur);
        ScreenToClient(&cur);
        if (cur != rc) pPane->MoveWindow(&rc);
    }
    // The layout is now current, so the idle update need not do it again.
    m_nIdleFlags &= ~static_cast<UINT>(idleLayout);
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
    CWnd::OnSize(nType, cx, cy);
    // A minimized window has no useful client area; laying out then would squeeze the bars and the
    // pane to nothing.
    if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
    // The frame has no use for the keyboard itself, so the focus goes on to the active view.
    if (m_pViewActive && m_pViewActive->GetSafeHwnd())
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

// ---- control bars -------------------------------------------------------------------------------

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

namespace {
DWORD SideOfDockBar(UINT nDockBarID) {
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    // Zero means that no particular side was asked for, and DockControlBar then chooses one.
    default: return 0;
    }
}
} // namespace

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT) {
    if (!pBar) return;
    DWORD side = SideOfDockBar(nDockBarID);
    if (!side) {
        // The first side both the bar and the frame allow (top, bottom, left, right), else the
        // side the bar has.
        DWORD allowed = pBar->m_dwDockStyle & m_dwDockStyle;
        // The first match wins: a bar that allows left and right in a frame that allows all sides
        // goes to the left.
        for (DWORD s : {static_cast<DWORD>(CBRS_ALIGN_TOP), static_cast<DWORD>(CBRS_ALIGN_BOTTOM),
                        static_cast<DWORD>(CBRS_ALIGN_LEFT), static_cast<DWORD>(CBRS_ALIGN_RIGHT)})
            if (!side && (allowed & s)) side = s;
        if (!side) side = pBar->GetBarStyle() & CBRS_ALIGN_ANY;
        if (!side) side = CBRS_ALIGN_TOP;
    }
    pBar->m_pDockSite = this;
    // Docking a bar by itself ends its tie to a neighbour, so RecalcLayout gives it a full strip
    // again.
    pBar->m_pDockNextTo = nullptr;
    pBar->SetBarStyle((pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY | CBRS_FLOATING)) | side);
    // A bar docked again goes to the end of the order of its side.
    if (POSITION pos = m_listControlBars.Find(pBar)) m_listControlBars.RemoveAt(pos);
    m_listControlBars.AddTail(pBar);
    RecalcLayout();
}

void CFrameWnd::DockControlBarNextTo(CControlBar* pBar, CControlBar* pNeighbour) {
    if (!pBar) return;
    if (!pNeighbour || pNeighbour == pBar) {
        pBar->m_pDockNextTo = nullptr;
        DockControlBar(pBar);
        return;
    }
    // The bar takes the neighbour's side whatever sides it allows itself, because RecalcLayout
    // lets two bars share a strip only when their sides are equal.
    const DWORD side = pNeighbour->GetBarStyle() & CBRS_ALIGN_ANY;
    pBar->m_pDockNextTo = pNeighbour;
    pBar->m_pDockSite = this;
    pBar->SetBarStyle((pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY | CBRS_FLOATING)) | side);
    if (POSITION pos = m_listControlBars.Find(pBar)) m_listControlBars.RemoveAt(pos);
    // At the end of the list the bar comes after a neighbour docked before it, as RecalcLayout
    // needs. Docking the neighbour again later moves it behind this bar and the strip is no longer
    // shared.
    m_listControlBars.AddTail(pBar);
    RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
    if (!pBar) return;
    // The bar stays in the list if it was docked, but the floating flag makes the layout pass over
    // it and the pane takes its strip. The point is only recorded here.
    pBar->SetBarStyle((pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY)) | CBRS_FLOATING |
                      (dwStyle & CBRS_ALIGN_ANY));
    pBar->m_ptFloat = point;
    RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL) {
    if (!pBar || !pBar->GetSafeHwnd()) return;
    // SW_SHOWNA shows the bar without activating it, so the focus stays where the user is working.
    // The new layout then gives or takes back its strip.
    pBar->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
    RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
    // Zero stands for no id: LoadBarState gets it for a missing profile entry, and it must not
    // match a bar that was made without an id.
    if (nID == 0) return nullptr;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(m_listControlBars.GetNext(pos));
        // Hidden bars are found too, which OnBarCheck needs to show them again.
        if (pBar->GetSafeHwnd() && static_cast<UINT>(pBar->GetDlgCtrlID()) == nID) return pBar;
    }
    return nullptr;
}

void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const {
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName) return;
    int n = 0;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;) {
        auto* pBar = static_cast<CControlBar*>(const_cast<CPtrList&>(m_listControlBars).GetNext(pos));
        if (!pBar->GetSafeHwnd() || pBar->GetDlgCtrlID() == 0) continue;
        CString section;
        // The number rises only for bars that are written, so the sections have no gaps: of three
        // bars whose second has no id, the others become Bar0 and Bar1 and the summary says 2.
        section.Format("%s-Bar%d", lpszProfileName, n++);
        pApp->WriteProfileInt(section, "BarID", pBar->GetDlgCtrlID());
        pApp->WriteProfileInt(section, "Visible", (pBar->GetStyle() & WS_VISIBLE) ? 1 : 0);
        pApp->WriteProfileInt(section, "Style", static_cast<int>(pBar->GetBarStyle() & (CBRS_ALIGN_ANY | CBRS_FLOATING)));
        pApp->WriteProfileInt(section, "Size", pBar->m_nDockedSize);
        if (pBar->IsFloating()) {
            CRect rc;
            pBar->GetWindowRect(&rc);
            pApp->WriteProfileInt(section, "FloatX", pBar->m_ptFloat.x);
            pApp->WriteProfileInt(section, "FloatY", pBar->m_ptFloat.y);
            pApp->WriteProfileInt(section, "FloatCX", rc.Width());
            pApp->WriteProfileInt(section, "FloatCY", rc.Height());
        }
    }
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    // Loading stops at this count, so sections left over from an earlier save with more bars are
    // ignored.
    pApp->WriteProfileInt(summary, "Bars", n);
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName) {
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !lpszProfileName) return;
    CString summary;
    summary.Format("%s-Summary", lpszProfileName);
    int n = static_cast<int>(pApp->GetProfileInt(summary, "Bars", 0));
    std::vector<CControlBar*> order;
    // The cap keeps a damaged count in the profile from causing a very long loop. The bars
    // themselves must exist before this call, as they are looked up by id and not created.
    for (int i = 0; i < n && i < 256; ++i) {
        CString section;
        section.Format("%s-Bar%d", lpszProfileName, i);
        UINT id = pApp->GetProfileInt(section, "BarID", 0);
        CControlBar* pBar = GetControlBar(id);
        if (!pBar) continue;  // a bar this frame no longer has
        DWORD style = pApp->GetProfileInt(section, "Style", static_cast<int>(pBar->GetBarStyle() & CBRS_ALIGN_ANY));
        style &= CBRS_ALIGN_ANY | CBRS_FLOATING;
        DWORD side = style & CBRS_ALIGN_ANY;
        // Exactly one side, and one the bar may take; anything else keeps the bar where it is.
        bool oneSide = side == CBRS_ALIGN_TOP || side == CBRS_ALIGN_BOTTOM || side == CBRS_ALIGN_LEFT ||
                       side == CBRS_ALIGN_RIGHT;
        // A stored side of left for a bar at the top that allows only top and bottom fails here.
        // The whole stored style is then dropped, its floating flag included.
        if (oneSide && (side == (pBar->GetBarStyle() & CBRS_ALIGN_ANY) || (side & pBar->m_dwDockStyle)))
            pBar->SetBarStyle((pBar->GetBarStyle() & ~static_cast<DWORD>(CBRS_ALIGN_ANY | CBRS_FLOATING)) | style);
        int size = static_cast<int>(pApp->GetProfileInt(section, "Size", pBar->m_nDockedSize));
        if (size > 0 && size < 0x10000) pBar->m_nDockedSize = size;
        if (pBar->IsFloating()) {
            // Where it floated, and its size there (kept within sane bounds).
            auto value = [&](LPCTSTR name, int def) { return static_cast<int>(pApp->GetProfileInt(section, name, def)); };
            pBar->m_ptFloat = CPoint(std::clamp(value("FloatX", pBar->m_ptFloat.x), -32000, 32000),
                                     std::clamp(value("FloatY", pBar->m_ptFloat.y), -32000, 32000));
            CRect rc;
            pBar->GetWindowRect(&rc);
            int cx = value("FloatCX", rc.Width()), cy = value("FloatCY", rc.Height());
            if (cx > 0 && cy > 0 && cx < 0x8000 && cy < 0x8000)
                pBar->SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        // Shown directly and not through ShowControlBar, which would lay out the frame once for
        // each bar; the single RecalcLayout at the end covers them all.
        pBar->ShowWindow(pApp->GetProfileInt(section, "Visible", 1) ? SW_SHOWNA : SW_HIDE);
        order.push_back(pBar);
    }
    // The stored order first, then bars the profile did not know.
    for (CControlBar* pBar : order) {
        if (POSITION pos = m_listControlBars.Find(pBar)) m_listControlBars.RemoveAt(pos);
    }
    std::vector<CControlBar*> rest;
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;)
        rest.push_back(static_cast<CControlBar*>(m_listControlBars.GetNext(pos)));
    // The list is rebuilt because its order decides the layout. With A, C, B in the frame and B, A
    // in the profile it becomes B, A, C.
    m_listControlBars.RemoveAll();
    for (CControlBar* pBar : order) m_listControlBars.AddTail(pBar);
    for (CControlBar* pBar : rest) m_listControlBars.AddTail(pBar);
    RecalcLayout();
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
    CControlBar* pBar = GetControlBar(pCmdUI->m_nID);
    if (pBar) {
        // The check mark follows the bar's own visible style, so it is right even while the frame
        // itself is hidden.
        pCmdUI->SetCheck((pBar->GetStyle() & WS_VISIBLE) != 0);
        return;
    }
    pCmdUI->ContinueRouting();
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
    CControlBar* pBar = GetControlBar(nID);
    // FALSE tells the message map that the command was not handled, so it can go on to another
    // handler.
    if (!pBar) return FALSE;
    ShowControlBar(pBar, (pBar->GetStyle() & WS_VISIBLE) == 0, FALSE);
    return TRUE;
}

// ---- status messages ----------------------------------------------------------------------------

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
    rMessage.Empty();
    CString s;
    if (!s.LoadString(nID)) return;
    // Only the part before the first line break is the status text: "Opens a file\nOpen" gives
    // "Opens a file". An id without a string gives an empty message.
    AfxExtractSubString(rMessage, s, 0);
}

// A child frame's messages (tips, the idle text) go to the status bar of the frame it lies in, as
// the class library's MDI child frames do; its own status bar, when it has one, keeps its panes.
CWnd* CFrameWnd::GetMessageBar() {
    if (GetStyle() & WS_CHILD)
        if (CFrameWnd* pParent = GetParentFrame(); pParent && pParent != this) return pParent->GetMessageBar();
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

// Sent and not posted, so the text has to stay valid only until this call returns.
void CFrameWnd::SetMessageText(LPCTSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText)); }

void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID, 0); }

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
    CWnd* pBar = GetMessageBar();
    if (!pBar) return 0;
    CString text;
    // A text pointer wins over an id, and with both zero the bar is cleared. The idle text falls
    // back to "Ready" when its string cannot be loaded.
    if (lParam)
        text = reinterpret_cast<LPCTSTR>(lParam);
    else if (wParam == AFX_IDS_IDLEMESSAGE)
        text = LoadText(AFX_IDS_IDLEMESSAGE, "Ready");
    else if (wParam)
        GetMessageString(static_cast<UINT>(wParam), text);
    pBar->SetWindowText(text);
    return 0;
}

// The status bar follows the menu item under the pointer (its command's status tip); a popup or a
// separator clears it, and the menu's closing (flags 0xFFFF without a menu) shows the idle text.
LRESULT CFrameWnd::OnMenuSelectMsg(WPARAM wParam, LPARAM lParam) {
    // For an item that opens a popup the low word is its position and not a command id, so looking
    // it up would show the text of some unrelated string.
    const UINT nItemID = LOWORD(wParam);
    const UINT nFlags = HIWORD(wParam);
    if (nFlags == 0xFFFF && lParam == 0)
        SetMessageText(AFX_IDS_IDLEMESSAGE);
    else if (nFlags & (MF_POPUP | MF_SEPARATOR))
        SetMessageText("");
    else
        SetMessageText(nItemID);
    return 0;
}

// ---- menus and idle updates ---------------------------------------------------------------------

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
    HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (!hMenu || (GetStyle() & WS_CHILD)) return;
    CMenu* pCur = GetMenu();
    // Compared first because this runs at idle time, and setting the same menu again would redraw
    // the menu bar for nothing. The menu taken off is not destroyed.
    if (!pCur || pCur->GetSafeHmenu() != hMenu) {
        SetMenu(CMenu::FromHandle(hMenu));
        DrawMenuBar();
    }
}

void CFrameWnd::OnInitMenuPopup(CMenu* pMenu, UINT, BOOL bSysMenu) {
    if (bSysMenu || !pMenu) return;
    // One CCmdUI walks over the items, so update handlers act on the item it stands at. Automatic
    // greying of commands without a handler stops at 0xF000, where the system commands begin.
    CCmdUI state;
    state.m_pMenu = pMenu;
    state.m_nIndexMax = static_cast<UINT>(pMenu->GetMenuItemCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        state.m_nID = pMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
        if (state.m_nID == 0) continue;  // separator
        if (state.m_nID == static_cast<UINT>(-1)) continue;  // a popup: updated when it opens
        // Commands the application lists (recent files) may change the menu's length.
        state.DoUpdate(this, m_bAutoMenuEnable && state.m_nID < 0xF000);
        // If a handler turns 10 items into 13, the bound becomes 13; if it removes some, the loop
        // does not run past the end.
        state.m_nIndexMax = static_cast<UINT>(pMenu->GetMenuItemCount());
    }
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
    // The layout comes after the menu, because a menu bar with more or fewer rows changes the
    // height of the client area.
    if (m_nIdleFlags & idleMenu) OnUpdateFrameMenu(nullptr);
    if (m_nIdleFlags & idleTitle) OnUpdateFrameTitle(TRUE);
    if (m_nIdleFlags & idleLayout) RecalcLayout((m_nIdleFlags & idleNotify) != 0);
    m_nIdleFlags = 0;
    return 0;
}

// ---- modal state --------------------------------------------------------------------------------

void CFrameWnd::BeginModalState() {
    // Calls nest: after two begins the first end leaves the frame disabled and the second enables
    // it. An end without a begin is ignored.
    if (m_cModalStack++ == 0) EnableWindow(FALSE);
}

void CFrameWnd::EndModalState() {
    if (m_cModalStack > 0 && --m_cModalStack == 0) EnableWindow(TRUE);
}

// ---- command routing ----------------------------------------------------------------------------

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    CView* pView = GetActiveView();
    // The first TRUE ends the search, so a handler in the view hides one for the same id in the
    // frame or in the application.
    if (pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// A command's status tip on a status bar told what the button or item under the pointer would do;
// once the command is chosen the tip gives way to the idle text, on this frame's bar and on the
// top-level frame's (where the tool bars of child frames show their tips).
BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    const UINT nID = LOWORD(wParam);
    // The high word is 0 for a menu item or button click and 1 for an accelerator. Higher values
    // are other notices from controls, such as a changed edit text, and choose no command.
    if (nID != 0 && HIWORD(wParam) <= 1) {
        CString strTip;
        GetMessageString(nID, strTip);
        CFrameWnd* pTop = GetTopLevelFrame();
        for (CFrameWnd* pFrame : {this, pTop != this ? pTop : nullptr}) {
            CWnd* pBar = pFrame ? pFrame->GetMessageBar() : nullptr;
            // An empty tip would match an empty bar and put the idle text there for no reason.
            if (!pBar || strTip.IsEmpty()) continue;
            CString strShown;
            pBar->GetWindowText(strShown);
            if (strShown == strTip) pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
        }
    }
    // The command runs last because its handler may close this frame, after which its members must
    // not be used.
    return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
    // The base class looks at the message first; accelerators get only the key messages it leaves.
    // TRUE means the message is used up and must not be dispatched.
    if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable)
        return ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

// ---- closing ------------------------------------------------------------------------------------

void CFrameWnd::OnClose() {
    CDocument* pDocument = GetActiveDocument();
    // The document can refuse here, for instance when the user cancels saving, and the frame then
    // stays open.
    if (pDocument && !pDocument->CanCloseFrame(this)) return;
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        // With no active document nobody has been asked about saving yet, so the application asks
        // for all of them.
        if (!pDocument && !pApp->SaveAllModified()) return;
        pApp->CloseAllDocuments(FALSE);
        // Closing the documents may have destroyed this frame and deleted the object, so only the
        // local pApp is read here and no member is touched.
        if (pApp->m_pMainWnd == nullptr) {
            PostQuitMessage(0);
            return;
        }
        // Documents of no template (a network window's) go with the main window: the close
        // ends here, whichever of them is active.
        DestroyWindow();
        return;
    }
    // The last frame of its document closes the document (which destroys the frame).
    pDocument = GetActiveDocument();
    if (pDocument && pDocument->m_bAutoDelete) {
        {
            bool bOtherFrame = false;
            for (POSITION pos = pDocument->GetFirstViewPosition(); pos && !bOtherFrame;) {
                CView* pView = pDocument->GetNextView(pos);
                // Several views inside this frame, as in a splitter, do not count; one view in
                // another frame is enough to keep the document open.
                bOtherFrame = pView->GetParentFrame() != this;
            }
            if (!bOtherFrame) {
                // This destroys the frame as well, so the method must return without touching a
                // member.
                pDocument->OnCloseDocument();
                return;
            }
            pDocument->PreCloseFrame(this);
        }
    }
    DestroyWindow();
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo) {
    SetActiveWindow();
    const UINT n = DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    std::vector<CString> paths;
    for (UINT i = 0; i < n; ++i) {
        // DragQueryFile gives the length without the closing zero, hence one more byte: a path of
        // 10 characters needs 11.
        std::vector<char> buf(DragQueryFile(hDropInfo, i, nullptr, 0) + 1);
        DragQueryFile(hDropInfo, i, buf.data(), static_cast<UINT>(buf.size()));
        paths.emplace_back(buf.data());
    }
    // DragFinish frees the drop data, so the paths are copied out first and files are opened only
    // afterwards.
    DragFinish(hDropInfo);
    CWinApp* pApp = AfxGetApp();
    // Opening a file may destroy this frame. The handle is kept in a local, so the loop can test
    // it with IsWindow without reading a deleted object.
    HWND h = m_hWnd;
    for (const CString& path : paths) {
        if (!pApp || !IsWindow(h)) break;
        pApp->OpenDocumentFile(path);
    }
}
