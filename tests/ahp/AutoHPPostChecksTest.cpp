// The loop and inverse checks after a stage and the coupling raise into an under-fed source on
// the fixture project (band 1000 Hz, main target C3), with dominant paths made by hand where the
// check needs a loop or a feeder.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/GClfData.h"
#include "ahp/AcBoxContext.h"
#include "support/AutoHPCheckFixture.h"

using kvtest::CAHPCheckObject;
using kvtest::CHybridFixture;
using kvtest::CheckRanks;

namespace {

using Lines = std::vector<std::string>;

// A global CLF of a directly connected pair (kind 82).
void PostCheckDcGClf(CAHPCheckObject& s, const char* a, const char* b, double value) {
    CGClfData::SetClfKind(CHybridFixture::SetGlobalClf(s.f.hybrid, a, b, value), 1);
}

double PostCheckErr(CHSEAResultData* pResult, const char* name) {
    CAHPMER mer;
    mer.SetFreqIndex(kvtest::CAHPFixture::kBand1000);
    mer.SetResultData(pResult);
    return mer.GetMERError(name);
}

// C3 fed by W2-C, which C3 feeds back: a loop closing at the main target.
const CheckRanks kPostLoopAtTarget = {{{"W2-C-S", 4.0}, {"C3-", 3.0}, {"#loop", 3.0}}, {{"C2-", 6.0}, {"#input", 6.0}}};
const CheckRanks kPostNoLoop = {{{"W2-C-S", 4.0}, {"C2-", 3.0}, {"#input", 3.0}}, {{"C2-", 6.0}, {"#input", 6.0}}};
// W2-C, C2 and W1-C on a loop that closes at C2.
const CheckRanks::value_type kPostLoopAtC2 = {{"W2-C-S", 4.0}, {"C2-", 3.0}, {"W1-C-F", 2.0}, {"C2-", 2.0}, {"#loop", 2.0}};

}  // namespace

// ---- the loop check ---------------------------------------------------------------------------------

TEST(AutoHPPostChecks, OnlyLoopsWithinTheFirstEightyPercentOfTheInflowAreWeakened) {
    struct Case {
        const char* what;
        CheckRanks paths;
        bool examined;
    };
    const CheckRanks kRank0Loops = {{{"W2-C-S", 9.0}, {"C2-", 8.0}, {"W2-C-S", 7.0}, {"#loop", 7.0}}, {{"C1-", 1.0}, {"#input", 1.0}}};
    // 4 + 4 of 10: the looped rank 1 reaches exactly 0.8 of the total.
    const CheckRanks kRank1AtTheLimit = {{{"C2-", 4.0}, {"#input", 4.0}}, kPostLoopAtC2, {{"C1-", 2.0}, {"#input", 2.0}}};
    CheckRanks kRank1Above = kRank1AtTheLimit;
    kRank1Above[0][0].second = 4.5;
    for (const Case& c : {Case{"rank 0 alone carries 90 %", kRank0Loops, false}, Case{"rank 1 at exactly 80 %", kRank1AtTheLimit, true},
                          Case{"rank 1 above 80 %", kRank1Above, false}}) {
        CAHPCheckObject s;
        s.ahp.QueuePaths(s.f.resultPL, "C3-", c.paths);
        const std::vector<double> before = s.Matrix();
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.PostLoopCheck2({s.f.resultPL}), 1) << c.what;
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_EQ(kvtest::CheckHas(lines, "(LC_4)\tDominant Path Rank=1"), c.examined) << c.what;
        EXPECT_EQ(kvtest::CheckCount(lines, "-> PostLoopCheck2_LCB"), c.examined ? 1u : 0u) << c.what;
        // The second pass passes over the finished rank and finds no other loop.
        EXPECT_EQ(kvtest::CheckHas(lines, "(LC_3)\t[candidate]\tFinished Rank=1"), c.examined) << c.what;
        EXPECT_EQ(lines.back(), "<- PostLoopCheck2") << c.what;
        EXPECT_EQ(s.Matrix(), before) << c.what;  // no kind-82 global CLF on the path: nothing lowered
    }
}

