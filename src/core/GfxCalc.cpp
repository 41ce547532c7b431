/*
 * Computes statistics, decibel levels, smoothing, filtering, integrals, complex values and
 * power-of-two block sizes. Results are returned or written to the caller's memory, and nothing is
 * kept from one call to the next. Several functions lean on others: Average dispatches to the
 * means and the smoothed median, HighPassFilterSideBySide hands leftover records to
 * HighPassFilter, and the block-size functions start from FloorPow2. Input that allows no result
 * mostly gives NoValue or leaves the data unchanged. Histogram counts its values from index 1,
 * unlike the other statistics.
 */
#include "core/GfxCalc.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/base/CrtFormat.h"
#include "platform/numeric/Fft.h"

// ---- statistics -----------------------------------------------------------------------------

double CGfxCalc::ArithmeticMean(const double* pValues, int n) {
    if (n <= 0)
        return NoValue;
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += pValues[i];
    return sum / n;
}

double CGfxCalc::GeometricMean(const double* pValues, int n) {
    if (n <= 0)
        return NoValue;
    // Summing logarithms keeps a long product from overflowing; the values must be positive. For 1
    // and 100 the result is 10.
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
        sum += std::log(pValues[i]);
    return std::exp(sum / n);
}

double CGfxCalc::Average(const double* pValues, int n, int nKind) {
    switch (nKind) {
    case 0:
        return ArithmeticMean(pValues, n);
    case 1:
        return GeometricMean(pValues, n);
    case 2: {
        // An empty input gives 0 for this kind, where the two means give NoValue.
        if (n <= 0)
            return SmoothedMedian(nullptr, 0);
        // SmoothedMedian needs its values largest first; sorting a copy leaves the caller's order
        // alone.
        std::vector<double> sorted(pValues, pValues + n);
        std::sort(sorted.begin(), sorted.end(), std::greater<double>());
        return SmoothedMedian(sorted.data(), n);
    }
    default:
        return NoValue;
    }
}

namespace {

// The middle of three values sorted largest first, moved towards the closer neighbour.
double SmoothThree(double a0, double a1, double a2) {
    const double b = std::fabs(a0 - a1);  // upper gap
    const double c = std::fabs(a1 - a2);  // lower gap
    if (b == c)
        return a1;
    // The shift grows with the difference of the gaps and is capped at half the smaller gap. Both
    // forms agree at a ratio of 100, where 99b / 198 = b / 2, so the result does not jump. For 10,
    // 9, 5 the gaps are 1 and 4, and 9 becomes 9 + 3/198, about 9.015.
    if (b < c)
        return c > 100.0 * b ? a1 + b / 2.0 : a1 + (c - b) / 198.0;
    return b > 100.0 * c ? a1 - c / 2.0 : a1 + (c - b) / 198.0;
}

}  // namespace

double CGfxCalc::SmoothedMedian(const double* pSorted, int n) {
    if (n <= 0)
        return 0.0;
    if (n == 1)
        return pSorted[0];
    if (n == 2)
        return (pSorted[0] + pSorted[1]) / 2.0;
    if (n == 3)
        return SmoothThree(pSorted[0], pSorted[1], pSorted[2]);
    std::vector<double> level(pSorted, pSorted + n);
    // Each pass replaces neighbouring triples by their smoothed middle and shortens the list by
    // two: 7 values become 5, then 3; 6 become 4, then 2. Working in place is possible because
    // step i reads nothing before index i.
    while (level.size() > 3) {
        for (std::size_t i = 0; i + 2 < level.size(); ++i)
            level[i] = SmoothThree(level[i], level[i + 1], level[i + 2]);
        level.resize(level.size() - 2);
    }
    return SmoothedMedian(level.data(), static_cast<int>(level.size()));
}

double CGfxCalc::StdDevAbout(const double* pValues, int n, double x) {
    if (n < 2)
        return NoValue;
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = pValues[i] - x;
        s1 += d;
        s2 += d * d;
    }
    // Subtracting s1 * s1 / n removes the offset between x and the mean, so x only affects
    // rounding. For 1, 2, 3 both x = 0 (14 - 36/3) and x = 2 (2 - 0) leave 2, and the result is 1.
    return std::sqrt((s2 - s1 * s1 / n) / (n - 1));
}

