/*
 * Finds input powers that make the model reproduce the measured energy ratios between a result's
 * source and the inputs coupled to it. Run collects the coupled inputs, sets unit power at the
 * source, clears the coupling CLFs and then solves the model once per unit (the source and each
 * coupled input) with power 1 at that unit alone. These solutions form a small system per band
 * whose unknowns are the powers; its answer is scaled so that the source has 1. The solutions stay
 * in m_responses, so StoreModalEnergies can add them up afterwards and must be called on the same
 * object after Run. Unit 0 stands for the source and unit i + 1 for couple i throughout.
 */
#include "update/MultiIPCreator.h"

#include <algorithm>
#include <cmath>

#include "core/ElementKinds.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "solver/CGMSolver.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/LossFactorEdit.h"

namespace MultiIPCreator_cpp {

// Releases a working spectrum made here.
template <class T>
struct CWorking {
    T* p;
    explicit CWorking(T* pElement) : p(pElement) {}
    ~CWorking() {
        // Releasing in the destructor also covers early returns, so the functions below need no
        // release on each way out.
        if (p) p->InternalRelease();
    }
    // A copy would release the same element a second time.
    CWorking(const CWorking&) = delete;
    CWorking& operator=(const CWorking&) = delete;
};

// Takes the name by value, because the swap works in place and the caller's name must stay as it
// is.
CString Swapped(CString strName) {
    CGfxUtil::SwapSideSuffix(strName);
    return strName;
}

// Without an octave manager the frequencies keep the values the matrix was created with.
void SetFrequencies(CHSEAMatrixFunction* pMatrix, COctaveManager* pBands, int nBands) {
    for (int b = 0; pBands && b < nBands; b++) *pMatrix->GetFrequencyPtr(static_cast<UINT>(b)) = pBands->GetFrequency(b);
}

void SetFrequencies(CHSEAVectorFunction* pVector, COctaveManager* pBands, int nBands) {
    for (int b = 0; pBands && b < nBands; b++) *pVector->GetFrequencyPtr(static_cast<UINT>(b)) = pBands->GetFrequency(b);
}

}  // namespace MultiIPCreator_cpp

using namespace MultiIPCreator_cpp;

// ---- the list ---------------------------------------------------------------------------------------

int CMultiIPCreator::IPFreqsList::Find(const CString& strName) const {
    for (std::size_t i = 0; i < m_entries.size(); i++)
        if (m_entries[i].strName == strName) return static_cast<int>(i);
    return -1;
}

void CMultiIPCreator::IPFreqsList::SetAtGrow(int i, const tagInputPowerFreqs& entry) {
    if (i < 0) return;
    // Growing past the end leaves blank entries (no name, no flags) in the gap: writing index 4 of
    // a list of 2 creates blank entries 2 and 3. Run writes at GetCount(), so its list has no
    // gaps.
    if (static_cast<std::size_t>(i) >= m_entries.size()) m_entries.resize(static_cast<std::size_t>(i) + 1);
    m_entries[static_cast<std::size_t>(i)] = entry;
}

// ---- construction -----------------------------------------------------------------------------------

CMultiIPCreator::CMultiIPCreator(CHSEAResultData* pResult, const int* pMask, int nBands)
    : m_pProject(pResult ? pResult->GetParent() : nullptr),
      m_pResult(pResult),
      m_pDaq(dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData())),
      m_nBands(std::max(nBands, 0)) {
    // Without a result the source name stays empty, which is the first thing Run tests before it
    // does nothing.
    if (!pResult) return;
    m_pModel = dynamic_cast<CHSEAModelData*>(pResult->GetSEAModelData(FALSE));
    m_pInputPower = pResult->GetInputPower(FALSE);
    // The source is kept without its wave suffix, as the couples and measured ratios are looked up
    // that way; WithWaveSign puts the sign back for lookups in the model and the result.
    m_strSource = CGfxUtil::WithoutWaveSuffix(pResult->GetSourceSubsystem());
    // A null mask leaves every band at 1. With a mask given, m_nBands entries are read, and only
    // the exact value 1 counts as masked in (see IsMasked); another nonzero value does not.
    m_mask.assign(static_cast<std::size_t>(m_nBands), 1);
    for (int b = 0; pMask && b < m_nBands; b++) m_mask[static_cast<std::size_t>(b)] = pMask[b];
}

