// The up-correction's charts for a target SSt that lies below its measurement: the test of the
// other sources (Func3ab), chart C through SSt's own dominant feeders (FuncC), chart 15 through
// its directly coupled feeders (Func15), the global CLF of kind 83 from the source (Func17)
// and the stepwise raise of a candidate's direct CLF (Func17a with its candidates Func113 and
// their order SortByMER). Names are those of the working table, without wave sign.
#include <cmath>

#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"

namespace {

// Raises the energy of a target SSt by raising CLFs that lead into it, each chart trying another
// kind of path. FuncC and Func15 look for a feeder to work on and, when they find none that
// settles the matter, go on to Func17 and, if that returns 0, to Func17a. The charts share two
// member tables: FuncC fills m_tblWork1 with the dominant feeders, Func15 fills m_tblWork2 with
// coupled ones, and Func113 excludes both from its own candidates. An abort ends the loops early.
constexpr double kUpChartAbsent = 9e-21;  // a CLF at or below it counts as absent

// For example 5e-21 becomes 0 while 3e-5 is kept; NaN also becomes 0.
double UpChartPresent(double d) { return d > kUpChartAbsent ? d : 0.0; }

CString UpChartBase(LPCTSTR lpszName) { return CGfxUtil::WithoutWaveSuffix(CString(lpszName ? lpszName : "")); }

// Runs from the end, because RemoveAt moves up the entries behind the removed one and a forward
// loop would skip one.
void UpChartRemoveMembers(CHSEASubsystemTable& table, const CHSEASubsystemTable& members) {
    for (int i = table.GetCount() - 1; i >= 0; --i)
        if (members.Find(table.GetName(i)) >= 0) table.RemoveAt(i);
}

}  // namespace

// ---- boxes 3a and 3b ------------------------------------------------------------------------------

int CAutoHP::Func3ab(LPCTSTR lpszSSt) {
    AHP_STEP_FRAME("Func3ab", 0);
    AHP_STEP_TRACE("Func3ab");
    const CString SSt = UpChartBase(lpszSSt);
    AHP_TRACE("SS1=%s", UpChartBase(m_mer.GetSourceName()).GetString());
    AHP_TRACE("SSt=%s", SSt.GetString());
    AHP_TRACE("(3a)(3b)\tResult Data Loop start");
    // The answer is 1 when every source that counts has SSt above its measurement. If two sources
    // count and one is above, 1 differs from 2 and the answer is 0. If none counts, 0 equals 0 and
    // the answer is 1.
    int nConsidered = 0, nAbove = 0;
    for (int i = 0; i < static_cast<int>(m_arrResultData.size()) && !g_bAHPAbort.load(); ++i) {
        // m_nGroup is the position of the source being worked on, so only the other sources are
        // tested.
        if (i == m_nGroup) continue;
        // Each source gets an object of its own, which leaves m_mer bound to the current source.
        CAHPMER mer;
        mer.SetFreqIndex(m_nFreqIndex);
        mer.SetResultData(m_arrResultData[i]);
        const CString SS1 = UpChartBase(mer.GetSourceName());
        AHP_TRACE("(3a)\tSS1(other src SS)=%s", SS1.GetString());
        // Where SSt is itself the source, the result is left out of both counters.
        if (SS1 == SSt) {
            AHP_TRACE("(3a)\tgoto NO");
            continue;
        }
        AHP_TRACE("(3a)\tgoto YES");
        const double dEr = GetExpER(SS1, SSt, -1);
        AHP_TRACE("(3a)\tER_exp_SS1_SSt=%e", dEr);
        // A source without a positive expected energy ratio to SSt does not count either; the
        // negated test also catches NaN.
        if (!(dEr > 0)) {
            AHP_TRACE("(3a)\tgoto NO");
            continue;
        }
        AHP_TRACE("(3a)\tgoto YES(3b)");
        ++nConsidered;
        const double dErr = mer.GetMERError(SSt);
        AHP_TRACE("(3b)\tSSt Err=%e", dErr);
        if (dErr > 0) {
            AHP_TRACE("(3b)\tgoto YES");
            ++nAbove;
        } else {
            AHP_TRACE("(3b)\tgoto NO");
        }
    }
    AHP_TRACE("(3a)(3b)\tResult Data Loop end");
    return nConsidered == nAbove ? 1 : 0;
}

