/*
 * Checks the XML document class by loading text, walking and building nodes, and comparing what is
 * written with what is read back. Several tests go full circle: nodes are built, written by GetXml
 * or Save, and loaded into a second document. The file tests work on real files in the private
 * temporary folder and look at bytes, permissions, links and leftovers. They delete what they
 * create at their end. The last test feeds in documents with entities, extreme nesting and huge
 * values.
 */
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/AtomicFile.h"
#include "platform/base/Path.h"

namespace {

// Binary mode keeps CR LF as it is in the file. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadAll(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Makes the path only; creating and removing the file is up to the test.
CString TempName(const char* name) { return PathJoin(GetPrivateTempFolder(), name); }

} // namespace

TEST(XmlDocument, ParsesAndWalksNodes) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadXml("<?xml version=\"1.0\"?>\n<a x=\"1 \"><!-- c --><b>t&amp;u</b>  <c><![CDATA[<raw>]]></c></a>"));
    CXmlNode root = doc.GetDocumentElement();
    EXPECT_EQ(root.GetNodeName(), "a");
    EXPECT_EQ(root.GetParent(), doc.GetDocumentNode());
    const CXmlNodeArray kids = root.GetChildNodes();
    ASSERT_EQ(kids.size(), 3u); // white space between elements is not kept
    EXPECT_EQ(kids[0].GetNodeType(), XML_NODE_COMMENT);
    EXPECT_EQ(kids[1].GetNodeName(), "b");
    EXPECT_EQ(kids[1].GetText(), "t&u");
    EXPECT_EQ(kids[1].GetFirstChild().GetNodeType(), XML_NODE_TEXT);
    EXPECT_EQ(kids[1].GetFirstChild().GetNodeName(), "#text");
    EXPECT_EQ(kids[2].GetFirstChild().GetNodeType(), XML_NODE_CDATA_SECTION);
    // An element's text joins the texts and CDATA sections below it in order; the comment " c " is
    // left out.
    EXPECT_EQ(root.GetText(), "t&u<raw>");
    CString v;
    EXPECT_TRUE(root.GetAttribute("x", v));
    EXPECT_EQ(v, "1 ");
    EXPECT_FALSE(root.GetAttribute("y", v));
    // A missing attribute empties the output string, so the "1 " of the call before does not
    // linger.
    EXPECT_EQ(v, "");
    EXPECT_FALSE(kids[1].GetFirstChild().GetAttribute("x", v)); // not an element
}

TEST(XmlDocument, RefusesWhatIsNotOneWellFormedDocument) {
    // In turn: nothing at all, an element left open, a wrong end tag, two roots, CDATA after the
    // root, text without markup, and an attribute value without quotes.
    const char* bad[] = {"", "<a>", "<a></b>", "<a/><b/>", "<a/><![CDATA[x]]>", "no markup", "<a x=1/>"};
    for (const char* text : bad) {
        // A new document per text, so that an error or a root cannot come from the text before.
        CXmlDocument doc;
        EXPECT_FALSE(doc.LoadXml(text)) << text;
        EXPECT_FALSE(doc.GetParseError().IsEmpty()) << text;
        EXPECT_TRUE(doc.GetDocumentElement().IsNull()) << text;
    }
    CXmlDocument doc;
    EXPECT_FALSE(doc.Load("/nonexistent/file.xml"));
    EXPECT_FALSE(doc.Load(GetPrivateTempFolder())); // a folder
}

