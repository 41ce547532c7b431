// The balance stage, its boxes and the conflict check on the fixture project with the
// over-feeding source P-L (band 1000 Hz, main target C3): the steps are called directly, with
// the stage-branch steps of later work answered by the test object.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GfxCalc.h"
#include "solver/HSEAModelData.h"
#include "support/AHPRunSettings.h"
#include "support/AutoHPCheckFixture.h"

using kvtest::CAHPBalanceFixture;
using kvtest::CHybridFixture;
using kvtest::CheckRanks;

namespace {

using Lines = std::vector<std::string>;

class CBalanceAHP : public kvtest::CCheckAHP {
public:
    using CCheckAHP::CCheckAHP;
    int nOtherSources = 1;  // the answer of the check across the other sources
    void PreResultDataProcess(int nIndex) override {
        m_nResultIndex = nIndex;
        CHSEAResultData* p = m_arrResultData.at(static_cast<std::size_t>(nIndex));
        m_mer.SetResultData(p);
        BindResult(m_resultData, p);
        m_ssStatus.m_nCurrentRow = nIndex;
    }
    int CheckOtherSrcErrors(LPCTSTR, LPCTSTR, LPCTSTR, LPCTSTR) override { return nOtherSources; }
};

using CBalanceObject = kvtest::CAHPStepObjectT<CAHPBalanceFixture, CBalanceAHP>;

double BalanceErr(CHSEAResultData* pResult, const char* name) {
    CAHPMER mer;
    mer.SetFreqIndex(kvtest::CAHPFixture::kBand1000);
    mer.SetResultData(pResult);
    return mer.GetMERError(name);
}

// Result data i of the list current with one layer of the subsystems (name, layer value) and
// their correction counts.
void BalanceLayer(CBalanceObject& s, const std::vector<std::pair<const char*, double>>& layer, const std::vector<int>& counts) {
    CBalanceAHP& a = s.ahp;
    a.m_arrResultData = {s.f.resultPL};
    a.ST_SRC_GROUP.clear();
    a.ST_SRC_GROUP.push_back(std::make_unique<CHSEASubsystemTable>());
    a.ST_SRC_GROUP[0]->Add("P-L-F");
    a.ST_SRC_GROUP[0]->Add("P-R-F");
    a.AC_SRC_GROUP.clear();
    a.AC_SRC_GROUP.push_back(std::make_unique<CHSEASubsystemTable>());
    a.AC_SRC_GROUP[0]->Add("C1-");
    a.m_arrLayers.clear();
    a.m_arrLayers.resize(1);
    a.m_arrLayers[0].push_back(std::make_unique<CSSTbl1D>());
    for (const auto& [name, value] : layer) {
        a.m_arrLayers[0][0]->Add(name);
        a.m_arrLayers[0][0]->SetValue(name, value);
    }
    a.m_arrLayerCount = {1};
    a.m_ssStatus.Create(1, &a.m_tblWorkSS);
    a.m_ssStatus.Fill(0);
    for (std::size_t i = 0; i < layer.size(); ++i) a.m_ssStatus.SetStatusAt(0, layer[i].first, static_cast<BYTE>(counts[i]));
    a.PreResultDataProcess(0);
}

bool BalanceHas(const Lines& lines, const std::string& line) { return kvtest::CheckHas(lines, line); }

}  // namespace

// ---- the stage and the choice -----------------------------------------------------------------------

TEST(AutoHPBalance, TheStageInitialisesAndCorrectsNothing) {
    CBalanceObject s;
    s.ahp.ST_SRC_GROUP.push_back(std::make_unique<CHSEASubsystemTable>());
    s.ahp.ST_SRC_GROUP[0]->Add("P-L");
    s.ahp.ST_SRC_GROUP[0]->Add("P-R");
    const std::vector<double> before = s.Matrix();
    const int nUpdates = s.UpdateCount();
    const std::size_t nMark = s.Mark();
    s.ahp.BalanceCorrectionProcess();
    EXPECT_EQ(s.Matrix(), before);
    EXPECT_EQ(s.UpdateCount(), nUpdates);
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_EQ(lines.front(), "-> BalanceCorrectionProcess");
    EXPECT_EQ(lines.back(), "<- BalanceCorrectionProcess");
    EXPECT_TRUE(BalanceHas(lines, "<- ST_BL_Init"));
    EXPECT_FALSE(BalanceHas(lines, "-> ST_BL0"));
    EXPECT_FALSE(BalanceHas(lines, "-> CoupleInitProcess"));
    // The initialisation: the structure sources' results, a status row each, 1 for the layer
    // subsystem (P-L, from the test object's layers) and 0 elsewhere.
    EXPECT_EQ(s.ahp.m_arrResultData, (std::vector<CHSEAResultData*>{s.f.resultPL, s.f.resultPR}));
    EXPECT_EQ(s.ahp.m_nProcessKind, 0);
    EXPECT_EQ(s.ahp.m_ssStatus.GetRowCount(), 2);
    EXPECT_EQ(s.ahp.m_ssStatus.GetStatusAt(1, "P-L"), 1);
    EXPECT_EQ(s.ahp.m_ssStatus.GetStatusAt(1, "C1"), 0);
}

