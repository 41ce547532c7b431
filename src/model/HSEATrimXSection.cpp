/*
 * Reads, writes, archives and tabulates the trim made of layers and the trim made of three
 * spectrum names. Each kind has one Grammar, built once, that ReadBlock and AppendBlock both use,
 * so a change to the block's text needs its reading and writing halves changed together. Serialize
 * is a separate path with its own field order, and it keeps less than the text does. AppendBlock
 * builds the whole block apart and adds it to the caller's text only on success. The mass of a
 * layered trim comes from the document's materials through the base class.
 */
#include "model/HSEATrimXSection.h"

#include <algorithm>

#include "import/ModelElement.h"
#include "model/HSEAXSectionColor.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"

IMPLEMENT_SERIAL(CHSEATrimXSection, CHSEAXSection, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAUserDefinedTrim, CHSEAXSection, VERSIONABLE_SCHEMA | 1)

namespace hsea_trim_xsection {

// ReadGroup compares one whole token with this text and the writer puts out the same text, so
// altering it would make the loss factors of existing files unreadable.
constexpr const char* kLossFactorComment = "# FOAM AND FIBER WILL OVERRIDE THIS LOSS FACTOR WITH THEIR OWN";
// The smallest stored layer: type, empty material name, thickness, empty fluid name.
constexpr UINT kStoredLayerSize = 4 + 1 + 8 + 1;

// The text is quoted before anything is appended, so a name that cannot be quoted leaves out as it
// was, with the cause set by the quoting.
bool AppendQuoted(std::string& out, const char* pszKeyword, const CString& strText, CString& strCause) {
    CString strQuoted;
    if (!NeutralFileQuoteText(strText, strQuoted, strCause)) return false;
    out += std::string(pszKeyword) + "\t" + strQuoted.GetString() + "\n";
    return true;
}

// An infinite or NaN value is refused with the keyword in the cause, and nothing is appended.
bool AppendReal(std::string& out, const char* pszKeyword, double d, CString& strCause) {
    CString strValue;
    if (!NeutralFileFormatReal(d, strValue)) {
        strCause = CString(pszKeyword) + ": a value that is not finite";
        return false;
    }
    out += std::string(pszKeyword) + "\t" + strValue.GetString() + "\n";
    return true;
}

// One LAYER or GAP group after its keyword, up to its "}"; the flags follow what the block read.
bool ReadGroup(CNeutralBlockWalk& walk, CHSEATrimXSection::CLayer& layer, bool& bLossFactorSeen, bool& bFluidClosed) {
    // Reset for each group, while bLossFactorSeen is only ever set: after the last group this flag
    // speaks of that group alone, the other of all groups so far.
    bFluidClosed = false;
    if (!walk.Punctuation('{') || !walk.Next("THICKNESS or MATERIAL")) return false;
    // The token after "{" decides: THICKNESS means that no material was given, and strMaterial
    // stays empty. After MATERIAL, THICKNESS must still follow, so both ways reach the number with
    // its keyword already taken.
    if (!walk.Holds("THICKNESS")) {
        if (!walk.Holds("MATERIAL")) return walk.Mismatch("THICKNESS or MATERIAL");
        if (!walk.Next("the value of MATERIAL")) return false;
        layer.strMaterial = walk.strToken;
        if (!walk.Keyword("THICKNESS")) return false;
    }
    if (!walk.Real("THICKNESS", layer.dThickness)) return false;
    if (!walk.Next("'}' or FLUID")) return false;
    // A group closed here had no FLUID, so bFluidClosed stays false and the block takes no
    // additional "}" if this group is the last. A loss factor can only follow a FLUID.
    if (walk.Begins('}')) return true;
    if (!walk.Holds("FLUID")) return walk.Mismatch("'}' or FLUID");
    if (!walk.Next("the value of FLUID")) return false;
    layer.strFluid = walk.strToken;
    if (!walk.Next("the loss factor's comment or '}'")) return false;
    if (walk.Holds(kLossFactorComment)) {
        // Set as soon as the comment line is met; the layer's own flag waits until the number and
        // the closing "}" have been read.
        bLossFactorSeen = true;
        if (!walk.Keyword("LOSS_FACTOR") || !walk.Real("LOSS_FACTOR", layer.dLossFactor) || !walk.Punctuation('}'))
            return false;
        layer.bLossFactor = true;
    } else if (!walk.Begins('}')) {
        return walk.Mismatch("the loss factor's comment or '}'");
    }
    // Both branches arrive here with the group's "}" already taken, so the caller goes on with the
    // token after it.
    bFluidClosed = true;
    return true;
}

}  // namespace hsea_trim_xsection

