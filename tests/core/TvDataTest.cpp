/*
 * Checks the CTvData value classes mainly through a table with one row per kind, which a single
 * test drives through creation by code, archiving, copying, text output and the Value property.
 * The helpers at the top build the expected bytes and texts, and compare two values through the
 * typed GetValue overloads. The later tests cover what the table can't show: mismatched overloads,
 * damaged or pointer-bearing archive data, ownership of objects that were read, reference counts
 * and the dual interface. Expected bytes are written out in little-endian order, and reference
 * counts are checked as exact numbers, so an extra temporary reference would fail a test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "AttrTestUtil.h"
#include "core/TreeNode.h"
#include "core/TvData.h"
#include "core/TvDataList.h"
#include "platform/com/Bstr.h"

// The tests live in the helpers' namespace, so that its helpers are found before any other
// helper of the same name.
namespace attrtest {

namespace {

template <class T>
Bytes RawBytes(T v) {
    // Takes the memory image of v, so the bytes come in the machine's own order. This suits only
    // values whose archive form is their plain image, such as 12345LL giving 39 30 and six zero
    // bytes.
    Bytes b(sizeof(T));
    std::memcpy(b.data(), &v, sizeof(T));
    return b;
}

// Builds the address text expected from FormatTvDataValue. Eight digits are the minimum width:
// null gives 0x00000000, while an address above 32 bits is printed in full.
std::string Ptr(const void* p) {
    CString s;
    s.Format("0x%08llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    return s.GetString();
}

// T selects the GetValue overload, so it must be the exact type of the kind. Both variables start
// zeroed, and the comparison is bytewise because VARIANT, CY and DECIMAL have no operator==. For
// pointer kinds it compares the addresses, not what they point at.
template <class T>
bool SameValue(CTvData* a, CTvData* b) {
    T va{}, vb{};
    a->GetValue(va);
    b->GetValue(vb);
    return std::memcmp(&va, &vb, sizeof(T)) == 0;
}

// Compares characters, because two values with equal text may hand out different addresses. A
// value that leaves its pointer null counts as different.
bool SameText(CTvData* a, CTvData* b) {
    const char* pa = nullptr;
    const char* pb = nullptr;
    a->GetValue(pa);
    b->GetValue(pb);
    return pa && pb && std::string(pa) == pb;
}

// One kind: how to make a value with ID 7, the bytes its value takes after the ID, its text
// form and how to compare two values of it. Pointer kinds store nothing and read back empty.
struct KindRow {
    // The code GetType must return, and the one CreateOfKind must turn back into the same class.
    int kind;
    const char* className;
    // False means the archive holds the class tag alone, so neither the ID nor the value survives
    // a load.
    bool serializable;
    // Returns a new object whose single reference the caller takes over by wrapping it in a Ref.
    std::function<CTvData*()> make;
    // Empty when serializable is false, because the test then expects no bytes after the class
    // tag.
    Bytes valueBytes;
    std::string text;
    // Called with two objects of the same class. It receives base pointers, and the overload it
    // calls finds the typed value.
    std::function<bool(CTvData*, CTvData*)> same;
};

// These variables are the targets of the pointer kinds. They need static storage because the
// values keep only addresses, and the text form reads through them when it is built. Their
// contents appear in braces in the expected texts, so a changed number here needs the same change
// in its row.
bool g_b = true;
char g_c = -1;
short g_s = -2;
int g_i = 3;
long g_l = -4;
float g_f = 1.5f;
double g_d = 2.5;
// Needs more than 32 bits, so a path that cuts the value to 32 bits would show 0x23456789 instead.
long long g_ll = 0x123456789LL;
unsigned char g_uc = 255;
unsigned short g_us = 0xABCD;
unsigned int g_ui = 0xDEADBEEF;
unsigned long g_ul = 7;
unsigned long long g_ull = ~0ULL;
// For this and the three variables below only the address matters: the text form of these kinds
// doesn't show the contents, so they are left at zero.
VARIANT g_var;
BSTR g_bstr;
CY g_cy;
DECIMAL g_dec;

// The lambdas outlive this function, so they capture its locals by value. Pointer texts are built
// here from the real addresses, since those differ from run to run.
std::vector<KindRow> Rows() {
    // The row expects the archive to hold the whole image of this VARIANT, reserved fields
    // included. The captured copy and the expected bytes must therefore come from this one
    // variable.
    VARIANT var;
    VariantInit(&var);
    var.vt = VT_R8;
    var.dblVal = 2.5;
    CY cy;
    cy.int64 = 12345;
    // Only a distinct non-null address is wanted, so the storage of g_dec stands in for an array.
    // No SAFEARRAY exists there, and nothing may read it as one.
    auto* sa = reinterpret_cast<SAFEARRAY*>(&g_dec);
    // Signed kinds are sign-extended to 32 bits in text but stored in their own width: the short
    // -2 is FE FF in the archive and 0xfffffffe as text. Unsigned kinds print their own width, as
    // in 0xff and 0xabcd. A long is stored in four bytes whatever its size in memory. Kind 30 is
    // the one pointer kind that is serializable, and its null object takes two zero bytes. A short
    // string is a length byte followed by its characters, without a terminator.
    return {
        {1, "CTvBoolData", true, [] { return new CTvBoolData(7, true); }, {1}, "true", SameValue<bool>},
        {2, "CTvCharData", true, [] { return new CTvCharData(7, -1); }, {0xFF}, "0xffffffff", SameValue<char>},
        {3, "CTvShortData", true, [] { return new CTvShortData(7, -2); }, {0xFE, 0xFF}, "0xfffffffe", SameValue<short>},
        {4, "CTvIntData", true, [] { return new CTvIntData(7, 0x12345678); }, Le32(0x12345678), "0x12345678", SameValue<int>},
        {5, "CTvLongData", true, [] { return new CTvLongData(7, -5L); }, Le32(0xFFFFFFFB), "0xfffffffb", SameValue<long>},
        {6, "CTvFloatData", true, [] { return new CTvFloatData(7, 1.5f); }, RawBytes(1.5f), "1.500000e+000", SameValue<float>},
        {7, "CTvDoubleData", true, [] { return new CTvDoubleData(7, 1234.5); }, RawBytes(1234.5), "1.234500e+003", SameValue<double>},
        {8, "CTvInt64Data", true, [] { return new CTvInt64Data(7, 0x123456789LL); }, RawBytes(0x123456789LL),
         "0x0000000123456789", SameValue<long long>},
        {9, "CTvUCharData", true, [] { return new CTvUCharData(7, 255); }, {0xFF}, "0xff", SameValue<unsigned char>},
        {10, "CTvUShortData", true, [] { return new CTvUShortData(7, 0xABCD); }, {0xCD, 0xAB}, "0xabcd", SameValue<unsigned short>},
        {11, "CTvUIntData", true, [] { return new CTvUIntData(7, 0xDEADBEEFu); }, Le32(0xDEADBEEF), "0xdeadbeef",
         SameValue<unsigned int>},
        {12, "CTvULongData", true, [] { return new CTvULongData(7, 7UL); }, Le32(7), "0x00000007", SameValue<unsigned long>},
        {13, "CTvUInt64Data", true, [] { return new CTvUInt64Data(7, ~0ULL); }, Bytes(8, 0xFF), "0xffffffffffffffff",
         SameValue<unsigned long long>},
        {14, "CTvBoolPtrData", false, [] { return new CTvBoolPtrData(7, &g_b); }, {}, Ptr(&g_b) + " {true}", SameValue<bool*>},
        {15, "CTvCharPtrData", false, [] { return new CTvCharPtrData(7, &g_c); }, {}, Ptr(&g_c) + " {0xffffffff}", SameValue<char*>},
        {16, "CTvShortPtrData", false, [] { return new CTvShortPtrData(7, &g_s); }, {}, Ptr(&g_s) + " {0xfffffffe}",
         SameValue<short*>},
        {17, "CTvIntPtrData", false, [] { return new CTvIntPtrData(7, &g_i); }, {}, Ptr(&g_i) + " {0x00000003}", SameValue<int*>},
        {18, "CTvLongPtrData", false, [] { return new CTvLongPtrData(7, &g_l); }, {}, Ptr(&g_l) + " {0xfffffffc}", SameValue<long*>},
        {19, "CTvFloatPtrData", false, [] { return new CTvFloatPtrData(7, &g_f); }, {}, Ptr(&g_f) + " {1.500000e+000}",
         SameValue<float*>},
        {20, "CTvDoublePtrData", false, [] { return new CTvDoublePtrData(7, &g_d); }, {}, Ptr(&g_d) + " {2.500000e+000}",
         SameValue<double*>},
        {21, "CTvInt64PtrData", false, [] { return new CTvInt64PtrData(7, &g_ll); }, {}, Ptr(&g_ll) + " {0x0000000123456789}",
         SameValue<long long*>},
        {22, "CTvUCharPtrData", false, [] { return new CTvUCharPtrData(7, &g_uc); }, {}, Ptr(&g_uc) + " {0xff}",
         SameValue<unsigned char*>},
        {23, "CTvUShortPtrData", false, [] { return new CTvUShortPtrData(7, &g_us); }, {}, Ptr(&g_us) + " {0xabcd}",
         SameValue<unsigned short*>},
        {24, "CTvUIntPtrData", false, [] { return new CTvUIntPtrData(7, &g_ui); }, {}, Ptr(&g_ui) + " {0xdeadbeef}",
         SameValue<unsigned int*>},
        {25, "CTvULongPtrData", false, [] { return new CTvULongPtrData(7, &g_ul); }, {}, Ptr(&g_ul) + " {0x00000007}",
         SameValue<unsigned long*>},
        {26, "CTvUInt64PtrData", false, [] { return new CTvUInt64PtrData(7, &g_ull); }, {},
         Ptr(&g_ull) + " {0xffffffffffffffff}", SameValue<unsigned long long*>},
        {27, "CTvVariantData", true,
         [var] {
             auto* p = new CTvVariantData(7);
             p->SetValue(var);
             return p;
         },
         RawBytes(var), "<<The VARIANT data cannot be converted to a string.>>", SameValue<VARIANT>},
        {28, "CTvCyData", true,
         [cy] {
             auto* p = new CTvCyData(7);
             p->SetValue(cy);
             return p;
         },
         RawBytes(12345LL), "<<The CY data cannot be converted to a string.>>", SameValue<CY>},
        {29, "CTvVoidPtrData", false, [] { return new CTvVoidPtrData(7, &g_i); }, {}, Ptr(&g_i), SameValue<void*>},
        {30, "CTvObjectPtrData", true, [] { return new CTvObjectPtrData(7, nullptr); }, {0, 0}, Ptr(nullptr), SameValue<CObject*>},
        {31, "CTvVariantPtrData", false, [] { return new CTvVariantPtrData(7, &g_var); }, {}, Ptr(&g_var), SameValue<VARIANT*>},
        {32, "CTvBstrPtrData", false, [] { return new CTvBstrPtrData(7, &g_bstr); }, {}, Ptr(&g_bstr), SameValue<BSTR*>},
        {33, "CTvCyPtrData", false, [] { return new CTvCyPtrData(7, &g_cy); }, {}, Ptr(&g_cy), SameValue<CY*>},
        {34, "CTvDecimalPtrData", false, [] { return new CTvDecimalPtrData(7, &g_dec); }, {}, Ptr(&g_dec), SameValue<DECIMAL*>},
        {35, "CTvSafeArrayPtrData", false, [sa] { return new CTvSafeArrayPtrData(7, sa); }, {}, Ptr(sa), SameValue<SAFEARRAY*>},
        {36, "CTvUnknownPtrData", false, [] { return new CTvUnknownPtrData(7, nullptr); }, {}, Ptr(nullptr), SameValue<IUnknown*>},
        {37, "CTvDispatchPtrData", false, [] { return new CTvDispatchPtrData(7, nullptr); }, {}, Ptr(nullptr),
         SameValue<IDispatch*>},
        {38, "CTvStringData", true, [] { return new CTvStringData(7, "ab"); }, {2, 'a', 'b'}, "ab", SameText},
    };
}

// The Value property of a kind: the VARIANT type it reads as (0: no VARIANT form, error 10) and
// a type its write refuses with error 5 (0: writing is not supported, error 10).
struct ValueColumns {
    // Zero is also VT_EMPTY, which is not the type of any readable kind here, so it can serve as
    // the marker for no readable form.
    VARTYPE readVt;
    VARTYPE refusedVt;
};

// Reading and writing are separate abilities: kinds 8 and 13 refuse a wrong type with error 5, so
// they can be written, yet reading them gives error 10. Kinds 14 to 35 reach the default and
// support neither.
ValueColumns ValueColumnsOf(int kind) {
    switch (kind) {
    case 1: return {VT_BOOL, VT_I4};
    case 2: return {VT_I1, VT_BSTR};
    case 3: return {VT_I2, VT_R8};
    // The int kind reads as VT_INT, while the long kind below reads as VT_I4, although both carry
    // 32 bits.
    case 4: return {VT_INT, VT_BOOL};
    case 5: return {VT_I4, VT_BSTR};
    case 6: return {VT_R4, VT_I4};
    case 7: return {VT_R8, VT_I4};
    case 8: return {0, VT_R8};
    case 9: return {VT_UI1, VT_BSTR};
    case 10: return {VT_UI2, VT_BSTR};
    case 11: return {VT_UINT, VT_BSTR};
    case 12: return {VT_UI4, VT_BSTR};
    case 13: return {0, VT_BSTR};
    case 36: return {VT_UNKNOWN, VT_I4};
    case 37: return {VT_DISPATCH, VT_I4};
    case 38: return {VT_BSTR, VT_I4};
    default: return {0, 0};
    }
}

}  // namespace

// Every kind: class name, code, archive form, restore, copy, text form and Value property.
TEST(TvData, EveryKindStoresRestoresCopiesAndFormats) {
    const auto rows = Rows();
    // A kind added to the table must raise this count. Stopping here keeps a shortened table from
    // passing unnoticed.
    ASSERT_EQ(rows.size(), 38u);
    for (const KindRow& row : rows) {
        // Adds the class name to any failure message in this pass, since each row runs the same
        // lines.
        SCOPED_TRACE(row.className);
        Ref<CTvData> value(row.make());
        EXPECT_STREQ(value->GetRuntimeClass()->m_lpszClassName, row.className);
        // Compares the CRuntimeClass addresses, so the lookup by name must find the very same
        // descriptor and not just one with an equal name.
        EXPECT_EQ(CRuntimeClass::FromName(row.className), value->GetRuntimeClass());
        EXPECT_EQ(value->GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(CTvData));
        EXPECT_EQ(value->GetType(), row.kind);
        EXPECT_EQ(value->IsSerializable(), row.serializable);
        EXPECT_EQ(FormatTvDataValue(value.get()).str(), row.text);
        // CreateOfKind must be the inverse of GetType. Only the class is compared, as an object
        // made this way has no value yet.
        EXPECT_EQ(Ref<CTvData>(CTvData::CreateOfKind(row.kind))->GetRuntimeClass(), value->GetRuntimeClass());

        const Bytes bytes = StoreObject(value.get());
        // The full form is class tag, ID in four bytes, then the value. For the short row that is
        // the tag, 07 00 00 00 and FE FF.
        const Bytes expected =
            row.serializable ? Cat({NewClassTag(row.className, 0), Le32(7), row.valueBytes}) : NewClassTag(row.className, 0);
        EXPECT_EQ(bytes, expected);

        Ref<CTvData> loaded(static_cast<CTvData*>(LoadObject(bytes, RUNTIME_CLASS(CTvData))));
        // Stops the test on a null result, because the checks below go through this pointer.
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->GetRuntimeClass(), value->GetRuntimeClass());
        if (row.serializable) {
            EXPECT_EQ(loaded->GetID(), 7);
            EXPECT_TRUE(row.same(loaded.get(), value.get()));
        } else {
            // Nothing but the class came back, so the loaded object must equal a freshly created
            // one: ID 0 and the kind's default value.
            Ref<CTvData> empty(CTvData::CreateOfKind(row.kind));
            EXPECT_EQ(loaded->GetID(), 0);
            EXPECT_TRUE(row.same(loaded.get(), empty.get()));
        }

        // Copying doesn't follow the archive rules: a pointer kind loses its ID and pointer in the
        // archive, but Duplicate keeps both.
        Ref<CTvData> copy(value->Duplicate());
        ASSERT_TRUE(copy);
        EXPECT_NE(copy.get(), value.get());
        EXPECT_EQ(copy->GetRuntimeClass(), value->GetRuntimeClass());
        EXPECT_EQ(copy->GetID(), 7);
        EXPECT_TRUE(row.same(copy.get(), value.get()));
        // The copy arrives with one reference, now held by the Ref. A count of 2 here would mean a
        // leak.
        EXPECT_EQ(copy->GetRefCount(), 1u);

        // Through automation: ClassName, Type, and the Value property read and written back.
        IDispatch* disp = value->GetIDispatch(FALSE);
        // GetIDispatch(FALSE) adds no reference, so disp is borrowed from value and must not be
        // released here.
        EXPECT_EQ(BstrToString(GetProperty(disp, "ClassName").result.bstrVal), row.className);
        EXPECT_EQ(GetProperty(disp, "Type").result.lVal, row.kind);
        const ValueColumns cols = ValueColumnsOf(row.kind);
        Call read = GetProperty(disp, "Value");
        if (cols.readVt) {
            ASSERT_EQ(read.hr, S_OK);
            EXPECT_EQ(read.result.vt, cols.readVt);
            VARIANT back;
            VariantInit(&back);
            // VariantCopy gives the argument a string or interface reference of its own, separate
            // from the one held in read.result.
            VariantCopy(&back, &read.result);
            EXPECT_EQ(PutProperty(disp, "Value", {back}).hr, S_OK);
            // Writing back what was just read must leave the text form as it was, so the two
            // directions have to agree on type and range.
            EXPECT_EQ(FormatTvDataValue(value.get()).str(), row.text);
        } else {
            EXPECT_EQ(read.code(), 10);
        }
        // A kind that refuses VT_BSTR gets the text "1", which shows that even a numeric string is
        // not converted. Kinds that can't be written at all get a VT_I4, and any type would do,
        // because they answer with error 10.
        Call refused = PutProperty(disp, "Value", {cols.refusedVt == VT_BSTR ? VStr("1") : VOfType(cols.refusedVt ? cols.refusedVt : VARTYPE(VT_I4))});
        EXPECT_EQ(refused.code(), cols.refusedVt ? 5 : 10);
        if (cols.refusedVt) {
            EXPECT_EQ(refused.text(), "Argument 1 cannot be converted to the required type.");
        }
        // A refused write must not have touched the value.
        EXPECT_EQ(FormatTvDataValue(value.get()).str(), row.text);
    }
}

TEST(TvData, BaseHoldsNoValue) {
    Ref<CTvData> base(new CTvData);
    EXPECT_EQ(base->GetID(), 0);
    EXPECT_EQ(base->GetType(), 0);
    EXPECT_FALSE(base->IsSerializable());
    // The base has no value to copy, so Duplicate yields null, and callers that hold a CTvData of
    // unknown class must be ready for that.
    EXPECT_EQ(base->Duplicate(), nullptr);
    EXPECT_STREQ(base->GetRuntimeClass()->m_lpszClassName, "CTvData");
    base->SetID(-9);
    // Serialize is called directly, so no class tag precedes the ID. The base writes the ID alone,
    // and -9 becomes F7 FF FF FF.
    EXPECT_EQ(StoreWith([&](CArchive& ar) { base->Serialize(ar); }), Le32(static_cast<std::uint32_t>(-9)));
    EXPECT_EQ(FormatTvDataValue(base.get()), "<<The unknown data cannot be converted to a string.>>");
    EXPECT_EQ(FormatTvDataValue(nullptr), "<<The unknown data cannot be converted to a string.>>");
}

// GetValue and SetValue have an overload for each value type, and one that doesn't match the
// object's kind does nothing. A caller gets no error, only an output variable that keeps its old
// value, which is why each variable starts with a recognisable number.
TEST(TvData, OverloadsOfOtherKindsAreSilent) {
    Ref<CTvData> value(new CTvLongData(1, 42L));
    double d = 3.25;
    value->GetValue(d);
    EXPECT_EQ(d, 3.25);
    // The literal selects the double overload, so the long stays 42, as the read further down
    // confirms.
    value->SetValue(9.0);
    int n = 5;
    value->GetValue(n);  // int is kind 4, not this kind
    EXPECT_EQ(n, 5);
    long l = 0;
    value->GetValue(l);
    EXPECT_EQ(l, 42);
    // The 32-bit kind keeps what its stored form can hold.
    value->SetValue(static_cast<long>(0x1FFFFFFFFLL));
    // Only the low 32 bits of 0x1FFFFFFFF remain, 0xFFFFFFFF, which read as a signed number give
    // -1.
    value->GetValue(l);
    EXPECT_EQ(l, -1);

    Ref<CTvData> text(new CTvStringData(2, "x"));
    // Constness picks the overload: char* belongs to the pointer kind, const char* to the string
    // kind. With char* the string object leaves p untouched.
    char* p = nullptr;
    text->GetValue(p);  // kind 15, a modifiable char pointer
    EXPECT_EQ(p, nullptr);
    text->SetValue("longer text");
    const char* q = nullptr;
    text->GetValue(q);
    EXPECT_STREQ(q, "longer text");
}

TEST(TvData, ArchiveDetails) {
    // A boolean reads back true only from the byte 1.
    Bytes b = StoreObject(Ref<CTvData>(new CTvBoolData(1, true)).get());
    // The boolean is the last byte of the stored object, so the rest of the stream stays valid.
    b.back() = 2;
    Ref<CTvData> fromTwo(static_cast<CTvData*>(LoadObject(b)));
    // Starts as true so that the false below can only have come from GetValue.
    bool v = true;
    fromTwo->GetValue(v);
    EXPECT_FALSE(v);

    // 300 characters take the 0xFF escape and a 16-bit length.
    std::string text(300, 'x');
    Ref<CTvData> longText(new CTvStringData(1, text.c_str()));
    // 300 is 0x012C, so after the escape byte the length is stored as 2C 01. The leading four
    // bytes are the ID, and there is no class tag because Serialize is called directly.
    Bytes expected = Cat({Le32(1), {0xFF, 0x2C, 0x01}});
    expected.insert(expected.end(), text.begin(), text.end());
    EXPECT_EQ(StoreWith([&](CArchive& ar) { longText->Serialize(ar); }), expected);

    // A VARIANT that held a pointer never comes back as one; numbers do.
    Ref<CTvVariantData> var(new CTvVariantData(3));
    VARIANT v1;
    VariantInit(&v1);
    v1.vt = VT_BSTR;
    v1.bstrVal = SysAllocString(u"text");
    var->SetValue(v1);
    Ref<CTvData> loaded(static_cast<CTvData*>(LoadObject(StoreObject(var.get()))));
    VARIANT out;
    // Starts with another type, so that VT_EMPTY below must have been written by GetValue.
    out.vt = VT_I4;
    loaded->GetValue(out);
    EXPECT_EQ(out.vt, VT_EMPTY);
    // The payload must be cleared along with the type; otherwise an old address would remain in
    // the VARIANT.
    EXPECT_EQ(out.llVal, 0);
    // Covers the other forms that carry an address: by-reference, array and both interface types.
    // The first two are flag bits combined with an element type, so a check for plain pointer
    // types alone would miss them.
    for (VARTYPE vt : {VARTYPE(VT_BYREF | VT_I4), VARTYPE(VT_ARRAY | VT_R8), VARTYPE(VT_UNKNOWN), VARTYPE(VT_DISPATCH)}) {
        VARIANT v2;
        VariantInit(&v2);
        v2.vt = vt;
        // The address of a local variable is neither an array nor an interface. The test relies on
        // SetValue and the archive keeping or dropping these bits without ever following them.
        v2.byref = &out;
        var->SetValue(v2);
        Ref<CTvData> l2(static_cast<CTvData*>(LoadObject(StoreObject(var.get()))));
        l2->GetValue(out);
        EXPECT_EQ(out.vt, VT_EMPTY) << vt;
    }
    // The test still owns the string it allocated, and var has held other VARIANTs since the loop
    // began.
    VariantClear(&v1);

    // Damaged data ends in the archive's exception.
    Bytes cut = StoreObject(Ref<CTvData>(new CTvDoubleData(1, 2.0)).get());
    // Leaves seven of the double's eight bytes, so the read runs out of data in the middle of the
    // value.
    cut.pop_back();
    EXPECT_THROW(LoadObject(cut), CArchiveException);
}

TEST(TvData, ObjectPointerOwnsWhatItReads) {
    // Two values that point at one node: the archive writes the node once and the second
    // value as a back reference. The value that read the node owns it; the other does not.
    Ref<CTreeNode> node(new CTreeNode("K", "V"));
    CTvDataList list;
    list.Add(new CTvObjectPtrData(1, node.get()));
    list.Add(new CTvObjectPtrData(2, node.get()));
    // Both values go through one archive on purpose, since objects already written are remembered
    // per archive. Two archives would each hold a full node, and neither would hold a back
    // reference.
    Bytes bytes = StoreWith([&](CArchive& ar) { list.Serialize(ar); });

    CTvDataList loaded;
    LoadWith(bytes, [&](CArchive& ar) { loaded.Serialize(ar); });
    ASSERT_EQ(loaded.GetSize(), 2);
    auto* first = static_cast<CTvObjectPtrData*>(loaded.GetAt(0));
    auto* second = static_cast<CTvObjectPtrData*>(loaded.GetAt(1));
    CObject* a = nullptr;
    CObject* b = nullptr;
    first->GetValue(a);
    second->GetValue(b);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    // The load creates a new node, so the pointer must differ from the one that was stored.
    EXPECT_NE(a, node.get());
    EXPECT_STREQ(static_cast<CTreeNode*>(a)->GetKey(), "K");
    EXPECT_TRUE(first->OwnsObject());
    EXPECT_FALSE(second->OwnsObject());
    // Setting another pointer gives the owned object back (the leak checker sees the rest).
    second->SetValue(static_cast<CObject*>(nullptr));
    // The order matters: second was cleared while the node still existed, and this call then ends
    // the node's life. Swapped, second would hold a dangling pointer for a moment. The cast is
    // needed to pick the CObject* overload, as a bare nullptr would fit many.
    first->SetValue(static_cast<CObject*>(nullptr));
    EXPECT_FALSE(first->OwnsObject());
}

// Checks the borders of the ID ranges: 39 still has a name of its own, 40 already gets the
// numbered user form, and a negative ID is reported as invalid.
TEST(TvData, IdNames) {
    EXPECT_EQ(TvDataIdName(0), "UNKNOWN");
    EXPECT_EQ(TvDataIdName(15), "FONT NAME");
    EXPECT_EQ(TvDataIdName(20), "FONT STRIKETHROUGH");
    EXPECT_EQ(TvDataIdName(39), "VERSION");
    EXPECT_EQ(TvDataIdName(40), "USER DATA ID(40)");
    EXPECT_EQ(TvDataIdName(257), "USER DATA ID(257)");
    EXPECT_EQ(TvDataIdName(-1), "INVALID DATA ID(-1)");
}

TEST(TvData, ValueThroughAutomation) {
    // The base only checks the VARIANT type, and has no value to read.
    Ref<CTvData> base(new CTvData);
    IDispatch* d = base->GetIDispatch(FALSE);
    // The base accepts a double without keeping it: the later read of Value still fails with error
    // 10.
    EXPECT_EQ(PutProperty(d, "Value", {VR8(1.0)}).hr, S_OK);
    Call date = PutProperty(d, "Value", {VOfType(VT_DATE)});
    EXPECT_EQ(date.code(), 2);
    EXPECT_EQ(date.text(), "Argument 1 has a value that cannot be used.");
    VARIANT* nullRef = nullptr;
    VARIANT byNull = VRef(nullRef);
    // A by-reference VARIANT whose pointer is null counts as an unusable value, error 2, and must
    // not be followed.
    EXPECT_EQ(PutProperty(d, "Value", {byNull}).code(), 2);
    EXPECT_EQ(GetProperty(d, "Value").code(), 10);
    EXPECT_EQ(BstrToString(GetProperty(d, "ClassName").result.bstrVal), "CTvData");
    EXPECT_EQ(CallMethod(d, "Duplicate").result.vt, VT_DISPATCH);
    // With nothing to copy, the method still succeeds and returns a VT_DISPATCH, so a script sees
    // a null object rather than an error.
    EXPECT_EQ(CallMethod(d, "Duplicate").result.pdispVal, nullptr);
    // Clients may keep a dispatch ID after looking it up, so these numbers must not shift when
    // members are added.
    EXPECT_EQ(IdOf(d, "ClassName"), 1);
    EXPECT_EQ(IdOf(d, "Duplicate"), 6);

    // The 64-bit kinds take a 32-bit integer, signed or not.
    Ref<CTvData> s64(new CTvInt64Data(1));
    Ref<CTvData> u64(new CTvUInt64Data(1));
    EXPECT_EQ(PutProperty(s64->GetIDispatch(FALSE), "Value", {VI4(-1)}).hr, S_OK);
    EXPECT_EQ(PutProperty(u64->GetIDispatch(FALSE), "Value", {VI4(-1)}).hr, S_OK);
    long long sv = 0;
    unsigned long long uv = 0;
    s64->GetValue(sv);
    u64->GetValue(uv);
    // The same 32 bits widen in two ways. The signed kind extends the sign and keeps -1, while the
    // unsigned kind reads 0xFFFFFFFF and fills with zeros, giving 4294967295.
    EXPECT_EQ(sv, -1);
    EXPECT_EQ(uv, 4294967295ULL);

    // By-reference arguments are read through.
    Ref<CTvData> lv(new CTvLongData(1));
    VARIANT inner = VI4(77);
    EXPECT_EQ(PutProperty(lv->GetIDispatch(FALSE), "Value", {VRef(&inner)}).hr, S_OK);
    // 77 is 0x4d, so the value behind the reference was stored and not the address of inner.
    EXPECT_EQ(FormatTvDataValue(lv.get()), "0x0000004d");

    // ID through automation, Duplicate hands out a copy with its one reference.
    EXPECT_EQ(PutProperty(lv->GetIDispatch(FALSE), "ID", {VI4(9)}).hr, S_OK);
    EXPECT_EQ(lv->GetID(), 9);
    Call dup = CallMethod(lv->GetIDispatch(FALSE), "Duplicate");
    // copy is borrowed: the one reference counted below is held by dup, so the pointer is good
    // only as long as dup lives.
    auto* copy = ObjectOf<CTvData>(dup);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetID(), 9);
    EXPECT_EQ(copy->GetRefCount(), 1u);
    EXPECT_TRUE(CallMethod(lv->GetIDispatch(FALSE), "IsSerializable").result.boolVal);
}

TEST(TvData, InterfaceKindsBalanceTheirReferences) {
    // Starts with one reference, held by this Ref. Each later count is that one plus the
    // references held by values and call results, so the expected numbers follow directly from who
    // is alive at that point.
    Ref<CTvData> target(new CTvStringData(1, "t"));
    Ref<CTvData> holder(new CTvDispatchPtrData(2));
    IDispatch* d = holder->GetIDispatch(FALSE);
    ASSERT_EQ(PutProperty(d, "Value", {VObj(target.get())}).hr, S_OK);
    EXPECT_EQ(target->GetRefCount(), 2u);  // the value's own reference
    {
        // The inner block ends the life of read, which gives back the reference held in its
        // result. The count falls from 3 to 2 before the next check.
        Call read = GetProperty(d, "Value");
        EXPECT_EQ(read.result.pdispVal, target->GetIDispatch(FALSE));
        EXPECT_EQ(target->GetRefCount(), 3u);
    }
    // A copy shares the pointer and adds nothing.
    Ref<CTvData> copy(holder->Duplicate());
    // Since the copy adds no reference, its pointer stays good only while something else keeps
    // target alive. Here that is the Ref at the top.
    EXPECT_EQ(target->GetRefCount(), 2u);
    IDispatch* p = nullptr;
    copy->GetValue(p);
    EXPECT_EQ(p, target->GetIDispatch(FALSE));
    // Replacing the value gives its reference back.
    ASSERT_EQ(PutProperty(d, "Value", {VOfType(VT_DISPATCH)}).hr, S_OK);
    // A null IDispatch is accepted as a value, so it serves to empty the holder. Only the test's
    // own reference is left.
    EXPECT_EQ(target->GetRefCount(), 1u);

    // The IUnknown kind takes an IDispatch or an IUnknown; the IDispatch kind asks an IUnknown
    // for IDispatch and refuses a null one.
    Ref<CTvData> unk(new CTvUnknownPtrData(3));
    VARIANT asUnknown = VOfType(VT_UNKNOWN);
    // TRUE adds a reference for the VARIANT to carry. It is gone once the call is over, so the
    // count of 2 below is the test's Ref plus the one unk took.
    asUnknown.punkVal = target->GetIDispatch(TRUE);
    ASSERT_EQ(PutProperty(unk->GetIDispatch(FALSE), "Value", {asUnknown}).hr, S_OK);
    EXPECT_EQ(target->GetRefCount(), 2u);
    VARIANT asUnknown2 = VOfType(VT_UNKNOWN);
    asUnknown2.punkVal = target->GetIDispatch(TRUE);
    ASSERT_EQ(PutProperty(d, "Value", {asUnknown2}).hr, S_OK);
    // Three holders now: the Ref, unk and holder, which obtained its IDispatch from the IUnknown
    // it was given.
    EXPECT_EQ(target->GetRefCount(), 3u);
    EXPECT_EQ(PutProperty(d, "Value", {VOfType(VT_UNKNOWN)}).code(), 5);
    EXPECT_EQ(target->GetRefCount(), 3u);  // a refused value changes nothing
    holder.reset();
    unk.reset();
    // Destroying the two values must give back their references, taking the count from 3 to 1.
    EXPECT_EQ(target->GetRefCount(), 1u);
}

TEST(TvData, DualInterfaceReportsErrors) {
    Ref<CTvData> value(new CTvFloatData(4, 2.0f));
    ITvData* dual = nullptr;
    ASSERT_EQ(value->ExternalQueryInterface(&IID_ITvData, reinterpret_cast<void**>(&dual)), S_OK);
    LONG type = 0;
    EXPECT_EQ(dual->get_Type(&type), S_OK);
    EXPECT_EQ(type, 6);
    // 0x80040205 is the FACILITY_ITF failure base 0x80040000 plus 0x200 plus 5, the same error 5
    // that the automation path reports for a type the kind refuses.
    EXPECT_EQ(dual->put_Value(VI4(1)), static_cast<HRESULT>(0x80040205));
    IErrorInfo* info = nullptr;
    // GetErrorInfo hands over the thread's error object together with a reference, hence the
    // Release after the GUID is read.
    ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
    GUID guid{};
    info->GetGUID(&guid);
    EXPECT_TRUE(guid == IID_ITvData);
    info->Release();
    // Left uninitialised because get_Value fills it as a pure output. A VT_R4 owns nothing, so no
    // VariantClear follows.
    VARIANT v;
    EXPECT_EQ(dual->get_Value(&v), S_OK);
    EXPECT_EQ(v.vt, VT_R4);
    ITvData* copy = nullptr;
    EXPECT_EQ(dual->Duplicate(&copy), S_OK);
    ASSERT_NE(copy, nullptr);
    LONG id = 0;
    copy->get_ID(&id);
    EXPECT_EQ(id, 4);
    // Duplicate returned an interface with its own reference, which has to be released separately
    // from dual.
    copy->Release();
    ISupportErrorInfo* sei = nullptr;
    ASSERT_EQ(value->ExternalQueryInterface(&IID_ISupportErrorInfo, reinterpret_cast<void**>(&sei)), S_OK);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_ITvData), S_OK);
    // S_FALSE is a success code, so the exact value is compared: rich errors are promised for
    // ITvData only.
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    sei->Release();
    dual->Release();
}

}  // namespace attrtest
