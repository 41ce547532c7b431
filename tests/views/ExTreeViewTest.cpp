// The tree view base: the selection of several items by Ctrl- and Shift-clicks, right clicks and
// the arrow keys, and the drag of items, which the base refuses and a subclass may allow.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/UiHost.h"
#include "platform/ui/WndCore.h"
#include "support/ScriptedHost.h"
#include "views/ExTreeView.h"

namespace {

// A tree in a window:
//   A
//     A1
//     A2
//   B
//   C
//     C1
//   D
//   E
// with A and C expanded (rows of 16 pixels: A A1 A2 B C C1 D E).
class ExTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.CreateEx(0, WC_DIALOG, "frame", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr));
        view = MakeView();
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &frame, 1, nullptr));
        CTreeCtrl& tree = view->GetTreeCtrl();
        for (const char* name : {"A", "B", "C", "D", "E"}) items[name] = tree.InsertItem(name);
        items["A1"] = tree.InsertItem("A1", items["A"]);
        items["A2"] = tree.InsertItem("A2", items["A"]);
        items["C1"] = tree.InsertItem("C1", items["C"]);
        tree.Expand(items["A"], TVE_EXPAND);
        tree.Expand(items["C"], TVE_EXPAND);
        for (auto& [name, h] : items) names[h] = name;
    }
    void TearDown() override {
        AfxSetKeyState(VK_SHIFT, FALSE);
        AfxSetKeyState(VK_CONTROL, FALSE);
        frame.DestroyWindow();
    }
    virtual CExTreeView* MakeView() { return new CExTreeView; }

    // The centre of an item's row.
    CPoint At(const char* name) {
        CRect rc;
        view->GetTreeCtrl().GetItemRect(items[name], &rc, TRUE);
        return rc.CenterPoint();
    }
    void Press(UINT message, const char* name, UINT flags) {
        const CPoint pt = At(name);
        view->SendMessage(message, flags, MAKELPARAM(pt.x, pt.y));
    }
    void Click(const char* name, UINT flags = 0) { Press(WM_LBUTTONDOWN, name, flags | MK_LBUTTON); }
    void Key(UINT key, bool shift = false) {
        AfxSetKeyState(VK_SHIFT, shift);
        view->SendMessage(WM_KEYDOWN, key, 0);
        AfxSetKeyState(VK_SHIFT, FALSE);
    }
    // The selected items in visible order, with the caret marked by "^".
    std::string Selection() {
        std::string text;
        for (HTREEITEM h = view->GetFirstSelectedItem(); h; h = view->GetNextSelectedItem(h)) {
            if (!text.empty()) text += " ";
            text += names[h];
            if (h == view->GetCaretItem()) text += "^";
        }
        return text;
    }

    CWnd frame;
    CExTreeView* view = nullptr;   // deleted with its window
    std::map<std::string, HTREEITEM> items;
    std::map<HTREEITEM, std::string> names;
};

TEST_F(ExTreeViewTest, CtrlAndShiftClicksSelectAcrossSiblingsAndLevels) {
    struct Step {
        const char* item;
        UINT flags;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        const char* selection;
    } cases[] = {
        {"a plain click makes the caret", {{"B", 0}}, "B^"},
        {"Ctrl-clicks add items of any level", {{"B", 0}, {"A1", MK_CONTROL}, {"D", MK_CONTROL}}, "A1 B^ D"},
        {"a Ctrl-click on a selected item drops it", {{"B", 0}, {"D", MK_CONTROL}, {"D", MK_CONTROL}}, "B^"},
        {"a Ctrl-click on the caret leaves no caret", {{"B", 0}, {"D", MK_CONTROL}, {"B", MK_CONTROL}}, "D"},
        {"Shift selects the siblings from the anchor on", {{"A", 0}, {"D", MK_SHIFT}}, "A B C D^"},
        {"Shift upwards", {{"D", 0}, {"B", MK_SHIFT}}, "B^ C D"},
        {"a second Shift-click keeps the anchor", {{"B", 0}, {"E", MK_SHIFT}, {"C", MK_SHIFT}}, "B C^"},
        {"Shift to another level selects the anchor's following siblings",
         {{"B", 0}, {"C1", MK_SHIFT}},
         "B C C1^ D E"},
        {"Shift among children", {{"A1", 0}, {"A2", MK_SHIFT}}, "A1 A2^"},
        {"Shift on the anchor itself", {{"B", 0}, {"B", MK_SHIFT}}, "B^"},
        {"a plain click starts anew", {{"A", 0}, {"D", MK_SHIFT}, {"C1", 0}}, "C1^"},
        {"a Ctrl-click closes the anchor: Shift starts again from the caret",
         {{"A", 0}, {"C", MK_SHIFT}, {"E", MK_CONTROL}, {"B", MK_SHIFT}},
         "B^ C"},
        {"Shift without caret or anchor is a plain click", {{"B", MK_CONTROL}, {"B", MK_CONTROL}, {"E", MK_SHIFT}}, "E^"},
    };
    for (const Case& c : cases) {
        view->ClearSelection();
        view->GetTreeCtrl().Select(nullptr, TVGN_CARET);
        Click("E", 0);  // closes any anchor
        view->ClearSelection();
        view->GetTreeCtrl().Select(nullptr, TVGN_CARET);
        for (const Step& s : c.steps) Click(s.item, s.flags);
        EXPECT_EQ(Selection(), c.selection) << c.what;
    }
}

