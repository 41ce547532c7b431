/*
 * Solves one linear system per frequency band, loss matrix times x equals input powers, and writes
 * x to the output vector. AllocateBuffers picks the rows and columns that take part and checks the
 * shapes; Solve then runs FrequencyLoop, which spreads the bands over pool threads, singly through
 * RunBand or in groups of up to four through RunLanes. Threads put results into per-band slots of
 * m_Solutions and m_BandState, and the calling thread stores them afterwards in band order, up to
 * the first failure. m_bAbort and m_nFirstFailed are the shared signals that stop work no longer
 * needed. CheckBands measures separately how well the stored output still satisfies the systems.
 */
#include "solver/MatrixSolver.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <limits>
#include <mutex>
#include <thread>

#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SystemContext.h"
#include "platform/base/CrtFormat.h"
#include "platform/ui/MessageQueue.h"
#include "solver/BiCGLanes.h"
#include "solver/BiCGWork.h"
#include "solver/SolverMessage.h"

namespace {

// 0 means no limit was set; Begin then takes the number of hardware threads.
std::atomic<int> g_nMaxThreads{0};

// Below this system size a group of bands solves in a few microseconds and handing it to another
// thread does not pay.
constexpr int nMinSizeForThreads = 32;

// The one test for which subsystems take part outside direct mode. Sizing, storing and checking
// all rely on it, because the k-th accepted name is matched with the k-th unknown; a different
// test in one place would shift values to other subsystems.
bool IsSolvedName_MatrixSolver(const CString& strName) { return CGfxUtil::GetWaveType(strName, FALSE) == 2; }

// A process-wide set of worker threads that solves hand their bands to, so that a solve of a few
// milliseconds does not pay for starting threads. The threads are made when first needed and
// wait for work between solves; several solves may share them.
class CSolverPool {
public:
    using Body = std::function<void(int)>;

    static CSolverPool& Get() {
        // Never destroyed: its threads wait for work until the process ends.
        static CSolverPool* s_pPool = new CSolverPool;
        return *s_pPool;
    }

    // Runs body(t) for the thread indexes t from nFirst to nThreads - 1 on the pool's threads,
    // then waits until every one that started has ended; meanwhile the caller runs body(0)
    // (nFirst 1) or calls idle() every 20 ms (nFirst 0). A body that no thread has picked up
    // once the caller's own part is done is not run: the bodies share their work.
    void Run(int nFirst, int nThreads, const Body& body, const std::function<void()>* idle) {
        // The job lives on this stack frame and the queue holds pointers to it, so Run must not
        // return before nPending is 0.
        Job job{&body};
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const int nWanted = nThreads - nFirst;
            // The pool grows to the largest number wanted by a single call and does not shrink.
            // Concurrent solves share these threads, so a task may have to wait in the queue.
            while (static_cast<int>(m_nThreads) < nWanted) {
                std::thread(&CSolverPool::Work, this).detach();
                ++m_nThreads;
            }
            for (int t = nFirst; t < nThreads; ++t)
                m_queue.push_back({&job, t});
            // Set under the same lock as the queueing, so no worker can take a task and count it
            // down before the count exists.
            job.nPending = nWanted;
        }
        m_ready.notify_all();
        if (nFirst == 1)
            body(0);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (nFirst == 1) {
            // Withdraws this job's tasks only, leaving those of other solves. With nThreads 4,
            // tasks 1 to 3 are queued; if two were picked up meanwhile, the third is erased and
            // nPending falls to the number still running.
            for (auto it = m_queue.begin(); it != m_queue.end();) {
                if (it->pJob == &job) {
                    it = m_queue.erase(it);
                    --job.nPending;
                } else {
                    ++it;
                }
            }
        }
        // m_done is shared by all jobs, so a wake-up may concern another one; the predicate looks
        // at this job's own count.
        while (job.nPending > 0) {
            if (idle) {
                m_done.wait_for(lock, std::chrono::milliseconds(20), [&] { return job.nPending == 0; });
                if (job.nPending == 0)
                    break;
                // The lock is released around idle(), since workers need the mutex both to take
                // tasks and to report their end.
                lock.unlock();
                (*idle)();
                lock.lock();
            } else {
                m_done.wait(lock, [&] { return job.nPending == 0; });
            }
        }
    }

