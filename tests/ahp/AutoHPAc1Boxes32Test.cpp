// The source-side boxes 32 to 35 and box 60 of the first-layer acoustic correction on the
// fixture project (main target C3, source C1, band 1000 Hz), with dominant paths made for each
// case.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "ahp/AcBoxContext.h"
#include "ahp/AcChart1.h"
#include "ahp/AHPPairVal2.h"
#include "solver/GClfData.h"
#include "solver/HSEADominantPathData.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;

namespace {

using Ac1Src32Lines = std::vector<std::string>;

// One rank of made paths: its nodes from the one that feeds the base, then a marker (0: none).
struct Ac1Src32Rank {
    std::vector<const char*> nodes;
    // A case that lists only nodes ends its rank at the input. A second value in the braces
    // replaces that end: DP_MARKER_LOOP or DP_MARKER_ERROR for another kind of end, 0 for a rank
    // made of nodes alone.
    int marker = DP_MARKER_INPUT;
};
using Ac1Src32Paths = std::vector<Ac1Src32Rank>;

// Builds a fresh object in which list r becomes rank r, filled at band nBand only. It is returned
// as a bare pointer, so the caller has to hand it on to something that owns it: DpSSt in
// HoldPaths, or the box that asked through CalcCheckPaths.
CHSEADominantPathData* Ac1Src32Make(const Ac1Src32Paths& paths, const char* base, int nBand) {
    auto* p = new CHSEADominantPathData(base, 3, static_cast<int>(paths.size()), nullptr);
    for (std::size_t r = 0; r < paths.size(); ++r) {
        for (const char* name : paths[r].nodes) p->AddNode(nBand, static_cast<int>(r), name, 1.0);
        // The marker goes in after the nodes, because the order of the Add calls is the order of
        // the path from the base outwards.
        if (paths[r].marker) p->AddMarker(nBand, static_cast<int>(r), paths[r].marker, 1.0);
    }
    return p;
}

// The names are model names with their suffix, such as "C1-" or "P-L-F". The caller moves the
// table into one of the process's group vectors, which then owns it.
std::unique_ptr<CHSEASubsystemTable> Ac1Src32Group(std::initializer_list<const char*> names) {
    auto p = std::make_unique<CHSEASubsystemTable>();
    for (const char* n : names) p->Add(n);
    return p;
}

// The process whose dominant paths in a result are the made ones (none when empty), whose box
// 60 reads the errors given per source, and whose chart runs only the places of this family
// and boxes 2 and 3: any other place is recorded and answers -2.
class CAc1Src32AHP : public kvtest::CStepAHP {
public:
    // Has to be set before the box runs. It stays unchanged by the calls, so a box that asks twice
    // gets two separate objects with the same content.
    Ac1Src32Paths paths;
    std::vector<CHSEAResultData*> pathResults;  // the results the paths were asked of
    std::map<CHSEAResultData*, double> errors;  // box 60's errors; the real ones without any
    std::vector<std::string> places;
    // The request is recorded before the empty case is decided, so a test can count the question
    // even when the answer is nullptr. The name asked for becomes the base of the made paths.
    CHSEADominantPathData* CalcCheckPaths(CHSEAResultData* pResult, LPCTSTR lpszName) override {
        pathResults.push_back(pResult);
        return paths.empty() ? nullptr : Ac1Src32Make(paths, lpszName, m_nFreqIndex);
    }
    double Ac1SpreadError(CAHPMER& mer, const CString& strSS) override {
        // An empty map means that the test wants the fixture's real errors. Once the map has an
        // entry, a result that is not in it counts as one without an error.
        if (errors.empty()) return CAutoHP::Ac1SpreadError(mer, strSS);
        const auto it = errors.find(mer.GetResultData());
        return it == errors.end() ? kAcClfUnset : it->second;
    }
    // With -1 for every name no subsystem lies in a layer. The chart test needs this: box 3 then
    // ends the run right after the target has moved.
    int GetLayerIndex(LPCTSTR) override { return -1; }
    // Records the place before running it, so places also shows where the chart left the family.
    // The answer -2 is the one the boxes give for an exception, and it keeps a box outside the
    // family from changing the model.
    int RunAc1Place(int nRow, tagAcBoxContext* p, int nPrev) override {
        int n = 0;
        const CAc1Row& row = Ac1Rows(n)[nRow];
        places.push_back(row.pszPlace);
        const std::string box = row.pszBox;
        // The prefix test takes in box 3 and the boxes numbered 32 to 35. Box 2 is compared in
        // full, since a prefix would also let through names such as AC1_BOX_27. The two CLF
        // wrappers have no number in their names and are listed one by one.
        const bool bOwn = box.rfind("AC1_BOX_3", 0) == 0 || box == "AC1_BOX_2" || box == "AC1_BOX_DCLF" ||
                          box == "AC1_BOX_GCLF";
        return bOwn ? CAutoHP::RunAc1Place(nRow, p, nPrev) : -2;
    }
};

struct Ac1Src32Object : kvtest::CAHPStepObjectT<CAHPFixture, CAc1Src32AHP> {
    tagAcBoxContext context;
    // Puts the process on source C1: the CLFs and the errors are both read from the result of C1,
    // so a box that combines the two sees one source.
    Ac1Src32Object() {
        ahp.BindResult(ahp.m_resultData, f.resultC1);
        ahp.m_mer.SetResultData(f.resultC1);
        ahp.m_nSrcSide = 0;
        // Clearing first leaves exactly one structure group and one acoustic group, both at index
        // 0, the value given to m_nSrcSide. P-L and P-R are then the structure sources. W1-C and
        // W2-C are in neither group, which is why box 32-5 treats a path from W1-C-F differently
        // from one from P-L-F.
        ahp.ST_SRC_GROUP.clear();
        ahp.AC_SRC_GROUP.clear();
        ahp.ST_SRC_GROUP.push_back(Ac1Src32Group({"P-L-F", "P-R-F"}));
        ahp.AC_SRC_GROUP.push_back(Ac1Src32Group({"C1-"}));
        context.SS0 = "C1";
        context.SSt = "C3";
    }
    // DpSSt takes made paths into SSt.
    void HoldPaths(const Ac1Src32Paths& paths) {
        // The base "C3-" is the model name of the SSt set in the constructor. An empty list leaves
        // DpSSt without data, which the boxes answer with -2.
        context.DpSSt.SetDominantPathData(paths.empty() ? nullptr : Ac1Src32Make(paths, "C3-", ahp.m_nFreqIndex));
    }
    // Looks for the exact line anywhere after the mark, for lines that further output may follow.
    // Where the last line matters, the tests use Lines().back() instead.
    bool Logged(std::size_t nMark, const std::string& line) {
        // Kept in a variable because begin and end have to come from the same vector.
        const Ac1Src32Lines lines = LinesFrom(nMark);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

// Formats with the same "%e" as the log, so values are compared as logged text with six decimals.
// Two doubles that differ further down give the same string.
std::string Ac1Src32E(double d) {
    CString s;
    s.Format("%e", d);
    return s.str();
}

std::string Ac1Src32AlphaLine(double dAlpha, double dMax, double dMin, double dT0) {
    return "(60)S2\tAlpha=" + Ac1Src32E(dAlpha) + "\tMax Err=" + Ac1Src32E(dMax) + "\tMin Err=" + Ac1Src32E(dMin) +
           "\tTarget Value=" + Ac1Src32E(dT0);
}

}  // namespace

TEST(AutoHPAc1Boxes32, Box32_1FindsTheSubsystemThatTheSourceFeedsOnThePathIntoTheTarget) {
    // A path lists its nodes from the target outwards, so {C2-, C1-} means C1 feeds C2 and C2
    // feeds C3. SS3 is the entry just before the source, here C2. The result then says whether
    // that subsystem has a measured ratio: 1 for C2, 0 for W2-C. If the source is entry 0 or
    // absent, nothing stands before it, SS3 ends empty and the result is 0.
    struct Case {
        const char* what;
        Ac1Src32Paths paths;
        int result;
        const char* ss3;
    } cases[] = {
        {"the source feeds C2, measured ratio 9", {{{"C2-", "C1-"}}}, 1, "C2"},
        {"the source feeds W2-C, no measured ratio", {{{"W2-C-S", "C1-", "P-L-F"}}}, 0, "W2-C"},
        {"the source is entry 0: it feeds the target itself", {{{"C1-", "P-L-F"}}}, 0, ""},
        {"the source is not on the path", {{{"W2-C-S", "C2-"}}}, 0, ""},
        {"a loop marker at the end is passed over", {{{"C2-", "C1-"}, DP_MARKER_LOOP}}, 1, "C2"},
        {"no paths", {}, -2, ""},
    };
    for (const Case& c : cases) {
        Ac1Src32Object s;
        s.HoldPaths(c.paths);
        // The old name has to appear in the log but not in the result: the box logs SS3 as it
        // finds it and then clears it, even when it ends with -2.
        s.context.SS3 = "old";
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_321(&s.context), c.result) << c.what;
        EXPECT_EQ(s.context.SS3, c.ss3) << c.what;
        EXPECT_TRUE(s.Logged(mark, "(32-1)\tSS3=old")) << c.what;
        if (c.result == -2) {
            EXPECT_TRUE(s.Logged(mark, "(32-1)\texception occurs")) << c.what;
        }
    }
}

TEST(AutoHPAc1Boxes32, TargetTestsAndTheTargetChange) {
    Ac1Src32Object s;
    // C3 is both SSt and the main target here, so the two tests agree on YES for it and on NO for
    // C2.
    s.context.SS3 = "C3";
    EXPECT_EQ(s.ahp.AC1_BOX_321a(&s.context), 1);
    EXPECT_EQ(s.ahp.AC1_BOX_32a(&s.context), 1);
    EXPECT_EQ(s.Lines().back(), "(32a)\tgoto YES");
    s.context.SS3 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_321a(&s.context), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_32a(&s.context), 0);

