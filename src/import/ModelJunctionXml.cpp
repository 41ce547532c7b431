// The XML forms of the junctions: the junction elements under "Junctions" ("LineJunction",
// "AreaJunction", "UserDefinedJunction") and one connection element per connected subsystem under
// "Connections". A junction's name is its class's prefix followed by its id in the file.
#include <algorithm>
#include <set>
#include <string>

#include "import/ImportMessage.h"
#include "import/ModelJunction.h"
#include "import/ModelXml.h"

namespace {

const char kLinePrefix[] = "Line ";
const char kAreaPrefix[] = "Area ";
const char kUserDefinedPrefix[] = "UD-";

// The name without the prefix. A name that does not start with it (a junction of a neutral
// file) is kept whole: cutting a prefix's length off any name would let two junctions share one
// id and their connections go to the wrong one.
CString IdFromName(const CString& strName, const char* pszPrefix) {
    const int n = static_cast<int>(std::char_traits<char>::length(pszPrefix));
    return strName.Left(n) == pszPrefix ? strName.Mid(n) : strName;
}

// Writes the ids in vector order. An empty vector adds nothing and succeeds; a failure stops at
// once and leaves the references already added in the document.
BOOL WriteRefs(CTvXMLDoc* pDoc, CXmlNode parent, LPCTSTR lpszTag, const std::vector<int>& ids) {
    for (int nID : ids) {
        CXmlNode ref = XmlAddElement(pDoc, lpszTag, parent);
        if (ref.IsNull() || !XmlSetAttribute(ref, "id", nID))
            return FALSE;
    }
    return TRUE;
}

// Keeps file order and duplicates. No matching child gives an empty vector, and the callers decide
// what that means: a line accepts it, an area refuses it.
std::vector<int> ReadRefs(CXmlNode parent, LPCTSTR lpszTag) {
    std::vector<int> ids;
    for (const CXmlNode& ref : XmlChildElements(parent, lpszTag))
        ids.push_back(XmlGetIntAttribute(ref, "id"));
    return ids;
}

// The tag of the junction's element; null for a junction without XML form.
const char* JunctionTag(const CMElement* pChild) {
    // The test goes by run-time class because the junction type cannot decide: a user-defined
    // junction carries the kind of a point junction, which has no XML form. A null child is
    // allowed, so callers can pass GetChild's result unchecked.
    if (!pChild)
        return nullptr;
    if (pChild->IsKindOf(RUNTIME_CLASS(CModelLineJunction)))
        return "LineJunction";
    if (pChild->IsKindOf(RUNTIME_CLASS(CModelAreaJunction)))
        return "AreaJunction";
    if (pChild->IsKindOf(RUNTIME_CLASS(CModelUserDefinedJunction)))
        return "UserDefinedJunction";
    return nullptr;
}

// Which children the XML form holds: junctions of a class with an XML form whose id no
// junction of the same class before them has taken.
std::vector<bool> WritableJunctions(CModelJunctionSet& set) {
    // One flag per child position, so the result fits the set only until a child is added, removed
    // or moved.
    std::vector<bool> writable(static_cast<std::size_t>(set.GetChildCount()), false);
    std::set<std::pair<std::string, std::string>> ids;
    for (int i = 0; i < set.GetChildCount(); i++) {
        CMElement* pChild = set.GetChild(i);
        const char* pszTag = JunctionTag(pChild);
        if (!pszTag)
            continue;
        writable[static_cast<std::size_t>(i)] =
            ids.insert({pszTag, static_cast<CModelJunction*>(pChild)->GetXmlID().str()}).second;
    }
    return writable;
}

// The connection id of connected subsystem nIndex of the junction. Junctions of a neutral file
// have none: theirs are numbered after the largest id of the set, in set order, so that every
// connection gets its own id and writing the same model twice gives the same file.
int ConnectionID(CModelJunction& junction, int nIndex) {
    // Stored ids belong to the first subsystems by position; an index past them gets a computed
    // number.
    std::vector<int>& ids = junction.GetConnectionIDs();
    if (nIndex < static_cast<int>(ids.size()))
        return ids[static_cast<std::size_t>(nIndex)];
    // Without a set there is nothing to number against, so the subsystems count from 1.
    auto* pSet = dynamic_cast<CModelJunctionSet*>(junction.GetParent());
    if (!pSet)
        return nIndex + 1;
    int nMax = 0;
    int nBefore = 0;
    bool bBefore = true;
    // The largest id is sought over the whole set, but missing ids are counted only for junctions
    // ahead of this one. Junctions that will not be written count too, which can leave gaps in the
    // numbers but never gives one number twice. The max with 0 keeps a junction with more ids than
    // subsystems from lowering the count.
    for (int i = 0; i < pSet->GetChildCount(); i++) {
        auto* pChild = dynamic_cast<CModelJunction*>(pSet->GetChild(i));
        if (!pChild)
            continue;
        for (int nID : pChild->GetConnectionIDs())
            nMax = std::max(nMax, nID);
        if (pChild == &junction)
            bBefore = false;
        else if (bBefore)
            nBefore += std::max(0, pChild->GetConnectedSubsystems().GetCount() -
                                       static_cast<int>(pChild->GetConnectionIDs().size()));
    }
    // With a largest id of 10, three ids missing in earlier junctions and one id stored here,
    // index 2 gives 10 + 1 + 3 + (2 - 1) = 15. Index 1, the first without an id, gives 14.
    return nMax + 1 + nBefore + (nIndex - static_cast<int>(ids.size()));
}

// One connection element per connected subsystem: "id", "Note", the reference to the junction
// and the "Subsystem".
BOOL WriteConnections(CModelJunction& junction, CTvXMLDoc* pDoc, CXmlNode parent, LPCTSTR lpszTag, LPCTSTR lpszRefTag) {
    // A junction without connected subsystems writes no element and still succeeds. The reference
    // carries GetXmlID, the same id the junction's own element got, and that is what links the two
    // lists.
    const CHSEASubsystemTable& subsystems = junction.GetConnectedSubsystems();
    for (int i = 0; i < subsystems.GetCount(); i++) {
        CXmlNode connection = XmlAddElementWithNote(pDoc, lpszTag, parent);
        if (connection.IsNull() || !XmlSetAttribute(connection, "id", ConnectionID(junction, i)))
            return FALSE;
        CXmlNode ref = XmlAddElement(pDoc, lpszRefTag, connection);
        if (ref.IsNull() || !XmlSetAttribute(ref, "id", junction.GetXmlID()))
            return FALSE;
        CXmlNode subsystem = XmlAddElement(pDoc, "Subsystem", connection);
        if (subsystem.IsNull() || !XmlSetAttribute(subsystem, "name", subsystems.GetName(i)))
            return FALSE;
    }
    return TRUE;
}

// Attaches one connection to the junction its reference names; a junction that does not exist
// drops the connection.
BOOL ReadConnection(CModelJunctionSet& set, CXmlNode connection, LPCTSTR lpszRefTag, LPCTSTR lpszPrefix,
                    int nConnectionID, LPCTSTR lpszSubsystem) {
    // Only the first reference counts. The prefix is put back before the lookup, as it was when
    // the junctions were read: a line "Weld" from a neutral file is written with id "Weld", read
    // back as "Line Weld", and its connection looks for "Line Weld" too.
    const CXmlNodeArray refs = XmlChildElements(connection, lpszRefTag);
    if (refs.empty())
        return FALSE;
    if (CModelJunction* pJunction = set.FindJunctionByName(lpszPrefix + XmlGetTextAttribute(refs.front(), "id"))) {
        // Name and id are appended together, so position i in one list belongs to position i in
        // the other. ConnectionID relies on that pairing.
        pJunction->AddConnectedSubsystem(lpszSubsystem);
        pJunction->GetConnectionIDs().push_back(nConnectionID);
    }
    return TRUE;
}

} // namespace

