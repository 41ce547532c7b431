// The stages after P3 in a band: P3m (structure groups against target cavities, then the
// acoustic sources), P3m2 (the acoustic sources' own CLFs) and the transmission-CLF split; and
// the initial-CLF pass.
#include <cmath>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/PostAHP.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/SystemContext.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

// Lowers or raises coupling loss factors in one frequency band until computed levels come near
// their targets. Each correction follows the same path: errors and contributions are worked out
// from the current result data, new values are queued in Updates(), and ApplyUpdates writes them.
// The stages share member state such as m_strSrc, m_arrSrcs, m_arrTargets and the queue, so a
// stage must set its source and result data before it calls a helper. The transmission split and
// the initial pass queue their whole set of changes first and apply it once.
constexpr double kPostAHPVariantsNoValue = -3.4028234663852886e38;

bool PostAHPVariantsHolds(const CHSEASubsystemTable& table, const CString& strName) {
    return table.Find(strName) >= 0;
}

}  // namespace

// The arguments are evaluated only while the log has room, so they must not have side effects. The
// do/while form makes the macro a single statement that can stand in an unbraced if or else.
#define P3_LOG(...)                                                                 \
    do {                                                                            \
        if (P3LogHasRoom()) CDbgFile::TraceTimeCode(&m_logP3, __LINE__, __VA_ARGS__); \
    } while (0)

// ---- P3m: structure groups ----------------------------------------------------------------------

int CPostAHP::P3m() {
    // Structure groups are corrected first, for ST_REPEAT_COUNT cycles, then the acoustic sources
    // for AC_REPEAT_COUNT passes. The result is 0 on an abort or on the first failing group or
    // pass, and the later work is then left undone.
    m_nStage = 1;
    P3_LOG("(P3m_START)\tFreq=%g", BandCentre());
    CHSEASubsystemTable cavities;
    BuildTargetCavities(cavities);
    const CHSEASubsystemTable empty;
    for (int nCycle = 0; nCycle < m_pAHP->ST_REPEAT_COUNT; ++nCycle) {
        if (g_bAHPAbort.load()) return 0;
        // A null group pointer is replaced by the empty table, so it takes the same failure path
        // in CorrectGroup as a group without members.
        for (const auto& pGroup : m_pAHP->ST_SRC_GROUP)
            if (!CorrectGroup(pGroup ? *pGroup : empty, nCycle, cavities)) return 0;
    }
    for (int nPass = 0; nPass < m_pAHP->AC_REPEAT_COUNT; ++nPass)
        if (g_bAHPAbort.load() || !CorrectAcSources(nPass)) return 0;
    P3_LOG("(P3m_END)");
    return 1;
}

// The main target is left out of the loop and added after it, so it is the last cavity even when
// the project table lists it earlier. It is present even when there is no project table. Names are
// compared in canonical form.
void CPostAHP::BuildTargetCavities(CHSEASubsystemTable& cavities) {
    cavities.RemoveAll();
    const CString strMain = Canonical(m_pAHP->m_strTarget);
    CHSEASubsystemTable* pProject = GetSystemContext().GetProjectSubsystems();
    for (int i = 0; pProject && i < pProject->GetCount(); ++i) {
        const CString s = Canonical(pProject->GetName(i));
        if (s != strMain && CGfxUtil::IsCentreName(s)) cavities.Add(s);
    }
    cavities.Add(strMain);
}