TEST(AutoHPPostChecks, ALoopAtTheTargetHalvesItsDirectClfAndExcludesItOnce) {
    CAHPCheckObject s;
    const double d0 = s.DClf("C3-", "W2-C-S");
    s.ahp.QueuePaths(s.f.resultPL, "C3-", kPostNoLoop);
    kvtest::CCheckAHP& ahp = s.ahp;
    CAHPDpData given(ahp.Make("C3-", kPostLoopAtTarget));
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(ahp.PostLoopCheck2_LCA(s.f.resultPL, given.GetDominantPathData(), 0), 1);
    EXPECT_NEAR(s.DClf("C3-", "W2-C-S"), 0.5 * d0, 1e-15 * d0);
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_EQ(lines, (Lines{"-> PostLoopCheck2_LCA", "(LCA)\tSource Subsystem=P-L-F", "(LCA)\tTarget Subsystem=C3",
                            "(LCA_1)\tSSa=C3-", "(LCA_1)\tSSb=W2-C-S", "(LCA_2)\tDCLF_SSa_SSc=1.000000e-004",
                            "(LCA_2)\tDCLF_new_SSa_SSc=5.000000e-005", "(LCA_2 Note1)\tgoto NO",
                            "(20)\tUpdate DCLF_SS1_SS2=5.000000e-005",
                            "(LCA_3)\t[candidate]\tSS=W2-C-S\tPOWER=4.000000e+000\tLOOP=FALSE\tLOOPSS=",
                            "(LCA_3)\t[candidate]\tSS=C2-\tPOWER=6.000000e+000\tLOOP=FALSE\tLOOPSS=",
                            "(LCA_3)\tTotal Inflow Power=1.000000e+001", "(LCA_3)\tgoto NO",
                            "(LCA_3)\tExclude CLF([C3]->[W2-C])", "<- PostLoopCheck2_LCA"}));
    EXPECT_EQ(ahp.PostLoopCheck2_LCA(s.f.resultPL, given.GetDominantPathData(), 0), 1);
    EXPECT_NEAR(s.DClf("C3-", "W2-C-S"), 0.25 * d0, 1e-15 * d0);
    EXPECT_EQ(ahp.m_excludedClf.GetCount(), 1);
    EXPECT_EQ(ahp.m_excludedClf.IsExcluded("C3", "W2-C"), 1);
}

TEST(AutoHPPostChecks, ALoopAtTheTargetWithoutADirectClfToHalveChangesNothing) {
    // C3 has no direct CLF into F-C: half of nothing is no CLF, the model refuses it.
    CAHPCheckObject s;
    CAHPDpData given(s.ahp.Make("C3-", {{{"F-C-E", 4.0}, {"C3-", 3.0}, {"#loop", 3.0}}, {{"C2-", 6.0}, {"#input", 6.0}}}));
    const std::vector<double> before = s.Matrix();
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.PostLoopCheck2_LCA(s.f.resultPL, given.GetDominantPathData(), 0), 0);
    EXPECT_EQ(s.Matrix(), before);
    EXPECT_EQ(s.ahp.m_excludedClf.GetCount(), 0);
    EXPECT_EQ(s.ahp.nPathCalls, 0);
    EXPECT_EQ(s.LinesFrom(nMark).back(), "<- PostLoopCheck2_LCA");
}

