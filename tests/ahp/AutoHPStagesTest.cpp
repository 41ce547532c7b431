// The stage processes, the source layers and the target search and correction, called directly
// on a prepared CAutoHP: the FULL twin of the run project, and a small project of one plate and
// three cavities whose loss factors the tests choose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "platform/ui/MessageQueue.h"
#include "solver/GClfData.h"
#include "support/AHPRunSettings.h"
#include "support/AutoHPStepFixture.h"
#include "support/HybridFixture.h"
#include "support/StatusLineOwner.h"

using kvtest::CAHPRunFixture;

namespace {

// The steps built elsewhere answer as each test sets; every call is counted by name.
class CStageAHP : public kvtest::CStepAHP {
public:
    using CStepAHP::CStepAHP;
    std::vector<std::string> calls;
    std::function<int(LPCTSTR, double)> onCorrection;
    std::function<int(tagAcBoxContext*)> onAcCorrection;

    int DownCorrection(LPCTSTR lpszSS, double dTarget) override {
        calls.push_back(std::string("DownCorrection ") + lpszSS);
        return onCorrection ? onCorrection(lpszSS, dTarget) : 1;
    }
    int UpCorrection(LPCTSTR lpszSS, double) override {
        calls.push_back(std::string("UpCorrection ") + lpszSS);
        if (onCorrection) onCorrection(lpszSS, 0.0);
        return 0;
    }
    int DownCorrection2nd(LPCTSTR lpszSS, double) override {
        calls.push_back(std::string("DownCorrection2nd ") + lpszSS);
        return 0;
    }
    int UpCorrection2nd(LPCTSTR lpszSS, double) override {
        calls.push_back(std::string("UpCorrection2nd ") + lpszSS);
        return 0;
    }
    int AC_Correction(tagAcBoxContext* pContext) override {
        calls.push_back("AC_Correction");
        return onAcCorrection ? onAcCorrection(pContext) : 0;
    }
    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                               [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
    }
};

bool StageHas(const std::vector<std::string>& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// A prepared object on the FULL twin at 1000 Hz with the run's targets and groups; the
// loop-check log is open in the fixture's folder.
template <class TAHP = CStageAHP> struct StageObjectT {
    CAHPRunFixture f;
    TAHP ahp;
    explicit StageObjectT(bool bSacs = false) {
        ClearAHPAbort();
        ahp.m_pModel = bSacs ? f.sacs : f.full;
        // The run workbook's settings, the main target among them, as the run dialog hands
        // them on.
        kvtest::TakeWorkbookSettings(ahp, "ahp_run");
        if (ahp.m_strTarget != "C2-") throw std::runtime_error("the run workbook names another main target");
        ahp.ST_REPEAT_COUNT = 1;
        ahp.AC_REPEAT_COUNT = 1;
        if (!ahp.InitProcess()) throw std::runtime_error("the process cannot be prepared");
        ahp.SetBand(3);
        ahp.m_logLoopCheck.Open(GetAHPLogPath("LoopCheck", ahp.GetStamp()),
                                CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::typeText);
    }
    ~StageObjectT() { ClearAHPAbort(); }
    std::vector<std::string> Output() {
        ahp.GetProcessLog()->Flush();
        return kvtest::ReadMaskedLogLines(f.LogFiles("Output_").at(0));
    }
    std::vector<std::string> LoopCheck() {
        ahp.m_logLoopCheck.Flush();
        return kvtest::ReadMaskedLogLines(f.LogFiles("LoopCheck_").at(0));
    }
    std::string LayerLog() { return kvtest::ReadStepFile(f.LogFiles("LayerSSs_").at(0)); }
    // The names of layer j of source i.
    std::vector<std::string> Layer(std::size_t i, std::size_t j) {
        std::vector<std::string> names;
        const CSSTbl1D& t = *ahp.m_arrLayers.at(i).at(j);
        for (int k = 0; k < t.GetCount(); ++k) names.push_back(t.GetName(k).str());
        return names;
    }
};
using StageObject = StageObjectT<>;

// One source plate S and the cavities A and B around it, alike, each coupled to the cavity T:
// layer 0 of S is {B, A}, layer 1 {T}. Loss factors are powers of two where a test sums them.
class CStageTwinFixture : public kvtest::CAHPFixture {
public:
    static constexpr double kD = 1.0 / 1024;
    explicit CStageTwinFixture(double dSourceDlf = kD, bool bMeasureT = true) : CAHPFixture({1000}, EmptyProject{}) {
        Plate("S", 0.5, dSourceDlf).Cavity("A", 0.5, 0.005).Cavity("B", 0.5, 0.005).Cavity("T", 0.4, 0.005);
        for (const auto& [a, b] : std::vector<std::pair<const char*, const char*>>{
                 {"S", "A"}, {"S", "B"}, {"A", "T"}, {"B", "T"}})
            Connect(a, b);
        Couple("S", "A", kD).Couple("S", "B", kD).Couple("A", "T", 1e-3).Couple("B", "T", 1e-3);
        model = Build();
        model->SetUpdateModelType(0);
        ConnectionsFromCouplings(model, GetProjectSubsystems());
        networks = {"S", "A", "B", "T"};
        inputs = {"S"};
        targets = {"T"};
        MeasuredEnergyRatio("S", "A", 10.0).MeasuredEnergyRatio("S", "B", 10.0);
        if (bMeasureT) MeasuredEnergyRatio("S", "T", 30.0);
    }
    // The result of S, solved; call after the loss factors are final.
    CHSEAResultData* Solve() { return result = SolvedResult(model, "S-F"); }
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
};

// A prepared object on the twin project with S as its one source and its layers built.
struct TwinObject {
    CStageTwinFixture f;
    CStageAHP ahp;
    // prepare changes the model before its result is solved.
    explicit TwinObject(double dSourceDlf = CStageTwinFixture::kD, bool bMeasureT = true,
                        const std::function<void(CStageTwinFixture&)>& prepare = {})
        : f(dSourceDlf, bMeasureT) {
        ClearAHPAbort();
        if (prepare) prepare(f);
        f.Solve();
        ahp.m_pModel = f.model;
        ahp.m_strTarget = "T";
        ahp.m_arrResultData = {f.result};
        if (!ahp.InitProcess()) throw std::runtime_error("the process cannot be prepared");
        ahp.SetBand(0);
        ahp.CreateLayerSubsystems();
        ahp.SearchProcessLayerCount();
        ahp.m_ssStatus.Create(1, &ahp.m_tblWorkSS);
        ahp.m_ssStatus.Fill(0);
        ahp.PreResultDataProcess(0);
    }
    ~TwinObject() { ClearAHPAbort(); }
    std::vector<std::string> Output() {
        ahp.GetProcessLog()->Flush();
        return kvtest::ReadMaskedLogLines(f.LogFiles("Output_").at(0));
    }
    double DClf(const char* a, const char* b) { return f.model->GetDirectClf(a, b, 0); }
    double GClf(const char* a, const char* b) { return f.model->GetGlobalClf(a, b, 0, -1, nullptr); }
};

}  // namespace

TEST(AutoHPStages, StructureStageLogsItsLoopsAndAppendsTheLayersOfEveryBuild) {
    StageObject s;
    s.ahp.StructureProcess();
    const std::vector<std::string> loop = s.LoopCheck();
    for (const char* line : {"Structure", "ST Count=0", "ST Group=0", "ST Layer=0", "ST Src=P-L-F", "ST Src=P-R-F"})
        EXPECT_TRUE(StageHas(loop, line)) << line;
    // Breadth first; each ring in reverse order of the project's table (P-L, P-R, W, C1, C2).
    const std::string once = s.LayerLog();
    EXPECT_EQ(once,
              "P-L-F\t0\tC1\r\nP-L-F\t0\tW\r\nP-L-F\t1\tC2\r\nP-L-F\t1\tP-R\r\n"
              "P-R-F\t0\tC1\r\nP-R-F\t1\tC2\r\nP-R-F\t1\tW\r\nP-R-F\t1\tP-L\r\n");
    s.ahp.StructureProcess();
    EXPECT_EQ(s.LayerLog(), once + once);
}

TEST(AutoHPStages, LayerCountsStopAtTheFirstLayerWithoutMeasurement) {
    StageObject s;
    s.f.MeasuredEnergyRatio("P-L", "C2", {1.0, 1.0, 1.0, 1.0, 1.0});
    s.ahp.m_arrResultData = {s.f.fullResults[0], s.f.fullResults[1]};
    s.ahp.m_arrLayers.clear();
    s.ahp.m_arrLayers.resize(2);
    // P-L: C1 and W measured, P-R not, C2 measured again; P-R: no connected subsystem.
    for (const char* name : {"C1", "W", "P-R", "C2"}) {
        auto t = std::make_unique<CSSTbl1D>();
        t->Add(name);
        s.ahp.m_arrLayers[0].push_back(std::move(t));
    }
    s.ahp.SearchProcessLayerCount();
    EXPECT_EQ(s.ahp.m_arrLayerCount, (std::vector<UINT>{2, 1}));
    EXPECT_EQ(s.ahp.m_nLayerCount, 2);

    s.ahp.PreResultDataProcess(1);
    CString strSSt("x");
    EXPECT_EQ(s.ahp.SearchTargetSubsystem(1, 0, strSSt), 0);
    EXPECT_TRUE(strSSt.IsEmpty());
    EXPECT_TRUE(StageHas(s.Output(), "There is no subsystem at layer 0."));

    s.ahp.PreResultDataProcess(0);
    EXPECT_EQ(s.ahp.GetLayerIndex("P-L"), -1);
    EXPECT_EQ(s.ahp.GetLayerIndex(nullptr), -1);
    EXPECT_EQ(s.ahp.GetLayerIndex("C2"), 3);
}

TEST(AutoHPStages, SlaveFilterKeepsAnEmptiedLayerAndTheCountStopsThere) {
    StageObject s;
    s.ahp.SLAVE_MODE = 1;
    s.ahp.m_tblWorkSS.RemoveAll();
    s.ahp.m_tblWorkSS.Add("C1");
    s.ahp.m_tblWorkSS.Add("W");
    s.ahp.m_arrResultData = {s.f.fullResults[0]};
    s.ahp.CreateLayerSubsystems();
    s.ahp.SearchProcessLayerCount();
    ASSERT_EQ(s.ahp.m_arrLayers[0].size(), 2u);
    EXPECT_EQ(s.Layer(0, 0), (std::vector<std::string>{"C1", "W"}));
    EXPECT_TRUE(s.Layer(0, 1).empty());
    EXPECT_EQ(s.ahp.m_arrLayerCount, (std::vector<UINT>{1}));
}

TEST(AutoHPStages, SacsGroupStartsWithEveryWorkingSubsystemToDo) {
    StageObject s;
    StageObject sacs(true);
    ASSERT_EQ(sacs.ahp.PreGroupProcess(0), 1);
    ASSERT_EQ(s.ahp.PreGroupProcess(0), 1);
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < sacs.ahp.m_tblWorkSS.GetCount(); ++k)
            EXPECT_EQ(sacs.ahp.m_ssStatus.GetStatusAt(row, sacs.ahp.m_tblWorkSS.GetName(k)), 0) << row << k;
    // Other models: a subsystem in none of the source's layers (the source itself) is not to do.
    EXPECT_EQ(s.ahp.m_ssStatus.GetStatusAt(0, "P-L"), 255);
    EXPECT_EQ(s.ahp.m_ssStatus.GetStatusAt(0, "C2"), 0);
    EXPECT_EQ(s.ahp.PreGroupProcess(1), 0);
}

