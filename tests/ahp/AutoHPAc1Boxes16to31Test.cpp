// The first-layer acoustic boxes 16 to 29, 30 and 31 on the fixture project (main target C3,
// current source C1), with dominant paths made for each case, and one run of the whole
// first-layer chart.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;

namespace {

using Ac1B16Lines = std::vector<std::string>;
using Ac1B16Ranks = std::vector<std::vector<const char*>>;

// Renders a double as "%e" does, with six decimals, for example 7.5 as 7.500000e+00. Expected log
// lines are built from it, so a number in a line is compared as text to seven significant digits,
// while the exact checks are made on the doubles themselves.
std::string Ac1B16E(double d) {
    CString s;
    s.Format("%e", d);
    return s.str();
}

// Matches a whole line, tag and tabs included, not a part of one. Position and repetition do not
// matter; tests that care about the order compare the complete vector or its last element.
bool Ac1B16Has(const Ac1B16Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Puts one log line per row so that a failed expectation can show what the box wrote.
std::string Ac1B16Join(const Ac1B16Lines& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\n";
    return s;
}

// Paths at 1000 Hz into the base: one rank per list of stored names (entry 0 first), each ended
// by the marker given; every node of rank r carries power r (1.0 without powers).
CHSEADominantPathData* Ac1B16MakePaths(const char* base, const Ac1B16Ranks& ranks, const std::vector<double>& powers = {},
                                       int nEnd = DP_MARKER_INPUT) {
    // Entry 0 is the node next to the base and the last entry is the start of the path, so power
    // flows from the highest index down. Into C3-, the list {W2-C-S, C2-, C1-, W1-C-F} reads W1-C
    // to C1 to C2 to W2-C to C3. The tests pass the raw pointer on to a context or return it from
    // CalcCheckPaths, and do not delete it themselves.
    auto* p = new CHSEADominantPathData(base, 3, static_cast<int>(ranks.size()), nullptr);
    for (std::size_t r = 0; r < ranks.size(); ++r) {
        // A power list shorter than the ranks is allowed: the ranks beyond its end get 1.0.
        const double w = r < powers.size() ? powers[r] : 1.0;
        for (const char* name : ranks[r]) p->AddNode(CAHPFixture::kBand1000, static_cast<int>(r), name, w);
        // The marker goes in after the names, so it is the last element of its rank. A box that
        // looks for the start of a path has to step over it.
        p->AddMarker(CAHPFixture::kBand1000, static_cast<int>(r), nEnd, w);
    }
    return p;
}

// The process whose dominant-path computation answers the paths of the test.
class CAc1B16AHP : public kvtest::CStepAHP {
public:
    Ac1B16Ranks paths;  // empty: none
    std::vector<double> powers;
    std::vector<std::string> bases;
    // Ignores the result data and builds fresh paths for the base it is asked for, noting that
    // base so that a test can check how often and for which subsystem a box computed. An empty
    // path list gives a null pointer, which stands for a computation without a result.
    CHSEADominantPathData* CalcCheckPaths(CHSEAResultData*, LPCTSTR lpszName) override {
        bases.emplace_back(lpszName);
        return paths.empty() ? nullptr : Ac1B16MakePaths(lpszName, paths, powers);
    }
};

// Binds the result data and the error reader to the same source, C1, and takes side 0 as the
// source side. Both bindings have to be changed together when a test wants another current source,
// as the test of boxes 30-7 and 30-11 does.
struct Ac1B16Object : kvtest::CAHPStepObjectT<CAHPFixture, CAc1B16AHP> {
    Ac1B16Object() {
        ahp.BindResult(ahp.m_resultData, f.resultC1);
        ahp.m_mer.SetResultData(f.resultC1);
        ahp.m_nSrcSide = 0;
    }
    // The target value of a source subsystem; none for NaN.
    void TargetValue(const char* ss, double v) {
        // The map may hold the value under the plain name or under the name with its wave sign, so
        // both keys go before the new value is stored under the plain one. With NaN nothing is
        // stored, and a box has to use its fallback.
        ahp.m_mapTargetValue.erase(ss);
        ahp.m_mapTargetValue.erase(ahp.WithWaveSign(ss));
        if (!std::isnan(v)) ahp.m_mapTargetValue[ss] = v;
    }
};

// Fills in the two names alone and appends at the tail, so the list keeps the order of the calls.
// The CLF fields are left to box 26.
void Ac1B16AddCandidate(tagAcBoxContext& c, const char* a, const char* b) {
    tagUPDATECLF e;
    e.SSsrc = a;
    e.SStrg = b;
    c.lstUpdateClf1.AddTail(e);
}

// Reads the names in list order, so comparing the result checks the order of the candidates as
// well as their presence.
std::vector<std::pair<std::string, std::string>> Ac1B16Candidates(const tagAcBoxContext& c) {
    std::vector<std::pair<std::string, std::string>> v;
    for (POSITION pos = c.lstUpdateClf1.GetHeadPosition(); pos;) {
        const tagUPDATECLF& e = c.lstUpdateClf1.GetNext(pos);
        v.emplace_back(e.SSsrc.str(), e.SStrg.str());
    }
    return v;
}

}  // namespace

// The context holds names but no paths. Box 19, for one, answers -2 on a context without paths, so
// a -1 here shows that the abort flag is tested before the input is.
TEST(AutoHPAc1Boxes16, EveryBoxAnswersMinusOneAndWritesNothingWhileTheAbortFlagIsSet) {
    Ac1B16Object s;
    tagAcBoxContext c;
    c.SS0 = "C1";
    c.SSt = "C3";
    int (CAutoHP::*boxes[])(tagAcBoxContext*) = {
        &CAutoHP::AC1_BOX_16,  &CAutoHP::AC1_BOX_17,   &CAutoHP::AC1_BOX_17a,  &CAutoHP::AC1_BOX_19,
        &CAutoHP::AC1_BOX_20,  &CAutoHP::AC1_BOX_20a,  &CAutoHP::AC1_BOX_21,   &CAutoHP::AC1_BOX_22,
        &CAutoHP::AC1_BOX_23,  &CAutoHP::AC1_BOX_232,  &CAutoHP::AC1_BOX_233,  &CAutoHP::AC1_BOX_23a,
        &CAutoHP::AC1_BOX_24,  &CAutoHP::AC1_BOX_24a,  &CAutoHP::AC1_BOX_24b,  &CAutoHP::AC1_BOX_242,
        &CAutoHP::AC1_BOX_243, &CAutoHP::AC1_BOX_244,  &CAutoHP::AC1_BOX_25,   &CAutoHP::AC1_BOX_26,
        &CAutoHP::AC1_BOX_27,  &CAutoHP::AC1_BOX_28,   &CAutoHP::AC1_BOX_29,   &CAutoHP::AC1_BOX_301,
        &CAutoHP::AC1_BOX_302, &CAutoHP::AC1_BOX_303,  &CAutoHP::AC1_BOX_304,  &CAutoHP::AC1_BOX_305,
        &CAutoHP::AC1_BOX_306, &CAutoHP::AC1_BOX_307,  &CAutoHP::AC1_BOX_308,  &CAutoHP::AC1_BOX_309,
        &CAutoHP::AC1_BOX_3011, &CAutoHP::AC1_BOX_3011a, &CAutoHP::AC1_BOX_311, &CAutoHP::AC1_BOX_312,
        &CAutoHP::AC1_BOX_313, &CAutoHP::AC1_BOX_314,  &CAutoHP::AC1_BOX_315,
    };
    // The mark is taken before the abort is requested, so any line written from the request
    // onwards would fail the last check.
    const std::size_t mark = s.Mark();
    RequestAHPAbort(kAHPAbortUser);
    for (auto box : boxes) EXPECT_EQ((s.ahp.*box)(&c), -1);
    EXPECT_EQ(c.SSt, "C3");
    EXPECT_TRUE(s.LinesFrom(mark).empty()) << Ac1B16Join(s.LinesFrom(mark));
}

// Each undo case doubles the direct CLF of P-L to C1 and lets the box take that back. All three
// run on one process, so each case also starts from the model that the one before it restored.
TEST(AutoHPAc1Boxes16, TheEndBoxFinishesAndTheUndoBoxesTakeTheLastUpdateBack) {
    Ac1B16Object s;
    tagAcBoxContext c;
    std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_16(&c), 1);
    EXPECT_EQ(s.LinesFrom(mark), (Ac1B16Lines{"(16)\tFinished correcting SSt."}));
    struct Case {
        int (CAutoHP::*box)(tagAcBoxContext*);
        const char* line;
    } cases[] = {{&CAutoHP::AC1_BOX_17, "(17)\tUndo Update"},
                 {&CAutoHP::AC1_BOX_233, "(23-3)\tUndo Update"},
                 {&CAutoHP::AC1_BOX_24b, "(24b)\tUndo Update"}};
    for (const Case& k : cases) {
        const double d = s.DClf("P-L-F", "C1-");
        // The updater is addressed by plain subsystem names, while DClf reads the model by stored
        // names such as P-L-F. The null check guards the case: without a recorded update the box
        // would have nothing of this test to undo.
        ASSERT_NE(s.ahp.m_updater.MakeDClfUpdate("P-L", "C1", 2.0 * d, 1), nullptr);
        ASSERT_DOUBLE_EQ(s.DClf("P-L-F", "C1-"), 2.0 * d);
        mark = s.Mark();
        EXPECT_EQ((s.ahp.*k.box)(&c), 1) << k.line;
        // This comparison is exact on purpose, unlike the one after the update: the old value has
        // to come back bit for bit, which halving a rounded double need not give.
        EXPECT_EQ(s.DClf("P-L-F", "C1-"), d) << k.line;
        EXPECT_EQ(s.LinesFrom(mark), (Ac1B16Lines{k.line}));
    }
}

