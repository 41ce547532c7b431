#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/com/OleVariant.h"
#include "platform/ui/DC.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"

constexpr UINT IDC_GRAPH = 4644;

namespace {

TEST(GraphModel, RangesFollowTheDataOrTheManualLimits) {
    CGraphModel m(CGraphModel::Scientific);
    m.SetSubsets(2);
    m.SetPoints(3);
    const double xs[] = {20, 200, 2000};
    for (int p = 0; p < 3; ++p) {
        m.SetX(0, p, xs[p]);
        m.SetX(1, p, xs[p]);
        m.SetY(0, p, 0.03 * (p + 1));
        m.SetY(1, p, 5.0 * (p + 1));
    }
    m.SetY(1, 1, -1.5668956e38);  // missing
    m.m_x.bLog = m.m_y.bLog = true;
    double x0, x1, y0, y1;
    m.GetRange(x0, x1, y0, y1);
    EXPECT_DOUBLE_EQ(x0, 10);
    EXPECT_DOUBLE_EQ(x1, 10000);
    EXPECT_DOUBLE_EQ(y0, 0.01);
    EXPECT_DOUBLE_EQ(y1, 100);
    m.m_y.nManual = 3;
    m.m_y.fMin = 1e-3;
    m.m_y.fMax = 1e3;
    m.GetRange(x0, x1, y0, y1);
    EXPECT_DOUBLE_EQ(y0, 1e-3);
    EXPECT_DOUBLE_EQ(y1, 1e3);
    // Linear axes round out to whole steps.
    m.m_y = CGraphModel::Axis();
    m.GetRange(x0, x1, y0, y1);
    EXPECT_DOUBLE_EQ(y0, 0);
    EXPECT_DOUBLE_EQ(y1, 16);  // steps of 2
    // Values all on one power of ten lie inside a log axis, a decade from either end.
    CGraphModel flat(CGraphModel::Scientific);
    flat.SetSubsets(1);
    flat.SetPoints(2);
    flat.SetX(0, 0, 100);
    flat.SetX(0, 1, 1000);
    flat.SetY(0, 0, 1.0);
    flat.SetY(0, 1, 1.0);
    flat.m_x.bLog = flat.m_y.bLog = true;
    flat.GetRange(x0, x1, y0, y1);
    EXPECT_DOUBLE_EQ(y0, 0.1);
    EXPECT_DOUBLE_EQ(y1, 10);
    EXPECT_DOUBLE_EQ(x0, 100);
    EXPECT_DOUBLE_EQ(x1, 1000);
    // Reshaping keeps the values that stay.
    m.SetPoints(2);
    EXPECT_DOUBLE_EQ(m.GetY(1, 0), 5.0);
    m.SetSubsets(3);
    EXPECT_LT(m.GetY(2, 0), CGraphModel::kMissing);
}

TEST(GraphModel, PixelsAndGraphCoordinatesConvertBothWays) {
    CGraphModel m(CGraphModel::Graph2D);
    m.SetPoints(10);
    m.SetY(0, 0, 0);
    m.SetY(0, 9, 100);
    CRect rc(0, 0, 600, 400);
    CPoint p = m.GraphToPixel(rc, 3.0, 50.0);
    double x = 0, y = 0;
    ASSERT_TRUE(m.PixelToGraph(rc, p, x, y));
    EXPECT_NEAR(x, 3.0, 0.02);  // the 2D graph's x is the position counted from 1
    EXPECT_NEAR(y, 50.0, 0.5);
    EXPECT_FALSE(m.PixelToGraph(rc, CPoint(1, 1), x, y));  // outside the plot area
}

TEST(GraphModel, TwoSubsetsOnLogAxesDrawAsColouredCurvesWithTheirLegend) {
    CGraphModel m(CGraphModel::Scientific);
    m.SetSubsets(2);
    m.SetPoints(4);
    for (int p = 0; p < 4; ++p) {
        m.SetX(0, p, std::pow(10.0, p + 1));
        m.SetX(1, p, std::pow(10.0, p + 1));
        m.SetY(0, p, std::pow(10.0, -p));
        m.SetY(1, p, p == 2 ? -1.0 : std::pow(10.0, p));  // not positive: left out on a log axis
    }
    m.m_x.bLog = m.m_y.bLog = true;
    m.SetSubsetColor(0, RGB(255, 0, 0));
    m.SetSubsetColor(1, RGB(0, 0, 255));
    m.SetSubsetLabel(0, "falling");
    m.SetSubsetLabel(1, "rising");
    m.m_strMainTitle = "Two subsets";
    CDC dc;
    CRect rc(0, 0, 640, 480);
    m.Draw(&dc, rc);
    CRect plot = m.GetPlotRect(rc);
    int red = 0, blue = 0;
    bool title = false, legend = false;
    for (const CDrawOp& op : dc.GetDrawing().ops) {
        if (op.kind == CDrawOp::Polyline && op.pen.lopnColor == RGB(255, 0, 0) && op.points.size() == 4) {
            ++red;
            for (const POINT& pt : op.points) EXPECT_TRUE(plot.PtInRect(pt) || pt.x == plot.right || pt.y == plot.bottom);
            EXPECT_GT(op.points[3].y, op.points[0].y);  // falling values go down the screen
        }
        if (op.kind == CDrawOp::Polyline && op.pen.lopnColor == RGB(0, 0, 255)) blue += static_cast<int>(op.points.size());
        title = title || (op.kind == CDrawOp::TextBox && op.text == "Two subsets");
        legend = legend || (op.kind == CDrawOp::TextBox && op.text == "rising");
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(blue, 2 + 2);  // the curve breaks at the missing point; the legend has its own line
    EXPECT_TRUE(title);
    EXPECT_TRUE(legend);
}

// A subset of the right axis is scaled by that axis: curves two decades apart both span the
// plot, and the right axis carries its own decades.
TEST(GraphModel, SubsetsOfTheRightAxisFollowItsRange) {
    CGraphModel m(CGraphModel::Scientific);
    m.SetSubsets(2);
    m.SetPoints(2);
    for (int p = 0; p < 2; ++p) {
        m.SetX(0, p, 100.0 * (p + 1));
        m.SetX(1, p, 100.0 * (p + 1));
        m.SetY(0, p, p == 0 ? 0.01 : 0.1);
        m.SetY(1, p, p == 0 ? 1e-4 : 1e-3);
    }
    m.m_x.bLog = m.m_y.bLog = m.m_y2.bLog = true;
    m.SetSubsetColor(0, RGB(255, 0, 0));
    m.SetSubsetColor(1, RGB(0, 0, 255));
    m.m_bRightAxis = true;
    m.SetSubsetAxis(1, 1);
    double lo = 0, hi = 0, x0 = 0, x1 = 0;
    m.GetRange(x0, x1, lo, hi);
    EXPECT_DOUBLE_EQ(0.01, lo);
    EXPECT_DOUBLE_EQ(0.1, hi);
    m.GetRightRange(lo, hi);
    EXPECT_DOUBLE_EQ(1e-4, lo);
    EXPECT_DOUBLE_EQ(1e-3, hi);
    CDC dc;
    const CRect rc(0, 0, 640, 480);
    m.Draw(&dc, rc);
    const CRect plot = m.GetPlotRect(rc);
    std::map<COLORREF, std::vector<POINT>> curves;
    bool rightTick = false;
    for (const CDrawOp& op : dc.GetDrawing().ops) {
        if (op.kind == CDrawOp::Polyline && op.points.size() == 2) curves[op.pen.lopnColor] = op.points;
        rightTick = rightTick || (op.kind == CDrawOp::TextBox && op.rect.left > plot.right && op.text == "0.0001");
    }
    for (COLORREF c : {RGB(255, 0, 0), RGB(0, 0, 255)}) {
        ASSERT_EQ(2u, curves[c].size());
        EXPECT_EQ(plot.bottom, curves[c][0].y);
        EXPECT_EQ(plot.top, curves[c][1].y);
    }
    EXPECT_TRUE(rightTick);
}

// Point labels wider than their slots are thinned out: no two drawn labels overlap.
TEST(GraphModel, CrowdedPointLabelsDoNotOverlap) {
    CGraphModel m(CGraphModel::Graph2D);
    m.SetSubsets(1);
    m.SetPoints(6);
    const char* names[] = {"FLOOR - LP#1", "FLOOR - LP#2", "FLOOR - LP#3", "WALL - LP#1", "WALL - LP#2", "WALL - LP#3"};
    for (int p = 0; p < 6; ++p) {
        m.SetY(0, p, 0.5);
        m.SetPointLabel(p, names[p]);
    }
    CDC dc;
    const CRect rc(0, 0, 420, 240);
    m.Draw(&dc, rc);
    std::vector<std::pair<int, int>> spans;  // left and right of each drawn label's text
    for (const CDrawOp& op : dc.GetDrawing().ops)
        if (op.kind == CDrawOp::TextBox && op.text.Find(" - LP#") >= 0) {
            const int w = dc.GetTextExtent(op.text).cx, c = (op.rect.left + op.rect.right) / 2;
            spans.emplace_back(c - w / 2, c + w / 2);
        }
    ASSERT_GE(spans.size(), 2u);
    EXPECT_LT(spans.size(), 6u);  // the slots of this plot are narrower than the labels
    for (std::size_t i = 1; i < spans.size(); ++i) EXPECT_LT(spans[i - 1].second, spans[i].first) << i;
}

// A label wider than the legend's column is shown whole, on lines below one another, each
// inside the window; a short label keeps one line.
TEST(GraphModel, ALongLegendLabelTakesSeveralLinesInsideTheWindow) {
    CGraphModel m(CGraphModel::Scientific);
    m.SetSubsets(2);
    m.SetPoints(2);
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < 2; ++p) {
            m.SetX(s, p, 100.0 * (p + 1));
            m.SetY(s, p, 1.0 + s + p);
        }
    const std::string longLabel = "Exp per W (CD001002-[WALL] <-> [ROOM] - #01)";
    m.SetSubsetLabel(0, longLabel.c_str());
    m.SetSubsetLabel(1, "Calc");
    CDC dc;
    const CRect rc(0, 0, 400, 300);
    m.Draw(&dc, rc);
    const CRect plot = m.GetPlotRect(rc);
    std::vector<CDrawOp> texts;
    for (const CDrawOp& op : dc.GetDrawing().ops)
        if (op.kind == CDrawOp::TextBox && op.rect.left > plot.right) texts.push_back(op);
    ASSERT_GE(texts.size(), 3u);
    // The lines hold the label's characters in order (spaces at the breaks left out).
    auto bare = [](std::string t) {
        t.erase(std::remove(t.begin(), t.end(), ' '), t.end());
        return t;
    };
    std::string joined;
    for (std::size_t i = 0; i + 1 < texts.size(); ++i) joined += texts[i].text.GetString();
    EXPECT_EQ(bare(joined), bare(longLabel));
    EXPECT_EQ(std::string(texts.back().text.GetString()), "Calc");
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const CDrawOp& op = texts[i];
        EXPECT_LE(op.rect.right, rc.right) << op.text.str();
        if (i > 0) EXPECT_GE(op.rect.top, texts[i - 1].rect.top + 12) << op.text.str();
        CDC measure;
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&op.font));
        measure.SelectObject(&font);
        EXPECT_LE(measure.GetTextExtent(op.text).cx, op.rect.Width()) << op.text.str();
    }
    // The second subset's legend entry is hit below the first one's lines.
    const CGraphHotSpot hs = m.HitTest(rc, CPoint(texts.back().rect.left + 2, texts.back().rect.CenterPoint().y));
    EXPECT_EQ(hs.nType, PEHS_SUBSET);
    EXPECT_EQ(hs.w1, 1);
}

