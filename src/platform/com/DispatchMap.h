// Dispatch maps: the automation members of a command target, by name, in declaration order.
//
//   // in the class:                 DECLARE_DISPATCH_MAP()
//   // in the .cpp:
//   BEGIN_DISPATCH_MAP(CMyList, CCmdTarget)
//       DISP_PROPERTY_EX(CMyList, "Count", GetCount, SetNotSupported, VT_I4)
//       DISP_PROPERTY_PARAM(CMyList, "Item", GetItem, SetItem, VT_BSTR, VTS_I4)
//       DISP_FUNCTION(CMyList, "Add", Add, VT_I4, VTS_BSTR)
//   END_DISPATCH_MAP()
//
// A member's DISPID is MAKELONG(position in the declaring map counting from 1, number of maps
// passed on the way from the object's own map to the declaring one), so a base member has a
// different DISPID when reached through a derived object. Names are matched without regard
// to case.
//
// The member functions are called with typed parameters. IDispatch::Invoke converts each
// argument to the declared VTS_ type (VariantChangeType) before the call; parameter and result
// types are checked against the declared types when the map is compiled:
//   VTS_I2/I4/UI1/...   any integer type          VTS_BOOL      BOOL or bool (TRUE / FALSE)
//   VTS_R4/R8/DATE      float or double (finite)  VTS_CY        CY
//   VTS_BSTR            LPCTSTR, CString (UTF-8) or BSTR (borrowed)
//   VTS_DISPATCH        IDispatch* (borrowed)     VTS_UNKNOWN   IUnknown* (borrowed)
//   VTS_VARIANT         const VARIANT& or VARIANT* (the caller's argument, not converted; an
//                       omitted trailing argument arrives as VT_ERROR / DISP_E_PARAMNOTFOUND)
//   VTS_PI4 ... VTS_PVARIANT   pointers to the caller's by-reference values (LONG*, VARIANT*...)
// Results: void (VT_EMPTY), integers, BOOL/bool (VT_BOOL gives VARIANT_TRUE/FALSE), float or
// double, CY, CString or BSTR (VT_BSTR, a BSTR result is handed over), IDispatch* / IUnknown*
// (handed over with the reference the member added), VARIANT or COleVariant (handed over).
// A property set with SetNotSupported refuses puts; see CCmdTarget::SetNotSupported.
#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/base/CmdTarget.h"
#include "platform/com/AutomationDecl.h"
#include "platform/base/String.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

// Parameter type codes: one byte per parameter, 0x40 marks a by-reference parameter.
constexpr BYTE kVtsByRefFlag = 0x40;
#define VTS_NONE ""
#define VTS_I2 "\x02"
#define VTS_I4 "\x03"
#define VTS_R4 "\x04"
#define VTS_R8 "\x05"
#define VTS_CY "\x06"
#define VTS_DATE "\x07"
#define VTS_BSTR "\x08"
#define VTS_DISPATCH "\x09"
#define VTS_SCODE "\x0A"
#define VTS_BOOL "\x0B"
#define VTS_VARIANT "\x0C"
#define VTS_UNKNOWN "\x0D"
#define VTS_I1 "\x10"
#define VTS_UI1 "\x11"
#define VTS_UI2 "\x12"
#define VTS_UI4 "\x13"
#define VTS_I8 "\x14"
#define VTS_UI8 "\x15"
#define VTS_PI2 "\x42"
#define VTS_PI4 "\x43"
#define VTS_PR4 "\x44"
#define VTS_PR8 "\x45"
#define VTS_PCY "\x46"
#define VTS_PDATE "\x47"
#define VTS_PBSTR "\x48"
#define VTS_PDISPATCH "\x49"
#define VTS_PSCODE "\x4A"
#define VTS_PBOOL "\x4B"
#define VTS_PVARIANT "\x4C"
#define VTS_PUNKNOWN "\x4D"
#define VTS_PI1 "\x50"
#define VTS_PUI1 "\x51"
#define VTS_PUI2 "\x52"
#define VTS_PUI4 "\x53"

