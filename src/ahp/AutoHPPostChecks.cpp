// The checks after a stage: the loop check of the dominant paths into the main target (with its
// boxes LCA and LCB), the inverse check of the paths into each source, and the raise of a
// coupling into a source that other sources under-feed (the boxes ICA, ICAD and ICAG).
#include <cmath>

#include "ahp/AHPPairVal2.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPPaths.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"

namespace {

// Checks the model after a stage and adjusts couplings that give implausible power paths.
// PostLoopCheck2 looks for dominant loops into the main target and has LCA or LCB lower one
// coupling step by step through PostLoopApply. PostInverseCheck2 weakens couplings through which
// other subsystems feed a source, then looks for sources that excite it too little. For those,
// PostInverseCheck2_ICA tries to raise one coupling, first with ICAD and then with ICAG. Both
// raise through PostInverseApplyRaise, which takes back an update that gives negative energy or
// makes a new feeder. Paths are recalculated after accepted changes, as old ranks no longer
// describe the model.
bool PostCheckIsMissing(double d) { return d == CGfxCalc::NoValue || std::isnan(d); }

LPCTSTR PostCheckBool(bool b) { return b ? "TRUE" : "FALSE"; }

// 1 % of the total inflow: with an inflow of 200, a node counts as a feeder from a power of 2
// upward.
constexpr double kPostCheckFeederShare = 0.01;
// Couplings at or below this are not candidates for lowering in LCB. Together with the next
// constant it bounds the narrow range in which ICAG does not scale the old value but sets a new
// one.
constexpr double kPostCheckSmallGClf = 1.1e-20;
constexpr double kPostCheckTinyGClf = 9e-21;

}  // namespace

// ---- the loop check ---------------------------------------------------------------------------------

int CAutoHP::PostLoopCheck2(const std::vector<CHSEAResultData*>& results) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PostLoopCheck2");
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE("-> PostLoopCheck2");
    AHP_TRACE("(LC)\tTarget Subsystem=%s", m_strTarget.GetString());
    AHP_TRACE("(LC)\tResult Data Loop start");
    const int nBand = m_nFreqIndex;
    // The paths are asked for under the canonical name, while the trace shows the name as it is
    // stored.
    const CString strTarget = CanonicalName(m_strTarget);
    for (CHSEAResultData* pResult : results) {
        CAHPResultData result;
        BindResult(result, pResult);
        AHP_TRACE("(LC_1)\tSS=%s", result.GetSourceName().GetString());
        // Kept per result: ranks handled for one source say nothing about those of the next.
        std::vector<int> finished;
        // A handled rank is never chosen again, so the loop ends once the dominant ranks hold no
        // further loop, whether or not the box could remove it.
        for (;;) {
            // Calculated anew in each pass, because the box called at the end of the previous pass
            // may have changed a CLF.
            CAHPDpData paths(CalcCheckPaths(pResult, strTarget));
            CHSEADominantPathData* P = paths.GetDominantPathData();
            const int nValid = ahppaths::ValidRanks(P, nBand);
            for (int r = 0; r < nValid; ++r)
                for (int j = 0; j < P->GetPathLength(nBand, r); ++j) {
                    AHP_TRACE("(LC_2)\t[candidate]\tRank=%d\tPath=%d\tSS=%s\tPower=%e\tLoop=%s", r, j,
                              P->GetNodeName(nBand, r, j).GetString(), *P->GetNodeValuePtr(nBand, r, j),
                              PostCheckBool(P->IsLooped(nBand, r) != FALSE));
                    if (g_bAHPAbort.load()) return 0;
                }
            AHP_TRACE("(LC_2)\tTotal Inflow Power=%e", ahppaths::TotalInflow(P, nBand));
            if (g_bAHPAbort.load()) return 0;
            for (int r : finished) {
                AHP_TRACE("(LC_3)\t[candidate]\tFinished Rank=%d", r);
                if (g_bAHPAbort.load()) return 0;
            }
            // Only ranks within the first 80 % of the inflow count. With powers 50, 25 and 25 the
            // limit is 80: ranks 0 and 1 reach 50 and 75 and are examined, rank 2 reaches 100 and
            // ends the search.
            const int r = nValid > 0 ? ahppaths::DominantLoopRank(P, nBand, &finished) : -1;
            if (g_bAHPAbort.load()) return 0;
            if (r < 0) {
                AHP_TRACE("(LC_3)\tgoto NO");
                break;
            }
            AHP_TRACE("(LC_3)\tgoto YES");
            AHP_TRACE("(LC_4)\tDominant Path Rank=%d", r);
            const int L = P->GetPathLength(nBand, r);
            // The node before the last decides which box is used: for a path of length 4 it is
            // node 2. A path shorter than 2 gives an empty name.
            const CString strClosing = L >= 2 ? ahppaths::Base(P->GetNodeName(nBand, r, L - 2)) : CString();
            if (IsTargetSubsystem(strClosing)) {
                AHP_TRACE("(LC_6)\tgoto YES");
                PostLoopCheck2_LCA(pResult, P, r);
            } else {
                AHP_TRACE("(LC_6)\tgoto NO");
                PostLoopCheck2_LCB(pResult, P, r);
            }
            // Marked as finished whatever the box returned, since its result is not read here;
            // without this an unchanged loop would be chosen again without end.
            finished.push_back(r);
        }
        if (g_bAHPAbort.load()) break;
    }
    AHP_TRACE("(LC)\tResult Data Loop end");
    AHP_TRACE("<- PostLoopCheck2");
    return g_bAHPAbort.load() ? 0 : 1;
}

