#include <gtest/gtest.h>

#include <string>

#include "core/SubsystemTable.h"

namespace {

std::string Names(const CHSEASubsystemTable& t) {
    std::string s;
    for (int i = 0; i < t.GetCount(); i++) s += (i ? "," : "") + t.GetAt(i).str();
    return s;
}

template <class T>
T* Make(std::initializer_list<const char*> names) {
    auto* t = new T;
    for (const char* n : names) t->Add(n);
    return t;
}

TEST(SubsystemTable, IndexFindAndNames) {
    auto* t = Make<CHSEASubsystemTable>({"A", "X", "A"});
    struct Case {
        const char* name;
        int start;
        int expected;
    } cases[] = {{"A", 0, 0}, {"A", 1, 2}, {"A", 3, -1}, {"A", -1, -1}, {"a", 0, -1}, {"Q", 0, -1}};
    for (const auto& c : cases) EXPECT_EQ(t->Index(c.name, c.start), c.expected) << c.name << " " << c.start;
    EXPECT_EQ(t->Find("X"), 1);
    EXPECT_STREQ(t->GetName(3), "");
    EXPECT_STREQ(t->GetName(-1), "");
    EXPECT_STREQ(t->GetName(1), "X");

    t->Remove("A");  // the first one
    EXPECT_EQ(Names(*t), "X,A");
    t->Remove("Q");
    t->RemoveAt(5);
    t->RemoveAt(-1);
    EXPECT_EQ(Names(*t), "X,A");
    t->ExternalRelease();
}

TEST(SubsystemTable, SortSwapAndCopy) {
    auto* t = Make<CHSEASubsystemTable>({"b", "B", "a"});
    t->Sort();
    EXPECT_EQ(Names(*t), "B,a,b");
    t->Swap(0, 3);  // out of range: nothing
    t->Swap(0, 2);
    EXPECT_EQ(Names(*t), "b,a,B");
    auto* u = Make<CHSEASubsystemTable>({"Z"});
    u->Copy(*t);
    EXPECT_EQ(Names(*u), "b,a,B");
    u->Copy(*u);
    EXPECT_EQ(u->GetCount(), 0);
    t->ExternalRelease();
    u->ExternalRelease();
}

TEST(SubsystemTable, ValueTable) {
    auto* t = Make<CSSTbl1D>({"A", "B"});
    double d = 0;
    EXPECT_TRUE(t->GetValue("B", d));
    EXPECT_EQ(d, 3.0);
    EXPECT_FALSE(t->GetValue("C", d));
    EXPECT_EQ(d, -3.4028234663852886e+38);
    EXPECT_TRUE(t->SetValueAt(1, 7.5));
    EXPECT_FALSE(t->SetValueAt(2, 1.0));
    EXPECT_FALSE(t->SetValueAt(-1, 1.0));
    t->RemoveAt(0);
    EXPECT_TRUE(t->GetValueAt(0, d));
    EXPECT_EQ(d, 7.5);
    EXPECT_FALSE(t->GetValueAt(1, d));

    t->Add("C");
    t->Add("D");
    t->SetValue("D", 9.0);
    t->Remove("C");
    EXPECT_EQ(Names(*t), "B,D");
    EXPECT_TRUE(t->GetValue("D", d));
    EXPECT_EQ(d, 9.0);
    t->Swap(0, 1);  // values move with their names
    EXPECT_TRUE(t->GetValue("B", d));
    EXPECT_EQ(d, 7.5);

    auto* u = new CSSTbl1D;
    t->Add("B");  // duplicate: the later value lands on the first entry of that name
    t->SetValueAt(2, 1.0);
    u->Copy(*t);
    EXPECT_EQ(Names(*u), "D,B,B");
    EXPECT_TRUE(u->GetValueAt(1, d));
    EXPECT_EQ(d, 1.0);
    EXPECT_TRUE(u->GetValueAt(2, d));
    EXPECT_EQ(d, 3.0);
    EXPECT_EQ(u->GetRuntimeClass(), RUNTIME_CLASS(CHSEASubsystemTable));
    t->ExternalRelease();
    u->ExternalRelease();
}

} // namespace
