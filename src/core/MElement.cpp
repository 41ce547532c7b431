/*
 * Keeps a tree of named, numbered elements and the element lists it is built on, and serves both
 * to automation clients. Two structures describe the tree: child lists, whose entries are released
 * when the children are dropped, and parent links, which hold no reference and which the parent
 * tracks as back links. SetParent changes only the link and AddChild only the list;
 * SerializeChildren and MoveChild call both. Searches walk the child lists into plain lists. The
 * Auto methods check client arguments, call the plain methods and settle the references, and the
 * interface methods at the end wrap these calls.
 */
#include "core/MElement.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <unordered_map>

#include "core/AttrAutomation.h"
#include "core/AutomationArgs.h"
#include "core/ExceptionToHResult.h"
#include "core/ObjectUtil.h"
#include "core/SystemContext.h"
#include "core/VariantConvert.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/GlobalMemory.h"
#include "platform/com/Bstr.h"
#include "platform/com/DispatchMap.h"
#include "platform/com/InterfaceMap.h"
#include "platform/com/Unknown.h"

// ---------------------------------------------------------------------------------------------
// CMElementList

IMPLEMENT_DYNCREATE(CMElementList, CCmdTarget)

CMElementList::CMElementList(int nInitialSize) {
    // The initial size makes that many null entries, not spare room: a list built with 3 has a
    // count of 3 and Add puts its element at position 3.
    if (nInitialSize > 0) m_array.assign(static_cast<std::size_t>(nInitialSize), nullptr);
    EnableAutomation();
    RegisterLockedObject(this);
}

CMElementList::~CMElementList() {
    if (m_bHoldsRefs) {
        // The entries move to a local vector first, because a release may destroy an element whose
        // destructor runs other code; that code then finds this list empty.
        std::vector<CMElement*> entries;
        m_array.swap(entries);
        for (CMElement* p : entries) SafeExternalRelease(p);
    }
    UnregisterLockedObject(this);
}

// The entries by element: open addressing with linear probing over a power-of-two table of
// element pointers (null is a free slot), at most half full. The table is one block of memory,
// eight bytes a slot, so that a long child list costs no allocation per entry and its index
// stays small enough for the caches; removing an entry shifts the entries after it back instead
// of leaving a marker. An element placed more than once keeps its further places in a side
// table, which child lists, refusing duplicates, never fill.
struct CMElementList::CMemberIndex {
    std::vector<const CMElement*> slots;
    // Counts different elements, not places: an element placed three times counts once here. The
    // growth of the table depends on it.
    std::size_t nUsed = 0;
    std::unordered_map<const CMElement*, int> extra;  // places beyond the first

    std::size_t Home(const CMElement* p) const {
        // Elements are heap blocks of some hundred bytes: the low bits say little.
        const std::uint64_t a = reinterpret_cast<std::uintptr_t>(p) >> 4;
        // The multiplication spreads the address over the high bits, so the upper half is taken.
        // The mask works as a remainder only because the number of slots is a power of two.
        return static_cast<std::size_t>((a * 0x9E3779B97F4A7C15ull) >> 32) & (slots.size() - 1);
    }
    // The slot of p, or the free slot where it would go.
    std::size_t Slot(const CMElement* p) const {
        const std::size_t nMask = slots.size() - 1;
        // The probe ends because the table is at most half full, so a free slot is always met. The
        // table must not be empty here, since the mask would then be meaningless.
        std::size_t i = Home(p);
        while (slots[i] && slots[i] != p) i = (i + 1) & nMask;
        return i;
    }
    // The test for an empty table comes first because Slot cannot be called without slots.
    bool Contains(const CMElement* p) const { return !slots.empty() && slots[Slot(p)] == p; }
    void Reserve(std::size_t nEntries) {
        // At least two slots per entry: 8 entries fit in the smallest table of 16, while the ninth
        // needs 18 and so doubles it to 32. The table never shrinks.
        std::size_t nSlots = 16;
        while (nSlots < 2 * nEntries) nSlots *= 2;
        if (nSlots <= slots.size()) return;
        std::vector<const CMElement*> old(nSlots, nullptr);
        old.swap(slots);
        // The home of an element depends on the number of slots, so after growing each one is
        // placed anew. The old slots hold no element twice, so each gets a free slot.
        for (const CMElement* p : old)
            if (p) slots[Slot(p)] = p;
    }
    // Adds p when it is absent; false (and nothing changes) when it is present.
    bool AddNew(const CMElement* p) {
        // Room is made before the slot is looked up; growing afterwards would leave the found
        // position pointing into the old layout.
        Reserve(nUsed + 1);
        const std::size_t i = Slot(p);
        if (slots[i]) return false;
        slots[i] = p;
        nUsed++;
        return true;
    }
    void Add(const CMElement* p) {
        // An element added three times takes one slot and a count of 2 in the side table, so three
        // removals are needed before Contains turns false.
        if (!AddNew(p)) extra[p]++;
    }
    void Remove(const CMElement* p) {
        if (slots.empty()) return;
        std::size_t i = Slot(p);
        if (!slots[i]) return;
        // Further places are used up first: while the side table still counts one, the element is
        // in the list elsewhere and its slot must stay.
        if (!extra.empty()) {
            auto it = extra.find(p);
            if (it != extra.end()) {
                if (--it->second == 0) extra.erase(it);
                return;
            }
        }
        // Entries after the hole that could not sit at their home slot move into it.
        const std::size_t nMask = slots.size() - 1;
        // The walk covers the unbroken run after the hole. Simply freeing the slot would cut that
        // run, and Slot would stop at the gap and miss elements stored behind it.
        for (std::size_t j = (i + 1) & nMask; slots[j]; j = (j + 1) & nMask) {
            // With the hole at 3, an entry at 4 whose home is 3 moves into it, while one whose
            // home is 4 stays. Across the end of a 16-slot table, with the hole at 15, an entry at
            // 1 with home 14 moves and one with home 0 stays. A moved entry leaves a new hole, and
            // the walk goes on from there.
            const std::size_t h = Home(slots[j]);
            // j may move to i when its home does not lie in (i, j] (cyclically).
            if ((j > i && (h <= i || h > j)) || (j < i && h <= i && h > j)) {
                slots[i] = slots[j];
                i = j;
            }
        }
        slots[i] = nullptr;
        nUsed--;
    }
    void Clear() {
        // The slots keep their number, so a list that is filled again to the same length needs no
        // new table.
        std::fill(slots.begin(), slots.end(), nullptr);
        nUsed = 0;
        extra.clear();
    }
};

// Does nothing until IndexMembers has built the index, so short lists pay nothing for it. Null
// entries are never indexed, as null marks a free slot.
void CMElementList::IndexAdd(const CMElement* pElement) {
    if (m_pIndex && pElement) m_pIndex->Add(pElement);
}

void CMElementList::IndexRemove(const CMElement* pElement) {
    if (m_pIndex && pElement) m_pIndex->Remove(pElement);
}

// Builds the index once; afterwards the methods that change the list keep it up to date or drop
// it. Reserving for the whole list first avoids placing the entries again at each doubling.
void CMElementList::IndexMembers() {
    if (m_pIndex) return;
    m_pIndex = std::make_unique<CMemberIndex>();
    m_pIndex->Reserve(m_array.size());
    for (const CMElement* p : m_array) IndexAdd(p);
}

// Takes no reference, even in a list that holds them; AddCounted is the call for that. Gives the
// position of the new entry.
int CMElementList::Add(CMElement* pElement) {
    ++m_nChanges;
    m_array.push_back(pElement);
    IndexAdd(pElement);
    return GetCount() - 1;
}

// In a list that holds references, adds one for the new entry, to be given back when the entry is
// dropped; otherwise it is the same as Add. Null is accepted and counts nothing.
int CMElementList::AddCounted(CMElement* pElement) {
    if (m_bHoldsRefs) SafeExternalAddRef(pElement);
    return Add(pElement);
}

// Gives the position of the first appended entry, which is the old count: 3 entries plus 2 gives
// 3. No references are added, so AutoAppend goes entry by entry through AddCounted instead.
int CMElementList::Append(const CMElementList& list) {
    int nOld = GetCount();
    // Copy first: the list may be this one.
    std::vector<CMElement*> entries(list.m_array.begin(), list.m_array.end());
    ++m_nChanges;
    m_array.append(entries.data(), entries.data() + entries.size());
    for (const CMElement* p : entries) IndexAdd(p);
    return nOld;
}

// A negative position means the front. Takes no reference; AutoInsert adds it beforehand.
void CMElementList::InsertAt(int nIndex, CMElement* pElement) {
    if (nIndex < 0) nIndex = 0;
    ++m_nChanges;
    if (nIndex < GetCount()) {
        m_array.insert(m_array.begin() + nIndex, pElement);
    } else {
        // A position at or past the end stretches the list with null entries: inserting at 5 into
        // a list of 2 gives 6 entries, with null at 2, 3 and 4.
        m_array.resize(static_cast<std::size_t>(nIndex) + 1, nullptr);
        m_array[static_cast<std::size_t>(nIndex)] = pElement;
    }
    IndexAdd(pElement);
}

