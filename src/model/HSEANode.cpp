/*
 * Holds the node records of a legacy document, reads and writes them as a NODES block, archives
 * them and shows them as a table. One grammar, built on first use, serves both text directions:
 * reading appends finished records to the list, writing asks the records for their lines. Lookups
 * by identifier go through an index that is no more than a hint: a hit is checked against the
 * record list, and a failed check makes the index again, so code that changes the list need not
 * touch it.
 */
#include "model/HSEANode.h"

#include <sstream>

#include "import/ImportMessage.h"
#include "import/ModelElement.h"
#include "model/BlockGrammar.h"
#include "platform/base/Archive.h"
#include "platform/base/CrtFormat.h"

IMPLEMENT_SERIAL(CHSEANode, CHSEAModelElement, VERSIONABLE_SCHEMA | 1)

namespace hsea_node {

// The smallest stored record: identifier, empty name, three reals.
constexpr UINT kStoredRecordSize = 4 + 1 + 3 * 8;

}  // namespace hsea_node

CHSEANode::CHSEANode() : CHSEANode(nullptr) {}

// The neutral file writer looks the set up by the name "Nodes"; under another name it would leave
// the block out and show a message.
CHSEANode::CHSEANode(CMElement* pParent) : CHSEAModelElement("Nodes", pParent, kKindLegacyElement) {}

CHSEANode::~CHSEANode() = default;

void CHSEANode::Serialize(CArchive& ar) {
    CHSEAModelElement::Serialize(ar);
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_Records.size());
        for (const auto& pRecord : m_Records) pRecord->Serialize(ar);
        return;
    }
    m_Records.clear();
    const DWORD n = ReadCheckedCount(ar, hsea_node::kStoredRecordSize);
    for (DWORD i = 0; i < n; ++i) {
        auto pRecord = std::make_unique<CHSEANodeElement>();
        pRecord->Serialize(ar);
        m_Records.push_back(std::move(pRecord));
    }
}

CString CHSEANode::GetPageText(int) { return CString(); }

CString CHSEANode::GetCellText(int nRow, int nColumn, int, int) {
    static const char* const headings[] = {"ID", "Name", "X", "Y", "Z"};
    // A negative row or column becomes a large unsigned number, so the upper check turns it away
    // too. The heading takes row 0, hence row may equal the record count: with 2 records, row 2
    // shows m_Records[1] and row 3 is empty.
    const auto row = static_cast<unsigned>(nRow), column = static_cast<unsigned>(nColumn);
    if (column >= 5 || row > m_Records.size()) return CString();
    if (row == 0) return headings[column];
    CHSEANodeElement& r = *m_Records[row - 1];
    switch (column) {
    case 0: return CString(CrtFormat("%u", r.GetId()));
    case 1: return r.GetName();
    case 2: return CString(CrtFormat("%g", r.GetX()));
    case 3: return CString(CrtFormat("%g", r.GetY()));
    default: return CString(CrtFormat("%g", r.GetZ()));
    }
}

int CHSEANode::GetTableRowCount(int) { return static_cast<int>(m_Records.size()) + 1; }

int CHSEANode::GetTableColCount(int) { return 5; }

int CHSEANode::GetPageCount() { return 1; }

const TNeutralBlockGrammar<CHSEANode>& CHSEANode::Grammar() {
    static const TNeutralBlockGrammar<CHSEANode> grammar = [] {
        TNeutralBlockGrammar<CHSEANode> g;
        g.Records(
            "NODE",
            [](CNeutralFileTokenStream& stream, CHSEANode& set) {
                auto pRecord = std::make_unique<CHSEANodeElement>();
                if (!pRecord->ReadBlock(stream)) return false;
                set.m_Records.push_back(std::move(pRecord));
                return true;
            },
            [](std::string& out, const CHSEANode& set, CString& strCause) {
                for (const auto& pRecord : set.m_Records)
                    if (!pRecord->AppendBlock(out, strCause)) return false;
                return true;
            });
        return g;
    }();
    return grammar;
}

BOOL CHSEANode::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

int CHSEANode::FindNodeIndex(UINT nId, BOOL bReport) {
    const auto found = [&]() {
        const auto it = m_Index.find(nId);
        if (it == m_Index.end()) return -1;
        const auto i = static_cast<std::size_t>(it->second);
        return i < m_Records.size() && m_Records[i]->GetId() == nId ? it->second : -1;
    };
    int nFound = found();
    if (nFound >= 0) return nFound;
    m_Index.clear();
    // emplace keeps the first entry of an identifier: records 10, 20, 10 give 10 -> 0 and 20 -> 1.
    // An identifier that no record has costs this whole pass at each lookup.
    for (std::size_t i = 0; i < m_Records.size(); ++i) m_Index.emplace(m_Records[i]->GetId(), static_cast<int>(i));
    nFound = found();
    if (nFound >= 0) return nFound;
    if (bReport) ShowImportMessage(IDS_MODEL_NODE_NOT_FOUND, static_cast<int>(nId));
    return -1;
}

CHSEANodeElement* CHSEANode::FindNode(UINT nId, BOOL bReport) {
    const int i = FindNodeIndex(nId, bReport);
    // The set keeps ownership. Records are held by pointer, so the result stays valid when more
    // are appended, but not after a load, which clears the list.
    return i < 0 ? nullptr : m_Records[static_cast<std::size_t>(i)].get();
}

BOOL CHSEANode::WriteSet(std::ostream& out, CString& strCause) {
    std::string text = "# Nodes\nNODES\t{\n";
    if (!Grammar().Write(text, *this, strCause)) return FALSE;
    out << text << "\n\n";
    return TRUE;
}