    // True on the pool's own threads, which never wait for the pool.
    static bool IsPoolThread() { return s_bPoolThread; }

private:
    struct Job {
        const Body* pBody;
        int nPending = 0;  // bodies queued or running
    };
    struct Task {
        Job* pJob;
        int nThread;
    };

    void Work() {
        s_bPoolThread = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            // The predicate covers spurious wake-ups and tasks that another worker took or Run
            // withdrew first.
            m_ready.wait(lock, [&] { return !m_queue.empty(); });
            const Task task = m_queue.front();
            m_queue.pop_front();
            lock.unlock();
            (*task.pJob->pBody)(task.nThread);
            lock.lock();
            // Counted down under the lock, and the job is not touched afterwards: once the count
            // is 0 and the lock is free, Run may return and the job is gone.
            if (--task.pJob->nPending == 0)
                m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_done;
    std::deque<Task> m_queue;
    std::size_t m_nThreads = 0;
    static thread_local bool s_bPoolThread;
};

thread_local bool CSolverPool::s_bPoolThread = false;

// Runs body(thread index) on nThreads threads, the calling thread being thread 0 unless idle is
// given: then the caller runs idle() until the others have finished.
template <class Body, class Idle>
void RunOnThreads(int nThreads, Body body, Idle* idle) {
    // A solve started on a pool thread runs wholly on that thread, without idle. If it queued
    // tasks and waited, all pool threads could end up waiting for one another. body(0) alone is
    // enough, as the bodies draw their work from a shared counter.
    if ((nThreads <= 1 && !idle) || CSolverPool::IsPoolThread()) {
        body(0);
        return;
    }
    const std::function<void(int)> run(body);
    if (idle) {
        const std::function<void()> poll([idle] { (*idle)(); });
        CSolverPool::Get().Run(0, nThreads, run, &poll);
    } else {
        CSolverPool::Get().Run(1, nThreads, run, nullptr);
    }
}

}  // namespace

CMatrixSolver::CBandWork::CBandWork() : system(std::make_unique<CBiCGWork>()) {}
CMatrixSolver::CBandWork::~CBandWork() = default;

void CMatrixSolver::SetMaxThreads(int nThreads) { g_nMaxThreads = nThreads > 0 ? nThreads : 0; }
int CMatrixSolver::GetMaxThreads() { return g_nMaxThreads; }

// The number of bands is that of the input vector, and every band starts enabled. m_nBands has to
// be set before AllocateBuffers, which compares the matrix and output with it.
CMatrixSolver::CMatrixSolver(CHSEAMatrixFunction* pMatrix, CHSEAVectorFunction* pInput, CHSEAVectorFunction* pOutput,
                             BOOL bDirect)
    : m_pMatrix(pMatrix), m_pInput(pInput), m_pOutput(pOutput), m_bDirectFlag(bDirect) {
    m_nBands = m_pInput ? static_cast<int>(m_pInput->GetFrequencyCount()) : 0;
    m_BandMask.assign(static_cast<std::size_t>(m_nBands), 1);
    AllocateBuffers();
}

CMatrixSolver::~CMatrixSolver() { delete m_pProgress; }

