/*
 * Keeps an ordered list of attribute values and gives it archiving and automation access. Each
 * non-null entry holds one reference to its value, so code that stores a value first adds a
 * reference or hands over one it owns, and removal gives it back. The dual-interface methods pass
 * their work to the same Disp methods that the dispatch map names, inside DualCall. Those methods
 * check arguments first and report errors by throwing. The same value may stand in several entries
 * or lists, and several values may share an ID.
 */
#include "core/TvDataList.h"

#include <vector>

#include "core/AttrAutomation.h"
#include "core/ExceptionToHResult.h"
#include "core/MElement.h"
#include "core/TvData.h"
#include "core/VariantConvert.h"
#include "platform/base/Archive.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"

IMPLEMENT_SERIAL(CTvDataList, CCmdTarget, VERSIONABLE_SCHEMA | 0)

CTvDataList::CTvDataList() { RegisterLockedObject(this); }

CTvDataList::~CTvDataList() {
    ReleaseAll();
    UnregisterLockedObject(this);
}

// Returns the pointer without adding a reference, so it stays valid only while something else,
// such as this list, holds the value.
CTvData* CTvDataList::FindByID(int nID, int nStart) const {
    int nIndex = IndexOfID(nID, nStart);
    return nIndex < 0 ? nullptr : GetAt(nIndex);
}

// The first match at or after nStart wins, and a negative start counts as 0. With the IDs 39, 40,
// 39, a search for 39 from 1 gives 2; passing the last hit plus one walks through the duplicates.
// A start past the end gives -1.
int CTvDataList::IndexOfID(int nID, int nStart) const {
    for (int i = nStart < 0 ? 0 : nStart; i < GetSize(); i++) {
        CTvData* pData = GetAt(i);
        if (pData && pData->GetID() == nID) return i;
    }
    return -1;
}

// Appends the matching values to pOther, shared and not copied. The result is the full size of
// pOther, not the number added: three matches put into a list of two give 5.
int CTvDataList::CollectByID(int nID, CTvDataList* pOther) const {
    if (!pOther) return 0;
    // Collecting into the list itself would never end: each appended match lengthens the list
    // being scanned and matches again.
    if (pOther == this) return GetSize();
    for (int i = 0; i < GetSize(); i++) {
        CTvData* pData = GetAt(i);
        if (pData && pData->GetID() == nID) {
            pData->InternalAddRef();
            pOther->Add(pData);
        }
    }
    return pOther->GetSize();
}

int CTvDataList::RemoveAt(int nIndex, int nCount) {
    // Comparing with the room left avoids the sum nIndex + nCount, which could overflow. In a list
    // of 5, index 3 with count 3 fails because 3 > 2, and the list stays as it is. Index 5 with
    // count 0 passes and removes nothing.
    if (nIndex < 0 || nCount < 0 || nCount > GetSize() - nIndex) return GetSize();
    // The pointers are saved before the array drops them and released only afterwards, so code run
    // by a release finds the list already without these entries.
    std::vector<CTvData*> removed(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
    COleArray::RemoveAt(nIndex, nCount);
    for (CTvData* pData : removed)
        if (pData) pData->InternalRelease();
    return GetSize();
}

void CTvDataList::ReleaseAll() {
    // Emptied first: releasing a value may run code that looks at this list.
    std::vector<CTvData*> items;
    items.swap(m_data);
    for (CTvData* pData : items)
        if (pData) pData->InternalRelease();
}

void CTvDataList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // Layout: one zero byte, a 32-bit count, then the objects in list order. The reader below
        // depends on the same order and widths.
        ar << static_cast<BYTE>(0) << static_cast<DWORD>(GetSize());
        for (int i = 0; i < GetSize(); i++) ar << GetAt(i);
        return;
    }
    BYTE nReserved;
    DWORD nCount;
    ar >> nReserved >> nCount;
    // The old entries go only after the header has been read, so an exception while reading it
    // leaves the list unchanged.
    ReleaseAll();
    // Every item takes at least the two bytes of a tag.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * 2);
    for (DWORD i = 0; i < nCount; i++) {
        // The map count grows when the archive reads an object for the first time. If it is the
        // same after the read, the entry was a back-reference and brought no new creation
        // reference with it.
        DWORD nMapCount = ar.GetMapCount();
        auto* pData = static_cast<CTvData*>(ar.ReadObject(RUNTIME_CLASS(CTvData)));
        // A value met before in the archive gets a reference for this entry too.
        if (pData && ar.GetMapCount() == nMapCount) pData->InternalAddRef();
        Add(pData);
    }
}

