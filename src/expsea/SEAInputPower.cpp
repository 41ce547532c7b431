#include "expsea/SEAInputPower.h"

#include "expsea/SEAProject.h"
#include "platform/base/Archive.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpProject.h"

IMPLEMENT_SERIAL(CSEAInputPower, CSEAParamElement, VERSIONABLE_SCHEMA | 1)

CSEAInputPower::CSEAInputPower() = default;

CSEAInputPower::CSEAInputPower(CMElement* pParent) : CSEAParamElement("Input Power", pParent, kKindSEAInputPower) {
    CopyRunSetup();
}

CSEAInputPower::~CSEAInputPower() = default;

double CSEAInputPower::GetExcitationBandValue(int s, int b) const {
    return static_cast<unsigned>(s) < kSlots && static_cast<unsigned>(b) < kBands ? m_dExcitation[s][b] : 0.0;
}
