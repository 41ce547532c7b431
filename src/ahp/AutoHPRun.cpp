// The run of the automatic hybrid process: the worker thread, the band loop and its per-band
// steps. The worker reaches the user-interface thread only through sent messages and the
// system context's waiting calls (save, model check, the update-log dialog), so that whatever
// they touch runs there while the worker waits.
#include <chrono>
#include <cstdarg>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AHPVersion.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "ahp/PostAHP.h"
#include "core/DbgFile.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "platform/base/Path.h"
#include "platform/base/PathCheck.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Wnd.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

namespace {

constexpr UINT kAutoHPRunLogFlags =
    CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText;
constexpr UINT kAutoHPRunUnexpectedError = 8235;
constexpr UINT kAutoHPRunSaveFailed = 9052;  // "... the project could not be saved: %s"
constexpr UINT kAutoHPRunProjectFolderReadOnly = 9053;  // %s: the project's folder
constexpr UINT kAutoHPRunLogFolderMissing = 9054;       // %s: the log folder, no folder
constexpr UINT kAutoHPRunLogFolderReadOnly = 9055;      // %s: the log folder


double AutoHPRunCentre(CSEAModelData* pModel, int nBand) {
    COctaveManager* pBands = pModel ? pModel->GetOctaveManager() : nullptr;
    return pBands ? pBands->GetFrequency(nBand) : 0.0;
}

using AutoHPRunGroups = std::vector<std::unique_ptr<CHSEASubsystemTable>>;

// to := copies of the groups of from, in order.
void AutoHPRunCopyGroups(const AutoHPRunGroups& from, AutoHPRunGroups& to) {
    to.clear();
    for (const auto& pGroup : from) {
        auto pCopy = std::make_unique<CHSEASubsystemTable>();
        pCopy->Copy(*pGroup);
        to.push_back(std::move(pCopy));
    }
}

const char* AutoHPRunModelTypeName(int nType) {
    switch (nType) {
        case 0: return "FULL";
        case 1: return "SAC";
        case 2: return "SACS";
        default: return "";
    }
}

}  // namespace

// ---- the worker ---------------------------------------------------------------------------------

int CAutoHP::StartThread() {
    int nIdle = 0;
    if (!g_bAHPRunning.compare_exchange_strong(nIdle, 1)) return 0;
    // The previous worker of this object may still be sending its last message.
    if (m_bWorkerActive.load()) {
        g_bAHPRunning.store(0);
        return 0;
    }
    if (m_worker.joinable()) m_worker.join();
    // The run writes into the log folder of its start, whoever reassigns the folder meanwhile.
    FixTempFilesFolder(GetSystemContext().GetTempFilesFolder());
    // Each run has its own stamp and reads the project's experimental data as they are now.
    StampRun();
    TakeExperimentalData();
    // The project as the run finds it, kept before the first band's save replaces the file.
    if (!CopyProjectAtStart()) {
        m_logOutput.Close();
        RemoveProcessLogIfEmpty();
        ReleaseTempFilesFolder();
        g_bAHPRunning.store(0);
        return 0;
    }
    // The run takes the process-wide state: flags, stamp, trace counter and the shared logs.
    ClearAHPAbort();
    g_nTraceSeqNo.store(0);
    PublishAHPProcessTime(m_tmStart);
    CloseNamedLog(kAHPTimeLogName);
    OpenNamedLog(kAHPTimeLogName);
    OpenUpdateResultsTimeLog();
    m_bOwnsSharedLogs = true;
    m_strFailure.Empty();
    SetAHPRunFailure(CString());
    m_bMissingResultsShown = false;
    m_nP3LogLines = 0;
    m_bWorkerActive.store(true);
    g_nAHPWorkers.fetch_add(1);
    SetAHPRunModel(m_pModel);
    BeginAHPRunSteps();
    try {
        m_worker = std::thread(&CAutoHP::ThreadProc, this);
    } catch (...) {
        ClearAHPRunModel(m_pModel);
        ReleaseTempFilesFolder();
        m_bWorkerActive.store(false);
        g_nAHPWorkers.fetch_sub(1);
        g_bAHPRunning.store(0);
        return 0;
    }
    return 1;
}

void CAutoHP::Abort() {
    if (g_bAHPRunning.load()) RequestAHPAbort(kAHPAbortUser);
}

