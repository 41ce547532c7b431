// The A series of the first-layer acoustic correction on the fixture project (main target C3,
// the current source C1 at 1000 Hz). C1 is linked to P-L and P-R (CLF 2e-4 each, mirrors of one
// another), W1-C (6e-5) and C2 (1e-4); C1 has measured ratios to C2 and C3 only, so the errors of
// the plates are unset. No pair has a maximum CLF unless a test gives one (the limit is then 0).
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ahp/AHPPairVal.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AcChart1.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;

namespace {

using Lines = std::vector<std::string>;


// Counts the lines that begin with the prefix. The tests use it to show how often a box logged a
// candidate or a step, and a count of 0 proves that a step was not taken.
int Ac1ACount(const Lines& lines, const std::string& prefix) {
    int n = 0;
    // rfind with start position 0 can match at index 0 alone, so this is a prefix test; the same
    // text further along a line does not count.
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
}

// Puts one log line per row into a failure message, so that a wrong answer is shown together with
// the path the box logged.
std::string Ac1AJoin(const Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// The prepared process with C1 as the current source at the band.
struct Ac1AObject : kvtest::CAHPStepObject {
    // D reads through m_resultData and Err through m_mer, so both are bound to the result of C1.
    // Binding just one of them could let a test compare CLFs and errors taken from different
    // results.
    Ac1AObject() {
        ahp.BindResult(ahp.m_resultData, f.resultC1);
        ahp.m_mer.SetResultData(f.resultC1);
    }
    double D(const char* a, const char* b) { return ahp.m_resultData.GetDClf(a, b); }
    double Err(const char* ss) { return ahp.m_mer.GetMERError(ss); }
    // Sets the direct CLF a->b of the model at the band, results not recalculated.
    void SetD(const char* a, const char* b, double d) {
        // An ASSERT in a helper ends this helper only, not the test that called it. The failure is
        // still recorded, but the test body goes on.
        ASSERT_NE(ahp.m_updater.MakeDClfUpdate(a, b, d, 0), nullptr);
        // Exact equality matters here: callers set a threshold value and then its neighbouring
        // double, so the model has to give back the very bits that were written.
        ASSERT_EQ(D(a, b), d);
    }
    // The updater also watches a result whose modal energy stays negative at the band.
    void WatchNegativeEnergy() {
        // The list is copied before the extra result is added, so m_arrResultData keeps its
        // contents and the updater alone sees the negative energy.
        std::vector<CHSEAResultData*> watched = ahp.m_arrResultData;
        watched.push_back(NegativeEnergyResult({CAHPFixture::kBand1000}));
        ahp.m_updater.SetResultList(watched);
    }
    // The measured ratio C1->ss that makes the error of ss exactly the error given.
    bool MatchError(const char* ss, double err) {
        // A ratio of 1.0 has a logarithm of 0, so the error read next is the starting point from
        // which the wanted ratio is worked out.
        f.MeasuredEnergyRatio("C1", ss, 1.0);
        // The error falls by 10*log10 of the measured ratio. If it is 3 at a ratio of 1 and -7 is
        // wanted, the ratio is 10^((3+7)/10) = 10.
        double v = std::pow(10.0, (Err(ss) - err) / 10.0);
        // The formula lands close, but rounding may leave the error a few bits off. The loop then
        // moves the ratio one double at a time, and gives up with false after 2000 tries, so
        // callers must check the answer.
        for (int i = 0; i < 2000; ++i) {
            f.MeasuredEnergyRatio("C1", ss, v);
            const double e = Err(ss);
            if (e == err) return true;
            // A larger ratio gives a smaller error, so the ratio goes up while the error is too
            // large and down while it is too small.
            v = std::nextafter(v, e > err ? HUGE_VAL : 0.0);
        }
        return false;
    }
};

// Replaces the content of the list with one entry per target, in the order given. Only source and
// target are set. Tests also use it to plant an "old" entry that a box has to clear before it
// fills the list.
void Ac1AFill(CList<tagUPDATECLF>& list, const char* source, const std::vector<const char*>& targets) {
    list.RemoveAll();
    for (const char* t : targets) {
        tagUPDATECLF e;
        e.SSsrc = source;
        e.SStrg = t;
        list.AddTail(e);
    }
}

// Reads the targets in list order, so comparing the result with a vector checks the order of the
// candidates as well as their names. An empty list has a null head position and gives an empty
// vector.
std::vector<std::string> Ac1ATargets(const CList<tagUPDATECLF>& list) {
    std::vector<std::string> out;
    POSITION pos = list.GetHeadPosition();
    while (pos) out.push_back(list.GetNext(pos).SStrg.str());
    return out;
}

}  // namespace

TEST(AutoHPAc1BoxesA, A0MakesTheSourceTheFirstPathSubsystem) {
    Ac1AObject s;
    tagAcBoxContext c;
    c.SS0 = "C1";
    // SS1 starts with a name other than SS0, so finding C1 there afterwards proves that the box
    // wrote it.
    c.SS1 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_A00(&c), 1);
    EXPECT_EQ(c.SS1, "C1");
    EXPECT_EQ(s.Lines(), (Lines{"(A-0)\tSS0=C1", "(A-0)\tSS1=C1"}));
}

TEST(AutoHPAc1BoxesA, Box13aAnswersYesBelow1e6AndForAnUnsetClf) {
    Ac1AObject s;
    // The limit itself counts as NO: 1e-6 answers 0, and the next double below it answers 1
    // further down.
    s.SetD("C1", "C2", 1e-6);
    tagAcBoxContext c;
    c.SS0 = "C1";
    c.SSt = "C3";
    c.SS1 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_13a_0(&c), 0);
    EXPECT_EQ(s.Lines().back(), "(13a)\tgo to NO");
    s.SetD("C1", "C2", std::nextafter(1e-6, 0.0));
    EXPECT_EQ(s.ahp.AC1_BOX_13a_0(&c), 1);
    // No subsystem has this name, so the box reads the unset value for SS0->SS1. That answers YES
    // just as a very small CLF does, and the log line shows which value was read.
    c.SS1 = "Nope";
    EXPECT_EQ(s.ahp.AC1_BOX_13a_0(&c), 1);
    EXPECT_TRUE(kvtest::StepLogHas(s.Lines(), "(13a)\tCLF_d_SS0_SS1=" + kvtest::StepLogE(kAcClfUnset)));
}

