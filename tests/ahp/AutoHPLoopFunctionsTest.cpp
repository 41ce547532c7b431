// The loop functions of the acoustic correction on the fixture project (band 1000 Hz, main
// target C3), with dominant paths made by hand where a loop is needed.
#include <gtest/gtest.h>

#include "core/GfxCalc.h"
#include "ahp/AcBoxContext.h"
#include "support/AutoHPCheckFixture.h"

using kvtest::CAHPCheckObject;
using kvtest::CheckRanks;

namespace {

using Lines = std::vector<std::string>;

// C3 fed by W2-C, whose dominant source C2 is fed back by C3: a loop that closes at SSt.
const CheckRanks kLoopAtTarget = {{{"W2-C-S", 6.0}, {"C2-", 5.0}, {"C3-", 4.0}, {"#loop", 4.0}},
                                  {{"C1-", 1.0}, {"#input", 1.0}}};
// C3 fed by W2-C; C2 feeds W2-C and is fed back by W1-C: a loop that closes at C2.
const CheckRanks kLoopAtC2 = {{{"W2-C-S", 6.0}, {"C2-", 5.0}, {"W1-C-F", 4.0}, {"C2-", 3.0}, {"#loop", 3.0}},
                              {{"C1-", 1.0}, {"#input", 1.0}}};
const CheckRanks kNoLoop = {{{"W2-C-S", 6.0}, {"C2-", 5.0}, {"#input", 5.0}}, {{"C1-", 1.0}, {"#input", 1.0}}};

struct LoopFnWork {
    tagAcBoxContext work;
    LoopFnWork(int n, const char* ss0 = "C1") {
        work.SSt = "C3";
        work.SS0 = ss0;
        work.nLoopLimit = n;
    }
};

}  // namespace

TEST(AutoHPLoopFunctions, TheFirstPathsTellWhetherAnyIsALoop) {
    struct Case {
        const char* what;
        int n;
        CheckRanks paths;
        int result;
        Lines lines;  // after the entry line, the leave line included
        bool held;
        const char* sst = "C3";
    };
    const CheckRanks kSecondLoops = {kNoLoop[0], kLoopAtC2[0]};
    for (const Case& c : {Case{"no path weighed", 0, kLoopAtC2, 0, {"<- FUNC_LP0"}, true},
                          Case{"second path a loop", 5, kSecondLoops, 1,
                               {"(LP0)\tDP0 is not loop", "(LP0)\tDP1 is loop", "<- FUNC_LP0"}, true},
                          Case{"only the first weighed", 1, kSecondLoops, 0, {"(LP0)\tDP0 is not loop", "<- FUNC_LP0"}, true},
                          Case{"no inflow", 5, {{{"#none", 0.0}}}, -2, {"(LP0)\texception occurs", "<- FUNC_LP0"}, false},
                          // Into C3, which has no input: the one path from C1.
                          Case{"the model's own path: C1", 5, {}, 0, {"(LP0)\tDP0 is not loop", "<- FUNC_LP0"}, true},
                          // Into C1 itself: the input, then C3, which the global CLF C1 to C3
                          // feeds from C1 (the model's own loop).
                          Case{"the model's own loop into C1", 5, {}, 1,
                               {"(LP0)\tDP0 is not loop", "(LP0)\tDP1 is loop", "<- FUNC_LP0"}, true, "C1"}}) {
        CAHPCheckObject s;
        s.ahp.m_resultData.SetResultData(s.f.resultC1);
        if (!c.paths.empty()) s.ahp.QueuePaths(s.f.resultC1, "C3-", c.paths);
        LoopFnWork w(c.n);
        w.work.SSt = c.sst;
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.FUNC_LP0(w.work), c.result) << c.what;
        Lines expected{"-> FUNC_LP0"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(s.LinesFrom(nMark), expected) << c.what;
        EXPECT_EQ(w.work.DpSSt.GetDominantPathData() != nullptr, c.held) << c.what;
    }
}