// Runs up to kGroupIterations rounds for each cavity: measure the errors, choose a correction,
// apply it, measure again. An empty group stores a message in m_strFailure and gives 0, as does an
// abort; running out of rounds without convergence still gives 1.
int CPostAHP::CorrectGroup(const CHSEASubsystemTable& group, int nCycle, const CHSEASubsystemTable& cavities) {
    m_nSrcKind = 5;
    m_strSrc.Empty();
    m_nClfKind[0] = m_nClfKind[1] = -1;
    if (group.GetCount() == 0) {
        m_strFailure.LoadString(IDS_P3_EMPTY_GROUP);
        P3_LOG("(P3m)\t%s", m_strFailure.GetString());
        return 0;
    }
    // Members without result data are left out of the list that the updater works on. The first
    // one found becomes the current result data.
    std::vector<CHSEAResultData*> results;
    for (int i = 0; i < group.GetCount(); ++i)
        if (CHSEAResultData* p = m_pAHP->FindResultData(group.GetName(i))) results.push_back(p);
    m_updater.SetResultList(results);
    m_resultData.SetResultData(results.empty() ? nullptr : results.front());
    RefreshResults(results);
    for (int c = 0; c < cavities.GetCount(); ++c) {
        const CString& strCavity = cavities.GetName(c);
        m_pAHP->ShowMessage("AHP2\n[Target Cycle] %d\n[Main Target] %s\n\nP3 Mod Processing... %gHz\n\n[Cycle]  %d\n[Target] %s",
                            m_nTargetCycle, m_pAHP->m_strTarget.GetString(), BandCentre(), nCycle + 1,
                            strCavity.GetString());
        P3_LOG("(P3m_ST2)\t***** Target Cavity= %s, Cycle=%d *****", strCavity.GetString(), nCycle + 1);
        for (int nItn = 1; nItn <= kGroupIterations; ++nItn) {
            if (g_bAHPAbort.load()) return 0;
            P3_LOG("(P3m_ST2)\t----- ITN=%d -----", nItn);
            // Records from the previous round must go before new ones are queued, otherwise
            // ApplyUpdates would get the old changes a second time.
            Updates().RemoveAllUpdates();
            ClearGroup();
            const double e = GroupTargetError(group, strCavity);
            if (DecideGroupCorrection(strCavity, e) && ApplyUpdates(Updates(), 1)) {
                double dMin = 0, dMax = 0;
                EvalGroupErrors(group, strCavity, dMin, dMax);
                // Here e is the group error from before the update, while dMin and dMax were
                // measured after it, so the test asks whether this round brought an improvement.
                if (IsGroupConverged(e, dMin, dMax)) return 1;
            }
        }
    }
    return 1;
}

// Rebuilds m_arrSrcs from nothing, one entry per group member in group order, which also drops the
// contribution lists that DecideGroupCorrection stored there. The starting limits are reversed so
// that the first error replaces both; this needs a group with at least one member.
void CPostAHP::EvalGroupErrors(const CHSEASubsystemTable& group, LPCTSTR lpszCavity, double& dMin, double& dMax) {
    m_arrSrcs.assign(static_cast<std::size_t>(group.GetCount()), TAG_P3SOURCE());
    dMax = kPostAHPVariantsNoValue;
    dMin = -kPostAHPVariantsNoValue;
    for (int i = 0; i < group.GetCount(); ++i) {
        m_mer.SetResultData(m_pAHP->FindResultData(group.GetName(i)));
        double e = m_mer.GetMERError(lpszCavity);
        // A source without an error value counts as exactly on target, and it still takes part in
        // the range: with +4 and one missing value, the minimum is 0 and the maximum 4.
        if (e == kPostAHPVariantsNoValue) e = 0.0;
        dMax = std::max(dMax, e);
        dMin = std::min(dMin, e);
        TAG_P3SOURCE& s = m_arrSrcs[static_cast<std::size_t>(i)];
        s.strTarget = lpszCavity;
        s.strSource = group.GetName(i);
        s.dErr = e;
        P3_LOG("(P3m_ST2)\tSrc: %s =%+5.1f", group.GetName(i).GetString(), e);
    }
}

// The size is half the spread of the errors, and the sign is that of the extreme with the larger
// magnitude. Errors of +4 and -2 give (4 + 2) / 2 = +3, which asks for a down correction; -4 and
// +2 give -3. On a tie the sign stays positive.
double CPostAHP::GroupTargetError(const CHSEASubsystemTable& group, LPCTSTR lpszCavity) {
    double dMin = 0, dMax = 0;
    EvalGroupErrors(group, lpszCavity, dMin, dMax);
    double e = (dMax - dMin) * 0.5;
    if (std::fabs(dMin) > std::fabs(dMax)) e = -e;
    P3_LOG("(P3m_ST2)\tTarget Error =%+5.1f", e);
    return e;
}

