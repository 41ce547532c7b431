#include "import/ElementNameIndex.h"

#include <cstring>

#include "core/MElement.h"

namespace {

char FoldAscii(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// FNV-1a over the name folded to lower case (as MatchName compares), spread over the bits; the
// name's length comes with it.
std::uint32_t FoldedNameHash(LPCTSTR lpszName, std::size_t& nLength) {
    std::uint64_t h = 14695981039346656037ull;
    const char* p = lpszName;
    for (; *p; ++p) h = (h ^ static_cast<unsigned char>(FoldAscii(*p))) * 1099511628211ull;
    nLength = static_cast<std::size_t>(p - lpszName);
    return static_cast<std::uint32_t>((h * 0x9E3779B97F4A7C15ull) >> 32);
}

// What MatchName (exact) answers for a name of nLength characters: the stored name up to its
// first NUL equals it, ASCII case-insensitive.
bool NameIs(const CString& strName, LPCTSTR lpszName, std::size_t nLength) {
    const std::string& s = strName.str();
    if (s.size() < nLength || s.c_str()[nLength] != '\0') return false;
    if (std::memcmp(s.data(), lpszName, nLength) == 0) return true;  // most names are spelt alike
    for (std::size_t i = 0; i < nLength; ++i)
        if (FoldAscii(s[i]) != FoldAscii(lpszName[i])) return false;
    return true;
}

}  // namespace

void CElementNameIndex::Reset() {
    m_slots.clear();
    m_nUsed = 0;
    m_nIndexed = 0;
}

void CElementNameIndex::Grow(std::size_t nNames) {
    if (2 * nNames <= m_slots.size()) return;
    std::size_t nSlots = 16;
    while (nSlots < 2 * nNames) nSlots *= 2;
    if (nSlots <= m_slots.size()) return;
    std::vector<SEntry> old(nSlots, SEntry{0, 0, 0});
    old.swap(m_slots);
    const std::size_t nMask = m_slots.size() - 1;
    for (const SEntry& e : old) {
        if (e.nCount == 0) continue;
        std::size_t i = e.nHash & nMask;
        while (m_slots[i].nCount != 0) i = (i + 1) & nMask;
        m_slots[i] = e;
    }
}

void CElementNameIndex::Update(const CMElement* pOwner) {
    const int n = pOwner->GetChildCount();
    const std::uint64_t nChanges = pOwner->GetChildChanges();
    if (nChanges == m_nChanges && n == m_nIndexed) return;
    // Children appended one by one since the last update (one change each) extend the index;
    // any other change (a removal, a replacement, a child removed and another appended) indexes
    // the list again.
    if (n < m_nIndexed || nChanges - m_nChanges != static_cast<std::uint64_t>(n - m_nIndexed)) Reset();
    m_nChanges = nChanges;
    // A batch larger than what is indexed (a whole set read before its first lookup) is made
    // room for at once rather than through repeated growing.
    Grow(m_nUsed + static_cast<std::size_t>(n - m_nIndexed));
    for (; m_nIndexed < n; m_nIndexed++) {
        const CMElement* pChild = pOwner->GetChild(m_nIndexed);
        if (!pChild) continue;
        const LPCTSTR lpszName = pChild->GetName().GetString();
        std::size_t nLength = 0;
        const std::uint32_t nHash = FoldedNameHash(lpszName, nLength);
        const std::size_t nMask = m_slots.size() - 1;
        std::size_t i = nHash & nMask;
        for (;; i = (i + 1) & nMask) {
            SEntry& e = m_slots[i];
            if (e.nCount == 0) {
                e = SEntry{nHash, m_nIndexed, 1};
                ++m_nUsed;
                break;
            }
            if (e.nHash == nHash) {
                const CMElement* pFirst = pOwner->GetChild(e.nFirst);
                if (pFirst && NameIs(pFirst->GetName(), lpszName, nLength)) {
                    ++e.nCount;
                    break;
                }
            }
        }
    }
}

CElementNameIndex::ELookup CElementNameIndex::Lookup(const CMElement* pOwner, LPCTSTR lpszName, std::size_t nLength,
                                                     std::uint32_t nHash, const SEntry*& pEntry) const {
    pEntry = nullptr;
    if (m_slots.empty()) return lookupAbsent;
    ELookup result = lookupAbsent;
    const std::size_t nMask = m_slots.size() - 1;
    for (std::size_t i = nHash & nMask; m_slots[i].nCount != 0; i = (i + 1) & nMask) {
        const SEntry& e = m_slots[i];
        if (e.nHash != nHash) continue;
        const CMElement* pChild = pOwner->GetChild(e.nFirst);
        if (pChild && NameIs(pChild->GetName(), lpszName, nLength)) {
            pEntry = &e;
            return lookupFound;
        }
        // The child the name was indexed under, or one of a name of the same hash.
        result = lookupStale;
    }
    return result;
}

const CElementNameIndex::SEntry* CElementNameIndex::Indexed(const CMElement* pOwner, LPCTSTR lpszName) {
    Update(pOwner);
    std::size_t nLength = 0;
    const std::uint32_t nHash = FoldedNameHash(lpszName, nLength);
    const SEntry* pEntry = nullptr;
    ELookup result = Lookup(pOwner, lpszName, nLength, nHash, pEntry);
    if (result == lookupStale) {
        // The list changed under the index: index it again.
        Reset();
        Update(pOwner);
        result = Lookup(pOwner, lpszName, nLength, nHash, pEntry);
    }
    return result == lookupFound ? pEntry : nullptr;
}

CMElement* CElementNameIndex::Find(CMElement* pOwner, LPCTSTR lpszName) {
    if (!pOwner || !lpszName) return nullptr;
    if (CMElement::MatchName(pOwner->GetName(), lpszName, TRUE)) return pOwner;
    if (const SEntry* pEntry = Indexed(pOwner, lpszName)) return pOwner->GetChild(pEntry->nFirst);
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
    if (const SEntry* pEntry = Indexed(pOwner, lpszName)) {
        if (!pFirst) pFirst = pOwner->GetChild(pEntry->nFirst);
        return nOwn + pEntry->nCount;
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