// Stacked subsets fill the band between the running sums before and with them, in their
// colours, from 0 on a linear axis; the subsets after them stay lines.
TEST(GraphModel, StackedSubsetsAreFilledBandsOneAboveTheOther) {
    CGraphModel m(CGraphModel::Graph2D);
    m.SetSubsets(3);
    m.SetPoints(3);
    for (int p = 0; p < 3; ++p) {
        m.SetY(0, p, 30.0);
        m.SetY(1, p, 50.0);
        m.SetY(2, p, 80.0);  // the sum, drawn as a line
    }
    m.SetSubsetColor(0, RGB(255, 0, 0));
    m.SetSubsetColor(1, RGB(0, 255, 0));
    m.SetSubsetColor(2, RGB(128, 128, 128));
    m.m_nStackedSubsets = 2;
    double x0, x1, y0, y1;
    m.GetRange(x0, x1, y0, y1);
    EXPECT_EQ(y0, 0.0);
    CDC dc;
    const CRect rc(0, 0, 600, 400);
    m.Draw(&dc, rc);
    const CPoint at0 = m.GraphToPixel(rc, 1, 0.0), at30 = m.GraphToPixel(rc, 1, 30.0), at80 = m.GraphToPixel(rc, 1, 80.0);
    struct Band {
        COLORREF colour;
        int top, bottom;
    };
    std::vector<Band> bands;
    int greyLines = 0;
    for (const CDrawOp& op : dc.GetDrawing().ops) {
        if (op.kind == CDrawOp::Polygon) {
            int top = INT_MAX, bottom = INT_MIN;
            for (const POINT& pt : op.points) {
                top = std::min(top, static_cast<int>(pt.y));
                bottom = std::max(bottom, static_cast<int>(pt.y));
            }
            bands.push_back({op.brush.lbColor, top, bottom});
        }
        if (op.kind == CDrawOp::Polyline && op.pen.lopnColor == RGB(128, 128, 128) && op.points.size() == 3) ++greyLines;
    }
    ASSERT_EQ(bands.size(), 2u);
    EXPECT_EQ(bands[0].colour, RGB(255, 0, 0));
    EXPECT_NEAR(bands[0].bottom, at0.y, 1);
    EXPECT_NEAR(bands[0].top, at30.y, 1);
    EXPECT_EQ(bands[1].colour, RGB(0, 255, 0));
    EXPECT_NEAR(bands[1].bottom, at30.y, 1);
    EXPECT_NEAR(bands[1].top, at80.y, 1);
    EXPECT_EQ(greyLines, 1);
}

