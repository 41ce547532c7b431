// The XML forms of the subsystem set: "Facets", "Surfaces" and "Subsystems" with its "Shell" and
// "Cavity" elements.
#include "core/ElementKinds.h"
#include "import/ImportMessage.h"
#include "import/ModelFace.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXml.h"

namespace {

// Keeps the order of the ids, which matters because the first one is what links a shell to a
// cavity's face list. An empty list writes nothing and counts as success.
BOOL WriteSurfaceRefs(CTvXMLDoc* pDoc, CXmlNode element, const std::vector<int>& faceIDs) {
    for (int nFace : faceIDs) {
        CXmlNode ref = XmlAddElement(pDoc, "SurfaceRef", element);
        if (ref.IsNull() || !XmlSetAttribute(ref, "id", nFace))
            return FALSE;
    }
    return TRUE;
}

// Appends the ids of the "SurfaceRef" children and gives the sums of those faces' areas and
// perimeters (a face the set does not hold adds nothing).
void ReadSurfaceRefs(CXmlNode element, CModelSubsystem& subsystem, double& dArea, double& dPerimeter) {
    // Cleared first, so a subsystem without references ends up with 0 for both sums. The ids are
    // appended to the list, which is therefore expected to be empty, as it is in a newly made
    // subsystem.
    dArea = dPerimeter = 0.0;
    CModelSubsystemSet* pSet = subsystem.GetSubsystemSet();
    for (const CXmlNode& ref : XmlChildElements(element, "SurfaceRef")) {
        const int nFace = XmlGetIntAttribute(ref, "id");
        subsystem.GetFaceIDs().push_back(nFace);
        // Two faces with areas 2 and 3 give 5, and a face referenced twice is added twice. Without
        // a set the ids are still kept and the sums stay 0.
        if (const CModelFace* pFace = pSet ? pSet->FindFace(nFace) : nullptr) {
            dArea += pFace->GetArea();
            dPerimeter += pFace->GetPerimeter();
        }
    }
}

// Type 1 has no text of its own because the one caller asks only for other types.
const char* ShellTypeText(int nType) {
    switch (nType) {
    case 2: return "open cylinder";
    case 3: return "spheroidal cap";
    case 4: return "closed cylinder";
    default: return "unknown";
    }
}

} // namespace

// ---- shells and cavities ------------------------------------------------------------------------

BOOL CModelShell::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    // Area and perimeter are left out because reading sums them again from the faces. The chain
    // stops at the first failure, which leaves the element incomplete in the document.
    CXmlNode shell = XmlAddElementWithNote(pDoc, "Shell", parent);
    return !shell.IsNull() && XmlSetAttribute(shell, "name", GetName()) &&
           XmlSetAttribute(shell, "plate", m_strXSection) && XmlSetAttribute(shell, "mass", m_dMass) &&
           WriteSurfaceRefs(pDoc, shell, m_faceIDs);
}

// The name is not read here, since the set passes it to the constructor. The faces must already be
// in the set, or the area and with it the mass per area come out as 0.
BOOL CModelShell::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    m_strXSection = XmlGetTextAttribute(element, "plate");
    m_dMass = XmlGetDoubleAttribute(element, "mass");
    // A shell without faces is written without "SurfaceRef" and reads back as it was.
    ReadSurfaceRefs(element, *this, m_dArea, m_dPerimeter);
    return TRUE;
}

BOOL CModelCavity::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode cavity = XmlAddElementWithNote(pDoc, "Cavity", parent);
    // The volume is written because reading has no other source for it, whereas the surface area
    // is summed again from the referenced faces.
    return !cavity.IsNull() && XmlSetAttribute(cavity, "name", GetName()) &&
           XmlSetAttribute(cavity, "fluid", m_strFluid) && XmlSetAttribute(cavity, "volume", m_dVolume) &&
           WriteSurfaceRefs(pDoc, cavity, m_faceIDs);
}