TEST(AutoHPBalance, APassWithoutAnySubsystemToCorrectEndsThePasses) {
    // The layers hold only the sources themselves, whose errors are 0: no source has a candidate.
    CBalanceObject s;
    s.ahp.ST_SRC_GROUP.push_back(std::make_unique<CHSEASubsystemTable>());
    s.ahp.ST_SRC_GROUP[0]->Add("P-L");
    s.ahp.ST_SRC_GROUP[0]->Add("P-R");
    EXPECT_EQ(s.ahp.ST_BL_Init(), 0);
    const std::vector<double> before = s.Matrix();
    const std::size_t nMark = s.Mark();
    s.ahp.ST_BL0();
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_EQ(kvtest::CheckCount(lines, "(BL0_2)\tgo to NO"), 2u);
    EXPECT_EQ(kvtest::CheckCount(lines, "-> ST_BL1"), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "(BL0_5)\tgo to YES");
    EXPECT_EQ(s.Matrix(), before);
}

TEST(AutoHPBalance, ACandidateMustExceedItsThresholdByMoreThanAHundredth) {
    CBalanceObject s;
    const double e = std::fabs(BalanceErr(s.f.resultPL, "C1"));
    ASSERT_GT(e, 4.0);
    struct Case {
        double margin;  // |err| minus the layer's value
        bool candidate;
    };
    for (const Case& c : {Case{0.005, false}, Case{0.01, false}, Case{0.02, true}}) {
        double v = e - c.margin;
        // The layer value whose distance to |err| is the margin as nearly as doubles give it,
        // not above it.
        while (e - v > c.margin) v = std::nextafter(v, e);
        BalanceLayer(s, {{"C1", v}}, {1});
        EXPECT_EQ(s.ahp.ST_BL1(0), c.candidate ? CString("C1") : CString()) << c.margin;
    }
}

TEST(AutoHPBalance, TheMainTargetQualifiesOnlyAboveAHundredthOfItsLargestRatio) {
    struct Case {
        std::vector<double> ratios;  // measured P-L to C3 per band
        bool candidate;
        const char* threshold;
    };
    for (const Case& c : {Case{{1e-18, 1e-22, 1e-18}, false, "\tER(TH) = 1.000000e-020"},
                          Case{{1.0, 0.01, 1.0}, false, "\tER(TH) = 1.000000e-002"},
                          Case{{1e-18, 1.1e-20, 1e-18}, true, "\tER(TH) = 1.000000e-020"}}) {
        CBalanceObject s;
        s.f.MeasuredEnergyRatio("P-L", "C3", c.ratios);
        ASSERT_GT(std::fabs(BalanceErr(s.f.resultPL, "C3")), 3.1);
        BalanceLayer(s, {{"C3", 0.0}}, {1});
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.ST_BL1(0), c.candidate ? CString("C3") : CString()) << c.ratios[1];
        const Lines lines = s.LinesFrom(nMark);
        ASSERT_GE(lines.size(), 5u);
        EXPECT_NE(lines[3].find(c.threshold), std::string::npos) << lines[3];
    }
}

