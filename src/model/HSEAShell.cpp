/*
 * Reads, writes, archives and tabulates the shell elements of the legacy model: a common shell and
 * its four kinds. A grammar built once per type describes the text block, and ReadBlock and
 * AppendBlock both go through it, so one description serves both directions. Serialize is a
 * separate path with a fixed binary layout, where a curved kind puts its own fields after those of
 * the common shell. The text values sit in a block that equal shells share through a pool of their
 * set: Texts reads it, and OwnTexts must be used for any change. Values that few shells have are
 * held in m_Rare, which is made on first use.
 */
#include "model/HSEAShell.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

#include "import/ModelElement.h"
#include "model/BlockGrammar.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEAXSection.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"

// None of the Serialize functions below looks at the schema number, so a change in the stored
// fields or their order makes existing archives load wrongly.
IMPLEMENT_SERIAL(CHSEAShell, CHSEASubsystem, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAFlatPlate, CHSEAShell, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAClosedCylinder, CHSEAShell, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAOpenCylinder, CHSEAShell, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEASpheroidalCap, CHSEAShell, VERSIONABLE_SCHEMA | 1)

namespace hsea_shell {

// The keywords are views, so that their lengths are known once.
using namespace std::string_view_literals;
// The position is the link to the shell's values: name i is read into and written from
// extensionNames[i]. Reordering this table changes the order of the lines and also which text goes
// under which keyword.
constexpr std::string_view kExtensionNames[9] = {
    "PLATE_FLEX_XSEA_NAME"sv, "PLATE_EXTEN_XSEA_NAME"sv, "PLATE_SHEAR_XSEA_NAME"sv,
    "PLATE_FLEX_UD_MASS"sv,   "PLATE_EXTEN_UD_MASS"sv,   "PLATE_SHEAR_UD_MASS"sv,
    "PLATE_FLEX_UD_MD"sv,     "PLATE_EXTEN_UD_MD"sv,     "PLATE_SHEAR_UD_MD"sv};
// Paired by position with m_ExtensionFlags, as the names above are with their texts.
constexpr std::string_view kExtensionFlags[4] = {"PLATE_FLEX_USE_UDMODAL_IN_LOADS"sv, "PLATE_EXTEN_USE_UDMODAL_IN_LOADS"sv,
                                                 "PLATE_SHEAR_USE_UDMODAL_IN_LOADS"sv, "USE_MODAL_MASS_FOR_EU"sv};
// Projection type n has its name at index n + 1: -1 is UNKNOWN, 0 is PLANAR and 1 is CYLINDRICAL.
constexpr std::string_view kProjections[] = {"UNKNOWN"sv, "PLANAR"sv, "CYLINDRICAL"sv};
// The smallest stored shell after the subsystem part: counts, numbers, empty texts, reals.
constexpr UINT kNodeSize = 4;

// The text is quoted before anything is appended, so a text that cannot be quoted leaves the
// output as it was.
bool AppendLine(std::string& out, std::string_view keyword, const CString& strText, CString& strCause) {
    CString strQuoted;
    if (!NeutralFileQuoteText(strText, strQuoted, strCause)) return false;
    out.append(keyword).append("\t").append(strQuoted.GetString()).append("\n");
    return true;
}

// Formats first and appends afterwards, so a NaN or an infinity adds nothing to the output and the
// cause names the keyword, as in "PRESSURE: a value that is not finite".
bool AppendReal(std::string& out, const std::string& keyword, double d, CString& strCause) {
    CString strValue;
    if (!NeutralFileFormatReal(d, strValue)) {
        strCause = CString(keyword.c_str()) + ": a value that is not finite";
        return false;
    }
    out += keyword + "\t" + strValue.GetString() + "\n";
    return true;
}

// A flag of the extension sequence after its keyword, the token being the keyword whole: ktrue
// or kfalse, or strictly only those (else any token, leaving the flag).
bool ReadFlag(CNeutralBlockWalk& walk, std::string_view keyword, bool& b, bool bStrict) {
    if (!walk.WholeKeyword(keyword) || !walk.Next("the value of ", keyword, "")) return false;
    if (walk.Is("ktrue"))
        b = true;
    else if (walk.Is("kfalse"))
        b = false;
    else if (bStrict)
        return walk.Mismatch("ktrue or kfalse");
    return true;
}

// A keyword and a text of the shell's texts, read and written as a text field of a grammar is.
TNeutralBlockGrammar<CHSEAShell>& AddTextField(TNeutralBlockGrammar<CHSEAShell>& g, const char* pszKeyword,
                                               CString CHSEAShell::SShellTexts::* pText) {
    // Both lambdas keep the keyword's address and not a copy. The grammars stay in a static map,
    // so the keyword has to be a string literal or something else that lives as long.
    return g.Custom(
        [keyword = std::string_view(pszKeyword), pText](CNeutralBlockWalk& walk, CHSEAShell& shell) {
            // Reading goes through OwnTexts, so a block that other shells share is copied before
            // the text changes.
            return walk.Text(keyword, shell.OwnTexts().*pText);
        },
        [pszKeyword, pText](std::string& out, const CHSEAShell& shell, CString& strCause, const std::string& indent, int) {
            return NeutralFileAppendTextField(out, indent, pszKeyword, shell.Texts().*pText, strCause);
        });
}

}  // namespace hsea_shell

