/*
 * Reads the shells, cavities and faces of an imported model from a neutral file, keeps them in one
 * set, shows their values as table cells and stores them in an archive. Reading makes two passes
 * over the same lines: the FACE blocks first, then the subsystem blocks, where a subsystem parses
 * its own block and becomes a child of the set only if that succeeds. Subsystems refer to faces by
 * id, while the set owns the faces and finds them through an index that is rebuilt when stale. The
 * order matters: faces defined inside a subsystem block are numbered from the count already held,
 * and cavities look up shells among the children added so far.
 */
#include "import/ModelSubsystem.h"

#include <new>

#include "core/ElementKinds.h"
#include "core/StringList.h"
#include "core/SubsystemTable.h"
#include "import/ImportMessage.h"
#include "import/ModelFace.h"
#include "import/NeutralFile.h"
#include "platform/base/Archive.h"

// VERSIONABLE_SCHEMA lets Serialize handle an older schema itself instead of the archive refusing
// the object. The set's schema 2 belongs with the schema test in its Serialize, so change the two
// together.
IMPLEMENT_SERIAL(CModelSubsystem, CModelElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelShell, CModelSubsystem, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelCavity, CModelSubsystem, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelSubsystemSet, CMElement, VERSIONABLE_SCHEMA | 2)

namespace {

// "%g" keeps six significant digits and drops trailing zeros: 0.5 gives "0.5" and 1234567 gives
// "1.23457e+06". The table cells take this text whatever precision the caller asks for.
CString FormatG_ModelSubsystem(double d) {
    CString s;
    s.Format("%g", d);
    return s;
}

}  // namespace

// ---- CModelSubsystem ----------------------------------------------------------------------------

CModelSubsystem::CModelSubsystem() = default;

// Kinds 12 to 19 map to types 0 to 7, so kind 13 gives type 1; a kind outside that range gives -1,
// the same value a default-constructed subsystem has.
CModelSubsystem::CModelSubsystem(LPCTSTR lpszName, CMElement* pParent, int nID) : CModelElement(lpszName, pParent, nID) {
    m_nSubsystemType = nID >= 12 && nID <= 19 ? nID - 12 : -1;
}

CModelSubsystem::~CModelSubsystem() = default;

// Leaves nFaceID untouched when it returns FALSE, so callers must test the result before they use
// the number.
BOOL CModelSubsystem::GetFirstFaceID(int& nFaceID) const {
    if (m_faceIDs.empty()) return FALSE;
    nFaceID = m_faceIDs.front();
    return TRUE;
}

// The block readers call this before the subsystem has been added as a child, so it relies on the
// parent given to the constructor. The class check protects the cast, and callers have to cope
// with null.
CModelSubsystemSet* CModelSubsystem::GetSubsystemSet() const {
    CMElement* pParent = GetParent();
    return pParent && pParent->IsKindOf(RUNTIME_CLASS(CModelSubsystemSet)) ? static_cast<CModelSubsystemSet*>(pParent)
                                                                          : nullptr;
}

int CModelSubsystem::GetTableColCount(int /*nPage*/) { return 2; }

// The type travels as a DWORD: -1 is stored as 4294967295 and the cast on loading turns it back
// into -1. The face ids follow in both directions, so the order of the two parts is part of the
// stored format.
void CModelSubsystem::Serialize(CArchive& ar) {
    CModelElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nSubsystemType);
    } else {
        DWORD dw;
        ar >> dw;
        m_nSubsystemType = static_cast<int>(dw);
    }
    SerializeIDList(ar, m_faceIDs);
}

// ---- CModelShell --------------------------------------------------------------------------------

CModelShell::CModelShell() = default;

CModelShell::CModelShell(LPCTSTR lpszName, CMElement* pParent, int nID) : CModelSubsystem(lpszName, pParent, nID) {
    SetTableDataType(typePlain);
}

CModelShell::~CModelShell() = default;

// The exact comparison with 0.0 is enough to avoid the division by zero; a tiny area that is not
// zero is still divided by.
double CModelShell::GetMassPerArea() const { return m_dArea == 0.0 ? 0.0 : m_dMass / m_dArea; }