TEST(AutoHPStages, GroupSourceWithoutResultDataIsLeftOutWithALine) {
    StageObject s;
    s.ahp.ST_SRC_GROUP[0]->Add("W-F");
    ASSERT_EQ(s.ahp.PreGroupProcess(0), 1);
    EXPECT_EQ(s.ahp.m_arrResultData, (std::vector<CHSEAResultData*>{s.f.fullResults[0], s.f.fullResults[1]}));
    EXPECT_EQ(s.ahp.m_arrLayers.size(), 2u);
    EXPECT_TRUE(StageHas(s.Output(), "Group 0: W-F has no result data and is left out."));
}

TEST(AutoHPStages, ToleranceIsTheLargerOfTargetValueAndStoredErrorWithinAHundredth) {
    struct Case {
        double tv, stored, expected;
    };
    for (const Case& c : {Case{3.0, 5.0, 5.0}, Case{3.0, -5.0, 5.0}, Case{3.0, 2.0, 3.0}, Case{3.0, 0.0, 3.0}})
        EXPECT_EQ(CAutoHP::TargetTolerance(c.tv, c.stored), c.expected) << c.stored;
    struct Within {
        double e;
        bool within;
    };
    for (const Within& w : {Within{2.5, true}, Within{3.009, true}, Within{-3.009, true}, Within{3.01, true},
                            Within{3.02, false}, Within{-3.02, false}})
        EXPECT_EQ(CAutoHP::IsWithinTolerance(w.e, 3.0), w.within) << w.e;
}