// Makes one update of the direct CLF (bDirect not 0) or of the G CLF. It returns 1 only if the
// update was made and stays; on 0 the model is as it was before the call and lpszLeave has been
// traced as the caller's closing line.
int CAutoHP::PostLoopApply(int bDirect, LPCTSTR lpszFrom, LPCTSTR lpszTo, double dNew, LPCTSTR lpszLeave) {
    const bool bApplied =
        (bDirect ? m_updater.MakeDClfUpdate(lpszFrom, lpszTo, dNew, 1) : m_updater.MakeGClfUpdate(lpszFrom, lpszTo, dNew, 1)) !=
        nullptr;
    if (bDirect)
        AHP_TRACE("(20)\tUpdate DCLF_SS1_SS2=%e", dNew);
    else
        AHP_TRACE("(20)\tUpdate DCGCLF = %e", dNew);
    if (!bApplied) {
        // The model refused the value (no CLF to lower): nothing was changed, and lowering
        // again would repeat the same pass.
        AHP_TRACE("%s", lpszLeave);
        return 0;
    }
    // Can only be judged after the update has been made; the undo takes back just that one step.
    if (m_updater.HasNegativeEnergy()) {
        AHP_TRACE("(20)\tNegativeME");
        m_updater.UndoLastUpdate(1);
        AHP_TRACE("(20)\tUndo Update");
        AHP_TRACE("%s", lpszLeave);
        return 0;
    }
    return 1;
}

// Halves the direct CLF from the closing target subsystem A into the node B before it on the path,
// until no dominant loop is left or another exit is reached. Updates of earlier passes stay in the
// model when a later pass ends the method.
int CAutoHP::PostLoopCheck2_LCA(CHSEAResultData* pResult, CHSEADominantPathData* pPaths, int nRank) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PostLoopCheck2_LCA");
    if (g_bAHPAbort.load()) return 0;
    CAHPResultData result;
    BindResult(result, pResult);
    AHP_TRACE("-> PostLoopCheck2_LCA");
    AHP_TRACE("(LCA)\tSource Subsystem=%s", result.GetSourceName().GetString());
    AHP_TRACE("(LCA)\tTarget Subsystem=%s", m_strTarget.GetString());
    const int nBand = m_nFreqIndex;
    CAHPDpData own;
    // The first pass reads the caller's paths, which stay the caller's; later passes read those
    // held by `own`.
    CHSEADominantPathData* P = pPaths;
    int r = nRank;
    for (;;) {
        const int L = P ? P->GetPathLength(nBand, r) : 0;
        // Nodes are counted from the target outward, so with L = 4 A is node 2 and B is node 1,
        // the node that A feeds. Too short a path leaves the name empty.
        CString strA = L >= 2 ? P->GetNodeName(nBand, r, L - 2) : CString();
        CString strB = L >= 3 ? P->GetNodeName(nBand, r, L - 3) : CString();
        AHP_TRACE("(LCA_1)\tSSa=%s", strA.GetString());
        AHP_TRACE("(LCA_1)\tSSb=%s", strB.GetString());
        strA = ahppaths::Base(strA);
        strB = ahppaths::Base(strB);
        const double dClf = result.GetDClf(strA, strB);
        // Repeated passes on the same pair compound: 4e-3 becomes 2e-3, then 1e-3.
        const double dNew = 0.5 * dClf;
        AHP_TRACE("(LCA_2)\tDCLF_SSa_SSc=%e", dClf);
        AHP_TRACE("(LCA_2)\tDCLF_new_SSa_SSc=%e", dNew);
        // Tested before any update, so a path that closes at no target subsystem, or has no B,
        // changes nothing in this pass.
        if (!IsTargetSubsystem(strA) || strB.IsEmpty()) {
            AHP_TRACE("(LCA_2 Note1)\tgoto YES");
            AHP_TRACE("<- PostLoopCheck2_LCA");
            return 1;
        }
        AHP_TRACE("(LCA_2 Note1)\tgoto NO");
        if (!PostLoopApply(1, strA, strB, dNew, "<- PostLoopCheck2_LCA")) return 0;
        // This replaces the data P may point to from the previous pass. P and r must not be used
        // again until they are set from the new paths at the end of the pass.
        own.SetDominantPathData(CalcCheckPaths(pResult, CanonicalName(m_strTarget)));
        CHSEADominantPathData* pNew = own.GetDominantPathData();
        if (g_bAHPAbort.load()) return 0;
        const int nValid = ahppaths::ValidRanks(pNew, nBand);
        for (int k = 0; k < nValid; ++k) {
            AHP_TRACE("(LCA_3)\t[candidate]\tSS=%s\tPOWER=%e\tLOOP=%s\tLOOPSS=%s", pNew->GetNodeName(nBand, k, 0).GetString(),
                      ahppaths::Power(pNew, nBand, k), PostCheckBool(pNew->IsLooped(nBand, k) != FALSE),
                      pNew->GetLoopedSubsystem(nBand, k).GetString());
            if (g_bAHPAbort.load()) return 0;
        }
        AHP_TRACE("(LCA_3)\tTotal Inflow Power=%e", ahppaths::TotalInflow(pNew, nBand));
        if (g_bAHPAbort.load()) return 0;
        // No finished list is passed, so ranks that the calling loop has already handled are
        // looked at again.
        const int j = nValid > 0 ? ahppaths::DominantLoopRank(pNew, nBand) : -1;
        if (g_bAHPAbort.load()) return 0;
        if (j < 0) {
            AHP_TRACE("(LCA_3)\tgoto NO");
            // The pair is excluded only on this exit, once the lowering has cleared the dominant
            // loops.
            m_excludedClf.Add(strA, strB);
            AHP_TRACE("(LCA_3)\tExclude CLF([%s]->[%s])", strA.GetString(), strB.GetString());
            break;
        }
        AHP_TRACE("(LCA_3)\tgoto YES");
        AHP_TRACE("(LCA_3)\tDominant Path Rank = %d (0 based index)", j);
        if (IsTargetSubsystem(ahppaths::Base(pNew->GetLoopedSubsystem(nBand, j)))) {
            AHP_TRACE("(LCA-6)\tgoto NO");
            break;
        }
        AHP_TRACE("(LCA-6)\tgoto YES");
        P = pNew;
        r = j;
    }
    AHP_TRACE("<- PostLoopCheck2_LCA");
    return g_bAHPAbort.load() ? 0 : 1;
}

