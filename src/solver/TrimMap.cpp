#include "solver/TrimMap.h"

#include <algorithm>

#include "import/ModelData.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "platform/base/Archive.h"
#include "solver/SolverMessage.h"
#include "solver/TrimDatabase.h"

IMPLEMENT_SERIAL(CTrimMap, CHSEATableData, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CTrimMapSet, CMElement, VERSIONABLE_SCHEMA | 1)

const char* const CTrimMap::kPositiveName = "Positive";
const char* const CTrimMap::kNegativeName = "Negative";

namespace {

constexpr UINT IDS_TRIM_BASE_NOT_UNIFORM_PLATE = 8097;  // %s: cross section, %s: shell
constexpr UINT IDS_TRIM_BASE_NOT_ISOTROPIC = 8098;      // %s: material, %s: shell

// Loss factors of the base: the shell's own plate and every layer bonded to it.
constexpr double kPlateLossFactor = 0.01;
constexpr double kBondedLossFactor = 0.1;
// The plate's bending stiffness factor, as the stored models were computed with it.
constexpr double kTrimMapBendingFactor = 0.08333;
constexpr double kGapDensity = 1.21;

template <class T> T* As(CObject* pObject) { return dynamic_cast<T*>(pObject); }

}  // namespace

// ---- CTrimMap ---------------------------------------------------------------------------------

CTrimMap::CTrimMap() = default;

CTrimMap::CTrimMap(LPCTSTR lpszName, CMElement* pOwner, LPCTSTR lpszShell, LPCTSTR lpszCavity, int nSide)
    : CHSEATableData(lpszName, pOwner, kID), m_strShell(lpszShell), m_strCavity(lpszCavity), m_nSide(nSide) {}

CTrimMap::~CTrimMap() = default;

CTrim* CTrimMap::GetTrim(int nIndex) const {
    return nIndex >= 0 && nIndex < GetTrimCount() ? m_trims[static_cast<std::size_t>(nIndex)].get() : nullptr;
}

void CTrimMap::AddTrim(CTrim* pTrim) {
    if (pTrim)
        m_trims.emplace_back(pTrim);
}

void CTrimMap::RemoveTrim(CTrim* pTrim) {
    auto it = std::find_if(m_trims.begin(), m_trims.end(), [pTrim](const auto& p) { return p.get() == pTrim; });
    if (it != m_trims.end())
        m_trims.erase(it);
}

double CTrimMap::GetTotalCoverage() const {
    double dTotal = 0.0;
    for (const auto& pTrim : m_trims)
        dTotal += pTrim->GetCoverage();
    return dTotal;
}

BOOL CTrimMap::Differs(const CTrimMap& other) const {
    if (GetTrimCount() != other.GetTrimCount())
        return TRUE;
    for (int i = 0; i < GetTrimCount(); ++i)
        if (GetTrim(i)->Differs(*other.GetTrim(i)))
            return TRUE;
    return FALSE;
}

tagTRIMLAYER* CTrimMap::GetBaseLayer(int nIndex) const {
    return nIndex >= 0 && nIndex < GetBaseLayerCount() ? m_baseLayers[static_cast<std::size_t>(nIndex)].get()
                                                        : nullptr;
}

void CTrimMap::AddBaseLayer(tagTRIMLAYER* pLayer) {
    if (!pLayer)
        return;
    m_baseLayers.emplace_back(pLayer);
    UpdateBaseProperties();
}

void CTrimMap::GetBaseProperties(double& dMass, double& dStiffness, double& dLossFactor) const {
    dMass = m_dBaseMass;
    dStiffness = m_dBaseStiffness;
    dLossFactor = m_dBaseLossFactor;
}