    // SS3 still holds C2 from the lines above, and box 32-11 compares SS4 with it.
    s.context.SS4 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_3211(&s.context), 1);
    s.context.SS4 = "C2-";  // names are compared as they stand
    EXPECT_EQ(s.ahp.AC1_BOX_3211(&s.context), 0);

    s.context.SS4 = "C2";
    // The stack may already hold entries from the fixture, so the test checks for growth by one
    // and not for a fixed size.
    const int nStack = s.ahp.m_lstTargetStack.GetCount();
    // Moving the target takes two steps that belong together: SSt becomes SS4, and the same name
    // goes on top of the target stack.
    EXPECT_EQ(s.ahp.AC1_BOX_3210(&s.context), 1);
    EXPECT_EQ(s.context.SSt, "C2");
    ASSERT_EQ(s.ahp.m_lstTargetStack.GetCount(), nStack + 1);
    EXPECT_EQ(s.ahp.m_lstTargetStack.GetTail(), "C2");
}

// 32-3 (SSt) and 32-9 (SS4) accept |e| up to the tolerance; 32-1-1 (SS3) asks e < -tolerance.
TEST(AutoHPAc1Boxes32, ErrorTestsAtTheirLimitsAndWithAMissingError) {
    Ac1Src32Object s;
    const double e = s.ahp.m_mer.GetMERError("C2");
    // The cases need a real error different from 0. With e = 0 the value nextafter(a, 0.0) would
    // be 0 again, and the cases "exactly" and "just above" would be the same.
    ASSERT_NE(e, kAcClfUnset);
    ASSERT_NE(e, 0.0);
    const double a = std::fabs(e);
    // The three boxes read their subsystem from different fields. With C2 in all of them they
    // judge the same e.
    s.context.SSt = s.context.SS3 = s.context.SS4 = "C2";
    struct Case {
        const char* what;
        int (CAutoHP::*box)(tagAcBoxContext*);
        double tolerance;
        int result;
    } cases[] = {
        {"32-3 |e| exactly the tolerance", &CAutoHP::AC1_BOX_323, a, 1},
        {"32-3 |e| just above", &CAutoHP::AC1_BOX_323, std::nextafter(a, 0.0), 0},
        {"32-9 |e| exactly the tolerance", &CAutoHP::AC1_BOX_329, a, 1},
        {"32-9 |e| just above", &CAutoHP::AC1_BOX_329, std::nextafter(a, 0.0), 0},
        {"32-1-1 e exactly minus the tolerance", &CAutoHP::AC1_BOX_3211a, -e, 0},
        {"32-1-1 e just below", &CAutoHP::AC1_BOX_3211a, std::nextafter(-e, -DBL_MAX), 1},
    };
    // The tolerance moves by one floating point step while the error stays. For e = -4, as an
    // example, tolerance 4 gives |e| <= 4, YES, and the next smaller value gives NO. For 32-1-1
    // tolerance 4 asks -4 < -4, NO, and the next smaller tolerance puts the limit just above -4,
    // YES. The form with -e works for a positive e too.
    for (const Case& c : cases) {
        s.context.SrcTargetValue = c.tolerance;
        EXPECT_EQ((s.ahp.*c.box)(&s.context), c.result) << c.what;
    }
    // A name without an error must not pass for one inside or outside the tolerance, so each of
    // the three boxes reports an exception.
    s.context.SSt = s.context.SS3 = s.context.SS4 = "NoSuch";
    for (auto [box, tag] : {std::pair{&CAutoHP::AC1_BOX_323, "(32-3)"}, std::pair{&CAutoHP::AC1_BOX_329, "(32-9)"},
                            std::pair{&CAutoHP::AC1_BOX_3211a, "(32-1-1)"}}) {
        EXPECT_EQ((s.ahp.*box)(&s.context), -2) << tag;
        EXPECT_EQ(s.Lines().back(), std::string(tag) + "\texception occurs");
    }
}

