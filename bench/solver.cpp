// The band solver on generated SEA-like models (modal densities over four decades, damping
// 0.005-0.025, about three couplings per subsystem, reciprocity) of 100, 1,000 and 4,000
// subsystems and 31 bands. In one run it times CCGMSolver::Solve (all threads and one thread)
// against dgesv of the reference LAPACK and of OpenBLAS, both on one thread and loaded from
// their Debian folders by this program only, and checks the energies against the plain dense
// iteration bit for bit: every band at 100 and 1,000 subsystems, bands 0, 15 and 30 at 4,000.
// It prints solver time / dgesv time at the end (the fastest of the repetitions: the machine
// may be busy).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../tests/solver/DenseReference.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "platform/base/CrtFormat.h"
#include "solver/CGMSolver.h"

#ifndef KV_LIBDIR
// Used where the build doesn't set its own folder. It has to be a string literal, because the
// dlopen calls join it to the rest of the path at compile time.
#define KV_LIBDIR "/usr/lib/x86_64-linux-gnu"
#endif

namespace {

// Band centres run from 20 Hz at k = 0 by a factor 10^(1/10) up to 20,000 Hz at k = 30. The labels
// with "31" and the band list 0, 15, 30 are written out by hand and have to follow a change here.
constexpr int kBands = 31;
// Enters the bit-for-bit check through the division by dPi2 * f, so another digit here can alter
// the last bits of the plain loop's energies.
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
            // The three functions get the same centre, for example k = 10 gives 20 * 10 = 200 Hz.
            const double f = 20.0 * std::pow(10.0, k / 10.0);
            *matrix->GetFrequencyPtr(k) = *input->GetFrequencyPtr(k) = *output->GetFrequencyPtr(k) = f;
            // The seed depends on the band alone (1234, 1241, 1248, ...), so bands differ from
            // each other, while a model rebuilt for the same n gets the same seeds.
            const std::vector<double> M = kvtest::MakeSeaMatrix(n, 1234u + 7u * k);
            // Copies the whole band at once, which relies on the band's values lying in one
            // contiguous block from entry (0, 0), in the order of M.
            std::memcpy(matrix->GetValuePtr(k, 0, 0), M.data(), sizeof(double) * M.size());
            // Unit power goes into subsystems 0, 37, 74 and so on; with n = 100 that makes three
            // excited ones.
            for (int i = 0; i < n; i += 37)
                *input->GetValuePtr(k, i) = 1.0;
        }
    }
    // The functions were built on the table, so they go first. Left to the automatic member
    // destruction, they would outlive the release of the table, as members are destroyed after
    // this body.
    ~Model() {
        matrix.reset();
        input.reset();
        output.reset();
        table->ExternalRelease();
    }
    int n;
    // Created with new and given up through ExternalRelease, not delete, hence the plain pointer.
    CHSEASubsystemTable* table;
    std::unique_ptr<CHSEAMatrixFunction> matrix;
    std::unique_ptr<CHSEAVectorFunction> input;
    std::unique_ptr<CHSEAVectorFunction> output;
    // Tells BM_PlainLoop and BM_Dgesv that output holds energies to compare with. BM_CGMSolver
    // sets it, and a newly built model starts without it.
    bool solved = false;
};

std::unique_ptr<Model> g_model;

using Dgesv = void (*)(const int* n, const int* nrhs, double* a, const int* lda, int* ipiv, double* b, const int* ldb,
                       int* info);

// dgesv of a library loaded by path, private to this program (RTLD_LOCAL), whatever the
// system's BLAS and LAPACK alternatives point at. The reference LAPACK finds the reference BLAS
// loaded before it under the same library name.
template <class F>
F Symbol(void* h, const char* pszName) {
    // Stays null for a null handle or a name the library lacks, so callers test the result instead
    // of the handle.
    F f = nullptr;
    if (void* p = h ? dlsym(h, pszName) : nullptr)
        std::memcpy(&f, &p, sizeof f);  // dlsym's object pointer is the function's address
    return f;
}

