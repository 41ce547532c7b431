#include "daq/QBXSensorMap.h"

#include <memory>
#include <vector>

#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorIds.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CQBXQtuList, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CQBXSensorMap, CObject, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CQBXSensorMapList, CObject, VERSIONABLE_SCHEMA | 2)

namespace QBXSensorMap_cpp {
UINT StoredSchema(CArchive& ar, UINT nCurrent) {
    const UINT nSchema = ar.GetObjectSchema();
    return nSchema == static_cast<UINT>(-1) ? nCurrent : nSchema;
}

int ReadCount32(CArchive& ar, ULONGLONG nMinBytes) {
    int nCount = 0;
    ar >> nCount;
    if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * nMinBytes);
    return nCount;
}

bool IsAssigned(const tagSENSORMAP& e) { return !e.strSensor.IsEmpty() && !e.strSubsystem.IsEmpty(); }
bool IsFree(const tagSENSORMAP& e) { return e.strSensor.IsEmpty() && e.strSubsystem.IsEmpty(); }
} // namespace QBXSensorMap_cpp

// ---- CQBXQtuList --------------------------------------------------------------------------------
CQBXQtuList::CQBXQtuList(const CQBXQtuList& other, int nNumber) : CObject(), m_nNumber(nNumber) {
    for (int s = 0; s < kQtuSlots; ++s)
        for (int u = 0; u < kQtuUnitsPerSlot; ++u) m_strSerial[s][u] = other.m_strSerial[s][u];
}

CString CQBXQtuList::GetSerial(int nSlot, int nUnit) const {
    if (nSlot < 0 || nSlot >= kQtuSlots || nUnit < 0 || nUnit >= kQtuUnitsPerSlot) return CString();
    return m_strSerial[nSlot][nUnit];
}

BOOL CQBXQtuList::SetSerial(int nSlot, int nUnit, LPCTSTR lpszSerial) {
    if (nSlot < 0 || nSlot >= kQtuSlots || nUnit < 0 || nUnit >= kQtuUnitsPerSlot) return FALSE;
    m_strSerial[nSlot][nUnit] = lpszSerial;
    return TRUE;
}

void CQBXQtuList::GetEntryAt(int nIndex, int& nSlot, int& nUnit, int& nChannel, CString& strSerial) const {
    SplitQtuChannelIndex(nIndex, nSlot, nUnit, nChannel);
    strSerial = GetSerial(nSlot, nUnit);
}

int CQBXQtuList::CountSlotsInUse() const {
    int n = 0;
    for (int s = 0; s < kQtuSlots; ++s)
        for (int u = 0; u < kQtuUnitsPerSlot; ++u)
            if (!m_strSerial[s][u].IsEmpty()) {
                ++n;
                break;
            }
    return n;
}

int CQBXQtuList::CountSerials() const {
    int n = 0;
    for (int s = 0; s < kQtuSlots; ++s)
        for (int u = 0; u < kQtuUnitsPerSlot; ++u)
            if (!m_strSerial[s][u].IsEmpty()) ++n;
    return n;
}

void CQBXQtuList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << kQtuSlots << kQtuUnitsPerSlot;
        for (int s = 0; s < kQtuSlots; ++s)
            for (int u = 0; u < kQtuUnitsPerSlot; ++u) ar << m_strSerial[s][u];
        ar << m_nNumber;
        return;
    }
    const UINT nSchema = QBXSensorMap_cpp::StoredSchema(ar, 2);
    int nRows = 0, nColumns = 0;
    ar >> nRows >> nColumns;
    // The group holds 32 x 4 serials; a larger stated shape is a damaged file.
    if (nRows < 0 || nRows > kQtuSlots || nColumns < 0 || nColumns > kQtuUnitsPerSlot)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    for (int s = 0; s < nRows; ++s)
        for (int u = 0; u < nColumns; ++u) ar >> m_strSerial[s][u];
    if (nSchema >= 2) ar >> m_nNumber;
}

// ---- CQBXQtuListArray ---------------------------------------------------------------------------
BOOL CQBXQtuListArray::RemoveByNumber(int nNumber) {
    for (INT_PTR i = 0; i < GetSize(); ++i) {
        CQBXQtuList* p = GetAt(i);
        if (p && p->GetNumber() == nNumber) {
            RemoveAt(i);
            delete p;
            return TRUE;
        }
    }
    return FALSE;
}

