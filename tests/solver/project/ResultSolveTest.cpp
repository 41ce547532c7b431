// Solving results: the direct solve, the superposition of the model's cached 1 W solutions and a
// dense solve agree; the cache is filled once and reused without solving again; failed solves
// leave the bands marked; the cache and the solver log are safe from two threads.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ResultTestUtil.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/CGMSolver.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/InputContribution.h"
#include "solver/Solver.h"

using namespace result_test;

namespace {

class ResultSolveTest : public ResultFixture {
protected:
    // Eight plates and a room; a model over them with made-up loss factors in five bands.
    CSEAModelData* MakeModel() {
        AddImported({{"P1", 1, 10}, {"P2", 1, 10}, {"P3", 1, 10}, {"P4", 1, 10}, {"P5", 1, 10},
                     {"P6", 1, 10}, {"P7", 1, 10}, {"P8", 1, 10}, {"Room", 6, 50}});
        CSEAModelData* pModel = AddModel({"P1-F", "P2-F", "P3-F", "P4-F", "P5-F", "P6-F", "P7-F", "P8-F", "Room-"},
                                         {100, 125, 160, 200, 250});
        FillRandom(pModel, 7u);
        return pModel;
    }

    // A result of input-power sets (no main subsystem) with powers at the given subsystems.
    CHSEAResultData* MakeSetResult(CSEAModelData* pModel, const std::vector<std::pair<int, double>>& powers) {
        auto* pResult = new CHSEAResultData(pModel, "", "Set", project);
        CHSEAVectorFunction* P = pResult->GetInputPower(FALSE);
        for (int b = 0; b < pResult->GetBandCount(); ++b)
            for (auto [i, w] : powers) *P->GetValuePtr(b, i) = w * (1.0 + 0.1 * b);
        project->AddChild(pResult);
        return pResult;
    }

