// Moments of a sample on a 1-based array data[1..n]: mean, mean absolute deviation, sample
// standard deviation and variance (n - 1 in the denominator, with the round-off correction of
// the two-pass sum), skewness and excess kurtosis.
//
// Returns false, with every output 0, when n < 2. When the variance is 0 the skewness and
// kurtosis are undefined: both are set to 0 and the result is false; the other outputs hold.
#pragma once

bool moment(const double data[], int n, double* ave, double* adev, double* sdev, double* var,
            double* skew, double* curt);
bool moment(const float data[], int n, float* ave, float* adev, float* sdev, float* var, float* skew,
            float* curt);
