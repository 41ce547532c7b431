// The cavity-interior correction: a subsystem whose modal-energy-ratio error misses its target
// value gets its inflow lowered (by the structure stage's lowering step) or raised, one feeding
// subsystem after another, each raise of a direct CLF into it tried by the total-error test.
#include <cfloat>
#include <cmath>
#include <tuple>

#include "ahp/AHPLogs.h"
#include "ahp/AHPPairVal2.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

namespace {

// These numbers go into key 2 of the change list and have to equal kChainDirect and kChainGlobal,
// because UpCorrectCavInterior hands its list to UPDATE_CLF23, which reads and adds entries under
// the same 0 and 1.
constexpr int kCavDirect = 0, kCavGlobal = 1;

using CavPending = std::vector<std::tuple<std::string, std::string, int, int, double>>;

// The entries of a change list, to tell whether a trial would repeat one before it.
CavPending CavSnapshot(const CAHPPairVal2List& list) {
    // Two snapshots are later compared element by element, so the order of the entries and the
    // exact bits of each value count; a list that differs in either is taken as a new trial.
    CavPending entries;
    for (int i = 0; i < list.GetSize(); ++i) {
        const CAHPPairVal2* p = list.GetAt(i);
        entries.emplace_back(p->GetName1().str(), p->GetName2().str(), p->GetKey1(), p->GetKey2(), p->GetValue());
    }
    return entries;
}

}  // namespace

// Picks the direction from the sign of the error: above the target band it calls the lowering step
// repeatedly, below it starts the raising search once. The result 1 means that a correction was
// attempted, not that the target was reached, since the results of both branches are dropped. The
// result is -1 when there was nothing to correct or judge, and also after an abort.
int CAutoHP::CorrectCavInterior(LPCTSTR lpszSSci, double dTarget) {
    AHP_STEP_FRAME("CorrectCavInterior", -1);
    const CString SSci(lpszSSci ? lpszSSci : "");
    CHSEAResultData* pCurrent = m_resultData.GetResultData();
    const CString SSm = pCurrent ? pCurrent->GetSourceSubsystem() : CString();
    AHP_TRACE("-> CorrectCavInterior\t[%s]", SSci.GetString());
    AHP_TRACE("(CI1)\tSS0=%s", SSm.GetString());
    const double er = GetExpER(SSm, SSci, m_nFreqIndex);
    AHP_TRACE("(CI1)\tER_ss0_ci=%e", er);
    // Written as a negated comparison so that a NaN ratio leaves here too, along with zero and
    // negative ones.
    if (!(er > 0)) {
        AHP_TRACE("(CI1)\tgoto NO");
        AHP_TRACE("<- CorrectCavInterior");
        return -1;
    }
    AHP_TRACE("(CI1)\tgoto YES");
    AHP_TRACE("(CI2)\tTarget Value=%e", dTarget);
    // NaN has to be sorted out before the comparisons below: it would fail both the band test and
    // the test for a positive error, and so end up in the raising branch.
    const double err = m_mer.GetMERError(SSci);
    AHP_TRACE("(CI2)\tSSci Err=%e", err);
    // A missing error cannot be judged: no correction is made for it.
    if (err == CGfxCalc::NoValue || std::isnan(err)) {
        AHP_TRACE("<- CorrectCavInterior");
        return -1;
    }
    // The band is symmetric about zero. With a target of 1.5, errors of -1.2 and 1.5 are left
    // alone, while -1.6 goes on to the raising branch.
    if (std::fabs(err) <= dTarget) {
        AHP_TRACE("(CI2)\tgoto YES");
        AHP_TRACE("<- CorrectCavInterior");
        return -1;
    }
    AHP_TRACE("(CI2)\tgoto NO");
    if (err > 0) {
        AHP_TRACE("(CI3)\tgoto YES");
        // Another lowering step follows only while the last one returned 1; the step bound ends a
        // run that keeps returning 1.
        for (int n = 0; n < kCavDownMaxSteps && !g_bAHPAbort.load(); ++n)
            if (DownCorrection2nd(SSci, dTarget) != 1) break;
    } else {
        AHP_TRACE("(CI3)\tgoto NO");
        UpCorrectCavInterior(SSci, dTarget, 1.2);
    }
    AHP_TRACE("<- CorrectCavInterior");
    return g_bAHPAbort.load() ? -1 : 1;
}