TEST(AutoHPAc1Boxes32, Box32_13AnswersYesOnlyForStatusOne) {
    Ac1Src32Object s;
    CHSEASubsystemTable table;
    table.Add("C2");
    // One row for one source, with C2 as the only column. The current row has to be chosen as
    // well, because SetStatus and the box name only the subsystem.
    ASSERT_TRUE(s.ahp.m_ssStatus.Create(1, &table));
    s.ahp.m_ssStatus.m_nCurrentRow = 0;
    s.context.SS4 = "C2";
    // The test is for equality with 1, not for a value other than 0: 255 is logged as it stands
    // and still answers NO.
    for (auto [status, result] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{255, 0}}) {
        s.ahp.m_ssStatus.SetStatus("C2", static_cast<BYTE>(status));
        EXPECT_EQ(s.ahp.AC1_BOX_3213(&s.context), result) << status;
    }
    EXPECT_TRUE(s.Logged(0, "(32-13)\tSS4 TFlag=255"));
    // A subsystem that the table does not hold counts as not done. The answer is 0, not an
    // exception.
    s.context.SS4 = "NotInTable";
    EXPECT_EQ(s.ahp.AC1_BOX_3213(&s.context), 0);
}

// The start of DP1 in SS0's result data is its last subsystem before the marker.
TEST(AutoHPAc1Boxes32, Box32_5JudgesThePathByItsRealStart) {
    // The kind of end is judged before the last node: the loop and the error case also end at C1,
    // yet give 19. For an input marker the node decides: C1 is SS0 and gives 1, another acoustic
    // subsystem 0, a member of the structure source group 21, another structure 19.
    struct Case {
        const char* what;
        Ac1Src32Paths paths;
        int result;
    } cases[] = {
        {"started at the input of SS0", {{{"C2-", "C1-"}}}, 1},
        {"started at another acoustic subsystem", {{{"C2-"}}}, 0},
        {"started at a structure source", {{{"C2-", "C1-", "P-L-F"}}}, 21},
        {"started at a structure that is no source", {{{"C2-", "W1-C-F"}}}, 19},
        {"ended by a loop", {{{"C2-", "C1-"}, DP_MARKER_LOOP}}, 19},
        {"ended without inflow", {{{"C2-", "C1-"}, DP_MARKER_ERROR}}, 19},
        {"no paths", {}, -2},
    };
    for (const Case& c : cases) {
        Ac1Src32Object s;
        s.ahp.paths = c.paths;
        EXPECT_EQ(s.ahp.AC1_BOX_325(&s.context), c.result) << c.what;
        // One request, made to the result of SS0, also when it yields no paths. The ASSERT
        // protects the index 0 in the next check.
        ASSERT_EQ(s.ahp.pathResults.size(), 1u) << c.what;
        EXPECT_EQ(s.ahp.pathResults[0], s.f.resultC1) << c.what;
        EXPECT_EQ(s.context.DpSSt.GetDominantPathData(), nullptr) << c.what;  // the box's data are gone
    }
    // A source without result data.
    Ac1Src32Object s;
    s.ahp.paths = {{{"C2-", "C1-"}}};
    s.context.SS0 = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_325(&s.context), -2);
    EXPECT_EQ(s.Lines().back(), "(32-5)\texception occurs");
}

