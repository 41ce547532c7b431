// The balance stage of a band: the structure sources are worked through pass by pass; each pass
// chooses for every source the subsystem whose modal-energy-ratio error most needs correction
// (ST_BL1) and lowers or raises the CLFs that feed it (ST_BL2 with the boxes of
// AutoHPBalanceBoxes.cpp) until no source has a subsystem left to correct.
#include <cfloat>
#include <cmath>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "solver/HSEAResultData.h"

namespace {

// Both tests are needed: NaN compares unequal to everything, itself included, so the comparison
// with NoValue alone would let it through. An infinite value does not count as missing.
bool BalanceIsMissing(double d) { return d == CGfxCalc::NoValue || std::isnan(d); }

}  // namespace

// A coupled subsystem is judged against the fixed value 1.0, whatever the source's own target
// value is. A null name, or one that is not coupled, falls back to the source's value, so callers
// can pass a name without checking it first.
double CAutoHP::BalanceTargetValue(LPCTSTR lpszJudged) {
    if (lpszJudged && IsTargetCoupled(lpszJudged)) return 1.0;
    return GetSourceTargetValue(m_resultData.GetResultData());
}

// The work inside the if block runs in a fixed order: the pass loop ST_BL0 first, then the checks
// over the collected results, with a recalculation between steps because the next step reads what
// the previous one changed. An abort return inside the block leaves without showing the end
// message.
void CAutoHP::BalanceCorrectionProcess() {
    AHP_STEP_FRAME("BalanceCorrectionProcess", );
    AHP_STEP_TRACE("BalanceCorrectionProcess");
    ShowMessageID(IDS_AHP_BALANCE_START);
    if (ST_BL_Init() == 1) {
        CoupleInitProcess();
        if (g_bAHPAbort.load()) return;
        ST_BL0();
        // The list that ST_BL_Init built holds the sources of ST_SRC_GROUP in row order for
        // ST_BL0. From here on no row index is used, so it is replaced by whatever
        // GetAllSourceResultData collects.
        m_arrResultData.clear();
        GetAllSourceResultData(m_arrResultData);
        RecalcResultData(m_arrResultData, -1);
        {
            // The copy holds the same result pointers in a separate vector, so a change to
            // m_arrResultData during CheckTrClf cannot disturb the list being walked. The result
            // data itself is shared, not duplicated.
            const std::vector<CHSEAResultData*> copy = m_arrResultData;
            DumpRadClfMassLawClf("No.79_Blnc_before", m_nFreqIndex);
            CheckTrClf(copy, m_nFreqIndex);
            DumpRadClfMassLawClf("No.79_Blnc_after", m_nFreqIndex);
        }
        RecalcResultData(m_arrResultData, -1);
        if (!SLAVE_MODE) {
            PostInverseCheck2(m_arrResultData);
            ResumeAfterLoopAbort();
            RecalcResultData(m_arrResultData, -1);
            PostLoopCheck2(m_arrResultData);
            ResumeAfterLoopAbort();
            RecalcResultData(m_arrResultData, -1);
        }
        CoupleInitProcess();
        // With both flags set, ResumeAfterLoopAbort gets the chance to clear the abort, and the
        // flag is read again to see whether it did. With g_bAHPAbort alone the process returns at
        // once without trying to resume.
        if (g_bAHPAbort.load() && g_bAHPLoopAbort.load()) {
            ResumeAfterLoopAbort();
            if (g_bAHPAbort.load()) return;
        } else if (g_bAHPAbort.load()) {
            return;
        }
        RecalcResultData(m_arrResultData, -1);
    }
    ShowMessageID(IDS_AHP_BALANCE_END);
}

// Prepares the state that ST_BL0 and ST_BL1 share. Position i in m_arrResultData is also used as
// the row in m_arrLayers, m_arrLayerCount and m_ssStatus, so these must stay in the same order
// while the passes run. Null groups and names without result data are left out of the list.
int CAutoHP::ST_BL_Init() {
    AHP_STEP_FRAME("ST_BL_Init", 0);
    AHP_STEP_TRACE("ST_BL_Init");
    m_nProcessKind = 0;
    m_arrResultData.clear();
    for (const auto& pGroup : ST_SRC_GROUP)
        for (int i = 0; pGroup && i < pGroup->GetCount(); ++i)
            if (CHSEAResultData* p = FindSourceResultData(pGroup->GetName(i))) m_arrResultData.push_back(p);
    CreateLayerSubsystems();
    SearchProcessLayerCount();
    const int nRows = static_cast<int>(m_arrResultData.size());
    m_ssStatus.Create(nRows, &m_tblWorkSS);
    m_ssStatus.Fill(0);
    // A subsystem found in a layer of source i gets the count 1, which allows it one correction;
    // the others keep 0, and ST_BL1 rejects them. The count is set, not added, so a name that
    // appears in two layers still gets 1. The loop stops at the shorter of the two lists.
    for (int i = 0; i < nRows && static_cast<std::size_t>(i) < m_arrLayers.size(); ++i)
        for (const auto& pLayer : m_arrLayers[static_cast<std::size_t>(i)])
            for (int k = 0; pLayer && k < pLayer->GetCount(); ++k) m_ssStatus.SetStatusAt(i, pLayer->GetName(k), 1);
    RecalcResultData(m_arrResultData, -1);
    // The stage reports that it is not to run: it initialises, shows its messages and corrects
    // nothing.
    return 0;
}

