// The structure stage's candidate charts and the up-correction charts, called directly on the
// fixture project (band 1000 Hz, main target C3) with the source chosen per test; the other-
// source check is answered by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "solver/GClfData.h"
#include "support/AutoHPCheckFixture.h"

using kvtest::CHybridFixture;

namespace {

using Lines = std::vector<std::string>;

class CChartAHP : public kvtest::CCheckAHP {
public:
    using kvtest::CCheckAHP::CCheckAHP;
    int nOtherSrcAnswer = 1;
    int nOtherSrcCalls = 0;
    int CheckOtherSrcErrors(LPCTSTR, LPCTSTR, LPCTSTR, LPCTSTR) override {
        ++nOtherSrcCalls;
        return nOtherSrcAnswer;
    }
    // The calls of the hand-over charts, recorded and answered (-1: run the chart).
    std::vector<std::string> handed;
    int nFunc17 = -1, nFunc17a = -1, nFuncB4 = -1;
    int Func17(LPCTSTR s, double t) override { return Hand("Func17", nFunc17) ? nFunc17 : CCheckAHP::Func17(s, t); }
    int Func17a(LPCTSTR s, double t) override { return Hand("Func17a", nFunc17a) ? nFunc17a : CCheckAHP::Func17a(s, t); }
    int FuncB4(LPCTSTR n, LPCTSTR s, double t) override { return Hand("FuncB4", nFuncB4) ? nFuncB4 : CCheckAHP::FuncB4(n, s, t); }

private:
    bool Hand(const char* name, int nAnswer) {
        handed.emplace_back(name);
        return nAnswer >= 0;
    }
};

struct CChartObject : kvtest::CAHPStepObjectT<kvtest::CAHPFixture, CChartAHP> {
    // Makes the source of the result the current one.
    explicit CChartObject(int nSource = 0) { Source(nSource); }
    void Source(int nSource) {
        ahp.m_nGroup = nSource;
        ahp.m_mer.SetResultData(ahp.m_arrResultData[static_cast<std::size_t>(nSource)]);
        ahp.BindResult(ahp.m_resultData, ahp.m_arrResultData[static_cast<std::size_t>(nSource)]);
        ahp.m_ssStatus.Create(static_cast<int>(ahp.m_arrResultData.size()), &ahp.m_tblWorkSS);
        ahp.m_ssStatus.Fill(0);
        ahp.m_ssStatus.m_nCurrentRow = nSource;
    }
    // The model's global CLF a to b (full names) of the fixture, set to the value at the band.
    void SetGClf(const char* a, const char* b, double v, int nKind = 83) {
        CHSEAClfFunction* pClf = f.hybrid->GetGClfData()->FindClf(a, b, nKind, nullptr, TRUE);
        if (!pClf) pClf = CHybridFixture::SetGlobalClf(f.hybrid, a, b, 0.0);
        *pClf->GetClfValuePtr(ahp.m_nFreqIndex, 0) = v;
    }
    double Err(int nSource, const char* name) {
        CAHPMER mer;
        mer.SetFreqIndex(ahp.m_nFreqIndex);
        mer.SetResultData(ahp.m_arrResultData[static_cast<std::size_t>(nSource)]);
        return mer.GetMERError(name);
    }
};

bool ChartHas(const Lines& lines, const std::string& line) { return kvtest::CheckHas(lines, line); }

}  // namespace

// ---- chart B2 -------------------------------------------------------------------------------------

TEST(AutoHPStructureCharts, B2TakesTheShortCutOnlyForAGlobalClfJustAboveAbsent) {
    struct Case {
        double g;
        const char* line;
    };
    for (const Case& c : {Case{1e-20, "(301)\tgoto YES"}, Case{9e-21, "(301)\tgoto NO"}, Case{1.1e-20, "(301)\tgoto NO"}}) {
        CChartObject s(2);  // source C1, which holds the global CLF C1 to C3
        s.SetGClf("C1-", "C3-", c.g);
        const int nUpdates = s.UpdateCount();
        const std::size_t n = s.Mark();
        // C1 and C3 have no direct CLF and no safe maximum: (303) finds them equal, (32) above it.
        EXPECT_EQ(s.ahp.FuncB2("C1", "C3", 0.5), 0) << c.g;
        const Lines lines = s.LinesFrom(n);
        EXPECT_TRUE(ChartHas(lines, c.line)) << c.g;
        EXPECT_EQ(ChartHas(lines, "(303)\tgoto YES"), c.g == 1e-20) << c.g;
        EXPECT_EQ(lines.back(), "<- FuncB2") << c.g;
        EXPECT_EQ(s.UpdateCount(), nUpdates) << c.g;
    }
}

