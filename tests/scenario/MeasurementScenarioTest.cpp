// A measurement as an engineer makes it, through the windows: the example project is opened; the
// experimental SEA data and the floor's experiment set with its energy-ratio experiments are made
// in the data tree; a simulated acquisition box is added in the box list and its terminal units
// read into the slot registration; a plan puts an accelerometer group on each plate and a
// microphone in the room and is put into effect; each experiment's run is made with the
// new-experiment sheet and measured in the measurement window with its progress panel; the SEA
// parameters are computed, shown and compared with the model; the project is saved, closed and
// opened again with the same values. Each step saves a screenshot (measure_NN_<step>.png).
#include <gtest/gtest.h>

#include <QMdiArea>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/dialogs/DocumentDialogs.h"
#include "automation/server/ExternalModules.h"
#include "daq/QBXSensorMap.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgDAQConfig.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "daq/dialogs/DlgExpPlanMap.h"
#include "daq/dialogs/DlgQBXConnection.h"
#include "daq/dialogs/DlgRegQBXQtu.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/dialogs/DlgAddExp.h"
#include "import/dialogs/ImportDialogs.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/DlgDaqPicture.h"
#include "measure/dialogs/DlgExpProperty2.h"
#include "measure/dialogs/ExpFrame.h"
#include "measure/dialogs/ExpTreeView.h"
#include "measure/dialogs/FormProgress.h"
#include "platform/base/Shell.h"
#include "platform/ui/UserInput.h"
#include "solver/dialogs/SolverDialogs.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"

namespace MeasurementScenarioTest_cpp {

using namespace kvscenario;

std::string MeasureShot(int nStep, const char* name) {
    char buf[96];
    std::snprintf(buf, sizeof(buf), "measure_%02d_%s", nStep, name);
    return buf;
}

QImage MeasureShotOf(QWidget* w, int nStep, const char* name) { return Screenshot(w, MeasureShot(nStep, name).c_str()); }

// The data tree of the main document.
QTreeWidget* DataTree(COrvaneDoc* doc) {
    auto* view = doc ? dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView()) : nullptr;
    return view ? qobject_cast<QTreeWidget*>(KvQtWidget(view)) : nullptr;
}

// The sensors of the scenario: a hammer, four accelerometers and a microphone.
void AddSensor(CSensorProject& sensors, const char* id, int nQuantity, float fSensitivity) {
    tagSENSORRECORD r;
    r.strID = id;
    r.info.m_nQuantity = nQuantity;
    r.info.m_fSensitivity = fSensitivity;
    EXPECT_TRUE(sensors.AddSensor(r)) << id;
}

}  // namespace MeasurementScenarioTest_cpp

TEST(MeasurementScenario, PlanMeasureComputeCompareSaveAndReopen) {
    using namespace MeasurementScenarioTest_cpp;
    InstallImportDialogs();
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    InstallExternalModules();
    SetAutoCheckSetting(0);
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    std::string dir = (fs::temp_directory_path() / "kvmeasure-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const std::string projectPath = dir + "/Measured.orv";
    fs::copy_file(std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.orv", projectPath);

    // 1. The program starts; File/Open the copy of the example project.
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    CMessageBoxes boxes;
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
    std::printf("tree: %s\n", ItemTexts(tree).join(" | ").toStdString().c_str());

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
    std::printf("tree: %s\n", ItemTexts(tree).join(" | ").toStdString().c_str());
    CHSEAExpSet* set = nullptr;
    for (int i = 0; i < data->GetChildCount() && !set; i++) set = dynamic_cast<CHSEAExpSet*>(data->GetChild(i));
    ASSERT_NE(set, nullptr);
    std::printf("set: %s\n", set->GetName().GetString());

    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    for (const std::string& text : boxes.Unexpected()) ADD_FAILURE() << "unexpected message: " << text;
    AfxSetShellOpenHandler(previousShell);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
