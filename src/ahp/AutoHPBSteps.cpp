// The raise of the coupling from the current source into a subsystem below its measurement (the
// B-steps), the lowering of the other sources' subsystems above their target value, the search
// of a table for its largest or smallest direct CLF, and the path searches of the post checks.
#include <cmath>
#include <map>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPPaths.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"

namespace {

// A NaN is not equal to anything, itself included, so the comparison with NoValue alone would miss
// it.
bool BStepIsMissing(double d) { return d == CGfxCalc::NoValue || std::isnan(d); }

constexpr double kBStepPresent = 9e-21;      // a CLF above it is present
// With kBStepPresent this forms a narrow window around 1e-20, so B5 recognises the floor without
// an exact comparison of doubles.
constexpr double kBStepFloorTop = 1.1e-20;   // a global CLF below it still sits at its floor
constexpr int kBStepMaxPasses = 100;         // passes of B2 and B3

CString BStepSource(CHSEAResultData* pResult) {
    return pResult ? ahppaths::Base(pResult->GetSourceSubsystem()) : CString();
}

// True when a is larger than b at ten significant digits. Values not above 0 have no digits to
// compare and are compared as they stand.
bool BStepLargerAtTenDigits(double a, double b) {
    if (!(a > 0) || !(b > 0)) return a > b;
    // The smaller exponent sets the scale, so that the smaller value keeps its digits. For
    // 2.00000000004e-3 and 2.00000000002e-3 both exponents are -2 and the scale is 1e12; both
    // values floor to 2000000000, so the first does not count as larger, although a plain
    // comparison would say so.
    const int ea = static_cast<int>(std::trunc(std::log10(a)));
    const int eb = static_cast<int>(std::trunc(std::log10(b)));
    const double scale = std::pow(10.0, 10 - std::min(ea, eb));
    return std::floor(a * scale) > std::floor(b * scale);
}

}  // namespace

// ---- shared pieces of the B-steps and the post checks ------------------------------------------

int CAutoHP::BStepApply(int bDirect, LPCTSTR lpszFrom, LPCTSTR lpszTo, double dValue, LPCTSTR lpszUpdate,
                        LPCTSTR lpszNegative, LPCTSTR lpszUndo) {
    // Returns 1 when the update stands, 0 when it led to a negative modal energy and was taken
    // back, and -1 when the updater made none. Callers must keep 0 and -1 apart, since they react
    // differently to them. The undo removes the latest update, so no other update may come between
    // making this one and checking it.
    CUpdateLog* pLog = bDirect ? m_updater.MakeDClfUpdate(lpszFrom, lpszTo, dValue, 1)
                               : m_updater.MakeGClfUpdate(lpszFrom, lpszTo, dValue, 1);
    if (!pLog) return -1;
    AHP_TRACE("%s%e", lpszUpdate, dValue);
    if (!m_updater.HasNegativeEnergy()) return 1;
    AHP_TRACE("%s", lpszNegative);
    m_updater.UndoLastUpdate(1);
    AHP_TRACE("%s", lpszUndo);
    return 0;
}

// One raise attempt for the loops of B2 and B3: 1 tells the caller to stop, 0 to make another
// pass. It stops on success, on an error of CLF_UP, at the safe maximum and on an abort. bB2
// changes the wording and order of the trace, not the outcome.
int CAutoHP::BStepRaisePass(LPCTSTR lpszSS1, LPCTSTR lpszSS2, int bB2) {
    double dMax = 0.0;
    const int r = CLF_UP(m_resultData.GetResultData(), lpszSS1, lpszSS2, 1, &dMax);
    if (r == 1) {
        AHP_TRACE(bB2 ? "(8)\tgoto YSE" : "(8)\tgoto YES");
        return 1;
    }
    if (r != 0) {
        AHP_TRACE("(8)\texception occurs");
        return 1;
    }
    AHP_TRACE("(8)\tgoto NO");
    const double dExp = GetSafeMaxClf(lpszSS1, lpszSS2, m_nFreqIndex);
    if (bB2) {
        AHP_TRACE("(27)\tCLF_exp_SS1_SS2=%e", dExp);
        AHP_TRACE("(27)\tCLF_max_SS1_SS2=%e", dMax);
    } else {
        AHP_TRACE("(27)\tCLF_max_SS1_SS2=%e", dMax);
        AHP_TRACE("(27)\tCLF_exp_SS1_SS2=%e", dExp);
    }
    // An exact match of the value from CLF_UP with the safe maximum ends the passes just as a
    // success does.
    if (dMax == dExp) {
        AHP_TRACE(bB2 ? "(27)\tgoto YSE" : "(27)\tgoto YES");
        return 1;
    }
    AHP_TRACE("(27)\tgoto NO");
    return g_bAHPAbort.load() ? 1 : 0;
}