// Raises the direct CLFs into SSt one feeder at a time. Each pass picks the feeder with the most
// room below its maximum, builds a trial list and lets TotalErrorImprovement decide; refused or
// used-up feeders go into the excluded table. It returns 1 when the error is within the target or
// no feeder is left, 0 when it gives up, and -1 on abort.
int CAutoHP::UpCorrectCavInterior(LPCTSTR lpszSSt, double dTarget, double dFactor) {
    AHP_STEP_FRAME("UpCorrectCavInterior", -1);
    const CString SSt(lpszSSt ? lpszSSt : "");
    const int b = m_nFreqIndex;
    AHP_TRACE("-> UpCorrectCavInterior");
    CHSEASubsystemTable candidates, excluded;
    const int nFound = SLAVE_MODE ? CI01t(SSt, candidates) : CI01(SSt, candidates);
    // The count is tested as well because CI01t returns 1 even when its table stays empty.
    if (nFound != 1 || candidates.GetCount() == 0) {
        AHP_TRACE("<- UpCorrectCavInterior");
        return nFound == -1 ? -1 : 0;
    }
    CHSEAResultData* pCurrent = m_resultData.GetResultData();
    CAHPPairVal2List changes;
    for (int nPass = 0; !g_bAHPAbort.load(); ++nPass) {
        // Each pass excludes a feeder or raises its CLF towards the maximum; a run that does
        // neither within the bound has nothing left to gain.
        if (nPass >= kCavMaxPasses) {
            AHP_TRACE("<- UpCorrectCavInterior");
            return 0;
        }
        // A feeder given up for lack of a qualifying neighbour leaves its values in the list, and
        // they must not enter the trial of the next one.
        changes.RemoveAll();
        for (int i = 0; i < excluded.GetCount(); ++i)
            AHP_TRACE("(CI2)\t[candidate]\texcluded clf (SSn=%s)", excluded.GetName(i).GetString());
        const CString SSn = SLAVE_MODE ? CI234t(SSt, candidates, excluded) : CI234(SSt, candidates, excluded);
        AHP_TRACE("(CI2)\tSSn=%s", SSn.GetString());
        if (SSn.IsEmpty()) {
            AHP_TRACE("(CI12)\tgoto NO");
            break;
        }
        AHP_TRACE("(CI12)\tgoto YES");
        const double tr = m_lstPairVal4.GetPairValue(SSn, SSt, b);
        AHP_TRACE("(CI12a)\tCLF_tr_SSn_SSt=%e", tr);
        bool bExclude = false;
        // An acoustic feeder that has a transmission CLF into SSt is excluded without a trial, so
        // its direct CLF is not raised here.
        if (IsAcoustic(SSn) && tr > 0) {
            AHP_TRACE("(CI12a)\tgoto YES");
            bExclude = true;
        } else {
            AHP_TRACE("(CI12a)\tgoto NO");
            CavPending previous;
            bool bTried = false;
            // Repeats for the same SSn while its loss balance is negative, each round adding a
            // change on a neighbour to the list. Every other outcome leaves the loop or the
            // method.
            while (!g_bAHPAbort.load()) {
                const double d = m_resultData.GetDClf(SSn, SSt);
                // The choice of SSn required a positive ratio and maximum, so the product starts
                // above zero. With d = 0.010 and a factor of 1.2 the new value is 0.012; a maximum
                // of 0.011 cuts it to 0.011. A CLF already above its maximum is thereby brought
                // down to it instead of raised.
                double dNew = dFactor * d;
                AHP_TRACE("(CI5)\tBairitsu=%e", dFactor);
                AHP_TRACE("(CI5)\tDCLF_p_SSn_SSt=%e", d);
                AHP_TRACE("(CI5)\tDCLF_new_p_SSn_SSt=%e", dNew);
                const double m = GetSafeMaxClf(SSn, SSt, b);
                AHP_TRACE("(CI6)\tCLF_exp_SSn_SSt=%e", m);
                if (dNew > m) {
                    AHP_TRACE("(CI6)\tgoto YES");
                    dNew = m;
                    AHP_TRACE("(CI7)\tCLF_new_d_SSn_SSt=%e", dNew);
                } else {
                    AHP_TRACE("(CI6)\tgoto NO");
                }
                changes.SetValue(SSn, SSt, b, kCavDirect, dNew);
                for (int i = 0; i < changes.GetSize(); ++i) {
                    const CAHPPairVal2* c = changes.GetAt(i);
                    AHP_TRACE("(CI8)\t[candidate]\tUPDATE LIST\tSRC=%s\tRES=%s\tFREQ=%g\tTYPE=%s\tVALUE=%e",
                              c->GetName1().GetString(), c->GetName2().GetString(), GetBandCentre(c->GetKey1()),
                              c->GetKey2() == kCavDirect ? "D" : "G", c->GetValue());
                }
                // The pending values derive from the model, which a trial leaves as it was: the
                // same values again would give the same answer for ever.
                CavPending current = CavSnapshot(changes);
                // The usual course is a first list with just the raised CLF, then one with the two
                // neighbour entries added. If the balance is still negative and the readings are
                // unchanged, the third list equals the second and the search ends with 0.
                if (bTried && current == previous) {
                    AHP_TRACE("(CI8)\tthe pending values repeat: not done");
                    AHP_TRACE("<- UpCorrectCavInterior");
                    return 0;
                }
                previous = std::move(current);
                bTried = true;
                const double dIdlf = m_updater.UpdateClfList(SSn, changes);
                AHP_TRACE("(CI8)\tIDLF_SSn=%e", dIdlf);
                // The no-value marker is tested before the sign, so that it cannot be taken for a
                // real balance.
                if (dIdlf == CGfxCalc::NoValue) return 0;
                if (dIdlf >= 0) {
                    AHP_TRACE("(CI8)\tgoto NO");
                    // Adds the values that follow from the raise, such as the reverse CLF from SSt
                    // to SSn, so that the trial judges them together with it. This comes after the
                    // balance test and before the trial, which needs the completed list.
                    if (!IsTargetLike(SSn)) UPDATE_CLF23(pCurrent, SSn, SSt, changes);
                    std::vector<CHSEAResultData*> judged;
                    if (m_nCycle != 0)
                        GetStSourceResultData(judged);
                    else
                        judged = m_arrResultData;
                    // The answer 0 excludes the feeder, 1 goes on to the target test, and any
                    // other answer ends the whole search with 0.
                    const int r = TotalErrorImprovement(changes, judged, pCurrent, SSt, 1, 0);
                    // The list is emptied whatever the answer was, as its values belong to this
                    // trial alone.
                    changes.RemoveAll();
                    if (r == 0) {
                        AHP_TRACE("(32b)S2\tgoto YES");
                        bExclude = true;
                        break;
                    }
                    if (r != 1) return 0;
                    AHP_TRACE("(32b)S2\tgoto NO");
                    // The error is read again after the trial, since the value that started the
                    // correction no longer describes SSt.
                    const double errT = m_mer.GetMERError(SSt);
                    AHP_TRACE("(CI11)\tSSt Err=%e", errT);
                    AHP_TRACE("(CI11)\tTarget Value=%e", dTarget);
                    if (errT != CGfxCalc::NoValue && std::fabs(errT) <= dTarget) {
                        AHP_TRACE("(CI11)\tgoto YES");
                        AHP_TRACE("<- UpCorrectCavInterior");
                        return 1;
                    }
                    AHP_TRACE("(CI11)\tgoto NO");
                    AHP_TRACE("(CI14)\tCLF_d_ssn_sst=%e", dNew);
                    AHP_TRACE("(CI14)\tCLF_exp_ssn_sst=%e", m);
                    // The tolerance is the single-precision step relative to dNew, about 1.2e-9
                    // for 0.01. A value cut to the maximum differs by 0 and passes, and its feeder
                    // is excluded because another raise would change nothing.
                    if (std::fabs(dNew - m) <= dNew * std::ldexp(1.0, -23)) {
                        AHP_TRACE("(CI14)\tgoto YES");
                        bExclude = true;
                    } else {
                        AHP_TRACE("(CI14)\tgoto NO");
                    }
                    // Without an exclusion SSn stays in the running: a ratio of 0.50 raised by 1.2
                    // becomes 0.60, and the next pass may pick another feeder whose ratio is now
                    // smaller.
                    break;
                }
                // SSn would lose more than it has: a larger CLF out of it to another neighbour is
                // lowered and moved into a global CLF.
                AHP_TRACE("(CI8)\tgoto YES");
                AHP_TRACE("(CI8a)\tCLF_d_SSn_SSt=%e", d);
                CHSEASubsystemTable neighbours;
                if (m_pModel) m_pModel->GetConnectedSubsystems(SSn, &neighbours, b, 1);
                CString strMax;
                double dMax = -DBL_MAX;
                std::vector<CString> qualifying;
                for (int i = 0; i < neighbours.GetCount(); ++i) {
                    const CString x = neighbours.GetName(i);
                    const double dx = m_resultData.GetDClf(SSn, x), gx = m_resultData.GetGClf(SSn, x);
                    AHP_TRACE("(CI8a)\t[candidate]\tSS=%s\tCLF_d_SSn_SSt=%e\tCLF_g_SSn_SSt=%e", x.GetString(), dx, gx);
                    // A neighbour qualifies only if its direct CLF from SSn is larger than the one
                    // into SSt and it already has a global CLF. SSt itself is left out, as
                    // lowering it would undo the raise.
                    if (x == SSt || !(dx > d) || !(gx > 0)) continue;
                    qualifying.push_back(x);
                    if (dx > dMax) {
                        dMax = dx;
                        strMax = x;
                    }
                }
                for (const CString& x : qualifying) AHP_TRACE("(CI8a)\tSS=%s", x.GetString());
                if (qualifying.empty()) {
                    AHP_TRACE("(CI8a)\tgoto NO");
                    // With no neighbour to relieve the balance, the raise cannot be carried by
                    // SSn, so the feeder is given up without a trial.
                    bExclude = true;
                    break;
                }
                AHP_TRACE("(CI8a)\tgoto YES");
                AHP_TRACE("(CI8b)\tMax SS=%s", strMax.GetString());
                // dMax comes from the result and not from the pending list, so a further round
                // does not lower the CLF to 64 percent; it gives the same 80 percent again, which
                // the repeat test catches.
                const double dNewD = 0.8 * dMax;
                const double dNewG = m_resultData.GetGClf(SSn, strMax) + dNewD;
                AHP_TRACE("(CI8c)\tCLF_d_new=%e", dNewD);
                AHP_TRACE("(CI8c)\tCLF_g_new=%e", dNewG);
                changes.SetValue(SSn, strMax, b, kCavDirect, dNewD);
                changes.SetValue(SSn, strMax, b, kCavGlobal, dNewG);
            }
        }
        if (bExclude) {
            // An exclusion holds for the rest of this call, which is how the passes run out of
            // feeders.
            excluded.Add(SSn);
            AHP_TRACE("(CI9)\texcluded clf (SSn=%s)", SSn.GetString());
        }
    }
    AHP_TRACE("<- UpCorrectCavInterior");
    return g_bAHPAbort.load() ? -1 : 1;
}