// The position is not checked. The caller decides about the release, because the method does not
// look at whether the list holds references.
void CMElementList::RemoveAt(int nIndex, BOOL bRelease) {
    CMElement* p = m_array[static_cast<std::size_t>(nIndex)];
    ++m_nChanges;
    m_array.erase(m_array.begin() + nIndex);
    IndexRemove(p);
    // The release comes last: it may destroy the element, and by then neither the list nor its
    // index mentions it.
    if (bRelease) SafeExternalRelease(p);
}

// Forgets the entries without releasing them. AutoDeleteAll is the variant that gives references
// back.
void CMElementList::RemoveAll() {
    ++m_nChanges;
    m_array.clear();
    if (m_pIndex) m_pIndex->Clear();
}

void CMElementList::ReleaseAll() {
    if (m_pIndex) m_pIndex->Clear();  // every entry becomes null
    ++m_nChanges;
    // The list keeps its length and each place becomes null before its element is released, so
    // code run by the release does not find the dying element here.
    for (auto& p : m_array) {
        CMElement* q = p;
        p = nullptr;
        SafeExternalRelease(q);
    }
}

CMElement*& CMElementList::ElementAt(int nIndex) {
    // The caller can write through the returned reference without the list noticing, so the index
    // would go stale. It is dropped, and FindIndex scans until IndexMembers builds it again.
    m_pIndex.reset();
    ++m_nChanges;
    return m_array[static_cast<std::size_t>(nIndex)];
}

// Changes no references; AutoSetItem does that around this call. The old entry must leave the
// index before it is overwritten, since it is read through the same reference.
void CMElementList::SetAt(int nIndex, CMElement* pElement) {
    CMElement*& entry = m_array[static_cast<std::size_t>(nIndex)];
    ++m_nChanges;
    IndexRemove(entry);
    entry = pElement;
    IndexAdd(pElement);
}

// Growing adds null entries and a negative size counts as 0. Entries cut off leave the index but
// are not released, which is why AutoSetCount drops them itself first.
void CMElementList::SetSize(int nNewSize) {
    const std::size_t nSize = static_cast<std::size_t>(std::max(nNewSize, 0));
    ++m_nChanges;
    for (std::size_t i = nSize; i < m_array.size(); i++) IndexRemove(m_array[i]);
    m_array.resize(nSize, nullptr);
}

// The index records membership and not positions, so an exchange leaves it valid.
void CMElementList::Swap(int i, int j) {
    ++m_nChanges;
    std::swap(m_array[static_cast<std::size_t>(i)], m_array[static_cast<std::size_t>(j)]);
}

int CMElementList::FindIndex(const CMElement* pElement) const {
    // The index can only tell that an element is absent; the position of one that is present still
    // takes a scan. Null is not indexed, so a search for it always scans and finds the first empty
    // place.
    if (m_pIndex && pElement && !m_pIndex->Contains(pElement)) return -1;
    auto it = std::find(m_array.begin(), m_array.end(), pElement);
    return it == m_array.end() ? -1 : static_cast<int>(it - m_array.begin());
}

// ---------------------------------------------------------------------------------------------
// CMElement

namespace {
// Child lists this long keep a member index; shorter ones are scanned faster than hashed.
constexpr int kIndexedChildCount = 32;
}  // namespace

CMElement::CMElement() { Construct(); }

// Makes the link to the parent only. The new element is not in the parent's child list until
// AddChild or AppendNewChild puts it there.
CMElement::CMElement(LPCTSTR lpszName, CMElement* pParent, int nID) : m_nID(nID), m_strName(lpszName) {
    Construct();
    SetParent(pParent);
}

void CMElement::Construct() {
    EnableAutomation();
    RegisterLockedObject(this);
}

// The element first leaves its parent's back links, so the parent keeps no pointer to it, and then
// lets its own children go while its family data still exists.
CMElement::~CMElement() {
    if (m_pFamily) m_pFamily->pSearchList.reset();
    SetParent(nullptr);
    m_nChildCount = 0;
    if (m_pFamily) ReleaseFamily();
    UnregisterLockedObject(this);
}

// Clears the parent link of each element that points here and releases the children. A child may
// outlive this call through a client's reference, so its link must not be left pointing to a
// destroyed parent.
void CMElement::ReleaseFamily() {
    SFamily& family = *m_pFamily;
    // The list is emptied before the children go, so that their destructors see no stale entries.
    std::vector<CMElement*> children;
    family.children.m_array.swap(children);
    family.children.RemoveAll();
    std::vector<CMElement*>& links = family.backLinks;
    if (links.size() == children.size() && std::equal(links.begin(), links.end(), children.begin())) {
        // The elements that link here are the children, in their order (as a reader files them):
        // each link is cleared as its child goes, so that a large list is walked once.
        family.bReleasing = true;
        // With its link already null, a child's destructor finds nothing to do in SetParent. The
        // flag covers a child that is given another parent meanwhile: SetParent then leaves the
        // back links alone, which this path no longer reads one by one.
        for (CMElement* pChild : children) {
            // A child that moved to another parent meanwhile keeps that link.
            if (pChild->m_pParent == this) pChild->m_pParent = nullptr;
            SafeExternalRelease(pChild);
        }
    } else {
        // Linked elements and children differ here, for example when a copy was linked to this
        // parent without being added. So the links are cleared in one pass before any release can
        // destroy one of the linked elements.
        for (CMElement* p : links) p->m_pParent = nullptr;
        links.clear();
        for (CMElement* pChild : children) SafeExternalRelease(pChild);
    }
    links.clear();  // a link made to this element while its children went
}

// Changes the link and the back links, not the child lists, and takes no reference. It does not
// test for cycles: callers such as AutoSetParent must do that first, or the walks up to the root
// would not end.
void CMElement::SetParent(CMElement* pParent) {
    if (pParent == m_pParent) return;
    // A parent that is set always has its family data, since linking to it created them; that is
    // why the pointer is used untested.
    if (m_pParent && m_pParent->m_pFamily->bReleasing) {
        // The parent is going and drops its links all at once.
    } else if (m_pParent) {
        // The order of the links does not matter: the last one takes this one's slot.
        auto& links = m_pParent->m_pFamily->backLinks;
        // Each element knows its slot, so leaving takes the same time in a list of any length.
        // From A, B, C the removal of A puts C in slot 0 and gives C, B. When this element is
        // itself the last, it is written onto itself and then cut off.
        CMElement* pLast = links.back();
        links[m_nLinkSlot] = pLast;
        pLast->m_nLinkSlot = m_nLinkSlot;
        links.pop_back();
    }
    m_pParent = pParent;
    if (pParent) {
        auto& links = pParent->Family().backLinks;
        m_nLinkSlot = static_cast<std::uint32_t>(links.size());
        links.push_back(this);
    }
}

// Made on first need, so an element without children, links or searches carries only the pointer.
// Read-only code must test the pointer or use GetChildList instead.
CMElement::SFamily& CMElement::Family() {
    if (!m_pFamily) m_pFamily = std::make_unique<SFamily>();
    return *m_pFamily;
}

const CMElementList& CMElement::GetChildList() const {
    // One empty list shared by the elements without family data, so that callers can always read a
    // list. It must stay empty.
    static const CMElementList none;
    return m_pFamily ? m_pFamily->children : none;
}

// Tells whether putting the element under this one would close a loop. It looks up the parent
// links and also down the element's child lists, because the two are set separately and either
// alone may show the relation. An element is in a cycle with itself.
BOOL CMElement::WouldCreateCycle(const CMElement* pElement) const {
    if (!pElement) return FALSE;
    for (const CMElement* p = this; p; p = p->m_pParent)
        if (p == pElement) return TRUE;
    return pElement->Contains(this);
}

void CMElement::AddChild(CMElement* pElement) {
    // Past a few children the duplicate test asks the list's member index instead of scanning.
    if (GetChildCount() >= kIndexedChildCount) m_pFamily->children.IndexMembers();
    // Refusals are silent, so a caller that must know asks ChildIndex afterwards. The cycle test
    // stands last because it may walk the whole tree below the element.
    if (!pElement || ChildIndex(pElement) >= 0 || WouldCreateCycle(pElement)) return;
    CMElementList& children = Family().children;
    // The list takes over a reference the caller already has; none is added. The parent link is
    // left to SetParent.
    children.Add(pElement);
    m_nChildCount = static_cast<DWORD>(children.GetCount());
}

// Adds without the duplicate and cycle tests of AddChild, so that filling a long list stays cheap.
// The caller must know that the element is neither a child already nor an ancestor.
void CMElement::AppendNewChild(CMElement* pElement) {
    if (!pElement) return;
    CMElementList& children = Family().children;
    // The index would miss the new entry and is therefore dropped; the next AddChild on a list of
    // 32 or more builds it again.
    children.m_pIndex.reset();
    ++children.m_nChanges;
    children.m_array.push_back(pElement);
    m_nChildCount = static_cast<DWORD>(children.GetCount());
}

