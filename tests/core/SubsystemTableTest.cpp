/*
 * Checks a table of subsystem names, and a variant that keeps a number beside each name, first as
 * C++ objects and then through automation. The C++ tests compare the order of names after each
 * edit and check that values follow their names. The automation tests create tables by ProgID,
 * then run one table through calls that succeed and calls that must fail with a given code.
 * Reference counts are checked at the end of both automation tests, so a call that kept a
 * reference would show up there.
 */
#include <gtest/gtest.h>

#include <string>

#include "AutomationClient.h"
#include "core/MElement.h"
#include "core/SubsystemTable.h"
#include "platform/com/OleObjectFactory.h"

namespace {

// Joins the names with commas, so a single comparison covers content, order and count.
std::string Names_SubsystemTable(const CHSEASubsystemTable& t) {
    std::string s;
    for (int i = 0; i < t.GetCount(); i++) s += (i ? "," : "") + t.GetAt(i).str();
    return s;
}

// The table is created on the heap with the names in the given order, duplicates included. The
// caller owns it and ends it with ExternalRelease.
template <class T>
T* Make(std::initializer_list<const char*> names) {
    auto* t = new T;
    for (const char* n : names) t->Add(n);
    return t;
}

TEST(SubsystemTable, IndexFindAndNames) {
    auto* t = Make<CHSEASubsystemTable>({"A", "X", "A"});
    // The start index is inclusive: from 1 the search passes the first A and gives 2. A start at
    // the count (3) or below zero gives -1, and case matters.
    struct Case {
        const char* name;
        int start;
        int expected;
    } cases[] = {{"A", 0, 0}, {"A", 1, 2}, {"A", 3, -1}, {"A", -1, -1}, {"a", 0, -1}, {"Q", 0, -1}};
    for (const auto& c : cases) EXPECT_EQ(t->Index(c.name, c.start), c.expected) << c.name << " " << c.start;
    EXPECT_EQ(t->Find("X"), 1);
    // An index out of range gives an empty string, not a null pointer, so the result can be
    // compared directly.
    EXPECT_STREQ(t->GetName(3), "");
    EXPECT_STREQ(t->GetName(-1), "");
    EXPECT_STREQ(t->GetName(1), "X");

    t->Remove("A");  // the first one
    EXPECT_EQ(Names_SubsystemTable(*t), "X,A");
    // Removing an absent name or an index out of range leaves the table as it is.
    t->Remove("Q");
    t->RemoveAt(5);
    t->RemoveAt(-1);
    EXPECT_EQ(Names_SubsystemTable(*t), "X,A");
    t->ExternalRelease();
}

TEST(SubsystemTable, SortSwapAndCopy) {
    auto* t = Make<CHSEASubsystemTable>({"b", "B", "a"});
    // The order goes by character code, so the capital B comes before both small letters.
    t->Sort();
    EXPECT_EQ(Names_SubsystemTable(*t), "B,a,b");
    t->Swap(0, 3);  // out of range: nothing
    t->Swap(0, 2);
    EXPECT_EQ(Names_SubsystemTable(*t), "b,a,B");
    auto* u = Make<CHSEASubsystemTable>({"Z"});
    u->Copy(*t);
    EXPECT_EQ(Names_SubsystemTable(*u), "b,a,B");
    u->Copy(*u);  // from itself: the names stay
    EXPECT_EQ(Names_SubsystemTable(*u), "b,a,B");
    t->ExternalRelease();
    u->ExternalRelease();
}

TEST(SubsystemTable, ValueTable) {
    auto* t = Make<CSSTbl1D>({"A", "B"});
    double d = 0;
    EXPECT_TRUE(t->GetValue("B", d));
    // An entry that was added without a value reads as 3.0.
    EXPECT_EQ(d, 3.0);
    // A failed lookup still overwrites d, so a caller cannot keep a default in it.
    EXPECT_FALSE(t->GetValue("C", d));
    EXPECT_EQ(d, -3.4028234663852886e+38);
    EXPECT_TRUE(t->SetValueAt(1, 7.5));
    EXPECT_FALSE(t->SetValueAt(2, 1.0));
    EXPECT_FALSE(t->SetValueAt(-1, 1.0));
    // The values close up together with the names: B's 7.5 moves from index 1 to 0.
    t->RemoveAt(0);
    EXPECT_TRUE(t->GetValueAt(0, d));
    EXPECT_EQ(d, 7.5);
    EXPECT_FALSE(t->GetValueAt(1, d));

    t->Add("C");
    t->Add("D");
    t->SetValue("D", 9.0);
    // Removing C from the middle must take C's value with it, or D would read 3.0 instead of 9.0.
    t->Remove("C");
    EXPECT_EQ(Names_SubsystemTable(*t), "B,D");
    EXPECT_TRUE(t->GetValue("D", d));
    EXPECT_EQ(d, 9.0);
    t->Swap(0, 1);  // values move with their names
    EXPECT_TRUE(t->GetValue("B", d));
    EXPECT_EQ(d, 7.5);

    auto* u = new CSSTbl1D;
    t->Add("B");  // duplicate: the later value lands on the first entry of that name
    t->SetValueAt(2, 1.0);
    // Copy sets the values by name. The source holds D 9.0, B 7.5, B 1.0; both B values go to the
    // first B, where 1.0 replaces 7.5, and the second B keeps the initial 3.0.
    u->Copy(*t);
    EXPECT_EQ(Names_SubsystemTable(*u), "D,B,B");
    EXPECT_TRUE(u->GetValueAt(1, d));
    EXPECT_EQ(d, 1.0);
    EXPECT_TRUE(u->GetValueAt(2, d));
    EXPECT_EQ(d, 3.0);
    u->Copy(*u);  // from itself: names and values stay
    EXPECT_EQ(Names_SubsystemTable(*u), "D,B,B");
    EXPECT_TRUE(u->GetValueAt(1, d));
    EXPECT_EQ(d, 1.0);
    // The value table reports the runtime class of the plain one, so a runtime class check cannot
    // tell them apart.
    EXPECT_EQ(u->GetRuntimeClass(), RUNTIME_CLASS(CHSEASubsystemTable));
    t->ExternalRelease();
    u->ExternalRelease();
}

TEST(SubsystemTableAutomation, CreatedByProgIdNewEachTime) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"KELVOR.SubsystemTable", &clsid), S_OK);
    EXPECT_EQ(clsid, MakeGuid("{8F36929F-3B63-4143-8EBA-159615401272}"));
    ISubsystemTable* a = nullptr;
    ISubsystemTable* b = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ISubsystemTable, reinterpret_cast<void**>(&a)), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_ISubsystemTable, reinterpret_cast<void**>(&b)), S_OK);
    EXPECT_NE(a, b);
    BSTR name = AfxAllocBstr("Plate");
    EXPECT_EQ(a->Add(name), S_OK);
    SysFreeString(name);
    // Starts at -1 so that the 0 below must come from get_Count.
    LONG n = -1;
    b->get_Count(&n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(b->Copy(a), S_OK);  // a dual pointer is accepted as a table
    b->get_Count(&n);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(b->get__NewEnum(nullptr), static_cast<HRESULT>(0x80040206));
    // A count of 0 shows that each pointer held the sole reference, and that Copy kept none on its
    // source.
    EXPECT_EQ(a->Release(), 0u);
    EXPECT_EQ(b->Release(), 0u);
}

