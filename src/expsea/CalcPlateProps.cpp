/*
 * Reads a shell's cross section and materials from an imported model, reduces them to a list of
 * layers, and derives per-band stiffness and modal density from that list. GetPlateProperties does
 * the lookup, CalcEquivalentEd builds on it, and CalcModalDensity builds on CalcEquivalentEd.
 * These three hand their results out through their arguments and leave the members alone. The
 * automation getters read the members, which AutoCalcPlateProperties fills by passing them as
 * those arguments, so a client has to call CalcPlateProperties first.
 */
#include "expsea/CalcPlateProps.h"

#include <cmath>

#include "core/AutomationArgs.h"
#include "core/HSEAFunction.h"
#include "core/SystemContext.h"
#include "import/ModelData.h"
#include "import/ModelFunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "platform/com/DispatchMap.h"
#include "solver/ASEAModelData.h"

IMPLEMENT_DYNCREATE(CCalcPlateProps, CCmdTarget)

namespace CalcPlateProps_cpp {
// The bending stiffness of a layer is D = E h^3 / 10.92 (Poisson's ratio 0.3); these are the
// stored constants of the two-layer formula (1/10.92 and 3/10.92 rounded as kept).
constexpr double kStiffness1 = 0.09157142857142857;
constexpr double kStiffness2 = 0.2747252747252747;
// Agrees with kStiffness1: 0.08333 / (1 - 0.3 x 0.3) = 0.0915714. Changing one without the other
// would make the three-layer formula disagree with the two-layer one for the same sheet.
constexpr double kTwelfth = 0.08333;
constexpr double kPlateFactor = 10.92;
constexpr double kTwoPi = 6.28318530717959;
constexpr double kPi = 3.14159265358979;
}  // namespace CalcPlateProps_cpp

CCalcPlateProps::CCalcPlateProps() { EnableAutomation(); }

CCalcPlateProps::CCalcPlateProps(CModelData* pModel) : m_pModel(pModel) { EnableAutomation(); }

CCalcPlateProps::~CCalcPlateProps() = default;

// The cast gives null both when there is no analytical model and when it is of another class, so
// callers have one case to test.
CModelData* GetCurrentImportedModel() {
    auto* pModel = dynamic_cast<CASEAModelData*>(GetSystemContext().GetAnalyticalModel());
    return pModel ? pModel->GetModelData(FALSE) : nullptr;
}

int CCalcPlateProps::GetPlateProperties(LPCTSTR lpszName, double& dArea, double& dAreaDensity,
                                        std::vector<tagLAYER>& layers, double& dBendingStiffness,
                                        CModelSpectrum*& pEd) {
    // The outputs are reset before the first test, so a failed lookup cannot leave values of an
    // earlier shell behind.
    dArea = dAreaDensity = dBendingStiffness = 0.0;
    pEd = nullptr;
    layers.clear();
    if (!m_pModel) return 0;
    CString strName = lpszName;
    auto* pShell = dynamic_cast<CModelShell*>(m_pModel->FindSubsystem(strName, FALSE, TRUE));
    if (!pShell) return 0;
    CModelXSection* pXSection = m_pModel->FindXSection(pShell->GetXSectionName(), FALSE);
    if (!pXSection) return 0;
    dArea = pShell->m_dArea;
    auto isotropic = [this](const CString& strMaterial) {
        return dynamic_cast<CModelIsotropicSolid*>(m_pModel->FindMaterial(strMaterial, FALSE));
    };
    // The class and the kind must both match; a cross section that passes only one of the tests
    // falls through to the return of 0.
    if (auto* pUniform = dynamic_cast<CModelUniformPlateXSection*>(pXSection);
        pUniform && pXSection->GetXSectionKind() == CModelXSection::kindUniformPlate) {
        if (CModelIsotropicSolid* pMaterial = isotropic(pUniform->GetMaterialName()))
            layers.push_back({pUniform->GetThickness(), pMaterial->m_dDensity, pMaterial->m_dTensileModulus, 0.3});
    } else if (auto* pComposite = dynamic_cast<CModelCompositPlateXSection*>(pXSection);
               pComposite && pXSection->GetXSectionKind() == CModelXSection::kindCompositePlate) {
        for (int i = 0; i < pComposite->GetLayerCount(); i++) {
            const CModelLayer* pLayer = pComposite->GetLayer(i);
            CModelIsotropicSolid* pMaterial = pLayer ? isotropic(pLayer->GetMaterialName()) : nullptr;
            // One missing or non-isotropic layer empties the whole list, because a partial stack
            // would give a wrong mass and stiffness. The call still returns 1, with a mass per
            // area of 0.
            if (!pMaterial) {
                layers.clear();
                break;
            }
            layers.push_back({pLayer->m_dThickness, pMaterial->m_dDensity, pMaterial->m_dTensileModulus, 0.3});
            // The second layer's angle field carries a stiffness value here, not an angle.
            // CalcEquivalentEd uses it as a factor on the first layer's stiffness when it is above
            // 1.
            if (i == 1) dBendingStiffness = pLayer->m_dAngle;
        }
    } else {
        return 0;
    }
    // For 1 mm at 7800 kg/m^3 and 2 mm at 1500 kg/m^3 this gives 7.8 + 3.0 = 10.8 kg/m^2.
    for (const tagLAYER& layer : layers) dAreaDensity += layer.dThickness * layer.dDensity;
    if (CMElement* pSet = m_pModel->GetFunctionSet()) {
        CString strEd;
        strEd.Format("Ed of %s (D1)", strName.GetString());
        pEd = dynamic_cast<CModelSpectrum*>(pSet->FindByName(strEd, -1, TRUE));
    }
    return 1;
}