// C1 and P-R are sources of results in the fixture project and C2 is not. An empty SS1 counts as
// no source and gives NO, not an exception.
TEST(AutoHPAc1Boxes16, Box17aAsksWhetherSS1IsTheSourceOfAnyResult) {
    Ac1B16Object s;
    tagAcBoxContext c;
    for (auto [ss1, expected] : std::vector<std::pair<const char*, int>>{{"C1", 1}, {"P-R", 1}, {"C2", 0}, {"", 0}}) {
        c.SS1 = ss1;
        EXPECT_EQ(s.ahp.AC1_BOX_17a(&c), expected) << ss1;
        EXPECT_EQ(s.Lines().back(), std::string("(17a)\tgo to ") + (expected ? "YES" : "NO"));
    }
}

// The path is stored as W1-C-F, C1-, marker, so the start is the last name before the marker, C1.
// In the mirrored case the start is P-R while the source side is 0; the box turns it into P-L,
// which then equals SS0 and gives 1.
TEST(AutoHPAc1Boxes16, Box19FindsTheStartOfDP1IntoSS1PastItsMarker) {
    struct Case {
        const char* what;
        Ac1B16Ranks paths;
        int nEnd;
        const char* ss0;
        int expected;
        const char* startLine;
    } cases[] = {
        {"the path starts at SS0", {{"W1-C-F", "C1-"}}, DP_MARKER_INPUT, "C1", 1, "(19)\tDP1 start SS=C1"},
        {"a loop marker is passed over too", {{"W1-C-F", "C1-"}}, DP_MARKER_LOOP, "C1", 1, "(19)\tDP1 start SS=C1"},
        {"the path starts elsewhere", {{"W1-C-F", "C1-"}}, DP_MARKER_INPUT, "P-L", 0, "(19)\tDP1 start SS=C1"},
        {"a start on the other side is mirrored", {{"C1-", "P-R-F"}}, DP_MARKER_INPUT, "P-L", 1, "(19)\tSS2=P-L"},
    };
    for (const Case& k : cases) {
        Ac1B16Object s;
        tagAcBoxContext c;
        c.SS0 = k.ss0;
        c.DpSS1.SetDominantPathData(Ac1B16MakePaths("W1-C-F", k.paths, {}, k.nEnd));
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_19(&c), k.expected) << k.what;
        EXPECT_TRUE(Ac1B16Has(s.LinesFrom(mark), k.startLine)) << k.what << "\n" << Ac1B16Join(s.LinesFrom(mark));
    }
    // A context without paths gives -2, which keeps a missing input apart from the answer 0 for a
    // path that starts elsewhere.
    Ac1B16Object s;
    tagAcBoxContext c;
    EXPECT_EQ(s.ahp.AC1_BOX_19(&c), -2);
}

// "After SS0" means in the direction of flow, which is towards entry 0. With {C1-, P-L-F} and
// SS0=P-L, the subsystem is found at entry 1 and the search goes on to entry 0, C1. Answer 1 needs
// a measured ER from SS0 as well; a connected entry without one is still stored in SS3 but gives
// 0, as for P-R and F-C.
TEST(AutoHPAc1Boxes16, Box20TakesTheFirstEntryAfterSS0ThatIsConnectedToIt) {
    struct Case {
        const char* what;
        Ac1B16Ranks paths;
        const char* ss0;
        int expected;
        const char* ss3;
    } cases[] = {
        {"C1 follows SS0 and is connected to it, measured ER 11", {{"C1-", "P-L-F"}}, "P-L", 1, "C1"},
        {"the entry after SS0 has no measured ER from it", {{"F-C-E", "P-R-F"}}, "P-R", 0, "F-C"},
        {"no entry after SS0 is connected to it", {{"W2-C-S", "P-L-F"}}, "P-L", -2, ""},
        {"SS0 is not on the path", {{"C1-", "P-L-F"}}, "W1-C", -2, ""},
        {"no paths", {}, "P-L", -2, ""},
    };
    for (const Case& k : cases) {
        Ac1B16Object s;
        // SS0's side is the source side: P-L is left, the others right.
        s.ahp.m_nSrcSide = std::string(k.ss0) == "P-L" ? 0 : 1;
        tagAcBoxContext c;
        c.SS0 = k.ss0;
        c.SS1 = "W1-C";
        // The stale name shows that SS3 is cleared before the search: on -2 it is expected to be
        // empty rather than "old".
        c.SS3 = "old";
        if (!k.paths.empty()) c.DpSS1.SetDominantPathData(Ac1B16MakePaths("W1-C-F", k.paths));
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_20(&c), k.expected) << k.what;
        EXPECT_EQ(c.SS3, k.ss3) << k.what;
        const Ac1B16Lines lines = s.LinesFrom(mark);
        const std::string want = k.expected == -2 ? "(20)\texception occurs" : std::string("(20)\tSS3=") + k.ss3;
        EXPECT_TRUE(Ac1B16Has(lines, want)) << k.what;
        // An exception has to end the box, so its line must be the last one. For the other answers
        // the SS3 line may be followed by more.
        if (k.expected == -2) {
            EXPECT_EQ(lines.back(), want) << k.what;
        }
    }
}

TEST(AutoHPAc1Boxes16, Box20aAsksWhetherSS3IsTheMainTarget) {
    Ac1B16Object s;
    tagAcBoxContext c;
    c.SS3 = "C3";
    EXPECT_EQ(s.ahp.AC1_BOX_20a(&c), 1);
    EXPECT_EQ(s.Lines().back(), "(20a)\tgoto YES");
    c.SS3 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_20a(&c), 0);
}

