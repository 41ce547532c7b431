/*
 * Parses the FACE blocks of the neutral file, moves faces and facets through the archive and
 * implements the id list that holds a face's nodes. Parsing takes one tokenized line at a time and
 * fills the members directly, so a failed read leaves whatever was read before the fault. Loading
 * replaces the lists instead of appending to them, and has to take the fields in the order in
 * which they were stored.
 */
#include "import/ModelFace.h"

#include <algorithm>

#include "core/StringList.h"
#include "import/ModelElement.h"
#include "import/NeutralFile.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CModelFacet, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelFace, CObject, VERSIONABLE_SCHEMA | 2)

namespace {
// Shared by both list types, so ids stored from a vector load into a CModelIdList and the other
// way round.
template <class Ids> void SerializeIDsOf(CArchive& ar, Ids& ids) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(ids.size());
        for (int id : ids) ar << static_cast<DWORD>(id);
        return;
    }
    ids.clear();
    // Checked before reserve uses it, so the allocation is bounded by the data left in the
    // archive.
    DWORD n = ReadCheckedCount(ar, 4);
    ids.reserve(n);
    for (DWORD i = 0; i < n; i++) {
        DWORD dw;
        ar >> dw;
        ids.push_back(static_cast<int>(dw));
    }
}
}  // namespace

void SerializeIDList(CArchive& ar, std::vector<int>& ids) { SerializeIDsOf(ar, ids); }
void SerializeIDList(CArchive& ar, CModelIdList& ids) { SerializeIDsOf(ar, ids); }

// ---- CModelIdList -------------------------------------------------------------------------------

void CModelIdList::assign(const int* pFirst, const int* pLast) {
    const std::size_t n = static_cast<std::size_t>(pLast - pFirst);
    // With the size at 0, a Grow inside reserve copies none of the ids that are about to be
    // replaced.
    m_nSize = 0;
    reserve(n);
    std::copy(pFirst, pLast, data());
    m_nSize = static_cast<std::uint32_t>(n);
}

// The sizes must be compared first, because std::equal reads a.size() ints from pOther without a
// bound of its own.
bool CModelIdList::Equal(const CModelIdList& a, const int* pOther, std::size_t nOther) {
    return a.size() == nOther && std::equal(a.begin(), a.end(), pOther);
}

// nCapacity must be at least the current size. The ids come from m_inline on the first growth and
// from the old heap block later, so they are copied before m_pHeap changes. A fifth push_back, for
// example, moves four inline ids to a block of 8.
void CModelIdList::Grow(std::size_t nCapacity) {
    int* pNew = new int[nCapacity];
    std::copy(begin(), end(), pNew);
    delete[] m_pHeap;
    m_pHeap = pNew;
    m_nCapacity = static_cast<std::uint32_t>(nCapacity);
}

// Overwrites m_pHeap without freeing it, so move assignment deletes the old block first. Inline
// ids live inside the other object and have to be copied, while a heap block just changes owner.
// The other list ends empty and inline, so its destructor cannot free the block a second time.
void CModelIdList::Take(CModelIdList& other) noexcept {
    m_pHeap = other.m_pHeap;
    m_nSize = other.m_nSize;
    m_nCapacity = other.m_nCapacity;
    if (!m_pHeap) std::copy(other.m_inline, other.m_inline + other.m_nSize, m_inline);
    other.m_pHeap = nullptr;
    other.m_nSize = 0;
    other.m_nCapacity = kInline;
}

// ReadNeutral uses the result as its test, so the 0 for other text sends the line on to the next
// keyword.
int ShellTypeFromKeyword(std::string_view keyword) {
    if (keyword == "FLAT_PLATE") return 1;
    if (keyword == "OPEN_CYLINDER") return 2;
    if (keyword == "SPHEROIDAL_CAP") return 3;
    if (keyword == "CLOSED_CYLINDER") return 4;
    return 0;
}

// ---- CModelFacet --------------------------------------------------------------------------------

CModelFacet::CModelFacet() = default;

CString CModelFacet::GetTypeTag(int nType) {
    switch (nType) {
    case typePolygon: return "PolygonFacet";
    case typeStrip: return "StripFacet";
    case typeFan: return "FanFacet";
    default: return CString();
    }
}

int CModelFacet::TypeFromTag(LPCTSTR lpszTag) {
    // Compares with the tags of GetTypeTag, so both directions share one table; a new type is
    // found only inside these loop bounds.
    for (int nType = typePolygon; nType <= typeFan; nType++)
        if (GetTypeTag(nType) == lpszTag) return nType;
    return typeUnknown;
}

