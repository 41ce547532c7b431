// Attribute values: one typed value under an integer attribute ID. CTvData is the base; each of
// the 38 kinds is a class of its own that answers only the SetValue / GetValue overload of its
// type, so a call with another kind's type changes nothing and leaves the caller's variable as
// it was. The run-time class names are stored in project files.
//
// Types of the overloads: `long` and `unsigned long` are the 32-bit kinds 5 and 12 (they hold
// 32 bits, as stored); the 64-bit kinds take `long long` and `unsigned long long` (LONGLONG and
// ULONGLONG). Kind 2 takes `char`, kind 15 a
// modifiable `char*` and kind 38 (text) a `const char*`.
//
// Ownership: the text kind owns its string, the VARIANT kind copies the 16 bytes it is given
// and the pointer kinds store the pointer only. Exceptions, so that nothing leaks: an object
// read from an archive by the object-pointer kind belongs to the value, and a reference added
// when an interface kind is set through its automation Value is given back when the value is
// replaced or destroyed.
#pragma once

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"
#include "platform/com/AutomationDecl.h"
#include "platform/com/Variant.h"

class CArchive;

// The dual interface of the attribute values.
class ITvData : public IDispatch {
public:
    STDMETHOD(get_ClassName)(BSTR* pVal) PURE;
    STDMETHOD(get_Type)(LONG* pVal) PURE;
    STDMETHOD(get_ID)(LONG* pVal) PURE;
    STDMETHOD(put_ID)(LONG newVal) PURE;
    STDMETHOD(get_Value)(VARIANT* pVal) PURE;
    STDMETHOD(put_Value)(VARIANT newVal) PURE;
    STDMETHOD(IsSerializable)(VARIANT_BOOL* pVal) PURE;
    STDMETHOD(Duplicate)(ITvData** ppVal) PURE;

protected:
    ~ITvData() = default;
};

inline constexpr IID IID_ITvData = MakeGuid("{980305D8-B974-4687-9E5E-088F7BB707F5}");
inline constexpr IID DIID_TvData = MakeGuid("{7F9DA07F-C191-434B-8ED8-570C5E96E423}");

// X(code, type, class) for the 38 kinds, in the order of the overloads.
#define KV_TV_DATA_KINDS(X)                                                                          \
    X(1, bool, CTvBoolData)                                                                          \
    X(2, char, CTvCharData)                                                                          \
    X(3, short, CTvShortData)                                                                        \
    X(4, int, CTvIntData)                                                                            \
    X(5, long, CTvLongData)                                                                          \
    X(6, float, CTvFloatData)                                                                        \
    X(7, double, CTvDoubleData)                                                                      \
    X(8, long long, CTvInt64Data)                                                                    \
    X(9, unsigned char, CTvUCharData)                                                                \
    X(10, unsigned short, CTvUShortData)                                                             \
    X(11, unsigned int, CTvUIntData)                                                                 \
    X(12, unsigned long, CTvULongData)                                                               \
    X(13, unsigned long long, CTvUInt64Data)                                                         \
    X(14, bool*, CTvBoolPtrData)                                                                     \
    X(15, char*, CTvCharPtrData)                                                                     \
    X(16, short*, CTvShortPtrData)                                                                   \
    X(17, int*, CTvIntPtrData)                                                                       \
    X(18, long*, CTvLongPtrData)                                                                     \
    X(19, float*, CTvFloatPtrData)                                                                   \
    X(20, double*, CTvDoublePtrData)                                                                 \
    X(21, long long*, CTvInt64PtrData)                                                               \
    X(22, unsigned char*, CTvUCharPtrData)                                                           \
    X(23, unsigned short*, CTvUShortPtrData)                                                         \
    X(24, unsigned int*, CTvUIntPtrData)                                                             \
    X(25, unsigned long*, CTvULongPtrData)                                                           \
    X(26, unsigned long long*, CTvUInt64PtrData)                                                     \
    X(27, VARIANT, CTvVariantData)                                                                   \
    X(28, CY, CTvCyData)                                                                             \
    X(29, void*, CTvVoidPtrData)                                                                     \
    X(30, CObject*, CTvObjectPtrData)                                                                \
    X(31, VARIANT*, CTvVariantPtrData)                                                               \
    X(32, BSTR*, CTvBstrPtrData)                                                                     \
    X(33, CY*, CTvCyPtrData)                                                                         \
    X(34, DECIMAL*, CTvDecimalPtrData)                                                               \
    X(35, SAFEARRAY*, CTvSafeArrayPtrData)                                                           \
    X(36, IUnknown*, CTvUnknownPtrData)                                                              \
    X(37, IDispatch*, CTvDispatchPtrData)                                                            \
    X(38, const char*, CTvStringData)

