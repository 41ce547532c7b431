// The SEA model's cache of 1 W modal-energy solutions. The cache is reached from the user-interface
// thread and from the worker thread of the automatic hybrid process, so every operation holds
// one process-wide lock; solving itself happens outside it.
#include <algorithm>

#include "core/ElementKinds.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/SEAModelData.h"

namespace {

std::recursive_mutex& CacheMutex() {
    static std::recursive_mutex mutex;
    return mutex;
}
}  // namespace

std::unique_lock<std::recursive_mutex> CSEAModelData::Lock1WModalEnergies() {
    return std::unique_lock<std::recursive_mutex>(CacheMutex());
}

int CSEAModelData::Get1WModalEnergyCount() {
    auto lock = Lock1WModalEnergies();
    C1WModalEnergyGroup* pGroup = FindModalEnergyGroup();
    return pGroup ? pGroup->GetChildCount() : 0;
}

CHSEAVectorFunction* CSEAModelData::Get1WModalEnergy(int nIndex) {
    auto lock = Lock1WModalEnergies();
    C1WModalEnergyGroup* pGroup = FindModalEnergyGroup();
    if (!pGroup || nIndex < 0 || nIndex >= pGroup->GetChildCount())
        return nullptr;
    return DYNAMIC_DOWNCAST(CHSEAVectorFunction, pGroup->GetChild(nIndex));
}

CHSEAVectorFunction* CSEAModelData::Find1WModalEnergy(LPCTSTR lpszSource) {
    if (!lpszSource)
        return nullptr;
    auto lock = Lock1WModalEnergies();
    C1WModalEnergyGroup* pGroup = FindModalEnergyGroup();
    if (!pGroup)
        return nullptr;
    for (int i = 0; i < pGroup->GetChildCount(); ++i) {
        CMElement* pChild = pGroup->GetChild(i);
        if (CMElement::MatchName(pChild->GetName(), lpszSource, TRUE))
            return DYNAMIC_DOWNCAST(CHSEAVectorFunction, pChild);
    }
    return nullptr;
}

CHSEAVectorFunction* CSEAModelData::FindOrAdd1WModalEnergy(LPCTSTR lpszSource) {
    if (!lpszSource)
        return nullptr;
    auto lock = Lock1WModalEnergies();
    if (CHSEAVectorFunction* pVector = Find1WModalEnergy(lpszSource))
        return pVector;
    C1WModalEnergyGroup* pGroup = GetModalEnergyGroup();
    const int nBands = GetBandCount();
    auto* pVector = new CHSEAVectorFunction(lpszSource, GetSubsystemTable(), static_cast<UINT>(nBands), pGroup,
                                            kKindModalEnergy);
    for (int b = 0; b < nBands; ++b)
        *pVector->GetFrequencyPtr(static_cast<UINT>(b)) = GetOctaveManager()->GetFrequency(b);
    pGroup->AddChild(pVector);
    return pVector;
}

int CSEAModelData::Store1WModalEnergy(LPCTSTR lpszSource, CHSEAVectorFunction* pVector) {
    if (!lpszSource || !pVector)
        return 0;
    auto lock = Lock1WModalEnergies();
    CHSEAVectorFunction* pCached = FindOrAdd1WModalEnergy(lpszSource);
    if (!pCached)
        return 0;
    if (pCached == pVector)
        return 1;
    const UINT nSubsystems = pCached->GetSubsystemCount();
    if (nSubsystems != pVector->GetSubsystemCount())
        return 0;
    if (nSubsystems == 0)
        return 1;
    const int nBands = static_cast<int>(std::min(pCached->GetFrequencyCount(), pVector->GetFrequencyCount()));
    for (int b = 0; b < nBands; ++b)
        std::copy_n(pVector->GetValuePtr(b, 0), nSubsystems, pCached->GetValuePtr(b, 0));
    return 1;
}
