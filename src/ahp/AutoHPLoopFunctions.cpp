// The loop functions of the acoustic correction: whether the first dominant paths into the
// target SSt are loops, the lowering and exclusion of the CLF that closes each loop, and the
// re-correction of the structure subsystems whose error that spoiled, after which the driver
// state is given back as it was.
#include <cmath>

#include "ahp/AHPPairVal2.h"
#include "ahp/AcBoxContext.h"
#include "ahp/AutoHP.h"
#include "ahp/AutoHPPaths.h"
#include "ahp/AutoHPStep.h"
#include "core/GfxCalc.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAResultData.h"

namespace {

// Finds loops among the first dominant paths into SSt, weakens the coupling that closes each one
// and repairs the subsystems this pushed out of their error limit. FUNC_LP0 leaves the path data
// in work.DpSSt, which FUNC_LP2 needs and replaces after each lowering. FUNC_LP1 runs the rest in
// a fixed order: it records the errors, lets FUNC_LP2 lower the CLFs, then lets FUNC_LP3 compare
// new errors with the recorded ones and re-correct. FUNC_LP3 borrows the driver's own members for
// that and puts them back afterwards. In the return codes -1 stands for an abort and -2 for a case
// that cannot be handled.
bool LoopFnIsMissing(double d) { return d == CGfxCalc::NoValue || std::isnan(d); }

// The first input subsystem of a result, as the result-data look-ups key it.
CString LoopFnSource(CHSEAResultData* pResult) {
    if (!pResult) return CString();
    CHSEASubsystemTable inputs;
    pResult->GetInputSubsystems(&inputs, FALSE);
    return inputs.GetCount() > 0 ? inputs.GetName(0) : CString();
}

// The driver state that the re-correction changes.
struct LoopFnSavedState {
    // Plain pointers: the copy remembers which results were current, not their contents.
    std::vector<CHSEAResultData*> results;
    std::vector<UINT> layerCounts;
    CStringList corrections;
    std::vector<std::vector<std::unique_ptr<CSSTbl1D>>> layers;
    CAHPSSStatus status;
    CHSEAResultData* pCurrent = nullptr;
    int nKind = 0, nCycle = 0, nLayer = 0, nResultIndex = 0;
};

// Makes a deep copy, as the unique_ptr tables cannot be copied with the vectors. A null entry
// becomes an empty table, so the ring indices stay the same. The old tables of `to` are destroyed,
// and pointers into them do not survive the call.
void LoopFnCopyLayers(const std::vector<std::vector<std::unique_ptr<CSSTbl1D>>>& from,
                      std::vector<std::vector<std::unique_ptr<CSSTbl1D>>>& to) {
    to.clear();
    for (const auto& source : from) {
        to.emplace_back();
        for (const auto& p : source) {
            auto copy = std::make_unique<CSSTbl1D>();
            if (p) copy->Copy(*p);
            to.back().push_back(std::move(copy));
        }
    }
}

}  // namespace

// A null result or name gives null, which ahppaths::ValidRanks counts as zero ranks, so callers
// need no null test of their own before asking for the rank count.
CHSEADominantPathData* CAutoHP::CalcCheckPaths(CHSEAResultData* pResult, LPCTSTR lpszName) {
    return pResult && lpszName ? pResult->CalcDominantPath(lpszName, FALSE, m_nFreqIndex) : nullptr;
}

double CAutoHP::GetCheckTargetValue(LPCTSTR lpszSource) {
    const CString strName(lpszSource ? lpszSource : "");
    // The coupling test takes the name without its wave suffix, while TargetValueOf gets the name
    // as passed in.
    if (IsTargetCoupled(ahppaths::Base(strName))) return 1.0;
    return TargetValueOf(strName);
}

// ---- FUNC_LP0 ---------------------------------------------------------------------------------------

