/*
 * Solves SEA bands by iteration, either one at a time through SolveMatrix and BiCG or several side
 * by side through SolveLanes, with the same retry and residual rules on both paths. Begin sets up
 * one residual per band, both paths record into it, and GetResidual reads it back. The log
 * functions then append a line to the solver error log for each band in their range whose residual
 * is above 0.
 */
#include "solver/CGMSolver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdlib>
#include <typeinfo>

#include "core/HSEAVectorFunction.h"
#include "core/SystemContext.h"
#include "platform/base/CrtFormat.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/base/Time.h"
#include "platform/settings/Registry.h"
#include "solver/BiCGLanes.h"
#include "solver/BiCGWork.h"

// Atomic, so log lines written at the same time from different threads still get different
// numbers.
std::atomic<int> SolverLogSerialNumber{0};

namespace {

constexpr double dPi2 = 2 * 3.14159265358979;

// Adapts the plain function pointer of CBiCGWork::Solve to a member call. BiCG passes the address
// of its CBandWork as the context, so the cast goes back to the type it came from.
bool CancelThunk(void* pContext) {
    auto* pWork = static_cast<CMatrixSolver::CBandWork*>(pContext);
    return pWork->pSolver->IsCancelledFor(*pWork);
}

}  // namespace

CCGMSolver::CCGMSolver(CHSEAMatrixFunction* pMatrix, CHSEAVectorFunction* pInput, CHSEAVectorFunction* pOutput,
                       BOOL bDirect)
    : CMatrixSolver(pMatrix, pInput, pOutput, bDirect) {}

CCGMSolver::~CCGMSolver() = default;

// A value outside the range, or a NaN, leaves the former tolerance in force.
void CCGMSolver::SetTolerance(double dTolerance) {
    if (dTolerance > 0.0 && dTolerance < 1.0)
        m_dTolerance = dTolerance;
}

// An index without a residual reads as 0, the same as a converged band, so the log passes over it.
double CCGMSolver::GetResidual(int nBand) const {
    if (nBand < 0 || nBand >= static_cast<int>(m_Residuals.size()))
        return 0.0;
    return m_Residuals[static_cast<std::size_t>(nBand)];
}

BOOL CCGMSolver::Begin() {
    // BiCG and the lane host index this vector by band without a range check, so it needs an entry
    // for each band before the first one is solved.
    m_Residuals.assign(static_cast<std::size_t>(m_nBands), 0.0);
    return CMatrixSolver::Begin();
}

void CCGMSolver::End() { CMatrixSolver::End(); }

// Scales x in place, so the caller's array holds the divided values afterwards. At a band
// frequency of 100 the divisor is about 628.3.
void CCGMSolver::StoreBand(int nBand, double* x) {
    const double dScale = GetOutputScale(nBand);
    for (int j = 0; j < m_nSize; ++j)
        x[j] /= dScale;
    CMatrixSolver::StoreBand(nBand, x);
}

double CCGMSolver::GetOutputScale(int nBand) const { return dPi2 * GetBandFrequency(nBand); }

// An aborted run leaves the residual as it was, so the ratio of an earlier breakdown of the same
// band stays recorded.
int CCGMSolver::BiCG(CBandWork& work, double t) {
    double dRatio = 0.0;
    const CBiCGWork::EResult result = work.system->Solve(work.b.data(), work.x.data(), t, m_nIterationLimit,
                                                         &CancelThunk, &work, dRatio);
    // A breakdown, and a band that reached the iteration limit without its ratio falling below
    // the tolerance, leave their last ratio for the solver log.
    if (result == CBiCGWork::resultBreakdown || (result == CBiCGWork::resultConverged && !(dRatio < t)))
        m_Residuals[static_cast<std::size_t>(work.nBand)] = dRatio;
    else if (result == CBiCGWork::resultConverged)
        m_Residuals[static_cast<std::size_t>(work.nBand)] = 0.0;
    return result;
}