void CModelShell::CopyValues(const CModelShell& other) {
    m_nSubsystemType = other.m_nSubsystemType;
    m_strXSection = other.m_strXSection;
    m_dArea = other.m_dArea;
    m_dPerimeter = other.m_dPerimeter;
    m_dMass = other.m_dMass;
}

// Starts at depth 1 because the caller has already consumed the opening line. Each line ending in
// "{" adds one and each "}" takes one away, so "NODES_LIST {", "}", "}" runs 2, 1, 0 and ends the
// block. Ids and values are stored as they are met, so a FALSE return can leave the shell partly
// filled; the caller then discards it.
BOOL CModelShell::ReadNeutralBlock(CHSEAStringList& lines) {
    const UINT nStart = lines.GetPosition();
    CModelSubsystemSet* pSet = GetSubsystemSet();
    int nDepth = 1;
    CString strSection;
    CModelFace* pFace = nullptr;  // the face of the last "NODES_LIST"
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 0) continue;
        const std::string_view first = tokens.First();
        if (tokens.Last() == "{") {
            nDepth++;
        } else if (first == "}") {
            // The section is cleared before the keyword tests below, otherwise the closing "}" of
            // a NODES_LIST would be taken for a node id. It ends whichever section was open, but
            // pFace stays set, so corners, rings and trims that follow the node list still reach
            // that face.
            nDepth--;
            strSection.Empty();
        }
        // A field line holds its values; a line that opens a block is counted above only.
        const bool bField = tokens.Last() != "{";
        if (first == "FACE" && bField) {
            int nFace = 0;
            if (!NeutralReadIntegerValues(lines, tokens, &nFace, 1, m_strReadFault)) return FALSE;
            m_faceIDs.push_back(nFace);
        } else if (first == "XSECTION" && bField) {
            if (!NeutralReadTextValue(lines, tokens, m_strXSection, m_strReadFault)) return FALSE;
        } else if (first == "NODES_LIST") {
            if (!pSet) return FALSE;  // a new face needs the set that keeps the faces
            // The face takes the subsystem type as its shape, and its id is the set's face count
            // plus one: with 40 faces held it becomes 41. The pointer stays valid while more faces
            // are made, because the set's blocks do not move.
            pFace = pSet->NewFace(m_nSubsystemType);
            m_faceIDs.push_back(pFace->GetID());
            strSection = CString(first);
        } else if (first == "POSITIVE_FACE" || first == "NEGATIVE_FACE") {
            strSection = CString(first);
        } else if (first == "CORNER_INDICES") {
            // Keyword lines are no node ids; without a face of its own they change nothing.
            int nCorners[3] = {};
            // The values are read even when there is no face to take them, so a malformed line
            // still fails the block.
            if (!NeutralReadIntegerValues(lines, tokens, nCorners, 3, m_strReadFault)) return FALSE;
            if (pFace) pFace->SetCornerIndices(nCorners[0], nCorners[1], nCorners[2]);
        } else if (first == "NUMBER_OF_RINGS") {
            int nRings = 0;
            if (!NeutralReadIntegerValues(lines, tokens, &nRings, 1, m_strReadFault)) return FALSE;
            if (pFace) pFace->SetNumberOfRings(nRings);
        } else if (first == "TRIM") {
            CString strTrim;
            if (!NeutralReadTextValue(lines, tokens, strTrim, m_strReadFault)) return FALSE;
            // The section decides which side the trim belongs to; a TRIM outside both sections is
            // parsed and then dropped.
            if (pFace && strSection == "POSITIVE_FACE")
                pFace->SetPositiveTrimName(strTrim);
            else if (pFace && strSection == "NEGATIVE_FACE")
                pFace->SetNegativeTrimName(strTrim);
        } else if (strSection == "NODES_LIST" && pFace) {
            // A node list holds exactly one id on a line here, and a second value is reported as a
            // fault instead of being skipped.
            if (n != 1) return NeutralValueCountFault(lines, "a line of NODES_LIST", n, 1, m_strReadFault);
            int nNode = 0;
            if (!NeutralReadIntegerField(lines, "NODES_LIST", first, nNode, m_strReadFault)) return FALSE;
            pFace->GetNodeIDs().push_back(nNode);
        }
        // Tested after the line has been handled, so the "}" that brings the depth to 0 is
        // consumed and the caller goes on with the line after the block.
        if (nDepth < 1) return TRUE;
    }
    // Reached only when the lines run out with the depth still at 1 or more; nStart tells the
    // fault where the block's content began.
    return NeutralBlockNotClosed(lines, nStart, m_strReadFault);
}

