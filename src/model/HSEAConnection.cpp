/*
 * Implements the base connection and the set that stores connections. A connection holds names,
 * not pointers: AttachToJunction looks the junction up when it is called, going two levels up the
 * tree, finding the "Junctions" set there and handing the subsystem name to the single match.
 * Writing goes through AppendBlock, which gathers text in memory, so the stream is touched only
 * once every block has succeeded. The base class refuses to write, and a derived kind overrides
 * AppendBlock with its own block.
 */
#include "model/HSEAConnection.h"

#include "import/ImportMessage.h"
#include "model/HSEAJunction.h"
#include "model/HSEANeutralFile.h"
#include "platform/base/Archive.h"

IMPLEMENT_SERIAL(CHSEAConnection, CHSEAModelElement, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CHSEAConnectionSet, CMElement, VERSIONABLE_SCHEMA | 1)

CHSEAConnection::CHSEAConnection() : CHSEAConnection(typeNone, "", nullptr) {}

CHSEAConnection::CHSEAConnection(int nType, LPCTSTR lpszName, CMElement* pParent)
    : CHSEAModelElement(lpszName, pParent, kKindLegacyFamily), m_nType(nType) {}

CHSEAConnection::~CHSEAConnection() = default;

// Storing and loading must keep the same order of fields. The derived kinds call this before their
// own fields, so a change here shifts all that follows in a saved record.
void CHSEAConnection::Serialize(CArchive& ar) {
    CHSEAModelElement::Serialize(ar);
    if (ar.IsStoring())
        ar << m_nType << m_strSubsystem << m_strJunction;
    else
        ar >> m_nType >> m_strSubsystem >> m_strJunction;
}

BOOL CHSEAConnection::ReadBlock(CNeutralFileTokenStream&) { return TRUE; }

bool CHSEAConnection::AttachToJunction() {
    if (m_nType == typeSinkBeamLine || m_nType == typeSinkShellArea || m_nType == typeSinkCavityArea) return false;
    CMElement* pParent = GetParent();
    CMElement* pTop = pParent ? pParent->GetParent() : nullptr;
    CHSEAJunctionSet* pSet = nullptr;
    if (pTop) {
        // The set stands among the document's children; a search of the whole tree for every
        // connection would make reading a large file quadratic.
        CMElement* pFound = nullptr;
        if (auto* pDocument = DYNAMIC_DOWNCAST(CHSEANeutralFile, pTop))
            pDocument->CountChildrenNamed("Junctions", pFound);
        else
            pFound = pTop->FindByName("Junctions", 1, TRUE);
        if (!pFound) pFound = pTop->FindByName("Junctions", -1, TRUE);
        pSet = DYNAMIC_DOWNCAST(CHSEAJunctionSet, pFound);
    }
    CMElement* pFirst = nullptr;
    // Exactly one element of the name, and a junction (the set itself is named "Junctions").
    auto* pJunction = pSet && pSet->CountElementsByName(m_strJunction, pFirst) == 1
                          ? DYNAMIC_DOWNCAST(CHSEAJunction, pFirst)
                          : nullptr;
    if (pJunction) {
        pJunction->AddConnectedSubsystem(m_strSubsystem);
        return true;
    }
    // pTop is null when the connection has no parent or no grandparent. The cast then gives null
    // as well, and the failure goes to the import message instead of the document.
    if (auto* pDocument = dynamic_cast<CHSEANeutralFile*>(pTop))
        pDocument->ReportUnattachedJunction(m_strJunction);
    else
        ShowImportMessage(IDS_MODEL_CONNECTION_UNATTACHED, m_strJunction.GetString());
    return false;
}

BOOL CHSEAConnection::AppendBlock(std::string&, CString& strCause) const {
    strCause = "the connection \"" + GetName() + "\" is of no kind that has a block";
    return FALSE;
}

BOOL CHSEAConnection::WriteBlock(std::ostream& out, CString& strCause) const {
    std::string text;
    if (!AppendBlock(text, strCause)) return FALSE;
    out << text;
    return TRUE;
}

// ---- the set --------------------------------------------------------------------------------------

CHSEAConnectionSet::CHSEAConnectionSet() : CHSEAConnectionSet(nullptr) {}

CHSEAConnectionSet::CHSEAConnectionSet(CMElement* pParent) : CMElement("Connections", pParent, kKindLegacyFamily) {}

CHSEAConnectionSet::~CHSEAConnectionSet() = default;

// On loading, the space is claimed before any child is created: 1000 children need at least 2000
// bytes. The product is taken in ULONGLONG so that a large count does not overflow an int.
void CHSEAConnectionSet::Serialize(CArchive& ar) {
    CMElement::Serialize(ar);
    // Each child is at least a two-byte tag.
    if (ar.IsLoading()) ar.EnsureAvailable(static_cast<ULONGLONG>(m_nChildCount) * 2);
    SerializeChildren(ar);
}

BOOL CHSEAConnectionSet::ReadSet(CNeutralFileTokenStream&) { return TRUE; }

BOOL CHSEAConnectionSet::WriteSet(std::ostream& out, CString& strCause) {
    std::string text = "# Connections\n";
    for (int i = 0; i < GetChildCount(); ++i) {
        // One child of another class makes the whole set fail, even if the connections before it
        // could be written.
        const auto* pConnection = dynamic_cast<const CHSEAConnection*>(GetChild(i));
        if (!pConnection) {
            strCause = "the element \"" + GetChild(i)->GetName() + "\" is no connection";
            return FALSE;
        }
        if (!pConnection->AppendBlock(text, strCause)) return FALSE;
    }
    // An empty set still writes its heading and the empty line.
    out << text << "\n";
    return TRUE;
}
