// The cavity-interior correction on the fixture project (band 1000 Hz, the current result data
// that of P-L): the feeders of a cavity from its dominant paths or its CLF modifiers, the choice
// of the feeder to raise, the raise passes with their exclusions, and the entry that lowers or
// raises the inflow by the sign of the error.
#include <gtest/gtest.h>

#include "solver/ModClf.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;

namespace {

using Lines = std::vector<std::string>;

// The process whose lowering step of the structure stage is recorded and asks for nDownSteps
// further steps.
class CCavAHP : public kvtest::CStepAHP {
public:
    using CStepAHP::CStepAHP;
    int nDownSteps = 0;
    std::vector<std::pair<std::string, double>> downs;
    int DownCorrection2nd(LPCTSTR lpszSS, double dTarget) override {
        downs.emplace_back(lpszSS, dTarget);
        return nDownSteps-- > 0 ? 1 : 0;
    }
};

struct CCavObject : kvtest::CAHPStepObjectT<CAHPFixture, CCavAHP> {
    explicit CCavObject(bool bBind = true) {
        if (!bBind) return;
        ahp.m_resultData.SetResultData(f.resultPL);
        ahp.m_mer.SetResultData(f.resultPL);
    }
    std::size_t Count(const std::string& prefix) {
        const std::vector<std::string> all = Lines();
        return static_cast<std::size_t>(
            std::count_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
    }
};

std::vector<std::string> CavNames(const CHSEASubsystemTable& t) {
    std::vector<std::string> names;
    for (int i = 0; i < t.GetCount(); ++i) names.push_back(t.GetName(i).str());
    return names;
}

}  // namespace

TEST(AutoHPCavInterior, TheFeederWithTheSmallestShareOfItsMaximumIsChosen) {
    // Into C1: P-R 2e-3 of 4e-3, W1-C 1e-3 of 5e-3, C2 1.25e-4 of 6.25e-4; P-L has no measured
    // ratio from the source (itself), C3 no CLF into C1.
    struct Case {
        const char* what;
        std::vector<const char*> candidates, excluded;
        bool bWithMaxW1;
        const char* expected;
    };
    for (const Case& c : {Case{"smallest ratio", {"P-L", "P-R", "W1-C", "C3"}, {}, true, "W1-C"},
                          Case{"first of equals", {"P-R", "C2", "W1-C"}, {}, true, "C2"},
                          Case{"excluded ones are passed over", {"P-R", "W1-C"}, {"W1-C"}, true, "P-R"},
                          Case{"a safe maximum of 0 is never chosen", {"W1-C"}, {}, false, ""},
                          Case{"every candidate excluded", {"P-R", "W1-C"}, {"P-R", "W1-C"}, true, ""}}) {
        CCavObject s;
        s.f.MeasuredEnergyRatio("P-L", "P-R", 0.5).MeasuredEnergyRatio("P-L", "W1-C", 2.0).MeasuredEnergyRatio("P-L", "C2", 1.0);
        kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "P-R", "C1", 4e-3);
        kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "C2", "C1", 6.25e-4);
        if (c.bWithMaxW1) kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "W1-C", "C1", 5e-3);
        CHSEASubsystemTable candidates, excluded;
        for (const char* n : c.candidates) candidates.Add(n);
        for (const char* n : c.excluded) excluded.Add(n);
        EXPECT_EQ(s.ahp.CI234("C1", candidates, excluded), c.expected) << c.what;
        EXPECT_EQ(s.Count("(CI2)(CI3)(CI4)\t[candidate]\tSSn="), c.candidates.size()) << c.what;
    }
}

TEST(AutoHPCavInterior, TheSlaveChoiceNeedsNoMeasuredRatio) {
    CCavObject s;
    kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "W1-C", "C1", 5e-3);
    CHSEASubsystemTable candidates, excluded;
    candidates.Add("P-L");
    candidates.Add("W1-C");
    EXPECT_EQ(s.ahp.CI234("C1", candidates, excluded), "");
    EXPECT_EQ(s.ahp.CI234t("C1", candidates, excluded), "W1-C");
    const Lines lines = s.Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3], "(CI2)(CI3)(CI4)\t[candidate]\tSSn=W1-C\tCLF_p_d_SSn_SSt=1.000000e-003\tCLF_exp_SSn_SSt=5.000000e-003"
                        "\tp/exp=2.000000e-001");
}

