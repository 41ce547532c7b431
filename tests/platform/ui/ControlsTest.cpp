/*
 * Checks the controls, menus, accelerators and image lists of the user interface layer against a
 * scripted host. Most tests build an Env, which pairs the host with a recording parent window, and
 * create controls as children of that parent. They then act either as the program, through the
 * control's own methods, or as the user, through the AfxUser and kv_ui helpers, and compare the
 * control's state with the parent's log. The log is compared as text, so the order and number of
 * notifications count as much as their codes. Tests clear it where earlier steps would get in the
 * way, and set the parent's answer to accept or refuse a change.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/ProgressCtrl.h"
#include "platform/ui/SliderCtrl.h"
#include "platform/ui/SpinButtonCtrl.h"
#include "platform/ui/TabCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UserInput.h"
#include "support/ScriptedHost.h"

namespace {

// A parent that records the notifications its controls send.
class CParentWnd : public CWnd {
public:
    std::vector<std::string> log;
    LRESULT answer = 0;  // what WM_NOTIFY handlers answer
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // lParam is the control's window and is zero for menu and accelerator commands, so those
        // are not logged. "cmd 7:1024" is notification 1024 from control 7.
        if (lParam) log.push_back("cmd " + std::to_string(LOWORD(wParam)) + ":" + std::to_string(HIWORD(wParam)));
        return CWnd::OnCommand(wParam, lParam);
    }
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        auto* nm = reinterpret_cast<NMHDR*>(lParam);
        // The code is unsigned in NMHDR; as an int it reads like the header's negative constants,
        // for example -101.
        std::string s = "notify " + std::to_string(nm->idFrom) + ":" + std::to_string(static_cast<int>(nm->code));
        if (nm->code == LVN_ITEMCHANGED) {
            auto* lv = reinterpret_cast<NMLISTVIEW*>(lParam);
            // Old and new state show what changed: 4096->4099 adds LVIS_FOCUSED (1) and
            // LVIS_SELECTED (2) to a row whose check box state is 4096.
            s += " item " + std::to_string(lv->iItem) + " " + std::to_string(lv->uOldState) + "->" + std::to_string(lv->uNewState);
        }
        // Logged before reflection, so a notification that the control handles itself is recorded
        // too.
        log.push_back(s);
        // Reflection to the control first, as the class library does.
        if (CWnd::OnNotify(wParam, lParam, pResult)) return TRUE;
        *pResult = answer;
        // Reached when no reflected handler took the notification; answer then goes back to the
        // control as the parent's verdict.
        return TRUE;
    }
    afx_msg void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
        // Scroll messages carry no control id, so it is taken from the control itself; -1 stands
        // for a scroll bar of the window.
        log.push_back("hscroll " + std::to_string(nSBCode) + " " + std::to_string(nPos) + " " +
                      std::to_string(pScrollBar ? pScrollBar->GetDlgCtrlID() : -1));
    }
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
        log.push_back("vscroll " + std::to_string(nSBCode) + " " + std::to_string(nPos) + " " +
                      std::to_string(pScrollBar ? pScrollBar->GetDlgCtrlID() : -1));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CParentWnd, CWnd)
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

struct Env {
    // Declared before parent, so the host exists when the parent window is created and still
    // exists when it is destroyed.
    CScriptedHost host;
    CParentWnd parent;
    // EXPECT and not ASSERT, because the fatal form returns from the function, which a constructor
    // does not allow.
    Env() { EXPECT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPED | WS_VISIBLE, CRect(0, 0, 600, 400), nullptr, 0)); }
};

// Controls of one test share this rectangle and overlap; the user helpers are given the control
// and not a point on the screen.
const CRect kRc(10, 10, 210, 110);

TEST(Buttons, CheckBoxesThreeStateAndRadioGroups) {
    Env e;
    CButton check, three, r1, r2, r3, other;
    ASSERT_TRUE(check.Create("check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP, kRc, &e.parent, 1));
    ASSERT_TRUE(three.Create("three", WS_CHILD | WS_VISIBLE | BS_AUTO3STATE, kRc, &e.parent, 2));
    // WS_GROUP starts a radio group that runs until the next control with that style: r1, r2 and
    // r3 belong together, and "other" begins the next group.
    ASSERT_TRUE(r1.Create("r1", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, kRc, &e.parent, 3));
    ASSERT_TRUE(r2.Create("r2", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, kRc, &e.parent, 4));
    ASSERT_TRUE(r3.Create("r3", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON, kRc, &e.parent, 5));
    ASSERT_TRUE(other.Create("other", WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | WS_GROUP, kRc, &e.parent, 6));
    // Set by the program and not by a click, so no "cmd 6" shows up in the log below.
    other.SetCheck(BST_CHECKED);

    EXPECT_TRUE(AfxUserClick(&check));
    EXPECT_EQ(BST_CHECKED, check.GetCheck());
    EXPECT_EQ(&check, CWnd::GetFocus());
    AfxUserClick(&check);
    EXPECT_EQ(BST_UNCHECKED, check.GetCheck());
    // One step for each click, starting unchecked; the third click returns to the start.
    for (int expected : {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}) {
        AfxUserClick(&three);
        EXPECT_EQ(expected, three.GetCheck());
    }
    AfxUserClick(&r2);
    AfxUserClick(&r3);
    EXPECT_EQ(BST_UNCHECKED, r1.GetCheck());
    EXPECT_EQ(BST_UNCHECKED, r2.GetCheck());
    EXPECT_EQ(BST_CHECKED, r3.GetCheck());
    EXPECT_EQ(BST_CHECKED, other.GetCheck());  // another group
    // Two-state boxes take any non-zero check as checked.
    check.SetCheck(BST_INDETERMINATE);
    EXPECT_EQ(BST_CHECKED, check.GetCheck());

    check.EnableWindow(FALSE);
    EXPECT_FALSE(AfxUserClick(&check));
    // Two clicks on the check box, three on the three-state box and one each on r2 and r3.
    // SetCheck and the click on the disabled box leave no entry.
    const std::vector<std::string> expected = {"cmd 1:0", "cmd 1:0", "cmd 2:0", "cmd 2:0", "cmd 2:0", "cmd 4:0", "cmd 5:0"};
    EXPECT_EQ(expected, e.parent.log);

    HICON icon = LoadIcon(nullptr, IDI_WARNING);
    // SetIcon returns the icon it replaces, which is null the first time.
    EXPECT_EQ(nullptr, check.SetIcon(icon));
    EXPECT_EQ(icon, check.GetIcon());
}

TEST(Edits, SelectionReplaceLimitReadOnlyAndNotifications) {
    Env e;
    CEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOVSCROLL, kRc, &e.parent, 7));
    edit.SetWindowText("line one\r\nline two");
    EXPECT_EQ(2, edit.GetLineCount());
    // "line one" has 8 characters and the line break 2, so the second line starts at character 10.
    EXPECT_EQ(10, edit.LineIndex(1));
    // Takes a character index and not a line number: character 12 lies in "line two", which is 8
    // long.
    EXPECT_EQ(8, edit.LineLength(12));
    char buf[32];
    // The text is copied without a terminator, so the string must be built with the returned
    // count.
    int n = edit.GetLine(1, buf, sizeof buf);
    EXPECT_EQ("line two", std::string(buf, static_cast<std::size_t>(n)));
    // Appending at the end, as the output pane does.
    int len = edit.GetWindowTextLength();
    // An empty selection is just a caret; with it at the end, ReplaceSel appends and replaces
    // nothing.
    edit.SetSel(len, len);
    edit.ReplaceSel("\r\nthree");
    CString text;
    edit.GetWindowText(text);
    EXPECT_EQ(CString("line one\r\nline two\r\nthree"), text);
    edit.SetSel(0, 4);
    // TRUE makes the replacement undoable, which CanUndo and Undo then rely on.
    edit.ReplaceSel("LINE", TRUE);
    EXPECT_TRUE(edit.CanUndo());
    edit.Undo();
    edit.GetWindowText(text);
    EXPECT_EQ(CString("line one\r\nline two\r\nthree"), text);
    edit.SetSel(0, -1);
    int a, b;
    edit.GetSel(a, b);
    EXPECT_EQ(0, a);
    EXPECT_EQ(text.GetLength(), b);

    edit.SetWindowText("");
    // The limit cuts an insertion instead of refusing it: "12345" goes in and EN_MAXTEXT reports
    // the rest. A limit of 0 restores the largest size.
    edit.LimitText(5);
    edit.ReplaceSel("1234567");
    edit.GetWindowText(text);
    EXPECT_EQ(CString("12345"), text);
    edit.LimitText(0);
    EXPECT_EQ(0x7FFFFFFEu, edit.GetLimitText());

    edit.SetReadOnly(TRUE);
    EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
    EXPECT_FALSE(AfxUserSetText(&edit, "typed"));
    edit.ReplaceSel("x");  // programs may still write into a read-only edit
    edit.SetReadOnly(FALSE);
    EXPECT_TRUE(AfxUserSetText(&edit, "typed"));
    EXPECT_TRUE(edit.GetModify());
    // WM_SETTEXT: EN_UPDATE, EN_CHANGE; replace past the limit adds EN_MAXTEXT; the click into the
    // read-only edit gives it the focus (EN_SETFOCUS) though it refuses the typing.
    std::vector<std::string> expected = {"cmd 7:1024", "cmd 7:768", "cmd 7:1024", "cmd 7:768", "cmd 7:1024", "cmd 7:768",
                                         "cmd 7:1024", "cmd 7:768", "cmd 7:1024", "cmd 7:768", "cmd 7:1024", "cmd 7:768",
                                         "cmd 7:1281", "cmd 7:256",  "cmd 7:1024", "cmd 7:768",  "cmd 7:1024", "cmd 7:768"};
    // Eight 1024/768 pairs stand for eight text changes: two SetWindowText, four ReplaceSel, one
    // Undo and the accepted typing. 1281 follows the sixth, which hit the limit, and 256 appears
    // once because the edit keeps the focus for the second attempt at typing. Changes to
    // selection, limit or read-only state send nothing.
    EXPECT_EQ(expected, e.parent.log);

    edit.SetWindowText("copy me");
    edit.SetSel(0, 4);
    edit.Copy();
    EXPECT_EQ(CString("copy"), e.host.Clipboard());
    // Position 7 is the end of "copy me", so pasting inserts there and replaces nothing.
    edit.SetSel(7, 7);
    edit.Paste();
    edit.GetWindowText(text);
    EXPECT_EQ(CString("copy mecopy"), text);
}

TEST(ComboBoxes, DropDownListItemDataAndSearches) {
    Env e;
    CComboBox list, drop, sorted;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, kRc, &e.parent, 8));
    ASSERT_TRUE(drop.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, kRc, &e.parent, 9));
    ASSERT_TRUE(sorted.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, kRc, &e.parent, 10));
    for (const char* s : {"Plate", "plate 2", "Beam", "Cavity"}) {
        // AddString returns the new item's index, 0 to 3 in this unsorted list, so the item data
        // runs from 100 to 103.
        int i = list.AddString(s);
        list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
        sorted.AddString(s);
        drop.AddString(s);
    }
    EXPECT_EQ(4, list.GetCount());
    EXPECT_EQ(CB_ERR, list.GetCurSel());
    // Prefix search ignores case and starts after the given index, wrapping round.
    EXPECT_EQ(0, list.FindString(-1, "pla"));
    EXPECT_EQ(1, list.FindString(0, "PLA"));
    // After index 1 come 2 and 3, which do not match, and then the search wraps round to 0.
    EXPECT_EQ(0, list.FindString(1, "pla"));
    EXPECT_EQ(1, list.FindStringExact(-1, "PLATE 2"));
    EXPECT_EQ(CB_ERR, list.FindStringExact(-1, "plat"));
    EXPECT_EQ(2, list.SelectString(-1, "b"));
    CString s;
    list.GetWindowText(s);
    EXPECT_EQ(CString("Beam"), s);
    // A search without a match leaves the selection where it was, on "Beam".
    EXPECT_EQ(CB_ERR, list.SelectString(-1, "zzz"));
    EXPECT_EQ(2, list.GetCurSel());
    EXPECT_EQ(102u, list.GetItemData(2));
    // Sorted: case-insensitive order; data and selection follow the items.
    sorted.GetLBText(0, s);
    EXPECT_EQ(CString("Beam"), s);
    sorted.GetLBText(3, s);
    EXPECT_EQ(CString("plate 2"), s);
    // With item 3 selected and item 1 deleted, the selection index drops to 2 and still means
    // "Cavity".
    list.SetCurSel(3);
    list.DeleteString(1);
    EXPECT_EQ(2, list.GetCurSel());
    // CB_ERR is the normal answer when -1 clears the selection, not a sign of failure.
    EXPECT_EQ(CB_ERR, list.SetCurSel(-1));
    list.GetWindowText(s);
    EXPECT_TRUE(s.IsEmpty());

    // A drop-down list cannot take a text that is not an item; a drop-down can.
    EXPECT_EQ(CB_ERR, list.SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("zzz")));
    drop.SetWindowText("free text");
    drop.GetWindowText(s);
    EXPECT_EQ(CString("free text"), s);

    e.parent.log.clear();
    // A choice by the user sends the whole series of notifications; the SetCurSel and SelectString
    // calls above are kept out by the clear.
    EXPECT_TRUE(AfxUserSelect(&list, 1));
    const std::vector<std::string> expected = {"cmd 8:3", "cmd 8:7", "cmd 8:9", "cmd 8:8", "cmd 8:1"};
    EXPECT_EQ(expected, e.parent.log);  // focus, drop down, selection ended, close up, selection changed
    EXPECT_FALSE(AfxUserSetText(&list, "typed"));
    EXPECT_TRUE(AfxUserSetText(&drop, "typed"));
    drop.GetWindowText(s);
    EXPECT_EQ(CString("typed"), s);
}

TEST(ListBoxes, SingleMultipleCheckAndExtent) {
    Env e;
    CListBox single, multi;
    ASSERT_TRUE(single.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY, kRc, &e.parent, 11));
    ASSERT_TRUE(multi.Create(WS_CHILD | WS_VISIBLE | LBS_MULTIPLESEL, kRc, &e.parent, 12));
    for (const char* s : {"a", "b", "c", "d"}) {
        single.AddString(s);
        multi.AddString(s);
    }
    single.SetCurSel(2);
    EXPECT_EQ(2, single.GetCurSel());
    // Counting selected items is meant for multiple selection, so a single-selection box answers
    // LB_ERR.
    EXPECT_EQ(LB_ERR, single.GetSelCount());
    EXPECT_EQ(LB_ERR, single.SetCurSel(-1));
    EXPECT_EQ(LB_ERR, single.GetCurSel());
    multi.SetSel(1);
    multi.SetSel(3);
    EXPECT_TRUE(AfxUserSelect(&multi, 1));  // toggles off
    int sel[4] = {};
    EXPECT_EQ(1, multi.GetSelItems(4, sel));
    EXPECT_EQ(3, sel[0]);
    single.SetHorizontalExtent(500);
    EXPECT_EQ(500, single.GetHorizontalExtent());
    single.SetItemDataPtr(0, &e);
    EXPECT_EQ(&e, single.GetItemDataPtr(0));
    // Index 9 does not exist; the error value LB_ERR, which is -1, comes back as a pointer, so
    // callers must compare with -1 and not with null.
    EXPECT_EQ(reinterpret_cast<void*>(static_cast<INT_PTR>(-1)), single.GetItemDataPtr(9));
    e.parent.log.clear();
    EXPECT_TRUE(AfxUserDoubleClick(&single, 3));
    EXPECT_EQ(3, single.GetCurSel());
    // Focus (4), selection change (1) and double click (2): the double click also selects the line
    // it hits.
    EXPECT_EQ((std::vector<std::string>{"cmd 11:4", "cmd 11:1", "cmd 11:2"}), e.parent.log);

    // A check list box bound to a list box of a template.
    CListBox plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, kRc, &e.parent, 13));
    plain.AddString("x");
    plain.AddString("y");
    // Detaches the window from plain without destroying it, so the window and its two lines live
    // on and checks can take them over.
    HWND h = plain.UnsubclassWindow();
    CCheckListBox checks;
    ASSERT_TRUE(checks.SubclassWindow(h));
    checks.SetCheck(0, 1);
    checks.Enable(1, FALSE);
    EXPECT_EQ(1, checks.GetCheck(0));
    e.parent.log.clear();
    EXPECT_TRUE(AfxUserCheck(&checks, 0, FALSE));
    EXPECT_FALSE(AfxUserCheck(&checks, 1, TRUE));  // disabled line
    EXPECT_EQ(0, checks.GetCheck(0));
    EXPECT_EQ((std::vector<std::string>{"cmd 13:40"}), e.parent.log);
}

// A list control that colours its rows through custom draw, by reflection.
class CColouredList : public CListCtrl {
public:
    // Drawing is negotiated in stages. The answer to the first stage asks for a call for each
    // item, and the answer to that asks for a call for each cell; without either, the cell stage
    // that sets the colours would not be reached.
    afx_msg void OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT: *pResult = CDRF_NOTIFYITEMDRAW; break;
        case CDDS_ITEMPREPAINT: *pResult = CDRF_NOTIFYSUBITEMDRAW; break;
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM:
            // Red in row 1, column 1. Other cells are set to black explicitly, since a colour left
            // in the structure could carry over to the next cell.
            cd->clrText = cd->iSubItem == 1 && cd->nmcd.dwItemSpec == 1 ? RGB(255, 0, 0) : RGB(0, 0, 0);
            *pResult = CDRF_DODEFAULT;
            break;
        default: *pResult = CDRF_DODEFAULT;
        }
    }
    DECLARE_MESSAGE_MAP()
};

// The notification goes to the parent first; CParentWnd passes it to CWnd::OnNotify, which
// reflects it to this map.
BEGIN_MESSAGE_MAP(CColouredList, CListCtrl)
    ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CColouredList::OnCustomDraw)
END_MESSAGE_MAP()

int CALLBACK_Compare(LPARAM a, LPARAM b, LPARAM dir) { return static_cast<int>((a - b) * dir); }

TEST(ListControls, ReportViewItemsStateSortingEditingAndColours) {
    Env e;
    CColouredList list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_EDITLABELS, CRect(0, 0, 300, 200),
                            &e.parent, 20));
    list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES);
    EXPECT_EQ(0, list.InsertColumn(0, "Source subsystem", LVCFMT_LEFT, 150));
    EXPECT_EQ(1, list.InsertColumn(1, "Target value", LVCFMT_RIGHT, 80));
    EXPECT_EQ(2, list.GetHeaderCtrl()->GetItemCount());
    // Inserting at index 0 each time gives the reverse order the program relies on.
    for (int i = 0; i < 3; ++i) {
        CString s;
        s.Format("item %d", i);
        // Each new row pushes the earlier ones down, so the rows end as item 2, item 1, item 0,
        // with item data 2, 1, 0.
        list.InsertItem(0, s);
        list.SetItemText(0, 1, "1.0");
        list.SetItemData(0, static_cast<DWORD_PTR>(i));
    }
    EXPECT_EQ(CString("item 2"), list.GetItemText(0, 0));
    EXPECT_EQ(CString("1.0"), list.GetItemText(2, 1));
    // A column that does not exist reads as empty text.
    EXPECT_EQ(CString(""), list.GetItemText(2, 5));
    EXPECT_FALSE(list.GetCheck(0));
    // LVFI_PARAM searches the item data and not the text; the value 1 sits in row 1.
    LVFINDINFO fi{LVFI_PARAM, nullptr, 1, {0, 0}, 0};
    EXPECT_EQ(1, list.FindItem(&fi));

    e.parent.log.clear();
    list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The mask names the selection alone, so the focus stays on row 1. That row goes from 4099 to
    // 4097 (focus and unchecked box), and row 2 from 4096 to 4098.
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);  // single selection moves
    EXPECT_EQ(1u, list.GetSelectedCount());
    POSITION pos = list.GetFirstSelectedItemPosition();
    EXPECT_EQ(2, list.GetNextSelectedItem(pos));
    // Fetching the last selected item sets the position to null, which is how a loop over the
    // selection ends.
    EXPECT_EQ(nullptr, pos);
    EXPECT_EQ(1, list.GetNextItem(-1, LVNI_FOCUSED));
    // Each state change: LVN_ITEMCHANGING (-100), then LVN_ITEMCHANGED (-101).
    const std::vector<std::string> expected = {"notify 20:-100", "notify 20:-101 item 1 4096->4099", "notify 20:-100",
                                               "notify 20:-101 item 1 4099->4097", "notify 20:-100",
                                               "notify 20:-101 item 2 4096->4098"};
    EXPECT_EQ(expected, e.parent.log);
    // A parent that answers LVN_ITEMCHANGING with TRUE keeps the state.
    e.parent.answer = TRUE;
    // The check mark is part of the item state, so it passes through LVN_ITEMCHANGING and can be
    // refused like a selection.
    list.SetCheck(0, TRUE);
    EXPECT_FALSE(list.GetCheck(0));
    e.parent.answer = FALSE;
    EXPECT_TRUE(AfxUserCheck(&list, 0, TRUE));
    EXPECT_TRUE(list.GetCheck(0));

    // The compare function receives the items' data, not their row numbers, and the last argument
    // as its direction: 1 sorts ascending, -1 descending. Text and data move together.
    list.SortItems(CALLBACK_Compare, 1);
    EXPECT_EQ(0u, list.GetItemData(0));
    EXPECT_EQ(CString("item 0"), list.GetItemText(0, 0));
    list.SortItems(CALLBACK_Compare, static_cast<DWORD_PTR>(-1));
    EXPECT_EQ(2u, list.GetItemData(0));

    // Hit tests: header 20 px, rows 17 px.
    UINT flags = 0;
    // y is 42, and the second row covers 37 to 53, so the hit is row 1; x = 100 lies within the
    // first column, which is 150 wide.
    EXPECT_EQ(1, list.HitTest(CPoint(100, 20 + 17 + 5), &flags));
    EXPECT_EQ(static_cast<UINT>(LVHT_ONITEMLABEL), flags);
    LVHITTESTINFO hit{};
    hit.pt = CPoint(160, 20 + 5);
    // x = 160 is past the first column's 150 pixels, so the hit falls in column 1 of row 0.
    EXPECT_EQ(0, list.SubItemHitTest(&hit));
    EXPECT_EQ(1, hit.iSubItem);

    // Label editing: the parent accepts the new text by answering TRUE.
    CEdit* pEdit = list.EditLabel(0);
    ASSERT_NE(nullptr, pEdit);
    EXPECT_EQ(pEdit, list.GetEditControl());
    // Set after editing has begun, because TRUE in answer to the begin notification would forbid
    // it; at the end of editing TRUE accepts the new text.
    e.parent.answer = TRUE;
    EXPECT_TRUE(kv_ui::ListEndLabelEdit(&list, "renamed"));
    e.parent.answer = FALSE;
    EXPECT_EQ(CString("renamed"), list.GetItemText(0, 0));
    EXPECT_EQ(nullptr, list.GetEditControl());
    list.EditLabel(1);
    list.CancelEditLabel();
    EXPECT_NE(CString("renamed"), list.GetItemText(1, 0));

    COLORREF text = 0, bk = 0;
    // Reports the colours that OnCustomDraw gives for a cell, here row 1 and column 1, the red
    // one.
    kv_ui::ListItemColors(&list, 1, 1, text, bk);
    EXPECT_EQ(RGB(255, 0, 0), text);
    kv_ui::ListItemColors(&list, 1, 0, text, bk);
    EXPECT_EQ(RGB(0, 0, 0), text);

    e.parent.log.clear();
    EXPECT_TRUE(kv_ui::ListColumnClick(&list, 1));
    list.DeleteAllItems();
    EXPECT_EQ(0, list.GetItemCount());
    // Just the first entry is compared, since deleting the items may log more after the column
    // click (-108).
    EXPECT_EQ(std::string("notify 20:-108"), e.parent.log.at(0));
}

// The keys of a list: LVN_KEYDOWN, then the navigation keys move the focused and selected item
// (with LVN_ITEMCHANGED, as a click does) and stop at the ends.
TEST(ListControls, NavigationKeysMoveTheSelection) {
    Env e;
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, CRect(0, 0, 300, 200), &e.parent, 21));
    list.InsertColumn(0, "No.", LVCFMT_RIGHT, 40);
    for (int i = 0; i < 5; ++i) list.InsertItem(i, "row");
    struct Case {
        UINT key;
        int expected;
    };
    // The first Down selects row 0 because nothing is focused yet. Down on row 4 and Up on row 0
    // stay where they are.
    const Case cases[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 4}, {VK_DOWN, 4}, {VK_UP, 3}, {VK_HOME, 0}, {VK_UP, 0}};
    for (const Case& c : cases) {
        // Cleared for each key, so that the front entry belongs to this key press: LVN_KEYDOWN
        // (-155) has to come before any item change.
        e.parent.log.clear();
        list.SendMessage(WM_KEYDOWN, c.key, 1);
        EXPECT_EQ(c.expected, list.GetNextItem(-1, LVNI_FOCUSED)) << c.key;
        EXPECT_EQ(c.expected, list.GetNextItem(-1, LVNI_SELECTED)) << c.key;
        EXPECT_EQ(1u, list.GetSelectedCount()) << c.key;
        ASSERT_FALSE(e.parent.log.empty());
        EXPECT_EQ("notify 21:-155", e.parent.log.front()) << c.key;
    }
    // Another key only tells the parent.
    e.parent.log.clear();
    list.SendMessage(WM_KEYDOWN, 'C', 1);
    EXPECT_EQ(std::vector<std::string>{"notify 21:-155"}, e.parent.log);
    EXPECT_EQ(0, list.GetNextItem(-1, LVNI_SELECTED));
}

TEST(TreeControls, ItemsExpandSelectChecksDeleteAndHitTest) {
    Env e;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_CHECKBOXES,
                            CRect(0, 0, 200, 300), &e.parent, 30));
    HTREEITEM root = tree.InsertItem("Model", 3, 3);
    HTREEITEM a = tree.InsertItem("A", root);
    HTREEITEM b = tree.InsertItem("B", root);
    // TVI_FIRST puts C ahead of A and B, so the children run C, A, B.
    HTREEITEM c = tree.InsertItem("C", root, TVI_FIRST);
    tree.SetItemData(b, 77);
    EXPECT_EQ(c, tree.GetChildItem(root));
    EXPECT_EQ(a, tree.GetNextSiblingItem(c));
    EXPECT_EQ(root, tree.GetParentItem(b));
    EXPECT_EQ(77u, tree.GetItemData(b));
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_EQ(4u, tree.GetCount());
    // Collapsed: only the root is visible; expanding shows the children in order.
    EXPECT_EQ(nullptr, tree.GetNextVisibleItem(root));
    tree.Expand(root, TVE_EXPAND);
    EXPECT_EQ(c, tree.GetNextVisibleItem(root));
    // The root is expanded, so the last visible row is its last child, B.
    EXPECT_EQ(b, tree.GetLastVisibleItem());

    e.parent.log.clear();
    EXPECT_TRUE(tree.SelectItem(a));
    EXPECT_EQ(a, tree.GetSelectedItem());
    EXPECT_TRUE(tree.GetItemState(a, TVIS_SELECTED));
    EXPECT_EQ((std::vector<std::string>{"notify 30:-401", "notify 30:-402"}), e.parent.log);
    // The parent can refuse a selection change.
    e.parent.answer = TRUE;
    // With TRUE as the answer to the "changing" notification (-401), SelectItem fails and A stays
    // selected.
    EXPECT_FALSE(tree.SelectItem(b));
    EXPECT_EQ(a, tree.GetSelectedItem());
    e.parent.answer = FALSE;

    EXPECT_FALSE(tree.GetCheck(a));
    // Checks the box as the user would.
    EXPECT_TRUE(kv_ui::TreeUserCheck(&tree, a, true));
    EXPECT_TRUE(tree.GetCheck(a));
    // Switching the check boxes off and on resets them.
    tree.ModifyStyle(TVS_CHECKBOXES, 0);
    tree.ModifyStyle(0, TVS_CHECKBOXES);
    EXPECT_FALSE(tree.GetCheck(a));

    // Rows of 16 px from the top; the root's children are indented.
    UINT flags = 0;
    // y = 20 falls in the second row, 16 to 31, which is C, the first child. In the next check y =
    // 160 lies below the tree's four rows.
    EXPECT_EQ(c, tree.HitTest(CPoint(60, 16 + 4), &flags));
    EXPECT_EQ(static_cast<UINT>(TVHT_ONITEMLABEL), flags);
    EXPECT_EQ(nullptr, tree.HitTest(CPoint(60, 16 * 10), &flags));

    // Deleting the selected item moves the selection to its next sibling.
    e.parent.log.clear();
    EXPECT_TRUE(tree.DeleteItem(a));
    EXPECT_EQ(b, tree.GetSelectedItem());
    // The deletion is reported first (-409), then the move to B as an ordinary selection change
    // (-401, -402). The parent's answer was set back to FALSE above, so the move is not refused.
    EXPECT_EQ((std::vector<std::string>{"notify 30:-409", "notify 30:-401", "notify 30:-402"}), e.parent.log);
    // A double click expands unless the parent answers non-zero.
    tree.Expand(root, TVE_COLLAPSE);
    e.parent.answer = 1;
    kv_ui::TreeUserDoubleClick(&tree, root);
    EXPECT_FALSE(tree.GetItemState(root, TVIS_EXPANDED));
    e.parent.answer = 0;
    kv_ui::TreeUserDoubleClick(&tree, root);
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED));

    CEdit* edit = tree.EditLabel(c);
    ASSERT_NE(nullptr, edit);
    // Zero was the answer while EditLabel started the edit, which let it begin; non-zero now
    // accepts the new label.
    e.parent.answer = 1;
    kv_ui::TreeEndLabelEdit(&tree, "C2");
    EXPECT_EQ(CString("C2"), tree.GetItemText(c));
    e.parent.answer = 0;
    EXPECT_TRUE(tree.DeleteAllItems());
    EXPECT_EQ(0u, tree.GetCount());
    EXPECT_EQ(nullptr, tree.GetSelectedItem());
}

TEST(CommonControls, TabProgressSliderSpin) {
    Env e;
    CTabCtrl tab;
    ASSERT_TRUE(tab.Create(WS_CHILD | WS_VISIBLE, kRc, &e.parent, 40));
    tab.InsertItem(0, "One");
    tab.InsertItem(1, "Two");
    // The first tab inserted becomes the current one without a call to SetCurSel.
    EXPECT_EQ(0, tab.GetCurSel());
    e.parent.log.clear();
    EXPECT_TRUE(AfxUserSelect(&tab, 1));
    EXPECT_EQ(1, tab.GetCurSel());
    EXPECT_EQ((std::vector<std::string>{"notify 40:-552", "notify 40:-551"}), e.parent.log);

    CProgressCtrl progress;
    ASSERT_TRUE(progress.Create(WS_CHILD | WS_VISIBLE, kRc, &e.parent, 41));
    // The low word holds the minimum and the high word the maximum: 0x0064 is 100.
    progress.SendMessage(PBM_SETRANGE, 0, 0x00640000);  // 0-100 packed as the program sends it
    int lo = -1, hi = -1;
    progress.GetRange(lo, hi);
    EXPECT_EQ(0, lo);
    EXPECT_EQ(100, hi);
    progress.SetPos(150);
    EXPECT_EQ(100, progress.GetPos());
    progress.SetPos(95);
    progress.SetStep(10);
    // StepIt wraps where SetPos clamps: 95 + 10 = 105 passes the maximum of 100 and gives 5, while
    // SetPos(150) stopped at 100.
    progress.StepIt();
    EXPECT_EQ(5, progress.GetPos());

    CSliderCtrl slider;
    ASSERT_TRUE(slider.Create(WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS, kRc, &e.parent, 42));
    slider.SetRange(0, 800);
    slider.SetTicFreq(200);
    slider.SetPageSize(100);
    slider.SetSelection(200, 600);
    int s0, s1;
    slider.GetSelection(s0, s1);
    EXPECT_EQ(200, s0);
    EXPECT_EQ(600, s1);
    // A tick every 200 from 0 to 800, both ends included: 0, 200, 400, 600, 800.
    EXPECT_EQ(5u, slider.GetNumTics());
    e.parent.log.clear();
    EXPECT_TRUE(AfxUserSelect(&slider, 400));
    EXPECT_EQ(400, slider.GetPos());
    // The thumb's final position (code 4, with 400), then the end of tracking (code 8, with no
    // position).
    EXPECT_EQ((std::vector<std::string>{"hscroll 4 400 42", "hscroll 8 0 42"}), e.parent.log);

    CEdit buddy;
    ASSERT_TRUE(buddy.Create(WS_CHILD | WS_VISIBLE, kRc, &e.parent, 43));
    CSpinButtonCtrl spin;
    ASSERT_TRUE(spin.Create(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT, kRc, &e.parent, 44));
    int l = 0, u = 0;
    // A new spin control has its default range reversed, 100 down to 0, so the program has to set
    // a range before counting upwards.
    spin.GetRange(l, u);
    EXPECT_EQ(100, l);
    EXPECT_EQ(0, u);
    // With UDS_SETBUDDYINT the position is written into the buddy as text, so the buddy must be
    // known before SetPos for "3" to appear there.
    spin.SetBuddy(&buddy);
    spin.SetRange(0, 10);
    spin.SetPos(3);
    CString t;
    buddy.GetWindowText(t);
    EXPECT_EQ(CString("3"), t);
    e.parent.log.clear();
    EXPECT_TRUE(kv_ui::SpinUserClick(&spin, 1));
    EXPECT_EQ(4, spin.GetPos());
    // The control asks with UDN_DELTAPOS (-722) before it moves, and a non-zero answer leaves the
    // position at 4.
    e.parent.answer = 1;  // UDN_DELTAPOS refused
    kv_ui::SpinUserClick(&spin, 1);
    EXPECT_EQ(4, spin.GetPos());
    EXPECT_EQ(std::string("notify 44:-722"), e.parent.log.at(0));
}

// A popup's state carries its item count in the high byte, where MF_SEPARATOR lies: a popup of
// eight items is not a separator.
TEST(Resources, APopupOfEightItemsIsNoSeparator) {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    CMenu sub;
    ASSERT_TRUE(sub.CreatePopupMenu());
    // Eight is the count that matters: in the high byte it gives 0x0800, the value of
    // MF_SEPARATOR. Seven items would give 0x0700, without that bit.
    for (UINT i = 0; i < 8; ++i) sub.AppendMenu(MF_STRING, 3000 + i, "Item");
    // Detach hands the popup to menu; otherwise sub's destructor would destroy a menu that is
    // still in use.
    menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sub.Detach()), "Eight");
    menu.AppendMenu(MF_SEPARATOR);
    menu.AppendMenu(MF_STRING, 3100, "Plain");
    ASSERT_TRUE(menu.GetMenuState(0, MF_BYPOSITION) & MF_SEPARATOR);  // the count's bit
    EXPECT_FALSE(IsMenuSeparator(menu, 0));
    EXPECT_TRUE(IsMenuSeparator(menu, 1));
    EXPECT_FALSE(IsMenuSeparator(menu, 2));
    // For a missing item GetMenuState answers -1, in which the separator bit is set as well, so
    // the index has to be ruled out first.
    EXPECT_FALSE(IsMenuSeparator(menu, 3));  // no item
}

TEST(Resources, MenusAcceleratorsPicturesAndPopupMenus) {
    SampleResources res;
    Env e;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_POPUP));
    CMenu* popup = menu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup);
    EXPECT_EQ(4, popup->GetMenuItemCount());
    EXPECT_EQ(static_cast<UINT>(ID_EDIT_COPY), popup->GetMenuItemID(0));
    EXPECT_EQ(0u, popup->GetMenuItemID(2));                      // separator
    EXPECT_EQ(static_cast<UINT>(-1), popup->GetMenuItemID(3));   // popup
    EXPECT_TRUE(popup->GetMenuState(ID_EDIT_CUT, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(popup->GetMenuState(ID_VIEW_A, MF_BYCOMMAND) & MF_CHECKED);
    CString s;
    popup->GetMenuString(0, s, MF_BYPOSITION);
    EXPECT_EQ(CString("&Copy\tCtrl+C"), s);
    // Items added and inserted before a command, as the context menus do.
    popup->AppendMenu(MF_SEPARATOR);
    popup->AppendMenu(MF_STRING, 2131, "Extra");
    popup->InsertMenu(ID_VIEW_B, MF_BYCOMMAND, 2656, "Debug");
    // The separator and "Extra" raise the count from 4 to 6. "Debug" is not among them: lookup by
    // command also searches nested popups, so it went in before ID_VIEW_B in the popup at index 3,
    // which now has three items.
    EXPECT_EQ(6, popup->GetMenuItemCount());
    EXPECT_EQ(3, popup->GetSubMenu(3)->GetMenuItemCount());

    // The owner's update handlers decide through WM_INITMENUPOPUP; the choice is posted.
    class COwner : public CWnd {};
    // The host's answer is set before the call, because TrackPopupMenu takes the choice from it.
    e.host.AnswerPopupMenu(2131);
    EXPECT_TRUE(popup->TrackPopupMenu(TPM_RIGHTBUTTON, 100, 100, &e.parent));
    e.parent.log.clear();
    e.host.AnswerPopupMenu(ID_EDIT_COPY);
    // With TPM_RETURNCMD the result is the chosen command itself rather than plain success.
    EXPECT_EQ(static_cast<BOOL>(ID_EDIT_COPY), popup->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &e.parent));

    // CCmdUI on a menu item.
    CCmdUI ui;
    ui.m_pMenu = popup;
    // The update object addresses the item by position: index 1 is Cut, which was loaded grayed.
    ui.m_nIndex = 1;
    ui.m_nID = ID_EDIT_CUT;
    ui.Enable(TRUE);
    ui.SetCheck(1);
    ui.SetText("Cut!");
    // The mask leaves just the two flags of interest: Enable removed the gray, and SetCheck added
    // the mark.
    EXPECT_EQ(static_cast<UINT>(MF_CHECKED), popup->GetMenuState(1, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED));
    popup->GetMenuString(ID_EDIT_CUT, s, MF_BYCOMMAND);
    EXPECT_EQ(CString("Cut!"), s);

    HACCEL acc = LoadAccelerators(IDR_ACCEL);
    ASSERT_NE(nullptr, acc);
    ACCEL entries[4];
    ASSERT_EQ(4, CopyAcceleratorTable(acc, entries, 4));
    EXPECT_EQ(static_cast<BYTE>(FVIRTKEY | FCONTROL | FNOINVERT), entries[0].fVirt);
    EXPECT_EQ('X', entries[0].key);
    EXPECT_EQ(3, entries[2].key);  // "^C": control-C as a character
    EXPECT_EQ(VK_F5, entries[3].key);
    class CCmdSink : public CWnd {
    public:
        std::vector<UINT> cmds;
        // Records the command and reports it as handled, without passing it on to CWnd.
        BOOL OnCommand(WPARAM w, LPARAM) override {
            cmds.push_back(LOWORD(w));
            return TRUE;
        }
    } sink;
    ASSERT_TRUE(sink.CreateEx(0, nullptr, "sink", WS_OVERLAPPED, kRc, nullptr, 0));
    MSG msg{sink.m_hWnd, WM_KEYDOWN, 'X', 0, 0, {0, 0}};
    EXPECT_FALSE(TranslateAccelerator(sink.m_hWnd, acc, &msg));  // Ctrl is up
    // The translation looks at the key state and not at the message, so the same message now
    // matches Ctrl+X. The key is released again below so that later code does not find Ctrl held
    // down.
    AfxSetKeyState(VK_CONTROL, TRUE);
    EXPECT_TRUE(TranslateAccelerator(sink.m_hWnd, acc, &msg));
    AfxSetKeyState(VK_CONTROL, FALSE);
    // A single command, so the attempt without Ctrl sent nothing.
    EXPECT_EQ((std::vector<UINT>{ID_EDIT_CUT}), sink.cmds);
    DestroyAcceleratorTable(acc);

    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(IDB_STRIP));
    EXPECT_EQ(CSize(48, 16), strip.GetBitmapDimension());
    CImageList images;
    ASSERT_TRUE(images.Create(IDB_STRIP, 16, 1, RGB(0, 128, 128)));
    // The strip is 48 pixels wide and is cut into images of 16, which makes 3.
    EXPECT_EQ(3, images.GetImageCount());
    // Add returns the index of the new image, 3, directly behind the strip's images 0 to 2.
    EXPECT_EQ(3, images.Add(LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDI_SAMPLE))));
    kv_ui::ImageListImage img;
    ASSERT_TRUE(kv_ui::ImageOf(images, 2, img));
    // Image 2 starts at 2 * 16 = 32 in the strip; the picture itself is not copied out but named
    // by path and source rectangle.
    EXPECT_EQ(CRect(32, 0, 48, 16), img.rcSource);
    EXPECT_NE(-1, img.path.Find("strip.png"));
    EXPECT_NE(nullptr, LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(IDC_PEN)));
    EXPECT_EQ(nullptr, LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(4321)));
    EXPECT_TRUE(images.Remove(0));
    // Four images with the added icon, less the one removed.
    EXPECT_EQ(3, images.GetImageCount());
}

} // namespace
