// IHSEAExperimentalData: what the SEA models and results ask of the project's experimental SEA
// data: its own read-outs (the measured total DLFs) and the measured energy ratio of a pair.
// The experimental SEA data container implements it; the models reach it through the system
// context, so the solver does not depend on the measurement side.
#pragma once

#include "platform/base/String.h"

class CHSEAData;

class IHSEAExperimentalData {
public:
    // The data set itself, whose read-outs give the measured total DLFs.
    virtual CHSEAData* GetMeasuredDataSet() = 0;
    // The measured energy ratio of the pair (source to receiver) for the first count bands;
    // the ER flag matrix is honoured unless bIgnoreFlags. 0 when the pair is unknown or off.
    virtual int GetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount,
                               BOOL bIgnoreFlags, int nMode) = 0;

protected:
    ~IHSEAExperimentalData() = default;
};

// The experimental SEA data of the current project; null when it has none.
IHSEAExperimentalData* GetProjectExperimentalData();
