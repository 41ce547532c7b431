// GUID, BSTR, VARIANT and SAFEARRAY services.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/com/Guid.h"
#include "platform/com/OleException.h"
#include "platform/com/OleSafeArray.h"
#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Unknown.h"

namespace {

// An interface that counts its references and never deletes itself.
class CountedUnknown final : public IUnknown {
public:
    // Only IID_IUnknown is answered. A successful query adds a reference that the caller must
    // release; any other interface nulls *ppv and leaves the count alone.
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown) {
            *ppv = this;
            AddRef();
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return ++refs; }
    // Nothing is freed at zero, so tests can keep the object on the stack and read refs after the
    // code under test has let go.
    STDMETHOD_(ULONG, Release)() override { return --refs; }
    // Starts at 1 for the test's own reference, so a balanced test ends by reading 1 again.
    ULONG refs = 1;
};

// Sets only the type tag. The caller must fill the union member that matches vt, and owns whatever
// it puts there.
VARIANT Var(VARTYPE vt) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}

}  // namespace

TEST(Guid, ParsesAndFormatsTheBracedForm) {
    // Being constexpr, the parse runs at compile time and a wrong field stops the build. The
    // lower-case digits here come back in upper case when formatted.
    constexpr GUID g = MakeGuid("{20fba927-F79C-46FF-AA1E-E1D89A2AAD82}");
    static_assert(g.Data1 == 0x20FBA927 && g.Data2 == 0xF79C && g.Data4[7] == 0x82);
    EXPECT_EQ(StringFromGUID(g), "{20FBA927-F79C-46FF-AA1E-E1D89A2AAD82}");
    GUID back{};
    EXPECT_TRUE(GUIDFromString("{20FBA927-F79C-46FF-AA1E-E1D89A2AAD82}", &back));
    EXPECT_EQ(back, g);
    // The braced form is 38 characters, so 39 leaves room for the terminator, which the returned
    // count includes. A buffer of 38 is too small and gives 0.
    char16_t wide[39];
    EXPECT_EQ(StringFromGUID2(g, wide, 39), 39);
    EXPECT_EQ(IIDFromString(wide, &back), S_OK);
    EXPECT_EQ(StringFromGUID2(g, wide, 38), 0);

    // In order: no braces, one digit short, a dash one place late, a non-hex digit, and empty
    // text.
    for (const char* bad : {"20FBA927-F79C-46FF-AA1E-E1D89A2AAD82", "{20FBA927-F79C-46FF-AA1E-E1D89A2AAD8}",
                            "{20FBA927-F79C-46FF-AA1EE-1D89A2AAD82}", "{20FBA927-F79C-46FF-AA1E-E1D89A2AAD8G}", ""}) {
        // Preloaded with a known value so that a parser that wrote some fields before failing
        // would be caught.
        GUID untouched = g;
        EXPECT_FALSE(GUIDFromString(bad, &untouched)) << bad;
        EXPECT_EQ(untouched, g);
    }
}

TEST(Bstr, IsLengthPrefixedUtf16) {
    BSTR b = AfxAllocBstr("Grüße");
    // Length counts UTF-16 units, not source bytes: five letters make 5 units and 10 bytes, and
    // the terminator at b[5] is in neither figure.
    EXPECT_EQ(SysStringLen(b), 5u);
    EXPECT_EQ(SysStringByteLen(b), 10u);
    EXPECT_EQ(b[5], 0);
    EXPECT_EQ(BstrToString(b), "Grüße");
    SysFreeString(b);

    // The length comes from the prefix, so a zero in the middle does not end the string, and the
    // conversion to CString keeps all 3 characters.
    const char16_t withNul[] = {u'a', 0, u'b'};
    b = SysAllocStringLen(withNul, 3);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(BstrToString(b).GetLength(), 3);
    // The call replaces b itself and disposes of the old string, so only the new one is freed
    // below.
    EXPECT_TRUE(SysReAllocString(&b, u"xy"));
    EXPECT_EQ(SysStringLen(b), 2u);
    SysFreeString(b);

    // A null BSTR stands for the empty string: length 0, and converted to "".
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(BstrToString(nullptr), "");
    b = CString("abc").AllocSysString();
    EXPECT_EQ(SysStringLen(b), 3u);
    SysFreeString(b);
}