    static void ExpectEnergies(CHSEAResultData* pResult, const std::vector<std::vector<double>>& expected) {
        CHSEAVectorFunction* E = pResult->GetModalEnergy(FALSE);
        for (int b = 0; b < pResult->GetBandCount(); ++b)
            for (std::size_t i = 0; i < expected[static_cast<std::size_t>(b)].size(); ++i)
                EXPECT_LE(RelativeDifference(*E->GetValuePtr(b, static_cast<int>(i)), expected[b][i]), 1e-9)
                    << "band " << b << " subsystem " << i;
    }
};

TEST_F(ResultSolveTest, SuperpositionDirectAndDenseSolveAgree) {
    CSEAModelData* pModel = MakeModel();
    CHSEAResultData* pSet = MakeSetResult(pModel, {{0, 1.0}, {4, 0.25}, {8, 2.0}});
    ASSERT_TRUE(pSet->Update(FALSE));
    const auto dense = DenseModalEnergies(pModel, pSet);
    ExpectEnergies(pSet, dense);
    EXPECT_EQ(pModel->Get1WModalEnergyCount(), 3);

    // A direct solve over the same input powers.
    auto* pDirect = new CHSEAResultData(pModel, "P1", "Direct", project);
    project->AddChild(pDirect);
    pDirect->GetInputPower(FALSE)->CopyValues(pSet->GetInputPower(FALSE));
    ASSERT_TRUE(pDirect->SolveDirect(FALSE, nullptr));
    ExpectEnergies(pDirect, dense);

    // Each cached 1 W solution equals a direct solve with 1 W at its source.
    for (const char* source : {"P1-F", "P5-F", "Room-"}) {
        SCOPED_TRACE(source);
        CHSEAVectorFunction* pCached = pModel->Find1WModalEnergy(source);
        ASSERT_NE(pCached, nullptr);
        auto* pUnit = new CHSEAResultData(pModel, source, source, project);
        project->AddChild(pUnit);
        ASSERT_TRUE(pUnit->SetUnitInputPower(source));
        ASSERT_TRUE(pUnit->SolveDirect(FALSE, nullptr));
        CHSEAVectorFunction* E = pUnit->GetModalEnergy(FALSE);
        for (int b = 0; b < pModel->GetBandCount(); ++b)
            for (int i = 0; i < 9; ++i)
                EXPECT_LE(RelativeDifference(*E->GetValuePtr(b, i), *pCached->GetValuePtr(b, i)), 1e-9);
    }
}

// A result keeps the table it was made with when its model takes another order of the same
// subsystems (a merge copies the other model's table): solved again, by superposition or
// directly, every subsystem gets its own energy.
TEST_F(ResultSolveTest, ResultsMatchTheirModelBySubsystemName) {
    CSEAModelData* pModel = MakeModel();
    CHSEAResultData* pSet = MakeSetResult(pModel, {{0, 1.0}, {4, 0.25}, {8, 2.0}});
    ASSERT_TRUE(pSet->Update(FALSE));
    auto* pDirect = new CHSEAResultData(pModel, "P1", "Direct", project);
    project->AddChild(pDirect);
    pDirect->GetInputPower(FALSE)->CopyValues(pSet->GetInputPower(FALSE));

    CSEAModelData* pReversed = AddModel({"Room-", "P8-F", "P7-F", "P6-F", "P5-F", "P4-F", "P3-F", "P2-F", "P1-F"},
                                        {100, 125, 160, 200, 250});
    FillRandom(pReversed, 3u);
    ASSERT_TRUE(pModel->MergeModel(pReversed, 0));
    ASSERT_EQ(pModel->GetSubsystemTable()->GetName(0), "Room-");
    ASSERT_EQ(pSet->GetSubsystemTable()->GetName(0), "P1-F");
    pSet->SetAllUpdateDataFlags(1);
    ASSERT_TRUE(pSet->Recalc(FALSE));
    ASSERT_TRUE(pDirect->SolveDirect(FALSE, nullptr));

    // The same powers in a result made now, over the model's order, solved densely.
    CHSEAResultData* pFresh = MakeSetResult(pModel, {{8, 1.0}, {4, 0.25}, {0, 2.0}});
    const auto dense = DenseModalEnergies(pModel, pFresh);
    for (CHSEAResultData* pResult : {pSet, pDirect}) {
        SCOPED_TRACE(pResult->GetName().GetString());
        CHSEAVectorFunction* E = pResult->GetModalEnergy(FALSE);
        for (int b = 0; b < pResult->GetBandCount(); ++b)
            for (int i = 0; i < 9; ++i) {
                const int k = pFresh->GetModalEnergy(FALSE)->GetSubsystemIndex(E->GetSubsystemName(i));
                ASSERT_GE(k, 0);
                EXPECT_LE(RelativeDifference(*E->GetValuePtr(b, i), dense[b][k]), 1e-9) << "band " << b << " " << i;
            }
    }
}

TEST_F(ResultSolveTest, SecondSolveWithTheSameSourcesSolvesNothing) {
    CSEAModelData* pModel = MakeModel();
    ASSERT_TRUE(MakeSetResult(pModel, {{1, 1.0}, {2, 3.0}})->Update(FALSE));
    const std::string log = SolverLog();
    const int nCached = pModel->Get1WModalEnergyCount();
    CHSEAVectorFunction* pFirst = pModel->Find1WModalEnergy("p2-f");  // the name is found without regard to case
    ASSERT_NE(pFirst, nullptr);
    const double dFirst = *pFirst->GetValuePtr(0, 0);

    CHSEAResultData* pSecond = MakeSetResult(pModel, {{1, 5.0}, {2, 0.5}});
    ASSERT_TRUE(pSecond->Update(FALSE));
    EXPECT_EQ(SolverLog(), log);
    EXPECT_EQ(pModel->Get1WModalEnergyCount(), nCached);
    EXPECT_EQ(*pFirst->GetValuePtr(0, 0), dFirst);
    ExpectEnergies(pSecond, DenseModalEnergies(pModel, pSecond));
}

TEST_F(ResultSolveTest, ChoiceOfMethodAndFlags) {
    CSEAModelData* pModel = MakeModel();
    auto* pResult = new CHSEAResultData(pModel, "P3", "Unit", project);
    project->AddChild(pResult);
    ASSERT_TRUE(pResult->SetUnitInputPower("P3-F"));
    // A one-source result is solved directly: nothing is cached.
    ASSERT_TRUE(pResult->Update(FALSE));
    EXPECT_EQ(pModel->Get1WModalEnergyCount(), 0);
    // Every band has its error log now, so no band needs solving until one is flagged.
    std::vector<int> mask;
    pResult->GetBandsToSolve(mask);
    EXPECT_EQ(mask, std::vector<int>(5, 0));
    pResult->SetUpdateDataFlag(2, 1);
    pResult->GetBandsToSolve(mask);
    EXPECT_EQ(mask, (std::vector<int>{0, 0, 1, 0, 0}));
    // Recalc with every band flagged goes through the cache.
    pResult->SetAllUpdateDataFlags(1);
    ASSERT_TRUE(pResult->Recalc(FALSE));
    EXPECT_EQ(pModel->Get1WModalEnergyCount(), 1);
    EXPECT_EQ(pResult->GetUpdateDataFlag(2), 0);
    EXPECT_TRUE(pResult->GetMultiInputPowerCalc());
}

// A band whose matrix cannot be solved makes the solve fail; the bands stay marked for solving.
TEST_F(ResultSolveTest, FailedSolveLeavesTheBandsMarked) {
    AddImported({{"A", 1, 1}, {"B", 1, 1}});
    CSEAModelData* pModel = AddModel({"A-F", "B-F"}, {100, 125});
    for (int b = 0; b < 2; ++b) {
        SetModalDensity(pModel, b, 0, 1.0);
        SetModalDensity(pModel, b, 1, 1.0);
        AddDlf(pModel, b, 0, 0.01);
        if (b == 0)
            AddDlf(pModel, b, 1, 0.01);  // band 1: B has no damping and no coupling
    }
    pModel->SetConnectionInfo(&project->GetSubsystemTable());
    for (const char* main : {"B", ""}) {
        SCOPED_TRACE(main);
        auto* pResult = new CHSEAResultData(pModel, main, "R", project);
        project->AddChild(pResult);
        *pResult->GetInputPower(FALSE)->GetValuePtr(0, 1) = 1.0;
        *pResult->GetInputPower(FALSE)->GetValuePtr(1, 1) = 1.0;
        pResult->SetAllUpdateDataFlags(1);
        EXPECT_FALSE(pResult->Update(FALSE));
        EXPECT_EQ(pResult->GetUpdateDataFlag(0), 1);
        EXPECT_EQ(pResult->GetUpdateDataFlag(1), 1);
        EXPECT_EQ(pResult->GetErrorLogCount(0), 0);
    }
    EXPECT_EQ(pModel->Find1WModalEnergy("B-F"), nullptr);
    EXPECT_FALSE(Messages().empty());
}

// Results solved at the same time from two threads share the model's cache: every source is
// cached once and every result is right.
TEST_F(ResultSolveTest, CacheAndSolverLogFromTwoThreads) {
    CSEAModelData* pModel = MakeModel();
    std::vector<CHSEAResultData*> results;
    for (int k = 0; k < 8; ++k)
        results.push_back(MakeSetResult(pModel, {{k % 9, 1.0}, {(k + 3) % 9, 0.5}, {8, 0.1 * k}}));
    CHSEASubsystemTable warm;
    results[0]->GetInputSubsystems(&warm, FALSE);  // the imported model's name index is built here
    const int nSerial = SolverLogSerialNumber.load();
    std::atomic<int> nFailed{0};
    auto solve = [&](int first) {
        for (std::size_t k = static_cast<std::size_t>(first); k < results.size(); k += 2)
            if (!results[k]->Update(FALSE))
                ++nFailed;
    };
    std::thread worker(solve, 1);
    solve(0);
    worker.join();
    EXPECT_EQ(nFailed.load(), 0);
    CHSEASubsystemTable sources;
    for (CHSEAResultData* pResult : results) {
        ExpectEnergies(pResult, DenseModalEnergies(pModel, pResult));
        CHSEASubsystemTable own;
        pResult->GetInputSubsystems(&own, FALSE);
        for (int i = 0; i < own.GetCount(); ++i)
            if (sources.Find(own.GetName(i)) < 0)
                sources.Add(own.GetName(i));
    }
    EXPECT_EQ(pModel->Get1WModalEnergyCount(), sources.GetCount());
    // Every log line took its own serial number.
    const std::string log = SolverLog();
    EXPECT_EQ(SolverLogSerialNumber.load() - nSerial, log.empty() ? 0 : CountLines(log) - 1);
}

// A change of the model reaches the cached 1 W solutions in the changed band only, and the
// analyses kept under a result follow its new energies.
TEST_F(ResultSolveTest, CacheAndAnalysesFollowTheModel) {
    CSEAModelData* pModel = MakeModel();
    CHSEAResultData* pSet = MakeSetResult(pModel, {{0, 1.0}, {8, 2.0}});
    ASSERT_TRUE(pSet->Update(FALSE));
    CInputContribution* pFirst = pSet->CalcInputContribution("Room-", TRUE);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(pSet->CalcInputContribution("Room-", TRUE), pFirst);  // current: reused
    const double dFirst = *pFirst->GetValuePtr(3, 0, CInputContribution::kindEnergy);
    CMElement* pPower = pSet->CalcPowerContribution("Room-", TRUE);
    EXPECT_TRUE(pSet->IsAnalysisCurrent(pPower));

    // A raw write of one loss factor of band 3.
    const int nStored = pModel->Get1WStoredBandCount();
    *pModel->GetEtaMatrix(FALSE)->GetValuePtr(3, 0, 0) *= 2.0;
    ASSERT_TRUE(pSet->Update(FALSE));
    EXPECT_EQ(pModel->Get1WStoredBandCount(), nStored + 2);  // two sources, one band each
    ExpectEnergies(pSet, DenseModalEnergies(pModel, pSet));
    EXPECT_FALSE(pSet->IsAnalysisCurrent(pPower));

    CInputContribution* pSecond = pSet->CalcInputContribution("Room-", TRUE);
    ASSERT_NE(pSecond, nullptr);
    int nContributions = 0;
    for (int i = 0; i < pSet->GetChildCount(); ++i)
        nContributions += dynamic_cast<CInputContribution*>(pSet->GetChild(i)) ? 1 : 0;
    EXPECT_EQ(nContributions, 1);  // the one made before the change is gone
    CInputContribution* pFresh = pSet->CalcInputContribution("Room-", FALSE);
    ASSERT_EQ(pFresh, pSecond);  // found, not made: current
    EXPECT_NE(*pSecond->GetValuePtr(3, 0, CInputContribution::kindEnergy), dFirst);
}

// The 1 W group is found by its class and kind, whatever its name.
TEST_F(ResultSolveTest, ModalEnergyGroupFoundByItsKind) {
    CSEAModelData* pModel = MakeModel();
    C1WModalEnergyGroup* pGroup = pModel->GetModalEnergyGroup();
    pGroup->SetName("1W-Modalenergie");
    EXPECT_EQ(pModel->FindModalEnergyGroup(), pGroup);
    CHSEAVectorFunction* pVector = pModel->FindOrAdd1WModalEnergy("P1-F");
    EXPECT_EQ(pVector->GetParent(), pGroup);
    EXPECT_EQ(pModel->FindOrAdd1WModalEnergy("P1-F"), pVector);
    EXPECT_EQ(pModel->Get1WModalEnergy(0), pVector);
    EXPECT_EQ(pModel->Get1WModalEnergy(1), nullptr);
    // Storing copies the values; a vector of another shape is refused.
    CHSEAVectorFunction other("x", pModel->GetSubsystemTable(), 5, nullptr, kKindModalEnergy);
    *other.GetValuePtr(3, 2) = 4.5;
    EXPECT_EQ(pModel->Store1WModalEnergy("P1-F", &other), 1);
    EXPECT_EQ(*pVector->GetValuePtr(3, 2), 4.5);
    CHSEASubsystemTable small;
    small.Add("P1-F");
    CHSEAVectorFunction narrow("y", &small, 5, nullptr, kKindModalEnergy);
    EXPECT_EQ(pModel->Store1WModalEnergy("P1-F", &narrow), 0);
    EXPECT_EQ(pModel->Store1WModalEnergy(nullptr, &other), 0);
}

} // namespace

