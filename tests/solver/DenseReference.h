// Yardsticks of the band solver, shared by its tests and its benchmark: SEA-like loss matrices,
// the bi-conjugate-gradient iteration written plainly on dense rows (the arithmetic order the
// solver must reproduce), and a dense LU solve with partial pivoting.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace kvtest {

// n × n row-major loss matrix of a made-up SEA model: modal densities spread over four decades,
// damping 0.005 to 0.025, about three couplings per subsystem with CLFs 1e-4 to 1e-2, each
// entered with the consistency rule (one f = n_s·η_sr on both off-diagonal entries and both
// diagonal entries), so the matrix is symmetric and its columns sum to n·DLF.
inline std::vector<double> MakeSeaMatrix(int n, std::uint32_t nSeed, std::vector<double>* pModalDensity = nullptr) {
    std::mt19937 rng(nSeed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> M(static_cast<std::size_t>(n) * n, 0.0);
    std::vector<double> md(n);
    for (int i = 0; i < n; ++i) {
        md[i] = std::pow(10.0, -3.0 + 4.0 * unit(rng));
        M[static_cast<std::size_t>(i) * n + i] += md[i] * (0.005 + 0.02 * unit(rng));
    }
    auto couple = [&](int s, int r) {
        if (s == r || M[static_cast<std::size_t>(s) * n + r] != 0.0)
            return;
        const double f = md[s] * std::pow(10.0, -4.0 + 2.0 * unit(rng));
        M[static_cast<std::size_t>(s) * n + r] -= f;
        M[static_cast<std::size_t>(r) * n + s] -= f;
        M[static_cast<std::size_t>(s) * n + s] += f;
        M[static_cast<std::size_t>(r) * n + r] += f;
    };
    // A chain keeps the model connected; random neighbours nearby make about three per row.
    for (int i = 0; i + 1 < n; ++i)
        couple(i, i + 1);
    std::uniform_int_distribution<int> offset(2, 40);
    for (int i = 0; i < n; ++i) {
        const int j = i + offset(rng);
        if (j < n && unit(rng) < 0.5)
            couple(i, j);
    }
    if (pModalDensity)
        *pModalDensity = md;
    return M;
}

// Results of the plain iteration.
enum { denseConverged = 0, denseBreakdown = 1 };

// The preconditioned BiCG as written: dense products, A·p then Aᵀ·p̃ each in its own loop.
// x is cleared first; K steps at most; ratio is that of the last completed step.
inline int DenseBiCG(const double* const* A, const double* b, double* x, int n, double t, int K, double& ratio) {
    std::vector<double> r(n), p(n), rt(n), pt(n), z(n), zt(n), Ax(n);
    for (int i = 0; i < n; ++i)
        x[i] = 0.0;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += A[i][j] * x[j];
        Ax[i] = sum;
    }
    double B = 0.0;
    for (int i = 0; i < n; ++i) {
        r[i] = b[i] - Ax[i];
        rt[i] = r[i];
        p[i] = 0.0;
        pt[i] = 0.0;
        z[i] = r[i] / A[i][i];
        B += b[i] * b[i];
    }
    double rhoPrev = 1.0;
    for (int k = 0; k < K; ++k) {
        for (int i = 0; i < n; ++i)
            zt[i] = rt[i] / A[i][i];
        double rho = 0.0;
        for (int i = 0; i < n; ++i)
            rho += z[i] * rt[i];
        if (rhoPrev == 0.0)
            return denseBreakdown;
        const double beta = rho / rhoPrev;
        for (int i = 0; i < n; ++i)
            p[i] = beta * p[i] + z[i];
        for (int i = 0; i < n; ++i)
            pt[i] = beta * pt[i] + zt[i];
        rhoPrev = rho;
        for (int i = 0; i < n; ++i) {
            double sum = 0.0;
            for (int j = 0; j < n; ++j)
                sum += A[i][j] * p[j];
            z[i] = sum;
        }
        double d = 0.0;
        for (int i = 0; i < n; ++i)
            d += z[i] * pt[i];
        if (d == 0.0)
            return denseBreakdown;
        const double alpha = rho / d;
        for (int j = 0; j < n; ++j) {
            double sum = 0.0;
            for (int i = 0; i < n; ++i)
                sum += A[i][j] * pt[i];
            zt[j] = sum;
        }
        for (int i = 0; i < n; ++i)
            x[i] = x[i] + alpha * p[i];
        for (int i = 0; i < n; ++i)
            r[i] = r[i] - alpha * z[i];
        for (int i = 0; i < n; ++i)
            rt[i] = rt[i] - alpha * zt[i];
        for (int i = 0; i < n; ++i)
            z[i] = r[i] / A[i][i];
        double rr = 0.0;
        for (int i = 0; i < n; ++i)
            rr += r[i] * r[i];
        ratio = rr / B;
        if (ratio < t)
            return denseConverged;
    }
    return denseConverged;
}

// The band solve around it: tolerance relaxed after a breakdown as the solver does it.
inline bool DenseSolveBand(const double* const* A, const double* b, double* x, int n, double t, int K) {
    double ratio = 0.0;
    for (;;) {
        if (DenseBiCG(A, b, x, n, t, K, ratio) == denseConverged)
            return true;
        if (t >= 1e-30)
            return false;
        t = t * 1e10;
        if (t > 1e-30)
            t = 1e-30;
    }
}

// Solves the row-major n × n system A·x = b by LU with partial pivoting; false when singular.
inline bool SolveLU(std::vector<double> A, std::vector<double> b, std::vector<double>& x, int n) {
    for (int k = 0; k < n; ++k) {
        int piv = k;
        for (int i = k + 1; i < n; ++i)
            if (std::fabs(A[static_cast<std::size_t>(i) * n + k]) > std::fabs(A[static_cast<std::size_t>(piv) * n + k]))
                piv = i;
        if (A[static_cast<std::size_t>(piv) * n + k] == 0.0)
            return false;
        if (piv != k) {
            for (int j = 0; j < n; ++j)
                std::swap(A[static_cast<std::size_t>(k) * n + j], A[static_cast<std::size_t>(piv) * n + j]);
            std::swap(b[k], b[piv]);
        }
        const double* rowK = &A[static_cast<std::size_t>(k) * n];
        for (int i = k + 1; i < n; ++i) {
            double* rowI = &A[static_cast<std::size_t>(i) * n];
            const double f = rowI[k] / rowK[k];
            if (f == 0.0)
                continue;
            for (int j = k; j < n; ++j)
                rowI[j] -= f * rowK[j];
            b[i] -= f * b[k];
        }
    }
    x.assign(n, 0.0);
    for (int i = n - 1; i >= 0; --i) {
        double sum = b[i];
        for (int j = i + 1; j < n; ++j)
            sum -= A[static_cast<std::size_t>(i) * n + j] * x[j];
        x[i] = sum / A[static_cast<std::size_t>(i) * n + i];
    }
    return true;
}

// Largest |a_i - b_i| / |b_i|.
inline double MaxRelativeDifference(const double* a, const double* b, int n) {
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        const double d = std::fabs(a[i] - b[i]) / std::fabs(b[i]);
        if (!(d <= worst))
            worst = d;
    }
    return worst;
}

}  // namespace kvtest