// Lowers the strongest G coupling along the looped path by a fifth per pass. It gives 1 when no
// dominant loop remains, and 0 when no coupling is left to lower, the update fails or the run is
// aborted. Lowerings made in earlier passes stay in place.
int CAutoHP::PostLoopCheck2_LCB(CHSEAResultData* pResult, CHSEADominantPathData* pPaths, int nRank) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PostLoopCheck2_LCB");
    if (g_bAHPAbort.load()) return 0;
    CAHPResultData result;
    BindResult(result, pResult);
    AHP_TRACE("-> PostLoopCheck2_LCB");
    AHP_TRACE("(LCB)\tSource Subsystem=%s", result.GetSourceName().GetString());
    AHP_TRACE("(LCB)\tTarget Subsystem=%s", m_strTarget.GetString());
    const int nBand = m_nFreqIndex;
    CAHPDpData own;
    CHSEADominantPathData* P = pPaths;
    int r = nRank;
    for (;;) {
        double dMax = 0.0;
        int nCount = 0;
        CString strBestSrc, strBestTrg;
        // Reset in each pass, as the walk along the path starts at the target again.
        CString strTrg = m_strTarget;
        for (int i = 0; P && i < P->GetPathLength(nBand, r); ++i) {
            // The walk ends at the first node that is not a subsystem, such as a marker, because
            // it cannot be one end of a coupling.
            if (!ahppaths::IsSubsystemNode(P, nBand, r, i)) break;
            const CString strNode = P->GetNodeName(nBand, r, i);
            const CString strSrc = ahppaths::Base(strNode);
            const double dGClf = result.GetDcGClf(strSrc, strTrg);
            AHP_TRACE("(LCB_1)\t[candidate]\tSrc=%s\tTrg=%s\tDCGCLF=%e", strNode.GetString(), strTrg.GetString(), dGClf);
            if (g_bAHPAbort.load()) return 0;
            // The largest value above the lower bound wins; of equal ones the pair nearest to the
            // target is kept, as the comparison is strict.
            if (dGClf > kPostCheckSmallGClf) {
                ++nCount;
                if (dGClf > dMax) {
                    dMax = dGClf;
                    strBestSrc = strSrc;
                    strBestTrg = strTrg;
                }
            }
            // Each node becomes the receiver for the next one. For a path X, Y the pairs are X
            // into the target, then Y into X.
            strTrg = strSrc;
        }
        if (nCount == 0) {
            AHP_TRACE("(LCB_1)\tgoto NO");
            AHP_TRACE("<- PostLoopCheck2_LCB");
            return 0;
        }
        AHP_TRACE("(LCB_2)\tgoto YES");
        AHP_TRACE("(LCB_3)(LCB_4)\tSrc=%s\tTrg=%s\tDCGCLF=%e", strBestSrc.GetString(), strBestTrg.GetString(), dMax);
        const double dClf = result.GetDClf(strBestSrc, strBestTrg);
        AHP_TRACE("(LCB_8)\tDCLF=%e", dClf);
        // Lowering goes on only while the G part is larger than the direct CLF of the same pair.
        // Otherwise the direct part carries the coupling and G is left alone.
        if (dMax <= dClf) {
            AHP_TRACE("(LCB_8)\tgoto NO");
            AHP_TRACE("<- PostLoopCheck2_LCB");
            return 0;
        }
        AHP_TRACE("(LCB_8)\tgoto YES");
        // From 1e-3 the passes give 8e-4, then 6.4e-4, as long as the same pair stays the
        // strongest.
        const double dNew = 0.8 * dMax;
        AHP_TRACE("(LCB_5)\tDCGCLF_new=%e", dNew);
        if (!PostLoopApply(0, strBestSrc, strBestTrg, dNew, "<- PostLoopCheck2_LCB")) return 0;
        own.SetDominantPathData(CalcCheckPaths(pResult, CanonicalName(m_strTarget)));
        CHSEADominantPathData* pNew = own.GetDominantPathData();
        if (g_bAHPAbort.load()) return 0;
        const int nValid = ahppaths::ValidRanks(pNew, nBand);
        for (int k = 0; k < nValid; ++k) {
            AHP_TRACE("(LCA-3)\t[candidate]\tSS=%s\tPOWER=%e\tLOOP=%s", pNew->GetNodeName(nBand, k, 0).GetString(),
                      ahppaths::Power(pNew, nBand, k), PostCheckBool(pNew->IsLooped(nBand, k) != FALSE));
            if (g_bAHPAbort.load()) return 0;
        }
        AHP_TRACE("(LCA-3)\tTotal Inflow Power=%e", ahppaths::TotalInflow(pNew, nBand));
        if (g_bAHPAbort.load()) return 0;
        const int j = nValid > 0 ? ahppaths::DominantLoopRank(pNew, nBand) : -1;
        // No loop within the dominant share, or no valid path at all, ends the box. Unlike LCA it
        // does not add the pair to the exclusions.
        if (j < 0) {
            AHP_TRACE("(LCA-3)\tgoto NO");
            AHP_TRACE("<- PostLoopCheck2_LCB");
            return g_bAHPAbort.load() ? 0 : 1;
        }
        AHP_TRACE("(LCA-3)\tgoto YES");
        AHP_TRACE("(LCA-3)\tDominant Path Rank=%d (0 based index)", j);
        // The next pass works on the loop found in the new paths, which may have another rank and
        // other nodes.
        P = pNew;
        r = j;
        if (g_bAHPAbort.load()) {
            AHP_TRACE("<- PostLoopCheck2_LCB");
            return 0;
        }
    }
}

