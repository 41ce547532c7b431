/*
 * Wraps one C++ value of a given kind, together with an integer ID, in an object that can print
 * itself, go to and from an archive, be copied and be read or set through automation. CreateOfKind
 * picks the class by kind code, and KindOfVariant yields the same codes for a VARIANT, so its
 * answer can choose the class to make. The base class holds only the ID and does nothing for
 * values; each derived class supplies the accessors of its own type. The dispatch map and the dual
 * interface both end in the same C++ methods. Numbers and strings are held by value, while pointer
 * kinds borrow their target unless an ownership flag says otherwise.
 */
#include "core/TvData.h"

#include <cstdint>
#include <type_traits>

#include "core/AttrAutomation.h"
#include "core/ExceptionToHResult.h"
#include "core/MElement.h"
#include "core/VariantConvert.h"
#include "platform/base/Archive.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/Unknown.h"

namespace {

// These stand in for a value that has no text form. kUnknownText also serves the base class and a
// null CTvData pointer.
const char kVariantText[] = "<<The VARIANT data cannot be converted to a string.>>";
const char kCyText[] = "<<The CY data cannot be converted to a string.>>";
const char kUnknownText[] = "<<The unknown data cannot be converted to a string.>>";

// Eight digits is the minimum width, not a limit: null gives 0x00000000, and a 64-bit address
// above 4 GB simply prints longer.
CString PointerText(const void* p) {
    CString s;
    s.Format("0x%08llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(p)));
    return s;
}

// The text of a number kind, as its own kind formats it.
template <class T>
CString NumberText(T v) {
    CString s;
    if constexpr (std::is_same_v<T, bool>) {
        s = v ? "true" : "false";
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, short>) {
        // Widened to 32 bits with the sign, then printed with the kind's minimum width.
        s.Format(std::is_same_v<T, char> ? "0x%02x" : "0x%04x", static_cast<unsigned>(static_cast<int>(v)));
    } else if constexpr (std::is_same_v<T, unsigned char>) {
        // There is no sign to carry here, so 255 prints as 0xff, while a char of -1 prints as
        // 0xffffffff.
        s.Format("0x%02x", static_cast<unsigned>(v));
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        s.Format("0x%04x", static_cast<unsigned>(v));
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, long> || std::is_same_v<T, unsigned int> ||
                         std::is_same_v<T, unsigned long>) {
        // Cut to 32 bits, so these kinds print eight digits whatever the width of long: -1 gives
        // 0xffffffff.
        s.Format("0x%08x", static_cast<unsigned>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        s.Format("%e", static_cast<double>(v));
    } else {
        // Stops the build when a new kind reaches this last branch by accident instead of getting
        // a format of its own.
        static_assert(std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long>);
        s.Format("0x%016llx", static_cast<unsigned long long>(v));
    }
    return s;
}

// The 32-bit kinds hold what their stored form holds.
template <class T>
T Normalize(T v) {
    // Where long is 64 bits wide, 0x100000001 becomes 1 here. The value in memory therefore equals
    // the one that would come back from an archive.
    if constexpr (std::is_same_v<T, long>)
        return static_cast<long>(static_cast<LONG>(v));
    else if constexpr (std::is_same_v<T, unsigned long>)
        return static_cast<unsigned long>(static_cast<ULONG>(v));
    else
        return v;
}

// The stored form of each number kind.
template <class T> struct Wire { using type = T; };
// These fix the width of a kind in the archive whatever the compiler makes of long. Kinds not
// listed are stored as themselves. StoreValue and LoadValue both use this table, so changing an
// entry changes the file format.
template <> struct Wire<long> { using type = LONG; };
template <> struct Wire<unsigned long> { using type = ULONG; };
template <> struct Wire<long long> { using type = LONGLONG; };
template <> struct Wire<unsigned long long> { using type = ULONGLONG; };
template <> struct Wire<unsigned char> { using type = BYTE; };
template <> struct Wire<unsigned short> { using type = WORD; };
template <> struct Wire<unsigned int> { using type = DWORD; };

// The cast selects the archive operator and so the number of bytes written. A bool takes one byte,
// and a CY goes out as its scaled integer: 1.5 is written as 15000.
template <class T>
void StoreValue(CArchive& ar, const T& v) {
    if constexpr (std::is_same_v<T, bool>)
        ar << static_cast<BYTE>(v ? 1 : 0);
    else if constexpr (std::is_same_v<T, CY>)
        ar << static_cast<LONGLONG>(v.int64);
    else
        ar << static_cast<typename Wire<T>::type>(v);
}

template <class T>
void LoadValue(CArchive& ar, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        BYTE b;
        ar >> b;
        v = b == 1;  // any other byte reads as false
    } else if constexpr (std::is_same_v<T, CY>) {
        LONGLONG n;
        ar >> n;
        v.int64 = n;
    } else {
        // Read at the stored width first and converted afterwards. Reading straight into T would
        // tie the number of bytes consumed to the compiler's type.
        typename Wire<T>::type w;
        ar >> w;
        v = static_cast<T>(w);
    }
}

// A command target is reference counted, so one reference is dropped and other holders keep it
// alive. Any other object has no count and is deleted outright. Null is ignored.
void ReleaseDataObject(CObject* pObject) {
    if (!pObject) return;
    if (pObject->IsKindOf(RUNTIME_CLASS(CCmdTarget)))
        static_cast<CCmdTarget*>(pObject)->InternalRelease();
    else
        delete pObject;
}

// Whether a VARIANT of this type keeps its meaning in its own 16 bytes.
bool IsSelfContainedVariantType(VARTYPE vt) {
    // The whole type word is compared, flags included. VT_I4 passes, but VT_I4 with VT_BYREF or
    // VT_ARRAY matches no case and is refused, as are strings and interface pointers.
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY:
    case VT_DATE: case VT_ERROR: case VT_BOOL: case VT_DECIMAL: case VT_I1: case VT_UI1:
    case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

// Being noreturn, these let a function with a result type end in a throw without a return
// statement.
[[noreturn]] void ThrowNoVariantForm() { ThrowDispatchError(10, 7620, 0); }
[[noreturn]] void ThrowNotConvertible() { ThrowDispatchError(5, 7610, 0, 1); }

// The VARIANT form of a number kind.
template <class T>
VARIANT NumberVariant(T v) {
    // int and long keep separate type tags, VT_INT and VT_I4, although both are 32-bit in a
    // VARIANT. KindOfVariant can then tell them apart again, as kinds 4 and 5.
    VARIANT var;
    VariantInit(&var);
    if constexpr (std::is_same_v<T, bool>) {
        var.vt = VT_BOOL;
        var.boolVal = v ? VARIANT_TRUE : VARIANT_FALSE;
    } else if constexpr (std::is_same_v<T, char>) {
        var.vt = VT_I1;
        var.cVal = v;
    } else if constexpr (std::is_same_v<T, short>) {
        var.vt = VT_I2;
        var.iVal = v;
    } else if constexpr (std::is_same_v<T, int>) {
        var.vt = VT_INT;
        var.intVal = v;
    } else if constexpr (std::is_same_v<T, long>) {
        var.vt = VT_I4;
        var.lVal = static_cast<LONG>(v);
    } else if constexpr (std::is_same_v<T, float>) {
        var.vt = VT_R4;
        var.fltVal = v;
    } else if constexpr (std::is_same_v<T, double>) {
        var.vt = VT_R8;
        var.dblVal = v;
    } else if constexpr (std::is_same_v<T, unsigned char>) {
        var.vt = VT_UI1;
        var.bVal = v;
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        var.vt = VT_UI2;
        var.uiVal = v;
    } else if constexpr (std::is_same_v<T, unsigned int>) {
        var.vt = VT_UINT;
        var.uintVal = v;
    } else {
        // The 64-bit kinds have no branch here; kHasVariantForm keeps them from being
        // instantiated.
        static_assert(std::is_same_v<T, unsigned long>);
        var.vt = VT_UI4;
        var.ulVal = static_cast<ULONG>(v);
    }
    return var;
}

// Converts with the kind's converter; false when the VARIANT does not fit the kind.
template <class T>
bool NumberFromVariant(const VARIANT& var, T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return SUCCEEDED(VariantToBool(&var, &v, TRUE));
    } else if constexpr (std::is_same_v<T, char>) {
        return SUCCEEDED(VariantToChar(&var, &v, TRUE));
    } else if constexpr (std::is_same_v<T, short>) {
        return SUCCEEDED(VariantToShort(&var, &v, TRUE));
    } else if constexpr (std::is_same_v<T, int>) {
        return SUCCEEDED(VariantToInt(&var, &v, TRUE));
    } else if constexpr (std::is_same_v<T, long>) {
        return SUCCEEDED(VariantToLong(&var, &v, TRUE));
    } else if constexpr (std::is_same_v<T, float>) {
        return SUCCEEDED(VariantToFloat(&var, &v, TRUE));
    } else if constexpr (std::is_same_v<T, double>) {
        return SUCCEEDED(VariantToDouble(&var, &v, TRUE));
    } else if constexpr (std::is_same_v<T, long long>) {
        // A 32-bit integer, extended with its sign.
        LONG n;
        if (FAILED(VariantToLong(&var, &n, TRUE))) return false;
        v = n;
        return true;
    } else if constexpr (std::is_same_v<T, unsigned char>) {
        return SUCCEEDED(VariantToUChar(&var, &v, TRUE));
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        return SUCCEEDED(VariantToUShort(&var, &v, TRUE));
    } else if constexpr (std::is_same_v<T, unsigned int>) {
        return SUCCEEDED(VariantToUInt(&var, &v, TRUE));
    } else if constexpr (std::is_same_v<T, unsigned long>) {
        return SUCCEEDED(VariantToULong(&var, &v, TRUE));
    } else {
        static_assert(std::is_same_v<T, unsigned long long>);
        // 32 bits taken as unsigned, the upper half zero.
        ULONG n;
        if (FAILED(VariantToULong(&var, &n, TRUE))) return false;
        // 0xFFFFFFFF arrives as 4294967295, not as -1.
        v = n;
        return true;
    }
}

// False for the 64-bit integers, CY and all pointers, which makes their GetVariant throw.
// NumberFromVariant still serves the 64-bit integers, so those can be set from a VARIANT but not
// read as one.
template <class T>
constexpr bool kHasVariantForm = std::is_arithmetic_v<T> && !std::is_same_v<T, long long> &&
                                 !std::is_same_v<T, unsigned long long>;

} // namespace

// ---------------------------------------------------------------------------------------------
// CTvData

IMPLEMENT_SERIAL(CTvData, CCmdTarget, VERSIONABLE_SCHEMA | 0)

CTvData::CTvData(int nID) : m_nID(nID) {
    // Automation has to be enabled before GetIDispatch can hand out an interface, which
    // DispDuplicate relies on for a fresh copy.
    EnableAutomation();
    RegisterLockedObject(this);
}

// Balances the RegisterLockedObject call in the constructor.
CTvData::~CTvData() { UnregisterLockedObject(this); }

// Derived classes that store a value call this first, so the ID comes before the value in the
// archive. Reading has to keep that order.
void CTvData::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nID;
    else
        ar >> m_nID;
}

