/*
 * Checks the byte format of CArchive and how it behaves on good, damaged and hostile-sized input.
 * Most object tests store small serializable classes to a byte vector, compare or alter those
 * bytes, and load them again, with exceptions turned into cause numbers. The classes enter
 * themselves in a shared set when constructed and leave it when destroyed, so a test can see what
 * a load left behind. Because that set outlives a test, whoever stores or loads objects has to
 * delete them or empty the set before the next test counts on it. The last tests go through real
 * files, memory files and a file that grows while it is read.
 */
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "ArchiveBytes.h"
#include "platform/base/Archive.h"
#include "platform/base/CmdTarget.h"
#include "platform/base/File.h"

namespace {

// Every test object registers itself, so that tests can see what a load left alive and free it.
std::set<CObject*>& Live() {
    // A local static is built on the first call, so the set exists by the time the first object
    // registers. It is ordered by address, which says nothing about the order of creation.
    static std::set<CObject*> s;
    return s;
}
// Each delete removes its own entry through the destructor, so begin() is fetched afresh every
// time round. A class that registered without erasing itself would leave a dangling entry and
// break this loop. The order is arbitrary, so destructors must not touch other test objects.
void FreeLive() {
    while (!Live().empty())
        delete *Live().begin();
}

} // namespace

// A class with versionable schema 3 that records what the schema query answers.
class CArcItem : public CObject {
    DECLARE_SERIAL(CArcItem)
public:
    CArcItem() { Live().insert(this); }
    // Delegates to the default constructor so that objects made with a value are registered too.
    explicit CArcItem(DWORD v) : CArcItem() { m_value = v; }
    ~CArcItem() override { Live().erase(this); }
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_value;
        } else {
            // Asked twice on purpose: the first call answers the stored schema and uses it up, the
            // second answers UINT(-1). A loaded object therefore records {3, UINT(-1)}.
            m_schemas.push_back(ar.GetObjectSchema());
            m_schemas.push_back(ar.GetObjectSchema());
            ar >> m_value;
        }
    }
    DWORD m_value = 0;
    std::vector<UINT> m_schemas;
};
// VERSIONABLE_SCHEMA makes the reader accept other schema numbers and leave the decision to
// Serialize. Without it, a stored number other than the class's own is refused, as CArcFixed below
// shows.
IMPLEMENT_SERIAL(CArcItem, CObject, VERSIONABLE_SCHEMA | 3)

// Non-versionable schema 2.
class CArcFixed : public CObject {
    DECLARE_SERIAL(CArcFixed)
public:
    CArcFixed() { Live().insert(this); }
    ~CArcFixed() override { Live().erase(this); }
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_text;
        else
            ar >> m_text;
    }
    CString m_text;
};
IMPLEMENT_SERIAL(CArcFixed, CObject, 2)

// A layered class: the base reads the schema and puts it back for the derived part.
class CArcBase : public CObject {
    DECLARE_SERIAL(CArcBase)
public:
    CArcBase() { Live().insert(this); }
    ~CArcBase() override { Live().erase(this); }
    void Serialize(CArchive& ar) override {
        if (ar.IsLoading()) {
            m_baseSchema = ar.GetObjectSchema();
            // Without this line CArcDerived would get UINT(-1), because the query above has
            // already used the schema up.
            ar.SetObjectSchema(m_baseSchema);
        }
    }
    UINT m_baseSchema = 0;
};
IMPLEMENT_SERIAL(CArcBase, CObject, VERSIONABLE_SCHEMA | 1)

class CArcDerived : public CArcBase {
    DECLARE_SERIAL(CArcDerived)
public:
    // The base part must come first, since it is the one that takes the schema and puts it back.
    // Registration in the live set also comes from the base constructor.
    void Serialize(CArchive& ar) override {
        CArcBase::Serialize(ar);
        if (ar.IsLoading()) m_derivedSchema = ar.GetObjectSchema();
    }
    UINT m_derivedSchema = 0;
};
IMPLEMENT_SERIAL(CArcDerived, CArcBase, VERSIONABLE_SCHEMA | 7)

// A tree node with children, a parent back reference and a few kinds of data: the subject of
// the damaged-input tests.
class CArcNode : public CCmdTarget {
    DECLARE_SERIAL(CArcNode)
public:
    CArcNode() { Live().insert(this); }
    ~CArcNode() override { Live().erase(this); }
    // Children are written before the parent link. While loading, a child's link refers to a
    // parent whose own Serialize is still running, which works because an object gets its index
    // before its data is read.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_name << m_value << m_x;
            ar.WriteCount(m_children.size());
            for (CArcNode* c : m_children)
                ar << c;
            ar << m_pParent;
        } else {
            UINT schema = ar.GetObjectSchema();
            ar.SetObjectSchema(schema);
            ar >> m_name >> m_value >> m_x;
            // The count comes straight from the data and may be nonsense. Nothing is reserved for
            // it; the vector grows by one object actually read at a time, so a count that is too
            // large ends in an archive exception instead of a huge allocation.
            DWORD_PTR n = ar.ReadCount();
            for (DWORD_PTR i = 0; i < n; ++i)
                m_children.push_back(static_cast<CArcNode*>(ar.ReadObject(RUNTIME_CLASS(CArcNode))));
            m_pParent = static_cast<CArcNode*>(ar.ReadObject(RUNTIME_CLASS(CArcNode)));
        }
    }
    CString m_name;
    int m_value = 0;
    double m_x = 0;
    std::vector<CArcNode*> m_children; // not owned: the tests free every live object
    CArcNode* m_pParent = nullptr;
};
IMPLEMENT_SERIAL(CArcNode, CCmdTarget, VERSIONABLE_SCHEMA | 1)