void CModelFacet::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nID) << static_cast<DWORD>(m_nType);
    } else {
        // Negative values survive the trip through DWORD: typeUnknown is stored as 0xFFFFFFFF and
        // loads as -1.
        DWORD dwID, dwType;
        ar >> dwID >> dwType;
        m_nID = static_cast<int>(dwID);
        m_nType = static_cast<int>(dwType);
    }
    SerializeIDList(ar, m_nodeIDs);
}

// ---- CModelFace ---------------------------------------------------------------------------------

CModelFace::CModelFace() = default;

CString CModelFace::GetTrimName(int nSide) const {
    if (nSide == 0) return m_strPositiveTrim;
    if (nSide == 1) return m_strNegativeTrim;
    return CString();
}

BOOL CModelFace::ReadNeutral(CHSEAStringList& lines, CString& strFault) {
    const UINT nStart = lines.GetPosition();
    // The brace of the FACE line is already behind the cursor. With one NODES_LIST block inside,
    // the depth runs 1, 2, 1, 0, and the 0 ends the read.
    int nDepth = 1;
    // The section the lines are in: the node list, either side's block, or none.
    enum class ESection { none, nodes, positive, negative } eSection = ESection::none;
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 0) continue;
        const std::string_view first = tokens.First();
        if (tokens.Last() == "{") {
            nDepth++;
        } else if (first == "}") {
            nDepth--;
            eSection = ESection::none;
        }
        // A separate chain after the brace count, so that a line such as "NODES_LIST {" both
        // raises the depth and sets the section.
        if (int nShape = ShellTypeFromKeyword(first)) {
            m_nShape = nShape;
        } else if (first == "NODES_LIST") {
            eSection = ESection::nodes;
        } else if (first == "POSITIVE_FACE") {
            eSection = ESection::positive;
        } else if (first == "NEGATIVE_FACE") {
            eSection = ESection::negative;
        } else if (first == "CORNER_INDICES") {
            // Read into a local array, so a faulty line leaves the stored corners as they were.
            int nCorners[3] = {};
            if (!NeutralReadIntegerValues(lines, tokens, nCorners, 3, strFault)) return FALSE;
            SetCornerIndices(nCorners[0], nCorners[1], nCorners[2]);
        } else if (first == "NUMBER_OF_RINGS") {
            if (!NeutralReadIntegerValues(lines, tokens, &m_nRings, 1, strFault)) return FALSE;
        } else if (first == "TRIM") {
            // The name is parsed in any section, but one outside the two side sections is dropped.
            CString strTrim;
            if (!NeutralReadTextValue(lines, tokens, strTrim, strFault)) return FALSE;
            if (eSection == ESection::positive)
                m_strPositiveTrim = strTrim;
            else if (eSection == ESection::negative)
                m_strNegativeTrim = strTrim;
        } else if (eSection == ESection::nodes && first != "}") {
            // One node id a line: a second one on the line would be lost.
            if (n != 1) return NeutralValueCountFault(lines, "a line of NODES_LIST", n, 1, strFault);
            int nNode = 0;
            if (!NeutralReadIntegerField(lines, "NODES_LIST", first, nNode, strFault)) return FALSE;
            m_nodeIDs.push_back(nNode);
        }
        if (nDepth < 1) return TRUE;
    }
    return NeutralBlockNotClosed(lines, nStart, strFault);
}

void CModelFace::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nID) << static_cast<DWORD>(m_nShape) << m_dArea << m_dPerimeter;
        ar << m_strPositiveTrim << m_strNegativeTrim << static_cast<DWORD>(m_nRings);
        for (int c : m_corners) ar << static_cast<DWORD>(c);
        SerializeIDList(ar, m_nodeIDs);
        SerializeIDList(ar, m_facetIDs);
        return;
    }
    // Kept in a local because the call resets the archive's schema and two places below need it.
    UINT nSchema = ar.GetObjectSchema();
    DWORD dwID, dwShape, dwRings;
    ar >> dwID >> dwShape;
    m_nID = static_cast<int>(dwID);
    m_nShape = static_cast<int>(dwShape);
    // As a UINT, -1 is the largest value and would pass the first test; it is excluded, so an
    // unknown schema is read as schema 1.
    if (nSchema >= 2 && nSchema != static_cast<UINT>(-1)) {
        ar >> m_dArea >> m_dPerimeter;
    } else {
        m_dArea = m_dPerimeter = 0.0;
    }
    ar >> m_strPositiveTrim >> m_strNegativeTrim >> dwRings;
    m_nRings = static_cast<int>(dwRings);
    for (int& c : m_corners) {
        DWORD dw;
        ar >> dw;
        c = static_cast<int>(dw);
    }
    SerializeIDList(ar, m_nodeIDs);
    if (nSchema >= 2 && nSchema != static_cast<UINT>(-1))
        SerializeIDList(ar, m_facetIDs);
    else
        m_facetIDs.clear();
}
