// Archive forms of elements, subsystem tables and string lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MElement.h"
#include "core/StringList.h"
#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

// An element class that keeps its children in the archive, as owners of children do.
class CTestFolder : public CMElement {
    DECLARE_SERIAL(CTestFolder)
public:
    // Loading creates the object with this constructor and then fills it through Serialize.
    CTestFolder() = default;
    CTestFolder(LPCTSTR name, CMElement* parent, int id) : CMElement(name, parent, id) {}
    // The order of the two calls is the stored layout: name and id from the base class, then the
    // child count and the children. Loading runs through the same calls, so both directions stay
    // in step.
    void Serialize(CArchive& ar) override {
        CMElement::Serialize(ar);
        SerializeChildren(ar);
    }
};
// The 1 is the schema number that follows the new-class tag in the expected bytes below; the
// VERSIONABLE_SCHEMA flag isn't stored.
IMPLEMENT_SERIAL(CTestFolder, CMElement, VERSIONABLE_SCHEMA | 1)

namespace {

using Bytes = std::vector<BYTE>;

// Returns the bytes that fn writes. The archive buffers its output, so it is closed before the
// file is read, and the bytes are copied because the file ends with the function.
template <class Fn>
Bytes StoreWith(Fn fn) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        fn(ar);
        ar.Close();
    }
    const BYTE* p = file.GetData();
    return Bytes(p, p + file.GetLength());
}

// The file reads straight from the by-value copy of bytes, which outlives the archive. Exceptions
// thrown while reading pass on to the caller, and the damaged-record test depends on that.
template <class Fn>
void LoadWith(Bytes bytes, Fn fn) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    fn(ar);
}

Bytes StoreFormObject(const CObject* p) {
    return StoreWith([&](CArchive& ar) { ar.WriteObject(p); });
}

// The caller owns the object returned and has to release it. Without a pClass no particular class
// is asked for.
CObject* LoadFormObject(const Bytes& bytes, const CRuntimeClass* pClass = nullptr) {
    CObject* p = nullptr;
    LoadWith(bytes, [&](CArchive& ar) { p = ar.ReadObject(pClass); });
    return p;
}

CMElement* Add(CMElement* parent, CMElement* child) {
    parent->AddChild(child);
    return child;
}

// Writes a tree as name(id)[children], for example "A(1)[A1(2)]". A child whose parent pointer
// isn't the element that holds it is marked "!parent", so comparing one string checks the links as
// well.
std::string Describe(const CMElement* e) {
    std::string s = e->GetName().str() + "(" + std::to_string(e->GetID()) + ")";
    if (e->GetChildCount()) {
        s += "[";
        for (int i = 0; i < e->GetChildCount(); i++) {
            const CMElement* c = e->GetChild(i);
            if (i) s += ",";
            s += Describe(c);
            if (c->GetParent() != e) s += "!parent";
        }
        s += "]";
    }
    return s;
}

TEST(ElementArchive, ThreeLevelTreeRoundTrip) {
    auto* root = new CTestFolder("Project", nullptr, 0);
    CMElement* a = Add(root, new CTestFolder("A", root, 21));
    Add(a, new CTestFolder("A1", a, 11));
    Add(a, new CMElement("A2", a, 12));  // the base class stores no children
    Add(root, new CTestFolder("B", root, 48));

    Bytes bytes = StoreFormObject(root);
    // A new class is stored as FF FF, schema 1, name length 11 and the name. Then come the
    // element's name with its length 7, the id 0 and the child count 2, both in four bytes, low
    // byte first. The class takes index 1 and the project index 2, so the first child refers to
    // its class as 0x8001: the class bit plus index 1.
    const Bytes head = {0xFF, 0xFF, 0x01, 0x00, 0x0B, 0x00, 'C', 'T', 'e', 's', 't', 'F', 'o', 'l', 'd', 'e', 'r',
                        0x07, 'P',  'r',  'o',  'j',  'e',  'c',  't', 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                        0x01, 0x80, 0x01, 'A'};  // first child: the class seen before, then its name
    ASSERT_GE(bytes.size(), head.size());
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + static_cast<long>(head.size())), head);

    auto* copy = static_cast<CMElement*>(LoadFormObject(bytes, RUNTIME_CLASS(CMElement)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Describe(copy), "Project(0)[A(21)[A1(11),A2(12)],B(48)]");
    EXPECT_EQ(copy->GetChild(0)->GetChild(1)->GetRuntimeClass(), RUNTIME_CLASS(CMElement));
    EXPECT_EQ(copy->GetParent(), nullptr);
    // The loaded root has one reference, which the release below gives back.
    EXPECT_EQ(copy->GetRefCount(), 1u);
    copy->ExternalRelease();
    root->ExternalRelease();
}

