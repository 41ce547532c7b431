// The down and up corrections of a structure target: the lowering of a first-layer target along
// its dominant path, the lowering and raising of a deeper-layer target, the path step of the
// raise, and the check that a target stays inside its window under the other sources.
#include <cmath>

#include "ahp/AHPPairVal2.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPPaths.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "solver/HSEAResultData.h"

namespace {

// Covers both forms of a missing number: the NoValue marker, and NaN, which compares unequal even
// to itself and so needs its own test.
bool DownUpIsMissing(double d) { return d == CGfxCalc::NoValue || std::isnan(d); }

// The current source subsystem (without wave sign) of the bound result.
CString DownUpSource(const CAHPResultData& result) {
    // Without a bound result the source name is empty, and the corrections pass that empty name on
    // to GetExpER.
    CHSEAResultData* p = result.GetResultData();
    return p ? ahppaths::Base(p->GetSourceSubsystem()) : CString();
}

// Repeated lowerings multiply: two calls on the same CLF leave 0.8 * 0.8 = 0.64 of it.
constexpr double kDownFactor = 0.8;
constexpr double kGlobalFloorTest = 1.1e-20;  // a global CLF at or below it is no global CLF
// Has to stay at or below kGlobalFloorTest. A global CLF set to this floor is then read as absent
// by the next DownCorrection2nd call, which turns to the direct CLF instead.
constexpr double kGlobalFloor = 1e-20;

}  // namespace

// Takes the first input subsystem alone and strips its wave sign. A null result and a result
// without inputs both give an empty string, which callers have to tell from a real name.
CString CAutoHP::FirstInputSubsystem(CHSEAResultData* pResult) {
    if (!pResult) return CString();
    CHSEASubsystemTable inputs;
    pResult->GetInputSubsystems(&inputs, FALSE);
    return inputs.GetCount() > 0 ? ahppaths::Base(inputs.GetName(0)) : CString();
}

// Both sides are compared without wave sign. The test for an empty name matters because
// FirstInputSubsystem also returns an empty string for a result without inputs, and the two would
// otherwise match.
BOOL CAutoHP::IsGroupSource(LPCTSTR lpszName) const {
    if (!lpszName) return FALSE;
    const CString strName = ahppaths::Base(lpszName);
    for (CHSEAResultData* p : m_arrResultData)
        if (!strName.IsEmpty() && FirstInputSubsystem(p) == strName) return TRUE;
    return FALSE;
}

// Runs a nested correction for another subsystem, with m_lstTargetStack as the guard against
// endless recursion. If the correction of B reaches C and C asks for B again, B is still on the
// stack and the inner call returns -1 without correcting anything. Otherwise the result is that of
// CorrectTargetSubsystem.
int CAutoHP::ChangeTarget(LPCTSTR lpszName, double dTarget) {
    const CString strName(lpszName ? lpszName : "");
    if (m_lstTargetStack.Find(strName)) {
        AHP_TRACE("(55)\tCannot change the target");
        return -1;
    }
    m_lstTargetStack.AddTail(strName);
    CHSEASubsystemTable work1, work2;
    // A nested correction can refill the work tables, as UpCorrection2nd does, so the caller's
    // contents are kept in local copies and put back afterwards.
    work1.Copy(m_tblWork1);
    work2.Copy(m_tblWork2);
    AHP_TRACE("(55)\tTarget change (new SSt=%s)", strName.GetString());
    const int r = CorrectTargetSubsystem(strName, dTarget);
    m_tblWork1.Copy(work1);
    m_tblWork2.Copy(work2);
    // Nested calls remove their own entries before they return, so the tail is the name added
    // above. The test covers a stack that was emptied in the meantime.
    if (!m_lstTargetStack.IsEmpty()) m_lstTargetStack.RemoveTail();
    return r;
}

// ---- DownCorrection -----------------------------------------------------------------------------