// Calls a member with the prepared arguments (source order) and stores its result.
using AFX_DISPTHUNK = void (*)(CCmdTarget* pThis, VARIANT* const* rgpArgs, VARIANT* pResult, VARTYPE vtResult);

enum class AfxDispKind : BYTE { Method, Property };

struct AFX_DISPMAP_ENTRY {
    LPCSTR lpszName;       // null ends the map
    AfxDispKind kind;
    VARTYPE vt;            // result of a method, type of a property
    LPCSTR lpszParams;     // VTS_ codes of the parameters (of a property: its index parameters)
    AFX_DISPTHUNK pfn;     // the method or the property's getter
    AFX_DISPTHUNK pfnSet;  // the property's setter
};

struct AFX_DISPMAP {
    const AFX_DISPMAP* (*pfnGetBaseMap)();  // null for the root
    const AFX_DISPMAP_ENTRY* lpEntries;
};

// The member a DISPID names for pTarget's class, or null.
const AFX_DISPMAP_ENTRY* AfxGetDispEntry(const CCmdTarget* pTarget, DISPID dispid);
// The DISPID of a member name (case-insensitive), or DISPID_UNKNOWN.
DISPID AfxGetDispIdOfName(const CCmdTarget* pTarget, LPCSTR lpszName);

// A check that every call through IDispatch::Invoke passes once its member is found and before
// its arguments are read: it refuses the call by throwing (a dispatch exception reaches the
// caller as the call's error information), and returns to let it run. One gate for the process;
// AfxSetDispatchGate installs it (null removes it) and returns the one it replaces.
using AFX_DISPGATE = void (*)(CCmdTarget* pTarget, const AFX_DISPMAP_ENTRY& entry, WORD wFlags);
AFX_DISPGATE AfxSetDispatchGate(AFX_DISPGATE pGate);

// IDispatch::Invoke refuses a real argument (VTS_R4, VTS_R8, VTS_DATE) that is no finite number
// before the member runs: dispatch error 3 (the code of a value out of its range) with message
// 7695, which names the argument's position (from 1; a put's value is the last), the member and
// the value. Members that take a VARIANT check their own values.
inline constexpr WORD kDispErrArgumentNotFinite = 3;
inline constexpr UINT kIdsArgumentNotFinite = 7695;
// What the process learns of the calls through IDispatch::Invoke that may change something: a
// method call or a property put (a property get reads and is not told). Begin runs once the gate
// has let the call pass and its arguments are ready, just before the member; End runs after the
// member, whether it returned or raised (it names no object: the call may have ended its own).
// Calls made inside a member are told as well: a watch counts them. One watch for the process;
// AfxSetDispatchWatch installs it (null removes it) and returns the one it replaces.
struct AFX_DISPWATCH {
    void (*pfnBegin)(CCmdTarget* pTarget, const AFX_DISPMAP_ENTRY& entry, WORD wFlags) noexcept;
    void (*pfnEnd)() noexcept;
};
const AFX_DISPWATCH* AfxSetDispatchWatch(const AFX_DISPWATCH* pWatch);

// A text argument that holds a NUL character (a name or a path would end there without a word) is
// refused by IDispatch::Invoke before the member runs: a text given for a VTS_BSTR parameter, and
// one a VTS_VARIANT argument holds (also by reference, or as an element of an array). The call
// fails with the dispatch error kAfxDispErrBadArgument (platform/com/OleException.h) and the text
// kAfxIdsArgumentHoldsNul, formatted with the argument's 1-based position (a put's value counts
// after the indexes) and the member's name; puArgErr names the argument.
inline constexpr UINT kAfxIdsArgumentHoldsNul = 7707;

namespace kvdisp {

template <class F>
struct MemberFn;
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...)> {
    using Ret = R;
    using Args = std::tuple<A...>;
    static constexpr std::size_t arity = sizeof...(A);
};
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...) const> : MemberFn<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...) noexcept> : MemberFn<R (C::*)(A...)> {};
template <class R, class C, class... A>
struct MemberFn<R (C::*)(A...) const noexcept> : MemberFn<R (C::*)(A...)> {};

