/*
 * Models sound passing through a layered shell as a chain of impedances and turns the result into
 * per-band coefficients. A single evaluation starts from a termination, the receiving air for Tau
 * or kRigid for Absorption, and lets each layer replace Z by the impedance seen on its other face.
 * DiffuseSum then integrates over the angle of incidence, AverageOverBand over frequency, and
 * Cache over the trims by coverage. The evaluations read the current trim from m_pTrim, which
 * Cache itself moves, so a trim chosen with SetCurrentTrim does not survive the filling of an
 * array.
 */
#include "solver/RadiationCalculator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/OctaveManager.h"
#include "solver/Trim.h"
#include "solver/TrimMap.h"

namespace {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717959;
// The header's m_dRho0C0 repeats these two values as 343.0 * 1.21, so a change here has to be made
// there too.
constexpr double kSoundSpeed = 343.0;  // m/s
constexpr double kAirDensity = 1.21;   // kg/m³
// A solid trim layer's bending stiffness factor and its fixed loss factor.
constexpr double kBendingFactor = 0.08333;
// Applies to plate layers only; the shell's base brings its own loss factor from
// GetBaseProperties.
constexpr double kLayerLossFactor = 0.01;
// Points of a band average: the lower limit and 20 steps of a twentieth of the band.
constexpr int kBandPoints = 21;
// Has to stay 1 / (kBandPoints - 1), or the points no longer span the band from limit to limit.
constexpr double kBandStep = 0.05;

using Complex = CRadiationCalculator::Complex;
constexpr Complex j(0.0, 1.0);

// A gap goes through the porous formulas too; with a flow resistivity of 0 they reduce to plain
// air.
bool IsPorous(int nType) {
    return nType == tagTRIMLAYER::typeGap || nType == tagTRIMLAYER::typeFoam || nType == tagTRIMLAYER::typeFiber;
}

}  // namespace

// A marker that is compared exactly, so it must be assigned and never be the outcome of
// arithmetic.
const Complex CRadiationCalculator::kRigid(3.4028234663852886e38, 0.0);

CRadiationCalculator::CRadiationCalculator(CTrimMapSet* pMapSet, COctaveManager* pBands, LPCTSTR lpszCavity,
                                           BOOL bFine)
    : m_pMapSet(pMapSet), m_pBands(pBands), m_strCavity(lpszCavity), m_nAngles(bFine ? 270 : 50) {
    // 50 steps are 1.8 degrees each, 270 steps a third of a degree.
    m_dAngleStep = kPi * 0.5 / m_nAngles;
    for (int nSide = 0; pMapSet && nSide < 2 && !m_pSideMap; ++nSide) {
        CTrimMap* pMap = pMapSet->GetTrimMap(nSide);
        if (pMap && pMap->GetCavityName() == m_strCavity)
            m_pSideMap = pMap;
    }
    // Without a matching side the base values stay 0 and Cache returns null for the arrays.
    if (m_pSideMap)
        m_pSideMap->GetBaseProperties(m_dMass, m_dStiffness, m_dLossFactor);
}

CRadiationCalculator::~CRadiationCalculator() = default;

// ---- the layer stack ----------------------------------------------------------------------------

void CRadiationCalculator::AddPlateLayer(const tagTRIMLAYER& layer, double dOmega, double dTheta, Complex& Z,
                                         Complex* pRatio) {
    // A plate on a rigid backing cannot move, so the stack stays rigid. Adding the layer's term
    // would give Z an imaginary part, and later comparisons with kRigid would fail.
    if (Z == kRigid) {
        if (pRatio)
            *pRatio = 1.0;
        return;
    }
    const double nu = layer.GetPoissonRatio();
    const double h = layer.dThickness;
    // For example E = 2.1e11 Pa, h = 1 mm and nu = 0.3 give D = 0.08333 * 210 / 0.91, about 19.2
    // N·m.
    const double D = kBendingFactor * layer.dTensileModulus * h * h * h / (1.0 - nu * nu);
    const double m = layer.dDensity * h;
    const double kappa = std::sin(dTheta) * dOmega / kSoundSpeed;
    const double kappa4 = kappa * kappa * kappa * kappa;
    // Mass and bending stiffness act against each other, and the loss factor turns part of the
    // stiffness term into a positive real resistance. At normal incidence kappa is 0 and only the
    // mass counts. dOmega must not be 0, as the stiffness term is divided by it.
    const Complex Znew = Z + j * (dOmega * m - D * Complex(1.0, kLayerLossFactor) * kappa4 / dOmega);
    // Both faces of the plate move with the same velocity, so the pressures relate as the
    // impedances. This needs the old Z, hence before the assignment.
    if (pRatio)
        *pRatio = Z / Znew;
    Z = Znew;
}