// Takes the first node of each marked dominant path of SSt as a candidate, with the wave suffix
// removed so that the names fit the later lookups. The table is emptied only once paths were
// found; on 0 it keeps what the caller had in it.
int CAutoHP::CI01(LPCTSTR lpszSSt, CHSEASubsystemTable& table) {
    if (g_bAHPAbort.load()) return -1;
    const CString SSt(lpszSSt ? lpszSSt : "");
    AHP_TRACE("-> CI01\t[%s]", SSt.GetString());
    CHSEAResultData* pCurrent = m_resultData.GetResultData();
    CAHPDpData paths(pCurrent ? pCurrent->CalcDominantPath(WithWaveSign(SSt), FALSE, m_nFreqIndex) : nullptr);
    CHSEADominantPathData* p = paths.GetDominantPathData();
    const int nPaths = p ? p->FindMarkedPath(m_nFreqIndex) : 0;
    if (nPaths > 0) {
        table.RemoveAll();
        for (int i = 0; i < nPaths && !g_bAHPAbort.load(); ++i)
            if (p->GetPathLength(m_nFreqIndex, i) > 0)
                table.Add(CGfxUtil::WithoutWaveSuffix(p->GetNodeName(m_nFreqIndex, i, 0)));
        AHP_TRACE("<- CI01");
        return g_bAHPAbort.load() ? -1 : 1;
    }
    AHP_TRACE("(1)\texception occurs.");
    AHP_TRACE("<- CI01");
    return 0;
}