TEST(AutoHPBalance, OnlyTheCandidatesOfTheHighestCountRemain) {
    CBalanceObject s;
    // C1 has the larger measured MER; C2, of the higher count, is chosen all the same.
    BalanceLayer(s, {{"C1", 0.0}, {"C2", 0.0}}, {1, 2});
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.ST_BL1(0), CString("C2"));
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_TRUE(BalanceHas(lines, "(BL1_1)\tSS = C2"));
    EXPECT_FALSE(BalanceHas(lines, "(BL1_1)\tSS = C1"));
    // Equal counts: the larger measured MER wins.
    BalanceLayer(s, {{"C1", 0.0}, {"C2", 0.0}}, {2, 2});
    CAHPMER& mer = s.ahp.m_mer;
    EXPECT_EQ(s.ahp.ST_BL1(0), mer.GetExpMER("C1") > mer.GetExpMER("C2") ? CString("C1") : CString("C2"));
}

TEST(AutoHPBalance, AFeederInTheCorrectionChainIsNotCorrectedAgain) {
    for (bool bInChain : {true, false}) {
        CBalanceObject s;
        BalanceLayer(s, {{"C1", 0.0}, {"C2", 0.0}}, {1, 1});
        if (bInChain) s.ahp.m_lstTargetStack.AddTail(CString("C2"));
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.ST_BL5("C1", "C2"), 1);
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_EQ(BalanceHas(lines, "(BL5_2)\tgo to YES"), bInChain);
        if (bInChain)
            EXPECT_EQ(lines, (Lines{"-> ST_BL5", "(BL5)\tSSm = P-L-F", "(BL5)\tSSt = C1", "(BL5)\tSSn = C2",
                                    "(9)S2\tSSn err = 1.168300e+001", "(9)S2\ttarget value = 3.000000e+000", "(9)S2\tgo to NO",
                                    "(BL5_1)\tSSn correction count = 1", "(BL5_1)\tgo to YES", "(BL5_2)\tgo to YES", "<- ST_BL5"}));
        EXPECT_EQ(kvtest::CheckCount(lines, "-> ST_BL2"), bInChain ? 0u : 1u);
        // A correction below C1 uses up C2's count and leaves the chain as it was.
        EXPECT_EQ(s.ahp.m_ssStatus.GetStatus("C2"), bInChain ? 1 : 0);
        EXPECT_EQ(s.ahp.m_lstTargetStack.GetCount(), bInChain ? 1 : 0);
        EXPECT_EQ(BalanceHas(lines, "(27)S2\tSSt = [C1] -> [C2]"), !bInChain);
    }
}

// ---- the boxes ----------------------------------------------------------------------------------------

TEST(AutoHPBalance, TheStepCounterChoosesTheFactor) {
    struct Case {
        int uc;
        double factors[3];  // ST_BL6, ST_BL7, ST_BL8; 0 stops
    };
    for (const Case& c : {Case{19, {1.1, 1.05, 0.95}}, Case{20, {1.15, 1.1, 0.9}}, Case{39, {1.15, 1.1, 0.9}},
                          Case{40, {1.2, 1.15, 0.85}}, Case{50, {1.2, 1.15, 0.85}}, Case{51, {0, 0, 0}}}) {
        CBalanceObject s;
        for (int nBox = 0; nBox < 3; ++nBox) {
            s.ahp.m_nBalanceUpdateCount = c.uc;
            EXPECT_EQ(s.ahp.BalanceStepFactor(nBox), c.factors[nBox]) << c.uc << " box " << nBox;
        }
    }
    CBalanceObject s;
    s.ahp.m_nBalanceUpdateCount = 40;
    const std::size_t nMark = s.Mark();
    s.ahp.BalanceStepFactor(0);
    EXPECT_EQ(s.LinesFrom(nMark),
              (Lines{"(BL6_5)\tgoto YES", "(BL6_6)\tgoto YES", "(BL6_7)\tgoto NO", "(BL6_10)\tdAlpha = 1.200000e+000"}));
}

TEST(AutoHPBalance, TheGlobalRaiseSeesTheFloorOnlyStrictlyBetweenItsBounds) {
    for (const auto& [g, atFloor] : std::vector<std::pair<double, bool>>{{9e-21, false}, {1e-20, true}, {1.1e-20, false}}) {
        CBalanceObject s;
        CHybridFixture::SetGlobalClf(s.f.hybrid, "W1-C-F", "C2-", g);
        BalanceLayer(s, {{"C2", 0.0}}, {1});
        const std::size_t nMark = s.Mark();
        s.ahp.ST_BL7("C2", "W1-C");
        const Lines lines = s.LinesFrom(nMark);
        ASSERT_GE(lines.size(), 7u);
        EXPECT_EQ(lines[6], atFloor ? "(301)S2\tgoto YES" : "(301)S2\tgoto NO") << g;
    }
}

