/*
 * Builds the model's junctions from neutral text, saves and loads them in archives, and answers
 * table and lookup queries on them. The set goes through the text twice: the first pass creates
 * point, line and area junctions from their blocks, the second adds subsystem names from the
 * connection blocks to the junctions they name. Junctions hold ids and names instead of pointers,
 * so lengths, areas and shell names are worked out on request through the chain of junction, set
 * and model. Area junctions look up shells while being read, so the model's subsystems must be
 * there first.
 */
#include "import/ModelJunction.h"

#include <cmath>

#include "core/ElementKinds.h"
#include "import/ImportMessage.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "import/NeutralFile.h"
#include "platform/base/Archive.h"

// The archive keeps the schema of an object's own class, so the derived junctions carry the same
// number as the base, whose Serialize tests it. From schema 2 on, the list of connection ids is
// expected.
IMPLEMENT_SERIAL(CModelJunction, CModelElement, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CModelPointJunction, CModelJunction, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CModelLineJunction, CModelJunction, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CModelAreaJunction, CModelJunction, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CModelUserDefinedJunction, CModelJunction, VERSIONABLE_SCHEMA | 2)
IMPLEMENT_SERIAL(CModelJunctionSet, CMElement, VERSIONABLE_SCHEMA | 1)

namespace {

// These numbers are stored in archives and compared by FindJunctions, so they must not be
// renumbered. Any kind other than the three gives -1.
int JunctionTypeOfKind(int nKind) {
    switch (nKind) {
    case kKindModelPointJunction: return 0;
    case kKindModelLineJunction: return 1;
    case kKindModelAreaJunction: return 2;
    default: return -1;
    }
}

// The line and area junction blocks: depth from 1, up one for a line ending in "{", down one for
// a line starting with "}". The handler sees every line; TRUE when the block closed, FALSE when
// the lines end first (the block named in strFault) or the handler fails.
template <class Fn>
BOOL ReadNestedBlock(CHSEAStringList& lines, CString& strFault, Fn handle) {
    // Taken before the first line is read, so that a block that never closes can be reported by
    // where it began.
    const UINT nStart = lines.GetPosition();
    // Starts at 1 because the line that opened the block has already been read. For a line
    // junction, "NODES_LIST {" raises it to 2, the list's "}" brings it back to 1, and the next
    // "}" reaches 0 and ends the block.
    int nDepth = 1;
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n > 0) {
            bool bClose = false;
            if (tokens.Last() == "{")
                nDepth++;
            else if (tokens.First() == "}") {
                nDepth--;
                bClose = true;
            }
            // Runs after the depth has changed but before the test for the end, so the handler
            // also sees the block's own closing line. Empty lines never reach it, so it can use
            // the first and last token freely.
            if (!handle(tokens, bClose)) return FALSE;
        }
        if (nDepth < 1) return TRUE;
    }
    return NeutralBlockNotClosed(lines, nStart, strFault);
}

// Six significant digits without trailing zeros: 12.3456789 becomes "12.3457" and 1234567 becomes
// "1.23457e+06".
CString FormatG(double d) {
    CString s;
    s.Format("%g", d);
    return s;
}

}  // namespace

// ---- CModelJunction -----------------------------------------------------------------------------

CModelJunction::CModelJunction() = default;

// The type follows from the kind passed in. A junction made by the default constructor for the
// archive gets its type from Serialize instead.
CModelJunction::CModelJunction(LPCTSTR lpszName, CMElement* pParent, int nID)
    : CModelElement(lpszName, pParent, nID), m_nJunctionType(JunctionTypeOfKind(nID)) {
    SetTableDataType(typePaged);
}

CModelJunction::~CModelJunction() = default;

void CModelJunction::AddConnectedSubsystem(LPCTSTR lpszName) { m_ConnectedSubsystems.Add(lpszName); }

// Climbs two levels, from junction to set to model. Gives null when a level is missing or the top
// is not a CModelData, so callers must test the result.
CModelData* CModelJunction::GetModelData() const {
    CMElement* pSet = GetParent();
    CMElement* pModel = pSet ? pSet->GetParent() : nullptr;
    return pModel && pModel->IsKindOf(RUNTIME_CLASS(CModelData)) ? static_cast<CModelData*>(pModel) : nullptr;
}

// Row 0 is the heading and row n shows subsystem n - 1 of the table, so the row number may equal
// the count. With three subsystems, rows 0 to 3 are valid and row 3 shows the name at index 2.
CString CModelJunction::GetConnectionCellText(int nRow, int nColumn) {
    if (nRow < 0 || nRow > m_ConnectedSubsystems.GetCount() || nColumn < 0 || nColumn > 1) return CString();
    if (nRow == 0) return nColumn == 0 ? "No." : "Subsystem";
    if (nColumn == 1) return m_ConnectedSubsystems.GetName(nRow - 1);
    CString s;
    s.Format("%d", nRow);
    return s;
}

