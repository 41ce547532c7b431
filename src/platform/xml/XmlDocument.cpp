/*
 * Parses, edits and writes XML through pugixml while callers see only light node handles and a
 * document object. A document owns the pugixml tree; each handle wraps a raw pointer into it, so
 * handles go stale once their node is removed or the document is loaded again, cleared or
 * destroyed. Loading goes through a shared check that empties the tree on failure and leaves a
 * reason in the document's error string. Edits check names and text first, so that characters XML
 * forbids are refused before the tree changes. Output is built whole in memory, then returned as a
 * string or handed to the atomic file writer.
 */
#include "platform/xml/XmlDocument.h"

#include <pugixml.hpp>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "platform/base/AtomicFile.h"

namespace {

// Comments are kept so that child lists show them as the DOM does; the XML declaration,
// other processing instructions and the document type are read over and not kept. Entity
// declarations are never acted upon.
constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wconv_attribute | pugi::parse_eol | pugi::parse_comments;

// A null handle becomes an empty pugixml node, which reports a null type and has no children. The
// methods below lean on this instead of testing for null first.
pugi::xml_node Node(const CXmlNode& n) { return pugi::xml_node(n.GetInternal()); }
CXmlNode Wrap(pugi::xml_node n) { return CXmlNode(n.internal_object()); }

// Every byte from 0x80 up passes here, as it may be part of a multi-byte letter. IsXmlName checks
// afterwards that such bytes form valid UTF-8.
bool IsNameStart(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}
bool IsNameChar(unsigned char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Decodes one UTF-8 sequence at s[i]; gives its code point and advances i, or -1.
long DecodeUtf8(std::string_view s, std::size_t& i) {
    // The caller must ensure i < s.size(). On -1, i stays where it was, so a caller has to stop
    // rather than loop again.
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
        ++i;
        return b0;
    }
    int n;
    long cp;
    // The lead byte's high bits give n, the number of continuation bytes, and its low bits start
    // the code point. For E2 82 AC, n is 2 and cp goes 0x2, 0x82, 0x20AC.
    if ((b0 & 0xE0) == 0xC0) {
        n = 1;
        cp = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        n = 2;
        cp = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        n = 3;
        cp = b0 & 0x07;
    } else {
        return -1;
    }
    // i + n is the index of the sequence's last byte, so a sequence cut off by the end of the text
    // is refused before anything past it is read.
    if (i + n >= s.size())
        return -1;
    for (int k = 1; k <= n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (b & 0x3F);
    }
    static const long kMin[] = {0, 0x80, 0x800, 0x10000};
    // kMin refuses overlong forms: C0 AF decodes to 0x2F, below the 0x80 that a two-byte sequence
    // must reach. Surrogates and values above 0x10FFFF are refused as well.
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    i += n + 1;
    return cp;
}

bool IsXmlChar(long cp) {
    return cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) || (cp >= 0xE000 && cp <= 0xFFFD) ||
           (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The comparison is case-sensitive and covers the whole name, including any namespace prefix.
bool MatchesTag(pugi::xml_node n, const char* pszTag) {
    return n.type() == pugi::node_element && (std::strcmp(pszTag, "*") == 0 || std::strcmp(n.name(), pszTag) == 0);
}

// Pre-order walk of the elements below root, without recursion (documents may nest deeply).
void CollectElements(pugi::xml_node root, const char* pszTag, CXmlNodeArray& out) {
    // Matches are appended to out without clearing it, so results of several calls can pile up in
    // one array. The root itself is never a match.
    if (!root || !pszTag)
        return;
    pugi::xml_node n = root.first_child();
    while (n) {
        if (MatchesTag(n, pszTag))
            out.push_back(Wrap(n));
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        // At a leaf, climb until some ancestor has a next sibling. Stopping at root keeps the walk
        // inside its subtree; otherwise it would run on into root's own siblings. With
        // <r><a><b/></a><c/></r> and root r, the step after b climbs to a and moves on to c.
        while (n && n != root && !n.next_sibling())
            n = n.parent();
        if (!n || n == root)
            break;
        n = n.next_sibling();
    }
}

// Collects the output of a print, turning LF into CR LF when asked.
class StringWriter : public pugi::xml_writer {
public:
    StringWriter(std::string& out, bool bCrLf) : m_out(out), m_bCrLf(bCrLf) {}
    void write(const void* data, size_t size) override {
        const char* p = static_cast<const char*>(data);
        if (!m_bCrLf) {
            m_out.append(p, size);
            return;
        }
        for (size_t i = 0; i < size; ++i) {
            if (p[i] == '\n')
                m_out += '\r';
            m_out += p[i];
        }
    }

private:
    std::string& m_out;
    bool m_bCrLf;
};

const char* ParseStatusText(pugi::xml_parse_status status) {
    switch (status) {
    case pugi::status_ok: return "no error";
    case pugi::status_file_not_found: return "the file cannot be found";
    case pugi::status_io_error: return "the file cannot be read";
    case pugi::status_out_of_memory: return "not enough memory";
    case pugi::status_no_document_element: return "the document has no root element";
    // Null tells CheckParsed to use pugixml's own description with the byte offset, which helps
    // for syntax errors but not for the cases above.
    default: return nullptr;
    }
}

} // namespace

// ---- names, texts, numbers ------------------------------------------------------------------

bool IsXmlName(std::string_view name) {
    if (name.empty() || !IsNameStart(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!IsNameChar(static_cast<unsigned char>(c)))
            return false;
    // The loop let all high bytes through; this pass makes sure they decode to characters that XML
    // allows.
    return IsXmlText(name);
}

bool IsXmlText(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Fast path for plain ASCII. Tab, LF and CR take the slower path below and pass there,
        // while other control characters, including NUL, fail in IsXmlChar.
        if (c >= 0x20 && c < 0x80) {
            ++i;
            continue;
        }
        const long cp = DecodeUtf8(text, i);
        if (cp < 0 || !IsXmlChar(cp))
            return false;
    }
    return true;
}

CString XmlFormatNumber(double value) {
    char buf[64];
    // std::to_chars ignores the locale, so the decimal separator is always a point, and it gives
    // the shortest text that reads back to the same value. It adds no terminating NUL, hence the
    // explicit length.
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return CString(buf, static_cast<int>(res.ptr - buf));
}

// Kept apart from the double overload because widening would expose digits the float never had:
// 0.1f gives "0.1" here but "0.10000000149011612" as a double.
CString XmlFormatNumber(float value) {
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return CString(buf, static_cast<int>(res.ptr - buf));
}

// ---- nodes ----------------------------------------------------------------------------------

XmlNodeType CXmlNode::GetNodeType() const {
    switch (Node(*this).type()) {
    case pugi::node_element: return XML_NODE_ELEMENT;
    case pugi::node_pcdata: return XML_NODE_TEXT;
    case pugi::node_cdata: return XML_NODE_CDATA_SECTION;
    case pugi::node_comment: return XML_NODE_COMMENT;
    case pugi::node_pi:
    case pugi::node_declaration: return XML_NODE_PROCESSING_INSTRUCTION;
    case pugi::node_document: return XML_NODE_DOCUMENT;
    case pugi::node_doctype: return XML_NODE_DOCUMENT_TYPE;
    // Null handles end up here too.
    default: return XML_NODE_NONE;
    }
}

CString CXmlNode::GetNodeName() const {
    const pugi::xml_node n = Node(*this);
    switch (n.type()) {
    case pugi::node_element:
    case pugi::node_pi:
    case pugi::node_declaration: return CString(n.name());
    case pugi::node_pcdata: return "#text";
    case pugi::node_cdata: return "#cdata-section";
    case pugi::node_comment: return "#comment";
    case pugi::node_document: return "#document";
    default: return CString();
    }
}

CString CXmlNode::GetNodeValue() const {
    const pugi::xml_node n = Node(*this);
    switch (n.type()) {
    case pugi::node_pcdata:
    case pugi::node_cdata:
    case pugi::node_comment:
    case pugi::node_pi: return CString(n.value());
    default: return CString();
    }
}

// Leaf nodes give their own value. Other nodes give the text and CDATA of all their descendants
// joined in document order, skipping comments: <a>x<b>y</b>z</a> gives "xyz".
CString CXmlNode::GetText() const {
    const pugi::xml_node n = Node(*this);
    if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata || n.type() == pugi::node_comment ||
        n.type() == pugi::node_pi)
        return CString(n.value());
    std::string text;
    pugi::xml_node c = n.first_child();
    while (c) {
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            text += c.value();
        if (c.first_child()) {
            c = c.first_child();
            continue;
        }
        // The same climb as in CollectElements, bounded by n so that text after this node is not
        // picked up.
        while (c && c != n && !c.next_sibling())
            c = c.parent();
        if (!c || c == n)
            break;
        c = c.next_sibling();
    }
    return CString(std::move(text));
}