// ---- the inverse check -----------------------------------------------------------------------------

int CAutoHP::PostInverseCheck2(const std::vector<CHSEAResultData*>& results) {
    // For each source SS0 the check has two halves: lower the couplings of the feeders of SS0,
    // then find the other sources that leave SS0 too weak. The second half runs only if the first
    // found a feeder.
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PostInverseCheck2");
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE("-> PostInverseCheck2");
    AHP_TRACE("(IC)\tResult Data Loop start");
    const int nBand = m_nFreqIndex;
    for (std::size_t i = 0; i < results.size() && !g_bAHPAbort.load(); ++i) {
        CHSEAResultData* E = results[i];
        CAHPResultData result;
        BindResult(result, E);
        const CString strSS0 = result.GetSourceName();
        const CString strSS0Base = ahppaths::Base(strSS0);
        AHP_TRACE("(IC_1)\tSS0=%s", strSS0.GetString());
        CAHPDpData paths(CalcCheckPaths(E, CanonicalName(strSS0)));
        CHSEADominantPathData* P = paths.GetDominantPathData();
        const int nValid = ahppaths::ValidRanks(P, nBand);
        // 0.0 is kept for nodes that are no subsystem or are unknown to m_ssMgr, so they are not
        // ruled out by the idc test below.
        std::vector<double> idc(static_cast<std::size_t>(nValid), 0.0);
        for (int m = 0; m < nValid; ++m) {
            const CString strName = P->GetNodeName(nBand, m, 0);
            const CString strBase = ahppaths::Base(strName);
            if (ahppaths::IsSubsystemNode(P, nBand, m, 0) && m_ssMgr.Lookup(strBase))
                idc[static_cast<std::size_t>(m)] = result.GetIdcGClf(strSS0Base, strBase);
            AHP_TRACE("(IC_1)\t[candidate]\tSS=%s\tPower=%e\tIDC GClf=%e", strName.GetString(), ahppaths::Power(P, nBand, m),
                      idc[static_cast<std::size_t>(m)]);
            if (g_bAHPAbort.load()) return 0;
        }
        const double dTotal = ahppaths::TotalInflow(P, nBand);
        AHP_TRACE("(IC_1)\tTotal Inflow Power=%e", dTotal);
        if (g_bAHPAbort.load()) return 0;
        CHSEASubsystemTable feeders, excluded;
        for (int m = 0; m < nValid; ++m) {
            // Written as a negated comparison so that a power that is not a number is passed over
            // as well.
            if (!(ahppaths::Power(P, nBand, m) >= kPostCheckFeederShare * dTotal)) continue;
            // The input itself is no feeder, and neither is a subsystem that has a positive idc
            // value with SS0.
            if (P->GetNodeMarker(nBand, m, 0) == DP_MARKER_INPUT || idc[static_cast<std::size_t>(m)] > 0) continue;
            const CString strName = P->GetNodeName(nBand, m, 0);
            feeders.Add(strName);
            // The same names go into `excluded`, which keeps PostInverseCheck2_ICA from raising
            // the couplings that are being lowered here.
            excluded.Add(strName);
            AHP_TRACE("(IC_1)\t[candidate]\t(>=1%%)\tSS=%s", strName.GetString());
        }
        if (feeders.GetCount() == 0) {
            AHP_TRACE("(IC_2)\tgoto NO");
            continue;
        }
        AHP_TRACE("(IC_2)\tgoto YES");
        AHP_TRACE("(IC)\tn Loop");
        for (int f = 0; f < feeders.GetCount(); ++f) {
            const CString strSSn = feeders.GetName(f);
            const CString T = ahppaths::Base(strSSn);
            AHP_TRACE("(IC_3)\tSSn=%s", strSSn.GetString());
            // Repeats for one feeder until it has faded or a lowering brings no improvement.
            for (;;) {
                const double dClf = result.GetDClf(T, strSS0Base);
                const double dGClf = result.GetGClf(T, strSS0Base);
                AHP_TRACE("(IC_5)\tDCLF_SSn_SS0=%e", dClf);
                AHP_TRACE("(IC_5)\tGCLF_SSn_SS0=%e", dGClf);
                CAHPPairVal2List pending;
                // The larger part is halved, and a tie goes to G. With G = 3e-3 and D = 1e-3, G is
                // set to 1.5e-3 and D is left out of the pending list.
                if (dGClf >= dClf) {
                    AHP_TRACE("(IC_5)\tgoto YES");
                    AHP_TRACE("(IC_8)\tGCLF_new_SSn_SS0=%e", 0.5 * dGClf);
                    pending.SetValue(T, strSS0Base, nBand, 1, 0.5 * dGClf);
                } else {
                    AHP_TRACE("(IC_5)\tgoto NO");
                    AHP_TRACE("(IC_8)\tDCLF_new_SSn_SS0=%e", 0.5 * dClf);
                    pending.SetValue(T, strSS0Base, nBand, 0, 0.5 * dClf);
                }
                std::vector<CHSEAResultData*> judged;
                // After the first cycle the change is judged on the results of
                // GetStSourceResultData, in cycle 0 only on those of the current group.
                if (m_nCycle != 0)
                    GetStSourceResultData(judged);
                else
                    judged = m_arrResultData;
                const int R = TotalErrorImprovement(pending, judged, m_resultData.GetResultData(), strSS0Base, 1, 0);
                pending.RemoveAll();
                // An abort and an unexpected code leave the whole check at once; 0 ends only the
                // work on this feeder.
                if (R == -1) return -1;
                if (R != 0 && R != 1) return -2;
                if (R == 0) {
                    AHP_TRACE("(32b)S2\tgoto YES");
                    break;
                }
                AHP_TRACE("(32b)S2\tgoto NO");
                // The feeder's share must be read from paths that reflect the change just judged.
                // P points to the old data until the next line.
                paths.SetDominantPathData(CalcCheckPaths(E, CanonicalName(strSS0)));
                P = paths.GetDominantPathData();
                const int nNew = ahppaths::ValidRanks(P, nBand);
                for (int m = 0; m < nNew; ++m) {
                    AHP_TRACE("(IC_9)\t[candidate]\tSS=%s\tPOWER=%e", P->GetNodeName(nBand, m, 0).GetString(),
                              ahppaths::Power(P, nBand, m));
                    if (g_bAHPAbort.load()) return 0;
                }
                const double dNewTotal = ahppaths::TotalInflow(P, nBand);
                AHP_TRACE("(IC_9)\tTotal Inflow Power=%e", dNewTotal);
                if (g_bAHPAbort.load()) return 0;
                bool bFound = false, bFaded = false;
                for (int m = 0; m < nNew && !bFaded; ++m) {
                    // Compared with the wave sign included, since one subsystem can appear under
                    // names that differ only in it.
                    if (P->GetNodeName(nBand, m, 0) != strSSn) continue;
                    bFound = true;
                    // Exactly 1 % counts as faded here, though it was enough to be chosen as a
                    // feeder above.
                    bFaded = ahppaths::Power(P, nBand, m) <= kPostCheckFeederShare * dNewTotal;
                }
                if (g_bAHPAbort.load()) return 0;
                // Another pass is made only if the feeder is still found above its share. With a
                // total of 200, a power of 3 goes round again and 1.5 ends it. A feeder that is
                // gone from the first nodes is done as well.
                if (bFound && !bFaded) {
                    AHP_TRACE("(IC_9)\tgoto NO");
                    continue;
                }
                AHP_TRACE("(IC_9)\tgoto YES");
                break;
            }
            if (g_bAHPAbort.load()) return 0;
        }
        std::vector<CHSEAResultData*> underFed;
        const double dTarget = GetCheckTargetValue(strSS0);
        for (std::size_t j = 0; j < results.size(); ++j) {
            // The source's own result is left out: only the effect of other sources on SS0 is
            // tested.
            if (j == i) continue;
            CAHPMER mer;
            mer.SetFreqIndex(m_mer.GetFreqIndex());
            mer.SetResultData(results[j]);
            CAHPResultData other;
            BindResult(other, results[j]);
            AHP_TRACE("(IC_13)\tSS(other)=%s", CanonicalName(other.GetSourceName()).GetString());
            const double dErr = mer.GetMERError(strSS0Base);
            AHP_TRACE("(IC_13)\tSS0 Err=%e", dErr);
            AHP_TRACE("(IC_13)\tTargetValue=%e", dTarget);
            // Only errors on the low side count. With a target value of 1.0, -1.2 makes the other
            // source under-feeding, while +1.2 and a missing error do not.
            if (!PostCheckIsMissing(dErr) && dErr <= -dTarget) underFed.push_back(results[j]);
            if (g_bAHPAbort.load()) return 0;
        }
        for (CHSEAResultData* p : underFed)
            AHP_TRACE("(IC_13)\t[candidate]\tSS(other)=%s", p->GetSourceSubsystem().GetString());
        if (underFed.empty()) {
            AHP_TRACE("(IC_13)\tgoto NO");
        } else {
            AHP_TRACE("(IC_13)\tgoto YES");
            PostInverseCheck2_ICA(underFed, strSS0, excluded);
        }
    }
    AHP_TRACE("<- PostInverseCheck2");
    return g_bAHPAbort.load() ? 0 : 1;
}