TEST(AutoHPAc1BoxesA, A2RaisesAConnectedPairBy1_2AndLeavesAnUnconnectedOneUnset) {
    Ac1AObject s;
    const std::vector<double> before = s.Matrix();
    tagAcBoxContext c;
    c.SS0 = "C1";
    c.SS1 = "C1";
    c.SSt = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_A02(&c), 1);
    EXPECT_EQ(c.CLF_d_SS1_SSt, 1e-4);
    // The expected value is written as the product and not as 1.2e-4, because the two may differ
    // in the last bit and the comparison is exact.
    EXPECT_EQ(c.CLF_d_new_SS1_SSt, 1e-4 * 1.2);
    // C1 and C3 share a global CLF only.
    c.SSt = "C3";
    EXPECT_EQ(s.ahp.AC1_BOX_A02(&c), 19);
    // The context still held 1e-4 and its raised value from the first call. Both must go back to
    // unset, or a later box could work with the numbers of another pair.
    EXPECT_EQ(c.CLF_d_SS1_SSt, kAcClfUnset);
    EXPECT_EQ(c.CLF_d_new_SS1_SSt, kAcClfUnset);
    EXPECT_EQ(s.Lines().back(), "(A-2)\tSS1 and SSt not connected");
    // A-2 only prepares a value in the context; the model is the same after both calls.
    EXPECT_EQ(s.Matrix(), before);
}

TEST(AutoHPAc1BoxesA, A3ComparesTheCalculatedClfWithTheLimitCountingATinyGlobalClfAsZero) {
    struct Case {
        const char* what;
        double dMax;      // the maximum CLF C1->C2; 0: none (the limit is then 0)
        double dGlobal;   // the global CLF C1->C2; 0: none
        double dNewStep;  // the new direct CLF is the limit moved by this many steps of rounding
        int expected;
    } cases[] = {
        {"exactly at the limit", 2e-4, 0.0, 0, 0},
        {"just above the limit", 2e-4, 0.0, 1, 1},
        {"no maximum: a limit of 0 is exceeded by any CLF", 0.0, 0.0, 1, 1},
        {"a global CLF of 9e-21 counts as 0", 0.0, 9e-21, 0, 0},
        {"a global CLF above 9e-21 counts", 0.0, 1e-20, 0, 1},
    };
    for (const Case& k : cases) {
        Ac1AObject s;
        if (k.dMax > 0) CAHPFixture::SetMaxClf(s.f.hybrid, "C1-", "C2-", k.dMax);
        if (k.dGlobal > 0) CAHPFixture::SetGlobalClf(s.f.hybrid, "C1-", "C2-", k.dGlobal);
        // The limit is read through GetSafeMaxClf and not taken from dMax, so that "exactly at"
        // and "just above" hold to the last bit for the number the box compares with.
        const double dLimit = s.ahp.GetSafeMaxClf("C1", "C2", s.ahp.m_nFreqIndex);
        // Guards the setup: a case that gives a maximum must really have a positive limit, and a
        // case without one must not.
        ASSERT_EQ(dLimit > 0, k.dMax > 0) << k.what;
        tagAcBoxContext c;
        c.SS1 = "C1";
        c.SSt = "C2";
        // A nonzero dNewStep moves the value up by one double, the smallest excess there is. In
        // the last two cases the new direct CLF equals the limit of 0, so the global CLF alone
        // decides: 9e-21 does not exceed the limit, 1e-20 does.
        c.CLF_d_new_SS1_SSt = k.dNewStep ? std::nextafter(dLimit, 1.0) : dLimit;
        EXPECT_EQ(s.ahp.AC1_BOX_A03(&c), k.expected) << k.what << "\n" << Ac1AJoin(s.Lines());
    }
    Ac1AObject s;
    tagAcBoxContext c;
    // A fresh context has no pair and its new CLF is unset, so there is nothing to compare. The
    // box reports this as -2, which differs from the answers 0 and 1.
    EXPECT_EQ(s.ahp.AC1_BOX_A03(&c), -2);
    EXPECT_EQ(s.Lines().back(), "(A-3)\texception occurs");
}

TEST(AutoHPAc1BoxesA, A4AnswersYesForATrialInternalDlfOfZeroOrLess) {
    // C3 loses energy into W2-C only: a direct CLF near its total DLF leaves no internal DLF.
    Ac1AObject s;
    tagAcBoxContext c;
    c.SS1 = "C3";
    c.SSt = "W2-C";
    // The search for the CLF that makes the trial internal DLF exactly 0 starts at the total DLF
    // of C3, which is near the answer because the whole loss goes into this one pair.
    double v = s.ahp.m_resultData.GetTotalDlf("C3");
    double idlf = s.ahp.m_updater.UpdatePairClf("C3", "W2-C", v, -1.0);
    for (int i = 0; i < 200 && idlf != 0.0; ++i) {
        // A positive rest means that the CLF is still too small, so it goes up by one double; a
        // negative rest sends it down. The loop ends at exactly 0 or after 200 tries.
        v = std::nextafter(v, idlf > 0 ? 1.0 : 0.0);
        idlf = s.ahp.m_updater.UpdatePairClf("C3", "W2-C", v, -1.0);
    }
    // Without an exact 0 the first case below would not test the boundary between YES and NO, so
    // the test stops here.
    ASSERT_EQ(idlf, 0.0);
    // Taken after the search, so the comparison at the end covers the trials of the box and
    // nothing else.
    const std::vector<double> before = s.Matrix();
    struct Case {
        double dNew;
        int expected;
    } cases[] = {{v, 1}, {2 * v, 1}, {1e-4, 0}};
    // The three values leave an internal DLF of 0, one below 0 and one above 0. The first two
    // answer YES and must log the negative line; the last answers NO and must not.
    for (const Case& k : cases) {
        c.CLF_d_new_SS1_SSt = k.dNew;
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_A04(&c), k.expected) << k.dNew;
        EXPECT_EQ(kvtest::StepLogHas(s.LinesFrom(mark), "(A-4)\tNegative IDlf"), k.expected == 1) << k.dNew;
    }
    EXPECT_EQ(s.Matrix(), before);
    // Without a new value there is nothing to try.
    c.CLF_d_new_SS1_SSt = kAcClfUnset;
    EXPECT_EQ(s.ahp.AC1_BOX_A04(&c), -2);
}