void CQBXQtuListArray::RemoveAll() {
    for (INT_PTR i = 0; i < GetSize(); ++i) delete GetAt(i);
    CTvPtrArray<CQBXQtuList>::RemoveAll();
}

CQBXQtuList* CQBXQtuListArray::FindByNumber(int nNumber) const { return FindQtuListByNumber(*this, nNumber); }

int CQBXQtuListArray::GetMaxNumber() const {
    int nMax = -1;
    bool bAny = false;
    for (INT_PTR i = 0; i < GetSize(); ++i)
        if (const CQBXQtuList* p = GetAt(i); p && (!bAny || p->GetNumber() > nMax)) {
            nMax = p->GetNumber();
            bAny = true;
        }
    return nMax;
}

CQBXQtuList* FindQtuListByNumber(const CTvPtrArray<CQBXQtuList>& groups, int nNumber) {
    for (INT_PTR i = 0; i < groups.GetSize(); ++i)
        if (CQBXQtuList* p = groups.GetAt(i); p && p->GetNumber() == nNumber) return p;
    return nullptr;
}

// ---- CQBXSensorMap ------------------------------------------------------------------------------
CQBXSensorMap::CQBXSensorMap(const CQBXQtuList* pGroup) : m_nNumber(pGroup ? pGroup->GetNumber() : 0) { Build(pGroup); }

CQBXSensorMap& CQBXSensorMap::operator=(const CQBXSensorMap& other) {
    if (&other == this) return *this;
    m_strNetwork = other.m_strNetwork;
    m_strName = other.m_strName;
    m_strComments = other.m_strComments;
    m_nNumber = other.m_nNumber;
    if (m_arrEntries.GetSize() < other.m_arrEntries.GetSize()) m_arrEntries.SetSize(other.m_arrEntries.GetSize());
    for (INT_PTR i = 0; i < other.m_arrEntries.GetSize(); ++i) {
        tagSENSORMAP& e = m_arrEntries[i];
        const tagSENSORMAP& o = other.m_arrEntries[i];
        e.nSlot = o.nSlot;
        e.strQtuSerial = o.strQtuSerial;
        e.nChannel = o.nChannel;
        e.strSensor = o.strSensor;
        e.strSubsystem = o.strSubsystem;
    }
    return *this;
}

void CQBXSensorMap::Build(const CQBXQtuList* pGroup) {
    m_arrEntries.RemoveAll();
    for (int s = 0; s < kQtuSlots; ++s)
        for (int u = 0; u < kQtuUnitsPerSlot; ++u)
            for (int c = 0; c < kQtuChannelsPerUnit; ++c) {
                tagSENSORMAP e;
                e.nSlot = s;
                e.strQtuSerial = pGroup ? pGroup->GetSerial(s, u) : CString();
                e.nChannel = c;
                m_arrEntries.Add(e);
            }
    m_nSlotsInUse = pGroup ? pGroup->CountSlotsInUse() : kQtuSlots;
    m_nUnitCount = pGroup ? pGroup->CountSerials() : kQtuSlots * kQtuUnitsPerSlot;
}

void CQBXSensorMap::Refresh(const CQBXQtuList* pGroup) {
    if (!pGroup) {
        m_nSlotsInUse = kQtuSlots;
        m_nUnitCount = kQtuSlots * kQtuUnitsPerSlot;
        return;
    }
    for (INT_PTR i = 0; i < m_arrEntries.GetSize(); ++i) {
        int nSlot = 0, nUnit = 0, nChannel = 0;
        CString strSerial;
        pGroup->GetEntryAt(static_cast<int>(i), nSlot, nUnit, nChannel, strSerial);
        m_arrEntries[i].nSlot = nSlot;
        m_arrEntries[i].nChannel = nChannel;
        m_arrEntries[i].strQtuSerial = strSerial;
    }
    m_nSlotsInUse = pGroup->CountSlotsInUse();
    m_nUnitCount = pGroup->CountSerials();
    m_nNumber = pGroup->GetNumber();
}

int CQBXSensorMap::GetChannelsInUse() const {
    using namespace QBXSensorMap_cpp;
    int n = 0;
    for (INT_PTR i = 0; i < m_arrEntries.GetSize(); ++i) {
        const tagSENSORMAP& e = m_arrEntries[i];
        if (IsAssigned(e))
            ++n;
        else if (e.nChannel == 1 && i > 0 && IsAssigned(m_arrEntries[i - 1]))
            ++n;
    }
    return n;
}

