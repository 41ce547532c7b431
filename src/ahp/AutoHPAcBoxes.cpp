// The CLF primitives of the acoustic flow charts (which CLF of a pair to change, its new
// value, its application as one update, whether it exists), the entry step of a target that
// is the main target, and the boxes of the second-layer chart that walk its paths. Subsystem
// names are those of the working table (without wave sign); look-ups go through the name map.
#include <cmath>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/DbgFile.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"
#include "solver/UpdateLog.h"

namespace {

constexpr double kAcBoxDefaultTarget = 3.0;
// Box slots and model results can then be tested with either AcIsUnset or AcIsMissing. If the two
// constants differed, a missing CLF copied into a slot would pass for a real one.
static_assert(CGfxCalc::NoValue == kAcClfUnset, "a missing result and an unset CLF share one mark");

// The target value of a source subsystem named with or without its wave sign; 3.0 without one.
double AcBoxTargetValue(const CAutoHP& ahp, LPCTSTR lpszSource) {
    return ahp.TargetValueOf(lpszSource ? lpszSource : "", kAcBoxDefaultTarget);
}

// The name of a path node without its wave suffix; empty for a marker node.
CString AcBoxNodeName(CHSEADominantPathData* pPaths, int nBand, int nRank, int nNode) {
    // Callers that look for a subsystem skip an empty name. In AC2_BOX_C2L02 a marker that sits
    // right before SS3 therefore ends in -2 and not in a wrong SS4.
    if (pPaths->GetNodeMarker(nBand, nRank, nNode) != DP_NODE_SUBSYSTEM) return CString();
    return CGfxUtil::WithoutWaveSuffix(pPaths->GetNodeName(nBand, nRank, nNode));
}

// The direct CLF a->b of the current source and that value times the factor into the box's
// pair slots (unset first); "exception occurs" and -2 when the CLF is not above 0, else 1.
int AcBoxScaleDirect(CAutoHP& ahp, int nCode, LPCTSTR lpszTag, LPCTSTR lpszPair, const CString& a, const CString& b,
                     double dFactor, double& dCurrent, double& dNew) {
    // The positive check is fixed to true here, so a CLF of 0 is refused as well. The caller's
    // __LINE__ travels along as nCode, which makes the log lines carry the place of the box and
    // not of this helper.
    const int nResult = AcScaleDirectClf(ahp, nCode, lpszTag, lpszPair, a, b, dFactor, true, dCurrent, dNew);
    if (nResult == 1) CDbgFile::TraceTimeCode(ahp.GetProcessLog(), nCode, "%s\tgo to YES", lpszTag);
    return nResult;
}

}  // namespace

// Computes a scaled direct CLF without touching the model; applying it is left to a later step.
// With d = 1e-3 and a factor of 0.8 it gives dCurrent = 1e-3 and dNew = 8e-4. With bPositive
// false, a zero or negative CLF is scaled too, and only a missing one is refused.
int AcScaleDirectClf(CAutoHP& ahp, int nCode, LPCTSTR lpszTag, const CString& strPair, const CString& a,
                     const CString& b, double dFactor, bool bPositive, double& dCurrent, double& dNew) {
    CDbgFile* pLog = ahp.GetProcessLog();
    // Both outputs are unset before the model is read, so a failed call can't leave values of an
    // earlier pass in the slots. Boxes such as AC2_BOX_A2L10 and AC2_BOX_A2L11 rely on the mark to
    // see that nothing was prepared.
    dCurrent = dNew = kAcClfUnset;
    const double d = ahp.m_resultData.GetDClf(a, b);
    CDbgFile::TraceTimeCode(pLog, nCode, "%s\tCLF_d_%s=%e", lpszTag, strPair.GetString(), d);
    // Written as !(d > 0) and not d <= 0, so that a NaN is refused too.
    if (AcIsMissing(d) || (bPositive && !(d > 0))) {
        CDbgFile::TraceTimeCode(pLog, nCode, "%s\texception occurs", lpszTag);
        return -2;
    }
    dCurrent = d;
    dNew = d * dFactor;
    CDbgFile::TraceTimeCode(pLog, nCode, "%s\tCLF_d_new_%s=%e", lpszTag, strPair.GetString(), dNew);
    return 1;
}


// ---- primitives -----------------------------------------------------------------------------------

int CAutoHP::COMP_DGCLF(LPCTSTR lpszPrefix, CHSEAResultData*, LPCTSTR lpszRole1, LPCTSTR lpszName1, LPCTSTR lpszRole2,
                        LPCTSTR lpszName2) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", "COMP_DGCLF");
    AHP_TRACE("%s\tSRC SS=%s", lpszPrefix, m_resultData.GetSourceName().GetString());
    AHP_TRACE("%s\t%s=%s", lpszPrefix, lpszRole1, lpszName1);
    AHP_TRACE("%s\t%s=%s", lpszPrefix, lpszRole2, lpszName2);
    const double d = m_resultData.GetDClf(lpszName1, lpszName2), g = m_resultData.GetGClf(lpszName1, lpszName2);
    AHP_TRACE("%s\tCLF_d_%s_%s=%e", lpszPrefix, lpszRole1, lpszRole2, d);
    AHP_TRACE("%s\tCLF_g_%s_%s=%e", lpszPrefix, lpszRole1, lpszRole2, g);
    // A tie goes to the direct CLF, although the log then shows "<". For g = 2e-4 and d = 1e-4 the
    // answer is 0; for g = d = 1e-4 it is 1.
    if (g > d) {
        AHP_TRACE("%s\tGlobal CLF %s Direct CLF", lpszPrefix, ">");
        return 0;
    }
    AHP_TRACE("%s\tGlobal CLF %s Direct CLF", lpszPrefix, "<");
    return 1;
}

