// The boxes of the balance stage that change CLFs for one subsystem SSt of the current source:
// ST_BL3 raises the direct (ST_BL6) and then the global (ST_BL7) CLF of the feeders that ST_BL4
// allows; ST_BL8 lowers the CLF from the first dominant path into SSt, after ST_BL8_1 has
// lowered the one into the subsystem behind it. Every change is tried as one update that the
// total-error test keeps only when it improves.
#include <cfloat>
#include <cmath>

#include "ahp/AHPPairVal2.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPPaths.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

namespace {

// These two values are passed on as the CLF type of a change. They are unrelated to the box number
// given to BalanceStepFactor, although both use 0 and 1.
constexpr int kBoxDirect = 0, kBoxGlobal = 1;
// The limits enclose 1e-20, the value ST_BL8 writes when it gives up a global CLF. Testing a range
// instead of equality tolerates rounding. A global CLF below the lower limit is treated as absent.
constexpr double kBoxFloorLow = 9e-21, kBoxFloorHigh = 1.1e-20;

// The box lines and factors of the step-counter table of one box.
struct BoxStepTable {
    const char* steps[3];    // the three decision boxes
    const char* factors[3];  // the factor line of each row
    double values[3];
};

// Row 0 serves ST_BL6, row 1 ST_BL7 and row 2 ST_BL8. The first two hold factors above 1 and raise
// a CLF, the last holds factors below 1 and lowers it; in all three rows the step grows with the
// update count.
constexpr BoxStepTable kBoxStepTables[3] = {
    {{"BL6_5", "BL6_6", "BL6_7"}, {"BL6_8", "BL6_9", "BL6_10"}, {1.1, 1.15, 1.2}},
    {{"BL6_5", "BL6_6", "BL6_7"}, {"BL6_8", "BL6_9", "BL6_10"}, {1.05, 1.1, 1.15}},
    {{"BL8_9", "BL8_10", "BL8_11"}, {"BL8_12", "BL8_13", "BL8_14"}, {0.95, 0.9, 0.85}},
};

// Box (3)S2: whether the error of SSt after the trial lies within the target value T.
bool BalanceWithinTarget(CAutoHP& ahp, const CString& SSt, double T) {
    CDbgFile* pLog = ahp.GetProcessLog();
    const double err = ahp.m_mer.GetMERError(SSt);
    CDbgFile::TraceTimeCode(pLog, __LINE__, "(3)S2\tSSt err = %e", err);
    CDbgFile::TraceTimeCode(pLog, __LINE__, "(3)S2\ttarget value = %e", T);
    // The limit itself counts as within. A NaN error compares false and so is reported as outside.
    const bool bWithin = std::fabs(err) <= T;
    CDbgFile::TraceTimeCode(pLog, __LINE__, "(3)S2\tgo to %s", bWithin ? "YES" : "NO");
    return bWithin;
}

}  // namespace

// Turns the shared update count into a factor: 0 to 19 gives the first value, 20 to 39 the second,
// 40 to 50 the third, and from 51 on the result is 0.0, which callers take as the order to stop.
// For box 0 and a count of 25 the first decision is logged as YES, the second as NO, and 1.15 is
// returned. A box number out of range uses row 0.
double CAutoHP::BalanceStepFactor(int nBox) {
    const BoxStepTable& t = kBoxStepTables[nBox < 0 || nBox > 2 ? 0 : nBox];
    const int uc = m_nBalanceUpdateCount;
    const int nRow = uc < 20 ? 0 : uc < 40 ? 1 : uc <= 50 ? 2 : 3;
    for (int i = 0; i < 3; ++i) {
        if (i > nRow) break;
        AHP_TRACE("(%s)\tgoto %s", t.steps[i], i < nRow ? "YES" : "NO");
    }
    if (nRow == 3) return 0.0;
    AHP_TRACE("(%s)\tdAlpha = %e", t.factors[nRow], t.values[nRow]);
    return t.values[nRow];
}