// The held paths are the old ones, those that CalcCheckPaths returns the new ones. The answer is 1
// for a change and 0 for none.
TEST(AutoHPAc1Boxes32, Box32_5_1ComparesTheOldAndTheNewFirstPath) {
    // Rank 1 is here to be ignored: the first case has no second rank at all and still counts as
    // equal.
    const Ac1Src32Paths old = {{{"C2-", "C1-"}}, {{"W2-C-S"}}};
    struct Case {
        const char* what;
        Ac1Src32Paths fresh;
        int result;
    } cases[] = {
        {"equal entry by entry (other ranks differ)", {{{"C2-", "C1-"}}}, 0},
        {"longer by one entry", {{{"C2-", "C1-", "P-L-F"}}}, 1},
        {"without the marker", {{{"C2-", "C1-"}, 0}}, 1},
        {"another entry at one place", {{{"C2-", "W1-C-F"}}}, 1},
        {"no new paths", {}, -2},
    };
    for (const Case& c : cases) {
        Ac1Src32Object s;
        s.HoldPaths(old);
        s.ahp.paths = c.fresh;
        EXPECT_EQ(s.ahp.AC1_BOX_3251(&s.context), c.result) << c.what;
        EXPECT_NE(s.context.DpSSt.GetDominantPathData(), nullptr) << c.what;  // the old data stay
    }
    Ac1Src32Object s;
    // Without held paths there is nothing to compare with, and the box ends before it asks for new
    // ones, so pathResults stays empty.
    s.ahp.paths = old;
    EXPECT_EQ(s.ahp.AC1_BOX_3251(&s.context), -2);  // no old paths
    EXPECT_TRUE(s.ahp.pathResults.empty());
}

TEST(AutoHPAc1Boxes32, Box32_8FindsSS4InTheSourcesOwnPathsAndKeepsThem) {
    // Unlike 32-1, which leaves SS3 empty when the source is entry 0, this box then takes the
    // target itself: {C1-, P-L-F} gives SS4 = C3 and, as C1 -> C3 is measured, the result 1. A
    // failure to find the source is an exception here, not a NO.
    struct Case {
        const char* what;
        Ac1Src32Paths paths;
        const char* sst;
        int result;
        const char* ss4;
    } cases[] = {
        {"the source feeds C2, measured ratio 9", {{{"C2-", "C1-"}}}, "C3", 1, "C2"},
        {"the source feeds W2-C, no measured ratio", {{{"W2-C-S", "C1-"}}}, "C3", 0, "W2-C"},
        {"the source feeds the target", {{{"C1-", "P-L-F"}}}, "C3", 1, "C3"},
        {"the source only at position 0 (no marker)", {{{"C2-", "C1-"}, 0}}, "C3", -2, ""},
        {"the source is the target", {{{"P-L-F"}}}, "C1", -2, ""},
        {"no paths", {}, "C3", -2, ""},
    };
    for (const Case& c : cases) {
        Ac1Src32Object s;
        // These older paths must not survive. They are replaced by the new ones on success and
        // dropped on -2.
        s.HoldPaths({{{"W1-C-F"}}});
        s.context.SSt = c.sst;
        s.context.SS4 = "old";
        s.ahp.paths = c.paths;
        EXPECT_EQ(s.ahp.AC1_BOX_328(&s.context), c.result) << c.what;
        EXPECT_EQ(s.context.SS4, c.ss4) << c.what;
        CHSEADominantPathData* P = s.context.DpSSt.GetDominantPathData();
        if (c.result == -2) {
            EXPECT_EQ(P, nullptr) << c.what;
        } else {
            ASSERT_NE(P, nullptr) << c.what;
            // Node 0 of rank 0 shows that DpSSt holds the new data, since the older paths began
            // with W1-C-F.
            EXPECT_EQ(P->GetNodeName(s.ahp.m_nFreqIndex, 0, 0), c.paths[0].nodes[0]) << c.what;
        }
    }
}

