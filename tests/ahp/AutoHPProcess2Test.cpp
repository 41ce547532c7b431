// Process 2 on the fixture project (band 1000 Hz, main target C3): the initialisers, the pass
// loop and target choice of the structure side, the structure corrections of global CLFs, the
// entry, the acoustic side and its corrections, and the multiple-experiment target ratios.
#include <gtest/gtest.h>

#include <cmath>

#include "ahp/AutoHPProcess2.h"
#include "support/AHPRunSettings.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;

namespace {

using Lines = std::vector<std::string>;

// The driver steps that process 2 calls and later work builds, answered here: result data i
// becomes the current one, and the layers of each result are those the test gives.
class CP2TestAHP : public kvtest::CStepAHP {
public:
    using CStepAHP::CStepAHP;
    struct Layer {
        std::vector<std::pair<const char*, double>> entries;
    };
    std::vector<std::vector<Layer>> layers;  // per result data
    std::vector<UINT> layerCounts;           // per result data; all layers when shorter
    int nAbortAtLayerCount = 0;              // SearchProcessLayerCount sets the abort flag

    void PreResultDataProcess(int nIndex) override {
        if (g_bAHPAbort.load() || nIndex < 0 || nIndex >= static_cast<int>(m_arrResultData.size())) return;
        CHSEAResultData* p = m_arrResultData[static_cast<std::size_t>(nIndex)];
        BindResult(m_resultData, p);
        m_mer.SetFreqIndex(m_nFreqIndex);
        m_mer.SetResultData(p);
        m_ssStatus.m_nCurrentRow = nIndex;
    }
    int CreateLayerSubsystems() override { return MakeLayers(); }
    int BuildTargetLayers() override { return MakeLayers(); }
    int SearchProcessLayerCount() override {
        m_arrLayerCount.clear();
        for (std::size_t i = 0; i < m_arrLayers.size(); ++i)
            m_arrLayerCount.push_back(i < layerCounts.size() ? layerCounts[i] : static_cast<UINT>(m_arrLayers[i].size()));
        if (nAbortAtLayerCount) g_bAHPAbort = 1;
        return 1;
    }

private:
    int MakeLayers() {
        m_arrLayers.clear();
        for (std::size_t i = 0; i < m_arrResultData.size(); ++i) {
            m_arrLayers.emplace_back();
            if (i >= layers.size()) continue;
            for (const Layer& l : layers[i]) {
                auto p = std::make_unique<CSSTbl1D>();
                for (const auto& [name, value] : l.entries) {
                    p->Add(name);
                    p->SetValue(name, value);
                }
                m_arrLayers.back().push_back(std::move(p));
            }
        }
        return 1;
    }
};

using CP2Object = kvtest::CAHPStepObjectT<CAHPFixture, CP2TestAHP>;

std::string P2Join(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Makes result i the current one; the mark of the log lines that follow.
std::size_t P2Start(CP2Object& s, int nIndex) {
    s.ahp.PreResultDataProcess(nIndex);
    return s.Mark();
}

bool P2Has(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t P2Count(const Lines& lines, const std::string& prefix) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// The source groups of a run (structure P-L, P-R; acoustic C1, target values 3), the main
// target kept.
void P2Groups(CP2TestAHP& ahp) {
    const CString strTarget = ahp.m_strTarget;
    kvtest::SetRunTargetsAndGroups(ahp);
    ahp.m_strTarget = strTarget;
}

}  // namespace

// ---- structure corrections -------------------------------------------------------------------------

TEST(AutoHPProcess2, StDownLowersTheSourceCouplingToTheFloorAndUndoesAnOvershoot) {
    // From C1 the first path into C3 starts at C1: the global CLF C1 to C3 (2e-5) is lowered.
    // With a direct CLF of 1e-4 beside it, 0.8 x 2e-5 falls below it and the floor 1e-20 is
    // written; C3 then ends far below -T (undone, 0) unless T is wide enough (kept, 1).
    struct Case {
        double T;
        int result;
        double kept;
    };
    for (const Case& c : {Case{3.0, 0, 2e-5}, Case{100.0, 1, 1e-20}}) {
        CP2Object s;
        s.ahp.m_updater.MakeDClfUpdate("C1", "C3", 1e-4, 1);
        s.ahp.m_mapTargetValue["C1-"] = c.T;
        s.ahp.m_arrResultData = {s.f.resultC1};
        const std::size_t nMark = P2Start(s, 0);
        EXPECT_EQ(s.ahp.P2_StDownCorrection("C3"), c.result) << c.T;
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_TRUE(P2Has(lines, "(P2_SD10)\tgoto YES")) << P2Join(lines);
        EXPECT_TRUE(P2Has(lines, "(P2_SD11)\tGCLF_new_ss0_ss1=1.000000e-020")) << P2Join(lines);
        EXPECT_DOUBLE_EQ(s.GClf("C1-", "C3-"), c.kept) << c.T;
        EXPECT_EQ(P2Has(lines, "(P2_SD14)\tUndo Update"), c.result == 0);
    }
}

TEST(AutoHPProcess2, StDownChangesNothingWhenTheSourceFeedsTheTargetThroughAFloorCoupling) {
    CP2Object s;
    s.ahp.m_updater.MakeGClfUpdate("C1", "C3", 1.05e-20, 1);
    s.ahp.m_arrResultData = {s.f.resultC1};
    s.ahp.PreResultDataProcess(0);
    const std::vector<double> before = s.Matrix();
    const int nUpdates = s.UpdateCount();
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.P2_StDownCorrection("C3"), 1);
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_TRUE(P2Has(lines, "(P2_SD1b)\tgoto YES")) << P2Join(lines);
    EXPECT_TRUE(P2Has(lines, "(P2_SD2)\tgoto NO")) << P2Join(lines);
    EXPECT_EQ(s.Matrix(), before);
    EXPECT_EQ(s.UpdateCount(), nUpdates);
}

TEST(AutoHPProcess2, StDownSwitchesAMinoritySideNameFirst) {
    // From P-L the first path into C1 starts at P-L-F. When most subsystems of the all-subsystem
    // list carry "-R", SS1 becomes P-R, which is not the source.
    struct Case {
        std::vector<const char*> all;
        bool bSwitched;
    };
    for (const Case& c : {Case{{"A-R", "B-R", "P-L"}, true}, Case{{"A-L", "B-R"}, false}}) {
        CP2Object s;
        for (const char* n : c.all) s.ahp.m_tblAllSS.Add(n);
        const std::size_t nMark = P2Start(s, 0);
        s.ahp.P2_StDownCorrection("C1");
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_TRUE(P2Has(lines, "(P2_SD1a)\tSS1=P-L")) << P2Join(lines);
        EXPECT_EQ(P2Has(lines, "(P2_SD1a)\tSS1=P-R"), c.bSwitched) << P2Join(lines);
        EXPECT_EQ(P2Has(lines, "(P2_SD1b)\tgoto NO"), c.bSwitched) << P2Join(lines);
    }
}

TEST(AutoHPProcess2, StUpRaisesByStepsUpToTheSafeMaximum) {
    // From C1 one path carries all the inflow into C3 (the second, the input marker, lies below
    // 5 % and is passed over). 1.2 x 2e-5 = 2.4e-5: a safe maximum just below stops the path with
    // no change, one just above takes one step before the next exceeds it.
    struct Case {
        double max;
        double kept;
    };
    for (const Case& c : {Case{2.39e-5, 2e-5}, Case{2.5e-5, 2.4e-5}}) {
        CP2Object s;
        kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "C1-", "C3-", c.max);
        s.ahp.m_arrResultData = {s.f.resultC1};
        const std::size_t nMark = P2Start(s, 0);
        EXPECT_EQ(s.ahp.P2_StUpCorrection("C3"), -2) << c.max;
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_EQ(P2Count(lines, "(P2_SU1aa)\tDPn="), 1u) << P2Join(lines);
        EXPECT_TRUE(P2Has(lines, "(P2_SU10)\tgoto YES")) << P2Join(lines);
        EXPECT_NEAR(s.GClf("C1-", "C3-"), c.kept, c.kept * 1e-12) << P2Join(lines);
    }
}

