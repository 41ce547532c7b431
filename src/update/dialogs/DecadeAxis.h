// The range of a logarithmic graph axis over whole decades around values.
#pragma once

#include <vector>

// From 10^floor(log10 of the smallest positive value) to 10^ceil(log10 of the largest), at least
// one decade; 1e-10 to 1 when no value is positive.
void FitDecadeAxis(const std::vector<double>& values, double& dMin, double& dMax);
