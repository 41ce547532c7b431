// Grid editing: the Ctrl+arrow jumps, clearing with Delete, editing through the drop-down and the
// notifications the parent gets; the embedded grid's cell notifications and mouse messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/controls/EmbeddedGridWnd.h"
#include "app/controls/FlexGridEx.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "support/ScriptedHost.h"

namespace {

// Drives the two grid classes with simulated keys, clicks and text entry, then checks the cells
// and what the parent was told. CGridParent stores the messages of interest as notes in order of
// arrival, and fills the drop-down when an edit begins. GridEnv joins such a parent to a
// CFlexGridEx of 6 rows and 4 columns, the first of each fixed, so data cells run from (1, 1) to
// (5, 3). The embedded grid's test builds its own windows and uses the same parent class.
struct Note {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string text;  // 0x8102: the text, or "<cleared>"
};

// A parent that records what its grids tell it; on 0x8101 it fills the drop-down.
class CGridParent : public CWnd {
public:
    std::vector<Note> notes;
    // Read anew at every begin of an edit, so a test changes the list by assigning here before the
    // double click.
    std::vector<CString> choices = {"alpha", "beta", "gamma"};
    // Not owned. It must point to a CGXGridWnd, because WindowProc casts it without a check; null
    // skips reading the value.
    CWnd* pGrid = nullptr;
    // Taken while the end message is being handled, which shows whether the grid already holds the
    // new value at that moment.
    CString valueAtEndEdit;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // The grid passes its drop-down in lParam. The list must be filled here, inside the
        // message, because the grid selects the entry for the cell's text afterwards.
        if (message == WM_FLEXGRID_BEGINEDIT) {
            auto* cmb = reinterpret_cast<CCmbEx*>(lParam);
            cmb->ResetContent();
            for (const CString& s : choices) cmb->AddString(s);
        }
        // Recorded messages end here with 0, and the others go on to CWnd. The range test relies
        // on the embedded grid's message numbers lying together between MODIFYCELL and ENDEDITING.
        if (message == WM_FLEXGRID_BEGINEDIT || message == WM_FLEXGRID_CELLSET ||
            (message >= WM_EMBEDDEDGRID_MODIFYCELL && message <= WM_EMBEDDEDGRID_ENDEDITING) ||
            message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE) {
            std::string text;
            // Copied during the message, so a note does not depend on how long the sender keeps
            // its buffer. A null pointer means a cleared cell and stays distinct from an empty
            // text.
            if (message == WM_FLEXGRID_CELLSET) text = lParam ? reinterpret_cast<const char*>(lParam) : "<cleared>";
            // The low word is the row and the high word the column: 0x00030002 is row 2, column 3.
            if (message == WM_EMBEDDEDGRID_ENDEDITING && pGrid)
                valueAtEndEdit = static_cast<CGXGridWnd*>(pGrid)->GetValueRowCol(LOWORD(lParam), HIWORD(lParam));
            notes.push_back({message, wParam, lParam, text});
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    // Returns copies in order of arrival, empty if there are none; a result taken earlier survives
    // a later notes.clear().
    std::vector<Note> Of(UINT message) const {
        std::vector<Note> r;
        for (const Note& n : notes)
            if (n.message == message) r.push_back(n);
        return r;
    }
};

struct GridEnv {
    // Declared first, so it exists before the windows and is destroyed after them; the grid
    // likewise goes before its parent.
    CScriptedHost host;
    CGridParent parent;
    CFlexGridEx grid;
    GridEnv() {
        EXPECT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
        EXPECT_TRUE(grid.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), &parent, 200));
        // The counts include the fixed row and column set below.
        grid.SetRows(6);
        grid.SetCols(4);
        grid.SetFixedRows(1);
        grid.SetFixedCols(1);
    }
    // The key state is not part of this object, so a Ctrl left pressed would reach the next test.
    ~GridEnv() { AfxSetKeyState(VK_CONTROL, FALSE); }
    void Key(UINT vk, bool ctrl) {
        // WM_KEYDOWN does not carry the state of Ctrl, so it must be set before the message is
        // sent and released after it.
        AfxSetKeyState(VK_CONTROL, ctrl);
        grid.SendMessage(WM_KEYDOWN, vk, 0);
        AfxSetKeyState(VK_CONTROL, FALSE);
    }
};

