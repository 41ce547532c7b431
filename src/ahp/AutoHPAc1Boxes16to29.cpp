// The first-layer acoustic correction: boxes 16 to 29. The end box, the undo boxes, the walks
// along the dominant paths into SS1 and SSt that find SS3 and SS4, the power share of SS4's
// path, and the list of direct CLFs along the path into SS1 that boxes 22 to 28 collect, halve,
// take back and exclude. The boxes change the model only through undo; their proposals go
// into the context for the driver's update steps.
#include <cmath>

#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPPaths.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

namespace {

// Markers that a walk along a path passes over: the input power and the loop.
bool Ac1B16Passed(int nMarker) { return nMarker == DP_MARKER_INPUT || nMarker == DP_MARKER_LOOP; }

// The paths of the holder when it has at least one unmarked path at the band, else null.
CHSEADominantPathData* Ac1B16Paths(const CAHPDpData& holder, int nBand, int nAtLeast = 1) {
    // Callers here get null both when the holder is empty and when the count from FindMarkedPath
    // falls short, so one null test covers both failures. The pointer is borrowed from the holder;
    // the boxes that use it do not release it.
    CHSEADominantPathData* p = holder.GetDominantPathData();
    return p && p->FindMarkedPath(nBand) >= nAtLeast ? p : nullptr;
}

}  // namespace

// ---- shared ---------------------------------------------------------------------------------------

CString CAutoHP::Ac1Normalised(const CString& strName) const {
    // The wave suffix comes off before the side is read and swapped, so a subsystem, its wave
    // variants and its mirror all end as one name on the source side. The boxes rely on this to
    // compare path nodes with SS0 and SS1 by plain equality.
    CString s = CGfxUtil::WithoutWaveSuffix(strName);
    if (CGfxUtil::GetSide(s) != m_nSrcSide) CGfxUtil::SwapSideSuffix(s);
    return s;
}

