// The global CLFs of a Hybrid SEA model as they apply to a result, their inflows into a
// subsystem, and the loss-factor differences between two data sets.
#include <algorithm>

#include "core/GfxCalc.h"
#include "core/HSEAClfFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "solver/HSEAResultData.h"

CGClfData* CHSEAResultData::GetGlobalClfData() { return nullptr; }

BOOL CHSEAResultData::IsGlobalClfApplicable(LPCTSTR, LPCTSTR) { return TRUE; }

double CHSEAResultData::GetGlobalClf(LPCTSTR, LPCTSTR, int, int, LPCTSTR) { return CGfxCalc::NoValue; }

BOOL CHSEAResultData::GetGlobalClfs(LPCTSTR, LPCTSTR, double* pValues, int nCount, int, LPCTSTR) {
    if (pValues)
        std::fill(pValues, pValues + std::max(nCount, 0), CGfxCalc::NoValue);
    return FALSE;
}

CHSEAClfFunction* CHSEAResultData::FindGlobalClfFunction(LPCTSTR, LPCTSTR, int, LPCTSTR) { return nullptr; }

void CHSEAResultData::CalcGlobalClfInflows(double* pOut, int N, int, int) { std::fill(pOut, pOut + N + 1, 0.0); }

void CHSEAResultData::AddGroupGlobalClfInflows(CMElement* pGroup, LPCTSTR lpszName, double* pOut, int N, int nBand,
                                               BOOL bCheckApplicable) {
    if (!pGroup)
        return;
    const CString strBase(lpszName);
    const double omega = 6.28318530717959 * (GetOctaveManager() ? GetOctaveManager()->GetFrequency(nBand) : 0.0);
    for (int k = 0; k < pGroup->GetChildCount(); ++k) {
        auto* pClf = DYNAMIC_DOWNCAST(CHSEAClfFunction, pGroup->GetChild(k));
        if (!pClf || pClf->GetSubsystemIndex(strBase) < 0 || nBand >= static_cast<int>(pClf->GetFrequencyCount()))
            continue;
        const int nPartnerSide = 1 - pClf->GetSubsystemIndex(strBase);
        const CString strPartner = pClf->GetPairSubsystemName(nPartnerSide);
        const int p = m_pSubsystems->Find(strPartner);
        if (p < 0 || p >= N)
            continue;
        double eta = *pClf->GetClfValuePtr(nBand, nPartnerSide);
        if (bCheckApplicable && !IsGlobalClfApplicable(strPartner, strBase))
            eta = 0.0;
        const double E = GetEnergy(strPartner, nBand, FALSE);
        const double q = E == CGfxCalc::NoValue ? 0.0 : omega * E * eta;
        // Every group's inflow from the partner counts, as the solver matrix folds in every
        // group: the partner's entry accumulates what the input entry loses.
        pOut[p] += q;
        pOut[N] -= q;
    }
}

BOOL CHSEAResultData::DiffLossFactors(CHSEAData*, CHSEAGeneralData*) { return FALSE; }

double CHSEAResultData::GetExpModalEnergyRatio(LPCTSTR, LPCTSTR, CHSEAData*, int, BOOL) { return CGfxCalc::NoValue; }
