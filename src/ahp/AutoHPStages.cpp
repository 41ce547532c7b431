// The structure and acoustic stages of one band: cycles over the source groups, layers worked
// outwards from the sources, the hooks at each cycle, group, layer and source, the layer test,
// the acoustic loop check and the intrinsic-DLF check after the first structure layer.
#include <cmath>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

// Runs a band's corrections as nested loops over cycles, source groups, layers and sources, with
// the hooks preparing shared members at each level. The Init hooks set m_nProcessKind, by which
// the later hooks tell the two stages apart; PreGroupProcess then fills m_arrResultData and resets
// the status table, and PreResultDataProcess points m_mer, m_resultData and the status row at one
// source. Inside a layer the code searches for a subsystem, corrects it and marks it with status
// 1, until IsLayerFinished finds nothing open. The hooks therefore have to run from the outside
// in, and the abort flag ends the loops.
bool StageIsMissing(double d) { return d == CGfxCalc::NoValue || std::isnan(d); }

// The update number of the newest update log of the model that changes the band; 0 when none.
int StageLastUpdateSN(CSEAModelData* pModel, int nBand) {
    if (!pModel) return 0;
    // Walks from the newest log backwards, so the first log that touches the band is the one
    // wanted.
    for (int l = pModel->GetUpdateLogCount() - 1; l >= 0; --l) {
        const CUpdateLog* pLog = pModel->GetUpdateLog(l);
        for (int i = 0; pLog && i < pLog->GetUpdateCount(); ++i)
            if (const UPDATE* u = pLog->GetUpdate(i); u && u->Band == nBand) return pLog->GetUpdateNumber();
    }
    return 0;
}

// A global CLF at or below this adds nothing to a sum: 1e-20 still counts, 9e-21 does not.
constexpr double kStageClfPresent = 9e-21;

}  // namespace

// Usable only inside CAutoHP members, since it names m_logLoopCheck; as a macro it records the
// line of the place that calls it.
#define AHP_LOOP_TRACE(...) CDbgFile::TraceTimeCode(&m_logLoopCheck, __LINE__, __VA_ARGS__)

// ---- the structure stage ----------------------------------------------------------------------

void CAutoHP::StructureProcess() {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::StructureProcess");
    std::vector<CHSEAResultData*> sources;
    GetStSourceResultData(sources);
    // Leaves before the start message, so a band without work shows neither a start nor an end.
    if (g_bAHPAbort.load() || ST_REPEAT_COUNT <= 0 || sources.empty()) return;
    ShowMessageID(IDS_AHP_ST_START);
    AHP_LOOP_TRACE("Structure");
    // Has to come before the first PreGroupProcess, which picks the structure or the acoustic
    // groups by the kind set here.
    InitStructureProcess();
    const int nModelType = GetModelType();
    for (int nCycle = 0; nCycle < ST_REPEAT_COUNT && !g_bAHPAbort.load(); ++nCycle) {
        CTimeLogScope cycleTime(FindNamedLog(kAHPTimeLogName), "CAutoHP::StructureProcess, freq=%d, st_cycle=%d",
                                m_nFreqIndex, nCycle);
        PreCountProcess(nCycle);
        AHP_LOOP_TRACE("ST Count=%d", nCycle);
        for (int g = 0; g < static_cast<int>(ST_SRC_GROUP.size()) && !g_bAHPAbort.load(); ++g) {
            CTimeLogScope groupTime(FindNamedLog(kAHPTimeLogName),
                                    "CAutoHP::StructureProcess, freq=%d, st_cycle=%d, group=%d", m_nFreqIndex, nCycle, g);
            // An empty slot in the group list also gives 0, and this ends the cycle's groups:
            // those behind it are not tried in this cycle.
            if (!PreGroupProcess(g)) break;
            AHP_LOOP_TRACE("ST Group=%d", g);
            if (nModelType == 2) {
                // Model type 2 has no layers to work through, so its pass goes by rank. Its cavity
                // pass follows only if something was corrected, whereas after StLayerLoop the
                // cavity pass is left out only when the coupling setup failed.
                if (StSacsPass(nCycle, g)) StSacsCavityPass(nCycle, g);
            } else if (StLayerLoop(nCycle, g)) {
                StCavityPass(nCycle, g);
            }
        }
    }
    // Until here the list holds only the sources of the last group; it is refilled so that the
    // closing recalculation covers every structure source.
    m_arrResultData.clear();
    GetStSourceResultData(m_arrResultData);
    RecalcResultData(m_arrResultData, m_nFreqIndex);
    ShowMessageID(IDS_AHP_ST_END);
}

