// The first-layer acoustic boxes 30 and 31 on the fixture project (main target C3, current
// source C1), with dominant paths into SSt made for each case.
#include <gtest/gtest.h>

#include <cmath>

#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;

namespace {

using Ac1B30Lines = std::vector<std::string>;
using Ac1B30Ranks = std::vector<std::vector<const char*>>;

// Expected log lines are built with the same "%e" form the boxes print, six digits after the
// point. Two doubles closer than that give the same text, so exact bounds are tested through
// return values instead.
std::string Ac1B30E(double d) {
    CString s;
    s.Format("%e", d);
    return s.str();
}

// Compares whole lines, tabs included, and says nothing about order or extra lines. Where those
// matter, a test compares the full vector or its last line.
bool Ac1B30Has(const Ac1B30Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Paths at 1000 Hz into C3: one rank per list of stored names (entry 0 first), each ended by an
// input marker; rank r carries power powers[r] (1.0 without).
CHSEADominantPathData* Ac1B30Paths(const Ac1B30Ranks& ranks, const std::vector<double>& powers = {}) {
    // The rank count is fixed here, so it must equal the number of lists added below. An empty
    // list would still get its marker.
    auto* p = new CHSEADominantPathData("C3-", 3, static_cast<int>(ranks.size()), nullptr);
    for (std::size_t r = 0; r < ranks.size(); ++r) {
        const double w = r < powers.size() ? powers[r] : 1.0;
        for (const char* name : ranks[r]) p->AddNode(CAHPFixture::kBand1000, static_cast<int>(r), name, w);
        // The marker comes after the nodes, so the last name in a list lies next to the input and
        // entry 0 next to SSt. In {"W2-C-S", "C2-", "C1-"} energy enters at C1, passes C2 and
        // leaves through W2-C-S.
        p->AddMarker(CAHPFixture::kBand1000, static_cast<int>(r), DP_MARKER_INPUT, w);
    }
    return p;
}

// Binds the result of source C1 both to the process and to its error reader m_mer. A test that
// switches the current source has to rebind both, or the two would read different results.
struct Ac1B30Object : kvtest::CAHPStepObject {
    Ac1B30Object() {
        ahp.BindResult(ahp.m_resultData, f.resultC1);
        ahp.m_mer.SetResultData(f.resultC1);
        ahp.m_nSrcSide = 0;
    }
    void TargetValue(const char* ss, double v) {
        // Both spellings of the key go first, so an earlier value cannot survive under the other
        // one. NAN then means "no target value", which a stored number could not express.
        ahp.m_mapTargetValue.erase(ss);
        ahp.m_mapTargetValue.erase(ahp.WithWaveSign(ss));
        if (!std::isnan(v)) ahp.m_mapTargetValue[ss] = v;
    }
};

}  // namespace

// SS0 = W1-C feeds C1 and C2 on DP1 into C3; both are acoustic sources connected to it.
TEST(AutoHPAc1Boxes30, Box30_1TakesTheCandidateNearestTheStartAndBox30_2WantsExactlyOne) {
    Ac1B30Object s;
    s.f.SolvedResult(s.f.hybrid, "C2-");
    // Gives box 30-2 a measured ratio from W1-C to C1. C2 gets none, which the last call to that
    // box relies on.
    s.f.MeasuredEnergyRatio("W1-C", "C1", 4.0);
    tagAcBoxContext c;
    c.SS0 = "W1-C";
    c.SSt = "C3";
    c.SS00 = "old";
    // SS0 is found at entry 3 as W1-C-F. C1 at entry 2 and C2 at entry 1 both qualify, so the flag
    // becomes 2 and C1, the neighbour of SS0, is taken.
    c.DpSSt.SetDominantPathData(Ac1B30Paths({{"W2-C-S", "C2-", "C1-", "W1-C-F"}}));
    std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_301(&c), 1);
    EXPECT_EQ(c.SS00, "C1");
    EXPECT_EQ(c.bFlag30_1, 2);
    Ac1B30Lines lines = s.LinesFrom(mark);
    EXPECT_TRUE(Ac1B30Has(lines, "(30-1)\tSS00=C1"));
    EXPECT_TRUE(Ac1B30Has(lines, "(30-1)\tSS00=C2"));
    EXPECT_TRUE(Ac1B30Has(lines, "(30-1)\t[candidate]\tSSt DP1 SS(n=3)=W1-C-F"));

    mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_302(&c), 0);
    const double er = s.ahp.GetExpER("W1-C", "C1", -1);
    ASSERT_GT(er, 0);
    // The full log is compared, order included. GetExpER runs after the mark, so the match also
    // needs it to write no line of its own.
    EXPECT_EQ(s.LinesFrom(mark), (Ac1B30Lines{"(30-2)\tSS0=W1-C", "(30-2)\tSS00=C1",
                                              "(30-2)\tER_exp_SS0_SS00=" + Ac1B30E(er), "(30-2)\tgo to NO"}));
    // With the ratio unchanged, the candidate count alone turns the answer: 2 gives NO, 1 gives
    // YES. The next call keeps the count at 1 and removes the ratio, which gives NO again.
    c.bFlag30_1 = 1;
    EXPECT_EQ(s.ahp.AC1_BOX_302(&c), 1);
    c.SS00 = "C2";  // no measured ratio from W1-C
    EXPECT_EQ(s.ahp.AC1_BOX_302(&c), 0);

    // SS0 not on DP1: no candidate; no paths: an exception. Both leave SS00 empty.
    c.SS0 = "P-L";
    EXPECT_EQ(s.ahp.AC1_BOX_301(&c), 0);
    EXPECT_TRUE(c.SS00.IsEmpty());
    EXPECT_EQ(c.bFlag30_1, 0);
    // Box 30-1 has just emptied SS00, so it is filled again to show that the exception path clears
    // it too.
    c.SS00 = "old";
    c.DpSSt.SetDominantPathData(nullptr);
    EXPECT_EQ(s.ahp.AC1_BOX_301(&c), -2);
    EXPECT_TRUE(c.SS00.IsEmpty());
    EXPECT_EQ(s.Lines().back(), "(30-1)\texception occurs");
}

TEST(AutoHPAc1Boxes30, Box30_3JudgesSS00AgainstTheSourcesTolerance) {
    Ac1B30Object s;
    tagAcBoxContext c;
    c.SS00 = "C2";
    const double e = s.ahp.m_mer.GetMERError("C2");
    ASSERT_NE(e, kAcClfUnset);
    // The bound is inclusive: a tolerance of exactly |e| passes, and the next smaller double
    // fails.
    c.SrcTargetValue = std::fabs(e);
    EXPECT_EQ(s.ahp.AC1_BOX_303(&c), 1);
    c.SrcTargetValue = std::nextafter(std::fabs(e), 0.0);
    EXPECT_EQ(s.ahp.AC1_BOX_303(&c), 0);
    // An error that cannot be read is beyond any tolerance.
    c.SS00 = "X9";
    c.SrcTargetValue = 1e30;
    EXPECT_EQ(s.ahp.AC1_BOX_303(&c), 0);
}

TEST(AutoHPAc1Boxes30, Box30_4TakesTheSubsystemThatSS00FeedsAndTriesItsMirror) {
    // SS3 is the entry just before SS00 in the list, without its suffix: C1 at entry 2 gives C2
    // from entry 1. At entry 0 there is no such neighbour, hence -2. The ss3 column holds what
    // must be left in the context, empty after an exception.
    struct Case {
        const char* what;
        Ac1B30Ranks paths;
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
        // A fresh object per case keeps one case's log and context out of the next.
        Ac1B30Object s;
        tagAcBoxContext c;
        c.SS00 = k.ss00;
        c.SS3 = "old";
        if (!k.paths.empty()) c.DpSSt.SetDominantPathData(Ac1B30Paths(k.paths));
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_304(&c), k.expected) << k.what;
        EXPECT_EQ(c.SS3, k.ss3) << k.what;
        const Ac1B30Lines lines = s.LinesFrom(mark);
        // -2 has to be singled out first, since as a nonzero value it would otherwise read as YES.
        EXPECT_EQ(lines.back(), k.expected == -2 ? "(30-4)\texception occurs"
                                                 : std::string("(30-4)\tgo to ") + (k.expected ? "YES" : "NO"))
            << k.what;
    }
}

