// Power flows of a solved result: net inflows into a subsystem from every other subsystem, the
// power contribution, the dominant paths and the input contribution of a subsystem.
//
// Inflow vectors have N + 1 entries for a base subsystem a: entry i < N is the net power from
// subsystem i of the result's table into a, entry N the power injected into a.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "import/ModelSubsystem.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/CGMSolver.h"
#include "solver/HSEAResultData.h"
#include "solver/InputContribution.h"
#include "solver/ResultSupport.h"
#include "solver/SEAModelData.h"
#include "solver/SolverMessage.h"
#include "platform/base/StringTable.h"

namespace {
constexpr double kFlow2Pi = 6.28318530717959;
constexpr UINT IDS_INPUT_CONTRIBUTION_NAME = 8193;
constexpr UINT IDS_INPUT_CONTRIBUTION_SPL_NAME = 8152;
constexpr UINT IDS_VOLUME_NOT_POSITIVE = 8028;

// Where the result's subsystems sit in the model's loss matrix and modal densities and in the
// result's modal energies, looked up by name once per analysis.
class CFlowMap {
public:
    // The lookups by name are done here once, so that the loops over bands work with plain
    // indices. If the matrix, the densities or the energies are missing, the map stays invalid and
    // its index vectors stay empty, but m_N is already set because CFlowBand and CPathSearch size
    // their vectors by it.
    explicit CFlowMap(CHSEAResultData* pResult) : m_pResult(pResult) {
        CSEAModelData* pModel = pResult->GetSEAModelData(FALSE);
        m_pMatrix = pModel ? pModel->GetEtaMatrix(FALSE) : nullptr;
        m_pDensity = pModel ? pModel->GetModalDensityFunction(FALSE) : nullptr;
        m_pEnergy = pResult->GetModalEnergy(FALSE);
        CHSEASubsystemTable* pTable = pResult->GetSubsystemTable();
        m_N = pTable->GetCount();
        if (!m_pMatrix || !m_pDensity || !m_pEnergy)
            return;
        const std::size_t n = static_cast<std::size_t>(m_N);
        m_Rows.assign(n, -1);
        m_Cols.assign(n, -1);
        m_Densities.assign(n, -1);
        m_Energies.assign(n, -1);
        for (int i = 0; i < m_N; ++i) {
            const CString& strName = pTable->GetName(i);
            // A negative index means that the name does not occur there; CFlowBand tests for it
            // and lets that share count as zero.
            m_Rows[static_cast<std::size_t>(i)] = m_pMatrix->GetRowIndex(strName);
            m_Cols[static_cast<std::size_t>(i)] = m_pMatrix->GetColIndex(strName);
            m_Densities[static_cast<std::size_t>(i)] = m_pDensity->GetSubsystemIndex(strName);
            m_Energies[static_cast<std::size_t>(i)] = m_pEnergy->GetSubsystemIndex(strName);
        }
        m_bValid = true;
    }

    // The validity flag comes first because the pointers behind it may be null. The band must then
    // exist in the result, the matrix, the densities and the energies alike, as one band number
    // indexes all four.
    bool IsValid(int nBand) const {
        return m_bValid && nBand >= 0 && nBand < m_pResult->GetBandCount() &&
               nBand < static_cast<int>(m_pMatrix->GetFrequencyCount()) &&
               nBand < static_cast<int>(m_pDensity->GetFrequencyCount()) &&
               nBand < static_cast<int>(m_pEnergy->GetFrequencyCount());
    }

