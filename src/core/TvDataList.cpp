#include "core/TvDataList.h"

#include <vector>

#include "core/MElement.h"
#include "core/TvData.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CTvDataList, CCmdTarget, VERSIONABLE_SCHEMA | 0)

CTvDataList::CTvDataList() { RegisterLockedObject(this); }

CTvDataList::~CTvDataList() {
    ReleaseAll();
    UnregisterLockedObject(this);
}

CTvData* CTvDataList::FindByID(int nID, int nStart) const {
    int nIndex = IndexOfID(nID, nStart);
    return nIndex < 0 ? nullptr : GetAt(nIndex);
}

int CTvDataList::IndexOfID(int nID, int nStart) const {
    for (int i = nStart < 0 ? 0 : nStart; i < GetSize(); i++) {
        CTvData* pData = GetAt(i);
        if (pData && pData->GetID() == nID) return i;
    }
    return -1;
}

int CTvDataList::CollectByID(int nID, CTvDataList* pOther) const {
    if (!pOther) return 0;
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
    if (nIndex < 0 || nCount < 0 || nCount > GetSize() - nIndex) return GetSize();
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
        ar << static_cast<BYTE>(0) << static_cast<DWORD>(GetSize());
        for (int i = 0; i < GetSize(); i++) ar << GetAt(i);
        return;
    }
    BYTE nReserved;
    DWORD nCount;
    ar >> nReserved >> nCount;
    ReleaseAll();
    // Every item takes at least the two bytes of a tag.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * 2);
    for (DWORD i = 0; i < nCount; i++) {
        DWORD nMapCount = ar.GetMapCount();
        auto* pData = static_cast<CTvData*>(ar.ReadObject(RUNTIME_CLASS(CTvData)));
        // A value met before in the archive gets a reference for this entry too.
        if (pData && ar.GetMapCount() == nMapCount) pData->InternalAddRef();
        Add(pData);
    }
}