CMultiIPCreator::CMultiIPCreator(CHSEAModelData* pModel)
    : m_pProject(pModel ? pModel->GetParent() : nullptr),
      m_pDaq(dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData())),
      m_pModel(pModel),
      m_nBands(pModel ? pModel->GetBandCount() : 0) {
    m_mask.assign(static_cast<std::size_t>(m_nBands), 1);
}

CMultiIPCreator::~CMultiIPCreator() {
    // One reference per response is ours from BuildResponseMatrix, including responses whose solve
    // failed.
    for (CHSEAVectorFunction* p : m_responses)
        if (p) p->InternalRelease();
    if (m_pUnits) m_pUnits->ExternalRelease();
}

CString CMultiIPCreator::WithWaveSign(const CString& strName) const {
    return GetSystemContext().GetNameWithWaveSign(strName);
}

BOOL CMultiIPCreator::IsProcessedBand(int nBand) const {
    // Codes 0, 1 and 2 count as processed. The answer decides whether a band may use the
    // side-swapped pair, both when CLFs are cleared and when measured ratios are read.
    const int nMethod = GetSystemContext().GetProcessMethod(nBand);
    return nMethod >= 0 && nMethod <= 2;
}

BOOL CMultiIPCreator::AllPositive(const double* p, int nCount) {
    for (int i = 0; i < nCount; i++)
        if (!(p[i] > 0)) return FALSE;
    return TRUE;
}

void CMultiIPCreator::ClearFlags(int* p, int nCount) { std::fill(p, p + std::max(nCount, 0), 0); }

// ---- the run -----------------------------------------------------------------------------------------

void CMultiIPCreator::Run() {
    // Only a Hybrid SEA model declares couples; any other model is left as it is.
    if (m_strSource.IsEmpty() || !m_pModel || !m_pInputPower || !m_pResult) return;
    CHSEASubsystemTable candidates;
    BuildCandidates(candidates);
    m_couples.RemoveAll();
    CCoupleInfoList& couples = m_pModel->GetCoupleList();
    for (int i = 0; i < candidates.GetCount(); i++) {
        tagInputPowerFreqs entry{candidates.GetAt(i), std::vector<int>(static_cast<std::size_t>(m_nBands), 0)};
        // A couple with a subsystem the result does not hold has no power to receive.
        if (m_pInputPower->GetSubsystemIndex(WithWaveSign(entry.strName)) < 0) continue;
        bool bAny = false;
        for (int b = 0; b < m_nBands; b++) {
            // A flag needs both the mask and a couple declared for this very band, so one entry
            // may be coupled in some bands and not in others.
            const bool bFlag = IsMasked(b) && couples.FindCouple(b, m_strSource, entry.strName);
            entry.flags[static_cast<std::size_t>(b)] = bFlag ? 1 : 0;
            bAny = bAny || bFlag;
        }
        // An entry without a flagged band is left out: it would get no power, yet cost a further
        // solve of the whole model in BuildResponseMatrix.
        if (bAny) m_couples.SetAtGrow(m_couples.GetCount(), entry);
    }
    // Done before the test for couples, since a run without couples must still leave unit power at
    // the source. It is also the state that bands fall back to when their system gives no finite
    // powers.
    SetUnitSourcePower();
    if (m_couples.GetCount() == 0) return;
    // The CLFs are cleared before CalcCoupledPowers asks the result for its solver matrix. In the
    // other order the matrix would be fetched while the couplings still carried energy to the
    // inputs.
    ClearCoupledGClfs(m_couples);
    CalcCoupledPowers(m_couples);
}

int CMultiIPCreator::RunForSolve(CHSEAResultData* pResult, const int* pMask, int nBands) {
    CMultiIPCreator creator(pResult, pMask, nBands);
    creator.Run();
    // Without couples no responses exist, so StoreModalEnergies returns FALSE and the caller
    // learns that only the input powers were set.
    return pResult && creator.StoreModalEnergies(pResult->GetModalEnergy(FALSE))
               ? ISystemContext::kMultipleInputPowersSolved
               : ISystemContext::kMultipleInputPowersSet;
}

