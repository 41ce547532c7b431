// Iterative decimation in time: a bit-reversal permutation, then butterfly stages of growing
// span, two stages at a time (radix 4) on short vectors of complex values. Sub-transforms
// that fit in the cache are finished one after another, so that a large transform passes over
// the whole array only for its last stages.
#include "platform/numeric/Fft.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace {

// A 16-byte vector of interleaved complex values (two floats or one double), loaded and stored
// without alignment requirements.
template <class T>
struct Lanes;
template <>
struct Lanes<float> {
    typedef float V __attribute__((vector_size(16)));
    static constexpr std::size_t P = 2;  // complex values per vector
    static V Swap(V v) { return __builtin_shufflevector(v, v, 1, 0, 3, 2); }
};
template <>
struct Lanes<double> {
    typedef double V __attribute__((vector_size(16)));
    static constexpr std::size_t P = 1;
    static V Swap(V v) { return __builtin_shufflevector(v, v, 1, 0); }
};

template <class T>
using Vec = typename Lanes<T>::V;

template <class T>
inline Vec<T> Load(const T* p) {
    Vec<T> v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void Store(T* p, Vec<T> v) {
    std::memcpy(p, &v, sizeof v);
}

// Twiddles of the stage with half-span h = 2^level, kernel exp(-i pi k / h), k = 0 .. h-1.
// Laid out per vector of P values as the real parts, each twice, then the imaginary parts as
// (-im, +im), so that a complex product is b * re + swap(b) * im. Levels 0 and 1 need none.
// Each level is computed once, in double precision, and kept for the process.
template <class T>
class TwiddleTables {
public:
    static const T* Get(unsigned level) {
        static TwiddleTables instance;
        const T* p = instance.m_levels[level].load(std::memory_order_acquire);
        return p ? p : instance.Build(level);
    }

private:
    static constexpr unsigned kMaxLevels = 64;
    static constexpr std::size_t P = Lanes<T>::P;

    const T* Build(unsigned level) {
        std::lock_guard lock(m_mutex);
        if (const T* p = m_levels[level].load(std::memory_order_acquire))
            return p;
        const std::size_t h = std::size_t{1} << level;
        auto table = std::make_unique<T[]>(4 * h);
        for (std::size_t k = 0; k < h; ++k) {
            const double angle = std::numbers::pi * static_cast<double>(k) / static_cast<double>(h);
            const T re = static_cast<T>(std::cos(angle));
            const T im = static_cast<T>(-std::sin(angle));
            T* group = &table[4 * P * (k / P)];
            const std::size_t lane = k % P;
            group[2 * lane] = re;
            group[2 * lane + 1] = re;
            group[2 * P + 2 * lane] = -im;
            group[2 * P + 2 * lane + 1] = im;
        }
        const T* p = table.get();
        m_owned[level] = std::move(table);
        m_levels[level].store(p, std::memory_order_release);
        return p;
    }

    std::mutex m_mutex;
    std::atomic<const T*> m_levels[kMaxLevels] = {};
    std::unique_ptr<T[]> m_owned[kMaxLevels];
};

// b times twiddle group g of table w (Neg: kernel exp(-i ..), else its conjugate).
template <class T, bool Neg>
inline Vec<T> Twiddle(Vec<T> b, const T* w, std::size_t g) {
    constexpr std::size_t P = Lanes<T>::P;
    const Vec<T> re = Load(w + 4 * P * g);
    const Vec<T> im = Load(w + 4 * P * g + 2 * P);
    const Vec<T> s = Lanes<T>::Swap(b);
    return Neg ? b * re + s * im : b * re - s * im;
}

// Multiplies by -i (Neg) or +i.
template <class T, bool Neg>
inline Vec<T> QuarterTurn(Vec<T> v) {
    const Vec<T> s = Lanes<T>::Swap(v);
    Vec<T> sign;
    for (std::size_t i = 0; i < 2 * Lanes<T>::P; i += 2) {
        sign[i] = Neg ? T(1) : T(-1);
        sign[i + 1] = Neg ? T(-1) : T(1);
    }
    return s * sign;
}

// Reverses the low `bits` bits of v.
inline std::size_t ReverseBits(std::size_t v, unsigned bits) {
    std::size_t r = 0;
    for (unsigned b = 0; b < bits; ++b, v >>= 1)
        r = (r << 1) | (v & 1);
    return r;
}

template <class T>
inline void SwapPoints(T* x, std::size_t i, std::size_t j) {
    std::swap(x[2 * i], x[2 * j]);
    std::swap(x[2 * i + 1], x[2 * j + 1]);
}

// Puts point i at the bit-reversed index. Large arrays are walked in tiles: an index is split
// into high, middle and low bits, and for one middle value and its reverse the 2^kTile rows
// of 2^kTile points are exchanged together, so every cache line fetched is used whole.
template <class T>
void BitReverse(T* x, std::size_t n, unsigned log2n) {
    constexpr unsigned kTile = 4;
    if (log2n < 2 * kTile + 2) {
        std::size_t j = 0;
        for (std::size_t i = 0; i < n - 1; ++i) {
            if (i < j)
                SwapPoints(x, i, j);
            std::size_t m = n >> 1;
            while (j & m) {
                j ^= m;
                m >>= 1;
            }
            j |= m;
        }
        return;
    }
    constexpr std::size_t kSide = std::size_t{1} << kTile;
    std::size_t rev[kSide];
    for (std::size_t a = 0; a < kSide; ++a)
        rev[a] = ReverseBits(a, kTile);
    const unsigned midBits = log2n - 2 * kTile;
    const unsigned highShift = log2n - kTile;
    for (std::size_t mid = 0; mid < (std::size_t{1} << midBits); ++mid) {
        const std::size_t rmid = ReverseBits(mid, midBits);
        if (rmid < mid)
            continue;
        for (std::size_t a = 0; a < kSide; ++a) {
            const std::size_t iBase = (a << highShift) | (mid << kTile);
            const std::size_t jBase = (rmid << kTile) | rev[a];
            if (mid != rmid) {
                for (std::size_t c = 0; c < kSide; ++c)
                    SwapPoints(x, iBase | c, jBase | (rev[c] << highShift));
            } else {
                // A middle value that is its own reverse: each pair once, taking the low
                // bits c whose reverse lies above a (c = rev[a] maps onto itself).
                for (std::size_t r = a + 1; r < kSide; ++r)
                    SwapPoints(x, iBase | rev[r], jBase | (r << highShift));
            }
        }
    }
}

// Stages of half-span 1 and 2 (no multiplications) on each group of four points.
template <class T, bool Neg>
void FirstStages(T* __restrict x, std::size_t n) {
    if (n == 2) {
        const T ar = x[0], ai = x[1], br = x[2], bi = x[3];
        x[0] = ar + br; x[1] = ai + bi;
        x[2] = ar - br; x[3] = ai - bi;
        return;
    }
    for (std::size_t g = 0; g < n; g += 4) {
        T* p = x + 2 * g;
        if constexpr (Lanes<T>::P == 2) {
            const Vec<T> v0 = Load(p), v1 = Load(p + 4);                         // 0 1 | 2 3
            const Vec<T> a = __builtin_shufflevector(v0, v1, 0, 1, 4, 5);        // 0 2
            const Vec<T> b = __builtin_shufflevector(v0, v1, 2, 3, 6, 7);        // 1 3
            const Vec<T> sum = a + b, dif = a - b;                               // s0 s1, d0 d1
            const Vec<T> turned = QuarterTurn<T, Neg>(dif);
            const Vec<T> t = __builtin_shufflevector(sum, dif, 0, 1, 4, 5);      // s0 d0
            const Vec<T> u = __builtin_shufflevector(sum, turned, 2, 3, 6, 7);   // s1 (-+i)d1
            Store(p, t + u);
            Store(p + 4, t - u);
        } else {
            const Vec<T> x0 = Load(p), x1 = Load(p + 2), x2 = Load(p + 4), x3 = Load(p + 6);
            const Vec<T> s0 = x0 + x1, d0 = x0 - x1, s1 = x2 + x3;
            const Vec<T> d1 = QuarterTurn<T, Neg>(x2 - x3);
            Store(p, s0 + s1);
            Store(p + 4, s0 - s1);
            Store(p + 2, d0 + d1);
            Store(p + 6, d0 - d1);
        }
    }
}

// One stage of half-span h = 2^level over n points.
template <class T, bool Neg>
void Radix2Stage(T* __restrict x, std::size_t n, unsigned level) {
    constexpr std::size_t P = Lanes<T>::P;
    const std::size_t h = std::size_t{1} << level;
    const T* w = TwiddleTables<T>::Get(level);
    for (std::size_t start = 0; start < n; start += 2 * h) {
        T* a = x + 2 * start;
        T* b = a + 2 * h;
        for (std::size_t k = 0; k < h; k += P) {
            const Vec<T> t = Twiddle<T, Neg>(Load(b + 2 * k), w, k / P);
            const Vec<T> u = Load(a + 2 * k);
            Store(a + 2 * k, u + t);
            Store(b + 2 * k, u - t);
        }
    }
}

// The stages of half-span h = 2^level and 2h together over n points.
template <class T, bool Neg>
void Radix4Stage(T* __restrict x, std::size_t n, unsigned level) {
    constexpr std::size_t P = Lanes<T>::P;
    const std::size_t h = std::size_t{1} << level;
    const T* w1 = TwiddleTables<T>::Get(level);
    const T* w2 = TwiddleTables<T>::Get(level + 1);
    for (std::size_t start = 0; start < n; start += 4 * h) {
        T* p0 = x + 2 * start;
        T* p1 = p0 + 2 * h;
        T* p2 = p1 + 2 * h;
        T* p3 = p2 + 2 * h;
        for (std::size_t k = 0; k < h; k += P) {
            const std::size_t g = k / P, o = 2 * k;
            const Vec<T> a0 = Load(p0 + o), a2 = Load(p2 + o);
            const Vec<T> t1 = Twiddle<T, Neg>(Load(p1 + o), w1, g);
            const Vec<T> t3 = Twiddle<T, Neg>(Load(p3 + o), w1, g);
            const Vec<T> b0 = a0 + t1, b1 = a0 - t1;
            const Vec<T> b2 = a2 + t3, b3 = a2 - t3;
            const Vec<T> u = Twiddle<T, Neg>(b2, w2, g);
            // Twiddle k + h of the wider stage is twiddle k turned by a quarter.
            const Vec<T> v = QuarterTurn<T, Neg>(Twiddle<T, Neg>(b3, w2, g));
            Store(p0 + o, b0 + u);
            Store(p2 + o, b0 - u);
            Store(p1 + o, b1 + v);
            Store(p3 + o, b1 - v);
        }
    }
}

// Point count up to which a sub-transform is finished in one go (about 256 KB of data).
template <class T>
constexpr std::size_t kBlockPoints = (256 * 1024) / (2 * sizeof(T));

template <class T, bool Neg>
void TransformBlock(T* x, std::size_t n, unsigned log2n) {
    FirstStages<T, Neg>(x, n);
    unsigned level = 2;
    for (; level + 1 < log2n; level += 2)
        Radix4Stage<T, Neg>(x, n, level);
    if (level < log2n)
        Radix2Stage<T, Neg>(x, n, level);
}

template <class T, bool Neg>
void TransformRecursive(T* x, std::size_t n, unsigned log2n) {
    if (n <= kBlockPoints<T>) {
        TransformBlock<T, Neg>(x, n, log2n);
        return;
    }
    const std::size_t quarter = n / 4;
    for (int q = 0; q < 4; ++q)
        TransformRecursive<T, Neg>(x + 2 * quarter * q, quarter, log2n - 2);
    Radix4Stage<T, Neg>(x, n, log2n - 2);
}

template <class T>
void Four1(T data[], std::size_t nn, int isign) {
    if (!IsPow2(nn))
        throw std::invalid_argument("four1: the point count must be a power of two");
    if (nn < 2)
        return;
    T* x = data + 1;
    unsigned log2n = 0;
    while ((std::size_t{1} << log2n) < nn)
        ++log2n;
    BitReverse(x, nn, log2n);
    if (isign < 0)
        TransformRecursive<T, true>(x, nn, log2n);
    else
        TransformRecursive<T, false>(x, nn, log2n);
}

}  // namespace

void four1(float data[], std::size_t nn, int isign) { Four1(data, nn, isign); }
void four1(double data[], std::size_t nn, int isign) { Four1(data, nn, isign); }
