// CExpProjectCheckAccess: the measured-data checks' view of a measured project (CExpProject,
// its excitations, data sets and channel records). It is the checks' default access once the
// measured project's classes are loaded.
#pragma once

#include "measure/DaqDataCheck.h"

class CBaseDAQInterface;

class CExpProjectCheckAccess : public IDaqCheckAccess {
public:
    struct CHooks {
        // The application's acquisition interface; null (or no hook) when there is none.
        CBaseDAQInterface* (*pGetDAQInterface)() = nullptr;
    };
    static CHooks& Hooks();

    // Makes the one access the checks' default.
    static void Install();

    CDAQExperiment* GetExperiment(CMElement* pProject) override;
    void ComputeSpectra(CMElement* pProject) override;
    CMElement* GetExcitation(CMElement* pProject, int nIndex) override;
    CMElement* FindExcitation(CMElement* pProject, int nSlot, int nPoint) override;
    CMElement* GetDataSet(CMElement* pExcitation, int nIndex) override;
    CMElement* GetData(CMElement* pDataSet, int nIndex) override;
    CMElement* GetSourceData(CMElement* pDataSet) override;
    CMElement* FindResponseData(CMElement* pDataSet, int nSlot, int nPoint) override;
    double GetPeak(CMElement* pRecord) override;
    double GetScaledMax(CMElement* pRecord, BOOL bWithRange) override;
    double GetScaledMin(CMElement* pRecord, BOOL bWithRange) override;
    BOOL IsDoubleHit(CMElement* pRecord) override;
    BOOL IsOverSensorLimit(CMElement* pRecord, float fFraction) override;
    double GetSensorRange(CMElement* pRecord) override;
    void GetMeans(CMElement* pRecord, double& h0, double& h1) override;
    BOOL GetTriggerLevels(float& fUpper, float& fLower) override;
};
