/*
 * Holds three equally sized cubes, indexed by source, band and subsystem, and answers the table's
 * questions about single cells. CollectSources has to run first, because it sets the source list
 * and the subsystem table from which CalcErrors takes its dimensions. RecalcBand then refreshes
 * one band in place. The conflict and direct-connection tests read the stored errors, while pair
 * flags and inverse powers are asked of the results anew on each call. Results and subsystem table
 * are borrowed, so both steps are due again when either is replaced.
 */
#include "update/ErrTableData.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "update/ErrTableOptions.h"
#include "update/ModelResults.h"

namespace ErrTableData_cpp {
// Compared with == throughout, so it must be stored and passed on unchanged, never scaled or
// rounded.
constexpr double kErrDataNoValue = CGfxCalc::NoValue;
// Fraction of the summed inflow that a single inflow has to exceed in GetInversePower.
constexpr double kErrDataInverseFloor = 0.01;
}  // namespace ErrTableData_cpp

using namespace ErrTableData_cpp;

// The counts are set only after the memory is there, so a failed call leaves them at 0 and At
// answers with the marker. The product is formed in size_t because three int factors could
// overflow.
BOOL CErrTableData::CCube::Allocate(int s, int b, int n) {
    Free();
    try {
        values.assign(static_cast<size_t>(s) * static_cast<size_t>(b) * static_cast<size_t>(n), kErrDataNoValue);
    } catch (const std::bad_alloc&) {
        Free();
        return FALSE;
    }
    nSources = s;
    nBands = b;
    nSubsystems = n;
    return TRUE;
}

// Subsystems lie next to each other, then bands, then sources: with 3 bands and 10 subsystems, (1,
// 2, 4) is element (1 * 3 + 2) * 10 + 4 = 54. Row uses the same layout but checks nothing.
double CErrTableData::CCube::At(int s, int b, int i) const {
    if (s < 0 || s >= nSources || b < 0 || b >= nBands || i < 0 || i >= nSubsystems) return kErrDataNoValue;
    return values[(static_cast<size_t>(s) * nBands + b) * nSubsystems + i];
}

CErrTableData::CErrTableData(CHSEAModelData* pModel) : m_pModel(pModel) {}

int CErrTableData::GetBandCount() const { return m_pModel ? m_pModel->GetBandCount() : 0; }

CHSEAResultData* CErrTableData::GetSource(int nSource) const {
    return nSource >= 0 && nSource < GetSourceCount() ? m_Sources[static_cast<std::size_t>(nSource)] : nullptr;
}

CString CErrTableData::GetSourceName(int nSource) const {
    CHSEAResultData* pResult = GetSource(nSource);
    return pResult ? pResult->GetSourceSubsystem() : CString();
}

CString CErrTableData::GetSignedName(int nSource) const {
    CString strName = GetSourceName(nSource);
    // Called for its effect on strName; the returned type is not needed.
    GetSystemContext().GetSubsystemType(strName, TRUE);
    return strName;
}

// At most one source can match, since CollectSources drops repeated names.
int CErrTableData::FindSource(const CString& strName) const {
    for (int s = 0; s < GetSourceCount(); s++)
        if (GetSourceName(s) == strName) return s;
    return -1;
}

// Leaves the cubes as they are, so their source index fits the new list only after CalcErrors has
// run.
BOOL CErrTableData::CollectSources() {
    m_Sources.clear();
    m_pSubsystems = GetSystemContext().GetProjectSubsystems();
    std::vector<CString> taken;
    for (CHSEAResultData* pResult : GetResultsOfModel(m_pModel)) {
        const CString strName = pResult->GetSourceSubsystem();
        if (strName.IsEmpty() || std::find(taken.begin(), taken.end(), strName) != taken.end()) continue;
        taken.push_back(strName);
        m_Sources.push_back(pResult);
    }
    return !m_Sources.empty();
}

