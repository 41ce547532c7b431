/*
 * Checks CTvXMLDoc from opening a document through searching and reading nodes to building and
 * saving one. Each test opens its own document first, since there is no underlying document before
 * Open, and most then load literal XML to work on. Results come in different styles, an HRESULT
 * from Open and 1 or 0 from many other calls, so the tests compare exact values. The last test
 * writes a real file and reads it back, covering both directions.
 */
#include "core/TvXMLDoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/Path.h"
#include "platform/com/HResult.h"

namespace {

// Has no line break of its own, so the CR LF expected after it in the saved file must come from
// the indenting.
const char kProlog[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Binary mode keeps CR LF as it stands on disk, which the line-end check depends on. A file that
// can't be opened gives an empty string.
std::string ReadAll_TvXMLDoc(const char* path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Joins the id attributes in array order, as in "1,4", so one comparison checks which nodes were
// found and their order.
CString Ids(const CXmlNodeArray& nodes) {
    CString s;
    for (const CXmlNode& n : nodes) {
        CString id;
        GetXmlAttribute(n, "id", id);
        s += s.IsEmpty() ? id : "," + id;
    }
    return s;
}

} // namespace

TEST(TvXMLDoc, OpenGivesBodyOrTheNamedRoot) {
    CTvXMLDoc doc;
    EXPECT_EQ(doc.GetDocument(), nullptr);
    CXmlNode root;
    EXPECT_EQ(doc.GetDocumentElement(root), 0);
    ASSERT_EQ(doc.Open(nullptr, nullptr), S_OK);
    ASSERT_EQ(doc.GetDocumentElement(root), 1);
    EXPECT_EQ(root.GetNodeName(), "body");

    CTvXMLDoc model;
    ASSERT_EQ(model.Open("Model", kProlog), S_OK);
    ASSERT_EQ(model.GetDocumentElement(root), 1);
    EXPECT_EQ(root.GetNodeName(), "Model");
    CXmlNodeArray bodies;
    EXPECT_EQ(model.GetElementsByTagName("body", bodies), 0);

    // A prolog that does not parse still opens; a later load replaces the content.
    CTvXMLDoc broken;
    ASSERT_EQ(broken.Open(nullptr, "<?xml <<"), S_OK);
    EXPECT_EQ(broken.GetDocumentElement(root), 0);
    ASSERT_TRUE(broken.GetDocument()->LoadXml("<List><Item/></List>"));
    ASSERT_EQ(broken.GetDocumentElement(root), 1);
    EXPECT_EQ(root.GetNodeName(), "List");

    // A space is not allowed in an element name, so no root can be made and Open fails, unlike
    // with an unreadable prolog.
    EXPECT_NE(CTvXMLDoc().Open("no root", kProlog), S_OK);
}

TEST(TvXMLDoc, ChildElementsDirectOrRecursiveInDocumentOrder) {
    CTvXMLDoc doc;
    ASSERT_EQ(doc.Open(nullptr, nullptr), S_OK);
    ASSERT_TRUE(doc.GetDocument()->LoadXml("<P><Subsystem id='1'><Subsystem id='2'><x><Subsystem id='3'/></x></Subsystem>"
                                           "</Subsystem><!-- c -->text<subsystem id='9'/><Subsystem id='4'/></P>"));
    CXmlNode parent;
    doc.GetDocumentElement(parent);
    CXmlNodeArray nodes;
    EXPECT_TRUE(CTvXMLDoc::GetChildElements("Subsystem", parent, nodes, FALSE));
    // 2 and 3 lie deeper, and 9 is spelled in lower case, so only 1 and 4 are direct matches.
    EXPECT_EQ(Ids(nodes), "1,4");
    EXPECT_TRUE(CTvXMLDoc::GetChildElements("Subsystem", parent, nodes, FALSE)); // emptied first
    EXPECT_EQ(Ids(nodes), "1,4");
    // The recursive search doesn't empty the array, so the caller has to. Without this the result
    // would begin with the 1 and 4 left from before.
    nodes.clear();
    EXPECT_TRUE(CTvXMLDoc::GetChildElements("Subsystem", parent, nodes, TRUE));
    EXPECT_EQ(Ids(nodes), "1,2,3,4");
    EXPECT_TRUE(CTvXMLDoc::GetChildElements("Subsystem", parent, nodes, TRUE)); // appended to
    EXPECT_EQ(nodes.size(), 8u);

    // An empty name matches any element, whatever its spelling, but still skips the comment and
    // the text between them.
    EXPECT_TRUE(CTvXMLDoc::GetChildElements("", parent, nodes, FALSE));
    EXPECT_EQ(Ids(nodes), "1,9,4");
    EXPECT_FALSE(CTvXMLDoc::GetChildElements(nullptr, parent, nodes, FALSE));
    EXPECT_FALSE(CTvXMLDoc::GetChildElements("SUBSYSTEM", parent, nodes, FALSE));
    EXPECT_FALSE(CTvXMLDoc::GetChildElements("Subsystem", CXmlNode(), nodes, FALSE));

    EXPECT_EQ(doc.GetElementsByTagName("Subsystem", nodes), 1);
    EXPECT_EQ(Ids(nodes), "1,2,3,4");
    // The array still holds four nodes here, so a search without matches must empty it too.
    EXPECT_EQ(doc.GetElementsByTagName("Nothing", nodes), 0);
    EXPECT_TRUE(nodes.empty());
}

TEST(TvXMLDoc, AttributesAndTextsAreRightTrimmed) {
    CTvXMLDoc doc;
    ASSERT_EQ(doc.Open(nullptr, nullptr), S_OK);
    // The line feed and tab are written as character references, because a parser turns literal
    // ones in an attribute into spaces.
    ASSERT_TRUE(doc.GetDocument()->LoadXml("<a s='  x  ' n='y&#10;' t='z&#9;'><b>  text \n </b><c/></a>"));
    CXmlNode a;
    doc.GetDocumentElement(a);
    CString v = "stale";
    EXPECT_TRUE(GetXmlAttribute(a, "s", v));
    EXPECT_EQ(v, "  x");
    GetXmlAttribute(a, "n", v);
    EXPECT_EQ(v, "y");
    GetXmlAttribute(a, "t", v);
    EXPECT_EQ(v, "z");
    // A missing attribute also returns TRUE and empties the string, so the return value can't tell
    // absent from empty.
    EXPECT_TRUE(GetXmlAttribute(a, "absent", v));
    EXPECT_EQ(v, "");
    GetXmlAttribute(CXmlNode(), "s", v);
    EXPECT_EQ(v, "");

    CXmlNodeArray kids;
    CTvXMLDoc::GetChildElements("", a, kids, FALSE);
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(doc.GetNodeText(kids[0], v), 1);
    EXPECT_EQ(v, "  text");
    EXPECT_EQ(doc.GetNodeText(kids[1], v), 0);
}

TEST(TvXMLDoc, BuildsAndSavesIndentedWithPrologAndCrLf) {
    CTvXMLDoc doc;
    ASSERT_EQ(doc.Open("Model", kProlog), S_OK);
    CXmlNode root, props, freq, empty;
    ASSERT_EQ(doc.GetDocumentElement(root), 1);
    EXPECT_EQ(doc.SetAttribute(root, "xml_ver", "1"), 1);
    // An empty parent node means the root element, as the next check confirms.
    ASSERT_EQ(doc.AddNode("Model_Properties", XML_NODE_ELEMENT, CXmlNode(), &props), 1);
    EXPECT_EQ(props.GetParent(), root);
    ASSERT_EQ(doc.AddNode("Frequency", XML_NODE_ELEMENT, props, &freq), 1);
    EXPECT_EQ(doc.AddTextElement("Start_freq", "100", XML_NODE_TEXT, freq), 1);
    EXPECT_EQ(doc.AddTextElement("Script", "a < b", XML_NODE_CDATA_SECTION, freq), 1);
    EXPECT_EQ(doc.AddTextElement("Symmetry", "", XML_NODE_TEXT, props, &empty), 1);
    // An empty name, an unsupported node type and a missing target node are each refused with 0
    // and leave the document unchanged, as the exact text compared after reloading shows.
    EXPECT_EQ(doc.AddNode("", XML_NODE_ELEMENT, props), 0);
    EXPECT_EQ(doc.AddNode("x", XML_NODE_COMMENT, props), 0);
    EXPECT_EQ(doc.AddTextElement("T", "x", XML_NODE_ELEMENT, props), 0);
    EXPECT_EQ(doc.SetAttribute(CXmlNode(), "a", "b"), 0);

    const CString path = PathJoin(GetPrivateTempFolder(), "tvxml.xml");
    ASSERT_EQ(doc.SaveIndented(path, TRUE), 1);
    const std::string text = ReadAll_TvXMLDoc(path);
    // rfind with position 0 can match only at the start, so this is a test for the prefix.
    EXPECT_EQ(text.rfind(std::string(kProlog) + "\r\n<Model xml_ver=\"1\">\r\n", 0), 0u) << text;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare LF at " << i;
        }
    }
    // Three tabs match the depth: Model has none, Model_Properties one, Frequency two.
    EXPECT_NE(text.find("\t\t\t<Start_freq>100</Start_freq>\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("<![CDATA[a < b]]>"), std::string::npos) << text;

    // The file reads back into the same document (the empty text node is not kept).
    CTvXMLDoc back;
    ASSERT_EQ(back.Open("Model", kProlog), S_OK);
    ASSERT_TRUE(back.GetDocument()->Load(path));
    EXPECT_EQ(back.GetDocument()->GetXml(false), "<Model xml_ver=\"1\"><Model_Properties><Frequency><Start_freq>100"
                                                "</Start_freq><Script><![CDATA[a < b]]></Script></Frequency>"
                                                "<Symmetry/></Model_Properties></Model>");

    // A validating parser accepts it, where one is installed.
    if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
        // The path is quoted for the shell, and an exit code of 0 means that the file was
        // accepted.
        const CString cmd = "xmllint --noout '" + path + "' 2>&1";
        EXPECT_EQ(std::system(cmd), 0);
    }

    ASSERT_EQ(doc.SaveIndented(path, FALSE), 1);
    // Without indenting, the root follows the prolog directly, with no line break between them.
    EXPECT_EQ(ReadAll_TvXMLDoc(path).rfind(std::string(kProlog) + "<Model xml_ver=\"1\"><Model_Properties>", 0), 0u);
    std::remove(path);
    EXPECT_EQ(doc.SaveIndented("/nonexistent-folder/m.xml", TRUE), 0);
}