int CAutoHP::FUNC_LP0(tagAcBoxContext& work) {
    AHP_STEP_FRAME("FUNC_LP0", -1);
    AHP_STEP_TRACE("FUNC_LP0");
    const int nBand = m_nFreqIndex;
    CHSEADominantPathData* pPaths = CalcCheckPaths(m_resultData.GetResultData(), WithWaveSign(work.SSt));
    // Emptied first, so that a return of -2 does not leave the paths of an earlier call in the
    // work record for FUNC_LP2.
    work.DpSSt.SetDominantPathData(nullptr);
    const int nValid = ahppaths::ValidRanks(pPaths, nBand);
    if (nValid < 1) {
        AHP_TRACE("(LP0)\texception occurs");
        CAHPDpData dropped(pPaths);
        return -2;
    }
    work.DpSSt.SetDominantPathData(pPaths);
    bool bLoop = false;
    // The scan goes on after the first loop so that the trace covers each path checked; one loop
    // among them is enough for the result 1.
    for (int i = 0; i < work.nLoopLimit && i < nValid; ++i) {
        const bool bLooped = pPaths->IsLooped(nBand, i) != FALSE;
        if (bLooped)
            AHP_TRACE("(LP0)\tDP%d is loop", i);
        else
            AHP_TRACE("(LP0)\tDP%d is not loop", i);
        bLoop = bLoop || bLooped;
    }
    return bLoop ? 1 : 0;
}

// ---- FUNC_LP1 ---------------------------------------------------------------------------------------

int CAutoHP::FUNC_LP1(tagAcBoxContext& work) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::FUNC_LP1");
    ErrorMatrix errors;
    // The errors have to be taken before FUNC_LP2 changes any CLF: FUNC_LP3 uses them as the state
    // to compare with.
    FUNC_LP_GetAllSbusystemError(errors);
    const int nLowered = FUNC_LP2(work);
    // Both codes end the step before the re-correction, and bLoopFuncDone is left untouched.
    if (nLowered == -1 || nLowered == -2) return nLowered;
    const int nResult = FUNC_LP3(work, errors);
    if (nResult == -1) return -1;
    work.bLoopFuncDone = 1;
    return nResult;
}

// Fills errors[i][j] with the error of work subsystem j for source i. FUNC_LP3 matches the entries
// by position, so GetStSourceResultData and m_tblWorkSS must give the same order in both places.
void CAutoHP::FUNC_LP_GetAllSbusystemError(ErrorMatrix& errors) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::FUNC_LP_GetAllSbusystemError");
    std::vector<CHSEAResultData*> sources;
    GetStSourceResultData(sources);
    errors.assign(sources.size(), {});
    for (std::size_t i = 0; i < sources.size(); ++i) {
        CAHPMER mer;
        mer.SetFreqIndex(m_mer.GetFreqIndex());
        mer.SetResultData(sources[i]);
        // The result is brought up to date before the errors are read from it below.
        sources[i]->Update(nullptr, 0, nullptr);
        errors[i].resize(static_cast<std::size_t>(m_tblWorkSS.GetCount()));
        for (int j = 0; j < m_tblWorkSS.GetCount(); ++j)
            errors[i][static_cast<std::size_t>(j)] = mer.GetMERError(m_tblWorkSS.GetName(j));
    }
}

// ---- FUNC_LP2 ---------------------------------------------------------------------------------------