TEST(Variant, ClearAndCopyOwnWhatTheyHold) {
    CountedUnknown unk;
    VARIANT a = Var(VT_UNKNOWN);
    a.punkVal = &unk;
    // This reference belongs to a, which gives it up in VariantClear. The count runs 1, 2 here, 3
    // after the copy, then back to 1 once both variants are cleared.
    unk.AddRef();
    VARIANT b;
    VariantInit(&b);
    EXPECT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_EQ(unk.refs, 3u);
    EXPECT_EQ(VariantClear(&b), S_OK);
    EXPECT_EQ(VariantClear(&a), S_OK);
    EXPECT_EQ(unk.refs, 1u);
    EXPECT_EQ(a.vt, VT_EMPTY);

    VARIANT s = Var(VT_BSTR);
    s.bstrVal = AfxAllocBstr("text");
    EXPECT_EQ(VariantCopy(&b, &s), S_OK);
    // The copy has its own allocation, which is why both variants are cleared; a shared pointer
    // would be freed twice.
    EXPECT_NE(b.bstrVal, s.bstrVal);
    EXPECT_EQ(BstrToString(b.bstrVal), "text");
    VariantClear(&b);
    VariantClear(&s);

    VARIANT bad = Var(0x0FFF);
    EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
    EXPECT_EQ(VariantCopy(&b, &bad), DISP_E_BADVARTYPE);
}

TEST(Variant, CopyIndFollowsReferencesToAnyDepth) {
    LONG value = 42;
    // Builds the chain outer -> mid -> inner -> value. The copy must pass two variant references
    // and one integer reference, and end as a plain VT_I4 without VT_BYREF.
    VARIANT inner = Var(VT_BYREF | VT_I4);
    inner.plVal = &value;
    VARIANT mid = Var(VT_BYREF | VT_VARIANT);
    mid.pvarVal = &inner;
    VARIANT outer = Var(VT_BYREF | VT_VARIANT);
    outer.pvarVal = &mid;
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantCopyInd(&out, &outer), S_OK);
    EXPECT_EQ(out.vt, VT_I4);
    EXPECT_EQ(out.lVal, 42);

    BSTR text = AfxAllocBstr("shared");
    VARIANT refText = Var(VT_BYREF | VT_BSTR);
    refText.pbstrVal = &text;
    EXPECT_EQ(VariantCopyInd(&out, &refText), S_OK);
    EXPECT_NE(out.bstrVal, text);
    VariantClear(&out);
    VariantClear(&refText);  // a reference owns nothing
    EXPECT_EQ(BstrToString(text), "shared");
    SysFreeString(text);

    VARIANT nullRef = Var(VT_BYREF | VT_VARIANT);
    EXPECT_EQ(VariantCopyInd(&out, &nullRef), E_INVALIDARG);
}

