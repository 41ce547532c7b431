// The CLF steps of the correction flows on the fixture project (band 1000 Hz, main target C3):
// the total-error acceptance test, the application of pending values as one update, raising
// and lowering one CLF, and the look-ups they share.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "solver/UpdateLog.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;
using kvtest::CAHPStepObject;
using kvtest::CAHPStepObjectT;

namespace {

using Lines = std::vector<std::string>;

// Puts the whole trace into a failure message, one line per entry, so a failed look-up for one
// line shows what was written instead.
std::string ClfStepsJoin(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Matches a whole line, tabs and number format included; ClfStepsCount takes a prefix instead, for
// lines whose values vary.
bool ClfStepsHas(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// rfind with start position 0 can match only at the beginning of a line, so it works as a
// starts-with test and does not scan the rest.
std::size_t ClfStepsCount(const Lines& lines, const std::string& prefix) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// The fixture whose name look-ups set the abort flag once armed: the abort comes in the middle
// of a step, after its entry test.
class CAbortingFixture : public CAHPFixture {
public:
    // Number of look-ups that still pass before the abort; a negative value means not armed. With
    // 0 the next look-up sets the flag, with 2 the third one does.
    int nCallsBeforeAbort = -1;
    CString GetNameWithWaveSign(LPCTSTR lpszName) override {
        // The decrement happens inside the test, so the firing call leaves -1 behind and the
        // countdown disarms itself. The look-up still returns its normal name: the caller can
        // notice the abort only through the flag.
        if (nCallsBeforeAbort >= 0 && nCallsBeforeAbort-- == 0) g_bAHPAbort = 1;
        return CAHPFixture::GetNameWithWaveSign(lpszName);
    }
};

// Raising P-L to C1 by 2e-3 (mirrored to P-R by the model) at the object's band.
struct ClfStepsRaise {
    CAHPPairVal2List v;
    // dValue is the new CLF, not an increment: 4e-3 replaces the model's 2e-3. The fourth argument
    // selects the type, 0 for D and 1 for G, as the update lines of the UPDATE_CLFs test show.
    explicit ClfStepsRaise(int nBand, double dValue = 4e-3) { v.SetValue("P-L", "C1", nBand, 0, dValue); }
};

}  // namespace

TEST(AutoHPClfSteps, AnImprovingChangeIsKeptAsOneUpdate) {
    CAHPStepObject s;
    const int nBefore = s.UpdateCount();
    // Marking the trace here limits the later comparison to the lines of the one call under test.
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

// The comparison is strict: equal totals count as no improvement. Both cases produce 0 before and
// 0 after, so the change is applied, judged and taken back, and the answer is 0.
TEST(AutoHPClfSteps, NoImprovementUndoesTheChange) {
    struct Case {
        const char* what;
        std::vector<int> candidates;  // 0 P-L, 1 P-R, 2 C1
        const char* ss;
    };
    // An empty candidate list has nothing to sum. In the second case C1 is a candidate, but
    // without a measured ratio to P-L its error evaluates to 0 whatever the CLF is.
    for (const Case& c : {Case{"no candidate", {}, "C1"}, Case{"no measured ratio to SS: equal totals", {2}, "P-L"}}) {
        CAHPStepObject s;
        const std::vector<double> before = s.Matrix();
        std::vector<CHSEAResultData*> candidates;
        for (int i : c.candidates) candidates.push_back(std::vector{s.f.resultPL, s.f.resultPR, s.f.resultC1}[static_cast<std::size_t>(i)]);
        const std::size_t nMark = s.Mark();
        EXPECT_EQ(s.ahp.TotalErrorImprovement(ClfStepsRaise(1).v, candidates, s.f.resultPL, c.ss, 1, 0), 0) << c.what;
        // The whole matrix is compared, not just P-L to C1, because the model mirrors the change
        // to P-R and the undo has to restore that entry as well.
        const std::vector<double> after = s.Matrix();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i) EXPECT_DOUBLE_EQ(after[i], before[i]) << c.what << " " << i;
        const Lines lines = s.LinesFrom(nMark);
        // The tail below is cut with end() - 5, which would leave the vector if the trace were
        // shorter, so this check must stop the test.
        ASSERT_GE(lines.size(), 6u) << c.what;
        const std::string strTotal = std::string("(TEI1)\tSS=") + c.ss + "\tTotalErrorEval=0.000000e+000";
        EXPECT_TRUE(ClfStepsHas(lines, strTotal)) << c.what;
        EXPECT_EQ(Lines(lines.end() - 5, lines.end()), (Lines{"(TEI4)\tE(new) >= E(old)", "(TEI4)\tgoto NO",
                                                            "(TEI6)\tUndo Update", "(TEI7)\tConflict",
                                                            "<- TotalErrorImprovement"}))
            << c.what;
    }
}

// A negative energy in any watched result rejects the change before the new total is compared. The
// answer is -2, distinct from 0 for no improvement and -1 for an abort.
TEST(AutoHPClfSteps, ANegativeModalEnergyUndoesTheChange) {
    CAHPStepObject s;
    // This is a copy: the extra result goes to the updater's watch list only, and the process's
    // own m_arrResultData stays as it was.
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
    // Armed only after the object is built, because a look-up made earlier would use up the
    // countdown and the abort would already stand at the entry test.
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

// An evaluation is the absolute error minus the source's target value: 14.73852 - 2 = 12.73852. A
// missing error has to give 0, since the marker -3.402823e+038 taken as a number would swamp every
// total it entered.
TEST(AutoHPClfSteps, EvaluationCountsOnlyJudgeableErrorsAboveTheTargetValue) {
    CAHPStepObject s;
    s.ahp.m_mapTargetValue["P-L-F"] = 2.0;
    // F-C keeps no energy in the model: its calculated ratio, and so its error, is missing.
    s.f.MeasuredEnergyRatio("P-L", "F-C", 0.5);
    // The expected error is computed through a separate CAHPMER, so the first check does not rest
    // on EvalSourceError's own result.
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

// The first row is the one that answers 1: kind 0, cycle 1 and a structure that is not the main
// target. Each later row changes a single input of it, the cycle, the kind or the name, and that
// is enough for 0.
TEST(AutoHPClfSteps, TargetCouplingHoldsOnlyInLaterStructureCycles) {
    struct Case {
        int kind, cycle;
        const char* ss;
        int expected;
    };
    CAHPStepObject s;
    for (const Case& c : {Case{0, 1, "W2-C", 1}, Case{0, 0, "W2-C", 0}, Case{1, 1, "W2-C", 0}, Case{0, 1, "C3", 0},
                          Case{0, 1, "C1", 0}, Case{0, 1, "P-L", 0}}) {
        // Kind and cycle are both set for every row because the rows share one object and would
        // otherwise inherit the previous row's state.
        s.ahp.m_nProcessKind = c.kind;
        s.ahp.m_nCycle = c.cycle;
        EXPECT_EQ(s.ahp.IsTargetCoupled(c.ss), c.expected) << c.kind << " " << c.cycle << " " << c.ss;
    }
}

TEST(AutoHPClfSteps, NetworksAreFoundWithoutWaveSigns) {
    CAHPStepObject s;
    // C1 and C1- must give the same answer, and P-L-F is found as well. C3 and W1-C-F show that a
    // known name, with or without its sign, is not enough.
    for (const auto& [name, expected] : std::vector<std::pair<const char*, int>>{{"C1", 1}, {"C1-", 1}, {"P-L-F", 1}, {"C3", 0}, {"W1-C-F", 0}})
        EXPECT_EQ(s.ahp.HasNetwork(name), expected) << name;
}

// The answer 0 covers two different outcomes, an empty list and a change undone for a negative
// energy. Only the trace tells them apart, so each block checks the lines too.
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
        // Type 1 stores a G value, read back with GClf. It joins the D value in the same list, and
        // a single call applies both.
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
        // Unlike TotalErrorImprovement, which answers -2 for a negative energy, this step reports
        // 0 after the undo, and the CLF is back at the model's 2e-3.
        EXPECT_EQ(s.ahp.UPDATE_CLFs("(13)", ClfStepsRaise(1, 3e-3).v), 0);
        EXPECT_DOUBLE_EQ(s.DClf("P-L-F", "C1-"), 2e-3);
        const Lines lines = s.Lines();
        EXPECT_TRUE(ClfStepsHas(lines, "(13)\tNegativeME")) << ClfStepsJoin(lines);
        EXPECT_TRUE(ClfStepsHas(lines, "(13)\tUndo Update"));
    }
}

namespace {

// P-L to C1 measured so that C1 lacks about 6 dB at 1000 Hz, a maximum CLF of the pair far
// above the model's and a tight target value: a raise overshoots with the bold value.
void ClfStepsUnderFed(CAHPStepObject& s, double dEr = 1.47, double dMax = 1.0) {
    // The error is ten times the decimal logarithm of calculated over measured ratio. The model's
    // ratio is about 0.369, so 1.47 gives -6.0 dB, 0.5 gives -1.3 dB, 0.05 gives +8.7 dB and 0.01
    // gives about +15.7 dB. The choice of dEr therefore sets the sign, and with it whether a raise
    // or a lowering has work to do.
    s.f.MeasuredEnergyRatio("P-L", "C1", dEr);
    // At 1.0 this maximum does not bind, and the bold value comes from the internal DLF that P-L
    // can spare. At 2e-3 it equals the current CLF and leaves no room for a raise.
    kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "P-L", "C1", dMax);
    // With the value of 3 seen in the other traces, the bold value's error of 1.79 would already
    // be accepted and the false-position search would not run.
    s.ahp.m_mapTargetValue["P-L-F"] = 0.5;
}

// Reads the signed error of P-L towards ss from the model as it stands now, at the object's
// current band. Negative means ss receives too little, so the sign tells which side of the target
// a trial landed on.
double ClfStepsErr(CAHPStepObject& s, const char* ss) {
    CAHPMER mer;
    mer.SetFreqIndex(s.ahp.m_nFreqIndex);
    mer.SetResultData(s.f.resultPL);
    return mer.GetMERError(ss);
}

}  // namespace

// The bold value adds the spare internal DLF to the current CLF: 1e-2 - 0.01 * 1.34e-2 = 9.866e-3,
// plus 2e-3 gives 1.1866e-2. Its error is positive while the starting error is negative, so the
// target lies between the two and the search can interpolate.
TEST(AutoHPClfSteps, RaiseOvershootsAndFindsTheTargetByFalsePosition) {
    CAHPStepObject s;
    ClfStepsUnderFed(s);
    const int nBefore = s.UpdateCount();
    double dBound = 0.0;
    EXPECT_EQ(s.ahp.CLF_UP(s.f.resultPL, "P-L", "C1", 1, &dBound), 1);
    EXPECT_LT(std::fabs(ClfStepsErr(s, "C1")), 0.5);
    const Lines lines = s.Lines();
    // One model update per trial: the bold value and two false-position values.
    EXPECT_EQ(s.UpdateCount() - nBefore, 3);
    EXPECT_EQ(ClfStepsCount(lines, "(6)\tUpdate") + ClfStepsCount(lines, "(10)\tUpdate"), 3u);
    // First trial: 2e-3 + 9.866e-3 * 5.997766 / (5.997766 + 1.785722) = 9.602499e-3, error +0.84.
    // That is still above 0.5 and positive, so it replaces the upper end while 2e-3 stays the
    // lower one. The second trial gives 8.666937e-3 with error 0.39, which ends the search. The
    // tolerance is half of the last printed digit.
    EXPECT_NEAR(s.DClf("P-L-F", "C1-"), 8.666937e-3, 5e-10);
    EXPECT_NEAR(dBound, 9.602499e-3, 5e-10);  // the last trial on the far side
    EXPECT_EQ(lines, (Lines{"-> CLF_UP",
                            "(UP)\tResult=P-L-F",
                            "(1)\tSS1=P-L",
                            "(1)\tSS2=C1",
                            "(1)\tCLF_d_SS1_SS2=2.000000e-003",
                            "(1)\tCLF_g_SS1_SS2=-3.402823e+038",
                            "(1)\tCLF_p_SS1_SS2=2.000000e-003",
                            "(1)\tCLF_exp_SS1_SS2=1.000000e+000",
                            "(1c)\tSS2 Err(p)=-5.997766e+000",
                            "(1c)\tgoto YES",
                            "(2)\tgoto YES",
                            "(1D)\tgoto NO",
                            "(1E)\tCLF_max_SS1_SS2=1.000000e+000",
                            "(3)\tIDLF_SS1=1.000000e-002",
                            "(3)\tTDLF_SS1=1.340000e-002",
                            "(3)\tIDLF-0.01*TDLF=9.866000e-003",
                            "(3)\tgoto YES",
                            "(4)\tCLF_max_SS1_SS2=1.186600e-002",
                            "(5A)\tgoto NO",
                            "(?)\tSS2 Err(p)=-5.997766e+000",
                            "(6)\tUpdate CLF_d_max_SS1_SS2=1.186600e-002",
                            "(6)\tSS2 Err(max)=1.785722e+000",
                            "(6a)\tgoto NO",
                            "(7)\tSS2 Err(max)=1.785722e+000",
                            "(7)\tTargetValue=5.000000e-001",
                            "(7)\tgoto NO",
                            "(8)\tgoto NO",
                            "(9)\tCLF_p_SS1_SS2=2.000000e-003",
                            "(9)\tCLF_max_SS1_SS2=1.186600e-002",
                            "(9)\tSS2 Err(p)=-5.997766e+000",
                            "(9)\tSS2 Err(max)=1.785722e+000",
                            "(9)\tCLF_op_SS1_SS2=9.602499e-003",
                            "(10)\tUpdate CLF_d_op_SS1_SS2=9.602499e-003",
                            "(10)\tSS2 Err(op)=8.416579e-001",
                            "(11)\tTargetValue=5.000000e-001",
                            "(11)\tgoto NO",
                            "(12)\tgoto NO",
                            "(9)\tCLF_p_SS1_SS2=2.000000e-003",
                            "(9)\tCLF_max_SS1_SS2=9.602499e-003",
                            "(9)\tSS2 Err(p)=-5.997766e+000",
                            "(9)\tSS2 Err(max)=8.416579e-001",
                            "(9)\tCLF_op_SS1_SS2=8.666937e-003",
                            "(10)\tUpdate CLF_d_op_SS1_SS2=8.666937e-003",
                            "(10)\tSS2 Err(op)=3.867710e-001",
                            "(11)\tTargetValue=5.000000e-001",
                            "(11)\tgoto YES",
                            "<- CLF_UP"}));
}

TEST(AutoHPClfSteps, RaiseEndsEarlyWithoutChangingTheModel) {
    struct Case {
        const char* what;
        double er, max;
        int expected;
        Lines tail;
    };
    // The two early ends answer differently. A positive error leaves nothing to raise and counts
    // as success, 1. A bold value equal to the current CLF means the error remains but cannot be
    // reduced, 0.
    for (const Case& c : {Case{"the error is not negative", 0.01, 1.0, 1, {"(1c)\tgoto NO", "<- CLF_UP"}},
                          Case{"the bold value is the current CLF", 1.47, 2e-3, 0, {"(5A)\tgoto YES", "<- CLF_UP"}}}) {
        CAHPStepObject s;
        ClfStepsUnderFed(s, c.er, c.max);
        const int nBefore = s.UpdateCount();
        EXPECT_EQ(s.ahp.CLF_UP(s.f.resultPL, "P-L", "C1", 1, nullptr), c.expected) << c.what;
        EXPECT_EQ(s.UpdateCount(), nBefore) << c.what;
        EXPECT_DOUBLE_EQ(s.DClf("P-L-F", "C1-"), 2e-3) << c.what;
        const Lines lines = s.Lines();
        ASSERT_GE(lines.size(), 2u) << c.what;
        EXPECT_EQ(Lines(lines.end() - 2, lines.end()), c.tail) << c.what;
    }
}

// The missing error is a huge negative number in the trace format. Read as a real error it would
// call for a raise, so both steps must answer -2 before the sign test at (1c) picks a branch.
TEST(AutoHPClfSteps, AnErrorThatCannotBeJudgedRefusesTheStep) {
    // F-C keeps no energy in the model: the error of F-C is missing although it is measured.
    CAHPStepObject s;
    s.f.MeasuredEnergyRatio("P-L", "F-C", 0.5);
    const int nBefore = s.UpdateCount();
    EXPECT_EQ(s.ahp.CLF_UP(s.f.resultPL, "P-L", "F-C", 1, nullptr), -2);
    EXPECT_EQ(s.ahp.CLF_DOWN(s.f.resultPL, "P-L", "F-C", 1), -2);
    EXPECT_EQ(s.UpdateCount(), nBefore);
    const Lines lines = s.Lines();
    // Both steps write their leave line on this path, in contrast to the refusal of an excluded
    // pair.
    EXPECT_EQ(ClfStepsCount(lines, "<- CLF_"), 2u);
    EXPECT_EQ(ClfStepsCount(lines, "(1c)\tgoto"), 0u);
}

TEST(AutoHPClfSteps, ExcludedPairsAndMissingResultsAreRefused) {
    {
        // Both the pair and its mirror are on the exclusion list, and each step names both in the
        // trace before it refuses.
        CAHPStepObject s;
        s.ahp.m_excludedClf.Add("P-R", "C1");
        s.ahp.m_excludedClf.Add("P-L", "C1");
        EXPECT_EQ(s.ahp.CLF_UP(s.f.resultPL, "P-L", "C1", 1, nullptr), -2);
        EXPECT_EQ(s.ahp.CLF_DOWN(s.f.resultPL, "P-L", "C1", 1), -2);
        // No leave lines.
        EXPECT_EQ(s.Lines(), (Lines{"-> CLF_UP", "(UP)\texcluded CLF(P-R->C1)", "(UP)\texcluded CLF(P-L->C1)",
                                    "(UP)\tCLF(CLF_SS1_SS2) excluded", "-> CLF_DOWN", "(DOWN)\texcluded CLF(P-R->C1)",
                                    "(DOWN)\texcluded CLF(P-L->C1)", "(DOWN)\tCLF(CLF_SS1_SS2) excluded"}));
    }
    {
        // A missing result cannot turn up by waiting: -1 at once.
        CAHPStepObject s;
        EXPECT_EQ(s.ahp.CLF_UP(nullptr, "P-L", "C1", 1, nullptr), -1);
        EXPECT_EQ(s.ahp.CLF_DOWN(nullptr, "P-L", "C1", 1), -1);
        EXPECT_EQ(s.Lines(), (Lines{"-> CLF_UP", "-> CLF_DOWN"}));
        // The empty step does nothing at all.
        double dUntouched = 7.0;
        // The value 7.0 is a sentinel: the step reports success but must not write through the
        // bound pointer. The trace still holds just the two enter lines of the calls above.
        EXPECT_EQ(s.ahp.SkipClfStep(s.f.resultPL, "P-L", "C1", &dUntouched), 1);
        EXPECT_EQ(dUntouched, 7.0);
        EXPECT_EQ(s.Lines().size(), 2u);
    }
}

TEST(AutoHPClfSteps, ABoldValueWithANegativeEnergyIsRetriedSmaller) {
    CAHPStepObject s;
    ClfStepsUnderFed(s);
    std::vector<CHSEAResultData*> watched = s.ahp.m_arrResultData;
    watched.push_back(s.NegativeEnergyResult({CAHPFixture::kBand1000}));
    s.ahp.m_updater.SetResultList(watched);
    // The answer is 0, not -1: running out of retries is a failed step, not a user abort, and it
    // is recorded in the loop-abort flag checked below.
    EXPECT_EQ(s.ahp.CLF_UP(s.f.resultPL, "P-L", "C1", 1, nullptr), 0);
    // The energy stays negative: 0.9, 0.81, ... of the bold value, each change undone, until
    // the updater's repeat limit stops the step.
    const Lines lines = s.Lines();
    std::vector<double> retried;
    // Only the (6b) lines carry a reduced bold value; the number is cut out after the equals sign.
    for (const std::string& l : lines)
        if (l.rfind("(6b)\tCLF_max_SS1_SS2=", 0) == 0) retried.push_back(std::stod(l.substr(l.find('=') + 1)));
    ASSERT_GE(retried.size(), 3u);
    // The first retry is 0.9 * 1.1866e-2 = 1.06794e-2, the second 9.61146e-3. The relative
    // tolerance of 5e-7 covers the rounding of a mantissa printed with six decimals.
    for (std::size_t i = 0; i < retried.size(); ++i)
        EXPECT_NEAR(retried[i], 1.1866e-2 * std::pow(0.9, static_cast<double>(i + 1)), 5e-7 * retried[i]) << i;
    EXPECT_EQ(g_bAHPLoopAbort.load(), 1);
    EXPECT_DOUBLE_EQ(s.DClf("P-L-F", "C1-"), 2e-3);
}

// The lower trial value comes from the two strongest paths: 1.399936e-3 / 1.449062e-1 =
// 9.660984e-3, and 2e-3 * 0.5 * 9.660984e-3 = 9.660984e-6. From there the search works between
// this value and the current CLF.
TEST(AutoHPClfSteps, LoweringHalvesByTheDominantPathShareThenSearches) {
    {
        CAHPStepObject s;
        ClfStepsUnderFed(s, 0.05);
        const int nBefore = s.UpdateCount();
        EXPECT_EQ(s.ahp.CLF_DOWN(s.f.resultPL, "P-L", "C1", 1), 1);
        EXPECT_LT(std::fabs(ClfStepsErr(s, "C1")), 0.5);
        const Lines lines = s.Lines();
        // Each trial at (2) or (6) must match one model update, so the trace and the update count
        // cannot drift apart.
        EXPECT_EQ(static_cast<std::size_t>(s.UpdateCount() - nBefore),
                  ClfStepsCount(lines, "(2)\tUpdate") + ClfStepsCount(lines, "(6)\tUpdate"));
        // The second path starts at the flexural wall W1-C: the CLF is scaled by half its share.
        ASSERT_GE(lines.size(), 14u);
        EXPECT_EQ(Lines(lines.begin(), lines.begin() + 14),
                  (Lines{"-> CLF_DOWN", "(DOWN)\tResult=P-L-F", "(1d)\tDP2 SS=W1-C-F", "(1)\tSS1=P-L", "(1)\tSS2=C1",
                         "(1)\tCLF_d_SS1_SS2=2.000000e-003", "(1)\tCLF_g_SS1_SS2=-3.402823e+038",
                         "(1)\tCLF_p_SS1_SS2=2.000000e-003", "(1)\tDP1 POEWR_SS1_SS2=1.449062e-001",
                         "(1)\tDP2 POEWR_SS1_SS2=1.399936e-003", "(1)\tDP2/DP1=9.660984e-003",
                         "(1)\tCLF_min_SS1_SS2=9.660984e-006", "(1c)\tSS2 Err(p)=8.685708e+000", "(1c)\tgoto YES"}));
        EXPECT_EQ(lines.back(), "<- CLF_DOWN");
        EXPECT_EQ(lines[lines.size() - 2], "(7)\tgoto YES");
    }
    {
        CAHPStepObject s;
        // With 0.5 the error is about -1.3 dB: C1 already receives too little, so lowering the CLF
        // could only make it worse.
        ClfStepsUnderFed(s, 0.5);
        const int nBefore = s.UpdateCount();
        EXPECT_EQ(s.ahp.CLF_DOWN(s.f.resultPL, "P-L", "C1", 1), 1);  // the error is not positive
        EXPECT_EQ(s.UpdateCount(), nBefore);
        EXPECT_EQ(s.Lines().back(), "<- CLF_DOWN");
    }
}

// The steps run against one object with the flag raised. Afterwards the trace, the pending list,
// the update logs, the matrix and the log files are checked together, so a step that writes
// anything before its entry test fails here.
TEST(AutoHPClfSteps, EveryStepEnteredOnAbortAnswersMinusOneAndWritesNothing) {
    CAHPStepObject s;
    s.ahp.InitTrClfLists();
    const std::vector<double> before = s.Matrix();
    const int nLogs = s.UpdateCount();
    ClfStepsRaise raise(CAHPFixture::kBand1000);
    CAHPPairVal2List pending;
    // The log is reference-counted: it is given back through InternalRelease, after its update
    // count has been read.
    auto* pLog = new CUpdateLog(s.f.hybrid);
    CHSEAResultData* r = s.f.resultPL;
    // A double return type lets steps with different numeric results share one table, and -1 is
    // exact in it. The lambdas capture by reference, so they must run while raise, pending and
    // pLog are still alive.
    const std::vector<std::pair<const char*, std::function<double()>>> steps = {
        {"TotalErrorImprovement", [&] { return s.ahp.TotalErrorImprovement(raise.v, {r}, r, "C1", 1, 0); }},
        {"UPDATE_CLFs", [&] { return s.ahp.UPDATE_CLFs("(13)", raise.v); }},
        {"CLF_UP", [&] { return s.ahp.CLF_UP(r, "P-L", "C1", 1, nullptr); }},
        {"CLF_DOWN", [&] { return s.ahp.CLF_DOWN(r, "P-L", "C1", 1); }},
        {"UPDATE_CLF12", [&] { return s.ahp.UPDATE_CLF12(r, "P-L", "C1", pending); }},
        {"UPDATE_CLF23", [&] { return s.ahp.UPDATE_CLF23(r, "W1-C", "C2", pending); }},
        {"UPDATE_CLF13", [&] { return s.ahp.UPDATE_CLF13(r, "C1", "W1-C", "C2", pending, nullptr, nullptr); }},
        {"CheckTrClf", [&] { return s.ahp.CheckTrClf(s.ahp.m_arrResultData, -1); }},
        {"TC2", [&] { return s.ahp.TC2("C1", "C3", CAHPFixture::kBand1000); }},
        {"CorrectTrClf13RadClf", [&] { return s.ahp.CorrectTrClf13RadClf("C1", "C3", CAHPFixture::kBand1000, 0.0, pending); }},
        {"DumpRadClfMassLawClf", [&] { return s.ahp.DumpRadClfMassLawClf("No.79_Blnc_before", -1); }},
        {"SACS_ApplyGCLFs", [&] { return s.ahp.SACS_ApplyGCLFs(); }},
        {"SACS_ApplyGCLFs2", [&] { return s.ahp.SACS_ApplyGCLFs2(pLog, CAHPFixture::kBand1000); }},
        {"SACS_ApplyGCLFs3", [&] { return s.ahp.SACS_ApplyGCLFs3(CAHPFixture::kBand1000, {r}); }},
        {"SACS_g7", [&] { return s.ahp.SACS_g7(CAHPFixture::kBand1000, r); }},
        {"SACS_g7T", [&] { return s.ahp.SACS_g7T(CAHPFixture::kBand1000, r); }},
    };
    g_bAHPAbort = 1;
    // A failed expectation does not leave the loop, so the remaining steps still run and the flag
    // is cleared below.
    for (const auto& [name, step] : steps) EXPECT_EQ(step(), -1) << name;
    // The flag is global, not part of the object: left set, it would stop any later step at its
    // entry.
    g_bAHPAbort = 0;
    EXPECT_TRUE(s.Lines().empty());
    EXPECT_EQ(pending.GetSize(), 0);
    EXPECT_EQ(pLog->GetUpdateCount(), 0);
    pLog->InternalRelease();
    EXPECT_EQ(s.UpdateCount(), nLogs);
    // Exact equality is right here, since no value may have been written, not even one restored by
    // an undo.
    EXPECT_EQ(s.Matrix(), before);
    // No file may be created either, not even an empty one; the dump step above was given a name
    // that starts with this prefix.
    EXPECT_TRUE(s.f.LogFiles("No.79").empty());
    EXPECT_TRUE(s.f.LogFiles("SACS").empty());
}
