// The textbook side of the trim tests: air, the mass law and the band mean.
#pragma once

#include <cmath>

namespace trim_test {

constexpr double kRho0 = 1.21, kC0 = 343.0;

// The band mean as the transmission calculator takes it: from the lower limit in steps of a
// twentieth of the band while the accumulated frequency stays within the band.
template <class F> double BandMean(double lo, double hi, F value) {
    const double step = (hi - lo) * 0.05;
    double sum = 0.0;
    int n = 0;
    for (double f = lo; f <= hi; f += step, ++n) sum += value(f);
    return sum / n;
}

// The mass law at normal incidence: τ = 1 / (1 + (ωm / 2ρ0c0)²) for a wall of mass m per area.
inline double MassLawTau(double f, double m) {
    const double x = 2.0 * M_PI * f * m / (2.0 * kRho0 * kC0);
    return 1.0 / (1.0 + x * x);
}

}  // namespace trim_test
