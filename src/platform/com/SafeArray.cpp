/*
 * Keeps automation arrays in two heap blocks: one with a hidden type prefix, the descriptor and
 * its bounds, the other with the element data. Creation fills both. Indexed reads and writes find
 * their slot through SafeArrayPtrOfIndex, while copying and freeing walk the elements in memory
 * order. The element type in the prefix decides how a slot is copied or released. A lock count in
 * the descriptor makes destroying and resizing fail until each lock has been undone.
 */
#include "platform/com/SafeArray.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "platform/com/Unknown.h"

namespace {

// The element type lives in a prefix just before the descriptor.
struct Prefix {
    VARTYPE vt;
    // Pads the prefix to 16 bytes, so the descriptor behind it keeps the 16-byte alignment of the
    // block.
    BYTE pad[14];
};
static_assert(sizeof(Prefix) == 16);

// Works just for descriptors made by SafeArrayCreate. With a SAFEARRAY built any other way this
// would read memory in front of it.
Prefix* PrefixOf(SAFEARRAY* psa) { return reinterpret_cast<Prefix*>(reinterpret_cast<BYTE*>(psa) - sizeof(Prefix)); }
// The bounds in stored order, last dimension first. With three dimensions, index 0 here is the
// third one, while BoundOf(psa, 0) picks entry 2, the first.
SAFEARRAYBOUND* Bounds(SAFEARRAY* psa) { return psa->rgsabound; }
// Bound of dimension d counted from 0 = first dimension.
SAFEARRAYBOUND& BoundOf(SAFEARRAY* psa, UINT d) { return Bounds(psa)[psa->cDims - 1 - d]; }

// Size of one slot in bytes. The result 0 also means that arrays cannot hold the type, and
// SafeArrayCreate relies on that to refuse it.
ULONG ElementSize(VARTYPE vt) {
    switch (vt) {
        case VT_I1: case VT_UI1: return 1;
        case VT_I2: case VT_UI2: case VT_BOOL: return 2;
        case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_R4: case VT_ERROR: return 4;
        case VT_I8: case VT_UI8: case VT_R8: case VT_CY: case VT_DATE: return 8;
        case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN: return sizeof(void*);
        case VT_VARIANT: return sizeof(VARIANT);
        case VT_DECIMAL: return sizeof(DECIMAL);
        default: return 0;
    }
}

// These flags describe the array to callers. Copying and freeing in this code go by the type in
// the prefix, so a new owning type needs a case in FreeElements and CopyIn as well.
USHORT FeaturesOf(VARTYPE vt) {
    USHORT f = FADF_HAVEVARTYPE;
    if (vt == VT_BSTR) f |= FADF_BSTR;
    if (vt == VT_UNKNOWN) f |= FADF_UNKNOWN;
    if (vt == VT_DISPATCH) f |= FADF_DISPATCH;
    if (vt == VT_VARIANT) f |= FADF_VARIANT;
    return f;
}

// Total number of elements; false when it overflows what can be allocated.
bool ElementCount(SAFEARRAY* psa, std::size_t& n) {
    n = 1;
    for (UINT d = 0; d < psa->cDims; ++d) {
        std::size_t c = Bounds(psa)[d].cElements;
        // Tested by division before multiplying, because the product itself could wrap. The check
        // for zero avoids dividing by an empty dimension, which simply makes the total 0.
        if (c != 0 && n > std::numeric_limits<std::size_t>::max() / c) return false;
        n *= c;
    }
    // Holds the data to half the address range, so byte offsets within it still fit a signed
    // pointer difference.
    if (psa->cbElements && n > (std::numeric_limits<std::size_t>::max() / 2) / psa->cbElements) return false;
    return true;
}

VARTYPE VtOf(SAFEARRAY* psa) { return PrefixOf(psa)->vt; }

// Releases what the slots from first up to, but not including, last own. String and interface
// slots are nulled and VARIANTs cleared, so a later pass over them releases nothing twice. Other
// types own nothing.
void FreeElements(SAFEARRAY* psa, std::size_t first, std::size_t last) {
    if (!psa->pvData) return;
    VARTYPE vt = VtOf(psa);
    auto* base = static_cast<BYTE*>(psa->pvData);
    for (std::size_t i = first; i < last; ++i) {
        void* p = base + i * psa->cbElements;
        if (vt == VT_BSTR) {
            BSTR* pb = static_cast<BSTR*>(p);
            SysFreeString(*pb);
            *pb = nullptr;
        } else if (vt == VT_UNKNOWN || vt == VT_DISPATCH) {
            IUnknown** pp = static_cast<IUnknown**>(p);
            if (*pp) (*pp)->Release();
            *pp = nullptr;
        } else if (vt == VT_VARIANT) {
            VariantClear(static_cast<VARIANT*>(p));
        }
    }
}

// Copies one element value into a slot that holds nothing owned.
HRESULT CopyIn(VARTYPE vt, ULONG cb, void* slot, const void* pv) {
    switch (vt) {
        case VT_BSTR: {
            // For strings and interfaces pv is the value itself; for the other types it is the
            // address of the value.
            BSTR src = static_cast<BSTR>(const_cast<void*>(pv));
            BSTR b = nullptr;
            if (src) {
                // Copied by length rather than up to a terminator, so a string with embedded zero
                // characters survives whole.
                b = SysAllocStringLen(src, SysStringLen(src));
                if (!b) return E_OUTOFMEMORY;
            }
            *static_cast<BSTR*>(slot) = b;
            return S_OK;
        }
        case VT_UNKNOWN:
        case VT_DISPATCH: {
            IUnknown* p = static_cast<IUnknown*>(const_cast<void*>(pv));
            if (vt == VT_DISPATCH) p = static_cast<IDispatch*>(const_cast<void*>(pv));
            if (p) p->AddRef();
            *static_cast<IUnknown**>(slot) = p;
            return S_OK;
        }
        case VT_VARIANT: {
            auto* dst = static_cast<VARIANT*>(slot);
            // VariantCopy clears its destination first, and the slot may be raw memory, so it must
            // be made a valid empty VARIANT before.
            VariantInit(dst);
            return VariantCopy(dst, static_cast<const VARIANT*>(pv));
        }
        default:
            std::memcpy(slot, pv, cb);
            return S_OK;
    }
}

}  // namespace

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, const SAFEARRAYBOUND* rgsabound) {
    ULONG cb = ElementSize(vt);
    // cDims is stored in a USHORT; more than 0xFFFF would be cut off silently.
    if (cb == 0 || cDims == 0 || cDims > 0xFFFF || !rgsabound) return nullptr;
    // SAFEARRAY already contains one bound, so only cDims - 1 more are added: a three-dimensional
    // array needs two extra.
    std::size_t headerSize = sizeof(Prefix) + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
    auto* block = static_cast<BYTE*>(std::calloc(1, headerSize));
    if (!block) return nullptr;
    reinterpret_cast<Prefix*>(block)->vt = vt;
    auto* psa = reinterpret_cast<SAFEARRAY*>(block + sizeof(Prefix));
    psa->cDims = static_cast<USHORT>(cDims);
    psa->fFeatures = FeaturesOf(vt);
    psa->cbElements = cb;
    // BoundOf reverses the order: bounds passed as {A, B} are stored with B in entry 0 and A in
    // entry 1.
    for (UINT d = 0; d < cDims; ++d) BoundOf(psa, d) = rgsabound[d];
    std::size_t n = 0;
    if (!ElementCount(psa, n)) {
        std::free(block);
        return nullptr;
    }
    // An array with no elements keeps pvData null, which the other functions take as nothing to
    // free.
    if (n) {
        psa->pvData = std::calloc(n, cb);
        if (!psa->pvData) {
            std::free(block);
            return nullptr;
        }
    }
    return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
    SAFEARRAYBOUND b{cElements, lLbound};
    return SafeArrayCreate(vt, 1, &b);
}