TEST(AutoHPLoopFunctions, NoPathWeighedLowersNothing) {
    CAHPCheckObject s;
    s.ahp.m_resultData.SetResultData(s.f.resultC1);
    LoopFnWork w(0);
    w.work.DpSSt.SetDominantPathData(s.ahp.Make("C3-", kLoopAtC2));
    const std::vector<double> before = s.Matrix();
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.FUNC_LP2(w.work), 1);
    EXPECT_EQ(s.Matrix(), before);
    EXPECT_EQ(s.LinesFrom(nMark), (Lines{"-> FUNC_LP2", "(LP2)\tSS0=C1", "(LP2)\tSSt=C3", "<- FUNC_LP2"}));
}

TEST(AutoHPLoopFunctions, ALoopThatClosesAtTheTargetHasNoPairToLower) {
    CAHPCheckObject s;
    s.ahp.m_resultData.SetResultData(s.f.resultC1);
    LoopFnWork w(1);
    w.work.DpSSt.SetDominantPathData(s.ahp.Make("C3-", kLoopAtTarget));
    const std::vector<double> before = s.Matrix();
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.FUNC_LP2(w.work), -2);
    EXPECT_EQ(s.Matrix(), before);
    EXPECT_EQ(s.LinesFrom(nMark),
              (Lines{"-> FUNC_LP2", "(LP2)\tSS0=C1", "(LP2)\tSSt=C3", "(LP2-4)\tDP1 is loop.",
                     "(LP2-1)\t[candidate]\tSSt DP1=W2-C-S", "(LP2-1)\t[candidate]\tSSt DP1=C2-",
                     "(LP2-1)\t[candidate]\tSSt DP1=C3-", "(LP2-1)\t[candidate]\tSSt DP1=(Loop)", "(LP2-1)\tSSa=",
                     "(LP2-1)\tSSb=W2-C-S", "(LP2-1)\texception occurs", "<- FUNC_LP2"}));
}

TEST(AutoHPLoopFunctions, TheClosingClfIsLoweredWhileThePathStaysALoopAndExcludedOnce) {
    // The loop C2 -> W1-C -> C2 closes at C2, and W1-C (a structure) feeds it: the pair moves
    // to the closing subsystem and the one before it, so the CLF C2 to W1-C is lowered. Its
    // global CLF equals its direct CLF, so the direct one goes to 0.8 of its value first; the
    // global one, now the larger, goes next.
    for (const bool bExcluded : {false, true}) {
        CAHPCheckObject s;
        s.ahp.m_resultData.SetResultData(s.f.resultC1);
        const double d0 = s.DClf("C2-", "W1-C-F");
        kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "C2-", "W1-C-F", d0);
        if (bExcluded) s.ahp.m_excludedClf.Add("C2", "W1-C");
        LoopFnWork w(1);
        w.work.DpSSt.SetDominantPathData(s.ahp.Make("C3-", kLoopAtC2));
        // After the first lowering the path is still a loop, after the second it is not.
        s.ahp.QueuePaths(s.f.resultC1, "C3-", kLoopAtC2);
        s.ahp.QueuePaths(s.f.resultC1, "C3-", kNoLoop);
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.FUNC_LP2(w.work), 1) << bExcluded;
        EXPECT_NEAR(s.DClf("C2-", "W1-C-F"), 0.8 * d0, 1e-15 * d0) << bExcluded;
        EXPECT_NEAR(s.GClf("C2-", "W1-C-F"), 0.8 * d0, 1e-15 * d0) << bExcluded;
        const Lines lines = s.LinesFrom(nMark);
        EXPECT_EQ(kvtest::CheckCount(lines, "(LP2-2a)\tgoto NO"), 1u) << bExcluded;
        EXPECT_EQ(kvtest::CheckCount(lines, "(LP2-2a)\tgoto YES"), 1u) << bExcluded;
        EXPECT_EQ(kvtest::CheckCount(lines, "(LP2-5)"), bExcluded ? 0u : 1u) << bExcluded;
        EXPECT_TRUE(kvtest::CheckHas(lines, "(LP2-1)\tSSa=W1-C-F")) << bExcluded;
        EXPECT_TRUE(kvtest::CheckHas(lines, "(LP2-1)\tSSb=C2-")) << bExcluded;
        EXPECT_EQ(s.ahp.m_excludedClf.IsExcluded("C2", "W1-C"), 1);
        EXPECT_EQ(s.ahp.m_excludedClf.GetCount(), 1);
        EXPECT_EQ(w.work.DpSSt.GetDominantPathData()->IsLooped(s.ahp.m_nFreqIndex, 0), FALSE);
    }
}

