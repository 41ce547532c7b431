// CGfxCalc: the static numeric helpers shared by the measurement processing, the parameter
// estimation, the updating dialogs and the solver: averages, decibels, record smoothing and
// filtering, band-limited resynthesis, small complex operations, line fits, FFT block sizes and
// the typed value edits. No state; runs on the calling thread.
//
// "No result" is NoValue (minus the largest single-precision value, held as a double).
// Histogram and BandPassResynthesis work on 1-based arrays, as the FFT does.
#pragma once

#include "platform/base/Types.h"

class CGfxCalc {
public:
    static constexpr double NoValue = -3.4028234663852886e+38;

    CGfxCalc() = default;
    ~CGfxCalc() = default;

    // ---- statistics ----------------------------------------------------------------------------
    static double ArithmeticMean(const double* pValues, int n);
    static double GeometricMean(const double* pValues, int n);
    // Kind 0 arithmetic mean, 1 geometric mean, 2 smoothed median of the values sorted largest
    // first; any other kind NoValue. The input is not changed.
    static double Average(const double* pValues, int n, int nKind);
    // For values sorted largest first: three neighbours at a time are reduced to a weighted
    // middle value until at most three are left.
    static double SmoothedMedian(const double* pSorted, int n);
    // Sample standard deviation computed about the shift x (x = mean: the ordinary one);
    // NoValue for fewer than two values.
    static double StdDevAbout(const double* pValues, int n, double x);
    // Counts values[1..n] into nBins bins of width (max x 1.01 - min) / nBins from the minimum;
    // counts[0 .. nBins-1]. When that width would leave the maximum outside the last bin (a
    // maximum of 0 or below), the width is (max - min + 1% of |max|) / nBins, or 1 / nBins
    // when all values are 0.
    static void Histogram(const double* pValues, int n, int* pCounts, int nBins, double* pWidth, double* pMin);
    // Least-squares line y = intercept + slope x. All x equal: slope 0, intercept the mean y.
    static void LinearFit(const double* pX, const double* pY, int n, double* pIntercept, double* pSlope);

    // ---- decibels ------------------------------------------------------------------------------
    static double Decibel10(double x);            // 10 log10 |x|; NoValue for 0
    static double SoundPressureLevel(double p);   // re 20 micropascal; NoValue for p <= 0

    // ---- records -------------------------------------------------------------------------------
    // Window 2 (window / 2) + 1 with mirrored ends, computed in place in index order, so that a
    // point's window already holds the smoothed values before it. Window below 2: unchanged.
    static void MovingAverage(float* pValues, int n, int nWindow);
    // Centred mean over 2h + 1 values (h = window / 2) from the unsmoothed record; the first h
    // and last h points take the nearest full mean. Unchanged for a window below 2 or a record
    // no longer than 2h.
    static void MovingAverageHoldEnds(double* pValues, int n, int nWindow);
    // First-order high-pass removing drift, run over the time-reversed record and then the
    // record so that it has settled when the record starts. Nothing for fc <= 0.
    static void HighPassFilter(float fc, float dt, float* pValues, int n);
    // The same filter over nRecords records of n values each, side by side: the results of
    // HighPassFilter on each, bit for bit, in a fraction of its time (one record's recursion
    // waits on its own last result; records side by side fill that wait).
    static void HighPassFilterSideBySide(float fc, float dt, float* const* ppRecords, int nRecords, int n);
    // The 2a complex values of the spectrum (pairs of doubles) with every bin i < a outside
    // [nFirstBin, nFirstBin + nBinCount) zeroed together with bin 2a-1-i, transformed with the
    // FFT of sign -1 (unscaled); the real parts of points 0..a-1 go to pOutput. FALSE (output
    // untouched) when 2a is not a power of two.
    static BOOL BandPassResynthesis(const double* pSpectrum, float* pOutput, int a, int nFirstBin, int nBinCount);
    // Composite Simpson rule over values[0..n] (n even); 0 for n <= 3.
    static double SimpsonIntegral(const double* pValues, double h, int n);

    // ---- complex numbers: results in out[0] (real), out[1] (imaginary) ---------------------------
    static double* Conjugate(double* pOut, double re, double im);
    static double* Polar(double* pOut, double dLogMagnitude, double dAngle);
    static double* ComplexSqrt(double* pOut, double re, double im);
    static double Hypot(double a, double b);

    // ---- block sizes (exact: no logarithms) -----------------------------------------------------
    // The nearer power of two (the upper one on a tie); 1 for x <= 1.
    static LONGLONG NearestPow2(double x);
    // The smallest power of two not below x; 1 for x <= 1.
    static LONGLONG NextPow2(double x);
    // NearestPow2 of a x b / c truncated to an integer.
    static LONGLONG BlockSizePow2(float a, float b, float c);

    // ---- value edits ---------------------------------------------------------------------------
    // "+=v", "-=v", "*=v", "/=v" change the value; any other non-empty text replaces it.
    static void ApplyValueEdit(double& dValue, LPCTSTR lpszEdit);
};
