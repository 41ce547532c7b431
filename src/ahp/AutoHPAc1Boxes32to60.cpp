// The first-layer acoustic correction: the source-side boxes 32 to 35 and the CLF boxes, and
// box 60, the spread of the target's error over the selected sources.
//
// Names in the context are those of the working table (without wave sign); the nodes of
// dominant paths carry their wave signs and are compared without them. A missing value
// (kAcClfUnset) is never scaled or compared as a value: the box reports "exception occurs".
#include <cfloat>
#include <cmath>
#include <vector>

#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "update/AHPModelUpdater.h"

namespace {

// A proposed CLF is the current one times this factor, for example 0.010 becomes 0.008. Both
// proposal helpers in this unit use it.
constexpr double kAc1Src32Factor = 0.8;
// Box 60 hands this to TargetValueOf as the default for SS0's target value.
constexpr double kAc1Src32DefaultTarget = 3.0;

// The path subsystem SSn of the context; null for an n outside 1 to 4.
CString* Ac1Src32Path(tagAcBoxContext* p, int n) {
    // The result points into the context, so it is valid only as long as the context is, and
    // writing through it would change the context.
    switch (n) {
        case 1: return &p->SS1;
        case 2: return &p->SS2;
        case 3: return &p->SS3;
        case 4: return &p->SS4;
        default: return nullptr;
    }
}

CString Ac1Src32PathName(tagAcBoxContext* p, int n) {
    // An n outside 1 to 4 gives an empty name instead of a null pointer, so callers can log it and
    // pass it on without a check of their own.
    const CString* s = Ac1Src32Path(p, n);
    return s ? *s : CString();
}

// The current and the new slot of the pair SSn->SSt, direct or global; null outside 1 to 4.
struct Ac1Src32Slots {
    // Either both pointers are set or both are null, so testing one of them is enough.
    double* current = nullptr;
    double* next = nullptr;
};
Ac1Src32Slots Ac1Src32TargetSlots(tagAcBoxContext* p, int n, int bGlobal) {
    // Current and new slot must belong to the same n and the same kind. A further SSn would need a
    // case here, one in Ac1Src32Path, and a wider reset loop in Ac1ProposeToTarget.
    switch (n) {
        case 1: return bGlobal ? Ac1Src32Slots{&p->CLF_g_SS1_SSt, &p->CLF_g_new_SS1_SSt}
                               : Ac1Src32Slots{&p->CLF_d_SS1_SSt, &p->CLF_d_new_SS1_SSt};
        case 2: return bGlobal ? Ac1Src32Slots{&p->CLF_g_SS2_SSt, &p->CLF_g_new_SS2_SSt}
                               : Ac1Src32Slots{&p->CLF_d_SS2_SSt, &p->CLF_d_new_SS2_SSt};
        case 3: return bGlobal ? Ac1Src32Slots{&p->CLF_g_SS3_SSt, &p->CLF_g_new_SS3_SSt}
                               : Ac1Src32Slots{&p->CLF_d_SS3_SSt, &p->CLF_d_new_SS3_SSt};
        case 4: return bGlobal ? Ac1Src32Slots{&p->CLF_g_SS4_SSt, &p->CLF_g_new_SS4_SSt}
                               : Ac1Src32Slots{&p->CLF_d_SS4_SSt, &p->CLF_d_new_SS4_SSt};
        default: return {};
    }
}

// A node of a path without its wave suffix.
CString Ac1Src32Node(CHSEADominantPathData* P, int nBand, int nRank, int nNode) {
    return CGfxUtil::WithoutWaveSuffix(P->GetNodeName(nBand, nRank, nNode));
}

bool Ac1Src32IsMarker(CHSEADominantPathData* P, int nBand, int nRank, int nNode) {
    // Anything that is not a subsystem counts as a marker, whatever kind of marker it is.
    return P->GetNodeMarker(nBand, nRank, nNode) != DP_NODE_SUBSYSTEM;
}

// The source subsystem of a result without its wave suffix.
CString Ac1Src32Source(CHSEAResultData* pResult) {
    // A null result gives an empty name; AC1_BOX_341 relies on this when the source list holds a
    // null entry.
    return pResult ? CGfxUtil::WithoutWaveSuffix(pResult->GetSourceSubsystem()) : CString();
}

}  // namespace

// ---- helpers -------------------------------------------------------------------------------------

int CAutoHP::Ac1SourceSideErrorTest(const char* pszTag, const char* pszRole, tagAcBoxContext* pContext,
                                    const CString& strSS, bool bBelow) {
    // One test for three boxes: 32-3 and 32-9 ask whether the error lies inside the tolerance,
    // 32-1-1 whether it lies below it. Unlike AC1_BOX_303, a missing error is reported as -2 and
    // not as No.
    AHP_TRACE("%s\tSS0=%s", pszTag, pContext->SS0.GetString());
    AHP_TRACE("%s\t%s=%s", pszTag, pszRole, strSS.GetString());
    const double e = m_mer.GetMERError(strSS);
    AHP_TRACE("%s\t%s Err=%e", pszTag, pszRole, e);
    if (AcIsMissing(e)) {
        AHP_TRACE("%s\texception occurs", pszTag);
        return -2;
    }
    const double t = pContext->SrcTargetValue;
    if (!bBelow) AHP_TRACE("%s\tTargetValue=%e", pszTag, t);
    // With t=3, an error of -4 gives 0 for the tolerance test and 1 for the below test, while an
    // error of 4 gives 0 for both. The limit -3 is inside the tolerance and not below it.
    const int r = (bBelow ? e < -t : std::fabs(e) <= t) ? 1 : 0;
    AHP_TRACE("%s\tgo to %s", pszTag, AcBoxYesNo(r));
    return r;
}