// Works out a scaled CLF, direct or global, and leaves the model as it is; the caller puts dNew
// into a change list or applies it. Returns 1 with both outputs set, 19 for a direct pair that
// isn't connected, and -2 when the current CLF isn't above 0. On 19 and -2 both outputs are unset.
int CAutoHP::DGCLF_UPDOWN(LPCTSTR lpszPrefix, CHSEAResultData*, LPCTSTR lpszRole1, LPCTSTR lpszName1, LPCTSTR lpszRole2,
                          LPCTSTR lpszName2, double& dOld, double& dNew, double dFactor, int bDirect) {
    AHP_STEP_FRAME("DGCLF_UPDOWN", -1);
    AHP_TRACE("%s\tSRC SS=%s", lpszPrefix, m_resultData.GetSourceName().GetString());
    AHP_TRACE("%s\t%s=%s", lpszPrefix, lpszRole1, lpszName1);
    AHP_TRACE("%s\t%s=%s", lpszPrefix, lpszRole2, lpszName2);
    dOld = dNew = kAcClfUnset;
    double dValue = 0.0;
    if (bDirect) {
        // Only a direct CLF needs the two subsystems to be connected; the global branch skips this
        // test. A null model counts as not connected and gives 19 too.
        if (!m_pModel || m_pModel->IsConnected(lpszName1, lpszName2, 0) != 1) {
            AHP_TRACE("%s\t%s and %s not connected", lpszPrefix, lpszRole1, lpszRole2);
            return 19;
        }
        dValue = m_resultData.GetDClf(lpszName1, lpszName2);
    } else {
        dValue = m_resultData.GetGClf(lpszName1, lpszName2);
    }
    const char* kind = bDirect ? "d" : "g";
    AHP_TRACE("%s\tCLF_%s_%s_%s=%e", lpszPrefix, kind, lpszRole1, lpszRole2, dValue);
    // Scaling a zero, negative or NaN value would give no usable CLF, so the outputs keep the
    // unset mark set above.
    if (!(dValue > 0)) {
        AHP_TRACE("%s\texception occurs", lpszPrefix);
        return -2;
    }
    // A factor below 1 lowers the CLF and one above 1 raises it: 5e-3 with 0.8 gives 4e-3.
    const double d = dValue * dFactor;
    AHP_TRACE("%s\tCLF_%s_new_%s_%s=%e", lpszPrefix, kind, lpszRole1, lpszRole2, d);
    dOld = dValue;
    dNew = d;
    return 1;
}

// A CLF exists here when it is above 0, so a stored 0 counts as absent. Unlike DGCLF_UPDOWN, this
// doesn't ask whether the pair is connected, even for a direct CLF.
int CAutoHP::CLF_EXIST(LPCTSTR lpszPrefix, CHSEAResultData*, LPCTSTR lpszRole1, LPCTSTR lpszName1, LPCTSTR lpszRole2,
                       LPCTSTR lpszName2, int bDirect) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", "CLF_EXIST");
    AHP_TRACE("%s\tSRC SS=%s", lpszPrefix, m_resultData.GetSourceName().GetString());
    AHP_TRACE("%s\t%s=%s", lpszPrefix, lpszRole1, lpszName1);
    AHP_TRACE("%s\t%s=%s", lpszPrefix, lpszRole2, lpszName2);
    const double dValue = bDirect ? m_resultData.GetDClf(lpszName1, lpszName2) : m_resultData.GetGClf(lpszName1, lpszName2);
    AHP_TRACE("%s\tCLF_%s_%s_%s=%e", lpszPrefix, bDirect ? "d" : "g", lpszRole1, lpszRole2, dValue);
    return dValue > 0 ? 1 : 0;
}

// Applies one CLF to the model at once, without a change list. Returns 1 when the change stays, 0
// when the pair is excluded or the updater refuses it, -2 for a value not above 0, and 19 when the
// change was made but taken back. A caller that gets anything but 1 finds no change of this call
// left in the model.
int CAutoHP::DGCLF_UPDATE(LPCTSTR lpszPrefix, CHSEAResultData*, LPCTSTR lpszRole1, LPCTSTR lpszName1, LPCTSTR lpszRole2,
                          LPCTSTR lpszName2, double dNewValue, int bDirect) {
    AHP_STEP_FRAME("DGCLF_UPDATE", -1);
    AHP_TRACE("%s\tSRC SS=%s", lpszPrefix, m_resultData.GetSourceName().GetString());
    AHP_TRACE("%s\t%s=%s", lpszPrefix, lpszRole1, lpszName1);
    AHP_TRACE("%s\t%s=%s", lpszPrefix, lpszRole2, lpszName2);
    for (int i = 0; i < m_excludedClf.GetCount(); ++i)
        AHP_TRACE("%s\t[candidate]\texcluded clf=%s", lpszPrefix, m_excludedClf.GetKey(i).GetString());
    // The exclusion is tested before the value, so an excluded pair gives 0 even when dNewValue is
    // unset.
    if (m_excludedClf.IsExcluded(lpszName1, lpszName2)) {
        AHP_TRACE("%s\tclf(%s->%s) was excluded", lpszPrefix, lpszName1, lpszName2);
        return 0;
    }
    if (!(dNewValue > 0)) {
        AHP_TRACE("%s\texception occurs", lpszPrefix);
        return -2;
    }
    CUpdateLog* pApplied = nullptr;
    if (bDirect) {
        pApplied = m_updater.MakeDClfUpdate(lpszName1, lpszName2, dNewValue, 1);
        AHP_TRACE("%s\tUpdate CLF_d_%s_%s=%e", lpszPrefix, lpszRole1, lpszRole2, dNewValue);
    } else {
        pApplied = m_updater.MakeGClfUpdate(lpszName1, lpszName2, dNewValue, 1);
        AHP_TRACE("%s\tUpdate CLF_g_%s_%s=%e", lpszPrefix, lpszName1, lpszName2, dNewValue);
    }
    // A refused change is not applied.
    if (!pApplied) return 0;
    // Whether a modal energy turns negative shows only once the change is in the model, hence
    // apply, check, undo. No other update may come between, because UndoLastUpdate takes back the
    // latest one.
    if (m_updater.HasNegativeEnergy()) {
        AHP_TRACE("%s\tNegative ME", lpszPrefix);
        m_updater.UndoLastUpdate(1);
        AHP_TRACE("%s\tUndo Update", lpszPrefix);
        return 19;
    }
    return 1;
}

