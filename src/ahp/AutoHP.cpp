#include "ahp/AutoHP.h"

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHPStep.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"

namespace {
constexpr UINT kProcessLogFlags =
    CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText;
}  // namespace

CAutoHP::CAutoHP(CDlgAutoHP* pOwner) : m_pDlg(pOwner) {
    ISystemContext& context = GetSystemContext();
    m_pProject = context.GetProject();
    m_pDaqData = dynamic_cast<CHSEADaqData*>(context.GetExperimentalData());
    // The flags, the stamp and the shared logs belong to a run under way, whoever made it.
    m_bOwnsSharedLogs = g_bAHPRunning.load() == 0;
    if (m_bOwnsSharedLogs) {
        g_nTraceSeqNo.store(0);
        g_bAHPAbort.store(0);
        g_bAHPLoopAbort.store(0);
        StampAHPProcessTime();
    }
    const CString strPath = GetAHPLogPath("Output", FormatAHPProcessTime());
    m_logOutput.Close();
    if (!strPath.IsEmpty() && m_logOutput.Open(strPath, kProcessLogFlags)) m_logOutput.SeekToEnd();
    if (m_bOwnsSharedLogs) {
        OpenUpdateResultsTimeLog();
        m_bOwnsNamedLog = OpenNamedLog(kAHPTimeLogName) != 0;
    }
}

CAutoHP::~CAutoHP() {
    m_lstPairVal1.RemoveAll();
    m_lstPairVal2.RemoveAll();
    m_lstPairVal3.RemoveAll();
    m_lstPairVal4.RemoveAll();
    m_logOutput.Close();
    m_logLoopCheck.Close();
    if (m_bOwnsSharedLogs && !g_bAHPRunning.load()) {
        CloseUpdateResultsTimeLog();
        if (m_bOwnsNamedLog) CloseNamedLog(kAHPTimeLogName);
        g_nTraceSeqNo.store(0);
    }
}

// ---- the step frame -----------------------------------------------------------------------------

CAutoHP::CAHPBoxInOut2::CAHPBoxInOut2(CDbgFile* pLog, LPCTSTR lpszStep)
    : m_pLog(pLog), m_strStep(lpszStep ? lpszStep : "") {
    CDbgFile::TraceCode(m_pLog, __LINE__, "-> %s", m_strStep.GetString());
}

CAutoHP::CAHPBoxInOut2::~CAHPBoxInOut2() { CDbgFile::TraceCode(m_pLog, __LINE__, "<- %s", m_strStep.GetString()); }

int CAutoHP::ResumeAfterLoopAbort() {
    if (g_bAHPAbort.load() && g_bAHPLoopAbort.load()) {
        g_bAHPLoopAbort.store(0);
        g_bAHPAbort.store(0);
        return 1;
    }
    return g_bAHPAbort.load() ? 0 : 1;
}