// Fills the table with a copy of layer 0 of the current group, so B3 can remove an entry without
// touching the layer. A group index out of range, a group without layers or a null layer leaves
// the table empty, which B2 and B3 treat as having no partner.
void CAutoHP::GetCurrentLayer0(CHSEASubsystemTable& table) const {
    table.RemoveAll();
    if (m_nGroup < 0 || static_cast<std::size_t>(m_nGroup) >= m_arrLayers.size()) return;
    const auto& layers = m_arrLayers[static_cast<std::size_t>(m_nGroup)];
    if (!layers.empty() && layers[0]) table.Copy(*layers[0]);
}

// ---- SelectDClfExtreme ------------------------------------------------------------------------

int CAutoHP::SelectDClfExtreme(int bLargest, LPCTSTR lpszSS, const CHSEASubsystemTable& table, int /*nBand*/,
                               double& dValue) {
    // Missing values are passed over, also in the first place: a missing first value would
    // otherwise be compared as the smallest of all.
    int nChosen = -1;
    double dBest = 0.0;
    for (int i = 0; i < table.GetCount(); ++i) {
        const double d = m_resultData.GetDClf(lpszSS, table.GetName(i));
        if (BStepIsMissing(d)) continue;
        // The strict comparisons keep the first of equal values. The values NoValue, 2e-3, 5e-3
        // and 5e-3 with bLargest set give index 2. When all are missing the result is -1 and
        // dValue stays as the caller set it.
        if (nChosen == -1 || (bLargest ? d > dBest : d < dBest)) {
            nChosen = i;
            dBest = d;
        }
    }
    if (nChosen != -1) dValue = dBest;
    return nChosen;
}

// ---- UpCorrection -----------------------------------------------------------------------------

int CAutoHP::UpCorrection(LPCTSTR lpszSS2, double dTarget) {
    // Tries a raise through CLF_UP first and turns to B5 or B2 only when that reports 0 and stops
    // short of the safe maximum. SS1 comes from the current result data, so the result must be set
    // before the call. Returns 0 without a name, otherwise 1 or what the chosen step returns.
    AHP_STEP_FRAME("UpCorrection", 0);
    const CString SS1 = BStepSource(m_resultData.GetResultData());
    AHP_TRACE("-> UpCorrection");
    AHP_TRACE("(UC)\tSS1=%s", SS1.GetString());
    AHP_TRACE("(UC)\tSS2=%s", lpszSS2 ? lpszSS2 : "");
    if (!lpszSS2) {
        AHP_TRACE("<- UpCorrection");
        return 0;
    }
    const CString SS2(lpszSS2);
    double dMax = 0.0;
    const int r = CLF_UP(m_resultData.GetResultData(), SS1, SS2, 1, &dMax);
    int nResult = 1;
    if (r == 1) {
        AHP_TRACE("(8)\tgoto YES");
    } else if (r != 0) {
        AHP_TRACE("(8)\texception occurs");
    } else {
        AHP_TRACE("(8)\tgoto NO");
        const double dExp = GetSafeMaxClf(SS1, SS2, m_nFreqIndex);
        AHP_TRACE("(27)\tCLF_max_SS1_SS2=%e", dMax);
        AHP_TRACE("(27)\tCLF_exp_SS1_SS2=%e", dExp);
        if (dMax == dExp) {
            AHP_TRACE("(27)\tgoto YES");
        } else {
            const double g = m_resultData.GetGClf(SS1, SS2);
            AHP_TRACE("(9)\tCLF_g_SS1_SS2=%e", g);
            // The global CLF decides the way on: one that is present is handled by B5, while
            // without it B2 first works on the couplings of SS1 to its other partners.
            if (g > kBStepPresent) {
                AHP_TRACE("(9)\tgoto YES");
                nResult = B5(SS2, dTarget);
            } else {
                AHP_TRACE("(9)\tgoto NO");
                nResult = B2(SS2, dTarget);
            }
        }
    }
    AHP_TRACE("<- UpCorrection");
    return nResult;
}

// ---- B5 ---------------------------------------------------------------------------------------

