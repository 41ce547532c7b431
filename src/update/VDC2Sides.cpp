// The side decisions of the second velocity-data consistency check. Every step traces its name
// with ">>>" on entry and "<<<" on exit, and a deciding step its "go to" answer before leaving.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "core/OctaveManager.h"
#include "update/VDC2.h"

namespace VDC2Sides_cpp {

// Spectrum returns this by reference for indices it does not have, so it must outlive its callers.
// Being empty, it makes their band loops run zero times.
const std::vector<double> kEmpty;

// Turns an amplitude or a ratio into decibels: a ratio of 2 gives about 6.02, and 1 gives 0. Zero
// gives minus infinity, so callers either skip zero bands or rely on comparisons that reject the
// result.
double Level(double v) {
    return 20.0 * std::log10(v);
}
// A band beyond the end of a spectrum reads as 0.0, which lets two spectra of different length be
// compared by the index of one of them.
double At(const std::vector<double>& s, std::size_t h) {
    return h < s.size() ? s[h] : 0.0;
}
const char* YesNo(bool b) {
    return b ? "yes" : "no";
}

// The entry and exit lines of a step.
class CStep {
public:
    // Only the pointer to the name is kept, so the name must outlive the step; the steps here pass
    // string literals. A step takes nPoint for its entry, +1 for its exit and +2 for its answer,
    // so its own trace numbers start at +3.
    CStep(int nPoint, const char* pszName) : m_nPoint(nPoint), m_pszName(pszName) {
        CVDC2::Trace(m_nPoint, "%s\t>>>", m_pszName);
    }
    // Tracing from the destructor gives the exit line on an early return too, after the answer
    // that GoTo has traced.
    ~CStep() { CVDC2::Trace(m_nPoint + 1, "%s\t<<<", m_pszName); }
    // The step's "go to" line; returns the answer.
    bool GoTo(bool bYes) const {
        CVDC2::Trace(m_nPoint + 2, "%s\tgo to %s", m_pszName, YesNo(bYes));
        return bYes;
    }

private:
    int m_nPoint;
    const char* m_pszName;
};

// The sum of w(h)·f over the bands where both spectra are non-zero, and the sum of those weights.
template <class F>
double WeightedSumOverBoth(CVDC2::CBase& base, const std::vector<double>& pa, const std::vector<double>& pb,
                           double& dWeights, F f) {
    // The loop follows the length of pa, and bands that pb lacks read as zero and drop out. With
    // no common band both the sum and dWeights are 0, so the caller has to deal with the division.
    double dSum = 0.0;
    dWeights = 0.0;
    for (std::size_t h = 0; h < pa.size(); h++) {
        const double va = pa[h], vb = At(pb, h);
        // Skipping zeros here keeps f from dividing by zero or taking the logarithm of zero.
        if (va == 0.0 || vb == 0.0) continue;
        const double w = base.GetWeight(static_cast<int>(h));
        dSum += w * f(va, vb);
        dWeights += w;
    }
    return dSum;
}

} // namespace VDC2Sides_cpp

// ---- measures ---------------------------------------------------------------------------------------

const std::vector<double>& CVDC2::CBase::Spectrum(int s, int d, int x, int k) const {
    // Unlike the measures below, this does not call Resolve: a negative index gives the empty
    // spectrum and not the current side. That also covers a search result of -1 used as k.
    const CVDC2::CPair::Data& data = m_c.pPair->GetData();
    if (s < 0 || d < 0 || x < 0 || k < 0) return VDC2Sides_cpp::kEmpty;
    const auto us = static_cast<std::size_t>(s), ud = static_cast<std::size_t>(d),
               ux = static_cast<std::size_t>(x), uk = static_cast<std::size_t>(k);
    // The order matters, because each size test guards the indexing done by the next one.
    if (us >= data.size() || ud >= data[us].size() || ux >= data[us][ud].size() ||
        uk >= data[us][ud][ux].size())
        return VDC2Sides_cpp::kEmpty;
    return data[us][ud][ux][uk];
}

