// The post-process P3 of a band: the source loop, the target loop and the CLF primitives that
// P3m, P3m2, the transmission-CLF pass and the dip removal share.
#include "ahp/PostAHP.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "core/GfxUtil.h"
#include "core/MElement.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

// The lowest finite float, held as a double. Tests are written as "greater than this", so the
// marker itself reads as no value; being negative, it also fails the "greater than 0" tests on
// CLFs.
constexpr double kPostAHPNoValue = -3.4028234663852886e38;
// modeCreate together with modeNoTruncate keeps the content of an existing log, and the
// constructor then seeks to its end, so a later object with the same stamp appends.
constexpr UINT kPostAHPLogFlags =
    CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite | CFile::shareDenyNone | CFile::typeText;

// NaN fails the comparison and also becomes 0, as do the negative no-value marks of the getters.
double PostAHPPositive(double d) { return d > 0 ? d : 0.0; }

}  // namespace

// Usable in members only, since it names m_logP3 and calls P3LogHasRoom. The do/while makes it one
// statement, so it can stand unbraced before an else. Its arguments are not evaluated once the log
// is full, so they must have no side effects.
#define P3_LOG(...)                                                                 \
    do {                                                                            \
        if (P3LogHasRoom()) CDbgFile::TraceTimeCode(&m_logP3, __LINE__, __VA_ARGS__); \
    } while (0)

CPostAHP::CPostAHP(CAutoHP* pAHP) : m_pAHP(pAHP) {
    m_pProject = GetSystemContext().GetProject();
    m_pModel = pAHP ? pAHP->m_pModel : nullptr;
    m_pUpdates = new CUpdateLog(m_pModel);
    // The updater and the log path take the stamp of the run, so that their output belongs
    // together; without a run the log gets a stamp of its own.
    if (pAHP) m_updater.SetProcessTime(pAHP->GetStamp());
    m_logP3.Close();
    const CString strPath = GetAHPLogPath("Output_P3", pAHP ? pAHP->GetStamp() : FormatAHPProcessTime());
    if (!strPath.IsEmpty() && m_logP3.Open(strPath, kPostAHPLogFlags)) m_logP3.SeekToEnd();
}

CPostAHP::~CPostAHP() {
    // The log is reference counted: it is given up with InternalRelease, not with delete.
    m_pUpdates->InternalRelease();
    m_logP3.Close();
}

// ---- helpers ------------------------------------------------------------------------------------

CString CPostAHP::Canonical(LPCTSTR lpszName) const {
    // The name is looked up as given, then without its wave suffix. An unknown name comes back
    // unchanged and a null one as an empty string, so callers can compare results without a null
    // test.
    LPCTSTR p = m_pAHP && lpszName ? m_pAHP->m_ssMgr.Lookup(lpszName) : nullptr;
    if (!p && m_pAHP && lpszName) p = m_pAHP->m_ssMgr.Lookup(CGfxUtil::WithoutWaveSuffix(lpszName));
    return CString(p ? p : (lpszName ? lpszName : ""));
}

// The table is emptied before the checks, so a missing model or name leaves no entries of an
// earlier call. Sorting matters where the order of the entries decides the order of the
// corrections.
void CPostAHP::GetLinked(LPCTSTR lpszName, BYTE nMode, CHSEASubsystemTable& table, bool bSort) {
    table.RemoveAll();
    if (!m_pModel || !lpszName) return;
    CHSEASubsystemTable linked;
    m_pModel->GetConnectedSubsystems(lpszName, &linked, m_nFreqIndex, nMode);
    for (int i = 0; i < linked.GetCount(); ++i) table.Add(Canonical(linked.GetName(i)));
    if (bSort) table.Sort();
}

double CPostAHP::BandCentre() const {
    COctaveManager* pBands = m_pModel ? m_pModel->GetOctaveManager() : nullptr;
    return pBands ? pBands->GetFrequency(m_nFreqIndex) : 0.0;
}

CHSEAResultData* CPostAHP::CurrentResult() const { return m_resultData.GetResultData(); }

void CPostAHP::RefreshResults(const std::vector<CHSEAResultData*>& results) {
    // The updater recalculates whatever list is bound to it. The list is swapped for this one call
    // and put back, so that later updates still recalculate the results bound by ProcessSources.
    const std::vector<CHSEAResultData*> bound = m_updater.GetResultList();
    m_updater.SetResultList(results);
    m_updater.RecalcResults(0, nullptr, nullptr);
    m_updater.SetResultList(bound);
}

void CPostAHP::AddRecord(CUpdateLog& list, int nType, LPCTSTR lpszFrom, LPCTSTR lpszTo, double dNew,
                         LPCTSTR lpszThird, int nBand) {
    // A value that is no finite number never reaches the model.
    if (!std::isfinite(dNew)) {
        P3_LOG("(P3)\tNot a finite value [%s -> %s]", lpszFrom, lpszTo);
        return;
    }
    // A negative band stands for the current one, and a missing third name is stored as an empty
    // string.
    list.AddUpdate(lpszFrom, lpszTo, nType, nBand < 0 ? m_nFreqIndex : nBand, dNew, lpszThird ? lpszThird : "");
}

void CPostAHP::ClearGroup() { m_group.clear(); }

bool CPostAHP::UndoGroup() {
    // The group's records in the order they were applied; the undo takes them back last first.
    auto* pAll = new CUpdateLog(m_pModel);
    for (CUpdateLog* pLog : m_group)
        for (int i = 0; i < pLog->GetUpdateCount(); ++i) pAll->AddUpdate(std::make_unique<UPDATE>(*pLog->GetUpdate(i)));
    // An empty group counts as a successful undo. The records are copied into one log, so the
    // updater takes back several applied logs in a single call.
    const int nResult = pAll->GetUpdateCount() > 0 ? m_updater.UndoUpdate(pAll, 1, -1) : 1;
    pAll->InternalRelease();
    m_group.clear();
    return nResult != 0;
}

