// CErrEstimation: how much of the energy-ratio error of one subsystem comes through its main
// power paths. For a band it keeps the leading inflows whose shares reach a threshold (the
// ranks), follows the dominant path of each rank and gives, per node, the error between the
// computed and the measured energy ratio to the network's source and whether a measured total
// DLF exists; the share-weighted sum of the path errors is the estimated error at the
// subsystem. The error-estimation window shows its table.
#pragma once

#include <vector>

#include "platform/base/String.h"

class CHSEAData;
class CHSEADominantPathData;
class CHSEAPowerContribution;
class CHSEAResultData;
class CHSEASubsystemTable;

class CErrEstimation {
public:
    CErrEstimation() = default;
    ~CErrEstimation();
    CErrEstimation(const CErrEstimation&) = delete;
    CErrEstimation& operator=(const CErrEstimation&) = delete;

    // The dominant paths and the power contribution into the subsystem (name with its wave
    // sign) at every band, made from the result; the previous ones go. FALSE when either
    // cannot be made.
    BOOL CalcPaths(CHSEAResultData* pResult, LPCTSTR lpszName);
    // Takes one reference of each (either may be null), in place of the previous ones.
    void SetPaths(CHSEADominantPathData* pPaths, CHSEAPowerContribution* pContribution);
    CHSEADominantPathData* GetPaths() const { return m_pPaths; }
    CHSEAPowerContribution* GetContribution() const { return m_pContribution; }

    // The number of ranks whose inflow shares first reach the threshold (percent) at the band;
    // one more than the subsystem count when they never do; -1 without a power contribution.
    int CountRanks(int nBand, int nThreshold) const;
    // The longest path of the first nRanks ranks at the band.
    int GetMaxPathLength(int nBand, int nRanks) const;

    // Counts the ranks and, with dominant paths and measured data, makes the table at the band
    // with the errors against the source (the network's subsystem). FALSE when the ranks
    // cannot be counted; the previous table stays then.
    BOOL Evaluate(CHSEAResultData* pResult, LPCTSTR lpszSource, CHSEAData* pMeasured, int nBand, int nThreshold);

    int GetBand() const { return m_nBand; }
    int GetRankCount() const { return m_nRankCount; }
    // The sum of the absolute errors along the path of a rank; 0 for a rank that has none.
    double GetPathSum(int nRank) const;
    // The share-weighted sum (in dB) of the path sums; the missing value without a power
    // contribution.
    double EstimateError() const;
    double GetLargestError() const { return m_dLargestError; }
    int GetMissingCount() const { return m_nMissingCount; }

    // The table: row 0 the headers, then one row per path node, the last row the path sums;
    // column 0 the row labels, then per rank the node, its error and its TDLF flag.
    int GetRowCount() const { return static_cast<int>(m_Cells.size()); }
    int GetColCount() const { return m_Cells.empty() ? 0 : static_cast<int>(m_Cells.front().size()); }
    CString GetCell(int nRow, int nCol) const;

private:
    void FillTable(CHSEAResultData* pResult, const CString& strSource, CHSEAData* pMeasured);
    void FillHeaders(int nRows);
    void FillPathNodes(int nRank, int nLength, CHSEASubsystemTable& table);
    void FillPathErrors(int nRank, CHSEASubsystemTable& table, CHSEAResultData* pResult, const CString& strSource);
    void FillTdlfFlags(int nRank, const CHSEASubsystemTable& table, CHSEAData* pMeasured);
    // The rate (percent) of the subsystem of the r-th largest inflow; FALSE when that place
    // holds no subsystem.
    BOOL GetRankedRate(int nBand, int nRank, double& dRate) const;

    CHSEADominantPathData* m_pPaths = nullptr;          // one reference held
    CHSEAPowerContribution* m_pContribution = nullptr;  // one reference held
    int m_nBand = 0;
    int m_nRankCount = 0;
    std::vector<double> m_PathSums;
    double m_dLargestError = 0.0;
    int m_nMissingCount = 0;
    std::vector<std::vector<CString>> m_Cells;
};
