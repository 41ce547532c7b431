#include "platform/base/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t{1} << 21;
// Smaller blocks are not aligned: the large pages they could have would be few.
constexpr std::size_t kAlignFrom = 2 * kLargePage;

std::uintptr_t RoundUp(std::uintptr_t n) { return (n + kLargePage - 1) & ~(kLargePage - 1); }
std::uintptr_t RoundDown(std::uintptr_t n) { return n & ~(kLargePage - 1); }

}  // namespace

void AdviseLargePages(void* p, std::size_t nBytes) {
#ifdef MADV_HUGEPAGE
    const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t from = RoundUp(begin), to = RoundDown(begin + nBytes);
    // A refusal (no such pages, or none configured) leaves the pages as they are.
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
#else
    (void)p;
    (void)nBytes;
#endif
}

CLargeBlock::CLargeBlock(std::size_t nBytes) {
    if (nBytes < kAlignFrom) {
        m_pBlock = m_p = ::operator new(nBytes);
        return;
    }
    if (nBytes + kLargePage < nBytes) throw std::bad_alloc();
    m_pBlock = ::operator new(nBytes + kLargePage);
    m_p = reinterpret_cast<void*>(RoundUp(reinterpret_cast<std::uintptr_t>(m_pBlock)));
    AdviseLargePages(m_p, nBytes);
}

CLargeBlock& CLargeBlock::operator=(CLargeBlock&& other) noexcept {
    if (this != &other) {
        ::operator delete(m_pBlock);
        m_pBlock = other.m_pBlock;
        m_p = other.m_p;
        other.m_pBlock = other.m_p = nullptr;
    }
    return *this;
}