std::vector<std::string> g_events;

class CGraphParent : public CWnd {
public:
    afx_msg void OnPointClick(SHORT* subset, LONG* point) {
        g_events.push_back("point " + std::to_string(*subset) + " " + std::to_string(*point));
    }
    afx_msg void OnSubsetPointClick(VARIANT* subset, VARIANT* point) {
        g_events.push_back("subset point " + std::to_string(subset->lVal) + " " + std::to_string(point->lVal));
    }
    afx_msg void OnZoom() { g_events.push_back("zoom"); }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (HIWORD(wParam) == PEWN_CLICKED) {
            g_events.push_back("notify " + std::to_string(LOWORD(wParam)));
            return TRUE;
        }
        return CWnd::OnCommand(wParam, lParam);
    }
    DECLARE_EVENTSINK_MAP()
};
BEGIN_EVENTSINK_MAP(CGraphParent, CWnd)
    ON_EVENT(CGraphParent, IDC_GRAPH, DISPID_PEGRAPH_POINTCLICK, &CGraphParent::OnPointClick, VTS_PI2 VTS_PI4)
    ON_EVENT(CGraphParent, IDC_GRAPH, DISPID_PEGRAPH_SUBSETPOINTCLICK, &CGraphParent::OnSubsetPointClick, VTS_PVARIANT VTS_PVARIANT)
    ON_EVENT(CGraphParent, IDC_GRAPH, DISPID_PEGRAPH_ZOOM, &CGraphParent::OnZoom, VTS_NONE)
