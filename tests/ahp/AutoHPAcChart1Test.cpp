// The first-layer acoustic correction chart: its driver over scripted box results, the
// initialisation and the boxes 2 to 5 on the fixture project (main target C3, source C1).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "ahp/AcBoxContext.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AcChart1.h"
#include "ahp/AHPPairVal2.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "support/AutoHPStepFixture.h"
#include "support/ChartPlaceScript.h"

using kvtest::CAHPFixture;

namespace {

using Lines = std::vector<std::string>;

// A successor that names no row: null, or one of the three marks with which a row ends the chart
// or hands over its result. The row check skips these four, since a lookup by place name is meant
// for real places alone.
bool AcChart1IsEnd(const char* p) {
    return !p || std::strcmp(p, kAc1End) == 0 || std::strcmp(p, kAc1ReturnMinus1) == 0 ||
           std::strcmp(p, kAc1ReturnCorrection) == 0;
}

// The process whose chart places answer from a script: each place pops its next answer; a place
// without one answers -2, which ends the run with 0. The places run are recorded.
class CAcChart1ScriptAHP : public kvtest::CStepAHP, public kvtest::CChartPlaceScript {
public:
    // Stands at 1 so that a row leading to kAc1ReturnCorrection gives 1 in the table test; a test
    // that has to tell this apart from a normal end, which is also 1, sets another value.
    int nCorrection = 1;
    int nCorrectionCalls = 0;
    int nLayer = 0;
    // The driver passes a row index, while the script is keyed by place name, so the index is
    // translated through the table first. The key is pszPlace and not pszBox because one box can
    // stand at several places.
    int RunAc1Place(int nRow, tagAcBoxContext*, int) override {
        int n = 0;
        return Answer(Ac1Rows(n)[nRow].pszPlace);
    }
    int AC_Correction(tagAcBoxContext*) override {
        ++nCorrectionCalls;
        return nCorrection;
    }
    int GetLayerIndex(LPCTSTR) override { return nLayer; }
};

using AcChart1Object = kvtest::CAHPStepObjectT<CAHPFixture, CAcChart1ScriptAHP>;

// Runs the chart from one place with a scripted answer there; the place that follows answers -2.
struct AcChart1Step {
    int result;
    std::vector<std::string> visited;
};
AcChart1Step AcChart1Run(AcChart1Object& s, const char* pszPlace, int nAnswer) {
    // Replaces the whole script, so that an answer left over from an earlier run on the same
    // object cannot feed this one. A second visit to the same place finds its single answer used
    // up and gets -2.
    s.ahp.script = {{pszPlace, {nAnswer}}};
    s.ahp.visited.clear();
    tagAcBoxContext context;
    const int r = s.ahp.RunAc1Chart(&context, Ac1RowIndex(pszPlace));
    return {r, s.ahp.visited};
}

}  // namespace

TEST(AutoHPAcChart1, EverySuccessorNamesARowAndEveryBoxHasOneRowName) {
    int n = 0;
    const CAc1Row* rows = Ac1Rows(n);
    std::set<std::string> places;
    // The place name is the key by which successors and scripts refer to a row, so it has to be
    // unique; insert reports false in second when a name comes twice.
    for (int i = 0; i < n; ++i) EXPECT_TRUE(places.insert(rows[i].pszPlace).second) << rows[i].pszPlace;
    for (int i = 0; i < n; ++i) {
        const CAc1Row& r = rows[i];
        // The five ways out of a row. An unused one holds null, which AcChart1IsEnd filters out
        // below.
        std::vector<const char*> next = {r.pszYes, r.pszNo, r.pszOther, r.special[0].pszNext, r.special[1].pszNext};
        for (const char* p : next)
            if (!AcChart1IsEnd(p)) EXPECT_GE(Ac1RowIndex(p), 0) << r.pszPlace << " -> " << p;
    }
    EXPECT_STREQ(rows[0].pszBox, "AC_Init");
}