// ---- the junctions ------------------------------------------------------------------------------

BOOL CModelJunction::WriteJunctionXml(CTvXMLDoc* /*pDoc*/, CXmlNode /*parent*/) { return FALSE; }
// The base versions fail, and a point junction inherits them. The list writer stops at the first
// failure, so such junctions have to be filtered out before it calls them.
BOOL CModelJunction::WriteConnectionXml(CTvXMLDoc* /*pDoc*/, CXmlNode /*parent*/) { return FALSE; }
CString CModelJunction::GetXmlID() const { return GetName(); }

// These overrides have to strip the same prefix that ReadJunctionsXml puts in front for the class,
// or ids would grow by a prefix on each round trip.
CString CModelLineJunction::GetXmlID() const { return IdFromName(GetName(), kLinePrefix); }
CString CModelAreaJunction::GetXmlID() const { return IdFromName(GetName(), kAreaPrefix); }
CString CModelUserDefinedJunction::GetXmlID() const { return IdFromName(GetName(), kUserDefinedPrefix); }

// The vertex references follow the order of m_nodeIDs. That order is the chain from which the
// length is worked out, so sorting or merging the ids would change the junction.
BOOL CModelLineJunction::WriteJunctionXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode element = XmlAddElementWithNote(pDoc, "LineJunction", parent);
    return !element.IsNull() && XmlSetAttribute(element, "id", GetXmlID()) &&
           WriteRefs(pDoc, element, "VertexRef", m_nodeIDs);
}

