// The add-in launcher against a real program on the X display: a program that asks before it
// closes gets the close request of its window (not a signal that ends it unasked), is "already
// running" while its window shows, and one whose user keeps it open is left running.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "automation/AddIn.h"
#include "platform/display/ProcessWindows.h"
#include "support/ScriptedHost.h"

namespace {

namespace fs = std::filesystem;

class QtAddInClose : public ::testing::Test {
protected:
    void SetUp() override {
        std::string path = (fs::temp_directory_path() / "kvaddin-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(path.data()));
        dir = path;
        // The item names the program and its answers file, as an add-in file names its target.
        for (const char* keep : {"", " --keep"}) {
            std::ofstream script(dir / (*keep ? "keeping" : "asking"));
            script << "#!/bin/sh\nexec '" << KV_ADDIN_PROBE << "' '" << (dir / "answers.txt").string() << "'" << keep
                   << "\n";
            script.close();
            fs::permissions(dir / (*keep ? "keeping" : "asking"), fs::perms::owner_all);
        }
    }
    void TearDown() override { fs::remove_all(dir); }

    // Waits until the process shows its main window; FALSE after 20 s.
    static bool WaitForWindow(pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            if (FindProcessMainWindow(pid) != 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string Answers() const {
        std::ifstream in(dir / "answers.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir;
};

TEST_F(QtAddInClose, TheWindowIsAskedToCloseAndTheProgramAsksFirst) {
    CScriptedHost host;
    CTvAddInItem item("Probe", "asking", CTvAddInItem::kProgram);
    ASSERT_TRUE(item.Start(TRUE, dir.c_str()));
    const pid_t pid = item.GetProcessId();
    ASSERT_TRUE(WaitForWindow(pid));
    EXPECT_TRUE(item.IsProcessRunning());
    host.AnswerMessageBox("[Probe] is already running.", IDOK);
    EXPECT_FALSE(item.Start(TRUE, dir.c_str()));
    EXPECT_EQ(item.GetProcessId(), pid);

    item.Stop();
    EXPECT_FALSE(item.IsProcessAlive());
    EXPECT_EQ(Answers(), "asked\n");  // a signal would have ended it without asking
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
}

TEST_F(QtAddInClose, AProgramKeptOpenByItsUserIsLeftRunning) {
    CScriptedHost host;
    CTvAddInItem item("Keeper", "keeping", CTvAddInItem::kProgram);
    ASSERT_TRUE(item.Start(TRUE, dir.c_str()));
    const pid_t pid = item.GetProcessId();
    ASSERT_TRUE(WaitForWindow(pid));
    host.AnswerMessageBox("[Keeper] did not close when asked", IDOK);
    item.Stop();
    EXPECT_TRUE(item.IsProcessRunning());
    EXPECT_EQ(Answers(), "asked\n");
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

}  // namespace
