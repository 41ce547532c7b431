// CHSEADaqData: the project's experimental SEA data set ("Experimental SEA Data", kind 6), what
// the measurement side contributes to the SEA model. So far it holds what the SEA models ask of
// it: its total DLFs (the data set's read-out) and the measured energy ratio of a pair.
#pragma once

#include "core/ElementKinds.h"
#include "core/HSEAData.h"
#include "solver/ExperimentalData.h"

class CHSEADaqData : public CHSEAData, public IHSEAExperimentalData {
    DECLARE_DYNAMIC(CHSEADaqData)
public:
    static constexpr int kID = kKindExperimentalData;

    // The band set is copied; the project becomes the parent.
    CHSEADaqData(CMElement* pProject, COctaveManager* pBands);
    ~CHSEADaqData() override;

    // The measured energy ratio of the pair (source to receiver) for the first count bands;
    // the ER flag matrix (-1 off) is honoured unless bIgnoreFlags. 0 when the pair is unknown
    // or switched off; there is no energy-ratio matrix before measurement builds one.
    int GetEnergyRatio(LPCTSTR lpszSource, LPCTSTR lpszReceiver, double* pValues, int nCount, BOOL bIgnoreFlags,
                       int nMode) override;
    CHSEAData* GetMeasuredDataSet() override { return this; }
};
