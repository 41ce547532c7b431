// The second-layer acoustic correction chart: its driver over scripted box results, its own
// steps and boxes on the fixture project (main target C3, source C1) and box 27 in its S1 form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ahp/AHPPairVal2.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AcChart2.h"
#include "solver/HSEADominantPathData.h"
#include "support/AHPRunSettings.h"
#include "support/AcousticChainFixture.h"
#include "support/AutoHPStepFixture.h"
#include "support/ChartPlaceScript.h"

using kvtest::CAHPFixture;

namespace {

using Ac2Lines = std::vector<std::string>;

bool Ac2Has(const Ac2Lines& lines, const std::string& text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// The process whose chart places answer from a script: each place pops its next answer; a place
// without one answers -2, which ends the run with 0. The places run are recorded.
class CAc2ScriptAHP : public kvtest::CStepAHP, public kvtest::CChartPlaceScript {
public:
    int RunAc2Place(int nRow, tagAcBoxContext*) override {
        int n = 0;
        return Answer(Ac2Rows(n)[nRow].pszPlace);
    }
};

using Ac2ScriptObject = kvtest::CAHPStepObjectT<CAHPFixture, CAc2ScriptAHP>;

struct Ac2Walk {
    int result;
    std::vector<std::string> visited;
};

// Runs the chart from a place with scripted answers of the places in order.
Ac2Walk Ac2Run(Ac2ScriptObject& s, const char* pszFrom, const std::vector<std::pair<std::string, int>>& answers) {
    s.ahp.script.clear();
    s.ahp.visited.clear();
    for (const auto& [place, answer] : answers) s.ahp.script[place].push_back(answer);
    tagAcBoxContext context;
    const int r = s.ahp.RunAc2Chart(&context, Ac2RowIndex(pszFrom));
    return {r, s.ahp.visited};
}

}  // namespace

TEST(AutoHPAcChart2, EverySuccessorNamesARowAndBox3HasItsFourEntries) {
    int n = 0;
    const CAc2Row* rows = Ac2Rows(n);
    std::set<std::string> places;
    int nBox3 = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(places.insert(rows[i].pszPlace).second) << rows[i].pszPlace;
        if (std::strcmp(rows[i].pszBox, "AC2_BOX_3") == 0) ++nBox3;
        for (const char* p : {rows[i].pszYes, rows[i].pszNo, rows[i].pszOther, rows[i].special.pszNext}) {
            if (p) {
                EXPECT_GE(Ac2RowIndex(p), 0) << rows[i].pszPlace << " -> " << p;
            }
        }
    }
    EXPECT_EQ(nBox3, 4);
    EXPECT_STREQ(rows[0].pszBox, "AC_Init");
}

// Every place of the table runs a member: with the abort flag set each answers -1 (a place the
// driver does not know answers -2).
TEST(AutoHPAcChart2, EveryPlaceRunsABoxOrAStepOfTheChart) {
    kvtest::CAHPStepObject s;
    int n = 0;
    const CAc2Row* rows = Ac2Rows(n);
    RequestAHPAbort(kAHPAbortUser);
    tagAcBoxContext context;
    for (int i = 0; i < n; ++i) EXPECT_EQ(s.ahp.RunAc2Place(i, &context), -1) << rows[i].pszPlace;
    EXPECT_EQ(s.ahp.AC_Correction2nd(&context), 0);
}

// Every row with every result the driver tests: YES, NO, its special code, a result the row
// does not list, -1 and -2.
TEST(AutoHPAcChart2, EveryRowLeadsWhereTheTableSaysForEachResult) {
    int n = 0;
    const CAc2Row* rows = Ac2Rows(n);
    Ac2ScriptObject s;
    for (int i = 0; i < n; ++i) {
        const CAc2Row& row = rows[i];
        std::vector<std::pair<int, const char*>> cases = {{1, row.pszYes}, {0, row.pszNo}, {99, row.pszOther}};
        if (row.special.pszNext) cases.emplace_back(row.special.nResult, row.special.pszNext);
        for (auto [answer, next] : cases) {
            SCOPED_TRACE(std::string(row.pszPlace) + " answers " + std::to_string(answer));
            const Ac2Walk w = Ac2Run(s, row.pszPlace, {{row.pszPlace, answer}});
            if (!next) {
                EXPECT_EQ(w.result, 1);
                EXPECT_EQ(w.visited.size(), 1u);
            } else {
                ASSERT_EQ(w.visited.size(), 2u);
                EXPECT_EQ(w.visited[1], next);
                EXPECT_EQ(w.result, 0);  // the next place's -2
            }
        }
        for (int answer : {-1, -2}) {
            const Ac2Walk w = Ac2Run(s, row.pszPlace, {{row.pszPlace, answer}});
            EXPECT_EQ(w.result, 0) << row.pszPlace;
            EXPECT_EQ(w.visited.size(), 1u) << row.pszPlace;
        }
    }
}