CString CModelJunction::GetPageText(int nPage) {
    if (nPage == 0) return "Properties";
    if (nPage == 1) return "Connections";
    return CString();
}

CString CModelJunction::GetCellText(int nRow, int nColumn, int nPage, int /*nPrecision*/) {
    return nPage == 1 ? GetConnectionCellText(nRow, nColumn) : CString();
}

// Page 0 has a heading and one property row. Page 1 has a heading plus one row per connected
// subsystem, which must agree with the rows GetConnectionCellText accepts.
int CModelJunction::GetTableRowCount(int nPage) {
    if (nPage == 0) return 2;
    if (nPage == 1) return m_ConnectedSubsystems.GetCount() + 1;
    return 1;
}

int CModelJunction::GetTableColCount(int /*nPage*/) { return 2; }
int CModelJunction::GetPageCount() { return 2; }

void CModelJunction::Serialize(CArchive& ar) {
    // The schema is fetched before the base class reads its part, and is needed further down to
    // decide whether connection ids follow.
    UINT nSchema = ar.IsLoading() ? ModelObjectSchema(ar) : 2;
    CModelElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_nJunctionType;
        ar << static_cast<DWORD>(m_connectionIDs.size());
        for (int id : m_connectionIDs) ar << id;
    } else {
        ar >> m_nJunctionType;
        m_connectionIDs.clear();
        // Older archives, and those where the schema comes back as -1, hold no connection ids. The
        // list then stays empty, and reading goes straight on to the subsystem table; trying to
        // read a count here would shift everything after it.
        if (nSchema != static_cast<UINT>(-1) && nSchema >= 2) {
            DWORD n = ReadCheckedCount(ar, 4);
            for (DWORD i = 0; i < n; i++) {
                int id;
                ar >> id;
                m_connectionIDs.push_back(id);
            }
        }
    }
    // Comes last in either direction and for any schema, so it must stay outside the branches
    // above.
    m_ConnectedSubsystems.Serialize(ar);
}

// ---- point junction -----------------------------------------------------------------------------

CModelPointJunction::CModelPointJunction() = default;
CModelPointJunction::CModelPointJunction(LPCTSTR lpszName, CMElement* pParent, int nID)
    : CModelJunction(lpszName, pParent, nID) {}

// The block is flat: the first line starting with "}" ends it, with no depth count. Lines other
// than NODE are ignored, a repeated NODE overwrites the earlier one, and a block without NODE
// still succeeds and leaves the id as it was.
BOOL CModelPointJunction::ReadNeutralBlock(CHSEAStringList& lines) {
    const UINT nStart = lines.GetPosition();
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 0) continue;
        if (tokens.First() == "}") return TRUE;
        if (tokens.First() == "NODE" && !NeutralReadIntegerValues(lines, tokens, &m_nNodeID, 1, m_strReadFault))
            return FALSE;
    }
    return NeutralBlockNotClosed(lines, nStart, m_strReadFault);
}

void CModelPointJunction::Serialize(CArchive& ar) {
    CModelJunction::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nNodeID;
    else
        ar >> m_nNodeID;
}

// ---- line junction ------------------------------------------------------------------------------

CModelLineJunction::CModelLineJunction() = default;
CModelLineJunction::CModelLineJunction(LPCTSTR lpszName, CMElement* pParent, int nID)
    : CModelJunction(lpszName, pParent, nID) {}

// The keyword lives outside the handler because it must last from line to line: it marks that the
// following lines are node ids. Any closing line clears it, so the numbers of other parts of the
// block are not taken as nodes.
BOOL CModelLineJunction::ReadNeutralBlock(CHSEAStringList& lines) {
    CString strKeyword;
    return ReadNestedBlock(lines, m_strReadFault, [this, &strKeyword, &lines](const CNeutralTokenList& t, bool bClose) {
        if (bClose) {
            strKeyword.Empty();
        } else if (t.First() == "NODES_LIST") {
            strKeyword = CString(t.First());
        } else if (strKeyword == "NODES_LIST") {
            // One node id a line: a second one on the line would be lost.
            if (t.GetCount() != 1)
                return NeutralValueCountFault(lines, "a line of NODES_LIST", t.GetCount(), 1, m_strReadFault);
            int nNode = 0;
            if (!NeutralReadIntegerField(lines, "NODES_LIST", t.First(), nNode, m_strReadFault)) return FALSE;
            // The order of the lines is kept, as GetLength measures from each node to the next.
            m_nodeIDs.push_back(nNode);
        }
        return TRUE;
    });
}

