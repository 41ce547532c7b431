// The transmission-CLF initialisation of the automatic process: while some target subsystem has
// no transmission-CLF data yet, the first-layer acoustic correction runs over every band of the
// model, then the model is rebuilt from the initial-model databases and the CLFs between the
// acoustic input subsystems are reset. Also the dump of the CLFs into one subsystem.
#include <algorithm>
#include <numeric>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "ahp/ResetSubsystemPairs.h"
#include "core/DbgFile.h"
#include "core/ElementKinds.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "platform/base/Path.h"
#include "platform/ui/MessageQueue.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "update/CreateInitModel.h"
#include "update/ModelResults.h"

namespace {

// Prepares the model for the automatic run in two phases, driven by InitTrClfProcess. In the
// first, FREQ is widened to all bands and TrCLF_1stAC runs for each band between PreFreqProcess
// and PostFreqProcess. In the second, TrCLF_Calc copies a newly created model into the current
// one, brings the results up to date and saves the project. FREQ and the two initialising flags
// are members that the called steps can see, so a local guard gives them back. TrClf_Init and
// DumpRadMLClfs stand apart from this sequence.
constexpr UINT kTrClfInitDataName = 8162;
constexpr UINT kTrClfInitCalculating = 7779;
constexpr LPARAM kTrClfInitHintRemoved = 2003;

}  // namespace

bool HasTrClfData(CMElement* pProject, LPCTSTR lpszSubsystem) {
    if (!pProject || !lpszSubsystem) return false;
    CString strName;
    strName.Format(kTrClfInitDataName, lpszSubsystem);
    // The name alone is not enough: an element of another kind that bears it does not count as
    // data.
    CMElement* pData = pProject->FindByName(strName, 1, TRUE);
    return pData && pData->GetID() == kKindMultiExpClfData;
}

// With no target subsystem at all the answer is true, and InitTrClfProcess then has nothing to do.
bool AllTargetsHaveTrClfData(CMElement* pProject) {
    CHSEASubsystemTable targets;
    GetSystemContext().GetTargetSubsystems(targets);
    for (int i = 0; i < targets.GetCount(); ++i)
        if (!HasTrClfData(pProject, targets.GetName(i))) return false;
    return true;
}

// Returns 1 when all targets have their data, 0 when an abort is seen right after a band's
// correction, and otherwise the result of TrCLF_Calc.
int CAutoHP::InitTrClfProcess() {
    if (AllTargetsHaveTrClfData(m_pProject)) return 1;
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::InitTrClfProcess");
    AHP_TRACE("-> InitTrClfProcess\n");
    // The band list and the initialising flags are the driver's: they are given back on every
    // way out, also when an abort ends the band loop.
    struct Restore {
        CAutoHP& ahp;
        std::vector<UINT> bands;
        ~Restore() {
            ahp.FREQ = bands;
            ahp.m_bTrInit = ahp.m_bTrClfInit = 0;
        }
    } restore{*this, FREQ};
    // The guard has copied FREQ by now, so the list can be overwritten. For a model of three bands
    // it becomes 0, 1, 2, which makes position and band index the same. Without a model it is
    // empty.
    const int nBands = m_pModel ? m_pModel->GetBandCount() : 0;
    FREQ.resize(static_cast<std::size_t>(std::max(nBands, 0)));
    std::iota(FREQ.begin(), FREQ.end(), 0u);

    // The flag file in the log folder suppresses this correction. It runs before the initialising
    // flags are set.
    if (!CheckLogFolderFile("SaveSSErr.flg") &&
        (GetModelType() == 2 || PROCESS_OPTION == 0 || PROCESS_OPTION == 1 || PROCESS_OPTION == 3))
        CorrectClfs();

    m_bTrInit = m_bTrClfInit = 1;
    if (!g_bAHPAbort.load()) {
        for (std::size_t i = 0; i < FREQ.size(); ++i) {
            PreFreqProcess(static_cast<int>(i));
            // The model's update-log window follows the band (the send waits for the window).
            if (m_pModel) m_pModel->SetUpdateLogDlgBand(m_nFreqIndex);
            TrCLF_1stAC();
            // An abort seen here skips the rebuild, whereas one seen after PostFreqProcess only
            // ends the band loop and TrCLF_Calc still follows.
            if (g_bAHPAbort.load()) return 0;
            PostFreqProcess(static_cast<int>(i), 0);
            if (g_bAHPAbort.load()) break;
        }
    }
    // Cleared here and not left to the guard, because TrCLF_Calc is to run without the flags.
    m_bTrInit = m_bTrClfInit = 0;
    ShowMessageID(kTrClfInitCalculating);
    const int nResult = TrCLF_Calc();
    FREQ = restore.bands;
    AHP_TRACE("<- InitTrClfProcess\n");
    return nResult;
}

