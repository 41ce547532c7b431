// A second run of the measured example's floor-wall experiment, measured as an engineer measures
// it, through the windows, on a simulated acquisition box: a copy of
// examples/two_plates_room_acquired.orv opened, a simulated box added in the box list, a new run
// of CD000001-[FLOOR] <-> [WALL] made with the new-experiment sheet (its sensors copied from the
// previous run), the acquisition settings at their defaults but the hammer and three taps, every
// excitation of both plates measured with the progress panel, the power-injection method of the
// example's run chosen in the options sheet and the SEA parameters computed. The box plays the structure the project's analytical model describes, hit where
// the panel asks: the new run's energy ratios and coupling loss factors agree with the example's
// own run band by band, no record is clipped, and the data check finds no overload. Each step
// saves a screenshot (acquired_NN_<step>.png). The box's clock passes settling and record times
// at once.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DocumentDialogs.h"
#include "automation/server/ExternalModules.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAVectorFunction.h"
#include "daq/DaqTestSupport.h"
#include "daq/MultiQBXInterface.h"
#include "daq/dialogs/DlgDAQConfig.h"
#include "daq/dialogs/DlgQBXConnection.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/dialogs/DlgCompareLP.h"
#include "import/dialogs/ImportDialogs.h"
#include "measure/DAQExperiment.h"
#include "measure/DaqDataCheck.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/DAQOptions.h"
#include "measure/dialogs/acquisition/DlgDaqRepeatEst.h"
#include "measure/dialogs/acquisition/FormProgress.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/sheets/DlgDaqPicture.h"
#include "measure/dialogs/sheets/DlgExpProperty2.h"
#include "platform/base/Shell.h"
#include "platform/daqbox/SimBoxServer.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/UserInput.h"
#include "qt/ProgramStart.h"
#include "solver/dialogs/SolverDialogs.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/ProgramServices.h"
#include "views/HSEADataTreeView.h"

namespace MeasuredExampleAcquisitionScenarioTest_cpp {

using namespace kvscenario;

std::string AcquiredShot(int nStep, const char* name) { return StepShot("acquired", nStep, name); }

// The new-experiment sheet's button that copies the previous run's sensors.
constexpr int kIdcCopyPrevious = 57634;

// Every run of the experiment, in use or not, by serial number.
std::vector<CDAQExperiment*> RunsOf(CHSEAExp* pExp) {
    std::vector<CDAQExperiment*> runs;
    for (int i = 0; i < pExp->GetChildCount(); i++)
        if (auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(i))) runs.push_back(pRun);
    std::sort(runs.begin(), runs.end(), [](CDAQExperiment* a, CDAQExperiment* b) { return a->GetSerialNumber() < b->GetSerialNumber(); });
    return runs;
}

// The largest difference in dB between two runs' values, per band: the energy ratios (every
// column) and the CLFs (both directions).
struct BandDeviation {
    double dEnergyRatio = 0.0;
    double dClf = 0.0;
};

double Db(double a, double b) { return a > 0.0 && b > 0.0 ? std::fabs(10.0 * std::log10(a / b)) : 1e9; }

}  // namespace MeasuredExampleAcquisitionScenarioTest_cpp