CHSEAShell::CHSEAShell() : CHSEAShell(typeNone, "", nullptr) {}

CHSEAShell::CHSEAShell(int nType, LPCTSTR lpszName, CMElement* pParent) : CHSEASubsystem(nType, lpszName, pParent) {}

CHSEAShell::~CHSEAShell() = default;

// The two branches must name the same fields in the same order, since the archive holds no field
// names. The curved kinds call this first and then handle their own fields, so a field added here
// moves theirs as well.
void CHSEAShell::Serialize(CArchive& ar) {
    CHSEASubsystem::Serialize(ar);
    if (ar.IsStoring()) {
        const SShellTexts& texts = Texts();
        ar << static_cast<DWORD>(m_Nodes.size());
        for (int n : m_Nodes) ar << n;
        ar << m_nFaceId << m_strXSection << m_dXSectionAngle << m_nProjectionType << m_dTension1 << m_dTension2
           << m_dTensionAngle << m_dPositivePressure << texts.strPositiveFluid << texts.strPositiveTrim
           << m_dNegativePressure << texts.strNegativeFluid << texts.strNegativeTrim << texts.strDampingExten
           << texts.strDampingShear << texts.strDampingFlex
           << static_cast<DWORD>(m_bModalExten ? 1 : 0) << static_cast<DWORD>(m_bModalShear ? 1 : 0)
           << static_cast<DWORD>(m_bModalFlex ? 1 : 0) << m_dMassPerArea << m_dArea << m_dShellPerimeter;
        // The reals are stored even when the shell has no rare block: Get then gives the shared
        // defaults, and the layout stays the same for both cases.
        for (double d : m_Rare.Get().reserved) ar << d;
        return;
    }
    m_Nodes.clear();
    // The node count comes first in the stream and sizes the list; the second argument is the four
    // bytes one stored node takes.
    m_Nodes.resize(ReadCheckedCount(ar, hsea_shell::kNodeSize));
    for (int& n : m_Nodes) ar >> n;
    // The flags are stored as whole DWORDs, so they are read into DWORDs and turned into bool
    // below, where any value but 0 counts as true.
    DWORD nModal[3] = {};
    // Takes a block of its own before the reads, so that loading this shell leaves the texts of
    // shells that shared the old block alone.
    SShellTexts& texts = OwnTexts();
    ar >> m_nFaceId >> m_strXSection >> m_dXSectionAngle >> m_nProjectionType >> m_dTension1 >> m_dTension2 >>
        m_dTensionAngle >> m_dPositivePressure >> texts.strPositiveFluid >> texts.strPositiveTrim >>
        m_dNegativePressure >> texts.strNegativeFluid >> texts.strNegativeTrim >> texts.strDampingExten >>
        texts.strDampingShear >> texts.strDampingFlex >> nModal[0] >> nModal[1] >> nModal[2] >> m_dMassPerArea >> m_dArea >> m_dShellPerimeter;
    m_bModalExten = nModal[0] != 0;
    m_bModalShear = nModal[1] != 0;
    m_bModalFlex = nModal[2] != 0;
    // Read into a local array first, so that a shell whose reals are all +0.0 needs no rare block.
    // If the block is already made it is overwritten even by zeros, or old values would survive
    // the load.
    std::array<double, 4> reserved{};
    for (double& d : reserved) ar >> d;
    // Reals that are not all +0.0 are kept (a stored -0.0 is stored back).
    if (m_Rare.IsMade() || !std::all_of(reserved.begin(), reserved.end(), IsPositiveZero))
        m_Rare.Own().reserved = reserved;
}

CString CHSEAShell::GetPageText(int nPage) {
    return nPage == 0 ? CString("Properties") : nPage == 1 ? CString("Nodes List") : CString();
}