// ---- chart C --------------------------------------------------------------------------------------

int CAutoHP::FuncC(LPCTSTR lpszSSt, double dTarget) {
    AHP_STEP_FRAME("FuncC", 0);
    AHP_STEP_TRACE("FuncC");
    const CString SSt = UpChartBase(lpszSSt);
    AHP_TRACE("(C)\tSS0=%s", UpChartBase(m_mer.GetSourceName()).GetString());
    AHP_TRACE("(C)\tSSt=%s", SSt.GetString());
    if (!CheckOtherSrcErrors("(33)", "U", SSt, nullptr)) {
        AHP_TRACE("(33)\tgoto NO");
        // 20 marks a raise that the check of the other sources does not allow, apart from the 0
        // and 1 of the later steps.
        return 20;
    }
    AHP_TRACE("(33)\tgoto YES");

    // The feeders go into the member table and not a local one, because Func15 and Func113 read
    // them later.
    ChartPathHeads(m_resultData.GetResultData(), SSt, 0.2, m_tblWork1);
    if (m_tblWork1.GetCount() == 0) return 1;
    for (int i = 0; i < m_tblWork1.GetCount(); ++i) AHP_TRACE("(6)\tSSt DPn=%s", m_tblWork1.GetName(i).GetString());
    // The loop below shrinks E, while m_tblWork1 has to keep the full list.
    CHSEASubsystemTable E;
    E.Copy(m_tblWork1);
    AHP_TRACE("(?)\tResult Data Loop start");
    for (int i = 0; i < static_cast<int>(m_arrResultData.size()) && !g_bAHPAbort.load(); ++i) {
        if (i == m_nGroup) continue;
        AHP_TRACE("(3c)\tSS1=%s", UpChartBase(m_arrResultData[i]->GetSourceSubsystem()).GetString());
        CHSEASubsystemTable U;
        ChartPathHeads(m_arrResultData[i], SSt, 0.2, U);
        if (U.GetCount() == 0) AHP_TRACE("(3c)\tchange the next source subsystem");
        for (int k = 0; k < U.GetCount(); ++k) AHP_TRACE("(3c)\tSSt DPm=%s", U.GetName(k).GetString());
        // What remains in E feeds SSt for the current source and for none of the others. From A,
        // B, C, a second source with B leaves A, C, and a third with C leaves A. Raising a shared
        // feeder would change SSt for the other sources too.
        UpChartRemoveMembers(E, U);
        for (int k = 0; k < E.GetCount(); ++k) AHP_TRACE("(3d)\tSSt DPn=%s", E.GetName(k).GetString());
    }
    AHP_TRACE("(?)\tResult Data Loop end");
    if (E.GetCount() == 0) {
        AHP_TRACE("(3d)\tgoto NO");
        return 0;
    }
    AHP_TRACE("(3d)\tgoto YES");
    for (int k = 0; k < E.GetCount(); ++k) {
        const CString SSn = E.GetName(k);
        AHP_TRACE("(3e)(3h)\tSSn=%s", SSn.GetString());
        AHP_TRACE("(3e)(3h)\tSSt=%s", SSt.GetString());
        const double dExp = GetSafeMaxClf(SSn, SSt, -1);
        AHP_TRACE("(8b)\tCLF_exp_SSn_SSt=%e", dExp);
        // The first feeder without a safe maximum ends the whole chart with 0; the next feeder is
        // not tried. The coupling test below does the same.
        if (!(dExp > 0)) {
            AHP_TRACE("(8b)\tgoto NO");
            return 0;
        }
        AHP_TRACE("(8b)\tgoto YES");
        if (!ChartDirectlyCoupled(SSn, SSt)) {
            AHP_TRACE("(8d)\tgoto NO");
            return 0;
        }
        AHP_TRACE("(8d)\tgoto YES");
        // 1 ends the chart as handled, 2 leads to the test of the global CLF, and any other value
        // moves on to the next feeder.
        const int nRaise = ChartRaiseDirect(SSn, SSt);
        if (nRaise == 1) return 1;
        if (nRaise == 2) {
            const double dG = m_resultData.GetGClf(SSn, SSt);
            AHP_TRACE("(13)\tCLF_g_SSn_SSt=%e", dG);
            // A global CLF that is present is handed to FuncB2, whose result becomes that of the
            // chart. An absent one leaves the loop for Func17.
            if (dG > kUpChartAbsent) {
                AHP_TRACE("(13)\tgoto YES");
                return FuncB2(SSn, SSt, dTarget);
            }
            AHP_TRACE("(13)\tgoto NO");
            break;
        }
        if (k + 1 >= E.GetCount()) {
            AHP_TRACE("(3f)\tgoto NO");
            break;
        }
        AHP_TRACE("(3f)\tgoto YES");
        if (g_bAHPAbort.load()) return 1;
    }
    // Func17 gives 0 when the source has no indirect global CLF to SSt, and only then is Func17a
    // tried.
    if (Func17(SSt, dTarget)) return 1;
    return Func17a(SSt, dTarget);
}

