// The first-layer acoustic correction: the B to h series. The B boxes work on the main target
// as it lies on the first dominant path into SSt, the C boxes walk the paths from SS1, the d
// boxes lower the global CLF from the start of that path, the e boxes halve its structural
// steps, and f, g and h find the subsystems after SS3, the last acoustic one and the feeder of
// SSt. Every box answers -1 aborted, -2 "exception occurs", 1 YES or done, 0 NO, or 19 for the
// outcomes named at it.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

namespace {

// Owns built dominant paths until they are handed to a holder of the context.
struct AcBhOwnedPaths {
    // Null means that nothing is owned, either because no paths were built or because they were
    // handed on.
    CHSEADominantPathData* p = nullptr;
    explicit AcBhOwnedPaths(CHSEADominantPathData* pPaths) : p(pPaths) {}
    // Two owners of one pointer would release it twice, so copying is ruled out.
    AcBhOwnedPaths(const AcBhOwnedPaths&) = delete;
    AcBhOwnedPaths& operator=(const AcBhOwnedPaths&) = delete;
    ~AcBhOwnedPaths() {
        if (p) p->ExternalRelease();
    }
    // Gives the ownership away: p becomes null, the destructor then does nothing, and the caller
    // has to pass the pointer to a holder or another owner. After the call p can no longer be read
    // through.
    CHSEADominantPathData* Take() {
        CHSEADominantPathData* q = p;
        p = nullptr;
        return q;
    }
};

// The entry of a path; empty out of range (the path data does not test its ranges).
CString AcBhEntry(CHSEADominantPathData* P, int nBand, int nRank, int nEntry) {
    // Rank and entry are tested, the band is not. Null paths give an empty name as well, so the
    // callers can treat a missing rank like a missing entry.
    if (!P || nRank < 0 || nRank >= P->GetRankCount() || nEntry < 0 || nEntry >= P->GetPathLength(nBand, nRank))
        return CString();
    return P->GetNodeName(nBand, nRank, nEntry);
}

// No range test here, unlike AcBhEntry: the paths must not be null and the entry has to lie inside
// the path.
bool AcBhIsMarker(CHSEADominantPathData* P, int nBand, int nRank, int nEntry) {
    return P->GetNodeMarker(nBand, nRank, nEntry) != DP_NODE_SUBSYSTEM;
}

// The index of the entry that names the subsystem, the wave signs of both left aside; -1.
int AcBhFindName(const CHSEASubsystemTable& table, const CString& strName) {
    const CString strBase = CGfxUtil::WithoutWaveSuffix(strName);
    // An empty name matches nothing, not even an empty entry, because the loop does not start.
    // With several matches the first index counts.
    for (int i = 0; !strBase.IsEmpty() && i < table.GetCount(); ++i)
        if (CGfxUtil::WithoutWaveSuffix(table.GetName(i)) == strBase) return i;
    return -1;
}

const CString* AcBhRole(tagAcBoxContext* c, const char* pszRole) {
    // The two arrays belong together by position. A new role has to be entered at the same place
    // in both, or boxes would log the name of a different subsystem.
    const CString* names[] = {&c->SS0, &c->SS00, &c->SS1, &c->SS2, &c->SS3, &c->SS4, &c->SS5, &c->SSt, &c->SSi};
    const char* roles[] = {"SS0", "SS00", "SS1", "SS2", "SS3", "SS4", "SS5", "SSt", "SSi"};
    for (std::size_t i = 0; i < sizeof(roles) / sizeof(roles[0]); ++i)
        if (std::strcmp(roles[i], pszRole) == 0) return names[i];
    // A role that is not in the list gives null, and Ac1BhShow then leaves its log line out
    // without any notice.
    return nullptr;
}

}  // namespace

// ---- shared work ------------------------------------------------------------------------------

void CAutoHP::Ac1BhShow(const char* pszTag, std::initializer_list<const char*> roles, tagAcBoxContext* pContext) {
    for (const char* role : roles)
        if (const CString* p = AcBhRole(pContext, role)) AHP_TRACE("%s\t%s=%s", pszTag, role, p->GetString());
}

int CAutoHP::Ac1BhGoTo(const char* pszTag, int nAnswer, bool bOneWord) {
    // The answer is passed through unchanged; only 1 is logged as YES and everything else as NO.
    // The flag for one word changes nothing but the spelling in the log.
    AHP_TRACE("%s\t%s %s", pszTag, bOneWord ? "goto" : "go to", nAnswer == 1 ? "YES" : "NO");
    return nAnswer;
}

// Builds the dominant paths into a subsystem for the current band. The result belongs to the
// caller, who wraps it in AcBhOwnedPaths or gives it to a holder at once. Null stands for both no
// paths and none marked at this band, and the boxes turn it into -2.
CHSEADominantPathData* CAutoHP::Ac1BhBuildPaths(const CString& strName) {
    AcBhOwnedPaths paths(CalcCheckPaths(m_resultData.GetResultData(), CanonicalName(strName)));
    // Paths without a marked one at this band are of no use; on this return the guard releases
    // them.
    if (!paths.p || paths.p->FindMarkedPath(m_nFreqIndex) <= 0) return nullptr;
    return paths.Take();
}

CHSEADominantPathData* CAutoHP::Ac1BhUsablePaths(const CAHPDpData& holder) const {
    // The pointer is lent, not given: the holder goes on owning it, and it is good until the
    // holder gets other paths. The band is tested again because the paths may have been stored
    // when another band was current.
    CHSEADominantPathData* p = holder.GetDominantPathData();
    return p && p->FindMarkedPath(m_nFreqIndex) > 0 ? p : nullptr;
}

// Brings a path entry to the form the context works with: no wave sign, and on the side of the
// source. If the source lies on the side of "-L", X-R becomes X-L; a name without a side stays as
// it is.
CString CAutoHP::Ac1BhSourceSide(const CString& strNode, const char* pszLogFormat) {
    CString s = CGfxUtil::WithoutWaveSuffix(strNode);
    // The caller's text is used as a format and has to take exactly one string. When the side is
    // swapped it is logged twice, before and after.
    if (pszLogFormat) AHP_TRACE(pszLogFormat, s.GetString());
    const int nSide = CGfxUtil::GetSide(s);
    if (nSide != 2 && nSide != m_nSrcSide) {
        CGfxUtil::SwapSideSuffix(s);
        if (pszLogFormat) AHP_TRACE(pszLogFormat, s.GetString());
    }
    return s;
}

int CAutoHP::Ac1BhConnectedPairs(const char* pszTag, std::initializer_list<Ac1BhPair> pairs) {
    // The pairs are const, yet their two CLF members can be written, since they stand for the
    // fields of the context named by the caller. All are cleared first, so 19 and -2 leave none of
    // them with an old value.
    for (const Ac1BhPair& p : pairs) p.dCur = p.dNew = kAcClfUnset;
    // Every link is tested before any CLF is read. One missing link ends the whole set with 19,
    // even when the other pairs are connected.
    for (const Ac1BhPair& p : pairs)
        if (!m_pModel || m_pModel->IsConnected(p.a, p.b, 0) != 1) {
            AHP_TRACE("%s\t%s and %s not connected", pszTag, p.pszRoleA, p.pszRoleB);
            return 19;
        }
    // The CLFs are collected first and written afterwards, so that the pairs are filled all
    // together or not at all. One missing CLF leaves every field unset, and the log still shows
    // all that were read.
    bool bUnset = false;
    std::vector<double> values;
    for (const Ac1BhPair& p : pairs) {
        values.push_back(m_resultData.GetDClf(p.a, p.b));
        AHP_TRACE("%s\tCLF_d_%s_%s=%e", pszTag, p.pszRoleA, p.pszRoleB, values.back());
        bUnset = bUnset || AcIsMissing(values.back());
    }
    if (bUnset) {
        AHP_TRACE("%s\texception occurs", pszTag);
        return -2;
    }
    std::size_t i = 0;
    for (const Ac1BhPair& p : pairs) {
        p.dCur = values[i++];
        // The scaled value goes to the context only, for example 1e-4 times 0.8 as 8e-5. Applying
        // it to the model is left to a later step.
        p.dNew = p.dCur * p.dFactor;
        AHP_TRACE("%s\tCLF_d_new_%s_%s=%e", pszTag, p.pszRoleA, p.pszRoleB, p.dNew);
    }
    return 1;
}

