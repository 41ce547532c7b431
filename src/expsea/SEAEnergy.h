// CSEAEnergy ("Energy", kind 7): the subsystem energies per band of one measured experiment,
// E(i->j, band) = K x (band response)^2 with K the mass of a structural slot or the volume over
// rho c^2 of air for an acoustic one, and the band response the average of the measured coherent
// responses over local points and excitations. The calc flag of a pair is -1 when the driving
// point was left out (IPMR), +1 when it was kept (IPMI, and every pair i != j), 0 when the pair
// was not calculated. Energy ratios E(i->j)/E(i->i) are read from it.
#pragma once

#include <vector>

#include "expsea/SEAParamElement.h"

class CExcitation;

class CSEAEnergy : public CSEAParamElement {
    DECLARE_SERIAL(CSEAEnergy)
public:
    enum { kSchema = 3 };
    // Density x speed of sound squared of air: K of an acoustic slot is its volume over it.
    static constexpr double kRhoC2 = 1.21 * 343.0 * 343.0;

    CSEAEnergy();  // for loading
    // "Energy", kind 7; with the SEA results as parent it takes over the run's set-up.
    explicit CSEAEnergy(CMElement* pParent);
    ~CSEAEnergy() override;

    // The fills by experiment kind: 0 every slot pair, 1 the pairs from slot 0 (with speaker
    // levels), 2 each slot from its own raw response spectra. A slot with more than 60
    // excitations or local points is refused with a message and its pairs stay uncalculated.
    void CalcPairEnergies();
    void CalcSourceEnergies();
    void CalcDirectEnergies();

    // E(i->j)/E(i->i) when both pairs are calculated and E(i->i) > 0; kMissing otherwise.
    double GetEnergyRatio(int i, int j, int b);
    // VelocityRatio[i][b]; 0 outside 4 x 50.
    double GetResponseRatio(int i, int b) const;
    // The tables of the last fill; 0 outside their sizes.
    double GetExcitationResponse(int e, int b) const;
    double GetSpeakerLevel(int e, int b) const;
    double GetPairResponse(int i, int j, int b) const;
    double GetLPResponse(int i, int j, int l, int b) const;
    double GetNonDrivingMean(int i, int b) const;

    // The n values averaged by LP averaging method m: 0 arithmetic, 1 geometric, 2 in decibels
    // (each value x becomes 20 log10 x, 0 staying 0, the middle value is taken and turned back).
    // The values are converted in place.
    static double AverageByMethod(double* pValues, int n, int m);
    // K of slot j of the experiment: its mass (type 5) or its volume / (1.21 x 343^2) (type 8).
    static double SlotFactor(double dMassVolume, int nType);
    // Automatic IPMR choice over bands first..last of a non-driving mean table: TRUE (IPMR) when
    // the mean of log10(10 x) over the positive values is below 0.
    static BOOL ChooseIPMR(const double* pNonDrivingMean, int nFirst, int nLast);

    // After the base record: the 4 x 50 velocity ratios (schema 3; schema 2 holds two rows,
    // older schemas none).
    void Serialize(CArchive& ar) override;

    // Calc log writers (only while the element has a log).
    void LogBegin();
    void LogLocalResponses(int i, int j);
    void LogLocalSpectra(int i, int j);
    void LogEnergyRatios();
    void LogEnd();

protected:
    double CalcPairResponse(int i, int j, int b, BOOL bIPMR);
    void CalcEnergy(BOOL bIPMR, int i, int j, int nType);
    BOOL SelectIPMR(int i, int nType);
    void CalcTransferStatistics(int i);
    void CalcEnergyFromSpectra(BOOL bIPMR, int i, int j, int nType);
    // The band magnitudes of the response channels of slot j to the excitations of slot i in
    // band b; their number.
    int CollectBandMagnitudes(BOOL bIPMR, int i, int j, int b, std::vector<double>& values);
    void CalcSpeakerLevels(int i, int b);
    // Counts of the slots within the tables; FALSE with a message otherwise.
    BOOL CheckCounts();

    double& ExcitationResponse(int e, int b) { return m_ExcitationResponse[static_cast<size_t>(e * kBands + b)]; }
    double& SpeakerLevel(int e, int b) { return m_SpeakerLevel[static_cast<size_t>(e * kBands + b)]; }
    double& LPResponse(int i, int j, int l, int b) {
        return m_LPResponse[static_cast<size_t>(((i * kSlots + j) * kMaxPoints + l) * kBands + b)];
    }

    std::vector<double> m_ExcitationResponse;  // [60][50]
    std::vector<double> m_SpeakerLevel;        // [60][50]
    std::vector<double> m_LPResponse;          // [4][4][60][50]
    double m_PairResponse[kSlots][kSlots][kBands] = {};
    double m_NonDrivingMean[kSlots][kBands] = {};
    double m_VelocityRatio[kSlots][kBands] = {};
};
