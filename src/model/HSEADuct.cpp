/*
 * Reads, writes and archives the duct and semi-infinite fluid subsystems. For each class one
 * static grammar table drives both ReadBlock and AppendBlock, so a change to the table changes the
 * text accepted and the text produced together. The heading with keyword, quoted name and opening
 * brace lies outside the tables and is written by a shared helper. Serialize is a separate binary
 * path that does not use the tables and depends on its own field order.
 */
#include "model/HSEADuct.h"

#include "import/ModelElement.h"
#include "model/BlockGrammar.h"
#include "model/HSEANeutralFile.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEADuct, CHSEASubsystem, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEASemiInfiniteFluid, CHSEASubsystem, VERSIONABLE_SCHEMA | 1)

namespace hsea_duct {

// Decides whether the optional geometry and names parts belong to a variant. For variant21 it
// yields true, so a duct block goes on after DAMPING; for a variant not listed here it yields
// false.
bool NewerVariant(int nVariant) {
    return nVariant == CHSEANeutralFile::variant200Faces || nVariant == CHSEANeutralFile::variant21;
}

// Quotes the name before touching the output, so a name that cannot be quoted leaves the text as
// it was and strCause tells why. The tabs and the newline are part of the layout: for DUCT and a
// quoted "D" the line is DUCT, tab, "D", tab, brace.
BOOL AppendHeading(std::string& out, const char* pszKeyword, const CString& strName, CString& strCause) {
    CString strQuoted;
    if (!NeutralFileQuoteText(strName, strQuoted, strCause)) return FALSE;
    out += std::string(pszKeyword) + "\t" + strQuoted.GetString() + "\t{\n";
    return TRUE;
}

}  // namespace hsea_duct

CHSEADuct::CHSEADuct() : CHSEADuct("", nullptr) {}

CHSEADuct::CHSEADuct(LPCTSTR lpszName, CMElement* pParent) : CHSEASubsystem(typeDuct, lpszName, pParent) {
    // These fields are inherited, so they cannot stand in the initializer list and are set in the
    // body. A new duct thus starts with 1.0 for all three, and the default constructor gets the
    // same through delegation.
    m_dVolume = m_dSurfaceArea = m_dPerimeter = 1.0;
}

CHSEADuct::~CHSEADuct() = default;

void CHSEADuct::Serialize(CArchive& ar) {
    CHSEASubsystem::Serialize(ar);
    if (ar.IsStoring()) {
        // The count goes first because the loader must size the list before reading it: nodes 7
        // and 9 are stored as 2, 7, 9, then the three names and the volume.
        ar << static_cast<DWORD>(m_Nodes.size());
        for (int n : m_Nodes) ar << n;
        ar << m_strXSection << m_strFluid << m_strDamping << m_dVolume;
        return;
    }
    // Drops the old nodes before the count is read, so loading into a used object never mixes two
    // lists. The reads below must keep the order of the writes above.
    m_Nodes.clear();
    m_Nodes.resize(ReadCheckedCount(ar, 4));
    for (int& n : m_Nodes) ar >> n;
    ar >> m_strXSection >> m_strFluid >> m_strDamping >> m_dVolume;
}

const TNeutralBlockGrammar<CHSEADuct>& CHSEADuct::Grammar() {
    using T = CHSEADuct;
    using G = TNeutralBlockGrammar<T>;
    // Built on the first call and shared by all ducts afterwards; it holds member pointers, not
    // values, so one table serves every object.
    static const G grammar = [] {
        // A flag value that is neither ktrue nor kfalse leaves the flag as it was.
        auto names = std::make_shared<G>("");
        names->Flag("INCLUDE_IN_PBE", &T::m_bIncludeInPBE, true);
        AddUserTextFields(*names);
        const auto newer = [](const T&, int nVariant) { return hsea_duct::NewerVariant(nVariant); };
        // The names part may follow only the geometry part.
        auto geometry = std::make_shared<G>("\t");
        geometry->Flag("OVERRIDE_VOLUME", &T::m_bOverrideVolume, true)
            .Flag("OVERRIDE_SURFACE_AREA", &T::m_bOverrideSurfaceArea, true)
            .Flag("OVERRIDE_PERIMETER", &T::m_bOverridePerimeter, true)
            .Field("VOLUME", &T::m_dVolume)
            .Field("SURFACE_AREA", &T::m_dSurfaceArea)
            .Field("PERIMETER", &T::m_dPerimeter)
            .When("INCLUDE_IN_PBE", names, newer);
        G g("");
        // The order of these calls is the order of the entries in the block. Each optional part is
        // announced by its own first keyword, so the name given to When must match the part's
        // first entry.
        g.Integers("NODES_LIST", &T::m_Nodes)
            .Field("XSECTION", &T::m_strXSection)
            .Field("FLUID", &T::m_strFluid)
            .Field("DAMPING", &T::m_strDamping)
            .When("OVERRIDE_VOLUME", geometry, newer)
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEADuct::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

BOOL CHSEADuct::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    std::string block;
    // The variant is checked first, then heading and body go to a local string. If a step fails
    // the later ones are skipped and the caller's text has no half-written block.
    if (!WritableVariant(nVariant, strCause) || !hsea_duct::AppendHeading(block, "DUCT", GetName(), strCause) ||
        !Grammar().Write(block, *this, strCause, nVariant))
        return FALSE;
    out += block;
    return TRUE;
}

// ---- semi-infinite fluid ----------------------------------------------------------------------------

CHSEASemiInfiniteFluid::CHSEASemiInfiniteFluid() : CHSEASemiInfiniteFluid("", nullptr) {}

CHSEASemiInfiniteFluid::CHSEASemiInfiniteFluid(LPCTSTR lpszName, CMElement* pParent)
    : CHSEASubsystem(typeSemiInfiniteFluid, lpszName, pParent) {}

CHSEASemiInfiniteFluid::~CHSEASemiInfiniteFluid() = default;

void CHSEASemiInfiniteFluid::Serialize(CArchive& ar) {
    CHSEASubsystem::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strFluid << m_nNode;
    else
        ar >> m_strFluid >> m_nNode;
}

const TNeutralBlockGrammar<CHSEASemiInfiniteFluid>& CHSEASemiInfiniteFluid::Grammar() {
    using T = CHSEASemiInfiniteFluid;
    static const TNeutralBlockGrammar<T> grammar = [] {
        TNeutralBlockGrammar<T> g("");
        // No entry here depends on the variant, unlike the duct's table.
        g.Field("FLUID", &T::m_strFluid).Field("NODE", &T::m_nNode).End();
        return g;
    }();
    return grammar;
}

BOOL CHSEASemiInfiniteFluid::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

BOOL CHSEASemiInfiniteFluid::AppendBlock(std::string& out, int nVariant, CString& strCause) const {
    std::string block;
    if (!WritableVariant(nVariant, strCause) ||
        !hsea_duct::AppendHeading(block, "SEMI_INFINITE_FLUID", GetName(), strCause) ||
        !Grammar().Write(block, *this, strCause, nVariant))
        return FALSE;
    out += block;
    return TRUE;
}