// Finds the bending stiffness D of the layers and returns the modulus that a homogeneous plate of
// the equivalent thickness h needs for the same D, Ed = 10.92 D / h^3. pYoung replaces the modulus
// of the first layer only; the other layers keep the modulus of their material.
int CCalcPlateProps::CalcEquivalentEd(LPCTSTR lpszName, double& dArea, double& dAreaDensity, double& dThickness,
                                      const double* pYoung, CHSEAFunction& target) {
    using namespace CalcPlateProps_cpp;
    std::vector<tagLAYER> layers;
    double B = 0.0;
    CModelSpectrum* pEd = nullptr;
    dThickness = 0.0;
    if (!GetPlateProperties(lpszName, dArea, dAreaDensity, layers, B, pEd)) return 0;
    const int nLayers = static_cast<int>(layers.size());
    if (nLayers == 1) {
        dThickness = layers[0].dThickness;
    } else if (nLayers == 2 || nLayers == 3) {
        // The equivalent thickness is the total mass over the unweighted mean density. For 1 mm at
        // 7800 and 2 mm at 1500 kg/m^3 it is 10.8 / 4650 = 2.32 mm, not the geometric 3 mm.
        double dRho = 0.0, dMass = 0.0;
        for (const tagLAYER& l : layers) {
            dRho += l.dDensity;
            dMass += l.dDensity * l.dThickness;
        }
        dRho /= nLayers;
        dThickness = dRho > 0.0 ? dMass / dRho : 0.0;
    }
    const int n = static_cast<int>(target.GetFrequencyCount());
    // Without moduli, or with no layers or more than three, the call still succeeds: area, mass
    // and thickness have gone out and the target's values are untouched.
    if (!pYoung || nLayers < 1 || nLayers > 3) return 1;
    const double h = dThickness, h3 = h * h * h;
    for (int i = 0; i < n; i++) {
        const double Y = pYoung[i];
        double Ed = 0.0;
        // A band without a positive modulus keeps 0 here. With several layers the passes at the
        // end fill it; with one layer it stays 0.
        if (Y > 0.0) {
            if (nLayers == 1) {
                Ed = Y;
            } else if (nLayers == 2) {
                const double h1 = layers[0].dThickness;
                const double D1 = kStiffness1 * h1 * h1 * h1 * Y;
                double D = 0.0;
                if (B > 1.0) {
                    D = B * D1;
                } else {
                    // z is the height from the bottom of the first layer to the top of layer k.
                    // With h1 = 1 mm at 2.1e11 Pa and h2 = 2 mm at 1e8 Pa, z is 3 mm, D1 is 19.23
                    // and S is 0.2747 x 1e8 x 0.002 x 9e-6 = 0.49, so D is 19.72 Nm.
                    double z = h1, S = 0.0;
                    for (int k = 1; k < nLayers; k++) {
                        z += layers[static_cast<std::size_t>(k)].dThickness;
                        S += kStiffness2 * layers[static_cast<std::size_t>(k)].dTensileMod *
                             layers[static_cast<std::size_t>(k)].dThickness * z * z;
                    }
                    D = D1 + S;
                }
                Ed = h3 > 0.0 ? D * kPlateFactor / h3 : 0.0;
            } else {
                const tagLAYER &l1 = layers[0], &l2 = layers[1], &l3 = layers[2];
                // This is the one case that reads the target's frequencies, so they must be set
                // before the call.
                const double w = kTwoPi * *target.GetFrequencyPtr(static_cast<UINT>(i));
                const double D1 = kTwelfth * Y * std::pow(l1.dThickness, 3) / (1.0 - l1.dPoisson * l1.dPoisson);
                const double D3 = kTwelfth * l3.dTensileMod * std::pow(l3.dThickness, 3) / (1.0 - l3.dPoisson * l3.dPoisson);
                // Distance between the mid-planes of the two outer layers: for 1, 2 and 1 mm it is
                // 2 + (1 + 1) / 2 = 3 mm.
                const double d = l2.dThickness + (l1.dThickness + l3.dThickness) / 2.0;
                const double G2 = 0.5 * l2.dTensileMod / (1.0 + l2.dPoisson);
                // q adds the shear compliance of the middle layer to the stretching compliances of
                // the outer ones. The shear term grows with frequency, so D falls towards D1 + D3,
                // the stiffness of two uncoupled outer layers, in high bands.
                const double q = l2.dThickness * w * std::sqrt(dAreaDensity / (D1 + D3)) / G2 +
                                 1.0 / (l3.dTensileMod * l3.dThickness) + 1.0 / (Y * l1.dThickness);
                const double D = D1 + D3 + d * d / q;
                // Zero moduli or thicknesses can make D infinite or NaN; such a band becomes 0 and
                // is filled below.
                Ed = h3 > 0.0 && std::isfinite(D) ? D * kPlateFactor / h3 : 0.0;
            }
        }
        *target.GetValuePtr(i) = Ed;
    }
    if (nLayers > 1) {
        // Going downwards lets a whole run of gaps take the next valid band above it; the second
        // pass then covers gaps at the top end. The values 0, 0, 5, 0, 7, 0 become 5, 5, 5, 7, 7,
        // 7. If no band is positive, nothing changes.
        for (int i = n - 2; i >= 0; i--)
            if (!(*target.GetValuePtr(i) > 0.0)) *target.GetValuePtr(i) = *target.GetValuePtr(i + 1);
        for (int i = 1; i < n; i++)
            if (!(*target.GetValuePtr(i) > 0.0)) *target.GetValuePtr(i) = *target.GetValuePtr(i - 1);
    }
    return 1;
}