int CAutoHP::DownCorrection(LPCTSTR lpszSS2, double dTarget) {
    // Lowers the CLF of the first dominant path SS1 into SS2, then lists the paths again, since a
    // lowered path may give way to another. The result is 0 only for a null name or when the
    // acoustic-to-structure step leaves SS2 outside dTarget; all other exits return 1, including
    // those that changed nothing.
    AHP_STEP_FRAME("DownCorrection", 0);
    AHP_STEP_TRACE("DownCorrection");
    const CString SSsrc = DownUpSource(m_resultData);
    AHP_TRACE("(DC)\tSSsrc=%s", SSsrc.GetString());
    AHP_TRACE("(DC)\tSS2=%s", lpszSS2 ? lpszSS2 : "");
    if (!lpszSS2) return 0;
    const CString SS2(lpszSS2);
    const int b = m_nFreqIndex;
    CHSEAResultData* pResult = m_resultData.GetResultData();
    CString SS1;
    int nRank = m_resultData.ListDominantPaths(SS2, SS1);
    AHP_TRACE("(39)\tSS2 DP1(SS1)=%s", SS1.GetString());
    for (;;) {
        // Rank -1 means that no dominant path was found, so there is nothing to lower.
        if (nRank == -1) return 1;
        const double er = GetExpER(SSsrc, SS1, b);
        AHP_TRACE("(40)\tER_exp_SSsrc_SS1=%e", er);
        // Only an SS1 with a positive experimental ratio has its own error examined; for any other
        // the path is lowered without asking whether SS1 itself is off.
        if (er > 0) {
            AHP_TRACE("(40)\tgoto YES");
            AHP_TRACE("(40a)\tcycle=%d", m_nCycle);
            // SS1 can become a target of its own only in cycle 0 and only when it is not a source.
            // In later cycles the path is lowered whatever SS1's error is.
            if (m_nCycle != 0 || IsGroupSource(SS1)) {
                AHP_TRACE("(40a)\tgoto YES");
            } else {
                AHP_TRACE("(40a)\tgoto NO");
                const double e1 = m_mer.GetMERError(SS1);
                AHP_TRACE("(41)\tSS1 Err=%e", e1);
                AHP_TRACE("(41)\tTargetValue=%e", dTarget);
                // The comparison is signed: with dTarget = 1 an SS1 error of -3 passes and the
                // path is lowered, while an error of 2 leads to the correction of SS1 first.
                if (e1 < dTarget) {
                    AHP_TRACE("(41)\tgoto YES");
                } else {
                    AHP_TRACE("(41)\tgoto NO");
                    CHSEASubsystemTable layer0;
                    GetCurrentLayer0(layer0);
                    // An SS1 that is too high but lies outside the current first layer ends the
                    // correction, with its CLF into SS2 left as it is.
                    if (layer0.Find(SS1) == -1) {
                        AHP_TRACE("(41a)\tgoto NO");
                        return 1;
                    }
                    AHP_TRACE("(41a)\tgoto YES");
                    const int st = m_ssStatus.GetStatus(SS1);
                    AHP_TRACE("(?)\tSS1 TFlag=%d", st);
                    if (st != 0) {
                        AHP_TRACE("(?)\tgoto NO");
                        AHP_TRACE("<- DownCorrction");
                        return 1;
                    }
                    AHP_TRACE("(?)\tgoto YES");
                    // A target already under correction is not taken again: the lowering then
                    // goes on along the path as it stands.
                    if (ChangeTarget(SS1, dTarget) == 0) {
                        AHP_TRACE("<- DownCorrction");
                        return 1;
                    }
                }
            }
        } else {
            AHP_TRACE("(40)\tgoto NO");
        }
        const BOOL a1 = IsAcoustic(SS1), a2 = IsAcoustic(SS2);
        const double tr = m_lstPairVal4.GetPairValue(SS1, SS2, b);
        AHP_TRACE("(41b)\tCLF_tr_SS1_SS2=%e", tr);
        // A pair of acoustic subsystems with a positive value in m_lstPairVal4 is never lowered
        // here.
        if (a1 && a2 && tr > 0) {
            AHP_TRACE("(41b)\tgoto YES");
            AHP_TRACE("<- DownCorrction");
            return 1;
        }
        AHP_TRACE("(41b)\tgoto NO");
        // From acoustic to structure only the direct CLF is lowered, and only once per call: 1e-3
        // becomes 8e-4, and the branch returns either way. A caller that gets 0 has to call again
        // for a further step.
        if (a1 && !a2) {
            AHP_TRACE("(41c)\tgoto YES");
            const double d = m_resultData.GetDClf(SS1, SS2);
            const double dNew = kDownFactor * d;
            AHP_TRACE("(42a)\tCLF_d_SS1_SS2=%e", d);
            AHP_TRACE("(42a)\tCLF_new_d_SS1_SS2=%e", dNew);
            CAHPPairVal2List list;
            // In the pair list type 0 marks a direct CLF and type 1 a global one.
            list.SetValue(SS1, SS2, b, 0, dNew);
            if (IsTargetSubsystem(SS1)) {
                AHP_TRACE("(41d)\tgoto YES");
                SkipClfStep(pResult, SS1, SS2, nullptr);
            } else {
                AHP_TRACE("(41d)\tgoto NO");
                UPDATE_CLF12(pResult, SS1, SS2, list);
            }
            UPDATE_CLFs("(13)", list);
            // Read after UPDATE_CLFs so that the judgement rests on the lowered CLF. Here the size
            // of the error counts, not its sign.
            const double e2 = m_mer.GetMERError(SS2);
            AHP_TRACE("(3)\tSS2 Err=%e", e2);
            if (std::fabs(e2) < dTarget) {
                AHP_TRACE("(3)\tgoto YES");
                AHP_TRACE("<- DownCorrction");
                return 1;
            }
            AHP_TRACE("(3)\tgoto NO");
            AHP_TRACE("<- DownCorrction");
            return 0;
        }
        AHP_TRACE("(41c)\tgoto NO");
        const double d = m_resultData.GetDClf(SS1, SS2);
        const double g = m_resultData.GetGClf(SS1, SS2);
        AHP_TRACE("(42)\tGCLF_SS1_SS2=%e", g);
        AHP_TRACE("(42)\tDCLF_SS1_SS2=%e", d);
        AHP_TRACE(g > d ? "(42)\tgoto YES" : "(42)\tgoto NO");
        // The larger CLF decides the last argument: 0 when the global one is larger, 1 when the
        // direct one is larger or both are equal. This runs opposite to the type numbers of the
        // pair list, where 0 is direct.
        const int r = CLF_DOWN(pResult, SS1, SS2, g > d ? 0 : 1);
        if (r == 1) {
            AHP_TRACE("(8)\tgoto YES");
            return 1;
        }
        // Only 0 keeps the loop going; 1 and any unexpected result both end the correction.
        if (r != 0) {
            AHP_TRACE("(8)\texception occurs");
            return 1;
        }
        AHP_TRACE("(8)\tgoto NO");
        // The loop has no pass limit of its own, so an abort has to be noticed here before the
        // next round.
        if (g_bAHPAbort.load()) return 1;
        // Emptied first so that a search that fills in no name cannot leave the previous path's
        // name behind.
        SS1.Empty();
        nRank = m_resultData.ListDominantPaths(SS2, SS1);
        AHP_TRACE("(39)\tSS2 DP1(SS1)=%s", SS1.GetString());
    }
}