CHSEADominantPathData* CAutoHP::Ac1SourcePaths(const char* pszTag, tagAcBoxContext* pContext) {
    // Calculates the dominant paths into SSt from the result data of the source SS0, which can
    // differ from those held in DpSSt. The caller takes over the returned reference. Null means
    // that the failure is already logged, so callers just return -2.
    CHSEAResultData* pResult = FindSourceResultData(pContext->SS0);
    LPCTSTR lpszSSt = m_ssMgr.Lookup(pContext->SSt);
    // Paths are calculated only if SS0 has result data and SSt is a name that m_ssMgr finds;
    // otherwise P stays null and the failure branch is taken.
    CHSEADominantPathData* P = pResult && lpszSSt ? CalcCheckPaths(pResult, lpszSSt) : nullptr;
    if (P && P->FindMarkedPath(m_nFreqIndex) > 0) return P;
    // A path set without a usable first path is released here, because the caller gets null and
    // could not do it.
    if (P) P->ExternalRelease();
    AHP_TRACE("%s\texception occurs", pszTag);
    return nullptr;
}

// ---- 32-1: SS3, the subsystem that SS0 feeds on DP1 into SSt --------------------------------------

int CAutoHP::AC1_BOX_321(tagAcBoxContext* pContext) {
    // Takes SS3 from the path set already held in DpSSt. AC1_BOX_328 finds SS4 in a similar way,
    // but from paths calculated anew in SS0's result data.
    AHP_STEP_FRAME("AC1_BOX_321", -1);
    AHP_TRACE("(32-1)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(32-1)\tSS3=%s", pContext->SS3.GetString());
    AHP_TRACE("(32-1)\tSSt=%s", pContext->SSt.GetString());
    pContext->SS3.Empty();
    CHSEADominantPathData* P = pContext->DpSSt.GetDominantPathData();
    if (!P || P->GetRankCount() == 0) {
        AHP_TRACE("(32-1)\texception occurs");
        return -2;
    }
    const int nBand = m_nFreqIndex;
    const int nLength = P->GetPathLength(nBand, 0);
    for (int i = 0; i < nLength; ++i)
        AHP_TRACE("(32-1)\t[candidate]\tSSt DP1 SS(n=%d)=%s", i, P->GetNodeName(nBand, 0, i).GetString());
    // From the start of the path towards SSt: the node after SS0 is the one SS0 feeds.
    CString strSS3;
    // The loop ends at 1 because node i - 1 must exist. With the nodes B, SS0, marker, the marker
    // at 2 is skipped, SS0 matches at 1, and B becomes SS3. An SS0 at node 0 has only SSt behind
    // it and gives no SS3 here.
    for (int i = nLength - 1; i > 0; --i) {
        if (Ac1Src32IsMarker(P, nBand, 0, i) || Ac1Src32Node(P, nBand, 0, i) != pContext->SS0) continue;
        strSS3 = Ac1Src32Node(P, nBand, 0, i - 1);
        break;
    }
    AHP_TRACE("(32-1)\tSS3=%s", strSS3.GetString());
    // Names in the context are kept on the source side, so a node of the other side is replaced by
    // its counterpart before the lookup in GetExpER.
    if (CGfxUtil::GetSide(strSS3) != m_nSrcSide) {
        CGfxUtil::SwapSideSuffix(strSS3);
        AHP_TRACE("(32-1)\tSS3=%s", strSS3.GetString());
    }
    const double er = GetExpER(pContext->SS0, strSS3, -1);
    AHP_TRACE("(32-1)\tER_exp_SS0_SS3=%e", er);
    // Stored before the answer is formed, so SS3 holds the candidate after a No as well.
    pContext->SS3 = strSS3;
    const int r = er > 0 ? 1 : 0;
    AHP_TRACE("(32-1)\tgo to %s", AcBoxYesNo(r));
    return r;
}

// ---- 32-1a and 32a: is SS3 the target --------------------------------------------------------------

int CAutoHP::AC1_BOX_321a(tagAcBoxContext* pContext) {
    // Tests the SS3 left by AC1_BOX_321 and changes nothing. AC1_BOX_32a makes the same test and
    // differs in its log lines.
    AHP_STEP_FRAME("AC1_BOX_321a", -1);
    AHP_TRACE("(32-1a)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(32-1a)\tSS3=%s", pContext->SS3.GetString());
    const int r = IsTargetSubsystem(pContext->SS3) ? 1 : 0;
    AHP_TRACE("(32-1a)\tgo to %s", AcBoxYesNo(r));
    return r;
}

