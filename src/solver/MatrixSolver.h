// CMatrixSolver: solves the SEA power balance M·x = P of a model band by band and stores the
// modal energies into an output vector. The band matrices come from a matrix function (rows and
// columns named by subsystems), the input powers from a vector function; neither is owned.
//
// Only subsystems of wave class 2 (names ending "-F", "-XX", "-YY" or "-") are solved: their
// rows and columns are gathered from the band matrix and the other subsystems get 0. With the
// direct flag the first n rows and columns are solved as they stand, n being the input vector's
// subsystem count. The solver works in place on the functions' storage (direct mode) when every
// subsystem of the input vector is of wave class 2 and the matrix holds exactly those rows and
// columns; the results are the same either way.
//
// Solve runs independent bands on several threads when the system is large enough to gain.
// Results, failure and cancel behave as in a band loop in order: the bands are stored in band
// order up to the first band that failed; that band and later ones keep their output values.
// A failure is reported as message boxes when the solve runs on the user-interface thread;
// elsewhere it is only kept for the caller (GetErrors).
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "platform/base/String.h"

class CHSEAMatrixFunction;
class CHSEAVectorFunction;
class CWnd;
class CBiCGWork;
class CBiCGLanes;

// The progress window of a solve, supplied by the window system through the system context
// (CreateSolveProgress). The solver tells it the band before each band; polling it processes
// the pending window messages and gives (and clears) a cancel request.
class CSolveProgress {
public:
    virtual ~CSolveProgress() = default;
    virtual void SetBand(int nBand, double dFrequency) = 0;  // nBand is 1-based
    virtual BOOL PumpMessages() = 0;
};

class CMatrixSolver {
public:
    // One band in work: the gathered rows, b and x, and the band system of the iteration.
    struct CBandWork {
        CBandWork();
        ~CBandWork();
        std::vector<const double*> rows;
        std::vector<double> b;
        std::vector<double> x;
        std::unique_ptr<CBiCGWork> system;
        int nBand = -1;
        CMatrixSolver* pSolver = nullptr;
        // Bands solved side by side: their rows and b, and their systems.
        std::vector<const double*> laneRows[4];
        std::vector<double> laneB[4];
        std::unique_ptr<CBiCGLanes> lanes;
    };

    CMatrixSolver(CHSEAMatrixFunction* pMatrix, CHSEAVectorFunction* pInput, CHSEAVectorFunction* pOutput,
                  BOOL bDirect);
    virtual ~CMatrixSolver();
    CMatrixSolver(const CMatrixSolver&) = delete;
    CMatrixSolver& operator=(const CMatrixSolver&) = delete;

    void SetProgressOptions(int nShow, int nCancelFlag, CWnd* pParent);
    // Copies nCount entries (at most the band count); 1 solves a band.
    void SetBandMask(const int* pMask, int nCount);
    // The matrix band that each band of the input and output solves with (by default the band
    // of the same index), so that several right-hand sides of one matrix band are solved side
    // by side as bands of their own; one entry per input band.
    void SetMatrixBands(std::vector<int> bands);

    // TRUE when every enabled band was solved or had no input.
    virtual BOOL Solve();
    // Whether the output already holds the solution of each enabled band, without solving:
    // per band the largest residual of a row of the band system, relative to the row's own
    // terms (Σ|a_ij·x_j| + |b_i|), must not exceed dBound, and every output entry that a solve
    // writes 0 must be 0. current[b] is 1 for a band that passes, 0 for one that does not or
    // that is not enabled; every band fails when the shapes do not fit.
    void CheckBands(double dBound, std::vector<int>& current) const;
    // The bound that CheckBands takes for a solution of this solver's own iteration at the
    // tolerance t: the rounding a converged band keeps, or what the tolerance leaves.
    static double SolvedBound(double t);

    int GetSize() const { return m_nSize; }
    int GetBandCount() const { return m_nBands; }
    BOOL IsDirectMode() const { return m_bDirectMode; }
    // The failure texts of the last Solve, in the order they were reported.
    const std::vector<CString>& GetErrors() const { return m_Errors; }
    // The bands the last Solve stored before it stopped at a failed or cancelled band: every
    // band below this one (the band count when none failed).
    int GetStoredBandEnd() const { return m_nStoredBandEnd; }
    CHSEAMatrixFunction* GetMatrix() const { return m_pMatrix; }
    CHSEAVectorFunction* GetInput() const { return m_pInput; }
    CHSEAVectorFunction* GetOutput() const { return m_pOutput; }