TEST(AutoHPPostChecks, TheLargestDirectlyCoupledGlobalClfAboveItsDirectClfIsLowered) {
    struct Case {
        const char* what;
        double nearer, farther;  // kind-82 global CLFs W2-C to C3 and W1-C to C2 (0: none)
        bool equalToDirect;      // W2-C to C3 set to its direct CLF
        int result;
        const char* last;  // the line before the leave line
    };
    for (const Case& c : {Case{"both at most 1.1e-20", 1.1e-20, 1e-21, false, 0, "(LCB_1)\tgoto NO"},
                          Case{"a tie", 2e-3, 2e-3, false, 1, "(LCA-3)\tgoto NO"},
                          Case{"not above the direct CLF", 0.0, 0.0, true, 0, "(LCB_8)\tgoto NO"}}) {
        CAHPCheckObject s;
        const double dDirect = s.DClf("W2-C-S", "C3-");
        if (c.nearer > 0) PostCheckDcGClf(s, "W2-C-S", "C3-", c.nearer);
        if (c.farther > 0) PostCheckDcGClf(s, "W1-C-F", "C2-", c.farther);
        if (c.equalToDirect) PostCheckDcGClf(s, "W2-C-S", "C3-", dDirect);
        s.ahp.QueuePaths(s.f.resultPL, "C3-", kPostNoLoop);
        CAHPDpData given(s.ahp.Make("C3-", {kPostLoopAtC2}));
        const std::vector<double> before = s.Matrix();
        const double g0 = s.GClf("W2-C-S", "C3-");
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.PostLoopCheck2_LCB(s.f.resultPL, given.GetDominantPathData(), 0), c.result) << c.what;
        const Lines lines = s.LinesFrom(nMark);
        ASSERT_GE(lines.size(), 2u) << c.what;
        EXPECT_EQ(lines[lines.size() - 2], c.last) << c.what;
        if (c.result == 1) {
            EXPECT_TRUE(kvtest::CheckHas(lines, "(LCB_3)(LCB_4)\tSrc=W2-C\tTrg=C3\tDCGCLF=2.000000e-003")) << c.what;
            EXPECT_NEAR(s.GClf("W2-C-S", "C3-"), 1.6e-3, 1e-18) << c.what;
            EXPECT_NEAR(s.GClf("W1-C-F", "C2-"), 2e-3, 1e-18) << c.what;
        } else {
            EXPECT_EQ(s.Matrix(), before) << c.what;
            EXPECT_EQ(s.GClf("W2-C-S", "C3-"), g0) << c.what;
        }
    }
}

// ---- the inverse check ------------------------------------------------------------------------------

TEST(AutoHPPostChecks, FeedersOfASourceAreThoseWithOnePercentAndNoIndirectGlobalClf) {
    CAHPCheckObject s;
    // Into P-L under its own excitation (total 100): the input, W1-C at exactly 1 %, C1 at 2 %
    // with an indirect global CLF from P-L, F-C at 2 %.
    CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "C1-", 1e-6);
    const double d = s.DClf("W1-C-F", "P-L-F");
    CHybridFixture::SetGlobalClf(s.f.hybrid, "W1-C-F", "P-L-F", d);
    s.ahp.QueuePaths(s.f.resultPL, "P-L-F",
                     {{{"#input", 95.0}}, {{"W1-C-F", 1.0}, {"P-L-F", 1.0}, {"#loop", 1.0}}, {{"C1-", 2.0}, {"#input", 2.0}},
                      {{"F-C-E", 2.0}, {"P-L-F", 2.0}, {"#loop", 2.0}}});
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.PostInverseCheck2({s.f.resultPL}), 1);
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_EQ(kvtest::CheckCount(lines, "(IC_1)\t[candidate]\t(>=1%)"), 2u);
    EXPECT_TRUE(kvtest::CheckHas(lines, "(IC_1)\t[candidate]\t(>=1%)\tSS=W1-C-F"));
    EXPECT_TRUE(kvtest::CheckHas(lines, "(IC_1)\t[candidate]\t(>=1%)\tSS=F-C-E"));
    EXPECT_TRUE(kvtest::CheckHas(lines, "(IC_1)\t[candidate]\tSS=C1-\tPower=2.000000e+000\tIDC GClf=1.000000e-006"));
    // W1-C's global CLF into P-L equals its direct CLF: the global one is halved.
    ASSERT_NEAR(d, 8.333333e-4, 1e-10);
    EXPECT_TRUE(kvtest::CheckHas(lines, "(IC_8)\tGCLF_new_SSn_SS0=4.166667e-004"));
    // With one result data no other source is examined.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "(IC_13)\tgoto NO");
    EXPECT_EQ(kvtest::CheckCount(lines, "(IC_13)\tSS(other)"), 0u);
}