// Relies on m_arrSrcs as filled by GroupTargetError just before. Contributors of sources with a
// positive error are collected in P, those of the other sources in N, and only structures whose
// CLF to the cavity may be changed are taken.
int CPostAHP::DecideGroupCorrection(LPCTSTR lpszCavity, double e) {
    CHSEASubsystemTable P, N;
    for (TAG_P3SOURCE& s : m_arrSrcs) {
        s.arrPc = CalcTargetPc(s.strSource, lpszCavity, m_pAHP->FindResultData(s.strSource), nullptr);
        CHSEASubsystemTable& table = s.dErr > 0 ? P : N;
        for (const TAG_P3TARGETPC& c : s.arrPc) {
            // For a source with a positive error, a contributor counts only with a direct share
            // above 0.05, since lowering a smaller one would hardly move the level. For the other
            // sources the share is not tested.
            if (!(s.dErr <= 0 || c.dDcPc > 0.05) || PostAHPVariantsHolds(table, c.strName)) continue;
            if (m_pAHP->IsStructure(c.strName) && IsModClf(c.strName, lpszCavity)) table.Add(c.strName);
        }
    }
    // F holds the contributors on the side to be corrected and O those on the opposite side. A
    // name in both would improve one source while making another worse, so names found in F alone
    // are preferred. If there are none, the whole of F is used in spite of the conflict.
    const CHSEASubsystemTable& F = e > 0 ? P : N;
    const CHSEASubsystemTable& O = e > 0 ? N : P;
    CHSEASubsystemTable free;
    for (int i = 0; i < F.GetCount(); ++i) {
        if (PostAHPVariantsHolds(O, F.GetName(i))) continue;
        free.Add(F.GetName(i));
        P3_LOG("(P3m_ST6)\tNo Conflict: %s", F.GetName(i).GetString());
    }
    P3_LOG("(P3m_ST6)\tConflict Check: %s", free.GetCount() > 0 ? "NO" : "YES");
    return CorrectGroupCandidates(lpszCavity, free.GetCount() > 0 ? free : F, e);
}

// Takes the source with the most extreme error in the direction of e and gives the candidates a
// rate based on it. The 0 result means that nothing was queued, and the caller then skips the
// update.
int CPostAHP::CorrectGroupCandidates(LPCTSTR lpszCavity, const CHSEASubsystemTable& candidates, double e) {
    if (m_arrSrcs.empty()) return 0;
    const double t = std::fabs(std::trunc(m_pAHP->TARGET_ERROR));
    std::size_t s = 0;
    if (e > 0) {
        for (std::size_t i = 1; i < m_arrSrcs.size(); ++i)
            if (m_arrSrcs[i].dErr > m_arrSrcs[s].dErr) s = i;
        const TAG_P3SOURCE& src = m_arrSrcs[s];
        // The correction covers the distance from the worst error to the group error plus the
        // whole-number part of the target error. With errors +4 and -2, e is 3; a TARGET_ERROR of
        // 1.5 gives t = 1, so m = 4 - 3 + 1 = 2. The upward case mirrors this with -t.
        const double m = src.dErr - e + t;
        P3_LOG("(P3m_ST8)\tDown Correction, Src=%s, Err=%+5.1f", src.strSource.GetString(), src.dErr);
        double dSum = 0;
        for (const TAG_P3TARGETPC& c : src.arrPc) dSum += c.dDcPc;
        if (dSum < 0.1) {
            P3_LOG("(P3m)\tSum. of PC =%g (< 0.1), then exit.", dSum);
            return 0;
        }
        for (int k = 0; k < candidates.GetCount(); ++k) {
            const double dRate = CalcModRate(m, -1);
            P3_LOG("(P3m_ST8)\tModErr=%5.2f, From[%s], ModRate=%g", m, candidates.GetName(k).GetString(), dRate);
            UpdateDClf(candidates.GetName(k), lpszCavity, dRate);
        }
        return 1;
    }
    for (std::size_t i = 1; i < m_arrSrcs.size(); ++i)
        if (m_arrSrcs[i].dErr < m_arrSrcs[s].dErr) s = i;
    const TAG_P3SOURCE& src = m_arrSrcs[s];
    const double m = src.dErr - e - t;
    P3_LOG("(P3m_ST8)\tUp Correction, Src=%s, Err=%+5.1f", src.strSource.GetString(), src.dErr);
    for (int k = 0; k < candidates.GetCount(); ++k) {
        // The share is summed over all the candidates and not just candidate k, because they are
        // raised together. Shares of 0.3 and 0.2 give p = 0.5 for both. The rate is still computed
        // anew per candidate, since CheckUpIdlf may change it.
        double p = 0;
        for (const TAG_P3TARGETPC& c : src.arrPc)
            if (PostAHPVariantsHolds(candidates, c.strName)) p += c.dDcPc;
        double dRate = CalcModRate(m, p);
        P3_LOG("(P3m_ST8)\tModErr=%5.2f, SumPc[%s]=%g, ModRate=%g", m, candidates.GetName(k).GetString(), p, dRate);
        if (CheckUpIdlf(candidates.GetName(k), lpszCavity, dRate)) UpdateDClf(candidates.GetName(k), lpszCavity, dRate);
    }
    return 1;
}

