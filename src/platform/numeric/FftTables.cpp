// The twiddle tables of the FFT kernels (FftKernels.h), made here, outside the files that are
// compiled for wider instruction sets.
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "platform/numeric/FftKernels.h"

namespace kv_fft {

namespace {

// Holds the tables for one scalar type. A table is never changed or freed once published, so
// callers may keep the pointer and read it without a lock.
template <class T> class TwiddleCache {
public:
    const T* Get(int radix, unsigned level, int nLanes) {
        const int lanes = nLanes == 1 ? 0 : nLanes == 2 ? 1 : nLanes == 4 ? 2 : nLanes == 8 ? 3 : -1;
        const int kind = radix == 2 ? 0 : radix == 4 ? 1 : radix == 8 ? 2 : -1;
        if (lanes < 0 || kind < 0 || level >= kMaxLevels)
            throw std::invalid_argument("FFT twiddles: no such table");
        std::atomic<const T*>& slot = m_tables[kind][lanes][level];
        // The acquire load pairs with the release store in Build: a thread that sees the pointer
        // also sees the finished table.
        const T* p = slot.load(std::memory_order_acquire);
        return p ? p : Build(radix, level, nLanes, slot);
    }

private:
    static constexpr unsigned kMaxLevels = 64;

    const T* Build(int radix, unsigned level, int nLanes, std::atomic<const T*>& slot) {
        std::lock_guard lock(m_mutex);
        // Another thread may have built the table while this one waited for the mutex.
        if (const T* p = slot.load(std::memory_order_acquire)) return p;
        const std::size_t h = std::size_t{1} << level;
        const std::size_t nFactors = static_cast<std::size_t>(radix - 1);
        const std::size_t e = 2 * static_cast<std::size_t>(nLanes); // scalars per vector
        // Rounded up, so h = 1 with 4 lanes still gets one whole group; its unused lanes stay zero
        // because make_unique clears the array.
        const std::size_t nGroups = (h + nLanes - 1) / nLanes;
        auto table = std::make_unique<T[]>(2 * e * nFactors * nGroups);
        for (std::size_t k = 0; k < h; ++k)
            for (std::size_t r = 1; r <= nFactors; ++r) {
                // Each angle comes straight from r * k in double, so no error builds up along the
                // table. For radix 4, level 2 and 4 lanes, k = 1 and r = 2 give 2 pi * 2 / 16 = pi
                // / 4; the factor starts at table[16], with 0.7071 in [18] and [19], then +0.7071
                // in [26] and -0.7071 in [27].
                const double angle =
                    2 * std::numbers::pi * static_cast<double>(r * k) / static_cast<double>(radix * h);
                const T re = static_cast<T>(std::cos(angle));
                const T im = static_cast<T>(-std::sin(angle));
                T* factor = &table[2 * e * (nFactors * (k / nLanes) + (r - 1))];
                const std::size_t lane = k % nLanes;
                factor[2 * lane] = re;
                factor[2 * lane + 1] = re;
                // With this sign pair a complex product is x * re plus x with its parts swapped *
                // (-im, +im).
                factor[e + 2 * lane] = -im;
                factor[e + 2 * lane + 1] = im;
            }
        const T* p = table.get();
        // Ownership is stored before the pointer is published, so if push_back throws, the slot
        // stays empty. Growth of the vector moves only the owners, not the arrays.
        m_owned.push_back(std::move(table));
        slot.store(p, std::memory_order_release);
        return p;
    }

    std::mutex m_mutex;
    // Indexed by radix kind, lane kind and level; null means not built yet.
    std::atomic<const T*> m_tables[3][4][kMaxLevels] = {};
    std::vector<std::unique_ptr<T[]>> m_owned;
};

// One cache per scalar type, constructed on first use.
template <class T> TwiddleCache<T>& Cache() {
    static TwiddleCache<T> cache;
    return cache;
}

} // namespace

template <class T> const T* StageTwiddles(int radix, unsigned level, int nLanes) {
    return Cache<T>().Get(radix, level, nLanes);
}
template const float* StageTwiddles<float>(int, unsigned, int);
template const double* StageTwiddles<double>(int, unsigned, int);

} // namespace kv_fft