TEST(AutoHPPostChecks, AHalvedFeederAtExactlyOnePercentHasFaded) {
    // Under P-R the ratio of P-L is far above its measurement, so lowering the CLF back into P-L
    // pays. After the halving W1-C still carries 2 % (halved again), then exactly 1 % (faded).
    for (const bool bTwice : {false, true}) {
        CAHPCheckObject s;
        s.f.MeasuredEnergyRatio("P-R", "P-L", 1e-3);
        const double d = s.DClf("W1-C-F", "P-L-F");
        const CheckRanks kOnePercent = {{{"#input", 99.0}}, {{"W1-C-F", 1.0}, {"P-L-F", 1.0}, {"#loop", 1.0}}};
        const CheckRanks kTwoPercent = {{{"#input", 98.0}}, {{"W1-C-F", 2.0}, {"P-L-F", 1.0}, {"#loop", 1.0}}};
        s.ahp.QueuePaths(s.f.resultPL, "P-L-F", kOnePercent);
        if (bTwice) s.ahp.QueuePaths(s.f.resultPL, "P-L-F", kTwoPercent);
        s.ahp.QueuePaths(s.f.resultPL, "P-L-F", kOnePercent);
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.PostInverseCheck2({s.f.resultPL}), 1) << bTwice;
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_EQ(kvtest::CheckCount(lines, "(32b)S2\tgoto NO"), bTwice ? 2u : 1u) << bTwice;
        EXPECT_EQ(kvtest::CheckCount(lines, "(IC_9)\tgoto NO"), bTwice ? 1u : 0u) << bTwice;
        EXPECT_EQ(kvtest::CheckCount(lines, "(IC_9)\tgoto YES"), 1u) << bTwice;
        EXPECT_NEAR(s.DClf("W1-C-F", "P-L-F"), (bTwice ? 0.25 : 0.5) * d, 1e-15 * d) << bTwice;
    }
}

TEST(AutoHPPostChecks, ASourceWhoseErrorIsAtMinusItsTargetValueIsUnderFed) {
    for (const bool bAtTarget : {true, false}) {
        CAHPCheckObject s;
        s.f.MeasuredEnergyRatio("P-R", "P-L", 1e3);
        const double err = PostCheckErr(s.f.resultPR, "P-L-F");
        ASSERT_LT(err, 0);
        s.ahp.m_mapTargetValue["P-L-F"] = bAtTarget ? -err : std::nextafter(-err, 1e9);
        s.ahp.QueuePaths(s.f.resultPL, "P-L-F", {{{"#input", 99.0}}, {{"W1-C-F", 1.0}, {"P-L-F", 1.0}, {"#loop", 1.0}}});
        // The raise finds W1-C excluded (it feeds P-L) and nothing else on the path.
        s.ahp.QueuePaths(s.f.resultPR, "P-L-F", {{{"W1-C-F", 1.0}, {"#input", 1.0}}});
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.PostInverseCheck2({s.f.resultPL, s.f.resultPR}), 1) << bAtTarget;
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_EQ(kvtest::CheckHas(lines, "(IC_13)\t[candidate]\tSS(other)=P-R-F"), bAtTarget) << bAtTarget;
        EXPECT_EQ(kvtest::CheckCount(lines, "(IC_13)\tgoto YES"), bAtTarget ? 1u : 0u) << bAtTarget;
        EXPECT_EQ(kvtest::CheckHas(lines, "(ICA-1)\tW1-C-F exclude"), bAtTarget) << bAtTarget;
    }
}

