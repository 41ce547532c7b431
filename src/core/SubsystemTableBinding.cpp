/*
 * Keeps spectrum values in step with a subsystem table that changes elsewhere. Bind registers the
 * object as an observer, and each insertion, removal, swap or reset then reaches
 * OnSubsystemTableChange, which turns it into a call of the owner's remap or swap function. A
 * reset takes two notices: the names are saved at the first and matched with the new ones at the
 * second. Name lookups go through a lazily built map that is checked against the table before its
 * answer is used.
 */
#include "core/SubsystemTableBinding.h"

#include <deque>

CSubsystemTableBinding::CSubsystemTableBinding(RemapFn remap, SwapFn swap)
    : m_remap(std::move(remap)), m_swap(std::move(swap)) {}

CSubsystemTableBinding::~CSubsystemTableBinding() { Bind(nullptr); }

void CSubsystemTableBinding::Bind(CHSEASubsystemTable* pTable) {
    // Rebinding the same table keeps the saved names, so Bind(nullptr) after the table was
    // destroyed does not lose them.
    if (m_pTable == pTable) return;
    if (m_pTable) m_pTable->RemoveObserver(this);
    m_pTable = pTable;
    if (m_pTable) m_pTable->AddObserver(this);
    m_names.clear();
    m_bIndexValid = false;
}

int CSubsystemTableBinding::Index(LPCTSTR lpszName) const {
    if (!m_pTable || !lpszName) return -1;
    if (!m_bIndexValid) {
        m_index.clear();
        int n = m_pTable->GetCount();
        m_index.reserve(static_cast<std::size_t>(n));
        // emplace ignores a name already in the map, so duplicates resolve to the lowest position.
        for (int i = 0; i < n; i++) m_index.emplace(m_pTable->GetAt(i), i);  // the first one stays
        m_bIndexValid = true;
    }
    auto it = m_index.find(CString(lpszName));
    if (it != m_index.end() && it->second < m_pTable->GetCount() && m_pTable->GetAt(it->second) == lpszName)
        return it->second;
    // Absent, or an entry was renamed in place since the map was built: search the table.
    int nIndex = m_pTable->Index(lpszName, 0);
    // A hit here, or a stale map entry, forces a rebuild at the next call; a name missing from
    // both leaves the map valid.
    if (nIndex >= 0 || it != m_index.end()) m_bIndexValid = false;
    return nIndex;
}

CString CSubsystemTableBinding::GetName(int nIndex) const {
    if (m_pTable) return m_pTable->GetName(nIndex);
    // The unsigned cast turns a negative index into a huge one, so one comparison rejects both
    // ends.
    if (static_cast<unsigned>(nIndex) < m_names.size()) return m_names[static_cast<std::size_t>(nIndex)];
    return CString();
}

void CSubsystemTableBinding::Snapshot() {
    m_names.clear();
    if (!m_pTable) return;
    int n = m_pTable->GetCount();
    m_names.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; i++) m_names.push_back(m_pTable->GetAt(i));
}

void CSubsystemTableBinding::OnSubsystemTableChange(CHSEASubsystemTable* pTable, int nChange, int i, int j) {
    if (pTable != m_pTable) return;
    m_bIndexValid = false;
    int n = pTable->GetCount();
    std::vector<int> map;
    switch (nChange) {
    case inserted:
        map.resize(static_cast<std::size_t>(n));
        // The count already includes the new entry: inserting at 1 to make four gives {0, -1, 1,
        // 2}.
        for (int k = 0; k < n; k++) map[static_cast<std::size_t>(k)] = k < i ? k : (k == i ? -1 : k - 1);
        m_remap(map);
        break;
    case removed:
        map.resize(static_cast<std::size_t>(n));
        // The count is already reduced: removing position 1 of four gives {0, 2, 3}.
        for (int k = 0; k < n; k++) map[static_cast<std::size_t>(k)] = k < i ? k : k + 1;
        m_remap(map);
        break;
    case swapped:
        m_swap(i, j);
        break;
    case resetting:
        Snapshot();
        break;
    case reset: {
        // The k-th occurrence of a name takes the values of its k-th occurrence before.
        std::unordered_map<CString, std::deque<int>> oldPositions;
        for (std::size_t k = 0; k < m_names.size(); k++) oldPositions[m_names[k]].push_back(static_cast<int>(k));
        // Names that find no old position stay at -1. Old A, B, A against new A, A, C gives {0, 2,
        // -1}.
        map.assign(static_cast<std::size_t>(n), -1);
        for (int k = 0; k < n; k++) {
            auto it = oldPositions.find(pTable->GetAt(k));
            if (it != oldPositions.end() && !it->second.empty()) {
                map[static_cast<std::size_t>(k)] = it->second.front();
                it->second.pop_front();
            }
        }
        m_names.clear();
        m_remap(map);
        break;
    }
    case destroyed:
        // Keep the names for display; the values keep their shape.
        Snapshot();
        // Unregisters while the pointer is still set; once it is null, GetName answers from the
        // saved names.
        m_pTable->RemoveObserver(this);
        m_pTable = nullptr;
        break;
    default:
        break;
    }
}