void CGfxCalc::Histogram(const double* pValues, int n, int* pCounts, int nBins, double* pWidth, double* pMin) {
    if (nBins <= 0)
        return;
    std::fill(pCounts, pCounts + nBins, 0);
    // The counts are already zeroed here, but *pWidth and *pMin stay as the caller left them.
    if (n <= 0)
        return;
    // The values lie in pValues[1] to pValues[n]; element 0 is not read.
    double dMin = pValues[1], dMax = pValues[1];
    for (int i = 2; i <= n; ++i) {
        dMin = std::min(dMin, pValues[i]);
        dMax = std::max(dMax, pValues[i]);
    }
    // The range is stretched by 1% of the maximum because bins exclude their upper edge. For
    // values 0 to 10 in 5 bins the width is 2.02, and 10 falls in the last bin, 8.08 to 10.1.
    double w = (dMax * 1.01 - dMin) / nBins;
    // A negative maximum moves the wrong way when scaled: for -20 to -10 the bins would end at
    // -10.1 and miss -10. The fallback span is 10 + 0.1.
    if (!(dMin + nBins * w > dMax)) {
        // The 1% headroom of a positive maximum, taken from |max| so that the maximum stays
        // inside the last bin.
        double span = (dMax - dMin) + 0.01 * std::fabs(dMax);
        // Reached when all values are 0; a width of 0 would leave every bin empty.
        if (!(span > 0.0))
            span = 1.0;
        w = span / nBins;
    }
    for (int i = 1; i <= n; ++i) {
        const double v = pValues[i];
        for (int b = 0; b < nBins; ++b) {
            if (dMin + b * w <= v && v < dMin + (b + 1) * w) {
                ++pCounts[b];
                break;
            }
        }
    }
    if (pWidth)
        *pWidth = w;
    if (pMin)
        *pMin = dMin;
}

void CGfxCalc::LinearFit(const double* pX, const double* pY, int n, double* pIntercept, double* pSlope) {
    *pIntercept = 0.0;
    *pSlope = 0.0;
    if (n <= 0)
        return;
    double sx = 0.0, sy = 0.0;
    for (int i = 0; i < n; ++i) {
        sx += pX[i];
        sy += pY[i];
    }
    const double xm = sx / n;
    double sxx = 0.0, sxy = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = pX[i] - xm;
        sxx += d * d;
        // pY needs no centring, since the deviations d add up to 0 and the mean of y drops out.
        // Points (0,1) and (2,5) give sxx = 2 and sxy = 4, so slope 2 and intercept 1.
        sxy += d * pY[i];
    }
    // When all x are equal no slope can be determined; the fit is then the level line through the
    // mean of y.
    const double slope = sxx > 0.0 ? sxy / sxx : 0.0;
    *pSlope = slope;
    *pIntercept = (sy - slope * sx) / n;
}

// ---- decibels -------------------------------------------------------------------------------

double CGfxCalc::Decibel10(double x) { return x == 0.0 ? NoValue : 10.0 * std::log10(std::fabs(x)); }

// The reference pressure is 20 micropascals, so p = 0.2 gives 20 log10(10000) = 80 dB.
double CGfxCalc::SoundPressureLevel(double p) { return p > 0.0 ? 20.0 * std::log10(p / 2e-5) : NoValue; }

// ---- records --------------------------------------------------------------------------------

void CGfxCalc::MovingAverage(float* pValues, int n, int nWindow) {
    // A single value must leave here: with n = 1 the reflection below would swing between -1 and 1
    // for ever.
    if (nWindow < 2 || n <= 1)
        return;
    // The window is made odd so that it has a centre: 4 becomes h = 2 and w = 5.
    const int h = nWindow / 2;
    const int w = 2 * h + 1;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = i - h; j <= i + h; ++j) {
            // Mirrored ends; a window wider than the record reflects more than once.
            int k = j;
            // The reflection does not repeat the end sample: -1 maps to 1 and n maps to n - 2.
            while (k < 0 || k >= n)
                k = k < 0 ? -k : 2 * n - k - 2;
            sum += pValues[k];
        }
        pValues[i] = static_cast<float>(sum / w);
    }
}

void CGfxCalc::MovingAverageHoldEnds(double* pValues, int n, int nWindow) {
    if (nWindow < 2)
        return;
    const int h = nWindow / 2;
    const int w = 2 * h + 1;
    // No position has a full window in so short a record, so it stays unchanged.
    if (n <= 2 * h)
        return;
    // The means are collected apart so that each window reads original samples.
    std::vector<double> means(static_cast<std::size_t>(n));
    for (int i = h; i < n - h; ++i) {
        double sum = 0.0;
        for (int j = i - h; j <= i + h; ++j)
            sum += pValues[j];
        means[static_cast<std::size_t>(i)] = sum / w;
    }
    for (int i = 0; i < n; ++i) {
        // Ends without a full window take the nearest full mean: with n = 5 and h = 1, index 0
        // copies the mean at 1 and index 4 the one at 3.
        const int src = i < h ? h : (i >= n - h ? n - h - 1 : i);
        pValues[i] = means[static_cast<std::size_t>(src)];
    }
}

