// The structure stage's charts for a candidate SSn that feeds the target SSt: the other-source
// test and the target change (Func24), the raise of the direct CLF (Func10), the correction
// through the global CLF (FuncB2), the move of a competing direct CLF into the global one
// (FuncB3, FuncB3a) and the lowering of the largest competing direct CLF (FuncB4). Names are
// those of the working table, without wave sign. Box lines begin with the box number.
#include <cfloat>
#include <cmath>

#include "ahp/AHPPairVal2.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/SEAModelData.h"

namespace {

// FuncB2 singles out the band from this value up to 1.1e-20, so a global CLF of 1e-20 counts as
// present there, while 9e-21 itself does not.
constexpr double kStructChartAbsent = 9e-21;  // a CLF at or below it counts as absent

// Turns an absent CLF into an exact 0 before it enters a sum: 9e-21 gives 0, 1e-20 stays as it is.
double StructChartPresent(double d) { return d > kStructChartAbsent ? d : 0.0; }

// A null name becomes an empty string, so the charts can compare and store names without a null
// test. Both sides of a comparison must go through here, or the same subsystem with and without
// its wave sign would count as two.
CString StructChartBase(LPCTSTR lpszName) { return CGfxUtil::WithoutWaveSuffix(CString(lpszName ? lpszName : "")); }

}  // namespace

// ---- the charts' shared reads -------------------------------------------------------------------

double CAutoHP::ChartTargetValue(CHSEAResultData* pResult, LPCTSTR lpszSS) {
    // The tolerance belongs to the result passed in, so a loop over sources must pass the result
    // of the source it is testing, not the current one.
    return IsTargetCoupled(lpszSS) ? 1.0 : GetSourceTargetValue(pResult);
}

void CAutoHP::ChartLinkedSubsystems(LPCTSTR lpszSS, CHSEASubsystemTable& table) const {
    // Emptied before the test, so a caller without a model or a name gets an empty table and not
    // the rows of an earlier call.
    table.RemoveAll();
    if (!m_pModel || !lpszSS) return;
    m_pModel->GetConnectedSubsystems(lpszSS, &table, m_nFreqIndex, kLinkedByClf);
}

BOOL CAutoHP::ChartDirectlyCoupled(LPCTSTR lpszFirst, LPCTSTR lpszSecond) const {
    // Just the answer 1 counts as coupled; a different result of IsConnected, like a missing model
    // or name, gives FALSE.
    return m_pModel && lpszFirst && lpszSecond && m_pModel->IsConnected(lpszFirst, lpszSecond, 0) == 1;
}

// Collects the first nodes of the dominant paths into lpszSS that carry at least dShare of the
// total. With first-node values 6, 3 and 0.5 and a share of 0.1 the limit is 0.95, so the first
// two heads are listed. The table stays empty when there is no path data.
void CAutoHP::ChartPathHeads(CHSEAResultData* pResult, LPCTSTR lpszSS, double dShare, CHSEASubsystemTable& table) {
    table.RemoveAll();
    CAHPDpData paths(CalcCheckPaths(pResult, WithWaveSign(lpszSS)));
    CHSEADominantPathData* P = paths.GetDominantPathData();
    if (!P) return;
    const int nBand = m_nFreqIndex;
    int nPaths = 0;
    double dTotal = 0.0;
    // Counting stops at the first rank without nodes, and later ranks are not read. Paths that the
    // marker test below leaves out still add to the total and so raise the limit for the others.
    for (; nPaths < P->GetRankCount() && P->GetPathLength(nBand, nPaths) > 0; ++nPaths) dTotal += *P->GetNodeValuePtr(nBand, nPaths, 0);
    for (int r = 0; r < nPaths; ++r) {
        const int nMarker = P->GetNodeMarker(nBand, r, 0);
        if (nMarker == DP_MARKER_INPUT || nMarker == DP_MARKER_NO_INFLOW || nMarker == DP_MARKER_ERROR) continue;
        const CString strHead = StructChartBase(P->GetNodeName(nBand, r, 0));
        // The share is tested path by path: two paths of 6% with the same head do not add up to
        // 12%. Find keeps a head that leads several paths from being listed twice.
        if (*P->GetNodeValuePtr(nBand, r, 0) >= dShare * dTotal && table.Find(strHead) < 0) table.Add(strHead);
    }
}

// Tries one new global CLF and reports what became of it: 1 when it is applied and stays, 0 when
// it gave negative energy and was undone, -1 when nothing was applied. FuncB2 ends on 0 and -1 and
// judges the error on 1.
int CAutoHP::ChartHalvingUpdate(LPCTSTR lpszBox, LPCTSTR lpszName, LPCTSTR lpszFirst, LPCTSTR lpszSecond, double dNew) {
    // A value of 0 or less is no CLF: the updater refuses it, and halving again would repeat
    // the same refusal.
    const bool bApplied = dNew > 0 && m_updater.MakeGClfUpdate(lpszFirst, lpszSecond, dNew, 1) != nullptr;
    AHP_TRACE("%s\tUpdate %s=%e", lpszBox, lpszName, dNew);
    if (!bApplied) return -1;
    if (!m_updater.HasNegativeEnergy()) return 1;
    AHP_TRACE("%s\tNegativeME", lpszBox);
    // Undoes the newest update, which is the one made above as long as no other update is put
    // between the two.
    m_updater.UndoLastUpdate(1);
    AHP_TRACE("%s\tUndo Update", lpszBox);
    return 0;
}

// The error goes back through dErr even when the test fails, because FuncB2 needs its sign to
// choose between halving again and raising. An error exactly at the target passes.
int CAutoHP::ChartWithinTarget(LPCTSTR lpszSSt, double dTarget, double& dErr) {
    dErr = m_mer.GetMERError(lpszSSt);
    AHP_TRACE("(3)\tSSt Err=%e", dErr);
    AHP_TRACE("(3)\tTargetValue=%e", dTarget);
    if (std::fabs(dErr) <= dTarget) {
        AHP_TRACE("(3)\tgoto YES");
        return 1;
    }
    AHP_TRACE("(3)\tgoto NO");
    return 0;
}

