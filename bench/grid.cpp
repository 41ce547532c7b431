// A grid of a million cells (10,000 data rows x 100 data columns plus the headers): filling every
// cell with a number text as the table views do (redraw off, then on), and the first paint of the
// cells a 1280 x 1024 window shows, which is all a host draws of such a grid.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/ui/DC.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr long kRows = 10001;
constexpr long kCols = 101;

struct GridWindow {
    CWnd parent;
    CMSFlexGrid grid;
    GridWindow() {
        parent.CreateEx(0, nullptr, "bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1300, 1100), nullptr, 0);
        grid.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 1280, 1024), &parent, 1);
        grid.SetRedraw(FALSE);
        grid.SetRows(kRows);
        grid.SetCols(kCols);
        grid.SetRedraw(TRUE);
    }
    // The texts are made once: the benchmark times the grid, not number formatting.
    static const std::vector<CString>& Texts() {
        static const std::vector<CString> texts = [] {
            std::vector<CString> v;
            CString t;
            for (int i = 0; i < 997; ++i) {
                t.Format("%.2e", i * 1.37);
                v.push_back(t);
            }
            return v;
        }();
        return texts;
    }
    void Fill() {
        const auto& texts = Texts();
        grid.SetRedraw(FALSE);
        std::size_t k = 0;
        for (long r = 1; r < kRows; ++r)
            for (long c = 1; c < kCols; ++c) {
                grid.SetTextMatrix(r, c, texts[k]);
                k = (k + 1) % texts.size();
            }
        grid.SetRedraw(TRUE);
    }
};

void BM_GridFillMillionCells(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<GridWindow>();
        state.ResumeTiming();
        w->Fill();
        benchmark::DoNotOptimize(w->grid.GetModel());
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (kRows - 1) * (kCols - 1));
}
BENCHMARK(BM_GridFillMillionCells)->Unit(benchmark::kMillisecond);

void BM_GridFirstPaint(benchmark::State& state) {
    GridWindow w;
    w.Fill();
    w.grid.SetTopRow(5000);
    w.grid.SetLeftCol(40);
    std::size_t ops = 0;
    for (auto _ : state) {
        CDrawing d = AfxPaintWindow(&w.grid);
        ops = d.ops.size();
        benchmark::DoNotOptimize(ops);
    }
    state.counters["ops"] = static_cast<double>(ops);
}
BENCHMARK(BM_GridFirstPaint)->Unit(benchmark::kMillisecond);

} // namespace