// ---- the entry of a main target -------------------------------------------------------------------

int CAutoHP::Correct_AC_CI(tagAcBoxContext* pContext, int /*nCaller*/) {
    AHP_STEP_FRAME("Correct_AC_CI", -1);
    if (!pContext) return -2;
    AHP_TRACE("-> Correct_AC_CI");
    AHP_TRACE("(?)\tcsSS(src)=%s", m_resultData.GetSourceName().GetString());
    AHP_TRACE("(?)\tcsSSt=%s", pContext->SSt.GetString());
    const double err = m_mer.GetMERError(pContext->SSt);
    const double tv = GetSourceTargetValue(m_resultData.GetResultData());
    AHP_TRACE("(3)S2\tTargetValue=%e", tv);
    AHP_TRACE("(3)S2\tSSt Err=%e", err);
    // An error that cannot be read cannot be judged.
    if (AcIsMissing(err)) {
        AHP_TRACE("(3)S2\texception occurs");
        AHP_TRACE("<- Correct_AC_CI");
        return -2;
    }
    // With a tolerance of 3, an error of 2 or -2 stops here and 5 goes on. An error of -5 passes
    // this test but is stopped by the sign test below, also with 2.
    if (std::fabs(err) <= tv) {
        AHP_TRACE("(3)S2\tgoto YES");
        AHP_TRACE("<- Correct_AC_CI");
        return 2;
    }
    AHP_TRACE("(3)S2\tgoto NO");
    if (err <= 0) {
        AHP_TRACE("(5)S2\tgoto NO");
        AHP_TRACE("<- Correct_AC_CI");
        return 2;
    }
    AHP_TRACE("(5)S2\tgoto YES");
    const int nBox6 = AC1_BOX_6(pContext);
    // Other results of box 6 don't matter here: the checks below decide from SS1 and the pair
    // lists.
    if (nBox6 == -1 || nBox6 == -2) return nBox6;

    double dTr = m_lstPairVal4.GetPairValue(pContext->SS1, pContext->SSt, m_nFreqIndex);
    AHP_TRACE("(AC-CI2)\tCLF_tr_SS1_SSt=%e", dTr);
    if (IsAcoustic(pContext->SS1) && dTr > 0) {
        AHP_TRACE("(AC-CI2)\tgoto YES");
        AHP_TRACE("<- Correct_AC_CI");
        return 2;
    }
    AHP_TRACE("(AC-CI2)\tgoto NO");
    CHSEASubsystemTable linked;
    // Without a model the table stays empty, SS5 stays empty, and the decision falls through to
    // the layer check.
    if (m_pModel) m_pModel->GetConnectedSubsystems(pContext->SS1, &linked, m_nFreqIndex, 1);
    CString strSS5;
    // The loop has no break, so with several acoustic neighbours that aren't targets the last one
    // in the table becomes SS5. A change in the table's order can change the choice.
    for (int i = 0; i < linked.GetCount(); ++i)
        if (IsAcoustic(linked.GetName(i)) && !IsTargetSubsystem(linked.GetName(i))) strSS5 = linked.GetName(i);
    AHP_TRACE("(AC-CI3)\tSS5=%s", strSS5.GetString());
    dTr = m_lstPairVal4.GetPairValue(strSS5, pContext->SSt, m_nFreqIndex);
    AHP_TRACE("(AC-CI3)\tCLF_tr_SS5_SSt=%e", dTr);
    // The value for SS5 has been looked up even when no SS5 was found, so the empty-name test has
    // to stay: it keeps that look-up from deciding anything.
    if (IsStructure(pContext->SS1) && !strSS5.IsEmpty() && dTr > 0) {
        AHP_TRACE("(AC-CI3)\tgoto YES");
        const double er = GetExpER(strSS5, pContext->SS1, m_nFreqIndex);
        AHP_TRACE("(AC-CI5)\tER_exp_ss5_ss1=%e", er);
        // An energy ratio of exactly 0 counts as YES here, while boxes C2L-3 and C2L-6 ask for a
        // ratio above 0.
        if (er >= 0) {
            AHP_TRACE("(AC-CI5)\tgoto YES");
            AHP_TRACE("<- Correct_AC_CI");
            return 2;
        }
        AHP_TRACE("(AC-CI5)\tgoto NO");
    } else {
        AHP_TRACE("(AC-CI3)\tgoto NO");
    }
    // Reached from both NO branches: no usable SS5, or an SS5 with a negative ratio.
    const int nLayer = GetLayerIndex(pContext->SSt);
    AHP_TRACE("(AC-CI3)\tLayer(0 based)=%d", nLayer);
    if (nLayer == 0) {
        AHP_TRACE("(AC-CI4)\tgoto YES");
        return 17;
    }
    AHP_TRACE("(AC-CI4)\tgoto NO");
    return 18;
}

