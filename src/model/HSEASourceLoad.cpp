/*
 * Implements the source loads of a model: each load archives itself in binary form and reads or
 * writes its text block. A concrete load supplies a grammar table through Grammar(); ReadBlock
 * hands it to ReadWith, AppendBlock to AppendWith, so both directions follow one description.
 * Writing gathers text in a local string first, and it reaches the caller's string or stream after
 * all parts have succeeded. Serialize goes the other way round the same fields: the base class
 * record, then the load type, then the kind's own members in a fixed order. CHSEASourceLoadSet
 * owns the outer loop, archiving its children and writing their blocks under one heading.
 */
#include "model/HSEASourceLoad.h"

#include <memory>

#include "import/ModelElement.h"
#include "model/BlockGrammar.h"
#include "platform/base/Archive.h"

// MFC serialization writes the class name with an object and creates it by that name on loading,
// so renaming one of these classes cuts it off from existing archives. CHSEAAcousticUserDefined is
// registered as dynamic and not serial because it has no default constructor: an archive can hold
// its two derived classes but not the class itself.
IMPLEMENT_SERIAL(CHSEASourceLoad, CHSEAModelElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAPlaneWavePressure, CHSEASourceLoad, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEATblPressure, CHSEASourceLoad, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEABeamPowerUserDefined, CHSEASourceLoad, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEADiffusePressure, CHSEASourceLoad, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAPlatePowerUserDefined, CHSEASourceLoad, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNAMIC(CHSEAAcousticUserDefined, CHSEASourceLoad)
IMPLEMENT_SERIAL(CHSEAAcousticEnergyUserDefined, CHSEAAcousticUserDefined, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAAcousticPowerUserDefined, CHSEAAcousticUserDefined, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEASourceLoadSet, CMElement, VERSIONABLE_SCHEMA | 1)

namespace hsea_source_load {

// One function for both directions keeps storing and loading in step: a field added to a list of
// exchanged values cannot be written but forgotten on reading.
template <class T>
void Exchange(CArchive& ar, T& value) {
    if (ar.IsStoring())
        ar << value;
    else
        ar >> value;
}

// The fold over the comma operator runs strictly left to right, so the order of the arguments is
// the byte layout of the archive. Swapping two arguments of one type still compiles but puts
// stored values into the wrong members.
template <class... T>
void ExchangeAll(CArchive& ar, T&... values) {
    (Exchange(ar, values), ...);
}

// KEYWORD a , b: two reals with a comma between them.
template <class T>
void AddPair(TNeutralBlockGrammar<T>& g, const char* pszKeyword, std::array<double, 2> T::* pMember) {
    // The lambdas keep the keyword as a bare pointer inside a grammar that lives until the program
    // ends, so pszKeyword must be a literal or last as long. The member pointer names a field and
    // not an object, which lets one table serve all loads of the class.
    g.Custom(
        [pszKeyword, pMember](CNeutralBlockWalk& walk, T& t) {
            // The chain stops at the first part that does not match. If the second number fails,
            // the first element of the pair may already have been set.
            return walk.Keyword(pszKeyword) && walk.Real(pszKeyword, (t.*pMember)[0]) && walk.Punctuation(',') &&
                   walk.Real(pszKeyword, (t.*pMember)[1]);
        },
        [pszKeyword, pMember](std::string& out, const T& t, CString& strCause, const std::string& indent, int) {
            // Both numbers are formatted before the output is touched, so a pair such as 1 and
            // infinity leaves no half-written line behind.
            CString strFirst, strSecond;
            if (!NeutralFileFormatReal((t.*pMember)[0], strFirst) || !NeutralFileFormatReal((t.*pMember)[1], strSecond)) {
                strCause = CString(pszKeyword) + ": a value that is not finite";
                return false;
            }
            out += indent + pszKeyword + "\t" + strFirst.GetString() + " , " + strSecond.GetString() + "\n";
            return true;
        });
}

}  // namespace hsea_source_load

// ---- base -----------------------------------------------------------------------------------------

CHSEASourceLoad::CHSEASourceLoad() : CHSEASourceLoad(typeNone, "", nullptr) {}

// The kinds pass their type constant through here. A load read from an archive starts with the
// type of its default constructor and then takes the stored one in Serialize.
CHSEASourceLoad::CHSEASourceLoad(int nType, LPCTSTR lpszName, CMElement* pParent)
    : CHSEAModelElement(lpszName, pParent, kKindLegacyFamily), m_nType(nType) {}

CHSEASourceLoad::~CHSEASourceLoad() = default;

// Derived classes call this before their own fields, so the type lies between the element record
// and the kind's data. The stored number replaces m_nType without being compared with the class.
void CHSEASourceLoad::Serialize(CArchive& ar) {
    CHSEAModelElement::Serialize(ar);
    hsea_source_load::Exchange(ar, m_nType);
}

BOOL CHSEASourceLoad::ReadBlock(CNeutralFileTokenStream&) { return TRUE; }

// Which block is written depends on the override of the object's class, not on m_nType. A plain
// CHSEASourceLoad built with typePlatePower therefore still ends here and fails.
BOOL CHSEASourceLoad::AppendBlock(std::string&, CString& strCause) const {
    strCause = "the source load \"" + GetName() + "\" is of no kind that has a block";
    return FALSE;
}

// AppendBlock fills a local string, so a load that cannot be written leaves the stream as it was.
BOOL CHSEASourceLoad::WriteBlock(std::ostream& out, CString& strCause) const {
    std::string text;
    if (!AppendBlock(text, strCause)) return FALSE;
    out << text;
    return TRUE;
}

// Defined here and not in the header, which just declares the grammar template; the calls that
// instantiate it are in this file too. It turns the grammar's result into exactly TRUE or FALSE.
template <class T>
BOOL CHSEASourceLoad::ReadWith(const TNeutralBlockGrammar<T>& grammar, CNeutralFileTokenStream& stream, T& load) {
    return grammar.Read(stream, load) ? TRUE : FALSE;
}

// Builds heading and body in a local block and appends it as a whole. For a diffuse pressure named
// Cabin the heading is DIFFUSE_PRESSURE, a tab, the quoted name, a tab and an opening brace; the
// closing brace comes from the End step of the grammar.
template <class T>
BOOL CHSEASourceLoad::AppendWith(const TNeutralBlockGrammar<T>& grammar, const char* pszKeyword, const T& load,
                                 std::string& out, CString& strCause) {
    CString strName;
    std::string block;
    if (NeutralFileQuoteText(load.GetName(), strName, strCause)) {
        block = std::string(pszKeyword) + "\t" + strName.GetString() + "\t{\n";
        // The grammar appends to the block that already holds the heading. If it fails halfway,
        // the partial text is discarded with the local string.
        if (grammar.Write(block, load, strCause)) {
            out += block;
            return TRUE;
        }
    }
    // Reached both when the name cannot be quoted and when a field cannot be written. The callee's
    // cause is kept as the tail, so the message gives the load first and the reason after it.
    strCause = "the source load \"" + load.GetName() + "\": " + strCause;
    return FALSE;
}

// ---- plane wave -----------------------------------------------------------------------------------

CHSEAPlaneWavePressure::CHSEAPlaneWavePressure() : CHSEAPlaneWavePressure("", nullptr) {}
CHSEAPlaneWavePressure::CHSEAPlaneWavePressure(LPCTSTR lpszName, CMElement* pParent)
    : CHSEASourceLoad(typePlaneWavePressure, lpszName, pParent) {}
CHSEAPlaneWavePressure::~CHSEAPlaneWavePressure() = default;

void CHSEAPlaneWavePressure::Serialize(CArchive& ar) {
    CHSEASourceLoad::Serialize(ar);
    // The pairs go in element by element as plain doubles, three pairs making six numbers between
    // the fluid and the spectrum name.
    hsea_source_load::ExchangeAll(ar, m_strFluid, m_Trace[0], m_Trace[1], m_Wavenumber[0], m_Wavenumber[1], m_Decay[0],
                                  m_Decay[1], m_strPressureSpectrum, m_dAngle);
}

const TNeutralBlockGrammar<CHSEAPlaneWavePressure>& CHSEAPlaneWavePressure::Grammar() {
    using T = CHSEAPlaneWavePressure;
    // Built on the first call and then shared by all reads and writes. C++ guarantees that the
    // initialization of a local static runs once, even when threads arrive together.
    static const TNeutralBlockGrammar<T> grammar = [] {
        TNeutralBlockGrammar<T> g("\t");
        // The order of these steps is the order of lines in the block. AddPair is a free function
        // and not a grammar method, which is why the chain is broken around the three pairs.
        g.Field("FLUID", &T::m_strFluid);
        hsea_source_load::AddPair(g, "TRACE_VELOCITIES", &T::m_Trace);
        hsea_source_load::AddPair(g, "WAVENUMBER_COEFFS", &T::m_Wavenumber);
        hsea_source_load::AddPair(g, "DECAY_COEFFICIENTS", &T::m_Decay);
        g.Field("PRESSURE_SPECTRUM", &T::m_strPressureSpectrum).Field("ANGLE", &T::m_dAngle).End();
        return g;
    }();
    return grammar;
}

BOOL CHSEAPlaneWavePressure::ReadBlock(CNeutralFileTokenStream& stream) { return ReadWith(Grammar(), stream, *this); }

BOOL CHSEAPlaneWavePressure::AppendBlock(std::string& out, CString& strCause) const {
    return AppendWith(Grammar(), "PLANE_WAVE_PRESSURE", *this, out, strCause);
}

// ---- TBL --------------------------------------------------------------------------------------------

CHSEATblPressure::CHSEATblPressure() : CHSEATblPressure("", nullptr) {}
CHSEATblPressure::CHSEATblPressure(LPCTSTR lpszName, CMElement* pParent)
    : CHSEASourceLoad(typeTblPressure, lpszName, pParent) {}
CHSEATblPressure::~CHSEATblPressure() = default;

// The spectrum kind, the separated flag and the pressure spectrum name are all stored whatever the
// kind is, so the setting that the text block of that kind leaves out survives in the archive.
void CHSEATblPressure::Serialize(CArchive& ar) {
    CHSEASourceLoad::Serialize(ar);
    hsea_source_load::ExchangeAll(ar, m_strFluid, m_dFreeSpeed, m_dLengthOfDevelopment, m_dConvectionFraction,
                                  m_Wavenumber[0], m_Wavenumber[1], m_Decay[0], m_Decay[1], m_nSpectrumKind);
    // The bool goes through its own helper, which splits the field list in two. The flag has to
    // stay between the spectrum kind and the spectrum name, or the fields after it are read from
    // the wrong bytes.
    SerializeArchiveFlag(ar, m_bSeparated);
    hsea_source_load::ExchangeAll(ar, m_strPressureSpectrum, m_dAngle);
}

const TNeutralBlockGrammar<CHSEATblPressure>& CHSEATblPressure::Grammar() {
    using T = CHSEATblPressure;
    using G = TNeutralBlockGrammar<T>;
    static const G grammar = [] {
        // The calculated spectrum keeps the pressure spectrum name as it was, the user-defined
        // one the separated flag.
        auto calculated = std::make_shared<G>("\t\t");
        // The nested tables use two tabs where the outer one uses one, and their closing brace is
        // set back to one tab, level with the keyword that opened them.
        calculated->Flag("SEPARATED", &T::m_bSeparated).FalseFirst().End("\t}");
        auto user = std::make_shared<G>("\t\t");
        user->Field("PRESSURE_SPECTRUM", &T::m_strPressureSpectrum).End("\t}");
        G g("\t");
        g.Field("FLUID", &T::m_strFluid)
            .Field("FREE_SPEED", &T::m_dFreeSpeed)
            .Field("LENGTH_OF_DEVELOPMENT", &T::m_dLengthOfDevelopment)
            .Field("CONVECTION_FRACTION", &T::m_dConvectionFraction);
        hsea_source_load::AddPair(g, "WAVENUMBER_COEFFS", &T::m_Wavenumber);
        hsea_source_load::AddPair(g, "DECAY_COEFFICIENTS", &T::m_Decay);
        // The member and the nested table go together: USER_DEFINED_SPECTRUM stands for 0 and its
        // table holds a spectrum name, CALCULATED_SPECTRUM stands for 1 and its table holds the
        // flag. A new load has spectrumNone, -1, which neither entry covers. ANGLE follows the
        // nested block in both cases.
        g.Branch(&T::m_nSpectrumKind, {{"CALCULATED_SPECTRUM", spectrumCalculated, calculated, "\t{"},
                                       {"USER_DEFINED_SPECTRUM", spectrumUserDefined, user, "\t{"}})
            .Field("ANGLE", &T::m_dAngle)
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEATblPressure::ReadBlock(CNeutralFileTokenStream& stream) { return ReadWith(Grammar(), stream, *this); }

BOOL CHSEATblPressure::AppendBlock(std::string& out, CString& strCause) const {
    return AppendWith(Grammar(), "TBL_PRESSURE", *this, out, strCause);
}

// ---- beam power -------------------------------------------------------------------------------------

CHSEABeamPowerUserDefined::CHSEABeamPowerUserDefined() : CHSEABeamPowerUserDefined("", nullptr) {}
// The type number 3 is also that of CHSEADiffusePressure, so code that must tell the two apart has
// to look at the class and not at GetLoadType.
CHSEABeamPowerUserDefined::CHSEABeamPowerUserDefined(LPCTSTR lpszName, CMElement* pParent)
    : CHSEASourceLoad(typeBeamPower, lpszName, pParent) {}
CHSEABeamPowerUserDefined::~CHSEABeamPowerUserDefined() = default;

void CHSEABeamPowerUserDefined::Serialize(CArchive& ar) {
    CHSEASourceLoad::Serialize(ar);
    // The four names have no tags in the archive and are told apart by position alone, in the same
    // order as in the text block.
    hsea_source_load::ExchangeAll(ar, m_strExtensional, m_strFlexXX, m_strFlexYY, m_strTorsional);
}

const TNeutralBlockGrammar<CHSEABeamPowerUserDefined>& CHSEABeamPowerUserDefined::Grammar() {
    using T = CHSEABeamPowerUserDefined;
    static const TNeutralBlockGrammar<T> grammar = [] {
        TNeutralBlockGrammar<T> g("\t");
        g.Field("EXTENSIONAL_SPECTRUM", &T::m_strExtensional)
            .Field("FLEX_XX_SPECTRUM", &T::m_strFlexXX)
            .Field("FLEX_YY_SPECTRUM", &T::m_strFlexYY)
            .Field("TORSIONAL_SPECTRUM", &T::m_strTorsional)
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEABeamPowerUserDefined::ReadBlock(CNeutralFileTokenStream& stream) {
    return ReadWith(Grammar(), stream, *this);
}

BOOL CHSEABeamPowerUserDefined::AppendBlock(std::string& out, CString& strCause) const {
    return AppendWith(Grammar(), "BEAM_POWER_USER_DEFINED", *this, out, strCause);
}

// ---- diffuse pressure -------------------------------------------------------------------------------

CHSEADiffusePressure::CHSEADiffusePressure() : CHSEADiffusePressure("", nullptr) {}
CHSEADiffusePressure::CHSEADiffusePressure(LPCTSTR lpszName, CMElement* pParent)
    : CHSEASourceLoad(typeDiffusePressure, lpszName, pParent) {}
CHSEADiffusePressure::~CHSEADiffusePressure() = default;

void CHSEADiffusePressure::Serialize(CArchive& ar) {
    CHSEASourceLoad::Serialize(ar);
    hsea_source_load::ExchangeAll(ar, m_strFluid, m_strPressureSpectrum);
}

const TNeutralBlockGrammar<CHSEADiffusePressure>& CHSEADiffusePressure::Grammar() {
    using T = CHSEADiffusePressure;
    static const TNeutralBlockGrammar<T> grammar = [] {
        TNeutralBlockGrammar<T> g("\t");
        g.Field("FLUID", &T::m_strFluid).Field("PRESSURE_SPECTRUM", &T::m_strPressureSpectrum).End();
        return g;
    }();
    return grammar;
}

BOOL CHSEADiffusePressure::ReadBlock(CNeutralFileTokenStream& stream) { return ReadWith(Grammar(), stream, *this); }

BOOL CHSEADiffusePressure::AppendBlock(std::string& out, CString& strCause) const {
    return AppendWith(Grammar(), "DIFFUSE_PRESSURE", *this, out, strCause);
}

// ---- plate power ------------------------------------------------------------------------------------

CHSEAPlatePowerUserDefined::CHSEAPlatePowerUserDefined() : CHSEAPlatePowerUserDefined("", nullptr) {}
CHSEAPlatePowerUserDefined::CHSEAPlatePowerUserDefined(LPCTSTR lpszName, CMElement* pParent)
    : CHSEASourceLoad(typePlatePower, lpszName, pParent) {}
CHSEAPlatePowerUserDefined::~CHSEAPlatePowerUserDefined() = default;

void CHSEAPlatePowerUserDefined::Serialize(CArchive& ar) {
    CHSEASourceLoad::Serialize(ar);
    // Flexural comes first here, while the beam load starts with extensional; the two lists are
    // not interchangeable.
    hsea_source_load::ExchangeAll(ar, m_strFlexural, m_strExtensional, m_strShear);
}

const TNeutralBlockGrammar<CHSEAPlatePowerUserDefined>& CHSEAPlatePowerUserDefined::Grammar() {
    using T = CHSEAPlatePowerUserDefined;
    static const TNeutralBlockGrammar<T> grammar = [] {
        TNeutralBlockGrammar<T> g("\t");
        g.Field("FLEXURAL_SPECTRUM", &T::m_strFlexural)
            .Field("EXTENSIONAL_SPECTRUM", &T::m_strExtensional)
            .Field("SHEAR_SPECTRUM", &T::m_strShear)
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEAPlatePowerUserDefined::ReadBlock(CNeutralFileTokenStream& stream) {
    return ReadWith(Grammar(), stream, *this);
}

BOOL CHSEAPlatePowerUserDefined::AppendBlock(std::string& out, CString& strCause) const {
    return AppendWith(Grammar(), "PLATE_POWER_USER_DEFINED", *this, out, strCause);
}

// ---- acoustic energy and power ------------------------------------------------------------------------

CHSEAAcousticUserDefined::CHSEAAcousticUserDefined(const char* pszKeyword, LPCTSTR lpszName, CMElement* pParent)
    : CHSEASourceLoad(typeAcoustic, lpszName, pParent), m_pszKeyword(pszKeyword) {}
CHSEAAcousticUserDefined::~CHSEAAcousticUserDefined() = default;

// The keyword is not archived. Loading creates one of the two derived classes by its default
// constructor, which sets the keyword again before this runs.
void CHSEAAcousticUserDefined::Serialize(CArchive& ar) {
    CHSEASourceLoad::Serialize(ar);
    hsea_source_load::Exchange(ar, m_strSpectrum);
}

// Typed on the shared base, so the energy and the power load use the same table and differ in the
// heading keyword alone.
const TNeutralBlockGrammar<CHSEAAcousticUserDefined>& CHSEAAcousticUserDefined::Grammar() {
    using T = CHSEAAcousticUserDefined;
    static const TNeutralBlockGrammar<T> grammar = [] {
        TNeutralBlockGrammar<T> g("\t");
        g.Field("SPECTRUM", &T::m_strSpectrum).End();
        return g;
    }();
    return grammar;
}

// The keyword plays no part in reading: the caller must already have picked the energy or the
// power class from the heading.
BOOL CHSEAAcousticUserDefined::ReadBlock(CNeutralFileTokenStream& stream) { return ReadWith(Grammar(), stream, *this); }

BOOL CHSEAAcousticUserDefined::AppendBlock(std::string& out, CString& strCause) const {
    return AppendWith(Grammar(), m_pszKeyword, *this, out, strCause);
}

CHSEAAcousticEnergyUserDefined::CHSEAAcousticEnergyUserDefined() : CHSEAAcousticEnergyUserDefined("", nullptr) {}
// The base keeps this pointer without copying the text, which works because a string literal lives
// as long as the program.
CHSEAAcousticEnergyUserDefined::CHSEAAcousticEnergyUserDefined(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAAcousticUserDefined("ACOUSTIC_ENERGY_USER_DEFINED", lpszName, pParent) {}
CHSEAAcousticEnergyUserDefined::~CHSEAAcousticEnergyUserDefined() = default;

CHSEAAcousticPowerUserDefined::CHSEAAcousticPowerUserDefined() : CHSEAAcousticPowerUserDefined("", nullptr) {}
CHSEAAcousticPowerUserDefined::CHSEAAcousticPowerUserDefined(LPCTSTR lpszName, CMElement* pParent)
    : CHSEAAcousticUserDefined("ACOUSTIC_POWER_USER_DEFINED", lpszName, pParent) {}
CHSEAAcousticPowerUserDefined::~CHSEAAcousticPowerUserDefined() = default;

// ---- the set --------------------------------------------------------------------------------------

CHSEASourceLoadSet::CHSEASourceLoadSet() : CHSEASourceLoadSet(nullptr) {}

CHSEASourceLoadSet::CHSEASourceLoadSet(CMElement* pParent) : CMElement("Source Loads", pParent, kKindLegacyFamily) {}

CHSEASourceLoadSet::~CHSEASourceLoadSet() = default;

// The base record must come first, since the check on the remaining bytes uses the child count.
// Ten children ask for at least 20 bytes before any is created, and the cast ahead of the
// multiplication makes the product 64 bits wide.
void CHSEASourceLoadSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    // Each child is at least a two-byte tag.
    if (ar.IsLoading()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
}

BOOL CHSEASourceLoadSet::ReadSet(CNeutralFileTokenStream&) { return TRUE; }

// Gathers all blocks before writing, so one bad load keeps the whole section out of the stream. An
// empty set still writes the heading and the empty line and returns TRUE.
BOOL CHSEASourceLoadSet::WriteSet(std::ostream& out, CString& strCause) {
    std::string text = "# Source Loads\n";
    for (int i = 0; i < GetChildCount(); ++i) {
        // Children are held as plain elements, which have no AppendBlock of this form to rely on,
        // so one that is not a source load stops the writing instead of being skipped.
        const auto* pLoad = dynamic_cast<const CHSEASourceLoad*>(GetChild(i));
        if (!pLoad) {
            strCause = "the element \"" + GetChild(i)->GetName() + "\" is no source load";
            return FALSE;
        }
        // The cause already names the load, so it is passed on unchanged.
        if (!pLoad->AppendBlock(text, strCause)) return FALSE;
    }
    out << text << "\n";
    return TRUE;
}
