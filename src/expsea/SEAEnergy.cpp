#include "expsea/SEAEnergy.h"

#include <algorithm>
#include <cmath>

#include "core/GfxCalc.h"
#include "core/LogFile.h"
#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CSEAEnergy, CSEAParamElement, VERSIONABLE_SCHEMA | CSEAEnergy::kSchema)

namespace SEAEnergy_cpp {
constexpr int kTypeAcoustic = 8;
}  // namespace SEAEnergy_cpp

CSEAEnergy::CSEAEnergy()
    : m_ExcitationResponse(kMaxPoints * kBands), m_SpeakerLevel(kMaxPoints * kBands),
      m_LPResponse(kSlots * kSlots * kMaxPoints * kBands) {}

CSEAEnergy::CSEAEnergy(CMElement* pParent)
    : CSEAParamElement("Energy", pParent, kKindSEAEnergy), m_ExcitationResponse(kMaxPoints * kBands),
      m_SpeakerLevel(kMaxPoints * kBands), m_LPResponse(kSlots * kSlots * kMaxPoints * kBands) {
    CopyRunSetup();
}

CSEAEnergy::~CSEAEnergy() = default;

// ---- readers ------------------------------------------------------------------------------------------

double CSEAEnergy::GetEnergyRatio(int i, int j, int b) {
    if (GetCalcFlag(i, i) == 0 || GetCalcFlag(i, j) == 0) return kMissing;
    const double dDirect = GetValue(i, i, b);
    return dDirect > 0.0 ? GetValue(i, j, b) / dDirect : kMissing;
}

double CSEAEnergy::GetResponseRatio(int i, int b) const {
    return static_cast<unsigned>(i) < kSlots && static_cast<unsigned>(b) < kBands ? m_VelocityRatio[i][b] : 0.0;
}

double CSEAEnergy::GetExcitationResponse(int e, int b) const {
    return static_cast<unsigned>(e) < kMaxPoints && static_cast<unsigned>(b) < kBands
               ? m_ExcitationResponse[static_cast<size_t>(e * kBands + b)]
               : 0.0;
}

double CSEAEnergy::GetSpeakerLevel(int e, int b) const {
    return static_cast<unsigned>(e) < kMaxPoints && static_cast<unsigned>(b) < kBands
               ? m_SpeakerLevel[static_cast<size_t>(e * kBands + b)]
               : 0.0;
}

double CSEAEnergy::GetPairResponse(int i, int j, int b) const {
    return static_cast<unsigned>(i) < kSlots && static_cast<unsigned>(j) < kSlots && static_cast<unsigned>(b) < kBands
               ? m_PairResponse[i][j][b]
               : 0.0;
}

double CSEAEnergy::GetLPResponse(int i, int j, int l, int b) const {
    if (static_cast<unsigned>(i) >= kSlots || static_cast<unsigned>(j) >= kSlots ||
        static_cast<unsigned>(l) >= kMaxPoints || static_cast<unsigned>(b) >= kBands)
        return 0.0;
    return m_LPResponse[static_cast<size_t>(((i * kSlots + j) * kMaxPoints + l) * kBands + b)];
}

double CSEAEnergy::GetNonDrivingMean(int i, int b) const {
    return static_cast<unsigned>(i) < kSlots && static_cast<unsigned>(b) < kBands ? m_NonDrivingMean[i][b] : 0.0;
}

// ---- shared rules of the energy elements ---------------------------------------------------------------

double CSEAEnergy::AverageByMethod(double* pValues, int n, int m) {
    if (n <= 0) return 0.0;
    if (m == 2)
        for (int k = 0; k < n; k++) pValues[k] = pValues[k] == 0.0 ? 0.0 : 20.0 * std::log10(pValues[k]);
    double r = CGfxCalc::Average(pValues, n, m);
    if (r == CGfxCalc::NoValue || !std::isfinite(r)) return 0.0;
    if (m == 2) r = std::pow(10.0, 0.05 * r);
    return r;
}

double CSEAEnergy::SlotFactor(double dMassVolume, int nType) {
    return nType == SEAEnergy_cpp::kTypeAcoustic ? dMassVolume / 1.21 / 343.0 / 343.0 : dMassVolume;
}

BOOL CSEAEnergy::ChooseIPMR(const double* pNonDrivingMean, int nFirst, int nLast) {
    double sum = 0.0;
    int n = 0;
    for (int b = nFirst; b <= nLast; b++) {
        const double x = pNonDrivingMean[b];
        if (x > 0.0) {
            sum += std::log10(10.0 * x);
            n++;
        }
    }
    const double mean = n > 0 ? sum / n : sum;
    return mean < 0.0;
}

// ---- archive --------------------------------------------------------------------------------------------

void CSEAEnergy::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CSEAParamElement::Serialize(ar);
        for (auto& row : m_VelocityRatio)
            for (double d : row) ar << d;
        return;
    }
    // Read outside the object reader, the record is taken as one of the current schema.
    UINT nSchema = ar.GetObjectSchema();
    if (nSchema == static_cast<UINT>(-1)) nSchema = kSchema;
    CSEAParamElement::Serialize(ar);
    const int nRows = nSchema >= 3 ? kSlots : nSchema == 2 ? 2 : 0;
    ar.EnsureAvailable(8ULL * nRows * kBands);
    for (auto& row : m_VelocityRatio)
        for (double& d : row) d = 0.0;
    for (int i = 0; i < nRows; i++)
        for (double& d : m_VelocityRatio[i]) ar >> d;
}