bool CPostAHP::P3LogHasRoom() {
    // The counter belongs to the run, so its CPostAHP objects share one limit. With a limit of N,
    // calls 1 to N-1 may write and call N writes the closing notice. That notice calls
    // TraceTimeCode directly, because P3_LOG would come back here and count again. Without a run
    // or an open log nothing is counted.
    if (!m_pAHP || !m_logP3.IsOpen()) return true;
    const long long nLine = ++m_pAHP->m_nP3LogLines;
    if (nLine < kP3LogLineLimit) return true;
    if (nLine == kP3LogLineLimit)
        CDbgFile::TraceTimeCode(&m_logP3, __LINE__, "(P3)\tThe log holds %lld lines; the run goes on without logging.",
                                kP3LogLineLimit);
    return false;
}

// ---- the run ------------------------------------------------------------------------------------

int CPostAHP::Prepare() {
    // The run's band and model are read again here, not taken from the constructor, and handed to
    // each helper, since the helpers keep their own copies. A helper left out would go on working
    // with its former band or model.
    m_nFreqIndex = m_pAHP->m_nFreqIndex;
    m_pModel = m_pAHP->m_pModel;
    m_mer.SetFreqIndex(m_nFreqIndex);
    m_resultData.SetFreqIndex(m_nFreqIndex);
    m_resultData.SetSSMgr(&m_pAHP->m_ssMgr);
    m_updater.SetFreqIndex(m_nFreqIndex);
    m_updater.SetSSMgr(&m_pAHP->m_ssMgr);
    m_updater.SetModelData(m_pModel);
    m_pUpdates->SetOwnerModel(m_pModel);
    m_bSlave = m_pAHP->SLAVE_MODE;
    m_safeUpdate.SetShowMessages(0);
    // GetMaxClf is later called with two names and nothing else, so band and model must be set on
    // m_safeUpdate beforehand.
    m_safeUpdate.SetFreqIndex(m_nFreqIndex);
    m_safeUpdate.SetModelData(m_pModel);
    m_safeUpdate.SetResultData(nullptr);
    m_pAHP->GetStGroupSubsystems(m_tblStSrc);
    m_pAHP->GetAcGroupSubsystems(m_tblAcSrc);
    m_allResults.clear();
    m_pAHP->GetAllSourceResultData(m_allResults);

    // One source without results stops the whole run: the text is kept in m_strFailure and the 0
    // makes Run return before its first cycle.
    const CString strMissing = m_pAHP->GetMissingSourceResults();
    if (strMissing.IsEmpty()) return 1;
    CString strText;
    strText.Format(IDS_P3_MISSING_RESULTS, strMissing.GetString());
    m_strFailure = strText;
    P3_LOG("(P3)\t%s", strText.GetString());
    // Shown once per run, on the user-interface thread.
    if (!m_pAHP->m_bMissingResultsShown) {
        // The flag lives in the run, not in this object, so another CPostAHP of the same run stays
        // quiet too.
        m_pAHP->m_bMissingResultsShown = true;
        GetSystemContext().ShowMessage(IDS_P3_MISSING_RESULTS, strText);
    }
    return 0;
}

int CPostAHP::Run() {
    if (!Prepare()) return 0;
    // The cycles form the outer loop: each main target is treated once before any is treated
    // again. A return of 0 means an abort or a failed stage; changes already applied to the model
    // stay there.
    for (m_nTargetCycle = 1; m_nTargetCycle <= m_pAHP->TARGET_REPEAT_COUNT; ++m_nTargetCycle) {
        if (g_bAHPAbort.load()) return 0;
        for (int i = 0; i < m_pAHP->TARGET_SUBSYSTEM.GetCount(); ++i) {
            // Must be set before P3, because CollectTargets reads the main target from the run.
            m_pAHP->m_strTarget = m_pAHP->TARGET_SUBSYSTEM.GetName(i);
            P3_LOG("(AHP2_START)\tMain Target=%s, Cycle=%d", m_pAHP->m_strTarget.GetString(), m_nTargetCycle);
            if (!P3() || !P3m() || !P3m2()) return 0;
            P3_TrClfs();
        }
    }
    return 1;
}

int CPostAHP::P3() {
    // Stage 0 makes CorrectTarget choose the plain RaiseTarget and LowerTarget. The structural
    // sources (kind 5) complete their passes before the acoustic ones (kind 8) start, so the
    // latter work on the model the former left.
    m_nStage = 0;
    P3_LOG("(P3_START)\tFreq=%g", BandCentre());
    // Every pass tests the abort flag, also one over no source at all.
    for (int nPass = 0; nPass < m_pAHP->ST_REPEAT_COUNT; ++nPass)
        if (g_bAHPAbort.load() || !ProcessSources(m_tblStSrc, 5, nPass)) return 0;
    for (int nPass = 0; nPass < m_pAHP->AC_REPEAT_COUNT; ++nPass)
        if (g_bAHPAbort.load() || !ProcessSources(m_tblAcSrc, 8, nPass)) return 0;
    P3_LOG("(P3_END)");
    return 1;
}

int CPostAHP::ProcessSources(const CHSEASubsystemTable& table, int nKind, int nPass) {
    // Every source's results follow each update, so that the negative-energy test sees them
    // all and no source starts from energies older than the model.
    m_updater.SetResultList(m_allResults);
    for (int i = 0; i < table.GetCount(); ++i) {
        if (g_bAHPAbort.load()) return 0;
        m_strSrc = table.GetName(i);
        m_nSrcKind = nKind;
        CHSEAResultData* pResult = m_pAHP->FindResultData(m_strSrc);
        // A source without results is passed over, not treated as an error.
        if (!pResult) continue;
        m_resultData.SetResultData(pResult);
        m_mer.SetResultData(pResult);
        // This source's energies are brought up to the present model before its errors are read;
        // CorrectTargets takes its first decision from them.
        RefreshResults({pResult});
        // Needs m_strSrc, since in slave mode the choice of targets depends on the source. The
        // list is rebuilt for each source, so a target that used up its corrections under one
        // source is open again under the next.
        BuildTargets();
        m_pAHP->ShowMessage("AHP2\n[Target Cycle] %d\n[Main Target] %s\n\nP3 Processing... %gHz\n\n[Cycle] %d\n[Source] %s",
                            m_nTargetCycle, m_pAHP->m_strTarget.GetString(), BandCentre(), nPass + 1,
                            m_strSrc.GetString());
        P3_LOG("***** (P3_COM1)\tSSI(%d)=%s *****", nPass + 1, m_strSrc.GetString());
        if (!CorrectTargets("P3")) return 0;
    }
    return 1;
}