template <class T>
using Plain = std::remove_cv_t<std::remove_reference_t<T>>;
template <class T>
constexpr bool kIsInt = std::is_integral_v<Plain<T>>;
template <class T>
constexpr bool kIsReal = std::is_floating_point_v<Plain<T>>;
template <class T, class U>
constexpr bool kIs = std::is_same_v<Plain<T>, U>;

// Whether parameter type P can receive an argument declared with code.
template <class P>
consteval bool AcceptsParam(unsigned char code) {
    const VARTYPE vt = code & ~kVtsByRefFlag;
    if (code & kVtsByRefFlag) {
        switch (vt) {
            case VT_I2: case VT_BOOL: return kIs<P, SHORT*>;
            case VT_I4: case VT_ERROR: return kIs<P, LONG*>;
            case VT_R4: return kIs<P, float*>;
            case VT_R8: case VT_DATE: return kIs<P, double*>;
            case VT_CY: return kIs<P, CY*>;
            case VT_BSTR: return kIs<P, BSTR*>;
            case VT_DISPATCH: return kIs<P, IDispatch**>;
            case VT_UNKNOWN: return kIs<P, IUnknown**>;
            case VT_VARIANT: return kIs<P, VARIANT*>;
            case VT_I1: return kIs<P, char*>;
            case VT_UI1: return kIs<P, BYTE*>;
            case VT_UI2: return kIs<P, USHORT*>;
            case VT_UI4: return kIs<P, ULONG*>;
            default: return false;
        }
    }
    switch (vt) {
        case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_I8: case VT_UI8:
        case VT_ERROR:
            return kIsInt<P> && !kIs<P, bool>;
        case VT_BOOL: return kIsInt<P>;
        case VT_R4: case VT_R8: case VT_DATE: return kIsReal<P>;
        case VT_CY: return kIs<P, CY>;
        case VT_BSTR: return kIs<P, LPCSTR> || kIs<P, CString> || kIs<P, BSTR>;
        case VT_DISPATCH: return kIs<P, IDispatch*>;
        case VT_UNKNOWN: return kIs<P, IUnknown*>;
        case VT_VARIANT:
            return std::is_same_v<P, const VARIANT&> || kIs<P, VARIANT*> || kIs<P, const VARIANT*>;
        default: return false;
    }
}

// Whether result type R can be returned for a member declared with vt.
template <class R>
consteval bool AcceptsResult(VARTYPE vt) {
    using D = Plain<R>;
    switch (vt) {
        case VT_EMPTY: return std::is_void_v<R>;
        case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_I8: case VT_UI8:
        case VT_ERROR:
            return kIsInt<D> && !kIs<D, bool>;
        case VT_BOOL: return kIsInt<D>;
        case VT_R4: case VT_R8: case VT_DATE: return kIsReal<D>;
        case VT_CY: return kIs<D, CY>;
        case VT_BSTR: return kIs<D, CString> || kIs<D, BSTR>;
        case VT_DISPATCH: return std::is_pointer_v<D> && std::is_convertible_v<D, IDispatch*>;
        case VT_UNKNOWN: return std::is_pointer_v<D> && std::is_convertible_v<D, IUnknown*>;
        case VT_VARIANT: return std::is_base_of_v<VARIANT, D> && !std::is_reference_v<R>;
        default: return false;
    }
}

LONGLONG ReadInteger(const VARIANT* v);
double ReadReal(const VARIANT* v);
CString ReadString(const VARIANT* v);