// Fills m_tblAllSS with the subsystems of a type above 4 that the model connects to m_strTarget,
// which therefore has to be set before the call. An empty table gives 0, and the working objects
// are then not bound.
int CAutoHP::TrClf_Init() {
    AHP_TRACE("-> TrClf_Init\n");
    ISystemContext& context = GetSystemContext();
    CHSEASubsystemTable names;
    if (SLAVE_MODE) {
        if (m_pModel && m_pModel->GetSubsystemTable()) names.Copy(*m_pModel->GetSubsystemTable());
    } else if (CHSEASubsystemTable* pProject = context.GetProjectSubsystems()) {
        names.Copy(*pProject);
    }
    m_tblAllSS.RemoveAll();
    for (int i = 0; i < names.GetCount(); ++i) {
        CString strName = names.GetName(i);
        if (context.GetSubsystemType(strName, FALSE) > 4 && m_pModel &&
            m_pModel->IsConnected(m_strTarget, names.GetName(i), 0) != 0)
            m_tblAllSS.Add(names.GetName(i));
    }
    if (m_tblAllSS.GetCount() == 0) {
        AHP_TRACE("[Error] LN:000 Desc:Failed to create all subsystem list.");
        AHP_TRACE("<- TrClf_Init");
        return 0;
    }
    BindWorkingObjects();
    // m_pModel needs no test here: names are added to m_tblAllSS only when there is a model, and
    // an empty table has already returned.
    m_arrBandValues.assign(static_cast<std::size_t>(std::max(m_pModel->GetBandCount(), 0)), 0.0);
    AHP_TRACE("<- TrClf_Init\n");
    return 1;
}

// Runs the correction for layer 0 only, over cycles, source groups and the results of each group.
// Within a result it asks for one target after another until the layer is finished, no target is
// found or an abort comes.
void CAutoHP::TrCLF_1stAC() {
    AHP_TRACE("-> TrCLF_1stAC\n");
    std::vector<CHSEAResultData*> acoustic;
    GetAcSourceResultData(acoustic);
    // This way out leaves the updater's result list as it is and recalculates nothing.
    if (g_bAHPAbort.load() || AC_REPEAT_COUNT < 1 || acoustic.empty()) {
        AHP_TRACE("<- TrCLF_1stAC\n");
        return;
    }
    InitAcousticProcess();
    for (int c = 0; c < AC_REPEAT_COUNT && !g_bAHPAbort.load(); ++c) {
        CTimeLogScope cycleTime(FindNamedLog(kAHPTimeLogName), "CAutoHP::TrCLF_1stAC, freq=%d, ac_cycle=%d", m_nFreqIndex,
                                c);
        PreCountProcess(c);
        for (int g = 0; g < static_cast<int>(AC_SRC_GROUP.size()); ++g) {
            CTimeLogScope groupTime(FindNamedLog(kAHPTimeLogName), "CAutoHP::TrCLF_1stAC, freq=%d, ac_cycle=%d, group=%d",
                                    m_nFreqIndex, c, g);
            if (!PreGroupProcess(g)) break;
            PreLayerProcess(0);
            // A copy, so the loop keeps its set of results even if the updater's list is replaced
            // during a correction.
            const std::vector<CHSEAResultData*> results = m_updater.GetResultList();
            for (int r = 0; r < static_cast<int>(results.size()) && !g_bAHPAbort.load(); ++r) {
                // A flag of 0 skips the result; a result beyond the end of the flag array is
                // processed.
                if (r < static_cast<int>(m_arrSrcFlag.size()) && m_arrSrcFlag[static_cast<std::size_t>(r)] == 0) continue;
                CTimeLogScope resultTime(FindNamedLog(kAHPTimeLogName),
                                         "CAutoHP::TrCLF_1stAC, freq=%d, ac_cycle=%d, group=%d, result=%d, layer=%d",
                                         m_nFreqIndex, c, g, r, 0);
                PreResultDataProcess(r);
                bool bAgain = false;
                while (!g_bAHPAbort.load()) {
                    if (IsLayerFinished(0)) break;
                    CString strTarget;
                    if (!SearchTargetSubsystem(r, 0, strTarget)) break;
                    // Only acoustic subsystems other than the current m_strTarget are corrected.
                    // Both names get the wave sign before the comparison, so that a difference in
                    // notation does not matter. A target that fails the test is still given status
                    // 1.
                    if (!strTarget.IsEmpty() && IsAcoustic(strTarget) &&
                        WithWaveSign(strTarget) != WithWaveSign(m_strTarget)) {
                        tagAcBoxContext work;
                        work.SSt = strTarget;
                        work.SrcTargetValue = TargetValueOf(strTarget);
                        const int nResult = AC_Correction(&work);
                        m_ssStatus.SetStatus(strTarget, 1);
                        ResumeAfterLoopAbort();
                        // -1 asks for a fresh start on the same result, including its
                        // PreResultDataProcess.
                        if (nResult == -1) {
                            bAgain = true;
                            break;
                        }
                    } else {
                        m_ssStatus.SetStatus(strTarget, 1);
                    }
                }
                // The same result data again; with the abort flag set the loop ends.
                if (bAgain) --r;
            }
            PostLayerProcess(0);
        }
    }
    // The groups worked with their own result lists; the updater is left with the results of all
    // sources, freshly calculated.
    std::vector<CHSEAResultData*> all;
    GetAllSourceResultData(all);
    m_updater.SetResultList(all);
    RecalcResultData(all, -1);
    AHP_TRACE("<- TrCLF_1stAC");
}