// A-5a lists the neighbours of SS1 but SSt; A-6a keeps those without a measured ratio from SS0,
// a sided one only when its mirror has none either.
TEST(AutoHPAc1BoxesA, UnmeasuredNeighboursAreTheCandidatesOfTheHalving) {
    struct Case {
        const char* what;
        const char* sst;
        const char* measured;  // a ratio from C1 to this subsystem; null: none
        std::vector<std::string> listed, kept;
    } cases[] = {
        {"SSt is never listed", "C2", nullptr, {"P-L", "P-R", "W1-C"}, {"P-L", "P-R", "W1-C"}},
        {"a measured neighbour is dropped", "C3", nullptr, {"P-L", "P-R", "W1-C", "C2"}, {"P-L", "P-R", "W1-C"}},
        {"a measured mirror drops both sides", "C2", "P-R", {"P-L", "P-R", "W1-C"}, {"W1-C"}},
        {"a measured unsided neighbour", "C2", "W1-C", {"P-L", "P-R", "W1-C"}, {"P-L", "P-R"}},
    };
    // In the second case SSt is C3, which has no direct CLF from C1, so all four neighbours are
    // listed and C2 then falls out through its measured ratio. In the third, P-L has no ratio of
    // its own but goes because its mirror P-R has one.
    for (const Case& k : cases) {
        Ac1AObject s;
        if (k.measured) s.f.MeasuredEnergyRatio("C1", k.measured, 5.0);
        tagAcBoxContext c;
        c.SS0 = "C1";
        c.SS1 = "C1";
        c.SSt = k.sst;
        // Stale entries in both lists show that A-5a and A-6a start from an empty list and do not
        // append.
        Ac1AFill(c.lstUpdateClf1, "X", {"old"});
        Ac1AFill(c.lstUpdateClf2, "X", {"old"});
        EXPECT_EQ(s.ahp.AC1_BOX_A05a(&c), 1) << k.what;
        EXPECT_EQ(Ac1ATargets(c.lstUpdateClf1), k.listed) << k.what;
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_A06a(&c), k.kept.empty() ? 0 : 1) << k.what;
        EXPECT_EQ(Ac1ATargets(c.lstUpdateClf2), k.kept) << k.what;
        const Lines lines = s.LinesFrom(mark);
        // An unsided candidate is asked once, a sided one also for its mirror.
        EXPECT_EQ(Ac1ACount(lines, "(A-6a)\t[candidate]\tSSx=W1-C"), 1) << k.what;
        EXPECT_EQ(Ac1ACount(lines, "(A-6a)\t[candidate]\tSSx(symmetric)=W1-C"), 0) << k.what;
        // The unset mirror ratio is looked for only where the case adds no ratio of its own, since
        // with P-R measured the logged value would be a set one.
        if (!k.measured) {
            EXPECT_TRUE(kvtest::StepLogHas(lines, "(A-6a)\t[candidate]\tSSx(symmetric)=P-R\tER_exp_SS0_SSx=" + kvtest::StepLogE(kAcClfUnset)))
                << Ac1AJoin(lines);
        }
        // A-6 is the same choice under its own tag.
        const std::size_t mark6 = s.Mark();
        // Runs on the same lstUpdateClf1 as A-6a, whose result still stands in lstUpdateClf2.
        // Getting the same targets once more shows that the output list is rebuilt and the input
        // list was left intact.
        EXPECT_EQ(s.ahp.AC1_BOX_A06(&c), k.kept.empty() ? 0 : 1) << k.what;
        EXPECT_EQ(Ac1ATargets(c.lstUpdateClf2), k.kept) << k.what;
        EXPECT_EQ(s.LinesFrom(mark6).front(), "(A-6)\tSS0=C1");
    }
    // Nothing but SSt linked: an empty list, and A-6a answers NO.
    Ac1AObject s;
    tagAcBoxContext c;
    c.SS0 = "C1";
    // C3 is linked to W2-C alone, and W2-C is SSt, so no neighbour is left. An empty list is still
    // a success for A-5a; it is A-6a that turns it into NO.
    c.SS1 = "C3";
    c.SSt = "W2-C";
    EXPECT_EQ(s.ahp.AC1_BOX_A05a(&c), 1);
    EXPECT_TRUE(c.lstUpdateClf1.IsEmpty());
    EXPECT_EQ(s.ahp.AC1_BOX_A06a(&c), 0);
}

TEST(AutoHPAc1BoxesA, A6bTakesTheFirstOfTheLargestClfsAndNeverAnUnsetOne) {
    struct Case {
        std::vector<const char*> targets;
        const char* ss3;
    } cases[] = {
        {{"P-L", "P-R", "W1-C"}, "P-L"},
        {{"W1-C", "P-R", "P-L"}, "P-R"},
        {{"Nope", "W1-C"}, "W1-C"},
        {{"Nope"}, ""},
        {{}, ""},
    };
    Ac1AObject s;
    // P-L and P-R tie at 2e-4 above W1-C at 6e-5, so the order of the list decides which side is
    // taken. With an unknown name alone, or an empty list, SS3 is emptied instead of keeping
    // "old", and the answer is still 1.
    for (const Case& k : cases) {
        tagAcBoxContext c;
        c.SS1 = "C1";
        c.SS3 = "old";
        Ac1AFill(c.lstUpdateClf2, "C1", k.targets);
        EXPECT_EQ(s.ahp.AC1_BOX_A06b(&c), 1);
        EXPECT_EQ(c.SS3, k.ss3);
    }
    EXPECT_EQ(s.Lines().back(), "(A-6b)\tSS3=");
}

TEST(AutoHPAc1BoxesA, A6cA6fA6eJudgeTheCandidateUnderEveryAcousticSource) {
    Ac1AObject s;
    tagAcBoxContext c;
    c.SS0 = "C1";
    c.SS1 = "C1";
    c.SSt = "C2";
    // A-6c: a measured ratio from an acoustic source (C1 is the only one).
    c.SS3 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_A06c(&c), 1);
    EXPECT_TRUE(kvtest::StepLogHas(s.Lines(), "(A-6c)\t[candidate]\tSSsrc=C1\tSStrg=C2\tER_src_trg=" + kvtest::StepLogE(9.0)))
        << Ac1AJoin(s.Lines());
    c.SS3 = "W1-C";
    // The fixture has no measured ratio from C1 to W1-C. SS3 stays W1-C for the first call of
    // A-6f, which therefore answers NO as well.
    EXPECT_EQ(s.ahp.AC1_BOX_A06c(&c), 0);
    // A-6f: the main target.
    EXPECT_EQ(s.ahp.AC1_BOX_A06f(&c), 0);
    c.SS3 = "C3";
    EXPECT_EQ(s.ahp.AC1_BOX_A06f(&c), 1);
    EXPECT_EQ(s.Lines().back(), "(A-6f)\tgoto YES");

    // A-6e: NO once an error is at or below minus the source's target value.
    const double err = s.Err("C2");
    // The error must lie below the default limit of -3.0, or the first answer below would say
    // nothing about the value used when the map has no entry.
    ASSERT_LT(err, -3.0);
    c.SS3 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_A06e(&c), 0);  // 3.0 without an entry
    // With an error of -5 and a target value of 5 the error is exactly at minus the target, which
    // already counts as NO. One double more on the target value puts the error inside the limit,
    // and the answer turns to YES.
    s.ahp.m_mapTargetValue["C1-"] = -err;
    EXPECT_EQ(s.ahp.AC1_BOX_A06e(&c), 0);
    s.ahp.m_mapTargetValue["C1-"] = std::nextafter(-err, HUGE_VAL);
    EXPECT_EQ(s.ahp.AC1_BOX_A06e(&c), 1);
    // Unset errors are passed over; no acoustic result leaves the answer YES.
    s.ahp.m_mapTargetValue.clear();
    c.SS3 = "W1-C";
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_A06e(&c), 1);
    EXPECT_EQ(Ac1ACount(s.LinesFrom(mark), "(A-6e)\t[candidate]"), 0);
    c.SS3 = "C2";
    // The project is taken away to get the case without acoustic results and must be put back
    // before the object goes. The check between is an EXPECT, so a failure there still reaches the
    // line that restores it.
    CMElement* pProject = s.ahp.m_pProject;
    s.ahp.m_pProject = nullptr;
    EXPECT_EQ(s.ahp.AC1_BOX_A06e(&c), 1);
    s.ahp.m_pProject = pProject;
}

