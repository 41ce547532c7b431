/*
 * Keeps windows as WndCore records in one table of handles for the whole process and binds a CWnd
 * object to each. ::SendMessage looks the handle up, passes the call to the window's own thread
 * when needed, and calls WindowProc; OnWndMsg searches the message maps, and what no entry takes
 * goes to DefWindowProc, where the control's own state answers first. Changes to a record are
 * reported to the UI host through kv_ui::Changed. Focus, capture, activation and the stack of
 * current messages are kept per thread. A handler may destroy the window it runs for, so methods
 * look at m_pCore again after sending a message, and destroyed records wait in a per-thread
 * graveyard until the outermost handler returns.
 */
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/base/Exception.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DC.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/WndCore.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace kv_ui {
void NoteWindowThread();
}

// Friend of CWnd: binds and unbinds objects and cores.
struct CWndAccess {
    // Sets both directions of the link: the object gets handle and record, the record gets the
    // object that receives its messages. An object bound before is not told, so callers unbind it
    // first; otherwise two objects would believe they hold the window.
    static void Bind(CWnd* pWnd, kv_ui::WndCore* pCore) {
        pWnd->m_hWnd = pCore->hWnd;
        pWnd->m_pCore = pCore;
        pCore->pWnd = pWnd;
    }
    // Sets the object's side alone. AttachAlias uses it so that the record goes on sending its
    // messages to its main object.
    static void SetCore(CWnd* pWnd, kv_ui::WndCore* pCore) { pWnd->m_pCore = pCore; }
    // Clears the object's side alone; the record's pWnd still names the object until the caller
    // rebinds or clears it. An unbound object can be deleted without taking the window with it,
    // because ~CWnd destroys a window when both members are set.
    static void Unbind(CWnd* pWnd) {
        pWnd->m_hWnd = nullptr;
        pWnd->m_pCore = nullptr;
    }
};

namespace {

using kv_ui::WndCore;

// The map holds plain pointers. CreateWindowCore gives up its ownership of a record once it is
// entered here, and DestroyOne takes it back after removing the entry. The mutex is not recursive,
// so code that holds it must not call CoreFromHandle, send messages or destroy windows.
struct HandleTable {
    std::mutex m;
    std::unordered_map<HWND, WndCore*> map;
    ULONG_PTR next = 0x10000;
};

HandleTable& Handles() {
    static HandleTable* t = new HandleTable;  // outlives static destructors of other units
    return *t;
}

// The counter goes up before use, so the first handle is 0x10004 and the next 0x10008. Values are
// not given back when a window goes, so a stale handle fails its lookup instead of naming a newer
// window. Rising values also mean that sorting by handle sorts by creation.
HWND NewHandle_Wnd(WndCore* pCore) {
    auto& t = Handles();
    std::lock_guard<std::mutex> g(t.m);
    t.next += 4;
    HWND h = reinterpret_cast<HWND>(t.next);
    t.map[h] = pCore;
    return h;
}

void RemoveHandle(HWND h) {
    auto& t = Handles();
    std::lock_guard<std::mutex> g(t.m);
    t.map.erase(h);
}

// Per-thread window state: focus, capture, active window, the messages being handled, and the
// window whose control notifications are locked out during data exchange.
struct ThreadWndState {
    HWND hFocus = nullptr;
    HWND hCapture = nullptr;
    HWND hActive = nullptr;
    HWND hLockout = nullptr;
    // The last entry is the message being handled now; nested sends stack up on it. Default reads
    // it to repeat the message with its original parameters.
    std::vector<MSG> msgStack;
    // The number of DispatchScope objects alive on this thread. Zero means that no window handler
    // is on the stack, which is the condition for freeing the graveyard.
    int depth = 0;
    // Cores (with the objects the window system made) of windows destroyed while a message was
    // being handled; freed when the outermost handler returns, so that code still running on
    // the stack of a destroyed control never touches freed state.
    std::vector<std::unique_ptr<WndCore>> graveyard;
};
thread_local ThreadWndState t_wnd;

// The list is moved out before it is cleared, because destroying an object in it can destroy
// further windows, which add to the graveyard and come back into this function. The loop then
// takes whatever was added meanwhile. At a depth above zero nothing is freed.
void FlushGraveyard() {
    while (t_wnd.depth == 0 && !t_wnd.graveyard.empty()) {
        auto dead = std::move(t_wnd.graveyard);
        dead.clear();
    }
}

// Makes a message the current one for as long as its handler runs. Being a destructor, the
// clean-up also happens when a handler throws; it lowers the depth before flushing, so the
// outermost scope is the one that frees destroyed windows.
struct DispatchScope {
    DispatchScope(HWND h, UINT m, WPARAM w, LPARAM l) {
        t_wnd.msgStack.push_back(MSG{h, m, w, l, 0, {0, 0}});
        ++t_wnd.depth;
    }
    ~DispatchScope() {
        t_wnd.msgStack.pop_back();
        --t_wnd.depth;
        FlushGraveyard();
    }
};

// The scope outlives the WindowProc call, so a handler may destroy its own window and still return
// through code that uses the record. The result is taken before the graveyard is flushed.
LRESULT CallWndProc(CWnd* pWnd, HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    DispatchScope scope(hWnd, message, wParam, lParam);
    return pWnd->WindowProc(message, wParam, lParam);
}

std::map<int, int>& MetricOverrides() {
    static std::map<int, int> m;
    return m;
}

// One for the whole process, unlike focus and activation. DestroyOne resets it when the main
// window goes, so AfxGetMainWnd does not return an object whose window was destroyed.
CWnd* MainWnd = nullptr;

} // namespace

// ---- internals shared with the controls -----------------------------------------------------------

namespace kv_ui {

// Null for a null handle and for a window already destroyed. The lock covers the lookup and not
// the use of the result: the pointer is good until the window is destroyed, or, inside a handler,
// until the outermost handler returns.
WndCore* CoreFromHandle(HWND hWnd) {
    if (!hWnd) return nullptr;
    auto& t = Handles();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.map.find(hWnd);
    return it == t.map.end() ? nullptr : it->second;
}

WndCore* Core(const CWnd* pWnd) { return pWnd ? pWnd->m_pCore : nullptr; }

// Looks at windows of the calling thread alone. A top-level window's rect is already in screen
// coordinates, so it can be returned without adding any parent's origin.
std::vector<RECT> ShownTopLevelRects(HWND hExcept) {
    auto& t = Handles();
    std::lock_guard<std::mutex> g(t.m);
    std::vector<RECT> rects;
    const std::thread::id self = std::this_thread::get_id();
    for (const auto& [h, c] : t.map)
        if (h != hExcept && c && c->thread == self && !c->bDestroying && !(c->style & WS_CHILD) && (c->style & WS_VISIBLE))
            rects.push_back(c->rect);
    return rects;
}

// Copies the thread id out while the lock is held and hands out no record, so it can be asked from
// any thread. ::SendMessage uses it to decide where a message must run before it touches the
// window's state.
bool WindowThread(HWND hWnd, std::thread::id& id) {
    auto& t = Handles();
    std::lock_guard<std::mutex> g(t.m);
    auto it = t.map.find(hWnd);
    if (it == t.map.end()) return false;
    id = it->second->thread;
    return true;
}

namespace {
// A static inside a function is built on first use, so registering a class works even from a
// static initialiser that runs before those of this unit.
std::vector<ControlClass>& ControlClasses() {
    static std::vector<ControlClass> v;
    return v;
}
} // namespace

void RegisterControlClass(ControlClass cls) { ControlClasses().push_back(std::move(cls)); }

// Names are compared without regard to case, and the first class registered under a name wins. The
// result points into the vector, so it must not be kept across a later RegisterControlClass, which
// may move the elements.
const ControlClass* FindControlClass(const char* name) {
    if (!name) return nullptr;
    for (auto& c : ControlClasses())
        if (strcasecmp(c.name, name) == 0) return &c;
    return nullptr;
}

// The low word of wParam is the control's ID and the high word the code: ID 5 with code 2 gives
// 0x00020005. The control's handle in lParam is what tells OnCommand that this is a notification
// and not a menu command. A control being destroyed stays silent.
void NotifyParent(CWnd* pCtl, UINT nCode) {
    WndCore* c = Core(pCtl);
    if (!c || !c->hParent || c->bDestroying) return;
    ::SendMessage(c->hParent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(c->nID), static_cast<WORD>(nCode)),
                  reinterpret_cast<LPARAM>(c->hWnd));
}

// The header is passed by address, so the parent can write answers into the structure around it
// and the control can read them after the call. The return value is the parent's result, or 0 when
// nothing was sent.
LRESULT SendNotify(CWnd* pCtl, NMHDR& hdr, UINT nCode) {
    WndCore* c = Core(pCtl);
    if (!c || !c->hParent || c->bDestroying) return 0;
    hdr.hwndFrom = c->hWnd;
    hdr.idFrom = c->nID;
    hdr.code = nCode;
    return ::SendMessage(c->hParent, WM_NOTIFY, c->nID, reinterpret_cast<LPARAM>(&hdr));
}

// Reports the record's main object rather than pWnd, so a change made through an alias reaches the
// host under the same object as any other. Nothing is reported once destruction has begun.
void Changed(const CWnd* pWnd) {
    WndCore* c = Core(pWnd);
    if (c && !c->bDestroying) AfxGetUiHost()->WindowChanged(c->pWnd);
}

