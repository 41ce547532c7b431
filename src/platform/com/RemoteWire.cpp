/*
 * Turns automation values into little-endian bytes and back, for the frames exchanged with a
 * server. CWireWriter appends to one buffer, which Frame then copies out behind a length;
 * CWireReader moves a single position forward through received bytes. Both halves must agree field
 * by field, since only variants and arrays of variants carry type words and nothing else in the
 * stream names what follows. A variant is its type word and then its value, with arrays and nested
 * variants handled by recursion that counts its depth. Objects cross as 32-bit handles that the
 * m_handles callback of each side translates. Whatever cannot be written or read raises
 * CWireError.
 */
#include "platform/com/RemoteWire.h"

#include <cstdint>
#include <cstring>

#include "platform/com/Bstr.h"

namespace kvremote {

namespace {

// Bytes one element of the type takes at least on the wire: bounds the element count of an
// array before it is allocated.
std::size_t MinWireSize(VARTYPE vt) {
    // The sizes follow what the writer emits: a DECIMAL is 1 + 1 + 4 + 8 = 14 bytes, a VARIANT at
    // least its 2-byte type word (VT_EMPTY has nothing after it). The default of 4 covers the
    // 32-bit numbers, the length of a BSTR and the handle of an object.
    switch (vt) {
        case VT_I1: case VT_UI1: return 1;
        case VT_I2: case VT_UI2: case VT_BOOL: case VT_VARIANT: return 2;
        case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY: return 8;
        case VT_DECIMAL: return 14;
        default: return 4;
    }
}

// Keeps the array's data locked for the scope. When the constructor throws, the destructor does
// not run, so a failed access is not undone a second time.
struct ArrayAccess {
    SAFEARRAY* psa;
    void* pData = nullptr;
    explicit ArrayAccess(SAFEARRAY* p) : psa(p) {
        if (FAILED(SafeArrayAccessData(psa, &pData))) throw CWireError("array cannot be accessed");
    }
    ~ArrayAccess() { SafeArrayUnaccessData(psa); }
};

}  // namespace

// VT_EMPTY and VT_NULL are not listed because they have no value; both VariantAt methods deal with
// them first. VT_VARIANT is listed for array elements, though as the plain type of a variant it is
// refused separately.
bool IsWireType(VARTYPE vt) {
    switch (vt) {
        case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_BOOL: case VT_I4: case VT_UI4:
        case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4: case VT_I8: case VT_UI8: case VT_R8:
        case VT_DATE: case VT_CY: case VT_DECIMAL: case VT_BSTR: case VT_DISPATCH: case VT_UNKNOWN:
        case VT_VARIANT:
            return true;
        default:
            return false;
    }
}

// ---- writing ----------------------------------------------------------------------------------

void CWireWriter::U16(std::uint16_t v) {
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
}

void CWireWriter::U32(std::uint32_t v) {
    U16(static_cast<std::uint16_t>(v));
    U16(static_cast<std::uint16_t>(v >> 16));
}

void CWireWriter::U64(std::uint64_t v) {
    U32(static_cast<std::uint32_t>(v));
    U32(static_cast<std::uint32_t>(v >> 32));
}

void CWireWriter::Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    m_buf.insert(m_buf.end(), b, b + n);
}

void CWireWriter::String(const std::string& s) {
    U32(static_cast<std::uint32_t>(s.size()));
    Bytes(s.data(), s.size());
}

// The length counts bytes, not characters, and 0xFFFFFFFF marks a null BSTR, so null and empty
// (length 0) stay distinct. "ab" becomes the length 4, then 61 00 62 00.
void CWireWriter::Bstr(BSTR b) {
    if (!b) {
        U32(0xFFFFFFFFu);
        return;
    }
    const UINT n = SysStringLen(b);
    U32(n * 2);
    for (UINT i = 0; i < n; ++i) U16(static_cast<std::uint16_t>(b[i]));
}

void CWireWriter::Variant(const VARIANT& v) { VariantAt(v, 0); }