BOOL CModelLineJunction::WriteConnectionXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    return WriteConnections(*this, pDoc, parent, "LineConnection", "LineJunctionRef");
}

BOOL CModelLineJunction::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    // A line without nodes is written without "VertexRef" and reads back as it was.
    const std::vector<int> ids = ReadRefs(element, "VertexRef");
    // Nodes are appended, not replaced: reading a second element into the same object would extend
    // its chain.
    m_nodeIDs.insert(m_nodeIDs.end(), ids.begin(), ids.end());
    return TRUE;
}

// One "SurfaceRef" is written even when the face id is still 0, because ReadXml refuses an area
// without one.
BOOL CModelAreaJunction::WriteJunctionXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode element = XmlAddElementWithNote(pDoc, "AreaJunction", parent);
    return !element.IsNull() && XmlSetAttribute(element, "id", GetXmlID()) &&
           WriteRefs(pDoc, element, "SurfaceRef", {m_nFaceID});
}

BOOL CModelAreaJunction::WriteConnectionXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    return WriteConnections(*this, pDoc, parent, "AreaConnection", "AreaJunctionRef");
}

// The first reference gives the face and further ones are ignored. FALSE here makes
// ReadJunctionsXml give up the whole list.
BOOL CModelAreaJunction::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    const std::vector<int> ids = ReadRefs(element, "SurfaceRef");
    if (ids.empty())
        return FALSE;
    m_nFaceID = ids.front();
    return TRUE;
}

BOOL CModelUserDefinedJunction::WriteJunctionXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    CXmlNode element = XmlAddElementWithNote(pDoc, "UserDefinedJunction", parent);
    if (element.IsNull() || !XmlSetAttribute(element, "id", GetXmlID()))
        return FALSE;
    // The spectrum element is created before the vertex references and gets its id after them.
    // ReadXml looks both up by tag, so it does not depend on their order.
    CXmlNode clf = XmlAddElement(pDoc, "CLFSpectrumRef", element);
    return !clf.IsNull() && WriteRefs(pDoc, element, "VertexRef", m_vertexIDs) &&
           XmlSetAttribute(clf, "id", m_nClfSpectrumID);
}

BOOL CModelUserDefinedJunction::WriteConnectionXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    return WriteConnections(*this, pDoc, parent, "UserDefinedConnection", "UserDefinedJunctionRef");
}

