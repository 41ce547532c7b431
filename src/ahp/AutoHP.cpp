#include "ahp/AutoHP.h"

#include <filesystem>
#include <system_error>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHPStep.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"

namespace {
constexpr UINT kAutoHPProcessLogFlags =
    CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText;
}  // namespace

CAutoHP::CAutoHP(CWnd* pOwner) : m_pDlg(pOwner) {
    ISystemContext& context = GetSystemContext();
    m_pProject = context.GetProject();
    TakeExperimentalData();
    // The object's own stamp names its process log until a run starts; each start takes a stamp
    // of its own (StampRun). Nothing process-wide changes until a run starts.
    m_tmStart = CTime::GetCurrentTime().GetTime();
    m_strStamp = FormatAHPStamp(m_tmStart);
    m_updater.SetProcessTime(m_strStamp);
    OpenProcessLog();
}

void CAutoHP::TakeExperimentalData() {
    m_pDaqData = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
}

void CAutoHP::OpenProcessLog() {
    m_logOutput.Close();
    m_strOutputPath = GetAHPLogPath("Output", m_strStamp);
    if (!m_strOutputPath.IsEmpty() && m_logOutput.Open(m_strOutputPath, kAutoHPProcessLogFlags)) m_logOutput.SeekToEnd();
}

void CAutoHP::RemoveProcessLogIfEmpty() {
    std::error_code ec;
    if (m_strOutputPath.IsEmpty()) return;
    const std::filesystem::path path(m_strOutputPath.GetString());
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) == 0 && !ec)
        std::filesystem::remove(path, ec);
}

void CAutoHP::StampRun() {
    // The process log of the object's own stamp goes when nothing was written into it.
    m_logOutput.Close();
    RemoveProcessLogIfEmpty();
    m_tmStart = TakeAHPRunStamp(CTime::GetCurrentTime().GetTime());
    m_strStamp = FormatAHPStamp(m_tmStart);
    m_updater.SetProcessTime(m_strStamp);
    OpenProcessLog();
}

CAutoHP::~CAutoHP() {
    // A run of this object is stopped and waited for: its worker uses every member.
    if (m_worker.joinable()) {
        if (m_bWorkerActive.load()) Abort();
        WaitForFinish();
    }
    m_lstPairVal1.RemoveAll();
    m_lstPairVal2.RemoveAll();
    m_lstPairVal3.RemoveAll();
    m_lstPairVal4.RemoveAll();
    m_logOutput.Close();
    m_logLoopCheck.Close();
    // An object that wrote nothing (a dialog opened and closed without a run) leaves no log.
    RemoveProcessLogIfEmpty();
    // The shared logs of this object's last run, unless another run has taken them since.
    if (m_bOwnsSharedLogs && !g_bAHPRunning.load() && g_tmAHPStart.load() == m_tmStart) {
        CloseUpdateResultsTimeLog();
        CloseNamedLog(kAHPTimeLogName);
    }
}

// ---- the step frame -----------------------------------------------------------------------------

CAutoHP::CAHPBoxInOut2::CAHPBoxInOut2(CDbgFile* pLog, LPCTSTR lpszStep)
    : m_pLog(pLog), m_strStep(lpszStep ? lpszStep : "") {
    CDbgFile::TraceCode(m_pLog, __LINE__, "-> %s", m_strStep.GetString());
}

CAutoHP::CAHPBoxInOut2::~CAHPBoxInOut2() {
    // A destructor must not throw: a line that cannot be written (a full disk) is lost here, and
    // the write that failed first has ended the run already.
    try {
        CDbgFile::TraceCode(m_pLog, __LINE__, "<- %s", m_strStep.GetString());
    } catch (const CException&) {
    }
}

int CAutoHP::ResumeAfterLoopAbort() {
    if (g_bAHPAbort.load() && g_bAHPLoopAbort.load()) {
        // Only an abort that the repeat limit caused is cleared; a stop or a failure stays.
        int nCause = kAHPAbortRepeatLimit;
        if (!g_nAHPAbortCause.compare_exchange_strong(nCause, kAHPAbortNone)) return 0;
        g_bAHPLoopAbort.store(0);
        g_bAHPAbort.store(0);
        // A stop that came in meanwhile is kept.
        if (g_nAHPAbortCause.load() != kAHPAbortNone) g_bAHPAbort.store(1);
        return g_bAHPAbort.load() ? 0 : 1;
    }
    return g_bAHPAbort.load() ? 0 : 1;
}
