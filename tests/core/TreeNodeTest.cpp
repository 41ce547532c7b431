/*
 * Exercises a tree of key and value nodes in three ways: by direct C++ calls, through its archive
 * bytes, and through automation, both late bound and by dual interface. The tests build a small
 * tree under a root held by a Ref and keep plain pointers to the nodes below it, which stay valid
 * only while the tree, a list or a call result holds a reference. The Keys helpers flatten
 * children or a search result into strings, so that one comparison checks count and order
 * together. Reference counts are compared along the way, because ownership passes between trees,
 * lists and callers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AttrTestUtil.h"
#include "core/TreeNode.h"
#include "core/TvData.h"
#include "core/TvDataList.h"
#include "platform/com/Bstr.h"

// The tests live in the helpers' namespace, so that its helpers are found before any other
// helper of the same name.
namespace attrtest {

// A node class of its own, to test searches and creation by class.
class CTestNode : public CTreeNode {
    // Gives the class its own runtime class, which the tests pass as RUNTIME_CLASS(CTestNode) or,
    // through automation, by the name "CTestNode".
    DECLARE_SERIAL(CTestNode)
};
// Registers the class by name with schema 1, so that an archive can create a CTestNode again when
// it meets that name.
IMPLEMENT_SERIAL(CTestNode, CTreeNode, VERSIONABLE_SCHEMA | 1)

namespace {

// Walks the direct children in list order. A node without a child list reports a count of 0 and so
// gives an empty vector.
std::vector<std::string> Keys(const CTreeNode* pNode) {
    std::vector<std::string> keys;
    for (int i = 0; i < pNode->GetChildCount(); i++) keys.push_back(pNode->GetChild(i)->GetKey().GetString());
    return keys;
}

// The same for a search result, whose nodes may come from different levels of the tree.
std::vector<std::string> Keys(const CTreeNodeList& list) {
    std::vector<std::string> keys;
    for (int i = 0; i < list.GetCount(); i++) keys.push_back(list.GetAt(i)->GetKey().GetString());
    return keys;
}

}  // namespace

// The arguments of GetNode after the path are: ignore case, create what is missing, and the class
// for created nodes, where null means the default class.
TEST(TreeNode, PathLookupCreatesOnce) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    // An empty path names no node, so it gives null and creates nothing even with creation
    // switched on.
    EXPECT_EQ(root->GetNode("", TRUE, TRUE, nullptr), nullptr);
    // Without creation a missing path gives null, and no half of it may be left behind; the child
    // count below proves that.
    EXPECT_EQ(root->GetNode("IMPORTED FILE\\UNKNOWN", TRUE, FALSE, nullptr), nullptr);
    EXPECT_EQ(root->GetChildCount(), 0);

    // Both levels are missing, so this call makes "IMPORTED FILE" under the root and "UNKNOWN"
    // under that, and returns the last one.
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

    // Backslashes in front of the path are skipped, however, an empty part later on ends the walk:
    // with a trailing or doubled backslash the result is the node reached so far, "IMPORTED FILE",
    // and "UNKNOWN" after the doubled one is not looked up.
    EXPECT_EQ(root->GetNode("\\\\IMPORTED FILE\\UNKNOWN", TRUE, FALSE, nullptr), unknown);
    EXPECT_EQ(root->GetNode("IMPORTED FILE\\", TRUE, FALSE, nullptr), file);
    EXPECT_EQ(root->GetNode("IMPORTED FILE\\\\UNKNOWN", TRUE, FALSE, nullptr), file);
    EXPECT_EQ(root->GetNode("imported file\\unknown", TRUE, FALSE, nullptr), unknown);
    // The same path fails once case counts, which shows that the flag applies to the lookup and
    // that a miss creates nothing.
    EXPECT_EQ(root->GetNode("imported file\\unknown", FALSE, FALSE, nullptr), nullptr);
    EXPECT_EQ(root->GetNode("IMPORTED FILE\\MISSING", FALSE, FALSE, nullptr), nullptr);
    EXPECT_EQ(file->GetChildCount(), 1);

    // The class argument holds for each node made on the way, so the intermediate "A" is a
    // CTestNode as well as "B".
    CTreeNode* typed = root->GetNode("A\\B", FALSE, TRUE, RUNTIME_CLASS(CTestNode));
    EXPECT_TRUE(typed->IsKindOf(RUNTIME_CLASS(CTestNode)));
    EXPECT_TRUE(typed->GetParent()->IsKindOf(RUNTIME_CLASS(CTestNode)));
}

// The tree is ROOT with A and B below it, each with one child of key X; only the X under A is a
// CTestNode.
TEST(TreeNode, SearchesAndAncestors) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    CTreeNode* a = root->AddChild("A", "1", nullptr);
    CTreeNode* x1 = a->AddChild("X", "deep", RUNTIME_CLASS(CTestNode));
    CTreeNode* b = root->AddChild("B", "2", nullptr);
    CTreeNode* x2 = b->AddChild("X", "other", nullptr);

    // The last argument is the depth: 0 looks at direct children, 1 goes one level further, and -1
    // has no limit. X sits on the second level, so depth 0 misses it and depth 1 finds the one
    // under A first.
    EXPECT_EQ(root->FindChild("X", FALSE, 0), nullptr);
    EXPECT_EQ(root->FindChild("X", FALSE, 1), x1);
    EXPECT_EQ(root->FindChild("x", TRUE, -1), x1);
    EXPECT_EQ(root->FindChild(RUNTIME_CLASS(CTestNode), -1), x1);
    // The direct children A and B are plain CTreeNode objects, so the class search needs to go
    // deeper to find x1.
    EXPECT_EQ(root->FindChild(RUNTIME_CLASS(CTestNode), 0), nullptr);

    CTreeNodeList found;
    EXPECT_EQ(root->FindChildren("X", &found, FALSE, -1), 2);
    EXPECT_EQ(found.GetAt(0), x1);
    EXPECT_EQ(found.GetAt(1), x2);
    // FindChildren appends to the list and returns its new length: the 2 nodes of the first search
    // plus 4 of this one make 6. The class test accepts derived classes, so x1 counts too, while
    // the root where the search starts is left out.
    EXPECT_EQ(root->FindChildren(RUNTIME_CLASS(CTreeNode), &found, -1), 6);
    // After the two X of the first search, the order is parent before children: A, its X, then B,
    // its X.
    EXPECT_EQ(Keys(found), (std::vector<std::string>{"X", "X", "A", "X", "B", "X"}));

    EXPECT_EQ(x1->FindParent("root", TRUE), root.get());
    EXPECT_EQ(x1->FindParent("root", FALSE), nullptr);
    // The search for an ancestor starts at the parent. That is why x1, a CTestNode itself, finds
    // no CTestNode in the last check.
    EXPECT_EQ(x1->FindParent(RUNTIME_CLASS(CTreeNode)), a);
    EXPECT_EQ(x1->FindParent(RUNTIME_CLASS(CTestNode)), nullptr);
    EXPECT_EQ(x2->GetRoot(), root.get());
    // A node without a parent is its own root, so GetRoot does not give null here.
    EXPECT_EQ(root->GetRoot(), root.get());

    // CompareWithKey looks at the key alone, whereas Compare needs key and value to match: "X"
    // equals "X", but "deep" differs from "other".
    EXPECT_TRUE(x1->CompareWithKey(x2, FALSE));
    EXPECT_FALSE(x1->Compare(x2, FALSE));
    // Differs from x1 in the case of both key and value, so it matches only when case is ignored.
    CTreeNode other("x", "DEEP");
    EXPECT_TRUE(x1->Compare(&other, TRUE));
    EXPECT_FALSE(x1->CompareWithValue(&other, FALSE));
    // Comparing with no node is a plain mismatch, not an error.
    EXPECT_FALSE(x1->Compare(nullptr, TRUE));
}

// The arguments of SortChildren are: ascending, ignore case, and whether to sort the levels below
// as well.
TEST(TreeNode, Sorting) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    // Each top node gets a child with its own key. Together with the "A" added to b below, b holds
    // "B", "A", an unsorted list that shows whether a sort went down a level.
    for (const char* key : {"B", "a", "C"}) root->AddChild(key, "", nullptr)->AddChild(key, "", nullptr);
    CTreeNode* b = root->GetChild(0);
    b->AddChild("A", "", nullptr);

    // By bytes 'B' (66) and 'C' (67) come before 'a' (97). The sort is not recursive, so the
    // children of b keep their order.
    root->SortChildren(TRUE, FALSE, FALSE);
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"B", "C", "a"}));  // byte order
    EXPECT_EQ(Keys(b), (std::vector<std::string>{"B", "A"}));
    // Now case is ignored and the sort goes down, so "a" moves to the front and the children of b
    // become "A", "B". The pointer b stays good, since sorting moves nodes and does not recreate
    // them.
    root->SortChildren(TRUE, TRUE, TRUE);
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"a", "B", "C"}));
    EXPECT_EQ(Keys(b), (std::vector<std::string>{"A", "B"}));
    root->SortChildren(FALSE, TRUE, FALSE);
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"C", "B", "a"}));
}

TEST(TreeNode, RemoveAndDeleteKeepCountsRight) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    // The root has no child list yet, so deleting and removing must cope with a missing list, and
    // report FALSE where they have a result.
    EXPECT_FALSE(root->DeleteChild("A", FALSE));
    EXPECT_FALSE(root->RemoveChild(root.get()));
    root->DeleteChildAt(0);  // no child: nothing happens

    CTreeNode* a = root->AddChild("A", "", nullptr);
    // The list exists from the first child on. Its pointer must not be kept across a removal,
    // because the list goes away with its last node.
    CTreeNodeList* list = root->GetChildList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(root->RemoveChild("a", TRUE));
    EXPECT_EQ(root->GetChildList(), nullptr);  // an emptied list is released
    EXPECT_EQ(a->GetRefCount(), 1u);            // removed, not released: the caller owns it now
    // Adding the node back returns its index, 0, and makes a new child list.
    EXPECT_EQ(root->AddChild(a), 0);
    EXPECT_NE(root->GetChildList(), nullptr);

    // Appending refuses loops: the node itself, an ancestor, or a node above this one.
    CTreeNode* b = a->AddChild("B", "", nullptr);
    // Each refused call returns -1 instead of an index. Accepting the root below b would close the
    // ring ROOT, A, B, ROOT, and walks up or down the tree would not end.
    EXPECT_EQ(b->AddChild(root.get()), -1);
    EXPECT_EQ(b->AddChild(b), -1);
    EXPECT_EQ(b->AddChild(nullptr), -1);
    // Setting the parent has the same guard: b lies below a, so the link is refused and the old
    // parent stays.
    EXPECT_FALSE(a->SetParent(b));
    EXPECT_EQ(a->GetParent(), root.get());

    // The parent link never dangles.
    CTreeNode* orphan = new CTreeNode("O", "");
    // This sets the upward link and gives b no ownership of the orphan, which is why the orphan
    // survives b and is released by hand below.
    orphan->SetParent(b);
    // Deleting b drops its last reference. On its way out b clears the link of the orphan, which
    // would otherwise point to freed memory.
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

    // Strings are stored as a length byte and their characters, so the root gives 4, "ROOT" and a
    // 0 for its empty value. The two zero bytes after that are the null parent tag, and the child
    // count takes four bytes, low byte first.
    const Bytes bytes = StoreObject(root.get());
    // The root's record: version, key, value, a null parent, then its new child list.
    const Bytes head = Cat({NewClassTag("CTreeNode", 1), {1, 4, 'R', 'O', 'O', 'T', 0, 0, 0},
                            NewClassTag("CTreeNodeList", 1), {1}, Le32(2)});
    // Guards the iterator range in the next check, which would run past the end if the stored data
    // were shorter.
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);
    // The first child: the known class CTreeNode (index 1), key, value, and its parent as a
    // back reference to the root (object index 2).
    const Bytes child = {0x01, 0x80, 1, 1, 'A', 1, '1', 0x02, 0x00};
    // In the tag 0x8001 the high bit marks a class and the rest is its index. Classes and objects
    // share one numbering: CTreeNode is 1 and the root object 2. Storing the parent as index 2 is
    // what lets loading restore the link without a second root.
    EXPECT_EQ(Bytes(bytes.begin() + static_cast<long>(head.size()), bytes.begin() + static_cast<long>(head.size() + child.size())),
              child);

    // Ref takes over the loaded root, and the root's lists hold the rest of the tree.
    Ref<CTreeNode> loaded(static_cast<CTreeNode*>(LoadObject(bytes, RUNTIME_CLASS(CTreeNode))));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetParent(), nullptr);
    EXPECT_EQ(Keys(loaded.get()), (std::vector<std::string>{"A", "B"}));
    CTreeNode* la = loaded->GetChild(0);
    EXPECT_EQ(la->GetValue(), "1");
    EXPECT_EQ(la->GetParent(), loaded.get());
    EXPECT_EQ(Keys(la), (std::vector<std::string>{"A1", "A2"}));
    EXPECT_EQ(la->GetChild(1)->GetParent(), la);
    // A2 was stored under its own class tag, so loading makes a CTestNode again and not a plain
    // CTreeNode.
    EXPECT_TRUE(la->GetChild(1)->IsKindOf(RUNTIME_CLASS(CTestNode)));
    EXPECT_EQ(la->GetChild(0)->GetValue(), "x");
    EXPECT_EQ(loaded->GetChild(1)->GetParent(), loaded.get());
    // One reference, that of the child list: neither the archive nor the parent link of its
    // children may leave another.
    EXPECT_EQ(la->GetRefCount(), 1u);

    // A node stored below the top writes no parent, so its copy is a root.
    Ref<CTreeNode> sub(static_cast<CTreeNode*>(LoadObject(StoreObject(a), RUNTIME_CLASS(CTreeNode))));
    EXPECT_EQ(sub->GetParent(), nullptr);
    EXPECT_EQ(Keys(sub.get()), (std::vector<std::string>{"A1", "A2"}));
}

// The records follow the layout of the store test: version 1, key "R", empty value, then parent
// and child list. Each one breaks a single rule, and loading must end in a CArchiveException.
TEST(TreeNode, DamagedTreesAreRefused) {
    // A child list that holds the node that owns it.
    const Bytes selfChild = Cat({NewClassTag("CTreeNode", 1), {1, 1, 'R', 0, 0, 0}, NewClassTag("CTreeNodeList", 1), {1},
                                 Le32(1), {0x02, 0x00}});
    // The single entry of the list is tag 2, the index of the root that is still being loaded, so
    // accepting it would make a loop.
    EXPECT_THROW(LoadObject(selfChild, RUNTIME_CLASS(CTreeNode)), CArchiveException);
    // A node that is its own parent.
    const Bytes selfParent = Cat({NewClassTag("CTreeNode", 1), {1, 1, 'R', 0, 0x02, 0x00, 0x00, 0x00}});
    // Here tag 2 stands in the parent's place, followed by a null child list.
    EXPECT_THROW(LoadObject(selfParent, RUNTIME_CLASS(CTreeNode)), CArchiveException);
    // A child list that claims more nodes than the data holds.
    const Bytes bigCount = Cat({NewClassTag("CTreeNode", 1), {1, 1, 'R', 0, 0, 0}, NewClassTag("CTreeNodeList", 1), {1},
                                Le32(0x7FFFFFFF)});
    // The count is refused because no node follows it; a loader that trusted it would reserve room
    // for about two billion entries.
    EXPECT_THROW(LoadObject(bigCount, RUNTIME_CLASS(CTreeNode)), CArchiveException);
    // An attribute value where a node is expected.
    const Bytes wrongClass = Cat({NewClassTag("CTreeNode", 1), {1, 1, 'R', 0, 0, 0}, NewClassTag("CTreeNodeList", 1), {1},
                                  Le32(1), NewClassTag("CTvIntData", 0), Le32(0), Le32(0)});
    // The CTvIntData record is complete, so the class check alone can refuse it. Without that
    // check an attribute value would be used as a node.
    EXPECT_THROW(LoadObject(wrongClass, RUNTIME_CLASS(CTreeNode)), CArchiveException);
}

TEST(TreeNode, DuplicateCopiesTheSubtree) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    CTreeNode* a = root->AddChild("A", "1", nullptr);
    a->AddChild("A1", "x", nullptr);
    // The copy belongs to the caller with one reference. It has no parent although its source has
    // one, and its children point to the copy, not back to the source.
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

// Attribute ID 39 ends up below "IMPORTED FILE\UNKNOWN" and ID 5 below another node of key
// "UNKNOWN".
TEST(TreeNode, AttributeListBecomesNodes) {
    CTvDataList list;
    list.Add(new CTvStringData(39, "V1.0"));
    list.Add(new CTvLongData(5, 255L));
    list.Add(new CTvStringData(39, "V2.0"));
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    ConvertTvDataListToTree(&list, root.get());

    CTreeNode* unknown = root->GetNode("IMPORTED FILE\\UNKNOWN", FALSE, FALSE, nullptr);
    ASSERT_NE(unknown, nullptr);
    // Two attributes with the same ID become two children with the same key, in list order;
    // neither overwrites the other.
    ASSERT_EQ(Keys(unknown), (std::vector<std::string>{"IMPORTED FILE VERSION", "IMPORTED FILE VERSION"}));
    EXPECT_EQ(unknown->GetChild(0)->GetValue(), "V1.0");
    EXPECT_EQ(unknown->GetChild(1)->GetValue(), "V2.0");
    // This must be a different "UNKNOWN" than the node above: it has a single child, not the two
    // versions.
    CTreeNode* other = root->FindChild("UNKNOWN", FALSE);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(Keys(other), std::vector<std::string>{"UNKNOWN"});
    // A long is shown as eight hex digits, so 255 becomes 0x000000ff.
    EXPECT_EQ(other->GetChild(0)->GetValue(), "0x000000ff");
}

// ---- automation ----------------------------------------------------------------------------------

namespace {

// The call has already run when a case is built, and its outcome is kept here. A table is
// therefore a fixed sequence of calls, run from top to bottom before the first check.
struct ErrorCase_TreeNode {
    const char* what;
    Call call;
    WORD code;
    std::string text;
};

// Checks the error code and the message of each case, and names the case in a failure.
void ExpectErrors_TreeNode(const ErrorCase_TreeNode* begin, const ErrorCase_TreeNode* end) {
    for (const ErrorCase_TreeNode* k = begin; k != end; ++k) {
        EXPECT_EQ(k->call.code(), k->code) << k->what;
        EXPECT_EQ(k->call.text(), k->text) << k->what;
    }
}

}  // namespace

TEST(TreeNodeAutomation, MembersCheckTheirArguments) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    CTreeNode* a = root->AddChild("A", "1", nullptr);
    // A living automation object that is no node, for the calls that must look at the class of an
    // object and not just at its presence.
    Ref<CTvData> notANode(new CTvLongData(1, 1L));
    // FALSE asks for the pointer without an added reference, so d is not released and is good only
    // as long as root lives.
    IDispatch* d = root->GetIDispatch(FALSE);
    // Clients may bind to these numbers, so a member that is moved in the dispatch map would break
    // them.
    EXPECT_EQ(IdOf(d, "ClassName"), 1);
    EXPECT_EQ(IdOf(d, "SortChildren"), 18);

    // The codes separate the reasons: 2 a value that cannot be used, 3 out of range, 4 a null
    // object, 5 a wrong type. Root has one child, so index 1 is already out of range. A double is
    // refused, not rounded to an index, and class names are compared with case.
    const ErrorCase_TreeNode cases[] = {
        {"Child at the count", GetProperty(d, "Child", {VI4(1)}), 3, "Argument 1 is out of range."},
        {"Child of a double", GetProperty(d, "Child", {VR8(0)}), 5, "Argument 1 cannot be converted to the required type."},
        {"Child with a text ignoreCase", GetProperty(d, "Child", {VStr("A"), VStr("yes")}), 5,
         "Argument 2 cannot be converted to the required type."},
        {"AddChild of a value", CallMethod(d, "AddChild", {VObj(notANode.get())}), 2, "Argument 1 has a value that cannot be used."},
        {"AddChild null", CallMethod(d, "AddChild", {VOfType(VT_DISPATCH)}), 4, "Argument 1 is a null object."},
        {"AddChild of itself", CallMethod(d, "AddChild", {VObj(root.get())}), 2, "Argument 1 has a value that cannot be used."},
        {"AddChild of a class that is no node", CallMethod(d, "AddChild", {VStr("K"), VStr(""), VStr("CTvLongData")}), 2,
         "Argument 3 has a value that cannot be used."},
        {"AddChild of an unknown class", CallMethod(d, "AddChild", {VStr("K"), VStr(""), VStr("ctreenode")}), 2,
         "Argument 3 has a value that cannot be used."},
        {"AddChild of a number", CallMethod(d, "AddChild", {VI4(3)}), 5, "Argument 1 cannot be converted to the required type."},
        {"DeleteChild out of range", CallMethod(d, "DeleteChild", {VI4(-1)}), 3, "Argument 1 is out of range."},
        {"DeleteChild of a value", CallMethod(d, "DeleteChild", {VObj(notANode.get())}), 2,
         "Argument 1 has a value that cannot be used."},
        {"DeleteChild of a double", CallMethod(d, "DeleteChild", {VR8(1)}), 5, "Argument 1 cannot be converted to the required type."},
        {"Compare null", CallMethod(d, "Compare", {VOfType(VT_DISPATCH)}), 4, "Argument 1 is a null object."},
        {"CompareWithKey of a value", CallMethod(d, "CompareWithKey", {VObj(notANode.get()), VBool(true)}), 2,
         "Argument 1 has a value that cannot be used."},
        {"CompareWithValue with a text ignoreCase", CallMethod(d, "CompareWithValue", {VObj(a), VStr("x")}), 5,
         "Argument 2 cannot be converted to the required type."},
        {"FindChild with a text depth", CallMethod(d, "FindChild", {VStr("A"), VBool(false), VStr("1")}), 5,
         "Argument 3 cannot be converted to the required type."},
        {"GetNode of a class that is no node", CallMethod(d, "GetNode", {VStr("X"), VBool(false), VBool(true), VStr("CTvData")}), 2,
         "Argument 4 has a value that cannot be used."},
        {"Parent put null", PutProperty(d, "Parent", {VOfType(VT_DISPATCH)}), 4, "Argument 1 is a null object."},
        {"Parent put a value", PutProperty(d, "Parent", {VObj(notANode.get())}), 2, "Argument 1 has a value that cannot be used."},
        {"Parent put a descendant", PutProperty(d, "Parent", {VObj(a)}), 2, "Argument 1 has a value that cannot be used."},
    };
    ExpectErrors_TreeNode(std::begin(cases), std::end(cases));
    // Nothing changed.
    EXPECT_EQ(Keys(root.get()), std::vector<std::string>{"A"});
    EXPECT_EQ(root->GetParent(), nullptr);
    // Refused calls must not keep the objects they were given, so both counts are back at 1.
    EXPECT_EQ(root->GetRefCount(), 1u);
    EXPECT_EQ(notANode->GetRefCount(), 1u);
}

TEST(TreeNodeAutomation, WalkAndEditATree) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    IDispatch* d = root->GetIDispatch(FALSE);

    // A key makes a new child (of the named class) and hands it out with a reference.
    {
        Call c = CallMethod(d, "AddChild", {VStr("B"), VStr("2")});
        auto* b = ObjectOf<CTreeNode>(c);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->GetValue(), "2");
        // One reference belongs to the child list and one to the call result. The block ends here
        // so that the result lets go early.
        EXPECT_EQ(b->GetRefCount(), 2u);
        EXPECT_EQ(BstrToString(GetProperty(b->GetIDispatch(FALSE), "ClassName").result.bstrVal), "CTreeNode");
        // The skipped value needs a placeholder, because the class name is the third argument.
        Call typed = CallMethod(d, "AddChild", {VStr("T"), VMissing(), VStr("CTestNode")});
        EXPECT_TRUE(ObjectOf<CTreeNode>(typed)->IsKindOf(RUNTIME_CLASS(CTestNode)));
    }
    // A node object is appended with a reference of the list's own; the result is its index.
    CTreeNode* a = new CTreeNode("a", "1");
    Call added = CallMethod(d, "AddChild", {VObj(a)});
    EXPECT_EQ(added.result.vt, VT_I4);
    // B has index 0 and T index 1, so the appended node gets 2.
    EXPECT_EQ(added.result.lVal, 2);
    EXPECT_EQ(a->GetParent(), root.get());
    a->InternalRelease();  // the creator's reference; the child list keeps its own
    EXPECT_EQ(a->GetRefCount(), 1u);

    EXPECT_EQ(GetProperty(d, "ChildCount").result.lVal, 3);
    EXPECT_EQ(ObjectOf<CTreeNode>(GetProperty(d, "Child", {VI4(2)})), a);
    EXPECT_EQ(ObjectOf<CTreeNode>(GetProperty(d, "Child", {VStr("A"), VBool(true)})), a);
    // Case counts by default, so "A" does not find "a". A search without a result is a success
    // with a null object, not an error.
    Call none = GetProperty(d, "Child", {VStr("A")});
    EXPECT_EQ(none.hr, S_OK);
    EXPECT_EQ(none.result.pdispVal, nullptr);
    EXPECT_EQ(ObjectOf<CTreeNode>(GetProperty(a->GetIDispatch(FALSE), "Root")), root.get());
    EXPECT_EQ(ObjectOf<CTreeNode>(GetProperty(a->GetIDispatch(FALSE), "Parent")), root.get());
    EXPECT_EQ(ObjectOf<CTreeNode>(CallMethod(a->GetIDispatch(FALSE), "FindParent", {VStr("root"), VBool(true)})), root.get());
    EXPECT_TRUE(CallMethod(d, "Compare", {VObj(root.get())}).result.boolVal);

    // Ascending given as VARIANT_TRUE (-1) sorts ascending; keys by bytes unless told.
    EXPECT_EQ(CallMethod(d, "SortChildren", {VBool(true)}).hr, S_OK);
    // By bytes: B is 66, T is 84, a is 97.
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"B", "T", "a"}));
    EXPECT_EQ(CallMethod(d, "SortChildren", {VBool(true), VBool(true)}).hr, S_OK);
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"a", "B", "T"}));

    // GetNode creates on request, with the default class.
    {
        // Ignore case is left out and creation is the third argument. Both X and Y are made.
        Call c = CallMethod(d, "GetNode", {VStr("X\\Y"), VMissing(), VBool(true)});
        auto* y = ObjectOf<CTreeNode>(c);
        ASSERT_NE(y, nullptr);
        EXPECT_EQ(y->GetParent()->GetKey(), "X");
        // Creation is off by default, so X exists but its missing child Z gives null.
        EXPECT_EQ(CallMethod(d, "GetNode", {VStr("X\\Z")}).result.pdispVal, nullptr);
        // Without a depth the search covers lower levels too, and finds y below X; depth 0 in the
        // next check does not.
        EXPECT_EQ(ObjectOf<CTreeNode>(CallMethod(d, "FindChild", {VStr("y"), VBool(true)})), y);
        EXPECT_EQ(CallMethod(d, "FindChild", {VStr("Y"), VBool(false), VI4(0)}).result.pdispVal, nullptr);
    }

    // Key, Value and DeleteChild.
    EXPECT_EQ(PutProperty(a->GetIDispatch(FALSE), "Key", {VStr("K")}).hr, S_OK);
    EXPECT_EQ(a->GetKey(), "K");
    EXPECT_EQ(PutProperty(a->GetIDispatch(FALSE), "Value", {VStr("v")}).hr, S_OK);
    EXPECT_EQ(BstrToString(GetProperty(a->GetIDispatch(FALSE), "Value").result.bstrVal), "v");
    Ref<CTreeNode> leaf(new CTreeNode("L", ""));
    // A node that never had children answers FALSE, without an error.
    Call del = CallMethod(leaf->GetIDispatch(FALSE), "DeleteChild", {VStr("x")});
    EXPECT_EQ(del.result.vt, VT_BOOL);
    EXPECT_EQ(del.result.boolVal, VARIANT_FALSE);
    // The node a now has the key "K" and is found as "k" because case is ignored. That leaves B,
    // T, X, so deleting index 0 next removes B.
    EXPECT_EQ(CallMethod(d, "DeleteChild", {VStr("k"), VBool(true)}).result.boolVal, VARIANT_TRUE);
    EXPECT_EQ(CallMethod(d, "DeleteChild", {VI4(0)}).result.boolVal, VARIANT_TRUE);
    EXPECT_EQ(Keys(root.get()), (std::vector<std::string>{"T", "X"}));
    EXPECT_EQ(CallMethod(d, "DeleteAllChildren").hr, S_OK);
    EXPECT_EQ(root->GetChildCount(), 0);

    // The parent link set through automation holds no reference and is cleared with its node.
    auto* other = new CTreeNode("O", "");
    EXPECT_EQ(PutProperty(leaf->GetIDispatch(FALSE), "Parent", {VObj(other)}).hr, S_OK);
    EXPECT_EQ(leaf->GetParent(), other);
    EXPECT_EQ(other->GetRefCount(), 1u);
    other->InternalRelease();
    EXPECT_EQ(leaf->GetParent(), nullptr);
}

TEST(TreeNodeAutomation, SearchResultsHoldReferences) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    CTreeNode* x1 = root->AddChild("X", "1", nullptr);
    root->AddChild("Y", "", nullptr)->AddChild("x", "2", nullptr);
    IDispatch* d = root->GetIDispatch(FALSE);

    Call found = CallMethod(d, "FindChildren", {VStr("X"), VBool(true)});
    auto* list = ObjectOf<CTreeNodeList>(found);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCount(), 2);
    // The tree holds one reference and the result list another.
    EXPECT_EQ(x1->GetRefCount(), 2u);
    // Valid as long as found keeps the list alive.
    IDispatch* ld = list->GetIDispatch(FALSE);
    EXPECT_EQ(BstrToString(GetProperty(ld, "ClassName").result.bstrVal), "CTreeNodeList");
    EXPECT_EQ(GetProperty(ld, "Count").result.lVal, 2);
    EXPECT_EQ(IdOf(ld, "GetNode"), 10);

    // The tree lets go of a node; the result list still holds it.
    EXPECT_TRUE(root->DeleteChild(x1));
    EXPECT_EQ(x1->GetRefCount(), 1u);
    EXPECT_EQ(BstrToString(GetProperty(ObjectOf<CTreeNode>(GetProperty(ld, "Item", {VI4(0)}))->GetIDispatch(FALSE), "Value").result.bstrVal),
              "1");
    // Deleting from the result list releases only the list's reference.
    EXPECT_EQ(CallMethod(ld, "Delete", {VStr("X")}).result.boolVal, VARIANT_TRUE);  // x1 goes
    // With x1 gone the second match moves to index 0. Its two references are those of its parent Y
    // and of this list.
    CTreeNode* x2 = list->GetAt(0);
    EXPECT_EQ(x2->GetRefCount(), 2u);
    EXPECT_EQ(CallMethod(ld, "Find", {VStr("X"), VBool(true)}).result.lVal, 0);
    EXPECT_EQ(CallMethod(ld, "Find", {VObj(x2)}).result.lVal, 0);
    // A start equal to the count, 1 here, is allowed and finds nothing; a negative start is an
    // error, as the table below shows.
    EXPECT_EQ(CallMethod(ld, "Find", {VObj(x2), VMissing(), VI4(1)}).result.lVal, -1);
    EXPECT_EQ(ObjectOf<CTreeNode>(CallMethod(ld, "GetNode", {VStr("x")})), x2);

    // The list holds one node, so index 1 is refused by Insert as well as by Item; appending is
    // left to Add.
    const ErrorCase_TreeNode cases[] = {
        {"_NewEnum", GetProperty(ld, "_NewEnum"), 6, "This operation is not supported."},
        {"Insert at the count", CallMethod(ld, "Insert", {VI4(1), VObj(x2)}), 3, "Argument 1 is out of range."},
        {"Insert null", CallMethod(ld, "Insert", {VI4(0), VOfType(VT_DISPATCH)}), 4, "Argument 2 is a null object."},
        {"Add a list", CallMethod(ld, "Add", {VObj(list)}), 2, "Argument 1 has a value that cannot be used."},
        {"Item put null", PutProperty(ld, "Item", {VI4(0), VOfType(VT_DISPATCH)}), 4, "Argument 2 is a null object."},
        {"Item out of range", GetProperty(ld, "Item", {VI4(1)}), 3, "Argument 1 is out of range."},
        {"Find negative start", CallMethod(ld, "Find", {VStr("x"), VMissing(), VI4(-1)}), 3, "Argument 3 is out of range."},
        {"GetNode number key", CallMethod(ld, "GetNode", {VI4(1)}), 5, "Argument 1 cannot be converted to the required type."},
    };
    ExpectErrors_TreeNode(std::begin(cases), std::end(cases));

    // Add, Insert and Item put store with a reference of their own.
    EXPECT_EQ(CallMethod(ld, "Add", {VObj(root.get())}).result.lVal, 1);
    EXPECT_EQ(CallMethod(ld, "Insert", {VI4(0), VObj(root.get())}).hr, S_OK);
    // One reference from the test's Ref and one for each of the two entries.
    EXPECT_EQ(root->GetRefCount(), 3u);
    EXPECT_EQ(PutProperty(ld, "Item", {VI4(0), VObj(x2)}).hr, S_OK);
    // Replacing entry 0 takes a reference to x2 and gives back one of root's.
    EXPECT_EQ(root->GetRefCount(), 2u);
    EXPECT_EQ(CallMethod(ld, "DeleteAll").hr, S_OK);
    EXPECT_EQ(root->GetRefCount(), 1u);
    EXPECT_EQ(x2->GetRefCount(), 1u);
}

TEST(TreeNodeAutomation, DualInterfaces) {
    Ref<CTreeNode> root(new CTreeNode("ROOT", ""));
    // By-value VARIANT arguments stay the caller's: COleVariant temporaries free them.
    ITreeNode* dual = nullptr;
    // The query adds a reference, given back by the last Release of the test.
    ASSERT_EQ(root->ExternalQueryInterface(&IID_ITreeNode, reinterpret_cast<void**>(&dual)), S_OK);
    ITreeNode* child = nullptr;
    // Error code 3 appears here as 0x203 in the interface facility of an HRESULT, so 0x80040203 is
    // the same "out of range" as in the late bound calls.
    EXPECT_EQ(dual->get_Child(VI4(0), VMissing(), &child), static_cast<HRESULT>(0x80040203));
    IErrorInfo* info = nullptr;
    // The error object passes to the caller, who must release it. Its GUID names the interface
    // that raised the error.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    GUID guid{};
    info->GetGUID(&guid);
    EXPECT_TRUE(guid == IID_ITreeNode);
    info->Release();

    VARIANT result;
    ASSERT_EQ(dual->AddChild(COleVariant("A"), COleVariant("1"), VMissing(), &result), S_OK);
    ASSERT_EQ(result.vt, VT_DISPATCH);
    // The result holds a reference to the new node; clearing the variant gives it back, and the
    // tree keeps its own.
    VariantClear(&result);
    ASSERT_EQ(dual->get_Child(COleVariant("A"), VMissing(), &child), S_OK);
    ASSERT_NE(child, nullptr);
    BSTR key = nullptr;
    child->get_Key(&key);
    EXPECT_EQ(BstrToString(key), "A");
    SysFreeString(key);
    // A dual pointer is accepted where a node is expected.
    VARIANT_BOOL same = VARIANT_FALSE;
    VARIANT asObject = VOfType(VT_DISPATCH);
    // The pointer is borrowed with no added reference, so this variant must not be cleared.
    asObject.pdispVal = child;
    EXPECT_EQ(dual->CompareWithKey(asObject, VMissing(), &same), S_OK);
    // The keys "ROOT" and "A" differ; the S_OK above is what shows that the pointer was recognised
    // as a node.
    EXPECT_EQ(same, VARIANT_FALSE);
    // The root is already the parent, and setting it again is accepted.
    EXPECT_EQ(child->put_Parent(dual), S_OK);
    ITreeNodeList* found = nullptr;
    ASSERT_EQ(dual->FindChildren(COleVariant("A"), VMissing(), VMissing(), &found), S_OK);
    LONG count = 0;
    found->get_Count(&count);
    EXPECT_EQ(count, 1);
    IUnknown* e = nullptr;
    EXPECT_EQ(found->get__NewEnum(&e), static_cast<HRESULT>(0x80040206));
    found->Release();
    child->Release();
    // With the client pointers released, one reference is left, that of the child list. A higher
    // count would mean that one of the calls leaked.
    EXPECT_EQ(root->GetChild(0)->GetRefCount(), 1u);
    dual->Release();
}

}  // namespace attrtest
