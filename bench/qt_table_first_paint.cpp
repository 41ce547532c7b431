// Time to first paint of a large table in the Qt host: a report-view list control of 10,000
// rows and 100 columns (1,000,000 cells) is shown by one view over a model that reads cells on
// demand, so opening it costs what the visible cells cost, not what the table holds. Also the
// time to scroll to the end and paint again.
//
// Runs on the display in DISPLAY, else off screen.
#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QScrollBar>
#include <QTreeView>

#include <cstdlib>
#include <memory>

#include "platform/ui/ListCtrl.h"
#include "qt/QtHost.h"

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 100;

// The table's data, filled once: the headless list control of a window that is not shown.
struct Table {
    CWnd frame;
    CListCtrl list;
    Table() {
        frame.CreateEx(0, nullptr, "Table", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700), nullptr, 0);
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 980, 660), &frame, 1);
        for (int c = 0; c < kCols; ++c) {
            CString h;
            h.Format("C%d", c);
            list.InsertColumn(c, h, LVCFMT_RIGHT, 60);
        }
        for (int r = 0; r < kRows; ++r) {
            CString s;
            s.Format("%d", r);
            list.InsertItem(r, s);
            for (int c = 1; c < kCols; ++c) {
                s.Format("%d.%d", r, c);
                list.SetItemText(r, c, s);
            }
        }
        CQtHost::Get()->Flush();
    }
};

Table& TheTable() {
    static Table* t = new Table;
    return *t;
}

QTreeView* ViewOf(CListCtrl& list) { return qobject_cast<QTreeView*>(KvQtWidget(&list)); }

// Shows the window, lets the host bring the widgets up to date and paints it once.
void BM_OpenAndFirstPaint(benchmark::State& state) {
    Table& t = TheTable();
    for (auto _ : state) {
        t.frame.ShowWindow(SW_SHOW);
        CQtHost::Get()->Flush();
        QTreeView* v = ViewOf(t.list);
        QPixmap shot = v->window()->grab();  // paints every visible cell
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        t.frame.ShowWindow(SW_HIDE);
        CQtHost::Get()->Flush();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(kRows) * kCols;
}
BENCHMARK(BM_OpenAndFirstPaint)->Unit(benchmark::kMillisecond);

// Scrolls from the top to the end and paints.
void BM_ScrollToEndAndPaint(benchmark::State& state) {
    Table& t = TheTable();
    t.frame.ShowWindow(SW_SHOW);
    CQtHost::Get()->Flush();
    QTreeView* v = ViewOf(t.list);
    for (auto _ : state) {
        v->verticalScrollBar()->setValue(v->verticalScrollBar()->maximum());
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->maximum());
        QPixmap shot = v->viewport()->grab();
        benchmark::DoNotOptimize(shot);
        state.PauseTiming();
        v->verticalScrollBar()->setValue(0);
        v->horizontalScrollBar()->setValue(0);
        state.ResumeTiming();
    }
    t.frame.ShowWindow(SW_HIDE);
}
BENCHMARK(BM_ScrollToEndAndPaint)->Unit(benchmark::kMillisecond);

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