int CAutoHP::AC1_BOX_32a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_32a", -1);
    AHP_TRACE("(32a)\tSS3=%s", pContext->SS3.GetString());
    const int r = IsTargetSubsystem(pContext->SS3) ? 1 : 0;
    AHP_TRACE("(32a)\tgoto %s", AcBoxYesNo(r));
    return r;
}

// ---- error tests: 32-3 (SSt), 32-9 (SS4), 32-1-1 (SS3) -------------------------------------------

int CAutoHP::AC1_BOX_323(tagAcBoxContext* pContext) {
    // A two-sided test on the target itself, so an error too high and one too low are both a No.
    AHP_STEP_FRAME("AC1_BOX_323", -1);
    return Ac1SourceSideErrorTest("(32-3)", "SSt", pContext, pContext->SSt, false);
}

int CAutoHP::AC1_BOX_329(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_329", -1);
    return Ac1SourceSideErrorTest("(32-9)", "SS4", pContext, pContext->SS4, false);
}

int CAutoHP::AC1_BOX_3211a(tagAcBoxContext* pContext) {
    // A one-sided test: an SS3 that lies too high gives the same No as one inside the tolerance.
    AHP_STEP_FRAME("AC1_BOX_3211a", -1);
    return Ac1SourceSideErrorTest("(32-1-1)", "SS3", pContext, pContext->SS3, true);
}

// ---- 32-13, 32-11, 32-10 --------------------------------------------------------------------------

int CAutoHP::AC1_BOX_3213(tagAcBoxContext* pContext) {
    // Only a status of exactly 1 is a Yes, the same rule as in Ac1StatusTest.
    AHP_STEP_FRAME("AC1_BOX_3213", -1);
    AHP_TRACE("(32-13)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(32-13)\tSS4=%s", pContext->SS4.GetString());
    const unsigned nFlag = m_ssStatus.GetStatus(pContext->SS4);
    AHP_TRACE("(32-13)\tSS4 TFlag=%u", nFlag);
    const int r = nFlag == 1 ? 1 : 0;
    AHP_TRACE("(32-13)\tgo to %s", AcBoxYesNo(r));
    return r;
}

int CAutoHP::AC1_BOX_3211(tagAcBoxContext* pContext) {
    // SS3 comes from the paths that DpSSt held in AC1_BOX_321, SS4 from those calculated in SS0's
    // result data. Equal names mean that SS0 feeds the same subsystem in both. The two boxes have
    // already brought the names to the source side and removed wave suffixes, so a plain
    // comparison is enough.
    AHP_STEP_FRAME("AC1_BOX_3211", -1);
    AHP_TRACE("(32-11)\tSS3=%s", pContext->SS3.GetString());
    AHP_TRACE("(32-11)\tSS4=%s", pContext->SS4.GetString());
    const int r = pContext->SS3 == pContext->SS4 ? 1 : 0;
    AHP_TRACE("(32-11)\tgo to %s", AcBoxYesNo(r));
    return r;
}

int CAutoHP::AC1_BOX_3210(tagAcBoxContext* pContext) {
    // Makes SS4 the target and appends it to m_lstTargetStack, as boxes 30-6 and 31-2 do with SS00
    // and SS1. The assignment comes first so that the stack receives the new name.
    AHP_STEP_FRAME("AC1_BOX_3210", -1);
    AHP_TRACE("(32-10)\tSS4=%s", pContext->SS4.GetString());
    AHP_TRACE("(32-10)\tSSt=%s", pContext->SSt.GetString());
    pContext->SSt = pContext->SS4;
    AHP_TRACE("(32-10)\ttarget changes");
    m_lstTargetStack.AddTail(pContext->SSt);
    AHP_TRACE("(32-10)\tSS4=%s", pContext->SS4.GetString());
    AHP_TRACE("(32-10)\tSSt=%s", pContext->SSt.GetString());
    return 1;
}

// ---- 32-5: where DP1 into SSt starts in SS0's result data -----------------------------------------