BOOL CMElement::RemoveChildAt(int nIndex, BOOL bRelease) {
    // The unsigned comparison catches negative positions too: -1 becomes the largest unsigned
    // number, which is not below the count.
    if (static_cast<unsigned>(nIndex) >= static_cast<unsigned>(GetChildCount())) return FALSE;
    CMElementList& children = m_pFamily->children;
    CMElement* pChild = children.GetAt(nIndex);
    children.RemoveAt(nIndex, FALSE);
    m_nChildCount = static_cast<DWORD>(children.GetCount());
    // Released only when the list and the stored count are both up to date, because the child may
    // be destroyed here. Without a release, the list's reference passes to the caller.
    if (bRelease) SafeExternalRelease(pChild);
    return TRUE;
}

BOOL CMElement::RemoveChild(CMElement* pElement, BOOL bRelease) {
    // An element that is not a child, null included, gives FALSE and changes nothing.
    int nIndex = ChildIndex(pElement);
    if (nIndex < 0) return FALSE;
    return RemoveChildAt(nIndex, bRelease);
}

void CMElement::RemoveAllChildren() {
    // The list is emptied before the children go, so that their destructors see no stale entries.
    std::vector<CMElement*> children;
    if (m_pFamily) {
        m_pFamily->children.m_array.swap(children);
        m_pFamily->children.RemoveAll();
    }
    m_nChildCount = 0;
    // Parent links are not touched here. A child that is destroyed takes itself out of the back
    // links, and one that is held elsewhere keeps its link.
    for (CMElement* pChild : children) SafeExternalRelease(pChild);
}

// Moves a linked element from its old parent to this one. Refused when it has no parent, is
// already linked here or would close a cycle.
BOOL CMElement::MoveChild(CMElement* pElement) {
    if (!pElement) return FALSE;
    CMElement* pOld = pElement->m_pParent;
    if (!pOld || pOld == this || WouldCreateCycle(pElement)) return FALSE;
    // The old parent is kept in a local because this call overwrites the link. The removal at the
    // end releases nothing, so the reference of the old child list passes to the new one; its
    // result tells whether the old list had the element.
    pElement->SetParent(this);
    AddChild(pElement);
    return pOld->RemoveChild(pElement, FALSE);
}

// ---- searches --------------------------------------------------------------------------------

BOOL CMElement::MatchName(const CString& strName, LPCTSTR lpszText, BOOL bExact) {
    // Null counts as empty text. The exact form ignores case, the partial one does not: "floor"
    // matches "Floor" exactly but not as a part, whereas "loor" is found as a part. Empty text is
    // part of every name.
    if (!lpszText) lpszText = "";
    if (bExact) return strName.CompareNoCase(lpszText) == 0;
    return std::strstr(strName.GetString(), lpszText) != nullptr;
}

// A negative depth means without limit and stays -1. Otherwise the depth counts the levels still
// allowed: 2 becomes 1 and then 0, where the search no longer goes down.
static int NextDepth(int nDepth) { return nDepth < 0 ? -1 : nDepth - 1; }

template <class Pred>
CMElement* CMElement::FindFirst(Pred pred, int nDepth) {
    // The element itself is tested before its children, and each child's whole branch before the
    // next child. Depth 0 thus tests this element alone, and depth 1 adds its direct children.
    if (pred(this)) return this;
    if (nDepth == 0) return nullptr;
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        if (!pChild) continue;
        if (CMElement* p = pChild->FindFirst(pred, NextDepth(nDepth))) return p;
    }
    return nullptr;
}

template <class Pred>
void CMElement::Collect(Pred pred, CMElementList& list, int nDepth) {
    // Same order as FindFirst, but it goes on after a match. The list gets plain pointers, so the
    // results hold only as long as the elements live.
    if (pred(this)) list.Add(this);
    if (nDepth == 0) return;
    for (int i = 0; i < GetChildCount(); i++)
        if (CMElement* pChild = GetChild(i)) pChild->Collect(pred, list, NextDepth(nDepth));
}

CMElement* CMElement::FindByName(LPCTSTR lpszText, int nDepth, BOOL bExact) {
    return FindFirst([&](CMElement* p) { return MatchName(p->m_strName, lpszText, bExact); }, nDepth);
}

CMElement* CMElement::FindByID(int nID, int nDepth) {
    return FindFirst([&](CMElement* p) { return p->m_nID == nID; }, nDepth);
}

CMElement* CMElement::FindByClass(const CRuntimeClass* pClass, int nDepth) {
    // Matches derived classes as well. A null class matches nothing instead of failing in
    // IsKindOf.
    return FindFirst([&](CMElement* p) { return pClass && p->IsKindOf(pClass); }, nDepth);
}

void CMElement::CollectByName(LPCTSTR lpszText, CMElementList& list, int nDepth, BOOL bExact) {
    Collect([&](CMElement* p) { return MatchName(p->m_strName, lpszText, bExact); }, list, nDepth);
}

void CMElement::CollectByID(int nID, CMElementList& list, int nDepth) {
    Collect([&](CMElement* p) { return p->m_nID == nID; }, list, nDepth);
}

void CMElement::CollectByClass(const CRuntimeClass* pClass, CMElementList& list, int nDepth) {
    Collect([&](CMElement* p) { return pClass && p->IsKindOf(pClass); }, list, nDepth);
}

// The result is a list kept in this element: the next search from here, or from an element above
// it that reaches it, overwrites the list. Callers must copy what they want to keep.
CMElementList& CMElement::FindAllByName(LPCTSTR lpszText, int nDepth, int nMode) {
    // Made on the first search: most elements are never searched from.
    auto& pSearchList = Family().pSearchList;
    if (!pSearchList) pSearchList = std::make_unique<CMElementList>();
    CMElementList& list = *pSearchList;
    list.RemoveAll();
    // Mode 0 looks for part of the name and mode 1 for the whole name. With another value no
    // element matches and the list stays empty.
    if ((nMode == 0 || nMode == 1) && MatchName(m_strName, lpszText, nMode == 1)) list.Add(this);
    if (nDepth != 0) {
        // Each child fills its own search list, which is then copied behind the entries found so
        // far; the order is the same as in Collect.
        for (int i = 0; i < GetChildCount(); i++)
            if (CMElement* pChild = GetChild(i))
                list.Append(pChild->FindAllByName(lpszText, NextDepth(nDepth), nMode));
    }
    return list;
}

// Follows the child lists and not the parent links, and counts the element itself as contained. An
// element that is only linked to a parent is therefore not found below it.
BOOL CMElement::Contains(const CMElement* pElement) const {
    if (pElement == this) return TRUE;
    for (int i = 0; i < GetChildCount(); i++) {
        const CMElement* pChild = GetChild(i);
        if (pChild && pChild->Contains(pElement)) return TRUE;
    }
    return FALSE;
}

CMElement* CMElement::GetRoot() {
    // Follows parent links only, so a linked element finds its root even when it is in no child
    // list. An element without a parent is its own root.
    CMElement* p = this;
    while (p->m_pParent) p = p->m_pParent;
    return p;
}

CMElement* CMElement::FindAncestorByClass(const CRuntimeClass* pClass) const {
    // The walk begins at the parent, so this element never matches itself; the nearest ancestor
    // wins.
    for (CMElement* p = m_pParent; p; p = p->m_pParent)
        if (pClass && p->IsKindOf(pClass)) return p;
    return nullptr;
}

CMElement* CMElement::FindAncestorByName(LPCTSTR lpszText) const {
    // Compares with case, unlike the exact form of MatchName that the searches downwards use.
    for (CMElement* p = m_pParent; p; p = p->m_pParent)
        if (p->m_strName == lpszText) return p;
    return nullptr;
}

CMElement* CMElement::FindAncestorByID(int nID) const {
    for (CMElement* p = m_pParent; p; p = p->m_pParent)
        if (p->m_nID == nID) return p;
    return nullptr;
}

// ---- order, names ------------------------------------------------------------------------------

template <class Greater>
void CMElement::ExchangeSort(Greater greater) {
    // Compares each place with the later ones and exchanges on the spot, so the time grows with
    // the square of the count. Equal entries may change order: 2a, 2b, 1 sorted by number alone
    // becomes 1, 2b, 2a. The comparisons use the children untested and rely on AddChild and
    // AppendNewChild refusing null.
    int n = GetChildCount();
    for (int i = 0; i < n - 1; i++)
        for (int j = i + 1; j < n; j++)
            if (greater(GetChild(i), GetChild(j))) m_pFamily->children.Swap(i, j);
}

void CMElement::SortByName() {
    // The comparison respects case, so "Zone" comes before "area".
    ExchangeSort([](const CMElement* a, const CMElement* b) { return a->m_strName.Compare(b->m_strName) > 0; });
}

