/*
 * Computes the power fed into each structural slot in two stages: the drive-point levels of the
 * slot's excitations are averaged to one value per band, and the mean square formed from it is
 * multiplied by the real part of the point impedance. The impedance element must therefore have
 * been calculated before; its diagonal values are read as they stand.
 */
#include "expsea/SEAInputPower.h"

#include <algorithm>
#include <vector>

#include "expsea/SEAEnergy.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CSEAInputPower, CSEAParamElement, VERSIONABLE_SCHEMA | 1)

CSEAInputPower::CSEAInputPower() = default;

CSEAInputPower::CSEAInputPower(CMElement* pParent) : CSEAParamElement("Input Power", pParent, kKindSEAInputPower) {
    CopyRunSetup();
}

CSEAInputPower::~CSEAInputPower() = default;

double CSEAInputPower::GetExcitationBandValue(int s, int b) const {
    return static_cast<unsigned>(s) < kSlots && static_cast<unsigned>(b) < kBands ? m_dExcitation[s][b] : 0.0;
}

void CSEAInputPower::CalcExcitationBandValues() {
    const int nSlots = GetSlotCount();
    std::vector<double> values;
    for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
        int nFirstLine = 0, nLineCount = 0;
        GetBandLines(b, nFirstLine, nLineCount);
        for (int s = 0; s < nSlots; s++) {
            if (GetSlotType(s) != 5) continue;
            values.clear();
            const int nExcitations = std::clamp(GetSlotExcitationCount(s), 0, static_cast<int>(kMaxPoints));
            for (int e = 0; e < nExcitations; e++) {
                const CExcitation* pExc = FindExcitation(s, e);
                if (!pExc || !pExc->IsLPPairUsed(s, e)) continue;
                // Excitation e of slot s drives local point e, so the same pair selects its
                // response; the band goes in relative to the first band of the range.
                const double v = pExc->GetBandValue(s, e, b - m_nFirstBand, nFirstLine, nLineCount, 0);
                if (v > 0.0) values.push_back(v);
            }
            // AverageByMethod overwrites the list, which is why it is refilled for each slot and
            // band.
            m_dExcitation[s][b] = CSEAEnergy::AverageByMethod(values.data(), static_cast<int>(values.size()), GetLPAveMethod(s));
        }
    }
}

void CSEAInputPower::Calculate() {
    CSEAProject* pProject = GetProject();
    CSEAParamElement* pImpedance = pProject ? pProject->FindParam(kKindSEAImpedance) : nullptr;
    if (!pImpedance || !HasBandRange()) return;
    const int nMethod = GetBandAveMethod();
    CalcExcitationBandValues();
    std::vector<double> standard;
    GetStandardCentresOfRange(standard);
    for (int i = 0; i < GetSlotCount(); i++) {
        if (GetSlotType(i) != 5) continue;
        for (int b = m_nFirstBand; b <= m_nLastBand; b++) {
            const double s = m_dExcitation[i][b];
            // q is the drive point's mean-square velocity in the band (s is its rms value, or
            // the mean line magnitude for method 0), so the power is q Re Z, with the energies'
            // own convention E = M q.
            const double q = nMethod == 0 ? 2.0 * BandLineFactor(b, standard) * s * s : s * s;
            // With method 0, a line factor of 10 and s = 0.1, q is 2 x 10 x 0.01 = 0.2, and an
            // impedance of 50 gives a power of 10.
            m_dValue[i][i][b] = q * pImpedance->GetValue(i, i, b);
        }
        m_nCalcFlag[i][i] = 1;
    }
}
