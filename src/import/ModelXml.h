// Element and attribute helpers of the imported model's XML readers and writers. Numbers are
// written so that they read back to the same value: integers in decimal, doubles and floats
// in their shortest round-trip form.
#pragma once

#include <vector>

#include "core/TvXMLDoc.h"

// Creates a node (1 element, 3 text, 4 CDATA) and appends it to the parent, or to the document
// element when the parent is null; TRUE when it was appended.
BOOL XmlAddNode(CTvXMLDoc* pDoc, LPCTSTR lpszTag, int nNodeType, CXmlNode parent, CXmlNode* pNode = nullptr);
// Appends a new element to the parent (the document element when null); null when refused.
CXmlNode XmlAddElement(CTvXMLDoc* pDoc, LPCTSTR lpszTag, CXmlNode parent);
// Sets a text attribute; TRUE when it was set.
BOOL XmlSetAttribute(CXmlNode element, LPCTSTR lpszName, LPCTSTR lpszValue);
BOOL XmlSetAttribute(CXmlNode element, LPCTSTR lpszName, int nValue);
BOOL XmlSetAttribute(CXmlNode element, LPCTSTR lpszName, double dValue);
BOOL XmlSetAttribute(CXmlNode element, LPCTSTR lpszName, float fValue);
// The node's tag name, right-trimmed; FALSE for a null node.
BOOL XmlGetNodeName(CXmlNode node, CString& strName);

// An attribute read as the C library reads numbers: atoi or atof (C locale) of its
// text, 0 when absent.
int XmlGetIntAttribute(CXmlNode element, LPCTSTR lpszName);
double XmlGetDoubleAttribute(CXmlNode element, LPCTSTR lpszName);
// The attribute's text, right-trimmed; empty when absent.
CString XmlGetTextAttribute(CXmlNode element, LPCTSTR lpszName);
// Ids and values read as the neutral file reads them: an absent or empty attribute is 0, other
// text must be an integer of int's range or a finite number (an id cut to that range could make
// two records share it). FALSE for text that does not fit, with the element, the attribute and
// the text in strFault.
BOOL XmlReadIntAttribute(CXmlNode element, LPCTSTR lpszName, int& nValue, CString& strFault);
BOOL XmlReadDoubleAttribute(CXmlNode element, LPCTSTR lpszName, double& dValue, CString& strFault);

// The direct element children of the node with that tag, in document order.
CXmlNodeArray XmlChildElements(CXmlNode parent, LPCTSTR lpszTag);
// The first element of the document with that tag; null when there is none.
CXmlNode XmlFirstElement(CTvXMLDoc* pDoc, LPCTSTR lpszTag);
// Appends an element with one child "Note" (empty) and nothing else; null when refused.
CXmlNode XmlAddElementWithNote(CTvXMLDoc* pDoc, LPCTSTR lpszTag, CXmlNode parent);

// ---- what the XML model file cannot hold ----------------------------------------------------
// Each set names, one entry each, what of it the XML form leaves out, so that writing the file
// can say so rather than drop it silently.
class CModelData;
class CModelFunctionSet;
class CModelJunctionSet;
class CModelMaterialSet;
class CModelSubsystemSet;
class CModelXSectionSet;
void XmlOmissionsOfFunctions(CModelFunctionSet& set, std::vector<CString>& items);
void XmlOmissionsOfMaterials(CModelMaterialSet& set, std::vector<CString>& items);
void XmlOmissionsOfXSections(CModelXSectionSet& set, std::vector<CString>& items);
void XmlOmissionsOfSubsystems(CModelSubsystemSet& set, std::vector<CString>& items);
void XmlOmissionsOfJunctions(CModelJunctionSet& set, std::vector<CString>& items);