void CMultiIPCreator::BuildCandidates(CHSEASubsystemTable& table) {
    table.RemoveAll();
    GetSystemContext().GetInputSubsystemList(&table, FALSE);
    table.Remove(m_strSource);
    // The count is taken once, so the partners added below do not lengthen the loop.
    const int nCount = table.GetCount();
    for (int i = 0; i < nCount; i++) {
        const CString strName = table.GetAt(i);
        if (CGfxUtil::GetSide(strName) == 2) continue;
        const CString strOther = Swapped(strName);
        // The swapped name is added only when absent, so a subsystem listed with both sides does
        // not appear twice.
        if (table.Index(strOther) < 0) table.Add(strOther);
    }
}

void CMultiIPCreator::SetUnitSourcePower() {
    const int nSource = m_pInputPower->GetSubsystemIndex(WithWaveSign(m_strSource));
    const int nCount = static_cast<int>(m_pInputPower->GetSubsystemCount());
    // The result may hold fewer bands than the mask; bands beyond either count are not touched.
    const int nBands = std::min(m_nBands, static_cast<int>(m_pInputPower->GetFrequencyCount()));
    for (int b = 0; b < nBands; b++) {
        if (!IsMasked(b)) continue;
        for (int j = 0; j < nCount; j++) *m_pInputPower->GetValuePtr(b, j) = j == nSource ? 1.0 : 0.0;
    }
}

void CMultiIPCreator::ClearCoupledGClfs(const IPFreqsList& list) {
    CLossFactorEdit edit(m_pModel);
    // When the edit does not open, the CLFs stay as they are and Run still goes on to the powers.
    if (!edit.IsOpen()) return;
    const CString strSource = WithWaveSign(m_strSource);
    const CString strMirrorSource = WithWaveSign(Swapped(m_strSource));
    // The global CLF of the pair in the band, in the direction leaving the source, set to 0.
    auto clear = [&](const CString& s, const CString& t, int b) {
        CHSEAClfFunction* f = m_pModel->FindGlobalClf(s, t, -1, "");
        if (!f) return;
        // The function holds both directions of a pair in two columns, and the column of s is the
        // direction leaving s. If s is in column 1, the value is read from column 1 and the
        // partner's name from column 0.
        const int nColumn = f->GetSubsystemIndex(s);
        if (nColumn < 0 || static_cast<UINT>(b) >= f->GetFrequencyCount()) return;
        // A CLF that is already 0 gets no edit.
        if (*f->GetClfValuePtr(b, nColumn) > 0) edit.SetGlobalClf(s, f->GetPairSubsystemName(1 - nColumn), b, 0.0);
    };
    for (int i = 0; i < list.GetCount(); i++) {
        const tagInputPowerFreqs entry = list.GetAt(i);
        const CString strTarget = WithWaveSign(entry.strName);
        const CString strMirrorTarget = WithWaveSign(Swapped(entry.strName));
        // Where swapping changes neither name, the mirrored pair is the pair itself and needs no
        // second clearing.
        const bool bMirror = strMirrorSource != strSource || strMirrorTarget != strTarget;
        for (int b = 0; b < m_nBands; b++) {
            if (!IsMasked(b) || entry.flags[static_cast<std::size_t>(b)] != 1) continue;
            clear(strSource, strTarget, b);
            // Both names are swapped together, so the mirrored coupling also leaves the source.
            if (bMirror && IsProcessedBand(b)) clear(strMirrorSource, strMirrorTarget, b);
        }
    }
    edit.Commit("Multiple input powers: global CLFs of coupled inputs cleared");
}

