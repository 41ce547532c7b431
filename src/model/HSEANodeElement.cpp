/*
 * Reads, writes and archives one node record, with a single grammar naming the fields for both
 * text directions. AppendBlock makes the text and WriteBlock passes it to a stream, so either
 * hands over a complete record or nothing.
 */
#include "model/HSEANodeElement.h"

#include "model/BlockGrammar.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEANodeElement, CObject, VERSIONABLE_SCHEMA | 1)

CHSEANodeElement::CHSEANodeElement() = default;

const TNeutralBlockGrammar<CHSEANodeElement>& CHSEANodeElement::Grammar() {
    static const TNeutralBlockGrammar<CHSEANodeElement> grammar = [] {
        TNeutralBlockGrammar<CHSEANodeElement> g;
        g.Field("NODE_ID", &CHSEANodeElement::m_nId)
            .Field("NODE_NAME", &CHSEANodeElement::m_strName)
            .Tuple("POSITION", &CHSEANodeElement::m_Position)
            .End();
        return g;
    }();
    return grammar;
}

BOOL CHSEANodeElement::ReadBlock(CNeutralFileTokenStream& stream) { return Grammar().Read(stream, *this); }

BOOL CHSEANodeElement::AppendBlock(std::string& out, CString& strCause) const {
    // The heading is put in front here because the grammar starts after the "{".
    std::string block = "NODE\t{\n";
    if (!Grammar().Write(block, *this, strCause)) return FALSE;
    out += block;
    return TRUE;
}

BOOL CHSEANodeElement::WriteBlock(std::ostream& out, CString& strCause) const {
    std::string block;
    if (!AppendBlock(block, strCause)) return FALSE;
    out << block;
    return TRUE;
}

void CHSEANodeElement::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // This order is the stored format and must match the reading below; the identifier goes
        // through a DWORD so that it takes 32 bits.
        ar << static_cast<DWORD>(m_nId) << m_strName << m_Position[0] << m_Position[1] << m_Position[2];
        return;
    }
    DWORD nId = 0;
    ar >> nId >> m_strName >> m_Position[0] >> m_Position[1] >> m_Position[2];
    m_nId = nId;
}
