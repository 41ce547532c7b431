#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AttrTestUtil.h"
#include "core/TreeNode.h"
#include "core/TvData.h"
#include "core/TvDataList.h"

using namespace attrtest;

// A node class of its own, to test searches and creation by class.
class CTestNode : public CTreeNode {
    DECLARE_SERIAL(CTestNode)
};
IMPLEMENT_SERIAL(CTestNode, CTreeNode, VERSIONABLE_SCHEMA | 1)

namespace {

std::vector<std::string> Keys(const CTreeNode* pNode) {
    std::vector<std::string> keys;
    for (int i = 0; i < pNode->GetChildCount(); i++) keys.push_back(pNode->GetChild(i)->GetKey().GetString());
    return keys;
}

std::vector<std::string> Keys(const CTreeNodeList& list) {
    std::vector<std::string> keys;
    for (int i = 0; i < list.GetCount(); i++) keys.push_back(list.GetAt(i)->GetKey().GetString());
    return keys;
}

}  // namespace

TEST(TreeNode, PathLookupCreatesOnce) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    EXPECT_EQ(root->GetNode("", TRUE, TRUE, nullptr), nullptr);
    EXPECT_EQ(root->GetNode("IMPORTED FILE\\UNKNOWN", TRUE, FALSE, nullptr), nullptr);
    EXPECT_EQ(root->GetChildCount(), 0);

    CTreeNode* unknown = root->GetNode("IMPORTED FILE\\UNKNOWN", TRUE, TRUE, nullptr);
    ASSERT_NE(unknown, nullptr);
    ASSERT_EQ(Keys(root.get()), std::vector<std::string>{"IMPORTED FILE"});
    CTreeNode* file = root->GetChild(0);
    EXPECT_EQ(file->GetValue(), "");
    EXPECT_EQ(unknown->GetKey(), "UNKNOWN");
    EXPECT_EQ(unknown->GetParent(), file);
    EXPECT_EQ(file->GetParent(), root.get());

    // The second lookup finds the same node and creates nothing.
    EXPECT_EQ(root->GetNode("IMPORTED FILE\\UNKNOWN", TRUE, TRUE, nullptr), unknown);
    EXPECT_EQ(root->GetChildCount(), 1);
    EXPECT_EQ(file->GetChildCount(), 1);

    EXPECT_EQ(root->GetNode("\\\\IMPORTED FILE\\UNKNOWN", TRUE, FALSE, nullptr), unknown);
    EXPECT_EQ(root->GetNode("IMPORTED FILE\\", TRUE, FALSE, nullptr), file);
    EXPECT_EQ(root->GetNode("IMPORTED FILE\\\\UNKNOWN", TRUE, FALSE, nullptr), file);
    EXPECT_EQ(root->GetNode("imported file\\unknown", TRUE, FALSE, nullptr), unknown);
    EXPECT_EQ(root->GetNode("imported file\\unknown", FALSE, FALSE, nullptr), nullptr);
    EXPECT_EQ(root->GetNode("IMPORTED FILE\\MISSING", FALSE, FALSE, nullptr), nullptr);
    EXPECT_EQ(file->GetChildCount(), 1);

    CTreeNode* typed = root->GetNode("A\\B", FALSE, TRUE, RUNTIME_CLASS(CTestNode));
    EXPECT_TRUE(typed->IsKindOf(RUNTIME_CLASS(CTestNode)));
    EXPECT_TRUE(typed->GetParent()->IsKindOf(RUNTIME_CLASS(CTestNode)));
}

