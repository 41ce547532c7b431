/*
 * Asks a web server for the latest build text, compares its build number with the program's own
 * and tells the user. A check results in 1 for a newer version, 0 for none and -1 for a failure,
 * and ShowVersionCheckResult picks its message by that code. CVersionCheckRunner does the request
 * on one background thread and posts the result to a window, so the caller does not wait for the
 * network. Its flags and the waiting menu request are shared between threads and change only under
 * m_mutex.
 */
#include "app/VersionCheck.h"

#include "app/RegOptions.h"
#include "app/VerRes.h"
#include "platform/base/Path.h"
#include "platform/base/Shell.h"
#include "platform/base/Time.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"
#include "platform/base/StringTable.h"

namespace {

constexpr UINT kMsgNewerVersion = 7786;
constexpr UINT kMsgUpToDate = 7787;
constexpr UINT kMsgCheckFailed = 7788;
constexpr UINT kMsgNoBrowser = 9873;  // "%s": the page's address

// The version server of this deployment; the options key can name another.
LPCTSTR const kDefaultHost = "www.tarvelle.example";
LPCTSTR const kDefaultPage = "http://www.tarvelle.example/software/KELVOR2.html";
LPCTSTR const kUserAgent = "GetTvLastVer";

// If the version data could not be opened this is empty, which counts as build 0 in the
// comparison.
CString OwnBuildString() {
    CVerRes ver;
    ver.Open(GetModuleFileName());
    return ver.GetBuildString();
}

} // namespace

CVersionCheckSettings CVersionCheckSettings::FromRegistry() {
    CVersionCheckSettings s;
    s.strHost = kDefaultHost;
    s.strPageAddress = kDefaultPage;
    CString text;
    // A default is replaced only by a value that exists and is not empty; the port must also lie
    // within 1 to 65535.
    if (ReadRegOptionStringByName("VERSION_SERVER_HOST", text) && !text.IsEmpty()) s.strHost = text;
    if (ReadRegOptionStringByName("VERSION_REQUEST_PATH", text) && !text.IsEmpty()) s.strPath = text;
    if (ReadRegOptionStringByName("PRODUCT_PAGE_ADDRESS", text) && !text.IsEmpty()) s.strPageAddress = text;
    int nPort = -1;
    if (ReadRegOptionIntByName("VERSION_SERVER_PORT", nPort) && nPort > 0 && nPort < 65536) s.nPort = nPort;
    return s;
}

CString MakeVersionRequestPath(const CVersionCheckSettings& settings, LPCTSTR lpszMode) {
    CString path;
    // The current second makes the address vary between requests: path "/v" with mode "AUTO" at
    // second 37 gives "/v?37&AUTO".
    path.Format("%s?%d&%s", settings.strPath.GetString(), CTime::GetCurrentTime().GetSecond(), lpszMode ? lpszMode : "");
    return path;
}

BOOL GetLatestVersionText(const CVersionCheckSettings& settings, LPCTSTR lpszMode, CString& strText) {
    // Cleared first, so the caller never sees an old text after a failure.
    strText.Empty();
    if (settings.strHost.IsEmpty()) return FALSE;
    CHttpRequest request;
    request.strHost = settings.strHost;
    request.nPort = settings.nPort;
    request.strPath = MakeVersionRequestPath(settings, lpszMode);
    request.strUserAgent = kUserAgent;
    request.nTimeoutMs = settings.nTimeoutMs;
    request.nMaxBytes = 4096;
    CHttpResponse response;
    if (!AfxHttpGet(request, response) || response.nStatus != 200) return FALSE;
    // One line: up to the first line end; no line at all when nothing came.
    if (response.body.empty()) return FALSE;
    // Without a line end the whole body is taken. A body that begins with one gives TRUE and an
    // empty text, which CompareBuildStrings turns into -1.
    const std::size_t end = response.body.find_first_of("\r\n");
    strText = CString(response.body.substr(0, end).c_str());
    return TRUE;
}

int CompareBuildStrings(LPCTSTR lpszOwnBuild, LPCTSTR lpszPublished) {
    if (!lpszPublished || !*lpszPublished) return -1;
    // Own "210B35" against "211B36" compares 35 with 36 and gives 1. An equal or lower number
    // gives 0, as does a text without a readable number, which counts as 0.
    return ParseBuildNumber(lpszOwnBuild) < ParseBuildNumber(lpszPublished) ? 1 : 0;
}

