/*
 * Sorts the collected pairs by id alone and drops repeated ids, which the binary search in Find
 * relies on.
 */
#include "import/IdIndex.h"

#include <algorithm>

namespace {
bool IdIndexLess(const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first < b.first; }
}  // namespace

void CIdIndex::Finish() {
    // Stability keeps equal ids in the order added: (7,0), (3,1), (7,2) becomes (3,1), (7,0),
    // (7,2), and unique then drops (7,2).
    if (!std::is_sorted(m_entries.begin(), m_entries.end(), IdIndexLess))
        std::stable_sort(m_entries.begin(), m_entries.end(), IdIndexLess);
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end(),
                                [](const std::pair<int, int>& a, const std::pair<int, int>& b) { return a.first == b.first; }),
                    m_entries.end());
}

int CIdIndex::Find(int nID) const {
    auto it = std::lower_bound(m_entries.begin(), m_entries.end(), std::pair<int, int>(nID, 0), IdIndexLess);
    return it != m_entries.end() && it->first == nID ? it->second : -1;
}
