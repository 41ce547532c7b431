/*
 * Turns the point impedances of the local points into one modal density per structural slot and
 * band, then tests the loss factors against it. Calculate fills a table per slot, point and band
 * from impedance and plate mass, reduces it to a geometric mean on the diagonal of the value
 * matrix, logs it and ends with the reciprocity ratio. The steps share the point table, the calc
 * flags and the band range, so their order matters: each average reads the table filled before it,
 * and the ratio needs the flags set by the averaging.
 */
#include "expsea/SEAModalDensity.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/LogFile.h"
#include "expsea/CalcPlateProps.h"
#include "expsea/SEAImpedance.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CSEAModalDensity, CSEAParamElement, VERSIONABLE_SCHEMA | 1)

namespace SEAModalDensity_cpp {
constexpr double kPi = 3.14159265358979;
}  // namespace SEAModalDensity_cpp

CSEAModalDensity::CSEAModalDensity() = default;

CSEAModalDensity::CSEAModalDensity(CMElement* pParent)
    : CSEAParamElement("Modal Density", pParent, kKindSEAModalDensity) {
    CopyRunSetup();
}

CSEAModalDensity::~CSEAModalDensity() = default;

double CSEAModalDensity::GetLPModalDensity(int i, int k, int b) const {
    // The casts turn a negative index into a huge number, so one comparison per index covers both
    // ends.
    return static_cast<unsigned>(i) < kSlots && static_cast<unsigned>(k) < kMaxPoints &&
                   static_cast<unsigned>(b) < kBands
               ? m_dLPModalDensity[i][k][b]
               : 0.0;
}

void CSEAModalDensity::SetLPModalDensity(int i, int k, int b, double d) {
    if (static_cast<unsigned>(i) < kSlots && static_cast<unsigned>(k) < kMaxPoints && static_cast<unsigned>(b) < kBands)
        m_dLPModalDensity[i][k][b] = d;
}

void CSEAModalDensity::FillGaps(double* pValues, int nFirst, int nLast) {
    // Upwards first, so that a gap between two values takes the one below it (0, 0, 5, 0, 7
    // becomes 5, 5, 5, 5, 7); then downwards for the gaps below the first value.
    for (int b = nFirst + 1; b <= nLast; b++)
        if (pValues[b] <= 0.0) pValues[b] = pValues[b - 1];
    // By now non-positive values can stand only below the first positive one, so going down
    // carries that value to the first band. A row without any positive value stays without one.
    for (int b = nLast - 1; b >= nFirst; b--)
        if (pValues[b] <= 0.0) pValues[b] = pValues[b + 1];
}

// Summing logarithms keeps a long product from overflowing or underflowing. For 2, 0, 8 the zero
// is skipped and the result is exp((ln 2 + ln 8) / 2) = 4.
double CSEAModalDensity::GeometricMeanOfPositive(const double* pValues, int n) {
    double dSum = 0.0;
    int m = 0;
    for (int k = 0; k < n; k++)
        if (pValues[k] > 0.0) {
            dSum += std::log(pValues[k]);
            m++;
        }
    return m > 0 ? std::exp(dSum / m) : 0.0;
}

double CSEAModalDensity::PointModalDensity(std::complex<double> z, double dMass) {
    // Re(1/Z) has the sign of Re Z, so this test also keeps the density positive and avoids
    // dividing by zero; written negated, it rejects NaN too. With Z = 100 + 100i and a mass of 5,
    // Re(1/Z) is 0.005 and the result 0.005 x 10 / pi, about 0.0159.
    if (!(z.real() > 0.0)) return 0.0;
    return (1.0 / z).real() * 2.0 * dMass / SEAModalDensity_cpp::kPi;
}

int CSEAModalDensity::Calculate() {
    if (m_pLog) m_pLog->WriteString("\n#BEGIN CALC_MODAL_DENSITY\n");
    CalcPerLP();
    AverageOverLPs();
    LogPerLP();
    CheckReciprocity();
    if (m_pLog) m_pLog->WriteString("#END CALC_MODAL_DENSITY\n");
    // The result is 1 even when a step found nothing to work on; the calc flags tell what was
    // obtained.
    return 1;
}

double CSEAModalDensity::GetPlateMass(int i) {
    CSEAProject* pProject = GetProject();
    CModelData* pModel = GetCurrentImportedModel();
    const CExpProject* pExpProject = GetExpProject();
    if (!pModel || !pProject || !pProject->FindParam(kKindSEATensileMod) || !pExpProject) return 0.0;
    double dArea = 0.0, dAreaDensity = 0.0, g = 0.0;
    std::vector<tagLAYER> layers;
    CModelSpectrum* pEd = nullptr;
    // Of the outputs just the area and the area density are used here.
    if (!CCalcPlateProps(pModel).GetPlateProperties(pExpProject->GetSubsystemName(i), dArea, dAreaDensity, layers, g, pEd))
        return 0.0;
    return dArea * dAreaDensity;
}