    CHSEAResultData* m_pResult;
    CHSEAMatrixFunction* m_pMatrix = nullptr;
    CHSEAVectorFunction* m_pDensity = nullptr;
    CHSEAVectorFunction* m_pEnergy = nullptr;
    int m_N = 0;
    bool m_bValid = false;
    std::vector<int> m_Rows, m_Cols, m_Densities, m_Energies;
};

// The model's values of one band in the positions of the result's table.
class CFlowBand {
public:
    // Keeps pointers into the map's row and column vectors, so the map must outlive the band and
    // must not change meanwhile. For an invalid band the constructor returns early, with the count
    // set and everything else empty.
    CFlowBand(const CFlowMap& map, int nBand) : m_N(map.m_N) {
        if (!map.IsValid(nBand))
            return;
        m_pMatrix = map.m_pMatrix;
        m_pRows = map.m_Rows.data();
        m_pCols = map.m_Cols.data();
        m_nBand = nBand;
        m_dOmega = kFlow2Pi * map.m_pResult->GetOctaveManager()->GetFrequency(nBand);
        m_n.assign(static_cast<std::size_t>(m_N), 0.0);
        m_e.assign(static_cast<std::size_t>(m_N), 0.0);
        // Points to the first subsystem of the band; the others are reached by index from it, so
        // this relies on the values of one band lying next to each other.
        const double* n = map.m_pDensity->GetValuePtr(nBand, 0);
        const double* e = map.m_pEnergy->GetValuePtr(nBand, 0);
        for (int i = 0; i < m_N; ++i) {
            const int d = map.m_Densities[static_cast<std::size_t>(i)];
            const int k = map.m_Energies[static_cast<std::size_t>(i)];
            // A subsystem without a density or an energy keeps the 0 assigned above and so has no
            // energy.
            if (d >= 0)
                m_n[static_cast<std::size_t>(i)] = n[d];
            if (k >= 0)
                m_e[static_cast<std::size_t>(i)] = e[k];
        }
        m_bValid = true;
    }

    bool IsValid() const { return m_bValid; }
    double Omega() const { return m_dOmega; }
    int Count() const { return m_N; }
    // E = n e.
    double Energy(int i) const { return m_n[static_cast<std::size_t>(i)] * m_e[static_cast<std::size_t>(i)]; }