BOOL CModelCavity::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    m_strFluid = XmlGetTextAttribute(element, "fluid");
    m_dVolume = XmlGetDoubleAttribute(element, "volume");
    // Needed only to satisfy ReadSurfaceRefs; a cavity keeps no perimeter.
    double dPerimeter;
    ReadSurfaceRefs(element, *this, m_dSurfaceArea, dPerimeter);
    return TRUE;
}

// ---- the set ------------------------------------------------------------------------------------

BOOL CModelSubsystemSet::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode facets = XmlAddElement(pDoc, "Facets", parent);
    if (facets.IsNull())
        return FALSE;
    for (const auto& pFacet : m_facets) {
        // A facet of no known type has no element; writing names it instead.
        if (CModelFacet::GetTypeTag(pFacet->GetType()).IsEmpty())
            continue;
        if (!pFacet->WriteXml(pDoc, facets))
            return FALSE;
    }
    CXmlNode surfaces = XmlAddElement(pDoc, "Surfaces", parent);
    if (surfaces.IsNull())
        return FALSE;
    for (const auto& pFace : m_faces)
        if (!pFace->WriteXml(pDoc, surfaces))
            return FALSE;
    CXmlNode subsystems = XmlAddElement(pDoc, "Subsystems", parent);
    if (subsystems.IsNull())
        return FALSE;
    // The shells first, then the cavities, each in child order.
    for (int nPass = 0; nPass < 2; nPass++) {
        // With children cavity A and shell B the file holds B before A, so reading it back changes
        // the child order. A child that is neither class matches no pass and gets no element.
        const CRuntimeClass* pClass = nPass == 0 ? RUNTIME_CLASS(CModelShell) : RUNTIME_CLASS(CModelCavity);
        for (int i = 0; i < GetChildCount(); i++) {
            CMElement* pChild = GetChild(i);
            if (pChild && pChild->IsKindOf(pClass) && !static_cast<CModelSubsystem*>(pChild)->WriteXml(pDoc, subsystems))
                return FALSE;
        }
    }
    return TRUE;
}

// Facets, faces and subsystems must be read in this order, because the subsystems sum the areas of
// faces found by id. Nothing is cleared first, so the content is added to what the set holds, and
// whatever was added before a failure stays.
BOOL CModelSubsystemSet::ReadXml(CTvXMLDoc* pDoc) {
    CString strTag, strID;
    // Facets.
    CXmlNode facets = XmlFirstElement(pDoc, "Facets");
    // The element is required even when it is empty; WriteXml creates it for a model without
    // facets too.
    if (facets.IsNull())
        return FALSE;
    for (const CXmlNode& element : XmlChildElements(facets, "")) {
        if (!XmlGetNodeName(element, strTag))
            return FALSE;
        // The unique_ptr frees the facet if its reading fails, and release hands it to the set
        // only afterwards. The id is given at construction because AddFacet enters it in the
        // index.
        auto pFacet = std::make_unique<CModelFacet>(XmlGetIntAttribute(element, "id"), CModelFacet::TypeFromTag(strTag));
        if (!pFacet->ReadXml(pDoc, element))
            return FALSE;
        AddFacet(pFacet.release());
    }
    // Faces: every "Surface" of the document. A model without faces is written with an empty
    // "Surfaces" and reads back as one.
    CXmlNodeArray surfaces;
    // Fails only when the search for "Surface" gives nothing and there is no "Surfaces" element
    // either.
    if (!pDoc->GetElementsByTagName("Surface", surfaces) && XmlFirstElement(pDoc, "Surfaces").IsNull())
        return FALSE;
    for (const CXmlNode& element : surfaces) {
        auto pFace = std::make_unique<CModelFace>(XmlGetIntAttribute(element, "id"));
        if (!pFace->ReadXml(pDoc, element))
            return FALSE;
        AddFace(pFace.release());
    }
    // Shells and cavities.
    CXmlNode subsystems = XmlFirstElement(pDoc, "Subsystems");
    if (subsystems.IsNull())
        return FALSE;
    for (const CXmlNode& element : XmlChildElements(subsystems, "")) {
        if (!XmlGetNodeName(element, strTag))
            return FALSE;
        const CString strName = XmlGetTextAttribute(element, "name");
        CModelSubsystem* pSubsystem = nullptr;
        // The file carries no shell type, so every "Shell" becomes a flat plate;
        // XmlOmissionsOfSubsystems lists the shells this changes. Elements with other tags are
        // skipped without a message.
        if (strTag == "Shell")
            pSubsystem = new CModelShell(strName, this, kKindModelFlatPlate);
        else if (strTag == "Cavity")
            pSubsystem = new CModelCavity(strName, this);
        else
            continue;
        // As in the neutral reader, the subsystem becomes a child only after it has been read, so
        // a failed one is just released.
        if (!pSubsystem->ReadXml(pDoc, element)) {
            ShowImportMessage(IDS_NTF_BAD_SUBSYSTEM, strName.GetString());
            pSubsystem->ExternalRelease();
            return FALSE;
        }
        AddChild(pSubsystem);
    }
    return TRUE;
}