// Defaults for an object without a value. Type 0 is also what KindOfVariant returns for an
// unsupported VARIANT, and the null copy makes DispDuplicate return null.
BOOL CTvData::IsSerializable() const { return FALSE; }
CTvData* CTvData::Duplicate() const { return nullptr; }
int CTvData::GetType() const { return 0; }
CString CTvData::FormatValueText() const { return kUnknownText; }

VARIANT CTvData::GetVariant() { ThrowNoVariantForm(); }

void CTvData::SetVariant(const VARIANT& var) {
    // Hands the VARIANT's value to the SetValue overload of its type: the base holds no value
    // and so only checks the type; a new value of the matching kind (AddData of the lists)
    // takes it.
    if (KindOfVariant(var) <= 0) ThrowDispatchError(2, 7607, 0, 1);
    // KindOfVariant has already refused null references and unsupported types, so p is not null
    // here, and a by-reference value has a real address behind it.
    const VARIANT* p = FollowVariantRef(var);
    const bool bByRef = (p->vt & VT_BYREF) != 0;
    // With the flag masked off, a long and a reference to a long share one case. The converters
    // still receive p with its flag in place.
    switch (p->vt & ~VT_BYREF) {
    case VT_I2: { short v = 0; VariantToShort(p, &v, TRUE); SetValue(v); break; }
    case VT_I4: { long v = 0; VariantToLong(p, &v, TRUE); SetValue(v); break; }
    case VT_R4: { float v = 0; VariantToFloat(p, &v, TRUE); SetValue(v); break; }
    case VT_R8: { double v = 0; VariantToDouble(p, &v, TRUE); SetValue(v); break; }
    case VT_CY: SetValue(bByRef ? *p->pcyVal : p->cyVal); break;
    case VT_BSTR: {
        CString v;
        VariantToString(p, &v, TRUE);
        // The pointer is good only while v lives, so a receiver that keeps the text has to copy
        // it.
        SetValue(v.GetString());
        break;
    }
    case VT_BOOL: { bool v = false; VariantToBool(p, &v, TRUE); SetValue(v); break; }
    case VT_I1: { char v = 0; VariantToChar(p, &v, TRUE); SetValue(v); break; }
    case VT_UI1: { unsigned char v = 0; VariantToUChar(p, &v, TRUE); SetValue(v); break; }
    case VT_UI2: { unsigned short v = 0; VariantToUShort(p, &v, TRUE); SetValue(v); break; }
    case VT_UI4: { unsigned long v = 0; VariantToULong(p, &v, TRUE); SetValue(v); break; }
    case VT_INT: { int v = 0; VariantToInt(p, &v, TRUE); SetValue(v); break; }
    case VT_UINT: { unsigned int v = 0; VariantToUInt(p, &v, TRUE); SetValue(v); break; }
    // The inner SetVariant call is virtual, so for these two types it runs the override of the
    // interface class, which takes the reference, and does not come back here. For other types the
    // pointer is dropped.
    case VT_DISPATCH:
    case VT_UNKNOWN:
        // Only the interface kinds keep the pointer, with a reference of their own.
        if (GetType() == 36 || GetType() == 37) SetVariant(*p);
        break;
    }
}

