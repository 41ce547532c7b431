#include "import/ElementNameIndex.h"

#include "core/MElement.h"

const std::string& CElementNameIndex::Key(LPCTSTR lpszName) {
    m_key.assign(lpszName ? lpszName : "");
    for (char& ch : m_key)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return m_key;
}

void CElementNameIndex::Reset() {
    m_map.clear();
    m_nIndexed = 0;
}

void CElementNameIndex::Update(const CMElement* pOwner) {
    int n = pOwner->GetChildCount();
    if (n < m_nIndexed) Reset();
    // A batch larger than what is indexed (a whole set read before its first lookup) is made
    // room for at once rather than through repeated rehashing.
    if (static_cast<std::size_t>(n - m_nIndexed) > m_map.size()) m_map.reserve(static_cast<std::size_t>(n));
    for (; m_nIndexed < n; m_nIndexed++) {
        const CMElement* pChild = pOwner->GetChild(m_nIndexed);
        if (!pChild) continue;
        const auto [it, bNew] = m_map.try_emplace(Key(pChild->GetName()), SEntry{m_nIndexed, 0});
        ++it->second.nCount;
    }
}

CMElement* CElementNameIndex::Find(CMElement* pOwner, LPCTSTR lpszName) {
    if (!pOwner || !lpszName) return nullptr;
    if (CMElement::MatchName(pOwner->GetName(), lpszName, TRUE)) return pOwner;
    Update(pOwner);
    auto it = m_map.find(Key(lpszName));
    if (it != m_map.end()) {
        CMElement* pChild = pOwner->GetChild(it->second.nFirst);
        if (pChild && CMElement::MatchName(pChild->GetName(), lpszName, TRUE)) return pChild;
        // The list changed under the index: index it again.
        Reset();
        Update(pOwner);
        it = m_map.find(Key(lpszName));
        return it != m_map.end() ? pOwner->GetChild(it->second.nFirst) : nullptr;
    }
    // Not indexed under that name: a child may have been renamed since.
    return pOwner->FindByName(lpszName, 1, TRUE);
}

int CElementNameIndex::Count(CMElement* pOwner, LPCTSTR lpszName, CMElement*& pFirst) {
    pFirst = nullptr;
    if (!pOwner || !lpszName) return 0;
    int nOwn = 0;
    if (CMElement::MatchName(pOwner->GetName(), lpszName, TRUE)) {
        pFirst = pOwner;
        nOwn = 1;
    }
    Update(pOwner);
    auto it = m_map.find(Key(lpszName));
    if (it != m_map.end()) {
        CMElement* pChild = pOwner->GetChild(it->second.nFirst);
        if (!pChild || !CMElement::MatchName(pChild->GetName(), lpszName, TRUE)) {
            // The list changed under the index: index it again.
            Reset();
            Update(pOwner);
            it = m_map.find(Key(lpszName));
        }
    }
    if (it != m_map.end()) {
        if (!pFirst) pFirst = pOwner->GetChild(it->second.nFirst);
        return nOwn + it->second.nCount;
    }
    // Not indexed under that name: a child may have been renamed since.
    int n = nOwn;
    for (int i = 0; i < pOwner->GetChildCount(); ++i) {
        CMElement* pChild = pOwner->GetChild(i);
        if (!pChild || !CMElement::MatchName(pChild->GetName(), lpszName, TRUE)) continue;
        if (!pFirst) pFirst = pChild;
        ++n;
    }
    if (n > nOwn) Reset();
    return n;
}