// Row 0 is the heading row on both pages. On page 0 it falls to the default case and stays empty.
// The precision argument is not used: reals are shown with %g.
CString CHSEAShell::GetCellText(int nRow, int nColumn, int nPage, int) {
    if (nColumn < 0 || nColumn > 1 || nRow < 0) return CString();
    if (nPage == 0) {
        switch (nRow) {
        case 1: return nColumn == 0 ? CString("XSection") : m_strXSection;
        case 2: return nColumn == 0 ? CString("Area (m^2)") : CString(CrtFormat("%g", GetArea()).c_str());
        // GetMassPerArea may have to work out the mass from the cross sections, so showing this
        // cell can change m_dMassPerArea.
        case 3: return nColumn == 0 ? CString("Mass [kg]") : CString(CrtFormat("%g", GetArea() * GetMassPerArea()).c_str());
        case 4: return nColumn == 0 ? CString("Positive Trim") : Texts().strPositiveTrim;
        case 5: return nColumn == 0 ? CString("Negative Trim") : Texts().strNegativeTrim;
        default: return CString();
        }
    }
    // A row equal to the node count is still valid because row 0 is the heading: with 3 nodes the
    // rows are 0 to 3, and row 3 shows m_Nodes[2].
    if (nPage != 1 || static_cast<std::size_t>(nRow) > m_Nodes.size()) return CString();
    if (nRow == 0) return nColumn == 0 ? CString() : CString("Node IDs");
    return CString(CrtFormat("%d", nColumn == 0 ? nRow : m_Nodes[static_cast<std::size_t>(nRow) - 1]).c_str());
}

// Page 0 has the empty heading and five properties, which makes 6. Page 1 has one row per node and
// its heading. These counts must follow the rows GetCellText answers.
int CHSEAShell::GetTableRowCount(int nPage) {
    return nPage == 0 ? 6 : nPage == 1 ? static_cast<int>(m_Nodes.size()) + 1 : 0;
}

int CHSEAShell::GetTableColCount(int) { return 2; }
int CHSEAShell::GetPageCount() { return 2; }

// 0.0 stands for "not worked out yet". A value that is already there, such as one loaded from an
// archive, is returned without looking at the cross sections again, while a shell whose sum is 0
// is worked out anew on each call.
double CHSEAShell::GetMassPerArea() {
    if (m_dMassPerArea == 0.0) ComputeMassPerArea();
    return m_dMassPerArea;
}

// Adds up the mass per unit area of the shell's cross section and of its two trims, which are
// cross sections looked up by name too. With 78.5 for the section, 4 for the positive trim and no
// negative trim the result is 82.5. Without a parent set, a document or a "Cross Sections" element
// the result stays 0.
void CHSEAShell::ComputeMassPerArea() {
    m_dMassPerArea = 0.0;
    CMElement* pSet = GetParent();
    CMElement* pDocument = pSet ? pSet->GetParent() : nullptr;
    if (!pDocument) return;
    CMElementList& sets = pDocument->FindAllByName("Cross Sections", -1, 1);
    if (sets.GetCount() == 0) return;
    CMElement* pSections = sets.GetAt(0);
    const SShellTexts& texts = Texts();
    // The cast gives the list a single element type: texts is const here and m_strXSection is not.
    for (const CString* pName : {static_cast<const CString*>(&m_strXSection), &texts.strPositiveTrim, &texts.strNegativeTrim}) {
        if (pName->IsEmpty()) continue;
        CMElementList& found = pSections->FindAllByName(*pName, -1, 1);
        // The first element of that name counts. A name that is not found, or that belongs to
        // something other than a cross section, adds nothing and is not reported.
        auto* pXSection = found.GetCount() > 0 ? dynamic_cast<CHSEAXSection*>(found.GetAt(0)) : nullptr;
        if (pXSection) m_dMassPerArea += pXSection->GetMassPerUnitArea();
    }
}

// The face set stands among the document's children; looking no deeper keeps a file of many shells linear.
bool CHSEAShell::DocumentHasFaces() const {
    // Falls back to the parent when GetNeutralFile gives nothing. Only a count of exactly 1
    // answers true; no document, no face set or several of them answer false.
    CHSEANeutralFile* pDocument = GetNeutralFile();
    if (!pDocument) pDocument = dynamic_cast<CHSEANeutralFile*>(GetParent());
    CMElement* pFirst = nullptr;
    return pDocument && pDocument->CountChildrenNamed("Faces", pFirst) == 1;
}

// A null result tells ReadBlock and AppendBlock that the type has no shell block of its own.
const char* CHSEAShell::Keyword(int nType) {
    switch (nType) {
    case typeFlatPlate: return "FLAT_PLATE";
    case typeOpenCylinder: return "OPEN_CYLINDER";
    case typeSpheroidalCap: return "SPHEROIDAL_CAP";
    case typeClosedCylinder: return "CLOSED_CYLINDER";
    default: return nullptr;
    }
}

