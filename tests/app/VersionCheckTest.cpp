// The latest-version check against a stub HTTP server on 127.0.0.1 that this test runs; no
// other address is ever asked.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/AppTestUtil.h"
#include "app/RegOptions.h"
#include "app/VerRes.h"
#include "app/StubHttpServer.h"
#include "app/VersionCheck.h"
#include "platform/base/Shell.h"
#include "support/ScriptedHost.h"

namespace {

using apptest::Answer;
using apptest::StubServer;

CVersionCheckSettings Settings(int nPort) {
    CVersionCheckSettings s;
    s.strHost = "127.0.0.1";
    s.nPort = nPort;
    s.strPageAddress = "http://www.tarvelle.example/software/KELVOR2.html";
    s.nTimeoutMs = 2000;
    return s;
}

class VersionCheck : public apptest::AppTest {};

TEST_F(VersionCheck, PublishedBuildAgainstTheOwnOne) {
    struct Case {
        const char* what;
        std::string response;
        int expected;
    } cases[] = {
        {"a newer build", Answer("200 OK", "210B124\r\nnotes\r\n"), 1},
        {"only the number after B counts", Answer("200 OK", "300B5\n"), 0},
        {"the same build", Answer("200 OK", "210B123"), 0},
        {"an empty body", Answer("200 OK", ""), -1},
        {"an empty first line", Answer("200 OK", "\r\n210B124\r\n"), -1},
        {"a missing file", Answer("404 Not Found", "210B124\n"), -1},
    };
    for (const Case& c : cases) {
        StubServer server(c.response);
        EXPECT_EQ(CheckLatestVersion(Settings(server.Port()), "MENU", "210B123"), c.expected) << c.what;
    }
}

// The request: the path, the seconds of the local time and the mode word.
TEST_F(VersionCheck, RequestCarriesPathSecondsAndMode) {
    StubServer server(Answer("200 OK", "210B124\n"));
    CString text;
    ASSERT_TRUE(GetLatestVersionText(Settings(server.Port()), "AUTO", text));
    EXPECT_EQ(text, "210B124");
    // The fixed clock stands at 06:07:08.
    EXPECT_EQ(server.RequestLine(), "GET /software/kelvor2.txt?8&AUTO HTTP/1.1");
    StubServer menu(Answer("200 OK", "1B1\n"));
    GetLatestVersionText(Settings(menu.Port()), "MENU", text);
    EXPECT_EQ(menu.RequestLine(), "GET /software/kelvor2.txt?8&MENU HTTP/1.1");
}

// A server that never answers, or a port where none listens: a failure within the time-out.
TEST_F(VersionCheck, UnreachableOrSilentServersFailWithinTheTimeout) {
    int closedPort = 0;
    {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
        closedPort = ntohs(addr.sin_port);
        close(fd);
    }
    CVersionCheckSettings refused = Settings(closedPort);
    EXPECT_EQ(CheckLatestVersion(refused, "MENU", "210B123"), -1);

    StubServer silent("", true);
    CVersionCheckSettings slow = Settings(silent.Port());
    slow.nTimeoutMs = 300;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CheckLatestVersion(slow, "AUTO", "210B123"), -1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(VersionCheck, BuildNumbersAreReadBounded) {
    struct Case {
        const char* text;
        int number;
    } cases[] = {{"210B123", 123}, {"300B5", 5}, {"123", 123}, {"B", 0}, {"", 0}, {"2B3B4", 3},
                 {"1B99999999999999999999", INT_MAX}, {"1Bx7", 0}};
    for (const Case& c : cases) EXPECT_EQ(ParseBuildNumber(c.text), c.number) << c.text;
    EXPECT_EQ(CompareBuildStrings("", "210B1"), 1);  // no version data: any published build is newer
    EXPECT_EQ(CompareBuildStrings("210B123", ""), -1);
}

// The answers: the menu shows all three; the automatic check only a newer version. Yes opens the
// product page with the desktop's handler (replaced here, nothing is started).
TEST_F(VersionCheck, AnswersAndTheProductPage) {
    CScriptedHost host;
    std::vector<CString> opened;
    auto previous = AfxSetShellOpenHandler([&](const CString& target) {
        opened.push_back(target);
        return TRUE;
    });
    const CVersionCheckSettings settings = Settings(80);
    host.AnswerMessageBox(IDOK);
    ShowVersionCheckResult(0, TRUE, settings);
    host.AnswerMessageBox(IDOK);
    ShowVersionCheckResult(-1, TRUE, settings);
    host.AnswerMessageBox(IDNO);
    ShowVersionCheckResult(1, TRUE, settings);
    EXPECT_TRUE(opened.empty());
    host.AnswerMessageBox(IDYES);
    ShowVersionCheckResult(1, FALSE, settings);
    ShowVersionCheckResult(0, FALSE, settings);   // silent
    ShowVersionCheckResult(-1, FALSE, settings);  // silent
    ASSERT_EQ(host.MessageBoxes().size(), 4u);
    EXPECT_EQ(host.MessageBoxes()[3].type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    ShowVersionHistory(settings);
    EXPECT_EQ(opened, (std::vector<CString>{settings.strPageAddress, settings.strPageAddress + "#his"}));
    // Without a program for the page, the user is told which page could not be opened.
    AfxSetShellOpenHandler([](const CString&) { return FALSE; });
    host.AnswerMessageBox(IDOK);
    ShowVersionHistory(settings);
    ASSERT_EQ(host.MessageBoxes().size(), 5u);
    EXPECT_NE(host.MessageBoxes()[4].text.Find(settings.strPageAddress + "#his"), -1);
    AfxSetShellOpenHandler(previous);
}

// The automatic check asks nothing when the user switched it off or COM started the program.
TEST_F(VersionCheck, AutomaticCheckOnlyForAnInteractiveStartThatWantsIt) {
    SetAutoCheckSetting(0);
    theApp.SetInteractive(TRUE);
    theApp.CheckLatestVersionAuto();
    EXPECT_FALSE(theApp.IsVersionCheckRunning());
    SetAutoCheckSetting(1);
    theApp.SetInteractive(FALSE);
    theApp.CheckLatestVersionAuto();
    EXPECT_FALSE(theApp.IsVersionCheckRunning());
}

// The settings come from the options key.
TEST_F(VersionCheck, SettingsFromTheOptionsKey) {
    CVersionCheckSettings defaults = CVersionCheckSettings::FromRegistry();
    EXPECT_EQ(defaults.strPath, "software/kelvor2.txt");
    EXPECT_EQ(defaults.nPort, 80);
    WriteRegOptionStringByName("VERSION_SERVER_HOST", "127.0.0.1");
    WriteRegOptionIntByName("VERSION_SERVER_PORT", 8080);
    WriteRegOptionStringByName("PRODUCT_PAGE_ADDRESS", "http://127.0.0.1/p.html");
    CVersionCheckSettings s = CVersionCheckSettings::FromRegistry();
    EXPECT_EQ(s.strHost, "127.0.0.1");
    EXPECT_EQ(s.nPort, 8080);
    EXPECT_EQ(s.strPageAddress, "http://127.0.0.1/p.html");
}

} // namespace