// Every row with every result the driver tests: YES, NO, each special code, a result that the
// row does not list, -1 and -2.
TEST(AutoHPAcChart1, EveryRowLeadsWhereTheTableSaysForEachResult) {
    int n = 0;
    const CAc1Row* rows = Ac1Rows(n);
    AcChart1Object s;
    for (int i = 0; i < n; ++i) {
        const CAc1Row& row = rows[i];
        // 99 plays the result that a row does not list and must lead to pszOther. This holds as
        // long as no row takes 99 as a special code.
        std::vector<std::pair<int, const char*>> cases = {{1, row.pszYes}, {0, row.pszNo}, {99, row.pszOther}};
        for (const CAc1Special& sp : row.special)
            if (sp.pszNext) cases.emplace_back(sp.nResult, sp.pszNext);
        for (auto [answer, next] : cases) {
            SCOPED_TRACE(std::string(row.pszPlace) + " answers " + std::to_string(answer));
            const AcChart1Step step = AcChart1Run(s, row.pszPlace, answer);
            ASSERT_FALSE(step.visited.empty());
            if (!next || std::strcmp(next, kAc1End) == 0) {
                EXPECT_EQ(step.result, 1);
                EXPECT_EQ(step.visited.size(), 1u);
            } else if (std::strcmp(next, kAc1ReturnMinus1) == 0) {
                EXPECT_EQ(step.result, -1);
            } else if (std::strcmp(next, kAc1ReturnCorrection) == 0) {
                EXPECT_EQ(step.result, 1);  // what the scripted correction answers
            } else {
                // Two places, because the successor has no scripted answer and its -2 stops the
                // run. A row that leads back to itself would also give two entries, as its one
                // answer is spent on the first visit.
                ASSERT_EQ(step.visited.size(), 2u);
                EXPECT_EQ(step.visited[1], next);
                EXPECT_EQ(step.result, 0);  // the next place's -2
            }
        }
        // Both codes stop the run at the place that gave them, without a look at the row's
        // successors, and the driver turns both into 0. The real boxes answer -1 after an abort
        // and -2 when a value they need is missing.
        for (int answer : {-1, -2}) {
            const AcChart1Step step = AcChart1Run(s, row.pszPlace, answer);
            EXPECT_EQ(step.result, 0) << row.pszPlace;
            EXPECT_EQ(step.visited.size(), 1u) << row.pszPlace;
        }
    }
}

// Spot checks of the table against the chart: the places that end, loop or leave the driver.
TEST(AutoHPAcChart1, ChartRunsEndAndLeaveAsDrawn) {
    struct Case {
        const char* from;
        std::vector<int> answers;  // of the places in order
        std::vector<std::string> places;
        int result;
    };
    // An answer list shorter than its places leaves the last place to answer -2. In the second
    // case init answers 23 and leads to CI, CI answers 17 and leads to 6a, and 6a has nothing
    // scripted, so the run ends with 0. From 30-8 the answers 1 and 1 leave the driver at 30-9
    // with -1 instead.
    const std::vector<Case> cases = {
        {"init", {1, 1, 1}, {"init", "2", "3 (after 2)"}, 1},
        {"init", {23, 17}, {"init", "CI", "6a"}, 0},
        {"init", {23, 2}, {"init", "CI"}, 1},
        {"6 Note1a", {22, 1}, {"6 Note1a", "LP1", "6"}, 0},
        {"6 Note1a", {19}, {"6 Note1a"}, 1},
        {"30-8", {1, 1}, {"30-8", "30-9"}, -1},
        {"30-8", {19, 1}, {"30-8", "16"}, 1},
        {"30-11a", {7}, {"30-11a", "step 30-12"}, 0},
        {"32-5", {21}, {"32-5", "d-1"}, 0},
        {"step C-16", {1, 0}, {"step C-16", "C-9 (after C-15 or step C-16)", "6"}, 0},
        {"A-8", {0, 5, 1}, {"A-8", "step 9S1", "16"}, 1},
        {"16", {-2}, {"16"}, 0},
    };
    for (const Case& c : cases) {
        AcChart1Object s;
        // Pairs answers with places by position; push_back keeps the order for a place that comes
        // more than once. An answer without a place of its own would go under the empty name,
        // which no case here makes use of.
        for (std::size_t i = 0; i < c.answers.size(); ++i) s.ahp.script[c.places.size() > i ? c.places[i] : ""].push_back(c.answers[i]);
        tagAcBoxContext context;
        EXPECT_EQ(s.ahp.RunAc1Chart(&context, Ac1RowIndex(c.from)), c.result) << c.from;
        // Cuts the visited places to the length of the expected list. The min keeps the end
        // iterator inside the vector when a run stops early, and the comparison then fails on the
        // shorter list.
        const std::vector<std::string> head(s.ahp.visited.begin(),
                                            s.ahp.visited.begin() + std::min(s.ahp.visited.size(), c.places.size()));
        EXPECT_EQ(head, c.places) << c.from;
    }
}