// ---- the coupling raise into an under-fed source ----------------------------------------------------

int CAutoHP::PostInverseCheck2_ICA(const std::vector<CHSEAResultData*>& underFed, LPCTSTR lpszSS0,
                                   const CHSEASubsystemTable& excluded) {
    // Tries the nodes that feed SS0 in each under-fed result, in rank order, and stops at the
    // first raise that succeeds. That exit returns 0, just like an abort; 1 means the walk ended
    // without such a raise.
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PostInverseCheck2_ICA");
    if (g_bAHPAbort.load()) return 0;
    const CString strSS0(lpszSS0 ? lpszSS0 : "");
    const CString strSS0Base = ahppaths::Base(strSS0);
    AHP_TRACE("-> PostInverseCheck2_ICA");
    AHP_TRACE("(ICA)\tSS0=%s", strSS0.GetString());
    for (int i = 0; i < excluded.GetCount(); ++i)
        AHP_TRACE("(ICA-1)\t[candidate]\texcluded ss=%s", excluded.GetName(i).GetString());
    const int nBand = m_nFreqIndex;
    for (CHSEAResultData* E : underFed) {
        CAHPResultData result;
        BindResult(result, E);
        const CString strSS00 = result.GetSourceName();
        AHP_TRACE("(ICA-1)\tSS00=%s", strSS00.GetString());
        // The paths lead into SS0 but under the excitation of the other source E, whereas
        // `excluded` comes from SS0's own excitation.
        CAHPDpData paths(CalcCheckPaths(E, CanonicalName(strSS0)));
        CHSEADominantPathData* P = paths.GetDominantPathData();
        const int nValid = ahppaths::ValidRanks(P, nBand);
        for (int r = 0; r < nValid; ++r) {
            AHP_TRACE("(ICA-1)\t[candidate]\tSS DP%d=%s", r + 1, P->GetNodeName(nBand, r, 0).GetString());
            if (g_bAHPAbort.load()) return 0;
        }
        for (int j = 0; j < nValid; ++j) {
            const CString strSSn = P->GetNodeName(nBand, j, 0);
            const CString T = ahppaths::Base(strSSn);
            // The names are compared with their wave sign, in the same form in which the caller
            // collected them.
            if (excluded.Find(strSSn) >= 0) {
                AHP_TRACE("(ICA-1)\t%s exclude", strSSn.GetString());
                continue;
            }
            // When SSn is the source of E itself, no energy ratio between the two is needed; any
            // other node must have a positive one.
            if (T == ahppaths::Base(strSS00)) {
                AHP_TRACE("(ICA-2a)\tgoto YES");
            } else {
                AHP_TRACE("(ICA-2a)\tgoto NO");
                const double dEr = GetExpER(ahppaths::Base(strSS00), T, -1);
                AHP_TRACE("(8)S2\tER_exp_SSsrc_SSn=%e", dEr);
                if (!(dEr > 0)) {
                    AHP_TRACE("(8)S2\tgoto NO");
                    continue;
                }
                AHP_TRACE("(8)S2\tgoto YES");
            }
            const double dMax = GetSafeMaxClf(T, strSS0Base, -1);
            AHP_TRACE("(ICA-3)\tCLF_exp_SSn_SS0=%e", dMax);
            // Without a positive upper limit there is nothing to hold a raise against, so the node
            // is passed over. A value that is not a number fails the test too.
            if (!(dMax > 0)) {
                AHP_TRACE("(ICA-3)\tgoto NO");
                continue;
            }
            AHP_TRACE("(ICA-3)\tgoto YES");
            for (int k = 0; k < P->GetPathLength(nBand, j); ++k)
                AHP_TRACE("(ICA-4)\t[candidate]\tDP%d Path%d=%s", j + 1, k + 1, P->GetNodeName(nBand, j, k).GetString());
            // A looped path is passed over: raising a coupling on it would strengthen the loop.
            if (P->IsLooped(nBand, j)) {
                AHP_TRACE("(ICA-4)\tgoto YES");
                continue;
            }
            AHP_TRACE("(ICA-4)\tgoto NO");
            const double dIdc = result.GetIdcGClf(T, strSS0Base);
            AHP_TRACE("(ICA_5)\tCLF_idcg_SSn_SS0=%e", dIdc);
            // The same kind of coupling was left out of the feeders in PostInverseCheck2, there
            // read in the direction from SS0 to the node.
            if (dIdc > 0) {
                AHP_TRACE("(ICA-5)\tgoto YES");
                continue;
            }
            AHP_TRACE("(ICA-5)\tgoto NO");
            // The direct CLF is tried first; the G part is touched only if this attempt does not
            // bring the error within its target.
            if (PostInverseCheck2_ICAD(E, strSS0, strSSn) == 1) {
                AHP_TRACE("(ICA-6)\tgoto YES");
                AHP_TRACE("<- PostInverseCheck2_ICA");
                return 0;
            }
            AHP_TRACE("(ICA-6)\tgoto NO");
            const double dGClf = result.GetGClf(T, strSS0Base);
            AHP_TRACE("(ICA-6a)\tCLF_idc_SSn_SS0=%e", dGClf);
            // Below this bound there is no G part to raise. A value from here up to the small
            // bound is accepted, and ICAG then gives it a new starting value.
            if (dGClf < kPostCheckTinyGClf) {
                AHP_TRACE("(ICA-6a)\tgoto NO");
                continue;
            }
            AHP_TRACE("(ICA-6a)\tgoto YES");
            if (PostInverseCheck2_ICAG(E, strSS0, strSSn) == 1) {
                AHP_TRACE("(ICA-6)\tgoto YES");
                AHP_TRACE("<- PostInverseCheck2_ICA");
                return 0;
            }
            AHP_TRACE("(ICA-6)\tgoto NO");
            if (g_bAHPAbort.load()) return 0;
        }
        if (g_bAHPAbort.load()) return 0;
    }
    AHP_TRACE("<- PostInverseCheck2_ICA");
    return g_bAHPAbort.load() ? 0 : 1;
}