TEST(AutoHPCavInterior, FeedersComeFromTheDominantPathsOrTheClfModifiers) {
    {
        CCavObject s;
        CHSEASubsystemTable t;
        EXPECT_EQ(s.ahp.CI01("C1", t), 1);
        EXPECT_EQ(CavNames(t), (std::vector<std::string>{"P-L", "W1-C", "C3"}));
        EXPECT_EQ(s.Lines(), (Lines{"-> CI01\t[C1]", "<- CI01"}));
    }
    {
        CCavObject s(false);  // no current result data: no dominant paths
        CHSEASubsystemTable t;
        EXPECT_EQ(s.ahp.CI01("C1", t), 0);
        EXPECT_EQ(s.Lines(), (Lines{"-> CI01\t[C1]", "(1)\texception occurs.", "<- CI01"}));
        // Then the raise has no feeder.
        EXPECT_EQ(s.ahp.UpCorrectCavInterior("C1", 0.5, 1.2), 0);
    }
    {
        CCavObject s;
        s.f.hybrid->GetModClfList()->Add(std::make_unique<CModClf>("C1", "W1-C", "", -1, 0));
        CHSEASubsystemTable t;
        EXPECT_EQ(s.ahp.CI01t("C1", t), 1);
        EXPECT_EQ(CavNames(t), (std::vector<std::string>{"W1-C"}));
        EXPECT_EQ(s.Lines(), (Lines{"-> CI01t\t[C1]", "<- CI01t"}));
    }
}

TEST(AutoHPCavInterior, AFeederIsRaisedUpToItsMaximumAndThenExcluded) {
    CCavObject s;
    kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "W1-C", "C1", 5e-3);
    s.f.MeasuredEnergyRatio("P-L", "W1-C", 2.0);
    const int nBefore = s.UpdateCount();
    EXPECT_EQ(s.ahp.UpCorrectCavInterior("C1", 0.5, 1.2), 1);
    // 1e-3 times 1.2 per kept trial until the maximum: 1.2^9 > 5.
    EXPECT_DOUBLE_EQ(s.DClf("W1-C-F", "C1-"), 5e-3);
    EXPECT_EQ(s.UpdateCount() - nBefore, 9);
    EXPECT_EQ(s.Count("(CI14)\tgoto NO"), 8u);
    EXPECT_EQ(s.Count("(CI14)\tgoto YES"), 1u);
    const Lines lines = s.Lines();
    ASSERT_GE(lines.size(), 8u);
    EXPECT_EQ(Lines(lines.end() - 8, lines.end()),
              (Lines{"(CI9)\texcluded clf (SSn=W1-C)", "(CI2)\t[candidate]\texcluded clf (SSn=W1-C)",
                     "(CI2)(CI3)(CI4)\t[candidate]\tSSn=P-L\tER_src_SSn=-3.402823e+038\tCLF_p_d_SSn_SSt=2.000000e-003"
                     "\tCLF_exp_SSn_SSt=0.000000e+000\tp/exp=0.000000e+000",
                     "(CI2)(CI3)(CI4)\t[candidate]\tSSn=W1-C\tER_src_SSn=2.000000e+000\tCLF_p_d_SSn_SSt=5.000000e-003"
                     "\tCLF_exp_SSn_SSt=5.000000e-003\tp/exp=1.000000e+000",
                     "(CI2)(CI3)(CI4)\t[candidate]\tSSn=C3\tER_src_SSn=-3.402823e+038\tCLF_p_d_SSn_SSt=-0.000000e+000"
                     "\tCLF_exp_SSn_SSt=0.000000e+000\tp/exp=0.000000e+000",
                     "(CI2)\tSSn=", "(CI12)\tgoto NO", "<- UpCorrectCavInterior"}));
}

