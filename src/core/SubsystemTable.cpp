/*
 * Keeps an ordered list of subsystem names and tells registered observers when positions change,
 * so that data laid out by row can follow. Single changes alter m_names first and call Notify
 * afterwards; whole-list operations sit between BeginReset and EndReset, which reduce the steps
 * inside to one resetting and one reset. Late-bound and dual calls both go through the Auto
 * methods, which check arguments before using the ordinary members. CSSTbl1D keeps m_values
 * parallel to m_names by overriding the virtual add, remove, clear and swap steps.
 */
#include "core/SubsystemTable.h"

#include <algorithm>

#include "core/AttrAutomation.h"
#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/MElement.h"
#include "platform/com/Bstr.h"
#include "platform/base/Archive.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/OleObjectFactory.h"

// Serialize does not look at the schema number, so a changed archive layout needs both a new
// number here and a branch for it there.
IMPLEMENT_SERIAL(CHSEASubsystemTable, CCmdTarget, VERSIONABLE_SCHEMA | 1)
// Creatable by clients: a new table for every request.
IMPLEMENT_OLECREATE(CHSEASubsystemTable, "KELVOR.SubsystemTable", "{8F36929F-3B63-4143-8EBA-159615401272}")

namespace {
// What GetName answers for an index out of range; nothing may change it.
const CString g_strEmptyName;
// SetValueAt does not refuse this number, so the return value of GetValueAt, not the number, tells
// whether an entry has a value.
constexpr double kMissingValue = -3.4028234663852886e+38;
} // namespace

CHSEASubsystemTable::CHSEASubsystemTable() {
    EnableAutomation();
    RegisterLockedObject(this);
}

// Observers are told before anything is emptied, because they may still read the names. By then
// the derived part of a CSSTbl1D is already gone, so virtual calls made from an observer reach the
// base versions.
CHSEASubsystemTable::~CHSEASubsystemTable() {
    Notify(CSubsystemTableObserver::destroyed);
    m_observers.clear();
    m_names.clear();
    UnregisterLockedObject(this);
}

// Runs when the last reference is released, so a table handed to clients must have been created
// with new.
void CHSEASubsystemTable::OnFinalRelease() { delete this; }

void CHSEASubsystemTable::AddObserver(CSubsystemTableObserver* pObserver) {
    // Null and repeated registrations are ignored, so one RemoveObserver undoes any number of
    // AddObserver calls for the same pointer.
    if (pObserver && std::find(m_observers.begin(), m_observers.end(), pObserver) == m_observers.end())
        m_observers.push_back(pObserver);
}

void CHSEASubsystemTable::RemoveObserver(CSubsystemTableObserver* pObserver) {
    auto it = std::find(m_observers.begin(), m_observers.end(), pObserver);
    if (it != m_observers.end()) m_observers.erase(it);
}

void CHSEASubsystemTable::BeginReset() {
    // The depth is raised before the call, so whatever an observer changes while it hears
    // resetting stays silent as part of the same bracket.
    if (m_nResetDepth++ == 0) Notify(CSubsystemTableObserver::resetting);
}

void CHSEASubsystemTable::EndReset() {
    // The depth is back at 0 when reset is sent, otherwise Notify would swallow it. In
    // CSSTbl1D::Copy the depth goes 0 to 1 (resetting), RemoveAll takes it to 2 and back to 1 in
    // silence, and the last EndReset brings it to 0 (reset). A call without a matching BeginReset
    // does nothing.
    if (m_nResetDepth > 0 && --m_nResetDepth == 0) Notify(CSubsystemTableObserver::reset);
}

void CHSEASubsystemTable::Notify(int nChange, int i, int j) {
    // resetting must pass although the depth is already 1 when BeginReset sends it.
    if (m_nResetDepth > 0 && nChange != CSubsystemTableObserver::resetting) return;
    // An observer may remove itself (or another) while it is told.
    std::vector<CSubsystemTableObserver*> observers = m_observers;
    // The loop walks the copy but looks each pointer up in the live list first, so an observer
    // removed on the way is not called through a stale pointer. One added on the way first hears
    // the next change.
    for (CSubsystemTableObserver* pObserver : observers)
        if (std::find(m_observers.begin(), m_observers.end(), pObserver) != m_observers.end())
            pObserver->OnSubsystemTableChange(this, nChange, i, j);
}

