// The imported model's XML model file: the root "Model" with "Model_Properties" (frequency
// domain, offset, symmetry), then the element sets' own elements in a fixed order.
#include <cmath>

#include "import/ImportMessage.h"
#include "import/ModelData.h"
#include "import/ModelFunction.h"
#include "import/ModelJunction.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "import/ModelXml.h"
#include "platform/base/CrtFormat.h"
#include "platform/com/OleException.h"

namespace {

const char kProlog[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

const char* const s_domainTypes[] = {"one_third_octave_band", "octave_band", "user_defined_octave_band"};

int DomainFromType(const CString& strType) {
    for (int nDomain = 0; nDomain <= 2; nDomain++)
        if (strType == s_domainTypes[nDomain])
            return nDomain;
    return -1;
}

// The number in the text of the first element of that tag; FALSE when there is none or it holds
// no text.
BOOL ReadFrequencyText(CTvXMLDoc* pDoc, LPCTSTR lpszTag, double& dValue) {
    CXmlNode element = XmlFirstElement(pDoc, lpszTag);
    CString strText;
    if (element.IsNull() || !pDoc->GetNodeText(element, strText))
        return FALSE;
    dValue = CrtAtof(strText);
    return TRUE;
}

// Most names a message lists; the rest are counted.
constexpr std::size_t kMaxListed = 20;


// The ids and values of the faces, facets, subsystems and cross sections (and of the junctions'
// face references and the fluids' colours),
// checked before the sets read them: a number that does not fit its field stops the read, named,
// as in the neutral file. FALSE with the first such number in strFault.
BOOL CheckXmlNumbers(CTvXMLDoc* pDoc, CString& strFault) {
    static const struct {
        const char* pszTag;
        const char* pszInt;
        const char* pszDoubles[3];
    } kChecks[] = {
        {"PolygonFacet", "id", {}}, {"StripFacet", "id", {}},   {"FanFacet", "id", {}},
        {"Surface", "id", {"area", "perimeter"}},                {"VertexRef", "id", {}},
        {"FacetRef", "id", {}},     {"SurfaceRef", "id", {}},   {"Shell", nullptr, {"mass"}},
        {"Cavity", nullptr, {"volume"}},
        {"Plate", nullptr, {"thickness"}},   {"Layer", nullptr, {"thickness", "Angle"}},
        {"Color", nullptr, {"R", "G", "B"}},
    };
    CXmlNodeArray elements;
    for (const auto& check : kChecks) {
        pDoc->GetElementsByTagName(check.pszTag, elements);
        for (const CXmlNode& element : elements) {
            int n = 0;
            double d = 0.0;
            if (check.pszInt && !XmlReadIntAttribute(element, check.pszInt, n, strFault))
                return FALSE;
            for (const char* pszName : check.pszDoubles)
                if (pszName && !XmlReadDoubleAttribute(element, pszName, d, strFault))
                    return FALSE;
        }
    }
    return TRUE;
}
} // namespace

BOOL CModelData::WriteXmlFile(LPCTSTR lpszPath) {
    CTvXMLDoc doc;
    const HRESULT hr = doc.Open("Model", kProlog);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    if (!WriteXmlModel(&doc))
        return FALSE;
    if (!doc.SaveIndented(lpszPath, TRUE))
        return FALSE;

    // What the file cannot hold is named, never dropped silently.
    std::vector<CString> items;
    if (CModelFunctionSet* pSet = GetFunctionSet())
        XmlOmissionsOfFunctions(*pSet, items);
    if (CModelMaterialSet* pSet = GetMaterialSet(FALSE))
        XmlOmissionsOfMaterials(*pSet, items);
    if (CModelXSectionSet* pSet = GetXSectionSet(FALSE))
        XmlOmissionsOfXSections(*pSet, items);
    if (CModelSubsystemSet* pSet = GetSubsystemSet(FALSE))
        XmlOmissionsOfSubsystems(*pSet, items);
    if (CModelJunctionSet* pSet = GetJunctionSet(FALSE))
        XmlOmissionsOfJunctions(*pSet, items);
    if (!items.empty()) {
        CString strList;
        for (std::size_t i = 0; i < items.size() && i < kMaxListed; i++)
            strList += (i ? "\n" : "") + items[i];
        if (items.size() > kMaxListed)
            strList.AppendFormat("\n... (%d more)", static_cast<int>(items.size() - kMaxListed));
        ShowImportMessage(IDS_XML_NOT_WRITTEN, lpszPath, strList.GetString());
    }
    return TRUE;
}

BOOL CModelData::WriteXmlModel(CTvXMLDoc* pDoc) {
    CXmlNode root;
    if (!pDoc->GetDocumentElement(root) || !XmlSetAttribute(root, "xml_ver", "1"))
        return FALSE;
    CXmlNode properties = XmlAddElement(pDoc, "Model_Properties", root);
    if (properties.IsNull())
        return FALSE;
    CXmlNode frequency = XmlAddElement(pDoc, "Frequency", properties);
    if (frequency.IsNull())
        return FALSE;
    switch (m_nDomain) {
    case 0:
    case 1:
        if (!XmlSetAttribute(frequency, "domain_type", s_domainTypes[m_nDomain]) ||
            !pDoc->AddTextElement("Start_freq", XmlFormatNumber(m_dStart), XML_NODE_TEXT, frequency) ||
            !pDoc->AddTextElement("End_freq", XmlFormatNumber(m_dEnd), XML_NODE_TEXT, frequency))
            return FALSE;
        break;
    case 2:
    case 3: {
        if (!XmlSetAttribute(frequency, "domain_type", s_domainTypes[2]))
            return FALSE;
        // Whole-hertz frequencies one bandwidth apart from the start on; a bandwidth that does
        // not move on to the next whole hertz ends the list.
        int nCount = 0;
        for (double f = std::trunc(m_dStart); f <= m_dEnd && nCount < 1000000; nCount++) {
            if (!pDoc->AddTextElement("Freq", XmlFormatNumber(f), XML_NODE_TEXT, frequency))
                return FALSE;
            const double fNext = std::trunc(f + m_dBandwidth);
            if (!(fNext > f))
                break;
            f = fNext;
        }
        break;
    }
    default: return FALSE;
    }
    CXmlNode offset = XmlAddElement(pDoc, "Offset", properties);
    if (offset.IsNull() || !XmlSetAttribute(offset, "x", m_dOffsetX) || !XmlSetAttribute(offset, "y", m_dOffsetY) ||
        !XmlSetAttribute(offset, "z", m_dOffsetZ))
        return FALSE;
    if (!pDoc->AddTextElement("Symmetry", m_strSymmetry, XML_NODE_TEXT, properties))
        return FALSE;

    CModelNodeSet* pNodes = GetNodeSet(TRUE);
    if (!pNodes || !pNodes->WriteXml(pDoc, root))
        return FALSE;
    CModelFunctionSet* pFunctions = GetFunctionSet();
    if (!pFunctions || !pFunctions->WriteXml(pDoc, root))
        return FALSE;
    CModelMaterialSet* pMaterials = GetMaterialSet(TRUE);
    if (!pMaterials || !pMaterials->WriteXml(pDoc, root))
        return FALSE;
    CModelXSectionSet* pXSections = GetXSectionSet(TRUE);
    if (!pXSections || !pXSections->WriteXml(pDoc, root))
        return FALSE;
    CModelSubsystemSet* pSubsystems = GetSubsystemSet(TRUE);
    if (!pSubsystems || !pSubsystems->WriteXml(pDoc, root))
        return FALSE;
    CModelJunctionSet* pJunctions = GetJunctionSet(TRUE);
    return pJunctions && pJunctions->WriteXml(pDoc, root);
}

BOOL CModelData::ReadXmlFile(LPCTSTR lpszPath) {
    CTvXMLDoc doc;
    const HRESULT hr = doc.Open("Model", kProlog);
    if (FAILED(hr))
        AfxThrowOleException(hr);
    m_strReadError.Empty();
    if (!doc.GetDocument()->Load(lpszPath)) {
        m_strReadError = doc.GetDocument()->GetParseError();
        return FALSE;
    }
    // A model reads one file: whatever an earlier read left goes.
    RemoveAllChildren();
    m_NeutralLines.RemoveAll();
    m_NeutralLines.ResetPosition();
    m_strPath = lpszPath;
    if (!ReadXmlModel(&doc)) {
        if (m_strReadError.IsEmpty()) m_strReadError = "the model's elements are missing or not valid";
        return FALSE;
    }
    m_nFileType = fileXml;
    return TRUE;
}

BOOL CModelData::ReadXmlModel(CTvXMLDoc* pDoc) {
    // The part that is missing or not valid, for the message of the caller.
    auto fail = [this](const char* pszPart) {
        m_strReadError.Format("the element %s is missing or not valid", pszPart);
        return FALSE;
    };
    CXmlNode root;
    pDoc->GetDocumentElement(root);
    GetXmlAttribute(root, "xml_ver", m_strXmlVersion);

    // The frequency domain; the bands are built at once, so that a domain without bands stops
    // the read (message 8450).
    CXmlNode frequency = XmlFirstElement(pDoc, "Frequency");
    if (frequency.IsNull())
        return fail("Frequency");
    const int nDomain = DomainFromType(XmlGetTextAttribute(frequency, "domain_type"));
    double dStart = 0.0, dEnd = 0.0, dBandwidth = 0.0;
    switch (nDomain) {
    case 0:
    case 1:
        if (!ReadFrequencyText(pDoc, "Start_freq", dStart) || !ReadFrequencyText(pDoc, "End_freq", dEnd))
            return fail("Start_freq or End_freq");
        break;
    case 2: {
        const CXmlNodeArray freqs = XmlChildElements(frequency, "Freq");
        if (freqs.size() < 2)
            return fail("Freq");
        CString strText;
        double dSecond = 0.0;
        pDoc->GetNodeText(freqs.front(), strText);
        dStart = CrtAtof(strText);
        strText.Empty();
        pDoc->GetNodeText(freqs[1], strText);
        dSecond = CrtAtof(strText);
        strText.Empty();
        pDoc->GetNodeText(freqs.back(), strText);
        dEnd = CrtAtof(strText);
        dBandwidth = dSecond - dStart;
        break;
    }
    default: return fail("Frequency (domain_type)");
    }
    if (!SetFrequencyDomain(nDomain, dStart, dEnd, dBandwidth))
        return fail("Frequency");

    CXmlNode offset = XmlFirstElement(pDoc, "Offset");
    if (offset.IsNull())
        return fail("Offset");
    m_dOffsetX = XmlGetDoubleAttribute(offset, "x");
    m_dOffsetY = XmlGetDoubleAttribute(offset, "y");
    m_dOffsetZ = XmlGetDoubleAttribute(offset, "z");

    // An empty or absent "Symmetry" (as written for a model without symmetry) is the empty text.
    m_strSymmetry.Empty();
    CXmlNode symmetry = XmlFirstElement(pDoc, "Symmetry");
    if (!symmetry.IsNull())
        pDoc->GetNodeText(symmetry, m_strSymmetry);

    CString strFault;
    if (!CheckXmlNumbers(pDoc, strFault)) {
        m_strReadError = strFault;
        return FALSE;
    }
    auto* pNodes = new CModelNodeSet(this);
    AddChild(pNodes);
    if (!pNodes->ReadXml(pDoc)) {
        ShowImportMessage(IDS_NTF_NODES_UNREADABLE);
        if (!pNodes->GetReadFault().IsEmpty()) {
            m_strReadError = pNodes->GetReadFault();
            return FALSE;
        }
        return fail("Vertices");
    }
    // A file without spectral functions, or with one that cannot be read, still loads.
    auto* pFunctions = new CModelFunctionSet(this);
    AddChild(pFunctions);
    pFunctions->ReadXml(pDoc);
    auto* pMaterials = new CModelMaterialSet(this);
    AddChild(pMaterials);
    if (!pMaterials->ReadXml(pDoc))
        return fail("Materials");
    auto* pXSections = new CModelXSectionSet(this);
    AddChild(pXSections);
    if (!pXSections->ReadXml(pDoc))
        return fail("XSections");
    auto* pSubsystems = new CModelSubsystemSet(this);
    AddChild(pSubsystems);
    if (!pSubsystems->ReadXml(pDoc))
        return fail("Subsystems");
    auto* pJunctions = new CModelJunctionSet(this);
    AddChild(pJunctions);
    if (!pJunctions->ReadXml(pDoc))
        return fail("Junctions");
    return TRUE;
}