void CWireWriter::VariantAt(const VARIANT& v, int nDepth) {
    // An array of variants adds two levels for each nesting: the variant at 0, its array at 1, the
    // elements at 2. The reader counts the same way, so the limit falls at the same place on both
    // sides.
    if (nDepth > kMaxDepth) throw CWireError("values nest too deep");
    const VARTYPE vt = v.vt;
    U16(vt);
    const VARTYPE base = vt & VT_TYPEMASK;
    if (vt == VT_EMPTY || vt == VT_NULL) return;
    // The type word already written keeps VT_BYREF, but what follows is the value pointed to,
    // never an address. A by-reference VT_I4 holding 7 goes out as 03 40 07 00 00 00. A
    // by-reference VARIANT is followed by a whole variant with a type word of its own.
    if (vt & VT_BYREF) {
        if (!v.byref) throw CWireError("null by-reference value");
        if (vt & VT_ARRAY) {
            Array(*v.pparray, base, nDepth + 1);
        } else if (base == VT_VARIANT) {
            VariantAt(*v.pvarVal, nDepth + 1);
        } else {
            if (!IsWireType(base)) throw CWireError("type cannot travel");
            Value(base, v.byref, nDepth);
        }
        return;
    }
    if (vt & VT_ARRAY) {
        Array(v.parray, base, nDepth + 1);
        return;
    }
    // Any flag left at this point, such as VT_VECTOR, is refused, as is a VARIANT held by value.
    if (vt & ~VT_TYPEMASK || base == VT_VARIANT || !IsWireType(base)) throw CWireError("type cannot travel");
    Value(base, base == VT_DECIMAL ? static_cast<const void*>(&v.decVal) : static_cast<const void*>(&v.llVal), nDepth);
}

// Writes the bare value without a type word; p points at the value itself, inside a variant, an
// array or a by-reference target. Numbers are copied as bits, so VT_R4 and VT_R8 keep their exact
// pattern.
void CWireWriter::Value(VARTYPE vt, const void* p, int nDepth) {
    switch (vt) {
        case VT_I1: case VT_UI1: U8(*static_cast<const std::uint8_t*>(p)); break;
        case VT_I2: case VT_UI2: case VT_BOOL: {
            std::uint16_t x;
            std::memcpy(&x, p, 2);
            U16(x);
            break;
        }
        case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4: {
            std::uint32_t x;
            std::memcpy(&x, p, 4);
            U32(x);
            break;
        }
        case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY: {
            std::uint64_t x;
            std::memcpy(&x, p, 8);
            U64(x);
            break;
        }
        case VT_DECIMAL: {
            const auto* d = static_cast<const DECIMAL*>(p);
            U8(d->scale);
            U8(d->sign);
            U32(d->Hi32);
            U64(d->Lo64);
            break;
        }
        case VT_BSTR: Bstr(*static_cast<BSTR const*>(p)); break;
        case VT_DISPATCH:
        case VT_UNKNOWN: {
            IUnknown* pUnk = *static_cast<IUnknown* const*>(p);
            if (vt == VT_DISPATCH) pUnk = *static_cast<IDispatch* const*>(p);
            // Handle 0 is reserved for a null pointer and needs no callback, so null objects can
            // be written even where m_handles is not set.
            if (!pUnk) {
                U32(0);
            } else {
                if (!m_handles) throw CWireError("objects cannot travel here");
                U32(m_handles(pUnk, vt == VT_DISPATCH));
            }
            break;
        }
        case VT_VARIANT: VariantAt(*static_cast<const VARIANT*>(p), nDepth + 1); break;
        default: throw CWireError("type cannot travel");
    }
}

// Layout: the number of dimensions, then element count and lower bound for each, then the elements
// in storage order without type words. A dimension from 1 to 3 is written as count 3, bound 1.
// Zero dimensions stand for a null array.
void CWireWriter::Array(SAFEARRAY* psa, VARTYPE vtElem, int nDepth) {
    if (nDepth > kMaxDepth) throw CWireError("values nest too deep");
    if (!psa) {
        U16(0);  // a null array
        return;
    }
    VARTYPE vtArray = VT_EMPTY;
    if (FAILED(SafeArrayGetVartype(psa, &vtArray)) || vtArray != vtElem || !IsWireType(vtElem))
        throw CWireError("array element type cannot travel");
    const UINT nDims = SafeArrayGetDim(psa);
    U16(static_cast<std::uint16_t>(nDims));
    std::uint64_t nCount = 1;
    for (UINT d = 1; d <= nDims; ++d) {
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(psa, d, &lo);
        SafeArrayGetUBound(psa, d, &hi);
        // Computed in 64 bits because hi - lo can exceed a LONG. An empty dimension has hi = lo -
        // 1 and gives 0.
        const std::uint32_t n = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo + 1);
        U32(n);
        I32(lo);
        nCount *= n;
    }
    ArrayAccess access(psa);
    const auto* base = static_cast<const std::uint8_t*>(access.pData);
    const UINT cb = SafeArrayGetElemsize(psa);
    for (std::uint64_t i = 0; i < nCount; ++i) Value(vtElem, base + i * cb, nDepth);
}