// The chart from 32-8 on: SS4 = C2 differs from SS3, SS3 is no target, C2 misses the tolerance
// and is not done, so C2 becomes the target and the chart starts again at box 2; box 3 finds C2
// in no layer and the run ends.
TEST(AutoHPAc1Boxes32, ChartFrom32_8MovesTheCorrectionToSS4) {
    Ac1Src32Object s;
    s.ahp.paths = {{{"C2-", "C1-"}}};
    // W1-C is chosen to get through two tests: it differs from SS4 = C2 in 32-11, and it is not
    // the target C3 in 32a.
    s.context.SS3 = "W1-C";
    // A tolerance of 0 together with the nonzero error checked below makes 32-9 answer NO, so the
    // chart goes on to 32-13.
    s.context.SrcTargetValue = 0.0;
    ASSERT_NE(s.ahp.m_mer.GetMERError("C2"), 0.0);
    CHSEASubsystemTable table;
    // C2 is in the table but its status is never set to 1, so 32-13 answers NO and 32-10 may move
    // the target.
    table.Add("C2");
    ASSERT_TRUE(s.ahp.m_ssStatus.Create(1, &table));
    s.ahp.m_ssStatus.m_nCurrentRow = 0;
    // The walk changes the target and the stack but no CLF, so the matrix has to stay the same to
    // the last bit.
    const std::vector<double> before = s.Matrix();
    EXPECT_EQ(s.ahp.RunAc1Chart(&s.context, Ac1RowIndex("32-8")), 1);
    EXPECT_EQ(s.ahp.places, (std::vector<std::string>{"32-8", "32-11", "32a (after 32-11)", "32-9", "32-13", "32-10", "2",
                                                      "3 (after 2)"}));
    EXPECT_EQ(s.context.SSt, "C2");
    EXPECT_EQ(s.ahp.m_lstTargetStack.GetTail(), "C2");
    EXPECT_EQ(s.Matrix(), before);

    // A source that feeds a subsystem without a measured ratio goes on with box 6.
    Ac1Src32Object t;
    t.ahp.paths = {{{"W2-C-S", "C1-"}}};
    // Place 6 is outside the family, so it is recorded and answers -2. The run then ends with 0.
    EXPECT_EQ(t.ahp.RunAc1Chart(&t.context, Ac1RowIndex("32-8")), 0);
    EXPECT_EQ(t.ahp.places, (std::vector<std::string>{"32-8", "6"}));
}

// The number picks the path subsystem, 1 for SS1 and 4 for SS4. A source is selected if it has a
// measured ratio to that subsystem, or if it is that subsystem.
TEST(AutoHPAc1Boxes32, Box34_1SelectsTheSourcesWithAMeasuredRatioOrThemselves) {
    struct Case {
        const char* what;
        int n;
        const char* name;
        std::vector<const char*> sources;
    } cases[] = {
        {"C2 measured from C1", 1, "C2", {"C1-"}},
        {"SS4 is the source P-L, which has no ratio to itself", 4, "P-L", {"P-L-F"}},
        {"nothing measured", 1, "W2-C", {}},
        {"no path subsystem 5", 5, "C2", {}},
    };
    for (const Case& c : cases) {
        Ac1Src32Object s;
        s.context.SS1 = s.context.SS4 = c.name;
        // The list starts with a foreign entry, P-R. It must be gone even when nothing is
        // selected, as the two cases with empty sources show.
        s.context.arrResultData = {s.f.resultPR};
        EXPECT_EQ(s.ahp.AC1_BOX_341(&s.context, c.n), c.sources.empty() ? 0 : 1) << c.what;
        std::vector<std::string> got;
        for (CHSEAResultData* p : s.context.arrResultData) got.push_back(p->GetSourceSubsystem().str());
        EXPECT_EQ(got, std::vector<std::string>(c.sources.begin(), c.sources.end())) << c.what;
    }
    // The one-argument form works on SS1.
    Ac1Src32Object s;
    // SS1 and SS4 differ in their answer: C2 has a measured source and W2-C has none, so the
    // result 1 can only come from SS1.
    s.context.SS1 = "C2";
    s.context.SS4 = "W2-C";
    EXPECT_EQ(s.ahp.AC1_BOX_341(&s.context), 1);
    EXPECT_TRUE(s.Logged(0, "(34-1)\tSS1=C2"));
}