// Lists, as text, what writing the set to XML and reading it back would lose. Entries are appended
// to items, and the tests have to follow what WriteXml and ReadXml carry, so a change there needs
// one here.
void XmlOmissionsOfSubsystems(CModelSubsystemSet& set, std::vector<CString>& items) {
    CString s;
    for (int i = 0; i < set.GetFacetCount(); i++) {
        const CModelFacet* pFacet = set.GetFacet(i);
        // The same test by which WriteXml skips a facet.
        if (CModelFacet::GetTypeTag(pFacet->GetType()).IsEmpty()) {
            s.Format("facet %d (of no known type)", pFacet->GetID());
            items.push_back(s);
        }
    }
    for (int i = 0; i < set.GetFaceCount(); i++) {
        const CModelFace* pFace = set.GetFace(i);
        const auto& corners = pFace->GetCornerIndices();
        // Faces read back as flat plates without trims, rings or corners.
        CString strParts;
        // Joins the parts with commas, so a face 7 with shape 2 and 12 rings gives "the shape,
        // number of rings of face 7".
        auto add = [&strParts](const char* psz) { strParts += strParts.IsEmpty() ? CString(psz) : CString(", ") + psz; };
        // Shapes 1 and -1 are not reported as a loss.
        if (pFace->GetShape() != 1 && pFace->GetShape() != -1)
            add("shape");
        if (!pFace->GetPositiveTrimName().IsEmpty() || !pFace->GetNegativeTrimName().IsEmpty())
            add("trims");
        if (pFace->GetNumberOfRings() != 0)
            add("number of rings");
        if (corners[0] || corners[1] || corners[2])
            add("corner indices");
        if (!strParts.IsEmpty()) {
            s.Format("the %s of face %d", strParts.GetString(), pFace->GetID());
            items.push_back(s);
        }
    }
    for (int i = 0; i < set.GetChildCount(); i++) {
        CMElement* pChild = set.GetChild(i);
        if (pChild && pChild->IsKindOf(RUNTIME_CLASS(CModelShell))) {
            const int nType = static_cast<CModelShell*>(pChild)->GetSubsystemType();
            // Type 1 is what reading gives every shell, so only the others lose something: an open
            // cylinder named Hull gives "the shell type of Hull (open cylinder; read back as a
            // flat plate)".
            if (nType != 1) {
                s.Format("the shell type of %s (%s; read back as a flat plate)", pChild->GetName().GetString(),
                         ShellTypeText(nType));
                items.push_back(s);
            }
        } else if (pChild && !pChild->IsKindOf(RUNTIME_CLASS(CModelCavity))) {
            // Such a child is named because neither of WriteXml's two passes writes it.
            s.Format("the subsystem %s", pChild->GetName().GetString());
            items.push_back(s);
        }
    }
}
