// A first measurement in a new project, as an engineer makes it through the menus and windows:
// File > New Project... makes the project from the example model (it holds its experimental SEA
// data at once); the sensors are entered in Measurement > Sensors... and put at the plates' local
// points in Measurement > Assign Sensors...; the simulated box is added in Measurement >
// Acquisition Boxes... and its terminal units read in Measurement > Terminal Units...; Add
// Experiment Set... and the set's Add Experiment... make the power-injection experiment between
// the plates; View > Networks... adds the floor's network; a plan is made in the plan list, the
// plates added to it from the floor's network (its context menu's Add to the Plan), and put into
// effect; Measure... opens the new-experiment sheet, whose sensors come from the plan (its Sensor
// table... offers the units' bundles), and the measurement window, where a run is acquired on
// the simulated box, which plays the structure the project's analytical model describes (every
// point settles after its taps, the data check flags nothing); with the power injection method
// chosen, closing the window computes the run's SEA parameters, whose CLFs are the model's;
// Recalculate Experiments... makes the measured CLF/DLF matrix; the project is saved, closed and
// opened again with its plan, sensors and run, and Check Missing Data Files lists nothing. The
// program's services are installed as the program installs them. Each step saves a screenshot
// (new_measure_NN_<step>.png). The boxes' clock passes settling and record times at once.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "app/DlgNewProject.h"
#include "app/DlgWarningBox.h"
#include "app/EditLogWnd.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "daq/DaqTestSupport.h"
#include "daq/MultiQBXInterface.h"
#include "daq/QBXSensorMap.h"
#include "daq/QtuChDB.h"
#include "daq/Sensor.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgAssignSensors.h"
#include "daq/dialogs/DlgDAQConfig.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "daq/dialogs/DlgExpPlanMap.h"
#include "daq/dialogs/DlgExpPlanSubsystems.h"
#include "daq/dialogs/DlgQBXConnection.h"
#include "daq/dialogs/DlgRegQBXQtu.h"
#include "daq/dialogs/DlgSensorPickers.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "daq/dialogs/DlgSubsystemSensorTable.h"
#include "core/HSEAClfFunction.h"
#include "core/OctaveManager.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/dialogs/DlgAddExp.h"
#include "expsea/dialogs/DlgAutoDaqRecalc.h"
#include "measure/DAQExperiment.h"
#include "measure/DaqDataCheck.h"
#include "measure/DAQOptions.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/acquisition/FormProgress.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/sheets/DlgDaqPicture.h"
#include "measure/dialogs/sheets/DlgExpProperty2.h"
#include "platform/base/Shell.h"
#include "platform/daqbox/SimBoxServer.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "solver/ASEAModelData.h"
#include "solver/dialogs/DlgModelTypeView.h"
#include "views/DataTreeCommands.h"
#include "views/ProgramServices.h"
#include "views/DlgSelectNetwork.h"
#include "views/HSEADataTreeView.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/NetworkDiagram.h"

