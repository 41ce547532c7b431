// Time to first paint of a grid of 1,000,000 cells (10,000 rows x 100 columns, every cell with
// text) in the Qt host: each time a new window is made for the filled grid model (the model is
// filled once, outside the timing), shown and painted once (the grid model draws only its visible cells into
// the window's paint context, and the host paints that recording, so no widget is made per cell). The
// baseline is the first paint of the same new window over an empty grid; goal: under 100 ms. Reported apart:
// the repaint of a window already shown, and the scroll to the last row with its paint. Checks: the first
// paint draws the texts of the first visible cells, and the picture is not blank; after the scroll the last
// rows are drawn.
//
// Runs on the display in DISPLAY, else off screen.
#include <benchmark/benchmark.h>

#include <QPixmap>
#include <QWidget>

#include <memory>
#include <set>
#include <string>

#include "QtFirstPaint.h"
#include "platform/ui/DC.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/ScrollBar.h"
#include "qt/QtHost.h"

namespace {

constexpr long kRows = 10000;
constexpr long kCols = 100;

class CGridWnd : public CWnd {
public:
    CGridModel m_model;
    std::set<std::string> m_drawnTexts; // the texts of the last paint
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        m_model.Draw(&dc, rc.Size());
        m_drawnTexts.clear();
        for (const CDrawOp& op : dc.GetDrawing().ops)
            if (op.kind == CDrawOp::Text || op.kind == CDrawOp::TextBox) m_drawnTexts.insert(op.text.str());
    }
    afx_msg void OnVScroll(UINT nCode, UINT nPos, CScrollBar*) {
        if (nCode == SB_THUMBPOSITION || nCode == SB_THUMBTRACK)
            m_model.m_nTopRow = static_cast<long>(nPos);
        else if (nCode == SB_TOP)
            m_model.m_nTopRow = m_model.GetFixedRows();
        else
            return;
        SetScrollPos(SB_VERT, static_cast<int>(m_model.m_nTopRow));
        Invalidate();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGridWnd, CWnd)
ON_WM_PAINT()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

// The filled model of 10^6 cells, made once and lent to each new window.
CGridModel& FilledModel() {
    static CGridModel* m = [] {
        auto* p = new CGridModel;
        p->SetSize(kRows + 1, kCols + 1);
        p->SetFixed(1, 1);
        CString s;
        for (long r = 0; r <= kRows; ++r)
            for (long c = 0; c <= kCols; ++c) {
                s.Format("%ld.%ld", r, c);
                p->SetText(r, c, s);
            }
        return p;
    }();
    return *m;
}

// A new grid window (not shown yet) over the filled model or an empty one of the same shape.
struct Grid {
    CWnd frame;
    CGridWnd grid;
    bool bFilled;
    explicit Grid(bool filled) : bFilled(filled) {
        frame.CreateEx(0, nullptr, "Grid", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700), nullptr, 0);
        CRect rc;
        frame.GetClientRect(&rc);
        grid.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rc, &frame, 1);
        CGridModel& m = grid.m_model;
        if (filled) {
            m = std::move(FilledModel());
        } else {
            m.SetSize(kRows + 1, kCols + 1);
            m.SetFixed(1, 1);
        }
        m.m_nTopRow = 1;
        m.m_nLeftCol = 1;
        grid.SetScrollRange(SB_VERT, 1, static_cast<int>(kRows), FALSE);
        CQtHost::Get()->Flush();
    }
    ~Grid() {
        if (bFilled) FilledModel() = std::move(grid.m_model);
        grid.DestroyWindow();
        frame.DestroyWindow();
        CQtHost::Get()->Flush();
    }
    // Shows the window and paints it once.
    QPixmap ShowAndPaint() {
        frame.ShowWindow(SW_SHOW);
        CQtHost::Get()->Flush();
        return KvQtWidget(&frame)->window()->grab();
    }
};

void BM_FirstPaint(benchmark::State& state, bool filled) {
    if (filled) FilledModel();
    bool checked = false;
    for (auto _ : state) {
        auto g = std::make_unique<Grid>(filled);
        QPixmap shot = g->ShowAndPaint();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        if (filled && !checked) {
            checked = true;
            const auto& texts = g->grid.m_drawnTexts;
            const bool ok = texts.count("1.1") && texts.count("0.1") && texts.count("1.0") &&
                            texts.count("20.5") && !texts.count(std::to_string(kRows) + ".1") &&
                            !kvbench::IsBlank(shot);
            if (!kvbench::Check(ok, "the first paint draws the first visible cells"))
                state.SkipWithError("not drawn");
        }
        g.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = filled ? static_cast<double>(kRows) * kCols : 0.0;
}
BENCHMARK_CAPTURE(BM_FirstPaint, empty, false)
    ->Name("first_paint/empty")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Apply(kvbench::MinOfRepetitions);
BENCHMARK_CAPTURE(BM_FirstPaint, cells, true)
    ->Name("first_paint/cells")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Apply(kvbench::MinOfRepetitions);

void BM_WarmRepaint(benchmark::State& state) {
    Grid g(true);
    g.ShowAndPaint();
    QWidget* canvas = KvQtClientWidget(&g.grid);
    for (auto _ : state) {
        g.grid.Invalidate();
        CQtHost::Get()->Flush();
        QPixmap shot = canvas->grab();
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_WarmRepaint)
    ->Name("warm_repaint")
    ->Unit(benchmark::kMillisecond)
    ->Apply(kvbench::MinOfRepetitions);

void BM_ScrollToEndAndPaint(benchmark::State& state) {
    Grid g(true);
    g.ShowAndPaint();
    QWidget* canvas = KvQtClientWidget(&g.grid);
    bool checked = false;
    for (auto _ : state) {
        g.grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(kRows - 30)), 0);
        CQtHost::Get()->Flush();
        QPixmap shot = canvas->grab();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        if (!checked) {
            checked = true;
            const auto& texts = g.grid.m_drawnTexts;
            const bool ok =
                texts.count(std::to_string(kRows - 30) + ".1") && texts.count(std::to_string(kRows) + ".1");
            if (!kvbench::Check(ok, "after the scroll the last rows are drawn"))
                state.SkipWithError("not drawn");
        }
        g.grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
        CQtHost::Get()->Flush();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScrollToEndAndPaint)
    ->Name("scroll_to_end")
    ->Unit(benchmark::kMillisecond)
    ->Apply(kvbench::MinOfRepetitions);

} // namespace

int main(int argc, char** argv) {
    return kvbench::RunFirstPaintBenchmarks(argc, argv, "grid");
}