// Raises the direct CLF through CLF_UP and sorts the outcome for Func10 and FuncB4. With 0 or 1
// the caller returns that value at once; 2 means the raise stopped short of the safe maximum, and
// the chart goes on to its next means.
int CAutoHP::ChartRaiseDirect(LPCTSTR lpszSSn, LPCTSTR lpszSSt) {
    double dMax = 0.0;
    const int nUp = CLF_UP(m_resultData.GetResultData(), lpszSSn, lpszSSt, 1, &dMax);
    if (nUp == 1) {
        AHP_TRACE("(8)\tgoto YES");
        return 1;
    }
    // A result other than 0 and 1 ends the chart as a success does, with 1, so that no further CLF
    // is changed after it.
    if (nUp != 0) {
        AHP_TRACE("(8)\texception occurs");
        return 1;
    }
    AHP_TRACE("(8)\tgoto NO");
    const double dExp = GetSafeMaxClf(lpszSSn, lpszSSt, -1);
    AHP_TRACE("(27)\tCLF_exp_SSn_SSt=%e", dExp);
    AHP_TRACE("(27)\tCLF_max_SSn_SSt=%e", dMax);
    // An exact comparison of two doubles: it holds when CLF_UP hands back the very value of
    // GetSafeMaxClf. The slightest difference counts as not at the maximum and gives 2.
    if (dExp == dMax) {
        AHP_TRACE("(27)\tgoto YES");
        return 0;
    }
    AHP_TRACE("(27)\tgoto NO");
    return 2;
}

// ---- chart 24 -------------------------------------------------------------------------------------

int CAutoHP::Func24(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget) {
    // First asks whether the other sources find SSn within tolerance. If so, the answer depends on
    // the MER order and the safe maximum; if not, SSn itself may become the target for a while.
    // The frame must stay the first statement, since it returns 0 before any trace when the abort
    // flag is set.
    AHP_STEP_FRAME("Func24", 0);
    AHP_STEP_TRACE("Func24");
    const CString SSn = StructChartBase(lpszSSn), SSt = StructChartBase(lpszSSt);
    AHP_TRACE("SSn=%s", SSn.GetString());
    AHP_TRACE("SSt=%s", SSt.GetString());
    AHP_TRACE("SSsrc=%s", m_mer.GetSourceName().GetString());

    AHP_TRACE("(24)(25) Result Data Loop start");
    bool bYes = true;
    for (int i = 0; i < static_cast<int>(m_arrResultData.size()) && !g_bAHPAbort.load(); ++i) {
        // The current source is left out here, as are sources that are SSn itself and sources
        // without a positive ER into SSn. One remaining source with SSn out of tolerance settles
        // the answer as NO.
        if (i == m_nGroup) continue;
        CAHPMER mer;
        mer.SetFreqIndex(m_nFreqIndex);
        mer.SetResultData(m_arrResultData[i]);
        const CString SS1 = StructChartBase(mer.GetSourceName());
        AHP_TRACE("SS1(other SSsrc)=%s", SS1.GetString());
        if (SS1 == SSn) continue;
        const double dEr = GetExpER(SS1, SSn, -1);
        AHP_TRACE("(24) ER_exp_SS1_SSn=%e", dEr);
        if (!(dEr > 0)) continue;
        const double dErr = mer.GetMERError(SSn);
        AHP_TRACE("(25) SSn Error(SS1)=%e", dErr);
        const double dTv = ChartTargetValue(m_arrResultData[i], SSn);
        AHP_TRACE("(25)\tTargetValue=%e", dTv);
        if (std::fabs(dErr) > dTv) {
            bYes = false;
            break;
        }
    }
    AHP_TRACE("(24)(25) Result Data Loop end");
    // An abort can cut the loop short with bYes still true, so the flag is read again before the
    // answer is used.
    if (g_bAHPAbort.load()) return 1;

    if (bYes) {
        AHP_TRACE("(25) go to YES(251)");
        const double dMerN = m_mer.GetExpMER(SSn), dMerT = m_mer.GetExpMER(SSt);
        AHP_TRACE("(251) MER_SSn=%e", dMerN);
        AHP_TRACE("(251) MER_SSt=%e", dMerT);
        // SSn must have at least the MER of SSt to go on. With 2 against 5 the chart ends with 1;
        // with 5 against 5 it goes on to the safe maximum.
        if (dMerN < dMerT) {
            AHP_TRACE("(251) go to YES");
            return 1;
        }
        AHP_TRACE("(251) go to NO(10b)");
        const double dExp = GetSafeMaxClf(SSn, SSt, -1);
        AHP_TRACE("(10b) CLF_exp_SSn_SSt=%e", dExp);
        // A safe maximum of 0 or less: the pair has none.
        if (!(dExp > 0)) {
            AHP_TRACE("(10b) go to NO");
            return 1;
        }
        AHP_TRACE("(10b) go to YES");
        return 0;
    }

    AHP_TRACE("(25) go to NO(26)");
    AHP_TRACE("(26) Result Data Loop start");
    bool bBelow = true;
    // Unlike the loop above, this one also takes in the current source and does not ask for an ER.
    // The list cannot be empty here, because a NO at (25) needs at least one failing source.
    for (int i = 0; i < static_cast<int>(m_arrResultData.size()) && !g_bAHPAbort.load(); ++i) {
        CAHPMER mer;
        mer.SetFreqIndex(m_nFreqIndex);
        mer.SetResultData(m_arrResultData[i]);
        const double dErr = mer.GetMERError(SSn);
        AHP_TRACE("(26) SS%d=%s, SSn Error=%e", i, StructChartBase(mer.GetSourceName()).GetString(), dErr);
        const double dTv = ChartTargetValue(m_arrResultData[i], SSn);
        AHP_TRACE("(26)\tTargetValue=%e", dTv);
        // SSn has to be too low for all the sources, beyond the tolerance. With a tolerance of
        // 1.0, errors of -1.5 and -1.2 pass, while -1.0 already gives NO.
        if (dErr >= -dTv) {
            bBelow = false;
            break;
        }
    }
    AHP_TRACE("(26) Result Data Loop end");
    if (g_bAHPAbort.load()) return 1;
    if (!bBelow) {
        AHP_TRACE("(26) go to NO");
        return 1;
    }
    AHP_TRACE("(26) go to YES(27a)");
    const int nFlag = m_ssStatus.GetStatus(SSn);
    AHP_TRACE("(27a) SSn TerminationFlag=%d", nFlag);
    if (nFlag == 1) {
        AHP_TRACE("(27a) go to YES");
        return 1;
    }
    AHP_TRACE("(27a) go to NO");
    if (IsTargetSubsystem(SSn)) {
        AHP_TRACE("(27c)\tgoto YES");
        AHP_TRACE("(27)\tCannot change the target");
        return 0;
    }
    AHP_TRACE("(27c)\tgoto NO");
    // A name already on the stack is being corrected further up the call chain. Starting it again
    // could send two subsystems round in a circle, each making the other the target.
    bool bOnStack = false;
    for (POSITION pos = m_lstTargetStack.GetHeadPosition(); pos;) {
        const CString& s = m_lstTargetStack.GetNext(pos);
        AHP_TRACE("(27) SSt trace=%s", s.GetString());
        bOnStack = bOnStack || StructChartBase(s) == SSn;
    }
    if (bOnStack) {
        AHP_TRACE("(27) Cannot change the target");
        return 0;
    }
    // Pushed before the correction starts, so that a nested call of this chart finds SSn on the
    // stack, and removed again after it. An exit added between the two would leave SSn blocked as
    // a new target.
    m_lstTargetStack.AddTail(SSn);
    // The work tables are members that the nested correction may refill. They are copied out
    // before the call and back after it, so the interrupted correction of SSt continues with its
    // own rows.
    CHSEASubsystemTable work1, work2;
    work1.Copy(m_tblWork1);
    work2.Copy(m_tblWork2);
    AHP_TRACE("(27) Target change (new SSt=%s)", SSn.GetString());
    CorrectTargetSubsystem(SSn, dTarget);
    m_tblWork1.Copy(work1);
    m_tblWork2.Copy(work2);
    if (m_lstTargetStack.GetCount() > 0) m_lstTargetStack.RemoveTail();
    return 0;
}