// Box 21 (too low: e < -T) and box 23-2 (no longer too low: e > -T) at and beside the bound.
TEST(AutoHPAc1Boxes16, Boxes21And23_2BothAnswerNoForAnErrorExactlyAtTheBound) {
    Ac1B16Object s;
    tagAcBoxContext c;
    // A structural SS3 is judged against the source's tolerance.
    c.SS3 = "W1-C";
    s.f.MeasuredEnergyRatio("C1", "W1-C", 6.0);
    // The tolerances below are derived from the error the fixture really has, so the test hits the
    // bound without a hand-computed number. An unset error would make the cases meaningless, hence
    // the assertion.
    const double e = s.ahp.m_mer.GetMERError("W1-C");
    ASSERT_NE(e, kAcClfUnset);
    struct Case {
        double tolerance;
        int box21, box232;
    } cases[] = {{-e, 0, 0}, {std::nextafter(-e, -HUGE_VAL), 1, 0}, {std::nextafter(-e, HUGE_VAL), 0, 1}};
    // With T=-e the error lies on the bound and both strict comparisons fail. One representable
    // step below, -T rises just above e and box 21 says too low; one step above, -T falls just
    // below e and box 23-2 says no longer too low. With e=-2, T slightly under 2 gives 21 yes, and
    // T slightly over 2 gives 23-2 yes.
    for (const Case& k : cases) {
        c.SrcTargetValue = k.tolerance;
        EXPECT_EQ(s.ahp.AC1_BOX_21(&c), k.box21) << k.tolerance;
        EXPECT_EQ(s.ahp.AC1_BOX_232(&c), k.box232) << k.tolerance;
    }
    EXPECT_TRUE(Ac1B16Has(s.Lines(), "(21)\tTargetValue=" + Ac1B16E(-e)));

    // An acoustic SS3 is judged against 1 dB whatever the tolerance is: its measured ratio is
    // set so that its error is exactly -1.
    c.SS3 = "C2";
    c.SrcTargetValue = 20.0;
    // The measured ratio is a linear energy ratio, its modal-energy level 10 log10(ratio n1/n2):
    // the ratio whose level lies exactly 1 dB above the calculated one is searched among the
    // neighbours of its nearest value.
    const double calc = s.ahp.m_mer.GetCalcMER("C2");
    // The measured ratio that C2 has so far in this band is taken as 9, so dividing the linear
    // value of its level by 9 leaves n1/n2. ratioAt inverts the level formula: level = 10
    // log10(ratio * n1/n2), hence ratio = 10^(level/10) / (n1/n2).
    const double densities = std::pow(10.0, s.ahp.m_mer.GetExpMER("C2") / 10.0) / 9.0;  // n1/n2
    auto ratioAt = [&](double level) { return std::pow(10.0, level / 10.0) / densities; };
    // The middle entry is the one that the error in the tested band depends on; the outer two stay
    // fixed. The error is calculated minus measured, so a measured level 1 dB above the calculated
    // one gives -1.
    std::vector<double> measured = {9.0, ratioAt(calc + 1.0), 10.0};
    const double m0 = measured[1];
    // Widens the search around m0 one representable double at a time: i=0 and i=1 try m0 itself,
    // i=2 one step down, i=3 one step up, and i=399 ends 199 steps up. It is needed because the
    // logarithm rounds, so the nearest ratio may give an error just beside -1. If no neighbour
    // fits, the assertion after the loop stops the test.
    for (int i = 0; i < 400; ++i) {
        double m = m0;
        for (int k = 0; k < i / 2; ++k) m = std::nextafter(m, i % 2 ? HUGE_VAL : -HUGE_VAL);
        measured[1] = m;
        s.f.MeasuredEnergyRatio("C1", "C2", measured);
        if (s.ahp.m_mer.GetMERError("C2") == -1.0) break;
    }
    ASSERT_EQ(s.ahp.m_mer.GetMERError("C2"), -1.0);
    std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_21(&c), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_232(&c), 0);
    // The acoustic branch uses its fixed 1 dB and reads no tolerance, so it must not log a
    // TargetValue line.
    for (const std::string& l : s.LinesFrom(mark)) EXPECT_EQ(l.find("TargetValue"), std::string::npos) << l;
    // At 1.5 dB above the calculated level the error is about -1.5, which is below -1 but far
    // above -20. A YES from box 21 therefore proves that the tolerance of 20 plays no part.
    measured[1] = ratioAt(calc + 1.5);
    s.f.MeasuredEnergyRatio("C1", "C2", measured);
    EXPECT_EQ(s.ahp.AC1_BOX_21(&c), 1);
    EXPECT_EQ(s.ahp.AC1_BOX_232(&c), 0);

    // Box 21 refuses an error it cannot read; box 23-2 has no such test.
    c.SS3 = "X9";
    mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_21(&c), -2);
    EXPECT_EQ(s.LinesFrom(mark).back(), "(21)\texception occurs");
    EXPECT_EQ(s.ahp.AC1_BOX_232(&c), 0);
}

// The chain runs from SS0 along DP1 into SS1 up to SS1; pairs of structural subsystems that the
// model connects and that have no safe maximum are listed.
TEST(AutoHPAc1Boxes16, Box22ListsTheUncappedStructuralPairsOfTheChainFromSS0ToSS1) {
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    // With SS0=C1, SS1=F-C and DP1 {P-L-F, C1-} the chain is C1, P-L, F-C. It gives two pair
    // lines, C1/P-L and P-L/F-C, but one candidate, as C1 is acoustic. Where SS1 lies on the path
    // itself, as in {W1-C-F, F-C-E, P-R-F}, the chain stops at F-C, W1-C is not reached, and a
    // single pair is logged.
    struct Case {
        const char* what;
        int srcSide;
        const char* ss0;
        const char* ss1;
        Ac1B16Ranks paths;
        bool capped;  // a safe maximum of P-L -> F-C
        int pairLines;
        Pairs listed;
    } cases[] = {
        {"SS0 not on DP1: the chain is SS1 alone", 0, "P-R", "F-C", {{"P-L-F", "C1-"}}, false, 0, {}},
        {"SS1 not on DP1: from SS0 through entry 0", 0, "C1", "F-C", {{"P-L-F", "C1-"}}, false, 2, {{"P-L", "F-C"}}},
        {"a pair with a positive safe maximum", 0, "C1", "F-C", {{"P-L-F", "C1-"}}, true, 2, {}},
        {"a structural pair the model does not connect", 0, "C1", "W2-C", {{"P-L-F", "C1-"}}, false, 2, {}},
        {"SS1 on the path ends the chain", 1, "P-R", "F-C", {{"W1-C-F", "F-C-E", "P-R-F"}}, false, 1, {{"P-R", "F-C"}}},
        {"entries on the other side are mirrored", 0, "P-L", "F-C", {{"P-R-F"}}, false, 1, {{"P-L", "F-C"}}},
    };
    for (const Case& k : cases) {
        Ac1B16Object s;
        s.ahp.m_nSrcSide = k.srcSide;
        // The cap is set on the model's stored names, while the box and the assertion after it ask
        // by plain names. That assertion makes sure that the capped case differs from the others
        // in this point before box 22 runs.
        if (k.capped) kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "P-L-F", "F-C-E", 1e-2);
        ASSERT_EQ(s.ahp.GetSafeMaxClf("P-L", "F-C", -1) > 0, k.capped) << k.what;
        tagAcBoxContext c;
        c.SS0 = k.ss0;
        c.SS1 = k.ss1;
        // A left-over candidate must be gone afterwards, since box 22 has to start a new list
        // rather than append to the old one.
        Ac1B16AddCandidate(c, "old", "old");
        c.DpSS1.SetDominantPathData(Ac1B16MakePaths("F-C-E", k.paths));
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_22(&c), 1) << k.what;
        EXPECT_EQ(Ac1B16Candidates(c), k.listed) << k.what;
        const Ac1B16Lines lines = s.LinesFrom(mark);
        int nPairs = 0;
        // rfind with start position 0 is a starts-with test. It counts the pair lines and leaves
        // out the chain lines, which share the tag but go on with "SS1 DP1(n=...)".
        for (const std::string& l : lines) nPairs += l.rfind("(22)\t[candidate]\tSS1=", 0) == 0 ? 1 : 0;
        EXPECT_EQ(nPairs, k.pairLines) << k.what << "\n" << Ac1B16Join(lines);
        // In this log n=0 is SS1 itself, so entry 0 of the stored path appears as n=1.
        EXPECT_TRUE(Ac1B16Has(lines, std::string("(22)\t[candidate]\tSS1 DP1(n=0) SS=") + k.ss1)) << k.what;
        EXPECT_TRUE(Ac1B16Has(lines, std::string("(22)\t[candidate]\tSS1 DP1(n=1) SS=") + k.paths[0][0])) << k.what;
        for (const auto& [a, b] : k.listed) EXPECT_TRUE(Ac1B16Has(lines, "(22)\tSSsrc=" + a + "\tSStrg=" + b)) << k.what;
        // Box 23a runs on the context that box 22 has just filled and answers from the list alone:
        // an empty list is NO, anything in it is YES.
        EXPECT_EQ(s.ahp.AC1_BOX_23a(&c), k.listed.empty() ? 0 : 1) << k.what;
        EXPECT_EQ(s.Lines().back(), std::string("(23a)\tgo to ") + (k.listed.empty() ? "NO" : "YES")) << k.what;
    }
    // Without paths the list stays empty.
    Ac1B16Object s;
    tagAcBoxContext c;
    Ac1B16AddCandidate(c, "old", "old");
    EXPECT_EQ(s.ahp.AC1_BOX_22(&c), -2);
    // The list is emptied before the paths are looked at, so a failed box 22 cannot leave
    // candidates of an earlier round for the boxes that follow.
    EXPECT_TRUE(c.lstUpdateClf1.IsEmpty());
    EXPECT_EQ(s.Lines().back(), "(22)\texception occurs");
}