// The results to be judged are collected for lpszSS first, so the test weighs the change over that
// set and not just over the current source. The returned code is meant for BalanceKept.
int CAutoHP::BalanceTryList(const CAHPPairVal2List& changes, LPCTSTR lpszSS) {
    std::vector<CHSEAResultData*> candidates;
    GetEvalResultData(candidates, lpszSS);
    return TotalErrorImprovement(changes, candidates, m_resultData.GetResultData(), lpszSS, 1, 0);
}

// Reduces the result code to kept or not kept: 1 alone means that the caller may go on from the
// new state. A code of 0 is logged as a refusal, and other codes end the step without a log line.
int CAutoHP::BalanceKept(int nResult) {
    if (nResult == 0) AHP_TRACE("(32b)S2\tgoto YES");
    if (nResult != 1) return 0;
    AHP_TRACE("(32b)S2\tgoto NO");
    return 1;
}

void CAutoHP::BalanceHeader(LPCTSTR lpszBox, LPCTSTR lpszSSt, LPCTSTR lpszSSn) {
    AHP_TRACE("(%s)\tSSm = %s", lpszBox, m_resultData.GetSourceName().GetString());
    AHP_TRACE("(%s)\tSSt = %s", lpszBox, lpszSSt ? lpszSSt : "");
    if (lpszSSn) AHP_TRACE("(%s)\tSSn = %s", lpszBox, lpszSSn);
}

int CAutoHP::BalanceTry(LPCTSTR lpszFrom, LPCTSTR lpszTo, int nType, double dValue, LPCTSTR lpszSS) {
    CAHPPairVal2List changes;
    changes.SetValue(lpszFrom, lpszTo, m_nFreqIndex, nType, dValue);
    return BalanceTryList(changes, lpszSS);
}

// Works through the feeders of SSt in listed order, trying the direct CLF before the global one. A
// result of 1 from either box ends the search, so later feeders are tried only when the earlier
// ones were refused by ST_BL4 or had no usable step left.
int CAutoHP::ST_BL3(LPCTSTR lpszSSt) {
    AHP_STEP_FRAME("ST_BL3", 0);
    AHP_STEP_TRACE("ST_BL3");
    const CString SSt(lpszSSt ? lpszSSt : "");
    BalanceHeader("BL3", SSt, nullptr);
    // A target subsystem does not go through the feeder loop; UpCorrectCavInterior handles it, and
    // its outcome does not affect the returned 1.
    if (IsTargetSubsystem(SSt)) {
        AHP_TRACE("(BL3-0)\tgo to YES");
        UpCorrectCavInterior(SSt, BalanceTargetValue(SSt), 1.1);
        return 1;
    }
    AHP_TRACE("(BL3-0)\tgo to NO");
    CHSEASubsystemTable feeders;
    CAHPResultData::PathShareSelection selection;
    selection.Subsystem = SSt;
    selection.Fraction = 0.0;
    selection.Output = &feeders;
    selection.AtLeast = 1;
    selection.StripSuffix = 0;
    m_resultData.DumpPowerContributions(selection);
    for (int k = 0; k < feeders.GetCount(); ++k) AHP_TRACE("(BL3_1)\tDP%d\tSS = %s\t", k + 1, feeders.GetName(k).GetString());
    for (int k = 0; k < feeders.GetCount() && !g_bAHPAbort.load(); ++k) {
        const CString strListed = feeders.GetName(k);
        // The two forms of the name are both needed: ST_BL4 compares the listed one with path
        // nodes, while the CLFs are looked up under the name without wave suffix.
        const CString SSn = CGfxUtil::WithoutWaveSuffix(strListed);
        AHP_TRACE("(BL3_2)\tDP%d\tSSn = %s", k, SSn.GetString());
        if (ST_BL4(SSt, strListed) == 0) {
            AHP_TRACE("(BL4)\tgo to NO");
            continue;
        }
        AHP_TRACE("(BL4)\tgo to YES");
        ST_BL5(SSt, SSn);
        if (ST_BL6(SSt, SSn) == 1) {
            AHP_TRACE("(BL3_3)\tgo to YES");
            return 1;
        }
        AHP_TRACE("(BL3_3)\tgo to NO");
        const double g = m_resultData.GetGClf(SSn, SSt);
        AHP_TRACE("(BL3_3)\tGCLF_SSn_SSt = %e", g);
        // Without a global CLF there is nothing for ST_BL7 to start from, so the next feeder is
        // tried. A value of 1e-20 passes this test and gets the special start in ST_BL7.
        if (g < kBoxFloorLow) {
            AHP_TRACE("(13)S1\tgo to NO");
            continue;
        }
        AHP_TRACE("(13)S1\tgo to YES");
        if (ST_BL7(SSt, SSn) == 1) {
            AHP_TRACE("(BL3_3)\tgo to YES");
            return 1;
        }
        AHP_TRACE("(BL3_3)\tgo to NO");
    }
    return 0;
}

