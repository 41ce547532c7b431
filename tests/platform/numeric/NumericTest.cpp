/*
 * Checks the Fourier transform, the line fit and the sample moments against values worked out
 * independently. Random complex signals are packed into 1-based arrays with a marker in slot 0,
 * transformed in place and compared with a slow but simple reference: single bins of the direct
 * sum, or a whole transform in long double. Limits are set apart for float and double, since both
 * precisions start from the same double signal. The fit and moment tests use small samples whose
 * results can be computed by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/numeric/Fft.h"
#include "platform/numeric/FftKernels.h"
#include "platform/numeric/LineFit.h"
#include "platform/numeric/Moments.h"

namespace {

using cd = std::complex<double>;

// Bin k of the plain DFT with kernel exp(sign 2 pi i jk / n).
cd DirectBin(const std::vector<cd>& x, std::size_t k, int sign) {
    const std::size_t n = x.size();
    cd sum = 0;
    for (std::size_t j = 0; j < n; ++j) {
        // The kernel repeats every n steps, so j * k is reduced first and the angle stays within
        // one turn, where sine and cosine lose least. With n = 8, j = 5, k = 7 the product 35
        // becomes 3, which is 3/8 of a turn.
        const double angle = sign * 2.0 * std::numbers::pi * static_cast<double>((j * k) % n) / static_cast<double>(n);
        sum += x[j] * cd(std::cos(angle), std::sin(angle));
    }
    return sum;
}

// A fixed seed repeats the signal within a build, so a failure can be reproduced. References must
// be computed from the returned signal and not stored as numbers.
std::vector<cd> RandomSignal(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    std::vector<cd> x(n);
    for (auto& v : x)
        v = cd(d(gen), d(gen));
    return x;
}

// Packs x into the 1-based interleaved layout; slot 0 holds a marker that must survive.
template <class T>
std::vector<T> Pack(const std::vector<cd>& x) {
    // Four points need 9 elements: the marker, then point k at 2k + 1 and 2k + 2, so point 3 sits
    // in slots 7 and 8.
    std::vector<T> data(2 * x.size() + 1);
    data[0] = T(-77);
    for (std::size_t j = 0; j < x.size(); ++j) {
        data[2 * j + 1] = static_cast<T>(x[j].real());
        data[2 * j + 2] = static_cast<T>(x[j].imag());
    }
    return data;
}

template <class T>
cd Point(const std::vector<T>& data, std::size_t k) {
    return cd(data[2 * k + 1], data[2 * k + 2]);
}

}  // namespace

TEST(Four1, MatchesDirectDftWithBothSignsUnscaled) {
    for (std::size_t n : {1u, 2u, 4u, 8u, 16u, 512u, 2048u}) {
        for (int sign : {+1, -1}) {
            const auto x = RandomSignal(n, static_cast<unsigned>(n) + 7);
            auto d = Pack<double>(x);
            auto f = Pack<float>(x);
            four1(d.data(), n, sign);
            four1(f.data(), n, sign);
            // A changed marker means the transform wrote before its first element.
            EXPECT_EQ(d[0], -77.0);
            EXPECT_EQ(f[0], -77.0f);
            for (std::size_t k = 0; k < n; ++k) {
                const cd ref = DirectBin(x, k, sign);
                // Bins of a random signal grow like sqrt(n), and the limit grows with them: for n
                // = 2048 it is about 4.5e-9 in double and 9e-4 in float.
                EXPECT_LT(std::abs(Point(d, k) - ref), 1e-10 * std::sqrt(double(n))) << n << " " << sign << " " << k;
                EXPECT_LT(std::abs(Point(f, k) - ref), 2e-5 * std::sqrt(double(n))) << n << " " << sign << " " << k;
            }
        }
    }
}

TEST(Four1, LargeTransformsSplitIntoBlocksAgreeWithDirectBins) {
    // Large enough that the transform is done in cache-sized halves.
    const std::size_t n = std::size_t{1} << 17;
    const auto x = RandomSignal(n, 3);
    auto d = Pack<double>(x);
    auto f = Pack<float>(x);
    four1(d.data(), n, -1);
    four1(f.data(), n, +1);
    // A direct bin costs n terms, so all bins would take 2^34 of them. Six are checked instead, at
    // both ends, around the middle and one in between.
    for (std::size_t k : {std::size_t{0}, std::size_t{1}, std::size_t{777}, n / 2, n / 2 + 1, n - 1}) {
        EXPECT_LT(std::abs(Point(d, k) - DirectBin(x, k, -1)), 1e-8) << k;
        EXPECT_LT(std::abs(Point(f, k) - DirectBin(x, k, +1)), 5e-2) << k;
    }
    // The opposite sign brings back n times the input.
    four1(d.data(), n, +1);
    // The step is 4096 + 3, so the 32 samples fall on different offsets within the power-of-two
    // blocks instead of repeating one.
    for (std::size_t j = 0; j < n; j += 4099)
        EXPECT_LT(std::abs(Point(d, j) / double(n) - x[j]), 1e-12) << j;
}

namespace {

using cl = std::complex<long double>;

// The transform in long double (iterative radix 2), as the reference of the kernels.
std::vector<cl> ReferenceFft(const std::vector<cd>& x, int sign) {
    const std::size_t n = x.size();
    std::vector<cl> a(x.begin(), x.end());
    // Bit-reversal order: j counts along with i, but carries from the top bit downwards. For n = 8
    // it runs 4, 2, 6, 1, 5, 3, 7 while i runs 1 to 7.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Each pair is met twice, as (1, 4) and later as (4, 1); without the comparison the second
        // swap would undo the first.
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len *= 2)
        for (std::size_t k = 0; k < len / 2; ++k) {
            // Evaluated left to right in long double, so k / len is never an integer division.
            // Each factor is computed afresh, not by repeated multiplication, which would pile up
            // rounding errors.
            const long double angle = sign * 2 * std::numbers::pi_v<long double> * k / len;
            const cl w(std::cos(angle), std::sin(angle));
            for (std::size_t i = 0; i < n; i += len) {
                const cl u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    return a;
}

// The root-mean-square error of data against the reference, relative to the reference's.
template <class T>
double RelativeError(const std::vector<T>& data, const std::vector<cl>& ref) {
    long double err = 0, norm = 0;
    for (std::size_t k = 0; k < ref.size(); ++k) {
        err += std::norm(cl(data[2 * k + 1], data[2 * k + 2]) - ref[k]);
        norm += std::norm(ref[k]);
    }
    // An all-zero reference would make the quotient NaN, so the plain sum of squared errors is
    // returned then, zero for an exact match.
    return norm > 0 ? static_cast<double>(std::sqrt(err / norm)) : static_cast<double>(err);
}

} // namespace

TEST(Four1, EveryKernelTheProcessorRunsAgreesWithTheReference) {
    using kv_fft::Isa;
    int nRun = 0;
    for (Isa isa : {Isa::sse2, Isa::avx2, Isa::avx512, Isa::avx2Wide}) {
        // A kernel the processor lacks must not be called, as its instructions would end the
        // process. The count after the loops makes sure that at least one ran.
        if (!kv_fft::IsSupported(isa)) continue;
        ++nRun;
        // Every path: the short transforms of narrower kernels, the first pass with one tile and
        // with pairs of tiles, an odd and an even count of levels after it, and the split into
        // cache-sized blocks.
        for (std::size_t n = 2; n <= (std::size_t{1} << 18); n *= 2) {
            for (int sign : {-1, +1}) {
                const auto x = RandomSignal(n, static_cast<unsigned>(n));
                const auto ref = ReferenceFft(x, sign);
                auto d = Pack<double>(x);
                auto f = Pack<float>(x);
                // Transform takes the address of the first real part, while four1 takes the
                // array's base and skips slot 0 itself.
                kv_fft::Transform(isa, d.data() + 1, n, sign);
                kv_fft::Transform(isa, f.data() + 1, n, sign);
                // Both limits lie between four and five times the machine epsilon of their type,
                // at every length.
                EXPECT_LT(RelativeError(d, ref), 1e-15) << kv_fft::Name(isa) << " n=" << n << " sign=" << sign;
                EXPECT_LT(RelativeError(f, ref), 5e-7) << kv_fft::Name(isa) << " n=" << n << " sign=" << sign;
                EXPECT_EQ(d[0], -77.0);
                EXPECT_EQ(f[0], -77.0f);
            }
        }
    }
    EXPECT_GE(nRun, 1);
    EXPECT_TRUE(kv_fft::IsSupported(kv_fft::Best()));
}

// A pinned kernel runs every four1 (bit for bit its own transform) until it is unpinned.
TEST(Four1, APinnedKernelRunsUntilUnpinned) {
    using kv_fft::Isa;
    // Read before pinning, so that the last check can tell whether unpinning restores the
    // automatic choice.
    const Isa best = kv_fft::Best();
    const auto x = RandomSignal(1024, 7u);
    auto pinned = Pack<float>(x);
    auto direct = Pack<float>(x);
    kv_fft::Pin(Isa::sse2);
    EXPECT_EQ(kv_fft::Best(), Isa::sse2);
    four1(pinned.data(), 1024, 1);
    kv_fft::Unpin();
    kv_fft::Transform(Isa::sse2, direct.data() + 1, 1024, 1);
    EXPECT_EQ(pinned, direct);
    EXPECT_EQ(kv_fft::Best(), best);
}

TEST(Four1, RejectsLengthsThatAreNoPowerOfTwo) {
    std::vector<double> data(2 * 6 + 1, 1.0);
    EXPECT_THROW(four1(data.data(), 6, 1), std::invalid_argument);
    EXPECT_THROW(four1(data.data(), 0, 1), std::invalid_argument);
    EXPECT_EQ(data[1], 1.0);
}

TEST(Medfit, ExactPowerLawComesBack) {
    // ln v = ln 3e-2 - 1.3 ln f over the third-octave centres.
    const double f[] = {100, 125, 160, 200, 250, 315, 400, 500, 630, 800, 1000};
    const int n = 11;
    std::vector<double> x(n + 1), y(n + 1);
    const double a0 = std::log(3e-2), b0 = -1.3;
    for (int i = 1; i <= n; ++i) {
        x[i] = std::log(f[i - 1]);
        y[i] = a0 + b0 * x[i];
    }
    // The deviation starts at -1, so a fit that never stored it would fail the check for zero.
    double a = 0, b = 0, abdev = -1;
    medfit(x.data(), y.data(), n, &a, &b, &abdev);
    EXPECT_NEAR(a, a0, 1e-9 * std::fabs(a0));
    EXPECT_NEAR(b, b0, 1e-9 * std::fabs(b0));
    EXPECT_NEAR(abdev, 0.0, 1e-12);
}

TEST(Medfit, IgnoresAnOutlierThatPullsLeastSquares) {
    // Element 0 is padding. At x = 5 the line gives 11 but the sample says 40; least squares would
    // answer with a slope near 2.17 and an intercept near 3.1, both outside the limits below.
    std::vector<double> x{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<double> y{0, 1.0, 3.1, 4.9, 7.0, 9.1, 40.0, 12.9, 15.0, 17.1, 18.9};  // y ~ 1 + 2x
    double a = 0, b = 0, abdev = 0;
    medfit(x.data(), y.data(), 10, &a, &b, &abdev);
    EXPECT_NEAR(b, 2.0, 0.05);
    EXPECT_NEAR(a, 1.0, 0.15);

    std::vector<float> xf(x.begin(), x.end()), yf(y.begin(), y.end());
    float af = 0, bf = 0, df = 0;
    medfit(xf.data(), yf.data(), 10, &af, &bf, &df);
    EXPECT_NEAR(bf, b, 1e-3);

    EXPECT_THROW(medfit(x.data(), y.data(), 1, &a, &b, &abdev), std::invalid_argument);
}

TEST(Moment, KnownSample) {
    // Deviations from the mean 5 are -3, -1, -1, -1, 0, 0, 2, 4. Their absolute values sum to 12,
    // squares to 32, cubes to 42 and fourth powers to 356. The variance divides by n - 1 = 7, the
    // other averages by n = 8.
    const double data[] = {0, 2, 4, 4, 4, 5, 5, 7, 9};  // 1-based
    double ave, adev, sdev, var, skew, curt;
    ASSERT_TRUE(moment(data, 8, &ave, &adev, &sdev, &var, &skew, &curt));
    EXPECT_DOUBLE_EQ(ave, 5.0);
    EXPECT_DOUBLE_EQ(adev, 1.5);
    EXPECT_DOUBLE_EQ(var, 32.0 / 7.0);
    EXPECT_DOUBLE_EQ(sdev, std::sqrt(32.0 / 7.0));
    EXPECT_NEAR(skew, (1.0 / 8.0) * 42.0 / std::pow(32.0 / 7.0, 1.5), 1e-12);
    EXPECT_NEAR(curt, (1.0 / 8.0) * 356.0 / std::pow(32.0 / 7.0, 2) - 3.0, 1e-12);

    const double flat[] = {0, 3, 3, 3};
    // Without spread, skewness and kurtosis have no value: the call returns false but still stores
    // the mean and a zero skewness. A single value fails as well, since n - 1 is then zero.
    EXPECT_FALSE(moment(flat, 3, &ave, &adev, &sdev, &var, &skew, &curt));
    EXPECT_EQ(ave, 3.0);
    EXPECT_EQ(skew, 0.0);
    EXPECT_FALSE(moment(flat, 1, &ave, &adev, &sdev, &var, &skew, &curt));
}