TEST(AutoHPBalance, TheLoweringTakesTheDirectClfWhileTheGlobalOneIsAtMostTheFloor) {
    struct Case {
        double g;  // global CLF P-L to C1 (0: none)
        bool direct;
    };
    for (const Case& c : {Case{0.0, true}, Case{1.1e-20, true}, Case{1.2e-20, false}}) {
        CBalanceObject s;
        if (c.g > 0) CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "C1-", c.g);
        BalanceLayer(s, {{"C1", 0.0}}, {1});
        ASSERT_GT(BalanceErr(s.f.resultPL, "C1"), 3.0);
        const std::size_t nMark = s.Mark();
        s.ahp.ST_BL8("C1");
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_TRUE(BalanceHas(lines, "(51)S2\tSS1 = P-L")) << c.g;
        EXPECT_EQ(BalanceHas(lines, "(54)S2\tgo to NO"), c.direct) << c.g;
        EXPECT_EQ(kvtest::CheckCount(lines, "(BL8_15)\tCLF_new_d_SS1_SSt = "), c.direct ? 1u : 0u) << c.g;
        EXPECT_EQ(kvtest::CheckCount(lines, "(TEI2)\tUpdate CLF\tSrc=P-L-F\tRes=C1-\tType="), 1u) << c.g;
    }
}

TEST(AutoHPBalance, AFeederWithAGlobalClfBelowTheFloorIsPassedOverAfterAFailedDirectRaise) {
    struct Case {
        double g;  // global CLF P-L to C1 (0: none)
        bool globalRaise;
    };
    for (const Case& c : {Case{0.0, false}, Case{8.9e-21, false}, Case{9e-21, true}}) {
        CBalanceObject s;
        s.ahp.nOtherSources = 0;  // the global raise ends at its first box
        // The safe maximum lets the direct CLF of P-L into C1 rise by 5 %, not by the first step's 10 %.
        CHybridFixture::SetMaxClf(s.f.hybrid, "P-L-F", "C1-", 1.05 * s.DClf("P-L-F", "C1-"));
        if (c.g > 0) CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "C1-", c.g);
        BalanceLayer(s, {{"C1", 0.0}}, {1});
        const std::vector<double> before = s.Matrix();
        const std::size_t nMark = s.Mark();
        s.ahp.ST_BL3("C1");
        const Lines lines = s.LinesFrom(nMark);
        ASSERT_TRUE(BalanceHas(lines, "(BL3_2)\tDP0\tSSn = P-L") || BalanceHas(lines, "(BL3_2)\tDP1\tSSn = P-L"));
        EXPECT_TRUE(BalanceHas(lines, "(11)S2\tgo to YES")) << c.g;
        EXPECT_EQ(BalanceHas(lines, "(13)S1\tgo to NO"), !c.globalRaise) << c.g;
        EXPECT_EQ(kvtest::CheckCount(lines, "-> ST_BL7"), c.globalRaise ? 1u : 0u) << c.g;
        EXPECT_EQ(s.Matrix(), before) << c.g;
    }
}

// The main target as a run takes it from a workbook, with its wave sign: the layers name it
// without one, and ST_BL3 still takes it into the cavity-interior correction and ST_BL8 into the
// lowering of the CLF from the structure P-L into it ((59)a).
TEST(AutoHPBalance, TheMainTargetOfTheWorkbookIsKnownWithoutItsWaveSign) {
    struct Case {
        bool bl3;
        const char* line;
    };
    for (const Case& c : {Case{true, "(BL3-0)\tgo to YES"}, Case{false, "(59)a\tgoto YES"}}) {
        CBalanceObject s;
        kvtest::TakeWorkbookSettings(s.ahp, "ahp_target_c1");
        ASSERT_EQ(s.ahp.m_strTarget, CString("C1-"));
        BalanceLayer(s, {{"C1", 0.0}}, {1});
        const std::size_t nMark = s.Mark();
        if (c.bl3)
            s.ahp.ST_BL3("C1");
        else
            s.ahp.ST_BL8("C1");
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_TRUE(BalanceHas(lines, c.line)) << c.line;
        if (c.bl3) EXPECT_TRUE(BalanceHas(lines, "-> UpCorrectCavInterior"));
    }
}