int CAutoHP::FUNC_LP2(tagAcBoxContext& work) {
    AHP_STEP_FRAME("FUNC_LP2", -1);
    AHP_STEP_TRACE("FUNC_LP2");
    AHP_TRACE("(LP2)\tSS0=%s", work.SS0.GetString());
    AHP_TRACE("(LP2)\tSSt=%s", work.SSt.GetString());
    CHSEAResultData* pR0 = FindSourceResultData(work.SS0);
    if (!pR0) {
        AHP_TRACE("(LP2)\texception occurs");
        return -2;
    }
    const int nBand = m_nFreqIndex;
    const CString strSSt = WithWaveSign(work.SSt);
    // N has no step of its own in the loop head: it moves on only when path N is no loop, is no
    // longer valid or an abort is set. Otherwise the same rank is lowered again.
    for (int N = 0; N < work.nLoopLimit;) {
        // Read again in each pass, because the end of a pass puts new path data into DpSSt.
        CHSEADominantPathData* pPaths = work.DpSSt.GetDominantPathData();
        if (!pPaths || pPaths->GetRankCount() == 0) {
            AHP_TRACE("(LP2-1)\texception occurs");
            return -2;
        }
        if (N >= ahppaths::ValidRanks(pPaths, nBand)) {
            ++N;
            continue;
        }
        const bool bLoop = pPaths->IsLooped(nBand, N) != FALSE;
        AHP_TRACE("(LP2-4)\tDP%d is %sloop.", N + 1, bLoop ? "" : "not ");
        if (!bLoop) {
            ++N;
            continue;
        }
        // T: SSt, then the nodes of path N (with their marker codes).
        std::vector<CString> T{strSSt};
        std::vector<int> markers{DP_NODE_SUBSYSTEM};
        for (int k = 0; k < pPaths->GetPathLength(nBand, N); ++k) {
            T.push_back(pPaths->GetNodeName(nBand, N, k));
            markers.push_back(pPaths->GetNodeMarker(nBand, N, k));
            AHP_TRACE("(LP2-1)\t[candidate]\tSSt DP%d=%s", N + 1, T.back().GetString());
        }
        // Searches from the far end, so the last loop marker of the path is the one found.
        const auto LoopMarkerAt = [&](int nFrom) {
            for (int m = static_cast<int>(T.size()) - 1; m >= nFrom; --m)
                if (markers[static_cast<std::size_t>(m)] == DP_MARKER_LOOP) return m;
            return -1;
        };
        // The loop pair: A the earlier occurrence of the node at which the loop closes, B the
        // node after it, whose power flows into A. SSt heads T only as the base of the paths:
        // a loop that closes at SSt has no earlier occurrence on the path, and A stays empty.
        CString A, B;
        if (const int m = LoopMarkerAt(1); m >= 1) {
            const CString X = T[static_cast<std::size_t>(m - 1)];
            B = X;
            // Walks back from the loop marker to the earlier occurrence of X. For T = {SSt, P, Q,
            // R, P, marker}, m is 5 and X is P; B becomes R, then Q, and at k = 1 A becomes P. The
            // pair is Q into P.
            for (int k = m - 2; k >= 1; --k) {
                const CString& t = T[static_cast<std::size_t>(k)];
                if (t == X) {
                    A = t;
                    break;
                }
                // A node that differs from X only in its wave suffix is the same subsystem and
                // cannot be the other end of the CLF.
                if (ahppaths::Base(t) != ahppaths::Base(X)) B = t;
            }
        }
        AHP_TRACE("(LP2-1)\tSSa=%s", A.GetString());
        AHP_TRACE("(LP2-1)\tSSb=%s", B.GetString());
        if (A.IsEmpty() || B.IsEmpty()) {
            AHP_TRACE("(LP2-1)\texception occurs");
            return -2;
        }
        A = ahppaths::Base(A);
        B = ahppaths::Base(B);
        // For a structure feeding an acoustic subsystem the pair is taken at the closing end of
        // the loop instead: the last node before the marker and the node it feeds. In the example
        // above that is P into R.
        if (IsStructure(B) && IsAcoustic(A)) {
            if (const int m = LoopMarkerAt(2); m >= 2) {
                B = T[static_cast<std::size_t>(m - 1)];
                A = T[static_cast<std::size_t>(m - 2)];
                AHP_TRACE("(LP2-1)\tSSa=%s", A.GetString());
                AHP_TRACE("(LP2-1)\tSSb=%s", B.GetString());
                A = ahppaths::Base(A);
                B = ahppaths::Base(B);
            }
        }
        const double dClfD = m_resultData.GetDClf(B, A);
        const double dClfG = m_resultData.GetGClf(B, A);
        AHP_TRACE("(LP2-2)\tCLF_d_SSb_SSa=%e", dClfD);
        AHP_TRACE("(LP2-2)\tCLF_g_SSb_SSa=%e", dClfG);
        CAHPPairVal2List pending;
        // Only the larger of the two parts is lowered, a tie going to the d part. From g = 5e-3
        // and d = 2e-3, five passes bring g to about 1.64e-3 if each value is applied as asked;
        // the sixth then lowers d to 1.6e-3.
        if (dClfG > dClfD) {
            AHP_TRACE("(LP2-2a)\tgoto YES");
            AHP_TRACE("(LP2-2c)\tAlpha=%e", 0.8);
            AHP_TRACE("(LP2-2c)\tCLF_g_new_SSb_SSa=%e", 0.8 * dClfG);
            pending.SetValue(B, A, nBand, 1, 0.8 * dClfG);
        } else {
            AHP_TRACE("(LP2-2a)\tgoto NO");
            AHP_TRACE("(LP2-2b)\tAlpha=%e", 0.8);
            AHP_TRACE("(LP2-2b)\tCLF_d_new_SSb_SSa=%e", 0.8 * dClfD);
            pending.SetValue(B, A, nBand, 0, 0.8 * dClfD);
        }
        if (IsStructure(A) && IsTargetSubsystem(B)) {
            AHP_TRACE("(LP2-2d)\tgoto YES");
            // This has to come before UPDATE_CLFs, which is handed the same pending list.
            SkipClfStep(m_resultData.GetResultData(), A, B, &pending);
        } else {
            AHP_TRACE("(LP2-2d)\tgoto NO");
        }
        const int nApplied = UPDATE_CLFs("(13)", pending);
        pending.RemoveAll();

        // The paths are recalculated to see whether the lowering has opened the loop at rank N.
        // They are taken from the result of SS0.
        CHSEADominantPathData* pNew = CalcCheckPaths(pR0, strSSt);
        if (ahppaths::ValidRanks(pNew, nBand) < 1) {
            AHP_TRACE("(LP2-3)\texception occurs");
            CAHPDpData dropped(pNew);
            // DpSSt still holds the previous paths here, as the new ones are handed over only
            // after this test.
            return -2;
        }
        work.DpSSt.SetDominantPathData(pNew);
        for (int k = 0; k < pNew->GetPathLength(nBand, N); ++k)
            AHP_TRACE("(LP2-3)\t[candidate]\tSSt DP%d=%s", N + 1, pNew->GetNodeName(nBand, N, k).GetString());
        const bool bStillLoop = pNew->IsLooped(nBand, N) != FALSE;
        AHP_TRACE("(LP2-4)\tDP%d is %sloop.", N + 1, bStillLoop ? "" : "not ");
        // The pair is excluded even if the loop still stands after this pass. The test keeps
        // repeated passes over one loop from adding it again.
        if (!m_excludedClf.IsExcluded(B, A)) {
            m_excludedClf.Add(B, A);
            AHP_TRACE("(LP2-5)\tclf(%s->%s) excludes", B.GetString(), A.GetString());
        }
        if (g_bAHPAbort.load() || !bStillLoop) {
            ++N;
            continue;
        }
        // A change that was not applied leaves the model, and so the loop, as it was: lowering
        // again would repeat the same pass without end.
        if (nApplied != 1) return -2;
    }
    return g_bAHPAbort.load() ? -1 : 1;
}

