// The conflict check after a stage: when the main target gets too much energy under a source SS0
// and another source SSx lies on a dominant path from SS0 into the target on which every
// subsystem has a positive error, the input-power couple (SS0, SSx) of the band is removed (SSx
// the last subsystem of the path), or the larger of the direct and global CLF SS0 to SSx is
// lowered to a tenth while the route up to SSx is one of SSx's own first three paths.
#include <cmath>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPPaths.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"

namespace {

// The first three ranks decide whether there is a conflict and whether it is gone. The five listed
// ranks only set how many paths are written to the trace.
constexpr int kConflictFirstRanks = 3;
constexpr int kConflictListedRanks = 5;

// Whether every subsystem of the rank has an error above 0 or none.
bool ConflictAllPlus(CHSEADominantPathData* P, int nBand, int nRank, CAHPMER& mer) {
    // Nodes that are not subsystems are passed over, and a missing error does not speak against
    // the path. Errors of 1.5, none and 0.3 give true, while 1.5 and 0 give false. A path on which
    // no subsystem has an error also gives true.
    for (int k = 0; k < P->GetPathLength(nBand, nRank); ++k) {
        if (!ahppaths::IsSubsystemNode(P, nBand, nRank, k)) continue;
        const double err = mer.GetMERError(ahppaths::Base(P->GetNodeName(nBand, nRank, k)));
        if (err != CGfxCalc::NoValue && !(err > 0)) return false;
    }
    return true;
}

// The subsystems of the path before the first one that is X (compared without wave suffix).
std::vector<CString> ConflictRoute(CHSEADominantPathData* P, int nBand, int nRank, const CString& X) {
    // The route holds every node before X, not only subsystems, with names as they stand in the
    // path. It is empty when X comes first or P is null, and it is the whole path when X does not
    // occur.
    std::vector<CString> route;
    for (int k = 0; P && k < P->GetPathLength(nBand, nRank); ++k) {
        const CString& s = P->GetNodeName(nBand, nRank, k);
        if (ahppaths::Base(s) == X) break;
        route.push_back(s);
    }
    return route;
}

}  // namespace

// Replaces the contents of the table with the source of each result data present.
// PostConflictCheck uses it to tell which subsystems of a path are sources themselves.
int CAutoHP::GetResultSourceSubsystems(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    for (CHSEAResultData* p : m_arrResultData)
        if (p) table.Add(p->GetSourceSubsystem());
    return table.GetCount() > 0 ? 1 : 0;
}