// Runs through the chart as drawn: the entries of a main target, the cycles back through box 3
// and the ends.
TEST(AutoHPAcChart2, ChartRunsEndAndCycleAsDrawn) {
    struct Case {
        const char* what;
        const char* from;
        std::vector<std::pair<std::string, int>> answers;
        std::vector<std::string> places;
        int result;
    };
    const std::vector<Case> cases = {
        {"box 3 YES on its first entry", "init", {{"init", 1}, {"2", 1}, {"3 (first entry)", 1}},
         {"init", "2", "3 (first entry)"}, 1},
        {"main target done at once", "init", {{"init", 23}, {"CI", 2}}, {"init", "CI"}, 1},
        {"main target in layer 0", "init", {{"init", 23}, {"CI", 17}}, {"init", "CI"}, 1},
        {"main target in a later layer", "init", {{"init", 23}, {"CI", 18}, {"6b", 0}, {"7", 1}, {"9", 0}, {"9a", 0}},
         {"init", "CI", "6b", "7", "9", "9a", "10"}, 0},
        {"input power into SSt", "5", {{"5", 0}, {"A2L-1", 1}, {"6 Note1 (first entry)", 19}},
         {"5", "A2L-1", "6 Note1 (first entry)"}, 1},
        {"kept change on A-4 back to A02", "step A-4",
         {{"step A-4", 1}, {"3 (second entry)", 0}, {"A02", 19}, {"16", 1}},
         {"step A-4", "3 (second entry)", "A02", "16"}, 1},
        {"kept change on A2L-11a back to A2L-8", "step A2L-11a", {{"step A2L-11a", 1}, {"3 (third entry)", 0}},
         {"step A2L-11a", "3 (third entry)", "A2L-8"}, 0},
        {"a change on the SS00 side back to box 6", "step 6b2", {{"step 6b2", 1}, {"3 (fourth entry)", 0}, {"6", 1}},
         {"step 6b2", "3 (fourth entry)", "6", "2a"}, 0},
        {"box 2a back to the main target's entry", "2a", {{"2a", 1}, {"CI", 18}}, {"2a", "CI", "6b"}, 0},
        {"a negative energy in the total-error check", "step 12 (entry A)", {{"step 12 (entry A)", 3}},
         {"step 12 (entry A)"}, 1},
        {"box 12b without a box 12b value", "12b", {{"12b", 7}, {"step B2L-3a", 1}}, {"12b", "step B2L-3a", "14"}, 0},
        {"box 16 aborted", "16", {{"16", -1}}, {"16"}, 0},
    };
    for (const Case& c : cases) {
        Ac2ScriptObject s;
        const Ac2Walk w = Ac2Run(s, c.from, c.answers);
        EXPECT_EQ(w.result, c.result) << c.what;
        EXPECT_EQ(w.visited, c.places) << c.what;
    }
}

