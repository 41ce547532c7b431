/*
 * Gives each thread a message queue and runs the message loop on it, including sends between
 * threads, timers, keyboard hooks and calls handed to the UI thread. Other threads find a queue
 * through the registry, add to it under its lock and wake its owner; a sender then waits until the
 * owner has handled the item. The owner takes work in a fixed order: sent items, posted messages,
 * due timers, then quit. The pump functions pass each message through the hooks and
 * pre-translation before dispatching it. Timers and hooks are kept per thread, so they must be set
 * and removed on the thread that uses them.
 */
#include "platform/ui/MessageQueue.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/base/Exception.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndCore.h"

namespace {

// A send or call from another thread, waiting for its result.
struct SendWait {
    std::mutex m;
    std::condition_variable cv;
    // Tells a finished send from a spurious wake-up, and lets a sender that starts waiting after
    // Finish go straight on.
    bool done = false;
    LRESULT result = 0;

    void Finish(LRESULT r) {
        std::lock_guard<std::mutex> g(m);
        result = r;
        done = true;
        cv.notify_all();
    }
};

struct SentItem {
    MSG msg{};
    std::function<void()> call;  // set for AfxCallOnUiThread
    // Shared by sender and receiver so that it outlives whichever lets go first. Null for posted
    // calls, which nobody waits for.
    std::shared_ptr<SendWait> wait;
};

struct ThreadQueue {
    std::mutex m;
    std::condition_variable cv;
    std::deque<SentItem> sent;
    std::deque<MSG> posted;
    // Quit is a flag and not a queued message, so messages posted after PostQuitMessage are still
    // delivered before WM_QUIT.
    bool quit = false;
    int quitCode = 0;
    // Cleared when the thread ends. A thread may still hold the queue by then, so it must check
    // this under the lock before adding anything.
    bool alive = true;
};

struct QueueRegistry {
    // When both locks are needed, they are taken one after the other and not nested: look up the
    // queue under this one, release it, then lock the queue.
    std::mutex m;
    std::unordered_map<std::thread::id, std::shared_ptr<ThreadQueue>> queues;
    std::thread::id uiThread;
    bool hasUiThread = false;
};

QueueRegistry& Registry() {
    static QueueRegistry* r = new QueueRegistry;  // outlives static destructors of other units
    return *r;
}

std::shared_ptr<ThreadQueue> QueueOf(std::thread::id id) {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.m);
    auto it = r.queues.find(id);
    return it == r.queues.end() ? nullptr : it->second;
}

// The calling thread's queue, made on first use and closed when the thread ends.
struct QueueHolder {
    std::shared_ptr<ThreadQueue> q;
    QueueHolder() : q(std::make_shared<ThreadQueue>()) {
        auto& r = Registry();
        std::lock_guard<std::mutex> g(r.m);
        r.queues[std::this_thread::get_id()] = q;
    }
    // Closes the queue in steps: leaves the registry so no one finds it, marks it dead for those
    // who already hold it, then completes the sends still pending with result 0. Without the last
    // step their senders would wait forever.
    ~QueueHolder() {
        {
            auto& r = Registry();
            std::lock_guard<std::mutex> g(r.m);
            r.queues.erase(std::this_thread::get_id());
            if (r.hasUiThread && r.uiThread == std::this_thread::get_id()) r.hasUiThread = false;
        }
        std::deque<SentItem> pending;
        {
            std::lock_guard<std::mutex> g(q->m);
            q->alive = false;
            pending.swap(q->sent);
        }
        // Done outside the queue's lock, on a list that can no longer grow.
        for (auto& s : pending)
            if (s.wait) s.wait->Finish(0);
    }
};

ThreadQueue& MyQueue() {
    thread_local QueueHolder holder;
    return *holder.q;
}

struct Timer {
    HWND hWnd;
    UINT_PTR id;
    UINT elapse;
    ULONGLONG due;
    void (*proc)(HWND, UINT, UINT_PTR, DWORD);
};
// Per thread, so no lock is needed. A timer ticks on the thread that set it, and only that thread
// can change or remove it.
thread_local std::vector<Timer> t_timers;

std::mutex g_clockLock;
std::function<ULONGLONG()> g_clock;

std::atomic<BOOL (*)(MSG*)> g_preTranslateHook{nullptr};

void WakeHost() { AfxGetUiHost()->WakeUp(); }

bool IsSelfOrDescendant(HWND hWnd, HWND hFilter) {
    for (HWND h = hWnd; h; h = ::GetParent(h))
        if (h == hFilter) return true;
    return false;
}