// Repeats whole passes because correcting one source can upset another. If the first pass corrects
// something for source 1 and nothing for source 2, a second pass follows; the loop ends after a
// pass in which ST_BL1 returned an empty name for each source, or on an abort.
void CAutoHP::ST_BL0() {
    AHP_STEP_FRAME("ST_BL0", );
    AHP_STEP_TRACE("ST_BL0");
    while (!g_bAHPAbort.load()) {
        bool bCorrected = false;
        for (std::size_t i = 0; i < m_arrResultData.size() && !g_bAHPAbort.load(); ++i) {
            // Has to come before the source name is read: ST_BL1 takes the source from
            // m_resultData but its layers from the index, and both must refer to the same source.
            PreResultDataProcess(static_cast<int>(i));
            const CString SSm = m_resultData.GetSourceName();
            AHP_TRACE("(BL0_1)\tSSm = %s", SSm.GetString());
            const CString SSt = ST_BL1(static_cast<int>(i));
            AHP_TRACE("(BL1)\tSSt = %s", SSt.GetString());
            if (SSt.IsEmpty()) {
                AHP_TRACE("(BL0_2)\tgo to NO");
                continue;
            }
            AHP_TRACE("(BL0_2)\tgo to YES");
            bCorrected = true;
            ShowBalanceProgress(m_nFreqIndex, 0, SSm, SSt);
            // The list holds the chain of subsystems being corrected on behalf of others. It
            // starts empty for each chosen SSt, so names from an earlier correction cannot block
            // ST_BL5 or ST_BL8.
            m_lstTargetStack.RemoveAll();
            ST_BL2(SSt);
            // The count drops whatever ST_BL2 achieved. A subsystem that could not be improved
            // therefore uses up its correction too, which is what lets the passes come to an end.
            m_ssStatus.DecrementStatus(SSt);
            AHP_TRACE("(BL0_3)\tSSt correction count = %d", static_cast<int>(m_ssStatus.GetStatus(SSt)));
            ResumeAfterLoopAbort();
        }
        if (!bCorrected) {
            AHP_TRACE("(BL0_5)\tgo to YES");
            return;
        }
        AHP_TRACE("(BL0_5)\tgo to NO");
    }
}

