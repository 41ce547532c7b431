// The application's experimental data checker: started from the program registered for its
// ProgID (the stand-in of tests/automation/sibling), a database opened in it, and the messages
// and abandoned operation when either fails.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/AppTestUtil.h"
#include "app/ExpDataCheckerSession.h"
#include "support/ScriptedHost.h"
#include "automation/TvCOMWrapper.h"
#include "platform/base/Exception.h"
#include "platform/com/Guid.h"
#include "platform/com/OleObjectFactory.h"

extern char** environ;

namespace {

constexpr GUID kFakeSiblingClsid = MakeGuid("{6F1D3C52-8E0B-4A47-9C21-3B5E7D90A1F4}");

class ExpDataCheckerTest : public apptest::AppTest {
protected:
    void TearDown() override {
        theApp.QuitExpDataChecker();
        AppTest::TearDown();
    }
};

TEST_F(ExpDataCheckerTest, StartsTheRegisteredCheckerAndOpensTheDatabase) {
    ASSERT_EQ(AfxRegisterLocalServer(kPALMUProgID, kFakeSiblingClsid, KV_FAKE_SIBLING), S_OK);
    apptest::WriteBytes(Path("vehicle.db"), "database\n");
    CScriptedHost host;
    CPALMUWrapper* pChecker = theApp.OpenExpDataChecker(Path("vehicle.db").c_str(), TRUE);
    ASSERT_NE(pChecker, nullptr);
    EXPECT_TRUE(pChecker->IsVisible());
    EXPECT_EQ(pChecker->GetCommonNameCount(), 3);
    const pid_t pid = pChecker->GetStartedProcess();
    ASSERT_GT(pid, 0);
    // A second call keeps the running checker.
    EXPECT_EQ(theApp.OpenExpDataChecker(nullptr, FALSE), pChecker);
    EXPECT_EQ(pChecker->GetStartedProcess(), pid);
    EXPECT_FALSE(pChecker->IsVisible());
    EXPECT_TRUE(host.MessageBoxes().empty());

    // A database the checker cannot open: the message names it and the operation is abandoned.
    host.AnswerMessageBox(IDOK);
    const std::string missing = Path("missing.db");
    EXPECT_THROW(theApp.OpenExpDataChecker(missing.c_str(), FALSE), CUserException);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, "Failed to open the file of KL Exp. Data Checker!\n" + missing);

    theApp.QuitExpDataChecker();
    EXPECT_FALSE(pChecker->HasApplication());
    int status = 0;
    EXPECT_TRUE(waitpid(pid, &status, WNOHANG) < 0 && errno == ECHILD) << "the checker was left running";
}

TEST_F(ExpDataCheckerTest, NoRegisteredCheckerShowsItAndAbandons) {
    CScriptedHost host;
    host.AnswerMessageBox(IDOK);
    EXPECT_THROW(theApp.OpenExpDataChecker(nullptr, TRUE), CUserException);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, "Failed to run KL Exp. Data Chcker.");
}

// A task's session on the checker: one it starts is quit at its end; one the user runs (the
// stand-in registered as the running checker, ignoring quit requests) is attached, read and left
// running with its files, and the application holds it no more.
TEST_F(ExpDataCheckerTest, ASessionQuitsOnlyTheCheckerItStarted) {
    ASSERT_EQ(AfxRegisterLocalServer(kPALMUProgID, kFakeSiblingClsid, KV_FAKE_SIBLING), S_OK);
    apptest::WriteBytes(Path("vehicle.db"), "database\n");
    const std::string log = Path("sibling.log");
    setenv("FAKE_SIBLING_LOG", log.c_str(), 1);
    CScriptedHost host;
    pid_t started = 0;
    {
        CExpDataCheckerSession session(Path("vehicle.db").c_str());
        EXPECT_TRUE(session.StartedHere());
        EXPECT_EQ(3, session->GetCommonNameCount());
        started = session->GetStartedProcess();
        ASSERT_GT(started, 0);
    }
    EXPECT_FALSE(theApp.IsExpDataCheckerHeld());
    int status = 0;
    EXPECT_TRUE(waitpid(started, &status, WNOHANG) < 0 && errno == ECHILD) << "the started checker was left running";

    std::remove(log.c_str());
    setenv("FAKE_SIBLING_IGNORE_QUIT", "1", 1);
    std::string program = KV_FAKE_SIBLING, mode = "/Register";
    char* argv[] = {program.data(), mode.data(), nullptr};
    pid_t running = 0;
    ASSERT_EQ(0, posix_spawn(&running, program.c_str(), nullptr, nullptr, argv, environ));
    unsetenv("FAKE_SIBLING_IGNORE_QUIT");
    bool listening = false;
    for (int i = 0; i < 500 && !listening; ++i) {
        CPALMUWrapper probe;
        listening = probe.AttachApplication();
        probe.ReleaseAll();
        if (!listening) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(listening);
    {
        CExpDataCheckerSession session(Path("vehicle.db").c_str());
        EXPECT_FALSE(session.StartedHere());
        EXPECT_TRUE(theApp.IsExpDataCheckerAttached());
        EXPECT_EQ(running, session->GetProcessID());
        EXPECT_EQ("Floor", session->GetCommonName(0));
    }
    EXPECT_FALSE(theApp.IsExpDataCheckerHeld());
    std::ifstream in(log);
    EXPECT_EQ("", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()))
        << "the user's checker was asked to close";
    EXPECT_EQ(0, waitpid(running, &status, WNOHANG)) << "the user's checker was ended";
    kill(running, SIGTERM);
    waitpid(running, &status, 0);
    unsetenv("FAKE_SIBLING_LOG");
}

}  // namespace
