/*
 * Finds the row that lies closest to all others on a log scale and measures the rest against it.
 * FindReference scores each row through ReferenceSum, and its result, -1 included, can go straight
 * to Deviations as r. Nothing is stored between calls.
 */
#include "expsea/LPDistribution.h"

#include <cmath>

double CLPDistribution::ReferenceSum(const Rows& v, int i, int nFirst, int nLast, int nExclude) {
    double s = 0.0;
    const int n = static_cast<int>(v.size());
    for (int j = 0; j < n; j++) {
        if (j == i || j == nExclude) continue;
        for (int k = nFirst; k <= nLast; k++) {
            if (k < 0 || k >= static_cast<int>(v[i].size()) || k >= static_cast<int>(v[j].size())) continue;
            const double vj = v[j][k];
            if (vj == 0.0) continue;
            const double q = v[i][k] / vj;
            // The absolute value charges excess and shortfall alike: 10 against 1 and 10 against
            // 100 each add 1.
            if (q > 0.0) s += std::fabs(std::log10(q));
        }
    }
    return s;
}

int CLPDistribution::FindReference(const Rows& v, int nFirst, int nLast, int nExclude) {
    int nBest = -1;
    double dBest = kNoReferenceLimit;
    for (int i = 0; i < static_cast<int>(v.size()); i++) {
        if (i == nExclude) continue;
        const double s = ReferenceSum(v, i, nFirst, nLast, nExclude);
        // A lone candidate has nothing to differ from, so its sum of 0 wins.
        if (s < dBest) {
            dBest = s;
            nBest = i;
        }
    }
    return nBest;
}

void CLPDistribution::Deviations(const Rows& v, int r, int nFirst, int nLast, int nExclude, Rows& d,
                                 std::vector<double>& D) {
    const int n = static_cast<int>(v.size());
    d.assign(static_cast<size_t>(n), {});
    D.assign(static_cast<size_t>(n), -1.0);
    for (int i = 0; i < n; i++) d[i].assign(v[i].size(), 0.0);
    // Both outputs are already sized here, so a caller without a reference can still index them.
    if (r < 0 || r >= n) return;
    for (int i = 0; i < n; i++) {
        if (i == nExclude) continue;
        double sum = 0.0;
        int nCounted = 0;
        for (int k = nFirst; k <= nLast; k++) {
            if (k < 0 || k >= static_cast<int>(v[i].size()) || k >= static_cast<int>(v[r].size())) continue;
            const double vr = v[r][k];
            if (vr == 0.0) continue;
            const double q = v[i][k] / vr;
            if (!(q > 0.0)) continue;
            d[i][k] = std::log10(q);
            // Ratios 10, 0.1 and 100 give d of 1, -1 and 2, but D is 3.
            if (d[i][k] >= 0.0) {
                sum += d[i][k];
                nCounted++;
            }
        }
        // The count decides, because 0 is a genuine sum: the reference against itself gives
        // log10(1) = 0.
        D[i] = nCounted > 0 ? sum : -1.0;
    }
}

CString CLPDistribution::DifferenceLabel(int nPoint, bool bOwnPoint, double D) {
    CString s;
    if (bOwnPoint)
        s.Format("#%1d(***)", nPoint + 1);
    else if (D >= 0.0)
        s.Format("#%1d(%5.1f)", nPoint + 1, D);
    else
        s.Format("#%1d(-)", nPoint + 1);
    return s;
}
