#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DC.h"
#include "platform/ui/EventSink.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/GXGridWnd.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/WndCore.h"
#include "support/ScriptedHost.h"

constexpr UINT IDC_GRID = 4097;

namespace {

std::vector<std::string> g_gridEvents;

// A parent window with an event sink for its grid.
class CGridParent : public CWnd {
public:
    SHORT m_cancelKey = 0;
    afx_msg void OnClickGrid() { g_gridEvents.push_back("click"); }
    afx_msg void OnDblClickGrid() { g_gridEvents.push_back("dblclick"); }
    afx_msg void OnKeyDownGrid(SHORT* KeyCode, SHORT Shift) {
        g_gridEvents.push_back("keydown " + std::to_string(*KeyCode) + " " + std::to_string(Shift));
        if (*KeyCode == m_cancelKey) *KeyCode = 0;
    }
    afx_msg void OnMouseDownGrid(SHORT Button, SHORT, LONG, LONG) { g_gridEvents.push_back("mousedown " + std::to_string(Button)); }
    afx_msg void OnRowColChange() { g_gridEvents.push_back("rowcol"); }
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CGridParent, CWnd)
    ON_EVENT(CGridParent, IDC_GRID, DISPID_CLICK, &CGridParent::OnClickGrid, VTS_NONE)
    ON_EVENT(CGridParent, IDC_GRID, DISPID_DBLCLICK, &CGridParent::OnDblClickGrid, VTS_NONE)
    ON_EVENT(CGridParent, IDC_GRID, DISPID_KEYDOWN, &CGridParent::OnKeyDownGrid, VTS_PI2 VTS_I2)
    ON_EVENT(CGridParent, IDC_GRID, DISPID_MOUSEDOWN, &CGridParent::OnMouseDownGrid, VTS_I2 VTS_I2 VTS_I4 VTS_I4)
    ON_EVENT(CGridParent, IDC_GRID, DISPID_FLEXGRID_ROWCOLCHANGE, &CGridParent::OnRowColChange, VTS_NONE)
END_EVENTSINK_MAP()

class GridTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_gridEvents.clear();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0));
        ASSERT_TRUE(grid.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 0, 400, 300), &parent, IDC_GRID));
    }

    CScriptedHost host;
    CGridParent parent;
    CMSFlexGrid grid;
};

TEST_F(GridTest, FlexGridTextMatrixCurrentCellAndFillStyle) {
    EXPECT_EQ(grid.GetRows(), 2);
    EXPECT_EQ(grid.GetCols(), 2);
    EXPECT_EQ(grid.GetFixedRows(), 1);
    EXPECT_EQ(grid.GetFixedCols(), 1);
    grid.SetRows(5);
    grid.SetCols(4);
    grid.SetTextMatrix(0, 1, "Freq");
    grid.SetRow(2);
    grid.SetCol(3);
    grid.SetText("x");
    EXPECT_EQ(grid.GetTextMatrix(2, 3), "x");
    grid.SetCellBackColor(RGB(255, 0, 0));
    EXPECT_EQ(grid.GetCellBackColor(), RGB(255, 0, 0));
    grid.SetRow(1);
    grid.SetCol(1);
    EXPECT_EQ(grid.GetCellBackColor(), 0u);  // 0: the grid's default
    // With flexFillRepeat the selection gets the text and the look.
    grid.SetRowSel(2);
    grid.SetColSel(2);
    grid.SetFillStyle(flexFillRepeat);
    grid.SetText("s");
    grid.SetCellAlignment(flexAlignRightCenter);
    for (long r = 1; r <= 2; ++r)
        for (long c = 1; c <= 2; ++c) EXPECT_EQ(grid.GetTextMatrix(r, c), "s");
    grid.SetFillStyle(flexFillSingle);
    EXPECT_EQ(grid.GetCellAlignment(), flexAlignRightCenter);
    grid.SetCellFontBold(TRUE);
    grid.SetCellFontSize(12);
    EXPECT_TRUE(grid.GetCellFontBold());
    EXPECT_FLOAT_EQ(grid.GetCellFontSize(), 12.0f);
    EXPECT_EQ(grid.GetClip(), "s\ts\rs\ts");
    // Shrinking drops what is outside.
    grid.SetCols(3);
    EXPECT_EQ(grid.GetTextMatrix(2, 3), "");
    // Column widths in twips; the cell geometry follows.
    grid.SetColWidth(1, 1200);
    EXPECT_EQ(grid.GetColWidth(1), 1200);
    EXPECT_EQ(grid.GetColWidth(2), 960);
    grid.SetRow(1);
    grid.SetCol(2);
    EXPECT_EQ(grid.GetCellLeft(), 960 + 1200);
    EXPECT_EQ(grid.GetCellWidth(), 960);
}