// One prepared argument as the member's parameter type P.
template <class P>
struct Param {
    using D = Plain<P>;
    D value;
    explicit Param(VARIANT* v) : value(Read(v)) {}
    static D Read(VARIANT* v) {
        if constexpr (std::is_pointer_v<D> && (kIs<D, VARIANT*> || kIs<D, const VARIANT*>))
            return v;
        else if constexpr (kIs<D, IDispatch*>)
            return v->pdispVal;
        else if constexpr (kIs<D, IUnknown*>)
            return v->punkVal;
        else if constexpr (kIs<D, BSTR>)
            return v->bstrVal;
        else if constexpr (std::is_pointer_v<D>)
            return static_cast<D>(v->byref);
        else if constexpr (kIs<D, bool>)
            return ReadInteger(v) != 0;
        else if constexpr (kIs<D, CY>)
            return v->cyVal;
        else if constexpr (kIsReal<D>)
            return static_cast<D>(ReadReal(v));
        else
            return static_cast<D>(ReadInteger(v));
    }
    P get() { return value; }
};
template <>
struct Param<const VARIANT&> {
    VARIANT* p;
    explicit Param(VARIANT* v) : p(v) {}
    const VARIANT& get() { return *p; }
};
template <>
struct Param<LPCSTR> {
    CString s;
    explicit Param(VARIANT* v) : s(ReadString(v)) {}
    LPCSTR get() { return s.GetString(); }
};
template <>
struct Param<CString> {
    CString s;
    explicit Param(VARIANT* v) : s(ReadString(v)) {}
    CString get() { return s; }
};
template <>
struct Param<const CString&> {
    CString s;
    explicit Param(VARIANT* v) : s(ReadString(v)) {}
    const CString& get() { return s; }
};

void StoreInteger(VARIANT* out, VARTYPE vt, LONGLONG v);
void StoreReal(VARIANT* out, VARTYPE vt, double v);
void StoreString(VARIANT* out, const CString& s);

template <class R>
void StoreResult(VARIANT* out, VARTYPE vt, R&& r) {
    using D = Plain<R>;
    if constexpr (kIs<D, BSTR>) {
        out->vt = VT_BSTR;
        out->bstrVal = r;
    } else if constexpr (kIs<D, CString>) {
        StoreString(out, r);
    } else if constexpr (std::is_base_of_v<VARIANT, D>) {
        *out = static_cast<const VARIANT&>(r);
        VariantInit(static_cast<VARIANT*>(&r));  // handed over
    } else if constexpr (std::is_pointer_v<D>) {
        if (vt == VT_DISPATCH) {
            out->vt = VT_DISPATCH;
            out->pdispVal = static_cast<IDispatch*>(r);
        } else {
            out->vt = VT_UNKNOWN;
            out->punkVal = static_cast<IUnknown*>(r);
        }
    } else if constexpr (kIs<D, CY>) {
        out->vt = VT_CY;
        out->cyVal = r;
    } else if constexpr (kIsReal<D>) {
        StoreReal(out, vt, static_cast<double>(r));
    } else {
        StoreInteger(out, vt, static_cast<LONGLONG>(r));
    }
}

template <class T, auto Pmf>
void Call(CCmdTarget* pThis, VARIANT* const* rgpArgs, VARIANT* pResult, VARTYPE vtResult) {
    using F = MemberFn<decltype(Pmf)>;
    T* self = static_cast<T*>(pThis);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        std::tuple<Param<std::tuple_element_t<I, typename F::Args>>...> params(rgpArgs[I]...);
        (void)rgpArgs;
        if constexpr (std::is_void_v<typename F::Ret>) {
            (self->*Pmf)(std::get<I>(params).get()...);
        } else {
            auto&& r = (self->*Pmf)(std::get<I>(params).get()...);
            StoreResult(pResult, vtResult, std::forward<decltype(r)>(r));
        }
    }(std::make_index_sequence<F::arity>{});
}

consteval std::size_t Length(const char* s) {
    std::size_t n = 0;
    while (s[n]) ++n;
    return n;
}

template <class F, std::size_t... I>
consteval bool ParamsAccept(const char* vts, std::index_sequence<I...>) {
    return (AcceptsParam<std::tuple_element_t<I, typename F::Args>>(static_cast<unsigned char>(vts[I])) && ...);
}