CXmlNode CXmlNode::GetParent() const { return Wrap(Node(*this).parent()); }
CXmlNode CXmlNode::GetFirstChild() const { return Wrap(Node(*this).first_child()); }
CXmlNode CXmlNode::GetNextSibling() const { return Wrap(Node(*this).next_sibling()); }

CXmlNodeArray CXmlNode::GetChildNodes() const {
    CXmlNodeArray out;
    for (pugi::xml_node c = Node(*this).first_child(); c; c = c.next_sibling())
        out.push_back(Wrap(c));
    return out;
}

bool CXmlNode::GetAttribute(const char* pszName, CString& strValue) const {
    // Emptied first, so a failed call never leaves an old value behind. The return value tells a
    // missing attribute from one that is present but empty.
    strValue.Empty();
    const pugi::xml_node n = Node(*this);
    if (n.type() != pugi::node_element || !pszName)
        return false;
    const pugi::xml_attribute a = n.attribute(pszName);
    if (!a)
        return false;
    strValue = a.value();
    return true;
}

bool CXmlNode::HasAttribute(const char* pszName) const {
    const pugi::xml_node n = Node(*this);
    return n.type() == pugi::node_element && pszName && n.attribute(pszName);
}

bool CXmlNode::SetAttribute(const char* pszName, const char* pszValue) {
    pugi::xml_node n = Node(*this);
    if (n.type() != pugi::node_element || !pszName || !IsXmlName(pszName))
        return false;
    // A null value is stored as an empty one; it does not remove the attribute.
    if (!pszValue)
        pszValue = "";
    if (!IsXmlText(pszValue))
        return false;
    // An existing attribute is reused, so it keeps its place and no duplicate name arises. If a
    // new one cannot be allocated, a is empty and the method returns false.
    pugi::xml_attribute a = n.attribute(pszName);
    if (!a)
        a = n.append_attribute(pszName);
    return a && a.set_value(pszValue);
}

