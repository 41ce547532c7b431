#include "import/ModelNode.h"

#include "core/GfxUtil.h"
#include "core/StringList.h"
#include "import/ImportMessage.h"
#include "import/NeutralFile.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CModelNode, CObject, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CModelNodeSet, CModelElement, VERSIONABLE_SCHEMA | 1)

// ---- CModelNode ---------------------------------------------------------------------------------

BOOL CModelNode::ReadNeutral(CHSEAStringList& lines) {
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 0) continue;
        if (tokens.First() == "}") return TRUE;
        if (tokens.Is("NODE_ID", 2)) {
            m_nID = NeutralAtoi(tokens[1]);
        } else if (tokens.Is("POSITION", 4)) {
            m_pos = {NeutralAtof(tokens[1]), NeutralAtof(tokens[2]), NeutralAtof(tokens[3])};
        }
    }
    return FALSE;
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
    return static_cast<unsigned>(nIndex) < m_nodes.size() ? m_nodes[static_cast<std::size_t>(nIndex)].get() : nullptr;
}

void CModelNodeSet::AddNode(CModelNode* pNode) {
    if (!pNode) return;
    m_index.emplace(pNode->GetID(), static_cast<int>(m_nodes.size()));  // the first one stays
    m_nodes.emplace_back(pNode);
}

void CModelNodeSet::RemoveAllNodes() {
    m_nodes.clear();
    m_index.clear();
}

int CModelNodeSet::IndexOf(int nID) const {
    auto it = m_index.find(nID);
    if (it == m_index.end()) return -1;
    return it->second;
}

CModelNode* CModelNodeSet::FindNode(int nID, BOOL bReport) const {
    int i = IndexOf(nID);
    if (i >= 0) return m_nodes[static_cast<std::size_t>(i)].get();
    if (bReport) ShowImportMessage(IDS_MODEL_NODE_NOT_FOUND, nID);
    return nullptr;
}

const CModelPoint& CModelNodeSet::GetNodePosition(int nID) const {
    int i = IndexOf(nID);
    return i >= 0 ? m_nodes[static_cast<std::size_t>(i)]->GetPosition() : m_zero;
}

BOOL CModelNodeSet::ReadNeutralBlock(CHSEAStringList& lines) {
    lines.ResetPosition();
    CString strName;
    if (!NeutralLinesFindBlock(lines, "NODES", strName)) return TRUE;
    CNeutralTokenList tokens;
    int n;
    while ((n = NeutralLinesReadTokens(lines, tokens)) >= 0) {
        if (n == 1 && tokens[0] == "}") return TRUE;
        if (n == 2 && tokens[0] == "NODE" && tokens[1] == "{") {
            auto pNode = std::make_unique<CModelNode>();
            if (!pNode->ReadNeutral(lines)) return FALSE;
            AddNode(pNode.release());
        }
    }
    return FALSE;
}

CString CModelNodeSet::GetPageText(int /*nPage*/) { return CString(); }

CString CModelNodeSet::GetCellText(int nRow, int nColumn, int /*nPage*/, int nPrecision) {
    static const char* const s_heads[] = {"Node ID", "X", "Y", "Z"};
    CString strText;
    if (nColumn < 0 || nColumn > 3 || nRow < 0 || nRow > GetNodeCount()) return strText;
    if (nRow == 0) return s_heads[nColumn];
    const CModelNode* pNode = m_nodes[static_cast<std::size_t>(nRow - 1)].get();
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
        auto pNode = std::make_unique<CModelNode>();
        pNode->Serialize(ar);
        AddNode(pNode.release());
    }
}