// The connection information that a solve renews is no part of the result's own success: a
// Hybrid SEA model without global-CLF data (a project of an old layout) has no global CLFs to
// mark, and its results are solved all the same.
TEST_F(ResultSolveTest, SolvedResultOfAModelWithoutGlobalClfDataSucceeds) {
    CSEAModelData* pModel = MakeModel();
    auto* pHybrid = new CHSEAModelData(pModel, project, 0, 0, FALSE, FALSE);
    project->AddChild(pHybrid);
    ASSERT_NE(pHybrid->GetGClfData(), nullptr);
    pHybrid->RemoveChild(pHybrid->GetGClfData(), TRUE);
    for (const char* main : {"", "P2"}) {
        SCOPED_TRACE(main);
        auto* pResult = new CHSEAResultData(pHybrid, main, "R", project);
        project->AddChild(pResult);
        *pResult->GetInputPower(FALSE)->GetValuePtr(0, 1) = 1.0;
        pResult->SetAllUpdateDataFlags(1);
        EXPECT_TRUE(pResult->Update(FALSE));
        EXPECT_GT(*pResult->GetModalEnergy(FALSE)->GetValuePtr(0, 1), 0.0);
        pResult->SetAllUpdateDataFlags(1);
        EXPECT_TRUE(pResult->Recalc(FALSE));
    }
}