void CTrimMap::ComputeBaseProperties(const std::vector<const tagTRIMLAYER*>& layers, double& dMass,
                                     double& dStiffness, double& dLossFactor) {
    dMass = dStiffness = dLossFactor = 0.0;
    if (layers.empty())
        return;
    const tagTRIMLAYER& l0 = *layers[0];
    const double nu0 = l0.GetPoissonRatio();
    const double D0 = kTrimMapBendingFactor * l0.dTensileModulus * l0.dThickness * l0.dThickness * l0.dThickness /
                      (1.0 - nu0 * nu0);
    dMass = l0.dDensity * l0.dThickness;
    dStiffness = D0;
    dLossFactor = kPlateLossFactor;
    if (layers.size() < 2)
        return;
    // A bonded layer adds its membrane stiffness about the middle of the two layers.
    const tagTRIMLAYER& l1 = *layers[1];
    const double nu1 = l1.GetPoissonRatio();
    const double H = l0.dThickness + l1.dThickness;
    const double D1 = D0 + l1.dTensileModulus * l1.dThickness * H * H / (4.0 * (1.0 - nu1 * nu1));
    const double eta1 = (kPlateLossFactor * l0.dTensileModulus * l0.dThickness +
                         kBondedLossFactor * l1.dTensileModulus * l1.dThickness) *
                        H * H / (4.0 * D1);
    dMass += l1.dDensity * l1.dThickness;
    dStiffness = D1;
    dLossFactor = eta1;
    if (layers.size() != 3)
        return;
    const tagTRIMLAYER& l2 = *layers[2];
    const double nu2 = l2.GetPoissonRatio();
    const double H2 = H + l2.dThickness;
    const double D2 = D1 + l2.dTensileModulus * l2.dThickness * H2 * H2 / (4.0 * (1.0 - nu2 * nu2));
    const double eta2 = (12.0 * (1.0 - nu1 * nu1) * D1 * eta1 / (l1.dThickness * l1.dThickness) +
                         kBondedLossFactor * l2.dTensileModulus * l2.dThickness) *
                        H2 * H2 / (4.0 * D2);
    dMass += l2.dDensity * l2.dThickness;
    dStiffness = D2;
    dLossFactor = eta2;
}

void CTrimMap::UpdateBaseProperties() {
    std::vector<const tagTRIMLAYER*> layers;
    for (const auto& pLayer : m_baseLayers)
        layers.push_back(pLayer.get());
    ComputeBaseProperties(layers, m_dBaseMass, m_dBaseStiffness, m_dBaseLossFactor);
}

BOOL CTrimMap::InitFromModel(CModelData* pModel) {
    if (!pModel)
        return FALSE;
    CString strShell = m_strShell;
    auto* pShell = As<CModelShell>(pModel->FindSubsystem(strShell, TRUE, FALSE));
    if (!pShell)
        return FALSE;
    m_dShellArea = pShell->m_dArea;
    m_dShellPerimeter = pShell->m_dPerimeter;
    if (!m_strCavity.IsEmpty()) {
        CString strCavity = m_strCavity;
        if (auto* pCavity = As<CModelCavity>(pModel->FindSubsystem(strCavity, FALSE, FALSE)))
            m_dCavityVolume = pCavity->m_dVolume;
    }
    m_trims.clear();
    CModelTrimXSection* pSection = pModel->GetTrim(m_strShell, m_nSide);
    const BOOL bBase = BuildBaseLayers(pModel, pSection);
    auto pTrim = std::make_unique<CTrim>();
    MakeTrimFromSection(pModel, pSection, *pTrim);
    if (pTrim->GetLayerCount() > 0) {
        pTrim->SetCoverage(1.0);
        m_trims.push_back(std::move(pTrim));
    }
    return bBase;
}