int CAutoHP::B5(LPCTSTR lpszSS2, double dTarget) {
    // Sets a global CLF that still sits at its floor to a share of the gap between the direct CLF
    // and the safe maximum, and halves the share while the error of SS2 stays too high. If that
    // does not settle the error, or the global CLF is outside the floor window from the start,
    // CLF_UP makes the last raise.
    AHP_STEP_FRAME("B5", 0);
    const CString SS1 = BStepSource(m_resultData.GetResultData());
    AHP_TRACE("-> B5");
    AHP_TRACE("(B5)\tSS1=%s", SS1.GetString());
    AHP_TRACE("(B5)\tSS2=%s", lpszSS2 ? lpszSS2 : "");
    if (!lpszSS2) {
        AHP_TRACE("<- B5");
        return 0;
    }
    const CString SS2(lpszSS2);
    const double g = m_resultData.GetGClf(SS1, SS2);
    AHP_TRACE("(g1)\tCLF_g_SS1_SS2=%e", g);
    if (g > kBStepPresent && g < kBStepFloorTop) {
        AHP_TRACE("(g1)\tgoto YES");
        double beta = 0.5;
        for (;;) {
            const double C = GetSafeMaxClf(SS1, SS2, m_nFreqIndex);
            const double d = m_resultData.GetDClf(SS1, SS2);
            // With C = 1e-2 and an unchanged d = 2e-3 the rounds try 4e-3, 2e-3, 1e-3 and so on.
            // Since beta is at most 0.5, the direct and the new global CLF together stay below C
            // as long as d is below C.
            const double dNew = (C - d) * beta;
            AHP_TRACE("(g2)\tBeta=%e", beta);
            AHP_TRACE("(g2)\tCLF_exp_SS1_SS2=%e", C);
            AHP_TRACE("(g2)\tCLF_d_SS1_SS2=%e", d);
            AHP_TRACE("(g2)\tCLF_g_new_SS1_SS2=%e", dNew);
            // A value the updater refuses changes nothing: the global raise takes over.
            const int nApplied =
                BStepApply(0, SS1, SS2, dNew, "(g2)\tUpdate CLF_g_SS1_SS2=", "(g2)\tNegativeME", "(g2)\tUndo Update");
            if (nApplied == -1) break;
            if (nApplied == 0) {
                AHP_TRACE("<- B5");
                return 1;
            }
            const double e = m_mer.GetMERError(SS2);
            AHP_TRACE("(3)\tSS2 Err=%e", e);
            AHP_TRACE("(3)\tTargetValue=%e", dTarget);
            if (std::fabs(e) <= dTarget) {
                AHP_TRACE("(3)\tgoto YES");
                AHP_TRACE("<- B5");
                return 1;
            }
            AHP_TRACE("(3)\tgoto NO");
            // An error that is not above 0 means the value just set is no longer too large, so
            // more halving would lead away from the target. A NaN ends the loop here too. The last
            // update stays in place.
            if (!(e > 0)) {
                AHP_TRACE("(5)\tgoto NO");
                break;
            }
            AHP_TRACE("(5)\tgoto YES");
            beta *= 0.5;
            if (g_bAHPAbort.load()) break;
        }
    } else {
        AHP_TRACE("(g1)\tgoto NO");
    }
    // The outcome of this raise is only traced; B5 returns 1 whatever it is.
    const int r = CLF_UP(m_resultData.GetResultData(), SS1, SS2, 0, nullptr);
    AHP_TRACE(r == 1 ? "(8)\tgoto YES" : r == 0 ? "(8)\tgoto NO" : "(8)\texception occurs");
    AHP_TRACE("<- B5");
    return 1;
}

// ---- B2 ---------------------------------------------------------------------------------------