TEST_F(GridTest, AddItemAndRemoveItemKeepTheFixedRows) {
    grid.SetCols(3);
    grid.AddItem("a\tb\tc");
    EXPECT_EQ(grid.GetRows(), 3);
    EXPECT_EQ(grid.GetTextMatrix(2, 1), "b");
    grid.AddItem("first", 1L);
    EXPECT_EQ(grid.GetTextMatrix(1, 0), "first");
    EXPECT_EQ(grid.GetTextMatrix(3, 2), "c");
    grid.SetRowData(3, 42);
    grid.RemoveItem(0);  // a fixed row stays
    EXPECT_EQ(grid.GetRows(), 4);
    grid.RemoveItem(1);
    EXPECT_EQ(grid.GetTextMatrix(2, 0), "a");
    EXPECT_EQ(grid.GetRowData(2), 42);
    grid.RemoveItem(1);
    grid.RemoveItem(1);  // the last scrolling row stays
    EXPECT_EQ(grid.GetRows(), 2);
}

TEST_F(GridTest, EqualNeighboursMergeByRowAndColumnRules) {
    grid.SetRows(4);
    grid.SetCols(4);
    const char* header[] = {"", "A", "A", "B"};
    for (long c = 0; c < 4; ++c) grid.SetTextMatrix(0, c, header[c]);
    grid.SetTextMatrix(1, 0, "g");
    grid.SetTextMatrix(2, 0, "g");
    grid.SetTextMatrix(3, 0, "h");
    CGridModel* m = grid.GetModel();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(m->GetMergedRange(0, 1).IsSingle());  // merging is off
    grid.SetMergeCells(flexMergeFree);
    grid.SetMergeRow(0, TRUE);
    grid.SetMergeCol(0, TRUE);
    CGridRange a = m->GetMergedRange(0, 2);
    EXPECT_EQ(a.left, 1);
    EXPECT_EQ(a.right, 2);
    CGridRange g = m->GetMergedRange(2, 0);
    EXPECT_EQ(g.top, 1);
    EXPECT_EQ(g.bottom, 2);
    EXPECT_TRUE(m->GetMergedRange(3, 0).IsSingle());
    // Restricted rows: a column merges only where the merged columns to its left do.
    grid.SetMergeCol(1, TRUE);
    grid.SetTextMatrix(1, 1, "same");
    grid.SetTextMatrix(3, 1, "same");
    grid.SetTextMatrix(2, 1, "same");
    EXPECT_EQ(m->GetMergedRange(2, 1).bottom, 3);
    grid.SetMergeCells(flexMergeRestrictRows);
    EXPECT_EQ(m->GetMergedRange(2, 1).bottom, 2);  // column 0 changes between rows 2 and 3
}

