// CBiCGWork: one band's linear system A·x = b held as the non-zero entries of its rows, and the
// work vectors of the preconditioned bi-conjugate-gradient iteration that CCGMSolver runs on it.
//
// SEA loss matrices are sparse (each subsystem couples to a few others), so the rows are kept
// as their non-zero entries in column order. Every sum runs in the order of the dense
// iteration: a row product adds its terms by ascending column, a column product (Aᵀ·v) by
// ascending row, each from 0.0; a skipped exact zero adds nothing, so every result is the one
// the dense loop gives, bit for bit. A·p and Aᵀ·p̃ are made in one pass over the entries.
//
// Loading reads each row once and keeps the storage for the next band, so a band loop allocates
// only while its bands grow; Reserve sizes it beforehand. Solving allocates nothing.
#pragma once

#include <cstddef>
#include <vector>

class CBiCGWork {
public:
    enum EResult { resultConverged, resultBreakdown, resultAborted };

    // Called before every iteration; true ends the solve as aborted.
    using CancelTest = bool (*)(void* pContext);

    CBiCGWork() = default;

    // Room for an n × n system with up to nNonZeros entries.
    void Reserve(int n, std::size_t nNonZeros);
    std::size_t GetCapacity() const { return m_Values.capacity(); }

    // Number of non-zero entries of the n rows pRows[0..n-1] in the columns pCols[0..n-1] of
    // each row (columns 0..n-1 when pCols is null).
    static std::size_t CountNonZeros(const double* const* pRows, const int* pCols, int n);

    // Takes the system from the rows as CountNonZeros reads them, in one pass.
    void Load(const double* const* pRows, const int* pCols, int n);

    int GetSize() const { return m_n; }
    // A diagonal entry of 0 would make the preconditioner divide by zero.
    bool HasZeroDiagonal() const;

    // The iteration with tolerance t and at most nMaxIterations steps, from x = 0 (x is
    // cleared first): converged when the residual ratio Σr²/Σb² falls below t, and also after
    // the last step. Breakdown when ρ or q·p̃ is 0, when the ratio is not finite or when a
    // diagonal entry is 0. dRatio is the ratio of the last completed step (that of x = 0
    // before the first one). b and x have GetSize() entries.
    EResult Solve(const double* b, double* x, double t, int nMaxIterations, CancelTest pCancel, void* pCancelContext,
                  double& dRatio);

private:
    int m_n = 0;
    std::vector<std::size_t> m_RowStart;  // n + 1 positions into the entries
    std::vector<int> m_Columns;
    std::vector<double> m_Values;
    std::vector<double> m_Diagonal;
    // r, p, r̃, p̃, z (also q = A·p), z̃ (also s = Aᵀ·p̃), A·x
    std::vector<double> m_r, m_p, m_rt, m_pt, m_z, m_zt, m_Ax;
};
