// CTvDataList: the ordered attribute list, the property bag of the project history and the
// older project format. Items keep their order and may share an ID.
//
// The list owns one reference on each entry: a value appended with Add passes its creation
// reference to the list, RemoveAt and ReleaseAll give the references back, and so does the
// destructor for whatever is still held. An archive that holds one value in two entries reads
// back with a reference for each entry.
#pragma once

#include "core/OleArray.h"
#include "platform/com/AutomationDecl.h"

class CArchive;
class CTvData;
class ITvData;

// The dual interface of the attribute lists.
class ITvDataList : public IDispatch {
public:
    STDMETHOD(get_ClassName)(BSTR* pVal) PURE;
    STDMETHOD(get_Count)(LONG* pVal) PURE;
    STDMETHOD(get_UpperBound)(LONG* pVal) PURE;
    STDMETHOD(get_Item)(LONG index, ITvData** ppVal) PURE;
    STDMETHOD(put_Item)(LONG index, ITvData* newVal) PURE;
    STDMETHOD(Add)(VARIANT value, LONG* pIndex) PURE;
    STDMETHOD(Insert)(LONG index, VARIANT value) PURE;
    STDMETHOD(Delete)(VARIANT item) PURE;
    STDMETHOD(DeleteAll)() PURE;
    STDMETHOD(Find)(VARIANT what, VARIANT start, LONG* pIndex) PURE;
    STDMETHOD(GetData)(VARIANT what, VARIANT start, ITvData** ppVal) PURE;
    STDMETHOD(GetDataList)(VARIANT what, ITvDataList** ppVal) PURE;
    STDMETHOD(AddData)(LONG id, VARIANT value, ITvData** ppVal) PURE;
    STDMETHOD(CreateData)(LONG id, VARIANT value1, VARIANT value2, ITvData** ppVal) PURE;

protected:
    ~ITvDataList() = default;
};

inline constexpr IID IID_ITvDataList = MakeGuid("{6F7B5395-BA25-42A4-8913-22D6C4C9601F}");
inline constexpr IID DIID_TvDataList = MakeGuid("{FDC33129-425E-4E6D-BF9F-BEE4DCBB3A3B}");

class CTvDataList : public COleArray<CTvData*, CTvData*> {
    DECLARE_SERIAL(CTvDataList)
public:
    CTvDataList();
    ~CTvDataList() override;

    // The first item at nStart or later with that ID; null (or -1) when none.
    CTvData* FindByID(int nID, int nStart = 0) const;
    int IndexOfID(int nID, int nStart = 0) const;
    // Appends every item with that ID to pOther, with a reference for pOther; returns pOther's
    // size.
    int CollectByID(int nID, CTvDataList* pOther) const;
    // Releases nCount items from nIndex on and closes the gap; returns the new size. A range
    // outside the list changes nothing.
    int RemoveAt(int nIndex, int nCount = 1);
    // Releases every item, frees the storage and leaves the list empty.
    void ReleaseAll();

    // BYTE 0, DWORD count, then each item as an archived object (null allowed).
    void Serialize(CArchive& ar) override;

    // ---- automation (arguments are checked before anything changes; object results carry a
    // reference for the client) -----------------------------------------------------------------
    CString GetClassNameText() const { return GetRuntimeClass()->m_lpszClassName; }
    IDispatch* DispGetItem(LONG nIndex);
    // Stores the value with a reference of its own and releases the one it replaces.
    void DispSetItem(LONG nIndex, IDispatch* pValue);
    LONG DispAdd(const VARIANT& value);
    void DispInsert(LONG nIndex, const VARIANT& value);
    void DispDelete(const VARIANT& item);
    LONG DispFind(const VARIANT& what, const VARIANT& start);
    IDispatch* DispGetData(const VARIANT& what, const VARIANT& start);
    IDispatch* DispGetDataList(const VARIANT& what);
    IDispatch* DispAddData(LONG nID, const VARIANT& value);
    IDispatch* DispCreateData(LONG nID, const VARIANT& value1, const VARIANT& value2);

private:
    // The attribute value an argument names (dispatch errors for a null object and other
    // classes at position nPos); null when the argument is no object at all.
    static CTvData* ValueArgument(const VARIANT& arg, int nPos, BOOL& bIsObject);
    // The index DispFind finds, or -1.
    int FindArgument(const VARIANT& what, const VARIANT& start);

    DECLARE_DISPATCH_MAP()
    DECLARE_INTERFACE_MAP()

    BEGIN_DUAL_INTERFACE_PART(DualTvDataList, ITvDataList)
        STDMETHOD(get_ClassName)(BSTR* pVal) override;
        STDMETHOD(get_Count)(LONG* pVal) override;
        STDMETHOD(get_UpperBound)(LONG* pVal) override;
        STDMETHOD(get_Item)(LONG index, ITvData** ppVal) override;
        STDMETHOD(put_Item)(LONG index, ITvData* newVal) override;
        STDMETHOD(Add)(VARIANT value, LONG* pIndex) override;
        STDMETHOD(Insert)(LONG index, VARIANT value) override;
        STDMETHOD(Delete)(VARIANT item) override;
        STDMETHOD(DeleteAll)() override;
        STDMETHOD(Find)(VARIANT what, VARIANT start, LONG* pIndex) override;
        STDMETHOD(GetData)(VARIANT what, VARIANT start, ITvData** ppVal) override;
        STDMETHOD(GetDataList)(VARIANT what, ITvDataList** ppVal) override;
        STDMETHOD(AddData)(LONG id, VARIANT value, ITvData** ppVal) override;
        STDMETHOD(CreateData)(LONG id, VARIANT value1, VARIANT value2, ITvData** ppVal) override;
    END_DUAL_INTERFACE_PART(DualTvDataList)

    DECLARE_SUPPORT_ERROR_INFO_PART(IID_ITvDataList)
};
