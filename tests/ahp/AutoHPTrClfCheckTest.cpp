// The transmission-CLF check of a band and the dump of the CLFs of every transmission path, on
// the fixture project (transmission CLF C1 to C3; C1 a network, C3 not).
#include <gtest/gtest.h>

#include <map>

#include "solver/UpdateLog.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;
using kvtest::CAHPStepObject;

namespace {

using Lines = std::vector<std::string>;

bool TrCheckHas(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The project with a second listed transmission, C1 to C2 in every band in both directions,
// which the model (direct 1e-4, flanking through W1-C) does not reach, and a measured ratio C1
// to W1-C. At 6e-3 the direct CLF alone would use up the internal DLF of C1.
void TrCheckThroughThePlate(CAHPStepObject& s, double dListed = 6e-3) {
    s.f.AddTransmissionClf("C1-", "C2-", dListed, dListed, s.f.trClfData);
    s.f.MeasuredEnergyRatio("C1", "W1-C", 0.5);
    s.ahp.InitTrClfLists();
}

}  // namespace

TEST(AutoHPTrClfCheck, SlaveModeIgnoresTheCheck) {
    CAHPStepObject s;
    s.ahp.InitTrClfLists();
    s.ahp.SLAVE_MODE = 1;
    const std::vector<double> before = s.Matrix();
    EXPECT_EQ(s.ahp.CheckTrClf(s.ahp.m_arrResultData, -1), 1);
    EXPECT_EQ(s.Lines(), (Lines{"-- Ignore CheckTrClf"}));
    EXPECT_EQ(s.Matrix(), before);
}

TEST(AutoHPTrClfCheck, AModelThatTransmitsEnoughCollectsNothing) {
    CAHPStepObject s;
    s.ahp.InitTrClfLists();
    s.ahp.m_updater.MakeDClfUpdate("C1", "C3", 5e-5, 0);
    const int nBefore = s.UpdateCount();
    const std::vector<double> before = s.Matrix();
    EXPECT_EQ(s.ahp.CheckTrClf(s.ahp.m_arrResultData, CAHPFixture::kBand1000), 1);
    EXPECT_EQ(s.UpdateCount(), nBefore);
    EXPECT_EQ(s.Matrix(), before);
    const Lines lines = s.Lines();
    EXPECT_TRUE(TrCheckHas(lines, "(TC2)\tCLF_new_tr_SS1_SS3=5.000000e-005"));
    EXPECT_TRUE(TrCheckHas(lines, "(TC5)\tgoto NO"));
    // C3 is no network: the direction from C3 is not checked.
    EXPECT_FALSE(TrCheckHas(lines, "(TC2)\tSS1=C3"));
}

TEST(AutoHPTrClfCheck, TheCorrectionMakesTheModelTransmitTheListedClf) {
    CAHPStepObject s;
    TrCheckThroughThePlate(s);
    const int nBefore = s.UpdateCount();
    EXPECT_EQ(s.ahp.CheckTrClf(s.ahp.m_arrResultData, CAHPFixture::kBand1000), 1);
    // Every change is one update (the model's own eta-matrix check may follow with a log).
    ASSERT_GT(s.UpdateCount(), nBefore);
    CUpdateLog* pLog = s.f.hybrid->GetUpdateLog(nBefore);
    std::map<std::pair<std::string, std::string>, double> written;
    for (int i = 0; i < pLog->GetUpdateCount(); ++i) {
        const UPDATE* u = pLog->GetUpdate(i);
        EXPECT_EQ(u->Type, 0);
        EXPECT_EQ(u->Band, CAHPFixture::kBand1000);
        written[{u->Name1.str(), u->Name2.str()}] = u->NewValue;
    }
    EXPECT_EQ(written.size(), 6u);
    auto w = [&](const char* a, const char* b) { return written[{a, b}]; };
    // Direct CLF plus flanking through the plate now equal the listed values.
    EXPECT_NEAR(s.ahp.TC2("C1", "C2", CAHPFixture::kBand1000), 6e-3, 1e-17);
    EXPECT_NEAR(s.ahp.TC2("C1", "C3", CAHPFixture::kBand1000), 2e-5, 1e-20);
    EXPECT_DOUBLE_EQ(w("C1-", "C3-"), 2e-5);
    // The reverse CLFs follow by reciprocity, and the other bands are left alone.
    EXPECT_DOUBLE_EQ(w("C3-", "C1-"), 0.5 / 0.3 * 2e-5);
    EXPECT_DOUBLE_EQ(w("C2-", "C1-"), 0.5 / 0.4 * w("C1-", "C2-"));
    EXPECT_DOUBLE_EQ(w("C2-", "W1-C-F"), 0.03 / 0.4 * w("W1-C-F", "C2-"));
    EXPECT_DOUBLE_EQ(s.DClf("C1-", "C2-", CAHPFixture::kBand1250), 1e-4);
    // The direct CLF from C1 leaves C1 an internal DLF of 1 % of its total (less the CLF to C3).
    EXPECT_NEAR(w("C1-", "C2-"), 5e-3 + 1e-4 - 0.01 * (0.005 + 2e-4 + 2e-4 + 6e-5 + 1e-4), 1e-17);
    EXPECT_GT(s.f.hybrid->GetIntrinsicDlf("C1-", CAHPFixture::kBand1000), 0.0);
}

TEST(AutoHPTrClfCheck, ANegativeEnergyInAnyBandUndoesTheWholeUpdate) {
    CAHPStepObject s;
    TrCheckThroughThePlate(s, 3e-3);
    s.ahp.FREQ = {CAHPFixture::kBand1000, CAHPFixture::kBand1250};
    // Every CLF that the check changes is above 0 before it: the updater can put it back.
    for (int b : s.ahp.FREQ) {
        s.ahp.m_updater.SetFreqIndex(b);
        s.ahp.m_updater.MakeDClfUpdate("C1", "C3", 1e-6, 0);
        s.ahp.m_updater.MakeDClfUpdate("C3", "C1", 1e-6, 0);
    }
    s.ahp.m_updater.SetFreqIndex(CAHPFixture::kBand1000);
    std::vector<CHSEAResultData*> results = s.ahp.m_arrResultData;
    results.push_back(s.NegativeEnergyResult({CAHPFixture::kBand1250}));
    const std::vector<double> before = s.Matrix();
    const int nBefore = s.UpdateCount();
    EXPECT_EQ(s.ahp.CheckTrClf(results, -1), 1);
    EXPECT_EQ(s.UpdateCount(), nBefore + 2);  // the update and its undo
    const std::vector<double> after = s.Matrix();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_DOUBLE_EQ(after[i], before[i]) << i;
    EXPECT_EQ(s.ahp.m_updater.GetFreqIndex(), CAHPFixture::kBand1000);  // restored
}

TEST(AutoHPTrClfCheck, TheDumpListsEveryPathOfTheBand) {
    CAHPStepObject s;
    TrCheckThroughThePlate(s);
    EXPECT_EQ(s.ahp.DumpRadClfMassLawClf("No.79_Ac_before", CAHPFixture::kBand1000), 1);
    EXPECT_EQ(s.ahp.DumpRadClfMassLawClf("No.79_Ac_before", CAHPFixture::kBand1000), 1);
    const auto files = s.f.LogFiles("No.79_Ac_before_1000Hz_");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string(), "No.79_Ac_before_1000Hz_" + s.ahp.GetStamp().str() + ".txt");
    const std::string block =
        "\r\n[FREQ]\t1000\r\n"
        "[SS1]\t[SS2]\t[SS3]\t[SS1->SS2]\t[SS2->SS1]\t[SS2->SS3]\t[SS3->SS2]\t[SS1->SS3]\t[SS3->SS1]\r\n"
        "C1\tW1-C\tC2\t6.000000e-005\t1.000000e-003\t1.000000e-003\t7.500000e-005\t1.000000e-004\t1.250000e-004\r\n";
    EXPECT_EQ(kvtest::ReadStepFile(files[0]), block + block);  // appended
    EXPECT_EQ(s.Lines(), (Lines{"-> DumpRadClfMassLawClf", "<- DumpRadClfMassLawClf", "-> DumpRadClfMassLawClf",
                                "<- DumpRadClfMassLawClf"}));
}
