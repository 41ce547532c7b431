/*
 * Checks a list of strings through its C++ methods and then through its automation interface. The
 * C++ tests follow the read position that sequential reading and the containing search share, then
 * the edits and copies, comparing the whole list as comma-joined text. The automation test drives
 * one list step by step, so its expected indexes and counts depend on the calls before them.
 */
#include <gtest/gtest.h>

#include <string>

#include "AutomationClient.h"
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

    // The search includes the current position. From 0 it stops at "two" (1) and finds it again
    // until GetNext moves on to 2, where "three" matches.
    l.ResetPosition();
    EXPECT_EQ(l.FindNextContaining("t"), 1);
    EXPECT_EQ(l.FindNextContaining("t"), 1);  // the position stays on the hit
    l.GetNext(s);
    EXPECT_EQ(l.FindNextContaining("t"), 2);
    // A miss moves the position to the count, 3, so the search for "t" that follows has nothing
    // left to look at.
    EXPECT_EQ(l.FindNextContaining("x"), -1);
    EXPECT_EQ(l.GetPosition(), 3u);
    EXPECT_EQ(l.FindNextContaining("t"), -1);
    // The position is not clamped to the count. A search from 7 fails even for an empty text, and
    // leaves the position at 7.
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
    // Append returns the index of the first string added, which is the old count: 2 here, 4 for l
    // below. A list appended to itself adds just the strings it held at the start.
    EXPECT_EQ(src->Append(*src), 2);
    EXPECT_EQ(Texts(*src), "p,q,p,q");
    EXPECT_EQ(l.Append(*src), 4);
    src->ExternalRelease();
    EXPECT_EQ(Texts(l), "first,X,A,end,p,q,p,q");

    // Emptying the list does not rewind it: the position stays at 2 with no strings left.
    l.SetPosition(2);
    l.RemoveAll();
    EXPECT_EQ(l.GetPosition(), 2u);
    l.Add("k");
    l.Copy(l);  // from itself: the strings stay
    EXPECT_EQ(Texts(l), "k");
}

TEST(StringListAutomation, MembersAndErrors) {
    auto* l = new CHSEAStringList;
    EXPECT_EQ(l->GetIDispatch(FALSE), nullptr);  // automation is off until an owner turns it on
    l->EnableAutomation();
    IDispatch* d = l->GetIDispatch(FALSE);
    for (const char* t : {"A", "X", "A", "5"}) Call(d, "Add", {COleVariant(t)});
    EXPECT_EQ(Call(d, "Delete", {L(2)}).hr, S_OK);  // the A at 2 names the first A
    EXPECT_EQ(Texts(*l), "X,A,5");
    EXPECT_EQ(Call(d, "Delete", {COleVariant("5")}).hr, S_OK);  // a text is never an index
    EXPECT_EQ(Texts(*l), "X,A");
    EXPECT_EQ(Call(d, "Insert", {L(2), COleVariant("end")}).hr, S_OK);
    EXPECT_EQ(Call(d, "Find", {COleVariant("end"), L(1)}).Long(), 2);
    EXPECT_EQ(Call(d, "Find", {COleVariant("x")}).Long(), -1);
    EXPECT_EQ(Call(d, "Append", {Obj(d)}).Long(), 3);
    EXPECT_EQ(Get(d, "Count").Long(), 6);
    EXPECT_EQ(Put(d, "Count", {L(1)}).hr, DISP_E_EXCEPTION);  // read-only

    struct Case {
        const char* what;
        const char* member;
        WORD kind;
        std::vector<COleVariant> args;
        WORD code;
    } cases[] = {
        {"item at count", "Item", DISPATCH_PROPERTYGET, {L(6)}, 3},
        {"append null", "Append", DISPATCH_METHOD, {Obj(nullptr)}, 4},
        {"insert beyond", "Insert", DISPATCH_METHOD, {L(7), COleVariant("z")}, 3},
        {"delete index", "Delete", DISPATCH_METHOD, {L(-1)}, 3},
        {"delete neither", "Delete", DISPATCH_METHOD, {COleVariant(2.0)}, 5},
        {"find start -1", "Find", DISPATCH_METHOD, {COleVariant("A"), L(-1)}, 3},
        {"find start text", "Find", DISPATCH_METHOD, {COleVariant("A"), COleVariant("1")}, 5},
    };
    // The list holds six strings here, so 6 is already out of range for Item, while Insert accepts
    // an index equal to the count and fails from 7.
    for (auto& c : cases) EXPECT_EQ(Invoke(d, c.member, c.kind, c.args).wCode, c.code) << c.what;

    IStringArray* dual = nullptr;
    ASSERT_EQ(d->QueryInterface(IID_IStringArray, reinterpret_cast<void**>(&dual)), S_OK);
    // Unlike the dispatch put above, the dual setter reports success, yet the count stays 6.
    EXPECT_EQ(dual->put_Count(0), S_OK);
    LONG n = 0;
    dual->get_Count(&n);
    EXPECT_EQ(n, 6);
    BSTR text = nullptr;
    EXPECT_EQ(dual->get_Item(6, &text), static_cast<HRESULT>(0x80040203));
    EXPECT_EQ(dual->get_Item(2, &text), S_OK);
    EXPECT_EQ(BstrToString(text), "end");
    SysFreeString(text);
    dual->Release();
    // GetIDispatch(FALSE) added no reference and the one from QueryInterface is released, so the
    // creator's own must be the last.
    EXPECT_EQ(l->GetRefCount(), 1u);
    l->ExternalRelease();
}

} // namespace
