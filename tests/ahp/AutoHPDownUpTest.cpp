// The down and up corrections of a structure target on the fixture project (band 1000 Hz): the
// lowering along the dominant path and its target change, the deeper-layer lowering and its
// global-CLF floor, the window under the other sources, the path step of the raise, the B-steps
// of the raise from the current source, the other-source lowering and the looped-path search.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GfxCalc.h"
#include "solver/GClfData.h"
#include "support/AHPRunSettings.h"
#include "support/AutoHPCheckFixture.h"

using kvtest::CAHPFixture;
using kvtest::CheckCount;
using kvtest::CheckHas;
using kvtest::CHybridFixture;

namespace {

using Lines = std::vector<std::string>;

// The process whose target changes, source changes and (when asked) lowering steps are
// recorded.
class CDownUpAHP : public kvtest::CCheckAHP {
public:
    using CCheckAHP::CCheckAHP;
    int nNestedResult = 1;
    std::vector<std::string> nested;  // "name stack-depth" per CorrectTargetSubsystem
    bool bRecordDowns = false;
    std::vector<std::string> downs;   // "DownCorrection name tv" or "DownCorrection2nd name tv"
    int CorrectTargetSubsystem(LPCTSTR lpszName, double) override {
        nested.push_back(std::string(lpszName) + " " + std::to_string(m_lstTargetStack.GetCount()));
        return nNestedResult;
    }
    void PreResultDataProcess(int nIndex) override {
        m_nGroup = nIndex;
        m_resultData.SetResultData(m_arrResultData[static_cast<std::size_t>(nIndex)]);
        m_mer.SetResultData(m_arrResultData[static_cast<std::size_t>(nIndex)]);
    }
    int DownCorrection(LPCTSTR lpszSS2, double dTarget) override {
        if (!bRecordDowns) return CCheckAHP::DownCorrection(lpszSS2, dTarget);
        downs.push_back("DownCorrection " + std::string(lpszSS2) + " " + std::to_string(dTarget));
        return 1;
    }
    int DownCorrection2nd(LPCTSTR lpszSS, double dTarget) override {
        if (!bRecordDowns) return CCheckAHP::DownCorrection2nd(lpszSS, dTarget);
        downs.push_back("DownCorrection2nd " + std::string(lpszSS) + " " + std::to_string(dTarget));
        return 1;
    }
    // With bScriptCharts the structure charts change nothing and answer 0, so that the path
    // steps are seen alone; each call is recorded by the chart's name.
    bool bScriptCharts = false;
    std::vector<std::string> charts;
    int Chart(const char* name) {
        charts.push_back(name);
        return 0;
    }
    int Func24(LPCTSTR a, LPCTSTR b, double t) override { return bScriptCharts ? Chart("Func24") : CCheckAHP::Func24(a, b, t); }
    int Func10(LPCTSTR a, LPCTSTR b, double t) override { return bScriptCharts ? Chart("Func10") : CCheckAHP::Func10(a, b, t); }
    int Func3ab(LPCTSTR a) override { return bScriptCharts ? Chart("Func3ab") : CCheckAHP::Func3ab(a); }
    int FuncC(LPCTSTR a, double t) override { return bScriptCharts ? Chart("FuncC") : CCheckAHP::FuncC(a, t); }
    int Func15(LPCTSTR a, double t) override { return bScriptCharts ? Chart("Func15") : CCheckAHP::Func15(a, t); }
    int Func17(LPCTSTR a, double t) override { return bScriptCharts ? Chart("Func17") : CCheckAHP::Func17(a, t); }
    int Func17a(LPCTSTR a, double t) override { return bScriptCharts ? Chart("Func17a") : CCheckAHP::Func17a(a, t); }
};

struct CDownUpObject : kvtest::CAHPStepObjectT<CAHPFixture, CDownUpAHP> {
    // The result of the source (0 P-L, 1 P-R, 2 C1) made current.
    explicit CDownUpObject(int nSource = 0) {
        ahp.PreResultDataProcess(nSource);
        ahp.m_ssStatus.Create(1, &ahp.m_tblWorkSS);
        ahp.m_ssStatus.Fill(0);
    }
    void Layer0(const std::vector<const char*>& names) {
        ahp.m_arrLayers.clear();
        ahp.m_arrLayers.resize(ahp.m_arrResultData.size());
        for (auto& layers : ahp.m_arrLayers) {
            layers.push_back(std::make_unique<CSSTbl1D>());
            for (const char* n : names) layers.back()->Add(n);
        }
    }
    double Err(CHSEAResultData* pResult, const char* name) {
        CAHPMER mer;
        mer.SetFreqIndex(CAHPFixture::kBand1000);
        mer.SetResultData(pResult);
        return mer.GetMERError(name);
    }
    // The measured ratio from the source to the subsystem that gives the error (dB) under the
    // source's result.
    void SetError(CHSEAResultData* pResult, const char* source, const char* name, double dError) {
        f.MeasuredEnergyRatio(source, name, 1.0);
        const double e1 = Err(pResult, name);
        f.MeasuredEnergyRatio(source, name, std::pow(10.0, (e1 - dError) / 10.0));
        ASSERT_NEAR(Err(pResult, name), dError, 1e-9) << source << " " << name;
    }
};

}  // namespace