void CMElement::SortByID() {
    ExchangeSort([](const CMElement* a, const CMElement* b) {
        // Equal IDs are ordered by name; without this the exchange sort could leave them in any
        // order.
        if (a->m_nID != b->m_nID) return a->m_nID > b->m_nID;
        return a->m_strName.Compare(b->m_strName) > 0;
    });
}

void CMElement::MakeUniqueName(CString& strName) {
    // Looks at this element's own name and those of its direct children, without regard to case.
    // The number is always put behind the given name: with "Room" and "Room~1" taken the result is
    // "Room~2", not "Room~1~1".
    CString strCandidate = strName;
    for (int n = 1; FindByName(strCandidate, 1, TRUE); n++) strCandidate.Format("%s~%d", strName.GetString(), n);
    strName = strCandidate;
}

BSTR CMElement::GetClassName() { return AfxAllocBstr(GetRuntimeClass()->m_lpszClassName); }

// ---- archive -----------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CMElement, CCmdTarget, VERSIONABLE_SCHEMA | 1)

void CMElement::Serialize(CArchive& ar) {
    // The archive holds name, ID and child count in this order, and reading must match it. The
    // children themselves come from SerializeChildren, which needs the count read here; until then
    // the count may not fit the child list.
    if (ar.IsStoring()) {
        m_nChildCount = static_cast<DWORD>(GetChildCount());
        ar << m_strName << m_nID << m_nChildCount;
    } else {
        ar >> m_strName >> m_nID >> m_nChildCount;
    }
}

// Must run after Serialize when loading, since the number of children to read is the count that
// Serialize left behind.
void CMElement::SerializeChildren(CArchive& ar) {
    if (ar.IsStoring()) {
        for (int i = 0; i < GetChildCount(); i++) {
            ar.WriteObject(GetChild(i));
            OnChildSerialized();
        }
        return;
    }
    // Resets the flag on every way out, also when a bad archive throws in the middle of the loop.
    // The flag marks this element as one whose children are still being read.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard{m_bReadingChildren = true};
    // A copy is needed because AddChild sets the count to the list's length. With 3 stored, the
    // first AddChild would make it 1 and the loop would stop after one child.
    DWORD nStored = m_nChildCount;
    for (DWORD i = 0; i < nStored; i++) {
        // A child must be an element read here for the first time: a reference back to an
        // element read before belongs to its owner (a parent, or a member such as a history)
        // and would be released twice, put under two parents or made its own ancestor.
        CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CMElement));
        if (!pOb) AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
        auto* pChild = static_cast<CMElement*>(pOb);
        // Turns away this element, one that already has a parent, one whose own children are still
        // being read (an ancestor of this one) and one already listed. This must happen before
        // linking, which would otherwise change the tree.
        if (pChild == this || pChild->m_pParent || pChild->m_bReadingChildren || ChildIndex(pChild) >= 0)
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        pChild->SetParent(this);
        AddChild(pChild);
        OnChildSerialized();
    }
    // Needed also when no child was stored and AddChild never ran, so that count and list agree.
    m_nChildCount = static_cast<DWORD>(GetChildCount());
}

// Copies by writing the element to memory and reading it back, so the copy has exactly what the
// class serializes. The caller gets the copy's one reference.
CMElement* CMElement::Duplicate(CMElement* pParent) {
    CSharedFile file(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, 4096);
    {
        CArchive ar(&file, CArchive::store, 4096);
        ar.WriteObject(this);
        // Closing writes out what the archive still buffers; only then does the memory file hold
        // everything for the reading archive.
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load, 4096);
    auto* pCopy = static_cast<CMElement*>(ar.ReadObject(RUNTIME_CLASS(CMElement)));
    ar.Close();
    if (!pCopy) return nullptr;
    // Without a given parent the copy is linked to the same parent as the original. It is not put
    // in any child list; the caller does that if wanted.
    pCopy->SetParent(pParent ? pParent : m_pParent);
    // A class that stores no children leaves the stored count behind; the copy has none.
    pCopy->m_nChildCount = static_cast<DWORD>(pCopy->GetChildCount());
    return pCopy;
}

DWORD CMElement::GetRefCount() {
    // The count can only be learned from the result of a release, so one reference is added and
    // given back at once.
    ExternalAddRef();
    return ExternalRelease();
}

// ---------------------------------------------------------------------------------------------
// Reference helpers and locked-object registers

LONG SafeRelease(IUnknown* pUnknown) { return pUnknown ? static_cast<LONG>(pUnknown->Release()) : -1; }

// Null gives -1, which no real count can be; a release that gives 0 has destroyed the object.
LONG SafeExternalAddRef(CCmdTarget* pTarget) { return pTarget ? static_cast<LONG>(pTarget->ExternalAddRef()) : -1; }

LONG SafeExternalRelease(CCmdTarget* pTarget) { return pTarget ? static_cast<LONG>(pTarget->ExternalRelease()) : -1; }

namespace {
// The registers: created empty at start-up; the hooks record nothing.
std::vector<CString> g_saLockedObjects;
std::vector<CObject*> g_oaLockedObjects;
} // namespace

void RegisterLockedObject(CCmdTarget*) {}
void UnregisterLockedObject(CCmdTarget*) {}

void ClearLockedObjects() {
    g_saLockedObjects.clear();
    g_oaLockedObjects.clear();
}

void DumpLockedObjects(LPCTSTR lpszPath) {
    // A null path or a file that cannot be opened ends the call quietly. Binary mode writes the
    // line ends exactly as they are in the text.
    if (!lpszPath) return;
    std::FILE* f = std::fopen(lpszPath, "wb");
    if (!f) return;
    CString text = "[g_saLockedObjects]\r\n[INDEX]\t[CLASS NAME]\r\n";
    for (std::size_t i = 0; i < g_saLockedObjects.size(); i++)
        text.AppendFormat("%d\t%s\r\n", static_cast<int>(i), g_saLockedObjects[i].GetString());
    text += "\r\n[g_oaLockedObjects]\r\n[INDEX]\t[CLASS NAME]\r\n";
    for (std::size_t i = 0; i < g_oaLockedObjects.size(); i++)
        text.AppendFormat("%d\t%s\r\n", static_cast<int>(i),
                          g_oaLockedObjects[i] ? g_oaLockedObjects[i]->GetRuntimeClass()->m_lpszClassName : "");
    std::fwrite(text.GetString(), 1, static_cast<std::size_t>(text.GetLength()), f);
    std::fclose(f);
}

// =============================================================================================
// Automation

namespace {

constexpr WORD kErrNoObject = kDispErrNoObject, kErrBadValue = kDispErrBadValue, kErrRange = kDispErrRange,
               kErrNull = kDispErrNull, kErrConvert = kDispErrConvert, kErrNotSupported = kDispErrNotSupported;

// Never returns, which lets functions such as ParseSearch end in a call of it without a value to
// give. Arguments are numbered from 1, as the client counts them.
[[noreturn]] void Fail(WORD code) { ThrowArgumentError(code); }
[[noreturn]] void Fail(WORD code, int nArgument) { ThrowArgumentError(code, nArgument); }

bool IsGiven(const VARIANT& v) { return IsArgumentGiven(v); }

// These helpers report a failed conversion as false instead of throwing, so the caller can try
// another type or choose the error and argument number.
bool ToLong(const VARIANT& v, LONG& n) { return SUCCEEDED(VariantToLong(&v, &n, TRUE)); }
bool ToBool(const VARIANT& v, bool& b) { return SUCCEEDED(VariantToBool(&v, &b, TRUE)); }
bool ToText(const VARIANT& v, CString& s) { return SUCCEEDED(VariantToString(&v, &s, TRUE)); }
bool ToDispatch(const VARIANT& v, IDispatch*& p) { return SUCCEEDED(VariantToDispatch(&v, &p, TRUE)); }

// An optional argument: its default when it is not given, else converted or error 5.
LONG OptionalLong(const VARIANT& v, LONG nDefault, int nArgument) {
    if (!IsGiven(v)) return nDefault;
    LONG n = 0;
    if (!ToLong(v, n)) Fail(kErrConvert, nArgument);
    return n;
}
bool OptionalBool(const VARIANT& v, bool bDefault, int nArgument) {
    if (!IsGiven(v)) return bDefault;
    bool b = false;
    if (!ToBool(v, b)) Fail(kErrConvert, nArgument);
    return b;
}

// Gives the client a reference of its own. A missing element becomes a null object, which means
// "not found" rather than an error.
IDispatch* AddRefDispatch_MElement(CMElement* p) { return p ? p->GetIDispatch(TRUE) : nullptr; }

CString FromBstr(BSTR b) { return BstrToString(b); }

// What FindChildren, FindChild and FindParent look for.
struct SearchQuery {
    // Type 0 searches by class, 1 by whole name, 2 by part of the name and 3 by ID. Only the
    // fields of the chosen type are filled.
    LONG nType = 0;
    CString strText;
    LONG nID = 0;
    CRuntimeClass* pClass = nullptr;
};

// Converts the value for the search type; the value is argument 2, the type argument 1.
SearchQuery ParseSearch(LONG nType, const VARIANT& value) {
    SearchQuery query;
    query.nType = nType;
    switch (nType) {
        case 0:
            if (!ToText(value, query.strText)) Fail(kErrConvert, 2);
            // The class name is looked up at once, so an unknown name is an error for the client
            // and not an empty result.
            query.pClass = FindRuntimeClass(query.strText);
            if (!query.pClass) Fail(kErrBadValue, 2);
            break;
        case 1:
        case 2:
            if (!ToText(value, query.strText)) Fail(kErrConvert, 2);
            break;
        case 3:
            if (!ToLong(value, query.nID)) Fail(kErrConvert, 2);
            break;
        default:
            Fail(kErrRange, 1);
    }
    return query;
}

// A new result list for a client: it holds a reference on each entry.
CMElementList* NewResultList() {
    CMElementList* pList = nullptr;
    try {
        pList = new CMElementList;
    } catch (std::bad_alloc&) {
        Fail(kErrNoObject);
    }
    // Set while the list is still empty, so that each entry added later through AddCounted has its
    // reference and the destructor releases no more than was added.
    pList->SetHoldsReferences(TRUE);
    return pList;
}

// Moves the entries of a plain search result into a (possibly counted) list.
void AddAllCounted(CMElementList& target, const CMElementList& found) {
    for (int i = 0; i < found.GetCount(); i++) target.AddCounted(found.GetAt(i));
}

} // namespace

