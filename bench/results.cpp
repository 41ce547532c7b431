// Results of a generated SEA model of 300 subsystems (panels and cavities, about three
// couplings each) over 31 bands, ten of them excited:
//   FullSolve        a result of input-power sets solved from an empty 1 W cache (ten source
//                    solves, then the superposition), and again with the cache filled;
//   Recalc           the same result recalculated (Update) by superposition while the cache is
//                    valid (its stamps checked against the model, nothing solved), beside the
//                    recalculation of a result of the same input powers by a direct solve of
//                    every band (the baseline; the energies must agree);
//   Solve            the same two without the work of a recalculation around the solve;
//   OneBandChanged   one loss factor of one band changed, then the result recalculated: by
//                    superposition (each source solved again in that band only, counted) and,
//                    as the baseline, directly in that band;
//   ReadCheck        a result read with its project is checked once against its model at its
//                    first recalculation (its stored energies put through the solver matrix,
//                    band by band), beside the direct solve of every band that the check spares
//                    (every band must pass);
//   PowerFlows       the power contribution of every subsystem;
//   DominantPaths    the dominant paths into ten subsystems, every band.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/solver/DenseReference.h"
#include "BenchReport.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "platform/base/CrtFormat.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

namespace {

constexpr int kSubsystems = 300;
constexpr int kBands = 31;
constexpr int kSources = 10;

// The project and its model, made once.
struct Fixture {
    Fixture() {
        project = new CHSEAProject("Bench");
        // Panels are structures, cavities acoustic spaces.
        project->SetModelSubsystemLookup([](const CString& strName, int& nType) {
            if (strName.Find("Panel") == 0)
                nType = 1;
            else if (strName.Find("Cavity") == 0)
                nType = 6;
            else
                return FALSE;
            return TRUE;
        });
        COctaveManager bands;
        for (int k = 0; k < kBands; ++k) {
            const double f = 20.0 * std::pow(10.0, k / 10.0);
            bands.AddBand(f, f / 1.122462048309373, f * 1.122462048309373);
        }
        bands.SetDomainType(0);
        model = new CSEAModelData("Model", project, kKindHybridModel, &bands);
        CHSEASubsystemTable* pTable = model->GetSubsystemTable();
        for (int i = 0; i < kSubsystems; ++i) {
            const bool bCavity = i % 5 == 4;
            pTable->Add(CString(CrtFormat(bCavity ? "Cavity%d-" : "Panel%d-F", i)));
            project->GetSubsystemTable().Add(CString(CrtFormat(bCavity ? "Cavity%d" : "Panel%d", i)));
        }
        auto* M = new CHSEAMatrixFunction("Eta", pTable, pTable, kBands, model, kKindEtaMatrix);
        auto* n = new CHSEAVectorFunction("n", pTable, kBands, model, kKindModalDensity);
        for (int k = 0; k < kBands; ++k) {
            *M->GetFrequencyPtr(k) = *n->GetFrequencyPtr(k) = bands.GetFrequency(k);
            std::vector<double> md;
            const std::vector<double> A = kvtest::MakeSeaMatrix(kSubsystems, 4321u + 13u * k, &md);
            std::memcpy(M->GetValuePtr(k, 0, 0), A.data(), sizeof(double) * A.size());
            std::memcpy(n->GetValuePtr(k, 0), md.data(), sizeof(double) * md.size());
        }
        model->AddChild(M);
        model->AddChild(n);
        project->AddChild(model);
        model->SetConnectionInfo(&project->GetSubsystemTable());
        result = NewSetResult();
        result->Update(FALSE);
    }
    ~Fixture() { project->InternalRelease(); }

    CHSEAResultData* NewSetResult() {
        auto* pResult = new CHSEAResultData(model, "", "Set", project);
        for (int k = 0; k < kBands; ++k)
            for (int s = 0; s < kSources; ++s)
                *pResult->GetInputPower(FALSE)->GetValuePtr(k, 7 + 29 * s) = 1.0 + 0.1 * s;
        return pResult;
    }
    void ClearCache() {
        if (C1WModalEnergyGroup* pGroup = model->FindModalEnergyGroup())
            model->RemoveChild(pGroup, TRUE);
    }

    CHSEAProject* project;
    CSEAModelData* model;
    CHSEAResultData* result;
};

Fixture& TheFixture() {
    static Fixture fixture;
    return fixture;
}

void BM_FullSolve(benchmark::State& state) {
    Fixture& f = TheFixture();
    const bool bCached = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!bCached)
            f.ClearCache();
        CHSEAResultData* pResult = f.NewSetResult();
        state.ResumeTiming();
        if (!pResult->Update(FALSE))
            state.SkipWithError("solve failed");
        state.PauseTiming();
        pResult->ExternalRelease();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FullSolve)->Arg(0)->Arg(1)->ArgNames({"cached"})->Unit(benchmark::kMillisecond);

