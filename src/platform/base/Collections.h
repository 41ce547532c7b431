// The class library's collections: CArray, CList and CMap templates, the typed pointer
// wrappers, and the named classes (CStringArray, CObList, CDWordArray, CMapStringToString...).
// Their archive forms are the library's: a count (CArchive::WriteCount), then the elements
// (raw little-endian values, length-prefixed strings, or class-tagged objects).
//
// Indexes and positions are checked: a bad one throws CInvalidArgException.
#pragma once

#include <algorithm>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/Exception.h"
#include "platform/base/Object.h"
#include "platform/base/String.h"

class CArchive;

// Archive access for the templates below, so that this header need not include Archive.h.
namespace kvcoll {
BOOL IsStoring(CArchive& ar);
void WriteCount(CArchive& ar, DWORD_PTR nCount);
// Reads a count and checks that the archive can hold nCount elements of at least nMinBytes
// each. bKnown: the check was made (the file's size is known).
DWORD_PTR ReadCount(CArchive& ar, ULONGLONG nMinBytes, bool& bKnown);
void WriteRaw(CArchive& ar, const void* p, ULONGLONG nBytes);
void ReadRaw(CArchive& ar, void* p, ULONGLONG nBytes); // endOfFile when short
void WriteString(CArchive& ar, const CString& s);
void ReadString(CArchive& ar, CString& s);
void WriteObject(CArchive& ar, const CObject* pOb);
CObject* ReadObject(CArchive& ar);
[[noreturn]] void ThrowNotSerializable();

// Smallest number of archive bytes one element can take, which ReadCount multiplies by the count
// to test it against the file's size. A string counts as 1 byte, its shortest length prefix, and a
// plain value as its full size, so 1000 four-byte values need 4000 bytes. The result is never 0.
template <class T> constexpr ULONGLONG MinStoredBytes() {
    if constexpr (std::is_same_v<T, CString>)
        return 1;
    else if constexpr (std::is_trivially_copyable_v<T>)
        return sizeof(T);
    else
        return 1;
}
} // namespace kvcoll

// Archive form of nCount elements: strings as strings, plain values as their bytes. Other
// element types need an overload or specialization for their own form.
template <class TYPE> void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
    // One function both stores and loads, so the two directions keep the same element order. When
    // loading, pElements must already point to nCount constructed elements.
    if constexpr (std::is_same_v<TYPE, CString>) {
        if (kvcoll::IsStoring(ar))
            for (INT_PTR i = 0; i < nCount; ++i)
                kvcoll::WriteString(ar, pElements[i]);
        else
            for (INT_PTR i = 0; i < nCount; ++i)
                kvcoll::ReadString(ar, pElements[i]);
    } else if constexpr (std::is_trivially_copyable_v<TYPE>) {
        // Computed in 64 bits; WriteRaw and ReadRaw split it into steps. The bytes go out as they
        // lie in memory, padding included, so the layout of a struct used here is part of the file
        // format.
        const ULONGLONG nBytes = static_cast<ULONGLONG>(nCount) * sizeof(TYPE);
        if (kvcoll::IsStoring(ar))
            kvcoll::WriteRaw(ar, pElements, nBytes);
        else
            kvcoll::ReadRaw(ar, pElements, nBytes);
    } else {
        // Fails when called, not when compiled: Serialize is virtual, so it is normally
        // instantiated for every element type, including those that are never archived.
        kvcoll::ThrowNotSerializable();
    }
}

// Uses the == of the two types, which may differ: a map with CString keys compares them with an
// LPCTSTR argument. Overload it for element types whose == is missing or too strict.
template <class TYPE, class ARG_TYPE> BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
    return *pElement1 == *pElement2;
}

// ---- hashing for CMap ---------------------------------------------------------------------------

inline UINT HashKey(const char* key) {
    // Each step multiplies by 33 and adds the byte, wrapping in 32 bits: "ab" gives 97 * 33 + 98 =
    // 3299. The cast to BYTE keeps characters above 127 from being added as negative numbers. The
    // key must not be null.
    UINT nHash = 0;
    while (*key)
        nHash = (nHash << 5) + nHash + static_cast<BYTE>(*key++);
    return nHash;
}
// Has to agree with the const char* form, since a map may store its keys as CString and look them
// up as LPCTSTR. The two agree for text without embedded null characters; this one hashes past
// such a character, the other stops at it.
inline UINT HashKey(const CString& key) {
    UINT nHash = 0;
    for (char ch : key.str())
        nHash = (nHash << 5) + nHash + static_cast<BYTE>(ch);
    return nHash;
}
template <class ARG_KEY> UINT HashKey(ARG_KEY key) {
    if constexpr (std::is_pointer_v<ARG_KEY>) {
        // The low four bits are dropped because alignment makes them alike in many addresses:
        // 0x1000 and 0x1010 become 0x100 and 0x101. Pointers that still collide are told apart by
        // CompareElements.
        return static_cast<UINT>(reinterpret_cast<UINT_PTR>(key) >> 4);
    } else {
        static_assert(std::is_integral_v<ARG_KEY> || std::is_enum_v<ARG_KEY>, "HashKey needs an overload");
        auto v = static_cast<ULONGLONG>(key);
        // Folds the upper half in, so 64-bit keys that differ only there get different hashes:
        // 0x100000002 gives 2 ^ 1 = 3.
        return static_cast<UINT>(v ^ (v >> 32));
    }
}