void CMultiIPCreator::CalcCoupledPowers(const IPFreqsList& list) {
    // A repeated call replaces the table of the earlier one, so its reference is given up first.
    if (m_pUnits) m_pUnits->ExternalRelease();
    m_pUnits = new CHSEASubsystemTable;
    // The order matters: the source must be unit 0 and couple i unit i + 1, because the matrix
    // rows, the target vector and the normalization find their entries by this position.
    m_pUnits->Add(WithWaveSign(m_strSource));
    for (int i = 0; i < list.GetCount(); i++) m_pUnits->Add(WithWaveSign(list.GetAt(i).strName));
    CWorking<CHSEAMatrixFunction> matrix(
        new CHSEAMatrixFunction("MIP Response", m_pUnits, m_pUnits, static_cast<UINT>(m_nBands), nullptr, kKindEtaMatrix));
    SetFrequencies(matrix.p, m_pResult->GetOctaveManager(), m_nBands);
    // Assigned before SolveInputPowers, which can only turn the flag to FALSE; the other way round
    // a failure there would be overwritten.
    m_bResponsesValid = BuildResponseMatrix(matrix.p, list);
    SolveInputPowers(list, matrix.p);
    NormalizeToSource(*m_pUnits);
}

BOOL CMultiIPCreator::BuildResponseMatrix(CHSEAMatrixFunction* pMatrix, const IPFreqsList& list) {
    CHSEAMatrixFunction* K = m_pResult->GetSolverMatrix();
    CHSEAVectorFunction* n = m_pModel->GetModalDensityFunction(FALSE);
    if (!K || !n) return FALSE;
    CHSEASubsystemTable* pTable = K->GetColTable();
    const int nUnits = m_pUnits->GetCount();
    // Bands are limited to those that the mask, the solver matrix and the modal densities all
    // have.
    const int nBands = std::min({m_nBands, static_cast<int>(K->GetFrequencyCount()), static_cast<int>(n->GetFrequencyCount())});
    BOOL bAll = TRUE;
    for (CHSEAVectorFunction* p : m_responses)
        if (p) p->InternalRelease();
    m_responses.assign(static_cast<std::size_t>(nUnits), nullptr);
    for (int u = 0; u < nUnits; u++) {
        const CString strUnit = m_pUnits->GetAt(u);
        CWorking<CHSEAVectorFunction> rhs(new CHSEAVectorFunction("MIP Input", pTable, K->GetFrequencyCount(), nullptr, 0));
        auto* pSolution = new CHSEAVectorFunction("MIP Response", pTable, K->GetFrequencyCount(), nullptr, 0);
        // Stored before the solve, so that the destructor releases it even when this unit is
        // skipped below.
        m_responses[static_cast<std::size_t>(u)] = pSolution;
        for (UINT b = 0; b < K->GetFrequencyCount(); b++)
            *rhs.p->GetFrequencyPtr(b) = *pSolution->GetFrequencyPtr(b) = *K->GetFrequencyPtr(b);
        const int j = rhs.p->GetSubsystemIndex(strUnit);
        // A unit missing from the solver matrix cannot be solved. The FALSE result keeps
        // StoreModalEnergies from using the incomplete set.
        if (j < 0) {
            bAll = FALSE;
            continue;
        }
        // Power 1 at this unit and 0 elsewhere makes the solution a response per unit power, which
        // can later be scaled and summed.
        for (int b = 0; b < nBands; b++) *rhs.p->GetValuePtr(b, j) = 1.0;
        CCGMSolver solver(K, rhs.p, pSolution, FALSE);
        solver.SetTolerance(GetMatrixSolverTolerance());
        solver.SetProgressOptions(0, 1, nullptr);
        solver.SetBandMask(m_mask.data(), m_nBands);
        // A failure is remembered, but the loop goes on, so the remaining units still get their
        // columns.
        if (!solver.Solve()) bAll = FALSE;
        WriteSolverErrorLog(&solver, "MIP Calc,RESULT=%s", m_pResult->GetName().GetString());
        // Column u takes the energies of all units for power at u. The solution is energy per
        // mode, so it is multiplied by the modal density: 0.02 at a density of 50 gives an energy
        // of 1.
        for (int d = 0; d < nUnits; d++) {
            const int jd = pSolution->GetSubsystemIndex(m_pUnits->GetAt(d));
            const int nd = n->GetSubsystemIndex(m_pUnits->GetAt(d));
            for (int b = 0; b < nBands; b++)
                *pMatrix->GetValuePtr(b, d, u) =
                    jd >= 0 && nd >= 0 ? *pSolution->GetValuePtr(b, jd) * *n->GetValuePtr(b, nd) : 0.0;
        }
    }
    // An entry not coupled in a band stands apart: its row and column of the identity.
    for (int b = 0; b < m_nBands; b++)
        for (int i = 0; i < list.GetCount(); i++) {
            if (list.GetAt(i).flags[static_cast<std::size_t>(b)] != 0) continue;
            // Entry i is unit i + 1. Its equation becomes x = measured ratio, which leaves the
            // other powers unaffected, and SolveInputPowers then writes 0 instead of that x. The
            // system thus keeps one size in all bands.
            const int t = i + 1;
            for (int j = 0; j < nUnits; j++)
                *pMatrix->GetValuePtr(b, t, j) = *pMatrix->GetValuePtr(b, j, t) = 0.0;
            *pMatrix->GetValuePtr(b, t, t) = 1.0;
        }
    return bAll;
}

