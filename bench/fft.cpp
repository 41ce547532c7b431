// Our complex FFT (four1, with the vector width it chose for this processor) against FFTW's
// estimate plan (in place, forward), at every power of two from 1,024 to 1,048,576 points, in
// single precision (the measured spectra) and double precision. Every timed transform starts
// from the same finite signal: the signal is copied in before it, outside the timing. The
// ratios compare the fastest single transforms of all repetitions (the least disturbed by a
// busy machine); the benchmark's own table gives the means. Checks:
// each size's result agrees with FFTW's to 1e-6 (float) and 1e-13 (double) relative (root mean
// square of the difference over that of FFTW's result), and is finite.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "platform/numeric/Fft.h"
#include "platform/numeric/FftKernels.h"

namespace {

constexpr long kMin = 1 << 10;
constexpr long kMax = 1 << 20;

// The signal of n points, interleaved and 1-based as four1 takes it (slot 0 unused).
template <class T> const std::vector<T>& Signal(std::size_t n) {
    static std::vector<std::vector<T>> cache(32);
    std::vector<T>& v = cache[static_cast<std::size_t>(std::log2(n))];
    if (v.empty()) {
        std::mt19937 gen(static_cast<unsigned>(n));
        std::uniform_real_distribution<double> d(-1, 1);
        v.resize(2 * n + 1);
        for (auto& x : v)
            x = static_cast<T>(d(gen));
    }
    return v;
}

template <class T> struct Fftw;
template <> struct Fftw<float> {
    using Complex = fftwf_complex;
    using Plan = fftwf_plan;
    static Complex* Alloc(int n) { return static_cast<Complex*>(fftwf_malloc(sizeof(Complex) * n)); }
    static void Free(Complex* p) { fftwf_free(p); }
    static Plan Make(int n, Complex* p) { return fftwf_plan_dft_1d(n, p, p, FFTW_FORWARD, FFTW_ESTIMATE); }
    static void Run(Plan p) { fftwf_execute(p); }
    static void Destroy(Plan p) { fftwf_destroy_plan(p); }
};
template <> struct Fftw<double> {
    using Complex = fftw_complex;
    using Plan = fftw_plan;
    static Complex* Alloc(int n) { return static_cast<Complex*>(fftw_malloc(sizeof(Complex) * n)); }
    static void Free(Complex* p) { fftw_free(p); }
    static Plan Make(int n, Complex* p) { return fftw_plan_dft_1d(n, p, p, FFTW_FORWARD, FFTW_ESTIMATE); }
    static void Run(Plan p) { fftw_execute(p); }
    static void Destroy(Plan p) { fftw_destroy_plan(p); }
};

template <class T> const char* TypeName() {
    return sizeof(T) == sizeof(float) ? "float" : "double";
}

// FFTW's transform of the signal, the reference of the check.
template <class T> std::vector<T> FftwResult(std::size_t n) {
    using F = Fftw<T>;
    auto* buf = F::Alloc(static_cast<int>(n));
    auto plan = F::Make(static_cast<int>(n), buf);
    std::memcpy(buf, Signal<T>(n).data() + 1, 2 * n * sizeof(T));
    F::Run(plan);
    std::vector<T> out(2 * n);
    std::memcpy(out.data(), buf, 2 * n * sizeof(T));
    F::Destroy(plan);
    F::Free(buf);
    return out;
}

template <class T> void CheckAgainstFftw(const std::vector<T>& ours, std::size_t n) {
    const std::vector<T> ref = FftwResult<T>(n);
    double err = 0, norm = 0;
    bool finite = true;
    for (std::size_t i = 0; i < 2 * n; ++i) {
        const double a = ours[i + 1], b = ref[i];
        finite = finite && std::isfinite(a);
        err += (a - b) * (a - b);
        norm += b * b;
    }
    const double rel = std::sqrt(err / norm);
    const double tol = sizeof(T) == sizeof(float) ? 1e-6 : 1e-13;
    char what[128];
    std::snprintf(what, sizeof what, "%s %7zu points: finite, %.1e from FFTW (at most %.0e)", TypeName<T>(),
                  n, rel, tol);
    // The text holds the measured error, so a check is recorded under the first text it gave.
    kvbench::Check(finite && rel <= tol, what);
}

// The fastest single transform of each benchmark, in seconds.
std::map<std::string, double>& Fastest() {
    static std::map<std::string, double> fastest;
    return fastest;
}

// Times one transform; keeps the fastest under the benchmark's name and size.
template <class F> void TimeOne(benchmark::State& state, const char* name, F&& transform) {
    const auto t0 = std::chrono::steady_clock::now();
    transform();
    benchmark::ClobberMemory();
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.SetIterationTime(t);
    auto [it, added] = Fastest().emplace(std::string(name) + "/" + std::to_string(state.range(0)), t);
    if (!added && t < it->second) it->second = t;
}

template <class T> void BM_four1(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<T>& signal = Signal<T>(n);
    std::vector<T> data(signal.size());
    bool checked = false;
    for (auto _ : state) {
        std::memcpy(data.data(), signal.data(), signal.size() * sizeof(T));
        TimeOne(state, sizeof(T) == sizeof(float) ? "four1_float" : "four1_double",
                [&] { four1(data.data(), n, -1); });
        if (!checked) {
            checked = true;
            CheckAgainstFftw(data, n);
        }
    }
}

template <class T> void BM_fftw(benchmark::State& state) {
    using F = Fftw<T>;
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<T>& signal = Signal<T>(n);
    auto* buf = F::Alloc(static_cast<int>(n));
    auto plan = F::Make(static_cast<int>(n), buf);
    for (auto _ : state) {
        std::memcpy(buf, signal.data() + 1, 2 * n * sizeof(T));
        TimeOne(state, sizeof(T) == sizeof(float) ? "fftwf" : "fftw", [&] { F::Run(plan); });
    }
    F::Destroy(plan);
    F::Free(buf);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->RangeMultiplier(2)->Range(kMin, kMax)->UseManualTime()->Unit(benchmark::kMicrosecond);
    kvbench::MinOfRepetitions(b);
}

BENCHMARK(BM_four1<float>)->Name("four1_float")->Apply(Sizes);
BENCHMARK(BM_fftw<float>)->Name("fftwf")->Apply(Sizes);
BENCHMARK(BM_four1<double>)->Name("four1_double")->Apply(Sizes);
BENCHMARK(BM_fftw<double>)->Name("fftw")->Apply(Sizes);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("four1 runs the %s kernel on this processor.\n", kv_fft::Name(kv_fft::Best()));
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nfastest single transforms [us]\n%-10s  %10s  %10s  %7s    %10s  %10s  %7s   goal\n",
                "points", "fftwf", "float", "ratio", "fftw", "double", "ratio");
    auto fastest = [](const char* name, long n) {
        auto it = Fastest().find(std::string(name) + "/" + std::to_string(n));
        return it == Fastest().end() ? 0.0 : it->second * 1e6;
    };
    for (long n = kMin; n <= kMax; n *= 2) {
        const double ff = fastest("fftwf", n), of = fastest("four1_float", n);
        const double fd = fastest("fftw", n), od = fastest("four1_double", n);
        std::printf("%-10ld  %10.2f  %10.2f  %7.2f    %10.2f  %10.2f  %7.2f   <= 1.50\n", n, ff, of,
                    ff > 0 ? of / ff : 0.0, fd, od, fd > 0 ? od / fd : 0.0);
    }
    benchmark::Shutdown();
    return kvbench::PrintChecks();
}
