// Conversion of automation arguments and the dispatch-error raisers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/VariantConvert.h"
#include "platform/com/OleException.h"
#include "platform/base/CmdTarget.h"
#include "platform/com/SafeArray.h"

namespace {

// Builds VARIANTs and SAFEARRAYs by hand and checks what the converters make of them: the result
// code, the value, and what the target holds after a refusal. Small builders set the type tag and
// one union member, and Conv wraps a typed scalar converter so that a table of cases can run it
// and compare text. Vector fills a SAFEARRAY, ArrayVar puts it into a VARIANT that then owns it,
// and Items copies the converted elements out for comparison. The dispatch-error raisers are
// checked through the exceptions they throw, the interface arrays through reference counts.
VARIANT Var(VARTYPE vt) {
    VARIANT v;
    VariantInit(&v);
    v.vt = vt;
    return v;
}
VARIANT I1(char x) { VARIANT v = Var(VT_I1); v.cVal = x; return v; }
VARIANT UI1(BYTE x) { VARIANT v = Var(VT_UI1); v.bVal = x; return v; }
VARIANT I2(SHORT x) { VARIANT v = Var(VT_I2); v.iVal = x; return v; }
VARIANT I4(LONG x) { VARIANT v = Var(VT_I4); v.lVal = x; return v; }
VARIANT UI4(ULONG x) { VARIANT v = Var(VT_UI4); v.ulVal = x; return v; }
VARIANT I8(LONGLONG x) { VARIANT v = Var(VT_I8); v.llVal = x; return v; }
VARIANT R4(float x) { VARIANT v = Var(VT_R4); v.fltVal = x; return v; }
VARIANT R8(double x) { VARIANT v = Var(VT_R8); v.dblVal = x; return v; }
VARIANT Bool(VARIANT_BOOL x) { VARIANT v = Var(VT_BOOL); v.boolVal = x; return v; }
// An optional argument that the caller left out reaches an automation method in this form: the tag
// VT_ERROR with this code, not VT_EMPTY.
VARIANT Missing() { VARIANT v = Var(VT_ERROR); v.scode = DISP_E_PARAMNOTFOUND; return v; }
// A reference to another VARIANT (VT_BYREF | VT_VARIANT).
VARIANT RefTo(VARIANT* p) { VARIANT v = Var(VT_BYREF | VT_VARIANT); v.pvarVal = p; return v; }

// Every scalar converter, giving its result as text so that one table covers them all.
using Converter = std::function<HRESULT(const VARIANT*, BOOL, std::string&)>;
// The explicit T at each use fixes the converter's output type, so Conv<long> accepts only a
// function that writes through a long*.
template <class T>
Converter Conv(HRESULT (*f)(const VARIANT*, T*, BOOL)) {
    // value starts zeroed, so a refused conversion still yields defined text such as "0" or
    // "null". That text means nothing unless the returned code is S_OK.
    return [f](const VARIANT* v, BOOL byRef, std::string& out) {
        T value{};
        HRESULT hr = f(v, &value, byRef);
        // Only the branch that fits T is compiled, so str() need not exist for numbers. char and
        // bool take the last branch and come out as numbers, such as "44" or "1"; floating types
        // get six decimals, so 1.5 becomes "1.500000".
        if constexpr (std::is_same_v<T, CString>)
            out = value.str();
        else if constexpr (std::is_pointer_v<T>)
            out = value ? "ptr" : "null";
        else if constexpr (std::is_floating_point_v<T>)
            out = std::to_string(static_cast<double>(value));
        else
            out = std::to_string(static_cast<long long>(value));
        return hr;
    };
}

const Converter kChar = Conv<char>(VariantToChar);
const Converter kUChar = Conv<unsigned char>(VariantToUChar);
const Converter kShort = Conv<short>(VariantToShort);
const Converter kUShort = Conv<unsigned short>(VariantToUShort);
const Converter kLong = Conv<long>(VariantToLong);
const Converter kInt = Conv<int>(VariantToInt);
const Converter kULong = Conv<unsigned long>(VariantToULong);
const Converter kUInt = Conv<unsigned int>(VariantToUInt);
const Converter kFloat = Conv<float>(VariantToFloat);
const Converter kDouble = Conv<double>(VariantToDouble);
const Converter kBool = Conv<bool>(VariantToBool);
const Converter kString = Conv<CString>(VariantToString);
const Converter kUnknown = Conv<IUnknown*>(VariantToUnknown);
const Converter kDispatch = Conv<IDispatch*>(VariantToDispatch);

// Takes over what the given VARIANTs hold. SafeArrayPutElement stores a copy of its own, then the
// local v, which shares its BSTR or interface pointer with the caller's VARIANT, is cleared. The
// caller must not clear or use that VARIANT's contents afterwards.
SAFEARRAY* Vector(VARTYPE vt, LONG lowerBound, const std::vector<VARIANT>& values) {
    SAFEARRAY* psa = SafeArrayCreateVector(vt, lowerBound, static_cast<ULONG>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        // SafeArrayPutElement wants the logical index, not an offset: with a lower bound of 1 the
        // first element goes to index 1.
        LONG index = lowerBound + static_cast<LONG>(i);
        VARIANT v = values[i];
        // A VARIANT element is passed by address, a BSTR as the string pointer itself, and a
        // scalar by the address of its storage. The union members share one address, so &v.llVal
        // serves each scalar width, and the array's element size decides how many bytes are read.
        // An interface element would need the pointer itself, which this line does not pass.
        void* p = vt == VT_VARIANT ? static_cast<void*>(&v) : (vt == VT_BSTR ? static_cast<void*>(v.bstrVal) : static_cast<void*>(&v.llVal));
        EXPECT_EQ(SafeArrayPutElement(psa, &index, p), S_OK);
        VariantClear(&v);
    }
    return psa;
}

// The VARIANT becomes the owner: VariantClear on it destroys the array. The element tag comes from
// the caller and is not compared with the array's own type.
VARIANT ArrayVar(VARTYPE vt, SAFEARRAY* psa) {
    VARIANT v = Var(static_cast<VARTYPE>(VT_ARRAY | vt));
    v.parray = psa;
    return v;
}

template <class T>
std::vector<T> Items(const CArray<T, T>& a) {
    std::vector<T> out;
    for (INT_PTR i = 0; i < a.GetSize(); ++i) out.push_back(a.GetAt(i));
    return out;
}

}  // namespace