// Widths of the four sides, not a rectangle. With the built-in metrics a window with a thick
// frame, a caption and a menu gets 4 on the left, right and bottom, and 4 + 23 + 20 = 47 at the
// top. The frame styles exclude one another in the order tested, while the client and static edges
// are added on top.
CRect NonClientInsets(DWORD style, DWORD exStyle, bool bHasMenu) {
    int b = 0;
    if (style & WS_THICKFRAME)
        b = GetSystemMetrics(SM_CXFRAME);
    else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
        b = GetSystemMetrics(SM_CXDLGFRAME);
    else if (style & WS_BORDER)
        b = GetSystemMetrics(SM_CXBORDER);
    if (exStyle & WS_EX_CLIENTEDGE) b += GetSystemMetrics(SM_CXEDGE);
    if (exStyle & WS_EX_STATICEDGE) b += GetSystemMetrics(SM_CXBORDER);
    CRect r(b, b, b, b);
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Comparing with the whole mask
    // keeps a window that merely has a border from being given a title bar.
    if ((style & WS_CAPTION) == WS_CAPTION) r.top += GetSystemMetrics(SM_CYCAPTION);
    if (bHasMenu && !(style & WS_CHILD)) r.top += GetSystemMetrics(SM_CYMENU);
    if (style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

// Creates a window for pObject (or, when null, for an object the window system makes and owns).
HWND CreateWindowCore(CWnd* pObject, CREATESTRUCT& cs) {
    NoteWindowThread();
    auto core = std::make_unique<WndCore>();
    WndCore* c = core.get();
    c->thread = std::this_thread::get_id();
    // Class and title may be a small integer packed into the pointer. Such a value is no address
    // and must not be read as text, so it becomes an empty string.
    c->className = cs.lpszClass && !IS_INTRESOURCE(cs.lpszClass) ? cs.lpszClass : "";
    c->text = cs.lpszName && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : "";
    c->style = static_cast<DWORD>(cs.style);
    c->exStyle = cs.dwExStyle;
    // Two fields of the structure have a double meaning. For a child, hwndParent is the parent and
    // hMenu carries the control ID; for any other window they are the owner and a real menu.
    if (c->style & WS_CHILD) {
        c->hParent = cs.hwndParent;
        c->nID = static_cast<UINT>(reinterpret_cast<UINT_PTR>(cs.hMenu));
    } else {
        c->hOwner = cs.hwndParent;
        c->hMenu = cs.hMenu;
    }
    c->rect = CRect(cs.x, cs.y, cs.x + cs.cx, cs.y + cs.cy);
    const ControlClass* cls = FindControlClass(c->className);
    if (cls && cls->makeState) c->ctl = cls->makeState();
    // With no object given, the class's factory makes one, or a plain CWnd does. The record owns
    // that object, and this ownership later decides in DestroyOne whether PostNcDestroy is called.
    if (!pObject) {
        pObject = cls && cls->makeObject ? cls->makeObject() : new CWnd;
        c->owned.reset(pObject);
    }
    c->hWnd = NewHandle_Wnd(c);
    WndCore* parent = CoreFromHandle(c->hParent);
    // New children go to the end of the list. Its order is the one that GetWindow,
    // GetNextDlgTabItem and GetNextDlgGroupItem follow, so the order of creation is the tab order.
    if (parent) parent->children.push_back(c->hWnd);
    // The record leaves the unique_ptr here; from now on DestroyOne is what frees it. Binding
    // comes before PreSubclassWindow and WM_CREATE because both may use m_hWnd and create
    // children.
    CWndAccess::Bind(pObject, core.release());
    HWND hWnd = c->hWnd;
    pObject->PreSubclassWindow();
    // A handler refuses the window by answering -1. The window is then taken down the normal way,
    // so children made before the refusal go with it.
    if (::SendMessage(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        ::DestroyWindow(hWnd);
        return nullptr;
    }
    // A WM_CREATE handler can also destroy the window and still answer 0. The handle is tested,
    // not pObject, since the object may no longer exist.
    if (!IsWindow(hWnd)) return nullptr;
    // The first WM_SIZE carries the client size: 300 x 200 with a thick frame and caption but no
    // menu gives 292 x 169 with the built-in metrics. The host hears of the window after this,
    // when handlers have already laid out their controls.
    CRect rcClient;
    pObject->GetClientRect(&rcClient);
    ::SendMessage(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(rcClient.Width()), static_cast<WORD>(rcClient.Height())));
    AfxGetUiHost()->WindowCreated(pObject);
    return hWnd;
}

// Gives a window a second object. The alias can read and change the window, but messages still go
// to the main object; ControlObject returns the alias in preference. An alias that already has a
// window is left alone.
void AttachAlias(CWnd* pAlias, HWND hWnd) {
    WndCore* c = CoreFromHandle(hWnd);
    if (!c || !pAlias || pAlias->m_hWnd) return;
    pAlias->m_hWnd = hWnd;
    CWndAccess::SetCore(pAlias, c);
    c->pAlias = pAlias;
}

// Must run before an attached alias is deleted, because ~CWnd destroys the window of an object
// that is still bound. The record's pAlias is cleared only if it is this one, as a later alias may
// have taken its place.
void DetachAlias(CWnd* pAlias) {
    if (!pAlias) return;
    if (WndCore* c = Core(pAlias); c && c->pAlias == pAlias) c->pAlias = nullptr;
    CWndAccess::Unbind(pAlias);
}

// Gathers candidates from the calling thread under the lock, then follows the chains after
// releasing it, because CoreFromHandle takes the same mutex. The result includes windows owned
// through others and is in creation order, as handles rise.
std::vector<HWND> OwnedTopLevelWindows(HWND hOwner) {
    std::vector<HWND> all;
    {
        auto& t = Handles();
        std::lock_guard<std::mutex> g(t.m);
        for (auto& [h, c] : t.map)
            if (!(c->style & WS_CHILD) && c->hOwner && !c->bDestroying && c->thread == std::this_thread::get_id())
                all.push_back(h);
    }
    std::sort(all.begin(), all.end(), [](HWND a, HWND b) {
        return reinterpret_cast<ULONG_PTR>(a) < reinterpret_cast<ULONG_PTR>(b);
    });
    // The top-level window of a window: itself, or the one its chain of parents ends in.
    auto topOf = [](HWND h) {
        // An owner may be a control inside a window, so each step climbs to the top-level window
        // before going on. A message window owned by a button in dialog B, which is owned by
        // window A, is traced first to B and then to A.
        for (WndCore* c = CoreFromHandle(h); c; c = CoreFromHandle(c->hParent)) {
            if (!(c->style & WS_CHILD)) return c->hWnd;
        }
        return static_cast<HWND>(nullptr);
    };
    std::vector<HWND> owned;
    for (HWND h : all) {
        HWND hTop = h;
        // The bound of 64 steps ends the walk if owners form a ring; SetOwner does not check for
        // one.
        for (int nDepth = 0; nDepth < 64 && hTop && hTop != hOwner; ++nDepth) {
            WndCore* c = CoreFromHandle(hTop);
            hTop = c ? topOf(c->hOwner) : nullptr;
        }
        if (hTop == hOwner) owned.push_back(h);
    }
    return owned;
}

CWnd* ControlObject(HWND hWnd) {
    WndCore* c = CoreFromHandle(hWnd);
    if (!c) return nullptr;
    return c->pAlias ? c->pAlias : CWnd::FromHandlePermanent(hWnd);
}

bool IsLockedOut(HWND hWnd) { return hWnd && t_wnd.hLockout == hWnd; }

// Returns the window locked before, so that a caller can put it back and data exchanges can nest.
// While a window is locked, its OnCommand and OnNotify swallow notifications from controls, so
// filling a control does not look like input from the user.
HWND SetLockout(HWND hWnd) {
    HWND old = t_wnd.hLockout;
    t_wnd.hLockout = hWnd;
    return old;
}

} // namespace kv_ui

using kv_ui::Core;
using kv_ui::CoreFromHandle;

CWnd* AfxWndFromHandle(HWND hWnd) { return CWnd::FromHandle(hWnd); }

// ---- destruction ----------------------------------------------------------------------------------

namespace {

void DestroyTree(HWND hWnd);

// The order is fixed: owned windows, WM_DESTROY, children, WM_NCDESTROY, then the record itself.
// The parent therefore still has its controls while it handles WM_DESTROY, and has none left by
// WM_NCDESTROY. The handle works until all handlers and the host have been told.
void DestroyOne(HWND hWnd) {
    WndCore* c = CoreFromHandle(hWnd);
    if (!c || c->bDestroying) return;
    // Set before anything else. A handler that destroys the window again finds the flag and
    // returns, and the flag also stops NotifyParent, SendNotify and Changed for a window that is
    // half gone.
    c->bDestroying = true;
    // A window destroyed while it runs modally ends its loop with IDABORT, so RunModalLoop does
    // not wait on a window that no longer exists.
    if (c->pWnd && (c->pWnd->m_nFlags & WF_CONTINUEMODAL)) c->pWnd->EndModalLoop(IDABORT);
    // Windows it owns go first.
    std::vector<HWND> owned;
    {
        auto& t = Handles();
        std::lock_guard<std::mutex> g(t.m);
        for (auto& [h, oc] : t.map)
            if (oc->hOwner == hWnd && !oc->bDestroying) owned.push_back(h);
    }
    for (HWND h : owned) DestroyTree(h);

    kv_ui::KillTimers(hWnd);
    ::SendMessage(hWnd, WM_DESTROY, 0, 0);
    // Walks a copy, because each child removes itself from the parent's list as it goes.
    for (HWND h : std::vector<HWND>(c->children)) DestroyTree(h);
    ::SendMessage(hWnd, WM_NCDESTROY, 0, 0);

    // The per-thread handles are cleared directly, without WM_KILLFOCUS or WM_CAPTURECHANGED: the
    // window has already had its last message.
    if (t_wnd.hFocus == hWnd) t_wnd.hFocus = nullptr;
    if (t_wnd.hCapture == hWnd) t_wnd.hCapture = nullptr;
    if (t_wnd.hActive == hWnd) t_wnd.hActive = nullptr;
    if (WndCore* parent = CoreFromHandle(c->hParent)) {
        auto& ch = parent->children;
        ch.erase(std::remove(ch.begin(), ch.end(), hWnd), ch.end());
    }
    CWnd* pWnd = c->pWnd;
    AfxGetUiHost()->WindowDestroyed(pWnd);
    // From here the handle resolves to nothing: IsWindow is false and a send returns 0. The host
    // was called first, while the handle could still be looked up.
    RemoveHandle(hWnd);
    std::unique_ptr<WndCore> core(c);
    c->pWnd = nullptr;
    CWndAccess::Unbind(pWnd);
    if (pWnd == MainWnd) MainWnd = nullptr;
    // Objects the window system made stay alive until the outermost handler returns.
    std::unique_ptr<CWnd> owned_obj = std::move(core->owned);
    // Called for objects the record does not own. An override may delete its object here, so pWnd
    // is not used afterwards; the test against MainWnd above comes earlier for the same reason. An
    // object the window system made is kept with the record instead and deleted along with it.
    if (owned_obj.get() != pWnd) pWnd->PostNcDestroy();
    if (owned_obj) core->retired.push_back(std::move(owned_obj));
    t_wnd.graveyard.push_back(std::move(core));
    // Frees the record at once when no handler is running. Inside a handler it does nothing, and
    // the outermost DispatchScope does the work later.
    FlushGraveyard();
}

void DestroyTree(HWND hWnd) { DestroyOne(hWnd); }

} // namespace

// ---- CWnd: binding ----------------------------------------------------------------------------------

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;

// Deleting a bound object destroys its window. By now the derived parts are gone, so virtual calls
// made during WM_DESTROY reach CWnd's own versions; a class that needs its overrides then must
// destroy the window in its own destructor.
CWnd::~CWnd() {
    if (m_hWnd && m_pCore) {
        WndCore* c = m_pCore;
        // If the record owns this very object, that ownership is dropped first. Otherwise the
        // record would delete the object a second time while its destructor is running.
        if (c->owned.get() == this) c->owned.release();
        DestroyWindow();
    }
}

// Returns the object bound to the window and makes no temporary ones. That is why
// FromHandlePermanent can be the same function, and why an unknown handle gives null.
CWnd* CWnd::FromHandle(HWND hWnd) {
    WndCore* c = CoreFromHandle(hWnd);
    return c ? c->pWnd : nullptr;
}

CWnd* CWnd::FromHandlePermanent(HWND hWnd) { return FromHandle(hWnd); }

BOOL CWnd::Attach(HWND hWndNew) { return SubclassWindow(hWndNew); }

HWND CWnd::Detach() { return UnsubclassWindow(); }

// Makes this object the receiver of an existing window's messages. It fails for an unknown handle
// or when the object already holds another window, and succeeds at once if the two are already
// bound.
BOOL CWnd::SubclassWindow(HWND hWnd) {
    WndCore* c = CoreFromHandle(hWnd);
    if (!c || (m_hWnd && m_hWnd != hWnd)) return FALSE;
    if (c->pWnd == this) return TRUE;
    // The old object is unbound first, so that deleting it later does not destroy the window. If
    // the window system made it, it moves to the retired list and lives as long as the record,
    // since one of its methods may be on the stack right now.
    if (CWnd* old = c->pWnd) {
        CWndAccess::Unbind(old);
        if (c->owned.get() == old) c->retired.push_back(std::move(c->owned));
    }
    CWndAccess::Bind(this, c);
    // WM_CREATE was sent long ago and is not repeated, so PreSubclassWindow is the place where a
    // class sets itself up both for new windows and for adopted ones.
    PreSubclassWindow();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
    if (!pParent) return FALSE;
    CWnd* pCtl = pParent->GetDlgItem(static_cast<int>(nID));
    return pCtl ? SubclassWindow(pCtl->m_hWnd) : FALSE;
}

// The window lives on without this object. Since each window needs an object to receive messages,
// a fresh one of its control class is made and owned by the record. The handle is saved first
// because Unbind clears it.
HWND CWnd::UnsubclassWindow() {
    WndCore* c = m_pCore;
    if (!c) return nullptr;
    HWND h = m_hWnd;
    CWndAccess::Unbind(this);
    // The window keeps a plain object of its class.
    const kv_ui::ControlClass* cls = kv_ui::FindControlClass(c->className);
    CWnd* pNew = cls && cls->makeObject ? cls->makeObject() : new CWnd;
    c->owned.reset(pNew);
    CWndAccess::Bind(pNew, c);
    return h;
}

// ---- creation ---------------------------------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT&) { return TRUE; }

// Adds WS_CHILD whatever the caller passed, so a live parent is required: CreateEx refuses a child
// without one.
BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

// An object can hold one window at a time, so a second creation fails. PreCreateWindow may change
// any field of cs or refuse, and the window is built from cs as it stands afterwards, not from the
// arguments.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
    if (m_hWnd) return FALSE;
    if ((dwStyle & WS_CHILD) && !IsWindow(hWndParent)) return FALSE;
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hMenu = nIDorHMenu;
    cs.hwndParent = hWndParent;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.style = static_cast<LONG>(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    if (!PreCreateWindow(cs)) return FALSE;
    return kv_ui::CreateWindowCore(this, cs) != nullptr;
}

// PostNcDestroy may delete this object during the call, so nothing after it touches a member, and
// callers should not either unless they know the object's lifetime.
BOOL CWnd::DestroyWindow() {
    if (!m_hWnd) return FALSE;
    DestroyOne(m_hWnd);
    return TRUE;
}

void CWnd::PostNcDestroy() {}
void CWnd::PreSubclassWindow() {}

// ---- identity and relations -------------------------------------------------------------------------

int CWnd::GetDlgCtrlID() const { return m_pCore ? static_cast<int>(m_pCore->nID) : 0; }

int CWnd::SetDlgCtrlID(int nID) {
    if (!m_pCore) return 0;
    int old = static_cast<int>(m_pCore->nID);
    m_pCore->nID = static_cast<UINT>(nID);
    return old;
}

// For a window without a parent the owner is returned. GetOwner looks at the same two fields in
// the opposite order, so the two differ for a child that was given an owner of its own.
CWnd* CWnd::GetParent() const {
    if (!m_pCore) return nullptr;
    return FromHandle(m_pCore->hParent ? m_pCore->hParent : m_pCore->hOwner);
}

// A child leaves the old parent's list and joins the end of the new one, which makes it last in
// tab order. For a top-level window the owner changes instead. The former parent or owner is
// returned.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
    WndCore* c = m_pCore;
    if (!c) return nullptr;
    CWnd* old = GetParent();
    if (WndCore* p = CoreFromHandle(c->hParent)) {
        auto& ch = p->children;
        ch.erase(std::remove(ch.begin(), ch.end(), m_hWnd), ch.end());
    }
    HWND hNew = pWndNewParent ? pWndNewParent->m_hWnd : nullptr;
    if (c->style & WS_CHILD) {
        c->hParent = hNew;
        if (WndCore* p = CoreFromHandle(hNew)) p->children.push_back(m_hWnd);
    } else {
        c->hOwner = hNew;
    }
    kv_ui::Changed(this);
    return old;
}

