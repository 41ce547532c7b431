#include "import/ModelNode.h"

#include "core/GfxUtil.h"
#include "core/StringList.h"
#include "import/ImportMessage.h"
#include "import/NeutralFile.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CModelNode, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelNodeSet, CModelElement, VERSIONABLE_SCHEMA | 1)

// ---- CModelNode ---------------------------------------------------------------------------------

BOOL CModelNode::ReadNeutral(CHSEAStringList& lines, CString& strFault) {
    const UINT nStart = lines.GetPosition();
    CNeutralTokenList tokens;
    int n;
    // A value that does not fit its field fails the node: an id cut to the range of int could
    // make two nodes share it, a position out of range would be infinite.
    const auto refuse = [&](const char* pszField, std::string_view value, const char* pszWhat) {
        strFault.Format("line %u: %s \"%s\" is not %s", lines.GetPosition(), pszField, CString(value).GetString(),
                        pszWhat);
        return FALSE;
    };
    // A node is known by its id: a block without one would stand at id 0. (A node without a
    // position lies at the origin.)
    bool bID = false;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 0) continue;
        const std::string_view first = tokens.First();
        if (first == "}") {
            if (bID) return TRUE;
            strFault.Format("line %u: NODE has no NODE_ID", nStart);
            return FALSE;
        }
        if (first == "NODE_ID") {
            if (!NeutralCheckValueCount(lines, tokens, 1, strFault)) return FALSE;
            if (!NeutralParseInteger(tokens[1], m_nID)) return refuse("NODE_ID", tokens[1], "an integer of the id range");
            bID = true;
        } else if (first == "POSITION") {
            if (!NeutralCheckValueCount(lines, tokens, 3, strFault)) return FALSE;
            double xyz[3] = {};
            for (int i = 0; i < 3; i++)
                if (!NeutralParseDouble(tokens[i + 1], xyz[i]))
                    return refuse("POSITION", tokens[i + 1], "a finite number");
            m_pos = {xyz[0], xyz[1], xyz[2]};
        }
    }
    return NeutralBlockNotClosed(lines, nStart, strFault);
}

void CModelNode::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nID) << m_pos.x << m_pos.y << m_pos.z;
    } else {
        DWORD dwID;
        ar >> dwID >> m_pos.x >> m_pos.y >> m_pos.z;
        m_nID = static_cast<int>(dwID);
    }
}

// ---- CModelNodeSet ------------------------------------------------------------------------------

CModelNodeSet::CModelNodeSet(CMElement* pModel) : CModelElement("Nodes", pModel, nKind) {
    SetTableDataType(typePlain);
}

CModelNodeSet::~CModelNodeSet() = default;

CModelNode* CModelNodeSet::GetNode(int nIndex) const {
    return static_cast<unsigned>(nIndex) < m_nodes.size() ? m_nodes[static_cast<std::size_t>(nIndex)] : nullptr;
}

void CModelNodeSet::AddNode(CModelNode* pNode) {
    if (!pNode) return;
    m_handedIn.emplace_back(pNode);
    m_nodes.push_back(pNode);
    m_bIndexStale = true;
}

CModelNode* CModelNodeSet::NewNode() {
    if (m_nBlockUsed == kBlock) {
        m_blocks.emplace_back(new CModelNode[kBlock]);
        m_nBlockUsed = 0;
    }
    CModelNode* pNode = &m_blocks.back()[m_nBlockUsed];
    pNode->SetID(0);  // a slot left by a node that could not be read is taken again
    pNode->SetPosition(0.0, 0.0, 0.0);
    return pNode;
}

void CModelNodeSet::AppendNewNode() {
    m_nodes.push_back(&m_blocks.back()[m_nBlockUsed++]);
    m_bIndexStale = true;
}

void CModelNodeSet::RemoveAllNodes() {
    m_nodes.clear();
    m_blocks.clear();
    m_nBlockUsed = kBlock;
    m_handedIn.clear();
    m_index.Clear();
    m_bIndexStale = false;
}