// Returns var itself when it is not a reference to another VARIANT. The result points into the
// caller's data, so nothing is to be freed and it lasts only as long as that data.
const VARIANT* CTvData::FollowVariantRef(const VARIANT& var) {
    const VARIANT* p = &var;
    // A chain of references is followed to its end; a loop counts as a null reference.
    for (int nDepth = 0; p && p->vt == (VT_BYREF | VT_VARIANT); nDepth++) {
        // Up to 64 links are followed; when a 65th is found, the chain is given up as endless.
        if (nDepth >= 64) return nullptr;
        p = p->pvarVal;
    }
    return p;
}

// Returns the kind code, 0 for a type without a kind, or -1 for a null reference. Callers treat
// anything not above zero as unusable. Only VT_BYREF is masked, so an array of VT_I4 gives 0,
// while a reference to a VT_I4 gives 5.
int CTvData::KindOfVariant(const VARIANT& var) {
    const VARIANT* p = FollowVariantRef(var);
    if (!p) return -1;
    // Catching a null address here lets SetVariant read through the reference, as it does for CY,
    // without a check of its own.
    if ((p->vt & VT_BYREF) && !p->byref) return -1;
    switch (p->vt & ~VT_BYREF) {
    case VT_I2: return 3;
    case VT_I4: return 5;
    case VT_R4: return 6;
    case VT_R8: return 7;
    case VT_CY: return 28;
    case VT_BSTR: return 38;
    case VT_DISPATCH: return 37;
    case VT_BOOL: return 1;
    case VT_UNKNOWN: return 36;
    case VT_I1: return 2;
    case VT_UI1: return 9;
    case VT_UI2: return 10;
    case VT_UI4: return 12;
    case VT_INT: return 4;
    case VT_UINT: return 11;
    default: return 0;
    }
}

