// The target search of one layer of one source and the correction of a target until its MER
// error is within its tolerance, with the loop check of mutually dominant pairs and the
// progress line.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <string>

#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "solver/HSEAResultData.h"

namespace {

// NaN compares unequal to everything, so the sentinel comparison alone would let it through.
// Callers test errors here before using them in comparisons.
bool TargetSearchIsMissing(double d) { return d == CGfxCalc::NoValue || std::isnan(d); }

// The label field of the progress line holds 10 characters with its terminator.
constexpr std::size_t kStageLabelBytes = 9;

}  // namespace

// Returns -1 on abort, leaving strName untouched, and 0 when the layer does not exist. It returns
// 1 both when a target was found and when none qualified, so the caller must look at strName,
// which is empty in the second case.
int CAutoHP::SearchTargetSubsystem(int nResult, int nLayer, CString& strName) {
    if (g_bAHPAbort.load()) return -1;
    AHP_STEP_TRACE("SearchTargetSubsystem");
    strName.Empty();
    CAHPResultData source;
    BindResult(source, nResult >= 0 && static_cast<std::size_t>(nResult) < m_arrResultData.size()
                           ? m_arrResultData[static_cast<std::size_t>(nResult)]
                           : nullptr);
    // An nResult out of range gives zero layers, so the single check below guards both indices
    // used on m_arrLayers.
    const std::size_t nLayers =
        nResult >= 0 && static_cast<std::size_t>(nResult) < m_arrLayers.size() ? m_arrLayers[nResult].size() : 0;
    if (nLayer < 0 || static_cast<std::size_t>(nLayer) >= nLayers) {
        AHP_TRACE("There is no subsystem at layer %d.", nLayer);
        return 0;
    }
    const CSSTbl1D& layer = *m_arrLayers[static_cast<std::size_t>(nResult)][static_cast<std::size_t>(nLayer)];
    AHP_TRACE("(1) SS0(src SS)=%s", source.GetSourceName().GetString());
    int nBest = -1;
    double dBestExp = CGfxCalc::NoValue;
    double dBestErr = CGfxCalc::NoValue;
    for (int k = 0; k < layer.GetCount(); ++k) {
        const CString& x = layer.GetName(k);
        const int nStatus = m_ssStatus.GetStatus(x);
        const double dErr = m_mer.GetMERError(x);
        const double dExp = m_mer.GetExpMER(x);
        AHP_TRACE("(1) SSx=%s, TFlag=%d, Err=%e, Exp=%e", x.GetString(), nStatus, dErr, dExp);
        // Only subsystems with status 0, a known error and no target role of their own can be
        // chosen.
        if (IsTargetSubsystem(x) || nStatus != 0 || TargetSearchIsMissing(dErr)) continue;
        // The largest Exp wins and an equal Exp is decided by the larger signed error, so an error
        // of -3 loses to 1. With Exp 3, 5, 5 and errors 2, 1, 4 the third entry is taken. On a
        // full tie the earlier entry stays.
        if (nBest < 0 || dExp > dBestExp || (dExp == dBestExp && dErr > dBestErr)) {
            nBest = k;
            dBestExp = dExp;
            dBestErr = dErr;
        }
    }
    if (nBest >= 0) {
        strName = layer.GetName(nBest);
        AHP_TRACE("(1) SSt=%s", strName.GetString());
        return 1;
    }
    AHP_TRACE("(1) SSt=\"\"");
    // Nothing qualified, so the rest of the layer is set to status 1. The status test above then
    // skips these subsystems in later searches until their status is reset to 0.
    for (int k = 0; k < layer.GetCount(); ++k)
        if (!IsTargetSubsystem(layer.GetName(k))) m_ssStatus.SetStatus(layer.GetName(k), 1);
    return 1;
}