TEST(AutoHPAc1BoxesA, A6dAndA7aReadTheClfSS1ToSS3) {
    Ac1AObject s;
    // The limit of 1e-5 is itself NO; the next double above it is YES. A-6d also leaves the CLF it
    // read in the context.
    s.SetD("C1", "C2", 1e-5);
    tagAcBoxContext c;
    c.SS1 = "C1";
    c.SS3 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_A06d(&c), 0);
    EXPECT_EQ(c.CLF_d_SS1_SS3, 1e-5);
    s.SetD("C1", "C2", std::nextafter(1e-5, 1.0));
    EXPECT_EQ(s.ahp.AC1_BOX_A06d(&c), 1);
    const std::vector<double> before = s.Matrix();
    EXPECT_EQ(s.ahp.AC1_BOX_A07a(&c), 1);
    EXPECT_EQ(c.CLF_d_new_SS1_SS3, std::nextafter(1e-5, 1.0) / 2);
    // A-7a puts the half in the context and does not touch the model; applying it is left to a box
    // such as 13aa.
    EXPECT_EQ(s.Matrix(), before);
    c.SS3 = "Nope";
    EXPECT_EQ(s.ahp.AC1_BOX_A06d(&c), -2);
    EXPECT_EQ(c.CLF_d_SS1_SS3, kAcClfUnset);
    EXPECT_EQ(s.ahp.AC1_BOX_A07a(&c), -2);
    // The half from the earlier call was still stored. It is cleared on failure, so a later update
    // box cannot apply it to the wrong pair.
    EXPECT_EQ(c.CLF_d_new_SS1_SS3, kAcClfUnset);
    EXPECT_EQ(s.Lines().back(), "(A-7a)\texception occurs");
}

TEST(AutoHPAc1BoxesA, A8ListsTheNeighboursWithALargerClfThanSS1ToSSt) {
    struct Case {
        const char* sst;
        int expected;
        std::vector<std::string> listed;
    } cases[] = {
        {"W1-C", 1, {"P-L", "P-R", "C2"}},
        {"P-L", 0, {}},  // P-R's equal CLF is not larger
        {"Nope", -2, {}},
    };
    // From C1, W1-C has 6e-5, and P-L and P-R (2e-4) and C2 (1e-4) are larger. For P-L nothing is
    // strictly larger, which is NO. An unknown SSt gives no CLF to compare with, which is -2, and
    // even then the "old" entry is removed.
    for (const Case& k : cases) {
        Ac1AObject s;
        tagAcBoxContext c;
        c.SS1 = "C1";
        c.SSt = k.sst;
        Ac1AFill(c.lstUpdateClf3, "X", {"old"});
        EXPECT_EQ(s.ahp.AC1_BOX_A08(&c), k.expected) << k.sst;
        EXPECT_EQ(Ac1ATargets(c.lstUpdateClf3), k.listed) << k.sst;
    }
}

TEST(AutoHPAc1BoxesA, A8_1ChoosesTheLargestErrorThenTheLargerClfOfEqualErrors) {
    struct Case {
        const char* what;
        std::vector<const char*> targets;
        const char* ss2;
        double alpha;
        // The default lets the other rows leave this flag out.
        bool bEqualPlateErrors = false;  // P-L and W1-C measured with one error
    } cases[] = {
        {"equal errors: the second, although its CLF is smaller", {"P-L", "W1-C"}, "W1-C", 0.8, true},
        {"equal errors: the first stays when the second's CLF is unset", {"C2", "C2-"}, "C2", 0.8},
        {"equal errors: an unset first CLF gives way", {"C2-", "C2"}, "C2", 0.8},
        {"a strictly larger error later wins", {"C3", "C2"}, "C2", 0.8},
        {"a smaller error later does not", {"C2", "C3"}, "C2", 0.8},
        {"a set error beats the unset ones", {"P-L", "C2", "W1-C"}, "C2", 0.8},
        {"every error unset: the largest CLF, the first of equals", {"W1-C", "P-L", "P-R"}, "P-L", 0.9},
        {"no candidate", {}, "", 0.8},
    };
    // A set error decides first and gives a factor of 0.8. Between equal set errors the later
    // candidate takes over, unless its CLF is unset. Only when every error is unset do the CLFs
    // choose, and then the factor is 0.9: of 6e-5, 2e-4 and 2e-4 the first 2e-4 wins, which is
    // P-L.
    for (const Case& k : cases) {
        Ac1AObject s;
        if (k.bEqualPlateErrors) {
            s.f.MeasuredEnergyRatio("C1", "P-L", 0.5);
            ASSERT_NE(s.Err("P-L"), kAcClfUnset);
            // The two errors have to be equal to the last bit; a difference in rounding alone
            // would make this a plain case of the larger error.
            ASSERT_TRUE(s.MatchError("W1-C", s.Err("P-L")));
            // Makes sure that the loser has the larger CLF (2e-4 against 6e-5), so the choice of
            // W1-C cannot come from the size of the CLF.
            ASSERT_GT(s.D("C1", "P-L"), s.D("C1", "W1-C"));
        }
        tagAcBoxContext c;
        c.SS0 = "C1";
        c.SS1 = "C1";
        c.SS2 = "old";
        Ac1AFill(c.lstUpdateClf3, "C1", k.targets);
        EXPECT_EQ(s.ahp.AC1_BOX_A081(&c), 1) << k.what;
        EXPECT_EQ(c.SS2, k.ss2) << k.what;
        EXPECT_EQ(c.Alpha, k.alpha) << k.what;
        EXPECT_EQ(s.Lines().back(), std::string("(A-8-1)\tSelected CLF(SS1->SS2)\t(SS2=") + k.ss2 + ")") << k.what;
    }
}