IDispatch* CTvData::DispDuplicate() {
    CTvData* pCopy = Duplicate();
    // The copy's one reference goes to the client with its IDispatch.
    return pCopy ? pCopy->GetIDispatch(FALSE) : nullptr;
}

// ClassName and Type are read-only: their setter is SetNotSupported. The other entries use the
// same methods as the dual interface below, so a change to one of those methods shows on both
// routes.
BEGIN_DISPATCH_MAP(CTvData, CCmdTarget)
    DISP_PROPERTY_EX(CTvData, "ClassName", GetClassNameText, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CTvData, "Type", GetType, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CTvData, "ID", GetID, SetID, VT_I4)
    DISP_PROPERTY_EX(CTvData, "Value", GetVariant, SetVariant, VT_VARIANT)
    DISP_FUNCTION(CTvData, "IsSerializable", IsSerializable, VT_BOOL, VTS_NONE)
    DISP_FUNCTION(CTvData, "Duplicate", DispDuplicate, VT_DISPATCH, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTvData, CCmdTarget)
    INTERFACE_PART(CTvData, DIID_TvData, Dispatch)
    INTERFACE_PART(CTvData, IID_ITvData, DualTvData)
    INTERFACE_PART(CTvData, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

STDMETHODIMP CTvData::XDualTvData::get_ClassName(BSTR* pVal) {
    // METHOD_PROLOGUE sets pThis to the CTvData object that this nested interface part sits in.
    // The null check comes before DualCall because the lambda writes through pVal.
    METHOD_PROLOGUE(CTvData, DualTvData)
    if (!pVal) return E_POINTER;
    // AfxAllocBstr makes a new string, which by COM's rules the client owns and frees.
    return DualCall(IID_ITvData, [&] { *pVal = AfxAllocBstr(pThis->GetClassNameText()); });
}

STDMETHODIMP CTvData::XDualTvData::get_Type(LONG* pVal) {
    METHOD_PROLOGUE(CTvData, DualTvData)
    if (!pVal) return E_POINTER;
    return DualCall(IID_ITvData, [&] { *pVal = pThis->GetType(); });
}

STDMETHODIMP CTvData::XDualTvData::get_ID(LONG* pVal) {
    METHOD_PROLOGUE(CTvData, DualTvData)
    if (!pVal) return E_POINTER;
    return DualCall(IID_ITvData, [&] { *pVal = pThis->GetID(); });
}

STDMETHODIMP CTvData::XDualTvData::put_ID(LONG newVal) {
    METHOD_PROLOGUE(CTvData, DualTvData)
    return DualCall(IID_ITvData, [&] { pThis->SetID(newVal); });
}

STDMETHODIMP CTvData::XDualTvData::get_Value(VARIANT* pVal) {
    METHOD_PROLOGUE(CTvData, DualTvData)
    if (!pVal) return E_POINTER;
    // A kind without a VARIANT form throws inside GetVariant, before anything is assigned to
    // *pVal. Otherwise the client owns what the VARIANT holds, be it a string or an interface
    // reference.
    return DualCall(IID_ITvData, [&] { *pVal = pThis->GetVariant(); });
}

// newVal stays the client's property. A value that keeps an interface from it adds its own
// reference.
STDMETHODIMP CTvData::XDualTvData::put_Value(VARIANT newVal) {
    METHOD_PROLOGUE(CTvData, DualTvData)
    return DualCall(IID_ITvData, [&] { pThis->SetVariant(newVal); });
}

STDMETHODIMP CTvData::XDualTvData::IsSerializable(VARIANT_BOOL* pVal) {
    METHOD_PROLOGUE(CTvData, DualTvData)
    if (!pVal) return E_POINTER;
    // A BOOL of TRUE is 1, but automation's VARIANT_TRUE is -1, so the result is translated and
    // not just cast.
    return DualCall(IID_ITvData, [&] { *pVal = pThis->IsSerializable() ? VARIANT_TRUE : VARIANT_FALSE; });
}

STDMETHODIMP CTvData::XDualTvData::Duplicate(ITvData** ppVal) {
    METHOD_PROLOGUE(CTvData, DualTvData)
    if (!ppVal) return E_POINTER;
    *ppVal = nullptr;
    // *ppVal is already null at this point, so a throw while copying leaves the client with a null
    // pointer and not an unset one.
    return DualCall(IID_ITvData, [&] {
        return AttrDualResult(pThis->DispDuplicate(), IID_ITvData, reinterpret_cast<void**>(ppVal));
    });
}

// The base accessors are empty for every kind in the list. Through a CTvData pointer, SetValue or
// GetValue with a type other than the object's own therefore changes nothing, not even the
// variable passed to GetValue.
#define KV_TV_DATA_ACCESS(code, type, cls)                                                           \
    void CTvData::SetValue(type) {}                                                                  \
    void CTvData::GetValue(type&) {}
KV_TV_DATA_KINDS(KV_TV_DATA_ACCESS)
#undef KV_TV_DATA_ACCESS

CTvData* CTvData::CreateOfKind(int nKind, int nID) {
    // The cases come from the same list as the accessors, so a kind added to the list gets its
    // case too. The caller owns the new object. Codes outside the list give null.
    switch (nKind) {
#define KV_TV_DATA_CREATE(code, type, cls)                                                           \
    case code:                                                                                       \
        return new cls(nID);
        KV_TV_DATA_KINDS(KV_TV_DATA_CREATE)
#undef KV_TV_DATA_CREATE
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// The kinds held in the template: numbers, CY and the plain pointers.

template <class D, class T, int K>
CTvDataT<D, T, K>::CTvDataT(int nID, T value) : CTvData(nID), m_value(Normalize(value)) {}

template <class D, class T, int K>
void CTvDataT<D, T, K>::Serialize(CArchive& ar) {
    // The pointer kinds store nothing at all, not even the ID.
    if constexpr (!std::is_pointer_v<T>) {
        // ID first, then value, in both directions.
        CTvData::Serialize(ar);
        if (ar.IsStoring())
            StoreValue(ar, m_value);
        else
            LoadValue(ar, m_value);
    }
}

template <class D, class T, int K>
BOOL CTvDataT<D, T, K>::IsSerializable() const {
    // Uses the same condition as Serialize: the kinds that write nothing are the ones that report
    // FALSE.
    return !std::is_pointer_v<T>;
}

template <class D, class T, int K>
CTvData* CTvDataT<D, T, K>::Duplicate() const {
    // D is the concrete class, so the copy has the full type and not just the template's. For a
    // pointer kind only the address is copied, and both objects then refer to the same target.
    return new D(GetID(), m_value);
}

template <class D, class T, int K>
void CTvDataT<D, T, K>::SetValue(T value) {
    m_value = Normalize(value);
}

template <class D, class T, int K>
void CTvDataT<D, T, K>::GetValue(T& value) {
    value = m_value;
}

template <class D, class T, int K>
VARIANT CTvDataT<D, T, K>::GetVariant() {
    if constexpr (kHasVariantForm<T>)
        return NumberVariant(m_value);
    else
        ThrowNoVariantForm();
}

template <class D, class T, int K>
void CTvDataT<D, T, K>::SetVariant(const VARIANT& var) {
    // The 64-bit integers pass this test and are set through a 32-bit conversion. CY and the
    // pointers take the throwing branch.
    if constexpr (std::is_arithmetic_v<T>) {
        T value;
        // Converted into a local first, so a VARIANT that does not fit leaves the old value in
        // place.
        if (!NumberFromVariant(var, value)) ThrowNotConvertible();
        SetValue(value);
    } else {
        ThrowNoVariantForm();
    }
}

template <class D, class T, int K>
CString CTvDataT<D, T, K>::FormatValueText() const {
    if constexpr (std::is_same_v<T, CY>) {
        return kCyText;
    } else if constexpr (!std::is_pointer_v<T>) {
        return NumberText(m_value);
    } else {
        using P = std::remove_pointer_t<T>;
        // This branch reads the target, so a pointer that is not null must still point to live
        // memory. An int* to 5 gives its address followed by {0x00000005}; a null int* gives
        // 0x00000000 {0x00000000}.
        if constexpr (std::is_arithmetic_v<P>) {
            // The pointer, then the value it points to (zero for a null pointer).
            CString s = PointerText(m_value);
            // A null bool* shows empty braces, which keeps it apart from a pointer to false.
            if constexpr (std::is_same_v<P, bool>)
                s += m_value ? (*m_value ? " {true}" : " {false}") : " {}";
            else
                s += " {" + NumberText(m_value ? *m_value : P()) + "}";
            return s;
        } else {
            return PointerText(m_value);
        }
    }
}

// The template's members are defined in this source file, so each class needs an explicit
// instantiation here for other sources to link against it. The code must agree with the numbers
// KindOfVariant returns, such as 5 for long and 28 for CY.
#define KV_IMPLEMENT_TV_DATA(code, type, cls)                                                        \
    template class CTvDataT<cls, type, code>;                                                        \
    IMPLEMENT_SERIAL(cls, CTvData, VERSIONABLE_SCHEMA | 0)

// Codes 27, 30 and 36 to 38 are left out of this run. The classes further down are written by hand
// because their values need their own storage or ownership rules.
KV_IMPLEMENT_TV_DATA(1, bool, CTvBoolData)
KV_IMPLEMENT_TV_DATA(2, char, CTvCharData)
KV_IMPLEMENT_TV_DATA(3, short, CTvShortData)
KV_IMPLEMENT_TV_DATA(4, int, CTvIntData)
KV_IMPLEMENT_TV_DATA(5, long, CTvLongData)
KV_IMPLEMENT_TV_DATA(6, float, CTvFloatData)
KV_IMPLEMENT_TV_DATA(7, double, CTvDoubleData)
KV_IMPLEMENT_TV_DATA(8, long long, CTvInt64Data)
KV_IMPLEMENT_TV_DATA(9, unsigned char, CTvUCharData)
KV_IMPLEMENT_TV_DATA(10, unsigned short, CTvUShortData)
KV_IMPLEMENT_TV_DATA(11, unsigned int, CTvUIntData)
KV_IMPLEMENT_TV_DATA(12, unsigned long, CTvULongData)
KV_IMPLEMENT_TV_DATA(13, unsigned long long, CTvUInt64Data)
KV_IMPLEMENT_TV_DATA(14, bool*, CTvBoolPtrData)
KV_IMPLEMENT_TV_DATA(15, char*, CTvCharPtrData)
KV_IMPLEMENT_TV_DATA(16, short*, CTvShortPtrData)
KV_IMPLEMENT_TV_DATA(17, int*, CTvIntPtrData)
KV_IMPLEMENT_TV_DATA(18, long*, CTvLongPtrData)
KV_IMPLEMENT_TV_DATA(19, float*, CTvFloatPtrData)
KV_IMPLEMENT_TV_DATA(20, double*, CTvDoublePtrData)
KV_IMPLEMENT_TV_DATA(21, long long*, CTvInt64PtrData)
KV_IMPLEMENT_TV_DATA(22, unsigned char*, CTvUCharPtrData)
KV_IMPLEMENT_TV_DATA(23, unsigned short*, CTvUShortPtrData)
KV_IMPLEMENT_TV_DATA(24, unsigned int*, CTvUIntPtrData)
KV_IMPLEMENT_TV_DATA(25, unsigned long*, CTvULongPtrData)
KV_IMPLEMENT_TV_DATA(26, unsigned long long*, CTvUInt64PtrData)
KV_IMPLEMENT_TV_DATA(28, CY, CTvCyData)
KV_IMPLEMENT_TV_DATA(29, void*, CTvVoidPtrData)
KV_IMPLEMENT_TV_DATA(31, VARIANT*, CTvVariantPtrData)
KV_IMPLEMENT_TV_DATA(32, BSTR*, CTvBstrPtrData)
KV_IMPLEMENT_TV_DATA(33, CY*, CTvCyPtrData)
KV_IMPLEMENT_TV_DATA(34, DECIMAL*, CTvDecimalPtrData)
KV_IMPLEMENT_TV_DATA(35, SAFEARRAY*, CTvSafeArrayPtrData)
#undef KV_IMPLEMENT_TV_DATA

// ---------------------------------------------------------------------------------------------
// CTvVariantData

IMPLEMENT_SERIAL(CTvVariantData, CTvData, VERSIONABLE_SCHEMA | 0)

CTvVariantData::CTvVariantData(int nID) : CTvData(nID) { VariantInit(&m_value); }

void CTvVariantData::Serialize(CArchive& ar) {
    CTvData::Serialize(ar);
    // The struct is written as raw bytes, so its size is part of the file format. A build with a
    // different VARIANT size stops here and does not produce archives that others cannot read.
    static_assert(sizeof(VARIANT) == 16);
    if (ar.IsStoring()) {
        ar.Write(&m_value, sizeof(VARIANT));
        return;
    }
    VARIANT var;
    // A short read throws before m_value is touched, so the old value survives.
    if (ar.Read(&var, sizeof(VARIANT)) != sizeof(VARIANT))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // A pointer kept in a file points nowhere once read back.
    if (!IsSelfContainedVariantType(var.vt)) VariantInit(&var);
    // A stored VT_I4 of 7 comes back as it was, while a stored VT_BSTR comes back as VT_EMPTY.
    m_value = var;
}

CTvData* CTvVariantData::Duplicate() const {
    auto* pCopy = new CTvVariantData(GetID());
    // A plain struct copy, not VariantCopy: a string or interface pointer inside is shared with
    // the original, and no reference is added.
    pCopy->m_value = m_value;
    return pCopy;
}

CString CTvVariantData::FormatValueText() const { return kVariantText; }
VARIANT CTvVariantData::GetVariant() { ThrowNoVariantForm(); }
void CTvVariantData::SetVariant(const VARIANT&) { ThrowNoVariantForm(); }

// ---------------------------------------------------------------------------------------------
// CTvObjectPtrData

IMPLEMENT_SERIAL(CTvObjectPtrData, CTvData, VERSIONABLE_SCHEMA | 0)

CTvObjectPtrData::CTvObjectPtrData(int nID, CObject* pValue) : CTvData(nID), m_value(pValue) {}

CTvObjectPtrData::~CTvObjectPtrData() { ReleaseOwned(); }

// Leaves the value null in every case, but frees the object only if it was owned. Both fields are
// cleared before the release, so code that runs during the object's destruction no longer finds it
// here.
void CTvObjectPtrData::ReleaseOwned() {
    CObject* pObject = m_bOwned ? m_value : nullptr;
    m_bOwned = FALSE;
    m_value = nullptr;
    ReleaseDataObject(pObject);
}

void CTvObjectPtrData::SetValue(CObject* value) {
    // Needed for an owned object: without this test, setting the same pointer again would release
    // the object and then store its dead address. Ownership also stays as it was.
    if (value == m_value) return;
    ReleaseOwned();
    m_value = value;
}

void CTvObjectPtrData::Serialize(CArchive& ar) {
    CTvData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_value;
        return;
    }
    // The old object goes before the read starts, so if the read throws, the value is left null.
    ReleaseOwned();
    // The archive's map gains an entry for a newly read object but not for a reference to an
    // earlier one. With 5 entries before the read, a new object raises the count, while a repeated
    // one leaves it at 5.
    DWORD nMapCount = ar.GetMapCount();
    CObject* pObject = ar.ReadObject(RUNTIME_CLASS(CObject));
    // An object made by this read belongs to the value; one met before belongs elsewhere.
    const bool bOwned = pObject && ar.GetMapCount() != nMapCount;
    // An element has its place in the element tree and comes with it, never as a value.
    if (pObject && pObject->IsKindOf(RUNTIME_CLASS(CMElement))) {
        // An element made by this read has no other holder and is released before the throw. One
        // met earlier belongs to someone else and is left alone.
        if (bOwned) ReleaseDataObject(pObject);
        AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
    }
    m_bOwned = bOwned;
    m_value = pObject;
}

// The copy only borrows the pointer, even when this object owns it, so the target must outlive the
// copy's use of it.
CTvData* CTvObjectPtrData::Duplicate() const { return new CTvObjectPtrData(GetID(), m_value); }

CString CTvObjectPtrData::FormatValueText() const { return PointerText(m_value); }
VARIANT CTvObjectPtrData::GetVariant() { ThrowNoVariantForm(); }
void CTvObjectPtrData::SetVariant(const VARIANT&) { ThrowNoVariantForm(); }

// ---------------------------------------------------------------------------------------------
// CTvUnknownPtrData, CTvDispatchPtrData

IMPLEMENT_SERIAL(CTvUnknownPtrData, CTvData, VERSIONABLE_SCHEMA | 0)

CTvUnknownPtrData::CTvUnknownPtrData(int nID, IUnknown* pValue) : CTvData(nID), m_value(pValue) {}

// Only a reference the value took for itself is given back. A pointer from the constructor or
// SetValue is borrowed and left alone.
CTvUnknownPtrData::~CTvUnknownPtrData() {
    if (m_bOwnsRef && m_value) m_value->Release();
}

void CTvUnknownPtrData::SetValue(IUnknown* value) {
    // The old pointer is released last, once the fields hold the new state, because Release can
    // run outside code that comes back to this object.
    IUnknown* pOld = m_bOwnsRef ? m_value : nullptr;
    m_value = value;
    m_bOwnsRef = FALSE;
    if (pOld) pOld->Release();
}

// The copy borrows the pointer without a reference of its own, even if this object holds one.
CTvData* CTvUnknownPtrData::Duplicate() const { return new CTvUnknownPtrData(GetID(), m_value); }

CString CTvUnknownPtrData::FormatValueText() const { return PointerText(m_value); }

VARIANT CTvUnknownPtrData::GetVariant() {
    VARIANT var;
    VariantInit(&var);
    var.vt = VT_UNKNOWN;
    var.punkVal = m_value;
    // This reference belongs to whoever receives the VARIANT and is dropped when it is cleared. A
    // null value still gives VT_UNKNOWN, with a null pointer.
    if (m_value) m_value->AddRef();
    return var;
}

void CTvUnknownPtrData::SetVariant(const VARIANT& var) {
    IDispatch* pDispatch = nullptr;
    IUnknown* pUnknown = nullptr;
    // IDispatch is tried first and IUnknown only if that fails. Both conversions come before any
    // change, so a VARIANT that fits neither leaves the old value untouched.
    if (SUCCEEDED(VariantToDispatch(&var, &pDispatch, TRUE)))
        pUnknown = pDispatch;
    else if (FAILED(VariantToUnknown(&var, &pUnknown, TRUE)))
        ThrowNotConvertible();
    // The value keeps the reference it adds here and gives it back when it lets go.
    if (pUnknown) pUnknown->AddRef();
    // The new reference is taken before this call releases the old one. Setting the same interface
    // again therefore cannot destroy it in between.
    SetValue(pUnknown);
    // Must follow SetValue, which clears the flag. Set earlier, it would be lost and the reference
    // never given back.
    m_bOwnsRef = pUnknown != nullptr;
}

IMPLEMENT_SERIAL(CTvDispatchPtrData, CTvData, VERSIONABLE_SCHEMA | 0)

CTvDispatchPtrData::CTvDispatchPtrData(int nID, IDispatch* pValue) : CTvData(nID), m_value(pValue) {}

CTvDispatchPtrData::~CTvDispatchPtrData() {
    if (m_bOwnsRef && m_value) m_value->Release();
}

void CTvDispatchPtrData::SetValue(IDispatch* value) {
    // Same order as in CTvUnknownPtrData: the new state first, the release of the old reference
    // last.
    IDispatch* pOld = m_bOwnsRef ? m_value : nullptr;
    m_value = value;
    m_bOwnsRef = FALSE;
    if (pOld) pOld->Release();
}

CTvData* CTvDispatchPtrData::Duplicate() const { return new CTvDispatchPtrData(GetID(), m_value); }

CString CTvDispatchPtrData::FormatValueText() const { return PointerText(m_value); }

VARIANT CTvDispatchPtrData::GetVariant() {
    VARIANT var;
    VariantInit(&var);
    var.vt = VT_DISPATCH;
    var.pdispVal = m_value;
    // The receiver of the VARIANT gets its own reference, separate from any that this value holds.
    if (m_value) m_value->AddRef();
    return var;
}

void CTvDispatchPtrData::SetVariant(const VARIANT& var) {
    IDispatch* pDispatch = nullptr;
    if (SUCCEEDED(VariantToDispatch(&var, &pDispatch, TRUE))) {
        // Both branches have to reach SetValue with exactly one added reference. This one adds it
        // by hand; the other gets it from QueryInterface.
        if (pDispatch) pDispatch->AddRef();
    } else {
        IUnknown* pUnknown = nullptr;
        // A null IUnknown is refused because there is nothing to query, whereas a null from the
        // IDispatch conversion above is accepted and stored as null.
        if (FAILED(VariantToUnknown(&var, &pUnknown, TRUE)) || !pUnknown) ThrowNotConvertible();
        // The query adds the reference the value keeps.
        if (FAILED(pUnknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&pDispatch))) || !pDispatch)
            ThrowNotConvertible();
    }
    SetValue(pDispatch);
    // Set after SetValue, which clears it. A null pointer has no reference to give back, so the
    // flag stays FALSE for it.
    m_bOwnsRef = pDispatch != nullptr;
}