TEST(AutoHPLoopFunctions, ALoweringTheModelRefusesEndsTheRepetition) {
    // C2 has no direct CLF into W1-C's neighbour F-C: 0.8 of nothing is no CLF, the update is
    // refused and the path stays a loop.
    const CheckRanks kLoopAtFC = {{{"W2-C-S", 6.0}, {"C2-", 5.0}, {"F-C-E", 4.0}, {"C2-", 3.0}, {"#loop", 3.0}}};
    CAHPCheckObject s;
    s.ahp.m_resultData.SetResultData(s.f.resultC1);
    LoopFnWork w(1);
    w.work.DpSSt.SetDominantPathData(s.ahp.Make("C3-", kLoopAtFC));
    s.ahp.QueuePaths(s.f.resultC1, "C3-", kLoopAtFC);
    const std::vector<double> before = s.Matrix();
    EXPECT_EQ(s.ahp.FUNC_LP2(w.work), -2);
    EXPECT_EQ(s.Matrix(), before);
    EXPECT_EQ(s.ahp.nPathCalls, 1);
}

TEST(AutoHPLoopFunctions, ReCorrectionRestoresTheDriverState) {
    CAHPCheckObject s;
    s.ahp.ST_REPEAT_COUNT = 3;
    s.ahp.ST_SRC_GROUP.push_back(std::make_unique<CHSEASubsystemTable>());
    s.ahp.ST_SRC_GROUP.back()->Add("P-L-F");
    s.ahp.ST_SRC_GROUP.back()->Add("P-R-F");
    // The state before: all three results, one layer each of C2, a status table of three rows.
    s.ahp.m_arrResultData = {s.f.resultPL, s.f.resultPR, s.f.resultC1};
    s.ahp.m_arrLayers.clear();
    s.ahp.m_arrLayers.resize(3);
    for (auto& layers : s.ahp.m_arrLayers) {
        layers.push_back(std::make_unique<CSSTbl1D>());
        layers.back()->Add("C2");
    }
    s.ahp.m_arrLayerCount = {2, 2, 2};
    s.ahp.m_ssStatus.Create(3, &s.ahp.m_tblWorkSS);
    s.ahp.m_ssStatus.Fill(9);
    s.ahp.m_ssStatus.m_nCurrentRow = 2;
    s.ahp.m_lstTargetStack.AddTail(CString("C2"));
    s.ahp.m_nProcessKind = 1;
    s.ahp.m_nCycle = 0;
    s.ahp.m_nLayer = 4;
    s.ahp.m_nResultIndex = 2;
    s.ahp.m_mer.SetResultData(s.f.resultC1);
    s.ahp.m_resultData.SetResultData(s.f.resultC1);

    // Old errors: C1 met the target value before (0), every other name missing or far off.
    CAutoHP::ErrorMatrix errors(2, std::vector<double>(static_cast<std::size_t>(s.ahp.m_tblWorkSS.GetCount()), -20.0));
    const int nC1 = s.ahp.m_tblWorkSS.Find("C1");
    const int nPL = s.ahp.m_tblWorkSS.Find("P-L");
    ASSERT_GE(nC1, 0);
    for (auto& row : errors) {
        row[static_cast<std::size_t>(nC1)] = 0.0;
        row[static_cast<std::size_t>(nPL)] = CGfxCalc::NoValue;
    }
    LoopFnWork w(1);
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.FUNC_LP3(w.work, errors), 1);

    // C1 misses its target value under both structure sources now (about -15 dB): re-corrected
    // at the source's target value; P-L (old error missing) is never logged.
    EXPECT_EQ(s.ahp.corrected, (std::vector<std::string>{"C1 3", "C1 3"}));
    const Lines lines = s.LinesFrom(nMark);
    EXPECT_EQ(kvtest::CheckCount(lines, "(LP3_3)\t[candidate]\tSrcSS=P-L-F\tSSx=P-L\t"), 0u);
    EXPECT_EQ(kvtest::CheckCount(lines, "(LP3_3)\t[candidate]\tSrcSS=P-L-F\tSSx=C1\t"), 1u);
    EXPECT_EQ(kvtest::CheckCount(lines, "(LP3_3)\t[before]\tSrcSS=P-R-F\tSSx=C1\t"), 1u);

    EXPECT_EQ(s.ahp.m_arrResultData, (std::vector<CHSEAResultData*>{s.f.resultPL, s.f.resultPR, s.f.resultC1}));
    ASSERT_EQ(s.ahp.m_arrLayers.size(), 3u);
    for (auto& layers : s.ahp.m_arrLayers) {
        ASSERT_EQ(layers.size(), 1u);
        EXPECT_EQ(layers[0]->GetCount(), 1);
        EXPECT_EQ(layers[0]->GetName(0), CString("C2"));
    }
    EXPECT_EQ(s.ahp.m_arrLayerCount, (std::vector<UINT>{2, 2, 2}));
    EXPECT_EQ(s.ahp.m_ssStatus.GetRowCount(), 3);
    EXPECT_EQ(s.ahp.m_ssStatus.m_nCurrentRow, 2);
    EXPECT_EQ(s.ahp.m_ssStatus.GetStatusAt(0, "P-L"), 9);
    ASSERT_EQ(s.ahp.m_lstTargetStack.GetCount(), 1);
    EXPECT_EQ(s.ahp.m_lstTargetStack.GetHead(), CString("C2"));
    EXPECT_EQ(s.ahp.m_nProcessKind, 1);
    EXPECT_EQ(s.ahp.m_nCycle, 0);
    EXPECT_EQ(s.ahp.m_nLayer, 4);
    EXPECT_EQ(s.ahp.m_nResultIndex, 2);
    EXPECT_EQ(s.ahp.m_mer.GetResultData(), s.f.resultC1);
    EXPECT_EQ(s.ahp.m_resultData.GetResultData(), s.f.resultC1);
}