int CAutoHP::AC1_BOX_325(tagAcBoxContext* pContext) {
    // Sorts the start of DP1 into several outcomes, where the order of the tests matters: 19 for a
    // broken path or a structure that is no source, 21 for a structure-side source, then 1 or 0
    // for whether the path starts at SS0. A failed path calculation gives -2.
    AHP_STEP_FRAME("AC1_BOX_325", -1);
    AHP_TRACE("(32-5)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(32-5)\tSSt=%s", pContext->SSt.GetString());
    // The path set is handed to a CAHPDpData for the length of the call, so the returns below do
    // not release it themselves.
    CAHPDpData paths(Ac1SourcePaths("(32-5)", pContext));
    CHSEADominantPathData* P = paths.GetDominantPathData();
    if (!P) return -2;
    const int nBand = m_nFreqIndex;
    const int nLength = P->GetPathLength(nBand, 0);
    for (int i = 0; i < nLength; ++i)
        AHP_TRACE("(32-5)\tSSt DP1 SS(n=%d)=%s", i, P->GetNodeName(nBand, 0, i).GetString());
    // This loop only writes the log. It goes on to the next rank as long as the node next to SSt,
    // brought to the source side, is SSt itself, and it also ends when an abort has been
    // requested.
    for (int i = 0; i < P->GetRankCount() && P->GetPathLength(nBand, i) > 0; ++i) {
        CString s = Ac1Src32Node(P, nBand, i, 0);
        AHP_TRACE("(32-5)\tSSt DP%d SS=%s", i + 1, s.GetString());
        if (CGfxUtil::GetSide(s) != m_nSrcSide) {
            CGfxUtil::SwapSideSuffix(s);
            AHP_TRACE("(32-5)\tSSt DP%d SS=%s", i + 1, s.GetString());
        }
        if (g_bAHPAbort.load() || s != pContext->SSt) break;
    }
    // The start of the path is its last subsystem: a complete path ends with a marker.
    CString strStart;
    // Counts down from the start of the path and takes the first node that is no marker. For the
    // nodes B, SS0, marker this is SS0. A path made up of markers leaves the name empty.
    for (int i = nLength - 1; i >= 0 && strStart.IsEmpty(); --i)
        if (!Ac1Src32IsMarker(P, nBand, 0, i)) strStart = Ac1Src32Node(P, nBand, 0, i);
    if (CGfxUtil::GetSide(strStart) != m_nSrcSide) CGfxUtil::SwapSideSuffix(strStart);
    CHSEASubsystemTable sources;
    GetModelStSourceSubsystems(sources);
    bool bStSource = false;
    // An empty start name skips the loop, so it cannot match an entry of the table. Table names
    // lose their wave suffix first because strStart has none.
    for (int i = 0; i < sources.GetCount() && !strStart.IsEmpty(); ++i)
        bStSource = bStSource || CGfxUtil::WithoutWaveSuffix(sources.GetName(i)) == strStart;
    const bool bStructure = !strStart.IsEmpty() && IsStructure(strStart);
    const bool bBroken = P->IsError(nBand, 0) || P->IsLooped(nBand, 0);
    // A broken or looped path is tested before the source kinds, since its start says nothing
    // reliable. A looped path that starts at a listed structure source therefore returns 19 and
    // not 21.
    if (bBroken || (!bStSource && bStructure)) {
        AHP_TRACE("(32-5)\tgo to (16)");
        return 19;
    }
    if (bStSource) {
        AHP_TRACE("(32-5)\tgo to (d)");
        return 21;
    }
    // What is left is an intact path whose start is neither a listed structure source nor any
    // other structure. An empty start is a No.
    const int r = !strStart.IsEmpty() && strStart == pContext->SS0 ? 1 : 0;
    AHP_TRACE("(32-5)\tgo to %s", AcBoxYesNo(r));
    return r;
}

// ---- 32-5-1: does DP1 into SSt differ in SS0's result data -----------------------------------------

int CAutoHP::AC1_BOX_3251(tagAcBoxContext* pContext) {
    // Compares the DP1 held in DpSSt with the one calculated from SS0's result data. Here 1 means
    // that the paths differ and 0 that they are the same.
    AHP_STEP_FRAME("AC1_BOX_3251", -1);
    AHP_TRACE("(32-5-1)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(32-5-1)\tSSt=%s", pContext->SSt.GetString());
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pOld = pContext->DpSSt.GetDominantPathData();
    if (!pOld || pOld->FindMarkedPath(nBand) <= 0) {
        AHP_TRACE("(32-5-1)\texception occurs");
        return -2;
    }
    const int nOld = pOld->GetPathLength(nBand, 0);
    for (int i = 0; i < nOld; ++i)
        AHP_TRACE("(32-5-1)\t[candidate]\tSSt DP1(old) SS(n=%d)=%s", i, pOld->GetNodeName(nBand, 0, i).GetString());
    // The new paths are kept in a local holder and not in DpSSt, because the old ones are still
    // needed for the comparison and stay in the context afterwards.
    CAHPDpData paths(Ac1SourcePaths("(32-5-1)", pContext));
    CHSEADominantPathData* pNew = paths.GetDominantPathData();
    if (!pNew) return -2;
    const int nNew = pNew->GetPathLength(nBand, 0);
    for (int i = 0; i < nNew; ++i)
        AHP_TRACE("(32-5-1)\t[candidate]\tSSt DP1(new) SS(n=%d)=%s", i, pNew->GetNodeName(nBand, 0, i).GetString());
    // Different lengths settle the answer and keep the loop from running, so an index below nOld
    // is valid in both paths.
    int r = nOld != nNew ? 1 : 0;
    for (int i = 0; i < nOld && !r; ++i)
        if (pOld->GetNodeName(nBand, 0, i) != pNew->GetNodeName(nBand, 0, i)) r = 1;
    AHP_TRACE("(32-5-1)\tgo to %s", AcBoxYesNo(r));
    return r;
}