int CHSEASubsystemTable::GetCount() const { return static_cast<int>(m_names.size()); }

// Duplicates are accepted; lookups by name then find the first one.
void CHSEASubsystemTable::Add(LPCTSTR lpszName) {
    m_names.push_back(std::make_unique<CString>(lpszName));
    Notify(CSubsystemTableObserver::inserted, GetCount() - 1);
}

// The one place where a single name is erased. It bypasses the virtual Remove and RemoveAt, so a
// derived class can drop its own data and then call it without recursing. Observers hear of the
// removal when the count is already one lower.
void CHSEASubsystemTable::RemoveNameAt(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    m_names.erase(m_names.begin() + nIndex);
    Notify(CSubsystemTableObserver::removed, nIndex);
}

void CHSEASubsystemTable::RemoveAt(int nIndex) { RemoveNameAt(nIndex); }

// An unknown name gives index -1, which RemoveNameAt ignores.
void CHSEASubsystemTable::Remove(LPCTSTR lpszName) { RemoveNameAt(Index(lpszName, 0)); }

void CHSEASubsystemTable::RemoveAll() {
    BeginReset();
    m_names.clear();
    EndReset();
}

int CHSEASubsystemTable::Index(LPCTSTR lpszName, int nStart) const {
    int n = GetCount();
    // As unsigned, a negative start becomes huge (-1 is 4294967295), so one comparison rejects
    // both ends. In an empty table every start is rejected.
    if (static_cast<unsigned>(nStart) >= static_cast<unsigned>(n)) return -1;
    for (int i = nStart; i < n; i++)
        if (*m_names[static_cast<std::size_t>(i)] == lpszName) return i;
    return -1;
}

CString& CHSEASubsystemTable::GetAt(int nIndex) const { return *m_names[static_cast<std::size_t>(nIndex)]; }

int CHSEASubsystemTable::Find(LPCTSTR lpszName) const { return Index(lpszName, 0); }

const CString& CHSEASubsystemTable::GetName(int nIndex) const {
    if (static_cast<unsigned>(nIndex) >= static_cast<unsigned>(GetCount())) return g_strEmptyName;
    return *m_names[static_cast<std::size_t>(nIndex)];
}

// Every call allocates a new BSTR, which the caller has to free.
BSTR CHSEASubsystemTable::GetClassName() { return AfxAllocBstr(GetRuntimeClass()->m_lpszClassName); }

void CHSEASubsystemTable::Copy(const CHSEASubsystemTable& other) {
    // A copy from itself changes nothing (emptying first would lose every name).
    if (&other == this) return;
    BeginReset();
    m_names.clear();
    int n = other.GetCount();
    // Add makes a new string for each name, so the two tables share none afterwards.
    for (int i = 0; i < n; i++) Add(other.GetAt(i));
    EndReset();
}

void CHSEASubsystemTable::Swap(int i, int j) {
    int n = GetCount();
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(n) || static_cast<unsigned>(j) >= static_cast<unsigned>(n))
        return;
    // Only the owning pointers change places; a reference obtained from GetAt stays with its
    // string, not with its position.
    std::swap(m_names[static_cast<std::size_t>(i)], m_names[static_cast<std::size_t>(j)]);
    // Runs even inside a reset bracket, where Notify is silent, so per-name data still follows the
    // names during Sort.
    OnSwapEntries(i, j);
    if (i != j) Notify(CSubsystemTableObserver::swapped, i, j);
}

void CHSEASubsystemTable::Sort() {
    // Observers hear one reordering, not every exchange.
    BeginReset();
    int n = GetCount();
    // Exchange sort with a quadratic number of comparisons. C, A, B becomes A, C, B at i = 0, then
    // A, B, C at i = 1.
    for (int i = 0; i < n - 1; i++)
        for (int j = i + 1; j < n; j++)
            if (GetAt(i).Compare(GetAt(j)) > 0) Swap(i, j);
    EndReset();
}