// Row 0 is the heading and column 0 the labels. Anything outside the six rows and two columns
// gives an empty string, and so does the face cell of a shell without faces. Only the first face
// id is shown, even if the shell has several.
CString CModelShell::GetCellText(int nRow, int nColumn, int /*nPage*/, int /*nPrecision*/) {
    static const char* const s_labels[] = {"Property", "XSection", "Area [m^2]", "Perimeter [m]", "Mass [kg]", "Face ID"};
    if (nRow < 0 || nRow > 5) return CString();
    if (nColumn == 0) return s_labels[nRow];
    if (nColumn != 1) return CString();
    switch (nRow) {
    case 0: return "Value";
    case 1: return m_strXSection;
    case 2: return FormatG_ModelSubsystem(m_dArea);
    case 3: return FormatG_ModelSubsystem(m_dPerimeter);
    case 4: return FormatG_ModelSubsystem(m_dMass);
    default: {
        CString s;
        int nFace;
        if (GetFirstFaceID(nFace)) s.Format("%d", nFace);
        return s;
    }
    }
}

// Must match the number of labels and the row check in GetCellText.
int CModelShell::GetTableRowCount(int /*nPage*/) { return 6; }
int CModelShell::GetPageCount() { return 0; }

// m_dReserved has to keep its place in the stream: without it the area, perimeter and mass of
// stored models would each be read from the wrong position.
void CModelShell::Serialize(CArchive& ar) {
    CModelSubsystem::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strXSection << m_dReserved << m_dArea << m_dPerimeter << m_dMass;
    else
        ar >> m_strXSection >> m_dReserved >> m_dArea >> m_dPerimeter >> m_dMass;
}

// ---- CModelCavity -------------------------------------------------------------------------------

CModelCavity::CModelCavity() = default;

CModelCavity::CModelCavity(LPCTSTR lpszName, CMElement* pParent) : CModelSubsystem(lpszName, pParent, nKind) {
    SetTableDataType(typePaged);
}

CModelCavity::~CModelCavity() = default;

void CModelCavity::CopyValues(const CModelCavity& other) {
    m_nSubsystemType = other.m_nSubsystemType;
    m_strFluid = other.m_strFluid;
    m_dSurfaceArea = other.m_dSurfaceArea;
    m_dVolume = other.m_dVolume;
}