TEST_F(GridTest, ClicksKeysAndTheirEventsReachTheParent) {
    grid.SetRows(10);
    grid.SetCols(5);
    ASSERT_TRUE(AfxUserGridClick(&grid, 3, 2));
    EXPECT_EQ(grid.GetRow(), 3);
    EXPECT_EQ(grid.GetCol(), 2);
    EXPECT_EQ(grid.GetMouseRow(), 3);
    EXPECT_EQ(grid.GetMouseCol(), 2);
    ASSERT_EQ(g_gridEvents.size(), 3u);
    EXPECT_EQ(g_gridEvents[0], "rowcol");
    EXPECT_EQ(g_gridEvents[1], "mousedown 1");
    EXPECT_EQ(g_gridEvents[2], "click");

    g_gridEvents.clear();
    grid.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(grid.GetRow(), 4);
    ASSERT_FALSE(g_gridEvents.empty());
    EXPECT_EQ(g_gridEvents[0], "keydown " + std::to_string(VK_DOWN) + " 0");
    // A handler that clears the key code keeps the grid from moving.
    parent.m_cancelKey = VK_DOWN;
    grid.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(grid.GetRow(), 4);
    // Shift extends the selection without moving the current cell.
    AfxSetKeyState(VK_SHIFT, TRUE);
    grid.SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    AfxSetKeyState(VK_SHIFT, FALSE);
    EXPECT_EQ(grid.GetCol(), 2);
    EXPECT_EQ(grid.GetColSel(), 3);

    // A click on a column header selects the column.
    g_gridEvents.clear();
    ASSERT_TRUE(AfxUserGridClick(&grid, 0, 4));
    EXPECT_EQ(grid.GetRow(), 1);
    EXPECT_EQ(grid.GetRowSel(), 9);
    EXPECT_EQ(grid.GetCol(), 4);
    EXPECT_EQ(grid.GetColSel(), 4);
    ASSERT_TRUE(AfxUserGridDoubleClick(&grid, 2, 1));
    EXPECT_EQ(g_gridEvents.back(), "click");
    EXPECT_NE(std::find(g_gridEvents.begin(), g_gridEvents.end(), "dblclick"), g_gridEvents.end());
    // A cell that is not shown cannot be clicked.
    EXPECT_FALSE(AfxUserGridClick(&grid, 9, 40));
}

// A grid class that handles its own double click first (as the editing grid does).
class CEditingGrid : public CMSFlexGrid {
public:
    int m_nOwnDblClicks = 0;
    BOOL OnDblClick() {
        ++m_nOwnDblClicks;
        return m_nOwnDblClicks == 1;  // the first is taken, the second goes on to the parent
    }
    DECLARE_EVENTSINK_MAP()
};
BEGIN_EVENTSINK_MAP(CEditingGrid, CMSFlexGrid)
    ON_EVENT_REFLECT(CEditingGrid, DISPID_DBLCLICK, &CEditingGrid::OnDblClick, VTS_NONE)
END_EVENTSINK_MAP()

TEST_F(GridTest, ASubclassingWrapperKeepsTheGridAndSeesItsOwnEventsFirst) {
    // A grid the window system made (as from a dialog template), then subclassed.
    CREATESTRUCT cs{};
    cs.hwndParent = parent.GetSafeHwnd();
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(IDC_GRID + 1));
    cs.cx = 300;
    cs.cy = 200;
    cs.style = WS_CHILD | WS_VISIBLE;
    cs.lpszClass = WC_MSFLEXGRID;
    ASSERT_NE(kv_ui::CreateWindowCore(nullptr, cs), nullptr);
    auto* pSystemMade = dynamic_cast<CMSFlexGrid*>(parent.GetDlgItem(IDC_GRID + 1));
    ASSERT_NE(pSystemMade, nullptr);
    pSystemMade->SetRows(7);
    pSystemMade->SetTextMatrix(3, 1, "kept");
    CEditingGrid g;
    ASSERT_TRUE(g.SubclassDlgItem(IDC_GRID + 1, &parent));
    EXPECT_EQ(g.GetRows(), 7);
    EXPECT_EQ(g.GetTextMatrix(3, 1), "kept");
    g_gridEvents.clear();
    EXPECT_TRUE(AfxFireControlEvent(&g, DISPID_DBLCLICK));
    EXPECT_EQ(g.m_nOwnDblClicks, 1);
    AfxFireControlEvent(&g, DISPID_DBLCLICK);
    EXPECT_EQ(g.m_nOwnDblClicks, 2);
    // This grid's id has no entries in the parent's map: nothing there.
    EXPECT_TRUE(g_gridEvents.empty());
    g.DestroyWindow();
}