// ---- the coupling raise -----------------------------------------------------------------------------

TEST(AutoHPPostChecks, TheRaiseTakesTheFirstCandidateThatMeetsTheTargetValue) {
    CAHPCheckObject s;
    CHybridFixture::SetMaxClf(s.f.hybrid, "P-R-F", "C1-", 1.0);
    s.ahp.m_mapTargetValue["C1-"] = 20.0;  // the first raise already meets it
    // Into C1 under P-R: P-L without a measured ratio from P-R, W1-C-F excluded, W1-C under
    // another wave sign without a ratio, then P-R itself (no ratio needed).
    s.ahp.QueuePaths(s.f.resultPR, "C1-",
                     {{{"P-L-F", 5.0}, {"#input", 5.0}}, {{"W1-C-F", 4.0}, {"#input", 4.0}}, {{"W1-C-E", 3.0}, {"#input", 3.0}},
                      {{"P-R-F", 2.0}, {"#input", 2.0}}});
    CHSEASubsystemTable excluded;
    excluded.Add("W1-C-F");
    const double d0 = s.DClf("P-R-F", "C1-");
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.PostInverseCheck2_ICA({s.f.resultPR, s.f.resultPL}, "C1-", excluded), 0);
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_EQ(kvtest::CheckCount(lines, "(8)S2\tgoto NO"), 2u);
    EXPECT_TRUE(kvtest::CheckHas(lines, "(ICA-1)\tW1-C-F exclude"));
    EXPECT_EQ(kvtest::CheckCount(lines, "(ICA-2a)\tgoto YES"), 1u);
    EXPECT_EQ(kvtest::CheckCount(lines, "-> PostInverseCheck2_ICAD"), 1u);
    EXPECT_FALSE(kvtest::CheckHas(lines, "(ICA-1)\tSS00=P-L-F"));
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"(ICA-6)\tgoto YES", "<- PostInverseCheck2_ICA"}));
    EXPECT_NEAR(s.DClf("P-R-F", "C1-"), 1.2 * d0, 1e-15 * d0);
}

TEST(AutoHPPostChecks, ADirectRaiseUpToTheMaximumIsAppliedAndOneBeyondEndsTheBox) {
    CAHPCheckObject s;
    const double d0 = s.DClf("P-R-F", "C1-");
    CHybridFixture::SetMaxClf(s.f.hybrid, "P-R-F", "C1-", 1.2 * d0);
    ASSERT_EQ(s.ahp.GetSafeMaxClf("P-R", "C1-", -1), 1.2 * d0);
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.PostInverseCheck2_ICAD(s.f.resultPR, "C1-", "P-R-F"), 0);
    EXPECT_NEAR(s.DClf("P-R-F", "C1-"), 1.2 * d0, 1e-15 * d0);
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_EQ(kvtest::CheckCount(lines, "(20)S2\tUpdate DCLF_SSn_SS0="), 1u);
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"(ICAD_2)\tgoto YES", "<- PostInverseCheck2_ICAD"}));
}

TEST(AutoHPPostChecks, AGlobalClfAtEitherBoundIsRaisedByTwentyPercent) {
    for (const auto& [g, text] : std::vector<std::pair<double, const char*>>{{9e-21, "1.080000e-020"}, {1.1e-20, "1.320000e-020"}}) {
        CAHPCheckObject s;
        CHybridFixture::SetMaxClf(s.f.hybrid, "P-R-F", "C1-", 1.0);
        CHybridFixture::SetGlobalClf(s.f.hybrid, "P-R-F", "C1-", g);
        s.ahp.m_mapTargetValue["C1-"] = 20.0;
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.PostInverseCheck2_ICAG(s.f.resultPR, "C1-", "P-R-F"), 1) << g;
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_TRUE(kvtest::CheckHas(lines, "(ICAG_1)\tgoto NO")) << g;
        EXPECT_TRUE(kvtest::CheckHas(lines, std::string("(ICAG_2)\tGCLF_new_SSn_SS0=") + text)) << g;
        EXPECT_EQ(kvtest::CheckCount(lines, "(ICAG_3)"), 0u) << g;
        EXPECT_NEAR(s.GClf("P-R-F", "C1-"), 1.2 * g, 1e-15 * g) << g;
    }
}

