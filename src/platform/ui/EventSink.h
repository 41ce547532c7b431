// Event sink maps: the events of the program's ActiveX-style controls (the FlexGrid grid, the
// graph controls) by dispatch id, bound to member functions of the control's parent window, or
// of the control's own class (ON_EVENT_REFLECT, asked first).
//
//   class CMyDlg : public CDialog { ... DECLARE_EVENTSINK_MAP() };
//   BEGIN_EVENTSINK_MAP(CMyDlg, CDialog)
//       ON_EVENT(CMyDlg, IDC_GRID, DISPID_DBLCLICK, &CMyDlg::OnDblClickGrid, VTS_NONE)
//       ON_EVENT(CMyDlg, IDC_GRID, DISPID_KEYDOWN, &CMyDlg::OnKeyDownGrid, VTS_PI2 VTS_I2)
//   END_EVENTSINK_MAP()
//
// The handler's parameters are taken from the event's arguments by their C++ types (short, long or
// BOOL, float, double, LPCTSTR, and pointers for by-reference arguments such as short* and
// VARIANT*); a handler whose parameters do not fit the event is not called. A handler returning
// BOOL stops the event when it returns TRUE (for the reflected entries: the parent is not asked).
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"
#include "platform/com/Bstr.h"
#include "platform/ui/Wnd.h"

#define DISPID_CLICK (-600)
#define DISPID_DBLCLICK (-601)
#define DISPID_KEYDOWN (-602)
#define DISPID_KEYPRESS (-603)
#define DISPID_KEYUP (-604)
#define DISPID_MOUSEDOWN (-605)
#define DISPID_MOUSEMOVE (-606)
#define DISPID_MOUSEUP (-607)

using AFX_PEVENTTHUNK = BOOL (*)(CCmdTarget* pTarget, VARIANT* pArgs, int nArgs, BOOL* pbHandled);

struct AFX_EVENTSINKMAP_ENTRY {
    UINT nCtrlID;      // the control's id; (UINT)-1 for a reflected entry of the control itself
    DISPID dispid;
    AFX_PEVENTTHUNK pfn;
};

struct AFX_EVENTSINKMAP {
    const AFX_EVENTSINKMAP* (*pfnGetBaseMap)();
    const AFX_EVENTSINKMAP_ENTRY* lpEntries;
};