// Adds the straight distances between neighbouring nodes in list order. Nodes at (0,0,0), (3,4,0)
// and (3,4,2) give 5 + 2 = 7. Fewer than two nodes, or no node set, give 0.
double CModelLineJunction::GetLength() const {
    CModelData* pModel = GetModelData();
    CModelNodeSet* pNodes = pModel ? pModel->GetNodeSet(TRUE) : nullptr;
    if (!pNodes) return 0.0;
    double dLength = 0.0;
    for (std::size_t i = 1; i < m_nodeIDs.size(); i++) {
        const CModelPoint& a = pNodes->GetNodePosition(m_nodeIDs[i - 1]);
        const CModelPoint& b = pNodes->GetNodePosition(m_nodeIDs[i]);
        dLength += std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    }
    return dLength;
}

CString CModelLineJunction::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    if (nPage != 0) return CModelJunction::GetCellText(nRow, nColumn, nPage, nPrecision);
    if (nColumn == 0) return nRow == 0 ? "Property" : nRow == 1 ? "Length [m]" : "";
    // The heading is wrapped in CString so that the branches share one type with the result of
    // FormatG. The length is computed anew for each request, so it follows changes to the nodes.
    if (nColumn == 1) return nRow == 0 ? CString("Value") : nRow == 1 ? FormatG(GetLength()) : CString();
    return CString();
}

// Base part first, then the count and the ids. Loading must take them in the same order, since the
// archive has no field names.
void CModelLineJunction::Serialize(CArchive& ar) {
    CModelJunction::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nodeIDs.size());
        for (int id : m_nodeIDs) ar << id;
        return;
    }
    DWORD n = ReadCheckedCount(ar, 4);
    for (DWORD i = 0; i < n; i++) {
        int id;
        ar >> id;
        m_nodeIDs.push_back(id);
    }
}

// ---- area junction ------------------------------------------------------------------------------

CModelAreaJunction::CModelAreaJunction() = default;
CModelAreaJunction::CModelAreaJunction(LPCTSTR lpszName, CMElement* pParent, int nID)
    : CModelJunction(lpszName, pParent, nID) {}

// Needs the junction's parent to be a set inside a model that already has its subsystem set.
// Otherwise it fails before any line is read.
BOOL CModelAreaJunction::ReadNeutralBlock(CHSEAStringList& lines) {
    CMElement* pSet = GetParent();
    CMElement* pModel = pSet ? pSet->GetParent() : nullptr;
    CMElement* pSubsystems = pModel ? pModel->FindByID(CModelSubsystemSet::nKind, 1) : nullptr;
    if (!pSubsystems || !pSubsystems->IsKindOf(RUNTIME_CLASS(CModelSubsystemSet))) return FALSE;
    return ReadNestedBlock(lines, m_strReadFault, [this, pSubsystems, &lines](const CNeutralTokenList& t, bool) {
        // Tested first, so a line that opens an inner block is not taken for a FACE or SHELL value
        // even if it begins with that word. Lines inside such a block are still checked for both.
        if (t.Last() == "{") return TRUE;  // a block of its own, counted only
        if (t.First() == "FACE") return NeutralReadIntegerValues(lines, t, &m_nFaceID, 1, m_strReadFault);
        if (t.First() == "SHELL") {
            // The count is checked before t[1] is used below.
            if (!NeutralCheckValueCount(lines, t, 1, m_strReadFault)) return FALSE;
            CModelShell* pShell = CModelData::FindShell(pSubsystems, CString(t[1]));
            // A junction keeps a face, not a shell, so the shell name is turned into the id of its
            // first face. When a block has both SHELL and FACE, the later line decides.
            if (!pShell || !pShell->GetFirstFaceID(m_nFaceID)) {
                m_strReadFault.Format("line %u: SHELL \"%s\" is no shell of the model with a face", lines.GetPosition(),
                                      CString(t[1]).GetString());
                return FALSE;
            }
        }
        return TRUE;
    });
}

// Goes the way back from the stored face id to a shell and takes that shell's area. A face that
// leads to no shell gives 0, as does a missing model or subsystem set.
double CModelAreaJunction::GetArea() const {
    CMElement* pSet = GetParent();
    CMElement* pModel = pSet ? pSet->GetParent() : nullptr;
    CMElement* pSubsystems = pModel ? pModel->FindByID(CModelSubsystemSet::nKind, 1) : nullptr;
    if (!pSubsystems || !pSubsystems->IsKindOf(RUNTIME_CLASS(CModelSubsystemSet))) return 0.0;
    CModelShell* pShell = static_cast<CModelSubsystemSet*>(pSubsystems)->FindShellByFirstFace(m_nFaceID);
    return pShell ? pShell->m_dArea : 0.0;
}

