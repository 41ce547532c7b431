/*
 * Checks the array, list and map templates twice over: first as containers in memory, then as byte
 * streams written and read through CArchive. The stream tests compare a collection's stored bytes
 * with hand-built ones, load them back, and then feed in counts that promise more than the data
 * holds. Helpers from ArchiveBytes.h run a lambda against a storing or loading archive and report
 * the cause of the archive exception it raises. Short input comes both from memory and through a
 * pipe, because a pipe cannot tell the reader its size in advance.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

#include <unistd.h>

#include "ArchiveBytes.h"
#include "platform/base/Collections.h"

// Smallest serializable object: its whole state is one byte. Its class name and schema number 1
// are spelled out in the bytes expected by CountThenElements, so renaming it or changing the
// schema means changing those too.
class CCollItem : public CObject {
    DECLARE_SERIAL(CCollItem)
public:
    CCollItem() = default;
    explicit CCollItem(BYTE v) : m_v(v) {}
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_v;
        else
            ar >> m_v;
    }
    BYTE m_v = 0;
};
IMPLEMENT_SERIAL(CCollItem, CObject, 1)

namespace {

// An aggregate, so a test can add one as a braced pair. Its CString member makes copying elements
// more than a copy of raw memory.
struct Rec {
    CString name;
    double value;
    bool operator==(const Rec& o) const { return name == o.name && value == o.value; }
};

// Copies an array into a vector so that a whole content can be compared in one expectation. The
// element type is taken from what indexing returns, with reference and const stripped, since a
// vector cannot hold references.
template <class Array>
std::vector<typename std::decay_t<decltype(std::declval<Array>()[0])>> Items(const Array& a) {
    std::vector<typename std::decay_t<decltype(std::declval<Array>()[0])>> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

TEST(CArray, EditingOperations) {
    CArray<int, int> a;
    a.Add(1);
    a.Add(2);
    a.InsertAt(1, 9, 2); // 1 9 9 2
    // The array has 4 elements, so inserting at 6 first fills indexes 4 and 5 with zeros and makes
    // the size 7.
    a.InsertAt(6, 5);    // beyond the end: 1 9 9 2 0 0 5
    EXPECT_EQ(Items(a), (std::vector<int>{1, 9, 9, 2, 0, 0, 5}));
    a.RemoveAt(1, 2);  // 1 2 0 0 5
    a.SetAtGrow(6, 7); // 1 2 0 0 5 0 7
    EXPECT_EQ(a.GetUpperBound(), 6);
    // Append returns the index of the first appended element, here the old size 7. The source
    // grows along with the target, so the length to copy has to be fixed before growing.
    EXPECT_EQ(a.Append(a), 7); // appended to itself: every element twice
    EXPECT_EQ(a.GetSize(), 14);
    EXPECT_EQ(a[13], 7);
    CArray<int, int> b;
    b.Copy(a);
    b.SetSize(2);
    EXPECT_EQ(Items(b), (std::vector<int>{1, 2}));
    // Inserts all 14 elements of a between the 1 and the 2: 1 + 14 + 1 = 16, with the 2 pushed to
    // index 15.
    b.InsertAt(1, &a);
    EXPECT_EQ(b.GetSize(), 16);
    EXPECT_EQ(b[15], 2);

    EXPECT_THROW(a.GetAt(14), CInvalidArgException);
    EXPECT_THROW(a[-1], CInvalidArgException);
    // Index 10 is valid, but 10 + 5 = 15 passes the size of 14, so the range is refused as a
    // whole.
    EXPECT_THROW(a.RemoveAt(10, 5), CInvalidArgException);
    EXPECT_THROW(a.SetSize(-1), CInvalidArgException);
    a.RemoveAll();
    EXPECT_TRUE(a.IsEmpty());

    CArray<Rec> recs;
    recs.Add({"a", 1.0});
    // The argument may refer into the storage that Add is about to replace, so its value must
    // survive the growth.
    recs.Add(recs[0]); // an element of the array itself
    EXPECT_EQ(recs[1].name, "a");
}

TEST(CList, PositionsAndSearch) {
    CStringList l;
    POSITION b = l.AddTail("b");
    l.AddHead("a");
    l.InsertAfter(b, "d");
    l.InsertBefore(l.Find("d"), "c");
    l.InsertAfter(nullptr, "e"); // null: at the tail
    std::vector<std::string> seen;
    for (POSITION p = l.GetHeadPosition(); p;)
        seen.push_back(l.GetNext(p).str());
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c", "d", "e"}));
    EXPECT_EQ(l.GetAt(l.FindIndex(2)), "c");
    EXPECT_EQ(l.FindIndex(5), nullptr);
    EXPECT_EQ(l.Find("z"), nullptr);
    // A search given a start position begins after it, so the only "b" is not found again.
    EXPECT_EQ(l.Find("b", l.Find("b")), nullptr);
    l.RemoveAt(l.Find("c"));
    EXPECT_EQ(l.RemoveHead(), "a");
    EXPECT_EQ(l.RemoveTail(), "e");
    EXPECT_EQ(l.GetHead(), "b");
    EXPECT_EQ(l.GetTail(), "d");
    // The list being walked is also the one growing; the walk must stop at the original two
    // elements or it would never end.
    l.AddTail(&l); // b d b d
    EXPECT_EQ(l.GetCount(), 4);
    POSITION p = l.GetTailPosition();
    EXPECT_EQ(l.GetPrev(p), "d");
    EXPECT_EQ(l.GetPrev(p), "b");
    l.RemoveAll();
    EXPECT_THROW(l.GetHead(), CInvalidArgException);
    EXPECT_THROW(l.RemoveTail(), CInvalidArgException);
    POSITION none = nullptr;
    EXPECT_THROW(l.GetNext(none), CInvalidArgException);
}

TEST(CMap, LookupRemoveAndIterateWhileGrowing) {
    CMap<int, int, int, int> m;
    for (int i = 0; i < 1000; ++i)
        m[i] = i * 2;
    m.SetAt(5, -1);
    EXPECT_EQ(m.GetCount(), 1000);
    int v = 0;
    EXPECT_TRUE(m.Lookup(5, v));
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(m.Lookup(1000, v));
    std::map<int, int> seen;
    for (POSITION p = m.GetStartPosition(); p;) {
        int k, val;
        m.GetNextAssoc(p, k, val);
        seen[k] = val;
        // GetNextAssoc has already moved p to the following entry, so removing the returned key
        // does not disturb the walk. The 500 odd keys go, yet all 1000 are still seen.
        if (k % 2) m.RemoveKey(k); // the entry just returned may go
    }
    EXPECT_EQ(seen.size(), 1000u);
    EXPECT_EQ(seen[999], 1998);
    EXPECT_EQ(m.GetCount(), 500);
    EXPECT_FALSE(m.RemoveKey(1));

    CMapStringToString names;
    names.SetAt("old", "new");
    names.SetAt("old", "newer");
    CString s;
    EXPECT_TRUE(names.Lookup("old", s));
    EXPECT_EQ(s, "newer");
    EXPECT_EQ(names.GetCount(), 1);
    EXPECT_EQ(names.PLookup("missing"), nullptr);

    CMapPtrToPtr ptrs;
    // Only the addresses serve as key and value; neither int is read.
    int a, b;
    ptrs[&a] = &b;
    void* out = nullptr;
    EXPECT_TRUE(ptrs.Lookup(&a, out));
    EXPECT_EQ(out, &b);
}

TEST(CollectionArchiveForms, CountThenElements) {
    CArray<double, double> d;
    d.Add(1.0);
    d.Add(-2.0);
    // A count below 0xFFFF is a 16-bit little-endian word, followed by the raw 8-byte doubles: 1.0
    // ends in F0 3F and -2.0 in 00 C0.
    EXPECT_EQ(Store([&](CArchive& ar) { d.Serialize(ar); }),
              Concat({{0x02, 0x00}, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}, {0, 0, 0, 0, 0, 0, 0x00, 0xC0}}));

    CStringArray sa;
    sa.Add("a");
    sa.Add("bc");
    // Each short string is one length byte and its characters. The array and the list share this
    // form.
    const Bytes strings = {0x02, 0x00, 0x01, 'a', 0x02, 'b', 'c'};
    EXPECT_EQ(Store([&](CArchive& ar) { sa.Serialize(ar); }), strings);
    CStringList sl;
    sl.AddTail("a");
    sl.AddTail("bc");
    EXPECT_EQ(Store([&](CArchive& ar) { sl.Serialize(ar); }), strings);

    CDWordArray dw;
    dw.Add(0x01020304);
    EXPECT_EQ(Store([&](CArchive& ar) { dw.Serialize(ar); }), (Bytes{0x01, 0x00, 0x04, 0x03, 0x02, 0x01}));
    CWordArray w;
    w.Add(0x0102);
    EXPECT_EQ(Store([&](CArchive& ar) { w.Serialize(ar); }), (Bytes{0x01, 0x00, 0x02, 0x01}));
    CByteArray by;
    by.Add(7);
    EXPECT_EQ(Store([&](CArchive& ar) { by.Serialize(ar); }), (Bytes{0x01, 0x00, 0x07}));

    CCollItem x(5);
    CObArray oa;
    oa.Add(&x);
    oa.Add(nullptr);
    oa.Add(&x);
    // After the count of 3, FF FF announces a new class with schema 1 and a name of 9 characters,
    // then the object's byte 5. Null is tag 0. The class took index 1 and the object index 2, so
    // the repeated pointer is stored as just 02 00.
    const Bytes objects = Concat({{0x03, 0x00, 0xFF, 0xFF, 0x01, 0x00, 0x09, 0x00},
                                  Text("CCollItem"),
                                  {0x05},
                                  {0x00, 0x00},
                                  {0x02, 0x00}});
    EXPECT_EQ(Store([&](CArchive& ar) { oa.Serialize(ar); }), objects);
    CObList ol;
    ol.AddTail(&x);
    ol.AddTail(static_cast<CObject*>(nullptr));
    ol.AddTail(&x);
    EXPECT_EQ(Store([&](CArchive& ar) { ol.Serialize(ar); }), objects);

    // A collection stored as an object carries its own class tag.
    EXPECT_EQ(Store([&](CArchive& ar) { ar << &sa; }),
              Concat({{0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00}, Text("CStringArray"), strings}));
}

TEST(CollectionArchiveForms, RoundTrips) {
    CArray<double, double> big;
    // 70000 does not fit in a 16-bit count, which forces the longer form.
    for (int i = 0; i < 70000; ++i)
        big.Add(i * 0.25);
    CStringArray sa;
    sa.Add("x");
    sa.Add(CString(std::string(300, 'y')));
    CMapStringToString map;
    map["k1"] = "v1";
    map["k2"] = "v2";
    CCollItem x(9);
    CTypedPtrArray<CObArray, CCollItem*> typed;
    typed.Add(&x);
    // Four collections share one stream with nothing to mark where each ends, so loading must
    // follow the same order.
    Bytes bytes = Store([&](CArchive& ar) {
        big.Serialize(ar);
        sa.Serialize(ar);
        map.Serialize(ar);
        typed.Serialize(ar);
    });
    // FF FF marks a 32-bit count to follow: 70000 is 0x00011170, stored as 70 11 01 00.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}));

    Load(bytes, [&](CArchive& ar) {
        CArray<double, double> big2;
        CStringArray sa2;
        CMapStringToString map2;
        CTypedPtrArray<CObArray, CCollItem*> typed2;
        big2.Serialize(ar);
        sa2.Serialize(ar);
        map2.Serialize(ar);
        typed2.Serialize(ar);
        EXPECT_EQ(Items(big2), Items(big));
        EXPECT_EQ(Items(sa2), Items(sa));
        CString v;
        EXPECT_TRUE(map2.Lookup("k2", v));
        EXPECT_EQ(v, "v2");
        ASSERT_EQ(typed2.GetSize(), 1);
        EXPECT_EQ(typed2[0]->m_v, 9);
        // Loading created this object on the heap and the array holds a plain pointer, so the test
        // has to delete it. The stored x is a local and is not deleted.
        delete typed2[0];
    });
}

TEST(CollectionArchiveForms, DamagedCountsFailWithoutHugeAllocations) {
    // Counts far beyond the data: 0xFFFFFFFF doubles, a billion strings, a billion objects.
    const Bytes doubles = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 1, 2, 3};
    const Bytes strings = Concat({{0xFF, 0xFF}, Dword(1000000000), {0x01, 'a'}});
    EXPECT_EQ(CauseOf([&] {
                  Load(doubles, [](CArchive& ar) {
                      CArray<double, double> a;
                      a.Serialize(ar);
                  });
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(CauseOf([&] {
                  Load(strings, [](CArchive& ar) {
                      CStringArray a;
                      a.Serialize(ar);
                  });
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(CauseOf([&] {
                  Load(strings, [](CArchive& ar) {
                      CStringList a;
                      a.Serialize(ar);
                  });
              }),
              CArchiveException::endOfFile);
    EXPECT_EQ(CauseOf([&] {
                  Load(strings, [](CArchive& ar) {
                      CObArray a;
                      a.Serialize(ar);
                  });
              }),
              CArchiveException::endOfFile);

    // Through a pipe, whose size is unknown, the array grows only with what arrives.
    for (const Bytes* bytes : {&doubles, &strings}) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(write(fds[1], bytes->data(), bytes->size()), static_cast<ssize_t>(bytes->size()));
        // Without closing the write end the reader would wait for more data instead of meeting the
        // end of the file.
        close(fds[1]);
        CFile in(fds[0]);
        EXPECT_EQ(CauseOf([&] {
                      CArchive ar(&in, CArchive::load);
                      if (bytes == &doubles) {
                          CArray<double, double> a;
                          a.Serialize(ar);
                      } else {
                          CStringArray a;
                          a.Serialize(ar);
                      }
                  }),
                  CArchiveException::endOfFile);
        close(fds[0]);
    }
}

TEST(CollectionArchiveForms, ShortDataKeepsOnlyWholeSteps) {
    // 5000 doubles announced, 4100 there, through a pipe (size unknown): the first step of
    // 4096 elements is kept with its values, nothing of the step that failed.
    Bytes bytes = Concat({{0x88, 0x13}});
    for (int i = 0; i < 4100; ++i) {
        const double v = i + 0.5;
        const BYTE* p = reinterpret_cast<const BYTE*>(&v);
        bytes.insert(bytes.end(), p, p + sizeof v);
    }
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The data is 2 + 4100 * 8 = 32802 bytes, which may exceed what a pipe buffers. Writing from a
    // second thread lets the reader drain it, where a single thread could block in write forever.
    std::thread writer([&] {
        EXPECT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fds[1]);
    });
    CFile in(fds[0]);
    CArray<double, double> a;
    EXPECT_EQ(CauseOf([&] {
                  CArchive ar(&in, CArchive::load);
                  a.Serialize(ar);
              }),
              CArchiveException::endOfFile);
    // The thread uses bytes and fds by reference, so it must finish before the read end is closed
    // and the locals go.
    writer.join();
    close(fds[0]);
    // Four values of the second step did arrive, but they are dropped because that step needed
    // 904. The last one kept is index 4095, holding 4095.5.
    ASSERT_EQ(a.GetSize(), 4096);
    EXPECT_EQ(a[0], 0.5);
    EXPECT_EQ(a[4095], 4095.5);
}

TEST(CTypedPtrList, CastsToTheElementType) {
    int a = 1, b = 2;
    CTypedPtrList<CPtrList, int*> l;
    l.AddTail(&a);
    l.AddHead(&b);
    POSITION p = l.GetHeadPosition();
    EXPECT_EQ(*l.GetNext(p), 2);
    EXPECT_EQ(*l.GetNext(p), 1);
    EXPECT_EQ(l.RemoveTail(), &a);
}

} // namespace
