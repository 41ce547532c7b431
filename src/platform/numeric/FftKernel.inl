// The FFT kernel, written once over the width of the processor's vectors and compiled once per
// instruction set (FftSse2.cpp, FftAvx2.cpp, FftAvx512.cpp), each under its own target
// options. Those files include the standard headers first and this file after their target
// pragma. Everything here has internal linkage, so that the copies never mix, and nothing here
// makes the compiler emit code of the standard library (which other files share): containers,
// locks and the twiddle tables are in FftTables.cpp.
//
// Iterative decimation in time on the interleaved layout (x[2k], x[2k + 1] the real and
// imaginary parts of point k), with W complex values per vector:
// 1. The first pass views the data as a matrix of R = 4W (or 8W) rows and n / R columns, makes
//    the R-point DFT of every column and stores it as block rev(column) of R consecutive
//    points: the bit-reversal permutation and the first log2 R stages in one pass. Columns are taken W
//    at a time (one vector per row) from tiles of R x R points, each tile exchanged with the
//    tile at the bit-reversed position.
// 2. Radix-4 stages of growing span (a radix-2 stage first when the count of levels left is
//    odd), W points per vector; each multiplies the P sub-transforms by their twiddles and makes
//    the P-point DFTs over them. Sub-transforms that fit in the cache are finished one after
//    another, so that a large transform passes over the whole array only for its last stages.
// Transforms shorter than R * R use the kernel of half the width, down to one complex value per
// vector, and below that a separate bit reversal.

