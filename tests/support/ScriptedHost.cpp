/*
 * Stands in for the program's user in GoogleTest tests: a test queues answers, and when the
 * program opens a modal window, message box, chooser or popup menu, the host uses a queued answer
 * instead of waiting for a person. Dialog scripts and box answers are searched by key or text;
 * file, folder, colour, font and menu answers are taken in queue order. A request without an
 * answer records a test failure and gets a fallback reply, so the test goes on, and answers left
 * over at destruction are failures too. A recursive mutex guards the queues, the logs of what was
 * shown and the simulated clipboard.
 */
#include "support/ScriptedHost.h"

#include <gtest/gtest.h>

#include <utility>

#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/Wnd.h"

namespace {

// The key a modal window is answered by: its dialog template id, else 0.
UINT KeyOf(CWnd* pWnd) { return AfxGetTemplateID(pWnd); }

// Gives the button set for failure texts. The mask drops icon and default-button flags, so
// MB_YESNO | MB_ICONQUESTION still reads "Yes/No"; MB_OK falls to the default.
const char* TypeName(UINT nType) {
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL: return "OK/Cancel";
    case MB_YESNO: return "Yes/No";
    case MB_YESNOCANCEL: return "Yes/No/Cancel";
    case MB_RETRYCANCEL: return "Retry/Cancel";
    case MB_ABORTRETRYIGNORE: return "Abort/Retry/Ignore";
    default: return "OK";
    }
}

// Tells whether the box has the button a test answered with: IDCANCEL passes for MB_YESNOCANCEL
// but not for MB_YESNO. A type without its own case accepts IDOK alone.
bool Allowed(UINT nType, int result) {
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL: return result == IDOK || result == IDCANCEL;
    case MB_YESNO: return result == IDYES || result == IDNO;
    case MB_YESNOCANCEL: return result == IDYES || result == IDNO || result == IDCANCEL;
    case MB_RETRYCANCEL: return result == IDRETRY || result == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return result == IDABORT || result == IDRETRY || result == IDIGNORE;
    default: return result == IDOK;
    }
}

// Finds a control only if a user could operate it: it must exist, be visible and be enabled.
// Otherwise it records a failure that does not stop the test and returns null, so callers must
// check the result before acting.
CWnd* Control(CWnd& parent, int nID, const char* what) {
    CWnd* w = parent.GetDlgItem(nID);
    if (!w) {
        ADD_FAILURE() << what << ": the window has no control " << nID;
        return nullptr;
    }
    if (!w->IsWindowVisible()) {
        ADD_FAILURE() << what << ": control " << nID << " is hidden";
        return nullptr;
    }
    if (!w->IsWindowEnabled()) {
        ADD_FAILURE() << what << ": control " << nID << " is disabled";
        return nullptr;
    }
    return w;
}

} // namespace

CScriptedHost::CScriptedHost() {
    // The former host is kept and put back by the destructor, so nested hosts must be destroyed in
    // reverse order of construction.
    m_pPrevious = AfxSetUiHost(this);
    AfxSetUiThread();
}

CScriptedHost::~CScriptedHost() {
    // The former host is back in place before the leftovers are reported, so new requests no
    // longer reach this object while it is being torn down.
    AfxSetUiHost(m_pPrevious);
    std::lock_guard<std::recursive_mutex> g(m_lock);
    for (auto& d : m_dialogs) ADD_FAILURE() << "A modal window the test expected never came up (key " << d.key << ")";
    for (auto& d : m_polls) ADD_FAILURE() << "A busy window the test expected never polled for input (key " << d.key << ")";
    for (auto& b : m_boxes)
        ADD_FAILURE() << "A message box the test expected never came up (text containing \"" << b.part.GetString()
                      << "\")";
    if (!m_files.empty()) ADD_FAILURE() << m_files.size() << " file dialog answer(s) never used";
    if (!m_folders.empty()) ADD_FAILURE() << m_folders.size() << " folder answer(s) never used";
    if (!m_colors.empty()) ADD_FAILURE() << m_colors.size() << " colour answer(s) never used";
    if (!m_fonts.empty()) ADD_FAILURE() << m_fonts.size() << " font answer(s) never used";
    if (!m_menus.empty()) ADD_FAILURE() << m_menus.size() << " popup-menu answer(s) never used";
}