void CMultiIPCreator::SolveInputPowers(const IPFreqsList& list, CHSEAMatrixFunction* pMatrix) {
    CWorking<CHSEAVectorFunction> r(new CHSEAVectorFunction("MIP Target", m_pUnits, static_cast<UINT>(m_nBands), nullptr, 0));
    CWorking<CHSEAVectorFunction> x(new CHSEAVectorFunction("MIP Powers", m_pUnits, static_cast<UINT>(m_nBands), nullptr, 0));
    COctaveManager* pBands = m_pDaq ? m_pDaq->GetOctaveManager() : m_pResult->GetOctaveManager();
    SetFrequencies(r.p, pBands, m_nBands);
    SetFrequencies(x.p, pBands, m_nBands);
    std::vector<double> er(static_cast<std::size_t>(m_nBands));
    // The target asks for energy 1 at the source and the measured ratio at each couple. With M =
    // [[2, 1], [0.5, 2]] and a ratio of 0.6, the powers are 0.4 and 0.2: 2 x 0.4 + 1 x 0.2 = 1 and
    // 0.5 x 0.4 + 2 x 0.2 = 0.6.
    for (int b = 0; b < m_nBands; b++) *r.p->GetValuePtr(b, 0) = 1.0;
    for (int i = 0; i < list.GetCount(); i++) {
        GetMeasuredEr(m_strSource, list.GetAt(i).strName, er.data());
        for (int b = 0; b < m_nBands; b++) *r.p->GetValuePtr(b, i + 1) = er[static_cast<std::size_t>(b)];
    }
    CCGMSolver solver(pMatrix, r.p, x.p, FALSE);
    solver.SetProgressOptions(0, 1, nullptr);
    solver.SetBandMask(m_mask.data(), m_nBands);
    if (!solver.Solve()) m_bResponsesValid = FALSE;
    const int nSource = m_pInputPower->GetSubsystemIndex(m_pUnits->GetAt(0));
    const int nBands = std::min(m_nBands, static_cast<int>(m_pInputPower->GetFrequencyCount()));
    for (int b = 0; b < nBands; b++) {
        if (!IsMasked(b)) continue;
        // A band whose system gave no numbers keeps the unit power at the source alone.
        bool bFinite = true;
        // Runs up to and including the count, since the source's power comes before those of the
        // couples.
        for (int i = 0; i <= list.GetCount(); i++) bFinite = bFinite && std::isfinite(*x.p->GetValuePtr(b, i));
        if (!bFinite) {
            m_bResponsesValid = FALSE;
            continue;
        }
        if (nSource >= 0) *m_pInputPower->GetValuePtr(b, nSource) = *x.p->GetValuePtr(b, 0);
        for (int i = 0; i < list.GetCount(); i++) {
            const int j = m_pInputPower->GetSubsystemIndex(m_pUnits->GetAt(i + 1));
            if (j >= 0)
                *m_pInputPower->GetValuePtr(b, j) =
                    list.GetAt(i).flags[static_cast<std::size_t>(b)] == 1 ? *x.p->GetValuePtr(b, i + 1) : 0.0;
        }
    }
}