// Throws from its Serialize after reading, to show that the reader frees what it created.
class CArcFailing : public CCmdTarget {
    DECLARE_SERIAL(CArcFailing)
public:
    CArcFailing() { Live().insert(this); }
    ~CArcFailing() override { Live().erase(this); }
    void Serialize(CArchive& ar) override {
        if (ar.IsLoading()) {
            // The child is held in a local pointer alone, so nothing frees it when the throw below
            // unwinds. The test relies on that and expects it to survive.
            CObject* child = ar.ReadObject(nullptr);
            (void)child;
            AfxThrowArchiveException(CArchiveException::genericException);
        }
    }
};
IMPLEMENT_SERIAL(CArcFailing, CCmdTarget, 1)

class CArcNotSerial : public CObject {
    // Can be created by name at run time but is not declared for serialization. Loading it from an
    // archive has to fail with badClass.
    DECLARE_DYNCREATE(CArcNotSerial)
};
IMPLEMENT_DYNCREATE(CArcNotSerial, CObject)

namespace {

TEST(CArchiveStrings, LengthPrefixForms) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // One byte holds lengths up to 254. 0xFF announces a WORD, and 0xFFFF there announces a DWORD.
    // The WORD 0xFFFE marks wide text, so 65534 already needs the DWORD form although it would fit
    // in 16 bits. Example: 300 is 0x012C, stored as FF 2C 01.
    const Case cases[] = {
        {0, {0x00}},
        {254, {0xFE}},
        {255, {0xFF, 0xFF, 0x00}},
        {300, {0xFF, 0x2C, 0x01}},
        {65533, {0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        CString s;
        for (std::size_t i = 0; i < c.length; ++i)
            s += static_cast<char>('a' + i % 26);
        Bytes bytes = Store([&](CArchive& ar) { ar << s; });
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + c.prefix.size()), c.prefix) << c.length;
        EXPECT_EQ(std::string(bytes.begin() + c.prefix.size(), bytes.end()), s.str()) << c.length;
        // Starting with old text shows, in the empty case, that loading replaces the string and
        // does not merely append to it.
        CString back = "old";
        Load(bytes, [&](CArchive& ar) { ar >> back; });
        EXPECT_EQ(back, s) << c.length;
    }
}

TEST(CArchiveStrings, WideMarkerFormReadsAsUtf8) {
    // 0xFF 0xFFFE, then the length in UTF-16 units: "A" and U+00E9.
    Bytes bytes = {0xFF, 0xFE, 0xFF, 0x02, 'A', 0x00, 0xE9, 0x00};
    CString s;
    Load(bytes, [&](CArchive& ar) { ar >> s; });
    // Two UTF-16 units become three bytes, because U+00E9 takes two bytes in UTF-8. The stored
    // length counts units, not bytes of the result.
    EXPECT_EQ(s, "A\xC3\xA9");
}

TEST(CArchiveStrings, ImpossibleLengthsFailBeforeAllocating) {
    // A 64-bit length far beyond the data must not reach the allocator.
    Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                  0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'x'};
    // The prefix climbs through every escape, 0xFF, 0xFFFF and 0xFFFFFFFF, to an eight-byte length
    // of 0x7FFFFFFFFFFFFFFF, followed by a single byte of text.
    EXPECT_EQ(CauseOf([&] {
                  Load(huge, [](CArchive& ar) {
                      CString s;
                      ar >> s;
                  });
              }),
              CArchiveException::endOfFile);
    // Claims 0x40000000 bytes, one gibibyte, and supplies two.
    Bytes gig = {0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x40, 'x', 'y'};
    EXPECT_EQ(CauseOf([&] {
                  Load(gig, [](CArchive& ar) {
                      CString s;
                      ar >> s;
                  });
              }),
              CArchiveException::endOfFile);

    // A pipe has no length: the reader grows with what arrives.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], gig.data(), gig.size()), static_cast<ssize_t>(gig.size()));
    // The writing end has to be closed before reading. As long as it is open, a read on the empty
    // pipe waits for more data instead of reporting the end.
    close(fds[1]);
    CFile pipeIn(fds[0]);
    EXPECT_EQ(CauseOf([&] {
                  CArchive ar(&pipeIn, CArchive::load);
                  CString s;
                  ar >> s;
              }),
              CArchiveException::endOfFile);
    close(fds[0]);
}