TEST(TreeNode, SearchesAndAncestors) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    CTreeNode* a = root->AddChild("A", "1", nullptr);
    CTreeNode* x1 = a->AddChild("X", "deep", RUNTIME_CLASS(CTestNode));
    CTreeNode* b = root->AddChild("B", "2", nullptr);
    CTreeNode* x2 = b->AddChild("X", "other", nullptr);

    EXPECT_EQ(root->FindChild("X", FALSE, 0), nullptr);
    EXPECT_EQ(root->FindChild("X", FALSE, 1), x1);
    EXPECT_EQ(root->FindChild("x", TRUE, -1), x1);
    EXPECT_EQ(root->FindChild(RUNTIME_CLASS(CTestNode), -1), x1);
    EXPECT_EQ(root->FindChild(RUNTIME_CLASS(CTestNode), 0), nullptr);

    CTreeNodeList found;
    EXPECT_EQ(root->FindChildren("X", &found, FALSE, -1), 2);
    EXPECT_EQ(found.GetAt(0), x1);
    EXPECT_EQ(found.GetAt(1), x2);
    EXPECT_EQ(root->FindChildren(RUNTIME_CLASS(CTreeNode), &found, -1), 6);
    EXPECT_EQ(Keys(found), (std::vector<std::string>{"X", "X", "A", "X", "B", "X"}));

    EXPECT_EQ(x1->FindParent("root", TRUE), root.get());
    EXPECT_EQ(x1->FindParent("root", FALSE), nullptr);
    EXPECT_EQ(x1->FindParent(RUNTIME_CLASS(CTreeNode)), a);
    EXPECT_EQ(x1->FindParent(RUNTIME_CLASS(CTestNode)), nullptr);
    EXPECT_EQ(x2->GetRoot(), root.get());
    EXPECT_EQ(root->GetRoot(), root.get());

    EXPECT_TRUE(x1->CompareWithKey(x2, FALSE));
    EXPECT_FALSE(x1->Compare(x2, FALSE));
    CTreeNode other("x", "DEEP");
    EXPECT_TRUE(x1->Compare(&other, TRUE));
    EXPECT_FALSE(x1->CompareWithValue(&other, FALSE));
    EXPECT_FALSE(x1->Compare(nullptr, TRUE));
}

TEST(TreeNode, Sorting) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    for (const char* key : {"B", "a", "C"}) root->AddChild(key, "", nullptr)->AddChild(key, "", nullptr);
    CTreeNode* b = root->GetChild(0);
    b->AddChild("A", "", nullptr);

    root->SortChildren(TRUE, FALSE, FALSE);
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"B", "C", "a"}));  // byte order
    EXPECT_EQ(Keys(b), (std::vector<std::string>{"B", "A"}));
    root->SortChildren(TRUE, TRUE, TRUE);
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"a", "B", "C"}));
    EXPECT_EQ(Keys(b), (std::vector<std::string>{"A", "B"}));
    root->SortChildren(FALSE, TRUE, FALSE);
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"C", "B", "a"}));
}

TEST(TreeNode, RemoveAndDeleteKeepCountsRight) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    EXPECT_FALSE(root->DeleteChild("A", FALSE));
    EXPECT_FALSE(root->RemoveChild(root.get()));
    root->DeleteChildAt(0);  // no child: nothing happens

    CTreeNode* a = root->AddChild("A", "", nullptr);
    CTreeNodeList* list = root->GetChildList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(root->RemoveChild("a", TRUE));
    EXPECT_EQ(root->GetChildList(), nullptr);  // an emptied list is released
    EXPECT_EQ(a->GetRefCount(), 1u);            // removed, not released: the caller owns it now
    EXPECT_EQ(root->AddChild(a), 0);
    EXPECT_NE(root->GetChildList(), nullptr);

    // Appending refuses loops: the node itself, an ancestor, or a node above this one.
    CTreeNode* b = a->AddChild("B", "", nullptr);
    EXPECT_EQ(b->AddChild(root.get()), -1);
    EXPECT_EQ(b->AddChild(b), -1);
    EXPECT_EQ(b->AddChild(nullptr), -1);
    EXPECT_FALSE(a->SetParent(b));
    EXPECT_EQ(a->GetParent(), root.get());

    // The parent link never dangles.
    CTreeNode* orphan = new CTreeNode("O", "");
    orphan->SetParent(b);
    EXPECT_TRUE(a->DeleteChild(b));
    EXPECT_EQ(orphan->GetParent(), nullptr);
    orphan->InternalRelease();

    root->DeleteAllChildren();
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_EQ(root->GetChildList(), nullptr);
}