// The order of the calls on g is the order of the lines in the block, for reading and for writing.
// One grammar serves all shells of its type, so the lambdas capture only facts about the type and
// get the shell as an argument.
const TNeutralBlockGrammar<CHSEAShell>& CHSEAShell::Grammar(int nType) {
    using T = CHSEAShell;
    using G = TNeutralBlockGrammar<T>;
    using namespace std::string_view_literals;
    static std::map<int, std::unique_ptr<G>> grammars;
    auto& pGrammar = grammars[nType];
    if (pGrammar) return *pGrammar;
    // These conditions hold most of the differences between the kinds. A type that is none of the
    // three curved ones gets the flat plate's lines, without curvature, corners or rings.
    const bool bOpen = nType == typeOpenCylinder, bCap = nType == typeSpheroidalCap;
    const bool bCurved = bOpen || bCap || nType == typeClosedCylinder;
    auto g = std::make_unique<G>("");
    // Geometry: a face identifier or a node list; variant 0 writes the nodes, 1 and 2 the face.
    g->Custom(
        [](CNeutralBlockWalk& walk, T& shell) {
            // The first token decides which form is read, whatever the format variant; the variant
            // matters only for writing.
            if (!walk.Next("FACE or NODES_LIST")) return false;
            if (walk.Holds("FACE")) {
                if (!walk.Next("the value of FACE")) return false;
                NeutralFileReadSigned(walk.strToken, shell.m_nFaceId);
                return true;
            }
            if (!walk.Holds("NODES_LIST")) return walk.Mismatch("FACE or NODES_LIST");
            return walk.Punctuation('{') && NeutralFileReadIntegers(walk, shell.m_Nodes, "a node or '}'", "", "");
        },
        [](std::string& out, const T& shell, CString& strCause, const std::string&, int nVariant) {
            if (nVariant == CHSEANeutralFile::variant200) {
                // An empty list stops the write with a cause, so no block goes out without its
                // geometry.
                if (shell.m_Nodes.empty()) {
                    strCause = CString(CrtFormat("the shell \"%s\" has no node list, which format variant 0 needs",
                                                 shell.GetName().GetString())
                                           .c_str());
                    return false;
                }
                out += "NODES_LIST\t{\n";
                for (int n : shell.m_Nodes) out += std::to_string(n) + "\n";
                out += "\t}\n";
                return true;
            }
            // -1 marks a shell without a face, so 0 passes as an identifier.
            if (shell.m_nFaceId == -1) {
                strCause = CString(CrtFormat("the shell \"%s\" has no face, which format variant %d needs",
                                             shell.GetName().GetString(), nVariant)
                                       .c_str());
                return false;
            }
            out += "\tFACE\t" + std::to_string(shell.m_nFaceId) + "\n";
            return true;
        });
    if (bOpen) {
        // A grammar of its own, so that the line can depend on a condition: the corners belong to
        // variant200 only. The shared pointer is handed to g, which outlives this function.
        auto corners = std::make_shared<G>("");
        corners->Custom(
            [](CNeutralBlockWalk& walk, T& shell) {
                if (!walk.Keyword("CORNER_INDICES")) return false;
                std::array<UINT, 3>& corners = shell.m_Rare.Own().corners;
                for (std::size_t i = 0; i < 3; ++i) {
                    // The comma is expected before the second and third index only, as in 4,7,9.
                    if (i > 0 && !walk.Punctuation(',')) return false;
                    if (!walk.Next("a corner index")) return false;
                    NeutralFileReadUnsigned(walk.strToken, corners[i]);
                }
                return true;
            },
            [](std::string& out, const T& shell, CString&, const std::string&, int) {
                // Read through Get, so that writing a shell without corners gives the defaults and
                // does not make its rare block.
                const std::array<UINT, 3>& corners = shell.m_Rare.Get().corners;
                out += CrtFormat("CORNER_INDICES\t%u,%u,%u\n", corners[0], corners[1], corners[2]);
                return true;
            });
        g->When("CORNER_INDICES", corners, [](const T&, int v) { return v == CHSEANeutralFile::variant200; });
    }
    if (bCap) {
        auto rings = std::make_shared<G>("");
        rings->Field("NUMBER_OF_RINGS", &T::m_nRings);
        g->When("NUMBER_OF_RINGS", rings, [](const T&, int v) { return v == CHSEANeutralFile::variant200; });
    }
    g->Field("XSECTION", &T::m_strXSection).Field("XSECTION_ANGLE", &T::m_dXSectionAngle);
    if (bCap)
        g->Custom(
            // UNKNOWN is what the writer writes for no projection.
            [](CNeutralBlockWalk& walk, T& shell) {
                if (!walk.Keyword("PROJECTION_TYPE") || !walk.Next("the value of PROJECTION_TYPE")) return false;
                for (int n : {projectionPlanar, projectionCylindrical, projectionUnknown})
                    if (walk.Holds(hsea_shell::kProjections[n + 1])) {
                        shell.m_nProjectionType = n;
                        return true;
                    }
                return walk.Mismatch("PLANAR, CYLINDRICAL or UNKNOWN");
            },
            [](std::string& out, const T& shell, CString& strCause, const std::string&, int) {
                // Guards the index below: types -1 to 1 give positions 0 to 2 in kProjections, and
                // a 2 would read past its end. Serialize takes the number from the archive
                // unchecked, so the range is tested here.
                if (shell.m_nProjectionType < -1 || shell.m_nProjectionType > 1) {
                    strCause = CString(CrtFormat("the shell \"%s\" has no projection type (%d)",
                                                 shell.GetName().GetString(), shell.m_nProjectionType)
                                           .c_str());
                    return false;
                }
                out.append("PROJECTION_TYPE\t").append(hsea_shell::kProjections[shell.m_nProjectionType + 1]).append("\n");
                return true;
            });
    // The curvature fields are reached as members of CHSEAShell itself, which lets one grammar
    // type serve all the kinds although only some of them use these fields.
    if (bCurved) g->WholeFlag("OVERRIDE_RADII", &T::m_bOverrideRadii).Field("CURVATURE_1", &T::m_dCurvature1);
    if (bCap) g->Field("CURVATURE_2", &T::m_dCurvature2).Field("CURVATURE_ANGLE", &T::m_dCurvatureAngle);
    g->Field("TENSION_1", &T::m_dTension1).Field("TENSION_2", &T::m_dTension2).Field("TENSION_ANGLE", &T::m_dTensionAngle);
    // The face sides. The open cylinder takes a TRIM or not; the others take one exactly when
    // the document holds no face records. The fluid name is kept either way.
    for (int nSide = 0; nSide < 2; ++nSide) {
        // Member pointers choose the side, so both faces share the code below. The lambdas capture
        // them by value because these locals are gone when the grammar is used.
        const std::string_view side = nSide == 0 ? "POSITIVE_FACE"sv : "NEGATIVE_FACE"sv;
        double T::* pPressure = nSide == 0 ? &T::m_dPositivePressure : &T::m_dNegativePressure;
        CString SShellTexts::* pFluid = nSide == 0 ? &SShellTexts::strPositiveFluid : &SShellTexts::strNegativeFluid;
        CString SShellTexts::* pTrim = nSide == 0 ? &SShellTexts::strPositiveTrim : &SShellTexts::strNegativeTrim;
        g->Custom(
            [=](CNeutralBlockWalk& walk, T& shell) {
                if (!walk.Keyword(side) || !walk.Punctuation('{') || !walk.Keyword("PRESSURE") ||
                    !walk.Real("PRESSURE", shell.*pPressure) || !walk.Keyword("FLUID") ||
                    !walk.Next("the value of FLUID"))
                    return false;
                shell.OwnTexts().*pFluid = walk.strToken;
                if (bOpen) {
                    // For the open cylinder the token after the fluid decides: a '}' ends the side
                    // and leaves the trim as it was, and TRIM goes on to the value and its own
                    // '}'.
                    if (!walk.Next("TRIM or '}'")) return false;
                    if (walk.Begins('}')) return true;
                    if (!walk.Holds("TRIM")) return walk.Mismatch("TRIM or '}'");
                } else if (shell.m_bFacesFlag) {
                    // m_bFacesFlag is set by ReadBlock just before the grammar runs. With it set,
                    // a TRIM at this place is a mismatch; without it, the TRIM is required.
                    return walk.Punctuation('}');
                } else if (!walk.Keyword("TRIM")) {
                    return false;
                }
                if (!walk.Next("the value of TRIM")) return false;
                shell.OwnTexts().*pTrim = walk.strToken;
                return walk.Punctuation('}');
            },
            [=](std::string& out, const T& shell, CString& strCause, const std::string&, int nVariant) {
                // Appends piece by piece, so a failure further on leaves half a side in out. That
                // does no harm because AppendBlock passes a local string and drops it on failure.
                out.append(side).append("\t{\n");
                if (!hsea_shell::AppendReal(out, "PRESSURE", shell.*pPressure, strCause) ||
                    !hsea_shell::AppendLine(out, "FLUID", shell.Texts().*pFluid, strCause))
                    return false;
                // TRIM goes out only in the variant that writes node lists. The variants that name
                // a face leave it out, which matches what the reader expects of a document with
                // face records.
                if (nVariant == CHSEANeutralFile::variant200 &&
                    !hsea_shell::AppendLine(out, "TRIM", shell.Texts().*pTrim, strCause))
                    return false;
                out += "}\n";
                return true;
            });
    }
    // Four reals separated by commas: written only when the list holds four.
    auto mass = std::make_shared<G>("");
    mass->Custom(
        [](CNeutralBlockWalk& walk, T& shell) {
            if (!walk.Keyword("NONSTRUCTURAL_MASS")) return false;
            for (int i = 0; i < 4; ++i) {
                double d = 0.0;
                if ((i > 0 && !walk.Punctuation(',')) || !walk.Real("NONSTRUCTURAL_MASS", d)) return false;
                // The values are added at the end of the list, so it has to be empty before the
                // read if it is to hold the four the writer asks for.
                shell.m_Rare.Own().nonstructuralMass.push_back(d);
            }
            return true;
        },
        [](std::string& out, const T& shell, CString& strCause, const std::string&, int) {
            const std::vector<double>& masses = shell.m_Rare.Get().nonstructuralMass;
            // No masses is a normal state: the line is left out and the write succeeds. A count
            // other than 0 or 4 is refused.
            if (masses.empty()) return true;
            if (masses.size() != 4) {
                strCause = CString(CrtFormat("the shell \"%s\" has %d nonstructural masses; a block holds 4",
                                             shell.GetName().GetString(),
                                             static_cast<int>(masses.size()))
                                       .c_str());
                return false;
            }
            // The line is put together apart from out, so a value that is not finite in third
            // place does not leave the first two behind.
            std::string line = "NONSTRUCTURAL_MASS\t";
            for (std::size_t i = 0; i < 4; ++i) {
                CString strValue;
                if (!NeutralFileFormatReal(masses[i], strValue)) {
                    strCause = "NONSTRUCTURAL_MASS: a value that is not finite";
                    return false;
                }
                line += (i > 0 ? "," : "") + std::string(strValue.GetString());
            }
            out += line + "\n";
            return true;
        });
    // The condition can be true for every shell because the part's own writer leaves the line out
    // for an empty list.
    g->When("NONSTRUCTURAL_MASS", mass, [](const T&, int) { return true; });
    // Damping and modal lines, indented by a tab in variants 1 and 2.
    auto damping = std::make_shared<G>("");
    hsea_shell::AddTextField(*damping, "DAMPING_EXTEN", &SShellTexts::strDampingExten);
    hsea_shell::AddTextField(*damping, "DAMPING_SHEAR", &SShellTexts::strDampingShear);
    hsea_shell::AddTextField(*damping, "DAMPING_FLEX", &SShellTexts::strDampingFlex)
        .WholeFlag("MODAL_EXTEN", &T::m_bModalExten)
        .WholeFlag("MODAL_SHEAR", &T::m_bModalShear)
        .WholeFlag("MODAL_FLEX", &T::m_bModalFlex);
    // The damping lines are a nested grammar because their indent depends on the variant, which is
    // known only when writing. Reading goes on with the same walk, and the captured pointer keeps
    // the nested grammar alive.
    g->Custom([damping](CNeutralBlockWalk& walk, T& shell) { return damping->ReadFrom(walk, shell); },
              [damping](std::string& out, const T& shell, CString& strCause, const std::string&, int nVariant) {
                  return damping->WriteTo(out, shell, strCause, nVariant == CHSEANeutralFile::variant200 ? "" : "\t",
                                          nVariant);
              });
    // Version 2.1: the extension sequence; the flat plate takes only ktrue or kfalse as flags.
    const bool bStrict = nType == typeFlatPlate;
    auto extension = std::make_shared<G>("");
    extension->Custom(
        [bStrict](CNeutralBlockWalk& walk, T& shell) {
            if (!hsea_shell::ReadFlag(walk, "PLATE_FLEX", shell.m_bPlateFlex, bStrict) ||
                !hsea_shell::ReadFlag(walk, "PLATE_EXTEN", shell.m_bPlateExten, bStrict) ||
                !hsea_shell::ReadFlag(walk, "PLATE_SHEAR", shell.m_bPlateShear, bStrict))
                return false;
            for (std::size_t i = 0; i < 9; ++i) {
                if (!walk.WholeText(hsea_shell::kExtensionNames[i], shell.OwnTexts().extensionNames[i])) return false;
            }
            for (std::size_t i = 0; i < 4; ++i) {
                // Goes through a plain bool, since ReadFlag takes a reference to one. It starts
                // from the present value, so that a token that is neither ktrue nor kfalse leaves
                // the flag unchanged when reading is not strict.
                bool b = shell.m_ExtensionFlags[i];
                if (!hsea_shell::ReadFlag(walk, hsea_shell::kExtensionFlags[i], b, bStrict)) return false;
                shell.m_ExtensionFlags[i] = b;
            }
            return true;
        },
        [](std::string& out, const T& shell, CString& strCause, const std::string&, int) {
            // Supplies the tab and the line end together with the value, giving lines such as
            // PLATE_FLEX, a tab and ktrue.
            const auto flag = [](bool b) { return b ? "\tktrue\n" : "\tkfalse\n"; };
            out += std::string("PLATE_FLEX") + flag(shell.m_bPlateFlex) + "PLATE_EXTEN" + flag(shell.m_bPlateExten) +
                   "PLATE_SHEAR" + flag(shell.m_bPlateShear);
            for (std::size_t i = 0; i < 9; ++i)
                if (!hsea_shell::AppendLine(out, hsea_shell::kExtensionNames[i], shell.Texts().extensionNames[i], strCause))
                    return false;
            for (std::size_t i = 0; i < 4; ++i) out.append(hsea_shell::kExtensionFlags[i]).append(flag(shell.m_ExtensionFlags[i]));
            return true;
        });
    // After the modal lines: "}", or the energy partition method and then "}" or the extension
    // sequence; both keywords begin their part only as whole tokens.
    auto partition = std::make_shared<G>("\t");
    // The extension hangs inside the partition part, so it can follow only after an
    // ENERGY_PARTITION_METHOD line. It is written for variant21 alone, while the method line
    // itself is for the variants other than variant200.
    hsea_shell::AddTextField(*partition, "ENERGY_PARTITION_METHOD", &SShellTexts::strEnergyPartitionMethod)
        .WhenWhole("PLATE_FLEX", extension, [](const T&, int v) { return v == CHSEANeutralFile::variant21; });
    g->WhenWhole("ENERGY_PARTITION_METHOD", partition, [](const T&, int v) { return v != CHSEANeutralFile::variant200; })
        .End();
    // The finished grammar is stored only here. Had something thrown on the way, the entry would
    // still be null and the next call would build it again. The map holds pointers, so the
    // references returned stay valid when other types are added.
    pGrammar = std::move(g);
    return *pGrammar;
}