TEST(AutoHPDownUp, TheDeeperLoweringTakesTheGlobalClfAboveItsFloor) {
    // C1 feeds C2 (direct CLF 1e-4) under C1's own excitation.
    struct Case {
        const char* what;
        double g, d;  // d 0: the fixture's direct CLF
        Lines expected;
    };
    for (const Case& c :
         {Case{"at the floor test: direct", 1.1e-20, 0, {"(54)\tgoto NO", "(57)\tCLF_new_d_SS1_SSt=8.000000e-005"}},
          Case{"above it: global", 1.2e-20, 0, {"(54)\tgoto YES", "(58)\tgoto YES", "(59)\tCLF_new_g_SS1_SSt=1.000000e-020"}},
          Case{"the lowered global falls below the direct one: the floor",
               2e-9,
               2e-9,
               {"(56)\tCLF_new_g_SS1_SSt=1.600000e-009", "(58)\tgoto YES", "(59)\tCLF_new_g_SS1_SSt=1.000000e-020"}}}) {
        CDownUpObject s(2);
        CHybridFixture::SetGlobalClf(s.f.hybrid, "C1-", "C2-", c.g);
        if (c.d > 0) {
            // C1 stays the dominant feeder of C2 once the walls feed it less.
            s.ahp.m_updater.MakeDClfUpdate("W1-C", "C2", 1e-13, 1);
            s.ahp.m_updater.MakeDClfUpdate("W2-C", "C2", 1e-13, 1);
            s.ahp.m_updater.MakeDClfUpdate("C1", "C2", c.d, 1);
        }
        s.ahp.DownCorrection2nd("C2", 3.0);
        const Lines lines = s.Lines();
        EXPECT_TRUE(CheckHas(lines, "(51)\tSSt DPn(SS1)=C1")) << c.what;
        EXPECT_TRUE(CheckHas(lines, "(52)\tgoto NO")) << c.what;  // C1 is a source of the group
        for (const std::string& l : c.expected) EXPECT_TRUE(CheckHas(lines, l)) << c.what << ": " << l;
    }
}

TEST(AutoHPDownUp, TwoAcousticSubsystemsWithATransmissionClfKeepTheirClfs) {
    CDownUpObject s(2);
    s.ahp.AddTrClfValue(s.f.AddTransmissionClf("C1-", "C2-", 3e-5, 3e-5, s.f.trClfData));
    const std::vector<double> before = s.Matrix();
    const int nUpdates = s.UpdateCount();
    EXPECT_EQ(s.ahp.DownCorrection("C2", 3.0), 1);
    EXPECT_EQ(s.ahp.DownCorrection2nd("C2", 3.0), 0);
    EXPECT_EQ(s.Matrix(), before);
    EXPECT_EQ(s.UpdateCount(), nUpdates);
    const Lines lines = s.Lines();
    EXPECT_EQ(CheckCount(lines, "(41b)\tgoto YES"), 1u);
    EXPECT_EQ(CheckCount(lines, "(59e)\tgoto YES"), 1u);
}