int CAutoHP::TrCLF_Calc() {
    AHP_TRACE("-> TrCLF_Calc");
    auto* pModel = dynamic_cast<CHSEAModelData*>(m_pModel);
    // The new model enters the project, is copied and leaves it again on the user-interface
    // thread, where the views learn of it; the worker waits meanwhile.
    bool bMade = false;
    // The lambda writes bMade and reads pModel by reference, which is valid only because the call
    // does not return before the lambda has ended.
    AfxCallOnUiThread([&] {
        CAHPAnnouncementScope announcing;
        CHSEAModelData* pNew = pModel ? CreateTrClfModel(pModel) : nullptr;
        if (!pNew) return;
        bMade = true;
        ISystemContext& context = GetSystemContext();
        // The content has to be copied before pNew is taken out of the project below.
        pModel->CopyFrom(pNew);
        // With source coupling the subsystem pairs are reset; without it the global CLFs are
        // generated from the results of the model.
        if (context.GetSrcAcCoupling()) {
            ResetSubsystemPairsInModel(pModel);
        } else {
            CMElementList results;
            for (CHSEAResultData* p : GetResultsOfModel(pModel)) results.Add(p);
            pModel->GenerateGlobalClfs(&results, TRUE, FALSE);
        }
        context.UpdateViews(0, nullptr);
        // The views are told about pNew while it still exists; after RemoveChild it is not touched
        // again.
        context.UpdateViews(kTrClfInitHintRemoved, pNew);
        if (CMElement* pParent = pNew->GetParent()) pParent->RemoveChild(pNew, TRUE);
        pModel->ResetMaxClfData(FALSE);
        for (CHSEAResultData* p : GetResultsOfModel(pModel)) {
            // The flags are set before Update so that all parts of the result count as changed.
            p->SetAllUpdateDataFlags(1);
            p->Update(FALSE);
        }
    });
    if (!bMade) {
        AHP_TRACE("** Faild to Calc Tr CLFs");
        AHP_TRACE("<- TrCLF_Calc");
        return 0;
    }
    SaveProject();
    AHP_TRACE("<- TrCLF_Calc");
    return 1;
}

// The new model stays in the project for the caller to remove; null means that none could be made.
CHSEAModelData* CAutoHP::CreateTrClfModel(CHSEAModelData* pModel) {
    CCreateInitModel tool;
    tool.SetQuiet(TRUE);
    return tool.CreateForModel(pModel);
}

// Writes the direct CLF from each connected neighbour into the given subsystem. Each band has its
// own file named after the centre frequency, for example RadMLClfs_1000.txt for 1000 Hz. With
// bNewFile an existing file is emptied, otherwise the block is appended.
void DumpRadMLClfs(LPCTSTR lpszSubsystem, CSEAModelData* pModel, LPCTSTR lpszTitle, int nBand, int nCycle, int nGroup,
                   BOOL bNewFile) {
    if (!pModel || !lpszSubsystem) return;
    ISystemContext& context = GetSystemContext();
    const CString strSubsystem = context.GetNameWithWaveSign(lpszSubsystem);
    CHSEASubsystemTable connected;
    pModel->GetConnectedSubsystems(strSubsystem, &connected, nBand, 1);
    COctaveManager* pBands = pModel->GetOctaveManager();
    // Without an octave manager the frequency in the file name and in the heading is 0.
    const double dCentre = pBands ? pBands->GetFrequency(nBand) : 0.0;
    const CString strFolder = GetAHPLogFolder();
    if (strFolder.IsEmpty()) return;
    CString strName;
    strName.Format("RadMLClfs_%g.txt", dCentre);
    CDbgFile file;
    UINT nFlags = CFile::modeCreate | CFile::modeWrite | CFile::typeText;
    if (!bNewFile) nFlags |= CFile::modeNoTruncate;
    if (!file.Open(PathJoin(PathWithoutTrailingSeparator(strFolder), strName), nFlags)) return;
    file.SeekToEnd();
    CDbgFile::Write(&file, "%s: freq=%g, cycle=%d, group=%d\n\n", lpszTitle ? lpszTitle : "", dCentre, nCycle, nGroup);
    for (int i = 0; i < connected.GetCount(); ++i) {
        const CString strX = context.GetNameWithWaveSign(connected.GetName(i));
        CDbgFile::Write(&file, "%s\t%s\t%g\n", strX.GetString(), strSubsystem.GetString(),
                        pModel->GetDirectClf(strX, strSubsystem, nBand));
    }
    CDbgFile::Write(&file, "\n\n");
    file.Close();
}
