// The element tree view base: one item per element with the element's name and kind, refreshes
// that never duplicate or remove items, deletion bottom-up with the top element kept, the
// selection in visible order and the document's modified flag after a rebuild.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/MElement.h"
#include "platform/ui/Document.h"
#include "platform/ui/TreeCtrl.h"
#include "support/ScriptedHost.h"
#include "views/ElementTreeView.h"

namespace {

// An element whose parent refuses to give up its children.
class CStickyElement : public CMElement {
public:
    using CMElement::CMElement;
    BOOL RemoveChild(CMElement*, BOOL) override { return FALSE; }
};

// root (0)
//   a (5)
//     a1 (7)
//     a2 (8)
//   b (9)
//   s (10, refuses removals)
//     s1 (11)
class ElementTreeViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.CreateEx(0, WC_DIALOG, "frame", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr));
        view = new CMElementTreeView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &frame, 1, nullptr));
        doc.m_bAutoDelete = FALSE;
        doc.AddView(view);
        root = new CMElement("root", nullptr, 0);
        a = Add("a", root, 5);
        a1 = Add("a1", a, 7);
        a2 = Add("a2", a, 8);
        b = Add("b", root, 9);
        s = new CStickyElement("s", root, 10);
        root->AddChild(s);
        s1 = Add("s1", s, 11);
        view->OnInitialUpdate();
        Build();
    }
    void TearDown() override {
        doc.RemoveView(view);
        frame.DestroyWindow();
        root->ExternalRelease();
    }
    static CMElement* Add(const char* name, CMElement* parent, int kind) {
        auto* p = new CMElement(name, parent, kind);
        parent->AddChild(p);
        return p;
    }
    void Build() {
        view->GetItemTable().InsertItem(root, nullptr, TRUE);
        for (int i = 0; i < root->GetChildCount(); ++i) view->InsertElement(root->GetChild(i), 0);
    }
    // The tree as "name:image" in visible order of every item, children indented by "-".
    std::string Shape() {
        std::string text;
        CTreeCtrl& tree = view->GetTreeCtrl();
        std::function<void(HTREEITEM, int)> walk = [&](HTREEITEM h, int depth) {
            for (; h; h = tree.GetNextSiblingItem(h)) {
                int image = -1, selected = -1;
                tree.GetItemImage(h, image, selected);
                if (!text.empty()) text += " ";
                text += std::string(static_cast<std::size_t>(depth), '-') + tree.GetItemText(h).str() + ":" + std::to_string(image);
                if (image != selected) text += "!";
                walk(tree.GetChildItem(h), depth + 1);
            }
        };
        walk(tree.GetRootItem(), 0);
        return text;
    }
    HTREEITEM Item(CMElement* p) { return view->GetElementItem(p); }

    CWnd frame;
    CDocument doc;
    CMElementTreeView* view = nullptr;
    CMElement *root = nullptr, *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr, *s = nullptr, *s1 = nullptr;
};

TEST_F(ElementTreeViewTest, ItemsFollowTheElementsAndAreNeverDuplicated) {
    const std::string built = "root:0 -a:5 --a1:7 --a2:8 -b:9 -s:10 --s1:11";
    EXPECT_EQ(Shape(), built);
    EXPECT_EQ(view->GetItemTable().GetCount(), 7);
    EXPECT_EQ(view->GetTopElement(), root);

    // A second insertion refreshes the name and image of the item in place.
    a->SetName("A");
    a->SetID(6);
    EXPECT_TRUE(view->InsertElement(a, 1));
    EXPECT_EQ(Shape(), "root:0 -A:6 --a1:7 --a2:8 -b:9 -s:10 --s1:11");
    EXPECT_EQ(view->GetItemTable().GetCount(), 7);

    // New children come below the older ones; removed children keep their items until asked.
    CMElement* a0 = new CMElement("a0", a, 12);
    a->GetChildList().InsertAt(0, a0);
    a0->SetParent(a);
    view->InsertElement(a, 1);
    EXPECT_EQ(Shape(), "root:0 -A:6 --a1:7 --a2:8 --a0:12 -b:9 -s:10 --s1:11");

    // A child of an element without an item gets none.
    view->RemoveElementItems(b);
    CMElement* b1 = Add("b1", b, 13);
    EXPECT_TRUE(view->InsertElement(b1, 1));
    EXPECT_EQ(view->GetElementItem(b1), nullptr);
    EXPECT_EQ(view->GetElementItem(b), nullptr);
    EXPECT_NE(view->GetElementItem(a0), nullptr);
}

