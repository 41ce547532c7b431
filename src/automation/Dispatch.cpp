#include "automation/Dispatch.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/com/Bstr.h"
#include "platform/com/OleException.h"

// ---- CDispParams ---------------------------------------------------------------------------

namespace {

bool Owned(const VARIANT& v) { return v.vt == VT_BSTR || v.vt == VT_DECIMAL; }

void FreeOwned(VARIANT& v) {
    if (Owned(v)) VariantClear(&v);
}

}  // namespace

CDispParams::CDispParams() : DISPPARAMS{nullptr, nullptr, 0, 0} {}

CDispParams::CDispParams(int nCount) : CDispParams() { SetSize(nCount); }

CDispParams::~CDispParams() { SetSize(0); }

void CDispParams::SetSize(int nCount) {
    const UINT n = nCount > 0 ? static_cast<UINT>(nCount) : 0;
    if (n == 0) {
        for (UINT i = 0; i < m_nAllocated; ++i) FreeOwned(rgvarg[i]);
        delete[] rgvarg;
        rgvarg = nullptr;
        cArgs = 0;
        m_nAllocated = 0;
        return;
    }
    if (n <= m_nAllocated) {
        // Lowering keeps the storage; the entries beyond the count are freed at once.
        for (UINT i = n; i < cArgs; ++i) {
            FreeOwned(rgvarg[i]);
            VariantInit(&rgvarg[i]);
        }
        cArgs = n;
        return;
    }
    auto* p = new VARIANT[n];
    for (UINT i = 0; i < n; ++i) VariantInit(&p[i]);
    for (UINT i = 0; i < cArgs; ++i) p[i] = rgvarg[i];  // by storage position
    delete[] rgvarg;
    rgvarg = p;
    cArgs = n;
    m_nAllocated = n;
}

void CDispParams::InsertArgument(int i) {
    const UINT n = cArgs;
    const UINT index = static_cast<UINT>(std::clamp(i, 0, static_cast<int>(n)));
    SetSize(static_cast<int>(n) + 1);  // storage positions 0 to n - 1 kept, position n empty
    // The arguments before the new one sit in the storage positions above it.
    const UINT pos = n - index;
    std::memmove(static_cast<void*>(&rgvarg[pos + 1]), &rgvarg[pos], index * sizeof(VARIANT));
    VariantInit(&rgvarg[pos]);
}

int CDispParams::AppendArgument() {
    const int i = GetSize();
    InsertArgument(i);
    return i;
}

void CDispParams::RemoveArgument(int i) {
    if (i < 0 || static_cast<UINT>(i) >= cArgs) return;
    const UINT pos = cArgs - 1 - static_cast<UINT>(i);
    FreeOwned(rgvarg[pos]);
    std::memmove(static_cast<void*>(&rgvarg[pos]), &rgvarg[pos + 1], static_cast<UINT>(i) * sizeof(VARIANT));
    --cArgs;
    VariantInit(&rgvarg[cArgs]);  // the storage is kept, as a lowered count keeps it
    if (cArgs == 0) SetSize(0);
}

VARIANT& CDispParams::Prepare(int i) {
    VARIANT& v = Arg(i);
    FreeOwned(v);
    VariantInit(&v);
    return v;
}