// Works out the unknowns and whether the three functions fit together; m_bValidShape stays FALSE
// until all checks pass, and FrequencyLoop refuses to run without it. With the direct flag,
// unknown i is simply row and column i. Otherwise the names choose: if inputs 0, 2 and 3 of five
// are accepted, m_nSize is 3 and the matrix must yield three rows and three columns as well.
void CMatrixSolver::AllocateBuffers() {
    m_RowIndex.clear();
    m_ColIndex.clear();
    m_nSize = 0;
    m_bDirectMode = FALSE;
    m_bValidShape = FALSE;
    if (!m_pMatrix || !m_pInput || !m_pOutput)
        return;
    const int nInput = static_cast<int>(m_pInput->GetSubsystemCount());
    const int nRows = static_cast<int>(m_pMatrix->GetRowCount());
    const int nCols = static_cast<int>(m_pMatrix->GetColCount());
    m_nIterationLimit = nInput;
    if (m_bDirectFlag) {
        m_nSize = nInput;
        m_bDirectMode = TRUE;
        for (int i = 0; i < m_nSize; ++i) {
            m_RowIndex.push_back(i);
            m_ColIndex.push_back(i);
        }
        m_bValidShape = nRows >= m_nSize && nCols >= m_nSize &&
                        static_cast<int>(m_pOutput->GetSubsystemCount()) >= m_nSize;
    } else {
        bool bAllSolved = true;
        for (int i = 0; i < nInput; ++i) {
            if (IsSolvedName_MatrixSolver(m_pInput->GetSubsystemName(i)))
                ++m_nSize;
            else
                bAllSolved = false;
        }
        for (int i = 0; i < nRows; ++i)
            if (IsSolvedName_MatrixSolver(m_pMatrix->GetRowSubsystem(i)))
                m_RowIndex.push_back(i);
        for (int j = 0; j < nCols; ++j)
            if (IsSolvedName_MatrixSolver(m_pMatrix->GetColSubsystem(j)))
                m_ColIndex.push_back(j);
        // The rows take their input powers at the same index of the input vector.
        m_bValidShape = static_cast<int>(m_RowIndex.size()) == m_nSize &&
                        static_cast<int>(m_ColIndex.size()) == m_nSize &&
                        (m_RowIndex.empty() || m_RowIndex.back() < nInput);
        // Direct mode: every subsystem is solved and the band rows are exactly those.
        m_bDirectMode = bAllSolved && m_bValidShape && nRows == m_nSize && nCols == m_nSize;
    }
    // The matrix needs as many bands as the highest mapped index plus one: a map of {3, 5} needs
    // 6. A negative index asks for INT_MAX bands, so that the comparison below fails.
    if (m_bValidShape) {
        int nMatrixBands = m_nBands;
        if (!m_MatrixBands.empty()) {
            nMatrixBands = 0;
            for (const int b : m_MatrixBands)
                nMatrixBands = std::max(nMatrixBands, b < 0 ? INT_MAX : b + 1);
        }
        m_bValidShape = static_cast<int>(m_pMatrix->GetFrequencyCount()) >= nMatrixBands &&
                        static_cast<int>(m_pOutput->GetFrequencyCount()) >= m_nBands &&
                        (m_MatrixBands.empty() || static_cast<int>(m_MatrixBands.size()) == m_nBands) &&
                        (m_nBands == 0 || m_pMatrix->GetBandValues(0));
    }
}

void CMatrixSolver::SetProgressOptions(int nShow, int nCancelFlag, CWnd* pParent) {
    m_nShowProgress = nShow;
    m_nCancelFlag = nCancelFlag;
    m_pProgressParent = pParent;
}

// A nonzero entry enables its band. Entries beyond the last band are ignored, and bands beyond
// nCount keep their setting.
void CMatrixSolver::SetBandMask(const int* pMask, int nCount) {
    if (!pMask)
        return;
    nCount = std::min(nCount, m_nBands);
    for (int i = 0; i < nCount; ++i)
        m_BandMask[static_cast<std::size_t>(i)] = pMask[i];
}

// Maps each input band to a band of the matrix. The shape is worked out again because the bands
// the matrix must have depend on the map.
void CMatrixSolver::SetMatrixBands(std::vector<int> bands) {
    m_MatrixBands = std::move(bands);
    AllocateBuffers();
}

// The frequency comes from the matrix band that nBand maps to; it is 0.0 where there is none.
double CMatrixSolver::GetBandFrequency(int nBand) const {
    nBand = MatrixBandOf(nBand);
    if (!m_pMatrix || nBand < 0 || nBand >= static_cast<int>(m_pMatrix->GetFrequencyCount()))
        return 0.0;
    return *m_pMatrix->GetFrequencyPtr(static_cast<UINT>(nBand));
}

BOOL CMatrixSolver::Solve() {
    delete m_pProgress;
    m_pProgress = nullptr;
    if (m_nShowProgress)
        m_pProgress = GetSystemContext().CreateSolveProgress(m_nBands, m_pProgressParent, m_nCancelFlag);
    const BOOL bResult = FrequencyLoop();
    delete m_pProgress;
    m_pProgress = nullptr;
    return bResult;
}