// The descriptor and its bounds survive. SafeArrayDestroy may still follow, since FreeElements
// stops at once on null data.
HRESULT SafeArrayDestroyData(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
    std::size_t n = 0;
    ElementCount(psa, n);
    FreeElements(psa, 0, n);
    std::free(psa->pvData);
    psa->pvData = nullptr;
    return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
    // Null counts as success here, unlike in SafeArrayDestroyData, so clearing a VARIANT with a
    // null array works.
    if (!psa) return S_OK;
    HRESULT hr = SafeArrayDestroyData(psa);
    if (FAILED(hr)) return hr;
    // The allocation starts at the prefix, so that is the address to free, not psa.
    std::free(PrefixOf(psa));
    return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
    if (!psa || !plLbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
    *plLbound = BoundOf(psa, nDim - 1).lLbound;
    return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
    if (!psa || !plUbound) return E_INVALIDARG;
    if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
    // Summed in 64 bits. Lower bound 1 with 5 elements gives 5; an empty dimension gives one less
    // than its lower bound, so 1 with 0 elements gives 0.
    const SAFEARRAYBOUND& b = BoundOf(psa, nDim - 1);
    *plUbound = static_cast<LONG>(static_cast<LONGLONG>(b.lLbound) + b.cElements - 1);
    return S_OK;
}

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
    if (!psa || !pvt) return E_INVALIDARG;
    if (!(psa->fFeatures & FADF_HAVEVARTYPE)) return E_INVALIDARG;
    *pvt = VtOf(psa);
    return S_OK;
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    // Locks nest up to this many, and each one needs its own SafeArrayUnlock before the array can
    // be resized or destroyed.
    if (psa->cLocks == 0xFFFF) return E_UNEXPECTED;
    ++psa->cLocks;
    return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
    if (!psa) return E_INVALIDARG;
    // Without this check the count would wrap to a huge value and the array could not be destroyed
    // any more.
    if (psa->cLocks == 0) return E_UNEXPECTED;
    --psa->cLocks;
    return S_OK;
}