TEST(VariantConvert, ScalarConversions) {
    LONG referenced = 5;
    VARIANT byRefI4 = Var(VT_BYREF | VT_I4);
    byRefI4.plVal = &referenced;
    VARIANT nullRef = Var(VT_BYREF | VT_I4);
    // A chain of two references: outer points to inner, inner to innermost, which holds the I2
    // value 7.
    VARIANT innermost = I2(7);
    VARIANT inner = RefTo(&innermost);
    VARIANT outer = RefTo(&inner);
    // Its pointer leads back to itself, so a converter that followed references without a limit
    // would not return.
    VARIANT selfRef = Var(VT_BYREF | VT_VARIANT);
    selfRef.pvarVal = &selfRef;
    VARIANT text = Var(VT_BSTR);
    text.bstrVal = AfxAllocBstr("Grüße");
    VARIANT nullText = Var(VT_BSTR);
    VARIANT_BOOL refBool = VARIANT_TRUE;
    VARIANT byRefBool = Var(VT_BYREF | VT_BOOL);
    byRefBool.pboolVal = &refBool;

    struct Case {
        const char* what;
        const VARIANT* src;
        const Converter* conv;
        // References are followed only when this is exactly TRUE; the row with 2 expects E_FAIL.
        BOOL byRef;
        HRESULT hr;
        const char* value;  // on success
    };
    // The table keeps addresses, so the sources need names that outlive it. 300 is 0x12C, whose
    // low byte 0x2C is 44; 70000 - 65536 leaves 4464 in 16 bits.
    VARIANT i4_300 = I4(300), ui4_all = UI4(0xFFFFFFFFu), i2_m1 = I2(-1), i1_m1 = I1(-1), ui1_255 = UI1(255),
            r8_3 = R8(3.0), i4_1 = I4(1), bool_1 = Bool(1), r4 = R4(1.5f), r8_01 = R8(0.1), i8 = I8(1),
            i4_m1 = I4(-1), i1_m2 = I1(-2), ui1_200 = UI1(200), i4_70000 = I4(70000);
    // Formatted the same way as in Conv so that both texts agree. The string has to live as long
    // as cases, which keeps its c_str().
    const std::string nearestFloat = std::to_string(static_cast<double>(0.1f));
    // The integer rows fix a 32-bit reading even where long is wider: 0xFFFFFFFF becomes -1 as
    // long, and -1 becomes 4294967295 as unsigned long.
    const Case cases[] = {
        {"I4 300 to char keeps the low 8 bits", &i4_300, &kChar, TRUE, S_OK, "44"},
        {"UI4 all bits to long", &ui4_all, &kLong, TRUE, S_OK, "-1"},
        {"I2 -1 to unsigned short", &i2_m1, &kUShort, TRUE, S_OK, "65535"},
        {"I1 -1 to int is sign-extended", &i1_m1, &kInt, TRUE, S_OK, "-1"},
        {"UI1 255 to int is zero-extended", &ui1_255, &kInt, TRUE, S_OK, "255"},
        {"I1 -2 to short is sign-extended", &i1_m2, &kShort, TRUE, S_OK, "-2"},
        {"UI1 200 to short is zero-extended", &ui1_200, &kShort, TRUE, S_OK, "200"},
        {"I4 70000 to short keeps the low 16 bits", &i4_70000, &kShort, TRUE, S_OK, "4464"},
        {"I4 -1 to unsigned long is the 32-bit pattern", &i4_m1, &kULong, TRUE, S_OK, "4294967295"},
        {"I4 -1 to unsigned int", &i4_m1, &kUInt, TRUE, S_OK, "4294967295"},
        {"I4 300 to unsigned char", &i4_300, &kUChar, TRUE, S_OK, "44"},
        {"real to int is refused", &r8_3, &kInt, TRUE, E_FAIL, nullptr},
        {"integer to double is refused", &i4_1, &kDouble, TRUE, E_FAIL, nullptr},
        {"integer to string is refused", &i4_1, &kString, TRUE, E_FAIL, nullptr},
        {"integer to bool is refused", &i4_1, &kBool, TRUE, E_FAIL, nullptr},
        {"VT_BOOL 1 is true", &bool_1, &kBool, TRUE, S_OK, "1"},
        {"bool to long is refused", &bool_1, &kLong, TRUE, E_FAIL, nullptr},
        {"64-bit integers are refused", &i8, &kLong, TRUE, E_FAIL, nullptr},
        {"R4 widens exactly", &r4, &kDouble, TRUE, S_OK, "1.500000"},
        {"R8 narrows to nearest float", &r8_01, &kFloat, TRUE, S_OK, nearestFloat.c_str()},
        {"by reference with the switch off", &byRefI4, &kLong, FALSE, E_FAIL, nullptr},
        {"by reference with switch 2 (not exactly TRUE)", &byRefI4, &kLong, 2, E_FAIL, nullptr},
        {"null reference", &nullRef, &kLong, TRUE, E_FAIL, nullptr},
        {"valid reference", &byRefI4, &kLong, TRUE, S_OK, "5"},
        {"by-reference bool", &byRefBool, &kBool, TRUE, S_OK, "1"},
        {"VARIANT references followed to the end", &outer, &kInt, TRUE, S_OK, "7"},
        {"VARIANT reference with the switch off", &outer, &kInt, FALSE, E_FAIL, nullptr},
        {"a VARIANT referring to itself ends", &selfRef, &kInt, TRUE, E_FAIL, nullptr},
        {"text", &text, &kString, TRUE, S_OK, "Grüße"},
        {"null BSTR is empty text", &nullText, &kString, TRUE, S_OK, ""},
        {"text to a number is refused", &text, &kLong, TRUE, E_FAIL, nullptr},
        {"null source", nullptr, &kLong, TRUE, E_FAIL, nullptr},
    };
    for (const Case& c : cases) {
        std::string value;
        EXPECT_EQ((*c.conv)(c.src, c.byRef, value), c.hr) << c.what;
        // Rows that expect a failure carry a null value, which must not be compared with a
        // std::string.
        if (c.hr == S_OK) {
            EXPECT_EQ(value, c.value) << c.what;
        }
    }

    // Nothing given and "not given" are no values for any converter.
    const Converter* all[] = {&kChar, &kUChar, &kShort, &kUShort, &kLong, &kInt, &kULong,
                              &kUInt, &kFloat, &kDouble, &kBool, &kString, &kUnknown, &kDispatch};
    VARIANT empty = Var(VT_EMPTY), missing = Missing();
    for (const Converter* conv : all) {
        std::string value;
        EXPECT_EQ((*conv)(&empty, TRUE, value), E_FAIL);
        EXPECT_EQ((*conv)(&missing, TRUE, value), E_FAIL);
    }

    // The table ignores the output of a refused call, so this direct call shows that the caller's
    // variable keeps its 99.
    long untouched = 99;
    EXPECT_EQ(VariantToLong(&text, &untouched, TRUE), E_FAIL);
    EXPECT_EQ(untouched, 99);
    // The source is a good integer, so the refusal can come only from the null target.
    EXPECT_EQ(VariantToLong(&i4_1, static_cast<long*>(nullptr), TRUE), E_FAIL);
    LONG narrow = 0;
    EXPECT_EQ(VariantToLong(&ui4_all, &narrow, TRUE), S_OK);
    EXPECT_EQ(narrow, -1);
    // text is the one VARIANT here with an allocation of its own; the references point to locals
    // and are not cleared.
    VariantClear(&text);
}

