/*
 * Derives damping and coupling loss factors from the energy and input power elements or from the
 * decay of band-filtered responses. Power injection solves the power balance and can fill diagonal
 * and off-diagonal values together. The decay route fills only the diagonal; the coupling step
 * then scales it by energy ratios, so it has to follow the decay step and any bump-up. Calc flags
 * link these stages: coupling is refused while a diagonal or energy it needs is unflagged.
 */
#include "expsea/SEALossFactor.h"

#include <algorithm>
#include <complex>
#include <vector>

#include "core/GfxCalc.h"
#include "core/LogFile.h"
#include "core/SystemContext.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEAInputPower.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CSEALossFactor, CSEAParamElement, VERSIONABLE_SCHEMA | 1)

// ---- free functions -------------------------------------------------------------------------------

int FindPeakIndex(const float* pValues, int n) {
    if (n <= 0) return 0;
    // n stands for no peak: it remains when no value is above 0, and DecayLossFactor answers it
    // with 0.
    int nPeak = n;
    float fMax = 0.0f;
    for (int i = 0; i < n; i++)
        if (pValues[i] > fMax) {
            fMax = pValues[i];
            nPeak = i;
        }
    return nPeak;
}

// An energy decaying as E0 exp(-2 pi fc eta t) has the integral E0 / (2 pi fc eta), so eta follows
// from the peak divided by the area under the curve. Values 1, 4, 2, 1, 3 with the peak at index
// 1, dt = 0.001 and fc = 100 sum to 7 from the peak to the minimum, so S is 0.007 and eta about
// 0.91.
double DecayLossFactor(const float* pValues, int n, int nPeak, double dt, double fc) {
    if (nPeak >= n || nPeak < 0) return 0.0;
    // The sum ends at the lowest value after the peak, so that a later rise, such as noise, does
    // not add to the area.
    int m = nPeak;
    for (int i = nPeak + 1; i < n; i++)
        if (pValues[i] < pValues[m]) m = i;
    double dSum = 0.0;
    for (int i = nPeak; i <= m; i++) dSum += pValues[i];
    const double S = dt * dSum;
    return S > 0.0 ? pValues[nPeak] / S / CSEALossFactor::kTwoPi / fc : 0.0;
}

int GetBandEnergyEnvelope(const CExcitation* pExcitation, int k, int l, float* pValues, int n, int nFirstLine,
                          int nLineCount) {
    if (!pExcitation || !pValues || n <= 0) return 0;
    std::vector<std::complex<double>> frf(2 * static_cast<std::size_t>(n));
    if (!pExcitation->TransferFunction(k, l, frf.data(), 0, 2 * n, 0)) return 0;
    // The pairs of doubles of std::complex are the layout the resynthesis reads.
    if (!CGfxCalc::BandPassResynthesis(reinterpret_cast<const double*>(frf.data()), pValues, n, nFirstLine, nLineCount))
        return 0;
    for (int i = 0; i < n; i++) pValues[i] *= pValues[i];
    return 1;
}

// ---- CSEALossFactor ------------------------------------------------------------------------------------

CSEALossFactor::CSEALossFactor() = default;

CSEALossFactor::CSEALossFactor(CMElement* pParent, LPCTSTR lpszName)
    : CSEAParamElement(lpszName, pParent, kKindSEALossFactor) {
    CopyRunSetup();
}

CSEALossFactor::~CSEALossFactor() = default;

void CSEALossFactor::Log(LPCTSTR lpsz) {
    if (m_pLog) m_pLog->WriteString(lpsz);
}

int CSEALossFactor::GetTypeCode() const {
    const CDAQExperiment* p = GetExperiment();
    return p ? p->GetExpTypeCode() : -1;
}

CSEAParamElement* CSEALossFactor::Energy() const {
    CSEAProject* p = GetProject();
    return p ? p->GetEnergy() : nullptr;
}

CSEAParamElement* CSEALossFactor::InputPower() const {
    CSEAProject* p = GetProject();
    return p ? p->GetInputPower() : nullptr;
}

