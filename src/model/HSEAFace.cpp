/*
 * Reads, writes and archives the face records of the neutral file, and looks faces up by
 * identifier. Reading walks the tokens straight into the face, so a record that fails partway
 * leaves what was read before it. Writing goes the other way: the text of a face is built whole in
 * AppendBlock and reaches the stream only once nothing can fail, and the set does the same over
 * its children. The nodes and side data travel through the neutral file only, while the archive
 * record carries the kind and the identifier.
 */
#include "model/HSEAFace.h"

#include "model/BlockGrammar.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"

IMPLEMENT_SERIAL(CHSEAFace, CHSEAModelElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAFaceSet, CMElement, VERSIONABLE_SCHEMA | 1)

namespace hsea_face {

// The position in this table is the subsystem code, as in 2 for OPEN_CYLINDER and 3 for
// SPHEROIDAL_CAP. Archives store that code, so a reordered table would give stored faces another
// kind. The bound 8 is repeated in KindWord and KindFromWord.
const char* const kKindWords[] = {"BEAM", "FLAT_PLATE", "OPEN_CYLINDER", "SPHEROIDAL_CAP", "CLOSED_CYLINDER",
                                  "DUCT", "CAVITY",     "SEMI_INFINITE_FLUID"};

// "{", TRIM and the name, COVERAGE and the number, "}"; the braces found anywhere in their token.
bool ReadSide(CNeutralBlockWalk& walk, CString& strTrim, int& nCoverage) {
    if (!walk.Next("'{'")) return false;
    if (!walk.Holds("{")) return walk.Mismatch("'{'");
    if (!walk.Keyword("TRIM") || !walk.Next("the value of TRIM")) return false;
    // Stored before COVERAGE is looked at, so a side that breaks off here still hands its trim
    // back to ReadBlock.
    strTrim = walk.strToken;
    if (!walk.Keyword("COVERAGE") || !walk.Next("the value of COVERAGE")) return false;
    if (!walk.Signed("COVERAGE", nCoverage)) return false;
    if (!walk.Next("'}'")) return false;
    return walk.Holds("}") || walk.Mismatch("'}'");
}

bool AppendSide(std::string& out, const char* pszSide, const CString& strTrim, int nCoverage, CString& strCause) {
    CString strQuoted;
    // Quoting comes first because it is the step that can fail; out is then still as it was. With
    // trim T1 and coverage 100 the side becomes its keyword, a brace, a TRIM line, the line
    // COVERAGE 100 and a closing brace.
    if (!NeutralFileQuoteText(strTrim, strQuoted, strCause)) return false;
    out += std::string(pszSide) + "\t{\nTRIM\t" + strQuoted.GetString() + "\nCOVERAGE\t" + std::to_string(nCoverage) +
           "\n}\n";
    return true;
}

}  // namespace hsea_face

CHSEAFace::CHSEAFace() : CHSEAFace("", nullptr) {}

CHSEAFace::CHSEAFace(LPCTSTR lpszName, CMElement* pParent) : CHSEAModelElement(lpszName, pParent, kKindLegacyElement) {}

CHSEAFace::~CHSEAFace() = default;

// The type goes before the identifier in both directions. Nodes, corners, rings, trims and
// coverages are not streamed here.
void CHSEAFace::Serialize(CArchive& ar) {
    CHSEAModelElement::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nSubsystemType << m_nFaceId;
    else
        ar >> m_nSubsystemType >> m_nFaceId;
}

const char* CHSEAFace::KindWord(int nType) {
    return nType >= 0 && nType < 8 ? hsea_face::kKindWords[nType] : nullptr;
}

int CHSEAFace::KindFromWord(const CString& strWord) {
    // Only an exact match counts: DUCT gives 5, and an unknown word gives -1, which KindWord turns
    // into a null pointer.
    for (int i = 0; i < 8; ++i)
        if (strWord == hsea_face::kKindWords[i]) return i;
    return -1;
}

BOOL CHSEAFace::ReadBlock(CNeutralFileTokenStream& stream) {
    CNeutralBlockWalk walk(stream);
    if (!walk.Next("FACE or NODES_LIST")) return FALSE;
    // The kind's block holds either a face identifier or a list of nodes; any other word ends the
    // reading.
    if (walk.Holds("FACE")) {
        if (!walk.Next("the value of FACE")) return FALSE;
        if (!walk.Signed("FACE", m_nFaceId)) return FALSE;
    } else if (walk.Holds("NODES_LIST")) {
        if (!walk.Punctuation('{') || !NeutralFileReadIntegers(walk, m_Nodes, "a node of ", "NODES_LIST", " or '}'"))
            return FALSE;
    } else {
        return walk.Mismatch("FACE or NODES_LIST");
    }
    // Closes the kind's block. In the form AppendBlock writes, the node list has a brace of its
    // own before this one.
    if (!walk.Punctuation('}')) return FALSE;
    const char* const pszExpected = "POSITIVE_FACE, CORNER_INDICES or NUMBER_OF_RINGS";
    // The optional parts may come in any order or not at all, and are accepted whatever the
    // subsystem kind. POSITIVE_FACE ends the loop with its keyword already consumed, so ReadSide
    // can start at the brace.
    for (;;) {
        if (!walk.Next(pszExpected)) return FALSE;
        if (walk.Holds("POSITIVE_FACE")) break;
        if (walk.Holds("CORNER_INDICES")) {
            // Three values; comma tokens between them are passed over.
            std::vector<int> corners;
            while (corners.size() < 3) {
                if (!walk.Next("a corner index")) return FALSE;
                if (walk.Begins(',')) continue;
                int n = 0;
                if (!walk.Signed("CORNER_INDICES", n)) return FALSE;
                corners.push_back(n);
            }
            // Added only once all three are read, so a broken triple leaves none behind. They go
            // after any corners already there, and AppendBlock writes just the first three.
            std::vector<int>& kept = m_Sides.Own().corners;
            kept.insert(kept.end(), corners.begin(), corners.end());
        } else if (walk.Holds("NUMBER_OF_RINGS")) {
            if (!walk.Next("the value of NUMBER_OF_RINGS")) return FALSE;
            int nRings = m_Sides.Get().nRings;
            if (!walk.Signed("NUMBER_OF_RINGS", nRings)) return FALSE;
            // Compared first because Own makes the rare part: a record that states the default 0
            // costs no extra storage.
            if (nRings != m_Sides.Get().nRings) m_Sides.Own().nRings = nRings;
        } else {
            return walk.Mismatch(pszExpected);
        }
    }
    // The sides are read into a copy, so that a face with nothing but defaults never has to make
    // the rare part.
    SSides sides = m_Sides.Get();
    // The chain stops at the first failure, and the fields it did not reach keep the values they
    // had.
    const bool bRead = hsea_face::ReadSide(walk, sides.strPositiveTrim, sides.nPositiveCoverage) &&
                       walk.Keyword("NEGATIVE_FACE") &&
                       hsea_face::ReadSide(walk, sides.strNegativeTrim, sides.nNegativeCoverage);
    // What was read stays, as far as the reading came.
    if (m_Sides.IsMade() || !sides.strPositiveTrim.IsEmpty() || sides.nPositiveCoverage != 0 ||
        !sides.strNegativeTrim.IsEmpty() || sides.nNegativeCoverage != 0)
        m_Sides.Own() = std::move(sides);
    if (!bRead || !walk.Next("'}'")) return FALSE;
    return walk.Holds("}") || walk.Mismatch("'}'");
}


