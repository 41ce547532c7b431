/*
 * Finds the sensor database through the system context; experimental data of another class give
 * null.
 */
#include "measure/CurrentSensorProject.h"

#include "core/SystemContext.h"
#include "expsea/HSEADaqData.h"

CSensorProject* GetCurrentSensorProject() {
    auto* pData = dynamic_cast<CHSEADaqData*>(GetSystemContext().GetExperimentalData());
    return pData ? pData->GetSensorProject() : nullptr;
}