// The slave-mode counterpart of CI01 asks the model for the neighbours of SSt and keeps those
// whose modification CLF is of type 1, so no dominant path has to be calculated.
int CAutoHP::CI01t(LPCTSTR lpszSSt, CHSEASubsystemTable& table) {
    if (g_bAHPAbort.load()) return -1;
    const CString SSt(lpszSSt ? lpszSSt : "");
    AHP_TRACE("-> CI01t\t[%s]", SSt.GetString());
    table.RemoveAll();
    CHSEASubsystemTable neighbours;
    if (m_pModel) m_pModel->GetConnectedSubsystems(SSt, &neighbours, m_nFreqIndex, 1);
    for (int i = 0; i < neighbours.GetCount(); ++i)
        if (IsModClfOfType(SSt, neighbours.GetName(i), 1)) table.Add(neighbours.GetName(i));
    AHP_TRACE("<- CI01t");
    return g_bAHPAbort.load() ? -1 : 1;
}

namespace {

// The choice of CI234 and CI234t: the smallest positive ratio of the CLF into SSt to its safe
// maximum, the first of equals.
struct CavChoice {
    CString strBest;
    double dBest = FLT_MAX;
    // The smallest ratio marks the feeder with the most room: of 0.9, 0.3 and 0.6 the 0.3 wins. A
    // ratio of 0 is refused because multiplying a zero CLF by the raise factor would leave it at
    // zero. NaN fails the comparisons as well.
    void Weigh(const CString& x, bool bExcluded, bool bRatioOk, double e, double ratio) {
        if (!bExcluded && bRatioOk && e > 0 && ratio > 0 && ratio < dBest) {
            dBest = ratio;
            strBest = x;
        }
    }
};

}  // namespace