void CMultiIPCreator::NormalizeToSource(CHSEASubsystemTable& table) {
    const int nSource = m_pInputPower->GetSubsystemIndex(table.GetAt(0));
    if (nSource < 0) return;
    const int nBands = std::min(m_nBands, static_cast<int>(m_pInputPower->GetFrequencyCount()));
    std::vector<double> s(static_cast<std::size_t>(nBands));
    // The source's powers are saved before the next loop overwrites them with 1, because the
    // coupled powers are divided by them. Powers 0.4 and 0.2 become 1 and 0.5; the energies grow
    // by the same factor 2.5, so their ratio stays at 0.6.
    for (int b = 0; b < nBands; b++) s[static_cast<std::size_t>(b)] = *m_pInputPower->GetValuePtr(b, nSource);
    for (int b = 0; b < nBands; b++) *m_pInputPower->GetValuePtr(b, nSource) = 1.0;
    for (int i = 1; i < table.GetCount(); i++) {
        const int j = m_pInputPower->GetSubsystemIndex(table.GetAt(i));
        if (j < 0) continue;
        for (int b = 0; b < nBands; b++) {
            if (!IsMasked(b)) continue;
            // A source without power leaves nothing to share out: the coupled power is dropped.
            const double d = s[static_cast<std::size_t>(b)];
            double* p = m_pInputPower->GetValuePtr(b, j);
            *p = d != 0.0 ? *p / d : 0.0;
        }
    }
}

BOOL CMultiIPCreator::StoreModalEnergies(CHSEAVectorFunction* pOutput) {
    // One failed solve rules out the whole sum, and then nothing is written in any band.
    if (!pOutput || !m_bResponsesValid || !m_pUnits || m_responses.empty()) return FALSE;
    const int nUnits = m_pUnits->GetCount();
    std::vector<int> inputs(static_cast<std::size_t>(nUnits));
    for (int u = 0; u < nUnits; u++) inputs[static_cast<std::size_t>(u)] = m_pInputPower->GetSubsystemIndex(m_pUnits->GetAt(u));
    CHSEAVectorFunction* pFirst = m_responses.front();
    const int nBands = std::min({m_nBands, static_cast<int>(pOutput->GetFrequencyCount()),
                                 static_cast<int>(pFirst->GetFrequencyCount()),
                                 static_cast<int>(m_pInputPower->GetFrequencyCount())});
    const int nCount = static_cast<int>(pOutput->GetSubsystemCount());
    std::vector<int> columns(static_cast<std::size_t>(nCount));
    // The output may order its subsystems differently from the solver matrix, so columns are
    // matched by name. One lookup serves all responses, as they share the matrix's table.
    for (int j = 0; j < nCount; j++) columns[static_cast<std::size_t>(j)] = pFirst->GetSubsystemIndex(pOutput->GetSubsystemName(j));
    for (int b = 0; b < nBands; b++) {
        if (!IsMasked(b)) continue;
        for (int j = 0; j < nCount; j++) {
            const int c = columns[static_cast<std::size_t>(j)];
            double e = 0.0;
            for (int u = 0; c >= 0 && u < nUnits; u++) {
                const int i = inputs[static_cast<std::size_t>(u)];
                // The model is linear, so the energies for several powers are the sum of the unit
                // responses times the powers: powers 1 and 0.5 with responses 0.02 and 0.01 give
                // 0.025. No modal density enters here, as the output is energy per mode. A
                // subsystem that the responses do not hold gets 0.
                if (i >= 0) e += *m_pInputPower->GetValuePtr(b, i) * *m_responses[static_cast<std::size_t>(u)]->GetValuePtr(b, c);
            }
            *pOutput->GetValuePtr(b, j) = e;
        }
    }
    return TRUE;
}

// ---- measured values and pair tests -------------------------------------------------------------------

