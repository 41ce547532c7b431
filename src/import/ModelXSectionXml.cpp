// The XML forms of the cross sections: "XSections" with "Plate" and "CompositePlate".
#include "import/ImportMessage.h"
#include "import/ModelXSection.h"
#include "import/ModelXml.h"

namespace {

// The float overload of XmlSetAttribute is chosen for all three channels. The && chain stops at
// the first refusal, and the "Color" element appended by then stays under the parent.
BOOL WriteColor(CTvXMLDoc* pDoc, CXmlNode parent, float fRed, float fGreen, float fBlue) {
    CXmlNode color = XmlAddElement(pDoc, "Color", parent);
    return !color.IsNull() && XmlSetAttribute(color, "R", fRed) && XmlSetAttribute(color, "G", fGreen) &&
           XmlSetAttribute(color, "B", fBlue);
}

// The first direct "Color" child; FALSE when there is none.
BOOL ReadColor(CXmlNode element, float& fRed, float& fGreen, float& fBlue) {
    const CXmlNodeArray colors = XmlChildElements(element, "Color");
    // Without a "Color" child the three references are left as they were. An absent channel is no
    // failure: a "Color" with only R="0.5" gives 0.5, 0, 0 and TRUE.
    if (colors.empty())
        return FALSE;
    fRed = static_cast<float>(XmlGetDoubleAttribute(colors.front(), "R"));
    fGreen = static_cast<float>(XmlGetDoubleAttribute(colors.front(), "G"));
    fBlue = static_cast<float>(XmlGetDoubleAttribute(colors.front(), "B"));
    return TRUE;
}

// Uniform and composite plates fall to the default as any other kind does. The empty text tells
// XmlOmissionsOfXSections to leave out both the word and the space after it.
const char* KindText(int nKind) {
    switch (nKind) {
    case CModelXSection::kindBeam: return "beam";
    case CModelXSection::kindSandwichPlate: return "sandwich plate";
    case CModelXSection::kindRibbedPlate: return "ribbed plate";
    case CModelXSection::kindTrim: return "trim";
    default: return "";
    }
}

// WriteXml of the set and XmlOmissionsOfXSections share this test, so a child that is not null is
// either written or listed as left out. A new section type with an XML form must be added here and
// to the switch in CModelXSectionSet::ReadXml.
bool SectionHasXmlForm(const CMElement* pChild) {
    return pChild && (pChild->IsKindOf(RUNTIME_CLASS(CModelUniformPlateXSection)) ||
                      pChild->IsKindOf(RUNTIME_CLASS(CModelCompositPlateXSection)));
}

} // namespace

BOOL CModelUniformPlateXSection::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode plate = XmlAddElementWithNote(pDoc, "Plate", parent);
    return !plate.IsNull() && XmlSetAttribute(plate, "name", GetName()) &&
           XmlSetAttribute(plate, "material", m_strMaterial) && XmlSetAttribute(plate, "thickness", m_dThickness) &&
           WriteColor(pDoc, plate, m_fRed, m_fGreen, m_fBlue);
}

// The name is not read here, because the set reads it first and passes it to the constructor. A
// missing "Color" is the one thing that makes this fail; material and thickness are already
// assigned by then.
BOOL CModelUniformPlateXSection::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    m_strMaterial = XmlGetTextAttribute(element, "material");
    m_dThickness = XmlGetDoubleAttribute(element, "thickness");
    return ReadColor(element, m_fRed, m_fGreen, m_fBlue);
}

BOOL CModelCompositPlateXSection::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode plate = XmlAddElementWithNote(pDoc, "CompositePlate", parent);
    if (plate.IsNull() || !XmlSetAttribute(plate, "name", GetName()) || !WriteColor(pDoc, plate, m_fRed, m_fGreen, m_fBlue))
        return FALSE;
    // No index is written for a layer, so its place in the plate is held by document order alone,
    // and ReadXml adds the layers in that same order.
    for (const auto& pLayer : m_layers) {
        CXmlNode layer = XmlAddElement(pDoc, "Layer", plate);
        if (layer.IsNull() || !XmlSetAttribute(layer, "material", pLayer->m_strMaterial) ||
            !XmlSetAttribute(layer, "thickness", pLayer->m_dThickness) || !XmlSetAttribute(layer, "Angle", pLayer->m_dAngle))
            return FALSE;
    }
    return TRUE;
}