// Repeats measuring and down correction until the error is within tolerance. Returns 1 when it is,
// when IsTargetLike accepts the name, or on an abort seen in the loop check. Returns 0 for a null
// name, a missing error, a failed or aborted down correction, and after any up correction.
int CAutoHP::CorrectTargetSubsystem(LPCTSTR lpszName, double dTarget) {
    AHP_STEP_FRAME("CorrectTargetSubsystem", 0);
    AHP_STEP_TRACE("CorrectTargetSubsystem");
    AHP_TRACE("SSt=%s", lpszName ? lpszName : "");
    if (!lpszName) return 0;
    const CString strSSt(lpszName);
    if (IsTargetLike(strSSt)) {
        AHP_TRACE("(2)\tgoto YES");
        return 1;
    }
    AHP_TRACE("(2)\tgoto NO");
    const CString strSource = m_mer.GetSourceName();
    // The tolerance: the larger of the target value and the stored error of the target.
    auto tolerance = [&](int nLayer) {
        // Stays 0 when the group or layer index is out of range, so dTarget alone then decides
        // unless it is negative.
        double dStored = 0.0;
        if (nLayer >= 0 && static_cast<std::size_t>(m_nGroup) < m_arrLayers.size() &&
            static_cast<std::size_t>(nLayer) < m_arrLayers[static_cast<std::size_t>(m_nGroup)].size())
            m_arrLayers[static_cast<std::size_t>(m_nGroup)][static_cast<std::size_t>(nLayer)]->GetValue(strSSt, dStored);
        AHP_TRACE("(?)\tTargetErr=%e", dStored);
        AHP_TRACE("(?)\tTargetValue=%e", dTarget);
        return TargetTolerance(dTarget, dStored);
    };
    for (;;) {
        AHP_TRACE("SSsrc=%s", strSource.GetString());
        const int nLayer = GetLayerIndex(strSSt);
        AHP_TRACE("SSt Layer=%d", nLayer);
        double e = m_mer.GetMERError(strSSt);
        AHP_TRACE("(3) SSt Error=%e", e);
        if (TargetSearchIsMissing(e)) return 0;
        OutputProgress(strSource, strSSt);
        if (nLayer == 0) {
            if (IsWithinTolerance(e, tolerance(0))) return 1;
        } else {
            double thr = dTarget;
            // Model type 2 uses the bare target value and so accepts a subsystem without a layer.
            // Other types need the layer for the stored error and give up on -1.
            if (GetModelType() != 2) {
                if (nLayer == -1) return 0;
                thr = tolerance(nLayer);
            }
            CStringArray loopFrom;
            CStringArray loopTo;
            // Being within tolerance is not enough here, because a mutually dominant pair may
            // still be present. Each pass weakens one such pair and reads the error again. The
            // loop returns 1 once LoopCheck finds nothing more to change, or falls through when
            // the change has pushed the error out of tolerance.
            while (IsWithinTolerance(e, thr)) {
                AHP_TRACE("(3) go to YES");
                if (g_bAHPAbort.load()) return 1;
                CString strSSn;
                CString strSSt2;
                if (LoopCheck(strSSt, strSSn, strSSt2) != 0) return 1;
                loopFrom.Add(strSSn);
                loopTo.Add(strSSt2);
                e = m_mer.GetMERError(strSSt);
                AHP_TRACE("(3) SSt Error=%e", e);
                AHP_TRACE("(3) TargetValue=%e", dTarget);
                if (TargetSearchIsMissing(e)) return 0;
            }
            AHP_TRACE("(3) go to NO");
            // Reached only with the error out of tolerance. The pairs weakened above are excluded
            // in both directions before the correction starts. On an early return from the loop
            // they are not recorded.
            for (int p = 0; p < loopFrom.GetSize(); ++p) {
                m_excludedClf.Add(loopFrom[p], loopTo[p]);
                m_excludedClf.Add(loopTo[p], loopFrom[p]);
                AHP_TRACE("(Note2) Exclude CLF([%s]->[%s])", loopFrom[p].GetString(), loopTo[p].GetString());
                AHP_TRACE("(Note2) Exclude CLF([%s]->[%s])", loopTo[p].GetString(), loopFrom[p].GetString());
            }
        }
        e = m_mer.GetMERError(strSSt);
        AHP_TRACE("(3) SSt Error=%e", e);
        if (TargetSearchIsMissing(e)) return 0;
        if (nLayer != 0) {
            if (e > 0) {
                AHP_TRACE("(5) go to YES");
                // Success is 1 here but 0 for DownCorrection in the layer 0 branch below, so the
                // two tests must not be unified. Success leads to another round with a fresh
                // error.
                if (DownCorrection2nd(strSSt, dTarget) != 1 || g_bAHPAbort.load()) return 0;
            } else {
                AHP_TRACE("(5) go to NO");
                // An up correction is done once and its result is not measured again, hence the 0.
                UpCorrection2nd(strSSt, dTarget);
                return 0;
            }
        } else if (e > 0) {
            AHP_TRACE("(5) go to YES");
            if (DownCorrection(strSSt, dTarget) != 0 || g_bAHPAbort.load()) return 0;
        } else {
            AHP_TRACE("(5) go to NO");
            UpCorrection(strSSt, dTarget);
            return 0;
        }
    }
}

CString CAutoHP::CutStageLabel(const CString& strText) {
    const char* p = strText.GetString();
    std::size_t n = std::strlen(p);
    if (n <= kStageLabelBytes) return strText;
    n = kStageLabelBytes;
    // Back to the start of a UTF-8 sequence, so that no character is cut in two.
    while (n > 0 && (static_cast<unsigned char>(p[n]) & 0xC0) == 0x80) --n;
    return CString(std::string(p, n).c_str());
}

