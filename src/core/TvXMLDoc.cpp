/*
 * Builds, searches and saves one XML tree held in m_pDocument. That pointer is null until Open
 * first succeeds, and until then the members that need the tree answer 0. Open also keeps the
 * prolog text, which SaveIndented passes on when the tree is written. AddTextElement builds on
 * AddNode, which falls back to the document element when no parent is given. Failures come back
 * only as return values, so a caller has to check each step.
 */
#include "core/TvXMLDoc.h"

#include <vector>

#include "platform/com/HResult.h"

CTvXMLDoc::CTvXMLDoc() = default;
CTvXMLDoc::~CTvXMLDoc() = default;

HRESULT CTvXMLDoc::Open(LPCTSTR lpszRootName, LPCTSTR lpszProlog) {
    m_strProlog = lpszProlog ? lpszProlog : "";
    // The tree is built in a local pointer and moved into the member last, so a refused root name
    // keeps the previous document.
    auto pDocument = std::make_unique<CXmlDocument>();
    // A prolog that does not parse leaves the document empty; the steps go on.
    pDocument->LoadXml(std::string_view((m_strProlog + "<body></body>").str()));
    if (lpszRootName && pDocument->ReplaceDocumentElement(lpszRootName).IsNull())
        return E_INVALIDARG;
    m_pDocument = std::move(pDocument);
    return S_OK;
}

BOOL CTvXMLDoc::GetChildElements(LPCTSTR lpszTag, CXmlNode parent, CXmlNodeArray& nodes, BOOL bRecursive) {
    if (!bRecursive)
        nodes.clear();
    if (parent.IsNull())
        return !nodes.empty();
    // Walks the elements below the parent in document order without recursion; only elements
    // are descended into.
    std::vector<CXmlNode> pending;
    CXmlNode child = parent.GetFirstChild();
    while (true) {
        if (child.IsNull()) {
            if (pending.empty())
                break;
            // A null child means this level is finished, so the walk resumes after the element
            // whose children were just visited. With b inside a and c after a, the order is a, b,
            // then c: a waits in pending while b is visited.
            child = pending.back().GetNextSibling();
            pending.pop_back();
            continue;
        }
        if (child.IsElement()) {
            if (lpszTag && (!*lpszTag || child.GetNodeName() == lpszTag))
                nodes.push_back(child);
            if (bRecursive && !child.GetFirstChild().IsNull()) {
                pending.push_back(child);
                child = child.GetFirstChild();
                continue;
            }
        }
        child = child.GetNextSibling();
    }
    return !nodes.empty();
}

int CTvXMLDoc::GetDocumentElement(CXmlNode& node) const {
    node = m_pDocument ? m_pDocument->GetDocumentElement() : CXmlNode();
    return node.IsNull() ? 0 : 1;
}

int CTvXMLDoc::AddNode(LPCTSTR lpszNameOrText, int nNodeType, CXmlNode parent, CXmlNode* pNode) {
    if (pNode)
        *pNode = CXmlNode();
    // The parent is a by-value handle, so filling in the document element here does not change the
    // caller's node.
    if (parent.IsNull() && !GetDocumentElement(parent))
        return 0;
    if (nNodeType != XML_NODE_ELEMENT && nNodeType != XML_NODE_TEXT && nNodeType != XML_NODE_CDATA_SECTION)
        return 0;
    const CXmlNode node = parent.AppendChild(static_cast<XmlNodeType>(nNodeType), lpszNameOrText);
    if (node.IsNull())
        return 0;
    if (pNode)
        *pNode = node;
    return 1;
}

int CTvXMLDoc::AddTextElement(LPCTSTR lpszName, LPCTSTR lpszText, int nNodeType, CXmlNode parent,
                              CXmlNode* pElement) {
    if (pElement)
        *pElement = CXmlNode();
    if (nNodeType != XML_NODE_TEXT && nNodeType != XML_NODE_CDATA_SECTION)
        return 0;
    CXmlNode element;
    if (!AddNode(lpszName, XML_NODE_ELEMENT, parent, &element))
        return 0;
    CXmlNode text;
    // The text node is appended empty and filled afterwards. When either step fails, the element
    // already appended stays under its parent and pElement stays null.
    if (!AddNode("", nNodeType, element, &text) || !text.SetText(lpszText))
        return 0;
    if (pElement)
        *pElement = element;
    return 1;
}

int CTvXMLDoc::SetAttribute(CXmlNode element, LPCTSTR lpszName, LPCTSTR lpszValue) {
    return element.SetAttribute(lpszName, lpszValue) ? 1 : 0;
}

int CTvXMLDoc::GetNodeText(CXmlNode node, CString& strText) const {
    const CXmlNode first = node.GetFirstChild();
    // A node without children leaves strText untouched.
    if (first.IsNull())
        return 0;
    strText = first.GetText();
    strText.TrimRight();
    return 1;
}

int CTvXMLDoc::GetElementsByTagName(LPCTSTR lpszTag, CXmlNodeArray& nodes) const {
    nodes.clear();
    if (!m_pDocument || !lpszTag)
        return 0;
    m_pDocument->GetElementsByTagName(lpszTag, nodes);
    return nodes.empty() ? 0 : 1;
}

int CTvXMLDoc::SaveIndented(LPCTSTR lpszPath, BOOL bIndent) const {
    if (!m_pDocument)
        return 0;
    return m_pDocument->Save(lpszPath, m_strProlog, bIndent != FALSE, bIndent != FALSE) ? 1 : 0;
}

BOOL GetXmlAttribute(CXmlNode node, LPCTSTR lpszName, CString& strValue) {
    node.GetAttribute(lpszName, strValue);
    strValue.TrimRight();
    return TRUE;
}