// Keeps a raised direct CLF from using up the intrinsic loss factor of the source subsystem. The
// rate passes unchanged if the increase is below that factor or if ShiftToGlobalClf finds room;
// otherwise it is reduced. On false the caller must not update. Without a model, only a successful
// shift can give true.
bool CPostAHP::CheckUpIdlf(LPCTSTR lpszFrom, LPCTSTR lpszCavity, double& dRate) {
    const double d = GetDClf(lpszFrom, lpszCavity);
    const double n = d * dRate;
    const double i = m_pModel ? m_pModel->GetIntrinsicDlf(Canonical(lpszFrom), m_nFreqIndex) : kPostAHPVariantsNoValue;
    if (i > n - d) return true;
    if (ShiftToGlobalClf(lpszFrom, lpszCavity, d, n)) return true;
    // One percent of the total loss factor is kept in reserve. With d = 0.002 and a rate of 3 the
    // increase is 0.004; if the intrinsic factor is 0.003 and the total 0.05, f = 0.0025 and the
    // rate becomes 0.0045 / 0.002 = 2.25.
    const double f = i - 0.01 * (m_pModel ? m_pModel->GetTotalDlf(Canonical(lpszFrom), m_nFreqIndex) : 0.0);
    if (f < 0 || !(d > 0)) {
        P3_LOG("(P3m_ST8)\tNegative IDLF, then Exit");
        return false;
    }
    dRate = (f + d) / d;
    P3_LOG("(P3m_ST8)\tNegative IDLF: Renew ModRate=%g", dRate);
    return true;
}

// Makes room by moving the increase from direct to global CLF on other links of the same
// subsystem, so direct plus global stays the same for such a pair. An increase of 0.004 turns a
// direct 0.010 and global 0.001 into 0.006 and 0.005. It queues records as it goes, so it is
// called only after the plain check has failed.
bool CPostAHP::ShiftToGlobalClf(LPCTSTR lpszFrom, LPCTSTR lpszCavity, double d, double n) {
    const double dDelta = n - d;
    const CString strFrom = Canonical(lpszFrom), strCavity = Canonical(lpszCavity);
    CHSEASubsystemTable linked;
    GetLinked(strFrom, 1, linked, false);
    bool bAny = false;
    for (int i = 0; i < linked.GetCount(); ++i) {
        const CString& s = linked.GetName(i);
        if (s == strCavity || !IsModClf(strFrom, s)) continue;
        const double g = GetGClf(strFrom, s, "");
        const double k = GetDClf(strFrom, s);
        // A shift that would leave no direct CLF is not made.
        if (!(g > 0) || !(k > d) || !(k - dDelta > 0)) continue;
        P3_LOG("(P3m_ST8)\tNegative IDLF correction");
        AddRecord(Updates(), UPDATE_DIRECT_CLF, strFrom, s, k - dDelta);
        P3_LOG("(P3)\tDCLF Updated=%e -> %e", k, k - dDelta);
        AddRecord(Updates(), UPDATE_GLOBAL_CLF, strFrom, s, g + dDelta);
        P3_LOG("(P3)\tGCLF Updated=%e -> %e", g, g + dDelta);
        bAny = true;
    }
    return bAny;
}

