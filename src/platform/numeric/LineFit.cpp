#include "platform/numeric/LineFit.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

// Median of v (v is reordered); the mean of the two middle values for an even count.
double Median(std::vector<double>& v) {
    const std::size_t n = v.size();
    const std::size_t mid = n / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
    const double upper = v[mid];
    if (n % 2)
        return upper;
    const double lower = *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid));
    return 0.5 * (lower + upper);
}

// For slope b: the intercept that minimises the absolute deviation (the median of y - b x),
// that deviation, and the slope derivative sign sum S(b) = sum x_i sign(y_i - a - b x_i), which
// falls through zero at the best slope. Residuals within rounding of zero do not count.
struct SlopeProbe {
    const std::vector<double>& x;
    const std::vector<double>& y;
    std::vector<double> work;
    double a = 0.0;
    double abdev = 0.0;

    double operator()(double b) {
        const std::size_t n = x.size();
        work.resize(n);
        for (std::size_t i = 0; i < n; ++i)
            work[i] = y[i] - b * x[i];
        a = Median(work);
        double sum = 0.0;
        abdev = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const double r = y[i] - (a + b * x[i]);
            abdev += std::fabs(r);
            const double scale = std::fabs(y[i]) + std::fabs(a) + std::fabs(b * x[i]);
            if (std::fabs(r) > 1e-13 * scale)
                sum += r > 0 ? x[i] : -x[i];
        }
        return sum;
    }
};

void Fit_LineFit(std::vector<double> x, std::vector<double> y, double& aOut, double& bOut, double& abdevOut) {
    const std::size_t n = x.size();
    if (n < 2)
        throw std::invalid_argument("medfit: at least two points are needed");

    // Least-squares start.
    double sx = 0, sy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
    }
    const double xm = sx / static_cast<double>(n);
    double sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double dx = x[i] - xm;
        sxx += dx * dx;
        sxy += dx * y[i];
    }
    SlopeProbe probe{x, y, {}};
    if (!(sxx > 0.0)) {
        probe(0.0);
        aOut = probe.a;
        bOut = 0.0;
        abdevOut = probe.abdev / static_cast<double>(n);
        return;
    }
    const double bLs = sxy / sxx;
    const double aLs = (sy - bLs * sx) / static_cast<double>(n);
    double chisq = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double r = y[i] - (aLs + bLs * x[i]);
        chisq += r * r;
    }
    const double sigb = std::sqrt(chisq / sxx);

    double b1 = bLs;
    double f1 = probe(b1);
    if (f1 == 0.0 || !(sigb > 0.0) || !std::isfinite(sigb)) {
        aOut = probe.a;
        bOut = b1;
        abdevOut = probe.abdev / static_cast<double>(n);
        return;
    }

    // Bracket the sign change of S, widening the step by 1.6 each time.
    double b2 = b1 + (f1 > 0 ? 3.0 * sigb : -3.0 * sigb);
    double f2 = probe(b2);
    for (int guard = 0; f1 * f2 > 0.0 && guard < 400; ++guard) {
        const double step = 1.6 * (b2 - b1);
        b1 = b2;
        f1 = f2;
        b2 = b1 + step;
        f2 = probe(b2);
    }

    // Bisect down to a hundredth of the slope's standard error.
    const double tol = 0.01 * sigb;
    double b = f2 == 0.0 ? b2 : 0.5 * (b1 + b2);
    while (f2 != 0.0 && std::fabs(b2 - b1) > tol) {
        const double bm = 0.5 * (b1 + b2);
        if (bm == b1 || bm == b2)
            break;
        const double fm = probe(bm);
        b = bm;
        if (fm == 0.0)
            break;
        if (fm * f1 > 0.0) {
            f1 = fm;
            b1 = bm;
        } else {
            f2 = fm;
            b2 = bm;
        }
    }
    probe(b);
    aOut = probe.a;
    bOut = b;
    abdevOut = probe.abdev / static_cast<double>(n);
}

}  // namespace

void medfit(const double x[], const double y[], int ndata, double* a, double* b, double* abdev) {
    if (ndata < 2)
        throw std::invalid_argument("medfit: at least two points are needed");
    double ra, rb, rd;
    Fit_LineFit(std::vector<double>(x + 1, x + 1 + ndata), std::vector<double>(y + 1, y + 1 + ndata), ra, rb, rd);
    *a = ra;
    *b = rb;
    if (abdev)
        *abdev = rd;
}

void medfit(const float x[], const float y[], int ndata, float* a, float* b, float* abdev) {
    if (ndata < 2)
        throw std::invalid_argument("medfit: at least two points are needed");
    double ra, rb, rd;
    Fit_LineFit(std::vector<double>(x + 1, x + 1 + ndata), std::vector<double>(y + 1, y + 1 + ndata), ra, rb, rd);
    *a = static_cast<float>(ra);
    *b = static_cast<float>(rb);
    if (abdev)
        *abdev = static_cast<float>(rd);
}