int CAutoHP::B2(LPCTSTR lpszSS2, double dTarget) {
    // Moves direct CLF of the strongest partner in F into the global CLF of the same pair and then
    // tries the raise of SS2 again, pass by pass. B3 takes over when F is empty or when the
    // largest direct CLF in F no longer exceeds that of SS2; it lowers direct CLFs without moving
    // them elsewhere.
    AHP_STEP_FRAME("B2", 0);
    AHP_STEP_TRACE("B2");
    const CString SS1 = BStepSource(m_resultData.GetResultData());
    const CString SS2(lpszSS2 ? lpszSS2 : "");
    AHP_TRACE("(B2)\tSS1=%s", SS1.GetString());
    AHP_TRACE("(B2)\tSS2=%s", SS2.GetString());
    CHSEASubsystemTable layer0, F;
    GetCurrentLayer0(layer0);
    m_resultData.SelectByDcGClf(SS1, layer0, F, 1);
    if (F.GetCount() == 0) {
        AHP_TRACE("(13)\tgoto NO");
        return B3(SS2, dTarget);
    }
    AHP_TRACE("(13)\tgoto YES");
    for (int i = 0; i < F.GetCount(); ++i)
        AHP_TRACE("(14)\tSSx=%s\tDCGCLF_SS1_SSx=%e\tDCLF_SS1_SSx=%e", F.GetName(i).GetString(),
                  m_resultData.GetDcGClf(SS1, F.GetName(i)), m_resultData.GetDClf(SS1, F.GetName(i)));
    for (int nPass = 0;; ++nPass) {
        // Each pass moves half of a direct CLF into the global one; a run that has not reached
        // the maximum after the bound would only keep halving.
        if (nPass >= kBStepMaxPasses) {
            AHP_TRACE("(B2)\tpass limit reached");
            return 1;
        }
        for (int i = 0; i < F.GetCount(); ++i)
            AHP_TRACE("(15)\tSSx=%s\tDCLF_SS1_SSx=%e", F.GetName(i).GetString(), m_resultData.GetDClf(SS1, F.GetName(i)));
        double d3 = 0.0;
        const int n3 = SelectDClfExtreme(1, SS1, F, m_nFreqIndex, d3);
        // F has entries here, but a direct CLF is missing for each of them, so there is nothing to
        // move.
        if (n3 == -1) return 0;
        const CString SS3 = F.GetName(n3);
        AHP_TRACE("(15)\tMax DCLF SS(SS3)=%s", SS3.GetString());
        AHP_TRACE("(15)\tDCLF_SS1_SS3=%e", d3);
        const double d2 = m_resultData.GetDClf(SS1, SS2);
        AHP_TRACE("(15b)\tDCLF_SS1_SS2=%e", d2);
        if (BStepIsMissing(d2)) return 0;
        // When SS2 is itself the leader of F, both values are the same and B3 follows. Comparing
        // ten digits keeps rounding noise between two nearly equal CLFs from counting as a
        // difference.
        if (!BStepLargerAtTenDigits(d3, d2)) {
            AHP_TRACE("(15b)\tgoto NO");
            return B3(SS2, dTarget);
        }
        AHP_TRACE("(15b)\tgoto YES");
        const double g3 = m_resultData.GetDcGClf(SS1, SS3);
        // What the direct CLF loses the global one gains: d3 = 4e-3 and g3 = 1e-3 become 2e-3 and
        // 3e-3, and the sum stays 5e-3.
        double dNewD = 0.5 * d3, dNewG = 0.5 * d3 + g3;
        AHP_TRACE("(15a)\tDCLF_SS1_SS3=%e", d3);
        AHP_TRACE("(15a)\tDCLF_new_SS1_SS3=%e", dNewD);
        AHP_TRACE("(15a)\tDCGCLF_SS1_SS3=%e", g3);
        AHP_TRACE("(15a)\tDCGCLF_new_SS1_SS3=%e", dNewG);
        CHSEASubsystemTable H, G, V;
        ChartLinkedSubsystems(SS1, H);
        for (int i = 0; i < H.GetCount(); ++i) {
            const CString x = H.GetName(i);
            AHP_TRACE("(16)\t%s\t%e\t%e\t%e", x.GetString(), GetSafeMaxClf(SS1, x, m_nFreqIndex),
                      m_resultData.GetGClf(SS1, x), m_resultData.GetDClf(SS1, x));
        }
        // The linked subsystems are narrowed in two steps, from H to G and from G to V. The
        // smallest direct CLF left in V is then the lower bound for the new direct CLF of SS3.
        m_resultData.SafeUpdateClf(SS1, H, G, 1);
        m_resultData.SelectByGClf(SS1, G, V, 0, -1);
        double dMin = 0.0;
        const int nMin = SelectDClfExtreme(0, SS1, V, m_nFreqIndex, dMin);
        AHP_TRACE("(16)\tDClf_min_SS=%s", nMin == -1 ? "" : V.GetName(nMin).GetString());
        // Without a partner nothing bounds the new direct CLF: the halved values stand.
        if (nMin == -1 || dNewD > dMin) {
            AHP_TRACE("(16)\tgoto YES");
        } else {
            AHP_TRACE("(16)\tgoto NO");
            // The bound replaces the half, and the global CLF takes the rest so that the sum is
            // kept: d3 = 4e-3, g3 = 1e-3 and dMin = 2.5e-3 give 2.5e-3 for both.
            dNewD = dMin;
            dNewG = d3 - dNewD + g3;
            AHP_TRACE("(33)\tDCLF_new_SS1_SS3=%e", dNewD);
            AHP_TRACE("(33)\tGCLF_new_SS1_SS3=%e", dNewG);
        }
        // Only the result 0 ends the step here; a refused update (-1) lets the pass go on. The
        // direct CLF goes first, and when it is taken back the global one is not tried.
        if (BStepApply(1, SS1, SS3, dNewD, "(?)\tUpdate CLF_d_SS1_SS3=", "(?)\tNegative ME", "(?)\tUndo Update") == 0 ||
            BStepApply(0, SS1, SS3, dNewG, "(?)\tUpdate CLF_g_SS1_SS3=", "(?)\tNegative ME", "(?)\tUndo Update") == 0)
            return 1;
        if (BStepRaisePass(SS1, SS2, 1)) return 1;
    }
}

// ---- B3 ---------------------------------------------------------------------------------------