// ---- the global-CLF halving loop ------------------------------------------------------------------

int CAutoHP::AC2_A2L_RB(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_A2L_RB", -1);
    if (!pContext) return -2;
    AHP_TRACE("(17)S2\tSRC SS=%s", m_resultData.GetSourceName().GetString());
    AHP_TRACE("(17)S2\tSS0=%s", pContext->SS0.GetString());
    AHP_TRACE("(17)S2\tSSt=%s", pContext->SSt.GetString());
    // The present CLF only opens the loop; the trial values come from the safe maximum, not from
    // g.
    const double g = m_resultData.GetGClf(pContext->SS0, pContext->SSt);
    AHP_TRACE("(17)S2\tCLF_g_SS0_SSt=%e", g);
    if (!(g > 0)) {
        AHP_TRACE("(17)S2\tgoto NO");
        return 19;
    }
    AHP_TRACE("(17)S2\tgoto YES");
    const double e = GetSafeMaxClf(pContext->SS0, pContext->SSt, m_nFreqIndex);
    AHP_TRACE("(19)S2\tCLF_exp_SS0_SSt=%e", e);
    // Without a safe maximum there is no value to take halves of.
    if (!(e > 0)) {
        AHP_TRACE("(19)S2\texception occurs");
        return -2;
    }
    // The safe maximum is read once and alpha halves, so for e = 0.01 the trials are 0.005,
    // 0.0025, 0.00125 and so on. The loop has no bound of its own and ends by one of the returns
    // inside it.
    for (double alpha = 0.5;; alpha *= 0.5) {
        const double dNew = alpha * e;
        AHP_TRACE("(19)S2\tAlpha=%e", alpha);
        AHP_TRACE("(19)S2\tCLF_g_SS0_SSt=%e", dNew);
        CUpdateLog* pApplied = m_updater.MakeGClfUpdate(pContext->SS0, pContext->SSt, dNew, 1);
        AHP_TRACE("(13)\tUpdate CLF_g_SS0_SSt=%e", dNew);
        // A refused change (also at the updater's repeat limit) ends the loop: nothing more
        // would change.
        if (!pApplied) {
            AHP_TRACE("(13)\texception occurs");
            return g_bAHPAbort.load() ? -1 : -2;
        }
        // This comes before the error is read: an update that makes an energy negative is undone,
        // and its error is not judged.
        if (m_updater.HasNegativeEnergy()) {
            AHP_TRACE("(13)\tNegative ME");
            m_updater.UndoLastUpdate(1);
            AHP_TRACE("(13)\tUndo Update");
            return 19;
        }
        const double err = m_mer.GetMERError(pContext->SSt);
        AHP_TRACE("(3)S2\tSSt Error=%e", err);
        const double tv = AcBoxTargetValue(*this, pContext->SS0);
        AHP_TRACE("(3)S2\tTargetValue=%e", tv);
        if (AcIsMissing(err)) {
            AHP_TRACE("(3)S2\texception occurs");
            return -2;
        }
        if (std::fabs(err) <= tv) {
            AHP_TRACE("(3)S2\tgoto YES");
            return g_bAHPAbort.load() ? -1 : 19;
        }
        AHP_TRACE("(3)S2\tgoto NO");
        // The error lies outside the tolerance and is no longer positive, so the last halving went
        // too far. CLF_UP then raises the global CLF again; its result isn't looked at, and the
        // step ends with 19 unless the run was aborted.
        if (err <= 0) {
            AHP_TRACE("(5)S2\tgoto NO");
            CLF_UP(m_resultData.GetResultData(), pContext->SS0, pContext->SSt, 0, nullptr);
            return g_bAHPAbort.load() ? -1 : 19;
        }
        AHP_TRACE("(5)S2\tgoto YES");
        if (g_bAHPAbort.load()) return -1;
    }
}

// ---- second-layer path boxes ----------------------------------------------------------------------

