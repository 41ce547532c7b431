// The add-in manager: groups, items and notes of the add-in folder, starting the chosen item
// once, one window at a time, and closing it ends what it started.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/RegOptions.h"
#include "automation/server/DlgAddInManager.h"
#include "platform/ui/Edit.h"
#include "support/ScriptedHost.h"

namespace {

namespace fs = std::filesystem;

class AddInManager : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kv add-in manager XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        std::ofstream(dir / "tools.xml") << R"(<Tv-AddIn title="Tools">
  <Item name="Runner" run="run me"><Note>Sleeps a while</Note></Item>
  <Item name="Missing" run="not here at all"/>
</Tv-AddIn>)";
        std::ofstream(dir / "more.xml") << R"(<Tv-AddIn title="Another"><Item name="X" run="x"/></Tv-AddIn>)";
        std::ofstream(dir / "run me") << "#!/bin/sh\nexec sleep 60\n";
        chmod((dir / "run me").c_str(), 0755);
        ASSERT_TRUE(WriteRegOptionStringByName("AddInFolderPath", dir.c_str()));
    }
    void TearDown() override {
        CloseAddInManager();
        WriteRegOptionStringByName("AddInFolderPath", "");
        fs::remove_all(dir);
    }
    CScriptedHost host;
    fs::path dir;
};

TEST_F(AddInManager, StartsTheChosenItemAndEndsItOnClose) {
    CDlgAddInManager* dlg = ShowAddInManager(nullptr);
    ASSERT_NE(dlg, nullptr);
    EXPECT_STREQ(dlg->m_strFolder, dir.c_str());
    ASSERT_EQ(dlg->GetGroups().size(), 2u);
    auto* groups = static_cast<CListBox*>(dlg->GetDlgItem(CDlgAddInManager::IDC_GROUPS));
    auto* items = static_cast<CListBox*>(dlg->GetDlgItem(CDlgAddInManager::IDC_ITEMS));
    ASSERT_EQ(groups->GetCount(), 2);

    // OK without an item does nothing.
    CScriptedHost::SelectText(*dlg, CDlgAddInManager::IDC_GROUPS, "Tools");
    ASSERT_EQ(items->GetCount(), 2);
    CScriptedHost::Click(*dlg, IDOK);
    EXPECT_TRUE(host.MessageBoxes().empty());

    CScriptedHost::SelectText(*dlg, CDlgAddInManager::IDC_ITEMS, "Runner");
    CString note;
    dlg->GetDlgItem(CDlgAddInManager::IDC_NOTE)->GetWindowText(note);
    EXPECT_STREQ(note, "Sleeps a while");
    CScriptedHost::Click(*dlg, IDOK);
    EXPECT_TRUE(host.MessageBoxes().empty());
    CTvAddInItem* runner = nullptr;
    for (const auto& g : dlg->GetGroups())
        if (g->GetTitle() == "Tools") runner = g->GetItem(0);
    ASSERT_NE(runner, nullptr);
    const pid_t pid = runner->GetProcessId();
    ASSERT_GT(pid, 0);

    // Again: a program that shows no window does not count as running, so it starts anew and
    // the first one is forgotten (the refusal of a program whose window shows is tested on the
    // X display).
    CScriptedHost::Click(*dlg, IDOK);
    EXPECT_TRUE(host.MessageBoxes().empty());
    const pid_t second = runner->GetProcessId();
    ASSERT_GT(second, 0);
    EXPECT_NE(second, pid);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);

    // An item that cannot start.
    CScriptedHost::SelectText(*dlg, CDlgAddInManager::IDC_ITEMS, "Missing");
    host.AnswerMessageBox("not here at all", IDOK);
    CScriptedHost::Click(*dlg, IDOK);

    // Opening it again brings up the same window without reloading.
    EXPECT_EQ(ShowAddInManager(nullptr), dlg);
    EXPECT_EQ(items->GetCount(), 2);

    EXPECT_TRUE(CloseAddInManager());
    EXPECT_EQ(GetAddInManager(), nullptr);
    EXPECT_NE(kill(second, 0), 0);   // ended and reaped
    EXPECT_FALSE(CloseAddInManager());
}

TEST_F(AddInManager, CancelClosesAndAnEmptyFolderGivesEmptyLists) {
    fs::remove(dir / "tools.xml");
    fs::remove(dir / "more.xml");
    CDlgAddInManager* dlg = ShowAddInManager(nullptr);
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->GetGroups().empty());
    CScriptedHost::Click(*dlg, IDCANCEL);
    EXPECT_EQ(GetAddInManager(), nullptr);
}

}  // namespace
