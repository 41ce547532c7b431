/*
 * Keeps the records of one update step, formats them as a text block and stores them in an
 * archive. The log owns its records, and positions in the list serve as their indexes. Logs with
 * an owner model are also entered in a set shared by the whole program and guarded by a mutex.
 * SetOwnerModel and OwnerModelDestroyed keep that set in step with the m_pOwnerModel links, so a
 * model that goes away can reach the logs pointing at it.
 */
#include "solver/UpdateLog.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "core/OctaveManager.h"
#include "platform/base/Archive.h"

// VERSIONABLE_SCHEMA lets Serialize receive records of older schemas instead of having the archive
// turn them down.
IMPLEMENT_SERIAL(CUpdateLog, CCmdTarget, VERSIONABLE_SCHEMA | 10)

namespace {

// From this schema on a record stores its third name.
constexpr UINT kSchemaThirdName = 10;
// The smallest stored record: three empty names, type, band and two doubles.
constexpr ULONGLONG kMinStoredRecord = 3 + 4 + 4 + 8 + 8;

// Logs that have an owner model, so that a model going away can clear their links.
std::mutex g_ownedLogsMutex;
// The set is created on first use. Callers hold g_ownedLogsMutex while they work with it.
std::unordered_set<CUpdateLog*>& OwnedLogs() {
    static std::unordered_set<CUpdateLog*> logs;
    return logs;
}

} // namespace

LPCTSTR GetUpdateTypeName(int nType) {
    switch (nType) {
        case UPDATE_DIRECT_CLF: return "Direct CLF";
        case UPDATE_GLOBAL_CLF: return "Global CLF";
        case UPDATE_TOTAL_DLF: return "Total DLF";
        case UPDATE_INTERNAL_CLF: return "Internal CLF";
        case UPDATE_MODAL_DENSITY: return "Modal Density";
        case UPDATE_WAVE_NUMBER: return "Wave Number";
        case UPDATE_ETA_MATRIX: return "Eta Matrix";
        default: return "---";
    }
}

CUpdateLog::CUpdateLog() : m_Time(CTime::GetCurrentTime()) { EnableAutomation(); }

CUpdateLog::CUpdateLog(CSEAModelData* pOwnerModel) : CUpdateLog() { SetOwnerModel(pOwnerModel); }

CUpdateLog::~CUpdateLog() {
    // Takes the log out of the shared set; otherwise OwnerModelDestroyed would later write to a
    // deleted log.
    SetOwnerModel(nullptr);
    RemoveAllUpdates();
}

// Link and set entry change under one lock. Moving from one model to another keeps the single
// entry, since the set is keyed by the log.
void CUpdateLog::SetOwnerModel(CSEAModelData* pModel) {
    std::lock_guard lock(g_ownedLogsMutex);
    m_pOwnerModel = pModel;
    if (pModel)
        OwnedLogs().insert(this);
    else
        OwnedLogs().erase(this);
}

// The model pointer is only compared, never followed, so the call is possible while the model is
// being destroyed.
void CUpdateLog::OwnerModelDestroyed(const CSEAModelData* pModel) {
    if (!pModel) return;
    std::lock_guard lock(g_ownedLogsMutex);
    auto& logs = OwnedLogs();
    for (auto it = logs.begin(); it != logs.end();) {
        if ((*it)->m_pOwnerModel == pModel) {
            (*it)->m_pOwnerModel = nullptr;
            // erase returns the next entry, so the iterator is advanced only in the other branch.
            it = logs.erase(it);
        } else {
            ++it;
        }
    }
}

UPDATE* CUpdateLog::GetUpdate(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetUpdateCount()) return nullptr;
    return m_Updates[static_cast<std::size_t>(nIndex)].get();
}

// The record must not be null: the band search, the text form and storing all use it unchecked.
int CUpdateLog::AddUpdate(std::unique_ptr<UPDATE> pUpdate) {
    m_Updates.push_back(std::move(pUpdate));
    return GetUpdateCount() - 1;
}

