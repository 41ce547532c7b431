/*
 * Turns the band energy envelope of one response into a smoothed decay and derives the loss factor
 * and plot ranges from it. Allocate comes first, because it fixes the sample count and time step
 * that ComputeRaw requires. Evaluate then derives the smoothed curve, peak and extremes from the
 * raw curve, so it must run again after a new raw curve or a changed window. StoreWindow is
 * independent of the curves and only records a chosen window.
 */
#include "expsea/DecayCurve.h"

#include <algorithm>
#include <cmath>

#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/HSEAVectorFunction.h"
#include "core/SystemContext.h"
#include "expsea/DlfMovingAveDB.h"
#include "expsea/SEALossFactor.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"

void CDecayCurve::BandBins(double dRate, int N, double fLow, double fHigh, int& nFirst, int& nCount) {
    nFirst = 0;
    nCount = 0;
    if (N <= 0 || !(dRate > 0.0)) return;
    const double df = dRate * 0.5 / N;
    int first = -1, last = -1;
    for (int i = 0; i < N; i++) {
        const double f = i * df;
        if (first < 0 && f >= fLow) first = i;
        if (f < fHigh) last = i;
    }
    // A band lying between two lines leaves last below first: with 1 Hz spacing, 2.2 to 2.8 Hz
    // gives first 3 and last 2, so the count stays 0.
    if (first < 0 || last < first) return;
    nFirst = first;
    nCount = last - first + 1;
}

void CDecayCurve::Allocate(int N, double dRate) {
    const size_t n = static_cast<size_t>(std::max(N, 0));
    m_raw.assign(n, 0.0f);
    m_smoothed.assign(n, 0.0f);
    m_dt = dRate > 0.0 ? 1000.0 / dRate : 0.0;
    m_nPeak = -1;
    m_dEta = m_dRawMax = m_dSmoothedMin = 0.0;
}

BOOL CDecayCurve::ComputeRaw(const CExcitation* pExcitation, int r, int c, double fLow, double fHigh) {
    const int N = GetCount();
    if (N <= 0 || !(m_dt > 0.0)) return FALSE;
    int nFirst = 0, nCount = 0;
    BandBins(1000.0 / m_dt, N, fLow, fHigh, nFirst, nCount);
    // The envelope goes into a separate buffer and is swapped in only on success, so a failure
    // cannot leave a half-written raw curve.
    std::vector<float> work(static_cast<size_t>(N));
    if (!GetBandEnergyEnvelope(pExcitation, r, c, work.data(), N, nFirst, nCount)) return FALSE;
    m_raw.swap(work);
    return TRUE;
}

void CDecayCurve::Evaluate(int w, double fc) {
    const int N = GetCount();
    m_smoothed = m_raw;
    if (N <= 0) {
        m_nPeak = -1;
        m_dEta = m_dRawMax = m_dSmoothedMin = 0.0;
        return;
    }
    CGfxCalc::MovingAverage(m_smoothed.data(), N, w);
    m_nPeak = FindPeakIndex(m_smoothed.data(), N);
    // The time step is kept in ms, while the decay routine is given seconds.
    m_dEta = fc > 0.0 ? DecayLossFactor(m_smoothed.data(), N, m_nPeak, m_dt / 1000.0, fc) : 0.0;
    m_dRawMax = *std::max_element(m_raw.begin(), m_raw.end());
    m_dSmoothedMin = *std::min_element(m_smoothed.begin(), m_smoothed.end());
}

double CDecayCurve::GetDecayLineEnd(double fc) const {
    const double t0 = GetPeakTime();
    const double e0 = GetPeakValue();
    if (!(m_dEta > 0.0) || !(fc > 0.0) || !(e0 > 0.0) || !(m_dSmoothedMin > 0.0)) return t0;
    // Solves E_peak * exp(-2 pi fc eta t) = E_min for t. With a ratio of 100, fc 1000 Hz and eta
    // 0.01, the line ends about 73 ms after the peak.
    return t0 + 1000.0 * std::log(e0 / m_dSmoothedMin) / (CSEALossFactor::kTwoPi * fc * m_dEta);
}

BOOL CDecayCurve::GetLogRange(double& dLow, double& dHigh) const {
    if (!(m_dSmoothedMin > 0.0) || !(m_dRawMax > 0.0)) return FALSE;
    dLow = std::pow(10.0, std::floor(std::log10(m_dSmoothedMin)));
    dHigh = std::pow(10.0, std::ceil(std::log10(m_dRawMax)));
    return TRUE;
}

int CDecayCurve::GetShownCount(double dSamplingTime) const {
    if (!(m_dt > 0.0)) return 0;
    const double d = dSamplingTime * 1000.0 / m_dt;
    // Comparing as double before the cast keeps a huge sampling time from overflowing int; 0.5 s
    // at 2 ms per sample shows 250 points.
    return d < GetCount() ? std::max(0, static_cast<int>(d)) : GetCount();
}

int CDecayCurve::StoreWindow(CDAQExperiment* pExperiment, int s, int w, CDlfMovingAveDB* pDB, int b) {
    if (!pExperiment || s < 0 || s >= 4) return 0;
    if (CDAQOptions* pOptions = pExperiment->GetOptions()) pOptions->MovingAveFreq[s] = w;
    CHSEAVectorFunction* pTable = pDB ? pDB->FindProjectTable() : nullptr;
    // The option above is already set when this returns 0, so the experiment keeps its window even
    // without a table.
    if (!pTable || b < 0 || b >= pDB->GetBandCount() || b >= static_cast<int>(pTable->GetFrequencyCount())) return 0;
    int nWritten = 0;
    auto store = [&](CString strName) {
        int j = pTable->GetSubsystemIndex(strName);
        // The table may list the subsystem under its wave-sign name, which is tried only when the
        // plain name is absent.
        if (j < 0) j = pTable->GetSubsystemIndex(GetSystemContext().GetNameWithWaveSign(strName));
        if (j < 0) return;
        *pTable->GetValuePtr(b, j) = w;
        nWritten++;
    };
    const CString strSource = pExperiment->GetSubsystemName(s);
    store(strSource);
    CString strTwin = strSource;
    CGfxUtil::SwapSideSuffix(strTwin);
    store(strTwin);
    return nWritten;
}