CWnd* CWnd::GetOwner() const {
    if (!m_pCore) return nullptr;
    return FromHandle(m_pCore->hOwner ? m_pCore->hOwner : m_pCore->hParent);
}

void CWnd::SetOwner(CWnd* pOwnerWnd) {
    if (m_pCore) m_pCore->hOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

CWnd* CWnd::GetTopLevelParent() const {
    if (!m_pCore) return nullptr;
    const CWnd* w = this;
    while (w && (w->GetStyle() & WS_CHILD)) w = w->GetParent();
    return const_cast<CWnd*>(w);
}

// Climbs to the top-level window, then follows owners to the end: from a control in a dialog owned
// by the main window it arrives at the main window.
CWnd* CWnd::GetTopLevelOwner() const {
    if (!m_pCore) return nullptr;
    CWnd* w = GetTopLevelParent();
    while (w && Core(w)->hOwner) w = FromHandle(Core(w)->hOwner);
    return w;
}

CWnd* CWnd::GetParentOwner() const {
    if (!m_pCore) return nullptr;
    if (GetStyle() & WS_CHILD) return GetParent();
    return GetOwner();
}

// Without a parent it starts from the main window. A control is replaced by the top-level window
// around it. The handle written to pWndTop is null whenever the result is.
CWnd* CWnd::GetSafeOwner(CWnd* pParent, HWND* pWndTop) {
    CWnd* w = pParent ? pParent : AfxGetMainWnd();
    if (w && !w->m_hWnd) w = nullptr;
    while (w && (w->GetStyle() & WS_CHILD)) w = w->GetParent();
    if (pWndTop) *pWndTop = w ? w->m_hWnd : nullptr;
    return w;
}

// Child and owner are answered from the window's own record. The sibling commands need the
// parent's list, so for a window without a parent they give null, as they do past either end of
// the list.
CWnd* CWnd::GetWindow(UINT nCmd) const {
    WndCore* c = m_pCore;
    if (!c) return nullptr;
    if (nCmd == GW_CHILD) return c->children.empty() ? nullptr : FromHandle(c->children.front());
    if (nCmd == GW_OWNER) return FromHandle(c->hOwner);
    WndCore* p = CoreFromHandle(c->hParent);
    if (!p) return nullptr;
    auto& ch = p->children;
    auto it = std::find(ch.begin(), ch.end(), m_hWnd);
    if (it == ch.end()) return nullptr;
    switch (nCmd) {
    case GW_HWNDFIRST: return FromHandle(ch.front());
    case GW_HWNDLAST: return FromHandle(ch.back());
    case GW_HWNDNEXT: return ++it == ch.end() ? nullptr : FromHandle(*it);
    case GW_HWNDPREV: return it == ch.begin() ? nullptr : FromHandle(*--it);
    default: return nullptr;
    }
}

// Direct children are searched before any grandchild, so when an ID occurs twice the nearer
// control wins. Below that the search goes down one branch at a time.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL) const {
    WndCore* c = m_pCore;
    if (!c) return nullptr;
    for (HWND h : c->children) {
        WndCore* cc = CoreFromHandle(h);
        if (cc && static_cast<int>(cc->nID) == nID) return cc->pWnd;
    }
    for (HWND h : c->children) {
        WndCore* cc = CoreFromHandle(h);
        if (!cc) continue;
        if (CWnd* w = cc->pWnd->GetDescendantWindow(nID)) return w;
    }
    return nullptr;
}

// Climbs through WS_CHILD links only, so a dialog owned by this window is not its child, and a
// window is not a child of itself.
BOOL CWnd::IsChild(const CWnd* pWnd) const {
    if (!pWnd || !m_hWnd) return FALSE;
    for (CWnd* w = pWnd->GetStyle() & WS_CHILD ? pWnd->GetParent() : nullptr; w;
         w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr)
        if (w == this) return TRUE;
    return FALSE;
}

CWnd* CWnd::GetDlgItem(int nID) const {
    WndCore* c = m_pCore;
    if (!c) return nullptr;
    for (HWND h : c->children) {
        WndCore* cc = CoreFromHandle(h);
        if (cc && static_cast<int>(cc->nID) == nID) return cc->pWnd;
    }
    return nullptr;
}

void CWnd::GetDlgItem(int nID, HWND* phWnd) const {
    CWnd* w = GetDlgItem(nID);
    *phWnd = w ? w->m_hWnd : nullptr;
}

namespace {
// A control the keyboard can reach: shown and enabled itself (the dialog may not be shown yet).
bool IsNavigable(CWnd* w) { return w && (w->GetStyle() & WS_VISIBLE) && !(w->GetStyle() & WS_DISABLED); }
} // namespace

CWnd* CWnd::GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious) const {
    WndCore* c = m_pCore;
    if (!c || !pWndCtl) return nullptr;
    auto& ch = c->children;
    auto it = std::find(ch.begin(), ch.end(), pWndCtl->m_hWnd);
    if (it == ch.end()) return nullptr;
    std::size_t idx = static_cast<std::size_t>(it - ch.begin());
    // The group: from the item with WS_GROUP at or before pWndCtl to before the next WS_GROUP.
    std::size_t first = idx;
    while (first > 0 && !(CWnd::FromHandle(ch[first])->GetStyle() & WS_GROUP)) --first;
    std::size_t last = idx;
    while (last + 1 < ch.size() && !(CWnd::FromHandle(ch[last + 1])->GetStyle() & WS_GROUP)) ++last;
    std::size_t n = last - first + 1;
    // Goes once round the group, and the last step returns to pWndCtl. Adding n before subtracting
    // k keeps the unsigned index from wrapping below zero. In a group at places 2 to 4, forward
    // from 4 gives 2 + (2 + 1) % 3 = 2, and back from 2 gives 2 + (0 + 3 - 1) % 3 = 4.
    for (std::size_t k = 1; k <= n; ++k) {
        std::size_t j = bPrevious ? first + (idx - first + n - k) % n : first + (idx - first + k) % n;
        CWnd* w = CWnd::FromHandle(ch[j]);
        if (IsNavigable(w)) return w;
    }
    return pWndCtl;
}

