/*
 * Moves beam cross sections and the outlines of boundaries and ducts between the model, the binary
 * archive and the text blocks of the neutral file. One grammar object for each kind of block
 * describes its fields once, and both ReadBlock and AppendBlock go through it, so reading and
 * writing keep the same field order. The boundary and the duct share one outline struct and differ
 * in their type and the keyword they write. AppendBlock builds its text aside and adds it to the
 * caller's string on success, so a FALSE return leaves that string unchanged.
 */
#include "model/HSEABeamXSection.h"

#include "model/HSEAXSectionColor.h"
#include "platform/base/Archive.h"

// The numbers are the archive schemas. The Serialize methods below read a fixed layout without
// asking for the schema, so a change of the stored fields needs a higher number here and a branch
// on it when loading.
IMPLEMENT_SERIAL(CHSEABeamXSection, CHSEAXSection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEABoundaryXSection, CHSEAXSection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEADuctXSection, CHSEAXSection, VERSIONABLE_SCHEMA | 1)

namespace hsea_beam_xsection {

// Writes the keyword, the quoted name and the opening brace; the outline's grammar adds the shape
// and the closing brace.
BOOL AppendOutline(std::string& out, const char* pszKeyword, const CString& strName,
                   const CHSEAXSectionOutline& outline, CString& strCause) {
    CString strQuoted;
    if (!NeutralFileQuoteText(strName, strQuoted, strCause)) return FALSE;
    std::string block = std::string(pszKeyword) + "\t" + strQuoted.GetString() + "\t{\n";
    if (!CHSEAXSectionOutline::Grammar().Write(block, outline, strCause)) return FALSE;
    out += block;
    return TRUE;
}

}  // namespace hsea_beam_xsection

// ---- beam -------------------------------------------------------------------------------------------

CHSEABeamXSection::CHSEABeamXSection() : CHSEABeamXSection("", nullptr) {}

CHSEABeamXSection::CHSEABeamXSection(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAXSection(typeBeam, lpszName, pParent) {}

CHSEABeamXSection::~CHSEABeamXSection() = default;

void CHSEABeamXSection::Serialize(CArchive& ar) {
    CHSEAXSection::Serialize(ar);
    // The values carry no tags in the archive, so both branches must list them in the same order;
    // a swap would load one property into another without an error.
    if (ar.IsStoring())
        ar << m_strMaterial << m_dArea << m_dPerimeter << m_dSecondMomentX << m_dSecondMomentY << m_dPolarMoment
           << m_dTorsionalConstant << m_dShearOffset1 << m_dShearOffset2;
    else
        ar >> m_strMaterial >> m_dArea >> m_dPerimeter >> m_dSecondMomentX >> m_dSecondMomentY >> m_dPolarMoment >>
            m_dTorsionalConstant >> m_dShearOffset1 >> m_dShearOffset2;
}

const TNeutralBlockGrammar<CHSEABeamXSection>& CHSEABeamXSection::Grammar() {
    using T = CHSEABeamXSection;
    static const TNeutralBlockGrammar<T> grammar = [] {
        TNeutralBlockGrammar<T> g("");
        g.Field("MATERIAL", &T::m_strMaterial)
            .Field("XAREA", &T::m_dArea)
            .Field("PERIMETER", &T::m_dPerimeter)
            .Field("SECONDMOMENT_X", &T::m_dSecondMomentX)
            .Field("SECONDMOMENT_Y", &T::m_dSecondMomentY)
            .Field("POLARMOMENT", &T::m_dPolarMoment)
            .Field("TORSIONALCONST", &T::m_dTorsionalConstant)
            .Reals("SHEAR_OFFSET", {&T::m_dShearOffset1, &T::m_dShearOffset2})
            .When("COLOR", ColorPart<T>(), [](const T&, int nVariant) { return WritesColor(nVariant); })
            .End(" }");
        return g;
    }();
    return grammar;
}

BOOL CHSEABeamXSection::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

BOOL CHSEABeamXSection::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    std::string block;
    if (!AppendHeading(block, "BEAMXSECTION", GetName(), "\t", strCause) ||
        !Grammar().Write(block, *this, strCause, nVariant))
        return FALSE;
    out += block;
    return TRUE;
}

// ---- outline ----------------------------------------------------------------------------------------

const TNeutralBlockGrammar<CHSEAXSectionOutline>& CHSEAXSectionOutline::Grammar() {
    using T = CHSEAXSectionOutline;
    using G = TNeutralBlockGrammar<T>;
    static const G grammar = [] {
        // RADIUS belongs to shape 0, WIDTH and HEIGHT to shape 1. Reading ROUND { RADIUS 0.5 } }
        // gives nShape 0 and dRadius 0.5 and leaves dWidth and dHeight as they were. The first
        // closing brace ends the shape, the second the whole block.
        auto round = std::make_shared<G>("");
        round->Field("RADIUS", &T::dRadius).End(" }");
        auto rectangular = std::make_shared<G>("");
        rectangular->Field("WIDTH", &T::dWidth).Field("HEIGHT", &T::dHeight).End(" }");
        G g("");
        // A token holding both keywords is ROUND.
        g.Branch(&T::nShape, {{"ROUND", 0, round, " {"}, {"RECTANGULAR", 1, rectangular, " {"}}).End(" }");
        return g;
    }();
    return grammar;
}

// All four values are stored whatever the shape, so an unused width or radius survives the
// archive, unlike in the text block. The struct has no schema of its own: a new field must be
// versioned in both the boundary and the duct.
void CHSEAXSectionOutline::Serialize(CArchive& ar) {
    if (ar.IsStoring())
        ar << nShape << dRadius << dWidth << dHeight;
    else
        ar >> nShape >> dRadius >> dWidth >> dHeight;
}

// ---- boundary ---------------------------------------------------------------------------------------

CHSEABoundaryXSection::CHSEABoundaryXSection() : CHSEABoundaryXSection("", nullptr) {}

CHSEABoundaryXSection::CHSEABoundaryXSection(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAXSection(typeBoundary, lpszName, pParent) {}

CHSEABoundaryXSection::~CHSEABoundaryXSection() = default;

void CHSEABoundaryXSection::Serialize(CArchive& ar) {
    CHSEAXSection::Serialize(ar);
    m_Outline.Serialize(ar);
}

BOOL CHSEABoundaryXSection::ReadBlock(CNeutralFileTokenStream& stream) {
    return CHSEAXSectionOutline::Grammar().Read(stream, m_Outline);
}

BOOL CHSEABoundaryXSection::AppendBlock(std::string& out, int, CString& strCause) const {
    return hsea_beam_xsection::AppendOutline(out, "BOUNDARYXSECTION", GetName(), m_Outline, strCause);
}

// ---- duct -------------------------------------------------------------------------------------------

CHSEADuctXSection::CHSEADuctXSection() : CHSEADuctXSection("", nullptr) {}

CHSEADuctXSection::CHSEADuctXSection(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAXSection(typeDuct, lpszName, pParent) {}

CHSEADuctXSection::~CHSEADuctXSection() = default;

void CHSEADuctXSection::Serialize(CArchive& ar) {
    CHSEAXSection::Serialize(ar);
    m_Outline.Serialize(ar);
}

BOOL CHSEADuctXSection::ReadBlock(CNeutralFileTokenStream& stream) {
    return CHSEAXSectionOutline::Grammar().Read(stream, m_Outline);
}

BOOL CHSEADuctXSection::AppendBlock(std::string& out, int, CString& strCause) const {
    return hsea_beam_xsection::AppendOutline(out, "DUCTXSECTION", GetName(), m_Outline, strCause);
}