void CModelNodeSet::BuildIndex() const {
    m_index.Build(m_nodes);
    m_bIndexStale = false;
}

int CModelNodeSet::IndexOf(int nID) const {
    if (m_bIndexStale) BuildIndex();
    return m_index.Find(nID);
}

CModelNode* CModelNodeSet::FindNode(int nID, BOOL bReport) const {
    int i = IndexOf(nID);
    if (i >= 0) return m_nodes[static_cast<std::size_t>(i)];
    if (bReport) ShowImportMessage(IDS_MODEL_NODE_NOT_FOUND, nID);
    return nullptr;
}

const CModelPoint& CModelNodeSet::GetNodePosition(int nID) const {
    int i = IndexOf(nID);
    return i >= 0 ? m_nodes[static_cast<std::size_t>(i)]->GetPosition() : m_zero;
}

// Passes over the lines of one node block, up to the line whose first token is "}" (the rule by
// which a node block ends); FALSE when the lines end first.
static BOOL SkipNodeBlock(CHSEAStringList& lines, CString& strFault) {
    const UINT nStart = lines.GetPosition();
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0)
        if (n > 0 && tokens.First() == "}") return TRUE;
    return NeutralBlockNotClosed(lines, nStart, strFault);
}

BOOL CModelNodeSet::ReadNeutralBlock(CHSEAStringList& lines) {
    m_strReadFault.Empty();
    lines.ResetPosition();
    CString strName;
    if (!NeutralLinesFindBlock(lines, "NODES", strName)) return TRUE;
    const UINT nStart = lines.GetPosition();
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 1 && tokens[0] == "}") {
            BuildIndex();
            return TRUE;
        }
        if (n == 2 && tokens[0] == "NODE" && tokens[1] == "{") {
            if (!NewNode()->ReadNeutral(lines, m_strReadFault)) return FALSE;
            AppendNewNode();
        } else if (n == 3 && tokens[0] == "NODE" && tokens[2] == "{") {
            // A named node is not read, but it is passed over whole: its closing line ends the
            // node, not the NODES block, so the nodes after it are still read.
            if (!SkipNodeBlock(lines, m_strReadFault)) return FALSE;
        }
    }
    return NeutralBlockNotClosed(lines, nStart, m_strReadFault);
}

CString CModelNodeSet::GetPageText(int /*nPage*/) { return CString(); }

CString CModelNodeSet::GetCellText(int nRow, int nColumn, int /*nPage*/, int nPrecision) {
    static const char* const s_heads[] = {"Node ID", "X", "Y", "Z"};
    CString strText;
    if (nColumn < 0 || nColumn > 3 || nRow < 0 || nRow > GetNodeCount()) return strText;
    if (nRow == 0) return s_heads[nColumn];
    const CModelNode* pNode = m_nodes[static_cast<std::size_t>(nRow - 1)];
    if (nColumn == 0) {
        strText.Format("%d", pNode->GetID());
    } else {
        const CModelPoint& p = pNode->GetPosition();
        CGfxUtil::FormatNumber(strText, nColumn == 1 ? p.x : nColumn == 2 ? p.y : p.z, nPrecision);
    }
    return strText;
}

int CModelNodeSet::GetTableRowCount(int /*nPage*/) { return GetNodeCount() + 1; }
int CModelNodeSet::GetTableColCount(int /*nPage*/) { return 4; }
int CModelNodeSet::GetPageCount() { return 1; }

void CModelNodeSet::Serialize(CArchive& ar) {
    CModelElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_nodes.size());
        for (const auto& pNode : m_nodes) pNode->Serialize(ar);
        return;
    }
    RemoveAllNodes();
    DWORD n = ReadCheckedCount(ar, 28);
    m_nodes.reserve(n);
    for (DWORD i = 0; i < n; i++) {
        NewNode()->Serialize(ar);
        AppendNewNode();
    }
    BuildIndex();
}
