// Process 2, structure side: the initialisers of both sides, the pass loop over the structure
// sources, the choice of the target subsystem of a source, the progress line of the run dialog,
// and the two corrections that lower or raise a global CLF from the source towards the target.
#include <cmath>

#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPProcess2.h"
#include "ahp/AutoHPStep.h"
#include "core/SystemContext.h"
#include "solver/HSEAResultData.h"

namespace {

// The result-data list of one side, its layer tables and status table, then its recalculation.
void P2StInitSide(CAutoHP& ahp, int nKind) {
    // The kind picks the source groups below: 0 takes ST_SRC_GROUP, anything else AC_SRC_GROUP.
    ahp.m_nProcessKind = nKind;
    // Both sides fill the same list, so it is emptied first. Otherwise the sources of the other
    // side would stay in front, and their indexes would no longer match the layers and status rows
    // of this side.
    ahp.m_arrResultData.clear();
    const auto& groups = nKind == 0 ? ahp.ST_SRC_GROUP : ahp.AC_SRC_GROUP;
    for (const auto& pGroup : groups)
        for (int i = 0; pGroup && i < pGroup->GetCount(); ++i)
            // A source without result data has nothing to correct.
            if (CHSEAResultData* p = ahp.FindResultData(pGroup->GetName(i))) ahp.m_arrResultData.push_back(p);
    if (ahp.GetModelType() == 2)
        ahp.BuildTargetLayers();
    else
        ahp.CreateLayerSubsystems();
    ahp.SearchProcessLayerCount();

    // Row i of the status table belongs to result i. The table starts at 0, and only the
    // subsystems in the layers of source i get 1, so a subsystem outside those layers fails the
    // nCount > 0 test in P2_SearchTargetSubsystem. The count stands for the corrections still
    // allowed, and P2_StProcess takes one off after each correction.
    const int nResults = static_cast<int>(ahp.m_arrResultData.size());
    ahp.m_ssStatus.Create(nResults, &ahp.m_tblWorkSS);
    ahp.m_ssStatus.Fill(0);
    // The loop is bounded by both sizes, because the layer list may be shorter than the result
    // list. Results without layers then keep a row of zeros.
    for (int i = 0; i < nResults && i < static_cast<int>(ahp.m_arrLayers.size()); ++i)
        for (const auto& pLayer : ahp.m_arrLayers[static_cast<std::size_t>(i)])
            for (int k = 0; pLayer && k < pLayer->GetCount(); ++k) ahp.m_ssStatus.SetStatusAt(i, pLayer->GetName(k), 1);

    for (CHSEAResultData* p : ahp.m_arrResultData) {
        // An abort cuts the recalculation short for the structure side only. The acoustic side
        // goes through its whole list whatever the flag says.
        if (nKind == 0 && g_bAHPAbort.load()) break;
        p->SetUpdateDataFlag(ahp.m_nFreqIndex, 1);
        p->Update(nullptr, 0, nullptr);
    }
}

}  // namespace

// ---- initialisers, pass loop, target choice ---------------------------------------------------------

int CAutoHP::P2_StInit() {
    AHP_P2_FRAME("P2_StInit", -1);
    P2StInitSide(*this, 0);
    return 1;
}

// Refills the same members as P2_StInit: result list, layers and status table. The structure
// passes must therefore be over before this is called, because P2_StProcess reads those members by
// index.
int CAutoHP::P2_AcInit() {
    AHP_P2_FRAME("P2_AcInit", -1);
    P2StInitSide(*this, 1);
    return 1;
}