TEST(ElementArchive, DuplicateKeepsParentOutsideItsChildList) {
    auto* root = new CTestFolder("Root", nullptr, 0);
    CMElement* a = Add(root, new CTestFolder("A", root, 1));
    Add(a, new CTestFolder("A1", a, 2));
    CMElement* plain = Add(root, new CMElement("Plain", root, 3));
    Add(plain, new CMElement("Lost", plain, 4));

    CMElement* dup = a->Duplicate(nullptr);
    // With no parent given, the copy points to the original's parent but isn't entered in its
    // child list, so root still counts two children.
    EXPECT_EQ(dup->GetParent(), root);
    EXPECT_EQ(root->GetChildList().FindIndex(dup), -1);
    EXPECT_EQ(root->GetChildCount(), 2);
    EXPECT_EQ(dup->GetRefCount(), 1u);
    EXPECT_EQ(Describe(dup), "A(1)[A1(2)]");

    CMElement* dup2 = a->Duplicate(plain);
    EXPECT_EQ(dup2->GetParent(), plain);

    // A class that writes no children: the copy has none, and says so.
    CMElement* flat = plain->Duplicate(nullptr);
    EXPECT_EQ(flat->GetChildCount(), 0);
    EXPECT_EQ(StoreFormObject(flat).back(), 0x00);  // stored child count 0

    // No child list holds the copies, so releasing root would not reach them; they are released
    // one by one, while their parents still exist.
    for (CMElement* e : {dup, dup2, flat}) e->ExternalRelease();
    root->ExternalRelease();
}

