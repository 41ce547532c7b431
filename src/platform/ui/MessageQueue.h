// Message queues: one per thread that owns windows. PostMessage is thread-safe and queues the
// message for the window's thread; that thread handles its queue when it pumps (the Qt host pumps
// from its event loop when woken; tests call AfxPumpMessages). Timers are due by the UI clock and
// arrive as WM_TIMER when the queue is pumped.
#pragma once

#include <functional>

#include "platform/ui/UiDefs.h"
#include "platform/ui/UiTypes.h"

#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// Handles every message pending for this thread (sent from other threads first, then posted,
// then due timers) and returns how many. Does not wait. Stops at WM_QUIT, which stays queued.
int AfxPumpMessages();
// Waits for one message and handles it; FALSE when it was WM_QUIT.
BOOL AfxPumpMessage();

// The class library's queue functions. A message for hWnd also matches its descendants.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
void PostQuitMessage(int nExitCode);
// The pre-translation step of the message loop: the window tree of the message, then the
// application's hook. TRUE when the message was taken.
BOOL AfxPreTranslateMessage(MSG* pMsg);
// The application's PreTranslateMessage, asked after the window tree.
void AfxSetPreTranslateHook(BOOL (*pfnHook)(MSG* pMsg));

// Thread hooks: a WH_KEYBOARD hook of the calling thread sees every key message its queue
// hands out (code HC_ACTION, wParam the key, lParam the key flags, bit 31 set for a release)
// before the windows do; a non-zero answer discards the message.
#define WH_KEYBOARD 2
#define HC_ACTION 0
using HHOOK = struct HHOOK__*;
using HOOKPROC = LRESULT (*)(int nCode, WPARAM wParam, LPARAM lParam);
HHOOK SetWindowsHookEx(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
BOOL UnhookWindowsHookEx(HHOOK hhk);
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);

// The UI thread: set explicitly, or else the first thread that creates a window.
void AfxSetUiThread();
BOOL AfxIsUiThread();
// Runs fn on the UI thread and waits for it (runs it at once on the UI thread, or when there is
// none). The UI thread must be pumping its queue, or the caller waits for ever.
void AfxCallOnUiThread(const std::function<void()>& fn);
// Queues fn to run on the UI thread when it next pumps, without waiting; FALSE (fn not run)
// when no UI thread is alive or the caller is the UI thread itself.
BOOL AfxPostCallToUiThread(std::function<void()> fn);

// Modal loops: a scope is open while the UI thread runs a loop of its own inside other work (a
// modal window, a message box, the progress loop of a long operation) that pumps the queue.
class CModalLoopScope {
public:
    CModalLoopScope();
    ~CModalLoopScope();
    CModalLoopScope(const CModalLoopScope&) = delete;
    CModalLoopScope& operator=(const CModalLoopScope&) = delete;
};
BOOL AfxIsInModalLoop();
// Queues fn for the UI thread's main loop: posted as AfxPostCallToUiThread does, but when it
// comes up inside a modal loop it waits until the UI thread pumps outside every modal loop, so
// that it never runs in the middle of other work. FALSE as AfxPostCallToUiThread.
BOOL AfxPostCallToMainLoop(std::function<void()> fn);
// As above, but when fn comes up inside a modal loop, fnBusy runs there instead and fn never
// runs (a caller that would rather be told "busy" than wait); with no fnBusy, fn waits.
BOOL AfxPostCallToMainLoop(std::function<void()> fn, std::function<void()> fnBusy);
// Calls waiting for the main loop (UI thread).
int AfxGetWaitingMainLoopCalls();

// The clock of timers, in milliseconds. Tests install their own to make timers due.
void AfxSetUiClock(std::function<ULONGLONG()> clock);
ULONGLONG AfxUiClock();
// Milliseconds until this thread's next timer is due; -1 when it has none.
LONG AfxNextTimerDelay();

namespace kv_ui {
BOOL PostToWindowThread(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// A send to a window of another thread: waits until that thread has handled it.
LRESULT SendToOtherThread(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT nElapse, void (*pfn)(HWND, UINT, UINT_PTR, DWORD));
BOOL KillTimer(HWND hWnd, UINT_PTR nIDEvent);
void KillTimers(HWND hWnd);
} // namespace kv_ui