// ---- CArray -------------------------------------------------------------------------------------

namespace kvcoll {
// A bool kept as a real bool: std::vector<bool> packs bits and hands out proxies, which
// CArray<bool, bool>'s references could not bind to.
struct BoolSlot {
    // Must stay the only member: CArray::GetData hands out the slots as a plain array of bool.
    bool value = false;
    BoolSlot() = default;
    BoolSlot(bool b) : value(b) {}
    // These conversions let the accessors of CArray return a bool& or const bool& that refers to
    // the stored value itself and not to a temporary.
    operator bool&() { return value; }
    operator const bool&() const { return value; }
};
template <class T> using ArraySlot = std::conditional_t<std::is_same_v<T, bool>, BoolSlot, T>;

// An allocator that leaves the elements a vector makes without a value default-initialized
// (plain values not cleared), so that an array read from an archive is not cleared first.
// CArray value-initializes the elements it adds itself.
template <class T> struct DefaultInitAllocator {
    using value_type = T;
    DefaultInitAllocator() = default;
    // Containers may convert the allocator to one for another type; there is no state to carry
    // over.
    template <class U> DefaultInitAllocator(const DefaultInitAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return std::allocator<T>().allocate(n); }
    void deallocate(T* p, std::size_t n) noexcept { std::allocator<T>().deallocate(p, n); }
    // Chosen when a vector makes an element without a value, as resize(n) does. Writing U without
    // parentheses leaves plain values uninitialized, while class types still run their default
    // constructor.
    template <class U> void construct(U* p) noexcept(std::is_nothrow_default_constructible_v<U>) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    // Being equal lets vectors swap or take over each other's storage, which the swap in RemoveAll
    // depends on.
    template <class U> bool operator==(const DefaultInitAllocator<U>&) const noexcept { return true; }
};
} // namespace kvcoll

// An array kept in a std::vector. A bare resize leaves plain values uncleared, so only Serialize,
// which overwrites them at once, grows the vector that way; SetSize passes an explicit Slot().
// With the default ARG_TYPE an argument may refer to an element of this very array, so the methods
// that grow the array before storing it take a copy first.
template <class TYPE, class ARG_TYPE = const TYPE&> class CArray : public CObject {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    BOOL IsEmpty() const { return m_data.empty(); }
    // Gives -1 for an empty array, so a loop that runs up to and including it does nothing.
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    // New elements are value-initialized (zero for plain types).
    void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
    void FreeExtra() { m_data.shrink_to_fit(); }
    // Swapping with an empty vector gives the memory back, which clear() would not do. Elements
    // that are pointers are dropped without deleting what they point to.
    void RemoveAll() { decltype(m_data)().swap(m_data); }

    const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Check(nIndex)]; }
    // The reference is good only until the array next reallocates, inserts before the element or
    // removes it.
    TYPE& GetAt(INT_PTR nIndex) { return m_data[Check(nIndex)]; }
    void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Check(nIndex)] = newElement; }
    const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Check(nIndex)]; }
    TYPE& ElementAt(INT_PTR nIndex) { return m_data[Check(nIndex)]; }
    const TYPE& operator[](INT_PTR nIndex) const { return m_data[Check(nIndex)]; }
    TYPE& operator[](INT_PTR nIndex) { return m_data[Check(nIndex)]; }
    // The elements lie one after another, GetSize() of them. The pointer goes stale when the array
    // reallocates and must not be read through when the array is empty.
    const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(m_data.data()); }
    TYPE* GetData() { return reinterpret_cast<TYPE*>(m_data.data()); }

    void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement);
    // Grows by the vector's own policy: m_nGrowBy has no part here. The argument may be an element
    // of this array, as push_back allows for that.
    INT_PTR Add(ARG_TYPE newElement) {
        m_data.push_back(newElement);
        return GetSize() - 1;
    }
    // Returns the index of the first appended element.
    INT_PTR Append(const CArray& src);
    void Copy(const CArray& src) {
        if (&src != this) m_data = src.m_data;
    }
    // At or beyond the end the array grows to hold the new elements at nIndex.
    void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1);
    void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray);
    void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);

    void Serialize(CArchive& ar) override;

