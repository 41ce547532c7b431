// The styled list control: how a cell's colours and font follow from its cell, row and column
// records (bits 0x40 and 0x80, the selected records, merged fonts), read through the custom-draw
// stages as a host paints them; and the item data kept in the control's own records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/controls/ListCtrlStyled.h"
#include "platform/ui/DC.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"

namespace {

// Gives a small report list styles, colours, fonts and item data, and reads back what results.
// ListEnv builds a list of three columns and three items. Its Look asks ListCellAppearance for the
// finished look of one cell, so the tests see the outcome of the cell, row and column records
// together. The later tests look at the records themselves, and at how they follow when items are
// sorted or deleted and when columns are inserted, deleted or reordered.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kGrey = RGB(128, 128, 128),
                   kYellow = RGB(255, 255, 0);

struct ListEnv {
    CScriptedHost host;
    CWnd parent;
    CListCtrlStyled list;
    CFont font;
    // The list's own colours, read once it is built; the table below compares with them where no
    // record applies.
    COLORREF text = 0, bk = 0;

    ListEnv() {
        EXPECT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        EXPECT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 100));
        LOGFONT lf{};
        // A negative height is the character height without the internal leading. The font test
        // expects -11 and weight 400 again in derived fonts.
        lf.lfHeight = -11;
        lf.lfWeight = 400;
        std::strcpy(lf.lfFaceName, "DejaVu Sans");
        font.CreateFontIndirect(&lf);
        // Set before any style, as the fonts made from style bits take their face and height from
        // this one.
        list.SetFont(&font);
        for (int c = 0; c < 3; ++c) list.InsertColumn(c, ("c" + std::to_string(c)).c_str(), LVCFMT_LEFT, 60);
        for (int i = 0; i < 3; ++i) {
            list.InsertItem(i, ("item " + std::to_string(i)).c_str());
            for (int c = 1; c < 3; ++c) list.SetItemText(i, c, "x");
        }
        text = list.GetTextColor();
        bk = list.GetTextBkColor();
    }
    // Works out the look afresh, so it must be called again after a record or the selection
    // changes.
    kv_ui::ListCellLook Look(int item, int sub) {
        kv_ui::ListCellLook look;
        kv_ui::ListCellAppearance(&list, item, sub, look);
        return look;
    }
    void Select(int item) { list.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED); }
};