// ---- targets ------------------------------------------------------------------------------------

void CPostAHP::BuildTargets() {
    m_arrTargets.clear();
    if (m_bSlave != 1)
        CollectTargets();
    else
        CollectSlaveTargets();
    // Error and count start at zero for each source. The count is what ends the loop in
    // CorrectTargets, so a stale one would cut the corrections short.
    for (TAG_P3TARGET& t : m_arrTargets) t.dErr = 0.0, t.nCount = 0;
}

void CPostAHP::CollectTargets() {
    CHSEASubsystemTable linked;
    // Outside slave mode the targets are the structural subsystems connected to the main target,
    // sorted by name table order so that the corrections run in a fixed sequence.
    GetLinked(m_pAHP->m_strTarget, 1, linked, true);
    for (int i = 0; i < linked.GetCount(); ++i)
        if (m_pAHP->IsStructure(linked.GetName(i))) m_arrTargets.push_back({linked.GetName(i)});
}

void CPostAHP::CollectSlaveTargets() {
    CHSEASubsystemTable* pProject = GetSystemContext().GetProjectSubsystems();
    // In slave mode the main target is not read: the neighbours of each centre subsystem in the
    // project are candidates, filtered by what the current source may modify.
    for (int c = 0; pProject && c < pProject->GetCount(); ++c) {
        if (!CGfxUtil::IsCentreName(pProject->GetName(c))) continue;
        CHSEASubsystemTable linked;
        GetLinked(Canonical(pProject->GetName(c)), 1, linked, true);
        for (int i = 0; i < linked.GetCount(); ++i) {
            const CString& s = linked.GetName(i);
            if (!m_pAHP->IsStructure(s) || !IsSlaveTarget(m_strSrc, s)) continue;
            // A target reached from two centres is corrected once.
            const bool bListed = std::any_of(m_arrTargets.begin(), m_arrTargets.end(),
                                             [&](const TAG_P3TARGET& t) { return t.strName == s; });
            if (!bListed) m_arrTargets.push_back({s});
        }
    }
}

int CPostAHP::IsSlaveTarget(LPCTSTR lpszSource, LPCTSTR lpszCandidate) const {
    if (m_bSlave != 1) return 1;
    // A subsystem that is itself a main target is accepted for any source; others need the model's
    // permission for this pair of source and candidate.
    if (m_pAHP->IsTargetSubsystem(lpszCandidate)) return 1;
    return m_pModel && m_pModel->IsModifySubsystem(lpszSource, lpszCandidate) ? 1 : 0;
}

int CPostAHP::UpdateTargetErrors() {
    int nOpen = 0;
    for (TAG_P3TARGET& t : m_arrTargets) {
        // A target that has used up its corrections is no longer measured and keeps its last
        // error, which MakeNegativeEnergyCorrection may still read.
        if (t.nCount >= kMaxCorrections) continue;
        t.dErr = m_mer.GetMERError(t.strName);
        if (!IsOpenTarget(t)) continue;
        ++nOpen;
        P3_LOG("(P3_ST1)\t%s(%d) =%+5.1f", t.strName.GetString(), t.nCount + 1, t.dErr);
    }
    return nOpen;
}

bool CPostAHP::IsOpenTarget(const TAG_P3TARGET& t) const {
    // The tolerance is exclusive: with TARGET_ERROR at 3, errors of -3 and +3 are closed and -3.1
    // is open. A missing value and NaN are closed as well. A target inside the tolerance can open
    // again when a correction for a neighbour shifts its energy.
    return t.nCount < kMaxCorrections && t.dErr > kPostAHPNoValue && std::fabs(t.dErr) > m_pAHP->TARGET_ERROR;
}

int CPostAHP::CorrectTargets(LPCTSTR lpszTag) {
    const CString strTag(lpszTag);
    for (;;) {
        P3_LOG("(%s_COM1)\t----- Targets -----", strTag.GetString());
        // The loop ends because each round raises the count of at least one open target, and a
        // target closes for good at kMaxCorrections. No convergence is needed.
        if (UpdateTargetErrors() == 0) break;
        // List and group are emptied together each round, so an undo reaches back to the start of
        // this round and leaves earlier rounds in the model.
        Updates().RemoveAllUpdates();
        ClearGroup();
        for (std::size_t i = 0; i < m_arrTargets.size(); ++i) {
            if (g_bAHPAbort.load()) return 0;
            if (!IsOpenTarget(m_arrTargets[i])) continue;
            P3_LOG("(%s_COM1)\tTarget_SSn(%d)=%s", strTag.GetString(), m_arrTargets[i].nCount + 1,
                   m_arrTargets[i].strName.GetString());
            CorrectTarget(static_cast<int>(i));
        }
        // An iteration whose energies could not be kept positive is taken back whole; its
        // source is left.
        if (ApplyUpdates(Updates(), 1) && !CheckNegativeEnergy()) return 1;
    }
    P3_LOG("(%s_COM1)\tNo Targets", strTag.GetString());
    return 1;
}

void CPostAHP::CorrectTarget(int i) {
    TAG_P3TARGET& t = m_arrTargets[static_cast<std::size_t>(i)];
    // A negative error asks for more energy in the target: CalcModRate then gives a factor above 1
    // if no share is applied. Stage 1 shares the raise with stage 0 and differs in the lowering;
    // stage 2 has its own pair for both.
    const bool bRaise = t.dErr < 0;
    if (m_nStage == 2) {
        if (bRaise)
            RaiseAcTarget2(i);
        else
            LowerAcTarget2(i);
    } else if (m_nStage == 1) {
        if (bRaise)
            RaiseTarget(i);
        else
            LowerAcTarget(i);
    } else if (bRaise) {
        RaiseTarget(i);
    } else {
        LowerTarget(i);
    }
    // Counted even if no record was made, for example when a pair may not be changed. Without this
    // CorrectTargets would meet the same open target forever.
    m_arrTargets[static_cast<std::size_t>(i)].nCount += 1;
}