// ---- 32-8: SS4, the subsystem that SS0 feeds on DP1 into SSt in SS0's result data -------------------

int CAutoHP::AC1_BOX_328(tagAcBoxContext* pContext) {
    // Besides finding SS4, this box replaces the path set in DpSSt by the one from SS0's result
    // data, so boxes that read DpSSt afterwards see the new paths.
    AHP_STEP_FRAME("AC1_BOX_328", -1);
    AHP_TRACE("(32-8)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(32-8)\tSSt=%s", pContext->SSt.GetString());
    pContext->SS4.Empty();
    // The former path set is dropped before the new one is calculated. If that fails, DpSSt stays
    // empty and does not keep paths from other result data.
    pContext->DpSSt.SetDominantPathData(nullptr);
    CHSEADominantPathData* P = Ac1SourcePaths("(32-8)", pContext);
    if (!P) return -2;
    // Held from now on; dropped again when no SS4 is found.
    pContext->DpSSt.SetDominantPathData(P);
    const int nBand = m_nFreqIndex;
    const int nLength = P->GetPathLength(nBand, 0);
    for (int i = 0; i < nLength; ++i)
        AHP_TRACE("(32-8)\tSSt DP1 SS(n=%d)=%s", i, P->GetNodeName(nBand, 0, i).GetString());
    // The path from its start to SSt; position 0 holds the marker that ends a complete path.
    std::vector<CString> chain;
    // The nodes are stored from SSt backwards, so they are reversed here. With the nodes B, SS0,
    // marker and the target T, the chain is marker, SS0, B, T, and B becomes SS4.
    for (int i = nLength - 1; i >= 0; --i) chain.push_back(Ac1Src32Node(P, nBand, 0, i));
    // Appending SSt lets SS0 at node 0 find what it feeds: the nodes SS0, marker give the chain
    // marker, SS0, T, and SS4 becomes T. AC1_BOX_321 finds nothing in that case.
    chain.push_back(pContext->SSt);
    CString strSS4;
    for (std::size_t p = 1; p < chain.size(); ++p) {
        if (chain[p] != pContext->SS0) continue;
        // SS0 at the end of the chain (SS0 is SSt) feeds nothing on it.
        if (p + 1 < chain.size()) strSS4 = chain[p + 1];
        break;
    }
    AHP_TRACE("(32-8)\tSS4=%s", strSS4.GetString());
    if (strSS4.IsEmpty()) {
        pContext->DpSSt.SetDominantPathData(nullptr);
        AHP_TRACE("(32-8)\texception occurs");
        return -2;
    }
    // SS4 is brought to the source side like SS3 in AC1_BOX_321; otherwise AC1_BOX_3211 could see
    // two sides of one subsystem as different.
    if (CGfxUtil::GetSide(strSS4) != m_nSrcSide) {
        CGfxUtil::SwapSideSuffix(strSS4);
        AHP_TRACE("(32-8)\tSS4=%s", strSS4.GetString());
    }
    const double er = GetExpER(pContext->SS0, strSS4, -1);
    AHP_TRACE("(32-8)\tER_exp_SS0_SS4=%e", er);
    // SS4 is stored and DpSSt keeps the new paths for Yes and No alike; only the failing returns
    // clear them.
    pContext->SS4 = strSS4;
    const int r = er > 0 ? 1 : 0;
    AHP_TRACE("(32-8)\tgo to %s", AcBoxYesNo(r));
    return r;
}

// ---- 32-2 and 32-7: proposals of the direct CLF from SS0 -------------------------------------------

int CAutoHP::Ac1ProposeFromSource(const char* pszTag, const char* pszRole, tagAcBoxContext* pContext,
                                  const CString& b, double& dCurrent, double& dNew) {
    // Reads the direct CLF from SS0 to b and writes the current and the reduced value into the two
    // slots of the caller. It only proposes: m_resultData is read and not changed. Returns 1 with
    // both slots set, 19 when the pair is not coupled, and -2 when the CLF is missing.
    AHP_TRACE("%s\tSS0=%s", pszTag, pContext->SS0.GetString());
    AHP_TRACE("%s\t%s=%s", pszTag, pszRole, b.GetString());
    // Both slots are reset first, so after a 19 or -2 no proposal from an earlier pass is left to
    // be applied.
    dCurrent = dNew = kAcClfUnset;
    // An uncoupled pair is told apart from a coupled one without a value. Note the different code:
    // Ac1ProposeToTarget answers 0 in this case.
    if (!ChartDirectlyCoupled(pContext->SS0, b)) {
        AHP_TRACE("%s\tSS0 and %s not connected", pszTag, pszRole);
        return 19;
    }
    const double v = m_resultData.GetDClf(pContext->SS0, b);
    AHP_TRACE("%s\tCLF_d_SS0_%s=%e", pszTag, pszRole, v);
    if (AcIsMissing(v)) {
        AHP_TRACE("%s\texception occurs", pszTag);
        return -2;
    }
    const double n = v * kAc1Src32Factor;
    AHP_TRACE("%s\tCLF_d_new_SS0_%s=%e", pszTag, pszRole, n);
    // The slots are filled together at the end, so a current value does not appear without its new
    // one.
    dCurrent = v;
    dNew = n;
    return 1;
}

