// CIdIndex: the positions of numbered items (nodes, faces) by id, made once after the items are
// read: a sorted array of (id, first position) searched by halving. It costs no heap block per
// item, and files that number their items in order need no sorting at all.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

class CIdIndex {
public:
    // Starts a new index; Add each item in order, then Finish.
    void Clear() { m_entries.clear(); }
    void Reserve(std::size_t nCount) { m_entries.reserve(nCount); }
    void Add(int nID, int nPosition) { m_entries.emplace_back(nID, nPosition); }
    // Sorts the ids; of equal ids the first position stays.
    void Finish();
    // The whole index at once, of items that point to objects with GetID (in their order).
    template <class Items> void Build(const Items& items) {
        Clear();
        Reserve(items.size());
        for (std::size_t i = 0; i < items.size(); i++) Add(items[i]->GetID(), static_cast<int>(i));
        Finish();
    }
    // The first position of the id; -1 when none.
    int Find(int nID) const;

private:
    std::vector<std::pair<int, int>> m_entries;
};
