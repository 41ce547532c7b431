// Reading a whole neutral file into the legacy document: the version pre-scan, the header with
// its frequency block and OPTIONS, and every top-level block, each handed to its element's block
// reader and filed in its family's set. A reading that fails names the file, the line and the
// cause, and leaves the document as it was before.
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "import/ImportMessage.h"
#include "model/BlockGrammar.h"
#include "model/HSEABeam.h"
#include "model/HSEABeamXSection.h"
#include "model/HSEACavity.h"
#include "model/HSEAConnection.h"
#include "model/HSEAConnectionKinds.h"
#include "model/HSEADuct.h"
#include "model/HSEAFace.h"
#include "model/HSEAIsolator.h"
#include "model/HSEAJunction.h"
#include "model/HSEAMaterial.h"
#include "model/HSEAMaterialKinds.h"
#include "model/HSEAMultiportAreaJunction.h"
#include "model/HSEAMultiportJunctions.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEANode.h"
#include "model/HSEAPlateXSections.h"
#include "model/HSEAShell.h"
#include "model/HSEASourceLoad.h"
#include "model/HSEASpectralFunction.h"
#include "model/HSEASpectralFunctionSet.h"
#include "model/HSEASubsystem.h"
#include "model/HSEATrimXSection.h"
#include "model/HSEAXSection.h"
#include "model/NeutralFileTokens.h"
#include "platform/base/MappedFile.h"