TEST(CArchivePrimitives, LittleEndianWidths) {
    Bytes bytes = Store([](CArchive& ar) {
        ar << BYTE(0x01) << WORD(0x0302) << DWORD(0x07060504) << int(-2) << short(-3) << char('c') << true
           << 1.0f << 2.0 << LONGLONG(-4) << ULONGLONG(0x1122334455667788ULL);
    });
    // The first values are chosen so that their bytes count up from 01 to 07 in little-endian
    // order, which makes a swapped byte easy to spot. char and bool take one byte, int four and
    // LONGLONG eight, 43 bytes in total.
    Bytes expected = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xFE, 0xFF, 0xFF, 0xFF,
                      0xFD, 0xFF, 'c',  0x01, 0x00, 0x00, 0x80, 0x3F, 0,    0,    0,
                      0,    0,    0,    0x00, 0x40, 0xFC, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                      0xFF, 0xFF, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(bytes, expected);
    Load(bytes, [](CArchive& ar) {
        BYTE b;
        WORD w;
        DWORD d;
        int i;
        short sh;
        char c;
        bool t;
        float f;
        double db;
        LONGLONG ll;
        ULONGLONG ull;
        ar >> b >> w >> d >> i >> sh >> c >> t >> f >> db >> ll >> ull;
        EXPECT_EQ(b, 1);
        EXPECT_EQ(w, 0x0302);
        EXPECT_EQ(d, 0x07060504u);
        EXPECT_EQ(i, -2);
        EXPECT_EQ(sh, -3);
        EXPECT_EQ(c, 'c');
        EXPECT_TRUE(t);
        EXPECT_EQ(f, 1.0f);
        EXPECT_EQ(db, 2.0);
        EXPECT_EQ(ll, -4);
        EXPECT_EQ(ull, 0x1122334455667788ULL);
        // The reads above used exactly what was stored, so one more byte must fail with endOfFile.
        EXPECT_TRUE(ar.IsBufferEmpty());
        EXPECT_EQ(CauseOf([&] { ar >> b; }), CArchiveException::endOfFile);
    });
}

TEST(CArchivePrimitives, WrongDirectionThrows) {
    CMemFile file;
    CArchive storing(&file, CArchive::store);
    int i;
    CString s;
    char raw[2];
    EXPECT_EQ(CauseOf([&] { storing >> i; }), CArchiveException::writeOnly);
    // Strings, raw bytes and counts take a shortcut while the buffer has room: it too refuses.
    storing << 7;
    EXPECT_EQ(CauseOf([&] { storing >> s; }), CArchiveException::writeOnly);
    EXPECT_EQ(CauseOf([&] { storing.Read(raw, 1); }), CArchiveException::writeOnly);
    EXPECT_EQ(CauseOf([&] { storing.ReadCount(); }), CArchiveException::writeOnly);
    EXPECT_EQ(CauseOf([&] { storing.EnsureAvailable(1); }), CArchiveException::writeOnly);
    Bytes bytes = {1, 0, 0, 0};
    Load(bytes, [&](CArchive& ar) {
        EXPECT_EQ(CauseOf([&] { ar << 1; }), CArchiveException::readOnly);
        EXPECT_EQ(CauseOf([&] { ar << CString("x"); }), CArchiveException::readOnly);
        EXPECT_EQ(CauseOf([&] { ar.Write("x", 1); }), CArchiveException::readOnly);
        EXPECT_EQ(CauseOf([&] { ar.WriteCount(1); }), CArchiveException::readOnly);
        // The refused writes must not have moved the reading position: the first int is still
        // there.
        ar >> i;
        EXPECT_EQ(i, 1);
    });
}

