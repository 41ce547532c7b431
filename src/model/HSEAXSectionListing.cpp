// The cross-section set as a listing of blocks: the writer the file writer calls, and the
// line-oriented reader that takes such a listing back.
#include <string>

#include "model/HSEABeamXSection.h"
#include "model/HSEAPlateXSections.h"
#include "model/HSEATrimXSection.h"
#include "model/HSEAXSection.h"
#include "model/NeutralFileTokens.h"

namespace hsea_xsection_listing {

bool IsBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The keyword and the name of a header line: the first word, then the text between the quote
// that follows and the next quote of the same kind (lines and fields of any length).
void SplitHeader(const std::string& line, std::string& keyword, std::string& name) {
    std::size_t i = 0;
    while (i < line.size() && IsBlankOrTab(line[i])) ++i;
    const std::size_t nStart = i;
    while (i < line.size() && !IsBlankOrTab(line[i])) ++i;
    keyword = line.substr(nStart, i - nStart);
    while (i < line.size() && IsBlankOrTab(line[i])) ++i;
    if (i >= line.size()) {
        name.clear();
        return;
    }
    // A name holding a double quote is written between single quotes.
    const char quote = line[i] == '\'' ? '\'' : '"';
    ++i;
    const std::size_t nEnd = line.find(quote, i);
    name = line.substr(i, nEnd == std::string::npos ? std::string::npos : nEnd - i);
}

}  // namespace hsea_xsection_listing

CHSEAXSection* CreateHSEAXSectionFromLine(CNeutralFileTokenStream& stream, CHSEAXSectionSet* pSet) {
    CString strLine;
    if (!stream.ReadLineAside(strLine) || strLine.IsEmpty()) return nullptr;
    std::string keyword, name;
    hsea_xsection_listing::SplitHeader(std::string(strLine.GetString(), static_cast<std::size_t>(strLine.GetLength())),
                                       keyword, name);
    const CString strName(name.c_str());
    CHSEAXSection* pSection = nullptr;
    if (keyword == "BEAMXSECTION")
        pSection = new CHSEABeamXSection(strName, pSet);
    else if (keyword == "UNIFORM_PLATEXSECTION")
        pSection = new CHSEAUniformPlateXSection(strName, pSet);
    else if (keyword == "SANDWICH_PLATEXSECTION")
        pSection = new CHSEASandwichPlateXSection(strName, pSet);
    else if (keyword == "COMPOSITE_PLATEXSECTION")
        pSection = new CHSEACompositePlateXSection(strName, pSet);
    else if (keyword == "RIBBED_PLATEXSECTION")
        pSection = new CHSEARibbedPlateXSection(strName, pSet);
    else if (keyword == "BOUNDARYXSECTION")
        pSection = new CHSEABoundaryXSection(strName, pSet);
    else if (keyword == "DUCTXSECTION")  // the set writes duct cross sections too
        pSection = new CHSEADuctXSection(strName, pSet);
    else if (keyword == "TRIMXSECTION")
        pSection = new CHSEATrimXSection(strName, pSet);
    else if (keyword == "USER_DEFINED_TRIM")
        pSection = new CHSEAUserDefinedTrim(strName, pSet);
    else
        return nullptr;
    if (!pSection->ReadBlock(stream)) {
        pSection->ExternalRelease();
        return nullptr;
    }
    return pSection;
}

BOOL CHSEAXSectionSet::ReadSet(CNeutralFileTokenStream& stream) {
    while (CHSEAXSection* pSection = CreateHSEAXSectionFromLine(stream, this)) AddChild(pSection);
    CString strLine;
    stream.ReadLineAside(strLine);
    if (strLine.Find("# Trim") < 0) return FALSE;
    while (CHSEAXSection* pSection = CreateHSEAXSectionFromLine(stream, this)) AddChild(pSection);
    return TRUE;
}

BOOL CHSEAXSectionSet::WriteSet(std::ostream& out, int nVariant, CString& strCause) {
    std::string text = "# XSections\n";
    bool bTrimWritten = false;
    for (int i = 0; i < GetChildCount(); ++i) {
        const auto* pSection = dynamic_cast<const CHSEAXSection*>(GetChild(i));
        if (!pSection) {
            strCause = "the element \"" + GetChild(i)->GetName() + "\" is no cross section";
            return FALSE;
        }
        if (!bTrimWritten && dynamic_cast<const CHSEATrimXSection*>(pSection)) {
            text += "\n# Trim\n";
            bTrimWritten = true;
        }
        if (!pSection->AppendBlock(text, nVariant, strCause)) return FALSE;
    }
    out << text << "\n";
    return TRUE;
}

