// The XML forms of the materials: "Materials" with "Fluid", "Solid", "Foam" and "Fiber".
#include "import/ImportMessage.h"
#include "import/ModelMaterial.h"
#include "import/ModelXml.h"

namespace {

// The material's element with its name, then the density.
CXmlNode AddMaterialElement(CTvXMLDoc* pDoc, LPCTSTR lpszTag, CXmlNode parent, const CModelMaterial& material) {
    CXmlNode element = XmlAddElementWithNote(pDoc, lpszTag, parent);
    // A null node is the one failure signal for the element, the name and the density alike, so
    // each WriteXml tests IsNull before it adds its own attributes.
    if (element.IsNull() || !XmlSetAttribute(element, "name", material.GetName()) ||
        !XmlSetAttribute(element, "density", material.m_dDensity))
        return CXmlNode();
    return element;
}

// The single rule for what goes into the file: the set's WriteXml skips what fails it and
// XmlOmissionsOfMaterials lists it, so the two stay complementary. A new material class with a
// WriteXml must be added here, or it is left out and reported as omitted. IsKindOf also accepts
// derived classes; a null child gives false.
bool HasXmlForm(const CMElement* pChild) {
    return pChild && (pChild->IsKindOf(RUNTIME_CLASS(CModelFluid)) || pChild->IsKindOf(RUNTIME_CLASS(CModelIsotropicSolid)) ||
                      pChild->IsKindOf(RUNTIME_CLASS(CModelFoam)) || pChild->IsKindOf(RUNTIME_CLASS(CModelFiber)));
}

} // namespace

// ---- the materials ------------------------------------------------------------------------------

BOOL CModelFluid::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode element = AddMaterialElement(pDoc, "Fluid", parent, *this);
    if (element.IsNull() || !XmlSetAttribute(element, "speed_of_sound", m_dSoundSpeed) ||
        !XmlSetAttribute(element, "kinematic_viscosity", m_dKinematicViscosity))
        return FALSE;
    // The colour goes into a child element of its own, which ReadXml requires, so it is written
    // even when all three parts are 0.
    CXmlNode color = XmlAddElement(pDoc, "Color", element);
    return !color.IsNull() && XmlSetAttribute(color, "R", m_fRed) && XmlSetAttribute(color, "G", m_fGreen) &&
           XmlSetAttribute(color, "B", m_fBlue);
}

BOOL CModelFluid::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    m_dDensity = XmlGetDoubleAttribute(element, "density");
    m_dSoundSpeed = XmlGetDoubleAttribute(element, "speed_of_sound");
    m_dKinematicViscosity = XmlGetDoubleAttribute(element, "kinematic_viscosity");
    CXmlNodeArray colors;
    // Without a colour the fluid fails, and with it the read of the whole set. The front() calls
    // below rely on this return, since they need a non-empty array. The fields set above keep
    // their values, but the set discards the material.
    if (!CTvXMLDoc::GetChildElements("Color", element, colors, FALSE))
        return FALSE;
    m_fRed = static_cast<float>(XmlGetDoubleAttribute(colors.front(), "R"));
    m_fGreen = static_cast<float>(XmlGetDoubleAttribute(colors.front(), "G"));
    m_fBlue = static_cast<float>(XmlGetDoubleAttribute(colors.front(), "B"));
    return TRUE;
}

BOOL CModelIsotropicSolid::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode element = AddMaterialElement(pDoc, "Solid", parent, *this);
    return !element.IsNull() && XmlSetAttribute(element, "tensile_modulus", m_dTensileModulus) &&
           XmlSetAttribute(element, "shear_modulus", m_dShearModulus);
}

// The name is not read here: the set takes it from the element and hands it over when it creates
// the material. No attribute is checked, so this read does not fail by itself.
BOOL CModelIsotropicSolid::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    m_dDensity = XmlGetDoubleAttribute(element, "density");
    m_dTensileModulus = XmlGetDoubleAttribute(element, "tensile_modulus");
    m_dShearModulus = XmlGetDoubleAttribute(element, "shear_modulus");
    return TRUE;
}