// The feeder test of a raise: whether SSn still feeds SS0 with at least 1 % of the inflow under
// SS0's own excitation. 1 a feeder, 0 not, -1 aborted (after the total line when the flag came
// among the candidate lines).
int CAutoHP::PostInverseFeederTest(LPCTSTR lpszSS0, LPCTSTR lpszSSn) {
    const int nBand = m_nFreqIndex;
    // The paths come from SS0's own result, not from the under-fed source for which the raise is
    // made. If no such result is found there are no ranks and the answer is 0.
    CAHPDpData paths(CalcCheckPaths(FindSourceResultData(lpszSS0), CanonicalName(lpszSS0)));
    CHSEADominantPathData* P = paths.GetDominantPathData();
    const int nValid = ahppaths::ValidRanks(P, nBand);
    bool bAborted = false;
    for (int i = 0; i < nValid && !bAborted; ++i) {
        AHP_TRACE("(ICAD-3)\t[candidate]\tDP%d SS=%s\tPOWER=%e", i + 1, P->GetNodeName(nBand, i, 0).GetString(),
                  ahppaths::Power(P, nBand, i));
        bAborted = g_bAHPAbort.load();
    }
    const double dTotal = ahppaths::TotalInflow(P, nBand);
    AHP_TRACE("(ICAD-3)\tTotal Inflow Power=%e", dTotal);
    if (bAborted) return -1;
    for (int i = 0; i < nValid; ++i) {
        // The wave sign has to match as well, and exactly 1 % of the inflow already makes a
        // feeder.
        if (P->GetNodeName(nBand, i, 0) == lpszSSn && ahppaths::Power(P, nBand, i) >= kPostCheckFeederShare * dTotal)
            return 1;
        if (g_bAHPAbort.load()) return -1;
    }
    return 0;
}