int CAutoHP::Ac1BhHalfDClf(const char* pszTag, const char* pszRoleA, const char* pszRoleB, const CString& a,
                           const CString& b, double& dCur, double& dNew) {
    // The factor 0.5 is fixed here for d-7, f-2 and h-2. The line number handed over is that of
    // this call, so it is the same for all three; the tag tells them apart.
    return AcScaleDirectClf(*this, __LINE__, pszTag, CString(pszRoleA) + "_" + pszRoleB, a, b, 0.5, false, dCur, dNew);
}

CString CAutoHP::Ac1BhPathStart(CHSEADominantPathData* P) {
    const int nBand = m_nFreqIndex;
    // Entry 0 of a path is the feeder next to the target and the last entry the far end, so the
    // start of the path is found at the back.
    const int nLast = P->GetPathLength(nBand, 0) - 1;
    if (nLast < 0) return CString();
    // A path fed by an input power ends with a marker, which is no subsystem; the start is then
    // the entry before it. For the entries A, B, input power the answer is B. A path of a single
    // entry has nothing before it and gives that entry's own name.
    if (nLast > 0 && P->GetNodeMarker(nBand, 0, nLast) == DP_MARKER_INPUT)
        return CGfxUtil::WithoutWaveSuffix(P->GetNodeName(nBand, 0, nLast - 1));
    return CGfxUtil::WithoutWaveSuffix(P->GetNodeName(nBand, 0, nLast));
}

int CAutoHP::Ac1BhAfterSS3(const char* pszTag, const char* pszRole, const char* pszEntryFormat, bool bUsable,
                          tagAcBoxContext* pContext, CString& strOut) {
    // The output is a name of the context, SS4 for f-1 and SSi for g-2. It is emptied first, so on
    // -2 it does not keep the subsystem of an earlier pass.
    strOut.Empty();
    CHSEADominantPathData* P = pContext->DpSSt.GetDominantPathData();
    // f-1 asks for a marked path at the current band, g-2 is content with paths that have at least
    // one rank.
    if (!P || (bUsable ? !Ac1BhUsablePaths(pContext->DpSSt) : P->GetRankCount() <= 0)) {
        AHP_TRACE("%s\texception occurs", pszTag);
        return -2;
    }
    const int nBand = m_nFreqIndex;
    const int nLength = P->GetPathLength(nBand, 0);
    // The format given by the caller has to take a number and then a string, in this order.
    for (int n = 0; n < nLength; ++n) AHP_TRACE(pszEntryFormat, n, P->GetNodeName(nBand, 0, n).GetString());
    CString s;
    // Looks from the start of the path for SS3 and takes the entry one step nearer to SSt. For the
    // entries X, Y, SS3, Z this is Y. Entry 0 is not searched: if SS3 stands there it feeds SSt
    // itself, nothing lies between them, and the box ends with -2.
    for (int n = nLength - 1; n > 0 && s.IsEmpty(); --n)
        if (CGfxUtil::WithoutWaveSuffix(P->GetNodeName(nBand, 0, n)) == pContext->SS3)
            s = CGfxUtil::WithoutWaveSuffix(P->GetNodeName(nBand, 0, n - 1));
    AHP_TRACE("%s\t%s=%s", pszTag, pszRole, s.GetString());
    if (s.IsEmpty()) {
        AHP_TRACE("%s\texception occurs", pszTag);
        return -2;
    }
    // The neighbour is moved to the side of the source, as the other names of the context are.
    const int nSide = CGfxUtil::GetSide(s);
    if (nSide != 2 && nSide != m_nSrcSide) {
        CGfxUtil::SwapSideSuffix(s);
        AHP_TRACE("%s\t%s=%s", pszTag, pszRole, s.GetString());
    }
    strOut = s;
    return 1;
}

// ---- B series: the main target ------------------------------------------------------------------

int CAutoHP::AC1_BOX_B00(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_B00", -1);
    Ac1BhShow("(B-0)", {"SSt"}, pContext);
    return Ac1BhGoTo("(B-0)", IsTargetSubsystem(pContext->SSt) ? 1 : 0);
}

int CAutoHP::AC1_BOX_B01(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_B01", -1);
    Ac1BhShow("(B-1)", {"SS0", "SSt"}, pContext);
    // The old paths are dropped before new ones are built, so after -2 the boxes that read DpSSt
    // find nothing and do not work on an outdated path.
    pContext->DpSSt.SetPowerContribution(nullptr);
    AcBhOwnedPaths paths(Ac1BhBuildPaths(pContext->SSt));
    if (!paths.p) {
        AHP_TRACE("(B-1)\texception occurs");
        return -2;
    }
    const int nBand = m_nFreqIndex;
    const int nLength = paths.p->GetPathLength(nBand, 0);
    for (int n = 0; n < nLength; ++n)
        AHP_TRACE("(B-1)\tSSt DP1 SS(n=%d)=%s", n, paths.p->GetNodeName(nBand, 0, n).GetString());
    int r = 0;
    // Searches the first path from its start. On a hit the name of the main target goes into SSci,
    // not the name in the path, which may carry a wave sign or lie on the other side.
    for (int n = nLength - 1; n >= 0 && !r; --n)
        if (IsTargetSubsystem(Ac1BhSourceSide(paths.p->GetNodeName(nBand, 0, n)))) {
            pContext->SSci = m_strTarget;
            r = 1;
        }
    Ac1BhGoTo("(B-1)", r);
    // Handed over for NO as well as for YES, because the d, e, f and g boxes read these paths
    // whichever way the chart goes.
    pContext->DpSSt.SetPowerContribution(paths.Take());
    return r;
}

int CAutoHP::AC1_BOX_B02(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_B02", -1);
    Ac1BhShow("(B-2)", {"SS0"}, pContext);
    AHP_TRACE("(B-2)\tTarget subsystem=%s", m_strTarget.GetString());
    const double e = m_mer.GetMERError(m_strTarget);
    AHP_TRACE("(B-2)\tTarget subsystem Err=%e", e);
    if (AcIsMissing(e)) {
        AHP_TRACE("(B-2)\texception occurs");
        return -2;
    }
    AHP_TRACE("(B-2)\tTargetValue=%e", pContext->SrcTargetValue);
    // The tolerance counts on both sides and includes its end: with 3.0 an error of -3.0 is still
    // YES.
    return Ac1BhGoTo("(B-2)", std::fabs(e) <= pContext->SrcTargetValue ? 1 : 0);
}