// ---- answers --------------------------------------------------------------------------------------

void CScriptedHost::OnDialog(UINT nKey, DialogScript script) {
    // Key 0 here is a wildcard that matches whatever modal window comes next. Scripts are tried in
    // registration order, so a wildcard registered first is used up before a later script with the
    // exact key.
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_dialogs.push_back(DialogAnswer{nKey, std::move(script)});
}

void CScriptedHost::OnInputPoll(UINT nKey, DialogScript script) {
    // Unlike OnDialog, the key must equal the window's own key; 0 matches only windows without a
    // template id.
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_polls.push_back(DialogAnswer{nKey, std::move(script)});
}

// Runs at most one script per poll, the oldest with this window's key. A poll without a script
// does nothing and is no failure, since a busy window may poll many times.
void CScriptedHost::ProcessInputFor(CWnd* pWnd) {
    if (!pWnd) return;
    DialogScript script;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        const UINT nKey = KeyOf(pWnd);
        for (auto it = m_polls.begin(); it != m_polls.end(); ++it) {
            if (it->key != nKey) continue;
            script = std::move(it->script);
            m_polls.erase(it);
            break;
        }
    }
    // The script runs after the lock is released and its entry is erased, so it can register
    // further answers, and other threads can use the host meanwhile.
    if (script) script(*pWnd);
}

void CScriptedHost::AnswerMessageBox(const CString& textPart, int nResult) {
    // nResult must be a real button id, because MessageBox reads 0 as "no answer found". An empty
    // textPart matches whichever box comes next.
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_boxes.push_back(BoxAnswer{textPart, nResult, {}});
}

void CScriptedHost::AnswerMessageBox(const CString& textPart, int nResult, std::function<void()> whileShown) {
    // whileShown is called from inside MessageBox, before the program gets its result, so a test
    // can look at the state while the box is up.
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_boxes.push_back(BoxAnswer{textPart, nResult, std::move(whileShown)});
}

void CScriptedHost::AnswerFileDialog(std::vector<CString> paths, int nFilterIndex) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // A filter index of 0 or less leaves the program's own choice of filter in the request.
    m_files.push_back(FileAnswer{true, std::move(paths), nFilterIndex});
}

void CScriptedHost::CancelFileDialog() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // A queued cancel is an expected answer: the program gets IDCANCEL as from an empty queue, but
    // without a test failure.
    m_files.push_back(FileAnswer{false, {}, 0});
}

void CScriptedHost::AnswerFolder(const CString& folder) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_folders.push_back(FolderAnswer{true, folder});
}

void CScriptedHost::CancelFolder() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_folders.push_back(FolderAnswer{false, CString()});
}

void CScriptedHost::AnswerColor(COLORREF clr) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_colors.push_back(clr);
}

void CScriptedHost::AnswerFont(const LOGFONT& lf, COLORREF clr) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_fonts.emplace_back(lf, clr);
}

void CScriptedHost::AnswerPopupMenu(UINT nCmd) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // Command 0 stands for a menu dismissed without a choice; TrackPopupMenu then skips its check
    // of the command.
    m_menus.push_back(nCmd);
}

// ---- what was shown ---------------------------------------------------------------------------------