TEST(ListCtrlStyled, ColourResolutionTable) {
    struct Case {
        const char* name;
        std::function<void(CListCtrlStyled&)> setup;
        int item, sub;
        bool selected;
        COLORREF text, bk;  // 0xFFFFFFFF: the list's own colour
    };
    // RGB leaves the top byte zero, so this marker cannot be equal to a real colour.
    const COLORREF own = 0xFFFFFFFF;
    const std::vector<Case> cases = {
        {"a colour without its bit changes nothing",
         [](CListCtrlStyled& l) { l.SetItemTextColor(0, 1, kRed); }, 0, 1, false, own, own},
        {"cell colour with bit 0x10",
         [](CListCtrlStyled& l) { l.SetItemTextColor(0, 1, kRed); l.SetItemStyle(0, 1, LIS_TXTCOLOR); }, 0, 1, false, kRed, own},
        {"cell background with bit 0x20",
         [](CListCtrlStyled& l) { l.SetItemBgColor(1, 0, kYellow); l.SetItemStyle(1, 0, LIS_BGCOLOR); }, 1, 0, false, own, kYellow},
        {"row colour reaches every cell",
         [](CListCtrlStyled& l) { l.SetRowTextColor(1, kRed); l.SetRowStyle(1, LIS_TXTCOLOR); }, 1, 2, false, kRed, own},
        {"cell with 0x80 ignores its row",
         [](CListCtrlStyled& l) { l.SetRowTextColor(1, kRed); l.SetRowStyle(1, LIS_TXTCOLOR); l.SetItemStyle(1, 2, LIS_NO_ROW_STYLE); },
         1, 2, false, own, own},
        {"cell colour wins over the row's",
         [](CListCtrlStyled& l) {
             // Row and cell both have a text colour with its bit set; the cell is nearer and
             // decides.
             l.SetRowTextColor(1, kRed); l.SetRowStyle(1, LIS_TXTCOLOR);
             l.SetItemTextColor(1, 2, kBlue); l.SetItemStyle(1, 2, LIS_TXTCOLOR);
         }, 1, 2, false, kBlue, own},
        {"row wins over the column, the column's background still applies",
         [](CListCtrlStyled& l) {
             // Text and background are looked up separately. The row has only a text colour, so
             // the column's green loses but its grey still fills the cell.
             l.SetRowTextColor(2, kRed); l.SetRowStyle(2, LIS_TXTCOLOR);
             l.SetColTextColor(1, kGreen); l.SetColBgColor(1, kGrey); l.SetColStyle(1, LIS_TXTCOLOR | LIS_BGCOLOR);
         }, 2, 1, false, kRed, kGrey},
        {"row with 0x40 switches the column off",
         [](CListCtrlStyled& l) {
             // Same row text as before, but 0x40 on the row shuts out the whole column record, its
             // background included.
             l.SetRowTextColor(2, kRed); l.SetRowStyle(2, LIS_TXTCOLOR | LIS_NO_COL_STYLE);
             l.SetColBgColor(1, kGrey); l.SetColStyle(1, LIS_BGCOLOR);
         }, 2, 1, false, kRed, own},
        {"column with 0x80 switches the row off",
         [](CListCtrlStyled& l) {
             // Here the column shuts out the row: red is lost, and as the column has no text
             // colour the list's own remains.
             l.SetRowTextColor(2, kRed); l.SetRowStyle(2, LIS_TXTCOLOR);
             l.SetColBgColor(1, kGrey); l.SetColStyle(1, LIS_BGCOLOR | LIS_NO_ROW_STYLE);
         }, 2, 1, false, own, kGrey},
        {"cell with 0x40 ignores its column",
         [](CListCtrlStyled& l) { l.SetColTextColor(1, kGreen); l.SetColStyle(1, LIS_TXTCOLOR); l.SetItemStyle(0, 1, LIS_NO_COL_STYLE); },
         0, 1, false, own, own},
        {"column colour in a plain cell",
         [](CListCtrlStyled& l) { l.SetColTextColor(1, kGreen); l.SetColStyle(1, LIS_TXTCOLOR); }, 0, 1, false, kGreen, own},
        {"a row with 0x40 does not decide when the cell switched the row off",
         [](CListCtrlStyled& l) {
             // The order of the checks matters: the cell drops its row first, and the row's 0x40
             // goes with it, so the column's green is used.
             l.SetRowStyle(0, LIS_NO_COL_STYLE); l.SetItemStyle(0, 1, LIS_NO_ROW_STYLE);
             l.SetColTextColor(1, kGreen); l.SetColStyle(1, LIS_TXTCOLOR);
         }, 0, 1, false, kGreen, own},
        {"selected without selected records: the selected colours",
         [](CListCtrlStyled& l) { l.SetRowTextColor(0, kRed); l.SetRowStyle(0, LIS_TXTCOLOR); }, 0, 1, true,
         GetSysColor(COLOR_HIGHLIGHTTEXT), GetSysColor(COLOR_HIGHLIGHT)},
        {"selected colours set on the control",
         [](CListCtrlStyled& l) { l.SetSelectedTextColor(kYellow); l.SetSelectedBgColor(kBlue); }, 0, 1, true, kYellow, kBlue},
        {"selected row record",
         [](CListCtrlStyled& l) { l.SetRowSelTextColor(0, kGreen); l.SetRowSelStyle(0, LIS_TXTCOLOR); }, 0, 2, true,
         kGreen, GetSysColor(COLOR_HIGHLIGHT)},
        {"selected cell record wins over the selected column record",
         [](CListCtrlStyled& l) {
             // Among the selected records the cell again comes before the column. The text has no
             // selected record and takes the system highlight colour.
             l.SetColSelBgColor(2, kGrey); l.SetColSelStyle(2, LIS_BGCOLOR);
             l.SetItemSelBgColor(0, 2, kRed); l.SetItemSelStyle(0, 2, LIS_BGCOLOR);
         }, 0, 2, true, GetSysColor(COLOR_HIGHLIGHTTEXT), kRed},
        {"a selected record is not used while the item is not selected",
         [](CListCtrlStyled& l) { l.SetItemSelTextColor(0, 2, kRed); l.SetItemSelStyle(0, 2, LIS_TXTCOLOR); }, 0, 2, false, own, own},
    };
    for (const Case& c : cases) {
        // A new list for every case, because records left by one setup would colour the next.
        ListEnv e;
        c.setup(e.list);
        if (c.selected) e.Select(c.item);
        kv_ui::ListCellLook look = e.Look(c.item, c.sub);
        // The marker is replaced by the colour that this very list reported.
        EXPECT_EQ(look.clrText, c.text == own ? e.text : c.text) << c.name;
        EXPECT_EQ(look.clrTextBk, c.bk == own ? e.bk : c.bk) << c.name;
        EXPECT_EQ(look.bOwnSelection, c.selected) << c.name;
        // The selection stays on the item.
        EXPECT_EQ(e.list.GetItemState(c.item, LVIS_SELECTED) != 0, c.selected) << c.name;
    }
}