protected:
    // The test is made on the signed index, before the cast, which would turn -1 into a huge
    // unsigned value. An empty array rejects every index.
    std::size_t Check(INT_PTR nIndex) const {
        if (nIndex < 0 || nIndex >= GetSize()) AfxThrowInvalidArgException();
        return static_cast<std::size_t>(nIndex);
    }
    void Reserve(std::size_t n) {
        if (n <= m_data.capacity()) return;
        // Grows by at least half the capacity, so that repeated small growth does not copy the
        // elements each time. From capacity 100, a request for 101 reserves 150, or 1100 with
        // m_nGrowBy at 1000. An empty array asked for 1 reserves 4.
        std::size_t step = std::max<std::size_t>(m_nGrowBy > 0 ? m_nGrowBy : 4, m_data.capacity() / 2);
        m_data.reserve(std::max(n, m_data.capacity() + step));
    }

    using Slot = kvcoll::ArraySlot<TYPE>;
    std::vector<Slot, kvcoll::DefaultInitAllocator<Slot>> m_data;
    // Smallest growth step used by Reserve; zero or less means 4.
    INT_PTR m_nGrowBy = -1;
};

// Shrinking drops elements from the end and keeps the capacity, except that size 0 frees the
// memory. Growing may move the elements, so references and GetData pointers taken earlier become
// invalid.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy) {
    if (nNewSize < 0) AfxThrowInvalidArgException();
    // The default of -1 keeps the step set by an earlier call.
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize == 0) {
        RemoveAll();
        return;
    }
    Reserve(static_cast<std::size_t>(nNewSize));
    // The explicit Slot() is what clears new plain values: without it the allocator would leave
    // them uninitialized.
    m_data.resize(static_cast<std::size_t>(nNewSize), Slot());
}

// Indexes between the old end and nIndex get value-initialized elements: with 2 elements, setting
// index 5 makes the size 6 and leaves 2 to 4 zero for plain types.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) AfxThrowInvalidArgException();
    if (nIndex >= GetSize()) {
        TYPE copy(newElement); // newElement may refer into the array
        SetSize(nIndex + 1);
        m_data[static_cast<std::size_t>(nIndex)] = std::move(copy);
        return;
    }
    m_data[static_cast<std::size_t>(nIndex)] = newElement;
}

template <class TYPE, class ARG_TYPE> INT_PTR CArray<TYPE, ARG_TYPE>::Append(const CArray& src) {
    INT_PTR nOld = GetSize();
    // A vector must not be given a range of itself to insert, so this case copies by index. The
    // old size is fixed in n before the loop, so [1, 2] becomes [1, 2, 1, 2] and the loop ends.
    if (&src == this) {
        Reserve(m_data.size() * 2);
        for (std::size_t i = 0, n = m_data.size(); i < n; ++i)
            m_data.push_back(m_data[i]);
    } else {
        Reserve(m_data.size() + src.m_data.size());
        m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return nOld;
}

// Inserting before the end shifts the later elements up by nCount.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount) {
    if (nIndex < 0 || nCount < 0) AfxThrowInvalidArgException();
    if (nCount == 0) return;
    // Taken before the array grows, because newElement may refer to an element that is about to
    // move.
    TYPE copy(newElement);
    if (nIndex >= GetSize()) {
        // Covers the gap as well as the new elements. With 2 elements, inserting 3 at index 4
        // makes the size 7: 2 and 3 are value-initialized, and the fill sets 4 to 6.
        SetSize(nIndex + nCount);
        std::fill(m_data.begin() + nIndex, m_data.end(), copy);
    } else {
        Reserve(m_data.size() + static_cast<std::size_t>(nCount));
        m_data.insert(m_data.begin() + nIndex, static_cast<std::size_t>(nCount), copy);
    }
}

// Inserts the other array's elements in their order. An empty source changes nothing, even when
// nStartIndex lies beyond the end; otherwise a gap is filled with value-initialized elements.
template <class TYPE, class ARG_TYPE>
void CArray<TYPE, ARG_TYPE>::InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (!pNewArray || nStartIndex < 0) AfxThrowInvalidArgException();
    if (pNewArray->IsEmpty()) return;
    // Working from a copy allows pNewArray to be this array, whose elements move when it grows.
    decltype(m_data) items(pNewArray->m_data);
    if (nStartIndex > GetSize()) SetSize(nStartIndex);
    Reserve(m_data.size() + items.size());
    m_data.insert(m_data.begin() + nStartIndex, items.begin(), items.end());
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::RemoveAt(INT_PTR nIndex, INT_PTR nCount) {
    // Written as a subtraction so that nIndex + nCount cannot overflow. With 5 elements, removing
    // 3 at index 3 fails as 3 > 2. An index beyond the end makes the right side negative, so even
    // a count of 0 is rejected there, while index 5 with count 0 is accepted.
    if (nIndex < 0 || nCount < 0 || nCount > GetSize() - nIndex) AfxThrowInvalidArgException();
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
}