// ---------------------------------------------------------------------------------------------
// CTvStringData

IMPLEMENT_SERIAL(CTvStringData, CTvData, VERSIONABLE_SCHEMA | 0)

CTvStringData::CTvStringData(int nID, const char* pszValue) : CTvData(nID), m_value(pszValue) {}

void CTvStringData::Serialize(CArchive& ar) {
    CTvData::Serialize(ar);
    if (ar.IsStoring())
        ar << m_value;
    else
        ar >> m_value;
}

// The text itself is copied, so changing either object later does not affect the other.
CTvData* CTvStringData::Duplicate() const { return new CTvStringData(GetID(), m_value); }

VARIANT CTvStringData::GetVariant() {
    VARIANT var;
    VariantInit(&var);
    var.vt = VT_BSTR;
    // Each call allocates a new BSTR, which goes to the receiver along with the VARIANT.
    var.bstrVal = AfxAllocBstr(m_value);
    return var;
}

void CTvStringData::SetVariant(const VARIANT& var) {
    // The local keeps the old text intact when the conversion fails.
    CString value;
    if (FAILED(VariantToString(&var, &value, TRUE))) ThrowNotConvertible();
    m_value = value;
}

// ---------------------------------------------------------------------------------------------

CString FormatTvDataValue(CTvData* pData) { return pData ? pData->FormatValueText() : CString(kUnknownText); }