void CGfxCalc::HighPassFilter(float fc, float dt, float* pValues, int n) {
    if (!(fc > 0.0f) || n <= 0)
        return;
    // The product is rounded to float before k is formed; HighPassFilterSideBySide does the same,
    // and both must change together to keep their results alike.
    const float product = static_cast<float>(6.28318530717959 * fc * dt);
    const double k = 1.0 - product;
    // The recursion runs over the samples reversed, then forward (u = p[n-1..0], p[0..n-1]),
    // reading them in place: the forward pass keeps the input it overwrites for the next step.
    float uPrev = pValues[n - 1];
    float yPrev = uPrev;
    // This pass stores nothing and only settles yPrev, so the forward pass starts without the jump
    // of a cold start. It ends with uPrev = pValues[0], which makes the first forward difference
    // 0.
    for (int i = n - 2; i >= 0; --i) {
        const float u = pValues[i];
        yPrev = static_cast<float>(u - uPrev + k * yPrev);
        uPrev = u;
    }
    for (int i = 0; i < n; ++i) {
        const float u = pValues[i];
        const float y = static_cast<float>(u - uPrev + k * yPrev);
        pValues[i] = y;
        yPrev = y;
        uPrev = u;
    }
}

namespace GfxCalc_cpp {

#if defined(__SSE2__)
// The recursion of HighPassFilter over G groups of four records in the lanes of SSE2 registers:
// the float differences of four records in one register, their double feedback in two, each lane
// rounded as the plain loop rounds it. Blocks of four samples are transposed between the records'
// layout and the lanes'.
template <int G>
void HighPassLanes(double k, float* const* r, int n) {
    const __m128d vk = _mm_set1_pd(k);
    __m128 uPrev[G];
    __m128d yLo[G], yHi[G];
    auto gather = [&](int g, int i) {
        float* const* q = r + 4 * g;
        // _mm_set_ps takes its highest lane first, so record q[0] lands in lane 0, matching the
        // order of load4 and the stores.
        return _mm_set_ps(q[3][i], q[2][i], q[1][i], q[0][i]);
    };
    for (int g = 0; g < G; g++) {
        uPrev[g] = gather(g, n - 1);
        yLo[g] = _mm_cvtps_pd(uPrev[g]);
        yHi[g] = _mm_cvtps_pd(_mm_movehl_ps(uPrev[g], uPrev[g]));
    }
    // Advances one group by one sample and returns its four outputs. The feedback is narrowed to
    // float and widened again because HighPassFilter also carries yPrev as a float.
    auto step = [&](int g, __m128 u) {
        const __m128 d = _mm_sub_ps(u, uPrev[g]);
        uPrev[g] = u;
        const __m128 lo = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(d), _mm_mul_pd(vk, yLo[g])));
        const __m128 hi = _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(d, d)), _mm_mul_pd(vk, yHi[g])));
        yLo[g] = _mm_cvtps_pd(lo);
        yHi[g] = _mm_cvtps_pd(hi);
        return _mm_movelh_ps(lo, hi);
    };
    auto load4 = [&](int g, int i, __m128& a, __m128& b, __m128& c, __m128& d) {
        float* const* q = r + 4 * g;
        a = _mm_loadu_ps(q[0] + i);
        b = _mm_loadu_ps(q[1] + i);
        c = _mm_loadu_ps(q[2] + i);
        d = _mm_loadu_ps(q[3] + i);
        // After the transpose a holds sample i of all four records and d holds sample i + 3.
        _MM_TRANSPOSE4_PS(a, b, c, d);
    };
    // The samples reversed (n-2 .. 0), then forward with the results written back.
    int i = n - 2;
    // i is the newest sample of a block reaching down to i - 3, hence the steps from d to a. With
    // n = 10 the blocks are 8 to 5 and 4 to 1, and sample 0 is left to the next loop.
    for (; i >= 3; i -= 4)
        for (int g = 0; g < G; g++) {
            __m128 a, b, c, d;
            load4(g, i - 3, a, b, c, d);
            step(g, d);
            step(g, c);
            step(g, b);
            step(g, a);
        }
    for (; i >= 0; --i)
        for (int g = 0; g < G; g++) step(g, gather(g, i));
    int j = 0;
    // A block is loaded whole before its results overwrite it, and uPrev keeps the last input
    // sample for the next block.
    for (; j + 4 <= n; j += 4)
        for (int g = 0; g < G; g++) {
            __m128 a, b, c, d;
            load4(g, j, a, b, c, d);
            a = step(g, a);
            b = step(g, b);
            c = step(g, c);
            d = step(g, d);
            _MM_TRANSPOSE4_PS(a, b, c, d);
            float* const* q = r + 4 * g;
            _mm_storeu_ps(q[0] + j, a);
            _mm_storeu_ps(q[1] + j, b);
            _mm_storeu_ps(q[2] + j, c);
            _mm_storeu_ps(q[3] + j, d);
        }
    for (; j < n; j++)
        for (int g = 0; g < G; g++) {
            alignas(16) float y[4];
            _mm_store_ps(y, step(g, gather(g, j)));
            for (int l = 0; l < 4; l++) r[4 * g + l][j] = y[l];
        }
}
#endif

}  // namespace GfxCalc_cpp

