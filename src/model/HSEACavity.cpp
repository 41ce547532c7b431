/*
 * Holds the cavity's archive format, its table pages for display and its neutral file block, with
 * the loops as owned parts. A cavity works in one of two modes, faces or shells, and this flag
 * decides which lists are stored, read and written. The text block is described by one grammar
 * built from smaller ones, with hand-written read and write pairs where the layout branches or
 * repeats; each pair must stay in step. ReadBlock sets the mode from the first keyword found,
 * while AppendBlock refuses a mode that does not fit the requested format variant.
 */
#include "model/HSEACavity.h"

#include "import/ModelElement.h"
#include "model/BlockGrammar.h"
#include "model/HSEANeutralFile.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"

IMPLEMENT_SERIAL(CHSEACavityLoop, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEACavity, CHSEASubsystem, VERSIONABLE_SCHEMA | 2)

namespace hsea_cavity {

// The damping methods' words, from -1 on.
const char* const kDampingMethods[] = {"UNKNOWN", "USER_DEFINED_DAMPING", "USER_DEFINED_ABSORPTION", "CALCULATED"};

// True for the two variants that carry the face direction and the geometry fields at the end of
// the block.
bool NewerVariant(int nVariant) {
    return nVariant == CHSEANeutralFile::variant200Faces || nVariant == CHSEANeutralFile::variant21;
}

// The smallest stored loop: no nodes and two empty names.
constexpr UINT kStoredLoopSize = 4 + 1 + 1;

// Quotes first and appends afterwards, so a text that cannot be quoted leaves out untouched.
bool AppendQuoted(std::string& out, const std::string& prefix, const CString& strText, const char* pszSuffix,
                  CString& strCause) {
    CString strQuoted;
    if (!NeutralFileQuoteText(strText, strQuoted, strCause)) return false;
    out += prefix + strQuoted.GetString() + pszSuffix;
    return true;
}

}  // namespace hsea_cavity

// ---- loop -------------------------------------------------------------------------------------------

CHSEACavityLoop::CHSEACavityLoop() = default;
CHSEACavityLoop::~CHSEACavityLoop() = default;

// The cavity calls this directly instead of streaming the loop as an object, so no class or schema
// information is stored for it. A change of the layout has to be versioned by the cavity's schema
// and carried over to kStoredLoopSize.
void CHSEACavityLoop::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_Nodes.size());
        for (int n : m_Nodes) ar << n;
        ar << m_strTrimPositive << m_strTrimNegative;
        return;
    }
    m_Nodes.clear();
    m_Nodes.resize(ReadCheckedCount(ar, 4));
    for (int& n : m_Nodes) ar >> n;
    ar >> m_strTrimPositive >> m_strTrimNegative;
}

const TNeutralBlockGrammar<CHSEACavityLoop>& CHSEACavityLoop::Grammar() {
    using T = CHSEACavityLoop;
    // The word LOOP and the opening brace are handled by the cavity's grammar; this one starts at
    // NODES_LIST and ends with the loop's closing brace.
    static const TNeutralBlockGrammar<T> grammar = [] {
        TNeutralBlockGrammar<T> g("");
        g.Integers("NODES_LIST", &T::m_Nodes)
            .Field("TRIM_POSITIVE", &T::m_strTrimPositive)
            .Field("TRIM_NEGATIVE", &T::m_strTrimNegative)
            .End();
        return g;
    }();
    return grammar;
}

// ---- cavity -----------------------------------------------------------------------------------------

CHSEACavity::CHSEACavity() : CHSEACavity("", nullptr) {}

CHSEACavity::CHSEACavity(LPCTSTR lpszName, CMElement* pParent) : CHSEASubsystem(typeCavity, lpszName, pParent) {
    // Both members are inherited. The 1.0 stays in the surface area of a new cavity loaded from a
    // schema 1 archive, which holds no such value.
    m_dVolume = m_dSurfaceArea = 1.0;
    SetTableDataType(1);
}

CHSEACavity::~CHSEACavity() = default;

