// CSEAInputPower ("Input Power", kind 6): the input power per band into each structural slot of
// a CD experiment measured by power injection, from the excitation band values and the point
// impedance element. value[i][i][b] holds the power into slot i; calc flag [i][i] is 1.
#pragma once

#include "expsea/SEAParamElement.h"

class CSEAInputPower : public CSEAParamElement {
    DECLARE_SERIAL(CSEAInputPower)
public:
    CSEAInputPower();  // for loading
    // "Input Power", kind 6; with the SEA results as parent it takes over the run's set-up.
    explicit CSEAInputPower(CMElement* pParent);
    ~CSEAInputPower() override;

    // Per structural slot i and band b: q x Z(i, i, b) with q = 2 N s^2 (BandAveMethod 0, N the
    // band's line count as the energies take it, CSEAParamElement::BandLineFactor) or s^2
    // (method 1), s the excitation band value and Z the value of the project's impedance
    // element: q is the mean-square velocity that the energies take (E = M q), so the power is
    // that of the drive point, not half of it. Nothing is computed (all flags 0) without an
    // impedance element or band range.
    void Calculate();
    // Excitation band value [s][b]: the drive-point band values of the excitations of slot s
    // whose drive-point pair is switched on, averaged as the energies average their excitations
    // (LPAveMethod of slot s, positive values only; 0 when there is none). Power and energies
    // then stand for the same excitations, however hard each point was hit.
    void CalcExcitationBandValues();
    double GetExcitationBandValue(int s, int b) const;

private:
    double m_dExcitation[kSlots][kBands] = {};
};