// The attribute names must match those in ReadXml letter for letter. Poisson's ratio is stored as
// its own value, not derived from the two moduli.
BOOL CModelFoam::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode element = AddMaterialElement(pDoc, "Foam", parent, *this);
    return !element.IsNull() && XmlSetAttribute(element, "tensile_modulus", m_dTensileModulus) &&
           XmlSetAttribute(element, "shear_modulus", m_dShearModulus) &&
           XmlSetAttribute(element, "poissons_ratio", m_dPoissonRatio) &&
           XmlSetAttribute(element, "loss_factor", m_dLossFactor) && XmlSetAttribute(element, "porosity", m_dPorosity) &&
           XmlSetAttribute(element, "tortuosity", m_dTortuosity) &&
           XmlSetAttribute(element, "flow_resistivity", m_dFlowResistivity);
}

BOOL CModelFoam::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    m_dDensity = XmlGetDoubleAttribute(element, "density");
    m_dTensileModulus = XmlGetDoubleAttribute(element, "tensile_modulus");
    m_dShearModulus = XmlGetDoubleAttribute(element, "shear_modulus");
    m_dPoissonRatio = XmlGetDoubleAttribute(element, "poissons_ratio");
    m_dLossFactor = XmlGetDoubleAttribute(element, "loss_factor");
    m_dPorosity = XmlGetDoubleAttribute(element, "porosity");
    m_dTortuosity = XmlGetDoubleAttribute(element, "tortuosity");
    m_dFlowResistivity = XmlGetDoubleAttribute(element, "flow_resistivity");
    return TRUE;
}

BOOL CModelFiber::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode element = AddMaterialElement(pDoc, "Fiber", parent, *this);
    return !element.IsNull() && XmlSetAttribute(element, "flow_resistivity", m_dFlowResistivity);
}

BOOL CModelFiber::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    m_dDensity = XmlGetDoubleAttribute(element, "density");
    m_dFlowResistivity = XmlGetDoubleAttribute(element, "flow_resistivity");
    return TRUE;
}

// ---- the set ------------------------------------------------------------------------------------

BOOL CModelMaterialSet::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode materials = XmlAddElement(pDoc, "Materials", parent);
    if (materials.IsNull())
        return FALSE;
    // Materials without XML form (orthotropic solids) are left out; writing names them.
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        // HasXmlForm comes first because it rules out null and makes the cast valid. A failure
        // stops the loop and leaves the materials already written in the document.
        if (HasXmlForm(pChild) && !static_cast<CModelMaterial*>(pChild)->WriteXml(pDoc, materials))
            return FALSE;
    }
    return TRUE;
}

// The set is not emptied first, so reading into a filled set adds to it. A missing "Materials"
// element returns FALSE without a message, unlike a material that fails.
BOOL CModelMaterialSet::ReadXml(CTvXMLDoc* pDoc) {
    CXmlNode materials = XmlFirstElement(pDoc, "Materials");
    if (materials.IsNull())
        return FALSE;
    CString strTag;
    for (const CXmlNode& element : XmlChildElements(materials, "")) {
        XmlGetNodeName(element, strTag);
        const CString strName = XmlGetTextAttribute(element, "name");
        const int nType = MaterialTypeFromXmlTag(strTag);
        // Type 2 doubles as the answer for an unknown tag: "Foam" gives 3 and is read, while
        // "foam" gives 2 and is passed over without an error.
        if (nType == CModelMaterial::typeOrthotropicSolid)
            continue;  // every tag but the four known ones
        CModelMaterial* pMaterial = CreateOfType(nType, strName);
        if (!pMaterial)
            continue;
        if (!pMaterial->ReadXml(pDoc, element)) {
            ShowImportMessage(IDS_NTF_BAD_MATERIAL, strName.GetString());
            // The material is not yet a child of the set, so it must be released by hand.
            // Materials added in earlier rounds stay in the set although the read fails.
            pMaterial->ExternalRelease();
            return FALSE;
        }
        AddChild(pMaterial);
    }
    return TRUE;
}

// Appends to items without clearing it, in child order. A set with the fluid "Air" and the
// orthotropic solid "Ply" adds one entry, "the orthotropic solid Ply".
void XmlOmissionsOfMaterials(CModelMaterialSet& set, std::vector<CString>& items) {
    CString s;
    for (int i = 0; i < set.GetChildCount(); i++) {
        CMElement* pChild = set.GetChild(i);
        if (!pChild || HasXmlForm(pChild))
            continue;
        if (pChild->IsKindOf(RUNTIME_CLASS(CModelOrthotropicSolid)))
            s.Format("the orthotropic solid %s", pChild->GetName().GetString());
        else
            s.Format("the material %s", pChild->GetName().GetString());
        items.push_back(s);
    }
}