TEST(AutoHPAc1BoxesA, A8_2ToA8_4TestTheTargetTheTransmissionAndTheErrorOfSS2) {
    Ac1AObject s;
    tagAcBoxContext c;
    c.SS0 = "C1";
    c.SS1 = "C1";
    c.SS2 = "C2";
    c.SSt = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_A082(&c), 0);
    // C2 and C3 differ, so A-8-2 answers YES; with SS2 and SSt both C2 it answered NO.
    c.SSt = "C3";
    EXPECT_EQ(s.ahp.AC1_BOX_A082(&c), 1);
    EXPECT_EQ(s.Lines().back(), "(A-8-2)\tgoto YES");

    // A-8-3a: two acoustic subsystems with a transmission CLF, listed either way round.
    EXPECT_EQ(s.ahp.AC1_BOX_A083a(&c), 0);
    auto entry = std::make_unique<CAHPTrClfVal>();
    // The entry is stored as C2, C1 while the box asks for C1->C2. It must then take the second
    // value, 3e-5; reading 2e-5 would mean that the direction was ignored.
    entry->SetName(0, "C2");
    entry->SetName(1, "C1");
    entry->SetBands({CAHPFixture::kBand1000});
    entry->SetValue(0, 0, 2e-5);
    entry->SetValue(0, 1, 3e-5);
    // The list takes ownership, so entry must not be used after this line.
    s.ahp.m_lstPairVal4.Add(std::move(entry));
    EXPECT_EQ(s.ahp.AC1_BOX_A083a(&c), 1);
    EXPECT_TRUE(kvtest::StepLogHas(s.Lines(), "(A-8-3a)\tCLF_tr_SS1_SS2=" + kvtest::StepLogE(3e-5))) << Ac1AJoin(s.Lines());
    c.SS1 = "W1-C";
    EXPECT_EQ(s.ahp.AC1_BOX_A083a(&c), 0);

    // A-8-4: below minus the source's target value (3.0 without an entry).
    const double err = s.Err("C2");
    EXPECT_EQ(s.ahp.AC1_BOX_A084(&c), 1);
    EXPECT_TRUE(kvtest::StepLogHas(s.Lines(), "(A-8-4)\tTargetValue=" + kvtest::StepLogE(3.0)));
    // Here an error exactly at minus the target value is not below it and answers NO. Lowering the
    // target by one double puts the error below the limit, which is YES.
    s.ahp.m_mapTargetValue["C1-"] = -err;
    EXPECT_EQ(s.ahp.AC1_BOX_A084(&c), 0);
    s.ahp.m_mapTargetValue["C1-"] = std::nextafter(-err, 0.0);
    EXPECT_EQ(s.ahp.AC1_BOX_A084(&c), 1);
    // W1-C has no measured ratio, so its error is unset and the box fails instead of comparing it.
    // SS1 was changed above, but the target value still belongs to SS0.
    c.SS2 = "W1-C";
    EXPECT_EQ(s.ahp.AC1_BOX_A084(&c), -2);
    EXPECT_EQ(s.Lines().back(), "(A-8-4)\texception occurs");
}

TEST(AutoHPAc1BoxesA, A9LowersSS1ToSS2By0_8AndTakesANegativeEnergyBack) {
    {
        Ac1AObject s;
        tagAcBoxContext c;
        c.SS1 = "C1";
        c.SS2 = "C2";
        const int nUpdates = s.UpdateCount();
        EXPECT_EQ(s.ahp.AC1_BOX_A09(&c), 1);
        // The test sets no Alpha beforehand, so the factor does not come from its setup.
        EXPECT_EQ(c.Alpha, 0.8);
        EXPECT_EQ(c.CLF_d_SS1_SS2, 1e-4);
        EXPECT_EQ(c.CLF_d_new_SS1_SS2, 1e-4 * 0.8);
        // The value in the model is compared with a relative tolerance of 1e-15, because it may
        // differ from the literal 8e-5 in the last bits; the value in the context is compared
        // exactly.
        EXPECT_NEAR(s.D("C1", "C2"), 8e-5, 8e-5 * 1e-15);
        EXPECT_EQ(s.UpdateCount(), nUpdates + 1);
        EXPECT_EQ(s.Lines().back(), "(A-9)\tUpdate CLF_d_SS1_SS2=" + kvtest::StepLogE(8e-5));
    }
    {
        Ac1AObject s;
        s.WatchNegativeEnergy();
        const std::vector<double> before = s.Matrix();
        tagAcBoxContext c;
        c.SS1 = "C1";
        c.SS2 = "C2";
        // The update is made first and the energies are judged afterwards, so the CLF has to be
        // taken back. The matrix must match bit for bit, while the context keeps the rejected
        // value of 8e-5.
        EXPECT_EQ(s.ahp.AC1_BOX_A09(&c), 19);
        EXPECT_EQ(s.Matrix(), before);
        EXPECT_EQ(c.CLF_d_new_SS1_SS2, 1e-4 * 0.8);
        const Lines lines = s.Lines();
        EXPECT_EQ(Lines(lines.end() - 2, lines.end()), (Lines{"(A-9)\tNegative ME", "(A-9)\tUndo Update"}));
    }
    {
        Ac1AObject s;
        tagAcBoxContext c;
        c.SS1 = "C1";
        c.SS2 = "";
        const int nUpdates = s.UpdateCount();
        EXPECT_EQ(s.ahp.AC1_BOX_A09(&c), -2);
        EXPECT_EQ(c.CLF_d_new_SS1_SS2, kAcClfUnset);
        // Without an SS2 the box stops before the updater, so no update is counted that a later
        // undo could take back by mistake.
        EXPECT_EQ(s.UpdateCount(), nUpdates);
    }
}