// Only a breakdown leads to another attempt. Each attempt starts again from x = 0, so nothing of
// the failed one carries over, and an abort returns FALSE without an error message.
BOOL CCGMSolver::SolveMatrix(CBandWork& work) {
    double t = m_dTolerance;
    for (;;) {
        const int result = BiCG(work, t);
        if (result == CBiCGWork::resultConverged)
            return TRUE;
        if (result == CBiCGWork::resultAborted)
            return FALSE;
        // A breakdown at 1e-30 or above is final. Starting from 1e-35, the first breakdown gives
        // 1e-25, which is cut to 1e-30, and a second breakdown ends here; a tolerance of 1e-20
        // gets a single attempt.
        if (t >= 1e-30) {
            AddBandError(work, CString(CrtFormat("ERROR: CCGMSolver::SolveMatrix\nTolerance=%e", t)));
            return FALSE;
        }
        t = t * 1e10;
        if (t > 1e-30)
            t = 1e-30;
    }
}

// Compares the exact dynamic type, so an object of a derived class gets false even if it overrides
// nothing. SolveLanes never calls BiCG or SolveMatrix, and an override of either would be passed
// over there.
bool CCGMSolver::CanSolveInLanes() const { return typeid(*this) == typeid(CCGMSolver); }

void CCGMSolver::SolveLanes(CBandWork& work, const int* pBands, int nCount) {
    // The arrays have kLanes slots, so nCount must not exceed that. They point into the lane
    // buffers of work, which must not be resized before Load has read them.
    const double* const* rows[CBiCGLanes::kLanes] = {};
    const double* b[CBiCGLanes::kLanes] = {};
    double t[CBiCGLanes::kLanes] = {};
    for (int l = 0; l < nCount; ++l) {
        GatherBand(pBands[l], work.laneRows[l], work.laneB[l]);
        rows[l] = work.laneRows[l].data();
        b[l] = work.laneB[l].data();
        t[l] = m_dTolerance;
    }
    // Created on first use and kept in work, so later groups of bands reuse its storage.
    if (!work.lanes)
        work.lanes = std::make_unique<CBiCGLanes>();
    work.lanes->Load(rows, b, m_bDirectMode ? nullptr : m_ColIndex.data(), m_nSize, nCount);

    // Each lane ends its runs as BiCG and SolveMatrix end those of a band alone.
    class CHost : public CBiCGLanes::CHost {
    public:
        CHost(CCGMSolver& solver, CBandWork& work, const int* pBands) : m_solver(solver), m_work(work), m_pBands(pBands) {}
        bool IsCancelled(int nLane) override { return m_solver.IsBandCancelled(m_pBands[nLane]); }
        // Returning true starts the lane again with the changed t; false lets it go. t belongs to
        // this lane alone, so relaxing it does not touch the other lanes.
        bool OnRunEnded(int nLane, CBiCGWork::EResult result, double dRatio, double& t) override {
            const int nBand = m_pBands[nLane];
            double& dResidual = m_solver.m_Residuals[static_cast<std::size_t>(nBand)];
            if (result == CBiCGWork::resultBreakdown || (result == CBiCGWork::resultConverged && !(dRatio < t)))
                dResidual = dRatio;
            else if (result == CBiCGWork::resultConverged)
                dResidual = 0.0;
            switch (result) {
            case CBiCGWork::resultConverged:
                // All lanes share work.x, so the solution is fetched and handed on within this
                // call, before the end of another lane's run can overwrite it.
                m_work.lanes->GetX(nLane, m_work.x.data());
                m_solver.SetBandSolved(nBand, m_work.x.data());
                return false;
            case CBiCGWork::resultAborted:
                m_solver.SetBandFailed(nBand);
                return false;
            default:
                // Reached by a breakdown only, the one result left; the steps are those of
                // SolveMatrix.
                if (t >= 1e-30) {
                    m_solver.AddBandError(nBand, CString(CrtFormat("ERROR: CCGMSolver::SolveMatrix\nTolerance=%e", t)));
                    m_solver.SetBandFailed(nBand);
                    return false;
                }
                t = t * 1e10;
                if (t > 1e-30)
                    t = 1e-30;
                return true;
            }
        }

    private:
        CCGMSolver& m_solver;
        CBandWork& m_work;
        const int* m_pBands;
    } host(*this, work, pBands);
    work.lanes->Solve(t, m_nIterationLimit, host);
}

