// The start of the program headless: the automation start, the interactive start with its main
// frame, splash and progress, a start that cannot open its project, and the language switch.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/AppTestUtil.h"
#include "app/MainFrm.h"
#include "app/RegOptions.h"
#include "app/SplashWnd.h"
#include "app/StubHttpServer.h"
#include "platform/base/Path.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "support/ScriptedHost.h"

namespace {

constexpr UINT kMsgUpToDate = 7787;  // the menu check's answer: this version is the latest

// The resource folder for the length of a scope.
class ResourceFolder {
public:
    explicit ResourceFolder(const std::string& folder) {
        const char* old = std::getenv("KV_RESOURCE_DIR");
        m_had = old != nullptr;
        if (old) m_old = old;
        setenv("KV_RESOURCE_DIR", folder.c_str(), 1);
    }
    ~ResourceFolder() {
        if (m_had) setenv("KV_RESOURCE_DIR", m_old.c_str(), 1);
        else unsetenv("KV_RESOURCE_DIR");
    }

private:
    bool m_had = false;
    std::string m_old;
};

class AppStart : public apptest::AppTest {
protected:
    void Start(std::vector<std::string> args) {
        m_args = std::move(args);
        m_argv.clear();
        for (std::string& a : m_args) m_argv.push_back(a.data());
        theApp.SetCommandLine(static_cast<int>(m_argv.size()), m_argv.data());
        ASSERT_TRUE(theApp.InitApplication());
    }
    void TearDown() override {
        if (CWnd* pMain = theApp.m_pMainWnd) pMain->DestroyWindow();
        theApp.m_pMainWnd = nullptr;
        AfxPumpMessages();
        COleObjectFactory::RevokeAll();
        theApp.SetInteractive(FALSE);
        // A start for automation answers message boxes by itself; the next test's boxes are its own.
        AfxSetUnattendedTest(nullptr);
        AppTest::TearDown();
    }
    CMainFrame* Frame() { return dynamic_cast<CMainFrame*>(static_cast<CWnd*>(theApp.m_pMainWnd)); }

    std::vector<std::string> m_args;
    std::vector<char*> m_argv;
};

// Started for automation: the class factories serve, the frame stays hidden, nothing else runs.
TEST_F(AppStart, AutomationStartShowsNoWindow) {
    CScriptedHost host;
    SetAutoCheckSetting(1);
    Start({"kelvor2", "/Automation"});
    ASSERT_TRUE(theApp.InitInstance());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_FALSE(Frame()->IsWindowVisible());
    EXPECT_FALSE(theApp.IsInteractive());
    EXPECT_FALSE(theApp.IsStartingUp());
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
    EXPECT_FALSE(theApp.IsVersionCheckRunning());
    COleObjectFactory* pFactory = COleObjectFactory::FindByProgID("KELVOR.SubsystemTable");
    ASSERT_NE(pFactory, nullptr);
    EXPECT_TRUE(pFactory->IsRegistered());
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// The private diagnostic message with its own parameters writes the locked-object registers
// into the temporary folder; the same message with other parameters writes nothing.
TEST_F(AppStart, TheDiagnosticMessageDumpsTheLockedObjects) {
    CScriptedHost host;
    Start({"kelvor2", "/Automation"});
    ASSERT_TRUE(theApp.InitInstance());
    ASSERT_NE(Frame(), nullptr);
    const char* old = std::getenv("TMPDIR");
    const std::string strOld = old ? old : "";
    setenv("TMPDIR", m_home.c_str(), 1);
    const std::string dump = m_home + "/" + kLockedObjectsDumpFile;
    Frame()->SendMessage(kMsgDumpLockedObjects, kDumpLockedObjectsWParam, kDumpLockedObjectsLParam + 1);
    EXPECT_FALSE(std::filesystem::exists(dump));
    Frame()->SendMessage(kMsgDumpLockedObjects, kDumpLockedObjectsWParam, kDumpLockedObjectsLParam);
    if (old)
        setenv("TMPDIR", strOld.c_str(), 1);
    else
        unsetenv("TMPDIR");
    ASSERT_TRUE(std::filesystem::exists(dump));
    EXPECT_FALSE(apptest::ReadBytes(dump).empty());
}

TEST_F(AppStart, InteractiveStartShowsTheMaximisedFrameAndTheSplash) {
    CScriptedHost host;
    SetAutoCheckSetting(0);
    Start({"kelvor2"});
    ASSERT_TRUE(theApp.InitInstance());
    CMainFrame* pFrame = Frame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->IsWindowVisible());
    EXPECT_TRUE(pFrame->IsZoomed());
    EXPECT_TRUE(theApp.IsInteractive());
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);  // a plain start opens no project
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_EQ(title, "KELVOR2 " + CSplashWnd::GetVersionText());
    CMenu* pMenu = pFrame->GetMenu();
    ASSERT_NE(pMenu, nullptr);
    EXPECT_EQ(pMenu->GetMenuItemCount(), 3);  // File, View, Help: menu 100, no project open
    EXPECT_EQ(pFrame->GetControlBar(kOutputBarId), &pFrame->GetOutputBar());
    EXPECT_EQ(theApp.GetCommandLogWnd(), &pFrame->GetOutputBar().GetCommandLog());
    EXPECT_EQ(theApp.GetOutputWnd(), &pFrame->GetOutputBar().GetOutput());
    EXPECT_EQ(theApp.m_pszHelpFilePath ? GetFileName(theApp.m_pszHelpFilePath).Right(4) : CString(), ".chm");