int CAutoHP::StLayerLoop(int nCycle, int nGroup) {
    for (int nLayer = 0; nLayer < m_nLayerCount && !g_bAHPAbort.load(); ++nLayer) {
        CTimeLogScope time(FindNamedLog(kAHPTimeLogName),
                           "CAutoHP::StructureProcess, freq=%d, st_cycle=%d, group=%d, layer=%d", m_nFreqIndex, nCycle,
                           nGroup, nLayer);
        PreLayerProcess(nLayer);
        // A failed setup gives up the whole group: PostLayerProcess does not run for this layer,
        // and the 0 keeps the caller from the cavity pass.
        if (CoupleInitProcess() == -1) return 0;
        AHP_LOOP_TRACE("ST Layer=%d", nLayer);
        StLayerPass(nCycle, nGroup, nLayer);
        PostLayerProcess(nLayer);
    }
    return 1;
}

int CAutoHP::StLayerPass(int nCycle, int nGroup, int nLayer) {
    CorrectOtherSrcSSs(nLayer);
    if (!ResumeAfterLoopAbort()) return 0;
    int bCorrected = 0;
    // Tests m_nLayer, which PreLayerProcess has set. The test itself moves the current source
    // while it looks through them, so the loop below has to call PreResultDataProcess again before
    // it reads m_mer.
    while (!IsLayerFinished(m_nLayer)) {
        // A source without that layer gives no target; the pass goes on with the next source,
        // and a pass in which no source gave an answer ends the layer (it could not change).
        bool bAnswered = false;
        for (int i = 0; i < static_cast<int>(m_arrResultData.size()); ++i) {
            if (g_bAHPAbort.load()) return bCorrected;
            if (!IsLayerCounted(i, nLayer)) continue;
            CTimeLogScope time(FindNamedLog(kAHPTimeLogName),
                               "CAutoHP::StructureProcess, freq=%d, st_cycle=%d, group=%d, layer=%d, result=%d",
                               m_nFreqIndex, nCycle, nGroup, nLayer, i);
            PreResultDataProcess(i);
            AHP_LOOP_TRACE("ST Src=%s", m_mer.GetSourceName().GetString());
            CString strSSt;
            if (SearchTargetSubsystem(i, nLayer, strSSt) != 1) {
                if (g_bAHPAbort.load()) return bCorrected;
                continue;
            }
            bAnswered = true;
            // An answer of 1 with an empty name still counts as answered, so the layer is tested
            // again instead of being ended below.
            if (strSSt.IsEmpty()) continue;
            // A coupled subsystem is corrected to the fixed limit 1.0, any other to the limit of
            // its source. IsLayerFinished makes the same choice, but asks it of the source's name.
            const double dTarget = IsTargetCoupled(strSSt) ? 1.0 : GetSourceTargetValue(m_arrResultData[i]);
            m_lstTargetStack.RemoveAll();
            CorrectTargetSubsystem(strSSt, dTarget);
            // Set whatever the correction achieved. IsLayerFinished counts only status 0 as open,
            // so this mark keeps a subsystem that stays out of its limit from being worked
            // forever.
            m_ssStatus.SetStatus(strSSt, 1);
            bCorrected = 1;
            ResumeAfterLoopAbort();
        }
        if (!bAnswered) {
            AHP_TRACE("Layer=%d: no source has a subsystem to correct.", nLayer);
            break;
        }
    }
    return bCorrected;
}

int CAutoHP::StSacsPass(int nCycle, int nGroup) {
    if (CoupleInitProcess() == -1) return 0;
    CorrectOtherSrcSSs(999);
    ResumeAfterLoopAbort();
    // The tables are filled before the first correction, so the order of the ranks stays fixed
    // even if corrections change the couplings. Table i belongs to result i.
    std::vector<CHSEASubsystemTable> tables(m_arrResultData.size());
    for (std::size_t i = 0; i < m_arrResultData.size(); ++i)
        GetConnectedToTarget(tables[i], TRUE, m_arrResultData[i], m_nFreqIndex);
    int bCorrected = 0;
    const int nRanks = tables.empty() ? 0 : tables[0].GetCount();
    for (int k = 0; k < nRanks && !g_bAHPAbort.load(); ++k) {
        // Sources alternate within a rank: two sources A and B are worked as A0, B0, A1, B1. A
        // source whose table is shorter drops out of the later ranks.
        for (std::size_t i = 0; i < m_arrResultData.size() && !g_bAHPAbort.load(); ++i) {
            if (k >= tables[i].GetCount()) continue;
            CTimeLogScope time(FindNamedLog(kAHPTimeLogName),
                               "CAutoHP::StructureProcess, freq=%d, st_cycle=%d, group=%d, result=%d", m_nFreqIndex,
                               nCycle, nGroup, static_cast<int>(i));
            PreResultDataProcess(static_cast<int>(i));
            AHP_LOOP_TRACE("ST Src=%s", m_mer.GetSourceName().GetString());
            const CString strSSt = tables[i].GetName(k);
            const double dTarget = IsTargetCoupled(strSSt) ? 1.0 : GetSourceTargetValue(m_arrResultData[i]);
            m_lstTargetStack.RemoveAll();
            CorrectTargetSubsystem(strSSt, dTarget);
            m_ssStatus.SetStatus(strSSt, 1);
            bCorrected = 1;
            ResumeAfterLoopAbort();
        }
    }
    return bCorrected;
}