TEST_F(GridTest, AMillionCellsCostNothingUntilFilledAndOnlyTheShownCellsArePainted) {
    grid.SetRedraw(FALSE);
    grid.SetRows(10001);
    grid.SetCols(101);
    CGridModel* m = grid.GetModel();
    EXPECT_EQ(m->GetAllocatedRowCount(), 0u);
    grid.SetTextMatrix(5000, 50, "one");
    grid.SetTextMatrix(5000, 51, "");
    grid.SetTextMatrix(7000, 3, "");  // an empty text stores nothing
    EXPECT_EQ(m->GetAllocatedRowCount(), 1u);
    grid.SetRow(5000);
    grid.SetCol(50);
    grid.SetCellBackColor(RGB(0, 0, 255));
    EXPECT_EQ(m->GetStyledCellCount(), 1u);
    grid.SetRedraw(TRUE);

    grid.SetTopRow(4999);
    grid.SetLeftCol(49);
    CDrawing d = AfxPaintWindow(&grid);
    // 300 x 400 pixels show about 18 rows of 7 columns: a few hundred operations, not a million.
    EXPECT_LT(d.ops.size(), 1000u);
    bool sawText = false, sawBlue = false;
    for (const CDrawOp& op : d.ops) {
        sawText = sawText || (op.kind == CDrawOp::TextBox && op.text == "one");
        sawBlue = sawBlue || (op.kind == CDrawOp::FillRect && op.brush.lbColor == RGB(0, 0, 255));
    }
    EXPECT_TRUE(sawText);
    EXPECT_TRUE(sawBlue);
    EXPECT_FALSE(grid.GetRowIsVisible(100));
    EXPECT_TRUE(grid.GetRowIsVisible(5001));
}

// A number wider than its cell is drawn as marks, never with digits or its sign cut off; a word
// is cut as it is. The width that fits a column's texts shows them all whole.
TEST_F(GridTest, ANumberThatDoesNotFitShowsAsMarksUntilItsColumnFitsIt) {
    grid.SetRows(3);
    grid.SetCols(5);
    struct Case {
        const char* text;
        bool marked;  // a number too wide for the default width
    };
    const Case cases[] = {{"-1.013604E-04", true}, {"1.000000E+00", true}, {"12.5", false}, {"a rather long name", false}};
    for (long c = 1; c <= 4; c++) grid.SetTextMatrix(1, c, cases[c - 1].text);
    auto shown = [&](long c) {
        CRect client;
        grid.GetClientRect(&client);
        const CRect cell = grid.GetModel()->GetCellRect(1, c, client.Size());
        for (const CDrawOp& op : AfxPaintWindow(&grid).ops)
            if (op.kind == CDrawOp::TextBox && cell.PtInRect(op.rect.CenterPoint())) return std::string(op.text.GetString());
        return std::string();
    };
    for (long c = 1; c <= 4; c++) {
        const Case& t = cases[c - 1];
        const std::string text = shown(c);
        if (t.marked)
            EXPECT_TRUE(!text.empty() && text.find_first_not_of('#') == std::string::npos) << t.text << ": " << text;
        else
            EXPECT_EQ(text, t.text);
    }
    CClientDC dc(&grid);
    for (long c = 1; c <= 4; c++) {
        const Case& t = cases[c - 1];
        const int nFit = grid.GetModel()->GetFitColWidth(&dc, c, 0, 2);
        EXPECT_EQ(nFit > grid.GetColWidth(c), t.marked || c == 4) << t.text;
        grid.SetColWidth(c, nFit);
        EXPECT_EQ(shown(c), t.text);
    }
    EXPECT_EQ(grid.GetModel()->GetFitColWidth(&dc, 1, 2, 2), 0);  // an empty row
}

// ---- the embedded grid window -------------------------------------------------------------------

std::vector<std::string> g_gx;

class CTestGx : public CGXGridWnd {
public:
    BOOL m_bAllow = TRUE;
    BOOL OnStartEditing(ROWCOL r, ROWCOL c) override {
        g_gx.push_back("start");
        return m_bAllow && CGXGridWnd::OnStartEditing(r, c);
    }
    void OnModifyCell(ROWCOL r, ROWCOL c) override { g_gx.push_back("modify " + std::string(GetValueRowCol(r, c).GetString())); }
    BOOL OnEndEditing(ROWCOL r, ROWCOL c) override {
        g_gx.push_back("end " + std::string(GetValueRowCol(r, c).GetString()));
        return TRUE;
    }
    void OnGridInitialUpdate() override { GetParam()->EnableUndo(FALSE); }
};

