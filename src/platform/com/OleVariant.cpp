/*
 * Implements a VARIANT that owns its value, with constructors and assignments for the common
 * types. Copies go through VariantCopy, and a failed copy or conversion is thrown as
 * COleException. Moves, Attach and Detach copy the bare structure and then empty the source, so
 * that a string, array or interface is freed once. Each constructor puts the structure into a
 * valid state before a later step can read or clear it.
 */
#include "platform/com/OleVariant.h"

#include "platform/com/OleException.h"

namespace {
void CheckVariantResult(HRESULT hr) {
    if (FAILED(hr)) AfxThrowOleException(hr);
}
}  // namespace

COleVariant::COleVariant(const VARIANT& varSrc) {
    // VariantCopy clears its destination first, so the type field must be valid before the call;
    // uninitialised bytes could be taken for a string to free.
    VariantInit(this);
    CheckVariantResult(VariantCopy(this, &varSrc));
}

COleVariant::COleVariant(const VARIANT* pSrc) {
    VariantInit(this);
    // A null pointer gives an empty value.
    if (pSrc) CheckVariantResult(VariantCopy(this, pSrc));
}

COleVariant::COleVariant(const COleVariant& varSrc) : VARIANT() {
    VariantInit(this);
    CheckVariantResult(VariantCopy(this, &varSrc));
}

COleVariant::COleVariant(COleVariant&& varSrc) noexcept : VARIANT(varSrc) { VariantInit(&varSrc); }

COleVariant::COleVariant(LPCTSTR lpszSrc) {
    // The assignment below clears the old value, so there has to be a valid one.
    VariantInit(this);
    *this = lpszSrc;
}

COleVariant::COleVariant(const CString& strSrc) {
    VariantInit(this);
    *this = strSrc;
}

COleVariant::COleVariant(BYTE nSrc) {
    VariantInit(this);
    vt = VT_UI1;
    bVal = nSrc;
}

COleVariant::COleVariant(short nSrc, VARTYPE vtSrc) {
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        // A nonzero number becomes VARIANT_TRUE, which is -1: an nSrc of 5 is stored as -1. A type
        // other than VT_BOOL falls through to VT_I2.
        boolVal = nSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        vt = VT_I2;
        iVal = nSrc;
    }
}

COleVariant::COleVariant(LONG lSrc, VARTYPE vtSrc) {
    VariantInit(this);
    if (vtSrc == VT_BOOL) {
        vt = VT_BOOL;
        boolVal = lSrc ? VARIANT_TRUE : VARIANT_FALSE;
    } else if (vtSrc == VT_ERROR) {
        vt = VT_ERROR;
        scode = lSrc;
    } else {
        vt = VT_I4;
        lVal = lSrc;
    }
}

COleVariant::COleVariant(float fltSrc) {
    VariantInit(this);
    vt = VT_R4;
    fltVal = fltSrc;
}

COleVariant::COleVariant(double dblSrc, VARTYPE vtSrc) {
    VariantInit(this);
    vt = vtSrc == VT_DATE ? VT_DATE : VT_R8;
    // A date is a double counted in days and shares its storage with dblVal, so one store serves
    // both types.
    dblVal = dblSrc;
}

COleVariant::COleVariant(CY cySrc) {
    VariantInit(this);
    vt = VT_CY;
    cyVal = cySrc;
}

COleVariant& COleVariant::operator=(const VARIANT& varSrc) {
    CheckVariantResult(VariantCopy(this, &varSrc));
    return *this;
}

COleVariant& COleVariant::operator=(const COleVariant& varSrc) {
    CheckVariantResult(VariantCopy(this, &varSrc));
    return *this;
}

COleVariant& COleVariant::operator=(COleVariant&& varSrc) noexcept {
    // Without this test a move onto itself would free the value and then lose it.
    if (this != &varSrc) {
        VariantClear(this);
        static_cast<VARIANT&>(*this) = varSrc;
        VariantInit(&varSrc);
    }
    return *this;
}

COleVariant& COleVariant::operator=(LPCTSTR lpszSrc) {
    // The new string is made before the old value goes, so an exception from the allocation would
    // leave the variant unchanged.
    BSTR b = AfxAllocBstr(lpszSrc);
    VariantClear(this);
    vt = VT_BSTR;
    bstrVal = b;
    return *this;
}

// GetString selects the LPCTSTR overload; assigning strSrc itself would call this operator again
// without end.
COleVariant& COleVariant::operator=(const CString& strSrc) { return *this = strSrc.GetString(); }

COleVariant& COleVariant::operator=(LONG lSrc) {
    VariantClear(this);
    vt = VT_I4;
    lVal = lSrc;
    return *this;
}

COleVariant& COleVariant::operator=(double dblSrc) {
    VariantClear(this);
    vt = VT_R8;
    dblVal = dblSrc;
    return *this;
}

void COleVariant::ChangeType(VARTYPE vartype, const VARIANT* pSrc) {
    if (!pSrc) pSrc = this;
    // Converting in place to the type already held is skipped. With another source of the same
    // type the call still runs, as the value has to be copied here.
    if (pSrc == this && vt == vartype) return;
    CheckVariantResult(VariantChangeType(this, pSrc, 0, vartype));
}

void COleVariant::Attach(VARIANT& varSrc) {
    // The old value is freed first, because the structure copy that follows would overwrite the
    // pointer to it.
    CheckVariantResult(VariantClear(this));
    static_cast<VARIANT&>(*this) = varSrc;
    VariantInit(&varSrc);
}

// Ownership passes to the caller, who has to clear the result or attach it elsewhere.
VARIANT COleVariant::Detach() {
    VARIANT v = *this;
    VariantInit(this);
    return v;
}