// Uses the connected subsystems, not the face id, so it finds nothing until the connection blocks
// have been read. The first entry that is a shell wins; cavities and names unknown to the model
// are passed over.
CString CModelAreaJunction::GetShellName() const {
    CModelData* pModel = GetModelData();
    if (!pModel) return CString();
    for (int i = 0; i < m_ConnectedSubsystems.GetCount(); i++) {
        CString strName = m_ConnectedSubsystems.GetName(i);
        CModelSubsystem* pSubsystem = pModel->FindSubsystem(strName, FALSE, FALSE);
        if (pSubsystem && pSubsystem->IsKindOf(RUNTIME_CLASS(CModelShell))) return pSubsystem->GetName();
    }
    return CString();
}

CString CModelAreaJunction::GetCellText(int nRow, int nColumn, int nPage, int nPrecision) {
    if (nPage != 0) return CModelJunction::GetCellText(nRow, nColumn, nPage, nPrecision);
    if (nColumn == 0) return nRow == 0 ? "Property" : nRow == 1 ? "Area [m^2]" : "";
    if (nColumn == 1) return nRow == 0 ? CString("Value") : nRow == 1 ? FormatG(GetArea()) : CString();
    return CString();
}

void CModelAreaJunction::Serialize(CArchive& ar) {
    CModelJunction::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nFaceID;
    else
        ar >> m_nFaceID;
}

// ---- user-defined junction ----------------------------------------------------------------------

CModelUserDefinedJunction::CModelUserDefinedJunction() = default;
// ReadJunctionBlocks creates the other three junction classes, never this one.
CModelUserDefinedJunction::CModelUserDefinedJunction(LPCTSTR lpszName, CMElement* pParent, int nID)
    : CModelJunction(lpszName, pParent, nID) {}

// The spectrum id follows the vertex list, so the whole list has to be read before it. Old
// vertices are dropped first, so loading into a used object does not append to them.
void CModelUserDefinedJunction::Serialize(CArchive& ar) {
    CModelJunction::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_vertexIDs.size());
        for (int id : m_vertexIDs) ar << id;
        ar << m_nClfSpectrumID;
        return;
    }
    m_vertexIDs.clear();
    DWORD n = ReadCheckedCount(ar, 4);
    for (DWORD i = 0; i < n; i++) {
        int id;
        ar >> id;
        m_vertexIDs.push_back(id);
    }
    ar >> m_nClfSpectrumID;
}

// ---- the set ------------------------------------------------------------------------------------

CModelJunctionSet::CModelJunctionSet(CMElement* pModel) : CMElement("Junctions", pModel, nKind) {}

CModelJunctionSet::~CModelJunctionSet() = default;

// Gives null for an unknown name and for a child that is no junction. ReadConnectionBlock relies
// on this to skip connections to junctions it cannot find.
CModelJunction* CModelJunctionSet::FindJunctionByName(LPCTSTR lpszName) {
    CMElement* pHit = m_names.Find(this, lpszName);
    return pHit && pHit->IsKindOf(RUNTIME_CLASS(CModelJunction)) ? static_cast<CModelJunction*>(pHit) : nullptr;
}

// Replaces the contents of the result list. A junction matches when it has the given type and both
// names are in its table; the order of the names does not matter.
void CModelJunctionSet::FindJunctions(LPCTSTR lpszName1, LPCTSTR lpszName2, int nJunctionType, CMElementList& result) {
    result.ReleaseAll();
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        if (!pChild || !pChild->IsKindOf(RUNTIME_CLASS(CModelJunction))) continue;
        auto* pJunction = static_cast<CModelJunction*>(pChild);
        if (pJunction->GetJunctionType() != nJunctionType) continue;
        const CHSEASubsystemTable& table = pJunction->GetConnectedSubsystems();
        if (table.Index(lpszName1) >= 0 && table.Index(lpszName2) >= 0) result.Add(pJunction);
    }
}