void CAutoHP::StCavityPass(int nCycle, int nGroup) { StCavitySources(nCycle, nGroup, true); }

void CAutoHP::StSacsCavityPass(int nCycle, int nGroup) { StCavitySources(nCycle, nGroup, false); }

void CAutoHP::StCavitySources(int nCycle, int nGroup, bool bLayerTest) {
    CHSEASubsystemTable targets;
    GetTargetSubsystems(targets);
    for (std::size_t i = 0; i < m_arrResultData.size() && !g_bAHPAbort.load(); ++i) {
        CTimeLogScope time(FindNamedLog(kAHPTimeLogName),
                           "CAutoHP::StructureProcess, freq=%d, st_cycle=%d, group=%d, result=%d, (SSt=CI)",
                           m_nFreqIndex, nCycle, nGroup, static_cast<int>(i));
        PreResultDataProcess(static_cast<int>(i));
        if (bLayerTest) {
            // Only a source whose layers hold the main target still to do, in a worked layer.
            const int nLayer = GetLayerIndex(m_strTarget);
            // GetLayerIndex and the status depend on the current source, which is why
            // PreResultDataProcess comes first. Status 0 means still to do; 1 (done) and 255 (in
            // no layer) both skip the source.
            if (nLayer == -1 || nLayer >= m_nLayerCount || m_ssStatus.GetStatus(m_strTarget) != 0) continue;
            m_nLayer = nLayer;
        }
        const double dTarget = GetSourceTargetValue(m_arrResultData[i]);
        m_lstTargetStack.RemoveAll();
        for (int t = 0; t < targets.GetCount(); ++t) CorrectCavInterior(targets.GetName(t), dTarget);
        ResumeAfterLoopAbort();
    }
}

// ---- the acoustic stage -----------------------------------------------------------------------