template <class TYPE, class ARG_TYPE> void CArray<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
    if (kvcoll::IsStoring(ar)) {
        kvcoll::WriteCount(ar, m_data.size());
        SerializeElements(ar, GetData(), GetSize());
        return;
    }
    bool bKnown;
    const DWORD_PTR n = kvcoll::ReadCount(ar, kvcoll::MinStoredBytes<TYPE>(), bKnown);
    // Comes after ReadCount, so a count that is rejected leaves the old contents untouched.
    RemoveAll();
    // Plain values are read over elements that were never cleared; elements not read whole
    // are dropped when reading fails.
    if (bKnown && std::is_trivially_copyable_v<TYPE>) {
        // The file holds every byte of these elements.
        m_data.resize(static_cast<std::size_t>(n));
        try {
            SerializeElements(ar, GetData(), GetSize());
        } catch (...) {
            // Nothing is kept from a failed read here, as the elements not reached hold no defined
            // value.
            RemoveAll();
            throw;
        }
        return;
    }
    // Grow with the data actually read, so a damaged count costs no more than the data.
    while (m_data.size() < n) {
        std::size_t nOld = m_data.size();
        // The first step is up to 4096 elements and later ones up to the number already read. A
        // count of 10000 is read as 4096, 4096 and 1808.
        std::size_t nStep = std::min<std::size_t>(n - nOld, std::max<std::size_t>(nOld, 4096));
        m_data.resize(nOld + nStep);
        try {
            SerializeElements(ar, GetData() + nOld, static_cast<INT_PTR>(nStep));
        } catch (...) {
            // Drops the whole step that failed; the steps read before it stay in the array when
            // the exception leaves.
            m_data.resize(nOld);
            throw;
        }
    }
}

// ---- CList --------------------------------------------------------------------------------------

template <class TYPE, class ARG_TYPE = const TYPE&> class CList : public CObject {
protected:
    // One element with its links; pNext is null at the tail and pPrev at the head. Nodes never
    // move, so a POSITION or a reference to an element holds until that element is removed.
    struct CNode {
        CNode* pNext;
        CNode* pPrev;
        TYPE data;
    };

public:
    explicit CList(INT_PTR nBlockSize = 10) {}
    ~CList() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    TYPE& GetHead() { return NonEmpty(m_pNodeHead)->data; }
    const TYPE& GetHead() const { return NonEmpty(m_pNodeHead)->data; }
    TYPE& GetTail() { return NonEmpty(m_pNodeTail)->data; }
    const TYPE& GetTail() const { return NonEmpty(m_pNodeTail)->data; }
    TYPE RemoveHead();
    TYPE RemoveTail();
    // On an empty list the head position is null, which InsertBefore takes as the head.
    POSITION AddHead(ARG_TYPE newElement) { return InsertBefore(GetHeadPosition(), newElement); }
    POSITION AddTail(ARG_TYPE newElement) { return InsertAfter(GetTailPosition(), newElement); }
    void AddHead(CList* pNewList);
    void AddTail(CList* pNewList);
    void RemoveAll();

    POSITION GetHeadPosition() const { return Pos(m_pNodeHead); }
    POSITION GetTailPosition() const { return Pos(m_pNodeTail); }
    // Moves the position on before returning, so the caller may remove the returned element
    // through a saved copy of the old position and go on. After the last element the position
    // becomes null, which ends the usual loop; calling again with null throws.
    TYPE& GetNext(POSITION& rPosition) {
        CNode* p = Node(rPosition);
        rPosition = Pos(p->pNext);
        return p->data;
    }
    const TYPE& GetNext(POSITION& rPosition) const {
        CNode* p = Node(rPosition);
        rPosition = Pos(p->pNext);
        return p->data;
    }
    TYPE& GetPrev(POSITION& rPosition) {
        CNode* p = Node(rPosition);
        rPosition = Pos(p->pPrev);
        return p->data;
    }
    const TYPE& GetPrev(POSITION& rPosition) const {
        CNode* p = Node(rPosition);
        rPosition = Pos(p->pPrev);
        return p->data;
    }
    TYPE& GetAt(POSITION position) { return Node(position)->data; }
    const TYPE& GetAt(POSITION position) const { return Node(position)->data; }
    void SetAt(POSITION pos, ARG_TYPE newElement) { Node(pos)->data = newElement; }
    void RemoveAt(POSITION position);
    // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
    POSITION InsertBefore(POSITION position, ARG_TYPE newElement);
    POSITION InsertAfter(POSITION position, ARG_TYPE newElement);

    POSITION Find(ARG_TYPE searchValue, POSITION startAfter = nullptr) const;
    POSITION FindIndex(INT_PTR nIndex) const;

    void Serialize(CArchive& ar) override;

protected:
    // A POSITION is simply the node's address.
    static POSITION Pos(CNode* p) { return reinterpret_cast<POSITION>(p); }
    // Only null and the start marker can be recognized as bad. Otherwise the caller must pass the
    // position of an element that is still in this list.
    static CNode* Node(POSITION pos) {
        if (!pos || pos == BEFORE_START_POSITION) AfxThrowInvalidArgException();
        return reinterpret_cast<CNode*>(pos);
    }
    // Serves the head and tail accessors, whose node pointer is null exactly when the list is
    // empty.
    static CNode* NonEmpty(CNode* p) {
        if (!p) AfxThrowInvalidArgException();
        return p;
    }

    CNode* m_pNodeHead = nullptr;
    CNode* m_pNodeTail = nullptr;
    INT_PTR m_nCount = 0;
};

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveHead() {
    CNode* p = NonEmpty(m_pNodeHead);
    // The value is moved out first because RemoveAt deletes the node that holds it.
    TYPE value(std::move(p->data));
    RemoveAt(Pos(p));
    return value;
}