// Repeats full passes over the sources until one pass finds no target for any of them, or an abort
// is raised. For each source it searches one target, corrects it up or down, and lowers its count.
// The return value does not tell a finished run from an aborted one, since both reach the same
// return.
int CAutoHP::P2_StProcess() {
    AHP_P2_FRAME("P2_StProcess", -1);
    while (!g_bAHPAbort.load()) {
        bool bCorrected = false;
        for (int i = 0; i < static_cast<int>(m_arrResultData.size()); ++i) {
            // The source name, the target error and the corrections below are taken from the
            // current members, not from index i, so this call has to stay ahead of them.
            PreResultDataProcess(i);
            const CString strSS0 = P2SourceOf(m_resultData);
            AHP_TRACE("(P2_S1)\tSS0=%s", strSS0.GetString());
            const CString strSSt = P2_SearchTargetSubsystem(i);
            AHP_TRACE("(P2_S2)\tSSt=%s", strSSt.GetString());
            // An empty name means that no subsystem of this source qualifies. The source is
            // skipped in this pass but asked again in the next one.
            if (strSSt.IsEmpty()) {
                AHP_TRACE("(P2_S2)\tgoto NO");
            } else {
                AHP_TRACE("(P2_S2)\tgoto YES");
                // One correction anywhere in the pass is enough for another full pass, so sources
                // that were already handled are searched again against the changed result.
                bCorrected = true;
                ShowP2Progress(m_nFreqIndex, 0, strSS0, strSSt);
                const double dErr = m_mer.GetMERError(strSSt);
                AHP_TRACE("(P2_S6)\tSSt Error=%e", dErr);
                m_lstTargetStack.RemoveAll();
                // The sign of the error picks the direction. An error of +2 means the target is
                // too high and the source's coupling is lowered; -2 means it is too low and the
                // coupling is raised.
                if (dErr > 0) {
                    AHP_TRACE("(P2_S6)\tgoto YES");
                    P2_StDownCorrection(strSSt);
                } else {
                    AHP_TRACE("(P2_S6)\tgoto NO");
                    P2_StUpCorrection(strSSt);
                }
                // The count goes down whatever the correction returned, including 0 for a step
                // taken back. If it dropped only on success, a target that cannot be improved
                // would be chosen again and again and the passes would not end.
                m_ssStatus.DecrementStatus(strSSt);
                AHP_TRACE("(P2_S3)\tSSt Correction Count=%d", static_cast<int>(m_ssStatus.GetStatus(strSSt)));
                ResumeAfterLoopAbort();
            }
            if (g_bAHPAbort.load()) break;
        }
        if (!bCorrected) {
            AHP_TRACE("(P2_S5)\tgoto YES");
            break;
        }
        AHP_TRACE("(P2_S5)\tgoto NO");
    }
    return 1;
}

