// The CLF steps of the correction flows on the fixture project (band 1000 Hz, main target C3):
// the total-error acceptance test, the application of pending values as one update, raising
// and lowering one CLF, and the look-ups they share.
#include <gtest/gtest.h>

#include <cmath>

#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;
using kvtest::CAHPStepObject;
using kvtest::CAHPStepObjectT;

namespace {

using Lines = std::vector<std::string>;

std::string ClfStepsJoin(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

bool ClfStepsHas(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::size_t ClfStepsCount(const Lines& lines, const std::string& prefix) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// The fixture whose name look-ups set the abort flag once armed: the abort comes in the middle
// of a step, after its entry test.
class CAbortingFixture : public CAHPFixture {
public:
    int nCallsBeforeAbort = -1;
    CString GetNameWithWaveSign(LPCTSTR lpszName) override {
        if (nCallsBeforeAbort >= 0 && nCallsBeforeAbort-- == 0) g_bAHPAbort = 1;
        return CAHPFixture::GetNameWithWaveSign(lpszName);
    }
};

// Raising P-L to C1 by 2e-3 (mirrored to P-R by the model) at the object's band.
struct ClfStepsRaise {
    CAHPPairVal2List v;
    explicit ClfStepsRaise(int nBand, double dValue = 4e-3) { v.SetValue("P-L", "C1", nBand, 0, dValue); }
};

}  // namespace

TEST(AutoHPClfSteps, AnImprovingChangeIsKeptAsOneUpdate) {
    CAHPStepObject s;
    const int nBefore = s.UpdateCount();
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.TotalErrorImprovement(ClfStepsRaise(1).v, {s.f.resultPL, s.f.resultPR}, s.f.resultPL, "C1", 1, 0), 1);
    EXPECT_EQ(s.UpdateCount(), nBefore + 1);
    EXPECT_DOUBLE_EQ(s.DClf("P-L-F", "C1-"), 4e-3);
    EXPECT_EQ(s.LinesFrom(nMark),
              (Lines{"-> TotalErrorImprovement",
                     "(?)\tSrc=P-L-F\tEval=1.173852e+001\tErr=-1.473852e+001\tTargetValue=3.000000e+000",
                     "(?)\tSrc=P-R-F\tEval=1.201732e+001\tErr=-1.501732e+001\tTargetValue=3.000000e+000",
                     "(TEI1)\tSS=C1\tTotalErrorEval=2.375584e+001",
                     "(TEI2)\tUpdate CLF\tSrc=P-L-F\tRes=C1-\tType=D\tValue=4.000000e-003",
                     "(?)\tSrc=P-L-F\tEval=8.746475e+000\tErr=-1.174647e+001\tTargetValue=3.000000e+000",
                     "(?)\tSrc=P-R-F\tEval=8.982952e+000\tErr=-1.198295e+001\tTargetValue=3.000000e+000",
                     "(TEI3)\tSS=C1\tTotalErrorEval=1.772943e+001", "(TEI4)\tE(new) < E(old)", "(TEI4)\tgoto YES",
                     "(TEI5)\tNo Conflict", "<- TotalErrorImprovement"}));
}

TEST(AutoHPClfSteps, NoImprovementUndoesTheChange) {
    struct Case {
        const char* what;
        std::vector<int> candidates;  // 0 P-L, 1 P-R, 2 C1
        const char* ss;
    };
    for (const Case& c : {Case{"no candidate", {}, "C1"}, Case{"no measured ratio to SS: equal totals", {2}, "P-L"}}) {
        CAHPStepObject s;
        const std::vector<double> before = s.Matrix();
        std::vector<CHSEAResultData*> candidates;
        for (int i : c.candidates) candidates.push_back(std::vector{s.f.resultPL, s.f.resultPR, s.f.resultC1}[static_cast<std::size_t>(i)]);
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.TotalErrorImprovement(ClfStepsRaise(1).v, candidates, s.f.resultPL, c.ss, 1, 0), 0) << c.what;
        const std::vector<double> after = s.Matrix();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_DOUBLE_EQ(after[i], before[i]) << c.what << " " << i;
        const Lines lines = s.LinesFrom(nMark);
        ASSERT_GE(lines.size(), 6u) << c.what;
        const std::string strTotal = std::string("(TEI1)\tSS=") + c.ss + "\tTotalErrorEval=0.000000e+000";
        EXPECT_TRUE(ClfStepsHas(lines, strTotal)) << c.what;
        EXPECT_EQ(Lines(lines.end() - 5, lines.end()), (Lines{"(TEI4)\tE(new) >= E(old)", "(TEI4)\tgoto NO",
                                                            "(TEI6)\tUndo Update", "(TEI7)\tConflict",
                                                            "<- TotalErrorImprovement"}))
            << c.what;
    }
}