UPDATE* CUpdateLog::AddUpdate(LPCTSTR lpszName1, LPCTSTR lpszName2, int nType, int nBand, double dNewValue,
                              LPCTSTR lpszName3) {
    auto pUpdate = std::make_unique<UPDATE>();
    pUpdate->Name1 = lpszName1;
    pUpdate->Name2 = lpszName2;
    pUpdate->Name3 = lpszName3 ? lpszName3 : "";
    pUpdate->Type = nType;
    pUpdate->Band = nBand;
    pUpdate->NewValue = dNewValue;
    // Taken before the move empties pUpdate. The record itself stays where it is when the list
    // grows, so the pointer holds until the record is removed.
    UPDATE* p = pUpdate.get();
    AddUpdate(std::move(pUpdate));
    return p;
}

BOOL CUpdateLog::RemoveUpdate(int nIndex) {
    if (nIndex < 0 || nIndex >= GetUpdateCount()) return FALSE;
    // Later records move down by one: after removing index 1 of 4, the former 2 and 3 are 1 and 2.
    // A loop that deletes by index should run backwards.
    m_Updates.erase(m_Updates.begin() + nIndex);
    return TRUE;
}

void CUpdateLog::RemoveAllUpdates() { m_Updates.clear(); }

BOOL CUpdateLog::HasUpdateOfBand(int nBand) const {
    return std::any_of(m_Updates.begin(), m_Updates.end(), [nBand](const auto& p) { return p->Band == nBand; });
}

CString CUpdateLog::GetClassName() { return "CUpdateLog"; }

CString CUpdateLog::FormatText(LPCTSTR lpszModelName, const COctaveManager* pBands) const {
    CString strText;
    CString strLine;
    strLine.Format("\n#=================================================\n#SEA Model :\t%s\n#Update No.:\t%d\n"
                   "#Date(Time):\t%s,\t%d\n#Comments  :\t%s\n#\n",
                   lpszModelName, m_nUpdateNumber, static_cast<LPCTSTR>(m_Time.Format("%m/%d/%y(%H:%M:%S)")),
                   static_cast<int>(m_Time.GetTime()), static_cast<LPCTSTR>(m_strComments));
    strText += strLine;
    strLine.Format("#%-10s\t%-30s\t%-30s\t%-9s\t%-15s\t%-15s\n", "Freq.(Hz)", "Source", "Target", "Type", "Old", "New");
    strText += strLine;
    for (const auto& p : m_Updates) {
        // Without a band set the frequency column shows 0.00. The third name is not written, and a
        // type 8 record gets the label "---".
        double dFrequency = pBands ? pBands->GetFrequency(p->Band) : 0.0;
        strLine.Format("%11.2f\t%-30s\t%-30s\t%-9s\t%15.5e\t%15.5e\n", dFrequency, static_cast<LPCTSTR>(p->Name1),
                       static_cast<LPCTSTR>(p->Name2), GetUpdateTypeName(p->Type), p->OldValue, p->NewValue);
        strText += strLine;
    }
    return strText;
}

// Both branches must keep the same field order. The owner model is not stored.
void CUpdateLog::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_Time;
        ar << m_nUpdateNumber;
        ar << m_strComments;
        ar << static_cast<DWORD>(m_Updates.size());
        for (const auto& p : m_Updates) {
            ar << p->Name1 << p->Name2 << p->Name3;
            ar << p->Type << p->Band << p->OldValue << p->NewValue;
        }
        return;
    }
    // A log read outside an object record is taken to be of the current schema.
    UINT nSchema = ar.GetObjectSchema();
    if (nSchema == static_cast<UINT>(-1)) nSchema = kSchemaThirdName;
    ar >> m_Time;
    ar >> m_nUpdateNumber;
    ar >> m_strComments;
    DWORD nCount = 0;
    ar >> nCount;
    // Tests the count against the archive before any record is made. The minimum is 27 bytes per
    // record, or 26 before schema 10, when the third name's byte is absent: 100 records need at
    // least 2700 or 2600 bytes. The cast makes the product 64 bits wide, so a huge count cannot
    // wrap round.
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * (kMinStoredRecord - (nSchema >= kSchemaThirdName ? 0 : 1)));
    for (DWORD i = 0; i < nCount; i++) {
        auto pUpdate = std::make_unique<UPDATE>();
        ar >> pUpdate->Name1 >> pUpdate->Name2;
        // Records of older schemas keep an empty third name.
        if (nSchema >= kSchemaThirdName) ar >> pUpdate->Name3;
        ar >> pUpdate->Type >> pUpdate->Band >> pUpdate->OldValue >> pUpdate->NewValue;
        // Loading appends and does not clear the list, so it expects a log without records.
        m_Updates.push_back(std::move(pUpdate));
    }
}
