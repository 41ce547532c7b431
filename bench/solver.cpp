// The band solver on generated SEA-like models (modal densities over four decades, damping
// 0.005-0.025, about three couplings per subsystem, reciprocity) of 100, 1,000 and 4,000
// subsystems and 31 bands. In one run it times CCGMSolver::Solve (all threads and one thread),
// the plain dense iteration on the same band matrices (up to 1,000 subsystems; the energies must
// equal the solver's bit for bit) and LAPACK's dgesv (when the benchmark was built with it), and
// prints the ratios at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../tests/solver/DenseReference.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "platform/base/CrtFormat.h"
#include "solver/CGMSolver.h"

#ifdef KV_HAVE_LAPACK
extern "C" void dgesv_(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b,
                       const int* ldb, int* info);
#endif

namespace {

constexpr int kBands = 31;
constexpr double dPi2 = 2 * 3.14159265358979;

// One generated model at a time (the 4,000-subsystem one holds 4 GB of band matrices).
struct Model {
    explicit Model(int n) : n(n), table(new CHSEASubsystemTable) {
        for (int i = 0; i < n; ++i)
            table->Add(CString(CrtFormat(i % 5 == 4 ? "Cavity%d-" : "Panel%d-F", i)));
        matrix = std::make_unique<CHSEAMatrixFunction>("Eta", table, table, kBands, nullptr, 2);
        input = std::make_unique<CHSEAVectorFunction>("P", table, kBands, nullptr, 3);
        output = std::make_unique<CHSEAVectorFunction>("E", table, kBands, nullptr, 52);
        for (int k = 0; k < kBands; ++k) {
            const double f = 20.0 * std::pow(10.0, k / 10.0);
            *matrix->GetFrequencyPtr(k) = *input->GetFrequencyPtr(k) = *output->GetFrequencyPtr(k) = f;
            const std::vector<double> M = kvtest::MakeSeaMatrix(n, 1234u + 7u * k);
            std::memcpy(matrix->GetValuePtr(k, 0, 0), M.data(), sizeof(double) * M.size());
            for (int i = 0; i < n; i += 37)
                *input->GetValuePtr(k, i) = 1.0;
        }
    }
    ~Model() {
        matrix.reset();
        input.reset();
        output.reset();
        table->ExternalRelease();
    }
    int n;
    CHSEASubsystemTable* table;
    std::unique_ptr<CHSEAMatrixFunction> matrix;
    std::unique_ptr<CHSEAVectorFunction> input;
    std::unique_ptr<CHSEAVectorFunction> output;
    bool solved = false;
};

std::unique_ptr<Model> g_model;

Model& GetModel(int n) {
    if (!g_model || g_model->n != n) {
        g_model.reset();
        g_model = std::make_unique<Model>(n);
    }
    return *g_model;
}

void BM_CGMSolver(benchmark::State& state, int nThreads) {
    Model& model = GetModel(static_cast<int>(state.range(0)));
    CMatrixSolver::SetMaxThreads(nThreads);
    for (auto _ : state) {
        CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
        solver.SetProgressOptions(0, 1, nullptr);
        if (!solver.Solve())
            state.SkipWithError("the solve failed");
    }
    CMatrixSolver::SetMaxThreads(0);
    model.solved = true;
}

// The plain loop as written, band after band on one thread; its energies must be the solver's.
void BM_PlainLoop(benchmark::State& state) {
    Model& model = GetModel(static_cast<int>(state.range(0)));
    const int n = model.n;
    std::vector<double> x(static_cast<std::size_t>(n) * kBands);
    std::vector<const double*> rows(n);
    for (auto _ : state) {
        for (int k = 0; k < kBands; ++k) {
            for (int i = 0; i < n; ++i)
                rows[i] = model.matrix->GetValuePtr(k, i, 0);
            double* xk = &x[static_cast<std::size_t>(k) * n];
            if (!kvtest::DenseSolveBand(rows.data(), model.input->GetValuePtr(k, 0), xk, n, 1e-50, n))
                state.SkipWithError("the plain loop failed");
            const double f = *model.matrix->GetFrequencyPtr(k);
            for (int i = 0; i < n; ++i)
                xk[i] /= dPi2 * f;
        }
    }
    if (model.solved) {
        const bool bEqual = std::memcmp(x.data(), model.output->GetValuePtr(0, 0), sizeof(double) * x.size()) == 0;
        state.SetLabel(bEqual ? "bit for bit equal to CCGMSolver" : "DIFFERS from CCGMSolver");
        if (!bEqual)
            state.SkipWithError("the energies differ from the solver's");
    }
}

#ifdef KV_HAVE_LAPACK
// dgesv band after band; at 4,000 subsystems only the first bands are solved and the time is
// scaled to all 31.
void BM_Dgesv(benchmark::State& state) {
    Model& model = GetModel(static_cast<int>(state.range(0)));
    const int n = model.n;
    const int nSolved = n > 1000 ? 2 : kBands;
    std::vector<double> a(static_cast<std::size_t>(n) * n), b(n);
    std::vector<int> ipiv(n);
    double worst = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < nSolved; ++k) {
            for (int i = 0; i < n; ++i)  // column major
                for (int j = 0; j < n; ++j)
                    a[static_cast<std::size_t>(j) * n + i] = *model.matrix->GetValuePtr(k, i, j);
            std::memcpy(b.data(), model.input->GetValuePtr(k, 0), sizeof(double) * n);
            const int nrhs = 1;
            int info = 0;
            dgesv_(&n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &n, &info);
            if (info != 0)
                state.SkipWithError("dgesv failed");
            const double f = *model.matrix->GetFrequencyPtr(k);
            for (int i = 0; i < n; ++i)
                b[i] /= dPi2 * f;
            if (model.solved) {  // normwise: max |difference| / max |energy|
                const double* e = model.output->GetValuePtr(k, 0);
                double dMax = 0.0, dDiff = 0.0;
                for (int i = 0; i < n; ++i) {
                    dMax = std::max(dMax, std::fabs(b[i]));
                    dDiff = std::max(dDiff, std::fabs(e[i] - b[i]));
                }
                worst = std::max(worst, dDiff / dMax);
            }
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count() * kBands / nSolved);
    }
    state.counters["rel_diff"] = worst;
    if (nSolved < kBands)
        state.SetLabel(std::to_string(nSolved) + " of 31 bands solved, time scaled to 31");
}
#endif