// For a positive e the new maximum must lie below it. From -1 downwards the fractions are cut off
// first: with e = -3.0, a new minimum of -2.9 passes as 2 < 3, while -3.4 does not, as 3 < 3 is
// false.
bool CPostAHP::IsGroupConverged(double e, double dMin, double dMax) {
    bool bConverged = false;
    if (e > 0) {
        bConverged = dMax < e;
        P3_LOG("(P3m)\tErr Check: Target=%+5.1f, Max=%+5.1f", e, dMax);
    } else {
        // Below one decibel the whole-number test could never pass: the magnitudes are
        // compared, or the minimum is within the target error.
        if (e > -1)
            bConverged = std::fabs(dMin) < std::fabs(e) || std::fabs(dMin) <= m_pAHP->TARGET_ERROR;
        else
            bConverged = std::fabs(std::trunc(dMin)) < std::fabs(std::trunc(e));
        P3_LOG("(P3m)\tErr Check: Target=%+5.1f, Min=%+5.1f", e, dMin);
    }
    P3_LOG("(P3m)\tIs Converged: %s", bConverged ? "YES" : "NO");
    return bConverged;
}

// ---- P3m and P3m2: acoustic sources -------------------------------------------------------------

int CPostAHP::CorrectAcSourcesOf(int nPass, bool bSecond) {
    // Shared by both acoustic stages. For each source the current name, result data and error
    // reader are set and the results refreshed before the targets are built, because
    // CorrectTargets and its helpers read them from the members.
    m_nStage = bSecond ? 2 : 1;
    m_nSrcKind = 8;
    // The second stage leaves these two as it finds them, so its caller has to set them
    // beforehand, as P3m2 does.
    if (!bSecond) m_nClfKind[0] = m_nClfKind[1] = 8;
    m_updater.SetResultList(m_allResults);
    for (int i = 0; i < m_tblAcSrc.GetCount(); ++i) {
        if (g_bAHPAbort.load()) return 0;
        m_strSrc = m_tblAcSrc.GetName(i);
        CHSEAResultData* pResult = m_pAHP->FindResultData(m_strSrc);
        // A source without results is passed over and does not fail the pass.
        if (!pResult) continue;
        m_resultData.SetResultData(pResult);
        m_mer.SetResultData(pResult);
        RefreshResults({pResult});
        BuildAcTargets(bSecond);
        m_pAHP->ShowMessage("AHP2\n[Target Cycle] %d\n[Main Target] %s\n\nP3 %s Processing... %gHz\n\n[Cycle]  %d\n[Source] %s",
                            m_nTargetCycle, m_pAHP->m_strTarget.GetString(), bSecond ? "Mod2" : "Mod", BandCentre(),
                            nPass + 1, m_strSrc.GetString());
        const char* lpszTag = bSecond ? "P3m2" : "P3m";
        P3_LOG("(%s_COM1)\t***** SSI(%d)=%s *****", lpszTag, nPass + 1, m_strSrc.GetString());
        if (!CorrectTargets(lpszTag)) return 0;
    }
    return 1;
}

// Fills m_arrTargets with the linked acoustic subsystems that are slave targets of the current
// source. The second stage asks for links with another selector and leaves out centre names.
void CPostAHP::BuildAcTargets(bool bSecond) {
    m_arrTargets.clear();
    CHSEASubsystemTable linked;
    GetLinked(m_strSrc, bSecond ? 255 : 1, linked, true);
    for (int i = 0; i < linked.GetCount(); ++i) {
        const CString& s = linked.GetName(i);
        if (bSecond && CGfxUtil::IsCentreName(s)) continue;
        if (m_pAHP->IsAcoustic(s) && IsSlaveTarget(m_strSrc, s)) m_arrTargets.push_back({s});
    }
}

// Lowers a level through the subsystems that feed the target. When the direct shares add up to
// less than 0.1 there is too little to work on, and the target gets the count of 11 that
// LowerAcTarget2 also uses for targets to be ignored. Global shares are not part of this sum.
void CPostAHP::LowerAcTarget(int i) {
    TAG_P3TARGET& t = m_arrTargets[static_cast<std::size_t>(i)];
    const std::vector<TAG_P3TARGETPC> list = CalcTargetPc(m_strSrc, t.strName, CurrentResult(), nullptr);
    if (list.empty()) {
        P3_LOG("(P3m)\tNo available PC [%s]", t.strName.GetString());
        return;
    }
    double dSum = 0;
    for (const TAG_P3TARGETPC& e : list) {
        P3_LOG("(P3m_AC2)\tDcPC From[%s]=%g", e.strName.GetString(), e.dDcPc);
        dSum += e.dDcPc;
    }
    if (dSum < 0.1) {
        P3_LOG("(P3m)\tSum. of PC =%g (< 0.1), then exit.", dSum);
        t.nCount = 11;
        P3_LOG("(P3m_AC2)\tIgnore from Target[%s]", t.strName.GetString());
        return;
    }
    if (IsDominant(list)) {
        // Only the first entry is corrected here, so the order of the list returned by
        // CalcTargetPc matters.
        CorrectAcContributor(i, list.front(), true);
        return;
    }
    for (const TAG_P3TARGETPC& e : list) CorrectAcContributor(i, e, false);
}