// Counts braces as the shell reader does, but face ids come from three sources: FACES_LIST gives
// them directly, SHELLS_LIST gives shell names to translate, and NODES_LIST makes new faces. All
// are appended in file order and repeated ids are kept.
BOOL CModelCavity::ReadNeutralBlock(CHSEAStringList& lines) {
    const UINT nStart = lines.GetPosition();
    CModelSubsystemSet* pSet = GetSubsystemSet();
    int nDepth = 1;
    CString strSection;
    CModelFace* pFace = nullptr;
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 0) continue;
        const std::string_view first = tokens.First();
        if (tokens.Last() == "{") {
            nDepth++;
        } else if (first == "}") {
            nDepth--;
            strSection.Empty();
        }
        if (first == "FACES_LIST") {
            strSection = CString(first);
        } else if (strSection == "FACES_LIST") {
            // Unlike a node list, a line here may carry several ids. The test for an open
            // FACES_LIST stands before the other keywords, so until its "}" each line that does
            // not itself start with FACES_LIST is read as numbers.
            for (int i = 0; i < n; i++) {
                int nFace = 0;
                if (!NeutralReadIntegerField(lines, "FACES_LIST", tokens[i], nFace, m_strReadFault)) return FALSE;
                m_faceIDs.push_back(nFace);
            }
        } else if (first == "FLUID" && tokens.Last() != "{") {
            if (!NeutralReadTextValue(lines, tokens, m_strFluid, m_strReadFault)) return FALSE;
        } else if (first == "SHELLS_LIST") {
            strSection = CString(first);
        } else if (strSection == "SHELLS_LIST") {
            for (int i = 0; i < n && pSet; i++) {
                // The lookup can also return the set itself or a cavity, hence the class check
                // before the cast. A name that is not found, or a shell without faces, is skipped
                // without failing the block, so shells must come before the cavities that name
                // them.
                CMElement* pHit = pSet->FindElementByName(CString(tokens[i]));
                int nFace;
                if (pHit && pHit->IsKindOf(RUNTIME_CLASS(CModelShell)) &&
                    static_cast<CModelShell*>(pHit)->GetFirstFaceID(nFace))
                    m_faceIDs.push_back(nFace);
            }
        } else if (first == "NODES_LIST") {
            if (!pSet) return FALSE;
            // Faces defined by a cavity get shape 1, not the cavity's own type as in the shell
            // reader.
            pFace = pSet->NewFace(1);
            m_faceIDs.push_back(pFace->GetID());
            strSection = CString(first);
        } else if (strSection == "NODES_LIST" && pFace) {
            if (n != 1) return NeutralValueCountFault(lines, "a line of NODES_LIST", n, 1, m_strReadFault);
            int nNode = 0;
            if (!NeutralReadIntegerField(lines, "NODES_LIST", first, nNode, m_strReadFault)) return FALSE;
            pFace->GetNodeIDs().push_back(nNode);
        }
        if (nDepth < 1) return TRUE;
    }
    return NeutralBlockNotClosed(lines, nStart, m_strReadFault);
}

CString CModelCavity::GetPageText(int nPage) {
    if (nPage == 0) return "Properties";
    if (nPage == 1) return "Faces List";
    return CString();
}

CString CModelCavity::GetCellText(int nRow, int nColumn, int nPage, int /*nPrecision*/) {
    // The bound from GetTableRowCount also guards the face list: with three faces page 1 has rows
    // 0 to 3, so nRow - 1 stays within 0 to 2. An unknown page has a row count of 1, so its row 0
    // passes here and is answered by the page test further down.
    if (nRow < 0 || nColumn < 0 || nColumn > 1 || nRow >= GetTableRowCount(nPage)) return CString();
    if (nPage == 0) {
        static const char* const s_labels[] = {"Property", "Fluid", "Surface Area [m^2]", "Volume [m^3]"};
        if (nColumn == 0) return s_labels[nRow];
        switch (nRow) {
        case 0: return "Value";
        case 1: return m_strFluid;
        case 2: return FormatG_ModelSubsystem(m_dSurfaceArea);
        default: return FormatG_ModelSubsystem(m_dVolume);
        }
    }
    if (nPage != 1) return CString();
    if (nRow == 0) return nColumn == 0 ? "Face ID" : "Shell";
    int nFace = m_faceIDs[static_cast<std::size_t>(nRow - 1)];
    CString s;
    if (nColumn == 0) {
        s.Format("%d", nFace);
    } else if (CModelSubsystemSet* pSet = GetSubsystemSet()) {
        // Only a shell's first face id is compared, so a face that is a shell's second or later
        // one, or belongs to no shell, leaves the cell empty.
        if (CModelShell* pShell = pSet->FindShellByFirstFace(nFace)) s = pShell->GetName();
    }
    return s;
}

// Page 1 has one row for each face id plus the heading, so a cavity without faces still shows one
// row.
int CModelCavity::GetTableRowCount(int nPage) {
    if (nPage == 0) return 4;
    if (nPage == 1) return static_cast<int>(m_faceIDs.size()) + 1;
    return 1;
}

int CModelCavity::GetPageCount() { return 2; }

void CModelCavity::Serialize(CArchive& ar) {
    CModelSubsystem::Serialize(ar);
    if (ar.IsStoring())
        ar << m_strFluid << m_dSurfaceArea << m_dVolume;
    else
        ar >> m_strFluid >> m_dSurfaceArea >> m_dVolume;
}

// ---- CModelSubsystemSet -------------------------------------------------------------------------