// Vertices are optional but the spectrum reference is required. The vertices are appended first,
// so a junction that fails for want of a spectrum already holds them; the caller releases it.
BOOL CModelUserDefinedJunction::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode element) {
    const std::vector<int> ids = ReadRefs(element, "VertexRef");
    m_vertexIDs.insert(m_vertexIDs.end(), ids.begin(), ids.end());
    CXmlNodeArray clfs;
    if (!CTvXMLDoc::GetChildElements("CLFSpectrumRef", element, clfs, FALSE))
        return FALSE;
    m_nClfSpectrumID = XmlGetIntAttribute(clfs.front(), "id");
    return TRUE;
}

// ---- the set ------------------------------------------------------------------------------------

BOOL CModelJunctionSet::WriteXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    return WriteJunctionsXml(pDoc, parent) && WriteConnectionsXml(pDoc, parent);
}

namespace {
// The list element and, in set order, each writable junction's elements below it.
BOOL WriteJunctionList(CModelJunctionSet& set, CTvXMLDoc* pDoc, CXmlNode parent, bool bConnections) {
    // The list element is added even when no junction is writable, so that a later read finds both
    // lists; a missing one fails ReadXml. Nothing is removed again when a junction fails further
    // down.
    CXmlNode list = XmlAddElement(pDoc, bConnections ? "Connections" : "Junctions", parent);
    if (list.IsNull())
        return FALSE;
    // Both lists use the same filter, so a connection element never refers to a junction that was
    // left out of "Junctions".
    const std::vector<bool> writable = WritableJunctions(set);
    for (int i = 0; i < set.GetChildCount(); i++) {
        if (!writable[static_cast<std::size_t>(i)])
            continue;
        auto* pJunction = static_cast<CModelJunction*>(set.GetChild(i));
        if (!(bConnections ? pJunction->WriteConnectionXml(pDoc, list) : pJunction->WriteJunctionXml(pDoc, list)))
            return FALSE;
    }
    return TRUE;
}
} // namespace

BOOL CModelJunctionSet::WriteJunctionsXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    return WriteJunctionList(*this, pDoc, parent, false);
}

BOOL CModelJunctionSet::WriteConnectionsXml(CTvXMLDoc* pDoc, CXmlNode parent) {
    return WriteJunctionList(*this, pDoc, parent, true);
}

// The junctions have to come first: a connection is attached by looking its junction up among the
// children, and one that finds none is dropped without failing the read.
BOOL CModelJunctionSet::ReadXml(CTvXMLDoc* pDoc) { return ReadJunctionsXml(pDoc) && ReadConnectionsXml(pDoc); }

BOOL CModelJunctionSet::ReadJunctionsXml(CTvXMLDoc* pDoc) {
    // The set is not emptied first, and junctions added before a failing element stay in it.
    CXmlNode junctions = XmlFirstElement(pDoc, "Junctions");
    if (junctions.IsNull())
        return FALSE;
    CString strTag;
    for (const CXmlNode& element : XmlChildElements(junctions, "")) {
        XmlGetNodeName(element, strTag);
        const CString strID = XmlGetTextAttribute(element, "id");
        CModelJunction* pJunction = nullptr;
        // The new junction knows the set as its parent but is not among its children until
        // AddChild below. Elements with another tag are skipped.
        if (strTag == "LineJunction")
            pJunction = new CModelLineJunction(kLinePrefix + strID, this, CModelLineJunction::nKind);
        else if (strTag == "AreaJunction")
            pJunction = new CModelAreaJunction(kAreaPrefix + strID, this, CModelAreaJunction::nKind);
        else if (strTag == "UserDefinedJunction")
            pJunction = new CModelUserDefinedJunction(kUserDefinedPrefix + strID, this, CModelPointJunction::nKind);
        else
            continue;
        if (!pJunction->ReadXml(pDoc, element)) {
            // The message uses the junction's name, so it comes before the release. The junction
            // is not yet a child, so the release here is what gives it up.
            ShowImportMessage(IDS_NTF_BAD_FUNCTION, pJunction->GetName().GetString());
            pJunction->ExternalRelease();
            return FALSE;
        }
        AddChild(pJunction);
    }
    return TRUE;
}