// ---- chart 10 -------------------------------------------------------------------------------------

int CAutoHP::Func10(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget) {
    // Tries the direct CLF first. When that leaves the chart open, a present global CLF from SSn
    // to SSt sends it to FuncB2, and an absent one to FuncB3, which works on the competing CLFs of
    // SSn.
    AHP_STEP_FRAME("Func10", 0);
    AHP_STEP_TRACE("Func10");
    const CString SSn = StructChartBase(lpszSSn), SSt = StructChartBase(lpszSSt);
    AHP_TRACE("SS0=%s", m_mer.GetSourceName().GetString());
    AHP_TRACE("SSn=%s", SSn.GetString());
    AHP_TRACE("SSt=%s", SSt.GetString());
    const int nRaise = ChartRaiseDirect(SSn, SSt);
    if (nRaise != 2) return nRaise;
    const double dG = m_resultData.GetGClf(SSn, SSt);
    AHP_TRACE("(13)\tCLF_g_SSn_SSt=%e", dG);
    if (dG > kStructChartAbsent) {
        AHP_TRACE("(13)\tgoto YES");
        return FuncB2(SSn, SSt, dTarget);
    }
    AHP_TRACE("(13)\tgoto NO");
    return FuncB3(SSn, SSt, dTarget);
}

// ---- chart B2 -------------------------------------------------------------------------------------

