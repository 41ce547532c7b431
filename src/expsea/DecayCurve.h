// CDecayCurve: the decay of the response energy of one band of one excitation, as the decay-rate
// loss factor dialog shows it: the squared band-limited impulse response (raw), its moving
// average (smoothed), the peak of the smoothed curve and the damping loss factor that its decay
// gives, computed by the same routines as the SEA parameter calculation.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/Types.h"

class CDAQExperiment;
class CDlfMovingAveDB;
class CExcitation;

class CDecayCurve {
public:
    // The bins of a band over N spectral lines of spacing rate / 2 / N: the first whose
    // frequency is not below fLow, the last below fHigh (only bins below N). nCount 0 when none.
    static void BandBins(double dRate, int N, double fLow, double fHigh, int& nFirst, int& nCount);

    // Sizes both curves to N samples (zeros) with the time step 1000 / rate ms.
    void Allocate(int N, double dRate);
    // The raw curve of response (slot r, point c) of the excitation over the band's bins; FALSE
    // (the raw curve keeps its contents) when the frequency response cannot be computed.
    BOOL ComputeRaw(const CExcitation* pExcitation, int r, int c, double fLow, double fHigh);
    // The smoothed curve with window w, its peak, the loss factor at band centre fc and the
    // curve extremes.
    void Evaluate(int w, double fc);

    int GetCount() const { return static_cast<int>(m_raw.size()); }
    double GetTimeStep() const { return m_dt; }  // ms per sample
    const std::vector<float>& GetRaw() const { return m_raw; }
    const std::vector<float>& GetSmoothed() const { return m_smoothed; }
    // The peak index (the count when no smoothed value is above 0), its value and time.
    int GetPeak() const { return m_nPeak; }
    bool HasPeak() const { return m_nPeak >= 0 && m_nPeak < GetCount(); }
    double GetPeakValue() const { return HasPeak() ? m_smoothed[static_cast<size_t>(m_nPeak)] : 0.0; }
    double GetPeakTime() const { return HasPeak() ? m_nPeak * m_dt : 0.0; }
    double GetLossFactor() const { return m_dEta; }
    double GetRawMax() const { return m_dRawMax; }
    double GetSmoothedMin() const { return m_dSmoothedMin; }
    // The end of the decay line that eta describes, from the peak down to the smallest smoothed
    // value: peak time + 1000 ln(E_peak / E_min) / (2 pi fc eta) ms; the peak time when eta, the
    // minimum or the peak is not positive.
    double GetDecayLineEnd(double fc) const;
    // The logarithmic axis range 10^floor(log10 E_min) .. 10^ceil(log10 E_max); FALSE when
    // either is not positive.
    BOOL GetLogRange(double& dLow, double& dHigh) const;
    // The points shown: min(N, sampling time x 1000 / dt).
    int GetShownCount(double dSamplingTime) const;

    // Stores the moving-average window w of source slot s: the experiment's option and, when the
    // database holds a table for the current project and band b lies below its band count, the
    // entries (b, source subsystem) and (b, its side-swapped twin) that the table has. The
    // number of entries written.
    static int StoreWindow(CDAQExperiment* pExperiment, int s, int w, CDlfMovingAveDB* pDB, int b);

private:
    std::vector<float> m_raw;
    std::vector<float> m_smoothed;
    double m_dt = 0.0;
    int m_nPeak = -1;
    double m_dEta = 0.0;
    double m_dRawMax = 0.0;
    double m_dSmoothedMin = 0.0;
};
