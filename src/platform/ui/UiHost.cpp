/*
 * Answers message boxes, file choosers, cursor and clipboard calls by passing them to the
 * installed CUiHost, or to a headless one while none is set. A message box first goes through
 * ShowBoxOrRecord, which moves to the UI thread and picks one of three ways: record it in the open
 * quiet scope, answer it unattended, or ask the host. The wait cursor is a shared count, so nested
 * waits reach the host only at the first begin and the last end. Key states and the pointer
 * position are copies kept here under one lock, filled by AfxSetKeyState and AfxSetCursorPosState.
 */
#include "platform/ui/UiHost.h"

#include <array>
#include <iterator>
#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/resources/Resources.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Wnd.h"

namespace {

// Without a display: every request gets its default answer; message boxes go to stderr.
class CHeadlessHost : public CUiHost {
public:
    void RunModalLoop(CWnd* pWnd) override {
        // Nobody can answer: the modal window ends as if cancelled.
        std::fprintf(stderr, "kelvor2: no UI host; modal window cancelled\n");
        pWnd->EndModalLoop(IDCANCEL);
    }
    // Only a second default button changes the answer: MB_YESNO with MB_DEFBUTTON2 gives IDNO,
    // without it IDYES. Retry is never answered, so a caller that loops on it comes to an end.
    int MessageBox(CWnd*, const CString& strText, const CString& strCaption, UINT nType) override {
        std::fprintf(stderr, "%s: %s\n", strCaption.GetString(), strText.GetString());
        switch (nType & MB_TYPEMASK) {
        case MB_YESNO:
        case MB_YESNOCANCEL: return (nType & MB_DEFMASK) == MB_DEFBUTTON2 ? IDNO : IDYES;
        case MB_RETRYCANCEL: return IDCANCEL;
        case MB_ABORTRETRYIGNORE: return IDABORT;
        case MB_OKCANCEL: return (nType & MB_DEFMASK) == MB_DEFBUTTON2 ? IDCANCEL : IDOK;
        default: return IDOK;
        }
    }
    INT_PTR FileDialog(CFileDialogRequest&) override { return IDCANCEL; }
    BOOL BrowseForFolder(CFolderRequest&) override { return FALSE; }
    BOOL ChooseColor(CWnd*, COLORREF&, DWORD) override { return FALSE; }
    BOOL ChooseFont(CWnd*, LOGFONT&, COLORREF&, DWORD) override { return FALSE; }
    UINT TrackPopupMenu(CMenu*, UINT, int, int, CWnd*) override { return 0; }
    BOOL SetClipboardText(const CString& strText) override {
        std::lock_guard<std::mutex> g(m_lock);
        m_clip = strText;
        m_hasClip = true;
        return TRUE;
    }
    // Leaves strText untouched when it returns FALSE.
    BOOL GetClipboardText(CString& strText) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_hasClip) return FALSE;
        strText = m_clip;
        return TRUE;
    }

private:
    std::mutex m_lock;
    CString m_clip;
    // Tells a clipboard never written from one set to an empty text, which still reads back with
    // TRUE.
    bool m_hasClip = false;
};

// Built on first use and never deleted, so it can still be called while static objects are being
// destroyed at exit.
CHeadlessHost& Headless() {
    static CHeadlessHost* h = new CHeadlessHost;
    return *h;
}

std::atomic<CUiHost*> g_host{nullptr};
std::atomic<int> g_waitCount{0};

// Guards g_keys and g_cursor.
std::mutex g_inputLock;
std::array<bool, 256> g_keys{};
POINT g_cursor{0, 0};

} // namespace

CUiHost* AfxGetUiHost() {
    CUiHost* h = g_host.load();
    return h ? h : &Headless();
}

// Returns the headless host, not null, when none was installed. Passing null goes back to the
// headless host.
CUiHost* AfxSetUiHost(CUiHost* pHost) {
    CUiHost* old = g_host.exchange(pHost);
    return old ? old : &Headless();
}

CString AfxGetAppTitle() {
    std::string s;
    if (AfxLoadResourceString(AFX_IDS_APP_TITLE, s) && !s.empty()) return CString(s);
    return CString("KELVOR2");
}