    // Only the project extension in lower case joins the recent files.
    theApp.AddToRecentFileList("/work/a.ORV");
    theApp.AddToRecentFileList("/work/b.orv");
    ASSERT_NE(theApp.m_pRecentFileList, nullptr);
    EXPECT_EQ((*theApp.m_pRecentFileList)[0], "/work/b.orv");
    EXPECT_NE((*theApp.m_pRecentFileList)[1], "/work/a.ORV");

    // The splash: a mouse move passes, a key press takes it away and is consumed.
    ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    MSG move{pFrame->GetSafeHwnd(), WM_MOUSEMOVE, 0, 0};
    EXPECT_FALSE(theApp.PreTranslateMessage(&move));
    EXPECT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    MSG key{pFrame->GetSafeHwnd(), WM_KEYDOWN, 'A', 0};
    EXPECT_TRUE(theApp.PreTranslateMessage(&key));
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
    EXPECT_FALSE(theApp.PreTranslateMessage(&key));
    // Untouched, the splash goes by itself once its time is up.
    ULONGLONG now = 1000;
    AfxSetUiClock([&now] { return now; });
    CSplashWnd::ShowSplashScreen(pFrame);
    ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    now += CSplashWnd::kHideAfterMs - 1;
    AfxPumpMessages();
    EXPECT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    now += 1;
    AfxPumpMessages();
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
    AfxSetUiClock({});

    // Help > Manual without the manual's file says that the manual is not installed.
    ASSERT_FALSE(FileExists(CMainFrame::GetManualPath()));
    host.AnswerMessageBox(IDOK);
    const std::size_t nBoxes = host.MessageBoxes().size();
    pFrame->SendMessage(WM_COMMAND, ID_HELP);
    ASSERT_EQ(host.MessageBoxes().size(), nBoxes + 1);
    CString strNotInstalled;
    strNotInstalled.Format(LoadText(kMsgManualNotInstalled), CMainFrame::GetManualPath().GetString());
    EXPECT_EQ(host.MessageBoxes().back().text, strNotInstalled);
    // So does a help topic (F1, the about box's Help) without the help file.
    ASSERT_FALSE(FileExists(theApp.m_pszHelpFilePath));
    host.AnswerMessageBox(IDOK);
    pFrame->WinHelp(0, 0);
    ASSERT_EQ(host.MessageBoxes().size(), nBoxes + 2);
    strNotInstalled.Format(LoadText(kMsgHelpNotInstalled), theApp.m_pszHelpFilePath);
    EXPECT_EQ(host.MessageBoxes().back().text, strNotInstalled);

