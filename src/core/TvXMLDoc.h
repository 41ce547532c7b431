// CTvXMLDoc: one XML document for the readers and writers of the program's XML files (the
// model file and the add-in lists), with the operations they build, search and write it with.
// Nodes are handles into the document (CXmlNode); they need no release and stay valid while
// the document lives and is not reloaded.
#pragma once

#include <memory>

#include "platform/base/String.h"
#include "platform/base/Types.h"
#include "platform/xml/XmlDocument.h"

class CTvXMLDoc {
public:
    CTvXMLDoc();
    virtual ~CTvXMLDoc();
    CTvXMLDoc(const CTvXMLDoc&) = delete;
    CTvXMLDoc& operator=(const CTvXMLDoc&) = delete;

    // Creates the document from the prolog followed by "<body></body>" (a prolog that does not
    // parse leaves it empty) and, with a root name, makes a new element of that name the
    // document element. Either argument may be null. S_OK, or E_INVALIDARG when the root name
    // is not an XML name.
    HRESULT Open(LPCTSTR lpszRootName, LPCTSTR lpszProlog);
    // The document itself (files are loaded through it); null until Open.
    CXmlDocument* GetDocument() const { return m_pDocument.get(); }
    const CString& GetProlog() const { return m_strProlog; }

    // Collects the element children of the parent whose tag equals lpszTag (case counts; the
    // empty tag takes every element, a null tag none). Not recursive: the array is emptied
    // first. Recursive: appended to, each element followed by the matches inside it, so that
    // the matches come in document order. TRUE when the array is not empty at the end.
    static BOOL GetChildElements(LPCTSTR lpszTag, CXmlNode parent, CXmlNodeArray& nodes, BOOL bRecursive);

    // The members below give 1 on success and 0 when the document refuses.
    int GetDocumentElement(CXmlNode& node) const;
    // Node type 1 appends an element named lpszNameOrText, 3 a text node, 4 a CDATA section
    // with that text, to the parent (null: the document element).
    int AddNode(LPCTSTR lpszNameOrText, int nNodeType, CXmlNode parent = CXmlNode(), CXmlNode* pNode = nullptr);
    // Appends an element to the parent (null: the document element) holding one text node
    // (type 3) or CDATA section (type 4) with the text.
    int AddTextElement(LPCTSTR lpszName, LPCTSTR lpszText, int nNodeType = XML_NODE_TEXT,
                       CXmlNode parent = CXmlNode(), CXmlNode* pElement = nullptr);
    int SetAttribute(CXmlNode element, LPCTSTR lpszName, LPCTSTR lpszValue);
    // The text of the node's first child, trailing white space removed; 0 when it has none.
    int GetNodeText(CXmlNode node, CString& strText) const;
    // Every element of the document with that tag, in document order (the array is replaced);
    // 1 when there is at least one.
    int GetElementsByTagName(LPCTSTR lpszTag, CXmlNodeArray& nodes) const;
    // Writes the prolog and the document to the file as UTF-8. Indented: one element per line,
    // every line ending in CR LF. The file is replaced only once the new one is complete.
    int SaveIndented(LPCTSTR lpszPath, BOOL bIndent) const;

private:
    std::unique_ptr<CXmlDocument> m_pDocument;
    CString m_strProlog;
};

// The attribute's value with trailing white space removed; empty when the node has no such
// attribute or is not an element. Always TRUE.
BOOL GetXmlAttribute(CXmlNode node, LPCTSTR lpszName, CString& strValue);