// ---- DownCorrection2nd --------------------------------------------------------------------------

int CAutoHP::DownCorrection2nd(LPCTSTR lpszSS, double dTarget) {
    // Makes at most one lowering per call and leaves repetition to the caller. The result is 1
    // only when TotalErrorImprovement returns 1; every early exit gives 0.
    AHP_STEP_FRAME("DownCorrection2nd", 0);
    const CString SSt(lpszSS ? lpszSS : "");
    const CString SSsrc = DownUpSource(m_resultData);
    const int b = m_nFreqIndex;
    CHSEAResultData* pResult = m_resultData.GetResultData();
    AHP_TRACE("-> DownCorrection2nd");
    AHP_TRACE("SSsrc=%s", SSsrc.GetString());
    AHP_TRACE("SSt=%s", SSt.GetString());
    // Model type 2 skips the layer test. In other models a target without a layer is left alone.
    if (GetModelType() != 2) {
        const int L = GetLayerIndex(SSt);
        if (L == -1) {
            AHP_TRACE("<- DownCorrection2nd");
            return 0;
        }
        AHP_TRACE("SSt Layer=%d", L);
    }
    CString SS1;
    const int nRank = m_resultData.ListDominantPaths(SSt, SS1);
    AHP_TRACE("(51)\tSSt DPn(SS1)=%s", SS1.GetString());
    if (nRank == -1) {
        AHP_TRACE("<- DownCorrection2nd");
        return 0;
    }
    // A path that starts at the target itself has no CLF between two subsystems to lower.
    if (SS1 == SSt) {
        AHP_TRACE("(51)\tSS1=SSt");
        AHP_TRACE("<- DownCorrection2nd");
        return 0;
    }
    // In slave mode only pairs that IsModClfOfType accepts for type 1 may be changed.
    if (SLAVE_MODE && !IsModClfOfType(SS1, SSt, 1)) {
        AHP_TRACE("(51a)\tSS1=%s", SS1.GetString());
        AHP_TRACE("<- DownCorrection2nd");
        return 0;
    }
    const double er = GetExpER(SSsrc, SS1, b);
    AHP_TRACE("(52)\tER_exp_ss1=%e", er);
    // Written as a negation so that a NaN ratio also takes this branch; er <= 0 would let it
    // through.
    if (!(er > 0) || IsGroupSource(SS1)) {
        AHP_TRACE("(52)\tgoto NO");
    } else {
        AHP_TRACE("(52)\tgoto YES");
        const double e1 = m_mer.GetMERError(SS1);
        AHP_TRACE("(53)\tSS1 Error=%e", e1);
        AHP_TRACE("(53)\tTargetValue=%e", dTarget);
        // Unlike the signed test in DownCorrection, an SS1 that is too low also counts as wrong
        // here.
        if (std::fabs(e1) < dTarget) {
            AHP_TRACE("(53)\tgoto YES");
        } else {
            AHP_TRACE("(53)\tgoto NO(53a)");
            const int st = m_ssStatus.GetStatus(SS1);
            AHP_TRACE("(53a)\tSS1 TFlag=%d", st);
            AHP_TRACE("(53a)\tcycle=%d", m_nCycle);
            // SS1 is corrected first only in cycle 0 and only while its status is still 0.
            if (m_nCycle != 0 || st != 0) {
                AHP_TRACE("(53a)\tgoto YES");
            } else {
                AHP_TRACE("(53a) go to NO");
                if (IsTargetLike(SS1)) {
                    AHP_TRACE("(53e)\tgoto YES");
                    AHP_TRACE("(55)\tCannot change the target");
                } else {
                    AHP_TRACE("(53e)\tgoto NO");
                    // The result is not looked at: whether SS1 was corrected, refused or failed,
                    // the lowering from SS1 to SSt follows.
                    ChangeTarget(SS1, dTarget);
                }
            }
        }
    }
    const BOOL a1 = IsAcoustic(SS1), a2 = IsAcoustic(SSt);
    const double tr = m_lstPairVal4.GetPairValue(SS1, SSt, b);
    AHP_TRACE("(59e)\tCLF_tr_SS1_SSt=%e", tr);
    if (a1 && a2 && tr > 0) {
        AHP_TRACE("(59e)\tgoto YES");
        AHP_TRACE("<- DownCorrection2nd");
        return 0;
    }
    AHP_TRACE("(59e)\tgoto NO");
    // Both CLFs are read only now because a nested ChangeTarget may have altered them.
    const double d = m_resultData.GetDClf(SS1, SSt);
    const double g = m_resultData.GetGClf(SS1, SSt);
    AHP_TRACE("(54)\tCLF_g_SS1_SSt=%e", g);
    CAHPPairVal2List list;
    // The global CLF is lowered as long as there is one; the direct CLF has its turn only once the
    // global one is at the floor.
    if (g <= kGlobalFloorTest) {
        AHP_TRACE("(54)\tgoto NO");
        AHP_TRACE("(57)\tBeta=%e", kDownFactor);
        const double dNew = kDownFactor * d;
        AHP_TRACE("(57)\tCLF_d_SS1_SSt=%e", d);
        AHP_TRACE("(57)\tCLF_new_d_SS1_SSt=%e", dNew);
        list.SetValue(SS1, SSt, b, 0, dNew);
    } else {
        AHP_TRACE("(54)\tgoto YES");
        AHP_TRACE("(56)\tAlpha=%e", kDownFactor);
        double gNew = kDownFactor * g;
        AHP_TRACE("(56)\tCLF_new_g_SS1_SSt=%e", gNew);
        AHP_TRACE("(58)\tCLF_d_SS1_SSt=%e", d);
        // A global CLF that would fall below the direct one is dropped to the floor at once. With
        // g = 1e-3 and d = 9e-4 the new value 8e-4 is below d, so 1e-20 is set, and the next call
        // lowers d to 7.2e-4. With d = 5e-4 the value 8e-4 is kept.
        if (d > 0 && gNew < d) {
            AHP_TRACE("(58)\tgoto YES");
            gNew = kGlobalFloor;
            AHP_TRACE("(59)\tCLF_new_g_SS1_SSt=%e", gNew);
        } else {
            AHP_TRACE("(58)\tgoto NO");
        }
        list.SetValue(SS1, SSt, b, 1, gNew);
    }
    // The kinds of the two ends choose the accompanying step, and the first match wins: a pair
    // that is structure and target-like at both ends takes UPDATE_CLF23, not the skip. A pair
    // matching none of the three tests goes on with the list alone.
    if (IsStructure(SS1) && IsTargetLike(SSt)) {
        AHP_TRACE("(59)a\tgoto YES");
        UPDATE_CLF23(pResult, SS1, SSt, list);
    } else {
        AHP_TRACE("(59)a\tgoto NO");
        if (IsTargetLike(SS1) && IsStructure(SSt)) {
            AHP_TRACE("(59)c\tgoto YES");
            SkipClfStep(pResult, SS1, SSt, nullptr);
        } else {
            AHP_TRACE("(59)c\tgoto NO");
            if (IsAcoustic(SS1) && IsStructure(SSt)) {
                AHP_TRACE("(59)g\tgoto YES");
                UPDATE_CLF12(pResult, SS1, SSt, list);
            } else {
                AHP_TRACE("(59)g\tgoto NO");
            }
        }
    }
    std::vector<CHSEAResultData*> candidates;
    // Cycle 0 judges the change over m_arrResultData, later cycles over the structure source
    // results.
    if (m_nCycle != 0)
        GetStSourceResultData(candidates);
    else
        candidates = m_arrResultData;
    // No UPDATE_CLFs call comes before this one, unlike in DownCorrection: the new values are
    // handed over in the list.
    const int r = TotalErrorImprovement(list, candidates, pResult, SSt, 1, 0);
    if (r == 0) {
        AHP_TRACE("(32b)\tgoto YES");
        return 0;
    }
    if (r == 1) {
        AHP_TRACE("(32b)\tgoto NO");
        return 1;
    }
    AHP_TRACE("<- DownCorrection2nd");
    return 0;
}