int CAutoHP::WaitForFinish() {
    while (m_bWorkerActive.load()) {
        if (AfxIsUiThread()) AfxPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (m_worker.joinable()) m_worker.join();
    return 0;
}

int CAutoHP::ThreadProc(CAutoHP* pAutoHP) {
    if (!pAutoHP) return 0;
    pAutoHP->SendToOwner(WM_AHP_STARTED);
    // Nothing leaves the worker: whatever a step throws ends the run as failed with its reason.
    pAutoHP->RunGuarded([](CAutoHP& ahp) { ahp.Main(); });
    // A stop the user is being asked about is answered before the run tells how it ended.
    EndAHPRunSteps();
    // The logs of the run are complete on disk before its end is announced; a log that cannot
    // be written now fails the run as well.
    pAutoHP->RunGuarded([](CAutoHP& ahp) {
        if (ahp.m_logOutput.IsOpen()) ahp.m_logOutput.Flush();
        FlushAHPLogs();
    });
    // The running flag is cleared before the last message: its handler sees an idle process.
    // The run's model is let go first, and only when it is still this run's: a client that sees
    // the process idle and at once starts a run of another model keeps that run's guard. A
    // failure's reason stays for the client that polls the run.
    const bool bFailed = g_nAHPAbortCause.load() == kAHPAbortFailure && !pAutoHP->m_strFailure.IsEmpty();
    const bool bStopped = !bFailed && g_bAHPAbort.load();
    if (bFailed) {
        pAutoHP->ShowMessage("%s", pAutoHP->m_strFailure.GetString());
        SetAHPRunFailure(pAutoHP->m_strFailure);
    } else {
        pAutoHP->ShowMessageID(bStopped ? IDS_AHP_STOPPED : IDS_AHP_FINISHED);
    }
    ClearAHPRunModel(pAutoHP->m_pModel);
    ReleaseTempFilesFolder();
    g_bAHPRunning.store(0);
    if (bStopped)
        pAutoHP->SendToOwner(WM_AHP_ABORTED);
    else
        pAutoHP->SendToOwner(WM_AHP_FINISHED, bFailed ? 1 : 0);
    pAutoHP->m_bWorkerActive.store(false);
    g_nAHPWorkers.fetch_sub(1);
    return 1;
}

LRESULT CAutoHP::SendToOwner(UINT nMessage, WPARAM wParam, LPARAM lParam) {
    HWND hWnd = m_pDlg ? m_pDlg->GetSafeHwnd() : nullptr;
    return hWnd ? ::SendMessage(hWnd, nMessage, wParam, lParam) : 0;
}

void CAutoHP::ShowMessage(LPCTSTR lpszFormat, ...) {
    va_list ap;
    va_start(ap, lpszFormat);
    ShowMessageV(lpszFormat, ap);
    va_end(ap);
}

void CAutoHP::ShowMessageID(UINT nID, ...) {
    CString strFormat;
    strFormat.LoadString(nID);
    va_list ap;
    va_start(ap, nID);
    ShowMessageV(strFormat, ap);
    va_end(ap);
}

void CAutoHP::ShowMessageV(LPCTSTR lpszFormat, va_list ap) {
    // Each step's line waits while the user is asked whether to stop.
    WaitWhileAHPRunHeld();
    CString strText;
    strText.FormatV(lpszFormat, ap);
    SendToOwner(WM_AHP_STATUS, 0, reinterpret_cast<LPARAM>(strText.GetString()));
}

void CAutoHP::RunGuarded(void (*pStep)(CAutoHP& ahp)) {
    CString strReason;
    try {
        pStep(*this);
        return;
    } catch (const CFileException& e) {
        // A file the run writes (a log, a table) could not be written: its name and the cause.
        strReason.Format(IDS_AHP_FILE_NOT_WRITTEN, e.what());
    } catch (const std::exception& e) {
        strReason.Format(kAutoHPRunUnexpectedError, e.what());
    } catch (...) {
        strReason.Format(kAutoHPRunUnexpectedError, "?");
    }
    Fail(strReason);
}

void CAutoHP::Fail(const CString& strReason) {
    if (m_strFailure.IsEmpty()) m_strFailure = strReason;
    // The reason is traced where the log can take it; a log that cannot (the disk is full) is
    // often the reason itself.
    try {
        AHP_TRACE("%s", strReason.GetString());
    } catch (const CException&) {
    }
    RequestAHPAbort(kAHPAbortFailure);
}

void CAutoHP::FailID(UINT nID) {
    CString strReason;
    strReason.LoadString(nID);
    Fail(strReason);
}

// ---- the band loop ------------------------------------------------------------------------------

void CAutoHP::Main() {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::Main");
    ISystemContext& context = GetSystemContext();
    CDbgFile::ResetTraceClock();
    const CString strDate = CTime(context.GetProgramFileTime()).Format("%m/%d/%y (%H:%M)");
    AHP_TRACE("AHP FC VERSION=%s, Exe Name = %s, Date Modified = %s", GetAHPFCVersion().GetString(),
              context.GetProgramFileName().GetString(), strDate.GetString());
    AHP_TRACE("MODEL TYPE=%s", AutoHPRunModelTypeName(m_pModel ? GetModelType() : -1));
    m_bSaveSSErrFlag = CheckLogFolderFile("SaveSSErr.flg") != FALSE;
    if (!m_strProjectCopy.IsEmpty())
        AHP_TRACE("The project as it was at the start was copied to %s.", m_strProjectCopy.GetString());
    else
        AHP_TRACE("The project has no file yet; no copy was made.");
    WriteAHPParams();
    if (!InitProcess()) return;
    PROCESS_OPTION = RunProcessOption();
    AHP_TRACE("PROCESS_OPTION=%d", PROCESS_OPTION);

    m_logLoopCheck.Close();
    const CString strLoopCheck = GetAHPLogPath("LoopCheck", m_strStamp);
    if (!strLoopCheck.IsEmpty() && m_logLoopCheck.Open(strLoopCheck, kAutoHPRunLogFlags)) m_logLoopCheck.SeekToEnd();

    AutoHPRunCopyGroups(ST_SRC_GROUP, m_lstStSrcGroupOrg);
    TargetValueListCopy(m_mapTargetValueOrg, m_mapTargetValue);

    for (std::size_t i = 0; i < FREQ.size() && !g_bAHPAbort.load(); ++i) {
        WaitWhileAHPRunHeld();
        if (g_bAHPAbort.load()) break;
        const int nBand = static_cast<int>(FREQ[i]);
        CTimeLogScope band(FindNamedLog(kAHPTimeLogName), "CAutoHP::Main::freq_loop=%g", AutoHPRunCentre(m_pModel, nBand));
        CDbgFile::TraceTimeCode(&m_logLoopCheck, __LINE__, "Freq=%g", AutoHPRunCentre(m_pModel, nBand));
        PreFreqProcess(static_cast<int>(i));
        // The model's update-log window follows the band (the send waits for the window).
        m_pModel->SetUpdateLogDlgBand(m_nFreqIndex);
        if (!m_bSaveSSErrFlag && PROCESS_OPTION < 4 && !RunStageBranch()) break;
        if (GetModelType() == 2 && PROCESS_OPTION >= 3) {
            InitTrClfLists();
            if (P3_Main() == 0) break;
        }
        PostFreqProcess(static_cast<int>(i), TRUE);
    }
    // A failed band ends the run at once: no dip removal and no model check.
    if (g_nAHPAbortCause.load() != kAHPAbortFailure) {
        P3_RemoveCLFDips();
        if (!m_bSaveSSErrFlag && !g_bAHPAbort.load()) CheckModel();
    }
    // The close drops what it cannot write; the flush says so.
    if (m_logLoopCheck.IsOpen()) m_logLoopCheck.Flush();
    m_logLoopCheck.Close();
}

int CAutoHP::InitProcess() {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::InitProcess");
    ShowMessageID(IDS_AHP_PREPARING);
    if (!m_pModel) {
        FailID(IDS_AHP_NO_MODEL);
        return 0;
    }
    m_tblWorkSS.RemoveAll();
    if (SLAVE_MODE) {
        m_pModel->FillModifySubsystemTable(&m_tblWorkSS);
    } else if (CHSEASubsystemTable* pProject = GetSystemContext().GetProjectSubsystems()) {
        m_tblWorkSS.Copy(*pProject);
    }
    if (m_tblWorkSS.GetCount() == 0) {
        FailID(IDS_AHP_NO_WORK_SUBSYSTEMS);
        return 0;
    }
    BindWorkingObjects();
    COctaveManager* pBands = m_pModel->GetOctaveManager();
    m_arrSNRec.resize(pBands ? static_cast<std::size_t>(pBands->GetCount()) : 0);
    if (m_arrSNRec.empty()) m_arrSNRec.shrink_to_fit();
    m_nExpERPairKind = 0;
    m_bTrInit = 0;
    return 1;
}

void CAutoHP::BindWorkingObjects() {
    m_ssMgr.Build();
    m_resultData.SetSSMgr(&m_ssMgr);
    m_updater.SetSSMgr(&m_ssMgr);
    m_updater.SetModelData(m_pModel);
    // The updater recalculates the working list as the steps leave it.
    m_updater.BindResultList(&m_arrResultData);
    m_nSrcSide = CalcSrcSide();
}

void CAutoHP::PreFreqProcess(int i) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PreFreqProcess");
    if (g_bAHPAbort.load() || i < 0 || i >= static_cast<int>(FREQ.size())) return;
    m_nFreqIndex = static_cast<int>(FREQ[static_cast<std::size_t>(i)]);
    AHP_TRACE("Freq=%g start", AutoHPRunCentre(m_pModel, m_nFreqIndex));
    m_mer.SetFreqIndex(m_nFreqIndex);
    m_resultData.SetFreqIndex(m_nFreqIndex);
    m_updater.SetFreqIndex(m_nFreqIndex);
}