// Sizes the per-thread and per-band storage before any thread starts, so that nothing is
// reallocated while bands are being solved.
BOOL CMatrixSolver::Begin() {
    const std::size_t n = static_cast<std::size_t>(m_nSize);
    int nEnabled = 0;
    for (int i = 0; i < m_nBands; ++i)
        nEnabled += m_BandMask[static_cast<std::size_t>(i)] != 0;
    int nMax = g_nMaxThreads.load();
    if (nMax <= 0)
        nMax = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Bands go side by side unless a progress window must be polled between the iterations of
    // a single band loop.
    m_bLanes = CanSolveInLanes() && !(nMax == 1 && m_pProgress);
    // A unit is what one thread takes at a time: with ten enabled bands, three groups in lanes or
    // ten single bands. More threads than units would find nothing to do.
    const int nUnits = m_bLanes ? (nEnabled + 3) / 4 : nEnabled;
    int nThreads = 1;
    if (m_nSize >= nMinSizeForThreads && nUnits > 1)
        nThreads = std::min(nMax, nUnits);
    m_Work.clear();
    for (int t = 0; t < nThreads; ++t) {
        auto work = std::make_unique<CBandWork>();
        work->rows.assign(n, nullptr);
        work->b.assign(n, 0.0);
        work->x.assign(n, 0.0);
        work->pSolver = this;
        m_Work.push_back(std::move(work));
    }
    // Each band has its own slot of n values, so threads write without a lock. The slots start at
    // zero, which is what a band without input is later stored with.
    m_Solutions.assign(n * static_cast<std::size_t>(m_nBands), 0.0);
    m_BandState.assign(static_cast<std::size_t>(m_nBands), statePending);
    m_BandErrors.assign(static_cast<std::size_t>(m_nBands), {});
    // The band systems take the room they need as they are loaded: each band matrix is read
    // once.
    return TRUE;
}

void CMatrixSolver::End() {
    m_Work.clear();
    m_Solutions.clear();
    m_Solutions.shrink_to_fit();
}

// Collects one band's right-hand side and pointers to its matrix rows, and returns FALSE when all
// its input is zero. The rows point into the matrix's own storage, so the matrix must not change
// while they are in use. nBand indexes the input directly but the matrix through MatrixBandOf.
BOOL CMatrixSolver::GatherBand(int nBand, std::vector<const double*>& rows, std::vector<double>& b) const {
    const std::size_t n = static_cast<std::size_t>(m_nSize);
    const double* pInput = m_pInput->GetValuePtr(nBand, 0);
    rows.resize(n);
    b.resize(n);
    bool bHasInput = false;
    // Read without taking cell addresses, which would count as a change of the band.
    const double* pBand = m_pMatrix->GetBandValues(MatrixBandOf(nBand));
    const std::size_t nCols = m_pMatrix->GetColCount();
    for (std::size_t r = 0; r < n; ++r) {
        rows[r] = pBand + static_cast<std::size_t>(m_RowIndex[r]) * nCols;
        b[r] = pInput[m_RowIndex[r]];
        bHasInput = bHasInput || b[r] != 0.0;
    }
    return bHasInput ? TRUE : FALSE;
}

// x is cleared even when the band has no input, so nothing from the band this thread solved before
// is left in it.
BOOL CMatrixSolver::PrepareBand(CBandWork& work, int nBand) {
    const BOOL bHasInput = GatherBand(nBand, work.rows, work.b);
    std::fill(work.x.begin(), work.x.end(), 0.0);
    if (!bHasInput)
        return FALSE;
    // A null column list stands for all columns in order, which direct mode guarantees.
    work.system->Load(work.rows.data(), m_bDirectMode ? nullptr : m_ColIndex.data(), m_nSize);
    return TRUE;
}

// Spreads the unknowns over the output subsystems. With x = {7, 8, 9} and names 0, 2 and 3 of five
// accepted, the band becomes 7, 0, 8, 9, 0. In direct mode the values go over one to one, and
// outputs past m_nSize are left untouched.
void CMatrixSolver::StoreBand(int nBand, double* x) {
    const int nOut = static_cast<int>(m_pOutput->GetSubsystemCount());
    double* pOut = m_pOutput->GetValuePtr(nBand, 0);
    if (m_bDirectFlag || m_bDirectMode) {
        for (int j = 0; j < m_nSize && j < nOut; ++j)
            pOut[j] = x[j];
        return;
    }
    int k = 0;
    for (int j = 0; j < nOut; ++j)
        pOut[j] = (IsSolvedName_MatrixSolver(m_pOutput->GetSubsystemName(j)) && k < m_nSize) ? x[k++] : 0.0;
}