TEST(AutoHPDownUp, AnAcousticFeederOfAStructureLowersOnlyTheDirectClf) {
    // C1 feeds W1-C (direct CLF 6e-5) under C1's excitation; as the main target the change
    // takes no chain step and is made by the update of the list alone.
    for (const char* target : {"C3", "C1"}) {
        CDownUpObject s(2);
        s.ahp.m_strTarget = target;
        const double g = s.ahp.m_resultData.GetGClf("C1", "W1-C");
        EXPECT_EQ(s.ahp.DownCorrection("W1-C", 3.0), 0) << target;  // W1-C has no error to meet
        EXPECT_DOUBLE_EQ(s.DClf("C1-", "W1-C-F"), 0.8 * 6e-5) << target;
        EXPECT_EQ(s.ahp.m_resultData.GetGClf("C1", "W1-C"), g) << target;
        const Lines lines = s.Lines();
        const bool bMain = std::string(target) == "C1";
        EXPECT_TRUE(CheckHas(lines, bMain ? "(41d)\tgoto YES" : "(41d)\tgoto NO")) << target;
        EXPECT_EQ(CheckCount(lines, "-> UPDATE_CLF12"), bMain ? 0u : 1u) << target;
        EXPECT_TRUE(CheckHas(lines, "(42a)\tCLF_new_d_SS1_SS2=4.800000e-005")) << target;
        EXPECT_EQ(lines.back(), "<- DownCorrection") << target;
    }
}

TEST(AutoHPDownUp, AnOffTargetPathSubsystemOfTheFirstLayerBecomesTheTargetFirst) {
    // Under P-L, W1-C feeds C2; measured far below its calculation, it is off its own target.
    struct Case {
        const char* what;
        int nNested;
        bool bOnStack;
        BYTE status;
        std::vector<std::string> nested;
        const char* line;
    };
    for (const Case& c : {Case{"nested correction gives up", 0, false, 0, {"W1-C 1"}, "(55)\tTarget change (new SSt=W1-C)"},
                          Case{"already on the target stack", 1, true, 0, {}, "(55)\tCannot change the target"},
                          Case{"already done", 1, false, 1, {}, "(?)\tgoto NO"}}) {
        CDownUpObject s(0);
        s.Layer0({"F-C", "W1-C", "C1"});
        s.SetError(s.f.resultPL, "P-L", "W1-C", 10.0);
        s.ahp.nNestedResult = c.nNested;
        s.ahp.m_ssStatus.SetStatus("W1-C", c.status);
        if (c.bOnStack) s.ahp.m_lstTargetStack.AddTail(CString("W1-C"));
        EXPECT_EQ(s.ahp.DownCorrection("C2", 3.0), 1) << c.what;
        EXPECT_EQ(s.ahp.nested, c.nested) << c.what;
        EXPECT_EQ(s.ahp.m_lstTargetStack.GetCount(), c.bOnStack ? 1 : 0) << c.what;
        const Lines lines = s.Lines();
        EXPECT_TRUE(CheckHas(lines, "(39)\tSS2 DP1(SS1)=W1-C")) << c.what;
        EXPECT_TRUE(CheckHas(lines, c.line)) << c.what;
        // Only the target that was taken again goes on to the CLF along the path.
        EXPECT_EQ(CheckCount(lines, "(41b)"), c.bOnStack ? 2u : 0u) << c.what;
    }
}

TEST(AutoHPDownUp, TheOtherSourcesWindowWidensWithTheSpread) {
    // W1-C misses its measurement by 1, 2 and 9 dB under P-L, P-R and C1: spread 8 > 2 x 3, so
    // the window is 4 and the 9 dB source fails the raise check unless it is the current one.
    for (int nCurrent : {0, 2}) {
        CDownUpObject s(nCurrent);
        s.SetError(s.f.resultPL, "P-L", "W1-C", 1.0);
        s.SetError(s.f.resultPR, "P-R", "W1-C", 2.0);
        s.SetError(s.f.resultC1, "C1", "W1-C", 9.0);
        EXPECT_EQ(s.ahp.CheckOtherSrcErrors("(33)S2", "U", "W1-C", "group"), nCurrent == 2 ? 1 : 0) << nCurrent;
        const Lines lines = s.Lines();
        EXPECT_TRUE(CheckHas(lines, "(33)S2 TargetValue=3.000000e+000"));
        EXPECT_TRUE(CheckHas(lines, "(33)S2 Err < 4.000000e+000 ?"));
        EXPECT_EQ(CheckCount(lines, "(33)S2 Result Data Loop end"), nCurrent == 2 ? 1u : 0u);
    }
    // The lowering check: no source lies below -4.
    CDownUpObject s(0);
    s.SetError(s.f.resultPL, "P-L", "W1-C", 1.0);
    s.SetError(s.f.resultPR, "P-R", "W1-C", 2.0);
    s.SetError(s.f.resultC1, "C1", "W1-C", 9.0);
    EXPECT_EQ(s.ahp.CheckOtherSrcErrors("x", "D", "W1-C", "all"), 1);
}