// Gives 0 for indices out of range, so loops over the points of a missing slot do nothing.
int CVDC2::CBase::PointCount(int s, int d, int x) const {
    const CVDC2::CPair::Data& data = m_c.pPair->GetData();
    if (s < 0 || d < 0 || x < 0) return 0;
    const auto us = static_cast<std::size_t>(s), ud = static_cast<std::size_t>(d),
               ux = static_cast<std::size_t>(x);
    if (us >= data.size() || ud >= data[us].size() || ux >= data[us][ud].size()) return 0;
    return static_cast<int>(data[us][ud][ux].size());
}

int CVDC2::CBase::ExcitationCount(int s) const {
    const CVDC2::CPair::Data& data = m_c.pPair->GetData();
    return s >= 0 && static_cast<std::size_t>(s) < data.size()
               ? static_cast<int>(data[static_cast<std::size_t>(s)].size())
               : 0;
}

// dMax is both input and output: only a value strictly above it wins, so callers start it at
// -DBL_MAX. Equal values keep the lower index: 2, 5, 5 gives point 1. The result is -1, with dMax
// unchanged, when nothing exceeds it.
int CVDC2::CBase::LargestInBand(int s, int d, int x, std::size_t h, int nSkip, double& dMax) const {
    int nBest = -1;
    for (int k = 0; k < PointCount(s, d, x); k++) {
        if (k == nSkip) continue;
        const double v = VDC2Sides_cpp::At(Spectrum(s, d, x, k), h);
        if (v > dMax) {
            dMax = v;
            nBest = k;
        }
    }
    return nBest;
}

// Without a band table the frequency is 0.0, which GetWeight maps to 1.0, so the weighted measures
// then treat all bands alike.
double CVDC2::CBase::Frequency(int h) const {
    return m_c.pBands ? m_c.pBands->GetFrequency(h) : 0.0;
}

// The limits belong to the lower range: 1000 Hz weighs 1.0, 1600 Hz 0.5, 5000 Hz 0.1, and anything
// above 5000 Hz 1.0 again. No weight is zero, so a sum of weights is zero only when no band was
// added.
double CVDC2::CBase::GetWeight(int h) {
    const double f = Frequency(h);
    if (f >= 0.0 && f <= 1000.0) return 1.0;
    if (f <= 2000.0) return 0.5;
    if (f <= 5000.0) return 0.1;
    return 1.0;
}

// Resolve has to come first, since the steps pass -1 for s, d and x and Spectrum would answer that
// with the empty spectrum. Zero bands are left out because their level would be minus infinity.
// Linear example: 2.0 at 800 Hz and 4.0 at 1600 Hz give 1·2 + 0.5·4 = 4.0.
double CVDC2::CBase::GetWeightedSum(int k, int s, int d, int x, int bDB) {
    Resolve(s, d, x);
    const std::vector<double>& p = Spectrum(s, d, x, k);
    double dSum = 0.0;
    for (std::size_t h = 0; h < p.size(); h++)
        if (p[h] != 0.0)
            dSum += GetWeight(static_cast<int>(h)) * (bDB == 1 ? VDC2Sides_cpp::Level(p[h]) : p[h]);
    return dSum;
}

double CVDC2::CBase::GetMeanResponse(int k, int s, int d, int x, int bDB) {
    Resolve(s, d, x);
    const std::vector<double>& p = Spectrum(s, d, x, k);
    double dSum = 0.0, dWeights = 0.0;
    for (std::size_t h = 0; h < p.size(); h++)
        if (p[h] != 0.0) {
            dSum += bDB == 1 ? VDC2Sides_cpp::Level(p[h]) : p[h];
            dWeights += GetWeight(static_cast<int>(h));
        }
    return dSum / dWeights;
}

// In decibels a zero band becomes minus infinity and cannot beat the starting value, so an
// all-zero spectrum leaves nBand at -1 and dValue at -DBL_MAX. On the linear scale the same
// spectrum gives band 0 with value 0.
void CVDC2::CBase::GetPeakBand(int k, int& nBand, double& dValue, int s, int d, int x, int bDB) {
    Resolve(s, d, x);
    const std::vector<double>& p = Spectrum(s, d, x, k);
    nBand = -1;
    dValue = -DBL_MAX;
    for (std::size_t h = 0; h < p.size(); h++) {
        const double v = bDB == 1 ? VDC2Sides_cpp::Level(p[h]) : p[h];
        if (v > dValue) {
            dValue = v;
            nBand = static_cast<int>(h);
        }
    }
}

