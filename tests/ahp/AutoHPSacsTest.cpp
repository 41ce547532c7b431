// The SACS global-CLF steps on the fixture project: records from measured ratios and allowed
// CLFs, their record file, and the lowering of global CLFs while a modal energy is negative.
#include <gtest/gtest.h>

#include <regex>

#include "solver/ModClf.h"
#include "solver/UpdateLog.h"
#include "support/AutoHPStepFixture.h"

using kvtest::CAHPFixture;
using kvtest::CAHPStepObject;

namespace {

using Lines = std::vector<std::string>;

// The structure sources P-L and P-R, the main target W1-C (receivers P-L, C1 and C2), measured
// ratios to C2, no mirrored changes.
void SacsPrepare(CAHPStepObject& s) {
    s.ahp.m_strTarget = "W1-C";
    auto st = std::make_unique<CHSEASubsystemTable>();
    st->Add("P-L-F");
    st->Add("P-R-F");
    s.ahp.ST_SRC_GROUP.push_back(std::move(st));
    s.f.MeasuredEnergyRatio("P-L", "C2", 0.3);
    s.f.processMethods = {3, 3, 3};
}

// The record file with its sequence column masked.
std::string SacsRecord(CAHPStepObject& s) {
    const auto files = s.f.LogFiles("SACS_ApplyGCLFs_");
    if (files.size() != 1) return "files: " + std::to_string(files.size());
    static const std::regex sequence("\n[0-9a-f]{8}\t");
    return std::regex_replace(kvtest::ReadStepFile(files[0]), sequence, "\nSN\t");
}

}  // namespace

TEST(AutoHPSacs, EachSourceGetsADirectOrGlobalClfToEachReceiver) {
    CAHPStepObject s;
    SacsPrepare(s);
    s.ahp.FREQ = {CAHPFixture::kBand1000};
    kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "P-L", "C1", 1e-3);  // below the model's 2e-3
    kvtest::CHybridFixture::SetMaxClf(s.f.hybrid, "P-R", "C1", 5e-3);  // above it
    const int nBefore = s.UpdateCount();
    EXPECT_EQ(s.ahp.SACS_ApplyGCLFs(), 1);
    EXPECT_EQ(s.UpdateCount(), nBefore + 1);
    const double dTdlfC2 = s.f.hybrid->GetTotalDlf("C2-", CAHPFixture::kBand1000);
    // Lowered to the allowed value; the reverse allows nothing and becomes 1e-20.
    EXPECT_DOUBLE_EQ(s.DClf("P-L-F", "C1-"), 1e-3);
    EXPECT_DOUBLE_EQ(s.DClf("C1-", "P-L-F"), 1e-20);
    // Below the allowed value: the difference as a global CLF.
    EXPECT_DOUBLE_EQ(s.DClf("P-R-F", "C1-"), 2e-3);
    EXPECT_DOUBLE_EQ(s.GClf("P-R-F", "C1-"), 3e-3);
    EXPECT_DOUBLE_EQ(s.DClf("C1-", "P-R-F"), 1e-20);
    // Not coupled: the measured ratio times the receiver's total DLF (P-R through the mirror pair).
    EXPECT_DOUBLE_EQ(s.GClf("P-L-F", "C2-"), 0.3 * dTdlfC2);
    EXPECT_DOUBLE_EQ(s.GClf("P-R-F", "C2-"), 0.3 * dTdlfC2);
    // Pairs without a measured ratio keep a line of zeros but for the ratio.
    EXPECT_EQ(SacsRecord(s),
              "[SN]\t[FREQ]\t[SRC]\t[RES]\t[TYPE]\t[OLD DCLF]\t[EXP CLF]\t[EXP ER]\t[TDLF]\t[NEW GCLF]\t[OLD GCLF]\r\n"
              "SN\t1000\tP-L\tP-L\tG\t0.000000e+000\t0.000000e+000\t-3.402823e+038\t0.000000e+000\t0.000000e+000\t0.000000e+000\r\n"
              "SN\t1000\tP-L\tC1\tG\t2.000000e-003\t1.000000e-003\t1.100000e+001\t0.000000e+000\t0.000000e+000\t0.000000e+000\r\n"
              "SN\t1000\tP-L\tC2\tG\t0.000000e+000\t0.000000e+000\t3.000000e-001\t5.275000e-003\t1.582500e-003\t0.000000e+000\r\n"
              "SN\t1000\tP-R\tP-L\tG\t0.000000e+000\t0.000000e+000\t-3.402823e+038\t0.000000e+000\t0.000000e+000\t0.000000e+000\r\n"
              "SN\t1000\tP-R\tC1\tG\t2.000000e-003\t5.000000e-003\t1.150000e+001\t0.000000e+000\t3.000000e-003\t0.000000e+000\r\n"
              "SN\t1000\tP-R\tC2\tG\t0.000000e+000\t0.000000e+000\t3.000000e-001\t5.275000e-003\t1.582500e-003\t0.000000e+000\r\n");
    EXPECT_EQ(s.Lines(), (Lines{"-> SACS_ApplyGCLFs", "-> SACS_ApplyGCLFs2", "<- SACS_ApplyGCLFs2", "-> SACS_ApplyGCLFs3",
                                "<- SACS_ApplyGCLFs3", "<- SACS_ApplyGCLFs"}));
}

