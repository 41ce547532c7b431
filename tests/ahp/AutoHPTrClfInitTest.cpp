// The transmission-CLF initialisation on the fixture project: whether the targets have their
// transmission-CLF data, the all-subsystem list, the first-layer acoustic correction over the
// acoustic sources (its stage steps answered by the test's process object), the band loop over
// every band of the model, the rebuild of the model and the CLF dump into one subsystem.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "ahp/AcBoxContext.h"
#include "platform/ui/MessageQueue.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;

namespace {

using Lines = std::vector<std::string>;

// The process whose stage steps answer as a prepared acoustic stage would: every group can be
// prepared, each result data offers the targets listed, and the acoustic corrections are
// recorded (the one numbered nAbortAt sets the abort flag and reports it).
class CTrInitAHP : public kvtest::CStepAHP {
public:
    using CStepAHP::CStepAHP;
    std::vector<std::string> offered;
    std::vector<std::pair<std::string, double>> corrected;
    std::vector<int> resultsTaken, bandsSeen;
    int nAbortAt = -1;
    std::size_t nNext = 0;

    void PreCountProcess(int) override { bandsSeen.push_back(m_nFreqIndex); }
    int PreGroupProcess(int) override { return 1; }
    void PreResultDataProcess(int nIndex) override {
        resultsTaken.push_back(nIndex);
        nNext = 0;
    }
    BOOL IsLayerFinished(int) override { return nNext >= offered.size(); }
    int SearchTargetSubsystem(int, int, CString& strName) override {
        if (nNext >= offered.size()) return 0;
        strName = offered[nNext++].c_str();
        return 1;
    }
    int AC_Correction(tagAcBoxContext* work) override {
        corrected.emplace_back(work->SSt.str(), work->SrcTargetValue);
        if (static_cast<int>(corrected.size()) - 1 == nAbortAt) {
            g_bAHPAbort = 1;
            return -1;
        }
        return 0;
    }
};

using CTrInitObject = kvtest::CAHPStepObjectT<CAHPFixture, CTrInitAHP>;

// One acoustic source group {C1-}, one acoustic cycle; the correction is offered C2 and the
// main target C3 by every result data.
void TrInitPrepare(CTrInitObject& s) {
    auto pGroup = std::make_unique<CHSEASubsystemTable>();
    pGroup->Add("C1-");
    s.ahp.AC_SRC_GROUP.push_back(std::move(pGroup));
    s.ahp.AC_REPEAT_COUNT = 1;
    s.ahp.offered = {"C2", "C3"};
    s.ahp.m_mapTargetValue["C2"] = 1.5;
}

}  // namespace

TEST(AutoHPTrClfInit, TransmissionClfDataOfTheTargets) {
    CTrInitObject s;
    EXPECT_TRUE(HasTrClfData(s.f.project, "C3"));
    EXPECT_FALSE(HasTrClfData(s.f.project, "C2"));
    EXPECT_TRUE(AllTargetsHaveTrClfData(s.f.project));
    // Every target has its data: nothing to do, and nothing written.
    EXPECT_EQ(s.ahp.InitTrClfProcess(), 1);
    EXPECT_TRUE(s.Lines().empty());
    s.f.targets = {"C3", "C2"};
    EXPECT_FALSE(AllTargetsHaveTrClfData(s.f.project));
    s.f.targets.clear();
    EXPECT_TRUE(AllTargetsHaveTrClfData(s.f.project));
}

TEST(AutoHPTrClfInit, TheAllSubsystemListHoldsTheAcousticSubsystemsJoinedToTheTarget) {
    CTrInitObject s;
    s.ahp.m_strTarget = "F-C";
    EXPECT_EQ(s.ahp.TrClf_Init(), 0);
    EXPECT_EQ(s.Lines(), (Lines{"-> TrClf_Init", "", "[Error] LN:000 Desc:Failed to create all subsystem list.",
                                "<- TrClf_Init"}));
    s.ahp.m_strTarget = "C3";
    EXPECT_EQ(s.ahp.TrClf_Init(), 1);
    // C1 reaches C3 through a global CLF; C2 is joined to it by no CLF.
    ASSERT_EQ(s.ahp.m_tblAllSS.GetCount(), 2);
    EXPECT_EQ(s.ahp.m_tblAllSS.GetName(0), "C1");
    EXPECT_EQ(s.ahp.m_tblAllSS.GetName(1), "C3");
    EXPECT_EQ(s.ahp.m_arrBandValues, std::vector<double>(3, 0.0));
}