// Returns null if a library or the symbol is missing. The handles are never closed, since the
// returned function must stay loaded for the whole run.
Dgesv LoadDgesv(bool bOpenBlas) {
    if (bOpenBlas) {
        void* h = dlopen(KV_LIBDIR "/openblas-pthread/libopenblas.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!h)
            return nullptr;
        // The setter is looked up by name and called only if found; it holds OpenBLAS to one
        // thread for the comparison.
        if (auto setThreads = Symbol<void (*)(int)>(h, "openblas_set_num_threads"))
            setThreads(1);
        return Symbol<Dgesv>(h, "dgesv_");
    }
    if (!dlopen(KV_LIBDIR "/blas/libblas.so.3", RTLD_NOW | RTLD_LOCAL))
        return nullptr;
    void* h = dlopen(KV_LIBDIR "/lapack/liblapack.so.3", RTLD_NOW | RTLD_LOCAL);
    return Symbol<Dgesv>(h, "dgesv_");
}

// The first call loads both libraries, whichever is asked for. A failed load is remembered as null
// and not tried again.
Dgesv GetDgesv(bool bOpenBlas) {
    static const Dgesv s_reference = LoadDgesv(false);
    static const Dgesv s_openBlas = LoadDgesv(true);
    return bOpenBlas ? s_openBlas : s_reference;
}

// The plain dense iteration with Aᵀ·p̃ summed row after row, four rows at a time (each sum still
// runs by ascending row from 0.0, so the results are DenseBiCG's): what makes it bearable at
// 4,000 subsystems, where the column walk of DenseBiCG misses the cache at every entry.
bool DenseSolveBandByRows(const double* const* A, const double* b, double* x, int n, double t, int K) {
    // r and p are the residual and direction, rt and pt their counterparts for the transposed
    // matrix. z and zt serve twice per pass: first as the residuals divided by the diagonal, then
    // as the products A p and Aᵀ pt.
    std::vector<double> r(n), p(n), rt(n), pt(n), z(n), zt(n);
    // One try at tolerance tol, restarted from x = 0. It leaves the last |r|² / |b|² in ratio.
    auto bicg = [&](double tol, double& ratio) {
        for (int i = 0; i < n; ++i)
            x[i] = 0.0;
        double B = 0.0;
        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += A[i][j] * x[j];
            r[i] = b[i] - sum;
            rt[i] = r[i];
            p[i] = 0.0;
            pt[i] = 0.0;
            // The diagonal is the preconditioner, so each A[i][i] must be non-zero.
            z[i] = r[i] / A[i][i];
            B += b[i] * b[i];
        }
        // With p and pt at zero, the first pass gives p = z and pt = zt whatever beta is; 1.0 just
        // keeps the division defined.
        double rhoPrev = 1.0;
        for (int k = 0; k < K; ++k) {
            for (int i = 0; i < n; ++i)
                zt[i] = rt[i] / A[i][i];
            double rho = 0.0;
            for (int i = 0; i < n; ++i)
                rho += z[i] * rt[i];
            // Checked before the division below; a rho of zero in one pass ends the try in the
            // next.
            if (rhoPrev == 0.0)
                return kvtest::denseBreakdown;
            const double beta = rho / rhoPrev;
            for (int i = 0; i < n; ++i) {
                p[i] = beta * p[i] + z[i];
                pt[i] = beta * pt[i] + zt[i];
            }
            rhoPrev = rho;
            // The product is accumulated row by row, so it starts from zero. The old content has
            // already gone into pt above.
            for (int j = 0; j < n; ++j)
                zt[j] = 0.0;
            // Declared outside the loop so that the remainder loop goes on from it: with n = 10
            // the blocks start at 0 and 4, and rows 8 and 9 are left.
            int i = 0;
            for (; i + 4 <= n; i += 4) {
                const double *a0 = A[i], *a1 = A[i + 1], *a2 = A[i + 2], *a3 = A[i + 3];
                const double p0 = pt[i], p1 = pt[i + 1], p2 = pt[i + 2], p3 = pt[i + 3];
                double q0 = 0.0, q1 = 0.0, q2 = 0.0, q3 = 0.0;
                for (int j = 0; j < n; ++j) {
                    q0 += a0[j] * p[j];
                    q1 += a1[j] * p[j];
                    q2 += a2[j] * p[j];
                    q3 += a3[j] * p[j];
                    // Evaluated left to right, this adds the four products one at a time, as four
                    // single rows would. Written as += with the products on the right, they would
                    // be summed first and the rounding would change.
                    zt[j] = zt[j] + a0[j] * p0 + a1[j] * p1 + a2[j] * p2 + a3[j] * p3;
                }
                z[i] = q0;
                z[i + 1] = q1;
                z[i + 2] = q2;
                z[i + 3] = q3;
            }
            for (; i < n; ++i) {
                double q = 0.0;
                for (int j = 0; j < n; ++j) {
                    q += A[i][j] * p[j];
                    zt[j] += A[i][j] * pt[i];
                }
                z[i] = q;
            }
            double d = 0.0;
            for (int i2 = 0; i2 < n; ++i2)
                d += z[i2] * pt[i2];
            // The step length divides by d. An all-zero b ends here in its first pass, since p and
            // z are then zero.
            if (d == 0.0)
                return kvtest::denseBreakdown;
            const double alpha = rho / d;
            double rr = 0.0;
            for (int i2 = 0; i2 < n; ++i2) {
                x[i2] = x[i2] + alpha * p[i2];
                r[i2] = r[i2] - alpha * z[i2];
                rt[i2] = rt[i2] - alpha * zt[i2];
                // Turns z back from A p into the scaled residual that the next rho needs, so it
                // must follow the updates of r.
                z[i2] = r[i2] / A[i2][i2];
                rr += r[i2] * r[i2];
            }
            ratio = rr / B;
            // Both sides are squared norms: a tol of 1e-50 asks for a residual norm of 1e-25 times
            // that of b.
            if (ratio < tol)
                return kvtest::denseConverged;
        }
        // Using up all K passes counts as converged too; only a breakdown makes the loop below try
        // again.
        return kvtest::denseConverged;
    };
    double ratio = 0.0;
    for (;;) {
        if (bicg(t, ratio) == kvtest::denseConverged)
            return true;
        // After a breakdown the tolerance is loosened by 1e10, from 1e-50 to about 1e-40 and then
        // 1e-30. The clamp keeps it from going beyond 1e-30, and a breakdown there is final.
        if (t >= 1e-30)
            return false;
        t = t * 1e10;
        if (t > 1e-30)
            t = 1e-30;
    }
}

