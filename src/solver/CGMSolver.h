// CCGMSolver: the band solver with the bi-conjugate-gradient iteration and the diagonal
// preconditioner. A band that breaks down is tried again with the tolerance relaxed by 1e10 up
// to 1e-30; the ratio of each breakdown is kept per band for the solver log. The modal
// energies stored are the solutions divided by 2πf.
#pragma once

#include <vector>

#include "solver/MatrixSolver.h"

class CCGMSolver : public CMatrixSolver {
public:
    CCGMSolver(CHSEAMatrixFunction* pMatrix, CHSEAVectorFunction* pInput, CHSEAVectorFunction* pOutput, BOOL bDirect);
    ~CCGMSolver() override;

    // Taken only when 0 < dTolerance < 1.
    void SetTolerance(double dTolerance);
    double GetTolerance() const { return m_dTolerance; }
    // The residual ratio of the band's last breakdown, or the final ratio of a band that reached
    // the iteration limit above the tolerance; 0 when the band converged.
    double GetResidual(int nBand) const;

protected:
    void StoreBand(int nBand, double* x) override;
    double GetOutputScale(int nBand) const override;
    BOOL SolveMatrix(CBandWork& work) override;
    BOOL Begin() override;
    void End() override;
    // One run of the iteration with tolerance t on the prepared band (a CBiCGWork result).
    virtual int BiCG(CBandWork& work, double t);
    // Bands go side by side when none of the band steps is replaced by a derived class.
    bool CanSolveInLanes() const override;
    void SolveLanes(CBandWork& work, const int* pBands, int nCount) override;

    double m_dTolerance = 1e-50;
    std::vector<double> m_Residuals;
};

// The solver tolerance: 1e-50, or the value of the solver setting when it holds a number.
double GetMatrixSolverTolerance();

// Appends a line for every band with a recorded residual to "solver_error.log" in the log-files
// folder, with the detail text formatted from the arguments. Never fails the caller.
void WriteSolverErrorLog(CCGMSolver* pSolver, LPCTSTR lpszFormat, ...);
// The same for the bands nFirst to nEnd - 1 only.
void WriteSolverErrorLogBands(CCGMSolver* pSolver, int nFirst, int nEnd, LPCTSTR lpszFormat, ...);

// The solver-log serial number, shared by every solve and the automatic hybrid process.
extern std::atomic<int> SolverLogSerialNumber;