int CAutoHP::AC2_BOX_A2L05(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L05", -1);
    static const char tag[] = "(A2L-5)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SSt);
    pContext->SS2.Empty();
    CHSEADominantPathData* pPaths = pContext->DpSSt.GetPowerContribution();
    // The result serves as the number of ranks to walk. A missing table is given -1, so that it
    // meets the same test as a table without paths.
    const int nRanks = pPaths ? pPaths->FindMarkedPath(m_nFreqIndex) : -1;
    if (nRanks <= 0) {
        AHP_TRACE("%s\texception occurs", tag);
        return -2;
    }
    for (int r = 0; r < nRanks; ++r)
        AHP_TRACE("%s\t[candidate]\tRank=%d\tSS=%s", tag, r,
                  pPaths->GetPathLength(m_nFreqIndex, r) > 0 ? pPaths->GetNodeName(m_nFreqIndex, r, 0).GetString() : "");
    for (int r = 0; r < nRanks && pContext->SS2.IsEmpty(); ++r) {
        // A path of length 0 has no node 0 to read.
        if (pPaths->GetPathLength(m_nFreqIndex, r) < 1) continue;
        const CString strName = AcBoxNodeName(pPaths, m_nFreqIndex, r, 0);
        if (!strName.IsEmpty() && IsAcoustic(strName)) pContext->SS2 = strName;
    }
    AC_BOX_SHOW(tag, SS2);
    const bool bYes = !pContext->SS2.IsEmpty();
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// Decides nothing: it logs the three names and answers YES.
int CAutoHP::AC2_BOX_A2L06(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L06", -1);
    static const char tag[] = "(A2L-6)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS2);
    AC_BOX_SHOW(tag, SSt);
    AHP_TRACE("%s\tgo to YES", tag);
    return 1;
}

int CAutoHP::AC2_BOX_A2L07(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L07", -1);
    static const char tag[] = "(A2L-7)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS2);
    AC_BOX_SHOW(tag, SSt);
    // IsConnected must return exactly 1 to count. A missing model answers NO here, whereas
    // DGCLF_UPDOWN ends with 19 in that case.
    const bool bYes = m_pModel && m_pModel->IsConnected(pContext->SS2, pContext->SSt, 0) == 1;
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// Prepares a direct CLF SS2->SSt raised by a fifth, for example 1e-3 to 1.2e-3. The model isn't
// changed yet: AC2_BOX_A2L10 compares the new value and AC2_BOX_A2L11 applies it.
int CAutoHP::AC2_BOX_A2L08(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L08", -1);
    static const char tag[] = "(A2L-8)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS2);
    AC_BOX_SHOW(tag, SSt);
    return AcBoxScaleDirect(*this, __LINE__, tag, "SS2_SSt", pContext->SS2, pContext->SSt, 1.2, pContext->CLF_d_SS2_SSt,
                            pContext->CLF_d_new_SS2_SSt);
}

int CAutoHP::AC2_BOX_A2L09(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L09", -1);
    static const char tag[] = "(A2L-9)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS2);
    AC_BOX_SHOW(tag, SSt);
    // Only whether a safe maximum above 0 exists counts here; the value itself is logged and not
    // kept.
    const double e = GetSafeMaxClf(pContext->SS2, pContext->SSt, m_nFreqIndex);
    AHP_TRACE("%s\tCLF_exp_SS2_SSt=%e", tag, e);
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(e > 0));
    return e > 0 ? 1 : 0;
}

// Asks whether the CLF prepared by AC2_BOX_A2L08, together with the global CLF, would exceed the
// measured one. With a new direct CLF of 1.2e-3, a global one of 3e-4 and a measured one of
// 1.4e-3, the sum of 1.5e-3 is larger and the answer is 1.
int CAutoHP::AC2_BOX_A2L10(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L10", -1);
    static const char tag[] = "(A2L-10)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS2);
    AC_BOX_SHOW(tag, SSt);
    const double dNew = pContext->CLF_d_new_SS2_SSt;
    AHP_TRACE("%s\tCLF_d_SS2_SSt=%e", tag, dNew);
    // The global CLF is read straight from the model, which takes canonical names. A null model,
    // or one of another type, fails the cast and yields the missing mark.
    auto* pHybrid = dynamic_cast<CHSEAModelData*>(m_pModel);
    const double g = pHybrid ? pHybrid->GetGlobalClf(CanonicalName(pContext->SS2), CanonicalName(pContext->SSt),
                                                     m_nFreqIndex, -1, nullptr)
                             : CGfxCalc::NoValue;
    AHP_TRACE("%s\tCLF_g_SS2_SSt=%e", tag, g);
    // A global CLF below 0 counts as 0, so it can't pull the sum under the direct value.
    const double c = std::max(g, 0.0) + dNew;
    AHP_TRACE("%s\tCLF_calc_SS2_SSt=%e", tag, c);
    const double m = GetExpClf(pContext->SS2, pContext->SSt, m_nFreqIndex);
    AHP_TRACE("%s\tCLF_max_SS2_SSt=%e", tag, m);
    // An unset new CLF (box 8 did not run) or a measured CLF that cannot be read gives nothing
    // to compare.
    if (AcIsMissing(dNew) || AcIsMissing(m)) {
        AHP_TRACE("%s\texception occurs", tag);
        return -2;
    }
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(c > m));
    return c > m ? 1 : 0;
}

// Puts the value from AC2_BOX_A2L08 into the model through UpdatePairClf. The answer is turned
// round: a result above 0 means NO (0), anything else YES (1).
int CAutoHP::AC2_BOX_A2L11(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_A2L11(", -1);
    static const char tag[] = "(A2L-11)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS2);
    AC_BOX_SHOW(tag, SSt);
    // The slot is unset when AC2_BOX_A2L08 failed; the mark must not reach the model as a CLF.
    if (AcIsMissing(pContext->CLF_d_new_SS2_SSt)) {
        AHP_TRACE("%s\texception occurs", tag);
        return -2;
    }
    const double i = m_updater.UpdatePairClf(pContext->SS2, pContext->SSt, pContext->CLF_d_new_SS2_SSt, -1.0);
    AHP_TRACE("%s\tIDLF_SS2=%e", tag, i);
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(!(i > 0)));
    return i > 0 ? 0 : 1;
}