void CSEAModalDensity::CalcPerLP() {
    CSEAProject* pProject = GetProject();
    CSEAImpedance* pImpedance = pProject ? pProject->GetImpedance() : nullptr;
    if (!pImpedance || !HasBandRange()) return;
    for (int i = 0; i < pImpedance->GetStructuralSlotCount(); i++) {
        const int nPoints = GetSlotLPCount(i);
        if (nPoints > kMaxPoints) {
            // The table holds sixty local points: the slot stays uncalculated.
            ReportTooManyPoints(i, nPoints);
            continue;
        }
        const double M = GetPlateMass(i);
        if (!(M > 0.0)) break;
        for (int k = 0; k < nPoints; k++) {
            for (int b = m_nFirstBand; b <= m_nLastBand; b++)
                m_dLPModalDensity[i][k][b] = PointModalDensity(pImpedance->GetLPImpedance(i, k, b), M);
            // Filling the gaps before averaging lets a point with at least one positive band take
            // part in the mean of every band, so the set of averaged points does not change along
            // the frequency axis.
            FillGaps(m_dLPModalDensity[i][k], m_nFirstBand, m_nLastBand);
        }
    }
}

BOOL CSEAModalDensity::AveragePointTable(const double (*pTable)[kBands], int nPoints, int nFirst, int nLast,
                                         double* pOut) {
    BOOL bAny = FALSE;
    for (int b = nFirst; b <= nLast; b++) {
        double values[kMaxPoints] = {};
        for (int k = 0; k < nPoints && k < kMaxPoints; k++) values[k] = pTable[k][b];
        // A band without a positive value at any point gets 0, which does not count towards the
        // returned flag.
        pOut[b] = GeometricMeanOfPositive(values, std::min<int>(nPoints, kMaxPoints));
        if (pOut[b] > 0.0) bAny = TRUE;
    }
    return bAny;
}

void CSEAModalDensity::AverageOverLPs() {
    const CDAQExperiment* pExperiment = GetExperiment();
    if (!pExperiment || !HasBandRange()) return;
    const int nSlots = std::clamp(pExperiment->GetStructureSubsystemCount(), 0, static_cast<int>(kSlots));
    for (int i = 0; i < nSlots; i++) {
        const int nPoints = GetSlotLPCount(i);
        // The count is tested first, so a slot with too many points gets flag 0 and its table is
        // not read. Otherwise one band with a value is enough to set the flag.
        m_nCalcFlag[i][i] = nPoints <= kMaxPoints &&
                            AveragePointTable(m_dLPModalDensity[i], nPoints, m_nFirstBand, m_nLastBand, m_dValue[i][i]);
    }
}

void CSEAModalDensity::LogPerLP() {
    const CDAQExperiment* pExperiment = GetExperiment();
    if (!m_pLog || !pExperiment) return;
    const int nSlots = std::clamp(pExperiment->GetStructureSubsystemCount(), 0, static_cast<int>(kSlots));
    const CExpProject* pProject = GetExpProject();
    for (int i = 0; i < nSlots; i++) {
        CString t;
        t.Format("\nLocal Point Modal Density: %s\n", pProject ? pProject->GetSubsystemName(i).GetString() : "");
        LogPointTable(t, std::min<int>(kMaxPoints, GetSlotLPCount(i)), "\tLP#%d", "\t%13.5e", [this, i](LPCTSTR f, int k, int b) {
            CString c;
            c.Format(f, m_dLPModalDensity[i][k][b]);
            return c;
        });
    }
}

void CSEAModalDensity::CheckReciprocity() {
    CSEAProject* pProject = GetProject();
    CSEAParamElement* pEta = pProject ? pProject->FindParam(kKindSEALossFactor) : nullptr;
    if (m_pLog) m_pLog->WriteString("\nReciprocity\nFreq[Hz]\n(n1*Eta12)/(n2*Eta21)\n");
    // The heading is already in the log at this point, so a missing density or coupling loss
    // factor leaves it without rows and value[0][1] and its flag untouched.
    if (!pEta || !HasBandRange() || !m_nCalcFlag[0][0] || !m_nCalcFlag[1][1] || !pEta->GetCalcFlag(0, 1) ||
        !pEta->GetCalcFlag(1, 0))
        return;
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        const double n0 = m_dValue[0][0][b], n1 = m_dValue[1][1][b];
        const double e01 = pEta->GetValue(0, 1, b), e10 = pEta->GetValue(1, 0, b);
        // Slots 0 and 1 here are 1 and 2 in the log heading. The ratio is 1 when reciprocity
        // holds: densities 0.02 and 0.04 with loss factors 0.006 and 0.003 give 0.006 x 0.02 /
        // 0.04 / 0.003 = 1. A band whose divisors are not both positive gets 0.
        const double r = n1 > 0.0 && e10 > 0.0 ? e01 * n0 / n1 / e10 : 0.0;
        m_dValue[0][1][b] = r;
        if (m_pLog) {
            CString s;
            s.Format("%13.5e\t%13.5e\n", m_dCentre[b], r);
            m_pLog->WriteString(s);
        }
    }
    m_nCalcFlag[0][1] = 1;
}
