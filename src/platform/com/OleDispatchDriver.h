// COleDispatchDriver: the late-bound client. It holds an IDispatch (and whether to release
// it), creates objects by ProgID or class id, and calls members by DISPID with typed
// arguments and a typed result.
//
//   COleDispatchDriver app;
//   if (!app.CreateDispatch("KELVOR.SubsystemTable")) ...
//   LONG count = 0;
//   app.InvokeHelper(app.GetIDOfName("Count"), DISPATCH_PROPERTYGET, VT_I4, &count, nullptr);
//   app.InvokeHelper(app.GetIDOfName("Add"), DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, "plate");
//
// Arguments follow the VTS_ codes in source order: numbers and BOOL for the number codes, text
// (const char*, CString) or a BSTR for VTS_BSTR, IDispatch* / IUnknown* (not released),
// VARIANT* or const VARIANT& for VTS_VARIANT (passed as it is), and pointers for the by-reference
// codes. The result is converted to vtRet (unless VT_VARIANT) and stored through pvRet: into
// the pointed-to type when pvRet is typed (long, CString, COleVariant...), or, through a void*,
// as the value of vtRet itself: SHORT, LONG, float, double (R8, DATE), BOOL, CString (BSTR),
// IDispatch* / IUnknown* (handed over), VARIANT (handed over), CY, SCODE, BYTE.
// DISP_E_EXCEPTION raises COleDispatchException; any other failure COleException.
#pragma once

#include <type_traits>
#include <vector>

#include "platform/base/String.h"
#include "platform/com/OleException.h"
#include "platform/com/OleVariant.h"
#include "platform/com/Unknown.h"

class COleDispatchDriver {
public:
    COleDispatchDriver() = default;
    explicit COleDispatchDriver(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE)
        : m_lpDispatch(lpDispatch), m_bAutoRelease(bAutoRelease) {}
    // A copy holds its own reference.
    COleDispatchDriver(const COleDispatchDriver& dispatchSrc);
    COleDispatchDriver& operator=(const COleDispatchDriver& dispatchSrc);
    // Takes over the caller's reference.
    COleDispatchDriver& operator=(LPDISPATCH lpDispatch);
    virtual ~COleDispatchDriver() { ReleaseDispatch(); }

    BOOL CreateDispatch(REFCLSID clsid, COleException* pError = nullptr);
    BOOL CreateDispatch(LPCTSTR lpszProgID, COleException* pError = nullptr);
    void AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease = TRUE);
    LPDISPATCH DetachDispatch();
    void ReleaseDispatch();

    // The DISPID of a member name; DISPID_UNKNOWN when the object has none or none is held.
    DISPID GetIDOfName(LPCTSTR lpszName) const;

    template <class R, class... Args>
    void InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, R* pvRet, const char* pbParamInfo, Args&&... args);
    template <class R>
    void GetProperty(DISPID dwDispID, VARTYPE vtProp, R* pvProp) {
        InvokeHelper(dwDispID, DISPATCH_PROPERTYGET, vtProp, pvProp, nullptr);
    }
    template <class T>
    void SetProperty(DISPID dwDispID, VARTYPE vtProp, T&& value) {
        const char params[2] = {static_cast<char>(vtProp), 0};
        InvokeHelper(dwDispID, vtProp == VT_DISPATCH ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT, VT_EMPTY,
                     static_cast<void*>(nullptr), params, std::forward<T>(value));
    }

    // The call itself: rgArgs in source order (not changed or freed); the raw result is left
    // in *pResult (VT_EMPTY when vtRet is VT_EMPTY).
    void InvokeRaw(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, VARIANT* rgArgs, UINT cArgs, VARIANT* pResult);

    LPDISPATCH m_lpDispatch = nullptr;
    BOOL m_bAutoRelease = TRUE;