// ---- trim -------------------------------------------------------------------------------------------

CHSEATrimXSection::CHSEATrimXSection() : CHSEATrimXSection("", nullptr) {}

CHSEATrimXSection::CHSEATrimXSection(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAXSection(typeTrim, lpszName, pParent) {}

CHSEATrimXSection::~CHSEATrimXSection() = default;

void CHSEATrimXSection::Serialize(CArchive& ar) {
    CHSEAXSection::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_Layers.size());
        for (const CLayer& layer : m_Layers) ar << layer.nType << layer.strMaterial << layer.dThickness << layer.strFluid;
        return;
    }
    // Emptied first so that resize makes every layer anew: a layer kept from before would hold on
    // to its bLossFactor and dLossFactor, which the archive does not supply.
    m_Layers.clear();
    // The count is read against the smallest size of a stored layer, 4 + 1 + 8 + 1 = 14 bytes,
    // before resize makes room for that many. If the stored fields change, kStoredLayerSize has to
    // stay a lower bound.
    const DWORD n = ReadCheckedCount(ar, hsea_trim_xsection::kStoredLayerSize);
    m_Layers.resize(n);
    for (CLayer& layer : m_Layers) ar >> layer.nType >> layer.strMaterial >> layer.dThickness >> layer.strFluid;
}

CString CHSEATrimXSection::GetPageText(int) { return "@"; }

// Page 0 is a summary of two rows and two columns; page 1 lists the layers under a heading row. A
// cell outside them is an empty text.
CString CHSEATrimXSection::GetCellText(int nRow, int nColumn, int nPage, int) {
    if (nPage == 0) {
        if (nColumn == 0 && nRow == 0) return "Cross Section Type";
        if (nColumn == 1 && nRow == 0) return "Trim";
        if (nColumn == 0 && nRow == 1) return "# of Layers";
        if (nColumn == 1 && nRow == 1) return CString(CrtFormat("%d", static_cast<int>(m_Layers.size())).c_str());
        return CString();
    }
    // Row 0 is the heading, so a row equal to the layer count is still valid: with 3 layers, row 3
    // shows m_Layers[2]. The test for a negative row comes before the cast, which would turn it
    // into a huge number.
    if (nPage != 1 || nRow < 0 || nColumn < 0 || nColumn > 4 || static_cast<std::size_t>(nRow) > m_Layers.size())
        return CString();
    if (nRow == 0) {
        static const char* const headings[] = {"Index", "Type", "Material Name", "Thickness", "Fluid Name"};
        return headings[nColumn];
    }
    const CLayer& layer = m_Layers[static_cast<std::size_t>(nRow) - 1];
    switch (nColumn) {
    case 0: return CString(CrtFormat("%d", nRow).c_str());
    case 1: return layer.nType == layerLayer ? CString("Layer") : layer.nType == layerGap ? CString("Gap") : CString();
    case 2: return layer.strMaterial;
    case 3: return CString(CrtFormat("%g", layer.dThickness).c_str());
    default: return layer.strFluid;
    }
}

// The same count serves both pages: the layers and their heading, but at least the summary's two
// rows. An empty trim gives max(0 + 1, 2) = 2.
int CHSEATrimXSection::GetTableRowCount(int) { return std::max(static_cast<int>(m_Layers.size()) + 1, 2); }
int CHSEATrimXSection::GetTableColCount(int) { return 5; }
int CHSEATrimXSection::GetPageCount() { return 2; }