bool Matches(const MSG& msg, HWND hWnd, UINT wMin, UINT wMax) {
    // A window filter also lets messages for its descendants through. Messages without a window
    // fail it, as the walk over the parents never starts.
    if (hWnd && !IsSelfOrDescendant(msg.hwnd, hWnd)) return false;
    // A range of 0 to 0 means no message filter.
    if (wMin == 0 && wMax == 0) return true;
    return msg.message >= wMin && msg.message <= wMax;
}

// Handles the sends and calls other threads are waiting on.
void ProcessSent(ThreadQueue& q) {
    for (;;) {
        SentItem item;
        {
            std::lock_guard<std::mutex> g(q.m);
            if (q.sent.empty()) return;
            item = std::move(q.sent.front());
            q.sent.pop_front();
        }
        LRESULT r = 0;
        if (item.call)
            item.call();
        else if (IsWindow(item.msg.hwnd))
            r = SendMessage(item.msg.hwnd, item.msg.message, item.msg.wParam, item.msg.lParam);
        if (item.wait) item.wait->Finish(r);
    }
}

bool TakeDueTimer(MSG* pMsg, HWND hWnd, UINT wMin, UINT wMax, bool bRemove) {
    if (t_timers.empty()) return false;
    // A due timer is left untouched when the message range excludes WM_TIMER, so it can be taken
    // by a later call.
    if (!(wMin == 0 && wMax == 0) && !(WM_TIMER >= wMin && WM_TIMER <= wMax)) return false;
    ULONGLONG now = AfxUiClock();
    for (auto& t : t_timers) {
        if (t.due > now) continue;
        if (hWnd && !IsSelfOrDescendant(t.hWnd, hWnd)) continue;
        *pMsg = MSG{t.hWnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), static_cast<DWORD>(now), {0, 0}};
        // Counted from now and not from the old due time, so missed ticks are not made up: a 100
        // ms timer due at 1000 but taken at 1350 gives one message and is next due at 1450.
        if (bRemove) t.due = now + t.elapse;
        return true;
    }
    return false;
}

} // namespace

// ---- clock -------------------------------------------------------------------------------------

void AfxSetUiClock(std::function<ULONGLONG()> clock) {
    std::lock_guard<std::mutex> g(g_clockLock);
    g_clock = std::move(clock);
}

ULONGLONG AfxUiClock() {
    {
        std::lock_guard<std::mutex> g(g_clockLock);
        // Runs under the clock's lock, which is not recursive, so the clock function must not
        // itself call AfxUiClock or AfxSetUiClock.
        if (g_clock) return g_clock();
    }
    using namespace std::chrono;
    return static_cast<ULONGLONG>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Milliseconds until the calling thread's next timer: -1 without timers, 0 when one is already
// due. The comparison comes before the subtraction because the values are unsigned and a past due
// time would wrap to a huge delay.
LONG AfxNextTimerDelay() {
    if (t_timers.empty()) return -1;
    ULONGLONG now = AfxUiClock();
    ULONGLONG next = t_timers.front().due;
    for (auto& t : t_timers) next = std::min(next, t.due);
    return next <= now ? 0 : static_cast<LONG>(std::min<ULONGLONG>(next - now, 0x7FFFFFFF));
}

// ---- UI thread ---------------------------------------------------------------------------------

void AfxSetUiThread() {
    // Creates and registers this thread's queue, so that calls from other threads can find it. It
    // must come before the lock, because the queue's constructor takes the same non-recursive
    // lock.
    MyQueue();
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.m);
    r.uiThread = std::this_thread::get_id();
    r.hasUiThread = true;
}

BOOL AfxIsUiThread() {
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.m);
    // As long as no UI thread is known, each thread counts as one.
    return !r.hasUiThread || r.uiThread == std::this_thread::get_id();
}

namespace kv_ui {
// Called when a window is created: the first thread that makes one becomes the UI thread.
void NoteWindowThread() {
    MyQueue();
    auto& r = Registry();
    std::lock_guard<std::mutex> g(r.m);
    // An existing UI thread is kept: later threads that make windows get a queue of their own but
    // do not take over the role.
    if (!r.hasUiThread) {
        r.uiThread = std::this_thread::get_id();
        r.hasUiThread = true;
    }
}
} // namespace kv_ui