namespace {

// The real chart on the fixture, the first-layer boxes it wraps answered as the test says
// (they belong to the first-layer chart) and the dominant paths of box 10 and A2L-1 given.
class CAc2RealAHP : public kvtest::CStepAHP {
public:
    std::vector<std::string> places;
    std::map<std::string, int> firstLayer;  // box name -> answer; box 16 answers 1
    std::vector<std::vector<const char*>> paths;  // one rank per list, the input marker after it
    int nLayer = 1;
    int RunAc2Place(int nRow, tagAcBoxContext* p) override {
        int n = 0;
        places.push_back(Ac2Rows(n)[nRow].pszPlace);
        return CAutoHP::RunAc2Place(nRow, p);
    }
    int Answer(const char* name) {
        const auto it = firstLayer.find(name);
        return it == firstLayer.end() ? -2 : it->second;
    }
    int AC1_BOX_15(tagAcBoxContext*) override { return Answer("15"); }
    int AC1_BOX_16(tagAcBoxContext*) override { return firstLayer.count("16") ? Answer("16") : 1; }
    int GetLayerIndex(LPCTSTR) override { return nLayer; }
    CHSEADominantPathData* CalcCheckPaths(CHSEAResultData*, LPCTSTR lpszName) override {
        if (paths.empty()) return nullptr;
        auto* p = new CHSEADominantPathData(lpszName, 3, static_cast<int>(paths.size()), nullptr);
        for (std::size_t r = 0; r < paths.size(); ++r) {
            for (const char* name : paths[r]) p->AddNode(m_nFreqIndex, static_cast<int>(r), name, 1.0);
            p->AddMarker(m_nFreqIndex, static_cast<int>(r), DP_MARKER_INPUT, 1.0);
        }
        return p;
    }
};

// Bound to the result of the acoustic source C1, with the structure group P-L, P-R and the
// acoustic group C1, so that the total-error checks weigh all three sources.
struct Ac2Real : kvtest::CAHPStepObjectT<CAHPFixture, CAc2RealAHP> {
    Ac2Real() {
        ahp.BindResult(ahp.m_resultData, f.resultC1);
        ahp.m_mer.SetResultData(f.resultC1);
        kvtest::SetRunSourceGroups(ahp);
    }
    // Every direct and global CLF of the model at the band.
    std::vector<double> Clfs() {
        std::vector<double> v = Matrix();
        for (const char* a : {"C1-", "C2-", "C3-", "W1-C-F"})
            for (const char* b : {"C1-", "C2-", "C3-", "W1-C-F"}) v.push_back(GClf(a, b));
        return v;
    }
    // Runs the chart from a place; the places run are in ahp.places.
    int RunFrom(tagAcBoxContext& context, const char* pszPlace) {
        ahp.places.clear();
        return ahp.RunAc2Chart(&context, Ac2RowIndex(pszPlace));
    }
};

}  // namespace

// Step 54 lowers the global CLF SS00->SSt only when there is one of at least 1.1e-20, and keeps
// it only when the total error falls: lowering C1->C3 raises the error of C3 under C1.
TEST(AutoHPAcChart2, Step54GoesToBox16UnlessItKeepsALoweredGlobalClf) {
    struct Case {
        const char* what;
        const char* ss00;
        double global;  // a global CLF C1->C2 given first (0: none)
        std::vector<std::string> lines;
    } cases[] = {
        {"no global CLF", "C1", 0.0, {"(54)S2\tgoto NO"}},
        {"a global CLF below 1.1e-20", "C1", 1e-20, {"(54)S2\tCLF_g_SS00_SSt=1.000000e-020", "(54)S2\tgoto NO"}},
        {"a lowering that does not lower the total error", "C1", 0.0,
         {"(54)S2\tgoto YES", "(56)S2\tCLF_g_new_SS00_SSt=1.600000e-005", "(TEI7)\tConflict", "(32b)S2\tgoto YES"}},
    };
    for (const Case& c : cases) {
        Ac2Real s;
        if (c.global > 0) CAHPFixture::SetGlobalClf(s.f.hybrid, "C1-", "C2-", c.global, c.global);
        tagAcBoxContext context;
        context.SS00 = c.ss00;
        context.SSt = std::strcmp(c.what, "a lowering that does not lower the total error") == 0 ? "C3" : "C2";
        const std::vector<double> before = s.Clfs();
        const std::size_t mark = s.Mark();
        EXPECT_EQ(s.RunFrom(context, "step 54"), 1) << c.what;
        EXPECT_EQ(s.ahp.places, (std::vector<std::string>{"step 54", "16"})) << c.what;
        EXPECT_EQ(s.Clfs(), before) << c.what;
        const Ac2Lines lines = s.LinesFrom(mark);
        for (const std::string& l : c.lines) EXPECT_TRUE(Ac2Has(lines, l)) << c.what << ": " << l;
    }
}