// Returns the new last child, or a null handle when the parent kind, node type or text is refused.
// For an element pszText is the tag name, so null or empty fails; for text and CDATA it gives an
// empty node.
CXmlNode CXmlNode::AppendChild(XmlNodeType type, const char* pszText) {
    pugi::xml_node n = Node(*this);
    if (n.type() != pugi::node_element && n.type() != pugi::node_document)
        return CXmlNode();
    if (!pszText)
        pszText = "";
    switch (type) {
    case XML_NODE_ELEMENT: {
        if (!IsXmlName(pszText))
            return CXmlNode();
        return Wrap(n.append_child(pszText));
    }
    case XML_NODE_TEXT:
    case XML_NODE_CDATA_SECTION: {
        // Text at the top level would make the document ill-formed.
        if (n.type() == pugi::node_document || !IsXmlText(pszText))
            return CXmlNode();
        // A CDATA section cannot contain its own end mark.
        if (type == XML_NODE_CDATA_SECTION && std::strstr(pszText, "]]>"))
            return CXmlNode();
        pugi::xml_node c = n.append_child(type == XML_NODE_TEXT ? pugi::node_pcdata : pugi::node_cdata);
        if (c)
            c.set_value(pszText);
        return Wrap(c);
    }
    default: return CXmlNode();
    }
}

bool CXmlNode::SetText(const char* pszText) {
    pugi::xml_node n = Node(*this);
    if (!pszText)
        pszText = "";
    if (!IsXmlText(pszText))
        return false;
    switch (n.type()) {
    case pugi::node_pcdata: return n.set_value(pszText);
    case pugi::node_cdata: return !std::strstr(pszText, "]]>") && n.set_value(pszText);
    case pugi::node_element: {
        // Setting text on an element drops all its children, nested elements included, and puts
        // one text node in their place. Handles into the old content are invalid afterwards. The
        // text was checked above, so refused text leaves the children untouched.
        while (n.first_child())
            n.remove_child(n.first_child());
        return n.append_child(pugi::node_pcdata).set_value(pszText);
    }
    default: return false;
    }
}

bool CXmlNode::RemoveChild(CXmlNode child) {
    pugi::xml_node n = Node(*this);
    // Only a direct child is removed, not a deeper descendant. The child's memory goes back to the
    // document, so handles to it or anything below it must not be used again.
    return n && !child.IsNull() && Node(child).parent() == n && n.remove_child(Node(child));
}

void CXmlNode::GetElementsByTagName(const char* pszTag, CXmlNodeArray& out) const {
    CollectElements(Node(*this), pszTag, out);
}

// ---- documents ------------------------------------------------------------------------------

struct CXmlDocument::Impl {
    pugi::xml_document doc;
};

CXmlDocument::CXmlDocument() : m_pImpl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because the smart pointer needs the full type to delete
// it.
CXmlDocument::~CXmlDocument() = default;