// Uses up the caller's reference on every path: without an output address, after a failed query
// and after success, where the client holds the one gained by QueryInterface. That is why the Auto
// results can be passed in directly.
void QueryResult(IDispatch* pDispatch, REFIID iid, void** ppOut) {
    if (!ppOut) {
        if (pDispatch) pDispatch->Release();
        return;
    }
    *ppOut = nullptr;
    if (!pDispatch) return;
    // A missing interface is not reported as an error; the client just gets null.
    if (FAILED(pDispatch->QueryInterface(iid, ppOut))) *ppOut = nullptr;
    pDispatch->Release();
}

CMElement* CMElement::FromDispatch(IDispatch* pDispatch) {
    // An object of another class gives null, which the callers turn into an argument error.
    return DYNAMIC_DOWNCAST(CMElement, TargetFromDispatch(pDispatch));
}

CMElementList* CMElementList::FromDispatch(IDispatch* pDispatch) {
    return DYNAMIC_DOWNCAST(CMElementList, TargetFromDispatch(pDispatch));
}

VARIANT CMElement::Do(LPCTSTR, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                      VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*, VARIANT*,
                      VARIANT*, VARIANT*, VARIANT*) {
    // Takes a command and twenty arguments to fit the dispatch entry, but answers every command
    // here with an error.
    Fail(kErrNotSupported);
}

// ---- CMElement members ------------------------------------------------------------------------

LONG CMElement::AutoGetRefCount() { return static_cast<LONG>(GetRefCount()); }
CString CMElement::AutoGetName() { return m_strName; }
void CMElement::AutoSetName(LPCTSTR lpszName) {
    m_strName = lpszName;
}
LONG CMElement::AutoGetID() { return m_nID; }
void CMElement::AutoSetID(LONG nID) {
    m_nID = nID;
}
IDispatch* CMElement::AutoGetRoot() { return AddRefDispatch_MElement(GetRoot()); }
IDispatch* CMElement::AutoGetParent() { return AddRefDispatch_MElement(m_pParent); }

void CMElement::AutoSetParent(IDispatch* pParent) {
    // Null takes the element away from its parent. Only the link changes; the child lists of the
    // old and the new parent stay as they are.
    if (!pParent) {
        SetParent(nullptr);
        return;
    }
    CMElement* pElement = FromDispatch(pParent);
    // The new parent must not be this element or lie below it.
    if (!pElement || pElement->WouldCreateCycle(this)) Fail(kErrBadValue, 1);
    SetParent(pElement);
}

IDispatch* CMElement::AutoGetChild(LONG nIndex) {
    if (nIndex < 0 || nIndex >= GetChildCount()) Fail(kErrRange, 1);
    return AddRefDispatch_MElement(GetChild(nIndex));
}

LONG CMElement::AutoGetChildCount() { return GetChildCount(); }
BOOL CMElement::AutoGetCanEditName() { return m_bCanEditName; }
BOOL CMElement::AutoGetCanDelete() { return m_bCanDelete; }

IDispatch* CMElement::AutoGetApplication() {
    CCmdTarget* pApp = GetSystemContext().GetApplicationObject();
    return pApp ? pApp->GetIDispatch(TRUE) : nullptr;
}

void CMElement::AutoAddChild(IDispatch* pChild) {
    constexpr UINT kIdsTakesNoChildren = 9744;
    if (!pChild) Fail(kErrNull, 1);
    CMElement* pElement = FromDispatch(pChild);
    if (!pElement || WouldCreateCycle(pElement)) Fail(kErrBadValue, 1);
    // Tested before TakesNewChildren, so adding a present child again is no error even where new
    // children are refused.
    if (ChildIndex(pElement) >= 0) return;  // already a child: nothing changes
    if (!TakesNewChildren()) ThrowDispatchError(kErrBadValue, kIdsTakesNoChildren, 0, GetName().GetString());
    // The client keeps its own reference; the child list gets one of its own.
    pElement->ExternalAddRef();
    AddChild(pElement);
    // AddChild refuses silently, so the reference is given back if the element did not arrive;
    // otherwise nobody would own it.
    if (ChildIndex(pElement) < 0) pElement->ExternalRelease();
}

void CMElement::CheckRemovableChild(const CMElement* pChild) const {
    constexpr UINT kIdsStructuralChild = 9741;
    // Throws at the first structural child found: null checks all the children, a pointer only
    // that one. Only client calls are guarded; RemoveChild and its relatives do not ask. Callers
    // check before changing anything, so a refusal leaves the list whole.
    for (int i = 0; i < GetChildCount(); ++i) {
        const CMElement* p = GetChild(i);
        if (!p || (pChild && p != pChild) || !IsStructuralChild(p)) continue;
        ThrowDispatchError(kErrBadValue, kIdsStructuralChild, 0, p->GetName().GetString(), GetName().GetString());
    }
}

void CMElement::AutoDeleteChild(const VARIANT& item) {
    IDispatch* pDispatch = nullptr;
    LONG nIndex = 0;
    // An object is tried before a number, the reverse of AutoRemove.
    if (ToDispatch(item, pDispatch)) {
        if (!pDispatch) Fail(kErrNull, 1);
        CMElement* pElement = FromDispatch(pDispatch);
        if (!pElement) Fail(kErrBadValue, 1);
        CheckRemovableChild(pElement);
        // An element that is not a child here passes the check and is ignored by RemoveChild, so
        // the client gets no error.
        RemoveChild(pElement, TRUE);
    } else if (ToLong(item, nIndex)) {
        if (nIndex < 0 || nIndex >= GetChildCount()) Fail(kErrRange, 1);
        CheckRemovableChild(GetChild(nIndex));
        RemoveChildAt(nIndex, TRUE);
    } else {
        Fail(kErrBadValue, 1);
    }
}

void CMElement::AutoDeleteAll() {
    // One structural child stops the whole call, and no child is removed.
    CheckRemovableChild(nullptr);
    RemoveAllChildren();
}

IDispatch* CMElement::AutoFindChildren(LONG nType, const VARIANT& value, const VARIANT& depth) {
    // A missing depth means the whole tree below. The arguments are checked before the result list
    // is made, because an error thrown later would leave that list without an owner.
    LONG nDepth = OptionalLong(depth, -1, 3);
    SearchQuery query = ParseSearch(nType, value);
    CMElementList* pResult = NewResultList();
    // Found elements pass through a plain list, since Collect adds no references; AddAllCounted
    // then adds one for each entry in the client's list.
    CMElementList found;
    switch (query.nType) {
        case 0: CollectByClass(query.pClass, found, nDepth); break;
        case 1: CollectByName(query.strText, found, nDepth, TRUE); break;
        case 2: CollectByName(query.strText, found, nDepth, FALSE); break;
        default: CollectByID(query.nID, found, nDepth); break;
    }
    AddAllCounted(*pResult, found);
    return pResult->GetIDispatch(FALSE);  // the list's one reference goes to the client
}

IDispatch* CMElement::AutoFindChild(LONG nType, const VARIANT& value, const VARIANT& depth) {
    // The search starts at this element, so it can be the result itself. Null when nothing
    // matches.
    LONG nDepth = OptionalLong(depth, -1, 3);
    SearchQuery query = ParseSearch(nType, value);
    switch (query.nType) {
        case 0: return AddRefDispatch_MElement(FindByClass(query.pClass, nDepth));
        case 1: return AddRefDispatch_MElement(FindByName(query.strText, nDepth, TRUE));
        case 2: return AddRefDispatch_MElement(FindByName(query.strText, nDepth, FALSE));
        default: return AddRefDispatch_MElement(FindByID(query.nID, nDepth));
    }
}