// The feeder of a path is its entry 0. With DP1 from P-L and DP2 from P-R, DP2 is the mirror of
// DP1 and is passed over, so SS4 comes from DP3 at index 2; without a DP3 the box fails. Paths
// from SSt are passed over too, but if nothing else remains the walk ends on the last path and
// takes its feeder, so SS4 can be SSt itself.
TEST(AutoHPAc1Boxes16, Box24TakesSS4FromTheFirstPathIntoSStThatDoesNotMirrorDP1OrComeFromSSt) {
    struct Case {
        const char* what;
        Ac1B16Ranks paths;
        int expected;
        const char* ss4;
        int dpIndex;
    } cases[] = {
        {"DP2 enters from DP1's mirror: DP3", {{"P-L-F"}, {"P-R-F"}, {"F-C-E"}}, 1, "F-C", 2},
        {"DP2 enters from DP1's mirror and no DP3", {{"P-L-F"}, {"P-R-F"}}, -2, "", -1},
        {"the remaining paths all enter from SSt", {{"C1-"}, {"C3-"}, {"C3-"}}, 1, "C3", 2},
        {"a path from SSt, then another feeder", {{"C1-"}, {"C3-"}, {"W2-C-S"}}, 1, "W2-C", 2},
        {"DP2 enters from another subsystem", {{"C2-"}, {"W2-C-S"}}, 1, "W2-C", 1},
        {"a single path", {{"C2-"}}, -2, "", -1},
        {"no paths", {}, -2, "", -1},
    };
    for (const Case& k : cases) {
        Ac1B16Object s;
        // These are the paths that the computation inside the box will return. The data put into
        // DpSSt below are older paths, which the box has to replace.
        s.ahp.paths = k.paths;
        tagAcBoxContext c;
        c.SS0 = "C1";
        c.SSt = "C3";
        c.SS4 = "old";
        c.nDpIndex = -1;
        c.DpSSt.SetDominantPathData(Ac1B16MakePaths("C3-", {{"C2-"}}));
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_24(&c), k.expected) << k.what;
        EXPECT_EQ(c.SS4, k.ss4) << k.what;
        EXPECT_EQ(c.nDpIndex, k.dpIndex) << k.what;
        // On an exception neither the old nor the new paths stay in the context. This includes the
        // single-path case, where a computation did deliver data.
        EXPECT_EQ(c.DpSSt.GetDominantPathData() != nullptr, k.expected == 1) << k.what;
        if (k.expected == -2) {
            EXPECT_EQ(s.LinesFrom(mark).back(), "(24)\texception occurs") << k.what;
        }
        // Exactly one computation is made, for SSt under its stored name with the wave sign, C3-.
        EXPECT_EQ(s.ahp.bases, (std::vector<std::string>{"C3-"})) << k.what;
    }
}

// Both shares have the same total, so the test comes down to comparing the powers. With {4, 1, 2}
// and index 2, the power 2 is exactly half of 4 and gives 0, because the bound is strict; with {4,
// 1, 3} the 3 exceeds 2 and gives 1. An index past the last path, 5 of 2, gives -2.
TEST(AutoHPAc1Boxes16, Box24aWantsSS4sPathToCarryMoreThanHalfOfDP1sShare) {
    struct Case {
        std::vector<double> powers;
        int dpIndex;
        int expected;
    } cases[] = {{{4, 1, 2}, 2, 0}, {{4, 1, 3}, 2, 1}, {{4, 3}, 1, 1}, {{4, 1}, 1, 0}, {{4, 1}, 5, -2}};
    for (const Case& k : cases) {
        Ac1B16Object s;
        tagAcBoxContext c;
        Ac1B16Ranks ranks(k.powers.size(), {"C2-"});
        c.DpSSt.SetDominantPathData(Ac1B16MakePaths("C3-", ranks, k.powers));
        c.nDpIndex = k.dpIndex;
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_24a(&c), k.expected) << k.dpIndex;
        // The logged inflow is the sum over all paths, including those the decision does not use:
        // 7 for {4, 1, 2}.
        double total = 0;
        for (double p : k.powers) total += p;
        if (k.expected >= 0) {
            EXPECT_TRUE(Ac1B16Has(s.LinesFrom(mark), "(24a)\t[candidate]\tSSt Total InflowPower=" + Ac1B16E(total)));
        }
    }
    Ac1B16Object s;
    tagAcBoxContext c;
    EXPECT_EQ(s.ahp.AC1_BOX_24a(&c), -2);
}

// Boxes 25 to 28 on one candidate list: logged, halved (a pair without a CLF leaves the list),
// the update of box 13g taken back once, and the pairs excluded once each.
TEST(AutoHPAc1Boxes16, TheCandidateListIsHalvedTakenBackOnceAndExcludedWithoutDuplicates) {
    Ac1B16Object s;
    tagAcBoxContext c;
    c.SS0 = "C1";
    Ac1B16AddCandidate(c, "P-L", "F-C");
    // X9 is not in the model, so it has no CLF. Box 26 has to log it as left out and drop it from
    // the list, leaving the pair P-L to F-C alone.
    Ac1B16AddCandidate(c, "X9", "F-C");
    const double d = s.DClf("P-L-F", "F-C-E");
    ASSERT_GT(d, 0);
    std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_25(&c), 1);
    EXPECT_EQ(s.ahp.AC1_BOX_26(&c), 1);
    Ac1B16Lines lines = s.LinesFrom(mark);
    EXPECT_TRUE(Ac1B16Has(lines, "(25)\tSSsrc=P-L\tSStrg=F-C\tCLF_d_SSsrc_SStrg=" + Ac1B16E(d)));
    EXPECT_TRUE(Ac1B16Has(lines, "(26)\tSSsrc=P-L\tSStrg=F-C\tCLF_d=" + Ac1B16E(d) + "\tCLF_d_new=" + Ac1B16E(0.5 * d)));
    EXPECT_TRUE(Ac1B16Has(lines, "(26)\tSSsrc=X9\tSStrg=F-C\tCLF_d=" + Ac1B16E(kAcClfUnset) + "\tleft out"));
    ASSERT_EQ(Ac1B16Candidates(c), (std::vector<std::pair<std::string, std::string>>{{"P-L", "F-C"}}));
    EXPECT_EQ(c.lstUpdateClf1.GetHead().CLF_d, d);
    // Halving fills CLF_d and CLF_d_new of the entry. The assertion on the list before this keeps
    // GetHead from being called on an empty list.
    EXPECT_EQ(c.lstUpdateClf1.GetHead().CLF_d_new, 0.5 * d);

    // Box 27 takes back the update that box 13g made of the list, the second time there is none.
    Ac1B16AddCandidate(c, "P-R", "F-C");
    c.pUpdateLog13g = s.ahp.m_updater.MakeDClfUpdate("P-L", "F-C", 0.5 * d, 1);
    ASSERT_NE(c.pUpdateLog13g, nullptr);
    ASSERT_DOUBLE_EQ(s.DClf("P-L-F", "F-C-E"), 0.5 * d);
    mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_27(&c), 1);
    // Clearing the pointer is what makes the undo a one-time step. The second call finds it null,
    // answers -2 and leaves the CLF at d.
    EXPECT_EQ(c.pUpdateLog13g, nullptr);
    EXPECT_DOUBLE_EQ(s.DClf("P-L-F", "F-C-E"), d);
    EXPECT_EQ(s.LinesFrom(mark), (Ac1B16Lines{"(27)\tSSsrc=P-R\tSStrg=F-C\tUndo Update",
                                              "(27)\tSSsrc=P-L\tSStrg=F-C\tUndo Update"}));
    mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_27(&c), -2);
    EXPECT_EQ(s.LinesFrom(mark), (Ac1B16Lines{"(27)\texception occurs"}));
    EXPECT_DOUBLE_EQ(s.DClf("P-L-F", "F-C-E"), d);

    // Box 28: an entry already excluded gets no second key, and each entry still has its line.
    s.ahp.m_excludedClf.Add("P-L", "F-C");
    const int nBefore = s.ahp.m_excludedClf.GetCount();
    mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_28(&c), 1);
    EXPECT_EQ(s.ahp.m_excludedClf.GetCount(), nBefore + 1);
    EXPECT_TRUE(s.ahp.m_excludedClf.IsExcluded("P-R", "F-C"));
    EXPECT_EQ(s.LinesFrom(mark), (Ac1B16Lines{"(28)\tclf(P-L->F-C) excludes", "(28)\tclf(P-R->F-C) excludes"}));
}

