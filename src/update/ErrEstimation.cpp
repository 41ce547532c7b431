/*
 * Estimates the error of a computed result for one subsystem and band from the errors along its
 * strongest inflow paths. CalcPaths has to come first, as it fetches the paths and the power
 * contributions the other methods read. Evaluate then decides how many ranks count, sums the
 * absolute errors along each path and fills a text table, which GetCell serves. EstimateError
 * finally weights the path sums with the rates of their ranks, using the band and rank count left
 * by Evaluate.
 */
#include "update/ErrEstimation.h"

#include <algorithm>
#include <cmath>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAData.h"
#include "core/SubsystemTable.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/HSEAResultData.h"

namespace ErrEstimation_cpp {
template <class T> void ReleaseHeld(T*& p) {
    if (p) p->ExternalRelease();
    p = nullptr;
}
}  // namespace ErrEstimation_cpp

CErrEstimation::~CErrEstimation() { SetPaths(nullptr, nullptr); }

// The old pair is dropped first, so a failure never leaves data of an earlier subsystem behind. If
// just the contribution fails, the paths stay held, but CountRanks then returns -1 and Evaluate
// refuses.
BOOL CErrEstimation::CalcPaths(CHSEAResultData* pResult, LPCTSTR lpszName) {
    SetPaths(nullptr, nullptr);
    if (!pResult) return FALSE;
    m_pPaths = pResult->CalcDominantPath(lpszName, FALSE, -1);
    if (!m_pPaths) return FALSE;
    m_pContribution = pResult->CalcPowerContribution(lpszName, FALSE);
    return m_pContribution != nullptr;
}

// Takes over the caller's references, which the next call or the destructor releases. The pointers
// passed in must not be the ones already held, since those are released before the new ones are
// stored.
void CErrEstimation::SetPaths(CHSEADominantPathData* pPaths, CHSEAPowerContribution* pContribution) {
    ErrEstimation_cpp::ReleaseHeld(m_pPaths);
    ErrEstimation_cpp::ReleaseHeld(m_pContribution);
    m_pPaths = pPaths;
    m_pContribution = pContribution;
}

// On FALSE dRate is left untouched, so the callers set it to 0 beforehand.
BOOL CErrEstimation::GetRankedRate(int nBand, int nRank, double& dRate) const {
    const int n = m_pContribution->GetSubsystemCount();
    const int a = m_pContribution->GetInflowIndex(nBand, nRank);
    // Index n stands for the input power.
    if (a < 0 || a > n) return FALSE;
    dRate = *m_pContribution->GetValuePtr(nBand, a, CHSEAPowerContribution::kindRate);
    return TRUE;
}

// Counts ranks until their rates add up to the threshold: rates 50, 30 and 15 with a threshold of
// 90 give 50, 80, 95 and so 3 ranks. If the subsystems do not reach it, the result is n + 1, as
// the input power is one more source besides the n subsystems.
int CErrEstimation::CountRanks(int nBand, int nThreshold) const {
    if (!m_pContribution) return -1;
    const int n = m_pContribution->GetSubsystemCount();
    double dSum = 0.0;
    for (int r = 0; r < n; r++) {
        double dRate = 0.0;
        if (GetRankedRate(nBand, r, dRate)) dSum += dRate;
        if (nThreshold <= dSum) return r + 1;
    }
    return n + 1;
}

int CErrEstimation::GetMaxPathLength(int nBand, int nRanks) const {
    int nMax = 0;
    for (int i = 0; m_pPaths && i < nRanks; i++) nMax = std::max(nMax, m_pPaths->GetPathLength(nBand, i));
    return nMax;
}

BOOL CErrEstimation::Evaluate(CHSEAResultData* pResult, LPCTSTR lpszSource, CHSEAData* pMeasured, int nBand,
                              int nThreshold) {
    const int nRanks = CountRanks(nBand, nThreshold);
    if (nRanks < 0) return FALSE;
    m_nBand = nBand;
    m_nRankCount = nRanks;
    // Every rank starts at 0: ranks after the first short path keep no error of their own.
    m_PathSums.assign(static_cast<std::size_t>(nRanks), 0.0);
    if (m_pPaths && pMeasured) FillTable(pResult, CString(lpszSource ? lpszSource : ""), pMeasured);
    return TRUE;
}

double CErrEstimation::GetPathSum(int nRank) const {
    return nRank >= 0 && nRank < static_cast<int>(m_PathSums.size()) ? m_PathSums[static_cast<std::size_t>(nRank)] : 0.0;
}

// The rates are percentages, hence the factor 0.01. Rates of 60 and 30 with path sums of 2 dB and
// 4 dB give 1.2 + 1.2 = 2.4 dB.
double CErrEstimation::EstimateError() const {
    if (!m_pContribution) return CGfxCalc::NoValue;
    double dSum = 0.0;
    for (int i = 0; i < m_nRankCount; i++) {
        double dRate = 0.0;
        if (GetRankedRate(m_nBand, i, dRate)) dSum += dRate * GetPathSum(i) * 0.01;
    }
    return dSum;
}

CString CErrEstimation::GetCell(int nRow, int nCol) const {
    if (nRow < 0 || nRow >= GetRowCount() || nCol < 0 || nCol >= GetColCount()) return CString();
    return m_Cells[static_cast<std::size_t>(nRow)][static_cast<std::size_t>(nCol)];
}