TEST(ListCtrlStyled, FontsFromStyleBitsMergeCellOverRowOverColumn) {
    ListEnv e;
    // Row 1 and column 2 cross in cell (1, 2), which must come out bold and italic; cell (2, 2)
    // gets the column's italic and its own underline.
    e.list.SetRowStyle(1, LIS_BOLD);
    e.list.SetColStyle(2, LIS_ITALIC);
    e.list.SetItemStyle(2, 2, LIS_UNDERLINE);

    kv_ui::ListCellLook plain = e.Look(0, 0);
    // Without a style there is no font at all, and the cell is drawn in the list's.
    EXPECT_FALSE(plain.bFont);
    kv_ui::ListCellLook bold = e.Look(1, 1);
    ASSERT_TRUE(bold.bFont);
    EXPECT_EQ(bold.lf.lfWeight, 700);
    EXPECT_FALSE(bold.lf.lfItalic);
    EXPECT_STREQ(bold.lf.lfFaceName, "DejaVu Sans");
    kv_ui::ListCellLook merged = e.Look(1, 2);
    ASSERT_TRUE(merged.bFont);
    EXPECT_EQ(merged.lf.lfWeight, 700);
    EXPECT_TRUE(merged.lf.lfItalic);
    // The height comes from the list's font; the style bits change only weight, italic, underline
    // and strikeout.
    EXPECT_EQ(merged.lf.lfHeight, -11);
    // The merged font is kept by the cell.
    ASSERT_NE(e.list.GetCellRecord(1, 2)->pMergedFont, nullptr);
    // The cell's own font joins its column's: italic underlined, not bold.
    kv_ui::ListCellLook cell = e.Look(2, 2);
    ASSERT_TRUE(cell.bFont);
    EXPECT_EQ(cell.lf.lfWeight, 400);
    EXPECT_TRUE(cell.lf.lfItalic);
    EXPECT_TRUE(cell.lf.lfUnderline);
    // Bit 0x80 leaves the row's bold out of a cell: it is drawn in the list's font.
    e.list.SetItemStyle(1, 1, LIS_NO_ROW_STYLE);
    kv_ui::ListCellLook own = e.Look(1, 1);
    // Both answers are right: no font, or one that equals the list's in weight and slant.
    EXPECT_TRUE(!own.bFont || (own.lf.lfWeight == 400 && !own.lf.lfItalic));

    // A selected item without selected records keeps the fonts of its normal records; a selected
    // record with a font of its own is used.
    e.Select(1);
    kv_ui::ListCellLook sel = e.Look(1, 2);
    ASSERT_TRUE(sel.bFont);
    EXPECT_EQ(sel.lf.lfWeight, 700);
    EXPECT_TRUE(sel.lf.lfItalic);
    e.list.SetRowSelStyle(1, LIS_STRIKEOUT);
    sel = e.Look(1, 2);
    ASSERT_TRUE(sel.bFont);
    // The selected row record takes the place of the normal row record, so bold is gone. Column 2
    // has no selected record and still adds its italic.
    EXPECT_EQ(sel.lf.lfWeight, 400);
    EXPECT_TRUE(sel.lf.lfStrikeOut);
    EXPECT_TRUE(sel.lf.lfItalic);

    // A caller's font is used as given.
    LOGFONT lf{};
    lf.lfHeight = -20;
    std::strcpy(lf.lfFaceName, "DejaVu Serif");
    CFont big;
    big.CreateFontIndirect(&lf);
    // No style bit is set for this cell: giving it a font is enough.
    e.list.SetItemFont(0, 1, &big);
    kv_ui::ListCellLook given = e.Look(0, 1);
    ASSERT_TRUE(given.bFont);
    EXPECT_EQ(given.lf.lfHeight, -20);
    EXPECT_STREQ(given.lf.lfFaceName, "DejaVu Serif");
}