CWnd* CWnd::GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious) const {
    WndCore* c = m_pCore;
    if (!c || c->children.empty()) return nullptr;
    auto& ch = c->children;
    std::size_t n = ch.size();
    // With no control given, or one that is not a child, the search starts as if from the last, so
    // the first step forward tries child 0. When nothing can take the focus, pWndCtl is returned
    // unchanged, which may be null.
    std::size_t idx = n - 1;
    if (pWndCtl) {
        auto it = std::find(ch.begin(), ch.end(), pWndCtl->m_hWnd);
        if (it != ch.end()) idx = static_cast<std::size_t>(it - ch.begin());
    }
    for (std::size_t k = 1; k <= n; ++k) {
        std::size_t j = bPrevious ? (idx + n - k) % n : (idx + k) % n;
        CWnd* w = CWnd::FromHandle(ch[j]);
        if (IsNavigable(w) && (w->GetStyle() & WS_TABSTOP)) return w;
    }
    return pWndCtl;
}

// ---- text, style, state -----------------------------------------------------------------------------

void CWnd::SetWindowText(LPCTSTR lpszString) {
    // Goes through WM_SETTEXT rather than storing the text, so that message map entries and the
    // control's own state can act on it. Null is sent as an empty string.
    if (m_hWnd) SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
}

int CWnd::GetWindowText(LPTSTR lpszStringBuf, int nMaxCount) const {
    if (!m_hWnd || !lpszStringBuf || nMaxCount <= 0) return 0;
    return static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXT, static_cast<WPARAM>(nMaxCount),
                                          reinterpret_cast<LPARAM>(lpszStringBuf)));
}

void CWnd::GetWindowText(CString& rString) const {
    rString.Empty();
    if (!m_hWnd) return;
    // The length is asked first and the buffer gets one place more for the terminator. The string
    // is then cut to the count actually copied, since a handler may copy less than it announced.
    int n = GetWindowTextLength();
    std::string buf(static_cast<std::size_t>(n) + 1, '\0');
    int got = GetWindowText(buf.data(), n + 1);
    buf.resize(static_cast<std::size_t>(std::max(got, 0)));
    rString = buf;
}

int CWnd::GetWindowTextLength() const {
    return m_hWnd ? static_cast<int>(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

DWORD CWnd::GetStyle() const { return m_pCore ? m_pCore->style : 0; }
DWORD CWnd::GetExStyle() const { return m_pCore ? m_pCore->exStyle : 0; }

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT) {
    WndCore* c = m_pCore;
    if (!c) return FALSE;
    DWORD old = c->style;
    // Bits are removed before they are added, so a bit named in both ends up set. When the style
    // would stay the same, no message is sent and the result is FALSE.
    DWORD style = (old & ~dwRemove) | dwAdd;
    if (style == old) return FALSE;
    STYLESTRUCT ss{old, style};
    // The structure goes out by address, and a handler may change styleNew; that value is what
    // gets stored. The handler may also destroy the window, hence the test that follows.
    SendMessage(WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&ss));
    if (!m_pCore) return FALSE;
    m_pCore->style = ss.styleNew;
    SendMessage(WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), reinterpret_cast<LPARAM>(&ss));
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT) {
    WndCore* c = m_pCore;
    if (!c) return FALSE;
    DWORD old = c->exStyle;
    DWORD style = (old & ~dwRemove) | dwAdd;
    if (style == old) return FALSE;
    STYLESTRUCT ss{old, style};
    // Stored before any message: unlike ModifyStyle, there is no WM_STYLECHANGING here for a
    // handler to change the value.
    c->exStyle = style;
    SendMessage(WM_STYLECHANGED, static_cast<WPARAM>(GWL_EXSTYLE), reinterpret_cast<LPARAM>(&ss));
    kv_ui::Changed(this);
    return TRUE;
}

CString CWnd::GetClassName() const { return m_pCore ? m_pCore->className : CString(); }

// Returns whether the window was disabled before, not whether the call worked. WM_ENABLE is sent
// after the style has changed and only on a real change: enabling an enabled window returns FALSE
// without a message.
BOOL CWnd::EnableWindow(BOOL bEnable) {
    WndCore* c = m_pCore;
    if (!c) return FALSE;
    BOOL wasDisabled = (c->style & WS_DISABLED) != 0;
    if (wasDisabled == !bEnable) return wasDisabled;
    if (bEnable)
        c->style &= ~static_cast<DWORD>(WS_DISABLED);
    else
        c->style |= WS_DISABLED;
    // A disabled window, or one inside it, must not keep the keyboard. The focus is taken away
    // through ::SetFocus, so its holder gets WM_KILLFOCUS.
    if (!bEnable && t_wnd.hFocus && (t_wnd.hFocus == m_hWnd || IsChild(FromHandle(t_wnd.hFocus))))
        ::SetFocus(nullptr);
    kv_ui::Changed(this);
    SendMessage(WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return m_pCore && !(m_pCore->style & WS_DISABLED); }

// Returns whether the window was visible before. WM_SHOWWINDOW goes out before the style changes
// and only when visibility really flips; its handler may destroy the window, so the record is
// checked before it is written.
BOOL CWnd::ShowWindow(int nCmdShow) {
    WndCore* c = m_pCore;
    if (!c) return FALSE;
    BOOL wasVisible = (c->style & WS_VISIBLE) != 0;
    bool show = nCmdShow != SW_HIDE;
    if (show != static_cast<bool>(wasVisible)) SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!m_pCore) return wasVisible;
    DWORD old = c->style;
    if (show)
        c->style |= WS_VISIBLE;
    else
        c->style &= ~static_cast<DWORD>(WS_VISIBLE);
    // Minimised and maximised exclude each other, so setting one bit clears the other. Commands
    // not listed, such as SW_SHOW, leave both as they are.
    switch (nCmdShow) {
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
        c->style = (c->style | WS_MINIMIZE) & ~static_cast<DWORD>(WS_MAXIMIZE);
        break;
    case SW_MAXIMIZE:
        c->style = (c->style | WS_MAXIMIZE) & ~static_cast<DWORD>(WS_MINIMIZE);
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        c->style &= ~static_cast<DWORD>(WS_MINIMIZE | WS_MAXIMIZE);
        break;
    default: break;
    }
    if (!show && t_wnd.hFocus && (t_wnd.hFocus == m_hWnd || IsChild(FromHandle(t_wnd.hFocus))))
        t_wnd.hFocus = nullptr;
    // A top-level window that is shown again with activation comes to the front: a command that
    // opens a window already open shows it to the user.
    const bool bActivates = nCmdShow == SW_SHOW || nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_RESTORE ||
                            nCmdShow == SW_SHOWDEFAULT;
    const bool bToFront = wasVisible && bActivates && !(c->style & WS_CHILD);
    if (bToFront) c->bToFront = true;
    // A top-level window that becomes maximised fills the work area of the screen; it has that
    // rectangle by the time a host learns of the new state, so it is shown at once in that size.
    if ((c->style & WS_MAXIMIZE) && !(old & WS_MAXIMIZE) && !(c->style & WS_CHILD))
        SetWindowPos(nullptr, 0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    // SetWindowPos sends messages that may destroy the window, so the record is checked once more.
    // A request to come to the front is reported even when no style bit changed, or the host would
    // not hear of it.
    if (m_pCore && (bToFront || c->style != old)) kv_ui::Changed(this);
    return wasVisible;
}

// A control is visible only if it and all the windows around it are. The climb stops at the
// top-level window, so a hidden owner does not hide a dialog.
BOOL CWnd::IsWindowVisible() const {
    if (!m_pCore) return FALSE;
    for (const CWnd* w = this; w; w = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr)
        if (!(w->GetStyle() & WS_VISIBLE)) return FALSE;
    return TRUE;
}

BOOL CWnd::IsIconic() const { return (GetStyle() & WS_MINIMIZE) != 0; }
BOOL CWnd::IsZoomed() const { return (GetStyle() & WS_MAXIMIZE) != 0; }

void CWnd::SetFont(CFont* pFont, BOOL bRedraw) {
    if (m_hWnd) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(pFont ? pFont->GetSafeHandle() : nullptr), bRedraw);
}

CFont* CWnd::GetFont() const {
    if (!m_hWnd) return nullptr;
    HFONT h = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    return h ? CFont::FromHandle(h) : nullptr;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
    if (!m_pCore) return nullptr;
    HICON& slot = bBigIcon ? m_pCore->hIconBig : m_pCore->hIconSmall;
    HICON old = slot;
    slot = hIcon;
    kv_ui::Changed(this);
    return old;
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
    if (!m_pCore) return nullptr;
    return bBigIcon ? m_pCore->hIconBig : m_pCore->hIconSmall;
}

void CWnd::SetRedraw(BOOL bRedraw) {
    if (m_hWnd) SendMessage(WM_SETREDRAW, bRedraw, 0);
}

// The rectangle and the erase flag are not used: the window is reported to the host as changed as
// a whole.
void CWnd::Invalidate(BOOL) { kv_ui::Changed(this); }
void CWnd::InvalidateRect(LPCRECT, BOOL) { kv_ui::Changed(this); }
void CWnd::UpdateWindow() {}
BOOL CWnd::RedrawWindow(LPCRECT, HRGN, UINT) {
    kv_ui::Changed(this);
    return m_hWnd != nullptr;
}

LONG_PTR CWnd::GetWindowLongPtr(int nIndex) const {
    WndCore* c = m_pCore;
    if (!c) return 0;
    switch (nIndex) {
    case GWL_STYLE: return static_cast<LONG_PTR>(c->style);
    case GWL_EXSTYLE: return static_cast<LONG_PTR>(c->exStyle);
    case GWL_ID: return static_cast<LONG_PTR>(c->nID);
    case GWLP_USERDATA: return c->userData;
    default: return 0;
    }
}

LONG_PTR CWnd::SetWindowLongPtr(int nIndex, LONG_PTR dwNewLong) {
    WndCore* c = m_pCore;
    if (!c) return 0;
    // Styles go through ModifyStyle and ModifyStyleEx with all bits removed, so the new value
    // replaces the old one and the style messages are still sent. The old value is read first
    // because it is the result; an unknown index gives 0 and changes nothing.
    LONG_PTR old = GetWindowLongPtr(nIndex);
    switch (nIndex) {
    case GWL_STYLE: ModifyStyle(0xFFFFFFFFu, static_cast<DWORD>(dwNewLong)); break;
    case GWL_EXSTYLE: ModifyStyleEx(0xFFFFFFFFu, static_cast<DWORD>(dwNewLong)); break;
    case GWL_ID: c->nID = static_cast<UINT>(dwNewLong); break;
    case GWLP_USERDATA: c->userData = dwNewLong; break;
    default: break;
    }
    return old;
}