// Leaves the array locked until SafeArrayUnaccessData. For an empty array the call succeeds and
// hands out a null pointer.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
    if (!psa || !ppvData) return E_INVALIDARG;
    HRESULT hr = SafeArrayLock(psa);
    if (FAILED(hr)) return hr;
    *ppvData = psa->pvData;
    return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, const LONG* rgIndices, void** ppvData) {
    if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
    // The stride grows by the size of each dimension passed. With bounds 1..3 and 0..1, the
    // indices (2, 1) give 1 * 1 + 1 * 3 = 4, the fifth element.
    std::size_t offset = 0, stride = 1;
    for (UINT d = 0; d < psa->cDims; ++d) {
        const SAFEARRAYBOUND& b = BoundOf(psa, d);
        // Widened first, because an index minus a negative lower bound can exceed a LONG. A
        // dimension with no elements rejects every index.
        LONGLONG i = static_cast<LONGLONG>(rgIndices[d]) - b.lLbound;
        if (i < 0 || i >= static_cast<LONGLONG>(b.cElements)) return DISP_E_BADINDEX;
        offset += static_cast<std::size_t>(i) * stride;
        stride *= b.cElements;
    }
    *ppvData = static_cast<BYTE*>(psa->pvData) + offset * psa->cbElements;
    return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
    if (!pv) return E_INVALIDARG;
    void* slot = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &slot);
    if (FAILED(hr)) return hr;
    VARTYPE vt = VtOf(psa);
    switch (vt) {
        // A string or interface result overwrites pv without freeing what was there, whereas a
        // VARIANT result goes through VariantCopy, which clears the old content.
        case VT_BSTR: {
            BSTR src = *static_cast<BSTR*>(slot);
            BSTR b = nullptr;
            if (src && !(b = SysAllocStringLen(src, SysStringLen(src)))) return E_OUTOFMEMORY;
            *static_cast<BSTR*>(pv) = b;
            return S_OK;
        }
        case VT_UNKNOWN:
        case VT_DISPATCH: {
            IUnknown* p = *static_cast<IUnknown**>(slot);
            if (p) p->AddRef();
            *static_cast<IUnknown**>(pv) = p;
            return S_OK;
        }
        case VT_VARIANT:
            return VariantCopy(static_cast<VARIANT*>(pv), static_cast<VARIANT*>(slot));
        default:
            std::memcpy(pv, slot, psa->cbElements);
            return S_OK;
    }
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, const LONG* rgIndices, void* pv) {
    void* slot = nullptr;
    HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &slot);
    if (FAILED(hr)) return hr;
    VARTYPE vt = VtOf(psa);
    // A null pv is a legal null string or null interface; for other types there would be nothing
    // to read.
    if (!pv && vt != VT_BSTR && vt != VT_UNKNOWN && vt != VT_DISPATCH) return E_INVALIDARG;
    // Build the copy first so that a failure leaves the old element in place.
    alignas(16) BYTE tmp[sizeof(VARIANT)];
    hr = CopyIn(vt, psa->cbElements, tmp, pv);
    if (FAILED(hr)) return hr;
    auto* base = static_cast<BYTE*>(psa->pvData);
    // FreeElements counts in elements, so the slot address is turned back into a flat index: 32
    // bytes in with 8-byte elements is index 4.
    std::size_t index = static_cast<std::size_t>(static_cast<BYTE*>(slot) - base) / psa->cbElements;
    FreeElements(psa, index, index + 1);
    // Moves ownership from tmp into the slot, so tmp must not be released afterwards.
    std::memcpy(slot, tmp, psa->cbElements);
    return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
    if (!ppsaOut) return E_INVALIDARG;
    *ppsaOut = nullptr;
    if (!psa) return S_OK;
    VARTYPE vt = VtOf(psa);
    std::vector<SAFEARRAYBOUND> bounds(psa->cDims);
    // Read first to last, the order SafeArrayCreate expects. The copy starts unlocked, with
    // feature flags derived from its type.
    for (UINT d = 0; d < psa->cDims; ++d) bounds[d] = BoundOf(psa, d);
    SAFEARRAY* out = SafeArrayCreate(vt, psa->cDims, bounds.data());
    if (!out) return E_OUTOFMEMORY;
    std::size_t n = 0;
    ElementCount(psa, n);
    auto* src = static_cast<BYTE*>(psa->pvData);
    auto* dst = static_cast<BYTE*>(out->pvData);
    for (std::size_t i = 0; i < n; ++i) {
        void* from = src + i * psa->cbElements;
        const void* value = from;
        // CopyIn wants the string or pointer itself for these types, so it is loaded from the slot
        // first.
        if (vt == VT_BSTR || vt == VT_UNKNOWN || vt == VT_DISPATCH) value = *static_cast<void**>(from);
        HRESULT hr = CopyIn(vt, psa->cbElements, dst + i * psa->cbElements, value);
        if (FAILED(hr)) {
            // Slots not reached yet are still zero, so this releases just the copies already made.
            SafeArrayDestroy(out);
            return hr;
        }
    }
    *ppsaOut = out;
    return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, const SAFEARRAYBOUND* psaboundNew) {
    if (!psa || !psaboundNew) return E_INVALIDARG;
    if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
    if (psa->fFeatures & FADF_FIXEDSIZE) return E_INVALIDARG;
    std::size_t oldN = 0;
    ElementCount(psa, oldN);
    // Entry 0 is the slowest-varying dimension, so a change adds or drops elements at the end of
    // the data and moves none. Going from 3 x 4 to 3 x 2 drops elements 6 to 11.
    SAFEARRAYBOUND& last = Bounds(psa)[0];
    SAFEARRAYBOUND saved = last;
    last = *psaboundNew;
    std::size_t newN = 0;
    if (!ElementCount(psa, newN)) {
        last = saved;
        return E_OUTOFMEMORY;
    }
    if (newN < oldN) {
        last = saved;
        // Must come before the block shrinks, or the strings and references in the cut part would
        // be lost.
        FreeElements(psa, newN, oldN);
        last = *psaboundNew;
    }
    if (newN == 0) {
        std::free(psa->pvData);
        psa->pvData = nullptr;
        return S_OK;
    }
    // With null data realloc allocates a new block, so an empty array can grow.
    void* p = std::realloc(psa->pvData, newN * psa->cbElements);
    if (!p) {
        // A failed realloc leaves the old block in place, so the old bound still matches it.
        last = saved;
        return E_OUTOFMEMORY;
    }
    psa->pvData = p;
    // realloc does not clear the added part. Left as it is, stray bytes there would later be freed
    // as strings or pointers.
    if (newN > oldN) std::memset(static_cast<BYTE*>(p) + oldN * psa->cbElements, 0, (newN - oldN) * psa->cbElements);
    return S_OK;
}