namespace NewProjectMeasurementScenarioTest_cpp {

using namespace kvscenario;

// The model-source dialog's template and controls.
constexpr UINT IDD_MODEL_SOURCE = 5039;
constexpr int IDC_MODEL_FILE = 4306;
constexpr int IDC_SOURCE_PATH = 4237;

std::string Shot(int nStep, const char* name) { return StepShot("new_measure", nStep, name); }
QImage ShotOf(QWidget* w, int nStep, const char* name) { return Screenshot(w, Shot(nStep, name).c_str()); }

// The item at the path of the main window's menu bar, its menus opened as a click opens them (so
// that their items take their states): it must be enabled; then it is chosen. A dialog it opens
// runs its modal loop in here, so the steps that answer it are set up before.
void ChooseMenu(QWidget* top, const QStringList& path) {
    auto* bar = top->findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    QAction* item = FindMenuAction(bar, path.front());
    ASSERT_NE(item, nullptr) << path.front().toStdString();
    for (int i = 1; i < path.size(); ++i) {
        QMenu* menu = item->menu();
        ASSERT_NE(menu, nullptr) << path[i - 1].toStdString();
        emit menu->aboutToShow();
        item = FindMenuAction(menu, path[i]);
        ASSERT_NE(item, nullptr) << path[i].toStdString();
    }
    ASSERT_TRUE(item->isEnabled()) << path.join(" > ").toStdString() << " is disabled";
    item->trigger();
    Settle();
}

// A command of the data tree's context menus, through the main frame as the menu sends it: its
// update handler must enable it first.
void SendCommand(CFrameWnd* pFrame, UINT nID) {
    struct CState : CCmdUI {
        BOOL bEnabled = TRUE;
        void Enable(BOOL bOn) override {
            bEnabled = bOn;
            m_bEnableChanged = TRUE;
        }
    } state;
    state.m_nID = nID;
    state.DoUpdate(pFrame, TRUE);
    ASSERT_TRUE(state.bEnabled) << "command " << nID << " is disabled";
    pFrame->SendMessage(WM_COMMAND, nID, 0);
    Settle();
}

// Once a popup menu is up: the items of the path chosen in it and its submenus (each must be
// enabled), after a screenshot. *pDone tells whether the last one was chosen.
void WhenPopupPath(QStringList path, std::string shot, bool* pDone, int nTries = 250) {
    QTimer::singleShot(20, [=] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible()) {
            if (nTries > 0) WhenPopupPath(path, shot, pDone, nTries - 1);
            else ADD_FAILURE() << "no menu came up for " << path.join(" > ").toStdString();
            return;
        }
        Settle();
        Screenshot(menu, shot.c_str());
        QAction* a = nullptr;
        for (int i = 0; i < path.size(); ++i) {
            a = FindMenuAction(menu, path[i]);
            if (!a || !a->isEnabled()) {
                ADD_FAILURE() << "the menu has no enabled item " << path[i].toStdString();
                menu->close();
                return;
            }
            if (i + 1 < path.size()) {
                if (!a->menu()) {
                    ADD_FAILURE() << path[i].toStdString() << " has no submenu";
                    menu->close();
                    return;
                }
                menu = a->menu();
                emit menu->aboutToShow();
            }
        }
        *pDone = true;
        a->trigger();
        if (auto* open = qobject_cast<QMenu*>(QApplication::activePopupWidget())) open->close();
    });
}

// A double click on a cell of a grid, as the mouse makes it.
void DoubleClickCell(CMSFlexGrid& grid, long nRow, long nCol) {
    grid.SetRow(nRow);
    grid.SetCol(nCol);
    QWidget* w = KvQtClientWidget(&grid);
    ASSERT_NE(w, nullptr);
    const QPoint at(static_cast<int>((grid.GetCellLeft() + grid.GetCellWidth() / 2) / 15),
                    static_cast<int>((grid.GetCellTop() + grid.GetCellHeight() / 2) / 15));
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    QTest::mouseDClick(w, Qt::LeftButton, {}, at);
    Settle();
}

// The row of the grid whose first cell reads the text; -1 without one.
long GridRowOf(CMSFlexGrid& grid, const char* text) {
    for (long r = 0; r < grid.GetRows(); ++r)
        if (grid.GetTextMatrix(r, 0) == CString(text)) return r;
    return -1;
}

}  // namespace NewProjectMeasurementScenarioTest_cpp

