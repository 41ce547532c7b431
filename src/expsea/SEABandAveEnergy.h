// CSEABandAveEnergy ("Band Averaged Energy", kind 20): band energies E = K x v^2 from plain
// arithmetic means v of the positive coherent band responses (of the peak responses in bands
// whose centre is no standard centre), without line-count factor. Only the base record is
// stored.
#pragma once

#include "expsea/SEAParamElement.h"

class CSEABandAveEnergy : public CSEAParamElement {
    DECLARE_SERIAL(CSEABandAveEnergy)
public:
    CSEABandAveEnergy();  // for loading
    // "Band Averaged Energy", kind 20; with the SEA results as parent it takes over the run's
    // set-up.
    explicit CSEABandAveEnergy(CMElement* pParent);
    ~CSEABandAveEnergy() override;

    // The fills by experiment kind, as those of the energy element; no log lines, no speaker
    // levels.
    void CalcPairEnergies();
    void CalcSourceEnergies();
    void CalcDirectEnergies();
    double GetEnergyRatio(int i, int j, int b);
    // VelocityRatio[i][b]; 0 outside 4 x 50.
    double GetResponseRatio(int i, int b) const;

protected:
    double CalcBandResponse(int i, int j, int b, BOOL bIPMR);
    double CalcPeakResponse(int i, int j, int b, BOOL bIPMR);
    void CalcEnergy(BOOL bIPMR, int i, int j, int nType);
    BOOL SelectIPMR(int i, int nType);
    void CalcTransferStatistics(int i);
    void CalcEnergyFromSpectra(BOOL bIPMR, int i, int j, int nType);

    double m_NonDrivingMean[kSlots][kBands] = {};
    double m_VelocityRatio[kSlots][kBands] = {};
};