BOOL CHSEAFace::AppendBlock(std::string& out, CString& strCause) const {
    const char* pszKind = KindWord(m_nSubsystemType);
    if (!pszKind) {
        strCause = CString(CrtFormat("the face \"%s\" is of no subsystem kind", GetName().GetString()).c_str());
        return FALSE;
    }
    // The name stands on a "# " line of its own, and a line end within it would push the rest of
    // the name into the record.
    if (GetName().Find('\n') >= 0 || GetName().Find('\r') >= 0) {
        strCause = "the face name \"" + GetName() + "\" holds a line end";
        return FALSE;
    }
    // Three blocks are opened here: FACE, the kind and NODES_LIST. The two braces after the nodes
    // close the inner two, and the one added at the very end closes FACE.
    std::string record = std::string("# ") + GetName().GetString() + "\nFACE\t" + std::to_string(m_nFaceId) + "\t{\n\t" +
                         pszKind + "\t{\nNODES_LIST\t{\n";
    for (int n : m_Nodes) record += std::to_string(n) + "\n";
    record += "\t}\n}\n";
    if (m_nSubsystemType == 2) {
        record += "CORNER_INDICES\t";
        const std::vector<int>& corners = m_Sides.Get().corners;
        // Corners 1, 2 and 3 come out as "1,2,3", the comma tokens being those ReadBlock passes
        // over.
        for (std::size_t i = 0; i < corners.size() && i < 3; ++i)
            record += std::to_string(corners[i]) + (i < 2 ? "," : "");
        record += "\n";
    }
    const SSides& sides = m_Sides.Get();
    if (m_nSubsystemType == 3) record += "NUMBER_OF_RINGS " + std::to_string(sides.nRings) + "\n";
    if (!hsea_face::AppendSide(record, "POSITIVE_FACE", sides.strPositiveTrim, sides.nPositiveCoverage, strCause) ||
        !hsea_face::AppendSide(record, "NEGATIVE_FACE", sides.strNegativeTrim, sides.nNegativeCoverage, strCause))
        return FALSE;
    out += record + "}\n";
    return TRUE;
}

BOOL CHSEAFace::WriteBlock(std::ostream& out, CString& strCause) {
    std::string record;
    if (!AppendBlock(record, strCause)) return FALSE;
    out << record;
    return TRUE;
}

// ---- the set --------------------------------------------------------------------------------------

CHSEAFaceSet::CHSEAFaceSet() : CHSEAFaceSet(nullptr) {}

CHSEAFaceSet::CHSEAFaceSet(CMElement* pParent) : CMElement("Faces", pParent, kKindLegacyElement) {}

CHSEAFaceSet::~CHSEAFaceSet() = default;

void CHSEAFaceSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    // Each child is at least a two-byte tag.
    if (ar.IsLoading()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
}

BOOL CHSEAFaceSet::ReadSet(CNeutralFileTokenStream&) { return TRUE; }

BOOL CHSEAFaceSet::WriteSet(std::ostream& out, CString& strCause) {
    std::string text;
    for (int i = 0; i < GetChildCount(); ++i) {
        // Calls AppendBlock, not the virtual WriteBlock, so that the records gather in one text
        // and a failure at a later face leaves the stream untouched.
        const auto* pFace = dynamic_cast<const CHSEAFace*>(GetChild(i));
        if (!pFace) {
            strCause = "the element \"" + GetChild(i)->GetName() + "\" is no face";
            return FALSE;
        }
        if (!pFace->AppendBlock(text, strCause)) return FALSE;
    }
    out << text;
    return TRUE;
}

CHSEAFace* CHSEAFaceSet::FindFace(int nFaceId) {
    // Where two faces share an identifier, building the index keeps the one at the lower position.
    // An identifier that no face carries costs a rebuild on every call.
    return FindIndexedChild<CHSEAFace>(*this, m_Index, nFaceId,
                                       [](const CHSEAFace& face) { return face.GetFaceId(); });
}