// Step 7b1 needs SS1 and SSt connected in the model: C1 and C3 are joined only through a global
// CLF. Connected, entry A lowers the larger of the two CLFs and entry B the direct one.
TEST(AutoHPAcChart2, Step7b1GoesToBox16ForAPairThatIsNotConnectedAndStep12PicksItsClf) {
    {
        Ac2Real s;
        tagAcBoxContext context;
        context.SS1 = "C1";
        context.SSt = "C3";
        const std::vector<double> before = s.Clfs();
        for (const char* entry : {"step 7b1 (entry A)", "step 7b1 (entry B)"}) {
            const std::size_t mark = s.Mark();
            EXPECT_EQ(s.RunFrom(context, entry), 1);
            EXPECT_EQ(s.ahp.places, (std::vector<std::string>{entry, "16"}));
            EXPECT_EQ(s.LinesFrom(mark).front(), "(7b1)\tgoto NO");
        }
        EXPECT_EQ(s.Clfs(), before);
    }
    for (const auto& [entry, want] : std::vector<std::pair<std::string, std::string>>{
             {"step 7b1 (entry A)", "(12)\tCLF_g_new_SS1_SSt=4.000000e-004"},
             {"step 7b1 (entry B)", "(12)\tCLF_d_new_SS1_SSt=8.000000e-005"}}) {
        Ac2Real s;
        CAHPFixture::SetGlobalClf(s.f.hybrid, "C1-", "C2-", 5e-4, 5e-4);
        tagAcBoxContext context;
        context.SS1 = "C1";
        context.SSt = "C2";
        const std::size_t mark = s.Mark();
        s.RunFrom(context, entry.c_str());
        ASSERT_GE(s.ahp.places.size(), 2u);
        EXPECT_EQ(s.ahp.places[1], entry == "step 7b1 (entry A)" ? "step 12 (entry A)" : "step 12 (entry B)");
        const Ac2Lines lines = s.LinesFrom(mark);
        EXPECT_EQ(lines.front(), "(7b1)\tgoto YES");
        EXPECT_TRUE(Ac2Has(lines, want)) << entry;
        // C1 is acoustic and C2 no structure: neither check of the pair applies.
        EXPECT_TRUE(Ac2Has(lines, "(12c)\tgoto NO"));
        EXPECT_TRUE(Ac2Has(lines, "(12a)\tgoto NO"));
    }
}

// Box 9 takes |error of SS1| <= 1 dB as met, box 14 an error above -SrcTargetValue.
TEST(AutoHPAcChart2, Box9AndBox14AtTheirBoundaries) {
    Ac2Real s;
    tagAcBoxContext context;
    context.SS0 = "C1";
    context.SS1 = "C2";
    // |error of C2| exactly 1 dB, from above and from below.
    for (double want : {-1.0, 1.0}) {
        ASSERT_GT(kvtest::SetMeasuredError(s.f, s.ahp.m_mer, "C1", "C2", want), 0.0) << want;
        EXPECT_EQ(s.ahp.AC2_BOX_9(&context), 1) << want;
        EXPECT_EQ(s.Lines().back(), "(9)\tgoto YES");
        EXPECT_EQ(context.arrResultData.size(), 3u);
    }
    // The next larger ratio puts the error below -1 dB.
    double er = kvtest::SetMeasuredError(s.f, s.ahp.m_mer, "C1", "C2", -1.0);
    ASSERT_GT(er, 0.0);
    for (int i = 0; i < 64 && s.ahp.m_mer.GetMERError("C2") >= -1.0; ++i)
        s.f.MeasuredEnergyRatio("C1", "C2", er = std::nextafter(er, 1e300));
    ASSERT_LT(s.ahp.m_mer.GetMERError("C2"), -1.0);
    EXPECT_EQ(s.ahp.AC2_BOX_9(&context), 0);

    const double e = s.ahp.m_mer.GetMERError("C2");
    context.SrcTargetValue = -e;
    EXPECT_EQ(s.ahp.AC2_BOX_14(&context), 0);
    context.SrcTargetValue = std::nextafter(-e, 1e9);
    EXPECT_EQ(s.ahp.AC2_BOX_14(&context), 1);

    context.SS1 = "NoSuch";
    EXPECT_EQ(s.ahp.AC2_BOX_9(&context), -2);
    EXPECT_EQ(s.ahp.AC2_BOX_14(&context), -2);
    EXPECT_EQ(s.Lines().back(), "(14)\texception occurs");
}

// A step whose value an earlier box did not set takes the exception path: nothing is applied.
TEST(AutoHPAcChart2, StepsWithAnUnsetClfReportAnExceptionAndChangeNothing) {
    struct Case {
        const char* place;
        const char* line;
    } cases[] = {
        {"step A-4", "(A-4)\texception occurs"},
        {"step A2L-11a", "(A2L-11a)\texception occurs"},
        {"step B2L-3a", "(B2L-3a)\texception occurs"},
        {"step C2L-8a", "(C2L-8a)\texception occurs"},
    };
    for (const Case& c : cases) {
        Ac2Real s;
        tagAcBoxContext context;
        context.SS0 = "C1";
        context.SS1 = "C1";
        context.SS2 = "W1-C";
        context.SS3 = "C2";
        context.SSt = "C2";
        const int nLogs = s.UpdateCount();
        EXPECT_EQ(s.RunFrom(context, c.place), 0) << c.place;
        EXPECT_EQ(s.Lines().back(), c.line);
        EXPECT_EQ(s.UpdateCount(), nLogs) << c.place;
        EXPECT_EQ(context.lstPairVal.GetSize(), 0) << c.place;
    }
}

