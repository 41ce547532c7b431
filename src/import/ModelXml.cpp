/*
 * Carries values between the imported model's classes and the XML document, with failures passed
 * on as a null node or FALSE. On the way out, numbers become text and end in the one overload that
 * sets text. On the way in there are two routes: the XmlGet functions take what the C library
 * makes of the text and report nothing, while the XmlRead functions use the neutral file's parsers
 * and describe a refused value in strFault. The element base at the end supplies the answer for
 * types without their own XML form.
 */
#include "import/ModelXml.h"

#include <cstdlib>
#include <cstring>

#include "import/ModelElement.h"
#include "import/NeutralFile.h"
#include "platform/base/CrtFormat.h"

BOOL XmlAddNode(CTvXMLDoc* pDoc, LPCTSTR lpszTag, int nNodeType, CXmlNode parent, CXmlNode* pNode) {
    // Cleared before the document is tested, so a node variable used again does not keep its
    // earlier node when the document is null.
    if (pNode)
        *pNode = CXmlNode();
    return pDoc && pDoc->AddNode(lpszTag, nNodeType, parent, pNode) ? TRUE : FALSE;
}

CXmlNode XmlAddElement(CTvXMLDoc* pDoc, LPCTSTR lpszTag, CXmlNode parent) {
    CXmlNode node;
    XmlAddNode(pDoc, lpszTag, XML_NODE_ELEMENT, parent, &node);
    return node;
}

BOOL XmlSetAttribute(CXmlNode element, LPCTSTR lpszName, LPCTSTR lpszValue) {
    return element.SetAttribute(lpszName, lpszValue) ? TRUE : FALSE;
}

BOOL XmlSetAttribute(CXmlNode element, LPCTSTR lpszName, int nValue) {
    CString s;
    s.Format("%d", nValue);
    return XmlSetAttribute(element, lpszName, static_cast<LPCTSTR>(s));
}

BOOL XmlSetAttribute(CXmlNode element, LPCTSTR lpszName, double dValue) {
    return XmlSetAttribute(element, lpszName, static_cast<LPCTSTR>(XmlFormatNumber(dValue)));
}

BOOL XmlSetAttribute(CXmlNode element, LPCTSTR lpszName, float fValue) {
    // The value is formatted as a float, not widened first: 0.1f becomes "0.1", whereas the same
    // value as a double would need "0.10000000149011612".
    return XmlSetAttribute(element, lpszName, static_cast<LPCTSTR>(XmlFormatNumber(fValue)));
}

BOOL XmlGetNodeName(CXmlNode node, CString& strName) {
    strName.Empty();
    if (node.IsNull())
        return FALSE;
    strName = node.GetNodeName();
    strName.TrimRight();
    return TRUE;
}

int XmlGetIntAttribute(CXmlNode element, LPCTSTR lpszName) {
    CString s;
    GetXmlAttribute(element, lpszName, s);
    // Text such as "12abc" gives 12 and "abc" gives 0 without notice; XmlReadIntAttribute refuses
    // both.
    return std::atoi(s);
}

double XmlGetDoubleAttribute(CXmlNode element, LPCTSTR lpszName) {
    CString s;
    GetXmlAttribute(element, lpszName, s);
    return CrtAtof(s);
}