int CAutoHP::FuncB2(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget) {
    // Works in two stages: a global CLF in the lowest band first gets a value taken from the room
    // below the safe maximum, then (302) scales it by 1.2 or 0.8. A larger global CLF goes
    // straight to the scaling.
    AHP_STEP_FRAME("FuncB2", 0);
    AHP_STEP_TRACE("FuncB2");
    const CString SSn = StructChartBase(lpszSSn), SSt = StructChartBase(lpszSSt);
    AHP_TRACE("(B2)\tSSsrc=%s", m_mer.GetSourceName().GetString());
    AHP_TRACE("(B2)\tSSn=%s", SSn.GetString());
    AHP_TRACE("(B2)\tSSt=%s", SSt.GetString());

    // The MER order is tested just for a target with a network; without one the chart goes on
    // whatever the two values are.
    if (HasNetwork(SSt)) {
        AHP_TRACE("(28ab)\tgoto YES");
        const double dMerN = m_mer.GetExpMER(SSn), dMerT = m_mer.GetExpMER(SSt);
        AHP_TRACE("(251)\tMER_exp_SSn=%e", dMerN);
        AHP_TRACE("(251)\tMER_exp_SSt=%e", dMerT);
        if (dMerN < dMerT) {
            AHP_TRACE("(251)\tgoto YES");
            return 0;
        }
        AHP_TRACE("(251)\tgoto NO");
    } else {
        AHP_TRACE("(28ab)\tgoto NO");
    }

    const double dG = m_resultData.GetGClf(SSn, SSt);
    AHP_TRACE("(301)\tCLF_g_SSn_SSt=%e", dG);
    // Scaling alone would take very long from here: from 1e-20, steps of 1.2 need about 200 rounds
    // to reach 1e-4. The first stage therefore sets the value from the gap instead.
    if (dG > kStructChartAbsent && dG < 1.1e-20) {
        AHP_TRACE("(301)\tgoto YES");
        const double dExp = GetSafeMaxClf(SSn, SSt, -1), dD = m_resultData.GetDClf(SSn, SSt);
        AHP_TRACE("(303)\tCLF_exp_SSn_SSt=%e", dExp);
        AHP_TRACE("(303)\tCLF_d_SSn_SSt=%e", dD);
        if (dExp == dD) {
            AHP_TRACE("(303)\tgoto YES");
            return 0;
        }
        AHP_TRACE("(303)\tgoto NO");
        // The room left between the direct CLF and the safe maximum. With 0.010 and 0.006 the gap
        // is 0.004, and the trials are 0.002, 0.001, 0.0005 and so on, so direct plus global stays
        // below the maximum. A negative gap gives a negative trial, which is refused and ends the
        // chart with 0.
        const double dGap = dExp - dD;
        double f = 0.5;
        bool bHalve = false;
        for (;;) {
            if (bHalve) f *= 0.5;
            const double dNew = f * dGap;
            AHP_TRACE("(30)\tCLF_exp_SSn_SSt=%e", dExp);
            AHP_TRACE("(30)\tCLF_d_SSn_SSt=%e", dD);
            AHP_TRACE("(30)\tCLF_g_new_SSn_SSt=%e", dNew);
            const int nApplied = ChartHalvingUpdate("(30)", "CLF_g_SSn_SSt", SSn, SSt, dNew);
            // A refused value ends with 0, one undone for negative energy with 1; in neither case
            // would a further halving be tried.
            if (nApplied < 0) return 0;
            if (nApplied == 0) return 1;
            double dErr = 0.0;
            if (ChartWithinTarget(SSt, dTarget, dErr)) return 1;
            // A positive error means SSt is still too high, so the next trial is half as large. A
            // negative one beyond the tolerance leaves the loop and lets (302) raise the value in
            // finer steps.
            if (dErr > 0 && !g_bAHPAbort.load()) {
                AHP_TRACE("(5)\tgoto YES");
                bHalve = true;
                continue;
            }
            if (dErr > 0)
                AHP_TRACE("(5)\tgoto YES");
            else
                AHP_TRACE("(5)\tgoto NO");
            break;
        }
    } else {
        AHP_TRACE("(301)\tgoto NO");
    }

    // (302): raise the global CLF by steps, each kept only when the total error falls.
    double dAlpha = 1.2;
    // Both can be read once ahead of the loop because the change tried in it concerns the global
    // CLF alone.
    const double dD = m_resultData.GetDClf(SSn, SSt), dExp = GetSafeMaxClf(SSn, SSt, -1);
    for (;;) {
        // Read anew in each round, so accepted steps build on one another: 1.2 and 1.2 give 1.44
        // times the start, and 1.2 followed by 0.8 gives 0.96 times.
        const double g = m_updater.GetGClf(SSn, SSt), dNew = dAlpha * g;
        AHP_TRACE("(302)\tAlpha=%e", dAlpha);
        AHP_TRACE("(302)\tCLF_g_SSn_SSt=%e", g);
        AHP_TRACE("(302)\tCLF_g_new_SSn_SSt=%e", dNew);
        const double dCalc = dD + StructChartPresent(dNew);
        AHP_TRACE("(32)\tCLF_d_SSn_SSt=%e", dD);
        AHP_TRACE("(32)\tCLF_calc_SSn_SSt=%e", dCalc);
        AHP_TRACE("(32)\tCLF_exp_SSn_SSt=%e", dExp);
        // The limit holds for direct plus global. With 0.006 direct and a maximum of 0.010, a
        // global CLF of 0.0035 may grow by no more than one step of 1.2, hence 0.0042 is turned
        // down and the chart ends.
        if (dCalc > dExp) {
            AHP_TRACE("(32)\tgoto NO");
            return 0;
        }
        AHP_TRACE("(32)\tgoto YES");
        std::vector<CHSEAResultData*> candidates;
        // From the second cycle on, the total error is judged over the sources that
        // GetStSourceResultData supplies; in cycle 0 it covers all the result data.
        if (m_nCycle > 0)
            GetStSourceResultData(candidates);
        else
            candidates = m_arrResultData;
        CAHPPairVal2List change;
        change.SetValue(SSn, SSt, m_nFreqIndex, 1, dNew);  // key 2: 1 global
        const int nImproved = TotalErrorImprovement(change, candidates, m_resultData.GetResultData(), SSt, 1, 0);
        if (nImproved == 0) {
            AHP_TRACE("(32b)\tgoto YES");
            // Without an improvement further scaling is given up. Func17 gets the first try, and
            // Func17a decides the result when Func17 returns 0.
            if (Func17(SSt, dTarget)) return 1;
            return Func17a(SSt, dTarget);
        }
        // A result other than 0 and 1 ends the chart, since the loop may go on just after a
        // confirmed improvement.
        if (nImproved != 1) return 1;
        AHP_TRACE("(32b)\tgoto NO");
        const double dErr = m_mer.GetMERError(SSt);
        AHP_TRACE("(3-a)\tSSt Err=%e", dErr);
        AHP_TRACE("(3-a)\tTargetValue=%e", dTarget);
        // The side of the miss sets the next factor: with a target of 1.0, an error of -2 asks for
        // 1.2 and an error of 2 for 0.8, while -1 to 1 ends the chart.
        if (dErr < -dTarget) {
            AHP_TRACE("(3-a)\tgoto NO");
            dAlpha = 1.2;
        } else if (dErr <= dTarget) {
            AHP_TRACE("(3-b)\tgoto YES");
            return 1;
        } else {
            AHP_TRACE("(3-b)\tgoto NO");
            dAlpha = 0.8;
        }
        if (g_bAHPAbort.load()) return 0;
    }
}

// ---- charts B3 and B3a ----------------------------------------------------------------------------

int CAutoHP::FuncB3(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget) {
    AHP_STEP_FRAME("FuncB3", 0);
    AHP_STEP_TRACE("FuncB3");
    // With variant 0 the shared chart goes on to FuncB4 where it hands over, and to Func17 and
    // Func17a when another source fails.
    return FuncB3Chart(lpszSSn, lpszSSt, dTarget, 0);
}

int CAutoHP::FuncB3a(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget) {
    AHP_STEP_FRAME("FuncB3a", 0);
    AHP_STEP_TRACE("FuncB3a");
    return FuncB3Chart(lpszSSn, lpszSSt, dTarget, 1);
}

// The line of the chart: the first text in B3, the second in B3a.
#define B3_LINE(b3, b3a) (bVariant ? (b3a) : (b3))

