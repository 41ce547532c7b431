#include "solver/MatrixSolver.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SystemContext.h"
#include "platform/base/CrtFormat.h"
#include "platform/ui/MessageQueue.h"
#include "solver/BiCGWork.h"
#include "solver/SolverMessage.h"

namespace {

std::atomic<int> g_nMaxThreads{0};

// Below this system size a band solves in about a millisecond or less and threads do not pay.
constexpr int nMinSizeForThreads = 200;

bool IsSolvedName(const CString& strName) { return CGfxUtil::GetWaveType(strName, FALSE) == 2; }

// Runs body(thread index) on nThreads threads, the calling thread being thread 0 unless idle is
// given: then the caller runs idle() until the others have finished.
template <class Body, class Idle>
void RunOnThreads(int nThreads, Body body, Idle* idle) {
    if (nThreads <= 1 && !idle) {
        body(0);
        return;
    }
    const int nFirst = idle ? 0 : 1;
    std::mutex mutex;
    std::condition_variable done;
    int nRunning = nThreads - nFirst;
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(nThreads));
    for (int t = nFirst; t < nThreads; ++t)
        threads.emplace_back([&, t] {
            body(t);
            std::lock_guard<std::mutex> lock(mutex);
            if (--nRunning == 0)
                done.notify_all();
        });
    if (idle) {
        std::unique_lock<std::mutex> lock(mutex);
        while (nRunning > 0) {
            lock.unlock();
            (*idle)();
            lock.lock();
            done.wait_for(lock, std::chrono::milliseconds(20), [&] { return nRunning == 0; });
        }
    } else {
        body(0);
    }
    for (std::thread& thread : threads)
        thread.join();
}

}  // namespace

CMatrixSolver::CBandWork::CBandWork() : system(std::make_unique<CBiCGWork>()) {}
CMatrixSolver::CBandWork::~CBandWork() = default;

void CMatrixSolver::SetMaxThreads(int nThreads) { g_nMaxThreads = nThreads > 0 ? nThreads : 0; }
int CMatrixSolver::GetMaxThreads() { return g_nMaxThreads; }

CMatrixSolver::CMatrixSolver(CHSEAMatrixFunction* pMatrix, CHSEAVectorFunction* pInput, CHSEAVectorFunction* pOutput,
                             BOOL bDirect)
    : m_pMatrix(pMatrix), m_pInput(pInput), m_pOutput(pOutput), m_bDirectFlag(bDirect) {
    m_nBands = m_pInput ? static_cast<int>(m_pInput->GetFrequencyCount()) : 0;
    m_BandMask.assign(static_cast<std::size_t>(m_nBands), 1);
    AllocateBuffers();
}

CMatrixSolver::~CMatrixSolver() { delete m_pProgress; }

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
            if (IsSolvedName(m_pInput->GetSubsystemName(i)))
                ++m_nSize;
            else
                bAllSolved = false;
        }
        for (int i = 0; i < nRows; ++i)
            if (IsSolvedName(m_pMatrix->GetRowSubsystem(i)))
                m_RowIndex.push_back(i);
        for (int j = 0; j < nCols; ++j)
            if (IsSolvedName(m_pMatrix->GetColSubsystem(j)))
                m_ColIndex.push_back(j);
        // The rows take their input powers at the same index of the input vector.
        m_bValidShape = static_cast<int>(m_RowIndex.size()) == m_nSize &&
                        static_cast<int>(m_ColIndex.size()) == m_nSize &&
                        (m_RowIndex.empty() || m_RowIndex.back() < nInput);
        // Direct mode: every subsystem is solved and the band rows are exactly those.
        m_bDirectMode = bAllSolved && m_bValidShape && nRows == m_nSize && nCols == m_nSize;
    }
    if (m_bValidShape)
        m_bValidShape = static_cast<int>(m_pMatrix->GetFrequencyCount()) >= m_nBands &&
                        static_cast<int>(m_pOutput->GetFrequencyCount()) >= m_nBands;
}

void CMatrixSolver::SetProgressOptions(int nShow, int nCancelFlag, CWnd* pParent) {
    m_nShowProgress = nShow;
    m_nCancelFlag = nCancelFlag;
    m_pProgressParent = pParent;
}

void CMatrixSolver::SetBandMask(const int* pMask, int nCount) {
    if (!pMask)
        return;
    nCount = std::min(nCount, m_nBands);
    for (int i = 0; i < nCount; ++i)
        m_BandMask[static_cast<std::size_t>(i)] = pMask[i];
}

