// CSEANarrowEnergy ("Narrow Band Energy", kind 19): the subsystem energies per spectral line,
// E(i->j, k) = K x v^2 with v the arithmetic mean of the positive coherent responses at line k.
// Its band axis is the spectral lines: first band 0, last band n - 1 and centre k the frequency
// of line k. Only the base record is stored: a loaded element has no lines and reads missing.
#pragma once

#include <vector>

#include "expsea/SEAParamElement.h"

class CSEANarrowEnergy : public CSEAParamElement {
    DECLARE_SERIAL(CSEANarrowEnergy)
public:
    CSEANarrowEnergy();  // for loading
    // "Narrow Band Energy", kind 19; with the SEA results as parent it takes over the run's
    // set-up and sizes its tables to the line count of the first measured channel.
    explicit CSEANarrowEnergy(CMElement* pParent);
    ~CSEANarrowEnergy() override;

    int GetFirstBand() override { return 0; }
    int GetLastBand() override { return GetLineTotal() - 1; }
    // The frequency of line k; 0 outside the lines.
    double GetBandCentre(int k) override;
    // NarrowEnergy[i][j][k] when i, j < 4, k < n and the pair is calculated; kMissing otherwise.
    double GetValue(int i, int j, int k) override;
    int GetLineTotal() const { return static_cast<int>(m_LineFrequency.size()); }

    // The fills by experiment kind, as those of the energy element; no log lines, no speaker
    // levels.
    void CalcPairEnergies();
    void CalcSourceEnergies();
    void CalcDirectEnergies();
    double GetEnergyRatio(int i, int j, int k);
    // NarrowVelocityRatio[i][k]; 0 outside.
    double GetResponseRatio(int i, int k) const;
    // The mean of the positive peak coherent responses within band b.
    double CalcPeakResponse(int i, int j, int b, BOOL bIPMR);

protected:
    // The mean over the point pairs of the positive coherent responses at every line (0 where
    // none is positive); each pair's responses of all lines are averaged over the data sets once.
    void CalcLineResponses(int i, int j, BOOL bIPMR, std::vector<double>& responses) const;
    void CalcEnergy(BOOL bIPMR, int i, int j, int nType);
    BOOL SelectIPMR(int i, int nType);
    void CalcTransferStatistics(int i);
    void CalcEnergyFromSpectra(BOOL bIPMR, int i, int j, int nType);

    std::vector<double> m_LineFrequency;
    std::vector<double> m_NarrowEnergy[kSlots][kSlots];
    std::vector<double> m_NarrowNonDrivingMean[kSlots];
    std::vector<double> m_NarrowVelocityRatio[kSlots];
};