// The grammar is made on the first call and shared by all trims, so its functions keep nothing
// between blocks; what a block needs while it is read or written lives in their local variables.
const TNeutralBlockGrammar<CHSEATrimXSection>& CHSEATrimXSection::Grammar() {
    using T = CHSEATrimXSection;
    using G = TNeutralBlockGrammar<T>;
    static const G grammar = [] {
        // "COLOR ( r , g , b ) FIELD_ANGLE a {": not written.
        auto color = std::make_shared<G>("");
        color->Tuple("COLOR", {&T::m_dRed, &T::m_dGreen, &T::m_dBlue})
            .Field("FIELD_ANGLE", &T::m_dFieldAngle)
            .Custom([](CNeutralBlockWalk& walk, T&) { return walk.Punctuation('{'); },
                    [](std::string&, const T&, CString&, const std::string&, int) { return true; });
        G g("");
        g.Custom(
            [color](CNeutralBlockWalk& walk, T& trim) {
                // Declared outside the loop because the decision at the block's "}" depends on the
                // groups read before it.
                bool bLossFactorSeen = false, bFluidClosed = false;
                for (;;) {
                    const CString strExpected = "COLOR, LAYER, GAP or '}'";
                    if (!walk.Next(strExpected)) return false;
                    if (walk.Holds("COLOR")) {
                        // The color grammar reads the COLOR keyword itself, so the token goes back
                        // first.
                        walk.HandBack();
                        if (!color->ReadFrom(walk, trim)) return false;
                    } else if (walk.Holds("LAYER") || walk.Holds("GAP")) {
                        CLayer layer;
                        layer.nType = walk.Holds("LAYER") ? layerLayer : layerGap;
                        if (!hsea_trim_xsection::ReadGroup(walk, layer, bLossFactorSeen, bFluidClosed)) return false;
                        // A layer joins the trim only when its group was read to the end; the
                        // groups before a failing one stay in the trim.
                        trim.m_Layers.push_back(layer);
                    } else if (walk.Begins('}')) {
                        // The second "}" is demanded only when some group had a loss factor and
                        // the last group had its FLUID. A layer with a loss factor followed by a
                        // gap without FLUID ends with one "}"; if the gap has a FLUID, two are
                        // needed.
                        return !(bLossFactorSeen && bFluidClosed) || walk.Punctuation('}');
                    } else {
                        return walk.Mismatch(strExpected);
                    }
                }
            },
            // Every group is written with its FLUID, so a block with a loss factor ends with the
            // one more "}" its reader takes.
            [](std::string& out, const T& trim, CString& strCause, const std::string&, int) {
                bool bLossFactor = false;
                for (const CLayer& layer : trim.m_Layers) {
                    if (layer.nType == layerLayer) {
                        out += "LAYER {\n";
                        if (!hsea_trim_xsection::AppendQuoted(out, "MATERIAL", layer.strMaterial, strCause)) return false;
                    } else if (layer.nType == layerGap) {
                        out += "GAP {\n";
                        // A gap gives MATERIAL only when it has a name, as AddGap leaves it empty;
                        // a layer always gives the keyword. ReadGroup accepts both forms.
                        if (!layer.strMaterial.IsEmpty() &&
                            !hsea_trim_xsection::AppendQuoted(out, "MATERIAL", layer.strMaterial, strCause))
                            return false;
                    } else {
                        // A type code other than 2 or 3, which GetCellText shows as an empty cell,
                        // has no keyword to be written under.
                        strCause = CString(CrtFormat("a layer of type %d", layer.nType).c_str());
                        return false;
                    }
                    if (!hsea_trim_xsection::AppendReal(out, "THICKNESS", layer.dThickness, strCause) ||
                        !hsea_trim_xsection::AppendQuoted(out, "FLUID", layer.strFluid, strCause))
                        return false;
                    if (layer.bLossFactor) {
                        bLossFactor = true;
                        out += std::string(hsea_trim_xsection::kLossFactorComment) + "\n";
                        if (!hsea_trim_xsection::AppendReal(out, "LOSS_FACTOR", layer.dLossFactor, strCause)) return false;
                    }
                    out += "}\n";
                }
                out += bLossFactor ? "}\n}\n" : "}\n";
                return true;
            });
        return g;
    }();
    return grammar;
}

BOOL CHSEATrimXSection::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

// A thickness of 0.01 with a density of 50 adds 0.5. A gap without a material adds 0, since
// MaterialDensity gives 0 for an empty name, as it does for a name it cannot find.
double CHSEATrimXSection::GetMassPerUnitArea() {
    double d = 0.0;
    for (const CLayer& layer : m_Layers) d += MaterialDensity(layer.strMaterial) * layer.dThickness;
    return d;
}

// Heading and groups go into a local text first, because the grammar may fail after several groups
// are already written.
BOOL CHSEATrimXSection::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    std::string block;
    if (!AppendHeading(block, "TRIMXSECTION", GetName(), "\t", strCause) ||
        !Grammar().Write(block, *this, strCause, nVariant))
        return FALSE;
    out += block;
    return TRUE;
}