// The old cubes go before the first check, so after FALSE every read gives the no-value marker
// rather than a value of an earlier run.
BOOL CErrTableData::CalcErrors() {
    const int S = GetSourceCount();
    const int B = GetBandCount();
    const int N = m_pSubsystems ? m_pSubsystems->GetCount() : 0;
    m_Calc.Free();
    m_Exp.Free();
    m_Err.Free();
    if (S == 0 || B == 0 || N == 0) return FALSE;
    if (!m_Calc.Allocate(S, B, N) || !m_Exp.Allocate(S, B, N) || !m_Err.Allocate(S, B, N)) return FALSE;
    // Each call fills whole rows, one value per subsystem in table order. What it puts into m_Exp
    // is replaced below; the errors in m_Err stay as computed here.
    for (int s = 0; s < S; s++)
        for (int b = 0; b < B; b++)
            GetSource(s)->CalcModalEnergyError(GetSourceName(s), m_pSubsystems, b, m_Calc.Row(s, b), m_Exp.Row(s, b),
                                               m_Err.Row(s, b));
    // The measured column holds the measured energy ratio of each pair itself (0 for a pair the
    // experimental data do not know).
    auto* pDaq = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    // One pair's values over all bands; reused for every pair.
    std::vector<double> measured(static_cast<size_t>(B));
    for (int s = 0; s < S; s++)
        for (int j = 0; j < N; j++) {
            // Cleared for each pair so that nothing of the previous pair can remain.
            std::fill(measured.begin(), measured.end(), 0.0);
            if (!pDaq || !pDaq->GetEnergyRatio(GetSourceName(s), m_pSubsystems->GetName(j), measured.data(), B, FALSE, 0))
                std::fill(measured.begin(), measured.end(), 0.0);
            // The buffer runs over bands but a cube row runs over subsystems, so each value goes
            // to a different row.
            for (int b = 0; b < B; b++) m_Exp.Row(s, b)[j] = measured[static_cast<size_t>(b)];
        }
    return TRUE;
}

// Row does no range check, so the band and the subsystem count must fit the cubes before anything
// is written.
void CErrTableData::RecalcBand(int nBand) {
    const int N = m_pSubsystems ? m_pSubsystems->GetCount() : 0;
    if (nBand < 0 || nBand >= m_Err.nBands || N != m_Err.nSubsystems) return;
    // Takes the measured output of the call, which would otherwise overwrite the ratios that
    // CalcErrors put into m_Exp.
    std::vector<double> scratch(static_cast<size_t>(N));
    for (int s = 0; s < m_Err.nSources; s++)
        GetSource(s)->CalcModalEnergyError(GetSourceName(s), m_pSubsystems, nBand, m_Calc.Row(s, nBand), scratch.data(),
                                           m_Err.Row(s, nBand));
}

BYTE CErrTableData::GetPairFlag(int nSource, int nSubsystem, int nBand) const {
    CHSEAResultData* pResult = GetSource(nSource);
    if (!pResult || !m_pSubsystems || nSubsystem < 0 || nSubsystem >= m_pSubsystems->GetCount()) return 0;
    return pResult->IsConnected(GetSourceName(nSource), m_pSubsystems->GetName(nSubsystem), nBand);
}

// Compares with every other source that has an error here. With a range of 6 dB and errors 2, -4
// and 5, the first source conflicts with the second (difference 6, the limit counts) but not with
// the third (3).
std::vector<CString> CErrTableData::GetConflictingSources(int nSource, int nSubsystem, int nBand) const {
    std::vector<CString> names;
    const double e = GetError(nSource, nBand, nSubsystem);
    if (e == kErrDataNoValue) return names;
    for (int t = 0; t < m_Err.nSources; t++) {
        const double et = GetError(t, nBand, nSubsystem);
        if (t == nSource || et == kErrDataNoValue) continue;
        if (std::fabs(e - et) >= CErrTableOptions::GetRange(nBand)) names.push_back(GetSourceName(t));
    }
    return names;
}

