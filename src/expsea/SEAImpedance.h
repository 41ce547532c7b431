// CSEAImpedance ("Impedance", kind 16): the point impedance Z of every local point of the
// structural slots per band, from the driving-point spectra (Z = conj(Gss / Gsr)), optionally
// with the real part reconstructed from the magnitudes. value[i][i][b] is the real part of the
// mean over the LPs with a positive real part; value[i][i ^ 1][b] the mean magnitude.
#pragma once

#include <complex>
#include <vector>

#include "expsea/SEAParamElement.h"

class CSEAImpedance : public CSEAParamElement {
    DECLARE_SERIAL(CSEAImpedance)
public:
    CSEAImpedance();  // for loading
    // "Impedance"; with the SEA results as parent it takes over the run's set-up and sizes its
    // tables for the experiment's largest local-point count.
    explicit CSEAImpedance(CMElement* pParent);
    ~CSEAImpedance() override;

    // Measured impedances, the analytical real part when the option asks for it, the LP means
    // and the log. Returns 1.
    int Calculate();
    void CalcMeasured();
    void CalcAnalytical();
    void AverageOverLPs();
    void LogImpedances();

    // The tables (zero outside their sizes; not stored).
    int GetPointCount() const { return m_nPoints; }
    std::complex<double> GetLPImpedance(int i, int k, int b) const;
    double GetLPAbsImpedance(int i, int k, int b) const;
    void SetLPImpedance(int i, int k, int b, std::complex<double> z);
    void SetLPAbsImpedance(int i, int k, int b, double d);
    // The structural slots: 0 .. count - 1.
    int GetStructuralSlotCount() const;
    // TRUE when the measured drive point of local point k of slot i gives a negative real part
    // (the mean over all lines of a band) in more bands of the range than a positive one: a
    // passive structure takes power at its drive point, so its response channel, or the force
    // channel, reads with the reversed sign. Set by CalcMeasured.
    BOOL IsDrivePointReversed(int i, int k) const;

private:
    std::size_t Index(int i, int k, int b) const;
    bool InTables(int i, int k, int b) const;
    void ReportNoPositiveImpedance(int i, int k, int b);

    int m_nPoints = 0;
    std::vector<std::complex<double>> m_impedance;
    std::vector<double> m_absImpedance;
    std::vector<bool> m_reversed;  // [slot][LP]
};
