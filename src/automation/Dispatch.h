// The late-bound dispatch helper: CDispParams builds the argument list of one call, CDispatch
// looks a member up by name (or takes its DISPID), invokes it as a property get, a property put
// or a method, and converts the result to the type asked for. It works on any IDispatch: an
// object of this process or a proxy of another process's object (platform/com/RemoteDispatch.h).
//
// Arguments are addressed by their index in the member's declared order (0 the first); index i
// lives in entry cArgs - 1 - i of rgvarg, the order IDispatch::Invoke expects. Setters do not
// check the index: size the list first. Strings and decimals belong to the list (freed when
// overwritten, emptied or destroyed); every other value is held as given (no AddRef, by-reference
// values point into the caller's memory, arrays are not destroyed).
//
// Failures: an unknown member name or a CDispatch without a pointer is silent (nothing is
// invoked, out-values keep theirs, returned values are 0 / empty / null). What the server refuses
// raises COleException (its HRESULT) or, for DISP_E_EXCEPTION, COleDispatchException with the
// server's code, texts, help context and status code.
#pragma once

#include "platform/com/OleDispatchDriver.h"
#include "platform/com/SafeArray.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

class CDispParams : public DISPPARAMS {
public:
    CDispParams();
    explicit CDispParams(int nCount);
    virtual ~CDispParams();
    CDispParams(const CDispParams&) = delete;
    CDispParams& operator=(const CDispParams&) = delete;

    // 0 frees the owned entries and the array; more than now makes a new array keeping the old
    // entries at their storage positions (positions added are VT_EMPTY); fewer lowers cArgs and
    // frees the owned entries beyond it.
    void SetSize(int nCount);
    int GetSize() const { return static_cast<int>(cArgs); }
    // A new VT_EMPTY argument at index i (taken into 0 to the count), for a setter to fill; the
    // arguments from i on move up one index. AppendArgument inserts at the end and gives the
    // new index.
    void InsertArgument(int i);
    int AppendArgument();
    // Removes argument i (freed when owned); the later arguments move down one index. An index
    // outside the list removes nothing.
    void RemoveArgument(int i);

    void SetByte(int i, BYTE v);
    void SetChar(int i, char v);
    void SetShort(int i, short v);
    void SetUShort(int i, unsigned short v);
    void SetLong(int i, long v);             // VT_I4: the low 32 bits
    void SetULong(int i, unsigned long v);   // VT_UI4
    void SetInt(int i, int v);
    void SetUInt(int i, unsigned int v);
    void SetFloat(int i, float v);
    void SetDouble(int i, double v);
    void SetCurrency(int i, CY v);
    void SetDate(int i, DATE v);
    void SetVariantBool(int i, VARIANT_BOOL v);  // the 16 bits unchanged
    void SetBool(int i, BOOL v);                 // -1 for any nonzero value
    void SetBool(int i, bool v) { SetBool(i, static_cast<BOOL>(v)); }
    void SetError(int i, SCODE v);
    // An omitted optional argument: VT_ERROR holding DISP_E_PARAMNOTFOUND.
    void SetMissing(int i);
    void SetBstr(int i, BSTR v);                 // taken over
    // UTF-8; null, or a string that cannot be allocated, gives a null string.
    void SetString(int i, const char* psz);
    void SetWideString(int i, const wchar_t* psz);
    void SetDispatch(int i, IDispatch* p);       // no reference taken
    void SetUnknown(int i, IUnknown* p);
    void SetArray(int i, SAFEARRAY* psa);        // VT_ARRAY, no element type added
    // A bitwise copy; the list frees it later only when it holds a string or a decimal.
    void SetVariant(int i, const VARIANT& v);

    // By reference: the pointer is stored with VT_BYREF and the value's type.
    void SetByteRef(int i, BYTE* p);
    void SetCharRef(int i, char* p);
    void SetShortRef(int i, short* p);
    void SetUShortRef(int i, unsigned short* p);
    void SetLongRef(int i, LONG* p);
    void SetULongRef(int i, ULONG* p);
    void SetIntRef(int i, int* p);
    void SetUIntRef(int i, unsigned int* p);
    void SetFloatRef(int i, float* p);
    void SetDoubleRef(int i, double* p);
    void SetCurrencyRef(int i, CY* p);
    void SetDateRef(int i, DATE* p);
    void SetVariantBoolRef(int i, VARIANT_BOOL* p);
    void SetErrorRef(int i, SCODE* p);
    void SetBstrRef(int i, BSTR* p);
    void SetDispatchRef(int i, IDispatch** p);
    void SetUnknownRef(int i, IUnknown** p);
    void SetArrayRef(int i, SAFEARRAY** p);
    void SetVariantRef(int i, VARIANT* p);
    void SetDecimalRef(int i, DECIMAL* p);
    void SetVoidRef(int i, void* p);

    // The entry of argument i.
    VARIANT& Arg(int i) { return rgvarg[cArgs - 1 - static_cast<UINT>(i)]; }

private:
    VARIANT& Prepare(int i);  // the entry, its owned value freed
    void SetRef(int i, VARTYPE vt, void* p);
    UINT m_nAllocated = 0;
};