// The order matters: the grammar needs the faces flag, and the texts are shared only when the
// whole block is read and they no longer change. The faces are looked for at this moment, so a
// face set added to the document later has no effect on this shell. After a failed read the shell
// keeps the values read so far.
BOOL CHSEAShell::ReadBlock(CNeutralFileTokenStream& stream) {
    // A type without a keyword takes nothing from the stream and counts as a success.
    if (!Keyword(m_nType)) return TRUE;
    m_bFacesFlag = DocumentHasFaces();
    if (!Grammar(m_nType).Read(stream, *this)) return FALSE;
    ShareTexts();
    return TRUE;
}

// A shell that never had a text reads from one static empty block and so needs no memory for its
// texts.
const CHSEAShell::SShellTexts& CHSEAShell::Texts() const {
    static const SShellTexts none;
    return m_pTexts ? *m_pTexts : none;
}

// Copy on write. No block yet: one is made. A block held elsewhere too: this shell gets a copy.
// Otherwise it is changed in place. The pool holds a reference of its own, so a pooled block used
// by a single shell has a count of 2 and is copied as well. This keeps pooled texts from changing
// under the hash they are filed by.
CHSEAShell::SShellTexts& CHSEAShell::OwnTexts() {
    if (!m_pTexts) m_pTexts = std::make_shared<SShellTexts>();
    else if (m_pTexts.use_count() > 1) m_pTexts = std::make_shared<SShellTexts>(*m_pTexts);
    return *m_pTexts;
}

