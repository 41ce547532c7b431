#include "update/dialogs/DecadeAxis.h"

#include <algorithm>
#include <cmath>

void FitDecadeAxis(const std::vector<double>& values, double& dMin, double& dMax) {
    double lo = 0.0, hi = 0.0;
    bool bAny = false;
    for (double v : values)
        if (v > 0 && std::isfinite(v)) {
            lo = bAny ? std::min(lo, v) : v;
            hi = bAny ? std::max(hi, v) : v;
            bAny = true;
        }
    if (!bAny) {
        lo = 1e-10;
        hi = 1.0;
    }
    dMin = std::pow(10.0, std::floor(std::log10(lo)));
    dMax = std::pow(10.0, std::ceil(std::log10(hi)));
    if (dMax <= dMin) dMax = dMin * 10;
}