TEST(AutoHPStructureCharts, B2HalvesTheGapWhileTheTargetStaysAboveItsMeasurement) {
    CChartObject s(2);
    s.SetGClf("C1-", "C3-", 1e-20);
    CHybridFixture::SetMaxClf(s.f.hybrid, "C1-", "C3-", 1.0);
    const int nUpdates = s.UpdateCount();
    const std::size_t n = s.Mark();
    EXPECT_EQ(s.ahp.FuncB2("C1", "C3", 0.5), 1);
    Lines updates;
    for (const std::string& l : s.LinesFrom(n))
        if (l.rfind("(30)\tUpdate", 0) == 0) updates.push_back(l);
    // 0.5, 0.25 and 0.125 of the gap of 1: the third brings C3 within 0.5 dB.
    EXPECT_EQ(updates, (Lines{"(30)\tUpdate CLF_g_SSn_SSt=5.000000e-001", "(30)\tUpdate CLF_g_SSn_SSt=2.500000e-001",
                              "(30)\tUpdate CLF_g_SSn_SSt=1.250000e-001"}));
    EXPECT_EQ(s.GClf("C1-", "C3-"), 0.125);
    EXPECT_LE(std::fabs(s.Err(2, "C3")), 0.5);
    EXPECT_EQ(s.UpdateCount(), nUpdates + 3);
}

// ---- chart 24 -------------------------------------------------------------------------------------

TEST(AutoHPStructureCharts, Func24AsksTheOtherSourcesThenChangesTheTargetOnce) {
    struct Case {
        const char* what;
        const char* SSn;
        const char* stacked;  // on the target stack before the call
        int result;
        std::vector<const char*> lines;
        bool corrected;
    };
    const std::vector<Case> cases = {
        // No other source measures W1-C: (251) decides on the measured MERs.
        {"no other source measures SSn", "W1-C", nullptr, 1, {"(25) go to YES(251)"}, false},
        // C1 sees C2 26.5 dB low; the errors of P-L and P-R are missing and pass at (26).
        {"a target change", "C2", nullptr, 0, {"(25) go to NO(26)", "(26) go to YES(27a)", "(27) Target change (new SSt=C2)"}, true},
        {"SSn already a target", "C2", "C2", 0, {"(27) SSt trace=C2", "(27) Cannot change the target"}, false},
        {"the main target", "C3", nullptr, 0, {"(27c)\tgoto YES", "(27)\tCannot change the target"}, false},
    };
    for (const Case& c : cases) {
        CChartObject s(0);
        if (c.stacked) s.ahp.m_lstTargetStack.AddTail(c.stacked);
        s.ahp.m_tblWork1.Add("W2-C");
        const std::size_t n = s.Mark();
        EXPECT_EQ(s.ahp.Func24(c.SSn, "C3", 0.5), c.result) << c.what;
        const Lines lines = s.LinesFrom(n);
        for (const char* l : c.lines) EXPECT_TRUE(ChartHas(lines, l)) << c.what << ": " << l;
        EXPECT_EQ(s.ahp.corrected, c.corrected ? Lines{"C2 0.5"} : Lines{}) << c.what;
        // The work tables come back as they were around the nested correction.
        ASSERT_EQ(s.ahp.m_tblWork1.GetCount(), 1) << c.what;
        EXPECT_EQ(s.ahp.m_tblWork1.GetName(0), "W2-C") << c.what;
        EXPECT_EQ(lines.back(), "<- Func24") << c.what;
    }
}

// ---- charts B3, B3a and B4 ------------------------------------------------------------------------