// A-13 from C1->C2 towards C1->W1-C (no maximum CLF: every step exceeds its limit of 0).
TEST(AutoHPAc1BoxesA, A13StepsAlphaByPlainSumsUntilTheLimitsHoldOr1IsReached) {
    struct Case {
        double alpha;
        int steps;
        double reached;
        int expected;
    } cases[] = {
        {0.8, 3, 1.0000000000000002, 19},
        {0.9, 1, 1.0, 19},
        {0.95, 0, 1.0, 19},
        {0.94999999995, 0, 0.94999999995 + 0.05, 1},  // a first step just under 1
    };
    // From 0.8 the factor passes 0.85, 0.9 and 0.95, three logged steps that each break the limit.
    // The next sum is 1.0000000000000002, which ends the walk with 19. From 0.95 the first sum is
    // already 1, so no step is logged.
    for (const Case& k : cases) {
        Ac1AObject s;
        tagAcBoxContext c;
        c.SS1 = "C1";
        c.SS2 = "C2";
        c.SSt = "W1-C";
        c.Alpha = k.alpha;
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_A13(&c), k.expected) << k.alpha;
        // Compared exactly, because the rounding of the repeated sums is part of the result: 0.8 +
        // 4 * 0.05 worked out at once gives 1.0 and not 1.0000000000000002.
        EXPECT_EQ(c.Alpha, k.reached) << k.alpha;
        const Lines lines = s.LinesFrom(mark);
        EXPECT_EQ(Ac1ACount(lines, "(A-13)\tBunpai rate="), k.steps) << k.alpha;
        EXPECT_EQ(lines.back() == "(A-13)\tgo to (16)", k.expected == 19) << k.alpha;
        EXPECT_EQ(c.CLF_d_SS1_SS2, 1e-4);
        EXPECT_EQ(c.CLF_d_SS1_SSt, 6e-5);
        // The new CLFs are worked out inside a step, so without one the field keeps the unset
        // value of a fresh context.
        if (k.steps == 0) {
            EXPECT_EQ(c.CLF_d_new_SS1_SS2, kAcClfUnset) << k.alpha;
        }
    }
    // Limits that hold at the first step; a sided SSt from unsided SS1 and SS2 takes half.
    Ac1AObject s;
    // Maximum CLFs of 1.0 lie far above both new values, so the first step is accepted.
    CAHPFixture::SetMaxClf(s.f.hybrid, "C1-", "C2-", 1.0);
    CAHPFixture::SetMaxClf(s.f.hybrid, "C1-", "P-L-F", 1.0);
    tagAcBoxContext c;
    c.SS1 = "C1";
    c.SS2 = "C2";
    c.SSt = "P-L";
    c.Alpha = 0.8;
    EXPECT_EQ(s.ahp.AC1_BOX_A13(&c), 1);
    // With a = 0.85, C1->C2 drops from 1e-4 to 8.5e-5 and sets 1.5e-5 free. P-L takes half of
    // that, 7.5e-6, on top of its 2e-4 and ends at 2.075e-4. The expectations repeat this
    // arithmetic in the same order to match exactly.
    const double a = 0.8 + 0.05;
    EXPECT_EQ(c.Alpha, a);
    EXPECT_EQ(c.CLF_d_new_SS1_SS2, a * 1e-4);
    EXPECT_EQ(c.CLF_d_new_SS1_SSt, (1e-4 - a * 1e-4) * 0.5 + 2e-4);
    // An unset CLF or incoming factor: nothing is tried.
    for (const char* ss2 : {"Nope", "C2"}) {
        // One input is missing at a time: first the CLF of an unknown SS2 with a valid factor,
        // then a known SS2 with an unset factor. Each alone must give -2 and clear the new CLF
        // left by the call before.
        c.SS2 = ss2;
        c.Alpha = std::string(ss2) == "C2" ? kAcClfUnset : 0.8;
        EXPECT_EQ(s.ahp.AC1_BOX_A13(&c), -2) << ss2;
        EXPECT_EQ(c.CLF_d_new_SS1_SSt, kAcClfUnset);
        EXPECT_EQ(s.Lines().back(), "(A-13)\texception occurs");
    }
}

TEST(AutoHPAc1BoxesA, A1ToA1_2PrepareTheRaiseOfSS1ToSSt) {
    Ac1AObject s;
    tagAcBoxContext c;
    c.SS1 = "C1";
    c.SSt = "F-C";  // not coupled: go to 16
    EXPECT_EQ(s.ahp.AC1_BOX_A01(&c), 19);
    EXPECT_EQ(s.Lines().back(), "(A-1 Note2)\tgo to (16)");
    EXPECT_EQ(c.Alpha, kAcClfUnset);
    c.SSt = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_A01(&c), 0);  // no maximum
    // The factor is set to 2.0 even though the answer is NO, unlike the unconnected pair above,
    // which leaves it unset.
    EXPECT_EQ(c.Alpha, 2.0);
    CAHPFixture::SetMaxClf(s.f.hybrid, "C1-", "C2-", 1.0);
    EXPECT_EQ(s.ahp.AC1_BOX_A01(&c), 1);
    EXPECT_EQ(s.ahp.AC1_BOX_A011(&c), 1);
    EXPECT_EQ(c.CLF_d_new_SS1_SSt, 2e-4);
    EXPECT_EQ(s.ahp.AC1_BOX_A012(&c), 1);
    EXPECT_EQ(c.Alpha, 1.2);
    EXPECT_EQ(s.ahp.AC1_BOX_A011(&c), 1);
    // A-1-1 starts from the CLF in the model, not from the raised value it stored before. The
    // second call therefore gives 1.2 times 1e-4 and not 1.2 times 2e-4.
    EXPECT_EQ(c.CLF_d_new_SS1_SSt, 1e-4 * 1.2);
    c.Alpha = kAcClfUnset;
    EXPECT_EQ(s.ahp.AC1_BOX_A011(&c), -2);
    EXPECT_EQ(c.CLF_d_new_SS1_SSt, kAcClfUnset);
}

TEST(AutoHPAc1BoxesA, A4aA5A10A11A13aTestTheirCase) {
    Ac1AObject s;
    tagAcBoxContext c;
    c.SS0 = "C1";
    c.SS1 = "C1";
    c.SS2 = "C2";
    c.SSt = "C2";
    // A-4a: the excluded CLF SS1->SSt.
    EXPECT_EQ(s.ahp.AC1_BOX_A04a(&c), 1);
    EXPECT_EQ(s.Lines().back(), "(A-4a)\tgo to (A-4)");
    // The exclusion names the pair by source and target, and it alone turns the answer of A-4a
    // from 1 to 0; nothing else has changed between the calls.
    s.ahp.m_excludedClf.Add("C1", "C2");
    EXPECT_EQ(s.ahp.AC1_BOX_A04a(&c), 0);
    EXPECT_EQ(s.Lines().back(), "(A-4a)\tgo to (16)");
    EXPECT_TRUE(kvtest::StepLogHas(s.Lines(), "(A-4a)\t[candidate]\texcluded clf=C1->C2"));
    // A-5: the neighbours above the stored CLF SS1->SSt.
    EXPECT_EQ(s.ahp.AC1_BOX_A05(&c), -2);
    // A-5 compares with the value stored in the context, not with the 1e-4 in the model. That is
    // why C2, which is SSt itself, appears in the list: its 1e-4 is above the stored 6e-5.
    c.CLF_d_SS1_SSt = 6e-5;
    EXPECT_EQ(s.ahp.AC1_BOX_A05(&c), 1);
    EXPECT_EQ(Ac1ATargets(c.lstUpdateClf1), (std::vector<std::string>{"P-L", "P-R", "C2"}));
    EXPECT_EQ(s.ahp.AC1_BOX_A13a(&c), 1);
    // A-13a only asks whether lstUpdateClf1 has entries, so emptying the list turns YES into NO.
    c.lstUpdateClf1.RemoveAll();
    EXPECT_EQ(s.ahp.AC1_BOX_A13a(&c), 0);
    // A-10 and A-11: within the source's tolerance; A-10 also for the main target.
    const double err = s.Err("C2");
    // SSt (read by A-10) and SS2 (read by A-11) are both C2 here, so one error serves both boxes.
    // An error exactly at the tolerance is still within it; one double less and both answer NO.
    c.SrcTargetValue = -err;
    EXPECT_EQ(s.ahp.AC1_BOX_A10(&c), 1);
    EXPECT_EQ(s.ahp.AC1_BOX_A11(&c), 1);
    c.SrcTargetValue = std::nextafter(-err, 0.0);
    EXPECT_EQ(s.ahp.AC1_BOX_A10(&c), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_A11(&c), 0);
    // The tolerance is still the one that was just too small. The YES comes from C3 being the main
    // target, whatever its error.
    c.SSt = "C3";
    EXPECT_EQ(s.ahp.AC1_BOX_A10(&c), 1);
    c.SS2 = c.SSt = "W1-C";
    EXPECT_EQ(s.ahp.AC1_BOX_A10(&c), -2);
    EXPECT_EQ(s.ahp.AC1_BOX_A11(&c), -2);
}

