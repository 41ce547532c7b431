// CVariantArray: the creatable automation object "KELVOR.VariantArray", an ordered list of
// VARIANT values that clients fill and read (also through the application object's
// CreateObject("CVariantArray")). The array owns copies of its values. Failures raise the
// dispatch errors of core/AutomationArgs.h and leave the array unchanged.
#pragma once

#include <vector>

#include "platform/com/AutomationDecl.h"
#include "platform/com/Variant.h"

inline constexpr IID IID_IVariantArray = MakeGuid("{24D9C7AF-D1A7-4F60-94E8-825CD34623A3}");
inline constexpr IID DIID_VariantArray = MakeGuid("{FEB24D69-BD69-44ED-B1F0-F5B4DF4B4898}");

class IVariantArray : public IDispatch {
public:
    STDMETHOD(get_Item)(LONG index, VARIANT* pValue) PURE;
    STDMETHOD(put_Item)(LONG index, VARIANT value) PURE;
    STDMETHOD(get_Count)(LONG* pCount) PURE;
    STDMETHOD(put_Count)(LONG count) PURE;
    STDMETHOD(get__NewEnum)(VARIANT* pEnum) PURE;
    STDMETHOD(Add)(VARIANT value, LONG* pIndex) PURE;
    STDMETHOD(Insert)(LONG index, VARIANT value) PURE;
    STDMETHOD(Delete)(VARIANT index) PURE;
    STDMETHOD(DeleteAll)() PURE;
    STDMETHOD(Find)(VARIANT value, VARIANT start, LONG* pIndex) PURE;

protected:
    ~IVariantArray() = default;
};

class CVariantArray : public CCmdTarget {
    DECLARE_DYNCREATE(CVariantArray)
    DECLARE_OLECREATE(CVariantArray)
public:
    CVariantArray();
    ~CVariantArray() override;

    int GetCount() const { return static_cast<int>(m_values.size()); }
    // The most values an array holds: a Count, Add or Insert beyond it fails with error 2.
    static constexpr LONG kMaxCount = 1L << 24;
    const VARIANT& GetAt(int i) const { return m_values.at(static_cast<std::size_t>(i)); }

    // ---- automation (dispatch-map order gives the DISPIDs 1 to 8) -------------------------------
    VARIANT AutoGetItem(LONG nIndex);
    void AutoSetItem(LONG nIndex, const VARIANT& value);
    LONG AutoGetCount();
    void AutoSetCount(LONG nCount);
    VARIANT AutoGetNewEnum();
    LONG AutoAdd(const VARIANT& value);
    void AutoInsert(LONG nIndex, const VARIANT& value);
    void AutoDelete(const VARIANT& index);
    void AutoDeleteAll();
    // The first position at or after start whose stored record equals the value bit for bit
    // (so strings and objects, held by reference, never match a copy); -1 when none.
    LONG AutoFind(const VARIANT& value, const VARIANT& start);

protected:
    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualVariantArray, IVariantArray)
        STDMETHOD(get_Item)(LONG index, VARIANT* pValue) override;
        STDMETHOD(put_Item)(LONG index, VARIANT value) override;
        STDMETHOD(get_Count)(LONG* pCount) override;
        STDMETHOD(put_Count)(LONG count) override;
        STDMETHOD(get__NewEnum)(VARIANT* pEnum) override;
        STDMETHOD(Add)(VARIANT value, LONG* pIndex) override;
        STDMETHOD(Insert)(LONG index, VARIANT value) override;
        STDMETHOD(Delete)(VARIANT index) override;
        STDMETHOD(DeleteAll)() override;
        STDMETHOD(Find)(VARIANT value, VARIANT start, LONG* pIndex) override;
    END_DUAL_INTERFACE_PART(DualVariantArray)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_IVariantArray)

private:
    void Clear();
    std::vector<VARIANT> m_values;
};