int CAutoHP::AC1_BOX_B03(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_B03", -1);
    Ac1BhShow("(B-3)", {"SS0"}, pContext);
    AHP_TRACE("(B-3)\tTarget subsystem=%s", m_strTarget.GetString());
    const double e = m_mer.GetMERError(m_strTarget);
    AHP_TRACE("(B-3)\tTarget subsystem Err=%e", e);
    if (AcIsMissing(e)) {
        AHP_TRACE("(B-3)\texception occurs");
        return -2;
    }
    // YES for an error above zero; an error of exactly 0 gives NO.
    return Ac1BhGoTo("(B-3)", e > 0 ? 1 : 0);
}

int CAutoHP::AC1_BOX_B05(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_B05", -1);
    Ac1BhShow("(B-5)", {"SS0", "SSt"}, pContext);
    AHP_TRACE("(B-5)\tTarget subsystem=%s", m_strTarget.GetString());
    // Cleared in front of the first exception, so a failed run leaves no new value to be applied.
    pContext->CLF_d_SSci_SSk = pContext->CLF_d_new_SSci_SSk = kAcClfUnset;
    pContext->DpSSt.SetPowerContribution(nullptr);
    CHSEADominantPathData* P = Ac1BhBuildPaths(pContext->SSt);
    if (!P) {
        AHP_TRACE("(B-5)\texception occurs");
        return -2;
    }
    // From here the holder owns the paths, and P may be used only until DpSSt is set again.
    pContext->DpSSt.SetPowerContribution(P);
    const int nBand = m_nFreqIndex;
    const int nLength = P->GetPathLength(nBand, 0);
    for (int n = 0; n < nLength; ++n)
        AHP_TRACE("(B-5)\t[candidate]\tSSt DP1 SS(n=%d)=%s", n, P->GetNodeName(nBand, 0, n).GetString());
    // SSt is the answer when the main target feeds it directly, and also when the main target is
    // not on the path at all.
    pContext->SSk = pContext->SSt;
    // The first hit from the start of the path decides, and its neighbour towards SSt becomes SSk.
    // With the entries X, target, S the target stands at index 1, so SSk is X.
    for (int n = nLength - 1; n >= 0; --n) {
        if (!IsTargetSubsystem(Ac1BhSourceSide(P->GetNodeName(nBand, 0, n)))) continue;
        if (n > 0) pContext->SSk = Ac1BhSourceSide(P->GetNodeName(nBand, 0, n - 1));
        break;
    }
    AHP_TRACE("(B-5)\tSSk=%s", pContext->SSk.GetString());
    const double d = m_resultData.GetDClf(m_strTarget, pContext->SSk);
    AHP_TRACE("(B-5)\tCLF_d_SSci_SSk=%e", d);
    // A factor that no box has set is no factor: the new value would be meaningless.
    if (AcIsMissing(d) || AcIsMissing(pContext->Alpha)) {
        AHP_TRACE("(B-5)\texception occurs");
        return -2;
    }
    const double dNew = d * pContext->Alpha;
    AHP_TRACE("(B-5)\tCLF_d_new_SSci_SSk=%e", dNew);
    pContext->CLF_d_SSci_SSk = d;
    pContext->CLF_d_new_SSci_SSk = dNew;
    return 1;
}

int CAutoHP::AC1_BOX_B05a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_B05a", -1);
    AHP_TRACE("(B-5a)\tAlpha=%e", pContext->Alpha);
    // B-5 multiplies by this factor and refuses to work without one, so the box has to run before
    // it: a CLF of 1e-4 then becomes 8e-5.
    pContext->Alpha = 0.8;
    AHP_TRACE("(B-5a)\tnew Alpha=%e", pContext->Alpha);
    return 1;
}

int CAutoHP::AC1_BOX_B06(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_B06", -1);
    Ac1BhShow("(B_6)", {"SS0", "SS1", "SSt"}, pContext);
    // The lowering works on the results of the source SS0, which are looked up by name; without
    // them there is nothing to work on.
    CHSEAResultData* pResult = FindSourceResultData(pContext->SS0);
    if (!pResult) {
        AHP_TRACE("(B-6)\texception occurs");
        return -2;
    }
    // -1 is returned without a log line and -2 is logged first; any other answer goes out
    // unchanged.
    const int r = CLF_DOWN(pResult, pContext->SS1, pContext->SSt, 1);
    if (r == -1) return -1;
    if (r == -2) {
        AHP_TRACE("(B-6)\texception occurs");
        return -2;
    }
    AHP_TRACE("(8)\tgo to %s", r == 1 ? "YES" : "NO");
    return r;
}

int CAutoHP::AC1_BOX_B04(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_B04", -1);
    Ac1BhShow("(B-4)", {"SS0", "SSt"}, pContext);
    AHP_TRACE("(B-4)\tTarget subsystem=%s", m_strTarget.GetString());
    // SSt becomes the main target from here on. DpSSt is not rebuilt with it and still holds the
    // paths of the former SSt until B-1 or B-5 runs again.
    pContext->SSt = m_strTarget;
    AHP_TRACE("(B-4)\ttarget changes");
    // The new target is also put on the stack of targets, so that the change is recorded beyond
    // this context.
    m_lstTargetStack.AddTail(m_strTarget);
    Ac1BhShow("(B-4)", {"SSt"}, pContext);
    return 1;
}

int CAutoHP::AC1_BOX_B04Note2(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_B04Note2", -1);
    Ac1BhShow("(B-4 Note2)", {"SS0"}, pContext);
    AHP_TRACE("(B-4 Note2)\tTarget subsystem=%s", m_strTarget.GetString());
    const int nFlag = m_ssStatus.GetStatus(m_strTarget);
    AHP_TRACE("(B-4 Note2)\tTarget subsystem TFlag=%d", nFlag);
    // Only the status 1 gives YES; every other status is NO.
    return Ac1BhGoTo("(B-4 Note2)", nFlag == 1 ? 1 : 0);
}

// ---- C series: the paths from SS1 ---------------------------------------------------------------

int CAutoHP::AC1_BOX_C01(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C01", -1);
    Ac1BhShow("(C-1)", {"SS0", "SS1"}, pContext);
    const double er = GetExpER(pContext->SS0, pContext->SS1, m_nFreqIndex);
    AHP_TRACE("(C-1)\tER_exp_SS0_SS1=%e", er);
    // A missing ratio is simply not measured and gives NO, where the error boxes such as C-2 would
    // end with an exception.
    return Ac1BhGoTo("(C-1)", !AcIsMissing(er) && er > 0 ? 1 : 0);
}

int CAutoHP::AC1_BOX_C02(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C02", -1);
    Ac1BhShow("(C-2)", {"SS0", "SS1"}, pContext);
    const double e = m_mer.GetMERError(pContext->SS1);
    AHP_TRACE("(C-2)\tSS1 Err=%e", e);
    if (AcIsMissing(e)) {
        AHP_TRACE("(C-2)\texception occurs");
        return -2;
    }
    // YES when the error is below zero; 0 counts as NO.
    return Ac1BhGoTo("(C-2)", e < 0 ? 1 : 0);
}

int CAutoHP::AC1_BOX_C03(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C03", -1);
    Ac1BhShow("(C-3)", {"SS0", "SS1"}, pContext);
    // Emptied first, so a failed build does not leave C-6 or C-11 with the paths of an earlier
    // SS1.
    pContext->DpSS1.SetPowerContribution(nullptr);
    CHSEADominantPathData* P = Ac1BhBuildPaths(pContext->SS1);
    if (!P) {
        AHP_TRACE("(C-3)\texception occurs");
        return -2;
    }
    pContext->DpSS1.SetPowerContribution(P);
    return 1;
}

