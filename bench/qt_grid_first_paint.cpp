// Time to first paint of a grid of 1,000,000 cells (10,000 rows x 100 columns, every cell with
// text) in the Qt host: the grid model draws only its visible cells into the window's paint
// context, and the host paints that recording, so no widget is made per cell. Also the time to
// scroll to the last row and paint again.
//
// Runs on the display in DISPLAY, else off screen.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPixmap>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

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
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        m_model.Draw(&dc, rc.Size());
    }
    afx_msg void OnVScroll(UINT nCode, UINT nPos, CScrollBar*) {
        if (nCode == SB_THUMBPOSITION || nCode == SB_THUMBTRACK) m_model.m_nTopRow = static_cast<long>(nPos);
        else if (nCode == SB_TOP) m_model.m_nTopRow = m_model.GetFixedRows();
        else if (nCode == SB_BOTTOM) m_model.m_nTopRow = m_model.GetRows() - 1;
        else return;
        SetScrollPos(SB_VERT, static_cast<int>(m_model.m_nTopRow));
        Invalidate();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGridWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

struct Grid {
    CWnd frame;
    CGridWnd grid;
    Grid() {
        frame.CreateEx(0, nullptr, "Grid", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700), nullptr, 0);
        CRect rc;
        frame.GetClientRect(&rc);
        grid.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, rc, &frame, 1);
        CGridModel& m = grid.m_model;
        m.SetSize(kRows + 1, kCols + 1);
        m.SetFixed(1, 1);
        CString s;
        for (long r = 0; r <= kRows; ++r)
            for (long c = 0; c <= kCols; ++c) {
                s.Format("%ld.%ld", r, c);
                m.SetText(r, c, s);
            }
        m.m_nTopRow = 1;
        m.m_nLeftCol = 1;
        grid.SetScrollRange(SB_VERT, 1, static_cast<int>(kRows), FALSE);
        CQtHost::Get()->Flush();
    }
};

Grid& TheGrid() {
    static Grid* g = new Grid;
    return *g;
}

void BM_GridOpenAndFirstPaint(benchmark::State& state) {
    Grid& g = TheGrid();
    for (auto _ : state) {
        g.frame.ShowWindow(SW_SHOW);
        CQtHost::Get()->Flush();
        QPixmap shot = KvQtWidget(&g.frame)->window()->grab();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        g.frame.ShowWindow(SW_HIDE);
        CQtHost::Get()->Flush();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(kRows) * kCols;
}
BENCHMARK(BM_GridOpenAndFirstPaint)->Unit(benchmark::kMillisecond);

void BM_GridScrollToEndAndPaint(benchmark::State& state) {
    Grid& g = TheGrid();
    g.frame.ShowWindow(SW_SHOW);
    CQtHost::Get()->Flush();
    QWidget* canvas = KvQtClientWidget(&g.grid);
    for (auto _ : state) {
        g.grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(kRows - 30)), 0);
        CQtHost::Get()->Flush();
        QPixmap shot = canvas->grab();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        g.grid.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_TOP, 0), 0);
        CQtHost::Get()->Flush();
        state.ResumeTiming();
    }
    g.frame.ShowWindow(SW_HIDE);
}
BENCHMARK(BM_GridScrollToEndAndPaint)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CQtHost::SetUpApplication();
    CQtHost host;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