TEST_F(GridTest, EmbeddedGridStylesCoveredCellsAndEditingNotifications) {
    g_gx.clear();
    // A template's placeholder becomes the grid when initialised.
    CREATESTRUCT cs{};
    cs.hwndParent = parent.GetSafeHwnd();
    cs.hMenu = reinterpret_cast<HMENU>(static_cast<UINT_PTR>(1000));
    cs.cx = 300;
    cs.cy = 200;
    cs.style = WS_CHILD | WS_VISIBLE;
    cs.lpszClass = WC_STATIC;
    ASSERT_NE(kv_ui::CreateWindowCore(nullptr, cs), nullptr);
    CTestGx gx;
    ASSERT_TRUE(gx.SubclassDlgItem(1000, &parent));
    gx.Initialize();
    EXPECT_FALSE(gx.GetParam()->m_bUndo);
    ASSERT_TRUE(gx.SetRowCount(3));
    ASSERT_TRUE(gx.SetColCount(1));
    EXPECT_EQ(gx.GetRowCount(), 3u);
    EXPECT_EQ(gx.GetModel()->GetRows(), 4);
    gx.SetColWidth(0, 0, 80);
    gx.SetColWidth(1, 1, 100);
    EXPECT_EQ(gx.GetColWidth(1), 100);
    CGXFont bold;
    bold.SetFaceName("MS UI Gothic").SetSize(9).SetBold(TRUE).SetCharSet(128);
    gx.SetStyleRange(CGXRange(0, 0, 0, 1), CGXStyle().SetInterior(RGB(204, 255, 204)).SetFont(bold));
    gx.SetValueRange(CGXRange(0, 1), "Cable ID");
    gx.SetStyleRange(CGXRange(1, 1),
                     CGXStyle().SetControl(GX_IDS_CTRL_CBS_DROPDOWNLIST).SetChoiceList("Cable 1\nCable 2\n").SetValue("Cable 2").SetHorizontalAlignment(DT_LEFT).SetVerticalAlignment(DT_VCENTER));
    CGXStyle st;
    gx.ComposeStyleRowCol(0, 1, &st);
    EXPECT_EQ(st.GetValue(), "Cable ID");
    EXPECT_EQ(st.GetInterior(), RGB(204, 255, 204));
    EXPECT_TRUE(st.GetFont().GetBold());
    EXPECT_STREQ(st.GetFont().GetLogFont().lfFaceName, "MS UI Gothic");
    EXPECT_EQ(st.GetFont().GetLogFont().lfCharSet, 128);
    gx.ComposeStyleRowCol(1, 1, &st);
    EXPECT_EQ(st.GetControl(), GX_IDS_CTRL_CBS_DROPDOWNLIST);
    EXPECT_EQ(st.GetVerticalAlignment(), static_cast<DWORD>(DT_VCENTER));

    // The value is stored before the edit is reported ended.
    EXPECT_TRUE(AfxUserGridSetText(&gx, 1, 1, "Cable 1"));
    ASSERT_EQ(g_gx.size(), 3u);
    EXPECT_EQ(g_gx[0], "start");
    EXPECT_EQ(g_gx[1], "modify Cable 2");
    EXPECT_EQ(g_gx[2], "end Cable 1");
    ROWCOL r = 0, c = 0;
    gx.GetCurrentCell(r, c);
    EXPECT_EQ(r, 1u);
    // Not one of the choices, a refusal, a read-only cell: nothing changes.
    EXPECT_FALSE(AfxUserGridSetText(&gx, 1, 1, "Cable 9"));
    gx.m_bAllow = FALSE;
    EXPECT_FALSE(AfxUserGridSetText(&gx, 1, 1, "Cable 2"));
    gx.m_bAllow = TRUE;
    gx.SetStyleRange(CGXRange(2, 1), CGXStyle().SetReadOnly(TRUE));
    EXPECT_FALSE(AfxUserGridSetText(&gx, 2, 1, "x"));
    EXPECT_EQ(gx.GetValueRowCol(1, 1), "Cable 1");

    // A check box toggles when clicked.
    gx.SetStyleRange(CGXRange(3, 1), CGXStyle().SetControl(GX_IDS_CTRL_CHECKBOX3D).SetValue("0"));
    ASSERT_TRUE(AfxUserGridClick(&gx, 3, 1));
    EXPECT_EQ(gx.GetValueRowCol(3, 1), "1");

    // Covered cells show as one.
    gx.SetCoveredCellsRowCol(1, 0, 2, 0);
    CGridRange cov = gx.GetModel()->GetMergedRange(2, 0);
    EXPECT_EQ(cov.top, 1);
    EXPECT_EQ(cov.bottom, 2);
    // Selection of a whole row.
    CRowColArray rows;
    gx.SelectRange(CGXRange().SetRows(2, 3));
    EXPECT_EQ(gx.GetSelectedRows(rows), 2u);
    EXPECT_EQ(rows[0], 2u);
    gx.DestroyWindow();
}

} // namespace