// ---- UpCorrection2nd and FuncN ------------------------------------------------------------------

int CAutoHP::UpCorrection2nd(LPCTSTR lpszSSt, double dTarget) {
    // Tries the ways of raising SSt in a fixed order. A nonzero Func3ab leads to FuncC; otherwise
    // the first dominant path decides between Func17 with Func17a and a FuncN attempt per
    // contributing path. Func15 is the last resort when FuncC or the FuncN attempts achieve
    // nothing.
    AHP_STEP_FRAME("UpCorrection2nd", 0);
    const CString SSt(lpszSSt ? lpszSSt : "");
    AHP_TRACE("-> UpCorrection2nd");
    AHP_TRACE("SSt=%s", SSt.GetString());
    AHP_TRACE("SSsrc=%s", DownUpSource(m_resultData).GetString());
    AHP_TRACE("go to (3a)(3b)");
    bool bToChart15 = false;
    if (Func3ab(SSt) != 0) {
        AHP_TRACE("(3a)(3b) go to YES(28)");
        if (FuncC(SSt, dTarget) != 0) {
            // FuncC has already succeeded, so the result of Func17 does not change the return
            // value.
            Func17(SSt, dTarget);
            AHP_TRACE("<- UpCorrection2nd");
            return 1;
        }
        bToChart15 = true;
    }
    if (!bToChart15) {
        AHP_TRACE("(3a)(3b) go to NO(5a)");
        CString DP1;
        const int nRank = m_resultData.ListDominantPaths(SSt, DP1);
        AHP_TRACE("(5a) SSt DP1=%s, Rank=%d", DP1.GetString(), nRank);
        if (nRank == -1) {
            AHP_TRACE("<- UpCorrection2nd");
            return 0;
        }
        const double idc = m_resultData.GetIdcGClf(DP1, SSt);
        AHP_TRACE("(5a) IDC GCLF_DP1_SSt=%e", idc);
        // A value of exactly 1e-20 passes this test, although DownCorrection2nd treats a global
        // CLF of that size as absent.
        if (idc > 9e-21) {
            AHP_TRACE("(5a) go to YES(17)");
            // Func17a is tried only after Func17 returned 0, and its result is final: this branch
            // reaches neither FuncN nor Func15.
            if (Func17(SSt, dTarget) != 0) {
                AHP_TRACE("<- UpCorrection2nd");
                return 1;
            }
            AHP_TRACE("go to (113)");
            const int r = Func17a(SSt, dTarget);
            AHP_TRACE("<- UpCorrection2nd");
            return r;
        }
        AHP_TRACE("(5a) go to NO(6)");
        // Cleared before the selection below writes into m_tblWork1, so that names from an earlier
        // target cannot enter the loop.
        m_tblWork1.RemoveAll();
        m_tblWork2.RemoveAll();
        CAHPResultData::PathShareSelection sel;
        sel.Subsystem = SSt;
        sel.Fraction = 0.2;
        sel.Output = &m_tblWork1;
        sel.AtLeast = 1;
        sel.StripSuffix = 1;
        m_resultData.DumpPowerContributions(sel);
        if (m_tblWork1.GetCount() > 0) {
            AHP_TRACE("(6a) go to YES");
            for (int i = 0; i < m_tblWork1.GetCount(); ++i) AHP_TRACE("(6) SSt DPx=%s", m_tblWork1.GetName(i).GetString());
            for (int i = 0; i < m_excludedClf.GetCount(); ++i)
                AHP_TRACE("excluded CLF(%s)", m_excludedClf.GetKey(i).GetString());
            AHP_TRACE("N Loop start");
            // FuncN may change the work tables through a nested correction: the loop walks a copy.
            CHSEASubsystemTable entries;
            entries.Copy(m_tblWork1);
            for (int n = 0; n < entries.GetCount() && !g_bAHPAbort.load(); ++n) {
                const CString SSn = entries.GetName(n);
                AHP_TRACE("n=%d (SSn=%s)", n, SSn.GetString());
                if (m_excludedClf.IsExcluded(SSn, SSt)) {
                    AHP_TRACE("CLF(CLF_SSn_SSt) exclude");
                } else if (FuncN(SSn, SSt, dTarget) != 0) {
                    // The first path that FuncN reports as handled ends the correction; the
                    // remaining entries are not tried.
                    AHP_TRACE("<- UpCorrection2nd");
                    return 1;
                }
            }
            AHP_TRACE("N Loop end");
            // Without this test an aborted loop would fall through to Func15 and start further
            // work.
            if (g_bAHPAbort.load()) {
                AHP_TRACE("<- UpCorrection2nd");
                return 0;
            }
        } else {
            AHP_TRACE("(6a) go to NO");
        }
    }
    AHP_TRACE("go to (15)");
    const int r = Func15(SSt, dTarget);
    AHP_TRACE("<- UpCorrection2nd");
    return r;
}

