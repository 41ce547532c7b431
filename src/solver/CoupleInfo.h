// The input-power couples of a Hybrid SEA model in their automation form: CCoupleInfo, one
// couple (in a band, a main and a sub input-power subsystem), and CCoupleInfoArray, a
// collection of couples that the model hands out as a snapshot of its couple list (changes to
// the collection do not reach the model). A collection holds one reference per couple.
#pragma once

#include <vector>

#include "platform/base/CmdTarget.h"
#include "platform/base/String.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/Variant.h"

class CArchive;

inline constexpr IID IID_ICoupleInfo = MakeGuid("{08271972-3C64-4587-9A87-C1B8BD0C47BA}");
inline constexpr IID IID_ICoupleInfoArray = MakeGuid("{97E15065-4E60-44C1-86CB-84D70EE1A987}");

class ICoupleInfo : public IDispatch {
public:
    STDMETHOD(get_Main)(BSTR* pName) PURE;
    STDMETHOD(put_Main)(BSTR name) PURE;
    STDMETHOD(get_Sub)(BSTR* pName) PURE;
    STDMETHOD(put_Sub)(BSTR name) PURE;
    STDMETHOD(get_Freq)(LONG* pBand) PURE;
    STDMETHOD(put_Freq)(LONG band) PURE;

protected:
    ~ICoupleInfo() = default;
};

class ICoupleInfoArray : public IDispatch {
public:
    STDMETHOD(get_Item)(LONG index, ICoupleInfo** ppCouple) PURE;
    STDMETHOD(put_Item)(LONG index, IDispatch* pCouple) PURE;
    STDMETHOD(get_Count)(LONG* pCount) PURE;
    // A slot kept for the interface's layout: always dispatch error 6.
    STDMETHOD(get_Reserved)(ICoupleInfo** ppCouple) PURE;
    STDMETHOD(Add)(BSTR main, BSTR sub, LONG band, LONG* pIndex) PURE;
    STDMETHOD(Insert)(LONG index, BSTR main, BSTR sub, LONG band) PURE;
    STDMETHOD(Delete)(VARIANT item) PURE;
    STDMETHOD(DeleteAll)() PURE;
    STDMETHOD(Find)(BSTR main, BSTR sub, LONG band, VARIANT start, LONG* pIndex) PURE;
    STDMETHOD(Sort)(VARIANT unused) PURE;

protected:
    ~ICoupleInfoArray() = default;
};

class CCoupleInfo : public CCmdTarget {
    DECLARE_SERIAL(CCoupleInfo)
public:
    CCoupleInfo();
    CCoupleInfo(LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand);
    ~CCoupleInfo() override;

    const CString& GetMain() const { return m_strMain; }
    const CString& GetSub() const { return m_strSub; }
    int GetBand() const { return m_nBand; }
    void Set(LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand);
    void CopyFrom(const CCoupleInfo& other) { Set(other.m_strMain, other.m_strSub, other.m_nBand); }
    // A new couple with the same fields (one reference for the caller).
    CCoupleInfo* Clone() const { return new CCoupleInfo(m_strMain, m_strSub, m_nBand); }
    // All three fields equal (names byte for byte).
    BOOL IsEqual(LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand) const;

    // BYTE 0 (skipped when loaded), main, sub, DWORD band.
    void Serialize(CArchive& ar) override;

    // The couple behind an IDispatch (or an ICoupleInfo) of this program; null for any other.
    static CCoupleInfo* FromDispatch(IDispatch* pDispatch);

protected:
    // ---- automation: names must be subsystems of the project, the band one of its bands -----
    CString AutoGetMain();
    void AutoSetMain(LPCTSTR lpszName);
    CString AutoGetSub();
    void AutoSetSub(LPCTSTR lpszName);
    LONG AutoGetFreq();
    void AutoSetFreq(LONG nBand);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualCoupleInfo, ICoupleInfo)
        STDMETHOD(get_Main)(BSTR* pName) override;
        STDMETHOD(put_Main)(BSTR name) override;
        STDMETHOD(get_Sub)(BSTR* pName) override;
        STDMETHOD(put_Sub)(BSTR name) override;
        STDMETHOD(get_Freq)(LONG* pBand) override;
        STDMETHOD(put_Freq)(LONG band) override;
    END_DUAL_INTERFACE_PART(DualCoupleInfo)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ICoupleInfo)

private:
    CString m_strMain;
    CString m_strSub;
    int m_nBand = -1;
};

class CCoupleInfoArray : public CCmdTarget {
    DECLARE_SERIAL(CCoupleInfoArray)
public:
    CCoupleInfoArray();
    ~CCoupleInfoArray() override;

    int GetCount() const { return static_cast<int>(m_Couples.size()); }
    // Null out of range.
    CCoupleInfo* GetAt(int nIndex) const;
    // The first couple at or after nStart whose main equals lpszMain (when given), sub equals
    // lpszSub (when given) and band equals nBand (when not negative); -1 when none.
    int FindCouple(LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand, int nStart = 0) const;
    // A new couple appended (or inserted at nIndex, 0 to count); -1 and nothing added when an
    // equal couple is there.
    int AddCouple(LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand);
    int InsertCouple(int nIndex, LPCTSTR lpszMain, LPCTSTR lpszSub, int nBand);
    // Releases the couples and closes the gap.
    void RemoveAt(int nIndex, int nCount = 1);
    // Removes and releases the couple when it is an element; nothing otherwise.
    void RemoveCouple(CCoupleInfo* pCouple);
    void RemoveAll();
    // By band, then main name, then sub name (byte order); couples that compare equal keep their
    // order.
    void SortCouples();

    // BYTE 0 (skipped when loaded), DWORD count, the couples with their class tags.
    void Serialize(CArchive& ar) override;

protected:
    // ---- automation -----------------------------------------------------------------------------
    IDispatch* AutoGetItem(LONG nIndex);
    void AutoSetItem(LONG nIndex, IDispatch* pCouple);
    LONG AutoGetCount();
    LONG AutoAdd(LPCTSTR lpszMain, LPCTSTR lpszSub, LONG nBand);
    void AutoInsert(LONG nIndex, LPCTSTR lpszMain, LPCTSTR lpszSub, LONG nBand);
    void AutoDelete(const VARIANT& item);
    void AutoDeleteAll();
    LONG AutoFind(LPCTSTR lpszMain, LPCTSTR lpszSub, LONG nBand, const VARIANT& start);
    void AutoSort(const VARIANT& unused);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()
    BEGIN_DUAL_INTERFACE_PART(DualCoupleInfoArray, ICoupleInfoArray)
        STDMETHOD(get_Item)(LONG index, ICoupleInfo** ppCouple) override;
        STDMETHOD(put_Item)(LONG index, IDispatch* pCouple) override;
        STDMETHOD(get_Count)(LONG* pCount) override;
        STDMETHOD(get_Reserved)(ICoupleInfo** ppCouple) override;
        STDMETHOD(Add)(BSTR main, BSTR sub, LONG band, LONG* pIndex) override;
        STDMETHOD(Insert)(LONG index, BSTR main, BSTR sub, LONG band) override;
        STDMETHOD(Delete)(VARIANT item) override;
        STDMETHOD(DeleteAll)() override;
        STDMETHOD(Find)(BSTR main, BSTR sub, LONG band, VARIANT start, LONG* pIndex) override;
        STDMETHOD(Sort)(VARIANT unused) override;
    END_DUAL_INTERFACE_PART(DualCoupleInfoArray)
    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ICoupleInfoArray)

private:
    std::vector<CCoupleInfo*> m_Couples;  // one reference each
};
