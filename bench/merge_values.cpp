// Taking over the loss-factor matrix of another SEA model: MergeValuesByName over a model of
// N subsystems and B bands, whose other model lists the names in another order and lacks some.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"

namespace {

// Times the by-name merge of one matrix or vector function into another whose subsystem table
// holds the same names shuffled and with gaps. Each benchmark builds a pair of tables, creates the
// two functions over them, gives both the same band frequencies and fills in values, all before
// the timed loop, which holds only the merge call.
struct Models {
    CHSEASubsystemTable* mine = new CHSEASubsystemTable;
    CHSEASubsystemTable* theirs = new CHSEASubsystemTable;

    Models(int n) {
        std::vector<int> order(static_cast<std::size_t>(n));
        for (int i = 0; i < n; i++) order[static_cast<std::size_t>(i)] = i;
        // The fixed seed repeats the same shuffle on each run, so timings stay comparable.
        std::mt19937 rng(7);
        std::shuffle(order.begin(), order.end(), rng);
        for (int i = 0; i < n; i++) {
            CString name;
            name.Format("Subsystem %d-F", i);
            mine->Add(name);
            name.Format("Subsystem %d-F", order[static_cast<std::size_t>(i)]);
            // The test is on the position i, not on the name's number, so the gaps fall on
            // scattered names: with n = 500, 50 are left out and 450 remain.
            if (i % 10 != 3) theirs->Add(name);  // every tenth name is missing there
        }
    }
    ~Models() {
        mine->ExternalRelease();
        theirs->ExternalRelease();
    }
};

template <class T>
void Fill(T& f, int nBands) {
    // Bands get 100, 200, 300 and so on, up to 3000 for 30 bands.
    for (int b = 0; b < nBands; b++) *f.GetFrequencyPtr(static_cast<UINT>(b)) = 100.0 * (b + 1);
}

void BM_MatrixMergeValuesByName(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), nBands = static_cast<int>(state.range(1));
    const BOOL bMerge = static_cast<BOOL>(state.range(2));
    // Declared before the functions that use its tables, so it is destroyed after them.
    Models models(n);
    CHSEAMatrixFunction mine("Mine", models.mine, models.mine, static_cast<UINT>(nBands), nullptr,
                             kKindClfDlfMatrix);
    CHSEAMatrixFunction other("Other", models.theirs, models.theirs, static_cast<UINT>(nBands), nullptr,
                              kKindClfDlfMatrix);
    Fill(mine, nBands);
    Fill(other, nBands);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> value(1e-4, 1e-2);
    for (int b = 0; b < nBands; b++)
        for (int r = 0; r < n; r++)
            for (int k = 0; k < 8; k++) {  // a sparse coupling pattern
                // Columns may repeat within a row, so a row gets at most 8 distinct cells.
                int c = static_cast<int>(rng() % static_cast<unsigned>(n));
                *mine.GetValuePtr(b, r, c) = value(rng);
                // The other matrix is smaller, 450 by 450 for n = 500, so indices past its end are
                // skipped.
                if (r < static_cast<int>(other.GetRowCount()) && c < static_cast<int>(other.GetColCount()))
                    *other.GetValuePtr(b, r, c) = value(rng);
            }
    for (auto _ : state) benchmark::DoNotOptimize(mine.MergeValuesByName(&other, bMerge));
    // One pass counts as every cell of every band: 30 * 500 * 500 = 7,500,000 items.
    state.SetItemsProcessed(state.iterations() * nBands * n * n);
}
BENCHMARK(BM_MatrixMergeValuesByName)->Args({500, 30, 0})->Args({500, 30, 1})->Unit(benchmark::kMillisecond);

void BM_VectorMergeValuesByName(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0)), nBands = static_cast<int>(state.range(1));
    Models models(n);
    CHSEAVectorFunction mine("Mine", models.mine, static_cast<UINT>(nBands), nullptr, kKindInputPower);
    CHSEAVectorFunction other("Other", models.theirs, static_cast<UINT>(nBands), nullptr, kKindInputPower);
    Fill(mine, nBands);
    Fill(other, nBands);
    // Values run from 1 to 479 here, so none is zero.
    for (int b = 0; b < nBands; b++)
        for (UINT s = 0; s < other.GetSubsystemCount(); s++) *other.GetValuePtr(b, static_cast<int>(s)) = b + s + 1.0;
    for (auto _ : state) benchmark::DoNotOptimize(mine.MergeValuesByName(&other));
    state.SetItemsProcessed(state.iterations() * nBands * n);
}
BENCHMARK(BM_VectorMergeValuesByName)->Args({500, 30})->Unit(benchmark::kMicrosecond);

} // namespace
