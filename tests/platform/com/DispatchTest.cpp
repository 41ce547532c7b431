// Dispatch maps, IDispatch on command targets, interface maps.
#include <gtest/gtest.h>

#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleException.h"
#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"

namespace dispatch_test {

// These tests drive command targets from outside, as an automation client would, and check
// HRESULTs, exception details, results, object state and reference counts. The sample classes
// supply the dispatch and interface maps; IdOf turns a name into a DISPID, and Invoke passes
// arguments on in COM order and records the outcome in a Call. A new object starts with one
// reference, GetIDispatch(FALSE) adds none, and the test gives that first reference back through
// ExternalRelease. Later tests cover interface parts that share one count, the thread's error
// object, and a part whose references keep its owner alive.
constexpr IID IID_ISampleDual = MakeGuid("{6A1F2C3D-0001-4B5C-9D7E-1F2A3B4C5D6E}");
constexpr IID DIID_Sample = MakeGuid("{6A1F2C3D-0002-4B5C-9D7E-1F2A3B4C5D6E}");

class ISampleDual : public IDispatch {
public:
    STDMETHOD(get_Value)(LONG* pValue) PURE;
    STDMETHOD(put_Value)(LONG value) PURE;

protected:
    // Protected and not virtual, so nobody can delete an object through this interface; its
    // lifetime goes by Release.
    ~ISampleDual() = default;
};

class CSampleBase : public CCmdTarget {
public:
    // Needed before GetIDispatch can hand anything out; a target that never enables automation
    // gets nullptr, as CNotAutomated shows.
    CSampleBase() { EnableAutomation(); }
    LONG m_value = 0;
    CString m_name = "base";

    LONG GetValue() { return m_value; }
    void SetValue(LONG v) { m_value = v; }
    CString GetName() { return m_name; }

    DECLARE_DISPATCH_MAP()
};

// DISPIDs follow the order of the entries, so moving one changes its id. On a CSampleBase object
// Value is 1 and Name is 2; seen through CSampleDerived they are one map level up, 0x10001 and
// 0x10002.
BEGIN_DISPATCH_MAP(CSampleBase, CCmdTarget)
    DISP_PROPERTY_EX(CSampleBase, "Value", GetValue, SetValue, VT_I4)
    DISP_PROPERTY_EX(CSampleBase, "Name", GetName, SetNotSupported, VT_BSTR)
END_DISPATCH_MAP()

class CSampleDerived : public CSampleBase {
public:
    CString m_items[3] = {"a", "b", "c"};
    // Owns one reference to the child, given back by the destructor; null means there is no child.
    CSampleBase* m_pChild = nullptr;

    // Releases instead of deleting, so a client that still holds the child's IDispatch keeps the
    // child alive after the parent is gone.
    ~CSampleDerived() override {
        if (m_pChild) m_pChild->ExternalRelease();
    }
    // Returns factor * 2 plus the offset, so 3 gives 6.5 when the offset is omitted and 7.0 when
    // it is 1.0.
    double Scale(LONG factor, const VARIANT& offset) {
        double add = 0.5;  // the default of the optional argument
        // An omitted optional VARIANT arrives as VT_ERROR with this scode. Both are tested,
        // because a VT_ERROR with another code is a value the caller really passed.
        if (!(offset.vt == VT_ERROR && offset.scode == DISP_E_PARAMNOTFOUND)) {
            // ChangeType converts in place and offset is const, so the conversion works on a copy
            // and leaves the caller's argument alone.
            COleVariant v(offset);
            v.ChangeType(VT_R8);
            add = v.dblVal;
        }
        return factor * 2.0 + add;
    }
    CString GetItem(LONG index) { return m_items[index]; }
    void SetItem(LONG index, LPCTSTR text) { m_items[index] = text; }
    // Has no return value; the answer goes back through the caller's own storage, which is why the
    // map declares VTS_PI4.
    void Twice(LONG* p) { *p *= 2; }
    // A BOOL true is 1 while VARIANT_TRUE is -1, so the dispatch code has to translate this result
    // and not just copy it.
    BOOL IsPositive(double x) { return x > 0; }
    // TRUE adds a reference that belongs to whoever receives the result; for a call through Invoke
    // that is the client's result VARIANT.
    IDispatch* GetChild() { return m_pChild ? m_pChild->GetIDispatch(TRUE) : nullptr; }
    // A dispatch exception brings its own code and text, which arrive in the client's EXCEPINFO as
    // wCode 3 and the description.
    void Fail() { AfxThrowOleDispatchException(3, "Index out of range."); }
    // An exception that is not a dispatch exception has no wCode to give, so it reaches the client
    // as an scode, E_OUTOFMEMORY.
    void Throw() { AfxThrowMemoryException(); }

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