void CPostAHP::RaiseTarget(int i) {
    const TAG_P3TARGET& t = m_arrTargets[static_cast<std::size_t>(i)];
    TAG_P3TARGETPC own;
    // A raise touches the direct connection from the source and no other contributor: the global
    // CLF for a structural source, the direct CLF otherwise. The share has to be positive because
    // CalcModRate divides by it; written as a negated comparison, the test stops NaN too.
    CalcTargetPc(m_strSrc, t.strName, CurrentResult(), &own);
    if (m_nSrcKind == 5) {
        if (!(own.dGcPc > 0)) {
            P3_LOG("(P3_ST2a_1)\tNo GcPC from Src[SSI]");
            return;
        }
        const double dRate = CalcModRate(t.dErr, own.dGcPc);
        P3_LOG("(P3_ST2a_1)\tErr=%5.2f, GcPc[SSI]=%g, ModRate=%g", t.dErr, own.dGcPc, dRate);
        UpdateGClf(m_strSrc, t.strName, dRate);
    } else {
        if (!(own.dDcPc > 0)) {
            P3_LOG("(P3_AC2a_1)\tNo DcPC from Src[SSI]");
            return;
        }
        const double dRate = CalcModRate(t.dErr, own.dDcPc);
        P3_LOG("(P3_AC2a_1)\tErr=%5.2f, DcPc[SSI]=%g, ModRate=%g", t.dErr, own.dDcPc, dRate);
        UpdateDClf(m_strSrc, t.strName, dRate);
    }
}

void CPostAHP::LowerTarget(int i) {
    const TAG_P3TARGET& t = m_arrTargets[static_cast<std::size_t>(i)];
    TAG_P3TARGETPC own;
    const std::vector<TAG_P3TARGETPC> list = CalcTargetPc(m_strSrc, t.strName, CurrentResult(), &own);
    // A structural source that brings at least a tenth of the target's power by its global CLF is
    // lowered there. Below that, cutting it would hardly move the target, so the contributors are
    // corrected instead.
    if (m_nSrcKind == 5 && own.dGcPc >= 0.1) {
        const double dRate = CalcModRate(t.dErr, own.dGcPc);
        P3_LOG("(P3_ST2a_2-1)\tErr=%5.2f, GcPc[SSI]=%g, ModRate=%g", t.dErr, own.dGcPc, dRate);
        UpdateGClf(m_strSrc, t.strName, dRate);
        return;
    }
    P3_LOG(m_nSrcKind == 5 ? "(P3_ST2a_2-2)" : "(P3_AC2a)");
    CorrectByContributors(i, list);
}

void CPostAHP::CorrectByContributors(int i, const std::vector<TAG_P3TARGETPC>& list) {
    if (list.empty()) {
        P3_LOG("(P3)\tNo available PC [%s]", m_arrTargets[static_cast<std::size_t>(i)].strName.GetString());
        return;
    }
    // The list arrives sorted by total share, so its front is the largest contributor. One
    // dominant contributor takes the whole correction; otherwise each entry is corrected.
    if (IsDominant(list)) {
        CorrectDominant(i, list.front());
        return;
    }
    for (const TAG_P3TARGETPC& e : list) CorrectShared(i, e);
}

bool CPostAHP::IsDominant(const std::vector<TAG_P3TARGETPC>& list) {
    if (list.size() == 1) return true;
    if (list.size() < 2) return false;
    const double a = std::max(list[0].dDcPc, list[0].dGcPc);
    const double b = std::max(list[1].dDcPc, list[1].dGcPc);
    // Compares the stronger mechanism of the first two entries, not their totals. Values of 0.6
    // and 0.25 make the first dominant, since 0.6 is at least 0.5; 0.6 and 0.4 do not. A single
    // entry is dominant without a comparison.
    return a > 0 && b > 0 && a >= 2 * b;
}

void CPostAHP::CorrectDominant(int i, const TAG_P3TARGETPC& e) {
    const TAG_P3TARGET& t = m_arrTargets[static_cast<std::size_t>(i)];
    const double pc = std::max(e.dDcPc, e.dGcPc);
    const double dRate = CalcModRate(t.dErr, pc);
    P3_LOG("(P3_2-1)\tErr=%5.2f, Pc[%s]=%g, ModRate=%g", t.dErr, e.strName.GetString(), pc, dRate);
    // The connection from another source is not changed here, as it would also alter the results
    // of that source; the correction is moved further up the path instead.
    if (IsOtherSource(e.strName)) {
        CorrectFromOtherSource(i, e.strName, dRate);
    } else if (e.dDcPc > 0 || e.dGcPc > 0) {
        const CString strTarget = t.strName;
        // The rate was formed from the larger share, so it is applied to that mechanism alone.
        // Equal shares go to the global CLF.
        if (e.dDcPc > e.dGcPc)
            UpdateDClf(e.strName, strTarget, dRate);
        else
            UpdateGClf(e.strName, strTarget, dRate);
    }
}

void CPostAHP::CorrectShared(int i, const TAG_P3TARGETPC& e) {
    const TAG_P3TARGET& t = m_arrTargets[static_cast<std::size_t>(i)];
    // A share of -1 asks for the plain rate, so the contributors are scaled by one common factor:
    // an error of +3 gives about 0.5 for each.
    const double dRate = CalcModRate(t.dErr, -1);
    P3_LOG("(P3_2-2)\tErr=%5.2f, From[%s], ModRate=%g", t.dErr, e.strName.GetString(), dRate);
    if (IsOtherSource(e.strName)) {
        CorrectFromOtherSource(i, e.strName, dRate);
        return;
    }
    const CString strTarget = t.strName;
    if (e.dDcPc > 0) UpdateDClf(e.strName, strTarget, dRate);
    if (e.dGcPc > 0) UpdateGClf(e.strName, strTarget, dRate);
}

