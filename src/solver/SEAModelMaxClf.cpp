// The maximum-CLF estimate of an SEA model: the measured energy ratio of a pair times the
// receiver's total DLF, for a structure radiating into an acoustic space also capped by the
// structure's total DLF.
#include <algorithm>
#include <vector>

#include "core/GfxUtil.h"
#include "core/SystemContext.h"
#include "solver/ExperimentalData.h"
#include "solver/SEAModelData.h"

namespace {

// One zero, negative or NaN band fails the whole spectrum, while an empty vector passes.
bool AllPositive(const std::vector<double>& values) {
    return std::all_of(values.begin(), values.end(), [](double d) { return d > 0.0; });
}

// The name with its side suffix exchanged ("-L" and "-R"); the name itself without a side.
CString MirrorName(const CString& strName) {
    CString strMirror = strName;
    CGfxUtil::SwapSideSuffix(strMirror);
    return strMirror;
}

} // namespace

// Fills the spectrum from a single name: bands of the two sides are never mixed. FALSE means that
// at least one band is not above 0. The mirror name is tried for measured data only.
BOOL CSEAModelData::GetTotalDlfsForEstimate(IHSEAExperimentalData* pDaq, const CString& strName, std::vector<double>& values,
                                            BOOL bUseMeasured) {
    int nCount = static_cast<int>(values.size());
    // Cleared first, so that a band the lookup does not write counts as not positive.
    std::fill(values.begin(), values.end(), 0.0);
    if (!bUseMeasured) {
        GetTotalDlfs(strName, values.data(), nCount);
        return AllPositive(values);
    }
    pDaq->GetMeasuredDataSet()->GetTotalDlfs(strName, values.data(), nCount);
    CString strMirror = MirrorName(strName);
    if (!AllPositive(values) && strMirror != strName) {
        std::fill(values.begin(), values.end(), 0.0);
        pDaq->GetMeasuredDataSet()->GetTotalDlfs(strMirror, values.data(), nCount);
    }
    return AllPositive(values);
}

// Both names change side together, so a pair across the sides stays one: "X-L" to "Y-R" is looked
// up again as "X-R" to "Y-L". TRUE does not prove that a ratio was measured, as the ratios may all
// be 0; FALSE comes only when at least one name has a side and neither lookup succeeds.
BOOL CSEAModelData::GetEnergyRatiosForEstimate(IHSEAExperimentalData* pDaq, const CString& strA, const CString& strB,
                                               std::vector<double>& ratios) {
    int nCount = static_cast<int>(ratios.size());
    std::fill(ratios.begin(), ratios.end(), 0.0);
    if (pDaq->GetEnergyRatio(strA, strB, ratios.data(), nCount, TRUE, 0)) return TRUE;
    CString strMirrorA = MirrorName(strA);
    CString strMirrorB = MirrorName(strB);
    // A pair without sides and without a measured ratio gets limits of 0.
    std::fill(ratios.begin(), ratios.end(), 0.0);
    if (strMirrorA == strA && strMirrorB == strB) return TRUE;
    if (pDaq->GetEnergyRatio(strMirrorA, strMirrorB, ratios.data(), nCount, TRUE, 0)) return TRUE;
    return FALSE;
}

// A ratio of 0.02 and a receiver DLF of 0.05 give 0.001. Nothing is written to pValues when a
// lookup fails.
int CSEAModelData::EstimateByReceiverDlf(IHSEAExperimentalData* pDaq, const CString& strA, const CString& strB, double* pValues,
                                         int nCount, BOOL bUseMeasured) {
    std::vector<double> dlfs(static_cast<std::size_t>(nCount)), ratios(static_cast<std::size_t>(nCount));
    if (!GetTotalDlfsForEstimate(pDaq, strB, dlfs, bUseMeasured)) return 0;
    if (!GetEnergyRatiosForEstimate(pDaq, strA, strB, ratios)) return 0;
    for (int i = 0; i < nCount; i++) pValues[i] = ratios[static_cast<std::size_t>(i)] * dlfs[static_cast<std::size_t>(i)];
    return 1;
}

int CSEAModelData::EstimateStructureToAcoustic(IHSEAExperimentalData* pDaq, const CString& strA, const CString& strB,
                                               double* pValues, int nCount, BOOL bUseMeasured) {
    std::size_t n = static_cast<std::size_t>(nCount);
    std::vector<double> receiver(n), source(n), ratios(n);
    if (!GetTotalDlfsForEstimate(pDaq, strB, receiver, bUseMeasured)) return 0;
    if (!GetTotalDlfsForEstimate(pDaq, strA, source, bUseMeasured)) return 0;
    if (!GetEnergyRatiosForEstimate(pDaq, strA, strB, ratios)) return 0;
    for (std::size_t i = 0; i < n; i++) pValues[i] = std::min(ratios[i] * receiver[i], source[i]);
    return 1;
}

// On any failure after the argument check the caller's array holds zeros, since the estimate is
// built in a local vector and copied only on success. bUseMeasured selects the DLFs alone; the
// energy ratios come from the experimental data either way, which must therefore exist.
int CSEAModelData::EstimateMaxClfs(LPCTSTR lpszA, LPCTSTR lpszB, double* pValues, int nCount, BOOL bUseMeasured) {
    if (nCount <= 0 || !pValues) return 0;
    std::fill(pValues, pValues + nCount, 0.0);
    // The measured data are those of the project's experimental SEA data.
    IHSEAExperimentalData* pDaq = GetProjectExperimentalData();
    if (!pDaq) return 0;
    CString strA(lpszA), strB(lpszB);
    ISystemContext& context = GetSystemContext();
    int nTypeA = context.GetSubsystemType(strA, TRUE);
    int nTypeB = context.GetSubsystemType(strB, TRUE);
    std::vector<double> values(static_cast<std::size_t>(nCount), 0.0);
    // Types up to 4 are the structures and those from 5 on the acoustic spaces: 3 to 5 takes the
    // capped estimate, while 5 to 3, 3 to 4 and 5 to 6 take the plain one.
    int nResult = (nTypeA > 4 || nTypeB < 5)
                      ? EstimateByReceiverDlf(pDaq, strA, strB, values.data(), nCount, bUseMeasured)
                      : EstimateStructureToAcoustic(pDaq, strA, strB, values.data(), nCount, bUseMeasured);
    if (nResult) std::copy(values.begin(), values.end(), pValues);
    return nResult;
}

// Estimates the whole spectrum for one band, so a DLF of 0 in another band also makes this result
// 0.0. The same 0.0 stands for a band out of range.
double CSEAModelData::EstimateMaxClf(LPCTSTR lpszA, LPCTSTR lpszB, int nBand, BOOL bUseMeasured) {
    int nBands = GetBandCount();
    if (nBand < 0 || nBand >= nBands) return 0.0;
    std::vector<double> values(static_cast<std::size_t>(nBands), 0.0);
    if (!EstimateMaxClfs(lpszA, lpszB, values.data(), nBands, bUseMeasured)) return 0.0;
    return values[static_cast<std::size_t>(nBand)];
}