namespace {

#define KV_FFT_INLINE inline __attribute__((always_inline))
// Loops over the vectors of one block are unrolled whole, so that the vectors stay in registers.
#define KV_FFT_UNROLL _Pragma("GCC unroll 64")

constexpr unsigned Log2(std::size_t n) {
    unsigned r = 0;
    while ((std::size_t{1} << r) < n)
        ++r;
    return r;
}

constexpr std::size_t ReverseBits(std::size_t v, unsigned bits) {
    std::size_t r = 0;
    for (unsigned b = 0; b < bits; ++b, v >>= 1)
        r = (r << 1) | (v & 1);
    return r;
}

// VB bytes of interleaved complex values: E scalars, W complex values.
template <class T, int VB> struct Simd {
    typedef T V __attribute__((vector_size(VB)));
    static constexpr int E = VB / static_cast<int>(sizeof(T));
    static constexpr int W = E / 2;

    static KV_FFT_INLINE V Load(const T* p) {
        V v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    static KV_FFT_INLINE void Store(T* p, V v) { __builtin_memcpy(p, &v, sizeof v); }
    static KV_FFT_INLINE V Splat(T x) {
        V v;
        for (int i = 0; i < E; ++i)
            v[i] = x;
        return v;
    }
    // (a, b) in every complex lane.
    static KV_FFT_INLINE V Pairs(T a, T b) {
        V v;
        for (int i = 0; i < E; i += 2) {
            v[i] = a;
            v[i + 1] = b;
        }
        return v;
    }
};

// Scalar index maps for __builtin_shufflevector over E scalars (two per complex lane).
struct SwapMap {
    static constexpr int At(int s, int) { return s ^ 1; }
};
// One step of a transpose of W x W complex values: exchanges the lanes with bit D set in the
// first vector with the lanes with bit D clear in the second (First: the new first vector).
template <int D, bool First> struct TransposeMap {
    static constexpr int At(int s, int e) {
        const int j = s / 2, part = s % 2;
        if (First) return (j & D) ? e + 2 * (j - D) + part : 2 * j + part;
        return (j & D) ? e + 2 * j + part : 2 * (j + D) + part;
    }
};

template <class Map, int E, class V, std::size_t... I>
KV_FFT_INLINE V Shuffle(V a, V b, std::index_sequence<I...>) {
    return __builtin_shufflevector(a, b, Map::At(static_cast<int>(I), E)...);
}

template <class T, int VB> KV_FFT_INLINE typename Simd<T, VB>::V SwapParts(typename Simd<T, VB>::V v) {
    constexpr int E = Simd<T, VB>::E;
    return Shuffle<SwapMap, E>(v, v, std::make_index_sequence<E>());
}

// b times w, where re holds w's real part in every lane and ims (-im, +im) pairs; with Neg
// false b times the conjugate of w.
template <class T, int VB, bool Neg>
KV_FFT_INLINE typename Simd<T, VB>::V Cmul(typename Simd<T, VB>::V b, typename Simd<T, VB>::V re,
                                           typename Simd<T, VB>::V ims) {
    const auto s = SwapParts<T, VB>(b);
    return Neg ? b * re + s * ims : b * re - s * ims;
}

// Multiplies by -i (Neg) or +i: the factor exp(isign i pi / 2).
template <class T, int VB, bool Neg>
KV_FFT_INLINE typename Simd<T, VB>::V QuarterTurn(typename Simd<T, VB>::V v) {
    return SwapParts<T, VB>(v) * Simd<T, VB>::Pairs(Neg ? T(1) : T(-1), Neg ? T(-1) : T(1));
}

// Transposes the W x W complex values of t[0 .. W) (t[i] lane j becomes t[j] lane i).
template <class T, int VB, int D = Simd<T, VB>::W / 2>
KV_FFT_INLINE void Transpose(typename Simd<T, VB>::V* t) {
    if constexpr (D >= 1) {
        constexpr int E = Simd<T, VB>::E, W = Simd<T, VB>::W;
        KV_FFT_UNROLL
        for (int i = 0; i < W; ++i) {
            if (i & D) continue;
            const auto a = t[i], b = t[i + D];
            t[i] = Shuffle<TransposeMap<D, true>, E>(a, b, std::make_index_sequence<E>());
            t[i + D] = Shuffle<TransposeMap<D, false>, E>(a, b, std::make_index_sequence<E>());
        }
        Transpose<T, VB, D / 2>(t);
    }
}

// cos and sin of 2 pi q / n (q < n / 2) at compile time, from series on at most an eighth of a
// turn (exact to long double precision).
constexpr long double kPi = 3.141592653589793238462643383279502884L;
constexpr long double SeriesSin(long double x) {
    long double term = x, sum = x;
    for (int k = 1; k < 20; ++k) {
        term *= -x * x / ((2 * k) * (2 * k + 1));
        sum += term;
    }
    return sum;
}
constexpr long double SeriesCos(long double x) {
    long double term = 1, sum = 1;
    for (int k = 1; k < 20; ++k) {
        term *= -x * x / ((2 * k - 1) * (2 * k));
        sum += term;
    }
    return sum;
}
struct CosSin {
    long double c, s;
};
// cos and sin of 2 pi q / n for 0 <= q < n / 2.
constexpr CosSin TurnCosSin(long q, long n) {
    bool bFlip = false; // the angle is pi - a
    if (4 * q > n) {
        q = n / 2 - q;
        bFlip = true;
    }
    // Now the angle is at most a quarter turn; past an eighth, from the other end.
    long double c, s;
    if (8 * q > n) {
        const long double a = 2 * kPi * static_cast<long double>(n / 4 - q) / static_cast<long double>(n);
        c = SeriesSin(a);
        s = SeriesCos(a);
    } else {
        const long double a = 2 * kPi * static_cast<long double>(q) / static_cast<long double>(n);
        c = SeriesCos(a);
        s = SeriesSin(a);
    }
    return {bFlip ? -c : c, s};
}

// exp(-2 pi i q / N), q < N / 2, for the in-register DFTs: re[q], im[q].
template <int N> struct ColumnTwiddles {
    double re[N / 2];
    double im[N / 2];
    constexpr ColumnTwiddles() : re(), im() {
        for (int q = 0; q < N / 2; ++q) {
            const auto cs = TurnCosSin(q, N);
            re[q] = static_cast<double>(cs.c);
            im[q] = static_cast<double>(-cs.s);
        }
    }
};
template <int N> constexpr ColumnTwiddles<N> kColumnTwiddles{};

// out[q] = sum_k in[k Stride] exp(isign 2 pi i k q / N), q = 0 .. N-1, on whole vectors (W
// independent columns at once). Natural order in and out; radix 2 by time, fully unrolled.
template <class T, int VB, bool Neg, int N, int Stride>
KV_FFT_INLINE void ColumnDft(const typename Simd<T, VB>::V* in, typename Simd<T, VB>::V* out) {
    using S = Simd<T, VB>;
    using V = typename S::V;
    if constexpr (N == 1) {
        out[0] = in[0];
    } else if constexpr (N == 2) {
        out[0] = in[0] + in[Stride];
        out[1] = in[0] - in[Stride];
    } else if constexpr (N == 4) {
        const V a0 = in[0], a1 = in[Stride], a2 = in[2 * Stride], a3 = in[3 * Stride];
        const V s02 = a0 + a2, d02 = a0 - a2, s13 = a1 + a3;
        const V d13 = QuarterTurn<T, VB, Neg>(a1 - a3);
        out[0] = s02 + s13;
        out[2] = s02 - s13;
        out[1] = d02 + d13;
        out[3] = d02 - d13;
    } else {
        V e[N / 2], o[N / 2];
        ColumnDft<T, VB, Neg, N / 2, 2 * Stride>(in, e);
        ColumnDft<T, VB, Neg, N / 2, 2 * Stride>(in + Stride, o);
        KV_FFT_UNROLL
        for (int q = 0; q < N / 2; ++q) {
            V t;
            if (q == 0) {
                t = o[q];
            } else if (q == N / 4) {
                t = QuarterTurn<T, VB, Neg>(o[q]);
            } else {
                const T im = static_cast<T>(kColumnTwiddles<N>.im[q]);
                t = Cmul<T, VB, Neg>(o[q], S::Splat(static_cast<T>(kColumnTwiddles<N>.re[q])),
                                     S::Pairs(-im, im));
            }
            out[q] = e[q] + t;
            out[q + N / 2] = e[q] - t;
        }
    }
}

// The first pass (see the top of the file) for n >= R * R points.
template <class T, int VB, bool Neg, int K = 4> class FirstPass {
    using S = Simd<T, VB>;
    using V = typename S::V;
    static constexpr int W = S::W;
    static constexpr int R = K * W;
    static constexpr unsigned B = Log2(R);

public:
    static constexpr std::size_t kMinPoints = std::size_t{R} * R;
    static constexpr unsigned kLevels = B;

    static void Run(T* x, std::size_t n, unsigned log2n) {
        const std::size_t rowStride = n / R; // points
        const unsigned midBits = log2n - 2 * B;
        const std::size_t nTiles = std::size_t{1} << midBits;
        alignas(64) T saved[2 * R * R];
        for (std::size_t mid = 0; mid < nTiles; ++mid) {
            const std::size_t other = ReverseBits(mid, midBits);
            if (other < mid) continue;
            T* a = x + 2 * R * mid;
            T* b = x + 2 * R * other;
            // The tile whose columns go to a is kept aside before a's columns overwrite it.
            for (int k = 0; k < R; ++k)
                __builtin_memcpy(saved + 2 * R * k, b + 2 * rowStride * k, 2 * R * sizeof(T));
            if (other != mid) Tile(a, rowStride, b, rowStride);
            Tile(saved, R, a, rowStride);
        }
    }

private:
    // Column u of the source tile becomes row rev(u) of the destination tile, transformed.
    static KV_FFT_INLINE void Tile(const T* src, std::size_t srcStride, T* dst, std::size_t dstStride) {
        static constexpr struct Rev {
            unsigned short v[R];
            constexpr Rev() : v() {
                for (int u = 0; u < R; ++u)
                    v[u] = static_cast<unsigned short>(ReverseBits(u, B));
            }
        } kRev;
        for (int g = 0; g < R / W; ++g) {
            V v[R], u[R];
            KV_FFT_UNROLL
            for (int k = 0; k < R; ++k)
                v[k] = S::Load(src + 2 * (k * srcStride + g * W));
            ColumnDft<T, VB, Neg, R, 1>(v, u);
            KV_FFT_UNROLL
            for (int m = 0; m < K; ++m) {
                V* t = u + m * W;
                Transpose<T, VB>(t);
                KV_FFT_UNROLL
                for (int j = 0; j < W; ++j)
                    S::Store(dst + 2 * (kRev.v[g * W + j] * dstStride + m * W), t[j]);
            }
        }
    }
};

// One butterfly of a radix-P stage at p: the points k of the P sub-transforms of h points (the
// one of residue r at rev(r) h) times w^rk (factors t), then the P-point DFT over them gives
// the points k + q h, q < P.
template <class T, int VB, bool Neg, int P>
KV_FFT_INLINE void Butterfly(T* __restrict p, std::size_t h, const T* __restrict t) {
    using S = Simd<T, VB>;
    using V = typename S::V;
    constexpr int E = S::E;
    constexpr unsigned LP = Log2(P);
    V a[P], out[P];
    a[0] = S::Load(p);
    KV_FFT_UNROLL
    for (int r = 1; r < P; ++r) {
        const T* f = t + 2 * E * (r - 1);
        a[r] = Cmul<T, VB, Neg>(S::Load(p + 2 * h * ReverseBits(r, LP)), S::Load(f), S::Load(f + E));
    }
    ColumnDft<T, VB, Neg, P, 1>(a, out);
    KV_FFT_UNROLL
    for (int q = 0; q < P; ++q)
        S::Store(p + 2 * h * q, out[q]);
}

// One stage of radix P (2, 4 or 8): P sub-transforms of h = 2^level >= W points into one of
// P h, over n points. Where the sub-transforms are short, the factors of one k serve every
// block before the next k.
template <class T, int VB, bool Neg, int P> void RadixStage(T* __restrict x, std::size_t n, unsigned level) {
    constexpr int E = Simd<T, VB>::E, W = Simd<T, VB>::W;
    const std::size_t h = std::size_t{1} << level;
    const std::size_t step = 2 * E * (P - 1); // factors per group of W values k
    const T* w = kv_fft::StageTwiddles<T>(P, level, W);
    if (h / W >= n / (P * h)) {
        for (std::size_t start = 0; start < n; start += P * h)
            for (std::size_t k = 0; k < h; k += W)
                Butterfly<T, VB, Neg, P>(x + 2 * (start + k), h, w + step * (k / W));
    } else {
        for (std::size_t k = 0; k < h; k += W) {
            const T* t = w + step * (k / W);
            for (std::size_t start = 0; start < n; start += P * h)
                Butterfly<T, VB, Neg, P>(x + 2 * (start + k), h, t);
        }
    }
}

// Point count up to which a sub-transform is finished in one go: the first level cache's worth of
// data (32 KB), so that the stages below run in it and those above on data in the next level.
template <class T> constexpr std::size_t kBlockPoints = (32 * 1024) / (2 * sizeof(T));

// The stages from level `from` on, of the transform of n = 2^log2n points at x.
template <class T, int VB, bool Neg> void Stages(T* x, std::size_t n, unsigned log2n, unsigned from) {
    if (n <= kBlockPoints<T> || log2n < from + 4) {
        unsigned level = from;
        if ((log2n - from) % 2) RadixStage<T, VB, Neg, 2>(x, n, level++);
        for (; level < log2n; level += 2)
            RadixStage<T, VB, Neg, 4>(x, n, level);
        return;
    }
    const std::size_t quarter = n / 4;
    for (int q = 0; q < 4; ++q)
        Stages<T, VB, Neg>(x + 2 * quarter * q, quarter, log2n - 2, from);
    RadixStage<T, VB, Neg, 4>(x, n, log2n - 2);
}

template <class T> inline void SwapPoints(T* x, std::size_t i, std::size_t j) {
    const T re = x[2 * i], im = x[2 * i + 1];
    x[2 * i] = x[2 * j];
    x[2 * i + 1] = x[2 * j + 1];
    x[2 * j] = re;
    x[2 * j + 1] = im;
}

// The smallest vector: one complex value.
template <class T> constexpr int kMinBytes = static_cast<int>(2 * sizeof(T));

// The first pass and the stages after it. The first pass takes 8W rows where that leaves an even
// count of levels (radix-4 stages only) and its column DFT fits the registers, else 4W rows.
template <class T, int VB, bool Neg> void FirstPassAndStages(T* x, std::size_t n, unsigned log2n) {
    using Four = FirstPass<T, VB, Neg, 4>;
    using Eight = FirstPass<T, VB, Neg, 8>;
    if constexpr (8 * Simd<T, VB>::W <= 32) {
        if ((log2n - Four::kLevels) % 2 && n >= Eight::kMinPoints) {
            Eight::Run(x, n, log2n);
            Stages<T, VB, Neg>(x, n, log2n, Eight::kLevels);
            return;
        }
    }
    Four::Run(x, n, log2n);
    Stages<T, VB, Neg>(x, n, log2n, Four::kLevels);
}

// The transform of n = 2^log2n >= 2 points at x (0-based) with vectors of VB bytes.
template <class T, int VB> void RunFft(T* x, std::size_t n, int isign) {
    const unsigned log2n = Log2(n);
    if (n < FirstPass<T, VB, true>::kMinPoints) {
        if constexpr (VB > kMinBytes<T>) {
            RunFft<T, VB / 2>(x, n, isign);
        } else {
            // Too short for the first pass: bit reversal, then every stage.
            for (std::size_t i = 0, j = 0; i < n - 1; ++i) {
                if (i < j) SwapPoints(x, i, j);
                std::size_t m = n >> 1;
                while (j & m) {
                    j ^= m;
                    m >>= 1;
                }
                j |= m;
            }
            if (isign < 0)
                Stages<T, VB, true>(x, n, log2n, 0);
            else
                Stages<T, VB, false>(x, n, log2n, 0);
        }
        return;
    }
    if (isign < 0)
        FirstPassAndStages<T, VB, true>(x, n, log2n);
    else
        FirstPassAndStages<T, VB, false>(x, n, log2n);
}

#undef KV_FFT_INLINE
#undef KV_FFT_UNROLL

} // namespace