TEST(AutoHPBalance, TheCurrentSourceIsAFeederWithoutAMeasuredRatio) {
    CBalanceObject s;
    CHybridFixture::SetMaxClf(s.f.hybrid, "P-L-F", "C1-", 1.0);
    CHybridFixture::SetMaxClf(s.f.hybrid, "W1-C-F", "C1-", 1.0);
    BalanceLayer(s, {{"C1", 0.0}}, {1});
    EXPECT_EQ(s.ahp.ST_BL4("C1", "P-L-F"), 1);
    // W1-C, no source, has no measured ratio from P-L.
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.ST_BL4("C1", "W1-C-F"), 0);
    EXPECT_TRUE(BalanceHas(s.LinesFrom(nMark), "(8)S2\tgo to NO"));
}

TEST(AutoHPBalance, EveryKeptRaiseIsOneAcceptedUpdate) {
    CBalanceObject s;
    // C2 gets too little energy under P-L: the direct CLF from W1-C is raised step by step.
    s.f.MeasuredEnergyRatio("P-L", "C2", 100.0).MeasuredEnergyRatio("P-L", "W1-C", 1.0);
    CHybridFixture::SetMaxClf(s.f.hybrid, "W1-C-F", "C2-", 1.0);
    ASSERT_LT(BalanceErr(s.f.resultPL, "C2"), -3.0);
    BalanceLayer(s, {{"C2", 0.0}}, {1});
    const double d0 = s.DClf("W1-C-F", "C2-");
    const std::size_t nMark = s.Mark();
    s.ahp.ST_BL6("C2", "W1-C");
    const Lines lines = s.LinesFrom(nMark);
    const std::size_t nKept = kvtest::CheckCount(lines, "(TEI4)\tgoto YES");
    ASSERT_GE(nKept, 1u);
    // Each kept step raised the CLF by the factor of its step count (1.1 for the first twenty,
    // then 1.15); a refused last trial was undone.
    double dExpected = d0;
    for (std::size_t k = 0; k < nKept; ++k) dExpected *= k < 20 ? 1.1 : k < 40 ? 1.15 : 1.2;
    EXPECT_NEAR(s.DClf("W1-C-F", "C2-"), dExpected, 1e-12 * dExpected);
    EXPECT_EQ(kvtest::CheckCount(lines, "(TEI6)\tUndo Update") + nKept, kvtest::CheckCount(lines, "-> TotalErrorImprovement"));
}

// ---- the conflict check ------------------------------------------------------------------------------

namespace {

// The couples (band, main, sub) of the hybrid model.
std::vector<std::string> ConflictCouples(CBalanceObject& s) {
    std::vector<std::string> out;
    const CCoupleInfoList& list = s.f.hybrid->GetCoupleList();
    for (int i = 0; i < list.GetCount(); ++i)
        out.push_back(std::to_string(list.GetAt(i).nBand) + " " + list.GetAt(i).strMain.str() + " " + list.GetAt(i).strSub.str());
    return out;
}

const CheckRanks kConflictNoSource = {{{"C2-", 5.0}, {"W1-C-F", 4.0}, {"#input", 4.0}}};

}  // namespace

TEST(AutoHPConflictCheck, TheSourceBeforeTheMarkerLosesItsCouple) {
    CBalanceObject s;
    CCoupleInfoList& couples = s.f.hybrid->GetCoupleList();
    couples.AddCouple(1, "P-L-F", "C1-");
    couples.AddCouple(1, "P-L-F", "P-R-F");
    couples.AddCouple(0, "P-L-F", "C1-");
    s.ahp.QueuePaths(s.f.resultPL, "C3-", {{{"W1-C-F", 5.0}, {"C1-", 4.0}, {"#input", 4.0}}});
    s.ahp.QueuePaths(s.f.resultPL, "C3-", kConflictNoSource);
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.PostConflictCheck({s.f.resultPL}), 1);
    EXPECT_EQ(ConflictCouples(s), (std::vector<std::string>{"1 P-L-F P-R-F", "0 P-L-F C1-"}));
    const Lines lines = s.LinesFrom(nMark);
    const auto at = std::find(lines.begin(), lines.end(), "(CC_4)\tgoto YES");
    ASSERT_NE(at, lines.end());
    EXPECT_EQ(Lines(at, at + 4), (Lines{"(CC_4)\tgoto YES", "(CC_5)\tFreq=1000\tMain=P-L-F\tSub=C1-(disconnect couple)",
                                        "(CC_5)\t[candidate]\tFreq=1000\tMain=P-L-F\tSub=P-R-F",
                                        "(CC_5)\t[candidate]\tFreq=800\tMain=P-L-F\tSub=C1-"}));
    EXPECT_TRUE(BalanceHas(lines, "(CC_13)\tgoto NO"));
    EXPECT_EQ(lines.back(), "<- PostConflictCheck");
}