// Only a return of exactly 1 from the model counts as connected; a missing model or a null name
// gives FALSE.
BOOL CAutoHP::Ac1Connected(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const {
    return m_pModel && lpszFirst && lpszSecond && m_pModel->IsConnected(lpszFirst, lpszSecond, 0) == 1;
}

// Reads one node of one ranked path. The boxes treat node 0 as the one next to the receiving
// subsystem and the last node as the far end where the power starts, which is why their walks
// count downwards.
bool CAutoHP::Ac1PathNode(CHSEADominantPathData* pPaths, int nBand, int nRank, int nNode, CString& strName,
                          int& nMarker, bool bBase) {
    strName.Empty();
    // On failure the marker still reads DP_NODE_SUBSYSTEM and the name is empty, so a caller that
    // may step outside the path must test the return value or the empty name, not the marker
    // alone.
    nMarker = DP_NODE_SUBSYSTEM;
    // The order of the tests matters: the rank is checked before the path length is asked for that
    // rank.
    if (!pPaths || nRank < 0 || nRank >= pPaths->GetRankCount() || nNode < 0 ||
        nNode >= pPaths->GetPathLength(nBand, nRank))
        return false;
    strName = pPaths->GetNodeName(nBand, nRank, nNode);
    if (bBase) strName = CGfxUtil::WithoutWaveSuffix(strName);
    nMarker = pPaths->GetNodeMarker(nBand, nRank, nNode);
    return true;
}

// Sums the power of the first nRanks paths and traces each one. pszLine must hold an int, a string
// and a double conversion in that order, because it is used as the format for exactly these three
// arguments. With nFirstNumber 1, rank 0 is printed as DP1.
double CAutoHP::Ac1TracedInflowTotal(CDbgFile* pLog, CHSEADominantPathData* pPaths, int nBand, int nRanks,
                                     const char* pszLine, int nFirstNumber) {
    CString s;
    int nMarker = 0;
    double dTotal = 0.0;
    for (int i = 0; i < nRanks; ++i) {
        // The first rank without a head node ends the sum, so later ranks are neither traced nor
        // counted; null paths give 0.0.
        if (!Ac1PathNode(pPaths, nBand, i, 0, s, nMarker, false)) break;
        const double p = ahppaths::Power(pPaths, nBand, i);
        CDbgFile::TraceTimeCode(pLog, __LINE__, pszLine, i + nFirstNumber, s.GetString(), p);
        dTotal += p;
    }
    return dTotal;
}

// Shared body of the boxes that propose a scaled direct CLF for one pair. It returns 1 with a
// proposal, 19 when the pair had to be connected and is not, and -2 when the pair has no CLF. Only
// the two output values change; the model stays as it is.
int CAutoHP::Ac1ProposeDirect(LPCTSTR lpszTag, const CString* pSS0, LPCTSTR lpszRole1, const CString& a,
                              LPCTSTR lpszRole2, const CString& b, double dFactor, bool bConnected, double dInitial,
                              double& dCurrent, double& dNew) {
    if (pSS0) AHP_TRACE("%s\tSS0=%s", lpszTag, pSS0->GetString());
    AHP_TRACE("%s\t%s=%s", lpszTag, lpszRole1, a.GetString());
    AHP_TRACE("%s\t%s=%s", lpszTag, lpszRole2, b.GetString());
    // Both outputs are set before any early return, so a refused pair leaves dInitial in the
    // context and not the values of an earlier pass.
    dCurrent = dNew = dInitial;
    if (bConnected && !Ac1Connected(a, b)) {
        AHP_TRACE("%s\t%s and %s not connected", lpszTag, lpszRole1, lpszRole2);
        return 19;
    }
    const double d = m_resultData.GetDClf(a, b);
    AHP_TRACE("%s\tCLF_d_%s_%s=%e", lpszTag, lpszRole1, lpszRole2, d);
    if (AcIsMissing(d)) {
        AHP_TRACE("%s\texception occurs", lpszTag);
        return -2;
    }
    // With a factor of 0.8 and a current CLF of 0.01 the proposal is 0.008. The missing value has
    // to be caught above, since scaling it would give a number that no longer reads as missing.
    const double n = dFactor * d;
    AHP_TRACE("%s\tCLF_d_new_%s_%s=%e", lpszTag, lpszRole1, lpszRole2, n);
    dCurrent = d;
    dNew = n;
    return 1;
}

int CAutoHP::Ac1UndoLast(LPCTSTR lpszTag) {
    m_updater.UndoLastUpdate(1);
    AHP_TRACE("%s\tUndo Update", lpszTag);
    return 1;
}

// The name is tried as given first and with its wave sign second, so callers may pass either form.
// The result is null for a null or empty name, and may be null when neither form is found.
CHSEAResultData* CAutoHP::Ac1SourceResult(LPCTSTR lpszSource) {
    if (!lpszSource || !*lpszSource) return nullptr;
    if (CHSEAResultData* p = FindResultData(lpszSource)) return p;
    return FindResultData(WithWaveSign(lpszSource));
}

// ---- the end and the undo boxes -------------------------------------------------------------------

int CAutoHP::AC1_BOX_16(tagAcBoxContext* /*pContext*/) {
    AHP_STEP_FRAME("AC1_BOX_16", -1);
    AHP_TRACE("(16)\tFinished correcting SSt.");
    return 1;
}

int CAutoHP::AC1_BOX_17(tagAcBoxContext* /*pContext*/) {
    AHP_STEP_FRAME("AC1_BOX_17", -1);
    return Ac1UndoLast("(17)");
}

int CAutoHP::AC1_BOX_233(tagAcBoxContext* /*pContext*/) {
    AHP_STEP_FRAME("AC1_BOX_233", -1);
    return Ac1UndoLast("(23-3)");
}

int CAutoHP::AC1_BOX_24b(tagAcBoxContext* /*pContext*/) {
    AHP_STEP_FRAME("AC1_BOX_24b", -1);
    return Ac1UndoLast("(24b)");
}

// ---- source and target tests ----------------------------------------------------------------------

int CAutoHP::AC1_BOX_17a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_17a", -1);
    AHP_TRACE("(17a)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(17a)\tSS1=%s", pContext->SS1.GetString());
    AHP_TRACE("(17a)\tSSt=%s", pContext->SSt.GetString());
    // SS0 and SSt are only traced; the answer depends on SS1 alone. An empty SS1 answers no
    // without a lookup.
    CHSEASubsystemTable sources;
    GetModelSourceSubsystems(sources);
    // The table names the sources with their wave signs.
    const bool bYes = !pContext->SS1.IsEmpty() &&
                      (sources.Index(pContext->SS1) >= 0 || sources.Index(WithWaveSign(pContext->SS1)) >= 0);
    AHP_TRACE("(17a)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_20a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_20a", -1);
    AHP_TRACE("(20a)\tSS3=%s", pContext->SS3.GetString());
    const bool bYes = IsTargetSubsystem(pContext->SS3) != 0;
    AHP_TRACE("(20a)\tgoto %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_21(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_21", -1);
    AHP_TRACE("(21)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(21)\tSS3=%s", pContext->SS3.GetString());
    const double e = m_mer.GetMERError(pContext->SS3);
    AHP_TRACE("(21)\tSS3 Err=%e", e);
    // A missing error leaves with -2 before the comparison, so it cannot be mistaken for a real
    // deviation and steer the chart.
    if (AcIsMissing(e)) {
        AHP_TRACE("(21)\texception occurs");
        return -2;
    }
    // The limit is 1 unless SS3 is a structure, which takes SrcTargetValue from the context.
    double t = 1.0;
    if (IsStructure(pContext->SS3)) {
        t = pContext->SrcTargetValue;
        AHP_TRACE("(21)\tTargetValue=%e", t);
    }
    // Yes means that the error of SS3 lies below the negative limit. With a limit of 1, an error
    // of -1.5 answers yes, while -0.5 and exactly -1 answer no.
    const bool bYes = e < -t;
    AHP_TRACE("(21)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_232(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_232", -1);
    AHP_TRACE("(23-2)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(23-2)\tSS3=%s", pContext->SS3.GetString());
    const double e = m_mer.GetMERError(pContext->SS3);
    AHP_TRACE("(23-2)\tSS3 Err=%e", e);
    double t = 1.0;
    if (IsStructure(pContext->SS3)) {
        t = pContext->SrcTargetValue;
        AHP_TRACE("(23-2)\tTargetValue=%e", t);
    }
    // The opposite test to box 21 with the same choice of limit: with a limit of 1, -0.5 answers
    // yes and -1.5 answers no. An error exactly at the negative limit answers no in both boxes.
    const bool bYes = e > -t;
    AHP_TRACE("(23-2)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- walks along the dominant paths into SS1 ------------------------------------------------------

int CAutoHP::AC1_BOX_19(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_19", -1);
    AHP_TRACE("(19)\tSS0=%s", pContext->SS0.GetString());
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = pContext->DpSS1.GetDominantPathData();
    // Box 10 fills the paths before the chart comes here; without them there is no start.
    if (!pPaths) {
        AHP_TRACE("(19)\texception occurs");
        return -2;
    }
    CString strStart, s;
    int nMarker = 0;
    // Walks rank 0 from its far end and takes the first node that is neither the input power nor
    // the loop marker. Only this one node is compared with SS0; unlike box 20, the walk does not
    // go on to look for SS0 further along.
    for (int n = pPaths->GetPathLength(nBand, 0) - 1; n >= 0; --n) {
        Ac1PathNode(pPaths, nBand, 0, n, s, nMarker);
        if (Ac1B16Passed(nMarker)) continue;
        strStart = s;
        break;
    }
    AHP_TRACE("(19)\tDP1 start SS=%s", strStart.GetString());
    if (CGfxUtil::GetSide(strStart) != m_nSrcSide) {
        CGfxUtil::SwapSideSuffix(strStart);
        AHP_TRACE("(19)\tSS2=%s", strStart.GetString());
    }
    // A path made up of passed markers alone leaves the start empty, and the empty test keeps that
    // from matching an empty SS0.
    const bool bYes = !strStart.IsEmpty() && strStart == pContext->SS0;
    AHP_TRACE("(19)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC1_BOX_20(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_20", -1);
    AHP_TRACE("(20)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(20)\tSS1=%s", pContext->SS1.GetString());
    // SS3 is cleared first so that an exit with -2 does not leave the subsystem of an earlier pass
    // for the boxes that read it.
    pContext->SS3.Empty();
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = Ac1B16Paths(pContext->DpSS1, nBand);
    if (!pPaths) {
        AHP_TRACE("(20)\texception occurs");
        return -2;
    }
    CString strCandidate, s;
    int nMarker = 0;
    bool bSourceMet = false;
    // Two phases share this loop: nodes are skipped until SS0 is met, then the first later
    // subsystem connected to SS0 becomes SS3. For a path that runs SS0, A, B towards SS1, with
    // only B connected to SS0, A is passed over and B is taken.
    for (int n = pPaths->GetPathLength(nBand, 0) - 1; n >= 0 && strCandidate.IsEmpty(); --n) {
        Ac1PathNode(pPaths, nBand, 0, n, s, nMarker);
        if (Ac1B16Passed(nMarker)) continue;
        s = Ac1Normalised(s);
        if (!bSourceMet) {
            bSourceMet = s == pContext->SS0;
            continue;
        }
        if (nMarker == DP_NODE_SUBSYSTEM && Ac1Connected(s, pContext->SS0)) strCandidate = s;
    }
    if (strCandidate.IsEmpty()) {
        AHP_TRACE("(20)\texception occurs");
        return -2;
    }
    AHP_TRACE("(20)\tSS3=%s", strCandidate.GetString());
    const double er = GetExpER(pContext->SS0, strCandidate, -1);
    AHP_TRACE("(20)\tER_exp_SS0_SS3=%e", er);
    // SS3 is stored before the decision, so it is set for the no answer as well as for yes.
    pContext->SS3 = strCandidate;
    const bool bYes = er > 0;
    AHP_TRACE("(20)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- the candidate list along DP1 into SS1 --------------------------------------------------------

int CAutoHP::AC1_BOX_22(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_22", -1);
    AHP_TRACE("(22)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(22)\tSS1=%s", pContext->SS1.GetString());
    AHP_TRACE("(22)\tSS3=%s", pContext->SS3.GetString());
    // Emptied before the paths are checked, so a failed pass cannot hand old pairs to boxes 23a to
    // 28.
    pContext->lstUpdateClf1.RemoveAll();
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = Ac1B16Paths(pContext->DpSS1, nBand);
    if (!pPaths) {
        AHP_TRACE("(22)\texception occurs");
        return -2;
    }
    const int nLength = pPaths->GetPathLength(nBand, 0);
    // SS1 itself is traced as n=0 because the path does not list its receiver; the path's own
    // nodes therefore follow from n=1.
    AHP_TRACE("(22)\t[candidate]\tSS1 DP1(n=0) SS=%s", pContext->SS1.GetString());
    CString s;
    int nMarker = 0;
    for (int n = 0; n < nLength; ++n) {
        Ac1PathNode(pPaths, nBand, 0, n, s, nMarker, false);
        AHP_TRACE("(22)\t[candidate]\tSS1 DP1(n=%d) SS=%s", n + 1, s.GetString());
    }
    // The chain from SS0 along the path to SS1; a marker never equals a subsystem.
    std::vector<CString> chain;
    bool bSourceMet = false;
    // Builds the chain in the direction of the power flow. Nodes before SS0 are dropped. A marker
    // met after SS0 goes into the chain like any other name, so the subsystems on its two sides do
    // not become a pair across it.
    for (int n = nLength - 1; n >= 0; --n) {
        Ac1PathNode(pPaths, nBand, 0, n, s, nMarker);
        s = Ac1Normalised(s);
        const bool bSubsystem = nMarker == DP_NODE_SUBSYSTEM;
        if (!bSourceMet) {
            bSourceMet = bSubsystem && s == pContext->SS0;
            if (bSourceMet) chain.push_back(s);
            continue;
        }
        // If the path already runs through SS1 or its mirror, the chain stops there, and SS1 is
        // appended once below.
        if (bSubsystem && s == pContext->SS1) break;
        chain.push_back(s);
    }
    // For a path that runs SS0, A, B the chain is SS0, A, B, SS1, which gives the pairs SS0-A, A-B
    // and B-SS1. If SS0 was not met, the chain holds SS1 alone, no pair is formed, and the box
    // still returns 1 with an empty list.
    chain.push_back(pContext->SS1);
    std::vector<double> safeMax;
    // safeMax[i] belongs to the pair chain[i], chain[i + 1], so the loop below must run over the
    // same indices. All values are fetched and traced first, which puts the rejected pairs in the
    // log too.
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        safeMax.push_back(GetSafeMaxClf(chain[i], chain[i + 1], -1));
        AHP_TRACE("(22)\t[candidate]\tSS1=%s\tSS2=%s\tCLF_exp_SS1_SS2=%e", chain[i].GetString(),
                  chain[i + 1].GetString(), safeMax.back());
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        const CString& a = chain[i];
        const CString& b = chain[i + 1];
        // A safe maximum of 0 or less means the pair has none.
        if (IsStructure(a) && IsStructure(b) && Ac1Connected(a, b) && safeMax[i] <= 0) {
            tagUPDATECLF entry;
            entry.SSsrc = a;
            entry.SStrg = b;
            pContext->lstUpdateClf1.AddTail(entry);
        }
    }
    for (POSITION pos = pContext->lstUpdateClf1.GetHeadPosition(); pos;) {
        const tagUPDATECLF& e = pContext->lstUpdateClf1.GetNext(pos);
        AHP_TRACE("(22)\tSSsrc=%s\tSStrg=%s", e.SSsrc.GetString(), e.SStrg.GetString());
    }
    return 1;
}

int CAutoHP::AC1_BOX_23a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_23a", -1);
    for (POSITION pos = pContext->lstUpdateClf1.GetHeadPosition(); pos;) {
        const tagUPDATECLF& e = pContext->lstUpdateClf1.GetNext(pos);
        AHP_TRACE("(23a)\tSSsrc=%s\tSStrg=%s", e.SSsrc.GetString(), e.SStrg.GetString());
    }
    // This is where an empty list from box 22 becomes a no; box 22 itself reports success either
    // way.
    const bool bYes = !pContext->lstUpdateClf1.IsEmpty();
    AHP_TRACE("(23a)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// Only traces the current direct CLFs of the listed pairs; neither the list nor the model changes.
int CAutoHP::AC1_BOX_25(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_25", -1);
    AHP_TRACE("(25)\tSS0=%s", pContext->SS0.GetString());
    for (POSITION pos = pContext->lstUpdateClf1.GetHeadPosition(); pos;) {
        const tagUPDATECLF& e = pContext->lstUpdateClf1.GetNext(pos);
        AHP_TRACE("(25)\tSSsrc=%s\tSStrg=%s\tCLF_d_SSsrc_SStrg=%e", e.SSsrc.GetString(), e.SStrg.GetString(),
                  m_resultData.GetDClf(e.SSsrc, e.SStrg));
    }
    return 1;
}

int CAutoHP::AC1_BOX_26(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_26", -1);
    AHP_TRACE("(26)\tSS0=%s", pContext->SS0.GetString());
    CList<tagUPDATECLF>& list = pContext->lstUpdateClf1;
    for (POSITION pos = list.GetHeadPosition(); pos;) {
        // GetNext moves pos on to the following entry, so the position of the current one is kept
        // for RemoveAt. Removing it then leaves the iteration intact.
        const POSITION at = pos;
        tagUPDATECLF& e = list.GetNext(pos);
        e.CLF_d = m_resultData.GetDClf(e.SSsrc, e.SStrg);
        // A pair without a CLF leaves the list: half of the missing value would make the
        // updater refuse the whole update.
        if (AcIsMissing(e.CLF_d)) {
            // The trace has to come before the removal because e refers into the list entry that
            // RemoveAt deletes.
            AHP_TRACE("(26)\tSSsrc=%s\tSStrg=%s\tCLF_d=%e\tleft out", e.SSsrc.GetString(), e.SStrg.GetString(), e.CLF_d);
            list.RemoveAt(at);
            continue;
        }
        // The half is taken from the CLF just read from the results, not from an earlier proposal:
        // 0.004 gives 0.002. Old and new value both stay in the entry, and the model is not
        // touched here.
        e.CLF_d_new = 0.5 * e.CLF_d;
        AHP_TRACE("(26)\tSSsrc=%s\tSStrg=%s\tCLF_d=%e\tCLF_d_new=%e", e.SSsrc.GetString(), e.SStrg.GetString(), e.CLF_d,
                  e.CLF_d_new);
    }
    return 1;
}

int CAutoHP::AC1_BOX_27(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_27", -1);
    // This box undoes one particular update, the one whose log the context holds, whereas boxes
    // 17, 23-3 and 24b undo whichever was last.
    if (!pContext->pUpdateLog13g) {
        AHP_TRACE("(27)\texception occurs");
        return -2;
    }
    m_updater.UndoUpdate(pContext->pUpdateLog13g, 1, -1);
    // Clearing the pointer makes a second entry without a new update end in -2 and not undo the
    // same log twice.
    pContext->pUpdateLog13g = nullptr;
    // This loop only traces, from tail to head; the undo has already happened above. The entries
    // stay in the list.
    for (POSITION pos = pContext->lstUpdateClf1.GetTailPosition(); pos;) {
        const tagUPDATECLF& e = pContext->lstUpdateClf1.GetPrev(pos);
        AHP_TRACE("(27)\tSSsrc=%s\tSStrg=%s\tUndo Update", e.SSsrc.GetString(), e.SStrg.GetString());
    }
    return 1;
}

int CAutoHP::AC1_BOX_28(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_28", -1);
    for (POSITION pos = pContext->lstUpdateClf1.GetHeadPosition(); pos;) {
        const tagUPDATECLF& e = pContext->lstUpdateClf1.GetNext(pos);
        // Each pair is excluded in source to target order, and the list itself is left as it was.
        m_excludedClf.Add(e.SSsrc, e.SStrg);
        AHP_TRACE("(28)\tclf(%s->%s) excludes", e.SSsrc.GetString(), e.SStrg.GetString());
    }
    return 1;
}

// ---- SS4 from the dominant paths into SSt ---------------------------------------------------------

int CAutoHP::AC1_BOX_24(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_24", -1);
    AHP_TRACE("(24)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(24)\tSSt=%s", pContext->SSt.GetString());
    // SS4 and the paths are cleared before the calculation. If this box fails, nDpIndex keeps its
    // old value, but box 24a finds no paths and returns -2 before it could use that index.
    pContext->SS4.Empty();
    pContext->DpSSt.SetDominantPathData(nullptr);
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = CalcCheckPaths(m_resultData.GetResultData(), CanonicalName(pContext->SSt));
    // Until the paths are handed to DpSSt at the end, this function has to release them itself, so
    // the failing exits after the calculation go through here.
    auto fail = [&]() {
        if (pPaths) pPaths->ExternalRelease();
        AHP_TRACE("(24)\texception occurs");
        return -2;
    };
    const int nUnmarked = pPaths ? pPaths->FindMarkedPath(nBand) : -1;
    // SS4 comes from the second path or a later one, so a single unmarked path is not enough; null
    // paths count as -1 and fail here too.
    if (nUnmarked <= 1) return fail();
    CString s;
    int nMarker = 0;
    for (int i = 0; i < nUnmarked; ++i) {
        Ac1PathNode(pPaths, nBand, i, 0, s, nMarker, false);
        AHP_TRACE("(24)\tSSt DP%d SS=%s", i + 1, s.GetString());
    }
    CString a, b;
    Ac1PathNode(pPaths, nBand, 0, 0, a, nMarker);
    Ac1PathNode(pPaths, nBand, 1, 0, b, nMarker);
    AHP_TRACE("(24)\tSSt DP1 SS=%s", a.GetString());
    AHP_TRACE("(24)\tSSt DP2 SS=%s", b.GetString());
    // The side of DP1's head is swapped only for the comparison with DP2. Heads X, mirror of X, Y
    // lead to Y at rank 2, while heads X, Y lead to Y at rank 1.
    CGfxUtil::SwapSideSuffix(a);
    CString strCandidate = b;
    int nRank = 1;
    if (a == b) {
        // DP2 enters from DP1's subsystem or its mirror: the next path decides.
        if (nUnmarked <= 2) return fail();
        Ac1PathNode(pPaths, nBand, 2, 0, strCandidate, nMarker);
        nRank = 2;
    }
    int nNext = nRank + 1;
    if (CGfxUtil::GetSide(strCandidate) != m_nSrcSide) CGfxUtil::SwapSideSuffix(strCandidate);
    // A head that equals SSt once it is brought to the source side is SSt's own name or its
    // mirror, so the walk moves on to the next rank. It is bounded by the rank count and not by
    // the number of unmarked paths.
    while (strCandidate == pContext->SSt && nNext < pPaths->GetRankCount()) {
        // A rank without a subsystem at its head (no path, or no inflow left) ends the walk.
        if (!Ac1PathNode(pPaths, nBand, nNext, 0, s, nMarker) || nMarker != DP_NODE_SUBSYSTEM) break;
        strCandidate = s;
        AHP_TRACE("(24)\tSS4=%s", strCandidate.GetString());
        if (CGfxUtil::GetSide(strCandidate) != m_nSrcSide) {
            CGfxUtil::SwapSideSuffix(strCandidate);
            AHP_TRACE("(24)\tSS4=%s", strCandidate.GetString());
        }
        // nRank moves only after a new candidate has been accepted, so it keeps naming the path
        // that strCandidate came from.
        nRank = nNext++;
    }
    // The index counts from 0, so 1 stands for DP2. It is valid only together with the paths
    // stored in DpSSt, because box 24a uses it to pick the path there.
    pContext->nDpIndex = nRank;
    pContext->SS4 = strCandidate;
    pContext->DpSSt.SetDominantPathData(pPaths);
    return 1;
}

int CAutoHP::AC1_BOX_24a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_24a", -1);
    AHP_TRACE("(24a)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(24a)\tSS4=%s", pContext->SS4.GetString());
    AHP_TRACE("(24a)\tSSt=%s", pContext->SSt.GetString());
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = Ac1B16Paths(pContext->DpSSt, nBand);
    const int nUnmarked = pPaths ? pPaths->FindMarkedPath(nBand) : 0;
    const int k = pContext->nDpIndex;
    // The path box 24 chose must be there to be weighed.
    if (!pPaths || k < 0 || k >= pPaths->GetRankCount() || pPaths->GetPathLength(nBand, k) <= 0 ||
        pPaths->GetPathLength(nBand, 0) <= 0) {
        AHP_TRACE("(24a)\texception occurs");
        return -2;
    }
    const double dTotal = Ac1TracedInflowTotal(&m_logOutput, pPaths, nBand, nUnmarked,
                                               "(24a)\t[candidate]\tSSt DP%d SS=%s InflowPower=%e", 1);
    CString s;
    int nMarker = 0;
    AHP_TRACE("(24a)\t[candidate]\tSSt Total InflowPower=%e", dTotal);
    // Both shares use the same total, so for a positive total the decision is whether the chosen
    // path carries more than half the power of DP1. Powers of 4, 3 and 1 give shares of 50, 37.5
    // and 12.5 percent: rank 1 answers yes against the limit of 25, rank 2 answers no.
    const double c1 = 100.0 * ahppaths::Power(pPaths, nBand, 0) / dTotal;
    const double ck = 100.0 * ahppaths::Power(pPaths, nBand, k) / dTotal;
    Ac1PathNode(pPaths, nBand, 0, 0, s, nMarker, false);
    AHP_TRACE("(24a)\tSSt DP1 SS=%s Contribution(%%)=%e", s.GetString(), c1);
    Ac1PathNode(pPaths, nBand, k, 0, s, nMarker, false);
    AHP_TRACE("(24a)\tSSt DP%d SS=%s Contribution(%%)=%e", k + 1, s.GetString(), ck);
    const bool bYes = ck > 0.5 * c1;
    AHP_TRACE("(24a)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- dominant paths into SS1 ----------------------------------------------------------------------

int CAutoHP::AC1_BOX_29(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_29", -1);
    AHP_TRACE("(29)\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(29)\tSS1=%s", pContext->SS1.GetString());
    // The former paths are dropped first, so after a failure boxes 19, 20, 22 and 24-3 find an
    // empty holder rather than paths from an earlier state of the model.
    pContext->DpSS1.SetDominantPathData(nullptr);
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = CalcCheckPaths(m_resultData.GetResultData(), CanonicalName(pContext->SS1));
    if (!pPaths || pPaths->FindMarkedPath(nBand) <= 0) {
        if (pPaths) pPaths->ExternalRelease();
        AHP_TRACE("(29)\texception occurs");
        return -2;
    }
    CString s;
    int nMarker = 0;
    // Looks for the first path whose head, brought to the source side, is not SS1, and so skips
    // power that comes in from SS1's mirror. With the heads mirror of SS1, then SS0, the loop
    // stops at the second rank and the box answers yes.
    for (int i = 0; i < pPaths->GetRankCount(); ++i) {
        Ac1PathNode(pPaths, nBand, i, 0, s, nMarker);
        AHP_TRACE("(29)\tSS1 DP%d SS=%s", i + 1, s.GetString());
        if (CGfxUtil::GetSide(s) != m_nSrcSide) {
            CGfxUtil::SwapSideSuffix(s);
            AHP_TRACE("(29)\tSS1 DP%d SS=%s", i + 1, s.GetString());
        }
        // An abort request ends the search at the current rank, and the head read last is then the
        // one compared with SS0.
        if (g_bAHPAbort.load() || s != pContext->SS1) break;
    }
    pContext->DpSS1.SetDominantPathData(pPaths);
    const bool bYes = !s.IsEmpty() && s == pContext->SS0;
    AHP_TRACE("(29)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- boxes that no transition enters --------------------------------------------------------------

int CAutoHP::AC1_BOX_23(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_23", -1);
    return Ac1ProposeDirect("(23)", nullptr, "SS0", pContext->SS0, "SS3", pContext->SS3, 0.8, true, kAcClfUnset,
                            pContext->CLF_d_SS0_SS3, pContext->CLF_d_new_SS0_SS3);
}

int CAutoHP::AC1_BOX_242(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_242", -1);
    return Ac1ProposeDirect("(24-2)", &pContext->SS0, "SS4", pContext->SS4, "SSt", pContext->SSt, 0.8, true, kAcClfUnset,
                            pContext->CLF_d_SS4_SSt, pContext->CLF_d_new_SS4_SSt);
}

int CAutoHP::AC1_BOX_244(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_244", -1);
    // Unlike boxes 23 and 24-2, this one halves the CLF, does not require the pair to be
    // connected, and leaves 0.0 and not kAcClfUnset in both fields when there is no CLF.
    return Ac1ProposeDirect("(24-4)", &pContext->SS0, "SSci", pContext->SSci, "SSp", pContext->SSp, 0.5, false, 0.0,
                            pContext->CLF_d_SSci_SSp, pContext->CLF_d_new_SSci_SSp);
}

int CAutoHP::AC1_BOX_243(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC1_BOX_243", -1);
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = Ac1B16Paths(pContext->DpSS1, nBand);
    if (!pPaths) {
        AHP_TRACE("(24-3)\texception occurs");
        return -2;
    }
    const int nLength = pPaths->GetPathLength(nBand, 0);
    CString s;
    int nMarker = 0;
    for (int n = 0; n < nLength; ++n) {
        Ac1PathNode(pPaths, nBand, 0, n, s, nMarker, false);
        AHP_TRACE("(24-3)\t[candidate]\tSS1 DP1(n=%d) SS=%s", n, s.GetString());
    }
    CString strCi, strP, o;
    // Each step looks at node n and its neighbour n - 1 towards SS1, so the loop stops before n
    // reaches 0 and a path of one node finds nothing.
    for (int n = nLength - 1; n > 0; --n) {
        Ac1PathNode(pPaths, nBand, 0, n, s, nMarker);
        // The marker has to be tested here, because the next read overwrites nMarker with that of
        // the neighbour.
        if (Ac1B16Passed(nMarker)) continue;
        s = Ac1Normalised(s);
        Ac1PathNode(pPaths, nBand, 0, n - 1, o, nMarker);
        // The first match from the far end wins. For a path that runs S, T, P towards SS1, where T
        // is a target and P a structure but S is no target, SSci becomes T and SSp becomes P.
        if (IsTargetSubsystem(s) && IsStructure(o)) {
            strCi = s;
            strP = Ac1Normalised(o);
            break;
        }
    }
    // Both fields are written even when nothing matched, which empties them and keeps a pair from
    // an earlier pass out of box 24-4.
    pContext->SSci = strCi;
    pContext->SSp = strP;
    const bool bYes = !strCi.IsEmpty() && !strP.IsEmpty();
    AHP_TRACE("(24-3)\tgo to %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}