TEST(ElementArchive, DamagedChildRecordsAreRefused) {
    auto* root = new CTestFolder("R", nullptr, 0);
    Add(root, new CTestFolder("C", root, 1));
    const Bytes good = StoreFormObject(root);
    root->ExternalRelease();
    // The header of R up to its child count (1), then variants of the child record.
    const std::size_t childAt = 2 + 2 + 2 + 11 + 2 + 4 + 4;
    // The prefix is 27 bytes long: 2 for the tag, 2 for the schema, 2 + 11 for the class name, 2
    // for "R" with its length, 4 for the id and 4 for the count.
    Bytes prefix(good.begin(), good.begin() + static_cast<long>(childAt));
    // Index 1 is the class and index 2 is R itself, so the bytes 02 00 name an element that is
    // still being read. The truncated record announces a name of five characters and ends there.
    // The last record is well formed, but its class isn't derived from CMElement.
    struct Case {
        const char* what;
        Bytes child;
        int cause;
    } cases[] = {
        {"reference back to the element being read", {0x02, 0x00}, CArchiveException::badIndex},
        {"null child", {0x00, 0x00}, CArchiveException::genericException},
        {"truncated child", {0x01, 0x80, 0x05}, CArchiveException::endOfFile},
        {"child of another class", {0xFF, 0xFF, 0x01, 0x00, 0x13, 0x00, 'C', 'H', 'S', 'E', 'A', 'S', 'u', 'b', 's',
                                    'y', 's', 't', 'e', 'm', 'T', 'a', 'b', 'l', 'e', 0, 0, 0, 0},
         CArchiveException::badClass},
    };
    for (const auto& c : cases) {
        Bytes bytes = prefix;
        bytes.insert(bytes.end(), c.child.begin(), c.child.end());
        try {
            // If loading throws nothing, the failure on the next line is recorded; otherwise the
            // cause is compared, so a refusal for the wrong reason fails too.
            LoadFormObject(bytes);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (CArchiveException& e) {
            EXPECT_EQ(e.m_cause, c.cause) << c.what;
        }
    }
    // Two children that are the same stored object.
    Bytes twice = prefix;
    // The count is the last four bytes of the prefix, low byte first, so this changes it from 1 to
    // 2.
    twice[childAt - 4] = 2;
    const Bytes second(good.begin() + static_cast<long>(childAt), good.end());
    twice.insert(twice.end(), second.begin(), second.end());
    // C took index 3, after the class and R. The second record therefore refers to the child just
    // read.
    twice.insert(twice.end(), {0x03, 0x00});
    EXPECT_THROW(LoadFormObject(twice), CArchiveException);
}

TEST(SubsystemTableArchive, FormsAndClass) {
    CHSEASubsystemTable empty;
    EXPECT_EQ(StoreWith([&](CArchive& ar) { empty.Serialize(ar); }), (Bytes{0, 0, 0, 0}));

    // The derived table is stored under the class name CHSEASubsystemTable with its names and no
    // values, so it loads as the base class and not as CSSTbl1D.
    auto* values = new CSSTbl1D;
    values->Add("Plate-F");
    values->Add("Cavity");
    Bytes bytes = StoreFormObject(values);
    values->ExternalRelease();
    const Bytes expected = {0xFF, 0xFF, 0x01, 0x00, 0x13, 0x00, 'C', 'H', 'S', 'E', 'A', 'S', 'u', 'b', 's', 'y', 's',
                            't',  'e',  'm',  'T',  'a',  'b',  'l', 'e', 0x02, 0, 0, 0, 0x07, 'P', 'l', 'a', 't',
                            'e',  '-',  'F',  0x06, 'C',  'a',  'v', 'i', 't', 'y'};
    EXPECT_EQ(bytes, expected);
    CObject* loaded = LoadFormObject(bytes);
    ASSERT_NE(loaded, nullptr);
    auto* table = static_cast<CHSEASubsystemTable*>(loaded);
    EXPECT_EQ(loaded->GetRuntimeClass(), RUNTIME_CLASS(CHSEASubsystemTable));
    EXPECT_EQ(dynamic_cast<CSSTbl1D*>(loaded), nullptr);
    EXPECT_STREQ(table->GetName(1), "Cavity");

    // Loading replaces what the table held.
    CSSTbl1D target;
    target.Add("Old");
    // This form has no class header, so a CSSTbl1D can read it. "Old" is gone afterwards, and
    // "Plate-F" is present but has no value, so GetValue returns FALSE.
    LoadWith(StoreWith([&](CArchive& ar) { table->Serialize(ar); }), [&](CArchive& ar) { target.Serialize(ar); });
    EXPECT_EQ(target.GetCount(), 2);
    double d = 0;
    EXPECT_FALSE(target.GetValue("Plate-F", d));
    table->ExternalRelease();
}

TEST(StringListArchive, RoundTripAndEmptyForm) {
    CHSEAStringList empty;
    EXPECT_EQ(StoreWith([&](CArchive& ar) { empty.Serialize(ar); }), (Bytes{0, 0, 0, 0}));

    CHSEAStringList list;
    // 300 characters are more than a single length byte can express, so this entry tests the
    // longer length form. The empty and the repeated entry must survive as well, which makes the
    // count 4.
    std::string longText(300, 'x');
    for (const char* t : {"first", "", longText.c_str(), "first"}) list.Add(t);
    list.SetPosition(2);
    Bytes bytes = StoreWith([&](CArchive& ar) { list.Serialize(ar); });
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10), (Bytes{4, 0, 0, 0, 5, 'f', 'i', 'r', 's', 't'}));

    CHSEAStringList back;
    back.Add("stale");
    // The stored list stood at position 2 and this one at 1. Finding 1 after loading shows that
    // the position was neither taken from the archive nor reset.
    back.SetPosition(1);
    LoadWith(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_STREQ(back.GetAt(1), "");
    EXPECT_EQ(back.GetAt(2).str(), longText);
    EXPECT_EQ(back.GetPosition(), 1u);  // not stored, not changed
}

} // namespace
