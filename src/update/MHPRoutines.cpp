/*
 * Supplies the calculations under the manual process: a cached pair of CLF values, target errors
 * over several results, and the power flowing into a target. CMHPTrClf copies both directions of a
 * CLF function at one band, lets callers edit the copies and writes them back on request.
 * MhpCalcTargetErrors orders the results by error, while MhpCalcInflows fills each row through
 * MhpCalcInflow, turns the flows into shares and sorts the rows. Both reorder the caller's
 * vectors, so indexes taken earlier no longer fit.
 */
#include "update/MHPRoutines.h"

#include <utility>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAClfFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "update/AHPResultData.h"

namespace {

constexpr double kMhpTwoPi = 6.28318530717959;
constexpr double kMhpLargest = 3.4028234663852886e38;

// NaN also becomes 0, because the comparison is false for it.
double MhpPositive(double d) { return d > 0 ? d : 0.0; }

CString MhpSigned(LPCTSTR lpszName) { return GetSystemContext().GetNameWithWaveSign(lpszName ? lpszName : ""); }

}  // namespace

// ---- CMHPTrClf --------------------------------------------------------------------------------

void CMHPTrClf::SetClfFunction(CHSEAClfFunction* pFunction) {
    m_pFunction = pFunction;
    LoadValues();
}

CString CMHPTrClf::GetName(int nSide) const {
    if (!m_pFunction || (nSide != 0 && nSide != 1))
        return CString();
    return CGfxUtil::WithoutWaveSuffix(m_pFunction->GetPairSubsystemName(nSide));
}

int CMHPTrClf::MhpGetSubsystemIndex(LPCTSTR lpszName) const {
    if (!m_pFunction)
        return -1;
    const CString strName(lpszName ? lpszName : "");
    // A name with a wave type is looked up by the function itself; a plain name is compared with
    // the two names stripped of their suffix. If both sides share a stripped name, side 0 wins.
    if (CGfxUtil::GetWaveType(strName, TRUE) != -1)
        return m_pFunction->GetSubsystemIndex(strName);
    for (int nSide = 0; nSide < 2; ++nSide)
        if (GetName(nSide) == strName)
            return nSide;
    return -1;
}

// The one place that checks function, direction and band, so reads and writes share the same
// limits. The pointer leads into the spectrum itself, and writing through it changes the project's
// data.
double* CMHPTrClf::ValuePtr(int nDirection) const {
    if (!m_pFunction || (nDirection != 0 && nDirection != 1) || m_nBand < 0 ||
        static_cast<UINT>(m_nBand) >= m_pFunction->GetFrequencyCount())
        return nullptr;
    return m_pFunction->GetClfValuePtr(m_nBand, nDirection);
}

// The 0.0 returned for a bad band or direction cannot be told from a stored CLF of 0.
double CMHPTrClf::GetClf(int nDirection) const {
    const double* p = ValuePtr(nDirection);
    return p ? *p : 0.0;
}

double CMHPTrClf::GetValue(int nDirection) const {
    return nDirection == 0 ? m_dValue0 : nDirection == 1 ? m_dValue1 : 0.0;
}

// Changes only the cached copy; the spectrum follows in StoreValues.
void CMHPTrClf::SetValue(int nDirection, double dValue) {
    if (nDirection == 0)
        m_dValue0 = dValue;
    else if (nDirection == 1)
        m_dValue1 = dValue;
}

void CMHPTrClf::LoadValues() {
    if (!m_pFunction)
        return;
    m_dValue0 = GetClf(0);
    m_dValue1 = GetClf(1);
}

// Returns 1 when at least one direction differed from the spectrum. A second call without a new
// edit returns 0, which tells callers that there is nothing to pass on.
int CMHPTrClf::StoreValues() {
    int nChanged = 0;
    for (int d = 0; d < 2; ++d) {
        double* p = ValuePtr(d);
        if (p && *p != GetValue(d)) {
            *p = GetValue(d);
            nChanged = 1;
        }
    }
    return nChanged;
}

// ---- errors -------------------------------------------------------------------------------------