BOOL CQBXSensorMap::GetEntry(int nIndex, tagSENSORMAP& entry) const {
    if (nIndex < 0 || nIndex >= GetEntryCount()) return FALSE;
    entry = m_arrEntries[nIndex];
    return TRUE;
}

BOOL CQBXSensorMap::GetEntryOf(LPCTSTR lpszSerial, int nChannel, tagSENSORMAP& entry) const {
    return GetEntry(FindEntry(lpszSerial, nChannel), entry);
}

int CQBXSensorMap::FindEntry(LPCTSTR lpszSerial, int nChannel) const {
    const CString strSerial(lpszSerial);
    for (int i = 0; i < GetEntryCount(); ++i)
        if (m_arrEntries[i].strQtuSerial == strSerial && m_arrEntries[i].nChannel == nChannel) return i;
    return -1;
}

void CQBXSensorMap::SetUnit(int nIndex, LPCTSTR lpszSerial, int nChannel) {
    if (nIndex < 0 || nIndex >= GetEntryCount()) return;
    m_arrEntries[nIndex].strQtuSerial = lpszSerial;
    m_arrEntries[nIndex].nChannel = nChannel;
}

void CQBXSensorMap::SetSensor(int nIndex, LPCTSTR lpszSensor) {
    if (nIndex >= 0 && nIndex < GetEntryCount()) m_arrEntries[nIndex].strSensor = lpszSensor;
}

void CQBXSensorMap::SetSubsystem(int nIndex, LPCTSTR lpszSubsystem) {
    if (nIndex >= 0 && nIndex < GetEntryCount()) m_arrEntries[nIndex].strSubsystem = lpszSubsystem;
}

void CQBXSensorMap::SetSensorOf(LPCTSTR lpszSerial, int nChannel, LPCTSTR lpszSensor) {
    SetSensor(FindEntry(lpszSerial, nChannel), lpszSensor);
}

void CQBXSensorMap::SetSubsystemOf(LPCTSTR lpszSerial, int nChannel, LPCTSTR lpszSubsystem) {
    SetSubsystem(FindEntry(lpszSerial, nChannel), lpszSubsystem);
}

BOOL CQBXSensorMap::HasSubsystem(LPCTSTR lpszName) const {
    const CString strName(lpszName);
    for (int i = 0; i < GetEntryCount(); ++i)
        if (m_arrEntries[i].strSubsystem == strName) return TRUE;
    return FALSE;
}

void CQBXSensorMap::ClearSubsystem(LPCTSTR lpszName) {
    const CString strName(lpszName);
    for (int i = 0; i < GetEntryCount(); ++i)
        if (m_arrEntries[i].strSubsystem == strName) {
            m_arrEntries[i].strSensor.Empty();
            m_arrEntries[i].strSubsystem.Empty();
        }
}

int CQBXSensorMap::CollectSubsystems(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    for (int i = 0; i < GetEntryCount(); ++i) {
        const CString& strName = m_arrEntries[i].strSubsystem;
        if (!strName.IsEmpty() && table.Index(strName) < 0) table.Add(strName);
    }
    return table.GetCount();
}

int CQBXSensorMap::SwapEntries(int a, int b) {
    if (a != b && a >= 0 && b >= 0 && a < GetEntryCount() && b < GetEntryCount()) {
        std::swap(m_arrEntries[a].strSensor, m_arrEntries[b].strSensor);
        std::swap(m_arrEntries[a].strSubsystem, m_arrEntries[b].strSubsystem);
        std::swap(m_arrEntries[a].nNewlyAssigned, m_arrEntries[b].nNewlyAssigned);
    }
    return GetEntryCount();
}

BOOL CQBXSensorMap::AssignSubsystem(const CSensorAssignment& assign, int nSubsystem) {
    using namespace QBXSensorMap_cpp;
    const CString strName = assign.GetName(nSubsystem);
    if (HasSubsystem(strName)) return TRUE;
    const int nSensors = assign.GetSensorCount(nSubsystem);
    if (GetChannelCount() - GetChannelsInUse() < nSensors) return FALSE;
    int nCursor = 0;
    for (int k = 0; k < nSensors; ++k) {
        for (; nCursor < GetEntryCount(); ++nCursor) {
            const tagSENSORMAP& e = m_arrEntries[nCursor];
            if (!IsFree(e)) continue;
            if (e.nChannel == 0) break;
            if (nCursor > 0 && m_arrEntries[nCursor - 1].strSubsystem == strName) break;
        }
        if (nCursor >= GetEntryCount()) break;
        tagSENSORMAP& e = m_arrEntries[nCursor];
        e.strSubsystem = strName;
        e.strSensor = assign.GetSensor(nSubsystem, k);
        e.nNewlyAssigned = 1;
    }
    return TRUE;
}