int CAutoHP::B3(LPCTSTR lpszSS2, double dTarget) {
    // Lowers the largest direct CLF from SS1 to another subsystem of layer 0 by a fifth per pass
    // and tries the raise of SS2 after each one. The partner's own error is checked before and
    // after the change, so that raising SS2 does not push a measured partner out of its target.
    AHP_STEP_FRAME("B3", 0);
    AHP_STEP_TRACE("B3");
    const CString SS1 = BStepSource(m_resultData.GetResultData());
    const CString SS2(lpszSS2 ? lpszSS2 : "");
    AHP_TRACE("(B3)\tSS1=%s", SS1.GetString());
    AHP_TRACE("(B3)\tSS2=%s", SS2.GetString());
    // True lets the step go on with SS3: it has no measured ER for this source, or its error is
    // still inside the target. An error equal to the target already counts as outside.
    const auto judge = [&](const CString& SS3, bool bAfterChange) -> bool {
        const double er = GetExpER(SS1, SS3, m_nFreqIndex);
        AHP_TRACE("(24a)\tER_exp_SS3=%e", er);
        if (!(er > 0)) {
            AHP_TRACE("(24a)\tgoto NO");
            return true;
        }
        AHP_TRACE("(24a)\tgoto YES");
        const double e = m_mer.GetMERError(SS3);
        AHP_TRACE("(24)\tSS3 Err=%e", e);
        AHP_TRACE("(24)\tTargetError=%e", dTarget);
        if (std::fabs(e) >= dTarget) {
            AHP_TRACE("(24)\tgoto NO");
            return false;
        }
        AHP_TRACE("(24)\tgoto YES");
        (void)bAfterChange;
        return true;
    };
    for (int nPass = 0;; ++nPass) {
        if (nPass >= kBStepMaxPasses) {
            AHP_TRACE("(B3)\tpass limit reached");
            return 1;
        }
        CHSEASubsystemTable A;
        GetCurrentLayer0(A);
        // SS2 is the coupling to be raised, so it must not be picked as the one to lower.
        if (A.Find(SS2) != -1) A.RemoveAt(A.Find(SS2));
        for (int i = 0; i < A.GetCount(); ++i)
            AHP_TRACE("(23)\tSSx=%s\tDCLF_SS1_SSx=%e", A.GetName(i).GetString(), m_resultData.GetDClf(SS1, A.GetName(i)));
        double d3 = 0.0;
        const int n3 = SelectDClfExtreme(1, SS1, A, m_nFreqIndex, d3);
        // Without a partner there is no direct CLF to lower.
        if (n3 == -1) {
            AHP_TRACE("(23)\tSS3=");
            return 1;
        }
        const CString SS3 = A.GetName(n3);
        AHP_TRACE("(23)\tSS3=%s", SS3.GetString());
        if (!judge(SS3, false)) return 1;
        // The table is built anew on each pass, so the choice follows the changes: 5e-3 falls to
        // 4e-3, and if another partner has 4.5e-3, that one is lowered next, to 3.6e-3.
        const double dNew = 0.8 * d3;
        AHP_TRACE("(25)\tBeta=%e", 0.8);
        AHP_TRACE("(25)\tCLF_d_SS1_SS3=%e", d3);
        AHP_TRACE("(25)\tCLF_new_d_SS1_SS3=%e", dNew);
        const int nApplied =
            BStepApply(1, SS1, SS3, dNew, "(20)\tUpdate CLF_d_SS1_SS3=", "(20)\tNegativeME", "(20)\tUndo Update");
        if (nApplied == 0) return 1;
        // Only a change that was really made is judged again. If it leaves SS3 outside the target,
        // this last lowering is taken back, while those of earlier passes stay.
        if (nApplied == 1 && !judge(SS3, true)) {
            m_updater.UndoLastUpdate(1);
            AHP_TRACE("(25a)\tUndo Update");
            return 1;
        }
        if (BStepRaisePass(SS1, SS2, 0)) return 1;
    }
}

// ---- CorrectOtherSrcSSs -----------------------------------------------------------------------

int CAutoHP::CorrectOtherSrcSSs(int nLayer) {
    // Takes each result in turn as the source SS0 and lowers subsystems of the other sources whose
    // error is above the target value. A subsystem whose error lies below the negative target
    // value is not raised here. The return value is 0 in every case.
    AHP_STEP_FRAME("CorrectOtherSrcSSs", 0);
    AHP_TRACE("-> CorrectOtherSrcSSs");
    AHP_TRACE("Result Data (SS0) Loop start");
    for (std::size_t c = 0; c < m_arrResultData.size() && !g_bAHPAbort.load(); ++c) {
        // This has to come before the inner loop, which reads the errors from m_mer for the result
        // made current here.
        PreResultDataProcess(static_cast<int>(c));
        const CString SS0 = FirstInputSubsystem(m_arrResultData[c]);
        AHP_TRACE("SS0=%s", SS0.GetString());
        AHP_TRACE("Result Data (SS1) Loop start");
        const double tv0 = TargetValueOf(SS0);
        for (std::size_t i = 0; i < m_arrResultData.size() && !g_bAHPAbort.load(); ++i) {
            if (i == c) continue;
            const CString SS1 = FirstInputSubsystem(m_arrResultData[i]);
            AHP_TRACE("SS1=%s", SS1.GetString());
            const double er = GetExpER(SS0, SS1, m_nFreqIndex);
            AHP_TRACE("(a) ER_SS0_SS1=%e", er);
            if (er > 0) {
                const double e = m_mer.GetMERError(SS1);
                // A subsystem coupled to the main target is held to 1.0, the others to the target
                // value of SS0.
                const double tv = IsTargetCoupled(SS1) ? 1.0 : tv0;
                AHP_TRACE("(3) SS1 Error=%e", e);
                AHP_TRACE("(3)\tTargetValue=%e", tv);
                if (std::fabs(e) <= tv) break;
                if (e > tv) {
                    AHP_TRACE("(5) go to YES(b1)");
                    if (nLayer != 0)
                        DownCorrection2nd(SS1, tv);
                    else
                        DownCorrection(SS1, tv);
                }
            }
            AHP_TRACE("change the src ss (SS1)");
        }
        AHP_TRACE("Result Data (SS1) Loop end");
    }
    AHP_TRACE("Result Data (SS0) Loop end");
    AHP_TRACE("<- CorrectOtherSrcSSs");
    return 0;
}