// Box 12b and the change step after it: the direct CLF SS2->SS1 lowered by 0.8 goes into the
// model as one update, whatever the update did box 14 follows.
TEST(AutoHPAcChart2, Box12bLowersTheDirectClfThatStepB2L3aApplies) {
    Ac2Real s;
    tagAcBoxContext context;
    context.SS0 = "C1";
    context.SS1 = "C2";
    context.SS2 = "W1-C";
    const double d = s.ahp.m_resultData.GetDClf("W1-C", "C2");
    ASSERT_GT(d, 0);
    const int nLogs = s.UpdateCount();
    const std::size_t mark = s.Mark();
    // Box 14: the error of C2 under C1 stays far below -3 dB, box 16.
    EXPECT_EQ(s.RunFrom(context, "12b"), 1);
    EXPECT_EQ(s.ahp.places, (std::vector<std::string>{"12b", "step B2L-3a", "14", "16"}));
    EXPECT_DOUBLE_EQ(context.CLF_d_SS2_SS1, d);
    EXPECT_DOUBLE_EQ(context.CLF_d_new_SS2_SS1, 0.8 * d);
    EXPECT_EQ(s.UpdateCount(), nLogs + 1);
    EXPECT_NEAR(s.DClf("W1-C-F", "C2-"), 0.8 * d, 1e-15 * d);
    const Ac2Lines lines = s.LinesFrom(mark);
    EXPECT_TRUE(Ac2Has(lines, "(B2L-3a)\tgoto NO"));
    EXPECT_TRUE(Ac2Has(lines, "(B2L-4)\tgoto NO"));  // W1-C is no acoustic subsystem

    // Connected without a CLF (0 in the loss-factor matrix): no value to lower.
    CHSEAMatrixFunction* M = s.f.hybrid->GetEtaMatrix(FALSE);
    CHSEASubsystemTable* pNames = s.f.hybrid->GetSubsystemTable();
    const int r = pNames->Find("W1-C-F"), c = pNames->Find("C2-");
    ASSERT_TRUE(M && r >= 0 && c >= 0);
    *M->GetValuePtr(s.ahp.m_nFreqIndex, r, c) = 0.0;
    *M->GetValuePtr(s.ahp.m_nFreqIndex, c, r) = 0.0;
    ASSERT_EQ(s.ahp.m_resultData.GetDClf("W1-C", "C2"), 0.0);
    EXPECT_EQ(s.ahp.AC2_BOX_12b(&context), -2);
    EXPECT_EQ(context.CLF_d_new_SS2_SS1, kAcClfUnset);
    EXPECT_EQ(s.Lines().back(), "(12)\texception occurs");

    // Not connected: 19 and both slots unset.
    context.SS2 = "P-R";
    EXPECT_EQ(s.ahp.AC2_BOX_12b(&context), 19);
    EXPECT_EQ(context.CLF_d_SS2_SS1, kAcClfUnset);
    EXPECT_EQ(context.CLF_d_new_SS2_SS1, kAcClfUnset);
    EXPECT_EQ(s.Lines().back(), "(12)\tSS2 and SS1 not connected");
}