    BEGIN_DUAL_INTERFACE_PART(DualSample, ISampleDual)
        STDMETHOD(get_Value)(LONG* pValue) override {
            // Sets pThis to the CSampleDerived that contains this part; inside the method, this is
            // the nested part object itself.
            METHOD_PROLOGUE(CSampleDerived, DualSample)
            *pValue = pThis->m_value;
            return S_OK;
        }
        STDMETHOD(put_Value)(LONG value) override {
            // Writes the same m_value that the map's Value property uses, so a value put here can
            // be read back through Invoke.
            METHOD_PROLOGUE(CSampleDerived, DualSample)
            pThis->m_value = value;
            return S_OK;
        }
    END_DUAL_INTERFACE_PART(DualSample)

    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ISampleDual)
};

// The tests use these positions as literal DISPIDs: Scale 1, Item 2, Twice 3, IsPositive 4, Child
// 5, Fail 6, Throw 7. Inserting or reordering entries breaks them; a new entry at the end takes 8,
// which one test expects to be unused.
BEGIN_DISPATCH_MAP(CSampleDerived, CSampleBase)
    DISP_FUNCTION(CSampleDerived, "Scale", Scale, VT_R8, VTS_I4 VTS_VARIANT)
    DISP_PROPERTY_PARAM(CSampleDerived, "Item", GetItem, SetItem, VT_BSTR, VTS_I4)
    DISP_FUNCTION(CSampleDerived, "Twice", Twice, VT_EMPTY, VTS_PI4)
    DISP_FUNCTION(CSampleDerived, "IsPositive", IsPositive, VT_BOOL, VTS_R8)
    DISP_PROPERTY_EX(CSampleDerived, "Child", GetChild, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CSampleDerived, "Fail", Fail, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CSampleDerived, "Throw", Throw, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CSampleDerived, CSampleBase)
    INTERFACE_PART(CSampleDerived, DIID_Sample, Dispatch)
    INTERFACE_PART(CSampleDerived, IID_ISampleDual, DualSample)
    INTERFACE_PART(CSampleDerived, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

class CNotAutomated : public CCmdTarget {};

// A member with a text parameter and a VARIANT one that counts its calls.
class CTextSample : public CCmdTarget {
public:
    CTextSample() { EnableAutomation(); }
    // Lets a test tell a call refused beforehand from one where the member ran and then failed.
    int m_nJoined = 0;
    // The second parameter has no name because its value is not used; it is there so that a
    // VARIANT argument goes through the argument checks.
    CString Join(LPCTSTR lpszText, const VARIANT&) {
        ++m_nJoined;
        return lpszText;
    }

    DECLARE_DISPATCH_MAP()
};

BEGIN_DISPATCH_MAP(CTextSample, CCmdTarget)
    DISP_FUNCTION(CTextSample, "Join", Join, VT_BSTR, VTS_BSTR VTS_VARIANT)
END_DISPATCH_MAP()

// An object with a part held by value that it hands out on its own (as options hand out their
// switches); it says when it goes.
class CSampleOwner : public CCmdTarget {
public:
    explicit CSampleOwner(bool& bGone) : m_bGone(bGone) {
        EnableAutomation();
        // From here on, references taken on the part are counted on this object, so a client
        // holding only the part keeps the whole owner alive.
        m_part.SetReferenceOwner(this);
    }
    // Reports through a flag outside the object, so a test can check for destruction without
    // touching freed memory.
    ~CSampleOwner() override { m_bGone = true; }
    // Held by value, so it lives exactly as long as the owner and cannot be freed by its own
    // reference count.
    CSampleDerived m_part;

private:
    // Refers to the caller's variable, which must outlive this object because the destructor
    // writes to it.
    bool& m_bGone;
};

}  // namespace dispatch_test