TEST_F(ElementTreeViewTest, DeletionGoesBottomUpAndKeepsTheTopElement) {
    EXPECT_FALSE(view->DeleteElement(root));
    EXPECT_EQ(view->GetItemTable().GetCount(), 7);

    // A refusing parent leaves the element attached but its items gone.
    EXPECT_FALSE(view->DeleteElement(s1));
    EXPECT_EQ(s1->GetParent(), s);
    EXPECT_EQ(Item(s1), nullptr);

    doc.SetModifiedFlag(FALSE);
    a->ExternalAddRef();   // to see that the release happened
    EXPECT_TRUE(view->DeleteElement(a));
    EXPECT_EQ(root->GetChildList().FindIndex(a), -1);
    EXPECT_EQ(Item(a1), nullptr);
    EXPECT_EQ(view->GetItemTable().GetCount(), 3);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view->GetCurrentElement(), root);
    a->ExternalRelease();

    // A list is deleted from the last to the first and stops at the first refusal.
    CMElement* c = Add("c", root, 14);
    view->InsertElement(c, 1);
    view->InsertElement(s, 1);
    CMElementList list;
    list.Add(b);
    list.Add(s1);
    list.Add(c);
    EXPECT_FALSE(view->DeleteElements(list));
    EXPECT_EQ(root->GetChildList().FindIndex(c), -1);
    EXPECT_NE(root->GetChildList().FindIndex(b), -1);
}

TEST_F(ElementTreeViewTest, SelectionSkipsCollapsedBranchesAndClearingEmptiesEverything) {
    CTreeCtrl& tree = view->GetTreeCtrl();
    tree.Expand(Item(root), TVE_EXPAND);
    tree.Expand(Item(a), TVE_EXPAND);
    EXPECT_TRUE(view->SelectElement(b));
    EXPECT_EQ(view->GetCurrentElement(), b);
    tree.SetItemState(Item(a1), TVIS_SELECTED, TVIS_SELECTED);
    tree.SetItemState(Item(s1), TVIS_SELECTED, TVIS_SELECTED);  // inside collapsed s
    CMElementList list;
    view->GetSelectedElements(list);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0), a1);
    EXPECT_EQ(list.GetAt(1), b);
    EXPECT_EQ(view->GetSelectedElement(), a1);
    CMElement* loose = new CMElement("loose", nullptr, 1);
    EXPECT_FALSE(view->SelectElement(loose));
    EXPECT_FALSE(view->ExpandElement(loose));
    EXPECT_EQ(view->GetCurrentElement(), b);
    loose->ExternalRelease();

    view->ClearTree();
    EXPECT_EQ(view->GetItemTable().GetCount(), 0);
    EXPECT_EQ(view->GetCurrentElement(), nullptr);
    EXPECT_EQ(tree.GetCount(), 0u);
    // Nothing selected and nothing in the table: a right click or a key leaves it null.
    view->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 5));
    view->SendMessage(WM_KEYUP, VK_DOWN, 0);
    EXPECT_EQ(view->GetCurrentElement(), nullptr);
    // The root is attached again and the tree rebuilt.
    view->GetItemTable().AttachRoot(&tree);
    Build();
    EXPECT_EQ(view->GetItemTable().GetCount(), 7);
}

TEST_F(ElementTreeViewTest, ARebuildEndsWithTheOutermostModifiedFlag) {
    doc.SetModifiedFlag(TRUE);
    view->InsertElement(a, 0);
    EXPECT_FALSE(doc.IsModified());
    view->InsertElement(a, 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(view->InsertChildren(a), 2);
    EXPECT_EQ(view->InsertChildren(b), 0);
}

}  // namespace