// The C2L changes wait in the context's list: box C2L-7 and step C2L-8a put their pairs there
// and the C2L check weighs them over the run's results and empties the list.
TEST(AutoHPAcChart2, TheC2LCheckAppliesTheCollectedPairsAndUndoesThemWhenTheTotalDoesNotFall) {
    Ac2Real s;
    tagAcBoxContext context;
    context.SS0 = "C1";
    context.SSt = "C3";
    context.SS1 = "W1-C";
    context.SS3 = "C1";
    context.SS4 = "C2";
    EXPECT_EQ(s.ahp.RunAc2Place(Ac2RowIndex("C2L-7"), &context), 1);
    EXPECT_EQ(context.lstPairVal.GetSize(), 1);
    EXPECT_DOUBLE_EQ(context.lstPairVal.GetValue("C1", "C2", s.ahp.m_nFreqIndex, 0), 0.8e-4);
    context.CLF_d_new_SS3_SS1 = 4.8e-5;
    EXPECT_EQ(s.ahp.AC2_STEP_C2L08a(&context), 1);
    EXPECT_EQ(context.lstPairVal.GetSize(), 2);
    const std::vector<double> before = s.Clfs();
    const std::size_t mark = s.Mark();
    // Lowering both raises the error of C3 under C1 (-38 dB): taken back, box 16.
    EXPECT_EQ(s.RunFrom(context, "C2L check"), 1);
    EXPECT_EQ(s.ahp.places, (std::vector<std::string>{"C2L check", "16"}));
    EXPECT_EQ(context.lstPairVal.GetSize(), 0);
    EXPECT_EQ(s.Clfs(), before);
    const Ac2Lines lines = s.LinesFrom(mark);
    EXPECT_TRUE(Ac2Has(lines, "(TEI7)\tConflict"));
    EXPECT_EQ(lines.back(), "(32b)S2\tgoto YES");
}

// Box 6 Note1 on the first dominant path into SSt; box 10 and box A2L-1 take the first head
// that is not the subsystem itself.
TEST(AutoHPAcChart2, PathBoxesReadTheFirstDominantPath) {
    Ac2Real s;
    s.ahp.m_nSrcSide = CGfxUtil::GetSide("C2");
    tagAcBoxContext context;
    context.SS0 = "C1";
    context.SSt = "C3";
    EXPECT_EQ(s.ahp.AC2_BOX_6Note1(&context), -2);  // no paths held

    // DP1 of the paths given starts at the subsystem named first; the input marker ends it.
    s.ahp.paths = {{"C3-", "W2-C-S"}, {"C2-", "W2-C-S"}};
    EXPECT_EQ(s.ahp.AC2_BOX_A2L1(&context), 1);
    EXPECT_EQ(context.SS1, "C2");
    EXPECT_EQ(s.ahp.AC2_BOX_6Note1(&context), 0);
    EXPECT_EQ(s.Lines().back(), "(6a)\tgo to NO");

    // A path that starts at the input power: 19, which the chart's first entry does not list.
    auto* pInput = new CHSEADominantPathData("C3", 3, 1, nullptr);
    pInput->AddMarker(s.ahp.m_nFreqIndex, 0, DP_MARKER_INPUT, 1.0);
    context.DpSSt.SetPowerContribution(pInput);
    EXPECT_EQ(s.ahp.AC2_BOX_6Note1(&context), 19);
    EXPECT_EQ(s.Lines().back(), "(6a)\tSSt DP1=Inpurt Power");
    EXPECT_EQ(s.RunFrom(context, "6 Note1 (first entry)"), 1);
    EXPECT_EQ(s.ahp.places.size(), 1u);

    // A loop at the end of DP1: YES.
    auto* pLoop = new CHSEADominantPathData("C3", 3, 1, nullptr);
    pLoop->AddNode(s.ahp.m_nFreqIndex, 0, "C2-", 1.0);
    pLoop->AddMarker(s.ahp.m_nFreqIndex, 0, DP_MARKER_LOOP, 1.0);
    context.DpSSt.SetPowerContribution(pLoop);
    EXPECT_EQ(s.ahp.AC2_BOX_6Note1(&context), 1);

    // Box 10: a structural SS2 answers 19 and the chart goes to box 16.
    context.SS1 = "C2";
    s.ahp.paths = {{"C2-", "C1-"}, {"W1-C-F", "C1-"}};
    EXPECT_EQ(s.RunFrom(context, "10"), 1);
    EXPECT_EQ(s.ahp.places, (std::vector<std::string>{"10", "16"}));
    EXPECT_EQ(context.SS2, "W1-C");
    EXPECT_NE(context.DpSS1.GetDominantPathData(), nullptr);
    s.ahp.paths = {{"C1-", "W1-C-F"}};
    EXPECT_EQ(s.ahp.AC2_BOX_10(&context), 1);
    EXPECT_EQ(context.SS2, "C1");
    s.ahp.paths.clear();
    EXPECT_EQ(s.ahp.AC2_BOX_10(&context), -2);
    EXPECT_EQ(context.DpSS1.GetDominantPathData(), nullptr);
}