CModelSubsystemSet::CModelSubsystemSet(CMElement* pModel) : CMElement("Subsystems", pModel, nKind) {}

// Faces made in place, in the order they were made; each is destroyed with its block.
struct CModelSubsystemSet::CFaceBlock {
    // The bytes are raw storage, and only the first nUsed slots hold living faces. The destructor
    // relies on that count, so it must change together with each construction or destruction in
    // the block.
    static constexpr std::size_t kFaces = 1024;
    alignas(CModelFace) unsigned char bytes[kFaces * sizeof(CModelFace)];
    std::size_t nUsed = 0;

    // i must lie below nUsed. std::launder is needed because the face was created by placement new
    // inside an array of unsigned char.
    CModelFace* At(std::size_t i) { return std::launder(reinterpret_cast<CModelFace*>(bytes) + i); }
    ~CFaceBlock() {
        for (std::size_t i = 0; i < nUsed; i++) At(i)->~CModelFace();
    }
};

// Defined here and not in the header because destroying the unique_ptr members needs the complete
// CFaceBlock and CModelFace types.
CModelSubsystemSet::~CModelSubsystemSet() = default;

CModelFace* CModelSubsystemSet::GetFace(int nIndex) const {
    // The cast to unsigned covers negative indices as well: -1 becomes 4294967295 and fails the
    // size test.
    return static_cast<unsigned>(nIndex) < m_faces.size() ? m_faces[static_cast<std::size_t>(nIndex)] : nullptr;
}

// Ownership goes to m_handedInFaces while m_faces keeps the common order of both kinds of face. A
// null pointer is ignored, so the count does not grow.
void CModelSubsystemSet::AddFace(CModelFace* pFace) {
    if (!pFace) return;
    m_handedInFaces.emplace_back(pFace);
    m_faces.push_back(pFace);
    m_bFaceIndexStale = true;
}

// Opens a block when there is none or the last one is full, so the 1025th made face starts the
// second block. Plain new without parentheses leaves the byte array unfilled instead of zeroing it
// first.
CModelFace* CModelSubsystemSet::MakeFace(int nID) {
    if (m_faceBlocks.empty() || m_faceBlocks.back()->nUsed == CFaceBlock::kFaces)
        m_faceBlocks.emplace_back(new CFaceBlock);  // its faces are made one by one
    CFaceBlock& block = *m_faceBlocks.back();
    CModelFace* pFace = new (block.bytes + block.nUsed * sizeof(CModelFace)) CModelFace(nID);
    // Counted only after the constructor has returned; if it throws, the block's destructor will
    // not touch the empty slot.
    block.nUsed++;
    return pFace;
}

void CModelSubsystemSet::AppendMadeFace(CModelFace* pFace) {
    m_faces.push_back(pFace);
    m_bFaceIndexStale = true;
}

// Valid only right after MakeFace and before AppendMadeFace. It destroys the newest face of the
// last block, and once that face is in m_faces the pointer there would dangle. The slot is reused
// by the next MakeFace.
void CModelSubsystemSet::DropMadeFace() {
    CFaceBlock& block = *m_faceBlocks.back();
    block.At(--block.nUsed)->~CModelFace();
}

void CModelSubsystemSet::RemoveAllFaces() {
    m_faces.clear();
    m_faceBlocks.clear();
    m_handedInFaces.clear();
    m_faceIndex.Clear();
    // An empty index is correct for an empty list, so no rebuild is due.
    m_bFaceIndexStale = false;
}

CModelFace* CModelSubsystemSet::NewFace(int nShape) {
    CModelFace* pFace = MakeFace(GetFaceCount() + 1);
    pFace->SetShape(nShape);
    AppendMadeFace(pFace);
    return pFace;
}

CModelFacet* CModelSubsystemSet::GetFacet(int nIndex) const {
    return static_cast<unsigned>(nIndex) < m_facets.size() ? m_facets[static_cast<std::size_t>(nIndex)].get() : nullptr;
}