TEST(AutoHPClfSteps, ANegativeModalEnergyUndoesTheChange) {
    CAHPStepObject s;
    std::vector<CHSEAResultData*> watched = s.ahp.m_arrResultData;
    watched.push_back(s.NegativeEnergyResult());
    s.ahp.m_updater.SetResultList(watched);
    const double dBefore = s.DClf("P-L-F", "C1-");
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.TotalErrorImprovement(ClfStepsRaise(1).v, {s.f.resultPL}, s.f.resultPL, "C1", 1, 0), -2);
    EXPECT_DOUBLE_EQ(s.DClf("P-L-F", "C1-"), dBefore);
    const Lines lines = s.LinesFrom(nMark);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{"(TEI2)\tNegativeME", "(TEI2)\tUndo Update", "<- TotalErrorImprovement"}));
}

TEST(AutoHPClfSteps, AnAbortInsideTheChangeLoopAppliesNothing) {
    CAHPStepObjectT<CAbortingFixture> s;
    const int nBefore = s.UpdateCount();
    s.f.nCallsBeforeAbort = 0;
    const std::size_t nMark = s.Mark();
    EXPECT_EQ(s.ahp.TotalErrorImprovement(ClfStepsRaise(1).v, {s.f.resultPL}, s.f.resultPL, "C1", 1, 0), -1);
    EXPECT_EQ(s.UpdateCount(), nBefore);
    // The totals before the change are written; the change loop ends without a leave line.
    EXPECT_EQ(s.LinesFrom(nMark),
              (Lines{"-> TotalErrorImprovement",
                     "(?)\tSrc=P-L-F\tEval=1.173852e+001\tErr=-1.473852e+001\tTargetValue=3.000000e+000",
                     "(TEI1)\tSS=C1\tTotalErrorEval=1.173852e+001"}));
}

TEST(AutoHPClfSteps, EvaluationCountsOnlyJudgeableErrorsAboveTheTargetValue) {
    CAHPStepObject s;
    s.ahp.m_mapTargetValue["P-L-F"] = 2.0;
    // F-C keeps no energy in the model: its calculated ratio, and so its error, is missing.
    s.f.MeasuredEnergyRatio("P-L", "F-C", 0.5);
    CAHPMER mer;
    mer.SetFreqIndex(CAHPFixture::kBand1000);
    mer.SetResultData(s.f.resultPL);
    EXPECT_DOUBLE_EQ(s.ahp.EvalSourceError(s.f.resultPL, "C1", 0, 0), std::fabs(mer.GetMERError("C1")) - 2.0);
    EXPECT_EQ(s.ahp.EvalSourceError(s.f.resultPL, "C3", 0, 0), 0.0);    // no measured ratio
    EXPECT_EQ(s.ahp.EvalSourceError(s.f.resultPL, "F-C", 0, 0), 0.0);   // measured, but no error to judge
    const Lines lines = s.Lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "(?)\tSrc=P-L-F\tEval=1.273852e+001\tErr=-1.473852e+001\tTargetValue=2.000000e+000");
    EXPECT_EQ(lines[1], "(?)\tSrc=P-L-F\tEval=0.000000e+000\tErr=-3.402823e+038\tTargetValue=2.000000e+000");
    EXPECT_EQ(lines[2], "(?)\tSrc=P-L-F\tEval=0.000000e+000\tErr=-3.402823e+038\tTargetValue=2.000000e+000");
}