// Boxes that weigh the other sources: 7c and 7d over the structure sources, A2L-2 and B2L-1
// over the CLFs that the band's updates lowered or raised.
TEST(AutoHPAcChart2, SourceBoxesWeighTheStructureSourcesAndTheChangedClfs) {
    Ac2Real s;
    s.ahp.m_mapTargetValue["P-L-F"] = 1.0;
    tagAcBoxContext context;
    context.SS0 = "C1";
    context.SSt = "C3";
    // No structure source has a measured ratio to C3.
    EXPECT_EQ(s.ahp.AC2_BOX_7c(&context), 0);
    EXPECT_EQ(s.ahp.AC2_BOX_7d(&context), 1);
    // C1 is measured from P-L; its error there is far below -1 dB.
    context.SSt = "C1";
    EXPECT_EQ(s.ahp.AC2_BOX_7c(&context), 1);
    // The structure sources' errors of C1 against their target values (P-L 1, P-R 3).
    bool bFlagged = false;
    const std::vector<std::pair<CHSEAResultData*, double>> sources = {{s.f.resultPL, 1.0}, {s.f.resultPR, 3.0}};
    for (const auto& [p, tv] : sources) {
        CAHPMER mer;
        mer.SetFreqIndex(s.ahp.m_nFreqIndex);
        mer.SetResultData(p);
        const double err = mer.GetMERError("C1");
        ASSERT_NE(err, kAcClfUnset);
        bFlagged = bFlagged || err <= -tv;
    }
    EXPECT_EQ(s.ahp.AC2_BOX_7d(&context), bFlagged ? 0 : 1);

    context.SSt = "C3";
    context.SS1 = "C2";
    context.SS2 = "W1-C";
    EXPECT_EQ(s.ahp.AC2_BOX_A2L2(&context), 0);  // C1 is the only acoustic source: SS0 itself
    EXPECT_EQ(s.ahp.AC2_BOX_B2L1(&context), 0);
    s.ahp.m_lstClfUpDown.SetClf("W1-C", "C2", 1e-3, 2e-3);
    EXPECT_EQ(s.ahp.AC2_BOX_B2L1(&context), 1);
    EXPECT_EQ(s.Lines().back(), "(B2L-1)\tgo to YES");
    s.ahp.m_lstClfUpDown.SetClf("W1-C", "C2", 1e-3, 5e-4);
    EXPECT_EQ(s.ahp.AC2_BOX_B2L1(&context), 0);
}

// Box 27 in its S1 form: YES when the safe maximum of the pair is the CLF the search ended at.
TEST(AutoHPAcChart2, Box27S1ComparesTheSafeMaximumWithTheGivenClf) {
    Ac2Real s;
    CHSEAResultData* rd = s.f.resultC1;
    const double safe = s.ahp.GetSafeMaxClf("C1", "C2", s.ahp.m_nFreqIndex);
    EXPECT_EQ(s.ahp.AC_BOX_27S1(rd, "C1", "C2", safe), 1);
    EXPECT_EQ(s.Lines().back(), "(27)S1\tgo to YES");
    EXPECT_EQ(s.ahp.AC_BOX_27S1(rd, "C1", "C2", safe + 1e-9), 0);
    // An unset maximum matches nothing, also a pair without a safe maximum.
    EXPECT_EQ(s.ahp.AC_BOX_27S1(rd, "C1", "C2", kAcClfUnset), 0);
    const std::size_t mark = s.Mark();
    EXPECT_EQ(s.ahp.AC_BOX_27S1(nullptr, "C1", "C2", safe), -2);
    EXPECT_EQ(s.ahp.AC_BOX_27S1(rd, "", "C2", safe), -2);
    EXPECT_TRUE(s.LinesFrom(mark).empty());
    RequestAHPAbort(kAHPAbortUser);
    EXPECT_EQ(s.ahp.AC_BOX_27S1(rd, "C1", "C2", safe), -1);
}