// The first path whose entry 0 is not SS1 decides. With {C2-}, {C1-} and SS1=C2, DP1 is passed
// over and DP2 gives C1, which is SS0. With {W1-C-F}, {C1-} the answer is already 0 at DP1; that
// DP2 comes from SS0 does not count.
TEST(AutoHPAc1Boxes16, Box29WalksPastPathsFromSS1ItselfAndAsksWhetherTheFeederIsSS0) {
    struct Case {
        const char* what;
        Ac1B16Ranks paths;
        int expected;
    } cases[] = {
        {"DP1 comes from SS0", {{"C1-"}}, 1},
        {"DP1 enters from SS1 itself, DP2 from SS0", {{"C2-"}, {"C1-"}}, 1},
        {"DP1 comes from another subsystem", {{"W1-C-F"}, {"C1-"}}, 0},
        {"no paths", {}, -2},
    };
    for (const Case& k : cases) {
        Ac1B16Object s;
        s.ahp.paths = k.paths;
        tagAcBoxContext c;
        c.SS0 = "C1";
        c.SS1 = "C2";
        // An old path from P-L is in place beforehand. It must be replaced by the computed ones,
        // or dropped when the computation returns nothing.
        c.DpSS1.SetDominantPathData(Ac1B16MakePaths("C2-", {{"P-L-F"}}));
        EXPECT_EQ(s.ahp.AC1_BOX_29(&c), k.expected) << k.what;
        EXPECT_EQ(c.DpSS1.GetDominantPathData() != nullptr, k.expected >= 0) << k.what;
        EXPECT_EQ(s.ahp.bases, (std::vector<std::string>{"C2-"})) << k.what;
    }
}

// In {W2-C-S, C3-, C2-} the target C3 sits at entry 1 and feeds entry 0, the structural W2-C, so
// SSci=C3 and SSp=W2-C. At entry 0 the target has no further entry to feed on the path, and in
// {C2-, C3-, W2-C-S} it feeds the cavity C2; both give 0.
TEST(AutoHPAc1Boxes16, Box24_3FindsTheMainTargetOnDP1IntoSS1FedByAStructure) {
    struct Case {
        const char* what;
        Ac1B16Ranks paths;
        int expected;
        const char* ci;
        const char* p;
    } cases[] = {
        {"the target feeds a plate towards SS1", {{"W2-C-S", "C3-", "C2-"}}, 1, "C3", "W2-C"},
        {"the target is entry 0", {{"C3-", "C2-"}}, 0, "", ""},
        {"the target feeds a cavity", {{"C2-", "C3-", "W2-C-S"}}, 0, "", ""},
    };
    for (const Case& k : cases) {
        Ac1B16Object s;
        tagAcBoxContext c;
        // Both names start stale because a NO has to clear them, not merely leave them alone.
        c.SSci = c.SSp = "old";
        c.DpSS1.SetDominantPathData(Ac1B16MakePaths("W1-C-F", k.paths));
        EXPECT_EQ(s.ahp.AC1_BOX_243(&c), k.expected) << k.what;
        EXPECT_EQ(c.SSci, k.ci) << k.what;
        EXPECT_EQ(c.SSp, k.p) << k.what;
    }
}

// The boxes that propose factor x the direct CLF of a pair into their two slots.
TEST(AutoHPAc1Boxes16, TheProposalBoxesScaleTheDirectClfOfAConnectedPair) {
    using Slot = double tagAcBoxContext::*;
    using Name = CString tagAcBoxContext::*;
    // Answer 1 means a proposal was made, 19 that the pair is not connected, and -2 an exception.
    // The factor belongs to the box: 0.8 in 23 and 24-2, 0.5 in 24-4 and 31-4, 0.1 in 30-11a. What
    // the slots hold without a proposal differs as well: 0.0 in box 24-4, kAcClfUnset in the
    // others tested here.
    struct Case {
        const char* what;
        int (CAutoHP::*box)(tagAcBoxContext*);
        Name first, second;
        const char* a;
        const char* b;
        Slot current, proposed;
        double factor;
        int expected;
        double initial;  // what the slots hold when nothing is proposed
        const char* lastLine;
    } cases[] = {
        {"23", &CAutoHP::AC1_BOX_23, &tagAcBoxContext::SS0, &tagAcBoxContext::SS3, "P-L", "C1",
         &tagAcBoxContext::CLF_d_SS0_SS3, &tagAcBoxContext::CLF_d_new_SS0_SS3, 0.8, 1, kAcClfUnset, nullptr},
        {"23 not connected", &CAutoHP::AC1_BOX_23, &tagAcBoxContext::SS0, &tagAcBoxContext::SS3, "P-L", "C3",
         &tagAcBoxContext::CLF_d_SS0_SS3, &tagAcBoxContext::CLF_d_new_SS0_SS3, 0.8, 19, kAcClfUnset,
         "(23)\tSS0 and SS3 not connected"},
        {"24-2", &CAutoHP::AC1_BOX_242, &tagAcBoxContext::SS4, &tagAcBoxContext::SSt, "W2-C", "C3",
         &tagAcBoxContext::CLF_d_SS4_SSt, &tagAcBoxContext::CLF_d_new_SS4_SSt, 0.8, 1, kAcClfUnset, nullptr},
        {"24-4", &CAutoHP::AC1_BOX_244, &tagAcBoxContext::SSci, &tagAcBoxContext::SSp, "C1", "W1-C",
         &tagAcBoxContext::CLF_d_SSci_SSp, &tagAcBoxContext::CLF_d_new_SSci_SSp, 0.5, 1, 0.0, nullptr},
        {"24-4 without a CLF", &CAutoHP::AC1_BOX_244, &tagAcBoxContext::SSci, &tagAcBoxContext::SSp, "X9", "C1",
         &tagAcBoxContext::CLF_d_SSci_SSp, &tagAcBoxContext::CLF_d_new_SSci_SSp, 0.5, -2, 0.0, "(24-4)\texception occurs"},
        {"30-11a", &CAutoHP::AC1_BOX_3011a, &tagAcBoxContext::SS00, &tagAcBoxContext::SS3, "C1", "C2",
         &tagAcBoxContext::CLF_d_SS00_SS3, &tagAcBoxContext::CLF_d_new_SS00_SS3, 0.1, 1, kAcClfUnset, nullptr},
        {"30-11a not connected", &CAutoHP::AC1_BOX_3011a, &tagAcBoxContext::SS00, &tagAcBoxContext::SS3, "C1", "C3",
         &tagAcBoxContext::CLF_d_SS00_SS3, &tagAcBoxContext::CLF_d_new_SS00_SS3, 0.1, 19, kAcClfUnset,
         "(30-11a)\tSS00 and SS3 not connected"},
        {"31-4", &CAutoHP::AC1_BOX_314, &tagAcBoxContext::SS0, &tagAcBoxContext::SSt, "W2-C", "C3",
         &tagAcBoxContext::CLF_d_SS0_SSt, &tagAcBoxContext::CLF_d_new_SS0_SSt, 0.5, 1, kAcClfUnset, nullptr},
    };
    for (const Case& k : cases) {
        Ac1B16Object s;
        tagAcBoxContext c;
        c.*k.first = k.a;
        c.*k.second = k.b;
        // The value 1.0 is neither initial value, so a slot that the box did not reset shows up in
        // the cases without a proposal.
        c.*k.current = c.*k.proposed = 1.0;
        const std::vector<double> before = s.Matrix();
        const std::size_t mark = s.Mark();
        EXPECT_EQ((s.ahp.*k.box)(&c), k.expected) << k.what;
        const double d = s.ahp.m_resultData.GetDClf(k.a, k.b);
        EXPECT_EQ(c.*k.current, k.expected == 1 ? d : k.initial) << k.what;
        EXPECT_EQ(c.*k.proposed, k.expected == 1 ? k.factor * d : k.initial) << k.what;
        if (k.expected == 1) {
            EXPECT_GT(d, 0) << k.what;
        }
        if (k.lastLine) {
            EXPECT_EQ(s.LinesFrom(mark).back(), k.lastLine) << k.what;
        }
        // A proposal lives in the context alone. The whole matrix is compared with its copy from
        // before the call, so a box that changed the model would fail here.
        EXPECT_EQ(s.Matrix(), before) << k.what;
    }
    // The lines of a proposal: the subsystems, the current and the proposed CLF.
    Ac1B16Object s;
    tagAcBoxContext c;
    c.SS0 = "C1";
    c.SS4 = "W2-C";
    c.SSt = "C3";
    const double d = s.ahp.m_resultData.GetDClf("W2-C", "C3");
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_242(&c), 1);
    // The list is compared as a whole, so the order of the five lines and the absence of any other
    // line are part of what is expected.
    EXPECT_EQ(s.LinesFrom(mark), (Ac1B16Lines{"(24-2)\tSS0=C1", "(24-2)\tSS4=W2-C", "(24-2)\tSSt=C3",
                                              "(24-2)\tCLF_d_SS4_SSt=" + Ac1B16E(d),
                                              "(24-2)\tCLF_d_new_SS4_SSt=" + Ac1B16E(0.8 * d)}));
}