// ---- FUNC_LP3 ---------------------------------------------------------------------------------------

void CAutoHP::FUNC_LP_GetTargetSubsystems(CHSEAResultData* pResult, const std::vector<double>& oldErrors,
                                          CSSTbl1D* pList) {
    AHP_TRACE("-> FUNC_LP_GetTargetSubsystems");
    CAHPMER mer;
    mer.SetFreqIndex(m_mer.GetFreqIndex());
    mer.SetResultData(pResult);
    if (pList) pList->RemoveAll();
    // The limit of the source is the same for all rows, so it is read once; coupled subsystems use
    // 1.0 in its place.
    const double dSourceTarget = GetSourceTargetValue(pResult);
    for (int j = 0; pList && j < m_tblWorkSS.GetCount(); ++j) {
        const CString& strName = m_tblWorkSS.GetName(j);
        const double dOld = static_cast<std::size_t>(j) < oldErrors.size() ? oldErrors[static_cast<std::size_t>(j)]
                                                                           : CGfxCalc::NoValue;
        const double dNew = mer.GetMERError(strName);
        const double dTarget = IsTargetCoupled(strName) ? 1.0 : dSourceTarget;
        // Picks only what the lowering spoiled: inside the limit before, at or beyond it now. With
        // a limit of 1.0, 0.6 turning into -1.3 is listed, while 1.2 turning into 1.5 is not, as
        // it was outside already. A missing value on either side leaves the subsystem out.
        if (!LoopFnIsMissing(dOld) && !LoopFnIsMissing(dNew) && std::fabs(dOld) < dTarget && std::fabs(dNew) >= dTarget)
            pList->Add(strName);
    }
    AHP_TRACE("<- FUNC_LP_GetTargetSubsystems");
}