END_EVENTSINK_MAP()

class GraphCtrlTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_events.clear();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
    }
    CScriptedHost host;
    CGraphParent parent;
};

TEST_F(GraphCtrlTest, TheLibraryEntryPointsDriveTheGraphByPropertyNumbers) {
    CRect r(0, 0, 600, 400);
    HWND h = PeCreate(PECONTROL_SGRAPH, WS_VISIBLE, &r, parent.GetSafeHwnd(), 1005);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(PePrepareRefill(h));
    PeSetInt(h, 2155, 1);
    PeSetInt(h, 2115, 2);
    PeSetInt(h, 2120, 3);
    for (int s = 0; s < 2; ++s)
        for (int p = 0; p < 3; ++p) {
            float x = 100.0f * (p + 1), y = 1.0f + s + p;
            PeSetCell(h, 2135, s, p, &x);
            PeSetCell(h, 2140, s, p, &y);
        }
    PeSetText(h, 2105, "Title");
    PeSetText(h, 3000, "Frequency, Hz");
    PeSetArrayText(h, 2125, 1, "second");
    PeSetInt(h, 3045, 2);
    PeSetInt(h, 3050, 3);
    double lo = 0.1, hi = 10;
    PeSetArray(h, 3055, &lo, 1);
    PeSetArray(h, 3060, &hi, 1);
    const int none[1] = {-1};
    PeSetArray(h, 2624, none, 1);
    PeSetInt(h, 3090, 17);
    PeReinitialize(h);
    PeResetImage(h, 0, 0);

    auto* w = CWnd::FromHandle(h);
    CGraphModel* m = kv_ui::GraphModelOf(w);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->GetKind(), CGraphModel::Scientific);
    EXPECT_EQ(m->GetSubsets(), 2);
    EXPECT_DOUBLE_EQ(m->GetX(1, 2), 300);
    EXPECT_DOUBLE_EQ(m->GetY(1, 2), 4);
    EXPECT_EQ(m->m_strMainTitle, "Title");
    EXPECT_EQ(m->GetSubsetLabel(1), "second");
    EXPECT_TRUE(m->m_y.bLog);
    EXPECT_EQ(m->m_y.nManual, 3);
    EXPECT_DOUBLE_EQ(m->m_y.fMax, 10);
    EXPECT_FALSE(m->m_bLegend);
    // Numbers without a role are kept as set.
    INT v = 0;
    ASSERT_TRUE(PeGetInt(h, 3090, v));
    EXPECT_EQ(v, 17);
    ASSERT_TRUE(PeGetInt(h, 2155, v));
    EXPECT_EQ(v, 1);
    EXPECT_FALSE(PeGetInt(h, 4058, v));

    // Highlighting: colours and line types over a range.
    const DWORD colors[2] = {RGB(128, 128, 128), RGB(255, 0, 0)};
    const INT types[2] = {0, 11};
    PeSetArrayRange(h, 2190, 0, 2, colors, 0);
    PeSetArray(h, 3271, types, 2);
    PeReinitializeStyles(h);
    EXPECT_EQ(m->GetSubsetColor(1), RGB(255, 0, 0));
    EXPECT_EQ(m->GetSubsetLineType(1), 11);

    // A click on a data point notifies the parent; the hot spot is read back.
    CPoint pt = m->GraphToPixel(CRect(0, 0, 600, 400), 200, 3);
    w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0], "notify 1005");
    INT hs[7] = {};
    ASSERT_TRUE(PeGet(h, 2610, hs));
    EXPECT_EQ(hs[4], PEHS_DATAPOINT);
    EXPECT_EQ(hs[5], 1);
    EXPECT_EQ(hs[6], 1);

    // Printing: the graph as a metafile of the image size.
    PeResetImage(h, 1200, 800);
    HENHMETAFILE meta = PeGetMetaFile(h);
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(AfxGetMetaFileDrawing(meta)->size, CSize(1200, 800));
    EXPECT_TRUE(PeDestroy(h));
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(GraphCtrlTest, TheWrapperTakesDispatchIdsAndReportsClickedPoints) {
    CPego graph;
    ASSERT_TRUE(graph.Create(nullptr, nullptr, WS_VISIBLE, CRect(5, 5, 605, 405), &parent, IDC_GRAPH));
    graph.SetProperty(115, COleVariant(static_cast<LONG>(20)));
    graph.SetProperty(13, COleVariant(static_cast<LONG>(3)));
    graph.SetProperty(14, COleVariant(static_cast<LONG>(4)));
    for (long s = 0; s < 3; ++s)
        for (long p = 0; p < 4; ++p) graph.SetPropertyIndexed(135, s, p, COleVariant(10.0 * (s + 1) + p));
    graph.SetPropertyIndexed(139, 0, COleVariant("first"));
    graph.SetPropertyIndexed(141, 2, COleVariant(static_cast<LONG>(RGB(0, 255, 0))));
    graph.SetProperty(11, COleVariant("Outflow"));
    graph.SetProperty(61, COleVariant(static_cast<LONG>(3)));
    graph.SetProperty(62, COleVariant(0.0));
    graph.SetProperty(63, COleVariant(100.0));
    graph.SetProperty(115, COleVariant(static_cast<LONG>(0)));
    EXPECT_EQ(graph.GetSubsets(), 3);
    EXPECT_FLOAT_EQ(graph.GetYData(2, 3), 33.0f);
    EXPECT_EQ(graph.GetSubsetLabels(0), "first");
    EXPECT_EQ(graph.GetSubsetColors(2), RGB(0, 255, 0));
    EXPECT_EQ(graph.GetMainTitle(), "Outflow");
    EXPECT_DOUBLE_EQ(graph.GetManualMaxY(), 100);
    COleVariant back;
    ASSERT_TRUE(graph.GetProperty(11, &back));

    // A point of subset 1 clicked: both point events, with the subset and the point.
    long px = 0, py = 0;
    graph.ConvGraphToPixel(3, 22, &px, &py);
    double gx = 0, gy = 0;
    ASSERT_TRUE(graph.ConvPixelToGraph(px, py, &gx, &gy));
    EXPECT_NEAR(gx, 3, 0.05);
    graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(px), static_cast<WORD>(py)));
    ASSERT_EQ(g_events.size(), 2u);
    EXPECT_EQ(g_events[0], "point 1 2");
    EXPECT_EQ(g_events[1], "subset point 1 2");

    // A window of the last 5 points: the oldest goes.
    float ys[3] = {1, 2, 3};
    for (int i = 0; i < 3; ++i) graph.AppendPoint(ys, nullptr, 5);
    EXPECT_EQ(graph.GetPoints(), 5);
    EXPECT_FLOAT_EQ(graph.GetYData(0, 4), 1.0f);
    EXPECT_FLOAT_EQ(graph.GetYData(0, 1), 13.0f);

    // Annotations are drawn at their graph coordinates.
    graph.SetGraphAnnotationX(0, 2);
    graph.SetGraphAnnotationY(0, 50);
    graph.SetGraphAnnotationType(0, 4);
    graph.SetGraphAnnotationColor(0, RGB(1, 2, 3));
    graph.SetGraphAnnotationText(0, "mark");
    // A leading "|L" or "|R" places a text left or right of its point and is not shown.
    for (int i = 1; i <= 2; ++i) {
        graph.SetGraphAnnotationX(i, 3);
        graph.SetGraphAnnotationY(i, 50);
        graph.SetGraphAnnotationColor(i, RGB(1, 2, 3));
    }
    graph.SetGraphAnnotationText(1, "|LWALL,+1.0");
    graph.SetGraphAnnotationText(2, "|RROOM,***");
    CDrawing d = AfxPaintWindow(&graph);
    bool sawMark = false;
    int xLeft = -1, xRight = -1;
    for (const CDrawOp& op : d.ops) {
        if (op.kind != CDrawOp::Text) continue;
        sawMark = sawMark || (op.text == "mark" && op.textColor == RGB(1, 2, 3));
        EXPECT_EQ(op.text.Find('|'), -1) << op.text.GetString();
        if (op.text == "WALL,+1.0") xLeft = op.points[0].x;
        if (op.text == "ROOM,***") xRight = op.points[0].x;
    }
    EXPECT_TRUE(sawMark);
    ASSERT_GE(xLeft, 0);
    ASSERT_GE(xRight, 0);
    EXPECT_LT(xLeft, xRight);
}

