// Nodes of the imported model: CModelNode (an id and a position) and CModelNodeSet, the
// model's element "Nodes" that owns them in file order and finds them by id.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "core/ElementKinds.h"
#include "import/IdIndex.h"
#include "import/ModelElement.h"

// A point or vector in model units (metres).
struct CModelPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

class CModelNode : public CObject {
    DECLARE_SERIAL(CModelNode)
public:
    CModelNode() = default;
    CModelNode(int nID, double x, double y, double z) : m_nID(nID), m_pos{x, y, z} {}

    int GetID() const { return m_nID; }
    const CModelPoint& GetPosition() const { return m_pos; }
    // Only before the node is added to a set: the set indexes its nodes by id.
    void SetID(int nID) { m_nID = nID; }
    void SetPosition(double x, double y, double z) { m_pos = {x, y, z}; }

    // The NODE block, the cursor after its "NODE {" line: "NODE_ID" id and "POSITION" x y z,
    // up to a line that starts with "}". FALSE, with the line and the field in strFault, when the
    // lines end first, when the id is no integer of int's range or a coordinate no finite number,
    // when either line holds another number of values, and when the block has no "NODE_ID".
    BOOL ReadNeutral(CHSEAStringList& lines, CString& strFault);
    // DWORD id, then x, y and z as doubles.
    void Serialize(CArchive& ar) override;

private:
    int m_nID = 0;
    CModelPoint m_pos;
};

class CModelNodeSet : public CModelElement {
    DECLARE_SERIAL(CModelNodeSet)
public:
    enum { nKind = kKindModelNodeSet };
    explicit CModelNodeSet(CMElement* pModel = nullptr);
    ~CModelNodeSet() override;

    int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
    CModelNode* GetNode(int nIndex) const;  // null out of range
    // Takes ownership; ids need not be unique (lookups find the first).
    void AddNode(CModelNode* pNode);
    void RemoveAllNodes();

    // The first node with the id; null (and message 8064 with the id when bReport) when none.
    CModelNode* FindNode(int nID, BOOL bReport = FALSE) const;
    // The position of the first node with the id; (0, 0, 0) when none.
    const CModelPoint& GetNodePosition(int nID) const;

    // Reads the NODES block from the first line on; no NODES block leaves the set empty.
    BOOL ReadNeutralBlock(CHSEAStringList& lines) override;
    // "Vertices" with one "Vertex" per node; reading takes every "Vertex" of the document.
    BOOL WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) override;
    using CModelElement::ReadXml;
    BOOL ReadXml(CTvXMLDoc* pDoc);

    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;

    // The table-data part, DWORD node count, then each node's fields without class tag.
    void Serialize(CArchive& ar) override;

private:
    int IndexOf(int nID) const;
    // A node of the set's own storage, not yet in the set; AppendNewNode adds it.
    CModelNode* NewNode();
    void AppendNewNode();
    // Sorts the ids once all nodes are read (and again at the first lookup after a change).
    void BuildIndex() const;

    // The nodes in file order. Those the set makes itself live in blocks of kBlock nodes (one
    // heap block each, addresses that never move); those handed in are owned one by one.
    static constexpr std::size_t kBlock = 4096;
    std::vector<CModelNode*> m_nodes;
    std::vector<std::unique_ptr<CModelNode[]>> m_blocks;
    std::size_t m_nBlockUsed = kBlock;  // nodes taken from the last block
    std::vector<std::unique_ptr<CModelNode>> m_handedIn;
    mutable CIdIndex m_index;  // stale while m_bIndexStale
    mutable bool m_bIndexStale = false;
    CModelPoint m_zero;
};