void CHSEAShell::ShareTexts() {
    if (!m_pTexts) return;
    // The pool belongs to the parent set, so texts are shared only among shells of one set. A
    // shell with another parent, or none, keeps its own block.
    if (auto* pSet = dynamic_cast<CHSEASubsystemSet*>(GetParent())) m_pTexts = pSet->ShellTexts().Share(std::move(m_pTexts));
}

// Returns the pooled block with equal texts, and the caller's own block is then released. If there
// is none, the given block joins the pool and is returned.
std::shared_ptr<CHSEAShell::SShellTexts> CHSEAShellTextPool::Share(std::shared_ptr<CHSEAShell::SShellTexts> pTexts) {
    const CHSEAShell::SShellTexts& texts = *pTexts;
    // FNV-1a over each text and its length: the texts are short, and most are the same.
    std::uint64_t h = 14695981039346656037ull;
    const auto mix = [&h](const CString& s) {
        // The cast to unsigned char keeps bytes above 127 from being extended with sign bits,
        // which would alter the upper part of the hash.
        for (const char ch : s.str()) h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        // The length marks where a text ends, so that "ab" followed by "c" does not hash like "a"
        // followed by "bc".
        h = (h ^ s.str().size()) * 1099511628211ull;
    };
    for (const CString* p : {&texts.strPositiveFluid, &texts.strPositiveTrim, &texts.strNegativeFluid,
                             &texts.strNegativeTrim, &texts.strDampingExten, &texts.strDampingShear,
                             &texts.strDampingFlex, &texts.strEnergyPartitionMethod})
        mix(*p);
    for (const CString& s : texts.extensionNames) mix(s);
    // On a platform with a 32-bit size_t the cast cuts the hash. That only puts more blocks under
    // one key, since the hash merely picks the candidates.
    auto& entries = m_byHash[static_cast<std::size_t>(h)];
    for (const auto& pEntry : entries)
        if (*pEntry == texts) return pEntry;
    // The pool's copy of the pointer keeps the block alive even when the last shell using it is
    // gone.
    entries.push_back(pTexts);
    return pTexts;
}