// Goes through the result data one by one and repeats find, change and re-check rounds on each.
// Returns 0 when aborted or when an update had to be undone for negative energy, otherwise 1, also
// if a conflict remains. Changes made before an abort stay in the model.
int CAutoHP::PostConflictCheck(const std::vector<CHSEAResultData*>& results) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PostConflictCheck");
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE("-> PostConflictCheck");
    const CString strTarget = CanonicalName(m_strTarget);
    const int nBand = m_nFreqIndex;
    // Null when the model is not of this type. There are then no couples to remove, and the round
    // is treated as unchanged.
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(m_pModel);
    for (CHSEAResultData* E : results) {
        CAHPResultData result;
        BindResult(result, E);
        CAHPMER mer;
        mer.SetFreqIndex(m_mer.GetFreqIndex());
        mer.SetResultData(E);
        const CString SS0 = E ? E->GetSourceSubsystem() : CString();
        const CString SS0Base = ahppaths::Base(SS0);
        AHP_TRACE("(CC_1)\tSS0=%s", SS0.GetString());
        const double dTargetErr = mer.GetMERError(m_strTarget);
        AHP_TRACE("(CC_1)Note1\tTarget Subsystem Err=%e", dTargetErr);
        // Only too much energy at the target is a conflict. With an error of 0 or less this source
        // needs no check.
        if (!(dTargetErr > 0)) continue;
        CAHPDpData paths(CalcCheckPaths(E, strTarget));
        {
            CHSEADominantPathData* P = paths.GetDominantPathData();
            const int nValid = ahppaths::ValidRanks(P, nBand);
            // Serves the trace and the abort test only. The decision is made in the rounds below.
            for (int r = 0; r < nValid; ++r)
                for (int k = 0; k < P->GetPathLength(nBand, r); ++k) {
                    AHP_TRACE("(CC_2)\t[candidate]\tRank=%d\tPath=%d\tSS=%s\tPower=%e", r, k, P->GetNodeName(nBand, r, k).GetString(),
                              *P->GetNodeValuePtr(nBand, r, k));
                    if (g_bAHPAbort.load()) return 0;
                }
        }
        // One round picks a path, finds the other source SSx on it, weakens the link from SS0 and
        // recalculates the paths. The loop ends when no path qualifies, when nothing can be
        // changed, or when SSx has left the first ranks.
        for (int nRound = 0;; ++nRound) {
            // Every round lowers a CLF or removes a couple; one that keeps finding work after this
            // many rounds is left as it stands.
            if (nRound >= kConflictMaxRounds) {
                AHP_TRACE("(CC_3)\tthe check repeats without end: next result data");
                break;
            }
            CHSEADominantPathData* P = paths.GetDominantPathData();
            const int nValid = ahppaths::ValidRanks(P, nBand);
            int dp = -1;
            // Stops at the first match, so dp is the most dominant of the qualifying paths.
            for (int r = 0; r < nValid && r < kConflictFirstRanks && dp < 0; ++r) {
                if (ConflictAllPlus(P, nBand, r, mer)) dp = r;
                if (g_bAHPAbort.load()) return 0;
            }
            if (dp < 0) {
                AHP_TRACE("(CC_3)\tgoto NO");
                break;
            }
            AHP_TRACE("(CC_3)\tgoto YES");
            AHP_TRACE("(CC_3)\tAll plus error DP=%d", dp);
            bool bUnchanged = false;
            CHSEASubsystemTable W;
            GetResultSourceSubsystems(W);
            CString SSx, X;
            const int h = P->GetPathLength(nBand, dp);
            // The last node is the target, so h - 2 is the one just before it. In the path SS0, A,
            // SSx, target, h is 4 and node 2 is tested. SS0 is excluded because a source cannot
            // conflict with itself. SSx and X are copies, since the path data are replaced later
            // in the round.
            if (h >= 2) {
                const CString& el = P->GetNodeName(nBand, dp, h - 2);
                if (ahppaths::IsSubsystemNode(P, nBand, dp, h - 2) && el != SS0 && W.Find(el) >= 0) {
                    SSx = el;
                    X = ahppaths::Base(el);
                }
            }
            if (!SSx.IsEmpty()) {
                AHP_TRACE("(CC_4)\tgoto YES");
                bool bFound = false;
                if (pHybrid) {
                    CCoupleInfoList& couples = pHybrid->GetCoupleList();
                    // The couple is looked up with SS0 as main and SSx as sub, in this band only;
                    // couples of other bands are untouched.
                    bFound = couples.FindCouple(nBand, SS0, SSx) != nullptr;
                    if (bFound) {
                        couples.RemoveCouple(nBand, SS0, SSx);
                        AHP_TRACE("(CC_5)\tFreq=%g\tMain=%s\tSub=%s(disconnect couple)", GetBandCentre(nBand), SS0.GetString(),
                                  SSx.GetString());
                    }
                    for (int i = 0; i < couples.GetCount(); ++i) {
                        const tagCOUPLEINFO& c = couples.GetAt(i);
                        AHP_TRACE("(CC_5)\t[candidate]\tFreq=%g\tMain=%s\tSub=%s", GetBandCentre(c.nBand), c.strMain.GetString(),
                                  c.strSub.GetString());
                        if (g_bAHPAbort.load()) return 0;
                    }
                }
                // Without the couple the model stays as it was: the re-check still runs, but a
                // re-check that finds SSx again would repeat this round unchanged.
                bUnchanged = !bFound;
                m_updater.GatherBandValues(1, nullptr, nullptr);
            } else {
                AHP_TRACE("(CC_4)\tgoto NO");
                // Runs without a break, so the last source on the path wins, the one closest to
                // the target. In SS0, S2, S3, A, target with sources S2 and S3, SSx becomes S3.
                for (int k = 0; k < h; ++k) {
                    const CString& el = P->GetNodeName(nBand, dp, k);
                    if (ahppaths::IsSubsystemNode(P, nBand, dp, k) && el != SS0 && W.Find(el) >= 0) {
                        SSx = el;
                        X = ahppaths::Base(el);
                    }
                    if (g_bAHPAbort.load()) return 0;
                }
                if (SSx.IsEmpty()) {
                    AHP_TRACE("(CC_6)\tgoto NO");
                    break;
                }
                AHP_TRACE("(CC_6)\tgoto YES");
                // Only a pair that is directly connected has a CLF that can be lowered. Otherwise
                // this result data is left as it is.
                if (!m_pModel || m_pModel->IsConnected(SS0, SSx, 0) != 1) {
                    AHP_TRACE("(CC_7)\tgoto NO");
                    break;
                }
                AHP_TRACE("(CC_7)\tgoto YES");
                // Any rank from 0 up means yes, so the result must be compared with -1 and not
                // with 0. An abort also returns -1, which is why the flag is tested before the
                // answer counts as a "no".
                if (PostConflictCheck_CC08(CanonicalName(SS0Base), dp, X) == -1) {
                    if (g_bAHPAbort.load()) return 0;
                    AHP_TRACE("(CC_8)\tgoto NO");
                    break;
                }
                AHP_TRACE("(CC_8)\tgoto YES");
                const double dDClf = result.GetDClf(SS0Base, X);
                const double dGClf = result.GetGClf(SS0Base, X);
                AHP_TRACE("(CC_9)\tDCLF_SS0_SS00=%e", dDClf);
                AHP_TRACE("(CC_9)\tGCLF_SS0_SS00=%e", dGClf);
                bool bApplied = false;
                // The larger CLF is the one that carries the conflict, and on a tie the direct one
                // is lowered. A global 4e-3 against a direct 1e-3 leads to a new global CLF of
                // 4e-4, with the direct one unchanged.
                if (dGClf > dDClf) {
                    AHP_TRACE("(CC_10)\tgoto YES");
                    const double dNew = 0.1 * dGClf;
                    AHP_TRACE("(CC_10)\tGCLF_new_SS0_SS00=%e", dNew);
                    bApplied = m_updater.MakeGClfUpdate(SS0Base, X, dNew, 1) != nullptr;
                    AHP_TRACE("(20)S2\tUpdate GCLF_SS0_SS00=%e", dNew);
                } else {
                    AHP_TRACE("(CC_10)\tgoto NO");
                    const double dNew = 0.1 * dDClf;
                    AHP_TRACE("(CC_10)\tDCLF_new_SS0_SS00=%e", dNew);
                    bApplied = m_updater.MakeDClfUpdate(SS0Base, X, dNew, 1) != nullptr;
                    AHP_TRACE("(20)S2\tUpdate DCLF_SS0_SS00=%e", dNew);
                }
                // The energy is checked only if this round's update went in. Otherwise
                // UndoLastUpdate would take back an earlier one. After the undo the whole check
                // ends, including the result data still to come.
                if (bApplied && m_updater.HasNegativeEnergy()) {
                    AHP_TRACE("(20)S2\tNegativeME");
                    m_updater.UndoLastUpdate(1);
                    AHP_TRACE("(20)S2\tUndo Update");
                    AHP_TRACE("<- PostConflictCheck");
                    return 0;
                }
                // A value that the model refused changed nothing: the same round would follow.
                if (!bApplied) break;
            }
            if (g_bAHPAbort.load()) return 0;
            // The change above makes the old paths out of date, so they are calculated anew before
            // the re-check. P has to be fetched again because it pointed into the replaced data.
            paths.SetDominantPathData(CalcCheckPaths(E, strTarget));
            P = paths.GetDominantPathData();
            const int nNew = ahppaths::ValidRanks(P, nBand);
            for (int r = 0; r < nNew && r < kConflictListedRanks; ++r)
                for (int k = 0; k < P->GetPathLength(nBand, r); ++k) {
                    AHP_TRACE("(CC_13)\t[candidate]\tRank=%d\tPath=%d\tSS=%s", r, k, P->GetNodeName(nBand, r, k).GetString());
                    if (g_bAHPAbort.load()) return 0;
                }
            bool bStill = false;
            // It is enough that SSx still occurs on one of the first three paths, whatever the
            // errors there. The next round then decides whether a path with only positive errors
            // is left.
            for (int r = 0; r < nNew && r < kConflictFirstRanks && !bStill; ++r)
                for (int k = 0; k < P->GetPathLength(nBand, r) && !bStill; ++k)
                    bStill = ahppaths::IsSubsystemNode(P, nBand, r, k) && ahppaths::Base(P->GetNodeName(nBand, r, k)) == X;
            if (!bStill) {
                AHP_TRACE("(CC_13)\tgoto NO");
                break;
            }
            AHP_TRACE("(CC_13)\tgoto YES");
            if (bUnchanged) break;
        }
        if (g_bAHPAbort.load()) return 0;
    }
    AHP_TRACE("<- PostConflictCheck");
    return g_bAHPAbort.load() ? 0 : 1;
}

