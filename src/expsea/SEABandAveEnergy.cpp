#include "expsea/SEABandAveEnergy.h"

#include <algorithm>
#include <vector>

#include "core/OctaveManager.h"
#include "core/MOctaveManager.h"
#include "expsea/SEAEnergy.h"
#include "platform/base/Archive.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"

IMPLEMENT_SERIAL(CSEABandAveEnergy, CSEAParamElement, VERSIONABLE_SCHEMA | 0)

CSEABandAveEnergy::CSEABandAveEnergy() = default;

CSEABandAveEnergy::CSEABandAveEnergy(CMElement* pParent)
    : CSEAParamElement("Band Averaged Energy", pParent, kKindSEABandAveEnergy) {
    CopyRunSetup();
}

CSEABandAveEnergy::~CSEABandAveEnergy() = default;

double CSEABandAveEnergy::GetEnergyRatio(int i, int j, int b) {
    if (GetCalcFlag(i, i) == 0 || GetCalcFlag(i, j) == 0) return kMissing;
    const double dDirect = GetValue(i, i, b);
    return dDirect > 0.0 ? GetValue(i, j, b) / dDirect : kMissing;
}

double CSEABandAveEnergy::GetResponseRatio(int i, int b) const {
    return static_cast<unsigned>(i) < kSlots && static_cast<unsigned>(b) < kBands ? m_VelocityRatio[i][b] : 0.0;
}