BOOL CModelCompositPlateXSection::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    // The color is checked before a layer is created, so a refused plate has been given none.
    // Nothing clears earlier layers, so the section is expected to be newly constructed, as the
    // set makes it.
    if (!ReadColor(element, m_fRed, m_fGreen, m_fBlue))
        return FALSE;
    // A composite plate without layers is written without "Layer" and reads back as it was.
    for (const CXmlNode& layer : XmlChildElements(element, "Layer")) {
        auto* pLayer = new CModelLayer(CModelLayer::typeLayer);
        pLayer->m_strMaterial = XmlGetTextAttribute(layer, "material");
        pLayer->m_dThickness = XmlGetDoubleAttribute(layer, "thickness");
        pLayer->m_dAngle = XmlGetDoubleAttribute(layer, "Angle");
        AddLayer(pLayer);
    }
    return TRUE;
}

BOOL CModelXSectionSet::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    // An empty set still gets its "XSections" element, since ReadXml returns FALSE when that
    // element is absent.
    CXmlNode xsections = XmlAddElement(pDoc, "XSections", parent);
    if (xsections.IsNull())
        return FALSE;
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        // The kind test comes first, so a section without an XML form is passed over and does not
        // end the writing. A failed write does end it, with the sections written before it left in
        // the document.
        if (SectionHasXmlForm(pChild) && !static_cast<CModelXSection*>(pChild)->WriteXml(pDoc, xsections))
            return FALSE;
    }
    return TRUE;
}

BOOL CModelXSectionSet::ReadXml(CTvXMLDoc* pDoc) {
    CXmlNode xsections = XmlFirstElement(pDoc, "XSections");
    if (xsections.IsNull())
        return FALSE;
    CString strTag;
    for (const CXmlNode& element : XmlChildElements(xsections, "")) {
        if (!XmlGetNodeName(element, strTag))
            return FALSE;
        const CString strName = XmlGetTextAttribute(element, "name");
        CModelXSection* pXSection = nullptr;
        switch (KindFromTag(strTag)) {
        case CModelXSection::kindUniformPlate: pXSection = new CModelUniformPlateXSection(strName, this); break;
        case CModelXSection::kindCompositePlate: pXSection = new CModelCompositPlateXSection(strName, this); break;
        // This continues the for loop, not just the switch: an element of another kind is skipped
        // before anything is allocated and does not make the import fail.
        default: continue;
        }
        if (!pXSection->ReadXml(pDoc, element)) {
            ShowImportMessage(IDS_NTF_BAD_XSECTION, strName.GetString());
            // The section knows the set as its parent but has not been added to it yet, so it is
            // released here directly. With plates A and B where B has no "Color", A stays in the
            // set, B is released and the result is FALSE.
            pXSection->ExternalRelease();
            return FALSE;
        }
        AddChild(pXSection);
    }
    return TRUE;
}

void XmlOmissionsOfXSections(CModelXSectionSet& set, std::vector<CString>& items) {
    CString s;
    for (int i = 0; i < set.GetChildCount(); i++) {
        CMElement* pChild = set.GetChild(i);
        if (!pChild || SectionHasXmlForm(pChild))
            continue;
        // The kind is asked for only after IsKindOf, because the cast is valid for cross sections
        // alone; any other child gets the empty text.
        const char* pszKind =
            pChild->IsKindOf(RUNTIME_CLASS(CModelXSection)) ? KindText(static_cast<CModelXSection*>(pChild)->GetXSectionKind()) : "";
        // A trim named T1 gives "the trim cross section T1"; a child with an empty kind text gives
        // "the cross section T1", without a double space.
        s.Format("the %s%scross section %s", pszKind, *pszKind ? " " : "", pChild->GetName().GetString());
        items.push_back(s);
    }
}
