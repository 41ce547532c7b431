// The first-layer acoustic correction: source-side boxes 30 and 31. They look for a second
// acoustic source SS00 on the dominant path into SSt and judge it, pick the subsystem SS3 that
// SS00 feeds, propose a cut of the direct CLF SS00->SS3, move the correction to a new target
// (SS00 or SS1), or hand it over to the next source of the group.
#include <cmath>
#include <utility>

#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPPaths.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"

namespace {

// Moves entry i of a per-source array to its end; nothing when i is outside it.
template <class T> void Ac1B30MoveToLast(std::vector<T>& v, int i) {
    // The check covers both ends, so an index of -1 from a failed lookup or a per-source array
    // shorter than the source list leaves the array as it is.
    if (i < 0 || static_cast<std::size_t>(i) >= v.size()) return;
    // The entry is taken out before the erase, because erasing shifts the later entries down over
    // its place. The others keep their order: moving entry 0 of A, B, C gives B, C, A.
    T moved = std::move(v[static_cast<std::size_t>(i)]);
    v.erase(v.begin() + i);
    v.push_back(std::move(moved));
}

}  // namespace

// ---- SS00 on the dominant path into SSt -----------------------------------------------------------

int CAutoHP::AC1_BOX_301(tagAcBoxContext* pContext) {
    // Walks path 0 from its start towards SSt and takes the first acoustic source met after SS0 as
    // SS00. Returns 1 when one is found, 0 when none is, and -2 when there is no usable path.
    AHP_STEP_FRAME("AC1_BOX_301", -1);
    AHP_TRACE("(30-1)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(30-1)\tSSt=%s", pContext->SSt.GetString());
    // Both results are reset before the path is checked, so a return of -2 leaves no SS00 or count
    // from an earlier pass.
    pContext->SS00.Empty();
    pContext->bFlag30_1 = 0;
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = pContext->DpSSt.GetDominantPathData();
    if (!pPaths || pPaths->FindMarkedPath(nBand) <= 0) {
        AHP_TRACE("(30-1)\texception occurs");
        return -2;
    }
    CHSEASubsystemTable sources;
    GetModelAcSourceSubsystems(sources);
    const int nLength = pPaths->GetPathLength(nBand, 0);
    CString s;
    int nMarker = 0;
    for (int n = 0; n < nLength; ++n) {
        Ac1PathNode(pPaths, nBand, 0, n, s, nMarker, false);
        AHP_TRACE("(30-1)\t[candidate]\tSSt DP1 SS(n=%d)=%s", n, s.GetString());
    }
    int nCount = 0;
    bool bSourceMet = false;
    // Entry 0 lies next to SSt and the highest entry is the start of the path, hence the downward
    // count. With the entries B, A, SS0, marker, the marker is skipped, SS0 is met at n=2, and
    // then A and B are tested in that order.
    for (int n = nLength - 1; n >= 0; --n) {
        Ac1PathNode(pPaths, nBand, 0, n, s, nMarker);
        s = Ac1Normalised(s);
        // Markers and target subsystems are dropped before the comparison with SS0. If SS0 is
        // itself a target, it is not seen as met here and the box answers No.
        if (nMarker != DP_NODE_SUBSYSTEM || IsTargetSubsystem(s)) continue;
        if (!bSourceMet) {
            bSourceMet = s == pContext->SS0;
            continue;
        }
        // The table names the sources with their wave signs.
        const bool bSource = sources.Index(s) >= 0 || sources.Index(WithWaveSign(s)) >= 0;
        // Beyond SS0 a node must be a listed source, differ from both ends, and be connected to
        // SS0. A second appearance of SS0 on the path is therefore not counted.
        if (s == pContext->SS0 || s == pContext->SSt || !bSource || !Ac1Connected(pContext->SS0, s)) continue;
        AHP_TRACE("(30-1)\tSS00=%s", s.GetString());
        // The first match becomes SS00, while later ones only raise the count. Two matches A and B
        // give SS00=A and bFlag30_1=2, which AC1_BOX_302 then turns into a No.
        if (nCount++ == 0) pContext->SS00 = s;
    }
    pContext->bFlag30_1 = nCount;
    const bool bYes = !pContext->SS00.IsEmpty();
    AHP_TRACE("(30-1)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_302(tagAcBoxContext* pContext) {
    // Yes needs both a positive value for SS0->SS00 and exactly one candidate counted by
    // AC1_BOX_301, so that box has to run first. A positive value with a count of 2 is still a No.
    AHP_STEP_FRAME("AC1_BOX_302", -1);
    AHP_TRACE("(30-2)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(30-2)\tSS00=%s", pContext->SS00.GetString());
    const double er = GetExpER(pContext->SS0, pContext->SS00, -1);
    AHP_TRACE("(30-2)\tER_exp_SS0_SS00=%e", er);
    const bool bYes = er > 0 && pContext->bFlag30_1 == 1;
    AHP_TRACE("(30-2)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- tolerance tests ------------------------------------------------------------------------------

int CAutoHP::AC1_BOX_303(tagAcBoxContext* pContext) {
    // Reads SS00's error through m_mer, that is, from whatever result data m_mer holds at the
    // moment, unlike AC1_BOX_307, which looks into SS00's own results. There is no exception
    // branch here: an unset error simply ends in No.
    AHP_STEP_FRAME("AC1_BOX_303", -1);
    AHP_TRACE("(30-3)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(30-3)\tSS00=%s", pContext->SS00.GetString());
    const double e = m_mer.GetMERError(pContext->SS00);
    AHP_TRACE("(30-3)\tSS00 Err=%e", e);
    const double t = pContext->SrcTargetValue;
    AHP_TRACE("(30-3)\tTargetValue=%e", t);
    // An unset error is larger than any tolerance.
    const bool bYes = std::fabs(e) <= t;
    AHP_TRACE("(30-3)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

bool CAutoHP::Ac1Ss00Error(LPCTSTR lpszTag, tagAcBoxContext* pContext, double dDefault, double& e, double& t) {
    // Measures SS3's error in the results of the source SS00. A local CAHPMER is used so that the
    // result data set in m_mer stays in place for the other boxes; only the frequency index is
    // taken over. When this returns false, t has not been written, so callers must not use it.
    CAHPMER mer;
    mer.SetFreqIndex(m_mer.GetFreqIndex());
    mer.SetResultData(Ac1SourceResult(pContext->SS00));
    // Missing result data for SS00 is turned into the unset value, so it takes the same failure
    // path as an unset error.
    e = mer.GetResultData() ? mer.GetMERError(pContext->SS3) : kAcClfUnset;
    AHP_TRACE("%s\tSS3 Err=%e", lpszTag, e);
    // NaN needs its own test because it compares unequal to everything, the unset value included.
    if (e == kAcClfUnset || std::isnan(e)) {
        AHP_TRACE("%s\texception occurs", lpszTag);
        return false;
    }
    t = TargetValueOf(pContext->SS00, dDefault);
    AHP_TRACE("%s\tTargetValue=%e", lpszTag, t);
    return true;
}

int CAutoHP::AC1_BOX_307(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_307", -1);
    AHP_TRACE("(30-7)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(30-7)\tSS00=%s", pContext->SS00.GetString());
    AHP_TRACE("(30-7)\tSS3=%s", pContext->SS3.GetString());
    double e = 0, t = 0;
    if (!Ac1Ss00Error("(30-7)", pContext, 3.0, e, t)) return -2;
    // The band is two-sided and includes its limits: with t=3, errors of -3 and 3 are a Yes and
    // 3.1 is a No.
    const bool bYes = std::fabs(e) <= t;
    AHP_TRACE("(30-7)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_3011(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_3011", -1);
    AHP_TRACE("(30-11)\tSS00=%s", pContext->SS00.GetString());
    AHP_TRACE("(30-11)\tSS3=%s", pContext->SS3.GetString());
    double e = 0, t = 0;
    if (!Ac1Ss00Error("(30-11)", pContext, pContext->SrcTargetValue, e, t)) return -2;
    // One-sided, unlike AC1_BOX_307: with t=3, an error of -3.5 is a Yes, while -3 and 4 are both
    // a No.
    const bool bYes = e < -t;
    AHP_TRACE("(30-11)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- SS3 fed by SS00 ------------------------------------------------------------------------------

int CAutoHP::AC1_BOX_304(tagAcBoxContext* pContext) {
    // Finds the subsystem that SS00 feeds on path 0, which is the entry one index below SS00,
    // since lower entries lie nearer to SSt. SS00 must have been set by AC1_BOX_301 before.
    AHP_STEP_FRAME("AC1_BOX_304", -1);
    AHP_TRACE("(30-4)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(30-4)\tSS00=%s", pContext->SS00.GetString());
    pContext->SS3.Empty();
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = pContext->DpSSt.GetDominantPathData();
    const int nLength = pPaths ? pPaths->GetPathLength(nBand, 0) : 0;
    if (nLength <= 0) {
        AHP_TRACE("(30-4)\texception occurs");
        return -2;
    }
    CString s;
    int nMarker = 0;
    for (int n = 0; n < nLength; ++n) {
        Ac1PathNode(pPaths, nBand, 0, n, s, nMarker, false);
        AHP_TRACE("(30-4)\t[candidate]\tSSt DP1 SS(n=%d)=%s", n, s.GetString());
    }
    CString strCandidate;
    // The search starts at the beginning of the path and stops at the first SS00. With the entries
    // X, SS00, SS0, the match is at n=1 and X becomes the candidate.
    for (int n = nLength - 1; n >= 0; --n) {
        Ac1PathNode(pPaths, nBand, 0, n, s, nMarker);
        if (s != pContext->SS00) continue;
        // SS00 at entry 0 feeds SSt directly: nothing lies between them.
        if (n > 0) Ac1PathNode(pPaths, nBand, 0, n - 1, strCandidate, nMarker);
        break;
    }
    AHP_TRACE("(30-4)\tSS3=%s", strCandidate.GetString());
    CHSEAResultData* pSs00Result = Ac1SourceResult(pContext->SS00);
    // An empty candidate means that SS00 is not on the path or sits at entry 0. Both cases end in
    // -2 with SS3 left empty.
    if (strCandidate.IsEmpty() || !pSs00Result) {
        AHP_TRACE("(30-4)\texception occurs");
        return -2;
    }
    double er = GetExpER(pContext->SS00, strCandidate, -1);
    AHP_TRACE("(30-4)\tER_exp_SS00_SS3=%e", er);
    // A candidate without a positive value is tried once more under its name on the other side.
    // Written as a negation, the test also catches NaN.
    if (!(er > 0)) {
        CGfxUtil::SwapSideSuffix(strCandidate);
        AHP_TRACE("(30-4)\tSS3=%s", strCandidate.GetString());
        er = GetExpER(pContext->SS00, strCandidate, -1);
        AHP_TRACE("(30-4)\tER_exp_SS00_SS3=%e", er);
    }
    // The name tried last is stored even when the answer is No, so SS3 may then hold the swapped
    // side.
    pContext->SS3 = strCandidate;
    // This is done for Yes and No alike, on the same result data from which Ac1Ss00Error reads
    // SS3's error.
    pSs00Result->Update(nullptr, 0, nullptr);
    const bool bYes = er > 0;
    AHP_TRACE("(30-4)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- status tests ---------------------------------------------------------------------------------

int CAutoHP::Ac1StatusTest(LPCTSTR lpszTag, LPCTSTR lpszRole, tagAcBoxContext* pContext, const CString& strName) {
    // Shared by boxes 30-5 and 31-1. Only a status of exactly 1 is a Yes; 0 and 2 are both a No.
    // Nothing in the context changes.
    AHP_TRACE("%s\tSS0=%s", lpszTag, pContext->SS0.GetString());
    AHP_TRACE("%s\t%s=%s", lpszTag, lpszRole, strName.GetString());
    const unsigned nStatus = m_ssStatus.GetStatus(strName);
    AHP_TRACE("%s\t%s TFlag=%u", lpszTag, lpszRole, nStatus);
    const bool bYes = nStatus == 1;
    AHP_TRACE("%s\tgo to %s", lpszTag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_305(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_305", -1);
    return Ac1StatusTest("(30-5)", "SS00", pContext, pContext->SS00);
}

int CAutoHP::AC1_BOX_311(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_311", -1);
    return Ac1StatusTest("(31-1)", "SS1", pContext, pContext->SS1);
}

// ---- target changes -------------------------------------------------------------------------------

int CAutoHP::AC1_BOX_306(tagAcBoxContext* pContext) {
    // Makes SS00 the target. SSt is assigned before the push, so the tail of m_lstTargetStack is
    // the new target and not the old one. The box has no failing outcome.
    AHP_STEP_FRAME("AC1_BOX_306", -1);
    AHP_TRACE("(30-6)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(30-6)\tSS00=%s", pContext->SS00.GetString());
    AHP_TRACE("(30-6)\tSSt(old)=%s", pContext->SSt.GetString());
    pContext->SSt = pContext->SS00;
    AHP_TRACE("(30-6)\tSSt(new)=%s", pContext->SSt.GetString());
    m_lstTargetStack.AddTail(pContext->SSt);
    return 1;
}

int CAutoHP::AC1_BOX_312(tagAcBoxContext* pContext) {
    // The counterpart of AC1_BOX_306 with SS1 as the new target, under the same rule that SSt and
    // the tail of the target stack agree afterwards.
    AHP_STEP_FRAME("AC1_BOX_312", -1);
    AHP_TRACE("(31-2)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(31-2)\tSS1=%s", pContext->SS1.GetString());
    AHP_TRACE("(31-2)\tSSt=%s", pContext->SSt.GetString());
    pContext->SSt = pContext->SS1;
    AHP_TRACE("(31-2)\ttarget changes");
    m_lstTargetStack.AddTail(pContext->SSt);
    AHP_TRACE("(31-2)\tSSt=%s", pContext->SSt.GetString());
    return 1;
}

// ---- hand-over to the next source -----------------------------------------------------------------

int CAutoHP::AC1_BOX_308(tagAcBoxContext* pContext) {
    // Sends SS0 to the end of the group so that the source behind it moves up to its index. The
    // result data, flags, status rows, layer index and layer counts are all addressed by source
    // index, so each needs the same move; leaving one out would pair a source with another one's
    // data. Returns 1 after a move, 19 when SS0 was flagged already, and -2 when it has no entry.
    AHP_STEP_FRAME("AC1_BOX_308", -1);
    AHP_TRACE("(30-8)\tSS0=%s", pContext->SS0.GetString());
    const int nSources = static_cast<int>(m_arrResultData.size());
    // There may be more results than flags, so a missing flag is logged as 0 instead of being read
    // beyond the end.
    auto flag = [this](int i) { return i < static_cast<int>(m_arrSrcFlag.size()) ? m_arrSrcFlag[static_cast<std::size_t>(i)] : 0; };
    for (int i = 0; i < nSources; ++i)
        AHP_TRACE("(30-8)\t[before]\tSrcSS=%s\tSrcChangeFlag[%d]=%d", FirstInputSubsystem(m_arrResultData[i]).GetString(), i,
                  flag(i));
    int idx = FindSourceIndex(pContext->SS0);
    // The group may list the source with its wave sign while the context holds the plain name,
    // hence the second lookup.
    if (idx < 0) idx = FindSourceIndex(WithWaveSign(pContext->SS0));
    // SS0 is not a source of the group, or the group has no flag for it: nothing to hand over.
    if (idx < 0 || idx >= static_cast<int>(m_arrSrcFlag.size())) {
        AHP_TRACE("(30-8)\texception occurs");
        return -2;
    }
    const std::size_t k = static_cast<std::size_t>(idx);
    // A flag already set means that this source has been moved back once. Stopping here, before
    // anything is changed, keeps the group from being rotated endlessly.
    if (m_arrSrcFlag[k] != 0) {
        AHP_TRACE("(30-8)\tgo to (16)");
        return 19;
    }
    // The flag is set before the move so that it travels with its source. With SS0 at index 0 of
    // three, the flags 0, 0, 0 become 1, 0, 0 and then 0, 0, 1.
    m_arrSrcFlag[k] = 1;
    Ac1B30MoveToLast(m_arrSrcFlag, idx);
    for (int i = 0; i < nSources; ++i)
        AHP_TRACE("(30-8)\t[after]\tSrcSS=%s\tSrcChangeFlag[%d]=%d", FirstInputSubsystem(m_arrResultData[i]).GetString(), i,
                  flag(i));
    for (int i = 0; i < nSources; ++i)
        AHP_TRACE("(30-8)\t[before]\t#%d SSsrc=%s", i, FirstInputSubsystem(m_arrResultData[i]).GetString());
    Ac1B30MoveToLast(m_arrResultData, idx);
    for (int i = 0; i < nSources; ++i)
        AHP_TRACE("(30-8)\t[after]\t#%d SSsrc=%s", i, FirstInputSubsystem(m_arrResultData[i]).GetString());
    // The moves use the idx found before the first of them, because SS0 no longer stands at that
    // index once the results have moved.
    m_ssStatus.MoveRowToLast(idx);
    LayerIndexMoveToLast(idx);
    // The layer count belongs to the source's layers and moves with them.
    Ac1B30MoveToLast(m_arrLayerCount, idx);
    return 1;
}

int CAutoHP::AC1_BOX_309(tagAcBoxContext* /*pContext*/) {
    // Only logs and answers 1; the context is not touched. The reordering itself is done in
    // AC1_BOX_308.
    AHP_STEP_FRAME("AC1_BOX_309", -1);
    AHP_TRACE("(309)\tchange the src subsystem");
    return 1;
}

// ---- CLF proposals --------------------------------------------------------------------------------

int CAutoHP::AC1_BOX_3011a(tagAcBoxContext* pContext) {
    // Works on the pair SS00->SS3, so both names must be set by the earlier boxes. It shares its
    // routine with AC1_BOX_314, which passes 0.5 for SS0->SSt where this one passes 0.1.
    AHP_STEP_FRAME("AC1_BOX_3011a", -1);
    return Ac1ProposeDirect("(30-11a)", nullptr, "SS00", pContext->SS00, "SS3", pContext->SS3, 0.1, true, kAcClfUnset,
                            pContext->CLF_d_SS00_SS3, pContext->CLF_d_new_SS00_SS3);
}

int CAutoHP::AC1_BOX_314(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_314", -1);
    return Ac1ProposeDirect("(31-4)", nullptr, "SS0", pContext->SS0, "SSt", pContext->SSt, 0.5, true, kAcClfUnset,
                            pContext->CLF_d_SS0_SSt, pContext->CLF_d_new_SS0_SSt);
}

// ---- DP2 into SSt ---------------------------------------------------------------------------------

int CAutoHP::AC1_BOX_313(tagAcBoxContext* pContext) {
    // Asks whether the second dominant path enters SSt from SS0. Ranks count from 0, so rank 1 is
    // the DP2 of the log, and its node 0 is the one next to SSt.
    AHP_STEP_FRAME("AC1_BOX_313", -1);
    AHP_TRACE("(31-3)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(31-3)\tSSt=%s", pContext->SSt.GetString());
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = pContext->DpSSt.GetDominantPathData();
    CString e;
    int nMarker = 0;
    if (!pPaths || pPaths->FindMarkedPath(nBand) <= 1 || !Ac1PathNode(pPaths, nBand, 1, 0, e, nMarker)) {
        AHP_TRACE("(31-3)\texception occurs");
        return -2;
    }
    AHP_TRACE("(31-3)\tSSt DP2 SS=%s", e.GetString());
    // The name is brought to the source side before the comparison, so SS0's counterpart on the
    // other side counts as SS0 too.
    if (CGfxUtil::GetSide(e) != m_nSrcSide) {
        CGfxUtil::SwapSideSuffix(e);
        AHP_TRACE("(31-3)\tSSt DP2 SS=%s", e.GetString());
    }
    const bool bYes = e == pContext->SS0;
    AHP_TRACE("(31-3)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_315(tagAcBoxContext* pContext) {
    // Asks whether DP2 carries at least 30 percent of the power flowing into SSt.
    AHP_STEP_FRAME("AC1_BOX_315", -1);
    AHP_TRACE("(31-5)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(31-5)\tSSt=%s", pContext->SSt.GetString());
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = pContext->DpSSt.GetDominantPathData();
    // A missing path set gives 0 here, so the test below leaves before pPaths is used.
    const int nUnmarked = pPaths ? pPaths->FindMarkedPath(nBand) : 0;
    // The share of DP2 needs a second path to weigh.
    if (nUnmarked <= 0 || pPaths->GetPathLength(nBand, 1) <= 0) {
        AHP_TRACE("(31-5)\texception occurs");
        return -2;
    }
    const double dTotal =
        Ac1TracedInflowTotal(&m_logOutput, pPaths, nBand, nUnmarked, "(31-5)\tSSt DP%d SS=%s\tPower=%e", 0);
    AHP_TRACE("(31-5)\tSSt DP Total=%e", dTotal);
    // The limit itself is a Yes: with a total of 10, a DP2 power of 3 passes and 2.9 does not.
    const bool bYes = ahppaths::Power(pPaths, nBand, 1) >= 0.3 * dTotal;
    AHP_TRACE("(31-5)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}