void CAutoHP::AcousticProcess() {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::AcousticProcess");
    std::vector<CHSEAResultData*> sources;
    GetAcSourceResultData(sources);
    if (g_bAHPAbort.load() || AC_REPEAT_COUNT < 1 || sources.empty()) return;
    ShowMessageID(IDS_AHP_AC_START);
    AHP_LOOP_TRACE("Acoustic");
    InitAcousticProcess();
    for (int nCycle = 0; nCycle < AC_REPEAT_COUNT && !g_bAHPAbort.load(); ++nCycle) {
        CTimeLogScope cycleTime(FindNamedLog(kAHPTimeLogName), "CAutoHP::AcousticProcess, freq=%d, ac_cycle=%d",
                                m_nFreqIndex, nCycle);
        PreCountProcess(nCycle);
        AHP_LOOP_TRACE("AC Count=%d", nCycle);
        for (int g = 0; g < static_cast<int>(AC_SRC_GROUP.size()); ++g) {
            CTimeLogScope groupTime(FindNamedLog(kAHPTimeLogName),
                                    "CAutoHP::AcousticProcess, freq=%d, ac_cycle=%d, group=%d", m_nFreqIndex, nCycle, g);
            if (!PreGroupProcess(g)) break;
            AHP_LOOP_TRACE("AC Group=%d", g);
            // Records whether any correction ran in this group; without one, the pass over the
            // main target below is left out.
            int bProcessed = 0;
            for (int nLayer = 0; nLayer < m_nLayerCount && !g_bAHPAbort.load(); ++nLayer) {
                CTimeLogScope layerTime(FindNamedLog(kAHPTimeLogName),
                                        "CAutoHP::AcousticProcess, freq=%d, ac_cycle=%d, group=%d, layer=%d",
                                        m_nFreqIndex, nCycle, g, nLayer);
                PreLayerProcess(nLayer);
                AHP_LOOP_TRACE("AC Layer=%d", nLayer);
                // Declared outside the source loop, because a retry goes through the loop header
                // again and a counter inside would start from 0 each time.
                int nRetries = 0;
                for (int i = 0; i < static_cast<int>(m_arrResultData.size()) && !g_bAHPAbort.load(); ++i) {
                    if (!IsLayerCounted(i, nLayer)) continue;
                    CTimeLogScope sourceTime(FindNamedLog(kAHPTimeLogName),
                                             "CAutoHP::AcousticProcess, freq=%d, ac_cycle=%d, group=%d, result=%d, layer=%d",
                                             m_nFreqIndex, nCycle, g, i, nLayer);
                    PreResultDataProcess(i);
                    AHP_LOOP_TRACE("AC Src=%s", m_mer.GetSourceName().GetString());
                    bool bRetry = false;
                    while (!g_bAHPAbort.load() && !IsLayerFinished(nLayer)) {
                        CString strSSt;
                        if (SearchTargetSubsystem(i, nLayer, strSSt) != 1) break;
                        if (strSSt.IsEmpty()) continue;
                        tagAcBoxContext context;
                        context.SrcTargetValue = GetSourceTargetValue(m_arrResultData[i]);
                        context.SSt = strSSt;
                        context.SS0 = CGfxUtil::WithoutWaveSuffix(m_mer.GetSourceName());
                        context.nLoopLimit = 1;
                        m_lstTargetStack.RemoveAll();
                        const int rc = AC_Correction(&context);
                        bProcessed = 1;
                        if (rc == -1 && !g_bAHPAbort.load()) {
                            // The first kAcRetryLimit failures in a row restart the source; the
                            // next one falls through, and the subsystem is marked as done so that
                            // the layer can end. Any accepted correction sets the count back to 0.
                            if (++nRetries <= kAcRetryLimit) {
                                bRetry = true;
                                break;
                            }
                            AHP_TRACE("AC_Correction of %s kept failing: the target is taken as done.",
                                      strSSt.GetString());
                        }
                        // A failure caused by an abort leaves the status at 0, as the subsystem
                        // was not finished.
                        if (rc == -1 && g_bAHPAbort.load()) break;
                        nRetries = 0;
                        m_ssStatus.SetStatus(strSSt, 1);
                        ResumeAfterLoopAbort();
                    }
                    // Cancels the loop's ++i, so the same source is set up and searched afresh.
                    // The counter is kept in that case and cleared only when the source is left
                    // normally.
                    if (bRetry) --i;
                    else nRetries = 0;
                }
                PostLayerProcess(nLayer);
            }
            if (bProcessed && !g_bAHPAbort.load()) {
                for (int i = 0; i < static_cast<int>(m_arrResultData.size()) && !g_bAHPAbort.load(); ++i) {
                    CTimeLogScope sourceTime(FindNamedLog(kAHPTimeLogName),
                                             "CAutoHP::AcousticProcess, freq=%d, ac_cycle=%d, group=%d, result=%d, (SSt=CI)",
                                             m_nFreqIndex, nCycle, g, i);
                    PreResultDataProcess(i);
                    // The main target is left out by the layer test, so it gets its own correction
                    // here, once the layers are done, for each source whose layers contain it.
                    const int nLayer = GetLayerIndex(m_strTarget);
                    if (nLayer == -1 || nLayer >= m_nLayerCount || m_ssStatus.GetStatus(m_strTarget) != 0) continue;
                    m_nLayer = nLayer;
                    tagAcBoxContext context;
                    context.SSt = m_strTarget;
                    context.SS0 = CGfxUtil::WithoutWaveSuffix(m_mer.GetSourceName());
                    context.SrcTargetValue = GetSourceTargetValue(m_arrResultData[i]);
                    context.nLoopLimit = 1;
                    m_lstTargetStack.RemoveAll();
                    // A failure here is not retried and ends this pass for the remaining sources
                    // of the group too.
                    if (AC_Correction(&context) == -1) break;
                    m_ssStatus.SetStatus(m_strTarget, 1);
                    ResumeAfterLoopAbort();
                }
            }
        }
    }
    // The checks below need the results of all sources, not just those of the last group.
    m_arrResultData.clear();
    GetAllSourceResultData(m_arrResultData);
    RecalcResultData(m_arrResultData, m_nFreqIndex);
    // CheckTrClf gets its own list, which stays the same even if m_arrResultData is refilled
    // meanwhile. The two dumps around the call show what it changed.
    const std::vector<CHSEAResultData*> copy = m_arrResultData;
    DumpRadClfMassLawClf("No.79_Ac_before", m_nFreqIndex);
    CheckTrClf(copy, m_nFreqIndex);
    DumpRadClfMassLawClf("No.79_Ac_after", m_nFreqIndex);
    // Each check may change CLFs, so the results are recalculated after it and the next reader
    // starts from current values. Slave mode leaves both checks out.
    if (!SLAVE_MODE) {
        PostInverseCheck2(m_arrResultData);
        ResumeAfterLoopAbort();
        RecalcResultData(m_arrResultData, m_nFreqIndex);
        PostLoopCheck2(m_arrResultData);
        ResumeAfterLoopAbort();
        RecalcResultData(m_arrResultData, m_nFreqIndex);
    }
    ShowMessageID(IDS_AHP_AC_END);
}