// ---- the table ------------------------------------------------------------------------------------

void CErrEstimation::FillTable(CHSEAResultData* pResult, const CString& strSource, CHSEAData* pMeasured) {
    // Rows: the headers, the nodes of the longest path without its last two entries, the sums.
    // A table of short paths only keeps its header and sum rows apart.
    const int nRows = std::max(GetMaxPathLength(m_nBand, m_nRankCount), 2);
    // One column for the row labels and three per rank: the zero-based rank i owns columns 3i + 1
    // (node), 3i + 2 (error) and 3i + 3 (TDLF flag).
    const int nCols = 3 * m_nRankCount + 1;
    m_Cells.assign(static_cast<std::size_t>(nRows), std::vector<CString>(static_cast<std::size_t>(nCols)));
    FillHeaders(nRows);
    m_dLargestError = 0.0;
    m_nMissingCount = 0;
    for (int i = 0; i < m_nRankCount; i++) {
        // A path of fewer than two entries ends the table; one of two has no node before its
        // last two and adds a sum of 0, and the ranks after it are still shown.
        const int e = m_pPaths->GetPathLength(m_nBand, i);
        if (e < 2) break;
        CHSEASubsystemTable table;
        // Has to run before the next two calls, which take the nodes from the table it fills.
        FillPathNodes(i, e, table);
        FillPathErrors(i, table, pResult, strSource);
        FillTdlfFlags(i, table, pMeasured);
    }
}

void CErrEstimation::FillHeaders(int nRows) {
    auto cell = [this](int r, int c) -> CString& { return m_Cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]; };
    cell(0, 0) = m_pPaths->GetCellText(0, 0, m_nBand, 0);
    // i counts from 1 here, so 3i - 2 is the same column as 3 * nRank + 1 in the fill methods.
    for (int i = 1; i <= m_nRankCount; i++) {
        cell(0, 3 * i - 2).Format("Rank #%d", i);
        cell(0, 3 * i - 1) = "Error";
        cell(0, 3 * i) = "TDLF";
    }
    for (int j = 1; j < nRows - 1; j++) cell(j, 0).Format("%d", j);
    cell(nRows - 1, 0) = "   Total";
}

void CErrEstimation::FillPathNodes(int nRank, int nLength, CHSEASubsystemTable& table) {
    // A path of 5 entries shows nodes 0 to 2 in rows 1 to 3 and leaves row 4 for the sum; one of 2
    // entries does not enter the loop.
    for (int k = 0; k <= nLength - 3; k++) {
        const CString strNode = m_pPaths->GetNodeName(m_nBand, nRank, k);
        m_Cells[static_cast<std::size_t>(k + 1)][static_cast<std::size_t>(3 * nRank + 1)] = strNode;
        CString strBase = strNode;
        // The cell shows the node with its wave suffix, while the error and TDLF look-ups use the
        // bare name. Entry k of the table belongs to row k + 1, so the order must be kept.
        CGfxUtil::RemoveWaveSuffix(strBase);
        table.Add(strBase);
    }
}

void CErrEstimation::FillPathErrors(int nRank, CHSEASubsystemTable& table, CHSEAResultData* pResult,
                                    const CString& strSource) {
    const std::size_t n = static_cast<std::size_t>(table.GetCount());
    // Starting from NoValue makes a node read as missing when there is no result to compute from.
    std::vector<double> calc(n, CGfxCalc::NoValue), measured(n, CGfxCalc::NoValue), error(n, CGfxCalc::NoValue);
    if (pResult && n > 0) pResult->CalcModalEnergyError(strSource, &table, m_nBand, calc.data(), measured.data(), error.data());
    const std::size_t c = static_cast<std::size_t>(3 * nRank + 2);
    double& dSum = m_PathSums[static_cast<std::size_t>(nRank)];
    for (std::size_t k = 0; k < n; k++) {
        CString& strCell = m_Cells[k + 1][c];
        if (error[k] == CGfxCalc::NoValue) {
            strCell = "no";
            // A missing node is counted but adds nothing to the sum, so a low total can also mean
            // that few nodes had data.
            m_nMissingCount++;
            continue;
        }
        const double dAbs = std::fabs(error[k]);
        // Absolute values keep errors of opposite sign from cancelling: +3 dB and -2 dB add up to
        // 5 dB, while the cells still show the signs.
        dSum += dAbs;
        m_dLargestError = std::max(m_dLargestError, dAbs);
        strCell.Format("%6.1f dB", error[k]);
    }
    m_Cells.back()[c].Format("%6.1f dB", dSum);
}

void CErrEstimation::FillTdlfFlags(int nRank, const CHSEASubsystemTable& table, CHSEAData* pMeasured) {
    const std::size_t c = static_cast<std::size_t>(3 * nRank + 3);
    for (int k = 0; k < table.GetCount(); k++) {
        const CString& strName = table.GetName(k);
        // The subsystem is paired with itself, as the flag concerns its own total loss and not a
        // coupling to another one.
        m_Cells[static_cast<std::size_t>(k + 1)][c] = pMeasured->IsConnected(strName, strName, 0) ? "yes" : "no";
    }
}