// Compares the peaks that GetPeakBand finds for the points of the slot. Points without a peak
// report -DBL_MAX and cannot win; if none has a peak, nLP is -1 and dValue 0.0.
void CVDC2::CBase::FindPeakLP(int& nLP, double& dValue, int s, int d, int x, int bDB) {
    Resolve(s, d, x);
    nLP = -1;
    double dBest = -DBL_MAX;
    for (int k = 0; k < PointCount(s, d, x); k++) {
        int nBand = -1;
        double v = 0.0;
        GetPeakBand(k, nBand, v, s, d, x, bDB);
        if (v > dBest) {
            dBest = v;
            nLP = k;
        }
    }
    dValue = nLP < 0 ? 0.0 : dBest;
}

// Picks the point with the largest weighted sum; equal sums keep the lower index. When no point
// qualifies, nLP is -1 and dValue stays at -DBL_MAX, so check nLP before using the value.
void CVDC2::CBase::FindMaxSumLP(int& nLP, double& dValue, int s, int d, int x, int nExclude, int bDB) {
    Resolve(s, d, x);
    nLP = -1;
    dValue = -DBL_MAX;
    for (int k = 0; k < PointCount(s, d, x); k++) {
        // The driving point is skipped only when the slot is the source itself; on another slot
        // the point with index d is an ordinary candidate. An nExclude of -1 excludes nothing.
        if ((x == s && k == d) || k == nExclude) continue;
        const double dSum = GetWeightedSum(k, s, d, x, bDB);
        CVDC2::Trace(200, "\tsrc_ss=%d\tsrc_lp=%d\tres_ss=%d\tres_lp=%d\tsum_resp=%e", s + 1, d + 1, x + 1,
                     k + 1, dSum);
        if (dSum > dValue) {
            dValue = dSum;
            nLP = k;
        }
    }
}

// Finds the point whose spectrum differs least from that of n. The point n itself is skipped, as
// its difference of 0 would win at once.
void CVDC2::CBase::FindNearestLP(int n, int& nLP, double& dDiff, int s, int d, int x) {
    Resolve(s, d, x);
    nLP = -1;
    double dBest = DBL_MAX;
    for (int k = 0; k < PointCount(s, d, x); k++) {
        if ((x == s && k == d) || k == n) continue;
        const double v = GetMeanAbsDiff(s, d, x, n, k);
        CVDC2::Trace(201, "\tsrc_ss=%d\tsrc_lp=%d\tres_ss=%d\tres_lp=%d\tdiff=%e", s + 1, d + 1, x + 1, k + 1,
                     v);
        // The comparison also rejects the not-a-number that GetMeanAbsDiff returns for points
        // without a common band.
        if (v >= 0.0 && v < dBest) {
            dBest = v;
            nLP = k;
        }
    }
    // The -1.0 for "none found" lies below any upper limit, so callers must test nLP as well as
    // the difference.
    dDiff = nLP < 0 ? -1.0 : dBest;
}

// Weighted mean of the level differences in decibels, regardless of sign, so swapping a and b
// changes nothing. A 6 dB difference at 800 Hz and 12 dB at 1600 Hz give (6 + 0.5·12) / 1.5 = 8
// dB. Indices are used as given, without Resolve.
double CVDC2::CBase::GetMeanAbsDiff(int s, int d, int x, int a, int b) {
    if (a == b) return 0.0;
    double dWeights = 0.0;
    const double dSum = VDC2Sides_cpp::WeightedSumOverBoth(
        *this, Spectrum(s, d, x, a), Spectrum(s, d, x, b), dWeights,
        [](double va, double vb) { return std::fabs(VDC2Sides_cpp::Level(va / vb)); });
    // Returning 0 here would make points with nothing in common look identical.
    return dWeights == 0.0 ? std::nan("") : dSum / dWeights;
}

// Weighted mean of a/b on the linear scale. It is not symmetric: ratios of 2 and 0.5 with equal
// weights average 1.25 in both directions. Without a common band the result is 0/0, not a number,
// and any threshold test on it fails.
double CVDC2::CBase::GetMeanRatio(int a, int b, int s, int d, int x) {
    Resolve(s, d, x);
    double dWeights = 0.0;
    const double dSum =
        VDC2Sides_cpp::WeightedSumOverBoth(*this, Spectrum(s, d, x, a), Spectrum(s, d, x, b), dWeights,
                                           [](double va, double vb) { return va / vb; });
    return dSum / dWeights;
}