// Evaluated once per check rather than once per band, as the names are the same in all bands.
std::vector<char> CMatrixSolver::SolvedOutputs() const {
    std::vector<char> solved;
    for (UINT j = 0; m_pOutput && j < m_pOutput->GetSubsystemCount(); ++j)
        solved.push_back(IsSolvedName_MatrixSolver(m_pOutput->GetSubsystemName(static_cast<int>(j))) ? 1 : 0);
    return solved;
}

// Returns the largest row residual relative to the size of the row's terms, or infinity where the
// stored output cannot be a solution. For a row 2*3 - 1*1 with input 5.1 the residual is 0.1 and
// the terms add up to 12.1, giving about 0.008. The scaling by row keeps a row of small powers
// from being hidden by large ones.
double CMatrixSolver::BandBackwardError(int nBand, const std::vector<char>& solved) const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (!m_bValidShape || nBand < 0 || nBand >= m_nBands)
        return kNever;
    std::vector<const double*> rows;
    std::vector<double> b;
    const bool bHasInput = GatherBand(nBand, rows, b) != FALSE;
    // The solution as StoreBand wrote it: the solved subsystems in order, 0 elsewhere.
    const std::size_t n = static_cast<std::size_t>(m_nSize);
    const int nOut = static_cast<int>(m_pOutput->GetSubsystemCount());
    const double* pOut = m_pOutput->GetValuePtr(nBand, 0);
    std::vector<double> x(n, 0.0);
    if (m_bDirectFlag || m_bDirectMode) {
        for (int j = 0; j < m_nSize && j < nOut; ++j)
            x[static_cast<std::size_t>(j)] = pOut[j];
    } else {
        std::size_t k = 0;
        for (int j = 0; j < nOut; ++j) {
            // StoreBand writes 0 for a subsystem outside the system, so any other value there did
            // not come from it.
            if (solved[static_cast<std::size_t>(j)] && k < n)
                x[k++] = pOut[j];
            else if (pOut[j] != 0.0)
                return kNever;
        }
    }
    // Without input the solver stores exact zeros, so nothing else is accepted.
    if (!bHasInput)
        return std::all_of(x.begin(), x.end(), [](double v) { return v == 0.0; }) ? 0.0 : kNever;
    // The output may be held in another scale than the solution; the residual has to be formed
    // with the solution's values.
    const double dToSolution = GetOutputScale(nBand);
    for (double& v : x)
        v *= dToSolution;
    double dWorst = 0.0;
    // Only the non-zero cells add to a row's sums: the rows are walked along the band's pattern
    // (whose values are the band's own), in the solver's rows and columns.
    const auto pPattern = m_pMatrix->GetBandPattern(MatrixBandOf(nBand));
    // Tested up front, since a NaN in an unknown whose column has no non-zero cell would not show
    // in any row sum.
    if (!pPattern || !std::all_of(x.begin(), x.end(), [](double v) { return std::isfinite(v); }))
        return kNever;
    // Inverse of m_ColIndex: matrix column to unknown, -1 for columns outside the system, whose
    // cells are skipped below.
    std::vector<int> place(m_pMatrix->GetColCount(), -1);
    for (std::size_t c = 0; c < n; ++c)
        place[static_cast<std::size_t>(m_ColIndex[c])] = static_cast<int>(c);
    for (std::size_t r = 0; r < n; ++r) {
        double dSum = -b[r], dScale = std::fabs(b[r]);
        const std::size_t nRow = static_cast<std::size_t>(m_RowIndex[r]);
        for (int k = pPattern->rowStart[nRow]; k < pPattern->rowStart[nRow + 1]; ++k) {
            const std::size_t e = static_cast<std::size_t>(k);
            const int j = place[static_cast<std::size_t>(pPattern->cols[e])];
            if (j < 0)
                continue;
            const double t = pPattern->values[e] * x[static_cast<std::size_t>(j)];
            dSum += t;
            dScale += std::fabs(t);
        }
        // Needed before std::max, which would keep dWorst when compared with a NaN and so lose the
        // failure.
        if (!std::isfinite(dSum))
            return kNever;
        // A row without input and without terms has scale 0; it is satisfied exactly and must not
        // become 0/0.
        if (dScale > 0.0)
            dWorst = std::max(dWorst, std::fabs(dSum) / dScale);
    }
    return dWorst;
}