int CAutoHP::AC1_BOX_C04(tagAcBoxContext* pContext) {
    // Box 60 makes the abort test. A source without result data is left out rather than kept
    // as an empty entry that box 60 would read.
    pContext->arrResultData.clear();
    // The order matters to whoever reads the list: SS0 comes first when it has results. The list
    // can end up with one entry or none.
    for (const CString* s : {&pContext->SS0, &pContext->SS1})
        if (CHSEAResultData* p = FindSourceResultData(*s)) pContext->arrResultData.push_back(p);
    // The answer of box 60 is this box's answer.
    return AC1_BOX_60(pContext);
}

int CAutoHP::AC1_BOX_C05(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C05", -1);
    // SS1 plays the part of SS00 here. The log and the two CLF fields carry that name, while the
    // field SS00 of the context is neither read nor changed.
    AHP_TRACE("(C-5)\tSS00=%s", pContext->SS1.GetString());
    Ac1BhShow("(C-5)", {"SSt"}, pContext);
    return Ac1BhConnectedPairs("(C-5)", {{"SS00", "SSt", pContext->SS1, pContext->SSt, 0.8, pContext->CLF_d_SS00_SSt,
                                          pContext->CLF_d_new_SS00_SSt}});
}

int CAutoHP::AC1_BOX_C06(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C06", -1);
    Ac1BhShow("(C-6)", {"SS0", "SS1"}, pContext);
    // Emptied first, so that after an exception no second subsystem of an earlier pass is left;
    // C-15a tests for that.
    pContext->SS2.Empty();
    CHSEADominantPathData* P = Ac1BhUsablePaths(pContext->DpSS1);
    if (!P) {
        AHP_TRACE("(C-6)\texception occurs");
        return -2;
    }
    CString s;
    // Goes through the paths by rank and takes the feeder of each, until one differs from SS1
    // after the move to the source side. The mirror of SS1 thus counts as SS1 and is passed over.
    // If no rank offers another name, SS2 ends up equal to SS1.
    for (int i = 0; i < P->GetRankCount() && P->GetPathLength(m_nFreqIndex, i) > 0; ++i) {
        s = Ac1BhSourceSide(P->GetNodeName(m_nFreqIndex, i, 0), "(C-6)\tSS2=%s");
        if (g_bAHPAbort.load() || s != pContext->SS1) break;
    }
    pContext->SS2 = s;
    // YES means that SS1 is fed by the source itself. SS2 is kept for both answers, as C-6b and
    // C-7 go on with it.
    return Ac1BhGoTo("(C-6)", pContext->SS2 == pContext->SS0 ? 1 : 0);
}

int CAutoHP::AC1_BOX_C06b(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C06b", -1);
    Ac1BhShow("(C-6b)", {"SS2"}, pContext);
    return Ac1BhGoTo("(C-6b)", IsTargetSubsystem(pContext->SS2) ? 1 : 0, true);
}

int CAutoHP::AC1_BOX_C07(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C07", -1);
    Ac1BhShow("(C-7)", {"SS1", "SS2"}, pContext);
    // The pair runs against the numbering, from SS2 into SS1, because it is the inflow of SS1 that
    // is lowered.
    return Ac1BhConnectedPairs("(C-7)", {{"SS2", "SS1", pContext->SS2, pContext->SS1, 0.8, pContext->CLF_d_SS2_SS1,
                                          pContext->CLF_d_new_SS2_SS1}});
}

int CAutoHP::AC1_BOX_C07a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C07a", -1);
    Ac1BhShow("(C-7)", {"SS2", "SS3"}, pContext);
    // Logs under the same tag as C-7; the names in the CLF lines tell which of the two boxes wrote
    // them.
    return Ac1BhConnectedPairs("(C-7)", {{"SS2", "SS3", pContext->SS2, pContext->SS3, 0.8, pContext->CLF_d_SS2_SS3,
                                          pContext->CLF_d_new_SS2_SS3}});
}

int CAutoHP::AC1_BOX_C08(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C08", -1);
    Ac1BhShow("(C-8)", {"SS0", "SS1"}, pContext);
    // A missing error gives NO here, while C-2 ends with -2 for the same value. With a tolerance
    // of 3.0 an error of -3.5 is YES and -3.0 is NO.
    const double e = m_mer.GetMERError(pContext->SS1);
    AHP_TRACE("(C-8)\tSS1 Err=%e", e);
    AHP_TRACE("(C-8)\tTargetValue=%e", pContext->SrcTargetValue);
    // A missing error is not "far below the tolerance".
    return Ac1BhGoTo("(C-8)", !AcIsMissing(e) && e < -pContext->SrcTargetValue ? 1 : 0);
}

int CAutoHP::AC1_BOX_C08a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C08a", -1);
    Ac1BhShow("(C-8)", {"SS0", "SS3"}, pContext);
    const double e = m_mer.GetMERError(pContext->SS3);
    AHP_TRACE("(C-8)\tSS3 Err=%e", e);
    AHP_TRACE("(C-8)\tTargetValue=%e", pContext->SrcTargetValue);
    // YES for a slight shortfall only, with both ends left out. With a tolerance of 3.0 an error
    // of -2 passes, while -3, 0 and anything positive do not.
    return Ac1BhGoTo("(C-8)", !AcIsMissing(e) && e > -pContext->SrcTargetValue && e < 0 ? 1 : 0);
}

int CAutoHP::AC1_BOX_C09(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C09", -1);
    Ac1BhShow("(C-9)", {"SS0", "SSt"}, pContext);
    const double e = m_mer.GetMERError(pContext->SSt);
    AHP_TRACE("(C-9)\tSSt Err=%e", e);
    AHP_TRACE("(C-9)\tTargetValue=%e", pContext->SrcTargetValue);
    // The same comparison as in B-2, but a missing error is NO and no exception.
    return Ac1BhGoTo("(C-9)", !AcIsMissing(e) && std::fabs(e) <= pContext->SrcTargetValue ? 1 : 0);
}

// C-10 and C-12: the paths of one subsystem; 19 when DP1 is fed by an input power, else YES
// when its first feeder on the source side is SS2.
int CAutoHP::Ac1BhFirstFeeder(const char* pszTag, const char* pszRole, const CString& strBase, CAHPDpData& holder,
                              tagAcBoxContext* pContext) {
    // The holder stays empty on -2 and on 19, since the paths are handed to it only after both
    // tests. A later C-11 or C-13 then reports an exception instead of reading old paths.
    holder.SetPowerContribution(nullptr);
    AcBhOwnedPaths paths(Ac1BhBuildPaths(strBase));
    if (!paths.p) {
        AHP_TRACE("%s\texception occurs", pszTag);
        return -2;
    }
    const int nBand = m_nFreqIndex;
    const int nLength = paths.p->GetPathLength(nBand, 0);
    for (int n = 0; n < nLength; ++n)
        AHP_TRACE("%s\t[candidate]\t%s DP1 SS(n=%d)=%s", pszTag, pszRole, n,
                  paths.p->GetNodeName(nBand, 0, n).GetString());
    // An input power in the first entry means that the subsystem is driven directly. There is no
    // feeder to compare with SS2, hence the answer of its own.
    if (paths.p->GetNodeMarker(nBand, 0, 0) == DP_MARKER_INPUT) {
        AHP_TRACE("%s\t%s DP1=Inpurt Power", pszTag, pszRole);
        return 19;
    }
    // The format is built in two steps: the doubled percent sign survives the first and leaves a
    // place for the name. For C-10 the result is "(C-10)", a tab and "SS1 DP1 SS=%s", which
    // Ac1BhSourceSide then fills.
    CString strFormat;
    strFormat.Format("%s\t%s DP1 SS=%%s", pszTag, pszRole);
    // The name has to be read before the paths are handed over, because Take leaves the local
    // pointer null.
    const CString s = Ac1BhSourceSide(paths.p->GetNodeName(nBand, 0, 0), strFormat);
    holder.SetPowerContribution(paths.Take());
    return Ac1BhGoTo(pszTag, s == pContext->SS2 ? 1 : 0);
}