namespace {
// The names loaded from the archives read last on this thread (a load may read another archive
// on the way, a copy made through one).
struct NamesLoaded {
    ULONGLONG nArchiveId = 0;
    ULONGLONG nNames = 0;
};
thread_local std::vector<NamesLoaded> t_namesLoaded;

// Finds or creates the count for an archive. With eight kept, a ninth archive pushes out the entry
// created first, whose count would start again at 0. The reference is good only until the next
// call, which may move the entries.
NamesLoaded& NamesOf(const CArchive& ar) {
    for (NamesLoaded& entry : t_namesLoaded)
        if (entry.nArchiveId == ar.GetArchiveId()) return entry;
    constexpr std::size_t nKept = 8;
    if (t_namesLoaded.size() >= nKept) t_namesLoaded.erase(t_namesLoaded.begin());
    t_namesLoaded.push_back({ar.GetArchiveId(), 0});
    return t_namesLoaded.back();
}
} // namespace

// Only looks, without creating an entry. After tables of 10 and 5 names have been loaded from one
// archive, the answer is 15.
ULONGLONG CHSEASubsystemTable::NamesLoadedFrom(const CArchive& ar) {
    for (const NamesLoaded& entry : t_namesLoaded)
        if (entry.nArchiveId == ar.GetArchiveId()) return entry.nNames;
    return 0;
}

// The archive holds a DWORD count followed by that many strings, in table order.
void CHSEASubsystemTable::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        DWORD n = static_cast<DWORD>(GetCount());
        ar << n;
        for (DWORD i = 0; i < n; i++) ar << GetAt(static_cast<int>(i));
    } else {
        // Spectra bound to the table hear the whole load as one change (also when it fails).
        BeginReset();
        // Without the catch a failed read would leave the depth above 0 and silence the table's
        // later changes for good. The names read before the failure stay in the table.
        try {
            RemoveAll();
            DWORD n = 0;
            ar >> n;
            // No room is reserved from n, so a damaged count claims no memory ahead of the names
            // read.
            for (DWORD i = 0; i < n; i++) {
                auto name = std::make_unique<CString>();
                ar >> *name;
                m_names.push_back(std::move(name));
            }
            // Reached only when the whole list was read; a failed load adds nothing to the count.
            NamesOf(ar).nNames += n;
        } catch (...) {
            EndReset();
            throw;
        }
        EndReset();
    }
}

// ---- automation --------------------------------------------------------------------------------

CHSEASubsystemTable* CHSEASubsystemTable::FromDispatch(IDispatch* pDispatch) {
    return DYNAMIC_DOWNCAST(CHSEASubsystemTable, TargetFromDispatch(pDispatch));
}

LONG CHSEASubsystemTable::AutoGetCount() { return GetCount(); }

CString CHSEASubsystemTable::AutoGetItem(LONG nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
    return GetAt(nIndex);
}

// Writes into the existing string, so positions stay and no observer is called.
void CHSEASubsystemTable::AutoSetItem(LONG nIndex, LPCTSTR lpszName) {
    if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
    GetAt(nIndex) = lpszName;
}

IUnknown* CHSEASubsystemTable::AutoGetNewEnum() { ThrowArgumentError(kDispErrNotSupported); }

void CHSEASubsystemTable::AutoAdd(LPCTSTR lpszName) { Add(lpszName); }