// A method or getter: its parameters are the declared ones, its result the declared type.
template <class T, auto Pmf>
consteval AFX_DISPTHUNK MakeThunk(const char* vts, VARTYPE vtResult) {
    static_assert(std::is_member_function_pointer_v<decltype(Pmf)>, "a dispatch member must be a member function");
    using F = MemberFn<decltype(Pmf)>;
    if (Length(vts) != F::arity) throw "dispatch map: the member's parameter count differs from its VTS_ list";
    if (!ParamsAccept<F>(vts, std::make_index_sequence<F::arity>{}))
        throw "dispatch map: a parameter type does not fit its VTS_ code";
    if (!AcceptsResult<typename F::Ret>(vtResult)) throw "dispatch map: the result type does not fit the declared VT_";
    return &Call<T, Pmf>;
}

// A setter: the index parameters, then the new value of the property's type. A setter
// without parameters (SetNotSupported) takes none of them.
template <class T, auto Pmf>
consteval AFX_DISPTHUNK MakeSetThunk(const char* vts, VARTYPE vtProp) {
    using F = MemberFn<decltype(Pmf)>;
    if constexpr (F::arity == 0) {
        return &Call<T, Pmf>;
    } else {
        std::size_t n = Length(vts);
        if (n + 1 != F::arity) throw "dispatch map: a setter takes the index parameters and the new value";
        if (!ParamsAccept<F>(vts, std::make_index_sequence<F::arity - 1>{}))
            throw "dispatch map: a setter's index parameter does not fit its VTS_ code";
        using V = std::tuple_element_t<F::arity - 1, typename F::Args>;
        if (!AcceptsParam<V>(static_cast<unsigned char>(vtProp))) throw "dispatch map: the setter's value type does not fit the property type";
        return &Call<T, Pmf>;
    }
}

}  // namespace kvdisp

#define BEGIN_DISPATCH_MAP(theClass, baseClass)                                                            \
    const AFX_DISPMAP* theClass::GetThisDispatchMap() { return &theClass::dispatchMap; }                   \
    const AFX_DISPMAP* theClass::GetDispatchMap() const { return &theClass::dispatchMap; }                 \
    const AFX_DISPMAP theClass::dispatchMap = {&baseClass::GetThisDispatchMap, &theClass::_dispatchEntries[0]}; \
    const AFX_DISPMAP_ENTRY theClass::_dispatchEntries[] = {

#define DISP_FUNCTION(theClass, szExternalName, pfnMember, vtRetVal, vtsParams)                           \
    {szExternalName, AfxDispKind::Method, vtRetVal, vtsParams,                                             \
     ::kvdisp::MakeThunk<theClass, &theClass::pfnMember>(vtsParams, vtRetVal), nullptr},

#define DISP_PROPERTY_EX(theClass, szExternalName, pfnGet, pfnSet, vtPropType)                            \
    {szExternalName, AfxDispKind::Property, vtPropType, VTS_NONE,                                          \
     ::kvdisp::MakeThunk<theClass, &theClass::pfnGet>(VTS_NONE, vtPropType),                               \
     ::kvdisp::MakeSetThunk<theClass, &theClass::pfnSet>(VTS_NONE, vtPropType)},

#define DISP_PROPERTY_PARAM(theClass, szExternalName, pfnGet, pfnSet, vtPropType, vtsParams)              \
    {szExternalName, AfxDispKind::Property, vtPropType, vtsParams,                                         \
     ::kvdisp::MakeThunk<theClass, &theClass::pfnGet>(vtsParams, vtPropType),                              \
     ::kvdisp::MakeSetThunk<theClass, &theClass::pfnSet>(vtsParams, vtPropType)},

#define END_DISPATCH_MAP()                                                                                 \
    { nullptr, AfxDispKind::Method, VT_EMPTY, nullptr, nullptr, nullptr }                                  \
    }                                                                                                      \
    ;