int CAutoHP::AC1_BOX_C10(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C10", -1);
    Ac1BhShow("(C-10)", {"SS0", "SS1", "SS2"}, pContext);
    // Replaces the paths that C-3 may have stored in DpSS1; C-11 reads them after this box.
    return Ac1BhFirstFeeder("(C-10)", "SS1", pContext->SS1, pContext->DpSS1, pContext);
}

int CAutoHP::AC1_BOX_C12(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C12", -1);
    Ac1BhShow("(C-12)", {"SS0", "SS2", "SS3"}, pContext);
    // Fills DpSS3, from which C-13 takes SS4.
    return Ac1BhFirstFeeder("(C-12)", "SS3", pContext->SS3, pContext->DpSS3, pContext);
}

// C-11 and C-13: the first feeder of kept paths, on the source side, into a name of the context.
int CAutoHP::Ac1BhKeptFeeder(const char* pszTag, const char* pszRole, const CAHPDpData& holder, CString& strOut) {
    // The output is SS3 or SS4 of the context and is emptied first, so a failure does not leave an
    // old name there.
    strOut.Empty();
    CHSEADominantPathData* P = Ac1BhUsablePaths(holder);
    // Entry 0 is read below without a range test of its own, so an empty path has to be caught
    // here.
    if (!P || P->GetPathLength(m_nFreqIndex, 0) <= 0) {
        AHP_TRACE("%s\texception occurs", pszTag);
        return -2;
    }
    strOut = Ac1BhSourceSide(P->GetNodeName(m_nFreqIndex, 0, 0));
    AHP_TRACE("%s\t%s=%s", pszTag, pszRole, strOut.GetString());
    return 1;
}

int CAutoHP::AC1_BOX_C11(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C11", -1);
    Ac1BhShow("(C-11)", {"SS0", "SS1"}, pContext);
    // Uses the paths that C-3 or C-10 has left in DpSS1; without either of them the box ends with
    // -2.
    return Ac1BhKeptFeeder("(C-11)", "SS3", pContext->DpSS1, pContext->SS3);
}

int CAutoHP::AC1_BOX_C13(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C13", -1);
    Ac1BhShow("(C-13)", {"SS0", "SS3"}, pContext);
    return Ac1BhKeptFeeder("(C-13)", "SS4", pContext->DpSS3, pContext->SS4);
}

int CAutoHP::AC1_BOX_C14(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C14", -1);
    Ac1BhShow("(C-14)", {"SS0", "SS2", "SS3", "SS4"}, pContext);
    tagAcBoxContext& c = *pContext;
    // Both inflows from SS2 are prepared as one set. If SS2 and SS4 are not linked, the answer is
    // 19 and the value for SS2->SS3 stays unset too.
    return Ac1BhConnectedPairs("(C-14)", {{"SS2", "SS4", c.SS2, c.SS4, 0.8, c.CLF_d_SS2_SS4, c.CLF_d_new_SS2_SS4},
                                          {"SS2", "SS3", c.SS2, c.SS3, 0.8, c.CLF_d_SS2_SS3, c.CLF_d_new_SS2_SS3}});
}

int CAutoHP::AC1_BOX_C15(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C15", -1);
    Ac1BhShow("(C-15)", {"SS0", "SS3", "SS4"}, pContext);
    // Both errors are read and logged before either is tested, so the log is complete for the
    // exception as well.
    const double e3 = m_mer.GetMERError(pContext->SS3);
    const double e4 = m_mer.GetMERError(pContext->SS4);
    AHP_TRACE("(C-15)\tSS3 Err=%e", e3);
    AHP_TRACE("(C-15)\tSS4 Err=%e", e4);
    if (AcIsMissing(e3) || AcIsMissing(e4)) {
        AHP_TRACE("(C-15)\texception occurs");
        return -2;
    }
    // Both errors have to be above zero. One at 0 or below is enough for NO.
    return Ac1BhGoTo("(C-15)", e3 > 0 && e4 > 0 ? 1 : 0);
}

int CAutoHP::AC1_BOX_C15a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C15a", -1);
    Ac1BhShow("(C-15a)", {"SS0", "SS1", "SS2"}, pContext);
    // No second subsystem to move to: SS1 would lose its name.
    if (pContext->SS2.IsEmpty()) {
        AHP_TRACE("(C-15a)\texception occurs");
        return -2;
    }
    // lstSS remembers the names SS1 has already had. A name on it is refused with 19, which keeps
    // the walk from subsystem to subsystem from going round in a circle.
    if (pContext->lstSS.Find(pContext->SS2)) {
        AHP_TRACE("(C-15a)\tSS1 cannot change");
        AHP_TRACE("(C-15a)\tgo to (16)");
        return 19;
    }
    // The list is extended together with the change; otherwise the test above would let the same
    // name in again. DpSS1 is not rebuilt here and still belongs to the former SS1 until C-3 or
    // C-10 runs.
    pContext->SS1 = pContext->SS2;
    pContext->lstSS.AddTail(pContext->SS1);
    AHP_TRACE("(C-15a)\tSS1 changes");
    AHP_TRACE("(C-15a)\tSS1=%s", pContext->SS1.GetString());
    return 1;
}

int CAutoHP::AC1_BOX_C16(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_C16", -1);
    Ac1BhShow("(C-16)", {"SS0", "SS1", "SS2", "SS3"}, pContext);
    tagAcBoxContext& c = *pContext;
    // The two inflows of SS1 get different factors: of 1e-4 each, SS3->SS1 falls to 6e-5 and
    // SS2->SS1 to 7e-5. The first of them is what AC1_BOX_13ad applies.
    return Ac1BhConnectedPairs("(C-16)", {{"SS3", "SS1", c.SS3, c.SS1, 0.6, c.CLF_d_SS3_SS1, c.CLF_d_new_SS3_SS1},
                                          {"SS2", "SS1", c.SS2, c.SS1, 0.7, c.CLF_d_SS2_SS1, c.CLF_d_new_SS2_SS1}});
}

// ---- d series: the start of the first path into SSt ----------------------------------------------

int CAutoHP::AC1_BOX_d01(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_d01", -1);
    Ac1BhShow("(d-1)", {"SS0"}, pContext);
    pContext->SS4.Empty();
    // Works on the paths that B-1 or B-5 has stored for SSt; without them the box ends with -2.
    CHSEADominantPathData* P = Ac1BhUsablePaths(pContext->DpSSt);
    if (!P) {
        AHP_TRACE("(d-1)\texception occurs");
        return -2;
    }
    // SS4 is the subsystem where the first path into SSt begins. It is kept for NO as well.
    pContext->SS4 = Ac1BhSourceSide(Ac1BhPathStart(P), "(d-1)\tSSt DP1 src SS=%s");
    CHSEASubsystemTable sources;
    GetModelStSourceSubsystems(sources);
    // The table names may carry wave signs, so the search compares both sides without them.
    return Ac1BhGoTo("(d-1)", AcBhFindName(sources, pContext->SS4) >= 0 ? 1 : 0);
}