using namespace dispatch_test;

namespace {

DISPID IdOf(IDispatch* p, const char16_t* name) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    // A start value that is neither a DISPID from the maps here nor DISPID_UNKNOWN, so a lookup
    // that writes nothing shows up. The HRESULT is dropped; callers judge by the id alone.
    DISPID id = 12345;
    p->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

// Calls a member with arguments given in source order.
struct Call {
    HRESULT hr = S_OK;
    COleVariant result;
    EXCEPINFO info{};
    // No test passes anywhere near this many arguments, so 99 afterwards means that Invoke named
    // no argument.
    UINT argErr = 99;
    // Clears the exception details when the Call goes out of scope, so tests can read the strings
    // without freeing them.
    ~Call() { AfxClearExcepInfo(&info); }
};

// Takes over what the arguments own: they are cleared after the call, so a caller must not clear
// or reuse them. The reversal is needed because rgvarg holds the last argument first; {I4(1),
// Str("B")} is passed with "B" at index 0 and 1 at index 1.
void Invoke(Call& c, IDispatch* p, DISPID id, WORD flags, std::vector<VARIANT> args) {
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // Lives outside the if block because dp keeps its address until the call is made.
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS dp{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
    // A put must name its value DISPID_PROPERTYPUT. Named arguments come first in rgvarg, and
    // after the reversal the value, given last, is at index 0.
    if (flags & DISPATCH_PROPERTYPUT) {
        dp.rgdispidNamedArgs = &put;
        dp.cNamedArgs = 1;
    }
    c.hr = p->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &dp, &c.result, &c.info, &c.argErr);
    // The reversed vector is a shallow copy that shares the same strings, so only one of the two
    // may be cleared.
    for (VARIANT& v : args) VariantClear(&v);
}

VARIANT I4(LONG v) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_I4;
    x.lVal = v;
    return x;
}

// The returned VARIANT owns the new string; passing it to Invoke hands that ownership on.
VARIANT Str(const char* s) {
    VARIANT x;
    VariantInit(&x);
    x.vt = VT_BSTR;
    x.bstrVal = AfxAllocBstr(s);
    return x;
}

}  // namespace

