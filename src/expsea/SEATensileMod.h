// CSEATensileMod ("Tensile Modulus", kind 21): the Young's modulus of the base layer of each
// structural slot's plate per band, from a bending stiffness D found either from the measured
// point impedance of each local point or from the measured energy and the plate's radiation,
// and the layer build-up of the plate from the imported model. value[i][i][b] holds it.
#pragma once

#include <vector>

#include "expsea/CalcPlateProps.h"
#include "expsea/SEAParamElement.h"

class CModelSpectrum;

// 12 (1 - nu1^2) / t1^3 x D / g when g > 1, else x (D - (t1 + t2)^2 t2 E2 / 4 / (1 - nu2^2)).
double LayerModulus(double D, double t1, double nu1, double t2, double E2, double nu2, double g);

class CSEATensileMod : public CSEAParamElement {
    DECLARE_SERIAL(CSEATensileMod)
public:
    static constexpr double kTwoPi = 6.28318530717959;

    CSEATensileMod();  // for loading
    explicit CSEATensileMod(CMElement* pParent);
    ~CSEATensileMod() override;

    // By impedance when the setting "DAQ_CalcEpByZ" is present and not 0, by energy otherwise.
    // Returns 1.
    int Calculate();
    void CalcByImpedance();
    void CalcByEnergy();
    // A slot with more than 60 local points is refused with a message and stays uncalculated.
    void CalcSlotByImpedance(int i, double dAreaDensity, const std::vector<tagLAYER>& layers, double g,
                             CModelSpectrum* pEd);
    void CalcSlotByEnergy(int i, double dArea, double dAreaDensity, const std::vector<tagLAYER>& layers, double g,
                          CModelSpectrum* pEd);
    // D per band (0 without an energy element).
    void BendingStiffnessFromEnergy(int i, double dArea, double dAreaDensity, double* pD);
    double MeanImpedanceResponse(int i, int b);
    double ModulusFromStiffness(int b, double dAreaDensity, double D, const std::vector<tagLAYER>& layers, double g,
                                CModelSpectrum* pEd) const;
    double ConstrainedLayerModulus(int b, double E0, double D, double dAreaDensity, double Ed,
                                   const std::vector<tagLAYER>& layers) const;
    void AverageOverLPs();
    void LogPerLP();

    // (1/64) / m'' / Re(1/Z)^2 when Re Z > 0, else 0.
    static double BendingStiffnessFromImpedance(double reZ, double imZ, double dAreaDensity);
    // The setting "DAQ_CalcEpByZ" of the application's options; -1 when absent.
    static int ReadCalcEpByZ();

    double GetLPTensileModulus(int i, int k, int b) const;

private:
    // The structural slots (with their names) whose model shells give plate properties.
    template <class F> void ForEachPlate(F&& f);

    double m_dLPTensileModulus[kSlots][kMaxPoints][kBands] = {};
    std::vector<int> m_slotsByImpedance;
};