BOOL CTrimMap::BuildBaseLayers(CModelData* pModel, CModelTrimXSection* pSection) {
    m_baseLayers.clear();
    UpdateBaseProperties();
    CString strShell = m_strShell;
    auto* pShell = As<CModelShell>(pModel->FindSubsystem(strShell, FALSE, FALSE));
    if (!pShell)
        return FALSE;
    // The base needs a uniform plate of an isotropic solid; anything else leaves it empty.
    CModelXSection* pXSection = pModel->FindXSection(pShell->GetXSectionName(), TRUE);
    if (!pXSection)
        return FALSE;
    auto* pPlate = As<CModelUniformPlateXSection>(pXSection);
    if (!pPlate) {
        ShowSolverMessage(IDS_TRIM_BASE_NOT_UNIFORM_PLATE, pXSection->GetName().GetString(), pShell->GetName().GetString());
        return FALSE;
    }
    CModelMaterial* pMaterial = pModel->FindMaterial(pPlate->GetMaterialName(), TRUE);
    if (!pMaterial)
        return FALSE;
    auto* pSolid = As<CModelIsotropicSolid>(pMaterial);
    if (!pSolid) {
        ShowSolverMessage(IDS_TRIM_BASE_NOT_ISOTROPIC, pMaterial->GetName().GetString(), pShell->GetName().GetString());
        return FALSE;
    }
    auto solidLayer = [](double dThickness, const CModelIsotropicSolid& solid) {
        auto* pLayer = new tagTRIMLAYER;
        pLayer->nType = tagTRIMLAYER::typePlate;
        pLayer->dThickness = dThickness;
        pLayer->dDensity = solid.m_dDensity;
        pLayer->dTensileModulus = solid.m_dTensileModulus;
        pLayer->dShearModulus = solid.m_dShearModulus;
        return pLayer;
    };
    m_baseLayers.emplace_back(solidLayer(pPlate->m_dThickness, *pSolid));
    // The leading solid layers of the trim section are bonded to the plate. A missing material
    // stops the count here and is reported once, when the trim is made.
    for (int i = 0; pSection && i < pSection->GetLayerCount(); ++i) {
        CModelLayer* pLayer = pSection->GetLayer(i);
        if (!pLayer || pLayer->m_nType != CModelLayer::typeLayer)
            break;
        auto* pLayerSolid = As<CModelIsotropicSolid>(pModel->FindMaterial(pLayer->GetMaterialName(), FALSE));
        if (!pLayerSolid)
            break;
        m_baseLayers.emplace_back(solidLayer(pLayer->m_dThickness, *pLayerSolid));
    }
    UpdateBaseProperties();
    return TRUE;
}

void CTrimMap::MakeTrimFromSection(CModelData* pModel, CModelTrimXSection* pSection, CTrim& trim) const {
    trim.RemoveAllLayers();
    if (!pSection)
        return;
    const int nBonded = std::max(GetBaseLayerCount() - 1, 0);
    for (int i = pSection->GetLayerCount() - 1; i >= nBonded; --i) {
        CModelLayer* pSectionLayer = pSection->GetLayer(i);
        if (!pSectionLayer)
            continue;
        auto pLayer = std::make_unique<tagTRIMLAYER>();
        pLayer->dThickness = pSectionLayer->m_dThickness;
        if (pSectionLayer->m_nType == CModelLayer::typeLayer) {
            CModelMaterial* pMaterial = pModel->FindMaterial(pSectionLayer->GetMaterialName(), TRUE);
            if (!pMaterial)
                continue;
            pLayer->nType = pMaterial->m_nMaterialType;
            pLayer->dDensity = pMaterial->m_dDensity;
            if (auto* pSolid = As<CModelIsotropicSolid>(pMaterial)) {
                pLayer->dTensileModulus = pSolid->m_dTensileModulus;
                pLayer->dShearModulus = pSolid->m_dShearModulus;
            } else if (auto* pFoam = As<CModelFoam>(pMaterial)) {
                pLayer->dTensileModulus = pFoam->m_dTensileModulus;
                pLayer->dShearModulus = pFoam->m_dShearModulus;
                pLayer->dFlowResistivity = pFoam->m_dFlowResistivity;
            } else if (auto* pFiber = As<CModelFiber>(pMaterial)) {
                pLayer->dFlowResistivity = pFiber->m_dFlowResistivity;
            }
        } else if (pSectionLayer->m_nType == CModelLayer::typeGap) {
            pLayer->nType = tagTRIMLAYER::typeGap;
            pLayer->dDensity = kGapDensity;
        } else {
            pLayer->nType = tagTRIMLAYER::typeUnsupported;
        }
        trim.AddLayer(pLayer.release());
    }
}