// ---------------------------------------------------------------------------------------------
// Automation

namespace {

// Valid indexes run from 0 to nSize - 1. nPos is the position of the offending parameter, which
// goes into the error.
void CheckListIndex(int nIndex, int nSize, int nPos) {
    if (nIndex < 0 || nIndex >= nSize) ThrowDispatchError(3, 7608, 0, nPos);
}

} // namespace

// Has three outcomes. A VARIANT that is no object gives null with bIsObject FALSE and no
// exception, so the caller can try another reading. A null object or one of another class throws.
// Otherwise the value comes back, and callers that store it add a reference themselves.
CTvData* CTvDataList::ValueArgument(const VARIANT& arg, int nPos, BOOL& bIsObject) {
    IDispatch* pDispatch = nullptr;
    bIsObject = SUCCEEDED(VariantToDispatch(&arg, &pDispatch, TRUE));
    if (!bIsObject) return nullptr;
    if (!pDispatch) ThrowDispatchError(4, 7609, 0, nPos);
    auto* pData = static_cast<CTvData*>(AttrObjectFromDispatch(pDispatch, RUNTIME_CLASS(CTvData)));
    if (!pData) ThrowDispatchError(2, 7607, 0, nPos);
    return pData;
}

IDispatch* CTvDataList::DispGetItem(LONG nIndex) {
    CheckListIndex(nIndex, GetSize(), 1);
    return AttrDispatchOf(GetAt(nIndex));
}

void CTvDataList::DispSetItem(LONG nIndex, IDispatch* pValue) {
    CheckListIndex(nIndex, GetSize(), 1);
    if (!pValue) ThrowDispatchError(4, 7609, 0, 2);
    auto* pData = static_cast<CTvData*>(AttrObjectFromDispatch(pValue, RUNTIME_CLASS(CTvData)));
    if (!pData) ThrowDispatchError(2, 7607, 0, 2);
    // The new reference must come before the old one is released. If a slot is set to the value it
    // already holds, with a count of 1, the count goes to 2 and back to 1; the other order would
    // destroy the value while it is being stored.
    pData->InternalAddRef();
    CTvData* pOld = GetAt(nIndex);
    SetAt(nIndex, pData);
    if (pOld) pOld->InternalRelease();
}

LONG CTvDataList::DispAdd(const VARIANT& value) {
    BOOL bIsObject;
    CTvData* pData = ValueArgument(value, 1, bIsObject);
    if (!bIsObject) ThrowDispatchError(5, 7610, 0, 1);
    pData->InternalAddRef();
    return Add(pData);
}

void CTvDataList::DispInsert(LONG nIndex, const VARIANT& value) {
    // An index equal to the size is refused, so Insert places a value only before an existing
    // entry, and an empty list gets its first one through Add or AddData.
    CheckListIndex(nIndex, GetSize(), 1);
    BOOL bIsObject;
    CTvData* pData = ValueArgument(value, 2, bIsObject);
    if (!bIsObject) ThrowDispatchError(5, 7610, 0, 2);
    pData->InternalAddRef();
    InsertAt(nIndex, pData);
}

// An object removes its first entry only, and one that is not in the list is ignored silently. A
// number is an index here, whereas Find and GetData read a number as an attribute ID.
void CTvDataList::DispDelete(const VARIANT& item) {
    BOOL bIsObject;
    CTvData* pData = ValueArgument(item, 1, bIsObject);
    if (bIsObject) {
        for (int i = 0; i < GetSize(); i++) {
            if (GetAt(i) == pData) {
                RemoveAt(i, 1);
                return;
            }
        }
        return;
    }
    int nIndex;
    if (FAILED(VariantToInt(&item, &nIndex, TRUE))) ThrowDispatchError(5, 7610, 0, 1);
    CheckListIndex(nIndex, GetSize(), 1);
    RemoveAt(nIndex, 1);
}

// Shared by Find and GetData. An integer is tried first and means an ID; an object is matched by
// identity, not by equal content. A missing start means 0, a negative one is an error, and one
// past the end simply finds nothing.
int CTvDataList::FindArgument(const VARIANT& what, const VARIANT& start) {
    int nStart = 0;
    if (!IsArgMissing(start)) {
        if (FAILED(VariantToInt(&start, &nStart, TRUE))) ThrowDispatchError(5, 7610, 0, 2);
        if (nStart < 0) ThrowDispatchError(3, 7608, 0, 2);
    }
    int nID;
    if (SUCCEEDED(VariantToInt(&what, &nID, TRUE))) return IndexOfID(nID, nStart);
    BOOL bIsObject;
    CTvData* pData = ValueArgument(what, 1, bIsObject);
    if (!bIsObject) ThrowDispatchError(5, 7610, 0, 1);
    for (int i = nStart; i < GetSize(); i++)
        if (GetAt(i) == pData) return i;
    return -1;
}

