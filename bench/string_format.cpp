// Formatting numbers is on the path of every table and log the program writes.
#include <benchmark/benchmark.h>

#include "platform/base/String.h"

static void BM_FormatDouble(benchmark::State& state) {
    CString s;
    double v = 1234.5678;
    for (auto _ : state) {
        s.Format("%e\t%g\t%.3f", v, v, v);
        benchmark::DoNotOptimize(s.GetString());
    }
}
BENCHMARK(BM_FormatDouble);
