// COleSafeArray: a VARIANT holding a SAFEARRAY (VT_ARRAY | element type) that it owns.
// Failures throw COleException.
#pragma once

#include "platform/com/OleVariant.h"
#include "platform/com/SafeArray.h"

class COleSafeArray : public VARIANT {
public:
    COleSafeArray() { VariantInit(this); }
    ~COleSafeArray() { VariantClear(this); }
    // A copy of an array VARIANT (by-reference forms are followed); a non-array throws.
    explicit COleSafeArray(const VARIANT& varSrc);
    COleSafeArray(const COleSafeArray&) = delete;
    COleSafeArray& operator=(const COleSafeArray&) = delete;

    void Create(VARTYPE vtSrc, DWORD dwDims, const DWORD* rgElements);  // lower bounds 0
    void Create(VARTYPE vtSrc, DWORD dwDims, const SAFEARRAYBOUND* rgsabounds);
    // One dimension of dwElements from nLBound; pvSrcData, when given, holds dwElements
    // values of the element type and is copied in.
    void CreateOneDim(VARTYPE vtSrc, DWORD dwElements, const void* pvSrcData = nullptr, LONG nLBound = 0);

    DWORD GetDim() const;
    DWORD GetOneDimSize() const;
    void GetLBound(DWORD dwDim, LONG* pLBound) const;
    void GetUBound(DWORD dwDim, LONG* pUBound) const;
    DWORD GetElemSize() const;
    void GetElement(const LONG* rgIndices, void* pvData) const;
    void PutElement(const LONG* rgIndices, void* pvData);
    void AccessData(void** ppvData);
    void UnaccessData();
    void ResizeOneDim(DWORD dwElements);
    void Redim(const SAFEARRAYBOUND* psaboundNew);

    void Clear() { VariantClear(this); }
    void Attach(VARIANT& varSrc);
    VARIANT Detach();
    SAFEARRAY* GetArray() const { return parray; }
    operator VARIANT*() { return this; }
    operator const VARIANT*() const { return this; }
};