TEST_F(ExTreeViewTest, RightClicksAndKeysStartAnewOrExtend) {
    Click("A1");
    Click("D", MK_CONTROL);
    Press(WM_RBUTTONDOWN, "C", MK_RBUTTON);
    EXPECT_EQ(Selection(), "C^");
    EXPECT_EQ(view->GetLastClickedItem(), items["C"]);
    EXPECT_EQ(view->GetAnchorItem(), nullptr);

    // Shift+Down grows the selection from the caret, Shift+Up back shrinks it.
    Key(VK_DOWN, true);
    Key(VK_DOWN, true);
    EXPECT_EQ(Selection(), "C C1 D^");
    Key(VK_UP, true);
    EXPECT_EQ(Selection(), "C C1^");
    // An arrow without Shift starts anew from the caret; the control moves the caret.
    Key(VK_DOWN);
    EXPECT_EQ(Selection(), "D^");
    EXPECT_EQ(view->GetAnchorItem(), items["C1"]);
    Key(VK_UP, true);
    EXPECT_EQ(Selection(), "C1^ D");
    // Space clears the selection; the caret stays.
    Click("B", MK_CONTROL);
    Key(VK_SPACE);
    EXPECT_EQ(Selection(), "");
    EXPECT_EQ(view->GetCaretItem(), items["C1"]);

    // Clearing everything forgets the clicked item.
    EXPECT_TRUE(view->DeleteAllItems());
    EXPECT_EQ(view->GetLastClickedItem(), nullptr);
    EXPECT_EQ(view->GetFirstSelectedItem(), nullptr);
}

// Label editing: Enter reaches the label's edit before anything else can take it.
TEST_F(ExTreeViewTest, EnterEndsTheLabelEdit) {
    view->ModifyStyle(0, TVS_EDITLABELS);
    CEdit* edit = view->GetTreeCtrl().EditLabel(items["B"]);
    ASSERT_NE(edit, nullptr);
    MSG msg{};
    msg.hwnd = edit->GetSafeHwnd();
    msg.message = WM_KEYDOWN;
    msg.wParam = VK_RETURN;
    EXPECT_TRUE(view->PreTranslateMessage(&msg));
    msg.wParam = 'X';
    EXPECT_FALSE(view->PreTranslateMessage(&msg));
}

TEST_F(ExTreeViewTest, TheBaseDragsNothing) {
    NMTREEVIEW nm{};
    nm.hdr.hwndFrom = view->GetSafeHwnd();
    nm.hdr.idFrom = 1;
    nm.hdr.code = TVN_BEGINDRAG;
    nm.itemNew.hItem = items["B"];
    frame.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&nm));
    EXPECT_FALSE(view->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

// A tree that lets top-level items be dragged onto other top-level items.
class CDragTreeView : public CExTreeView {
public:
    BOOL CanDrag(HTREEITEM hItem) override { return GetTreeCtrl().GetParentItem(hItem) == nullptr; }
    BOOL CanDrop(HTREEITEM hDragged, HTREEITEM hTarget) override {
        return hTarget && hTarget != hDragged && GetTreeCtrl().GetParentItem(hTarget) == nullptr;
    }
    void OnDropItem(HTREEITEM hNew, HTREEITEM hDragged) override {
        GetTreeCtrl().SetItemText(hNew, GetTreeCtrl().GetItemText(hDragged));
        drops++;
    }
    int drops = 0;
};

class DragTest : public ExTreeViewTest {
protected:
    CExTreeView* MakeView() override { return new CDragTreeView; }
    void Drag(const char* from, const char* to, UINT releaseFlags) {
        NMTREEVIEW nm{};
        nm.hdr.hwndFrom = view->GetSafeHwnd();
        nm.hdr.idFrom = 1;
        nm.hdr.code = TVN_BEGINDRAG;
        nm.itemNew.hItem = items[from];
        nm.ptDrag = At(from);
        frame.SendMessage(WM_NOTIFY, 1, reinterpret_cast<LPARAM>(&nm));
        ASSERT_TRUE(view->IsDragging());
        EXPECT_EQ(CWnd::GetCapture(), view);
        EXPECT_EQ(view->GetCaretItem(), items[from]);
        Press(WM_MOUSEMOVE, to, MK_LBUTTON);
        Press(WM_LBUTTONUP, to, releaseFlags);
        EXPECT_FALSE(view->IsDragging());
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
    }
    std::vector<std::string> Children(const char* parent) {
        std::vector<std::string> out;
        CTreeCtrl& tree = view->GetTreeCtrl();
        for (HTREEITEM h = tree.GetChildItem(items[parent]); h; h = tree.GetNextSiblingItem(h))
            out.push_back(tree.GetItemText(h).str());
        return out;
    }
};

TEST_F(DragTest, ADropMovesTheItemAndCtrlCopiesIt) {
    auto* tree = static_cast<CDragTreeView*>(view);
    Drag("D", "C", MK_CONTROL);  // a copy
    EXPECT_EQ(Children("C"), (std::vector<std::string>{"C1", "D"}));
    EXPECT_NE(view->GetTreeCtrl().GetItemText(items["D"]), "");
    Drag("B", "A", MK_CONTROL | MK_SHIFT);  // not exactly Ctrl: a move
    EXPECT_EQ(Children("A"), (std::vector<std::string>{"A1", "A2", "B"}));
    EXPECT_EQ(view->GetTreeCtrl().GetItemText(items["B"]), "");  // gone
    EXPECT_EQ(tree->drops, 2);
    // A drop where dropping is refused changes nothing.
    Drag("E", "A1", 0);
    EXPECT_EQ(tree->drops, 2);
    EXPECT_EQ(view->GetTreeCtrl().GetItemText(items["E"]), "E");
}

} // namespace