void MhpCalcTargetErrors(LPCTSTR lpszTarget, int nBand, double dOffset, std::vector<CHSEAResultData*>& results,
                         std::vector<double>& errors, double& dMinimum, double& dMaximum) {
    // With no results, the errors and both limits keep what the caller had in them.
    if (results.empty())
        return;
    errors.resize(results.size(), 0.0);
    CAHPMER mer;
    mer.SetFreqIndex(nBand);
    for (std::size_t i = 0; i < results.size(); ++i) {
        mer.SetResultData(results[i]);
        const double e = mer.GetMERError(lpszTarget);
        errors[i] = e == CGfxCalc::NoValue ? CGfxCalc::NoValue : e - dOffset;
    }
    // The limits start reversed so that the first valid error replaces both. If no result has a
    // valid error they stay reversed, with the minimum above the maximum.
    dMinimum = kMhpLargest;
    dMaximum = -kMhpLargest;
    for (double e : errors) {
        if (e == CGfxCalc::NoValue)
            continue;
        if (e < dMinimum)
            dMinimum = e;
        if (e > dMaximum)
            dMaximum = e;
    }
    // Errors and results are swapped together, so errors[i] still belongs to results[i]. Errors of
    // 1, 4 and -2 dB end as 4, 1, -2.
    for (std::size_t j = 0; j + 1 < errors.size(); ++j)
        for (std::size_t i = j + 1; i < errors.size(); ++i)
            if (errors[i] > errors[j]) {
                std::swap(errors[i], errors[j]);
                std::swap(results[i], results[j]);
            }
}

// ---- inflows ------------------------------------------------------------------------------------

void MhpCalcInflow(LPCTSTR lpszTarget, CHSEAModelData* pModel, CHSEAResultData* pResult, LPCTSTR lpszSource, int nBand,
                   tagMHPCLF& entry) {
    if (!pModel || !pResult)
        return;
    const CString T = MhpSigned(lpszTarget);
    const CString F = entry.strSignedName.IsEmpty() ? MhpSigned(entry.strName) : entry.strSignedName;
    COctaveManager* pBands = pResult->GetOctaveManager();
    // A band outside the range gives w = 0: both inflows become 0 while the CLFs are still filled
    // in.
    const double w = pBands && nBand >= 0 && nBand < pBands->GetCount() ? kMhpTwoPi * pBands->GetFrequency(nBand) : 0.0;
    const double eF = MhpPositive(pResult->GetEnergy(F, nBand, FALSE));
    const double eT = MhpPositive(pResult->GetEnergy(T, nBand, FALSE));
    const double etaFT = MhpPositive(pModel->GetDirectClf(F, T, nBand));
    const double etaTF = MhpPositive(pModel->GetDirectClf(T, F, nBand));
    // Net power from F to T, counted as 0 when more flows back than arrives. With CLFs 0.01 and
    // 0.005, energies 2 and 1 and a band at 1000 Hz, it is (0.02 - 0.005) · 6283 = 94.2.
    entry.dDirectShare = MhpPositive((etaFT * eF - etaTF * eT) * w);
    entry.dDClf = entry.dNewDClf = etaFT;
    const double g = MhpPositive(pResult->GetGlobalClf(F, T, nBand, -1, lpszSource));
    entry.dGlobalShare = MhpPositive(g * eF * w);
    // The proposed CLFs start equal to the current ones, so a new row stands for no change, and
    // earlier proposals in the entry are lost.
    entry.dGClf = entry.dNewGClf = g;
}

void MhpCalcInflows(LPCTSTR lpszTarget, CHSEAResultData* pResult, int nBand, std::vector<tagMHPCLF>& entries) {
    auto* pModel = pResult ? dynamic_cast<CHSEAModelData*>(pResult->GetSEAModelData(FALSE)) : nullptr;
    if (!pModel)
        return;
    double dTotal = 0.0;
    for (tagMHPCLF& entry : entries) {
        MhpCalcInflow(lpszTarget, pModel, pResult, pResult->GetSourceSubsystem(), nBand, entry);
        dTotal += entry.dDirectShare + entry.dGlobalShare;
    }
    // No inflow is negative, so a total of 0 means that all are 0 and the division is skipped.
    // Inflows of 3 + 1 and 12 + 0 total 16 and become 0.1875 + 0.0625 and 0.75; the second row
    // then sorts first.
    if (dTotal > 0)
        for (tagMHPCLF& entry : entries) {
            entry.dDirectShare /= dTotal;
            entry.dGlobalShare /= dTotal;
        }
    MhpSortInflows(entries);
}

void MhpSortInflows(std::vector<tagMHPCLF>& entries) {
    // Written as i + 1 < size because size - 1 would wrap to a huge number for an empty list.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        for (std::size_t j = i + 1; j < entries.size(); ++j)
            if (entries[j].dDirectShare + entries[j].dGlobalShare > entries[i].dDirectShare + entries[i].dGlobalShare)
                std::swap(entries[i], entries[j]);
}
