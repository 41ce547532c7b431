// Time to first paint of a large table in the Qt host: a report-view list control of 10,000
// rows and 100 columns (1,000,000 cells) is shown by one view over a model that reads cells on
// demand, so opening it costs what the visible cells cost, not what the table holds. Each time a
// new window is made and filled (outside the timing), then shown and painted once; the baseline
// is the first paint of the same new window with an empty table; goal: under 100 ms. Reported
// apart: the repaint of a window already shown, and the scroll to the end with its paint.
// Checks: the view shows every row and the cells' texts, the picture is not blank, and after the
// scroll the last row is in view.
//
// Runs on the display in DISPLAY, else off screen.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QScrollBar>
#include <QTreeView>

#include <memory>

#include "QtFirstPaint.h"
#include "platform/ui/ListCtrl.h"
#include "qt/QtHost.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 100;

// A new window with a report-view list control of kCols columns and nRows rows, not shown yet.
struct Table {
    CWnd frame;
    CListCtrl list;
    explicit Table(int nRows) {
        frame.CreateEx(0, nullptr, "Table", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700), nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 980, 660), &frame, 1);
        for (int c = 0; c < kCols; ++c) {
            CString h;
            h.Format("C%d", c);
            list.InsertColumn(c, h, LVCFMT_RIGHT, 60);
        }
        CString s;
        for (int r = 0; r < nRows; ++r) {
            s.Format("%d", r);
            list.InsertItem(r, s);
            for (int c = 1; c < kCols; ++c) {
                s.Format("%d.%d", r, c);
                list.SetItemText(r, c, s);
            }
        }
        CQtHost::Get()->Flush();
    }
    ~Table() {
        list.DestroyWindow();
        frame.DestroyWindow();
        CQtHost::Get()->Flush();
    }
    QTreeView* View() { return qobject_cast<QTreeView*>(KvQtWidget(&list)); }
    // Shows the window and paints it once.
    QPixmap ShowAndPaint() {
        frame.ShowWindow(SW_SHOW);
        CQtHost::Get()->Flush();
        return View()->window()->grab();
    }
};

QString CellText(QTreeView* v, int r, int c) {
    return v->model()->data(v->model()->index(r, c), Qt::DisplayRole).toString();
}

void BM_FirstPaint(benchmark::State& state, int nRows) {
    bool checked = false;
    for (auto _ : state) {
        state.PauseTiming();
        auto t = std::make_unique<Table>(nRows);
        state.ResumeTiming();
        QPixmap shot = t->ShowAndPaint();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        if (nRows && !checked) {
            checked = true;
            QTreeView* v = t->View();
            const bool ok =
                v && v->model()->rowCount() == kRows && v->model()->columnCount() == kCols &&
                CellText(v, 0, 0) == "0" && CellText(v, 20, 5) == "20.5" &&
                CellText(v, kRows - 1, kCols - 1) == QString("%1.%2").arg(kRows - 1).arg(kCols - 1) &&
                v->indexAt(QPoint(5, 5)).row() == 0 && !kvbench::IsBlank(shot);
            if (!kvbench::Check(ok, "the new window shows the table from its first row"))
                state.SkipWithError("not shown");
        }
        t.reset();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(nRows) * kCols;
}
BENCHMARK_CAPTURE(BM_FirstPaint, empty, 0)
    ->Name("first_paint/empty")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Apply(kvbench::MinOfRepetitions);
BENCHMARK_CAPTURE(BM_FirstPaint, cells, kRows)
    ->Name("first_paint/cells")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Apply(kvbench::MinOfRepetitions);

void BM_WarmRepaint(benchmark::State& state) {
    Table t(kRows);
    t.ShowAndPaint();
    QTreeView* v = t.View();
    for (auto _ : state) {
        QPixmap shot = v->viewport()->grab();
        benchmark::DoNotOptimize(shot);
    }
}
BENCHMARK(BM_WarmRepaint)
    ->Name("warm_repaint")
    ->Unit(benchmark::kMillisecond)
    ->Apply(kvbench::MinOfRepetitions);

void BM_ScrollToEndAndPaint(benchmark::State& state) {
    Table t(kRows);
    t.ShowAndPaint();
    QTreeView* v = t.View();
    bool checked = false;
    for (auto _ : state) {
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->maximum());
        QPixmap shot = v->viewport()->grab();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        if (!checked) {
            checked = true;
            const QModelIndex last = v->indexAt(QPoint(5, v->viewport()->height() - 5));
            if (!kvbench::Check(last.row() == kRows - 1, "after the scroll the last row is in view"))
                state.SkipWithError("not scrolled");
        }
        v->verticalScrollBar()->setValue(0);
        v->horizontalScrollBar()->setValue(0);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ScrollToEndAndPaint)
    ->Name("scroll_to_end")
    ->Unit(benchmark::kMillisecond)
    ->Apply(kvbench::MinOfRepetitions);

} // namespace

int main(int argc, char** argv) {
    return kvbench::RunFirstPaintBenchmarks(argc, argv, "table");
}