// Sets current[i] to 1 where the stored output still solves band i within dBound. A masked band is
// not examined and stays 0, which does not mean that it is wrong.
void CMatrixSolver::CheckBands(double dBound, std::vector<int>& current) const {
    current.assign(static_cast<std::size_t>(m_nBands), 0);
    const std::vector<char> solved = SolvedOutputs();
    for (int i = 0; i < m_nBands; ++i)
        if (m_BandMask[static_cast<std::size_t>(i)])
            current[static_cast<std::size_t>(i)] = BandBackwardError(i, solved) <= dBound ? 1 : 0;
}

double CMatrixSolver::SolvedBound(double t) {
    // A converged band keeps row residuals of the order of one rounding of the row's terms
    // (about 1e-16); the bound leaves room for a few thousand. A tolerance above that (a ratio
    // of squared norms) leaves residuals of its square root.
    constexpr double kRounding = 1e-12;
    // For example, t = 1e-10 gives a bound of 1e-5, while t = 1e-30 would give 1e-15 and is raised
    // to 1e-12. Values of t outside 0 to 1 also end at 1e-12.
    return std::max(kRounding, t > 0.0 && t < 1.0 ? std::sqrt(t) : 0.0);
}

// Solves nothing by itself: RunBand marks a band that gets this answer as failed.
BOOL CMatrixSolver::SolveMatrix(CBandWork&) { return FALSE; }

void CMatrixSolver::AddBandError(CBandWork& work, const CString& strText) { AddBandError(work.nBand, strText); }

// Texts are only collected here, because this may run on a worker thread; ReportFailure shows them
// later from the calling thread. A band index out of range is ignored.
void CMatrixSolver::AddBandError(int nBand, const CString& strText) {
    if (nBand >= 0 && nBand < m_nBands)
        m_BandErrors[static_cast<std::size_t>(nBand)].push_back(strText);
}

// Every band of the group must be given an end state, solved or failed; one left pending would
// stop StoreInOrder. This version has no method to solve them and fails them all.
void CMatrixSolver::SolveLanes(CBandWork&, const int* pBands, int nCount) {
    for (int l = 0; l < nCount; ++l)
        SetBandFailed(pBands[l]);
}

// The slot starts at nBand * m_nSize: with 40 unknowns, band 3 fills 120 to 159. x must hold
// m_nSize values.
void CMatrixSolver::SetBandSolved(int nBand, const double* x) {
    std::copy(x, x + m_nSize, &m_Solutions[static_cast<std::size_t>(nBand) * static_cast<std::size_t>(m_nSize)]);
    m_BandState[static_cast<std::size_t>(nBand)] = stateSolved;
}

// Lowers m_nFirstFailed to the smallest failed band without a lock. If bands 7 and 4 fail at once
// while it is 9, a lost exchange reloads nFirst and tries again, so it ends at 4 in either order.
void CMatrixSolver::SetBandFailed(int nBand) {
    m_BandState[static_cast<std::size_t>(nBand)] = stateFailed;
    int nFirst = m_nFirstFailed.load();
    while (nBand < nFirst && !m_nFirstFailed.compare_exchange_weak(nFirst, nBand)) {
    }
}

// Only bands after the first failure are given up; those before it still have to finish, as
// StoreInOrder writes them. Relaxed loads are enough, since noticing the signal late costs no more
// than some needless work.
bool CMatrixSolver::IsBandCancelled(int nBand) const {
    return m_bAbort.load(std::memory_order_relaxed) || nBand > m_nFirstFailed.load(std::memory_order_relaxed);
}

