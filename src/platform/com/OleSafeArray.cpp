/*
 * Implements an owning array VARIANT on top of the SafeArray functions, turning failed results
 * into COleException. The object is itself the VARIANT: Create puts a new array into it, the
 * access methods work on its parray, and the destructor clears it. Attach and Detach move
 * ownership by copying the structure and emptying the side that gives the value up, so one VARIANT
 * at a time is responsible for the array.
 */
#include "platform/com/OleSafeArray.h"

#include <cstring>
#include <vector>

#include "platform/com/OleException.h"

namespace {
void CheckSafeArrayResult(HRESULT hr) {
    if (FAILED(hr)) AfxThrowOleException(hr);
}
}  // namespace

// Copies into a local first and takes it over after the type check. The destructor does not run
// when a constructor throws, so the local is cleared by hand before the throw.
COleSafeArray::COleSafeArray(const VARIANT& varSrc) {
    VariantInit(this);
    VARIANT v;
    VariantInit(&v);
    CheckSafeArrayResult(VariantCopyInd(&v, &varSrc));
    if (!(v.vt & VT_ARRAY)) {
        VariantClear(&v);
        AfxThrowOleException(DISP_E_TYPEMISMATCH);
    }
    // A plain structure copy: the array now belongs to this object, and v must not be cleared any
    // more.
    static_cast<VARIANT&>(*this) = v;
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, const DWORD* rgElements) {
    if (!rgElements || dwDims == 0) AfxThrowOleException(E_INVALIDARG);
    std::vector<SAFEARRAYBOUND> b(dwDims);
    // Sizes {3, 4} become the bounds {3, 0} and {4, 0}, that is indices 0 to 2 and 0 to 3.
    for (DWORD i = 0; i < dwDims; ++i) b[i] = {rgElements[i], 0};
    Create(vtSrc, dwDims, b.data());
}

void COleSafeArray::Create(VARTYPE vtSrc, DWORD dwDims, const SAFEARRAYBOUND* rgsabounds) {
    // Created before the old value is cleared, so a failure leaves the present array in place. A
    // null result is reported as E_OUTOFMEMORY whatever its cause.
    SAFEARRAY* psa = SafeArrayCreate(vtSrc, dwDims, rgsabounds);
    if (!psa) AfxThrowOleException(E_OUTOFMEMORY);
    Clear();
    vt = static_cast<VARTYPE>(VT_ARRAY | vtSrc);
    parray = psa;
}

void COleSafeArray::CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData, LONG nLBound) {
    SAFEARRAYBOUND b{dwElements, nLBound};
    Create(vtSrc, 1, &b);
    if (!pvSrcData || dwElements == 0) return;
    ULONG cb = parray->cbElements;
    auto* src = static_cast<const BYTE*>(pvSrcData);
    // The source is read as a packed array with the element size of the new array. With three
    // VT_I4 values and lower bound 1, indices 1, 2 and 3 take the bytes at offsets 0, 4 and 8.
    for (DWORD i = 0; i < dwElements; ++i) {
        LONG index = nLBound + static_cast<LONG>(i);
        const void* item = src + static_cast<std::size_t>(i) * cb;
        // Strings and interfaces are passed to PutElement as the pointers themselves.
        void* value = const_cast<void*>(item);
        if (vtSrc == VT_BSTR || vtSrc == VT_UNKNOWN || vtSrc == VT_DISPATCH) std::memcpy(&value, item, sizeof(void*));
        CheckSafeArrayResult(SafeArrayPutElement(parray, &index, value));
    }
}

DWORD COleSafeArray::GetDim() const { return SafeArrayGetDim(parray); }

// Bounds are inclusive: 1 to 3 gives 3 elements, and an empty array with bounds 0 to -1 gives 0.
// Other dimensions are not looked at.
DWORD COleSafeArray::GetOneDimSize() const {
    LONG lo = 0, hi = -1;
    GetLBound(1, &lo);
    GetUBound(1, &hi);
    return static_cast<DWORD>(hi - lo + 1);
}

void COleSafeArray::GetLBound(DWORD dwDim, LONG* pLBound) const { CheckSafeArrayResult(SafeArrayGetLBound(parray, dwDim, pLBound)); }
void COleSafeArray::GetUBound(DWORD dwDim, LONG* pUBound) const { CheckSafeArrayResult(SafeArrayGetUBound(parray, dwDim, pUBound)); }
DWORD COleSafeArray::GetElemSize() const { return SafeArrayGetElemsize(parray); }

void COleSafeArray::GetElement(const LONG* rgIndices, void* pvData) const {
    CheckSafeArrayResult(SafeArrayGetElement(parray, rgIndices, pvData));
}

void COleSafeArray::PutElement(const LONG* rgIndices, void* pvData) {
    CheckSafeArrayResult(SafeArrayPutElement(parray, rgIndices, pvData));
}

// Locks the array while the caller uses the raw pointer; pair it with UnaccessData, as a locked
// array cannot be resized or destroyed.
void COleSafeArray::AccessData(void** ppvData) { CheckSafeArrayResult(SafeArrayAccessData(parray, ppvData)); }
void COleSafeArray::UnaccessData() { CheckSafeArrayResult(SafeArrayUnaccessData(parray)); }

void COleSafeArray::ResizeOneDim(DWORD dwElements) {
    if (GetDim() != 1) AfxThrowOleException(E_INVALIDARG);
    // Keeps the lower bound: resizing an array that starts at 1 to 5 elements gives indices 1 to
    // 5.
    LONG lo = 0;
    GetLBound(1, &lo);
    SAFEARRAYBOUND b{dwElements, lo};
    Redim(&b);
}

void COleSafeArray::Redim(const SAFEARRAYBOUND* psaboundNew) { CheckSafeArrayResult(SafeArrayRedim(parray, psaboundNew)); }

void COleSafeArray::Attach(VARIANT& varSrc) {
    // Checked before anything changes, so a refusal leaves both sides as they were. A by-reference
    // array belongs to someone else and cannot be taken over.
    if (!(varSrc.vt & VT_ARRAY) || (varSrc.vt & VT_BYREF)) AfxThrowOleException(E_INVALIDARG);
    CheckSafeArrayResult(VariantClear(this));
    static_cast<VARIANT&>(*this) = varSrc;
    VariantInit(&varSrc);
}

// The caller must clear the returned VARIANT; this object is empty afterwards and its destructor
// frees nothing.
VARIANT COleSafeArray::Detach() {
    VARIANT v = *this;
    VariantInit(this);
    return v;
}
