// Writing the legacy document back as a neutral file: the header, each family's section and
// the end marker. The whole text is made first and then replaces the file in one step, so a
// document that cannot be written, or a write that fails, leaves the old file as it was.
#include <cerrno>
#include <cstring>
#include <sstream>

#include "import/ImportMessage.h"
#include "model/HSEAConnection.h"
#include "model/HSEAFace.h"
#include "model/HSEAIsolator.h"
#include "model/HSEAJunction.h"
#include "model/HSEAMaterial.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEANode.h"
#include "model/HSEASourceLoad.h"
#include "model/HSEASpectralFunctionSet.h"
#include "model/HSEASubsystem.h"
#include "model/HSEAXSection.h"
#include "platform/base/AtomicFile.h"

namespace hsea_neutral_file_writer {

// The set of that name when the document holds exactly one set of it. Elements of the name that
// are no such set do not count: an isolator named "Isolator" leaves its set writable.
template <class TSet>
TSet* FindOneSet(CHSEANeutralFile& document, const char* pszName) {
    CMElementList& found = document.FindAllByName(pszName, -1, 1);
    TSet* pSet = nullptr;
    for (int i = 0; i < found.GetCount(); ++i) {
        auto* p = dynamic_cast<TSet*>(found.GetAt(i));
        if (!p) continue;
        if (pSet) return nullptr;
        pSet = p;
    }
    return pSet;
}

}  // namespace hsea_neutral_file_writer

BOOL CHSEANeutralFile::MakeNeutralText(int nVariant, std::string& text, CString& strCause) {
    namespace w = hsea_neutral_file_writer;
    if (nVariant < variant200 || nVariant > variant21) {
        strCause.Format("format variant %d cannot be written (only 0, 1 and 2)", nVariant);
        return FALSE;
    }
    std::ostringstream out;
    out << "NEUTRAL_FILE_REVISION\t2\n";
    out << "AUTOSEA_VERSION \"" << (nVariant == variant21 ? "2.1" : "2.0.0") << "\"\n";
    out << (m_nDomain == 1 ? "OCTAVE_FREQUENCY_DOMAIN" : "THIRD_OCTAVE_FREQUENCY_DOMAIN") << "\t\t{\n";
    out << "START_FREQ\t" << m_dStartFrequency << "\n";
    out << "END_FREQ\t" << m_dEndFrequency << "\n";
    out << "}\n";
    if (nVariant == variant21) {
        static const char* const keywords[] = {"SYMMETRIC_PBE", "OVERRIDE_WAVEFIELDS", "BEAM_FLEXXX", "BEAM_FLEXYY",
                                               "BEAM_EXTEN",    "BEAM_TORS",           "SHELL_EXTEN", "SHELL_SHEAR",
                                               "SHELL_FLEX",    "ACOUSTIC"};
        out << "OPTIONS\n\t{\n";
        for (int i = 0; i < 10; ++i) out << keywords[i] << "\t" << (m_bOptions[i] ? "ktrue" : "kfalse") << "\n";
        out << "}\n";
    }
    out << "\n";

    // A section whose set is missing or not single is left out, with its message.
    const auto missing = [](UINT nID) { ShowImportMessage(nID); };
    if (auto* pNodes = w::FindOneSet<CHSEANode>(*this, "Nodes")) {
        if (!pNodes->WriteSet(out, strCause)) return FALSE;
    } else {
        missing(IDS_MODEL_WRITE_NO_NODES);
    }
    if (auto* pSpectra = w::FindOneSet<CHSEASpectralFunctionSet>(*this, "SpectralFunctions")) {
        if (!pSpectra->WriteSet(out, strCause)) return FALSE;
    } else {
        missing(IDS_MODEL_WRITE_NO_SPECTRA);
    }
    if (auto* pMaterials = w::FindOneSet<CHSEAMaterialSet>(*this, "Materials")) {
        if (!pMaterials->WriteSet(out, nVariant, strCause)) return FALSE;
    } else {
        missing(IDS_MODEL_WRITE_NO_MATERIALS);
    }
    if (auto* pSections = w::FindOneSet<CHSEAXSectionSet>(*this, "Cross Sections")) {
        if (!pSections->WriteSet(out, nVariant, strCause)) return FALSE;
    } else {
        missing(IDS_MODEL_WRITE_NO_XSECTIONS);
    }
    // The face records after "# Isolators" are recognised only past this comment, so variants 1
    // and 2 always carry it; variant 0 never does, since in a 2.0.0 file the comment followed by
    // any other marks the variant with faces.
    if (auto* pIsolators = w::FindOneSet<CHSEAIsolatorSet>(*this, "Isolator")) {
        if (!pIsolators->WriteSet(out, strCause, nVariant != variant200)) return FALSE;
    } else {
        missing(IDS_MODEL_WRITE_NO_ISOLATORS);
        if (nVariant != variant200) out << "# Isolators\n\n";
    }
    if (nVariant != variant200) {
        if (auto* pFaces = w::FindOneSet<CHSEAFaceSet>(*this, "Faces")) {
            if (!pFaces->WriteSet(out, strCause)) return FALSE;
        } else {
            missing(IDS_MODEL_WRITE_NO_FACES);
        }
    }
    if (auto* pSubsystems = w::FindOneSet<CHSEASubsystemSet>(*this, "Subsystems")) {
        if (!pSubsystems->WriteSet(out, nVariant, strCause)) return FALSE;
    } else {
        missing(IDS_MODEL_WRITE_NO_SUBSYSTEMS);
    }
    // Source loads, junctions and connections only when the document has them; junctions before
    // the connections that attach to them.
    if (auto* pLoads = w::FindOneSet<CHSEASourceLoadSet>(*this, "Source Loads"))
        if (!pLoads->WriteSet(out, strCause)) return FALSE;
    if (auto* pJunctions = w::FindOneSet<CHSEAJunctionSet>(*this, "Junctions"))
        if (!pJunctions->WriteSet(out, strCause)) return FALSE;
    if (auto* pConnections = w::FindOneSet<CHSEAConnectionSet>(*this, "Connections"))
        if (!pConnections->WriteSet(out, strCause)) return FALSE;
    if (nVariant == variant21) out << "# BLOBs\n";
    out << "END_OF_FILE\n";
    text = out.str();
    return TRUE;
}

BOOL CHSEANeutralFile::WriteNeutralFile(LPCTSTR lpszPath, int nVariant) {
    m_strWriteError.Empty();
    std::string text;
    CString strCause;
    // The result of each step decides, not whether a cause was given: a set that fails without
    // naming why still fails the writing.
    if (!MakeNeutralText(nVariant, text, strCause)) {
        if (strCause.IsEmpty()) strCause = "the document cannot be written";
    } else if (!WriteFileAtomically(lpszPath, text.data(), text.size())) {
        strCause = std::strerror(errno);
    } else {
        m_strPathName = lpszPath;
        return TRUE;
    }
    m_strWriteError = strCause;
    ShowImportMessage(IDS_MODEL_WRITE_FAILED, lpszPath, strCause.GetString());
    return FALSE;
}
