#include "platform/com/OleDispatchDriver.h"

#include <algorithm>
#include <cstring>

#include "platform/com/OleObjectFactory.h"

COleDispatchDriver::COleDispatchDriver(const COleDispatchDriver& dispatchSrc)
    : m_lpDispatch(dispatchSrc.m_lpDispatch), m_bAutoRelease(TRUE) {
    if (m_lpDispatch) m_lpDispatch->AddRef();
}

COleDispatchDriver& COleDispatchDriver::operator=(const COleDispatchDriver& dispatchSrc) {
    if (this != &dispatchSrc) {
        LPDISPATCH p = dispatchSrc.m_lpDispatch;
        if (p) p->AddRef();
        AttachDispatch(p, TRUE);
    }
    return *this;
}

COleDispatchDriver& COleDispatchDriver::operator=(LPDISPATCH lpDispatch) {
    AttachDispatch(lpDispatch, TRUE);
    return *this;
}

BOOL COleDispatchDriver::CreateDispatch(REFCLSID clsid, COleException* pError) {
    LPDISPATCH p = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&p));
    if (FAILED(hr)) {
        if (pError) pError->m_sc = hr;
        return FALSE;
    }
    AttachDispatch(p, TRUE);
    return TRUE;
}

BOOL COleDispatchDriver::CreateDispatch(LPCTSTR lpszProgID, COleException* pError) {
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(CString(lpszProgID).ToUtf16().c_str(), &clsid);
    if (FAILED(hr)) {
        if (pError) pError->m_sc = hr;
        return FALSE;
    }
    return CreateDispatch(clsid, pError);
}

void COleDispatchDriver::AttachDispatch(LPDISPATCH lpDispatch, BOOL bAutoRelease) {
    ReleaseDispatch();
    m_lpDispatch = lpDispatch;
    m_bAutoRelease = bAutoRelease;
}

LPDISPATCH COleDispatchDriver::DetachDispatch() {
    LPDISPATCH p = m_lpDispatch;
    m_lpDispatch = nullptr;
    return p;
}

void COleDispatchDriver::ReleaseDispatch() {
    LPDISPATCH p = m_lpDispatch;
    m_lpDispatch = nullptr;
    if (p && m_bAutoRelease) p->Release();
}

DISPID COleDispatchDriver::GetIDOfName(LPCTSTR lpszName) const {
    if (!m_lpDispatch || !lpszName) return DISPID_UNKNOWN;
    std::u16string name = CString(lpszName).ToUtf16();
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return DISPID_UNKNOWN;
    return id;
}

void COleDispatchDriver::InvokeRaw(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, VARIANT* rgArgs, UINT cArgs,
                                   VARIANT* pResult) {
    if (!m_lpDispatch) AfxThrowOleException(E_UNEXPECTED);
    std::vector<VARIANT> reversed(rgArgs, rgArgs + cArgs);
    std::reverse(reversed.begin(), reversed.end());
    DISPID putId = DISPID_PROPERTYPUT;
    DISPPARAMS dp{reversed.data(), nullptr, cArgs, 0};
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        dp.rgdispidNamedArgs = &putId;
        dp.cNamedArgs = 1;
    }
    EXCEPINFO info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    UINT argErr = 0;
    VariantInit(pResult);
    HRESULT hr = m_lpDispatch->Invoke(dwDispID, IID_NULL, LOCALE_USER_DEFAULT, wFlags, &dp,
                                      vtRet == VT_EMPTY ? nullptr : pResult, &info, &argErr);
    if (hr == DISP_E_EXCEPTION) {
        if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
        COleDispatchException e(BstrToString(info.bstrDescription), info.dwHelpContext, info.wCode);
        e.m_scError = info.scode;
        e.m_strSource = BstrToString(info.bstrSource);
        e.m_strHelpFile = BstrToString(info.bstrHelpFile);
        AfxClearExcepInfo(&info);
        VariantClear(pResult);
        throw e;
    }
    AfxClearExcepInfo(&info);
    if (FAILED(hr)) {
        VariantClear(pResult);
        AfxThrowOleException(hr);
    }
    if (vtRet != VT_EMPTY && vtRet != VT_VARIANT && pResult->vt != vtRet) {
        hr = VariantChangeType(pResult, pResult, 0, vtRet);
        if (FAILED(hr)) {
            VariantClear(pResult);
            AfxThrowOleException(hr);
        }
    }
}