// Works in two stages. First it gathers the subsystems whose error is too large, keeping only
// those with the highest remaining count. Then it picks one of them: the head of path 0 into
// m_strTarget if it is a candidate, else the one with the largest GetExpMER, with layer 0
// preferred. Returns an empty string when nothing qualifies.
CString CAutoHP::P2_SearchTargetSubsystem(int nIndex) {
    AHP_P2_FRAME("P2_SearchTargetSubsystem", CString());
    CHSEAResultData* pResult = nIndex >= 0 && nIndex < static_cast<int>(m_arrResultData.size())
                                   ? m_arrResultData[static_cast<std::size_t>(nIndex)]
                                   : nullptr;
    const CString strSS0 = P2SourceOf(m_resultData);
    const double T = GetSourceTargetValue(pResult);
    const CString strK = CanonicalName(m_strTarget);
    AHP_TRACE("(?)\tSS0=%s\tTarget Value=%e", strSS0.GetString(), T);

    // A static empty list lets both arms of the conditional be lvalues, so the reference binds
    // without a copy. The element type holds unique_ptr and could not be copied. An index out of
    // range ends up here and yields no candidates.
    static const std::vector<std::unique_ptr<CSSTbl1D>> kNoLayers;
    const auto& layers = nIndex >= 0 && nIndex < static_cast<int>(m_arrLayers.size())
                             ? m_arrLayers[static_cast<std::size_t>(nIndex)]
                             : kNoLayers;
    // Only this many leading layers are searched, even when the source has more of them. Without a
    // count entry it is 0 and the search finds nothing.
    const int nToProcess = nIndex >= 0 && nIndex < static_cast<int>(m_arrLayerCount.size())
                               ? static_cast<int>(m_arrLayerCount[static_cast<std::size_t>(nIndex)])
                               : 0;
    std::vector<CString> candidates;
    int nBest = -1;
    for (int m = 0; m < static_cast<int>(layers.size()) && m < nToProcess && !g_bAHPAbort.load(); ++m) {
        const CSSTbl1D* pLayer = layers[static_cast<std::size_t>(m)].get();
        for (int k = 0; pLayer && k < pLayer->GetCount() && !g_bAHPAbort.load(); ++k) {
            const CString u = pLayer->GetName(k);
            if (SLAVE_MODE && !IsModClfOfType(strSS0, u, 17)) continue;
            const int nCount = m_ssStatus.GetStatus(u);
            const double dErr = m_mer.GetMERError(u), dExpMer = m_mer.GetExpMER(u);
            double v = 0.0;
            pLayer->GetValue(u, v);
            // The limit is the larger of T and the size of the layer's own value. With T = 1.0 and
            // a layer value of -1.5 the error must reach 1.5; with a layer value of 0.4 it must
            // reach 1.0.
            const double dTargetErr = std::fabs(v) > T ? std::fabs(v) : T;
            if (IsTargetSubsystem(u)) {
                const double dExpEr = GetExpER(strSS0, m_strTarget, m_nFreqIndex);
                const double dThreshold = GetMaxExpER(strSS0, m_strTarget);
                AHP_TRACE("(P2_C1)\t[candidate]\tSS = %s\tCount = %d\tErr = %e\tTargetErr = %e\tMER_exp = %e\tExpER = "
                          "%e\tER(TH) = %e",
                          u.GetString(), nCount, dErr, dTargetErr, dExpMer, dExpEr, dThreshold);
                // The target subsystem itself has one more hurdle: its ratio must exceed the
                // threshold. The negated comparison also drops a NaN ratio, which a plain <= would
                // let through.
                if (!(dExpEr > dThreshold)) continue;
            } else {
                AHP_TRACE("(P2_C1)\t[candidate]\tSS=%s\tCount=%d\tError=%e\tTargetError=%e\tMER_exp=%e", u.GetString(),
                          nCount, dErr, dTargetErr, dExpMer);
            }
            // In effect the error must exceed the limit by more than 0.01 in either direction.
            // With a limit of 1.0, errors of 1.02 and -1.02 qualify, while 1.005 does not. The
            // count test keeps out subsystems whose corrections are used up.
            const bool bQualifies = !P2IsMissing(dErr) && std::fabs(dErr) >= dTargetErr &&
                                    std::fabs(std::fabs(dErr) - dTargetErr) > 0.01 && nCount > 0;
            if (!bQualifies) continue;
            // A higher count restarts the list. For counts 1, 2, 2, 1 the first entry is thrown
            // out at the first 2, and the list ends with the two subsystems of count 2. Since
            // nBest starts at -1, the first qualifying subsystem always opens the list.
            if (nCount > nBest) {
                candidates.clear();
                nBest = nCount;
            }
            if (nCount == nBest) candidates.push_back(u);
        }
    }
    for (const CString& s : candidates) {
        if (g_bAHPAbort.load()) break;
        AHP_TRACE("(P2_C1)\tSS=%s", s.GetString());
    }
    if (candidates.empty()) {
        AHP_TRACE("(P2_C2)\tgoto NO");
        AHP_TRACE("(P2_C3)\tSSt=%s", "");
        return CString();
    }
    AHP_TRACE("(P2_C3)\tgoto YES");
    const CP2Paths paths(m_resultData.GetResultData(), strK, m_nFreqIndex);
    for (int n = 0; n < paths.Count() && !g_bAHPAbort.load(); ++n)
        AHP_TRACE("(P2_C4)\t[candidate]\tCI DP=%d\tSS=%s", n, paths.Name(n, 0).GetString());
    // Only the head of path 0 can decide the choice; the other paths are merely traced. With no
    // path the name stays empty and the layer rule below takes over.
    const CString strDp1 = paths.Count() > 0 ? paths.Base(0, 0) : CString();
    const auto holds = [](const std::vector<CString>& list, const CString& s) {
        return std::find(list.begin(), list.end(), s) != list.end();
    };
    if (!strDp1.IsEmpty() && holds(candidates, strDp1)) {
        AHP_TRACE("(P2_C4)\tgoto YES");
        AHP_TRACE("(P2_C8)\tSSt=%s", strDp1.GetString());
        return strDp1;
    }
    AHP_TRACE("(P2_C4)\tgoto NO");
    // Candidates in the first layer take precedence. If there are none, the choice is made among
    // all candidates.
    std::vector<CString> inLayer0;
    const CSSTbl1D* pLayer0 = layers.empty() ? nullptr : layers.front().get();
    for (const CString& s : candidates)
        if (pLayer0 && pLayer0->Index(s, 0) >= 0) inLayer0.push_back(s);
    const bool bLayer0 = !inLayer0.empty();
    AHP_TRACE("(P2_C5)\tgoto %s", bLayer0 ? "YES" : "NO");
    CString strChoice;
    double dMax = CGfxCalc::NoValue;
    for (const CString& s : bLayer0 ? inLayer0 : candidates) {
        const double d = m_mer.GetExpMER(s);
        // The strict comparison keeps the earlier candidate on a tie. If no value lies above
        // NoValue, the choice stays empty, which P2_StProcess takes as no target.
        if (d > dMax) {
            dMax = d;
            strChoice = s;
        }
    }
    AHP_TRACE(bLayer0 ? "(P2_C6)\tSSt=%s" : "(P2_C7)\tSSt=%s", strChoice.GetString());
    return strChoice;
}

// The kind text is cut to nine characters. The format comes from the string table, so its
// placeholders must match the arguments in order and type: kind, band centre, source, target. Null
// names are shown as empty text.
void CAutoHP::ShowP2Progress(int nBand, int nKind, LPCTSTR lpszSS0, LPCTSTR lpszSSt) {
    CString strKind, strFormat;
    strKind.LoadString(nKind == 0 ? IDS_AHP_P2_STRUCTURE : IDS_AHP_P2_ACOUSTIC);
    strKind = strKind.Left(9);
    strFormat.LoadString(IDS_AHP_P2_PROGRESS);
    ShowMessage(strFormat.GetString(), strKind.GetString(), GetBandCentre(nBand), lpszSS0 ? lpszSS0 : "",
                lpszSSt ? lpszSSt : "");
}

