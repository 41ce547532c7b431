#include "import/ElementNameIndex.h"

#include "core/MElement.h"

std::string CElementNameIndex::Key(LPCTSTR lpszName) {
    std::string s(lpszName ? lpszName : "");
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return s;
}

void CElementNameIndex::Reset() {
    m_map.clear();
    m_nIndexed = 0;
}

void CElementNameIndex::Update(const CMElement* pOwner) {
    int n = pOwner->GetChildCount();
    if (n < m_nIndexed) Reset();
    for (; m_nIndexed < n; m_nIndexed++) {
        const CMElement* pChild = pOwner->GetChild(m_nIndexed);
        if (pChild) m_map.emplace(Key(pChild->GetName()), m_nIndexed);
    }
}

CMElement* CElementNameIndex::Find(CMElement* pOwner, LPCTSTR lpszName) {
    if (!pOwner || !lpszName) return nullptr;
    if (CMElement::MatchName(pOwner->GetName(), lpszName, TRUE)) return pOwner;
    Update(pOwner);
    auto it = m_map.find(Key(lpszName));
    if (it != m_map.end()) {
        CMElement* pChild = pOwner->GetChild(it->second);
        if (pChild && CMElement::MatchName(pChild->GetName(), lpszName, TRUE)) return pChild;
        // The list changed under the index: index it again.
        Reset();
        Update(pOwner);
        it = m_map.find(Key(lpszName));
        return it != m_map.end() ? pOwner->GetChild(it->second) : nullptr;
    }
    // Not indexed under that name: a child may have been renamed since.
    return pOwner->FindByName(lpszName, 1, TRUE);
}