TEST(AutoHPConflictCheck, AMissingCoupleIsReCheckedOnceAndEndsTheCheckOfItsResultData) {
    // The re-check finds C1 again (the round would repeat unchanged) or no longer.
    for (bool bAgain : {true, false}) {
        CBalanceObject s;
        s.f.hybrid->GetCoupleList().AddCouple(1, "P-L-F", "P-R-F");
        s.ahp.QueuePaths(s.f.resultPL, "C3-", {{{"W1-C-F", 5.0}, {"C1-", 4.0}, {"#input", 4.0}}});
        if (!bAgain) s.ahp.QueuePaths(s.f.resultPL, "C3-", kConflictNoSource);
        const std::vector<double> before = s.Matrix();
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.PostConflictCheck({s.f.resultPL, s.f.resultPR}), 1);
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_EQ(kvtest::CheckCount(lines, "(CC_4)\tgoto YES"), 1u) << bAgain;
        EXPECT_FALSE(BalanceHas(lines, "(CC_5)\tFreq=1000\tMain=P-L-F\tSub=C1-(disconnect couple)"));
        EXPECT_TRUE(BalanceHas(lines, "(CC_5)\t[candidate]\tFreq=1000\tMain=P-L-F\tSub=P-R-F"));
        EXPECT_TRUE(BalanceHas(lines, "(CC_13)\t[candidate]\tRank=0\tPath=0\tSS=" + std::string(bAgain ? "W1-C-F" : "C2-")))
            << bAgain;
        EXPECT_EQ(kvtest::CheckCount(lines, "(CC_13)\tgoto YES"), bAgain ? 1u : 0u);
        EXPECT_EQ(kvtest::CheckCount(lines, "(CC_13)\tgoto NO"), bAgain ? 0u : 1u);
        EXPECT_TRUE(BalanceHas(lines, "(CC_1)\tSS0=P-R-F"));
        EXPECT_EQ(s.Matrix(), before);
        EXPECT_EQ(ConflictCouples(s), (std::vector<std::string>{"1 P-L-F P-R-F"}));
    }
}

TEST(AutoHPConflictCheck, AMissingErrorKeepsAPathAllPlusAndAZeroErrorSpoilsIt) {
    struct Case {
        CheckRanks paths;
        bool allPlus;
    };
    // W1-C has no measured ratio from P-L (missing error); P-L, the source itself, has 0.
    for (const Case& c : {Case{{{{"W1-C-F", 5.0}, {"C1-", 4.0}, {"#input", 4.0}}}, true},
                          Case{{{{"C1-", 5.0}, {"P-L-F", 4.0}, {"#input", 4.0}}}, false}}) {
        CBalanceObject s;
        ASSERT_EQ(BalanceErr(s.f.resultPL, "W1-C"), CGfxCalc::NoValue);
        ASSERT_EQ(BalanceErr(s.f.resultPL, "P-L"), 0.0);
        s.f.hybrid->GetCoupleList().AddCouple(1, "P-L-F", "C1-");
        s.ahp.QueuePaths(s.f.resultPL, "C3-", c.paths);
        s.ahp.QueuePaths(s.f.resultPL, "C3-", kConflictNoSource);
        const std::size_t nMark = s.Mark();
        s.ahp.PostConflictCheck({s.f.resultPL});
        const Lines lines = s.LinesFrom(nMark);
        // SS0 itself before the marker (its own error is 0): its couple with C1 stays.
        if (!c.allPlus) EXPECT_EQ(ConflictCouples(s), (std::vector<std::string>{"1 P-L-F C1-"}));
        EXPECT_EQ(BalanceHas(lines, "(CC_3)\tAll plus error DP=0"), c.allPlus);
        EXPECT_EQ(BalanceHas(lines, "(CC_3)\tgoto NO"), !c.allPlus);
    }
}