namespace kv_event {

// One argument of an event as the type the handler takes.
template <class A>
struct Arg;

template <class V>
bool Value(VARIANT& v, VARTYPE vt, V VARIANT::*member, V& out) {
    VARIANT tmp;
    VariantInit(&tmp);
    if (FAILED(VariantChangeType(&tmp, &v, 0, vt))) return false;
    out = tmp.*member;
    VariantClear(&tmp);
    return true;
}

#define KV_EVENT_VALUE_ARG(T, VT, member)                                                              \
    template <>                                                                                         \
    struct Arg<T> {                                                                                     \
        static bool Get(VARIANT& v, T& out, CString&) { return Value(v, VT, &VARIANT::member, out); } \
    };
KV_EVENT_VALUE_ARG(SHORT, VT_I2, iVal)
KV_EVENT_VALUE_ARG(LONG, VT_I4, lVal)
KV_EVENT_VALUE_ARG(float, VT_R4, fltVal)
KV_EVENT_VALUE_ARG(double, VT_R8, dblVal)
#undef KV_EVENT_VALUE_ARG


template <>
struct Arg<const char*> {
    static bool Get(VARIANT& v, const char*& out, CString& s) {
        VARIANT tmp;
        VariantInit(&tmp);
        if (FAILED(VariantChangeType(&tmp, &v, 0, VT_BSTR))) return false;
        s = BstrToString(tmp.bstrVal);
        VariantClear(&tmp);
        out = s.GetString();
        return true;
    }
};

// By-reference arguments: the event's own storage.
template <class P, VARTYPE VT, P* VARIANT::*member>
struct RefArg {
    static bool Get(VARIANT& v, P*& out, CString&) {
        if (v.vt != (VT | VT_BYREF)) return false;
        out = v.*member;
        return true;
    }
};
template <>
struct Arg<SHORT*> : RefArg<SHORT, VT_I2, &VARIANT::piVal> {};
template <>
struct Arg<LONG*> : RefArg<LONG, VT_I4, &VARIANT::plVal> {};
template <>
struct Arg<float*> : RefArg<float, VT_R4, &VARIANT::pfltVal> {};
template <>
struct Arg<double*> : RefArg<double, VT_R8, &VARIANT::pdblVal> {};
template <>
struct Arg<VARIANT*> {
    static bool Get(VARIANT& v, VARIANT*& out, CString&) {
        out = (v.vt == (VT_VARIANT | VT_BYREF)) ? v.pvarVal : &v;
        return true;
    }
};

template <class F>
struct Handler;
template <class T, class R, class... A>
struct Handler<R (T::*)(A...)> {
    using Args = std::tuple<std::decay_t<A>...>;
    static constexpr std::size_t N = sizeof...(A);
};

template <class T, auto pmf, std::size_t... I>
BOOL CallWith(CCmdTarget* p, VARIANT* args, BOOL* pbHandled, std::index_sequence<I...>) {
    using H = Handler<decltype(pmf)>;
    typename H::Args values{};
    CString texts[sizeof...(I) + 1];
    bool ok = (Arg<std::tuple_element_t<I, typename H::Args>>::Get(args[I], std::get<I>(values), texts[I]) && ... && true);
    if (!ok) return FALSE;
    using R = decltype((static_cast<T*>(p)->*pmf)(std::get<I>(values)...));
    if constexpr (std::is_same_v<R, void>) {
        (static_cast<T*>(p)->*pmf)(std::get<I>(values)...);
        *pbHandled = FALSE;
    } else {
        *pbHandled = (static_cast<T*>(p)->*pmf)(std::get<I>(values)...) ? TRUE : FALSE;
    }
    return TRUE;
}

template <class T, auto pmf>
BOOL Thunk(CCmdTarget* p, VARIANT* args, int nArgs, BOOL* pbHandled) {
    static_assert(std::is_member_function_pointer_v<decltype(pmf)>, "event handler must be a member function");
    using H = Handler<decltype(pmf)>;
    if (static_cast<std::size_t>(nArgs) != H::N) return FALSE;
    return CallWith<T, pmf>(p, args, pbHandled, std::make_index_sequence<H::N>{});
}

} // namespace kv_event

#define DECLARE_EVENTSINK_MAP()                                                                         \
public:                                                                                                 \
    static const AFX_EVENTSINKMAP* GetThisEventSinkMap();                                               \
    const AFX_EVENTSINKMAP* GetEventSinkMap() const override;

#define BEGIN_EVENTSINK_MAP(theClass, baseClass)                                                        \
    const AFX_EVENTSINKMAP* theClass::GetEventSinkMap() const { return GetThisEventSinkMap(); }       \
    const AFX_EVENTSINKMAP* theClass::GetThisEventSinkMap() {                                           \
        using ThisClass [[maybe_unused]] = theClass;                                                    \
        using TheBaseClass = baseClass;                                                                 \
        static const AFX_EVENTSINKMAP_ENTRY _eventsinkEntries[] = {

#define END_EVENTSINK_MAP()                                                                             \
        {0, 0, nullptr}};                                                                               \
        static const AFX_EVENTSINKMAP eventsinkMap = {&TheBaseClass::GetThisEventSinkMap, &_eventsinkEntries[0]}; \
        return &eventsinkMap;                                                                           \
    }

// vtsParams are the class library's parameter lists (VTS_I2 ...); the handler's own types decide.
#define ON_EVENT(theClass, id, dispid, pfnHandler, vtsParams)                                           \
    {static_cast<UINT>(id), static_cast<DISPID>(dispid), &kv_event::Thunk<theClass, pfnHandler>},
#define ON_EVENT_REFLECT(theClass, dispid, pfnHandler, vtsParams)                                       \
    {static_cast<UINT>(-1), static_cast<DISPID>(dispid), &kv_event::Thunk<theClass, pfnHandler>},

// Fires an event of control pCtl: its own reflected entries first, then its parent's entries
// for its id. The arguments are in declaration order (by-reference ones as VT_BYREF). TRUE when
// a handler took it.
BOOL AfxFireControlEvent(CWnd* pCtl, DISPID dispid, VARIANT* pArgs = nullptr, int nArgs = 0);