// Stops at the first other source that has an error, whether it agrees or not;
// GetConflictingSources goes through them all.
BOOL CErrTableData::IsConflict(int nSource, int nSubsystem, int nBand) const {
    const double e = GetError(nSource, nBand, nSubsystem);
    if (e == kErrDataNoValue) return FALSE;
    for (int t = 0; t < m_Err.nSources; t++) {
        const double et = GetError(t, nBand, nSubsystem);
        if (t == nSource || et == kErrDataNoValue) continue;
        return std::fabs(e - et) >= CErrTableOptions::GetRange(nBand);
    }
    return FALSE;
}

BOOL CErrTableData::IsDirectConnection(int nSource, int nSubsystem, int nBand, double dLimit) const {
    const double e = GetError(nSource, nBand, nSubsystem);
    // Leaves before the magnitude test, so the marker is never taken for a large error.
    if (e == kErrDataNoValue) return FALSE;
    return (GetPairFlag(nSource, nSubsystem, nBand) & 0x01) && std::fabs(e) >= dLimit;
}

// The caller has to give the paths back with ExternalRelease, as GetInversePowerAt does.
CHSEADominantPathData* CErrTableData::CalcPaths(int nSource, int nBand) const {
    CHSEAResultData* pResult = GetSource(nSource);
    return pResult ? pResult->CalcDominantPath(GetSignedName(nSource), FALSE, nBand) : nullptr;
}

double CErrTableData::GetInversePower(CHSEADominantPathData* pPaths, int nSubsystem, int nBand) const {
    if (!pPaths || !m_pSubsystems || nSubsystem < 0 || nSubsystem >= m_pSubsystems->GetCount()) return kErrDataNoValue;
    const int n = pPaths->FindMarkedPath(nBand);
    double dSum = 0.0;
    for (int p = 0; p < n; p++) dSum += *pPaths->GetNodeValuePtr(nBand, p, 0);
    // Inflows of 60, 39.5 and 0.5 sum to 100 and give a floor of 1, so the last one is passed
    // over.
    const double dFloor = kErrDataInverseFloor * dSum;
    const CString& strName = m_pSubsystems->GetName(nSubsystem);
    for (int p = 0; p < n; p++) {
        if (pPaths->GetPathLength(nBand, p) <= 0) continue;
        const double dValue = *pPaths->GetNodeValuePtr(nBand, p, 0);
        // Strictly greater, so when all inflows are 0 the floor is 0 as well and none is accepted.
        if (!(dValue > dFloor)) continue;
        // Node 0 is the path's node next to the source's subsystem. Its name may carry a wave
        // suffix, which has to go before the comparison with the table's name.
        CString strNode = pPaths->GetNodeName(nBand, p, 0);
        CGfxUtil::RemoveWaveSuffix(strNode);
        if (strNode == strName) return dValue;
    }
    return kErrDataNoValue;
}

double CErrTableData::GetInversePowerAt(int nSource, int nBand, int nSubsystem) const {
    if (!m_pSubsystems || nSubsystem < 0 || nSubsystem >= m_pSubsystems->GetCount()) return 0.0;
    // Computes the paths of all bands on every call, which makes this far dearer than reading a
    // cube.
    CHSEADominantPathData* pPaths = CalcPaths(nSource, -1);
    if (!pPaths) return 0.0;
    double dFound = 0.0;
    const int n = pPaths->FindMarkedPath(nBand);
    for (int p = 0; p < n; p++) {
        if (pPaths->GetPathLength(nBand, p) == 0) continue;
        CString strNode = pPaths->GetNodeName(nBand, p, 0);
        CGfxUtil::RemoveWaveSuffix(strNode);
        if (strNode == m_pSubsystems->GetName(nSubsystem)) {
            dFound = *pPaths->GetNodeValuePtr(nBand, p, 0);
            break;
        }
    }
    // The search leaves its loop with break rather than return so that this release is always
    // reached.
    pPaths->ExternalRelease();
    return dFound;
}