void CCalcPlateProps::CalcModalDensity(LPCTSTR lpszName, const double* pYoung, CHSEAFunction& target) {
    using namespace CalcPlateProps_cpp;
    const UINT n = target.GetFrequencyCount();
    auto* pEd = new CHSEAFunction("", n, nullptr, 0);
    // The working spectrum needs the target's frequencies because the three-layer stiffness
    // depends on them.
    for (UINT i = 0; i < n; i++) *pEd->GetFrequencyPtr(i) = *target.GetFrequencyPtr(i);
    double A = 0.0, m = 0.0, h = 0.0;
    // The result can be ignored: when the shell cannot be read, h stays 0, so D is 0 and each band
    // below gets 0.
    CalcEquivalentEd(lpszName, A, m, h, pYoung, *pEd);
    for (UINT i = 0; i < n; i++) {
        const double Ed = *pEd->GetValuePtr(static_cast<int>(i));
        // Turns Ed back into a stiffness. With A = 1 m^2, m = 7.8 kg/m^2, h = 1 mm and Ed = 2.1e11
        // Pa, D is 19.23 and the modal density 0.0507.
        const double D = kStiffness1 * Ed * h * h * h;
        *target.GetValuePtr(static_cast<int>(i)) = Ed > 0.0 && D > 0.0 ? A * std::sqrt(m) * 0.25 / kPi / std::sqrt(D) : 0.0;
    }
    pEd->InternalRelease();
}