// The largest relative difference of two results' modal energies.
double EnergyDifference(CHSEAResultData* a, CHSEAResultData* b) {
    CHSEAVectorFunction* Ea = a->GetModalEnergy(FALSE);
    CHSEAVectorFunction* Eb = b->GetModalEnergy(FALSE);
    double d = 0.0;
    for (int k = 0; k < kBands; ++k)
        for (int j = 0; j < kSubsystems; ++j) {
            const double x = *Ea->GetValuePtr(k, j), y = *Eb->GetValuePtr(k, j);
            const double scale = std::max(std::fabs(x), std::fabs(y));
            if (scale > 0.0)
                d = std::max(d, std::fabs(x - y) / scale);
        }
    return d;
}

// The result of the fixture with a main subsystem: solved directly over its input powers.
CHSEAResultData* DirectResult() {
    static CHSEAResultData* pDirect = [] {
        Fixture& f = TheFixture();
        auto* p = new CHSEAResultData(f.model, f.model->GetSubsystemTable()->GetName(7), "Direct", f.project);
        p->GetInputPower(FALSE)->CopyValues(f.result->GetInputPower(FALSE));
        f.project->AddChild(p);
        return p;
    }();
    return pDirect;
}

void BM_RecalcSuperposition(benchmark::State& state) {
    Fixture& f = TheFixture();
    const int nStored = f.model->Get1WStoredBandCount();
    for (auto _ : state)
        if (!f.result->Update(FALSE))
            state.SkipWithError("recalculation failed");
    kvbench::Check(f.model->Get1WStoredBandCount() == nStored, "the recalculation with a valid cache solves nothing");
    CHSEAResultData* pDirect = DirectResult();
    if (pDirect->SolveDirect(FALSE, nullptr)) {
        const double d = EnergyDifference(f.result, pDirect);
        state.counters["energy difference"] = d;
        kvbench::Check(d <= 1e-12, "superposition and direct solve give the same energies (1e-12)");
    }
}
BENCHMARK(BM_RecalcSuperposition)->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);

void BM_RecalcDirect(benchmark::State& state) {
    CHSEAResultData* pDirect = DirectResult();
    for (auto _ : state) {
        pDirect->SetAllUpdateDataFlags(1);
        if (!pDirect->Update(FALSE))
            state.SkipWithError("solve failed");
    }
}
BENCHMARK(BM_RecalcDirect)->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);

// The solve alone, without what a recalculation does around it (bands to solve, error logs,
// connections): the stamps checked and the superposition, beside the band solver on every band.
void BM_SolveSuperposition(benchmark::State& state) {
    Fixture& f = TheFixture();
    for (auto _ : state)
        if (!f.result->SolveBySuperposition(FALSE))
            state.SkipWithError("solve failed");
}
BENCHMARK(BM_SolveSuperposition)->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);

void BM_SolveDirect(benchmark::State& state) {
    CHSEAResultData* pDirect = DirectResult();
    for (auto _ : state)
        if (!pDirect->SolveDirect(FALSE, nullptr))
            state.SkipWithError("solve failed");
}
BENCHMARK(BM_SolveDirect)->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);

// One loss factor of one band changes, as in a step of the automatic hybrid process, and the
// result is recalculated: by superposition, each source is solved again in that band only; the
// baseline is the direct recalculation of that band.
constexpr int kChangedBand = 17;

template <class Recalc>
void ChangeOneBandAndRecalc(benchmark::State& state, Recalc recalc) {
    Fixture& f = TheFixture();
    CHSEAMatrixFunction* M = f.model->GetEtaMatrix(FALSE);
    const double dOld = M->GetBandValues(kChangedBand)[40 * M->GetColCount() + 40];
    long nChanges = 0;
    for (auto _ : state) {
        // A change takes the cell's address anew (an address is for the change at hand).
        *M->GetValuePtr(kChangedBand, 40, 40) = ++nChanges % 2 ? dOld * 1.001 : dOld;
        if (!recalc())
            state.SkipWithError("recalculation failed");
    }
    *M->GetValuePtr(kChangedBand, 40, 40) = dOld;
    state.counters["changes"] = static_cast<double>(nChanges);
}

void BM_OneBandChangedSuperposition(benchmark::State& state) {
    Fixture& f = TheFixture();
    const int nStored = f.model->Get1WStoredBandCount();
    ChangeOneBandAndRecalc(state, [&] { return f.result->Update(FALSE); });
    const int nIterations = static_cast<int>(state.iterations());
    kvbench::Check(f.model->Get1WStoredBandCount() - nStored == nIterations * kSources,
                   "a change of one band solves each source again in that band only");
    f.result->Update(FALSE);
}
BENCHMARK(BM_OneBandChangedSuperposition)->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);