void CPostAHP::CorrectAcContributor(int i, const TAG_P3TARGETPC& e, bool bDominant) {
    const CString strTarget = m_arrTargets[static_cast<std::size_t>(i)].strName;
    const double dErr = m_arrTargets[static_cast<std::size_t>(i)].dErr;
    const double dRate = CalcModRate(dErr, -1);
    P3_LOG(bDominant ? "(P3m_AC2a_2-1-1)\tErr=%5.2f, From[%s], ModRate=%g" : "(P3m_AC2a_2-1-2)\tErr=%5.2f, From[%s], ModRate=%g",
           dErr, e.strName.GetString(), dRate);
    // A contributor that is itself another source is handled by CorrectFromOtherSource, but only
    // if an ER exists for the pair. Without one it goes on to the ordinary CLF correction below.
    if (IsOtherSource(e.strName)) {
        double dEr = 0;
        if (FindExpER(e.strName, strTarget, &dEr)) {
            P3_LOG("(P3m_AC2a)\tExp ER from SSI2 Exists [%s -> %s]=%g", e.strName.GetString(), strTarget.GetString(), dEr);
            CorrectFromOtherSource(i, e.strName, dRate);
            return;
        }
        P3_LOG("(P3m_AC2a)\tNo Exp ER from SSI2 [%s -> %s]", e.strName.GetString(), strTarget.GetString());
    }
    if (bDominant) {
        if (!(e.dDcPc > 0) && !(e.dGcPc > 0)) return;
        // A dominant contributor gets one change, on the path with the larger share, and the
        // global one on a tie. The others may have both paths changed.
        if (e.dDcPc > e.dGcPc)
            UpdateDClf(e.strName, strTarget, dRate);
        else
            UpdateGClf(e.strName, strTarget, dRate);
        return;
    }
    if (e.dDcPc > 0) UpdateDClf(e.strName, strTarget, dRate);
    if (e.dGcPc > 0) UpdateGClf(e.strName, strTarget, dRate);
}

int CPostAHP::P3m2() {
    m_nStage = 2;
    P3_LOG("(P3m2_START)\tFreq=%g", BandCentre());
    // CorrectAcSourcesOf writes these only in its first stage, so values left from there would
    // otherwise still hold during this one.
    m_nClfKind[0] = m_nClfKind[1] = -1;
    for (int nPass = 0; nPass < m_pAHP->AC_REPEAT_COUNT; ++nPass)
        if (g_bAHPAbort.load() || !CorrectAcSources2(nPass)) return 0;
    P3_LOG("(P3m2_END)");
    return 1;
}

// Raises the level through the source's own coupling to the target. An existing global CLF has
// priority: if it is above zero but has no share, nothing is changed, and the direct CLF is not
// tried instead.
void CPostAHP::RaiseAcTarget2(int i) {
    const TAG_P3TARGET& t = m_arrTargets[static_cast<std::size_t>(i)];
    TAG_P3TARGETPC own;
    CalcTargetPc(m_strSrc, t.strName, CurrentResult(), &own);
    const double g = GetGClf(m_strSrc, t.strName);
    const double d = GetDClf(m_strSrc, t.strName);
    if (g > 0) {
        if (!(own.dGcPc > 0)) return;
        const double dRate = CalcModRate(t.dErr, own.dGcPc);
        P3_LOG("(P3m2_AC2a_1-1)\tErr=%5.2f, GcPc[SSI]=%g, ModRate=%g", t.dErr, own.dGcPc, dRate);
        UpdateGClf(m_strSrc, t.strName, dRate);
    } else if (d > 0) {
        if (!(own.dDcPc > 0)) return;
        const double dRate = CalcModRate(t.dErr, own.dDcPc);
        P3_LOG("(P3m2_AC2a_1-2)\tErr=%5.2f, DcPc[SSI]=%g, ModRate=%g", t.dErr, own.dDcPc, dRate);
        UpdateDClf(m_strSrc, t.strName, dRate);
    }
}