// Compares how SS0 reaches X with the first three paths that X has itself. Returns the rank of an
// equal route, or -1 when there is none, when either subsystem has no source result data, or on
// abort.
int CAutoHP::PostConflictCheck_CC08(LPCTSTR lpszSS0, int nRank, LPCTSTR lpszX) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::PostConflictCheck_CC08");
    if (g_bAHPAbort.load()) return -1;
    AHP_TRACE("-> PostConflictCheck_CC08");
    const CString A = ahppaths::Base(CString(lpszSS0 ? lpszSS0 : ""));
    const CString B = ahppaths::Base(CString(lpszX ? lpszX : ""));
    CHSEAResultData* RA = FindSourceResultData(A);
    CHSEAResultData* RB = FindSourceResultData(B);
    if (!RA || !RB) return -1;
    const int nBand = m_nFreqIndex;
    const CString strTarget = CanonicalName(m_strTarget);
    // The rank passed in counts within the paths of SS0 to the target, so these are calculated
    // here with the same target as in PostConflictCheck.
    CAHPDpData PA(CalcCheckPaths(RA, strTarget));
    CAHPDpData PB(CalcCheckPaths(RB, strTarget));
    CHSEADominantPathData* pB = PB.GetDominantPathData();
    const int nValidB = ahppaths::ValidRanks(pB, nBand);
    for (int r = 0; r < nValidB && r < kConflictListedRanks; ++r)
        for (int k = 0; k < pB->GetPathLength(nBand, r); ++k) {
            AHP_TRACE("(CC_8)\tRank=%d\tPath=%d\tSS=%s\t", r, k, pB->GetNodeName(nBand, r, k).GetString());
            if (g_bAHPAbort.load()) return -1;
        }
    const std::vector<CString> G = ConflictRoute(PA.GetDominantPathData(), nBand, nRank, B);
    int nResult = -1;
    for (int k = 0; k < kConflictFirstRanks; ++k) {
        // A rank beyond the valid ones counts as an empty route, which equals G only if G is empty
        // too. Routes are equal when they have the same length and the same names in the same
        // order, wave suffix included.
        const std::vector<CString> T = k < nValidB ? ConflictRoute(pB, nBand, k, B) : std::vector<CString>();
        // The loop does not stop at a match, so the highest matching rank is returned.
        // PostConflictCheck only asks whether there is one.
        if (T == G) nResult = k;
        if (g_bAHPAbort.load()) return -1;
    }
    AHP_TRACE("<- PostConflictCheck_CC08");
    return nResult;
}