int CAutoHP::AC_LoopCheck_Process() {
    AHP_STEP_FRAME("AC_LoopCheck_Process", -1);
    AHP_STEP_TRACE("AC_LoopCheck_Process");
    AHP_LOOP_TRACE("Ac Loop Check");
    InitAcousticProcess();
    // Runs under the number of the last regular cycle: with three cycles that is 2. The loop below
    // needs no group count, because PreGroupProcess returns 0 past the last group.
    PreCountProcess(AC_REPEAT_COUNT - 1);
    for (int g = 0; !g_bAHPAbort.load() && PreGroupProcess(g) == 1; ++g) {
        for (int i = 0; i < static_cast<int>(m_arrResultData.size()) && !g_bAHPAbort.load(); ++i) {
            PreResultDataProcess(i);
            const int nLayer = GetLayerIndex(m_strTarget);
            PreLayerProcess(nLayer);
            tagAcBoxContext context;
            context.SS0 = CGfxUtil::WithoutWaveSuffix(m_mer.GetSourceName());
            context.SSt = m_strTarget;
            context.SrcTargetValue = GetSourceTargetValue(m_arrResultData[i]);
            context.nLoopLimit = 5;
            AHP_TRACE("(?)\tSSt=%s", context.SSt.GetString());
            AHP_TRACE("(?)\tSSt Layer Index=%d", nLayer);
            AHP_TRACE("(?)\tSSsrc=%s", context.SS0.GetString());
            AHP_TRACE("(?)\tTarget Value=%e", context.SrcTargetValue);
            // Has to come after the fields above are set. FUNC_LP1 works on the same context and
            // runs only if FUNC_LP0 answers 1.
            AC_Init(&context);
            if (FUNC_LP0(context) == 1) FUNC_LP1(context);
            ResumeAfterLoopAbort();
        }
    }
    return 1;
}

bool CAutoHP::IsLayerCounted(int nSource, int nLayer) const {
    // The negative tests come first, because a negative index cast to unsigned would become a huge
    // number. A source with a count of 3 has the layers 0, 1 and 2.
    return nSource >= 0 && nLayer >= 0 && static_cast<std::size_t>(nSource) < m_arrLayerCount.size() &&
           static_cast<UINT>(nLayer) < m_arrLayerCount[static_cast<std::size_t>(nSource)];
}

// ---- the hooks ------------------------------------------------------------------------------------

void CAutoHP::InitStructureProcess() {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::InitStructureProcess");
    m_nProcessKind = 0;
}

void CAutoHP::InitAcousticProcess() {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::InitAcousticProcess");
    m_nProcessKind = 1;
}

void CAutoHP::PreCountProcess(int nCycle) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PreCountProcess");
    m_nCycle = nCycle;
    // Each acoustic cycle starts with blank records; PreLayerProcess and PostLayerProcess fill in
    // that of the current band at layer 0.
    if (m_nProcessKind == 1)
        for (CAHPSNRecorder::SNRec& rec : m_arrSNRec) rec = CAHPSNRecorder::SNRec();
}

int CAutoHP::PreGroupProcess(int nGroup) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PreGroupProcess");
    // Emptied before the group is looked up, so that after an answer of 0 no source of the
    // previous group is left in the list.
    m_arrResultData.clear();
    const auto& groups = m_nProcessKind == 0 ? ST_SRC_GROUP : AC_SRC_GROUP;
    const bool bExists = nGroup >= 0 && static_cast<std::size_t>(nGroup) < groups.size() && groups[nGroup];
    if (bExists) {
        const CHSEASubsystemTable& group = *groups[static_cast<std::size_t>(nGroup)];
        for (int k = 0; k < group.GetCount(); ++k) {
            // From here on a source is known by its place in m_arrResultData, which can differ
            // from its place in the group: if B of A, B, C has no result data, C has index 1.
            if (CHSEAResultData* pResult = FindResultData(group.GetName(k))) {
                m_arrResultData.push_back(pResult);
            } else {
                // A source without result data cannot be worked; the others of the group can.
                AHP_TRACE("Group %d: %s has no result data and is left out.", nGroup, group.GetName(k).GetString());
            }
        }
        CreateLayerSubsystems();
        SearchProcessLayerCount();
        // One status row per source, so this has to follow the filling of m_arrResultData. The
        // layers have to exist as well, since the marking below goes through m_arrLayers.
        m_ssStatus.Create(static_cast<int>(m_arrResultData.size()), &m_tblWorkSS);
        // Status values: 0 is still to do, 1 is done, 255 is in no layer of that source. Model
        // type 2 does not work by layers, so everything starts as to do; otherwise only the
        // members of a source's own layers are set to 0 below.
        m_ssStatus.Fill(GetModelType() == 2 ? 0 : 255);
        if (GetModelType() != 2)
            for (std::size_t i = 0; i < m_arrLayers.size(); ++i)
                for (const auto& pLayer : m_arrLayers[i])
                    for (int k = 0; k < pLayer->GetCount(); ++k)
                        m_ssStatus.SetStatusAt(static_cast<int>(i), pLayer->GetName(k), 0);
        if (m_nProcessKind == 1) m_arrSrcFlag.assign(m_arrResultData.size(), 0);
        RecalcResultData(m_arrResultData, m_nFreqIndex);
    }
    m_excludedClf.RemoveAll();
    return bExists ? 1 : 0;
}

