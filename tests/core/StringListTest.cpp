#include <gtest/gtest.h>

#include <string>

#include "core/StringList.h"

namespace {

std::string Texts(const CHSEAStringList& l) {
    std::string s;
    for (int i = 0; i < l.GetCount(); i++) s += (i ? "," : "") + l.GetAt(i).str();
    return s;
}

TEST(StringList, SequentialReading) {
    CHSEAStringList l;
    l.Add("one");
    l.Add("two");
    l.Add("three");
    CString s;
    std::string read;
    l.ResetPosition();
    while (l.GetNext(s)) read += s.str() + ";";
    EXPECT_EQ(read, "one;two;three;");
    EXPECT_EQ(l.GetPosition(), 3u);
    EXPECT_FALSE(l.GetNext(s));

    l.ResetPosition();
    EXPECT_EQ(l.FindNextContaining("t"), 1);
    EXPECT_EQ(l.FindNextContaining("t"), 1);  // the position stays on the hit
    l.GetNext(s);
    EXPECT_EQ(l.FindNextContaining("t"), 2);
    EXPECT_EQ(l.FindNextContaining("x"), -1);
    EXPECT_EQ(l.GetPosition(), 3u);
    EXPECT_EQ(l.FindNextContaining("t"), -1);
    EXPECT_EQ(l.SetPosition(7), 7u);
    EXPECT_EQ(l.FindNextContaining(""), -1);
    EXPECT_EQ(l.GetPosition(), 7u);
}

TEST(StringList, SearchEditAndCopy) {
    CHSEAStringList l;
    for (const char* t : {"A", "X", "A"}) l.Add(t);
    EXPECT_EQ(l.Find("a"), -1);
    EXPECT_EQ(l.Index("A", 1), 2);
    EXPECT_EQ(l.Index("A", 3), -1);
    EXPECT_EQ(l.Index("A", -1), -1);
    l.Remove(l.GetAt(2));  // the first string equal to it goes
    EXPECT_EQ(Texts(l), "X,A");
    l.InsertAt(2, "end");
    l.InsertAt(0, "first");
    EXPECT_EQ(Texts(l), "first,X,A,end");

    auto* src = new CHSEAStringList;
    src->Add("p");
    src->Add("q");
    EXPECT_EQ(src->Append(*src), 2);
    EXPECT_EQ(Texts(*src), "p,q,p,q");
    EXPECT_EQ(l.Append(*src), 4);
    src->ExternalRelease();
    EXPECT_EQ(Texts(l), "first,X,A,end,p,q,p,q");

    l.SetPosition(2);
    l.RemoveAll();
    EXPECT_EQ(l.GetPosition(), 2u);
    l.Add("k");
    l.Copy(l);
    EXPECT_EQ(l.GetCount(), 0);
}

} // namespace