void CAutoHP::PostFreqProcess(int /*i*/, int bSaveTargetErr) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PostFreqProcess");
    if (g_bAHPAbort.load()) return;
    AHP_TRACE("Freq=%g end", AutoHPRunCentre(m_pModel, m_nFreqIndex));
    if (g_bAHPAbort.load()) return;
    const BOOL bFlag = CheckLogFolderFile("SaveSSErr.flg");
    // The band's results and save wait while the user is asked whether to stop.
    WaitWhileAHPRunHeld();
    if (g_bAHPAbort.load()) return;
    UpdateAllResultData(m_nFreqIndex);
    if (!bFlag) SaveProject();
    if (bSaveTargetErr) SaveTargetErr();
}

void CAutoHP::SaveProject() {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::SaveProject");
    CString strFailure;
    switch (GetSystemContext().SaveProjectQuietly(strFailure)) {
        case 1: AHP_TRACE("The project was saved."); break;
        case 0: AHP_TRACE("The project has no file yet; it was not saved."); break;
        default: {
            // A run whose work cannot be kept has failed: it ends here with the save's reason.
            CString strReason;
            strReason.Format(kAutoHPRunSaveFailed, strFailure.GetString());
            Fail(strReason);
            break;
        }
    }
}

bool CAutoHP::CopyProjectAtStart() {
    m_strProjectCopy.Empty();
    m_strStartRefusal.Empty();
    ISystemContext& context = GetSystemContext();
    const CString strProject = context.GetProjectPathName();
    const CString strFolder = GetAHPLogFolder();
    if (strProject.IsEmpty() || strFolder.IsEmpty()) return true;
    // The copy is written from the project in memory: the model as it stands now, with what was
    // not saved yet, and the user's file stays as it is until the first band's save.
    const std::filesystem::path source(strProject.GetString());
    const std::string strName = source.stem().string() + "_" + m_strStamp.str() + source.extension().string();
    const CString strCopy = PathJoin(strFolder, strName.c_str());
    CString strFailure;
    switch (context.WriteProjectCopy(strCopy, strFailure)) {
        case 1: m_strProjectCopy = strCopy; return true;
        case 0: return true;
        default: m_strStartRefusal.Format(IDS_AHP_COPY_FAILED, strCopy.GetString(), strFailure.GetString()); return false;
    }
}

