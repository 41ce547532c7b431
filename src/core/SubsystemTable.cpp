#include "core/SubsystemTable.h"

#include "core/MElement.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEASubsystemTable, CCmdTarget, VERSIONABLE_SCHEMA | 1)

namespace {
// What GetName answers for an index out of range; nothing may change it.
const CString g_strEmptyName;
constexpr double kMissingValue = -3.4028234663852886e+38;
} // namespace

CHSEASubsystemTable::CHSEASubsystemTable() {
    EnableAutomation();
    RegisterLockedObject(this);
}

CHSEASubsystemTable::~CHSEASubsystemTable() {
    m_names.clear();
    UnregisterLockedObject(this);
}

void CHSEASubsystemTable::OnFinalRelease() {
    m_names.clear();
    delete this;
}

int CHSEASubsystemTable::GetCount() const { return static_cast<int>(m_names.size()); }

void CHSEASubsystemTable::Add(LPCTSTR lpszName) { m_names.push_back(std::make_unique<CString>(lpszName)); }

void CHSEASubsystemTable::RemoveNameAt(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    m_names.erase(m_names.begin() + nIndex);
}

void CHSEASubsystemTable::RemoveAt(int nIndex) { RemoveNameAt(nIndex); }

void CHSEASubsystemTable::Remove(LPCTSTR lpszName) { RemoveNameAt(Index(lpszName, 0)); }

void CHSEASubsystemTable::RemoveAll() { m_names.clear(); }

int CHSEASubsystemTable::Index(LPCTSTR lpszName, int nStart) const {
    int n = GetCount();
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

CString CHSEASubsystemTable::GetClassNameText() const { return GetRuntimeClass()->m_lpszClassName; }

void CHSEASubsystemTable::Copy(const CHSEASubsystemTable& other) {
    m_names.clear();
    int n = other.GetCount();
    for (int i = 0; i < n; i++) Add(other.GetAt(i));
}

void CHSEASubsystemTable::Swap(int i, int j) {
    int n = GetCount();
    if (static_cast<unsigned>(i) >= static_cast<unsigned>(n) || static_cast<unsigned>(j) >= static_cast<unsigned>(n))
        return;
    std::swap(m_names[static_cast<std::size_t>(i)], m_names[static_cast<std::size_t>(j)]);
    OnSwapEntries(i, j);
}

void CHSEASubsystemTable::Sort() {
    int n = GetCount();
    for (int i = 0; i < n - 1; i++)
        for (int j = i + 1; j < n; j++)
            if (GetAt(i).Compare(GetAt(j)) > 0) Swap(i, j);
}

void CHSEASubsystemTable::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        DWORD n = static_cast<DWORD>(GetCount());
        ar << n;
        for (DWORD i = 0; i < n; i++) ar << GetAt(static_cast<int>(i));
    } else {
        RemoveAll();
        DWORD n = 0;
        ar >> n;
        for (DWORD i = 0; i < n; i++) {
            auto name = std::make_unique<CString>();
            ar >> *name;
            m_names.push_back(std::move(name));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// CSSTbl1D

CSSTbl1D::~CSSTbl1D() { m_values.clear(); }

void CSSTbl1D::Add(LPCTSTR lpszName) {
    CHSEASubsystemTable::Add(lpszName);
    m_values.push_back(3.0);
}

void CSSTbl1D::Remove(LPCTSTR lpszName) {
    int nIndex = Index(lpszName, 0);
    if (nIndex >= 0 && nIndex < static_cast<int>(m_values.size())) m_values.erase(m_values.begin() + nIndex);
    CHSEASubsystemTable::Remove(lpszName);
}

void CSSTbl1D::RemoveAt(int nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) return;
    if (nIndex < static_cast<int>(m_values.size())) m_values.erase(m_values.begin() + nIndex);
    RemoveNameAt(nIndex);
}

void CSSTbl1D::RemoveAll() {
    m_values.clear();
    CHSEASubsystemTable::RemoveAll();
}

BOOL CSSTbl1D::SetValueAt(int nIndex, double dValue) {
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

void CSSTbl1D::Copy(const CSSTbl1D& other) {
    // Read the other table before emptying this one, so that a copy from itself is harmless
    // to memory (and, as for the base class, leaves the table empty).
    RemoveAll();
    int n = other.GetCount();
    for (int i = 0; i < n; i++) {
        double d = 0;
        other.GetValueAt(i, d);
        CString name = other.GetAt(i);
        Add(name);
        SetValue(name, d);
    }
}

void CSSTbl1D::OnSwapEntries(int i, int j) {
    if (static_cast<unsigned>(i) < m_values.size() && static_cast<unsigned>(j) < m_values.size())
        std::swap(m_values[static_cast<std::size_t>(i)], m_values[static_cast<std::size_t>(j)]);
}