// Decides whether the CLF from the feeder into SSt may be raised. The source itself is exempt from
// the energy-ratio and network tests, but not from the connection, loop and acoustic ones.
int CAutoHP::ST_BL4(LPCTSTR lpszSSt, LPCTSTR lpszSSn) {
    AHP_STEP_FRAME("ST_BL4", 0);
    AHP_STEP_TRACE("ST_BL4");
    const CString SSt(lpszSSt ? lpszSSt : ""), strListed(lpszSSn ? lpszSSn : "");
    const CString SSm = m_resultData.GetSourceName();
    BalanceHeader("BL4", SSt, strListed);
    const CString SSn = CGfxUtil::WithoutWaveSuffix(strListed);
    const bool bSource = SSn == CGfxUtil::WithoutWaveSuffix(SSm);
    const double er = GetExpER(SSm, SSn, m_nFreqIndex);
    AHP_TRACE("(8)S2\tER_SSm_SSn = %e", er);
    // Written as a negation so that a NaN ratio is refused together with zero and negative ones;
    // the test of the CLF limit below works the same way.
    if (!bSource && !(er > 0)) {
        AHP_TRACE("(8)S2\tgo to NO");
        return 0;
    }
    AHP_TRACE("(8)S2\tgo to YES");
    const int nCode = m_pModel ? m_pModel->IsConnected(SSn, SSt, 0) : 0;
    const double m = GetSafeMaxClf(SSn, SSt, m_nFreqIndex);
    AHP_TRACE("(8b)S2\tCLF_exp_SSn_SSt = %e", m);
    if (!(m > 0)) {
        AHP_TRACE("(8b)S2\tgo to NO");
        return 0;
    }
    // Just the code 1 is accepted. Without a model the code is 0, so the feeder is refused.
    if (nCode != 1) {
        AHP_TRACE("(8b)S2 Note2\tgo to NO");
        return 0;
    }
    AHP_TRACE("(8b)S2\tgo to YES");
    const int nBand = m_nFreqIndex;
    CAHPDpData paths(CalcCheckPaths(m_resultData.GetResultData(), CanonicalName(SSt)));
    CHSEADominantPathData* P = paths.GetDominantPathData();
    const int nMarked = P ? P->FindMarkedPath(nBand) : 0;
    // A feeder is refused when a marked path into SSt starts at it and is looped, since raising
    // its CLF would feed energy round that loop. The comparison uses the listed name, suffix
    // included. With no path data the count is 0 and the test passes.
    for (int i = 0; i < nMarked; ++i)
        if (P->GetPathLength(nBand, i) > 0 && P->GetNodeName(nBand, i, 0) == strListed && P->IsLooped(nBand, i)) {
            AHP_TRACE("(BL4_3)\tgo to YES");
            return 0;
        }
    AHP_TRACE("(BL4_3)\tgo to NO");
    if (!bSource && HasNetwork(SSn)) {
        AHP_TRACE("(BL4_4)\tgo to YES");
        return 0;
    }
    AHP_TRACE("(BL4_4)\tgo to NO");
    if (IsAcoustic(SSn)) {
        AHP_TRACE("(9b)S2\tgo to YES");
        return 0;
    }
    AHP_TRACE("(9b)S2\tgo to NO");
    return 1;
}

