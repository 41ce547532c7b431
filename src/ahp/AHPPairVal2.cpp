/*
 * Keeps values under two names and two integer keys, searched from the front by exact match of all
 * four. Reading a missing combination gives 0 and adds nothing, while setting one appends a new
 * entry. The list owns its entries, and the pointers it gives out last until the entry is removed.
 */
#include "ahp/AHPPairVal2.h"

#include <cstring>

CAHPPairVal2* CAHPPairVal2List::GetAt(int nIndex) const {
    if (nIndex < 0 || nIndex >= GetSize()) return nullptr;
    return m_Entries[static_cast<std::size_t>(nIndex)].get();
}

// The order counts, for names as for keys: an entry for (X, Y, 1, 2) is not found as (Y, X, 1, 2)
// or (X, Y, 2, 1). The integers are compared first, which spares most string compares.
int CAHPPairVal2List::IndexOf(LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2) const {
    const char* a = lpszName1 ? lpszName1 : "";
    const char* b = lpszName2 ? lpszName2 : "";
    for (int i = 0; i < GetSize(); ++i) {
        const CAHPPairVal2& e = *m_Entries[static_cast<std::size_t>(i)];
        if (e.GetKey1() == nKey1 && e.GetKey2() == nKey2 && std::strcmp(e.GetName1(), a) == 0 &&
            std::strcmp(e.GetName2(), b) == 0)
            return i;
    }
    return -1;
}

CAHPPairVal2* CAHPPairVal2List::Find(LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2) const {
    return GetAt(IndexOf(lpszName1, lpszName2, nKey1, nKey2));
}

double CAHPPairVal2List::GetValue(LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2) const {
    const CAHPPairVal2* p = Find(lpszName1, lpszName2, nKey1, nKey2);
    return p ? p->GetValue() : 0.0;
}

void CAHPPairVal2List::SetValue(LPCTSTR lpszName1, LPCTSTR lpszName2, int nKey1, int nKey2, double dValue) {
    CAHPPairVal2* p = Find(lpszName1, lpszName2, nKey1, nKey2);
    if (!p) {
        auto entry = std::make_unique<CAHPPairVal2>();
        entry->SetName1(lpszName1);
        entry->SetName2(lpszName2);
        entry->SetKey1(nKey1);
        entry->SetKey2(nKey2);
        // The plain pointer is taken before the move, which leaves entry null; the object itself
        // stays where it is.
        p = entry.get();
        m_Entries.push_back(std::move(entry));
    }
    p->SetValue(dValue);
}

void CAHPPairVal2List::RemoveAt(int nIndex, int nCount) {
    if (nIndex < 0 || nIndex >= GetSize() || nCount <= 0) return;
    const int nEnd = nIndex + nCount < GetSize() ? nIndex + nCount : GetSize();
    m_Entries.erase(m_Entries.begin() + nIndex, m_Entries.begin() + nEnd);
}