void CModelSubsystemSet::AddFacet(CModelFacet* pFacet) {
    if (!pFacet) return;
    // The index entry is made before the facet is appended, so size() is the position it is about
    // to take. emplace keeps an existing entry, which is why the first facet with a repeated id is
    // the one found.
    m_facetIndex.emplace(pFacet->GetID(), static_cast<int>(m_facets.size()));
    m_facets.emplace_back(pFacet);
}

// Although const, this may rebuild the mutable index. Adding many faces therefore costs one
// rebuild at the next lookup. Only adding a face marks the index stale, so a face needs its final
// id before it joins the set.
CModelFace* CModelSubsystemSet::FindFace(int nID) const {
    if (m_bFaceIndexStale) BuildFaceIndex();
    const int i = m_faceIndex.Find(nID);
    return i >= 0 ? m_faces[static_cast<std::size_t>(i)] : nullptr;
}

void CModelSubsystemSet::BuildFaceIndex() const {
    m_faceIndex.Build(m_faces);  // once after the faces are read, not per face
    m_bFaceIndexStale = false;
}

CModelFacet* CModelSubsystemSet::FindFacet(int nID) const {
    auto it = m_facetIndex.find(nID);
    return it != m_facetIndex.end() ? m_facets[static_cast<std::size_t>(it->second)].get() : nullptr;
}

CMElement* CModelSubsystemSet::FindElementByName(LPCTSTR lpszName) { return m_names.Find(this, lpszName); }

CModelShell* CModelSubsystemSet::FindShellByFirstFace(int nFaceID) const {
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        int nFace;
        // The order of the tests matters: nFace has a value only after GetFirstFaceID has returned
        // TRUE.
        if (pChild && pChild->IsKindOf(RUNTIME_CLASS(CModelShell)) &&
            static_cast<CModelShell*>(pChild)->GetFirstFaceID(nFace) && nFace == nFaceID)
            return static_cast<CModelShell*>(pChild);
    }
    return nullptr;
}

void CModelSubsystemSet::GetSubsystemNames(CHSEASubsystemTable* pTable) const {
    if (!pTable) return;
    pTable->RemoveAll();
    for (int i = 0; i < GetChildCount(); i++)
        if (GetChild(i) && GetChild(i)->IsKindOf(RUNTIME_CLASS(CModelSubsystem))) pTable->Add(GetChild(i)->GetName());
}

void CModelSubsystemSet::GetSubsystemNamesOfType(CHSEASubsystemTable* pTable, int nType, BOOL bAppend) const {
    if (!pTable) return;
    if (!bAppend) pTable->RemoveAll();
    for (int i = 0; i < GetChildCount(); i++) {
        CMElement* pChild = GetChild(i);
        if (pChild && pChild->IsKindOf(RUNTIME_CLASS(CModelSubsystem)) &&
            static_cast<CModelSubsystem*>(pChild)->GetSubsystemType() == nType)
            pTable->Add(pChild->GetName());
    }
}

void CModelSubsystemSet::GetShellSubsystemNames(CHSEASubsystemTable* pTable) const {
    if (!pTable) return;
    pTable->RemoveAll();
    // Names come out grouped by type, not in child order, and a cavity's type 6 falls outside the
    // range. Appending is essential, since each pass would otherwise erase the names of the one
    // before.
    for (int nType = 1; nType <= 4; nType++) GetSubsystemNamesOfType(pTable, nType, TRUE);
}

BOOL CModelSubsystemSet::ReadNeutral(CHSEAStringList& lines, CString* pFault) {
    const BOOL bRead = ReadNeutralFaces(lines, pFault) && ReadNeutralSubsystems(lines, pFault);
    // Runs after a failed read too, so the index matches whatever faces were kept.
    BuildFaceIndex();
    return bRead;
}