    // Output shows the "Output" pane of the bar, also when the bar was hidden.
    pFrame->SendMessage(WM_COMMAND, kCmdToggleOutputBar);
    EXPECT_FALSE(pFrame->GetOutputBar().IsVisible());
    theApp.Output("first\r\n");
    EXPECT_TRUE(pFrame->GetOutputBar().IsVisible());
    EXPECT_EQ(pFrame->GetOutputBar().GetActivePane(), COutputWnd::PANE_OUTPUT);
    EXPECT_EQ(pFrame->GetOutputBar().GetOutput().GetText(), "first\r\n");

    // A tool bar toggles from its command.
    EXPECT_TRUE(pFrame->GetToolBar(0)->IsVisible());
    pFrame->SendMessage(WM_COMMAND, kCmdToggleToolBarFirst);
    EXPECT_FALSE(pFrame->GetToolBar(0)->IsVisible());

    // Closing (automation's request without asking) ends with the frame gone.
    pFrame->SendMessage(kMsgCloseRequest, 0, 0);
    EXPECT_EQ(static_cast<CWnd*>(theApp.m_pMainWnd), nullptr);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {}
}

// The frame opens where the user left it: maximised when it was, else at its rectangle as long
// as that lies on the screen; a frame closed maximised opens maximised.
TEST_F(AppStart, TheFrameOpensWhereItWasLeft) {
    CScriptedHost host;
    SetAutoCheckSetting(0);
    Start({"kelvor2"});
    ASSERT_TRUE(theApp.InitInstance());
    CMainFrame* pFrame = Frame();
    ASSERT_TRUE(pFrame->IsZoomed());
    pFrame->ShowWindow(SW_RESTORE);
    pFrame->SetWindowPos(nullptr, 40, 30, 700, 500, SWP_NOZORDER);
    ASSERT_FALSE(pFrame->IsZoomed());
    pFrame->SendMessage(kMsgCloseRequest, 0, 0);
    ASSERT_EQ(static_cast<CWnd*>(theApp.m_pMainWnd), nullptr);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {}

    ASSERT_TRUE(theApp.InitInstance());
    pFrame = Frame();
    EXPECT_FALSE(pFrame->IsZoomed());
    CRect rc;
    pFrame->GetWindowRect(&rc);
    EXPECT_EQ(rc, CRect(40, 30, 740, 530));
    // Closed maximised, it opens maximised again; a place off the screen is not taken.
    pFrame->ShowWindow(SW_SHOWMAXIMIZED);
    pFrame->SendMessage(kMsgCloseRequest, 0, 0);
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    ASSERT_TRUE(theApp.InitInstance());
    EXPECT_TRUE(Frame()->IsZoomed());
    theApp.WriteProfileInt("Frame Placement", "Maximized", 0);
    theApp.WriteProfileInt("Frame Placement", "Left", 30000);
    EXPECT_FALSE(Frame()->RestoreFramePlacement());
}

// The progress messages other parts send: range, begin, text, steps and end.
TEST_F(AppStart, ProgressMessagesDriveTheStatusBar) {
    CScriptedHost host;
    SetAutoCheckSetting(0);
    Start({"kelvor2"});
    ASSERT_TRUE(theApp.InitInstance());
    CMainFrame* pFrame = Frame();
    CProgressStatusBar& bar = pFrame->GetStatusBar();
    EXPECT_FALSE(bar.IsShown());
    EXPECT_FALSE(bar.GetProgressCtrl().IsWindowVisible());
    CString text = "Solving";
    pFrame->PostMessage(kMsgProgressRange, 0x00640000, 0);
    pFrame->PostMessage(kMsgProgressBegin, 0, 0);
    pFrame->SendMessage(kMsgProgressText, reinterpret_cast<WPARAM>(text.GetString()), 0);
    text = "changed by the sender afterwards";
    pFrame->PostMessage(kMsgProgressStep, 0, 0);
    pFrame->PostMessage(kMsgProgressStep, 0, 0);
    AfxPumpMessages();
    int lower = -1, upper = -1;
    bar.GetProgressCtrl().GetRange(lower, upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 100);
    EXPECT_EQ(bar.GetProgressCtrl().GetPos(), 2);
    EXPECT_TRUE(bar.IsShown());
    EXPECT_TRUE(bar.GetProgressCtrl().IsWindowVisible());
    CString shown;
    bar.GetTextCtrl().GetWindowText(shown);
    EXPECT_EQ(shown, "Solving");
    CRect pane, progress;
    bar.GetItemRect(0, &pane);
    bar.GetProgressCtrl().GetWindowRect(&progress);
    bar.ScreenToClient(&progress);
    EXPECT_EQ(progress.left, pane.left + 5);
    EXPECT_EQ(progress.Width(), bar.GetProgressWidth());
    pFrame->PostMessage(kMsgProgressEnd, 0, 0);
    AfxPumpMessages();
    EXPECT_FALSE(bar.IsShown());
    EXPECT_FALSE(bar.GetProgressCtrl().IsWindowVisible());
    EXPECT_FALSE(bar.GetTextCtrl().IsWindowVisible());
    // A new range starts again at 0.
    pFrame->SendMessage(kMsgProgressRange, MAKEWPARAM(0, 3), 0);
    EXPECT_EQ(bar.GetProgressCtrl().GetPos(), 0);
}

