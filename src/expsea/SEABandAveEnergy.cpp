/*
 * Turns coherent responses into band energies K v^2 for pairs of excited slot i and response slot
 * j. The three public fills check the band range and point counts, then cover the full slot
 * matrix, the row of slot 0 or the diagonal. The first two choose between IPMR and IPMI where both
 * slots are the same and average through the excitations; the diagonal fill averages collected
 * magnitudes instead. The calculation flag ends as -1 for IPMR, 1 otherwise and 0 without a
 * result, and GetEnergyRatio relies on it.
 */
#include "expsea/SEABandAveEnergy.h"

#include <algorithm>
#include <vector>

#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "expsea/SEAEnergy.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CSEABandAveEnergy, CSEAParamElement, VERSIONABLE_SCHEMA | 0)

CSEABandAveEnergy::CSEABandAveEnergy() = default;

CSEABandAveEnergy::CSEABandAveEnergy(CMElement* pParent)
    : CSEAParamElement("Band Averaged Energy", pParent, kKindSEABandAveEnergy) {
    CopyRunSetup();
}

CSEABandAveEnergy::~CSEABandAveEnergy() = default;

// Relates the energy in slot j to that in the driven slot i: 0.02 against 0.5 gives 0.04. Either
// flag sign is accepted, but a direct energy that is not positive gives kMissing, which also
// prevents a division by zero.
double CSEABandAveEnergy::GetEnergyRatio(int i, int j, int b) {
    if (GetCalcFlag(i, i) == 0 || GetCalcFlag(i, j) == 0) return kMissing;
    const double dDirect = GetValue(i, i, b);
    return dDirect > 0.0 ? GetValue(i, j, b) / dDirect : kMissing;
}

double CSEABandAveEnergy::GetResponseRatio(int i, int b) const {
    return static_cast<unsigned>(i) < kSlots && static_cast<unsigned>(b) < kBands ? m_VelocityRatio[i][b] : 0.0;
}

// ---- calculation ---------------------------------------------------------------------------------------

double CSEABandAveEnergy::CalcBandResponse(int i, int j, int b, BOOL bIPMR) {
    int nFirstLine = 0, nLineCount = 0;
    GetBandLines(b, nFirstLine, nLineCount);
    // The excitation counts bands from the first band of the run: with m_nFirstBand = 12, band 14
    // is passed as 2.
    const int nRelative = b - m_nFirstBand;
    return MeanOverPoints(i, j, bIPMR, [&](CExcitation* pExc, int l) {
        return pExc->GetBandValue(j, l, nRelative, nFirstLine, nLineCount, 0);
    });
}

double CSEABandAveEnergy::CalcPeakResponse(int i, int j, int b, BOOL bIPMR) {
    int nFirstLine = 0, nLineCount = 0;
    GetBandLines(b, nFirstLine, nLineCount);
    return MeanOverPoints(i, j, bIPMR, [&](CExcitation* pExc, int l) {
        return pExc->MaxCoherentResponse(j, l, nFirstLine, nLineCount, 0);
    });
}

void CSEABandAveEnergy::CalcEnergy(BOOL bIPMR, int i, int j, int nType) {
    const double K = GetSlotFactor(j, nType);
    std::vector<double> standard;
    GetStandardCentresOfRange(standard);
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        // The comparison is exact, so a centre that differs in its last digit from the standard
        // one takes the peak path.
        const bool bStandard = std::find(standard.begin(), standard.end(), m_dCentre[b]) != standard.end();
        const double v = bStandard ? CalcBandResponse(i, j, b, bIPMR) : CalcPeakResponse(i, j, b, bIPMR);
        // One band without a response drops the whole pair. Bands already filled keep their
        // numbers, but the flag 0 marks them as not valid.
        if (v == 0.0) {
            m_nCalcFlag[i][j] = 0;
            return;
        }
        m_dValue[i][j][b] = K * v * v;
    }
    m_nCalcFlag[i][j] = bIPMR ? -1 : 1;
}

void CSEABandAveEnergy::CalcTransferStatistics(int i) {
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) GetTransferStatistics(i, b, m_NonDrivingMean[i][b], m_VelocityRatio[i][b]);
}

BOOL CSEABandAveEnergy::SelectIPMR(int i, int nType) {
    // The statistics must come first, because the automatic choice below reads the
    // m_NonDrivingMean row they fill. Without options the answer is IPMR.
    if (nType == 5) CalcTransferStatistics(i);
    const CDAQOptions* pOptions = GetOptions();
    if (!pOptions || !pOptions->CalcEnergyAuto) return !pOptions || pOptions->IPMI[i] == 0;
    return CSEAEnergy::ChooseIPMR(m_NonDrivingMean[i], m_nFirstBand, m_nLastBand);
}

void CSEABandAveEnergy::CalcEnergyFromSpectra(BOOL bIPMR, int i, int j, int nType) {
    const double K = GetSlotFactor(j, nType);
    std::vector<double> values;
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        if (CollectBandMagnitudes(bIPMR, i, j, b, 0, values) == 0) {
            m_nCalcFlag[i][j] = 0;
            return;
        }
        const double v = CSEAEnergy::AverageByMethod(values.data(), static_cast<int>(values.size()), 0);
        m_dValue[i][j][b] = K * v * v;
    }
    m_nCalcFlag[i][j] = bIPMR ? -1 : 1;
}

void CSEABandAveEnergy::CalcPairEnergies() {
    if (!HasBandRange() || !CheckPointCounts()) return;
    const int n = GetSlotCount();
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            const int nType = GetSlotType(j);
            CalcEnergy(i == j ? SelectIPMR(j, nType) : FALSE, i, j, nType);
        }
}

void CSEABandAveEnergy::CalcSourceEnergies() {
    if (!HasBandRange() || !CheckPointCounts()) return;
    for (int j = 0; j < GetSlotCount(); j++) CalcEnergy(j == 0 ? SelectIPMR(0, GetSlotType(0)) : FALSE, 0, j, GetSlotType(j));
}

void CSEABandAveEnergy::CalcDirectEnergies() {
    if (!HasBandRange() || !CheckPointCounts()) return;
    for (int i = 0; i < GetSlotCount(); i++) CalcEnergyFromSpectra(FALSE, i, i, GetSlotType(i));
}