// The array converters append, so the contents of a target carry over between calls. ints keeps
// its five elements up to the last block, and bools is still empty when the real bool array is
// read.
TEST(VariantConvert, ArrayConversions) {
    // Lower bound 1, appended after what the target holds.
    VARIANT tens = ArrayVar(VT_I4, Vector(VT_I4, 1, {I4(10), I4(20), I4(30)}));
    CArray<int, int> ints;
    ints.Add(1);
    ints.Add(2);
    EXPECT_EQ(VariantToIntArray(&tens, &ints, TRUE), S_OK);
    EXPECT_EQ(Items(ints), (std::vector<int>{1, 2, 10, 20, 30}));

    // By reference only with the switch.
    VARIANT refArray = Var(VT_BYREF | VT_ARRAY | VT_I4);
    // Borrows the array through the address of tens.parray, so only tens is cleared.
    refArray.pparray = &tens.parray;
    CArray<long, long> longs;
    EXPECT_EQ(VariantToLongArray(&refArray, &longs, FALSE), E_FAIL);
    EXPECT_EQ(VariantToLongArray(&refArray, &longs, TRUE), S_OK);
    // Exactly three elements also show that the refused call before it added nothing.
    EXPECT_EQ(Items(longs), (std::vector<long>{10, 20, 30}));
    VARIANT nullRefArray = Var(VT_BYREF | VT_ARRAY | VT_I4);
    EXPECT_EQ(VariantToLongArray(&nullRefArray, &longs, TRUE), E_FAIL);
    VariantClear(&tens);

    // Two dimensions: refused, target untouched.
    SAFEARRAYBOUND b[2] = {{2, 0}, {2, 0}};
    VARIANT square = ArrayVar(VT_I4, SafeArrayCreate(VT_I4, 2, b));
    CArray<int, int> untouched;
    untouched.Add(4);
    EXPECT_EQ(VariantToIntArray(&square, &untouched, TRUE), E_FAIL);
    EXPECT_EQ(Items(untouched), (std::vector<int>{4}));
    VariantClear(&square);

    // A VARIANT array failing in the middle keeps the prefix and zeros.
    VARIANT text = Var(VT_BSTR);
    text.bstrVal = AfxAllocBstr("x");
    // Vector takes over the BSTR in text, so clearing mixed frees the array's copy and text itself
    // is not cleared.
    VARIANT mixed = ArrayVar(VT_VARIANT, Vector(VT_VARIANT, 0, {I4(5), text, I4(7)}));
    CArray<int, int> partial;
    EXPECT_EQ(VariantToIntArray(&mixed, &partial, TRUE), E_FAIL);
    // The target has already grown by all three elements when "x" fails. 5 is in place, and the 7
    // after the failure is not converted, so two zeros remain.
    EXPECT_EQ(Items(partial), (std::vector<int>{5, 0, 0}));
    VariantClear(&mixed);

    // Element kinds by their own width and precision.
    VARIANT floats = ArrayVar(VT_R4, Vector(VT_R4, 0, {R4(1.5f)}));
    CArray<double, double> doubles;
    EXPECT_EQ(VariantToDoubleArray(&floats, &doubles, TRUE), S_OK);
    EXPECT_EQ(Items(doubles), (std::vector<double>{1.5}));
    VariantClear(&floats);
    VARIANT shorts = ArrayVar(VT_I2, Vector(VT_I2, 0, {I2(-2)}));
    CArray<int, int> fromShorts;
    EXPECT_EQ(VariantToIntArray(&shorts, &fromShorts, TRUE), S_OK);
    EXPECT_EQ(Items(fromShorts), (std::vector<int>{-2}));
    // A VT_ARRAY | VT_BOOL whose own element type is not VT_BOOL.
    VARIANT notBools = shorts;
    // notBools shares its array with shorts, so only shorts is cleared. VT_I2 and VT_BOOL elements
    // are both two bytes wide, so element size alone would not reveal the mismatch.
    notBools.vt = VT_ARRAY | VT_BOOL;
    CArray<bool, bool> bools;
    EXPECT_EQ(VariantToBoolArray(&notBools, &bools, TRUE), E_FAIL);
    EXPECT_EQ(bools.GetSize(), 0);
    VariantClear(&shorts);

    VARIANT realBools = ArrayVar(VT_BOOL, Vector(VT_BOOL, 0, {Bool(VARIANT_TRUE), Bool(VARIANT_FALSE)}));
    EXPECT_EQ(VariantToBoolArray(&realBools, &bools, TRUE), S_OK);
    EXPECT_EQ(Items(bools), (std::vector<bool>{true, false}));
    VariantClear(&realBools);

    VARIANT a = Var(VT_BSTR), nullString = Var(VT_BSTR);
    a.bstrVal = AfxAllocBstr("a");
    VARIANT strings = ArrayVar(VT_BSTR, Vector(VT_BSTR, 0, {a, nullString}));
    CArray<CString, CString> texts;
    EXPECT_EQ(VariantToStringArray(&strings, &texts, TRUE), S_OK);
    EXPECT_EQ(Items(texts), (std::vector<CString>{"a", ""}));
    VariantClear(&strings);

    // Nothing to append: the target stays and the call succeeds.
    VARIANT none = ArrayVar(VT_I4, SafeArrayCreateVector(VT_I4, 0, 0));
    EXPECT_EQ(VariantToIntArray(&none, &ints, TRUE), S_OK);
    EXPECT_EQ(ints.GetSize(), 5);
    VariantClear(&none);
    VARIANT notArray = I4(1);
    EXPECT_EQ(VariantToIntArray(&notArray, &ints, TRUE), E_FAIL);
    EXPECT_EQ(VariantToIntArray(&notArray, nullptr, TRUE), E_FAIL);
}