TEST(CArchiveCounts, WordWithDwordEscape) {
    struct Case {
        DWORD_PTR count;
        Bytes bytes;
    };
    // 0xFFFF serves as the escape, so a count of exactly that value cannot use the short form and
    // takes six bytes, like the larger ones.
    const Case cases[] = {
        {0, {0x00, 0x00}},
        {0xFFFE, {0xFE, 0xFF}},
        {0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {0x12345678, {0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}},
    };
    for (const Case& c : cases) {
        Bytes bytes = Store([&](CArchive& ar) { ar.WriteCount(c.count); });
        EXPECT_EQ(bytes, c.bytes) << c.count;
        Load(bytes, [&](CArchive& ar) { EXPECT_EQ(ar.ReadCount(), c.count); });
    }
}

TEST(CArchiveObjects, NewClassKnownObjectKnownClassAndNull) {
    CArcItem a(0x11), b(0x22);
    Bytes bytes = Store([&](CArchive& ar) { ar << &a << &a << &b << static_cast<CObject*>(nullptr); });
    // A new class is the tag 0xFFFF, schema 3, name length 8 and the name. The class takes index 1
    // and a takes index 2, so the second a is just 02 00. For b the class is known: index 1 with
    // the top bit set, 0x8001, then its data. Null is index 0.
    Bytes expected = Concat({{0xFF, 0xFF, 0x03, 0x00, 0x08, 0x00},
                             Text("CArcItem"),
                             Dword(0x11),
                             {0x02, 0x00},
                             {0x01, 0x80},
                             Dword(0x22),
                             {0x00, 0x00}});
    EXPECT_EQ(bytes, expected);

    Load(bytes, [](CArchive& ar) {
        CArcItem *a1, *a2, *b1, *n;
        ar >> a1 >> a2 >> b1 >> n;
        ASSERT_NE(a1, nullptr);
        EXPECT_EQ(a1, a2);
        EXPECT_NE(a1, b1);
        EXPECT_EQ(n, nullptr);
        EXPECT_EQ(a1->m_value, 0x11u);
        EXPECT_EQ(b1->m_value, 0x22u);
        // Exactly two entries also prove that Serialize ran once for a, although a was read from
        // two places.
        EXPECT_EQ(a1->m_schemas, (std::vector<UINT>{3, UINT(-1)}));
        EXPECT_EQ(b1->m_schemas, (std::vector<UINT>{3, UINT(-1)}));
        // Outside the loading of an object there is no schema to report.
        EXPECT_EQ(ar.GetObjectSchema(), UINT(-1));
        // a2 is the same object as a1 and must not be deleted again.
        delete a1;
        delete b1;
    });
}

// An owning place takes only a new object; a link takes only an object read before, and a new
// object there fails before it is made (nothing would own it).
TEST(CArchiveObjects, OwnedPlacesAndLinks) {
    CArcItem a(0x11);
    // Gives one complete object followed by a bare index to it, so the first read meets a new
    // object and the second a known one.
    const Bytes twice = Store([&](CArchive& ar) { ar << &a << &a; });
    Load(twice, [](CArchive& ar) {
        CObject* first = ar.ReadNewObject(RUNTIME_CLASS(CArcItem));
        ASSERT_NE(first, nullptr);
        EXPECT_THROW(ar.ReadNewObject(RUNTIME_CLASS(CArcItem)), CArchiveException);
        delete first;
    });
    Load(twice, [](CArchive& ar) {
        CObject* first = ar.ReadNewObject(RUNTIME_CLASS(CArcItem));
        EXPECT_EQ(ar.ReadObjectReference(RUNTIME_CLASS(CArcItem)), first);
        delete first;
    });
    Load(twice, [](CArchive& ar) {
        // The object a from above is alive as well, so the test compares with the count before the
        // read and not with zero.
        const std::size_t nLive = Live().size();
        try {
            ar.ReadObjectReference(RUNTIME_CLASS(CArcItem));
            ADD_FAILURE() << "a new object was taken as a link";
        } catch (CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex);
        }
        EXPECT_EQ(Live().size(), nLive);  // nothing was made
    });
    // Null is accepted in both places; a link of another class is refused.
    const Bytes nulls = Store([&](CArchive& ar) { ar << static_cast<CObject*>(nullptr) << static_cast<CObject*>(nullptr); });
    Load(nulls, [](CArchive& ar) {
        EXPECT_EQ(ar.ReadNewObject(RUNTIME_CLASS(CArcItem)), nullptr);
        EXPECT_EQ(ar.ReadObjectReference(RUNTIME_CLASS(CArcItem)), nullptr);
    });
    Load(twice, [](CArchive& ar) {
        CObject* first = ar.ReadNewObject(RUNTIME_CLASS(CArcItem));
        // The index is valid but leads to a CArcItem, which is not a CArcFixed.
        EXPECT_THROW(ar.ReadObjectReference(RUNTIME_CLASS(CArcFixed)), CArchiveException);
        delete first;
    });
    // Every archive has a number of its own.
    CMemFile f1, f2;
    CArchive ar1(&f1, CArchive::store), ar2(&f2, CArchive::store);
    EXPECT_NE(ar1.GetArchiveId(), ar2.GetArchiveId());
}

TEST(CArchiveObjects, VersionableClassAcceptsOtherSchemasAndPutsThemBack) {
    CArcDerived d;
    Bytes bytes = Store([&](CArchive& ar) { ar << &d; });
    // Bytes 0 and 1 are the new-class tag, so byte 2 is the low byte of the schema.
    bytes[2] = 5; // stored schema 5 in place of 7
    Load(bytes, [](CArchive& ar) {
        // Asking for the base class accepts a derived object; the stored name decides which class
        // is created.
        CArcDerived* p = static_cast<CArcDerived*>(ar.ReadObject(RUNTIME_CLASS(CArcBase)));
        ASSERT_NE(p, nullptr);
        // The base part sees the number stored for the derived class, not the 1 of its own
        // declaration. There is one schema for the whole object.
        EXPECT_EQ(p->m_baseSchema, 5u);
        EXPECT_EQ(p->m_derivedSchema, 5u);
        delete p;
    });
}