// SS0 = W1-C feeds C1 and C2 on DP1 into C3; both are acoustic sources connected to it.
TEST(AutoHPAc1Boxes30, Box30_1TakesTheCandidateNearestTheStartAndBox30_2WantsExactlyOne) {
    Ac1B16Object s;
    // C2 becomes a source with its own solved result here, which makes it a candidate beside C1.
    // The measured ratio from W1-C to C1 is set because box 30-2 asks for it.
    s.f.SolvedResult(s.f.hybrid, "C2-");
    s.f.MeasuredEnergyRatio("W1-C", "C1", 4.0);
    tagAcBoxContext c;
    c.SS0 = "W1-C";
    c.SSt = "C3";
    c.SS00 = "old";
    // The flow is W1-C, C1, C2, W2-C, C3. From SS0 on, C1 is met before C2, so C1 becomes SS00,
    // while bFlag30_1 counts both candidates. In this log n is the plain entry index, so SS0 at
    // entry 3 appears as n=3.
    c.DpSSt.SetDominantPathData(Ac1B16MakePaths("C3-", {{"W2-C-S", "C2-", "C1-", "W1-C-F"}}));
    std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_301(&c), 1);
    EXPECT_EQ(c.SS00, "C1");
    EXPECT_EQ(c.bFlag30_1, 2);
    Ac1B16Lines lines = s.LinesFrom(mark);
    EXPECT_TRUE(Ac1B16Has(lines, "(30-1)\tSS00=C1"));
    EXPECT_TRUE(Ac1B16Has(lines, "(30-1)\tSS00=C2"));
    EXPECT_TRUE(Ac1B16Has(lines, "(30-1)\t[candidate]\tSSt DP1 SS(n=3)=W1-C-F"));

    mark = s.Mark();
    // The ratio exists and is positive, yet the answer is NO because the count is 2. Setting the
    // count to 1 turns the answer to YES, and SS00=C2, which has no measured ratio, turns it back
    // to NO although the count still fits.
    EXPECT_EQ(s.ahp.AC1_BOX_302(&c), 0);
    const double er = s.ahp.GetExpER("W1-C", "C1", -1);
    ASSERT_GT(er, 0);
    EXPECT_EQ(s.LinesFrom(mark), (Ac1B16Lines{"(30-2)\tSS0=W1-C", "(30-2)\tSS00=C1",
                                              "(30-2)\tER_exp_SS0_SS00=" + Ac1B16E(er), "(30-2)\tgo to NO"}));
    c.bFlag30_1 = 1;
    EXPECT_EQ(s.ahp.AC1_BOX_302(&c), 1);
    c.SS00 = "C2";  // no measured ratio from W1-C
    EXPECT_EQ(s.ahp.AC1_BOX_302(&c), 0);

    // SS0 not on DP1: no candidate; no paths: an exception. Both leave SS00 empty.
    c.SS0 = "P-L";
    EXPECT_EQ(s.ahp.AC1_BOX_301(&c), 0);
    EXPECT_TRUE(c.SS00.IsEmpty());
    EXPECT_EQ(c.bFlag30_1, 0);
    c.SS00 = "old";
    c.DpSSt.SetDominantPathData(nullptr);
    EXPECT_EQ(s.ahp.AC1_BOX_301(&c), -2);
    EXPECT_TRUE(c.SS00.IsEmpty());
    EXPECT_EQ(s.Lines().back(), "(30-1)\texception occurs");
}

TEST(AutoHPAc1Boxes30, Box30_3JudgesSS00AgainstTheSourcesTolerance) {
    Ac1B16Object s;
    tagAcBoxContext c;
    c.SS00 = "C2";
    const double e = s.ahp.m_mer.GetMERError("C2");
    ASSERT_NE(e, kAcClfUnset);
    // The bound is inclusive and ignores the sign: T=|e| is accepted, and the next double towards
    // zero is refused.
    c.SrcTargetValue = std::fabs(e);
    EXPECT_EQ(s.ahp.AC1_BOX_303(&c), 1);
    c.SrcTargetValue = std::nextafter(std::fabs(e), 0.0);
    EXPECT_EQ(s.ahp.AC1_BOX_303(&c), 0);
    // An error that cannot be read is beyond any tolerance.
    c.SS00 = "X9";
    c.SrcTargetValue = 1e30;
    EXPECT_EQ(s.ahp.AC1_BOX_303(&c), 0);
}

// The box looks one entry below SS00, in the direction of flow. In {W2-C-S, C2-, C1-} C1 is at
// entry 2 and feeds C2, whose measured ER gives 1. Where P-R has no ratio, the box switches to P-L
// and keeps that name even though it has none either. At entry 0 there is no lower entry to take,
// so the answer is -2.
TEST(AutoHPAc1Boxes30, Box30_4TakesTheSubsystemThatSS00FeedsAndTriesItsMirror) {
    struct Case {
        const char* what;
        Ac1B16Ranks paths;
        const char* ss00;
        int expected;
        const char* ss3;
    } cases[] = {
        {"C1 feeds C2, measured ER 9", {{"W2-C-S", "C2-", "C1-"}}, "C1", 1, "C2"},
        {"C1 feeds P-R without a ratio: its mirror is tried and stays", {{"F-C-E", "P-R-F", "C1-"}}, "C1", 0, "P-L"},
        {"C1 feeds W1-C: no ratio either way, the name stays", {{"W1-C-F", "C1-"}}, "C1", 0, "W1-C"},
        {"SS00 at entry 0 feeds SSt directly", {{"C1-", "P-L-F"}}, "C1", -2, ""},
        {"SS00 without result data", {{"W2-C-S", "C2-"}}, "C2", -2, ""},
        {"no paths", {}, "C1", -2, ""},
    };
    for (const Case& k : cases) {
        Ac1B16Object s;
        tagAcBoxContext c;
        c.SS00 = k.ss00;
        // SS3 must come out empty on an exception, but keeps the subsystem found on a NO.
        c.SS3 = "old";
        if (!k.paths.empty()) c.DpSSt.SetDominantPathData(Ac1B16MakePaths("C3-", k.paths));
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_304(&c), k.expected) << k.what;
        EXPECT_EQ(c.SS3, k.ss3) << k.what;
        const Ac1B16Lines lines = s.LinesFrom(mark);
        EXPECT_EQ(lines.back(), k.expected == -2 ? "(30-4)\texception occurs"
                                                 : std::string("(30-4)\tgo to ") + (k.expected ? "YES" : "NO"))
            << k.what;
    }
}

