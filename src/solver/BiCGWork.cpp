/*
 * Loads one band's dense rows into a row-compressed list of non-zero entries and solves the system
 * by bi-conjugate gradients with a diagonal preconditioner. Load has to run before Solve, which
 * takes the size, the entries and the diagonal from the members and overwrites the work vectors on
 * each run. The right-hand side and the solution belong to the caller, so one loaded system can be
 * solved again with another tolerance.
 */
#include "solver/BiCGWork.h"

#include <cmath>

// Changes capacities only, never sizes or contents, so a system already loaded stays valid. A
// negative n counts as 0.
void CBiCGWork::Reserve(int n, std::size_t nNonZeros) {
    const std::size_t un = n > 0 ? static_cast<std::size_t>(n) : 0;
    m_RowStart.reserve(un + 1);
    m_Columns.reserve(nNonZeros);
    m_Values.reserve(nNonZeros);
    for (std::vector<double>* v : {&m_Diagonal, &m_r, &m_p, &m_rt, &m_pt, &m_z, &m_zt, &m_Ax})
        v->reserve(un);
}

// Adds each comparison as 0 or 1. It is the same test Load applies, so the count is exactly the
// number of entries Load will store; a NaN counts as non-zero, a -0.0 as zero.
std::size_t CBiCGWork::CountNonZeros(const double* const* pRows, const int* pCols, int n) {
    std::size_t nCount = 0;
    for (int i = 0; i < n; ++i) {
        const double* pRow = pRows[i];
        if (pCols) {
            for (int j = 0; j < n; ++j)
                nCount += pRow[pCols[j]] != 0.0;
        } else {
            for (int j = 0; j < n; ++j)
                nCount += pRow[j] != 0.0;
        }
    }
    return nCount;
}

void CBiCGWork::Load(const double* const* pRows, const int* pCols, int n) {
    const std::size_t un = n > 0 ? static_cast<std::size_t>(n) : 0;
    // The size stays 0 until the entries are complete, so a load that throws half way leaves an
    // empty system.
    m_n = 0;
    m_RowStart.assign(1, 0);
    m_Columns.clear();
    m_Values.clear();
    m_Diagonal.assign(un, 0.0);
    for (int i = 0; i < n; ++i) {
        const double* pRow = pRows[i];
        for (int j = 0; j < n; ++j) {
            const double a = pRow[pCols ? pCols[j] : j];
            if (a == 0.0)
                continue;
            // The stored column is the position in the reduced system, not in the source row: with
            // pCols = {2, 5}, the value at pRow[5] is stored under column 1.
            m_Columns.push_back(j);
            m_Values.push_back(a);
        }
        // Kept apart from the entries, zeros included, so that HasZeroDiagonal can find them.
        m_Diagonal[i] = pRow[pCols ? pCols[i] : i];
        // The end of row i is the start of row i + 1: rows of 2 and 3 entries give 0, 2, 5.
        m_RowStart.push_back(m_Values.size());
    }
    m_n = n;
    for (std::vector<double>* v : {&m_r, &m_p, &m_rt, &m_pt, &m_z, &m_zt, &m_Ax})
        v->assign(un, 0.0);
}

bool CBiCGWork::HasZeroDiagonal() const {
    for (int i = 0; i < m_n; ++i)
        if (m_Diagonal[i] == 0.0)
            return true;
    return false;
}

CBiCGWork::EResult CBiCGWork::Solve(const double* b, double* x, double t, int nMaxIterations, CancelTest pCancel,
                                    void* pCancelContext, double& dRatio) {
    const int n = m_n;
    const std::size_t* rowStart = m_RowStart.data();
    const int* col = m_Columns.data();
    const double* val = m_Values.data();
    const double* d = m_Diagonal.data();
    double* r = m_r.data();
    double* p = m_p.data();
    double* rt = m_rt.data();
    double* pt = m_pt.data();
    double* z = m_z.data();   // z, and q = A·p
    double* zt = m_zt.data(); // z̃, and s = Aᵀ·p̃
    double* Ax = m_Ax.data();

    for (int i = 0; i < n; ++i)
        x[i] = 0.0;

    // Ax = A·x; r = b - Ax; r̃ = r; p = p̃ = 0; z = r ⊘ diag(A); B = Σ b²
    double B = 0.0;
    for (int i = 0; i < n; ++i) {
        double sum = 0.0;
        for (std::size_t k = rowStart[i]; k < rowStart[i + 1]; ++k)
            sum += val[k] * x[col[k]];
        Ax[i] = sum;
    }
    double rr0 = 0.0;
    for (int i = 0; i < n; ++i) {
        r[i] = b[i] - Ax[i];
        rt[i] = r[i];
        p[i] = 0.0;
        pt[i] = 0.0;
        B += b[i] * b[i];
        rr0 += r[i] * r[i];
    }
    dRatio = rr0 / B;
    if (HasZeroDiagonal())
        return resultBreakdown;
    for (int i = 0; i < n; ++i)
        z[i] = r[i] / d[i];

    // The first beta is then rho itself, which has no effect as p and p̃ are still 0.
    double rhoPrev = 1.0;
    for (int k = 0; k < nMaxIterations; ++k) {
        if (pCancel && pCancel(pCancelContext))
            return resultAborted;
        double rho = 0.0;
        for (int i = 0; i < n; ++i) {
            zt[i] = rt[i] / d[i];
            rho += z[i] * rt[i];
        }
        if (rhoPrev == 0.0)
            return resultBreakdown;
        const double beta = rho / rhoPrev;
        for (int i = 0; i < n; ++i) {
            p[i] = beta * p[i] + z[i];
            pt[i] = beta * pt[i] + zt[i];
        }
        rhoPrev = rho;

        // q = A·p into z, s = Aᵀ·p̃ into z̃, in one pass over the entries.
        for (int i = 0; i < n; ++i)
            zt[i] = 0.0;
        // z and z̃ have gone into p and p̃ by now, so their arrays are free for the two products.
        double dq = 0.0;
        for (int i = 0; i < n; ++i) {
            double qi = 0.0;
            const double pti = pt[i];
            for (std::size_t e = rowStart[i]; e < rowStart[i + 1]; ++e) {
                const int j = col[e];
                const double a = val[e];
                qi += a * p[j];
                // Row i spreads its share over the columns, so Aᵀ needs no storage of its own; z̃
                // must start from 0 for this.
                zt[j] += a * pti;
            }
            z[i] = qi;
        }
        for (int i = 0; i < n; ++i)
            dq += z[i] * pt[i];
        if (dq == 0.0)
            return resultBreakdown;
        const double alpha = rho / dq;

        double rr = 0.0;
        for (int i = 0; i < n; ++i) {
            x[i] = x[i] + alpha * p[i];
            r[i] = r[i] - alpha * z[i];
            rt[i] = rt[i] - alpha * zt[i];
            // Turns z from A·p back into the preconditioned residual that the next rho reads.
            z[i] = r[i] / d[i];
            rr += r[i] * r[i];
        }
        const double ratio = rr / B;
        // Tested before dRatio is set, so the caller keeps the last finite ratio, although x
        // already holds this step.
        if (!std::isfinite(ratio))
            return resultBreakdown;
        dRatio = ratio;
        if (ratio < t)
            return resultConverged;
    }
    // Running out of steps also counts as converged; the caller tells it apart by dRatio not being
    // below t.
    return resultConverged;
}