TEST(MeasuredExampleAcquisitionScenario, ASecondRunOnTheSimulatedBoxAgreesWithTheExamplesRun) {
    using namespace MeasuredExampleAcquisitionScenarioTest_cpp;
    const CScenarioRun scenario("kvacquired-XXXXXX");
    const std::string& dir = scenario.Dir();
    ASSERT_FALSE(dir.empty());
    const fs::path project = CopyMeasuredExample(fs::path(dir) / "Acquired");

    // 1. The program starts; File/Open the copy of the measured example.
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    CMessageBoxes boxes;
    for (const char* text : {"Connect to the acquisition boxes now?", "Compute the SEA parameters of the measurement now?"})
        boxes.Allow(text);
    boxes.Answer("Open the experiment data management?", QMessageBox::No);
    ASSERT_TRUE(OpenThroughFileDialog(frame, project, AcquiredShot(1, "open_dialog")));
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    QTreeWidget* tree = DataTree(doc);
    ASSERT_NE(tree, nullptr);
    tree->expandAll();
    Settle();
    CHSEADaqData* data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    std::vector<CHSEAExp*> experiments;
    data->GetExperiments(experiments, 0, TRUE);
    CHSEAExp* pExp = nullptr;
    for (CHSEAExp* p : experiments)
        if (p->GetName().Find("CD000001") == 0) pExp = p;
    ASSERT_NE(pExp, nullptr);
    ASSERT_EQ(RunsOf(pExp).size(), 1u);

    // The boxes' clock passes their settling and record times at once.
    CManualBoxClock boxClock;
    const auto& clock = boxClock.clock;

    // 2. The box list: a simulated box added, as a user without hardware adds one.
    bool bBoxes = false;
    WhenBoxListAddSimulatedBox(AcquiredShot(2, "box_list"), &bBoxes);
    frame->SendMessage(WM_COMMAND, kCmdDaqConnection, 0);
    Settle();
    ASSERT_TRUE(bBoxes);
    ASSERT_EQ(theApp.GetDAQInterface()->GetBoxCount(), 1);

    // 3. A new run of the experiment from its item: the sheet copies the previous run's sensors;
    //    the acquisition settings keep their defaults but for the hammer and three taps.
    QTreeWidgetItem* expItem = FindItemStarting(tree, "CD000001-");
    ASSERT_NE(expItem, nullptr);
    ClickItem(tree, PathOf(expItem));
    boxes.Answer("previous", QMessageBox::Yes);
    frame->SendMessage(WM_COMMAND, datatree::kCmdCreateDAQExperiment, 0);
    Settle();
    CWnd* sheet = ShownWindow(CDlgExpProperty2::IDD);
    ASSERT_NE(sheet, nullptr);
    Click(*sheet, kIdcCopyPrevious);
    Settle();
    Screenshot(KvQtWidget(sheet)->window(), AcquiredShot(3, "new_run_sheet").c_str());
    bool bPictures = false;
    WhenShown(CDlgCheckExpPics::IDD, [&](CWnd& pics) { Click(pics, IDOK); }, &bPictures);
    bool bConfigured = false;
    std::function<void(int)> whenConfig = [&](int nTries) {
        QTimer::singleShot(20, [&, nTries] {
            CWnd* cfg = ShownWindow(CDlgDAQConfig2::IDD);
            if (!cfg) {
                if (nTries > 0) whenConfig(nTries - 1);
                return;
            }
            Settle();
            EXPECT_TRUE(AfxUserSelectText(cfg->GetDlgItem(CDlgDAQConfigBase::IDC_SENSOR), "HAMMER"));
            auto* channels = dynamic_cast<CComboBox*>(cfg->GetDlgItem(CDlgDAQConfigBase::IDC_CHANNEL));
            if (channels && channels->GetCount() > 0) {
                CString first;
                channels->GetLBText(0, first);
                EXPECT_TRUE(AfxUserSelectText(channels, first));
            }
            Type(Widget<QLineEdit>(*cfg, CDlgDAQConfigBase::IDC_REPEAT_COUNT), "3");
            Settle();
            Screenshot(KvQtWidget(cfg)->window(), AcquiredShot(4, "acquisition_settings").c_str());
            Click(*cfg, IDOK);
            bConfigured = true;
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
    CMultiQBXInterface* daq = theApp.GetDAQInterface();
    std::printf("acquisition: %g Hz, %g s, excitation level %g N\n", daq->GetSamplingRate(), daq->GetRecordTime(),
                daq->GetExcitationLevel());
    Screenshot(top, AcquiredShot(5, "measurement_window").c_str());

    // 4. Every excitation of both plates, three taps each, through the progress panel.
    const int nExcitations = ExcitationCount(*measured);
    EXPECT_EQ(nExcitations, 6);
    expTree->SelectElement(measured);
    expTree->SendMessage(WM_COMMAND, CExpTreeView::kCmdStart, 0);
    CFormProgress* panel = expTree->GetProgressPanel();
    ASSERT_NE(panel, nullptr);
    Settle();
    Screenshot(top, AcquiredShot(6, "acquisition_progress").c_str());
    EXPECT_TRUE(WaitUntil([&] {
        clock->Set(clock->Now() + 500);
        return expDoc->IsIdle() == 1;
    }, 60000)) << panel->GetLine(0).GetString() << " / " << panel->GetLine(1).GetString();
    for (int e = 0; e < nExcitations; e++) EXPECT_EQ(measured->GetExcitation(e)->GetDataSetCount(), 3) << e;
    // Nothing was clipped: the box flags no overload, and the data check finds none.
    EXPECT_FALSE(daq->CheckOverload());
    {
        CDaqDataCheck check(measured);
        ASSERT_NE(check.GetError(1), nullptr);
        EXPECT_EQ(check.GetError(1)->records.GetCount(), 0);
        ASSERT_NE(check.GetError(6), nullptr);
        EXPECT_EQ(check.GetError(6)->records.GetCount(), 0);
    }
    Screenshot(top, AcquiredShot(7, "measured").c_str());
    CDAQExperiment* example = RunsOf(pExp).front();

    // 5. The run's calculation options as the example's run has them: power injection, chosen on
    //    the options sheet's calculation page (command 2084 on the measured project).
    boxes.Allow("Compute them again now?");
    ASSERT_TRUE(ChoosePowerInjection(*expFrame, *expTree, measured, AcquiredShot(8, "power_injection")));
    EXPECT_EQ(measured->GetExperiment()->GetOptions()->DlfCalcMethod, example->GetOptions()->DlfCalcMethod);

    // 6. Closing the window computes the run's SEA parameters (Yes); closing it again hands
    //    them to the run, which is kept beside the example's run in use (No to the question
    //    that names the run it would replace).
    boxes.Answer("replaces the measured values", QMessageBox::No);
    expFrame->SendMessage(WM_CLOSE);
    Settle();
    if (frame->MDIGetActive() == expFrame) {
        Screenshot(top, AcquiredShot(9, "sea_parameters").c_str());
        expFrame->SendMessage(WM_CLOSE);
        Settle();
    }
    EXPECT_NE(frame->MDIGetActive(), expFrame);

    // 7. The new run against the example's own: energy ratios and CLFs band by band.
    const std::vector<CDAQExperiment*> runs = RunsOf(pExp);
    ASSERT_EQ(runs.size(), 2u);
    ASSERT_EQ(runs[0], example);
    CDAQExperiment* fresh = runs[1];
    CHSEAVectorFunction* pRatioA = example->GetEnergyRatio();
    CHSEAVectorFunction* pRatioB = fresh->GetEnergyRatio();
    CHSEAClfFunction* pClfA = example->GetClf();
    CHSEAClfFunction* pClfB = fresh->GetClf();
    ASSERT_TRUE(pRatioA && pRatioB && pClfA && pClfB);
    const int nBands = static_cast<int>(pRatioA->GetFrequencyCount());
    ASSERT_EQ(static_cast<int>(pRatioB->GetFrequencyCount()), nBands);
    ASSERT_EQ(static_cast<int>(pClfB->GetFrequencyCount()), static_cast<int>(pClfA->GetFrequencyCount()));
    ASSERT_EQ(pRatioA->GetSubsystemCount(), pRatioB->GetSubsystemCount());
    std::vector<BandDeviation> deviation(static_cast<std::size_t>(nBands));
    for (int b = 0; b < nBands; b++) {
        BandDeviation& d = deviation[static_cast<std::size_t>(b)];
        for (UINT s = 0; s < pRatioA->GetSubsystemCount(); s++) {
            const double a = *pRatioA->GetValuePtr(b, static_cast<int>(s)), r = *pRatioB->GetValuePtr(b, static_cast<int>(s));
            if (a == 1.0 && r == 1.0) continue;  // the excited subsystem's own
            d.dEnergyRatio = std::max(d.dEnergyRatio, Db(r, a));
        }
        if (b < static_cast<int>(pClfA->GetFrequencyCount()))
            for (int n = 0; n < 2; n++) d.dClf = std::max(d.dClf, Db(*pClfB->GetClfValuePtr(b, n), *pClfA->GetClfValuePtr(b, n)));
        std::printf("band %g Hz: energy ratio %.4f dB, CLF %.4f dB\n", *pRatioA->GetFrequencyPtr(static_cast<UINT>(b)), d.dEnergyRatio, d.dClf);
        // Both runs measure the same noise-free structure; they differ in the record's length
        // (the new run's 0.64 s against the example's 0.32 s) and the hit's strength, which move
        // the band sums by a few thousandths of a decibel.
        EXPECT_LT(d.dEnergyRatio, 0.01) << "band " << b;
        EXPECT_LT(d.dClf, 0.02) << "band " << b;
    }

    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    for (const std::string& text : boxes.Unexpected()) ADD_FAILURE() << "unexpected message: " << text;
}