// Writes the whole block or nothing: the text is built in a local string and added to out once the
// grammar has succeeded.
BOOL CHSEAShell::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    const char* pszKeyword = Keyword(m_nType);
    // Without a shell keyword the subsystem's own writer takes over.
    if (!pszKeyword) return CHSEASubsystem::AppendBlock(out, nVariant, strCause);
    if (!WritableVariant(nVariant, strCause)) return FALSE;
    CString strName;
    if (!NeutralFileQuoteText(GetName(), strName, strCause)) return FALSE;
    std::string block = std::string(pszKeyword) + "\t" + strName.GetString() + "\t{\n";
    if (!Grammar(m_nType).Write(block, *this, strCause, nVariant)) return FALSE;
    out += block;
    return TRUE;
}

// ---- the four kinds ---------------------------------------------------------------------------------

CHSEAFlatPlate::CHSEAFlatPlate() : CHSEAFlatPlate("", nullptr) {}
// The type given here is what makes the shell a flat plate for Keyword and Grammar. It has no
// fields of its own to store and uses the Serialize of CHSEAShell.
CHSEAFlatPlate::CHSEAFlatPlate(LPCTSTR lpszName, CMElement* pParent) : CHSEAShell(typeFlatPlate, lpszName, pParent) {}
CHSEAFlatPlate::~CHSEAFlatPlate() = default;