TEST(FlexGridEx, CtrlArrowJumpTable) {
    // Column 1, rows 1..5: "a", "b", "", "d", "" (row 0 is fixed). Row 2: columns 1..3 "b", "", "x".
    struct Case {
        long row, col;
        UINT key;
        long toRow, toCol;
        const char* what;
    };
    const Case cases[] = {
        {1, 1, VK_DOWN, 2, 1, "filled with a filled neighbour: last filled cell of the run"},
        {2, 1, VK_DOWN, 4, 1, "filled with an empty neighbour: the next filled cell"},
        {3, 1, VK_DOWN, 4, 1, "from an empty cell: the next filled cell"},
        {4, 1, VK_DOWN, 5, 1, "no filled cell below: the last row"},
        {5, 1, VK_DOWN, 5, 1, "on the last row: nothing"},
        {4, 1, VK_UP, 2, 1, "upwards over an empty cell to a filled one"},
        {2, 1, VK_UP, 1, 1, "upwards through a run: stops at the first non-fixed row"},
        {1, 1, VK_UP, 1, 1, "on the first row below the fixed ones: nothing"},
        {2, 1, VK_RIGHT, 2, 3, "rightwards over an empty cell"},
        {2, 3, VK_LEFT, 2, 1, "leftwards over an empty cell"},
        {2, 1, VK_LEFT, 2, 1, "next to the fixed column: nothing"},
    };
    for (const Case& c : cases) {
        // A new grid for every case, so no jump starts from the position or texts of the one
        // before.
        GridEnv e;
        const char* col1[] = {"", "a", "b", "", "d", ""};
        for (long r = 0; r < 6; ++r) e.grid.SetTextMatrix(r, 1, col1[r]);
        e.grid.SetTextMatrix(2, 3, "x");
        e.grid.SetRow(c.row);
        e.grid.SetCol(c.col);
        // Traced for the first case: row 1 is "a", row 2 is "b" and row 3 is empty, so the run
        // ends at row 2.
        e.Key(c.key, true);
        EXPECT_EQ(e.grid.GetRow(), c.toRow) << c.what;
        EXPECT_EQ(e.grid.GetCol(), c.toCol) << c.what;
    }
    // Without Ctrl the grid moves by one cell itself.
    GridEnv e;
    e.grid.SetRow(1);
    e.grid.SetCol(1);
    e.Key(VK_DOWN, false);
    EXPECT_EQ(e.grid.GetRow(), 2);
}

TEST(FlexGridEx, DeleteClearsTheSelectionCellByCell) {
    GridEnv e;
    for (long r = 1; r < 6; ++r)
        for (long c = 1; c < 4; ++c) e.grid.SetTextMatrix(r, c, "v");
    // A selection of 3 rows by 2 columns, given from its bottom-right corner.
    e.grid.SetRow(4);
    e.grid.SetCol(3);
    // The current cell (4, 3) is one corner and (2, 2) the other. The grid has to order them
    // itself: rows 2 to 4 and columns 2 to 3, six cells.
    e.grid.SetRowSel(2);
    e.grid.SetColSel(2);
    e.Key(VK_DELETE, false);
    auto set = e.parent.Of(WM_FLEXGRID_CELLSET);
    ASSERT_EQ(set.size(), 6u);
    // Row by row from the top left, whichever corner the selection began at.
    const DWORD order[] = {MakeGridCell(2, 2), MakeGridCell(2, 3), MakeGridCell(3, 2),
                           MakeGridCell(3, 3), MakeGridCell(4, 2), MakeGridCell(4, 3)};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(set[i].wParam, order[i]);
        // A cleared cell is reported with a null pointer, not with a pointer to an empty text.
        EXPECT_EQ(set[i].lParam, 0);
    }
    // Checks the 15 data cells: 6 are empty, and the other 9 keep "v".
    for (long r = 1; r < 6; ++r)
        for (long c = 1; c < 4; ++c)
            EXPECT_EQ(e.grid.GetTextMatrix(r, c), (r >= 2 && r <= 4 && c >= 2) ? "" : "v") << r << "," << c;
    // Redraw must be on once the clearing is over, or later changes would not be painted.
    EXPECT_TRUE(e.grid.GetRedraw());

    // A clear permission that refuses keeps every cell.
    GridEnv refused;
    refused.grid.SetTextMatrix(1, 1, "keep");
    refused.grid.SetRow(1);
    refused.grid.SetCol(1);
    // A result of 0 refuses. The cell then keeps its text and the parent hears nothing.
    refused.grid.SetClearPermission([](DWORD, DWORD) { return 0; }, 0);
    refused.Key(VK_DELETE, false);
    EXPECT_TRUE(refused.parent.Of(WM_FLEXGRID_CELLSET).empty());
    EXPECT_EQ(refused.grid.GetTextMatrix(1, 1), "keep");
}