// Runs fn on the UI thread and returns when it is done. It calls fn directly when already on that
// thread or when there is no UI thread. Otherwise it blocks, so the caller must not hold a lock
// that the UI thread may need before it gets to fn.
void AfxCallOnUiThread(const std::function<void()>& fn) {
    std::shared_ptr<ThreadQueue> q;
    {
        auto& r = Registry();
        std::lock_guard<std::mutex> g(r.m);
        if (r.hasUiThread && r.uiThread != std::this_thread::get_id()) {
            auto it = r.queues.find(r.uiThread);
            if (it != r.queues.end()) q = it->second;
        }
    }
    if (!q) {
        fn();
        return;
    }
    auto wait = std::make_shared<SendWait>();
    {
        std::lock_guard<std::mutex> g(q->m);
        if (!q->alive) {
            fn();
            return;
        }
        q->sent.push_back(SentItem{MSG{}, fn, wait});
    }
    q->cv.notify_all();
    WakeHost();
    std::unique_lock<std::mutex> lk(wait->m);
    wait->cv.wait(lk, [&] { return wait->done; });
}

BOOL AfxPostCallToUiThread(std::function<void()> fn) {
    std::shared_ptr<ThreadQueue> q;
    {
        auto& r = Registry();
        std::lock_guard<std::mutex> g(r.m);
        // On the UI thread itself the call is refused and not run, so a caller that gets FALSE has
        // to decide what to do with the work.
        if (!r.hasUiThread || r.uiThread == std::this_thread::get_id()) return FALSE;
        auto it = r.queues.find(r.uiThread);
        if (it == r.queues.end()) return FALSE;
        q = it->second;
    }
    {
        std::lock_guard<std::mutex> g(q->m);
        if (!q->alive) return FALSE;
        q->sent.push_back(SentItem{MSG{}, std::move(fn), nullptr});
    }
    q->cv.notify_all();
    WakeHost();
    return TRUE;
}

// ---- posting and sending across threads --------------------------------------------------------

namespace kv_ui {

// Returns as soon as the message is queued; TRUE does not mean it was handled. The window is
// checked again by DispatchMessage, since it may be gone by then.
BOOL PostToWindowThread(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::thread::id tid;
    if (!WindowThread(hWnd, tid)) return FALSE;
    auto q = QueueOf(tid);
    if (!q) return FALSE;
    {
        std::lock_guard<std::mutex> g(q->m);
        if (!q->alive) return FALSE;
        q->posted.push_back(MSG{hWnd, message, wParam, lParam, static_cast<DWORD>(AfxUiClock()), {0, 0}});
    }
    q->cv.notify_all();
    // Wakes the host as well as the condition variable, because the owner may be waiting in the
    // host and not in GetMessage.
    WakeHost();
    return TRUE;
}

// Blocks until the window's thread has handled the message. It must not be used for a window of
// the calling thread: the wait does not empty the caller's own queue, so it would not end. Returns
// 0 when the window or its queue is gone.
LRESULT SendToOtherThread(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::thread::id tid;
    if (!WindowThread(hWnd, tid)) return 0;
    auto q = QueueOf(tid);
    if (!q) return 0;
    auto wait = std::make_shared<SendWait>();
    {
        std::lock_guard<std::mutex> g(q->m);
        if (!q->alive) return 0;
        q->sent.push_back(SentItem{MSG{hWnd, message, wParam, lParam, 0, {0, 0}}, nullptr, wait});
    }
    q->cv.notify_all();
    WakeHost();
    std::unique_lock<std::mutex> lk(wait->m);
    wait->cv.wait(lk, [&] { return wait->done; });
    return wait->result;
}

// Setting a timer with the same window and id replaces its interval and callback and restarts it,
// so such a pair is in the list only once.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT nElapse, void (*pfn)(HWND, UINT, UINT_PTR, DWORD)) {
    // As on Windows, a timer fires at most every 10 ms.
    UINT elapse = std::max<UINT>(nElapse, 10);
    ULONGLONG due = AfxUiClock() + elapse;
    for (auto& t : t_timers) {
        if (t.hWnd == hWnd && t.id == nIDEvent) {
            t.elapse = elapse;
            t.due = due;
            t.proc = pfn;
            WakeHost();
            return nIDEvent;
        }
    }
    t_timers.push_back(Timer{hWnd, nIDEvent, elapse, due, pfn});
    WakeHost();
    return nIDEvent;
}

// WM_TIMER is made when a message is fetched and is not stored in the queue, so once a timer is
// killed no old tick of it is left to arrive.
BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent) {
    auto it = std::find_if(t_timers.begin(), t_timers.end(),
                           [&](const Timer& t) { return t.hWnd == hWnd && t.id == nIDEvent; });
    if (it == t_timers.end()) return FALSE;
    t_timers.erase(it);
    return TRUE;
}

