// An index of an element's direct children by name (ASCII case-insensitive, as the element
// searches compare names), so that the lookups of a large model's import do not scan the
// children every time. It gives what CMElement::FindByName (name, depth 1, exact) gives: the
// element itself when its own name matches, else the first child of that name.
//
// The index follows the child list by itself: children appended since the last lookup are
// added, a shorter list or a hit whose name no longer matches makes it start again, and a name
// it does not know is looked for along the list, so a renamed child is still found.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/String.h"

class CMElement;

class CElementNameIndex {
public:
    CMElement* Find(CMElement* pOwner, LPCTSTR lpszName);
    // How many of the owner and its direct children bear the name (what FindAllByName (name,
    // depth 1, exact) finds), and the first of them (none when there is none).
    int Count(CMElement* pOwner, LPCTSTR lpszName, CMElement*& pFirst);
    void Reset();

private:
    // One name: open addressing with linear probing over a power-of-two table, at most half
    // full, one block of memory without a key of its own (the first child of the name holds
    // it), so that indexing a long list allocates nothing per child.
    struct SEntry {
        std::uint32_t nHash;  // of the folded name
        int nFirst;           // the first child position of the name
        int nCount;           // the children of that name; 0 for a free slot
    };
    enum ELookup { lookupFound, lookupAbsent, lookupStale };
    void Update(const CMElement* pOwner);
    void Grow(std::size_t nNames);
    // The entry of the name (its length and folded hash given) among the owner's children; stale
    // when an entry of that hash leads to a child that no longer bears the name it was indexed
    // under.
    ELookup Lookup(const CMElement* pOwner, LPCTSTR lpszName, std::size_t nLength, std::uint32_t nHash,
                   const SEntry*& pEntry) const;
    // The index brought up to the child list, and the entry of the name (indexing the list again
    // when it changed under the index); none when the name is not indexed.
    const SEntry* Indexed(const CMElement* pOwner, LPCTSTR lpszName);

    std::vector<SEntry> m_slots;
    std::size_t m_nUsed = 0;
    int m_nIndexed = 0;
    std::uint64_t m_nChanges = 0;  // the owner's child-list change count when last updated
};