void CQBXSensorMap::Reassign(const CSensorAssignment& assign, int nSubsystem) {
    const int nSensors = assign.GetSensorCount(nSubsystem);
    if (nSensors <= 0) return;
    const CString strName = assign.GetName(nSubsystem);
    int k = 0;
    for (int i = 0; i < GetEntryCount() && k < nSensors; ++i) {
        tagSENSORMAP& e = m_arrEntries[i];
        if (e.nChannel != 0 || e.strSubsystem != strName) continue;
        e.strSensor = assign.GetSensor(nSubsystem, k);
        if (i + 1 < GetEntryCount()) {
            tagSENSORMAP& second = m_arrEntries[i + 1];
            if (k + 1 < nSensors) {
                second.strSensor = assign.GetSensor(nSubsystem, k + 1);
                second.strSubsystem = strName;
            } else {
                second.strSensor.Empty();
                second.strSubsystem.Empty();
            }
        }
        k += 2;
        ++i; // past the unit's second channel
    }
}

void CQBXSensorMap::ReassignAll(const CSensorAssignment& assign) {
    CHSEASubsystemTable table;
    CollectSubsystems(table);
    for (int i = 0; i < table.GetCount(); ++i) Reassign(assign, assign.Find(table.GetName(i)));
}

BOOL CQBXSensorMap::ReplaceSubsystemSensors(LPCTSTR lpszSubsystem, const CStringArray& sensors) {
    const CString strName(lpszSubsystem);
    if (!HasSubsystem(strName)) return TRUE;
    std::vector<tagSENSORMAP> saved(m_arrEntries.GetData(), m_arrEntries.GetData() + m_arrEntries.GetSize());
    const int nSensors = static_cast<int>(sensors.GetSize());
    int k = 0;
    for (int i = 0; i < GetEntryCount(); ++i) {
        tagSENSORMAP& e = m_arrEntries[i];
        if (e.strSubsystem != strName) continue;
        if (k < nSensors) {
            e.strSensor = sensors[k++];
        } else {
            e.strSensor.Empty();
            e.strSubsystem.Empty();
        }
    }
    for (int i = 0; i < GetEntryCount() && k < nSensors; ++i) {
        tagSENSORMAP& e = m_arrEntries[i];
        if (e.strSubsystem.IsEmpty() || e.strSensor.IsEmpty()) {
            e.strSubsystem = strName;
            e.strSensor = sensors[k++];
        }
    }
    if (k < nSensors) {
        for (int i = 0; i < GetEntryCount(); ++i) m_arrEntries[i] = saved[static_cast<std::size_t>(i)];
        CString strText;
        strText.Format(IDS_PLAN_SENSORS_NO_FIT, m_strName.GetString(), strName.GetString());
        GetSystemContext().ShowMessage(IDS_PLAN_SENSORS_NO_FIT, strText);
        return FALSE;
    }
    return TRUE;
}

void CQBXSensorMap::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strNetwork << m_strName << m_strComments << m_nNumber << GetEntryCount();
        for (int i = 0; i < GetEntryCount(); ++i) {
            const tagSENSORMAP& e = m_arrEntries[i];
            ar << e.nSlot << e.strQtuSerial << e.nChannel << e.strSensor << e.strSubsystem;
        }
        return;
    }
    const UINT nSchema = QBXSensorMap_cpp::StoredSchema(ar, 2);
    ar >> m_strNetwork >> m_strName >> m_strComments;
    if (nSchema >= 2) ar >> m_nNumber;
    // An entry takes at least two integers and three empty texts.
    const int nCount = QBXSensorMap_cpp::ReadCount32(ar, 11);
    m_arrEntries.RemoveAll();
    m_arrEntries.SetSize(nCount);
    for (int i = 0; i < nCount; ++i) {
        tagSENSORMAP& e = m_arrEntries[i];
        ar >> e.nSlot >> e.strQtuSerial >> e.nChannel >> e.strSensor >> e.strSubsystem;
    }
}

