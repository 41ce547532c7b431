#include "import/ModelXml.h"

#include <cstdlib>

#include "import/ModelElement.h"
#include "platform/base/CrtFormat.h"

BOOL XmlAddNode(CTvXMLDoc* pDoc, LPCTSTR lpszTag, int nNodeType, CXmlNode parent, CXmlNode* pNode) {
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
    return std::atoi(s);
}

double XmlGetDoubleAttribute(CXmlNode element, LPCTSTR lpszName) {
    CString s;
    GetXmlAttribute(element, lpszName, s);
    return CrtAtof(s);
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
    if (!pDoc || !pDoc->GetElementsByTagName(lpszTag, nodes))
        return CXmlNode();
    return nodes.front();
}

CXmlNode XmlAddElementWithNote(CTvXMLDoc* pDoc, LPCTSTR lpszTag, CXmlNode parent) {
    CXmlNode element = XmlAddElement(pDoc, lpszTag, parent);
    if (element.IsNull() || XmlAddElement(pDoc, "Note", element).IsNull())
        return CXmlNode();
    return element;
}

// ---- the element base -------------------------------------------------------------------------

BOOL CModelElement::WriteXml(CTvXMLDoc* /*pDoc*/, CXmlNode /*parent*/) { return FALSE; }
BOOL CModelElement::ReadXml(CTvXMLDoc* /*pDoc*/, CXmlNode /*element*/) { return FALSE; }