void CDispParams::SetByte(int i, BYTE v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_UI1;
    a.bVal = v;
}
void CDispParams::SetChar(int i, char v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_I1;
    a.cVal = v;
}
void CDispParams::SetShort(int i, short v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_I2;
    a.iVal = v;
}
void CDispParams::SetUShort(int i, unsigned short v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_UI2;
    a.uiVal = v;
}
void CDispParams::SetLong(int i, long v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_I4;
    a.lVal = static_cast<LONG>(v);
}
void CDispParams::SetULong(int i, unsigned long v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_UI4;
    a.ulVal = static_cast<ULONG>(v);
}
void CDispParams::SetInt(int i, int v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_INT;
    a.intVal = v;
}
void CDispParams::SetUInt(int i, unsigned int v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_UINT;
    a.uintVal = v;
}
void CDispParams::SetFloat(int i, float v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_R4;
    a.fltVal = v;
}
void CDispParams::SetDouble(int i, double v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_R8;
    a.dblVal = v;
}
void CDispParams::SetCurrency(int i, CY v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_CY;
    a.cyVal = v;
}
void CDispParams::SetDate(int i, DATE v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_DATE;
    a.date = v;
}
void CDispParams::SetVariantBool(int i, VARIANT_BOOL v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_BOOL;
    a.boolVal = v;
}
void CDispParams::SetBool(int i, BOOL v) { SetVariantBool(i, v ? VARIANT_TRUE : VARIANT_FALSE); }
void CDispParams::SetError(int i, SCODE v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_ERROR;
    a.scode = v;
}
void CDispParams::SetMissing(int i) { SetError(i, DISP_E_PARAMNOTFOUND); }
void CDispParams::SetBstr(int i, BSTR v) {
    VARIANT& a = Prepare(i);
    a.vt = VT_BSTR;
    a.bstrVal = v;
}
void CDispParams::SetString(int i, const char* psz) {
    if (!psz) {
        SetBstr(i, nullptr);
        return;
    }
    const std::u16string text = CString(psz).ToUtf16();
    SetBstr(i, SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));  // null when it fails
}
void CDispParams::SetWideString(int i, const wchar_t* psz) {
    if (!psz) {
        SetBstr(i, nullptr);
        return;
    }
    // wchar_t holds UTF-32 here; the automation string is UTF-16.
    std::u16string text;
    for (const wchar_t* p = psz; *p; ++p) {
        char32_t c = static_cast<char32_t>(*p);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            text.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            text.push_back(c > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(c));
        }
    }
    SetBstr(i, SysAllocStringLen(text.data(), static_cast<UINT>(text.size())));
}
void CDispParams::SetDispatch(int i, IDispatch* p) {
    VARIANT& a = Prepare(i);
    a.vt = VT_DISPATCH;
    a.pdispVal = p;
}
void CDispParams::SetUnknown(int i, IUnknown* p) {
    VARIANT& a = Prepare(i);
    a.vt = VT_UNKNOWN;
    a.punkVal = p;
}
void CDispParams::SetArray(int i, SAFEARRAY* psa) {
    VARIANT& a = Prepare(i);
    a.vt = VT_ARRAY;
    a.parray = psa;
}
void CDispParams::SetVariant(int i, const VARIANT& v) {
    VARIANT& a = Prepare(i);
    std::memcpy(static_cast<void*>(&a), &v, sizeof(VARIANT));
}

void CDispParams::SetRef(int i, VARTYPE vt, void* p) {
    VARIANT& a = Prepare(i);
    a.vt = static_cast<VARTYPE>(VT_BYREF | vt);
    a.byref = p;
}
void CDispParams::SetByteRef(int i, BYTE* p) { SetRef(i, VT_UI1, p); }
void CDispParams::SetCharRef(int i, char* p) { SetRef(i, VT_I1, p); }
void CDispParams::SetShortRef(int i, short* p) { SetRef(i, VT_I2, p); }
void CDispParams::SetUShortRef(int i, unsigned short* p) { SetRef(i, VT_UI2, p); }
void CDispParams::SetLongRef(int i, LONG* p) { SetRef(i, VT_I4, p); }
void CDispParams::SetULongRef(int i, ULONG* p) { SetRef(i, VT_UI4, p); }
void CDispParams::SetIntRef(int i, int* p) { SetRef(i, VT_INT, p); }
void CDispParams::SetUIntRef(int i, unsigned int* p) { SetRef(i, VT_UINT, p); }
void CDispParams::SetFloatRef(int i, float* p) { SetRef(i, VT_R4, p); }
void CDispParams::SetDoubleRef(int i, double* p) { SetRef(i, VT_R8, p); }
void CDispParams::SetCurrencyRef(int i, CY* p) { SetRef(i, VT_CY, p); }
void CDispParams::SetDateRef(int i, DATE* p) { SetRef(i, VT_DATE, p); }
void CDispParams::SetVariantBoolRef(int i, VARIANT_BOOL* p) { SetRef(i, VT_BOOL, p); }
void CDispParams::SetErrorRef(int i, SCODE* p) { SetRef(i, VT_ERROR, p); }
void CDispParams::SetBstrRef(int i, BSTR* p) { SetRef(i, VT_BSTR, p); }
void CDispParams::SetDispatchRef(int i, IDispatch** p) { SetRef(i, VT_DISPATCH, p); }
void CDispParams::SetUnknownRef(int i, IUnknown** p) { SetRef(i, VT_UNKNOWN, p); }
void CDispParams::SetArrayRef(int i, SAFEARRAY** p) { SetRef(i, VT_ARRAY, p); }
void CDispParams::SetVariantRef(int i, VARIANT* p) { SetRef(i, VT_VARIANT, p); }
void CDispParams::SetDecimalRef(int i, DECIMAL* p) { SetRef(i, VT_DECIMAL, p); }
void CDispParams::SetVoidRef(int i, void* p) { SetRef(i, VT_VOID, p); }