// Sets the driver members as if a stage were working on the source group of pResult. They are
// overwritten without being saved, so FUNC_LP3 has to store them beforehand.
void CAutoHP::FUNC_LP_InitBeforeCorrection(CHSEAResultData* pResult) {
    CTimeLogScope time(FindNamedLog(kAHPTimeLogName), "CAutoHP::FUNC_LP_InitBeforeCorrection");
    const CString strSource = LoopFnSource(pResult);
    m_arrResultData.clear();
    // The first group that holds the source, with or without its wave suffix, supplies the
    // results. Without such a group m_arrResultData stays empty.
    for (const auto& pGroup : ST_SRC_GROUP) {
        if (!pGroup || (pGroup->Find(strSource) < 0 && pGroup->Find(ahppaths::Base(strSource)) < 0)) continue;
        for (int i = 0; i < pGroup->GetCount(); ++i)
            if (CHSEAResultData* p = FindSourceResultData(pGroup->GetName(i))) m_arrResultData.push_back(p);
        break;
    }
    // The order counts: the rings are built from m_arrResultData, the layer counts from the rings,
    // and the status rows below from both. The call also appends the new rings to the layer log.
    CreateLayerSubsystems();
    SearchProcessLayerCount();
    m_ssStatus.Create(static_cast<int>(m_arrResultData.size()), &m_tblWorkSS);
    // 255 is the starting value throughout; only subsystems found in a ring of that source are
    // then set to 1.
    m_ssStatus.Fill(255);
    for (std::size_t i = 0; i < m_arrLayers.size(); ++i)
        for (const auto& pLayer : m_arrLayers[i])
            for (int k = 0; pLayer && k < pLayer->GetCount(); ++k)
                m_ssStatus.SetStatusAt(static_cast<int>(i), pLayer->GetName(k), 1);
    m_nProcessKind = 0;
    // The last cycle when counting from zero: a repeat count of 3 gives 2.
    m_nCycle = ST_REPEAT_COUNT - 1;
    // Stays -1 if pResult is not among the results of the group, and is then also the current row
    // of the status.
    m_nResultIndex = -1;
    for (std::size_t i = 0; i < m_arrResultData.size(); ++i)
        if (m_arrResultData[i] == pResult) {
            m_nResultIndex = static_cast<int>(i);
            break;
        }
    m_mer.SetResultData(pResult);
    m_resultData.SetResultData(pResult);
    m_ssStatus.m_nCurrentRow = m_nResultIndex;
}

