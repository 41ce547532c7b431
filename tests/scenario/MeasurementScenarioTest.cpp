// A measurement as an engineer makes it, through the windows, on the simulated acquisition box,
// which plays the structure the project's analytical model describes (the program's virtual
// structure, hit where the progress panel asks): the example
// project is opened; the experimental SEA data and the floor's experiment set with its
// energy-ratio experiments to the wall and to the room are made in the data tree; a simulated box
// is added in the box list and its terminal units read into the slot registration; the sensors
// are entered in the sensor window; a plan wires the hammer, two accelerometers on each plate
// and a microphone in the room and is put into effect from the plan list; each experiment's run
// is made with the new-experiment sheet (its sensor groups come from the plan) and measured in
// its window: the acquisition settings (hammer sensor and channel, three taps), every excitation
// with the progress panel, the SEA parameters of the measurement when the window closes; the
// experimental data are recalculated; the runs' energy ratios are shown as tables and graphs,
// the floor-to-wall one beside the model's from its solved result, and all agree with the
// model's band solve to 0.1 dB (noise-free records); the project is saved, closed and opened
// again with the same values. Each step saves a screenshot (measure_NN_<step>.png). The boxes'
// clock passes settling and record times at once.
#include <gtest/gtest.h>

#include <QMdiArea>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "ScenarioSupport.h"
#include "measure/VirtualStructure.h"
#include "qt/ProgramStart.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/dialogs/DocumentDialogs.h"
#include "automation/server/ExternalModules.h"
#include "daq/DaqTestSupport.h"
#include "daq/MultiQBXInterface.h"
#include "daq/QBXSensorMap.h"
#include "daq/QtuChDB.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgDAQConfig.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "daq/dialogs/DlgExpPlanMap.h"
#include "daq/dialogs/DlgQBXConnection.h"
#include "daq/dialogs/DlgRegQBXQtu.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/dialogs/DlgAddExp.h"
#include "expsea/dialogs/DlgAutoDaqRecalc.h"
#include "expsea/dialogs/DlgCompareLP.h"
#include "import/dialogs/ImportDialogs.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "app/DlgWarningBox.h"
#include "daq/QBXDAQInterface.h"
#include "measure/DaqRepeatEstimate.h"
#include "measure/dialogs/acquisition/DaqRepeatEstList.h"
#include "measure/dialogs/sheets/DlgDaqPicture.h"
#include "measure/dialogs/acquisition/DlgDaqRepeatEst.h"
#include "measure/dialogs/sheets/DlgExpProperty2.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/acquisition/FormProgress.h"
#include "platform/base/Shell.h"
#include "platform/daqbox/SimBoxServer.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UserInput.h"
#include "solver/dialogs/SolverDialogs.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/ProgramServices.h"
#include "views/HSEADataGraphView.h"
#include "views/HSEADataTableFrame.h"
#include "views/HSEADataTableView.h"
#include "views/HSEADataTreeView.h"

namespace MeasurementScenarioTest_cpp {

using namespace kvscenario;

std::string MeasureShot(int nStep, const char* name) { return StepShot("measure", nStep, name); }

QImage MeasureShotOf(QWidget* w, int nStep, const char* name) { return Screenshot(w, MeasureShot(nStep, name).c_str()); }

CHSEADataGraphView* GraphOf(CHSEADataTableFrame* pFrame) {
    return dynamic_cast<CHSEADataGraphView*>(pFrame->GetSplitter().GetPane(0, CHSEADataTableFrame::kColGraph));
}

}  // namespace MeasurementScenarioTest_cpp