int CheckLatestVersion(const CVersionCheckSettings& settings, LPCTSTR lpszMode, LPCTSTR lpszOwnBuild) {
    // Only null stands for the running program's build; an empty string is used as given and
    // counts as 0.
    const CString own = lpszOwnBuild ? CString(lpszOwnBuild) : OwnBuildString();
    CString published;
    if (!GetLatestVersionText(settings, lpszMode, published)) return -1;
    return CompareBuildStrings(own, published);
}

// The page in the desktop's browser; a message with its address when no program opens it.
static void OpenProductPage(const CString& strAddress) {
    if (AfxShellOpen(strAddress)) return;
    CString text;
    text.Format(LoadText(kMsgNoBrowser, "No program could open the page %s.").GetString(), strAddress.GetString());
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

void ShowVersionCheckResult(int nResult, BOOL bFromMenu, const CVersionCheckSettings& settings) {
    // A newer version is announced after automatic checks too. The other results are shown only
    // when the user asked from the menu.
    if (nResult == 1) {
        if (AfxMessageBox(LoadText(kMsgNewerVersion, "A newer version is available. Open its page?"),
                          MB_YESNO | MB_ICONQUESTION) == IDYES)
            OpenProductPage(settings.strPageAddress);
        return;
    }
    if (!bFromMenu) return;
    if (nResult == 0)
        AfxMessageBox(LoadText(kMsgUpToDate, "This version is the latest."), MB_OK | MB_ICONINFORMATION);
    else
        AfxMessageBox(LoadText(kMsgCheckFailed, "The latest version could not be checked."), MB_OK | MB_ICONEXCLAMATION);
}

void ShowVersionHistory(const CVersionCheckSettings& settings) {
    CString target;
    target.Format("%s#his", settings.strPageAddress.GetString());
    OpenProductPage(target);
}

// ---- CVersionCheckRunner ----------------------------------------------------------------------------

CVersionCheckRunner::~CVersionCheckRunner() { Join(); }

BOOL CVersionCheckRunner::Start(const CVersionCheckSettings& settings, BOOL bFromMenu, HWND hNotify) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_bRunning) {
        // A menu request made during an automatic check is kept for afterwards, and a later one
        // replaces it. During a menu check it is dropped, since that answer is already on its way.
        // FALSE is returned even for a kept request.
        if (bFromMenu && !m_bMenuRunning) {
            m_bMenuWaiting = true;
            m_menuSettings = settings;
            m_hMenuNotify = hNotify;
        }
        return FALSE;
    }
    // Joining with the mutex held cannot block for long: the thread clears m_bRunning under the
    // same mutex as its last act, so it no longer needs it.
    Join();  // a thread that ended its run has nothing left to do
    m_bRunning = true;
    m_bMenuRunning = bFromMenu != FALSE;
    const CString own = OwnBuildString();
    m_thread = std::thread([this, settings, bFromMenu, hNotify, own] {
        // Local copies, because a waiting menu request replaces them for the next round.
        CVersionCheckSettings current = settings;
        BOOL bMenu = bFromMenu;
        HWND hWnd = hNotify;
        for (;;) {
            const int nResult = CheckLatestVersion(current, bMenu ? "MENU" : "AUTO", own);
            // The window may be gone by now: posting to it then does nothing.
            if (hWnd && ::IsWindow(hWnd))
                ::PostMessage(hWnd, kMsgVersionChecked, static_cast<WPARAM>(nResult), bMenu ? 1 : 0);
            // Looking for a waiting request and clearing m_bRunning happen under one lock, so a
            // request from Start is either picked up here or finds the runner free.
            std::lock_guard<std::mutex> done(m_mutex);
            if (!m_bMenuWaiting) {
                m_bRunning = false;
                m_bMenuRunning = false;
                return;
            }
            m_bMenuWaiting = false;
            m_bMenuRunning = true;
            current = m_menuSettings;
            hWnd = m_hMenuNotify;
            bMenu = TRUE;
        }
    });
    return TRUE;
}

void CVersionCheckRunner::Join() {
    if (m_thread.joinable()) m_thread.join();
}
