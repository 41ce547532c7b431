/*
 * Checks the static numeric routines of CGfxCalc against results worked out by hand or by a plain
 * reference loop inside the test. The tests share no state but the constant kNo, so they can run
 * in any order. Several routines overwrite their input, which is why those tests keep a copy or
 * compute the expected values before the call. Exact comparisons are used where the rounding
 * itself is part of the contract, tolerances where only the value counts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <vector>

#include "core/GfxCalc.h"

constexpr double kNo = CGfxCalc::NoValue;

// The marker is a finite number, so unlike NaN it compares equal to itself, and it passes through
// a float unchanged.
TEST(GfxCalc, MissingValueMarkerIsMinusFltMax) { EXPECT_EQ(kNo, -static_cast<double>(3.40282346638528859811704183484516925e+38F)); }

TEST(GfxCalc, AveragesAndStatistics) {
    const double five[] = {3, 3, 3, 3, 3};
    EXPECT_DOUBLE_EQ(CGfxCalc::Average(five, 5, 2), 3.0);
    // The third argument picks the kind of average: 0 arithmetic, 1 geometric, 2 smoothed median.
    // An unknown kind gives the marker. Without values, kinds 0 and 1 also give the marker, but
    // kind 2 gives 0.0.
    EXPECT_EQ(CGfxCalc::Average(five, 5, 5), kNo);
    EXPECT_EQ(CGfxCalc::Average(five, 0, 0), kNo);
    EXPECT_EQ(CGfxCalc::Average(five, 0, 1), kNo);
    EXPECT_EQ(CGfxCalc::Average(five, 0, 2), 0.0);

    const double v[] = {1, 10, 100};
    EXPECT_DOUBLE_EQ(CGfxCalc::Average(v, 3, 0), 37.0);
    // Geometric mean: the cube root of 1 * 10 * 100 is 10.
    EXPECT_NEAR(CGfxCalc::Average(v, 3, 1), 10.0, 1e-12);

    // Sorted largest first.
    const double s3[] = {9, 5, 4};
    // The gap above the middle value is 9 - 5 = 4 and the gap below is 5 - 4 = 1. The median 5 is
    // moved by (1 - 4) / 198 towards the closer neighbour, to about 4.985.
    EXPECT_DOUBLE_EQ(CGfxCalc::SmoothedMedian(s3, 3), 5.0 + (1.0 - 4.0) / 198.0);
    const double wide[] = {1000, 5, 4};  // b > 100 c
    // The shift is capped at one half. At a gap ratio of 100 the formula above reaches (1 - 100) /
    // 198 = -0.5, so the cap joins on without a jump.
    EXPECT_DOUBLE_EQ(CGfxCalc::SmoothedMedian(wide, 3), 5.0 - 0.5);
    const double low[] = {6, 5, -1000};  // c > 100 b
    EXPECT_DOUBLE_EQ(CGfxCalc::SmoothedMedian(low, 3), 5.5);
    const double s2[] = {8, 2};
    EXPECT_DOUBLE_EQ(CGfxCalc::SmoothedMedian(s2, 2), 5.0);
    // Four values shrink to two results of three, then to their mean.
    const double s4[] = {9, 5, 4, 3};
    const double r0 = 5.0 + (1.0 - 4.0) / 198.0, r1 = 4.0;  // (5,4,3): equal gaps
    EXPECT_DOUBLE_EQ(CGfxCalc::SmoothedMedian(s4, 4), (r0 + r1) / 2.0);
    // Average of kind 2 sorts a copy first and leaves the input alone.
    const double unsorted[] = {4, 9, 5};
    EXPECT_DOUBLE_EQ(CGfxCalc::Average(unsorted, 3, 2), 5.0 + (1.0 - 4.0) / 198.0);
    EXPECT_EQ(unsorted[0], 4.0);

    const double sd[] = {2, 4, 4, 4, 5, 5, 7, 9};
    // The squares about the mean 5 add up to 32 and are divided by n - 1 = 7.
    EXPECT_NEAR(CGfxCalc::StdDevAbout(sd, 8, 5.0), std::sqrt(32.0 / 7.0), 1e-12);
    // A reference of 0.0 does not measure about zero, which would give 232 / 7 under the root. The
    // result is again the deviation about the mean of the data.
    EXPECT_NEAR(CGfxCalc::StdDevAbout(sd, 8, 0.0), std::sqrt(32.0 / 7.0), 1e-12);
    EXPECT_EQ(CGfxCalc::StdDevAbout(sd, 1, 0.0), kNo);

    double a = 0, b = 0;
    const double x[] = {1, 2, 3, 4}, y[] = {3, 5, 7, 9};
    CGfxCalc::LinearFit(x, y, 4, &a, &b);
    EXPECT_DOUBLE_EQ(b, 2.0);
    EXPECT_DOUBLE_EQ(a, 1.0);
    const double same[] = {2, 2};
    // With equal x values no slope can be found, so b becomes 0 and a the mean of the y values, (3
    // + 5) / 2 = 4.
    CGfxCalc::LinearFit(same, y, 2, &a, &b);
    EXPECT_EQ(b, 0.0);
    EXPECT_EQ(a, 4.0);
}

TEST(GfxCalc, Histogram) {
    // 1-based values; maximum 10 -> width (10.1 - 0) / 4.
    const double v[] = {0, 0, 2.5, 5, 7.5, 10, 10};
    int counts[4];
    double w = 0, m = -1;
    // v[0] is skipped, so six values need an array of seven. The width is 2.525, and 10 / 2.525 =
    // 3.96 keeps the maximum inside the last bin instead of one past it.
    CGfxCalc::Histogram(v, 6, counts, 4, &w, &m);
    EXPECT_DOUBLE_EQ(w, 10.1 / 4);
    EXPECT_EQ(m, 0.0);
    EXPECT_EQ(counts[0], 2);  // 0, 2.5
    EXPECT_EQ(counts[1], 1);  // 5
    EXPECT_EQ(counts[2], 1);  // 7.5
    EXPECT_EQ(counts[3], 2);  // 10, 10

    // Negative maximum and all-zero values: every value is still counted.
    const double neg[] = {0, -4, -3, -2, -1};
    CGfxCalc::Histogram(neg, 4, counts, 2, &w, &m);
    EXPECT_EQ(counts[0] + counts[1], 4);
    EXPECT_EQ(counts[1], 2);
    const double zeros[] = {0, 0, 0, 0};
    CGfxCalc::Histogram(zeros, 3, counts, 2, &w, &m);
    EXPECT_EQ(counts[0], 3);
    // Without any spread in the values the width must still come out positive.
    EXPECT_GT(w, 0.0);
}

TEST(GfxCalc, Decibels) {
    // The level is taken from the magnitude, so -10 counts as 10. SoundPressureLevel below
    // differs: it gives the marker for a negative pressure.
    EXPECT_DOUBLE_EQ(CGfxCalc::Decibel10(-10), 10.0);
    EXPECT_EQ(CGfxCalc::Decibel10(0), kNo);
    EXPECT_NEAR(CGfxCalc::SoundPressureLevel(2e-5), 0.0, 1e-12);
    // Ten times the reference pressure of 2e-5 gives 20 * log10(10) = 20 dB.
    EXPECT_NEAR(CGfxCalc::SoundPressureLevel(2e-4), 20.0, 1e-12);
    EXPECT_EQ(CGfxCalc::SoundPressureLevel(0), kNo);
    EXPECT_EQ(CGfxCalc::SoundPressureLevel(-1), kNo);
}

TEST(GfxCalc, MovingAverages) {
    std::vector<float> r{1, 5, 2, 8, 3};
    auto orig = r;
    CGfxCalc::MovingAverage(r.data(), 5, 1);
    EXPECT_EQ(r, orig);
    std::vector<float> flat(7, 2.5f);
    CGfxCalc::MovingAverage(flat.data(), 7, 3);
    for (float f : flat)
        EXPECT_FLOAT_EQ(f, 2.5f);
    // In place: point 1 already sees the smoothed point 0. Mirrored start: index -1 reads 1.
    std::vector<float> s{0, 3, 6, 9};
    // The results in order are 2, 3.667, 6.222 and 7.148. Averaging from an untouched copy would
    // give 3 at point 1, so the direction of the pass and the overwriting are part of the result.
    CGfxCalc::MovingAverage(s.data(), 4, 3);
    const float p0 = (3 + 0 + 3) / 3.0f;
    const float p1 = (p0 + 3 + 6) / 3.0f;
    const float p2 = (p1 + 6 + 9) / 3.0f;
    EXPECT_FLOAT_EQ(s[0], p0);
    EXPECT_FLOAT_EQ(s[1], p1);
    EXPECT_FLOAT_EQ(s[2], p2);
    // Index 4 reads 2n - 4 - 2 = 2, which was already smoothed.
    EXPECT_NEAR(s[3], (p2 + 9 + p2) / 3.0f, 1e-5);
    // A window wider than the record stays inside it.
    std::vector<float> tiny{1, 2};
    CGfxCalc::MovingAverage(tiny.data(), 2, 9);
    EXPECT_TRUE(std::isfinite(tiny[0]) && std::isfinite(tiny[1]));

    std::vector<double> d{1, 2, 3, 4, 5, 6, 7};
    // On a ramp the mean of a point and its two neighbours is the point itself. Only the ends
    // change, each taking the nearest full average: 1 becomes 2 and 7 becomes 6.
    CGfxCalc::MovingAverageHoldEnds(d.data(), 7, 3);
    EXPECT_EQ(d, (std::vector<double>{2, 2, 3, 4, 5, 6, 6}));
    std::vector<double> shortRec{1, 9};
    // A record shorter than the window is left as it is.
    CGfxCalc::MovingAverageHoldEnds(shortRec.data(), 2, 3);
    EXPECT_EQ(shortRec, (std::vector<double>{1, 9}));
}

TEST(GfxCalc, HighPassFilter) {
    const int n = 16;
    const float fc = 2.0f, dt = 0.01f;
    std::vector<float> x(n, 3.0f);
    CGfxCalc::HighPassFilter(fc, dt, x.data(), n);
    const double k = 1.0 - static_cast<float>(6.28318530717959 * fc * dt);
    // A constant input has no differences, so each step only multiplies by k, about 0.874. The
    // filter first runs through the n mirrored samples, so sample i has decayed n + i times; the
    // first result is already down to about 0.35.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(x[i], 3.0 * std::pow(k, n + i), 1e-5) << i;
    std::vector<float> y(n, 3.0f);
    CGfxCalc::HighPassFilter(0.0f, dt, y.data(), n);
    EXPECT_EQ(y, std::vector<float>(n, 3.0f));
}

TEST(GfxCalc, HighPassFilterRunsOverTheMirroredSamplesInMixedPrecision) {
    // The stored spectra follow this rounding: float differences, double feedback, float results,
    // over the samples reversed and then forward.
    const float fc = 20.0f, dt = 1.0f / 25600.0f;
    // The product is rounded to float before it is subtracted in double. A k computed wholly in
    // double could differ in its last digits and break the exact comparison.
    const double k = 1.0 - static_cast<float>(6.28318530717959 * fc * dt);
    for (int n : {1, 2, 7, 1000}) {
        std::vector<float> x(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) x[static_cast<size_t>(i)] = static_cast<float>(std::sin(0.37 * i) + 0.01 * (i % 13) + 0.5);
        std::vector<float> u(x.rbegin(), x.rend());
        u.insert(u.end(), x.begin(), x.end());
        std::vector<float> expected(static_cast<size_t>(n));
        float yPrev = u[0];
        for (size_t i = 1; i < u.size(); ++i) {
            // The terms are evaluated from left to right: the difference comes first, from two
            // floats, then the feedback is added in double. Reordering them can change the last
            // bit.
            const float y = static_cast<float>(u[i] - u[i - 1] + k * yPrev);
            // The mirrored first half only settles the filter; results are kept from index n on.
            if (i >= static_cast<size_t>(n)) expected[i - static_cast<size_t>(n)] = y;
            yPrev = y;
        }
        CGfxCalc::HighPassFilter(fc, dt, x.data(), n);
        EXPECT_EQ(x, expected) << n;
    }
}

// Records filtered side by side (groups of eight and four, the rest one by one; lengths that do
// and do not fill the blocks of four) give the results of the filter on each, bit for bit, also
// where the results decay into subnormal values (a tail held still).
TEST(GfxCalc, HighPassFilterSideBySideGivesTheResultsOfEachRecord) {
    const float fc = 10.0f, dt = 1.0f / 25600.0f;
    // The counts cover the ways of grouping: 13 is 8 + 4 + 1, 5 is 4 + 1, and 3 has no full group.
    for (int nRecords : {1, 3, 4, 5, 8, 13}) {
        for (int n : {1, 2, 3, 5, 8, 1001, 40000}) {
            std::vector<std::vector<float>> records(static_cast<size_t>(nRecords), std::vector<float>(static_cast<size_t>(n)));
            for (int r = 0; r < nRecords; r++)
                for (int i = 0; i < n; i++)
                    records[static_cast<size_t>(r)][static_cast<size_t>(i)] =
                        i > 300 && r % 2 ? 0.25f : static_cast<float>(std::sin(0.37 * i + r) + 0.01 * (i % 13) + 0.1 * r);
            std::vector<std::vector<float>> expected(records);
            for (auto& e : expected) CGfxCalc::HighPassFilter(fc, dt, e.data(), n);
            std::vector<float*> pointers;
            for (auto& v : records) pointers.push_back(v.data());
            CGfxCalc::HighPassFilterSideBySide(fc, dt, pointers.data(), nRecords, n);
            // Comparing bytes also tells +0 from -0, which an ordinary float comparison would let
            // pass.
            for (int r = 0; r < nRecords; r++)
                ASSERT_EQ(0, std::memcmp(records[static_cast<size_t>(r)].data(), expected[static_cast<size_t>(r)].data(), sizeof(float) * static_cast<size_t>(n)))
                    << nRecords << " records of " << n << ", record " << r;
            // Record 1 stays at 0.25 after sample 300, so its output only shrinks by the factor k
            // for some 39,700 steps. This makes sure that the subnormal range is really reached;
            // record 0 has no held tail, hence the check on nRecords.
            if (n == 40000 && nRecords > 1) EXPECT_EQ(FP_SUBNORMAL, std::fpclassify(expected[1].back()));
        }
    }
    std::vector<float> y(8, 3.0f);
    float* p = y.data();
    CGfxCalc::HighPassFilterSideBySide(0.0f, dt, &p, 1, 8);
    EXPECT_EQ(y, std::vector<float>(8, 3.0f));
}

TEST(GfxCalc, BandPassResynthesisKeepsTheBandAndItsMirror) {
    // 2a = 16 points; the spectrum holds lines 2 and 5 and their images 16-1-2 and 16-1-5.
    const int a = 8, points = 16;
    std::vector<double> spectrum(2 * points, 0.0);
    auto put = [&](int k, double re, double im) {
        spectrum[2 * k] = re;
        spectrum[2 * k + 1] = im;
    };
    put(2, 1.0, 0.5);
    // The image of line k sits at 15 - k and carries the conjugate value. Real and imaginary parts
    // alternate in the array.
    put(points - 1 - 2, 1.0, -0.5);
    put(5, 2.0, 0.0);
    put(points - 1 - 5, 2.0, 0.0);
    std::vector<float> out(a, -9.0f);
    ASSERT_TRUE(CGfxCalc::BandPassResynthesis(spectrum.data(), out.data(), a, 2, 2));  // keeps lines 2, 3
    for (int j = 0; j < a; ++j) {
        // Sign -1: x[j] = sum_k X[k] exp(-2 pi i jk / N), unscaled.
        std::complex<double> sum = 0;
        for (int k : {2, points - 1 - 2}) {
            const double ang = -2.0 * std::numbers::pi * j * k / points;
            sum += std::complex<double>(spectrum[2 * k], spectrum[2 * k + 1]) * std::polar(1.0, ang);
        }
        EXPECT_NEAR(out[j], sum.real(), 1e-5) << j;
    }
    std::vector<float> untouched(3, 7.0f);
    // On failure the output buffer must keep its contents.
    EXPECT_FALSE(CGfxCalc::BandPassResynthesis(spectrum.data(), untouched.data(), 3, 0, 3));
    EXPECT_EQ(untouched[0], 7.0f);
}

TEST(GfxCalc, SimpsonAndComplex) {
    // Integral of x^2 over [0, 2] with n = 4: exact for a quadratic.
    const double v[] = {0, 0.25, 1, 2.25, 4};
    // n counts intervals, so five values are read: 0.5 / 3 * (0 + 4 * 0.25 + 2 * 1 + 4 * 2.25 + 4)
    // = 8 / 3. The rule needs pairs of intervals, and an odd n gives 0.0, not the marker.
    EXPECT_NEAR(CGfxCalc::SimpsonIntegral(v, 0.5, 4), 8.0 / 3.0, 1e-12);
    EXPECT_EQ(CGfxCalc::SimpsonIntegral(v, 0.5, 3), 0.0);

    double out[2];
    EXPECT_EQ(CGfxCalc::Conjugate(out, 1, 2), out);
    EXPECT_EQ(out[1], -2.0);
    // The second argument is the logarithm of the magnitude: exp(log 2) = 2 at a right angle gives
    // (0, 2).
    CGfxCalc::Polar(out, std::log(2.0), std::numbers::pi / 2);
    EXPECT_NEAR(out[0], 0.0, 1e-15);
    EXPECT_NEAR(out[1], 2.0, 1e-15);
    // The points cover zero, both halves of the real axis and three quadrants. For (-3, -4) the
    // principal root is (1, -2), with a real part that is not negative. At 1e300 a squared part
    // would overflow.
    const double roots[][2] = {{0, 0}, {4, 0}, {-4, 0}, {3, 4}, {-3, 4}, {-3, -4}, {1e300, 1e300}, {0, -2}};
    for (const auto& z : roots) {
        CGfxCalc::ComplexSqrt(out, z[0], z[1]);
        const auto ref = std::sqrt(std::complex<double>(z[0], z[1]));
        EXPECT_NEAR(out[0], ref.real(), 1e-12 * (1 + std::abs(ref))) << z[0] << "," << z[1];
        EXPECT_NEAR(out[1], ref.imag(), 1e-12 * (1 + std::abs(ref))) << z[0] << "," << z[1];
    }
    EXPECT_DOUBLE_EQ(CGfxCalc::Hypot(3, -4), 5.0);
    EXPECT_DOUBLE_EQ(CGfxCalc::Hypot(0, -4), 4.0);
    EXPECT_DOUBLE_EQ(CGfxCalc::Hypot(1e300, 1e300), 1e300 * std::sqrt(2.0));
}

TEST(GfxCalc, PowersOfTwoAreExact) {
    // Halfway values go up: 3 gives 4 and 6 gives 8. Zero gives 1 for both functions. One above
    // 2^29 must already double under NextPow2, which a rounded logarithm could miss.
    struct {
        double x;
        long long nearest, next;
    } cases[] = {{6, 8, 8}, {5, 4, 8}, {1024, 1024, 1024}, {1000, 1024, 1024}, {1, 1, 1}, {0, 1, 1},
                 {3, 4, 4}, {2, 2, 2}, {1025, 1024, 2048}, {4503599627370496.0, 4503599627370496, 4503599627370496},
                 {536870912, 536870912, 536870912}, {536870913, 536870912, 1073741824}};
    for (const auto& c : cases) {
        EXPECT_EQ(CGfxCalc::NearestPow2(c.x), c.nearest) << c.x;
        EXPECT_EQ(CGfxCalc::NextPow2(c.x), c.next) << c.x;
    }
    for (int e = 0; e < 62; ++e) {
        const double p = std::ldexp(1.0, e);
        EXPECT_EQ(CGfxCalc::NearestPow2(p), 1LL << e);
        EXPECT_EQ(CGfxCalc::NextPow2(p), 1LL << e);
    }
    // 51200 Hz, 6400 lines up to 20000 Hz: 16384 samples.
    EXPECT_EQ(CGfxCalc::BlockSizePow2(51200.0f, 6400.0f, 20000.0f), 16384);
    // An upper frequency of 0 would mean a division by zero. The result is held at 2^62, the
    // largest power of two that fits a signed 64-bit integer.
    EXPECT_EQ(CGfxCalc::BlockSizePow2(1.0f, 1.0f, 0.0f), 1LL << 62);
}

TEST(GfxCalc, ValueEdits) {
    // Text without a two-character operator replaces the value, so "+5" sets 5 and does not add.
    // An operator without a number, or an empty text, changes nothing, while text that is no
    // number, such as "abc" or "=5", sets 0.
    struct {
        double start;
        const char* edit;
        double result;
    } cases[] = {{3, "*=2", 6}, {3, "0.5", 0.5}, {3, "+=", 3}, {3, "", 3}, {3, "-=1.5", 1.5}, {3, "/=4", 0.75},
                 {3, "+=1e1", 13}, {3, "abc", 0}, {3, "=5", 0}, {3, "+5", 5}};
    for (const auto& c : cases) {
        double v = c.start;
        CGfxCalc::ApplyValueEdit(v, c.edit);
        EXPECT_DOUBLE_EQ(v, c.result) << c.edit;
    }
}