class CDispatch : public COleDispatchDriver {
public:
    CDispatch() = default;
    // Holds p without AddRef.
    CDispatch(IDispatch* p, BOOL bAutoRelease) : COleDispatchDriver(p, bAutoRelease) {}
    CDispatch(const CDispatch& other) : COleDispatchDriver(other) {}
    // Takes the other's pointer with AddRef, releases the previous one (when auto-release was
    // on) and turns auto-release on.
    CDispatch& operator=(const CDispatch& other);
    // Takes over the caller's reference.
    using COleDispatchDriver::operator=;
    virtual ~CDispatch() = default;

    IDispatch* GetDispatch() const { return m_lpDispatch; }
    // -1 without a pointer or when the object does not know the name.
    DISPID GetDispID(const char* lpszName) const;

    // The invoke primitive. The result is stored through pvResult as the type asked for: BYTE
    // (VT_UI1), short (VT_I2), long (VT_I4), float (VT_R4), double (VT_R8, VT_DATE), CY, SCODE
    // (VT_ERROR), BOOL (VT_BOOL: 1 or 0), CString (VT_BSTR), IDispatch* / IUnknown* (the
    // reference the server gave), VARIANT (VT_VARIANT: the whole result, no coercion); nothing
    // for VT_EMPTY. Nothing happens without a pointer or for DISPID -1.
    virtual void InvokeWithParams(DISPID dispid, WORD wFlags, DISPPARAMS* pParams, VARTYPE vtResult, void* pvResult);

    // Typed helpers, by name (looked up on every call) or by DISPID; a null list means no
    // arguments. A put's value is the list's last argument.
#define KV_DISPATCH_TYPED(Suffix, T)                                                                      \
    T GetProperty##Suffix(const char* lpszName, DISPPARAMS* pParams = nullptr);                            \
    T GetProperty##Suffix(DISPID dispid, DISPPARAMS* pParams = nullptr);                                   \
    T CallMethod##Suffix(const char* lpszName, DISPPARAMS* pParams = nullptr);                             \
    T CallMethod##Suffix(DISPID dispid, DISPPARAMS* pParams = nullptr);
    KV_DISPATCH_TYPED(Byte, BYTE)
    KV_DISPATCH_TYPED(Short, short)
    KV_DISPATCH_TYPED(Long, long)
    KV_DISPATCH_TYPED(Float, float)
    KV_DISPATCH_TYPED(Double, double)
    KV_DISPATCH_TYPED(Date, DATE)
    KV_DISPATCH_TYPED(Currency, CY)
    KV_DISPATCH_TYPED(String, CString)
    KV_DISPATCH_TYPED(Dispatch, IDispatch*)
    KV_DISPATCH_TYPED(Error, SCODE)
    KV_DISPATCH_TYPED(Bool, BOOL)
    KV_DISPATCH_TYPED(Variant, VARIANT)
    KV_DISPATCH_TYPED(Unknown, IUnknown*)
#undef KV_DISPATCH_TYPED

    // Into the caller's variable (which keeps its value when nothing was invoked). DATE and
    // SCODE share their C++ types with double and BOOL: use the Date and Error forms for them.
#define KV_DISPATCH_INTO(T)                                                                               \
    void GetProperty(const char* lpszName, DISPPARAMS* pParams, T* pValue);                                \
    void GetProperty(DISPID dispid, DISPPARAMS* pParams, T* pValue);                                       \
    void CallMethod(const char* lpszName, DISPPARAMS* pParams, T* pValue);                                 \
    void CallMethod(DISPID dispid, DISPPARAMS* pParams, T* pValue);
    KV_DISPATCH_INTO(BYTE)
    KV_DISPATCH_INTO(short)
    KV_DISPATCH_INTO(long)
    KV_DISPATCH_INTO(float)
    KV_DISPATCH_INTO(double)
    KV_DISPATCH_INTO(CY)
    KV_DISPATCH_INTO(CString)
    KV_DISPATCH_INTO(IDispatch*)
    KV_DISPATCH_INTO(BOOL)
    KV_DISPATCH_INTO(VARIANT)
    KV_DISPATCH_INTO(IUnknown*)
#undef KV_DISPATCH_INTO

    void CallMethod(const char* lpszName, DISPPARAMS* pParams = nullptr);
    void CallMethod(DISPID dispid, DISPPARAMS* pParams = nullptr);
    // A put with no value at all (an empty list) is refused with DISP_E_BADPARAMCOUNT before
    // anything is sent.
    void PutProperty(const char* lpszName, DISPPARAMS* pParams);
    void PutProperty(DISPID dispid, DISPPARAMS* pParams);

    // Sets the named arguments for the flags: one DISPID_PROPERTYPUT for a put, none otherwise.
    static void PreparePropertyPut(DISPPARAMS* pParams, WORD wFlags);

private:
    void Call(DISPID dispid, WORD wFlags, DISPPARAMS* pParams, VARTYPE vt, void* pv);
};