// ---- path searches of the post checks ---------------------------------------------------------

BOOL CAutoHP::GetLoopedPathSubsystems(CHSEAResultData* pResult, LPCTSTR lpszSS, CHSEASubsystemTable& table) {
    // Takes the first path in rank order that closes a loop at lpszSS and lists its subsystems
    // backwards from there. PostLoopCheck relies on that order: entry 0 is lpszSS and entry 1 the
    // subsystem before it on the path. The table is empty whenever FALSE is returned.
    table.RemoveAll();
    if (g_bAHPAbort.load() || !pResult || !lpszSS) return FALSE;
    const CString SS = ahppaths::Base(lpszSS);
    CHSEADominantPathData* pPaths = CalcCheckPaths(pResult, WithWaveSign(SS));
    if (!pPaths) return FALSE;
    const int b = m_nFreqIndex;
    for (int r = 0; r < pPaths->GetRankCount(); ++r) {
        const int nLength = pPaths->GetPathLength(b, r);
        bool bNoInflow = false;
        for (int k = 0; k < nLength; ++k)
            if (pPaths->GetNodeMarker(b, r, k) == DP_MARKER_NO_INFLOW) bNoInflow = true;
        // A marker for missing inflow anywhere on the path, or an empty path, ends the whole
        // search and not just this rank.
        if (bNoInflow || nLength <= 0) break;
        if (nLength < 2 || pPaths->GetNodeMarker(b, r, nLength - 1) != DP_MARKER_LOOP) continue;
        if (ahppaths::Base(pPaths->GetNodeName(b, r, nLength - 2)) != SS) continue;
        table.Add(SS);
        // The last node carries the loop marker and the one before it is SS, so the walk starts at
        // nLength - 3. The nodes x, y, z, SS and the loop end give the table SS, z, y, x.
        for (int k = nLength - 3; k >= 0; --k) table.Add(ahppaths::Base(pPaths->GetNodeName(b, r, k)));
        break;
    }
    pPaths->ExternalRelease();
    return table.GetCount() > 0;
}

// Searches the paths that lead to the source itself for a structural subsystem at the head of a
// path with a direct CLF into the source. The first hit in rank order wins, and strName is written
// only then.
BOOL CAutoHP::GetInversePathSubsystem(CHSEAResultData* pResult, CString& strName) {
    if (g_bAHPAbort.load() || !pResult) return FALSE;
    const CString source = FirstInputSubsystem(pResult);
    CHSEADominantPathData* pPaths = CalcCheckPaths(pResult, WithWaveSign(source));
    if (!pPaths) return FALSE;
    const int b = m_nFreqIndex;
    CAHPResultData result;
    BindResult(result, pResult);
    BOOL bFound = FALSE;
    for (int r = 0; r < pPaths->GetRankCount() && !bFound; ++r) {
        if (pPaths->GetPathLength(b, r) <= 0) continue;
        const int nMarker = pPaths->GetNodeMarker(b, r, 0);
        // A path whose head is the input or has no inflow offers no subsystem to return, so the
        // next rank is tried.
        if (nMarker == DP_MARKER_INPUT || nMarker == DP_MARKER_NO_INFLOW) continue;
        const CString node = ahppaths::Base(pPaths->GetNodeName(b, r, 0));
        if (result.GetDClf(node, source) > 0 && IsStructure(node)) {
            strName = node;
            bFound = TRUE;
        }
    }
    pPaths->ExternalRelease();
    return bFound;
}

// ---- post checks ------------------------------------------------------------------------------

namespace {

// TV(source, x): the source's target value (3.0 without an entry), 1.0 for a neighbour of the
// main target.
double BStepTargetValue(const CAutoHP& ahp, const CString& source, bool bNeighbour) {
    return bNeighbour ? 1.0 : ahp.TargetValueOf(source);
}

}  // namespace