TEST(CArchiveObjects, BadSchemaClassAndIndex) {
    auto* f = new CArcFixed;
    f->m_text = "x";
    // Layout: FF FF, schema 02 00, name length 09 00, "CArcFixed", the text 01 'x', then 02 00 as
    // the index of the second f. The positions changed below, 2, 6 and the last two bytes, follow
    // from this.
    const Bytes good = Store([&](CArchive& ar) { ar << f << f; });
    FreeLive();
    // Returns the cause of the failure, or -1 when nObjects objects were read without one.
    // Whatever the load left alive is freed in both cases, so the calls do not affect each other.
    auto read = [](Bytes bytes, const CRuntimeClass* expected, int nObjects = 1) {
        int cause = CauseOf([&] {
            Load(bytes, [&](CArchive& ar) {
                for (int i = 0; i < nObjects; ++i)
                    ar.ReadObject(expected);
            });
        });
        FreeLive();
        return cause;
    };
    // Shows that the unaltered bytes load, so the failures below come from the changes made to
    // them.
    EXPECT_EQ(read(good, RUNTIME_CLASS(CArcFixed), 2), -1);

    Bytes schema = good;
    schema[2] = 1; // non-versionable class stored with another schema
    EXPECT_EQ(read(schema, nullptr), CArchiveException::badSchema);

    Bytes unknown = good;
    unknown[6] = 'X'; // "XArcFixed" is no class
    EXPECT_EQ(read(unknown, nullptr), CArchiveException::badClass);

    EXPECT_EQ(read(good, RUNTIME_CLASS(CArcItem)), CArchiveException::badClass);

    // Object index 5 does not exist; index 1 is a class, not an object; class index 2 is an object.
    Bytes tail = good;
    tail[tail.size() - 2] = 0x05;
    // Two objects are read because the altered index belongs to the second; the first is still
    // intact.
    EXPECT_EQ(read(tail, nullptr, 2), CArchiveException::badIndex);
    tail[tail.size() - 2] = 0x01;
    EXPECT_EQ(read(tail, nullptr, 2), CArchiveException::badIndex);
    // With 0x80 as the high byte this becomes 0x8002, a class reference to index 2, which holds
    // the object f.
    tail[tail.size() - 2] = 0x02;
    tail[tail.size() - 1] = 0x80;
    EXPECT_EQ(read(tail, nullptr, 2), CArchiveException::badIndex);
    // A class reference with index 0, which is reserved for null.
    EXPECT_EQ(read(Bytes{0x00, 0x80}, nullptr), CArchiveException::badIndex);
    // The long form: the marker 0x7FFF, then the DWORD 0x80000009, a reference to class 9 in an
    // archive that has no classes yet.
    EXPECT_EQ(read(Bytes{0xFF, 0x7F, 0x09, 0x00, 0x00, 0x80}, nullptr), CArchiveException::badIndex);

    // Classes that are not made for archiving cannot be created from a file.
    Bytes notSerial = Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x0D, 0x00}, Text("CArcNotSerial")});
    EXPECT_EQ(read(notSerial, nullptr), CArchiveException::badClass);
    Bytes cobject = Concat({{0xFF, 0xFF, 0xFF, 0xFF, 0x07, 0x00}, Text("CObject")});
    EXPECT_EQ(read(cobject, nullptr), CArchiveException::badClass);
    EXPECT_TRUE(Live().empty());
}

TEST(CArchiveObjects, LargeIndexEscape) {
    // 0x7FFF objects fill the short indexes; a new class and its second object then need the
    // long forms.
    std::vector<CArcItem*> items;
    for (int i = 0; i < 0x7FFF; ++i)
        items.push_back(new CArcItem(i));
    auto* f1 = new CArcFixed;
    auto* f2 = new CArcFixed;
    Bytes bytes = Store([&](CArchive& ar) {
        for (CArcItem* p : items)
            ar << p;
        // The four reads cover a new class, a known class, and two known objects, with indexes
        // beyond the short range.
        ar << f1 << f2 << f1 << items.back();
    });
    // The items, f1 and f2 are gone from here on; the rest of the test works on the bytes.
    FreeLive();
    // Indexes: class CArcItem 1, items 2..0x8000, class CArcFixed 0x8001, f1 0x8002, f2 0x8003.
    Bytes expectedTail = Concat({{0xFF, 0x7F},
                                 Dword(0x80008001),
                                 {0x00}, // f2: known class, empty text
                                 {0xFF, 0x7F},
                                 Dword(0x8002), // f1 again
                                 {0xFF, 0x7F},
                                 Dword(0x8000)}); // last item again
    ASSERT_GT(bytes.size(), expectedTail.size());
    // 0x7FFF announces a DWORD index, in which the class bit moves up to 0x80000000. A reference
    // to class 0x8001 is therefore 0x80008001, while object 0x8002 is stored as it is.
    EXPECT_EQ(Bytes(bytes.end() - expectedTail.size(), bytes.end()), expectedTail);

    Load(bytes, [](CArchive& ar) {
        // 0x7FFF items plus f1, f2, f1 again and the last item again. Position 0x7FFF is f1, so
        // 0x8001 must repeat it, and 0x8002 must repeat the last item at 0x7FFE.
        std::vector<CObject*> loaded(0x7FFF + 4);
        for (auto& p : loaded)
            p = ar.ReadObject(nullptr);
        EXPECT_TRUE(loaded[0x7FFF]->IsKindOf(RUNTIME_CLASS(CArcFixed)));
        EXPECT_TRUE(loaded[0x8000]->IsKindOf(RUNTIME_CLASS(CArcFixed)));
        EXPECT_EQ(loaded[0x8001], loaded[0x7FFF]);
        EXPECT_EQ(loaded[0x8002], loaded[0x7FFE]);
    });
    FreeLive();
}