namespace hsea_neutral_file_reader {

// The families that keep one set each, in no particular order: a set is added to the document
// when its family's first block is met.
enum EFamily {
    familyNodes = -1,
    familySpectra,
    familyMaterials,
    familyXSections,
    familyIsolators,
    familyFaces,
    familySubsystems,
    familySourceLoads,
    familyJunctions,
    familyConnections,
    familyCount
};

struct SBlockKind {
    const char* pszKeyword;
    const CRuntimeClass* pClass;
    EFamily family;
    int nTypeCount;  // the subsystem-type count it adds to, or -1
    bool bNamed;     // a name token stands before "{" (for the others it may or may not)
};

const SBlockKind kKinds[] = {
        {"NODES", RUNTIME_CLASS(CHSEANode), familyNodes, -1, false},
        {"SPECTRUM", RUNTIME_CLASS(CHSEASpectralFunction), familySpectra, -1, true},
        {"COMPLEX_SPECTRUM", RUNTIME_CLASS(CHSEAComplexSpectralFunction), familySpectra, -1, true},
        {"FLUID", RUNTIME_CLASS(CHSEAFluid), familyMaterials, -1, true},
        {"FIBER", RUNTIME_CLASS(CHSEAFiber), familyMaterials, -1, true},
        {"FOAM", RUNTIME_CLASS(CHSEAFoam), familyMaterials, -1, true},
        {"ORTHOTROPIC_SOLID", RUNTIME_CLASS(CHSEAOrthotropicSolid), familyMaterials, -1, true},
        {"ISOTROPIC_SOLID", RUNTIME_CLASS(CHSEAIsotropicSolid), familyMaterials, -1, true},
        {"BEAMXSECTION", RUNTIME_CLASS(CHSEABeamXSection), familyXSections, -1, true},
        {"UNIFORM_PLATEXSECTION", RUNTIME_CLASS(CHSEAUniformPlateXSection), familyXSections, -1, true},
        {"SANDWICH_PLATEXSECTION", RUNTIME_CLASS(CHSEASandwichPlateXSection), familyXSections, -1, true},
        {"COMPOSITE_PLATEXSECTION", RUNTIME_CLASS(CHSEACompositePlateXSection), familyXSections, -1, true},
        {"RIBBED_PLATEXSECTION", RUNTIME_CLASS(CHSEARibbedPlateXSection), familyXSections, -1, true},
        {"BOUNDARYXSECTION", RUNTIME_CLASS(CHSEABoundaryXSection), familyXSections, -1, true},
        {"DUCTXSECTION", RUNTIME_CLASS(CHSEADuctXSection), familyXSections, -1, true},
        {"TRIMXSECTION", RUNTIME_CLASS(CHSEATrimXSection), familyXSections, -1, true},
        {"USER_DEFINED_TRIM", RUNTIME_CLASS(CHSEAUserDefinedTrim), familyXSections, -1, true},
        {"POINT_MASS", RUNTIME_CLASS(CHSEAPointMass), familyIsolators, -1, true},
        {"POINT_SPRING", RUNTIME_CLASS(CHSEAPointSpring), familyIsolators, -1, true},
        {"POINT_IMPEDANCE_DIAGONAL", RUNTIME_CLASS(CHSEAPointImpedanceDiagonal), familyIsolators, -1, true},
        {"POINT_IMPEDANCE_FULL", RUNTIME_CLASS(CHSEAPointImpedanceFull), familyIsolators, -1, true},
        {"LINE_MASS", RUNTIME_CLASS(CHSEALineMass), familyIsolators, -1, true},
        {"LINE_SPRING", RUNTIME_CLASS(CHSEALineSpring), familyIsolators, -1, true},
        {"LINE_IMPEDANCE_DIAGONAL", RUNTIME_CLASS(CHSEALineImpedanceDiagonal), familyIsolators, -1, true},
        {"LINE_IMPEDANCE_FULL", RUNTIME_CLASS(CHSEALineImpedanceFull), familyIsolators, -1, true},
        {"BEAM", RUNTIME_CLASS(CHSEABeam), familySubsystems, 0, true},
        {"FLAT_PLATE", RUNTIME_CLASS(CHSEAFlatPlate), familySubsystems, 1, true},
        {"OPEN_CYLINDER", RUNTIME_CLASS(CHSEAOpenCylinder), familySubsystems, 2, true},
        {"CLOSED_CYLINDER", RUNTIME_CLASS(CHSEAClosedCylinder), familySubsystems, 4, true},
        {"SPHEROIDAL_CAP", RUNTIME_CLASS(CHSEASpheroidalCap), familySubsystems, 3, true},
        {"DUCT", RUNTIME_CLASS(CHSEADuct), familySubsystems, 5, true},
        {"CAVITY", RUNTIME_CLASS(CHSEACavity), familySubsystems, 6, true},
        {"SEMI_INFINITE_FLUID", RUNTIME_CLASS(CHSEASemiInfiniteFluid), familySubsystems, 7, true},
        {"DIFFUSE_PRESSURE", RUNTIME_CLASS(CHSEADiffusePressure), familySourceLoads, -1, true},
        {"PLANE_WAVE_PRESSURE", RUNTIME_CLASS(CHSEAPlaneWavePressure), familySourceLoads, -1, true},
        {"TBL_PRESSURE", RUNTIME_CLASS(CHSEATblPressure), familySourceLoads, -1, true},
        {"BEAM_POWER_USER_DEFINED", RUNTIME_CLASS(CHSEABeamPowerUserDefined), familySourceLoads, -1, true},
        {"PLATE_POWER_USER_DEFINED", RUNTIME_CLASS(CHSEAPlatePowerUserDefined), familySourceLoads, -1, true},
        {"ACOUSTIC_POWER_USER_DEFINED", RUNTIME_CLASS(CHSEAAcousticPowerUserDefined), familySourceLoads, -1, true},
        {"ACOUSTIC_ENERGY_USER_DEFINED", RUNTIME_CLASS(CHSEAAcousticEnergyUserDefined), familySourceLoads, -1, true},
        {"MULTIPORT_POINT_JUNCTION", RUNTIME_CLASS(CHSEAMultiportPointJunction), familyJunctions, -1, true},
        {"MULTIPORT_MULTIPOINT_LINE_JUNCTION", RUNTIME_CLASS(CHSEAMultiportMultipointLineJunction), familyJunctions, -1, true},
        {"MULTIPORT_MULTIPOINT_CIRCLE_JUNCTION", RUNTIME_CLASS(CHSEAMultiportMultipointCircleJunction), familyJunctions, -1, true},
        {"MULTIPORT_MULTIPOINT_AREA_JUNCTION", RUNTIME_CLASS(CHSEAMultiportMultipointAreaJunction), familyJunctions, -1, true},
        {"MULTIPORT_LINE_JUNCTION", RUNTIME_CLASS(CHSEAMultiportLineJunction), familyJunctions, -1, true},
        {"MULTIPORT_CIRCLE_JUNCTION", RUNTIME_CLASS(CHSEAMultiportCircleJunction), familyJunctions, -1, true},
        {"MULTIPORT_AREA_JUNCTION", RUNTIME_CLASS(CHSEAMultiportAreaJunction), familyJunctions, -1, true},
        {"BEAM_POINT_CONNECTION", RUNTIME_CLASS(CHSEABeamPointConnection), familyConnections, -1, false},
        {"SHELL_POINT_CONNECTION", RUNTIME_CLASS(CHSEAShellPointConnection), familyConnections, -1, false},
        {"CAVITY_POINT_CONNECTION", RUNTIME_CLASS(CHSEACavityPointConnection), familyConnections, -1, false},
        {"DUCT_POINT_CONNECTION", RUNTIME_CLASS(CHSEADuctPointConnection), familyConnections, -1, false},
        {"BEAM_LINE_CONNECTION", RUNTIME_CLASS(CHSEABeamLineConnection), familyConnections, -1, false},
        {"SHELL_LINE_CONNECTION", RUNTIME_CLASS(CHSEAShellLineConnection), familyConnections, -1, false},
        {"CAVITY_LINE_CONNECTION", RUNTIME_CLASS(CHSEACavityLineConnection), familyConnections, -1, false},
        {"DUCT_LINE_CONNECTION", RUNTIME_CLASS(CHSEADuctLineConnection), familyConnections, -1, false},
        {"SHELL_MULTIPOINT_AREA_CONNECTION", RUNTIME_CLASS(CHSEAShellMultipointAreaConnection), familyConnections, -1, false},
        {"SHELL_AREA_CONNECTION", RUNTIME_CLASS(CHSEAShellAreaConnection), familyConnections, -1, false},
        {"CAVITY_AREA_CONNECTION", RUNTIME_CLASS(CHSEACavityAreaConnection), familyConnections, -1, false},
        {"LOAD_BEAM_POINT_CONNECTION", RUNTIME_CLASS(CHSEALoadBeamPointConnection), familyConnections, -1, false},
        {"LOAD_SHELL_POINT_CONNECTION", RUNTIME_CLASS(CHSEALoadShellPointConnection), familyConnections, -1, false},
        {"LOAD_RIBBED_SHELL_POINT_CONNECTION", RUNTIME_CLASS(CHSEALoadRibbedShellPointConnection), familyConnections, -1, false},
        {"LOAD_BEAM_LINE_CONNECTION", RUNTIME_CLASS(CHSEALoadBeamLineConnection), familyConnections, -1, false},
        {"LOAD_SHELL_AREA_CONNECTION", RUNTIME_CLASS(CHSEALoadShellAreaConnection), familyConnections, -1, false},
        {"LOAD_CAVITY_AREA_CONNECTION", RUNTIME_CLASS(CHSEALoadCavityAreaConnection), familyConnections, -1, false},
        {"SINK_BEAM_LINE_CONNECTION", RUNTIME_CLASS(CHSEASinkBeamLineConnection), familyConnections, -1, false},
        {"SINK_SHELL_AREA_CONNECTION", RUNTIME_CLASS(CHSEASinkShellAreaConnection), familyConnections, -1, false},
        {"SINK_CAVITY_AREA_CONNECTION", RUNTIME_CLASS(CHSEASinkCavityAreaConnection), familyConnections, -1, false},
        {"INDIRECT_USER_DEFINED_JUNCTION", RUNTIME_CLASS(CHSEAIndirectUserDefinedJunction), familyConnections, -1, true},
};

const SBlockKind* FindBlockKind(std::string_view token) {
    // The keywords by their length, indexed once: a token is compared with the few of its length.
    constexpr std::size_t kLongest = 48;
    static const std::array<std::vector<const SBlockKind*>, kLongest + 1> byLength = [] {
        std::array<std::vector<const SBlockKind*>, kLongest + 1> index;
        for (const SBlockKind& kind : kKinds) index[std::strlen(kind.pszKeyword)].push_back(&kind);
        return index;
    }();
    if (token.size() > kLongest) return nullptr;
    for (const SBlockKind* pKind : byLength[token.size()])
        if (pKind->pszKeyword[0] == token.front() && neutral_file_tokens::SameBytes(pKind->pszKeyword, token.data(), token.size()))
            return pKind;
    return nullptr;
}

// What the elements of a kind are, found on the kind's first element and kept for the rest:
// a connection attaches to its junction, and every element but a connection takes its name.
struct SKindTraits {
    bool bKnown = false;
    bool bConnection = false;
    bool bTakesName = false;
};

using KindTraits = std::array<SKindTraits, std::size(kKinds)>;

const SKindTraits& TraitsOf(KindTraits& traits, const SBlockKind* pKind, CMElement* pElement) {
    SKindTraits& t = traits[static_cast<std::size_t>(pKind - kKinds)];
    if (!t.bKnown) {
        t.bConnection = dynamic_cast<CHSEAConnection*>(pElement) != nullptr;
        t.bTakesName = !t.bConnection || dynamic_cast<CHSEAIndirectUserDefinedJunction*>(pElement) != nullptr;
        t.bKnown = true;
    }
    return t;
}

CMElement* NewSet(EFamily family, CMElement* pDocument) {
    switch (family) {
    case familySpectra: return new CHSEASpectralFunctionSet(pDocument);
    case familyMaterials: return new CHSEAMaterialSet(pDocument);
    case familyXSections: return new CHSEAXSectionSet(pDocument);
    case familyIsolators: return new CHSEAIsolatorSet(pDocument);
    case familyFaces: return new CHSEAFaceSet(pDocument);
    case familySubsystems: return new CHSEASubsystemSet(pDocument);
    case familySourceLoads: return new CHSEASourceLoadSet(pDocument);
    case familyJunctions: return new CHSEAJunctionSet(pDocument);
    case familyConnections: return new CHSEAConnectionSet(pDocument);
    default: return nullptr;
    }
}

bool Contains(std::string_view token, std::string_view part) { return token.find(part) != std::string_view::npos; }
bool BeginsWith(std::string_view token, char c) { return !token.empty() && token.front() == c; }

// The pre-scan over the text: the variant, and the version text with its line.
struct SScan {
    int nVariant = CHSEANeutralFile::variantNone;
    bool bRevision = false;
    UINT nRevision = 0;
    bool bVersion = false;
    CString strVersion;
    int nVersionLine = 0;
};

SScan ScanText(std::string_view text) {
    SScan scan;
    CNeutralFileTokenStream stream{text};
    int nState = 0;
    while (stream.NextToken()) {
        const CNeutralToken& strToken = stream.Token();
        if (CNeutralFileTokenStream::IsEndOfFileMarker(strToken)) break;
        switch (nState) {
        case 0:
        case 2:
            if (nState == 0 && Contains(strToken, "NEUTRAL_FILE_REVISION")) nState = 1;
            else if (Contains(strToken, "AUTOSEA_VERSION")) nState = 3;
            break;
        case 1:
            scan.bRevision = true;
            NeutralFileReadUnsigned(strToken, scan.nRevision);
            nState = 2;
            break;
        case 3:
            scan.bVersion = true;
            scan.strVersion = strToken;
            scan.nVersionLine = stream.GetTokenLine();
            if (strToken == "2.0.0") {
                scan.nVariant = CHSEANeutralFile::variant200;
                nState = 4;
                break;
            }
            if (strToken == "2.1") scan.nVariant = CHSEANeutralFile::variant21;
            else if (strToken == "2.2.1" || strToken == "2.2.2") scan.nVariant = CHSEANeutralFile::variant22;
            return scan;
        case 4:
            if (strToken == "# Isolators") nState = 5;
            break;
        case 5:
            if (Contains(strToken, "#")) {
                scan.nVariant = CHSEANeutralFile::variant200Faces;
                return scan;
            }
            break;
        }
    }
    return scan;
}

const char* const kOptionKeywords[] = {"SYMMETRIC_PBE", "OVERRIDE_WAVEFIELDS", "BEAM_FLEXXX", "BEAM_FLEXYY",
                                       "BEAM_EXTEN",    "BEAM_TORS",           "SHELL_EXTEN", "SHELL_SHEAR",
                                       "SHELL_FLEX",    "ACOUSTIC",            "AVERAGE_RADEFF"};

// The whole file's bytes: a regular file mapped into memory (no copy, no fresh memory to fill),
// any other read into a buffer that is not zero-filled first. A mapped file that another
// program cuts short during the reading reads zero bytes where its lost pages were, and the
// reading is refused (Mapping()->WasCutShort()).
class CFileText {
public:
    // FALSE when the file cannot be opened.
    bool Read(LPCTSTR lpszPath) {
        int fd;
        do
            fd = ::open(lpszPath, O_RDONLY | O_CLOEXEC);
        while (fd < 0 && errno == EINTR);
        if (fd < 0) return false;
        if (m_mapped.Map(fd)) {
            ::close(fd);
            m_text = m_mapped.Bytes();
            return true;
        }
        struct stat st {};
        const bool bSized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
        // Room for the size the file has now, and more when it grows meanwhile or tells no size.
        std::size_t nRoom = bSized ? static_cast<std::size_t>(st.st_size) + 1 : 65536;
        std::size_t nUsed = 0;
        for (;;) {
            if (nUsed == nRoom) nRoom *= 2;
            if (nRoom != m_nRoom) Grow(nRoom, nUsed);
            const ssize_t n = ::read(fd, m_pBuffer.get() + nUsed, nRoom - nUsed);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;  // the end, or what could be read before an error
            nUsed += static_cast<std::size_t>(n);
        }
        ::close(fd);
        m_text = std::string_view(m_pBuffer.get(), nUsed);
        return true;
    }
    std::string_view Text() const { return m_text; }
    // The mapping the text lies in; null for a text that was read.
    const CMappedFile* Mapping() const { return m_mapped.IsMapped() ? &m_mapped : nullptr; }

private:
    void Grow(std::size_t nRoom, std::size_t nUsed) {
        std::unique_ptr<char[]> pNew(new char[nRoom]);  // not initialised: read() fills it
        if (nUsed) std::memcpy(pNew.get(), m_pBuffer.get(), nUsed);
        m_pBuffer = std::move(pNew);
        m_nRoom = nRoom;
    }