// ---------------------------------------------------------------------------------------------
class CTvData : public CCmdTarget {
    DECLARE_SERIAL(CTvData)
public:
    explicit CTvData(int nID = 0);
    ~CTvData() override;

    int GetID() const { return m_nID; }
    void SetID(int nID) { m_nID = nID; }

    // The ID as a 32-bit integer; the kinds write their value after it.
    void Serialize(CArchive& ar) override;

    // Whether the value's own data survives archiving.
    virtual BOOL IsSerializable() const;
    // A new value of the same class, ID and value; the caller receives its one reference.
    virtual CTvData* Duplicate() const;

#define KV_TV_DATA_ACCESS(code, type, cls)                                                           \
    virtual void SetValue(type value);                                                               \
    virtual void GetValue(type& value);
    KV_TV_DATA_KINDS(KV_TV_DATA_ACCESS)
#undef KV_TV_DATA_ACCESS

    // The kind code (0 for the base).
    virtual int GetType() const;
    // The value as a VARIANT the caller owns. Throws the dispatch error 10 for a kind without a
    // VARIANT form.
    virtual VARIANT GetVariant();
    // Sets the value from a VARIANT (by-reference forms are read through). The base checks the
    // VARIANT type (dispatch error 2 for parameter 1) and hands the value to the SetValue
    // overload of that type, which only a value of the matching kind keeps. The kinds convert
    // with their own rules: dispatch error 5 for parameter 1 when the VARIANT does not fit, 10
    // for a kind without a VARIANT form.
    virtual void SetVariant(const VARIANT& var);

    // The kind that a VARIANT of this type makes (AddData of the attribute lists), following
    // VT_BYREF | VT_VARIANT; 0 for a type without a kind, -1 for a null reference.
    static int KindOfVariant(const VARIANT& var);
    // The VARIANT that VT_BYREF | VT_VARIANT leads to (var itself for other types); null for
    // a null reference.
    static const VARIANT* FollowVariantRef(const VARIANT& var);
    // A new, empty value of that kind (null for codes outside 1 to 38).
    static CTvData* CreateOfKind(int nKind, int nID = 0);

    // ---- automation ----------------------------------------------------------------------
    CString GetClassNameText() const { return GetRuntimeClass()->m_lpszClassName; }
    // Duplicate for automation clients: the copy's IDispatch with its one reference, or null.
    IDispatch* DispDuplicate();

protected:
    friend CString FormatTvDataValue(CTvData* pData);
    virtual CString FormatValueText() const;

    int m_nID = 0;

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

    BEGIN_DUAL_INTERFACE_PART(DualTvData, ITvData)
        STDMETHOD(get_ClassName)(BSTR* pVal) override;
        STDMETHOD(get_Type)(LONG* pVal) override;
        STDMETHOD(get_ID)(LONG* pVal) override;
        STDMETHOD(put_ID)(LONG newVal) override;
        STDMETHOD(get_Value)(VARIANT* pVal) override;
        STDMETHOD(put_Value)(VARIANT newVal) override;
        STDMETHOD(IsSerializable)(VARIANT_BOOL* pVal) override;
        STDMETHOD(Duplicate)(ITvData** ppVal) override;
    END_DUAL_INTERFACE_PART(DualTvData)

    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ITvData)
};

// ---------------------------------------------------------------------------------------------
// The kinds. Their members are defined and instantiated in TvData.cpp.
template <class Derived, class T, int KIND>
class CTvDataT : public CTvData {
public:
    explicit CTvDataT(int nID = 0, T value = T());