// Raises the coupling from SSn into SS0 and decides whether the raise may stay. 1 means it does; 0
// is a refused update or one undone for negative energy; -1 is an abort or a raise undone because
// SSn became a feeder. ICAD and ICAG stop on anything but 1.
int CAutoHP::PostInverseApplyRaise(int bDirect, LPCTSTR lpszSS0, LPCTSTR lpszSSn, double dNew, LPCTSTR lpszLeave) {
    const CString T = ahppaths::Base(CString(lpszSSn ? lpszSSn : "")), strSS0 = ahppaths::Base(CString(lpszSS0 ? lpszSS0 : ""));
    const bool bApplied = (bDirect ? m_updater.MakeDClfUpdate(T, strSS0, dNew, 1) : m_updater.MakeGClfUpdate(T, strSS0, dNew, 1)) != nullptr;
    if (bDirect)
        AHP_TRACE("(20)S2\tUpdate DCLF_SSn_SS0=%e", dNew);
    else
        AHP_TRACE("(20)S2\tUpdate GCLF_SSn_SS0=%e", dNew);
    if (!bApplied) {
        // A refused value (no CLF to raise) changes nothing: raising again would repeat the
        // same pass.
        AHP_TRACE("%s", lpszLeave);
        return 0;
    }
    if (m_updater.HasNegativeEnergy()) {
        AHP_TRACE("(20)S2\tNegativeME");
        m_updater.UndoLastUpdate(1);
        AHP_TRACE("(20)S2\tUndo Update");
        AHP_TRACE("%s", lpszLeave);
        return 0;
    }
    // The names are passed on with their wave signs, as the test looks for SSn by its full name.
    // It must follow the update, since it recalculates the paths from the changed model.
    const int nFeeder = PostInverseFeederTest(lpszSS0, lpszSSn);
    if (nFeeder < 0) return -1;
    if (nFeeder == 1) {
        AHP_TRACE("(ICAD-3)\tgoto YES");
        // The raise is meant to help another source and must not turn SSn into the kind of feeder
        // that the inverse check lowers.
        m_updater.UndoLastUpdate(1);
        AHP_TRACE("(34)S2\tUndo Update");
        return -1;
    }
    AHP_TRACE("(ICAD-3)\tgoto NO");
    return 1;
}

// Must be called right after the raise it judges, with no other update between them, because it
// undoes the latest one. An error that is present returns 1 and changes nothing.
int CAutoHP::PostInverseCanJudge(double dErr, LPCTSTR lpszLeave) {
    if (!PostCheckIsMissing(dErr)) return 1;
    // An error that cannot be judged cannot show that the raise helps: it is taken back.
    m_updater.UndoLastUpdate(1);
    AHP_TRACE("%s", lpszLeave);
    return 0;
}

// Raises the direct CLF from SSn into SS0 by 1.2 per pass until the error of SS0 is within its
// target. A return of 0 does not mean that the model is unchanged: raises accepted in earlier
// passes stay.
int CAutoHP::PostInverseCheck2_ICAD(CHSEAResultData* pResult, LPCTSTR lpszSS0, LPCTSTR lpszSSn) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PostInverseCheck2_ICAD");
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE("-> PostInverseCheck2_ICAD");
    CAHPResultData result;
    BindResult(result, pResult);
    CAHPMER mer;
    mer.SetFreqIndex(m_nFreqIndex);
    mer.SetResultData(pResult);
    const CString strSS0(lpszSS0 ? lpszSS0 : ""), strSSn(lpszSSn ? lpszSSn : "");
    const CString T = ahppaths::Base(strSSn), strSS0Base = ahppaths::Base(strSS0);
    AHP_TRACE("(ICAD)\tSS0=%s", strSS0.GetString());
    AHP_TRACE("(ICAD)\tSSn=%s", strSSn.GetString());
    AHP_TRACE("(ICAD)\tSS00=%s", result.GetSourceName().GetString());
    const double dTarget = GetCheckTargetValue(strSS0);
    for (;;) {
        // Read again in each pass, so the factor compounds: 1e-3, 1.2e-3, 1.44e-3.
        const double dClf = result.GetDClf(T, strSS0Base);
        const double dNew = 1.2 * dClf;
        AHP_TRACE("(ICAD_1)\tDCLF_SSn_SS0=%e", dClf);
        AHP_TRACE("(ICAD_1)\tDCLF_new_SSn_SS0=%e", dNew);
        const double dGClf = m_updater.GetGClf(T, strSS0Base);
        // G counts only if positive, so that a value without meaning as a coupling cannot lower
        // the sum and let the raise pass the limit.
        const double dSum = dGClf > 0 ? dNew + dGClf : dNew;
        const double dMax = GetSafeMaxClf(T, strSS0Base, -1);
        AHP_TRACE("(ICAD_2)\tGCLF_SSn_SS0=%e", dGClf);
        AHP_TRACE("(ICAD_2)\tCLF_d+g_SSn_SS0=%e", dSum);
        AHP_TRACE("(ICAD_2)\tCLF_exp_SSn_SS0=%e", dMax);
        // With D = 1e-3, G = 2e-4 and a limit of 1.5e-3 the first sum is 1.4e-3 and passes. The
        // next is 1.44e-3 + 2e-4 = 1.64e-3 and ends the method with D at 1.2e-3.
        if (dSum > dMax) {
            AHP_TRACE("(ICAD_2)\tgoto YES");
            AHP_TRACE("<- PostInverseCheck2_ICAD");
            return 0;
        }
        AHP_TRACE("(ICAD_2)\tgoto NO");
        const double dIdlf = m_updater.UpdatePairClf(T, strSS0Base, dNew, -1.0);
        AHP_TRACE("(12)S2\tIDLF_SSn=%e", dIdlf);
        // The value for the new pair must be positive before the raise is made; zero, a negative
        // value or one that is not a number ends the attempt.
        if (!(dIdlf > 0)) {
            AHP_TRACE("(12)S2\tgoto YES");
            AHP_TRACE("<- PostInverseCheck2_ICAD");
            return 0;
        }
        AHP_TRACE("(12)S2\tgoto NO");
        const int nRaised = PostInverseApplyRaise(1, strSS0, strSSn, dNew, "<- PostInverseCheck2_ICAD");
        if (nRaised != 1) return 0;
        const double dErr = mer.GetMERError(strSS0Base);
        AHP_TRACE("(ICAD-3a)\tSS0 Err=%e", dErr);
        AHP_TRACE("(ICAD-3a)\tTargetValue=%e", dTarget);
        // Has to stand before the comparison with the target, which a missing error would not
        // answer in a useful way.
        if (!PostInverseCanJudge(dErr, "<- PostInverseCheck2_ICAD")) return 0;
        if (std::fabs(dErr) <= dTarget) {
            AHP_TRACE("(ICAD-3a)\tgoto YES");
            return 1;
        }
        AHP_TRACE("(ICAD-3a)\tgoto NO");
        if (g_bAHPAbort.load()) {
            AHP_TRACE("<- PostInverseCheck2_ICAD");
            return 0;
        }
    }
}

