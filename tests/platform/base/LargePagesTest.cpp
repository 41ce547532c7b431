#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

#include "platform/base/LargePages.h"

namespace {

constexpr std::size_t kMB = std::size_t{1} << 20;

// Every element written and read back, for small blocks and for the aligned large ones (which
// start on a large page's boundary); a moved array keeps its memory and leaves none behind.
TEST(LargePagesTest, ArraysHoldWhatIsWritten) {
    struct Case {
        const char* what;
        std::size_t nCount;
    };
    const Case cases[] = {
        {"empty", 0},
        {"a few", 3},
        {"just below the aligned ones", 4 * kMB / 4 - 1},
        {"a whole number of large pages", 4 * kMB / 4},
        {"a part of a large page at the end", 6 * kMB / 4 + 5},
    };
    for (const Case& c : cases) {
        CLargeArray<std::uint32_t> a(c.nCount);
        if (c.nCount) {
            ASSERT_NE(a.get(), nullptr) << c.what;
        }
        for (std::size_t i = 0; i < c.nCount; i++) a[i] = static_cast<std::uint32_t>(i * 2654435761u);
        CLargeArray<std::uint32_t> b;
        b = std::move(a);
        EXPECT_EQ(a.get(), nullptr) << c.what;
        std::size_t nWrong = 0;
        for (std::size_t i = 0; i < c.nCount; i++) nWrong += b[i] != static_cast<std::uint32_t>(i * 2654435761u);
        EXPECT_EQ(nWrong, 0u) << c.what;
        if (c.nCount * sizeof(std::uint32_t) >= 4 * kMB) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.get()) % (2 * kMB), 0u) << c.what << ": not on a large page's boundary";
        }
    }
}

// Asking for large pages changes no byte of a block already written, nor of one written after,
// whatever the range's alignment and length.
TEST(LargePagesTest, AdviceKeepsTheBytes) {
    std::vector<std::uint32_t> block(9 * kMB / 4 + 7);
    std::iota(block.begin(), block.end(), 1u);
    AdviseLargePages(block.data() + 1, (block.size() - 1) * sizeof(std::uint32_t));
    AdviseLargePages(block.data() + 3, 100);
    std::size_t nWrong = 0;
    for (std::size_t i = 0; i < block.size(); i++) nWrong += block[i] != i + 1;
    EXPECT_EQ(nWrong, 0u);

    std::vector<char> fresh;
    fresh.reserve(7 * kMB);
    AdviseLargePages(fresh.data(), fresh.capacity());
    fresh.assign(7 * kMB, 'x');
    EXPECT_EQ(std::count(fresh.begin(), fresh.end(), 'x'), static_cast<long>(7 * kMB));
}

}  // namespace