LONG CTvDataList::DispFind(const VARIANT& what, const VARIANT& start) { return FindArgument(what, start); }

IDispatch* CTvDataList::DispGetData(const VARIANT& what, const VARIANT& start) {
    int nIndex = FindArgument(what, start);
    return nIndex < 0 ? nullptr : AttrDispatchOf(GetAt(nIndex));
}

IDispatch* CTvDataList::DispGetDataList(const VARIANT& what) {
    int nID = 0;
    CTvData* pData = nullptr;
    const bool bByID = SUCCEEDED(VariantToInt(&what, &nID, TRUE));
    if (!bByID) {
        BOOL bIsObject;
        pData = ValueArgument(what, 1, bIsObject);
        if (!bIsObject) ThrowDispatchError(5, 7610, 0, 1);
    }
    // Created after the argument checks, so a bad argument throws before there is a list to
    // release. No match gives an empty list, not null. The entries are shared, so a change made
    // through the new list shows in this one.
    auto* pList = new CTvDataList;
    for (int i = 0; i < GetSize(); i++) {
        CTvData* pItem = GetAt(i);
        if (pItem && (bByID ? pItem->GetID() == nID : pItem == pData)) {
            pItem->InternalAddRef();
            pList->Add(pItem);
        }
    }
    // The new list's one reference goes to the client.
    return pList->GetIDispatch(FALSE);
}

IDispatch* CTvDataList::DispAddData(LONG nID, const VARIANT& value) {
    const int nKind = CTvData::KindOfVariant(value);
    // Refuses both 0 (no kind for this type) and -1 (null reference). The second also guarantees
    // that FollowVariantRef below has something to return, since its result is dereferenced
    // unchecked.
    if (nKind <= 0) ThrowDispatchError(2, 7607, 0, 2);
    CTvData* pData = CTvData::CreateOfKind(nKind, nID);
    if (!pData) ThrowDispatchError(1, 7612, 0);
    try {
        // The base's conversion hands the value to the new kind's own SetValue.
        pData->CTvData::SetVariant(*CTvData::FollowVariantRef(value));
    } catch (...) {
        // The value is not in the list yet, so its creation reference has to be given back here
        // before the exception goes on.
        pData->InternalRelease();
        throw;
    }
    Add(pData);  // the list takes the creation reference
    return AttrDispatchOf(pData);
}

IDispatch* CTvDataList::DispCreateData(LONG, const VARIANT&, const VARIANT&) { ThrowDispatchError(6, 7611, 0); }