int CAutoHP::FuncN(LPCTSTR lpszSSn, LPCTSTR lpszSSt, double dTarget) {
    // A chain of conditions that SSn has to meet before Func10 is called for the pair. Each failed
    // condition returns 0, which lets the loop in UpCorrection2nd move on to the next path;
    // otherwise the result is that of Func10.
    AHP_STEP_FRAME("FuncN", 0);
    const CString SSn(lpszSSn ? lpszSSn : ""), SSt(lpszSSt ? lpszSSt : "");
    const CString SSsrc = DownUpSource(m_resultData);
    AHP_TRACE("-> FuncN");
    AHP_TRACE("SSn=%s", SSn.GetString());
    AHP_TRACE("SSt=%s", SSt.GetString());
    AHP_TRACE("SSsrc=%s", SSsrc.GetString());
    if (HasNetwork(SSn)) {
        AHP_TRACE("(9a) go to YES");
        AHP_TRACE("<- FuncN");
        return 0;
    }
    AHP_TRACE("(9a) go to NO");
    const double er = GetExpER(SSsrc, SSn, m_nFreqIndex);
    AHP_TRACE("(8) ER_exp_SSsrc_SSn=%e", er);
    if (!(er > 0)) {
        AHP_TRACE("<- FuncN");
        return 0;
    }
    // A pair without a safe maximum (0 or less) has no measured bound to raise towards.
    const double cmax = GetSafeMaxClf(SSn, SSt, m_nFreqIndex);
    AHP_TRACE("(8b) CLF_exp_SSn_SSt=%e", cmax);
    if (DownUpIsMissing(cmax) || !(cmax > 0)) {
        AHP_TRACE("<- FuncN");
        return 0;
    }
    if (m_resultData.IsMutualDominantPair(SSt, SSn)) {
        AHP_TRACE("(4b) go to YES");
        AHP_TRACE("<- FuncN");
        return 0;
    }
    AHP_TRACE("(4b) go to NO");
    const double en = m_mer.GetMERError(SSn);
    AHP_TRACE("(9) SSn Error=%e", en);
    AHP_TRACE("(9)\tTargetValue=%e", dTarget);
    // With dTarget = 1, an SSn error of 0.4 goes straight to the acoustic test below. An error of
    // 2.5 does so only if SSn is a target or has a nonzero status; otherwise Func24 comes first,
    // and the acoustic test is not made at all.
    if (std::fabs(en) > dTarget) {
        if (IsTargetSubsystem(SSn)) {
            AHP_TRACE("(9) go to YES");
        } else {
            AHP_TRACE("(9) go to NO");
            if (m_ssStatus.GetStatus(SSn) == 0) {
                AHP_TRACE("(9c) go to NO");
                // A nonzero result ends this path with 0, so Func10 runs only when Func24 returned
                // 0.
                if (Func24(SSn, SSt, dTarget) != 0) {
                    AHP_TRACE("<- FuncN");
                    return 0;
                }
                AHP_TRACE("go to (10)");
                const int r = Func10(SSn, SSt, dTarget);
                AHP_TRACE("<- FuncN");
                return r;
            }
            AHP_TRACE("(9c) go to YES");
        }
    } else {
        AHP_TRACE("(9) go to YES");
    }
    // Reached when SSn's error is within dTarget or SSn is not to be corrected; only a
    // non-acoustic SSn then goes on to Func10.
    if (!IsAcoustic(SSn)) {
        AHP_TRACE("(9b) SSn is not acoustic subsystem");
        AHP_TRACE("(9b) go to NO");
        AHP_TRACE("go to (10)");
        const int r = Func10(SSn, SSt, dTarget);
        AHP_TRACE("<- FuncN");
        return r;
    }
    AHP_TRACE("(9b) SSn is acoustic subsystem");
    AHP_TRACE("(9b) go to YES");
    AHP_TRACE("<- FuncN");
    return 0;
}