TEST(AutoHPStructureCharts, B3AndB4EndAtOnceWhereTheyCannotChangeAnything) {
    struct Case {
        const char* what;
        int (CAutoHP::*step)(LPCTSTR, LPCTSTR, double);
        const char* SSn;
        const char* line;
    };
    for (const Case& c : {Case{"B3 from a network", &CAutoHP::FuncB3, "P-L", "(35a)\tgoto YES"},
                          Case{"B3a from a network", &CAutoHP::FuncB3a, "P-L", "(35a) go to YES"},
                          Case{"B4 without a direct CLF to SSt", &CAutoHP::FuncB4, "F-C", "<- FuncB4"}}) {
        CChartObject s(0);
        const std::vector<double> before = s.Matrix();
        const std::size_t n = s.Mark();
        EXPECT_EQ((s.ahp.*c.step)(c.SSn, "C3", 0.5), 0) << c.what;
        EXPECT_TRUE(ChartHas(s.LinesFrom(n), c.line)) << c.what;
        EXPECT_EQ(s.Matrix(), before) << c.what;
        // Only the call of the test itself passes the recording of B4: nothing was handed over.
        EXPECT_EQ(s.ahp.handed, c.step == &CAutoHP::FuncB4 ? Lines{"FuncB4"} : Lines{}) << c.what;
    }
}

// ---- the up-correction charts ---------------------------------------------------------------------

TEST(AutoHPStructureCharts, Func3abCountsOnlyOtherSourcesThatMeasureTheTarget) {
    CChartObject s(0);
    EXPECT_EQ(s.ahp.Func3ab("W1-C"), 1);  // measured by no other source
    EXPECT_EQ(s.ahp.Func3ab("C1"), 0);    // P-R measures C1 and sees it 15 dB low
    s.Source(1);
    ASSERT_GT(s.Err(0, "C1"), -FLT_MAX);
    EXPECT_EQ(s.ahp.Func3ab("C1"), s.Err(0, "C1") > 0 ? 1 : 0);
}

TEST(AutoHPStructureCharts, FuncCAnswers20WhenTheOtherSourcesRefuse) {
    CChartObject s(2);
    s.ahp.nOtherSrcAnswer = 0;
    const std::vector<double> before = s.Matrix();
    const std::size_t n = s.Mark();
    EXPECT_EQ(s.ahp.FuncC("C3", 0.5), 20);
    EXPECT_EQ(s.ahp.nOtherSrcCalls, 1);
    EXPECT_TRUE(ChartHas(s.LinesFrom(n), "(33)\tgoto NO"));
    EXPECT_EQ(s.Matrix(), before);
}

TEST(AutoHPStructureCharts, Func17CountsAGlobalClfOfExactlyTheAbsentLimitAsPresent) {
    for (const auto& [g, result] : std::vector<std::pair<double, int>>{{9e-21, 1}, {8.9e-21, 0}}) {
        CChartObject s(2);
        s.SetGClf("C1-", "C3-", g);
        const std::vector<double> before = s.Matrix();
        const std::size_t n = s.Mark();
        // C1 to C3 has no safe maximum: a present CLF is handled without a change.
        EXPECT_EQ(s.ahp.Func17("C3", 0.5), result) << g;
        EXPECT_TRUE(ChartHas(s.LinesFrom(n), result ? "(17)\tgoto YES" : "(17)\tgoto NO")) << g;
        EXPECT_EQ(s.Matrix(), before) << g;
    }
}

TEST(AutoHPStructureCharts, SortByMERPutsTheLargestFirstAndLeavesEqualOnesInPlace) {
    CChartObject s(2);  // under C1: MER_exp of C1 0, C2 10.5, C3 16.5; P-L and P-R missing
    struct Case {
        Lines in, out;
    };
    for (const Case& c : {Case{{"C2", "C3", "C1"}, {"C3", "C2", "C1"}}, Case{{"C2", "P-L", "P-R"}, {"C2", "P-L", "P-R"}}}) {
        CHSEASubsystemTable t;
        for (const std::string& name : c.in) t.Add(name.c_str());
        EXPECT_EQ(s.ahp.SortByMER(t), 1);
        Lines got;
        for (int i = 0; i < t.GetCount(); ++i) got.push_back(t.GetName(i).GetString());
        EXPECT_EQ(got, c.out);
    }
}