void CAutoHP::PreLayerProcess(int nLayer) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PreLayerProcess");
    // After an abort m_nLayer keeps its old value; callers have to test the flag themselves before
    // they rely on it.
    if (g_bAHPAbort.load()) return;
    m_nLayer = nLayer;
    AHP_TRACE("Layer=%d start", nLayer);
    if (m_nProcessKind != 1) return;
    // Notes the band's newest update number before layer 0 is worked; PostLayerProcess notes it
    // again afterwards, so the two enclose the updates of layer 0. MakeClfUpDownList runs when
    // layer 1 starts, when both numbers are known.
    if (nLayer == 0 && m_nFreqIndex >= 0 && static_cast<std::size_t>(m_nFreqIndex) < m_arrSNRec.size())
        m_arrSNRec[static_cast<std::size_t>(m_nFreqIndex)].nFirstSN = StageLastUpdateSN(m_pModel, m_nFreqIndex);
    else if (nLayer == 1)
        MakeClfUpDownList(m_nFreqIndex);
}

void CAutoHP::PostLayerProcess(int nLayer) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PostLayerProcess");
    if (g_bAHPAbort.load()) return;
    AHP_TRACE("-> PostLayerProcess");
    AHP_TRACE("Layer=%d end", nLayer);
    if (nLayer == 0 && m_nProcessKind == 1) {
        if (m_nFreqIndex >= 0 && static_cast<std::size_t>(m_nFreqIndex) < m_arrSNRec.size())
            m_arrSNRec[static_cast<std::size_t>(m_nFreqIndex)].nLastSN = StageLastUpdateSN(m_pModel, m_nFreqIndex);
    } else if (nLayer == 0 && m_nProcessKind == 0) {
        // After the first structure layer each source gets two checks. PreResultDataProcess has to
        // come first, since both m_mer and CheckIDlf work on the current source; a source without
        // layers skips both.
        for (int i = 0; i < static_cast<int>(m_arrResultData.size()) && !g_bAHPAbort.load(); ++i) {
            PreResultDataProcess(i);
            if (static_cast<std::size_t>(i) >= m_arrLayers.size() || m_arrLayers[i].empty()) continue;
            const CSSTbl1D& layer = *m_arrLayers[static_cast<std::size_t>(i)][0];
            for (int k = 0; k < layer.GetCount() && !g_bAHPAbort.load(); ++k) {
                const double e = m_mer.GetMERError(layer.GetName(k));
                AHP_TRACE("(20) SS=%s Error=%e", layer.GetName(k).GetString(), e);
                // The comparison is signed, so only errors on the positive side are handed on: 2.5
                // goes to DownCorrection with the target 2.0, while 1.9 and -3 are left.
                if (!StageIsMissing(e) && e >= 2.0) DownCorrection(layer.GetName(k), 2.0);
            }
            CheckIDlf();
        }
    }
    // String 8202 takes its layer number as text.
    CString strLayer;
    // Layers count from 0 in the code and from 1 in the message, so layer 0 is shown as "1".
    strLayer.Format("%d", nLayer + 1);
    ShowMessageID(IDS_AHP_UPDATING_RESULTS, strLayer.GetString());
    for (CHSEAResultData* p : m_arrResultData) {
        if (!p) continue;
        // The flag has to be set first: it names the band, which the call of Update does not.
        p->SetUpdateDataFlag(m_nFreqIndex, 1);
        p->Update(nullptr, 0, nullptr);
    }
    AHP_TRACE("<- PostLayerProcess");
}

void CAutoHP::PreResultDataProcess(int nIndex) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PreResultDataProcess");
    if (g_bAHPAbort.load()) return;
    // Despite its name, m_nGroup holds the index of the source in m_arrResultData, not the number
    // of the source group. IsLayerFinished and CheckIDlf use it to pick the source's row in
    // m_arrLayers.
    m_nGroup = nIndex;
    // An index outside the list binds null to both readers instead of keeping the previous source.
    CHSEAResultData* pResult =
        nIndex >= 0 && static_cast<std::size_t>(nIndex) < m_arrResultData.size() ? m_arrResultData[nIndex] : nullptr;
    m_mer.SetResultData(pResult);
    m_resultData.SetResultData(pResult);
    m_ssStatus.m_nCurrentRow = nIndex;
}