TEST(AutoHPAc1Boxes32, Box34_2LogsEverySelectedSource) {
    Ac1Src32Object s;
    // C1 alone already decides the answer, yet P-L has to be logged as well, so the box must not
    // stop at the first hit.
    s.context.arrResultData = {s.f.resultC1, s.f.resultPL};
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC1_BOX_342(&s.context), 1);  // C1 -> C3 measured
    const Ac1Src32Lines lines = s.LinesFrom(mark);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("(34-2)\t[candidate]", 0) == 0; }),
              2);
    // P-L has no measured ratio to C3, which gives NO. An empty selection is a different matter
    // and gives an exception.
    s.context.arrResultData = {s.f.resultPL};
    EXPECT_EQ(s.ahp.AC1_BOX_342(&s.context), 0);
    s.context.arrResultData.clear();
    EXPECT_EQ(s.ahp.AC1_BOX_342(&s.context), -2);
}

TEST(AutoHPAc1Boxes32, Box34_3And34_4TestSS1) {
    // The two boxes answer in opposite ways for the structure W2-C and for the source C1.
    Ac1Src32Object s;
    s.context.SS1 = "W2-C";
    EXPECT_EQ(s.ahp.AC1_BOX_343(&s.context), 1);
    EXPECT_EQ(s.Lines().back(), "(34-3)\tgoto YES");
    EXPECT_EQ(s.ahp.AC1_BOX_344(&s.context), 0);
    s.context.SS1 = "C1";
    EXPECT_EQ(s.ahp.AC1_BOX_343(&s.context), 0);
    EXPECT_EQ(s.ahp.AC1_BOX_344(&s.context), 1);
}

// W2-C -> C3: the direct CLF d, and a global CLF of the directly coupled kind given per case.
TEST(AutoHPAc1Boxes32, Box35PComparesTheGlobalWithTheDirectCLF) {
    // Equality belongs to YES. The second round lowers the global CLF by one floating point step
    // below d, and the answer turns to NO.
    for (int bEqual : {1, 0}) {
        Ac1Src32Object s;
        const double d = s.ahp.m_resultData.GetDClf("W2-C", "C3");
        ASSERT_GT(d, 0.0);
        CHSEAClfFunction* f =
            kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "W2-C-S", "C3-", bEqual ? d : std::nextafter(d, 0.0));
        CGClfData::SetClfKind(f, 1);
        s.context.SS1 = "W2-C";
        EXPECT_EQ(s.ahp.AC1_BOX_35P(&s.context), bEqual);
        EXPECT_EQ(s.Lines().back(), bEqual ? "(35P)\tG >= D" : "(35P)\tG < D");
    }
    // Without a global CLF the direct one is changed.
    Ac1Src32Object s;
    // The second argument 2 makes the box look at SS2, where the calls without it look at SS1.
    s.context.SS2 = "W2-C";
    EXPECT_EQ(s.ahp.AC1_BOX_35P(&s.context, 2), 0);
}

TEST(AutoHPAc1Boxes32, Boxes35And35aProposeFourFifthsOfTheCLFToTheTarget) {
    Ac1Src32Object s;
    CHSEAClfFunction* f = kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "W2-C-S", "C3-", 4e-4);
    CGClfData::SetClfKind(f, 1);
    s.context.SS2 = "W2-C";
    // The 1.0 values are traces: a slot that is still 1.0 after a box was left alone by it. Box 35
    // unsets the other direct slots and box 35a the other global ones, so an old proposal cannot
    // be applied later by mistake.
    s.context.CLF_d_SS1_SSt = s.context.CLF_d_new_SS4_SSt = s.context.CLF_g_new_SS3_SSt = 1.0;
    const double d = s.ahp.m_resultData.GetDClf("W2-C", "C3");

    EXPECT_EQ(s.ahp.AC1_BOX_35(&s.context, 2), 1);
    EXPECT_EQ(s.context.CLF_d_SS2_SSt, d);
    // Compared exactly, since the proposal is the value read times 0.8 and nothing else. For the
    // global CLF this is 4e-4 * 0.8 = 3.2e-4.
    EXPECT_EQ(s.context.CLF_d_new_SS2_SSt, d * 0.8);
    EXPECT_EQ(s.context.CLF_d_SS1_SSt, kAcClfUnset);
    EXPECT_EQ(s.context.CLF_d_new_SS4_SSt, kAcClfUnset);
    EXPECT_EQ(s.context.CLF_g_new_SS3_SSt, 1.0);  // the global slots are box 35a's
    EXPECT_EQ(s.Lines().back(), "(35)\tCLF_d_new_SS2_SSt=" + Ac1Src32E(d * 0.8));

    EXPECT_EQ(s.ahp.AC1_BOX_35a(&s.context, 2), 1);
    EXPECT_EQ(s.context.CLF_g_SS2_SSt, 4e-4);
    EXPECT_EQ(s.context.CLF_g_new_SS2_SSt, 4e-4 * 0.8);
    EXPECT_EQ(s.context.CLF_g_new_SS3_SSt, kAcClfUnset);

    // The driver's wrappers work on SS1.
    s.context.SS1 = "W2-C";
    EXPECT_EQ(s.ahp.AC1_BOX_DCLF(&s.context), 1);
    EXPECT_EQ(s.context.CLF_d_new_SS1_SSt, d * 0.8);
    EXPECT_EQ(s.ahp.AC1_BOX_GCLF(&s.context), 1);
    EXPECT_EQ(s.context.CLF_g_new_SS1_SSt, 4e-4 * 0.8);
    // The slot of SS2 was filled by the call of box 35a above. The wrapper for SS1 has to unset it
    // again.
    EXPECT_EQ(s.context.CLF_g_new_SS2_SSt, kAcClfUnset);

    // Not connected: NO with the slots unset.
    s.context.SS1 = "C1";
    EXPECT_EQ(s.ahp.AC1_BOX_GCLF(&s.context), 0);
    EXPECT_EQ(s.Lines().back(), "(35)\tSS1 and SSt not connected (global)");
    EXPECT_EQ(s.context.CLF_g_new_SS1_SSt, kAcClfUnset);
    EXPECT_EQ(s.ahp.AC1_BOX_DCLF(&s.context), 0);
    EXPECT_EQ(s.Lines().back(), "(35)\tSS1 and SSt not connected (direct)");

    // A connected pair without a global CLF: no value to scale.
    s.context.SS1 = "W1-C";
    s.context.SSt = "C2";
    EXPECT_EQ(s.ahp.AC1_BOX_GCLF(&s.context), -2);
    EXPECT_EQ(s.Lines().back(), "(35)\texception occurs");
    EXPECT_EQ(s.context.CLF_g_new_SS1_SSt, kAcClfUnset);
}

