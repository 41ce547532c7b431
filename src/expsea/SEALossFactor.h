// CSEALossFactor ("CLFs & Total DLFs", kind 8): the loss factors of the measured subsystems of a
// CD experiment. value[i][i][b] is the damping loss factor of slot i (decay rate) or its total
// loss factor (power injection); value[i][j][b] the coupling loss factor from slot i to slot j.
// Two fills: by power injection, from the energies and input powers of the same SEA results;
// and by decay rate, from the decay of band-filtered impulse responses of the measured FRFs,
// followed by the CLFs from those DLFs and the energy ratios.
#pragma once

#include "expsea/SEAParamElement.h"

class CExcitation;

// The index of the first occurrence of the largest positive value; 0 when n <= 0, n when no
// value is positive.
int FindPeakIndex(const float* pValues, int n);
// The loss factor of a decaying energy envelope sampled every dt seconds in a band of centre
// fc: values[peak] / (dt x sum of values[peak..m]) / (2 pi fc), with m the first smallest value
// after the peak. 0 when peak = n or the sum is not positive. For e0 exp(-eta 2 pi fc t) this
// gives eta.
double DecayLossFactor(const float* pValues, int n, int nPeak, double dt, double fc);
// The squared impulse response of response (k, l) to the excitation within the lines
// nFirstLine .. nFirstLine + nLineCount - 1: the FRF over 2n lines from line 0, band-limited
// and transformed back to n time samples. 0 when the FRF is unavailable or 2n is no power of 2.
int GetBandEnergyEnvelope(const CExcitation* pExcitation, int k, int l, float* pValues, int n, int nFirstLine,
                          int nLineCount);

class CSEALossFactor : public CSEAParamElement {
    DECLARE_SERIAL(CSEALossFactor)
public:
    static constexpr double kPi = 3.14159265358979;
    static constexpr double kTwoPi = 6.28318530717959;

    CSEALossFactor();  // for loading: empty name
    // Kind 8; with the SEA results as parent it takes over the run's set-up.
    CSEALossFactor(CMElement* pParent, LPCTSTR lpszName);
    ~CSEALossFactor() override;

    // Power injection by the experiment's type code (24 one slot, 25 two slots, other codes
    // nothing). A missing energy or input-power pair leaves every flag 0. Returns 1.
    int CalcByPowerInjection();
    // DLFs by decay rate by the type code; 0 when a slot's DLF fails (a band without a positive
    // decay loss factor).
    int CalcDLFsByDecayRate();
    // CLFs from the decay-rate DLFs and the energies; 0 when a needed direction fails.
    int CalcCLFs();

    void CalcPIMOneSubsystem();
    void CalcPIMTwoSubsystems();
    // DLF of slot d (b when b >= 0, else a) from the excitations of slot a; 0 on failure.
    int CalcDecayDLF(int a, int b, int nWindow);
    // Mean decay loss factor over the driving points of slot s in band b; 0 when none.
    double DrivingPointDecay(int b, int s, int nWindow);
    // Mean over every existing excitation of slot s and every LP of slot r (l != k when s = r).
    double TransferDecay(int b, int s, int r, int nWindow);
    // CLF(i -> j) = DLF(j) E(i->j) / E(i->i); 0 when a flag it needs is missing.
    int CalcCLF(int i, int j);
    // Divides both total DLFs by 1 - E(1->0) E(0->1) / (E(0->0) E(1->1)); 0 at a zero energy.
    int BumpUpTotalDLFs();

private:
    void Log(LPCTSTR lpsz);
    int GetTypeCode() const;
    // The energy and input-power elements of the same SEA results, or null.
    CSEAParamElement* Energy() const;
    CSEAParamElement* InputPower() const;
    // One envelope's decay loss factor; 0 when the envelope is unavailable.
    double EnvelopeDecay(const CExcitation* pExc, int k, int l, int b, int nWindow, float* pBuffer);
};
