// The coupling initialisation of input-power couples on the fixture project (band 1000 Hz): the
// main P-L-F with the subs P-R-F and C1-, whose MER errors in the main's result follow from the
// measured energy ratios the tests set.
#include <gtest/gtest.h>

#include <cmath>

#include "solver/HSEAModelData.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;
using kvtest::CAHPStepObject;

namespace {

using Lines = std::vector<std::string>;

// The measured ratio from P-L to the subsystem that gives it the MER error in P-L's result: the
// error falls by 10 log10 of the ratio.
void CoupleSetError(CAHPStepObject& s, const char* ss, double dErr) {
    s.f.MeasuredEnergyRatio("P-L", ss, 1.0);
    CAHPMER mer;
    mer.SetFreqIndex(CAHPFixture::kBand1000);
    mer.SetResultData(s.f.resultPL);
    s.f.MeasuredEnergyRatio("P-L", ss, std::pow(10.0, (mer.GetMERError(ss) - dErr) / 10.0));
}

void CoupleAddMain(CAHPStepObject& s, const char* main) {
    auto pGroup = std::make_unique<CHSEASubsystemTable>();
    pGroup->Add(main);
    s.ahp.ST_SRC_GROUP.push_back(std::move(pGroup));
}

CCoupleInfoList& CoupleList(CAHPStepObject& s) { return s.f.hybrid->GetCoupleList(); }

std::size_t CoupleCount(const Lines& lines, const std::string& prefix) {
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

}  // namespace

TEST(AutoHPCouple, EqualAtDecimalsComparesTruncatedTenths) {
    struct Case {
        double a, b;
        int n, expected;
    };
    for (const Case& c : {Case{0.0999, 0, 1, 1}, Case{-0.0999, 0, 1, 1}, Case{0.1, 0, 1, 0}, Case{-0.1, 0, 1, 0},
                          Case{1.25, 1.21, 1, 1}, Case{1.25, 1.31, 1, 0}, Case{-3.4028234663852886e38, 0, 1, 0},
                          Case{-3.4028234663852886e38, -3.4028234663852886e38, 1, 0}})
        EXPECT_EQ(EqualAtDecimals(c.a, c.b, c.n), c.expected) << c.a << " " << c.b;
}

TEST(AutoHPCouple, SlaveModeDoesNothing) {
    CAHPStepObject s;
    s.ahp.SLAVE_MODE = 1;
    CoupleAddMain(s, "P-L-F");
    CoupleList(s).AddCouple(CAHPFixture::kBand1000, "P-L-F", "P-R-F");
    EXPECT_EQ(s.ahp.CoupleInitProcess(), 1);
    EXPECT_TRUE(s.Lines().empty());
}

TEST(AutoHPCouple, AnErrorWithinATenthEndsAtOnce) {
    CAHPStepObject s;
    CoupleSetError(s, "P-R", 0.0999);
    const int nBefore = s.UpdateCount();
    EXPECT_EQ(s.ahp.CP_Process("P-L-F", "P-R-F"), 1);
    EXPECT_EQ(s.UpdateCount(), nBefore);
    EXPECT_EQ(s.Lines(), (Lines{"-> CP_Process", "(CP1)\tSS0(MainIP)=P-L-F\tSS1(SubIP)=P-R-F", "(CP3)\tSS1 Err=9.990000e-002",
                                "<- CP_Process"}));
}

TEST(AutoHPCouple, AMissingErrorGivesUpWithoutLoweringAnything) {
    // F-C keeps no energy in the model: its ratio, and so its error, is missing.
    CAHPStepObject s;
    s.f.MeasuredEnergyRatio("P-L", "F-C", 0.5);
    const std::vector<BYTE> before = kvtest::CHybridFixture::Bytes(s.f.hybrid);
    EXPECT_EQ(s.ahp.CP_Process("P-L-F", "F-C-E"), 0);
    EXPECT_EQ(kvtest::CHybridFixture::Bytes(s.f.hybrid), before);
    EXPECT_EQ(s.Lines(), (Lines{"-> CP_Process", "(CP1)\tSS0(MainIP)=P-L-F\tSS1(SubIP)=F-C-E",
                                "(CP3)\tSS1 Err=-3.402823e+038", "<- CP_Process"}));
}

TEST(AutoHPCouple, AnOverFedSubIsLoweredUntilItsErrorIsWithinATenth) {
    CAHPStepObject s;
    CoupleSetError(s, "P-R", 2.9);
    const int nBefore = s.UpdateCount();
    EXPECT_EQ(s.ahp.CP_Process("P-L-F", "P-R-F"), 1);
    // Each pass lowers C1 to P-L (first path into P-L with 1 W at P-R) and C1 to P-R (first
    // path into P-R with 1 W at P-L) to 0.8 of their direct CLFs, about 0.97 dB each time.
    EXPECT_EQ(s.UpdateCount() - nBefore, 3);
    EXPECT_NEAR(s.DClf("C1-", "P-L-F"), 2e-4 * 0.512, 1e-18);
    EXPECT_NEAR(s.DClf("C1-", "P-R-F"), 2e-4 * 0.512, 1e-18);
    const Lines lines = s.Lines();
    EXPECT_EQ(CoupleCount(lines, "(CP13)\tSS1 Err="), 3u);
    ASSERT_GE(lines.size(), 17u);
    EXPECT_EQ(Lines(lines.begin() + 3, lines.begin() + 17),
              (Lines{"(CP5)\tSS2=C1", "(CP6)\tCLF_d_ss2_ss0=2.000000e-004", "(CP6)\tCLF_g_ss2_ss0=-3.402823e+038",
                     "(CP6)\tgoto YES", "(CP7)\tCLF_new_d_ss2_ss0=1.600000e-004", "(CP9)\tSS3=C1",
                     "(CP10)\tCLF_d_ss3_ss1=2.000000e-004", "(CP10)\tCLF_g_ss3_ss1=-3.402823e+038", "(CP10)\tgoto YES",
                     "(CP11)\tCLF_new_d_ss3_ss1=1.600000e-004", "(20)\tUpdate CLF_ss2_ss0=1.600000e-004",
                     "(20)\tUpdate CLF_ss3_ss1=1.600000e-004", "(CP13)\tSS1 Err=1.926025e+000", "(CP5)\tSS2=C1"}));
    EXPECT_EQ(lines.back(), "<- CP_Process");
    CAHPMER mer;
    mer.SetFreqIndex(CAHPFixture::kBand1000);
    mer.SetResultData(s.f.resultPL);
    EXPECT_LT(std::fabs(mer.GetMERError("P-R")), 0.1);
}

TEST(AutoHPCouple, CouplesOfTheBandRunLargestMerFirst) {
    CAHPStepObject s;
    CoupleAddMain(s, "P-L-F");
    CoupleSetError(s, "P-R", 0.02);
    CoupleSetError(s, "C1", -0.03);
    CoupleList(s).AddCouple(CAHPFixture::kBand1000, "P-L-F", "P-R-F");
    CoupleList(s).AddCouple(CAHPFixture::kBand1000, "P-L-F", "C1-");
    CoupleList(s).AddCouple(CAHPFixture::kBand800, "P-L-F", "W1-C-F");
    EXPECT_EQ(s.ahp.CoupleInitProcess(), 1);
    const Lines lines = s.Lines();
    // C1 (-14.3 dB) before P-R (-22.4 dB); the couple of another band is neither listed nor run.
    EXPECT_EQ(CoupleCount(lines, "(CP2)\t[candidate]\tFreq="), 2u);
    Lines order;
    for (const std::string& l : lines)
        if (l.rfind("(CP1)", 0) == 0) order.push_back(l);
    EXPECT_EQ(order, (Lines{"(CP1)\tSS0(MainIP)=P-L-F\tSS1(SubIP)=C1-", "(CP1)\tSS0(MainIP)=P-L-F\tSS1(SubIP)=P-R-F"}));
    EXPECT_EQ(lines.front(), "-> CoupleInitProcess");
    EXPECT_EQ(lines.back(), "<- CoupleInitProcess");
}

TEST(AutoHPCouple, AMainWithoutCouplesRunsNoCoupleStepAndAGiveUpIsReported) {
    {
        CAHPStepObject s;
        CoupleAddMain(s, "P-L-F");
        CoupleList(s).AddCouple(CAHPFixture::kBand800, "P-L-F", "P-R-F");
        EXPECT_EQ(s.ahp.CoupleInitProcess(), 1);
        EXPECT_EQ(s.Lines(), (Lines{"-> CoupleInitProcess", "<- CoupleInitProcess"}));
    }
    {
        CAHPStepObject s;
        CoupleAddMain(s, "P-L-F");
        CoupleList(s).AddCouple(CAHPFixture::kBand1000, "P-L-F", "F-C-E");
        EXPECT_EQ(s.ahp.CoupleInitProcess(), 0);
    }
}

TEST(AutoHPCouple, AUnitInputResultIsSolvedForTheBandOnly) {
    CAHPStepObject s;
    CHSEAResultData* p = s.ahp.CreateUnitInputResult("P-R");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetSourceSubsystem(), "P-R-F");
    EXPECT_EQ(p->GetParent(), nullptr);
    CHSEAVectorFunction* e = p->GetModalEnergy(FALSE);
    ASSERT_NE(e, nullptr);
    // The same energies as the project's 1 W result of P-R at the band.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR(*e->GetValuePtr(CAHPFixture::kBand1000, i),
                    *s.f.resultPR->GetModalEnergy(FALSE)->GetValuePtr(CAHPFixture::kBand1000, i),
                    1e-12 * std::fabs(*s.f.resultPR->GetModalEnergy(FALSE)->GetValuePtr(CAHPFixture::kBand1000, i)))
            << i;
    p->InternalRelease();
    EXPECT_EQ(s.ahp.CreateUnitInputResult("NOPE"), nullptr);
}