TEST(AutoHPStructureCharts, Func17aStopsBeforeAnyChangeAtALoopedFirstPath) {
    // Under P-L, C3 is fed through W2-C, with which it is also coupled.
    CChartObject s(0);
    s.f.MeasuredEnergyRatio("P-L", "W2-C", 5.0);
    CHybridFixture::SetMaxClf(s.f.hybrid, "W2-C-S", "C3-", 1e-2);
    s.ahp.QueuePaths(s.f.resultPL, "C3-", {{{"W2-C-S", 4.0}, {"C2-", 4.0}, {"#input", 4.0}}, {{"C1-", 1.0}, {"#input", 1.0}}});
    CHSEASubsystemTable W;
    ASSERT_TRUE(s.ahp.Func113("C3", W));
    ASSERT_EQ(W.GetCount(), 1);  // W2-C heads a path of C3 and is coupled with it: once
    EXPECT_EQ(W.GetName(0), "W2-C");
    s.ahp.QueuePaths(s.f.resultPL, "W2-C-S", {{{"C2-", 3.0}, {"W2-C-S", 3.0}, {"#loop", 3.0}}});
    const std::vector<double> before = s.Matrix();
    const std::size_t n = s.Mark();
    EXPECT_EQ(s.ahp.Func17a("C3", 0.5), 1);
    const Lines lines = s.LinesFrom(n);
    EXPECT_TRUE(ChartHas(lines, "(113) DP SSn=W2-C"));
    EXPECT_FALSE(ChartHas(lines, "(113) DC SSn=W2-C"));
    EXPECT_TRUE(ChartHas(lines, "(113b) go to YES"));
    EXPECT_EQ(s.Matrix(), before);
}

TEST(AutoHPStructureCharts, B2EndsWhenTheHalvedGapIsNoClf) {
    // A safe maximum below the direct CLF leaves no gap: the new global CLF would be negative,
    // which the model refuses, and halving it again would be refused again.
    CChartObject s(2);
    s.SetGClf("C1-", "C3-", 1e-20);
    CHybridFixture::SetMaxClf(s.f.hybrid, "C1-", "C3-", 1e-6);
    ASSERT_EQ(s.ahp.m_updater.MakeDClfUpdate("C1", "C3", 2e-6, 1) != nullptr, true);
    const int nUpdates = s.UpdateCount();
    const std::vector<double> before = s.Matrix();
    const std::size_t n = s.Mark();
    EXPECT_EQ(s.ahp.FuncB2("C1", "C3", 0.5), 0);
    const Lines lines = s.LinesFrom(n);
    EXPECT_EQ(kvtest::CheckCount(lines, "(30)\tUpdate"), 1u);
    EXPECT_EQ(lines.back(), "<- FuncB2");
    EXPECT_EQ(s.UpdateCount(), nUpdates);
    EXPECT_EQ(s.Matrix(), before);
}

TEST(AutoHPStructureCharts, B3HandsOverToB4WhereB3aEnds) {
    // W2-C has no global CLF of kind 82 to a neighbour: (35) finds nothing to move.
    for (int bVariant : {0, 1}) {
        CChartObject s(0);
        s.ahp.nFuncB4 = 7;
        const std::vector<double> before = s.Matrix();
        const std::size_t n = s.Mark();
        const int nResult = bVariant ? s.ahp.FuncB3a("W2-C", "C3", 0.5) : s.ahp.FuncB3("W2-C", "C3", 0.5);
        EXPECT_EQ(nResult, bVariant ? 0 : 7) << bVariant;
        EXPECT_EQ(s.ahp.handed, bVariant ? Lines{} : Lines{"FuncB4"}) << bVariant;
        EXPECT_TRUE(ChartHas(s.LinesFrom(n), bVariant ? "(35) go to NO" : "(35)\tgoto NO")) << bVariant;
        EXPECT_EQ(s.Matrix(), before) << bVariant;
    }
}

// W2-C, fed from P-L, gives half of its direct CLF to C2 (which has a global CLF of kind 82 from
// it) to the one into C3: the chart's way past (40), with C3 the only neighbour without a global
// CLF and a safe maximum of its own.
struct CB3Object : CChartObject {
    explicit CB3Object(double dToC2) : CChartObject(0) {
        SetGClf("W2-C-S", "C2-", 1e-4, 82);
        CHybridFixture::SetMaxClf(f.hybrid, "W2-C-S", "C3-", 1e-2);
        if (!ahp.m_updater.MakeDClfUpdate("W2-C", "C2", dToC2, 1)) throw std::runtime_error("the CLF W2-C to C2 was refused");
    }
    double Sum(const char* a, const char* b) { return ahp.m_resultData.GetDClf(a, b) + ahp.m_resultData.GetGClf(a, b); }
};