// Chooses in three steps: collect the qualifying subsystems with the highest remaining count,
// prefer the first dominant path into the target if it is among them, and otherwise take the one
// with the largest expected MER, looking in layer 0 before the rest. An empty result tells ST_BL0
// there is nothing to correct.
CString CAutoHP::ST_BL1(int nIndex) {
    AHP_STEP_FRAME("ST_BL1", CString());
    AHP_STEP_TRACE("ST_BL1");
    const CString SSm = m_resultData.GetSourceName();
    const double T = GetSourceTargetValue(m_resultData.GetResultData());
    AHP_TRACE("(BL1)\tSSm = %s", SSm.GetString());
    AHP_TRACE("(BL1)\ttarget value = %e", T);
    const std::size_t i = static_cast<std::size_t>(nIndex);
    // With 5 layers stored and a layer count of 3, the first 3 are searched. A row missing from
    // either list gives 0 layers, hence no candidates.
    const std::size_t nLayers =
        i < m_arrLayers.size() ? std::min<std::size_t>(m_arrLayers[i].size(), i < m_arrLayerCount.size() ? m_arrLayerCount[i] : 0)
                               : 0;
    std::vector<CString> candidates;
    int nBest = 0;
    for (std::size_t l = 0; l < nLayers; ++l) {
        const CSSTbl1D* pLayer = m_arrLayers[i][l].get();
        for (int k = 0; pLayer && k < pLayer->GetCount(); ++k) {
            const CString S = pLayer->GetName(k);
            const int nCount = m_ssStatus.GetStatus(S);
            const double err = m_mer.GetMERError(S);
            const double dExpMer = m_mer.GetExpMER(S);
            double dLayer = 0.0;
            if (!pLayer->GetValue(S, dLayer) || BalanceIsMissing(dLayer)) dLayer = 0.0;
            // The layer's own value can widen the tolerance but not tighten it below T: with T =
            // 1, a layer value of -2.5 gives 2.5, and one of 0.4, or a missing one, gives 1.
            const double dTargetErr = std::max(std::fabs(dLayer), T);
            const bool bTarget = IsTargetSubsystem(S) != 0;
            bool bTargetOk = true;
            if (bTarget) {
                const double dExpEr = GetExpER(SSm, m_strTarget, m_nFreqIndex);
                const double dThreshold = GetMaxExpER(SSm, m_strTarget);
                AHP_TRACE("(BL1_1)\t[candidate]\tSS = %s\tCount = %d\tErr = %e\tTargetErr = %e\tMER_exp = %e\tExpER = %e\tER(TH) = %e",
                          S.GetString(), nCount, err, dTargetErr, dExpMer, dExpEr, dThreshold);
                bTargetOk = dExpEr > dThreshold;
            } else {
                AHP_TRACE("(BL1_1)\t[candidate]\tSS = %s\tCount = %d\tErr = %e\tTargetErr = %e\tMER_exp = %e", S.GetString(),
                          nCount, err, dTargetErr, dExpMer);
            }
            // The sign of the error plays no part here; ST_BL2 reads it later to pick the
            // direction. The 0.01 margin keeps borderline cases out: against a limit of 1.0 an
            // error of 1.005 is rejected and 1.02 accepted.
            const bool bQualifies = bTargetOk && !BalanceIsMissing(err) && std::fabs(err) >= dTargetErr &&
                                    std::fabs(std::fabs(err) - dTargetErr) > 0.01 && nCount > 0;
            // For counts 1, 2, 1, 2 the first name is dropped when the second arrives, the third
            // is skipped and the fourth joins the second.
            if (!bQualifies || nCount < nBest) continue;
            if (nCount > nBest) {
                candidates.clear();
                nBest = nCount;
            }
            candidates.push_back(S);
        }
    }
    for (const CString& c : candidates) AHP_TRACE("(BL1_1)\tSS = %s", c.GetString());
    if (candidates.empty()) {
        AHP_TRACE("(BL1_2)\tgo to NO");
        AHP_TRACE("(BL1_4)\tSSt = %s", "");
        return CString();
    }
    AHP_TRACE("(BL1_2)\tgo to YES");
    CString DP1;
    if (m_resultData.ListDominantPaths(m_strTarget, DP1) < 0) DP1.Empty();
    const auto isCandidate = [&candidates](const CString& s) {
        return std::find(candidates.begin(), candidates.end(), s) != candidates.end();
    };
    if (!DP1.IsEmpty() && isCandidate(DP1)) {
        AHP_TRACE("(BL1_3)\tgo to YES");
        AHP_TRACE("(BL1_6)\tSSt = %s", DP1.GetString());
        return DP1;
    }
    AHP_TRACE("(BL1_3)\tgo to NO");
    std::vector<CString> first;
    if (i < m_arrLayers.size() && !m_arrLayers[i].empty() && m_arrLayers[i][0])
        for (const CString& c : candidates)
            if (m_arrLayers[i][0]->Find(c) >= 0) first.push_back(c);
    if (!first.empty()) {
        AHP_TRACE("(BL1_7)\tgo to YES");
    } else {
        AHP_TRACE("(BL1_7)\tgo to NO");
        first = candidates;
    }
    CString strChoice;
    double dBest = -DBL_MAX;
    for (const CString& c : first) {
        const double dExpMer = m_mer.GetExpMER(c);
        // The comparison is strict, so on a tie the earlier candidate wins. If the expected MER of
        // all of them is missing, strChoice stays empty and ST_BL0 treats the source as having
        // nothing to correct.
        if (!BalanceIsMissing(dExpMer) && dExpMer > dBest) {
            dBest = dExpMer;
            strChoice = c;
        }
    }
    AHP_TRACE("(BL1_5)\tSSt = %s", strChoice.GetString());
    return strChoice;
}