void CGfxCalc::HighPassFilterSideBySide(float fc, float dt, float* const* ppRecords, int nRecords, int n) {
    if (!(fc > 0.0f) || n <= 0 || nRecords <= 0)
        return;
    // r carries on through the loops: 15 records go as one batch of eight, one of four and three
    // single ones. Without SSE2 the last loop takes them all.
    int r = 0;
#if defined(__SSE2__)
    const double k = 1.0 - static_cast<float>(6.28318530717959 * fc * dt);
    for (; r + 8 <= nRecords; r += 8)
        GfxCalc_cpp::HighPassLanes<2>(k, ppRecords + r, n);
    for (; r + 4 <= nRecords; r += 4)
        GfxCalc_cpp::HighPassLanes<1>(k, ppRecords + r, n);
#endif
    for (; r < nRecords; r++)
        HighPassFilter(fc, dt, ppRecords[r], n);
}

BOOL CGfxCalc::BandPassResynthesis(const double* pSpectrum, float* pOutput, int a, int nFirstBin, int nBinCount) {
    // On refusal pOutput is untouched. Otherwise pSpectrum must hold 2a complex values, that is 4a
    // doubles with real and imaginary parts alternating.
    if (a <= 0 || !IsPow2(2 * static_cast<std::size_t>(a)))
        return FALSE;
    const std::size_t points = 2 * static_cast<std::size_t>(a);
    // four1 counts from 1, so element 0 is an unused filler.
    std::vector<float> data(2 * points + 1, 0.0f);
    for (std::size_t i = 0; i < 2 * points; ++i)
        data[i + 1] = static_cast<float>(pSpectrum[i]);
    // The 64-bit sum cannot overflow for a large first bin or count. A count of 0 puts last below
    // first, and no bin is kept.
    const long long first = nFirstBin;
    const long long last = static_cast<long long>(nFirstBin) + nBinCount - 1;
    for (int i = 0; i < a; ++i) {
        if (i >= first && i <= last)
            continue;
        const std::size_t mirror = points - 1 - static_cast<std::size_t>(i);
        data[2 * static_cast<std::size_t>(i) + 1] = data[2 * static_cast<std::size_t>(i) + 2] = 0.0f;
        data[2 * mirror + 1] = data[2 * mirror + 2] = 0.0f;
    }
    four1(data.data(), points, -1);
    for (int i = 0; i < a; ++i)
        pOutput[i] = data[2 * static_cast<std::size_t>(i) + 1];
    return TRUE;
}

// n is the index of the last value, so n + 1 values are read, and Simpson's rule needs n to be
// even. With n = 4, h = 1 and all values 1 the sum is (1 + 8 + 2 + 1) / 3 = 4.
double CGfxCalc::SimpsonIntegral(const double* pValues, double h, int n) {
    if (n <= 3)
        return 0.0;
    double odd = pValues[1];
    double even = 0.0;
    for (int i = 2; i < n - 1; i += 2) {
        even += pValues[i];
        odd += pValues[i + 1];
    }
    return h / 3.0 * (pValues[0] + 4.0 * odd + 2.0 * even + pValues[n]);
}

// ---- complex numbers ------------------------------------------------------------------------

double* CGfxCalc::Conjugate(double* pOut, double re, double im) {
    pOut[0] = re;
    pOut[1] = -im;
    return pOut;
}

double* CGfxCalc::Polar(double* pOut, double dLogMagnitude, double dAngle) {
    // The magnitude arrives as its natural logarithm, so this is the complex exponential; 0 means
    // magnitude 1.
    const double r = std::exp(dLogMagnitude);
    pOut[0] = r * std::cos(dAngle);
    pOut[1] = r * std::sin(dAngle);
    return pOut;
}