void KillTimers(HWND hWnd) {
    t_timers.erase(std::remove_if(t_timers.begin(), t_timers.end(), [&](const Timer& t) { return t.hWnd == hWnd; }),
                   t_timers.end());
}

} // namespace kv_ui

// ---- the loop ----------------------------------------------------------------------------------

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
    ThreadQueue& q = MyQueue();
    // Sends are served on each peek, even when the filter matches nothing, so other threads are
    // not kept waiting by a narrow filter.
    ProcessSent(q);
    bool bRemove = (wRemoveMsg & PM_REMOVE) != 0;
    {
        std::lock_guard<std::mutex> g(q.m);
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (!Matches(*it, hWnd, wMsgFilterMin, wMsgFilterMax)) continue;
            *lpMsg = *it;
            // Erasing invalidates the iterator, which is fine only because the function returns
            // right after.
            if (bRemove) q.posted.erase(it);
            return TRUE;
        }
    }
    if (TakeDueTimer(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, bRemove)) return TRUE;
    std::lock_guard<std::mutex> g(q.m);
    // Reached only when no posted message or timer matched, which makes quit last. It ignores the
    // message range but is held back while a window filter is set.
    if (q.quit && !hWnd) {
        *lpMsg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, 0, {0, 0}};
        if (bRemove) q.quit = false;
        return TRUE;
    }
    return FALSE;
}

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
    ThreadQueue& q = MyQueue();
    for (;;) {
        if (PeekMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) return lpMsg->message != WM_QUIT;
        std::unique_lock<std::mutex> lk(q.m);
        // Something may have arrived between the peek and the lock. Checking again with the lock
        // held, which the wait then releases, keeps that wake-up from being missed.
        if (!q.sent.empty() || !q.posted.empty() || q.quit) continue;
        LONG delay = AfxNextTimerDelay();
        if (delay < 0)
            q.cv.wait(lk);
        else if (delay > 0)
            q.cv.wait_for(lk, std::chrono::milliseconds(delay));
    }
}

// Makes no WM_CHAR from key messages; characters come only as messages posted as such.
BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessage(const MSG* lpMsg) {
    // For a timer set with a callback, lParam carries the function, and the window procedure is
    // bypassed. A timer without a window is allowed; one whose window is gone is dropped.
    if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
        auto pfn = reinterpret_cast<void (*)(HWND, UINT, UINT_PTR, DWORD)>(lpMsg->lParam);
        if (IsWindow(lpMsg->hwnd) || !lpMsg->hwnd) pfn(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, lpMsg->time);
        return 0;
    }
    if (!lpMsg->hwnd || !IsWindow(lpMsg->hwnd)) return 0;
    return SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

// Affects the calling thread's loop only. A second call before WM_QUIT is taken replaces the exit
// code.
void PostQuitMessage(int nExitCode) {
    ThreadQueue& q = MyQueue();
    {
        std::lock_guard<std::mutex> g(q.m);
        q.quit = true;
        q.quitCode = nExitCode;
    }
    q.cv.notify_all();
}

void AfxSetPreTranslateHook(BOOL (*pfnHook)(MSG*)) { g_preTranslateHook = pfnHook; }

// ---- keyboard hooks ----------------------------------------------------------------------------

namespace {
struct Hook {
    HHOOK h;
    HOOKPROC proc;
};
thread_local std::vector<Hook> t_hooks;  // newest last
std::atomic<ULONG_PTR> g_nextHook{0x60000};

// Runs the hooks from the newest; true when one discarded the message.
bool RunKeyboardHooks(const MSG& msg) {
    if (t_hooks.empty() || msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    LPARAM flags = msg.lParam;
    // Key-up is marked in the top bit of the flags, which is where a keyboard hook looks for the
    // transition state.
    if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) flags |= static_cast<LPARAM>(0x80000000u);
    // Works on a copy, because a hook procedure may add or remove hooks while it runs. Only the
    // newest is called here; older ones are reached when it calls CallNextHookEx.
    auto hooks = t_hooks;
    return !hooks.empty() && hooks.back().proc(HC_ACTION, msg.wParam, flags) != 0;
}
} // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD) {
    if (idHook != WH_KEYBOARD || !lpfn) return nullptr;
    HHOOK h = reinterpret_cast<HHOOK>(g_nextHook.fetch_add(4));
    t_hooks.push_back(Hook{h, lpfn});
    return h;
}

BOOL UnhookWindowsHookEx(HHOOK hhk) {
    auto it = std::find_if(t_hooks.begin(), t_hooks.end(), [&](const Hook& k) { return k.h == hhk; });
    if (it == t_hooks.end()) return FALSE;
    t_hooks.erase(it);
    return TRUE;
}

