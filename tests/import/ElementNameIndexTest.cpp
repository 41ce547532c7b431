// The index of an element's children by name answers what the element's own search and
// FindAllByName answer (depth 1, exact), while the child list grows, shrinks and is renamed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MElement.h"
#include "import/ElementNameIndex.h"

namespace {

struct COwner {
    CMElement* root = new CMElement("Set", nullptr, 0);
    ~COwner() { root->ExternalRelease(); }
    CMElement* Add(const CString& strName) {
        auto* p = new CMElement(strName, root, 1);
        root->AppendNewChild(p);
        return p;
    }
};

// What the index gives for a name against the element's own searches.
void ExpectAsSearched(CElementNameIndex& index, CMElement* pOwner, const char* pszName) {
    CMElement* pFirst = nullptr;
    const int nCount = index.Count(pOwner, pszName, pFirst);
    CMElementList& found = pOwner->FindAllByName(pszName, 1, 1);
    EXPECT_EQ(nCount, found.GetCount()) << pszName;
    EXPECT_EQ(pFirst, found.GetCount() ? found.GetAt(0) : nullptr) << pszName;
    EXPECT_EQ(index.Find(pOwner, pszName), pOwner->FindByName(pszName, 1, TRUE)) << pszName;
}

TEST(ElementNameIndex, AnswersWhatTheSearchesAnswer) {
    COwner set;
    CElementNameIndex index;
    for (int i = 0; i < 100; ++i) set.Add(CString("J") + std::to_string(i).c_str());
    set.Add("Junction");
    set.Add("JUNCTION");
    set.Add(CString(std::string("J7\0tail", 7)));  // compared up to its NUL, as the search does
    const char* const names[] = {"J1", "j1", "J99", "J100", "junction", "J7", "", "Set", "set", "J", "J10 "};
    for (const char* pszName : names) ExpectAsSearched(index, set.root, pszName);

    // Children appended after a lookup, and a shorter list, are followed.
    set.Add("j1");
    ExpectAsSearched(index, set.root, "J1");
    set.root->RemoveChildAt(set.root->GetChildCount() - 1, TRUE);
    set.root->RemoveChildAt(0, TRUE);
    for (const char* pszName : names) ExpectAsSearched(index, set.root, pszName);
}

// A child removed and another appended leave the count of children as it was; the index
// follows the change all the same.
TEST(ElementNameIndex, FollowsAChildRemovedAndAnotherAppended) {
    COwner set;
    CElementNameIndex index;
    set.Add("A");
    set.Add("B");
    set.Add("B");
    ExpectAsSearched(index, set.root, "B");
    set.root->RemoveChildAt(2, TRUE);
    set.Add("X");
    for (const char* pszName : {"A", "B", "X"}) ExpectAsSearched(index, set.root, pszName);
    set.root->RemoveChildAt(0, TRUE);
    set.Add("B");
    for (const char* pszName : {"A", "B", "X"}) ExpectAsSearched(index, set.root, pszName);
}

TEST(ElementNameIndex, FollowsRenamedChildren) {
    COwner set;
    CElementNameIndex index;
    CMElement* pA = set.Add("A");
    CMElement* pB = set.Add("B");
    set.Add("C");
    ExpectAsSearched(index, set.root, "A");
    pA->SetName("B");  // indexed under A, now a second B ahead of the first
    pB->SetName("D");
    for (const char* pszName : {"A", "B", "C", "D"}) ExpectAsSearched(index, set.root, pszName);
    pA->SetName("E");
    for (const char* pszName : {"A", "B", "E"}) ExpectAsSearched(index, set.root, pszName);
}

}  // namespace