    CMappedFile m_mapped;
    std::unique_ptr<char[]> m_pBuffer;
    std::size_t m_nRoom = 0;
    std::string_view m_text;
};

}  // namespace hsea_neutral_file_reader

int CHSEANeutralFile::ScanVersion(LPCTSTR lpszPath) {
    hsea_neutral_file_reader::CFileText file;
    if (!file.Read(lpszPath)) {
        ShowImportMessage(IDS_NTF_CANNOT_OPEN, lpszPath);
        return variantNone;
    }
    const auto scan = hsea_neutral_file_reader::ScanText(file.Text());
    if (scan.bRevision) m_nRevision = scan.nRevision;
    if (scan.bVersion) m_strVersionText = scan.strVersion;
    return scan.nVariant;
}

BOOL CHSEANeutralFile::ReadNeutralFile(LPCTSTR lpszPath) {
    m_strReadError.Empty();
    hsea_neutral_file_reader::CFileText file;
    if (!file.Read(lpszPath)) {
        m_strReadError.Format("%s: the file cannot be opened", lpszPath);
        ShowImportMessage(IDS_NTF_CANNOT_OPEN, lpszPath);
        return FALSE;
    }
    if (!ReadNeutralText(file.Text(), lpszPath, file.Mapping())) {
        ShowImportMessageText(m_strReadError);
        return FALSE;
    }
    m_strPathName = lpszPath;
    return TRUE;
}

