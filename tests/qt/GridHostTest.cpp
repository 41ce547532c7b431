// A grid through the Qt host: the grid model draws its visible cells into the window's paint
// context and the host paints that, so a grid of any size costs what its visible cells cost.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include "QtTestSupport.h"
#include "platform/ui/DC.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/ScrollBar.h"
#include "qt/QtMirror.h"

using namespace kvqttest;

namespace {

// A plain window showing a grid model, scrolled by its vertical scroll bar a row at a time.
class CGridTestWnd : public CWnd {
public:
    CGridModel m_model;
    int m_paints = 0;

    void UpdateBar() {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = m_model.GetFixedRows();
        si.nMax = m_model.GetRows() - 1;
        CRect rc;
        GetClientRect(&rc);
        si.nPage = static_cast<UINT>(std::max<long>(1, m_model.GetLastVisibleRow(rc.Size()) - m_model.m_nTopRow));
        si.nPos = m_model.m_nTopRow;
        SetScrollInfo(SB_VERT, &si, TRUE);
    }

    afx_msg void OnPaint() {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        m_model.Draw(&dc, rc.Size());
        ++m_paints;
    }
    afx_msg void OnVScroll(UINT nCode, UINT nPos, CScrollBar*) {
        long top = m_model.m_nTopRow;
        long first = m_model.GetFixedRows(), last = m_model.GetRows() - 1;
        switch (nCode) {
        case SB_LINEDOWN: ++top; break;
        case SB_LINEUP: --top; break;
        case SB_PAGEDOWN: top += 20; break;
        case SB_PAGEUP: top -= 20; break;
        case SB_TOP: top = first; break;
        case SB_BOTTOM: top = last; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = static_cast<long>(nPos); break;
        default: return;
        }
        m_model.m_nTopRow = std::clamp(top, first, last);
        UpdateBar();
        Invalidate();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CGridTestWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

} // namespace

// 1,000 x 100 cells below a fixed row and column: the header, the text and a coloured cell show
// where the model puts them; scrolling with the bar moves the rows.
TEST(QtGridHost, GridOfAThousandRowsShowsItsCellsAndScrolls) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "Grid", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 660, 500), nullptr, 0));
    CGridTestWnd grid;
    CRect client;
    frame.GetClientRect(&client);
    ASSERT_TRUE(grid.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, client, &frame, 1));
    CGridModel& m = grid.m_model;
    m.SetSize(1001, 101);
    m.SetFixed(1, 1);
    for (long c = 1; c <= 100; ++c) {
        CString h;
        h.Format("C%ld", c);
        m.SetText(0, c, h);
    }
    for (long r = 1; r <= 1000; ++r) {
        CString h;
        h.Format("%ld", r);
        m.SetText(r, 0, h);
        for (long c = 1; c <= 100; ++c) {
            CString s;
            s.Format("%ld.%ld", r, c);
            m.SetText(r, c, s);
        }
    }
    CGridCellStyle marked;
    marked.back = RGB(255, 200, 0);
    m.SetStyle(2, 2, marked);
    m.m_nTopRow = 1;
    m.m_nLeftCol = 1;
    grid.UpdateBar();
    grid.Invalidate();
    Settle();

    QWidget* canvas = KvQtClientWidget(&grid);
    ASSERT_NE(nullptr, canvas);
    QWidget* shot = canvas->window();
    QImage img = Screenshot(shot, "grid_1000x100");
    EXPECT_GT(DistinctColours(img), 4);
    CSize size(canvas->width(), canvas->height());
    CRect header = m.GetCellRect(0, 1, size);
    ASSERT_FALSE(header.IsRectEmpty());
    QRgb fixed = PixelAt(img, shot, canvas, QPoint(header.left + 3, header.bottom - 3));
    EXPECT_TRUE(Near(fixed, kvqt::ToQColor(m.m_clrBackFixed), 8)) << "fixed row " << Hex(fixed);
    CRect mark = m.GetCellRect(2, 2, size);
    ASSERT_FALSE(mark.IsRectEmpty());
    QRgb yellow = PixelAt(img, shot, canvas, QPoint(mark.right - 4, mark.top + 3));
    EXPECT_TRUE(Near(yellow, QColor(255, 200, 0), 8)) << "marked cell " << Hex(yellow);
    CRect plain = m.GetCellRect(5, 3, size);
    QRgb white = PixelAt(img, shot, canvas, QPoint(plain.right - 3, plain.top + 3));
    EXPECT_TRUE(Near(white, kvqt::ToQColor(m.m_clrBack), 8)) << "plain cell " << Hex(white);

    // The bar: a line down, then to the end.
    auto* bar = KvQtWidget(&grid)->findChild<QScrollBar*>();
    ASSERT_NE(nullptr, bar);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    Settle();
    EXPECT_EQ(2, m.m_nTopRow);
    EXPECT_EQ(2, bar->value());
    bar->triggerAction(QAbstractSlider::SliderToMaximum);
    Settle();
    EXPECT_EQ(1000, m.m_nTopRow);
    Screenshot(shot, "grid_1000x100_end");
    frame.DestroyWindow();
}