private:
    // One argument as a VARIANT for the given code; owned says whether it must be cleared.
    template <class T>
    static VARIANT MakeArg(unsigned char code, T&& value, bool& owned);
    template <class R>
    static void StoreResult(VARIANT& result, VARTYPE vtRet, R* pvRet);
    static void StoreUntyped(VARIANT& result, VARTYPE vtRet, void* pvRet);
    static VARIANT ArgFromInteger(VARTYPE vt, LONGLONG v);
    static VARIANT ArgFromReal(VARTYPE vt, double v);
};

template <class T>
VARIANT COleDispatchDriver::MakeArg(unsigned char code, T&& value, bool& owned) {
    using D = std::remove_cv_t<std::remove_reference_t<T>>;
    constexpr unsigned char kByRef = 0x40;
    const VARTYPE vt = code & ~kByRef;
    VARIANT v;
    VariantInit(&v);
    owned = false;
    if (code & kByRef) {
        if constexpr (std::is_pointer_v<D>) {
            v.vt = static_cast<VARTYPE>(VT_BYREF | vt);
            v.byref = const_cast<void*>(static_cast<const void*>(value));
            return v;
        }
        AfxThrowOleException(E_INVALIDARG);
    }
    if (vt == VT_VARIANT) {
        if constexpr (std::is_same_v<D, VARIANT*> || std::is_same_v<D, const VARIANT*>) {
            if (!value) AfxThrowOleException(E_INVALIDARG);
            return *value;
        } else if constexpr (std::is_base_of_v<VARIANT, D>) {
            return static_cast<const VARIANT&>(value);
        }
        AfxThrowOleException(E_INVALIDARG);
    }
    if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*> || std::is_same_v<D, CString> ||
                  (std::is_array_v<std::remove_reference_t<T>> &&
                   std::is_same_v<std::remove_cv_t<std::remove_extent_t<std::remove_reference_t<T>>>, char>)) {
        if (vt != VT_BSTR) AfxThrowOleException(DISP_E_TYPEMISMATCH);
        v.vt = VT_BSTR;
        v.bstrVal = AfxAllocBstr(CString(value));
        owned = true;
        return v;
    } else if constexpr (std::is_same_v<D, BSTR>) {
        if (vt != VT_BSTR) AfxThrowOleException(DISP_E_TYPEMISMATCH);
        v.vt = VT_BSTR;
        v.bstrVal = value;
        return v;
    } else if constexpr (std::is_pointer_v<D> && std::is_convertible_v<D, IUnknown*>) {
        if (vt == VT_DISPATCH) {
            if constexpr (std::is_convertible_v<D, IDispatch*>) {
                v.vt = VT_DISPATCH;
                v.pdispVal = value;
                return v;
            }
        } else if (vt == VT_UNKNOWN) {
            v.vt = VT_UNKNOWN;
            v.punkVal = value;
            return v;
        }
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    } else if constexpr (std::is_same_v<D, std::nullptr_t>) {
        if (vt != VT_DISPATCH && vt != VT_UNKNOWN) AfxThrowOleException(DISP_E_TYPEMISMATCH);
        v.vt = vt;
        return v;
    } else if constexpr (std::is_same_v<D, CY>) {
        if (vt != VT_CY) AfxThrowOleException(DISP_E_TYPEMISMATCH);
        v.vt = VT_CY;
        v.cyVal = value;
        return v;
    } else if constexpr (std::is_floating_point_v<D>) {
        return ArgFromReal(vt, static_cast<double>(value));
    } else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) {
        return ArgFromInteger(vt, static_cast<LONGLONG>(value));
    } else if constexpr (std::is_base_of_v<VARIANT, D> || std::is_same_v<D, VARIANT*> || std::is_same_v<D, const VARIANT*>) {
        // A VARIANT for a typed parameter: converted to the parameter's type.
        const VARIANT* src;
        if constexpr (std::is_pointer_v<D>)
            src = value;
        else
            src = &static_cast<const VARIANT&>(value);
        if (!src) AfxThrowOleException(E_INVALIDARG);
        HRESULT hr = VariantChangeType(&v, src, 0, vt);
        if (FAILED(hr)) AfxThrowOleException(hr);
        owned = true;
        return v;
    } else if constexpr (std::is_pointer_v<D>) {
        AfxThrowOleException(DISP_E_TYPEMISMATCH);  // a pointer for a by-value parameter
    } else {
        static_assert(std::is_integral_v<D>, "no automation form for this argument type");
    }
}

