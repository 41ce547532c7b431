// Input powers of results from input-power data sets, and input powers computed from measured
// energies, cavity pressures and shell velocities of a general data set.
#include <gtest/gtest.h>

#include <cmath>

#include "ResultTestUtil.h"
#include "core/ElementKinds.h"
#include "core/HSEADlfFunction.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "solver/HSEAGeneralData.h"

using namespace result_test;

namespace {

class ResultInputPowerTest : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        AddImported({{"P1", 1, 10}, {"P2", 1, 8}, {"P3", 1, 10}, {"Room", 6, 40}});
        model = AddModel({"P1-F", "P2-F", "P3-F", "Room-"}, {100, 125, 160});
        FillRandom(model, 11u);
    }
    // An input-power set under the project with the given bands.
    CHSEAGeneralData* AddSet(const std::vector<double>& centres) {
        COctaveManager bands;
        for (double f : centres) bands.AddBand(f, f / 1.122462048309373, f * 1.122462048309373);
        auto* pSet = new CHSEAGeneralData("Measured", project, kKindInputPowerData, &bands);
        project->AddChild(pSet);
        return pSet;
    }
    CSEAModelData* model = nullptr;
};

TEST_F(ResultInputPowerTest, FromInputPowerSets) {
    CHSEAGeneralData* pSet = AddSet({100, 160, 200});
    CHSEAInputPowerFunction* pPower = pSet->FindOrAddInputPowerFunction("P2-F", 0);
    ASSERT_NE(pPower, nullptr);
    for (int b = 0; b < 3; ++b) *pPower->GetValuePtr(b) = 1.0 + b;
    pSet->FindOrAddInputPowerFunction("Room-", 1);  // an energy, not an input power
    auto* pResult = new CHSEAResultData(model, "", "From set", project);
    project->AddChild(pResult);
    ASSERT_TRUE(pResult->SetInputPowerFromGeneralSet(pSet));
    CHSEAVectorFunction* P = pResult->GetInputPower(FALSE);
    // 125 Hz is no band of the set: 0 W there.
    EXPECT_EQ(*P->GetValuePtr(0, 1), 1.0);
    EXPECT_EQ(*P->GetValuePtr(1, 1), 0.0);
    EXPECT_EQ(*P->GetValuePtr(2, 1), 2.0);
    EXPECT_EQ(*P->GetValuePtr(0, 3), 0.0);
    CHSEASubsystemTable sources;
    pResult->GetInputSubsystems(&sources, FALSE);
    ASSERT_EQ(sources.GetCount(), 1);
    EXPECT_EQ(sources.GetName(0), CString("P2-F"));
    EXPECT_TRUE(pResult->IsSourceSubsystem("P2-F"));

    // A list without input-power sets: message 7361.
    CMElementList list;
    Messages().clear();
    EXPECT_FALSE(pResult->SetInputPowerFromGeneralData(&list));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].first, 7361u);
    list.Add(pSet);
    EXPECT_TRUE(pResult->SetInputPowerFromGeneralData(&list));
    EXPECT_EQ(*P->GetValuePtr(2, 1), 2.0);
    // A set naming a subsystem the result lacks: message 8029.
    pSet->FindOrAddInputPowerFunction("P9-F", 0);
    Messages().clear();
    EXPECT_FALSE(pResult->SetInputPowerFromGeneralSet(pSet));
    ASSERT_FALSE(Messages().empty());
    EXPECT_EQ(Messages()[0].first, 8029u);
}

// The measured responses of a known excitation give back its input powers.
TEST_F(ResultInputPowerTest, FromMeasuredResponses) {
    auto* pTruth = new CHSEAResultData(model, "", "Truth", project);
    project->AddChild(pTruth);
    const double powers[3][2] = {{1.0, 0.3}, {0.5, 0.2}, {2.0, 0.1}};
    for (int b = 0; b < 3; ++b) {
        *pTruth->GetInputPower(FALSE)->GetValuePtr(b, 0) = powers[b][0];
        *pTruth->GetInputPower(FALSE)->GetValuePtr(b, 3) = powers[b][1];
    }
    ASSERT_TRUE(pTruth->Update(FALSE));
    CHSEAGeneralData* pSet = AddSet({100, 125, 160});
    // P1 measured as a velocity, the room as a sound pressure.
    CHSEAInputPowerFunction* pVelocity = pSet->FindOrAddInputPowerFunction("P1-F", 3);
    CHSEAInputPowerFunction* pPressure = pSet->FindOrAddInputPowerFunction("Room-", 2);
    for (int b = 0; b < 3; ++b) {
        *pVelocity->GetValuePtr(b) = std::sqrt(pTruth->GetEnergy("P1-F", b, FALSE) / 10.0);
        *pPressure->GetValuePtr(b) = std::sqrt(pTruth->GetEnergy("Room-", b, FALSE) * 1.21 * 343 * 343 / 40.0);
    }
    ASSERT_TRUE(pSet->CalcInputPower(model));
    for (int b = 0; b < 3; ++b) {
        EXPECT_LE(RelativeDifference(*pSet->FindOrAddInputPowerFunction("P1-F", 0)->GetValuePtr(b), powers[b][0]), 1e-9);
        EXPECT_LE(RelativeDifference(*pSet->FindOrAddInputPowerFunction("Room-", 0)->GetValuePtr(b), powers[b][1]), 1e-9);
    }
    EXPECT_EQ(pSet->GetDataType(), 5);
}

TEST_F(ResultInputPowerTest, MeasuredResponsesThatCannotBeSolvedAreRefused) {
    struct Case {
        const char* what;
        std::vector<double> bands;
        std::vector<std::pair<const char*, int>> spectra;  // subsystem, input-power kind
        UINT message;
    };
    const Case cases[] = {
        {"one subsystem twice", {100, 125, 160}, {{"P1-F", 1}, {"P1-F", 3}}, 8490},
        {"a band the model lacks", {100, 125, 2000}, {{"P1-F", 1}}, 8492},
        {"a subsystem the model lacks", {100, 125, 160}, {{"P7-F", 1}}, 8491},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CHSEAGeneralData* pSet = AddSet(c.bands);
        for (auto [name, kind] : c.spectra) {
            // A second spectrum of the same subsystem under another kind.
            CHSEAInputPowerFunction* f = pSet->FindOrAddInputPowerFunction(name, kind);
            ASSERT_NE(f, nullptr);
        }
        Messages().clear();
        EXPECT_FALSE(pSet->CalcInputPower(model));
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0].first, c.message);
        // Nothing stored.
        for (int i = 0; i < pSet->GetChildCount(); ++i) EXPECT_NE(pSet->GetChild(i)->GetID(), kKindInputPower);
    }
    // A set of input powers only has nothing to compute.
    CHSEAGeneralData* pSet = AddSet({100});
    pSet->FindOrAddInputPowerFunction("P1-F", 0);
    EXPECT_FALSE(pSet->CalcInputPower(model));
}

} // namespace