TEST(SubsystemTableAutomation, MembersAndErrors) {
    auto* t = Make<CHSEASubsystemTable>({"A", "X", "A"});
    IDispatch* d = t->GetIDispatch(FALSE);
    EXPECT_EQ(BstrToString(Get(d, "ClassName").result.bstrVal), "CHSEASubsystemTable");
    EXPECT_EQ(Call(d, "Index", {COleVariant("A"), L(1)}).Long(), 2);
    EXPECT_EQ(Call(d, "Index", {COleVariant("A"), L(3)}).Long(), -1);
    EXPECT_EQ(Call(d, "Index", {COleVariant("A")}).Long(), 0);
    EXPECT_EQ(Call(d, "Delete", {L(2)}).hr, S_OK);  // the A at 2 names the first A
    EXPECT_EQ(Names_SubsystemTable(*t), "X,A");
    // Deleting an unknown name succeeds and does nothing, whereas an index out of range is an
    // error in the cases below.
    EXPECT_EQ(Call(d, "Delete", {COleVariant("Q")}).hr, S_OK);
    EXPECT_EQ(Call(d, "Delete", {COleVariant("X")}).hr, S_OK);
    EXPECT_EQ(Names_SubsystemTable(*t), "A");
    Call(d, "Add", {COleVariant("b")});
    Call(d, "Add", {COleVariant("B")});
    Call(d, "Sort");
    EXPECT_EQ(Names_SubsystemTable(*t), "A,B,b");
    // The swap turns A,B,b into b,B,A, and the put then replaces the middle name with C.
    Call(d, "Swap", {L(0), L(2)});
    EXPECT_EQ(Put(d, "Item", {L(1), COleVariant("C")}).hr, S_OK);
    EXPECT_EQ(BstrToString(Get(d, "Item", {L(0)}).result.bstrVal), "b");
    EXPECT_EQ(Names_SubsystemTable(*t), "b,C,A");

    // An object that has a dispatch interface but is no table, for the Copy case that must give
    // code 2 rather than the 4 of a null object.
    auto* element = new CMElement("E", nullptr, 1);
    struct Case {
        const char* what;
        const char* member;
        WORD kind;
        std::vector<COleVariant> args;
        WORD code;
    } cases[] = {
        {"item at count", "Item", DISPATCH_PROPERTYGET, {L(3)}, 3},
        {"put item -1", "Item", DISPATCH_PROPERTYPUT, {L(-1), COleVariant("Z")}, 3},
        {"enumerator", "_NewEnum", DISPATCH_PROPERTYGET, {}, 6},
        {"delete neither", "Delete", DISPATCH_METHOD, {COleVariant(1.5)}, 5},
        {"delete index", "Delete", DISPATCH_METHOD, {L(3)}, 3},
        {"index start -1", "Index", DISPATCH_METHOD, {COleVariant("A"), L(-1)}, 3},
        {"index start text", "Index", DISPATCH_METHOD, {COleVariant("A"), COleVariant("0")}, 5},
        {"copy null", "Copy", DISPATCH_METHOD, {Obj(nullptr)}, 4},
        {"copy element", "Copy", DISPATCH_METHOD, {Obj(element->GetIDispatch(FALSE))}, 2},
        {"swap i", "Swap", DISPATCH_METHOD, {L(3), L(0)}, 3},
        {"swap j", "Swap", DISPATCH_METHOD, {L(0), L(-1)}, 3},
    };
    // Code 3 goes with an index out of range and 5 with an argument of the wrong type. A negative
    // start is an error here, though the C++ Index just returns -1.
    for (auto& c : cases) EXPECT_EQ(Invoke(d, c.member, c.kind, c.args).wCode, c.code) << c.what;
    // None of the failed calls may have changed the table, not even in part.
    EXPECT_EQ(Names_SubsystemTable(*t), "b,C,A");
    element->ExternalRelease();

    EXPECT_EQ(Call(d, "Copy", {Obj(d)}).hr, S_OK);  // from itself: nothing changes
    EXPECT_EQ(Names_SubsystemTable(*t), "b,C,A");
    EXPECT_EQ(t->GetRefCount(), 1u);
    t->ExternalRelease();
}

} // namespace