void CHSEACavity::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        CHSEASubsystem::Serialize(ar);
        ar << static_cast<DWORD>(m_bFacesMode ? 1 : 0);
        // The lists of the current mode alone are stored. A cavity in faces mode that still holds
        // shells comes back without them, because loading clears the lists of both modes first.
        if (m_bFacesMode) {
            ar << static_cast<DWORD>(m_Faces.size());
            for (int n : m_Faces) ar << n;
        } else {
            ar << static_cast<DWORD>(m_Shells.size());
            for (const CString& s : m_Shells) ar << s;
            ar << static_cast<DWORD>(m_CavityNames.size());
            // Names and numbers are added by separate methods and may differ in count. The names
            // decide: with three names and two numbers the third pair gets 0, and numbers beyond
            // the names are dropped.
            for (std::size_t i = 0; i < m_CavityNames.size(); ++i)
                ar << m_CavityNames[i] << (i < m_CavityNumbers.size() ? m_CavityNumbers[i] : 0);
            ar << static_cast<DWORD>(m_Loops.size());
            for (const auto& pLoop : m_Loops) pLoop->Serialize(ar);
        }
        ar << m_strFluid << m_nDampingMethod << m_strDampingSpectrum << m_dVolume << m_dSurfaceArea;
        return;
    }
    // Taken before the base class reads from the archive; it tells at the end whether a surface
    // area follows the volume.
    const UINT nSchema = ModelObjectSchema(ar);
    CHSEASubsystem::Serialize(ar);
    m_Faces.clear();
    m_Shells.clear();
    m_CavityNames.clear();
    m_CavityNumbers.clear();
    m_Loops.clear();
    DWORD nFacesMode = 0;
    ar >> nFacesMode;
    m_bFacesMode = nFacesMode != 0;
    if (m_bFacesMode) {
        m_Faces.resize(ReadCheckedCount(ar, 4));
        for (int& n : m_Faces) ar >> n;
    } else {
        m_Shells.resize(ReadCheckedCount(ar, 1));
        for (CString& s : m_Shells) ar >> s;
        // A pair takes at least 5 bytes: one for the length of an empty name and four for the
        // number.
        const DWORD nCavities = ReadCheckedCount(ar, 1 + 4);
        m_CavityNames.resize(nCavities);
        m_CavityNumbers.resize(nCavities);
        for (DWORD i = 0; i < nCavities; ++i) ar >> m_CavityNames[i] >> m_CavityNumbers[i];
        const DWORD nLoops = ReadCheckedCount(ar, hsea_cavity::kStoredLoopSize);
        for (DWORD i = 0; i < nLoops; ++i) {
            // The unique_ptr frees the loop if the archive throws while it is being read, so the
            // list receives completely read loops.
            auto pLoop = std::make_unique<CHSEACavityLoop>();
            pLoop->Serialize(ar);
            m_Loops.push_back(std::move(pLoop));
        }
    }
    ar >> m_strFluid >> m_nDampingMethod >> m_strDampingSpectrum >> m_dVolume;
    // The surface area comes last, so a schema 1 record simply ends one value earlier and the
    // member keeps what it had.
    if (nSchema >= 2) ar >> m_dSurfaceArea;
}

CString CHSEACavity::GetPageText(int nPage) {
    switch (nPage) {
    case 0: return "Properties";
    case 1: return "Shells List";
    case 2: return "Cavities List";
    default: return CString();
    }
}

CString CHSEACavity::GetCellText(int nRow, int nColumn, int nPage, int) {
    if (nColumn < 0 || nColumn > 1 || nRow < 0) return CString();
    if (nPage == 0) {
        switch (nRow) {
        case 1: return nColumn == 0 ? CString("Fluid") : m_strFluid;
        case 2: return nColumn == 0 ? CString("Surface Area (m^2)") : CString(CrtFormat("%g", GetSurfaceArea()).c_str());
        case 3: return nColumn == 0 ? CString("Volume [m^3]") : CString(CrtFormat("%g", GetVolume()).c_str());
        default: return CString();
        }
    }
    const std::vector<CString>* pNames = nPage == 1 ? &m_Shells : nPage == 2 ? &m_CavityNames : nullptr;
    // Row 0 is the heading, so the names take rows 1 to size: with three shells, row 3 shows
    // element 2 and row 4 is empty. Negative rows must be turned away before this cast, which
    // would make them huge.
    if (!pNames || static_cast<std::size_t>(nRow) > pNames->size()) return CString();
    if (nRow == 0) return nColumn == 0 ? CString() : CString(nPage == 1 ? "Shells Name" : "Cavities Name");
    return nColumn == 0 ? CString(CrtFormat("%d", nRow).c_str()) : (*pNames)[static_cast<std::size_t>(nRow) - 1];
}

// Must agree with GetCellText: page 0 has an empty row 0 and three properties, the list pages a
// heading and one row per name.
int CHSEACavity::GetTableRowCount(int nPage) {
    switch (nPage) {
    case 0: return 4;
    case 1: return static_cast<int>(m_Shells.size()) + 1;
    case 2: return static_cast<int>(m_CavityNames.size()) + 1;
    default: return 0;
    }
}

int CHSEACavity::GetTableColCount(int) { return 2; }
int CHSEACavity::GetPageCount() { return 3; }