template <class TYPE, class ARG_TYPE> TYPE CList<TYPE, ARG_TYPE>::RemoveTail() {
    CNode* p = NonEmpty(m_pNodeTail);
    TYPE value(std::move(p->data));
    RemoveAt(Pos(p));
    return value;
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddHead(CList* pNewList) {
    if (!pNewList) AfxThrowInvalidArgException();
    // Walk backwards so the other list keeps its order at the head; a list added to itself
    // adds each element once.
    INT_PTR n = pNewList->m_nCount;
    // Each element goes in front of those added before: adding [1, 2] to [3] puts in 2 and then 1,
    // giving [1, 2, 3]. The other list is not changed.
    CNode* p = pNewList->m_pNodeTail;
    for (; n > 0; --n, p = p->pPrev)
        AddHead(p->data);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::AddTail(CList* pNewList) {
    if (!pNewList) AfxThrowInvalidArgException();
    // The count is taken before anything is added. For a list added to itself, the walk would
    // otherwise run on into its own new nodes without end.
    INT_PTR n = pNewList->m_nCount;
    CNode* p = pNewList->m_pNodeHead;
    for (; n > 0; --n, p = p->pNext)
        AddTail(p->data);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAll() {
    CNode* p = m_pNodeHead;
    // The nodes are unhooked first, so the list already reads as empty while element destructors
    // run.
    m_pNodeHead = m_pNodeTail = nullptr;
    m_nCount = 0;
    while (p) {
        CNode* next = p->pNext;
        delete p;
        p = next;
    }
}

// Each neighbour's link is redirected past the node; where there is no neighbour, the head or tail
// pointer is changed instead. Removing the only element therefore leaves both null. Other
// positions stay valid.
template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::RemoveAt(POSITION position) {
    CNode* p = Node(position);
    (p->pPrev ? p->pPrev->pNext : m_pNodeHead) = p->pNext;
    (p->pNext ? p->pNext->pPrev : m_pNodeTail) = p->pPrev;
    --m_nCount;
    delete p;
}

template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertBefore(POSITION position, ARG_TYPE newElement) {
    // This is null only when the list is empty, and then m_pNodeTail is null too, so the new node
    // gets no neighbours and becomes both head and tail.
    CNode* before = position ? Node(position) : m_pNodeHead;
    // The node is complete before any link changes: if the allocation or the copy throws, the list
    // is as it was. newElement may refer to an element of this list.
    CNode* p = new CNode{before, before ? before->pPrev : m_pNodeTail, TYPE(newElement)};
    (p->pPrev ? p->pPrev->pNext : m_pNodeHead) = p;
    (before ? before->pPrev : m_pNodeTail) = p;
    ++m_nCount;
    return Pos(p);
}

// Mirror image of InsertBefore: links the new node between the given one and its successor, or
// makes it the tail when there is no successor.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::InsertAfter(POSITION position, ARG_TYPE newElement) {
    CNode* after = position ? Node(position) : m_pNodeTail;
    CNode* p = new CNode{after ? after->pNext : m_pNodeHead, after, TYPE(newElement)};
    (p->pNext ? p->pNext->pPrev : m_pNodeTail) = p;
    (after ? after->pNext : m_pNodeHead) = p;
    ++m_nCount;
    return Pos(p);
}

// Searches towards the tail, beginning after startAfter. Passing back the last result therefore
// finds the next match and not the same one again.
template <class TYPE, class ARG_TYPE>
POSITION CList<TYPE, ARG_TYPE>::Find(ARG_TYPE searchValue, POSITION startAfter) const {
    CNode* p = startAfter ? Node(startAfter)->pNext : m_pNodeHead;
    for (; p; p = p->pNext)
        if (CompareElements(&p->data, &searchValue)) return Pos(p);
    return nullptr;
}

// Walks from the head, so the cost grows with nIndex. Unlike the accessors, it answers an index
// out of range with null and does not throw.
template <class TYPE, class ARG_TYPE> POSITION CList<TYPE, ARG_TYPE>::FindIndex(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= m_nCount) return nullptr;
    CNode* p = m_pNodeHead;
    while (nIndex--)
        p = p->pNext;
    return Pos(p);
}

template <class TYPE, class ARG_TYPE> void CList<TYPE, ARG_TYPE>::Serialize(CArchive& ar) {
    if (kvcoll::IsStoring(ar)) {
        kvcoll::WriteCount(ar, static_cast<DWORD_PTR>(m_nCount));
        for (CNode* p = m_pNodeHead; p; p = p->pNext)
            SerializeElements(ar, &p->data, 1);
        return;
    }
    bool bKnown;
    DWORD_PTR n = kvcoll::ReadCount(ar, kvcoll::MinStoredBytes<TYPE>(), bKnown);
    // Elements are added behind those the list already holds. Each is read completely before it is
    // added, so a failing read keeps the earlier ones and adds no partial element.
    for (; n > 0; --n) {
        TYPE newData{};
        SerializeElements(ar, &newData, 1);
        AddTail(newData);
    }
}

// ---- CMap ---------------------------------------------------------------------------------------

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE> class CMap : public CObject {
public:
    // The key is const because it decides which bucket the entry hangs in; changing it in place
    // would make the entry impossible to find.
    struct CPair {
        const KEY key;
        VALUE value;
    };

protected:
    // An entry in the singly linked chain of its bucket. The full hash is kept so that Rehash need
    // not compute it again and Find can pass over most other keys without comparing them.
    struct CAssoc : CPair {
        CAssoc* pNext;
        UINT nHashValue;
    };

public:
    explicit CMap(INT_PTR nBlockSize = 10) {}
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const { return m_nCount; }
    INT_PTR GetSize() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }

    // When the key is missing, rValue keeps the value it had.
    BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
        const CAssoc* p = Find(key);
        if (!p) return FALSE;
        rValue = p->value;
        return TRUE;
    }
    const CPair* PLookup(ARG_KEY key) const { return Find(key); }
    // Never adds an entry, unlike operator[]; the result is null for a missing key. The pair stays
    // at its address until it is removed, even when the table grows.
    CPair* PLookup(ARG_KEY key) { return Find(key); }
    // The value for key, added default-initialized when missing.
    VALUE& operator[](ARG_KEY key);
    // Adds the key or replaces the value of an existing one, so a key occurs at most once.
    void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
    BOOL RemoveKey(ARG_KEY key);
    void RemoveAll();

    // Order of iteration is unspecified. The entry just returned may be removed while iterating.
    POSITION GetStartPosition() const;
    void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const;

    UINT GetHashTableSize() const { return static_cast<UINT>(m_table.size()); }
    void InitHashTable(UINT hashSize, BOOL bAllocNow = TRUE) {
        // The size can change only while the map is empty, when there are no chains to lose or
        // redistribute. A size of 0 is ignored, as the bucket index is taken modulo the table
        // size.
        if (m_nCount == 0 && hashSize > 0) m_nInitialSize = hashSize;
        if (bAllocNow && m_nCount == 0) m_table.assign(m_nInitialSize, nullptr);
    }

    void Serialize(CArchive& ar) override;

