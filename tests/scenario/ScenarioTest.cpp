// The program's main job as an engineer does it, through the windows only: the program starts; a
// new project is made from the example model through the new-project dialog and the model-source
// dialog; an input power is defined in the data tree; the solve dialog solves it; the energies are
// opened as a table with its graph, with the power contribution, the dominant paths, the network
// diagram and the 3D window beside them; the project is saved under a new name, closed and opened
// again through File/Open, and its energies read from the energy table match those before, band
// by band. Each step saves a screenshot (scenario_NN_<step>.png).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "qt/QtTestSupport.h"
#include "app/DlgNewProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/dialogs/DlgSelectUdSubsystem.h"
#include "app/dialogs/DocumentDialogs.h"
#include "automation/server/ExternalModules.h"
#include "import/dialogs/ImportDialogs.h"
#include "platform/base/Shell.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UserInput.h"
#include "solver/dialogs/DlgModelTypeView.h"
#include "solver/dialogs/DlgSolve.h"
#include "solver/dialogs/SolverDialogs.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/DlgDataSets.h"
#include "views/DlgSelectNetwork.h"
#include "views/HSEADataGraphView.h"
#include "views/HSEADataTableFrame.h"
#include "views/HSEADataTableView.h"
#include "views/HSEADataTreeView.h"
#include "views/NetworkFrame.h"

using namespace kvqttest;
using namespace kvscenario;
namespace fs = std::filesystem;

namespace {

// The model-source dialog's template and controls.
constexpr UINT IDD_MODEL_SOURCE = 5039;
constexpr int IDC_MODEL_FILE = 4306;
constexpr int IDC_SOURCE_PATH = 4237;
constexpr int IDC_RESULT_FILES = 4520;

const std::string kModel = std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf";

std::string Shot(int nStep, const char* name) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), "scenario_%02d_%s", nStep, name);
    return buf;
}

QImage ShotOf(QWidget* w, int nStep, const char* name) {
    return Screenshot(w, Shot(nStep, name).c_str());
}

}  // namespace