double GetMatrixSolverTolerance() { return GetSystemContext().GetSolverTolerance(); }

namespace {

void WriteSolverErrorLines(CCGMSolver* pSolver, int nFirst, int nEnd, const CString& strDetail) {
    CHSEAVectorFunction* pOutput = pSolver->GetOutput();
    const int nBands = pOutput ? static_cast<int>(pOutput->GetFrequencyCount()) : 0;
    // Cuts the range to the bands of the output, which also makes INT_MAX usable as "to the end".
    // Without an output there are no bands and nothing is written.
    nEnd = std::min(nEnd, nBands);
    CStdioFile file;
    bool bOpen = false;
    CString strTime;
    for (int i = std::max(nFirst, 0); i < nEnd; ++i) {
        const double dResidual = pSolver->GetResidual(i);
        if (!(dResidual > 0.0))
            continue;
        try {
            // The file is opened at the first band that has a residual, so a call without any
            // leaves the disk alone. If opening fails, the next such band tries again.
            if (!bOpen) {
                // Without a log-files folder there is no log (never a file at the root).
                const CString strFolder = GetSystemContext().GetLogFilesFolder();
                if (strFolder.IsEmpty())
                    break;
                CString strPath = PathJoin(strFolder, "solver_error.log");
                if (!file.Open(strPath, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite |
                                            CFile::shareDenyNone | CFile::typeText))
                    continue;
                bOpen = true;
                // Together with modeNoTruncate this appends to the earlier lines; the column
                // titles go only into an empty file.
                file.SeekToEnd();
                if (file.GetLength() == 0)
                    file.WriteString("[TIME]\t[AHP SN]\t[FREQ]\t[ERROR]\t[TOLERANCE]\t[DETAIL]\n");
                // Taken once, so all lines of a call carry the same time.
                strTime = CTime::GetCurrentTime().Format("%y/%m/%d[%H:%M:%S]");
            }
            // fetch_add returns the value before the increment, so the first line gets 00000000.
            const int nSerial = SolverLogSerialNumber.fetch_add(1);
            file.WriteString(CString(CrtFormat("%s\t%08x\t%g\t%e\t%e\t%s\n", strTime.GetString(),
                                               static_cast<unsigned>(nSerial), *pOutput->GetFrequencyPtr(i),
                                               dResidual, pSolver->GetTolerance(), strDetail.GetString())));
        } catch (CException&) {
            // The log never fails a solve; the lines of this call are lost.
            bOpen = false;
            break;
        }
    }
}

// A null format gives an empty detail column.
CString FormatDetail(LPCTSTR lpszFormat, va_list ap) { return lpszFormat ? CString(CrtFormatV(lpszFormat, ap)) : CString(); }

}  // namespace

void WriteSolverErrorLog(CCGMSolver* pSolver, LPCTSTR lpszFormat, ...) {
    if (!pSolver)
        return;
    va_list ap;
    va_start(ap, lpszFormat);
    const CString strDetail = FormatDetail(lpszFormat, ap);
    va_end(ap);
    WriteSolverErrorLines(pSolver, 0, INT_MAX, strDetail);
}

void WriteSolverErrorLogBands(CCGMSolver* pSolver, int nFirst, int nEnd, LPCTSTR lpszFormat, ...) {
    if (!pSolver)
        return;
    va_list ap;
    va_start(ap, lpszFormat);
    const CString strDetail = FormatDetail(lpszFormat, ap);
    va_end(ap);
    WriteSolverErrorLines(pSolver, nFirst, nEnd, strDetail);
}