TEST(Dispatch, IdsComeFromPositionAndMapLevel) {
    CSampleDerived* d = new CSampleDerived;
    CSampleBase* b = new CSampleBase;
    IDispatch* pd = d->GetIDispatch(FALSE);
    IDispatch* pb = b->GetIDispatch(FALSE);
    // The names differ in case from the map's entries; lookup ignores case.
    EXPECT_EQ(IdOf(pd, u"scale"), 1);
    EXPECT_EQ(IdOf(pd, u"ITEM"), 2);
    EXPECT_EQ(IdOf(pd, u"Throw"), 7);
    EXPECT_EQ(IdOf(pd, u"value"), 0x10001);
    EXPECT_EQ(IdOf(pd, u"Name"), 0x10002);
    EXPECT_EQ(IdOf(pb, u"Value"), 1);
    // Lookup goes from a class up to its bases and not down, so a plain CSampleBase does not know
    // the derived members.
    EXPECT_EQ(IdOf(pb, u"Scale"), DISPID_UNKNOWN);

    LPOLESTR names[] = {const_cast<LPOLESTR>(u"Item"), const_cast<LPOLESTR>(u"index")};
    DISPID ids[2];
    // Names after the first are parameter names, which the map does not record. The call fails as
    // a whole but still fills in the member's id, so both outputs are checked.
    EXPECT_EQ(pd->GetIDsOfNames(IID_NULL, names, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);
    // The interface id argument is reserved and must be IID_NULL.
    EXPECT_EQ(pd->GetIDsOfNames(IID_IDispatch, names, 1, 0, ids), DISP_E_UNKNOWNINTERFACE);

    Call c;
    // The high word of a DISPID is the map level and the low word the position. Level 3 leads to
    // no member, and neither does position 8 in a map of seven entries.
    Invoke(c, pd, 0x30001, DISPATCH_METHOD, {});
    EXPECT_EQ(c.hr, DISP_E_MEMBERNOTFOUND);
    Invoke(c, pd, 8, DISPATCH_METHOD, {});
    EXPECT_EQ(c.hr, DISP_E_MEMBERNOTFOUND);
    d->ExternalRelease();
    b->ExternalRelease();
}

TEST(Dispatch, PropertiesGetPutAndRefuseReadOnlyPuts) {
    CSampleDerived* d = new CSampleDerived;
    IDispatch* p = d->GetIDispatch(FALSE);
    {
        Call c;
        Invoke(c, p, 0x10001, DISPATCH_PROPERTYPUT, {Str(" 12 ")});  // converted to VT_I4
        EXPECT_EQ(c.hr, S_OK);
        EXPECT_EQ(d->m_value, 12);
    }
    {
        Call c;
        // Clients whose syntax cannot tell a property read from a call without arguments send both
        // flags, so a get has to accept the pair.
        Invoke(c, p, 0x10001, DISPATCH_PROPERTYGET | DISPATCH_METHOD, {});
        EXPECT_EQ(c.hr, S_OK);
        EXPECT_EQ(c.result.vt, VT_I4);
        EXPECT_EQ(c.result.lVal, 12);
    }
    {
        Call c;
        // The conversion fails before the setter runs, so the 12 from the earlier put must still
        // be there.
        Invoke(c, p, 0x10001, DISPATCH_PROPERTYPUT, {Str("twelve")});
        EXPECT_EQ(c.hr, DISP_E_TYPEMISMATCH);
        EXPECT_EQ(c.argErr, 0u);
        EXPECT_EQ(d->m_value, 12);
    }
    {
        Call c;  // a put of a read-only property is refused
        // SetNotSupported stands in as the setter, so the refusal comes as an exception with code
        // and text, not as a missing member.
        Invoke(c, p, 0x10002, DISPATCH_PROPERTYPUT, {Str("new")});
        EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(c.info.wCode, 383);
        EXPECT_EQ(BstrToString(c.info.bstrDescription), "Property is read-only.");
        EXPECT_EQ(d->m_name, "base");
    }
    {
        Call c;  // indexed property: index first, value last
        Invoke(c, p, 2, DISPATCH_PROPERTYPUT, {I4(1), Str("B")});
        EXPECT_EQ(c.hr, S_OK);
        EXPECT_EQ(d->m_items[1], "B");
        Invoke(c, p, 2, DISPATCH_PROPERTYGET, {I4(1)});
        EXPECT_EQ(BstrToString(c.result.bstrVal), "B");
    }
    {
        Call c;  // a put must name its value DISPID_PROPERTYPUT
        VARIANT v = I4(1);
        // Built by hand because the Invoke helper would add the named argument whose absence is
        // tested here.
        DISPPARAMS dp{&v, nullptr, 1, 0};
        c.hr = p->Invoke(0x10001, IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr);
        EXPECT_EQ(c.hr, DISP_E_PARAMNOTFOUND);
    }
    d->ExternalRelease();
}

TEST(Dispatch, MethodArguments) {
    CSampleDerived* d = new CSampleDerived;
    IDispatch* p = d->GetIDispatch(FALSE);
    struct Case {
        const char* what;
        std::vector<VARIANT> args;
        HRESULT hr;
        double result;
        UINT argErr;
    };
    VARIANT r8;
    VariantInit(&r8);
    r8.vt = VT_R8;
    r8.dblVal = 1.0;
    // What a client sends for an argument it skips explicitly; it must have the same effect as
    // leaving the argument off the end.
    VARIANT missing;
    VariantInit(&missing);
    missing.vt = VT_ERROR;
    missing.scode = DISP_E_PARAMNOTFOUND;
    // Worked values: 3 * 2 + 0.5 = 6.5, 3 * 2 + 1 = 7, and "4" converts to 4, giving 9. "four" is
    // the first of two arguments, so its rgvarg index is 1. A wrong count blames no single
    // argument, so argErr stays 99.
    Case cases[] = {
        {"omitted trailing optional takes its default", {I4(3)}, S_OK, 6.5, 99},
        {"explicitly omitted optional takes its default", {I4(3), missing}, S_OK, 6.5, 99},
        {"optional given", {I4(3), r8}, S_OK, 7.0, 99},
        {"argument converted to the declared type", {Str("4"), r8}, S_OK, 9.0, 99},
        {"unconvertible argument names its rgvarg index", {Str("four"), r8}, DISP_E_TYPEMISMATCH, 0, 1},
        {"required argument missing", {}, DISP_E_BADPARAMCOUNT, 0, 99},
        {"too many arguments", {I4(1), r8, r8}, DISP_E_BADPARAMCOUNT, 0, 99},
    };
    for (Case& cs : cases) {
        Call c;
        Invoke(c, p, 1, DISPATCH_METHOD, cs.args);
        EXPECT_EQ(c.hr, cs.hr) << cs.what;
        EXPECT_EQ(c.argErr, cs.argErr) << cs.what;
        if (SUCCEEDED(cs.hr)) {
            EXPECT_EQ(c.result.vt, VT_R8) << cs.what;
            // Exact comparison works because these values and the steps leading to them have exact
            // binary representations.
            EXPECT_EQ(c.result.dblVal, cs.result) << cs.what;
        }
    }
    {
        Call c;
        // The VT_I4 argument also has to be converted to the declared VT_R8 before the member sees
        // it.
        Invoke(c, p, 4, DISPATCH_METHOD, {I4(-2)});
        EXPECT_EQ(c.result.vt, VT_BOOL);
        EXPECT_EQ(c.result.boolVal, VARIANT_FALSE);
        Invoke(c, p, 4, DISPATCH_METHOD, {I4(2)});
        EXPECT_EQ(c.result.boolVal, VARIANT_TRUE);
    }
    {
        LONG x = 21;
        VARIANT ref;
        VariantInit(&ref);
        // The VARIANT only points at x, so the member doubles the test's own variable, and
        // clearing the argument afterwards leaves x alone.
        ref.vt = VT_BYREF | VT_I4;
        ref.plVal = &x;
        Call c;
        Invoke(c, p, 3, DISPATCH_METHOD, {ref});
        EXPECT_EQ(c.hr, S_OK);
        EXPECT_EQ(x, 42);
        EXPECT_EQ(c.result.vt, VT_EMPTY);
        // Converting to a temporary would lose the doubled value without notice, so the mismatch
        // is an error.
        Invoke(c, p, 3, DISPATCH_METHOD, {I4(1)});  // by value where a reference is declared
        EXPECT_EQ(c.hr, DISP_E_TYPEMISMATCH);
        EXPECT_EQ(c.argErr, 0u);
    }
    d->ExternalRelease();
}

// A text argument with a NUL character is refused before the member runs, naming the member and
// the argument: a text parameter, and a text a VARIANT argument holds itself, by reference or in
// an array. A text whose NUL is its end only, and texts of other arguments, pass.
bool NamesMemberAndArgument(const EXCEPINFO& info, const char* lpszMember, int nArgument) {
    // Searches for the name and the number separately, so the wording of the message is free to
    // change. nArgument counts from 1 in source order, unlike argErr, which is an index into
    // rgvarg.
    const CString strText = BstrToString(info.bstrDescription);
    return strText.Find(lpszMember) != -1 && strText.Find(CString(std::to_string(nArgument).c_str())) != -1;
}

TEST(Dispatch, TextArgumentsWithANulCharacterAreRefused) {
    CTextSample* t = new CTextSample;
    IDispatch* p = t->GetIDispatch(FALSE);
    const DISPID idJoin = IdOf(p, u"Join");
    // The length is given explicitly, because a function that looks for the terminator would stop
    // after the "a".
    auto nulText = [] { return SysAllocStringLen(u"a\0b", 3); };
    // Takes over the string: clearing the VARIANT frees it.
    auto text = [](BSTR b) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        v.bstrVal = b;
        return v;
    };
    // An array of two elements: a text and a text with a NUL (or two texts without one).
    auto array = [&](VARTYPE vt, bool bNul) {
        // The lower bound is 1, so the valid indices are 1 and 2, and the loop counts the same
        // way.
        SAFEARRAY* psa = SafeArrayCreateVector(vt, 1, 2);
        for (LONG i = 1; i <= 2; ++i) {
            // Only the second element gets the NUL, so a check that looked at the first element
            // alone would miss it.
            BSTR b = i == 2 && bNul ? nulText() : AfxAllocBstr("x");
            if (vt == VT_BSTR) {
                SafeArrayPutElement(psa, &i, b);
            } else {
                // Storing an element copies it. Here e owns b and clearing e frees it, so the loop
                // must skip the SysFreeString below, or b would be freed twice.
                VARIANT e = text(b);
                SafeArrayPutElement(psa, &i, &e);
                VariantClear(&e);
                continue;
            }
            SysFreeString(b);
        }
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_ARRAY | vt;
        v.parray = psa;
        return v;
    };
    // The by-reference cases point at held and heldText, so both have to stay valid until the last
    // case has run and are freed after the loop.
    VARIANT held = text(nulText());
    BSTR heldText = nulText();
    auto byRef = [](VARTYPE vt, void* p) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BYREF | vt;
        v.byref = p;
        return v;
    };
    struct Case {
        const char* what;
        std::vector<VARIANT> args;
        int nArgument;  // 0: answered
        UINT argErr;
    };
    // Example: a lone text with a NUL is argument 1 at rgvarg index 0; with I4(1) after it, it is
    // still argument 1 but at index 1. Cases marked 0 must run the member, including the number 5,
    // which is converted to text first.
    Case cases[] = {
        {"plain texts", {Str("ab"), Str("cd")}, 0, 99},
        {"a number given for the text", {I4(5), I4(6)}, 0, 99},
        {"the text parameter", {text(nulText())}, 1, 0},
        {"the text parameter, another argument after it", {text(nulText()), I4(1)}, 1, 1},
        {"a VARIANT holding the text", {Str("ab"), text(nulText())}, 2, 0},
        {"a VARIANT holding it by reference", {Str("ab"), byRef(VT_VARIANT, &held)}, 2, 0},
        {"a text by reference", {Str("ab"), byRef(VT_BSTR, &heldText)}, 2, 0},
        {"an array of texts", {Str("ab"), array(VT_BSTR, true)}, 2, 0},
        {"an array of VARIANTs", {Str("ab"), array(VT_VARIANT, true)}, 2, 0},
        {"an array of VARIANTs without one", {Str("ab"), array(VT_VARIANT, false)}, 0, 99},
    };
    for (Case& cs : cases) {
        const int nBefore = t->m_nJoined;
        Call c;
        std::vector<VARIANT> reversed(cs.args.rbegin(), cs.args.rend());
        DISPPARAMS dp{reversed.data(), nullptr, static_cast<UINT>(reversed.size()), 0};
        c.hr = p->Invoke(idJoin, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, &c.result, &c.info, &c.argErr);
        // What an argument refers to is the test's own and cleared below.
        for (VARIANT& v : cs.args)
            if (!(v.vt & VT_BYREF)) VariantClear(&v);
        if (!cs.nArgument) {
            EXPECT_EQ(c.hr, S_OK) << cs.what;
            EXPECT_EQ(t->m_nJoined, nBefore + 1) << cs.what;
            continue;
        }
        EXPECT_EQ(c.hr, DISP_E_EXCEPTION) << cs.what;
        EXPECT_EQ(c.info.wCode, kAfxDispErrBadArgument) << cs.what;
        EXPECT_TRUE(NamesMemberAndArgument(c.info, "Join", cs.nArgument)) << cs.what;
        EXPECT_EQ(c.argErr, cs.argErr) << cs.what;
        // An unchanged counter shows that the check came before the call and not after it.
        EXPECT_EQ(t->m_nJoined, nBefore) << cs.what << ": the member ran";
    }
    VariantClear(&held);
    SysFreeString(heldText);
    t->ExternalRelease();
    CSampleDerived* d = new CSampleDerived;
    p = d->GetIDispatch(FALSE);
    {
        Call c;  // the value of a put counts after its index
        VARIANT value = text(nulText());
        // The value is the second argument in source order but sits at rgvarg index 0, hence 2 in
        // the message and 0 in argErr.
        Invoke(c, p, 2, DISPATCH_PROPERTYPUT, {I4(1), value});
        EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
        EXPECT_TRUE(NamesMemberAndArgument(c.info, "Item", 2));
        EXPECT_EQ(c.argErr, 0u);
        EXPECT_EQ(d->m_items[1], "b");
    }
    d->ExternalRelease();
}

