// The XML document object model the program reads and writes its XML files with: documents,
// element, text and CDATA nodes, attributes, child lists and searches by tag name.
//
// Texts are UTF-8 (the program's CString). A node is a light handle into its document: it
// stays valid while the document lives and its content is not reloaded. Parsing never loads
// external entities and never expands entities other than the five predefined ones and
// character references: an undeclared or DTD-declared entity reference is kept as written.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/base/String.h"

namespace pugi {
struct xml_node_struct;
}

// Node types with the DOM's numbering.
enum XmlNodeType {
    XML_NODE_NONE = 0,
    XML_NODE_ELEMENT = 1,
    XML_NODE_TEXT = 3,
    XML_NODE_CDATA_SECTION = 4,
    XML_NODE_PROCESSING_INSTRUCTION = 7,
    XML_NODE_COMMENT = 8,
    XML_NODE_DOCUMENT = 9,
    XML_NODE_DOCUMENT_TYPE = 10,
};

class CXmlNode;
using CXmlNodeArray = std::vector<CXmlNode>;

class CXmlNode {
public:
    CXmlNode() = default;

    bool IsNull() const { return m_pNode == nullptr; }
    explicit operator bool() const { return m_pNode != nullptr; }
    friend bool operator==(const CXmlNode& a, const CXmlNode& b) { return a.m_pNode == b.m_pNode; }
    friend bool operator!=(const CXmlNode& a, const CXmlNode& b) { return a.m_pNode != b.m_pNode; }

    XmlNodeType GetNodeType() const;
    bool IsElement() const { return GetNodeType() == XML_NODE_ELEMENT; }
    // The tag of an element; "#text", "#cdata-section", "#comment", "#document" for the others.
    CString GetNodeName() const;
    // The value of a text, CDATA, comment or processing-instruction node; empty for others.
    CString GetNodeValue() const;
    // The DOM's text: the node's own value for text-like nodes, else the text of all text and
    // CDATA descendants joined in document order.
    CString GetText() const;

    CXmlNode GetParent() const;
    CXmlNode GetFirstChild() const;
    CXmlNode GetNextSibling() const;
    // Every child node (elements, texts, comments ...) in order.
    CXmlNodeArray GetChildNodes() const;

    // False when the node is not an element or has no such attribute (value then empty).
    bool GetAttribute(const char* pszName, CString& strValue) const;
    bool HasAttribute(const char* pszName) const;
    // Sets or adds an attribute. Refused (false) on a node that is not an element, for a name
    // that is not an XML name, and for a value that is not valid UTF-8 or holds a character
    // XML cannot carry.
    bool SetAttribute(const char* pszName, const char* pszValue);

    // Creates a node and appends it as the last child of this element (or of the document
    // node). Element: pszText is the tag, which must be an XML name. Text and CDATA: the
    // content (CDATA must not hold "]]>"). Gives a null node when refused.
    CXmlNode AppendChild(XmlNodeType type, const char* pszText);
    // Replaces the text of a text or CDATA node, or the whole content of an element by one
    // text node. Refused (false) for other nodes and text XML cannot carry.
    bool SetText(const char* pszText);
    bool RemoveChild(CXmlNode child);

    // Elements below this node (not the node itself) whose tag equals pszTag ("*": every
    // element), appended to out in document order.
    void GetElementsByTagName(const char* pszTag, CXmlNodeArray& out) const;

    // For the implementation.
    explicit CXmlNode(pugi::xml_node_struct* p) : m_pNode(p) {}
    pugi::xml_node_struct* GetInternal() const { return m_pNode; }

private:
    pugi::xml_node_struct* m_pNode = nullptr;
};

class CXmlDocument {
public:
    CXmlDocument();
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    // Parse a text or a file, replacing the whole content. On failure the document is empty
    // and GetParseError tells why. A file larger than the limit below is refused unread.
    bool LoadXml(std::string_view text);
    bool Load(const char* pszPath);
    const CString& GetParseError() const { return m_strError; }
    static constexpr unsigned long long kMaxFileSize = 1ull << 30;

    // Removes every node.
    void Clear();

    // The document node (parent of the document element) and the document element.
    CXmlNode GetDocumentNode() const;
    CXmlNode GetDocumentElement() const;
    // Makes a new element with that tag the document element, replacing the present one.
    // Null when the tag is not an XML name.
    CXmlNode ReplaceDocumentElement(const char* pszTag);

    // Every element of the document with that tag ("*": all), in document order.
    void GetElementsByTagName(const char* pszTag, CXmlNodeArray& out) const;

    // The document as text, without XML declaration. Indented: one element per line, nested
    // elements indented by a tab, an element holding only text kept on one line; lines end in
    // LF. Not indented: the nodes as they are.
    CString GetXml(bool bIndented) const;

    // Writes the prolog, then the document, as UTF-8 through a temporary file beside the target
    // that is renamed over it, so the old file stays whole until the new one is complete.
    // bCrLf writes every line end as CR LF. A prolog not ending in a line break gets one when
    // indented. False when the file cannot be written (errno tells why).
    bool Save(const char* pszPath, const char* pszProlog, bool bIndented, bool bCrLf) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
    CString m_strError;
};

// True for a valid XML name (tags and attribute names; non-ASCII letters allowed).
bool IsXmlName(std::string_view name);
// True when the text is valid UTF-8 holding only characters an XML 1.0 document can carry.
bool IsXmlText(std::string_view text);

// Numbers as text that reads back to the same value (shortest round-trip form: 343, 1.5e-05,
// 0.1); floats are written in the shortest form that reads back to the same float.
CString XmlFormatNumber(double value);
CString XmlFormatNumber(float value);
