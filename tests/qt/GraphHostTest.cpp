// A graph through the Qt host: the graph control draws its model into the paint context and the
// host paints that recording.
#include <gtest/gtest.h>

#include "QtTestSupport.h"
#include "platform/ui/GraphCtrl.h"
#include "qt/QtMirror.h"

#include <QMouseEvent>

using namespace kvqttest;

namespace {

// The subset's colour near a point of the graph (lines and markers are a few pixels wide).
bool ColourNear(const QImage& img, QWidget* shot, QWidget* canvas, CPoint p, QColor want) {
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            QPoint q(p.x + dx, p.y + dy);
            if (!canvas->rect().contains(q)) continue;
            if (Near(PixelAt(img, shot, canvas, q), want, 40)) return true;
        }
    return false;
}

} // namespace

// Two subsets on logarithmic axes with explicit ranges: each subset's colour is found where the
// model puts its points, and the plot is not blank.
TEST(QtGraphHost, TwoSubsetsOnLogAxes) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Graph", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 680, 520), nullptr, 0));
    CRect client;
    frame.GetClientRect(&client);
    CPesgo graph;
    ASSERT_TRUE(graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, &frame, 1));
    const float freq[6] = {63, 125, 250, 500, 1000, 2000};
    const float a[6] = {1e-3f, 3e-3f, 1e-2f, 3e-2f, 1e-1f, 3e-1f};
    const float b[6] = {5e-1f, 2e-1f, 5e-2f, 2e-2f, 5e-3f, 2e-3f};
    graph.SetSubsets(2);
    graph.SetPoints(6);
    for (long i = 0; i < 6; ++i) {
        graph.SetXData(0, i, freq[i]);
        graph.SetXData(1, i, freq[i]);
        graph.SetYData(0, i, a[i]);
        graph.SetYData(1, i, b[i]);
    }
    graph.SetSubsetLabels(0, "Plate");
    graph.SetSubsetLabels(1, "Cavity");
    graph.SetSubsetColors(0, RGB(220, 0, 0));
    graph.SetSubsetColors(1, RGB(0, 0, 220));
    graph.SetXAxisScaleControl(1);
    graph.SetYAxisScaleControl(1);
    graph.SetManualScaleControlX(3);
    graph.SetManualMinX(50);
    graph.SetManualMaxX(4000);
    graph.SetManualScaleControlY(3);
    graph.SetManualMinY(1e-4);
    graph.SetManualMaxY(1);
    graph.SetMainTitle("Energies");
    graph.SetXAxisLabel("Frequency (Hz)");
    graph.SetYAxisLabel("Energy (J)");
    graph.Invalidate();
    Settle();

    QWidget* canvas = KvQtClientWidget(&graph);
    ASSERT_NE(nullptr, canvas);
    QWidget* shot = canvas->window();
    QImage img = Screenshot(shot, "graph_log_axes");
    EXPECT_GT(DistinctColours(img), 6);
    CGraphModel* model = graph.GetModel();
    ASSERT_NE(nullptr, model);
    CRect rc(0, 0, canvas->width(), canvas->height());
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(ColourNear(img, shot, canvas, model->GraphToPixel(rc, freq[i], a[i]), QColor(220, 0, 0)))
            << "subset 0, point " << i;
        EXPECT_TRUE(ColourNear(img, shot, canvas, model->GraphToPixel(rc, freq[i], b[i]), QColor(0, 0, 220)))
            << "subset 1, point " << i;
    }
    frame.DestroyWindow();
}

// The user drags a rubber band with the mouse in a graph that allows zooming: the band shows while
// the button is held, and letting go zooms the y axis to the band's height.
TEST(QtGraphHost, ARubberBandDragZoomsTheYAxis) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Zoom", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(60, 60, 660, 460), nullptr, 0));
    CRect client;
    frame.GetClientRect(&client);
    CPego graph;
    ASSERT_TRUE(graph.Create(nullptr, "", WS_CHILD | WS_VISIBLE, client, &frame, 1));
    graph.SetSubsets(1);
    graph.SetPoints(5);
    for (long i = 0; i < 5; ++i) graph.SetYData(0, i, static_cast<float>(i * i));
    graph.SetSubsetColors(0, RGB(220, 0, 0));
    graph.SetAllowZooming(TRUE);
    graph.Invalidate();
    Settle();

    QWidget* canvas = KvQtClientWidget(&graph);
    ASSERT_NE(nullptr, canvas);
    QWidget* shot = canvas->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shot));
    CGraphModel* model = graph.GetModel();
    const CRect rc(0, 0, canvas->width(), canvas->height());
    const CRect plot = model->GetPlotRect(rc);
    const QPoint from(plot.left + plot.Width() / 4, plot.top + plot.Height() / 3);
    const QPoint to(plot.left + plot.Width() * 3 / 4, plot.top + plot.Height() * 2 / 3);
    double x = 0, yHigh = 0, yLow = 0;
    ASSERT_TRUE(model->PixelToGraph(rc, CPoint(from.x(), from.y()), x, yHigh));
    ASSERT_TRUE(model->PixelToGraph(rc, CPoint(to.x(), to.y()), x, yLow));

    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(canvas->mapToGlobal(to)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    ASSERT_TRUE(WaitUntil([&] { return !model->m_rcBand.IsRectEmpty(); }));
    QImage img = Screenshot(shot, "graph_rubber_band");
    int dark = 0;
    for (int px = from.x() + 2; px < to.x() - 2; ++px)
        if (Near(PixelAt(img, shot, canvas, QPoint(px, from.y())), QColor(0, 0, 0), 60)) dark++;
    EXPECT_GT(dark, (to.x() - from.x()) / 4) << "the band's top edge is drawn";

    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    ASSERT_TRUE(WaitUntil([&] { return graph.GetZoomMode() == 3; }));
    EXPECT_TRUE(model->m_rcBand.IsRectEmpty());
    EXPECT_DOUBLE_EQ(yLow, graph.GetZoomMinY());
    EXPECT_DOUBLE_EQ(yHigh, graph.GetZoomMaxY());
    Screenshot(shot, "graph_zoomed");
    frame.DestroyWindow();
}
