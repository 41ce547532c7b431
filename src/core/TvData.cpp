#include "core/TvData.h"

#include <cstdint>
#include <type_traits>

#include "core/MElement.h"
#include "platform/base/Archive.h"
#include "platform/com/Unknown.h"

namespace {

const char kVariantText[] = "<<The VARIANT data cannot be converted to a string.>>";
const char kCyText[] = "<<The CY data cannot be converted to a string.>>";
const char kUnknownText[] = "<<The unknown data cannot be converted to a string.>>";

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
        s.Format("0x%02x", static_cast<unsigned>(v));
    } else if constexpr (std::is_same_v<T, unsigned short>) {
        s.Format("0x%04x", static_cast<unsigned>(v));
    } else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, long> || std::is_same_v<T, unsigned int> ||
                         std::is_same_v<T, unsigned long>) {
        s.Format("0x%08x", static_cast<unsigned>(v));
    } else if constexpr (std::is_floating_point_v<T>) {
        s.Format("%e", static_cast<double>(v));
    } else {
        static_assert(std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long>);
        s.Format("0x%016llx", static_cast<unsigned long long>(v));
    }
    return s;
}

// The 32-bit kinds hold what their stored form holds.
template <class T>
T Normalize(T v) {
    if constexpr (std::is_same_v<T, long>)
        return static_cast<long>(static_cast<LONG>(v));
    else if constexpr (std::is_same_v<T, unsigned long>)
        return static_cast<unsigned long>(static_cast<ULONG>(v));
    else
        return v;
}

// The stored form of each number kind.
template <class T> struct Wire { using type = T; };
template <> struct Wire<long> { using type = LONG; };
template <> struct Wire<unsigned long> { using type = ULONG; };
template <> struct Wire<long long> { using type = LONGLONG; };
template <> struct Wire<unsigned long long> { using type = ULONGLONG; };
template <> struct Wire<unsigned char> { using type = BYTE; };
template <> struct Wire<unsigned short> { using type = WORD; };
template <> struct Wire<unsigned int> { using type = DWORD; };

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
        typename Wire<T>::type w;
        ar >> w;
        v = static_cast<T>(w);
    }
}

void ReleaseObject(CObject* pObject) {
    if (!pObject) return;
    if (pObject->IsKindOf(RUNTIME_CLASS(CCmdTarget)))
        static_cast<CCmdTarget*>(pObject)->InternalRelease();
    else
        delete pObject;
}

// Whether a VARIANT of this type keeps its meaning in its own 16 bytes.
bool IsSelfContainedVariantType(VARTYPE vt) {
    switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_CY:
    case VT_DATE: case VT_ERROR: case VT_BOOL: case VT_DECIMAL: case VT_I1: case VT_UI1:
    case VT_UI2: case VT_UI4: case VT_I8: case VT_UI8: case VT_INT: case VT_UINT:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// CTvData

IMPLEMENT_SERIAL(CTvData, CCmdTarget, VERSIONABLE_SCHEMA | 0)

CTvData::CTvData(int nID) : m_nID(nID) {
    EnableAutomation();
    RegisterLockedObject(this);
}

CTvData::~CTvData() { UnregisterLockedObject(this); }

void CTvData::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_nID;
    else
        ar >> m_nID;
}

BOOL CTvData::IsSerializable() const { return FALSE; }
CTvData* CTvData::Duplicate() const { return nullptr; }
int CTvData::GetType() const { return 0; }
CString CTvData::FormatValueText() const { return kUnknownText; }

#define KV_TV_DATA_ACCESS(code, type, cls)                                                           \
    void CTvData::SetValue(type) {}                                                                  \
    void CTvData::GetValue(type&) {}
KV_TV_DATA_KINDS(KV_TV_DATA_ACCESS)
#undef KV_TV_DATA_ACCESS

CTvData* CTvData::CreateOfKind(int nKind, int nID) {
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
        CTvData::Serialize(ar);
        if (ar.IsStoring())
            StoreValue(ar, m_value);
        else
            LoadValue(ar, m_value);
    }
}

template <class D, class T, int K>
BOOL CTvDataT<D, T, K>::IsSerializable() const {
    return !std::is_pointer_v<T>;
}

