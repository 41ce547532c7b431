// The application state and the shared application functions.
#include <cmath>
#include <limits>

#include "app/AppTestUtil.h"
#include "app/EditLogWnd.h"
#include "app/HSEAProject.h"
#include "app/ModuleFileInfo.h"
#include "core/Version.h"
#include "daq/MultiQBXInterface.h"
#include "platform/base/Collections.h"

// The version text of the system library (src/main/SystemVersion.cpp).

namespace {

// The base fixture's TearDown clears the project name and the folders held by theApp, but not the
// output pane or the document opener. A test that sets either of those has to put it back itself.
class AppState : public apptest::AppTest {};

TEST_F(AppState, LogPathsAndFolders) {
    theApp.SetProjectName("P1");
    theApp.SetLogFilesFolder("/work/Log");
    EXPECT_EQ(theApp.GetCommandLogPath(), "/work/Log/P1_cmd.log");
    EXPECT_EQ(theApp.GetUpdateLogPath(), "/work/Log/P1_upd.log");
    EXPECT_EQ(theApp.GetErrorLogPath(), "/work/Log/P1_err.log");

    theApp.SetExpDataFolder("/work/Exp");
    EXPECT_EQ(GetAppExpDataFolder(), "/work/Exp");  // no project
    auto* project = new CHSEAProject("/work/p.orv");
    project->AddExpDataFolder("/data/first/");
    // The folder's trailing slash is not doubled when "ExpData" is joined to it.
    EXPECT_EQ(theApp.GetExpDataFolder(0), "/data/first/ExpData");
    EXPECT_EQ(theApp.GetExpDataFolder(-1), "/work/Exp");  // the default even with folders
    // With one folder added, index 1 is just past the end and falls back to the default, as -1
    // does.
    EXPECT_EQ(theApp.GetExpDataFolder(1), "/work/Exp");
    project->ExternalRelease();
    EXPECT_EQ(GetCurrentProject(), nullptr);  // destroying the project forgets it
}

TEST_F(AppState, TheAcquisitionInterfaceIsMadeOnceAndStartsWithoutBoxes) {
    CMultiQBXInterface* pDaq = theApp.GetDAQInterface();
    ASSERT_NE(nullptr, pDaq);
    // A second call must return the same object, not a fresh one.
    EXPECT_EQ(pDaq, theApp.GetDAQInterface());
    EXPECT_EQ(0, pDaq->GetBoxCount());
    EXPECT_TRUE(pDaq->IsConnected());
}

TEST_F(AppState, OutputGoesToTheOutputPane) {
    CEditLogWnd output;
    output.CreatePane(nullptr);
    // Text sent before a pane is set is dropped, not held back for later: the final text does not
    // contain "lost".
    theApp.Output("lost");  // no pane yet
    theApp.SetOutputWnd(&output);
    theApp.Output("a\r\n");
    theApp.Output("b", FALSE);
    // The pane is a local of this test, so theApp must let go of it before it is destroyed.
    theApp.SetOutputWnd(nullptr);
    EXPECT_EQ(output.GetText(), "a\r\nb");
}

// The document opener of a test: remembers what the application held while it ran.
struct OpenerSeen {
    BOOL bQuiet = FALSE;
    CString strName, strDir, strSource;
    BOOL bForeign = FALSE;
    int nMode = -1;
} g_seen;

CObject* TestOpener() {
    // The values fill the struct in the order its fields are declared, so a reordered field needs
    // the same change here.
    g_seen = {theApp.IsQuiet(), theApp.GetProjectName(), theApp.GetProjectDir(), theApp.GetSourceFilePath(),
              theApp.IsSourceForeign(), theApp.GetAutomationModelMode()};
    // No document is made. The test reads only the snapshot taken above.
    return nullptr;
}

TEST_F(AppState, QuietFlagLastsForOneAutomationRequest) {
    EXPECT_FALSE(theApp.IsQuiet());
    auto previous = theApp.SetNewDocumentOpener(&TestOpener);
    // The project path is split into the name "Deck" and the folder "/data/deck/", which keeps its
    // slash. The last number, 2, arrives as the model mode.
    theApp.NewProjectFromFile("/data/deck/Deck.orv", "/models/deck.QVR", 1, 2);
    theApp.SetNewDocumentOpener(previous);
    EXPECT_TRUE(g_seen.bQuiet);
    EXPECT_EQ(g_seen.strName, "Deck");
    EXPECT_EQ(g_seen.strDir, "/data/deck/");
    EXPECT_EQ(g_seen.strSource, "/models/deck.QVR");
    EXPECT_TRUE(g_seen.bForeign);  // the extension is compared with case
    EXPECT_EQ(g_seen.nMode, 2);
    EXPECT_FALSE(theApp.IsQuiet());  // an interactive File New afterwards asks again
    {
        // Quiet requests nest: the end of the inner one must not end the quiet that the outer one
        // still holds.
        CQuietRequest outer;
        {
            CQuietRequest inner;
        }
        EXPECT_TRUE(theApp.IsQuiet());
    }
    EXPECT_FALSE(theApp.IsQuiet());
    theApp.SetSourceFile("/m/a.qvr", 0, 0);
    EXPECT_FALSE(theApp.IsSourceForeign());
}

TEST_F(AppState, NumberTexts) {
    // An exponent needs digits after it, so "1e" and "1eL" fail. The suffix L goes with "7" but
    // not with the exponent form "1e5". A "0x" needs at least one hex digit.
    struct Case {
        const char* text;
        bool number;
    } cases[] = {{"12", true},   {"-1.5e-3", true}, {"0x1F", true}, {"2.0f", true}, {"7L", true},
                 {"1e5", true},  {"-.5", true},     {"1e", false},   {"1e-", false}, {".", false},
                 {"--1", false}, {"1.2.3", false},  {"0x", false},   {"", false},    {"1eL", false},
                 {"1e5L", false}, {"abc", false},   {"0xG", false},  {"1+", false}};
    for (const Case& c : cases) EXPECT_EQ(IsNumberText(c.text), c.number) << c.text;
    EXPECT_FALSE(IsNumberText(nullptr));
    EXPECT_TRUE(IsIntegerText("0123"));
    // Only digits count here: a sign is refused, though IsNumberText accepts one.
    EXPECT_FALSE(IsIntegerText("-1"));
    EXPECT_FALSE(IsIntegerText(""));
}

TEST_F(AppState, TextHelpers) {
    // A filter is pairs of description and pattern, closed by two bars. "A|B|C||" fails because C
    // has no pattern.
    EXPECT_TRUE(IsDialogFilterText("Projects (*.orv)|*.orv||"));
    EXPECT_FALSE(IsDialogFilterText("Projects (*.orv)|*.orv|"));
    EXPECT_FALSE(IsDialogFilterText("A|B|C||"));
    EXPECT_EQ(GetTaggedValue("A=1\nB=2", "B", "="), "2");
    EXPECT_EQ(GetTaggedValue("A=1\nB=2", "A", ":"), "");
    EXPECT_EQ(GetTaggedValue("A=1\nB=2", "A", "="), "1");
    CStringArray pieces;
    pieces.Add("kept");
    // Comma and space each separate, and empty pieces are skipped. The pieces a, b and c are
    // appended after "kept", so the result 4 is the size of the whole array, not the number of new
    // pieces.
    EXPECT_EQ(Tokenize(",a,,b c,", ", ", pieces), 4);
    EXPECT_EQ(pieces[3], "c");

    const double values[] = {1.0, 2.0, 0.0, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_TRUE(IsAllPositive(values, 2));
    // The count limits what is read: two values pass, and the third, 0.0, fails because zero is
    // not positive. A count of 0 passes with nothing to check.
    EXPECT_FALSE(IsAllPositive(values, 3));
    EXPECT_TRUE(IsAllPositive(values, 0));
    // A NaN is not positive either.
    EXPECT_FALSE(IsAllPositiveArray({1.0, std::nan("")}, 2));
}

TEST_F(AppState, ProgramVersion) {
    CModuleFileInfo info;
    int v[4];
    CModuleFileInfo::GetFileVersionNumbers(v);
    CString expected;
    expected.Format("%d.%d.%d build(%d)", v[0], v[1], v[2], v[3]);
    EXPECT_EQ(info.GetVersion(), expected);
    // The program's version text and the file's numbers come from the one version of the build.
    CString majorMinor;
    majorMinor.Format("%d.%d", v[0], v[1]);
    // Position 0 means that the text starts with the major and minor numbers; finding them further
    // on would not do.
    EXPECT_EQ(CString(kVersionText).Find(majorMinor), 0) << kVersionText;
    EXPECT_FALSE(info.GetFileName().IsEmpty());
    EXPECT_NE(info.GetModifiedTime().GetTime(), 0);
    EXPECT_EQ(GetAppVersionText().Find("KELVOR2 "), 0);
}

} // namespace