void CPostAHP::CorrectFromOtherSource(int i, LPCTSTR lpszOther, double dRate) {
    const CString strTarget = m_arrTargets[static_cast<std::size_t>(i)].strName;
    P3_LOG("(P3_2*)\t[%s] is source.", lpszOther);
    double dEr = 0;
    bool bDone = false;
    // A measured ratio from the current source to the other one fixes that energy, so nothing
    // upstream is changed: bDone stays false and the target is closed below.
    if (FindExpER(m_strSrc, lpszOther, &dEr)) {
        P3_LOG("(P3_2*)\tExp ER from SSI Exists [%s -> %s]=%g", m_strSrc.GetString(), lpszOther, dEr);
    } else {
        P3_LOG("(P3_2*)\tSearch DP to [%s]", strTarget.GetString());
        CHSEAResultData* pResult = CurrentResult();
        CHSEADominantPathData* pPaths = pResult ? pResult->CalcDominantPath(strTarget, FALSE, m_nFreqIndex) : nullptr;
        // The mark bounds the search: paths with an index below it are tried, and a mark of 0 or
        // -1 leaves none.
        const int nUsable = pPaths ? pPaths->FindMarkedPath(m_nFreqIndex) : -1;
        if (nUsable < 1) {
            P3_LOG("(P3_2*)\tNO DP");
        } else {
            const CString strOther = Canonical(lpszOther);
            int nPath = -1;
            // Node 0 must be the other source. The first match wins, so the lowest path index is
            // taken.
            for (int r = 0; r < nUsable && nPath < 0; ++r)
                if (pPaths->GetPathLength(m_nFreqIndex, r) > 0 && Canonical(pPaths->GetNodeName(m_nFreqIndex, r, 0)) == strOther)
                    nPath = r;
            if (nPath < 0)
                P3_LOG("(P3_2*)\tDP Error");
            else
                bDone = CorrectAlongPath(pPaths, nPath, dRate);
        }
        // Released on each way through this branch, including a search without a match.
        if (pPaths) pPaths->InternalRelease();
    }
    if (bDone) return;
    // Closes the target for this source if kMaxCorrections is no higher than the resulting count,
    // which is 12 once CorrectTarget has added its one.
    m_arrTargets[static_cast<std::size_t>(i)].nCount = 11;
    P3_LOG("(P3_2*)\tIgnore from Target[%s]", strTarget.GetString());
}

bool CPostAHP::CorrectAlongPath(CMElement* pElement, int nPath, double dRate) {
    // The cast is unchecked: callers must pass a CHSEADominantPathData.
    auto* pPaths = static_cast<CHSEADominantPathData*>(pElement);
    const int n = pPaths->GetPathLength(m_nFreqIndex, nPath);
    // Nodes are numbered backwards along the flow, so the connection runs from node k+1 to node k.
    // The last pair of the path is left out: with 4 nodes the loop tests 1 to 0 and 2 to 1, but
    // not 3 to 2.
    for (int k = 0; k + 3 <= n; ++k) {
        CString a = pPaths->GetNodeName(m_nFreqIndex, nPath, k + 1);
        CString b = pPaths->GetNodeName(m_nFreqIndex, nPath, k);
        CGfxUtil::RemoveWaveSuffix(a);
        CGfxUtil::RemoveWaveSuffix(b);
        P3_LOG("(P3_2*)\tDP[%s -> %s]", a.GetString(), b.GetString());
        if (!IsModClf(Canonical(a), Canonical(b))) continue;
        double dEr = 0;
        // The energy of the sending node is pinned by a measurement, so the search goes one step
        // further up.
        if (FindExpER(m_strSrc, a, &dEr)) {
            P3_LOG("(P3_2*)\tExp ER from SSI Exists [%s -> %s]=%g", m_strSrc.GetString(), a.GetString(), dEr);
            continue;
        }
        // The first connection that is measured itself, or whose sender is no source, gets the
        // whole rate on both mechanisms, and the search stops there. True means that such a
        // connection was found, even if the update calls recorded nothing.
        if (FindExpER(a, b) || !IsSourceSubsystem(Canonical(a))) {
            UpdateDClf(a, b, dRate);
            UpdateGClf(a, b, dRate);
            return true;
        }
    }
    return false;
}

// ---- shares and rates ---------------------------------------------------------------------------

double CPostAHP::CalcModRate(double dErr, double dPc) {
    // Turns an error in decibels into a power ratio and weights it by the share. An error of -3
    // gives 2.0, and with a share of 0.5 it gives 4.0; +3 gives 0.5, and with that share 0.25. A
    // share of 0 yields 0 or infinity, which CanChange refuses.
    const double r = std::pow(10.0, -0.1 * dErr);
    if (dPc < 0) return r;
    if (dErr > 0) return r * dPc;
    if (dErr < 0) return r / dPc;
    return r;
}

void CPostAHP::CalcPathPc(LPCTSTR lpszFrom, LPCTSTR lpszTarget, CHSEAResultData* pResult, LPCTSTR lpszSource,
                          double& dPd, double& dPg) {
    dPd = dPg = 0.0;
    if (!pResult || !m_pModel) return;
    COctaveManager* pBands = pResult->GetOctaveManager();
    const double w = 2.0 * std::numbers::pi * (pBands ? pBands->GetFrequency(m_nFreqIndex) : 0.0);
    const double Ej = PostAHPPositive(pResult->GetEnergy(lpszFrom, m_nFreqIndex, FALSE));
    const double Et = PostAHPPositive(pResult->GetEnergy(lpszTarget, m_nFreqIndex, FALSE));
    const double djt = PostAHPPositive(m_pModel->GetDirectClf(lpszFrom, lpszTarget, m_nFreqIndex));
    const double dtj = PostAHPPositive(m_pModel->GetDirectClf(lpszTarget, lpszFrom, m_nFreqIndex));
    const double g = PostAHPPositive(
        pResult->GetGlobalClf(lpszFrom, lpszTarget, m_nFreqIndex, -1, lpszSource && *lpszSource ? lpszSource : nullptr));
    // Power is angular frequency times CLF times energy. The direct part is net of the flow back:
    // CLFs of 0.01 and 0.02 with energies 2 and 0.5 give 0.02 - 0.01 = 0.01 times w. A net flow
    // out of the target counts as 0. The global part has no return term.
    dPd = std::max(0.0, w * (djt * Ej - dtj * Et));
    dPg = std::max(0.0, w * g * Ej);
}