// Raises the direct CLF in small trials until SSt is within its target, a trial is refused or the
// room is used up. A return of 0 sends ST_BL3 on to the global CLF; 1 ends the work on SSt, also
// when the trial was refused.
int CAutoHP::ST_BL6(LPCTSTR lpszSSt, LPCTSTR lpszSSn) {
    AHP_STEP_FRAME("ST_BL6", 1);
    AHP_STEP_TRACE("ST_BL6");
    const CString SSt(lpszSSt ? lpszSSt : ""), SSn(lpszSSn ? lpszSSn : "");
    BalanceHeader("BL6", SSt, SSn);
    // The count restarts for each feeder here but not in ST_BL7, which carries on from the value
    // left behind. If 12 updates were kept here, the global steps begin at 12.
    m_nBalanceUpdateCount = 0;
    AHP_TRACE("(BL6_4)\tUC = %d\n", m_nBalanceUpdateCount);
    for (;;) {
        const double f = BalanceStepFactor(0);
        if (f == 0.0) return 0;
        // Read again on each pass, so kept steps compound: 1e-3 becomes 1.1e-3 and then 1.21e-3.
        const double d = m_resultData.GetDClf(SSn, SSt);
        const double dNew = f * d;
        AHP_TRACE("(BL6_1)\tdAlpha = %e", f);
        AHP_TRACE("(BL6_1)\tCLF_d_SSn_SSt = %e", d);
        AHP_TRACE("(BL6_1)\tCLF_new_d_SSn_SSt = %e", dNew);
        const double g = m_updater.GetGClf(SSn, SSt);
        const double m = GetSafeMaxClf(SSn, SSt, m_nFreqIndex);
        // The limit applies to direct and global part together. With g = 2e-4 and d = 1e-3 the
        // first step gives 1.1e-3 + 2e-4 = 1.3e-3; against a limit of 1.25e-3 the box returns 0
        // before trying it.
        const double dCalc = (g > kBoxFloorLow ? g : 0.0) + dNew;
        AHP_TRACE("(11)S2\tCLF_g_SSn_SSt = %e", g);
        AHP_TRACE("(11)S2\tCLF_calc_SSn_SSt = %e", dCalc);
        AHP_TRACE("(11)S2\tCLF_exp_SSn_SSt = %e", m);
        if (dCalc > m) {
            AHP_TRACE("(11)S2\tgo to YES");
            return 0;
        }
        AHP_TRACE("(11)S2\tgo to NO");
        const double dIdlf = m_updater.UpdatePairClf(SSn, SSt, dNew, -1.0);
        AHP_TRACE("(12)S2\tIDLF_SSn = %e", dIdlf);
        // The loss factor left for SSn must stay above zero. Zero, a negative value or NaN ends
        // the box before the trial.
        if (!(dIdlf > 0)) {
            AHP_TRACE("(12)S2\tgo to YES");
            return 0;
        }
        AHP_TRACE("(12)S2\tgo to NO");
        const int r = BalanceTry(SSn, SSt, kBoxDirect, dNew, SSt);
        if (!BalanceKept(r)) return 1;
        if (BalanceWithinTarget(*this, SSt, BalanceTargetValue(SSt))) return 1;
        ++m_nBalanceUpdateCount;
        AHP_TRACE("(BL6_11)\tCU = %d", m_nBalanceUpdateCount);
        if (g_bAHPAbort.load()) return 1;
    }
}