void CTrimMap::Serialize(CArchive& ar) {
    CHSEATableData::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_strShell << m_strCavity << m_nSide;
        ar << m_dShellArea << m_dShellPerimeter << m_dCavityVolume << m_dBaseMass << m_dBaseStiffness
           << m_dBaseLossFactor;
        ar << static_cast<DWORD>(m_baseLayers.size());
        for (const auto& pLayer : m_baseLayers)
            pLayer->Serialize(ar);
        ar << static_cast<DWORD>(m_trims.size());
        for (const auto& pTrim : m_trims)
            ar.WriteObject(pTrim.get());
        return;
    }
    ar >> m_strShell >> m_strCavity >> m_nSide;
    ar >> m_dShellArea >> m_dShellPerimeter >> m_dCavityVolume >> m_dBaseMass >> m_dBaseStiffness >>
        m_dBaseLossFactor;
    m_baseLayers.clear();
    const DWORD nLayers = ReadTrimLayerCount(ar);
    for (DWORD i = 0; i < nLayers; ++i) {
        auto pLayer = std::make_unique<tagTRIMLAYER>();
        pLayer->Serialize(ar);
        m_baseLayers.push_back(std::move(pLayer));
    }
    DWORD nTrims = 0;
    ar >> nTrims;
    ar.EnsureAvailable(static_cast<ULONGLONG>(nTrims) * 2);  // each trim at least a class tag
    for (DWORD i = 0; i < nTrims; ++i) {
        // A trim belongs to one map: a reference back to a trim read before is refused.
        CObject* pOb = ar.ReadNewObject(RUNTIME_CLASS(CTrim));
        auto* pTrim = static_cast<CTrim*>(pOb);
        if (!pTrim || std::any_of(m_trims.begin(), m_trims.end(), [pTrim](const auto& p) { return p.get() == pTrim; }))
            AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
        m_trims.emplace_back(pTrim);
    }
}

// ---- CTrimMapSet ------------------------------------------------------------------------------

CTrimMapSet::CTrimMapSet() = default;

CTrimMapSet::CTrimMapSet(LPCTSTR lpszShell, LPCTSTR lpszPositiveCavity, LPCTSTR lpszNegativeCavity, CMElement* pOwner)
    : CMElement(lpszShell, pOwner, kID) {
    AddChild(new CTrimMap(CTrimMap::kPositiveName, this, lpszShell, lpszPositiveCavity, 0));
    AddChild(new CTrimMap(CTrimMap::kNegativeName, this, lpszShell, lpszNegativeCavity, 1));
}

CTrimMap* CTrimMapSet::GetTrimMap(int nSide) const {
    if (nSide != 0 && nSide != 1)
        return nullptr;
    const char* pszName = nSide == 0 ? CTrimMap::kPositiveName : CTrimMap::kNegativeName;
    for (int i = 0; i < GetChildCount(); ++i) {
        CMElement* pChild = GetChild(i);
        if (MatchName(pChild->GetName(), pszName, TRUE))
            return As<CTrimMap>(pChild);
    }
    return nullptr;
}

CString CTrimMapSet::GetCavityName(int nSide) const {
    CTrimMap* pMap = GetTrimMap(nSide);
    return pMap ? pMap->GetCavityName() : CString();
}

BOOL CTrimMapSet::DiffersFrom(CTrimDatabase* pOther, int nSide) const {
    CTrimMap* pMine = GetTrimMap(nSide);
    CTrimMap* pTheirs = pOther ? pOther->GetTrimMap(GetName(), nSide) : nullptr;
    if (!pMine || !pTheirs)
        return FALSE;
    return pMine->Differs(*pTheirs);
}

void CTrimMapSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    SerializeChildren(ar);
}