// ---- power injection --------------------------------------------------------------------------------

int CSEALossFactor::CalcByPowerInjection() {
    Log("\n#BEGIN CALC_CLFS_DLFS_BY_POWER_INJECTION_METHOD\n");
    const int nCode = GetTypeCode();
    if (nCode == 24) CalcPIMOneSubsystem();
    else if (nCode == 25) CalcPIMTwoSubsystems();
    Log("#END CALC_CLFS_DLFS_BY_POWER_INJECTION_METHOD\n");
    return 1;
}

void CSEALossFactor::CalcPIMOneSubsystem() {
    CSEAParamElement* pE = Energy();
    CSEAParamElement* pP = InputPower();
    if (!pE || !pP || !pE->GetCalcFlag(0, 0) || !pP->GetCalcFlag(0, 0) || !HasBandRange()) return;
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        const double w = 2.0 * kPi * m_dCentre[b];
        const double E = pE->GetValue(0, 0, b);
        // A band without energy is skipped and keeps its value; a single computed band is enough
        // to set the flag.
        if (E == 0.0) continue;
        m_dValue[0][0][b] = pP->GetValue(0, 0, b) / E / w;
        m_nCalcFlag[0][0] = 1;
    }
}

void CSEALossFactor::CalcPIMTwoSubsystems() {
    CSEAParamElement* pE = Energy();
    CSEAParamElement* pP = InputPower();
    if (!pE || !pP || !HasBandRange()) return;
    if (!pE->GetCalcFlag(0, 0) || !pE->GetCalcFlag(1, 1) || !pE->GetCalcFlag(0, 1) || !pE->GetCalcFlag(1, 0) ||
        !pP->GetCalcFlag(0, 0) || !pP->GetCalcFlag(1, 1))
        return;
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        const double w = 2.0 * kPi * m_dCentre[b];
        const double E00 = pE->GetValue(0, 0, b), E01 = pE->GetValue(0, 1, b);
        const double E10 = pE->GetValue(1, 0, b), E11 = pE->GetValue(1, 1, b);
        const double P0 = pP->GetValue(0, 0, b), P1 = pP->GetValue(1, 1, b);
        // The first index of E is the driven slot. D is the determinant of the balance equations;
        // at 0 the two energy distributions are proportional, the equations have no unique
        // solution and the band is skipped.
        const double D = E11 * E00 - E01 * E10;
        if (D == 0.0) continue;
        const double c01 = P1 * E01 / D / w;
        const double c10 = P0 * E10 / D / w;
        m_dValue[0][1][b] = c01;
        m_dValue[1][0][b] = c10;
        // The bracket is the slot's own damping; adding the coupling term makes the diagonal a
        // total loss factor, here P0 E11 / (D w). With E00 = E11 = 2, E01 = E10 = 1 and P0 = P1 =
        // 3, D is 3, the coupling 1 / w and the total 2 / w.
        m_dValue[0][0][b] = (P0 * E11 - P1 * E01) / D / w + c01;
        m_dValue[1][1][b] = (P1 * E00 - P0 * E10) / D / w + c10;
        m_nCalcFlag[0][0] = m_nCalcFlag[1][1] = m_nCalcFlag[0][1] = m_nCalcFlag[1][0] = 1;
    }
}

// ---- decay rate -----------------------------------------------------------------------------------------

