// The experimental data checker's client against a stand-in checker (tests/automation/sibling):
// started from the program registered for its ProgID, or attached as the running object of its
// class; its members' values, the errors of a wrapper without application or database, and
// which processes quitting ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "automation/TvCOMWrapper.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/Guid.h"
#include "platform/com/OleException.h"
#include "platform/com/OleObjectFactory.h"

extern char** environ;

// An application object of this process, given to the wrapper ready-made.
class CLocalChecker : public CCmdTarget {
public:
    CLocalChecker() { EnableAutomation(); }
    void CloseAllDatabaseFiles() { m_calls += "close;"; }
    void QuitApplication() { m_calls += "quit;"; }
    CString GetVersion() { return "local"; }
    std::string m_calls;
    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CLocalChecker, CCmdTarget)
    DISP_FUNCTION(CLocalChecker, "CloseAllDatabaseFiles", CloseAllDatabaseFiles, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CLocalChecker, "QuitApplication", QuitApplication, VT_EMPTY, VTS_NONE)
    DISP_PROPERTY_EX(CLocalChecker, "Version", GetVersion, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP()

namespace {

constexpr GUID kFakeSiblingClsid = MakeGuid("{6F1D3C52-8E0B-4A47-9C21-3B5E7D90A1F4}");

// Whether the process has ended and been reaped (by the wrapper): it is no child any more.
bool IsReaped(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The code and text of the dispatch exception the call raises; code 0 when it raises none.
std::pair<WORD, std::string> DispatchError(const std::function<void()>& call) {
    try {
        call();
    } catch (COleDispatchException& e) {
        EXPECT_EQ(e.m_dwHelpContext, 0u);
        return {e.m_wCode, e.m_strDescription.GetString()};
    }
    return {0, ""};
}

class PALMUWrapperTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = std::filesystem::temp_directory_path() / ("kv-palmu-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder / "config");
        std::filesystem::create_directories(m_folder / "runtime");
        std::filesystem::permissions(m_folder / "runtime", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        SaveAndSet("XDG_CONFIG_HOME", (m_folder / "config").string());
        SaveAndSet("XDG_RUNTIME_DIR", (m_folder / "runtime").string());
        unsetenv("FAKE_SIBLING_IGNORE_QUIT");
        m_log = (m_folder / "sibling.log").string();
        SaveAndSet("FAKE_SIBLING_LOG", m_log);
        ASSERT_EQ(AfxRegisterLocalServer(kPALMUProgID, kFakeSiblingClsid, KV_FAKE_SIBLING), S_OK);
        m_database = (m_folder / "vehicle.db").string();
        std::ofstream(m_database) << "database\n";
    }
    void TearDown() override {
        unsetenv("FAKE_SIBLING_IGNORE_QUIT");
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            const auto& [name, value] = *it;
            if (value.empty()) unsetenv(name.c_str());
            else setenv(name.c_str(), value.c_str(), 1);
        }
        std::error_code ec;
        std::filesystem::remove_all(m_folder, ec);
    }
    void SaveAndSet(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        m_saved.emplace_back(name, old ? old : "");
        setenv(name.c_str(), value.c_str(), 1);
    }
    // Starts the stand-in as a running checker that ignores QuitApplication; the test ends it.
    pid_t StartRegisteredSibling() {
        setenv("FAKE_SIBLING_IGNORE_QUIT", "1", 1);
        std::string program = KV_FAKE_SIBLING, mode = "/Register";
        char* argv[] = {program.data(), mode.data(), nullptr};
        pid_t pid = 0;
        EXPECT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        unsetenv("FAKE_SIBLING_IGNORE_QUIT");
        return pid;
    }

    std::filesystem::path m_folder;
    std::string m_database;
    std::string m_log;  // the closing calls the stand-in answered, and "exit" when it ended by itself
    std::vector<std::pair<std::string, std::string>> m_saved;
};

TEST_F(PALMUWrapperTest, MembersRoundTripAndQuitLeavesNoChild) {
    CPALMUWrapper checker;
    ASSERT_TRUE(checker.CreateApplication());
    const pid_t pid = checker.GetStartedProcess();
    ASSERT_GT(pid, 0);
    EXPECT_EQ(checker.GetProcessID(), pid);
    EXPECT_EQ(checker.GetHwnd(), 0x5A17);
    EXPECT_EQ(checker.GetVersion(), "7.0 fake");
    checker.SetVisible(TRUE);
    EXPECT_TRUE(checker.IsVisible());
    checker.SetVisible(FALSE);
    EXPECT_FALSE(checker.IsVisible());

    ASSERT_TRUE(checker.OpenFile(m_database.c_str()));
    EXPECT_EQ(checker.GetAppVersion(), "2.5.1");
    EXPECT_EQ(checker.GetModelDataCount(), 2);
    EXPECT_EQ(checker.GetModelDataName(1), "Model 1");
    ASSERT_EQ(checker.GetCommonNameCount(), 3);
    EXPECT_EQ(checker.GetCommonName(0), "Floor");
    EXPECT_EQ(checker.GetCommonName(2), "Roof \xC3\xA4");  // texts keep their UTF-8 both ways
    EXPECT_EQ(checker.SearchCommonNameIndex("Roof \xC3\xA4"), 2);
    EXPECT_EQ(checker.SearchCommonNameIndex("Dash Panel"), 1);
    EXPECT_EQ(checker.SearchCommonNameIndex("Boot"), -1);
    // The stand-in's limits tell the arguments apart: 100 a + b + f / 1000.
    EXPECT_DOUBLE_EQ(checker.GetMaxPv2RatioValue(3, 7, 1000.0), 308.0);
    EXPECT_DOUBLE_EQ(checker.GetMinPv2RatioValue(3, 7, 1000.0), -308.0);
    EXPECT_DOUBLE_EQ(checker.GetMaxPvValue(2, 500.0, TRUE), 2.5);
    EXPECT_DOUBLE_EQ(checker.GetMaxPvValue(2, 500.0, FALSE), -2.5);
    EXPECT_DOUBLE_EQ(checker.GetMinPvValue(2, 500.0, TRUE), 1.25);
    EXPECT_DOUBLE_EQ(checker.GetMinPvValue(2, 500.0, FALSE), -1.25);

    checker.Quit();
    EXPECT_FALSE(checker.HasApplication());
    EXPECT_FALSE(checker.HasProject());
    EXPECT_EQ(checker.GetStartedProcess(), 0);
    EXPECT_TRUE(IsReaped(pid));
    // It closed its databases and ended by itself: it was given the time to.
    EXPECT_EQ(ReadText(m_log), "CloseAllDatabaseFiles\nQuitApplication\nexit\n");

    // The same wrapper starts the checker again.
    ASSERT_TRUE(checker.CreateApplication());
    const pid_t again = checker.GetStartedProcess();
    EXPECT_GT(again, 0);
    checker.Quit();
    EXPECT_TRUE(IsReaped(again));
}

TEST_F(PALMUWrapperTest, MissingApplicationOrDatabaseRaisesItsCode) {
    CPALMUWrapper checker;
    checker.Quit();  // an empty wrapper: nothing happens, nothing is raised
    const std::pair<WORD, std::string> noApplication{1, "TV_COM:Application not available"};
    const std::pair<WORD, std::string> noProject{2, "TV_COM:Project not available"};
    const std::vector<std::function<void()>> applicationCalls = {
        [&] { checker.SetVisible(TRUE); },       [&] { checker.IsVisible(); },
        [&] { checker.OpenFile(m_database.c_str()); }, [&] { checker.GetHwnd(); },
        [&] { checker.GetProcessID(); },         [&] { checker.GetVersion(); },
    };
    const std::vector<std::function<void()>> projectCalls = {
        [&] { checker.GetAppVersion(); },          [&] { checker.GetModelDataCount(); },
        [&] { checker.GetModelDataName(0); },      [&] { checker.GetCommonNameCount(); },
        [&] { checker.GetCommonName(0); },         [&] { checker.SearchCommonNameIndex("Floor"); },
        [&] { checker.GetMaxPv2RatioValue(0, 0, 1.0); }, [&] { checker.GetMinPv2RatioValue(0, 0, 1.0); },
        [&] { checker.GetMaxPvValue(0, 1.0, TRUE); },    [&] { checker.GetMinPvValue(0, 1.0, TRUE); },
    };
    for (size_t i = 0; i < applicationCalls.size(); ++i) EXPECT_EQ(DispatchError(applicationCalls[i]), noApplication) << i;
    // Without an application the project's members name the project.
    for (size_t i = 0; i < projectCalls.size(); ++i) EXPECT_EQ(DispatchError(projectCalls[i]), noProject) << i;

    ASSERT_TRUE(checker.CreateApplication());
    for (size_t i = 0; i < projectCalls.size(); ++i) EXPECT_EQ(DispatchError(projectCalls[i]), noProject) << i;
    checker.Quit();
}

TEST_F(PALMUWrapperTest, CreatingTwiceKeepsOneCheckerAndAFailedOpenDropsTheDatabase) {
    CPALMUWrapper checker;
    ASSERT_TRUE(checker.CreateApplication());
    const pid_t pid = checker.GetStartedProcess();
    EXPECT_TRUE(checker.CreateApplication());
    EXPECT_EQ(checker.GetStartedProcess(), pid);
    EXPECT_EQ(checker.GetProcessID(), pid);

    ASSERT_TRUE(checker.OpenFile(m_database.c_str()));
    EXPECT_FALSE(checker.OpenFile((m_folder / "missing.db").c_str()));
    EXPECT_FALSE(checker.HasProject());
    EXPECT_EQ(DispatchError([&] { checker.GetCommonNameCount(); }).first, 2);
    checker.Quit();
    EXPECT_TRUE(IsReaped(pid));
}

TEST_F(PALMUWrapperTest, QuitEndsAStartedCheckerThatStaysRunning) {
    setenv("FAKE_SIBLING_IGNORE_QUIT", "1", 1);
    CPALMUWrapper checker;
    ASSERT_TRUE(checker.CreateApplication());
    const pid_t pid = checker.GetStartedProcess();
    ASSERT_GT(pid, 0);
    checker.Quit();
    EXPECT_EQ(checker.GetStartedProcess(), 0);
    EXPECT_TRUE(IsReaped(pid));
    EXPECT_EQ(ReadText(m_log), "CloseAllDatabaseFiles\nQuitApplication\n");
}

TEST_F(PALMUWrapperTest, AnAttachedCheckerIsAskedToQuitButNeverEnded) {
    CPALMUWrapper checker;
    EXPECT_FALSE(checker.AttachApplication());  // none is running
    const pid_t pid = StartRegisteredSibling();
    ASSERT_GT(pid, 0);
    bool attached = false;
    for (int i = 0; i < 500 && !attached; ++i) {
        attached = checker.AttachApplication();
        if (!attached) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(attached);
    EXPECT_FALSE(checker.AttachApplication());  // holds one already
    EXPECT_FALSE(checker.HasProject());
    EXPECT_EQ(checker.GetStartedProcess(), 0);
    EXPECT_EQ(checker.GetProcessID(), pid);
    checker.Quit();
    EXPECT_FALSE(checker.HasApplication());
    EXPECT_EQ(ReadText(m_log), "CloseAllDatabaseFiles\nQuitApplication\n");
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the attached checker was ended";
    kill(pid, SIGTERM);
    waitpid(pid, &status, 0);
}

TEST_F(PALMUWrapperTest, NoCheckerWithoutARegisteredProgram) {
    CPALMUWrapper checker;
    // A program that does not exist: no application, no child left.
    ASSERT_EQ(AfxRegisterLocalServer(kPALMUProgID, kFakeSiblingClsid, (m_folder / "no-such-program").c_str()), S_OK);
    EXPECT_FALSE(checker.CreateApplication());
    EXPECT_EQ(checker.GetStartedProcess(), 0);
    // Not registered at all (an empty settings store).
    SaveAndSet("XDG_CONFIG_HOME", (m_folder / "empty-config").string());
    EXPECT_FALSE(checker.CreateApplication());
    EXPECT_FALSE(checker.HasApplication());
    // A relative path is never run.
    EXPECT_EQ(AfxRegisterLocalServer(kPALMUProgID, kFakeSiblingClsid, "fake_sibling"), E_INVALIDARG);
}

// A given application object is held with the caller's auto-release choice; quitting asks it to
// close and quit and ends no process.
TEST(PALMUWrapperGiven, HeldWithTheCallersAutoReleaseChoice) {
    auto* pLocal = new CLocalChecker;
    {
        CPALMUWrapper checker(pLocal->GetIDispatch(FALSE), FALSE);
        EXPECT_TRUE(checker.CreateApplication());  // held already: nothing is created
        EXPECT_EQ(checker.GetVersion(), "local");
        EXPECT_FALSE(checker.AttachApplication());
        checker.Quit();
        EXPECT_FALSE(checker.HasApplication());
        EXPECT_EQ(checker.GetStartedProcess(), 0);
    }
    EXPECT_EQ(pLocal->m_calls, "close;quit;");
    EXPECT_EQ(pLocal->GetRefCount(), 1u);  // the caller's reference is still its own
    {
        CPALMUWrapper checker(pLocal->GetIDispatch(TRUE), TRUE);  // this one goes with the wrapper
    }
    EXPECT_EQ(pLocal->GetRefCount(), 1u);
    pLocal->ExternalRelease();
}

}  // namespace