TEST(AutoHPClfSteps, TargetCouplingHoldsOnlyInLaterStructureCycles) {
    struct Case {
        int kind, cycle;
        const char* ss;
        int expected;
    };
    CAHPStepObject s;
    for (const Case& c : {Case{0, 1, "W2-C", 1}, Case{0, 0, "W2-C", 0}, Case{1, 1, "W2-C", 0}, Case{0, 1, "C3", 0},
                          Case{0, 1, "C1", 0}, Case{0, 1, "P-L", 0}}) {
        s.ahp.m_nProcessKind = c.kind;
        s.ahp.m_nCycle = c.cycle;
        EXPECT_EQ(s.ahp.IsTargetCoupled(c.ss), c.expected) << c.kind << " " << c.cycle << " " << c.ss;
    }
}

TEST(AutoHPClfSteps, NetworksAreFoundWithoutWaveSigns) {
    CAHPStepObject s;
    for (const auto& [name, expected] : std::vector<std::pair<const char*, int>>{{"C1", 1}, {"C1-", 1}, {"P-L-F", 1}, {"C3", 0}, {"W1-C-F", 0}})
        EXPECT_EQ(s.ahp.HasNetwork(name), expected) << name;
}

TEST(AutoHPClfSteps, UpdateClfsAppliesTheListOrAnswersZero) {
    {
        CAHPStepObject s;
        CAHPPairVal2List empty;
        EXPECT_EQ(s.ahp.UPDATE_CLFs("(13)", empty), 0);
        EXPECT_EQ(s.Lines(), (Lines{"-> UPDATE_CLFs", "(13)\tthere is no update data.", "<- UPDATE_CLFs"}));
    }
    {
        CAHPStepObject s;
        ClfStepsRaise raise(1, 3e-3);
        CAHPPairVal2List& values = raise.v;
        values.SetValue("C1", "C2", 1, 1, 2e-6);
        EXPECT_EQ(s.ahp.UPDATE_CLFs("(13)", values), 1);
        EXPECT_DOUBLE_EQ(s.DClf("P-L-F", "C1-"), 3e-3);
        EXPECT_DOUBLE_EQ(s.GClf("C1-", "C2-"), 2e-6);
        EXPECT_EQ(s.Lines(), (Lines{"-> UPDATE_CLFs",
                                    "(13)\t[UPDATE CLF LIST]\tSRC=P-L-F\tRES=C1-\tTYPE=D\tFREQ=1000\tVALUE=3.000000e-003",
                                    "(13)\t[UPDATE CLF LIST]\tSRC=C1-\tRES=C2-\tTYPE=G\tFREQ=1000\tVALUE=2.000000e-006",
                                    "<- UPDATE_CLFs"}));
    }
    {
        CAHPStepObject s;
        std::vector<CHSEAResultData*> watched = s.ahp.m_arrResultData;
        watched.push_back(s.NegativeEnergyResult({1}));
        s.ahp.m_updater.SetResultList(watched);
        EXPECT_EQ(s.ahp.UPDATE_CLFs("(13)", ClfStepsRaise(1, 3e-3).v), 0);
        EXPECT_DOUBLE_EQ(s.DClf("P-L-F", "C1-"), 2e-3);
        const Lines lines = s.Lines();
        EXPECT_TRUE(ClfStepsHas(lines, "(13)\tNegativeME")) << ClfStepsJoin(lines);
        EXPECT_TRUE(ClfStepsHas(lines, "(13)\tUndo Update"));
    }
}
