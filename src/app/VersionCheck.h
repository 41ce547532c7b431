// The latest-version check: the build string of the newest published version is fetched from
// the version server (the first line of a text file) and compared with the program's own by the
// number after its "B". Host, port, request path and product page are settings of the options
// key ("VERSION_SERVER_HOST", "VERSION_SERVER_PORT", "VERSION_REQUEST_PATH",
// "PRODUCT_PAGE_ADDRESS"). The request runs on a thread of its own with a time-out; its answer
// is shown on the user-interface thread, so the window never waits for the server.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"

struct CVersionCheckSettings {
    CString strHost;
    int nPort = 80;
    CString strPath = "software/kelvor2.txt";
    CString strPageAddress;
    long nTimeoutMs = 5000;

    // The settings of the options key, with the defaults of this deployment.
    static CVersionCheckSettings FromRegistry();
};

// The request of one check: "<path>?<seconds of the local time>&<mode>" (mode "MENU" or
// "AUTO"). Built with the current time (the clock tests may fix).
CString MakeVersionRequestPath(const CVersionCheckSettings& settings, LPCTSTR lpszMode);

// Sends the request and gives the first line of the answer. FALSE when the server cannot be
// reached within the time-out, answers with another status than 200, or sends no line.
BOOL GetLatestVersionText(const CVersionCheckSettings& settings, LPCTSTR lpszMode, CString& strText);

// 1 when the published build number is above the own one, 0 when the own build is as new or
// newer, -1 when the fetch failed or the published text is empty. lpszOwnBuild null: the
// program's own build string.
int CheckLatestVersion(const CVersionCheckSettings& settings, LPCTSTR lpszMode, LPCTSTR lpszOwnBuild = nullptr);
// The comparison alone (the same answers for a published text that was fetched).
int CompareBuildStrings(LPCTSTR lpszOwnBuild, LPCTSTR lpszPublished);

// Shows the answer of a check: for the menu 0 is message 7787 and -1 message 7788; 1 asks with
// message 7786 (Yes/No) and opens the product page on Yes. The automatic check shows only 1.
void ShowVersionCheckResult(int nResult, BOOL bFromMenu, const CVersionCheckSettings& settings);
// Opens "<page>#his".
void ShowVersionHistory(const CVersionCheckSettings& settings);

// One check on its own thread; the answer is posted to a window as kMsgVersionChecked
// (wParam: the result as an int, lParam: 1 for the menu's check, 0 for the automatic one).
constexpr UINT kMsgVersionChecked = 0x8000 + 0x647;

class CVersionCheckRunner {
public:
    CVersionCheckRunner() = default;
    ~CVersionCheckRunner();
    CVersionCheckRunner(const CVersionCheckRunner&) = delete;
    CVersionCheckRunner& operator=(const CVersionCheckRunner&) = delete;

    // Starts a check; FALSE while one is running. A menu check asked while an automatic one
    // runs is not lost: it runs on the same thread when that one has ended (once, however often
    // it was asked), so the user gets the menu's answer.
    BOOL Start(const CVersionCheckSettings& settings, BOOL bFromMenu, HWND hNotify);
    BOOL IsRunning() const { return m_bRunning; }
    // Waits for the thread (at most the request's time-out, twice with a waiting menu check).
    void Join();

private:
    std::thread m_thread;
    std::atomic<bool> m_bRunning{false};
    std::mutex m_mutex;             // guards the members below and the end of a run
    bool m_bMenuRunning = false;    // the running check answers the menu
    bool m_bMenuWaiting = false;    // a menu check runs after the running one
    CVersionCheckSettings m_menuSettings;
    HWND m_hMenuNotify = nullptr;
};