TEST(AutoHPAcChart1, Box31_2YesReturnsWhatTheNewCorrectionReturns) {
    // Three different values show that the driver passes the correction's result through; with 1
    // alone this would look the same as a normal end of the chart.
    for (int answer : {-1, 0, 1}) {
        AcChart1Object s;
        s.ahp.nCorrection = answer;
        s.ahp.script["31-2"] = {1};
        tagAcBoxContext context;
        EXPECT_EQ(s.ahp.RunAc1Chart(&context, Ac1RowIndex("31-2")), answer);
        EXPECT_EQ(s.ahp.nCorrectionCalls, 1);
    }
}

// The real initialisation and boxes: the main target goes to the entry step of a main target.
class CAcChart1AHP : public kvtest::CStepAHP {
public:
    int nLayer = -1;
    int nCi = 2;
    // Holds place names, not box names. A place is entered before it runs, so the one that ends
    // the chart is in the list too.
    std::vector<std::string> boxes;
    std::vector<std::vector<const char*>> paths;  // into SSt, one rank per list; empty: none
    int nTrial = 1;  // the total-error trial's answer; the model is not changed
    int nTrials = 0;
    int GetLayerIndex(LPCTSTR) override { return nLayer; }
    int Ac1TotalErrorTrial(const CAHPPairVal2List&, LPCTSTR) override {
        ++nTrials;
        return nTrial;
    }
    // Turns each list in paths into one rank, its nodes in the given order with the input marker
    // behind them, all at the current band. The object is new on each call and not kept here, so
    // releasing it is up to the receiver.
    CHSEADominantPathData* CalcCheckPaths(CHSEAResultData*, LPCTSTR lpszName) override {
        if (paths.empty()) return nullptr;
        auto* p = new CHSEADominantPathData(lpszName, 3, static_cast<int>(paths.size()), nullptr);
        for (std::size_t r = 0; r < paths.size(); ++r) {
            for (const char* name : paths[r]) p->AddNode(m_nFreqIndex, static_cast<int>(r), name, 1.0);
            p->AddMarker(m_nFreqIndex, static_cast<int>(r), DP_MARKER_INPUT, 1.0);
        }
        return p;
    }
    int RunAc1Place(int nRow, tagAcBoxContext* p, int nPrev) override {
        int n = 0;
        const CAc1Row& row = Ac1Rows(n)[nRow];
        boxes.push_back(row.pszPlace);
        // The CI box is answered from nCi, matched by its box name; the other places run their
        // real members. With the default 2 the chart ends with 1 right after CI.
        if (std::strcmp(row.pszBox, "Correct_AC_CI") == 0) return nCi;
        return CAutoHP::RunAc1Place(nRow, p, nPrev);
    }
};