TEST(AutoHPProcess2, StUpSkipsTheHalvingWhenTheDirectClfIsAtTheSafeMaximum) {
    // The global CLF C1 to C3 at the floor; the direct CLF beside it at the safe maximum 1e-4
    // within the relative tolerance (skipped) or just outside it (halving from the room).
    struct Case {
        double direct;
        bool bSkipped;
    };
    for (const Case& c : {Case{1e-4 * (1 - 5e-8), true}, Case{1e-4 * (1 - 5e-7), false}}) {
        CP2Object s;
        kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "C1-", "C3-", 1e-4);
        s.ahp.m_updater.MakeGClfUpdate("C1", "C3", 1e-20, 1);
        s.ahp.m_updater.MakeDClfUpdate("C1", "C3", c.direct, 1);
        s.ahp.m_arrResultData = {s.f.resultC1};
        const std::size_t nMark = P2Start(s, 0);
        s.ahp.P2_StUpCorrection("C3");
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_TRUE(P2Has(lines, "(P2_SU5b)\tgoto YES")) << P2Join(lines);
        EXPECT_EQ(P2Has(lines, "(P2_SU5c)\tgoto YES"), c.bSkipped) << P2Join(lines);
        EXPECT_EQ(P2Has(lines, "(P2_SU16)\tAlpha=5.000000e-001"), !c.bSkipped) << P2Join(lines);
    }
}

