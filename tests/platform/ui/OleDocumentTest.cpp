// The container documents: items embed a copy of a file beside the container file, never
// overwriting another file; the container file stores plain names only; a copy no saved
// container names goes with its item; showing opens the handler once, opening every time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Shell.h"
#include "platform/ui/OleDocument.h"

namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class OleDocumentTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::temp_directory_path() / "kvole-XXXXXX").string();
        ASSERT_NE(nullptr, mkdtemp(templ.data()));
        m_dir = templ;
        m_previous = AfxSetShellOpenHandler([this](const CString& target) {
            m_opened.push_back(target.str());
            return TRUE;
        });
    }
    void TearDown() override {
        AfxSetShellOpenHandler(m_previous);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    fs::path m_dir;
    std::vector<std::string> m_opened;
    ShellOpenHandler m_previous;
};

TEST_F(OleDocumentTest, ItemsEmbedCopiesUnderFreeNames) {
    const fs::path source = m_dir / "plan.xlsx";
    std::ofstream(source) << "new plan";
    const fs::path folder = m_dir / "work";
    fs::create_directories(folder);
    std::ofstream(folder / "plan.xlsx") << "older plan of another container";

    COleDocument doc;
    auto* item = new COleClientItem(&doc);
    ASSERT_TRUE(item->CreateFromFile(source.c_str(), folder.c_str()));
    EXPECT_EQ(item->GetFileName(), "plan~2.xlsx");
    EXPECT_EQ(ReadAll(folder / "plan.xlsx"), "older plan of another container");
    EXPECT_EQ(ReadAll(folder / "plan~2.xlsx"), "new plan");
    CString type;
    item->GetUserType(USERCLASSTYPE_APPNAME, type);
    EXPECT_EQ(type, "Spreadsheet");
    EXPECT_FALSE(item->CreateFromFile((m_dir / "missing.txt").c_str(), folder.c_str()));

    // Shown once, opened every time.
    EXPECT_TRUE(item->DoVerb(OLEIVERB_SHOW, nullptr));
    EXPECT_TRUE(item->DoVerb(OLEIVERB_SHOW, nullptr));
    EXPECT_TRUE(item->DoVerb(OLEIVERB_OPEN, nullptr));
    EXPECT_EQ(m_opened.size(), 2u);
    EXPECT_TRUE(item->DoVerb(OLEIVERB_HIDE, nullptr));
    EXPECT_EQ(m_opened.size(), 2u);

    // The copy no saved container names goes with its item.
    item->Delete();
    EXPECT_FALSE(doc.HasItems());
    EXPECT_FALSE(fs::exists(folder / "plan~2.xlsx"));
}

TEST(OleUserTypes, NamedByTheFileType) {
    struct Case {
        const char* ext;
        const char* type;
    } cases[] = {{".ODS", "Spreadsheet"}, {"docx", "Document"}, {".pdf", "PDF"}, {".txt", "Text"},
                 {".step", "STEP"}, {"", "File"}, {"../x", "X"}};
    for (const Case& c : cases) EXPECT_EQ(COleClientItem::UserTypeOfExtension(c.ext), c.type) << c.ext;
}

// A saved container keeps its copies; its file names them without folders, and a file that
// names a path elsewhere is refused.
TEST_F(OleDocumentTest, ContainerFileHoldsPlainNamesOnly) {
    const fs::path source = m_dir / "memo.odt";
    std::ofstream(source) << "memo";
    const fs::path container = m_dir / "Document~1.hdc";
    {
        COleDocument doc;
        auto* item = new COleClientItem(&doc);
        ASSERT_TRUE(item->CreateFromFile(source.c_str(), m_dir.c_str()));
        EXPECT_EQ(item->GetFileName(), "memo~2.odt");
        CFile file(container.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        doc.Serialize(ar);
        ar.Close();
    }
    EXPECT_TRUE(fs::exists(m_dir / "memo~2.odt"));  // saved: the document's end keeps it
    {
        COleDocument doc;
        CFile file(container.c_str(), CFile::modeRead);
        CArchive ar(&file, CArchive::load);
        doc.Serialize(ar);
        POSITION pos = doc.GetStartPosition();
        COleClientItem* item = doc.GetNextClientItem(pos);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->GetFilePath(), CString((m_dir / "memo~2.odt").c_str()));
    }

    // A container file naming "../secret": refused while reading.
    const fs::path hostile = m_dir / "hostile.hdc";
    {
        CFile file(hostile.c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        ar.WriteCount(1);
        const char name[] = "COleClientItem";
        ar << static_cast<WORD>(0xFFFF) << static_cast<WORD>(1) << static_cast<WORD>(sizeof name - 1);
        ar.Write(name, sizeof name - 1);
        ar << CString("../secret") << CString("Text");
        ar.Close();
    }
    COleDocument doc;
    CFile file(hostile.c_str(), CFile::modeRead);
    CArchive ar(&file, CArchive::load);
    EXPECT_THROW(doc.Serialize(ar), CArchiveException);
    EXPECT_FALSE(doc.HasItems());
}

} // namespace