// An annotation's text that would cross an edge of the plot stands on its point's other side,
// inside the plot, where the axes' labels leave it whole: the range of the last bar of a bar
// graph beside the right axis, the text of the highest point below the top.
TEST_F(GraphCtrlTest, AnnotationTextsStayInsideThePlot) {
    CPego graph;
    ASSERT_TRUE(graph.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 260, 200), &parent, IDC_GRAPH));
    graph.SetSubsets(1);
    graph.SetPoints(7);
    for (long p = 0; p < 7; ++p) graph.SetYData(0, p, static_cast<float>(p + 1));
    graph.SetProperty(61, COleVariant(static_cast<LONG>(3)));
    graph.SetProperty(62, COleVariant(0.0));
    graph.SetProperty(63, COleVariant(10.0));
    struct Case {
        const char* text;
        double x, y;
    } cases[] = {{"0.1", 7.0, 5.0}, {"|L0.2", 1.0, 5.0}, {"0.3", 3.0, 10.0}};
    for (int i = 0; i < 3; ++i) {
        graph.SetGraphAnnotationX(i, cases[i].x);
        graph.SetGraphAnnotationY(i, cases[i].y);
        graph.SetGraphAnnotationType(i, PEPT_DOT);
        graph.SetGraphAnnotationText(i, cases[i].text);
    }
    CGraphModel* m = graph.GetModel();
    ASSERT_NE(nullptr, m);
    const CRect rc(0, 0, 260, 200);
    const CRect plot = m->GetPlotRect(rc);
    CDrawing d = AfxPaintWindow(&graph);
    for (const Case& c : cases) {
        const CString shown = CString(c.text).Right(3);
        const CDrawOp* text = nullptr;
        for (const CDrawOp& op : d.ops)
            if (op.kind == CDrawOp::Text && op.text == shown) text = &op;
        ASSERT_NE(text, nullptr) << c.text;
        const CPoint at = m->GraphToPixel(rc, c.x, c.y);
        const int x = text->points[0].x, y = text->points[0].y;
        EXPECT_GE(x, plot.left) << c.text;
        EXPECT_GE(y, plot.top) << c.text;
        // Three digits of the label font fit between the text's start and the plot's edge.
        EXPECT_LE(x + 18, plot.right) << c.text << " at " << x << ", point at " << at.x;
    }
}