// ---- structure stage -------------------------------------------------------------------------------

TEST(AutoHPProcess2, StProcessEndsAfterAPassWithoutTargets) {
    CP2Object s;
    P2Groups(s.ahp);
    ASSERT_EQ(s.ahp.P2_StInit(), 1);
    ASSERT_EQ(s.ahp.m_arrResultData, (std::vector<CHSEAResultData*>{s.f.resultPL, s.f.resultPR}));
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.P2_StProcess(), 1);
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_EQ(P2Count(lines, "(P2_S1)\tSS0="), 2u) << P2Join(lines);
    EXPECT_EQ(P2Count(lines, "(P2_S2)\tgoto NO"), 2u) << P2Join(lines);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "(P2_S5)\tgoto YES");
    EXPECT_EQ(lines.back(), "<- P2_StProcess");
}

TEST(AutoHPProcess2, TargetChoiceThresholdFollowsTheLayerValue) {
    // From P-L the error of C1 is about -14.74. Its threshold is T = 3, or |v| of its layer value
    // when that is larger; it must be exceeded by more than 0.01.
    CP2Object probe;
    probe.ahp.PreResultDataProcess(0);
    const double E = std::fabs(probe.ahp.m_mer.GetMERError("C1"));
    ASSERT_GT(E, 14.0);
    struct Case {
        double v;
        const char* expected;
    };
    for (const Case& c : {Case{1.0, "C1"}, Case{-(E - 0.0101), "C1"}, Case{E - 0.0101, "C1"}, Case{E - 0.0099, ""},
                          Case{-(E - 0.0099), ""}, Case{20.0, ""}}) {
        CP2Object s;
        P2Groups(s.ahp);
        s.ahp.layers = {{{{{"C1", c.v}}}}};
        ASSERT_EQ(s.ahp.P2_StInit(), 1);
        s.ahp.PreResultDataProcess(0);
        EXPECT_EQ(std::string(s.ahp.P2_SearchTargetSubsystem(0).GetString()), c.expected) << c.v;
    }
}