// For each source whose dominant path loops at the main target, halves the direct CLF from the
// target to the next subsystem of the loop until the loop is gone. That subsystem is then
// corrected if it is measured for this source and its error lies outside its target value.
int CAutoHP::PostLoopCheck() {
    AHP_STEP_FRAME("PostLoopCheck", 0);
    AHP_TRACE("-> PostLoopCheck");
    const CString target = m_strTarget;
    AHP_TRACE("Target Subsystem=%s", target.GetString());
    if (target.IsEmpty()) {
        AHP_TRACE("<- PostLoopCheck");
        return 0;
    }
    AHP_TRACE("(106) Result Data Loop start");
    for (std::size_t i = 0; i < m_arrResultData.size() && !g_bAHPAbort.load(); ++i) {
        CHSEAResultData* pResult = m_arrResultData[i];
        const CString source = FirstInputSubsystem(pResult);
        AHP_TRACE("SSsrc=%s", source.GetString());
        CHSEASubsystemTable A;
        // Searches the paths afresh and refills A, so it serves as the first test and as the test
        // after each halving. At least two entries are required because entry 1 is read next.
        const auto form = [&]() {
            const BOOL bLoop = GetLoopedPathSubsystems(pResult, target, A);
            for (int k = 0; k < A.GetCount(); ++k) AHP_TRACE("(107) Path%d SSx=%s", k, A.GetName(k).GetString());
            return bLoop && A.GetCount() > 1 && IsTargetSubsystem(A.GetName(0));
        };
        if (!form()) {
            AHP_TRACE("(108) go to NO");
            AHP_TRACE("change the next source subsystem");
            continue;
        }
        AHP_TRACE("(108) go to YES(109)");
        CAHPResultData result;
        BindResult(result, pResult);
        CString SSa;
        bool bNext = false;
        for (int nPass = 0;; ++nPass) {
            // Read again on each pass, since form() may have found a different loop after the last
            // halving. The checks after the loop use the subsystem of the last pass.
            SSa = A.GetName(1);
            const double d = result.GetDClf(target, SSa);
            const double dNew = 0.5 * d;
            AHP_TRACE("(109) DCLF_SSc_SSa=%e", d);
            AHP_TRACE("(110) Alpha=%e", 0.5);
            AHP_TRACE("(110) DCLF_new_SSc_SSa=%e", dNew);
            const int nApplied = BStepApply(1, target, SSa, dNew, "(20) Update DCLF_SSc_SSa=", "NegativeME", "Undo Update");
            // A refused update ends the halving, but SSa is still checked below; one that was
            // taken back moves on to the next source.
            if (nApplied == -1) break;
            if (nApplied == 0) {
                AHP_TRACE("change the next source subsystem");
                bNext = true;
                break;
            }
            // A loop that halving does not break within the bound is left as it stands.
            if (g_bAHPAbort.load() || nPass + 1 >= kBStepMaxPasses || !form()) break;
            AHP_TRACE("(108) go to YES(110)");
        }
        if (bNext || g_bAHPAbort.load()) continue;
        const double er = GetExpER(source, SSa, m_nFreqIndex);
        AHP_TRACE("(111) ER_exp_SSsrc_SSa=%e", er);
        if (!(er > 0)) {
            AHP_TRACE("(111) go to NO");
            AHP_TRACE("change the next source subsystem");
            continue;
        }
        // The error is read through a local CAHPMER bound to this result, because source i becomes
        // the current one only at PreResultDataProcess further down, which must run before
        // CorrectTargetSubsystem.
        CAHPMER mer;
        mer.SetFreqIndex(m_nFreqIndex);
        mer.SetResultData(pResult);
        const double e = mer.GetMERError(SSa);
        const double tv = BStepTargetValue(*this, source, IsTargetCoupled(SSa) != 0);
        AHP_TRACE("(112) SSa Error=%e", e);
        AHP_TRACE("(112)\tTargetValue=%e", tv);
        if (BStepIsMissing(e) || std::fabs(e) <= tv) {
            AHP_TRACE("(112) go to YES");
            AHP_TRACE("change the next source subsystem");
            continue;
        }
        AHP_TRACE("(112) go to NO");
        PreResultDataProcess(static_cast<int>(i));
        CorrectTargetSubsystem(SSa, tv);
    }
    AHP_TRACE("(106) Result Data Loop end");
    AHP_TRACE("<- PostLoopCheck");
    return 0;
}

