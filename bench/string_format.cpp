// Formatting numbers is on the path of every table and log the program writes. CString::Format
// of "%e\t%g\t%.3f" is timed against the C library's snprintf of the same format and values in
// the same run, over a set of values from 1e-12 to 1e10. Check: the two give the same text
// apart from the run time's three-digit exponents (values whose "%.3f" needs more than 13
// significant digits may also differ in the last digit, as the run time rounds from 17).
#include <benchmark/benchmark.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BenchReport.h"
#include "platform/base/String.h"

namespace {

constexpr const char* kFormat = "%e\t%g\t%.3f";

const std::vector<double>& Values() {
    static const std::vector<double> values = [] {
        std::mt19937_64 gen(7);
        std::uniform_real_distribution<double> mantissa(1.0, 10.0);
        std::uniform_int_distribution<int> exponent(-12, 9);
        std::vector<double> v(1024);
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = (i % 2 ? -1 : 1) * mantissa(gen) * std::pow(10.0, exponent(gen));
        return v;
    }();
    return values;
}

// snprintf's text with every exponent written with at least three digits, as the run time does.
std::string WithThreeDigitExponents(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        out += s[i];
        if ((s[i] == 'e' || s[i] == 'E') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
            std::size_t nDigits = 0;
            while (i + 2 + nDigits < s.size() && std::isdigit(static_cast<unsigned char>(s[i + 2 + nDigits])))
                ++nDigits;
            out += s[i + 1];
            if (nDigits < 3) out.append(3 - nDigits, '0');
            ++i;
        }
    }
    return out;
}

void BM_Snprintf(benchmark::State& state) {
    const std::vector<double>& values = Values();
    char buf[128];
    std::size_t i = 0;
    for (auto _ : state) {
        const double v = values[i++ % values.size()];
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, kFormat, v, v, v));
        benchmark::ClobberMemory();
    }
}

void BM_CStringFormat(benchmark::State& state) {
    const std::vector<double>& values = Values();
    CString s;
    std::size_t i = 0;
    for (auto _ : state) {
        const double v = values[i++ % values.size()];
        s.Format(kFormat, v, v, v);
        benchmark::DoNotOptimize(s.GetString());
    }
}

BENCHMARK(BM_Snprintf)->Name("snprintf")->Apply(kvbench::MinOfRepetitions);
BENCHMARK(BM_CStringFormat)->Name("CString::Format")->Apply(kvbench::MinOfRepetitions);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    int nDiffer = 0;
    for (double v : Values()) {
        char buf[128];
        std::snprintf(buf, sizeof buf, kFormat, v, v, v);
        CString s;
        s.Format(kFormat, v, v, v);
        if (WithThreeDigitExponents(buf) != s.GetString()) {
            if (++nDiffer <= 3) std::printf("differs: \"%s\" and \"%s\"\n", buf, s.GetString());
        }
    }
    kvbench::Check(nDiffer == 0, std::to_string(Values().size()) +
                                     " values: the same text as snprintf apart from three-digit exponents");
    kvbench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kvbench::PrintRatioHeader();
    kvbench::PrintRatio(reporter, "\"%e\\t%g\\t%.3f\" / snprintf", "CString::Format", "snprintf", 1.5, 1e-9,
                        "ns");
    benchmark::Shutdown();
    return kvbench::PrintChecks();
}