template <class D, class T, int K>
CTvData* CTvDataT<D, T, K>::Duplicate() const {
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
CString CTvDataT<D, T, K>::FormatValueText() const {
    if constexpr (std::is_same_v<T, CY>) {
        return kCyText;
    } else if constexpr (!std::is_pointer_v<T>) {
        return NumberText(m_value);
    } else {
        using P = std::remove_pointer_t<T>;
        if constexpr (std::is_arithmetic_v<P>) {
            // The pointer, then the value it points to (zero for a null pointer).
            CString s = PointerText(m_value);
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

#define KV_IMPLEMENT_TV_DATA(code, type, cls)                                                        \
    template class CTvDataT<cls, type, code>;                                                        \
    IMPLEMENT_SERIAL(cls, CTvData, VERSIONABLE_SCHEMA | 0)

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
    static_assert(sizeof(VARIANT) == 16);
    if (ar.IsStoring()) {
        ar.Write(&m_value, sizeof(VARIANT));
        return;
    }
    VARIANT var;
    if (ar.Read(&var, sizeof(VARIANT)) != sizeof(VARIANT))
        AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // A pointer kept in a file points nowhere once read back.
    if (!IsSelfContainedVariantType(var.vt)) VariantInit(&var);
    m_value = var;
}

CTvData* CTvVariantData::Duplicate() const {
    auto* pCopy = new CTvVariantData(GetID());
    pCopy->m_value = m_value;
    return pCopy;
}

CString CTvVariantData::FormatValueText() const { return kVariantText; }

// ---------------------------------------------------------------------------------------------
// CTvObjectPtrData

IMPLEMENT_SERIAL(CTvObjectPtrData, CTvData, VERSIONABLE_SCHEMA | 0)

CTvObjectPtrData::CTvObjectPtrData(int nID, CObject* pValue) : CTvData(nID), m_value(pValue) {}

CTvObjectPtrData::~CTvObjectPtrData() { ReleaseOwned(); }

void CTvObjectPtrData::ReleaseOwned() {
    CObject* pObject = m_bOwned ? m_value : nullptr;
    m_bOwned = FALSE;
    m_value = nullptr;
    ReleaseObject(pObject);
}

void CTvObjectPtrData::SetValue(CObject* value) {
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
    ReleaseOwned();
    DWORD nMapCount = ar.GetMapCount();
    CObject* pObject = ar.ReadObject(nullptr);
    // An object made by this read belongs to the value; one met before belongs elsewhere.
    m_bOwned = pObject && ar.GetMapCount() != nMapCount;
    m_value = pObject;
}

CTvData* CTvObjectPtrData::Duplicate() const { return new CTvObjectPtrData(GetID(), m_value); }

CString CTvObjectPtrData::FormatValueText() const { return PointerText(m_value); }

// ---------------------------------------------------------------------------------------------
// CTvUnknownPtrData, CTvDispatchPtrData

IMPLEMENT_SERIAL(CTvUnknownPtrData, CTvData, VERSIONABLE_SCHEMA | 0)

CTvUnknownPtrData::CTvUnknownPtrData(int nID, IUnknown* pValue) : CTvData(nID), m_value(pValue) {}

CTvUnknownPtrData::~CTvUnknownPtrData() {
    if (m_bOwnsRef && m_value) m_value->Release();
}

void CTvUnknownPtrData::SetValue(IUnknown* value) {
    IUnknown* pOld = m_bOwnsRef ? m_value : nullptr;
    m_value = value;
    m_bOwnsRef = FALSE;
    if (pOld) pOld->Release();
}

CTvData* CTvUnknownPtrData::Duplicate() const { return new CTvUnknownPtrData(GetID(), m_value); }

CString CTvUnknownPtrData::FormatValueText() const { return PointerText(m_value); }

IMPLEMENT_SERIAL(CTvDispatchPtrData, CTvData, VERSIONABLE_SCHEMA | 0)

CTvDispatchPtrData::CTvDispatchPtrData(int nID, IDispatch* pValue) : CTvData(nID), m_value(pValue) {}

CTvDispatchPtrData::~CTvDispatchPtrData() {
    if (m_bOwnsRef && m_value) m_value->Release();
}

void CTvDispatchPtrData::SetValue(IDispatch* value) {
    IDispatch* pOld = m_bOwnsRef ? m_value : nullptr;
    m_value = value;
    m_bOwnsRef = FALSE;
    if (pOld) pOld->Release();
}

CTvData* CTvDispatchPtrData::Duplicate() const { return new CTvDispatchPtrData(GetID(), m_value); }

CString CTvDispatchPtrData::FormatValueText() const { return PointerText(m_value); }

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

CTvData* CTvStringData::Duplicate() const { return new CTvStringData(GetID(), m_value); }

// ---------------------------------------------------------------------------------------------

CString FormatTvDataValue(CTvData* pData) { return pData ? pData->FormatValueText() : CString(kUnknownText); }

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