// Calculates the dominant paths of SSt and takes SS3 from the strongest one, rank 0. The table
// stays in DpSSt afterwards, because AC2_BOX_C2L02 walks the same path to find SS4. That box reads
// it at m_nFreqIndex, so this index and the band of m_resultData have to agree.
int CAutoHP::AC2_BOX_C2L01(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_C2L01", -1);
    static const char tag[] = "(C2L-1)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SSt);
    pContext->SS3.Empty();
    // The former table is dropped first, so after a failure the later boxes find none and answer
    // -2 instead of reading old paths.
    pContext->DpSSt.SetPowerContribution(nullptr);
    CHSEAResultData* pResult = m_resultData.GetResultData();
    const int nBand = m_resultData.GetFreqIndex();
    CHSEADominantPathData* pPaths = pResult ? pResult->CalcDominantPath(CanonicalName(pContext->SSt), FALSE, nBand) : nullptr;
    if (!pPaths || pPaths->FindMarkedPath(nBand) <= 0) {
        // This table has not been handed to the context yet, so it must be released here.
        if (pPaths) pPaths->ExternalRelease();
        AHP_TRACE("%s\texception occurs", tag);
        return -2;
    }
    pContext->DpSSt.SetPowerContribution(pPaths);
    const int nLength = pPaths->GetPathLength(nBand, 0);
    for (int n = 0; n < nLength; ++n)
        AHP_TRACE("%s\t[candidate]\tSSt DP1(n=%d)=%s", tag, n, pPaths->GetNodeName(nBand, 0, n).GetString());
    const CString strSource = CGfxUtil::WithoutWaveSuffix(pContext->SS0);
    // Walks from the end of the path towards its start and stops at the first acoustic subsystem
    // other than the source. For the path A1, S1, A2, S2 with source A1, where A names are
    // acoustic and S names structures, this gives A2. Both names are compared without wave suffix,
    // or the source would not be recognised.
    for (int n = nLength - 1; n >= 0 && pContext->SS3.IsEmpty(); --n) {
        const CString strName = AcBoxNodeName(pPaths, nBand, 0, n);
        if (!strName.IsEmpty() && strName != strSource && IsAcoustic(strName)) pContext->SS3 = strName;
    }
    AC_BOX_SHOW(tag, SS3);
    const bool bYes = !pContext->SS3.IsEmpty();
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// Finds SS4, the subsystem just before SS3 on the strongest path. It needs the SS3 and the path
// table that AC2_BOX_C2L01 left in the context.
int CAutoHP::AC2_BOX_C2L02(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_C2L02", -1);
    static const char tag[] = "(C2L-2)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SSt);
    AC_BOX_SHOW(tag, SS3);
    pContext->SS4.Empty();
    CHSEADominantPathData* pPaths = pContext->DpSSt.GetPowerContribution();
    const int nBand = m_nFreqIndex;
    if (!pPaths || pPaths->FindMarkedPath(nBand) <= 0) {
        AHP_TRACE("%s\texception occurs", tag);
        return -2;
    }
    const CString strSS3 = CGfxUtil::WithoutWaveSuffix(pContext->SS3);
    // Two backward walks: the first stops at the last node named SS3, the second passes its
    // repeats, since one subsystem can fill several neighbouring nodes that differ only in the
    // wave suffix. For S1, A2, A2, S2 with SS3 = A2, n goes 3, 2, then 0, and SS4 is S1.
    int n = pPaths->GetPathLength(nBand, 0) - 1;
    while (n >= 0 && AcBoxNodeName(pPaths, nBand, 0, n) != strSS3) --n;
    while (n >= 0 && AcBoxNodeName(pPaths, nBand, 0, n) == strSS3) --n;
    CString strCandidate;
    // An index of -1 means that SS3 isn't on the path or that nothing comes before it. The name
    // then stays empty and the box ends with -2.
    if (n >= 0) strCandidate = AcBoxNodeName(pPaths, nBand, 0, n);
    pContext->SS4 = strCandidate;
    AC_BOX_SHOW(tag, SS4);
    if (strCandidate.IsEmpty()) {
        AHP_TRACE("%s\texception occurs", tag);
        return -2;
    }
    AHP_TRACE("%s\tgo to YES", tag);
    return 1;
}

int CAutoHP::AC2_BOX_C2L03(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_C2L03", -1);
    static const char tag[] = "(C2L-3)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SSt);
    AC_BOX_SHOW(tag, SS3);
    AC_BOX_SHOW(tag, SS4);
    const double er = GetExpER(pContext->SS0, pContext->SS4, m_nFreqIndex);
    AHP_TRACE("%s\tER_exp_SS0_SS4=%e", tag, er);
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(er > 0));
    return er > 0 ? 1 : 0;
}