// Counts bands whose ratio lies above the threshold (nMode 1) or below it (nMode 0); a ratio equal
// to the threshold counts in neither mode, and another nMode counts nothing. The two spectra are
// resolved separately, as they may belong to different excitations or slots.
int CVDC2::CBase::CountBandsOver(int s1, int d1, int x1, int k1, int s2, int d2, int x2, int k2,
                                 double dThreshold, int nMode) {
    Resolve(s1, d1, x1);
    Resolve(s2, d2, x2);
    const std::vector<double>& p = Spectrum(s1, d1, x1, k1);
    const std::vector<double>& q = Spectrum(s2, d2, x2, k2);
    int n = 0;
    for (std::size_t h = 0; h < p.size(); h++) {
        const double a = p[h], b = VDC2Sides_cpp::At(q, h);
        if (a == 0.0 || b == 0.0) continue;
        const double r = a / b;
        CVDC2::Trace(202, "\tresp1/resp2=%e", r);
        if ((nMode == 1 && r > dThreshold) || (nMode == 0 && r < dThreshold)) n++;
    }
    return n;
}

void CVDC2::CBase::SetFlag(int k, BYTE nValue, int s, int d, int x) {
    Resolve(s, d, x);
    m_c.pPair->SetFlag(s, d, x, k, nValue);
}

// ---- the source side --------------------------------------------------------------------------------

int CVDC2::CSrcSide::Run() {
    // The return value is 1 on every path and says nothing about the verdict. That is carried by
    // the flag, which only S(9) clears; the earlier steps can merely end the check with the point
    // left as it was.
    const int ss = m_c.ss, d = m_c.d;
    int lp2 = -1;
    double dSum = 0.0;
    { // S(2): the loudest point other than the driving one.
        VDC2Sides_cpp::CStep step(210, "S(2)");
        FindMaxSumLP(lp2, dSum, -1, -1, -1, -1, 0);
        CVDC2::Trace(213, "S(2)\tlp=%d\tmax sum resp=%e", lp2 + 1, dSum);
    }
    { // S(3): enough other points to compare with? (A source with only its driving point ends
      // here, with its trace.)
        VDC2Sides_cpp::CStep step(220, "S(3)");
        // The driving point is taken off, so 3 points give n = 2 and go on, while 2 points end
        // here. S(4) needs that third point, because its search skips both lp2 and the driving
        // point.
        const int n = PointCount(ss, d, ss) - 1;
        CVDC2::Trace(223, "S(3)\tnum of src lps=%d(exclude src lp)", n);
        if (step.GoTo(n <= 1)) return 1;
    }
    // Sums that compare with nothing (not numbers) leave no candidate to judge.
    if (lp2 < 0) return 1;
    { // S(4): a close neighbour makes it consistent.
        VDC2Sides_cpp::CStep step(230, "S(4)");
        CVDC2::Trace(233, "S(4)\tlp2=%d", lp2 + 1);
        int nNearest = -1;
        double dDiff = -1.0;
        FindNearestLP(lp2, nNearest, dDiff, -1, -1, -1);
        CVDC2::Trace(234, "S(4)\tlp=%d\tmin_diff=%e", nNearest + 1, dDiff);
        if (step.GoTo(nNearest >= 0 && dDiff < 5.0)) return 1;
    }
    { // S(5): reciprocal transfer between lp2 and the driving point.
        VDC2Sides_cpp::CStep step(240, "S(5)");
        CVDC2::Trace(243, "S(5)\tlp2=%d", lp2 + 1);
        // Each ratio divides the response at the far point by the response at the point being
        // driven: r1 under excitation d, r2 under excitation lp2. This relies on excitations and
        // source points sharing one numbering. If excitation lp2 has no data, r2 is not a number,
        // the answer is no and S(9) decides.
        const double r1 = GetMeanRatio(lp2, d, ss, d, ss);
        const double r2 = GetMeanRatio(d, lp2, ss, lp2, ss);
        CVDC2::Trace(244, "S(5)\tave(lp2/lp1)=%e", r1);
        CVDC2::Trace(245, "S(5)\tave(lp1/lp2)=%e", r2);
        if (step.GoTo(r1 > 0.7 && r2 > 0.7)) return 1;
    }
    { // S(9): how far lp2 exceeds twice the driving point.
        VDC2Sides_cpp::CStep step(250, "S(9)");
        CVDC2::Trace(253, "S(9)\tlp2=%d", lp2 + 1);
        const std::vector<double>& p = Spectrum(ss, d, ss, lp2);
        const std::vector<double>& drive = Spectrum(ss, d, ss, d);
        double dSumC = 0.0, dWeights = 0.0;
        for (std::size_t h = 0; h < p.size(); h++) {
            // Only the excess over twice the driving point counts: 8 against 2 gives 8/4, about 6
            // dB, while 3 against 2 gives 0. Keep 0.0 as the first argument of std::max, which
            // then returns 0.0 when both bands are zero and the level is not a number.
            const double c = std::max(0.0, VDC2Sides_cpp::Level(p[h] / (2.0 * VDC2Sides_cpp::At(drive, h))));
            CVDC2::Trace(254, "S(9)\tfreq=%g\tc=%e", Frequency(static_cast<int>(h)), c);
            const double w = GetWeight(static_cast<int>(h));
            dSumC += w * c;
            // Bands without excess still add their weight and so pull the mean down.
            dWeights += w;
        }
        const double dRatio = dSumC / dWeights;
        CVDC2::Trace(255, "S(9)\tave_resp_ratio=%e", dRatio);
        if (step.GoTo(dRatio > 0.5)) SetFlag(lp2, 0, -1, -1, -1);
    }
    return 1;
}