// ---- geometry ---------------------------------------------------------------------------------------

namespace {
// Once a host has said how wide the frame it shows really is, that replaces the computed widths.
// Scroll bars are added in both cases, as they are not part of the reported frame.
CRect Insets(const WndCore* c) {
    if (!c->bShownFrame) return kv_ui::NonClientInsets(c->style, c->exStyle, c->hMenu != nullptr);
    CRect r = c->rcShownFrame;
    if (c->style & WS_VSCROLL) r.right += GetSystemMetrics(SM_CXVSCROLL);
    if (c->style & WS_HSCROLL) r.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return r;
}

// Screen position of the window's top-left corner.
CPoint WindowOrigin(const WndCore* c) {
    // A child's rect is relative to its parent's client area, so the origins are added up level by
    // level. A window at (100, 50) with insets of 4 on the left and 27 at the top puts a child at
    // (10, 10) on screen point (114, 87).
    CPoint p = c->rect.TopLeft();
    if (c->style & WS_CHILD) {
        if (const WndCore* parent = CoreFromHandle(c->hParent)) {
            CPoint po = WindowOrigin(parent);
            CRect in = Insets(parent);
            p.Offset(po.x + in.left, po.y + in.top);
        }
    }
    return p;
}

CPoint ClientOrigin(const WndCore* c) {
    CPoint p = WindowOrigin(c);
    CRect in = Insets(c);
    p.Offset(in.left, in.top);
    return p;
}
} // namespace

// Records the frame a host really shows and returns whether anything changed. Unless bKeepRect is
// set, the client area keeps its size and the outer size follows: 300 x 200 with sides 4 and top
// 27 has a client of 292 x 169, and a frame of just 30 at the top makes the window 292 x 199. No
// WM_SIZE is sent.
bool kv_ui::SetShownFrame(CWnd* pWnd, const CRect& rcFrame, bool bKeepRect) {
    WndCore* c = Core(pWnd);
    if (!c || (c->bShownFrame && c->rcShownFrame == rcFrame)) return false;
    // Must be read before the new frame is stored, because Insets answers from the stored frame
    // afterwards.
    const CRect before = Insets(c);
    const int cx = std::max<int>(0, c->rect.Width() - before.left - before.right);
    const int cy = std::max<int>(0, c->rect.Height() - before.top - before.bottom);
    c->bShownFrame = true;
    c->rcShownFrame = rcFrame;
    if (bKeepRect) return true;
    const CRect in = Insets(c);
    c->rect.right = c->rect.left + cx + in.left + in.right;
    c->rect.bottom = c->rect.top + cy + in.top + in.bottom;
    return true;
}