// The same sum as for a plate layer, but with the shell's own mass, stiffness and loss. It has no
// rigid case, because Tau starts from a finite Z.
void CRadiationCalculator::AddBaseStructure(double dOmega, double dTheta, Complex& Z, Complex* pRatio) const {
    const double kappa = std::sin(dTheta) * dOmega / kSoundSpeed;
    const double kappa4 = kappa * kappa * kappa * kappa;
    const Complex Znew = Z + j * (dOmega * m_dMass - m_dStiffness * Complex(1.0, m_dLossFactor) * kappa4 / dOmega);
    if (pRatio)
        *pRatio = Z / Znew;
    Z = Znew;
}

void CRadiationCalculator::PorousLayerProperties(double dOmega, double dTheta, double dFlowResistivity, Complex& A,
                                                 Complex& B) const {
    const double k0 = dOmega / kSoundSpeed;
    // X = ρ0·f/σ; without flow resistance the layer is air.
    const double X = dFlowResistivity == 0.0 ? std::numeric_limits<double>::infinity()
                                             : kAirDensity * dOmega / kTwoPi / dFlowResistivity;
    struct Coefficients {
        double a1, b1, a2, b2, a3, b3, a4, b4;
    };
    static constexpr Coefficients kLow{0.396, 0.458, 0.135, 0.646, 0.0668, 0.707, 0.196, 0.549};
    static constexpr Coefficients kHigh{0.179, 0.674, 0.102, 0.705, 0.0235, 0.887, 0.0875, 0.77};
    // At 1000 Hz a resistivity of 50000 gives X = 0.0242 and the low set, 20000 gives 0.0605 and
    // the high set. An infinite X makes the powers 0, which leaves gamma = j·k0 and Zc = rho0·c.
    const Coefficients& c = X <= 0.025 ? kLow : kHigh;
    const Complex gamma = k0 * Complex(c.a1 * std::pow(X, -c.b1), 1.0 + c.a2 * std::pow(X, -c.b2));
    const Complex kp = -j * gamma;
    const Complex s = k0 * std::sin(dTheta) / gamma;
    // The wave keeps its wavenumber along the surface: kz² = kp² - (k0·sin θ)². For air this is
    // k0·cos θ.
    const Complex kz = kp * std::sqrt(1.0 + s * s);
    const Complex Zc = m_dRho0C0 * Complex(1.0 + c.a3 * std::pow(X, -c.b3), -c.a4 * std::pow(X, -c.b4));
    A = Zc * gamma / j;
    B = kz;
}

void CRadiationCalculator::LayerWaveCoefficients(const Complex& A, const Complex& B, const Complex& Z, Complex& l,
                                                 Complex& m) {
    // On a rigid backing the term A / Z / B vanishes and both waves are equally strong. A zero B
    // takes this branch too, which avoids dividing by it below.
    if (Z == kRigid || std::abs(B) == 0.0) {
        l = m = 1.0;
        return;
    }
    const Complex c = A / Z / B;
    l = 1.0 + c;
    m = 1.0 - c;
}

void CRadiationCalculator::AddPorousLayer(const tagTRIMLAYER& layer, double dOmega, double dTheta, Complex& Z,
                                          Complex* pRatio) const {
    Complex A, B;
    PorousLayerProperties(dOmega, dTheta, layer.dFlowResistivity, A, B);
    // The field in the layer is two waves running in opposite directions, and x is their phase
    // change over the thickness. At zero thickness on a finite Z the formula below gives back Z.
    const Complex x = B * layer.dThickness;
    const Complex ePlus = std::exp(j * x);
    const Complex eMinus = std::exp(-j * x);
    Complex l, m;
    LayerWaveCoefficients(A, B, Z, l, m);
    const Complex o = l * ePlus;
    const Complex t = m * eMinus;
    const Complex Znew = A * (o + t) / (o - t) / B;
    if (pRatio) {
        // Going back through the layer from the new face with unit pressure there gives the
        // pressure at the old face. In air backed by Z0 only one wave remains and the ratio's
        // magnitude is 1.
        LayerWaveCoefficients(A, B, Znew, l, m);
        *pRatio = 0.5 * (l * eMinus + m * ePlus);
    }
    Z = Znew;
}

// ---- single evaluations -------------------------------------------------------------------------

