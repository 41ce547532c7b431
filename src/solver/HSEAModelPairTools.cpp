// The Hybrid SEA model's tools on one pair: the CLF excess over the analytical model's mass-law
// CLFs, the distribution of a direct CLF over the radiating plates, and the copy of a
// subsystem's loss factors with its global CLFs.
#include <algorithm>
#include <vector>

#include "core/HSEAClfFunction.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "solver/ASEAModelData.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/MassLawClfFunction.h"
#include "solver/RadiationCalculator.h"
#include "solver/TrimDatabase.h"
#include "solver/TrimMap.h"

namespace hseamodelpairtools {

constexpr UINT IDS_LEAK_CLF_NAME = 8079;  // source, receiver

}  // namespace hseamodelpairtools

// Builds or refreshes the child function that holds, for both directions of the pair, the part of
// the direct CLF above the summed mass-law CLF. The child is looked up by the name made from the
// pair, so a second call with the same arguments overwrites the first result. Returns null for an
// empty name, a pair of equal names, no bands or no usable analytical model.
CHSEAClfFunction* CHSEAModelData::CreateClfExcessFunction(LPCTSTR lpszSource, LPCTSTR lpszReceiver) {
    auto* pAnalytical = dynamic_cast<CSEAModelData*>(GetSystemContext().GetAnalyticalModel());
    const CString s(lpszSource ? lpszSource : ""), r(lpszReceiver ? lpszReceiver : "");
    if (!pAnalytical || s.IsEmpty() || r.IsEmpty() || s == r) return nullptr;
    const int nBands = GetBandCount();
    if (nBands <= 0) return nullptr;
    const auto n = static_cast<std::size_t>(nBands);
    std::vector<double> lawSR(n), lawRS(n), directSR(n), directRS(n);
    // A direction without mass-law plates has a summed mass-law CLF of 0.
    SumMassLawClfSpectrum(pAnalytical, s, r, lawSR.data(), nBands);
    SumMassLawClfSpectrum(pAnalytical, r, s, lawRS.data(), nBands);
    // Both directions must be readable before a child is looked up or made, so a failure here
    // leaves the model's children as they were.
    if (!GetDirectClfs(s, r, directSR.data(), nBands) || !GetDirectClfs(r, s, directRS.data(), nBands))
        return nullptr;
    CString strName;
    strName.Format(hseamodelpairtools::IDS_LEAK_CLF_NAME, s.GetString(), r.GetString());
    auto* pFunction = dynamic_cast<CHSEAClfFunction*>(FindByName(strName, 1, TRUE));
    // The model itself does not count as a match; a hit on it leads to a new function.
    if (pFunction == static_cast<CMElement*>(this)) pFunction = nullptr;
    if (!pFunction) {
        pFunction = new CHSEAClfFunction(strName, s, r, static_cast<UINT>(nBands), this, kKindExcessClf);
        AddChild(pFunction);
    }
    // The sides are looked up by name, so the values do not depend on the order in which the
    // function keeps its pair. A side that is not found is left unwritten.
    const int is = pFunction->GetSubsystemIndex(s), ir = pFunction->GetSubsystemIndex(r);
    COctaveManager* pBands = GetOctaveManager();
    // A function found from an earlier call may have another band count than the model, so the
    // shorter of the two sets the range.
    const int nPoints = std::min(nBands, static_cast<int>(pFunction->GetFrequencyCount()));
    for (int k = 0; k < nPoints; ++k) {
        const auto b = static_cast<std::size_t>(k);
        if (pBands) *pFunction->GetFrequencyPtr(static_cast<UINT>(k)) = pBands->GetFrequency(k);
        // The excess is never negative: a direct CLF of 0.005 over a mass-law sum of 0.002 gives
        // 0.003, while 0.001 over 0.002 gives 0.
        if (is >= 0) *pFunction->GetClfValuePtr(k, is) = directSR[b] > lawSR[b] ? directSR[b] - lawSR[b] : 0.0;
        if (ir >= 0) *pFunction->GetClfValuePtr(k, ir) = directRS[b] > lawRS[b] ? directRS[b] - lawRS[b] : 0.0;
    }
    return pFunction;
}