BOOL CHSEANeutralFile::ReadNeutralText(std::string_view text, LPCTSTR lpszFileName, const CMappedFile* pMapping) {
    namespace r = hsea_neutral_file_reader;
    m_strReadError.Empty();

    // What the document holds before, so that a failed reading leaves it as it was.
    const int nChildrenBefore = GetChildCount();
    const int nVariantBefore = m_nVariant;
    const UINT nRevisionBefore = m_nRevision;
    const CString strVersionBefore = m_strVersionText;
    const int nDomainBefore = m_nDomain;
    const double dStartBefore = m_dStartFrequency;
    const double dEndBefore = m_dEndFrequency;
    const auto optionsBefore = m_bOptions;
    const auto countsBefore = m_nTypeCounts;

    CNeutralFileTokenStream stream{text};
    CMElement* pBuilding = nullptr;  // the element being read (owned until filed)
    const auto fail = [&]() -> BOOL {
        if (pBuilding) pBuilding->ExternalRelease();
        pBuilding = nullptr;
        while (GetChildCount() > nChildrenBefore) RemoveChildAt(GetChildCount() - 1, TRUE);
        m_nVariant = nVariantBefore;
        m_nRevision = nRevisionBefore;
        m_strVersionText = strVersionBefore;
        m_nDomain = nDomainBefore;
        m_dStartFrequency = dStartBefore;
        m_dEndFrequency = dEndBefore;
        m_bOptions = optionsBefore;
        m_nTypeCounts = countsBefore;
        // Zero bytes where a cut file's pages were lost fail the reading somewhere; the cut is the cause.
        if (pMapping && pMapping->WasCutShort())
            m_strReadError.Format("%s: the file was cut short by another program while it was read", lpszFileName);
        else
            m_strReadError.Format("%s: line %d: %s", lpszFileName, stream.GetFailLine(), stream.GetFailCause().GetString());
        // Nothing of the reading is kept, so neither is the report of its unattached connections.
        m_bCollectUnattached = false;
        m_Unattached.clear();
        return FALSE;
    };

    const auto scan = r::ScanText(text);
    if (scan.nVariant == variantNone) {
        if (!scan.bVersion) {
            stream.Fail("the file has no AUTOSEA_VERSION line with a version");
        } else {
            // The failure is recorded at the version's line.
            while (stream.GetTokenLine() < scan.nVersionLine && stream.NextToken()) {
            }
            stream.Fail("version \"" + scan.strVersion + "\" is not one of 2.0.0, 2.1, 2.2.1 and 2.2.2");
        }
        return fail();
    }
    m_nVariant = scan.nVariant;
    m_nTypeCounts.fill(0);

    std::array<CMElement*, r::familyCount> sets{};
    int nState = 0;
    int nOption = 0;
    int nDepth = 0;  // inside an unrecognised block
    bool bIsolatorComment = false;
    // The name in a section heading of the writer just met: a face's when FACE follows.
    CString strHeadingName;
    const r::SBlockKind* pKind = nullptr;
    r::KindTraits kindTraits{};
    BeginUnattachedReport();

    const auto expect = [&](const char* pszWhat) {
        return stream.Fail(CString("expected ") + pszWhat + ", found '" + stream.GetToken() + "'");
    };
    // A number that does not fit its header field.
    const auto outOfRange = [&](const char* pszKeyword) {
        return stream.Fail(CString("the value '") + stream.GetToken() + "' of " + pszKeyword + " is out of its range");
    };
    const auto readFlag = [&](bool& bFlag) {
        const CNeutralToken& strToken = stream.Token();
        if (r::Contains(strToken, "ktrue")) bFlag = true;
        else if (r::Contains(strToken, "kfalse")) bFlag = false;
        else return false;
        return true;
    };
    // Files the element just read in its family's set (the set made and added on first use).
    const auto setFor = [&](r::EFamily family) -> CMElement* {
        if (!sets[family]) {
            sets[family] = r::NewSet(family, this);
            AddChild(sets[family]);
        }
        return sets[family];
    };
    // The rest of a face record after its FACE keyword (its identifier, "{" and the kind word);
    // the face of that name is then read as a block. false when the record is malformed.
    const auto startFace = [&](const CString& strName) -> bool {
        auto* pFace = new CHSEAFace(strName.GetString(), this);
        pBuilding = pFace;
        pFace->SetParent(setFor(r::familyFaces));
        pKind = nullptr;
        if (!stream.NextToken()) return stream.Fail("the file ends inside a face record"), false;
        int nFaceId = 0;
        if (!NeutralFileReadSigned(stream.Token(), nFaceId) && NeutralFileBeginsNumber(stream.Token()))
            return outOfRange("FACE"), false;
        if (!stream.NextToken()) return stream.Fail("the file ends inside a face record"), false;
        if (!r::BeginsWith(stream.Token(), '{')) return expect("'{' of the face"), false;
        if (!stream.NextToken()) return stream.Fail("the file ends inside a face record"), false;
        pFace->SetFaceId(nFaceId);
        const int nType = CHSEAFace::KindFromWord(stream.GetToken());
        if (nType >= 0) pFace->SetSubsystemType(nType);
        nState = 37;
        return true;
    };

    for (;;) {
        if (!stream.NextToken()) {
            if (nState == 35) break;
            stream.Fail(nState < 35 ? "the file ends inside its header" : "the file ends inside a block");
            return fail();
        }
        const CNeutralToken& strToken = stream.Token();
        if (CNeutralFileTokenStream::IsEndOfFileMarker(strToken)) {
            if (nState == 35) break;
            stream.Fail(nState < 35 ? "END_OF_FILE inside the header" : "END_OF_FILE inside a block");
            return fail();
        }
        switch (nState) {
        case 0:
        case 2:
            if (nState == 0 && r::Contains(strToken, "NEUTRAL_FILE_REVISION")) nState = 1;
            else if (r::Contains(strToken, "AUTOSEA_VERSION")) nState = 3;
            break;
        case 1:
            if (!NeutralFileReadUnsigned(strToken, m_nRevision) && NeutralFileBeginsNumber(strToken))
                return outOfRange("NEUTRAL_FILE_REVISION"), fail();
            nState = 2;
            break;
        case 3:
            m_strVersionText = strToken;
            nState = 4;
            break;
        case 4:
            if (r::Contains(strToken, "THIRD_OCTAVE_FREQUENCY_DOMAIN")) {
                m_nDomain = 0;
                nState = 5;
            } else if (r::Contains(strToken, "OCTAVE_FREQUENCY_DOMAIN")) {
                m_nDomain = 1;
                nState = 5;
            }
            break;
        case 5:
            if (!r::BeginsWith(strToken, '{')) return expect("'{' of the frequency block"), fail();
            nState = 6;
            break;
        case 6:
            if (!r::Contains(strToken, "START_FREQ")) return expect("START_FREQ"), fail();
            nState = 7;
            break;
        case 7:
            if (!NeutralFileReadReal(strToken, m_dStartFrequency) && NeutralFileBeginsNumber(strToken))
                return outOfRange("START_FREQ"), fail();
            nState = 8;
            break;
        case 8:
            if (!r::Contains(strToken, "END_FREQ")) return expect("END_FREQ"), fail();
            nState = 9;
            break;
        case 9:
            if (!NeutralFileReadReal(strToken, m_dEndFrequency) && NeutralFileBeginsNumber(strToken))
                return outOfRange("END_FREQ"), fail();
            nState = 10;
            break;
        case 10:
            if (!r::BeginsWith(strToken, '}')) return expect("'}' of the frequency block"), fail();
            nState = m_nVariant == variant21 ? 11 : 35;
            break;
        case 11:
            if (strToken != "OPTIONS") return expect("OPTIONS"), fail();
            nState = 12;
            break;
        case 12:
            if (!r::BeginsWith(strToken, '{')) return expect("'{' of OPTIONS"), fail();
            nState = 13;
            break;
        case 13:  // an option keyword
            if (nOption == 10) {
                if (r::Contains(strToken, "AVERAGE_RADEFF")) {
                    nState = 14;
                } else if (r::BeginsWith(strToken, '}')) {
                    nState = 35;
                } else {
                    return expect("AVERAGE_RADEFF or '}'"), fail();
                }
            } else if (!r::Contains(strToken, r::kOptionKeywords[nOption])) {
                return expect(r::kOptionKeywords[nOption]), fail();
            } else {
                nState = 14;
            }
            break;
        case 14: {  // its flag
            bool bFlag = false;
            if (!readFlag(bFlag)) return expect("ktrue or kfalse"), fail();
            m_bOptions[nOption] = bFlag;
            ++nOption;
            nState = nOption == 11 ? 15 : 13;
            break;
        }
        case 15:
            if (!r::BeginsWith(strToken, '}')) return expect("'}' of OPTIONS"), fail();
            nState = 35;
            break;
        case 35: {
            // An unrecognised block is passed over whole, its braces counted.
            if (nDepth > 0) {
                if (r::BeginsWith(strToken, '{')) ++nDepth;
                else if (r::BeginsWith(strToken, '}')) --nDepth;
                break;
            }
            // A section heading followed by FACE is the comment of a face of that name.
            const CString strFaceName = strHeadingName;
            strHeadingName.Empty();
            if (!strFaceName.IsEmpty() && strToken == "FACE") {
                if (!startFace(strFaceName)) return fail();
                break;
            }
            if (r::BeginsWith(strToken, '{')) {
                nDepth = 1;
                break;
            }
            if (r::BeginsWith(strToken, '}')) {
                stream.Fail("a '}' outside any block");
                return fail();
            }
            if (const r::SBlockKind* pFound = r::FindBlockKind(strToken)) {
                pKind = pFound;
                pBuilding = static_cast<CMElement*>(pFound->pClass->CreateObject());
                if (pFound->family == r::familyNodes) pBuilding->SetParent(this);
                else pBuilding->SetParent(setFor(pFound->family));
                if (pFound->nTypeCount >= 0) ++m_nTypeCounts[pFound->nTypeCount];
                nState = pFound->bNamed ? 36 : 38;
                break;
            }
            if (r::Contains(strToken, "# Isolators")) {
                bIsolatorComment = true;
                break;
            }
            if (r::Contains(strToken, "# BLOBs")) break;
            const CString strName(strToken.substr(std::min<std::size_t>(2, strToken.size())));
            // The comments that head the written source-load, junction and connection sections
            // start no face, unless FACE follows (a face of that name): the next token decides.
            if (strToken == "# Source Loads" || strToken == "# Junctions" || strToken == "# Connections") {
                if (bIsolatorComment) strHeadingName = strName;
                break;
            }
            if (bIsolatorComment && r::Contains(strToken, "#")) {
                // A face record: "# name", FACE, its identifier, "{", the kind word, "{".
                if (!stream.NextToken()) return stream.Fail("the file ends inside a face record"), fail();
                if (stream.Token() != "FACE") return expect("FACE after the face comment"), fail();
                if (!startFace(strName)) return fail();
            }
            break;
        }
        case 36:
            // Connection labels stay; every other element takes the name.
            if (r::TraitsOf(kindTraits, pKind, pBuilding).bTakesName) pBuilding->SetElementName(CString(strToken).GetString());
            nState = 37;
            break;
        case 38:
            // NODES and the connection blocks may carry a name token before "{"; it is passed over.
            nState = 37;
            if (!r::BeginsWith(strToken, '{')) break;
            [[fallthrough]];
        case 37: {
            if (!r::BeginsWith(strToken, '{')) return expect("'{'"), fail();
            auto* pElement = static_cast<CHSEAModelElement*>(pBuilding);
            if (!pElement->ReadBlock(stream)) {
                if (!stream.HasFailed()) stream.Fail("the block cannot be read");
                return fail();
            }
            pBuilding = nullptr;
            if (!pKind || pKind->family != r::familyNodes) {
                // A face record has no kind, and is no connection.
                if (pKind && r::TraitsOf(kindTraits, pKind, pElement).bConnection)
                    static_cast<CHSEAConnection*>(pElement)->AttachToJunction();
                pElement->GetParent()->AppendNewChild(pElement);
            } else {
                AddChild(pElement);
            }
            pKind = nullptr;
            nState = 35;
            break;
        }
        }
    }
    if (nDepth > 0) {
        nDepth = 0;
        stream.Fail("the file ends inside a block");
        return fail();
    }
    // A failure recorded by the stream itself (a NUL byte inside a line) fails the reading too.
    if ((pMapping && pMapping->WasCutShort()) || stream.HasFailed()) return fail();
    EndUnattachedReport();
    return TRUE;
}