TEST_F(GridTest, ScrollBarsFollowTheRowsAndColumnsBeyondTheWindow) {
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    // Two cells fit: no bars.
    EXPECT_EQ(grid.GetStyle() & (WS_VSCROLL | WS_HSCROLL), 0u);
    grid.SetRows(1001);
    EXPECT_NE(grid.GetStyle() & WS_VSCROLL, 0u);
    EXPECT_EQ(grid.GetStyle() & WS_HSCROLL, 0u);
    ASSERT_TRUE(grid.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(si.nMax, 999);  // the 1,000 rows below the fixed one
    EXPECT_GT(si.nPage, 0u);
    EXPECT_EQ(si.nPos, 0);
    // Scrolling moves the bar's position with the top row.
    grid.SendMessage(WM_VSCROLL, MAKELONG(SB_PAGEDOWN, 0), 0);
    ASSERT_TRUE(grid.GetScrollInfo(SB_VERT, &si));
    EXPECT_EQ(si.nPos, grid.GetTopRow() - 1);
    EXPECT_GT(si.nPos, 0);
    // flexScrollBarNone hides them.
    grid.SetScrollBars(0);
    EXPECT_EQ(grid.GetStyle() & (WS_VSCROLL | WS_HSCROLL), 0u);
}

// A window sheds the empty background below and beside its grid's cells, down to the room its
// other controls take: controls above the grid keep their width (a combo box's drop-down list
// does not count as lying beside the grid), a control below it keeps the height, and a grid
// larger than its cells' needs never makes the window grow.
TEST(GridFit, TheWindowShrinksToItsGridAndKeepsItsControlsRoom) {
    struct Control {
        const char* cls;
        CRect rc;
    };
    struct Case {
        const char* what;
        std::vector<Control> controls;
        long rows, cols;
        CSize expected;  // the window's size after the fit
    };
    // Cells: 64 x 17 pixels by default; in a 400 x 380 window the grid lies at (0, 40) and is
    // 400 x 300, so that three rows leave 249 pixels below them.
    const Case cases[] = {
        {"grid alone", {}, 3, 2, {128, 380 - 249}},
        {"button above", {{"Button", CRect(10, 5, 310, 30)}}, 3, 2, {320, 380 - 249}},
        {"combo box above", {{"ComboBox", CRect(10, 5, 200, 200)}}, 3, 2, {210, 380 - 249}},
        {"button below", {{"Button", CRect(10, 345, 60, 375)}}, 3, 2, {128, 380}},
        {"larger cells", {}, 40, 10, {400, 380}},
    };
    for (const Case& c : cases) {
        CScriptedHost host;
        CWnd window;
        ASSERT_TRUE(window.CreateEx(0, nullptr, "fit", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 380), nullptr, 0)) << c.what;
        std::vector<std::unique_ptr<CWnd>> controls;
        for (const Control& ctl : c.controls) {
            controls.push_back(std::make_unique<CWnd>());
            ASSERT_TRUE(controls.back()->CreateEx(0, ctl.cls, "", WS_CHILD | WS_VISIBLE, ctl.rc, &window, 100)) << c.what;
        }
        CMSFlexGrid grid;
        ASSERT_TRUE(grid.Create(nullptr, nullptr, WS_VISIBLE, CRect(0, 40, 400, 340), &window, IDC_GRID)) << c.what;
        grid.SetRows(c.rows);
        grid.SetCols(c.cols);
        AfxShrinkWindowToGrid(&window, grid);
        CRect rcWindow, rcGrid;
        window.GetWindowRect(&rcWindow);
        EXPECT_EQ(rcWindow.Size(), c.expected) << c.what;
        grid.GetWindowRect(&rcGrid);
        window.ScreenToClient(&rcGrid);
        EXPECT_EQ(rcGrid.TopLeft(), CPoint(0, 40)) << c.what;
        grid.DestroyWindow();
        window.DestroyWindow();
    }
}