int CAutoHP::AC1_BOX_d02(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_d02", -1);
    Ac1BhShow("(d-2)", {"SS0", "SS4"}, pContext);
    pContext->SS5.Empty();
    CHSEASubsystemTable sources;
    GetModelStSourceSubsystems(sources);
    // Only a subsystem with a global CLF from SS4 can be chosen: d-3 lowers that CLF.
    CHSEASubsystemTable candidates;
    for (int i = 0; i < sources.GetCount(); ++i) {
        // The table names carry wave signs; the chart works on the names without them.
        const CString x = CGfxUtil::WithoutWaveSuffix(sources.GetName(i));
        // SS4 is itself in the table when d-1 has said YES, and a CLF to itself is no candidate.
        if (x == pContext->SS4) continue;
        const double g = m_resultData.GetGClf(pContext->SS4, x);
        AHP_TRACE("(d-2)\tSSx=%s\tCLF_g_SS4_SSx=%e", x.GetString(), g);
        // The same bar as kAc1AClfPresent in the A series: a global CLF at or below it counts as
        // not present.
        if (!AcIsMissing(g) && g > 9e-21) candidates.Add(x);
    }
    // The first candidate stands in for the case that the paths of SS4 name none of them or cannot
    // be built. Without candidates the choice is empty and the answer NO.
    CString strChoice = candidates.GetCount() > 0 ? candidates.GetName(0) : CString();
    if (sources.GetCount() > 1) {
        AcBhOwnedPaths paths(Ac1BhBuildPaths(pContext->SS4));
        if (paths.p) {
            const int nBand = m_nFreqIndex;
            // The answer of FindMarkedPath serves as the number of ranks to look at.
            const int nRanks = paths.p->FindMarkedPath(nBand);
            for (int i = 0; i < nRanks; ++i)
                AHP_TRACE("(d-2)\tSS4 DP%d SS=%s", i, AcBhEntry(paths.p, nBand, i, 0).GetString());
            // The candidate that feeds SS4 at the lowest rank wins. If the ranks bring P, Q and R
            // and only Q and R are candidates, Q becomes SS5, whatever its place in the table.
            for (int i = 0; i < nRanks; ++i) {
                const CString s = Ac1BhSourceSide(AcBhEntry(paths.p, nBand, i, 0));
                if (AcBhFindName(candidates, s) >= 0) {
                    strChoice = s;
                    break;
                }
            }
        }
    }
    AHP_TRACE("(d-2)\tSS5=%s", strChoice.GetString());
    pContext->SS5 = strChoice;
    // In spite of its name this is a counter: d-4 adds one per pass and stops the repetition at
    // three. It starts afresh with each choice of SS5.
    pContext->bFlagD_2 = 0;
    return Ac1BhGoTo("(d-2)", pContext->SS5.IsEmpty() ? 0 : 1);
}

int CAutoHP::AC1_BOX_d03(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_d03", -1);
    Ac1BhShow("(d-3)", {"SS0", "SS4", "SS5"}, pContext);
    const double g = m_resultData.GetGClf(pContext->SS4, pContext->SS5);
    AHP_TRACE("(d-3)\tCLF_g_SS4_SS5=%e", g);
    if (AcIsMissing(g)) {
        AHP_TRACE("(d-3)\texception occurs");
        return -2;
    }
    // Lowers the global CLF by a tenth, for example 1e-5 to 9e-6. The repetition through d-4 can
    // lower it again.
    const double dNew = g * 0.9;
    AHP_TRACE("(d-3)\tCLF_g_new_SS4_SS5=%e", dNew);
    // Here the answer of the updater is looked at, unlike in Ac1AApplyDirect, so a refused change
    // does not pass for a successful one.
    CUpdateLog* pApplied = m_updater.MakeGClfUpdate(pContext->SS4, pContext->SS5, dNew, 1);
    AHP_TRACE("(d-3)\tUpdate CLF_g_SS4_SS5=%e", dNew);
    if (!pApplied) {
        // The updater refused the change (or stopped the run after too many changes of it).
        if (g_bAHPAbort.load()) return -1;
        AHP_TRACE("(d-3)\texception occurs");
        return -2;
    }
    // Tested only after the change, since it is the changed model that counts. The undo takes back
    // the last update, so nothing may come in between.
    if (m_updater.HasNegativeEnergy()) {
        AHP_TRACE("(d-3)\tNegative ME");
        m_updater.UndoLastUpdate(1);
        AHP_TRACE("(d-3)\tUndo Update");
        return 19;
    }
    return 1;
}

int CAutoHP::AC1_BOX_d04(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_d04", -1);
    Ac1BhShow("(d-4)", {"SS0", "SS4"}, pContext);
    // These paths serve this one test. They stay with the local owner, are released on return, and
    // leave DpSSt as it was.
    AcBhOwnedPaths paths(Ac1BhBuildPaths(pContext->SS4));
    if (!paths.p) {
        AHP_TRACE("(d-4)\texception occurs");
        return -2;
    }
    const CString s = Ac1BhSourceSide(Ac1BhPathStart(paths.p), "(d-4)\tSS4 DP1 SSsrc=%s");
    // Counted before the test: the third pass since d-2 answers YES even if the first path into
    // SS4 still does not start at SS0. Without the count the repetition could go on for ever.
    ++pContext->bFlagD_2;
    return Ac1BhGoTo("(d-4)", pContext->bFlagD_2 >= 3 || s == pContext->SS0 ? 1 : 0);
}

int CAutoHP::AC1_BOX_d05(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_d05", -1);
    Ac1BhShow("(d-5)", {"SS0", "SSt"}, pContext);
    pContext->SS1.Empty();
    pContext->SS2.Empty();
    CHSEADominantPathData* P = Ac1BhUsablePaths(pContext->DpSSt);
    if (!P) {
        AHP_TRACE("(d-5)\texception occurs");
        return -2;
    }
    const int nBand = m_nFreqIndex;
    const int nLength = P->GetPathLength(nBand, 0);
    for (int n = 0; n < nLength; ++n)
        AHP_TRACE("(d-5)\t[candidate]\tSSt DP1 SS(n=%d)=%s", n, P->GetNodeName(nBand, 0, n).GetString());
    // Goes from the start of the path towards SSt and stops at the first step from an acoustic
    // subsystem into a structural one. For the entries S2, S1, A the step is A to S1, so SS1 is A
    // and SS2 is S1. Entry 0 has no follower and is not a start.
    for (int n = nLength - 1; n > 0; --n) {
        const CString a = CGfxUtil::WithoutWaveSuffix(P->GetNodeName(nBand, 0, n));
        const CString s = CGfxUtil::WithoutWaveSuffix(P->GetNodeName(nBand, 0, n - 1));
        // The kinds are judged by the names as they stand in the path; the move to the source side
        // comes after that.
        if (IsAcoustic(a) && IsStructure(s)) {
            pContext->SS1 = Ac1BhSourceSide(a);
            pContext->SS2 = Ac1BhSourceSide(s);
            break;
        }
    }
    // Both names were emptied at the top, so NO means that the path has no such step and that SS1
    // and SS2 are empty.
    return Ac1BhGoTo("(d-5)", !pContext->SS1.IsEmpty() && !pContext->SS2.IsEmpty() ? 1 : 0);
}