TEST(AutoHPLoopFunctions, TheStructureStateIsPreparedForOneSource) {
    CAHPCheckObject s;
    s.ahp.ST_REPEAT_COUNT = 3;
    for (const auto& names : std::vector<std::vector<const char*>>{{"C1-"}, {"P-L-F", "P-R-F"}}) {
        s.ahp.ST_SRC_GROUP.push_back(std::make_unique<CHSEASubsystemTable>());
        for (const char* n : names) s.ahp.ST_SRC_GROUP.back()->Add(n);
    }
    s.ahp.FUNC_LP_InitBeforeCorrection(s.f.resultPR);
    EXPECT_EQ(s.ahp.m_arrResultData, (std::vector<CHSEAResultData*>{s.f.resultPL, s.f.resultPR}));
    EXPECT_EQ(s.ahp.m_nProcessKind, 0);
    EXPECT_EQ(s.ahp.m_nCycle, 2);
    EXPECT_EQ(s.ahp.m_nResultIndex, 1);
    EXPECT_EQ(s.ahp.m_ssStatus.m_nCurrentRow, 1);
    EXPECT_EQ(s.ahp.m_ssStatus.GetStatusAt(1, "P-L"), 1);
    EXPECT_EQ(s.ahp.m_ssStatus.GetStatusAt(1, "C2"), 255);
    EXPECT_EQ(s.ahp.m_mer.GetResultData(), s.f.resultPR);
}

TEST(AutoHPLoopFunctions, StatusRowsAreFreed) {
    std::vector<std::vector<BYTE>> rows(3, std::vector<BYTE>(4, 1));
    int nRows = 3, nLength = 4;
    FreePointerRows(nRows, nLength, rows);
    EXPECT_EQ(nRows, 0);
    EXPECT_EQ(nLength, 0);
    EXPECT_TRUE(rows.empty());
}