TEST(AutoHPAc1Boxes30, TheStatusBoxesAnswerYesOnlyForADoneSubsystem) {
    Ac1B30Object s;
    s.ahp.m_tblWorkSS.RemoveAll();
    s.ahp.m_tblWorkSS.Add("C1");
    s.ahp.m_tblWorkSS.Add("C2");
    // The status table is built from the work list, so the names must be added before Create and
    // the states set after it. X9 is in neither and must answer 0.
    ASSERT_TRUE(s.ahp.m_ssStatus.Create(1, &s.ahp.m_tblWorkSS));
    s.ahp.m_ssStatus.SetStatus("C1", 1);
    s.ahp.m_ssStatus.SetStatus("C2", 0);
    tagAcBoxContext c;
    struct Case {
        const char* name;
        int expected;
    } cases[] = {{"C1", 1}, {"C2", 0}, {"X9", 0}};
    for (const Case& k : cases) {
        // Box 30-5 reads SS00 and box 31-1 reads SS1, so one name in both fields serves the two
        // calls.
        c.SS00 = c.SS1 = k.name;
        EXPECT_EQ(s.ahp.AC1_BOX_305(&c), k.expected) << k.name;
        EXPECT_EQ(s.ahp.AC1_BOX_311(&c), k.expected) << k.name;
    }
    EXPECT_TRUE(Ac1B30Has(s.Lines(), "(31-1)\tSS1 TFlag=1"));
    EXPECT_TRUE(Ac1B30Has(s.Lines(), "(30-5)\tSS00 TFlag=0"));
}

TEST(AutoHPAc1Boxes30, TheTargetChangesRecordTheNewTargetOnTheStack) {
    Ac1B30Object s;
    tagAcBoxContext c;
    c.SSt = "C3";
    c.SS00 = "C2";
    c.SS1 = "W2-C";
    // Taken before the first change, so that n + 2 later proves one push by each of boxes 30-6 and
    // 31-2.
    const INT_PTR n = s.ahp.m_lstTargetStack.GetCount();
    EXPECT_EQ(s.ahp.AC1_BOX_306(&c), 1);
    EXPECT_EQ(c.SSt, "C2");
    EXPECT_EQ(s.ahp.m_lstTargetStack.GetTail(), CString("C2"));
    EXPECT_TRUE(Ac1B30Has(s.Lines(), "(30-6)\tSSt(old)=C3"));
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
    Ac1B30Object s;
    // The current source is another one: the boxes read SS00's own result data.
    s.ahp.BindResult(s.ahp.m_resultData, s.f.resultPL);
    s.ahp.m_mer.SetResultData(s.f.resultPL);
    tagAcBoxContext c;
    c.SS0 = "P-L";
    c.SS00 = "C1";
    c.SS3 = "C2";
    // A separate reader on C1's result gives the expected error without going through the process,
    // whose own reader stays on P-L.
    CAHPMER mer;
    mer.SetFreqIndex(CAHPFixture::kBand1000);
    mer.SetResultData(s.f.resultC1);
    const double e = mer.GetMERError("C2");
    ASSERT_NE(e, kAcClfUnset);
    // If both results gave the same error, a box reading the current source by mistake would go
    // unnoticed.
    ASSERT_NE(e, s.ahp.m_mer.GetMERError("C2"));
    // With e = -2 and T = 2, 30-7 says yes and 30-11 no, as -2 < -2 is false. With T just below 2
    // the answers swap. For a positive e, 30-11 stays at no in both rows.
    struct Case {
        double t;
        int box307, box3011;
    } cases[] = {{std::fabs(e), 1, 0}, {std::nextafter(std::fabs(e), 0.0), 0, e < 0 ? 1 : 0}};
    for (const Case& k : cases) {
        s.TargetValue("C1", k.t);
        EXPECT_EQ(s.ahp.AC1_BOX_307(&c), k.box307) << k.t;
        EXPECT_EQ(s.ahp.AC1_BOX_3011(&c), k.box3011) << k.t;
    }
    // e exactly -T: not too low.
    s.TargetValue("C1", -e);
    EXPECT_EQ(s.ahp.AC1_BOX_3011(&c), 0);
    // T moves just below -e, so -T lies just above e and the strict comparison turns true. This
    // holds for either sign of e, because T is used with its sign.
    s.TargetValue("C1", std::nextafter(-e, -HUGE_VAL));
    EXPECT_EQ(s.ahp.AC1_BOX_3011(&c), 1);

    // Without a target value of SS00: 3.0 in 30-7, the source's tolerance in 30-11.
    s.TargetValue("C1", NAN);
    // Differs from 3.0, so the log shows which fallback each box took.
    c.SrcTargetValue = 7.5;
    std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_307(&c), std::fabs(e) <= 3.0 ? 1 : 0);
    EXPECT_EQ(s.ahp.AC1_BOX_3011(&c), e < -7.5 ? 1 : 0);
    const Ac1B30Lines lines = s.LinesFrom(mark);
    EXPECT_TRUE(Ac1B30Has(lines, "(30-7)\tTargetValue=" + Ac1B30E(3.0)));
    EXPECT_TRUE(Ac1B30Has(lines, "(30-11)\tTargetValue=" + Ac1B30E(7.5)));
    EXPECT_TRUE(Ac1B30Has(lines, "(30-7)\tSS3 Err=" + Ac1B30E(e)));

    // An SS00 without result data leaves the error unset.
    c.SS00 = "C2";
    mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_307(&c), -2);
    EXPECT_EQ(s.ahp.AC1_BOX_3011(&c), -2);
    EXPECT_EQ(s.LinesFrom(mark).back(), "(30-11)\texception occurs");
}