static bool CheckParsed(pugi::xml_document& doc, const pugi::xml_parse_result& res, CString& strError) {
    if (!res) {
        const char* psz = ParseStatusText(res.status);
        if (psz)
            strError = psz;
        else
            strError.Format("%s at byte %lld", res.description(), static_cast<long long>(res.offset));
        // Drops whatever was parsed before the error, so a failed load leaves an empty document
        // and not half a tree.
        doc.reset();
        return false;
    }
    // One root element and no text beside it, as XML requires (the parser itself allows more).
    int nElements = 0;
    for (pugi::xml_node c = doc.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_element)
            ++nElements;
        else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            nElements = 2;
    }
    // pugixml accepts <a/><b/> as a document; the count of 2 refuses it here.
    if (nElements != 1) {
        strError = nElements ? "text or a second element beside the root element" : "the document has no root element";
        doc.reset();
        return false;
    }
    strError.Empty();
    return true;
}

bool CXmlDocument::LoadXml(std::string_view text) {
    pugi::xml_document& doc = m_pImpl->doc;
    // load_buffer discards the previous tree and works on its own copy, so text need not outlive
    // the call. Text nodes holding only white space are dropped, as the options do not ask for
    // them.
    const pugi::xml_parse_result res = doc.load_buffer(text.data(), text.size(), kParseOptions);
    return CheckParsed(doc, res, m_strError);
}

bool CXmlDocument::Load(const char* pszPath) {
    pugi::xml_document& doc = m_pImpl->doc;
    // Done before the checks, so every early return below also leaves an empty document.
    doc.reset();
    struct stat st {};
    if (!pszPath || ::stat(pszPath, &st) != 0) {
        m_strError = "the file cannot be found";
        return false;
    }
    // Directories, pipes and devices are turned away before opening; reading a pipe could block,
    // and its reported size would mean nothing.
    if (!S_ISREG(st.st_mode)) {
        m_strError = "not a file";
        return false;
    }
    // A file of exactly kMaxFileSize bytes is still accepted.
    if (static_cast<unsigned long long>(st.st_size) > kMaxFileSize) {
        m_strError = "the file is too large";
        return false;
    }
    const pugi::xml_parse_result res = doc.load_file(pszPath, kParseOptions);
    return CheckParsed(doc, res, m_strError);
}

void CXmlDocument::Clear() {
    m_pImpl->doc.reset();
    m_strError.Empty();
}

// The handle refers to the live tree, so edits made through it change this document even though
// the method is const.
CXmlNode CXmlDocument::GetDocumentNode() const {
    return Wrap(static_cast<pugi::xml_node>(m_pImpl->doc));
}

CXmlNode CXmlDocument::GetDocumentElement() const { return Wrap(m_pImpl->doc.document_element()); }

CXmlNode CXmlDocument::ReplaceDocumentElement(const char* pszTag) {
    if (!pszTag || !IsXmlName(pszTag))
        return CXmlNode();
    pugi::xml_document& doc = m_pImpl->doc;
    pugi::xml_node old = doc.document_element();
    // The new element goes in before the old one is removed, which keeps its place among top-level
    // comments. It starts empty: attributes and children of the old root are not carried over, and
    // handles to them become invalid.
    pugi::xml_node root = old ? doc.insert_child_before(pszTag, old) : doc.append_child(pszTag);
    if (old)
        doc.remove_child(old);
    return Wrap(root);
}

void CXmlDocument::GetElementsByTagName(const char* pszTag, CXmlNodeArray& out) const {
    CollectElements(m_pImpl->doc, pszTag, out);
}

CString CXmlDocument::GetXml(bool bIndented) const {
    std::string text;
    StringWriter writer(text, false);
    // Without format_no_declaration pugixml would add an XML declaration of its own.
    m_pImpl->doc.save(writer, "\t", (bIndented ? pugi::format_indent : pugi::format_raw) | pugi::format_no_declaration,
                      pugi::encoding_utf8);
    return CString(std::move(text));
}

bool CXmlDocument::Save(const char* pszPath, const char* pszProlog, bool bIndented, bool bCrLf) const {
    if (!pszPath || !*pszPath) {
        // Sets errno so that a caller can report this failure the way it reports a system error.
        errno = EINVAL;
        return false;
    }
    std::string text;
    StringWriter writer(text, bCrLf);
    // The prolog is the only source of an XML declaration in the file, since loading does not keep
    // one. It goes through the same writer, so its line ends are converted too.
    if (pszProlog && *pszProlog) {
        const std::size_t n = std::strlen(pszProlog);
        writer.write(pszProlog, n);
        // Indented output starts the tree on a new line unless the prolog already ends with one;
        // raw output gets exactly the prolog's bytes.
        if (bIndented && pszProlog[n - 1] != '\n')
            writer.write("\n", 1);
    }
    m_pImpl->doc.save(writer, "\t", (bIndented ? pugi::format_indent : pugi::format_raw) | pugi::format_no_declaration,
                      pugi::encoding_utf8);
    // The file is touched only now, with the complete text in hand.
    return WriteFileAtomically(pszPath, text.data(), text.size());
}