// ---- CheckOtherSrcErrors ------------------------------------------------------------------------

int CAutoHP::CheckOtherSrcErrors(LPCTSTR lpszLabel, LPCTSTR lpszMode, LPCTSTR lpszSSt, LPCTSTR lpszSet) {
    // Works in two passes over the chosen results: the first measures how far the errors of SSt
    // spread and sets the window w, the second tests the errors against it. Returns 0 at the first
    // error outside and 1 when none is found, which includes an empty set and an abort.
    const CString label(lpszLabel ? lpszLabel : ""), mode(lpszMode ? lpszMode : "");
    const CString SSt(lpszSSt ? lpszSSt : "");
    const CString src = ahppaths::Base(m_mer.GetSourceSubsystem());
    // A separate object is bound to one result after another, so m_mer keeps its own binding for
    // the caller.
    CAHPMER mer;
    mer.SetFreqIndex(m_mer.GetFreqIndex());
    double tv = TargetValueOf(src);
    // For a coupled target a fixed 1.0 replaces the target value of the source.
    if (IsTargetCoupled(SSt)) tv = 1.0;
    AHP_TRACE("%s SSsrc=%s", label.GetString(), src.GetString());
    AHP_TRACE("%s SSt=%s", label.GetString(), SSt.GetString());
    AHP_TRACE("%s TargetValue=%e", label.GetString(), tv);
    CString setName(lpszSet ? lpszSet : "");
    setName.MakeUpper();
    std::vector<CHSEAResultData*> set;
    // The set name was put in upper case above, so "st" works too. An empty or unknown name falls
    // back to m_arrResultData.
    if (setName == "ST")
        GetStSourceResultData(set);
    else if (setName == "AC")
        GetAcSourceResultData(set);
    else if (setName == "ALL")
        GetAllSourceResultData(set);
    else
        set = m_arrResultData;
    // Start values for a running maximum and minimum, so that the first real error replaces both.
    // This relies on NoValue lying below every real error.
    double hi = CGfxCalc::NoValue, lo = -CGfxCalc::NoValue;
    for (std::size_t k = 0; k < set.size() && !g_bAHPAbort.load(); ++k) {
        mer.SetResultData(set[k]);
        const double e = mer.GetMERError(SSt);
        AHP_TRACE("%s [%s]->[SSt] Error=%e", label.GetString(), mer.GetSourceSubsystem().GetString(), e);
        if (DownUpIsMissing(e)) continue;
        hi = std::max(hi, e);
        lo = std::min(lo, e);
    }
    // The window widens when the errors spread over more than 2 * tv. With tv = 1 and errors from
    // -1 to 4 the spread is 5 and w becomes 2.5: mode "U" then fails on 4, while mode "D" passes.
    // With errors from -0.5 to 0.9 the spread is 1.4 and w stays 1.
    double w = tv;
    // With no value at all the spread is not a number: the window stays the target value.
    if (hi >= lo && std::fabs(hi - lo) > 2 * tv) w = std::fabs(hi - lo) / 2;
    // The mode is case-sensitive, and any value other than "U" or "D" tests nothing, so the result
    // is 1.
    const bool bUp = mode == "U", bDown = mode == "D";
    if (bUp) AHP_TRACE("%s Err < %e ?", label.GetString(), w);
    if (bDown) AHP_TRACE("%s Err >= %e ?", label.GetString(), -w);
    AHP_TRACE("%s Result Data Loop start", label.GetString());
    for (std::size_t k = 0; k < set.size() && !g_bAHPAbort.load(); ++k) {
        if (static_cast<int>(k) == m_nGroup) continue;
        mer.SetResultData(set[k]);
        const double e = mer.GetMERError(SSt);
        AHP_TRACE("%s [%s]->[SSt] Error=%e", label.GetString(), mer.GetSourceSubsystem().GetString(), e);
        // A source without a value for SSt cannot break the window and is passed over.
        if (DownUpIsMissing(e)) continue;
        // The edges differ: an error equal to w fails in mode "U", while one equal to -w still
        // passes in mode "D".
        if (bUp && e >= w) return 0;
        if (bDown && e < -w) return 0;
    }
    AHP_TRACE("%s Result Data Loop end", label.GetString());
    return 1;
}