std::vector<CScriptedHost::MessageBoxShown> CScriptedHost::MessageBoxes() const {
    // This getter and those below return copies made under the lock, so a test can examine the
    // result while the program goes on adding to the log.
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_shownBoxes;
}
std::vector<CFileDialogRequest> CScriptedHost::FileDialogs() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_shownFiles;
}
std::vector<CFolderRequest> CScriptedHost::Folders() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_shownFolders;
}
std::vector<UINT> CScriptedHost::DialogsShown() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_shownDialogs;
}
std::vector<UINT> CScriptedHost::PopupMenusShown() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_shownMenus;
}
int CScriptedHost::Beeps() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_beeps;
}
int CScriptedHost::WaitCursorChanges() const {
    // Counts calls to SetWaitCursor, including those that set the state it already had.
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_waitChanges;
}
BOOL CScriptedHost::IsWaitCursorShown() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_wait;
}
CString CScriptedHost::Clipboard() const {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return m_clip;
}
void CScriptedHost::SetClipboard(const CString& text) {
    // This is the test's own access, so it works even while FailClipboard makes the program's
    // clipboard calls fail.
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_clip = text;
    m_hasClip = true;
}
void CScriptedHost::ClearClipboard() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_clip.Empty();
    m_hasClip = false;
}
void CScriptedHost::FailClipboard(bool bFail) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // Only the program's calls are refused; the contents stay and can be read again once the
    // failure is switched off.
    m_clipFails = bFail;
}

// ---- acting on windows --------------------------------------------------------------------------------

void CScriptedHost::SetText(CWnd& parent, int nID, const char* text) {
    if (CWnd* w = Control(parent, nID, "SetText")) AfxUserSetText(w, text);
}

void CScriptedHost::Click(CWnd& parent, int nID) {
    if (CWnd* w = Control(parent, nID, "Click")) AfxUserClick(w);
}

void CScriptedHost::SetCheck(CWnd& parent, int nID, int nCheck) {
    CWnd* w = Control(parent, nID, "SetCheck");
    if (!w) return;
    // The state is checked before each click, so a box already right is not clicked. An automatic
    // three-state box cycles 0, 1, 2, 0, so going from 2 to 1 takes two clicks; the limit ends the
    // loop for a control that clicks cannot bring to nCheck.
    for (int i = 0; i < 3 && static_cast<int>(w->SendMessage(BM_GETCHECK)) != nCheck; ++i) AfxUserClick(w);
    EXPECT_EQ(nCheck, static_cast<int>(w->SendMessage(BM_GETCHECK))) << "SetCheck: control " << nID;
}

void CScriptedHost::Select(CWnd& parent, int nID, int nIndex) {
    CWnd* w = Control(parent, nID, "Select");
    if (w && !AfxUserSelect(w, nIndex)) ADD_FAILURE() << "Select: control " << nID << " has no item " << nIndex;
}

void CScriptedHost::SelectText(CWnd& parent, int nID, const char* text) {
    CWnd* w = Control(parent, nID, "SelectText");
    if (w && !AfxUserSelectText(w, text))
        ADD_FAILURE() << "SelectText: control " << nID << " has no item \"" << text << "\"";
}

// The key goes straight to the target, without the visible and enabled checks that Control makes
// for the other helpers.
void CScriptedHost::PressKey(CWnd& target, UINT nVirtKey) { AfxUserKey(&target, nVirtKey); }

// ---- CUiHost ------------------------------------------------------------------------------------------

void CScriptedHost::RunModalLoop(CWnd* pWnd) {
    UINT key = KeyOf(pWnd);
    DialogScript script;
    {
        std::lock_guard<std::recursive_mutex> g(m_lock);
        // Logged before the search, so DialogsShown also lists windows that no script answered.
        m_shownDialogs.push_back(key);
        for (auto it = m_dialogs.begin(); it != m_dialogs.end(); ++it) {
            if (it->key == key || it->key == 0) {
                script = std::move(it->script);
                m_dialogs.erase(it);
                break;
            }
        }
    }
    // The handle is taken now because the message pump or the script may destroy the window;
    // IsWindow(h) is then tested before pWnd is used again.
    HWND h = pWnd->GetSafeHwnd();
    if (!script) {
        ADD_FAILURE() << "Modal window with template id " << key << " came up, but the test registered no script for it";
        // Ending the loop here keeps an unexpected window from blocking the test forever.
        pWnd->EndModalLoop(IDCANCEL);
        return;
    }
    // Messages already waiting are handled before the script sees the window. If they close it,
    // the script is skipped, though its entry is already used up.
    AfxPumpMessages();
    if (IsWindow(h) && pWnd->ContinueModal()) script(*pWnd);
    // Lets messages the script posted, such as a close request, take effect before the window is
    // judged to be left open.
    AfxPumpMessages();
    if (IsWindow(h) && pWnd->ContinueModal()) {
        ADD_FAILURE() << "The script for modal window " << key << " left it open";
        pWnd->EndModalLoop(IDCANCEL);
    }
}