// The leading length does not count its own 4 bytes: a 5-byte payload gives 05 00 00 00 and a
// vector of 9 bytes.
std::vector<std::uint8_t> CWireWriter::Frame() const {
    std::vector<std::uint8_t> out;
    out.reserve(4 + m_buf.size());
    const auto n = static_cast<std::uint32_t>(m_buf.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    out.insert(out.end(), m_buf.begin(), m_buf.end());
    return out;
}

// ---- reading ----------------------------------------------------------------------------------

const std::uint8_t* CWireReader::Take(std::size_t n) {
    if (Left() < n) throw CWireError("frame ends early");
    const std::uint8_t* p = m_p;
    m_p += n;
    return p;
}

std::uint8_t CWireReader::U8() { return *Take(1); }

std::uint16_t CWireReader::U16() {
    const std::uint8_t* p = Take(2);
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t CWireReader::U32() {
    const std::uint8_t* p = Take(4);
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t CWireReader::U64() {
    // The low half needs its own statement: the two U32 calls move the position, and within one
    // expression their order would not be fixed.
    const std::uint64_t lo = U32();
    return lo | (static_cast<std::uint64_t>(U32()) << 32);
}

std::string CWireReader::String() {
    const std::uint32_t n = U32();
    // Taking the bytes first means a false length fails before any memory is allocated for it.
    // Bstr relies on the same order.
    const std::uint8_t* p = Take(n);
    return std::string(reinterpret_cast<const char*>(p), n);
}

BSTR CWireReader::Bstr() {
    const std::uint32_t n = U32();
    if (n == 0xFFFFFFFFu) return nullptr;
    if (n % 2) throw CWireError("odd string length");
    const std::uint8_t* p = Take(n);
    BSTR b = SysAllocStringLen(nullptr, n / 2);
    if (!b) throw CWireError("out of memory");
    for (std::uint32_t i = 0; i < n / 2; ++i) b[i] = static_cast<OLECHAR>(p[2 * i] | (p[2 * i + 1] << 8));
    return b;
}

// bDispatch tells the callback which interface to return. Value casts the result straight to
// IDispatch* without a QueryInterface, so with true it has to be an IDispatch pointer.
IUnknown* CWireReader::Object(bool bDispatch) {
    const Handle h = U32();
    if (h == 0) return nullptr;
    if (!m_handles) throw CWireError("objects cannot travel here");
    return m_handles(h, bDispatch);
}

VARIANT CWireReader::Variant(VARTYPE* pvtByRef) { return VariantAt(0, pvtByRef); }

// The by-reference flag is taken off the result and reported through pvtByRef: type word 0x4003
// followed by 7 returns a plain VT_I4 of 7 and sets *pvtByRef to 0x4003; for a plain value it is
// set to 0. Nested calls pass null, which makes a by-reference value inside another value an
// error.
VARIANT CWireReader::VariantAt(int nDepth, VARTYPE* pvtByRef) {
    if (nDepth > kMaxDepth) throw CWireError("values nest too deep");
    const VARTYPE vt = U16();
    if (pvtByRef) *pvtByRef = (vt & VT_BYREF) ? vt : VARTYPE(0);
    if ((vt & VT_BYREF) && !pvtByRef) throw CWireError("by-reference value out of place");
    const VARTYPE plain = vt & static_cast<VARTYPE>(~VT_BYREF);
    if (plain & ~(VT_TYPEMASK | VT_ARRAY)) throw CWireError("bad type");
    VARIANT v;
    VariantInit(&v);
    if (plain == VT_EMPTY || plain == VT_NULL) {
        if (vt & VT_BYREF) throw CWireError("bad type");
        v.vt = plain;
        return v;
    }
    const VARTYPE base = plain & VT_TYPEMASK;
    if (plain & VT_ARRAY) {
        // The array is read before v.vt is set, so a throw leaves v empty with nothing to free.
        v.parray = Array(base, nDepth + 1);
        v.vt = plain;
        return v;
    }
    if (base == VT_VARIANT) {
        // Only a by-reference VARIANT stands as a value of its own: its value follows.
        if (!(vt & VT_BYREF)) throw CWireError("bad type");
        return VariantAt(nDepth + 1, nullptr);
    }
    if (!IsWireType(base)) throw CWireError("bad type");
    Value(base, v, nDepth);
    return v;
}

// Fills the union through the unsigned member of the right width, which keeps the bits of signed
// and floating types. VT_VARIANT ends in the default branch; both callers handle it before coming
// here.
void CWireReader::Value(VARTYPE vt, VARIANT& out, int nDepth) {
    (void)nDepth;
    switch (vt) {
        case VT_I1: case VT_UI1: out.bVal = U8(); break;
        case VT_I2: case VT_UI2: case VT_BOOL: out.uiVal = U16(); break;
        case VT_I4: case VT_UI4: case VT_INT: case VT_UINT: case VT_ERROR: case VT_R4: out.ulVal = U32(); break;
        case VT_I8: case VT_UI8: case VT_R8: case VT_DATE: case VT_CY: out.ullVal = U64(); break;
        case VT_DECIMAL: {
            DECIMAL d{};
            d.scale = U8();
            d.sign = U8();
            d.Hi32 = U32();
            d.Lo64 = U64();
            if (d.scale > 28) throw CWireError("bad decimal");
            out.decVal = d;
            break;
        }
        case VT_BSTR: out.bstrVal = Bstr(); break;
        case VT_DISPATCH: out.pdispVal = static_cast<IDispatch*>(Object(true)); break;
        case VT_UNKNOWN: out.punkVal = Object(false); break;
        default: throw CWireError("bad type");
    }
    out.vt = vt;  // set last: a throw above leaves nothing to free
}

SAFEARRAY* CWireReader::Array(VARTYPE vtElem, int nDepth) {
    if (nDepth > kMaxDepth) throw CWireError("values nest too deep");
    const std::uint16_t nDims = U16();
    if (nDims == 0) return nullptr;
    if (!IsWireType(vtElem) || nDims > 60) throw CWireError("bad array");
    std::vector<SAFEARRAYBOUND> bounds(nDims);
    // The element count is the product of the dimensions: an empty dimension makes the array
    // empty whatever the others say, so the frame is measured only against the whole product.
    std::uint64_t nCount = 1;
    // All bounds are read even after the product has grown too large, since a later dimension may
    // be 0: 70000 x 70000 x 0 is a valid empty array. Multiplying stops at that point so that the
    // product cannot overflow.
    bool bEmpty = false, bTooLarge = false;
    for (auto& b : bounds) {
        b.cElements = U32();
        b.lLbound = I32();
        // Every index of the dimension must be a LONG, or the bounds cannot be written again.
        if (static_cast<std::int64_t>(b.lLbound) + b.cElements - 1 > INT32_MAX) throw CWireError("bad array bounds");
        if (b.cElements == 0) {
            bEmpty = true;
        } else if (!bTooLarge) {
            nCount *= b.cElements;  // at most the frame's length times 2^32: no overflow
            bTooLarge = nCount > Left();
        }
    }
    if (bEmpty) nCount = 0;
    else if (bTooLarge) throw CWireError("array larger than its frame");
    // The earlier test assumed one byte per element; this one uses the real minimum. Ten VT_R8
    // elements need 80 bytes, so with 79 left the array is refused before it is allocated.
    if (nCount * MinWireSize(vtElem) > Left()) throw CWireError("array larger than its frame");
    SAFEARRAY* psa = SafeArrayCreate(vtElem, nDims, bounds.data());
    if (!psa) throw CWireError("array cannot be made");
    try {
        // Declared inside the try block so that its destructor unlocks the data before the handler
        // runs: SafeArrayDestroy refuses a locked array.
        ArrayAccess access(psa);
        auto* base = static_cast<std::uint8_t*>(access.pData);
        const UINT cb = SafeArrayGetElemsize(psa);
        for (std::uint64_t i = 0; i < nCount; ++i) {
            void* pElem = base + i * cb;
            // Variant elements carry their own type word and may each differ, so they go through
            // VariantAt; other elements share vtElem.
            if (vtElem == VT_VARIANT) {
                *static_cast<VARIANT*>(pElem) = VariantAt(nDepth + 1, nullptr);
                continue;
            }
            VARIANT tmp;
            VariantInit(&tmp);
            Value(vtElem, tmp, nDepth);
            // Strings and objects move from tmp into the array, which owns them from then on;
            // clearing tmp would free them twice.
            switch (vtElem) {
                case VT_BSTR: *static_cast<BSTR*>(pElem) = tmp.bstrVal; break;
                case VT_DISPATCH: *static_cast<IDispatch**>(pElem) = tmp.pdispVal; break;
                case VT_UNKNOWN: *static_cast<IUnknown**>(pElem) = tmp.punkVal; break;
                case VT_DECIMAL: *static_cast<DECIMAL*>(pElem) = tmp.decVal; break;
                default: std::memcpy(pElem, &tmp.llVal, cb); break;
            }
        }
    } catch (...) {
        // Also frees the elements stored so far. The slots not yet reached are still zero from
        // SafeArrayCreate, so destroying a half-filled array works.
        SafeArrayDestroy(psa);
        throw;
    }
    return psa;
}

}  // namespace kvremote