TEST(AutoHPAc1Boxes30, TheStatusBoxesAnswerYesOnlyForADoneSubsystem) {
    Ac1B16Object s;
    // The table is emptied and refilled before Create, so the status row is built over C1 and C2
    // alone. X9 then is a name without a status, which has to read as not done.
    s.ahp.m_tblWorkSS.RemoveAll();
    s.ahp.m_tblWorkSS.Add("C1");
    s.ahp.m_tblWorkSS.Add("C2");
    ASSERT_TRUE(s.ahp.m_ssStatus.Create(1, &s.ahp.m_tblWorkSS));
    s.ahp.m_ssStatus.SetStatus("C1", 1);
    s.ahp.m_ssStatus.SetStatus("C2", 0);
    tagAcBoxContext c;
    struct Case {
        const char* name;
        int expected;
    } cases[] = {{"C1", 1}, {"C2", 0}, {"X9", 0}};
    for (const Case& k : cases) {
        // Box 30-5 reads SS00 and box 31-1 reads SS1. Giving both the same name lets one expected
        // value serve for the two.
        c.SS00 = c.SS1 = k.name;
        EXPECT_EQ(s.ahp.AC1_BOX_305(&c), k.expected) << k.name;
        EXPECT_EQ(s.ahp.AC1_BOX_311(&c), k.expected) << k.name;
    }
    EXPECT_TRUE(Ac1B16Has(s.Lines(), "(31-1)\tSS1 TFlag=1"));
    EXPECT_TRUE(Ac1B16Has(s.Lines(), "(30-5)\tSS00 TFlag=0"));
}

TEST(AutoHPAc1Boxes30, TheTargetChangesRecordTheNewTargetOnTheStack) {
    Ac1B16Object s;
    tagAcBoxContext c;
    c.SSt = "C3";
    c.SS00 = "C2";
    c.SS1 = "W2-C";
    // The stack may already hold entries, so the test counts from its present size. Boxes 30-6 and
    // 31-2 each add one entry, and the tail is then the target just set.
    const INT_PTR n = s.ahp.m_lstTargetStack.GetCount();
    EXPECT_EQ(s.ahp.AC1_BOX_306(&c), 1);
    EXPECT_EQ(c.SSt, "C2");
    EXPECT_EQ(s.ahp.m_lstTargetStack.GetTail(), CString("C2"));
    EXPECT_TRUE(Ac1B16Has(s.Lines(), "(30-6)\tSSt(old)=C3"));
    EXPECT_EQ(s.ahp.AC1_BOX_312(&c), 1);
    EXPECT_EQ(c.SSt, "W2-C");
    EXPECT_EQ(s.ahp.m_lstTargetStack.GetCount(), n + 2);
    EXPECT_EQ(s.ahp.m_lstTargetStack.GetTail(), CString("W2-C"));
    EXPECT_EQ(s.Lines().back(), "(31-2)\tSSt=W2-C");
    EXPECT_EQ(s.ahp.AC1_BOX_309(&c), 1);
    EXPECT_EQ(s.Lines().back(), "(309)\tchange the src subsystem");
}

// The error of SS3 = C2 in the result data of SS00 = C1 against SS00's tolerance: 30-7 within
// it (|e| <= T), 30-11 too low (e < -T).
TEST(AutoHPAc1Boxes30, Boxes30_7And30_11JudgeSS3InSS00sResultAtTheBound) {
    Ac1B16Object s;
    // The current source is another one: the boxes read SS00's own result data.
    s.ahp.BindResult(s.ahp.m_resultData, s.f.resultPL);
    s.ahp.m_mer.SetResultData(s.f.resultPL);
    tagAcBoxContext c;
    c.SS0 = "P-L";
    c.SS00 = "C1";
    c.SS3 = "C2";
    // A separate reader on the result of C1 and the same band supplies the reference error without
    // touching the bindings of the process.
    CAHPMER mer;
    mer.SetFreqIndex(CAHPFixture::kBand1000);
    mer.SetResultData(s.f.resultC1);
    const double e = mer.GetMERError("C2");
    ASSERT_NE(e, kAcClfUnset);
    ASSERT_NE(e, s.ahp.m_mer.GetMERError("C2"));
    struct Case {
        double t;
        int box307, box3011;
    } cases[] = {{std::fabs(e), 1, 0}, {std::nextafter(std::fabs(e), 0.0), 0, e < 0 ? 1 : 0}};
    // At T=|e| box 30-7 accepts, and e < -|e| cannot hold, so box 30-11 says no. One step below
    // |e| box 30-7 refuses, while box 30-11 says yes just for a negative e; a positive error is
    // out of tolerance but not too low.
    for (const Case& k : cases) {
        s.TargetValue("C1", k.t);
        EXPECT_EQ(s.ahp.AC1_BOX_307(&c), k.box307) << k.t;
        EXPECT_EQ(s.ahp.AC1_BOX_3011(&c), k.box3011) << k.t;
    }
    // e exactly -T: not too low.
    s.TargetValue("C1", -e);
    EXPECT_EQ(s.ahp.AC1_BOX_3011(&c), 0);
    s.TargetValue("C1", std::nextafter(-e, -HUGE_VAL));
    EXPECT_EQ(s.ahp.AC1_BOX_3011(&c), 1);

    // Without a target value of SS00: 3.0 in 30-7, the source's tolerance in 30-11.
    s.TargetValue("C1", NAN);
    // The value 7.5 differs from 3.0, so the logged TargetValue shows which fallback each box
    // took.
    c.SrcTargetValue = 7.5;
    std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_307(&c), std::fabs(e) <= 3.0 ? 1 : 0);
    EXPECT_EQ(s.ahp.AC1_BOX_3011(&c), e < -7.5 ? 1 : 0);
    const Ac1B16Lines lines = s.LinesFrom(mark);
    EXPECT_TRUE(Ac1B16Has(lines, "(30-7)\tTargetValue=" + Ac1B16E(3.0)));
    EXPECT_TRUE(Ac1B16Has(lines, "(30-11)\tTargetValue=" + Ac1B16E(7.5)));
    EXPECT_TRUE(Ac1B16Has(lines, "(30-7)\tSS3 Err=" + Ac1B16E(e)));

    // An SS00 without result data leaves the error unset.
    c.SS00 = "C2";
    mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_307(&c), -2);
    EXPECT_EQ(s.ahp.AC1_BOX_3011(&c), -2);
    EXPECT_EQ(s.LinesFrom(mark).back(), "(30-11)\texception occurs");
}