    using CTvData::GetValue;
    using CTvData::SetValue;
    void Serialize(CArchive& ar) override;
    BOOL IsSerializable() const override;
    CTvData* Duplicate() const override;
    void SetValue(T value) override;
    void GetValue(T& value) override;
    int GetType() const override { return KIND; }
    VARIANT GetVariant() override;
    void SetVariant(const VARIANT& var) override;

protected:
    CString FormatValueText() const override;

    T m_value;
};

#define KV_DECLARE_TV_DATA(code, type, cls)                                                          \
    class cls : public CTvDataT<cls, type, code> {                                                   \
        DECLARE_SERIAL(cls)                                                                          \
    public:                                                                                          \
        using CTvDataT<cls, type, code>::CTvDataT;                                                   \
    };

KV_DECLARE_TV_DATA(1, bool, CTvBoolData)
KV_DECLARE_TV_DATA(2, char, CTvCharData)
KV_DECLARE_TV_DATA(3, short, CTvShortData)
KV_DECLARE_TV_DATA(4, int, CTvIntData)
KV_DECLARE_TV_DATA(5, long, CTvLongData)
KV_DECLARE_TV_DATA(6, float, CTvFloatData)
KV_DECLARE_TV_DATA(7, double, CTvDoubleData)
KV_DECLARE_TV_DATA(8, long long, CTvInt64Data)
KV_DECLARE_TV_DATA(9, unsigned char, CTvUCharData)
KV_DECLARE_TV_DATA(10, unsigned short, CTvUShortData)
KV_DECLARE_TV_DATA(11, unsigned int, CTvUIntData)
KV_DECLARE_TV_DATA(12, unsigned long, CTvULongData)
KV_DECLARE_TV_DATA(13, unsigned long long, CTvUInt64Data)
KV_DECLARE_TV_DATA(14, bool*, CTvBoolPtrData)
KV_DECLARE_TV_DATA(15, char*, CTvCharPtrData)
KV_DECLARE_TV_DATA(16, short*, CTvShortPtrData)
KV_DECLARE_TV_DATA(17, int*, CTvIntPtrData)
KV_DECLARE_TV_DATA(18, long*, CTvLongPtrData)
KV_DECLARE_TV_DATA(19, float*, CTvFloatPtrData)
KV_DECLARE_TV_DATA(20, double*, CTvDoublePtrData)
KV_DECLARE_TV_DATA(21, long long*, CTvInt64PtrData)
KV_DECLARE_TV_DATA(22, unsigned char*, CTvUCharPtrData)
KV_DECLARE_TV_DATA(23, unsigned short*, CTvUShortPtrData)
KV_DECLARE_TV_DATA(24, unsigned int*, CTvUIntPtrData)
KV_DECLARE_TV_DATA(25, unsigned long*, CTvULongPtrData)
KV_DECLARE_TV_DATA(26, unsigned long long*, CTvUInt64PtrData)
KV_DECLARE_TV_DATA(28, CY, CTvCyData)
KV_DECLARE_TV_DATA(29, void*, CTvVoidPtrData)
KV_DECLARE_TV_DATA(31, VARIANT*, CTvVariantPtrData)
KV_DECLARE_TV_DATA(32, BSTR*, CTvBstrPtrData)
KV_DECLARE_TV_DATA(33, CY*, CTvCyPtrData)
KV_DECLARE_TV_DATA(34, DECIMAL*, CTvDecimalPtrData)
KV_DECLARE_TV_DATA(35, SAFEARRAY*, CTvSafeArrayPtrData)
#undef KV_DECLARE_TV_DATA

// An automation VARIANT, copied bit for bit. Reading one back from an archive keeps only
// VARIANTs whose data lies in their 16 bytes; one that held a pointer (a string, an interface,
// an array, a reference) comes back as VT_EMPTY.
class CTvVariantData : public CTvData {
    DECLARE_SERIAL(CTvVariantData)
public:
    explicit CTvVariantData(int nID = 0);

    using CTvData::GetValue;
    using CTvData::SetValue;
    void Serialize(CArchive& ar) override;
    BOOL IsSerializable() const override { return TRUE; }
    CTvData* Duplicate() const override;
    void SetValue(VARIANT value) override { m_value = value; }
    void GetValue(VARIANT& value) override { value = m_value; }
    int GetType() const override { return 27; }
    VARIANT GetVariant() override;
    void SetVariant(const VARIANT& var) override;

protected:
    CString FormatValueText() const override;