int CAutoHP::FUNC_LP3(tagAcBoxContext& work, const ErrorMatrix& errors) {
    AHP_STEP_FRAME("FUNC_LP3", -1);
    AHP_STEP_TRACE("FUNC_LP3");
    AHP_TRACE("(LP3)\tSS0=%s", work.SS0.GetString());
    AHP_TRACE("(LP3)\tSSt=%s", work.SSt.GetString());
    std::vector<CHSEAResultData*> sources;
    GetStSourceResultData(sources);
    std::vector<CSSTbl1D> lists(sources.size());
    CAHPMER mer;
    mer.SetFreqIndex(m_resultData.GetFreqIndex());

    for (std::size_t i = 0; i < sources.size(); ++i) {
        sources[i]->Update(nullptr, 0, nullptr);
        mer.SetResultData(sources[i]);
        // A source without recorded errors gets an empty row and so an empty list, which means
        // nothing is re-corrected for it.
        const std::vector<double> row = i < errors.size() ? errors[i] : std::vector<double>{};
        for (int j = 0; j < m_tblWorkSS.GetCount() && static_cast<std::size_t>(j) < row.size(); ++j) {
            const double dOld = row[static_cast<std::size_t>(j)];
            if (LoopFnIsMissing(dOld)) continue;
            const CString& strName = m_tblWorkSS.GetName(j);
            AHP_TRACE("(LP3_3)\t[candidate]\tSrcSS=%s\tSSx=%s\tOldErr=%e\tNewErr=%e", mer.GetSourceSubsystem().GetString(),
                      strName.GetString(), dOld, mer.GetMERError(strName));
        }
        // The lists of all sources are complete before the first correction, so correcting one
        // source does not change what is chosen for the next.
        FUNC_LP_GetTargetSubsystems(sources[i], row, &lists[i]);
    }

    // Saved once, before FUNC_LP_InitBeforeCorrection overwrites these members for the first
    // source.
    LoopFnSavedState saved;
    saved.results = m_arrResultData;
    saved.layerCounts = m_arrLayerCount;
    saved.corrections.AddTail(&m_lstTargetStack);
    LoopFnCopyLayers(m_arrLayers, saved.layers);
    saved.status = m_ssStatus;
    saved.pCurrent = m_resultData.GetResultData();
    saved.nKind = m_nProcessKind;
    saved.nCycle = m_nCycle;
    saved.nLayer = m_nLayer;
    saved.nResultIndex = m_nResultIndex;

    for (std::size_t i = 0; i < sources.size() && !g_bAHPAbort.load(); ++i) {
        mer.SetResultData(sources[i]);
        const CString strSource = mer.GetSourceSubsystem();
        for (int k = 0; k < lists[i].GetCount(); ++k)
            AHP_TRACE("(LP3_3)\t[before]\tSrcSS=%s\tSSx=%s\tErr=%e\t", strSource.GetString(),
                      lists[i].GetName(k).GetString(), mer.GetMERError(lists[i].GetName(k)));
        FUNC_LP_InitBeforeCorrection(sources[i]);
        const double dSourceTarget = GetSourceTargetValue(sources[i]);
        for (int k = 0; k < lists[i].GetCount() && !g_bAHPAbort.load(); ++k) {
            const CString strName = lists[i].GetName(k);
            // Looked up in the rings that FUNC_LP_InitBeforeCorrection has just built; -1 if the
            // subsystem is in none of those searched.
            m_nLayer = GetLayerIndex(strName);
            // Emptied so that each correction starts without the entries left by the one before.
            m_lstTargetStack.RemoveAll();
            CorrectTargetSubsystem(strName, IsTargetCoupled(strName) ? 1.0 : dSourceTarget);
        }
        for (int k = 0; k < lists[i].GetCount(); ++k)
            AHP_TRACE("(LP3_3)\t[after]\tSrcSS=%s\tSSx=%s\tErr=%e\t", strSource.GetString(),
                      lists[i].GetName(k).GetString(), mer.GetMERError(lists[i].GetName(k)));
    }

    // The loops above have no early return, so the state is given back after an abort too. Only
    // driver members are restored; no model update is undone here.
    m_arrResultData = saved.results;
    m_arrLayerCount = saved.layerCounts;
    m_lstTargetStack.RemoveAll();
    m_lstTargetStack.AddTail(&saved.corrections);
    // m_arrLayers receives new table objects, so a pointer to one of its tables taken before this
    // step is no longer valid.
    LoopFnCopyLayers(saved.layers, m_arrLayers);
    m_mer.SetResultData(saved.pCurrent);
    m_resultData.SetResultData(saved.pCurrent);
    m_ssStatus = saved.status;
    m_nProcessKind = saved.nKind;
    m_nCycle = saved.nCycle;
    m_nLayer = saved.nLayer;
    m_nResultIndex = saved.nResultIndex;
    return g_bAHPAbort.load() ? -1 : 1;
}