BEGIN_DISPATCH_MAP(CTvDataList, CCmdTarget)
    DISP_PROPERTY_EX(CTvDataList, "ClassName", GetClassNameText, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CTvDataList, "Count", GetCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CTvDataList, "UpperBound", GetUpperBound, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CTvDataList, "Item", DispGetItem, DispSetItem, VT_DISPATCH, VTS_I4)
    DISP_FUNCTION(CTvDataList, "Add", DispAdd, VT_I4, VTS_VARIANT)
    DISP_FUNCTION(CTvDataList, "Insert", DispInsert, VT_EMPTY, VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CTvDataList, "Delete", DispDelete, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CTvDataList, "DeleteAll", ReleaseAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CTvDataList, "Find", DispFind, VT_I4, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTvDataList, "GetData", DispGetData, VT_DISPATCH, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CTvDataList, "GetDataList", DispGetDataList, VT_DISPATCH, VTS_VARIANT)
    DISP_FUNCTION(CTvDataList, "AddData", DispAddData, VT_DISPATCH, VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CTvDataList, "CreateData", DispCreateData, VT_DISPATCH, VTS_I4 VTS_VARIANT VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CTvDataList, CCmdTarget)
    INTERFACE_PART(CTvDataList, DIID_TvDataList, Dispatch)
    INTERFACE_PART(CTvDataList, IID_ITvDataList, DualTvDataList)
    INTERFACE_PART(CTvDataList, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define KV_DUAL_LIST(body)                                                                           \
    METHOD_PROLOGUE(CTvDataList, DualTvDataList)                                                     \
    return DualCall(IID_ITvDataList, [&] body);

STDMETHODIMP CTvDataList::XDualTvDataList::get_ClassName(BSTR* pVal) {
    // Out pointers are checked before the macro because the macro expands to the method's return
    // statement; nothing after it would run.
    if (!pVal) return E_POINTER;
    KV_DUAL_LIST({ *pVal = AfxAllocBstr(pThis->GetClassNameText()); })
}

STDMETHODIMP CTvDataList::XDualTvDataList::get_Count(LONG* pVal) {
    if (!pVal) return E_POINTER;
    KV_DUAL_LIST({ *pVal = pThis->GetCount(); })
}

STDMETHODIMP CTvDataList::XDualTvDataList::get_UpperBound(LONG* pVal) {
    if (!pVal) return E_POINTER;
    KV_DUAL_LIST({ *pVal = pThis->GetUpperBound(); })
}

STDMETHODIMP CTvDataList::XDualTvDataList::get_Item(LONG index, ITvData** ppVal) {
    // The out pointer is cleared before the call, so a bad index leaves the client with null and
    // not an undefined pointer.
    if (!ppVal) return E_POINTER;
    *ppVal = nullptr;
    KV_DUAL_LIST({ return AttrDualResult(pThis->DispGetItem(index), IID_ITvData, reinterpret_cast<void**>(ppVal)); })
}

STDMETHODIMP CTvDataList::XDualTvDataList::put_Item(LONG index, ITvData* newVal) {
    // ITvData derives from IDispatch, so newVal goes straight to the method used by late-bound
    // clients, with the same null and class checks.
    KV_DUAL_LIST({ pThis->DispSetItem(index, newVal); })
}

STDMETHODIMP CTvDataList::XDualTvDataList::Add(VARIANT value, LONG* pIndex) {
    // Checked before the list is touched: otherwise the value would be added although its index
    // could not be returned.
    if (!pIndex) return E_POINTER;
    KV_DUAL_LIST({ *pIndex = pThis->DispAdd(value); })
}

STDMETHODIMP CTvDataList::XDualTvDataList::Insert(LONG index, VARIANT value) {
    KV_DUAL_LIST({ pThis->DispInsert(index, value); })
}

STDMETHODIMP CTvDataList::XDualTvDataList::Delete(VARIANT item) { KV_DUAL_LIST({ pThis->DispDelete(item); }) }

STDMETHODIMP CTvDataList::XDualTvDataList::DeleteAll() { KV_DUAL_LIST({ pThis->ReleaseAll(); }) }

STDMETHODIMP CTvDataList::XDualTvDataList::Find(VARIANT what, VARIANT start, LONG* pIndex) {
    if (!pIndex) return E_POINTER;
    KV_DUAL_LIST({ *pIndex = pThis->DispFind(what, start); })
}

STDMETHODIMP CTvDataList::XDualTvDataList::GetData(VARIANT what, VARIANT start, ITvData** ppVal) {
    if (!ppVal) return E_POINTER;
    *ppVal = nullptr;
    KV_DUAL_LIST({ return AttrDualResult(pThis->DispGetData(what, start), IID_ITvData, reinterpret_cast<void**>(ppVal)); })
}

STDMETHODIMP CTvDataList::XDualTvDataList::GetDataList(VARIANT what, ITvDataList** ppVal) {
    if (!ppVal) return E_POINTER;
    *ppVal = nullptr;
    KV_DUAL_LIST({ return AttrDualResult(pThis->DispGetDataList(what), IID_ITvDataList, reinterpret_cast<void**>(ppVal)); })
}

STDMETHODIMP CTvDataList::XDualTvDataList::AddData(LONG id, VARIANT value, ITvData** ppVal) {
    if (!ppVal) return E_POINTER;
    *ppVal = nullptr;
    // The client receives an interface on the very value now in the list, so later changes through
    // it alter the entry.
    KV_DUAL_LIST({ return AttrDualResult(pThis->DispAddData(id, value), IID_ITvData, reinterpret_cast<void**>(ppVal)); })
}

STDMETHODIMP CTvDataList::XDualTvDataList::CreateData(LONG id, VARIANT value1, VARIANT value2, ITvData** ppVal) {
    if (!ppVal) return E_POINTER;
    *ppVal = nullptr;
    KV_DUAL_LIST({ return AttrDualResult(pThis->DispCreateData(id, value1, value2), IID_ITvData, reinterpret_cast<void**>(ppVal)); })
}

#undef KV_DUAL_LIST