    // Asked by the band system before every iteration of a band: true ends it as aborted (a
    // cancel from the progress window, or an earlier band that failed).
    bool IsCancelledFor(CBandWork& work);

    // Largest number of threads a solve uses (0: one per processor, the default).
    static void SetMaxThreads(int nThreads);
    static int GetMaxThreads();

protected:
    virtual BOOL PrepareBand(CBandWork& work, int nBand);
    // x holds the band's n solution values; it may be changed.
    virtual void StoreBand(int nBand, double* x);
    // What StoreBand divides a band's solution by before it writes it (1 here).
    virtual double GetOutputScale(int nBand) const { return 1.0; }
    virtual BOOL FrequencyLoop();
    virtual BOOL SolveMatrix(CBandWork& work);
    virtual BOOL Begin();
    virtual void End();

    // A failure text of the band being solved; reported with the band's failure.
    void AddBandError(CBandWork& work, const CString& strText);
    void AddBandError(int nBand, const CString& strText);
    double GetBandFrequency(int nBand) const;

    // Up to four bands may be solved side by side (SolveLanes) when the solver can do so with
    // each band's result exactly that of its own band loop; the default cannot. The bands are
    // enabled, have input, and are handed over in band order; SolveLanes ends each of them with
    // SetBandSolved or SetBandFailed.
    virtual bool CanSolveInLanes() const { return false; }
    virtual void SolveLanes(CBandWork& work, const int* pBands, int nCount);
    // The band's gathered rows and b (PrepareBand's step without the solve); TRUE when b holds
    // a value other than 0.
    BOOL GatherBand(int nBand, std::vector<const double*>& rows, std::vector<double>& b) const;
    // A solved band's n solution values; a failed band, which stops the bands after it.
    void SetBandSolved(int nBand, const double* x);
    void SetBandFailed(int nBand);
    // True when the band is to stop: a cancel, or an earlier band failed.
    bool IsBandCancelled(int nBand) const;

    CHSEAMatrixFunction* m_pMatrix;
    CHSEAVectorFunction* m_pInput;
    CHSEAVectorFunction* m_pOutput;
    std::vector<int> m_BandMask;
    int m_nSize = 0;
    int m_nBands = 0;
    int m_nCurrentBand = -1;
    CSolveProgress* m_pProgress = nullptr;
    CWnd* m_pProgressParent = nullptr;
    int m_nShowProgress = 1;
    int m_nCancelFlag = 1;
    BOOL m_bDirectFlag;
    BOOL m_bDirectMode = FALSE;
    // Matrix rows and columns, and output subsystems, that take part (gather lists).
    std::vector<int> m_RowIndex;
    std::vector<int> m_ColIndex;
    BOOL m_bValidShape = FALSE;
    int m_nIterationLimit = 0;
    // The matrix band of each band (SetMatrixBands); empty: the same index.
    std::vector<int> m_MatrixBands;
    int m_nStoredBandEnd = 0;

    int MatrixBandOf(int nBand) const {
        return m_MatrixBands.empty() || nBand < 0 || nBand >= static_cast<int>(m_MatrixBands.size())
                   ? nBand
                   : m_MatrixBands[static_cast<std::size_t>(nBand)];
    }

private:
    enum EBandState : int { statePending, stateMasked, stateNoInput, stateSolved, stateFailed };
    // Per output entry, 1 where a solve writes a solution value (0 stays 0 elsewhere).
    std::vector<char> SolvedOutputs() const;
    // The band's measure that CheckBands bounds: 0 for a band without input whose output is
    // 0, infinite where the output cannot be this solver's.
    double BandBackwardError(int nBand, const std::vector<char>& solved) const;
    void AllocateBuffers();
    void RunBand(CBandWork& work, int nBand);
    void ReportFailure(int nBand);
    // The band loop with bands side by side: masked and empty bands are marked, the others go
    // in groups of four to the threads.
    void RunLanes(int nThreads);
    // Stores the bands in band order up to the first that failed (reported), then End.
    BOOL StoreInOrder();

    std::vector<std::unique_ptr<CBandWork>> m_Work;
    std::vector<double> m_Solutions;              // band × n
    std::vector<int> m_BandState;
    std::vector<std::vector<CString>> m_BandErrors;
    std::vector<CString> m_Errors;
    std::atomic<bool> m_bAbort{false};
    std::atomic<int> m_nFirstFailed{0};
    bool m_bSerialProgress = false;  // the progress is polled from the band loop itself
    bool m_bLanes = false;           // bands are solved side by side (Begin decides)
};