VARIANT COleDispatchDriver::ArgFromInteger(VARTYPE vt, LONGLONG n) {
    VARIANT v;
    VariantInit(&v);
    switch (vt) {
        case VT_I1: v.cVal = static_cast<char>(n); break;
        case VT_UI1: v.bVal = static_cast<BYTE>(n); break;
        case VT_I2: v.iVal = static_cast<SHORT>(n); break;
        case VT_UI2: v.uiVal = static_cast<USHORT>(n); break;
        case VT_I4: v.lVal = static_cast<LONG>(n); break;
        case VT_UI4: v.ulVal = static_cast<ULONG>(n); break;
        case VT_I8: v.llVal = n; break;
        case VT_UI8: v.ullVal = static_cast<ULONGLONG>(n); break;
        case VT_ERROR: v.scode = static_cast<SCODE>(n); break;
        case VT_BOOL: v.boolVal = n ? VARIANT_TRUE : VARIANT_FALSE; break;
        case VT_R4: v.fltVal = static_cast<float>(n); break;
        case VT_R8: v.dblVal = static_cast<double>(n); break;
        case VT_DATE: v.date = static_cast<double>(n); break;
        default: AfxThrowOleException(DISP_E_TYPEMISMATCH);
    }
    v.vt = vt;
    return v;
}

VARIANT COleDispatchDriver::ArgFromReal(VARTYPE vt, double d) {
    VARIANT v;
    VariantInit(&v);
    switch (vt) {
        case VT_R4: v.fltVal = static_cast<float>(d); break;
        case VT_R8: v.dblVal = d; break;
        case VT_DATE: v.date = d; break;
        default: {
            // A real for an integer or boolean parameter: the server's conversion rules apply.
            VARIANT r;
            VariantInit(&r);
            r.vt = VT_R8;
            r.dblVal = d;
            HRESULT hr = VariantChangeType(&v, &r, 0, vt);
            if (FAILED(hr)) AfxThrowOleException(hr);
            return v;
        }
    }
    v.vt = vt;
    return v;
}

void COleDispatchDriver::StoreUntyped(VARIANT& result, VARTYPE vtRet, void* pvRet) {
    switch (vtRet) {
        case VT_UI1: *static_cast<BYTE*>(pvRet) = result.bVal; break;
        case VT_I2: *static_cast<SHORT*>(pvRet) = result.iVal; break;
        case VT_I4: *static_cast<LONG*>(pvRet) = result.lVal; break;
        case VT_R4: *static_cast<float*>(pvRet) = result.fltVal; break;
        case VT_R8: *static_cast<double*>(pvRet) = result.dblVal; break;
        case VT_DATE: *static_cast<double*>(pvRet) = result.date; break;
        case VT_CY: *static_cast<CY*>(pvRet) = result.cyVal; break;
        case VT_ERROR: *static_cast<SCODE*>(pvRet) = result.scode; break;
        case VT_BOOL: *static_cast<BOOL*>(pvRet) = result.boolVal != 0; break;
        case VT_BSTR:
            *static_cast<CString*>(pvRet) = BstrToString(result.bstrVal);
            VariantClear(&result);
            return;
        case VT_DISPATCH: *static_cast<IDispatch**>(pvRet) = result.pdispVal; break;
        case VT_UNKNOWN: *static_cast<IUnknown**>(pvRet) = result.punkVal; break;
        case VT_VARIANT: *static_cast<VARIANT*>(pvRet) = result; break;
        default: VariantClear(&result); AfxThrowOleException(E_INVALIDARG);
    }
    VariantInit(&result);  // handed over or copied
}