// ---- CDispatch -----------------------------------------------------------------------------

CDispatch& CDispatch::operator=(const CDispatch& other) {
    if (this == &other) return *this;
    IDispatch* p = other.m_lpDispatch;
    if (p) p->AddRef();
    IDispatch* old = m_lpDispatch;
    const BOOL bRelease = m_bAutoRelease;
    m_lpDispatch = p;
    m_bAutoRelease = TRUE;
    if (old && bRelease) old->Release();
    return *this;
}

DISPID CDispatch::GetDispID(const char* lpszName) const {
    if (!m_lpDispatch) return DISPID_UNKNOWN;
    std::u16string name;
    if (lpszName) name = CString(lpszName).ToUtf16();
    LPOLESTR names[] = {lpszName ? name.data() : nullptr};
    DISPID id = DISPID_UNKNOWN;
    if (FAILED(m_lpDispatch->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id))) return DISPID_UNKNOWN;
    return id;
}

void CDispatch::PreparePropertyPut(DISPPARAMS* pParams, WORD wFlags) {
    static DISPID putId = DISPID_PROPERTYPUT;
    if (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        pParams->cNamedArgs = 1;
        pParams->rgdispidNamedArgs = &putId;
    } else {
        pParams->cNamedArgs = 0;
        pParams->rgdispidNamedArgs = nullptr;
    }
}