// Messages are pumped here only when a single thread solves single bands, which is then the
// caller's own loop. In the other cases the caller polls the progress window while it waits.
bool CMatrixSolver::IsCancelledFor(CBandWork& work) {
    if (m_bSerialProgress && m_pProgress && m_pProgress->PumpMessages())
        m_bAbort = true;
    return m_bAbort.load(std::memory_order_relaxed) || work.nBand > m_nFirstFailed.load(std::memory_order_relaxed);
}

// Gives the band one of the states that StoreInOrder tells apart. Masked and input-free bands
// return before the solver is reached, so they cannot fail.
void CMatrixSolver::RunBand(CBandWork& work, int nBand) {
    work.nBand = nBand;
    int& state = m_BandState[static_cast<std::size_t>(nBand)];
    if (!m_BandMask[static_cast<std::size_t>(nBand)]) {
        state = stateMasked;
        return;
    }
    double* pSolution = &m_Solutions[static_cast<std::size_t>(nBand) * static_cast<std::size_t>(m_nSize)];
    if (!PrepareBand(work, nBand)) {
        state = stateNoInput;  // stored with x = 0
        return;
    }
    // A band with an error text noted since Begin counts as failed without being solved.
    if (m_BandErrors[static_cast<std::size_t>(nBand)].empty() && SolveMatrix(work)) {
        std::copy(work.x.begin(), work.x.end(), pSolution);
        state = stateSolved;
        return;
    }
    SetBandFailed(nBand);
}

// Called from StoreInOrder once the threads are done, so m_Errors needs no lock. The texts are
// kept in every case and shown only on the UI thread. The band's own messages come first, then the
// line with its frequency.
void CMatrixSolver::ReportFailure(int nBand) {
    std::vector<CString> texts = m_BandErrors[static_cast<std::size_t>(nBand)];
    texts.push_back(CString(CrtFormat("ERROR: CMatrixSolver::FrequencyLoop at %gHz.", GetBandFrequency(nBand))));
    const bool bShow = AfxIsUiThread();
    for (const CString& strText : texts) {
        m_Errors.push_back(strText);
        if (bShow)
            ShowSolverMessageText(strText);
    }
}

BOOL CMatrixSolver::FrequencyLoop() {
    m_Errors.clear();
    m_nStoredBandEnd = 0;
    m_nCurrentBand = -1;
    if (!m_bValidShape) {
        CString strText("ERROR: CMatrixSolver: the loss matrix, the input powers and the output do not match.");
        m_Errors.push_back(strText);
        if (AfxIsUiThread())
            ShowSolverMessageText(strText);
        return FALSE;
    }
    if (!Begin())
        return FALSE;
    m_bAbort = false;
    // m_nBands stands for no failure, as it is above every band index. Both signals have to be
    // reset before the threads start, or a failure of the previous solve would stop this one.
    m_nFirstFailed = m_nBands;
    const int nThreads = static_cast<int>(m_Work.size());
    m_bSerialProgress = nThreads == 1 && !m_bLanes;
    if (m_bLanes) {
        RunLanes(nThreads);
        return StoreInOrder();
    }

    std::atomic<int> nNext{0};
    std::atomic<int> nStarted{0};
    // Each thread draws the next band from nNext until none is left, so any number of threads,
    // even one, covers them all and a slow band does not hold up the rest.
    auto solveBands = [&](int t) {
        CBandWork& work = *m_Work[static_cast<std::size_t>(t)];
        for (;;) {
            const int i = nNext.fetch_add(1);
            // Indexes only rise, so once one lies past the first failure all later ones do too and
            // the thread can stop.
            if (i >= m_nBands || i > m_nFirstFailed.load() || m_bAbort.load())
                break;
            if (m_bSerialProgress) {
                m_nCurrentBand = i;
                if (m_pProgress)
                    m_pProgress->SetBand(i + 1, GetBandFrequency(i));
            } else {
                // Keeps the highest band started plus one; a thread arriving late with a lower
                // band must not set it back.
                int nSeen = nStarted.load();
                while (nSeen < i + 1 && !nStarted.compare_exchange_weak(nSeen, i + 1)) {
                }
            }
            RunBand(work, i);
        }
    };
    if (nThreads > 1 && m_pProgress) {
        int nReported = 0;
        // Runs on the calling thread, the only one to touch the progress window here. If nStarted
        // jumped from 2 to 5 since the last call, bands 3, 4 and 5 are announced in turn.
        auto poll = [&] {
            for (const int nNow = nStarted.load(); nReported < nNow; ++nReported)
                m_pProgress->SetBand(nReported + 1, GetBandFrequency(nReported));
            if (m_pProgress->PumpMessages())
                m_bAbort = true;
        };
        RunOnThreads(nThreads, solveBands, &poll);
    } else {
        RunOnThreads(nThreads, solveBands, static_cast<void (*)()>(nullptr));
    }

    return StoreInOrder();
}