IDispatch* CMElement::AutoFindParent(LONG nType, const VARIANT& value) {
    SearchQuery query = ParseSearch(nType, value);
    switch (query.nType) {
        case 0: return AddRefDispatch_MElement(FindAncestorByClass(query.pClass));
        // Here the whole name must match with case, whereas type 1 in AutoFindChild ignores it.
        case 1: return AddRefDispatch_MElement(FindAncestorByName(query.strText));
        case 2:
            for (CMElement* p = m_pParent; p; p = p->m_pParent)
                if (MatchName(p->m_strName, query.strText, FALSE)) return AddRefDispatch_MElement(p);
            return nullptr;
        default: return AddRefDispatch_MElement(FindAncestorByID(query.nID));
    }
}

void CMElement::AutoSortChildren(LONG nKind) {
    if (nKind == 1)
        SortByName();
    else if (nKind == 2)
        SortByID();
    else
        Fail(kErrBadValue, 1);
}

IDispatch* CMElement::AutoDuplicate(const VARIANT& parent) {
    CMElement* pParent = nullptr;
    IDispatch* pDispatch = nullptr;
    // A value that does not convert to an object counts as not given, and the copy is then linked
    // to this element's own parent.
    if (IsGiven(parent) && ToDispatch(parent, pDispatch)) {
        pParent = FromDispatch(pDispatch);
        if (!pParent) Fail(kErrConvert, 1);
    }
    CMElement* pCopy = Duplicate(pParent);
    return pCopy ? pCopy->GetIDispatch(FALSE) : nullptr;  // the copy's one reference goes to the client
}

IDispatch* CMElement::AutoFindOneName(LPCTSTR lpszName, const VARIANT& depth, const VARIANT& exact) {
    LONG nDepth = OptionalLong(depth, -1, 2);
    bool bExact = OptionalBool(exact, true, 3);
    return AddRefDispatch_MElement(FindByName(lpszName, nDepth, bExact));
}

IDispatch* CMElement::AutoFindOneID(LONG nID, const VARIANT& depth) {
    return AddRefDispatch_MElement(FindByID(nID, OptionalLong(depth, -1, 2)));
}

LONG CMElement::AutoFindName(LPCTSTR lpszName, IDispatch* pList, const VARIANT& depth, const VARIANT& exact) {
    if (!pList) Fail(kErrNull, 2);
    CMElementList* pTarget = CMElementList::FromDispatch(pList);
    if (!pTarget) Fail(kErrConvert, 2);
    LONG nDepth = OptionalLong(depth, -1, 3);
    bool bExact = OptionalBool(exact, true, 4);
    // Results are gathered apart and then added behind what the client's list already holds;
    // nothing in it is replaced.
    CMElementList found;
    CollectByName(lpszName, found, nDepth, bExact);
    AddAllCounted(*pTarget, found);
    // The total length of the list, not the number found: 2 finds added to a list of 3 give 5.
    return pTarget->GetCount();
}

LONG CMElement::AutoFindID(LONG nID, IDispatch* pList, const VARIANT& depth) {
    if (!pList) Fail(kErrNull, 2);
    CMElementList* pTarget = CMElementList::FromDispatch(pList);
    if (!pTarget) Fail(kErrConvert, 2);
    LONG nDepth = OptionalLong(depth, -1, 3);
    CMElementList found;
    CollectByID(nID, found, nDepth);
    AddAllCounted(*pTarget, found);
    return pTarget->GetCount();
}

IDispatch* CMElement::AutoFindName2(LPCTSTR lpszName, const VARIANT& depth, const VARIANT& exact) {
    LONG nDepth = OptionalLong(depth, -1, 2);
    bool bExact = OptionalBool(exact, true, 3);
    // Unlike AutoFindName this makes a new list, whose one reference goes to the client. The
    // optional arguments are converted before that, so a bad one leaves no list behind.
    CMElementList* pResult = NewResultList();
    CMElementList found;
    CollectByName(lpszName, found, nDepth, bExact);
    AddAllCounted(*pResult, found);
    return pResult->GetIDispatch(FALSE);
}

IDispatch* CMElement::AutoFindID2(LONG nID, const VARIANT& depth) {
    LONG nDepth = OptionalLong(depth, -1, 2);
    CMElementList* pResult = NewResultList();
    CMElementList found;
    CollectByID(nID, found, nDepth);
    AddAllCounted(*pResult, found);
    return pResult->GetIDispatch(FALSE);
}

void CMElement::AutoSortByID() {
    SortByID();
}
void CMElement::AutoSortByName() {
    SortByName();
}

// A client cannot hold a reference without an object pointer, so a removal without release
// gives the child list's reference back as well: a client that holds the child keeps it alive
// through its own reference, and nothing is left that nobody owns.
BOOL CMElement::AutoRemove(const VARIANT& item, const VARIANT& release) {
    bool bRelease = OptionalBool(release, true, 2);
    LONG nIndex = 0;
    IDispatch* pDispatch = nullptr;
    CMElement* pChild = nullptr;
    if (ToLong(item, nIndex)) {
        // A number outside the list gives FALSE here, while AutoDeleteChild raises an error for
        // it.
        if (nIndex < 0 || nIndex >= GetChildCount()) return FALSE;
        pChild = GetChild(nIndex);
        CheckRemovableChild(pChild);
        // A temporary reference keeps the child alive while it is still used below. With only the
        // list's reference the count goes 1, 2; the removal takes it to 1 and the last release to
        // 0.
        pChild->ExternalAddRef();
        BOOL bDone = RemoveChildAt(nIndex, bRelease);
        // Without release the removal leaves the count at 2, so the list's reference is given back
        // here before the temporary one. When nothing was removed, that reference still belongs to
        // the list and stays.
        if (bDone && !bRelease) pChild->ExternalRelease();
        pChild->ExternalRelease();
        return bDone;
    }
    if (!ToDispatch(item, pDispatch)) Fail(kErrConvert, 1);
    pChild = FromDispatch(pDispatch);
    if (!pChild) Fail(kErrConvert, 1);
    CheckRemovableChild(pChild);
    pChild->ExternalAddRef();
    // An element that is not a child gives FALSE, and only the temporary reference is returned.
    BOOL bDone = RemoveChild(pChild, bRelease);
    if (bDone && !bRelease) pChild->ExternalRelease();
    pChild->ExternalRelease();
    return bDone;
}

void CMElement::AutoRemoveAll(const VARIANT& release) {
    // Converted only so that a bad value raises an error. Both values remove the children with
    // release, for the reason given above AutoRemove.
    OptionalBool(release, true, 1);
    CheckRemovableChild(nullptr);
    RemoveAllChildren();
}