void CWnd::GetWindowRect(LPRECT lpRect) const {
    if (!m_pCore) {
        *lpRect = CRect();
        return;
    }
    CPoint o = WindowOrigin(m_pCore);
    *lpRect = CRect(o, m_pCore->rect.Size());
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    if (!m_pCore) {
        *lpRect = CRect();
        return;
    }
    // A window smaller than its own frame has an empty client area; the sizes are held at 0 so
    // that handlers do not get negative ones.
    CRect in = Insets(m_pCore);
    int w = std::max<int>(0, m_pCore->rect.Width() - in.left - in.right);
    int h = std::max<int>(0, m_pCore->rect.Height() - in.top - in.bottom);
    *lpRect = CRect(0, 0, w, h);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL) {
    SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::MoveWindow(LPCRECT lpRect, BOOL bRepaint) {
    MoveWindow(lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, bRepaint);
}

// The new rectangle is stored before any message goes out, so handlers already read the new
// geometry. Show, move and size can each run handlers that destroy the window, which is why the
// record is checked again between them. Negative sizes count as 0.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
    WndCore* c = m_pCore;
    if (!c) return FALSE;
    CRect old = c->rect;
    CRect r = old;
    if (!(nFlags & SWP_NOMOVE)) r.MoveToXY(x, y);
    if (!(nFlags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    c->rect = r;
    if (nFlags & SWP_SHOWWINDOW) ShowWindow(SW_SHOWNA);
    if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
    if (!m_pCore) return TRUE;
    if (r.TopLeft() != old.TopLeft()) {
        // WM_MOVE carries the corner of the client area, not of the window: in screen coordinates
        // for a top-level window, and relative to the parent's client area for a child.
        CPoint p = ClientOrigin(m_pCore);
        if (m_pCore->style & WS_CHILD) {
            if (WndCore* parent = CoreFromHandle(m_pCore->hParent)) {
                CPoint po = ClientOrigin(parent);
                p.Offset(-po.x, -po.y);
            }
        }
        // Both coordinates are cut to 16 bits. A position of -5 travels as 0xFFFB, so a receiver
        // must read the halves as signed.
        SendMessage(WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
    }
    if (m_pCore && r.Size() != old.Size()) {
        CRect rc;
        GetClientRect(&rc);
        // The type comes from the style bits, so ShowWindow sets the maximised bit before it
        // resizes; the handler then sees SIZE_MAXIMIZED and not an ordinary resize.
        UINT type = IsZoomed() ? SIZE_MAXIMIZED : IsIconic() ? SIZE_MINIMIZED : SIZE_RESTORED;
        SendMessage(WM_SIZE, type, MAKELPARAM(static_cast<WORD>(rc.Width()), static_cast<WORD>(rc.Height())));
    }
    if (m_pCore && r != old) kv_ui::Changed(this);
    return TRUE;
}

void CWnd::ClientToScreen(LPPOINT lpPoint) const {
    if (!m_pCore) return;
    CPoint o = ClientOrigin(m_pCore);
    lpPoint->x += o.x;
    lpPoint->y += o.y;
}

void CWnd::ClientToScreen(LPRECT lpRect) const {
    if (!m_pCore) return;
    CPoint o = ClientOrigin(m_pCore);
    lpRect->left += o.x;
    lpRect->right += o.x;
    lpRect->top += o.y;
    lpRect->bottom += o.y;
}

void CWnd::ScreenToClient(LPPOINT lpPoint) const {
    if (!m_pCore) return;
    CPoint o = ClientOrigin(m_pCore);
    lpPoint->x -= o.x;
    lpPoint->y -= o.y;
}

void CWnd::ScreenToClient(LPRECT lpRect) const {
    if (!m_pCore) return;
    CPoint o = ClientOrigin(m_pCore);
    lpRect->left -= o.x;
    lpRect->right -= o.x;
    lpRect->top -= o.y;
    lpRect->bottom -= o.y;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
    WndCore* c = m_pCore;
    if (!c) return;
    CRect area(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    // A child is centred in its parent's client area, in the coordinates its rect uses. A
    // top-level window is centred over its owner if that is visible and not minimised, and
    // otherwise on the screen. Over an owner from 400 to 1000, a window 200 wide starts at 400 +
    // (600 - 200) / 2 = 600.
    CWnd* center = pAlternateOwner ? pAlternateOwner : (c->style & WS_CHILD) ? GetParent() : GetOwner();
    if (c->style & WS_CHILD) {
        if (center) center->GetClientRect(&area);
    } else if (center && center->IsWindowVisible() && !center->IsIconic()) {
        center->GetWindowRect(&area);
    }
    CRect r = c->rect;
    int x = area.left + (area.Width() - r.Width()) / 2;
    int y = area.top + (area.Height() - r.Height()) / 2;
    if (!(c->style & WS_CHILD)) {
        // Centred on a small owner, a window stays wholly on the working area.
        int cx = GetSystemMetrics(SM_CXFULLSCREEN), cy = GetSystemMetrics(SM_CYFULLSCREEN);
        if (cx <= 0 || cy <= 0) {
            cx = GetSystemMetrics(SM_CXSCREEN);
            cy = GetSystemMetrics(SM_CYSCREEN);
        }
        // The lower bound is applied last, so a window larger than the working area starts at 0
        // and keeps its top-left corner in view: 1920 - 2000 = -80 becomes 0.
        x = std::max(0, std::min(x, cx - r.Width()));
        y = std::max(0, std::min(y, cy - r.Height()));
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void CWnd::BringWindowToTop() {
    if (m_pCore && !(m_pCore->style & WS_CHILD)) m_pCore->bToFront = true;
    kv_ui::Changed(this);
}

BOOL CWnd::SetForegroundWindow() {
    SetActiveWindow();
    if (CWnd* top = GetTopLevelParent()) top->BringWindowToTop();
    return m_hWnd != nullptr;
}

// Activation belongs to top-level windows, so for a control the window around it becomes active.
// The previous one is returned.
CWnd* CWnd::SetActiveWindow() {
    CWnd* old = FromHandle(t_wnd.hActive);
    CWnd* top = GetTopLevelParent();
    if (top) t_wnd.hActive = top->m_hWnd;
    return old;
}

CWnd* CWnd::GetActiveWindow() { return FromHandle(t_wnd.hActive); }
// Windows of other programs are not known here, so the foreground window is this thread's active
// one.
CWnd* CWnd::GetForegroundWindow() { return FromHandle(t_wnd.hActive); }
BOOL CWnd::FlashWindow(BOOL) { return FALSE; }

int CWnd::SetScrollPos(int nBar, int nPos, BOOL) {
    if (!m_pCore || (nBar != SB_HORZ && nBar != SB_VERT)) return 0;
    SCROLLINFO& si = m_pCore->scroll[nBar];
    int old = si.nPos;
    // The last position is the one where the final page still fits: with a range of 0 to 99 and a
    // page of 10 it is 99 - 9 = 90. A page larger than the range would put that below nMin; the
    // inner std::max prevents this, as std::clamp needs its bounds in order.
    int maxPos = si.nMax - std::max<int>(static_cast<int>(si.nPage) - 1, 0);
    si.nPos = std::clamp(nPos, si.nMin, std::max(si.nMin, maxPos));
    kv_ui::Changed(this);
    return old;
}

int CWnd::GetScrollPos(int nBar) const {
    if (!m_pCore || (nBar != SB_HORZ && nBar != SB_VERT)) return 0;
    return m_pCore->scroll[nBar].nPos;
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL) {
    if (!m_pCore || (nBar != SB_HORZ && nBar != SB_VERT)) return;
    SCROLLINFO& si = m_pCore->scroll[nBar];
    si.nMin = nMinPos;
    si.nMax = nMaxPos;
    si.nPos = std::clamp(si.nPos, nMinPos, std::max(nMinPos, nMaxPos));
    kv_ui::Changed(this);
}

void CWnd::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) const {
    int mn = 0, mx = 0;
    if (m_pCore && (nBar == SB_HORZ || nBar == SB_VERT)) {
        mn = m_pCore->scroll[nBar].nMin;
        mx = m_pCore->scroll[nBar].nMax;
    }
    if (lpMinPos) *lpMinPos = mn;
    if (lpMaxPos) *lpMaxPos = mx;
}

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL) {
    if (!m_pCore || (nBar != SB_HORZ && nBar != SB_VERT) || !lpScrollInfo) return FALSE;
    SCROLLINFO& si = m_pCore->scroll[nBar];
    UINT mask = lpScrollInfo->fMask;
    if (mask & SIF_RANGE) {
        si.nMin = lpScrollInfo->nMin;
        si.nMax = lpScrollInfo->nMax;
    }
    if (mask & SIF_PAGE) si.nPage = lpScrollInfo->nPage;
    if (mask & SIF_POS) si.nPos = lpScrollInfo->nPos;
    int maxPos = si.nMax - std::max<int>(static_cast<int>(si.nPage) - 1, 0);
    // The position is limited after all the masked fields are taken over, so it is judged by the
    // new range and page. Setting 0 to 49 with a page of 20 moves a position of 40 back to 30,
    // even when the caller did not pass SIF_POS.
    si.nPos = std::clamp(si.nPos, si.nMin, std::max(si.nMin, maxPos));
    kv_ui::Changed(this);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask) const {
    if (!m_pCore || (nBar != SB_HORZ && nBar != SB_VERT) || !lpScrollInfo) return FALSE;
    const SCROLLINFO& si = m_pCore->scroll[nBar];
    // A mask of 0 means the one in the caller's structure. Fields outside the mask are not
    // written. Dragging has no position of its own, so the track position is the current one.
    UINT mask = nMask ? nMask : lpScrollInfo->fMask;
    if (mask & SIF_RANGE) {
        lpScrollInfo->nMin = si.nMin;
        lpScrollInfo->nMax = si.nMax;
    }
    if (mask & SIF_PAGE) lpScrollInfo->nPage = si.nPage;
    if (mask & SIF_POS) lpScrollInfo->nPos = si.nPos;
    if (mask & SIF_TRACKPOS) lpScrollInfo->nTrackPos = si.nPos;
    return TRUE;
}

// ---- focus, capture, timers -------------------------------------------------------------------------

CWnd* CWnd::SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandle(t_wnd.hFocus); }

CWnd* CWnd::SetCapture() {
    HWND old = t_wnd.hCapture;
    // The new holder is recorded before the old one is told, so a WM_CAPTURECHANGED handler that
    // calls GetCapture sees the new state. Taking the capture again sends nothing.
    t_wnd.hCapture = m_hWnd;
    if (old && old != m_hWnd) ::SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    return FromHandle(old);
}

CWnd* CWnd::GetCapture() { return FromHandle(t_wnd.hCapture); }

BOOL ReleaseCapture() {
    HWND old = t_wnd.hCapture;
    // Cleared before the message goes out; a handler that calls ReleaseCapture again finds no
    // holder, and the calls do not go round in a circle.
    t_wnd.hCapture = nullptr;
    if (old) ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
    if (!m_hWnd) return 0;
    return kv_ui::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return m_hWnd ? kv_ui::KillTimer(m_hWnd, nIDEvent) : FALSE; }

// ---- messages ---------------------------------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL) {
    if (!m_pCore) return;
    // Works on a copy of the list and checks each handle, because the handler of one child may
    // destroy or move others. The object is looked up again before going deeper, as the child
    // itself may be gone.
    for (HWND h : std::vector<HWND>(m_pCore->children)) {
        if (!IsWindow(h)) continue;
        ::SendMessage(h, message, wParam, lParam);
        if (bDeep)
            if (CWnd* w = FromHandle(h)) w->SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* w = GetDlgItem(nID);
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}

// Points into the thread's stack of messages. A nested send may move that storage, so the fields
// are to be read at once and the pointer not kept.
const MSG* CWnd::GetCurrentMessage() { return t_wnd.msgStack.empty() ? nullptr : &t_wnd.msgStack.back(); }

int CWnd::MessageBox(LPCTSTR lpszText, LPCTSTR lpszCaption, UINT nType) {
    // The texts are copied into strings before the call is handed to the UI thread. Without a
    // caption the application's title is used, and IDCANCEL stands unless the host gives another
    // answer.
    CString caption = lpszCaption ? CString(lpszCaption) : AfxGetAppTitle();
    CString text = lpszText ? lpszText : "";
    int result = IDCANCEL;
    CWnd* owner = this;
    AfxCallOnUiThread([&] { result = AfxGetUiHost()->MessageBox(owner, text, caption, nType); });
    return result;
}

// ---- dialog item helpers ----------------------------------------------------------------------------

void CWnd::SetDlgItemText(int nID, LPCTSTR lpszString) {
    if (CWnd* w = GetDlgItem(nID)) w->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, LPTSTR lpStr, int nMaxCount) const {
    CWnd* w = GetDlgItem(nID);
    if (!w) {
        if (lpStr && nMaxCount > 0) *lpStr = '\0';
        return 0;
    }
    return w->GetWindowText(lpStr, nMaxCount);
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
    rString.Empty();
    if (CWnd* w = GetDlgItem(nID)) w->GetWindowText(rString);
    return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
    CString s;
    if (bSigned)
        s.Format("%d", static_cast<int>(nValue));
    else
        s.Format("%u", nValue);
    SetDlgItemText(nID, s);
}

// The whole text must be a number: " -12 " read as signed gives -12, while "12a" and an empty text
// give 0. Since 0 is also a valid value, lpTrans is what tells the two apart; it is set to FALSE
// first, so that the early returns all report failure.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
    if (lpTrans) *lpTrans = FALSE;
    CString s;
    if (!GetDlgItem(nID)) return 0;
    GetDlgItemText(nID, s);
    s.Trim();
    const char* p = s.GetString();
    bool neg = false;
    if (*p == '-' && bSigned) {
        neg = true;
        ++p;
    }
    if (*p < '0' || *p > '9') return 0;
    unsigned long long v = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        v = v * 10 + static_cast<unsigned>(*p - '0');
        // Checked after each digit, so v stays far below what 64 bits hold however long the text
        // is.
        if (v > 0xFFFFFFFFull) return 0;
    }
    if (*p) return 0;
    // The negative side reaches one further: 2147483648 is accepted with a minus sign and refused
    // without it.
    if (bSigned && v > (neg ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
    if (lpTrans) *lpTrans = TRUE;
    return neg ? static_cast<UINT>(-static_cast<long long>(v)) : static_cast<UINT>(v);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    if (CWnd* w = GetDlgItem(nIDButton)) w->SendMessage(BM_SETCHECK, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    CWnd* w = GetDlgItem(nIDButton);
    return w ? static_cast<UINT>(w->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    // Each ID from first to last gets a message, so the buttons of a group need consecutive IDs.
    // IDs without a control are passed over.
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id)) return id;
    return 0;
}

// ---- menus ------------------------------------------------------------------------------------------

CMenu* CWnd::GetMenu() const { return m_pCore && m_pCore->hMenu ? CMenu::FromHandle(m_pCore->hMenu) : nullptr; }

BOOL CWnd::SetMenu(CMenu* pMenu) {
    if (!m_pCore) return FALSE;
    m_pCore->hMenu = pMenu ? pMenu->GetSafeHmenu() : nullptr;
    kv_ui::Changed(this);
    return TRUE;
}

void CWnd::DrawMenuBar() { kv_ui::Changed(this); }

CMenu* CWnd::GetSystemMenu(BOOL) const { return nullptr; }

void CWnd::DragAcceptFiles(BOOL bAccept) {
    if (bAccept)
        ModifyStyleEx(0, WS_EX_ACCEPTFILES);
    else
        ModifyStyleEx(WS_EX_ACCEPTFILES, 0);
}

// ---- modal loop -------------------------------------------------------------------------------------

int CWnd::RunModalLoop(DWORD) {
    // The result is whatever the last EndModalLoop stored: the user's answer, IDCANCEL when nobody
    // could answer, or IDABORT when the window was destroyed. The handle is copied because m_hWnd
    // is cleared with the window, and the flags may be touched afterwards only if the window still
    // exists.
    m_nFlags |= (WF_MODALLOOP | WF_CONTINUEMODAL);
    HWND h = m_hWnd;
    if (CQuietScope* pQuiet = AfxGetQuietScope(); pQuiet && ContinueModal()) {
        // Nobody sees the window: it ends as cancelled, and the request fails saying so.
        CString strCaption;
        GetWindowText(strCaption);
        CString strText;
        strText.Format("The window \"%s\" needs an answer, and the program is not visible.", strCaption.GetString());
        pQuiet->Record(strText, 0, TRUE);
        EndModalLoop(IDCANCEL);
    } else if (ContinueModal() && AfxIsUnattended()) {
        // Outside a request, in a program nobody sees, the window ends as cancelled too.
        EndModalLoop(IDCANCEL);
    }
    // Asked again, because either branch above may have ended the loop already; the host is then
    // not entered at all.
    if (ContinueModal()) {
        CModalLoopScope modal;
        AfxGetUiHost()->RunModalLoop(this);
    }
    // The window may be gone (and the object with it, for modeless windows).
    if (IsWindow(h)) m_nFlags &= ~static_cast<UINT>(WF_MODALLOOP | WF_CONTINUEMODAL);
    return m_nModalResult;
}

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) && m_hWnd; }

// Stores the answer and clears the flag that ContinueModal reads. It neither destroys the window
// nor leaves the loop by itself.
void CWnd::EndModalLoop(int nResult) {
    m_nModalResult = nResult;
    m_nFlags &= ~static_cast<UINT>(WF_CONTINUEMODAL);
}

// ---- dispatch ---------------------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT lResult = 0;
    // The default work is done only when no map entry took the message. A handler that wants it as
    // well calls Default.
    if (!OnWndMsg(message, wParam, lParam, &lResult)) lResult = DefWindowProc(message, wParam, lParam);
    return lResult;
}

