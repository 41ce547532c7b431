/*
 * Keeps records that tie a subsystem, unit serial, channel and sensor together, and stores,
 * searches, sorts and compares them. A CItemList holds pointers and deletes the records only when
 * m_bOwns is set, so the Collect methods can fill a second list with the same records. One
 * comparison, CompareItems, defines both equality and sort order. CQtuChDB wraps a single list and
 * replaces it on every load.
 */
#include "daq/QtuChDB.h"

#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CQtuChDB, CObject, VERSIONABLE_SCHEMA | 0)

namespace QtuChDB_cpp {
// Subsystem, serial, channel, sensor: less, equal or greater than zero.
int CompareItems(const CQtuChDB::CItem& a, const CQtuChDB::CItem& b) {
    // The first field that differs decides. With equal subsystem and serial, channel 0 sorts
    // before channel 1 whatever the sensors are. Serials compare as text, so "10" comes before
    // "9".
    if (int n = a.m_strSubsystem.Compare(b.m_strSubsystem)) return n;
    if (int n = a.m_strQtuSerial.Compare(b.m_strQtuSerial)) return n;
    if (a.m_nChannel != b.m_nChannel) return a.m_nChannel < b.m_nChannel ? -1 : 1;
    return a.m_strSensor.Compare(b.m_strSensor);
}
// The fewest bytes a stored record takes: three empty texts and the channel byte.
constexpr ULONGLONG kMinItemBytes = 4;
} // namespace QtuChDB_cpp

// ---- CItem --------------------------------------------------------------------------------------
CQtuChDB::CItem& CQtuChDB::CItem::operator=(const CItem& other) {
    m_strSubsystem = other.m_strSubsystem;
    m_strQtuSerial = other.m_strQtuSerial;
    m_nChannel = other.m_nChannel;
    m_strSensor = other.m_strSensor;
    return *this;
}

bool CQtuChDB::CItem::operator==(const CItem& other) const { return QtuChDB_cpp::CompareItems(*this, other) == 0; }

void CQtuChDB::CItem::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << m_strSubsystem << m_strQtuSerial << m_nChannel << m_strSensor;
    else
        ar >> m_strSubsystem >> m_strQtuSerial >> m_nChannel >> m_strSensor;
}

// ---- CItemList ----------------------------------------------------------------------------------
CQtuChDB::CItemList::~CItemList() { RemoveAll(); }