TEST(AutoHPStructureCharts, B3TriesElevenFactorsWhileTheTrialLeavesNoIntrinsicLoss) {
    // A direct CLF to C2 of 0.03 leaves W2-C no intrinsic loss whatever the factor on C3's.
    CB3Object s(0.03);
    const std::vector<double> before = s.Matrix();
    const std::size_t n = s.Mark();
    s.ahp.FuncB3("W2-C", "C3", 0.5);
    const Lines lines = s.LinesFrom(n);
    ASSERT_TRUE(ChartHas(lines, "(40)\tgoto YES"));
    Lines alphas;
    for (const std::string& l : lines)
        if (l.rfind("(41)\tAlpha=", 0) == 0) alphas.push_back(l.substr(std::strlen("(41)\tAlpha=")));
    EXPECT_EQ(alphas, (Lines{"1.500000e+000", "1.450000e+000", "1.400000e+000", "1.350000e+000", "1.300000e+000",
                             "1.250000e+000", "1.200000e+000", "1.150000e+000", "1.100000e+000", "1.050000e+000",
                             "1.000000e+000"}));
    EXPECT_EQ(kvtest::CheckCount(lines, "(12)\tgoto Yes"), 11u);
    EXPECT_FALSE(ChartHas(lines, "(20)\tUpdate DCLF_SSn_SS3=1.500000e-002"));
    EXPECT_EQ(s.Matrix(), before);
}

TEST(AutoHPStructureCharts, B3ChecksEveryOtherSourceAlsoAfterOneThatFails) {
    // P-R sees C3 5 dB high, above its target value of 3: the check fails, and C1 is still shown.
    CB3Object s(4e-3);
    s.f.MeasuredEnergyRatio("P-R", "C3", 27.0);
    const double e0 = s.Err(1, "C3");
    s.f.MeasuredEnergyRatio("P-R", "C3", 270.0);
    const double k = s.Err(1, "C3") - e0;
    ASSERT_NEAR(std::fabs(k), 10.0, 1e-9);
    s.f.MeasuredEnergyRatio("P-R", "C3", 27.0 * std::pow(10.0, (5.0 - e0) / k));
    ASSERT_NEAR(s.Err(1, "C3"), 5.0, 1e-9);
    const std::size_t n = s.Mark();
    s.ahp.FuncB3("W2-C", "C3", 0.5);
    const Lines lines = s.LinesFrom(n);
    const auto failing = std::find(lines.begin(), lines.end(), "(33b)\tSS1(other src ss)=P-R");
    ASSERT_NE(failing, lines.end());
    const auto next = std::find(failing, lines.end(), "(33b)\tSS1(other src ss)=C1");
    const auto end = std::find(failing, lines.end(), "(33b)\tResult data loop end");
    EXPECT_LT(next, end);
    ASSERT_NE(end, lines.end());
    EXPECT_EQ(end[1], "(33b)\tgoto NO");
    EXPECT_TRUE(ChartHas(lines, "(41a)\tUndo Update (41)"));
}

