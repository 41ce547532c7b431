// The power-injection calculation of the SEA parameters over a synthetic measured project of 200
// plate subsystems: one two-plate power-injection experiment (type code 25) per connected pair,
// about 300 of them, each with measured spectra of both excitations. In one run it times the
// whole calculation of every experiment (CSEAProject::Calculate: spectra, impedance, input power,
// energies, loss factors, tensile modulus, modal density, coherence, responses and the narrow
// and band-averaged energies) and its loss-factor step alone (CSEALossFactor::
// CalcByPowerInjection), against the dense inverse of the reference LAPACK (dgetrf and dgetri,
// loaded from Debian's folder by this program only) of the same 2 x 2 energy matrices, from
// which the loss factors follow as P E^-T / omega. It checks that both give the same loss
// factors to 1e-9 relative and prints time / LAPACK time at the end (the fastest of the
// repetitions: the machine may be busy).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <array>
#include <complex>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "../tests/support/MeasuredProjectBuilder.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEAInputPower.h"
#include "expsea/SEALossFactor.h"
#include "expsea/SEAProject.h"

#ifndef KV_LIBDIR
#define KV_LIBDIR "/usr/lib/x86_64-linux-gnu"
#endif

namespace {

constexpr int kSubsystems = 200;
constexpr double kPi = 3.14159265358979;

using Dgetrf = void (*)(const int* m, const int* n, double* a, const int* lda, int* ipiv, int* info);
using Dgetri = void (*)(const int* n, double* a, const int* lda, const int* ipiv, double* work, const int* lwork,
                        int* info);

template <class F>
F Symbol(void* h, const char* pszName) {
    F f = nullptr;
    if (void* p = h ? dlsym(h, pszName) : nullptr)
        std::memcpy(&f, &p, sizeof f);  // dlsym's object pointer is the function's address
    return f;
}

// The reference LAPACK, private to this program (RTLD_LOCAL), whatever the system's BLAS and
// LAPACK alternatives point at; it finds the reference BLAS loaded before it.
struct Lapack {
    Lapack() {
        if (!dlopen(KV_LIBDIR "/blas/libblas.so.3", RTLD_NOW | RTLD_LOCAL))
            return;
        void* h = dlopen(KV_LIBDIR "/lapack/liblapack.so.3", RTLD_NOW | RTLD_LOCAL);
        getrf = Symbol<Dgetrf>(h, "dgetrf_");
        getri = Symbol<Dgetri>(h, "dgetri_");
    }
    Dgetrf getrf = nullptr;
    Dgetri getri = nullptr;
};

const Lapack& GetLapack() {
    static const Lapack s_lapack;
    return s_lapack;
}

// One experiment per connected pair of plates, with its SEA results after a run.
struct Experiment {
    std::unique_ptr<kvtest::CMeasuredProjectBuilder> builder;
    CSEAProject* results = nullptr;
    ~Experiment() {
        if (results) results->InternalRelease();
    }
};

struct Project {
    Project() {
        std::mt19937 rng(58u);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<std::pair<int, int>> pairs;
        for (int i = 0; i + 1 < kSubsystems; i++) pairs.emplace_back(i, i + 1);
        std::uniform_int_distribution<int> offset(2, 30);
        for (int i = 0; i < kSubsystems; i++) {
            const int j = i + offset(rng);
            if (j < kSubsystems && unit(rng) < 0.5) pairs.emplace_back(i, j);
        }
        std::vector<double> mobility(kSubsystems);
        for (double& y : mobility) y = 1e-3 * (0.5 + unit(rng));
        for (const auto& [a, b] : pairs) {
            auto& e = experiments.emplace_back();
            char name0[16], name1[16];
            std::snprintf(name0, sizeof name0, "Plate%03d", a);
            std::snprintf(name1, sizeof name1, "Plate%03d", b);
            e.builder = std::make_unique<kvtest::CMeasuredProjectBuilder>(
                context, 25, std::vector<kvtest::MeasuredSlot>{{name0, false, 1, 5.0 + a % 7}, {name1, false, 1, 4.0 + b % 5}},
                512, 2048.0f);
            kvtest::CMeasuredProjectBuilder& p = *e.builder;
            p.SetBands(0, {{500.0, 447.0, 562.0}});
            p.SetRange(125.0, 800.0);
            p.Options()->DlfCalcMethod = 1;
            p.Options()->MakeCalcLog = 0;
            for (int& v : p.Options()->IPMI) v = 1;
            const double dLine = p.GetLineSpacing();
            const double y[2] = {mobility[a], mobility[b]};
            const double c = 0.05 + 0.25 * unit(rng);
            // Acceleration over force j w Y: a real mobility Y once turned into velocity.
            for (int s = 0; s < 2; s++)
                p.AddExcitation(s, 0, 1, [y, c, dLine, s](int, int, int k, int, int n) {
                    const double w = 2.0 * kPi * n * dLine;
                    return std::complex<double>(0.0, w * y[s] * (k == s ? 1.0 : c));
                });
        }
    }
    kvtest::CMeasuredTestContext context;
    std::deque<Experiment> experiments;  // stay in place: each holds its results
};

std::unique_ptr<Project> g_project;

Project& GetProject() {
    if (!g_project) g_project = std::make_unique<Project>();
    return *g_project;
}

// The whole calculation of every experiment; the results of the last run are kept.
void RunAll(Project& project) {
    for (Experiment& e : project.experiments) {
        if (e.results) e.results->InternalRelease();
        e.results = e.builder->Project()->BuildSEAResults();
        if (!e.results || !e.results->Calculate(FALSE, "")) {
            std::fprintf(stderr, "a calculation failed\n");
            std::exit(1);
        }
    }
}

// Loss factors per experiment: [band][0: CLF01, 1: CLF10, 2: total 00, 3: total 11].
using LossTable = std::vector<std::vector<std::array<double, 4>>>;

void LossFactorsByElement(Project& project, LossTable& out) {
    out.assign(project.experiments.size(), {});
    for (std::size_t x = 0; x < project.experiments.size(); x++) {
        CSEAProject* p = project.experiments[x].results;
        CSEALossFactor loss(p, "CLFs & Total DLFs");
        loss.CalcByPowerInjection();
        auto& rows = out[x];
        for (int b = loss.GetFirstBand(); b <= loss.GetLastBand(); b++)
            rows.push_back({loss.GetValue(0, 1, b), loss.GetValue(1, 0, b), loss.GetValue(0, 0, b), loss.GetValue(1, 1, b)});
    }
}

void LossFactorsByLapack(Project& project, LossTable& out) {
    const Lapack& lapack = GetLapack();
    out.assign(project.experiments.size(), {});
    for (std::size_t x = 0; x < project.experiments.size(); x++) {
        CSEAProject* p = project.experiments[x].results;
        CSEAEnergy* E = p->GetEnergy();
        CSEAInputPower* P = p->GetInputPower();
        auto& rows = out[x];
        for (int b = E->GetFirstBand(); b <= E->GetLastBand(); b++) {
            // Column major: a[i + 2 j] = E(i -> j), the energy of j when i is excited.
            double a[4] = {E->GetValue(0, 0, b), E->GetValue(1, 0, b), E->GetValue(0, 1, b), E->GetValue(1, 1, b)};
            const int n = 2, lwork = 4;
            int ipiv[2] = {}, info = 0;
            double work[4];
            lapack.getrf(&n, &n, a, &n, ipiv, &info);
            if (info == 0) lapack.getri(&n, a, &n, ipiv, work, &lwork, &info);
            const double w = 2.0 * kPi * E->GetBandCentre(b);
            const double P0 = P->GetValue(0, 0, b), P1 = P->GetValue(1, 1, b);
            // L = diag(P) E^-T / w: L(k, j) = P(k) inv(j, k) / w; CLF(0->1) = -L(1, 0).
            auto inv = [&a](int i, int j) { return a[i + 2 * j]; };
            rows.push_back({-P1 * inv(0, 1) / w, -P0 * inv(1, 0) / w, P0 * inv(0, 0) / w, P1 * inv(1, 1) / w});
        }
    }
}

// The largest relative difference over every value; the count of values compared.
double Compare(const LossTable& a, const LossTable& b, int& nCompared) {
    double worst = 0.0;
    nCompared = 0;
    for (std::size_t x = 0; x < a.size(); x++)
        for (std::size_t r = 0; r < a[x].size(); r++)
            for (int k = 0; k < 4; k++) {
                const double u = a[x][r][k], v = b[x][r][k];
                const double scale = std::max(std::fabs(u), std::fabs(v));
                if (scale == 0.0) continue;
                worst = std::max(worst, std::fabs(u - v) / scale);
                nCompared++;
            }
    return worst;
}

void BM_Run(benchmark::State& state) {
    Project& project = GetProject();
    for (auto _ : state) RunAll(project);
}

void BM_LossFactors(benchmark::State& state) {
    Project& project = GetProject();
    if (!project.experiments.front().results) RunAll(project);
    LossTable table;
    for (auto _ : state) {
        LossFactorsByElement(project, table);
        benchmark::DoNotOptimize(table.data());
    }
}

void BM_Lapack(benchmark::State& state) {
    Project& project = GetProject();
    if (!GetLapack().getri) {
        state.SkipWithError("the reference LAPACK could not be loaded");
        return;
    }
    if (!project.experiments.front().results) RunAll(project);
    LossTable table;
    for (auto _ : state) {
        LossFactorsByLapack(project, table);
        benchmark::DoNotOptimize(table.data());
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                // The fastest repetition.
                auto [it, bNew] = times.emplace(run.run_name.function_name, run.GetAdjustedRealTime());
                if (!bNew && run.GetAdjustedRealTime() < it->second) it->second = run.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!GetLapack().getri) {
        std::fprintf(stderr, "The reference LAPACK (%s/lapack/liblapack.so.3) could not be loaded.\n", KV_LIBDIR);
        return 1;
    }
    // The check first: both ways give the same loss factors.
    Project& project = GetProject();
    RunAll(project);
    LossTable byElement, byLapack;
    LossFactorsByElement(project, byElement);
    LossFactorsByLapack(project, byLapack);
    int nCompared = 0;
    const double worst = Compare(byElement, byLapack, nCompared);
    std::printf("%zu experiments over %d subsystems: %d loss factors compared, largest relative difference %.3g\n",
                project.experiments.size(), kSubsystems, nCompared, worst);
    if (nCompared == 0 || !(worst <= 1e-9)) {
        std::fprintf(stderr, "The loss factors differ from the LAPACK inverse (or none were computed).\n");
        return 1;
    }

    benchmark::RegisterBenchmark("run", BM_Run)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("loss_factors", BM_LossFactors)->Iterations(20)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("dgetri_ref", BM_Lapack)->Iterations(20)->Repetitions(5)->Unit(benchmark::kMillisecond)->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto time = [&reporter](const char* pszName) {
        auto it = reporter.times.find(pszName);
        return it != reporter.times.end() ? it->second : 0.0;
    };
    const double dLapack = time("dgetri_ref");
    std::printf("\nTime / LAPACK dgetrf + dgetri time over the same energy matrices (fastest repetitions):\n");
    std::printf("  whole calculation run   %12.1f\n", dLapack > 0 ? time("run") / dLapack : 0.0);
    std::printf("  loss-factor step        %12.3f\n", dLapack > 0 ? time("loss_factors") / dLapack : 0.0);
    g_project.reset();
    benchmark::Shutdown();
    return 0;
}
