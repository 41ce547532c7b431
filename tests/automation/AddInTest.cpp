// The add-in lists and launcher: reading the add-in files into groups, starting program items
// with an argument list in the add-in folder, ending on release. The refusal of a second start
// while the program shows a window is tested on the X display (tests/qt/AddInCloseHostTest.cpp).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "automation/AddIn.h"
#include "platform/base/Shell.h"
#include "support/ScriptedHost.h"

namespace {

namespace fs = std::filesystem;

class AddInTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kv add ins XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }
    void Write(const std::string& name, const std::string& text, bool bExecutable = false) {
        fs::create_directories((dir / name).parent_path());
        std::ofstream(dir / name) << text;
        if (bExecutable) chmod((dir / name).c_str(), 0755);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir / name);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool Alive(pid_t pid) { return pid > 0 && kill(pid, 0) == 0; }
    static bool WaitFor(const fs::path& path) {
        for (int i = 0; i < 300 && !fs::exists(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(path);
    }

    fs::path dir;
};

TEST_F(AddInTest, FilesMakeGroupsAndItems) {
    Write("a.xml", R"(<?xml version="1.0"?>
<Root><Tv-AddIn title="Tools  ">
  <Item name="Both " run="bin/tool" object="Some.Object"><Note>Runs the tool</Note><Note>second</Note></Item>
  <Item name="Object" object="Some.Object"/>
  <Item name="Neither"/>
  <Group><Item name="Nested" run="x"/></Group>
</Tv-AddIn><Tv-AddIn title="Later"><Item name="Ignored" run="y"/></Tv-AddIn></Root>)");
    Write("b.xml", R"(<Tv-AddIn title="Tools"><Item name="Second file" run="other"/></Tv-AddIn>)");
    Write("c.xml", R"(<Tv-AddIn title="tools"><Item name="Other case" run="z"/></Tv-AddIn>)");
    Write("d.xml", R"(<Tv-AddIn title="Empty"><item name="lower case" run="z"/></Tv-AddIn>)");
    Write("e.xml", "<Tv-AddIn title=\"Broken\"><Item");
    Write("f.txt", R"(<Tv-AddIn title="Not xml"><Item name="n" run="z"/></Tv-AddIn>)");
    Write(".xml", R"(<Tv-AddIn title="No name"><Item name="n" run="z"/></Tv-AddIn>)");
    // An external entity is never loaded into the note.
    Write("g.xml", R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY secret SYSTEM "file:///etc/passwd">]>
<Tv-AddIn title="Entity"><Item name="e" run="z"><Note>&secret;</Note></Item></Tv-AddIn>)");

    CTvAddInList groups;
    ASSERT_TRUE(LoadAddInFolder((dir.string() + "//").c_str(), groups));
    ASSERT_EQ(groups.size(), 3u);
    CTvAddIn& tools = *groups[0];
    EXPECT_STREQ(tools.GetTitle(), "Tools");
    ASSERT_EQ(tools.GetItemCount(), 3);
    EXPECT_STREQ(tools.GetItem(0)->GetName(), "Both");
    EXPECT_EQ(tools.GetItem(0)->GetKind(), CTvAddInItem::kProgram);
    EXPECT_STREQ(tools.GetItem(0)->GetTarget(), "bin/tool");
    EXPECT_STREQ(tools.GetItem(0)->GetNote(), "Runs the tool");
    EXPECT_EQ(tools.GetItem(1)->GetKind(), CTvAddInItem::kObject);
    EXPECT_STREQ(tools.GetItem(1)->GetTarget(), "Some.Object");
    EXPECT_STREQ(tools.GetItem(2)->GetName(), "Second file");   // merged from b.xml
    EXPECT_STREQ(groups[1]->GetTitle(), "tools");
    EXPECT_STREQ(groups[2]->GetTitle(), "Entity");
    EXPECT_EQ(groups[2]->GetItem(0)->GetNote().Find("root:"), -1);
    EXPECT_EQ(FindAddInGroup("tools", groups), 1);
    EXPECT_EQ(FindAddInGroup("Empty", groups), -1);

    CTvAddInItem copy(*tools.GetItem(0));
    EXPECT_STREQ(copy.GetNote(), "Runs the tool");

    CTvAddInList none;
    fs::create_directory(dir / "empty");
    EXPECT_FALSE(LoadAddInFolder((dir / "empty").c_str(), none));
    EXPECT_TRUE(none.empty());
}