TEST(AutoHPAc1BoxesA, A7HalvesEachCandidateOnceForBothSidesAndStopsAtAnExclusionOrANegativeEnergy) {
    struct Case {
        const char* what;
        const char* excluded;  // the pair C1->excluded; null: none
        bool bNegative;
        int expected;
        // A fresh object starts with 2e-4 for both plates and 6e-5 for W1-C, so an unchanged
        // number means either that the walk did not get there or that the update was taken back.
        double pl, pr, w1;  // the CLFs from C1 afterwards (the model changes a mirror pair with its pair)
    } cases[] = {
        {"all halved, the mirror with its side", nullptr, false, 1, 1e-4, 1e-4, 3e-5},
        {"an exclusion ends the walk", "W1-C", false, 0, 1e-4, 1e-4, 6e-5},
        {"a negative energy ends it at once", nullptr, true, 19, 2e-4, 2e-4, 6e-5},
    };
    for (const Case& k : cases) {
        Ac1AObject s;
        if (k.excluded) s.ahp.m_excludedClf.Add("C1", k.excluded);
        if (k.bNegative) s.WatchNegativeEnergy();
        tagAcBoxContext c;
        c.SS0 = "C1";
        // P-L comes first, and halving it takes P-R along to 1e-4. When P-R comes up later it must
        // be skipped, or both would end at 5e-5. The unknown name has no CLF and is passed over
        // without ending the walk.
        Ac1AFill(c.lstUpdateClf2, "C1", {"P-L", "Nope", "P-R", "W1-C"});
        // The two early ends differ in what they leave behind. At the exclusion the halvings
        // already made stay in the model; at the negative energy the update of P-L is taken back
        // and W1-C is not tried.
        EXPECT_EQ(s.ahp.AC1_BOX_A07(&c), k.expected) << k.what << "\n" << Ac1AJoin(s.Lines());
        EXPECT_NEAR(s.D("C1", "P-L"), k.pl, k.pl * 1e-15) << k.what;
        EXPECT_NEAR(s.D("C1", "P-R"), k.pr, k.pr * 1e-15) << k.what;
        EXPECT_NEAR(s.D("C1", "W1-C"), k.w1, k.w1 * 1e-15) << k.what;
    }
}

TEST(AutoHPAc1BoxesA, A12TakesTheLastUpdateBack) {
    Ac1AObject s;
    // The update is made straight through the updater, so A-12 undoes whatever was done last and
    // does not depend on a value in the context.
    ASSERT_NE(s.ahp.m_updater.MakeDClfUpdate("C1", "C2", 5e-5, 1), nullptr);
    tagAcBoxContext c;
    EXPECT_EQ(s.ahp.AC1_BOX_A12(&c), 1);
    EXPECT_EQ(s.D("C1", "C2"), 1e-4);
    EXPECT_EQ(s.Lines().back(), "(A-12)\tUndo update");
}

TEST(AutoHPAc1BoxesA, TheUpdateFamily13AppliesTheStoredNewValueOfItsPair) {
    using Box = int (CAutoHP::*)(tagAcBoxContext*);
    struct Member {
        Box box;
        // A pointer to the field that the box reads. It lets one loop set the new value for each
        // member of the family without a branch per box.
        double tagAcBoxContext::*pNew;
        const char *from, *to, *line;
    } members[] = {
        {&CAutoHP::AC1_BOX_13aa, &tagAcBoxContext::CLF_d_new_SS1_SS3, "C1", "C2", "(13)\tUpdate CLF_d_SS1_SS3="},
        {&CAutoHP::AC1_BOX_13ac, &tagAcBoxContext::CLF_d_new_SS3_SS4, "C2", "C1", "(13)\tUpdate CLF_d_SS3_SS4="},
        {&CAutoHP::AC1_BOX_13ad, &tagAcBoxContext::CLF_d_new_SS3_SS1, "C2", "C1", "(13)\tUpdate CLF_d_SS3_SS1="},
        {&CAutoHP::AC1_BOX_13ae, &tagAcBoxContext::CLF_d_new_SS2_SSt, "C1", "C2", "(13)\tUpdate CLF_d_SS2_SSt="},
    };
    // The values also serve as indexes into the array of expected last lines below, so the order
    // of both must stay the same.
    enum Kind { kApplied, kExcluded, kUnset, kNegative };
    for (const Member& m : members) {
        for (Kind kind : {kApplied, kExcluded, kUnset, kNegative}) {
            Ac1AObject s;
            const double before = s.D(m.from, m.to);
            tagAcBoxContext c;
            // SS1, SS2 and SS4 are C1, SS3 and SSt C2: each member's pair is C1->C2 or C2->C1.
            c.SS1 = c.SS2 = c.SS4 = "C1";
            // With these names each box finds its own pair: 13aa takes SS1->SS3 (C1->C2), while
            // 13ac takes SS3->SS4 (C2->C1).
            c.SS3 = c.SSt = "C2";
            c.*m.pNew = kind == kUnset ? kAcClfUnset : 3e-5;
            if (kind == kExcluded) s.ahp.m_excludedClf.Add(m.from, m.to);
            if (kind == kNegative) s.WatchNegativeEnergy();
            const int expected = kind == kApplied ? 1 : kind == kExcluded ? 0 : kind == kUnset ? -2 : 19;
            EXPECT_EQ((s.ahp.*m.box)(&c), expected) << m.line << kind;
            // The applied case alone changes the CLF. The excluded and unset cases stop before the
            // update, and after a negative energy it is undone.
            const double after = kind == kApplied ? 3e-5 : before;
            EXPECT_NEAR(s.D(m.from, m.to), after, after * 1e-15) << m.line << kind;
            const Lines lines = s.Lines();
            const std::string last[] = {m.line + kvtest::StepLogE(3e-5),
                                        std::string("(13)\tclf(") + m.from + "->" + m.to + ") was excluded",
                                        "(13)\texception occurs", "(13)\tUndo Update"};
            EXPECT_EQ(lines.back(), last[kind]);
        }
    }
}

