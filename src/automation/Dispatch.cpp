#include "automation/Dispatch.h"

#include "platform/com/Bstr.h"
#include "platform/com/OleException.h"
#include "platform/com/Variant.h"

CDispParams::~CDispParams() { SetSize(0); }

void CDispParams::SetSize(int n) {
    for (VARIANT& v : m_args)
        VariantClear(&v);
    m_args.assign(static_cast<std::size_t>(n > 0 ? n : 0), VARIANT{});
    for (VARIANT& v : m_args)
        VariantInit(&v);
}

void CDispParams::SetLong(int i, long nValue) {
    if (i < 0 || i >= GetSize())
        return;
    VARIANT& v = m_args[static_cast<std::size_t>(i)];
    VariantClear(&v);
    v.vt = VT_I4;
    v.lVal = static_cast<LONG>(nValue);
}

void CDispParams::SetString(int i, LPCTSTR lpszText) {
    if (i < 0 || i >= GetSize())
        return;
    VARIANT& v = m_args[static_cast<std::size_t>(i)];
    VariantClear(&v);
    v.vt = VT_BSTR;
    v.bstrVal = AfxAllocBstr(lpszText ? lpszText : "");
}

VARIANT CDispatch::Invoke(LPCTSTR lpszName, WORD wFlags, VARTYPE vtRet, CDispParams* pParams) {
    if (!m_lpDispatch)
        AfxThrowOleException(E_UNEXPECTED);
    const DISPID id = GetIDOfName(lpszName);
    if (id == DISPID_UNKNOWN)
        AfxThrowOleException(DISP_E_UNKNOWNNAME);
    VARIANT result;
    InvokeRaw(id, wFlags, vtRet, pParams ? pParams->GetArgs() : nullptr,
              pParams ? static_cast<UINT>(pParams->GetSize()) : 0u, &result);
    return result;
}

long CDispatch::GetPropertyLong(LPCTSTR lpszName, CDispParams* pParams) {
    VARIANT v = Invoke(lpszName, DISPATCH_PROPERTYGET, VT_I4, pParams);
    const long n = v.lVal;
    VariantClear(&v);
    return n;
}

IDispatch* CDispatch::GetPropertyDispatch(LPCTSTR lpszName, CDispParams* pParams) {
    VARIANT v = Invoke(lpszName, DISPATCH_PROPERTYGET, VT_VARIANT, pParams);
    if (v.vt == VT_EMPTY || v.vt == VT_NULL)
        return nullptr;
    if (v.vt != VT_DISPATCH) {
        const HRESULT hr = VariantChangeType(&v, &v, 0, VT_DISPATCH);
        if (FAILED(hr)) {
            VariantClear(&v);
            AfxThrowOleException(hr);
        }
    }
    return v.pdispVal;  // the result's reference goes to the caller
}

long CDispatch::CallMethodLong(LPCTSTR lpszName, CDispParams* pParams) {
    VARIANT v = Invoke(lpszName, DISPATCH_METHOD, VT_I4, pParams);
    const long n = v.lVal;
    VariantClear(&v);
    return n;
}

void CDispatch::CallMethod(LPCTSTR lpszName, CDispParams* pParams) {
    VARIANT v = Invoke(lpszName, DISPATCH_METHOD, VT_EMPTY, pParams);
    VariantClear(&v);
}