int CAutoHP::AC1_BOX_d05a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_d05a", -1);
    AHP_TRACE("(d-5a)\tA=%s", pContext->SS1.GetString());
    AHP_TRACE("(d-5a)\tS=%s", pContext->SS2.GetString());
    CHSEASubsystemTable sources;
    // Asks all source subsystems of the model, whereas d-1 and d-2 use the table of
    // GetModelStSourceSubsystems.
    GetModelSourceSubsystems(sources);
    return Ac1BhGoTo("(d-5a)", AcBhFindName(sources, pContext->SS1) >= 0 ? 1 : 0, true);
}

int CAutoHP::AC1_BOX_d06(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_d06", -1);
    Ac1BhShow("(d-6)", {"SS0", "SS1", "SS2"}, pContext);
    // This box writes the names to the log and changes nothing.
    return 1;
}

int CAutoHP::AC1_BOX_d07(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_d07", -1);
    Ac1BhShow("(d-7)", {"SS0", "SS1", "SS2"}, pContext);
    // Halves the step found by d-5. The value is prepared in the context and not applied here.
    return Ac1BhHalfDClf("(d-7)", "SS1", "SS2", pContext->SS1, pContext->SS2, pContext->CLF_d_SS1_SS2,
                         pContext->CLF_d_new_SS1_SS2);
}

// ---- e series: the structural steps of the first path into SSt -----------------------------------

int CAutoHP::AC1_BOX_e01(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_e01", -1);
    Ac1BhShow("(e-1)", {"SS0", "SSt"}, pContext);
    // Emptied before the paths are tested, so after an exception e-2 sees no steps of an earlier
    // path.
    pContext->lstUpdateClf1.RemoveAll();
    CHSEADominantPathData* P = Ac1BhUsablePaths(pContext->DpSSt);
    if (!P) {
        AHP_TRACE("(e-1)\texception occurs");
        return -2;
    }
    const int nBand = m_nFreqIndex;
    const int nLength = P->GetPathLength(nBand, 0);
    for (int n = 0; n < nLength; ++n)
        AHP_TRACE("(e-1)\t[candidate]\tSSt DP1(n=%d)=%s", n, P->GetNodeName(nBand, 0, n).GetString());
    // Each entry feeds the one before it, so a step runs from index d to d-1. The entries X, Y, Z
    // give the steps Z->Y and then Y->X. A path with fewer than two entries gives none, and e-2
    // answers NO.
    for (int d = nLength - 1; d >= 1; --d) {
        tagUPDATECLF pair;
        pair.SSsrc = Ac1BhSourceSide(P->GetNodeName(nBand, 0, d));
        pair.SStrg = Ac1BhSourceSide(P->GetNodeName(nBand, 0, d - 1));
        const double dMax = GetSafeMaxClf(pair.SSsrc, pair.SStrg, nBand);
        AHP_TRACE("(e-1)\tSSsrc=%s\tSStrg=%s\tCLF_exp=%e", pair.SSsrc.GetString(), pair.SStrg.GetString(), dMax);
        // A step with a safe maximum is capped by it and left alone; 0 means there is none.
        if (IsStructure(pair.SSsrc) && IsStructure(pair.SStrg) && m_pModel &&
            m_pModel->IsConnected(pair.SSsrc, pair.SStrg, 0) == 1 && dMax <= 0)
            pContext->lstUpdateClf1.AddTail(pair);
    }
    return 1;
}

int CAutoHP::AC1_BOX_e02(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_e02", -1);
    return Ac1BhGoTo("(e-2)", pContext->lstUpdateClf1.GetCount() > 0 ? 1 : 0);
}

int CAutoHP::AC1_BOX_e03(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_e03", -1);
    Ac1BhShow("(e-3)", {"SS0", "SSt"}, pContext);
    // Prepares the direct CLF from the source to SSt with the factor 0.8; 19 when the two are not
    // linked.
    return Ac1BhConnectedPairs("(e-3)", {{"SS0", "SSt", pContext->SS0, pContext->SSt, 0.8, pContext->CLF_d_SS0_SSt,
                                          pContext->CLF_d_new_SS0_SSt}});
}

int CAutoHP::AC1_BOX_e04(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_e04", -1);
    for (POSITION pos = pContext->lstUpdateClf1.GetHeadPosition(); pos;) {
        const tagUPDATECLF& pair = pContext->lstUpdateClf1.GetNext(pos);
        AHP_TRACE("(e-4)\tSSsrc=%s\tSStrg=%s", pair.SSsrc.GetString(), pair.SStrg.GetString());
    }
    // Log only; the list goes on to e-5 as it is.
    return 1;
}

int CAutoHP::AC1_BOX_e05(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_e05", -1);
    for (POSITION pos = pContext->lstUpdateClf1.GetHeadPosition(); pos;) {
        // A reference into the list and not a copy, since the two CLFs are written into the entry
        // itself for the update that follows.
        tagUPDATECLF& pair = pContext->lstUpdateClf1.GetNext(pos);
        const double d = m_resultData.GetDClf(pair.SSsrc, pair.SStrg);
        // Half of a missing CLF is no CLF: the update that follows would carry it.
        if (AcIsMissing(d)) {
            AHP_TRACE("(e-5)\tSSsrc=%s\tSStrg=%s\tCLF_d=%e", pair.SSsrc.GetString(), pair.SStrg.GetString(), d);
            AHP_TRACE("(e-5)\texception occurs");
            // Entries before this one already carry their new values, so after -2 the list must
            // not be applied.
            return -2;
        }
        pair.CLF_d = d;
        // Each step is halved from the value it has now, for example 4e-4 to 2e-4.
        pair.CLF_d_new = d * 0.5;
        AHP_TRACE("(e-5)\tSSsrc=%s\tSStrg=%s\tCLF_d=%e\tCLF_d_new=%e", pair.SSsrc.GetString(), pair.SStrg.GetString(),
                  pair.CLF_d, pair.CLF_d_new);
    }
    return 1;
}