std::vector<TAG_P3TARGETPC> CPostAHP::CalcTargetPc(LPCTSTR lpszSource, LPCTSTR lpszTarget, CHSEAResultData* pResult,
                                                   TAG_P3TARGETPC* pOwn) {
    std::vector<TAG_P3TARGETPC> list;
    TAG_P3TARGETPC own;
    CHSEASubsystemTable linked;
    GetLinked(lpszTarget, 255, linked, false);
    const CString strSource = Canonical(lpszSource);
    double dTotal = 0.0;
    for (int j = 0; j < linked.GetCount(); ++j) {
        const CString& s = linked.GetName(j);
        double pd = 0, pg = 0;
        CalcPathPc(s, lpszTarget, pResult, strSource, pd, pg);
        // The total includes connections that may not be changed, so the listed shares can add up
        // to less than 1. Powers of 6, 3 and 1 with the 3 locked give a list of 0.6 and 0.1.
        if (pd + pg > 0) dTotal += pd + pg;
        // Taken before the filter, so the caller learns the source's share even if that connection
        // is locked. It stays zero if the source is not connected to the target.
        if (s == strSource) own = {s, pd, pg};
        if (IsModClf(s, lpszTarget) && IsClfKindOk(s, lpszTarget)) list.push_back({s, pd, pg});
    }
    // With no power at all the zeros are left as they are, which avoids a division by 0.
    if (dTotal > 0) {
        for (TAG_P3TARGETPC& e : list) e.dDcPc /= dTotal, e.dGcPc /= dTotal;
        own.dDcPc /= dTotal;
        own.dGcPc /= dTotal;
    }
    // Exchange sort: descending total share, equal totals keep their order.
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t k = i + 1; k < list.size(); ++k)
            if (list[i].dDcPc + list[i].dGcPc < list[k].dDcPc + list[k].dGcPc) std::swap(list[i], list[k]);
    if (pOwn) *pOwn = own;
    return list;
}

// ---- queries ------------------------------------------------------------------------------------

bool CPostAHP::IsModClf(LPCTSTR lpszFrom, LPCTSTR lpszTo) const {
    // Outside slave mode each pair may be changed, and the model is not asked.
    if (!m_bSlave) return true;
    if (!m_pModel || !m_pModel->IsModifyClf(lpszFrom, lpszTo, 0x11)) return false;
    // The pairs of the transmission-CLF list stay as measured; the list holds names without
    // their wave signs.
    const CString a = CGfxUtil::WithoutWaveSuffix(lpszFrom), b = CGfxUtil::WithoutWaveSuffix(lpszTo);
    const CAHPPairValList& list = m_pAHP->m_lstPairVal4;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CAHPPairVal* p = list.GetAt(i);
        // The match has a direction: an entry from a to b does not lock b to a.
        if (p && p->GetName(0) == a && p->GetName(1) == b) return false;
    }
    return true;
}

bool CPostAHP::IsClfKindOk(LPCTSTR lpszFrom, LPCTSTR lpszTo) const {
    // The filter looks at one end only: the sender if its kind is set, else the receiver, and -1
    // means no restriction. With kinds -1 and 8 the receiver must be acoustic and the sender may
    // be anything.
    const int nEnd = m_nClfKind[0] != -1 ? 0 : m_nClfKind[1] != -1 ? 1 : -1;
    if (nEnd < 0) return true;
    LPCTSTR lpszName = nEnd == 0 ? lpszFrom : lpszTo;
    return (m_nClfKind[nEnd] == 5 ? m_pAHP->IsStructure(lpszName) : m_pAHP->IsAcoustic(lpszName)) != FALSE;
}

const char* CPostAHP::GetClfKindName(int nKind) { return nKind == -1 ? "NA" : nKind == 5 ? "St" : "Ac"; }

bool CPostAHP::IsSourceSubsystem(LPCTSTR lpszName) const {
    const CString s = Canonical(lpszName);
    for (const CHSEASubsystemTable* pTable : {&m_tblStSrc, &m_tblAcSrc})
        for (int i = 0; i < pTable->GetCount(); ++i)
            if (Canonical(pTable->GetName(i)) == s) return true;
    return false;
}

bool CPostAHP::IsOtherSource(LPCTSTR lpszName) const {
    return Canonical(lpszName) != Canonical(m_strSrc) && IsSourceSubsystem(lpszName);
}

bool CPostAHP::FindExpER(LPCTSTR lpszFrom, LPCTSTR lpszTo, double* pValue) {
    return ExpERAt(lpszFrom, lpszTo, m_nFreqIndex, pValue);
}

bool CPostAHP::ExpERAt(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nBand, double* pValue) {
    CHSEADaqData* pData = m_pAHP->m_pDaqData;
    double v = 0.0;
    if (pData) {
        v = pData->GetEnergyRatioAt(lpszFrom, lpszTo, nBand, FALSE, FALSE);
        if (!(v > 0)) {
            CString a(lpszFrom), b(lpszTo);
            // The mirrored pair is asked only when the pair itself has no positive ratio, so a
            // direct measurement takes precedence. The names are copied because the call changes
            // them.
            if (CGfxUtil::MirrorNamePairNoCross(a, b)) v = pData->GetEnergyRatioAt(a, b, nBand, FALSE, FALSE);
        }
    }
    // Written on failure too, so the return value and not the number tells whether a measurement
    // exists.
    if (pValue) *pValue = v;
    return v > 0;
}

double CPostAHP::GetDClf(LPCTSTR lpszFrom, LPCTSTR lpszTo) {
    return m_pModel ? m_pModel->GetDirectClf(Canonical(lpszFrom), Canonical(lpszTo), m_nFreqIndex) : kPostAHPNoValue;
}

double CPostAHP::GetGClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, LPCTSTR lpszSource) {
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(m_pModel);
    if (!pHybrid) return kPostAHPNoValue;
    // A null source stands for the current one; if that is empty as well, the model is called with
    // null.
    const CString strSource = lpszSource ? CString(lpszSource) : m_strSrc;
    return pHybrid->GetGlobalClf(Canonical(lpszFrom), Canonical(lpszTo), m_nFreqIndex, -1,
                                 strSource.IsEmpty() ? nullptr : strSource.GetString());
}

// ---- CLF changes --------------------------------------------------------------------------------