TEST(AutoHPSacs, ACoupledPairWithoutAnAllowedValueKeepsItsDirectClf) {
    CAHPStepObject s;
    SacsPrepare(s);
    auto* pLog = new CUpdateLog(s.f.hybrid);
    EXPECT_EQ(s.ahp.SACS_ApplyGCLFs2(pLog, CAHPFixture::kBand1000), 1);
    // Only the uncoupled pairs to C2 get a record; P-L and P-R to C1 have no maximum.
    std::vector<std::pair<std::string, std::string>> pairs;
    for (int i = 0; i < pLog->GetUpdateCount(); ++i) pairs.emplace_back(pLog->GetUpdate(i)->Name1.str(), pLog->GetUpdate(i)->Name2.str());
    EXPECT_EQ(pairs, (std::vector<std::pair<std::string, std::string>>{{"P-L-F", "C2-"}, {"P-R-F", "C2-"}}));
    pLog->InternalRelease();
}

TEST(AutoHPSacs, AnUnmeasuredPairShowsNoOldGlobalClf) {
    CAHPStepObject s;
    SacsPrepare(s);
    // P-R to P-L has no measured ratio but a global CLF; P-L to C2 is measured and has one.
    kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "P-R-F", "P-L-F", 1e-3);
    kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "C2-", 2e-4);
    auto* pLog = new CUpdateLog(s.f.hybrid);
    EXPECT_EQ(s.ahp.SACS_ApplyGCLFs2(pLog, CAHPFixture::kBand1000), 1);
    pLog->InternalRelease();
    const std::string record = SacsRecord(s);
    EXPECT_NE(record.find("SN\t1000\tP-R\tP-L\tG\t0.000000e+000\t0.000000e+000\t-3.402823e+038\t0.000000e+000\t0.000000e+000\t"
                          "0.000000e+000\r\n"),
              std::string::npos)
        << record;
    EXPECT_NE(record.find("\tP-L\tC2\tG\t0.000000e+000\t0.000000e+000\t3.000000e-001\t5.275000e-003\t1.582500e-003\t2.000000e-004\r\n"),
              std::string::npos)
        << record;
}

TEST(AutoHPSacs, SlaveModeLeavesPairsWithAGlobalClfAlone) {
    for (bool bGlobal : {false, true}) {
        CAHPStepObject s;
        SacsPrepare(s);
        s.ahp.SLAVE_MODE = 1;
        // The modifier P-L to C1 under the names of the working table.
        s.f.hybrid->GetModClfList()->Add(std::make_unique<CModClf>("P-L", "C1", "", -1, 0));
        if (bGlobal) kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "C1-", 1e-3);
        auto* pLog = new CUpdateLog(s.f.hybrid);
        EXPECT_EQ(s.ahp.SACS_ApplyGCLFs2(pLog, CAHPFixture::kBand1000), 1);
        pLog->InternalRelease();
        // The receivers of the modifier list: C1 and C3; only P-L to C1 is measured.
        const std::string record = SacsRecord(s);
        EXPECT_EQ(record.find("\tP-L\tC1\t") == std::string::npos, bGlobal) << record;
        EXPECT_NE(record.find("\tP-L\tC3\t"), std::string::npos) << record;
        const Lines lines = s.Lines();
        const bool bTraced = std::find(lines.begin(), lines.end(), "(SACS_g0)\tgoto NO") != lines.end();
        EXPECT_EQ(bTraced, !bGlobal);
    }
}

TEST(AutoHPSacs, LoweringTakesTheLargestGlobalClfAndStopsWhenNothingIsLeft) {
    {
        CAHPStepObject s;
        kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "C1-", 1e-3);
        kvtest::CHybridFixture::SetGlobalClf(s.f.hybrid, "P-L-F", "C2-", 5e-4);
        s.f.processMethods = {3, 3, 3};
        EXPECT_EQ(s.ahp.SACS_g7(CAHPFixture::kBand1000, s.f.resultPL), 1);
        EXPECT_DOUBLE_EQ(s.GClf("P-L-F", "C1-"), 0.8 * 1e-3);
        EXPECT_DOUBLE_EQ(s.GClf("P-L-F", "C2-"), 5e-4);
    }
    {
        // A result whose energy stays negative and whose source has no global CLF: one pass
        // lowers nothing, and the repetition ends.
        CAHPStepObject s;
        CHSEAResultData* pNegative = s.NegativeEnergyResult({}, "P-R-F");
        const int nBefore = s.UpdateCount();
        EXPECT_EQ(s.ahp.SACS_ApplyGCLFs3(CAHPFixture::kBand1000, {pNegative}), 1);
        EXPECT_EQ(s.UpdateCount(), nBefore);
        const Lines lines = s.Lines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "-> SACS_g7"), 1);
        EXPECT_EQ(s.ahp.m_updater.GetResultList(), s.ahp.m_arrResultData);  // given back
    }
}