// Shared body of FuncB3 and FuncB3a, which bring the abort test, timer and step trace with them.
// It moves half of the largest competing direct CLF of SSn into that pair's global CLF and raises
// the direct CLF into SSt. The variant changes the trace text and the two exits that lead to other
// charts, not the calculation.
int CAutoHP::FuncB3Chart(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget, int bVariant) {
    const CString SSn = StructChartBase(lpszSSn), SSt = StructChartBase(lpszSSt);
    const CString SSsrc = StructChartBase(m_mer.GetSourceName());
    if (bVariant) {
        AHP_TRACE("SSn=%s", SSn.GetString());
        AHP_TRACE("SSt=%s", SSt.GetString());
        AHP_TRACE("SSsrc=%s", SSsrc.GetString());
    } else {
        AHP_TRACE("(B3)\tSSsrc=%s", SSsrc.GetString());
        AHP_TRACE("(B3)\tSSn=%s", SSn.GetString());
        AHP_TRACE("(B3)\tSSt=%s", SSt.GetString());
    }
    // The hand-over of B3 to B4; B3a ends there with 0.
    auto handOver = [&]() { return bVariant ? 0 : FuncB4(SSn, SSt, dTarget); };

    if (HasNetwork(SSn)) {
        AHP_TRACE(B3_LINE("(35a)\tgoto YES", "(35a) go to YES"));
        return 0;
    }
    AHP_TRACE(B3_LINE("(35a)\tgoto NO", "(35a) go to NO"));

    CHSEASubsystemTable work, H;
    // Selects from a copy, which keeps m_tblWorkSS out of reach of the selection.
    work.Copy(m_tblWorkSS);
    const int nSelected = m_resultData.SelectByDcGClf(SSn, work, H, 1);
    for (int i = 0; i < H.GetCount(); ++i)
        AHP_TRACE(B3_LINE("(35)\tSSx=%s\tCLF_dc_g_SSn_SSx=%e", "(35) SSx=%s, DC GCLF_SSn_SSx=%e"), H.GetName(i).GetString(),
                  m_resultData.GetDcGClf(SSn, H.GetName(i)));
    for (int i = 0; i < m_excludedClf.GetCount(); ++i)
        AHP_TRACE(B3_LINE("(?)\texcluded CLF(%s)", "excluded CLF(%s)"), m_excludedClf.GetKey(i).GetString());
    // Runs from the end because RemoveAt shifts the later rows down; going forward, the row after
    // a removed one would be skipped.
    for (int i = H.GetCount() - 1; i >= 0; --i)
        if (m_excludedClf.IsExcluded(SSn, H.GetName(i))) {
            AHP_TRACE(B3_LINE("(?)\tSSi=%s\tCLF_SSn_SSi exclude", "SSi=%s, CLF_SSn_SSi exclude"), H.GetName(i).GetString());
            H.RemoveAt(i);
        }
    // Also covers a selection that the exclusions have emptied. The loop below relies on it when
    // it starts from row 0 of H.
    if (!nSelected || H.GetCount() == 0) {
        AHP_TRACE(B3_LINE("(35)\tgoto NO", "(35) go to NO"));
        return handOver();
    }
    AHP_TRACE(B3_LINE("(35)\tgoto YES", "(35) go to YES"));

    for (int nPass = 0; !g_bAHPAbort.load(); ++nPass) {
        // A pass that changed nothing would be repeated as it stands.
        if (nPass >= kChartMaxPasses) return 0;
        // H stays as selected, but the CLFs are read again in each pass. After a halving, another
        // subsystem can therefore become the largest competitor. Of equal values the earlier row
        // wins.
        CString SS3 = H.GetName(0);
        double dMax3 = m_resultData.GetDClf(SSn, SS3);
        for (int i = 0; i < H.GetCount(); ++i) {
            const double d = m_resultData.GetDClf(SSn, H.GetName(i));
            AHP_TRACE(B3_LINE("(37)\tSSx=%s\tCLF_d_SSn_SSx=%e", "(37) SSx=%s, DCLF_SSn_SSx=%e"), H.GetName(i).GetString(), d);
            if (d > dMax3) {
                dMax3 = d;
                SS3 = H.GetName(i);
            }
        }
        AHP_TRACE(B3_LINE("(37)\tSS3=%s\tCLF_d_max_SSn_SS3=%e", "(37) SS3=%s, Max DClf=%e"), SS3.GetString(), dMax3);
        const double dDt = m_resultData.GetDClf(SSn, SSt);
        AHP_TRACE(B3_LINE("(38)\tDCLF_SSn_SSt=%e", "(38) DCLF_SSn_SSt=%e"), dDt);
        // The competitor must be strictly stronger than the path into SSt. If SSt itself is the
        // largest in H, it is compared with itself and the chart hands over.
        if (!(dMax3 > dDt)) {
            AHP_TRACE(B3_LINE("(38)\tgoto NO", "(38) go to NO"));
            return handOver();
        }
        AHP_TRACE(B3_LINE("(38)\tgoto YES", "(38) go to YES"));

        const double dG3 = m_resultData.GetGClf(SSn, SS3);
        // Keeps the sum of direct and global: 0.008 direct and 0.002 global become 0.004 and
        // 0.006, still 0.010. An absent global CLF counts as 0 here.
        const double dNewD3 = 0.5 * dMax3, dNewG3 = 0.5 * dMax3 + StructChartPresent(dG3);
        AHP_TRACE(B3_LINE("(39)\tDCLF_SSn_SS3=%e", "(39) DCLF_SSn_SS3=%e"), dMax3);
        AHP_TRACE(B3_LINE("(39)\tDCLF_new_SSn_SS3=%e", "(39) DCLF_new_SSn_SS3=%e"), dNewD3);
        AHP_TRACE(B3_LINE("(39)\tGCLF_SSn_SS3=%e", "(39) GCLF_SSn_SS3=%e"), dG3);
        AHP_TRACE(B3_LINE("(39)\tGCLF_new_SSn_SS3=%e", "(39) GCLF_new_SSn_SS3=%e"), dNewG3);

        CHSEASubsystemTable S, U, V;
        ChartLinkedSubsystems(SSn, S);
        // U keeps the linked subsystems that are connected to SSn and have a positive safe
        // maximum; V is the choice from U by global CLF. The smallest direct CLF in V is the floor
        // for the halving.
        for (int i = 0; i < S.GetCount(); ++i)
            if (m_resultData.IsConnected(SSn, S.GetName(i)) && GetSafeMaxClf(SSn, S.GetName(i), -1) > 0) U.Add(S.GetName(i));
        m_resultData.SelectByGClf(SSn, U, V, 0, -1);
        for (int i = 0; i < S.GetCount(); ++i)
            AHP_TRACE(B3_LINE("(40)\tSS%d=%s, DCLF_SSn_SSi=%e, CLF_exp_SSn_SSi=%e, GDCLF_SSn_SSi=%e",
                              "(40) SS%d=%s, DCLF_SSn_SSi=%e, CLF_exp_SSn_SSi=%e, GDCLF_SSn_SSi=%e"),
                      i, S.GetName(i).GetString(), m_resultData.GetDClf(SSn, S.GetName(i)),
                      GetSafeMaxClf(SSn, S.GetName(i), -1), m_resultData.GetGClf(SSn, S.GetName(i)));
        for (int i = 0; i < V.GetCount(); ++i) AHP_TRACE(B3_LINE("(40)\tSSi=%s", "(40) SSi=%s"), V.GetName(i).GetString());
        double dMin = 0.0;
        const int nMin = V.GetCount() > 0 ? SelectDClfExtreme(0, SSn, V, m_nFreqIndex, dMin) : -1;
        // With nothing to compare against, the chart ends here and does not hand over, in B3 too.
        if (nMin < 0) return 0;
        AHP_TRACE(B3_LINE("(40)\tSSmin=%s, Min DClf=%e", "(40) SSmin=%s, Min DClf=%e"), V.GetName(nMin).GetString(), dMin);
        // The halved competitor may not drop below the smallest one. With a new value of 0.004, a
        // minimum of 0.003 lets the pass go on and one of 0.005 hands over.
        if (dNewD3 < dMin) {
            AHP_TRACE(B3_LINE("(40)\tgoto NO", "(40) go to NO"));
            return handOver();
        }
        AHP_TRACE(B3_LINE("(40)\tgoto YES", "(40) go to YES"));

        bool bChanged = false;
        int bLowered = 0;
        // Repeats as long as the full factor of 1.5 is accepted at the first try. The new values
        // for SS3 were fixed before the loop, so a repeat writes them unchanged and raises just
        // the CLF into SSt, to 2.25 times after two rounds.
        while (!bLowered && !g_bAHPAbort.load()) {
            double dAlpha = 1.5;
            bool bApplied = false;
            // The factor falls in steps of 0.05 from 1.5 to 1.0, at most eleven trials. The bound
            // lies a little under 1 because repeated subtraction leaves rounding errors that could
            // otherwise drop the last trial.
            while (dAlpha >= 0.9999999999 && !bApplied) {
                AHP_TRACE(B3_LINE("(41)\tAlpha=%e", "Alpha=%e"), dAlpha);
                const double dDtNow = m_resultData.GetDClf(SSn, SSt), dNewDt = dAlpha * dDtNow;
                AHP_TRACE(B3_LINE("(41)\tDCLF_SSn_SSt=%e", "(41) DCLF_SSn_SSt=%e"), dDtNow);
                AHP_TRACE(B3_LINE("(41)\tDCLF_new_SSn_SSt=%e", "(41) DCLF_new_SSn_SSt=%e"), dNewDt);
                const double g = m_updater.GetGClf(SSn, SSt), dCalc = dNewDt + StructChartPresent(g);
                const double dExp = GetSafeMaxClf(SSn, SSt, -1);
                AHP_TRACE(B3_LINE("(11)\tGCLF_SSn_SSt=%e", "(11) GCLF_SSn_SSt=%e"), g);
                AHP_TRACE(B3_LINE("(11)\tCLF_calc_SSn_SSt=%e", "(11) CLF_calc_SSn_SSt=%e"), dCalc);
                AHP_TRACE(B3_LINE("(11)\tCLF_exp_SSn_SSt=%e", "(11) CLF_exp_SSn_SSt=%e"), dExp);
                // The raised direct CLF plus the present global one must stay within the safe
                // maximum. Changes accepted in earlier rounds remain in place when the chart hands
                // over here.
                if (dCalc > dExp) {
                    AHP_TRACE(B3_LINE("(11)\tgoto YES", "(11) go to YES(41a)"));
                    return handOver();
                }
                AHP_TRACE(B3_LINE("(11)\tgoto NO", "(11) go to NO(12)"));
                // The tables and the values belong together by row: row 0 is SSn to SS3 with its
                // halved CLF, row 1 is SSn to SSt with its raised one.
                CHSEASubsystemTable first, second;
                first.Add(SSn);
                first.Add(SSn);
                second.Add(SS3);
                second.Add(SSt);
                const double values[2] = {dNewD3, dNewDt};
                const double dIdlf = m_updater.UpdateClfSeries(first, second, values, 2);
                AHP_TRACE(B3_LINE("(12)\tIDLF_SSn=%e", "(12) IDLF_SSn=%e"), dIdlf);
                // A sum that is not positive, or not a number, rejects the factor. Setting
                // bLowered also makes this the last series of the pass, whether or not a smaller
                // factor is accepted.
                if (!(dIdlf > 0)) {
                    AHP_TRACE(B3_LINE("(12)\tgoto Yes", "(12) go to Yes"));
                    bLowered = 1;
                    dAlpha -= 0.05;
                    if (g_bAHPAbort.load()) break;
                    continue;
                }
                AHP_TRACE(B3_LINE("(12)\tgoto NO", "(12) go to NO"));

                // (20): half of the direct CLF to SS3 moves into its global CLF, then the raise.
                CUpdateLog* pD3 = m_updater.MakeDClfUpdate(SSn, SS3, dNewD3, 1);
                // Each update is made only if the one before was accepted, so a null pDt stands
                // for a refusal anywhere in the chain, and the other pointers show what has to be
                // taken back.
                CUpdateLog* pG3 = pD3 ? m_updater.MakeGClfUpdate(SSn, SS3, dNewG3, 1) : nullptr;
                CUpdateLog* pDt = pG3 ? m_updater.MakeDClfUpdate(SSn, SSt, dNewDt, 1) : nullptr;
                AHP_TRACE(B3_LINE("(20)\tUpdate DCLF_SSn_SS3=%e", "(20) Update DCLF_SSn_SS3=%e"), dNewD3);
                AHP_TRACE(B3_LINE("(20)\tUpdate GCLF_SSn_SS3=%e", "(20) Update GCLF_SSn_SS3=%e"), dNewG3);
                AHP_TRACE(B3_LINE("(20)\tUpdate DCLF_SSn_SSt=%e", "(20) Update DCLF_SSn_SSt=%e"), dNewDt);
                const bool bNegative = pDt && m_updater.HasNegativeEnergy();
                if (!pDt || bNegative) {
                    // A refused change takes back the ones before it: the pass cannot be made.
                    if (bNegative) AHP_TRACE(B3_LINE("(20)\tNegativeME", "(20) NegativeME"));
                    // Taken back in the reverse order of making, newest first.
                    if (pDt) m_updater.UndoUpdate(pDt, 1, -1);
                    if (pG3) m_updater.UndoUpdate(pG3, 1, -1);
                    if (pD3) m_updater.UndoUpdate(pD3, 1, -1);
                    if (bNegative) AHP_TRACE(B3_LINE("(20)\tUndo Update", "(20) Undo Update"));
                    return 0;
                }
                bChanged = true;
                bApplied = true;

                AHP_TRACE(B3_LINE("(33b)\tResult data loop start", "(33b) Result data loop start"));
                bool bPassed = true;
                // Every other source is shown, also after one that fails.
                for (int i = 0; i < static_cast<int>(m_arrResultData.size()); ++i) {
                    if (i == m_nGroup) continue;
                    CAHPMER mer;
                    mer.SetFreqIndex(m_nFreqIndex);
                    mer.SetResultData(m_arrResultData[i]);
                    const double dErr = mer.GetMERError(SSt);
                    AHP_TRACE(B3_LINE("(33b)\tSS1(other src ss)=%s", "(33b) SS1(other src ss)=%s"),
                              StructChartBase(mer.GetSourceName()).GetString());
                    AHP_TRACE(B3_LINE("(33b)\tSSt Error=%e", "(33b) SSt Error=%e"), dErr);
                    // Each source is held to its own tolerance for SSt, not to dTarget, which is
                    // used for the current source at (3).
                    const double dTv = ChartTargetValue(m_arrResultData[i], SSt);
                    AHP_TRACE("(33b)\tTargetValue=%e", dTv);
                    // Signed: only a source that sees SSt too high fails; a missing error never does.
                    if (dErr >= dTv) bPassed = false;
                }
                AHP_TRACE(B3_LINE("(33b)\tResult data loop end", "(33b) Result data loop end"));
                // One source that now sees SSt too high costs the whole step: all three updates
                // go, newest first. B3a then ends with 0, while B3 turns to Func17 and, if that
                // returns 0, to Func17a.
                if (!bPassed) {
                    AHP_TRACE(B3_LINE("(33b)\tgoto NO", "(33b) go to NO"));
                    m_updater.UndoUpdate(pDt, 1, -1);
                    AHP_TRACE(B3_LINE("(41a)\tUndo Update (41)", "(41a) Undo Update (41)"));
                    m_updater.UndoUpdate(pG3, 1, -1);
                    AHP_TRACE(B3_LINE("(41a)\tUndo Update (39)", "(41a) Undo Update (39)"));
                    m_updater.UndoUpdate(pD3, 1, -1);
                    AHP_TRACE(B3_LINE("(41a)\tUndo Update (39)", "(41a) Undo Update (39)"));
                    if (bVariant) return 0;
                    if (Func17(SSt, dTarget)) return 1;
                    return Func17a(SSt, dTarget);
                }
                AHP_TRACE(B3_LINE("(33b)\tgoto YES", "(33b) go to YES"));
            }
            // Also reached when no factor was accepted; the error is then that of the model as it
            // stood. Out of tolerance, the inner loop repeats if 1.5 was accepted, otherwise the
            // pass is over.
            const double dErr = m_mer.GetMERError(SSt);
            AHP_TRACE(B3_LINE("(3)\tSSt Error=%e", "(3) SSt Error=%e"), dErr);
            AHP_TRACE("(3)\tTargetValue=%e", dTarget);
            if (std::fabs(dErr) <= dTarget) {
                AHP_TRACE(B3_LINE("(3)\tgoto Yes", "(3) go to Yes"));
                return 1;
            }
            AHP_TRACE(B3_LINE("(3)\tgoto No", "(3) go to No"));
        }
        // A pass in which every trial failed would be the same pass again.
        if (!bChanged) return 0;
    }
    return 0;
}