bool CPostAHP::CanChange(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dRate) {
    // Gate for both kinds of CLF change. Callers pass rates straight from CalcModRate and rely on
    // this test to drop the unusable ones.
    if (!IsModClf(lpszFrom, lpszTo)) {
        P3_LOG("(P3**)\tNot Mod CLF: [%s->%s]", lpszFrom, lpszTo);
        return false;
    }
    if (!IsClfKindOk(lpszFrom, lpszTo)) {
        P3_LOG("(P3**)\tCLF type mismach[%s->%s]: [%s->%s]", GetClfKindName(m_nClfKind[0]), GetClfKindName(m_nClfKind[1]),
               lpszFrom, lpszTo);
        return false;
    }
    // A rate that is no positive number would write a CLF the model refuses.
    if (!(dRate > 0) || !std::isfinite(dRate)) {
        P3_LOG("(P3)\tNo usable rate [%s -> %s]", lpszFrom, lpszTo);
        return false;
    }
    return true;
}

void CPostAHP::UpdateGClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dRate, CUpdateLog* pList) {
    if (!CanChange(lpszFrom, lpszTo, dRate)) return;
    const CString a = Canonical(lpszFrom), b = Canonical(lpszTo);
    const double g = GetGClf(a, b);
    if (!(g > 0)) {
        P3_LOG("(P3)\tGCLF not available [%s -> %s]", a.GetString(), b.GetString());
        return;
    }
    double dNew = g * dRate;
    const double d = PostAHPPositive(GetDClf(a, b));
    const double m = m_safeUpdate.GetMaxClf(a, b);
    // Global plus direct CLF never pass a positive maximum: a raise of a pair already at its
    // maximum is not made.
    if (m > 0 && dNew + d > m) {
        // With a maximum of 0.1, a direct CLF of 0.03 and a global one of 0.05, a rate of 2 asks
        // for 0.1 and gets 0.07. If the direct CLF alone reaches the maximum, a raise falls back
        // to the old value while a lowering goes through.
        if (m - d > 0) {
            dNew = m - d;
            P3_LOG("(P3)\tOver Max Clf");
        } else if (dNew > g) {
            dNew = g;
            P3_LOG("(P3)\tOver Max Clf");
        }
    }
    // Exact comparison is enough here, since a refused raise assigned g itself.
    if (dNew == g) return;
    AddRecord(Target(pList), UPDATE_GLOBAL_CLF, a, b, dNew, m_strSrc);
    P3_LOG("(P3)\tGCLF Update[%s -> %s]=%e -> %e", a.GetString(), b.GetString(), g, dNew);
}

void CPostAHP::UpdateDClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dRate, CUpdateLog* pList) {
    if (!CanChange(lpszFrom, lpszTo, dRate)) return;
    const CString a = Canonical(lpszFrom), b = Canonical(lpszTo);
    const double c = GetDClf(a, b);
    if (!(c > 0)) {
        P3_LOG("(P3)\tDCLF not available [%s -> %s]", a.GetString(), b.GetString());
        return;
    }
    // The new value passes two limits in turn: the maximum CLF here, then the sender's loss margin
    // in WriteDClf.
    LimitDClfByMaxClf(a, b, c, c * dRate, pList);
}

void CPostAHP::LimitDClfByMaxClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dOld, double dNew, CUpdateLog* pList) {
    const CString a = Canonical(lpszFrom), b = Canonical(lpszTo);
    const double g = PostAHPPositive(GetGClf(a, b));
    const double m = m_safeUpdate.GetMaxClf(a, b);
    if (m > 0 && dNew + g > m) {
        if (m - g > 0) {
            // Mirrors the limit in UpdateGClf, with the global CLF as the fixed part: a maximum of
            // 0.1 and a global CLF of 0.04 cut a wanted 0.09 to 0.06.
            dNew = m - g;
            P3_LOG("(P3)\tOver Max Clf");
        } else if (dNew > dOld) {
            // The global CLF alone reaches the maximum: no raise.
            dNew = dOld;
            P3_LOG("(P3)\tOver Max Clf");
        }
    }
    WriteDClf(a, b, dOld, dNew, pList);
}

void CPostAHP::WriteDClf(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dOld, double dNew, CUpdateLog* pList) {
    double dMargin = 0.0;
    if (m_pModel) {
        const double i = m_pModel->GetIntrinsicDlf(lpszFrom, m_nFreqIndex);
        const double t = m_pModel->GetTotalDlf(lpszFrom, m_nFreqIndex);
        // Direct CLFs may grow by the sender's intrinsic DLF less one hundredth of its total DLF.
        // With 0.02 and 0.5 the margin is 0.015, so an old CLF of 0.01 can reach 0.025. If either
        // value is missing the margin is 0 and no raise is made.
        dMargin = i > kPostAHPNoValue && t > kPostAHPNoValue ? PostAHPPositive(i - 0.01 * t) : 0.0;
    }
    if (dNew > dOld + dMargin) {
        P3_LOG("(P3)\tNegative IDLF");
        dNew = dOld + dMargin;
        // The value is capped first, because the dip correction must fit the same margin. On
        // success it has recorded the sender's changed pairs itself, so writing on would record
        // this one twice; otherwise the capped value is written below.
        if (CorrectClfDipsAt(lpszFrom, lpszTo, dNew, dMargin, pList)) return;
    }
    if (dNew == dOld) return;
    AddRecord(Target(pList), UPDATE_DIRECT_CLF, lpszFrom, lpszTo, dNew);
    P3_LOG("(P3)\tDCLF Update[%s -> %s]=%e -> %e", lpszFrom, lpszTo, dOld, dNew);
}

bool CPostAHP::CorrectClfDipsAt(LPCTSTR lpszFrom, LPCTSTR lpszTo, double dNew, double dMargin, CUpdateLog* pList) {
    CHSEASubsystemTable linked;
    GetLinked(lpszFrom, 1, linked, false);
    std::vector<TAG_P3DIPCLF> dips;
    int nReceiver = -1;
    const CString strTo = Canonical(lpszTo);
    for (int i = 0; i < linked.GetCount(); ++i) {
        if (linked.GetName(i) == strTo) nReceiver = i;
        dips.push_back({Canonical(lpszFrom), linked.GetName(i)});
    }
    if (dips.empty() || nReceiver < 0) return false;
    // The -1 marks a pair without a wanted value; FindClfDips replaces it by the present CLF. Dips
    // and linked names share one index, which is what makes nReceiver valid here.
    for (std::size_t i = 0; i < dips.size(); ++i) dips[i].dNew = static_cast<int>(i) == nReceiver ? dNew : -1.0;
    // Without a dip, or if the dips do not fit the margin, nothing has been recorded yet and the
    // caller can still write its own value.
    if (!FindClfDips(dips)) return false;
    if (!FitClfMargin(dips, dMargin)) return false;
    for (const TAG_P3DIPCLF& d : dips) {
        if (d.dNew == d.dOld) continue;
        AddRecord(Target(pList), UPDATE_DIRECT_CLF, d.strFrom, d.strTo, d.dNew);
        P3_LOG("(P3)\tDCLF Update[%s -> %s]=%e -> %e", d.strFrom.GetString(), d.strTo.GetString(), d.dOld, d.dNew);
    }
    return true;
}

