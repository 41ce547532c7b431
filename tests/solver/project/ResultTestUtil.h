// Helpers of the result tests: a current project with an imported model of plates and rooms,
// SEA models over it with loss-factor matrices by the consistency rule, the dense reference
// solve of a result, the messages shown and the solver log.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "solver/DenseReference.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "platform/base/Path.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/SolverMessage.h"
#include "support/TestContext.h"

namespace result_test {

constexpr double d2Pi = 6.28318530717959;

// A new model (kind 48) under the parent over third-octave bands at the centres, no subsystems.
CSEAModelData* NewThirdOctaveModel(const char* pszName, CMElement* pParent, const std::vector<double>& centres);
// The centre frequency of the model's band.
double BandCentre(CSEAModelData* pModel, int nBand);

inline std::vector<std::pair<UINT, std::string>>& Messages() {
    static std::vector<std::pair<UINT, std::string>> messages;
    return messages;
}
inline void CollectMessage(UINT nID, const CString& strText) { Messages().emplace_back(nID, strText.str()); }

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

inline int CountLines(const std::string& text) {
    int n = 0;
    for (char c : text) n += c == '\n';
    return n;
}

// A subsystem of the imported model: name (no wave sign), type (below 5 a shell, else a
// cavity), mass of a shell or volume of a cavity.
struct ImportedSubsystem {
    const char* name;
    int type;
    double massOrVolume;
};

// A project for the time of a test, with an imported model, a private log folder and the
// messages collected.
class ResultFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Messages().clear();
        m_testContext.onMessage = &CollectMessage;
        logFolder = PathJoin(GetPrivateTempFolder().GetString(),
                             ::testing::UnitTest::GetInstance()->current_test_info()->name())
                        .str();
        CreateFolderTree(logFolder.c_str());
        std::remove((logFolder + "/solver_error.log").c_str());
        previousLogFolder = theApp.GetLogFilesFolder();
        theApp.SetLogFilesFolder(logFolder.c_str());
        project = new CHSEAProject("Proj");
        // The imported model under an analytical model, as a project holds it.
        auto* pAnalytical = new CASEAModelData(project);
        project->AddChild(pAnalytical);
        imported = new CModelData(pAnalytical);
        pAnalytical->AddChild(imported);
        set = new CModelSubsystemSet(imported);
        imported->AddChild(set);
    }
    void TearDown() override {
        project->InternalRelease();
        theApp.SetLogFilesFolder(previousLogFolder);
    }

    void AddImported(const std::vector<ImportedSubsystem>& subsystems) {
        for (const auto& s : subsystems) {
            if (s.type < 5) {
                auto* p = new CModelShell(s.name, set, 12 + s.type);
                p->SetSubsystemType(s.type);
                p->m_dMass = s.massOrVolume;
                set->AddChild(p);
            } else {
                auto* p = new CModelCavity(s.name, set);
                p->SetSubsystemType(s.type);
                p->m_dVolume = s.massOrVolume;
                set->AddChild(p);
            }
            project->GetSubsystemTable().Add(s.name);
        }
    }

    // A model under the project over the names with third-octave bands at the centres; M, n
    // zero. The model's own names are its connection table.
    CSEAModelData* AddModel(const std::vector<std::string>& names, const std::vector<double>& centres) {
        auto* pModel = NewThirdOctaveModel("Model", project, centres);
        CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
        for (const auto& s : names) pTable->Add(s.c_str());
        const int nBands = static_cast<int>(centres.size());
        auto* M = new CHSEAMatrixFunction("Eta", pTable, pTable, nBands, pModel, kKindEtaMatrix);
        auto* n = new CHSEAVectorFunction("n", pTable, nBands, pModel, kKindModalDensity);
        auto* k = new CHSEAVectorFunction("k", pTable, nBands, pModel, kKindWaveNumber);
        for (int b = 0; b < nBands; ++b)
            *M->GetFrequencyPtr(b) = *n->GetFrequencyPtr(b) = *k->GetFrequencyPtr(b) = centres[static_cast<std::size_t>(b)];
        pModel->AddChild(M);
        pModel->AddChild(n);
        pModel->AddChild(k);
        project->AddChild(pModel);
        return pModel;
    }

    // Sets n, the DLF and the CLFs of a band by the consistency rule (n_s η_sr = n_r η_rs).
    static void SetModalDensity(CSEAModelData* pModel, int b, int i, double n) {
        *pModel->GetModalDensityFunction(FALSE)->GetValuePtr(b, i) = n;
    }
    static void AddDlf(CSEAModelData* pModel, int b, int i, double eta) {
        double n = *pModel->GetModalDensityFunction(FALSE)->GetValuePtr(b, i);
        *pModel->GetEtaMatrix(FALSE)->GetValuePtr(b, i, i) += n * eta;
    }
    // The CLF from s to r and the reciprocal one from r to s.
    static void Couple(CSEAModelData* pModel, int b, int s, int r, double etaSR) {
        CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
        const double f = *pModel->GetModalDensityFunction(FALSE)->GetValuePtr(b, s) * etaSR;
        *M->GetValuePtr(b, r, s) -= f;
        *M->GetValuePtr(b, s, r) -= f;
        *M->GetValuePtr(b, s, s) += f;
        *M->GetValuePtr(b, r, r) += f;
    }
    // Fills every band from the made-up SEA matrices of the solver tests.
    void FillRandom(CSEAModelData* pModel, unsigned nSeed) {
        CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
        CHSEAVectorFunction* nv = pModel->GetModalDensityFunction(FALSE);
        const int n = pModel->GetSubsystemTable()->GetCount();
        for (int b = 0; b < pModel->GetBandCount(); ++b) {
            std::vector<double> md;
            const std::vector<double> A = kvtest::MakeSeaMatrix(n, nSeed + 31u * b, &md);
            for (int i = 0; i < n; ++i) {
                *nv->GetValuePtr(b, i) = md[static_cast<std::size_t>(i)];
                for (int j = 0; j < n; ++j) *M->GetValuePtr(b, i, j) = A[static_cast<std::size_t>(i) * n + j];
            }
        }
        pModel->SetConnectionInfo(&project->GetSubsystemTable());
    }

    // The modal energies of the result's input powers by an LU solve of every band.
    static std::vector<std::vector<double>> DenseModalEnergies(CSEAModelData* pModel, CHSEAResultData* pResult) {
        CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
        CHSEAVectorFunction* P = pResult->GetInputPower(FALSE);
        const int n = static_cast<int>(M->GetRowCount());
        std::vector<std::vector<double>> energies;
        for (int b = 0; b < pModel->GetBandCount(); ++b) {
            std::vector<double> A(static_cast<std::size_t>(n) * n), rhs(n), x;
            for (int i = 0; i < n; ++i) {
                rhs[i] = *P->GetValuePtr(b, i);
                for (int j = 0; j < n; ++j) A[static_cast<std::size_t>(i) * n + j] = *M->GetValuePtr(b, i, j);
            }
            EXPECT_TRUE(kvtest::SolveLU(A, rhs, x, n));
            const double omega = d2Pi * BandCentre(pModel, b);
            for (double& v : x) v /= omega;
            energies.push_back(x);
        }
        return energies;
    }

    static double RelativeDifference(double a, double b) {
        const double scale = std::max(std::fabs(a), std::fabs(b));
        return scale == 0.0 ? 0.0 : std::fabs(a - b) / scale;
    }

    // The power balance of every subsystem in every band: input power + net inflows (matrix and
    // global CLFs) = dissipated power ω n η_d e, η_d n being the column sum of the loss matrix.
    static void ExpectPowerBalance(CSEAModelData* pModel, CHSEAResultData* pResult, bool bReciprocal = true) {
        CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
        CHSEASubsystemTable* pTable = pResult->GetSubsystemTable();
        const int N = pTable->GetCount();
        std::vector<CHSEAPowerContribution*> contributions;
        for (int a = 0; a < N; ++a) {
            contributions.push_back(pResult->CalcPowerContribution(pTable->GetName(a), FALSE));
            ASSERT_NE(contributions.back(), nullptr);
        }
        for (int b = 0; b < pResult->GetBandCount(); ++b) {
            const double omega = d2Pi * BandCentre(pModel, b);
            for (int a = 0; a < N; ++a) {
                CHSEAPowerContribution* pc = contributions[static_cast<std::size_t>(a)];
                double colsum = 0.0;
                for (int i = 0; i < N; ++i) colsum += *M->GetValuePtr(b, i, a);
                const double dissipated = omega * colsum * *pResult->GetModalEnergy(FALSE)->GetValuePtr(b, a);
                double in = *pc->GetValuePtr(b, N, CHSEAPowerContribution::kindPower);
                double scale = std::fabs(in) + std::fabs(dissipated);
                for (int k = 0; k < N; ++k) {
                    const double p = *pc->GetValuePtr(b, k, CHSEAPowerContribution::kindPower);
                    in += p;
                    scale += std::fabs(p);
                    // The net inflow i→a is the negative of a→i (global CLFs are not reciprocal).
                    if (k != a && bReciprocal)
                        EXPECT_EQ(p, -*contributions[static_cast<std::size_t>(k)]->GetValuePtr(
                                         b, a, CHSEAPowerContribution::kindPower));
                }
                EXPECT_LE(std::fabs(in - dissipated), 1e-9 * scale) << "band " << b << " subsystem " << a;
            }
        }
        for (auto* pc : contributions) pc->ExternalRelease();
    }

    std::string SolverLog() { return ReadFile(logFolder + "/solver_error.log"); }

    CHSEAProject* project = nullptr;
    CModelData* imported = nullptr;
    CModelSubsystemSet* set = nullptr;
    std::string logFolder;
    CString previousLogFolder;
    kvtest::CTestContext m_testContext;
};

} // namespace result_test