BEGIN_DISPATCH_MAP(CMElement, CCmdTarget)
    DISP_PROPERTY_EX(CMElement, "ClassName", GetClassName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CMElement, "RefCount", AutoGetRefCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CMElement, "Name", AutoGetName, AutoSetName, VT_BSTR)
    DISP_PROPERTY_EX(CMElement, "ID", AutoGetID, AutoSetID, VT_I4)
    DISP_PROPERTY_EX(CMElement, "Root", AutoGetRoot, SetNotSupported, VT_DISPATCH)
    DISP_PROPERTY_EX(CMElement, "Parent", AutoGetParent, AutoSetParent, VT_DISPATCH)
    DISP_PROPERTY_PARAM(CMElement, "Child", AutoGetChild, SetNotSupported, VT_DISPATCH, VTS_I4)
    DISP_PROPERTY_EX(CMElement, "ChildCount", AutoGetChildCount, SetNotSupported, VT_I4)
    DISP_PROPERTY_EX(CMElement, "CanEditName", AutoGetCanEditName, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX(CMElement, "CanDelete", AutoGetCanDelete, SetNotSupported, VT_BOOL)
    DISP_PROPERTY_EX(CMElement, "Application", AutoGetApplication, SetNotSupported, VT_DISPATCH)
    DISP_FUNCTION(CMElement, "AddChild", AutoAddChild, VT_EMPTY, VTS_DISPATCH)
    DISP_FUNCTION(CMElement, "Add", AutoAddChild, VT_EMPTY, VTS_DISPATCH)
    DISP_FUNCTION(CMElement, "DeleteChild", AutoDeleteChild, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CMElement, "DeleteAll", AutoDeleteAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CMElement, "FindChildren", AutoFindChildren, VT_DISPATCH, VTS_I4 VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindChild", AutoFindChild, VT_DISPATCH, VTS_I4 VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindParent", AutoFindParent, VT_DISPATCH, VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CMElement, "SortChildren", AutoSortChildren, VT_EMPTY, VTS_I4)
    DISP_FUNCTION(CMElement, "Duplicate", AutoDuplicate, VT_DISPATCH, VTS_VARIANT)
    DISP_FUNCTION(CMElement, "Do", Do, VT_VARIANT,
                  VTS_BSTR VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT
                      VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT
                          VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindOneName", AutoFindOneName, VT_DISPATCH, VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindOneID", AutoFindOneID, VT_DISPATCH, VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindName", AutoFindName, VT_I4, VTS_BSTR VTS_DISPATCH VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindID", AutoFindID, VT_I4, VTS_I4 VTS_DISPATCH VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindName2", AutoFindName2, VT_DISPATCH, VTS_BSTR VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CMElement, "FindID2", AutoFindID2, VT_DISPATCH, VTS_I4 VTS_VARIANT)
    DISP_FUNCTION(CMElement, "SortByID", AutoSortByID, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CMElement, "SortByName", AutoSortByName, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CMElement, "Remove", AutoRemove, VT_BOOL, VTS_VARIANT VTS_VARIANT)
    DISP_FUNCTION(CMElement, "RemoveAll", AutoRemoveAll, VT_EMPTY, VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CMElement, CCmdTarget)
    INTERFACE_PART(CMElement, DIID_Element, Dispatch)
    INTERFACE_PART(CMElement, IID_IElement, DualMElement)
    INTERFACE_PART(CMElement, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

// ---- IElement ---------------------------------------------------------------------------------

#define ELEMENT_DUAL(body)                                                                                     \
    METHOD_PROLOGUE(CMElement, DualMElement)                                                                   \
    return DualCall(IID_IElement, [&] { body; })

STDMETHODIMP CMElement::XDualMElement::get_Name(BSTR* pName) { ELEMENT_DUAL(*pName = AfxAllocBstr(pThis->AutoGetName())); }
STDMETHODIMP CMElement::XDualMElement::put_Name(BSTR name) { ELEMENT_DUAL(pThis->AutoSetName(FromBstr(name))); }
STDMETHODIMP CMElement::XDualMElement::get_ID(LONG* pID) { ELEMENT_DUAL(*pID = pThis->AutoGetID()); }
STDMETHODIMP CMElement::XDualMElement::put_ID(LONG id) { ELEMENT_DUAL(pThis->AutoSetID(id)); }
// The Auto method returns a dispatch pointer with a reference, and QueryResult exchanges it for
// the typed interface. The other methods here that return objects work the same way.
STDMETHODIMP CMElement::XDualMElement::get_Root(IElement** ppRoot) {
    ELEMENT_DUAL(QueryResult(pThis->AutoGetRoot(), IID_IElement, reinterpret_cast<void**>(ppRoot)));
}
STDMETHODIMP CMElement::XDualMElement::get_Parent(IElement** ppParent) {
    ELEMENT_DUAL(QueryResult(pThis->AutoGetParent(), IID_IElement, reinterpret_cast<void**>(ppParent)));
}
STDMETHODIMP CMElement::XDualMElement::put_Parent(IDispatch* pParent) { ELEMENT_DUAL(pThis->AutoSetParent(pParent)); }
STDMETHODIMP CMElement::XDualMElement::get_Child(LONG index, IElement** ppChild) {
    ELEMENT_DUAL(QueryResult(pThis->AutoGetChild(index), IID_IElement, reinterpret_cast<void**>(ppChild)));
}
STDMETHODIMP CMElement::XDualMElement::get_ChildCount(LONG* pCount) { ELEMENT_DUAL(*pCount = pThis->AutoGetChildCount()); }
// VARIANT_TRUE is -1 while TRUE is 1, so the value has to be translated and not merely cast.
STDMETHODIMP CMElement::XDualMElement::get_CanEditName(VARIANT_BOOL* pCan) {
    ELEMENT_DUAL(*pCan = pThis->AutoGetCanEditName() ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CMElement::XDualMElement::get_CanDelete(VARIANT_BOOL* pCan) {
    ELEMENT_DUAL(*pCan = pThis->AutoGetCanDelete() ? VARIANT_TRUE : VARIANT_FALSE);
}
STDMETHODIMP CMElement::XDualMElement::get_Application(IApplication** ppApp) {
    ELEMENT_DUAL(QueryResult(pThis->AutoGetApplication(), IID_IApplication, reinterpret_cast<void**>(ppApp)));
}
STDMETHODIMP CMElement::XDualMElement::AddChild(IDispatch* pChild) { ELEMENT_DUAL(pThis->AutoAddChild(pChild)); }
STDMETHODIMP CMElement::XDualMElement::DeleteChild(VARIANT item) { ELEMENT_DUAL(pThis->AutoDeleteChild(item)); }
STDMETHODIMP CMElement::XDualMElement::DeleteAll() { ELEMENT_DUAL(pThis->AutoDeleteAll()); }
STDMETHODIMP CMElement::XDualMElement::FindChildren(LONG type, VARIANT value, VARIANT depth, IElementList** ppList) {
    ELEMENT_DUAL(QueryResult(pThis->AutoFindChildren(type, value, depth), IID_IElementList,
                             reinterpret_cast<void**>(ppList)));
}
STDMETHODIMP CMElement::XDualMElement::FindChild(LONG type, VARIANT value, VARIANT depth, IElement** ppElement) {
    ELEMENT_DUAL(QueryResult(pThis->AutoFindChild(type, value, depth), IID_IElement,
                             reinterpret_cast<void**>(ppElement)));
}
STDMETHODIMP CMElement::XDualMElement::FindParent(LONG type, VARIANT value, IElement** ppElement) {
    ELEMENT_DUAL(QueryResult(pThis->AutoFindParent(type, value), IID_IElement, reinterpret_cast<void**>(ppElement)));
}
STDMETHODIMP CMElement::XDualMElement::SortChildren(LONG kind) { ELEMENT_DUAL(pThis->AutoSortChildren(kind)); }
// This form has no parent argument, so the copy is linked to the parent of the original. The
// copy's only reference is handed on through QueryResult.
STDMETHODIMP CMElement::XDualMElement::Duplicate(IElement** ppCopy) {
    ELEMENT_DUAL({
        CMElement* pCopy = pThis->Duplicate(nullptr);
        QueryResult(pCopy ? pCopy->GetIDispatch(FALSE) : nullptr, IID_IElement, reinterpret_cast<void**>(ppCopy));
    });
}
// The result is made empty before the call, so a client that gets an error does not clear garbage.
// When the client wants no result, it is cleared here; otherwise a string or object in it would
// leak.
STDMETHODIMP CMElement::XDualMElement::Do(BSTR command, VARIANT p1, VARIANT p2, VARIANT p3, VARIANT p4, VARIANT p5,
                                          VARIANT p6, VARIANT p7, VARIANT p8, VARIANT p9, VARIANT p10, VARIANT p11,
                                          VARIANT p12, VARIANT p13, VARIANT p14, VARIANT p15, VARIANT p16,
                                          VARIANT p17, VARIANT p18, VARIANT p19, VARIANT p20, VARIANT* pResult) {
    ELEMENT_DUAL({
        if (pResult) VariantInit(pResult);
        VARIANT result = pThis->Do(FromBstr(command), &p1, &p2, &p3, &p4, &p5, &p6, &p7, &p8, &p9, &p10, &p11, &p12,
                                   &p13, &p14, &p15, &p16, &p17, &p18, &p19, &p20);
        if (pResult)
            *pResult = result;
        else
            VariantClear(&result);
    });
}

#undef ELEMENT_DUAL

// ---- CMElementList members --------------------------------------------------------------------

BSTR CMElementList::GetClassName() { return AfxAllocBstr("CMElementList"); }

void CMElementList::DropAt(int nIndex) {
    // Releases exactly when the list holds references, which keeps added and released references
    // in balance.
    RemoveAt(nIndex, m_bHoldsRefs);
}

LONG CMElementList::AutoGetCount() { return GetCount(); }

void CMElementList::AutoSetCount(LONG nCount) {
    if (nCount < 0) Fail(kErrBadValue, 1);
    if (m_bHoldsRefs) {
        while (GetCount() > nCount) DropAt(GetCount() - 1);
    }
    SetSize(nCount);
}

IDispatch* CMElementList::AutoGetItem(LONG nIndex) {
    if (nIndex < 0 || nIndex >= GetCount()) Fail(kErrRange, 1);
    // An empty place gives a null object and not an error.
    return AddRefDispatch_MElement(GetAt(nIndex));
}

void CMElementList::AutoSetItem(LONG nIndex, IDispatch* pElement) {
    if (nIndex < 0 || nIndex >= GetCount()) Fail(kErrRange, 1);
    if (!pElement) Fail(kErrNull, 2);
    CMElement* p = CMElement::FromDispatch(pElement);
    if (!p) Fail(kErrBadValue, 2);
    CMElement* pOld = GetAt(nIndex);
    // The new entry gets its reference before the old one loses its own. When the same element is
    // set again and only the list holds it, the other order would destroy it in between.
    if (m_bHoldsRefs) p->ExternalAddRef();
    SetAt(nIndex, p);
    if (m_bHoldsRefs) SafeExternalRelease(pOld);
}

// Always raises an error, so clients go through the list with Count and Item instead of an
// enumerator.
IUnknown* CMElementList::AutoGetNewEnum() { Fail(kErrNotSupported); }

LONG CMElementList::AutoAdd(IDispatch* pElement) {
    if (!pElement) Fail(kErrNull, 1);
    CMElement* p = CMElement::FromDispatch(pElement);
    if (!p) Fail(kErrBadValue, 1);
    return AddCounted(p);
}

LONG CMElementList::AutoAppend(IDispatch* pList) {
    if (!pList) Fail(kErrNull, 1);
    CMElementList* pOther = FromDispatch(pList);
    if (!pOther) Fail(kErrBadValue, 1);
    int nOld = GetCount();
    // Copied first because a client may append a list to itself, and adding while walking it would
    // never reach the end.
    std::vector<CMElement*> entries(pOther->m_array.begin(), pOther->m_array.end());
    for (CMElement* p : entries) AddCounted(p);
    return nOld;
}

void CMElementList::AutoInsert(LONG nIndex, IDispatch* pElement) {
    // A position equal to the count is allowed and appends. Larger ones are refused, so a client
    // cannot cause the null padding of InsertAt.
    if (nIndex < 0 || nIndex > GetCount()) Fail(kErrRange, 1);
    if (!pElement) Fail(kErrNull, 2);
    CMElement* p = CMElement::FromDispatch(pElement);
    if (!p) Fail(kErrBadValue, 2);
    if (m_bHoldsRefs) p->ExternalAddRef();
    InsertAt(nIndex, p);
}

void CMElementList::AutoDelete(const VARIANT& item) {
    IDispatch* pDispatch = nullptr;
    LONG nIndex = 0;
    if (ToDispatch(item, pDispatch)) {
        if (!pDispatch) Fail(kErrNull, 1);
        CMElement* p = CMElement::FromDispatch(pDispatch);
        // Of an element placed more than once only the first place goes. One that is not in the
        // list is an error, unlike in the child removal of CMElement.
        int nAt = p ? FindIndex(p) : -1;
        if (nAt < 0) Fail(kErrBadValue, 1);
        DropAt(nAt);
    } else if (ToLong(item, nIndex)) {
        if (nIndex < 0 || nIndex >= GetCount()) Fail(kErrBadValue, 1);
        DropAt(nIndex);
    } else {
        Fail(kErrConvert, 1);
    }
}

void CMElementList::AutoDeleteAll() {
    std::vector<CMElement*> entries;
    ++m_nChanges;
    // Emptied before the releases, so that code run by an element's destructor sees a list without
    // stale entries. A plain list just forgets its entries.
    m_array.swap(entries);
    if (m_pIndex) m_pIndex->Clear();
    if (m_bHoldsRefs)
        for (CMElement* p : entries) SafeExternalRelease(p);
}

LONG CMElementList::AutoFind(LONG nType, const VARIANT& value, const VARIANT& start) {
    LONG nStart = 0;
    if (IsGiven(start)) {
        if (!ToLong(start, nStart)) Fail(kErrConvert, 3);
        // A start past the end is allowed and simply finds nothing.
        if (nStart < 0) Fail(kErrRange, 3);
    }
    CString strText;
    LONG nID = 0;
    CMElement* pWanted = nullptr;
    switch (nType) {
        case 0:
        case 1:
        case 2:
            if (!ToText(value, strText)) Fail(kErrConvert, 2);
            break;
        case 3:
            if (!ToLong(value, nID)) Fail(kErrConvert, 2);
            break;
        case 4: {
            IDispatch* pDispatch = nullptr;
            if (!ToDispatch(value, pDispatch)) Fail(kErrConvert, 2);
            if (!pDispatch) Fail(kErrNull, 2);
            pWanted = CMElement::FromDispatch(pDispatch);
            if (!pWanted) Fail(kErrBadValue, 2);
            break;
        }
        default:
            Fail(kErrRange, 1);
    }
    // Gives the first match at or after the start, so a client continues with the last result plus
    // 1. Null entries match nothing, and -1 means no match.
    for (int i = nStart; i < GetCount(); i++) {
        CMElement* p = GetAt(i);
        if (!p) continue;
        bool bMatch = false;
        switch (nType) {
            // Compares the class name itself, so derived classes do not match, unlike type 0 in
            // AutoFindChildren.
            case 0: bMatch = std::strcmp(p->GetRuntimeClass()->m_lpszClassName, strText) == 0; break;
            // The whole name must match with case, which is stricter than the exact search through
            // the tree.
            case 1: bMatch = p->GetName() == strText; break;
            case 2: bMatch = CMElement::MatchName(p->GetName(), strText, FALSE); break;
            case 3: bMatch = p->GetID() == nID; break;
            default: bMatch = p == pWanted; break;
        }
        if (bMatch) return i;
    }
    return -1;
}

BEGIN_DISPATCH_MAP(CMElementList, CCmdTarget)
    DISP_PROPERTY_EX(CMElementList, "ClassName", GetClassName, SetNotSupported, VT_BSTR)
    DISP_PROPERTY_EX(CMElementList, "Count", AutoGetCount, AutoSetCount, VT_I4)
    DISP_PROPERTY_EX(CMElementList, "Size", AutoGetCount, AutoSetCount, VT_I4)
    DISP_PROPERTY_PARAM(CMElementList, "Item", AutoGetItem, AutoSetItem, VT_DISPATCH, VTS_I4)
    DISP_PROPERTY_EX(CMElementList, "_NewEnum", AutoGetNewEnum, SetNotSupported, VT_UNKNOWN)
    DISP_FUNCTION(CMElementList, "Add", AutoAdd, VT_I4, VTS_DISPATCH)
    DISP_FUNCTION(CMElementList, "Append", AutoAppend, VT_I4, VTS_DISPATCH)
    DISP_FUNCTION(CMElementList, "Insert", AutoInsert, VT_EMPTY, VTS_I4 VTS_DISPATCH)
    DISP_FUNCTION(CMElementList, "Delete", AutoDelete, VT_EMPTY, VTS_VARIANT)
    DISP_FUNCTION(CMElementList, "DeleteAll", AutoDeleteAll, VT_EMPTY, VTS_NONE)
    DISP_FUNCTION(CMElementList, "Find", AutoFind, VT_I4, VTS_I4 VTS_VARIANT VTS_VARIANT)
END_DISPATCH_MAP()

BEGIN_INTERFACE_MAP(CMElementList, CCmdTarget)
    INTERFACE_PART(CMElementList, DIID_ElementList, Dispatch)
    INTERFACE_PART(CMElementList, IID_IElementList, DualMElementList)
    INTERFACE_PART(CMElementList, IID_ISupportErrorInfo, SupportErrorInfo)
END_INTERFACE_MAP()

// ---- IElementList -----------------------------------------------------------------------------

#define LIST_DUAL(body)                                                                                        \
    METHOD_PROLOGUE(CMElementList, DualMElementList)                                                           \
    return DualCall(IID_IElementList, [&] { body; })

STDMETHODIMP CMElementList::XDualMElementList::get_Count(LONG* pCount) { LIST_DUAL(*pCount = pThis->AutoGetCount()); }
STDMETHODIMP CMElementList::XDualMElementList::put_Count(LONG count) { LIST_DUAL(pThis->AutoSetCount(count)); }
STDMETHODIMP CMElementList::XDualMElementList::get_Item(LONG index, IElement** ppElement) {
    LIST_DUAL(QueryResult(pThis->AutoGetItem(index), IID_IElement, reinterpret_cast<void**>(ppElement)));
}
STDMETHODIMP CMElementList::XDualMElementList::put_Item(LONG index, IDispatch* pElement) {
    LIST_DUAL(pThis->AutoSetItem(index, pElement));
}
// The output is set to null before the error is raised, so the client is not left with an
// undefined pointer.
STDMETHODIMP CMElementList::XDualMElementList::get__NewEnum(IUnknown** ppEnum) {
    LIST_DUAL({
        if (ppEnum) *ppEnum = nullptr;
        pThis->AutoGetNewEnum();
    });
}
STDMETHODIMP CMElementList::XDualMElementList::Add(IDispatch* pElement, LONG* pIndex) {
    LIST_DUAL(*pIndex = pThis->AutoAdd(pElement));
}
STDMETHODIMP CMElementList::XDualMElementList::Append(IDispatch* pList, LONG* pIndex) {
    LIST_DUAL(*pIndex = pThis->AutoAppend(pList));
}
STDMETHODIMP CMElementList::XDualMElementList::Insert(LONG index, IDispatch* pElement) {
    LIST_DUAL(pThis->AutoInsert(index, pElement));
}
STDMETHODIMP CMElementList::XDualMElementList::Delete(VARIANT item) { LIST_DUAL(pThis->AutoDelete(item)); }
STDMETHODIMP CMElementList::XDualMElementList::DeleteAll() { LIST_DUAL(pThis->AutoDeleteAll()); }
STDMETHODIMP CMElementList::XDualMElementList::Find(LONG type, VARIANT value, VARIANT start, LONG* pIndex) {
    LIST_DUAL(*pIndex = pThis->AutoFind(type, value, start));
}

#undef LIST_DUAL
