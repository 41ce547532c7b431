// The windows of the measured example's model reached from the menus only, with the pointer of the
// X server (xdotool moves it and clicks, as a person does; no command is sent by its id): a copy of
// the example is opened; the pointer on a tool-bar button shows its tips; the initial SEA model is
// made and solved with 1 W from the Model menu; with the new model selected in the data tree, the
// Model menu opens the update log, the error table, the global CLF table, the CLF dip table, a
// coherence table, the CLF modification settings and the slave experiment pairs; View > Networks
// opens the floor's network window, where the 1 W result is chosen in the bar and Network > Manual
// Hybrid Process opens the process. Each window is saved as a screenshot
// (menu_windows_NN_<window>.png).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/Dialog.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/MeasuredExampleCopy.h"
#include "update/MHPProcess.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/data/NetworkDiagram.h"
#include "views/ProgramServices.h"

namespace MenuWindowsScenarioTest_cpp {

using namespace kvscenario;
namespace fs = std::filesystem;

std::string Shot(int nStep, const char* name) { return StepShot("menu_windows", nStep, name); }

// The pointer of the X server moved to the widget's point, then a click of its left button.
void XClick(QWidget* w, QPoint local) {
    const QPoint at = w->mapToGlobal(local);
    const std::string cmd = "xdotool mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

// The pointer of the X server moved onto the widget's point.
void XMove(QWidget* w, QPoint local) {
    const QPoint at = w->mapToGlobal(local);
    const std::string cmd = "xdotool mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y());
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

std::set<QWidget*> ShownTops() {
    std::set<QWidget*> tops;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !qobject_cast<QMenu*>(w) && !qobject_cast<QMessageBox*>(w)) tops.insert(w);
    return tops;
}

// Once a top-level window that was not up before shows: its screenshot, then it is closed as
// its close box does (a modal one ends its loop). *pShown tells whether it came.
void WhenNewWindow(std::set<QWidget*> before, std::string shot, bool* pShown, int nTries = 500) {
    QTimer::singleShot(20, [=] {
        for (QWidget* w : ShownTops()) {
            if (before.count(w)) continue;
            Settle();
            EXPECT_GT(DistinctColours(Screenshot(w, shot.c_str())), 3) << shot;
            *pShown = true;
            if (CWnd* pWnd = KvQtWindowOf(w)) pWnd->SendMessage(WM_CLOSE);
            else w->close();
            return;
        }
        if (nTries > 0) WhenNewWindow(before, shot, pShown, nTries - 1);
        else ADD_FAILURE() << "no window came up for " << shot;
    });
}

// Clicks the menu bar's menu of that title, then the items of the path in it and its popups.
void ClickMenuPath(QWidget* top, const QStringList& path) {
    auto* bar = top->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* title = FindMenuAction(bar, path.front());
    ASSERT_NE(title, nullptr) << path.front().toStdString();
    XClick(bar, bar->actionGeometry(title).center());
    QMenu* menu = title->menu();
    ASSERT_NE(menu, nullptr);
    for (int i = 1; i < path.size(); ++i) {
        ASSERT_TRUE(WaitUntil([&] { return menu->isVisible(); })) << path[i - 1].toStdString() << " did not open";
        Settle();
        QAction* item = FindMenuAction(menu, path[i]);
        ASSERT_NE(item, nullptr) << path[i].toStdString();
        ASSERT_TRUE(item->isEnabled()) << path.join(" > ").toStdString() << " is disabled";
        XClick(menu, menu->actionGeometry(item).center());
        if (item->menu()) menu = item->menu();
    }
}

// Opens the window by the menu path and takes its screenshot.
void OpenByMenu(QWidget* top, const QStringList& path, const std::string& shot) {
    bool bShown = false;
    WhenNewWindow(ShownTops(), shot, &bShown);
    ClickMenuPath(top, path);
    ASSERT_TRUE(WaitUntil([&] { return bShown; }, 10000)) << path.join(" > ").toStdString();
    Settle();
}

// Runs the step once a new window is up (a dialog the menu opened), from the event loop.
void WhenNewDialog(std::set<QWidget*> before, std::function<void(CWnd&)> step, bool* pDone, int nTries = 500) {
    QTimer::singleShot(20, [=] {
        for (QWidget* w : ShownTops()) {
            CWnd* pWnd = before.count(w) ? nullptr : KvQtWindowOf(w);
            if (!pWnd) continue;
            Settle();
            step(*pWnd);
            *pDone = true;
            return;
        }
        if (nTries > 0) WhenNewDialog(before, step, pDone, nTries - 1);
        else ADD_FAILURE() << "no dialog came up";
    });
}

// A click on the dialog's button with the pointer.
void XClickButton(CWnd& dlg, int nID) {
    QWidget* button = KvQtWidget(dlg.GetDlgItem(nID));
    ASSERT_NE(button, nullptr) << nID;
    XClick(button, button->rect().center());
}

QTreeWidget* ProjectTree(CView* view) { return view ? qobject_cast<QTreeWidget*>(KvQtWidget(view)) : nullptr; }

}  // namespace MenuWindowsScenarioTest_cpp

TEST(MenuWindowsScenario, TheModelWindowsOpenFromTheMenus) {
    using namespace MenuWindowsScenarioTest_cpp;
    InstallProgramServices();
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvmenuwindows-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path measured = kvtest::CopyMeasuredExample(fs::path(dir) / "Example");

    CMainFrame* frame = StartProgram(measured.string());
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    top->raise();
    top->activateWindow();
    CMessageBoxes boxes;
    // The slave experiment pairs ask first whether to choose them; the manual process says so
    // when the project has no target subsystems (it opens all the same).
    CString strAskPairs, strNoTargets;
    strAskPairs.LoadString(datatree::kMsgAskSlaveExpPairs);
    strNoTargets.LoadString(CMHPProcess::IDS_NO_TARGETS);
    boxes.Answer(strAskPairs.str(), QMessageBox::Yes);
    boxes.Allow(strNoTargets.str());
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEAProject& project = *doc->GetProject();
    QTreeWidget* tree = ProjectTree(doc->FindDataTreeView());
    ASSERT_NE(tree, nullptr);
    Settle();

    // 0. The pointer on the Tools bar's Create Initial SEA Model button: its tool tip is the
    //    command's name, and the status bar shows its description until the pointer leaves.
    CToolBar* pTools = frame->GetToolBar(3);
    ASSERT_NE(pTools, nullptr);
    const int nButton = pTools->CommandToIndex(COrvaneDoc::kCmdCreateInitialModel);
    ASSERT_GE(nButton, 0);
    const QList<QToolButton*> buttons = KvQtWidget(pTools)->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_GT(buttons.size(), nButton);
    QToolButton* button = buttons[nButton];
    CString strTip, strStatus;
    ASSERT_TRUE(AfxGetCommandTips(COrvaneDoc::kCmdCreateInitialModel, strTip, strStatus));
    EXPECT_EQ(button->toolTip().toStdString(), strTip.str());
    CString strShown;
    XMove(button, button->rect().center());
    EXPECT_TRUE(WaitUntil([&] {
        frame->GetMessageBar()->GetWindowText(strShown);
        return strShown == strStatus;
    })) << strShown.str();
    Screenshot(top, Shot(0, "tool_bar_tip").c_str());
    XMove(tree->viewport(), tree->viewport()->rect().center());
    EXPECT_TRUE(WaitUntil([&] {
        frame->GetMessageBar()->GetWindowText(strShown);
        return strShown == "Ready";
    })) << strShown.str();

    // 1. Model > Create Initial SEA Model... and OK: the measured data's Hybrid SEA model.
    auto hybridModels = [&] {
        std::vector<CHSEAModelData*> models;
        for (int i = 0; i < project.GetChildCount(); i++)
            if (auto* p = dynamic_cast<CHSEAModelData*>(project.GetChild(i))) models.push_back(p);
        return models;
    };
    const std::size_t nBefore = hybridModels().size();
    bool bCreated = false;
    WhenNewDialog(ShownTops(), [&](CWnd& dlg) {
        Screenshot(KvQtWidget(&dlg)->window(), Shot(1, "initial_model").c_str());
        XClickButton(dlg, IDOK);
    }, &bCreated);
    ClickMenuPath(top, {"Model", "Create Initial SEA Model..."});
    ASSERT_TRUE(WaitUntil([&] { return hybridModels().size() > nBefore; }, 60000));
    ASSERT_TRUE(bCreated);
    CHSEAModelData* pModel = hybridModels().back();

    // 2. The model selected with a click in the data tree; Model > Solve with 1 W... and OK.
    //    A model already selected is not clicked again: that click would edit its name.
    auto selectModel = [&] {
        tree->expandAll();
        Settle();
        QTreeWidgetItem* item = FindItem(tree, QString::fromUtf8(pModel->GetName().GetString()));
        ASSERT_NE(item, nullptr);
        tree->scrollToItem(item);
        if (tree->currentItem() == item && tree->selectedItems() == QList<QTreeWidgetItem*>{item}) return;
        XClick(tree->viewport(), tree->visualItemRect(item).center());
        Settle();
    };
    ASSERT_NO_FATAL_FAILURE(selectModel());
    bool bSolved = false;
    const int nResults = project.GetChildCount();
    WhenNewDialog(ShownTops(), [&](CWnd& dlg) {
        Screenshot(KvQtWidget(&dlg)->window(), Shot(2, "solve_with_1w").c_str());
        XClickButton(dlg, IDOK);
    }, &bSolved);
    ClickMenuPath(top, {"Model", "Solve with 1 W..."});
    ASSERT_TRUE(WaitUntil([&] { return bSolved && project.GetChildCount() > nResults; }, 60000));
    Settle();

    // 3. The model's windows from the Model menu.
    struct Step {
        QStringList path;
        const char* name;
    };
    const std::vector<Step> steps = {
        {{"Model", "Update Log"}, "update_log"},
        {{"Model", "Error Table"}, "error_table"},
        {{"Model", "Global CLF Table"}, "global_clf_table"},
        {{"Model", "CLF Dip Table"}, "clf_dip_table"},
        {{"Model", "Coherence Tables", "Loss-Factor Experiments"}, "coherence_table"},
        {{"Model", "CLF Modification Settings..."}, "clf_modification_settings"},
        {{"Model", "Slave Experiment Pairs..."}, "slave_experiment_pairs"},
    };
    int nStep = 3;
    for (const Step& step : steps) {
        ASSERT_NO_FATAL_FAILURE(selectModel());
        ASSERT_NO_FATAL_FAILURE(OpenByMenu(top, step.path, Shot(nStep++, step.name)));
    }

    // 4. View > Networks... and Open on the floor's network; the 1 W result chosen in the bar's
    //    list; Network > Manual Hybrid Process.
    bool bChosen = false;
    WhenNewDialog(ShownTops(), [&](CWnd& dlg) {
        auto* list = qobject_cast<QListWidget*>(KvQtWidget(dlg.GetDlgItem(4589)));
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem*> found = list->findItems("FLOOR", Qt::MatchStartsWith);
        ASSERT_FALSE(found.isEmpty());
        XClick(list->viewport(), list->visualItemRect(found.first()).center());
        Settle();
        XClickButton(dlg, IDOK);
    }, &bChosen);
    ClickMenuPath(top, {"View", "Networks..."});
    ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<CNetworkFrame*>(frame->MDIGetActive()) != nullptr; }, 10000));
    auto* pNetwork = dynamic_cast<CNetworkFrame*>(frame->MDIGetActive());
    ASSERT_NE(pNetwork, nullptr);
    Settle();
    auto* combo = qobject_cast<QComboBox*>(KvQtWidget(pNetwork->GetBar().GetDlgItem(kNetworkDataListId)));
    ASSERT_NE(combo, nullptr);
    XClick(combo, combo->rect().center());
    ASSERT_TRUE(WaitUntil([&] { return combo->view()->isVisible(); }));
    Settle();
    int nRow = -1;
    for (int i = 0; i < combo->count() && nRow < 0; i++)
        if (combo->itemText(i).startsWith("1W Result [FLOOR")) nRow = i;
    ASSERT_GE(nRow, 0) << "no result in the network's list";
    XClick(combo->view()->viewport(), combo->view()->visualRect(combo->model()->index(nRow, 0)).center());
    ASSERT_TRUE(WaitUntil([&] { return dynamic_cast<CHSEAResultData*>(pNetwork->GetNetworkDocument()->GetCurrentData()) != nullptr; }));
    Settle();
    ASSERT_NO_FATAL_FAILURE(OpenByMenu(top, {"Network", "Manual Hybrid Process..."}, Shot(nStep++, "manual_hybrid_process")));

    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    for (const std::string& text : boxes.Unexpected()) ADD_FAILURE() << "unexpected message: " << text;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