TEST(AutoHPConflictCheck, ASourceInsideThePathGetsTheLargerClfFromSS0LoweredToATenth) {
    // Under P-L the path into C3 ends with W1-C, no source; C1 before it is the last source on
    // the path, and its own path runs into C3 at once, as the route up to C1 does.
    struct Case {
        double g;  // global CLF P-L to C1 in units of the direct one (0: none)
        bool global;
    };
    for (const Case& c : {Case{0.0, false}, Case{1.0, false}, Case{4.0, true}}) {
        CBalanceObject s;
        const double d = s.DClf("P-L-F", "C1-");
        if (c.g > 0) CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "C1-", c.g * d);
        s.f.hybrid->GetCoupleList().AddCouple(1, "P-L-F", "C1-");
        // The check computes the paths of P-L, the comparison again, the re-check a third time.
        for (int i = 0; i < 2; ++i) s.ahp.QueuePaths(s.f.resultPL, "C3-", {{{"C1-", 5.0}, {"W1-C-F", 4.0}, {"#input", 4.0}}});
        s.ahp.QueuePaths(s.f.resultPL, "C3-", kConflictNoSource);
        s.ahp.QueuePaths(s.f.resultC1, "C3-", {{{"C1-", 5.0}, {"#input", 5.0}}});
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.PostConflictCheck({s.f.resultPL}), 1) << c.g;
        const Lines lines = s.LinesFrom(nMark);
        for (const char* line : {"(CC_4)\tgoto NO", "(CC_6)\tgoto YES", "(CC_7)\tgoto YES", "(CC_8)\tgoto YES", "(CC_13)\tgoto NO"})
            EXPECT_TRUE(BalanceHas(lines, line)) << c.g << " " << line;
        EXPECT_EQ(ConflictCouples(s), (std::vector<std::string>{"1 P-L-F C1-"})) << c.g;
        EXPECT_EQ(BalanceHas(lines, "(CC_10)\tgoto YES"), c.global) << c.g;
        if (c.global) {
            EXPECT_NEAR(s.GClf("P-L-F", "C1-"), 0.4 * d, 1e-12 * d);
            EXPECT_NEAR(s.DClf("P-L-F", "C1-"), d, 1e-15 * d);
        } else {
            EXPECT_NEAR(s.DClf("P-L-F", "C1-"), 0.1 * d, 1e-15 * d) << c.g;
        }
    }
}

TEST(AutoHPConflictCheck, RoutesUpToTheSourceAreComparedRankByRank) {
    CBalanceObject s;
    // SS0's path 0 reaches C1 through C2; C1's own ranks: 0 direct, 1 through C2, 2 through W1-C.
    s.ahp.QueuePaths(s.f.resultPL, "C3-", {{{"C2-", 5.0}, {"C1-", 4.0}, {"P-L-F", 3.0}, {"#input", 3.0}}});
    s.ahp.QueuePaths(s.f.resultC1, "C3-",
                     {{{"C1-", 6.0}, {"#input", 6.0}}, {{"C2-", 5.0}, {"C1-", 4.0}, {"#input", 4.0}},
                      {{"W1-C-F", 2.0}, {"C1-", 1.0}, {"#input", 1.0}}});
    EXPECT_EQ(s.ahp.PostConflictCheck_CC08("P-L-F", 0, "C1"), 1);
}

TEST(AutoHPConflictCheck, AnEmptyRouteMatchesTheEmptyRoutesOfMissingRanks) {
    CBalanceObject s;
    s.ahp.QueuePaths(s.f.resultPL, "C3-", {{{"C1-", 5.0}, {"P-L-F", 3.0}, {"#input", 3.0}}});
    s.ahp.QueuePaths(s.f.resultC1, "C3-", {{{"C2-", 5.0}, {"C1-", 4.0}, {"#input", 4.0}}});
    EXPECT_EQ(s.ahp.PostConflictCheck_CC08("P-L-F", 0, "C1"), 2);
    // No result data of the name: -1.
    EXPECT_EQ(s.ahp.PostConflictCheck_CC08("P-L-F", 0, "W1-C"), -1);
}