bool CPostAHP::FindClfDips(std::vector<TAG_P3DIPCLF>& dips) {
    const int nBands = m_pModel ? m_pModel->GetBandCount() : 0;
    // A dip needs a band on either side; a model of one band has none.
    if (nBands < 2 || m_nFreqIndex < 0 || m_nFreqIndex >= nBands) return false;
    bool bAny = false;
    std::vector<double> v(static_cast<std::size_t>(nBands));
    for (TAG_P3DIPCLF& d : dips) {
        // Cleared for each pair, so a band the model does not fill cannot keep the previous pair's
        // value.
        std::fill(v.begin(), v.end(), 0.0);
        m_pModel->GetDirectClfs(d.strFrom, d.strTo, v.data(), nBands);
        const auto k = static_cast<std::size_t>(m_nFreqIndex);
        d.dOld = v[k];
        if (d.dNew < 0) d.dNew = d.dOld;
        d.bDip = 0;
        // The first and last band have one neighbour, which then serves as both. The check for at
        // least two bands keeps these indices valid.
        const double before = k == 0 ? v[k + 1] : v[k - 1];
        const double after = k + 1 == v.size() ? v[k - 1] : v[k + 1];
        // A dip is a value below one hundredth of the lower neighbour, and it is lifted to just
        // that level. Neighbours of 0.02 and 0.05 give 0.0002, so 0.0001 is lifted and 0.0003 is
        // left.
        const double t = 0.01 * std::min(before, after);
        if (t > d.dOld) {
            d.bDip = 1;
            d.dNew = t;
            bAny = true;
            P3_LOG("(P3)\tDip[%s -> %s]:%e", d.strFrom.GetString(), d.strTo.GetString(), d.dOld);
        }
    }
    return bAny;
}

bool CPostAHP::FitClfMargin(std::vector<TAG_P3DIPCLF>& dips, double dMargin) {
    // The margin bounds what the sender's CLFs may grow by, so the increases are summed.
    double dIncrease = 0.0;
    for (const TAG_P3DIPCLF& d : dips) dIncrease += d.dNew - d.dOld;
    if (dIncrease <= dMargin) return true;
    std::size_t nMax = 0;
    for (std::size_t i = 1; i < dips.size(); ++i)
        if (dips[i].dNew > dips[nMax].dNew) nMax = i;
    TAG_P3DIPCLF& m = dips[nMax];
    const double dOthers = dIncrease - (m.dNew - m.dOld);
    if (dMargin - dOthers >= 0) {
        // With a margin of 0.010 and increases of 0.010 and 0.002, the largest CLF may grow by
        // 0.008 only. If the other increases exceed the margin on their own, no cut of this pair
        // could help and the fit fails.
        m.dNew = m.dOld + (dMargin - dOthers);
        return true;
    }
    P3_LOG("(P3)\tDip Corrction Error: Max Clf[%s]=%e < Clf Margin=%e", m.strTo.GetString(), m.dNew, dMargin);
    return false;
}

// ---- applying -----------------------------------------------------------------------------------

int CPostAHP::ApplyUpdates(CUpdateLog& list, int nRecalc) {
    if (list.GetUpdateCount() == 0) return 0;
    auto* pCopy = new CUpdateLog(m_pModel);
    // The updater works on a copy, so the caller may clear or release its own list afterwards.
    for (int i = 0; i < list.GetUpdateCount(); ++i) pCopy->AddUpdate(std::make_unique<UPDATE>(*list.GetUpdate(i)));
    CUpdateLog* pApplied = m_updater.Update(pCopy, "Update", nRecalc, 0, 0);
    if (!pApplied) {
        P3_LOG("(P3_COM4)\tFaild To Update Model");
        return 0;
    }
    // Remembered in order of application, which UndoGroup depends on. Corrections for negative
    // energies come through here as well and are undone with the round they belong to.
    m_group.push_back(pApplied);
    P3_LOG("(P3_COM4)\tModel Updated");
    return 1;
}

int CPostAHP::CheckNegativeEnergy() {
    int r = 0;
    while (m_updater.HasNegativeEnergy()) {
        // After kMaxNegativeEnergyCorrections attempts the next failed test undoes the round. A
        // result of 1 means the energies are in order, 0 that the group was taken back.
        bool bUndo = r >= kMaxNegativeEnergyCorrections;
        if (!bUndo) {
            P3_LOG("(P3_COM4)\tNegative Energy");
            auto* pList = new CUpdateLog(m_pModel);
            MakeNegativeEnergyCorrection(*pList);
            // A correction with nothing to change cannot cure the energies.
            bUndo = !ApplyUpdates(*pList, 1);
            pList->InternalRelease();
            ++r;
        }
        if (bUndo) {
            UndoGroup();
            P3_LOG("(P3_COM4)\tUndo Update Model");
            return 0;
        }
    }
    return 1;
}

void CPostAHP::MakeNegativeEnergyCorrection(CUpdateLog& list) {
    for (const TAG_P3TARGET& t : m_arrTargets) {
        // Targets that were raised are the ones treated: their CLFs back to the source are halved,
        // and a second attempt brings them to a quarter. The records go to the caller's list,
        // since Updates() still holds those already applied in this round.
        if (t.nCount <= 0 || !(t.dErr < 0)) continue;
        UpdateDClf(t.strName, m_strSrc, 0.5, &list);
        UpdateGClf(t.strName, m_strSrc, 0.5, &list);
    }
}