TEST(XmlDocument, ElementsByTagNameInDocumentOrder) {
    CXmlDocument doc;
    // The ids follow the order of the start tags: the nested element 2 comes after its parent 1
    // and before 3. The capital S must not match, as XML names are case-sensitive.
    ASSERT_TRUE(doc.LoadXml("<r><s id='1'><s id='2'/></s><t><s id='3'/></t><S id='4'/></r>"));
    CXmlNodeArray found;
    doc.GetElementsByTagName("s", found);
    ASSERT_EQ(found.size(), 3u);
    CString id;
    for (int i = 0; i < 3; ++i) {
        found[i].GetAttribute("id", id);
        EXPECT_EQ(id, CString(std::to_string(i + 1)));
    }
    found.clear();
    doc.GetElementsByTagName("*", found);
    // These are r, three s, t and S. Asked of the root element instead, the search leaves out the
    // element itself and finds 5.
    EXPECT_EQ(found.size(), 6u); // the root too
    found.clear();
    doc.GetDocumentElement().GetElementsByTagName("*", found);
    EXPECT_EQ(found.size(), 5u);
    found.clear();
    doc.GetElementsByTagName(nullptr, found);
    EXPECT_TRUE(found.empty());
}

TEST(XmlDocument, BuildingRefusesWhatXmlCannotCarry) {
    CXmlDocument doc;
    CXmlNode root = doc.ReplaceDocumentElement("Model");
    ASSERT_FALSE(root.IsNull());
    // The refused call must leave the present root in place, since the lines below go on building
    // under it.
    EXPECT_TRUE(doc.ReplaceDocumentElement("").IsNull());
    EXPECT_TRUE(root.AppendChild(XML_NODE_ELEMENT, "").IsNull());
    EXPECT_TRUE(root.AppendChild(XML_NODE_ELEMENT, "1abc").IsNull());
    EXPECT_TRUE(root.AppendChild(XML_NODE_ELEMENT, "a b").IsNull());
    EXPECT_TRUE(root.AppendChild(XML_NODE_COMMENT, "x").IsNull());
    // The characters "]]>" would end the section early, and the rest would be read as markup.
    EXPECT_TRUE(root.AppendChild(XML_NODE_CDATA_SECTION, "a]]>b").IsNull());
    EXPECT_TRUE(doc.GetDocumentNode().AppendChild(XML_NODE_TEXT, "top").IsNull());
    CXmlNode e = root.AppendChild(XML_NODE_ELEMENT, "Plaque_\xC3\xA9");
    ASSERT_FALSE(e.IsNull());
    // Tab and line feed have to be written as character references: a reader turns them into
    // spaces when they stand literally in an attribute.
    EXPECT_TRUE(e.SetAttribute("name", "Caf\xC3\xA9 <&> \"q\"\t\n"));
    // The three refused calls (a control character, a byte that is not UTF-8, a name with a space)
    // must not disturb the value set before; it is compared after reading back.
    EXPECT_FALSE(e.SetAttribute("name", "bad\x01"));
    EXPECT_FALSE(e.SetAttribute("name", "latin1 \xE9"));
    EXPECT_FALSE(e.SetAttribute("na me", "x"));
    EXPECT_TRUE(e.AppendChild(XML_NODE_TEXT, "\xFF").IsNull());
    EXPECT_FALSE(e.AppendChild(XML_NODE_TEXT, "a\r\nb").IsNull());

    // What was accepted reads back as it was set.
    CXmlDocument back;
    ASSERT_TRUE(back.LoadXml(std::string_view(doc.GetXml(true).str()))) << back.GetParseError();
    // The accepted element is the first child only if the refused AppendChild calls above left no
    // node behind.
    CXmlNode e2 = back.GetDocumentElement().GetFirstChild();
    CString v;
    ASSERT_TRUE(e2.GetAttribute("name", v));
    EXPECT_EQ(v, "Caf\xC3\xA9 <&> \"q\"\t\n");
    EXPECT_EQ(e2.GetText(), "a\nb"); // line ends are read as LF
}

TEST(XmlDocument, ReplacingTheRootKeepsOneRoot) {
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadXml("<?xml version=\"1.0\"?><body></body>"));
    CXmlNode root = doc.ReplaceDocumentElement("Model");
    EXPECT_EQ(doc.GetDocumentElement(), root);
    // Neither the old body element nor the XML declaration of the loaded text appears in the
    // output.
    EXPECT_EQ(doc.GetXml(false), "<Model/>");
}