// A sign of 1 sorts ascending and -1 descending. The difference is narrowed to int, which is
// enough for data from 0 to 30.
int CompareData(LPARAM a, LPARAM b, LPARAM sign) { return static_cast<int>((a - b) * sign); }

TEST(ListCtrlStyled, ItemDataLivesInTheRecords) {
    ListEnv e;
    EXPECT_EQ(e.list.GetItemData(0), 0u);
    LVITEM item{};
    item.mask = LVIF_PARAM;
    item.iItem = 0;
    ASSERT_TRUE(e.list.GetItem(&item));
    // The call succeeds but takes the bit out of the mask, so a caller can tell an item without
    // data from one that holds 0.
    EXPECT_EQ(item.mask & LVIF_PARAM, 0u);
    EXPECT_EQ(item.lParam, 0);

    // Three ways to store item data: directly, through SetItem with LVIF_PARAM, and while
    // inserting. Item 0 is left without.
    e.list.SetItemData(1, 30);
    e.list.SetItem(2, 0, LVIF_PARAM, nullptr, 0, 0, 0, 10);
    e.list.InsertItem(LVIF_TEXT | LVIF_PARAM, 3, "item 3", 0, 0, 0, 20);
    EXPECT_EQ(e.list.GetItemData(3), 20u);
    item = LVITEM{};
    item.mask = LVIF_PARAM;
    item.iItem = 2;
    ASSERT_TRUE(e.list.GetItem(&item));
    EXPECT_EQ(item.lParam, 10);

    // The comparison sees the item data, 0 for the item without.
    std::vector<LPARAM> seen;
    // SortItems takes a plain function, so the lambda can capture nothing and reaches the vector
    // through this static pointer. It points to a local and is good only during this test.
    static std::vector<LPARAM>* s_seen = nullptr;
    s_seen = &seen;
    ASSERT_TRUE(e.list.SortItems(
        [](LPARAM a, LPARAM b, LPARAM sign) {
            s_seen->push_back(a);
            s_seen->push_back(b);
            return CompareData(a, b, sign);
        },
        1));
    EXPECT_NE(std::find(seen.begin(), seen.end(), 0), seen.end());
    // What is compared must be the item data, not a pointer to the control's own records.
    for (LPARAM v : seen) EXPECT_TRUE(v == 0 || v == 10 || v == 20 || v == 30);
    EXPECT_EQ(e.list.GetItemText(0, 0), "item 0");
    // Ascending order is 0, 10, 20, 30, which puts "item 0", "item 2", "item 3" and "item 1" in
    // rows 0 to 3.
    EXPECT_EQ(e.list.GetItemData(1), 10u);
    EXPECT_EQ(e.list.GetItemData(3), 30u);

    LVFINDINFO find{};
    find.flags = LVFI_PARAM;
    find.lParam = 20;
    EXPECT_EQ(e.list.FindItem(&find), 2);
    // The search begins after the given index, so the match at 2 itself is not found again.
    EXPECT_EQ(e.list.FindItem(&find, 2), -1);
    // An item without item data is found by 0, as GetItemData reads it.
    find.lParam = 0;
    EXPECT_EQ(e.list.FindItem(&find), 0);
    find.flags = LVFI_STRING;
    find.psz = "item 2";
    // The sort moved "item 2" to row 1, and a search by text must see the new order.
    EXPECT_EQ(e.list.FindItem(&find), 1);

    EXPECT_TRUE(e.list.DeleteItem(0));
    EXPECT_EQ(e.list.GetItemCount(), 3);
    // The records move up with the items: 10 was in row 1 before the deletion.
    EXPECT_EQ(e.list.GetItemData(0), 10u);
}