// ---- the stage branch and the post-process ------------------------------------------------------

int CAutoHP::RunProcessOption() const { return 5; }

UINT CAutoHP::CheckRunChangesModel(const CSEAModelData* pModel, CString& strText) {
    strText.Empty();
    if (!pModel || pModel->GetUpdateModelType() == 2) return 0;
    strText.Format(IDS_AHP_MODEL_UNCHANGED, AutoHPRunModelTypeName(pModel->GetUpdateModelType()));
    return IDS_AHP_MODEL_UNCHANGED;
}

UINT CAutoHP::CheckRunFolders(CString& strText) {
    strText.Empty();
    ISystemContext& context = GetSystemContext();
    const CString strProject = context.GetProjectPathName();
    if (!strProject.IsEmpty()) {
        CString strDrive, strDir;
        SplitPath(strProject, &strDrive, &strDir, nullptr, nullptr);
        const CString strFolder = PathWithoutTrailingSeparator(strDrive + strDir);
        if (CheckWritableFolder(strFolder.IsEmpty() ? "." : strFolder.GetString()) != kFolderWritable) {
            strText.Format(kAutoHPRunProjectFolderReadOnly, strFolder.GetString());
            return kAutoHPRunProjectFolderReadOnly;
        }
    }
    const CString strLogs = GetAHPLogFolder();
    UINT nID = 0;
    switch (CheckWritableFolder(strLogs)) {
        case kFolderWritable: return 0;
        case kFolderReadOnly: nID = kAutoHPRunLogFolderReadOnly; break;
        default: nID = kAutoHPRunLogFolderMissing; break;
    }
    strText.Format(nID, strLogs.GetString());
    return nID;
}

