// CLPDistribution: the sums of the loading-point comparison of one excitation. Each side (the
// source subsystem's local points, the response subsystem's) holds one row of band values per
// local point; the reference point is the one whose response is most typical of the others, and
// every point's deviation from it is a log ratio per band and a sum of its positive parts.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CLPDistribution {
public:
    enum { kMaxBands = 50 };
    static constexpr double kNoReferenceLimit = 1e10;

    // Rows v[point][band] over absolute band indexes (bands nFirst..nLast are used).
    using Rows = std::vector<std::vector<double>>;

    // The candidate i (not nExclude) with the smallest S(i) = sum over the other points j (not
    // i, not nExclude) and the bands of the range where v(j,k) != 0 and v(i,k)/v(j,k) > 0 of
    // |log10(v(i,k)/v(j,k))|: the first on ties, -1 when no S lies below 1e10 (no candidate).
    static int FindReference(const Rows& v, int nFirst, int nLast, int nExclude);
    // The same sum for one candidate (0 when no band counts).
    static double ReferenceSum(const Rows& v, int i, int nFirst, int nLast, int nExclude);
    // d[i][k] = log10(v(i,k)/v(r,k)) for every point i != nExclude and band k of the range where
    // v(r,k) != 0 and the ratio is positive (other bands keep 0); D[i] = the sum of the d[i][k]
    // that are >= 0, or -1 when no band gave one (and for nExclude). Rows of d are as long as
    // those of v. With r < 0 every d is 0 and every D is -1.
    static void Deviations(const Rows& v, int r, int nFirst, int nLast, int nExclude, Rows& d,
                           std::vector<double>& D);
    // The graph label of point nPoint (0-based) in the difference mode: "#n(***)" for the
    // excitation's own point, "#n(D)" with "%5.1f" when D >= 0, else "#n(-)".
    static CString DifferenceLabel(int nPoint, bool bOwnPoint, double D);
    // Whether the band range fits the rows of 50 bands (0 <= first <= last < 50).
    static bool RangeFits(int nFirst, int nLast) { return nFirst >= 0 && nFirst <= nLast && nLast < kMaxBands; }
};