struct AcChart1Real : kvtest::CAHPStepObjectT<CAHPFixture, CAcChart1AHP> {
    AcChart1Real() {
        ahp.BindResult(ahp.m_resultData, f.resultC1);
        ahp.m_mer.SetResultData(f.resultC1);
        ahp.m_nGroup = 0;
        // Group 0 gets a single layer that holds C2. A test has to set nLayer to 0 as well before
        // box 3 judges the error, because the layer index comes from the override and not from
        // this table.
        auto layer = std::make_unique<CSSTbl1D>();
        layer->Add("C2");
        ahp.m_arrLayers.resize(1);
        ahp.m_arrLayers[0].push_back(std::move(layer));
    }
    CSSTbl1D& Layer() { return *ahp.m_arrLayers[0][0]; }
};

TEST(AutoHPAcChart1, MainTargetStartsAtTheEntryStepAndEndsUnlessItContinues) {
    AcChart1Real s;
    tagAcBoxContext context;
    context.SSt = "C3";
    context.SS0 = "C1";
    // SS1 and bLoopFuncDone start with stale values, so that the checks after AC_Init prove a
    // reset and not just a default.
    context.SS1 = "C2";
    context.bLoopFuncDone = 1;
    EXPECT_EQ(s.ahp.AC_Init(&context), 23);
    EXPECT_TRUE(context.SS1.IsEmpty());
    EXPECT_EQ(context.bLoopFuncDone, 0);
    EXPECT_EQ(context.CLF_d_SS0_SS1, kAcClfUnset);
    EXPECT_EQ(s.ahp.AC_Correction1st(&context), 1);
    EXPECT_EQ(s.ahp.boxes, (std::vector<std::string>{"init", "CI"}));
    context.SSt = "C2";
    EXPECT_EQ(s.ahp.AC_Init(&context), 1);
}

TEST(AutoHPAcChart1, TargetWithinToleranceRightAfterBox2EndsWithoutAChange) {
    AcChart1Real s;
    s.ahp.nLayer = 0;
    tagAcBoxContext context;
    context.SSt = "C2";
    context.SS0 = "C1";
    const double e = s.ahp.m_mer.GetMERError("C2");
    // An unset error is an ordinary number, so fabs would accept it and produce a meaningless
    // tolerance; the guard stops the test before that.
    ASSERT_NE(e, kAcClfUnset);
    context.SrcTargetValue = std::fabs(e) + 1.0;
    const std::vector<double> before = s.Matrix();
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC_Correction1st(&context), 1);
    EXPECT_EQ(s.ahp.boxes, (std::vector<std::string>{"init", "2", "3 (after 2)"}));
    EXPECT_EQ(s.Matrix(), before);
    const Lines lines = s.LinesFrom(mark);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "(2)\tSS0=C1"), lines.end());
    EXPECT_EQ(lines.back(), "(3)\tgo to YES");
}

