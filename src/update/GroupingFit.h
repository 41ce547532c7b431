// The power-law fits by which measured spectra of like trend are grouped: a straight line
// through the logarithms of band frequency and value, and how far the fitted curve of each item
// lies from that of a base item, in decades squared and summed over the bands.
#pragma once

#include <vector>

class CGroupingFit {
public:
    // The value that a CLF-ratio spectrum gives its fit at a band from its two directions P and
    // Q: 0 (no value, left out of the fit) when both are exactly 0, sqrt(P Q) in mode 1, else P.
    static double ClfRatioValue(double dP, double dQ, int nMode);
    // The least-squares line ln v = a + b ln f through the bands whose frequency and value are
    // above 0 (a logarithm of 0 or less would make the fit no number); a = b = 0 when none is.
    static void FitPowerLaw(const double* pFrequencies, const double* pValues, int n, double& a, double& b);
    // Per item i: the sum over the band centres f_k of (log10 of item i's curve − log10 of the
    // base item's curve)², each curve being exp(a + b ln f).
    static std::vector<double> Deviations(const std::vector<double>& centres, const std::vector<double>& a,
                                          const std::vector<double>& b, int nBase);
    // The order of the items by ascending deviation: position i takes every later item whose
    // deviation is not at least its own, by exchange; element r of the result is the item that
    // comes r-th.
    static std::vector<int> SortOrder(const std::vector<double>& deviations);
};