// A frequency argument (real) against a band index (integer), also behind references.
TEST(VariantConvert, IsRealVariant) {
    VARIANT r8 = R8(125.0), r4 = R4(1.5f), i4 = I4(3);
    VARIANT byRefR8 = Var(VT_BYREF | VT_R8);
    byRefR8.pdblVal = &r8.dblVal;
    // outer reaches the float r4 through inner, while toInteger ends at an integer: the type at
    // the end of the chain decides, not the VT_BYREF tag on the outside.
    VARIANT inner = RefTo(&r4), outer = RefTo(&inner), toInteger = RefTo(&i4);
    VARIANT selfRef = Var(VT_BYREF | VT_VARIANT);
    selfRef.pvarVal = &selfRef;
    const struct {
        const char* what;
        const VARIANT* v;
        bool expected;
    } cases[] = {
        {"double", &r8, true},           {"float", &r4, true},
        {"integer", &i4, false},         {"double by reference", &byRefR8, true},
        {"float two references deep", &outer, true},
        {"integer behind a reference", &toInteger, false},
        {"reference to itself", &selfRef, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsRealVariant(*c.v), c.expected) << c.what;
    VARIANT missing = Missing();
    EXPECT_FALSE(IsRealVariant(missing));
}

TEST(VariantConvert, MakeDoubleArray) {
    VARIANT values = MakeDoubleArray({1.5, -2.0, 1e300});
    EXPECT_EQ(values.vt, VT_ARRAY | VT_R8);
    CArray<double, double> back;
    // FALSE is enough here because the result holds its array directly and not by reference.
    EXPECT_EQ(VariantToDoubleArray(&values, &back, FALSE), S_OK);
    EXPECT_EQ(Items(back), (std::vector<double>{1.5, -2.0, 1e300}));
    VariantClear(&values);

    VARIANT none = MakeDoubleArray({});
    // An empty list still gives a typed array with no elements, so the same read succeeds and
    // appends nothing.
    EXPECT_EQ(none.vt, VT_ARRAY | VT_R8);
    CArray<double, double> empty;
    EXPECT_EQ(VariantToDoubleArray(&none, &empty, FALSE), S_OK);
    EXPECT_EQ(empty.GetSize(), 0);
    VariantClear(&none);
}

// Unlike the array converters above, this one replaces what the target holds: the 7 goes even when
// the source is empty, and the 9 makes way for 1, 0, 1. It returns the number of elements written.
TEST(VariantConvert, BoolArrayToIntArray) {
    CArray<bool, bool> bools;
    CArray<int, int> ints;
    ints.Add(7);
    EXPECT_EQ(BoolArrayToIntArray(bools, ints), 0);
    EXPECT_EQ(ints.GetSize(), 0);
    bools.Add(true);
    bools.Add(false);
    bools.Add(true);
    ints.Add(9);
    EXPECT_EQ(BoolArrayToIntArray(bools, ints), 3);
    EXPECT_EQ(Items(ints), (std::vector<int>{1, 0, 1}));
}

// FAIL() after each call turns a normal return into a test failure. The first argument arrives as
// m_wCode, the second selects the text, and the values after the help context fill its
// placeholders.
TEST(VariantConvert, DispatchErrorsCarryCodeAndFormattedText) {
    try {
        ThrowDispatchError(5, 7610, 0, 2);
        FAIL();
    } catch (COleDispatchException& e) {
        EXPECT_EQ(e.m_wCode, 5);
        EXPECT_EQ(e.m_dwHelpContext, 0u);
        EXPECT_EQ(e.m_strDescription, "Argument 2 cannot be converted to the required type.");
    }
    try {
        ThrowDispatchError(7, 7613, 0, "/no/such.orv");
        FAIL();
    } catch (COleDispatchException& e) {
        EXPECT_EQ(e.m_wCode, 7);
        EXPECT_EQ(e.m_strDescription, "The file \"/no/such.orv\" does not exist.");
    }
    try {
        ThrowDispatchError(6, 1, 0);  // no such resource: empty text
        FAIL();
    } catch (COleDispatchException& e) {
        EXPECT_EQ(e.m_wCode, 6);
        EXPECT_TRUE(e.m_strDescription.IsEmpty());
    }
    try {
        // This raiser takes the format string itself in place of a resource number.
        ThrowDispatchErrorText(3, "bad index %d", 0, 4);
        FAIL();
    } catch (COleDispatchException& e) {
        EXPECT_EQ(e.m_strDescription, "bad index 4");
    }
}

// Counts trace as follows: 1 for the owner, 2 after AddRef, 3 with the direct array, and still 3
// after Vector, whose copy adds one and whose clear drops the one in d. The two reads raise it to
// 5, the releases bring it back to 3, and clearing both arrays leaves 1.
TEST(VariantConvert, InterfaceArraysKeepTheReferenceTheReadGives) {
    struct CTarget : CCmdTarget {
        CTarget() { EnableAutomation(); }
    };
    CTarget* obj = new CTarget;
    IDispatch* disp = obj->GetIDispatch(FALSE);
    VARIANT d = Var(VT_DISPATCH);
    d.pdispVal = disp;
    // d needs a reference of its own because Vector releases it.
    disp->AddRef();
    SAFEARRAY* direct = SafeArrayCreateVector(VT_DISPATCH, 0, 1);
    LONG i = 0;
    // An interface element is passed as the pointer itself, so this array is filled here and not
    // by Vector.
    SafeArrayPutElement(direct, &i, disp);
    VARIANT viaVariants = ArrayVar(VT_VARIANT, Vector(VT_VARIANT, 0, {d}));
    VARIANT directVar = ArrayVar(VT_DISPATCH, direct);
    const DWORD before = obj->GetRefCount();  // the owner's and one per array element

    CArray<IDispatch*, IDispatch*> out;
    EXPECT_EQ(VariantToDispatchArray(&directVar, &out, TRUE), S_OK);
    EXPECT_EQ(VariantToDispatchArray(&viaVariants, &out, TRUE), S_OK);
    EXPECT_EQ(Items(out), (std::vector<IDispatch*>{disp, disp}));
    EXPECT_EQ(obj->GetRefCount(), before + 2);
    // A VT_ARRAY | VT_UNKNOWN over integers is never read as pointers.
    VARIANT ints = ArrayVar(VT_I4, Vector(VT_I4, 0, {I4(1)}));
    ints.vt = VT_ARRAY | VT_UNKNOWN;
    CArray<IUnknown*, IUnknown*> unknowns;
    EXPECT_EQ(VariantToUnknownArray(&ints, &unknowns, TRUE), E_FAIL);
    // The tag is put back so that VariantClear sees the element type the array really has.
    ints.vt = VT_ARRAY | VT_I4;
    VariantClear(&ints);

    // CArray does not release interface pointers; each read handed its reference to the caller.
    for (INT_PTR k = 0; k < out.GetSize(); ++k) out[k]->Release();
    VariantClear(&directVar);
    VariantClear(&viaVariants);
    EXPECT_EQ(obj->GetRefCount(), 1u);
    obj->ExternalRelease();
}