// ---- chart 15 -------------------------------------------------------------------------------------

int CAutoHP::Func15(LPCTSTR lpszSSt, double dTarget) {
    AHP_STEP_FRAME("Func15", 0);
    AHP_STEP_TRACE("Func15");
    const CString SSt = UpChartBase(lpszSSt), SSsrc = UpChartBase(m_mer.GetSourceName());
    AHP_TRACE("SSt=%s", SSt.GetString());
    AHP_TRACE("SSsrc=%s", SSsrc.GetString());
    for (int i = 0; i < m_tblWork1.GetCount(); ++i) AHP_TRACE("(6) SSt DPn=%s", m_tblWork1.GetName(i).GetString());
    CHSEASubsystemTable T;  // the candidates tried
    // Each pass that goes round again has added its candidate to T, and members of T are removed
    // from the next selection, so the loop ends once the coupled subsystems are used up.
    for (;;) {
        if (g_bAHPAbort.load()) return 0;
        // Built anew in each pass, since the step before may have changed CLFs. The last state
        // stays in the member table for Func113.
        m_tblWork2.RemoveAll();
        CHSEASubsystemTable linked;
        ChartLinkedSubsystems(SSt, linked);
        for (int i = 0; i < linked.GetCount(); ++i) {
            const CString& x = linked.GetName(i);
            const double dDcg = m_resultData.GetDcGClf(x, SSt);
            // Only subsystems whose direct global CLF into SSt is present can be candidates.
            if (!(dDcg > kUpChartAbsent)) continue;
            m_tblWork2.Add(x);
            AHP_TRACE("(15) SSt all DCSS(SSn)=%s, DCGCLF_SSn_SSt=%e, CLF_exp_SSsrc_SSn=%e, MER_exp_SSn=%e", x.GetString(), dDcg,
                      GetSafeMaxClf(SSsrc, x, -1), m_mer.GetExpMER(x));
        }
        // The dominant feeders in m_tblWork1 and the candidates already tried are taken out.
        UpChartRemoveMembers(m_tblWork2, m_tblWork1);
        UpChartRemoveMembers(m_tblWork2, T);
        for (int i = 0; i < m_tblWork2.GetCount(); ++i) AHP_TRACE("(15) SSt DPn=%s", m_tblWork2.GetName(i).GetString());
        for (int i = m_tblWork2.GetCount() - 1; i >= 0; --i)
            if (!(GetExpER(SSsrc, m_tblWork2.GetName(i), -1) > 0)) m_tblWork2.RemoveAt(i);
        for (int i = 0; i < m_tblWork2.GetCount(); ++i) AHP_TRACE("(15a) SSt DPn=%s", m_tblWork2.GetName(i).GetString());
        if (m_tblWork2.GetCount() == 0) {
            AHP_TRACE("(15)(15a) go to NO");
            break;
        }
        AHP_TRACE("(15a) go to Yes");
        CString SS3 = m_tblWork2.GetName(0);
        double dMer3 = m_mer.GetExpMER(SS3);
        for (int i = 1; i < m_tblWork2.GetCount(); ++i) {
            const double d = m_mer.GetExpMER(m_tblWork2.GetName(i));
            // The strict comparison keeps the first of equal values: with 3, 7, 7 the second
            // subsystem is chosen.
            if (d > dMer3) {
                dMer3 = d;
                SS3 = m_tblWork2.GetName(i);
            }
        }
        AHP_TRACE("(15b) Max MER SSn(SS3)=%s", SS3.GetString());
        for (int i = 0; i < m_excludedClf.GetCount(); ++i) AHP_TRACE("excluded CLF(%s)", m_excludedClf.GetKey(i).GetString());
        // An excluded CLF must not be changed, so the candidate only counts as tried and the next
        // best is looked for.
        if (m_excludedClf.IsExcluded(SS3, SSt)) {
            AHP_TRACE("CLF(CLF_SSn_SSt) exclude");
            AHP_TRACE("go to (15)");
            T.Add(SS3);
            continue;
        }
        CString strDp1;
        const int nRank = m_resultData.ListDominantPaths(SS3, strDp1);
        AHP_TRACE("(15c) SS3 DP1=%s", nRank >= 0 ? strDp1.GetString() : "");
        // If SS3 has no dominant path, or its first one names SSt itself, the search ends here and
        // the other candidates are not tried; Func17 takes over.
        if (nRank < 0 || strDp1 == SSt) {
            AHP_TRACE("(15c) go to YES");
            break;
        }
        AHP_TRACE("(15c) go to NO");
        const double dExp = GetSafeMaxClf(SS3, SSt, -1);
        AHP_TRACE("(8b) CLF_exp_SSn_SSt=%e", dExp);
        // A missing safe maximum also ends the search as a whole, not just this candidate.
        if (!(dExp > 0)) {
            AHP_TRACE("(8b) go to NO");
            break;
        }
        AHP_TRACE("(8b) go to YES");
        const double dErr = m_mer.GetMERError(SS3);
        AHP_TRACE("(9aa) SS3 Error=%e", dErr);
        // A candidate whose own error is at most 3.5 either way goes straight to FuncB2: -3.2
        // does, 4.1 does not.
        if (std::fabs(dErr) <= 3.5) {
            AHP_TRACE("(9aa) go to YES(b2)");
            if (FuncB2(SS3, SSt, dTarget) == 1) return 1;
        } else {
            AHP_TRACE("(9aa) go to NO(9a)");
            // For the source itself nothing is changed in this branch; it is only noted as tried.
            if (SS3 == SSsrc) {
                AHP_TRACE("(9a) go to YES");
            } else {
                AHP_TRACE("(9a) go to NO(24)");
                // Func10 follows only when Func24 returns 0. Any other result goes on to the next
                // candidate.
                if (Func24(SS3, SSt, dTarget) == 0) {
                    AHP_TRACE("go to (10)");
                    if (Func10(SS3, SSt, dTarget) == 1) return 1;
                }
            }
        }
        T.Add(SS3);
        AHP_TRACE("go to (15)");
    }
    AHP_TRACE("go to (17)");
    if (Func17(SSt, dTarget)) return 1;
    return Func17a(SSt, dTarget);
}