TEST(AutoHPAc1BoxesA, EveryBoxAnswersMinus1WhileAnAbortIsRequestedAndChangesNothing) {
    using Box = int (CAutoHP::*)(tagAcBoxContext*);
    // A new box has to be added to this list by hand to be covered by the test.
    const Box boxes[] = {
        &CAutoHP::AC1_BOX_A00,  &CAutoHP::AC1_BOX_13a_0, &CAutoHP::AC1_BOX_A02,  &CAutoHP::AC1_BOX_A03,
        &CAutoHP::AC1_BOX_A04,  &CAutoHP::AC1_BOX_A05a,  &CAutoHP::AC1_BOX_A06a, &CAutoHP::AC1_BOX_A06b,
        &CAutoHP::AC1_BOX_A06c, &CAutoHP::AC1_BOX_A06d,  &CAutoHP::AC1_BOX_A06e, &CAutoHP::AC1_BOX_A06f,
        &CAutoHP::AC1_BOX_A07a, &CAutoHP::AC1_BOX_A08,   &CAutoHP::AC1_BOX_A081, &CAutoHP::AC1_BOX_A082,
        &CAutoHP::AC1_BOX_A083a, &CAutoHP::AC1_BOX_A084, &CAutoHP::AC1_BOX_A09,  &CAutoHP::AC1_BOX_A01,
        &CAutoHP::AC1_BOX_A011, &CAutoHP::AC1_BOX_A012,  &CAutoHP::AC1_BOX_A04a, &CAutoHP::AC1_BOX_A05,
        &CAutoHP::AC1_BOX_A06,  &CAutoHP::AC1_BOX_A07,   &CAutoHP::AC1_BOX_A10,  &CAutoHP::AC1_BOX_A11,
        &CAutoHP::AC1_BOX_A12,  &CAutoHP::AC1_BOX_A13,   &CAutoHP::AC1_BOX_A13a, &CAutoHP::AC1_BOX_13aa,
        &CAutoHP::AC1_BOX_13ac, &CAutoHP::AC1_BOX_13ad,  &CAutoHP::AC1_BOX_13ae,
    };
    Ac1AObject s;
    const std::vector<double> before = s.Matrix();
    // The mark is set before the boxes run, so the last check covers their log lines alone: an
    // aborted box must not even write its heading.
    const std::size_t mark = s.Mark();
    tagAcBoxContext c;
    c.SS0 = c.SS1 = "C1";
    c.SS2 = c.SS3 = c.SSt = "C2";
    c.Alpha = 0.8;
    RequestAHPAbort(kAHPAbortUser);
    for (Box box : boxes) EXPECT_EQ((s.ahp.*box)(&c), -1);
    // The request is made through a free function and not through the object, so it would outlast
    // this test. The calls above use EXPECT, so the request is cleared even when a box gives a
    // wrong answer.
    ClearAHPAbort();
    EXPECT_EQ(c.SS1, "C1");
    EXPECT_EQ(c.Alpha, 0.8);
    EXPECT_EQ(s.Matrix(), before);
    EXPECT_TRUE(s.LinesFrom(mark).empty());
}

// The chart walks the larger-neighbour branch with the real boxes from A-8 to the update of A-9:
// C2 is the only measured candidate; with SSt the main target A-8-2 leads to A-9 at once, else
// A-8-3a (no transmission CLF) and A-8-4 (the errors are within 100 dB) come first. An update that
// A-9 takes back ends the run.
TEST(AutoHPAc1BoxesA, TheChartWalksTheLargerNeighbourBranchToTheUpdate) {
    // Records the chart places by name and otherwise runs the real code, so the test sees the path
    // as well as the result.
    struct Ac1AChartAHP : kvtest::CStepAHP {
        std::vector<std::string> places;
        int RunAc1Place(int nRow, tagAcBoxContext* p, int nPrev) override {
            int n = 0;
            // The place is noted before it runs, so the one that ends the walk is in the list too.
            // Ac1Rows needs a variable for its count, which is not used here.
            places.push_back(Ac1Rows(n)[nRow].pszPlace);
            return CAutoHP::RunAc1Place(nRow, p, nPrev);
        }
    };
    struct Case {
        const char* sst;
        bool bNegative;
        Lines places;
    } cases[] = {
        {"W1-C", false, {"A-8", "A-8-1", "A-8-2", "A-8-3a", "A-8-4", "A-9", "step A-9"}},
        {"W1-C", true, {"A-8", "A-8-1", "A-8-2", "A-8-3a", "A-8-4", "A-9"}},
        {"C3", true, {"A-8", "A-8-1", "A-8-2", "A-9"}},
    };
    for (const Case& k : cases) {
        kvtest::CAHPStepObjectT<CAHPFixture, Ac1AChartAHP> s;
        // The same binding as in Ac1AObject, repeated because this object is built around the
        // recording class.
        s.ahp.BindResult(s.ahp.m_resultData, s.f.resultC1);
        s.ahp.m_mer.SetResultData(s.f.resultC1);
        // With a target value this wide, A-8-4 finds no error below the limit, so the walk goes on
        // to A-9.
        s.ahp.m_mapTargetValue["C1-"] = 100.0;
        if (k.bNegative) {
            std::vector<CHSEAResultData*> watched = s.ahp.m_arrResultData;
            watched.push_back(s.NegativeEnergyResult({CAHPFixture::kBand1000}));
            s.ahp.m_updater.SetResultList(watched);
        }
        const std::vector<double> before = s.Matrix();
        tagAcBoxContext c;
        c.SS0 = c.SS1 = "C1";
        c.SSt = k.sst;
        // Starting at the row of A-8 skips the boxes before it, so the context must already hold
        // SS0, SS1 and SSt.
        const int r = s.ahp.RunAc1Chart(&c, Ac1RowIndex("A-8"));
        // Must stop the test when the walk was too short, because the next line builds a range of
        // that length from the recorded places.
        ASSERT_GE(s.ahp.places.size(), k.places.size()) << Ac1AJoin(s.ahp.places);
        // Only the beginning of the walk is compared. After a successful update the chart may go
        // on to further places, which this test leaves open.
        EXPECT_EQ(Lines(s.ahp.places.begin(), s.ahp.places.begin() + static_cast<std::ptrdiff_t>(k.places.size())),
                  k.places);
        EXPECT_EQ(c.SS2, "C2");
        if (k.bNegative) {
            // 19 has no successor: the correction ends as finished, the model as it was.
            EXPECT_EQ(r, 1);
            // Equal lengths show that nothing ran after A-9, not even the step that follows it in
            // the case without a negative energy.
            EXPECT_EQ(s.ahp.places.size(), k.places.size());
            EXPECT_EQ(s.Matrix(), before);
        } else {
            EXPECT_NEAR(s.DClf("C1-", "C2-"), 8e-5, 8e-5 * 1e-15);
        }
    }
}