// Each hook passes its own handle and the one installed just before it runs: with A, B and C
// installed in that order, C leads to B and B to A. The oldest, or an unknown handle, gets 0,
// meaning the message is not discarded.
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam) {
    auto it = std::find_if(t_hooks.begin(), t_hooks.end(), [&](const Hook& k) { return k.h == hhk; });
    if (it == t_hooks.end() || it == t_hooks.begin()) return 0;
    return std::prev(it)->proc(nCode, wParam, lParam);
}

// Each stage can consume the message, and TRUE keeps it from being dispatched: first the keyboard
// hooks, then the windows' own pre-translation, and the installed hook function last.
BOOL AfxPreTranslateMessage(MSG* pMsg) {
    if (RunKeyboardHooks(*pMsg)) return TRUE;
    if (CWnd::WalkPreTranslateTree(nullptr, pMsg)) return TRUE;
    if (auto hook = g_preTranslateHook.load()) return hook(pMsg);
    return FALSE;
}

// An exception that escapes a queued message's handler is reported, as the class library's
// message loop does, and the loop goes on; a cancelled operation (CUserException) is silent.
static void ProcessOne(MSG& msg) {
    try {
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    } catch (CUserException&) {
    } catch (CException& e) {
        AfxMessageBox(e.ErrorText().c_str(), MB_ICONSTOP);
    } catch (std::exception& e) {
        AfxMessageBox(e.what(), MB_ICONSTOP);
    }
}

namespace {

// The UI thread's modal loops and the calls waiting for its main loop.
int g_modalDepth = 0;
// Neither this nor the depth has a lock, so both are to be used on the UI thread only.
std::deque<std::function<void()>> g_mainLoopCalls;

void RunMainLoopCalls() {
    // The depth is tested again before each call, since a call may have left a modal loop open
    // further up the stack. Each call leaves the queue before it runs, so a nested pump cannot run
    // it twice.
    while (g_modalDepth == 0 && !g_mainLoopCalls.empty()) {
        std::function<void()> fn = std::move(g_mainLoopCalls.front());
        g_mainLoopCalls.pop_front();
        fn();
    }
}

}  // namespace

CModalLoopScope::CModalLoopScope() {
    if (AfxIsUiThread()) ++g_modalDepth;
}

CModalLoopScope::~CModalLoopScope() {
    if (!AfxIsUiThread()) return;
    // Leaving the outermost modal loop wakes the host, so that calls held back meanwhile run
    // without waiting for some other message.
    if (--g_modalDepth == 0 && !g_mainLoopCalls.empty()) WakeHost();
}

BOOL AfxIsInModalLoop() { return AfxIsUiThread() && g_modalDepth > 0; }

int AfxGetWaitingMainLoopCalls() { return static_cast<int>(g_mainLoopCalls.size()); }

BOOL AfxPostCallToMainLoop(std::function<void()> fn) { return AfxPostCallToMainLoop(std::move(fn), nullptr); }

// The choice is made when the call reaches the UI thread, not when it is posted. During a modal
// loop fnBusy runs in place of fn if given; otherwise fn waits for the main loop. TRUE means only
// that the call was queued.
BOOL AfxPostCallToMainLoop(std::function<void()> fn, std::function<void()> fnBusy) {
    return AfxPostCallToUiThread([fn = std::move(fn), fnBusy = std::move(fnBusy)]() mutable {
        if (g_modalDepth > 0 && fnBusy) {
            fnBusy();
            return;
        }
        // A call also joins the queue when others are already waiting there, so it does not
        // overtake them. With no modal loop open, the queue is then run at once, in order.
        if (g_modalDepth > 0 || !g_mainLoopCalls.empty()) {
            g_mainLoopCalls.push_back(std::move(fn));
            RunMainLoopCalls();
            return;
        }
        fn();
    });
}

int AfxPumpMessages() {
    int n = 0;
    MSG msg;
    RunMainLoopCalls();
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Taking WM_QUIT cleared the flag, so it is set again for the loop that called this
            // one. It is not part of the returned count.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        ProcessOne(msg);
        ++n;
    }
    return n;
}

// Waits for one message and handles it. FALSE means WM_QUIT, which is used up here, so the
// caller's loop must end on it.
BOOL AfxPumpMessage() {
    RunMainLoopCalls();
    MSG msg;
    if (!GetMessage(&msg, nullptr, 0, 0)) return FALSE;
    ProcessOne(msg);
    return TRUE;
}