// ---- chart 17 -------------------------------------------------------------------------------------

int CAutoHP::Func17(LPCTSTR lpszSSt, double dTarget) {
    AHP_STEP_FRAME("Func17", 0);
    AHP_STEP_TRACE("Func17");
    const CString SSt = UpChartBase(lpszSSt), SS0 = UpChartBase(m_mer.GetSourceName());
    AHP_TRACE("(17)\tSS0=%s", SS0.GetString());
    AHP_TRACE("(17)\tSSt=%s", SSt.GetString());
    const double dIdc = m_resultData.GetIdcGClf(SS0, SSt);
    AHP_TRACE("(17)\tCLF_idc_g_SS0_SSt=%e", dIdc);
    // Returning 0 tells FuncC and Func15 that this chart does not apply, so that they go on to
    // Func17a.
    if (dIdc < kUpChartAbsent) {
        AHP_TRACE("(17)\tgoto NO");
        return 0;
    }
    AHP_TRACE("(17)\tgoto YES");
    const double C = GetSafeMaxClf(SS0, SSt, -1);
    // A safe maximum of 0 or less: the pair has none.
    if (!(C > 0)) return 1;
    // The trial values are halves of the safe maximum: with C = 8e-4 they are 4e-4, 2e-4, 1e-4 and
    // so on. Halving goes on only while SSt is still above its target.
    double dAlpha = 0.5;
    for (;;) {
        const double dNew = dAlpha * C;
        AHP_TRACE("(19)\tAlpha=%e", dAlpha);
        AHP_TRACE("(19)\tCLF_exp_SS0_SSt=%e", C);
        AHP_TRACE("(19)\tCLF_idc_g_SS0_SSt=%e", dNew);
        // Refused (no CLF) or undone after a negative modal energy: handled.
        if (ChartHalvingUpdate("(19)", "CLF_idc_g_SS0_SSt", SS0, SSt, dNew) != 1) return 1;
        double dErr = 0.0;
        if (ChartWithinTarget(SSt, dTarget, dErr)) return 1;
        // SSt is no longer above its measurement but still outside the allowed error, so halving
        // further would only lower it. CLF_UP carries on from the value just set.
        if (dErr <= 0) {
            AHP_TRACE("(5)\tgoto NO");
            CLF_UP(m_resultData.GetResultData(), SS0, SSt, 0, nullptr);
            return 1;
        }
        AHP_TRACE("(5)\tgoto YES");
        dAlpha *= 0.5;
        if (g_bAHPAbort.load()) return 1;
    }
}

