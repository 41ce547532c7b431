// CHSEANode: a NODES block of the legacy model and at once the "Nodes" set of its document: the
// NODE records in file order. Junctions and beams find nodes by identifier through it; the data
// views show it as a five-column table (ID, Name, X, Y, Z).
//
//     NODES {
//         NODE { NODE_ID 1 NODE_NAME 'Corner' POSITION (0.0, 1.5, -2) }
//         ...
//     }
#pragma once

#include <memory>
#include <ostream>
#include <unordered_map>
#include <vector>

#include "model/HSEAModelElement.h"
#include "model/HSEANodeElement.h"

template <class T> class TNeutralBlockGrammar;

class CHSEANode : public CHSEAModelElement {
    DECLARE_SERIAL(CHSEANode)
public:
    CHSEANode();  // for loading: no parent
    explicit CHSEANode(CMElement* pParent);
    ~CHSEANode() override;

    // The record count, then each record.
    void Serialize(CArchive& ar) override;

    // ---- table: a heading row and one row per record ------------------------------------------
    CString GetPageText(int nPage) override;
    CString GetCellText(int nRow, int nColumn, int nPage, int nPrecision) override;
    int GetTableRowCount(int nPage) override;
    int GetTableColCount(int nPage) override;
    int GetPageCount() override;

    // Reads the records after "NODES {" up to the block's "}". A record that fails is not kept
    // and fails the block; the records read before it stay.
    BOOL ReadBlock(CNeutralFileTokenStream& stream) override;

    // The first record with the identifier (its index, -1 when none); when none has it and
    // bReport is set, message 8064 names the identifier. Found through an index, so that a
    // file's many lookups stay linear.
    virtual CHSEANodeElement* FindNode(UINT nId, BOOL bReport);
    virtual int FindNodeIndex(UINT nId, BOOL bReport);
    // "# Nodes", "NODES\t{", each record, "}" and two empty lines. FALSE (nothing written, the
    // cause in strCause) when a record cannot be written.
    virtual BOOL WriteSet(std::ostream& out, CString& strCause);
    // The record's values at a 0-based index below the count.
    virtual double GetNodeZ(int nIndex) const { return m_Records.at(static_cast<std::size_t>(nIndex))->GetZ(); }
    virtual double GetNodeY(int nIndex) const { return m_Records.at(static_cast<std::size_t>(nIndex))->GetY(); }
    virtual double GetNodeX(int nIndex) const { return m_Records.at(static_cast<std::size_t>(nIndex))->GetX(); }
    virtual CString& GetNodeName(int nIndex) { return m_Records.at(static_cast<std::size_t>(nIndex))->GetName(); }
    virtual UINT GetNodeId(int nIndex) const { return m_Records.at(static_cast<std::size_t>(nIndex))->GetId(); }
    virtual int GetNodeCount() const { return static_cast<int>(m_Records.size()); }

    // Takes over a record (appended).
    void AddNode(std::unique_ptr<CHSEANodeElement> pRecord) { m_Records.push_back(std::move(pRecord)); }

private:
    static const TNeutralBlockGrammar<CHSEANode>& Grammar();

    std::vector<std::unique_ptr<CHSEANodeElement>> m_Records;
    // Identifier -> position of its first record. What it finds is checked against the record;
    // a wrong hit or a miss makes it again from the records, so that it follows every change.
    std::unordered_map<UINT, int> m_Index;
};