TEST(AutoHPTrClfInit, FirstLayerCorrectionWithoutCyclesOrSources) {
    {
        CTrInitObject s;
        TrInitPrepare(s);
        s.ahp.AC_REPEAT_COUNT = 0;
        s.ahp.TrCLF_1stAC();
        EXPECT_EQ(s.Lines(), (Lines{"-> TrCLF_1stAC", "", "<- TrCLF_1stAC", ""}));
        EXPECT_TRUE(s.ahp.corrected.empty());
    }
    {
        CTrInitObject s;  // no acoustic source group
        s.ahp.AC_REPEAT_COUNT = 1;
        s.ahp.TrCLF_1stAC();
        EXPECT_EQ(s.Lines(), (Lines{"-> TrCLF_1stAC", "", "<- TrCLF_1stAC", ""}));
    }
}

TEST(AutoHPTrClfInit, FirstLayerCorrectionCorrectsAcousticTargetsButTheMainTarget) {
    CTrInitObject s;
    TrInitPrepare(s);
    s.ahp.m_arrSrcFlag = {1, 0, 1};  // the result data of P-R is inactive
    s.ahp.TrCLF_1stAC();
    EXPECT_EQ(s.ahp.resultsTaken, (std::vector<int>{0, 2}));
    using Corrected = std::vector<std::pair<std::string, double>>;
    EXPECT_EQ(s.ahp.corrected, (Corrected{{"C2", 1.5}, {"C2", 1.5}}));
    // Afterwards the updater watches the results of all sources (C1 only here).
    EXPECT_EQ(s.ahp.m_updater.GetResultList(), (std::vector<CHSEAResultData*>{s.f.resultC1}));
    const Lines lines = s.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "-> TrCLF_1stAC");
    EXPECT_EQ(lines.back(), "<- TrCLF_1stAC");
}

TEST(AutoHPTrClfInit, TheBandLoopRunsOverEveryBandAndGivesTheDriverStateBack) {
    CTrInitObject s;
    TrInitPrepare(s);
    s.f.targets = {"C2"};  // C2 has no transmission-CLF data
    const std::vector<UINT> bands = s.ahp.FREQ;
    const int nResult = s.ahp.InitTrClfProcess();
    EXPECT_EQ(s.ahp.bandsSeen, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(s.ahp.FREQ, bands);
    EXPECT_EQ(s.ahp.m_bTrInit, 0);
    EXPECT_EQ(s.ahp.m_bTrClfInit, 0);
    const Lines lines = s.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "-> InitTrClfProcess");
    EXPECT_EQ(lines[lines.size() - 2], "<- InitTrClfProcess");
    // The fixture project has no initial-model databases: the rebuild fails, and so does the
    // process.
    EXPECT_EQ(nResult, 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "** Faild to Calc Tr CLFs"), 1);
}

TEST(AutoHPTrClfInit, AnAbortInTheBandLoopEndsTheProcessWithTheStateGivenBack) {
    CTrInitObject s;
    TrInitPrepare(s);
    s.f.targets = {"C2"};
    s.ahp.nAbortAt = 0;
    const std::vector<UINT> bands = s.ahp.FREQ;
    EXPECT_EQ(s.ahp.InitTrClfProcess(), 0);
    EXPECT_EQ(s.ahp.bandsSeen, (std::vector<int>{0}));
    EXPECT_EQ(s.ahp.FREQ, bands);
    EXPECT_EQ(s.ahp.m_bTrInit, 0);
    EXPECT_EQ(s.ahp.m_bTrClfInit, 0);
    const Lines lines = s.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "<- InitTrClfProcess"), 0);
}