TEST(AutoHPDownUp, ThePathStepPassesOverNetworksAndPairsWithoutASafeMaximum) {
    {
        CDownUpObject s(0);
        EXPECT_EQ(s.ahp.FuncN("F-C", "C3", 3.0), 0);
        EXPECT_EQ(s.Lines(), (Lines{"-> FuncN", "SSn=F-C", "SSt=C3", "SSsrc=P-L", "(9a) go to YES", "<- FuncN"}));
    }
    {
        // W1-C measured under P-L, no safe maximum into C2 (0): the step ends there.
        CDownUpObject s(0);
        s.ahp.bScriptCharts = true;
        s.SetError(s.f.resultPL, "P-L", "W1-C", 1.0);
        ASSERT_EQ(s.ahp.GetSafeMaxClf("W1-C", "C2", -1), 0.0);
        EXPECT_EQ(s.ahp.FuncN("W1-C", "C2", 3.0), 0);
        const Lines lines = s.Lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[lines.size() - 2], "(8b) CLF_exp_SSn_SSt=0.000000e+000");
        EXPECT_EQ(lines.back(), "<- FuncN");
        EXPECT_TRUE(s.ahp.charts.empty());
    }
    {
        // With a maximum CLF of the pair the step goes on to its tests and the path chart.
        CDownUpObject s(0);
        s.ahp.bScriptCharts = true;
        s.SetError(s.f.resultPL, "P-L", "W1-C", 1.0);
        CHybridFixture::SetMaxClf(s.f.hybrid, "W1-C-F", "C2-", 1e-2);
        ASSERT_GT(s.ahp.GetSafeMaxClf("W1-C", "C2", -1), 0.0);
        EXPECT_EQ(s.ahp.FuncN("W1-C", "C2", 3.0), 0);
        const Lines lines = s.Lines();
        EXPECT_TRUE(CheckHas(lines, "(9b) SSn is not acoustic subsystem"));
        ASSERT_FALSE(s.ahp.charts.empty());
        EXPECT_EQ(s.ahp.charts.back(), "Func10");
    }
}

TEST(AutoHPDownUp, TheDeeperRaiseWithoutChartsEndsInChart15) {
    CDownUpObject s(2);
    s.ahp.bScriptCharts = true;
    const std::vector<double> before = s.Matrix();
    EXPECT_EQ(s.ahp.UpCorrection2nd("C2", 3.0), 0);
    EXPECT_EQ(s.Matrix(), before);
    const Lines lines = s.Lines();
    EXPECT_TRUE(CheckHas(lines, "(5a) SSt DP1=C1, Rank=0"));
    EXPECT_TRUE(CheckHas(lines, "N Loop start"));
    ASSERT_FALSE(s.ahp.charts.empty());
    EXPECT_EQ(s.ahp.charts.back(), "Func15");
    EXPECT_EQ(lines.back(), "<- UpCorrection2nd");
}

TEST(AutoHPDownUp, B5RaisesTheGlobalClfFromItsFloorOnly) {
    // C1 to C3 (global CLF 2e-5 in the fixture) under C1's excitation, safe maximum 1e-4.
    for (double g : {1e-20, 2e-20}) {
        CDownUpObject s(2);
        CHybridFixture::SetMaxClf(s.f.hybrid, "C1", "C3", 1e-4);
        s.ahp.m_updater.MakeGClfUpdate("C1", "C3", g, 1);
        EXPECT_EQ(s.ahp.B5("C3", 3.0), 1) << g;
        const Lines lines = s.Lines();
        const bool bFloor = g < 1.1e-20;
        EXPECT_TRUE(CheckHas(lines, bFloor ? "(g1)\tgoto YES" : "(g1)\tgoto NO")) << g;
        EXPECT_EQ(CheckHas(lines, "(g2)\tCLF_g_new_SS1_SS2=5.000000e-005"), bFloor) << g;
        if (!bFloor) {
            const auto it = std::find(lines.begin(), lines.end(), "(g1)\tgoto NO");
            ASSERT_NE(it + 1, lines.end());
            EXPECT_EQ(*(it + 1), "-> CLF_UP");
        }
    }
}

