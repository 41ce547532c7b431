// The application's experimental data checker: started from the program registered for its
// ProgID (the stand-in of tests/automation/sibling), a database opened in it, and the messages
// and abandoned operation when either fails.
#include <sys/wait.h>

#include <cerrno>

#include "app/AppTestUtil.h"
#include "support/ScriptedHost.h"
#include "automation/TvCOMWrapper.h"
#include "platform/base/Exception.h"
#include "platform/com/Guid.h"
#include "platform/com/OleObjectFactory.h"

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

}  // namespace