// Two subsystems may meet along several line junctions, so their lengths are added up; none gives
// 0. The class is tested as well as type 1, because the type is a plain number that may come from
// an archive and the cast needs the real class.
double CModelJunctionSet::GetLineJunctionLength(LPCTSTR lpszName1, LPCTSTR lpszName2) {
    CMElementList list;
    FindJunctions(lpszName1, lpszName2, 1, list);
    double dLength = 0.0;
    for (int i = 0; i < list.GetCount(); i++)
        if (list[i] && list[i]->IsKindOf(RUNTIME_CLASS(CModelLineJunction)))
            dLength += static_cast<CModelLineJunction*>(list[i])->GetLength();
    list.RemoveAll();
    return dLength;
}

// The order matters: connection blocks refer to junctions by name, so the junctions must exist
// first. With two passes, a connection block may stand before its junction in the text. A failed
// first pass skips the second.
BOOL CModelJunctionSet::ReadNeutral(CHSEAStringList& lines, CString* pFault) {
    return ReadJunctionBlocks(lines, pFault) && ReadConnectionBlocks(lines, pFault);
}

BOOL CModelJunctionSet::ReadJunctionBlocks(CHSEAStringList& lines, CString* pFault) {
    lines.ResetPosition();
    CNeutralTokenList tokens;
    while (NeutralLinesReadBlockStart(lines, tokens)) {
        // The set is passed as parent at once, although the junction is added only after reading,
        // because an area junction climbs through its parent to find the shells.
        CModelJunction* pJunction = nullptr;
        if (tokens[0] == "MULTIPORT_POINT_JUNCTION")
            pJunction = new CModelPointJunction(CString(tokens[1]), this);
        else if (tokens[0] == "MULTIPORT_LINE_JUNCTION")
            pJunction = new CModelLineJunction(CString(tokens[1]), this);
        else if (tokens[0] == "MULTIPORT_AREA_JUNCTION")
            pJunction = new CModelAreaJunction(CString(tokens[1]), this);
        else
            continue;
        if (!pJunction->ReadNeutralBlock(lines)) {
            // The fault text and the name belong to the junction, so both are used before it is
            // released. Junctions added earlier remain in the set.
            if (pFault) *pFault = pJunction->GetReadFault();
            ShowImportMessage(IDS_NTF_BAD_FUNCTION, pJunction->GetName().GetString());
            pJunction->ExternalRelease();
            return FALSE;
        }
        AddChild(pJunction);
    }
    return TRUE;
}

// Starts again from the first line, as the junction pass has moved the position to the end.
BOOL CModelJunctionSet::ReadConnectionBlocks(CHSEAStringList& lines, CString* pFault) {
    lines.ResetPosition();
    CNeutralTokenList tokens;
    int n;
    // The text search is only a quick filter that also stops at lines with "_CONNECTION"
    // elsewhere, such as in a name. The exact comparison of the first token below decides.
    while (NeutralLinesSkipLinesWithout(lines, "_CONNECTION") && (n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 0) continue;
        const std::string_view first = tokens.First();
        if (first == "SHELL_POINT_CONNECTION" || first == "SHELL_LINE_CONNECTION" || first == "SHELL_AREA_CONNECTION" ||
            first == "CAVITY_AREA_CONNECTION") {
            // A local text is needed because pFault may be null while the block reader takes a
            // reference.
            CString strFault;
            if (!ReadConnectionBlock(lines, strFault)) {
                if (pFault) *pFault = strFault;
                return FALSE;
            }
        }
    }
    return TRUE;
}

// A SHELL or CAVITY line sets the current subsystem, and each later CONNECTED_TO line adds it to
// the junction named there. SHELL "Floor" followed by CONNECTED_TO "J1" puts Floor in the table of
// J1.
BOOL CModelJunctionSet::ReadConnectionBlock(CHSEAStringList& lines, CString& strFault) {
    const UINT nStart = lines.GetPosition();
    CString strSubsystem;
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 0) continue;
        if (tokens.First() == "}") return TRUE;
        if (tokens[0] == "SHELL" || tokens[0] == "CAVITY") {
            if (!NeutralReadTextValue(lines, tokens, strSubsystem, strFault)) return FALSE;
        } else if (tokens[0] == "CONNECTED_TO") {
            CString strJunction;
            if (!NeutralReadTextValue(lines, tokens, strJunction, strFault)) return FALSE;
            CModelJunction* pJunction = strJunction.IsEmpty() ? nullptr : FindJunctionByName(strJunction);
            // A connection to an unknown junction, or one that comes before any subsystem line, is
            // dropped without failing the read.
            if (pJunction && !strSubsystem.IsEmpty()) pJunction->AddConnectedSubsystem(strSubsystem);
        }
    }
    return NeutralBlockNotClosed(lines, nStart, strFault);
}

// The junctions are stored as the set's children, each through its own Serialize.
void CModelJunctionSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    SerializeChildren(ar);
}