TEST(AutoHPStages, FirstLayerTargetWithinItsStoredErrorNeedsNoCorrection) {
    StageObject s;
    ASSERT_EQ(s.ahp.PreGroupProcess(0), 1);
    s.ahp.PreResultDataProcess(0);
    const double e = s.ahp.m_mer.GetMERError("C1");
    ASSERT_GT(std::fabs(e), 0.05);
    CSSTbl1D& layer0 = *s.ahp.m_arrLayers[0][0];
    // A target value below the error: the stored error widens the tolerance to it.
    layer0.SetValue("C1", std::fabs(e));
    EXPECT_EQ(s.ahp.CorrectTargetSubsystem("C1", 0.01), 1);
    EXPECT_TRUE(s.ahp.calls.empty());
    // Without it the error is too high or too low: the down or the up correction ends the target.
    layer0.SetValue("C1", 0.0);
    EXPECT_EQ(s.ahp.CorrectTargetSubsystem("C1", 0.01), 0);
    EXPECT_EQ(s.ahp.calls, (std::vector<std::string>{e > 0 ? "DownCorrection C1" : "UpCorrection C1"}));
    // The main target is target-like; a target outside the source's layers ends with 0.
    EXPECT_EQ(s.ahp.CorrectTargetSubsystem("C2", 0.01), 1);
    EXPECT_EQ(s.ahp.CorrectTargetSubsystem("P-L", 0.01), 0);
    EXPECT_EQ(s.ahp.calls.size(), 1u);
}