TEST(AutoHPProcess2, TargetChoicePrefersTheFirstPathHeadThenLayerZero) {
    // Main target C2. From P-L the first path into C2 starts at W1-C; C1 and C2 have measured
    // ratios from P-L, C2 the larger experimental MER.
    struct Case {
        const char* what;
        std::vector<CP2TestAHP::Layer> layers;
        const char* expected;
        const char* box;
    };
    const std::vector<Case> cases = {
        {"the head of the first path", {{{{"C1", 0}}}, {{{"W1-C", 0}, {"C2", 0}}}}, "W1-C", "(P2_C8)\tSSt=W1-C"},
        {"layer 0 over a larger MER", {{{{"C1", 0}}}, {{{"C2", 0}}}}, "C1", "(P2_C6)\tSSt=C1"},
        {"the larger MER outside layer 0", {{{{"F-C", 0}}}, {{{"C1", 0}, {"C2", 0}}}}, "C2", "(P2_C7)\tSSt=C2"},
    };
    for (const Case& c : cases) {
        CP2Object s;
        s.f.MeasuredEnergyRatio("P-L", "W1-C", {3.0, 2.0, 2.0}).MeasuredEnergyRatio("P-L", "C2", {40.0, 40.0, 40.0});
        s.ahp.m_strTarget = "C2";
        P2Groups(s.ahp);
        s.ahp.layers = {c.layers};
        ASSERT_EQ(s.ahp.P2_StInit(), 1);
        const std::size_t nMark = P2Start(s, 0);
        EXPECT_EQ(std::string(s.ahp.P2_SearchTargetSubsystem(0).GetString()), c.expected) << c.what;
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_TRUE(P2Has(lines, c.box)) << c.what << "\n" << P2Join(lines);
    }
}

TEST(AutoHPProcess2, InitialisersRecalculateUnlessTheStructureSideIsAborted) {
    // The abort comes after the layer tables; the model has changed under the results.
    struct Case {
        int nKind;
        bool bRecalculated;
    };
    for (const Case& c : {Case{0, false}, Case{1, true}}) {
        CP2Object s;
        P2Groups(s.ahp);
        s.ahp.m_updater.MakeGClfUpdate("C1", "C3", 2e-4, 0);
        CHSEAResultData* pResult = c.nKind == 0 ? s.f.resultPL : s.f.resultC1;
        const int nC3 = pResult->GetModalEnergy(FALSE)->GetSubsystemIndex("C3-");
        const double dBefore = *pResult->GetModalEnergy(FALSE)->GetValuePtr(s.ahp.m_nFreqIndex, nC3);
        s.ahp.nAbortAtLayerCount = 1;
        EXPECT_EQ(c.nKind == 0 ? s.ahp.P2_StInit() : s.ahp.P2_AcInit(), 1);
        const double dAfter = *pResult->GetModalEnergy(FALSE)->GetValuePtr(s.ahp.m_nFreqIndex, nC3);
        EXPECT_EQ(dAfter != dBefore, c.bRecalculated) << c.nKind;
        EXPECT_EQ(s.ahp.m_nProcessKind, c.nKind);
    }
}

// ---- entry and acoustic stage --------------------------------------------------------------------------

TEST(AutoHPProcess2, MainRunsTheStructureSideBelowTheAcousticBand) {
    struct Case {
        int nAcFreq;
        bool bStructure;
    };
    for (const Case& c : {Case{-1, true}, Case{CAHPFixture::kBand1000, false}, Case{CAHPFixture::kBand1250, true}}) {
        CP2Object s;
        P2Groups(s.ahp);
        s.ahp.AC_FREQ = c.nAcFreq;
        s.ahp.m_mapTargetValue["C1-"] = 100.0;  // no acoustic correction
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.P2_Main(), 1) << c.nAcFreq;
        const Lines lines = s.LinesFrom(nMark);
        const auto st = std::find(lines.begin(), lines.end(), "-> P2_StInit");
        const auto ac = std::find(lines.begin(), lines.end(), "-> P2_AcInit");
        EXPECT_EQ(st != lines.end(), c.bStructure) << c.nAcFreq;
        ASSERT_NE(ac, lines.end()) << c.nAcFreq;
        if (c.bStructure) {
            EXPECT_LT(st, ac);
        }
    }
}