void BM_OneBandChangedDirect(benchmark::State& state) {
    CHSEAResultData* pDirect = DirectResult();
    ChangeOneBandAndRecalc(state, [&] { return pDirect->Update(FALSE); });
    pDirect->SetAllUpdateDataFlags(1);
    pDirect->Update(FALSE);
}
BENCHMARK(BM_OneBandChangedDirect)->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);

// A result as read with a project (an archive copy of the direct result) and the bands its
// first recalculation finds to solve: none, since it was current when it was written.
void BM_ReadCheck(benchmark::State& state) {
    Fixture& f = TheFixture();
    CHSEAResultData* pDirect = DirectResult();
    pDirect->SetAllUpdateDataFlags(1);
    if (!pDirect->Update(FALSE))
        state.SkipWithError("solve failed");
    long nToSolve = 0;
    std::vector<int> mask;
    for (auto _ : state) {
        state.PauseTiming();
        auto* pRead = static_cast<CHSEAResultData*>(pDirect->Duplicate(f.project));
        state.ResumeTiming();
        pRead->GetBandsToSolve(mask);
        state.PauseTiming();
        nToSolve += std::count(mask.begin(), mask.end(), 1);
        pRead->ExternalRelease();
        state.ResumeTiming();
    }
    kvbench::Check(nToSolve == 0, "a result read as it was solved is current in every band");
}
BENCHMARK(BM_ReadCheck)->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);

// The same look at the bands of a result whose stamps are known (every recalculation's).
void BM_BandsToSolve(benchmark::State& state) {
    CHSEAResultData* pDirect = DirectResult();
    std::vector<int> mask;
    for (auto _ : state)
        pDirect->GetBandsToSolve(mask);
    kvbench::Check(std::count(mask.begin(), mask.end(), 1) == 0, "a current result has no band to solve");
}
BENCHMARK(BM_BandsToSolve)->Unit(benchmark::kMillisecond)->Apply(kvbench::MinOfRepetitions);

void BM_PowerFlows(benchmark::State& state) {
    Fixture& f = TheFixture();
    CHSEASubsystemTable* pTable = f.result->GetSubsystemTable();
    for (auto _ : state)
        for (int a = 0; a < kSubsystems; ++a) {
            CHSEAPowerContribution* pc = f.result->CalcPowerContribution(pTable->GetName(a), FALSE);
            benchmark::DoNotOptimize(pc);
            pc->ExternalRelease();
        }
}
BENCHMARK(BM_PowerFlows)->Unit(benchmark::kMillisecond);

void BM_DominantPaths(benchmark::State& state) {
    Fixture& f = TheFixture();
    CHSEASubsystemTable* pTable = f.result->GetSubsystemTable();
    std::size_t nNodes = 0;
    for (auto _ : state)
        for (int a = 3; a < kSubsystems; a += 30) {
            CHSEADominantPathData* p = f.result->CalcDominantPath(pTable->GetName(a), FALSE, -1);
            for (int r = 0; r < p->GetRankCount(); ++r)
                nNodes += static_cast<std::size_t>(p->GetPathLength(0, r));
            p->ExternalRelease();
        }
    state.counters["nodes in band 0"] = benchmark::Counter(static_cast<double>(nNodes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DominantPaths)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kvbench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kvbench::PrintRatioHeader();
    std::printf("a result of %d bands, %d subsystems, %d sources:\n", kBands, kSubsystems, kSources);
    kvbench::PrintRatio(reporter, "  recalc, bands current / direct", "BM_RecalcSuperposition",
                        "BM_SolveDirect", 0.2);
    kvbench::PrintRatio(reporter, "  recalc direct / direct", "BM_RecalcDirect", "BM_SolveDirect", 1.5);
    kvbench::PrintRatio(reporter, "  one band changed / recalc direct", "BM_OneBandChangedSuperposition",
                        "BM_RecalcDirect", 0.25);
    kvbench::PrintRatio(reporter, "  read result checked / direct", "BM_ReadCheck", "BM_SolveDirect", 0.5);
    kvbench::PrintRatio(reporter, "  solve alone: superposition / direct", "BM_SolveSuperposition", "BM_SolveDirect",
                        0);
    kvbench::PrintRatio(reporter, "  one band changed: superposition / direct", "BM_OneBandChangedSuperposition",
                        "BM_OneBandChangedDirect", 0);
    benchmark::Shutdown();
    return kvbench::PrintChecks();
}