TEST(TreeNode, StoreAndLoadKeepTheTree) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    CTreeNode* a = root->AddChild("A", "1", nullptr);
    a->AddChild("A1", "x", nullptr);
    a->AddChild("A2", "y", RUNTIME_CLASS(CTestNode));
    root->AddChild("B", "2", nullptr);

    const Bytes bytes = StoreObject(root.get());
    // The root's record: version, key, value, a null parent, then its new child list.
    const Bytes head = Cat({NewClassTag("CTreeNode", 1), {1, 4, 'R', 'O', 'O', 'T', 0, 0, 0},
                            NewClassTag("CTreeNodeList", 1), {1}, Le32(2)});
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
    // The first child: the known class CTreeNode (index 1), key, value, and its parent as a
    // back reference to the root (object index 2).
    const Bytes child = {0x01, 0x80, 1, 1, 'A', 1, '1', 0x02, 0x00};
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(head.size()), bytes.begin() + static_cast<long>(head.size() + child.size())),
              child);

    Ref<CTreeNode> loaded(static_cast<CTreeNode*>(LoadObject(bytes, RUNTIME_CLASS(CTreeNode))));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetParent(), nullptr);
    EXPECT_EQ(Keys(loaded.get()), (std::vector<std::string>{"A", "B"}));
    CTreeNode* la = loaded->GetChild(0);
    EXPECT_EQ(la->GetValue(), "1");
    EXPECT_EQ(la->GetParent(), loaded.get());
    EXPECT_EQ(Keys(la), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(la->GetChild(1)->GetParent(), la);
    EXPECT_TRUE(la->GetChild(1)->IsKindOf(RUNTIME_CLASS(CTestNode)));
    EXPECT_EQ(la->GetChild(0)->GetValue(), "x");
    EXPECT_EQ(loaded->GetChild(1)->GetParent(), loaded.get());
    EXPECT_EQ(la->GetRefCount(), 1u);

    // A node stored below the top writes no parent, so its copy is a root.
    Ref<CTreeNode> sub(static_cast<CTreeNode*>(LoadObject(StoreObject(a), RUNTIME_CLASS(CTreeNode))));
    EXPECT_EQ(sub->GetParent(), nullptr);
    EXPECT_EQ(Keys(sub.get()), (std::vector<std::string>{"A1", "A2"}));
}

TEST(TreeNode, DamagedTreesAreRefused) {
    // A child list that holds the node that owns it.
    const Bytes selfChild = Cat({NewClassTag("CTreeNode", 1), {1, 1, 'R', 0, 0, 0}, NewClassTag("CTreeNodeList", 1), {1},
                                 Le32(1), {0x02, 0x00}});
    EXPECT_THROW(LoadObject(selfChild, RUNTIME_CLASS(CTreeNode)), CArchiveException);
    // A node that is its own parent.
    const Bytes selfParent = Cat({NewClassTag("CTreeNode", 1), {1, 1, 'R', 0, 0x02, 0x00, 0x00, 0x00}});
    EXPECT_THROW(LoadObject(selfParent, RUNTIME_CLASS(CTreeNode)), CArchiveException);
    // A child list that claims more nodes than the data holds.
    const Bytes bigCount = Cat({NewClassTag("CTreeNode", 1), {1, 1, 'R', 0, 0, 0}, NewClassTag("CTreeNodeList", 1), {1},
                                Le32(0x7FFFFFFF)});
    EXPECT_THROW(LoadObject(bigCount, RUNTIME_CLASS(CTreeNode)), CArchiveException);
    // An attribute value where a node is expected.
    const Bytes wrongClass = Cat({NewClassTag("CTreeNode", 1), {1, 1, 'R', 0, 0, 0}, NewClassTag("CTreeNodeList", 1), {1},
                                  Le32(1), NewClassTag("CTvIntData", 0), Le32(0), Le32(0)});
    EXPECT_THROW(LoadObject(wrongClass, RUNTIME_CLASS(CTreeNode)), CArchiveException);
}

TEST(TreeNode, DuplicateCopiesTheSubtree) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    CTreeNode* a = root->AddChild("A", "1", nullptr);
    a->AddChild("A1", "x", nullptr);
    Ref<CTreeNode> copy(a->Duplicate());
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), a);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(a->GetParent(), root.get());
    EXPECT_EQ(copy->GetKey(), "A");
    EXPECT_EQ(Keys(copy.get()), std::vector<std::string>{"A1"});
    EXPECT_EQ(copy->GetChild(0)->GetParent(), copy.get());
    EXPECT_EQ(copy->GetRefCount(), 1u);
}

TEST(TreeNode, AttributeListBecomesNodes) {
    CTvDataList list;
    list.Add(new CTvStringData(39, "V1.0"));
    list.Add(new CTvLongData(5, 255L));
    list.Add(new CTvStringData(39, "V2.0"));
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    ConvertTvDataListToTree(&list, root.get());

    CTreeNode* unknown = root->GetNode("IMPORTED FILE\\UNKNOWN", FALSE, FALSE, nullptr);
    ASSERT_NE(unknown, nullptr);
    ASSERT_EQ(Keys(unknown), (std::vector<std::string>{"IMPORTED FILE VERSION", "IMPORTED FILE VERSION"}));
    EXPECT_EQ(unknown->GetChild(0)->GetValue(), "V1.0");
    EXPECT_EQ(unknown->GetChild(1)->GetValue(), "V2.0");
    CTreeNode* other = root->FindChild("UNKNOWN", FALSE);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(Keys(other), std::vector<std::string>{"UNKNOWN"});
    EXPECT_EQ(other->GetChild(0)->GetValue(), "0x000000ff");
}