double CRadiationCalculator::Tau(double dOmega, double dTheta) const {
    const double Z0 = m_dRho0C0 / std::cos(dTheta);
    Complex Z = Z0;
    Complex ratio;
    double r = 1.0;
    if (m_pTrim) {
        // Layer 0 faces the receiving cavity, so the stack grows from there towards the shell.
        // Without a trim the air loads the base directly.
        for (int i = 0; i < m_pTrim->GetLayerCount(); ++i) {
            const tagTRIMLAYER& layer = *m_pTrim->GetLayer(i);
            if (layer.nType == tagTRIMLAYER::typePlate)
                AddPlateLayer(layer, dOmega, dTheta, Z, &ratio);
            else if (IsPorous(layer.nType))
                AddPorousLayer(layer, dOmega, dTheta, Z, &ratio);
            else
                continue;
            // Layers of other types skip this line, as ratio would still hold the previous layer's
            // value. Magnitudes suffice, since only the squared magnitude is returned.
            r *= std::abs(ratio);
        }
    }
    AddBaseStructure(dOmega, dTheta, Z, &ratio);
    r *= std::abs(ratio);
    // 2d / (d + 1) is the source-side surface pressure per incident pressure, and r carries it
    // through to the receiving air. A bare base of 10 kg/m² at 1000 Hz and normal incidence gives
    // about 2.0 * 0.0066, so tau is about 1.7e-4.
    const Complex d = Z / Z0;
    const double a = std::abs(2.0 * d / (d + 1.0)) * r;
    return a * a;
}

double CRadiationCalculator::Absorption(double dOmega, double dTheta) const {
    Complex Z = kRigid;
    if (m_pTrim) {
        // Opposite order to Tau: from the layer on the shell outwards to layer 0, where the sound
        // arrives. The shell itself is the rigid backing, so AddBaseStructure is not used.
        for (int i = m_pTrim->GetLayerCount() - 1; i >= 0; --i) {
            const tagTRIMLAYER& layer = *m_pTrim->GetLayer(i);
            if (layer.nType == tagTRIMLAYER::typePlate)
                AddPlateLayer(layer, dOmega, dTheta, Z, nullptr);
            else if (IsPorous(layer.nType))
                AddPorousLayer(layer, dOmega, dTheta, Z, nullptr);
        }
    }
    // Reached without layers or with plates alone; such a stack reflects everything.
    if (Z == kRigid)
        return 0.0;
    const Complex y = m_dRho0C0 / std::cos(dTheta) / Z;
    const Complex R = (1.0 - y) / (1.0 + y);
    return 1.0 - std::norm(R);
}

template <class F> double CRadiationCalculator::DiffuseSum(F evaluate) const {
    double dSum = 0.0;
    // The weight sin 2θ is 0 at both ends, so they are left out, which also avoids the division by
    // cos θ at 90 degrees. The weight integrates to 1: a constant 1 gives 0.9997 with 50 steps.
    for (int k = 1; k < m_nAngles; ++k) {
        const double theta = k * m_dAngleStep;
        dSum += evaluate(theta) * std::sin(2.0 * theta);
    }
    return m_dAngleStep * dSum;
}

double CRadiationCalculator::DiffuseTau(double dOmega) const {
    return DiffuseSum([&](double theta) { return Tau(dOmega, theta); });
}

double CRadiationCalculator::DiffuseAbsorption(double dOmega) const {
    return DiffuseSum([&](double theta) { return Absorption(dOmega, theta); });
}

template <class F> double CRadiationCalculator::AverageOverBand(double dLower, double dUpper, F evaluate) const {
    if (dLower > dUpper)
        return 0.0;
    // A band without width has one point (stepping by 0 would never pass the upper limit).
    if (dLower == dUpper)
        return evaluate(kTwoPi * dLower);
    const double dStep = (dUpper - dLower) * kBandStep;
    double dSum = 0.0;
    int nPoints = 0;
    // Limits are in Hz, evaluate takes angular frequency. A band from 900 to 1100 Hz is sampled
    // every 10 Hz.
    for (double f = dLower; nPoints < kBandPoints && f <= dUpper; f += dStep, ++nPoints)
        dSum += evaluate(kTwoPi * f);
    // Divides by the points really taken, because rounding can drop the last one.
    return nPoints ? dSum / nPoints : 0.0;
}

double CRadiationCalculator::AverageNormalTau(double dLower, double dUpper) const {
    return AverageOverBand(dLower, dUpper, [this](double w) { return NormalTau(w); });
}

double CRadiationCalculator::AverageDiffuseTau(double dLower, double dUpper) const {
    return AverageOverBand(dLower, dUpper, [this](double w) { return DiffuseTau(w); });
}