// ---- the response side ------------------------------------------------------------------------------

int CVDC2::CResSide::Run() {
    // Part A calls part B itself on every way out, so calling RunPartB here would run it twice.
    // The marked point that comes back is not needed.
    RunPartA();
    return 1;
}

// Looks for a response point louder than the driving point and returns the point it marked, or -1.
// Once R(1) has found one, bNext carries the decision through the steps: a step that settles the
// matter clears it and the later ones are skipped.
int CVDC2::CResSide::RunPartA() {
    const int ss = m_c.ss, d = m_c.d, x = m_c.x;
    const std::vector<double>& drive = Spectrum(ss, d, ss, d);
    int lp2 = -1, nMaxBand = -1;
    int nMarked = -1;
    const auto mark = [&]() {
        SetFlag(lp2, 0, -1, -1, -1);
        nMarked = lp2;
    };
    { // R(1): does any response point exceed the driving point in a band?
        VDC2Sides_cpp::CStep step(300, "R(1)");
        int nCount = 0;
        double dMax = -DBL_MAX;
        for (std::size_t h = 0; h < drive.size(); h++)
            for (int k = 0; k < PointCount(ss, d, x); k++) {
                const double v = VDC2Sides_cpp::At(Spectrum(ss, d, x, k), h);
                // Written as a negation so that 0/0, which is not a number, is skipped too. nCount
                // counts pairs of band and point: one point above the driving point in three bands
                // adds 3.
                if (!(v / drive[h] > 1.0)) continue;
                nCount++;
                if (v > dMax) {
                    dMax = v;
                    lp2 = k;
                    nMaxBand = static_cast<int>(h);
                }
            }
        CVDC2::Trace(303, "R(1)\tnum of lps=%d(over src lp)", nCount);
        CVDC2::Trace(304, "R(1)\tmax resp lp=%d", lp2 + 1);
        CVDC2::Trace(305, "R(1)\tmax resp freq=%g", Frequency(nMaxBand));
        CVDC2::Trace(306, "R(1)\tmax resp val=%e", dMax);
        if (!step.GoTo(nCount > 0)) {
            // Part B runs while the R(1) step is still open, so the exit line of R(1) follows the
            // whole trace of part B.
            RunPartB(nMarked);
            return nMarked;
        }
    }
    const std::vector<double>& p = Spectrum(ss, d, x, lp2);
    bool bNext = true;
    { // R(4): in how many bands does lp2 exceed the driving point?
        VDC2Sides_cpp::CStep step(310, "R(4)");
        CVDC2::Trace(313, "R(4)\tlp2=%d", lp2 + 1);
        int n = 0;
        for (std::size_t h = 0; h < drive.size(); h++)
            if (VDC2Sides_cpp::At(p, h) > drive[h]) n++;
        CVDC2::Trace(314, "R(4)\tnum of freqs=%d(over src lp)", n);
        // Three bands are the least that go on; with one or two, part A ends without marking lp2.
        bNext = step.GoTo(n > 2);
    }
    if (bNext) { // R(5): a close neighbour makes it plausible.
        VDC2Sides_cpp::CStep step(320, "R(5)");
        CVDC2::Trace(323, "R(5)\tlp2=%d", lp2 + 1);
        int nNearest = -1;
        double dDiff = -1.0;
        FindNearestLP(lp2, nNearest, dDiff, -1, -1, -1);
        CVDC2::Trace(324, "R(5)\tlp=%d\tmin=%e", nNearest + 1, dDiff);
        // The answer is inverted because a yes, a neighbour within 5 dB, ends part A with lp2 left
        // unmarked.
        bNext = !step.GoTo(nNearest >= 0 && dDiff < 5.0);
    }
    if (bNext) { // R(6): is lp2 the loudest point of every other excitation at f_max?
        VDC2Sides_cpp::CStep step(330, "R(6)");
        CVDC2::Trace(333, "R(6)\tlp2=%d", lp2 + 1);
        CVDC2::Trace(334, "R(6)\tf_max=%g", Frequency(nMaxBand));
        // Stays true when the source has no other excitation, and R(7) then decides.
        bool bAll = true;
        for (int e = 0; e < ExcitationCount(ss); e++) {
            if (e == d) continue;
            int nBest = -1;
            double dBest = -DBL_MAX;
            for (int j = 0; j < PointCount(ss, e, x); j++) {
                // nMaxBand is a real band here, since R(1) goes on only after finding an excess.
                const double v = VDC2Sides_cpp::At(Spectrum(ss, e, x, j), static_cast<std::size_t>(nMaxBand));
                CVDC2::Trace(335, "R(6)\tsrc_ss=%d\tsrc_lp=%d\tres_ss=%d\tres_lp=%d\tfreq=%g\tresp=%e",
                             ss + 1, e + 1, x + 1, j + 1, Frequency(nMaxBand), v);
                if (v > dBest) {
                    dBest = v;
                    nBest = j;
                }
            }
            CVDC2::Trace(336, "R(6)\tsrc_lp=%d\tmax_lp=%d\tmax_resp=%e", e + 1, nBest + 1, dBest);
            // The loop carries on after a mismatch, so the trace covers all the other excitations.
            if (nBest != lp2) bAll = false;
        }
        if (!step.GoTo(bAll)) {
            mark();
            bNext = false;
        }
    }
    if (bNext) { // R(7): the largest ratio of lp2 over the driving point.
        VDC2Sides_cpp::CStep step(340, "R(7)");
        CVDC2::Trace(343, "R(7)\tlp2=%d", lp2 + 1);
        double dMax = -DBL_MAX;
        int nBand = -1;
        for (std::size_t h = 0; h < drive.size(); h++) {
            const double r = VDC2Sides_cpp::At(p, h) / drive[h];
            CVDC2::Trace(344, "R(7)\tfreq=%g\tres_resp/src_resp=%e", Frequency(static_cast<int>(h)), r);
            if (r > dMax) {
                dMax = r;
                nBand = static_cast<int>(h);
            }
        }
        CVDC2::Trace(345, "R(7)\tmax_ratio(res_resp/src_resp)=%e\tmax_ratio_freq=%g", dMax, Frequency(nBand));
        // A linear ratio, not a level: 3.0 is about 9.5 dB.
        if (step.GoTo(dMax > 3.0)) {
            mark();
            bNext = false;
        }
    }
    if (bNext) { // R(7)a: the number of bands where lp2 exceeds the driving point.
        VDC2Sides_cpp::CStep step(350, "R(7)a");
        CVDC2::Trace(353, "R(7)a\tlp2=%d", lp2 + 1);
        // Unlike the count in R(4), this one leaves out bands where either spectrum is zero. Five
        // or more bands are needed to mark lp2.
        const int n = CountBandsOver(ss, d, x, lp2, ss, d, ss, d, 1.0, 1);
        CVDC2::Trace(354, "R(7)a\tnum_of_freqs=%d\t(res/src>1)", n);
        if (step.GoTo(n > 4)) mark();
    }
    RunPartB(nMarked);
    return nMarked;
}