namespace {

// A plain pointer without a lock: read and change it on the UI thread only, and so open and close
// scopes there.
CQuietScope* g_pQuiet = nullptr;  // the UI thread's
std::atomic<QuietOutput> g_quietOutput{nullptr};
std::atomic<UnattendedTest> g_unattended{nullptr};

// The lambda captures locals by reference, so it must have finished before this function returns.
// IDCANCEL stands unless one of the three branches sets another answer.
int ShowBoxOrRecord(const CString& text, UINT nType, UINT nID) {
    CString caption = AfxGetAppTitle();
    int result = IDCANCEL;
    AfxCallOnUiThread([&] {
        if (CQuietScope* pQuiet = g_pQuiet) {
            result = AfxQuietMessageBoxAnswer(nType);
            const UINT nButtons = nType & MB_TYPEMASK;
            const UINT nIcon = nType & MB_ICONMASK;
            // A box with more than one button counts as a question whatever its icon. So MB_YESNO
            // with MB_ICONERROR is no failure, while MB_OK with MB_ICONWARNING, or with no icon at
            // all, is one.
            const bool bQuestion = nButtons != MB_OK || nIcon == MB_ICONQUESTION;
            pQuiet->Record(text, nID, !bQuestion && nIcon != MB_ICONINFORMATION);
            return;
        }
        // Outside any request, a program nobody sees answers for itself as a quiet request
        // would: a box that no one can answer would stop the program for good.
        if (UnattendedTest pfn = g_unattended.load(); pfn && pfn()) {
            // With no scope open there is nowhere to keep a failure; the text only goes to the
            // output.
            result = AfxQuietMessageBoxAnswer(nType);
            if (QuietOutput pfnOut = g_quietOutput.load())
                pfnOut(text);
            else
                std::fprintf(stderr, "%s\n", text.GetString());
            return;
        }
        CModalLoopScope modal;
        CWnd* owner = CWnd::GetSafeOwner();
        result = AfxGetUiHost()->MessageBox(owner, text, caption, nType);
    });
    return result;
}

}  // namespace

int AfxMessageBox(LPCTSTR lpszText, UINT nType, UINT) { return ShowBoxOrRecord(lpszText ? lpszText : "", nType, 0); }

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
    CString s;
    s.LoadString(nIDPrompt);
    return ShowBoxOrRecord(s, nType, nIDPrompt);
}

// Scopes form a stack through m_pOuter and must close in reverse order. Closing an outer one first
// would let the inner destructor put back a pointer to a dead scope.
CQuietScope::CQuietScope() : m_pOuter(g_pQuiet) { g_pQuiet = this; }
CQuietScope::~CQuietScope() { g_pQuiet = m_pOuter; }

// The text is written out before the early return, so questions and later failures are still seen
// although only the first failure is stored.
void CQuietScope::Record(const CString& strText, UINT nID, BOOL bFailure) {
    if (QuietOutput pfn = g_quietOutput.load())
        pfn(strText);
    else
        std::fprintf(stderr, "%s\n", strText.GetString());
    if (!bFailure || m_bFailed) return;
    m_bFailed = true;
    m_failure.strText = strText;
    m_failure.nID = nID;
}

// The thread test comes first so that other threads never read g_pQuiet.
BOOL AfxIsQuiet() { return AfxIsUiThread() && g_pQuiet != nullptr; }
CQuietScope* AfxGetQuietScope() { return AfxIsUiThread() ? g_pQuiet : nullptr; }
QuietOutput AfxSetQuietOutput(QuietOutput pfn) { return g_quietOutput.exchange(pfn); }
UnattendedTest AfxSetUnattendedTest(UnattendedTest pfn) { return g_unattended.exchange(pfn); }
BOOL AfxIsUnattended() {
    // Loaded once into a local, so a concurrent AfxSetUnattendedTest(nullptr) cannot clear it
    // between the test and the call.
    UnattendedTest pfn = g_unattended.load();
    return pfn && pfn() ? TRUE : FALSE;
}

