// The multiple input powers of a result: unit power at the source without couples, the coupled
// subsystems' powers only in their couple bands, the solve's energies as the weighted single-source
// solves, and the powers recovered from energy ratios measured on the model itself.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "support/HybridFixture.h"
#include "update/MultiIPCreator.h"

namespace {

// The fixture with the creator installed for the solves of results.
class CMipFixture : public kvtest::CHybridFixture {
public:
    // The hook is set once per fixture, so a plain SolveDirect on a result runs the creator for
    // it. The cast yields null for data that is not a CHSEAResultData.
    explicit CMipFixture(std::vector<double> centres) : CHybridFixture(std::move(centres)) {
        onCreateMultipleInputPowers = [](CHSEAData* pResult, const int* pMask, int nBands) {
            return CMultiIPCreator::RunForSolve(dynamic_cast<CHSEAResultData*>(pResult), pMask, nBands);
        };
    }
    // Plates S, T1, T2 and X in a chain with a branch: S-T1, T1-X, X-T2, S-X.
    CHSEAModelData* Chain() {
        // The three-value lists hold one value per band, so a test that calls Chain has to build
        // the fixture with three centres.
        Plate("S", {2.0, 3.0, 4.0}, 0.01).Plate("T1", {1.0, 1.5, 2.0}, 0.02).Plate("T2", 0.5, 0.015).Plate("X", 3.0, 0.01);
        Couple("S", "T1", {2e-3, 1.5e-3, 1e-3}).Couple("T1", "X", 1e-3).Couple("X", "T2", {3e-3, 2e-3, 1e-3}).Couple("S", "X", 5e-4);
        return Build();
    }
};

// Reads one band of the input power. The name must be the full one the result's table holds, such
// as "S-F"; a missing name is not checked here.
double Power(CHSEAResultData* pResult, const char* name, int b) {
    CHSEAVectorFunction* p = pResult->GetInputPower(FALSE);
    return *p->GetValuePtr(b, p->GetSubsystemIndex(name));
}

double ModalEnergy(CHSEAResultData* pResult, const char* name, int b) {
    CHSEAVectorFunction* p = pResult->GetModalEnergy(FALSE);
    return *p->GetValuePtr(b, p->GetSubsystemIndex(name));
}

// A result driven with the given powers (full names), solved directly without the creator.
CHSEAResultData* PlainSolve(kvtest::CHybridFixture& f, CHSEAModelData* pModel, const char* source,
                            const std::vector<std::pair<const char*, std::vector<double>>>& powers) {
    CHSEAResultData* pResult = f.AddResult(pModel, source);
    CHSEAVectorFunction* p = pResult->GetInputPower(FALSE);
    // Each list needs a value for every band of the fixture. Subsystems not listed keep what
    // AddResult gave them.
    for (const auto& [name, values] : powers)
        for (int b = 0; b < f.GetBandCount(); b++) *p->GetValuePtr(b, p->GetSubsystemIndex(name)) = values[static_cast<std::size_t>(b)];
    // Must come before the solve: with the calculation on, the fixture's hook would replace the
    // powers just written.
    pResult->SetMultiInputPowerCalc(FALSE);
    // EXPECT and not ASSERT, because a fatal gtest assertion cannot be used in a function that
    // returns a value.
    EXPECT_TRUE(pResult->SolveDirect(FALSE, nullptr));
    return pResult;
}

TEST(MultiIPCreator, WithoutCouplesUnitSourceInMaskedBandsAndModelUntouched) {
    CMipFixture f({500, 630, 800});
    // Ghost is listed as an input but no plate of that name is built, so it stands for a name that
    // the result's table does not hold.
    f.inputSubsystems = {"S", "T1", "Ghost"};
    CHSEAModelData* pModel = f.Chain();
    kvtest::CHybridFixture::SetGlobalClf(pModel, "S-F", "T1-F", 1e-3);
    pModel->GetCoupleList().AddCouple(0, "T1", "S");     // T1's couple, not the source's
    pModel->GetCoupleList().AddCouple(0, "S", "Ghost");  // a subsystem the result lacks
    CHSEAResultData* pResult = f.AddResult(pModel, "S");
    CHSEAVectorFunction* p = pResult->GetInputPower(FALSE);
    // The 7.0 marks cells the creator has not written: in a band it handles it must overwrite them
    // even with zeros, in a band it skips they must survive.
    for (int b = 0; b < 3; b++)
        for (UINT j = 0; j < p->GetSubsystemCount(); j++) *p->GetValuePtr(b, static_cast<int>(j)) = 7.0;
    const std::vector<BYTE> before = kvtest::CHybridFixture::Bytes(pModel);
    const int mask[] = {1, 0, 1};
    CMultiIPCreator creator(pResult, mask, 3);
    creator.Run();
    // Both couples are in band 0, which the mask selects, so dropping them is what leaves that
    // band with the plain unit power at S.
    EXPECT_EQ(0, creator.GetCouples().GetCount());
    for (int b : {0, 2}) {
        EXPECT_EQ(1.0, Power(pResult, "S-F", b));
        for (const char* name : {"T1-F", "T2-F", "X-F"}) EXPECT_EQ(0.0, Power(pResult, name, b)) << name;
    }
    for (const char* name : {"S-F", "T1-F", "X-F"}) EXPECT_EQ(7.0, Power(pResult, name, 1)) << name;
    // The global CLF leaving S is still in place: Run without couples does not clear it, unlike
    // the solve with couples tested further down.
    EXPECT_EQ(before, kvtest::CHybridFixture::Bytes(pModel));
}

TEST(MultiIPCreator, CandidatesTakeTheOtherSideOfSidedInputs) {
    CMipFixture f({500});
    f.Plate("S").Plate("A-L").Plate("B-R").Plate("C");
    CHSEAModelData* pModel = f.Build();
    f.inputSubsystems = {"S", "A-L", "B-R", "C"};
    CHSEAResultData* pResult = f.AddResult(pModel, "S");
    CMultiIPCreator creator(pResult, nullptr, 1);
    CHSEASubsystemTable table;
    creator.BuildCandidates(table);
    ASSERT_EQ(5, table.GetCount());
    // The source S is left out. The other inputs come first in their given order, then the
    // opposite sides of the sided ones: A-L gives A-R and B-R gives B-L, although neither is a
    // plate of this model. C has no side and adds nothing.
    const char* expected[] = {"A-L", "B-R", "C", "A-R", "B-L"};
    for (int i = 0; i < 5; i++) EXPECT_EQ(CString(expected[i]), table.GetAt(i));
}

TEST(MultiIPCreator, CoupleInSomeBandsPowersTheTargetOnlyThere) {
    CMipFixture f({500, 630, 800});
    f.inputSubsystems = {"S", "T1"};
    CHSEAModelData* pModel = f.Chain();
    // The ratio measured below is not limited to band 1, so zero power at T1 in bands 0 and 2
    // shows that a ratio without a couple has no effect.
    pModel->GetCoupleList().AddCouple(1, "S", "T1");
    f.MeasuredEr("S", "T1", 0.8);
    CHSEAResultData* pResult = f.AddResult(pModel, "S");
    ASSERT_TRUE(pResult->SolveDirect(FALSE, nullptr));
    for (int b = 0; b < 3; b++) EXPECT_EQ(1.0, Power(pResult, "S-F", b)) << b;
    EXPECT_EQ(0.0, Power(pResult, "T1-F", 0));
    EXPECT_EQ(0.0, Power(pResult, "T1-F", 2));
    EXPECT_GT(Power(pResult, "T1-F", 1), 0.0);
    // The coupled band reaches the measured ratio; the others keep the model's own.
    double er[3];
    ASSERT_TRUE(pResult->GetEnergyRatios("S-F", "T1-F", er, 3, FALSE));
    EXPECT_NEAR(0.8, er[1], 1e-9 * 0.8);
}

TEST(MultiIPCreator, EnergiesAreTheWeightedSingleSourceSolves) {
    CMipFixture f({500, 630, 800});
    f.inputSubsystems = {"S", "T1", "T2"};
    CHSEAModelData* pModel = f.Chain();
    // Band 1 is zero on purpose: there is nothing to clear in it, so the log holds two records and
    // not three.
    kvtest::CHybridFixture::SetGlobalClf(pModel, "S-F", "T2-F", {4e-4, 0.0, 2e-4});
    for (int b = 0; b < 3; b++) {
        pModel->GetCoupleList().AddCouple(b, "S", "T1");
        // Two targets in each band, so the powers of T1 and T2 have to meet both ratios at the
        // same time, each target also feeding the other through the chain.
        pModel->GetCoupleList().AddCouple(b, "S", "T2");
    }
    f.MeasuredEr("S", "T1", {0.9, 0.7, 0.6}).MeasuredEr("S", "T2", {0.3, 0.4, 0.2});
    // The count before the solve is also the index of the log that the solve adds.
    const int nLogs = pModel->GetUpdateLogCount();
    CHSEAResultData* pResult = f.AddResult(pModel, "S");
    ASSERT_TRUE(pResult->SolveDirect(FALSE, nullptr));

    // The global CLF leaving S was cleared through one update log of two records.
    ASSERT_EQ(nLogs + 1, pModel->GetUpdateLogCount());
    EXPECT_EQ(2, pModel->GetUpdateLog(nLogs)->GetUpdateCount());
    for (int b = 0; b < 3; b++) EXPECT_EQ(0.0, pModel->GetGlobalClf("S-F", "T2-F", b, -1, ""));
    // The records keep the values they replaced: their reverse puts the model back.
    CUpdateLog* pCleared = pModel->GetUpdateLog(nLogs);
    EXPECT_EQ(4e-4, pCleared->GetUpdate(0)->OldValue);
    auto* pUndo = new CUpdateLog(pModel);
    for (int i = 0; i < pCleared->GetUpdateCount(); i++) {
        const UPDATE* u = pCleared->GetUpdate(i);
        // The old value goes in as the new one, so applying this log writes 4e-4 and 2e-4 back
        // into bands 0 and 2.
        pUndo->AddUpdate(u->Name1, u->Name2, u->Type, u->Band, u->OldValue);
    }
    ASSERT_TRUE(pModel->ApplyUpdateLog(pUndo));
    EXPECT_EQ(4e-4, pModel->GetGlobalClf("S-F", "T2-F", 0, -1, ""));
    EXPECT_EQ(2e-4, pModel->GetGlobalClf("S-F", "T2-F", 2, -1, ""));
    // Cleared again by the solve below, without a global CLF left to clear: no further log.
    ASSERT_TRUE(pResult->SolveDirect(FALSE, nullptr));
    ASSERT_TRUE(pResult->SolveDirect(FALSE, nullptr));
    // Three logs in all: the first solve's clearing, the undo log, which joins the model's logs
    // when applied, and the clearing by the first of the two repeated solves. The second repeat
    // adds none.
    EXPECT_EQ(nLogs + 3, pModel->GetUpdateLogCount());

    // Solved only now, when the global CLF is cleared again, so that the singles and pResult rest
    // on the same model. With the CLF restored the sums below would not match.
    std::vector<CHSEAResultData*> singles;
    for (const char* name : {"S-F", "T1-F", "T2-F"})
        singles.push_back(PlainSolve(f, pModel, name, {{name, {1.0, 1.0, 1.0}}}));
    for (int b = 0; b < 3; b++)
        for (const char* name : {"S-F", "T1-F", "T2-F", "X-F"}) {
            // The energy balance is linear in the input powers, so each energy is the sum over the
            // sources of their power times the energy per unit power.
            double expected = 0.0;
            // Steps through singles in the order they were added, so the source list below must
            // keep the order of the list above.
            int u = 0;
            for (const char* source : {"S-F", "T1-F", "T2-F"})
                expected += Power(pResult, source, b) * ModalEnergy(singles[static_cast<std::size_t>(u++)], name, b);
            EXPECT_NEAR(expected, ModalEnergy(pResult, name, b), 1e-12 * std::fabs(expected)) << name << " band " << b;
        }
}

TEST(MultiIPCreator, RecoversThePowerOfMeasuredRatios) {
    CMipFixture f({500, 630, 800});
    f.inputSubsystems = {"S", "T1"};
    CHSEAModelData* pTruth = f.Chain();
    // With unit power at S these are also the ratios of T1's power to S's, which is what the
    // creator has to find again from the energies alone.
    const std::vector<double> p = {0.25, 0.6, 1.7};
    CHSEAResultData* pMeasured = PlainSolve(f, pTruth, "S-F", {{"S-F", {1.0, 1.0, 1.0}}, {"T1-F", p}});
    std::vector<double> er(3);
    ASSERT_TRUE(pMeasured->GetEnergyRatios("S-F", "T1-F", er.data(), 3, FALSE));
    f.MeasuredEr("S", "T1", er);

    CHSEAModelData* pModel = f.Build();
    // The model behind the measured ratios has no such CLF. The powers come out right only if the
    // solve clears it first, as it does for any global CLF leaving the source in the test above.
    kvtest::CHybridFixture::SetGlobalClf(pModel, "S-F", "T1-F", 2e-3);
    for (int b = 0; b < 3; b++) pModel->GetCoupleList().AddCouple(b, "S", "T1");
    CHSEAResultData* pResult = f.AddResult(pModel, "S");
    ASSERT_TRUE(pResult->SolveDirect(FALSE, nullptr));
    std::vector<double> got(3);
    ASSERT_TRUE(pResult->GetEnergyRatios("S-F", "T1-F", got.data(), 3, FALSE));
    for (int b = 0; b < 3; b++) {
        // Compared as a ratio to the source's power, since energy ratios fix the powers only up to
        // a common factor.
        EXPECT_NEAR(p[static_cast<std::size_t>(b)], Power(pResult, "T1-F", b) / Power(pResult, "S-F", b),
                    1e-9 * p[static_cast<std::size_t>(b)]);
        EXPECT_NEAR(er[static_cast<std::size_t>(b)], got[static_cast<std::size_t>(b)], 1e-9 * er[static_cast<std::size_t>(b)]);
    }
}

TEST(MultiIPCreator, ProcessMethodThreeUsesNoMirroredRatio) {
    CMipFixture f({500, 630});
    f.Plate("S-L").Plate("T-L").Plate("T-R").Plate("S-R");
    f.Couple("S-L", "T-L", 1e-3).Couple("S-R", "T-R", 1e-3);
    CHSEAModelData* pModel = f.Build();
    // One method per band: 0 in the first, 3 in the second, so a single call shows both
    // behaviours.
    f.processMethods = {0, 3};
    f.MeasuredEr("S-R", "T-R", 0.5);  // only the mirrored pair is measured
    CHSEAResultData* pResult = f.AddResult(pModel, "S-L");
    CMultiIPCreator creator(pResult, nullptr, 2);
    double er[2];
    creator.GetMeasuredEr("S-L", "T-L", er);
    // The left pair was not measured, so 0.5 can only come from S-R and T-R. Under method 3 that
    // substitute is not taken and the ratio stays 0.
    EXPECT_EQ(0.5, er[0]);
    EXPECT_EQ(0.0, er[1]);
}

}  // namespace