TEST_F(AddInTest, ProgramItemsStartInTheFolderAndEndOnRelease) {
    CScriptedHost host;
    // A program in a folder with spaces, named relative to the add-in folder. It writes its
    // working folder under another name first, so the test never reads a half-written file.
    Write("my tools/long runner", "#!/bin/sh\npwd > started.tmp && mv started.tmp started.txt\nexec sleep 60\n", true);
    const fs::path cwd = fs::current_path();
    pid_t pid = 0;
    {
        CTvAddIn group("Tools");
        CTvAddInItem& item = *group.GetItem(group.AddItem("Runner", "my tools/long runner", CTvAddInItem::kProgram));
        ASSERT_TRUE(item.Start(TRUE, dir.c_str()));
        pid = item.GetProcessId();
        EXPECT_TRUE(Alive(pid));
        ASSERT_TRUE(WaitFor(dir / "started.txt"));
        EXPECT_EQ(Read("started.txt"), dir.string() + "\n");   // the add-in folder is its working folder
        EXPECT_EQ(fs::current_path(), cwd);                      // and not the program's

        // A program without a window is asked to end with a signal; then the item starts again.
        item.Stop();
        EXPECT_FALSE(Alive(pid));
        fs::remove(dir / "started.txt");
        ASSERT_TRUE(item.Start(TRUE, dir.c_str()));
        pid = item.GetProcessId();
        EXPECT_TRUE(Alive(pid));
    }
    // The group went: the program it started was ended.
    EXPECT_FALSE(Alive(pid));
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// A document item starts the desktop's program for the document's type itself (its MIME type by
// the extension, the program by mimeapps.list, the command from its desktop entry), so that the
// item knows the viewer's process and ends it on release.
TEST_F(AddInTest, ADocumentStartsTheDesktopsProgramForItsType) {
    CScriptedHost host;
    const char* const vars[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};
    std::vector<std::pair<std::string, bool>> saved;
    for (const char* var : vars) {
        const char* value = std::getenv(var);
        saved.emplace_back(value ? value : "", value != nullptr);
    }
    setenv("XDG_DATA_HOME", (dir / "data").c_str(), 1);
    setenv("XDG_DATA_DIRS", (dir / "none").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("XDG_CONFIG_DIRS", (dir / "none").c_str(), 1);
    Write("data/mime/globs2", "# weight:type:glob\n60:application/x-kvtest:*.kvdoc\n");
    Write("config/mimeapps.list", "[Added Associations]\napplication/x-kvtest=other.desktop;\n"
                                  "[Default Applications]\napplication/x-kvtest=missing.desktop;kvtest-viewer.desktop;\n");
    // The viewer's path has blanks: the entry quotes it; %i goes, %% is a percent sign.
    Write("data/applications/kvtest-viewer.desktop",
          "[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"" + (dir / "viewer").string() + "\" %i --open %f 100%%\n");
    Write("viewer", "#!/bin/sh\nprintf '%s|' \"$@\" > opened.tmp && mv opened.tmp opened.txt\nexec sleep 60\n", true);
    Write("notes.KVDOC", "notes");
    const std::string document = (dir / "notes.KVDOC").string();
    EXPECT_EQ(DesktopOpenCommand(document),
              (std::vector<std::string>{(dir / "viewer").string(), "--open", document, "100%"}));
    EXPECT_TRUE(DesktopOpenCommand((dir / "notes.txt").string()).empty());

    pid_t pid = 0;
    {
        CTvAddInItem item("Notes", "notes.KVDOC", CTvAddInItem::kProgram);
        ASSERT_TRUE(item.Start(TRUE, dir.c_str()));
        pid = item.GetProcessId();
        ASSERT_TRUE(WaitFor(dir / "opened.txt"));
        EXPECT_EQ(Read("opened.txt"), "--open|" + document + "|100%|");
        EXPECT_TRUE(Alive(pid));
    }
    // Released: the viewer it started was ended.
    EXPECT_FALSE(Alive(pid));
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i].second)
            setenv(vars[i], saved[i].first.c_str(), 1);
        else
            unsetenv(vars[i]);
    }
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// A program that does not close when asked is left running, and the user is told.
TEST_F(AddInTest, AProgramThatDoesNotCloseIsLeftRunning) {
    CScriptedHost host;
    Write("stubborn", "#!/bin/sh\ntrap '' TERM\ntouch ready.txt\nexec sleep 60\n", true);
    CTvAddInItem item("Stubborn", "stubborn", CTvAddInItem::kProgram);
    ASSERT_TRUE(item.Start(TRUE, dir.c_str()));
    const pid_t pid = item.GetProcessId();
    ASSERT_TRUE(WaitFor(dir / "ready.txt"));
    host.AnswerMessageBox("[Stubborn] did not close when asked", IDOK);
    item.Stop();
    EXPECT_TRUE(Alive(pid));
    EXPECT_EQ(item.GetProcessId(), pid);
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

TEST_F(AddInTest, StartsThatCannotWork) {
    CScriptedHost host;
    CTvAddInItem missing("Missing", "no such program here", CTvAddInItem::kProgram);
    EXPECT_FALSE(missing.Start(TRUE, dir.c_str()));
    CTvAddInItem empty("Empty", "", CTvAddInItem::kProgram);
    EXPECT_FALSE(empty.Start(TRUE, dir.c_str()));
    CTvAddInItem other("Other", "x", 7);
    EXPECT_FALSE(other.Start(TRUE, nullptr));
    // A program left running on release when it was started so.
    Write("quick", "#!/bin/sh\nexec sleep 60\n", true);
    pid_t pid = 0;
    {
        CTvAddInItem keep("Keep", "quick", CTvAddInItem::kProgram);
        ASSERT_TRUE(keep.Start(FALSE, dir.c_str()));
        pid = keep.GetProcessId();
    }
    EXPECT_TRUE(Alive(pid));
    kill(pid, SIGKILL);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

}  // namespace