TEST(Variant, ChangeTypeCoercions) {
    struct Case {
        const char* what;
        VARIANT src;
        VARTYPE to;
        HRESULT hr;
        // For VT_CY this is the raw scaled integer, not the amount. A null text selects the
        // numeric check.
        double number;        // checked for numeric results
        const char* text;     // checked for VT_BSTR results
    };
    auto i4 = [](LONG v) { VARIANT x = Var(VT_I4); x.lVal = v; return x; };
    auto r8 = [](double v) { VARIANT x = Var(VT_R8); x.dblVal = v; return x; };
    auto bo = [](bool v) { VARIANT x = Var(VT_BOOL); x.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE; return x; };
    // Takes the raw currency integer, which is scaled by 10000, so 15000 means 1.5.
    auto cy = [](LONGLONG v) { VARIANT x = Var(VT_CY); x.cyVal.int64 = v; return x; };
    // Takes days since 30 December 1899 with the time as the fraction: 2 is 1 January 1900, and
    // 43831.75 is 1 January 2020 at 18:00.
    auto dt = [](double v) { VARIANT x = Var(VT_DATE); x.date = v; return x; };
    // Allocates a string that the case's src then owns; the loop below frees it.
    auto st = [](const char* s) { VARIANT x = Var(VT_BSTR); x.bstrVal = AfxAllocBstr(s); return x; };
    // Ties round to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. Currency keeps
    // four decimals, so 1.23456 becomes 12345.6 and is stored as 12346. VARIANT_TRUE is -1, so 5
    // turned into a bool reads back as -1.
    Case cases[] = {
        {"real to int rounds half to even", r8(2.5), VT_I4, S_OK, 2, nullptr},
        {"real to int rounds half to even (up)", r8(3.5), VT_I4, S_OK, 4, nullptr},
        {"negative real to int", r8(-1.5), VT_I2, S_OK, -2, nullptr},
        {"int to short overflows", i4(40000), VT_I2, DISP_E_OVERFLOW, 0, nullptr},
        {"negative to unsigned overflows", i4(-1), VT_UI1, DISP_E_OVERFLOW, 0, nullptr},
        {"bool to int is -1", bo(true), VT_I4, S_OK, -1, nullptr},
        {"int to bool", i4(5), VT_BOOL, S_OK, -1, nullptr},
        {"empty to int is 0", Var(VT_EMPTY), VT_I4, S_OK, 0, nullptr},
        {"null converts to nothing", Var(VT_NULL), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        {"text to int", st(" 42 "), VT_I4, S_OK, 42, nullptr},
        {"text to real", st("-1.5e2"), VT_R8, S_OK, -150, nullptr},
        {"non-number text", st("abc"), VT_I4, DISP_E_TYPEMISMATCH, 0, nullptr},
        {"empty text to number", st(""), VT_R8, DISP_E_TYPEMISMATCH, 0, nullptr},
        {"text to bool by name", st("true"), VT_BOOL, S_OK, -1, nullptr},
        {"currency to real", cy(15000), VT_R8, S_OK, 1.5, nullptr},
        {"real to currency", r8(1.23456), VT_CY, S_OK, 12346, nullptr},
        {"real to float overflows", r8(1e300), VT_R4, DISP_E_OVERFLOW, 0, nullptr},
        {"int to text", i4(-7), VT_BSTR, S_OK, 0, "-7"},
        {"real to text", r8(0.1), VT_BSTR, S_OK, 0, "0.1"},
        {"large real to text", r8(1e20), VT_BSTR, S_OK, 0, "1E+20"},
        {"bool to text", bo(true), VT_BSTR, S_OK, 0, "-1"},
        {"currency to text", cy(15000), VT_BSTR, S_OK, 0, "1.5"},
        {"date to text", dt(43831.75), VT_BSTR, S_OK, 0, "1/1/2020 6:00:00 PM"},
        {"midnight date to text", dt(2), VT_BSTR, S_OK, 0, "1/1/1900"},
        {"time to text", dt(0.5), VT_BSTR, S_OK, 0, "12:00:00 PM"},
        {"text to date", st("1/1/2020 6:00:00 PM"), VT_DATE, S_OK, 43831.75, nullptr},
        {"iso text to date", st("2020-01-01"), VT_DATE, S_OK, 43831, nullptr},
        {"bad date text", st("2/30/2020"), VT_DATE, DISP_E_TYPEMISMATCH, 0, nullptr},
        {"to VT_VARIANT is no type", i4(1), VT_VARIANT, DISP_E_BADVARTYPE, 0, nullptr},
    };
    // Taken by reference so that clearing src at the bottom acts on the table entry itself.
    for (Case& c : cases) {
        VARIANT out;
        VariantInit(&out);
        HRESULT hr = VariantChangeType(&out, &c.src, 0, c.to);
        EXPECT_EQ(hr, c.hr) << c.what;
        // The result is inspected only when success was expected. An unexpected success goes to
        // the else branch, where the VT_EMPTY check fails as well, and out is never read as the
        // wrong type.
        if (SUCCEEDED(hr) && hr == c.hr) {
            EXPECT_EQ(out.vt, c.to) << c.what;
            if (c.text) {
                EXPECT_EQ(BstrToString(out.bstrVal), c.text) << c.what;
            } else {
                VARIANT asReal;
                VariantInit(&asReal);
                // Currency is compared as its exact integer. Other numeric results are widened to
                // VT_R8 so that one comparison serves them all.
                if (c.to == VT_CY) {
                    EXPECT_EQ(out.cyVal.int64, static_cast<LONGLONG>(c.number)) << c.what;
                } else {
                    ASSERT_EQ(VariantChangeType(&asReal, &out, 0, VT_R8), S_OK) << c.what;
                    EXPECT_DOUBLE_EQ(asReal.dblVal, c.number) << c.what;
                }
            }
        } else {
            EXPECT_EQ(out.vt, VT_EMPTY) << c.what << ": a failed conversion leaves the target";
        }
        VariantClear(&out);
        VariantClear(&c.src);
    }
}

TEST(Variant, ChangeTypeInPlaceAndThroughReferences) {
    double d = 7.0;
    VARIANT ref = Var(VT_BYREF | VT_R8);
    ref.pdblVal = &d;
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(VariantChangeType(&out, &ref, 0, VT_I4), S_OK);
    EXPECT_EQ(out.lVal, 7);

    VARIANT v = Var(VT_I4);
    v.lVal = 12;
    // Source and target are the same variant, so the number must be read before the string
    // replaces it. VARIANT_ALPHABOOL has no effect on an integer.
    EXPECT_EQ(VariantChangeType(&v, &v, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(BstrToString(v.bstrVal), "12");
    VariantClear(&v);

    v = Var(VT_BOOL);
    v.boolVal = VARIANT_FALSE;
    // The flag gives the word instead of the number; without it, the table above expects "-1" for
    // true.
    EXPECT_EQ(VariantChangeType(&v, &v, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
    EXPECT_EQ(BstrToString(v.bstrVal), "False");
    VariantClear(&v);
}

TEST(SafeArray, TwoDimensionsWithLowerBoundsFirstIndexFastest) {
    // Each bound is {element count, lower bound}, so the upper bound is lower + count - 1: {3, -1}
    // ends at 1.
    SAFEARRAYBOUND b[2] = {{2, 1}, {3, -1}};  // rows 1..2, columns -1..1
    SAFEARRAY* psa = SafeArrayCreate(VT_R8, 2, b);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 2u);
    LONG lo, hi;
    // Dimensions are numbered from 1, so 2 is the columns and 3 is past the end.
    EXPECT_EQ(SafeArrayGetLBound(psa, 2, &lo), S_OK);
    EXPECT_EQ(SafeArrayGetUBound(psa, 2, &hi), S_OK);
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, 1);
    EXPECT_EQ(SafeArrayGetLBound(psa, 3, &lo), DISP_E_BADINDEX);
    for (LONG r = 1; r <= 2; ++r)
        for (LONG c = -1; c <= 1; ++c) {
            LONG idx[2] = {r, c};
            // Each value encodes its own indices, so the raw buffer shows the storage order.
            // Element (r, c) sits at (r - 1) + (c + 1) * 2, which puts (1, 0), value 10, at offset
            // 2.
            double v = r * 10 + c;
            EXPECT_EQ(SafeArrayPutElement(psa, idx, &v), S_OK);
        }
    double* data = nullptr;
    // Access also locks the array. Destroy is refused until the matching SafeArrayUnaccessData,
    // and the refusal leaves the array usable.
    EXPECT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
    EXPECT_EQ(data[0], 9);   // (1,-1)
    EXPECT_EQ(data[1], 19);  // (2,-1)
    EXPECT_EQ(data[2], 10);  // (1,0)
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    EXPECT_EQ(SafeArrayUnaccessData(psa), S_OK);
    LONG outside[2] = {3, 0};
    double v;
    EXPECT_EQ(SafeArrayGetElement(psa, outside, &v), DISP_E_BADINDEX);
    VARTYPE vt;
    EXPECT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
    EXPECT_EQ(vt, VT_R8);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
    EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, b), nullptr);
}

TEST(SafeArray, ElementReadsCopyStringsAndAddReferences) {
    SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 1, 2);
    BSTR text = AfxAllocBstr("one");
    LONG i = 1;
    // Strings and interface pointers are passed as the pointer itself, while doubles and variants
    // are passed by address.
    EXPECT_EQ(SafeArrayPutElement(strings, &i, text), S_OK);
    SysFreeString(text);  // the array keeps its own copy
    BSTR got = nullptr;
    // Each read hands out a fresh string that the caller must free.
    EXPECT_EQ(SafeArrayGetElement(strings, &i, &got), S_OK);
    EXPECT_EQ(BstrToString(got), "one");
    BSTR again = nullptr;
    SafeArrayGetElement(strings, &i, &again);
    EXPECT_NE(got, again);
    SysFreeString(got);
    SysFreeString(again);
    SAFEARRAY* copy = nullptr;
    EXPECT_EQ(SafeArrayCopy(strings, &copy), S_OK);
    // The source goes first, so the read below succeeds only if the copy holds its own strings.
    SafeArrayDestroy(strings);
    EXPECT_EQ(SafeArrayGetElement(copy, &i, &got), S_OK);
    EXPECT_EQ(BstrToString(got), "one");
    SysFreeString(got);
    SafeArrayDestroy(copy);

    CountedUnknown unk;
    SAFEARRAY* objects = SafeArrayCreateVector(VT_UNKNOWN, 0, 1);
    i = 0;
    EXPECT_EQ(SafeArrayPutElement(objects, &i, static_cast<IUnknown*>(&unk)), S_OK);
    // One reference for the test and one for the array. The read below adds a third, which
    // p->Release() gives back.
    EXPECT_EQ(unk.refs, 2u);
    IUnknown* p = nullptr;
    EXPECT_EQ(SafeArrayGetElement(objects, &i, &p), S_OK);
    EXPECT_EQ(p, &unk);
    EXPECT_EQ(unk.refs, 3u);
    p->Release();
    // Growing from 1 to 3 elements keeps the first and fills the new slots with null.
    SAFEARRAYBOUND grown{3, 0};
    EXPECT_EQ(SafeArrayRedim(objects, &grown), S_OK);
    LONG last = 2;
    EXPECT_EQ(SafeArrayGetElement(objects, &last, &p), S_OK);
    EXPECT_EQ(p, nullptr);
    // Shrinking to no elements releases the dropped object, so the count is back to 1 before the
    // array is destroyed.
    SAFEARRAYBOUND none{0, 0};
    EXPECT_EQ(SafeArrayRedim(objects, &none), S_OK);
    EXPECT_EQ(unk.refs, 1u);
    SafeArrayDestroy(objects);

    SAFEARRAY* variants = SafeArrayCreateVector(VT_VARIANT, 0, 1);
    VARIANT s = Var(VT_BSTR);
    s.bstrVal = AfxAllocBstr("v");
    i = 0;
    EXPECT_EQ(SafeArrayPutElement(variants, &i, &s), S_OK);
    // Cleared before the read, so the array's element must be a full copy, string included.
    VariantClear(&s);
    VARIANT out;
    VariantInit(&out);
    EXPECT_EQ(SafeArrayGetElement(variants, &i, &out), S_OK);
    EXPECT_EQ(BstrToString(out.bstrVal), "v");
    VariantClear(&out);
    SafeArrayDestroy(variants);
}