// Each comparison adds 0 or 1, and subsystems on neither side count for nothing. A tie goes to the
// left: 4 left, 4 right and 3 without a side give FALSE.
BOOL CAutoHP::IsRightSideMajority() const {
    int nLeft = 0, nRight = 0;
    for (int i = 0; i < m_tblAllSS.GetCount(); ++i) {
        const int nSide = CGfxUtil::GetSide(m_tblAllSS.GetName(i));
        nLeft += nSide == 0;
        nRight += nSide == 1;
    }
    return nLeft < nRight;
}

// ---- the structure corrections ------------------------------------------------------------------

namespace {

// A name of the project's subsystem table.
bool P2StIsProjectSubsystem(const CString& strName) {
    CHSEASubsystemTable* pTable = GetSystemContext().GetProjectSubsystems();
    return pTable && pTable->Index(strName, 0) >= 0;
}

// Brings the name to the preferred side; true when it changed.
bool P2StToSide(CString& strName, int nSide) {
    // Side 2 marks a name without a side and is left alone, as is a name already on the wanted
    // side. The name is changed in place; the callers use the result only to trace the new name.
    const int n = CGfxUtil::GetSide(strName);
    return n != 2 && n != nSide && CGfxUtil::SwapSideSuffix(strName) == 1;
}

}  // namespace

