// The XML forms of the spectral functions: "SpectralFunctions" with one "RealSpectrum" per real
// spectrum.
#include "core/OctaveManager.h"
#include "import/ImportMessage.h"
#include "import/ModelFunction.h"
#include "import/ModelXml.h"

namespace {

// Indexed by domain number, 0 to 2, and used in both directions: writing picks the text by index,
// reading searches for it. Reordering the entries would make saved files load with another domain.
const char* const s_domainTexts[] = {"third_octave_frequency_domain", "octave_frequency_domain",
                                      "constantbw_frequency_domain"};

// A number outside 0 to 2 gives an empty text. That includes -1, the value a function has before a
// domain is set.
const char* XmlDomainText(int nDomain) { return nDomain >= 0 && nDomain <= 2 ? s_domainTexts[nDomain] : ""; }

// The match is exact, upper and lower case included. A missing or unknown text gives -1, which
// ReadXml passes on to SetFrequencyDomain like any other domain number.
int XmlDomainFromText(const CString& strText) {
    for (int nDomain = 0; nDomain <= 2; nDomain++)
        if (strText == s_domainTexts[nDomain])
            return nDomain;
    return -1;
}

} // namespace

// Form and dimensions have no attribute here, which is why XmlOmissionsOfFunctions reports them. A
// failure part way leaves the elements added so far in the document.
BOOL CModelSpectrum::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode spectrum = XmlAddElementWithNote(pDoc, "RealSpectrum", parent);
    if (spectrum.IsNull() || !XmlSetAttribute(spectrum, "name", GetName()) ||
        !XmlSetAttribute(spectrum, "type", m_nSpectrumType) ||
        !XmlSetAttribute(spectrum, "frequency_domain", XmlDomainText(m_nDomain)) ||
        !XmlSetAttribute(spectrum, "start_freq", m_dStart) || !XmlSetAttribute(spectrum, "end_freq", m_dEnd) ||
        !XmlSetAttribute(spectrum, "band_width", m_dBandwidth))
        return FALSE;
    // Stops at the shorter of the two counts, because callers can resize the values through
    // GetValues without touching the bands.
    for (int i = 0; i < GetBandCount() && i < static_cast<int>(m_values.size()); i++) {
        CXmlNode real = XmlAddElement(pDoc, "Real", spectrum);
        if (real.IsNull() || !XmlSetAttribute(real, "freq", m_pBands->GetFrequency(i)) ||
            !XmlSetAttribute(real, "value", m_values[static_cast<std::size_t>(i)]))
            return FALSE;
    }
    return TRUE;
}

BOOL CModelSpectrum::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    m_nSpectrumType = XmlGetIntAttribute(element, "type");
    const int nDomain = XmlDomainFromText(XmlGetTextAttribute(element, "frequency_domain"));
    // Must come before the values are read: it sizes m_values to one zero per band, and the code
    // below takes that size as the number of values to expect.
    if (!SetFrequencyDomain(nDomain, XmlGetDoubleAttribute(element, "start_freq"),
                            XmlGetDoubleAttribute(element, "end_freq"), XmlGetDoubleAttribute(element, "band_width")))
        return FALSE;
    // One value per band in document order ("freq" is not used); fewer values than bands fail
    // the spectrum, extra ones are ignored. A spectrum without bands is written without "Real".
    const CXmlNodeArray reals = XmlChildElements(element, "Real");
    // With three bands, two "Real" elements fail here, while four pass and the fourth is never
    // read.
    if (reals.size() < m_values.size())
        return FALSE;
    for (std::size_t i = 0; i < m_values.size(); i++)
        m_values[i] = XmlGetDoubleAttribute(reals[i], "value");
    return TRUE;
}

// Other kinds of children are passed over. A set without real spectra still writes its empty
// element, so ReadXml finds it and succeeds.
BOOL CModelFunctionSet::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode functions = XmlAddElement(pDoc, "SpectralFunctions", parent);
    if (functions.IsNull())
        return FALSE;
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        if (pChild && pChild->IsKindOf(RUNTIME_CLASS(CModelSpectrum)) &&
            !static_cast<CModelSpectrum*>(pChild)->WriteXml(pDoc, functions))
            return FALSE;
    }
    return TRUE;
}

BOOL CModelFunctionSet::ReadXml(CTvXMLDoc* pDoc) {
    CXmlNode functions = XmlFirstElement(pDoc, "SpectralFunctions");
    if (functions.IsNull())
        return FALSE;
    CString strTag;
    for (const CXmlNode& element : XmlChildElements(functions, "")) {
        const CString strName = XmlGetTextAttribute(element, "name");
        XmlGetNodeName(element, strTag);
        if (strTag != "RealSpectrum")
            continue;
        // The name goes in through the constructor, since the spectrum's own ReadXml does not read
        // it. The spectrum joins the set only after a full read. On failure it is released here,
        // but spectra added earlier stay in the set.
        auto* pSpectrum = new CModelSpectrum(strName, this, CModelFunction::nKind);
        if (!pSpectrum->ReadXml(pDoc, element)) {
            ShowImportMessage(IDS_NTF_BAD_FUNCTION, strName.GetString());
            pSpectrum->ExternalRelease();
            return FALSE;
        }
        AddChild(pSpectrum);
    }
    return TRUE;
}

// Appends one text for each thing the XML form leaves out. A real spectrum is listed only when its
// form or a dimension is not zero, a complex one in any case, because WriteXml skips it entirely.
void XmlOmissionsOfFunctions(CModelFunctionSet& set, std::vector<CString>& items) {
    CString s;
    for (int i = 0; i < set.GetChildCount(); i++) {
        CMElement* pChild = set.GetChild(i);
        if (!pChild)
            continue;
        if (pChild->IsKindOf(RUNTIME_CLASS(CModelSpectrum))) {
            const auto* pSpectrum = static_cast<CModelSpectrum*>(pChild);
            if (pSpectrum->m_nSpectrumForm != 0 || pSpectrum->m_nDimensions[0] != 0 || pSpectrum->m_nDimensions[1] != 0 ||
                pSpectrum->m_nDimensions[2] != 0) {
                s.Format("the spectrum form and dimensions of %s", pChild->GetName().GetString());
                items.push_back(s);
            }
        } else if (pChild->IsKindOf(RUNTIME_CLASS(CModelComplexSpectrum))) {
            s.Format("the complex spectrum %s", pChild->GetName().GetString());
            items.push_back(s);
        } else {
            s.Format("the spectral function %s", pChild->GetName().GetString());
            items.push_back(s);
        }
    }
}
