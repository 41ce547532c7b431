#include "solver/ModClf.h"

#include "platform/base/Archive.h"

CModClf::CModClf(LPCTSTR lpszName0, LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2)
    : m_nKey1(nKey1), m_nKey2(nKey2) {
    m_strNames[0] = lpszName0 ? lpszName0 : "";
    m_strNames[1] = lpszName1 ? lpszName1 : "";
    m_strNames[2] = lpszName2 ? lpszName2 : "";
}

BOOL CModClf::IsEqual(const CModClf& other) const {
    for (int i = 0; i < 3; ++i)
        if (m_strNames[i] != other.m_strNames[i])
            return FALSE;
    return m_nKey1 == other.m_nKey1 && m_nKey2 == other.m_nKey2;
}

BOOL CModClf::IsMatch(const CModClf& key) const {
    for (int i = 0; i < 3; ++i)
        if (!key.m_strNames[i].IsEmpty() && key.m_strNames[i] != m_strNames[i])
            return FALSE;
    if (key.m_nKey1 >= 0 && key.m_nKey1 != m_nKey1)
        return FALSE;
    return key.m_nKey2 < 0 || key.m_nKey2 == m_nKey2;
}

void CModClf::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(0) << m_strNames[0] << m_strNames[1] << m_strNames[2] << static_cast<LONG>(m_nKey1)
           << static_cast<LONG>(m_nKey2);
    } else {
        BYTE nVersion = 0;
        LONG nKey1 = 0, nKey2 = 0;
        ar >> nVersion >> m_strNames[0] >> m_strNames[1] >> m_strNames[2] >> nKey1 >> nKey2;
        m_nKey1 = static_cast<int>(nKey1);
        m_nKey2 = static_cast<int>(nKey2);
    }
}

CModClf* CModClfList::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetCount())
        return nullptr;
    return m_Records[static_cast<std::size_t>(nIndex)].get();
}

int CModClfList::Add(std::unique_ptr<CModClf> pRecord) {
    m_Records.push_back(std::move(pRecord));
    return GetCount() - 1;
}

int CModClfList::Find(const CModClf& key, int nStart) const {
    for (int i = nStart < 0 ? 0 : nStart; i < GetCount(); ++i)
        if (m_Records[static_cast<std::size_t>(i)]->IsMatch(key))
            return i;
    return -1;
}

int CModClfList::FindAll(const CModClf& key, std::vector<CModClf*>& found) const {
    for (const auto& p : m_Records)
        if (p->IsMatch(key))
            found.push_back(p.get());
    return static_cast<int>(found.size());
}

int CModClfList::CopyFrom(const CModClfList& other) {
    if (&other == this)
        return GetCount();
    m_Records.clear();
    for (const auto& p : other.m_Records)
        m_Records.push_back(p->Clone());
    return GetCount();
}

void CModClfList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<BYTE>(0) << static_cast<LONG>(GetCount());
        for (const auto& p : m_Records)
            p->Serialize(ar);
        return;
    }
    BYTE nVersion = 0;
    LONG nCount = 0;
    ar >> nVersion >> nCount;
    if (nCount < 0)
        AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    m_Records.clear();
    // Each record takes at least 14 bytes: a damaged count runs out of data, not of memory.
    for (LONG i = 0; i < nCount; ++i) {
        auto p = std::make_unique<CModClf>();
        p->Serialize(ar);
        m_Records.push_back(std::move(p));
    }
}