TEST(AutoHPDownUp, B2ComparesAtTenDigitsAndKeepsTheSumOfTheMovedClf) {
    // Under P-L: W1-C has a kind-82 global CLF (1e-5), F-C is SS2.
    struct Case {
        const char* what;
        double d3, d2;
        bool bMaxToC1;  // C1 the partner of (16)
        const char* line16;
    };
    for (const Case& c : {Case{"equal at ten digits", 1.23456789013e-3, 1.23456789012e-3, true, nullptr},
                          Case{"halved above the partner", 1e-2, 1e-3, true, "(16)\tgoto YES"},
                          Case{"the partner bounds it", 2e-3, 1e-3, true, "(16)\tgoto NO"},
                          Case{"no partner", 2e-3, 1e-3, false, "(16)\tgoto YES"}}) {
        CDownUpObject s(0);
        s.Layer0({"F-C", "W1-C"});
        CGClfData::SetClfKind(CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "W1-C-F", 1e-5), 1);
        if (c.bMaxToC1) CHybridFixture::SetMaxClf(s.f.hybrid, "P-L", "C1", 1.0);
        s.ahp.m_updater.MakeDClfUpdate("P-L", "W1-C", c.d3, 1);
        s.ahp.m_updater.MakeDClfUpdate("P-L", "F-C", c.d2, 1);
        const double g3 = s.ahp.m_resultData.GetDcGClf("P-L", "W1-C");
        ASSERT_DOUBLE_EQ(g3, 1e-5) << c.what;
        EXPECT_EQ(s.ahp.B2("F-C", 3.0), 1) << c.what;
        const Lines lines = s.Lines();
        if (!c.line16) {
            EXPECT_TRUE(CheckHas(lines, "(15b)\tgoto NO")) << c.what;
            EXPECT_TRUE(CheckHas(lines, "-> B3")) << c.what;
            continue;
        }
        EXPECT_TRUE(CheckHas(lines, "(15b)\tgoto YES")) << c.what;
        EXPECT_TRUE(CheckHas(lines, c.line16)) << c.what;
        EXPECT_TRUE(CheckHas(lines, c.bMaxToC1 ? "(16)\tDClf_min_SS=C1" : "(16)\tDClf_min_SS=")) << c.what;
        const double d = s.ahp.m_resultData.GetDClf("P-L", "W1-C"), g = s.ahp.m_resultData.GetGClf("P-L", "W1-C");
        EXPECT_DOUBLE_EQ(d + g, c.d3 + g3) << c.what;
        EXPECT_DOUBLE_EQ(d, std::string(c.line16) == "(16)\tgoto NO" ? 2e-3 : 0.5 * c.d3) << c.what;
    }
}

TEST(AutoHPDownUp, B3StopsAtAnErrorOfExactlyTheTargetError) {
    // Under P-L the largest first-layer direct CLF is into C1 (2e-3), which is measured.
    struct Case {
        const char* what;
        std::vector<const char*> layer0;
        double dExtra;  // added to |Err(C1)| for the target error
        bool bChanged;
        const char* line;
    };
    for (const Case& c : {Case{"|Err| exactly TE", {"W1-C", "C1", "F-C"}, 0.0, false, "(24)\tgoto NO"},
                          Case{"|Err| below TE", {"W1-C", "C1", "F-C"}, 1.0, true, "(20)\tUpdate CLF_d_SS1_SS3=1.600000e-003"},
                          Case{"no partner", {"F-C"}, 0.0, false, "(23)\tSS3="}}) {
        CDownUpObject s(0);
        s.Layer0(c.layer0);
        const double te = std::fabs(s.Err(s.f.resultPL, "C1")) + c.dExtra;
        const std::vector<double> before = s.Matrix();
        EXPECT_EQ(s.ahp.B3("F-C", te), 1) << c.what;
        EXPECT_EQ(s.Matrix() != before, c.bChanged) << c.what;
        const Lines lines = s.Lines();
        EXPECT_TRUE(CheckHas(lines, c.line)) << c.what;
        EXPECT_EQ(CheckCount(lines, "(25)\tBeta") > 0, c.bChanged) << c.what;  // no change tried
    }
}