// Raises the global CLF in one of two ways. From the floor value it jumps to a share of the room
// left under the limit; from a larger value it multiplies by the factors of row 1, and the
// total-error test judges each step.
int CAutoHP::ST_BL7(LPCTSTR lpszSSt, LPCTSTR lpszSSn) {
    AHP_STEP_FRAME("ST_BL7", 1);
    AHP_STEP_TRACE("ST_BL7");
    const CString SSt(lpszSSt ? lpszSSt : ""), SSn(lpszSSn ? lpszSSn : "");
    BalanceHeader("BL7", SSt, SSn);
    if (CheckOtherSrcErrors("(33)S2", "U", SSt, "ALL") == 0) {
        AHP_TRACE("(33)S2\tgo to NO");
        return 0;
    }
    AHP_TRACE("(33)S2\tgo to YES");
    const double d = m_resultData.GetDClf(SSn, SSt);
    const double m = GetSafeMaxClf(SSn, SSt, m_nFreqIndex);
    double F = 0.5;
    for (int nPass = 0; nPass < kBalanceMaxSteps; ++nPass) {
        const double g = m_updater.GetGClf(SSn, SSt);
        AHP_TRACE("(301)S2\tCLF_g_SSn_SSt = %e", g);
        // Scaling cannot lift a value of about 1e-20: all 51 steps of row 1 together multiply it
        // by about 83. The start is therefore taken from the room between the direct CLF and the
        // limit.
        if (kBoxFloorLow < g && g < kBoxFloorHigh) {
            AHP_TRACE("(301)S2\tgoto YES");
            AHP_TRACE("(303)S2\tCLF_exp_SSn_SSt = %e", m);
            AHP_TRACE("(303)S2\tCLF_d_SSn_SSt = %e", d);
            if (d == m) {
                AHP_TRACE("(303)\tgoto YES");
                return 0;
            }
            AHP_TRACE("(303)\tgoto NO");
            const double dRoom = m - d;
            for (int nStep = 0; nStep < kBalanceMaxSteps; ++nStep) {
                // With a limit of 1e-3 and a direct CLF of 6e-4 the room is 4e-4, so the values
                // tried are 2e-4, 1e-4, 5e-5 and so on, halved as long as SSt still has too much
                // energy.
                const double gNew = dRoom * F;
                AHP_TRACE("(30)S2\tAlpha = %e", F);
                AHP_TRACE("(30)S2\tCLF_new_g_SSn_SSt = %e", gNew);
                const bool bApplied = m_updater.MakeGClfUpdate(SSn, SSt, gNew, 1) != nullptr;
                AHP_TRACE("(?)\tUpdate CLF_g_SSn_SSt=%e", gNew);
                // A refused value changed nothing: the same step would follow for ever.
                if (!bApplied) return 1;
                // This update is applied directly, without the total-error test, so a negative
                // energy has to be undone here by hand before leaving.
                if (m_updater.HasNegativeEnergy()) {
                    AHP_TRACE("(?)\tNegativeME");
                    m_updater.UndoLastUpdate(1);
                    AHP_TRACE("(?)\tUndo Update");
                    return 1;
                }
                const double T = GetSourceTargetValue(m_resultData.GetResultData());
                const double err = m_mer.GetMERError(SSt);
                AHP_TRACE("(3)S2\tSSt err=%e", err);
                AHP_TRACE("(3)S2\tTarget Value=%e", T);
                if (std::fabs(err) <= T) {
                    AHP_TRACE("(3)S2\tgoto YES");
                    return 1;
                }
                AHP_TRACE("(3)S2\tgoto NO");
                if (!(err > 0)) {
                    AHP_TRACE("(5)S2\tgoto NO");
                    break;
                }
                AHP_TRACE("(5)S2\tgoto YES");
                F *= 0.5;
                AHP_TRACE("(30a)S2\tAlpha=%e", F);
                if (g_bAHPAbort.load()) break;
            }
        }
        AHP_TRACE("(301)S2\tgoto NO");
        F = BalanceStepFactor(1);
        if (F == 0.0) return 0;
        const double gNew = F * g;
        AHP_TRACE("(BL7_1)\tAlpha = %e", F);
        AHP_TRACE("(BL7_1)\tCLF_new_g_SSn_SSt = %e", gNew);
        const double dCalc = (gNew > kBoxFloorLow ? gNew : 0.0) + d;
        AHP_TRACE("(32)S2\tCLF_calc_SSn_SSt = %e", dCalc);
        if (dCalc > m) {
            AHP_TRACE("(32)S2\tgo to NO");
            return 0;
        }
        AHP_TRACE("(32)S2\tgo to YES");
        const int r = BalanceTry(SSn, SSt, kBoxGlobal, gNew, SSt);
        if (!BalanceKept(r)) return 1;
        const double T = BalanceTargetValue(SSt);
        const double err = m_mer.GetMERError(SSt);
        AHP_TRACE("(3-a)S2\tSSt err = %e", err);
        AHP_TRACE("(3-a)S2\ttarget value = %e", T);
        // With T = 1, an error of -1.4 still means too little energy, so the count goes up and
        // another step follows; an error of 0.6 is within the target and ends the box with 1.
        if (err < -T) {
            AHP_TRACE("(3-a)S2\tgo to NO");
            ++m_nBalanceUpdateCount;
            AHP_TRACE("(BL7_2)\tUC = %d", m_nBalanceUpdateCount);
        } else if (err <= T) {
            AHP_TRACE("(3-b)S2\tgo to YES");
            return 1;
        } else {
            AHP_TRACE("(3-b)S2\tgo to NO");
            F = 0.95;
            AHP_TRACE("(BL7_3)\tAlpha = %e", F);
        }
        if (g_bAHPAbort.load()) return 1;
    }
    return 0;
}