TEST(AutoHPAcChart1, Box3JudgesTheErrorAgainstTheToleranceOrTheLayerValue) {
    AcChart1Real s;
    tagAcBoxContext context;
    context.SSt = "C2";
    const double a = std::fabs(s.ahp.m_mer.GetMERError("C2"));
    // Keeps the tolerances a - 0.01 and a - 0.011 used below positive.
    ASSERT_GT(a, 0.1);

    // In no layer: 2, nothing written.
    std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_3(&context), 2);
    EXPECT_TRUE(s.LinesFrom(mark).empty());

    s.ahp.nLayer = 0;
    // A gap of 0.01 between |error| and the tolerance is still within it, 0.011 is not.
    double tv = a - 0.01;
    while (a - tv > 0.01) tv = std::nextafter(tv, a);
    // The difference a - (a - 0.01) can round to slightly more than 0.01, which would test the
    // wrong side of the limit. The loop has therefore moved tv towards a by the smallest possible
    // steps until the gap fits.
    context.SrcTargetValue = tv;
    EXPECT_EQ(s.ahp.AC1_BOX_3(&context), 1);
    context.SrcTargetValue = a - 0.011;
    EXPECT_EQ(s.ahp.AC1_BOX_3(&context), 0);
    // A layer value larger in magnitude than the tolerance becomes the target value.
    s.Layer().SetValue("C2", -(a + 0.5));
    // The tolerance is still a - 0.011, which just gave 0. The layer's -(a + 0.5) has the larger
    // magnitude, so a + 0.5 is the target value and the same error now passes.
    mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_3(&context), 1);
    CString want;
    want.Format("(3)\tTargetValue=%e", a + 0.5);
    const Lines lines = s.LinesFrom(mark);
    EXPECT_NE(std::find(lines.begin(), lines.end(), want.str()), lines.end());
    // A name the layer does not hold keeps the source's tolerance.
    s.Layer().RemoveAll();
    // Also shows that the call before left SrcTargetValue alone: had it stored a + 0.5 there, the
    // answer would still be 1.
    EXPECT_EQ(s.ahp.AC1_BOX_3(&context), 0);

    // Box 3a uses 2 dB whatever the tolerance is.
    context.SrcTargetValue = 1000.0;
    EXPECT_EQ(s.ahp.AC1_BOX_3a(&context), a <= 2.0 ? 1 : 0);
    context.SrcTargetValue = 0.0;
    EXPECT_EQ(s.ahp.AC1_BOX_3a(&context), a <= 2.0 ? 1 : 0);
}

TEST(AutoHPAcChart1, BoxesWithAMissingErrorReportAnException) {
    AcChart1Real s;
    // Without a layer box 3 would answer 2 before it reads the error.
    s.ahp.nLayer = 0;
    tagAcBoxContext context;
    context.SSt = "NoSuch";
    ASSERT_EQ(s.ahp.m_mer.GetMERError("NoSuch"), kAcClfUnset);
    EXPECT_EQ(s.ahp.AC1_BOX_3(&context), -2);
    EXPECT_EQ(s.ahp.AC1_BOX_3a(&context), -2);
    EXPECT_EQ(s.ahp.AC1_BOX_5(&context), -2);
    EXPECT_EQ(s.Lines().back(), "(5)\texception occurs");
    // The request is a global flag and not part of the object, so it comes after the checks for
    // -2; from here on the boxes answer -1, which the driver reports as 0.
    RequestAHPAbort(kAHPAbortUser);
    EXPECT_EQ(s.ahp.AC1_BOX_5(&context), -1);
    EXPECT_EQ(s.ahp.AC_Init(&context), -1);
    EXPECT_EQ(s.ahp.AC_Correction1st(&context), 0);
}

TEST(AutoHPAcChart1, Box6TakesTheFirstFeederThatIsNotTheTarget) {
    AcChart1Real s;
    s.ahp.m_nSrcSide = CGfxUtil::GetSide("C2");
    tagAcBoxContext context;
    context.SSt = "C3";
    context.SS1 = "old";
    struct Case {
        const char* what;
        std::vector<std::vector<const char*>> paths;
        int result;
        const char* ss1;
    } cases[] = {
        {"the second rank feeds", {{"C3-", "C1-"}, {"C2-", "C1-"}, {"C1-"}}, 1, "C2"},
        {"the first rank feeds", {{"C1-", "C2-"}, {"C2-"}}, 1, "C1"},
        {"every rank starts at the target: the last one", {{"C3-", "C2-"}, {"C3-", "C1-"}}, 1, "C3"},
        {"no paths", {}, -2, ""},
    };
    // One context serves all the cases in order, so what a case leaves behind is part of the test:
    // lstSS must hold one entry after each success instead of growing, and the last case must
    // clear the paths and SS1 that the successes before it set. In the first case rank one starts
    // at C3, the target, so C2 from rank two is taken, without its side sign.
    for (const Case& c : cases) {
        s.ahp.paths = c.paths;
        EXPECT_EQ(s.ahp.AC1_BOX_6(&context), c.result) << c.what;
        EXPECT_EQ(context.SS1, c.ss1) << c.what;
        EXPECT_EQ(context.DpSSt.GetDominantPathData() != nullptr, c.result == 1) << c.what;
        EXPECT_EQ(context.lstSS.GetCount(), c.result == 1 ? 1 : 0) << c.what;
    }
}

