// The measurement commands of the measured example as a user reaches them, by clicks on menus:
// the example with its measured data is opened; in the measurement window of its first run the
// Properties of a channel edit its sensor's model text, which the window saves into the run's
// measured data file, and the Properties of the measured project open the experiment's sheet; the
// window's menu and the main menu open the box list; in the data tree the result's context menu
// runs the cavity power and input contributions and the comparison with the experimental
// energies. Each window and menu is saved as a screenshot (commands_NN_<step>.png).
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "app/dialogs/DlgSelectItems.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/dialogs/DocumentDialogs.h"
#include "daq/Sensor.h"
#include "daq/dialogs/DlgQBXConnection.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "expsea/HSEADaqData.h"
#include "expsea/dialogs/DlgSelectDataByVD.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/sheets/DlgExpProperty.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "platform/base/Shell.h"
#include "platform/ui/UserInput.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/dialogs/DlgSelectSPLErrIP.h"
#include "update/dialogs/DlgCavSplErr.h"
#include "update/dialogs/DlgExpClfCheck.h"
#include "update/dialogs/DlgVDConsistTable.h"
#include "core/SubsystemTable.h"
#include "app/IPSSList.h"
#include "solver/dialogs/SolverDialogs.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/DlgCavPcView.h"
#include "views/HSEADataTreeView.h"

namespace MeasurementCommandsScenarioTest_cpp {

using namespace kvscenario;

std::string Shot(int nStep, const char* name) { return StepShot("commands", nStep, name); }

QString Plain(QString text) {
    text = text.section('\t', 0, 0);
    text.remove('&');
    return text;
}

QAction* FindAction(QWidget* menu, const QString& text) {
    for (QAction* a : menu->actions())
        if (Plain(a->text()) == text) return a;
    return nullptr;
}

// Once a popup menu is up: a screenshot, then a click on its item of that text (the item must be
// enabled). *pDone tells whether it was clicked.
void WhenPopup(const QString& item, const std::string& shot, bool* pDone, int nTries = 250) {
    QTimer::singleShot(20, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            if (nTries > 0) WhenPopup(item, shot, pDone, nTries - 1);
            else ADD_FAILURE() << "no menu came up for " << item.toStdString();
            return;
        }
        Settle();
        Screenshot(menu, shot.c_str());
        QAction* a = FindAction(menu, item);
        if (!a || !a->isEnabled()) {
            ADD_FAILURE() << "the menu has no enabled item " << item.toStdString();
            menu->close();
            return;
        }
        *pDone = true;
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
    });
}

// Clicks the menu of that title in the window's menu bar, then the item.
void ClickMenuBar(QWidget* top, const QString& title, const QString& item, const std::string& shot) {
    auto* bar = top->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* menuAction = FindAction(bar, title);
    ASSERT_NE(menuAction, nullptr) << title.toStdString();
    bool bClicked = false;
    WhenPopup(item, shot, &bClicked);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menuAction).center());
    ASSERT_TRUE(WaitUntil([&] { return bClicked; }));
    Settle();
}

// A right click on the tree's item, as the window system hands it to the tree.
void RightClick(QTreeWidget* tree, const QStringList& path) {
    const QPoint at = ItemCentre(tree, path);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
    QApplication::sendEvent(tree->viewport(), &event);
}

// Right-clicks the tree's item and clicks the context menu's item.
void ClickContextMenu(QTreeWidget* tree, const QStringList& path, const QString& item, const std::string& shot) {
    ClickItem(tree, path);
    bool bClicked = false;
    WhenPopup(item, shot, &bClicked);
    RightClick(tree, path);
    ASSERT_TRUE(WaitUntil([&] { return bClicked; }));
    Settle();
}

}  // namespace MeasurementCommandsScenarioTest_cpp