int CSEALossFactor::CalcDLFsByDecayRate() {
    const CDAQOptions* pOptions = GetOptions();
    const int w1 = pOptions ? pOptions->MovingAveFreq[0] : 100;
    const int w2 = pOptions ? pOptions->MovingAveFreq[1] : 100;
    const int nBump = pOptions ? pOptions->BumpUpTDlfs : 0;
    if (m_pLog) {
        CString s;
        s.Format("\n#BEGIN CALC_DLFS_BY_DECAY_RATE_METHOD\nMoving average frequency (SS1) = %d\n"
                 "Moving average frequency (SS2) = %d\nBump Up Total Dlfs : %d\n",
                 w1, w2, nBump);
        m_pLog->WriteString(s);
    }
    // The slot pair chooses the measurement: equal numbers read the drive points, different ones
    // the second slot's response to excitation of the first, and -1 the other points of the driven
    // slot itself. A failure returns before the closing log line.
    switch (GetTypeCode()) {
        case 24:
            if (!CalcDecayDLF(0, 0, w1)) return 0;
            break;
        case 25:
            if (!CalcDecayDLF(0, 0, w1) || !CalcDecayDLF(1, 1, w2)) return 0;
            if (nBump) BumpUpTotalDLFs();
            break;
        case 26:
            if (!CalcDecayDLF(0, 0, w1) || !CalcDecayDLF(0, 1, w2)) return 0;
            break;
        case 27:
            if (!CalcDecayDLF(0, -1, w1) || !CalcDecayDLF(1, -1, w2)) return 0;
            break;
        case 100:
            if (!CalcDecayDLF(0, -1, w1)) return 0;
            break;
        default:
            break;
    }
    Log("#END CALC_DLFS_BY_DECAY_RATE_METHOD\n");
    return 1;
}

int CSEALossFactor::CalcDecayDLF(int a, int b, int nWindow) {
    const int d = b >= 0 ? b : a;
    if (d < 0 || d >= kSlots || a >= kSlots || !HasBandRange()) return 0;
    for (int band = m_nFirstBand; band <= m_nLastBand; band++) {
        const double eta = a == b ? DrivingPointDecay(band, a, nWindow) : TransferDecay(band, a, d, nWindow);
        // One band without a positive result, or with NaN, abandons the slot. Bands already
        // written stay in the table, but this call does not set the flag, so the flag decides
        // whether they count.
        if (!(eta > 0.0)) return 0;
        m_dValue[d][d][band] = eta;
    }
    FillUnmeasuredBands(d, d);
    m_nCalcFlag[d][d] = 1;
    return 1;
}

// Returns -1 when no envelope could be built and 0 when there is no sampling rate or no decay,
// which lets DrivingPointDecay tell the two apart. pBuffer is scratch space for at least
// m_nLineCount values and is overwritten.
double CSEALossFactor::EnvelopeDecay(const CExcitation* pExc, int k, int l, int b, int nWindow, float* pBuffer) {
    int nFirstLine = 0, nLineCount = 0;
    GetBandLines(b, nFirstLine, nLineCount);
    const int n = m_nLineCount;
    if (!GetBandEnergyEnvelope(pExc, k, l, pBuffer, n, nFirstLine, nLineCount)) return -1.0;
    const CExpProject* pProject = GetExpProject();
    const double dRate = pProject ? pProject->m_fSamplingRate : 0.0;
    if (!(dRate > 0.0)) return 0.0;
    // Smoothing has to precede the peak search, or a single spike could be taken for the start of
    // the decay.
    CGfxCalc::MovingAverage(pBuffer, n, nWindow);
    const int p = FindPeakIndex(pBuffer, n);
    return DecayLossFactor(pBuffer, n, p, 1.0 / dRate, static_cast<float>(m_dCentre[b]));
}

double CSEALossFactor::DrivingPointDecay(int b, int s, int nWindow) {
    if (m_nLineCount <= 0) return 0.0;
    std::vector<float> buffer(static_cast<std::size_t>(m_nLineCount));
    const int nPoints = std::min<int>(kMaxPoints, GetSlotLPCount(s));
    double dSum = 0.0;
    int nCount = 0;
    for (int k = 0; k < nPoints; k++) {
        const CExcitation* pExc = FindExcitation(s, k);
        if (!pExc) continue;
        // The pair (s, k) is the drive point of excitation k itself. Zero results count for
        // progress but not for the mean.
        const double eta = EnvelopeDecay(pExc, s, k, b, nWindow, buffer.data());
        if (eta < 0.0) continue;  // no envelope
        GetSystemContext().StepMainProgress();
        if (eta > 0.0) {
            dSum += eta;
            nCount++;
        }
    }
    return nCount > 0 ? dSum / nCount : 0.0;
}