TEST(NewProjectMeasurementScenario, PlanSensorsExperimentRunSaveAndReopen) {
    using namespace NewProjectMeasurementScenarioTest_cpp;
    const CScenarioRun scenario("kvnewmeasure-XXXXXX");
    const std::string& dir = scenario.Dir();
    ASSERT_FALSE(dir.empty());

    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    CMessageBoxes boxes;
    // The questions and notes that the steps below answer with their default button.
    for (const char* text : {"Connect to the acquisition boxes now?", "Done.",
                             "Add the experiment pairs of every network to the experimental data?"})
        boxes.Allow(text);

    // 1. File > New: the project's name and folder, then the example model file.
    const std::string folder = dir + "/Plates";
    bool bNamed = false, bSourced = false;
    WhenShown(CDlgNewProject::IDD, [&](CWnd& dlg) {
        Type(Widget<QLineEdit>(dlg, CDlgNewProject::IDC_NAME), "Plates");
        Type(Widget<QLineEdit>(dlg, CDlgNewProject::IDC_FOLDER), folder);
        Settle();
        Click(dlg, IDOK);
        WhenShown(IDD_MODEL_SOURCE, [&](CWnd& src) {
            Click(src, IDC_MODEL_FILE);
            Type(Widget<QLineEdit>(src, IDC_SOURCE_PATH), std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf");
            Settle();
            Click(src, IDOK);
            WhenShown(CDlgModelTypeView::IDD, [&](CWnd& type) { Click(type, IDOK); });
        }, &bSourced);
    }, &bNamed);
    ChooseMenu(top, {"File", "New Project..."});
    ASSERT_TRUE(bNamed && bSourced);
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    QTreeWidget* tree = DataTree(doc);
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    Settle();
    ShotOf(top, 1, "new_project");
    const QStringList projectItem{tree->topLevelItem(0)->text(0)};

    // The new project holds its experimental SEA data, with the model's subsystems at its local
    // points.
    CHSEADaqData* data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    CSensorAssignment& assignment = *data->GetSensorAssignment();
    for (const char* name : {"FLOOR", "WALL", "ROOM"}) EXPECT_GE(assignment.Find(name), 0) << name;

    // 2. Measurement > Sensors...: the hammer, three accelerometers on each plate and a
    //    microphone, entered in the sensor window's new-sensor dialog.
    ClickItem(tree, projectItem);
    ChooseMenu(top, {"Measurement", "Sensors..."});
    CMDIChildWnd* sensorFrame = frame->MDIGetActive();
    ASSERT_NE(sensorFrame, nullptr);
    const std::vector<CNewSensor> sensorList{{"HAMMER", 3, "2"}, {"A1", 1, "1"}, {"A2", 1, "1"}, {"A3", 1, "1"},
                                             {"A4", 1, "1"},     {"A5", 1, "1"}, {"A6", 1, "1"}, {"M1", 2, "50"}};
    ASSERT_NO_FATAL_FAILURE(EnterSensors(*sensorFrame, sensorList));
    ShotOf(top, 2, "sensor_window");
    for (const CNewSensor& x : sensorList) EXPECT_NE(data->GetSensorProject()->FindSensor(x.id), nullptr) << x.id;
    sensorFrame->SendMessage(WM_CLOSE);
    Settle();

    // 3. Measurement > Assign Sensors...: the structural subsystems listed, the floor's row and
    //    then the wall's edited in the sensor selection (three accelerometers each).
    bool bAssigned = false;
    WhenShown(CDlgAssignSensors::IDD, [&](CWnd& dlg) {
        Click(dlg, CDlgAssignSensors::IDC_LIST_INPUT + 1);  // the structural subsystems
        Settle();
        CMSFlexGrid& grid = static_cast<CDlgAssignSensors&>(dlg).GetGrid();
        for (const auto& [plate, sensors] : {std::pair{"FLOOR", std::vector<const char*>{"A1", "A2", "A3"}},
                                              std::pair{"WALL", std::vector<const char*>{"A4", "A5", "A6"}}}) {
            const long nRow = GridRowOf(grid, plate);
            ASSERT_GT(nRow, 0) << plate;
            bool bPicked = false;
            WhenShown(CDlgSelectSensors::IDD, [&, sensors = sensors](CWnd& pick) {
                auto* list = dynamic_cast<CListCtrl*>(pick.GetDlgItem(CDlgSelectSensors::IDC_SENSORS));
                ASSERT_NE(list, nullptr);
                for (const char* id : sensors) {
                    LVFINDINFO find{};
                    find.flags = LVFI_STRING;
                    find.psz = id;
                    const int n = list->FindItem(&find);
                    ASSERT_GE(n, 0) << id;
                    ASSERT_TRUE(AfxUserCheck(list, n, TRUE)) << id;
                }
                Settle();
                ShotOf(KvQtWidget(&pick)->window(), 3, "select_sensors");
                // The warning that the subsystem's sensor count changes, answered with OK.
                WhenShown(CDlgWarningBox::IDD, [](CWnd& w) { Click(w, IDOK); });
                Click(pick, IDOK);
            }, &bPicked);
            DoubleClickCell(grid, nRow, 1);
            EXPECT_TRUE(bPicked) << plate;
            EXPECT_EQ(grid.GetTextMatrix(nRow, 1), CString(sensors[0])) << plate;
        }
        ShotOf(KvQtWidget(&dlg)->window(), 3, "assign_sensors");
        Click(dlg, IDOK);
    }, &bAssigned);
    ChooseMenu(top, {"Measurement", "Assign Sensors..."});
    ASSERT_TRUE(bAssigned);
    EXPECT_EQ(assignment.GetSensorCount(assignment.Find("FLOOR")), 3);
    EXPECT_EQ(assignment.GetSensorCount(assignment.Find("WALL")), 3);

    // The boxes' clock passes their settling and record times at once.
    CManualBoxClock boxClock;
    const auto& clock = boxClock.clock;

    // 4. Measurement > Acquisition Boxes...: the simulated box added.
    bool bBoxes = false;
    WhenBoxListAddSimulatedBox(Shot(4, "box_list"), &bBoxes);
    ChooseMenu(top, {"Measurement", "Acquisition Boxes..."});
    ASSERT_TRUE(bBoxes);
    ASSERT_EQ(theApp.GetDAQInterface()->GetBoxCount(), 1);

    // 5. Measurement > Terminal Units...: the box's units read into slot group 0.
    bool bRegistered = false;
    WhenShown(CDlgRegQBXQtu::IDD, [&](CWnd& reg) {
        Click(reg, CDlgRegQBXQtu::IDC_READ);
        Settle();
        ShotOf(KvQtWidget(&reg)->window(), 5, "terminal_units");
        Click(reg, IDOK);
    }, &bRegistered);
    ChooseMenu(top, {"Measurement", "Terminal Units..."});
    ASSERT_TRUE(bRegistered);
    EXPECT_FALSE((*data->GetQtuLists())[0]->GetSerial(0, 0).IsEmpty());

    // 6. Measurement > Experiment Sets > Add Experiment Set..., then Add Experiment... of the new
    //    set: the power-injection experiment between the plates.
    ClickItem(tree, projectItem);
    ChooseMenu(top, {"Measurement", "Experiment Sets", "Add Experiment Set..."});
    tree->expandAll();
    CHSEAExpSet* set = nullptr;
    for (int i = 0; i < data->GetChildCount() && !set; i++) set = dynamic_cast<CHSEAExpSet*>(data->GetChild(i));
    ASSERT_NE(set, nullptr);
    ClickItem(tree, PathOf(FindItem(tree, set->GetName().GetString())));
    SendCommand(frame, datatree::kCmdAddExperiment);
    {
        CDlgAddExp* add = CDlgAddExp::GetInstance();
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->GetKind(), 0);  // power injection
        ASSERT_TRUE(AfxUserSelectText(add->GetDlgItem(CDlgAddExp::IDC_SOURCE), "FLOOR"));
        Settle();
        ASSERT_TRUE(AfxUserSelectText(add->GetDlgItem(CDlgAddExp::IDC_RESPONSE), "WALL"));
        Settle();
        ShotOf(KvQtWidget(add)->window(), 6, "add_experiment");
        Click(*add, IDOK);
        Settle();
        Click(*add, CDlgAddExp::IDC_CLOSE);
        Settle();
    }
    tree->expandAll();
    QTreeWidgetItem* expItem = FindItemStarting(tree, "CD000001-");
    ASSERT_NE(expItem, nullptr) << ItemTexts(tree).join(" | ").toStdString();
    EXPECT_EQ(expItem->text(0), QString("CD000001-[FLOOR] <-> [WALL]"));

    // 7. View > Networks...: the floor's network added through the subsystem picker and opened.
    ChooseMenu(top, {"View", "Networks..."});
    CWnd* networks = ShownWindow(CDlgSelectNetwork::IDD);
    ASSERT_NE(networks, nullptr);
    Click(*networks, CDlgSelectNetwork::IDC_ADD);
    ASSERT_TRUE(WaitUntil([] { return ShownWindow(CDlgSelectSubsystem::IDD) != nullptr; }));
    {
        CWnd& picker = *ShownWindow(CDlgSelectSubsystem::IDD);
        Settle();
        ASSERT_TRUE(AfxUserSelectText(picker.GetDlgItem(CDlgSelectSubsystem::IDC_SUBSYSTEM), "FLOOR"));
        Click(picker, IDOK);
        Settle();
        if (ShownWindow(CDlgSelectSubsystem::IDD)) Click(*ShownWindow(CDlgSelectSubsystem::IDD), IDCANCEL);
        Settle();
    }
    ASSERT_NE(doc->GetProject()->FindNetwork("FLOOR"), nullptr);
    ShotOf(KvQtWidget(networks)->window(), 7, "networks");
    Click(*networks, IDCANCEL);
    Settle();

    // 8. Measurement > Measurement Plan > Edit Plan List..., New: the plan editor; the floor's
    //    network chosen in it opens its window.
    ChooseMenu(top, {"Measurement", "Measurement Plan", "Edit Plan List..."});
    CDlgExpPlanList* plans = CDlgExpPlanList::GetInstance();
    ASSERT_NE(plans, nullptr);
    Click(*plans, CDlgExpPlanList::IDC_NEW);
    Settle();
    CDlgExpPlanMap* editor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(AfxUserSelectText(editor->GetDlgItem(CDlgExpPlanMap::IDC_NETWORKS), "FLOOR"));
    Settle();
    auto* netFrame = dynamic_cast<CNetworkFrame*>(frame->MDIGetActive());
    ASSERT_NE(netFrame, nullptr);
    EXPECT_EQ(editor->GetWorkingPlan().GetNetwork(), CString("FLOOR"));
    ShotOf(top, 8, "plan_network");

    // 9. In the network, the floor's context menu: Experiment Plan > Add to the Plan; the wall,
    //    which the floor's experiment reaches, checked beside it.
    {
        CNetworkView* view = netFrame->GetNetworkDocument()->GetNetworkView();
        QWidget* client = KvQtClientWidget(view);
        ASSERT_NE(client, nullptr);
        const CPoint floorAt = netFrame->GetNetworkDocument()->GetDiagram()->FindComponent("FLOOR")->GetBounds().CenterPoint();
        bool bAdded = false;
        WhenShown(CDlgExpPlanAddSubsystem::IDD, [&](CWnd& dlg) {
            auto* responses = dynamic_cast<CListCtrl*>(dlg.GetDlgItem(CDlgExpPlanAddSubsystem::IDC_RESPONSES));
            ASSERT_NE(responses, nullptr);
            ASSERT_EQ(responses->GetItemCount(), 1);
            EXPECT_EQ(responses->GetItemText(0, 0), CString("WALL"));
            EXPECT_EQ(responses->GetItemText(0, 1), CString("3"));
            ASSERT_TRUE(AfxUserCheck(responses, 0, TRUE));
            Settle();
            CString strChannels;
            dlg.GetDlgItemText(CDlgExpPlanAddSubsystem::IDC_CHANNELS, strChannels);
            EXPECT_EQ(strChannels.Left(2), CString("6/")) << strChannels.GetString() << " data " << responses->GetItemData(0)
                << " floor " << assignment.GetSensorCount(assignment.Find("FLOOR")) << " wall " << assignment.Find("WALL");
            ShotOf(KvQtWidget(&dlg)->window(), 9, "add_to_plan");
            Click(dlg, IDOK);
        }, &bAdded);
        bool bChosen = false;
        WhenPopupPath({"Experiment Plan", "Add to the Plan"}, Shot(9, "network_menu"), &bChosen);
        QTest::mouseClick(client, Qt::RightButton, {}, QPoint(floorAt.x, floorAt.y));
        ASSERT_TRUE(WaitUntil([&] { return bChosen && bAdded; }));
        Settle();
    }
    CQBXSensorMap& working = editor->GetWorkingPlan();
    EXPECT_TRUE(working.HasSubsystem("FLOOR"));
    EXPECT_TRUE(working.HasSubsystem("WALL"));
    Type(Widget<QLineEdit>(*editor, CDlgExpPlanMap::IDC_NAME), "Plates");
    Settle();
    ShotOf(KvQtWidget(editor)->window(), 9, "plan_filled");
    Click(*editor, CDlgExpPlanMap::IDC_OK);
    Settle();
    ASSERT_EQ(data->GetSensorMapList()->GetCount(), 1);
    plans = CDlgExpPlanList::GetInstance();
    if (plans) plans->OnCancel();
    Settle();

    // 10. Measurement > Measurement Plan > Select from Plan List...: the plan put into effect.
    ChooseMenu(top, {"Measurement", "Measurement Plan", "Select from Plan List..."});
    plans = CDlgExpPlanList::GetInstance();
    ASSERT_NE(plans, nullptr);
    ASSERT_TRUE(AfxUserSelect(&plans->GetList(), 0));
    Settle();
    boxes.Allow("is now in effect");
    Click(*plans, CDlgExpPlanList::IDC_APPLY);
    Settle();
    ShotOf(top, 10, "plan_in_effect");
    plans = CDlgExpPlanList::GetInstance();
    if (plans) plans->OnCancel();
    Settle();
    EXPECT_EQ(data->GetQtuChDB()->GetItemList()->GetCount(), 6);

    // 11. The experiment in the data tree, Measurement > Measure...: the new-experiment sheet
    //     lists both plates with the plan's three sensors each; its OK opens the measurement
    //     window with the acquisition settings (the hammer on the first free channel, three taps).
    tree->expandAll();
    ClickItem(tree, PathOf(FindItemStarting(tree, "CD000001-")));
    bool bSheet = false, bPictures = false, bConfigured = false;
    WhenShown(CDlgCheckExpPics::IDD, [&](CWnd& pics) { Click(pics, IDOK); }, &bPictures);
    std::function<void(int)> whenConfig = [&](int nTries) {
        QTimer::singleShot(20, [&, nTries] {
            CWnd* cfg = ShownWindow(CDlgDAQConfig2::IDD);
            if (!cfg) cfg = ShownWindow(CDlgDAQConfig3::IDD);
            if (!cfg) {
                if (nTries > 0) whenConfig(nTries - 1);
                return;
            }
            Settle();
            ASSERT_TRUE(AfxUserSelectText(cfg->GetDlgItem(CDlgDAQConfigBase::IDC_SENSOR), "HAMMER"));
            auto* channels = dynamic_cast<CComboBox*>(cfg->GetDlgItem(CDlgDAQConfigBase::IDC_CHANNEL));
            ASSERT_TRUE(channels && channels->GetCount() > 0);
            CString first;
            channels->GetLBText(0, first);
            ASSERT_TRUE(AfxUserSelectText(channels, first));
            Type(Widget<QLineEdit>(*cfg, CDlgDAQConfigBase::IDC_REPEAT_COUNT), "3");
            Type(Widget<QLineEdit>(*cfg, CDlgDAQConfigBase::IDC_EXCITATION_LEVEL), "1");
            Settle();
            ShotOf(KvQtWidget(cfg)->window(), 12, "acquisition_settings");
            Click(*cfg, IDOK);
            bConfigured = true;
        });
    };
    WhenShown(CDlgExpProperty2::IDD, [&](CWnd& sheet) {
        auto* list = dynamic_cast<CListCtrl*>(sheet.GetDlgItem(CDlgExpProperty2::IDC_LIST));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetItemCount(), 2);
        for (int r = 0; r < 2; ++r) EXPECT_EQ(list->GetItemText(r, 2), CString("3")) << list->GetItemText(r, 0).GetString();
        ShotOf(KvQtWidget(&sheet)->window(), 11, "new_experiment_sheet");
        // Its Sensor table... shows the bundles of the floor's terminal units; a double click on
        // the floor offers them in the bundle chooser (Cancel there and in the table).
        Click(sheet, CDlgExpProperty2::IDC_SENSOR_TABLE);
        Settle();
        CDlgSubsystemSensorTable* table = CDlgSubsystemSensorTable::Find(&sheet);
        ASSERT_NE(table, nullptr);
        CListCtrl& rows = table->GetList();
        ASSERT_EQ(rows.GetItemCount(), 2);
        EXPECT_EQ(rows.GetItemText(0, 0), CString("FLOOR"));
        EXPECT_FALSE(rows.GetItemText(0, 1).IsEmpty());
        ShotOf(KvQtWidget(table)->window(), 11, "sensor_table");
        bool bChooser = false;
        WhenShown(CDlgSelectBundle::IDD, [&](CWnd& chooser) {
            auto* bundles = dynamic_cast<CListCtrl*>(chooser.GetDlgItem(CDlgSelectBundle::IDC_BUNDLES));
            ASSERT_NE(bundles, nullptr);
            EXPECT_GE(bundles->GetItemCount(), 1);
            EXPECT_TRUE(bundles->GetCheck(0));
            ShotOf(KvQtWidget(&chooser)->window(), 11, "bundle_chooser");
            Click(chooser, IDCANCEL);
        }, &bChooser);
        auto* view = qobject_cast<QAbstractItemView*>(KvQtWidget(&rows));
        ASSERT_NE(view, nullptr);
        const QPoint at = view->visualRect(view->model()->index(0, 0)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        ASSERT_TRUE(WaitUntil([&] { return bChooser; }));
        Settle();
        Click(*table, IDCANCEL);
        Settle();
        whenConfig(500);
        Click(sheet, IDOK);
    }, &bSheet);
    ChooseMenu(top, {"Measurement", "Measure..."});
    ASSERT_TRUE(bSheet);
    EXPECT_TRUE(bPictures);
    ASSERT_TRUE(WaitUntil([&] { return bConfigured; }));
    CMeasurementWindow window;
    ASSERT_NO_FATAL_FAILURE(TakeMeasurementWindow(*frame, window));
    CExpFrame* expFrame = window.pFrame;
    CExpTreeView* expTree = window.pTree;
    CExpDoc* expDoc = window.pDoc;
    CExpProject* measured = window.pMeasured;
    const int nExcitations = ExcitationCount(*measured);
    EXPECT_EQ(nExcitations, 6);  // every local point of both plates

    // 12. The run: every excitation with the progress panel, three taps each; the box plays the
    //     structure the model describes, so the taps at a point agree and the repeat estimate
    //     lets the run go on to the next point without the panel's Next. The data check finds
    //     nothing: no overload, double hit, range or uneven hit.
    expTree->SelectElement(measured);
    expTree->SendMessage(WM_COMMAND, CExpTreeView::kCmdStart, 0);
    CFormProgress* panel = expTree->GetProgressPanel();
    ASSERT_NE(panel, nullptr);
    Settle();
    ShotOf(top, 12, "acquisition_progress");
    EXPECT_TRUE(WaitUntil([&] {
        clock->Set(clock->Now() + 500);
        return expDoc->IsIdle() == 1;
    }, 60000)) << panel->GetLine(0).GetString() << " / " << panel->GetLine(1).GetString();
    for (int e = 0; e < nExcitations; e++) EXPECT_EQ(measured->GetExcitation(e)->GetDataSetCount(), 3) << e;
    {
        CDaqDataCheck check(measured);
        for (int nCategory = 1; nCategory <= CDaqDataCheck::kCategoryCount; nCategory++)
            if (CDaqDataError* pError = check.GetError(nCategory))
                EXPECT_EQ(pError->records.GetCount(), 0) << "data check category " << nCategory;
    }
    Settle();
    ShotOf(top, 12, "measured");

    // 13. The run's loss factors by the power injection method, chosen on the calculation page
    //     of the options sheet (command 2084 on the measured project), as the measured example's
    //     runs have them.
    boxes.Allow("Compute them again now?");
    ASSERT_TRUE(ChoosePowerInjection(*expFrame, *expTree, measured, Shot(13, "power_injection")));
    EXPECT_EQ(measured->GetExperiment()->GetOptions()->DlfCalcMethod, 1);

    //     Closing the window computes the SEA parameters of the measurement (Yes to the
    //     question); closing it again gives the run its results.
    boxes.Allow("Compute the SEA parameters of the measurement now?");
    boxes.Answer("Open the experiment data management?", QMessageBox::No);
    CDAQExperiment* run = measured->GetExperiment();
    expFrame->SendMessage(WM_CLOSE);
    Settle();
    ASSERT_EQ(frame->MDIGetActive(), expFrame);
    EXPECT_TRUE(measured->HasSEAResultsData());
    ShotOf(top, 13, "sea_parameters");
    expFrame->SendMessage(WM_CLOSE);
    Settle();
    EXPECT_NE(frame->MDIGetActive(), expFrame);
    EXPECT_TRUE(run->IsEnabled());
    const CString strRunFile = run->GetDAQFileName();
    EXPECT_FALSE(strRunFile.IsEmpty());

    // 14. Measurement > Experimental SEA Data > Recalculate Experiments...: the power-injection
    //     runs between structures, which give the measured CLF/DLF matrix.
    ClickItem(tree, PathOf(FindItem(tree, "Experimental SEA Data")));
    bool bRecalc = false;
    WhenShown(CDlgAutoDaqRecalc::IDD, [&](CWnd& dlg) {
        Click(dlg, CDlgAutoDaqRecalc::IDC_KIND_CD);
        Click(dlg, CDlgAutoDaqRecalc::IDC_TYPE_SS);
        Settle();
        EXPECT_EQ(static_cast<CDlgAutoDaqRecalc&>(dlg).GetList().GetItemCount(), 1);
        Click(dlg, CDlgAutoDaqRecalc::IDC_CHECK_ALL);
        EXPECT_TRUE(WaitUntil([&] { return dlg.GetDlgItem(CDlgAutoDaqRecalc::IDC_OK)->IsWindowEnabled(); }, 2000));
        Settle();
        ShotOf(KvQtWidget(&dlg)->window(), 14, "recalculation");
        Click(dlg, CDlgAutoDaqRecalc::IDC_OK);
    }, &bRecalc);
    ChooseMenu(top, {"Measurement", "Experimental SEA Data", "Recalculate Experiments..."});
    EXPECT_TRUE(bRecalc);
    tree->expandAll();
    EXPECT_NE(FindItem(tree, "Measured CLF/DLF Matrix"), nullptr);
    ShotOf(top, 14, "recalculated");

    // The run's CLFs, both ways and in every band, are those of the structure it was measured
    //     on, the project's analytical model: within 1 dB, as the measured example's runs (the
    //     pair measurement takes the path through the room for part of the direct coupling).
    {
        CHSEAClfFunction* pClf = run->GetClf();
        CASEAModelData* pModel = doc->GetProject()->GetASEAModelData(FALSE);
        COctaveManager* pBands = pModel ? pModel->GetOctaveManager() : nullptr;
        ASSERT_TRUE(pClf && pModel && pBands);
        ASSERT_GT(pClf->GetFrequencyCount(), 0u);
        const char* names[2][2] = {{"FLOOR-F", "WALL-F"}, {"WALL-F", "FLOOR-F"}};
        for (UINT b = 0; b < pClf->GetFrequencyCount(); b++) {
            const double f = *pClf->GetFrequencyPtr(b);
            const int k = pBands->FindFrequency(f);
            ASSERT_GE(k, 0) << f << " Hz";
            double dWorst = 0.0;
            for (int n = 0; n < 2; n++) {
                const double measuredClf = *pClf->GetClfValuePtr(static_cast<int>(b), n);
                const double modelClf = pModel->GetDirectClf(names[n][0], names[n][1], k);
                ASSERT_GT(measuredClf, 0.0) << f << " Hz, " << names[n][0] << " -> " << names[n][1];
                dWorst = std::max(dWorst, std::fabs(10.0 * std::log10(measuredClf / modelClf)));
            }
            std::printf("CLF at %g Hz: largest deviation from the model %.3f dB\n", f, dWorst);
            EXPECT_LT(dWorst, 1.0) << f << " Hz";
        }
    }

    // The run's CLF between the plates, as its table shows it.
    const QStringList runPath = PathOf(ItemAt(tree, PathOf(FindItem(tree, "CD000001-[FLOOR] <-> [WALL]")) + QStringList{"#01"}));
    ASSERT_FALSE(runPath.isEmpty());
    for (const char* item : {"CLF FLOOR->WALL", "Total DLF FLOOR", "Total DLF WALL", "Energy Ratio"})
        EXPECT_NE(ItemAt(tree, runPath + QStringList{item}), nullptr) << item;
    DoubleClickItem(tree, runPath + QStringList{"CLF FLOOR->WALL"});
    auto* clfFrame = dynamic_cast<CHSEADataTableFrame*>(frame->MDIGetActive());
    ASSERT_NE(clfFrame, nullptr);
    const std::vector<std::vector<std::string>> clfTexts = GridTexts(TableOf(clfFrame)->GetGrid());
    EXPECT_GT(clfTexts.size(), 1u);
    ShotOf(top, 14, "clf_table");

    // 15. File > Save Project, File > Close Project, File > Open Project...: the plan, the
    //     sensors at their points, the experiment and its run with its data file come back.
    const std::string projectPath = folder + "/Plates.orv";
    ClickItem(tree, projectItem);
    ChooseMenu(top, {"File", "Save Project"});
    EXPECT_FALSE(doc->IsModified());
    ChooseMenu(top, {"File", "Close Project"});
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
    ASSERT_TRUE(OpenThroughFileDialog(frame, projectPath, Shot(15, "open_dialog")));
    doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    tree = DataTree(doc);
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    Settle();
    ShotOf(top, 15, "reopened");
    data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetSensorMapList()->GetCount(), 1);
    EXPECT_TRUE(data->GetSensorMapList()->GetPlan(0)->HasSubsystem("WALL"));
    EXPECT_EQ(data->GetQtuChDB()->GetItemList()->GetCount(), 6);
    CSensorAssignment& reopened = *data->GetSensorAssignment();
    EXPECT_EQ(reopened.GetSensor(reopened.Find("FLOOR"), 0), CString("A1"));
    EXPECT_NE(data->GetSensorProject()->FindSensor("HAMMER"), nullptr);
    QTreeWidgetItem* reopenedExp = FindItem(tree, "CD000001-[FLOOR] <-> [WALL]");
    ASSERT_NE(reopenedExp, nullptr);
    QTreeWidgetItem* reopenedRun = ItemAt(tree, PathOf(reopenedExp) + QStringList{"#01"});
    ASSERT_NE(reopenedRun, nullptr) << ItemTexts(tree).join(" | ").toStdString();
    // The run's CLF reads as before.
    DoubleClickItem(tree, PathOf(reopenedRun) + QStringList{"CLF FLOOR->WALL"});
    auto* reopenedClf = dynamic_cast<CHSEADataTableFrame*>(frame->MDIGetActive());
    ASSERT_NE(reopenedClf, nullptr);
    EXPECT_EQ(GridTexts(TableOf(reopenedClf)->GetGrid()), clfTexts);
    ShotOf(top, 15, "reopened_clf");
    EXPECT_NE(FindItem(tree, "Measured CLF/DLF Matrix"), nullptr);

    // 16. Measurement > Check Missing Data Files...: every run finds its file.
    ClickItem(tree, {tree->topLevelItem(0)->text(0)});
    boxes.Allow("will be searched for the measured data file of every experiment");
    ChooseMenu(top, {"Measurement", "Check Missing Data Files..."});
    CEditLogWnd* output = theApp.GetOutputWnd();
    ASSERT_NE(output, nullptr);
    const std::string report = output->GetText().GetString();
    EXPECT_NE(report.find("Experiments whose measured data files are missing:"), std::string::npos) << report;
    EXPECT_EQ(report.find("CD000001"), std::string::npos) << report;
    ShotOf(top, 16, "missing_files");

    for (const std::string& text : boxes.Unexpected()) ADD_FAILURE() << "unexpected message: " << text;
    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
}