TEST(ListCtrlStyled, ColumnsMoveTheirRecords) {
    ListEnv e;
    e.list.SetItemStyle(0, 1, LIS_TXTCOLOR);
    e.list.SetItemTextColor(0, 1, kRed);
    e.list.SetColTextColor(2, kGreen);
    e.list.SetColStyle(2, LIS_TXTCOLOR);

    // A new column 1 gets empty cells: the red cell moves to sub-item 2, the green column to 3.
    ASSERT_EQ(e.list.InsertColumn(1, "new", LVCFMT_LEFT, 40), 1);
    EXPECT_EQ(e.list.GetCellRecord(0, 1)->dwStyle, 0u);
    EXPECT_EQ(e.list.GetCellRecord(0, 2)->txtColor, kRed);
    EXPECT_EQ(e.Look(0, 2).clrText, kRed);
    EXPECT_EQ(e.Look(1, 3).clrText, kGreen);
    // The column style has left index 2, so an unstyled cell there shows the list's own colour.
    EXPECT_EQ(e.Look(1, 2).clrText, e.text);

    // Deleting column 0 drops each item's first cell record.
    ASSERT_TRUE(e.list.DeleteColumn(0));
    // Three columns are left, and subItems holds one record for each column after the first.
    EXPECT_EQ(e.list.GetItemRecord(0)->subItems.size(), 2u);
    EXPECT_EQ(e.list.GetCellRecord(0, 1)->txtColor, kRed);
    EXPECT_EQ(e.Look(1, 2).clrText, kGreen);

    // A two-column list loses its items' first sub-item records; a one-column list its items.
    ListEnv two;
    two.list.DeleteColumn(2);
    two.list.SetItemStyle(0, 1, LIS_BOLD);
    ASSERT_TRUE(two.list.DeleteColumn(0));
    // The bold record of sub-item 1 is gone too, as the one column left needs no sub-item record.
    EXPECT_TRUE(two.list.GetItemRecord(0)->subItems.empty());
    EXPECT_EQ(two.list.GetItemCount(), 3);
    ASSERT_TRUE(two.list.DeleteColumn(0));
    // With its last column the list also loses its three items.
    EXPECT_EQ(two.list.GetItemCount(), 0);
}

TEST(ListCtrlStyled, ColumnOrderMovesColumnStyles) {
    ListEnv e;
    e.list.SetColTextColor(0, kRed);
    e.list.SetColStyle(0, LIS_TXTCOLOR);
    // Entry i names the old column now shown at position i. Old column 0 stands at position 1, so
    // its red record is expected there.
    int order[] = {2, 0, 1};
    e.list.SetColumnOrderArray(3, order);
    // Old column 2 comes to position 0. It never had a style, and a column without a record gives
    // null.
    EXPECT_EQ(e.list.GetColRecord(0), nullptr);
    ASSERT_NE(e.list.GetColRecord(1), nullptr);
    EXPECT_EQ(e.list.GetColRecord(1)->txtColor, kRed);
}

}  // namespace