// Keeps the model while n stays the same, with its solved flag and energies. A call with another n
// invalidates references returned earlier.
Model& GetModel(int n) {
    if (!g_model || g_model->n != n) {
        // Frees the old model before building the next; assigning directly would hold both in
        // memory during construction.
        g_model.reset();
        g_model = std::make_unique<Model>(n);
    }
    return *g_model;
}

// The thread limit is a static setting that outlasts this benchmark, so it is put back to 0, the
// value the all-threads run uses.
void BM_CGMSolver(benchmark::State& state, int nThreads) {
    Model& model = GetModel(static_cast<int>(state.range(0)));
    CMatrixSolver::SetMaxThreads(nThreads);
    for (auto _ : state) {
        // Built inside the loop, so its construction counts in the measured time.
        CCGMSolver solver(model.matrix.get(), model.input.get(), model.output.get(), FALSE);
        solver.SetProgressOptions(0, 1, nullptr);
        if (!solver.Solve())
            state.SkipWithError("the solve failed");
    }
    CMatrixSolver::SetMaxThreads(0);
    model.solved = true;
}

// Results of the bit-for-bit checks, printed at the end.
std::map<int, std::string> g_checks;

// The plain loop as written, band after band on one thread; its energies must be the solver's.
// At 4,000 subsystems only bands 0, 15 and 30 are solved (on three threads), with the row-wise
// form of the plain loop; its time is not a yardstick.
void BM_PlainLoop(benchmark::State& state) {
    Model& model = GetModel(static_cast<int>(state.range(0)));
    const int n = model.n;
    const bool bAll = n <= 1000;
    // An empty list stands for all bands here; the check below fills it in.
    const std::vector<int> bands = bAll ? std::vector<int>() : std::vector<int>{0, 15, 30};
    // Has room for all bands even when three are solved, so band k starts at k * n and the threads
    // write to separate parts.
    std::vector<double> x(static_cast<std::size_t>(n) * kBands);
    bool bSolved = true;
    auto solve = [&](int k) {
        std::vector<const double*> rows(n);
        for (int i = 0; i < n; ++i)
            rows[i] = model.matrix->GetValuePtr(k, i, 0);
        double* xk = &x[static_cast<std::size_t>(k) * n];
        const bool bOk = bAll ? kvtest::DenseSolveBand(rows.data(), model.input->GetValuePtr(k, 0), xk, n, 1e-50, n)
                              : DenseSolveBandByRows(rows.data(), model.input->GetValuePtr(k, 0), xk, n, 1e-50, n);
        const double f = *model.matrix->GetFrequencyPtr(k);
        // Turns the solution into energies, x / (2 pi f), the form in which the solver's output is
        // compared.
        for (int i = 0; i < n; ++i)
            xk[i] /= dPi2 * f;
        return bOk;
    };
    for (auto _ : state) {
        if (bAll) {
            // solve comes first in the expression so that a failed band doesn't short-circuit the
            // remaining ones.
            for (int k = 0; k < kBands; ++k)
                bSolved = solve(k) && bSolved;
        } else {
            std::vector<std::thread> threads;
            // char rather than bool: vector<bool> packs its flags into shared words, which threads
            // can't write independently.
            std::vector<char> ok(bands.size(), 0);
            for (std::size_t b = 0; b < bands.size(); ++b)
                threads.emplace_back([&, b] { ok[b] = solve(bands[b]); });
            for (std::thread& thread : threads)
                thread.join();
            for (char c : ok)
                bSolved = bSolved && c;
        }
    }
    if (!bSolved)
        state.SkipWithError("the plain loop failed");
    std::string check = "not checked (the solver did not run)";
    // Relies on a cgm benchmark having run before on this same model, which the order in Register
    // provides.
    if (model.solved) {
        std::vector<int> checked = bands;
        if (bAll)
            for (int k = 0; k < kBands; ++k)
                checked.push_back(k);
        int nEqual = 0;
        // Compares bytes, so 0.0 and -0.0 count as different.
        for (int k : checked)
            nEqual += std::memcmp(&x[static_cast<std::size_t>(k) * n], model.output->GetValuePtr(k, 0), sizeof(double) * n) == 0;
        check = std::to_string(nEqual) + " of " + std::to_string(checked.size()) + " bands bit for bit equal" +
                (bAll ? "" : " (bands 0, 15, 30)");
        if (nEqual != static_cast<int>(checked.size()))
            state.SkipWithError("the energies differ from the solver's");
    }
    state.SetLabel(check);
    g_checks[n] = check;
}