namespace {
// An element as the faults name it: its tag, with its name or else its id, and so for its parent
// ("SurfaceRef in Shell "Floor"", "x of Vertex id 3").
CString ElementLabel(CXmlNode element, LPCTSTR lpszSkip) {
    CString strLabel;
    // Two levels at most, the element and its parent; the walk ends sooner when the parent is null
    // or not an element.
    for (int nLevel = 0; nLevel < 2 && !element.IsNull() && element.IsElement(); nLevel++) {
        CString strPart = element.GetNodeName();
        const CString strName = XmlGetTextAttribute(element, "name");
        const CString strID = XmlGetTextAttribute(element, "id");
        // A name wins over an id. The element's own id is left out when id is the refused
        // attribute, since the fault quotes it anyway: a Vertex with id "x" in Shell "Floor" is
        // labelled "Vertex in Shell "Floor"". The parent's id is still shown.
        if (!strName.IsEmpty())
            strPart += " \"" + strName + "\"";
        else if (!strID.IsEmpty() && !(nLevel == 0 && lpszSkip && std::strcmp(lpszSkip, "id") == 0))
            strPart += " id " + strID;
        strLabel += strLabel.IsEmpty() ? strPart : " in " + strPart;
        element = element.GetParent();
    }
    return strLabel;
}

BOOL RefuseAttribute(CXmlNode element, LPCTSTR lpszName, const CString& strText, const char* pszWhat,
                     CString& strFault) {
    strFault.Format("%s: %s \"%s\" is not %s", ElementLabel(element, lpszName).GetString(), lpszName,
                    strText.GetString(), pszWhat);
    return FALSE;
}
}  // namespace

BOOL XmlReadIntAttribute(CXmlNode element, LPCTSTR lpszName, int& nValue, CString& strFault) {
    const CString strText = XmlGetTextAttribute(element, lpszName);
    nValue = 0;
    // The whole text must be a number: "2147483647" is taken, "12abc" is refused. Empty text skips
    // the parser and leaves the 0 set above.
    if (strText.IsEmpty() || NeutralParseInteger(std::string_view(strText.GetString()), nValue))
        return TRUE;
    nValue = 0;
    return RefuseAttribute(element, lpszName, strText, "an integer of the id range", strFault);
}

BOOL XmlReadDoubleAttribute(CXmlNode element, LPCTSTR lpszName, double& dValue, CString& strFault) {
    const CString strText = XmlGetTextAttribute(element, lpszName);
    dValue = 0.0;
    // "1.5mm" is refused because the reading stops at the "m", and "1e400" because it is not
    // finite.
    if (strText.IsEmpty() || NeutralParseDouble(std::string_view(strText.GetString()), dValue))
        return TRUE;
    dValue = 0.0;
    return RefuseAttribute(element, lpszName, strText, "a finite number", strFault);
}

CString XmlGetTextAttribute(CXmlNode element, LPCTSTR lpszName) {
    CString s;
    GetXmlAttribute(element, lpszName, s);
    return s;
}

CXmlNodeArray XmlChildElements(CXmlNode parent, LPCTSTR lpszTag) {
    CXmlNodeArray nodes;
    CTvXMLDoc::GetChildElements(lpszTag, parent, nodes, FALSE);
    return nodes;
}

CXmlNode XmlFirstElement(CTvXMLDoc* pDoc, LPCTSTR lpszTag) {
    CXmlNodeArray nodes;
    // A null document and a tag that is not found both give a null node, so the caller cannot tell
    // them apart.
    if (!pDoc || !pDoc->GetElementsByTagName(lpszTag, nodes))
        return CXmlNode();
    return nodes.front();
}

CXmlNode XmlAddElementWithNote(CTvXMLDoc* pDoc, LPCTSTR lpszTag, CXmlNode parent) {
    CXmlNode element = XmlAddElement(pDoc, lpszTag, parent);
    // When "Note" is refused the result is null although the element itself is already in the
    // document; null means that writing failed, not that nothing was added.
    if (element.IsNull() || XmlAddElement(pDoc, "Note", element).IsNull())
        return CXmlNode();
    return element;
}

// ---- the element base -------------------------------------------------------------------------

BOOL CModelElement::WriteXml(CTvXMLDoc* /*pDoc*/, CXmlNode /*parent*/) { return FALSE; }
// A type that overrides neither method answers FALSE, which looks the same as a failed read or
// write, so callers must pick out such types beforehand.
BOOL CModelElement::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode /*element*/) { return FALSE; }