// Text is tried first: whatever converts to a string is taken as a name, and only the rest as an
// index. An unknown name is ignored, while an index out of range is an error. With A, B, A, index
// 2 removes position 0 and leaves B, A.
void CHSEASubsystemTable::AutoDelete(const VARIANT& item) {
    CString strName;
    LONG nIndex = 0;
    if (SUCCEEDED(VariantToString(&item, &strName, TRUE))) {
        Remove(strName);
    } else if (SUCCEEDED(VariantToLong(&item, &nIndex, TRUE))) {
        if (nIndex < 0 || nIndex >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
        CString strAt = GetAt(nIndex);  // the first entry bearing this name goes
        Remove(strAt);
    } else {
        ThrowArgumentError(kDispErrConvert, 1);
    }
}

void CHSEASubsystemTable::AutoDeleteAll() { RemoveAll(); }

// An omitted start means 0. A negative one is an error, but one at or past the count simply gives
// -1.
LONG CHSEASubsystemTable::AutoIndex(LPCTSTR lpszName, const VARIANT& start) {
    LONG nStart = 0;
    if (IsArgumentGiven(start)) {
        if (FAILED(VariantToLong(&start, &nStart, TRUE))) ThrowArgumentError(kDispErrConvert, 2);
        if (nStart < 0) ThrowArgumentError(kDispErrRange, 2);
    }
    return Index(lpszName, nStart);
}

void CHSEASubsystemTable::AutoCopy(IDispatch* pTable) {
    if (!pTable) ThrowArgumentError(kDispErrNull, 1);
    CHSEASubsystemTable* pOther = FromDispatch(pTable);
    if (!pOther) ThrowArgumentError(kDispErrBadValue, 1);
    Copy(*pOther);
}

// Swap ignores bad positions silently; a client is told which of the two arguments was wrong.
void CHSEASubsystemTable::AutoSwap(LONG i, LONG j) {
    if (i < 0 || i >= GetCount()) ThrowArgumentError(kDispErrRange, 1);
    if (j < 0 || j >= GetCount()) ThrowArgumentError(kDispErrRange, 2);
    Swap(i, j);
}

void CHSEASubsystemTable::AutoSort() { Sort(); }

// Each VTS list must match the parameters of the Auto method beside it, since late-bound calls
// pass their arguments by that list.
BEGIN_DISPATCH_MAP(CHSEASubsystemTable, CCmdTarget)
    DISP_PROPERTY_EX(CHSEASubsystemTable, "ClassName", GetClassName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CHSEASubsystemTable, "Count", AutoGetCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_PARAM(CHSEASubsystemTable, "Item", AutoGetItem, AutoSetItem, VT_BSTR, VTS_I4)
    DISP_PROPERTY_EX(CHSEASubsystemTable, "_NewEnum", AutoGetNewEnum, SetNotSupported, VT_UNKNOWN)
    DISP_FUNCTION(CHSEASubsystemTable, "Add", AutoAdd, VT_EMPTY, VTS_BSTR)
    DISP_FUNCTION(CHSEASubsystemTable, "Delete", AutoDelete, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CHSEASubsystemTable, "DeleteAll", AutoDeleteAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CHSEASubsystemTable, "Index", AutoIndex, VT_I4, VTS_BSTR VTS_VARIANT)
    DISP_FUNCTION(CHSEASubsystemTable, "Copy", AutoCopy, VT_EMPTY, VTS_DISPATCH)
    DISP_FUNCTION(CHSEASubsystemTable, "Swap", AutoSwap, VT_EMPTY, VTS_I4 VTS_I4)
    DISP_FUNCTION(CHSEASubsystemTable, "Sort", AutoSort, VT_EMPTY, VTS_NONE)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CHSEASubsystemTable, CCmdTarget)
    INTERFACE_PART(CHSEASubsystemTable, DIID_SubsystemTable, Dispatch)
    INTERFACE_PART(CHSEASubsystemTable, IID_ISubsystemTable, DualHSEASubsystemTable)
    INTERFACE_PART(CHSEASubsystemTable, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

#define TABLE_DUAL(body)                                                                                       \
    METHOD_PROLOGUE(CHSEASubsystemTable, DualHSEASubsystemTable)                                               \
    return DualCall(IID_ISubsystemTable, [&] { body; })

STDMETHODIMP CHSEASubsystemTable::XDualHSEASubsystemTable::get_Count(LONG* pCount) {
    TABLE_DUAL(*pCount = pThis->AutoGetCount());
}
STDMETHODIMP CHSEASubsystemTable::XDualHSEASubsystemTable::get_Item(LONG index, BSTR* pName) {
    TABLE_DUAL(*pName = AfxAllocBstr(pThis->AutoGetItem(index)));
}
STDMETHODIMP CHSEASubsystemTable::XDualHSEASubsystemTable::put_Item(LONG index, BSTR name) {
    TABLE_DUAL(pThis->AutoSetItem(index, BstrToString(name)));
}
STDMETHODIMP CHSEASubsystemTable::XDualHSEASubsystemTable::get__NewEnum(IUnknown** ppEnum) {
    // The out pointer is cleared first because AutoGetNewEnum always ends in an error.
    TABLE_DUAL({
        if (ppEnum) *ppEnum = nullptr;
        pThis->AutoGetNewEnum();
    });
}
STDMETHODIMP CHSEASubsystemTable::XDualHSEASubsystemTable::Add(BSTR name) { TABLE_DUAL(pThis->AutoAdd(BstrToString(name))); }
STDMETHODIMP CHSEASubsystemTable::XDualHSEASubsystemTable::Delete(VARIANT item) { TABLE_DUAL(pThis->AutoDelete(item)); }
STDMETHODIMP CHSEASubsystemTable::XDualHSEASubsystemTable::DeleteAll() { TABLE_DUAL(pThis->AutoDeleteAll()); }
STDMETHODIMP CHSEASubsystemTable::XDualHSEASubsystemTable::Index(BSTR name, VARIANT start, LONG* pIndex) {
    TABLE_DUAL(*pIndex = pThis->AutoIndex(BstrToString(name), start));
}
STDMETHODIMP CHSEASubsystemTable::XDualHSEASubsystemTable::Copy(IDispatch* pTable) { TABLE_DUAL(pThis->AutoCopy(pTable)); }
STDMETHODIMP CHSEASubsystemTable::XDualHSEASubsystemTable::Swap(LONG i, LONG j) { TABLE_DUAL(pThis->AutoSwap(i, j)); }
STDMETHODIMP CHSEASubsystemTable::XDualHSEASubsystemTable::Sort() { TABLE_DUAL(pThis->AutoSort()); }

#undef TABLE_DUAL

// ---------------------------------------------------------------------------------------------
// CSSTbl1D

CSSTbl1D::~CSSTbl1D() { m_values.clear(); }

void CSSTbl1D::Add(LPCTSTR lpszName) {
    CHSEASubsystemTable::Add(lpszName);
    m_values.push_back(3.0);
}

// The value's position has to be found while the name is still in the list. For a repeated name,
// both this search and the one in the base class pick the first entry, so value and name leave
// together.
void CSSTbl1D::Remove(LPCTSTR lpszName) {
    int nIndex = Index(lpszName, 0);
    if (nIndex >= 0 && nIndex < static_cast<int>(m_values.size())) m_values.erase(m_values.begin() + nIndex);
    CHSEASubsystemTable::Remove(lpszName);
}

void CSSTbl1D::RemoveAt(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    if (nIndex < static_cast<int>(m_values.size())) m_values.erase(m_values.begin() + nIndex);
    // Calls RemoveNameAt rather than Remove, which would search by name and could hit an earlier
    // duplicate.
    RemoveNameAt(nIndex);
}

void CSSTbl1D::RemoveAll() {
    m_values.clear();
    CHSEASubsystemTable::RemoveAll();
}

BOOL CSSTbl1D::SetValueAt(int nIndex, double dValue) {
    // The limit is the number of values, not of names. The -1 that Index gives for an unknown name
    // turns into a huge unsigned number and fails here, which is what SetValue and GetValue rely
    // on.
    if (static_cast<unsigned>(nIndex) >= m_values.size()) return FALSE;
    m_values[static_cast<std::size_t>(nIndex)] = dValue;
    return TRUE;
}

BOOL CSSTbl1D::GetValueAt(int nIndex, double& dValue) const {
    if (static_cast<unsigned>(nIndex) >= m_values.size()) {
        dValue = kMissingValue;
        return FALSE;
    }
    dValue = m_values[static_cast<std::size_t>(nIndex)];
    return TRUE;
}

BOOL CSSTbl1D::SetValue(LPCTSTR lpszName, double dValue) { return SetValueAt(Index(lpszName, 0), dValue); }

BOOL CSSTbl1D::GetValue(LPCTSTR lpszName, double& dValue) const { return GetValueAt(Index(lpszName, 0), dValue); }

// Not virtual: it runs only when called on a CSSTbl1D, and a call through the base class copies
// names alone.
void CSSTbl1D::Copy(const CSSTbl1D& other) {
    // A copy from itself changes nothing.
    if (&other == this) return;
    BeginReset();
    RemoveAll();
    int n = other.GetCount();
    for (int i = 0; i < n; i++) {
        double d = 0;
        // The result is not tested: an entry without a value yields the missing-value marker, and
        // that is what gets copied.
        other.GetValueAt(i, d);
        CString name = other.GetAt(i);
        Add(name);
        SetValue(name, d);
    }
    EndReset();
}

// Swap calls this after exchanging the names and before telling observers, so they find values and
// names already in step. If either position has no value, nothing moves.
void CSSTbl1D::OnSwapEntries(int i, int j) {
    if (static_cast<unsigned>(i) < m_values.size() && static_cast<unsigned>(j) < m_values.size())
        std::swap(m_values[static_cast<std::size_t>(i)], m_values[static_cast<std::size_t>(j)]);
}