int CScriptedHost::MessageBox(CWnd*, const CString& strText, const CString& strCaption, UINT nType) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // 0 marks "no match" throughout the search, as no button has that id.
    int result = 0;
    std::function<void()> whileShown;
    for (auto it = m_boxes.begin(); it != m_boxes.end(); ++it) {
        // The first match in queue order wins. With "file" queued before "file not found", a box
        // saying "file not found" takes the first answer.
        if (it->part.IsEmpty() || strText.Find(it->part) >= 0) {
            result = it->result;
            whileShown = std::move(it->whileShown);
            m_boxes.erase(it);
            break;
        }
    }
    if (!result) {
        ADD_FAILURE() << "Message box not answered by the test (" << TypeName(nType) << "): \"" << strText.GetString()
                      << "\"";
        // The fallback is the most cautious button the box has: OK when it is alone, No for
        // Yes/No, which lacks Cancel, Abort for Abort/Retry/Ignore, and Cancel for the rest.
        result = (nType & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
        if ((nType & MB_TYPEMASK) == MB_YESNO) result = IDNO;
        if ((nType & MB_TYPEMASK) == MB_ABORTRETRYIGNORE) result = IDABORT;
    } else if (!Allowed(nType, result)) {
        // The wrong answer is reported but still returned to the program.
        ADD_FAILURE() << "Answer " << result << " is not a button of the " << TypeName(nType) << " message box \""
                      << strText.GetString() << "\"";
    }
    // Logged before the callback runs, so whileShown already finds this box last in
    // MessageBoxes().
    m_shownBoxes.push_back(MessageBoxShown{strText, strCaption, nType, result});
    // The lock is still held here. It is recursive, so the callback may call the host on this
    // thread, but it must not wait for another thread that needs the host.
    if (whileShown) whileShown();
    return result;
}

INT_PTR CScriptedHost::FileDialog(CFileDialogRequest& req) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // Logged as asked first, so an unanswered or cancelled dialog also appears; an accepted one is
    // overwritten below with the paths and filter given.
    m_shownFiles.push_back(req);
    if (m_files.empty()) {
        ADD_FAILURE() << "File dialog \"" << req.strTitle.GetString() << "\" not answered by the test";
        return IDCANCEL;
    }
    FileAnswer a = std::move(m_files.front());
    m_files.pop_front();
    if (!a.ok) return IDCANCEL;
    req.paths = a.paths;
    if (a.filterIndex > 0) req.nFilterIndex = a.filterIndex;
    m_shownFiles.back() = req;
    return IDOK;
}

BOOL CScriptedHost::BrowseForFolder(CFolderRequest& req) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // The log keeps the folder request as the program made it; the chosen folder is not written
    // back to it.
    m_shownFolders.push_back(req);
    if (m_folders.empty()) {
        ADD_FAILURE() << "Folder browser \"" << req.strTitle.GetString() << "\" not answered by the test";
        return FALSE;
    }
    FolderAnswer a = m_folders.front();
    m_folders.pop_front();
    if (!a.ok) return FALSE;
    req.strFolder = a.folder;
    return TRUE;
}