TEST(OleVariant, OwnsAndConverts) {
    COleVariant a("text");
    COleVariant b(a);
    EXPECT_EQ(b.vt, VT_BSTR);
    EXPECT_NE(a.bstrVal, b.bstrVal);
    COleVariant n(LONG(3));
    n.ChangeType(VT_R8);
    EXPECT_EQ(n.dblVal, 3.0);
    COleVariant bad("x");
    EXPECT_THROW(bad.ChangeType(VT_I4), COleException);
    try {
        // Converted again because EXPECT_THROW swallows the exception, and its status code has to
        // be read here.
        bad.ChangeType(VT_I4);
    } catch (COleException& e) {
        EXPECT_EQ(e.m_sc, DISP_E_TYPEMISMATCH);
    }
    // Detach moves the string to raw and leaves a empty, so raw must be cleared by hand.
    VARIANT raw = a.Detach();
    EXPECT_EQ(a.vt, VT_EMPTY);
    VariantClear(&raw);
}

TEST(OleSafeArray, CreateOneDimCopiesTheValues) {
    const double values[] = {1.5, 2.5, 3.5};
    COleSafeArray sa;
    // The lower bound is 1, so the three values have indices 1 to 3 and index 3 reads 3.5.
    sa.CreateOneDim(VT_R8, 3, values, 1);
    EXPECT_EQ(sa.vt, VT_ARRAY | VT_R8);
    EXPECT_EQ(sa.GetOneDimSize(), 3u);
    LONG i = 3;
    double v = 0;
    sa.GetElement(&i, &v);
    EXPECT_EQ(v, 3.5);
    sa.ResizeOneDim(5);
    EXPECT_EQ(sa.GetOneDimSize(), 5u);
    i = 9;
    EXPECT_THROW(sa.GetElement(&i, &v), COleException);
    // The cast selects the constructor taking a VARIANT, which must duplicate the array. A variant
    // that holds no array is refused with an exception, as the last check shows.
    COleSafeArray copy(static_cast<const VARIANT&>(sa));
    EXPECT_NE(copy.parray, sa.parray);
    EXPECT_THROW(COleSafeArray(COleVariant(LONG(1))), COleException);
}