// ---- the candidates of box 113 ---------------------------------------------------------------------

int CAutoHP::SortByMER(CHSEASubsystemTable& table) {
    CTimeLogScope ahpStepTime_(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", "SortByMER");
    const int n = table.GetCount();
    // The values are read once and then swapped together with the names, so position i belongs to
    // the same subsystem in both.
    std::vector<double> values(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = m_mer.GetExpMER(table.GetName(i));
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j) {
            double& vi = values[static_cast<std::size_t>(i)];
            double& vj = values[static_cast<std::size_t>(j)];
            // Sorts in descending order and leaves equal values alone. From 2, 5, 3 the first
            // round gives 5, 2, 3 and the second 5, 3, 2.
            if (!(vi >= vj)) {
                std::swap(vi, vj);
                table.Swap(i, j);
            }
        }
    return 1;
}

// Fills W with the dominant feeders of SSt first and its other linked subsystems after them, the
// latter by falling expected MER. This order decides which CLF Func17a raises first. Returns FALSE
// when no candidate is left.
BOOL CAutoHP::Func113(LPCTSTR lpszSSt, CHSEASubsystemTable& W) {
    AHP_STEP_FRAME("Func113", FALSE);
    const CString SSt = UpChartBase(lpszSSt), SSsrc = UpChartBase(m_mer.GetSourceName());
    W.RemoveAll();
    AHP_TRACE("(113) SSsrc=%s", SSsrc.GetString());
    CHSEASubsystemTable D, E;
    ChartPathHeads(m_resultData.GetResultData(), SSt, 0.0, D);
    ChartLinkedSubsystems(SSt, E);
    if (D.GetCount() == 0 && E.GetCount() == 0) return FALSE;
    for (int i = 0; i < D.GetCount(); ++i)
        AHP_TRACE("(113) [candidate1] SSt DP(SSn)=%s, CLF_exp_SSn_SSt=%e", D.GetName(i).GetString(),
                  GetSafeMaxClf(D.GetName(i), SSt, -1));
    for (int i = 0; i < E.GetCount(); ++i)
        AHP_TRACE("(113) [candidate2] SSt DC(SSn)=%s, CLF_exp_SSn_SSt=%e", E.GetName(i).GetString(),
                  GetSafeMaxClf(E.GetName(i), SSt, -1));
    CHSEASubsystemTable excluded;
    // Left out are the feeders and candidates of the charts before, the sources of all results
    // including the current one, and SSt itself.
    excluded.Copy(m_tblWork1);
    for (int i = 0; i < m_tblWork2.GetCount(); ++i) excluded.Add(m_tblWork2.GetName(i));
    for (CHSEAResultData* pResult : m_arrResultData)
        if (pResult) excluded.Add(UpChartBase(pResult->GetSourceSubsystem()));
    excluded.Add(SSt);
    // Both lists pass the same filter. A candidate needs a positive expected energy ratio from the
    // source, a safe maximum towards SSt and a direct coupling with SSt, and must not be excluded.
    for (CHSEASubsystemTable* pList : {&D, &E}) {
        for (int i = pList->GetCount() - 1; i >= 0; --i) {
            const CString x = pList->GetName(i);
            // A safe maximum of 0 or less: the pair has none.
            if (!(GetExpER(SSsrc, x, -1) > 0) || !(GetSafeMaxClf(x, SSt, -1) > 0) || excluded.Find(x) >= 0 ||
                !ChartDirectlyCoupled(SSt, x))
                pList->RemoveAt(i);
        }
    }
    // A subsystem found both ways stays with the dominant feeders, otherwise it would stand in W
    // twice.
    UpChartRemoveMembers(E, D);
    SortByMER(E);
    for (int i = 0; i < D.GetCount(); ++i) AHP_TRACE("(113) DP SSn=%s", D.GetName(i).GetString());
    for (int i = 0; i < E.GetCount(); ++i) AHP_TRACE("(113) DC SSn=%s", E.GetName(i).GetString());
    W.Copy(D);
    for (int i = 0; i < E.GetCount(); ++i) W.Add(E.GetName(i));
    return W.GetCount() > 0;
}

// ---- chart 17a ------------------------------------------------------------------------------------

int CAutoHP::Func17a(LPCTSTR lpszSSt, double dTarget) {
    AHP_STEP_FRAME("Func17a", 0);
    AHP_STEP_TRACE("Func17a");
    const CString SSt = UpChartBase(lpszSSt);
    AHP_TRACE("SSt=%s", SSt.GetString());
    AHP_TRACE("SSsrc=%s", UpChartBase(m_mer.GetSourceName()).GetString());
    CHSEASubsystemTable W;
    // Each return in this body gives 1, also here without candidates, so the result does not tell
    // the caller whether SSt reached its target.
    if (!Func113(SSt, W)) {
        AHP_TRACE("(113) go to NO");
        return 1;
    }
    AHP_TRACE("(113) go to YES");
    for (int i = 0; i < m_excludedClf.GetCount(); ++i) AHP_TRACE("excluded CLF(%s)", m_excludedClf.GetKey(i).GetString());
    AHP_TRACE("n loop start");
    const int nBand = m_nFreqIndex;
    for (int k = 0; k < W.GetCount() && !g_bAHPAbort.load(); ++k) {
        const CString SSn = W.GetName(k);
        AHP_TRACE("SSn=%s", SSn.GetString());
        if (m_excludedClf.IsExcluded(SSn, SSt)) {
            AHP_TRACE("CLF(CLF_SSn_SSt) exclude");
            continue;
        }
        {
            // The inner block releases the path data before the raises below change the model it
            // was computed from.
            CAHPDpData paths(CalcCheckPaths(m_resultData.GetResultData(), WithWaveSign(SSn)));
            CHSEADominantPathData* P = paths.GetDominantPathData();
            if (P && P->GetRankCount() > 0) {
                for (int n = 0; n < P->GetPathLength(nBand, 0); ++n)
                    AHP_TRACE("(113b)SSn DP1 Path%d=%s", n, P->GetNodeName(nBand, 0, n).GetString());
                // A loop in the first dominant path of SSn ends the whole chart, not just this
                // candidate.
                if (P->IsLooped(nBand, 0)) {
                    AHP_TRACE("(113b) go to YES");
                    return 1;
                }
            }
            AHP_TRACE("(113b) go to NO");
        }
        const double dErrN = m_mer.GetMERError(SSn);
        AHP_TRACE("(113c) SSn Error=%e", dErrN);
        AHP_TRACE("(113c)\tTargetValue=%e", dTarget);
        // A candidate is used when its own error lies within the target value. Otherwise it needs
        // a status other than 0, or it is passed over.
        if (std::fabs(dErrN) <= dTarget) {
            AHP_TRACE("(113c) go to YES");
        } else {
            AHP_TRACE("(113c) go to NO");
            if (m_ssStatus.GetStatus(SSn) == 0) {
                AHP_TRACE("(113a) go to NO");
                continue;
            }
            AHP_TRACE("(113a) go to YES");
        }
        // Func113 let only candidates with a positive safe maximum through; this one is the
        // ceiling for all raises of the loop below.
        const double C = GetSafeMaxClf(SSn, SSt, -1);
        AHP_TRACE("(114) CLF_exp_SSn_SSt=%e", C);
        for (;;) {
            // The CLF is read again in each pass, so the raises of 20 percent build on each other.
            // From 1e-4 with a ceiling of 1.5e-4 and no global CLF, 1.2e-4 and 1.44e-4 are tried,
            // and 1.728e-4 is over the ceiling.
            const double dD = m_resultData.GetDClf(SSn, SSt), dNew = 1.2 * dD;
            AHP_TRACE("(115) Alpha=%e", 1.2);
            AHP_TRACE("(115) DCLF_SSn_SSt=%e", dD);
            AHP_TRACE("(115) DCLF_new_SSn_SSt=%e", dNew);
            // The ceiling applies to the direct and global CLF together; a global one that counts
            // as absent adds 0.
            const double g = m_updater.GetGClf(SSn, SSt), dCalc = dNew + UpChartPresent(g);
            AHP_TRACE("(11) GCLF_SSn_SSt=%e", g);
            AHP_TRACE("(11) CLF_calc_SSn_SSt=%e", dCalc);
            if (dCalc > C) {
                AHP_TRACE("(11) go to YES");
                AHP_TRACE("change the next SSn");
                break;
            }
            AHP_TRACE("(11) go to NO(12)");
            const double dIdlf = m_updater.UpdatePairClf(SSn, SSt, dNew, -1.0);
            AHP_TRACE("(12) IDLF_SSn=%e", dIdlf);
            // The raise would leave SSn no positive loss factor, so it is not made. FuncB3a tries
            // instead: its result 1 ends the chart, any other leads to the next candidate.
            if (!(dIdlf > 0)) {
                AHP_TRACE("(12) go to YES");
                if (FuncB3a(SSn, SSt, dTarget) == 1) return 1;
                break;
            }
            AHP_TRACE("(12) go to NO");
            // A direct CLF of 0 stays 0 when multiplied, so no update is made and the loop goes on
            // to the next candidate instead of running forever.
            CUpdateLog* pLog = dNew > 0 ? m_updater.MakeDClfUpdate(SSn, SSt, dNew, 1) : nullptr;
            AHP_TRACE("(20) Update DCLF_SSn_SSt=%e", dNew);
            // A refused raise would be refused again: the next candidate.
            if (!pLog) break;
            // Only the last raise is taken back. Earlier raises of this candidate passed the test
            // and stay in the model.
            if (m_updater.HasNegativeEnergy()) {
                AHP_TRACE("(20) NegativeME");
                m_updater.UndoLastUpdate(1);
                AHP_TRACE("(20) Undo Update");
                AHP_TRACE("(20) change the next SSn");
                break;
            }
            // Tested before the error of SSt, so a raise that the other sources do not allow is
            // undone even if it would have met the target. It also ends the chart for the
            // remaining candidates.
            if (!CheckOtherSrcErrors("(33)", "U", SSt, nullptr)) {
                AHP_TRACE("(33) go to NO");
                m_updater.UndoLastUpdate(1);
                AHP_TRACE("(115a) Undo update");
                return 1;
            }
            AHP_TRACE("(33) go to YES");
            const double dErr = m_mer.GetMERError(SSt);
            AHP_TRACE("(3) SSt Error=%e", dErr);
            AHP_TRACE("(3)\tTargetValue=%e", dTarget);
            // Outside the target value the loop goes round for another raise of the same CLF.
            if (std::fabs(dErr) <= dTarget) {
                AHP_TRACE("(3) go to YES");
                return 1;
            }
            AHP_TRACE("(3) go to NO");
            // This break leaves only the inner loop; the condition of the outer loop then sees the
            // same flag and ends it too.
            if (g_bAHPAbort.load()) break;
        }
    }
    AHP_TRACE("n loop end");
    return 1;
}