protected:
    CAssoc* Find(ARG_KEY key) const {
        // The table is not allocated until the first insertion or InitHashTable, and a modulo by
        // its size of 0 must not happen.
        if (m_table.empty()) return nullptr;
        UINT h = HashKey(key);
        for (CAssoc* p = m_table[h % m_table.size()]; p; p = p->pNext)
            if (p->nHashValue == h && CompareElements(&p->key, &key)) return p;
        return nullptr;
    }
    // Spreads the entries over nSize buckets, which must not be 0. Only links change, so entries
    // keep their addresses. The new table is allocated before the first link is touched, so
    // running out of memory leaves the map intact.
    void Rehash(std::size_t nSize) {
        std::vector<CAssoc*> table(nSize, nullptr);
        for (CAssoc* head : m_table) {
            while (head) {
                // Saved first, because the entry's pNext is about to point into its new chain.
                CAssoc* next = head->pNext;
                CAssoc*& slot = table[head->nHashValue % nSize];
                head->pNext = slot;
                slot = head;
                head = next;
            }
        }
        m_table.swap(table);
    }

    // One chain head for each bucket, null when the bucket is empty. An entry always hangs in
    // bucket nHashValue % m_table.size(), which the lookups, RemoveKey and GetNextAssoc all depend
    // on.
    std::vector<CAssoc*> m_table;
    INT_PTR m_nCount = 0;
    // Bucket count used when the table is next allocated, including after RemoveAll has dropped a
    // larger one.
    UINT m_nInitialSize = 17;
};