TEST(Dispatch, ExceptionsBecomeExceptionInformation) {
    // Supplies the source name that Invoke puts into the exception details; it is set again at the
    // end so that TestApp does not carry over to later tests.
    AfxSetOleAppInfo("TestApp", "/help/test.chm");
    CSampleDerived* d = new CSampleDerived;
    IDispatch* p = d->GetIDispatch(FALSE);
    Call c;
    Invoke(c, p, 6, DISPATCH_METHOD, {});
    EXPECT_EQ(c.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(c.info.wCode, 3);
    // Of wCode and scode one is filled in and the other stays zero: Fail sets wCode, Throw sets
    // scode.
    EXPECT_EQ(c.info.scode, 0);
    EXPECT_EQ(BstrToString(c.info.bstrDescription), "Index out of range.");
    EXPECT_EQ(BstrToString(c.info.bstrSource), "TestApp");
    EXPECT_EQ(c.info.bstrHelpFile, nullptr);  // no help context, no help file

    Call m;
    Invoke(m, p, 7, DISPATCH_METHOD, {});
    EXPECT_EQ(m.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(m.info.wCode, 0);
    EXPECT_EQ(m.info.scode, E_OUTOFMEMORY);
    d->ExternalRelease();
    AfxSetOleAppInfo("KELVOR2", "");
}

TEST(Dispatch, ObjectResultsCarryOneReferenceForTheClient) {
    CSampleDerived* d = new CSampleDerived;
    // The parent takes over the child's first reference, so the test never releases the child
    // itself.
    d->m_pChild = new CSampleBase;
    CSampleBase* child = d->m_pChild;
    EXPECT_EQ(child->GetRefCount(), 1u);
    {
        Call c;
        Invoke(c, d->GetIDispatch(FALSE), 5, DISPATCH_PROPERTYGET, {});
        ASSERT_EQ(c.result.vt, VT_DISPATCH);
        EXPECT_EQ(child->GetRefCount(), 2u);
        EXPECT_EQ(CCmdTarget::FromIDispatch(c.result.pdispVal), child);
        // The result owns the reference GetChild added, so clearing it takes the count from 2 back
        // to 1.
        c.result.Clear();
        EXPECT_EQ(child->GetRefCount(), 1u);
    }
    {
        Call c;  // a result nobody asked for is released, not leaked
        VARIANT none{};
        DISPPARAMS dp{&none, nullptr, 0, 0};
        // GetChild still adds its reference although no result is wanted, so Invoke has to give it
        // back; otherwise the count would stay at 2.
        c.hr = d->GetIDispatch(FALSE)->Invoke(5, IID_NULL, 0, DISPATCH_PROPERTYGET, &dp, nullptr, nullptr, nullptr);
        EXPECT_EQ(c.hr, S_OK);
        EXPECT_EQ(child->GetRefCount(), 1u);
    }
    d->ExternalRelease();
}

TEST(Dispatch, ReverseLookupKnowsOnlyItsOwnIDispatch) {
    CSampleDerived* d = new CSampleDerived;
    IDispatch* p = d->GetIDispatch(FALSE);
    EXPECT_EQ(CCmdTarget::FromIDispatch(p), d);
    EXPECT_EQ(CCmdTarget::FromIDispatch(nullptr), nullptr);
    ISampleDual* dual = nullptr;
    ASSERT_EQ(p->QueryInterface(IID_ISampleDual, reinterpret_cast<void**>(&dual)), S_OK);
    EXPECT_EQ(CCmdTarget::FromIDispatch(dual), nullptr);  // a dual part is not the library's IDispatch
    dual->Release();

    CNotAutomated* n = new CNotAutomated;
    // Even with TRUE no reference may be added when there is no interface to return, or the caller
    // would have nothing to release it through.
    EXPECT_EQ(n->GetIDispatch(TRUE), nullptr);
    EXPECT_EQ(n->GetRefCount(), 1u);
    n->ExternalRelease();
    d->ExternalRelease();
}

TEST(InterfaceMap, PartsShareOneIdentityAndCount) {
    CSampleDerived* d = new CSampleDerived;
    IDispatch* disp = d->GetIDispatch(FALSE);
    IUnknown* unk1 = nullptr;
    IUnknown* unk2 = nullptr;
    ISampleDual* dual = nullptr;
    IDispatch* viaDiid = nullptr;
    ASSERT_EQ(disp->QueryInterface(IID_ISampleDual, reinterpret_cast<void**>(&dual)), S_OK);
    ASSERT_EQ(dual->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk1)), S_OK);
    ASSERT_EQ(disp->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&unk2)), S_OK);
    ASSERT_EQ(dual->QueryInterface(DIID_Sample, reinterpret_cast<void**>(&viaDiid)), S_OK);
    // COM compares identity by the IUnknown pointer, so each part must answer with the same one.
    EXPECT_EQ(unk1, unk2);
    EXPECT_EQ(viaDiid, disp);
    // The object's first reference plus four successful QueryInterface calls; parts keep no counts
    // of their own.
    EXPECT_EQ(d->GetRefCount(), 5u);
    // Starts as a non-null value to prove that a failed QueryInterface sets the output to null.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(dual->QueryInterface(IID_IClassFactory, &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);

    EXPECT_EQ(dual->put_Value(9), S_OK);
    LONG v = 0;
    dual->get_Value(&v);
    EXPECT_EQ(v, 9);
    // The dual part's IDispatch methods are the dispatch map's.
    Call c;
    Invoke(c, dual, IdOf(dual, u"Value"), DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(c.result.lVal, 9);

    ISupportErrorInfo* sei = nullptr;
    ASSERT_EQ(dual->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&sei)), S_OK);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_ISampleDual), S_OK);
    EXPECT_EQ(sei->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
    sei->Release();
    unk1->Release();
    unk2->Release();
    viaDiid->Release();
    dual->Release();
    EXPECT_EQ(d->GetRefCount(), 1u);
    d->ExternalRelease();
}