// IDs 0 to 39 have fixed names given by their position in the table: 1 is ID and 39 is VERSION. An
// ID of -1 gives INVALID DATA ID(-1), and 40 gives USER DATA ID(40).
CString TvDataIdName(int nID) {
    static const char* const kNames[] = {
        "UNKNOWN",     "ID",           "NAME",        "TEXT",           "TITLE",
        "CAPTION",     "LABEL",        "VISIBLE",     "ENABLED",        "STYLE",
        "TYPE",        "VALUE",        "COLOR",       "FORECOLOR",      "BACKCOLOR",
        "FONT NAME",   "FONT SIZE",    "FONT BOLD",   "FONT ITALIC",    "FONT UNDERLINE",
        "FONT STRIKETHROUGH", "POS X", "POS Y",       "POS Z",          "POS LEFT",
        "POS RIGHT",   "POS TOP",      "POS BOTTOM",  "WIDTH",          "HEIGHT",
        "FILEPATH",    "FILENAME",     "URI",         "DATE",           "TIME",
        "MESSAGE",     "NOTE",         "DESCRIPTION", "HELPID",         "VERSION",
    };
    // Ties the table to the limit of 40 tested below. Adding a name means changing both numbers,
    // and inserting one in the middle would rename every ID after it.
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == 40);
    CString s;
    if (nID < 0)
        s.Format("INVALID DATA ID(%d)", nID);
    else if (nID >= 40)
        s.Format("USER DATA ID(%d)", nID);
    else
        s = kNames[nID];
    return s;
}