TEST(CArchiveObjects, FailedObjectIsReleasedWithWhatItMapped) {
    auto* child = new CArcItem(1);
    // A CArcFailing object whose data is one CArcItem, after which it fails.
    Bytes bytes = Store([&](CArchive& ar) {
        // Writing the class by hand and then the child puts the child where the reader expects the
        // data of the CArcFailing object.
        ar.WriteClass(RUNTIME_CLASS(CArcFailing));
        ar << child;
    });
    FreeLive();
    Load(bytes, [](CArchive& ar) {
        // The exception thrown inside Serialize comes out of ReadObject with its cause unchanged.
        EXPECT_EQ(CauseOf([&] { ar.ReadObject(nullptr); }), CArchiveException::genericException);
    });
    // The failing object (a reference-counted target) was released; the child it had read but
    // not yet taken is left alone.
    ASSERT_EQ(Live().size(), 1u);
    EXPECT_TRUE((*Live().begin())->IsKindOf(RUNTIME_CLASS(CArcItem)));
    FreeLive();
}

TEST(CArchiveObjects, RunawayNestingIsRefused) {
    // A node whose first child is a node whose first child is ... far deeper than any real file.
    Bytes bytes = Concat({{0xFF, 0xFF, 0x01, 0x00, 0x08, 0x00}, Text("CArcNode")});
    // 15 bytes: an empty name (1), value (4), x (8) and a child count of 1 (2). The child follows
    // at once, so the parent link is never reached.
    Bytes body = {0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01, 0x00}; // name, value, x, count 1
    bytes.insert(bytes.end(), body.begin(), body.end());
    // 01 80 refers to the known class 1, so each round adds one more level of nesting for 17
    // bytes.
    for (int i = 0; i < 100000; ++i) {
        bytes.push_back(0x01);
        bytes.push_back(0x80);
        bytes.insert(bytes.end(), body.begin(), body.end());
    }
    // The cause tells the outcomes apart: genericException means that the nesting was refused,
    // while endOfFile would mean that the reader had followed all 100000 levels down to the end of
    // the data.
    EXPECT_EQ(CauseOf([&] { Load(bytes, [](CArchive& ar) { ar.ReadObject(nullptr); }); }),
              CArchiveException::genericException);
    FreeLive();
}

// A small archive of a tree, used whole, cut short, and with every single byte changed.
Bytes SmallTree() {
    auto* root = new CArcNode;
    root->m_name = "root";
    root->m_value = 7;
    root->m_x = 1.5;
    for (int i = 0; i < 2; ++i) {
        auto* c = new CArcNode;
        c->m_name = i ? "second child" : "c";
        c->m_pParent = root;
        root->m_children.push_back(c);
    }
    // Lists the first child a second time, so the archive also contains a reference to an object
    // that is already complete, besides the links to the parent still being read.
    root->m_children.push_back(root->m_children[0]);
    auto* fixed = new CArcFixed;
    fixed->m_text = "text";
    Bytes bytes = Store([&](CArchive& ar) {
        ar << root << fixed;
        ar.WriteCount(3);
        ar << CString("tail");
    });
    FreeLive();
    return bytes;
}

// Reads in exactly the order in which SmallTree stores. Archive exceptions count as a failed load;
// an exception of another type escapes and fails the test.
bool LoadTree(const Bytes& bytes) {
    bool ok = true;
    try {
        Load(bytes, [](CArchive& ar) {
            ar.ReadObject(RUNTIME_CLASS(CArcNode));
            ar.ReadObject(nullptr);
            ar.ReadCount();
            CString s;
            ar >> s;
        });
    } catch (CArchiveException&) {
        ok = false;
    }
    // Runs after success and failure alike. Objects the reader released on failure have already
    // left the set, so nothing is deleted twice.
    FreeLive();
    return ok;
}