TEST(AutoHPAc1Boxes32, Boxes32_2And32_7ProposeFourFifthsOfTheSourcesDirectCLF) {
    Ac1Src32Object s;
    s.context.SS3 = "W1-C";
    s.context.SSt = "C3";
    // 32-2 works on SS0 -> SS3 and 32-7 on SS0 -> SSt. Both answer 19 for an unconnected pair,
    // where the wrappers of box 35 answer 0.
    EXPECT_EQ(s.ahp.AC1_BOX_322(&s.context), 1);
    EXPECT_EQ(s.context.CLF_d_SS0_SS3, s.DClf("C1-", "W1-C-F"));
    EXPECT_EQ(s.context.CLF_d_new_SS0_SS3, s.DClf("C1-", "W1-C-F") * 0.8);
    EXPECT_EQ(s.ahp.AC1_BOX_327(&s.context), 19);
    EXPECT_EQ(s.Lines().back(), "(32-7)\tSS0 and SSt not connected");
    EXPECT_EQ(s.context.CLF_d_SS0_SSt, kAcClfUnset);
    EXPECT_EQ(s.context.CLF_d_new_SS0_SSt, kAcClfUnset);
    // Both boxes now look at the same pair C1 -> W1-C, so their proposals must be equal.
    s.context.SSt = "W1-C";
    EXPECT_EQ(s.ahp.AC1_BOX_327(&s.context), 1);
    EXPECT_EQ(s.context.CLF_d_new_SS0_SSt, s.context.CLF_d_new_SS0_SS3);
    // C1 -> C3 is not connected. The slot still holds the proposal of the first call, and the box
    // has to unset it before it answers 19.
    s.context.SS3 = "C3";
    EXPECT_EQ(s.ahp.AC1_BOX_322(&s.context), 19);
    EXPECT_EQ(s.context.CLF_d_new_SS0_SS3, kAcClfUnset);
}

TEST(AutoHPAc1Boxes32, Box35_1TakesTheLastUpdateBack) {
    Ac1Src32Object s;
    const std::vector<double> before = s.Matrix();
    CAHPPairVal2List list;
    list.SetValue("C1", "W1-C", s.ahp.m_nFreqIndex, 0, s.DClf("C1-", "W1-C-F") * 0.5);
    ASSERT_EQ(s.ahp.UPDATE_CLFs("(13)", list), 1);
    // Makes sure that the update really changed the matrix. Otherwise the comparison after the
    // undo would prove nothing.
    ASSERT_NE(s.Matrix(), before);
    EXPECT_EQ(s.ahp.AC1_BOX_351(&s.context), 1);
    EXPECT_EQ(s.Lines().back(), "(35-1)\tUndo Update");
    EXPECT_EQ(s.Matrix(), before);
}