TEST(AutoHPProcess2, MainSkipsTheAcousticSideAfterAnAbortedStructureSide) {
    CP2Object s;
    P2Groups(s.ahp);
    s.ahp.nAbortAtLayerCount = 1;
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.P2_Main(), -1);
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_FALSE(P2Has(lines, "-> P2_AcInit")) << P2Join(lines);
    EXPECT_FALSE(P2Has(lines, "-> P2_StProcess")) << P2Join(lines);
}

TEST(AutoHPProcess2, AcProcessCorrectsOnlyAMainTargetOutsideItsTolerance) {
    // From C1 the error of C3 is about -38.4.
    CP2Object probe;
    probe.ahp.m_arrResultData = {probe.f.resultC1};
    probe.ahp.PreResultDataProcess(0);
    const double E = std::fabs(probe.ahp.m_mer.GetMERError("C3"));
    ASSERT_GT(E, 30.0);
    struct Case {
        double T;
        bool bUp;
    };
    for (const Case& c : {Case{E + 1e-6, false}, Case{E - 1e-6, true}}) {
        CP2Object s;
        P2Groups(s.ahp);
        s.ahp.m_mapTargetValue["C1-"] = c.T;
        ASSERT_EQ(s.ahp.P2_AcInit(), 1);
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.P2_AcProcess(), 1);
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_EQ(P2Has(lines, "-> P2_AcUpCorrection"), c.bUp) << P2Join(lines);
        EXPECT_EQ(P2Has(lines, "(P2_A3)\tgoto NO"), !c.bUp) << P2Join(lines);
        EXPECT_FALSE(P2Has(lines, "-> P2_AcDownCorrection"));
    }
}

TEST(AutoHPProcess2, AcProcessLeavesASourceWithoutTargetErrorAlone) {
    CP2Object s;
    P2Groups(s.ahp);
    s.ahp.m_strTarget = "W2-C";  // no measured ratio from C1
    ASSERT_EQ(s.ahp.P2_AcInit(), 1);
    const std::vector<double> before = s.Matrix();
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.P2_AcProcess(), 1);
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_TRUE(P2Has(lines, "(P2_A2)\tno error of the target subsystem: no correction")) << P2Join(lines);
    EXPECT_FALSE(P2Has(lines, "-> P2_AcUpCorrection"));
    EXPECT_EQ(s.Matrix(), before);
}

TEST(AutoHPProcess2, AcUpRaisesAFloorCouplingByHalvingAndALargerOneBySteps) {
    // From P-L the first path into the main target C2 starts at W1-C, the only candidate there.
    // The safe maximum of P-L to W1-C is set; the direct CLF is 5e-4.
    struct Case {
        const char* what;
        double g;         // the global CLF P-L to W1-C before
        double dMaxRoom;  // the safe maximum above the direct CLF, relative to it
        bool bHalving;
    };
    const std::vector<Case> cases = {
        {"floor", 1e-20, 1.0, true},
        {"larger", 1e-4, 1.0, false},
        {"floor, room within the relative tolerance", 1e-20, 5e-8, false},
        {"floor, room beyond the relative tolerance", 1e-20, 1e-4, true},
    };
    for (const Case& c : cases) {
        CP2Object s;
        s.f.MeasuredEnergyRatio("P-L", "C2", {40.0, 40.0, 40.0});
        s.ahp.m_strTarget = "C2";
        const double D = s.DClf("P-L-F", "W1-C-F");
        ASSERT_DOUBLE_EQ(D, 5e-4);
        kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "P-L-F", "W1-C-F", D * (1 + c.dMaxRoom));
        s.ahp.m_updater.MakeGClfUpdate("P-L", "W1-C", c.g, 1);
        s.ahp.PreResultDataProcess(0);
        const double X = s.ahp.GetSafeMaxClf("P-L", "W1-C", -1);
        ASSERT_DOUBLE_EQ(X, D * (1 + c.dMaxRoom)) << c.what;
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.P2_AcUpCorrection("C2"), 1) << c.what;
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_EQ(P2Has(lines, "(P2_CIU11)\tAlpha=5.000000e-001"), c.bHalving) << c.what << "\n" << P2Join(lines);
        // The halving leaves the room's half; then steps of 1.1 while D + G stays within X.
        double expected = c.g;
        if (c.bHalving) expected = 0.5 * (X - D);
        if (c.bHalving || c.g > 1.1e-20) {
            while (D + 1.1 * expected <= X) expected *= 1.1;
        }
        EXPECT_NEAR(s.GClf("P-L-F", "W1-C-F"), expected, expected * 1e-9) << c.what << "\n" << P2Join(lines);
        EXPECT_TRUE(P2Has(lines, "(P2_CIU22)\tThe SSb was added to the non-target list.")) << c.what;
    }
}

