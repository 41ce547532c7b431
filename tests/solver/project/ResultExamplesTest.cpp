// The example models: on each, the direct solve, the superposition of the cached 1 W solutions
// and a dense solve agree; a second solve with the same sources solves nothing; every
// subsystem's power balance holds; the energies by input source add up to the total.
#include <gtest/gtest.h>

#include <algorithm>

#include "solver/ExampleModels.h"
#include "ResultTestUtil.h"
#include "platform/ui/UiDefs.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEADominantPathData.h"
#include "solver/InputContribution.h"
#include "support/TestContext.h"

using namespace result_test;

namespace {

class ResultExamplesTest : public ResultFixture {
protected:
    // A new project holding the example's analytical model; the project's subsystems are those
    // of its imported model.
    CASEAModelData* ImportExample(const std::string& path) {
        project->InternalRelease();
        project = new CHSEAProject("Example");
        CPresetModelSource source;
        source.strPath = path.c_str();
        m_testContext.onChooseModelSource = [source](CPresetModelSource& chosen) {
            chosen = source;
            return IDOK;
        };
        auto* pModel = new CASEAModelData(project);
        const int nResult = pModel->CreateFromModelData();
        m_testContext.onChooseModelSource = nullptr;
        if (!nResult) {
            pModel->ExternalRelease();
            return nullptr;
        }
        project->AddChild(pModel);
        CModelData* pImported = pModel->GetModelData(FALSE);
        pImported->GetSubsystemSet(FALSE)->GetSubsystemNames(&project->GetSubsystemTable());
        pModel->SetConnectionInfo(&project->GetSubsystemTable());
        return pModel;
    }
};

TEST_F(ResultExamplesTest, SolvesAndPowerFlowsOfEveryExample) {
    const std::vector<std::string> examples = kvtest::ExampleModels();
    ASSERT_FALSE(examples.empty()) << "no example models in " << kvtest::ExamplePath("");
    for (const std::string& path : examples) {
        SCOPED_TRACE(path);
        CASEAModelData* pModel = ImportExample(path);
        ASSERT_NE(pModel, nullptr);
        const int n = pModel->GetSubsystemTable()->GetCount();
        const int nBands = pModel->GetBandCount();
        ASSERT_GT(n, 0);
        std::vector<int> sources = {0, n / 2, n - 1};
        sources.erase(std::unique(sources.begin(), sources.end()), sources.end());

        auto makeSet = [&](double scale) {
            auto* pResult = new CHSEAResultData(pModel, "", "Set", project);
            project->AddChild(pResult);
            for (int b = 0; b < nBands; ++b)
                for (std::size_t k = 0; k < sources.size(); ++k)
                    *pResult->GetInputPower(FALSE)->GetValuePtr(b, sources[k]) = scale * (1.0 + k) * (1.0 + 0.05 * b);
            return pResult;
        };
        CHSEAResultData* pSet = makeSet(1.0);
        ASSERT_TRUE(pSet->Update(FALSE));
        const auto dense = DenseModalEnergies(pModel, pSet);
        auto* pDirect = new CHSEAResultData(pModel, pModel->GetSubsystemTable()->GetName(sources[0]), "Direct", project);
        project->AddChild(pDirect);
        pDirect->GetInputPower(FALSE)->CopyValues(pSet->GetInputPower(FALSE));
        ASSERT_TRUE(pDirect->SolveDirect(FALSE, nullptr));
        for (int b = 0; b < nBands; ++b)
            for (int i = 0; i < n; ++i) {
                const double d = dense[static_cast<std::size_t>(b)][static_cast<std::size_t>(i)];
                EXPECT_LE(RelativeDifference(*pSet->GetModalEnergy(FALSE)->GetValuePtr(b, i), d), 1e-9);
                EXPECT_LE(RelativeDifference(*pDirect->GetModalEnergy(FALSE)->GetValuePtr(b, i), d), 1e-9);
            }

        // The same sources again: nothing is solved and the solver log stays as it was.
        const std::string log = SolverLog();
        const int nCached = pModel->Get1WModalEnergyCount();
        EXPECT_EQ(nCached, static_cast<int>(sources.size()));
        CHSEAResultData* pSecond = makeSet(3.0);
        ASSERT_TRUE(pSecond->Update(FALSE));
        EXPECT_EQ(SolverLog(), log);
        EXPECT_EQ(pModel->Get1WModalEnergyCount(), nCached);

        ExpectPowerBalance(pModel, pSet);
        const CString strTarget = pModel->GetSubsystemTable()->GetName(n - 1);
        CInputContribution* pContribution = pSet->CalcInputContribution(strTarget, FALSE);
        ASSERT_NE(pContribution, nullptr);
        for (int b = 0; b < nBands; ++b) {
            double sum = 0.0;
            for (int j = 0; j < pContribution->GetSourceCount(); ++j)
                sum += *pContribution->GetValuePtr(b, j, CInputContribution::kindEnergy);
            EXPECT_LE(RelativeDifference(sum, pSet->GetEnergy(strTarget, b, FALSE)), 1e-9);
        }
        pContribution->ExternalRelease();
    }
}

// The power injected into a subsystem is read back from the solved energies: for a subsystem
// without input it comes out as round-off (6.9E-18 W into the room of two_plates_room of 1 W),
// which is no dominant path. A rank or path ends in "(Input power)" only where power is put in:
// at the source of 1 W, and at a subsystem of a real input a billion times smaller.
TEST_F(ResultExamplesTest, DominantPathsEndInInputOnlyWherePowerIsPutIn) {
    for (const std::string& path : kvtest::ExampleModels()) {
        SCOPED_TRACE(path);
        CASEAModelData* pModel = ImportExample(path);
        ASSERT_NE(pModel, nullptr);
        const CHSEASubsystemTable* pNames = pModel->GetSubsystemTable();
        const int n = pNames->GetCount();
        if (n < 2) continue;  // a single subsystem has no neighbours, so no paths
        const int nBands = pModel->GetBandCount();
        const int nSource = 0, nSmall = n - 1;
        auto* pResult = new CHSEAResultData(pModel, "", "Paths", project);
        project->AddChild(pResult);
        for (int b = 0; b < nBands; ++b) {
            *pResult->GetInputPower(FALSE)->GetValuePtr(b, nSource) = 1.0;
            *pResult->GetInputPower(FALSE)->GetValuePtr(b, nSmall) = 1e-9;
        }
        ASSERT_TRUE(pResult->Update(FALSE));
        auto hasInput = [&](const CString& strName) { return strName == pNames->GetName(nSource) || strName == pNames->GetName(nSmall); };
        int nInputs = 0;
        for (int a = 0; a < n; ++a) {
            const CString strBase = pNames->GetName(a);
            CHSEADominantPathData* pPaths = pResult->CalcDominantPath(strBase, FALSE, -1);
            ASSERT_NE(pPaths, nullptr);
            for (int b = 0; b < nBands; ++b) {
                bool bBaseInput = false;
                for (int k = 0; k < pPaths->FindMarkedPath(b); ++k)
                    for (int i = 0; i < pPaths->GetPathLength(b, k); ++i) {
                        if (pPaths->GetNodeMarker(b, k, i) != DP_MARKER_INPUT) continue;
                        const CString strInto = i == 0 ? strBase : pPaths->GetNodeName(b, k, i - 1);
                        EXPECT_TRUE(hasInput(strInto)) << strBase.str() << " band " << b << " rank " << k << ": "
                                                       << strInto.str() << " takes " << *pPaths->GetNodeValuePtr(b, k, i) << " W";
                        bBaseInput = bBaseInput || i == 0;
                        ++nInputs;
                    }
                // The source's input leads its ranks; the small input may rank below those shown.
                if (a == nSource) EXPECT_TRUE(bBaseInput) << strBase.str() << " band " << b;
            }
            pPaths->ExternalRelease();
        }
        EXPECT_GE(nInputs, nBands);
    }
}

} // namespace