CString CAutoHP::GetStageLabel() const {
    CString strText;
    strText.LoadString(m_nProcessKind == 0 ? IDS_AHP_STAGE_STRUCTURE : IDS_AHP_STAGE_ACOUSTIC);
    return CutStageLabel(strText);
}

// The sign of the stored error does not matter: a target of 1.0 with a stored -2.5 gives 2.5.
double CAutoHP::TargetTolerance(double dTarget, double dStored) { return std::max(dTarget, std::fabs(dStored)); }

bool CAutoHP::IsWithinTolerance(double dError, double dTolerance) {
    // The second test widens the limit by 0.01. For a tolerance of 1.0, an error of -1.005 passes
    // and 1.02 does not. A NaN error fails both tests.
    return std::fabs(dError) < dTolerance || std::fabs(std::fabs(dError) - dTolerance) <= 0.01;
}

void CAutoHP::OutputProgress(LPCTSTR lpszSource, LPCTSTR lpszTarget) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::OutputProgress");
    const CString strLabel = GetStageLabel();
    // Cycle and layer are counted from 0 inside and shown from 1. The layer shown is the member
    // m_nLayer, not the one looked up for the target.
    ShowMessageID(IDS_AHP_STAGE_PROGRESS, strLabel.GetString(), m_nCycle + 1, GetBandCentre(m_nFreqIndex), m_nLayer + 1,
                  lpszSource ? lpszSource : "", lpszTarget ? lpszTarget : "");
}

// Returns 0 only when a mutual pair was found and weakened, with its two names in strSSn and
// strSSt2. Each return of 1 leaves both names empty and no update in force.
int CAutoHP::LoopCheck(LPCTSTR lpszSSt, CString& strSSn, CString& strSSt2) {
    AHP_STEP_FRAME("LoopCheck", 1);
    AHP_STEP_TRACE("LoopCheck");
    AHP_TRACE("SSt=%s", lpszSSt ? lpszSSt : "");
    strSSn.Empty();
    strSSt2.Empty();
    if (SLAVE_MODE) {
        AHP_TRACE("(4b) ignore on slave mode, then go to NO");
        return 1;
    }
    if (!lpszSSt) return 1;
    const int nRank = m_resultData.ListDominantPaths(lpszSSt, strSSn);
    AHP_TRACE("(4a) SSt DP1(SSn)=%s, Rank=%d", strSSn.GetString(), nRank);
    if (nRank == -1) {
        strSSn.Empty();
        return 1;
    }
    const int m = m_resultData.IsMutualDominantPair(lpszSSt, strSSn);
    AHP_TRACE("(4b) SSt <-> SSn Loop?");
    // A subsystem paired with itself does not count as a loop.
    if (m != 1 || strSSn == lpszSSt) {
        AHP_TRACE("(4b) go to NO");
        strSSn.Empty();
        return 1;
    }
    AHP_TRACE("(4b) go to YES");
    const double D = m_resultData.GetDClf(strSSn, lpszSSt);
    const double G = m_resultData.GetGClf(strSSn, lpszSSt);
    AHP_TRACE("(4b2) DCLF_SSn_SSt=%e", D);
    AHP_TRACE("(4b2) GCLF_SSn_SSt=%e", G);
    // Only the larger of the two factors is halved, and a tie goes to D. With D 0.04 and G 0.01, D
    // becomes 0.02; with D 0.01 and G 0.03, G becomes 0.015.
    if (D >= G) {
        const double dNew = 0.5 * D;
        AHP_TRACE("(4c) DCLF_new_SSn_SSt=%e", dNew);
        m_updater.MakeDClfUpdate(strSSn, lpszSSt, dNew, 1);
        AHP_TRACE("(4c) Update DCLF_SSn_SSt=%e", dNew);
    } else {
        const double dNew = 0.5 * G;
        AHP_TRACE("(4c) GCLF_new_SSn_SSt=%e", dNew);
        m_updater.MakeGClfUpdate(strSSn, lpszSSt, dNew, 1);
        AHP_TRACE("(4c) Update GCLF_SSn_SSt=%e", dNew);
    }
    // The halving is kept only if it leaves no negative energy. The undo must directly follow the
    // update, since it takes back the last one. The caller then sees 1 and stops looking for
    // loops.
    if (m_updater.HasNegativeEnergy()) {
        AHP_TRACE("NegativeME");
        m_updater.UndoLastUpdate(1);
        AHP_TRACE("Undo Update");
        strSSn.Empty();
        return 1;
    }
    strSSt2 = lpszSSt;
    return 0;
}