TEST(AutoHPCavInterior, AnAcousticFeederWithATransmissionClfIsExcludedWithoutATrial) {
    CCavObject s;
    s.ahp.AddTrClfValue(s.f.AddTransmissionClf("C1-", "C2-", 3e-5, 2e-5, s.f.trClfData));
    kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "C1", "C2", 1e-3);
    const int nBefore = s.UpdateCount();
    EXPECT_EQ(s.ahp.UpCorrectCavInterior("C2", 0.5, 1.2), 1);
    EXPECT_EQ(s.UpdateCount(), nBefore);
    const Lines lines = s.Lines();
    EXPECT_EQ(s.Count("(CI5)"), 0u);
    const auto it = std::find(lines.begin(), lines.end(), "(CI2)\tSSn=C1");
    ASSERT_NE(it, lines.end());
    EXPECT_EQ(Lines(it, it + 5), (Lines{"(CI2)\tSSn=C1", "(CI12)\tgoto YES", "(CI12a)\tCLF_tr_SSn_SSt=3.000000e-005",
                                        "(CI12a)\tgoto YES", "(CI9)\texcluded clf (SSn=C1)"}));
    EXPECT_EQ(lines.back(), "<- UpCorrectCavInterior");
}

TEST(AutoHPCavInterior, ARaiseStepThatWouldRepeatEndsTheStep) {
    // W1-C raised 15 times loses more than it has; its larger CLF to C2 (with a global CLF) is
    // moved, but the trial stays negative and the same values would come again.
    CCavObject s;
    s.ahp.m_updater.MakeDClfUpdate("W1-C", "C2", 2e-3, 1);
    kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "W1-C-F", "C2-", 1e-5);
    kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "W1-C", "C1", 1.0);
    s.f.MeasuredEnergyRatio("P-L", "W1-C", 2.0);
    const std::vector<double> before = s.Matrix();
    EXPECT_EQ(s.ahp.UpCorrectCavInterior("C1", 0.5, 15), 0);
    EXPECT_EQ(s.Matrix(), before);
    EXPECT_EQ(g_bAHPAbort.load(), 0);
    EXPECT_EQ(s.Count("(CI8b)\tMax SS=C2"), 2u);
    const Lines lines = s.Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(Lines(lines.end() - 2, lines.end()),
              (Lines{"(CI8)\tthe pending values repeat: not done", "<- UpCorrectCavInterior"}));
}

TEST(AutoHPCavInterior, TheEntryLowersOrRaisesByTheSignOfTheError) {
    struct Case {
        const char* what;
        const char* ci;
        double er, target;
        int expected;
        std::size_t downs, ups;
        const char* decision;
    };
    // C1's error in P-L's result is about -14.7 dB with the fixture's ratio 11; C2 gets its
    // ratio from the case (no ratio: no correction); F-C keeps no energy (no error to judge).
    for (const Case& c : {Case{"no measured ratio", "C2", 0.0, 3.0, -1, 0, 0, "(CI1)\tgoto NO"},
                          Case{"within the target value", "C1", 11.0, 15.0, -1, 0, 0, "(CI2)\tgoto YES"},
                          Case{"under-fed: raised", "C1", 11.0, 3.0, 1, 0, 1, "(CI3)\tgoto NO"},
                          Case{"over-fed: lowered while asked", "C1", 1e-3, 3.0, 1, 3, 0, "(CI3)\tgoto YES"},
                          Case{"missing error", "F-C", 0.5, 3.0, -1, 0, 0, "(CI2)\tSSci Err=-3.402823e+038"}}) {
        CCavObject s;
        s.ahp.nDownSteps = 2;
        if (c.er > 0) s.f.MeasuredEnergyRatio("P-L", c.ci, c.er);
        EXPECT_EQ(s.ahp.CorrectCavInterior(c.ci, c.target), c.expected) << c.what;
        EXPECT_EQ(s.ahp.downs.size(), c.downs) << c.what;
        EXPECT_EQ(s.Count("-> UpCorrectCavInterior"), c.ups) << c.what;
        EXPECT_EQ(s.Count(c.decision), 1u) << c.what;
        const Lines lines = s.Lines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front(), std::string("-> CorrectCavInterior\t[") + c.ci + "]") << c.what;
        EXPECT_EQ(lines[1], "(CI1)\tSS0=P-L-F") << c.what;
        EXPECT_EQ(lines.back(), "<- CorrectCavInterior") << c.what;
    }
}