BOOL CAutoHP::IsLayerFinished(int nLayer) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::IsLayerFinished");
    // An abort answers "finished", so that loops waiting for this layer end.
    if (g_bAHPAbort.load()) return TRUE;
    AHP_TRACE("-> IsLayerFinished");
    AHP_TRACE("\tSS0=%s", m_mer.GetSourceName().GetString());
    // Gives null when the source or its layer does not exist, because sources can have different
    // numbers of layers.
    auto layerOf = [&](int i) -> const CSSTbl1D* {
        if (i < 0 || static_cast<std::size_t>(i) >= m_arrLayers.size() || nLayer < 0 ||
            static_cast<std::size_t>(nLayer) >= m_arrLayers[static_cast<std::size_t>(i)].size())
            return nullptr;
        return m_arrLayers[static_cast<std::size_t>(i)][static_cast<std::size_t>(nLayer)].get();
    };
    if (const CSSTbl1D* pLayer = layerOf(m_nGroup)) {
        // In slave mode a subsystem without a modified CLF of the kind asked for here is marked as
        // done at once, so it cannot keep the layer open.
        if (SLAVE_MODE)
            for (int k = 0; k < pLayer->GetCount(); ++k)
                if (!IsModClfOfType(CGfxUtil::WithoutWaveSuffix(m_mer.GetSourceName()), pLayer->GetName(k), 17))
                    m_ssStatus.SetStatus(pLayer->GetName(k), 1);
        for (int k = 0; k < pLayer->GetCount(); ++k)
            AHP_TRACE("\tSS=%s\tTFlag=%d\tErr=%e", pLayer->GetName(k).GetString(),
                      static_cast<int>(m_ssStatus.GetStatus(pLayer->GetName(k))), m_mer.GetMERError(pLayer->GetName(k)));
    }
    // The acoustic stage tests its current source; the structure stage every source with the layer.
    auto unfinished = [&]() {
        const CSSTbl1D* pLayer = layerOf(m_nGroup);
        if (!pLayer) return false;
        const CString strSource = m_mer.GetSourceName();
        const double dSource = IsTargetCoupled(strSource) ? 1.0 : GetSourceTargetValue(m_mer.GetResultData());
        for (int k = 0; k < pLayer->GetCount(); ++k) {
            const CString& s = pLayer->GetName(k);
            // The main target does not keep a layer open, as it is corrected in a pass of its own
            // after the layers.
            if (IsTargetSubsystem(s)) continue;
            const int st = m_ssStatus.GetStatus(s);
            const double e = m_mer.GetMERError(s);
            // A missing value must not reach the comparison, where it could pass for a real error.
            if (StageIsMissing(e)) continue;
            AHP_TRACE("(?)\tTargetValue=%e", dSource);
            // The size of the error counts on both sides: with a limit of 1.0, an error of -1.4
            // and status 0 keeps the layer open, but the same error with status 1 does not.
            if (std::fabs(e) >= dSource && st == 0) return true;
        }
        return false;
    };
    bool bOpen = false;
    if (m_nProcessKind == 1) {
        bOpen = unfinished();
    } else {
        for (int i = 0; i < static_cast<int>(m_arrResultData.size()) && !bOpen; ++i) {
            if (!layerOf(i)) continue;
            // The readers have to be moved to source i before its test, and they stay there
            // afterwards: the search stops at the first open source, and the caller's own choice
            // of source is lost.
            PreResultDataProcess(i);
            bOpen = unfinished();
        }
    }
    AHP_TRACE("<- IsLayerFinished");
    return bOpen ? FALSE : TRUE;
}

// Returns the index of the table entry with the smallest or largest direct CLF, and its value in
// dValue. An empty table gives -1 and NoValue. Of equal values the first stays: for 3e-3, 1e-3,
// 1e-3 the smallest is index 1.
int CAutoHP::SelectDClfExtreme(int bLargest, LPCTSTR lpszSS, const CHSEASubsystemTable& table, int /*nBand*/,
                               double& dValue) {
    int nChosen = -1;
    dValue = CGfxCalc::NoValue;
    for (int k = 0; k < table.GetCount(); ++k) {
        const double d = m_resultData.GetDClf(lpszSS, table.GetName(k));
        // The first entry is taken without comparison, because dValue still holds NoValue then.
        if (nChosen < 0 || (bLargest ? d > dValue : d < dValue)) {
            nChosen = k;
            dValue = d;
        }
    }
    return nChosen;
}