TEST(CArchiveDamagedInput, EveryTruncationAndByteChangeLoadsOrThrows) {
    const Bytes bytes = SmallTree();
    ASSERT_TRUE(LoadTree(bytes));
    // Each shorter prefix has to fail, down to the one lacking a single byte, because the last
    // string read needs the final byte.
    for (std::size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(LoadTree(Bytes(bytes.begin(), bytes.begin() + n))) << n;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        for (int v = 0; v < 256; ++v) {
            Bytes changed = bytes;
            changed[i] = static_cast<BYTE>(v);
            LoadTree(changed); // either outcome is fine; a crash or leak is not
        }
    }
    EXPECT_TRUE(Live().empty());
}

TEST(CArchiveText, LinesWithAnyLineEnd) {
    // A CR LF pair, a lone LF and a lone CR each end one line. Two LFs in a row give an empty
    // line, and the last line counts without an end.
    Bytes bytes = Text("one\r\ntwo\nthree\rfour\n\nlast");
    Load(bytes, [](CArchive& ar) {
        std::vector<std::string> lines;
        CString line;
        while (ar.ReadString(line))
            lines.push_back(line.str());
        EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three", "four", "", "last"}));
        EXPECT_FALSE(ar.ReadString(line));
    });
    Bytes written = Store([](CArchive& ar) {
        ar.WriteString("a\tb\r\n");
        ar.WriteString("c\n");
    });
    EXPECT_EQ(written, Text("a\tb\r\nc\n"));
    Load(Text("abcdef\r\nxy"), [](CArchive& ar) {
        // Room for three characters and the terminator, so "abcdef" comes in two pieces. The line
        // end then arrives alone, with CR LF delivered as "\n", and null reports the end of the
        // data.
        char buf[4];
        EXPECT_STREQ(ar.ReadString(buf, 4), "abc");
        EXPECT_STREQ(ar.ReadString(buf, 4), "def");
        EXPECT_STREQ(ar.ReadString(buf, 4), "\n");
        EXPECT_STREQ(ar.ReadString(buf, 4), "xy");
        EXPECT_EQ(ar.ReadString(buf, 4), nullptr);
    });
}

TEST(CArchiveFiles, LargeDataThroughSmallBuffer) {
    // Raw blocks larger than the buffer, mixed with primitives, over a file on disk.
    char path[] = "/tmp/kvarchiveXXXXXX";
    // mkstemp writes the final name into path, which therefore has to be an array and not a string
    // literal.
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    std::vector<double> values(5000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = i * 0.5;
    {
        CFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        // Declared after file and so destroyed before it: what is still in the 512-byte buffer
        // reaches the file while it is open. The doubles alone make 40000 bytes, far more than the
        // buffer holds.
        CArchive ar(&file, CArchive::store, 512);
        ar << 42;
        ar.Write(values.data(), static_cast<UINT>(values.size() * sizeof(double)));
        ar << CString(std::string(3000, 'q'));
        ar << 43;
    }
    {
        CFile file(path, CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::load, 512);
        EXPECT_EQ(ar.m_strFileName, path);
        int a, b;
        std::vector<double> back(values.size());
        CString s;
        ar >> a;
        EXPECT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size() * sizeof(double))),
                  back.size() * sizeof(double));
        ar >> s >> b;
        EXPECT_EQ(a, 42);
        EXPECT_EQ(back, values);
        EXPECT_EQ(s.GetLength(), 3000);
        EXPECT_EQ(b, 43);
        // A plain try block instead of CauseOf, because the test also needs the exception object
        // to check that its text names the file.
        try {
            ar >> a;
            ADD_FAILURE();
        } catch (CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
            EXPECT_NE(e.ErrorText().find(path), std::string::npos);
        }
    }
    unlink(path);
}

} // namespace

namespace {

// A temporary file removed when the test ends.
struct TempPath {
    TempPath() {
        // The member initializer has filled path with the template before this body runs; mkstemp
        // then replaces the X characters in place.
        int fd = mkstemp(path);
        if (fd >= 0) close(fd);
    }
    ~TempPath() { unlink(path); }
    char path[32] = "/tmp/kvarchiveXXXXXX";
};

// Shared by the disk and the memory case so that their bytes can be compared. 20000 doubles give 4
// + 160000 + 3000 * (9 + 8) + 4 = 211008 bytes, one large block followed by many small items.
void StoreMixed(CArchive& ar, const std::vector<double>& values) {
    ar << 42;
    ar.Write(values.data(), static_cast<UINT>(values.size() * sizeof(double)));
    for (int i = 0; i < 3000; ++i)
        ar << CString("spectrum") << static_cast<double>(i);
    ar << 43;
}

} // namespace