TEST(AutoHPStages, StageLabelIsCutToNineBytesWithoutSplittingACharacter) {
    struct Case {
        const char* text;
        const char* expected;
    };
    for (const Case& c : {Case{"Structure", "Structure"}, Case{"Structures", "Structure"}, Case{"構造", "構造"},
                          Case{"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9"}})
        EXPECT_EQ(CAutoHP::CutStageLabel(c.text).str(), c.expected) << c.text;
}

TEST(AutoHPStages, StopSurvivesTheRepeatLimitOfTheSamePass) {
    struct Case {
        bool stop;
        bool aborted;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        StageObject s;
        s.ahp.ST_REPEAT_COUNT = 2;
        // Every first-layer target misses its value; its correction hits the repeat limit.
        s.ahp.onCorrection = [&](LPCTSTR, double) {
            g_bAHPLoopAbort.store(1);
            RequestAHPAbort(kAHPAbortRepeatLimit);
            if (c.stop) RequestAHPAbort(kAHPAbortUser);
            return 1;
        };
        s.ahp.m_mapTargetValue["P-L-F"] = 0.001;
        s.ahp.m_mapTargetValue["P-R-F"] = 0.001;
        s.ahp.StructureProcess();
        EXPECT_EQ(g_bAHPAbort.load() != 0, c.aborted) << c.stop;
        EXPECT_EQ(StageHas(s.LoopCheck(), "ST Count=1"), !c.stop) << c.stop;
        if (c.stop) EXPECT_EQ(g_nAHPAbortCause.load(), kAHPAbortUser);
        const int n = s.ahp.Count("DownCorrection") + s.ahp.Count("UpCorrection");
        if (c.stop) EXPECT_EQ(n, 1);
        else EXPECT_GE(n, 2);
    }
}

