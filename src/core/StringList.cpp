#include "core/StringList.h"

#include <cstring>

#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEAStringList, CCmdTarget, VERSIONABLE_SCHEMA | 1)

// The list does not enable automation and is not registered as a locked object.
CHSEAStringList::CHSEAStringList() = default;

CHSEAStringList::~CHSEAStringList() { m_strings.clear(); }

BOOL CHSEAStringList::GetNext(CString& str) {
    if (m_nPosition < static_cast<UINT>(GetCount())) {
        str = *m_strings[m_nPosition++];
        return TRUE;
    }
    m_nPosition = static_cast<UINT>(GetCount());
    return FALSE;
}

UINT CHSEAStringList::SetPosition(UINT nIndex) { return m_nPosition = nIndex; }

int CHSEAStringList::FindNextContaining(LPCTSTR lpszText) {
    UINT n = static_cast<UINT>(GetCount());
    if (m_nPosition >= n) return -1;
    for (UINT i = m_nPosition; i < n; i++) {
        if (std::strstr(m_strings[i]->GetString(), lpszText ? lpszText : "")) {
            m_nPosition = i;
            return static_cast<int>(i);
        }
    }
    m_nPosition = n;
    return -1;
}

void CHSEAStringList::ResetPosition() { m_nPosition = 0; }

void CHSEAStringList::Remove(LPCTSTR lpszText) {
    int nIndex = Index(lpszText, 0);
    if (nIndex >= 0) m_strings.erase(m_strings.begin() + nIndex);
}

int CHSEAStringList::Index(LPCTSTR lpszText, int nStart) const {
    int n = GetCount();
    if (static_cast<unsigned>(nStart) >= static_cast<unsigned>(n)) return -1;
    for (int i = nStart; i < n; i++)
        if (*m_strings[static_cast<std::size_t>(i)] == lpszText) return i;
    return -1;
}

CString& CHSEAStringList::GetAt(int nIndex) const { return *m_strings[static_cast<std::size_t>(nIndex)]; }

CString& CHSEAStringList::ElementAt(int nIndex) const { return GetAt(nIndex); }

void CHSEAStringList::RemoveAll() { m_strings.clear(); }

int CHSEAStringList::Find(LPCTSTR lpszText) const { return Index(lpszText, 0); }

int CHSEAStringList::GetCount() const { return static_cast<int>(m_strings.size()); }

int CHSEAStringList::Add(LPCTSTR lpszText) {
    m_strings.push_back(std::make_unique<CString>(lpszText));
    return GetCount() - 1;
}

int CHSEAStringList::Append(const CHSEAStringList& other) {
    int nOld = GetCount();
    int n = other.GetCount();  // what the other list holds at the call (it may be this one)
    for (int i = 0; i < n; i++) m_strings.push_back(std::make_unique<CString>(*other.m_strings[static_cast<std::size_t>(i)]));
    return nOld;
}

void CHSEAStringList::InsertAt(int nIndex, LPCTSTR lpszText) {
    if (nIndex < 0) nIndex = 0;
    if (nIndex > GetCount()) nIndex = GetCount();
    m_strings.insert(m_strings.begin() + nIndex, std::make_unique<CString>(lpszText));
}

void CHSEAStringList::Copy(const CHSEAStringList& other) {
    RemoveAll();
    int n = other.GetCount();
    for (int i = 0; i < n; i++) Add(other.ElementAt(i));
}

void CHSEAStringList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        DWORD n = static_cast<DWORD>(GetCount());
        ar << n;
        for (DWORD i = 0; i < n; i++) ar << GetAt(static_cast<int>(i));
    } else {
        RemoveAll();
        DWORD n = 0;
        ar >> n;
        for (DWORD i = 0; i < n; i++) {
            auto text = std::make_unique<CString>();
            ar >> *text;
            m_strings.push_back(std::move(text));
        }
    }
}