int CAutoHP::AC1_BOX_322(tagAcBoxContext* pContext) {
    // Needs the SS3 that AC1_BOX_321 has stored.
    AHP_STEP_FRAME("AC1_BOX_322", -1);
    return Ac1ProposeFromSource("(32-2)", "SS3", pContext, pContext->SS3, pContext->CLF_d_SS0_SS3,
                                pContext->CLF_d_new_SS0_SS3);
}

int CAutoHP::AC1_BOX_327(tagAcBoxContext* pContext) {
    // The same proposal as AC1_BOX_322 for the direct step from SS0 to the target.
    AHP_STEP_FRAME("AC1_BOX_327", -1);
    return Ac1ProposeFromSource("(32-7)", "SSt", pContext, pContext->SSt, pContext->CLF_d_SS0_SSt,
                                pContext->CLF_d_new_SS0_SSt);
}

// ---- 34-1 to 34-4 -----------------------------------------------------------------------------------

int CAutoHP::AC1_BOX_341(tagAcBoxContext* pContext) { return AC1_BOX_341(pContext, 1); }

int CAutoHP::AC1_BOX_341(tagAcBoxContext* pContext, int n) {
    // Collects in arrResultData the results of the sources that feed SSn or are SSn. AC1_BOX_342
    // and AC1_BOX_60 work on this selection, so a later call with another n changes what they see.
    AHP_STEP_FRAME("AC1_BOX_341", -1);
    const CString strSSn = Ac1Src32PathName(pContext, n);
    AHP_TRACE("(34-1)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(34-1)\tSS%d=%s", n, strSSn.GetString());
    // The selection of an earlier call is dropped first; without this, sources of another SSn
    // would stay in it.
    pContext->arrResultData.clear();
    std::vector<CHSEAResultData*> results;
    GetAllSourceResultData(results);
    for (CHSEAResultData* p : results) {
        const CString src = Ac1Src32Source(p);
        const double er = GetExpER(src, strSSn, -1);
        AHP_TRACE("(34-1)\t[candidate]\tSSsrc=%s\tER_exp_SSsrc_SS%d=%e", src.GetString(), n, er);
        // A source equal to SSn is taken without a positive value. The test for an empty name
        // matters because an n outside 1 to 4 and a null result both give empty names, which would
        // otherwise match each other.
        if ((!strSSn.IsEmpty() && src == strSSn) || er > 0) pContext->arrResultData.push_back(p);
    }
    for (CHSEAResultData* p : pContext->arrResultData) AHP_TRACE("(34-1)\tSSsrc=%s", Ac1Src32Source(p).GetString());
    const int r = pContext->arrResultData.empty() ? 0 : 1;
    AHP_TRACE("(34-1)\tgo to %s", AcBoxYesNo(r));
    return r;
}

int CAutoHP::AC1_BOX_342(tagAcBoxContext* pContext) {
    // Yes if at least one selected source has a positive value towards SSt. An empty selection is
    // -2 and not No, since there is nothing to judge.
    AHP_STEP_FRAME("AC1_BOX_342", -1);
    AHP_TRACE("(34-2)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(34-2)\tSSt=%s", pContext->SSt.GetString());
    if (pContext->arrResultData.empty()) {
        AHP_TRACE("(34-2)\texception occurs");
        return -2;
    }
    int r = 0;
    for (CHSEAResultData* p : pContext->arrResultData) {
        if (!p) continue;
        const CString src = Ac1Src32Source(p);
        const double er = GetExpER(src, pContext->SSt, -1);
        AHP_TRACE("(34-2)\t[candidate]\tSSsrc=%s\tER_exp_SSsrc_SSt=%e", src.GetString(), er);
        // The loop goes on after a hit so that the log shows the value of each candidate.
        if (er > 0) r = 1;
    }
    AHP_TRACE("(34-2)\tgo to %s", AcBoxYesNo(r));
    return r;
}

int CAutoHP::AC1_BOX_343(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_343", -1);
    AHP_TRACE("(34-3)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(34-3)\tSS1=%s", pContext->SS1.GetString());
    AHP_TRACE("(34-3)\tSSt=%s", pContext->SSt.GetString());
    // Ac1ProposeToTarget makes the same coupling test, so a No here for SS1 means that a proposal
    // for n=1 would find no connection either.
    const int r = ChartDirectlyCoupled(pContext->SS1, pContext->SSt) ? 1 : 0;
    AHP_TRACE("(34-3)\tgoto %s", AcBoxYesNo(r));
    return r;
}

int CAutoHP::AC1_BOX_344(tagAcBoxContext* pContext) {
    // SS1 alone decides; SS0 and SSt are there for the log.
    AHP_STEP_FRAME("AC1_BOX_344", -1);
    AHP_TRACE("(34-4)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(34-4)\tSS1=%s", pContext->SS1.GetString());
    AHP_TRACE("(34-4)\tSSt=%s", pContext->SSt.GetString());
    const int r = IsAcoustic(pContext->SS1) ? 1 : 0;
    AHP_TRACE("(34-4)\tgo to %s", AcBoxYesNo(r));
    return r;
}