TEST(XmlDocument, IndentedSaveWithPrologAndCrLfReplacesTheFileWhole) {
    CXmlDocument doc;
    CXmlNode root = doc.ReplaceDocumentElement("Model");
    root.SetAttribute("xml_ver", "1");
    CXmlNode p = root.AppendChild(XML_NODE_ELEMENT, "P");
    p.AppendChild(XML_NODE_ELEMENT, "Symmetry").AppendChild(XML_NODE_TEXT, "XZ");
    p.AppendChild(XML_NODE_ELEMENT, "Offset").SetAttribute("x", "0.5");
    const CString path = TempName("indented.xml");
    {
        // An existing file with mode 0640 is there first, so the save has to replace its content
        // and still keep its permissions.
        std::ofstream old(path.str());
        old << "old content";
    }
    ::chmod(path, 0640);
    ASSERT_TRUE(doc.Save(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>", true, true));
    const std::string text = ReadAll(path.str());
    // An element holding just text stays on one line, because line breaks inside it would become
    // part of the text.
    EXPECT_EQ(text, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                    "<Model xml_ver=\"1\">\r\n"
                    "\t<P>\r\n"
                    "\t\t<Symmetry>XZ</Symmetry>\r\n"
                    "\t\t<Offset x=\"0.5\" />\r\n"
                    "\t</P>\r\n"
                    "</Model>\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path, &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left beside it.
    std::vector<CString> files;
    // The wildcards on both sides also catch a temporary name made by adding something before or
    // after the file's name.
    FindFiles(GetFolderOf(path), "*indented.xml*", files, 0);
    EXPECT_EQ(files.size(), 1u);

    CXmlDocument back;
    ASSERT_TRUE(back.Load(path));
    // Holds because the white space added by indenting is dropped on loading.
    EXPECT_EQ(back.GetXml(true), doc.GetXml(true));
    std::remove(path);
}

TEST(XmlDocument, FailedSaveKeepsTheOldFile) {
    CXmlDocument doc;
    doc.ReplaceDocumentElement("Model");
    EXPECT_FALSE(doc.Save("/nonexistent-folder/x.xml", nullptr, true, true));
    // A folder that cannot be written: the old file stays as it was.
    const CString folder = TempName("ro");
    CreateDirectory(folder);
    const CString path = PathJoin(folder, "m.xml");
    {
        std::ofstream old(path.str());
        old << "old";
    }
    ::chmod(folder, 0500);
    // Mode 0500 lets files in the folder be opened but none be created. The old file itself stays
    // writable, so a save writing straight into it would succeed and lose "old". Permission bits
    // do not stop root, hence the check.
    if (::access(folder, W_OK) != 0) { // root may write anyway
        EXPECT_FALSE(doc.Save(path, nullptr, true, true));
        EXPECT_EQ(ReadAll(path.str()), "old");
    }
    ::chmod(folder, 0700);
    // Deleting a file needs write permission on its folder, so the mode is restored first; rmdir
    // then needs the folder empty.
    std::remove(path);
    ::rmdir(folder);
}

TEST(XmlDocument, AtomicWriteFollowsLinks) {
    const CString target = TempName("target.txt");
    const CString link = TempName("link.txt");
    {
        std::ofstream f(target.str());
        f << "a";
    }
    ASSERT_EQ(::symlink(target, link), 0);
    ASSERT_TRUE(WriteFileAtomically(link, "bcd", 3));
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. Had the write put a new file in
    // the link's place, S_ISLNK would be false and the target would still hold "a".
    ASSERT_EQ(::lstat(link, &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(ReadAll(target.str()), "bcd");
    std::remove(link);
    std::remove(target);
}

TEST(XmlDocument, NumbersReadBackExactly) {
    const double values[] = {0.0, 343.0, 1.21, 1.5e-5, 0.1, 1.0 / 3.0, 6.02214076e23, -2.5e-300, 8000.0, 100.7};
    for (double v : values) {
        const CString s = XmlFormatNumber(v);
        // An exact comparison on purpose: the text must carry enough digits to give the same
        // double again.
        EXPECT_EQ(std::atof(s), v) << s.GetString();
    }
    EXPECT_EQ(XmlFormatNumber(343.0), "343");
    EXPECT_EQ(XmlFormatNumber(1.5e-5), "1.5e-05");
    const float fvalues[] = {0.0f, 0.1f, 0.5f, 1.0f / 3.0f, 0.87f, 255.0f, 1e-7f};
    for (float v : fvalues) {
        const CString s = XmlFormatNumber(v);
        // The text is read as a double and then narrowed. The float version needs fewer digits:
        // 0.1f gives "0.1", while the same value widened to double would need 0.10000000149011612.
        EXPECT_EQ(static_cast<float>(std::atof(s)), v) << s.GetString();
    }
    EXPECT_EQ(XmlFormatNumber(0.1f), "0.1");
}

// Hostile documents are read without expanding or fetching anything, and quickly.
TEST(XmlDocument, HostileDocumentsAreNotExpanded) {
    const CString secret = TempName("secret.txt");
    {
        std::ofstream f(secret.str());
        f << "SECRET-CONTENT";
    }
    // The entity names a file that really exists, so a reader that fetched it would show its
    // content in the text or in the attribute.
    const std::string xxe = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e SYSTEM \"file://" + secret.str() +
                            "\">]><r a=\"&e;\">&e;</r>";
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(xxe));
    EXPECT_EQ(doc.GetDocumentElement().GetText(), "&e;");
    CString a;
    doc.GetDocumentElement().GetAttribute("a", a);
    EXPECT_EQ(a, "&e;");
    std::remove(secret);

    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">";
    laughs += "<!ENTITY lol1 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">";
    // Each level names the one before ten times, so lol9 would expand to 10^9 times "lol", about 3
    // GB.
    for (int i = 2; i <= 9; ++i) {
        laughs += "<!ENTITY lol" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&lol" + std::to_string(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><lolz x=\"&lol9;\">&lol9;</lolz>";
    ASSERT_TRUE(doc.LoadXml(laughs));
    EXPECT_EQ(doc.GetDocumentElement().GetText(), "&lol9;");
    CString x;
    doc.GetDocumentElement().GetAttribute("x", x);
    EXPECT_EQ(x, "&lol9;");

    // A document type nested very deeply, and elements nested very deeply.
    std::string deep = "<!DOCTYPE d [" + std::string(200000, '<') + "]><d/>";
    // The 200000 opening brackets are never closed, so the text must be refused. The same document
    // object then has to load the next text.
    EXPECT_FALSE(doc.LoadXml(deep));
    std::string nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<e>";
    for (int i = 0; i < 200000; ++i)
        nested += "</e>";
    // Parsing, searching and writing all meet 200000 levels here; code that recursed once per
    // level would risk running out of stack.
    ASSERT_TRUE(doc.LoadXml(nested));
    CXmlNodeArray all;
    doc.GetElementsByTagName("e", all);
    EXPECT_EQ(all.size(), 200000u);
    // The 199999 outer elements take 3 + 4 = 7 characters for both tags, the innermost 4.
    EXPECT_EQ(doc.GetXml(false).GetLength(), 199999 * 7 + 4); // the innermost one is written "<e/>"

    // A 100 MB attribute.
    std::string big = "<a v=\"";
    big.append(100u << 20, 'x');
    big += "\"/>";
    ASSERT_TRUE(doc.LoadXml(big));
    CString v;
    ASSERT_TRUE(doc.GetDocumentElement().GetAttribute("v", v));
    // 100 << 20 is 104857600 characters; the value must arrive uncut.
    EXPECT_EQ(v.GetLength(), 100 << 20);
}