// The bar layout is saved at every close and restored at the next start, unless RESET_TOOLBAR asks
// once for the default bars.
TEST_F(AppStart, BarLayoutIsRestoredUnlessResetOnce) {
    CScriptedHost host;
    SetAutoCheckSetting(0);
    auto startAndGetFrame = [&]() -> CMainFrame* {
        Start({"kelvor2"});
        EXPECT_TRUE(theApp.InitInstance());
        return Frame();
    };
    auto close = [&](CMainFrame* pFrame) {
        pFrame->SendMessage(WM_CLOSE);
        EXPECT_EQ(static_cast<CWnd*>(theApp.m_pMainWnd), nullptr);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {}
    };
    CMainFrame* pFrame = startAndGetFrame();
    ASSERT_TRUE(pFrame);
    pFrame->SendMessage(WM_COMMAND, kCmdToggleOutputBar);
    pFrame->SendMessage(WM_COMMAND, kCmdToggleToolBarFirst + 4);  // the model bar, hidden at first
    close(pFrame);

    pFrame = startAndGetFrame();
    ASSERT_TRUE(pFrame);
    EXPECT_FALSE(pFrame->GetOutputBar().IsVisible());
    EXPECT_TRUE(pFrame->GetToolBar(4)->IsVisible());
    close(pFrame);

    WriteRegOptionIntByName("RESET_TOOLBAR", 1);
    pFrame = startAndGetFrame();
    ASSERT_TRUE(pFrame);
    EXPECT_TRUE(pFrame->GetOutputBar().IsVisible());
    EXPECT_FALSE(pFrame->GetToolBar(4)->IsVisible());
    int nReset = -1;
    EXPECT_TRUE(ReadRegOptionIntByName("RESET_TOOLBAR", nReset));
    EXPECT_EQ(nReset, 0);
}

// A project file named on the command line that no template can open ends the start.
TEST_F(AppStart, ProjectThatCannotBeOpenedEndsTheStart) {
    CScriptedHost host;
    SetAutoCheckSetting(0);
    Start({"kelvor2", Path("missing.orv")});
    host.AnswerMessageBox(IDOK);
    EXPECT_FALSE(theApp.InitInstance());
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_TRUE(theApp.HasStartFailed());
}