// Boxes 33 and 60 weigh the errors of SSt under the sources against the spread alpha.
TEST(AutoHPAcChart2, ErrorSpreadBoxesJudgeTheOtherSources) {
    Ac2Real s;
    tagAcBoxContext context;
    context.SS0 = "C1";
    context.SSt = "C1";
    EXPECT_EQ(s.ahp.AC2_BOX_33(&context), -2);
    EXPECT_EQ(s.Lines().back(), "(33)S2\texception occurs");
    std::vector<double> errors;
    for (CHSEAResultData* p : {s.f.resultPL, s.f.resultPR, s.f.resultC1}) {
        CAHPMER mer;
        mer.SetFreqIndex(s.ahp.m_nFreqIndex);
        mer.SetResultData(p);
        errors.push_back(mer.GetMERError("C1"));
    }
    ASSERT_EQ(errors[2], 0.0);  // the source against itself
    const double mx = *std::max_element(errors.begin(), errors.end());
    const double mn = *std::min_element(errors.begin(), errors.end());
    const double alpha = std::fabs(mx - mn) > 6.0 ? 0.5 * std::fabs(mx - mn) : 3.0;
    context.arrResultData = {s.f.resultPL, s.f.resultPR, s.f.resultC1};
    const bool bHigh = errors[0] >= alpha || errors[1] >= alpha;
    const bool bLow = errors[0] < -alpha || errors[1] < -alpha;
    EXPECT_EQ(s.ahp.AC2_BOX_33(&context), bHigh ? 0 : 1);
    EXPECT_EQ(s.ahp.AC2_BOX_6b1(&context), bLow ? 0 : 1);
    const Ac2Lines lines = s.Lines();
    CString want;
    want.Format("(60)S2\tAlpha=%e\tMax Err=%e\tMin Err=%e\tTarget Value=%e", alpha, mx, mn, 3.0);
    EXPECT_TRUE(Ac2Has(lines, want.str()));
}

// The unreached global step G1 does not judge an error it cannot read.
TEST(AutoHPAcChart2, TheGlobalStepG1TakesItsExceptionPathForAMissingError) {
    Ac2Real s;
    s.ahp.m_mer.SetResultData(s.f.resultPL);  // C3 is not measured from P-L
    ASSERT_EQ(s.ahp.m_mer.GetMERError("C3"), kAcClfUnset);
    tagAcBoxContext context;
    context.SS00 = "C1";
    context.SSt = "C3";
    EXPECT_EQ(s.ahp.AC2_G1(&context), -2);
    EXPECT_EQ(s.Lines().back(), "(3)S2\texception occurs");
}

// The checks of a pair in the steps: SkipClfStep for a main target into a structure, the safe
// maximum (UPDATE_CLF12) for an acoustic subsystem into a structure; step A2L-11a's second test
// looks at SSt alone.
TEST(AutoHPAcChart2, StepsCheckTheirPairByTheKindsOfItsSubsystems) {
    struct Case {
        const char* step;
        const char* a;  // SS1 (A-4) or SS2 (A2L-11a)
        const char* b;  // SSt
        std::vector<std::string> lines;
    } cases[] = {
        {"step A-4", "C3", "W2-C", {"(A-4aa)\tgoto YES"}},
        {"step A-4", "C2", "W2-C", {"(A-4aa)\tgoto NO", "(A-4a)\tgoto YES", "-> UPDATE_CLF12"}},
        {"step A-4", "W2-C", "C3", {"(A-4aa)\tgoto NO", "(A-4a)\tgoto NO"}},
        {"step A2L-11a", "C3", "W2-C", {"(A2L-11a)\tgoto YES"}},
        {"step A2L-11a", "W1-C", "W2-C", {"(A2L-11a)\tgoto NO", "(A2L-12)\tgoto YES", "-> UPDATE_CLF12"}},
        {"step A2L-11a", "C2", "C3", {"(A2L-11a)\tgoto NO", "(A2L-12)\tgoto NO"}},
    };
    for (const Case& c : cases) {
        Ac2Real s;
        tagAcBoxContext context;
        context.SS0 = "C1";
        context.SSt = c.b;
        (std::strcmp(c.step, "step A-4") == 0 ? context.SS1 : context.SS2) = c.a;
        context.CLF_d_new_SS1_SSt = context.CLF_d_new_SS2_SSt = 1e-4;
        const std::size_t mark = s.Mark();
        s.RunFrom(context, c.step);
        const Ac2Lines lines = s.LinesFrom(mark);
        for (const std::string& l : c.lines) EXPECT_TRUE(Ac2Has(lines, l)) << c.step << " " << c.a << ": " << l;
        // The trial weighs the list in every case.
        EXPECT_TRUE(Ac2Has(lines, "-> TotalErrorImprovement")) << c.step << " " << c.a;
        EXPECT_EQ(Ac2Has(lines, "-> UPDATE_CLF12"), c.lines.back() == "-> UPDATE_CLF12") << c.step << " " << c.a;
    }
}