TEST(ErrorInfo, ThreadErrorObjectIsHandedOverOnce) {
    ICreateErrorInfo* create = nullptr;
    ASSERT_EQ(CreateErrorInfo(&create), S_OK);
    create->SetDescription(const_cast<LPOLESTR>(u"what went wrong"));
    create->SetGUID(IID_ISampleDual);
    IErrorInfo* info = nullptr;
    ASSERT_EQ(create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
    create->Release();
    // The thread keeps its own reference to the error object, so the local one can be released
    // right after.
    SetErrorInfo(0, info);
    info->Release();

    IErrorInfo* got = nullptr;
    // Passes the thread's reference to the caller and empties the slot, which is why the second
    // call below returns S_FALSE.
    ASSERT_EQ(GetErrorInfo(0, &got), S_OK);
    GUID g{};
    got->GetGUID(&g);
    EXPECT_EQ(g, IID_ISampleDual);
    BSTR text = nullptr;
    got->GetDescription(&text);
    EXPECT_EQ(BstrToString(text), "what went wrong");
    SysFreeString(text);
    got->Release();
    EXPECT_EQ(GetErrorInfo(0, &got), S_FALSE);
    EXPECT_EQ(got, nullptr);
}

// A client that holds a part of an object, through its IDispatch or an interface it asked for,
// keeps the object alive after its owner let go; the last client release ends it.
TEST(ReferenceOwner, APartHandedOutKeepsItsOwnerAlive) {
    bool bGone = false;
    auto* owner = new CSampleOwner(bGone);
    owner->m_part.m_value = 7;
    IDispatch* part = owner->m_part.GetIDispatch(TRUE);
    ISampleDual* dual = nullptr;
    ASSERT_EQ(part->QueryInterface(IID_ISampleDual, reinterpret_cast<void**>(&dual)), S_OK);
    // One first reference plus one each for part and dual, all counted on the owner; the part's
    // own count stays at 1.
    EXPECT_EQ(owner->GetRefCount(), 3u);
    EXPECT_EQ(owner->m_part.GetRefCount(), 1u);
    // Takes the owner from 3 to 2; the two client releases below bring it to 1 and then 0, and
    // only the last may destroy it.
    owner->ExternalRelease();  // the owner's owner lets go
    EXPECT_FALSE(bGone);
    LONG value = 0;
    EXPECT_EQ(dual->get_Value(&value), S_OK);
    EXPECT_EQ(value, 7);
    dual->Release();
    EXPECT_FALSE(bGone);
    part->Release();
    EXPECT_TRUE(bGone);
}