// The group's sources P-L, P-R, C1 with their flags, status rows, layers and layer counts.
TEST(AutoHPAc1Boxes30, Box30_8MovesEverythingOfTheSourceToTheEndOnceOnly) {
    // A source of the group is known by its index, and result data, flag, layer count, status row
    // and layers all use that index. Moving a source means moving all five together; if one stayed
    // behind, the sources would work with each other's state.
    Ac1B16Object s;
    CAutoHP& a = s.ahp;
    a.m_arrResultData = {s.f.resultPL, s.f.resultPR, s.f.resultC1};
    a.m_arrSrcFlag = {0, 0, 0};
    a.m_arrLayerCount = {1, 2, 3};
    a.m_tblWorkSS.RemoveAll();
    a.m_tblWorkSS.Add("F-C");
    ASSERT_TRUE(a.m_ssStatus.Create(3, &a.m_tblWorkSS));
    a.m_arrLayers.clear();
    a.m_arrLayers.resize(3);
    // Every source gets values that can be told apart: status 10, 11, 12, and one, two and three
    // layers, matching its layer count. A row left behind by the move then shows in the state
    // strings.
    for (int i = 0; i < 3; ++i) {
        a.m_ssStatus.SetStatusAt(i, "F-C", static_cast<BYTE>(10 + i));
        for (int k = 0; k <= i; ++k) a.m_arrLayers[static_cast<std::size_t>(i)].push_back(std::make_unique<CSSTbl1D>());
    }
    tagAcBoxContext c;
    c.SS0 = "P-L";
    EXPECT_EQ(a.AC1_BOX_308(&c), 1);
    // Sums up each index in one string, naming the source by the first input of its result data.
    // Comparing three strings therefore checks order and belonging at once.
    auto state = [&]() {
        std::vector<std::string> v;
        for (std::size_t i = 0; i < 3; ++i)
            v.push_back(CAutoHP::FirstInputSubsystem(a.m_arrResultData[i]).str() + " flag " +
                        std::to_string(a.m_arrSrcFlag[i]) + " status " +
                        std::to_string(a.m_ssStatus.GetStatusAt(static_cast<int>(i), "F-C")) + " layers " +
                        std::to_string(a.m_arrLayers[i].size()) + " count " + std::to_string(a.m_arrLayerCount[i]));
        return v;
    };
    // P-L goes from index 0 to index 2, and P-R and C1 move up one place in their old order. The
    // flag is now 1 for P-L alone.
    const std::vector<std::string> moved = {"P-R flag 0 status 11 layers 2 count 2", "C1 flag 0 status 12 layers 3 count 3",
                                            "P-L flag 1 status 10 layers 1 count 1"};
    EXPECT_EQ(state(), moved);
    const Ac1B16Lines lines = s.Lines();
    EXPECT_TRUE(Ac1B16Has(lines, "(30-8)\t[before]\tSrcSS=P-L\tSrcChangeFlag[0]=0"));
    EXPECT_TRUE(Ac1B16Has(lines, "(30-8)\t[after]\tSrcSS=C1\tSrcChangeFlag[2]=1"));
    EXPECT_TRUE(Ac1B16Has(lines, "(30-8)\t[after]\t#2 SSsrc=P-L"));

    // The second hand-over of the same source is refused and changes nothing.
    std::size_t mark = s.Mark();
    // The flag set by the first move makes the box answer 19 instead of moving again, which keeps
    // a source from being handed back without end.
    EXPECT_EQ(a.AC1_BOX_308(&c), 19);
    EXPECT_EQ(s.LinesFrom(mark).back(), "(30-8)\tgo to (16)");
    EXPECT_EQ(state(), moved);

    // A subsystem that is no source of the group.
    c.SS0 = "C2";
    mark = s.Mark();
    EXPECT_EQ(a.AC1_BOX_308(&c), -2);
    EXPECT_EQ(s.LinesFrom(mark).back(), "(30-8)\texception occurs");
    EXPECT_EQ(state(), moved);
}

// DP2 is the second rank and is judged by its entry 0. In the mirror case P-R feeds the target,
// and it counts as SS0=P-L because the two are mirror images. With one path there is no DP2 to ask
// about, which gives -2, not 0.
TEST(AutoHPAc1Boxes30, Box31_3AsksWhetherDP2EntersFromSS0) {
    struct Case {
        const char* what;
        Ac1B16Ranks paths;
        const char* ss0;
        int expected;
    } cases[] = {
        {"DP2 from SS0", {{"C2-"}, {"C1-"}}, "C1", 1},
        {"DP2 from SS0's mirror", {{"C2-"}, {"P-R-F"}}, "P-L", 1},
        {"DP2 from another subsystem", {{"C1-"}, {"C2-"}}, "C1", 0},
        {"a single path", {{"C1-"}}, "C1", -2},
    };
    for (const Case& k : cases) {
        Ac1B16Object s;
        tagAcBoxContext c;
        c.SS0 = k.ss0;
        c.DpSSt.SetDominantPathData(Ac1B16MakePaths("C3-", k.paths));
        EXPECT_EQ(s.ahp.AC1_BOX_313(&c), k.expected) << k.what;
    }
}

TEST(AutoHPAc1Boxes30, Box31_5WantsDP2ToCarryAtLeastThreeTenthsOfTheInflow) {
    // The first and third cases put DP2 exactly on the bound, 3 of 10. This works if 0.3 * 10.0 is
    // exactly 3.0 in double arithmetic, so that is asserted first; the bound is inclusive and both
    // give 1, while 2 of 10 gives 0.
    ASSERT_EQ(0.3 * 10.0, 3.0);
    struct Case {
        std::vector<double> powers;
        int expected;
    } cases[] = {{{5, 3, 2}, 1}, {{6, 2, 2}, 0}, {{7, 3}, 1}, {{10}, -2}};
    for (const Case& k : cases) {
        Ac1B16Object s;
        tagAcBoxContext c;
        c.DpSSt.SetDominantPathData(Ac1B16MakePaths("C3-", Ac1B16Ranks(k.powers.size(), {"C2-"}), k.powers));
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_315(&c), k.expected) << k.powers.size() << " " << k.powers[0];
        if (k.expected >= 0) {
            const Ac1B16Lines lines = s.LinesFrom(mark);
            EXPECT_TRUE(Ac1B16Has(lines, "(31-5)\tSSt DP Total=" + Ac1B16E(10.0)));
            // The log counts paths from 0, so its DP1 is the second path, and its power is
            // powers[1]: 3 for {7, 3}.
            EXPECT_TRUE(Ac1B16Has(lines, "(31-5)\tSSt DP1 SS=C2-\tPower=" + Ac1B16E(k.powers[1])));
        }
    }
}

// The whole first-layer chart on the hybrid fixture, whatever the boxes of the other families
// answer so far: the driver comes back with one of its results, its last line is box 16's end
// or a stop, and the model keeps finite loss factors and the direct CLFs of its couplings.
TEST(AutoHPAc1Boxes16, FirstLayerDriverRunsToItsEndOnTheHybridFixture) {
    for (const char* target : {"C2", "C3"}) {
        for (double tolerance : {3.0, 0.1}) {
            // Uses the plain step object, not the one of this test with prepared paths. It is made
            // anew in each pass, so the four runs of two targets and two tolerances do not share a
            // changed model.
            kvtest::CAHPStepObject s;
            s.ahp.BindResult(s.ahp.m_resultData, s.f.resultC1);
            s.ahp.m_mer.SetResultData(s.f.resultC1);
            s.ahp.m_nGroup = 0;
            // The driver gets group 0 with a single layer that holds both possible targets, so the
            // same setup serves C2 and C3.
            auto layer = std::make_unique<CSSTbl1D>();
            layer->Add("C2");
            layer->Add("C3");
            s.ahp.m_arrLayers.resize(1);
            s.ahp.m_arrLayers[0].push_back(std::move(layer));
            tagAcBoxContext c;
            c.SS0 = "C1";
            c.SSt = target;
            c.SrcTargetValue = tolerance;
            const std::size_t mark = s.Mark();
            const int r = s.ahp.AC_Correction1st(&c);
            EXPECT_TRUE(r == -1 || r == 0 || r == 1) << target << " " << r;
            // The last line of the chart (step records aside) ends it: box 16, a stop, or a
            // decision after which the table names no successor.
            Ac1B16Lines lines = s.LinesFrom(mark);
            // Lines starting with an arrow are step records that may follow the last line of a
            // box. They are cut off from the end until a chart line is found, and the empty check
            // after this protects lines.back().
            while (!lines.empty() && (lines.back().rfind("<- ", 0) == 0 || lines.back().rfind("-> ", 0) == 0))
                lines.pop_back();
            ASSERT_FALSE(lines.empty()) << target;
            const std::string& last = lines.back();
            const bool bEnd = last == "(16)\tFinished correcting SSt." || last.find("exception occurs") != std::string::npos ||
                              last.find("is not built yet: nothing was changed.") != std::string::npos ||
                              last.find("go to ") != std::string::npos || last.find("goto ") != std::string::npos;
            EXPECT_TRUE(bEnd) << target << " " << tolerance << "\n" << Ac1B16Join(lines);
            // Corrections scale loss factors, so a run gone wrong could leave infinities or NaN in
            // the matrix or bring a coupling to zero. The four pairs checked below are couplings
            // of the fixture model and must keep a positive direct CLF.
            for (double v : s.Matrix()) EXPECT_TRUE(std::isfinite(v)) << target;
            for (auto [a, b] : {std::pair{"P-L-F", "C1-"}, {"W1-C-F", "C1-"}, {"W2-C-S", "C3-"}, {"P-L-F", "F-C-E"}})
                EXPECT_GT(s.DClf(a, b), 0.0) << target << " " << a << "->" << b;
        }
    }
}