void Register() {
    for (int n : {100, 1000, 4000}) {
        const int nIter = n >= 1000 ? 1 : 5;
        benchmark::RegisterBenchmark("cgm", BM_CGMSolver, 0)->Arg(n)->Iterations(nIter)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("cgm_1thread", BM_CGMSolver, 1)->Arg(n)->Iterations(nIter)->Unit(benchmark::kMillisecond)->UseRealTime();
        if (n <= 1000)
            benchmark::RegisterBenchmark("plain", BM_PlainLoop)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef KV_HAVE_LAPACK
        benchmark::RegisterBenchmark("dgesv", BM_Dgesv)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
#endif
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                times[run.run_name.function_name + "/" + run.run_name.args] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Register();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    g_model.reset();
    auto ratio = [&](const std::string& a, const std::string& b) {
        auto ia = reporter.times.find(a), ib = reporter.times.find(b);
        return (ia != reporter.times.end() && ib != reporter.times.end() && ia->second > 0) ? ib->second / ia->second
                                                                                              : 0.0;
    };
    std::printf("\nspeed-up of CCGMSolver::Solve (0.00: not measured)\n");
    std::printf("%8s  %14s  %14s  %14s  %14s\n", "n", "plain/cgm", "plain/cgm_1t", "dgesv/cgm", "dgesv/cgm_1t");
    for (int n : {100, 1000, 4000}) {
        const std::string s = "/" + std::to_string(n);
        std::printf("%8d  %14.2f  %14.2f  %14.2f  %14.2f\n", n, ratio("cgm" + s, "plain" + s),
                    ratio("cgm_1thread" + s, "plain" + s), ratio("cgm" + s, "dgesv" + s),
                    ratio("cgm_1thread" + s, "dgesv" + s));
    }
    benchmark::Shutdown();
    return 0;
}