TEST(MeasurementCommandsScenario, PropertiesBoxListAndResultCommandsAreReachedByMenus) {
    using namespace MeasurementCommandsScenarioTest_cpp;
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    SetAutoCheckSetting(0);
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    std::string dir = (fs::temp_directory_path() / "kvcommands-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path examples = fs::path(KV_SOURCE_DIR) / "examples";
    fs::create_directories(fs::path(dir) / "ExpData");
    const std::string projectPath = dir + "/two_plates_room_acquired.orv";
    fs::copy_file(examples / "two_plates_room_acquired.orv", projectPath);
    for (const auto& entry : fs::directory_iterator(examples / "ExpData"))
        fs::copy_file(entry.path(), fs::path(dir) / "ExpData" / entry.path().filename());

    // 1. The program starts; File/Open the copy of the measured example.
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    CMessageBoxes boxes;
    boxes.Allow("Connect to the acquisition boxes now?");
    bool bOpened = false;
    WhenFileDialog(projectPath, Shot(1, "open_dialog"), &bOpened);
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    Settle();
    ASSERT_TRUE(bOpened);
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    auto* treeView = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    QTreeWidget* tree = TreeWidget(treeView);
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    Settle();

    // 2. The measurement window of the first measured run, as the tree opens it.
    auto* pRun = dynamic_cast<CDAQExperiment*>(
        FirstOf(doc->GetProject(), [](CMElement* p) { return dynamic_cast<CDAQExperiment*>(p) != nullptr; }));
    ASSERT_NE(pRun, nullptr);
    treeView->SendMessage(datatree::kMsgOpenDaqExperiment, 0, reinterpret_cast<LPARAM>(pRun->GetParent()));
    Settle();
    auto* expFrame = dynamic_cast<CExpFrame*>(frame->MDIGetActive());
    ASSERT_NE(expFrame, nullptr);
    expFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    Settle();
    CExpTreeView* expTree = expFrame->GetTreeView();
    ASSERT_NE(expTree, nullptr);
    CExpDoc* expDoc = expTree->GetDocument();
    QTreeWidget* expItems = TreeWidget(expTree);
    ASSERT_NE(expItems, nullptr);
    expItems->expandAll();
    Settle();
    EXPECT_GT(DistinctColours(Screenshot(top, Shot(2, "measurement_window").c_str())), 3);

    // 3. Properties of a channel: the sensor's model text is edited; the window saves it into the
    //    run's measured data file.
    auto* pChannel = dynamic_cast<CExpData*>(
        FirstOf(expDoc->GetProject(0), [](CMElement* p) { return dynamic_cast<CExpData*>(p) != nullptr; }));
    ASSERT_NE(pChannel, nullptr);
    QTreeWidgetItem* channelItem = FindItem(expItems, QString::fromUtf8(pChannel->GetName().GetString()));
    ASSERT_NE(channelItem, nullptr);
    ClickItem(expItems, PathOf(channelItem));
    ASSERT_EQ(expTree->GetCurrentElement(), pChannel);
    bool bSensor = false;
    WhenShown(CDlgSensorProperty::IDD, [&](CWnd& dlg) {
        Type(Widget<QLineEdit>(dlg, CDlgSensorProperty::IDC_MODEL), "Scenario model 127");
        Screenshot(KvQtWidget(&dlg)->window(), Shot(3, "channel_sensor").c_str());
        Click(dlg, IDOK);
    }, &bSensor);
    ClickMenuBar(top, "Measurement", "Properties...", Shot(3, "measurement_menu"));
    ASSERT_TRUE(WaitUntil([&] { return bSensor; }));
    Settle();
    EXPECT_EQ(pChannel->GetSensor()->m_strModel, CString("Scenario model 127"));
    EXPECT_TRUE(expDoc->IsModified());
    ASSERT_TRUE(expDoc->OnSaveDocument(nullptr));
    {
        const CString strFile = pRun->FindDAQFile(FALSE);
        std::ifstream in(strFile.GetString(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(bytes.find("Scenario model 127"), std::string::npos) << strFile.GetString();
    }

    // 4. Properties of the measured project: the experiment's property sheet, closed unchanged.
    QTreeWidgetItem* projectItem = expItems->topLevelItem(0);
    ASSERT_NE(projectItem, nullptr);
    ClickItem(expItems, PathOf(projectItem));
    bool bSheet = false;
    WhenShown(CDlgExpProperty::IDD, [&](CWnd& dlg) {
        Screenshot(KvQtWidget(&dlg)->window(), Shot(4, "experiment_properties").c_str());
        Click(dlg, IDCANCEL);
    }, &bSheet);
    ClickMenuBar(top, "Measurement", "Properties...", Shot(4, "measurement_menu"));
    ASSERT_TRUE(WaitUntil([&] { return bSheet; }));
    Settle();

    // 5. The box list from the measurement window's menu, then, with the data tree's window
    //    active, from the main menu.
    for (int nStep : {5, 6}) {
        if (nStep == 6) {
            frame->MDIActivate(treeView->GetParentFrame());
            Settle();
        }
        bool bBoxes = false;
        WhenShown(CDlgQBXConnection::IDD, [&](CWnd& dlg) {
            Screenshot(KvQtWidget(&dlg)->window(), Shot(nStep, "box_list").c_str());
            Click(dlg, IDOK);
        }, &bBoxes);
        ClickMenuBar(top, nStep == 5 ? "Acquisition" : "Measurement", "Acquisition Boxes...", Shot(nStep, "box_menu"));
        ASSERT_TRUE(WaitUntil([&] { return bBoxes; }));
        Settle();
    }

    // 6. The result's context menu: cavity power contributions, input contributions and the
    //    comparison with the experimental energies, each after the cavity is picked.
    CMElement* pResult = FirstOf(doc->GetProject(), [](CMElement* p) { return dynamic_cast<CHSEAResultData*>(p); });
    ASSERT_NE(pResult, nullptr);
    tree->expandAll();
    const QStringList resultPath = PathOf(FindItem(tree, QString::fromUtf8(pResult->GetName().GetString())));
    struct Step {
        int nStep;
        const char* item;
        const char* name;
    } const steps[] = {{7, "Cavity Power Contributions...", "power_contributions"},
                       {8, "Cavity Input Contributions...", "input_contributions"},
                       {9, "Compare with Experimental Energies...", "compare_experiment"}};
    for (const Step& s : steps) {
        bool bPicked = false;
        WhenShown(CDlgSelectSubsystem::IDD, [&](CWnd& picker) {
            ASSERT_TRUE(AfxUserSelectText(picker.GetDlgItem(CDlgSelectSubsystem::IDC_SUBSYSTEM), "ROOM"));
            Screenshot(KvQtWidget(&picker)->window(), Shot(s.nStep, (std::string(s.name) + "_picker").c_str()).c_str());
            if (s.nStep == 9) {
                // The measured data to compare with come next: the first one offered is taken.
                WhenShown(CDlgSelectItems::IDD, [&](CWnd& choose) {
                    const BOOL bOffered = AfxUserSelect(choose.GetDlgItem(CDlgSelectItems::IDC_ITEMS), 0);
                    Settle();
                    Screenshot(KvQtWidget(&choose)->window(), Shot(s.nStep, "compare_choice").c_str());
                    Click(choose, bOffered ? IDOK : IDCANCEL);
                });
            }
            Click(picker, IDOK);
        }, &bPicked);
        ClickContextMenu(tree, resultPath, s.item, Shot(s.nStep, "result_menu"));
        ASSERT_TRUE(WaitUntil([&] { return bPicked; })) << s.name;
        Settle();
        if (s.nStep < 9) {
            CWnd* pView = ShownWindow(CDlgCavPcView::IDD);
            ASSERT_NE(pView, nullptr) << s.name;
            EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pView)->window(), Shot(s.nStep, s.name).c_str())), 3);
        } else {
            EXPECT_GT(DistinctColours(Screenshot(top, Shot(s.nStep, s.name).c_str())), 3);
        }
    }
    CDlgCavPcView::CloseInstance();
    Settle();

    // 7. The cavity SPL error of input powers from the Hybrid SEA model's context menu: the room
    //    is the target (the example names none, so it is made one), the input-power set's
    //    result is taken as it is, and the table shows the room for it.
    CMElement* pHybrid = FirstOf(doc->GetProject(), [](CMElement* p) { return dynamic_cast<CHSEAModelData*>(p); });
    ASSERT_NE(pHybrid, nullptr);
    {
        CHSEASubsystemTable targets;
        doc->GetProject()->GetInputGroups()->GetTargetSubsystems(targets);
        if (targets.Find("ROOM") < 0) doc->GetProject()->GetInputGroups()->AddTargetSubsystem("ROOM");
    }
    bool bSets = false;
    WhenShown(CDlgSelectSPLErrIP::IDD, [&](CWnd& dlg) {
        Screenshot(KvQtWidget(&dlg)->window(), Shot(10, "spl_error_sets").c_str());
        Click(dlg, IDOK);
    }, &bSets);
    boxes.Answer("Solve the existing results again", QMessageBox::No);
    tree->expandAll();
    Settle();
    ClickContextMenu(tree, PathOf(FindItem(tree, QString::fromUtf8(pHybrid->GetName().GetString()))),
                     "Cavity SPL Error of Input Powers...", Shot(10, "model_menu"));
    ASSERT_TRUE(WaitUntil([&] { return bSets; }));
    Settle();
    CWnd* pSplTable = ShownWindow(CDlgCavSplErr::IDD);
    ASSERT_NE(pSplTable, nullptr);
    EXPECT_EQ(CDlgCavSplErr::GetInstance() ? CDlgCavSplErr::GetInstance()->GetCavity() : CString(), "ROOM");
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pSplTable)->window(), Shot(10, "spl_error_table").c_str())), 2);
    CDlgCavSplErr::CloseInstance();
    Settle();

    // 8. The experimental CLF check of the Hybrid SEA model for the room, from the same menu.
    bool bTarget = false;
    WhenShown(CDlgSelectSubsystem::IDD, [&](CWnd& picker) {
        ASSERT_TRUE(AfxUserSelectText(picker.GetDlgItem(CDlgSelectSubsystem::IDC_SUBSYSTEM), "ROOM"));
        Screenshot(KvQtWidget(&picker)->window(), Shot(11, "clf_check_target").c_str());
        Click(picker, IDOK);
    }, &bTarget);
    ClickContextMenu(tree, PathOf(FindItem(tree, QString::fromUtf8(pHybrid->GetName().GetString()))),
                     "Experimental CLF Check...", Shot(11, "model_menu"));
    ASSERT_TRUE(WaitUntil([&] { return bTarget; }));
    Settle();
    CDlgExpClfCheck* pCheck = CDlgExpClfCheck::FindForModel(dynamic_cast<CHSEAModelData*>(pHybrid));
    ASSERT_NE(pCheck, nullptr);
    EXPECT_GT(pCheck->GetGrid().GetRows(), 1);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pCheck)->window(), Shot(11, "clf_check").c_str())), 2);
    CDlgExpClfCheck::CloseForModel(dynamic_cast<CHSEAModelData*>(pHybrid));
    Settle();

    // 9. The response spectra of the first measured run, to switch its local points, opened on
    //    the experimental data and shown for the run clicked then: the legend tells the source's
    //    points from the response's.
    CHSEADaqData* pDaqData = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(pDaqData, nullptr);
    ClickItem(tree, PathOf(FindItem(tree, QString::fromUtf8(pDaqData->GetName().GetString()))));
    Settle();
    treeView->SendMessage(WM_COMMAND, datatree::kCmdSelectDataByVD, 0);
    Settle();
    CDlgSelectDataByVD* pSelect = CDlgSelectDataByVD::GetInstance();
    ASSERT_NE(pSelect, nullptr);
    ClickItem(tree, PathOf(FindItem(tree, QString::fromUtf8(pRun->GetName().GetString()))));
    Settle();
    EXPECT_EQ(pSelect->GetExperiment(), pRun);
    CPesgo& spectra = pSelect->GetGraph();
    for (int i = 0; i < spectra.GetSubsets(); ++i)
        for (int j = 0; j < i; ++j) EXPECT_NE(spectra.GetSubsetLabels(i), spectra.GetSubsetLabels(j)) << i << " " << j;
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pSelect)->window(), Shot(12, "response_spectra").c_str())), 2);
    CDlgSelectDataByVD::CloseInstance();
    Settle();

    // 10. The switch table of the local points ("Local Point Switches") on the experimental
    //     data: the experiment column shows "<experiment> - <run>" whole.
    ClickItem(tree, PathOf(FindItem(tree, QString::fromUtf8(pDaqData->GetName().GetString()))));
    Settle();
    treeView->SendMessage(WM_COMMAND, datatree::kCmdVDConsistencyTable, 0);
    Settle();
    CDlgVDConsistTable* pSwitches = CDlgVDConsistTable::GetInstance();
    ASSERT_NE(pSwitches, nullptr);
    EXPECT_GT(pSwitches->GetGrid().GetRows(), 1);
    EXPECT_GT(pSwitches->GetGrid().GetColWidth(0), 1000);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pSwitches)->window(), Shot(13, "local_point_switches").c_str())), 2);
    CDlgVDConsistTable::CloseInstance();
    Settle();

    // The measurement window closes with the program, its results not computed again.
    boxes.Answer("Compute the SEA parameters", QMessageBox::No);
    boxes.Answer("Open the experiment data management?", QMessageBox::No);
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();
    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    AfxSetShellOpenHandler(previousShell);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