#undef B3_LINE

// ---- chart B4 -------------------------------------------------------------------------------------

int CAutoHP::FuncB4(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double /*dTarget*/) {
    // Each round picks one competitor of SSt at SSn, lowers its direct CLF to 0.6 times and then
    // tries to raise the CLF into SSt. Rounds go on while ChartRaiseDirect returns 2 and a
    // stronger competitor is left.
    AHP_STEP_FRAME("FuncB4", 0);
    AHP_STEP_TRACE("FuncB4");
    const CString SSn = StructChartBase(lpszSSn), SSt = StructChartBase(lpszSSt);
    const CString SSsrc = StructChartBase(m_mer.GetSourceName());
    AHP_TRACE("(B4)\tSSsrc=%s", SSsrc.GetString());
    AHP_TRACE("(B4)\tSSn=%s", SSn.GetString());
    AHP_TRACE("(B4)\tSSt=%s", SSt.GetString());

    double dDt = m_resultData.GetDClf(SSn, SSt);
    AHP_TRACE("(45)\tDCLF_SSn_SSt=%e", dDt);
    // From here on a competitor has a positive direct CLF, as it must lie above dDt.
    if (!(dDt > 0)) return 0;
    for (;;) {
        CHSEASubsystemTable E;
        ChartLinkedSubsystems(SSn, E);
        for (int i = 0; i < E.GetCount(); ++i)
            AHP_TRACE("(45)\tSSx=%s\tDCLF_SSn_SSx=%e", E.GetName(i).GetString(), m_resultData.GetDClf(SSn, E.GetName(i)));
        for (int i = 0; i < m_excludedClf.GetCount(); ++i) AHP_TRACE("(?)\texcluded CLF(%s)", m_excludedClf.GetKey(i).GetString());
        for (int i = E.GetCount() - 1; i >= 0; --i)
            if (m_excludedClf.IsExcluded(SSn, E.GetName(i))) {
                AHP_TRACE("(?)\tSSi=%s, CLF_SSn_SSi exclude", E.GetName(i).GetString());
                E.RemoveAt(i);
            }
        // (46): the competitors whose direct CLF from SSn is above the one into SSt.
        CHSEASubsystemTable D;
        CString SS3;
        double dMax3 = -FLT_MAX;
        for (int i = 0; i < E.GetCount(); ++i) {
            const CString& x = E.GetName(i);
            const double d = m_resultData.GetDClf(SSn, x);
            // The source is left out however strong it is. With 0.003 into SSt, competitors at
            // 0.010, 0.004 and 0.002 leave the first two in D, with the first as SS3.
            if (x == SSsrc || !(d > dDt)) continue;
            D.Add(x);
            if (d > dMax3) {
                dMax3 = d;
                SS3 = x;
            }
        }
        if (D.GetCount() == 0) {
            AHP_TRACE("(46)\tgoto NO");
            return 0;
        }
        AHP_TRACE("(46)\tgoto Yes");
        for (int i = 0; i < D.GetCount(); ++i) AHP_TRACE("(47)\tSSx=%s", D.GetName(i).GetString());
        AHP_TRACE("(48)(49)\tSS3=%s, DCLF_SSn_SS3=%e", SS3.GetString(), dMax3);

        CString chosen = SS3;
        const double dEr = GetExpER(SSsrc, SS3, -1);
        AHP_TRACE("(49a)\tER_exp_SSsrc_SS3=%e", dEr);
        // If the source has no positive ER into SS3, the path tests are skipped and SS3 is lowered
        // as it is.
        if (!(dEr > 0)) {
            AHP_TRACE("(49a)\tgoto NO");
        } else {
            AHP_TRACE("(49a)\tgoto YES");
            CHSEASubsystemTable B;
            ChartPathHeads(m_resultData.GetResultData(), SS3, 0.1, B);
            for (int i = 0; i < B.GetCount(); ++i) AHP_TRACE("(50)\tSS3 DP(over 10%%)=%s", B.GetName(i).GetString());
            // SS3 may be lowered when SSn heads none of its paths of 10% or more. An empty list
            // counts as that case too.
            if (B.Find(SSn) < 0) {
                AHP_TRACE("(50)\tgoto YES");
            } else {
                AHP_TRACE("(50)\tgoto NO");
                const double dErr3 = m_mer.GetMERError(SS3);
                AHP_TRACE("(50g)\tSS3 Err=%e", dErr3);
                // SSn feeds SS3 noticeably, so lowering is accepted only if SS3 is at least 1.0
                // too high. Otherwise, or with an error that is not a number, the next strongest
                // competitor is looked at.
                if (!(dErr3 >= 1.0)) {
                    AHP_TRACE("(50g)\tgoto NO");
                    D.Remove(SS3);
                    CString SS4;
                    double dMax4 = -FLT_MAX;
                    for (int i = 0; i < D.GetCount(); ++i) {
                        const double d = m_resultData.GetDClf(SSn, D.GetName(i));
                        if (D.GetName(i) != SSsrc && d > dMax4) {
                            dMax4 = d;
                            SS4 = D.GetName(i);
                        }
                    }
                    // An empty name means that SS3 was the sole competitor in D.
                    if (SS4.IsEmpty()) {
                        AHP_TRACE("(50h)\tgoto NO");
                        return 0;
                    }
                    AHP_TRACE("(50h)\tgoto YES");
                    AHP_TRACE("(50b)\tSS4=%s\tDCLF_SSn_SS4=%e", SS4.GetString(), dMax4);
                    ChartPathHeads(m_resultData.GetResultData(), SS4, 0.1, B);
                    for (int i = 0; i < B.GetCount(); ++i) AHP_TRACE("(50c)\tSS4 DP(over 10%%)=%s", B.GetName(i).GetString());
                    // Stricter than the test on SS3: the list must hold at least one head, and SSn
                    // must not be among them. There is no third candidate, so a failure ends the
                    // chart with 0.
                    if (B.GetCount() > 0 && B.Find(SSn) < 0) {
                        AHP_TRACE("(50c)\tgoto NO");
                        chosen = SS4;
                    } else {
                        AHP_TRACE("(50c)\tgoto YES");
                        return 0;
                    }
                }
            }
        }

        // (50a): lower the chosen competitor's direct CLF.
        const double dOld = m_resultData.GetDClf(SSn, chosen), dNew = 0.6 * dOld;
        AHP_TRACE("(50a)\tAlpha=%e", 0.6);
        AHP_TRACE("(50a)\tDCLF_SSn_SS3=%e", dOld);
        const bool bApplied = dNew > 0 && m_updater.MakeDClfUpdate(SSn, chosen, dNew, 1) != nullptr;
        AHP_TRACE("(50a)\tUpdate DCLF_SSn_SS3=%e", dNew);
        // A refused lowering would be tried again unchanged.
        if (!bApplied) return 0;
        if (m_updater.HasNegativeEnergy()) {
            AHP_TRACE("(50a)\tNegativeME");
            m_updater.UndoLastUpdate(1);
            AHP_TRACE("(50a)\tUndo Update");
            return 1;
        }

        // The raise is tried again after each lowering, and the lowering stays in place whatever
        // it returns.
        const int nRaise = ChartRaiseDirect(SSn, SSt);
        if (nRaise != 2) return nRaise;
        if (g_bAHPAbort.load()) return 1;
        // The raise may have moved this value, and the next round must measure the competitors
        // against the new one.
        dDt = m_resultData.GetDClf(SSn, SSt);
        AHP_TRACE("(45)\tDCLF_SSn_SSt=%e", dDt);
        if (!(dDt > 0)) return 0;
    }
}