    VARIANT m_value;
};

// A pointer to an object of the class library, archived as the object it points to.
class CTvObjectPtrData : public CTvData {
    DECLARE_SERIAL(CTvObjectPtrData)
public:
    explicit CTvObjectPtrData(int nID = 0, CObject* pValue = nullptr);
    ~CTvObjectPtrData() override;

    using CTvData::GetValue;
    using CTvData::SetValue;
    void Serialize(CArchive& ar) override;
    BOOL IsSerializable() const override { return TRUE; }
    CTvData* Duplicate() const override;
    void SetValue(CObject* value) override;
    void GetValue(CObject*& value) override { value = m_value; }
    int GetType() const override { return 30; }
    VARIANT GetVariant() override;
    void SetVariant(const VARIANT& var) override;
    // Whether the object belongs to this value (it was read from an archive).
    BOOL OwnsObject() const { return m_bOwned; }

protected:
    CString FormatValueText() const override;

private:
    void ReleaseOwned();
    CObject* m_value = nullptr;
    BOOL m_bOwned = FALSE;
};

// The interface kinds hold the reference that their automation Value adds.
class CTvUnknownPtrData : public CTvData {
    DECLARE_SERIAL(CTvUnknownPtrData)
public:
    explicit CTvUnknownPtrData(int nID = 0, IUnknown* pValue = nullptr);
    ~CTvUnknownPtrData() override;

    using CTvData::GetValue;
    using CTvData::SetValue;
    void Serialize(CArchive&) override {}
    CTvData* Duplicate() const override;
    void SetValue(IUnknown* value) override;
    void GetValue(IUnknown*& value) override { value = m_value; }
    int GetType() const override { return 36; }
    VARIANT GetVariant() override;
    void SetVariant(const VARIANT& var) override;

protected:
    CString FormatValueText() const override;

private:
    IUnknown* m_value = nullptr;
    BOOL m_bOwnsRef = FALSE;
};

class CTvDispatchPtrData : public CTvData {
    DECLARE_SERIAL(CTvDispatchPtrData)
public:
    explicit CTvDispatchPtrData(int nID = 0, IDispatch* pValue = nullptr);
    ~CTvDispatchPtrData() override;

    using CTvData::GetValue;
    using CTvData::SetValue;
    void Serialize(CArchive&) override {}
    CTvData* Duplicate() const override;
    void SetValue(IDispatch* value) override;
    void GetValue(IDispatch*& value) override { value = m_value; }
    int GetType() const override { return 37; }
    VARIANT GetVariant() override;
    void SetVariant(const VARIANT& var) override;

protected:
    CString FormatValueText() const override;

private:
    IDispatch* m_value = nullptr;
    BOOL m_bOwnsRef = FALSE;
};

// Text in the program's 8-bit string.
class CTvStringData : public CTvData {
    DECLARE_SERIAL(CTvStringData)
public:
    explicit CTvStringData(int nID = 0, const char* pszValue = nullptr);

    using CTvData::GetValue;
    using CTvData::SetValue;
    void Serialize(CArchive& ar) override;
    BOOL IsSerializable() const override { return TRUE; }
    CTvData* Duplicate() const override;
    void SetValue(const char* value) override { m_value = value; }
    // Points into the value's own string: valid while the value lives and is not changed.
    void GetValue(const char*& value) override { value = m_value.GetString(); }
    int GetType() const override { return 38; }
    VARIANT GetVariant() override;
    void SetVariant(const VARIANT& var) override;

protected:
    CString FormatValueText() const override { return m_value; }

private:
    CString m_value;
};

// ---------------------------------------------------------------------------------------------
// The value as text, by kind ("true", "0x%08x", "%e", ...); fixed texts for the VARIANT, CY
// and unknown kinds.
CString FormatTvDataValue(CTvData* pData);
// The display name of an attribute ID ("VERSION" for 39, "USER DATA ID(40)", ...).
CString TvDataIdName(int nID);