    // The matrix inflows into a (all N + 1 entries written).
    void NetInflows(double* pOut, int a) const {
        std::fill(pOut, pOut + m_N + 1, 0.0);
        if (!m_bValid || a < 0 || a >= m_N)
            return;
        const int ra = m_pRows[a];
        const int ca = m_pCols[a];
        const double na = m_n[static_cast<std::size_t>(a)];
        const double ea = m_e[static_cast<std::size_t>(a)];
        // Column values are read from this pointer by index, so the entries of one matrix row have
        // to be contiguous.
        const double* rowA = ra >= 0 ? m_pMatrix->GetValuePtr(m_nBand, ra, 0) : nullptr;
        double dInput = 0.0;
        for (int i = 0; i < m_N; ++i) {
            const int ri = m_pRows[i];
            const int ci = m_pCols[i];
            double t1 = 0.0, t2 = 0.0;
            if (ri >= 0 && ca >= 0) {
                const double Mia = *m_pMatrix->GetValuePtr(m_nBand, ri, ca);
                // Dividing by the modal density of the column's subsystem turns the entry back
                // into a loss factor, and anything below 1e-19 is dropped as zero. A zero entry
                // over a zero density gives NaN, which fails the comparison and is dropped too.
                if (std::fabs(Mia / na) >= 1e-19)
                    t1 = ea * Mia;
            }
            if (rowA && ci >= 0) {
                const double Mai = rowA[ci];
                if (std::fabs(Mai / m_n[static_cast<std::size_t>(i)]) >= 1e-19)
                    t2 = m_e[static_cast<std::size_t>(i)] * Mai;
            }
            pOut[i] = m_dOmega * (t1 - t2);
            // The sum runs over the whole row of a, its diagonal included. In the example above it
            // is 0.8 - 0.5 = 0.3, the power that must be injected to keep up those energies.
            // Leaving out i = a would lose the 0.8.
            dInput += m_dOmega * t2;
        }
        pOut[m_N] = dInput;
    }

private:
    CHSEAMatrixFunction* m_pMatrix = nullptr;
    const int* m_pRows = nullptr;
    const int* m_pCols = nullptr;
    int m_nBand = -1;
    int m_N = 0;
    double m_dOmega = 0.0;
    bool m_bValid = false;
    std::vector<double> m_n, m_e;
};

// The index of the largest entry of [nFirst, nLast]; a later entry wins only when strictly
// larger, so the first of equal values wins.
int FindLargest(const double* p, int nFirst, int nLast) {
    int best = nFirst;
    for (int i = nFirst + 1; i <= nLast; ++i)
        if (p[i] > p[best])
            best = i;
    return best;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Inflows

void CHSEAResultData::CalcNetInflows(double* pOut, int N, int a, int nBand) {
    std::fill(pOut, pOut + N + 1, 0.0);
    CFlowMap map(this);
    CFlowBand band(map, nBand);
    if (band.IsValid() && band.Count() == N)
        band.NetInflows(pOut, a);
}

namespace {
// The leak inflows into a cavity a from the other cavities through the model's CLF excess
// spectra (kind 86) of cavity pairs, found by the pair's names.
void LeakInflows(CHSEASubsystemTable* pTable, const CFlowBand& band, double* pOut, int N, int a, int nBand,
                 CSEAModelData* pModel) {
    // Writes N entries and no input entry, unlike the other inflow vectors.
    std::fill(pOut, pOut + N, 0.0);
    const CString strBase = pTable->GetName(a);
    if (!pModel || a < 0 || a >= N || !band.IsValid() || CGfxUtil::GetWaveType(strBase, TRUE) != 3)
        return;
    // Spectra that mention the base are collected first, so the loop over the cavities searches
    // this short list and not all children of the model again.
    std::vector<CHSEAClfFunction*> spectra;
    for (int k = 0; k < pModel->GetChildCount(); ++k)
        if (pModel->GetChild(k)->GetID() == kKindExcessClf)
            if (auto* pClf = DYNAMIC_DOWNCAST(CHSEAClfFunction, pModel->GetChild(k)))
                if (pClf->GetSubsystemIndex(strBase) >= 0)
                    spectra.push_back(pClf);
    if (spectra.empty())
        return;
    for (int c = 0; c < N; ++c) {
        const CString strOther = pTable->GetName(c);
        if (c == a || CGfxUtil::GetWaveType(strOther, TRUE) != 3)
            continue;
        CHSEAClfFunction* pFound = nullptr;
        // The first spectrum with the other cavity is taken, and a later one replaces it when its
        // first name is the base. The order of the model's children therefore matters when a pair
        // occurs more than once.
        for (CHSEAClfFunction* pClf : spectra)
            if (pClf->GetSubsystemIndex(strOther) >= 0 &&
                (!pFound || pClf->GetPairSubsystemName(0) == strBase))  // (base, c) before (c, base)
                pFound = pClf;
        if (!pFound || nBand >= static_cast<int>(pFound->GetFrequencyCount()))
            continue;
        // Each loss factor is read at the side of the cavity that the power leaves: eta1 goes with
        // the base's energy and eta2 with the other's.
        const double eta1 = *pFound->GetClfValuePtr(nBand, pFound->GetSubsystemIndex(strBase));
        const double eta2 = *pFound->GetClfValuePtr(nBand, pFound->GetSubsystemIndex(strOther));
        // Without a positive eta2 nothing is entered, not even a loss from the base. With omega
        // 100, energies 2 (other) and 1 (base), eta2 0.01 and eta1 0.005, the entry is 100 * (0.02
        // - 0.005) = 1.5; with eta1 at 0 it is 2.
        if (eta2 > 0.0)
            pOut[c] = eta1 > 0.0 ? band.Omega() * (band.Energy(c) * eta2 - band.Energy(a) * eta1)
                                 : band.Omega() * band.Energy(c) * eta2;
    }
}
}  // namespace

void CHSEAResultData::CalcLeakInflows(double* pOut, int N, int a, int nBand, CSEAModelData* pModel) {
    std::fill(pOut, pOut + N, 0.0);
    // Tested before the map is built, so a base that is no cavity costs no lookups.
    if (a < 0 || a >= N || CGfxUtil::GetWaveType(m_pSubsystems->GetName(a), TRUE) != 3)
        return;
    CFlowMap map(this);
    LeakInflows(m_pSubsystems, CFlowBand(map, nBand), pOut, N, a, nBand, pModel);
}

// ---------------------------------------------------------------------------------------------
// Power contribution

CHSEAPowerContribution* CHSEAResultData::CalcPowerContribution(LPCTSTR lpszName, BOOL bAttach) {
    const int a = m_pSubsystems->Find(lpszName);
    if (a < 0) {
        ReportResultMessage(IDS_SEA_NAME_NOT_IN_MATRIX, lpszName);
        return nullptr;
    }
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    CHSEAVectorFunction* pInput = GetInputPower(FALSE);
    if (!pModel || !pInput)
        return nullptr;
    const int N = m_pSubsystems->GetCount();
    const int nBands = GetBandCount();
    auto* pContribution = new CHSEAPowerContribution(lpszName, m_pSubsystems, nBands, this);
    // The input power has its own order of subsystems, so its index s differs from the table index
    // a. A subsystem that is not in it gets 0 in entry N.
    const int s = pInput->GetSubsystemIndex(lpszName);
    std::vector<double> net(static_cast<std::size_t>(N) + 1), global(net.size()), leak(net.size());
    const CFlowMap map(this);
    for (int b = 0; b < nBands; ++b) {
        *pContribution->GetFrequencyPtr(static_cast<UINT>(b)) = GetOctaveManager()->GetFrequency(b);
        *pContribution->GetValuePtr(b, N, CHSEAPowerContribution::kindPower) =
            s >= 0 && b < static_cast<int>(pInput->GetFrequencyCount()) ? *pInput->GetValuePtr(b, s) : 0.0;
        const CFlowBand band(map, b);
        // Entry N of net and global is not used here, because the contribution shows the input
        // power as it was given and not as it is read back from the energies.
        band.NetInflows(net.data(), a);
        CalcGlobalClfInflows(global.data(), N, a, b);
        LeakInflows(m_pSubsystems, band, leak.data(), N, a, b, pModel);
        for (int k = 0; k < N; ++k) {
            *pContribution->GetValuePtr(b, k, CHSEAPowerContribution::kindPower) =
                net[static_cast<std::size_t>(k)] + global[static_cast<std::size_t>(k)];
            *pContribution->GetValuePtr(b, k, CHSEAPowerContribution::kindLeak) = leak[static_cast<std::size_t>(k)];
        }
    }
    // Must follow the loop, since the totals and rates are formed from the values just stored.
    pContribution->CalcTotalsAndRates();
    if (bAttach) {
        AddChild(pContribution);
        NoteAnalysis(pContribution);
    }
    return pContribution;
}

// ---------------------------------------------------------------------------------------------
// Dominant paths

int CHSEAResultData::GetDominantPathRankCount(LPCTSTR lpszName) {
    CHSEASubsystemTable connected;
    GetConnectedSubsystems(lpszName, &connected, 0, 255);
    if (CGfxUtil::GetWaveType(CString(lpszName), TRUE) == 3)
        return connected.GetCount();
    ISystemContext& context = GetSystemContext();
    const bool bProject = context.GetProject() != nullptr;
    int nRanks = 0;
    for (int i = 0; i < connected.GetCount(); ++i) {
        CString strName = connected.GetName(i);
        nRanks += bProject && context.GetSubsystemType(strName, FALSE) > 4 ? 1 : 3;
    }
    return nRanks;
}

namespace {
// The search of one band: the inflow vector into a subsystem is the matrix inflows plus the
// global-CLF inflows, the input entry included.
struct CPathSearch {
    CHSEAResultData* pResult;
    CFlowBand band;
    int N;
    int nBand;
    std::vector<double> work, work2;

    // The power injected into a subsystem is read back from the solved energies (its row of the
    // loss matrix times them): for a subsystem without input it comes out as round-off, which is
    // no path. Below what the computation resolves of the band's total input power it counts as
    // none: N ε of it (a sum of N terms of that size in double precision), or √t of it for a solve
    // that stops at the residual ratio Σr²/Σb² < t.
    double dRoundOff = 0.0;

    // The band is declared before N because N is initialised from it, and members are initialised
    // in the order of their declaration. The count is right even for an invalid band, so the
    // vectors always have N + 1 entries.
    CPathSearch(CHSEAResultData* p, const CFlowMap& map, int b) : pResult(p), band(map, b), N(band.Count()), nBand(b) {
        work.resize(static_cast<std::size_t>(N) + 1);
        work2.resize(static_cast<std::size_t>(N) + 1);
        double dTotal = 0.0;
        // Absolute values are summed so that inputs of opposite sign cannot cancel and shrink the
        // threshold.
        if (CHSEAVectorFunction* pInput = p->GetInputPower(FALSE); pInput && b < static_cast<int>(pInput->GetFrequencyCount()))
            for (UINT k = 0; k < pInput->GetSubsystemCount(); ++k)
                dTotal += std::fabs(*pInput->GetValuePtr(b, static_cast<int>(k)));
        // The larger of the two limits counts. With N = 100 the first is about 2.2e-14; a
        // tolerance of 1e-12 makes the second 1e-6, which wins, and a total input of 10 W then
        // sets the threshold to 1e-5 W.
        const double dResolved = std::max(N * std::numeric_limits<double>::epsilon(), std::sqrt(GetMatrixSolverTolerance()));
        dRoundOff = dTotal * dResolved;
    }

    // Uses work2 as scratch space, so pOut must be another buffer; the callers pass work.
    void Inflows(double* pOut, int a) {
        band.NetInflows(pOut, a);
        pResult->CalcGlobalClfInflows(work2.data(), N, a, nBand);
        for (int i = 0; i <= N; ++i)
            pOut[i] += work2[static_cast<std::size_t>(i)];
        // Applied to the sum and not to the matrix part alone, because the global CLFs lower the
        // input entry as well and the round-off shows once both are added.
        if (std::fabs(pOut[N]) <= dRoundOff)
            pOut[N] = 0.0;
    }

    // Ranks the inflows into the base; the number of positive ranks.
    int RankInflows(int a, int nRanks, CHSEADominantPathData* pData) {
        std::vector<int> order(static_cast<std::size_t>(N) + 1);
        for (int i = 0; i < N; ++i)
            order[static_cast<std::size_t>(i)] = i;
        // The injected power has no subsystem, so -1 stands for it. The mark has to travel with
        // the value in the swaps, since after them slot N may hold a subsystem.
        order[static_cast<std::size_t>(N)] = -1;
        double* v = work.data();
        Inflows(v, a);
        int nPositive = 0;
        for (int d = 0; d < nRanks && d <= N; ++d) {
            const int best = FindLargest(v, d, N);
            std::swap(v[d], v[best]);
            std::swap(order[static_cast<std::size_t>(d)], order[static_cast<std::size_t>(best)]);
            // Written as a negation so that NaN ends the ranking as well. The rest is not larger
            // than this entry, so no later rank could be positive.
            if (!(v[d] > 0.0)) {
                pData->AddMarker(nBand, d, DP_MARKER_NO_INFLOW, v[d]);
                break;
            }
            const int k = order[static_cast<std::size_t>(d)];
            if (k < 0)
                pData->AddMarker(nBand, d, DP_MARKER_INPUT, v[d]);
            else
                pData->AddNode(nBand, d, pResult->GetSubsystemTable()->GetName(k), v[d]);
            ++nPositive;
        }
        return nPositive;
    }

    // Follows the largest inflow back from the rank's head node.
    void TracePath(int nRank, CHSEADominantPathData* pData) {
        CHSEAPath* pPath = pData->GetPath(nBand, nRank);
        if (!pPath || pPath->GetLength() == 0 || pPath->GetMarker(0) != DP_NODE_SUBSYSTEM)
            return;
        CHSEASubsystemTable* pTable = pResult->GetSubsystemTable();
        const CString& strBase = pData->GetBaseSubsystem();
        int current = pTable->Find(pPath->GetName(0));
        // Overwrites the vector that RankInflows sorted. That is harmless because the ranks are
        // already stored in pData.
        double* v = work.data();
        while (current >= 0) {
            Inflows(v, current);
            const int best = FindLargest(v, 0, N);
            if (!(v[best] > 0.0)) {
                pPath->AddMarker(DP_MARKER_ERROR, v[best]);
                return;
            }
            if (best == N) {
                pPath->AddMarker(DP_MARKER_INPUT, v[best]);
                return;
            }
            const CString& strName = pTable->GetName(best);
            pPath->AddNode(strName, v[best]);
            // The node is added before this test, so a closed loop shows the repeated name. The
            // search covers the base and the nodes before the new one. A path cannot run on
            // forever, because each further step needs a subsystem that it does not yet contain.
            bool bLoop = strName == strBase;
            for (int i = 0; !bLoop && i + 1 < pPath->GetLength(); ++i)
                bLoop = pPath->GetMarker(i) == DP_NODE_SUBSYSTEM && pPath->GetName(i) == strName;
            if (bLoop) {
                pPath->AddMarker(DP_MARKER_LOOP, v[best]);
                return;
            }
            current = best;
        }
    }
};
}  // namespace

// Ranks the inflows of each band first and then follows each positive rank back to its origin. A
// negative nBand asks for all bands; otherwise the other bands get a frequency but no paths.
CHSEADominantPathData* CHSEAResultData::CalcDominantPath(LPCTSTR lpszName, BOOL bAttach, int nBand) {
    const int a = m_pSubsystems->Find(lpszName);
    if (a < 0) {
        ReportResultMessage(IDS_SEA_NAME_NOT_IN_MATRIX, lpszName);
        return nullptr;
    }
    const int nBands = GetBandCount();
    const int nRanks = GetDominantPathRankCount(lpszName);
    // Shared by all bands and declared outside the loop, because each search holds pointers into
    // it.
    const CFlowMap map(this);
    auto* pData = new CHSEADominantPathData(lpszName, nBands, nRanks, this);
    for (int b = 0; b < nBands; ++b) {
        *pData->GetFrequencyPtr(static_cast<UINT>(b)) = GetOctaveManager()->GetFrequency(b);
        if (nBand >= 0 && nBand != b)
            continue;
        CPathSearch search(this, map, b);
        const int nPositive = search.RankInflows(a, nRanks, pData);
        // The rank that holds the marker for no inflow is not counted, so it is not traced.
        for (int r = 0; r < nPositive; ++r)
            search.TracePath(r, pData);
    }
    if (bAttach) {
        AddChild(pData);
        NoteAnalysis(pData);
    }
    return pData;
}

// ---------------------------------------------------------------------------------------------
// Input contribution

CInputContribution* CHSEAResultData::CalcInputContribution(LPCTSTR lpszTarget, BOOL bAttach) {
    const CString strName = FormatText(IDS_INPUT_CONTRIBUTION_NAME, lpszTarget);
    for (int i = 0; i < GetChildCount(); ++i)
        if (auto* pFound = DYNAMIC_DOWNCAST(CInputContribution, GetChild(i)))
            if (CMElement::MatchName(pFound->GetName(), strName, TRUE)) {
                if (IsAnalysisCurrent(pFound))
                    return pFound;
                // Made from energies the result no longer has.
                NotifyProjectViews(2003, pFound);
                RemoveChild(pFound, TRUE);
                // The child list has just changed, so the loop must not go on with it.
                break;
            }
    CSEAModelData* pModel = GetSEAModelData(FALSE);
    CHSEAVectorFunction* pInput = GetInputPower(FALSE);
    if (!pModel || !pInput || m_pSubsystems->Find(lpszTarget) < 0) {
        // The message is about an unknown target; a missing model or input power returns null
        // without one.
        if (pModel && pInput)
            ReportResultMessage(IDS_SEA_NAME_NOT_IN_MATRIX, lpszTarget);
        return nullptr;
    }
    CHSEASubsystemTable sources;
    GetInputSubsystems(&sources, FALSE);
    const int nBands = GetBandCount();
    auto* pContribution = new CInputContribution(strName, &sources, nBands, this);
    for (int b = 0; b < nBands; ++b)
        *pContribution->GetFrequencyPtr(static_cast<UINT>(b)) = GetOctaveManager()->GetFrequency(b);
    if (bAttach) {
        AddChild(pContribution);
        NoteAnalysis(pContribution);
    }

    const int nSources = sources.GetCount();
    GetSystemContext().SetMainProgressRange(0, nSources);
    GetSystemContext().BeginMainProgress();
    for (int j = 0; j < nSources; ++j) {
        const CString strSource = sources.GetName(j);
        CString strText;
        strText.Format("Calculating Energy from [%s]...", strSource.GetString());
        GetSystemContext().SetMainProgressText(strText);
        GetSystemContext().StepMainProgress();
        // The source alone drives a temporary result that is solved by superposition of the
        // model's cached 1 W solutions.
        auto* pSingle = new CHSEAResultData(pModel, "", "", GetParent());
        // Releases the temporary result at the end of each pass, also when one of the continue
        // statements below skips the rest.
        struct Release {
            CHSEAResultData* p;
            ~Release() { p->ExternalRelease(); }
        } release{pSingle};
        CHSEAVectorFunction* pSingleInput = pSingle->GetInputPower(FALSE);
        // The two input powers may order their subsystems differently, so the source is looked up
        // in each.
        const int s = pInput->GetSubsystemIndex(strSource);
        const int t = pSingleInput ? pSingleInput->GetSubsystemIndex(strSource) : -1;
        if (s < 0 || t < 0)
            continue;
        const int nCopy = std::min(static_cast<int>(pInput->GetFrequencyCount()),
                                   static_cast<int>(pSingleInput->GetFrequencyCount()));
        // Just the column of this source is copied. The solve must come after the copy, since it
        // works from these values.
        for (int b = 0; b < nCopy; ++b)
            *pSingleInput->GetValuePtr(b, t) = *pInput->GetValuePtr(b, s);
        if (!pSingle->Recalc(FALSE))
            continue;
        if (CHSEAFunction* pEnergy = pSingle->CalcEnergy(lpszTarget, FALSE)) {
            for (int b = 0; b < nBands && b < static_cast<int>(pEnergy->GetFrequencyCount()); ++b)
                *pContribution->GetValuePtr(b, j, CInputContribution::kindEnergy) = *pEnergy->GetValuePtr(b);
            // CalcEnergy was told not to attach the spectrum, so it has to be released here.
            pEnergy->ExternalRelease();
        }
    }
    GetSystemContext().EndMainProgress();
    // The rates compare the sources with each other, so they have to wait until the last source is
    // done.
    pContribution->CalculateContributionRate();
    return pContribution;
}

// Converts the energies of the input contribution into one sound pressure level per source and
// band. It needs an imported cavity with a positive volume, because the energy is divided by the
// volume.
CMultiVectorFunction* CHSEAResultData::CalcInputContributionSpl(LPCTSTR lpszCavity, BOOL bAttach) {
    auto* pCavity = dynamic_cast<CModelCavity*>(FindImportedSubsystem(lpszCavity, TRUE));
    if (!pCavity) {
        ReportResultMessage(IDS_SEA_NAME_NOT_IN_MATRIX, lpszCavity);
        return nullptr;
    }
    if (!(pCavity->m_dVolume > 0.0)) {
        ReportResultMessage(IDS_VOLUME_NOT_POSITIVE, lpszCavity);
        return nullptr;
    }
    // May return an attached child or an object made for this call. The test below tells them
    // apart: one that has this result as parent but is missing from its child list belongs to this
    // call and is released on return.
    CInputContribution* pContribution = CalcInputContribution(lpszCavity, bAttach);
    if (!pContribution)
        return nullptr;
    // A contribution made here for the caller is dropped when the table has its values.
    std::unique_ptr<CInputContribution, void (*)(CInputContribution*)> owned(
        pContribution->GetParent() == this && GetChildList().FindIndex(pContribution) < 0 ? pContribution : nullptr,
        [](CInputContribution* p) {
            if (p)
                p->ExternalRelease();
        });
    const CString strName = FormatText(IDS_INPUT_CONTRIBUTION_SPL_NAME, lpszCavity);
    CMultiVectorFunction* pTable = nullptr;
    for (int i = 0; i < GetChildCount() && !pTable; ++i)
        if (auto* pFound = DYNAMIC_DOWNCAST(CMultiVectorFunction, GetChild(i)))
            if (CMElement::MatchName(pFound->GetName(), strName, TRUE))
                pTable = pFound;
    const int nBands = static_cast<int>(pContribution->GetFrequencyCount());
    const int nSources = pContribution->GetSourceCount();
    if (pTable && (static_cast<int>(pTable->GetFrequencyCount()) != nBands ||
                   static_cast<int>(pTable->GetSubsystemCount()) != nSources))
        pTable = nullptr;  // a table of another shape is not reused
    if (!pTable) {
        // The table gets its own copy of the source names, because the contribution may be
        // released when this method returns.
        auto* pSources = new CHSEASubsystemTable;
        pSources->Copy(*pContribution->GetSourceTable());
        pTable = new CMultiVectorFunction(strName, pSources, static_cast<UINT>(nBands), this,
                                          kKindSoundPressureLevel);
        for (int b = 0; b < nBands; ++b)
            *pTable->GetFrequencyPtr(static_cast<UINT>(b)) = *pContribution->GetFrequencyPtr(static_cast<UINT>(b));
        if (bAttach)
            AddChild(pTable);
    }
    if (bAttach)
        NoteAnalysis(pTable);
    // Mean square pressure is rho c^2 E / V, and 4e-10 is the square of 20 µPa. An energy of 1e-6
    // J in 10 m³ gives 0.0142 Pa², which is 75.5 dB. CalcSoundPressureLevel uses the same
    // relation, so a change to the air constants has to be made in both places.
    const double k = 343.0 * 343.0 * 1.21 / pCavity->m_dVolume;
    for (int j = 0; j < nSources; ++j)
        for (int b = 0; b < nBands; ++b) {
            const double E = *pContribution->GetValuePtr(b, j, CInputContribution::kindEnergy);
            // A source that puts no energy into the cavity has no level (shown empty).
            *pTable->GetValuePtr(b, j) = E > 0.0 ? 10.0 * std::log10(E * k / 4e-10) : CGfxCalc::NoValue;
        }
    return pTable;
}