void CAutoHP::RestoreStructureGroups() {
    AutoHPRunCopyGroups(m_lstStSrcGroupOrg, ST_SRC_GROUP);
    TargetValueListCopy(m_mapTargetValue, m_mapTargetValueOrg);
}

int CAutoHP::RunStageBranch() {
    // A step before (P3 of the last band) may have given the updater a list of its own.
    m_updater.BindResultList(&m_arrResultData);
    const bool bSacs = GetModelType() == 2;
    const bool bBelowAcFreq = AC_FREQ < 0 || m_nFreqIndex < AC_FREQ;
    if (bSacs || PROCESS_OPTION == 0 || PROCESS_OPTION == 1 || PROCESS_OPTION == 3) {
        StructureProcess();
        // The acoustic stage keeps the structure groups and their target values only in the
        // bands below AC_FREQ; from there on it runs without them, every target value 1.0.
        if (bBelowAcFreq) {
            RestoreStructureGroups();
        } else {
            ST_SRC_GROUP.clear();
            ResetAllTargetValue(m_mapTargetValue, 1.0);
        }
        AcousticProcess();
        RestoreStructureGroups();
        if (bSacs) {
            P2_Main();
            return g_nAHPAbortCause.load() == kAHPAbortFailure ? 0 : 1;
        }
        if (bBelowAcFreq) {
            m_updater.m_bBalanceMode = 1;
            BalanceCorrectionProcess();
            m_updater.m_bBalanceMode = 0;
        }
    }
    if (!bSacs && (PROCESS_OPTION == 1 || PROCESS_OPTION == 2 || PROCESS_OPTION == 3)) P2_Main();
    // A stop ends the band loop at its next test; only a failure ends it here.
    return g_nAHPAbortCause.load() == kAHPAbortFailure ? 0 : 1;
}

int CAutoHP::P3_Main() {
    AHP_STEP_FRAME("P3_Main", -1);
    AHP_STEP_TRACE("P3_Main");
    if (GetModelType() != 2) {
        AHP_TRACE("(P3)\tFor SACS Model Only");
        return 0;
    }
    CPostAHP post(this);
    if (post.Run()) return 1;
    if (g_bAHPAbort.load()) return -1;
    Fail(post.GetFailure().IsEmpty() ? CString("P3") : post.GetFailure());
    return 0;
}

int CAutoHP::P3_RemoveCLFDips() {
    AHP_STEP_FRAME("P3_RemoveCLFDips", -1);
    AHP_STEP_TRACE("P3_RemoveCLFDips");
    if (GetModelType() != 2) {
        AHP_TRACE("(P3)\tFor SACS Model Only");
        return 0;
    }
    {
        CPostAHP post(this);
        if (!post.RemoveClfDips()) {
            if (g_bAHPAbort.load()) return -1;
            Fail(post.GetFailure());
            return 0;
        }
    }
    if (g_bAHPAbort.load()) return -1;
    UpdateAllResultData(-1);
    if (!CheckLogFolderFile("SaveSSErr.flg")) SaveProject();
    SaveTargetErr();
    return 1;
}

// ---- target and source side ---------------------------------------------------------------------

int CAutoHP::IsTargetSubsystem(LPCTSTR lpszName) const {
    if (m_bTrInit != 0 || !lpszName || m_strTarget.IsEmpty()) return 0;
    if (m_strTarget == lpszName) return 1;
    // Both with the wave sign the project gives them (a name that has one keeps it).
    return WithWaveSign(m_strTarget) == WithWaveSign(lpszName) ? 1 : 0;
}

int CAutoHP::CalcSrcSide() {
    std::vector<CHSEAResultData*> results;
    GetModelResultData(results);
    int nLeft = 0, nRight = 0;
    for (CHSEAResultData* pResult : results) {
        CHSEASubsystemTable inputs;
        pResult->GetInputSubsystems(&inputs, TRUE);
        if (inputs.GetCount() == 0) continue;
        const int nSide = CGfxUtil::GetSide(inputs.GetName(0));
        nLeft += nSide == 0;
        nRight += nSide == 1;
    }
    return nLeft < nRight ? 1 : 0;
}