void CPostAHP::LowerAcTarget2(int i) {
    TAG_P3TARGET& t = m_arrTargets[static_cast<std::size_t>(i)];
    TAG_P3TARGETPC own;
    CalcTargetPc(m_strSrc, t.strName, CurrentResult(), &own);
    // The choice goes by share and not by CLF value, with the global path tested first: shares of
    // 0.2 global and 0.7 direct still change the global CLF. With both below 0.1 the target is
    // marked to be ignored.
    if (own.dGcPc >= 0.1) {
        const double dRate = CalcModRate(t.dErr, own.dGcPc);
        P3_LOG("(P3m2_AC2a_2-1)\tErr=%5.2f, GcPc[SSI]=%g, ModRate=%g", t.dErr, own.dGcPc, dRate);
        UpdateGClf(m_strSrc, t.strName, dRate);
    } else if (own.dDcPc >= 0.1) {
        const double dRate = CalcModRate(t.dErr, own.dDcPc);
        P3_LOG("(P3m2_AC2a_2-2-1)\tErr=%5.2f, DcPc[SSI]=%g, ModRate=%g", t.dErr, own.dDcPc, dRate);
        UpdateDClf(m_strSrc, t.strName, dRate);
    } else {
        t.nCount = 11;
        P3_LOG("(P3m2_AC2a_2-2-2)\tDcPc[SSI]=%g, GcPc[SSI]=%g", own.dDcPc, own.dGcPc);
        P3_LOG("(P3m2_AC2a_2-2-2)\tIgnore from Target[%s]", t.strName.GetString());
    }
}

// ---- the transmission-CLF split -----------------------------------------------------------------

void CPostAHP::P3_TrClfs() {
    Updates().RemoveAllUpdates();
    ClearGroup();
    // Only the transmission CLFs recorded for the project's targets are split.
    std::vector<CHSEAClfFunction*> functions;
    m_pAHP->CollectTargetTrClfFunctions(functions);
    for (CHSEAClfFunction* pFunction : functions) {
        const CString strName1 = CGfxUtil::WithoutWaveSuffix(pFunction->GetPairSubsystemName(0));
        const CString strName3 = CGfxUtil::WithoutWaveSuffix(pFunction->GetPairSubsystemName(1));
        // A function whose table does not reach the current band is skipped, as are values that
        // are zero, negative or not finite.
        if (m_nFreqIndex < 0 || m_nFreqIndex >= static_cast<int>(pFunction->GetFrequencyCount())) continue;
        const double x = *pFunction->GetClfValuePtr(m_nFreqIndex, 0);
        if (!(x > 0) || !std::isfinite(x)) continue;
        CHSEASubsystemTable plates;
        // Without the imported model the plates are unknown: nothing is changed on missing data.
        if (!GetSystemContext().GetMassLawPlates(strName1, strName3, plates)) {
            P3_LOG("(P3_TrCLF)\tNo plates known [%s->%s]", strName1.GetString(), strName3.GetString());
            continue;
        }
        P3_TrClf(strName1, strName3, x, plates);
    }
    m_updater.SetResultList(m_allResults);
    // The updates are applied together once the last function has been split.
    ApplyUpdates(Updates(), 1);
}

