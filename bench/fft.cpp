// Our complex FFT against FFTW on 1,024 to 1,048,576 points, in single precision (the measured
// spectra) and double precision. Prints the ratio of our time to FFTW's at the end.
#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/numeric/Fft.h"

namespace {

template <class T>
std::vector<T> Signal(std::size_t n) {
    std::mt19937 gen(1);
    std::uniform_real_distribution<T> d(-1, 1);
    std::vector<T> v(2 * n + 1);
    for (auto& x : v)
        x = d(gen);
    return v;
}

template <class T>
void BM_four1(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    auto data = Signal<T>(n);
    for (auto _ : state) {
        four1(data.data(), n, -1);
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
}

void BM_fftwf(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    auto* buf = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * n));
    fftwf_plan plan = fftwf_plan_dft_1d(n, buf, buf, FFTW_FORWARD, FFTW_ESTIMATE);
    auto src = Signal<float>(n);
    for (int i = 0; i < n; ++i) {
        buf[i][0] = src[2 * i + 1];
        buf[i][1] = src[2 * i + 2];
    }
    for (auto _ : state) {
        fftwf_execute(plan);
        benchmark::DoNotOptimize(buf);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(buf);
}

void BM_fftw(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    auto* buf = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * n));
    fftw_plan plan = fftw_plan_dft_1d(n, buf, buf, FFTW_FORWARD, FFTW_ESTIMATE);
    auto src = Signal<double>(n);
    for (int i = 0; i < n; ++i) {
        buf[i][0] = src[2 * i + 1];
        buf[i][1] = src[2 * i + 2];
    }
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(buf);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(buf);
}

constexpr long kMin = 1 << 10;
constexpr long kMax = 1 << 20;

BENCHMARK(BM_four1<float>)->Name("four1_float")->RangeMultiplier(4)->Range(kMin, kMax);
BENCHMARK(BM_fftwf)->Name("fftwf")->RangeMultiplier(4)->Range(kMin, kMax);
BENCHMARK(BM_four1<double>)->Name("four1_double")->RangeMultiplier(4)->Range(kMin, kMax);
BENCHMARK(BM_fftw)->Name("fftw")->RangeMultiplier(4)->Range(kMin, kMax);

// Keeps the time per iteration of every benchmark so that the ratios can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With repetitions the median is taken, otherwise the single run.
        for (const auto& run : runs) {
            const std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians.count(name))
                times[name] = run.GetAdjustedRealTime();
        }
        for (const auto& [name, t] : medians)
            times[name] = t;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%10s  %18s  %18s\n", "points", "four1/FFTW float", "four1/FFTW double");
    for (long n = kMin; n <= kMax; n *= 4) {
        const std::string size = "/" + std::to_string(n);
        auto ratio = [&](const char* ours, const char* theirs) {
            auto a = reporter.times.find(ours + size), b = reporter.times.find(theirs + size);
            return (a != reporter.times.end() && b != reporter.times.end() && b->second > 0) ? a->second / b->second
                                                                                             : 0.0;
        };
        std::printf("%10ld  %18.2f  %18.2f\n", n, ratio("four1_float", "fftwf"), ratio("four1_double", "fftw"));
    }
    benchmark::Shutdown();
    return 0;
}