TEST(AutoHPPostChecks, ARaiseThatChangesNothingOrCannotBeJudgedEndsTheBox) {
    struct Case {
        const char* what;
        const char* ss0;
        const char* ssn;
        const char* before;  // the start of the line before the leave line
    };
    // F-C has no direct CLF into C1 (the raise is refused); P-R has no measured ratio to C2, so
    // the error of C2 under P-R cannot be judged (the raise is taken back).
    for (const Case& c : {Case{"refused", "C1-", "F-C-E", "(20)S2\tUpdate DCLF_SSn_SS0=-"},
                          Case{"missing error", "C2-", "W1-C-F", "(ICAD-3a)\tTargetValue="}}) {
        CAHPCheckObject s;
        CHybridFixture::SetMaxClf(s.f.hybrid, "F-C-E", "C1-", 1.0);
        CHybridFixture::SetMaxClf(s.f.hybrid, "W1-C-F", "C2-", 1.0);
        const std::vector<double> before = s.Matrix();
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.PostInverseCheck2_ICAD(s.f.resultPR, c.ss0, c.ssn), 0) << c.what;
        EXPECT_EQ(s.Matrix(), before) << c.what;
        const Lines lines = s.LinesFrom(nMark);
        ASSERT_GE(lines.size(), 2u) << c.what;
        EXPECT_EQ(lines.back(), "<- PostInverseCheck2_ICAD") << c.what;
        EXPECT_EQ(lines[lines.size() - 2].rfind(c.before, 0), 0u) << c.what << ": " << lines[lines.size() - 2];
        EXPECT_EQ(kvtest::CheckCount(lines, "(20)S2\tUpdate"), 1u) << c.what;
    }
}

TEST(AutoHPPostChecks, EveryCheckEnteredOnAbortAnswersAtOnceAndWritesNothing) {
    CAHPCheckObject s;
    CAHPDpData paths(s.ahp.Make("C3-", kPostLoopAtTarget));
    CHSEASubsystemTable none;
    tagAcBoxContext work;
    work.SSt = "C3";
    work.SS0 = "C1";
    const std::size_t nMark = s.Mark();
    g_bAHPAbort = 1;
    const std::vector<std::pair<const char*, int>> results = {
        {"FUNC_LP0", s.ahp.FUNC_LP0(work)},
        {"FUNC_LP2", s.ahp.FUNC_LP2(work)},
        {"FUNC_LP3", s.ahp.FUNC_LP3(work, {})},
        {"PostLoopCheck2", s.ahp.PostLoopCheck2({s.f.resultPL})},
        {"LCA", s.ahp.PostLoopCheck2_LCA(s.f.resultPL, paths.GetDominantPathData(), 0)},
        {"LCB", s.ahp.PostLoopCheck2_LCB(s.f.resultPL, paths.GetDominantPathData(), 0)},
        {"PostInverseCheck2", s.ahp.PostInverseCheck2({s.f.resultPL})},
        {"ICA", s.ahp.PostInverseCheck2_ICA({s.f.resultPR}, "C1-", none)},
        {"ICAD", s.ahp.PostInverseCheck2_ICAD(s.f.resultPR, "C1-", "P-R-F")},
        {"ICAG", s.ahp.PostInverseCheck2_ICAG(s.f.resultPR, "C1-", "P-R-F")}};
    g_bAHPAbort = 0;
    for (const auto& [what, result] : results)
        EXPECT_EQ(result, std::string(what).rfind("FUNC_", 0) == 0 ? -1 : 0) << what;
    EXPECT_EQ(s.LinesFrom(nMark), Lines{});
}