void CDispatch::InvokeWithParams(DISPID dispid, WORD wFlags, DISPPARAMS* pParams, VARTYPE vtResult, void* pvResult) {
    if (!m_lpDispatch || dispid == DISPID_UNKNOWN) return;
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    UINT argErr = static_cast<UINT>(-1);
    HRESULT hr = m_lpDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, wFlags, pParams,
                                      vtResult == VT_EMPTY ? nullptr : &result, &info, &argErr);
    if (FAILED(hr)) {
        VariantClear(&result);
        if (hr != DISP_E_EXCEPTION) {
            AfxClearExcepInfo(&info);
            AfxThrowOleException(hr);
        }
        if (info.pfnDeferredFillIn) info.pfnDeferredFillIn(&info);
        COleDispatchException e(BstrToString(info.bstrDescription), info.dwHelpContext, info.wCode);
        e.m_strSource = BstrToString(info.bstrSource);
        e.m_strHelpFile = BstrToString(info.bstrHelpFile);
        e.m_scError = info.scode;
        AfxClearExcepInfo(&info);
        throw e;
    }
    AfxClearExcepInfo(&info);
    if (vtResult == VT_EMPTY) return;
    if ((vtResult == VT_DISPATCH || vtResult == VT_UNKNOWN) && (result.vt == VT_EMPTY || result.vt == VT_NULL)) {
        *static_cast<IUnknown**>(pvResult) = nullptr;  // no object
        return;
    }
    if (vtResult != VT_VARIANT && result.vt != vtResult) {
        hr = VariantChangeType(&result, &result, 0, vtResult);
        if (FAILED(hr)) {
            VariantClear(&result);
            AfxThrowOleException(hr);
        }
    }
    switch (vtResult) {
        case VT_UI1: *static_cast<BYTE*>(pvResult) = result.bVal; break;
        case VT_I2: *static_cast<short*>(pvResult) = result.iVal; break;
        case VT_I4: *static_cast<long*>(pvResult) = result.lVal; break;
        case VT_R4: *static_cast<float*>(pvResult) = result.fltVal; break;
        case VT_R8: *static_cast<double*>(pvResult) = result.dblVal; break;
        case VT_DATE: *static_cast<DATE*>(pvResult) = result.date; break;
        case VT_CY: *static_cast<CY*>(pvResult) = result.cyVal; break;
        case VT_ERROR: *static_cast<SCODE*>(pvResult) = result.scode; break;
        case VT_BOOL: *static_cast<BOOL*>(pvResult) = result.boolVal ? 1 : 0; break;
        case VT_BSTR:
            *static_cast<CString*>(pvResult) = BstrToString(result.bstrVal);
            VariantClear(&result);
            break;
        case VT_DISPATCH: *static_cast<IDispatch**>(pvResult) = result.pdispVal; break;  // handed over
        case VT_UNKNOWN: *static_cast<IUnknown**>(pvResult) = result.punkVal; break;
        case VT_VARIANT: *static_cast<VARIANT*>(pvResult) = result; break;               // handed over
        default: VariantClear(&result); break;
    }
}

void CDispatch::Call(DISPID dispid, WORD wFlags, DISPPARAMS* pParams, VARTYPE vt, void* pv) {
    // A list of the caller's own, or an empty one of this call.
    DISPPARAMS empty{nullptr, nullptr, 0, 0};
    if (!pParams) pParams = &empty;
    PreparePropertyPut(pParams, wFlags);
    InvokeWithParams(dispid, wFlags, pParams, vt, pv);
}

namespace {
template <class T>
T Zero() {
    if constexpr (std::is_same_v<T, VARIANT>) {
        VARIANT v;
        VariantInit(&v);
        return v;
    } else if constexpr (std::is_same_v<T, CY>) {
        CY c;
        c.int64 = 0;
        return c;
    } else {
        return T{};
    }
}
}  // namespace

#define KV_DISPATCH_TYPED_IMPL(Suffix, T, VT)                                                            \
    T CDispatch::GetProperty##Suffix(const char* lpszName, DISPPARAMS* pParams) {                          \
        return GetProperty##Suffix(GetDispID(lpszName), pParams);                                          \
    }                                                                                                      \
    T CDispatch::GetProperty##Suffix(DISPID dispid, DISPPARAMS* pParams) {                                 \
        T value = Zero<T>();                                                                               \
        Call(dispid, DISPATCH_PROPERTYGET, pParams, VT, &value);                                           \
        return value;                                                                                      \
    }                                                                                                      \
    T CDispatch::CallMethod##Suffix(const char* lpszName, DISPPARAMS* pParams) {                           \
        return CallMethod##Suffix(GetDispID(lpszName), pParams);                                           \
    }                                                                                                      \
    T CDispatch::CallMethod##Suffix(DISPID dispid, DISPPARAMS* pParams) {                                  \
        T value = Zero<T>();                                                                               \
        Call(dispid, DISPATCH_METHOD, pParams, VT, &value);                                                \
        return value;                                                                                      \
    }