BOOL CModelJunctionSet::ReadConnectionsXml(CTvXMLDoc* pDoc) {
    CXmlNode connections = XmlFirstElement(pDoc, "Connections");
    if (connections.IsNull())
        return FALSE;
    CString strTag;
    for (const CXmlNode& element : XmlChildElements(connections, "")) {
        XmlGetNodeName(element, strTag);
        const int nConnectionID = XmlGetIntAttribute(element, "id");
        CXmlNodeArray subsystems;
        // The "Subsystem" child is demanded before the tag is looked at, so an element with an
        // unknown tag also fails the read when it has none. With one, it is ignored because bOk
        // stays TRUE.
        if (!CTvXMLDoc::GetChildElements("Subsystem", element, subsystems, FALSE))
            return FALSE;
        const CString strSubsystem = XmlGetTextAttribute(subsystems.front(), "name");
        BOOL bOk = TRUE;
        if (strTag == "LineConnection")
            bOk = ReadLineConnectionXml(pDoc, element, nConnectionID, strSubsystem);
        else if (strTag == "AreaConnection")
            bOk = ReadAreaConnectionXml(pDoc, element, nConnectionID, strSubsystem);
        else if (strTag == "UserDefinedConnection")
            bOk = ReadUserDefinedConnectionXml(pDoc, element, nConnectionID, strSubsystem);
        // A missing reference child ends the read here; connections attached so far remain.
        if (!bOk)
            return FALSE;
    }
    return TRUE;
}

// This reader and the two after it differ only in the reference tag and prefix, which must belong
// to the same class. With the area prefix, a line's id would be sought among the areas.
BOOL CModelJunctionSet::ReadLineConnectionXml(CTvXMLDoc* /*pDoc*/, CXmlNode connection, int nConnectionID,
                                              LPCTSTR lpszSubsystem) {
    return ReadConnection(*this, connection, "LineJunctionRef", kLinePrefix, nConnectionID, lpszSubsystem);
}

BOOL CModelJunctionSet::ReadAreaConnectionXml(CTvXMLDoc* /*pDoc*/, CXmlNode connection, int nConnectionID,
                                              LPCTSTR lpszSubsystem) {
    return ReadConnection(*this, connection, "AreaJunctionRef", kAreaPrefix, nConnectionID, lpszSubsystem);
}

BOOL CModelJunctionSet::ReadUserDefinedConnectionXml(CTvXMLDoc* /*pDoc*/, CXmlNode connection, int nConnectionID,
                                                     LPCTSTR lpszSubsystem) {
    return ReadConnection(*this, connection, "UserDefinedJunctionRef", kUserDefinedPrefix, nConnectionID,
                          lpszSubsystem);
}

// Reports what the writer leaves out by using the writer's own filter, so the two cannot disagree.
// Entries are appended to items; null children are passed over.
void XmlOmissionsOfJunctions(CModelJunctionSet& set, std::vector<CString>& items) {
    const std::vector<bool> writable = WritableJunctions(set);
    CString s;
    for (int i = 0; i < set.GetChildCount(); i++) {
        CMElement* pChild = set.GetChild(i);
        if (!pChild || writable[static_cast<std::size_t>(i)])
            continue;
        // A child with a tag can be unwritable only because its id was taken, hence the second
        // text. Point junctions have no tag and are named first; the last text is for children of
        // other classes.
        if (pChild->IsKindOf(RUNTIME_CLASS(CModelPointJunction)))
            s.Format("the point junction %s", pChild->GetName().GetString());
        else if (JunctionTag(pChild))
            s.Format("the junction %s (another junction has its id %s)", pChild->GetName().GetString(),
                     static_cast<CModelJunction*>(pChild)->GetXmlID().GetString());
        else
            s.Format("the junction %s", pChild->GetName().GetString());
        items.push_back(s);
    }
}