double CMatrixSolver::GetBandFrequency(int nBand) const {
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

BOOL CMatrixSolver::Begin() {
    const std::size_t n = static_cast<std::size_t>(m_nSize);
    int nEnabled = 0;
    for (int i = 0; i < m_nBands; ++i)
        nEnabled += m_BandMask[static_cast<std::size_t>(i)] != 0;
    int nThreads = 1;
    if (m_nSize >= nMinSizeForThreads && nEnabled > 1) {
        int nMax = g_nMaxThreads.load();
        if (nMax <= 0)
            nMax = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        nThreads = std::min(nMax, nEnabled);
    }
    m_Work.clear();
    for (int t = 0; t < nThreads; ++t) {
        auto work = std::make_unique<CBandWork>();
        work->rows.assign(n, nullptr);
        work->b.assign(n, 0.0);
        work->x.assign(n, 0.0);
        work->pSolver = this;
        m_Work.push_back(std::move(work));
    }
    m_Solutions.assign(n * static_cast<std::size_t>(m_nBands), 0.0);
    m_BandState.assign(static_cast<std::size_t>(m_nBands), statePending);
    m_BandErrors.assign(static_cast<std::size_t>(m_nBands), {});

    // Room for the largest band system, so that the band loop allocates nothing.
    std::vector<std::size_t> nonZeros(static_cast<std::size_t>(m_nBands), 0);
    std::atomic<int> nNext{0};
    const int* pCols = m_bDirectMode ? nullptr : m_ColIndex.data();
    auto count = [&](int t) {
        CBandWork& work = *m_Work[static_cast<std::size_t>(t)];
        for (int i; (i = nNext.fetch_add(1)) < m_nBands;) {
            if (!m_BandMask[static_cast<std::size_t>(i)])
                continue;
            for (std::size_t r = 0; r < n; ++r)
                work.rows[r] = m_pMatrix->GetValuePtr(i, m_RowIndex[r], 0);
            nonZeros[static_cast<std::size_t>(i)] = CBiCGWork::CountNonZeros(work.rows.data(), pCols, m_nSize);
        }
    };
    RunOnThreads(nThreads, count, static_cast<void (*)()>(nullptr));
    const std::size_t nMost = nonZeros.empty() ? 0 : *std::max_element(nonZeros.begin(), nonZeros.end());
    for (auto& work : m_Work)
        work->system->Reserve(m_nSize, nMost);
    return TRUE;
}

void CMatrixSolver::End() {
    m_Work.clear();
    m_Solutions.clear();
    m_Solutions.shrink_to_fit();
}

BOOL CMatrixSolver::PrepareBand(CBandWork& work, int nBand) {
    const std::size_t n = static_cast<std::size_t>(m_nSize);
    const double* pInput = m_pInput->GetValuePtr(nBand, 0);
    bool bHasInput = false;
    for (std::size_t r = 0; r < n; ++r) {
        work.rows[r] = m_pMatrix->GetValuePtr(nBand, m_RowIndex[r], 0);
        work.b[r] = pInput[m_RowIndex[r]];
        bHasInput = bHasInput || work.b[r] != 0.0;
    }
    std::fill(work.x.begin(), work.x.end(), 0.0);
    if (!bHasInput)
        return FALSE;
    if (!work.system->Load(work.rows.data(), m_bDirectMode ? nullptr : m_ColIndex.data(), m_nSize)) {
        // Cannot happen: Begin reserved room for every band.
        AddBandError(work, "ERROR: CMatrixSolver::PrepareBand: no room for the band matrix.");
        return TRUE;
    }
    return TRUE;
}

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
        pOut[j] = (IsSolvedName(m_pOutput->GetSubsystemName(j)) && k < m_nSize) ? x[k++] : 0.0;
}

BOOL CMatrixSolver::SolveMatrix(CBandWork&) { return FALSE; }

void CMatrixSolver::AddBandError(CBandWork& work, const CString& strText) {
    if (work.nBand >= 0 && work.nBand < m_nBands)
        m_BandErrors[static_cast<std::size_t>(work.nBand)].push_back(strText);
}

bool CMatrixSolver::IsCancelledFor(CBandWork& work) {
    if (m_bSerialProgress && m_pProgress && m_pProgress->PumpMessages())
        m_bAbort = true;
    return m_bAbort.load(std::memory_order_relaxed) || work.nBand > m_nFirstFailed.load(std::memory_order_relaxed);
}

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
    if (m_BandErrors[static_cast<std::size_t>(nBand)].empty() && SolveMatrix(work)) {
        std::copy(work.x.begin(), work.x.end(), pSolution);
        state = stateSolved;
        return;
    }
    state = stateFailed;
    int nFirst = m_nFirstFailed.load();
    while (nBand < nFirst && !m_nFirstFailed.compare_exchange_weak(nFirst, nBand)) {
    }
}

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
    m_nFirstFailed = m_nBands;
    const int nThreads = static_cast<int>(m_Work.size());
    m_bSerialProgress = nThreads == 1;

    std::atomic<int> nNext{0};
    std::atomic<int> nStarted{0};
    auto solveBands = [&](int t) {
        CBandWork& work = *m_Work[static_cast<std::size_t>(t)];
        for (;;) {
            const int i = nNext.fetch_add(1);
            if (i >= m_nBands || i > m_nFirstFailed.load() || m_bAbort.load())
                break;
            if (m_bSerialProgress) {
                m_nCurrentBand = i;
                if (m_pProgress)
                    m_pProgress->SetBand(i + 1, GetBandFrequency(i));
            } else {
                int nSeen = nStarted.load();
                while (nSeen < i + 1 && !nStarted.compare_exchange_weak(nSeen, i + 1)) {
                }
            }
            RunBand(work, i);
        }
    };
    if (nThreads > 1 && m_pProgress) {
        int nReported = 0;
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

    // Store in band order up to the first band that failed.
    BOOL bResult = TRUE;
    for (int i = 0; i < m_nBands; ++i) {
        m_nCurrentBand = i;
        const int state = m_BandState[static_cast<std::size_t>(i)];
        if (state == stateMasked)
            continue;
        if (state == stateSolved || state == stateNoInput) {
            StoreBand(i, &m_Solutions[static_cast<std::size_t>(i) * static_cast<std::size_t>(m_nSize)]);
            continue;
        }
        // A band that failed, or one not run because the solve was cancelled.
        ReportFailure(i);
        bResult = FALSE;
        break;
    }
    End();
    return bResult;
}