// Performs one lowering step for SSt. A return of 0 asks ST_BL2 for another pass; 1 ends its loop
// because the target is reached, the trial was refused, the factors are used up, or there is no
// feeder to lower.
int CAutoHP::ST_BL8(LPCTSTR lpszSSt) {
    AHP_STEP_FRAME("ST_BL8", 0);
    AHP_STEP_TRACE("ST_BL8");
    const CString SSt(lpszSSt ? lpszSSt : "");
    const CString SSm = m_resultData.GetSourceName();
    BalanceHeader("BL8", SSt, nullptr);
    const double T = BalanceTargetValue(SSt);
    CString SS1;
    if (m_resultData.ListDominantPaths(SSt, SS1) < 0) {
        AHP_TRACE("(51)S2\texception occurs");
        return 1;
    }
    AHP_TRACE("(51)S2\tSS1 = %s", SS1.GetString());
    if (SS1 == SSt) {
        AHP_TRACE("(51)S2\tSS1 = SSt");
        return 1;
    }
    // Comes before the ratio and error of SS1 are read, because it can change both. Its result is
    // not needed: the steps below judge SS1 by its current values.
    ST_BL8_1(SS1);
    // Whether SS1 is corrected first (its own error too large, a correction still allowed, not
    // in the correction chain).
    bool bFirst = false;
    const bool bNetwork = HasNetwork(SS1) != 0;
    // For a subsystem with a network the ratio is not requested; the 0.0 merely fills the
    // variable, as bNetwork already decides the branch.
    const double er = bNetwork ? 0.0 : GetExpER(SSm, SS1, m_nFreqIndex);
    if (!bNetwork) AHP_TRACE("(52)S2\tER_SSm_SS1 = %e", er);
    if (bNetwork || !(er > 0)) {
        AHP_TRACE("(52)S2\tgo to NO");
    } else {
        const double err1 = m_mer.GetMERError(SS1);
        AHP_TRACE("(52)S2\tgo to YES");
        AHP_TRACE("(53)S2\tSS1 err = %e", err1);
        AHP_TRACE("(53)S2\ttarget value = %e", T);
        if (std::fabs(err1) <= T) {
            AHP_TRACE("(53)S2\tgo to YES");
        } else {
            AHP_TRACE("(53)S2\tgo to NO");
            const int nCount = m_ssStatus.GetStatus(SS1);
            AHP_TRACE("(BL8_6)\tSS1 correction count = %d", nCount);
            if (nCount != 1) {
                AHP_TRACE("(BL8_6)\tgo to NO");
            } else {
                AHP_TRACE("(BL8_6)\tgo to YES");
                bFirst = m_lstTargetStack.Find(SS1) == nullptr;
                if (!bFirst) AHP_TRACE("(53aa)S2\tgo to YES");
            }
        }
    }
    if (bFirst) {
        AHP_TRACE("(53aa)S2\tgo to NO");
        AHP_TRACE("(55)S2\tSSt = [%s] -> [%s]", SSt.GetString(), SS1.GetString());
        BalanceCorrectFirst(SS1);
        AHP_TRACE("(BL8_8)\tSS1 correction count = %d", static_cast<int>(m_ssStatus.GetStatus(SS1)));
        AHP_TRACE("(BL8_7)\tSSt = [%s] -> [%s]", SS1.GetString(), SSt.GetString());
        // The CLF from SS1 into SSt is still untouched. Returning 0 makes ST_BL2 read the error of
        // SSt again, since correcting SS1 may already have been enough.
        return 0;
    }
    const double f = BalanceStepFactor(2);
    if (f == 0.0) return 1;
    const double d = m_resultData.GetDClf(SS1, SSt);
    const double g = m_resultData.GetGClf(SS1, SSt);
    AHP_TRACE("(54)S2\tCLF_g_SS1_SSt = %e", g);
    CAHPPairVal2List changes;
    // At or below the floor range the direct CLF is the one to lower; above it the global one goes
    // first.
    if (g <= kBoxFloorHigh) {
        AHP_TRACE("(54)S2\tgo to NO");
        const double dNew = d * f;
        AHP_TRACE("(BL8_15)\tAlpha = %e", f);
        AHP_TRACE("(BL8_15)\tCLF_new_d_SS1_SSt = %e", dNew);
        changes.SetValue(SS1, SSt, m_nFreqIndex, kBoxDirect, dNew);
    } else {
        AHP_TRACE("(54)S2\tgo to YES");
        double gNew = g * f;
        AHP_TRACE("(BL8_16)\tAlpha = %e", f);
        AHP_TRACE("(BL8_16)\tCLF_new_g_SS1_SSt = %e", gNew);
        AHP_TRACE("(58)S2\tCLF_d_SS1_SSt = %e", d);
        // Once the direct CLF outweighs the reduced global one, lowering the global part further
        // gains little. With d = 2e-3, g = 1e-3 and factor 0.95, the new value 9.5e-4 is below d,
        // so 1e-20 is stored and the next step lowers the direct CLF.
        if (d != CGfxCalc::NoValue && d > gNew) {
            AHP_TRACE("(58)S2\tgo to YES");
            gNew = 1e-20;
            AHP_TRACE("(59)S2\tCLF_new_g_SS1_SSt = %e", gNew);
        } else {
            AHP_TRACE("(58)S2\tgo to NO");
        }
        changes.SetValue(SS1, SSt, m_nFreqIndex, kBoxGlobal, gNew);
    }
    AHP_TRACE("(59)a\tSS1=%s", SS1.GetString());
    AHP_TRACE("(59)a\tSSt=%s", SSt.GetString());
    CHSEAResultData* pCurrent = m_resultData.GetResultData();
    // The kind of pair selects the extra handling, which has to come before the list is tried. The
    // order of the tests matters: a target subsystem feeding a structure takes the SkipClfStep
    // branch even if it is also acoustic. Other pairs go straight to the trial.
    if (IsStructure(SS1) && IsTargetSubsystem(SSt)) {
        AHP_TRACE("(59)a\tgoto YES");
        UPDATE_CLF23(pCurrent, SS1, SSt, changes);
    } else {
        AHP_TRACE("(59)a\tgoto NO");
        if (IsTargetSubsystem(SS1) && IsStructure(SSt)) {
            AHP_TRACE("(59)c\tgoto YES");
            SkipClfStep(pCurrent, SS1, SSt, nullptr);
        } else {
            AHP_TRACE("(59)c\tgoto NO");
            if (IsAcoustic(SS1) && IsStructure(SSt)) {
                AHP_TRACE("(59)g\tgoto YES");
                UPDATE_CLF12(pCurrent, SS1, SSt, changes);
            } else {
                AHP_TRACE("(59)g\tgoto NO");
            }
        }
    }
    const int r = BalanceTryList(changes, SSt);
    if (!BalanceKept(r)) return 1;
    if (BalanceWithinTarget(*this, SSt, T)) return 1;
    // The count belongs to one feeder. The first kept step with a new SS1 sets it to 0, the next
    // makes it 1, and after 21 kept steps it is 20, so the factor changes from 0.95 to 0.9. A
    // change of dominant path starts again with the gentlest factor.
    if (SS1 != m_strPrevBalanceSSn) {
        AHP_TRACE("(BL8_17)\tgoto YES");
        m_nBalanceUpdateCount = 0;
        m_strPrevBalanceSSn = SS1;
        AHP_TRACE("(BL8_18)\tUC = %d", m_nBalanceUpdateCount);
    } else {
        AHP_TRACE("(BL8_17)\tgoto NO");
        ++m_nBalanceUpdateCount;
        AHP_TRACE("(BL8_19)\tUC = %d", m_nBalanceUpdateCount);
    }
    return 0;
}