// Lowers the GCLF from the source to a subsystem SS1 in steps of 20 percent until the target's
// error is below T. SS1 is the target itself when the source feeds it directly, else a subsystem
// on its path 0. Returns 1 when the target is reached or nothing is left to lower, 0 when the
// correction cannot start or its last step was undone, and -2 on abort.
int CAutoHP::P2_StDownCorrection(LPCTSTR lpszSSt) {
    AHP_P2_FRAME("P2_StDownCorrection", -1);
    const CString strSS0 = P2SourceOf(m_resultData), strSSt(lpszSSt ? lpszSSt : "");
    double T = 0.0;
    if (!P2OpenCorrection(*this, strSS0, strSSt, T)) return 0;
    CHSEAResultData* pResult = m_resultData.GetResultData();
    const int nSide = IsRightSideMajority() ? 1 : 0;

    for (;;) {
        if (g_bAHPAbort.load()) return -2;
        // The paths are read anew on each round, because the update at the end of the previous
        // round can change which subsystem feeds the target most. SS1 may therefore differ from
        // round to round.
        const CP2Paths pathsT(pResult, CanonicalName(strSSt), m_nFreqIndex);
        for (int n = 0; n < pathsT.Count() && !g_bAHPAbort.load(); ++n)
            AHP_TRACE("(P2_SD1a)\t[candidate]\tSSt DP=%d\tSS=%s", n, pathsT.Name(n, 0).GetString());
        CString strSS1 = pathsT.Count() > 0 ? pathsT.Base(0, 0) : CString();
        AHP_TRACE("(P2_SD1a)\tSS1=%s", strSS1.GetString());
        if (P2StToSide(strSS1, nSide)) AHP_TRACE("(P2_SD1a)\tSS1=%s", strSS1.GetString());

        bool bLower = false;
        // The source feeds the target directly, so their own coupling is the one to lower. Below
        // kP2FloorUpper there is nothing worth taking away and the correction ends.
        if (strSS1 == strSS0) {
            AHP_TRACE("(P2_SD1b)\tgoto YES");
            const double G = m_resultData.GetGClf(strSS0, strSSt);
            AHP_TRACE("(P2_SD2)\tGCLF_ss0_ssT=%e", G);
            if (G < kP2FloorUpper) {
                AHP_TRACE("(P2_SD2)\tgoto NO");
                return 1;
            }
            AHP_TRACE("(P2_SD2)\tgoto YES");
            strSS1 = strSSt;
            bLower = true;
        } else {
            AHP_TRACE("(P2_SD1b)\tgoto NO");
            const double ER = GetExpER(strSS0, strSS1, -1);
            AHP_TRACE("(P2_SD1c)\tER_exp_ss0_ss1=%e", ER);
            if (!(ER > 0)) {
                AHP_TRACE("(P2_SD1c)\tgoto NO");
                return 1;
            }
            AHP_TRACE("(P2_SD1c)\tgoto YES");
            const double E1 = m_mer.GetMERError(strSS1);
            AHP_TRACE("(P2_SD3)\tSS1 Error=%e\tTarget Value=%e", E1, T);
            // SS1 is already too low, and a smaller coupling from the source would push it down
            // further.
            if (E1 < -T) {
                AHP_TRACE("(P2_SD3)\tgoto YES");
                return 1;
            }
            AHP_TRACE("(P2_SD3)\tgoto NO");
            const CP2Paths paths1(pResult, CanonicalName(strSS1), m_nFreqIndex);
            // This loop only traces. The couplings are read just for names found in the project's
            // subsystem table; the others are listed without them.
            for (int n = 0; n < paths1.Count() && !g_bAHPAbort.load(); ++n) {
                const CString x = paths1.Base(n, 0);
                if (P2StIsProjectSubsystem(x))
                    AHP_TRACE("(P2_SD4)\t[candidate]\tSS1 DP%d\tSSx=%s\tDCLF_ssX_ss1=%e\tGCLF_ssX_ss1=%e", n,
                              paths1.Name(n, 0).GetString(), m_resultData.GetDClf(x, strSS1),
                              m_resultData.GetGClf(x, strSS1));
                else
                    AHP_TRACE("(P2_SD4)\t[candidate]\tSS1 DP%d\tSSx=%s", n, paths1.Name(n, 0).GetString());
            }
            const CString strDp0 = paths1.Count() > 0 ? paths1.Base(0, 0) : CString();
            AHP_TRACE("(P2_SD4)\tSS1 DP0=%s", strDp0.GetString());
            // SS1 is lowered directly only if the source heads its path 0 and the global part
            // outweighs D. For example, D = 1e-4 with G = 3e-4 passes, while G = 5e-5 leads to the
            // search along the target's path.
            if (strDp0 == strSS0) {
                const double D = m_resultData.GetDClf(strSS0, strSS1), G = m_resultData.GetGClf(strSS0, strSS1);
                AHP_TRACE("(P2_SD4)\tDCLF_ss0_ss1=%e", D);
                AHP_TRACE("(P2_SD4)\tGCLF_ss0_ss1=%e", G);
                if (G > D) {
                    AHP_TRACE("(P2_SD4)\tgoto YES");
                    bLower = true;
                }
            }
            if (!bLower) {
                AHP_TRACE("(P2_SD4)\tgoto NO");
                const CP2Paths pathsT2(pResult, CanonicalName(strSSt), m_nFreqIndex);
                CString strSS2;
                // Starts at 1 because position 0 was already tried as SS1. The first subsystem
                // with a GCLF above kP2FloorUpper is taken; the loop runs on only to trace the
                // rest.
                for (int j = 1; pathsT2.Count() > 0 && j < pathsT2.Length(0) && !g_bAHPAbort.load(); ++j) {
                    const CString x = pathsT2.Base(0, j);
                    const double G = m_resultData.GetGClf(strSS0, x);
                    AHP_TRACE("(P2_SD5)\t[candidate]\tSSt DP=0\tPath=%d\tSSx=%s\tGCLF_ss0_ssX=%e", j,
                              pathsT2.Name(0, j).GetString(), G);
                    if (strSS2.IsEmpty() && G > kP2FloorUpper) strSS2 = x;
                }
                AHP_TRACE("(P2_SD6)\tSS2=%s", strSS2.GetString());
                if (strSS2.IsEmpty()) {
                    AHP_TRACE("(P2_SD5)\tgoto NO");
                    return 1;
                }
                AHP_TRACE("(P2_SD5)\tgoto YES");
                strSS1 = strSS2;
                AHP_TRACE("(P2_SD7)\tSS1=%s", strSS1.GetString());
            }
        }

        AHP_TRACE("(P2_SD9)\tSS1=%s", strSS1.GetString());
        const double Gold = m_resultData.GetGClf(strSS0, strSS1);
        // A GCLF of 1e-3 becomes 8e-4. If D is 9e-4, the new value lies below it and is replaced
        // by kP2FloorClf; if D is 2e-4, 8e-4 is kept.
        double Gnew = 0.8 * Gold;
        AHP_TRACE("(P2_SD9)\tGCLF_old_ss0_ss1=%e", Gold);
        AHP_TRACE("(P2_SD9)\tGCLF_new_ss0_ss1=%e", Gnew);
        const double D = m_resultData.GetDClf(strSS0, strSS1);
        AHP_TRACE("(P2_SD10)\tDCLF_now_ss0_ss1=%e", D);
        if (Gnew < D) {
            AHP_TRACE("(P2_SD10)\tgoto YES");
            Gnew = kP2FloorClf;
            AHP_TRACE("(P2_SD11)\tGCLF_new_ss0_ss1=%e", Gnew);
        } else {
            AHP_TRACE("(P2_SD10)\tgoto NO");
        }
        const bool bApplied = P2ApplyGClf(m_updater, strSS0, strSS1, Gnew);
        AHP_TRACE("(P2_SD12)\tUpdate GCLF_ss0_ss1=%e", Gnew);
        // The undo depends on bApplied: when this step changed nothing, undoing would take back an
        // earlier update instead. The steps of previous rounds are kept.
        if (bApplied && m_updater.HasNegativeEnergy()) {
            AHP_TRACE("(P2_SD12)\tNegative ME");
            m_updater.UndoLastUpdate(1);
            AHP_TRACE("(P2_SD12)\tUndo Update");
            return 0;
        }
        const double E1 = m_mer.GetMERError(strSS1);
        AHP_TRACE("(P2_SD13)\tSS1 Error=%e", E1);
        AHP_TRACE("(P2_SD13)\tTarget Value=%e", T);
        // The step has pushed SS1 too low, so the gain at the target is given up. With T = 1, an
        // error of -1.2 at SS1 is undone, while -0.9 is accepted and the target is checked next.
        if (E1 < -T) {
            AHP_TRACE("(P2_SD13)\tgoto YES");
            if (bApplied) m_updater.UndoLastUpdate(1);
            AHP_TRACE("(P2_SD14)\tUndo Update");
            return 0;
        }
        AHP_TRACE("(P2_SD13)\tgoto NO");
        const double Et = m_mer.GetMERError(strSSt);
        AHP_TRACE("(P2_SD15)\tSSt Error=%e", Et);
        AHP_TRACE("(P2_SD15)\tTarget Value=%e", T);
        // With T = 1, a target error of 0.9 ends the correction, and 1.4 starts another round with
        // new paths.
        if (Et < T) {
            AHP_TRACE("(P2_SD15)\tgoto YES");
            return 1;
        }
        AHP_TRACE("(P2_SD15)\tgoto NO");
    }
}