// ---- 35P, 35, 35a and their wrappers ------------------------------------------------------------------

int CAutoHP::AC1_BOX_35P(tagAcBoxContext* pContext) {
    // The scope object lives until the inner call has returned, so the time of the whole box is
    // covered.
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", "AC1_BOX_35P");
    return AC1_BOX_35P(pContext, 1);
}

int CAutoHP::AC1_BOX_35P(tagAcBoxContext* pContext, int n) {
    // Decides whether the global or the direct CLF from SSn to SSt is the larger one. The answer
    // matches the bGlobal argument of Ac1ProposeToTarget: 1 for global, 0 for direct.
    AHP_STEP_FRAME("AC1_BOX_35P", -1);
    const CString strSSn = Ac1Src32PathName(pContext, n);
    AHP_TRACE("(35P)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(35P)\tSS%d=%s", n, strSSn.GetString());
    AHP_TRACE("(35P)\tSSt=%s", pContext->SSt.GetString());
    const double d = m_resultData.GetDClf(strSSn, pContext->SSt);
    AHP_TRACE("(35P)\tCLF_d_SS%d_SSt=%e", n, d);
    const double g = m_resultData.GetDcGClf(strSSn, pContext->SSt);
    AHP_TRACE("(35P)\tCLF_g_SS%d_SSt=%e", n, g);
    // A missing CLF is the most negative value: the present one of the two wins.
    const int r = g >= d ? 1 : 0;
    AHP_TRACE("(35P)\t%s", r ? "G >= D" : "G < D");
    return r;
}

int CAutoHP::Ac1ProposeToTarget(tagAcBoxContext* pContext, int n, int bGlobal) {
    // Proposes a reduced CLF from SSn to SSt, direct or global, in the slots of the context.
    // Returns 1 with both slots set, 0 when n is out of range or the pair is not coupled, and -2
    // when the CLF is missing.
    const CString strSSn = Ac1Src32PathName(pContext, n);
    const char* pszKind = bGlobal ? "g" : "d";
    AHP_TRACE("(35)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(35)\tSS%d=%s", n, strSSn.GetString());
    AHP_TRACE("(35)\tSSt=%s", pContext->SSt.GetString());
    // The slots of all four subsystems are reset, not just those of n, so at most one proposal of
    // this kind stands afterwards. The slots of the other kind are left alone.
    for (int k = 1; k <= 4; ++k) {
        const Ac1Src32Slots slots = Ac1Src32TargetSlots(pContext, k, bGlobal);
        *slots.current = *slots.next = kAcClfUnset;
    }
    // For an n outside 1 to 4 the slots are null, which is tested before the coupling and before
    // any write.
    const Ac1Src32Slots slots = Ac1Src32TargetSlots(pContext, n, bGlobal);
    if (!slots.current || !ChartDirectlyCoupled(strSSn, pContext->SSt)) {
        AHP_TRACE("(35)\tSS%d and SSt not connected (%s)", n, bGlobal ? "global" : "direct");
        return 0;
    }
    // The value must be of the same kind as the slots chosen above, or a direct CLF would be
    // stored as a global one.
    const double v = bGlobal ? m_resultData.GetDcGClf(strSSn, pContext->SSt) : m_resultData.GetDClf(strSSn, pContext->SSt);
    AHP_TRACE("(35)\tCLF_%s_SS%d_SSt=%e", pszKind, n, v);
    if (AcIsMissing(v)) {
        AHP_TRACE("(35)\texception occurs");
        return -2;
    }
    // With v=0.05 the proposal is 0.04, for both kinds of CLF.
    const double dNew = v * kAc1Src32Factor;
    AHP_TRACE("(35)\tCLF_%s_new_SS%d_SSt=%e", pszKind, n, dNew);
    *slots.current = v;
    *slots.next = dNew;
    return 1;
}

int CAutoHP::AC1_BOX_35(tagAcBoxContext* pContext, int n) {
    // The direct variant; it leaves proposals in the global slots standing.
    AHP_STEP_FRAME("AC1_BOX_35", -1);
    return Ac1ProposeToTarget(pContext, n, 0);
}

int CAutoHP::AC1_BOX_35a(tagAcBoxContext* pContext, int n) {
    // The global variant; it leaves proposals in the direct slots standing.
    AHP_STEP_FRAME("AC1_BOX_35a", -1);
    return Ac1ProposeToTarget(pContext, n, 1);
}

int CAutoHP::AC1_BOX_DCLF(tagAcBoxContext* pContext) { return AC1_BOX_DCLF(pContext, 1); }

int CAutoHP::AC1_BOX_DCLF(tagAcBoxContext* pContext, int n) {
    // Adds a time log entry around AC1_BOX_35 and passes its return code on unchanged. The
    // overload without n uses SS1.
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", "AC1_BOX_DCLF");
    return AC1_BOX_35(pContext, n);
}