// Compares the records position by position, so lists with the same records in a different order
// are unequal unless both are sorted first.
bool CQtuChDB::CItemList::operator==(const CItemList& other) const {
    if (GetCount() != other.GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (*GetAt(i) != *other.GetAt(i)) return false;
    return true;
}

// Stores the pointer itself, without looking for duplicates. It must not be null, because
// searching, sorting and storing dereference each entry.
int CQtuChDB::CItemList::Add(CItem* pItem) {
    m_items.push_back(pItem);
    return GetCount() - 1;
}

// A negative start counts as 0, and a start past the end gives -1. To visit every match, search
// again from the last result plus 1: with matches at 2 and 5, starts 0, 3 and 6 give 2, 5 and -1.
template <class Pred> int CQtuChDB::CItemList::FindIf(int nFrom, Pred pred) const {
    for (int i = nFrom < 0 ? 0 : nFrom; i < GetCount(); ++i)
        if (pred(*GetAt(i))) return i;
    return -1;
}

// Adds the same pointers, not copies, so target must not own them while this list does. It must
// also be a different list, since adding to m_items would disturb this loop. The result counts
// what target held before as well.
template <class Pred> int CQtuChDB::CItemList::CollectIf(CItemList& target, Pred pred) const {
    for (CItem* p : m_items)
        if (pred(*p)) target.Add(p);
    return target.GetCount();
}

int CQtuChDB::CItemList::FindSubsystem(LPCTSTR lpsz, int nFrom) const {
    const CString s(lpsz);
    return FindIf(nFrom, [&](const CItem& r) { return r.m_strSubsystem == s; });
}

int CQtuChDB::CItemList::FindQtuSerial(LPCTSTR lpsz, int nFrom) const {
    const CString s(lpsz);
    return FindIf(nFrom, [&](const CItem& r) { return r.m_strQtuSerial == s; });
}

int CQtuChDB::CItemList::FindChannel(BYTE nChannel, int nFrom) const {
    return FindIf(nFrom, [&](const CItem& r) { return r.m_nChannel == nChannel; });
}

int CQtuChDB::CItemList::FindSensor(LPCTSTR lpsz, int nFrom) const {
    const CString s(lpsz);
    return FindIf(nFrom, [&](const CItem& r) { return r.m_strSensor == s; });
}

// All four fields must match; among duplicates the first is found.
int CQtuChDB::CItemList::FindItem(LPCTSTR lpszSubsystem, LPCTSTR lpszSerial, BYTE nChannel, LPCTSTR lpszSensor) const {
    CItem key;
    key.m_strSubsystem = lpszSubsystem;
    key.m_strQtuSerial = lpszSerial;
    key.m_nChannel = nChannel;
    key.m_strSensor = lpszSensor;
    return FindIf(0, [&](const CItem& r) { return r == key; });
}

CQtuChDB::CItem* CQtuChDB::CItemList::LookupItem(LPCTSTR lpszSubsystem, LPCTSTR lpszSerial, BYTE nChannel,
                                                 LPCTSTR lpszSensor) const {
    const int i = FindItem(lpszSubsystem, lpszSerial, nChannel, lpszSensor);
    // The record still belongs to the list, so the caller must not delete it.
    return i < 0 ? nullptr : GetAt(i);
}

int CQtuChDB::CItemList::CollectBySubsystem(LPCTSTR lpsz, CItemList& target) const {
    const CString s(lpsz);
    return CollectIf(target, [&](const CItem& r) { return r.m_strSubsystem == s; });
}

int CQtuChDB::CItemList::CollectByQtuSerial(LPCTSTR lpsz, CItemList& target) const {
    const CString s(lpsz);
    return CollectIf(target, [&](const CItem& r) { return r.m_strQtuSerial == s; });
}

int CQtuChDB::CItemList::CollectByChannel(BYTE nChannel, CItemList& target) const {
    return CollectIf(target, [&](const CItem& r) { return r.m_nChannel == nChannel; });
}

int CQtuChDB::CItemList::CollectBySensor(LPCTSTR lpsz, CItemList& target) const {
    const CString s(lpsz);
    return CollectIf(target, [&](const CItem& r) { return r.m_strSensor == s; });
}

void CQtuChDB::CItemList::RemoveAll() {
    // A list that does not own its records only forgets the pointers.
    if (m_bOwns)
        for (CItem* p : m_items) delete p;
    m_items.clear();
}

int CQtuChDB::CItemList::RemoveAt(int nFrom, int n) {
    if (nFrom < 0 || nFrom >= GetCount() || n <= 0) return GetCount();
    // Comparing n with the records left avoids overflow in nFrom + n. With 5 records, nFrom 3 and
    // n 10, nEnd is 5, records 3 and 4 go, and the result is 3.
    const int nEnd = n > GetCount() - nFrom ? GetCount() : nFrom + n;
    // Deletion precedes the erase, which drops the pointers.
    if (m_bOwns)
        for (int i = nFrom; i < nEnd; ++i) delete m_items[static_cast<std::size_t>(i)];
    m_items.erase(m_items.begin() + nFrom, m_items.begin() + nEnd);
    return GetCount();
}

void CQtuChDB::CItemList::Sort() {
    const std::size_t n = m_items.size();
    // Writing i + 1 < n keeps an empty list out of the loop, where the unsigned n - 1 would wrap.
    // Only pointers change places, so record addresses held elsewhere stay valid. The cost is
    // n(n-1)/2 comparisons, 10 for 5 records.
    for (std::size_t i = 0; i + 1 < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j)
            if (QtuChDB_cpp::CompareItems(*m_items[i], *m_items[j]) > 0) std::swap(m_items[i], m_items[j]);
}

void CQtuChDB::CItemList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << GetCount();
        for (CItem* p : m_items) p->Serialize(ar);
        return;
    }
    // Runs before the count is read, so a refused count leaves the list empty.
    RemoveAll();
    int nCount = 0;
    ar >> nCount;
    if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    ar.EnsureAvailable(static_cast<ULONGLONG>(nCount) * QtuChDB_cpp::kMinItemBytes);
    for (int i = 0; i < nCount; ++i) {
        auto* pItem = new CItem;
        // Added before it is read, so that if reading throws, the list already holds the record
        // and an owning list will delete it.
        Add(pItem);
        pItem->Serialize(ar);
    }
}

// ---- CQtuChDB -----------------------------------------------------------------------------------
CQtuChDB::CQtuChDB() : m_pList(new CItemList) {}

CQtuChDB::~CQtuChDB() { delete m_pList; }

void CQtuChDB::Serialize(CArchive& ar) {
    if (ar.IsLoading()) {
        // The schema is read but not used: every one is loaded the same way.
        ar.GetObjectSchema();
        delete m_pList;
        // Loading makes a new list object, so pointers to the earlier list must not be kept across
        // a load.
        m_pList = new CItemList;
    }
    m_pList->Serialize(ar);
}