KV_DISPATCH_TYPED_IMPL(Byte, BYTE, VT_UI1)
KV_DISPATCH_TYPED_IMPL(Short, short, VT_I2)
KV_DISPATCH_TYPED_IMPL(Long, long, VT_I4)
KV_DISPATCH_TYPED_IMPL(Float, float, VT_R4)
KV_DISPATCH_TYPED_IMPL(Double, double, VT_R8)
KV_DISPATCH_TYPED_IMPL(Date, DATE, VT_DATE)
KV_DISPATCH_TYPED_IMPL(Currency, CY, VT_CY)
KV_DISPATCH_TYPED_IMPL(String, CString, VT_BSTR)
KV_DISPATCH_TYPED_IMPL(Dispatch, IDispatch*, VT_DISPATCH)
KV_DISPATCH_TYPED_IMPL(Error, SCODE, VT_ERROR)
KV_DISPATCH_TYPED_IMPL(Bool, BOOL, VT_BOOL)
KV_DISPATCH_TYPED_IMPL(Variant, VARIANT, VT_VARIANT)
KV_DISPATCH_TYPED_IMPL(Unknown, IUnknown*, VT_UNKNOWN)
#undef KV_DISPATCH_TYPED_IMPL

#define KV_DISPATCH_INTO_IMPL(T, VT)                                                                     \
    void CDispatch::GetProperty(const char* lpszName, DISPPARAMS* pParams, T* pValue) {                    \
        Call(GetDispID(lpszName), DISPATCH_PROPERTYGET, pParams, VT, pValue);                              \
    }                                                                                                      \
    void CDispatch::GetProperty(DISPID dispid, DISPPARAMS* pParams, T* pValue) {                           \
        Call(dispid, DISPATCH_PROPERTYGET, pParams, VT, pValue);                                           \
    }                                                                                                      \
    void CDispatch::CallMethod(const char* lpszName, DISPPARAMS* pParams, T* pValue) {                     \
        Call(GetDispID(lpszName), DISPATCH_METHOD, pParams, VT, pValue);                                   \
    }                                                                                                      \
    void CDispatch::CallMethod(DISPID dispid, DISPPARAMS* pParams, T* pValue) {                            \
        Call(dispid, DISPATCH_METHOD, pParams, VT, pValue);                                                \
    }
KV_DISPATCH_INTO_IMPL(BYTE, VT_UI1)
KV_DISPATCH_INTO_IMPL(short, VT_I2)
KV_DISPATCH_INTO_IMPL(long, VT_I4)
KV_DISPATCH_INTO_IMPL(float, VT_R4)
KV_DISPATCH_INTO_IMPL(double, VT_R8)
KV_DISPATCH_INTO_IMPL(CY, VT_CY)
KV_DISPATCH_INTO_IMPL(CString, VT_BSTR)
KV_DISPATCH_INTO_IMPL(IDispatch*, VT_DISPATCH)
KV_DISPATCH_INTO_IMPL(BOOL, VT_BOOL)
KV_DISPATCH_INTO_IMPL(VARIANT, VT_VARIANT)
KV_DISPATCH_INTO_IMPL(IUnknown*, VT_UNKNOWN)
#undef KV_DISPATCH_INTO_IMPL

void CDispatch::CallMethod(const char* lpszName, DISPPARAMS* pParams) {
    Call(GetDispID(lpszName), DISPATCH_METHOD, pParams, VT_EMPTY, nullptr);
}

void CDispatch::CallMethod(DISPID dispid, DISPPARAMS* pParams) {
    Call(dispid, DISPATCH_METHOD, pParams, VT_EMPTY, nullptr);
}

void CDispatch::PutProperty(const char* lpszName, DISPPARAMS* pParams) { PutProperty(GetDispID(lpszName), pParams); }

void CDispatch::PutProperty(DISPID dispid, DISPPARAMS* pParams) {
    if (!m_lpDispatch || dispid == DISPID_UNKNOWN) return;
    // A put carries its value as the last argument: without one there is nothing to put.
    if (!pParams || pParams->cArgs == 0) AfxThrowOleException(DISP_E_BADPARAMCOUNT);
    Call(dispid, DISPATCH_PROPERTYPUT, pParams, VT_EMPTY, nullptr);
}