TEST(FlexGridEx, EditingThroughTheDropDown) {
    GridEnv e;
    e.grid.SetOptions(CFlexGridEx::optEdit);
    e.grid.SetTextMatrix(2, 1, "beta");
    ASSERT_TRUE(AfxUserGridDoubleClick(&e.grid, 2, 1));
    ASSERT_TRUE(e.grid.IsEditing());
    auto begin = e.parent.Of(WM_FLEXGRID_BEGINEDIT);
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(begin[0].wParam, MakeGridCell(2, 1));
    // The parent gets the grid's own drop-down, not a copy, so what it adds is what the user sees.
    EXPECT_EQ(begin[0].lParam, reinterpret_cast<LPARAM>(&e.grid.GetDropDown()));
    CCmbEx& cmb = e.grid.GetDropDown();
    EXPECT_TRUE(cmb.IsWindowVisible());
    EXPECT_EQ(cmb.GetCurSel(), 1);  // the entry the cell's text begins
    // The drop-down lies over the cell.
    CRect rcCmb;
    cmb.GetWindowRect(&rcCmb);
    e.grid.ScreenToClient(&rcCmb);
    // The cell width counts 1440 units to the inch and the screen 96 pixels: 960 units are 64
    // pixels.
    EXPECT_EQ(rcCmb.Width(), e.grid.GetCellWidth() * 96 / 1440);

    // Escape closes the list without writing the cell.
    cmb.SetCurSel(2);
    // "gamma" is selected at this point, so a wrong commit would show in the cell.
    cmb.SendMessage(WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_FALSE(e.grid.IsEditing());
    EXPECT_FALSE(cmb.IsWindowVisible());
    EXPECT_EQ(e.grid.GetTextMatrix(2, 1), "beta");
    EXPECT_TRUE(e.parent.Of(WM_FLEXGRID_CELLSET).empty());

    // Down changes the selection and its release commits at once.
    ASSERT_TRUE(AfxUserGridDoubleClick(&e.grid, 2, 1));
    // Only the release of the key is sent below, so the change its press would make is set by
    // hand.
    cmb.SetCurSel(2);
    cmb.SendMessage(WM_KEYUP, VK_DOWN, 0);
    EXPECT_FALSE(e.grid.IsEditing());
    EXPECT_EQ(e.grid.GetTextMatrix(2, 1), "gamma");
    auto set = e.parent.Of(WM_FLEXGRID_CELLSET);
    ASSERT_EQ(set.size(), 1u);
    EXPECT_EQ(set[0].wParam, MakeGridCell(2, 1));
    EXPECT_EQ(set[0].text, "gamma");

    // A double click on the fixed row or column does nothing.
    e.parent.notes.clear();
    AfxUserGridDoubleClick(&e.grid, 0, 2);
    AfxUserGridDoubleClick(&e.grid, 3, 0);
    EXPECT_TRUE(e.parent.Of(WM_FLEXGRID_BEGINEDIT).empty());
    EXPECT_FALSE(e.grid.IsEditing());

    // An edit permission that refuses keeps the drop-down closed.
    e.grid.SetEditPermission([](DWORD cell, DWORD user) { return static_cast<int>(LOWORD(cell) != user); }, 3);
    // The callback compares the row in the low word with the user value 3: row 3 gives 0 and is
    // refused, row 4 gives 1 and is allowed.
    AfxUserGridDoubleClick(&e.grid, 3, 2);
    EXPECT_FALSE(e.grid.IsEditing());
    AfxUserGridDoubleClick(&e.grid, 4, 2);
    EXPECT_TRUE(e.grid.IsEditing());
}

TEST(FlexGridEx, EnteringTextInTheLastRowAppendsARow) {
    GridEnv e;
    e.grid.SetOptions(CFlexGridEx::optEdit | CFlexGridEx::optAppendRow);
    CCmbEx& cmb = e.grid.GetDropDown();
    // An empty text in the last row appends nothing.
    e.parent.choices = {""};
    ASSERT_TRUE(AfxUserGridDoubleClick(&e.grid, 5, 1));
    cmb.SetCurSel(0);
    cmb.SendMessage(WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(e.grid.GetRows(), 6);
    e.parent.choices = {"alpha"};
    ASSERT_TRUE(AfxUserGridDoubleClick(&e.grid, 5, 1));
    cmb.SetCurSel(0);
    cmb.SendMessage(WM_KEYUP, VK_RETURN, 0);
    // Row 5 keeps the text and an empty row 6 follows it, which makes 7 rows.
    EXPECT_EQ(e.grid.GetRows(), 7);
    EXPECT_EQ(e.grid.GetTextMatrix(5, 1), "alpha");
    // Not in the last row: no row appended.
    ASSERT_TRUE(AfxUserGridDoubleClick(&e.grid, 2, 1));
    cmb.SetCurSel(0);
    cmb.SendMessage(WM_KEYUP, VK_RETURN, 0);
    EXPECT_EQ(e.grid.GetRows(), 7);
}

TEST(FlexGridEx, InsertAndRemoveRows) {
    GridEnv e;
    // 0 means success. A refusal returns a row number instead and leaves the grid as it was.
    EXPECT_EQ(e.grid.InsertRows(0, 2), 5);  // inside the fixed rows: Rows - 1
    EXPECT_EQ(e.grid.InsertRows(7, 2), 6);  // past the end: Rows
    EXPECT_EQ(e.grid.GetRows(), 6);
    e.grid.SetTextMatrix(2, 1, "two");
    EXPECT_EQ(e.grid.InsertRows(2, 2), 0);
    EXPECT_EQ(e.grid.GetRows(), 8);
    // Two rows went in at row 2, so its text moved down to row 4.
    EXPECT_EQ(e.grid.GetTextMatrix(4, 1), "two");
    EXPECT_EQ(e.grid.RemoveRows(0, 2), 7);
    // Both removed rows lie above "two", which moves from row 4 back to row 2.
    EXPECT_EQ(e.grid.RemoveRows(3, 2), 0);
    EXPECT_EQ(e.grid.GetRows(), 6);
    EXPECT_EQ(e.grid.GetTextMatrix(2, 1), "two");
}

TEST(EmbeddedGridWnd, CellNotificationsAndMouseGoToTheParent) {
    CScriptedHost host;
    CGridParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0));
    CEmbeddedGridWnd grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(10, 10, 400, 300), &parent, 300));
    grid.Initialize();
    EXPECT_EQ(grid.GetParam()->m_wActivateCell, 103);
    EXPECT_FALSE(grid.GetParam()->m_bUndo);
    grid.SetRowCount(4);
    grid.SetColCount(3);
    // Must be set before the edit, or the parent could not read the value at its end.
    parent.pGrid = &grid;
    ASSERT_TRUE(AfxUserGridSetText(&grid, 2, 3, "42"));
    std::vector<UINT> order;
    for (const Note& n : parent.notes) {
        order.push_back(n.message);
        EXPECT_EQ(n.wParam, 0u);
        EXPECT_EQ(n.lParam, static_cast<LPARAM>((3u << 16) | 2u));
    }
    // One text entry gives these three messages, once each and in this order.
    EXPECT_EQ(order, (std::vector<UINT>{WM_EMBEDDEDGRID_STARTEDITING, WM_EMBEDDEDGRID_MODIFYCELL,
                                        WM_EMBEDDEDGRID_ENDEDITING}));
    EXPECT_EQ(parent.valueAtEndEdit, "42");

    parent.notes.clear();
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 40));
    // The mouse message is queued for the parent and arrives when the queue is pumped.
    EXPECT_TRUE(parent.notes.empty());  // posted
    AfxPumpMessages();
    ASSERT_FALSE(parent.notes.empty());
    EXPECT_EQ(parent.notes[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(parent.notes[0].wParam, static_cast<WPARAM>(MK_LBUTTON));
    // The point stays in the grid's own coordinates; the grid's offset of (10, 10) in the parent
    // is not added.
    EXPECT_EQ(parent.notes[0].lParam, MAKELPARAM(30, 40));
}

}  // namespace
