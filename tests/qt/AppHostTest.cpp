// The program on the Qt host: the application object starts, shows the maximised main frame
// with its menus, tool bars and the output bar, and the splash goes at the first key press. A
// program started for automation without a display runs off-screen.
#include <gtest/gtest.h>

#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/CommandLogWnd.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/RegOptions.h"
#include "app/SplashWnd.h"
#include "platform/ui/MessageQueue.h"
#include "qt/QtHost.h"

using namespace kvqttest;

namespace {

QStringList MenuTitles(QWidget* top) {
    QStringList titles;
    if (auto* bar = top->findChild<QMenuBar*>())
        for (QAction* a : bar->actions()) titles << a->text();
    return titles;
}

} // namespace

TEST(QtAppHost, AutomationWithoutADisplayRunsOffScreen) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        std::vector<const char*> args;
        Env env;
        bool offscreen;
    };
    const Case cases[] = {
        {{"kelvor2", "/Automation"}, {}, true},
        {{"kelvor2", "-automation"}, {{"DISPLAY", ""}}, true},                    // an empty DISPLAY is none
        {{"kelvor2", "/Automation"}, {{"DISPLAY", ":5"}}, false},
        {{"kelvor2", "/Automation"}, {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{"kelvor2", "/Automation"}, {{"QT_QPA_PLATFORM", "vnc"}}, false},     // the user's choice stands
        {{"kelvor2", "/Automation", "-platform", "minimal"}, {}, false},
        {{"kelvor2"}, {}, false},                                               // interactive: a screen is needed
        {{"kelvor2", "project.orv"}, {}, false},
        {{"/Automation"}, {}, false},                                           // the program's own name
    };
    for (const Case& c : cases) {
        const auto args = KvQtApplicationArguments(static_cast<int>(c.args.size()), c.args.data(), [&](const char* name) {
            auto it = c.env.find(name);
            return it == c.env.end() ? static_cast<const char*>(nullptr) : it->second.c_str();
        });
        std::vector<std::string> expected(c.args.begin(), c.args.end());
        if (c.offscreen) {
            expected.emplace_back("-platform");
            expected.emplace_back("offscreen");
        }
        EXPECT_EQ(args, expected) << c.args.back();
    }
}

TEST(QtAppHost, TheProgramStartsWithItsMaximisedMainFrame) {
    SetAutoCheckSetting(0);  // no request to the version server
    char name[] = "kelvor2";
    char* argv[] = {name, nullptr};
    theApp.SetCommandLine(1, argv);
    ASSERT_TRUE(theApp.InitInstance());
    auto* pFrame = dynamic_cast<CMainFrame*>(static_cast<CWnd*>(theApp.m_pMainWnd));
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(theApp.IsInteractive());
    EXPECT_TRUE(pFrame->GetStyle() & WS_MAXIMIZE);

    QWidget* top = KvQtWidget(pFrame);
    ASSERT_NE(top, nullptr);
    top = top->window();
    ASSERT_TRUE(WaitUntil([&] { return top->isVisible() && top->isMaximized(); }));
    CString title;
    pFrame->GetWindowText(title);
    EXPECT_EQ(top->windowTitle().toStdString(), title.str());
    EXPECT_EQ(title, "KELVOR2 " + CSplashWnd::GetVersionText());
    EXPECT_EQ(MenuTitles(top), (QStringList{"&File", "&View", "&Help"}));

    // The four tool bars of the top share one row; the fifth is hidden on the right.
    CRect first, second, fifth;
    pFrame->GetToolBar(0)->GetWindowRect(&first);
    pFrame->GetToolBar(1)->GetWindowRect(&second);
    EXPECT_EQ(first.top, second.top);
    EXPECT_EQ(first.right, second.left);
    EXPECT_FALSE(pFrame->GetToolBar(4)->IsVisible());
    EXPECT_NE(pFrame->GetNetworkCombo(), nullptr);

    // The output bar along the bottom with its two tabs.
    COutputWnd& output = pFrame->GetOutputBar();
    EXPECT_TRUE(output.IsVisible());
    QWidget* tabs = KvQtWidget(&output.GetTabWnd().GetTabs());
    ASSERT_NE(tabs, nullptr);
    auto* tabBar = tabs->findChild<QTabBar*>();
    if (!tabBar) tabBar = qobject_cast<QTabBar*>(tabs);
    ASSERT_NE(tabBar, nullptr);
    ASSERT_EQ(tabBar->count(), 2);
    EXPECT_EQ(tabBar->tabText(0), "Command Log");
    EXPECT_EQ(tabBar->tabText(1), "Output");

    // Rows of the command log.
    AddCommandLog(theApp.GetCommandLogWnd(), 11, 1, "/work/Deck.orv");
    AddCommandLog(theApp.GetCommandLogWnd(), 7, 1, "Analytical SEA Model");
    EXPECT_EQ(output.GetCommandLog().GetRowCount(), 2);

    // The splash stands over the frame until a key is pressed; a mouse move leaves it.
    ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    Screenshot(top, "kelvor2_start_with_splash");
    pFrame->PostMessage(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    AfxPumpMessages();
    EXPECT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    pFrame->PostMessage(WM_KEYDOWN, 'A', 0);
    AfxPumpMessages();
    EXPECT_EQ(CSplashWnd::GetSplashWnd(), nullptr);
    // A click of the mouse on the splash takes it away too.
    CSplashWnd::ShowSplashScreen(pFrame);
    ASSERT_NE(CSplashWnd::GetSplashWnd(), nullptr);
    QWidget* splash = KvQtClientWidget(CSplashWnd::GetSplashWnd());
    ASSERT_NE(splash, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return splash->isVisible(); }));
    QTest::mouseClick(splash, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_TRUE(WaitUntil([&] { return CSplashWnd::GetSplashWnd() == nullptr; }));

    theApp.Output("Started.\r\n");
    EXPECT_EQ(output.GetActivePane(), COutputWnd::PANE_OUTPUT);
    Settle();
    QImage shot = Screenshot(top, "kelvor2_main_frame");
    EXPECT_GT(DistinctColours(shot), 3);

    // Closing the main frame ends the event loop; the program ends with code 0.
    pFrame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(static_cast<CWnd*>(theApp.m_pMainWnd), nullptr);
}

// The menus of a project show every popup: those of eight or more items are not taken for
// separators (a popup's state carries its item count where the separator flag lies).
TEST(QtAppHost, PopupsOfEightOrMoreItemsAreShown) {
    CMainFrame* pFrame = StartProgramOnMeasuredExample("kvapphostXXXXXX");
    ASSERT_NE(pFrame, nullptr);
    Settle();
    QWidget* top = KvQtWidget(pFrame)->window();
    auto* bar = top->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QMenu* measurement = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == "M&easurement") measurement = a->menu();
    ASSERT_NE(measurement, nullptr);
    QMetaObject::invokeMethod(measurement, "aboutToShow");
    QStringList popups;
    for (QAction* a : measurement->actions())
        if (a->menu()) popups << a->text();
    EXPECT_EQ(popups, (QStringList{"Experiment Se&ts", "Measurement P&lan", "Experimental SEA &Data", "&Velocity Data Checks"}));
}