TEST(MeasurementScenario, PlanBoxRunAndMeasurementWindowSaveAndReopen) {
    using namespace MeasurementScenarioTest_cpp;
    const CScenarioRun scenario("kvmeasure-XXXXXX");
    const std::string& dir = scenario.Dir();
    ASSERT_FALSE(dir.empty());
    const std::string projectPath = dir + "/Measured.orv";
    fs::copy_file(std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.orv", projectPath);

    // 1. The program starts; File/Open the copy of the example project.
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    CMessageBoxes boxes;
    // The questions and notes that the steps below answer with their default button.
    for (const char* text : {"Connect to the acquisition boxes now?", "Done.",
                             "The project has no network diagram, and a plan takes its subsystems from one.",
                             "Compute the SEA parameters of the measurement now?"})
        boxes.Allow(text);
    bool bOpened = false;
    WhenFileDialog(projectPath, MeasureShot(1, "open_dialog"), &bOpened);
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    Settle();
    ASSERT_TRUE(bOpened);
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    QTreeWidget* tree = DataTree(doc);
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    Settle();
    EXPECT_GT(DistinctColours(MeasureShotOf(top, 2, "example_opened")), 3);
    const QString projectItem = tree->topLevelItem(0)->text(0);

    // 2. The experimental SEA data from the project's item.
    ClickItem(tree, {projectItem});
    frame->SendMessage(WM_COMMAND, datatree::kCmdCreateExpData, 0);
    Settle();
    CHSEADaqData* data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    tree->expandAll();
    EXPECT_NE(FindItem(tree, "Experimental SEA Data"), nullptr);

    // 3. The floor's experiment set: the subsystem picked in the picker.
    ClickItem(tree, {projectItem});
    frame->SendMessage(WM_COMMAND, datatree::kCmdAddPickedExpSet, 0);
    ASSERT_TRUE(WaitUntil([] { return ShownWindow(CDlgSelectSubsystem::IDD) != nullptr; }));
    {
        CWnd& picker = *ShownWindow(CDlgSelectSubsystem::IDD);
        Settle();
        ASSERT_TRUE(AfxUserSelectText(picker.GetDlgItem(CDlgSelectSubsystem::IDC_SUBSYSTEM), "FLOOR"));
        MeasureShotOf(KvQtWidget(&picker)->window(), 3, "set_picker");
        Click(picker, IDOK);
        Settle();
        if (ShownWindow(CDlgSelectSubsystem::IDD)) Click(*ShownWindow(CDlgSelectSubsystem::IDD), IDCANCEL);
        Settle();
    }
    tree->expandAll();
    CHSEAExpSet* set = nullptr;
    for (int i = 0; i < data->GetChildCount() && !set; i++) set = dynamic_cast<CHSEAExpSet*>(data->GetChild(i));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetName(), CString("Exp. Set [FLOOR]"));

    // 4. Its energy-ratio experiments from the floor to the wall and to the room, added in the
    //    add-experiment dialog of the set.
    ClickItem(tree, PathOf(FindItem(tree, "Exp. Set [FLOOR]")));
    frame->SendMessage(WM_COMMAND, datatree::kCmdAddExperiment, 0);
    Settle();
    {
        CDlgAddExp* add = CDlgAddExp::GetInstance();
        ASSERT_NE(add, nullptr);
        EXPECT_EQ(add->GetKind(), 1);  // energy ratios from the set's subsystem
        for (const char* response : {"WALL", "ROOM"}) {
            ASSERT_TRUE(AfxUserSelectText(add->GetDlgItem(CDlgAddExp::IDC_RESPONSE), response)) << response;
            Settle();
            Click(*add, IDOK);
            Settle();
        }
        MeasureShotOf(KvQtWidget(add)->window(), 4, "add_experiments");
        Click(*add, CDlgAddExp::IDC_CLOSE);
        Settle();
    }
    tree->expandAll();
    ASSERT_EQ(set->GetChildCount(), 2);
    EXPECT_NE(FindItem(tree, "ER000001-[FLOOR] -> [WALL]"), nullptr);
    EXPECT_NE(FindItem(tree, "ER000002-[FLOOR] -> [ROOM]"), nullptr);

    // The boxes' clock passes their settling and record times at once, as the acquisition tests'
    // clocks do.
    std::vector<CSimBoxServer*> sims; // the boxes made, as long as the box list keeps them
    CManualBoxClock boxClock([&sims](CSimBoxServer& b) { sims.push_back(&b); });
    const auto& clock = boxClock.clock;
    // The structure the box measures, as the program plays it: the example's analytical model
    // (noise-free), hit where the progress panel asks. Its band solve gives the expected values.
    std::string strError;
    std::unique_ptr<CVirtualStructure> structure =
        CVirtualStructure::FromModel(doc->GetProject()->GetASEAModelData(FALSE), nullptr, "FLOOR,WALL,ROOM", &strError);
    ASSERT_NE(structure, nullptr) << strError;
    const int nFloor = structure->FindSubsystem("FLOOR"), nWall = structure->FindSubsystem("WALL"),
              nRoom = structure->FindSubsystem("ROOM");

    // 5. The box list: a simulated box added and connected.
    bool bBoxes = false;
    WhenBoxListAddSimulatedBox(MeasureShot(5, "box_list"), &bBoxes);
    frame->SendMessage(WM_COMMAND, kCmdDaqConnection, 0);
    Settle();
    ASSERT_TRUE(bBoxes);
    ASSERT_EQ(theApp.GetDAQInterface()->GetBoxCount(), 1);

    // 6. The slot registration reads the box's terminal units into slot group 0.
    ClickItem(tree, {projectItem});
    bool bRegistered = false;
    WhenShown(CDlgRegQBXQtu::IDD, [&](CWnd& reg) {
        Click(reg, CDlgRegQBXQtu::IDC_READ);
        Settle();
        MeasureShotOf(KvQtWidget(&reg)->window(), 6, "slot_registration");
        Click(reg, IDOK);
    }, &bRegistered);
    frame->SendMessage(WM_COMMAND, COrvaneDoc::kCmdRegisterTerminalUnits, 0);
    Settle();
    ASSERT_TRUE(bRegistered);
    CQBXQtuList& group = *(*data->GetQtuLists())[0];
    // Box n of the process has the serials n x 100 + 1, ... (a scenario before this one may have
    // made a box).
    ASSERT_FALSE(sims.empty());
    auto serial = [nBox = sims.back()->GetBoxNumber()](int nUnit) {
        CString s;
        s.Format("%05d", nBox * 100 + nUnit + 1);
        return s;
    };
    for (int u = 0; u < 4; u++) EXPECT_EQ(group.GetSerial(0, u), serial(u)) << u;

    // The sensors of the measurement, entered in the sensor window's new-sensor dialog: the
    // hammer, four accelerometers and the microphone (sensitivities in mV per unit).
    ClickItem(tree, {projectItem});
    frame->SendMessage(WM_COMMAND, COrvaneDoc::kCmdSensorView, 0);
    Settle();
    CMDIChildWnd* sensorFrame = frame->MDIGetActive();
    ASSERT_NE(sensorFrame, nullptr);
    const std::vector<CNewSensor> sensorList{{"HAMMER", 3, "2"}, {"A1", 1, "1"}, {"A2", 1, "1"},
                                             {"A3", 1, "1"},     {"A4", 1, "1"}, {"M1", 2, "50"}};
    ASSERT_NO_FATAL_FAILURE(EnterSensors(*sensorFrame, sensorList, [&](const CNewSensor& x, CWnd& dialog) {
        if (std::string(x.id) == "M1") MeasureShotOf(KvQtWidget(&dialog)->window(), 7, "new_sensor");
    }));
    MeasureShotOf(top, 7, "sensor_window");
    CSensorProject& sensors = *data->GetSensorProject();
    for (auto [id, nQuantity, fSensitivity] : {std::tuple{"HAMMER", kSensorQtyForce, 2.0f}, std::tuple{"A1", kSensorQtyAcceleration, 1.0f},
                                              std::tuple{"A4", kSensorQtyAcceleration, 1.0f}, std::tuple{"M1", kSensorQtyPressure, 50.0f}}) {
        CSensor* pSensor = sensors.FindSensor(id);
        ASSERT_NE(pSensor, nullptr) << id;
        EXPECT_EQ(pSensor->m_info.m_nQuantity, nQuantity) << id;
        EXPECT_EQ(pSensor->m_info.m_fSensitivity, fSensitivity) << id;
    }
    sensorFrame->SendMessage(WM_CLOSE);
    Settle();

    // 7. A new plan in the plan list: the hammer on the first channel, two accelerometers on
    //    each plate, the microphone in the room.
    frame->SendMessage(WM_COMMAND, COrvaneDoc::kCmdExpPlanListEdit, 0);
    Settle();
    CDlgExpPlanList* plans = CDlgExpPlanList::GetInstance();
    ASSERT_NE(plans, nullptr);
    Click(*plans, CDlgExpPlanList::IDC_NEW);
    Settle();
    CDlgExpPlanMap* editor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(editor, nullptr);
    struct Wire { int nChannel; const char* sensor; const char* subsystem; };
    for (const Wire& w : {Wire{0, "HAMMER", ""}, Wire{2, "A1", "FLOOR"}, Wire{3, "A2", "FLOOR"}, Wire{4, "A3", "WALL"},
                          Wire{5, "A4", "WALL"}, Wire{6, "M1", "ROOM"}}) {
        editor->GetWorkingPlan().SetSensor(w.nChannel, w.sensor);
        editor->GetWorkingPlan().SetSubsystem(w.nChannel, w.subsystem);
    }
    editor->RefreshContents();
    Type(Widget<QLineEdit>(*editor, CDlgExpPlanMap::IDC_NAME), "Plates and room");
    Settle();
    MeasureShotOf(KvQtWidget(editor)->window(), 7, "plan_editor");
    Click(*editor, CDlgExpPlanMap::IDC_OK);
    Settle();
    ASSERT_EQ(data->GetSensorMapList()->GetCount(), 1);
    plans->OnCancel();
    Settle();

    // 8. The plan put into effect from the plan list's selection mode.
    frame->SendMessage(WM_COMMAND, COrvaneDoc::kCmdExpPlanListSelect, 0);
    Settle();
    plans = CDlgExpPlanList::GetInstance();
    ASSERT_NE(plans, nullptr);
    plans->GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    Settle();
    Click(*plans, CDlgExpPlanList::IDC_MEASURE);
    Settle();
    editor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(editor, nullptr);
    MeasureShotOf(KvQtWidget(editor)->window(), 8, "plan_for_measurement");
    Click(*editor, CDlgExpPlanMap::IDC_OK);
    Settle();
    plans = CDlgExpPlanList::GetInstance();
    if (plans) plans->OnCancel();
    Settle();
    // Every wired sensor of a subsystem is in the channel database.
    EXPECT_EQ(data->GetQtuChDB()->GetItemList()->GetCount(), 5);

    // 9. and 10. The runs of both experiments, each made with the new-experiment sheet and
    //    measured in its window (the screenshots of each run are named after its receiver):
    //    the acquisition settings, every excitation with the progress panel until the run ends
    //    by itself, then the window closed.
    auto measureRun = [&](const char* expPrefix, const char* tag, CDAQExperiment** ppRun) {
        auto shot = [tag](int nStep, const char* name) { return MeasureShot(nStep, (std::string(name) + "_" + tag).c_str()); };
        tree->expandAll();
        QTreeWidgetItem* expItem = FindItemStarting(tree, expPrefix);
        ASSERT_NE(expItem, nullptr) << expPrefix;
        ClickItem(tree, PathOf(expItem));
        frame->SendMessage(WM_COMMAND, datatree::kCmdCreateDAQExperiment, 0);
        Settle();
        CWnd* sheet = ShownWindow(CDlgExpProperty2::IDD);
        ASSERT_NE(sheet, nullptr);
        Screenshot(KvQtWidget(sheet)->window(), shot(9, "new_experiment_sheet").c_str());
        bool bPictures = false;
        WhenShown(CDlgCheckExpPics::IDD, [&](CWnd& pics) { Click(pics, IDOK); }, &bPictures);
        bool bConfigured = false;
        std::function<void(CWnd&)> configure = [&](CWnd& cfg) {
            // The hammer's force sensor on the box's first channel, three taps per excitation.
            ASSERT_TRUE(AfxUserSelectText(cfg.GetDlgItem(CDlgDAQConfigBase::IDC_SENSOR), "HAMMER"));
            auto* channels = dynamic_cast<CComboBox*>(cfg.GetDlgItem(CDlgDAQConfigBase::IDC_CHANNEL));
            ASSERT_TRUE(channels && channels->GetCount() > 0);
            CString first;
            channels->GetLBText(0, first);
            ASSERT_TRUE(AfxUserSelectText(channels, first));
            EXPECT_EQ(first, serial(0) + "-1");
            Type(Widget<QLineEdit>(cfg, CDlgDAQConfigBase::IDC_REPEAT_COUNT), "3");
            Type(Widget<QLineEdit>(cfg, CDlgDAQConfigBase::IDC_EXCITATION_LEVEL), "1");
            Settle();
            Screenshot(KvQtWidget(&cfg)->window(), shot(10, "acquisition_settings").c_str());
            Click(cfg, IDOK);
        };
        std::function<void(int)> whenConfig = [&](int nTries) {
            QTimer::singleShot(20, [&, nTries] {
                CWnd* cfg = ShownWindow(CDlgDAQConfig2::IDD);
                if (!cfg) cfg = ShownWindow(CDlgDAQConfig3::IDD);
                if (cfg) {
                    Settle();
                    configure(*cfg);
                    bConfigured = true;
                } else if (nTries > 0) {
                    whenConfig(nTries - 1);
                }
            });
        };
        whenConfig(500);
        Click(*sheet, IDOK);
        Settle();
        EXPECT_TRUE(bPictures);
        ASSERT_TRUE(WaitUntil([&] { return bConfigured; }));
        CMeasurementWindow window;
        ASSERT_NO_FATAL_FAILURE(TakeMeasurementWindow(*frame, window));
        CExpFrame* expFrame = window.pFrame;
        CExpTreeView* expTree = window.pTree;
        CExpDoc* expDoc = window.pDoc;
        CExpProject* measured = window.pMeasured;
        Screenshot(top, shot(11, "measurement_window").c_str());

        const int nExcitations = ExcitationCount(*measured);
        EXPECT_EQ(nExcitations, 2);  // the floor's two local points
        // In the first run the box fails to deliver its first record (every read of a channel
        // fails): the message offers to repeat the point, OK arms it again and the run goes on to
        // the next point.
        const bool bReadFailure = std::string(tag) == "wall";
        bool bRepeated = false;
        if (bReadFailure) {
            ASSERT_FALSE(sims.empty());
            sims.back()->FailCall("ReadChannelData", 1, CQBXDAQInterface::kReadAttempts);
            WhenShown(CDlgWarningBox::IDD, [&](CWnd& w) {
                EXPECT_GE(static_cast<CDlgWarningBox&>(w).GetText().Find("could not be taken"), 0);
                Screenshot(KvQtWidget(&w)->window(), shot(12, "read_failure").c_str());
                Click(w, IDOK);
            }, &bRepeated, 3000);
        }
        expTree->SelectElement(measured);
        expTree->SendMessage(WM_COMMAND, CExpTreeView::kCmdStart, 0);
        CFormProgress* panel = expTree->GetProgressPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->IsWindowVisible());
        Settle();
        EXPECT_EQ(panel->GetLine(0).Find("FLOOR - LP#"), 0) << panel->GetLine(0).GetString();
        Screenshot(top, shot(12, "acquisition_progress").c_str());
        EXPECT_TRUE(WaitUntil([&] {
            clock->Set(clock->Now() + 500);
            return expDoc->IsIdle() == 1;
        }, 30000)) << panel->GetLine(0).GetString() << " / " << panel->GetLine(1).GetString();
        EXPECT_EQ(bRepeated, bReadFailure);
        for (int e = 0; e < nExcitations; e++) EXPECT_EQ(measured->GetExcitation(e)->GetDataSetCount(), 3) << e;
        // Every tap is one clean hit: the data check flags none as a double hit.
        for (int e = 0; e < nExcitations; e++)
            for (int d = 0; d < measured->GetExcitation(e)->GetDataSetCount(); d++) {
                const CExpData* pForce = measured->GetExcitation(e)->GetDataSet(d)->GetSourceRecord();
                ASSERT_NE(pForce, nullptr);
                EXPECT_FALSE(pForce->IsDoubleHit()) << e << " " << d;
            }
        EXPECT_FALSE(panel->IsWindowVisible());
        Settle();
        Screenshot(top, shot(13, "measured").c_str());

        // Closing the window first computes the measurement's SEA parameters (Yes to the
        // question); the window stays with them. Closing it again gives the run its results.
        CDAQExperiment* run = measured->GetExperiment();
        *ppRun = run;
        expFrame->SendMessage(WM_CLOSE);
        Settle();
        ASSERT_EQ(frame->MDIGetActive(), expFrame);
        EXPECT_TRUE(measured->HasSEAResultsData());
        Screenshot(top, shot(14, "measurement_sea_parameters").c_str());
        expFrame->SendMessage(WM_CLOSE);
        Settle();
        EXPECT_NE(frame->MDIGetActive(), expFrame);
        EXPECT_TRUE(run->IsEnabled());
        EXPECT_NE(run->GetEnergyRatio(), nullptr);
    };
    boxes.Answer("Open the experiment data management?", QMessageBox::No);
    CDAQExperiment* wallRun = nullptr;
    CDAQExperiment* roomRun = nullptr;
    measureRun("ER000001-", "wall", &wallRun);
    ASSERT_NE(wallRun, nullptr);
    measureRun("ER000002-", "room", &roomRun);
    ASSERT_NE(roomRun, nullptr);

    // 11. The SEA parameters of the experimental data: the recalculation of its energy-ratio runs
    //     between structures.
    ClickItem(tree, PathOf(FindItem(tree, "Experimental SEA Data")));
    bool bRecalc = false;
    WhenShown(CDlgAutoDaqRecalc::IDD, [&](CWnd& dlg) {
        // The energy-ratio runs between structures, every one of them.
        Click(dlg, CDlgAutoDaqRecalc::IDC_KIND_ER);
        Click(dlg, CDlgAutoDaqRecalc::IDC_TYPE_SS);
        Settle();
        auto& recalc = static_cast<CDlgAutoDaqRecalc&>(dlg);
        EXPECT_EQ(recalc.GetList().GetItemCount(), 1);
        Click(dlg, CDlgAutoDaqRecalc::IDC_CHECK_ALL);
        EXPECT_TRUE(WaitUntil([&] { return dlg.GetDlgItem(CDlgAutoDaqRecalc::IDC_OK)->IsWindowEnabled(); }, 2000));
        Settle();
        MeasureShotOf(KvQtWidget(&dlg)->window(), 15, "recalculation");
        Click(dlg, CDlgAutoDaqRecalc::IDC_OK);
    }, &bRecalc);
    frame->SendMessage(WM_COMMAND, datatree::kCmdRecalcExperiments, 0);
    Settle();
    EXPECT_TRUE(bRecalc);
    tree->expandAll();
    EXPECT_NE(FindItem(tree, "Measured CLF/DLF Matrix"), nullptr);

    // 12. The run's energy ratios: their table beside their graph.
    const QStringList runPath = PathOf(ItemAt(tree, PathOf(FindItem(tree, "ER000001-[FLOOR] -> [WALL]")) + QStringList{"#01"}));
    DoubleClickItem(tree, runPath + QStringList{"Energy Ratio"});
    auto* erFrame = dynamic_cast<CHSEADataTableFrame*>(frame->MDIGetActive());
    ASSERT_NE(erFrame, nullptr);
    erFrame->MDIMaximize();
    Settle();
    const std::vector<std::vector<std::string>> ratios = GridTexts(TableOf(erFrame)->GetGrid());
    // A row per band of the model: the measured ratio from the noise-free structure is the
    // model's own band solve to 0.1 dB (the table shows three digits).
    ASSERT_EQ(ratios.size(), static_cast<std::size_t>(structure->GetBandCount() + 1));
    EXPECT_EQ(ratios[0].at(1), "[WALL]/[FLOOR]");
    double dWorst = 0.0;
    for (int b = 0; b < structure->GetBandCount(); b++) {
        const auto& row = ratios[static_cast<std::size_t>(b + 1)];
        EXPECT_EQ(std::strtod(row.at(0).c_str(), nullptr), structure->GetBand(b).dCentre);
        const double dMeasured = std::strtod(row.at(1).c_str(), nullptr);
        const double dDiff = std::fabs(10.0 * std::log10(dMeasured / structure->GetEnergyRatio(nFloor, nWall, b)));
        EXPECT_LT(dDiff, 0.1) << "band " << structure->GetBand(b).dCentre << ": " << row.at(1);
        dWorst = std::max(dWorst, dDiff);
    }
    std::printf("worst energy-ratio difference to the model: %.3f dB\n", dWorst);
    EXPECT_TRUE(CWnd::FromHandle(GraphOf(erFrame)->GetGraph())->IsWindowVisible());
    MeasureShotOf(top, 16, "energy_ratio_table_and_graph");
    erFrame->MDIRestore();
    Settle();

    // The room's run, measured with the microphone: its ratios follow the model's too.
    const QStringList roomRunPath = PathOf(ItemAt(tree, PathOf(FindItem(tree, "ER000002-[FLOOR] -> [ROOM]")) + QStringList{"#01"}));
    ASSERT_FALSE(roomRunPath.isEmpty());
    DoubleClickItem(tree, roomRunPath + QStringList{"Energy Ratio"});
    auto* roomFrame = dynamic_cast<CHSEADataTableFrame*>(frame->MDIGetActive());
    ASSERT_NE(roomFrame, nullptr);
    ASSERT_NE(roomFrame, erFrame);
    roomFrame->MDIMaximize();
    Settle();
    const std::vector<std::vector<std::string>> roomRatios = GridTexts(TableOf(roomFrame)->GetGrid());
    ASSERT_EQ(roomRatios.size(), ratios.size());
    EXPECT_EQ(roomRatios[0].at(1), "[ROOM]/[FLOOR]");
    double dWorstRoom = 0.0;
    for (int b = 0; b < structure->GetBandCount(); b++) {
        const double dMeasured = std::strtod(roomRatios[static_cast<std::size_t>(b + 1)].at(1).c_str(), nullptr);
        const double dDiff = std::fabs(10.0 * std::log10(dMeasured / structure->GetEnergyRatio(nFloor, nRoom, b)));
        EXPECT_LT(dDiff, 0.1) << "band " << structure->GetBand(b).dCentre << ": " << dMeasured;
        dWorstRoom = std::max(dWorstRoom, dDiff);
    }
    std::printf("worst room energy-ratio difference to the model: %.3f dB\n", dWorstRoom);
    MeasureShotOf(top, 17, "room_energy_ratio_table_and_graph");
    roomFrame->MDIRestore();
    Settle();

    // 13. The model's energy ratio of the same pair from its solved result (the floor excited),
    //     through the pair picker, opened beside the measured one.
    const QStringList resultPath = PathOf(FindItemStarting(tree, "Result [Input Power Data"));
    ClickItem(tree, resultPath);
    tree->expandAll();
    const QStringList beforeModel = ItemTexts(tree);
    frame->SendMessage(WM_COMMAND, datatree::kCmdEnergyRatio, 0);
    ASSERT_TRUE(WaitUntil([] { return ShownWindow(CDlgSelectSubsystemPair::IDD) != nullptr; }));
    {
        CWnd& pair = *ShownWindow(CDlgSelectSubsystemPair::IDD);
        Settle();
        ASSERT_TRUE(AfxUserSelectText(pair.GetDlgItem(CDlgSelectSubsystemPair::IDC_SOURCE), "FLOOR"));
        Settle();
        ASSERT_TRUE(AfxUserSelectText(pair.GetDlgItem(CDlgSelectSubsystemPair::IDC_RECEIVER), "WALL"));
        Settle();
        MeasureShotOf(KvQtWidget(&pair)->window(), 18, "model_pair_picker");
        Click(pair, IDOK);
        Settle();
        if (ShownWindow(CDlgSelectSubsystemPair::IDD)) Click(*ShownWindow(CDlgSelectSubsystemPair::IDD), IDCANCEL);
        Settle();
    }
    tree->expandAll();
    QStringList modelItems = ItemTexts(tree);
    for (const QString& t : beforeModel) modelItems.removeOne(t);
    ASSERT_EQ(modelItems, QStringList{"ER WALL-F/FLOOR-F"});
    DoubleClickItem(tree, PathOf(FindItem(tree, modelItems[0])));
    auto* modelFrame = dynamic_cast<CHSEADataTableFrame*>(frame->MDIGetActive());
    ASSERT_NE(modelFrame, nullptr);
    ASSERT_NE(modelFrame, erFrame);
    // The two windows side by side: the measured ratios and the model's.
    frame->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT, 0);
    Settle();
    const std::vector<std::vector<std::string>> modelRatios = GridTexts(TableOf(modelFrame)->GetGrid());
    ASSERT_EQ(modelRatios.size(), ratios.size());
    for (std::size_t r = 1; r < ratios.size(); r++) {
        EXPECT_EQ(modelRatios[r].at(0), ratios[r].at(0));
        const double dModel = std::strtod(modelRatios[r].at(1).c_str(), nullptr);
        const double dMeasured = std::strtod(ratios[r].at(1).c_str(), nullptr);
        EXPECT_LT(std::fabs(10.0 * std::log10(dMeasured / dModel)), 0.1) << "band row " << r;
    }
    EXPECT_GT(DistinctColours(MeasureShotOf(top, 19, "measured_and_model_energy_ratios")), 6);

    // 14. File/Save Project As, File/Close Project, File/Open Project: the experiments, the plan
    //     in effect, the run and both energy ratios come back with the same values.
    const std::string savedPath = dir + "/Reopened.orv";
    ClickItem(tree, {projectItem});
    bool bSaved = false;
    WhenFileDialog(savedPath, MeasureShot(20, "save_as_dialog"), &bSaved);
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
    Settle();
    ASSERT_TRUE(bSaved);
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    Settle();
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
    bool bReopened = false;
    WhenFileDialog(savedPath, MeasureShot(21, "open_dialog"), &bReopened);
    frame->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
    Settle();
    ASSERT_TRUE(bReopened);
    doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    tree = DataTree(doc);
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    Settle();
    EXPECT_GT(DistinctColours(MeasureShotOf(top, 22, "reopened")), 3);
    for (const char* item : {"Experimental SEA Data", "Exp. Set [FLOOR]", "ER000001-[FLOOR] -> [WALL]",
                             "ER000002-[FLOOR] -> [ROOM]"})
        EXPECT_NE(FindItem(tree, item), nullptr) << item;
    data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetSensorMapList()->GetCount(), 1);
    EXPECT_EQ(data->GetSensorMapList()->GetPlan(0)->GetName(), CString("Plates and room"));
    EXPECT_EQ(data->GetQtuChDB()->GetItemList()->GetCount(), 5);
    EXPECT_EQ((*data->GetQtuLists())[0]->GetSerial(0, 0), serial(0));
    EXPECT_NE(data->GetSensorProject()->FindSensor("M1"), nullptr);
    // The run's energy ratios and the model's, as their tables show them.
    const QStringList reopenedRun = PathOf(ItemAt(tree, PathOf(FindItem(tree, "ER000001-[FLOOR] -> [WALL]")) + QStringList{"#01"}));
    ASSERT_FALSE(reopenedRun.isEmpty());
    DoubleClickItem(tree, reopenedRun + QStringList{"Energy Ratio"});
    erFrame = dynamic_cast<CHSEADataTableFrame*>(frame->MDIGetActive());
    ASSERT_NE(erFrame, nullptr);
    EXPECT_EQ(GridTexts(TableOf(erFrame)->GetGrid()), ratios);
    DoubleClickItem(tree, PathOf(ItemAt(tree, PathOf(FindItem(tree, "ER000002-[FLOOR] -> [ROOM]")) + QStringList{"#01", "Energy Ratio"})));
    auto* reopenedRoom = dynamic_cast<CHSEADataTableFrame*>(frame->MDIGetActive());
    ASSERT_NE(reopenedRoom, nullptr);
    ASSERT_NE(reopenedRoom, erFrame);
    EXPECT_EQ(GridTexts(TableOf(reopenedRoom)->GetGrid()), roomRatios);
    DoubleClickItem(tree, PathOf(FindItem(tree, "ER WALL-F/FLOOR-F")));
    modelFrame = dynamic_cast<CHSEADataTableFrame*>(frame->MDIGetActive());
    ASSERT_NE(modelFrame, nullptr);
    ASSERT_NE(modelFrame, reopenedRoom);
    EXPECT_EQ(GridTexts(TableOf(modelFrame)->GetGrid()), modelRatios);
    frame->SendMessage(WM_COMMAND, ID_WINDOW_TILE_VERT, 0);
    Settle();
    EXPECT_GT(DistinctColours(MeasureShotOf(top, 23, "reopened_energy_ratios")), 6);
    EXPECT_NE(FindItem(tree, "Measured CLF/DLF Matrix"), nullptr);

    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    for (const std::string& text : boxes.Unexpected()) ADD_FAILURE() << "unexpected message: " << text;
}
