// The automatic hybrid process on the measured example in process: the initial SEA model made
// from the measured data (the simple creation), 1 W results at the plates, the run dialog with
// the example's settings workbook, the run to its end. A run of the program takes process option
// 5 (P3); the stage branch of options 0 to 3 runs on the same settings through a run that keeps
// the option it is given. Every run ends as finished, within its time, no band of the room's
// energy ratios ends more than 0.1 dB worse than the initial model's, and the mean error falls to
// a tenth: the stage branch and P3 both aim at the workbook's target error of 0.02 dB, and each
// change they try is judged on results recalculated with it.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "AppTestUtil.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/dialogs/DlgAutoHP.h"
#include "app/HSEAProject.h"
#include "app/ModelWindows.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/OctaveManager.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/MessageQueue.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/ScriptedHost.h"
#include "update/CreateInitModel.h"

namespace AutoHybridExampleTest_cpp {

constexpr const char* kPlates[] = {"FLOOR-F", "WALL-F"};

class AutoHybridExample : public apptest::ProjectDocTest {
protected:
    void SetUp() override {
        ProjectDocTest::SetUp();
        doc = NewDoc();
        const std::string path = apptest::CopyMeasuredExample(Path("example")).string();
        ASSERT_TRUE(doc->OnOpenDocument(path.c_str()));
        doc->SetPathName(path.c_str(), FALSE);
        if (!theApp.GetDocTemplate("KELVOR")) theApp.RegisterDocTemplates();
        theApp.GetDocTemplate("KELVOR")->AddDocument(doc);
        project = doc->GetProject();
        data = project->GetDAQData(FALSE);
        ASSERT_NE(data, nullptr);
        CCreateInitModel tool;
        model = tool.CreateSimpleModel();
        ASSERT_NE(model, nullptr);
        for (const char* plate : kPlates) ASSERT_NE(project->Create1WResult(model, plate, FALSE, TRUE, FALSE, FALSE), nullptr);
    }
    void TearDown() override {
        CDlgAutoHP::DestroyForModel(model);
        CModelWindows::CloseAll(model);
        ClearAHPAbort();
        ProjectDocTest::TearDown();
    }
    // Per band the mean over the plates of |10 log10(calculated / measured energy ratio)| of the
    // room, from the model's 1 W results.
    std::vector<double> MeanErrors() {
        CMElementList results;
        project->GetResultsOfModel(model, results);
        const int nBands = model->GetOctaveManager()->GetCount();
        std::vector<double> means(static_cast<std::size_t>(nBands), 0.0);
        for (int i = 0; i < results.GetCount(); ++i) {
            auto* pResult = dynamic_cast<CHSEAResultData*>(results.GetAt(i));
            CHSEASubsystemTable inputs;
            if (pResult) pResult->GetInputSubsystems(&inputs, TRUE);
            if (inputs.GetCount() == 0) continue;
            const CString source = inputs.GetName(0);
            for (int b = 0; b < nBands; ++b) {
                const double c = pResult->GetEnergyRatio(source, "ROOM-", b, FALSE);
                const double m = data->GetEnergyRatioAt(source, "ROOM-", b, FALSE, FALSE);
                means[static_cast<std::size_t>(b)] += std::fabs(10 * std::log10(c / m)) / std::size(kPlates);
            }
        }
        return means;
    }

    CScriptedHost host;
    COrvaneDoc* doc = nullptr;
    CHSEAProject* project = nullptr;
    CHSEADaqData* data = nullptr;
    CHSEAModelData* model = nullptr;
};

class EveryOption : public AutoHybridExample, public ::testing::WithParamInterface<int> {};

// A run that keeps the process option it is given.
class CExampleOptionAHP : public CAutoHP {
public:
    using CAutoHP::CAutoHP;
    int RunProcessOption() const override { return PROCESS_OPTION; }
};

TEST_P(EveryOption, TheRunEndsAsFinishedAndNoBandEndsWorse) {
    const std::vector<double> before = MeanErrors();
    CDlgAutoHP* pDlg = CDlgAutoHP::OpenForModel(model, nullptr);
    ASSERT_NE(pDlg, nullptr);
    ASSERT_EQ(pDlg->ImportSetting((std::string(KV_SOURCE_DIR) + "/examples/two_plates_room_AHP_PARAMS.xls").c_str()), 1);
    if (GetParam() == 5) {
        // The program's run, from the dialog.
        ASSERT_EQ(pDlg->Start(), 1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (pDlg->IsRunActive() && std::chrono::steady_clock::now() < until) {
            AfxPumpMessages();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        if (pDlg->IsRunActive()) {
            CAutoHP::Abort();
            pDlg->GetAutoHP()->WaitForFinish();
            FAIL() << "option 5: the run did not end within 240 s (stopped)";
        }
        AfxPumpMessages();
        CString strFinished;
        strFinished.LoadString(CAutoHP::IDS_AHP_FINISHED);
        EXPECT_EQ(pDlg->m_strStatus.str(), strFinished.str());
        EXPECT_EQ(pDlg->GetAutoHP()->PROCESS_OPTION, 5);
    } else {
        // The dialog's settings, given to a run of the option on the worker thread.
        CExampleOptionAHP ahp(nullptr);
        pDlg->CopySettingsTo(ahp);
        ahp.PROCESS_OPTION = GetParam();
        ASSERT_TRUE(ahp.StartThread());
        ahp.WaitForFinish();
        EXPECT_TRUE(ahp.GetFailure().IsEmpty()) << "option " << GetParam() << ": " << ahp.GetFailure().str();
        EXPECT_EQ(g_bAHPAbort.load(), 0) << "option " << GetParam();
        EXPECT_EQ(ahp.PROCESS_OPTION, GetParam());
    }
    const std::vector<double> after = MeanErrors();
    double dBefore = 0, dAfter = 0;
    for (std::size_t b = 0; b < after.size(); ++b) {
        std::printf("option %d, band %zu: mean |e| %.4f dB before, %.4f dB after\n", GetParam(), b, before[b], after[b]);
        EXPECT_LE(after[b], before[b] + 0.1) << "option " << GetParam() << ", band " << b;
        dBefore += before[b];
        dAfter += after[b];
    }
    std::printf("option %d: mean |e| %.4f dB before, %.4f dB after\n", GetParam(), dBefore / before.size(),
                dAfter / after.size());
    EXPECT_LT(dAfter, dBefore / 10) << "option " << GetParam();
}

INSTANTIATE_TEST_SUITE_P(AutoHybridExample, EveryOption, ::testing::Values(0, 1, 2, 3, 5));

}  // namespace AutoHybridExampleTest_cpp