// ---- user-defined trim ------------------------------------------------------------------------------

CHSEAUserDefinedTrim::CHSEAUserDefinedTrim() : CHSEAUserDefinedTrim("", nullptr) {}

CHSEAUserDefinedTrim::CHSEAUserDefinedTrim(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAXSection(typeUserDefinedTrim, lpszName, pParent) {}

CHSEAUserDefinedTrim::~CHSEAUserDefinedTrim() = default;

void CHSEAUserDefinedTrim::Serialize(CArchive& ar) {
    CHSEAXSection::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strResonant << m_strNonresonant << m_strAbsorption;
    else
        ar >> m_strResonant >> m_strNonresonant >> m_strAbsorption;
}

CString CHSEAUserDefinedTrim::GetPageText(int) { return CString(); }

// There is one page, so the page number is not looked at. The range test also guards the index
// into labels, whose four entries match GetTableRowCount.
CString CHSEAUserDefinedTrim::GetCellText(int nRow, int nColumn, int, int) {
    static const char* const labels[] = {"Cross Section Type", "Insertion Loss Resonant", "Insertion Loss Nonresonant",
                                         "Absorption Coefficient"};
    if (nRow < 0 || nRow > 3 || nColumn < 0 || nColumn > 1) return CString();
    if (nColumn == 0) return labels[nRow];
    switch (nRow) {
    case 0: return "User Defined Trim";
    case 1: return m_strResonant;
    case 2: return m_strNonresonant;
    default: return m_strAbsorption;
    }
}

int CHSEAUserDefinedTrim::GetTableRowCount(int) { return 4; }
int CHSEAUserDefinedTrim::GetTableColCount(int) { return 2; }
int CHSEAUserDefinedTrim::GetPageCount() { return 1; }

const TNeutralBlockGrammar<CHSEAUserDefinedTrim>& CHSEAUserDefinedTrim::Grammar() {
    using T = CHSEAUserDefinedTrim;
    using G = TNeutralBlockGrammar<T>;
    static const G grammar = [] {
        // "\tSPECTRA {", its names indented, and a "}" at the left.
        auto spectra = std::make_shared<G>("\t");
        spectra->Field("INSERTION_LOSS_RESONANT", &T::m_strResonant)
            .Field("INSERTION_LOSS_NONRESONANT", &T::m_strNonresonant)
            .Field("ABSORPTION_COEFF", &T::m_strAbsorption)
            .End();
        // MASS_PER_UNIT_AREA and its value are passed over; a COLOR group may follow them.
        auto mass = std::make_shared<G>("");
        // Next takes whatever single token follows the keyword, and no number is checked or
        // stored. The writing half adds nothing.
        mass->Custom(
                [](CNeutralBlockWalk& walk, T&) {
                    return walk.Keyword("MASS_PER_UNIT_AREA") && walk.Next("the value of MASS_PER_UNIT_AREA");
                },
                [](std::string&, const T&, CString&, const std::string&, int) { return true; })
            .When("COLOR", ColorPart<T>(), [](const T&, int) { return false; });
        // As the condition for writing, this keeps the mass group out of written blocks, while the
        // reader still accepts it when its keyword comes up.
        auto never = [](const T&, int) { return false; };
        G g("");
        // The reader takes the keyword and "{" here, then the spectra grammar reads the three
        // names in their fixed order and the group's "}". The block's own "}" is left to the End
        // below.
        g.Custom(
             [spectra](CNeutralBlockWalk& walk, T& trim) {
                 return walk.Keyword("SPECTRA") && walk.Punctuation('{') && spectra->ReadFrom(walk, trim);
             },
             [spectra](std::string& out, const T& trim, CString& strCause, const std::string& indent, int nVariant) {
                 out += indent + "\tSPECTRA {\n";
                 return spectra->WriteTo(out, trim, strCause, indent, nVariant);
             })
            .When("MASS_PER_UNIT_AREA", mass, never)
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEAUserDefinedTrim::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

// Like the layered trim, it leaves out untouched when the heading or the grammar fails.
BOOL CHSEAUserDefinedTrim::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    std::string block;
    if (!AppendHeading(block, "USER_DEFINED_TRIM", GetName(), "\t", strCause) ||
        !Grammar().Write(block, *this, strCause, nVariant))
        return FALSE;
    out += block;
    return TRUE;
}
