// Memory for the large arrays a reader fills at once, such as the index of a whole file's tokens.
// Each page of fresh memory costs a fault and its clearing when it is first written: in 2 MB
// pages, where the system gives them, one fault per 2 MB instead of 512. Whether the heap's
// pages are fresh depends on what it gave back to the system before (when a large block at its
// top is freed it gives the pages back), so a reading repeated in one process would cost what the
// heap's history made it; in large pages that cost stays small either way. Pages never written
// get no memory; one written byte gets its whole 2 MB page.
#pragma once

#include <cstddef>
#include <new>
#include <type_traits>

// Asks for 2 MB pages for the whole 2 MB pages within the nBytes at p (a heap block about to be
// written, for one); the bytes and the pages already written keep what they have. Does nothing
// where the system has no such pages.
void AdviseLargePages(void* p, std::size_t nBytes);

// nBytes of memory from the heap, not cleared. From 4 MB on, the memory starts on a 2 MB boundary
// (the block is up to 2 MB longer) and asks for 2 MB pages: pages the heap gives anew come in
// large pages, pages it had kept are taken as they are. Throws std::bad_alloc when there is no
// memory.
class CLargeBlock {
public:
    CLargeBlock() = default;
    explicit CLargeBlock(std::size_t nBytes);
    ~CLargeBlock() { ::operator delete(m_pBlock); }
    CLargeBlock(CLargeBlock&& other) noexcept : m_pBlock(other.m_pBlock), m_p(other.m_p) {
        other.m_pBlock = other.m_p = nullptr;
    }
    CLargeBlock& operator=(CLargeBlock&& other) noexcept;
    CLargeBlock(const CLargeBlock&) = delete;
    CLargeBlock& operator=(const CLargeBlock&) = delete;

    void* Data() const { return m_p; }

private:
    void* m_pBlock = nullptr;  // the heap block
    void* m_p = nullptr;       // the memory within it
};

// An array of nCount T (trivial: not constructed, not destroyed) in a CLargeBlock.
template <class T>
class CLargeArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

public:
    CLargeArray() = default;
    explicit CLargeArray(std::size_t nCount) : m_block(Bytes(nCount)) {}

    T* get() const { return static_cast<T*>(m_block.Data()); }
    T& operator[](std::size_t i) const { return get()[i]; }

private:
    static std::size_t Bytes(std::size_t nCount);
    CLargeBlock m_block;
};

template <class T>
std::size_t CLargeArray<T>::Bytes(std::size_t nCount) {
    if (nCount > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    return nCount * sizeof(T);
}