// ---- CQBXSensorMapList --------------------------------------------------------------------------
CQBXSensorMapList::CQBXSensorMapList(const CTvPtrArray<CQBXQtuList>* pGroups) {
    if (pGroups)
        m_arrQtuLists.Copy(*pGroups);
    else
        m_arrQtuLists.Add(nullptr);
}

CQBXSensorMapList::~CQBXSensorMapList() { DeletePlans(); }

void CQBXSensorMapList::DeletePlans() {
    for (INT_PTR i = 0; i < m_arrPlans.GetSize(); ++i) delete m_arrPlans[i];
    m_arrPlans.RemoveAll();
}

void CQBXSensorMapList::SetQtuLists(const CTvPtrArray<CQBXQtuList>& groups) {
    m_arrQtuLists.Copy(groups);
    for (INT_PTR i = 0; i < m_arrPlans.GetSize(); ++i)
        m_arrPlans[i]->Refresh(FindQtuListByNumber(m_arrQtuLists, m_arrPlans[i]->GetNumber()));
}

CQBXSensorMap* CQBXSensorMapList::GetPlan(int i) const {
    return i < 0 || i >= GetCount() ? nullptr : m_arrPlans[i];
}

int CQBXSensorMapList::IndexOfPlan(LPCTSTR lpszName) const {
    const CString strName(lpszName);
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrPlans[i]->GetName() == strName) return i;
    return -1;
}

CQBXSensorMap* CQBXSensorMapList::FindPlan(LPCTSTR lpszName) const { return GetPlan(IndexOfPlan(lpszName)); }

CString CQBXSensorMapList::MakeUniqueName(LPCTSTR lpszName) const {
    if (lpszName && IndexOfPlan(lpszName) < 0) return CString(lpszName);
    const CString strBase = lpszName ? CString(lpszName) : CString("Plan");
    CString strName;
    for (int n = 1;; ++n) {
        strName.Format("%s %d", strBase.GetString(), n);
        if (IndexOfPlan(strName) < 0) return strName;
    }
}

CQBXSensorMap* CQBXSensorMapList::AddPlan(int nNumber, LPCTSTR lpszName) {
    const CString strName = MakeUniqueName(lpszName);
    auto* pPlan = new CQBXSensorMap(FindQtuListByNumber(m_arrQtuLists, nNumber));
    pPlan->SetName(strName);
    m_arrPlans.Add(pPlan);
    return pPlan;
}

BOOL CQBXSensorMapList::RemovePlanAt(int i) {
    CQBXSensorMap* pPlan = GetPlan(i);
    if (!pPlan) return FALSE;
    m_arrPlans.RemoveAt(i);
    delete pPlan;
    return TRUE;
}

BOOL CQBXSensorMapList::RemovePlan(LPCTSTR lpszName) { return RemovePlanAt(IndexOfPlan(lpszName)); }

BOOL CQBXSensorMapList::SwapPlans(int a, int b) {
    if (!GetPlan(a) || !GetPlan(b)) return FALSE;
    std::swap(m_arrPlans[a], m_arrPlans[b]);
    return TRUE;
}

BOOL CQBXSensorMapList::IsQtuListUsed(int nNumber) const {
    for (int i = 0; i < GetCount(); ++i)
        if (m_arrPlans[i]->GetNumber() == nNumber) return TRUE;
    return FALSE;
}

BOOL CQBXSensorMapList::ReplaceSubsystemSensors(LPCTSTR lpszSubsystem, const CStringArray& sensors) {
    for (int i = 0; i < GetCount(); ++i)
        if (!m_arrPlans[i]->ReplaceSubsystemSensors(lpszSubsystem, sensors)) return FALSE;
    return TRUE;
}

void CQBXSensorMapList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << GetCount();
        for (int i = 0; i < GetCount(); ++i) ar.WriteObject(m_arrPlans[i]);
        return;
    }
    ar.GetObjectSchema();
    DeletePlans();
    // Each plan takes at least its object tag.
    const int nCount = QBXSensorMap_cpp::ReadCount32(ar, 2);
    for (int i = 0; i < nCount; ++i) {
        CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CQBXSensorMap));
        if (!pOb) AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        m_arrPlans.Add(static_cast<CQBXSensorMap*>(pOb));
    }
}