// Works in three passes: each plate's mass-law CLF is stored in the function, the plates are
// summed per band, and the stored values are then scaled in place so that they add up to the
// direct CLF. The failure returns come before the first write to the function.
int CHSEAModelData::CalcRadiationClfs(LPCTSTR lpszSource, LPCTSTR lpszReceiver, CModelData* pModel,
                                      CMassLawClfFunction* pFunction) {
    if (!pFunction) return 0;
    CTrimDatabase* pDatabase = CreateTrimDatabase(pModel);
    if (!pDatabase) return 0;
    const int nBands = static_cast<int>(pFunction->GetFrequencyCount());
    const auto n = static_cast<std::size_t>(std::max(nBands, 0));
    std::vector<double> total(n), sum(n, 0.0), values(n);
    const CString strFrom = CString(lpszSource) + "-", strTo = CString(lpszReceiver) + "-";
    if (!GetDirectClfs(strFrom, strTo, total.data(), nBands)) return 0;
    const int nPlates = static_cast<int>(pFunction->GetSubsystemCount());
    for (int p = 0; p < nPlates; ++p) {
        CTrimMapSet* pSet = pDatabase->FindTrimMapSet(pFunction->GetSubsystemName(p));
        // A plate without a trim map set is not calculated: its column keeps what it held, and
        // that value still counts in the sum below.
        if (!pSet) continue;
        CRadiationCalculator calculator(pSet, GetOctaveManager(), lpszReceiver);
        // The buffer is shared by the plates, so without the fill a failed plate could take over
        // values of the plate before it.
        if (!calculator.GetMassLawClfs(values.data(), nBands)) std::fill(values.begin(), values.end(), 0.0);
        for (int b = 0; b < nBands; ++b) *pFunction->GetValuePtr(b, p) = values[static_cast<std::size_t>(b)];
    }
    // The sums must be complete before the scaling starts, as that overwrites the values they are
    // made of.
    for (int b = 0; b < nBands; ++b)
        for (int p = 0; p < nPlates; ++p) sum[static_cast<std::size_t>(b)] += *pFunction->GetValuePtr(b, p);
    for (int b = 0; b < nBands; ++b) {
        const double dSum = sum[static_cast<std::size_t>(b)];
        // Without radiation in the band there is nothing to share the CLF by.
        if (!(dSum != 0.0)) continue;
        // With plate values 1 and 3 and a direct CLF of 0.02, dSum is 4 and the plates get 0.005
        // and 0.015.
        for (int p = 0; p < nPlates; ++p) {
            double& v = *pFunction->GetValuePtr(b, p);
            v = v / dSum * total[static_cast<std::size_t>(b)];
        }
    }
    return 1;
}

// After the base class has copied its part, each global CLF between the source and a third
// subsystem is copied to the pair of the receiver and that subsystem, in both directions. A
// negative nBand means all bands. A model without global CLF data still succeeds.
int CHSEAModelData::CopySubsystemPairValues(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int nBand) {
    if (!CSEAModelData::CopySubsystemPairValues(lpszSource, lpszReceiver, nBand)) return 0;
    CGClfData* pData = GetGClfData();
    if (!pData) return 1;
    const CString s(lpszSource), r(lpszReceiver);
    std::vector<CHSEAClfFunction*> functions;
    // The functions are gathered before the loop because AddClf may add to the same data while it
    // runs.
    pData->CollectClfs(functions);
    for (CHSEAClfFunction* F : functions) {
        const int is = F->GetSubsystemIndex(s);
        if (is < 0) continue;
        const CString x = F->GetPairSubsystemName(1 - is);
        // The pair of source and receiver has no counterpart: it would become a pair of the
        // receiver with itself.
        if (x == r || x == s) continue;
        CHSEAClfFunction* G = CGClfData::FindClfInElement(F->GetParent(), r, x, -1);
        if (!G) G = pData->AddClf(r, x, IsConnected(r, x, 0), nullptr);
        if (!G || G == F) continue;
        // The target may keep its pair in the other order than F, so its sides are found by name.
        const int gr = G->GetSubsystemIndex(r), gx = G->GetSubsystemIndex(x);
        if (gr < 0 || gx < 0) continue;
        const int nBands = static_cast<int>(std::min(F->GetFrequencyCount(), G->GetFrequencyCount()));
        const int nFirst = nBand < 0 ? 0 : nBand;
        // With 21 bands, nBand -1 gives 0 to 20 and nBand 5 gives 5 to 5; nBand 30 gives 30 to 20,
        // so nothing is copied.
        const int nLast = nBand < 0 ? nBands - 1 : std::min(nBand, nBands - 1);
        for (int k = nFirst; k <= nLast; ++k) {
            *G->GetClfValuePtr(k, gr) = *F->GetClfValuePtr(k, is);
            *G->GetClfValuePtr(k, gx) = *F->GetClfValuePtr(k, 1 - is);
        }
    }
    return 1;
}