TEST(Scenario, NewProjectImportSolveViewSaveAndReopen) {
    // The windows the lower layers ask for, as the program's start-up installs them.
    InstallImportDialogs();
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    InstallExternalModules();
    SetAutoCheckSetting(0);  // no request to the version server
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    std::string dir = (fs::temp_directory_path() / "kvscenario-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));

    // 1. The program starts with its main frame.
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    EXPECT_GT(DistinctColours(ShotOf(top, 1, "start")), 3);
    CMessageBoxes boxes;

    // 2. File/New: the project's name and folder, then the model file without result files.
    const std::string folder = dir + "/Deck";
    bool bNamed = false, bSourced = false, bTyped = false;
    WhenShown(CDlgNewProject::IDD, [&](CWnd& dlg) {
        Type(Widget<QLineEdit>(dlg, CDlgNewProject::IDC_NAME), "Deck");
        Type(Widget<QLineEdit>(dlg, CDlgNewProject::IDC_FOLDER), folder);
        Settle();
        ShotOf(KvQtWidget(&dlg)->window(), 2, "new_project_dialog");
        Click(dlg, IDOK);
        WhenShown(IDD_MODEL_SOURCE, [&](CWnd& src) {
            Click(src, IDC_MODEL_FILE);
            Type(Widget<QLineEdit>(src, IDC_SOURCE_PATH), kModel);
            Settle();
            EXPECT_EQ(BST_CHECKED, src.IsDlgButtonChecked(IDC_MODEL_FILE));
            EXPECT_EQ(BST_UNCHECKED, src.IsDlgButtonChecked(IDC_RESULT_FILES));
            ShotOf(KvQtWidget(&src)->window(), 3, "model_source_dialog");
            Click(src, IDOK);
            WhenShown(CDlgModelTypeView::IDD, [&](CWnd& type) {
                ShotOf(KvQtWidget(&type)->window(), 4, "model_type_dialog");
                Click(type, IDOK);
            }, &bTyped);
        }, &bSourced);
    }, &bNamed);
    frame->SendMessage(WM_COMMAND, ID_FILE_NEW, 0);
    Settle();
    ASSERT_TRUE(bNamed && bSourced);
    EXPECT_TRUE(bTyped);
    EXPECT_TRUE(fs::exists(folder + "/Deck.orv"));

    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    auto* treeView = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(treeView, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(KvQtWidget(treeView));
    ASSERT_NE(tree, nullptr);
    Settle();
    tree->expandAll();
    EXPECT_GT(DistinctColours(ShotOf(top, 5, "project_imported")), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), folder + "/Deck.orv");
    ASSERT_NE(FindItem(tree, "Analytical SEA Model"), nullptr);
    for (const char* sub : {"FLOOR", "WALL", "ROOM"}) EXPECT_NE(FindItem(tree, sub), nullptr) << sub;
    EXPECT_NE(FindItem(tree, "Loss Factor Matrix"), nullptr);

    // 3. An input power: a new input-power data set from the project's item, then the floor
    //    picked into it; its 1 W per band shown in its table.
    ClickItem(tree, {tree->topLevelItem(0)->text(0)});
    bool bCreated = false;
    WhenShown(CDlgCreateNewData::IDD, [&](CWnd& dlg) {
        Type(Widget<QLineEdit>(dlg, CDlgCreateNewData::IDC_NAME), "Floor Excitation");
        Click(dlg, CDlgCreateNewData::IDC_FIRST_KIND + 3);  // "Input power data"
        Settle();
        ShotOf(KvQtWidget(&dlg)->window(), 6, "new_input_power_data");
        Click(dlg, IDOK);
    }, &bCreated);
    frame->SendMessage(WM_COMMAND, datatree::kCmdNewUserData, 0);
    Settle();
    ASSERT_TRUE(bCreated);
    QTreeWidgetItem* powerItem = FindItemStarting(tree, "Floor Excitation");  // numbered as data sets are
    ASSERT_NE(powerItem, nullptr) << ItemTexts(tree).join(" | ").toStdString();
    const QStringList powerPath = PathOf(powerItem);
    ClickItem(tree, powerPath);
    const QStringList beforePick = ItemTexts(tree);
    frame->SendMessage(WM_COMMAND, datatree::kCmdFillUserData, 0);
    ASSERT_TRUE(WaitUntil([] { return ShownWindow(CDlgSelectUdInputPower::IDD) != nullptr; }));
    {
        CWnd& picker = *ShownWindow(CDlgSelectUdInputPower::IDD);
        Settle();
        ASSERT_TRUE(AfxUserSelectText(picker.GetDlgItem(CDlgSelectUdInputPower::IDC_SUBSYSTEM), "FLOOR-F"));
        Click(picker, CDlgSelectUdInputPower::IDC_KIND_FIRST);  // "Input power"
        Settle();
        ShotOf(KvQtWidget(&picker)->window(), 7, "input_power_picker");
        Click(picker, IDOK);
        Settle();
        Click(picker, IDCANCEL);
        Settle();
    }
    EXPECT_EQ(ShownWindow(CDlgSelectUdInputPower::IDD), nullptr);
    tree->expandAll();
    QStringList added = ItemTexts(tree);
    for (const QString& t : beforePick) added.removeOne(t);
    ASSERT_EQ(added.size(), 1) << added.join(" | ").toStdString();
    EXPECT_TRUE(added[0].contains("FLOOR")) << added[0].toStdString();
    DoubleClickItem(tree, PathOf(FindItem(tree, added[0])));
    EXPECT_GT(DistinctColours(ShotOf(top, 8, "input_power_table")), 3);
    {
        auto* powerFrame = dynamic_cast<CHSEADataTableFrame*>(frame->MDIGetActive());
        ASSERT_NE(powerFrame, nullptr);
        const auto rows = GridTexts(TableOf(powerFrame)->GetGrid());
        ASSERT_EQ(rows.size(), 12u);  // the heading and the eleven third-octave bands
        for (std::size_t r = 1; r < rows.size(); ++r) EXPECT_EQ(rows[r].at(1), "1.00E+00") << "band row " << r;
    }

    // 4. The solve dialog: the analytical model for the input-power set.
    const QStringList beforeSolve = ItemTexts(tree);
    bool bSolved = false;
    WhenShown(CDlgSolve::IDD, [&](CWnd& dlg) {
        ASSERT_TRUE(AfxUserSelectText(dlg.GetDlgItem(CDlgSolve::IDC_MODEL), "Analytical SEA Model"));
        auto* sets = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgSolve::IDC_DATA_SETS));
        ASSERT_NE(sets, nullptr);
        ASSERT_EQ(sets->GetItemCount(), 1);
        EXPECT_EQ(QString::fromUtf8(sets->GetItemText(0, 0).GetString()), powerPath.last());
        EXPECT_TRUE(sets->GetCheck(0));
        Settle();
        ShotOf(KvQtWidget(&dlg)->window(), 9, "solve_dialog");
        Click(dlg, IDOK);
    }, &bSolved);
    ClickItem(tree, {tree->topLevelItem(0)->text(0)});
    // A click in the tree makes its window the active one, where the menu's commands go.
    EXPECT_EQ(frame->MDIGetActive(), treeView->GetParentFrame());
    frame->SendMessage(WM_COMMAND, datatree::kCmdSolve, 0);
    Settle();
    ASSERT_TRUE(bSolved);
    tree->expandAll();
    QStringList results = ItemTexts(tree);
    for (const QString& t : beforeSolve) results.removeOne(t);
    EXPECT_GT(DistinctColours(ShotOf(top, 10, "solved")), 3);
    QTreeWidgetItem* resultItem = FindItemStarting(tree, "Result [Floor Excitation");
    ASSERT_NE(resultItem, nullptr) << results.join(" | ").toStdString();
    const QStringList resultPath = PathOf(resultItem);

    // 5. The result's windows. The energies: their table beside their graph.
    ASSERT_NE(ItemAt(tree, resultPath + QStringList{"Modal Energy"}), nullptr);
    DoubleClickItem(tree, resultPath + QStringList{"Modal Energy"});
    auto* energyFrame = dynamic_cast<CHSEADataTableFrame*>(frame->MDIGetActive());
    ASSERT_NE(energyFrame, nullptr);
    energyFrame->MDIMaximize();
    Settle();
    CHSEADataTableView* energyView = TableOf(energyFrame);
    auto* graphView = dynamic_cast<CHSEADataGraphView*>(energyFrame->GetSplitter().GetPane(0, CHSEADataTableFrame::kColGraph));
    ASSERT_TRUE(energyView && graphView);
    // A column per subsystem, a row per band; every energy positive and finite.
    const std::vector<std::vector<std::string>> energies = GridTexts(energyView->GetGrid());
    ASSERT_EQ(energies.size(), 12u);
    EXPECT_EQ(energies[0], (std::vector<std::string>{"Modal Energy", "FLOOR-F", "WALL-F", "ROOM-"}));
    for (std::size_t r = 1; r < energies.size(); ++r)
        for (std::size_t c = 1; c < energies[r].size(); ++c) {
            const double e = std::strtod(energies[r][c].c_str(), nullptr);
            EXPECT_TRUE(std::isfinite(e) && e > 0.0) << "band row " << r << ", column " << c << ": " << energies[r][c];
        }
    EXPECT_TRUE(CWnd::FromHandle(graphView->GetGraph())->IsWindowVisible());
    EXPECT_GT(DistinctColours(ShotOf(top, 11, "energy_table_and_graph")), 6);
    energyFrame->MDIRestore();
    Settle();

    // The power contribution and the dominant paths into the floor: each made from the result's
    // item through the subsystem picker, then opened from its own item.
    struct Analysis { UINT nCommand; int nStep; const char* picker; const char* window; };
    for (const Analysis& a : {Analysis{datatree::kCmdPowerContribution, 12, "power_contribution_picker", "power_contribution"},
                              Analysis{datatree::kCmdDominantPath, 14, "dominant_path_picker", "dominant_paths"}}) {
        SCOPED_TRACE(a.window);
        tree->expandAll();
        const QStringList before = ItemTexts(tree);
        ClickItem(tree, resultPath);
        frame->SendMessage(WM_COMMAND, a.nCommand, 0);
        ASSERT_TRUE(WaitUntil([] { return ShownWindow(CDlgSelectSubsystem::IDD) != nullptr; }));
        CWnd& picker = *ShownWindow(CDlgSelectSubsystem::IDD);
        Settle();
        ASSERT_TRUE(AfxUserSelectText(picker.GetDlgItem(CDlgSelectSubsystem::IDC_SUBSYSTEM), "FLOOR"));
        Settle();
        ShotOf(KvQtWidget(&picker)->window(), a.nStep, a.picker);
        Click(picker, IDOK);
        Settle();
        if (ShownWindow(CDlgSelectSubsystem::IDD)) Click(*ShownWindow(CDlgSelectSubsystem::IDD), IDCANCEL);
        Settle();
        tree->expandAll();
        QStringList made = ItemTexts(tree);
        for (const QString& t : before) made.removeOne(t);
        ASSERT_EQ(made.size(), 1) << made.join(" | ").toStdString();
        QTreeWidgetItem* item = FindItem(tree, made[0]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(PathOf(item->parent()), resultPath);
        CMDIChildWnd* previous = frame->MDIGetActive();
        DoubleClickItem(tree, PathOf(item));
        EXPECT_NE(frame->MDIGetActive(), previous) << "no window opened for " << made[0].toStdString();
        if (frame->MDIGetActive()) frame->MDIGetActive()->MDIMaximize();
        Settle();
        EXPECT_GT(DistinctColours(ShotOf(top, a.nStep + 1, a.window)), 4);
        if (frame->MDIGetActive()) frame->MDIGetActive()->MDIRestore();
        Settle();
    }

    // The network of the floor: added in the network list through the subsystem picker, opened,
    // and the result chosen in its data list.
    frame->SendMessage(WM_COMMAND, kCmdSelectNetwork, 0);
    ASSERT_TRUE(WaitUntil([] { return ShownWindow(CDlgSelectNetwork::IDD) != nullptr; }));
    {
        CWnd& networks = *ShownWindow(CDlgSelectNetwork::IDD);
        Settle();
        Click(networks, CDlgSelectNetwork::IDC_ADD);
        ASSERT_TRUE(WaitUntil([] { return ShownWindow(CDlgSelectSubsystem::IDD) != nullptr; }));
        CWnd& picker = *ShownWindow(CDlgSelectSubsystem::IDD);
        Settle();
        ASSERT_TRUE(AfxUserSelectText(picker.GetDlgItem(CDlgSelectSubsystem::IDC_SUBSYSTEM), "FLOOR"));
        Click(picker, IDOK);
        Settle();
        if (ShownWindow(CDlgSelectSubsystem::IDD)) Click(*ShownWindow(CDlgSelectSubsystem::IDD), IDCANCEL);
        Settle();
        auto* list = Widget<QListWidget>(networks, CDlgSelectNetwork::IDC_LIST);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text().toStdString(), "FLOOR");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        Settle();
        ShotOf(KvQtWidget(&networks)->window(), 16, "network_list");
        Click(networks, IDOK);
        Settle();
        if (ShownWindow(CDlgSelectNetwork::IDD)) Click(*ShownWindow(CDlgSelectNetwork::IDD), IDCANCEL);
        Settle();
    }
    auto* networkFrame = dynamic_cast<CNetworkFrame*>(frame->MDIGetActive());
    ASSERT_NE(networkFrame, nullptr);
    ASSERT_TRUE(AfxUserSelectText(&networkFrame->GetBar().m_wndDataList, resultPath.last().toUtf8().constData()));
    networkFrame->MDIMaximize();
    Settle();
    // The wall and the room added to the diagram from the Network menu, then laid out by level.
    for (const char* sub : {"WALL", "ROOM"}) {
        frame->SendMessage(WM_COMMAND, 2142 /* Network/Add Subsystem */, 0);
        ASSERT_TRUE(WaitUntil([] { return ShownWindow(CDlgSelectSubsystem::IDD) != nullptr; })) << sub;
        CWnd& picker = *ShownWindow(CDlgSelectSubsystem::IDD);
        Settle();
        ASSERT_TRUE(AfxUserSelectText(picker.GetDlgItem(CDlgSelectSubsystem::IDC_SUBSYSTEM), sub)) << sub;
        Click(picker, IDOK);
        Settle();
        if (ShownWindow(CDlgSelectSubsystem::IDD)) Click(*ShownWindow(CDlgSelectSubsystem::IDD), IDCANCEL);
        Settle();
    }
    frame->SendMessage(WM_COMMAND, 2229 /* Network/Level Layout */, 0);
    Settle();
    EXPECT_GT(DistinctColours(ShotOf(top, 17, "network_diagram")), 4);
    networkFrame->MDIRestore();
    Settle();

    // The 3D window of the project's model.
    CMDIChildWnd* beforeModel = frame->MDIGetActive();
    frame->SendMessage(WM_COMMAND, kCmdOpenModelView, 0);
    Settle();
    CMDIChildWnd* modelFrame = frame->MDIGetActive();
    ASSERT_NE(modelFrame, beforeModel);
    modelFrame->MDIMaximize();
    Settle();
    const QImage modelShot = ShotOf(top, 18, "model_3d");
    EXPECT_GT(DistinctColours(modelShot), 4);
    // The plates' outlines: black lines on the view's blue.
    QWidget* gl = nullptr;
    for (QWidget* w : KvQtWidget(modelFrame)->findChildren<QWidget*>())
        if (w->inherits("QOpenGLWidget")) gl = w;
    ASSERT_NE(gl, nullptr);
    int dark = 0;
    for (int y = 0; y < gl->height(); y += 2)
        for (int x = 0; x < gl->width(); x += 2) dark += qGray(PixelAt(modelShot, top, gl, QPoint(x, y))) < 40 ? 1 : 0;
    EXPECT_GT(dark, 100) << "the 3D window draws no plate";
    modelFrame->MDIRestore();
    Settle();

    // 6. File/Save Project As from the project's window, under a new name.
    const std::string savedPath = dir + "/Reopened.orv";
    ClickItem(tree, {tree->topLevelItem(0)->text(0)});
    bool bSaved = false;
    WhenFileDialog(savedPath, Shot(19, "save_as_dialog"), &bSaved);
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    Settle();
    ASSERT_TRUE(bSaved);
    ASSERT_TRUE(fs::exists(savedPath));
    CString title;
    treeView->GetParentFrame()->GetWindowText(title);
    EXPECT_EQ(title, "Reopened.orv");
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), savedPath);

    // File/Close Project: every window of the project goes.
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    Settle();
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
    auto* area = top->findChild<QMdiArea*>();
    ASSERT_NE(area, nullptr);
    EXPECT_TRUE(area->subWindowList().isEmpty());
    ShotOf(top, 20, "closed");

    // File/Open Project: the saved file.
    bool bOpened = false;
    WhenFileDialog(savedPath, Shot(21, "open_dialog"), &bOpened);
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    Settle();
    ASSERT_TRUE(bOpened);
    doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    treeView = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(treeView, nullptr);
    tree = qobject_cast<QTreeWidget*>(KvQtWidget(treeView));
    ASSERT_NE(tree, nullptr);
    Settle();
    tree->expandAll();
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), savedPath);
    // The project's item is named by its new path; the result's path below it is as before.
    const QStringList reopenedResult = QStringList{tree->topLevelItem(0)->text(0)} + resultPath.mid(1);
    ASSERT_NE(ItemAt(tree, reopenedResult), nullptr) << ItemTexts(tree).join(" | ").toStdString();
    EXPECT_GT(DistinctColours(ShotOf(top, 22, "reopened")), 3);

    // The reopened energies, band by band, as the energy table shows them.
    DoubleClickItem(tree, reopenedResult + QStringList{"Modal Energy"});
    energyFrame = dynamic_cast<CHSEADataTableFrame*>(frame->MDIGetActive());
    ASSERT_NE(energyFrame, nullptr);
    energyFrame->MDIMaximize();
    Settle();
    energyView = TableOf(energyFrame);
    ASSERT_NE(energyView, nullptr);
    EXPECT_EQ(GridTexts(energyView->GetGrid()), energies);
    EXPECT_GT(DistinctColours(ShotOf(top, 23, "reopened_energy_table")), 6);

    // The program ends with the main frame.
    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
    for (const std::string& text : boxes.Texts()) ADD_FAILURE() << "unexpected message: " << text;
    AfxSetShellOpenHandler(previousShell);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