// Box 60 over the three sources with errors of SSt chosen per source.
TEST(AutoHPAc1Boxes32, Box60JudgesTheSpreadOfTheTargetsErrorOverTheSources) {
    // Alpha is the tolerance, 3 here, unless the spread between the largest and the smallest error
    // is above twice that; then it is half the spread. NO means that a source other than SS0 has
    // an error below -Alpha. For -10, 0, 4 the spread is 14, Alpha is 7 and -10 < -7 gives NO. For
    // -6, 1, 6.5 Alpha is 6.25 and -6 passes. The second case shows that SS0's own -5 does not
    // count.
    struct Case {
        const char* what;
        std::vector<double> errors;  // P-L, P-R, C1
        const char* ss0;
        int result;
        std::string line;
    } cases[] = {
        {"-5, -1, 0: spread 5 is not above 6, Alpha 3, -5 is below -3", {-5, -1, 0}, "C1", 0,
         Ac1Src32AlphaLine(3, 0, -5, 3)},
        {"the -5 source is SS0", {-5, -1, 0}, "P-L", 1, ""},
        {"-10, 0, 4: spread 14, Alpha 7, -10 is below -7", {-10, 0, 4}, "C1", 0,
         Ac1Src32AlphaLine(7, 4, -10, 3)},
        {"-6, 1, 6.5: spread 12.5, Alpha 6.25, -6 is not below", {-6, 1, 6.5}, "C1", 1, ""},
        {"no error set: spread 2 x FLT_MAX", {kAcClfUnset, kAcClfUnset, kAcClfUnset}, "C1", 1,
         Ac1Src32AlphaLine(FLT_MAX, -FLT_MAX, FLT_MAX, 3)},
    };
    for (const Case& c : cases) {
        Ac1Src32Object s;
        s.context.SS0 = c.ss0;
        // The null entry has to be passed over without an effect on the spread.
        s.context.arrResultData = {s.f.resultPL, nullptr, s.f.resultPR, s.f.resultC1};
        s.ahp.errors = {{s.f.resultPL, c.errors[0]}, {s.f.resultPR, c.errors[1]}, {s.f.resultC1, c.errors[2]}};
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.ahp.AC1_BOX_60(&s.context), c.result) << c.what;
        if (!c.line.empty()) {
            EXPECT_TRUE(s.Logged(mark, c.line)) << c.what;
        }
        EXPECT_EQ(s.Lines().back(), std::string("(60)\tgo to ") + (c.result ? "YES" : "NO")) << c.what;
    }

    // The tolerance of SS0 from the target values; the real errors without a script.
    Ac1Src32Object s;
    // The target values are keyed by the model name "C1-" although SS0 is "C1". Without this entry
    // the table above expects 3.
    s.ahp.m_mapTargetValue["C1-"] = 100.0;
    s.context.arrResultData = {s.f.resultPL, s.f.resultC1};
    EXPECT_EQ(s.ahp.AC1_BOX_60(&s.context), 1);
    const Ac1Src32Lines lines = s.Lines();
    // The line with the values is the last but one, because the answer is logged after it.
    EXPECT_NE(lines[lines.size() - 2].find("\tTarget Value=" + Ac1Src32E(100.0)), std::string::npos);
    // A list with nothing but null entries leaves no source to judge, which is an exception and
    // not the YES of the case without errors.
    s.context.arrResultData = {nullptr};
    EXPECT_EQ(s.ahp.AC1_BOX_60(&s.context), -2);
    EXPECT_EQ(s.Lines().back(), "(60)S2\texception occurs");
}

TEST(AutoHPAc1Boxes32, EveryBoxAnswersMinusOneOnAbort) {
    Ac1Src32Object s;
    s.HoldPaths({{{"C2-", "C1-"}}});
    s.context.SS1 = "W2-C";
    // The abort is requested before the first call, so each box has to notice it on entry, ahead
    // of its log lines and its changes.
    RequestAHPAbort(kAHPAbortUser);
    const std::size_t mark = s.Mark();
    for (auto box : {&CAutoHP::AC1_BOX_321, &CAutoHP::AC1_BOX_321a, &CAutoHP::AC1_BOX_32a, &CAutoHP::AC1_BOX_323,
                     &CAutoHP::AC1_BOX_325, &CAutoHP::AC1_BOX_3251, &CAutoHP::AC1_BOX_328, &CAutoHP::AC1_BOX_329,
                     &CAutoHP::AC1_BOX_3210, &CAutoHP::AC1_BOX_3211, &CAutoHP::AC1_BOX_3211a, &CAutoHP::AC1_BOX_3213,
                     &CAutoHP::AC1_BOX_342, &CAutoHP::AC1_BOX_343, &CAutoHP::AC1_BOX_344, &CAutoHP::AC1_BOX_322,
                     &CAutoHP::AC1_BOX_327, &CAutoHP::AC1_BOX_351, &CAutoHP::AC1_BOX_60})
        EXPECT_EQ((s.ahp.*box)(&s.context), -1);
    EXPECT_EQ(s.ahp.AC1_BOX_341(&s.context, 4), -1);
    EXPECT_EQ(s.ahp.AC1_BOX_35P(&s.context), -1);
    EXPECT_EQ(s.ahp.AC1_BOX_DCLF(&s.context), -1);
    EXPECT_EQ(s.ahp.AC1_BOX_GCLF(&s.context), -1);
    EXPECT_TRUE(s.LinesFrom(mark).empty());
    // Box 32-10 would have moved the target and box 32-8 would have replaced the held paths. Both
    // are still as they were set.
    EXPECT_EQ(s.context.SSt, "C3");
    EXPECT_NE(s.context.DpSSt.GetDominantPathData(), nullptr);
}
