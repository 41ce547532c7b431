#include "expsea/CalcPlateProps.h"

#include "core/SystemContext.h"
#include "import/ModelData.h"
#include "import/ModelFunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "solver/ASEAModelData.h"

CModelData* GetCurrentImportedModel() {
    auto* pModel = dynamic_cast<CASEAModelData*>(GetSystemContext().GetAnalyticalModel());
    return pModel ? pModel->GetModelData(FALSE) : nullptr;
}

int CCalcPlateProps::GetPlateProperties(LPCTSTR lpszName, double& dArea, double& dAreaDensity,
                                        std::vector<tagLAYER>& layers, double& dBendingStiffness,
                                        CModelSpectrum*& pEd) {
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
    if (auto* pUniform = dynamic_cast<CModelUniformPlateXSection*>(pXSection);
        pUniform && pXSection->GetXSectionKind() == CModelXSection::kindUniformPlate) {
        if (CModelIsotropicSolid* pMaterial = isotropic(pUniform->GetMaterialName()))
            layers.push_back({pUniform->GetThickness(), pMaterial->m_dDensity, pMaterial->m_dTensileModulus, 0.3});
    } else if (auto* pComposite = dynamic_cast<CModelCompositPlateXSection*>(pXSection);
               pComposite && pXSection->GetXSectionKind() == CModelXSection::kindCompositePlate) {
        for (int i = 0; i < pComposite->GetLayerCount(); i++) {
            const CModelLayer* pLayer = pComposite->GetLayer(i);
            CModelIsotropicSolid* pMaterial = pLayer ? isotropic(pLayer->GetMaterialName()) : nullptr;
            if (!pMaterial) {
                layers.clear();
                break;
            }
            layers.push_back({pLayer->m_dThickness, pMaterial->m_dDensity, pMaterial->m_dTensileModulus, 0.3});
            if (i == 1) dBendingStiffness = pLayer->m_dAngle;
        }
    } else {
        return 0;
    }
    for (const tagLAYER& layer : layers) dAreaDensity += layer.dThickness * layer.dDensity;
    if (CMElement* pSet = m_pModel->GetFunctionSet()) {
        CString strEd;
        strEd.Format("Ed of %s (D1)", strName.GetString());
        pEd = dynamic_cast<CModelSpectrum*>(pSet->FindByName(strEd, -1, TRUE));
    }
    return 1;
}