// Tries to move part of the global CLF from the current source into the direct CLF of one layer-0
// receiver, the one with the smallest direct CLF. The sum of the two is meant to stay the same.
// Each early return comes before the first update or after it has been undone, so it leaves the
// pair as it was.
void CAutoHP::CheckIDlf() {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::CheckIDlf");
    if (g_bAHPAbort.load()) return;
    AHP_TRACE("-> CheckIDlf");
    // The destructor writes the closing line, so each return below leaves a complete pair of start
    // and end lines in the log.
    struct EndLine {
        CAutoHP* self;
        ~EndLine() { CDbgFile::TraceTimeCode(&self->m_logOutput, __LINE__, "<- CheckIDlf"); }
    } endLine{this};
    // The working name of the source, as its layers name the subsystems.
    const CString strSS1 = CGfxUtil::WithoutWaveSuffix(m_mer.GetSourceName());
    AHP_TRACE("SS1(src SS)=%s", strSS1.GetString());
    if (m_nGroup < 0 || static_cast<std::size_t>(m_nGroup) >= m_arrLayers.size() || m_arrLayers[m_nGroup].empty()) {
        AHP_TRACE("(35) go to NO");
        return;
    }
    CHSEASubsystemTable layer0;
    layer0.Copy(*m_arrLayers[static_cast<std::size_t>(m_nGroup)][0]);
    CHSEASubsystemTable coupled;
    m_resultData.SelectByDcGClf(strSS1, layer0, coupled, 1);
    if (coupled.GetCount() == 0) {
        AHP_TRACE("(35) go to NO");
        return;
    }
    AHP_TRACE("(35) go to YES");
    for (int k = 0; k < coupled.GetCount(); ++k)
        AHP_TRACE("(36) SSi=%s, DCGCLF_SS1_SSx=%e, DCLF_SS1_SSx=%e", coupled.GetName(k).GetString(),
                  m_resultData.GetDcGClf(strSS1, coupled.GetName(k)), m_resultData.GetDClf(strSS1, coupled.GetName(k)));
    double dMin = 0.0;
    const int nMin = SelectDClfExtreme(0, strSS1, coupled, m_nFreqIndex, dMin);
    if (nMin < 0) return;
    const CString strSS2 = coupled.GetName(nMin);
    AHP_TRACE("(36) Min DClf SS2=%s", strSS2.GetString());
    const double dIdlf = m_resultData.GetIntrinsicDlf(strSS1);
    AHP_TRACE("(36) IDLF_SS1=%e", dIdlf);
    if (StageIsMissing(dIdlf)) return;
    // An intrinsic DLF below even the smallest direct CLF needs no change; an equal one goes on.
    if (dIdlf < dMin) {
        AHP_TRACE("(36) go to YES");
        return;
    }
    AHP_TRACE("(36) go to NO");
    const double D = m_resultData.GetDClf(strSS1, strSS2);
    const double G = m_updater.GetGClf(strSS1, strSS2);
    AHP_TRACE("(37a)\tDCLF_SS1_SS2=%e", D);
    AHP_TRACE("(37a)\tGCLF_SS1_SS2=%e", G);
    // The new split takes D away from G, so G has to be larger, or nothing positive would remain
    // for the global CLF.
    if (G <= D) {
        AHP_TRACE("(37a)\tgoto NO");
        return;
    }
    AHP_TRACE("(37a)\tgoto YES");
    // With D = 2e-4 and G = 5e-4 the new values are 4e-4 and 3e-4; the sum is 7e-4 before and
    // after.
    const double dNew = 2.0 * D;
    const double gNew = G - D;
    AHP_TRACE("(38)\tDCLF_new_SS1_SS2=%e", dNew);
    AHP_TRACE("(38)\tGCLF_new_SS1_SS2=%e", gNew);
    const double dCalc = dNew + (gNew > kStageClfPresent ? gNew : 0.0);
    AHP_TRACE("(38a) CLF_calc_SS1_SS2=%e", dCalc);
    const double dExp = GetSafeMaxClf(strSS1, strSS2, m_nFreqIndex);
    AHP_TRACE("(38a) CLF_exp_SS1_SS2=%e", dExp);
    // The split is dropped if its sum exceeds the largest allowed CLF; a sum equal to it is
    // accepted.
    if (dCalc > dExp) {
        AHP_TRACE("(38a) go to YES");
        return;
    }
    AHP_TRACE("(38a) go to NO");
    CUpdateLog* pDirect = m_updater.MakeDClfUpdate(strSS1, strSS2, dNew, 1);
    AHP_TRACE("(11) Update DCLF_SS1_SS2=%e", dNew);
    // Tested after each of the two updates, so that a raised direct CLF that already gives
    // negative energy is taken back before the global one is touched.
    if (m_updater.HasNegativeEnergy()) {
        AHP_TRACE("NegativeME");
        m_updater.UndoLastUpdate(1);
        AHP_TRACE("Undo Update");
        return;
    }
    m_updater.MakeGClfUpdate(strSS1, strSS2, gNew, 1);
    AHP_TRACE("(11) Update GCLF_SS1_SS2=%e", gNew);
    if (m_updater.HasNegativeEnergy()) {
        // Both records are one change of the split: the raised direct CLF goes back too, so
        // that the pair's sum is not left above what it was.
        AHP_TRACE("NegativeME");
        // Undone in reverse order: the last update is the global CLF, and the direct one is then
        // reached through the pointer kept from its creation.
        m_updater.UndoLastUpdate(0);
        if (pDirect) m_updater.UndoUpdate(pDirect, 1, m_nFreqIndex);
        AHP_TRACE("Undo Update");
    }
}