// Does for the G part what ICAD does for the direct CLF, with the same upper limit on the sum of
// both parts. It needs a special first step, because a very small G would stay negligible if it
// were only scaled.
int CAutoHP::PostInverseCheck2_ICAG(CHSEAResultData* pResult, LPCTSTR lpszSS0, LPCTSTR lpszSSn) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PostInverseCheck2_ICAG");
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE("-> PostInverseCheck2_ICAG");
    CAHPMER mer;
    mer.SetFreqIndex(m_mer.GetFreqIndex());
    mer.SetResultData(pResult);
    CAHPResultData result;
    BindResult(result, pResult);
    const CString strSS0(lpszSS0 ? lpszSS0 : ""), strSSn(lpszSSn ? lpszSSn : "");
    const CString T = ahppaths::Base(strSSn), strSS0Base = ahppaths::Base(strSS0);
    AHP_TRACE("(ICAG)\tSS0=%s", strSS0.GetString());
    AHP_TRACE("(ICAG)\tSSn=%s", strSSn.GetString());
    AHP_TRACE("(ICAG)\tSS00=%s", result.GetSourceName().GetString());
    const double dTarget = GetCheckTargetValue(strSS0);
    // The share of the free range used for a new G; only a pass that finds G between the tiny and
    // the small bound reads it.
    double dAlpha = 0.05;
    for (;;) {
        const double dClf = result.GetDClf(T, strSS0Base);
        const double dGClf = m_updater.GetGClf(T, strSS0Base);
        const double dMax = GetSafeMaxClf(T, strSS0Base, -1);
        AHP_TRACE("(ICAG_1)\tDCLF_SSn_SS0=%e", dClf);
        AHP_TRACE("(ICAG_1)\tGCLF_SSn_SS0=%e", dGClf);
        AHP_TRACE("(ICAG_1)\tCLF_exp_SSn_SS0=%e", dMax);
        double dNew = 0.0;
        if (kPostCheckTinyGClf < dGClf && dGClf < kPostCheckSmallGClf) {
            AHP_TRACE("(ICAG_1)\tgoto YES");
            // The free range is the limit less the direct CLF. With a limit of 1e-2 and D = 2e-3
            // the first G is 0.05 * 8e-3 = 4e-4.
            dNew = dAlpha * (dMax - dClf);
            AHP_TRACE("(ICAG_3)\tAlpha=%e", dAlpha);
            AHP_TRACE("(ICAG_3)\tGCLF_new_SSn_SS0=%e", dNew);
        } else {
            AHP_TRACE("(ICAG_1)\tgoto NO");
            // Outside that range G grows by its own size: the 4e-4 of the first pass becomes
            // 4.8e-4.
            dNew = 1.2 * dGClf;
            AHP_TRACE("(ICAG_2)\tGCLF_new_SSn_SS0=%e", dNew);
        }
        // If D is already above the limit, the new G computed from the free range is negative. The
        // sum then stays at D and the test below ends the method before any update.
        const double dSum = dNew > 0 ? dClf + dNew : dClf;
        AHP_TRACE("(ICAG_4)\tCLF_d+g_SSn_SS0=%e", dSum);
        if (dSum > dMax) {
            AHP_TRACE("(ICAG_4)\tgoto YES");
            return 0;
        }
        AHP_TRACE("(ICAG_4)\tgoto NO");
        const int nRaised = PostInverseApplyRaise(0, strSS0, strSSn, dNew, "<- PostInverseCheck2_ICAG");
        // Both 0 and -1 end the method; PostInverseApplyRaise has then already traced what
        // happened.
        if (nRaised != 1) return 0;
        const double dErr = mer.GetMERError(strSS0Base);
        AHP_TRACE("(ICAD-3a)\tSSt Err=%e", dErr);
        AHP_TRACE("(ICAD-3a)\tTargetValue=%e", dTarget);
        if (!PostInverseCanJudge(dErr, "<- PostInverseCheck2_ICAG")) return 0;
        // The error is tested with its sign, so both limits are inside: for a target of 1.0, -1.0
        // and 1.0 both reach the last branch.
        if (dErr < -dTarget) {
            AHP_TRACE("(ICAD-3a)\tgo to NO");
            dAlpha = 1.2;
        } else if (dErr > dTarget) {
            AHP_TRACE("(ICAD-3b)\tgo to NO");
            dAlpha = 0.8;
        } else {
            AHP_TRACE("(ICAD-3b)\tgo to YES");
            AHP_TRACE("<- PostInverseCheck2_ICAG");
            // An abort that arrives now still gives 0, although the error is within its target and
            // the raise stays.
            return g_bAHPAbort.load() ? 0 : 1;
        }
        if (g_bAHPAbort.load()) {
            AHP_TRACE("<- PostInverseCheck2_ICAG");
            return 0;
        }
    }
}