TEST(AutoHPProcess2, MultiExpTargetRatioIsFoundForItsOrderedPairOnly) {
    CP2Object s;
    EXPECT_EQ(s.ahp.GetMultiExpTargetER("C1", "C3", CAHPFixture::kBand1000), 0.0);
    s.f.MultiExpTargetER("C1", "C3", {5.0, 6.0, 7.0});
    s.f.MultiExpTargetER("C1", "C3", {9.0, 9.0, 9.0});
    EXPECT_EQ(s.ahp.GetMultiExpTargetER("C1", "C3", CAHPFixture::kBand1000), 6.0);
    EXPECT_EQ(s.ahp.GetMultiExpTargetER("C3", "C1", CAHPFixture::kBand1000), 0.0);
    EXPECT_EQ(s.ahp.GetMultiExpTargetER("C1", "C3", 7), 0.0);
}

TEST(AutoHPProcess2, AcDownKeepsOnlyANodeFedFromTheSource) {
    // From P-R the second path into W1-C starts at P-L, joined to P-R by a global CLF only. A
    // weak one leaves P-L fed from C1 (not kept); a strong one makes P-R its first feeder (kept).
    struct Case {
        double g;
        bool bKept;
    };
    for (const Case& c : {Case{1e-9, false}, Case{1e-2, true}}) {
        CP2Object s;
        s.ahp.m_strTarget = "W1-C";
        s.ahp.m_updater.MakeGClfUpdate("P-R", "P-L", c.g, 1);
        s.ahp.m_arrResultData = {s.f.resultPR};
        const std::size_t nMark = P2Start(s, 0);
        s.ahp.P2_AcDownCorrection("W1-C");
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_EQ(P2Has(lines, "(P2_CID1a)\tSSa=P-L"), c.bKept) << c.g << "\n" << P2Join(lines);
    }
}

TEST(AutoHPProcess2, StDownRefusedAtTheRepeatLimitUndoesNoEarlierChange) {
    // Fifty changes of the global CLF C1 to C3 in a row: the updater refuses the next one and
    // sets the abort flags. The step's undo after its overshoot test must not take back the
    // fiftieth change.
    CP2Object s;
    double dLast = 0.0;
    for (int k = 0; k < CAHPModelUpdater::kRepeatLimit; ++k) {
        dLast = 2e-5 * (1.0 + 0.01 * (k + 1));
        ASSERT_NE(s.ahp.m_updater.MakeGClfUpdate("C1", "C3", dLast, 1), nullptr) << k;
    }
    s.ahp.m_arrResultData = {s.f.resultC1};
    const std::size_t nMark = P2Start(s, 0);
    EXPECT_EQ(s.ahp.P2_StDownCorrection("C3"), 0);
    EXPECT_TRUE(g_bAHPAbort.load());
    EXPECT_DOUBLE_EQ(s.GClf("C1-", "C3-"), dLast) << P2Join(s.LinesFrom(nMark));
}