double CSEALossFactor::TransferDecay(int b, int s, int r, int nWindow) {
    if (m_nLineCount <= 0) return 0.0;
    std::vector<float> buffer(static_cast<std::size_t>(m_nLineCount));
    const int nExcitations = std::min<int>(kMaxPoints, GetSlotLPCount(s));
    const int nPoints = std::min<int>(kMaxPoints, GetSlotLPCount(r));
    double dSum = 0.0;
    int nCount = 0;
    for (int k = 0; k < nExcitations; k++) {
        const CExcitation* pExc = FindExcitation(s, k);
        if (!pExc) continue;
        for (int l = 0; l < nPoints; l++) {
            // When source and receiver are the same slot, the drive point is left out, so that
            // only points away from it enter the mean.
            if (s == r && l == k) continue;
            const double eta = EnvelopeDecay(pExc, r, l, b, nWindow, buffer.data());
            if (eta > 0.0) {
                dSum += eta;
                nCount++;
            }
        }
        GetSystemContext().StepMainProgress();
    }
    return nCount > 0 ? dSum / nCount : 0.0;
}

// ---- CLFs -----------------------------------------------------------------------------------------------

int CSEALossFactor::CalcCLFs() {
    Log("\n#BEGIN CALC_CLFS\n");
    const int nCode = GetTypeCode();
    if (nCode == 24 || nCode == 100) {
        Log("*** Not Calculated ***");
    } else {
        if (!CalcCLF(0, 1)) return 0;
        const BOOL bBack = CalcCLF(1, 0);
        // For type 26 the way back from slot 1 may be missing: both of its decays come from
        // excitation of slot 0.
        if (!bBack && (nCode == 25 || nCode == 27)) return 0;
    }
    Log("#END CALC_CLFS\n");
    return 1;
}

// Steady state at the receiver, eta_j E(i->j) = eta_ij E(i->i), gives the coupling. With eta_j =
// 0.02, E(i->j) = 1 and E(i->i) = 4 it is 0.005.
int CSEALossFactor::CalcCLF(int i, int j) {
    CSEAParamElement* pE = Energy();
    if (i == j || !pE || !HasBandRange() || !GetCalcFlag(i, i) || !GetCalcFlag(j, j) || !pE->GetCalcFlag(i, j) ||
        !pE->GetCalcFlag(i, i))
        return 0;
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        const double Eii = pE->GetValue(i, i, b);
        // A band without energy at the source gives no CLF rather than a division by zero.
        m_dValue[i][j][b] = Eii != 0.0 ? m_dValue[j][j][b] * pE->GetValue(i, j, b) / Eii : 0.0;
    }
    m_nCalcFlag[i][j] = 1;
    return 1;
}

// Scales the diagonal in place, so it may run only once per decay calculation and before CalcCLFs,
// which reads the scaled values.
int CSEALossFactor::BumpUpTotalDLFs() {
    CSEAParamElement* pE = Energy();
    if (!pE || !HasBandRange()) return 0;
    Log("\nBump Up Total DLFs\nFreq.[Hz]\t1-(E12/E11)(E21/E22)\n");
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        const double E00 = pE->GetValue(0, 0, b), E01 = pE->GetValue(0, 1, b);
        const double E11 = pE->GetValue(1, 1, b), E10 = pE->GetValue(1, 0, b);
        if (E00 == 0.0 || E11 == 0.0) return 0;
        // c equals the determinant of the two-slot balance over E00 E11, so dividing by it allows
        // for energy flowing back from the other slot. With E00 = E11 = 4 and E01 = E10 = 1, c is
        // 0.9375 and a loss factor of 0.015 becomes 0.016.
        const double c = 1.0 - E10 * E01 / E00 / E11;
        m_dValue[0][0][b] /= c;
        m_dValue[1][1][b] /= c;
        if (m_pLog) {
            CString s;
            s.Format("%8.2f\t%13.5e\n", m_dCentre[b], c);
            m_pLog->WriteString(s);
        }
    }
    return 1;
}