// Besides the ratio, a candidate must have a positive energy ratio from the source subsystem. An
// empty name means that no feeder is left or that the run was aborted; the caller tells the two
// apart by the abort flag.
CString CAutoHP::CI234(LPCTSTR lpszSSt, const CHSEASubsystemTable& candidates, const CHSEASubsystemTable& excluded) {
    if (g_bAHPAbort.load()) return CString();
    CHSEAResultData* pCurrent = m_resultData.GetResultData();
    const CString SSm = pCurrent ? pCurrent->GetSourceSubsystem() : CString();
    CavChoice choice;
    for (int i = 0; i < candidates.GetCount() && !g_bAHPAbort.load(); ++i) {
        const CString x = candidates.GetName(i);
        double p = 0, e = 0, er = 0, ratio = 0;
        // A name unknown to the subsystem manager keeps its zeros, which Weigh refuses, so it is
        // still traced but cannot be chosen.
        if (m_ssMgr.Lookup(x)) {
            p = m_resultData.GetDClf(x, lpszSSt);
            e = GetSafeMaxClf(x, lpszSSt, m_nFreqIndex);
            er = GetExpER(SSm, x, m_nFreqIndex);
            ratio = e > 0 ? p / e : 0.0;
        }
        AHP_TRACE("(CI2)(CI3)(CI4)\t[candidate]\tSSn=%s\tER_src_SSn=%e\tCLF_p_d_SSn_SSt=%e\tCLF_exp_SSn_SSt=%e\tp/exp=%e",
                  x.GetString(), er, p, e, ratio);
        choice.Weigh(x, excluded.Find(x) >= 0, er > 0, e, ratio);
    }
    return choice.strBest;
}

CString CAutoHP::CI234t(LPCTSTR lpszSSt, const CHSEASubsystemTable& candidates, const CHSEASubsystemTable& excluded) {
    if (g_bAHPAbort.load()) return CString();
    CavChoice choice;
    for (int i = 0; i < candidates.GetCount() && !g_bAHPAbort.load(); ++i) {
        const CString x = candidates.GetName(i);
        double p = 0, e = 0, ratio = 0;
        if (m_ssMgr.Lookup(x)) {
            p = m_resultData.GetDClf(x, lpszSSt);
            e = GetSafeMaxClf(x, lpszSSt, m_nFreqIndex);
            ratio = e > 0 ? p / e : 0.0;
        }
        AHP_TRACE("(CI2)(CI3)(CI4)\t[candidate]\tSSn=%s\tCLF_p_d_SSn_SSt=%e\tCLF_exp_SSn_SSt=%e\tp/exp=%e", x.GetString(), p,
                  e, ratio);
        // The energy-ratio condition is passed as met, since this variant looks up no ratio from a
        // source; the other conditions are those of CI234.
        choice.Weigh(x, excluded.Find(x) >= 0, true, e, ratio);
    }
    return choice.strBest;
}
