// CRadiationCalculator: sound transmission through one side of a shell and the trims laid on
// that side, per frequency band. The trim layers (layer 0 facing the receiving cavity) and then
// the shell's base are stacked onto the impedance of the receiving air; the impedance seen from
// the source side gives the transmission coefficient τ, at normal incidence and averaged over a
// diffuse field, with and without the trims. The trims' absorption α is their impedance on a
// rigid backing. From them: the mass-law CLF c·S·τ/(4ωV) into the side's cavity and the DLF
// c·S·α/(4ωV) that the trims add to it (c = 343 m/s, S the shell area, V the cavity volume).
//
// Band values are the mean over 21 points from the band's lower to its upper limit (20 when
// the accumulated steps pass the upper limit); the five per-band arrays are computed once and
// kept for the calculator's life.
#pragma once

#include <complex>
#include <vector>

#include "platform/base/String.h"

class COctaveManager;
class CTrim;
class CTrimMap;
class CTrimMapSet;
struct tagTRIMLAYER;

class CRadiationCalculator {
public:
    using Complex = std::complex<double>;

    // The side of the map set whose cavity is the named one (side 0 first, exact names); with
    // the fine flag the diffuse sums use 270 angle steps, else 50. Neither argument is owned.
    CRadiationCalculator(CTrimMapSet* pMapSet, COctaveManager* pBands, LPCTSTR lpszCavity, BOOL bFine = FALSE);
    ~CRadiationCalculator();
    CRadiationCalculator(const CRadiationCalculator&) = delete;
    CRadiationCalculator& operator=(const CRadiationCalculator&) = delete;

    // The side that faces the cavity; null when neither side does.
    CTrimMap* GetSideMap() const { return m_pSideMap; }

    // Per-band arrays (the band set's count), computed on the first call; null when the
    // calculator has no side map.
    const double* GetBareNormalTaus();
    const double* GetNormalTaus();     // trims weighted by coverage, the rest bare
    const double* GetBareDiffuseTaus();
    const double* GetDiffuseTaus();
    const double* GetAbsorptions();    // trims weighted by coverage, no bare term

    // The mass-law CLFs into the cavity (from the trimmed normal τ) and the DLFs the trims add to
    // it, for the first nCount bands (further values 0). FALSE, all zeros, without a side map or
    // when the cavity's volume is not positive.
    BOOL GetMassLawClfs(double* pValues, int nCount);
    BOOL GetAddedCavityDlfs(double* pValues, int nCount);

    // ---- single evaluations at an angular frequency ω (and incidence angle θ) ------------------
    // The trim whose layers the evaluations use; null for the bare shell.
    void SetCurrentTrim(CTrim* pTrim) { m_pTrim = pTrim; }
    CTrim* GetCurrentTrim() const { return m_pTrim; }
    double Tau(double dOmega, double dTheta) const;
    // The current trim on a rigid backing; 0 when the stack stays rigid.
    double Absorption(double dOmega, double dTheta) const;
    double NormalTau(double dOmega) const { return Tau(dOmega, 0.0); }
    // Δθ·Σ f(kΔθ)·sin(2kΔθ) for 0 < k < N.
    double DiffuseTau(double dOmega) const;
    double DiffuseAbsorption(double dOmega) const;
    // Band means of the above between two frequencies in Hz: 0 when the lower exceeds the upper
    // limit, the value at the limit when both are equal.
    double AverageNormalTau(double dLower, double dUpper) const;
    double AverageDiffuseTau(double dLower, double dUpper) const;
    double AverageDiffuseAbsorption(double dLower, double dUpper) const;

    // ---- the layer stack -------------------------------------------------------------------------
    // The impedance of a rigid termination.
    static const Complex kRigid;
    // Each adds a layer to the impedance Z and gives the pressure ratio across it when asked.
    static void AddPlateLayer(const tagTRIMLAYER& layer, double dOmega, double dTheta, Complex& Z, Complex* pRatio);
    void AddBaseStructure(double dOmega, double dTheta, Complex& Z, Complex* pRatio) const;
    void AddPorousLayer(const tagTRIMLAYER& layer, double dOmega, double dTheta, Complex& Z, Complex* pRatio) const;
    // The porous layer's A = Zc·γ/j and B = k_z (empirical model of fibrous materials).
    void PorousLayerProperties(double dOmega, double dTheta, double dFlowResistivity, Complex& A, Complex& B) const;
    static void LayerWaveCoefficients(const Complex& A, const Complex& B, const Complex& Z, Complex& l, Complex& m);

private:
    template <class F> double AverageOverBand(double dLower, double dUpper, F evaluate) const;
    template <class F> double DiffuseSum(F evaluate) const;
    // Fills the array once: the bare values, or the trims weighted by coverage plus, with bBare,
    // the uncovered share of the bare values.
    const double* Cache(std::vector<double>& values, double (CRadiationCalculator::*average)(double, double) const,
                        bool bTrimmed, const std::vector<double>* pBare);
    BOOL ScaledByArea(const double* pSource, double* pValues, int nCount);

    CTrimMapSet* m_pMapSet = nullptr;
    CTrimMap* m_pSideMap = nullptr;
    CTrim* m_pTrim = nullptr;
    COctaveManager* m_pBands = nullptr;
    CString m_strCavity;
    double m_dAngleStep = 0.0;
    int m_nAngles = 50;
    double m_dRho0C0 = 343.0 * 1.21;
    std::vector<double> m_bareNormal, m_normal, m_bareDiffuse, m_diffuse, m_absorption;
    double m_dMass = 0.0;
    double m_dStiffness = 0.0;
    double m_dLossFactor = 0.0;
};