void CMultiIPCreator::GetMeasuredEr(const CString& strSource, const CString& strTarget, double* pOut) {
    // pOut must have room for m_nBands values, whatever count the caller goes on to use.
    std::fill(pOut, pOut + m_nBands, 0.0);
    if (!m_pDaq || m_nBands == 0) return;
    // After a failed read the values are zeroed again, so nothing that the call may have written
    // is taken as measured.
    if (!m_pDaq->GetEnergyRatio(strSource, strTarget, pOut, m_nBands, FALSE, 0)) std::fill(pOut, pOut + m_nBands, 0.0);
    bool bMissing = false;
    // The second read is made only when at least one processed band lacks a positive ratio.
    for (int b = 0; b < m_nBands && !bMissing; b++) bMissing = !(pOut[b] > 0) && IsProcessedBand(b);
    if (!bMissing) return;
    std::vector<double> mirror(static_cast<std::size_t>(m_nBands), 0.0);
    if (!m_pDaq->GetEnergyRatio(Swapped(strSource), Swapped(strTarget), mirror.data(), m_nBands, FALSE, 0)) return;
    for (int b = 0; b < m_nBands; b++)
        if (!(pOut[b] > 0) && IsProcessedBand(b)) pOut[b] = mirror[static_cast<std::size_t>(b)];
}

void CMultiIPCreator::CheckPairByIdc(const CString& strSource, const CString& strTarget, int* pFlags, int nCount) {
    if (!m_pModel || nCount <= 0) return;
    std::vector<double> gclf(static_cast<std::size_t>(nCount), 0.0);
    // When the calculation fails, pFlags keeps what the caller put there, unlike in
    // CheckPairByPower, which clears it first.
    if (!GetSystemContext().CalcIdcGclf(m_pModel, strSource, strTarget, nCount, gclf.data())) return;
    for (int b = 0; b < nCount; b++) pFlags[b] = gclf[static_cast<std::size_t>(b)] >= 9e-21 ? 1 : 0;
}

void CMultiIPCreator::CheckPairByPower(const CString& strSource, const CString& strTarget, int* pFlags, int nCount) {
    ClearFlags(pFlags, nCount);
    // Flags beyond the creator's own band count stay 0.
    const int n = std::min(nCount, m_nBands);
    if (!m_pModel || n <= 0) return;
    std::vector<double> m(static_cast<std::size_t>(m_nBands)), a(static_cast<std::size_t>(n), 0.0);
    GetMeasuredEr(strSource, strTarget, m.data());
    // One band without a positive measured ratio leaves the flags of all bands at 0.
    if (!AllPositive(m.data(), n)) return;
    CHSEASubsystemTable connected;
    GetSystemContext().GetConnectedSubsystems(strTarget, connected);
    std::vector<double> q(static_cast<std::size_t>(n)), er(static_cast<std::size_t>(m_nBands));
    for (int i = 0; i < connected.GetCount(); i++) {
        const CString strName = connected.GetAt(i);
        // The names are compared without wave suffix, so strSource has to be passed without one.
        // The source's energy relative to itself is 1, so no measured ratio is read for it.
        const bool bSource = CGfxUtil::WithoutWaveSuffix(strName) == strSource;
        // A neighbour without values is skipped, as q would still hold those of the one before.
        if (!m_pModel->GetTotalDlfs(WithWaveSign(strName), q.data(), n)) continue;
        if (!bSource) GetMeasuredEr(strSource, CGfxUtil::WithoutWaveSuffix(strName), er.data());
        for (int b = 0; b < n; b++)
            a[static_cast<std::size_t>(b)] += q[static_cast<std::size_t>(b)] * (bSource ? 1.0 : er[static_cast<std::size_t>(b)]);
    }
    // From here q holds the target's own values instead of a neighbour's.
    if (!m_pModel->GetTotalDlfs(WithWaveSign(strTarget), q.data(), n)) return;
    for (int b = 0; b < n; b++) {
        const double dq = q[static_cast<std::size_t>(b)];
        // The sum over the neighbours divided by the target's own value is the energy they would
        // account for, and the flag is set when the measured ratio exceeds 0.6 of it. Neighbours
        // giving 0.02 x 1 + 0.01 x 0.5 = 0.025 with a target value of 0.05 account for 0.5, so the
        // limit is 0.3 and a measured 0.4 sets the flag. Testing dq first avoids a division by
        // zero.
        pFlags[b] = dq > 0 && m[static_cast<std::size_t>(b)] > 0.6 * a[static_cast<std::size_t>(b)] / dq ? 1 : 0;
    }
}
