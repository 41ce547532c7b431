/*
 * Computes sample moments in two passes over a 1-based array: the mean first, then sums of powers
 * of the deviations from it. Both public overloads forward to one template, which accumulates in
 * double and narrows to the caller's type only when it stores a result.
 */
#include "platform/numeric/Moments.h"

#include <cmath>

namespace {

template <class T>
bool Moment(const T data[], int n, T* ave, T* adev, T* sdev, T* var, T* skew, T* curt) {
    *ave = *adev = *sdev = *var = *skew = *curt = T(0);
    if (n < 2)
        return false;
    double sum = 0.0;
    for (int j = 1; j <= n; ++j)
        sum += data[j];
    const double mean = sum / n;
    double s = 0.0, a = 0.0, v = 0.0, s3 = 0.0, s4 = 0.0;
    for (int j = 1; j <= n; ++j) {
        const double d = data[j] - mean;
        s += d;
        a += std::fabs(d);
        const double d2 = d * d;
        v += d2;
        s3 += d2 * d;
        s4 += d2 * d2;
    }
    // The sum of the deviations corrects the round-off of the mean.
    const double variance = (v - s * s / n) / (n - 1);
    *ave = static_cast<T>(mean);
    *adev = static_cast<T>(a / n);
    *var = static_cast<T>(variance);
    const double sd = std::sqrt(variance);
    *sdev = static_cast<T>(sd);
    // Written as a negation so that a NaN variance also stops here, before the divisions by
    // variance; skew and curt keep the 0 stored on entry.
    if (!(variance > 0.0))
        return false;
    *skew = static_cast<T>(s3 / (n * variance * sd));
    *curt = static_cast<T>(s4 / (n * variance * variance) - 3.0);
    return true;
}

}  // namespace

bool moment(const double data[], int n, double* ave, double* adev, double* sdev, double* var,
            double* skew, double* curt) {
    return Moment(data, n, ave, adev, sdev, var, skew, curt);
}

bool moment(const float data[], int n, float* ave, float* adev, float* sdev, float* var, float* skew,
            float* curt) {
    return Moment(data, n, ave, adev, sdev, var, skew, curt);
}