// A positive error is lowered step by step through ST_BL8, with the error read afresh before each
// step. Once it is zero or negative, ST_BL3 gets a single run and the loop ends, even when earlier
// lowering steps brought the error down to that point.
int CAutoHP::ST_BL2(LPCTSTR lpszSSt) {
    AHP_STEP_FRAME("ST_BL2", 0);
    AHP_STEP_TRACE("ST_BL2");
    const CString SSt(lpszSSt ? lpszSSt : "");
    AHP_TRACE("(BL2)\tSSm = %s", m_resultData.GetSourceName().GetString());
    AHP_TRACE("(BL2)\tSSt = %s", SSt.GetString());
    // Both members are shared with the boxes: the count selects the factor in BalanceStepFactor,
    // and the empty name makes the first kept step of ST_BL8 see a new feeder. A nested call
    // through BalanceCorrectFirst resets them as well.
    m_nBalanceUpdateCount = 0;
    m_strPrevBalanceSSn.Empty();
    AHP_TRACE("(BL2_2)\tUC = %d", m_nBalanceUpdateCount);
    AHP_TRACE("(BL2_2)\t(previous)SSn = %s", m_strPrevBalanceSSn.GetString());
    for (int nStep = 0; !g_bAHPAbort.load(); ++nStep) {
        const double err = m_mer.GetMERError(SSt);
        AHP_TRACE("(BL2)\tSSt err = %e", err);
        // A missing error cannot tell too much energy from too little: SSt is left as it is.
        if (BalanceIsMissing(err)) return 0;
        if (err <= 0) {
            AHP_TRACE("(BL2_1)\tgo to NO");
            return ST_BL3(SSt);
        }
        AHP_TRACE("(BL2_1)\tgo to YES");
        if (ST_BL8(SSt) != 0) break;
        // Each lowering step is kept only when it improved the total error; a subsystem that
        // takes more steps than this is left as it stands.
        if (nStep + 1 >= kBalanceMaxSteps) break;
    }
    return 0;
}

// Gives the feeder SSn its own correction before ST_BL3 touches the CLF from SSn into SSt. The
// result is 1 on each path shown and ST_BL3 does not read it; what matters is the change made on
// the way.
int CAutoHP::ST_BL5(LPCTSTR lpszSSt, LPCTSTR lpszSSn) {
    AHP_STEP_FRAME("ST_BL5", 0);
    AHP_STEP_TRACE("ST_BL5");
    const CString SSt(lpszSSt ? lpszSSt : ""), SSn(lpszSSn ? lpszSSn : "");
    BalanceHeader("BL5", SSt, SSn);
    const double err = m_mer.GetMERError(SSn);
    const double T = BalanceTargetValue(SSn);
    AHP_TRACE("(9)S2\tSSn err = %e", err);
    AHP_TRACE("(9)S2\ttarget value = %e", T);
    // A missing error cannot be judged: SSn is not corrected for it.
    if (BalanceIsMissing(err) || std::fabs(err) <= T) {
        AHP_TRACE("(9)S2\tgo to YES");
        return 1;
    }
    AHP_TRACE("(9)S2\tgo to NO");
    const int nCount = m_ssStatus.GetStatus(SSn);
    AHP_TRACE("(BL5_1)\tSSn correction count = %d", nCount);
    if (nCount != 1) {
        AHP_TRACE("(BL5_1)\tgo to NO");
        return 1;
    }
    AHP_TRACE("(BL5_1)\tgo to YES");
    // Stops circular work: if A is being corrected as part of the chain and leads to B, B must not
    // start A again. The count cannot stop this, because it is lowered only after the correction
    // has finished.
    if (m_lstTargetStack.Find(SSn) != nullptr) {
        AHP_TRACE("(BL5_2)\tgo to YES");
        return 1;
    }
    AHP_TRACE("(BL5_2)\tgo to NO");
    AHP_TRACE("(27)S2\tSSt = [%s] -> [%s]", SSt.GetString(), SSn.GetString());
    BalanceCorrectFirst(SSn);
    AHP_TRACE("(BL0_3)\tSSt correction count = %d", static_cast<int>(m_ssStatus.GetStatus(SSn)));
    AHP_TRACE("(27b)S2\tSSt = [%s] -> [%s]", SSn.GetString(), SSt.GetString());
    return 1;
}

// The recursion point of the stage: ST_BL2 can come back here through ST_BL5 or ST_BL8. SS stays
// at the tail of the chain while ST_BL2 runs, and is removed before its count is lowered.
void CAutoHP::BalanceCorrectFirst(LPCTSTR lpszSS) {
    const CString SS(lpszSS ? lpszSS : "");
    m_lstTargetStack.AddTail(SS);
    ST_BL2(SS);
    if (!m_lstTargetStack.IsEmpty()) m_lstTargetStack.RemoveTail();
    m_ssStatus.DecrementStatus(SS);
}

void CAutoHP::ShowBalanceProgress(int nBand, int nKind, LPCTSTR lpszSS1, LPCTSTR lpszSS2) {
    CString strKind;
    strKind.LoadString(nKind == 0 ? IDS_AHP_KIND_STRUCTURE : IDS_AHP_KIND_ACOUSTIC);
    // The kind text is cut to nine characters for the progress message; a shorter text stays as it
    // is.
    strKind = strKind.Left(9);
    ShowMessageID(IDS_AHP_BALANCE_PROGRESS, strKind.GetString(), GetBandCentre(nBand), lpszSS1 ? lpszSS1 : "",
                  lpszSS2 ? lpszSS2 : "");
}