// Merely reading a missing key through this operator adds it; use Lookup or PLookup to test for
// one. The table grows when it holds two entries for each bucket on average: with 17 buckets, the
// insertion that finds 34 entries first enlarges it to 35.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
VALUE& CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::operator[](ARG_KEY key) {
    if (CAssoc* p = Find(key)) return p->value;
    if (m_table.empty())
        m_table.assign(m_nInitialSize, nullptr);
    else if (static_cast<std::size_t>(m_nCount) >= m_table.size() * 2)
        Rehash(m_table.size() * 2 + 1);
    UINT h = HashKey(key);
    // Taken only after the table has its final size, since Rehash replaces the vector this refers
    // into.
    CAssoc*& slot = m_table[h % m_table.size()];
    // The new entry goes to the front of its chain. VALUE{} makes plain values zero and pointers
    // null. If this throws, no entry has been added.
    CAssoc* p = new CAssoc{{KEY(key), VALUE{}}, slot, h};
    slot = p;
    ++m_nCount;
    return p->value;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
BOOL CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveKey(ARG_KEY key) {
    if (m_table.empty()) return FALSE;
    UINT h = HashKey(key);
    // pp points to the link that leads to the current entry, either the bucket's head or the
    // previous entry's pNext, so unlinking needs no special case for the first one.
    for (CAssoc** pp = &m_table[h % m_table.size()]; *pp; pp = &(*pp)->pNext) {
        CAssoc* p = *pp;
        if (p->nHashValue == h && CompareElements(&p->key, &key)) {
            *pp = p->pNext;
            delete p;
            --m_nCount;
            return TRUE;
        }
    }
    return FALSE;
}

// Also gives up the buckets, so GetHashTableSize returns 0 until the table is allocated again.
// Values that are pointers are not deleted.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::RemoveAll() {
    for (CAssoc*& head : m_table) {
        while (head) {
            CAssoc* next = head->pNext;
            delete head;
            head = next;
        }
    }
    m_table.clear();
    m_nCount = 0;
}

// The first entry of the first bucket in use, or null for an empty map, so that a loop over the
// positions does not start.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
POSITION CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetStartPosition() const {
    for (CAssoc* head : m_table)
        if (head) return reinterpret_cast<POSITION>(head);
    return nullptr;
}

// Copies out the entry at the position and moves on, first along the chain and then to the next
// bucket in use; the position becomes null after the last entry. The next entry is found before
// returning, which is why the current one may then be removed. Adding entries while iterating can
// rearrange the table, so that some are met twice or missed.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::GetNextAssoc(POSITION& rNextPosition, KEY& rKey,
                                                        VALUE& rValue) const {
    if (!rNextPosition || rNextPosition == BEFORE_START_POSITION) AfxThrowInvalidArgException();
    const CAssoc* p = reinterpret_cast<const CAssoc*>(rNextPosition);
    rKey = p->key;
    rValue = p->value;
    const CAssoc* next = p->pNext;
    // The entry's own bucket is worked out from its stored hash. With hash 20 and 17 buckets it is
    // 3, so the search goes on from bucket 4.
    for (std::size_t b = p->nHashValue % m_table.size() + 1; !next && b < m_table.size(); ++b)
        next = m_table[b];
    rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(next));
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
void CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>::Serialize(CArchive& ar) {
    if (kvcoll::IsStoring(ar)) {
        kvcoll::WriteCount(ar, static_cast<DWORD_PTR>(m_nCount));
        for (CAssoc* head : m_table) {
            for (CAssoc* p = head; p; p = p->pNext) {
                // SerializeElements takes a non-const pointer for both directions; when storing,
                // it only reads the key.
                SerializeElements(ar, const_cast<KEY*>(&p->key), 1);
                SerializeElements(ar, &p->value, 1);
            }
        }
        return;
    }
    bool bKnown;
    DWORD_PTR n =
        kvcoll::ReadCount(ar, kvcoll::MinStoredBytes<KEY>() + kvcoll::MinStoredBytes<VALUE>(), bKnown);
    // The map is not emptied first: entries read are merged into it, and a key already present
    // gets the value from the archive. The entry is added only after both its key and its value
    // were read.
    for (; n > 0; --n) {
        KEY newKey{};
        VALUE newValue{};
        SerializeElements(ar, &newKey, 1);
        SerializeElements(ar, &newValue, 1);
        (*this)[newKey] = newValue;
    }
}

// ---- typed pointer wrappers ---------------------------------------------------------------------

template <class BASE_CLASS, class TYPE> class CTypedPtrArray : public BASE_CLASS {
public:
    // Only casts are added here; storage and checks are those of BASE_CLASS. The cast is not
    // checked at run time, so each stored pointer must really be of type TYPE.
    TYPE GetAt(INT_PTR nIndex) const { return static_cast<TYPE>(BASE_CLASS::GetAt(nIndex)); }
    // Gives access to the stored pointer itself under another type, so unlike the static_cast in
    // GetAt it cannot adjust an address. The two agree only when the stored base pointer and the
    // TYPE pointer have the same address.
    TYPE& ElementAt(INT_PTR nIndex) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(nIndex)); }
    void SetAt(INT_PTR nIndex, TYPE ptr) { BASE_CLASS::SetAt(nIndex, ptr); }
    void SetAtGrow(INT_PTR nIndex, TYPE newElement) { BASE_CLASS::SetAtGrow(nIndex, newElement); }
    INT_PTR Add(TYPE newElement) { return BASE_CLASS::Add(newElement); }
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR nIndex, TYPE newElement, INT_PTR nCount = 1) {
        BASE_CLASS::InsertAt(nIndex, newElement, nCount);
    }
    void InsertAt(INT_PTR nStartIndex, CTypedPtrArray* pNewArray) {
        BASE_CLASS::InsertAt(nStartIndex, pNewArray);
    }
    TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
    const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }
    TYPE operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
    // Chosen for a non-const array, which allows assigning to an element; a const one returns the
    // pointer by value.
    TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
};