TEST(AutoHPAcChart1, Box5AnswersYesOnlyForAPositiveError) {
    AcChart1Real s;
    tagAcBoxContext context;
    context.SSt = "C2";
    const double e = s.ahp.m_mer.GetMERError("C2");
    ASSERT_NE(e, kAcClfUnset);
    EXPECT_EQ(s.ahp.AC1_BOX_5(&context), e > 0 ? 1 : 0);
}

// Step C-3b lowers SS00->SSt (C1->C2, acoustic) by 0.8 under the total-error check.
TEST(AutoHPAcChart1, StepC3bEndsWhenTheTotalErrorDoesNotFallOrTheTargetIsWithinItsTolerance) {
    struct Case {
        const char* what;
        int trial;
        double toleranceOffset;  // added to |error of SSt|
        std::vector<std::string> places;
        std::string lastLine;
    } cases[] = {
        {"the total error did not fall", 0, 0.0, {"step C-3b", "16"}, "(32b)S2\tgoto YES"},
        {"|error| exactly the tolerance", 1, 0.0, {"step C-3b", "16"}, "(3)\tgoto YES"},
        {"|error| above the tolerance", 1, -1e-6, {"step C-3b", "6"}, "(3)\tgoto NO"},
        {"a negative energy taken back", -2, 0.0, {"step C-3b"}, "(C-3e)\tgoto NO"},
    };
    for (const Case& c : cases) {
        AcChart1Real s;
        s.ahp.nTrial = c.trial;
        tagAcBoxContext context;
        context.SS00 = "C1";
        context.SSt = "C2";
        const double e = s.ahp.m_mer.GetMERError("C2");
        ASSERT_NE(e, kAcClfUnset);
        // Puts the tolerance relative to the error the fixture really gives. With offset 0 it
        // equals |error|, which counts as met and leads to 16; with -1e-6 the error lies just
        // above it and the chart goes on to 6.
        context.SrcTargetValue = std::fabs(e) + c.toleranceOffset;
        const std::size_t mark = s.Mark();
        s.ahp.RunAc1Chart(&context, Ac1RowIndex("step C-3b"));
        const std::vector<std::string> head(s.ahp.boxes.begin(),
                                            s.ahp.boxes.begin() + std::min(s.ahp.boxes.size(), c.places.size()));
        EXPECT_EQ(head, c.places) << c.what;
        // The comparison of the head alone would accept a run that goes on after step C-3b; this
        // demands a stop there for a trial answer of -2 and at least one more place for the
        // others.
        EXPECT_EQ(s.ahp.boxes.size() == 1, c.places.size() == 1) << c.what;
        const Lines lines = s.LinesFrom(mark);
        CString want;
        // Reading the CLF after the run still gives the value the step started from, because the
        // scripted trial does not change the model.
        want.Format("(C-3g)\tCLF_new_SS00_SSt=%e", s.ahp.m_resultData.GetDClf("C1", "C2") * 0.8);
        EXPECT_NE(std::find(lines.begin(), lines.end(), want.str()), lines.end()) << c.what;
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.lastLine), lines.end()) << c.what;
    }
    // Without SS00 nothing is tried.
    AcChart1Real s;
    tagAcBoxContext context;
    context.SSt = "C2";
    EXPECT_EQ(s.ahp.AC1_STEP_C03b(&context), -2);
    EXPECT_EQ(s.ahp.nTrials, 0);
}
