// The windows of the measured example as a user opens them, each checked to lie wholly on the
// screen, frame included: the data tree, the automatic hybrid process and its setup. The run
// dialog stays where the user moved it while its setup opens and closes. The suite also runs
// under a window manager (ctest's test_scenario_window_manager), which adds frames of its own.
#include <gtest/gtest.h>

#include <QScreen>
#include <QTreeWidget>
#include <filesystem>
#include <string>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "ahp/dialogs/DlgAutoHP.h"
#include "ahp/dialogs/PSheetAHPSetup.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DocumentDialogs.h"
#include "import/dialogs/ImportDialogs.h"
#include "solver/HSEAModelData.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "solver/dialogs/SolverDialogs.h"
#include "update/dialogs/DlgCreateInitModel.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"

namespace fs = std::filesystem;
using namespace kvqttest;
using namespace kvscenario;

namespace WindowsOnScreenScenarioTest_cpp {

std::string OnScreenShot(int nStep, const char* name) { return StepShot("kelvor2_on_screen", nStep, name); }

// The window that shows the widget lies wholly on the working area of its screen (a maximised
// window's inside fills it, its borders may lie beyond).
void ExpectOnScreen(QWidget* w, const char* what) {
    ASSERT_NE(w, nullptr) << what;
    QWidget* top = w->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top)) << what;
    Settle();
    const QRect frame = top->isMaximized() ? top->geometry() : top->frameGeometry();
    const QRect area = top->screen()->availableGeometry();
    EXPECT_TRUE(area.contains(frame)) << what << ": frame " << frame.x() << "," << frame.y() << " " << frame.width()
                                      << "x" << frame.height() << " on " << area.width() << "x" << area.height();
}

QTreeWidget* OnScreenTree(CHSEADataTreeView* view) { return view ? qobject_cast<QTreeWidget*>(KvQtWidget(view)) : nullptr; }

}  // namespace WindowsOnScreenScenarioTest_cpp

TEST(WindowsOnScreenScenario, TheRunDialogAndItsSetupLieOnTheScreen) {
    using namespace WindowsOnScreenScenarioTest_cpp;
    InstallImportDialogs();
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvonscreen-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path projectFile = CopyMeasuredExample(fs::path(dir) / "Example");

    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    CMessageBoxes boxes;
    ASSERT_TRUE(OpenThroughFileDialog(frame, projectFile, OnScreenShot(1, "open_dialog")));
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEAProject& project = *doc->GetProject();
    auto* treeView = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    QTreeWidget* tree = OnScreenTree(treeView);
    ASSERT_NE(tree, nullptr);
    ExpectOnScreen(tree, "data tree");
    Screenshot(KvQtWidget(frame)->window(), OnScreenShot(1, "opened").c_str());

    // A model of the example, solved with 1 W, selected in the data tree.
    bool bCreated = false;
    WhenShown(CDlgCreateInitModel::IDD, [&](CWnd& dlg) {
        ExpectOnScreen(KvQtWidget(&dlg), "initial model");
        Click(dlg, IDOK);
    }, &bCreated);
    treeView->SendMessage(WM_COMMAND, COrvaneDoc::kCmdCreateInitialModel, 0);
    Settle();
    ASSERT_TRUE(bCreated);
    CHSEAModelData* pModel = nullptr;
    for (int i = 0; i < project.GetChildCount(); ++i)
        if (auto* m = dynamic_cast<CHSEAModelData*>(project.GetChild(i))) pModel = m;
    ASSERT_NE(pModel, nullptr);
    auto selectModel = [&] {
        tree->expandAll();
        Settle();
        QTreeWidgetItem* item = FindItem(tree, QString::fromUtf8(pModel->GetName().GetString()));
        ASSERT_NE(item, nullptr);
        ClickItem(tree, PathOf(item));
    };
    selectModel();
    bool bSolved = false;
    WhenShown(CDlgSolveWith1W::IDD, [&](CWnd& dlg) {
        ExpectOnScreen(KvQtWidget(&dlg), "solve with 1 W");
        Click(dlg, IDOK);
    }, &bSolved);
    treeView->SendMessage(WM_COMMAND, datatree::kCmdSolveWith1W, 0);
    Settle();
    ASSERT_TRUE(bSolved);

    // The automatic hybrid process: on the screen although it is centred on the narrow tree.
    selectModel();
    treeView->SendMessage(WM_COMMAND, datatree::kCmdAutoHybridProcess, 0);
    Settle();
    CDlgAutoHP* pDlg = CDlgAutoHP::FindForModel(pModel);
    ASSERT_NE(pDlg, nullptr);
    QWidget* dlgWindow = KvQtWidget(pDlg)->window();
    ExpectOnScreen(dlgWindow, "automatic hybrid process");
    Screenshot(dlgWindow, OnScreenShot(2, "run_dialog").c_str());

    // Moved by the user, it stays there while its setup opens and closes.
    const QPoint movedTo = dlgWindow->screen()->availableGeometry().topLeft() + QPoint(40, 30);
    dlgWindow->move(movedTo);
    Settle();
    const QPoint placed = dlgWindow->pos();
    bool bSetupShown = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] {
            CWnd* p = CWnd::GetActiveWindow();
            return p && dynamic_cast<CPSheetAHPSetup*>(p) && KvQtWidget(p) && KvQtWidget(p)->isVisible();
        }));
        auto* sheet = dynamic_cast<CPSheetAHPSetup*>(CWnd::GetActiveWindow());
        bSetupShown = true;
        ExpectOnScreen(KvQtWidget(sheet), "setup");
        Screenshot(KvQtWidget(sheet)->window(), OnScreenShot(3, "setup").c_str());
        sheet->PressButton(PSBTN_CANCEL);
    });
    Click(*pDlg, CDlgAutoHP::IDC_SETUP);
    Settle();
    EXPECT_TRUE(bSetupShown);
    EXPECT_EQ(dlgWindow->pos(), placed);
    ExpectOnScreen(dlgWindow, "automatic hybrid process after its setup");

    pDlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    Settle();
    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
}