TEST(CArchiveFiles, MemoryFilesAreWrittenAndReadInPlaceLikeOtherFiles) {
    std::vector<double> values(20000);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = i * 0.25 + 1;
    // The same archive through a file on disk, which goes through the archive's buffer.
    TempPath disk;
    {
        CFile file(disk.path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store, 512);
        StoreMixed(ar, values);
    }
    CFile diskIn(disk.path, CFile::modeRead);
    std::string expected(static_cast<std::size_t>(diskIn.GetLength()), '\0');
    // The inner scope above has closed archive and file, so the complete archive is on disk when
    // it is read back as the reference.
    ASSERT_EQ(diskIn.Read(expected.data(), static_cast<UINT>(expected.size())), expected.size());

    // Bytes written to the memory file before the archive's first write stay in front.
    CMemFile mem(64);
    mem.Write("HDR", 3);
    {
        CArchive ar(&mem, CArchive::store);
        StoreMixed(ar, values);
        // Without the flush the length of the memory file could not be relied on while the archive
        // is still open.
        ar.Flush();
        EXPECT_EQ(mem.GetLength(), 3 + expected.size());
        ar << BYTE(7);
        ar.Abort(); // what was not flushed is not part of the file
    }
    ASSERT_EQ(mem.GetLength(), 3 + expected.size());
    // The length is passed explicitly because the data contains zero bytes, which would cut a
    // plain C string short.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(mem.GetData()), mem.GetLength()), "HDR" + expected);

    // Loading leaves the file after the last byte read once flushed.
    mem.SeekToEnd();
    mem.Write("TAIL", 4);
    // Skips "HDR", so that loading starts at the first byte the archive wrote.
    mem.Seek(3, CFile::begin);
    {
        CArchive ar(&mem, CArchive::load);
        int a, b;
        std::vector<double> back(values.size());
        ar >> a;
        ASSERT_EQ(ar.Read(back.data(), static_cast<UINT>(back.size() * sizeof(double))), back.size() * sizeof(double));
        for (int i = 0; i < 3000; ++i) {
            CString s;
            double d;
            ar >> s >> d;
            ASSERT_EQ(d, i);
        }
        ar >> b;
        EXPECT_EQ(a, 42);
        EXPECT_EQ(b, 43);
        EXPECT_EQ(back, values);
        // Sets the file position to just behind the last byte consumed. The read of "TAIL" below
        // depends on it, since an archive may have taken more from the file than it handed out.
        ar.Flush();
    }
    char tail[5] = {};
    EXPECT_EQ(mem.Read(tail, 4), 4u);
    EXPECT_STREQ(tail, "TAIL");

    // A memory file over a caller's buffer cannot grow: the archive writes what fits.
    BYTE fixed[600];
    // A growth step of 0 ties the file to the caller's 600 bytes. The attached buffer counts as
    // content at first, so the length is then set to 0 to start empty.
    CMemFile small(fixed, sizeof fixed, 0);
    small.SetLength(0);
    {
        CArchive ar(&small, CArchive::store, 128);
        // 75 doubles of 8 bytes fill the 600 bytes exactly. 600 is no multiple of the archive's
        // 128, so the last portion is a partial one.
        for (int i = 0; i < 75; ++i)
            ar << static_cast<double>(i);
        ar.Close();
    }
    EXPECT_EQ(small.GetLength(), 600u);
    double d74;
    // The last double starts at 74 * 8 = 592. It is copied out because a byte array need not be
    // aligned for a double.
    std::memcpy(&d74, fixed + 592, sizeof d74);
    EXPECT_EQ(d74, 74.0);
    // The file is full and positioned at its end, so one more double has nowhere to go.
    EXPECT_THROW(
        {
            CArchive ar(&small, CArchive::store, 128);
            ar << 1.0;
            ar.Close();
        },
        CMemoryException);
}

TEST(CArchiveFiles, AvailableBytesFollowAFileThatGrows) {
    TempPath temp;
    // A second, appending descriptor stands for another writer; the archive reads through its own
    // CFile.
    int fd = open(temp.path, O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "12345678", 8), 8);
    CFile file(temp.path, CFile::modeRead);
    CArchive ar(&file, CArchive::load, 128);
    EXPECT_TRUE(ar.EnsureAvailable(8));
    // Too few bytes are reported by an exception, not by a false result.
    EXPECT_EQ(CauseOf([&] { ar.EnsureAvailable(9); }), CArchiveException::endOfFile);
    int v;
    // Takes "1234" and leaves "5678", so 4 + 300 = 304 bytes are available after the next write.
    ar >> v;
    // Written after the archive last asked: it asks again before it gives up.
    std::string more(300, 'x');
    ASSERT_EQ(write(fd, more.data(), more.size()), static_cast<ssize_t>(more.size()));
    close(fd);
    EXPECT_TRUE(ar.EnsureAvailable(304));
    EXPECT_EQ(CauseOf([&] { ar.EnsureAvailable(305); }), CArchiveException::endOfFile);
    std::string back(304, '\0');
    EXPECT_EQ(ar.Read(back.data(), 304), 304u);
    // The rest of the old data comes first and the appended bytes follow without a gap or a
    // repeat.
    EXPECT_EQ(back, "5678" + more);
    EXPECT_TRUE(ar.IsBufferEmpty());
}