const TNeutralBlockGrammar<CHSEACavity>& CHSEACavity::Grammar() {
    using T = CHSEACavity;
    using G = TNeutralBlockGrammar<T>;
    // Built once, on first use. The lambdas that choose between faces and shells capture those
    // grammars as shared pointers by value, which keeps them alive after this initializer returns.
    static const G grammar = [] {
        // Variant 0: the shells, the neighbouring cavities and the loops.
        auto shells = std::make_shared<G>("");
        shells->Texts("SHELLS_LIST", &T::m_Shells)
            .Custom(
                [](CNeutralBlockWalk& walk, T& cavity) {
                    if (!walk.Keyword("CAVITIES_LIST") || !walk.Punctuation('{')) return false;
                    for (;;) {
                        if (!walk.Next("a cavity name or '}'")) return false;
                        if (walk.Begins('}')) return true;
                        const CString strName = walk.strToken;
                        int n = 0;
                        if (!walk.Next("the number of " + strName)) return false;
                        if (!walk.Signed("CAVITIES_LIST", n)) return false;
                        // Name and number are added together once both have been read, so a block
                        // that breaks off between them does not put the two lists out of step.
                        cavity.m_CavityNames.push_back(strName);
                        cavity.m_CavityNumbers.push_back(n);
                    }
                },
                [](std::string& out, const T& cavity, CString& strCause, const std::string&, int) {
                    out += "\tCAVITIES_LIST\t{\n";
                    for (std::size_t i = 0; i < cavity.m_CavityNames.size(); ++i) {
                        // A name without a number is written with 0, as in the archive, because
                        // the reader demands a number after the name.
                        const int n = i < cavity.m_CavityNumbers.size() ? cavity.m_CavityNumbers[i] : 0;
                        if (!hsea_cavity::AppendQuoted(out, "", cavity.m_CavityNames[i],
                                                       CrtFormat(" %d\n", n).c_str(), strCause))
                            return false;
                    }
                    out += "\t\n}\n";
                    return true;
                })
            .Custom(
                [](CNeutralBlockWalk& walk, T& cavity) {
                    if (!walk.Keyword("LOOPS_LIST") || !walk.Punctuation('{')) return false;
                    for (;;) {
                        if (!walk.Next("LOOP or '}'")) return false;
                        if (walk.Begins('}')) return true;
                        if (!walk.Holds("LOOP")) return walk.Mismatch("LOOP or '}'");
                        // A loop that fails is not kept.
                        auto pLoop = std::make_unique<CHSEACavityLoop>();
                        if (!walk.Punctuation('{') || !CHSEACavityLoop::Grammar().ReadFrom(walk, *pLoop)) return false;
                        cavity.m_Loops.push_back(std::move(pLoop));
                    }
                },
                [](std::string& out, const T& cavity, CString& strCause, const std::string&, int) {
                    out += "\tLOOPS_LIST\t{\n";
                    for (const auto& pLoop : cavity.m_Loops) {
                        out += "\tLOOP\t{\n";
                        if (!CHSEACavityLoop::Grammar().WriteTo(out, *pLoop, strCause, "", 0)) return false;
                    }
                    out += "\t\n}\n";
                    return true;
                });
        auto faces = std::make_shared<G>("\t");
        faces->Integers("FACES_LIST", &T::m_Faces);
        // The geometry and the names of variants 1 and 2.
        auto names = std::make_shared<G>("");
        // This part hangs on the geometry with a condition that is always true, so it is written
        // whenever the geometry is.
        names->Flag("INCLUDE_IN_PBE", &T::m_bIncludeInPBE);
        AddUserTextFields(*names);
        auto geometry = std::make_shared<G>("\t");
        geometry->Flag("OVERRIDE_VOLUME", &T::m_bOverrideVolume)
            .Flag("OVERRIDE_SURFACE_AREA", &T::m_bOverrideSurfaceArea)
            .Flag("OVERRIDE_PERIMETER", &T::m_bOverridePerimeter)
            .Field("VOLUME", &T::m_dVolume)
            .Field("SURFACE_AREA", &T::m_dSurfaceArea)
            .Field("PERIMETER", &T::m_dPerimeter)
            .Field("FACE_ABSORPTION_SPECTRUM", &T::m_strFaceAbsorptionSpectrum)
            .When("INCLUDE_IN_PBE", names, [](const T&, int) { return true; });
        const auto newer = [](const T&, int nVariant) { return hsea_cavity::NewerVariant(nVariant); };

        G g("");
        g.Custom(
             // FACES_LIST or SHELLS_LIST decides the mode.
             [faces, shells](CNeutralBlockWalk& walk, T& cavity) {
                 // Looks one token ahead. The keyword is handed back because the chosen grammar
                 // begins with it and reads it again.
                 if (!walk.Next("FACES_LIST or SHELLS_LIST")) return false;
                 walk.HandBack();
                 if (walk.Holds("FACES_LIST")) {
                     cavity.m_bFacesMode = true;
                     return faces->ReadFrom(walk, cavity);
                 }
                 if (walk.Holds("SHELLS_LIST")) {
                     cavity.m_bFacesMode = false;
                     return shells->ReadFrom(walk, cavity);
                 }
                 // Neither grammar will take the token that was handed back, so its pending mark
                 // is removed before the mismatch is reported.
                 walk.bPending = false;
                 return walk.Mismatch("FACES_LIST or SHELLS_LIST");
             },
             [faces, shells](std::string& out, const T& cavity, CString& strCause, const std::string&, int nVariant) {
                 // Variant 0 demands shells mode, the others faces mode; nothing is converted.
                 // Faces with variant200 compare as true != false and fail, shells with variant200
                 // as false != false and go on.
                 if (cavity.m_bFacesMode != (nVariant != CHSEANeutralFile::variant200)) {
                     strCause = CString(CrtFormat("the cavity \"%s\" is bounded by %s and cannot be written in format "
                                                  "variant %d",
                                                  cavity.GetName().GetString(),
                                                  cavity.m_bFacesMode ? "faces" : "shells", nVariant)
                                            .c_str());
                     return false;
                 }
                 return (cavity.m_bFacesMode ? faces : shells)->WriteTo(out, cavity, strCause, "", nVariant);
             })
            .Field("FLUID", &T::m_strFluid)
            .Custom(
                // FORCE_ALL_FACES_DIRECTION (any number of times, the last counts), then the
                // damping method.
                [](CNeutralBlockWalk& walk, T& cavity) {
                    // The reader is not told the format variant, so it accepts
                    // FORCE_ALL_FACES_DIRECTION in a block of any variant.
                    for (;;) {
                        if (!walk.Next("DAMPING_METHOD or FORCE_ALL_FACES_DIRECTION")) return false;
                        if (walk.Holds("DAMPING_METHOD")) break;
                        if (!walk.Holds("FORCE_ALL_FACES_DIRECTION"))
                            return walk.Mismatch("DAMPING_METHOD or FORCE_ALL_FACES_DIRECTION");
                        if (!walk.Next("the value of FORCE_ALL_FACES_DIRECTION")) return false;
                        cavity.m_strForceAllFacesDirection = walk.strToken;
                    }
                    if (!walk.Next("the value of DAMPING_METHOD")) return false;
                    // USER_DEFINED_DAMPING and USER_DEFINED_ABSORPTION are tested before the
                    // others; UNKNOWN is what the writer writes for no method.
                    for (int m : {0, 1, 2, -1})
                        if (walk.Holds(hsea_cavity::kDampingMethods[m + 1])) {
                            // The word table starts at method -1, hence the shift by one:
                            // CALCULATED stands at index 3 and gives method 2.
                            cavity.m_nDampingMethod = m;
                            return true;
                        }
                    return walk.Mismatch("a damping method");
                },
                [](std::string& out, const T& cavity, CString& strCause, const std::string&, int nVariant) {
                    if (hsea_cavity::NewerVariant(nVariant) &&
                        !hsea_cavity::AppendQuoted(out, "FORCE_ALL_FACES_DIRECTION\t",
                                                   cavity.m_strForceAllFacesDirection, "\n", strCause))
                        return false;
                    const int m = cavity.m_nDampingMethod;
                    // SetDampingMethod takes any int, so the range is checked before the table is
                    // indexed. Method -1 is valid and gives UNKNOWN at index 0; method 3 would
                    // reach index 4, past the four words.
                    if (m < -1 || m > 2) {
                        strCause = CString(CrtFormat("the cavity \"%s\" has no damping method (%d)",
                                                     cavity.GetName().GetString(), m)
                                               .c_str());
                        return false;
                    }
                    out += std::string("\tDAMPING_METHOD\t") + hsea_cavity::kDampingMethods[m + 1] + "\n";
                    return true;
                })
            .Field("DAMPING_SPECTRUM", &T::m_strDampingSpectrum)
            .When("OVERRIDE_VOLUME", geometry, newer)
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEACavity::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

BOOL CHSEACavity::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    // The variant is checked before any text is made. Name and fields then go to a local string,
    // so a failure as late as the damping method leaves no half CAVITY block in out.
    if (!WritableVariant(nVariant, strCause)) return FALSE;
    std::string block;
    if (!hsea_cavity::AppendQuoted(block, "CAVITY\t", GetName(), "\t{\n", strCause) ||
        !Grammar().Write(block, *this, strCause, nVariant))
        return FALSE;
    out += block;
    return TRUE;
}
