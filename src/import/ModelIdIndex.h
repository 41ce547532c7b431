// An index of the imported model's nodes, faces or facets by id: id -> position of the first
// element with that id. One open-addressed table (linear probing, at most half full) instead of
// a heap node per element, so that a large model's import makes no allocation per entry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CModelIdIndex {
public:
    // Adds the id at the position unless the id is there already (the first one stays).
    void Add(int nID, int nPos) {
        if (2 * (m_nCount + 1) > m_slots.size()) Grow();
        const std::size_t i = Slot(nID);
        if (m_slots[i].nPos >= 0) return;
        m_slots[i] = {nID, nPos};
        m_nCount++;
    }
    // The position of the id, or -1.
    int Find(int nID) const {
        if (m_slots.empty()) return -1;
        return m_slots[Slot(nID)].nPos;
    }
    void Clear() {
        m_slots.clear();
        m_nCount = 0;
    }

private:
    struct CEntry {
        int nID = 0;
        int nPos = -1;  // -1: a free slot
    };

    // The slot holding the id, or the free slot where it would go.
    std::size_t Slot(int nID) const {
        const std::size_t nMask = m_slots.size() - 1;
        const std::uint64_t h = static_cast<std::uint32_t>(nID) * 0x9E3779B97F4A7C15ull;
        for (std::size_t i = static_cast<std::size_t>(h >> 32) & nMask;; i = (i + 1) & nMask)
            if (m_slots[i].nPos < 0 || m_slots[i].nID == nID) return i;
    }
    void Grow() {
        std::vector<CEntry> old(m_slots.empty() ? 64 : 2 * m_slots.size());
        old.swap(m_slots);
        for (const CEntry& e : old)
            if (e.nPos >= 0) m_slots[Slot(e.nID)] = e;
    }

    std::vector<CEntry> m_slots;  // a power of two of them
    std::size_t m_nCount = 0;
};