// Commands and notifications go to the virtual OnCommand and OnNotify, not to the map under their
// own numbers. For the rest the maps are searched from the most derived class to the base, and the
// first entry wins. FALSE sends the message on to DefWindowProc.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            if (pResult) *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        if (pNMHDR && OnNotify(wParam, lParam, &lResult)) {
            if (pResult) *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }
    // The colour messages of child controls all reach one OnCtlColor entry (or its default,
    // which asks the control itself); owner-draw requests reach OnDrawItem / OnMeasureItem, whose
    // default hands them to the control.
    if ((message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_DRAWITEM ||
        message == WM_MEASUREITEM) {
        // All the colour messages share the key WM_CTLCOLOR, while call.message keeps the real
        // number, so the entry can still tell an edit field from a list box.
        const UINT key = message == WM_DRAWITEM || message == WM_MEASUREITEM ? message : static_cast<UINT>(WM_CTLCOLOR);
        if (const AFX_MSGMAP_ENTRY* e = FindMessageMapEntry(key)) {
            AFX_MSGCALL call;
            call.message = message;
            call.wParam = wParam;
            call.lParam = lParam;
            lResult = e->pfn(this, call);
        } else if (message == WM_DRAWITEM) {
            CWnd::OnDrawItem(static_cast<int>(wParam), reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
            lResult = TRUE;
        } else if (message == WM_MEASUREITEM) {
            CWnd::OnMeasureItem(static_cast<int>(wParam), reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
            lResult = TRUE;
        } else {
            lResult = reinterpret_cast<LRESULT>(CWnd::OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                                 FromHandle(reinterpret_cast<HWND>(lParam)),
                                                                 message - WM_CTLCOLORMSGBOX));
        }
        if (pResult) *pResult = lResult;
        return TRUE;
    }
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        const AFX_MSGMAP_ENTRY* e = nullptr;
        if (message < KV_FIRST_REGISTERED_MESSAGE) {
            e = AfxFindMessageEntry(map->lpEntries, message, 0, 0);
        } else {
            // Registered messages get their numbers at run time, so a map entry cannot hold one.
            // Such entries all carry the same marker number and a pointer to the variable with the
            // real one, which is compared here.
            for (const AFX_MSGMAP_ENTRY* p = map->lpEntries; p->nSig != AfxSig_end; ++p)
                if (p->nMessage == KV_FIRST_REGISTERED_MESSAGE && p->pnRegMsg && *p->pnRegMsg == message) {
                    e = p;
                    break;
                }
        }
        if (!e) {
            if (!map->pfnGetBaseMap) break;
            continue;
        }
        AFX_MSGCALL call;
        call.message = message;
        call.wParam = wParam;
        call.lParam = lParam;
        lResult = e->pfn(this, call);
        if (pResult) *pResult = lResult;
        return TRUE;
    }
    return FALSE;
}

// The same walk as in OnWndMsg, but it only looks. Callers use it to learn whether a class handles
// a message before they fall back on a default.
const AFX_MSGMAP_ENTRY* CWnd::FindMessageMapEntry(UINT message) const {
    for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        if (const AFX_MSGMAP_ENTRY* e = AfxFindMessageEntry(map->lpEntries, message, 0, 0)) return e;
        if (!map->pfnGetBaseMap) break;
    }
    return nullptr;
}

HBRUSH CWnd::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    LRESULT lResult = 0;
    // Adding the type to the first colour message restores the original one: a static control is
    // type 6, and 0x132 + 6 is WM_CTLCOLORSTATIC. The control is asked for a brush of its own;
    // null means it has none.
    if (pWnd && pDC && pWnd->OnChildNotify(WM_CTLCOLORMSGBOX + nCtlColor, reinterpret_cast<WPARAM>(pDC->m_hDC),
                                           reinterpret_cast<LPARAM>(pWnd->m_hWnd), &lResult))
        return reinterpret_cast<HBRUSH>(lResult);
    return nullptr;
}

void CWnd::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    // Items of a menu have no control behind them, so there is nobody to pass the request to.
    if (!lpDrawItemStruct || lpDrawItemStruct->CtlType == ODT_MENU) return;
    LRESULT lResult = 0;
    if (CWnd* pChild = FromHandle(lpDrawItemStruct->hwndItem))
        pChild->OnChildNotify(WM_DRAWITEM, static_cast<WPARAM>(nIDCtl), reinterpret_cast<LPARAM>(lpDrawItemStruct), &lResult);
}

void CWnd::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (!lpMeasureItemStruct || lpMeasureItemStruct->CtlType == ODT_MENU) return;
    LRESULT lResult = 0;
    // This structure has no window handle, unlike the one for drawing, so the control is found by
    // its ID.
    if (CWnd* pChild = GetDlgItem(nIDCtl))
        pChild->OnChildNotify(WM_MEASUREITEM, static_cast<WPARAM>(nIDCtl), reinterpret_cast<LPARAM>(lpMeasureItemStruct),
                              &lResult);
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    UINT nID = LOWORD(wParam);
    HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    // No control handle means a menu or accelerator command. Those have no target when the ID is
    // 0.
    if (!hWndCtrl) {
        if (nID == 0) return FALSE;
        // A menu or accelerator command: skip it when its update handler disables it.
        CTestCmdUI state;
        state.m_nID = nID;
        OnCmdMsg(nID, static_cast<int>(CN_UPDATE_COMMAND_UI), &state, nullptr);
        // TRUE means dealt with, so a disabled command ends here without reaching its handler.
        if (!state.m_bEnabled) return TRUE;
        // The high word tells menu from accelerator; it is replaced so that both reach the same
        // ON_COMMAND entry.
        nCode = CN_COMMAND;
    } else {
        if (kv_ui::IsLockedOut(m_hWnd)) return TRUE;
        // The control itself gets the notification first and can keep it from the parent. Only
        // then does the parent's map see it, and a control without an ID stops here, since ID 0 is
        // what reflected notifications use.
        if (ReflectLastMsg(hWndCtrl, WM_COMMAND, wParam, lParam)) return TRUE;
        if (nID == 0) return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
    NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
    HWND hWndCtrl = pNMHDR->hwndFrom;
    UINT nID = static_cast<UINT>(pNMHDR->idFrom);
    int nCode = static_cast<int>(pNMHDR->code);
    if (kv_ui::IsLockedOut(m_hWnd)) return TRUE;
    if (ReflectLastMsg(hWndCtrl, WM_NOTIFY, nID, lParam, pResult)) return TRUE;
    AFX_NOTIFY notify{pResult, pNMHDR};
    // The low word is the notification code and the high word WM_NOTIFY, which keeps these apart
    // from the codes of WM_COMMAND. Codes are negative and are cut to 16 bits: -2 becomes 0xFFFE
    // and the pair 0x004EFFFE.
    return OnCmdMsg(nID, static_cast<int>(MAKELONG(static_cast<WORD>(nCode), WM_NOTIFY)), &notify, nullptr);
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    CWnd* pChild = FromHandle(hWndChild);
    if (!pChild) return FALSE;
    return pChild->OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks in the control's own map for entries meant for its own notifications. ID 0 and the offset
// WM_REFLECT_BASE keep them from being taken for notifications of the control's children. FALSE
// gives the parent its turn.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    switch (message) {
    case WM_COMMAND: {
        int nCode = HIWORD(wParam);
        return OnCmdMsg(0, static_cast<int>(MAKELONG(static_cast<WORD>(nCode), WM_REFLECT_BASE + WM_COMMAND)),
                        nullptr, nullptr);
    }
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        const AFX_MSGMAP_ENTRY* e = FindMessageMapEntry(WM_REFLECT_BASE + WM_CTLCOLOR);
        if (!e) return FALSE;
        AFX_MSGCALL call;
        call.message = message;
        call.wParam = wParam;
        call.lParam = lParam;
        LRESULT r = e->pfn(this, call);
        if (!r) return FALSE;  // no colours of its own: the parent's defaults
        if (pResult) *pResult = r;
        return TRUE;
    }
    case WM_NOTIFY: {
        NMHDR* pNMHDR = reinterpret_cast<NMHDR*>(lParam);
        int nCode = static_cast<int>(pNMHDR->code);
        LRESULT dummy = 0;
        // A handler writes its result through the pointer, so it gets a local one when the caller
        // passed none.
        AFX_NOTIFY notify{pResult ? pResult : &dummy, pNMHDR};
        return OnCmdMsg(0, static_cast<int>(MAKELONG(static_cast<WORD>(nCode), WM_REFLECT_BASE + WM_NOTIFY)),
                        &notify, nullptr);
    }
    default: return FALSE;
    }
}

BOOL CWnd::PreTranslateMessage(MSG*) { return FALSE; }

// Offers the message to the window it is for, then to each one above, up to and including
// hWndStop. ::GetParent goes on from a top-level window to its owner, so without a stop the walk
// can leave the dialog.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
    for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
        CWnd* w = FromHandle(h);
        if (w && w->PreTranslateMessage(pMsg)) return TRUE;
        if (h == hWndStop) break;
    }
    return FALSE;
}

// Repeats the current message with the parameters it arrived with. Values a handler has changed in
// its own arguments are not passed on.
LRESULT CWnd::Default() {
    const MSG* m = GetCurrentMessage();
    return m ? DefWindowProc(m->message, m->wParam, m->lParam) : 0;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    WndCore* c = m_pCore;
    if (!c) return 0;
    // The control's state is asked first and says through handled whether it is done; even a
    // result of 0 is then final. What it leaves is served from the record below.
    if (c->ctl) {
        bool handled = false;
        LRESULT r = c->ctl->WndProc(this, message, wParam, lParam, handled);
        if (handled) return r;
    }
    switch (message) {
    case WM_SETTEXT: {
        CString text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
        // Setting the same text again is not reported, so repeated updates cost the host nothing.
        if (text != c->text) {
            c->text = text;
            kv_ui::Changed(this);
        }
        return TRUE;
    }
    case WM_GETTEXT: {
        if (wParam == 0 || !lParam) return 0;
        LPTSTR buf = reinterpret_cast<LPTSTR>(lParam);
        // One place is kept for the terminator: "Hello" with a buffer of 4 copies "Hel" and
        // returns 3. A size of 0 was refused above, as subtracting 1 from it would wrap to a huge
        // count.
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(c->text.GetLength()), wParam - 1);
        std::memcpy(buf, c->text.GetString(), n);
        buf[n] = '\0';
        return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return c->text.GetLength();
    case WM_SETFONT:
        c->hFont = reinterpret_cast<HFONT>(wParam);
        if (lParam) kv_ui::Changed(this);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(c->hFont);
    case WM_CLOSE: DestroyWindow(); return 0;
    case WM_SETREDRAW:
        // Turning redraw back on reports the window once, to make up for what changed while it was
        // off.
        c->bRedraw = wParam != 0;
        if (c->bRedraw) kv_ui::Changed(this);
        return 0;
    case WM_SYSCOMMAND:
        // The low four bits are used by the system and are not part of the command, so 0xF022
        // still counts as SC_MINIMIZE (0xF020).
        switch (wParam & 0xFFF0) {
        case SC_CLOSE: SendMessage(WM_CLOSE); break;
        case SC_MINIMIZE: ShowWindow(SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(SW_RESTORE); break;
        default: break;
        }
        return 0;
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
        // Passed up one level at a time by each window's default handling, until a handler takes
        // it or the top-level window is reached.
        if ((c->style & WS_CHILD) && c->hParent) return ::SendMessage(c->hParent, message, wParam, lParam);
        return 0;
    case WM_MOUSEACTIVATE:
        // A child asks its parent first (a view activates its frame); the parent's answer holds.
        if ((c->style & WS_CHILD) && c->hParent)
            if (LRESULT r = ::SendMessage(c->hParent, message, wParam, lParam)) return r;
        return 1;  // MA_ACTIVATE
    case WM_SETCURSOR:
        if ((c->style & WS_CHILD) && c->hParent && ::SendMessage(c->hParent, message, wParam, lParam)) return TRUE;
        return FALSE;
    case WM_SETICON: {
        HICON& slot = wParam ? c->hIconBig : c->hIconSmall;
        HICON old = slot;
        slot = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
    }
    default: return 0;
    }
}

// ---- default handlers -------------------------------------------------------------------------------

int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
// These handlers ignore their arguments and run the default for the current message. An override
// that calls its base version therefore gets the same treatment as a message no one handled.
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
// The default for WM_CLOSE is DestroyWindow, so an override that does not call this keeps the
// window open.
void CWnd::OnClose() { Default(); }
void CWnd::OnPaint() { Default(); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL) { Default(); }
void CWnd::OnDropFiles(HDROP) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }

// ---- functions by handle ----------------------------------------------------------------------------

BOOL IsWindow(HWND hWnd) {
    std::thread::id id;
    return hWnd && kv_ui::WindowThread(hWnd, id);
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::thread::id tid;
    // A null or dead handle gives 0, which cannot be told from a handler's own 0; callers that
    // need to know use IsWindow.
    if (!hWnd || !kv_ui::WindowThread(hWnd, tid)) return 0;
    // Handlers run on the thread that made the window, because focus, capture and the message
    // stack are per thread.
    if (tid != std::this_thread::get_id()) return kv_ui::SendToOtherThread(hWnd, message, wParam, lParam);
    WndCore* c = CoreFromHandle(hWnd);
    if (!c || !c->pWnd) return 0;
    return CallWndProc(c->pWnd, hWnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return kv_ui::PostToWindowThread(hWnd, message, wParam, lParam);
}

BOOL IsWindowVisible(HWND hWnd) {
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->IsWindowVisible() : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->IsWindowEnabled() : FALSE;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->EnableWindow(bEnable) : FALSE;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
    CWnd* w = CWnd::FromHandle(hWnd);
    return w ? w->ShowWindow(nCmdShow) : FALSE;
}

BOOL DestroyWindow(HWND hWnd) {
    if (!CoreFromHandle(hWnd)) return FALSE;
    DestroyOne(hWnd);
    return TRUE;
}

HWND GetParent(HWND hWnd) {
    WndCore* c = CoreFromHandle(hWnd);
    if (!c) return nullptr;
    // Decides by WS_CHILD, not by which field is filled. CWnd::GetParent falls back to the owner,
    // so the two can differ for a child without a parent.
    return (c->style & WS_CHILD) ? c->hParent : c->hOwner;
}

HWND GetDlgItem(HWND hDlg, int nID) {
    CWnd* w = CWnd::FromHandle(hDlg);
    CWnd* item = w ? w->GetDlgItem(nID) : nullptr;
    return item ? item->m_hWnd : nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
    WndCore* c = CoreFromHandle(hWnd);
    return c ? static_cast<int>(c->nID) : 0;
}

BOOL SetWindowText(HWND hWnd, LPCTSTR lpszString) {
    if (!IsWindow(hWnd)) return FALSE;
    SendMessage(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpszString ? lpszString : ""));
    return TRUE;
}

HWND SetFocus(HWND hWnd) {
    HWND old = t_wnd.hFocus;
    if (hWnd == old) return old;
    if (hWnd) {
        WndCore* c = CoreFromHandle(hWnd);
        // A disabled or unknown window is refused and the focus stays where it was. Null is then
        // returned, which is also the answer when nothing had the focus.
        if (!c || (c->style & WS_DISABLED)) return nullptr;
    }
    // The new state is in place before any message, so handlers that ask for the focus see it.
    // Focusing a control also makes the window around it the active one.
    t_wnd.hFocus = hWnd;
    if (hWnd) {
        CWnd* w = CWnd::FromHandle(hWnd);
        if (CWnd* top = w ? w->GetTopLevelParent() : nullptr) t_wnd.hActive = top->m_hWnd;
    }
    if (old && IsWindow(old)) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
    // The WM_KILLFOCUS handler may have moved the focus again, or destroyed the new window.
    // WM_SETFOCUS is then left out, as it would tell a window that it has a focus it has already
    // lost.
    if (hWnd && IsWindow(hWnd) && t_wnd.hFocus == hWnd) SendMessage(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() { return t_wnd.hFocus; }

// A name gets the same number for the life of the process, whatever its case; new names count up
// from KV_FIRST_REGISTERED_MESSAGE. The result is 0 for an empty name and when the numbers up to
// 0xFFFF are used up.
UINT RegisterWindowMessage(LPCTSTR lpszString) {
    static std::mutex m;
    static std::map<std::string, UINT>* names = new std::map<std::string, UINT>;
    if (!lpszString || !*lpszString) return 0;
    std::string key = lpszString;
    // The cast to unsigned char is needed, because std::tolower is undefined for negative values,
    // which bytes above 127 can have.
    for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::lock_guard<std::mutex> g(m);
    auto it = names->find(key);
    if (it != names->end()) return it->second;
    UINT id = KV_FIRST_REGISTERED_MESSAGE + static_cast<UINT>(names->size());
    if (id > 0xFFFF) return 0;
    (*names)[key] = id;
    return id;
}

CWnd* AfxGetMainWnd() { return MainWnd; }
void AfxSetMainWnd(CWnd* pWnd) { MainWnd = pWnd; }

void AfxSetSystemMetrics(int nIndex, int nValue) { MetricOverrides()[nIndex] = nValue; }

// A value set through AfxSetSystemMetrics comes first, then the built-in one, then 0 for an
// unknown index. NonClientInsets builds on these, so an override also moves the client areas of
// windows for which no host frame has been set.
int GetSystemMetrics(int nIndex) {
    auto& o = MetricOverrides();
    auto it = o.find(nIndex);
    if (it != o.end()) return it->second;
    switch (nIndex) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN: return 1920;
    case SM_CYSCREEN: return 1080;
    case SM_CYFULLSCREEN: return 1017;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 23;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 136;
    case SM_CYMIN: return 39;
    default: return 0;
    }
}

COLORREF GetSysColor(int nIndex) {
    switch (nIndex) {
    case COLOR_SCROLLBAR: return RGB(200, 200, 200);
    case COLOR_BACKGROUND: return RGB(0, 0, 0);
    case COLOR_ACTIVECAPTION: return RGB(153, 180, 209);
    case COLOR_INACTIVECAPTION: return RGB(191, 205, 219);
    case COLOR_MENU: return RGB(240, 240, 240);
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_WINDOWFRAME: return RGB(100, 100, 100);
    case COLOR_HIGHLIGHT: return RGB(51, 153, 255);
    case COLOR_HIGHLIGHTTEXT: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_BTNSHADOW: return RGB(160, 160, 160);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    case COLOR_BTNHIGHLIGHT: return RGB(255, 255, 255);
    case COLOR_3DDKSHADOW: return RGB(105, 105, 105);
    case COLOR_3DLIGHT: return RGB(227, 227, 227);
    case COLOR_INFOBK: return RGB(255, 255, 225);
    default: return RGB(0, 0, 0);
    }
}

// ---- dropped files ------------------------------------------------------------------------------

namespace {

// What one drop carries. The point is in the client coordinates of the window that accepts it, and
// inside says whether it falls in that client area.
struct DropData {
    std::vector<CString> paths;
    POINT pt{};
    bool inside = true;
};

std::mutex g_dropsMutex;
std::unordered_map<HDROP, std::unique_ptr<DropData>>& Drops() {
    static auto* drops = new std::unordered_map<HDROP, std::unique_ptr<DropData>>;
    return *drops;
}

// The lock covers the lookup only; the pointer is good until DragFinish is called for the handle.
DropData* FindDrop(HDROP h) {
    std::lock_guard<std::mutex> g(g_dropsMutex);
    auto it = Drops().find(h);
    return it == Drops().end() ? nullptr : it->second.get();
}

}  // namespace

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPTSTR lpszFile, UINT cch) {
    DropData* d = FindDrop(hDrop);
    if (!d) return 0;
    // This value asks for the number of files and has to be tested before the range check, which
    // would refuse it.
    if (iFile == 0xFFFFFFFF) return static_cast<UINT>(d->paths.size());
    if (iFile >= d->paths.size()) return 0;
    const CString& path = d->paths[iFile];
    const UINT n = static_cast<UINT>(path.GetLength());
    if (!lpszFile) return n;
    if (cch == 0) return 0;
    // Long paths are cut to leave room for the terminator: a path of 10 characters with a buffer
    // of 8 copies 7 and returns 7. Without a buffer the full length is returned, terminator not
    // counted, so a caller needs one place more.
    const UINT copied = std::min(n, cch - 1);
    std::memcpy(lpszFile, path.GetString(), copied);
    lpszFile[copied] = '\0';
    return copied;
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt) {
    DropData* d = FindDrop(hDrop);
    if (!d || !lppt) return FALSE;
    *lppt = d->pt;
    // FALSE can also mean a valid point that lies outside the client area; the point is written in
    // that case too.
    return d->inside ? TRUE : FALSE;
}

void DragFinish(HDROP hDrop) {
    std::lock_guard<std::mutex> g(g_dropsMutex);
    Drops().erase(hDrop);
}

CWnd* AfxDropTarget(CWnd* pWnd) {
    // The nearest window that accepts files wins. GetParent leads from a top-level window to its
    // owner, so a drop on a dialog can reach the window that owns it.
    for (CWnd* w = pWnd; w; w = w->GetParent())
        if (w->GetExStyle() & WS_EX_ACCEPTFILES) return w;
    return nullptr;
}

BOOL AfxUserDropFiles(CWnd* pWnd, const std::vector<CString>& paths, CPoint pt) {
    CWnd* pTarget = AfxDropTarget(pWnd);
    if (!pTarget || paths.empty()) return FALSE;
    auto data = std::make_unique<DropData>();
    data->paths = paths;
    CPoint at = pt;
    // The point arrives in pWnd's client coordinates. When a window further up takes the drop, it
    // is converted by way of the screen.
    if (pTarget != pWnd) {
        pWnd->ClientToScreen(&at);
        pTarget->ScreenToClient(&at);
    }
    CRect rc;
    pTarget->GetClientRect(&rc);
    data->pt = at;
    data->inside = rc.PtInRect(at) != FALSE;
    // The handle is the address of the data and must be read before the pointer is moved into the
    // table. The data itself stays in place, so the address remains valid.
    HDROP h = reinterpret_cast<HDROP>(data.get());
    {
        std::lock_guard<std::mutex> g(g_dropsMutex);
        Drops()[h] = std::move(data);
    }
    pTarget->SendMessage(WM_DROPFILES, reinterpret_cast<WPARAM>(h), 0);
    // The send has returned, so the handler is finished and the data can go. Erasing a handle that
    // is no longer there does nothing, so a handler may call DragFinish itself. The paths must be
    // copied within the handler if they are needed later.
    DragFinish(h);
    return TRUE;
}