// Finds sources that are fed by a structural subsystem at the head of one of their own paths and
// lowers the direct CLF from it into the source. The coupling is left alone when another source
// with a measured ER into the same subsystem also depends on it. After a lowering the other
// sources are checked again for that subsystem.
int CAutoHP::PostInverseCheck() {
    AHP_STEP_FRAME("PostInverseCheck", 0);
    AHP_TRACE("-> PostInverseCheck");
    AHP_TRACE("(100) Result Data Loop start");
    // The loops run over a copy of the pointer list, so their count does not follow changes of
    // m_arrResultData. The index j is also passed to PreResultDataProcess, so both lists must keep
    // the same order.
    const std::vector<CHSEAResultData*> results = m_arrResultData;
    for (std::size_t i = 0; i < results.size() && !g_bAHPAbort.load(); ++i) {
        CHSEAResultData* pResult = results[i];
        const CString SS0 = FirstInputSubsystem(pResult);
        AHP_TRACE("SS0(src SS)=%s", SS0.GetString());
        CString SS1;
        const BOOL bFound = GetInversePathSubsystem(pResult, SS1);
        AHP_TRACE("(101) SS1(inverse SS)=%s", SS1.GetString());
        if (!bFound) {
            AHP_TRACE("(101) go to NO");
            AHP_TRACE("change the src ss");
            continue;
        }
        AHP_TRACE("(101) go to YES");
        CAHPResultData result;
        BindResult(result, pResult);
        const double d0 = result.GetDClf(SS1, SS0);
        AHP_TRACE("(102) DCLF_SS1_SS0=%e", d0);
        AHP_TRACE("(102a)(102b)(102c) Result Data Loop start");
        bool bAmong = false;
        for (std::size_t j = 0; j < results.size() && !bAmong && !g_bAHPAbort.load(); ++j) {
            if (j == i) continue;
            const CString SS2 = FirstInputSubsystem(results[j]);
            AHP_TRACE("(102a) SS2=%s", SS2.GetString());
            const double er = GetExpER(SS2, SS0, m_nFreqIndex);
            AHP_TRACE("(102a) ER_exp_SS2_SS0=%e", er);
            if (!(er > 0)) continue;
            CAHPResultData other;
            BindResult(other, results[j]);
            CHSEASubsystemTable heads;
            CAHPResultData::PathShareSelection sel;
            sel.Subsystem = SS0;
            sel.Fraction = 0.2;
            sel.Output = &heads;
            // The subsystems come back in heads through sel.Output. Finding SS1 among them means
            // that its coupling into SS0 also matters for the source SS2, so it is not lowered.
            other.DumpPowerContributions(sel);
            for (int k = 0; k < heads.GetCount(); ++k) AHP_TRACE("(102b) SS0 DP_SS=%s", heads.GetName(k).GetString());
            if (heads.Find(SS1) != -1)
                bAmong = true;
            else
                AHP_TRACE("change the source subsystem");
        }
        AHP_TRACE("(102a)(102b)(102c) Result Data Loop end");
        if (bAmong) {
            AHP_TRACE("(102c) go to YES");
            continue;
        }
        AHP_TRACE("(102c) go to NO");
        bool bUndone = false;
        double alpha = 1.0;
        for (int n = 1; n <= 5 && !g_bAHPAbort.load(); ++n) {
            alpha *= 0.5;
            // Alpha applies to the first value d0 and not to the lowered one, so d0 = 3.2e-3 gives
            // 1.6e-3, 8e-4, 4e-4, 2e-4 and 1e-4. Five rounds at most leave a 32nd of the start
            // value.
            const double dNew = alpha * d0;
            AHP_TRACE("(103) iteration count=%d", n);
            AHP_TRACE("(103) Alpha=%e", alpha);
            AHP_TRACE("(103) DCLF_new_SS1_SS0=%e", dNew);
            const int nApplied = BStepApply(1, SS1, SS0, dNew, "(20) Update DCLF_SS1_SS0=", "NegativeME", "Undo Update");
            if (nApplied == -1) break;
            if (nApplied == 0) {
                bUndone = true;
                break;
            }
            // The search only decides whether to go on: the lowering stays on the first pair.
            CString again;
            if (!GetInversePathSubsystem(pResult, again)) {
                AHP_TRACE("(101) go to NO");
                break;
            }
            AHP_TRACE("(101) go to YES(103)");
        }
        if (bUndone || g_bAHPAbort.load()) continue;
        AHP_TRACE("(104) Result Data Loop start");
        // A lower CLF into SS0 can change its energy for the other sources too, so each is checked
        // with its own target value. Result i is left out because SS0 is its input subsystem. A
        // missing error counts as nothing to correct.
        for (std::size_t j = 0; j < results.size() && !g_bAHPAbort.load(); ++j) {
            if (j == i) continue;
            const CString SS2 = FirstInputSubsystem(results[j]);
            CAHPMER mer;
            mer.SetFreqIndex(m_nFreqIndex);
            mer.SetResultData(results[j]);
            const double e = mer.GetMERError(SS0);
            const double tv = BStepTargetValue(*this, SS2, IsTargetCoupled(SS0) != 0);
            AHP_TRACE("(104) SS2=%s, SS0=%s Error=%e", SS2.GetString(), SS0.GetString(), e);
            AHP_TRACE("(104)\tTargetValue=%e", tv);
            if (BStepIsMissing(e) || std::fabs(e) <= tv) continue;
            PreResultDataProcess(static_cast<int>(j));
            CorrectTargetSubsystem(SS0, tv);
        }
        AHP_TRACE("(104) Result Data Loop end");
    }
    AHP_TRACE("(100) Result Data Loop end");
    AHP_TRACE("<- PostInverseCheck");
    return 1;
}