TEST(AutoHPTrClfInit, TheClfsIntoASubsystemAreDumped) {
    CTrInitObject s;
    DumpRadMLClfs("C1", s.f.hybrid, "First", CAHPFixture::kBand1000, 2, 3, TRUE);
    DumpRadMLClfs("C1", s.f.hybrid, "Second", CAHPFixture::kBand1000, 0, 0, FALSE);
    const auto files = s.f.LogFiles("RadMLClfs_");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename(), "RadMLClfs_1000.txt");
    const std::string strBlock = "P-L-F\tC1-\t0.002\r\nP-R-F\tC1-\t0.002\r\nW1-C-F\tC1-\t0.001\r\nC2-\tC1-\t0.000125\r\n\r\n\r\n";
    EXPECT_EQ(kvtest::ReadStepFile(files[0]), "First: freq=1000, cycle=2, group=3\r\n\r\n" + strBlock +
                                                  "Second: freq=1000, cycle=0, group=0\r\n\r\n" + strBlock);
    // A new file replaces what was there.
    DumpRadMLClfs("C1", s.f.hybrid, "Third", CAHPFixture::kBand1000, 1, 1, TRUE);
    EXPECT_EQ(kvtest::ReadStepFile(files[0]), "Third: freq=1000, cycle=1, group=1\r\n\r\n" + strBlock);
}

namespace {

// The process whose initial model is the fixture's model with a stronger wall W1-C into C1.
class CTrCalcAHP : public CTrInitAHP {
public:
    using CTrInitAHP::CTrInitAHP;
    kvtest::CHybridFixture* pFixture = nullptr;
    CHSEAModelData* pMade = nullptr;
    std::thread::id madeOn;
    CHSEAModelData* CreateTrClfModel(CHSEAModelData*) override {
        madeOn = std::this_thread::get_id();
        if (!pFixture) return nullptr;
        pFixture->Couple("W1-C", "C1", 3e-3);
        pMade = pFixture->Build();
        pMade->InternalAddRef();  // kept alive to see that the project let it go
        return pMade;
    }
};

}  // namespace

TEST(AutoHPTrClfInit, TheRebuiltModelIsTakenOverAndLeavesTheProject) {
    kvtest::CAHPStepObjectT<CAHPFixture, CTrCalcAHP> s;
    s.ahp.pFixture = &s.f;
    const double dEnergyBefore = s.f.resultPL->GetModalEnergy(FALSE)->GetValuePtr(CAHPFixture::kBand1000, 7)[0];
    EXPECT_EQ(s.ahp.TrCLF_Calc(), 1);
    ASSERT_NE(s.ahp.pMade, nullptr);
    EXPECT_DOUBLE_EQ(s.DClf("W1-C-F", "C1-"), 3e-3);
    bool bInProject = false;
    for (int i = 0; i < s.f.project->GetChildCount(); ++i) bInProject |= s.f.project->GetChild(i) == s.ahp.pMade;
    EXPECT_FALSE(bInProject);
    s.ahp.pMade->InternalRelease();
    // The results of the model are solved again with its new CLFs.
    EXPECT_NE(s.f.resultPL->GetModalEnergy(FALSE)->GetValuePtr(CAHPFixture::kBand1000, 7)[0], dEnergyBefore);
    EXPECT_EQ(s.Lines(), (Lines{"-> TrCLF_Calc", "The project has no file yet; it was not saved.", "<- TrCLF_Calc"}));
}

TEST(AutoHPTrClfInit, TheRebuildRunsOnTheUserInterfaceThreadWhileTheWorkerWaits) {
    kvtest::CAHPStepObjectT<CAHPFixture, CTrCalcAHP> s;
    s.ahp.pFixture = &s.f;
    AfxSetUiThread();
    std::atomic<bool> bDone{false};
    int nResult = -1;
    std::thread worker([&] {
        nResult = s.ahp.TrCLF_Calc();
        bDone = true;
    });
    while (!bDone) {
        AfxPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    EXPECT_EQ(nResult, 1);
    ASSERT_NE(s.ahp.pMade, nullptr);
    EXPECT_EQ(s.ahp.madeOn, std::this_thread::get_id());
    s.ahp.pMade->InternalRelease();
}