BOOL CModelSubsystemSet::ReadNeutralFaces(CHSEAStringList& lines, CString* pFault) {
    lines.ResetPosition();
    CString strName, strFault;
    for (;;) {
        int nID = 0;
        std::string_view name;
        // The cheap test for a block at the current line comes first, and the search is used only
        // when it fails. On the second path name is a view into strName, which is declared outside
        // the loop and so outlives its use.
        if (NeutralLinesReadBlockStartHere(lines, "FACE", name)) {
            // the next face right after the last one
        } else if (NeutralLinesFindBlock(lines, "FACE", strName)) {
            name = strName.str();
        } else {
            break;
        }
        if (!NeutralReadIntegerField(lines, "FACE", name, nID, strFault)) {
            if (pFault) *pFault = strFault;
            return FALSE;
        }
        CModelFace* pFace = MakeFace(nID);
        // The face joins the set only once its block has been read in full; on failure its slot is
        // given back, while the faces read earlier remain.
        if (!pFace->ReadNeutral(lines, strFault)) {
            if (pFault) *pFault = strFault;
            DropMadeFace();
            return FALSE;
        }
        AppendMadeFace(pFace);
    }
    return TRUE;
}

BOOL CModelSubsystemSet::ReadNeutralSubsystems(CHSEAStringList& lines, CString* pFault) {
    // The face pass has moved the position, so this one starts again from the top; blocks with
    // other keywords are passed over by the continue below.
    lines.ResetPosition();
    CNeutralTokenList tokens;
    while (NeutralLinesReadBlockStart(lines, tokens)) {
        const std::string_view keyword = tokens[0];
        if (keyword == "BEAM" || keyword == "DUCT" || keyword == "SEMI_INFINITE_FLUID") {
            ShowImportMessage(IDS_NTF_SUBSYSTEM_NOT_SUPPORTED);
            return FALSE;
        }
        CModelSubsystem* pSubsystem = nullptr;
        if (keyword == "FLAT_PLATE")
            pSubsystem = new CModelShell(CString(tokens[1]), this, kKindModelFlatPlate);
        else if (keyword == "CLOSED_CYLINDER")
            pSubsystem = new CModelShell(CString(tokens[1]), this, kKindModelClosedCylinder);
        else if (keyword == "OPEN_CYLINDER")
            pSubsystem = new CModelShell(CString(tokens[1]), this, kKindModelOpenCylinder);
        else if (keyword == "SPHEROIDAL_CAP")
            pSubsystem = new CModelShell(CString(tokens[1]), this, kKindModelSpheroidalCap);
        else if (keyword == "CAVITY")
            pSubsystem = new CModelCavity(CString(tokens[1]), this);
        else
            continue;
        if (!pSubsystem->ReadNeutralBlock(lines)) {
            // The fault text and the name are taken from the subsystem before ExternalRelease,
            // which may destroy it. It is not yet a child at this point, so nothing has to be
            // removed from the set.
            if (pFault) *pFault = pSubsystem->GetReadFault();
            ShowImportMessage(IDS_NTF_BAD_SUBSYSTEM, pSubsystem->GetName().GetString());
            pSubsystem->ExternalRelease();
            return FALSE;
        }
        AddChild(pSubsystem);
    }
    return TRUE;
}

void CModelSubsystemSet::Serialize(CArchive& ar) {
    UINT nSchema = ar.IsLoading() ? ModelObjectSchema(ar) : 2;
    CMElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_facets.size());
        for (const auto& p : m_facets) ar.WriteObject(p.get());
        ar << static_cast<DWORD>(m_faces.size());
        // Faces are written one by one in list order, wherever they are stored. On loading the
        // archive creates each object itself, so they all come back through AddFace as handed-in
        // faces.
        for (CModelFace* p : m_faces) ar.WriteObject(p);
    } else {
        m_facets.clear();
        RemoveAllFaces();
        m_facetIndex.clear();
        // A schema of -1 would pass the first test as 4294967295, so it is excluded by name and
        // read like schema 1, without facets.
        if (nSchema >= 2 && nSchema != static_cast<UINT>(-1)) {
            DWORD n = ReadCheckedCount(ar, 2);
            for (DWORD i = 0; i < n; i++)
                AddFacet(static_cast<CModelFacet*>(ReadOwnedObject(ar, RUNTIME_CLASS(CModelFacet))));
        }
        DWORD n = ReadCheckedCount(ar, 2);
        for (DWORD i = 0; i < n; i++) AddFace(static_cast<CModelFace*>(ReadOwnedObject(ar, RUNTIME_CLASS(CModelFace))));
        BuildFaceIndex();
    }
    SerializeChildren(ar);
}