// The group's sources P-L, P-R, C1 with their flags, status rows, layers and layer counts.
TEST(AutoHPAc1Boxes30, Box30_8MovesEverythingOfTheSourceToTheEndOnceOnly) {
    Ac1B30Object s;
    CAutoHP& a = s.ahp;
    // These arrays, the status rows and the layers run in parallel: index i means the same source
    // in all of them, so a move must shift them together.
    a.m_arrResultData = {s.f.resultPL, s.f.resultPR, s.f.resultC1};
    a.m_arrSrcFlag = {0, 0, 0};
    a.m_arrLayerCount = {1, 2, 3};
    a.m_tblWorkSS.RemoveAll();
    a.m_tblWorkSS.Add("F-C");
    ASSERT_TRUE(a.m_ssStatus.Create(3, &a.m_tblWorkSS));
    a.m_arrLayers.clear();
    a.m_arrLayers.resize(3);
    for (int i = 0; i < 3; ++i) {
        // Status 10 + i, i + 1 layers and count i + 1 mark each row, so a part left behind shows
        // up in the state strings.
        a.m_ssStatus.SetStatusAt(i, "F-C", static_cast<BYTE>(10 + i));
        for (int k = 0; k <= i; ++k) a.m_arrLayers[static_cast<std::size_t>(i)].push_back(std::make_unique<CSSTbl1D>());
    }
    tagAcBoxContext c;
    c.SS0 = "P-L";
    EXPECT_EQ(a.AC1_BOX_308(&c), 1);
    auto state = [&]() {
        std::vector<std::string> v;
        for (std::size_t i = 0; i < 3; ++i)
            v.push_back(CAutoHP::FirstInputSubsystem(a.m_arrResultData[i]).str() + " flag " +
                        std::to_string(a.m_arrSrcFlag[i]) + " status " +
                        std::to_string(a.m_ssStatus.GetStatusAt(static_cast<int>(i), "F-C")) + " layers " +
                        std::to_string(a.m_arrLayers[i].size()) + " count " + std::to_string(a.m_arrLayerCount[i]));
        return v;
    };
    // P-L goes from index 0 to 2 while P-R and C1 move up in their old order. Its flag alone
    // becomes 1.
    const std::vector<std::string> moved = {"P-R flag 0 status 11 layers 2 count 2", "C1 flag 0 status 12 layers 3 count 3",
                                            "P-L flag 1 status 10 layers 1 count 1"};
    EXPECT_EQ(state(), moved);
    const Ac1B30Lines lines = s.Lines();
    EXPECT_TRUE(Ac1B30Has(lines, "(30-8)\t[before]\tSrcSS=P-L\tSrcChangeFlag[0]=0"));
    EXPECT_TRUE(Ac1B30Has(lines, "(30-8)\t[after]\tSrcSS=C1\tSrcChangeFlag[2]=1"));
    EXPECT_TRUE(Ac1B30Has(lines, "(30-8)\t[after]\t#2 SSsrc=P-L"));

    // The second hand-over of the same source is refused and changes nothing.
    std::size_t mark = s.Mark();
    // The flag set by the first move is what refuses the second one; the box then returns 19
    // instead of 1.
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

TEST(AutoHPAc1Boxes30, Box31_3AsksWhetherDP2EntersFromSS0) {
    struct Case {
        const char* what;
        // One name per rank makes it the entry at the input. The second list is DP2, so in the
        // third case C1 on DP1 does not count.
        Ac1B30Ranks paths;
        const char* ss0;
        int expected;
    } cases[] = {
        {"DP2 from SS0", {{"C2-"}, {"C1-"}}, "C1", 1},
        {"DP2 from SS0's mirror", {{"C2-"}, {"P-R-F"}}, "P-L", 1},
        {"DP2 from another subsystem", {{"C1-"}, {"C2-"}}, "C1", 0},
        {"a single path", {{"C1-"}}, "C1", -2},
    };
    for (const Case& k : cases) {
        Ac1B30Object s;
        tagAcBoxContext c;
        c.SS0 = k.ss0;
        c.DpSSt.SetDominantPathData(Ac1B30Paths(k.paths));
        EXPECT_EQ(s.ahp.AC1_BOX_313(&c), k.expected) << k.what;
    }
}

TEST(AutoHPAc1Boxes30, Box31_5WantsDP2ToCarryAtLeastThreeTenthsOfTheInflow) {
    // The cases with a second power of 3 sit exactly on the bound, so they hold only if 0.3 * 10.0
    // rounds to exactly 3.0.
    ASSERT_EQ(0.3 * 10.0, 3.0);
    struct Case {
        // The powers of each case add up to 10, so the bound is 3: {5, 3, 2} passes with 3, {6, 2,
        // 2} fails with 2. A single path has no DP2 and gives -2.
        std::vector<double> powers;
        int expected;
    } cases[] = {{{5, 3, 2}, 1}, {{6, 2, 2}, 0}, {{7, 3}, 1}, {{10}, -2}};
    for (const Case& k : cases) {
        Ac1B30Object s;
        tagAcBoxContext c;
        // Makes one identical single-node rank per power, so the cases differ in their powers and
        // number of ranks alone.
        c.DpSSt.SetDominantPathData(Ac1B30Paths(Ac1B30Ranks(k.powers.size(), {"C2-"}), k.powers));
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_315(&c), k.expected) << k.powers.size() << " " << k.powers[0];
        if (k.expected >= 0) {
            const Ac1B30Lines lines = s.LinesFrom(mark);
            EXPECT_TRUE(Ac1B30Has(lines, "(31-5)\tSSt DP Total=" + Ac1B30E(10.0)));
            // This log line counts from zero: its DP1 carries powers[1], the second path. The
            // guard above keeps the single-path case from reading past its vector.
            EXPECT_TRUE(Ac1B30Has(lines, "(31-5)\tSSt DP1 SS=C2-\tPower=" + Ac1B30E(k.powers[1])));
        }
    }
}
