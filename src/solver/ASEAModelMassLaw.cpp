// The analytical model's mass-law CLFs.
#include <vector>

#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "solver/ASEAModelData.h"
#include "solver/MassLawClfFunction.h"
#include "solver/RadiationCalculator.h"
#include "solver/TrimDatabase.h"
#include "solver/TrimMap.h"

// Fills a table of mass-law coupling values by band and plate, and sums such a table over its
// plates into one spectrum. The fill skips a plate that has no trim map set or whose calculation
// fails, leaves its entries as they were, and still returns 1. The sum asks the model for a
// function between two subsystems and owns it until released.
int CASEAModelData::CalcRadiationClfs(LPCTSTR, LPCTSTR lpszReceiver, CModelData* pModel,
                                      CMassLawClfFunction* pFunction) {
    if (!pFunction)
        return 0;
    CTrimDatabase* pDatabase = CreateTrimDatabase(pModel);
    if (!pDatabase)
        return 0;
    const int nBands = static_cast<int>(pFunction->GetFrequencyCount());
    std::vector<double> values(static_cast<std::size_t>(nBands));
    for (int p = 0; p < static_cast<int>(pFunction->GetSubsystemCount()); ++p) {
        CTrimMapSet* pSet = pDatabase->FindTrimMapSet(pFunction->GetSubsystemName(p));
        if (!pSet)
            continue;
        CRadiationCalculator calculator(pSet, GetOctaveManager(), lpszReceiver);
        if (!calculator.GetMassLawClfs(values.data(), nBands))
            continue;
        for (int b = 0; b < nBands; ++b)
            *pFunction->GetValuePtr(b, p) = values[static_cast<std::size_t>(b)];
    }
    return 1;
}

int SumMassLawClfSpectrum(CSEAModelData* pModel, LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues,
                          int nCount) {
    // Zeroed before the other checks, so that a later failure leaves zeros and not the caller's
    // old values.
    for (int b = 0; pValues && b < nCount; ++b)
        pValues[b] = 0.0;
    if (!pModel || !pValues)
        return 0;
    CString strSource(lpszSource), strReceiver(lpszReceiver);
    CGfxUtil::RemoveWaveSuffix(strSource);
    CGfxUtil::RemoveWaveSuffix(strReceiver);
    CMassLawClfFunction* pFunction = pModel->CreateMassLawClfFunction(strSource, strReceiver);
    if (!pFunction)
        return 0;
    // With another band count the bands would not correspond, so nothing is added. Otherwise
    // plates giving 0.01 and 0.03 in a band yield 0.04.
    const BOOL bSummed = static_cast<int>(pFunction->GetFrequencyCount()) == nCount;
    for (int b = 0; bSummed && b < nCount; ++b)
        for (int p = 0; p < static_cast<int>(pFunction->GetSubsystemCount()); ++p)
            pValues[b] += *pFunction->GetValuePtr(b, p);
    pFunction->ExternalRelease();
    return bSummed ? 1 : 0;
}