int AfxQuietMessageBoxAnswer(UINT nType) {
    // Rows are indexed by the MB_ button type, columns by button position; 0 marks a button the
    // type lacks.
    static constexpr int kButtons[][3] = {
        {IDOK, 0, 0},          {IDOK, IDCANCEL, 0},  {IDABORT, IDRETRY, IDIGNORE},
        {IDYES, IDNO, IDCANCEL}, {IDYES, IDNO, 0},   {IDRETRY, IDCANCEL, 0},
    };
    const UINT nButtons = nType & MB_TYPEMASK;
    if (nButtons >= std::size(kButtons)) return IDOK;
    const int* buttons = kButtons[nButtons];
    // The default-button bits become a column: MB_YESNOCANCEL with MB_DEFBUTTON3 gives 2, hence
    // IDCANCEL. MB_YESNO with MB_DEFBUTTON3 hits a 0 and falls back to the first button, IDYES.
    std::size_t n = (nType & MB_DEFMASK) >> 8;
    if (n > 2 || buttons[n] == 0) n = 0;
    if (buttons[n] == IDRETRY) return nButtons == MB_ABORTRETRYIGNORE ? IDABORT : IDCANCEL;
    return buttons[n];
}

BOOL MessageBeep(UINT uType) {
    AfxGetUiHost()->MessageBeep(uType);
    return TRUE;
}

// ---- wait cursor ------------------------------------------------------------------------------

void AfxBeginWaitCursor() {
    if (g_waitCount++ == 0) AfxGetUiHost()->SetWaitCursor(TRUE);
}

void AfxEndWaitCursor() {
    int n = g_waitCount.load();
    // Lowers the count but never below zero; a failed exchange reloads n and tries again.
    while (n > 0 && !g_waitCount.compare_exchange_weak(n, n - 1)) {
    }
    // n is the count before the decrement, so 1 means the last wait ended. An unmatched end finds
    // 0 and does nothing.
    if (n == 1) AfxGetUiHost()->SetWaitCursor(FALSE);
}

BOOL AfxIsWaitCursor() { return g_waitCount.load() > 0; }

CWaitCursor::CWaitCursor() { AfxBeginWaitCursor(); }
CWaitCursor::~CWaitCursor() { AfxEndWaitCursor(); }
// Shows the wait cursor again without changing the count, for when something else has replaced it.
void CWaitCursor::Restore() {
    if (AfxIsWaitCursor()) AfxGetUiHost()->SetWaitCursor(TRUE);
}

// ---- clipboard --------------------------------------------------------------------------------

BOOL AfxSetClipboardText(const CString& strText) { return AfxGetUiHost()->SetClipboardText(strText); }
BOOL AfxGetClipboardText(CString& strText) { return AfxGetUiHost()->GetClipboardText(strText); }

// ---- input state ------------------------------------------------------------------------------

void AfxSetKeyState(int nVirtKey, BOOL bDown) {
    if (nVirtKey < 0 || nVirtKey > 255) return;
    std::lock_guard<std::mutex> g(g_inputLock);
    g_keys[static_cast<std::size_t>(nVirtKey)] = bDown != 0;
}

SHORT GetKeyState(int nVirtKey) {
    if (nVirtKey < 0 || nVirtKey > 255) return 0;
    std::lock_guard<std::mutex> g(g_inputLock);
    // The high bit makes the result negative while the key is down. The low toggle bit is never
    // set.
    return g_keys[static_cast<std::size_t>(nVirtKey)] ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int nVirtKey) { return GetKeyState(nVirtKey); }

void AfxSetCursorPosState(int x, int y) {
    std::lock_guard<std::mutex> g(g_inputLock);
    g_cursor = POINT{x, y};
}

// A null window leaves pt as it is, taken to be in screen coordinates already.
CPoint CUiHost::ScreenPointOf(const CWnd* pWnd, CPoint pt) {
    if (pWnd) pWnd->ClientToScreen(&pt);
    return pt;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
    if (!lpPoint) return FALSE;
    std::lock_guard<std::mutex> g(g_inputLock);
    *lpPoint = g_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Recorded here first, so GetCursorPos gives the new place even with a host whose SetCursorPos
    // does nothing.
    AfxSetCursorPosState(x, y);
    AfxGetUiHost()->SetCursorPos(x, y);
    return TRUE;
}

HCURSOR SetCursor(HCURSOR hCursor) {
    static std::atomic<HCURSOR> current{nullptr};
    HCURSOR old = current.exchange(hCursor);
    AfxGetUiHost()->SetCursor(hCursor);
    return old;
}