int CAutoHP::AC1_BOX_GCLF(tagAcBoxContext* pContext) { return AC1_BOX_GCLF(pContext, 1); }

int CAutoHP::AC1_BOX_GCLF(tagAcBoxContext* pContext, int n) {
    // The same wrapper for AC1_BOX_35a, the global CLF.
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", "AC1_BOX_GCLF");
    return AC1_BOX_35a(pContext, n);
}

// ---- 35-1: undo the last update ---------------------------------------------------------------------

int CAutoHP::AC1_BOX_351(tagAcBoxContext* /*pContext*/) {
    // Takes back the update through m_updater and does not use the context, so names and proposals
    // stored there remain. The log line is written before the outcome is tested, so it appears for
    // a failed undo as well.
    AHP_STEP_FRAME("AC1_BOX_351", -1);
    const int bUndone = m_updater.UndoLastUpdate(1);
    AHP_TRACE("(35-1)\tUndo Update");
    if (bUndone) return 1;
    AHP_TRACE("(35-1)\texception occurs");
    return -2;
}

// ---- 60: the spread of SSt's error over the selected sources ------------------------------------------

double CAutoHP::Ac1SpreadError(CAHPMER& mer, const CString& strSS) { return mer.GetMERError(strSS); }

int CAutoHP::AC1_BOX_60(tagAcBoxContext* pContext) {
    // Asks whether the selected sources other than SS0 keep SSt's error from falling too far below
    // zero. The first pass finds the spread of the errors and derives the limit Alpha from it, the
    // second tests the errors against -Alpha. The selection comes from arrResultData, so a box
    // that fills it, such as AC1_BOX_341, has to run before.
    AHP_STEP_FRAME("AC1_BOX_60", -1);
    AHP_TRACE("(60)S2\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(60)S2\tSSt=%s", pContext->SSt.GetString());
    // The selection may hold missing result data (box C-4 adds SS0's and SS1's as found).
    std::vector<CHSEAResultData*> selected;
    for (CHSEAResultData* p : pContext->arrResultData)
        if (p) selected.push_back(p);
    // Tested after the null entries are filtered out, so a selection of nothing but nulls is also
    // -2.
    if (selected.empty()) {
        AHP_TRACE("(60)S2\texception occurs");
        return -2;
    }
    // A local CAHPMER is switched from source to source, which leaves the result data set in m_mer
    // alone.
    CAHPMER mer;
    mer.SetFreqIndex(m_mer.GetFreqIndex());
    CHSEASubsystemTable group;
    GetSourceSubsystems(group);
    // The start values are reversed so that the first valid error replaces both. If every error is
    // missing they stay, Alpha becomes FLT_MAX without overflow in double, and the answer is Yes
    // because the second pass skips missing errors too.
    double dMax = -static_cast<double>(FLT_MAX), dMin = static_cast<double>(FLT_MAX);
    for (CHSEAResultData* p : selected) {
        mer.SetResultData(p);
        // A result whose source is not in the current group is updated before its error is read in
        // the next step.
        if (group.Find(p->GetSourceSubsystem()) < 0) p->Update(nullptr, 0, nullptr);
        const double e = Ac1SpreadError(mer, pContext->SSt);
        AHP_TRACE("(60)S2\t[candidate]\tSSsrc=%s\tTarget Value=%e\tSSt Err=%e", Ac1Src32Source(p).GetString(),
                  GetSourceTargetValue(p), e);
        // A missing error is logged but kept out of the range, where it would take over the
        // minimum and inflate Alpha.
        if (AcIsMissing(e)) continue;
        if (e >= dMax) dMax = e;
        if (e <= dMin) dMin = e;
    }
    const double dT0 = TargetValueOf(pContext->SS0, kAc1Src32DefaultTarget);
    const double dSpread = std::fabs(dMax - dMin);
    // Alpha is half the spread, but not less than the target value. With a target of 3, errors of
    // 5 and -7 have a spread of 12, above 6, so Alpha is 6 and -7 leads to No. Errors of 2 and -3
    // have a spread of 5, so Alpha stays 3 and -3 still passes.
    const double dAlpha = dSpread > 2 * dT0 ? dSpread / 2 : dT0;
    AHP_TRACE("(60)S2\tAlpha=%e\tMax Err=%e\tMin Err=%e\tTarget Value=%e", dAlpha, dMax, dMin, dT0);
    int r = 1;
    for (CHSEAResultData* p : selected) {
        // SS0's own error is not tested here, although it took part in the spread above.
        if (Ac1Src32Source(p) == pContext->SS0) continue;
        mer.SetResultData(p);
        const double e = Ac1SpreadError(mer, pContext->SSt);
        // Only errors below -Alpha count; one far above zero does not lead to No by itself, but it
        // widens the spread and with it the limit.
        if (AcIsMissing(e) || !(e < -dAlpha)) continue;
        r = 0;
        break;
    }
    AHP_TRACE("(60)\tgo to %s", AcBoxYesNo(r));
    return r;
}