// The user's zoom of the y axis: a rubber band dragged in the plot area zooms to its height and
// tells the parent, a double click undoes it; a band too low, a graph that does not allow zooming
// and a zoom set by the program tell nothing.
TEST_F(GraphCtrlTest, ARubberBandZoomsTheYAxisAndTellsTheParent) {
    CPego graph;
    ASSERT_TRUE(graph.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 600, 400), &parent, IDC_GRAPH));
    graph.SetSubsets(1);
    graph.SetPoints(4);
    for (long p = 0; p < 4; ++p) graph.SetYData(0, p, static_cast<float>(10 * p));
    CGraphModel* m = graph.GetModel();
    ASSERT_NE(nullptr, m);
    const CRect rc(0, 0, 600, 400);
    const CRect plot = m->GetPlotRect(rc);
    auto at = [](CPoint p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); };
    auto drag = [&](CPoint from, CPoint to) {
        graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(from));
        graph.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(to));
        graph.SendMessage(WM_LBUTTONUP, 0, at(to));
    };
    const CPoint from(plot.left + 40, plot.top + plot.Height() / 4), to(plot.left + 200, plot.top + plot.Height() / 2);
    double x = 0, yTop = 0, yBottom = 0;
    ASSERT_TRUE(m->PixelToGraph(rc, from, x, yTop));
    ASSERT_TRUE(m->PixelToGraph(rc, to, x, yBottom));

    drag(from, to);
    EXPECT_EQ(0, graph.GetZoomMode()) << "zooming is not allowed";
    EXPECT_TRUE(g_events.empty());

    graph.SetAllowZooming(TRUE);
    graph.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(from));
    graph.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(to));
    EXPECT_EQ(CRect(from, to), m->m_rcBand);
    graph.SendMessage(WM_LBUTTONUP, 0, at(to));
    EXPECT_TRUE(m->m_rcBand.IsRectEmpty());
    ASSERT_EQ(std::vector<std::string>{"zoom"}, g_events);
    EXPECT_EQ(3, graph.GetZoomMode());
    EXPECT_DOUBLE_EQ(yBottom, graph.GetZoomMinY());
    EXPECT_DOUBLE_EQ(yTop, graph.GetZoomMaxY());
    double x0, x1, y0, y1;
    m->GetRange(x0, x1, y0, y1);
    EXPECT_DOUBLE_EQ(yBottom, y0);
    EXPECT_DOUBLE_EQ(yTop, y1);

    // A band three pixels high is a click.
    g_events.clear();
    drag(from, CPoint(from.x + 50, from.y + 3));
    EXPECT_TRUE(g_events.empty());
    EXPECT_DOUBLE_EQ(yTop, graph.GetZoomMaxY());

    graph.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(from));
    EXPECT_EQ(std::vector<std::string>{"zoom"}, g_events);
    EXPECT_EQ(0, graph.GetZoomMode());
    graph.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(from));
    EXPECT_EQ(1u, g_events.size()) << "nothing to undo";

    // Set by the program: the minimum alone.
    graph.SetZoomMinY(5);
    graph.SetZoomMaxY(1000);
    graph.SetZoomMode(1);
    m->GetRange(x0, x1, y0, y1);
    EXPECT_DOUBLE_EQ(5, y0);
    EXPECT_LT(y1, 1000);
    EXPECT_EQ(1u, g_events.size());
}

} // namespace