int CAutoHP::AC2_BOX_C2L04(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_C2L04", -1);
    static const char tag[] = "(C2L-4)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SSt);
    AC_BOX_SHOW(tag, SS3);
    AC_BOX_SHOW(tag, SS4);
    const bool bYes = IsStructure(pContext->SS4) == 1;
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC2_BOX_C2L04a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_C2L04a", -1);
    static const char tag[] = "(C2L-4a)";
    AC_BOX_SHOW(tag, SS4);
    const bool bYes = IsTargetSubsystem(pContext->SS4) != 0;
    AHP_TRACE("%s\tgoto %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC2_BOX_C2L05(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_C2L05", -1);
    static const char tag[] = "(C2L-5)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SSt);
    AC_BOX_SHOW(tag, SS1);
    AC_BOX_SHOW(tag, SS3);
    AC_BOX_SHOW(tag, SS4);
    // A plain comparison of the names as stored, with no wave suffix removed here; AC2_BOX_C2L02
    // stores SS4 without one.
    const bool bYes = pContext->SS4 == pContext->SS1;
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// Collects the acoustic sources whose measured energy ratio to SS4 is above 0. The list stays in
// arrResultData for AC2_BOX_C2L09, which judges the errors of just these sources.
int CAutoHP::AC2_BOX_C2L06(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_C2L06", -1);
    static const char tag[] = "(C2L-6)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SSt);
    AC_BOX_SHOW(tag, SS1);
    AC_BOX_SHOW(tag, SS3);
    AC_BOX_SHOW(tag, SS4);
    // Cleared first, otherwise sources found for another SS4 would still be judged.
    pContext->arrResultData.clear();
    std::vector<CHSEAResultData*> acoustic;
    GetModelAcResultData(acoustic);
    // Runs parallel to acoustic, one ratio for each source, so the second loop can select by
    // index. Skipping a source in the first loop would shift the two against each other.
    std::vector<double> ratios;
    for (CHSEAResultData* p : acoustic) {
        const CString strSource = CGfxUtil::WithoutWaveSuffix(p->GetSourceSubsystem());
        ratios.push_back(GetExpER(strSource, pContext->SS4, m_nFreqIndex));
        AHP_TRACE("%s\t[candidate]\tSSx=%s\tER_exp_SSx_SS4=%e", tag, strSource.GetString(), ratios.back());
    }
    for (std::size_t i = 0; i < acoustic.size(); ++i)
        if (ratios[i] > 0) pContext->arrResultData.push_back(acoustic[i]);
    const bool bYes = !pContext->arrResultData.empty();
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// Prepares the direct CLF SS3->SS4 lowered to 80 percent, such as 5e-3 to 4e-3. Only the context
// slots change; the model keeps its value.
int CAutoHP::AC2_BOX_C2L07(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_C2L07", -1);
    static const char tag[] = "(C2L-7)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS3);
    AC_BOX_SHOW(tag, SS4);
    AC_BOX_SHOW(tag, SSt);
    return AcBoxScaleDirect(*this, __LINE__, tag, "SS3_SS4", pContext->SS3, pContext->SS4, 0.8, pContext->CLF_d_SS3_SS4,
                            pContext->CLF_d_new_SS3_SS4);
}

// The same preparation as in AC2_BOX_C2L07, but for the pair SS3->SS1 and its own slots.
int CAutoHP::AC2_BOX_C2L08(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_C2L08", -1);
    static const char tag[] = "(C2L-8)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SS1);
    AC_BOX_SHOW(tag, SS3);
    AC_BOX_SHOW(tag, SSt);
    return AcBoxScaleDirect(*this, __LINE__, tag, "SS3_SS1", pContext->SS3, pContext->SS1, 0.8, pContext->CLF_d_SS3_SS1,
                            pContext->CLF_d_new_SS3_SS1);
}

// Asks whether at least one source collected by AC2_BOX_C2L06 has an error at SS4 above its
// negative tolerance. With a tolerance of 3, errors of -2 and 10 both give YES, while -4 gives NO.
// An empty list gives NO.
int CAutoHP::AC2_BOX_C2L09(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_C2L09", -1);
    static const char tag[] = "(C2L-9)";
    AC_BOX_SHOW(tag, SS0);
    AC_BOX_SHOW(tag, SSt);
    AC_BOX_SHOW(tag, SS1);
    AC_BOX_SHOW(tag, SS3);
    AC_BOX_SHOW(tag, SS4);
    std::vector<double> errors, targets;
    for (CHSEAResultData* p : pContext->arrResultData) {
        // A separate error reader for each source leaves m_mer on the current source, which the
        // other steps go on using.
        CAHPMER mer;
        mer.SetFreqIndex(m_resultData.GetFreqIndex());
        mer.SetResultData(p);
        targets.push_back(GetSourceTargetValue(p));
        errors.push_back(mer.GetMERError(pContext->SS4));
        AHP_TRACE("%s\t[candidate]\tSSx=%s\tTargetValue=%e\tErr_SSx_SS4=%e", tag,
                  p ? CGfxUtil::WithoutWaveSuffix(p->GetSourceSubsystem()).GetString() : "", targets.back(), errors.back());
    }
    bool bYes = false;
    // Errors that can't be read are passed over and can't produce a YES. Each error is held
    // against the tolerance of its own source, so the two vectors must stay in step.
    for (std::size_t i = 0; i < errors.size() && !bYes; ++i) bYes = !AcIsMissing(errors[i]) && errors[i] > -targets[i];
    AHP_TRACE("%s\tgo to %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC2_BOX_6b3(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_6b3", -1);
    static const char tag[] = "(6b3)";
    AC_BOX_SHOW(tag, SS00);
    AC_BOX_SHOW(tag, SSt);
    const bool bYes = m_pModel && m_pModel->IsConnected(pContext->SS00, pContext->SSt, 0) == 1;
    AHP_TRACE("%s\tgoto %s", tag, AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

int CAutoHP::AC2_BOX_2a(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_BOX_2a", -1);
    const bool bYes = IsTargetSubsystem(pContext->SSt) != 0;
    AHP_TRACE("(2a)\tgoto %s", AcBoxYesNo(bYes));
    return bYes ? 1 : 0;
}

// ---- functions that no chart reaches --------------------------------------------------------------

int CAutoHP::AC2_G1(tagAcBoxContext* pContext) {
    AHP_STEP_FRAME("AC2_G1", -1);
    AHP_TRACE("(G1)\tSS00=%s", pContext->SS00.GetString());
    AHP_TRACE("(G1)\tSSt=%s", pContext->SSt.GetString());
    const double g = m_resultData.GetGClf(pContext->SS00, pContext->SSt);
    AHP_TRACE("(54)S2\tCLF_g_SS00_SSt=%e", g);
    // A CLF this small ends the step before the model is touched.
    if (g <= 1.1e-20) {
        AHP_TRACE("(54)S2\tgoto NO");
        return 19;
    }
    AHP_TRACE("(54)S2\tgoto YES");
    const double dNew = g * 0.8;
    AHP_TRACE("(56)S2\tCLF_g_new_SS00_SSt=%e", dNew);
    CUpdateLog* pApplied = m_updater.MakeGClfUpdate(pContext->SS00, pContext->SSt, dNew, 1);
    AHP_TRACE("(13)\tUpdate CLF_g_SS00_SSt=%e", dNew);
    // A refused change leaves nothing to judge or take back.
    if (!pApplied) {
        AHP_TRACE("(13)\texception occurs");
        return g_bAHPAbort.load() ? -1 : -2;
    }
    if (m_updater.HasNegativeEnergy()) {
        AHP_TRACE("(13)\tNegative ME");
        m_updater.UndoLastUpdate(1);
        AHP_TRACE("(13)\tUndo Update");
        return 19;
    }
    // This check needs the change in the model, so it follows the update and must undo it on a NO.
    if (!CheckOtherSrcErrors("(60)S2", "D", pContext->SSt, "AC")) {
        AHP_TRACE("(60)S2\tgoto NO");
        m_updater.UndoLastUpdate(1);
        AHP_TRACE("(13)\tUndo Update");
        return 19;
    }
    AHP_TRACE("(60)S2\tgoto YES");
    const double err = m_mer.GetMERError(pContext->SSt);
    AHP_TRACE("(3)S2\tSSt Error=%e", err);
    const double tv = AcBoxTargetValue(*this, pContext->SS00);
    AHP_TRACE("(3)S2\tTargetValue=%e", tv);
    // An error that cannot be read is no value to judge.
    if (AcIsMissing(err)) {
        AHP_TRACE("(3)S2\texception occurs");
        return -2;
    }
    // Only the size of the error counts here, not its sign: with a tolerance of 3, an error of 2
    // gives 19, and both 5 and -5 give 16.
    if (std::fabs(err) <= tv) {
        AHP_TRACE("(3)S2\tgoto YES");
        return 19;
    }
    AHP_TRACE("(3)S2\tgoto NO");
    return 16;
}

// Tests the errors of the subsystems listed in the layer tables and returns 0 at the first one too
// large, else 1. layers[r] belongs to results[r]. A negative nResult or nLayer means all of them,
// otherwise just that index is tested. An index out of range tests nothing and so gives 1, while
// an abort gives 0.
int CAutoHP::CheckErrorValue(const std::vector<std::vector<std::unique_ptr<CSSTbl1D>>>& layers,
                             const std::vector<CHSEAResultData*>& results, int nBand, int nResult, int nLayer) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::%s", "CheckErrorValue");
    if (g_bAHPAbort.load()) return 0;
    AHP_TRACE("-> CheckErrorValue");
    CAHPMER mer;
    mer.SetFreqIndex(nBand);
    CAHPResultData result;
    result.SetFreqIndex(nBand);
    result.SetSSMgr(&m_ssMgr);
    const std::size_t nFirstResult = nResult < 0 ? 0 : static_cast<std::size_t>(nResult);
    // For nResult = 2 and five results the range is 2 up to, but not including, 3. The loop also
    // stops at the end of layers, so a result without tables isn't tested.
    const std::size_t nEndResult = nResult < 0 ? results.size() : std::min(results.size(), nFirstResult + 1);
    for (std::size_t r = nFirstResult; r < nEndResult && r < layers.size(); ++r) {
        CHSEAResultData* pResult = results[r];
        mer.SetResultData(pResult);
        result.SetResultData(pResult);
        const double tv = GetSourceTargetValue(pResult);
        const CString strSource = pResult ? pResult->GetSourceSubsystem() : CString();
        const std::size_t nFirstLayer = nLayer < 0 ? 0 : static_cast<std::size_t>(nLayer);
        const std::size_t nEndLayer = nLayer < 0 ? layers[r].size() : std::min(layers[r].size(), nFirstLayer + 1);
        for (std::size_t l = nFirstLayer; l < nEndLayer; ++l) {
            const CSSTbl1D* pTable = layers[r][l].get();
            for (int i = 0; pTable && i < pTable->GetCount(); ++i) {
                double v = 0.0;
                pTable->GetValueAt(i, v);
                // A value this low is taken as 0, so the source's tolerance alone becomes the
                // limit below. Without this, std::fabs would turn it into a huge limit that hardly
                // any error could exceed.
                if (v <= -1e30) v = 0.0;
                // The limit is the larger of the listed value's size and the tolerance: -4 with a
                // tolerance of 3 gives 4, and 1 with the same tolerance gives 3.
                const double dCheck = std::max(std::fabs(v), tv);
                const CString strName = pTable->GetName(i);
                const double err = mer.GetMERError(strName);
                AHP_TRACE("(CEV)\tFreq=%g\tResult=%s\tLayer=%d\tSS=%s\tTrgVal=%e\tErr=%e", GetBandCentre(nBand),
                          strSource.GetString(), static_cast<int>(l), strName.GetString(), dCheck, err);
                // An error may exceed the limit by up to 0.01: with a limit of 4, an error of
                // 4.005 passes and 4.02 fails. An error that can't be read doesn't fail the check.
                if (!AcIsMissing(err) && std::fabs(err) >= dCheck && std::fabs(std::fabs(err) - dCheck) > 0.01) {
                    AHP_TRACE("<- CheckErrorValue");
                    return 0;
                }
            }
        }
    }
    AHP_TRACE("<- CheckErrorValue");
    return 1;
}
