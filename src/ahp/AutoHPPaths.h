// What the loop and inverse checks of the automatic hybrid process read from dominant-path
// data at one band: the valid ranks (before the first no-inflow rank and the first empty path),
// the power of a rank (its node 0), their total, marker tests and the dominant loop rank.
#pragma once

#include <vector>

#include "core/GfxUtil.h"
#include "solver/HSEADominantPathData.h"

namespace ahppaths {

// The ranks before the first rank marked "no inflow" and the first empty path; 0 without data.
inline int ValidRanks(CHSEADominantPathData* pPaths, int nBand) {
    if (!pPaths) return 0;
    const int nMarked = pPaths->FindMarkedPath(nBand);
    int n = 0;
    while (n < nMarked && pPaths->GetPathLength(nBand, n) > 0) ++n;
    return n;
}

inline double Power(CHSEADominantPathData* pPaths, int nBand, int nRank) {
    return *pPaths->GetNodeValuePtr(nBand, nRank, 0);
}

inline double TotalInflow(CHSEADominantPathData* pPaths, int nBand) {
    double dTotal = 0.0;
    for (int r = 0; r < ValidRanks(pPaths, nBand); ++r) dTotal += Power(pPaths, nBand, r);
    return dTotal;
}

inline bool IsSubsystemNode(CHSEADominantPathData* pPaths, int nBand, int nRank, int nNode) {
    return pPaths->GetNodeMarker(nBand, nRank, nNode) == DP_NODE_SUBSYSTEM;
}

inline CString Base(const CString& strName) { return CGfxUtil::WithoutWaveSuffix(strName); }

// The first rank, in rank order, whose path is a loop while the powers of the ranks up to it
// add up to at most 0.8 of the total inflow; ranks in the finished list are passed over (their
// power still counts). -1 when the sum passes 0.8 of the total first or the ranks run out.
inline int DominantLoopRank(CHSEADominantPathData* pPaths, int nBand, const std::vector<int>* pFinished = nullptr) {
    const int nValid = ValidRanks(pPaths, nBand);
    const double dLimit = 0.8 * TotalInflow(pPaths, nBand);
    double dSum = 0.0;
    for (int r = 0; r < nValid; ++r) {
        dSum += Power(pPaths, nBand, r);
        if (dSum > dLimit) return -1;
        bool bFinished = false;
        for (std::size_t i = 0; pFinished && i < pFinished->size(); ++i) bFinished = bFinished || (*pFinished)[i] == r;
        if (!bFinished && pPaths->IsLooped(nBand, r)) return r;
    }
    return -1;
}

}  // namespace ahppaths