CHSEAClosedCylinder::CHSEAClosedCylinder() : CHSEAClosedCylinder("", nullptr) {}
CHSEAClosedCylinder::CHSEAClosedCylinder(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAShell(typeClosedCylinder, lpszName, pParent) {}
CHSEAClosedCylinder::~CHSEAClosedCylinder() = default;

// The override flag and the first curvature follow the common part. They are members of
// CHSEAShell, but its Serialize does not store them; each curved kind does it for itself.
void CHSEAClosedCylinder::Serialize(CArchive& ar) {
    CHSEAShell::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_bOverrideRadii ? 1 : 0) << m_dCurvature1;
        return;
    }
    DWORD nOverride = 0;
    ar >> nOverride >> m_dCurvature1;
    m_bOverrideRadii = nOverride != 0;
}

CHSEAOpenCylinder::CHSEAOpenCylinder() : CHSEAOpenCylinder("", nullptr) {}
CHSEAOpenCylinder::CHSEAOpenCylinder(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAShell(typeOpenCylinder, lpszName, pParent) {}
CHSEAOpenCylinder::~CHSEAOpenCylinder() = default;

void CHSEAOpenCylinder::Serialize(CArchive& ar) {
    CHSEAShell::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_bOverrideRadii ? 1 : 0) << m_dCurvature1;
        // Three corners are stored even when the rare block is not made, so the reader can count
        // on three numbers.
        for (UINT n : m_Rare.Get().corners) ar << static_cast<DWORD>(n);
        return;
    }
    DWORD nOverride = 0;
    ar >> nOverride >> m_dCurvature1;
    m_bOverrideRadii = nOverride != 0;
    std::array<UINT, 3> corners{};
    for (UINT& n : corners) {
        DWORD nStored = 0;
        ar >> nStored;
        n = nStored;
    }
    // As with the reserved reals, corners that are all 0 do not make a rare block, but they do
    // overwrite one that is already there.
    if (m_Rare.IsMade() || corners != std::array<UINT, 3>{}) m_Rare.Own().corners = corners;
}

CHSEASpheroidalCap::CHSEASpheroidalCap() : CHSEASpheroidalCap("", nullptr) {}
CHSEASpheroidalCap::CHSEASpheroidalCap(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAShell(typeSpheroidalCap, lpszName, pParent) {}
CHSEASpheroidalCap::~CHSEASpheroidalCap() = default;

// The ring count stands between the two curvatures here, unlike in the text block, where it comes
// before the cross section. The two orders are independent, and this one must match the read
// below.
void CHSEASpheroidalCap::Serialize(CArchive& ar) {
    CHSEAShell::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_bOverrideRadii ? 1 : 0) << m_dCurvature1 << static_cast<DWORD>(m_nRings)
           << m_dCurvature2 << m_dCurvatureAngle;
        return;
    }
    DWORD nOverride = 0, nRings = 0;
    ar >> nOverride >> m_dCurvature1 >> nRings >> m_dCurvature2 >> m_dCurvatureAngle;
    m_bOverrideRadii = nOverride != 0;
    m_nRings = nRings;
}