double CRadiationCalculator::AverageDiffuseAbsorption(double dLower, double dUpper) const {
    return AverageOverBand(dLower, dUpper, [this](double w) { return DiffuseAbsorption(w); });
}

// ---- band arrays --------------------------------------------------------------------------------

const double* CRadiationCalculator::Cache(std::vector<double>& values,
                                          double (CRadiationCalculator::*average)(double, double) const,
                                          bool bTrimmed, const std::vector<double>* pBare) {
    if (!m_pSideMap)
        return nullptr;
    const int nBands = m_pBands ? m_pBands->GetCount() : 0;
    // The size alone marks an array as filled, so later changes to the trims or band limits do not
    // reach it.
    if (values.size() == static_cast<std::size_t>(nBands) && nBands > 0)
        return values.data();
    values.assign(static_cast<std::size_t>(nBands), 0.0);
    if (!bTrimmed) {
        // The bare values need the current trim cleared, or Tau would stack its layers.
        m_pTrim = nullptr;
        for (int i = 0; i < nBands; ++i)
            values[i] = (this->*average)(m_pBands->GetLowerFrequency(i), m_pBands->GetUpperFrequency(i));
        return values.data();
    }
    for (int t = 0; t < m_pSideMap->GetTrimCount(); ++t) {
        m_pTrim = m_pSideMap->GetTrim(t);
        const double dCoverage = m_pTrim->GetCoverage();
        for (int i = 0; i < nBands; ++i)
            values[i] +=
                dCoverage * (this->*average)(m_pBands->GetLowerFrequency(i), m_pBands->GetUpperFrequency(i));
    }
    if (pBare) {
        // With a total coverage of 0.8 the bare value enters with weight 0.2.
        const double dUncovered = 1.0 - m_pSideMap->GetTotalCoverage();
        for (int i = 0; i < nBands; ++i)
            values[i] += dUncovered * (*pBare)[i];
    }
    return values.data();
}

const double* CRadiationCalculator::GetBareNormalTaus() {
    return Cache(m_bareNormal, &CRadiationCalculator::AverageNormalTau, false, nullptr);
}

const double* CRadiationCalculator::GetNormalTaus() {
    // The bare array has to be filled first, because Cache reads it by index for the uncovered
    // share.
    if (!GetBareNormalTaus())
        return nullptr;
    return Cache(m_normal, &CRadiationCalculator::AverageNormalTau, true, &m_bareNormal);
}

const double* CRadiationCalculator::GetBareDiffuseTaus() {
    return Cache(m_bareDiffuse, &CRadiationCalculator::AverageDiffuseTau, false, nullptr);
}

const double* CRadiationCalculator::GetDiffuseTaus() {
    if (!GetBareDiffuseTaus())
        return nullptr;
    return Cache(m_diffuse, &CRadiationCalculator::AverageDiffuseTau, true, &m_bareDiffuse);
}

const double* CRadiationCalculator::GetAbsorptions() {
    // No bare term is passed, in keeping with Absorption giving 0 for a shell without trim.
    return Cache(m_absorption, &CRadiationCalculator::AverageDiffuseAbsorption, true, nullptr);
}

BOOL CRadiationCalculator::ScaledByArea(const double* pSource, double* pValues, int nCount) {
    // Cleared before the checks, so that a FALSE return and bands beyond the band set leave zeros.
    for (int i = 0; pValues && i < nCount; ++i)
        pValues[i] = 0.0;
    if (!m_pSideMap || !pSource || !(m_pSideMap->GetCavityVolume() > 0.0))
        return FALSE;
    // S = 2 m² and V = 3 m³ give 57.2; a coefficient of 0.01 at 1000 Hz then becomes 57.2 * 0.01 /
    // 6283, about 9.1e-5.
    const double dFactor = m_pSideMap->GetShellArea() * kSoundSpeed * 0.25 / m_pSideMap->GetCavityVolume();
    const int n = std::min(nCount, m_pBands->GetCount());
    for (int i = 0; pValues && i < n; ++i)
        pValues[i] = dFactor * pSource[i] / (kTwoPi * m_pBands->GetFrequency(i));
    return TRUE;
}

BOOL CRadiationCalculator::GetMassLawClfs(double* pValues, int nCount) {
    return ScaledByArea(GetNormalTaus(), pValues, nCount);
}

BOOL CRadiationCalculator::GetAddedCavityDlfs(double* pValues, int nCount) {
    return ScaledByArea(GetAbsorptions(), pValues, nCount);
}
