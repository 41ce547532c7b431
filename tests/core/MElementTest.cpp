/*
 * Checks the element tree and its element lists: searching, naming, sorting, attaching, moving and
 * destroying elements, then list edits with and without a member index. Most of the checks compare
 * a list's names, joined by commas, with an expected string, or compare the list with a plain scan
 * or vector. Ownership runs through the tree tests: a parent releases its children when it goes,
 * so a test releases the root and whatever it detached or holds itself. The fixture then expects
 * no live element after each of its tests. A last test covers the text dump of the locked object
 * registers.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TestElements.h"

namespace {

// Model(0) -> Plate(3) -> Beam(4); Model -> Cavity(5) -> Air(4)
struct Tree {
    // The members are initialised in the order they are declared, and each Attach needs its parent
    // to exist, so this order must be kept. Beam and Air share ID 4 so that searches by ID have
    // two hits at depth 2.
    CMElement* root = new CLiveElement("Model", nullptr, 0);
    CMElement* plate = Attach(root, "Plate", 3);
    CMElement* beam = Attach(plate, "Beam", 4);
    CMElement* cavity = Attach(root, "Cavity", 5);
    CMElement* air = Attach(cavity, "Air", 4);
    // Releasing the root releases the attached elements too. A test that detaches an element
    // without releasing it has to release it itself.
    ~Tree() { root->ExternalRelease(); }
};

class ElementTest : public ::testing::Test {
protected:
    // Runs after the test body has ended, so a local Tree has already released its elements when
    // the count is read.
    void TearDown() override { EXPECT_EQ(CLiveElement::s_alive, 0) << "elements leaked"; }
};

// Empty slots print as "null", so gaps left by an insertion past the end are visible in the
// expected strings. An empty list gives an empty string.
std::string Names_MElement(const CMElementList& list) {
    std::string s;
    for (int i = 0; i < list.GetCount(); i++) {
        if (i) s += ",";
        s += list.GetAt(i) ? list.GetAt(i)->GetName().GetString() : "null";
    }
    return s;
}

std::string ChildNames(const CMElement* e) { return Names_MElement(e->GetChildList()); }

TEST_F(ElementTest, FindByNameFollowsMatchRulesAndDepth) {
    Tree t;
    struct Case {
        const char* text;
        int depth;
        BOOL exact;
        const char* expected;  // null: no match
    } cases[] = {
        {"plate", -1, TRUE, "Plate"},   // exact ignores case
        {"PLATE", -1, TRUE, "Plate"},
        {"Pla", -1, TRUE, nullptr},     // exact is not a prefix test
        {"late", -1, FALSE, "Plate"},   // substring is case-sensitive
        {"LATE", -1, FALSE, nullptr},
        {"", -1, FALSE, "Model"},       // empty text is in every name; the element itself first
        {"model", 0, TRUE, "Model"},    // depth 0 tests the element alone
        {"Plate", 0, TRUE, nullptr},
        {"Beam", 1, TRUE, nullptr},
        {"Beam", 2, TRUE, "Beam"},
        {"Air", -1, TRUE, "Air"},
    };
    for (const auto& c : cases) {
        CMElement* found = t.root->FindByName(c.text, c.depth, c.exact);
        // Adds the text and depth to a failure message, since all the cases run through the same
        // lines.
        SCOPED_TRACE(std::string(c.text) + " depth " + std::to_string(c.depth));
        if (c.expected) {
            ASSERT_NE(found, nullptr);
            EXPECT_STREQ(found->GetName(), c.expected);
        } else {
            EXPECT_EQ(found, nullptr);
        }
    }
}

TEST_F(ElementTest, CollectAndFindAllWalkPreOrder) {
    Tree t;
    CMElementList list;
    t.root->CollectByName("", list, -1, FALSE);
    EXPECT_EQ(Names_MElement(list), "Model,Plate,Beam,Cavity,Air");
    list.RemoveAll();
    t.root->CollectByID(4, list);
    EXPECT_EQ(Names_MElement(list), "Beam,Air");
    list.RemoveAll();
    // Both elements with ID 4 lie at depth 2, so a limit of 1 finds none.
    t.root->CollectByID(4, list, 1);
    EXPECT_EQ(Names_MElement(list), "");
    list.RemoveAll();
    t.root->CollectByClass(RUNTIME_CLASS(CMElement), list, 1);
    EXPECT_EQ(Names_MElement(list), "Model,Plate,Cavity");
    list.RemoveAll();

    // Beam and Air both match; the first in pre-order wins, and Plate's branch comes before
    // Cavity's.
    EXPECT_EQ(t.root->FindByID(4), t.beam);
    EXPECT_EQ(t.root->FindByClass(RUNTIME_CLASS(CMElement)), t.root);
    EXPECT_EQ(t.root->FindByClass(RUNTIME_CLASS(CMElementList)), nullptr);

    // Mode 0 is a case-sensitive substring test: "Air" has a capital A and "Model" has no a, so
    // both are left out. Mode 1 ignores case, as "AIR" shows.
    EXPECT_EQ(Names_MElement(t.root->FindAllByName("a", -1, 0)), "Plate,Beam,Cavity");
    EXPECT_EQ(Names_MElement(t.root->FindAllByName("AIR", -1, 1)), "Air");
    EXPECT_EQ(Names_MElement(t.root->FindAllByName("", -1, 2)), "");  // unknown mode matches nothing
}

TEST_F(ElementTest, AncestorsRootAndContains) {
    Tree t;
    EXPECT_EQ(t.beam->GetRoot(), t.root);
    EXPECT_EQ(t.root->GetRoot(), t.root);
    EXPECT_EQ(t.beam->FindAncestorByName("Model"), t.root);
    EXPECT_EQ(t.beam->FindAncestorByName("model"), nullptr);  // byte for byte
    EXPECT_EQ(t.beam->FindAncestorByID(4), nullptr);          // never the element itself
    EXPECT_EQ(t.beam->FindAncestorByID(0), t.root);
    // The nearest ancestor is returned: every element here is a CMElement, so the search stops at
    // Cavity and does not go on to Model.
    EXPECT_EQ(t.air->FindAncestorByClass(RUNTIME_CLASS(CMElement)), t.cavity);
    EXPECT_TRUE(t.root->Contains(t.air));
    EXPECT_FALSE(t.plate->Contains(t.air));
}

TEST_F(ElementTest, MakeUniqueName) {
    // A free name is kept as it is. Otherwise ~1, ~2 and so on are tried: with "Data" and "Data~1"
    // taken, the first free one is "Data~2".
    struct Case {
        const char* self;
        std::vector<const char*> children;
        const char* grandchild;
        const char* expected;
    } cases[] = {
        {"Root", {"Data", "Data~1"}, nullptr, "Data~2"},
        {"Root", {"Other"}, "Data", "Data"},  // grandchildren do not count
        {"Data", {}, nullptr, "Data~1"},       // the element itself counts
        {"Root", {"DATA"}, nullptr, "Data~1"}, // exact test ignores case
    };
    for (const auto& c : cases) {
        CMElement* root = new CLiveElement(c.self, nullptr, 0);
        CMElement* last = nullptr;
        for (const char* n : c.children) last = Attach(root, n, 1);
        // The grandchild goes under the last child, so a case that names one needs at least one
        // child.
        if (c.grandchild) Attach(last, c.grandchild, 1);
        CString name = "Data";
        // The name is changed in place.
        root->MakeUniqueName(name);
        EXPECT_STREQ(name, c.expected);
        root->ExternalRelease();
    }
}

TEST_F(ElementTest, Sorts) {
    CMElement* root = new CLiveElement("Root", nullptr, 0);
    Attach(root, "b", 2);
    Attach(root, "a", 1);
    Attach(root, "B", 2);
    Attach(root, "c", 1);
    // IDs 1 give a and c, IDs 2 give B and b, as capital letters come before small ones in byte
    // order. Sorting by name alone then moves B to the front.
    root->SortByID();  // equal IDs by name, byte order
    EXPECT_EQ(ChildNames(root), "a,c,B,b");
    root->SortByName();
    EXPECT_EQ(ChildNames(root), "B,a,b,c");
    root->ExternalRelease();

    CMElement* one = new CLiveElement("One", nullptr, 0);
    Attach(one, "x", 9);
    one->SortByID();
    EXPECT_EQ(ChildNames(one), "x");
    one->ExternalRelease();
}

TEST_F(ElementTest, AddChildRefusesDuplicatesAndLoops) {
    Tree t;
    // Plate is already in the list. A second entry would make the root release it twice, as the
    // list holds one reference per child.
    t.root->AddChild(t.plate);
    EXPECT_EQ(ChildNames(t.root), "Plate,Cavity");
    t.root->AddChild(t.root);
    t.beam->AddChild(t.root);   // an ancestor through Parent and the child lists
    t.plate->AddChild(t.plate);
    EXPECT_EQ(t.root->GetChildCount(), 2);
    EXPECT_EQ(t.beam->GetChildCount(), 0);
    EXPECT_EQ(t.plate->GetChildCount(), 1);
    // Plate is Beam's parent, so putting it under Beam would close a loop. Air is in the other
    // branch and could be attached.
    EXPECT_TRUE(t.beam->WouldCreateCycle(t.plate));
    EXPECT_FALSE(t.beam->WouldCreateCycle(t.air));
}

TEST_F(ElementTest, RemovalReleasesOnlyWhenAsked) {
    Tree t;
    // With two children the valid indexes are 0 and 1. An index out of range returns FALSE and
    // releases nothing, although a release was asked for.
    EXPECT_FALSE(t.root->RemoveChildAt(2, TRUE));
    EXPECT_FALSE(t.root->RemoveChildAt(-1, TRUE));
    EXPECT_EQ(CLiveElement::s_alive, 5);

    EXPECT_TRUE(t.root->RemoveChildAt(1, FALSE));  // the caller now owns Cavity's reference
    EXPECT_EQ(CLiveElement::s_alive, 5);
    EXPECT_EQ(t.cavity->GetRefCount(), 1u);
    // Cavity has left the list, so the call must fail without releasing it; otherwise the release
    // on the next line would be one too many.
    EXPECT_FALSE(t.root->RemoveChild(t.cavity, TRUE));
    t.cavity->ExternalRelease();
    // Cavity took Air with it: 5 - 2 = 3.
    EXPECT_EQ(CLiveElement::s_alive, 3);

    EXPECT_TRUE(t.root->RemoveChild(t.plate, TRUE));  // takes Beam with it
    EXPECT_EQ(CLiveElement::s_alive, 1);
    EXPECT_EQ(t.root->GetChildCount(), 0);
}

TEST_F(ElementTest, ChildOutlivingItsParentLosesTheLink) {
    CMElement* root = new CLiveElement("Root", nullptr, 0);
    CMElement* child = Attach(root, "Child", 1);
    CMElement* detached = new CLiveElement("Copy", root, 1);  // points at root, not attached
    // The extra reference keeps the child alive when the root gives up its own.
    child->ExternalAddRef();
    root->ExternalRelease();
    // Both links must be cleared, or they would point at a destroyed element. The detached copy
    // shows that the parent reaches elements that point to it without being in its child list.
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(detached->GetParent(), nullptr);
    EXPECT_EQ(child->GetRoot(), child);
    child->ExternalRelease();
    detached->ExternalRelease();
}

// Children whose parent is destroyed: they go in list order, a survivor loses its link, and
// what a child's destructor does to a later sibling's link (cleared, or moved to another
// element) holds after the parent is gone.
TEST_F(ElementTest, DestroyedParentReleasesItsChildrenInOrder) {
    // Writes its name to the log when destroyed, then can change a sibling's parent link while the
    // parent is still destroying its children. The sibling must still be alive at that moment, and
    // the log must outlive the elements.
    struct CNoted : CLiveElement {
        std::vector<std::string>* pLog;
        CMElement* pSibling = nullptr;  // re-linked by this element's destructor
        CMElement* pNewParent = nullptr;
        CNoted(LPCTSTR name, CMElement* parent, std::vector<std::string>* log) : CLiveElement(name, parent, 1), pLog(log) {}
        ~CNoted() override {
            pLog->push_back(GetName().GetString());
            if (pSibling) pSibling->SetParent(pNewParent);
        }
    };
    std::vector<std::string> log;
    CMElement* keeper = new CLiveElement("Keeper", nullptr, 0);
    CMElement* root = new CLiveElement("Root", nullptr, 0);
    std::vector<CNoted*> c;
    for (const char* name : {"A", "B", "C", "D", "E"}) {
        c.push_back(new CNoted(name, root, &log));
        // The constructor has already set the parent link; this call puts the element in the list,
        // which takes over its one reference.
        root->AppendNewChild(c.back());
    }
    // A is destroyed before C and B before D, so both changes hit a sibling that the root has not
    // yet reached.
    c[0]->pSibling = c[2];  // A clears C's link
    c[1]->pSibling = c[3];  // B moves D's link to the keeper
    c[1]->pNewParent = keeper;
    c[3]->ExternalAddRef();  // D and E outlive the root
    c[4]->ExternalAddRef();
    root->ExternalRelease();
    // D and E are missing because the extra references keep them alive: each goes from 2 to 1.
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));
    // The root must not clear a link that no longer points to it; D keeps the parent that B gave
    // it. E still pointed to the root and is cleared.
    EXPECT_EQ(c[3]->GetParent(), keeper);
    EXPECT_EQ(c[4]->GetParent(), nullptr);
    // Sets the link without adding E to the keeper's child list, so the keeper does not own E, and
    // E still needs its own release below.
    c[4]->SetParent(keeper);
    keeper->ExternalRelease();  // clears the links of D and E
    EXPECT_EQ(c[3]->GetParent(), nullptr);
    EXPECT_EQ(c[4]->GetParent(), nullptr);
    c[3]->ExternalRelease();
    c[4]->ExternalRelease();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C", "D", "E"}));
}

TEST_F(ElementTest, MoveChild) {
    Tree t;
    EXPECT_FALSE(t.root->MoveChild(t.plate));   // already its parent
    CMElement* loose = new CLiveElement("Loose", nullptr, 1);
    EXPECT_FALSE(t.root->MoveChild(loose));     // no parent
    EXPECT_EQ(t.root->GetChildCount(), 2);
    EXPECT_FALSE(t.beam->MoveChild(t.plate));   // would be its own ancestor
    EXPECT_EQ(t.plate->GetParent(), t.root);

    // The move hands over the old parent's reference, so the count stays 1, and Beam goes to the
    // end of the new list, after Air.
    EXPECT_TRUE(t.cavity->MoveChild(t.beam));
    EXPECT_EQ(t.beam->GetParent(), t.cavity);
    EXPECT_EQ(ChildNames(t.cavity), "Air,Beam");
    EXPECT_EQ(t.plate->GetChildCount(), 0);
    EXPECT_EQ(t.beam->GetRefCount(), 1u);
    loose->ExternalRelease();
}

TEST_F(ElementTest, ListOperations) {
    Tree t;
    CMElementList list;
    list.Add(t.plate);
    list.Add(t.beam);
    list.Add(t.air);
    // The list is its own source, so the number of entries to copy must be fixed before it grows.
    // The 3 returned here equals both the old count and the number of entries added.
    EXPECT_EQ(list.Append(list), 3);
    EXPECT_EQ(Names_MElement(list), "Plate,Beam,Air,Plate,Beam,Air");
    // This list holds no references: neither dropping entries nor destroying it may release the
    // elements, which belong to the tree.
    list.RemoveAt(1, FALSE);
    EXPECT_EQ(list.FindIndex(t.air), 1);
    EXPECT_EQ(list.FindIndex(t.root), -1);
    // Five entries are left at 0 to 4, so inserting at 7 fills 5 and 6 with null.
    list.InsertAt(7, t.root);
    EXPECT_EQ(Names_MElement(list), "Plate,Air,Plate,Beam,Air,null,null,Model");
    list.InsertAt(0, t.cavity);
    EXPECT_EQ(list.GetAt(0), t.cavity);
    list.SetSize(2);
    EXPECT_EQ(Names_MElement(list), "Cavity,Plate");
    list.Swap(0, 1);
    EXPECT_EQ(Names_MElement(list), "Plate,Cavity");

    CMElementList sized(3);
    EXPECT_EQ(Names_MElement(sized), "null,null,null");
}

// An indexed list answers FindIndex as a scan would after every kind of change, and a wide
// child list still refuses duplicates and loops.
TEST_F(ElementTest, IndexedListsFindWhatAScanFinds) {
    std::vector<CMElement*> pool;
    for (int i = 0; i < 6; i++) pool.push_back(new CLiveElement(("E" + std::to_string(i)).c_str(), nullptr, i));
    CMElementList list;
    // Three elements fill 40 places, so each occurs many times, and the index has to answer with
    // the first place, not just any place.
    for (int i = 0; i < 40; i++) list.Add(pool[static_cast<std::size_t>(i % 3)]);
    list.IndexMembers();
    // Compares FindIndex with a scan for the whole pool, including elements that are not in the
    // list, for which both must give -1.
    auto expectScan = [&](const char* step) {
        for (CMElement* p : pool) {
            int nScan = -1;
            for (int i = 0; i < list.GetCount() && nScan < 0; i++)
                if (list.GetAt(i) == p) nScan = i;
            EXPECT_EQ(list.FindIndex(p), nScan) << step << " " << p->GetName().GetString();
        }
    };
    expectScan("built");
    // Overwrites the first place of E0, whose answer must move on from 0 to 3, its next place.
    list.SetAt(0, pool[3]);
    expectScan("SetAt");
    // Position 45 is past the 40 entries and leaves null gaps before it. The insertion at 2 then
    // shifts all later places by one.
    list.InsertAt(45, pool[4]);
    list.InsertAt(2, pool[5]);
    expectScan("InsertAt");
    list.RemoveAt(2, FALSE);
    list.RemoveAt(0, FALSE);
    expectScan("RemoveAt");
    list.Append(list);
    expectScan("Append");
    list.SetSize(3);
    expectScan("SetSize");
    // The entry is written through the returned reference, after the call has ended, so the list
    // does not see the change itself. FindIndex must still agree with the scan.
    list.ElementAt(1) = pool[5];
    expectScan("ElementAt");
    // Asks for the index again, so that the swap and ReleaseAll run on an indexed list.
    list.IndexMembers();
    list.Swap(0, 2);
    for (int i = 0; i < list.GetCount(); i++) SafeExternalAddRef(list.GetAt(i));  // ReleaseAll gives them back
    list.ReleaseAll();
    expectScan("ReleaseAll");
    list.RemoveAll();
    list.Add(pool[0]);
    expectScan("RemoveAll");
    list.RemoveAll();
    for (CMElement* p : pool) p->ExternalRelease();

    CMElement* root = new CLiveElement("Root", nullptr, 0);
    for (int i = 0; i < 100; i++) Attach(root, ("C" + std::to_string(i)).c_str(), i);
    CMElement* child = root->GetChild(70);
    root->AddChild(child);
    child->AddChild(root);
    EXPECT_EQ(root->GetChildCount(), 100);
    EXPECT_EQ(child->GetChildCount(), 0);
    // FALSE leaves the child's reference with the caller, and AddChild takes it over without
    // adding one. The child therefore ends up last, at 99, with a count of 1.
    EXPECT_TRUE(root->RemoveChild(child, FALSE));
    root->AddChild(child);
    EXPECT_EQ(root->GetChild(99), child);
    EXPECT_EQ(child->GetRefCount(), 1u);
    root->ExternalRelease();
}

// Children appended as new (past a list long enough to keep a member index) are found, refused
// as duplicates and removed as those AddChild appended; AddChild appends after them.
TEST_F(ElementTest, ChildrenAppendedAsNewActAsThoseAddChildAppended) {
    CMElement* root = new CLiveElement("Root", nullptr, 0);
    for (int i = 0; i < 40; i++) Attach(root, ("A" + std::to_string(i)).c_str(), i);
    std::vector<CMElement*> appended;
    for (int i = 0; i < 40; i++) {
        appended.push_back(new CLiveElement(("N" + std::to_string(i)).c_str(), root, 100 + i));
        root->AppendNewChild(appended.back());
    }
    ASSERT_EQ(root->GetChildCount(), 80);
    for (int i = 0; i < 80; i++) EXPECT_EQ(root->GetChildList().FindIndex(root->GetChild(i)), i);
    // One duplicate from each half of the list: an element appended as new and one added through
    // AddChild.
    root->AddChild(appended[5]);
    root->AddChild(root->GetChild(3));
    EXPECT_EQ(root->GetChildCount(), 80);
    for (int i = 0; i < 80; i++) EXPECT_EQ(root->GetChildList().FindIndex(root->GetChild(i)), i);
    Attach(root, "A40", 40);
    EXPECT_EQ(root->GetChildCount(), 81);
    root->AddChild(root->GetChild(80));
    EXPECT_EQ(root->GetChildCount(), 81);
    EXPECT_TRUE(root->RemoveChild(appended[5], TRUE));
    // It stood at 40 + 6 = 46; removing its neighbour at 45 moves it down by one.
    EXPECT_EQ(root->GetChildList().FindIndex(appended[6]), 45);
    EXPECT_EQ(root->GetChildCount(), 80);
    root->ExternalRelease();
}

// The member index of a long list: entries taken out in a scattered order (the index moves the
// entries that collided with them) are still found, and those gone are not.
TEST_F(ElementTest, IndexedListFindsItsEntriesAfterScatteredRemovals) {
    std::vector<CMElement*> pool;
    for (int i = 0; i < 2000; i++) pool.push_back(new CLiveElement("E", nullptr, i));
    CMElementList list;
    // The index is requested while the list is empty, so it has to grow along with the 2000
    // additions.
    list.IndexMembers();
    for (CMElement* p : pool) list.Add(p);
    list.Add(pool[7]);  // twice: it stays found until both places are gone
    std::vector<bool> in(pool.size(), true);
    for (std::size_t k = 0, i = 0; k < pool.size(); k++) {
        i = (i + 733) % pool.size();  // 733 and 2000 are coprime: every element once
        CMElement* p = pool[i];
        const int nAt = list.FindIndex(p);
        ASSERT_GE(nAt, 0) << "element " << i;
        list.RemoveAt(nAt, FALSE);
        // The first removal of element 7 takes out its early place, but the one added at the end
        // remains, so it must still be found. Every other element is gone at once.
        in[i] = i == 7;
        EXPECT_EQ(list.FindIndex(p) >= 0, in[i]) << "element " << i;
        // The full comparison costs 2000 lookups, so it runs on 8 of the 2000 steps.
        if (k % 250 == 0)
            for (std::size_t j = 0; j < pool.size(); j++) ASSERT_EQ(list.FindIndex(pool[j]) >= 0, in[j]) << j;
    }
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.FindIndex(pool[7]), 0);
    list.RemoveAll();
    for (CMElement* p : pool) p->ExternalRelease();
}

// Entries removed from the front are passed over until the list is compacted: every member
// after such removals (before and after the compaction, plain and indexed) acts on the entries
// that are left, as a plain array would.
TEST_F(ElementTest, ListAfterRemovalsFromTheFrontActsOnTheRest) {
    std::vector<CMElement*> pool;
    for (int i = 0; i < 12; i++) pool.push_back(new CLiveElement(("E" + std::to_string(i)).c_str(), nullptr, i));
    for (const bool bIndexed : {false, true}) {
        for (const int nFront : {1, 3, 6, 11}) {  // 6 of 12 and more: the list compacts
            CMElementList list;
            if (bIndexed) list.IndexMembers();
            // The vector gets the same edits as the list and serves as the expected result.
            std::vector<CMElement*> model(pool);
            for (CMElement* p : pool) list.Add(p);
            auto expectModel = [&](const char* step) {
                std::vector<CMElement*> entries;
                for (int i = 0; i < list.GetCount(); i++) entries.push_back(list.GetAt(i));
                EXPECT_EQ(entries, model) << step << " after " << nFront << (bIndexed ? " (indexed)" : "");
                for (CMElement* p : pool) {
                    auto it = std::find(model.begin(), model.end(), p);
                    EXPECT_EQ(list.FindIndex(p), it == model.end() ? -1 : static_cast<int>(it - model.begin())) << step;
                }
            };
            for (int i = 0; i < nFront; i++) {
                list.RemoveAt(0, FALSE);
                model.erase(model.begin());
            }
            expectModel("removals from the front");
            // Position 1 is valid even after 11 removals, when one entry is left: it is then the
            // end of the list. E0 was removed from the front and comes back in.
            list.InsertAt(1, pool[0]);
            model.insert(model.begin() + 1, pool[0]);
            expectModel("InsertAt");
            list.RemoveAt(0, FALSE);
            model.erase(model.begin());
            list.SetAt(0, pool[1]);
            model[0] = pool[1];
            // After 11 front removals a single entry is left here, so both positions are 0 and the
            // swap must change nothing.
            list.Swap(0, list.GetCount() - 1);
            std::swap(model.front(), model.back());
            expectModel("SetAt and Swap");
            list.Append(list);
            // The vector cannot insert its own range into itself, as growing it would invalidate
            // the iterators; hence the copy. The list's own Append must cope with this.
            const std::vector<CMElement*> copy(model);
            model.insert(model.end(), copy.begin(), copy.end());
            list.RemoveAt(list.GetCount() - 1, FALSE);
            model.pop_back();
            expectModel("Append and a removal at the end");
            list.SetSize(list.GetCount() + 2);
            // New slots are null, as in the list.
            model.resize(model.size() + 2, nullptr);
            expectModel("SetSize");
            list.RemoveAll();
            model.clear();
            // A cleared list must be usable again, starting at index 0 however many entries had
            // been removed from the front.
            list.Add(pool[2]);
            model.push_back(pool[2]);
            expectModel("RemoveAll");
            list.RemoveAll();
        }
    }
    for (CMElement* p : pool) p->ExternalRelease();

    // A child list emptied from the front releases each child once; one half emptied, the rest
    // goes with the parent.
    CMElement* root = new CLiveElement("Root", nullptr, 0);
    for (int i = 0; i < 9; i++) Attach(root, ("C" + std::to_string(i)).c_str(), i);
    // Removing index 0 four times takes C0 to C3, as the rest move down each time. Five children
    // and the root make 6 alive.
    for (int i = 0; i < 4; i++) ASSERT_TRUE(root->RemoveChildAt(0, TRUE));
    EXPECT_EQ(ChildNames(root), "C4,C5,C6,C7,C8");
    EXPECT_EQ(CLiveElement::s_alive, 6);
    // Index 4 is C8, the last child, so a removal at the end is checked after those at the front.
    EXPECT_TRUE(root->RemoveChild(root->GetChild(4), TRUE));
    EXPECT_EQ(root->GetChildCount(), 4);
    root->RemoveAllChildren();
    EXPECT_EQ(CLiveElement::s_alive, 1);
    for (int i = 0; i < 3; i++) Attach(root, ("D" + std::to_string(i)).c_str(), i);
    while (root->GetChildCount()) root->RemoveChildAt(0, TRUE);
    EXPECT_EQ(CLiveElement::s_alive, 1);
    root->ExternalRelease();
}

TEST_F(ElementTest, CountedListGivesItsReferencesBack) {
    CMElement* e = new CLiveElement("E", nullptr, 1);
    {
        CMElementList list;
        // From here on the list releases its entries when it is destroyed, so each entry must
        // bring a reference of its own, which AddCounted takes: 1 becomes 2, and 1 again after the
        // block.
        list.SetHoldsReferences(TRUE);
        list.AddCounted(e);
        // A null entry is accepted, and must be passed over when the list gives its references
        // back.
        list.AddCounted(nullptr);
        EXPECT_EQ(e->GetRefCount(), 2u);
    }
    EXPECT_EQ(e->GetRefCount(), 1u);
    e->ExternalRelease();
}

TEST_F(ElementTest, RefCountAndSafeHelpers) {
    CMElement* e = new CLiveElement("E", nullptr, 1);
    // The helpers return the count after the change, and -1 for a null pointer, which can't be
    // mistaken for the 0 of a last release. After that 0 the element is gone.
    EXPECT_EQ(SafeExternalAddRef(e), 2);
    EXPECT_EQ(e->GetRefCount(), 2u);
    EXPECT_EQ(SafeExternalRelease(e), 1);
    EXPECT_EQ(SafeExternalAddRef(nullptr), -1);
    EXPECT_EQ(SafeExternalRelease(nullptr), -1);
    EXPECT_EQ(SafeExternalRelease(e), 0);
}

TEST(LockedObjects, DumpOfEmptyRegistersIsTheTwoHeaderBlocks) {
    std::string path = ::testing::TempDir() + "locked_objects.txt";
    // The registers are shared by the whole process, so entries left by earlier tests have to be
    // cleared first.
    ClearLockedObjects();
    DumpLockedObjects(path.c_str());
    // Binary mode keeps the \r\n pairs as written, so the comparison sees the exact bytes on every
    // platform.
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    EXPECT_EQ(ss.str(),
              "[g_saLockedObjects]\r\n[INDEX]\t[CLASS NAME]\r\n"
              "\r\n[g_oaLockedObjects]\r\n[INDEX]\t[CLASS NAME]\r\n");
    std::remove(path.c_str());
    // The folder does not exist, so the file can't be opened; the test passes if the call simply
    // returns.
    DumpLockedObjects("/nonexistent-folder/x/locked.txt");  // fails silently
}

} // namespace