// Language 17 loads the Japanese resources; any other value the English ones. The resources
// that cannot be read leave those in use.
TEST_F(AppStart, LanguageSwitchLoadsTheNewResourcesFirst) {
    CScriptedHost host;
    SetAutoCheckSetting(0);
    Start({"kelvor2"});
    ASSERT_TRUE(theApp.InitInstance());
    ASSERT_EQ(theApp.GetCurrentLanguage(), kLanguageEnglish);
    CMainFrame* pFrame = Frame();
    CString text;
    pFrame->SendMessage(WM_COMMAND, kCmdLanguageJapanese);
    EXPECT_EQ(theApp.GetCurrentLanguage(), kLanguageJapanese);
    EXPECT_EQ(GetLanguageSetting(), kLanguageJapanese);
    text.LoadString(7279);
    EXPECT_EQ(text, "ファイル");
    pFrame->GetMenu()->GetMenuString(0, text, MF_BYPOSITION);
    EXPECT_EQ(text, "ファイル(&F)");  // the frame's menu was loaded again

    // The language already current: nothing is loaded or written.
    SetLanguageSetting(5);
    EXPECT_TRUE(theApp.LoadResourceLibrary(kLanguageJapanese));
    EXPECT_EQ(GetLanguageSetting(), 5);

    {
        ResourceFolder missing(Path("no-resources"));
        host.AnswerMessageBox("Failed to load the resource dll.", IDOK);
        EXPECT_FALSE(theApp.LoadResourceLibrary(kLanguageEnglish));
    }
    EXPECT_EQ(theApp.GetCurrentLanguage(), kLanguageJapanese);
    EXPECT_TRUE(theApp.IsResourceLoaded());
    text.LoadString(7279);
    EXPECT_EQ(text, "ファイル");

    for (int nLanguage : {0, -3, 9}) {
        theApp.LoadResourceLibrary(kLanguageJapanese);
        EXPECT_TRUE(theApp.LoadResourceLibrary(nLanguage));
        text.LoadString(7279);
        EXPECT_EQ(text, "File") << nLanguage;
    }
    theApp.LoadResourceLibrary(kLanguageEnglish);
}

// Without its resources the program does not start and ends with a non-zero code.
TEST_F(AppStart, MissingResourcesEndTheStart) {
    CScriptedHost host;
    ResourceFolder missing(Path("no-resources"));
    CTvWinApp app;
    host.AnswerMessageBox("Failed to load the resource dll.", IDOK);
    EXPECT_FALSE(app.InitInstance());
    EXPECT_NE(app.ExitInstance(), 0);
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
}

// The templates are found by document name; a name nothing registered answers null.
TEST_F(AppStart, TemplatesOfTheTable) {
    int nCount = 0;
    const CDocTemplateEntry* table = GetDocTemplateTable(nCount);
    ASSERT_EQ(nCount, 9);
    EXPECT_STREQ(table[0].lpszDocName, "KELVOR");
    EXPECT_EQ(table[0].nIDResource, 101u);
    // Each template's document string carries its name in field 1.
    for (int i = 0; i < nCount; ++i) {
        CString full, name;
        ASSERT_TRUE(full.LoadString(table[i].nIDResource)) << table[i].lpszDocName;
        AfxExtractSubString(name, full, 1);
        EXPECT_EQ(name, table[i].lpszDocName);
    }
    EXPECT_EQ(theApp.GetDocTemplate("NoSuchWindow"), nullptr);
    EXPECT_EQ(theApp.FindDocTemplateById(99999), nullptr);
}

// A menu check asked while the start-up check still waits for the server is answered after it:
// the menu's own request follows the automatic one, and the user reads its answer.
TEST_F(AppStart, AMenuCheckWhileTheStartUpCheckWaitsIsAnswered) {
    CScriptedHost host;
    apptest::StubServer server(apptest::Answer("200 OK", "0B0\n"), false, 300);
    WriteRegOptionStringByName("VERSION_SERVER_HOST", "127.0.0.1");
    WriteRegOptionIntByName("VERSION_SERVER_PORT", server.Port());
    SetAutoCheckSetting(0);
    Start({"kelvor2"});
    ASSERT_TRUE(theApp.InitInstance());
    // The check that ends an interactive start (an earlier start of this process may have left
    // the application's flag clear).
    theApp.SetInteractive(TRUE);
    SetAutoCheckSetting(1);
    theApp.CheckLatestVersionAuto();
    ASSERT_TRUE(theApp.IsVersionCheckRunning());
    host.AnswerMessageBox(LoadText(kMsgUpToDate), IDOK);
    Frame()->SendMessage(WM_COMMAND, kCmdCheckLatestVersion, 0);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (host.MessageBoxes().empty() && std::chrono::steady_clock::now() < limit) {
        AfxPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    theApp.WaitForVersionCheck();
    AfxPumpMessages();
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, LoadText(kMsgUpToDate));
    const std::vector<std::string> requests = server.RequestLines();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_NE(requests[0].find("&AUTO "), std::string::npos) << requests[0];
    EXPECT_NE(requests[1].find("&MENU "), std::string::npos) << requests[1];
}

} // namespace
