#include "expsea/SEANarrowEnergy.h"

#include <algorithm>

#include "expsea/SEAEnergy.h"
#include "platform/base/Archive.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"

IMPLEMENT_SERIAL(CSEANarrowEnergy, CSEAParamElement, VERSIONABLE_SCHEMA | 0)

CSEANarrowEnergy::CSEANarrowEnergy() = default;

CSEANarrowEnergy::CSEANarrowEnergy(CMElement* pParent)
    : CSEAParamElement("Narrow Band Energy", pParent, kKindSEANarrowEnergy) {
    CopyRunSetup();
    CExpProject* pExpProject = GetExpProject();
    if (!GetProject() || !pExpProject) return;
    // The lines of the first measured channel below the measured project.
    auto* pRecord = dynamic_cast<CExpData*>(pExpProject->FindByClass(RUNTIME_CLASS(CExpData)));
    const int n = pRecord ? std::max(0, pRecord->GetFFTDataSize()) : 0;
    m_LineFrequency.resize(static_cast<size_t>(n));
    for (int k = 0; k < n; k++) m_LineFrequency[static_cast<size_t>(k)] = pRecord->LineFrequency(k);
    for (auto& row : m_NarrowEnergy)
        for (auto& v : row) v.assign(static_cast<size_t>(n), 0.0);
    for (auto& v : m_NarrowNonDrivingMean) v.assign(static_cast<size_t>(n), 0.0);
    for (auto& v : m_NarrowVelocityRatio) v.assign(static_cast<size_t>(n), 0.0);
}

CSEANarrowEnergy::~CSEANarrowEnergy() = default;

double CSEANarrowEnergy::GetBandCentre(int k) {
    return k >= 0 && k < GetLineTotal() ? m_LineFrequency[static_cast<size_t>(k)] : 0.0;
}

double CSEANarrowEnergy::GetValue(int i, int j, int k) {
    if (static_cast<unsigned>(i) >= kSlots || static_cast<unsigned>(j) >= kSlots || k < 0 || k >= GetLineTotal() ||
        GetCalcFlag(i, j) == 0)
        return kMissing;
    return m_NarrowEnergy[i][j][static_cast<size_t>(k)];
}

double CSEANarrowEnergy::GetEnergyRatio(int i, int j, int k) {
    if (GetCalcFlag(i, i) == 0 || GetCalcFlag(i, j) == 0) return kMissing;
    const double dDirect = GetValue(i, i, k);
    return dDirect > 0.0 ? GetValue(i, j, k) / dDirect : kMissing;
}

double CSEANarrowEnergy::GetResponseRatio(int i, int k) const {
    return static_cast<unsigned>(i) < kSlots && k >= 0 && k < GetLineTotal() ? m_NarrowVelocityRatio[i][static_cast<size_t>(k)]
                                                                             : 0.0;
}