TEST(AutoHPStages, AcousticCorrectionThatKeepsFailingIsRetriedABoundedNumberOfTimes) {
    StageObject s;
    s.f.MeasuredEnergyRatio("C1", "W", {5.0, 5.0, 5.0, 5.0, 5.0});
    s.ahp.onAcCorrection = [](tagAcBoxContext*) { return -1; };
    s.ahp.m_mapTargetValue["C1-"] = 0.001;
    s.ahp.AcousticProcess();
    EXPECT_FALSE(g_bAHPAbort.load());
    const int n = s.ahp.Count("AC_Correction");
    EXPECT_GT(n, CAutoHP::kAcRetryLimit);
    const std::vector<std::string> out = s.Output();
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const std::string& l) {
        return l.find("kept failing: the target is taken as done.") != std::string::npos;
    }));
    EXPECT_TRUE(StageHas(s.LoopCheck(), "Acoustic"));
    EXPECT_TRUE(StageHas(s.LoopCheck(), "AC Src=C1-"));
}

TEST(AutoHPStages, EqualCandidatesGoToTheEarlierInTheLayerAndADoneLayerIsMarkedWhole) {
    TwinObject t(CStageTwinFixture::kD, false);
    ASSERT_EQ(t.ahp.m_arrLayers[0].size(), 2u);
    ASSERT_EQ(t.ahp.m_mer.GetExpMER("A"), t.ahp.m_mer.GetExpMER("B"));
    ASSERT_EQ(t.ahp.m_mer.GetMERError("A"), t.ahp.m_mer.GetMERError("B"));
    CString strSSt;
    EXPECT_EQ(t.ahp.SearchTargetSubsystem(0, 0, strSSt), 1);
    EXPECT_EQ(strSSt, "B");
    // Every subsystem of the layer done or the main target: none, and the layer marked done.
    t.ahp.m_ssStatus.SetStatus("B", 1);
    // T, unmeasured from S, is no candidate; as the main target it also keeps its status.
    t.ahp.m_arrLayers[0][0]->Add("T");
    EXPECT_EQ(t.ahp.SearchTargetSubsystem(0, 0, strSSt), 1);
    EXPECT_EQ(strSSt, "A");
    t.ahp.m_ssStatus.SetStatus("A", 1);
    for (const char* target : {"S", "T"}) {
        t.ahp.m_strTarget = target;
        t.ahp.m_ssStatus.SetStatus("T", 0);
        EXPECT_EQ(t.ahp.SearchTargetSubsystem(0, 0, strSSt), 1);
        EXPECT_TRUE(strSSt.IsEmpty());
        EXPECT_EQ(t.ahp.m_ssStatus.GetStatus("T"), t.ahp.m_strTarget == "T" ? 0 : 1) << target;
    }
    EXPECT_TRUE(StageHas(t.Output(), "(1) SSt=\"\""));
}