// ---- automation -----------------------------------------------------------------------------------

BEGIN_DISPATCH_MAP(CCalcPlateProps, CCmdTarget)
    DISP_FUNCTION(CCalcPlateProps, "GetPlateArea", AutoGetPlateArea, VT_R8, VTS_NONE)
    DISP_FUNCTION(CCalcPlateProps, "GetPlateAreaDensity", AutoGetPlateAreaDensity, VT_R8, VTS_NONE)
    DISP_FUNCTION(CCalcPlateProps, "GetPlateBendingStiffness", AutoGetPlateBendingStiffness, VT_R8, VTS_NONE)
    DISP_FUNCTION(CCalcPlateProps, "GetPlateLayerCount", AutoGetPlateLayerCount, VT_I4, VTS_NONE)
    DISP_FUNCTION(CCalcPlateProps, "GetPlateLayerThickness", AutoGetPlateLayerThickness, VT_R8, VTS_I4)
    DISP_FUNCTION(CCalcPlateProps, "GetPlateLayerDensity", AutoGetPlateLayerDensity, VT_R8, VTS_I4)
    DISP_FUNCTION(CCalcPlateProps, "GetPlateLayerTensileMod", AutoGetPlateLayerTensileMod, VT_R8, VTS_I4)
    DISP_FUNCTION(CCalcPlateProps, "GetPlateLayerPoissonRatio", AutoGetPlateLayerPoissonRatio, VT_R8, VTS_I4)
    DISP_FUNCTION(CCalcPlateProps, "GetPlateSpecEd", AutoGetPlateSpecEd, VT_R8, VTS_I4)
    DISP_FUNCTION(CCalcPlateProps, "CalcPlateProperties", AutoCalcPlateProperties, VT_BOOL, VTS_BSTR)
END_DISPATCH_MAP()

const tagLAYER& CCalcPlateProps::LayerAt(LONG i) const {
    // Indices start at 0. The check also covers calls made before any layers were read, when the
    // list is empty.
    if (i < 0 || i >= static_cast<LONG>(m_layers.size())) ThrowArgumentError(kDispErrRange, 1);
    return m_layers[static_cast<std::size_t>(i)];
}

double CCalcPlateProps::AutoGetPlateArea() { return m_dArea; }
double CCalcPlateProps::AutoGetPlateAreaDensity() { return m_dAreaDensity; }
double CCalcPlateProps::AutoGetPlateBendingStiffness() { return m_dBendingStiffness; }
LONG CCalcPlateProps::AutoGetPlateLayerCount() { return static_cast<LONG>(m_layers.size()); }
double CCalcPlateProps::AutoGetPlateLayerThickness(LONG i) { return LayerAt(i).dThickness; }
double CCalcPlateProps::AutoGetPlateLayerDensity(LONG i) { return LayerAt(i).dDensity; }
double CCalcPlateProps::AutoGetPlateLayerTensileMod(LONG i) { return LayerAt(i).dTensileMod; }
double CCalcPlateProps::AutoGetPlateLayerPoissonRatio(LONG i) { return LayerAt(i).dPoisson; }

// Unlike the layer getters, a missing spectrum or a band out of range gives 0 here and raises no
// error.
double CCalcPlateProps::AutoGetPlateSpecEd(LONG nBand) {
    if (!m_pEd || nBand < 0 || nBand >= static_cast<LONG>(m_pEd->GetValues().size())) return 0.0;
    return m_pEd->GetValues()[static_cast<std::size_t>(nBand)];
}

BOOL CCalcPlateProps::AutoCalcPlateProperties(LPCTSTR lpszName) {
    // A name outside the project raises an error before the members are touched, so the last
    // results remain. A known name that is no readable shell returns 0 and resets them.
    if (!lpszName || !GetSystemContext().IsProjectSubsystem(lpszName)) ThrowArgumentError(kDispErrBadValue, 1);
    return GetPlateProperties(lpszName, m_dArea, m_dAreaDensity, m_layers, m_dBendingStiffness, m_pEd);
}
