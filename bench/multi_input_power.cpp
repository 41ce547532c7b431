// The solve of a result of a Hybrid SEA model whose source is coupled to three further input
// subsystems (the multiple input powers) on a model of 300 subsystems and 31 bands, against the
// four plain direct solves of the same solver matrix for unit power at the source and at each
// coupled subsystem, in the same run. The check: the result's modal energies equal the four
// solutions weighted by the result's input powers, band by band, to 1e-12 relative.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "solver/CGMSolver.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/HybridFixture.h"
#include "update/MultiIPCreator.h"

namespace {

constexpr int kSubsystems = 300;
constexpr int kBandCount = 31;
const char* const kUnits[] = {"P0", "P1", "P2", "P3"};  // the source, then the coupled inputs

struct Setup {
    Setup() {
        std::vector<double> centres;
        for (int k = 0; k < kBandCount; k++) centres.push_back(20.0 * std::pow(10.0, k / 10.0));
        fixture = std::make_unique<kvtest::CHybridFixture>(centres);
        fixture->onCreateMultipleInputPowers = [](CHSEAData* pResult, const int* pMask, int nBands) {
            return CMultiIPCreator::RunForSolve(dynamic_cast<CHSEAResultData*>(pResult), pMask, nBands);
        };
        for (int i = 0; i < kSubsystems; i++) {
            names.push_back("P" + std::to_string(i));
            fixture->Plate(names.back().c_str(), 0.5 + (i % 7) * 0.3, 0.005 + (i % 5) * 0.005);
        }
        // A ring with a chord every ten subsystems: about three couplings each.
        for (int i = 0; i < kSubsystems; i++) {
            fixture->Couple(names[static_cast<std::size_t>(i)].c_str(),
                            names[static_cast<std::size_t>((i + 1) % kSubsystems)].c_str(), 1e-3 + (i % 3) * 5e-4);
            if (i % 10 == 0)
                fixture->Couple(names[static_cast<std::size_t>(i)].c_str(),
                                names[static_cast<std::size_t>((i + 37) % kSubsystems)].c_str(), 4e-4);
        }
        model = fixture->Build();
        for (int b = 0; b < kBandCount; b++)
            for (int t = 1; t < 4; t++) model->GetCoupleList().AddCouple(b, kUnits[0], kUnits[t]);
        for (int t = 1; t < 4; t++) fixture->MeasuredEr(kUnits[0], kUnits[t], 0.2 * t);
        fixture->inputSubsystems = {kUnits[0], kUnits[1], kUnits[2], kUnits[3]};
        result = fixture->AddResult(model, kUnits[0]);
    }
    std::unique_ptr<kvtest::CHybridFixture> fixture;
    std::vector<std::string> names;
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

// The plain direct solve of the result's solver matrix for unit power at the subsystem.
std::unique_ptr<CHSEAVectorFunction> UnitSolve(Setup& s, const char* name) {
    CHSEAMatrixFunction* K = s.result->GetSolverMatrix();
    CHSEASubsystemTable* pTable = K->GetColTable();
    auto input = std::make_unique<CHSEAVectorFunction>("P", pTable, kBandCount, nullptr, 3);
    auto output = std::make_unique<CHSEAVectorFunction>("E", pTable, kBandCount, nullptr, 52);
    const int j = input->GetSubsystemIndex((std::string(name) + "-F").c_str());
    for (int b = 0; b < kBandCount; b++) {
        *input->GetFrequencyPtr(b) = *output->GetFrequencyPtr(b) = *K->GetFrequencyPtr(b);
        *input->GetValuePtr(b, j) = 1.0;
    }
    CCGMSolver solver(K, input.get(), output.get(), FALSE);
    solver.SetTolerance(GetMatrixSolverTolerance());
    solver.SetProgressOptions(0, 1, nullptr);
    solver.Solve();
    return output;
}

void BM_MultipleInputPowerSolve(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state) benchmark::DoNotOptimize(s.result->SolveDirect(FALSE, nullptr));
    // The energies against the plain solves weighted by the input powers.
    std::vector<std::unique_ptr<CHSEAVectorFunction>> singles;
    for (const char* name : kUnits) singles.push_back(UnitSolve(s, name));
    CHSEAVectorFunction* E = s.result->GetModalEnergy(FALSE);
    CHSEAVectorFunction* P = s.result->GetInputPower(FALSE);
    double worst = 0.0;
    for (int b = 0; b < kBandCount; b++)
        for (UINT j = 0; j < E->GetSubsystemCount(); j++) {
            const CString name = E->GetSubsystemName(static_cast<int>(j));
            double expected = 0.0;
            for (int u = 0; u < 4; u++) {
                const std::string unit = std::string(kUnits[u]) + "-F";
                expected += *P->GetValuePtr(b, P->GetSubsystemIndex(unit.c_str())) *
                            *singles[static_cast<std::size_t>(u)]->GetValuePtr(b, singles[static_cast<std::size_t>(u)]->GetSubsystemIndex(name));
            }
            const double got = *E->GetValuePtr(b, static_cast<int>(j));
            worst = std::max(worst, std::fabs(got - expected) / std::fabs(expected));
        }
    const bool bCoupled = *P->GetValuePtr(0, P->GetSubsystemIndex("P1-F")) > 0;
    if (!kvbench::Check(worst <= 1e-12 && bCoupled, "energies = plain solves weighted by the input powers (1e-12)"))
        state.SkipWithError("energies differ from the weighted plain solves");
}
BENCHMARK(BM_MultipleInputPowerSolve)->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);

void BM_FourPlainSolves(benchmark::State& state) {
    Setup& s = TheSetup();
    for (auto _ : state)
        for (const char* name : kUnits) benchmark::DoNotOptimize(UnitSolve(s, name));
}
BENCHMARK(BM_FourPlainSolves)->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kvbench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kvbench::PrintRatioHeader();
    kvbench::PrintRatio(reporter, "MIP solve / four plain solves", "BM_MultipleInputPowerSolve", "BM_FourPlainSolves",
                        1.2);
    benchmark::Shutdown();
    return kvbench::PrintChecks();
}