void CPostAHP::P3_TrClf(LPCTSTR lpszName1, LPCTSTR lpszName3, double x, const CHSEASubsystemTable& plates) {
    const double c = GetDClf(lpszName1, lpszName3);
    if (!(c > 0)) return;
    const std::size_t n = static_cast<std::size_t>(plates.GetCount());
    // Both vectors start at zero, so a plate for which no ER gets stored adds nothing to S.
    std::vector<double> rclf(n), er(n);
    double S = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const CString strPlate = Canonical(plates.GetName(static_cast<int>(k)));
        rclf[k] = GetDClf(strPlate, lpszName3);
        FindExpER(lpszName1, CGfxUtil::WithoutWaveSuffix(strPlate), &er[k]);
        S += std::max(0.0, er[k] * rclf[k]);
    }
    if (S >= x && S > 0) {
        P3_LOG("(P3_TrCLF)\tS(RCLF23) >= TrCLF13: %e, %e", S, x);
        const double f = x / S;
        S = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const CString strPlate = Canonical(plates.GetName(static_cast<int>(k)));
            const CString strTo = Canonical(lpszName3);
            double dNew = f * rclf[k] * 0.99;
            P3_LOG("(P3_TrCLF)\tNew RCLF23 [%s->%s]=%e->%e", strPlate.GetString(), strTo.GetString(), rclf[k], dNew);
            // The limits may lower the new value; the sum takes the value queued.
            const int nBefore = Updates().GetUpdateCount();
            LimitDClfByMaxClf(strPlate, strTo, rclf[k], dNew);
            // Starts from the old value, which stays valid if LimitDClfByMaxClf queues nothing for
            // this pair. Only records added since nBefore are searched, so entries from earlier
            // functions are not picked up.
            double dQueued = rclf[k];
            for (int r = nBefore; r < Updates().GetUpdateCount(); ++r) {
                const UPDATE* u = Updates().GetUpdate(r);
                if (u->Type == UPDATE_DIRECT_CLF && u->Name1 == strPlate && u->Name2 == strTo) dQueued = u->NewValue;
            }
            S += std::max(0.0, dQueued * er[k]);
        }
    }
    const double m = x - S;
    P3_LOG("(P3_TrCLF)\tKeep TrCLF13 [%s->%s]=%e, S(Er12*RClf23)=%e, ML13=%e", lpszName1, lpszName3, x, S, m);
    // The direct part of the transmission is what the plates leave; none when they carry it all.
    if (!(m > 0)) return;
    LimitDClfByMaxClf(lpszName1, lpszName3, c, m);
}

// ---- initial CLFs -------------------------------------------------------------------------------

void CPostAHP::InitClfs() {
    // Sets starting values for modifiable direct CLFs into non-structure subsystems, coming from
    // structures, or from any subsystem if the receiver is the main target. Pairs without a
    // positive CLF and a positive maximum are left alone.
    Updates().RemoveAllUpdates();
    ClearGroup();
    CHSEASubsystemTable* pTable = m_pModel ? m_pModel->GetSubsystemTable() : nullptr;
    const CString strMain = Canonical(m_pAHP->m_strTarget);
    for (int r = 0; pTable && r < pTable->GetCount(); ++r) {
        const CString strTo = pTable->GetName(r);
        if (m_pAHP->IsStructure(strTo)) continue;
        for (int s = 0; s < pTable->GetCount(); ++s) {
            const CString strFrom = pTable->GetName(s);
            if (s == r || !(m_pAHP->IsStructure(strFrom) || strTo == strMain) || !IsModClf(strFrom, strTo)) continue;
            const double c = GetDClf(strFrom, strTo);
            const double m = m_safeUpdate.GetMaxClf(strFrom, strTo);
            if (!(c > 0) || !(m > 0)) continue;
            // The start is half the maximum, cut back if the increase would reach the intrinsic
            // loss factor. With a maximum of 0.010, c = 0.001, an intrinsic factor of 0.003 and a
            // total of 0.05, the wanted 0.005 becomes 0.001 + 0.0025 = 0.0035. A pair with no room
            // left keeps its value.
            double dNew = 0.5 * m;
            const double i = m_pModel->GetIntrinsicDlf(strFrom, m_nFreqIndex);
            if (dNew - c >= i) {
                const double v = i - 0.01 * m_pModel->GetTotalDlf(strFrom, m_nFreqIndex);
                if (v < 0) continue;
                dNew = c + v;
            }
            AddRecord(Updates(), UPDATE_DIRECT_CLF, strFrom, strTo, dNew);
            P3_LOG("(P3m_ST1)\tInit CLF[%s -> %s]=%e -> %e", strFrom.GetString(), strTo.GetString(), c, dNew);
        }
    }
    m_updater.SetResultList(m_allResults);
    ApplyUpdates(Updates(), 1);
}
