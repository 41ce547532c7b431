// The UI host: what shows the headless windows and answers the requests that need a person
// (message boxes, file and folder choosers, colour and font choosers, popup menus), and what
// owns the clipboard, the cursor and the speaker. The program installs the Qt host; tests install
// a scripted host; without either, a headless host answers every request with its default
// (first button, cancel) and writes message boxes to standard error.
//
// All requests arrive on the UI thread; message boxes asked from another thread are carried to
// the UI thread and wait there (AfxMessageBox).
#pragma once

#include <vector>

#include "platform/base/String.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/UiTypes.h"

class CWnd;
class CMenu;

// A file open or save request, as the file dialog hands it to the host.
struct CFileDialogRequest {
    BOOL bOpenFileDialog = TRUE;
    CWnd* pOwner = nullptr;
    CString strTitle;          // empty: "Open" / "Save As"
    CString strInitialDir;
    CString strFileName;       // initial name
    CString strDefExt;         // without the dot
    // Filters as (description, patterns separated by ';').
    std::vector<std::pair<CString, CString>> filters;
    int nFilterIndex = 1;      // 1-based
    DWORD dwFlags = 0;         // OFN_*
    // Answer: the chosen paths (one unless OFN_ALLOWMULTISELECT) and the filter used.
    std::vector<CString> paths;
};

// A folder-browser request.
struct CFolderRequest {
    CWnd* pOwner = nullptr;
    CString strTitle;          // text shown above the tree
    CString strInitialFolder;
    CString strRoot;           // empty: the whole file system
    UINT nFlags = 0;           // BIF_*
    CString strFolder;         // answer
};

class CUiHost {
public:
    virtual ~CUiHost() = default;

    // ---- windows ---------------------------------------------------------------------------
    virtual void WindowCreated(CWnd* pWnd) {}
    virtual void WindowDestroyed(CWnd* pWnd) {}
    // A window's state that the host shows changed (text, style, geometry, items, checks ...).
    virtual void WindowChanged(CWnd* pWnd) {}
    // Shows pWnd and processes input until pWnd->ContinueModal() is FALSE.
    virtual void RunModalLoop(CWnd* pWnd) = 0;
    // From any thread: a message was posted or a timer set for the UI thread; the host should
    // call AfxPumpMessages on the UI thread soon.
    virtual void WakeUp() {}
    // Handles what the person has done so far, without waiting, and lets it reach only pWnd and
    // the windows inside it (the window of a busy loop on the UI thread, such as a solve's
    // progress window): input to other windows is refused, and the window system's queue is
    // left as it is for the loop to pick from.
    virtual void ProcessInputFor(CWnd* pWnd) {}

    // ---- requests --------------------------------------------------------------------------
    // Returns IDOK, IDCANCEL, IDYES, IDNO, IDRETRY, IDABORT or IDIGNORE as the MB_ type allows.
    virtual int MessageBox(CWnd* pOwner, const CString& strText, const CString& strCaption, UINT nType) = 0;
    // IDOK with req.paths filled, or IDCANCEL.
    virtual INT_PTR FileDialog(CFileDialogRequest& req) = 0;
    virtual BOOL BrowseForFolder(CFolderRequest& req) = 0;
    virtual BOOL ChooseColor(CWnd* pOwner, COLORREF& clr, DWORD dwFlags) = 0;
    virtual BOOL ChooseFont(CWnd* pOwner, LOGFONT& lf, COLORREF& clr, DWORD dwFlags) = 0;
    // Shows a popup menu at screen x, y; returns the chosen command id, 0 when dismissed.
    virtual UINT TrackPopupMenu(CMenu* pMenu, UINT nFlags, int x, int y, CWnd* pOwner) = 0;
    // The screen point where the host shows point pt of pWnd's client area, in the coordinates
    // of TrackPopupMenu and GetCursorPos; by default the window system's own reckoning.
    virtual CPoint ScreenPointOf(const CWnd* pWnd, CPoint pt);

