/*
 * Converts VARIANTs to C++ values through two templates: ToScalar for single values and ToArray
 * for one-dimensional SAFEARRAYs. Both ask Target, specialised per result type, whether it accepts
 * the VARTYPE and how to read the value from a raw pointer. ToArray uses ToScalar again when the
 * elements are themselves VARIANTs. The exported converters only pick the result type through
 * their pointer argument. The rest of the code builds arrays and raises dispatch exceptions from
 * formatted texts.
 */
#include "core/VariantConvert.h"

#include <cstdarg>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/base/CrtFormat.h"
#include "platform/com/OleException.h"
#include "platform/com/OleSafeArray.h"
#include "platform/com/SafeArray.h"

namespace {

// References that refer to themselves must not loop for ever.
constexpr int kMaxReferenceDepth = 64;

// The type is compared whole, so one that still carries VT_BYREF or VT_ARRAY is not matched.
// VT_BOOL and the 64-bit integer kinds are refused too.
bool IsIntegerKind(VARTYPE vt) {
    switch (vt) {
        case VT_I1: case VT_UI1: case VT_I2: case VT_UI2: case VT_I4: case VT_UI4: case VT_INT: case VT_UINT:
            return true;
        default:
            return false;
    }
}

// The value of an integer kind with its own sign: I1, I2, I4 and INT signed, the others not.
LONGLONG IntegerValue(VARTYPE vt, const void* p) {
    // Each kind is read at its own width and sign, and LONGLONG can hold all the results. The bits
    // 0xFFFFFFFF give -1 as VT_I4 but 4294967295 as VT_UI4.
    switch (vt) {
        case VT_I1: return *static_cast<const signed char*>(p);
        case VT_UI1: return *static_cast<const unsigned char*>(p);
        case VT_I2: return *static_cast<const SHORT*>(p);
        case VT_UI2: return *static_cast<const USHORT*>(p);
        case VT_I4: return *static_cast<const LONG*>(p);
        case VT_UI4: return *static_cast<const ULONG*>(p);
        case VT_INT: return *static_cast<const INT*>(p);
        case VT_UINT: return *static_cast<const UINT*>(p);
        default: return 0;
    }
}

// How one target type takes a value of a plain kind; pValue points at the value.
template <class T>
struct Target;

template <class T>
    requires std::is_integral_v<T> && (!std::is_same_v<T, bool>)
struct Target<T> {
    static bool Accepts(VARTYPE vt) { return IsIntegerKind(vt); }
    static T From(VARTYPE vt, const void* p) {
        // The value, sign- or zero-extended by its own kind, keeps the low bits that fit the
        // target; targets of 32 bits or more take the 32-bit pattern, widened by their sign.
        LONGLONG v = IntegerValue(vt, p);
        // Going through 32 bits gives the same result whether long has 32 or 64 bits. A VT_UI4 of
        // 4294967295 becomes -1 in a signed target, and a VT_I2 of -1 becomes 4294967295 in an
        // unsigned one.
        if constexpr (sizeof(T) >= 4) {
            if constexpr (std::is_signed_v<T>)
                return static_cast<T>(static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
            else
                return static_cast<T>(static_cast<std::uint32_t>(v));
        } else {
            // Narrow targets drop the high bits without an error: 300 read into an unsigned char
            // gives 300 - 256 = 44, and 65535 read into a short gives -1.
            return static_cast<T>(static_cast<std::make_unsigned_t<T>>(v));
        }
    }
};

// Real targets take only real kinds, so an integer VARIANT fails here instead of being widened. A
// VT_R8 read into a float is rounded to float precision.
template <class T>
    requires std::is_floating_point_v<T>
struct Target<T> {
    static bool Accepts(VARTYPE vt) { return vt == VT_R4 || vt == VT_R8; }
    static T From(VARTYPE vt, const void* p) {
        if (vt == VT_R4) return static_cast<T>(*static_cast<const float*>(p));
        return static_cast<T>(*static_cast<const double*>(p));
    }
};

template <>
struct Target<bool> {
    static bool Accepts(VARTYPE vt) { return vt == VT_BOOL; }
    // Any non-zero value counts as true, not only VARIANT_TRUE, which is -1.
    static bool From(VARTYPE, const void* p) { return *static_cast<const VARIANT_BOOL*>(p) != 0; }
};

template <>
struct Target<CString> {
    static bool Accepts(VARTYPE vt) { return vt == VT_BSTR; }
    // The result is a separate CString, which is what lets ToArray free the BSTR after the
    // conversion.
    static CString From(VARTYPE, const void* p) { return BstrToString(*static_cast<const BSTR*>(p)); }
};

template <>
struct Target<IUnknown*> {
    static bool Accepts(VARTYPE vt) { return vt == VT_UNKNOWN; }
    // The bare pointer is copied without AddRef. A scalar caller therefore borrows the VARIANT's
    // reference, while in ToArray the reference comes from reading the array element.
    static IUnknown* From(VARTYPE, const void* p) { return *static_cast<IUnknown* const*>(p); }
};

template <>
struct Target<IDispatch*> {
    static bool Accepts(VARTYPE vt) { return vt == VT_DISPATCH; }
    static IDispatch* From(VARTYPE, const void* p) { return *static_cast<IDispatch* const*>(p); }
};

// Where a VARIANT of a plain kind keeps its value.
const void* ValueOf(const VARIANT* v) { return &v->llVal; }

// Tries the value stored in the VARIANT first, then a direct reference to an accepted kind, then a
// reference to another VARIANT, which is converted by recursion. Every failure returns before
// *pValue is written, so a default set by the caller survives.
template <class T>
HRESULT ToScalar(const VARIANT* pVar, T* pValue, BOOL bByRef, int depth = 0) {
    if (!pVar || !pValue) return E_FAIL;
    const VARTYPE vt = pVar->vt;
    if (Target<T>::Accepts(vt)) {
        *pValue = Target<T>::From(vt, ValueOf(pVar));
        return S_OK;
    }
    // bByRef is compared with TRUE itself, so a non-zero value other than 1 does not switch
    // references on.
    if (!(vt & VT_BYREF) || bByRef != TRUE || !pVar->byref) return E_FAIL;
    const VARTYPE kind = vt & ~VT_BYREF;
    if (Target<T>::Accepts(kind)) {
        *pValue = Target<T>::From(kind, pVar->byref);
        return S_OK;
    }
    // The depth starts at 0 and grows by one for each VARIANT followed, so a VARIANT that refers
    // to itself ends in E_FAIL after 64 steps instead of exhausting the stack.
    if (kind == VT_VARIANT && depth < kMaxReferenceDepth) return ToScalar(pVar->pvarVal, pValue, bByRef, depth + 1);
    return E_FAIL;
}

// Whether the array's element storage matches the kind it is read as. Strings, interfaces and
// VARIANTs own what they hold, so a mismatch there is never read.
bool ElementTypeFits(SAFEARRAY* psa, VARTYPE kind) {
    VARTYPE actual = VT_EMPTY;
    bool known = SUCCEEDED(SafeArrayGetVartype(psa, &actual));
    auto owning = [](VARTYPE t) { return t == VT_BSTR || t == VT_UNKNOWN || t == VT_DISPATCH || t == VT_VARIANT; };
    // Owning kinds and VT_BOOL need an exact and known match, because a wrong guess would turn
    // plain bytes into a pointer or a truth value.
    if (kind == VT_BOOL || owning(kind)) return known && actual == kind;
    // Plain kinds are more lenient: a VT_I4 tag over an array created as VT_UI4 passes, and so
    // does an array that cannot report its type. Only an array of owning elements is turned away.
    return !known || !owning(actual);
}

// All checks on the array as a whole come before the target grows, so a wrong type, a null array
// or a second dimension leaves the target unchanged. After that, a failure can only come from
// reading or converting a single element.
template <class T>
HRESULT ToArray(const VARIANT* pVar, CArray<T, T>* pArray, BOOL bByRef) {
    if (!pVar || !pArray) return E_FAIL;
    const VARTYPE vt = pVar->vt;
    SAFEARRAY* psa = nullptr;
    if ((vt & VT_ARRAY) && !(vt & VT_BYREF)) {
        psa = pVar->parray;
    } else if ((vt & VT_ARRAY) && (vt & VT_BYREF) && bByRef == TRUE) {
        if (!pVar->pparray) return E_FAIL;
        psa = *pVar->pparray;
    } else {
        return E_FAIL;
    }
    const VARTYPE kind = vt & VT_TYPEMASK;
    // For VT_VARIANT elements nothing can be decided yet, since each element carries its own type
    // and is checked by ToScalar in the loop.
    if (kind != VT_VARIANT && !Target<T>::Accepts(kind)) return E_FAIL;
    if (!psa || SafeArrayGetDim(psa) != 1) return E_FAIL;
    if (!ElementTypeFits(psa, kind)) return E_FAIL;

    LONG lo = 0, hi = -1;
    if (FAILED(SafeArrayGetLBound(psa, 1, &lo)) || FAILED(SafeArrayGetUBound(psa, 1, &hi))) return E_FAIL;
    // The count is taken in 64 bits because hi - lo + 1 can exceed a LONG. Bounds 1 to 3 give 3
    // elements, and the bounds 0 to -1 of an empty array give 0, which succeeds without touching
    // the target.
    const LONGLONG n = static_cast<LONGLONG>(hi) - lo + 1;
    if (n <= 0) return S_OK;
    // New values go behind the existing ones: with 2 items present and 3 to add, they land at 2, 3
    // and 4.
    const INT_PTR base = pArray->GetSize();
    pArray->SetSize(base + static_cast<INT_PTR>(n));

    for (LONGLONG k = 0; k < n; ++k) {
        const LONG index = static_cast<LONG>(lo + k);
        if (kind == VT_VARIANT) {
            VARIANT element;
            // The element has to start as VT_EMPTY, or leftover stack bytes could be taken for an
            // owned value when it is filled or cleared.
            VariantInit(&element);
            if (FAILED(SafeArrayGetElement(psa, &index, &element))) return E_FAIL;
            T value{};
            // References inside the elements are followed even when bByRef is off; the caller's
            // flag governs only the outer array.
            HRESULT hr = ToScalar(&element, &value, TRUE);
            if (SUCCEEDED(hr)) pArray->SetAt(base + static_cast<INT_PTR>(k), value);
            // An interface target keeps the reference the read added; anything else is freed.
            if (SUCCEEDED(hr) && (std::is_same_v<T, IUnknown*> || std::is_same_v<T, IDispatch*>) &&
                (element.vt == VT_UNKNOWN || element.vt == VT_DISPATCH))
                VariantInit(&element);
            // This runs before the failure test so that an element that did not convert is
            // released as well. An interface kept by the target was reset to VT_EMPTY above and is
            // not released here.
            VariantClear(&element);
            if (FAILED(hr)) return E_FAIL;
            continue;
        }
        alignas(16) BYTE buffer[16] = {};
        if (FAILED(SafeArrayGetElement(psa, &index, buffer))) return E_FAIL;
        pArray->SetAt(base + static_cast<INT_PTR>(k), Target<T>::From(kind, buffer));
        // SafeArrayGetElement hands out a new copy of a string, which must be freed here. An
        // interface read this way keeps its added reference for the target.
        if (kind == VT_BSTR) SysFreeString(*reinterpret_cast<BSTR*>(buffer));
    }
    return S_OK;
}

}  // namespace

// The template argument is deduced from pValue, so the declared pointer type alone selects the
// conversion rules in this group and in the array group below.
HRESULT VariantToChar(const VARIANT* pVar, char* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToUChar(const VARIANT* pVar, unsigned char* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToShort(const VARIANT* pVar, short* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToUShort(const VARIANT* pVar, unsigned short* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToLong(const VARIANT* pVar, long* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToLong(const VARIANT* pVar, LONG* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToInt(const VARIANT* pVar, int* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToULong(const VARIANT* pVar, unsigned long* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToULong(const VARIANT* pVar, ULONG* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToUInt(const VARIANT* pVar, unsigned int* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToFloat(const VARIANT* pVar, float* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToDouble(const VARIANT* pVar, double* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToBool(const VARIANT* pVar, bool* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToString(const VARIANT* pVar, CString* pValue, BOOL bByRef) { return ToScalar(pVar, pValue, bByRef); }
HRESULT VariantToUnknown(const VARIANT* pVar, IUnknown** ppValue, BOOL bByRef) { return ToScalar(pVar, ppValue, bByRef); }
HRESULT VariantToDispatch(const VARIANT* pVar, IDispatch** ppValue, BOOL bByRef) { return ToScalar(pVar, ppValue, bByRef); }

HRESULT VariantToCharArray(const VARIANT* pVar, CArray<char, char>* pArray, BOOL bByRef) { return ToArray(pVar, pArray, bByRef); }
HRESULT VariantToUCharArray(const VARIANT* pVar, CArray<unsigned char, unsigned char>* pArray, BOOL bByRef) {
    return ToArray(pVar, pArray, bByRef);
}
HRESULT VariantToShortArray(const VARIANT* pVar, CArray<short, short>* pArray, BOOL bByRef) { return ToArray(pVar, pArray, bByRef); }
HRESULT VariantToUShortArray(const VARIANT* pVar, CArray<unsigned short, unsigned short>* pArray, BOOL bByRef) {
    return ToArray(pVar, pArray, bByRef);
}
HRESULT VariantToLongArray(const VARIANT* pVar, CArray<long, long>* pArray, BOOL bByRef) { return ToArray(pVar, pArray, bByRef); }
HRESULT VariantToIntArray(const VARIANT* pVar, CArray<int, int>* pArray, BOOL bByRef) { return ToArray(pVar, pArray, bByRef); }
HRESULT VariantToULongArray(const VARIANT* pVar, CArray<unsigned long, unsigned long>* pArray, BOOL bByRef) {
    return ToArray(pVar, pArray, bByRef);
}
HRESULT VariantToUIntArray(const VARIANT* pVar, CArray<unsigned int, unsigned int>* pArray, BOOL bByRef) {
    return ToArray(pVar, pArray, bByRef);
}
HRESULT VariantToFloatArray(const VARIANT* pVar, CArray<float, float>* pArray, BOOL bByRef) { return ToArray(pVar, pArray, bByRef); }
HRESULT VariantToDoubleArray(const VARIANT* pVar, CArray<double, double>* pArray, BOOL bByRef) { return ToArray(pVar, pArray, bByRef); }
HRESULT VariantToBoolArray(const VARIANT* pVar, CArray<bool, bool>* pArray, BOOL bByRef) { return ToArray(pVar, pArray, bByRef); }
HRESULT VariantToStringArray(const VARIANT* pVar, CArray<CString, CString>* pArray, BOOL bByRef) { return ToArray(pVar, pArray, bByRef); }
HRESULT VariantToUnknownArray(const VARIANT* pVar, CArray<IUnknown*, IUnknown*>* pArray, BOOL bByRef) {
    return ToArray(pVar, pArray, bByRef);
}
HRESULT VariantToDispatchArray(const VARIANT* pVar, CArray<IDispatch*, IDispatch*>* pArray, BOOL bByRef) {
    return ToArray(pVar, pArray, bByRef);
}

bool IsRealVariant(const VARIANT& v) {
    const VARIANT* p = &v;
    // Follows references with the same limit as ToScalar, but without a flag to switch this off.
    // Removing VT_BYREF afterwards makes a direct reference to a double count as well, while an
    // array of doubles keeps VT_ARRAY and does not.
    for (int i = 0; i < kMaxReferenceDepth && p->vt == (VT_BYREF | VT_VARIANT) && p->pvarVal; ++i) p = p->pvarVal;
    const VARTYPE vt = static_cast<VARTYPE>(p->vt & ~VT_BYREF);
    return vt == VT_R4 || vt == VT_R8;
}

VARIANT MakeDoubleArray(const std::vector<double>& values) {
    COleSafeArray array;
    array.CreateOneDim(VT_R8, static_cast<DWORD>(values.size()), values.empty() ? nullptr : values.data());
    // Detach gives the array to the returned VARIANT; without it the destructor of the local
    // object would destroy the data. The caller has to clear the result.
    return array.Detach();
}

INT_PTR BoolArrayToIntArray(const CArray<bool, bool>& boolArray, CArray<int, int>& intArray) {
    const INT_PTR n = boolArray.GetSize();
    intArray.SetSize(n);
    for (INT_PTR i = 0; i < n; ++i) intArray.SetAt(i, boolArray.GetAt(i) ? 1 : 0);
    return n;
}

void ThrowDispatchError(WORD wCode, UINT nIDMessage, UINT nHelpID, ...) {
    CString format;
    format.LoadString(nIDMessage);  // a missing resource leaves the text empty
    va_list args;
    va_start(args, nHelpID);
    CString text(CrtFormatV(format.GetString(), args));
    // The argument list is closed before the throw, because control does not come back to this
    // function afterwards.
    va_end(args);
    AfxThrowOleDispatchException(wCode, text, nHelpID);
}

void ThrowDispatchErrorWithoutPosition(WORD wCode, UINT nIDMessage, UINT nHelpID) {
    CString format;
    format.LoadString(nIDMessage);
    std::string text = format.str();
    // Only the first marker is removed, with the space after it or else the one before it.
    // "Argument %d is wrong" becomes "Argument is wrong", and "Wrong argument %d." becomes "Wrong
    // argument.". The text is not passed through the formatter, so any other format mark would
    // appear as it stands.
    std::size_t at = text.find("%d");
    if (at != std::string::npos) {
        std::size_t n = 2;
        if (at + 2 < text.size() && text[at + 2] == ' ')
            n = 3;
        else if (at > 0 && text[at - 1] == ' ')
            --at, n = 3;
        text.erase(at, n);
    }
    AfxThrowOleDispatchException(wCode, CString(text.c_str()), nHelpID);
}

void ThrowDispatchErrorText(WORD wCode, LPCTSTR lpszFormat, UINT nHelpID, ...) {
    va_list args;
    va_start(args, nHelpID);
    // A null format gives an empty message, and the exception is still raised with its code and
    // help id.
    CString text(CrtFormatV(lpszFormat ? lpszFormat : "", args));
    va_end(args);
    AfxThrowOleDispatchException(wCode, text, nHelpID);
}