// Goes through the paths into the target and raises the GCLF from the source to one subsystem SS1
// per path, until the target's error is above -T. Returns 1 as soon as the stepwise raise gets
// there, 0 when the correction cannot start or an energy turned negative, and -2 when the paths
// are used up or an abort came.
int CAutoHP::P2_StUpCorrection(LPCTSTR lpszSSt) {
    AHP_P2_FRAME("P2_StUpCorrection", -1);
    const CString strSS0 = P2SourceOf(m_resultData), strSSt(lpszSSt ? lpszSSt : "");
    double T = 0.0;
    if (!P2OpenCorrection(*this, strSS0, strSSt, T)) return 0;
    CHSEAResultData* pResult = m_resultData.GetResultData();
    const int nSide = IsRightSideMajority() ? 1 : 0;

    // Built once, before the first raise, and not rebuilt after updates as the down correction
    // does. The 5 percent limit and the path numbers refer to that state throughout.
    const CP2Paths paths(pResult, CanonicalName(strSSt), m_nFreqIndex);
    for (int n = 0; n < paths.Count() && !g_bAHPAbort.load(); ++n)
        AHP_TRACE("(P2_SU1a)\tSSt DP=%d\tSS=%s\tPower=%e", n, paths.Name(n, 0).GetString(), paths.Power(n, 0));
    const double dTotal = paths.TotalInflow(), dThreshold = 0.05 * dTotal;
    AHP_TRACE("(P2_SU1a)\tTotal Power=%e", dTotal);
    AHP_TRACE("(P2_SU1a)\tTotal Power * 0.05=%e", dThreshold);

    for (int n = 0; n < paths.Count() && !g_bAHPAbort.load(); ++n) {
        // Paths that carry less than 5 percent of the inflow are not worth correcting: a total of
        // 2e-3 gives a limit of 1e-4. Skipping instead of stopping means the paths need not be
        // sorted by power.
        if (paths.Power(n, 0) < dThreshold) continue;
        AHP_TRACE("(P2_SU1aa)\tDPn=%d", n);
        CString strSS1 = paths.Base(n, 0);
        AHP_TRACE("(P2_SU1aa)\tSS1=%s", strSS1.GetString());
        if (P2StToSide(strSS1, nSide)) AHP_TRACE("(P2_SU1aa)\tSS1=%s", strSS1.GetString());

        // 0 look for SS2 on the path, 1 raise SS1, -1 next path.
        int nNext = 0;
        if (strSS1 == strSS0) {
            AHP_TRACE("(P2_SU1b)\tgoto YES");
            const double G = m_resultData.GetGClf(strSS0, strSSt);
            AHP_TRACE("(P2_SU2)\tGCLF_ss0_ssT=%e", G);
            // The raise below multiplies by 1.2, so a GCLF of zero would stay zero. Only a
            // positive one can be raised; otherwise a subsystem further along the path is looked
            // for.
            if (G > 0) {
                AHP_TRACE("(P2_SU2)\tgoto YES");
                strSS1 = strSSt;
                AHP_TRACE("(P2_SU9)\tSS1=%s", strSS1.GetString());
                nNext = 1;
            } else {
                AHP_TRACE("(P2_SU2)\tgoto NO");
            }
        } else {
            AHP_TRACE("(P2_SU1b)\tgoto NO");
            const double ER = GetExpER(strSS0, strSS1, -1);
            AHP_TRACE("(P2_SU1c)\tER_exp_ss0_ss1=%e", ER);
            if (!(ER > 0)) {
                AHP_TRACE("(P2_SU1c)\tgoto NO");
                continue;
            }
            AHP_TRACE("(P2_SU1c)\tgoto YES");
            const double E1 = m_mer.GetMERError(strSS1);
            AHP_TRACE("(P2_SU3)\tSS1 Error=%e\tTarget Value=%e", E1, T);
            // SS1 is already too high, and raising its coupling would make that worse, so this
            // path is left out.
            if (E1 > T) {
                AHP_TRACE("(P2_SU3)\tgoto YES");
                continue;
            }
            AHP_TRACE("(P2_SU3)\tgoto NO");
            const double G = m_resultData.GetGClf(strSS0, strSS1);
            AHP_TRACE("(P2_SU4)\tGCLF_ss0_ss1=%e", G);
            if (G > 0) {
                AHP_TRACE("(P2_SU4)\tgoto YES");
                nNext = 1;
            } else {
                AHP_TRACE("(P2_SU4)\tgoto NO");
            }
        }
        if (nNext == 0) {
            CString strSS2;
            // Position 0 was tried above, so the search starts at 1. The first subsystem with a
            // positive GCLF wins, and the rest of the loop only traces.
            for (int j = 1; j < paths.Length(n) && !g_bAHPAbort.load(); ++j) {
                const CString x = paths.Base(n, j);
                const double G = m_resultData.GetGClf(strSS0, x);
                AHP_TRACE("(P2_SU5)\t[candidate]\tSSt DP=%d\tPath=%d\tSSx=%s\tGCLF_ss0_ssX=%e", n, j,
                          paths.Name(n, j).GetString(), G);
                if (strSS2.IsEmpty() && G > 0) strSS2 = x;
            }
            AHP_TRACE("(P2_SU7)\tSS2=%s", strSS2.GetString());
            if (strSS2.IsEmpty()) {
                AHP_TRACE("(P2_SU5)\tgoto NO");
                continue;
            }
            AHP_TRACE("(P2_SU5)\tgoto YES");
            strSS1 = strSS2;
            AHP_TRACE("(P2_SU8)\tSS1=%s", strSS1.GetString());
        }

        const double G = m_resultData.GetGClf(strSS0, strSS1);
        AHP_TRACE("(P2_SU5b)\tGCLF_ss0_ss1=%e", G);
        // A GCLF at floor level is too small to be raised usefully by 20 percent steps. It gets a
        // fresh start value taken from the room between D and the limit X.
        if (G > kP2FloorLower && G < kP2FloorUpper) {
            AHP_TRACE("(P2_SU5b)\tgoto YES");
            const double D = m_resultData.GetDClf(strSS0, strSS1), X = GetSafeMaxClf(strSS0, strSS1, -1);
            AHP_TRACE("(P2_SU5c)\tDCLF_ss0_ss1=%e", D);
            AHP_TRACE("(P2_SU5c)\tCLF_exp_ss0_ss1=%e", X);
            // D already fills the limit, so there is no room for a global part on this path.
            if (P2NearlyEqual(D, X)) {
                AHP_TRACE("(P2_SU5c)\tgoto YES");
                continue;
            }
            AHP_TRACE("(P2_SU5c)\tgoto NO");
            double dAlpha = 0.5;
            AHP_TRACE("(P2_SU16)\tAlpha=%e", dAlpha);
            const double dRoom = X - D;
            while (!g_bAHPAbort.load()) {
                // With D = 2e-4 and X = 1e-3 the room is 8e-4, so the tries are 4e-4, 2e-4, 1e-4
                // and so on. Each try is computed from the room and not from the last value, so it
                // replaces the previous one. A try stands once neither SS1 nor the target is too
                // high.
                const double Gnew = dAlpha * dRoom;
                AHP_TRACE("(P2_SU17)\tGCLF_new_ss0_ss1=%e", Gnew);
                const bool bApplied = P2ApplyGClf(m_updater, strSS0, strSS1, Gnew);
                AHP_TRACE("(P2_SU18)\tUpdate GCLF_ss0_ss1=%e", Gnew);
                if (bApplied && m_updater.HasNegativeEnergy()) {
                    AHP_TRACE("(P2_SU18)\tNegative ME");
                    m_updater.UndoLastUpdate(1);
                    AHP_TRACE("(P2_SU18)\tUndo Update");
                    return 0;
                }
                const double E1 = m_mer.GetMERError(strSS1);
                AHP_TRACE("(P2_SU19)\tSS1 Error=%e\tTarget Value=%e", E1, T);
                if (E1 > T) {
                    AHP_TRACE("(P2_SU19)\tgoto YES");
                } else {
                    AHP_TRACE("(P2_SU19)\tgoto NO");
                    const double Et = m_mer.GetMERError(strSSt);
                    AHP_TRACE("(P2_SU21)\tSSt Error=%e\tTarget Value=%e", Et, T);
                    if (Et < T) {
                        AHP_TRACE("(P2_SU21)\tgoto YES");
                        break;
                    }
                    AHP_TRACE("(P2_SU21)\tgoto NO");
                }
                dAlpha *= 0.5;
                AHP_TRACE("(P2_SU20)\tAlpha=%e", dAlpha);
            }
            const double Et = m_mer.GetMERError(strSSt);
            AHP_TRACE("(P2_SU22)\tSSt Error=%e\tTarget Value=%e", Et, T);
            if (Et > -T) {
                AHP_TRACE("(P2_SU22)\tgoto YES");
                continue;
            }
            // The target is still too low, so control falls through to the stepwise raise, which
            // starts from the value just set.
            AHP_TRACE("(P2_SU22)\tgoto NO");
        } else {
            AHP_TRACE("(P2_SU5b)\tgoto NO");
        }

        while (!g_bAHPAbort.load()) {
            const double Gold = m_resultData.GetGClf(strSS0, strSS1), Gnew = 1.2 * Gold;
            AHP_TRACE("(P2_SU6)\tGCLF_old_ss0_ss1=%e", Gold);
            AHP_TRACE("(P2_SU6)\tGCLF_new_ss0_ss1=%e", Gnew);
            const double D = m_resultData.GetDClf(strSS0, strSS1), X = GetSafeMaxClf(strSS0, strSS1, -1);
            // The sum of both parts must stay within X, and a negative GCLF counts as zero. With D
            // = 2e-4, X = 1e-3 and a GCLF of 5e-4, the steps 6e-4 and 7.2e-4 are applied. The
            // next, 8.64e-4, would make 1.064e-3, so the path ends at 7.2e-4. The test comes
            // before the update, so there is nothing to undo.
            const double dSum = D + (Gnew > 0 ? Gnew : 0.0);
            AHP_TRACE("(P2_SU10)\tDCLF_ss0_ss1=%e", D);
            AHP_TRACE("(P2_SU10)\tCLF_exp_ss0_ss1=%e", X);
            AHP_TRACE("(P2_SU10)\tCLF_d+g_ss0_ss1=%e", dSum);
            if (dSum > X) {
                AHP_TRACE("(P2_SU10)\tgoto YES");
                break;
            }
            AHP_TRACE("(P2_SU10)\tgoto NO");
            const bool bApplied = P2ApplyGClf(m_updater, strSS0, strSS1, Gnew);
            AHP_TRACE("(P2_SU11)\tUpdate GCLF_ss0_ss1=%e", Gnew);
            // A negative energy ends the whole correction and not just this path. Only the last
            // step is taken back; earlier raises remain.
            if (bApplied && m_updater.HasNegativeEnergy()) {
                AHP_TRACE("(P2_SU11)\tNegative ME");
                m_updater.UndoLastUpdate(1);
                AHP_TRACE("(P2_SU11)\tUndo Update");
                return 0;
            }
            const double E1 = m_mer.GetMERError(strSS1);
            AHP_TRACE("(P2_SU12)\tSS1 Error=%e\tTarget Value=%e", E1, T);
            // SS1 has become too high, so the last step is undone and the next path is tried. The
            // smaller raises before it are kept.
            if (E1 > T) {
                AHP_TRACE("(P2_SU12)\tgoto YES");
                if (bApplied) m_updater.UndoLastUpdate(1);
                AHP_TRACE("(P2_SU13)\tUndo Update");
                break;
            }
            AHP_TRACE("(P2_SU12)\tgoto NO");
            const double Et = m_mer.GetMERError(strSSt);
            AHP_TRACE("(P2_SU15)\tSSt Error=%e\tTarget Value=%e", Et, T);
            if (Et > -T) {
                AHP_TRACE("(P2_SU15)\tgoto YES");
                return 1;
            }
            AHP_TRACE("(P2_SU15)\tgoto NO");
        }
    }
    // Reached when no path brought the target up far enough, and also on abort. P2_StProcess does
    // not look at the value and lowers the target's count in either case.
    return -2;
}