// The layer pass walks on to the next source when one gives no answer: the second source's
// target is corrected and the pass ends, where going back to the first source each time would
// never end.
TEST(AutoHPStages, TheLayerPassGoesOnWithTheNextSourceWhenOneGivesNoAnswer) {
    class CWalkAHP : public CStageAHP {
    public:
        using CStageAHP::CStageAHP;
        std::vector<int> searched;
        std::vector<std::string> corrected;
        int SearchTargetSubsystem(int nResult, int, CString& strName) override {
            searched.push_back(nResult);
            if (searched.size() > 50) RequestAHPAbort(kAHPAbortUser);  // the walk would not end
            strName.Empty();
            if (nResult != 1) return 0;  // no answer from any source but the second
            if (corrected.empty()) strName = "C1-";
            return 1;
        }
        int CorrectTargetSubsystem(LPCTSTR lpszName, double) override {
            corrected.emplace_back(lpszName);
            return 1;
        }
        BOOL IsLayerFinished(int) override { return !corrected.empty(); }
        int CorrectOtherSrcSSs(int) override { return 1; }
    };
    StageObjectT<CWalkAHP> s;
    ASSERT_EQ(s.ahp.PreGroupProcess(0), 1);
    ASSERT_GE(s.ahp.m_arrResultData.size(), 2u);
    s.ahp.m_ssStatus.Create(static_cast<int>(s.ahp.m_arrResultData.size()), &s.ahp.m_tblWorkSS);
    s.ahp.m_arrLayerCount.assign(s.ahp.m_arrResultData.size(), 1);
    EXPECT_EQ(s.ahp.StLayerPass(0, 0, 0), 1);
    EXPECT_FALSE(g_bAHPAbort.load());
    EXPECT_EQ(s.ahp.corrected, (std::vector<std::string>{"C1-"}));
    std::vector<int> walk;
    for (int i = 0; i < static_cast<int>(s.ahp.m_arrResultData.size()); ++i) walk.push_back(i);
    EXPECT_EQ(s.ahp.searched, walk);
}

TEST(AutoHPStages, IntrinsicDlfCheckMovesTheGlobalShareIntoTheDirectClf) {
    constexpr double D = CStageTwinFixture::kD;
    struct Case {
        double sourceDlf;  // intrinsic DLF of S (the smallest direct CLF from S is D)
        double global;     // kind-82 global CLF S to A
        double max;        // safe maximum of S to A
        const char* line;  // the decision
        double newD, newG;
    };
    for (const Case& c : {Case{D / 2, 3 * D, 4 * D, "(36) go to YES", D, 3 * D},
                          Case{D, D, 4 * D, "(37a)\tgoto NO", D, D},
                          Case{8 * D, 3 * D, 4 * D, "(38a) go to NO", 2 * D, 2 * D},
                          Case{8 * D, 3 * D, 3.5 * D, "(38a) go to YES", D, 3 * D}}) {
        TwinObject t(c.sourceDlf, true, [&](CStageTwinFixture& f) {
            CGClfData::SetClfKind(CStageTwinFixture::SetGlobalClf(f.model, "S-F", "A-", c.global), 1);
            CStageTwinFixture::SetMaxClf(f.model, "S-F", "A-", c.max);
        });
        t.ahp.CheckIDlf();
        const std::vector<std::string> out = t.Output();
        EXPECT_TRUE(StageHas(out, c.line)) << c.line;
        EXPECT_EQ(StageHas(out, "(36) go to NO"), c.sourceDlf >= D) << c.line;
        EXPECT_EQ(out.back(), "<- CheckIDlf");
        EXPECT_EQ(t.DClf("S-F", "A-"), c.newD) << c.line;
        EXPECT_EQ(t.GClf("S-F", "A-"), c.newG) << c.line;
    }
}

