// COleVariant: a VARIANT that owns its value (cleared on destruction, deep-copied on copy).
// Failures of conversions and copies throw COleException.
#pragma once

#include "platform/base/String.h"
#include "platform/com/Variant.h"

class COleVariant : public VARIANT {
public:
    COleVariant() { VariantInit(this); }
    ~COleVariant() { VariantClear(this); }
    COleVariant(const VARIANT& varSrc);
    COleVariant(const VARIANT* pSrc);
    COleVariant(const COleVariant& varSrc);
    COleVariant(COleVariant&& varSrc) noexcept;
    // Text becomes a BSTR.
    COleVariant(LPCTSTR lpszSrc);
    COleVariant(const CString& strSrc);
    COleVariant(BYTE nSrc);
    // vtSrc: VT_I2 or VT_BOOL.
    COleVariant(short nSrc, VARTYPE vtSrc = VT_I2);
    // vtSrc: VT_I4, VT_ERROR or VT_BOOL.
    COleVariant(LONG lSrc, VARTYPE vtSrc = VT_I4);
    COleVariant(float fltSrc);
    // vtSrc: VT_R8 or VT_DATE.
    COleVariant(double dblSrc, VARTYPE vtSrc = VT_R8);
    COleVariant(CY cySrc);

    COleVariant& operator=(const VARIANT& varSrc);
    COleVariant& operator=(const COleVariant& varSrc);
    COleVariant& operator=(COleVariant&& varSrc) noexcept;
    COleVariant& operator=(LPCTSTR lpszSrc);
    COleVariant& operator=(const CString& strSrc);
    COleVariant& operator=(LONG lSrc);
    COleVariant& operator=(double dblSrc);

    void Clear() { VariantClear(this); }
    // Converts in place, or converts pSrc into this; throws COleException on failure.
    void ChangeType(VARTYPE vartype, const VARIANT* pSrc = nullptr);
    // Takes over varSrc's value, leaving varSrc empty.
    void Attach(VARIANT& varSrc);
    // Hands the value over to the caller, leaving this empty.
    VARIANT Detach();

    operator VARIANT*() { return this; }
    operator const VARIANT*() const { return this; }
};
