#include "update/GroupingFit.h"

#include <cmath>
#include <utility>

#include "core/GfxCalc.h"

double CGroupingFit::ClfRatioValue(double dP, double dQ, int nMode) {
    // Both directions 0 is no measured ratio: 0, which the fit passes over. A stand-in value
    // would pull the line far off at that band.
    if (dP == 0.0 && dQ == 0.0) return 0.0;
    return nMode == 1 ? std::sqrt(dP * dQ) : dP;
}

void CGroupingFit::FitPowerLaw(const double* pFrequencies, const double* pValues, int n, double& a, double& b) {
    std::vector<double> x, y;
    for (int k = 0; k < n; k++) {
        // Also keeps out a value that is no number (the square root of a negative product).
        if (!(pFrequencies[k] > 0.0) || !(pValues[k] > 0.0)) continue;
        x.push_back(std::log(pFrequencies[k]));
        y.push_back(std::log(pValues[k]));
    }
    CGfxCalc::LinearFit(x.data(), y.data(), static_cast<int>(x.size()), &a, &b);
}

std::vector<double> CGroupingFit::Deviations(const std::vector<double>& centres, const std::vector<double>& a,
                                             const std::vector<double>& b, int nBase) {
    std::vector<double> deviations(a.size(), 0.0);
    if (nBase < 0 || static_cast<std::size_t>(nBase) >= a.size() || b.size() != a.size()) return deviations;
    const double aBase = a[static_cast<std::size_t>(nBase)], bBase = b[static_cast<std::size_t>(nBase)];
    for (std::size_t i = 0; i < a.size(); i++) {
        double dSum = 0.0;
        for (double f : centres) {
            const double x = std::log(f);
            // log10(exp(u)) − log10(exp(v)) taken as (u − v) / ln 10: the same value without the
            // overflow of exp for steep curves.
            const double d = ((b[i] * x + a[i]) - (bBase * x + aBase)) / std::log(10.0);
            dSum += d * d;
        }
        deviations[i] = dSum;
    }
    return deviations;
}

std::vector<int> CGroupingFit::SortOrder(const std::vector<double>& deviations) {
    std::vector<double> d = deviations;
    std::vector<int> order(d.size());
    for (std::size_t i = 0; i < order.size(); i++) order[i] = static_cast<int>(i);
    for (std::size_t i = 0; i < d.size(); i++)
        for (std::size_t c = i + 1; c < d.size(); c++)
            if (!(d[c] >= d[i])) {
                std::swap(d[c], d[i]);
                std::swap(order[c], order[i]);
            }
    return order;
}
