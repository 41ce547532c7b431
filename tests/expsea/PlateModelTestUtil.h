// Shared by the tests of the SEA parameters from measurement: an imported model under an
// analytical model with shells of uniform or composite plates, their materials and "Ed" spectra.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "import/ModelData.h"
#include "import/ModelFunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "solver/ASEAModelData.h"

namespace platetest {

// Thickness, density and tensile modulus of one plate or layer. E is used only for isotropic
// material, and dAngle only by AddComposite.
struct LayerSpec {
    double t, rho, E;
    bool bIsotropic = true;
    double dAngle = 0.0;
};

// An imported model under an analytical model with shells of uniform or composite plates.
struct PlateModel {
    // Each set is created with its parent and then added to it as a child. The function set is
    // left out here, and AddEd makes it when first needed.
    PlateModel() {
        analytical = new CASEAModelData(nullptr);
        model = new CModelData(analytical);
        analytical->AddChild(model);
        subsystems = new CModelSubsystemSet(model);
        model->AddChild(subsystems);
        xsections = new CModelXSectionSet(model);
        model->AddChild(xsections);
        materials = new CModelMaterialSet(model);
        model->AddChild(materials);
    }
    // Only the root is released, as the rest hangs beneath it. A copy would release the same root
    // a second time, hence the deleted copy operations.
    ~PlateModel() { analytical->InternalRelease(); }
    PlateModel(const PlateModel&) = delete;
    PlateModel& operator=(const PlateModel&) = delete;

    // Adds a new material per call, even for equal specs. The counter gives M0, M1 and so on, and
    // the returned name is the link a section or layer stores.
    CString Material(const LayerSpec& l) {
        const CString name = CString("M") + CString(std::to_string(nMaterials++).c_str());
        CModelMaterial* p = nullptr;
        if (l.bIsotropic) {
            auto* s = new CModelIsotropicSolid(name, materials);
            s->m_dTensileModulus = l.E;
            p = s;
        } else {
            // The modulus of the spec is not passed on for an orthotropic solid; only the density
            // below is.
            p = new CModelOrthotropicSolid(name, materials);
        }
        p->m_dDensity = l.rho;
        materials->AddChild(p);
        return name;
    }
    // The shell refers to its cross section by name, so strXSection must match a section in
    // xsections.
    void AddShell(const char* pszName, double dArea, const CString& strXSection) {
        auto* p = new CModelShell(pszName, subsystems, 13);
        p->m_dArea = dArea;
        p->m_strXSection = strXSection;
        subsystems->AddChild(p);
    }
    // The section is named after the shell, "DECK" giving "XDECK", so shell names must differ
    // within one model.
    void AddUniform(const char* pszName, double dArea, const LayerSpec& l) {
        const CString x = CString("X") + pszName;
        auto* p = new CModelUniformPlateXSection(x, xsections);
        p->m_strMaterial = Material(l);
        p->m_dThickness = l.t;
        xsections->AddChild(p);
        AddShell(pszName, dArea, x);
    }
    void AddComposite(const char* pszName, double dArea, const std::vector<LayerSpec>& layers) {
        const CString x = CString("X") + pszName;
        auto* p = new CModelCompositPlateXSection(x, xsections);
        // Layers are added in the order of the vector, each with a material of its own.
        for (const LayerSpec& l : layers) {
            auto* layer = new CModelLayer(CModelLayer::typeLayer);
            layer->SetMaterialName(Material(l));
            layer->m_dThickness = l.t;
            layer->m_dAngle = l.dAngle;
            p->AddLayer(layer);
        }
        xsections->AddChild(p);
        AddShell(pszName, dArea, x);
    }
    void AddEd(const char* pszName, std::vector<double> values) {
        // A model without Ed spectra keeps functions null and has no function set.
        if (!functions) {
            functions = new CModelFunctionSet(model);
            model->AddChild(functions);
        }
        CString name;
        name.Format("Ed of %s (D1)", pszName);
        auto* p = new CModelSpectrum(name, functions);
        p->GetValues() = std::move(values);
        functions->AddChild(p);
    }

    CASEAModelData* analytical = nullptr;
    CModelData* model = nullptr;
    CModelSubsystemSet* subsystems = nullptr;
    CModelXSectionSet* xsections = nullptr;
    CModelMaterialSet* materials = nullptr;
    CModelFunctionSet* functions = nullptr;
    int nMaterials = 0;
};

}  // namespace platetest