template <class R>
void COleDispatchDriver::StoreResult(VARIANT& result, VARTYPE vtRet, R* pvRet) {
    using D = std::remove_cv_t<R>;
    if constexpr (std::is_void_v<D>) {
        StoreUntyped(result, vtRet, pvRet);
    } else if constexpr (std::is_base_of_v<VARIANT, D>) {
        if constexpr (std::is_same_v<D, VARIANT>)
            *pvRet = result;  // handed over; the target is overwritten, not cleared first
        else
            static_cast<COleVariant*>(pvRet)->Attach(result);
        VariantInit(&result);
    } else if constexpr (std::is_same_v<D, CString>) {
        *pvRet = result.vt == VT_BSTR ? BstrToString(result.bstrVal) : CString();
        VariantClear(&result);
    } else if constexpr (std::is_same_v<D, BSTR>) {
        *pvRet = result.vt == VT_BSTR ? result.bstrVal : nullptr;
        VariantInit(&result);
    } else if constexpr (std::is_same_v<D, IDispatch*>) {
        *pvRet = result.vt == VT_DISPATCH ? result.pdispVal : nullptr;
        VariantInit(&result);
    } else if constexpr (std::is_same_v<D, IUnknown*>) {
        *pvRet = result.vt == VT_UNKNOWN ? result.punkVal : nullptr;
        VariantInit(&result);
    } else if constexpr (std::is_same_v<D, CY>) {
        *pvRet = result.cyVal;
    } else if constexpr (std::is_same_v<D, bool>) {
        *pvRet = result.vt == VT_BOOL ? result.boolVal != 0 : false;
    } else if constexpr (std::is_floating_point_v<D> || std::is_integral_v<D>) {
        VARIANT as;
        VariantInit(&as);
        HRESULT hr = VariantChangeType(&as, &result, 0, std::is_floating_point_v<D> ? VT_R8 : VT_I8);
        VariantClear(&result);
        if (FAILED(hr)) AfxThrowOleException(hr);
        if constexpr (std::is_floating_point_v<D>)
            *pvRet = static_cast<D>(as.dblVal);
        else
            *pvRet = static_cast<D>(as.llVal);
    } else {
        static_assert(std::is_void_v<D>, "no result form for this type");
    }
}

template <class R, class... Args>
void COleDispatchDriver::InvokeHelper(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, R* pvRet, const char* pbParamInfo,
                                      Args&&... args) {
    const std::size_t nCodes = pbParamInfo ? std::char_traits<char>::length(pbParamInfo) : 0;
    if (nCodes != sizeof...(Args)) AfxThrowOleException(E_INVALIDARG);
    std::vector<VARIANT> argv;
    std::vector<bool> owned;
    argv.reserve(sizeof...(Args));
    struct Cleanup {
        std::vector<VARIANT>& v;
        std::vector<bool>& o;
        ~Cleanup() {
            for (std::size_t i = 0; i < v.size(); ++i)
                if (o[i]) VariantClear(&v[i]);
        }
    } cleanup{argv, owned};
    std::size_t i = 0;
    auto add = [&](auto&& a) {
        bool own = false;
        argv.push_back(MakeArg(static_cast<unsigned char>(pbParamInfo[i++]), std::forward<decltype(a)>(a), own));
        owned.push_back(own);
    };
    (add(std::forward<Args>(args)), ...);
    (void)add;
    VARIANT result;
    VariantInit(&result);
    InvokeRaw(dwDispID, wFlags, vtRet, argv.data(), static_cast<UINT>(argv.size()), &result);
    if (vtRet == VT_EMPTY || !pvRet) {
        VariantClear(&result);
        return;
    }
    StoreResult(result, vtRet, pvRet);
}