TEST(AutoHPStructureCharts, B3MovesHalfOfTheCompetingClfIntoItsGlobalOneAndChecksTheOtherSourcesSigned) {
    // C1 sees C3 about 5 dB low: below its target value of 3, so it passes although |e| is 5.
    CB3Object s(4e-3);
    // The measured ratio is stored as a plain ratio; the error follows its level in dB, with the
    // sign found from two of them.
    s.f.MeasuredEnergyRatio("C1", "C3", 27.0);
    const double e0 = s.Err(2, "C3");
    s.f.MeasuredEnergyRatio("C1", "C3", 270.0);
    const double k = s.Err(2, "C3") - e0;
    ASSERT_NEAR(std::fabs(k), 10.0, 1e-9);
    s.f.MeasuredEnergyRatio("C1", "C3", 27.0 * std::pow(10.0, (-5.0 - e0) / k));
    ASSERT_NEAR(s.Err(2, "C3"), -5.0, 1e-9);
    const double dSum3 = s.Sum("W2-C", "C2");
    const double dToC3 = s.ahp.m_resultData.GetDClf("W2-C", "C3");
    const int nUpdates = s.UpdateCount();
    const std::size_t n = s.Mark();
    s.ahp.FuncB3("W2-C", "C3", 0.5);
    const Lines lines = s.LinesFrom(n);
    ASSERT_TRUE(ChartHas(lines, "(12)\tgoto NO"));
    EXPECT_TRUE(ChartHas(lines, "(20)\tUpdate DCLF_SSn_SS3=2.000000e-003"));
    EXPECT_TRUE(ChartHas(lines, "(33b)\tSS1(other src ss)=C1"));
    const auto err = std::find(lines.begin(), lines.end(), "(33b)\tSS1(other src ss)=C1");
    ASSERT_NE(err + 1, lines.end());
    ASSERT_EQ(err[1].rfind("(33b)\tSSt Error=", 0), 0u) << err[1];
    EXPECT_NEAR(std::stod(err[1].substr(std::strlen("(33b)\tSSt Error="))), -5.0, 0.1) << err[1];
    EXPECT_TRUE(ChartHas(lines, "(33b)\tgoto YES"));
    EXPECT_FALSE(ChartHas(lines, "(33b)\tgoto NO"));
    // (39) and (20) keep DCLF + GCLF W2-C to C2; the CLF into C3 rose by the first factor.
    EXPECT_NEAR(s.Sum("W2-C", "C2"), dSum3, 1e-15);
    EXPECT_DOUBLE_EQ(s.ahp.m_resultData.GetDClf("W2-C", "C2"), 2e-3);
    EXPECT_GT(s.ahp.m_resultData.GetDClf("W2-C", "C3"), dToC3);
    EXPECT_GT(s.UpdateCount(), nUpdates);
}

// The charts look at the subsystems the model links with a subsystem, in slave mode too: the
// modifier list decides which pairs may change (through their safe maxima), not which
// subsystems are looked at, and the names carry no wave signs either way.
TEST(AutoHPStructureCharts, TheChartsLookAtWhatTheModelLinksAlsoInSlaveMode) {
    Lines expected;
    for (int nSlave : {0, 1}) {
        CChartObject s(2);  // under C1
        if (nSlave) {
            s.ahp.SLAVE_MODE = 1;
            ASSERT_TRUE(s.ahp.InitProcess());
            s.ahp.SetBand(kvtest::CAHPFixture::kBand1000);
            s.Source(2);
        }
        CHSEASubsystemTable W;
        const std::size_t n = s.Mark();
        s.ahp.Func113("C2", W);
        Lines candidates;
        for (const std::string& l : s.LinesFrom(n))
            if (l.rfind("(113) [candidate2]", 0) == 0) candidates.push_back(l.substr(0, l.find(", CLF_exp")));
        if (nSlave) EXPECT_EQ(candidates, expected);
        else expected = candidates;
    }
    EXPECT_EQ(expected, (Lines{"(113) [candidate2] SSt DC(SSn)=W1-C", "(113) [candidate2] SSt DC(SSn)=W2-C",
                               "(113) [candidate2] SSt DC(SSn)=C1"}));
}

// A pair without a safe maximum (0: none known, or slave mode forbids the pair) gives no
// candidate: its CLF could not be raised, and a looped path of it would end the walk before
// the candidates that can.
TEST(AutoHPStructureCharts, Func113TakesNoCandidateWithoutASafeMaximum) {
    CChartObject s(0);
    s.f.MeasuredEnergyRatio("P-L", "W2-C", 5.0);
    s.ahp.QueuePaths(s.f.resultPL, "C3-", {{{"W2-C-S", 4.0}, {"C2-", 4.0}, {"#input", 4.0}}, {{"C1-", 1.0}, {"#input", 1.0}}});
    ASSERT_EQ(s.ahp.GetSafeMaxClf("W2-C", "C3", -1), 0.0);
    CHSEASubsystemTable W;
    const std::size_t n = s.Mark();
    EXPECT_FALSE(s.ahp.Func113("C3", W));
    EXPECT_EQ(W.GetCount(), 0);
    const Lines lines = s.LinesFrom(n);
    EXPECT_TRUE(ChartHas(lines, "(113) [candidate1] SSt DP(SSn)=W2-C, CLF_exp_SSn_SSt=" + kvtest::StepLogE(0.0)));
    EXPECT_FALSE(ChartHas(lines, "(113) DP SSn=W2-C"));
}