// Lowers the CLF feeding a subsystem with a network until a trial is refused. There is no target
// value to reach here, so the total-error test, an abort or the step limit ends the loop. The
// source itself and subsystems without a network are left alone.
int CAutoHP::ST_BL8_1(LPCTSTR lpszSS1) {
    AHP_STEP_FRAME("ST_BL8_1", 0);
    AHP_STEP_TRACE("ST_BL8_1");
    const CString SS1(lpszSS1 ? lpszSS1 : "");
    const CString SSm = m_resultData.GetSourceName();
    AHP_TRACE("(BL8_1)\tSSm = %s", SSm.GetString());
    AHP_TRACE("(BL8_1)\tSS1 = %s", SS1.GetString());
    const CString SS1s = WithWaveSign(SS1);
    if (SS1 == CGfxUtil::WithoutWaveSuffix(SSm) || !HasNetwork(SS1)) {
        AHP_TRACE("(BL8_1)\tgo to NO");
        return 1;
    }
    AHP_TRACE("(BL8_1)\tgo to YES");
    const int nBand = m_resultData.GetFreqIndex();
    for (int nPass = 0; nPass < kBalanceMaxSteps; ++nPass) {
        // The paths are calculated again on each pass, since a lowered CLF can let another path
        // become dominant; SS2 may therefore differ from one pass to the next.
        CAHPDpData paths(CalcCheckPaths(m_resultData.GetResultData(), SS1s));
        CHSEADominantPathData* P = paths.GetDominantPathData();
        if (!P || P->FindMarkedPath(nBand) < 1 || P->GetPathLength(nBand, 0) < 1) return 0;
        for (int k = 0; k < P->GetPathLength(nBand, 0); ++k)
            AHP_TRACE("(BL8_2)\t[candidate]\tSS1 DP1 = %s", P->GetNodeName(nBand, 0, k).GetString());
        const CString SS2 = CGfxUtil::WithoutWaveSuffix(P->GetNodeName(nBand, 0, 0));
        AHP_TRACE("(BL8_2)\tSS2 = %s", SS2.GetString());
        // At an input marker the power enters at this node instead of arriving through a CLF, so
        // there is no coupling to lower.
        if (P->GetNodeMarker(nBand, 0, 0) == DP_MARKER_INPUT) {
            AHP_TRACE("(BL8_2)\tgo to (52)S2");
            return 1;
        }
        const double d = m_resultData.GetDClf(SS2, SS1), g = m_resultData.GetGClf(SS2, SS1);
        AHP_TRACE("(BL8_3)\tCLF_d_SS2_SS1 = %e", d);
        AHP_TRACE("(BL8_3)\tCLF_g_SS2_SS1 = %e", g);
        int nType = kBoxGlobal;
        double dNew = 0.95 * g;
        // The larger part is lowered by 5 percent, and on a tie the global one. With d = 3e-4 and
        // g = 1e-3 the global CLF becomes 9.5e-4; the direct one gets its turn once the global one
        // has fallen below it.
        if (d > g) {
            nType = kBoxDirect;
            dNew = 0.95 * d;
            AHP_TRACE("(BL8_3)\tCLF_new_d_SS2_SS1 = %e", dNew);
        } else {
            AHP_TRACE("(BL8_3)\tCLF_new_g_SS2_SS1 = %e", dNew);
        }
        const int r = BalanceTry(SS2, SS1, nType, dNew, SS1);
        if (!BalanceKept(r)) return 1;
        if (g_bAHPAbort.load()) return 1;
    }
    return 1;
}