TEST(AutoHPDownUp, TheDClfExtremePassesOverMissingValues) {
    CDownUpObject s(0);
    s.ahp.m_updater.MakeDClfUpdate("P-L", "F-C", 2e-5, 1);
    s.ahp.m_updater.MakeDClfUpdate("P-L", "W1-C", 1e-5, 1);
    CHSEASubsystemTable t, empty, none;
    for (const char* n : {"X9", "F-C", "W1-C"}) t.Add(n);
    none.Add("X9");
    ASSERT_EQ(s.ahp.m_resultData.GetDClf("P-L", "X9"), CGfxCalc::NoValue);
    double d = 7.0;
    EXPECT_EQ(s.ahp.SelectDClfExtreme(0, "P-L", t, 0, d), 2);
    EXPECT_DOUBLE_EQ(d, 1e-5);
    EXPECT_EQ(s.ahp.SelectDClfExtreme(1, "P-L", t, 0, d), 1);
    EXPECT_DOUBLE_EQ(d, 2e-5);
    d = 7.0;
    EXPECT_EQ(s.ahp.SelectDClfExtreme(1, "P-L", empty, 0, d), -1);
    EXPECT_EQ(s.ahp.SelectDClfExtreme(0, "P-L", none, 0, d), -1);
    EXPECT_EQ(d, 7.0);
}

TEST(AutoHPDownUp, OtherSourcesAboveTheirTargetAreLoweredByTheLayersStep) {
    struct Case {
        int nLayer;
        double errPR, errC1;  // under P-L
        std::vector<std::string> downs;
        bool bC1Checked;
        bool bWorkbook = false;  // the settings of a workbook: P-L with the target value 2.5
    };
    for (const Case& c : {Case{0, 5.0, 1.0, {"DownCorrection P-R 3.000000"}, true},
                          Case{999, 5.0, 1.0, {"DownCorrection2nd P-R 3.000000"}, true},
                          Case{0, 1.0, 5.0, {}, false},
                          Case{0, 5.0, 1.0, {"DownCorrection P-R 2.500000"}, true, true}}) {
        CDownUpObject s(0);
        if (c.bWorkbook) kvtest::TakeWorkbookSettings(s.ahp, "ahp_no_slave");
        s.ahp.bRecordDowns = true;
        s.SetError(s.f.resultPL, "P-L", "P-R", c.errPR);
        s.SetError(s.f.resultPL, "P-L", "C1", c.errC1);
        s.ahp.CorrectOtherSrcSSs(c.nLayer);
        EXPECT_EQ(s.ahp.downs, c.downs) << c.nLayer;
        const Lines lines = s.Lines();
        const auto from = std::find(lines.begin(), lines.end(), "SS0=P-L");
        const auto to = std::find(lines.begin(), lines.end(), "SS0=P-R");
        ASSERT_NE(from, lines.end());
        EXPECT_EQ(std::find(from, to, "SS1=C1") != to, c.bC1Checked) << c.nLayer;
        EXPECT_EQ(s.ahp.m_resultData.GetResultData(), s.f.resultC1);  // the last source stays current
    }
}

TEST(AutoHPDownUp, TheLoopedPathListsItsNodesBackFromTheLoop) {
    CDownUpObject s(0);
    CHSEASubsystemTable t;
    s.ahp.QueuePaths(s.f.resultPL, "C3-",
                     {{{"W2-C-S", 4.0}, {"C2-", 3.0}, {"#input", 3.0}},
                      {{"W2-C-S", 3.0}, {"C2-", 2.0}, {"W1-C-F", 2.0}, {"C3-", 2.0}, {"#loop", 2.0}}});
    EXPECT_TRUE(s.ahp.GetLoopedPathSubsystems(s.f.resultPL, "C3", t));
    std::vector<std::string> names;
    for (int i = 0; i < t.GetCount(); ++i) names.push_back(t.GetName(i).str());
    EXPECT_EQ(names, (std::vector<std::string>{"C3", "W1-C", "C2", "W2-C"}));
    // A rank without inflow ends the search before a later loop.
    s.ahp.QueuePaths(s.f.resultPR, "C3-", {{{"#none", 0.0}}, {{"W2-C-S", 3.0}, {"C3-", 2.0}, {"#loop", 2.0}}});
    EXPECT_FALSE(s.ahp.GetLoopedPathSubsystems(s.f.resultPR, "C3", t));
    EXPECT_EQ(t.GetCount(), 0);
}