// If band 5 of 8 fails, bands 0 to 4 are stored, m_nStoredBandEnd is 5, and results already found
// for 6 and 7 are dropped. The outcome thus does not depend on which thread was faster.
BOOL CMatrixSolver::StoreInOrder() {
    // Store in band order up to the first band that failed.
    BOOL bResult = TRUE;
    m_nStoredBandEnd = m_nBands;
    for (int i = 0; i < m_nBands; ++i) {
        m_nCurrentBand = i;
        const int state = m_BandState[static_cast<std::size_t>(i)];
        // A masked band keeps the values the output already holds, unlike one without input, which
        // is overwritten with zeros.
        if (state == stateMasked)
            continue;
        if (state == stateSolved || state == stateNoInput) {
            StoreBand(i, &m_Solutions[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_nSize)]);
            continue;
        }
        // A band that failed, or one not run because the solve was cancelled.
        ReportFailure(i);
        m_nStoredBandEnd = i;
        bResult = FALSE;
        break;
    }
    End();
    return bResult;
}

// Sorts out masked and input-free bands first, so that groups hold only bands with a system to
// solve. Lane solvers report through SetBandSolved and SetBandFailed instead of a return value.
void CMatrixSolver::RunLanes(int nThreads) {
    std::vector<int> bands;
    bands.reserve(static_cast<std::size_t>(m_nBands));
    {
        std::vector<const double*> rows;
        std::vector<double> b;
        for (int i = 0; i < m_nBands; ++i) {
            if (!m_BandMask[static_cast<std::size_t>(i)])
                m_BandState[static_cast<std::size_t>(i)] = stateMasked;
            else if (!GatherBand(i, rows, b))
                m_BandState[static_cast<std::size_t>(i)] = stateNoInput;  // stored with x = 0
            else
                bands.push_back(i);
        }
    }
    // Ten bands make groups of 4, 4 and 2. Begin counted bands without input as well, so a thread
    // may find no group left and simply ends.
    const int nGroups = (static_cast<int>(bands.size()) + 3) / 4;
    std::atomic<int> nNext{0};
    std::atomic<int> nStarted{0};
    auto solveGroups = [&](int t) {
        CBandWork& work = *m_Work[static_cast<std::size_t>(t)];
        for (;;) {
            const int g = nNext.fetch_add(1);
            if (g >= nGroups)
                break;
            const int* pBands = &bands[static_cast<std::size_t>(g) * 4];
            const int nCount = std::min(4, static_cast<int>(bands.size()) - g * 4);
            // The first band is the lowest of its group: if even that one is cancelled, so are the
            // whole group and all later ones. A group that straddles the first failure is still
            // run for its lower bands.
            if (IsBandCancelled(pBands[0]))
                break;
            int nSeen = nStarted.load();
            // Advances to the last band of the group, so the progress also passes over masked and
            // input-free bands lying between.
            while (nSeen < pBands[nCount - 1] + 1 && !nStarted.compare_exchange_weak(nSeen, pBands[nCount - 1] + 1)) {
            }
            // IsCancelledFor compares work.nBand with the first failure; the lowest band keeps the
            // group going while any of its bands is still needed.
            work.nBand = pBands[0];
            SolveLanes(work, pBands, nCount);
        }
    };
    if (m_pProgress) {
        int nReported = 0;
        auto poll = [&] {
            for (const int nNow = nStarted.load(); nReported < nNow; ++nReported)
                m_pProgress->SetBand(nReported + 1, GetBandFrequency(nReported));
            if (m_pProgress->PumpMessages())
                m_bAbort = true;
        };
        RunOnThreads(nThreads, solveGroups, &poll);
    } else {
        RunOnThreads(nThreads, solveGroups, static_cast<void (*)()>(nullptr));
    }
}