// A negative energy after either change of the intrinsic-DLF check puts the pair back as it
// was: the direct and the global CLF are one change of the split, so a negative energy after the
// global one undoes the raised direct CLF too (the sum would be left above what it was). A
// watched result whose input power at A is negative has a negative energy there: raising the
// direct CLF S -> A lifts it above 0 (for 0.5, not for 1.0), and taking the global CLF down by
// as much brings it back.
TEST(AutoHPStages, ANegativeEnergyInTheIntrinsicDlfCheckTakesTheWholeSplitBack) {
    constexpr double D = CStageTwinFixture::kD;
    struct Case {
        double power;       // the watched result's input power at A (S has 1)
        const char* after;  // the update after which the energy is negative
    };
    for (const Case& c : {Case{0.5, "(11) Update GCLF_SS1_SS2="}, Case{1.0, "(11) Update DCLF_SS1_SS2="}}) {
        TwinObject t(8 * D, true, [&](CStageTwinFixture& f) {
            CGClfData::SetClfKind(CStageTwinFixture::SetGlobalClf(f.model, "S-F", "A-", 3 * D), 1);
            CStageTwinFixture::SetMaxClf(f.model, "S-F", "A-", 4 * D);
        });
        CHSEAResultData* watched = t.f.AddResult(t.f.model, "S-F");
        CHSEAVectorFunction* P = watched->GetInputPower(FALSE);
        ASSERT_NE(P, nullptr);
        *P->GetValuePtr(0, P->GetSubsystemIndex("S-F")) = 1.0;
        *P->GetValuePtr(0, P->GetSubsystemIndex("A-")) = -c.power;
        ASSERT_TRUE(watched->SolveDirect(FALSE, nullptr));
        t.ahp.m_arrResultData.push_back(watched);
        t.ahp.CheckIDlf();
        const std::vector<std::string> out = t.Output();
        const auto at = std::find_if(out.begin(), out.end(), [&](const std::string& l) { return l.rfind(c.after, 0) == 0; });
        ASSERT_NE(at, out.end()) << c.power;
        EXPECT_EQ(std::vector<std::string>(at + 1, out.end()), (std::vector<std::string>{"NegativeME", "Undo Update", "<- CheckIDlf"}))
            << c.power;
        EXPECT_EQ(t.DClf("S-F", "A-"), D) << c.power;
        EXPECT_EQ(t.GClf("S-F", "A-"), 3 * D) << c.power;
    }
}

TEST(AutoHPStages, PostLayerSendsTheLayerNumberAsText) {
    AfxSetUiThread();
    kvtest::CStatusLineOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "stages", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    StageObject s;
    s.ahp.m_pDlg = &owner;
    ASSERT_EQ(s.ahp.PreGroupProcess(0), 1);
    s.ahp.m_nProcessKind = 1;
    s.ahp.PostLayerProcess(1);
    owner.DestroyWindow();
    EXPECT_EQ(owner.lines, (std::vector<std::string>{"Updating the results (2)..."}));
}

TEST(AutoHPStages, PostLayerLowersAFirstLayerSubsystemFromAnErrorOfTwoDecibels) {
    struct Case {
        double e;
        bool lowered;
    };
    for (const Case& c : {Case{2.001, true}, Case{1.999, false}}) {
        StageObject s;
        ASSERT_EQ(s.ahp.PreGroupProcess(0), 1);
        // The measured ratio is a plain ratio: the error follows its level, found from two of them.
        auto err = [&] {
            s.ahp.PreResultDataProcess(0);
            return s.ahp.m_mer.GetMERError("C1");
        };
        s.f.MeasuredEnergyRatio("P-L", "C1", 10.0);
        const double e0 = err();
        s.f.MeasuredEnergyRatio("P-L", "C1", 100.0);
        const double k = err() - e0;
        ASSERT_NEAR(std::fabs(k), 10.0, 1e-9);
        s.f.MeasuredEnergyRatio("P-L", "C1", 10.0 * std::pow(10.0, (c.e - e0) / k));
        ASSERT_NEAR(err(), c.e, 1e-9);
        // W under P-L and everything under P-R stay below 2 dB.
        s.ahp.calls.clear();
        s.ahp.PostLayerProcess(0);
        EXPECT_EQ(s.ahp.Count("DownCorrection C1"), c.lowered ? 1 : 0) << c.e;
        EXPECT_EQ(s.ahp.Count("DownCorrection"), s.ahp.Count("DownCorrection C1")) << c.e;
    }
}