double* CGfxCalc::ComplexSqrt(double* pOut, double re, double im) {
    // Zero is handled apart because w would be 0 and the divisions below undefined.
    if (re == 0.0 && im == 0.0) {
        pOut[0] = pOut[1] = 0.0;
        return pOut;
    }
    const double a = std::fabs(re), b = std::fabs(im);
    double w;
    // Dividing by the larger part keeps the squares from overflowing. For 3 + 4i, r = 0.75 and w =
    // 2, which gives 2 + 1i.
    if (a >= b) {
        const double r = b / a;
        w = std::sqrt(a) * std::sqrt((1.0 + std::sqrt(1.0 + r * r)) / 2.0);
    } else {
        const double r = a / b;
        w = std::sqrt(b) * std::sqrt((r + std::sqrt(1.0 + r * r)) / 2.0);
    }
    if (re >= 0.0) {
        pOut[0] = w;
        pOut[1] = im / (2.0 * w);
    } else {
        // w is the imaginary part's size here, and its sign follows im so that the root's real
        // part is not negative: -3 + 4i gives 1 + 2i.
        const double v = im >= 0.0 ? w : -w;
        pOut[0] = im / (2.0 * v);
        pOut[1] = v;
    }
    return pOut;
}

double CGfxCalc::Hypot(double a, double b) {
    // The zero tests also keep 0 / 0 out of the ratio below.
    if (a == 0.0)
        return std::fabs(b);
    if (b == 0.0)
        return std::fabs(a);
    const double fa = std::fabs(a), fb = std::fabs(b);
    const double big = std::max(fa, fb), small = std::min(fa, fb);
    // Only the ratio is squared, so large inputs do not overflow on the way; 3 and 4 give 4 * 1.25
    // = 5.
    const double r = small / big;
    return big * std::sqrt(1.0 + r * r);
}

// ---- block sizes ----------------------------------------------------------------------------

namespace {

// 2^62 is the largest power of two a signed 64-bit integer holds; the functions below stop there.
constexpr LONGLONG kLargestPow2 = LONGLONG{1} << 62;

// The largest power of two not above x (x >= 1), exactly: frexp splits off the binary exponent.
LONGLONG FloorPow2(double x) {
    int e = 0;
    std::frexp(x, &e);  // x = m 2^e, 0.5 <= m < 1
    // For x = 10 frexp gives 0.625 and e = 4, hence 1 << 3 = 8.
    return e - 1 >= 62 ? kLargestPow2 : LONGLONG{1} << (e - 1);
}

}  // namespace

LONGLONG CGfxCalc::NearestPow2(double x) {
    // Written as a negation so that a NaN also gives 1.
    if (!(x > 1.0))
        return 1;
    const LONGLONG c = FloorPow2(x);
    if (c == kLargestPow2)
        return c;
    const LONGLONG d = 2 * c;
    // A tie goes up: 5 gives 4, while 6, midway between 4 and 8, gives 8.
    return x - static_cast<double>(c) < static_cast<double>(d) - x ? c : d;
}

LONGLONG CGfxCalc::NextPow2(double x) {
    if (!(x > 1.0))
        return 1;
    const LONGLONG c = FloorPow2(x);
    // An exact power is returned as it is: 8 stays 8 and 9 becomes 16.
    if (static_cast<double>(c) == x || c == kLargestPow2)
        return c;
    return 2 * c;
}

LONGLONG CGfxCalc::BlockSizePow2(float a, float b, float c) {
    const float q = a * b / c;
    if (!(q >= 1.0f))
        return 1;
    // The limit lies just under 2^62, so the cast to LONGLONG below stays in range.
    if (q >= 4.6e18f)
        return kLargestPow2;
    // The fraction is cut off before rounding, so 5.9 counts as 5 and gives 4, not 8.
    return NearestPow2(static_cast<double>(static_cast<LONGLONG>(q)));
}

// ---- value edits ----------------------------------------------------------------------------

void CGfxCalc::ApplyValueEdit(double& dValue, LPCTSTR lpszEdit) {
    if (!lpszEdit || !*lpszEdit)
        return;
    // Only an operator directly followed by '=' changes the present value: "-=5" subtracts 5,
    // while "-5" sets the value to -5. Reading index 1 is valid because the text is not empty.
    if (lpszEdit[1] == '=') {
        const double v = CrtAtof(lpszEdit + 2);
        switch (lpszEdit[0]) {
        case '+': dValue += v; return;
        case '-': dValue -= v; return;
        case '*': dValue *= v; return;
        case '/': dValue /= v; return;
        default: break;
        }
    }
    // Text with any other character before '=' also arrives here and is converted whole.
    dValue = CrtAtof(lpszEdit);
}