TEST(AutoHPDownUp, TheInverseCheckLowersTheFeederOfASourceAtMostFiveTimes) {
    // F-C feeds P-L (direct CLF 5.625e-4) as the head of P-L's paths; no other source measures
    // P-L, so none keeps it.
    const kvtest::CheckRanks fromFC = {{{"#input", 1.0}}, {{"F-C-E", 1.0}}}, none = {{{"#input", 1.0}}};
    for (bool bFoundAgain : {true, false}) {
        CDownUpObject s(0);
        s.ahp.QueuePaths(s.f.resultPL, "P-L-F", fromFC);
        if (!bFoundAgain) s.ahp.QueuePaths(s.f.resultPL, "P-L-F", none);
        s.ahp.QueuePaths(s.f.resultPR, "P-R-F", none);
        s.ahp.QueuePaths(s.f.resultC1, "C1-", none);
        const double d0 = s.DClf("F-C-E", "P-L-F");
        EXPECT_EQ(s.ahp.PostInverseCheck(), 1);
        const Lines lines = s.Lines();
        EXPECT_TRUE(CheckHas(lines, "(101) SS1(inverse SS)=F-C"));
        EXPECT_TRUE(CheckHas(lines, "(102c) go to NO"));
        EXPECT_EQ(CheckCount(lines, "(103) iteration count="), bFoundAgain ? 5u : 1u);
        EXPECT_DOUBLE_EQ(s.DClf("F-C-E", "P-L-F"), d0 / (bFoundAgain ? 32 : 2));
        EXPECT_EQ(CheckCount(lines, "(101) go to NO"), bFoundAgain ? 2u : 3u);  // P-R and C1 find none
    }
}

TEST(AutoHPDownUp, TheLoopCheckHalvesTheMainTargetsLoopClf) {
    CDownUpObject s(0);
    s.ahp.QueuePaths(s.f.resultPL, "C3-", {{{"W2-C-S", 4.0}, {"C3-", 3.0}, {"#loop", 3.0}}});
    s.ahp.QueuePaths(s.f.resultPL, "C3-", {{{"W2-C-S", 4.0}, {"C2-", 3.0}, {"#input", 3.0}}});
    EXPECT_EQ(s.ahp.PostLoopCheck(), 0);
    EXPECT_DOUBLE_EQ(s.DClf("C3-", "W2-C-S"), 0.5e-4);
    const Lines lines = s.Lines();
    EXPECT_TRUE(CheckHas(lines, "(107) Path1 SSx=W2-C"));
    EXPECT_EQ(CheckCount(lines, "(20) Update DCLF_SSc_SSa="), 1u);
    EXPECT_TRUE(CheckHas(lines, "(111) go to NO"));  // W2-C is not measured
    EXPECT_TRUE(s.ahp.nested.empty());
}

TEST(AutoHPDownUp, TheRaiseFromTheSourceEndsInTheDirectClfOrTheBSteps) {
    // C1 lies about 14.7 dB below its measurement under P-L.
    {
        CDownUpObject s(0);
        CHybridFixture::SetMaxClf(s.f.hybrid, "P-L", "C1", 1.0);
        const double d = s.DClf("P-L-F", "C1-");
        EXPECT_EQ(s.ahp.UpCorrection("C1", 3.0), 1);
        EXPECT_GT(s.DClf("P-L-F", "C1-"), d);
        EXPECT_TRUE(CheckHas(s.Lines(), "(8)\tgoto YES"));
    }
    {
        // No safe maximum: the direct raise stops at the cap it reports, which is the measured
        // one, so the step ends there without the B-steps.
        CDownUpObject s(0);
        s.Layer0({"F-C", "W1-C", "C1"});
        EXPECT_EQ(s.ahp.UpCorrection("C1", 3.0), 1);
        const Lines lines = s.Lines();
        EXPECT_TRUE(CheckHas(lines, "(27)\tgoto YES"));
        EXPECT_EQ(CheckCount(lines, "-> B"), 0u);
        EXPECT_EQ(lines.back(), "<- UpCorrection");
    }
}