    // ---- services --------------------------------------------------------------------------
    virtual void SetWaitCursor(BOOL bWait) {}
    virtual void SetCursor(HCURSOR hCursor) {}
    virtual void SetCursorPos(int x, int y) {}
    // FALSE when the clipboard cannot be opened (another program holds it).
    virtual BOOL OpenClipboard() { return TRUE; }
    // FALSE when the clipboard cannot be written.
    virtual BOOL SetClipboardText(const CString& strText) = 0;
    // FALSE when the clipboard holds no text.
    virtual BOOL GetClipboardText(CString& strText) = 0;
    // A picture on the clipboard (pixels 0x00RRGGBB, top row first, cx x cy). Setting it replaces
    // the clipboard's text; FALSE when the host keeps no pictures or the clipboard holds none.
    virtual BOOL SetClipboardImage(const std::vector<DWORD>& pixels, int cx, int cy) { return FALSE; }
    virtual BOOL GetClipboardImage(std::vector<DWORD>& pixels, int& cx, int& cy) { return FALSE; }
    // What the screen shows of a window, whole (its frame included); FALSE when the host cannot
    // tell.
    virtual BOOL GrabWindow(CWnd* pWnd, std::vector<DWORD>& pixels, int& cx, int& cy) { return FALSE; }
    // The pixels of a picture file of a format other than BMP (JPEG, GIF, PNG ...); FALSE when the
    // host cannot read it.
    virtual BOOL DecodePicture(const CString& strPath, std::vector<DWORD>& pixels, int& cx, int& cy) { return FALSE; }
    virtual void MessageBeep(UINT nType) {}
    // FALSE when the windows it shows reach no screen (a host drawing off-screen, as a program
    // started for automation without a display does): showing a window to a person then fails.
    virtual BOOL HasScreen() { return TRUE; }
};

// The installed host (never null: the headless host when none was installed). Installing returns
// the previous host; the caller keeps ownership of both.
CUiHost* AfxGetUiHost();
CUiHost* AfxSetUiHost(CUiHost* pHost);

// The program's title (string AFX_IDS_APP_TITLE), the default message-box caption.
CString AfxGetAppTitle();
#define AFX_IDS_APP_TITLE 0xE000

// Message boxes by text or by string id (the text loaded from the language resources).
int AfxMessageBox(LPCTSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = static_cast<UINT>(-1));
BOOL MessageBeep(UINT uType);

// ---- quiet requests -----------------------------------------------------------------------
// While a quiet scope is open on the UI thread (the program serves a request of another program
// and nobody sees its windows), nothing waits for a person. A message box is not shown: its text
// goes to the quiet output (the program's Output pane) and it answers its default button; a
// default Retry answers Cancel (or Abort) instead, so that no retry loop runs for ever. A modal
// window ends at once, cancelled. Every box but a question or an information box, and every
// modal window, is a failure of the request: the scope keeps the first one for the request to
// report. Scopes nest; the innermost one records.
struct CQuietFailure {
    CString strText;
    UINT nID = 0;  // the message's string id, 0 when the text was composed
};
class CQuietScope {
public:
    CQuietScope();
    ~CQuietScope();
    CQuietScope(const CQuietScope&) = delete;
    CQuietScope& operator=(const CQuietScope&) = delete;
    BOOL HasFailed() const { return m_bFailed; }
    const CQuietFailure& GetFailure() const { return m_failure; }
    // Called on the UI thread for what a quiet request could not show.
    void Record(const CString& strText, UINT nID, BOOL bFailure);

private:
    CQuietScope* m_pOuter = nullptr;
    bool m_bFailed = false;
    CQuietFailure m_failure;
};
// Whether a quiet scope is open on the UI thread.
BOOL AfxIsQuiet();
// The innermost open quiet scope (UI thread), or null.
CQuietScope* AfxGetQuietScope();
// Where the texts of unshown message boxes go (null: standard error). Returns the previous one.
using QuietOutput = void (*)(const CString& strText);
QuietOutput AfxSetQuietOutput(QuietOutput pfn);
// The answer a message box of the type gives unasked in a quiet request.
int AfxQuietMessageBoxAnswer(UINT nType);
// Whether nobody sees the program (one started for another program, its main window hidden),
// asked on the UI thread. While it answers true, a message box outside any quiet request is not
// shown either: its text goes to the quiet output and it answers as in a quiet request. Null
// (the default): always attended. Returns the previous test.
using UnattendedTest = bool (*)();
UnattendedTest AfxSetUnattendedTest(UnattendedTest pfn);
BOOL AfxIsUnattended();

// The wait cursor, counted: shown while at least one CWaitCursor lives.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    void Restore();
};
void AfxBeginWaitCursor();
void AfxEndWaitCursor();
BOOL AfxIsWaitCursor();

// The clipboard's text.
BOOL AfxSetClipboardText(const CString& strText);
BOOL AfxGetClipboardText(CString& strText);

// Cursor position and keyboard state as the host last reported them.
BOOL GetCursorPos(LPPOINT lpPoint);
BOOL SetCursorPos(int x, int y);
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int nVirtKey);
// For hosts: report a key's state (down or up) and the pointer position.
void AfxSetKeyState(int nVirtKey, BOOL bDown);
void AfxSetCursorPosState(int x, int y);
HCURSOR SetCursor(HCURSOR hCursor);