int CAutoHP::AC1_BOX_e06(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_e06", -1);
    Ac1BhShow("(e-6)", {"SS0", "SSt"}, pContext);
    // The link is tested first: without a direct CLF from SS0 the share of SS0 would say nothing
    // about it.
    if (!m_pModel || m_pModel->IsConnected(pContext->SS0, pContext->SSt, 0) != 1) {
        AHP_TRACE("(e-6)\t(Note1)\tnot connected");
        return 19;
    }
    const int nBand = m_nFreqIndex;
    // Built here and not with Ac1BhBuildPaths, because the name goes in with its wave sign. The
    // test for a marked path is therefore repeated below.
    AcBhOwnedPaths paths(CalcCheckPaths(m_resultData.GetResultData(), WithWaveSign(pContext->SSt)));
    CHSEADominantPathData* P = paths.p;
    if (!P || P->FindMarkedPath(nBand) <= 0) {
        AHP_TRACE("(e-6)\texception occurs");
        return -2;
    }
    const int nRanks = P->FindMarkedPath(nBand);
    double dTotal = 0.0;
    int k = -1;
    for (int i = 0; i < nRanks; ++i) {
        const CString s = AcBhEntry(P, nBand, i, 0);
        // An empty name means that this rank has no first entry. Its power is then 0, and the
        // pointer, which might not be valid, is not asked for.
        const double dPower = s.IsEmpty() ? 0.0 : *P->GetNodeValuePtr(nBand, i, 0);
        AHP_TRACE("(e-6)\t[candidate]\tSSt DP%d SS=%s InflowPower=%e", i + 1, s.GetString(), dPower);
        dTotal += dPower;
        // k is the first rank whose feeder is SS0. The names are compared without the wave sign,
        // but the side has to match.
        if (k < 0 && !s.IsEmpty() && CGfxUtil::WithoutWaveSuffix(s) == pContext->SS0) k = i;
    }
    AHP_TRACE("(e-6)\t[candidate]\tSSt Total InflowPower=%e", dTotal);
    // Without a path from SS0, or without inflow to share, there is no contribution to compare.
    if (k < 0 || !(dTotal > 0)) {
        AHP_TRACE("(e-6)\texception occurs");
        return -2;
    }
    // Shares in percent of the inflow of all ranks looked at. For inflows of 60, 30 and 10 with
    // SS0 in second place they are 60 and 30; 30 is not more than half of 60, so the answer is NO.
    // With 50, 35 and 15 it is YES.
    const double c1 = *P->GetNodeValuePtr(nBand, 0, 0) / dTotal * 100.0;
    const double ck = *P->GetNodeValuePtr(nBand, k, 0) / dTotal * 100.0;
    AHP_TRACE("(e-6)\tSSt DP1 SS=%s Contribution(%%)=%e", P->GetNodeName(nBand, 0, 0).GetString(), c1);
    AHP_TRACE("(e-6)\tSSt DP%d SS=%s Contribution(%%)=%e", k + 1, P->GetNodeName(nBand, k, 0).GetString(), ck);
    return Ac1BhGoTo("(e-6)", ck > c1 / 2.0 ? 1 : 0);
}

// ---- f, g and h series ----------------------------------------------------------------------------

int CAutoHP::AC1_BOX_f01(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_f01", -1);
    Ac1BhShow("(f-1)", {"SS0", "SS3"}, pContext);
    // Finds SS4, the subsystem after SS3 on the way to SSt, and asks for a marked path at this
    // band. f-2 needs the name.
    return Ac1BhAfterSS3("(f-1)", "SS4", "(f-1)\tSSt DP1 SS(n=%d)=%s", true, pContext, pContext->SS4);
}

int CAutoHP::AC1_BOX_f02(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_f02", -1);
    Ac1BhShow("(f-2)", {"SS0", "SS3", "SS4"}, pContext);
    // Halves the step found by f-1; AC1_BOX_13ac applies the value.
    return Ac1BhHalfDClf("(f-2)", "SS3", "SS4", pContext->SS3, pContext->SS4, pContext->CLF_d_SS3_SS4,
                         pContext->CLF_d_new_SS3_SS4);
}

int CAutoHP::AC1_BOX_g(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_g", -1);
    Ac1BhShow("(g)", {"SS0", "SSt"}, pContext);
    pContext->SS3.Empty();
    CHSEADominantPathData* P = pContext->DpSSt.GetDominantPathData();
    // A rank is enough here; unlike f-1 the box does not ask whether a path is marked at this
    // band.
    if (!P || P->GetRankCount() <= 0) {
        AHP_TRACE("(g)\texception occurs");
        return -2;
    }
    const int nBand = m_nFreqIndex;
    const int nLength = P->GetPathLength(nBand, 0);
    for (int n = 0; n < nLength; ++n)
        AHP_TRACE("(g)\t[candidate]\tSSt DP1 SS(n=%d)=%s", n, P->GetNodeName(nBand, 0, n).GetString());
    CString s;
    // Searched from the start of the path, so among several acoustic subsystems the one farthest
    // from SSt is taken. SS0 is skipped by name, as it would often be the first hit.
    for (int n = nLength - 1; n >= 0; --n) {
        // A marker entry (input power, loop, no inflow) names no subsystem.
        if (AcBhIsMarker(P, nBand, 0, n)) continue;
        const CString x = CGfxUtil::WithoutWaveSuffix(P->GetNodeName(nBand, 0, n));
        if (x != pContext->SS0 && IsAcoustic(x)) {
            s = x;
            AHP_TRACE("(g)\tSS3=%s", s.GetString());
            break;
        }
    }
    if (!s.IsEmpty()) {
        AHP_TRACE("(g)\tSS3=%s", s.GetString());
        // Moved to the side of the source after the choice, as for the other names of the context.
        const int nSide = CGfxUtil::GetSide(s);
        if (nSide != 2 && nSide != m_nSrcSide) {
            CGfxUtil::SwapSideSuffix(s);
            AHP_TRACE("(g)\tSS3=%s", s.GetString());
        }
    } else {
        AHP_TRACE("(g)\tSS3=nothing");
    }
    // On NO the name is empty, which f-1 and g-2 would answer with an exception.
    pContext->SS3 = s;
    return Ac1BhGoTo("(g)", s.IsEmpty() ? 0 : 1);
}

int CAutoHP::AC1_BOX_g02(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_g02", -1);
    Ac1BhShow("(g-2)", {"SS0", "SS3"}, pContext);
    // The same search as f-1 with two differences: the name goes into SSi, and paths with any rank
    // are accepted.
    return Ac1BhAfterSS3("(g-2)", "SSi", "(g-2)\t[candidate]\tSSt DP1 SS(n=%d)=%s", false, pContext, pContext->SSi);
}

int CAutoHP::AC1_BOX_h(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_h", -1);
    Ac1BhShow("(h)", {"SS0", "SSt"}, pContext);
    return Ac1BhGoTo("(h)", IsTargetSubsystem(pContext->SSt) ? 1 : 0);
}

int CAutoHP::AC1_BOX_h01(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_h01", -1);
    Ac1BhShow("(h-1)", {"SS0", "SSt"}, pContext);
    // Built for this box alone and released on return; DpSSt keeps what it had.
    AcBhOwnedPaths paths(Ac1BhBuildPaths(pContext->SSt));
    if (!paths.p) {
        AHP_TRACE("(h-1)\texception occurs");
        return -2;
    }
    CString s;
    // Like C-6, this goes through the ranks until a feeder differs from the target itself, so the
    // mirror of SSt, once moved to the source side, is passed over. An abort stops the search at
    // the name just read.
    for (int i = 0; i < paths.p->GetRankCount() && paths.p->GetPathLength(m_nFreqIndex, i) > 0; ++i) {
        s = Ac1BhSourceSide(paths.p->GetNodeName(m_nFreqIndex, i, 0), "(h-1)\tSS3=%s");
        if (g_bAHPAbort.load() || s != pContext->SSt) break;
    }
    // Stored before the kind is tested, so on NO SS3 can hold a subsystem that is not structural.
    pContext->SS3 = s;
    return Ac1BhGoTo("(h-1)", !s.IsEmpty() && IsStructure(s) ? 1 : 0);
}

int CAutoHP::AC1_BOX_h011(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_h011", -1);
    Ac1BhShow("(h-1-1)", {"SS0", "SS1", "SSt"}, pContext);
    // Only logs the names that h-2 is about to use.
    return 1;
}

int CAutoHP::AC1_BOX_h02(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_h02", -1);
    Ac1BhShow("(h-2)", {"SS0", "SS1", "SSt"}, pContext);
    // Writes the same two fields as A-2 and A-1-1, so whichever of these boxes ran last decides
    // the value that A-3 and A-4 would see.
    return Ac1BhHalfDClf("(h-2)", "SS1", "SSt", pContext->SS1, pContext->SSt, pContext->CLF_d_SS1_SSt,
                         pContext->CLF_d_new_SS1_SSt);
}