template <class BASE_CLASS, class TYPE> class CTypedPtrList : public BASE_CLASS {
public:
    explicit CTypedPtrList(INT_PTR nBlockSize = 10) : BASE_CLASS(nBlockSize) {}
    // The non-const accessors return the stored pointer by reference so that it can be replaced,
    // under the same address condition as CTypedPtrArray::ElementAt.
    TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
    TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
    TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
    TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
    // Returns the pointer and removes only its node; the object is left to the caller.
    TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
    TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
    POSITION AddHead(TYPE newElement) { return BASE_CLASS::AddHead(newElement); }
    POSITION AddTail(TYPE newElement) { return BASE_CLASS::AddTail(newElement); }
    void AddHead(CTypedPtrList* pNewList) { BASE_CLASS::AddHead(pNewList); }
    void AddTail(CTypedPtrList* pNewList) { BASE_CLASS::AddTail(pNewList); }
    TYPE& GetNext(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(rPosition)); }
    TYPE GetNext(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetNext(rPosition)); }
    TYPE& GetPrev(POSITION& rPosition) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE GetPrev(POSITION& rPosition) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(rPosition)); }
    TYPE& GetAt(POSITION position) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(position)); }
    TYPE GetAt(POSITION position) const { return static_cast<TYPE>(BASE_CLASS::GetAt(position)); }
    void SetAt(POSITION pos, TYPE newElement) { BASE_CLASS::SetAt(pos, newElement); }
    POSITION InsertBefore(POSITION position, TYPE newElement) {
        return BASE_CLASS::InsertBefore(position, newElement);
    }
    POSITION InsertAfter(POSITION position, TYPE newElement) {
        return BASE_CLASS::InsertAfter(position, newElement);
    }
};

// ---- the named collections ----------------------------------------------------------------------

class CObArray : public CArray<CObject*, CObject*> {
    DECLARE_SERIAL(CObArray)
public:
    // Objects with their class tags; the array does not own them.
    void Serialize(CArchive& ar) override;
};

class CPtrArray : public CArray<void*, void*> {
    DECLARE_DYNAMIC(CPtrArray)
public:
    void Serialize(CArchive&) override {} // pointers are not archived
};

// Archived by the template as a count followed by the raw values; the word and byte arrays below
// work the same way.
class CDWordArray : public CArray<DWORD, DWORD> {
    DECLARE_SERIAL(CDWordArray)
};

class CWordArray : public CArray<WORD, WORD> {
    DECLARE_SERIAL(CWordArray)
};

class CByteArray : public CArray<BYTE, BYTE> {
    DECLARE_SERIAL(CByteArray)
};

class CUIntArray : public CArray<UINT, UINT> {
    DECLARE_DYNAMIC(CUIntArray)
public:
    void Serialize(CArchive&) override {} // not archived by the class library
};

class CStringArray : public CArray<CString, const CString&> {
    DECLARE_SERIAL(CStringArray)
};

class CObList : public CList<CObject*, CObject*> {
    DECLARE_SERIAL(CObList)
public:
    explicit CObList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
    // Replaces the template's form, which would treat the pointers as plain values and write their
    // addresses.
    void Serialize(CArchive& ar) override;
};

class CPtrList : public CList<void*, void*> {
    DECLARE_DYNAMIC(CPtrList)
public:
    explicit CPtrList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
    // Writes nothing, not even a count, and on reading leaves the list as it is.
    void Serialize(CArchive&) override {}
};

class CStringList : public CList<CString, const CString&> {
    DECLARE_SERIAL(CStringList)
public:
    explicit CStringList(INT_PTR nBlockSize = 10) : CList(nBlockSize) {}
};

// Keys are stored as CString but passed as LPCTSTR, so a lookup hashes and compares the caller's
// text without building a CString for the hash.
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
    DECLARE_SERIAL(CMapStringToString)
public:
    explicit CMapStringToString(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
};

class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
    DECLARE_DYNAMIC(CMapStringToPtr)
public:
    explicit CMapStringToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive&) override {}
};

// Holds the object pointers without owning them: replacing or removing an entry does not delete
// its object.
class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
    DECLARE_SERIAL(CMapStringToOb)
public:
    explicit CMapStringToOb(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive& ar) override;
};

// Keys are compared as addresses, never by what they point to.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
    DECLARE_DYNAMIC(CMapPtrToPtr)
public:
    explicit CMapPtrToPtr(INT_PTR nBlockSize = 10) : CMap(nBlockSize) {}
    void Serialize(CArchive&) override {}
};