BOOL CScriptedHost::ChooseColor(CWnd*, COLORREF& clr, DWORD) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // Colours have no cancel answer: FALSE comes back only with a test failure, and clr then keeps
    // the program's value.
    if (m_colors.empty()) {
        ADD_FAILURE() << "Colour chooser not answered by the test";
        return FALSE;
    }
    clr = m_colors.front();
    m_colors.pop_front();
    return TRUE;
}

BOOL CScriptedHost::ChooseFont(CWnd*, LOGFONT& lf, COLORREF& clr, DWORD) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_fonts.empty()) {
        ADD_FAILURE() << "Font chooser not answered by the test";
        return FALSE;
    }
    lf = m_fonts.front().first;
    clr = m_fonts.front().second;
    m_fonts.pop_front();
    return TRUE;
}

UINT CScriptedHost::TrackPopupMenu(CMenu* pMenu, UINT, int, int, CWnd*) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // The log holds the number of items in the menu, separators included, not its command ids.
    m_shownMenus.push_back(static_cast<UINT>(pMenu->GetMenuItemCount()));
    if (m_menus.empty()) {
        ADD_FAILURE() << "Popup menu not answered by the test";
        return 0;
    }
    UINT cmd = m_menus.front();
    m_menus.pop_front();
    if (cmd) {
        // GetMenuState gives -1 for a command the menu lacks. That value has all bits set, so it
        // must be tested before the grayed and disabled flags. In both failure cases the command
        // is still returned.
        UINT state = pMenu->GetMenuState(cmd, MF_BYCOMMAND);
        if (state == static_cast<UINT>(-1))
            ADD_FAILURE() << "Popup menu has no command " << cmd;
        else if (state & (MF_GRAYED | MF_DISABLED))
            ADD_FAILURE() << "Popup menu command " << cmd << " is disabled";
    }
    return cmd;
}

void CScriptedHost::SetWaitCursor(BOOL bWait) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    m_wait = bWait;
    ++m_waitChanges;
}

BOOL CScriptedHost::OpenClipboard() {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    return !m_clipFails;
}

BOOL CScriptedHost::SetClipboardText(const CString& strText) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_clipFails) return FALSE;
    m_clip = strText;
    m_hasClip = true;
    // The clipboard holds either text or an image: storing one drops the other, as
    // SetClipboardImage does in turn.
    m_clipImage.clear();
    m_clipCx = m_clipCy = 0;
    return TRUE;
}

BOOL CScriptedHost::SetClipboardImage(const std::vector<DWORD>& pixels, int cx, int cy) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    if (m_clipFails) return FALSE;
    m_clipImage = pixels;
    m_clipCx = cx;
    m_clipCy = cy;
    m_clip.Empty();
    // With the flag off, GetClipboardText reports that there is no text rather than giving an
    // empty string.
    m_hasClip = false;
    return TRUE;
}

BOOL CScriptedHost::GetClipboardImage(std::vector<DWORD>& pixels, int& cx, int& cy) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // An empty pixel list means no image; the caller's pixels and sizes then stay untouched.
    if (m_clipFails || m_clipImage.empty()) return FALSE;
    pixels = m_clipImage;
    cx = m_clipCx;
    cy = m_clipCy;
    return TRUE;
}

std::vector<DWORD> CScriptedHost::ClipboardImage(int& cx, int& cy) const {
    // The test's view of the image ignores FailClipboard; without an image it gives an empty list.
    std::lock_guard<std::recursive_mutex> g(m_lock);
    cx = m_clipCx;
    cy = m_clipCy;
    return m_clipImage;
}

BOOL CScriptedHost::GetClipboardText(CString& strText) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    // m_hasClip tells empty text from no text: after SetClipboard("") this succeeds with an empty
    // string, after ClearClipboard it fails.
    if (m_clipFails || !m_hasClip) return FALSE;
    strText = m_clip;
    return TRUE;
}

void CScriptedHost::MessageBeep(UINT) {
    std::lock_guard<std::recursive_mutex> g(m_lock);
    ++m_beeps;
}