// dgesv band after band on one thread; at 4,000 subsystems only the first bands are solved and
// the time is scaled to all 31.
void BM_Dgesv(benchmark::State& state, bool bOpenBlas) {
    const Dgesv dgesv = GetDgesv(bOpenBlas);
    if (!dgesv) {
        state.SkipWithError(bOpenBlas ? "no OpenBLAS" : "no reference LAPACK");
        for (auto _ : state) {
        }
        return;
    }
    Model& model = GetModel(static_cast<int>(state.range(0)));
    const int n = model.n;
    // With two bands solved, the elapsed time is multiplied by 31 / 2 = 15.5 below.
    const int nSolved = n > 1000 ? 2 : kBands;
    std::vector<double> a(static_cast<std::size_t>(n) * n), b(n);
    std::vector<int> ipiv(n);
    double worst = 0.0;
    for (auto _ : state) {
        // The manual time covers the whole band loop: the column-major copy and the comparison
        // with the solver as well as dgesv.
        const auto start = std::chrono::steady_clock::now();
        for (int k = 0; k < nSolved; ++k) {
            // dgesv overwrites a with its factors and b with the solution, so both are filled
            // again for each band.
            for (int i = 0; i < n; ++i)  // column major
                for (int j = 0; j < n; ++j)
                    a[static_cast<std::size_t>(j) * n + i] = *model.matrix->GetValuePtr(k, i, j);
            std::memcpy(b.data(), model.input->GetValuePtr(k, 0), sizeof(double) * n);
            const int nrhs = 1;
            int info = 0;
            dgesv(&n, &nrhs, a.data(), &n, ipiv.data(), b.data(), &n, &info);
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
    // Also 0 when no solver energies were there to compare with.
    state.counters["rel_diff"] = worst;
    if (nSolved < kBands)
        state.SetLabel(std::to_string(nSolved) + " of 31 bands solved, time scaled to 31");
}

// For each size the cgm runs come first, because the later ones check against their energies.
// Sizes form the outer loop, since a change of size discards the model and its results.
void Register() {
    for (int n : {100, 1000, 4000}) {
        const int nRepeat = n >= 4000 ? 3 : 5;
        const int nIter = n >= 1000 ? 1 : 20;
        benchmark::RegisterBenchmark("cgm", BM_CGMSolver, 0)->Arg(n)->Iterations(nIter)->Repetitions(nRepeat)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("cgm_1thread", BM_CGMSolver, 1)->Arg(n)->Iterations(nIter)->Repetitions(nRepeat)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark("plain", BM_PlainLoop)->Arg(n)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
        const int nDgesvRepeat = n >= 4000 ? 1 : 3;
        // Manual time takes what BM_Dgesv passes to SetIterationTime, which is how the scaled time
        // gets into the report.
        benchmark::RegisterBenchmark("dgesv_ref", BM_Dgesv, false)->Arg(n)->Iterations(1)->Repetitions(nDgesvRepeat)->Unit(benchmark::kMillisecond)->UseManualTime();
        benchmark::RegisterBenchmark("dgesv_openblas", BM_Dgesv, true)->Arg(n)->Iterations(1)->Repetitions(nDgesvRepeat)->Unit(benchmark::kMillisecond)->UseManualTime();
    }
}

// Prints the usual console table and also keeps the shortest time per benchmark and size, under
// keys such as "cgm/1000" that main looks up.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Only single runs count; the mean, median and other aggregates of the repetitions are
        // passed over, as are failed runs.
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred) {
                // The fastest repetition.
                const std::string name = run.run_name.function_name + "/" + run.run_name.args;
                // emplace leaves an existing entry alone, so a later repetition replaces it only
                // if it is faster.
                auto [it, bNew] = times.emplace(name, run.GetAdjustedRealTime());
                if (!bNew && run.GetAdjustedRealTime() < it->second)
                    it->second = run.GetAdjustedRealTime();
            }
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
    // Gives 0.0 if either time is missing, for example when a filter left a benchmark out. Times
    // of 12 ms and 240 ms give 0.05.
    auto ratio = [&](const std::string& a, const std::string& b) {
        auto ia = reporter.times.find(a), ib = reporter.times.find(b);
        return (ia != reporter.times.end() && ib != reporter.times.end() && ib->second > 0) ? ia->second / ib->second
                                                                                              : 0.0;
    };
    std::printf("\nCCGMSolver::Solve time / dgesv time on one thread (0.0000: not measured; goals: <= 0.1 of the\n"
                "reference at every size, <= 0.05 of OpenBLAS at 1,000), fastest repetitions:\n");
    std::printf("%6s  %10s  %10s  %12s  %12s  %s\n", "n", "cgm/ref", "cgm_1t/ref", "cgm/oblas", "cgm_1t/oblas",
                "plain dense loop check");
    // The sizes must match those in Register, as they form the lookup keys.
    for (int n : {100, 1000, 4000}) {
        const std::string s = "/" + std::to_string(n);
        auto check = g_checks.find(n);
        std::printf("%6d  %10.4f  %10.4f  %12.4f  %12.4f  %s\n", n, ratio("cgm" + s, "dgesv_ref" + s),
                    ratio("cgm_1thread" + s, "dgesv_ref" + s), ratio("cgm" + s, "dgesv_openblas" + s),
                    ratio("cgm_1thread" + s, "dgesv_openblas" + s),
                    check != g_checks.end() ? check->second.c_str() : "not run");
    }
    benchmark::Shutdown();
    return 0;
}