// Judges the point with the largest weighted sum, which may differ from the lp2 of part A. R(14)
// chooses the branch: a clearly loud point goes through R(16), any other through R(14)a and R(15),
// and both branches can end in Step12, the only place in part B that clears a flag.
void CVDC2::CResSide::RunPartB(int nMarkedA) {
    const int ss = m_c.ss, d = m_c.d, x = m_c.x;
    int lp2 = -1;
    { // R(10): the loudest point of the side.
        VDC2Sides_cpp::CStep step(400, "R(10)");
        double dSum = 0.0;
        FindMaxSumLP(lp2, dSum, -1, -1, -1, -1, 0);
        CVDC2::Trace(403, "R(10)\tlp2=%d\tmax_sum_resp=%e", lp2 + 1, dSum);
    }
    { // R(11): already decided in part A?
        VDC2Sides_cpp::CStep step(410, "R(11)");
        CVDC2::Trace(413, "R(11)\tlp2(R3)=%d", nMarkedA + 1);
        CVDC2::Trace(414, "R(11)\tlp2(R10)=%d", lp2 + 1);
        // Without a mark and without a candidate both are -1, and the step ends here as well.
        if (step.GoTo(nMarkedA == lp2)) return;
    }
    const std::vector<double>& p = Spectrum(ss, d, x, lp2);
    bool bLoud = false;
    { // R(14): the weighted excess of lp2 over the loudest source point other than the driving one.
        VDC2Sides_cpp::CStep step(420, "R(14)");
        CVDC2::Trace(423, "R(14)\tlp2=%d", lp2 + 1);
        double dSum = 0.0, dWeights = 0.0;
        for (std::size_t h = 0; h < p.size(); h++) {
            // Must be reset for each band, because LargestInBand only reports values above the m
            // it is given.
            double m = -DBL_MAX;
            const int nBest = LargestInBand(ss, d, ss, h, d, m);
            CVDC2::Trace(424, "R(14)\tfreq=%g\tmax_src_lp=%d\tmax_src_resp=%e",
                         Frequency(static_cast<int>(h)), nBest + 1, m);
            const double w = GetWeight(static_cast<int>(h));
            // The weight is added before the skip and before the sign test, so bands without
            // excess dilute the mean. An excess of 12 dB at 800 Hz and a shortfall at 1600 Hz give
            // 12 / 1.5 = 8, which is above 5 and leads to R(16).
            dWeights += w;
            // Without a source point other than the driving one the band adds nothing.
            if (nBest < 0) continue;
            const double e = VDC2Sides_cpp::Level(p[h] / m);
            if (e > 0.0) dSum += w * e;
        }
        const double r = dSum / dWeights;
        CVDC2::Trace(425, "R(14)\tR_lp2=%e", r);
        bLoud = step.GoTo(r > 5.0);
    }
    if (bLoud) {
        { // R(16): does another point come close to the loudest sum?
            VDC2Sides_cpp::CStep step(440, "R(16)");
            CVDC2::Trace(443, "R(16)\tlp2=%d", lp2 + 1);
            int nStar = -1;
            double dMax = 0.0;
            // The same search as in R(10), repeated to get the sum that the other points are
            // measured against.
            FindMaxSumLP(nStar, dMax, -1, -1, -1, -1, 0);
            CVDC2::Trace(444, "R(16)\tlp2=%d\tmax_sum_resp=%e", nStar + 1, dMax);
            bool bClose = false;
            for (int k = 0; k < PointCount(ss, d, x); k++) {
                if (k == nStar) continue;
                const double s = GetWeightedSum(k, -1, -1, -1, 0);
                CVDC2::Trace(445, "R(16)\tres_lp=%d\tsum_resp=%e", k + 1, s);
                // With a largest sum of 10, another point at 6 is close enough to end part B
                // without a mark. A side with a single point has no rival and goes on to Step12.
                if (s > 0.5 * dMax) bClose = true;
            }
            if (step.GoTo(bClose)) return;
        }
        Step12(lp2);
        return;
    }
    { // R(14)a: the nearest other point of the side.
        VDC2Sides_cpp::CStep step(430, "R(14)a");
        CVDC2::Trace(433, "R(14)a\tlp2=%d", lp2 + 1);
        double dMin = DBL_MAX;
        int nMin = -1;
        for (int k = 0; k < PointCount(ss, d, x); k++) {
            if (k == lp2) continue;
            const std::vector<double>& q = Spectrum(ss, d, x, k);
            double dSum = 0.0, dWeights = 0.0;
            for (std::size_t h = 0; h < p.size(); h++) {
                const double w = GetWeight(static_cast<int>(h));
                // Zero bands are not skipped here, in contrast to GetMeanAbsDiff. A zero in either
                // spectrum makes the mean infinite or not a number, and such a point cannot become
                // the nearest.
                dSum += w * std::fabs(VDC2Sides_cpp::Level(p[h] / VDC2Sides_cpp::At(q, h)));
                dWeights += w;
            }
            const double dDiff = dSum / dWeights;
            CVDC2::Trace(434, "R(14)a\tsrc_ss=%d\tsrc_lp=%d\tres_ss=%d\tres_lp=%d\tave_resp_diff=%e", ss + 1,
                         d + 1, x + 1, k + 1, dDiff);
            if (dDiff < dMin) {
                dMin = dDiff;
                nMin = k;
            }
        }
        CVDC2::Trace(435, "R(14)a\tmin_ave_resp_diff=%e\tmin_ave_diff_lp=%d", dMin, nMin + 1);
        // If no point qualified, dMin is still DBL_MAX, the answer is no and R(15) follows.
        if (step.GoTo(dMin < 6.0)) return;
    }
    { // R(15): how far lp2 exceeds four times the loudest other point.
        VDC2Sides_cpp::CStep step(450, "R(15)");
        CVDC2::Trace(453, "R(15)\tlp2=%d", lp2 + 1);
        double dSum = 0.0;
        for (std::size_t h = 0; h < p.size(); h++) {
            const double t = p[h];
            double m = -DBL_MAX;
            // lp2 is skipped so that it is compared with the loudest of the others and not with
            // itself.
            const int nBest = LargestInBand(ss, d, x, h, lp2, m);
            const double q = t / (4.0 * m);
            // Without another point the band adds nothing.
            const double c = nBest < 0 ? 0.0 : std::max(0.0, VDC2Sides_cpp::Level(q));
            CVDC2::Trace(454, "R(15)\tfreq=%g\tmax_res_lp=%d\ttarget_resp=%e\tmax_res_resp=%e\tratio=%e",
                         Frequency(static_cast<int>(h)), nBest + 1, t, m, q);
            dSum += c;
        }
        // A plain mean over all bands, without GetWeight. Against a loudest other value of 5,
        // bands of 40 and 10 give ratios of 2 and 0.5, so about 6.02 dB and 0, a mean of 3.01. An
        // empty spectrum gives 0/0, which fails the test and ends part B.
        const double dMean = dSum / static_cast<double>(p.size());
        CVDC2::Trace(455, "R(15)\tave_resp_ratio=%e", dMean);
        if (!step.GoTo(dMean > 0.8)) return;
    }
    Step12(lp2);
}

// Keeps nLP2 if it is also the loudest point under the other excitations of the source, and clears
// its flag at the first one that disagrees. With no other excitation the answer is yes.
void CVDC2::CResSide::Step12(int nLP2) {
    const int ss = m_c.ss, d = m_c.d, x = m_c.x;
    VDC2Sides_cpp::CStep step(460, "R(12)");
    CVDC2::Trace(463, "R(12)\tlp2=%d", nLP2 + 1);
    for (int e = 0; e < ExcitationCount(ss); e++) {
        if (e == d) continue;
        int nLP = -1;
        double dSum = 0.0;
        // The indices are given in full because another excitation is wanted here, not the one
        // being checked.
        FindMaxSumLP(nLP, dSum, ss, e, x, -1, 0);
        if (nLP != nLP2) {
            step.GoTo(false);
            SetFlag(nLP2, 0, -1, -1, -1);
            return;
        }
    }
    step.GoTo(true);
}
