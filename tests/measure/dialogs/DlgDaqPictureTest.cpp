// The subsystem picture dialogs: numbering of copied pictures, the pattern of a subsystem's
// pictures, copies that fail for other reasons than a taken number, names refused as file
// names, the preview's fit into the frame, opening through the desktop, and the check of the
// subsystems without pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "app/AppTestUtil.h"
#include "app/OrvaneDoc.h"
#include "measure/ExpDoc.h"
#include "measure/dialogs/sheets/DlgDaqPicture.h"
#include "platform/base/Shell.h"
#include "platform/base/StringTable.h"
#include "support/ScriptedHost.h"

namespace {

// Fixture for the picture dialogs: each test gets a data folder without a Pictures folder, two
// source files that differ in extension and content, and a shell handler that records what would
// be opened.
class DaqPictures : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        std::filesystem::create_directories(Path("data"));
        theApp.SetExpDataFolder(Path("data").c_str());
        apptest::WriteBytes(Path("photo.jpg"), "not really a jpeg");
        apptest::WriteBytes(Path("other.JPEG"), "another");
        // The handler keeps a pointer to the fixture, so it must be replaced before the fixture
        // goes away. Its TRUE reports a successful open; the viewer test swaps in one that returns
        // FALSE.
        m_previous = AfxSetShellOpenHandler([this](const CString& s) {
            opened.push_back(s);
            return TRUE;
        });
    }
    void TearDown() override {
        AfxSetShellOpenHandler(m_previous);
        AppTest::TearDown();
    }
    std::string Pictures() const { return Path("data/Pictures"); }

    CScriptedHost host;
    std::vector<CString> opened;

private:
    ShellOpenHandler m_previous;
};

TEST_F(DaqPictures, CopiesTakeTheLowestFreeNumber) {
    CDlgDaqPicture dlg("P", nullptr);
    // FALSE here means an empty list, not a failure: the same call has created the Pictures folder
    // that the copies below need.
    EXPECT_FALSE(dlg.LoadFileList()) << "no picture yet, and the folder is made";
    EXPECT_TRUE(std::filesystem::is_directory(Pictures()));
    ASSERT_TRUE(dlg.AddPicture(Path("photo.jpg").c_str()));
    ASSERT_TRUE(dlg.AddPicture(Path("photo.jpg").c_str()));
    EXPECT_EQ((std::vector<CString>{"P~1.jpg", "P~2.jpg"}), dlg.GetFileList());
    EXPECT_EQ("not really a jpeg", apptest::ReadBytes(Pictures() + "/P~2.jpg"));

    dlg.DeletePicture("P~1.jpg");
    EXPECT_FALSE(std::filesystem::exists(Pictures() + "/P~1.jpg"));
    // The extension is kept exactly as the source has it. A number counts as taken only for the
    // same full name, so P~2.jpg does not stand in the way of P~1.JPEG.
    ASSERT_TRUE(dlg.AddPicture(Path("other.JPEG").c_str()));
    EXPECT_TRUE(std::filesystem::exists(Pictures() + "/P~1.JPEG"));

    // The pattern: any text after the tilde belongs to P, another name before it does not.
    apptest::WriteBytes(Pictures() + "/PX~1.jpg", "x");
    apptest::WriteBytes(Pictures() + "/P~old.txt", "x");
    // A second dialog has none of the first one's additions in memory, so its list can come only
    // from the folder.
    CDlgDaqPicture again("P", nullptr);
    ASSERT_TRUE(again.LoadFileList());
    std::vector<CString> files = again.GetFileList();
    // Sorted so that the comparison does not depend on the order in which the folder is read.
    std::sort(files.begin(), files.end());
    EXPECT_EQ((std::vector<CString>{"P~1.JPEG", "P~2.jpg", "P~old.txt"}), files);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST_F(DaqPictures, AFailedCopyStopsWithAMessage) {
    CDlgDaqPicture dlg("P", nullptr);
    // Makes the folder first, so that the failure below comes from the missing source and not from
    // a missing target.
    dlg.LoadFileList();
    host.AnswerMessageBox("missing.jpg", IDOK);
    EXPECT_FALSE(dlg.AddPicture(Path("missing.jpg").c_str()));
    ASSERT_EQ(1u, host.MessageBoxes().size());
    EXPECT_NE(-1, host.MessageBoxes()[0].text.Find("missing.jpg"));

    // Root may write into a folder regardless of its mode, so the copy would succeed there and the
    // step is left out. For other users the failure must end in one message; taking it for a used
    // number would send the search on to P~2, P~3 and so on.
    if (geteuid() != 0) {
        ::chmod(Pictures().c_str(), 0555);
        host.AnswerMessageBox("photo.jpg", IDOK);
        EXPECT_FALSE(dlg.AddPicture(Path("photo.jpg").c_str()));
        ::chmod(Pictures().c_str(), 0755);
        EXPECT_EQ(2u, host.MessageBoxes().size());
    }
    // A folder that went away is no taken number either.
    std::filesystem::remove_all(Pictures());
    // AddPicture does not make the folder again, so this copy fails as well.
    host.AnswerMessageBox("photo.jpg", IDOK);
    EXPECT_FALSE(dlg.AddPicture(Path("photo.jpg").c_str()));
    EXPECT_TRUE(dlg.GetFileList().empty());
}

TEST_F(DaqPictures, NamesThatLeaveTheFolderAreRefused) {
    for (const char* name : {"../P", "a/b", "a\\b", "..", ""}) {
        CDlgDaqPicture dlg(name, nullptr);
        // Two answers for each name, because loading and adding each report the refusal on their
        // own: five names give the ten boxes counted at the end.
        host.AnswerMessageBox("cannot name", IDOK);
        host.AnswerMessageBox("cannot name", IDOK);
        EXPECT_FALSE(dlg.LoadFileList()) << name;
        EXPECT_FALSE(dlg.AddPicture(Path("photo.jpg").c_str())) << name;
    }
    // Where "../P" would have put its copy: one level above Pictures.
    EXPECT_FALSE(std::filesystem::exists(Path("data/P~1.jpg")));
    // The name is refused before the folder is made, unlike the first load of a valid name.
    EXPECT_FALSE(std::filesystem::exists(Path("data/Pictures")));
    EXPECT_EQ(10u, host.MessageBoxes().size());
}

TEST(DaqPictureFit, KeepsTheAspectRatio) {
    struct Case {
        const char* what;
        int cx, cy, fw, fh;
        CSize expected;
    };
    // The expected sizes follow the smaller of the two ratios of frame to picture. For 800 x 200
    // in 400 x 200 these are 0.5 and 1, giving 400 x 100; for 200 x 100 both are 2, so small
    // pictures are enlarged. A zero width gives an empty size instead of a division by zero.
    const Case cases[] = {
        {"tall picture in a wide frame fills the height", 100, 200, 400, 200, CSize(100, 200)},
        {"wide picture fills the width", 800, 200, 400, 200, CSize(400, 100)},
        {"same ratio fills the frame", 200, 100, 400, 200, CSize(400, 200)},
        {"empty picture", 0, 100, 400, 200, CSize(0, 0)},
    };
    for (const Case& c : cases) {
        const CSize size = FitPictureToFrame(c.cx, c.cy, c.fw, c.fh);
        EXPECT_EQ(c.expected.cx, size.cx) << c.what;
        EXPECT_EQ(c.expected.cy, size.cy) << c.what;
    }
}

TEST_F(DaqPictures, TheDialogAddsOpensAndDeletes) {
    // Only registered here; the callback runs inside DoModal below, once the dialog is up.
    host.OnDialog(CDlgDaqPicture::IDD, [&](CWnd& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_NE(-1, caption.Find("- [PLATE]"));
        host.AnswerFileDialog({Path("photo.jpg").c_str(), Path("other.JPEG").c_str()});
        CScriptedHost::Click(dlg, CDlgDaqPicture::IDC_ADD);
        auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(CDlgDaqPicture::IDC_LIST));
        ASSERT_EQ(2, pList->GetCount());
        CScriptedHost::Select(dlg, CDlgDaqPicture::IDC_LIST, 0);
        CScriptedHost::Click(dlg, CDlgDaqPicture::IDC_OPEN);
        // Deleting through the button asks first, while DeletePicture called directly does not.
        host.AnswerMessageBox(IDYES);
        CScriptedHost::Click(dlg, CDlgDaqPicture::IDC_DELETE);
        EXPECT_EQ(1, pList->GetCount());
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgDaqPicture dlg("PLATE", nullptr);
    dlg.DoModal();
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ(CString((Pictures() + "/PLATE~1.jpg").c_str()), opened[0]);
    EXPECT_FALSE(std::filesystem::exists(Pictures() + "/PLATE~1.jpg"));
    // Both copies got number 1, since their extensions differ, and deleting one leaves the other.
    EXPECT_TRUE(std::filesystem::exists(Pictures() + "/PLATE~1.JPEG"));
}

// Without a program for the picture, opening it says so with the picture's path.
TEST_F(DaqPictures, OpeningWithoutAViewerSaysSo) {
    // Replaces the fixture's recording handler with one that reports failure; it is put back after
    // the dialog closes.
    ShellOpenHandler previous = AfxSetShellOpenHandler([](const CString&) { return FALSE; });
    host.OnDialog(CDlgDaqPicture::IDD, [&](CWnd& dlg) {
        host.AnswerFileDialog({Path("photo.jpg").c_str()});
        CScriptedHost::Click(dlg, CDlgDaqPicture::IDC_ADD);
        CScriptedHost::Select(dlg, CDlgDaqPicture::IDC_LIST, 0);
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(dlg, CDlgDaqPicture::IDC_OPEN);
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgDaqPicture dlg("PLATE", nullptr);
    dlg.DoModal();
    AfxSetShellOpenHandler(previous);
    ASSERT_EQ(1u, host.MessageBoxes().size());
    // Built from the same string resource as the message, with the path of the copy and not of the
    // chosen source.
    EXPECT_EQ(FormatText(CDlgDaqPicture::IDS_NO_PICTURE_VIEWER, (Pictures() + "/PLATE~1.jpg").c_str()), host.MessageBoxes()[0].text);
}

TEST_F(DaqPictures, TheCheckListsNamesWithoutPictures) {
    std::filesystem::create_directories(Pictures());
    apptest::WriteBytes(Pictures() + "/A~1.jpg", "x");
    CDlgCheckExpPics all({"A"}, nullptr);
    EXPECT_EQ(IDOK, all.DoModal()) << "every name has pictures: it closes at once";

    host.OnDialog(CDlgCheckExpPics::IDD, [&](CWnd& dlg) {
        auto* pList = static_cast<CListBox*>(dlg.GetDlgItem(CDlgCheckExpPics::IDC_LIST));
        ASSERT_EQ(2, pList->GetCount());
        CString first;
        pList->GetText(0, first);
        EXPECT_EQ(CString("B"), first);
        // Nested because the Open click below runs the picture dialog while the check dialog is
        // still open.
        host.OnDialog(CDlgDaqPicture::IDD, [&](CWnd& pictures) {
            host.AnswerFileDialog({Path("photo.jpg").c_str()});
            CScriptedHost::Click(pictures, CDlgDaqPicture::IDC_ADD);
            CScriptedHost::Click(pictures, IDOK);
        });
        CScriptedHost::Select(dlg, CDlgCheckExpPics::IDC_LIST, 0);
        CScriptedHost::Click(dlg, CDlgCheckExpPics::IDC_OPEN);
        // The list is checked again when the picture dialog closes: B now has a picture, so only C
        // remains.
        ASSERT_EQ(1, pList->GetCount());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    CDlgCheckExpPics some({"A", "B", "C"}, nullptr);
    EXPECT_EQ(IDCANCEL, some.DoModal());
    EXPECT_TRUE(std::filesystem::exists(Pictures() + "/B~1.jpg"));
}

} // namespace

namespace {

TEST_F(DaqPictures, TheProjectDocumentsPicturesCommandOpensTheDialog) {
    // The test installs no hooks itself; they must be in place once the fixture is set up.
    auto pCommand = COrvaneDoc::GetWindowHooks().pExpDataCommand;
    ASSERT_NE(nullptr, pCommand);
    ASSERT_TRUE(COrvaneDoc::GetWindowHooks().pHasExpDataCommand(COrvaneDoc::kCmdDaqPicture));
    host.OnDialog(CDlgDaqPicture::IDD, [&](CWnd& dlg) {
        CString caption;
        dlg.GetWindowText(caption);
        EXPECT_NE(-1, caption.Find("[DECK]"));
        CScriptedHost::Click(dlg, IDOK);
    });
    EXPECT_TRUE(pCommand(COrvaneDoc::kCmdDaqPicture, nullptr, nullptr, "DECK"));
    EXPECT_NE(nullptr, CExpDoc::Hooks().pCreatePropertySheet);
    EXPECT_NE(nullptr, CExpDoc::Hooks().pShowSubsystemPictures);
}

} // namespace

namespace {

// A 24-bit BMP of cx x cy grey pixels.
std::string Bmp_DlgDaqPicture(int cx, int cy) {
    // BMP rows are padded to a multiple of four bytes: 20 pixels take 60 bytes and need none, 21
    // take 63 and become 64.
    const int nRow = (cx * 3 + 3) / 4 * 4;
    // The pixels follow a 14-byte file header and a 40-byte info header. For 20 x 80 that is 4800
    // bytes of image and 4854 in all.
    const int nImage = nRow * cy, nFile = 54 + nImage;
    // The grey fill also covers the header, so every header field has to be written below, the
    // zero ones included.
    std::string b(static_cast<std::size_t>(nFile), '\x80');
    // Writes the low byte first, as the format demands, whatever the byte order of the machine.
    auto put32 = [&](int at, int v) {
        for (int k = 0; k < 4; k++) b[static_cast<std::size_t>(at + k)] = static_cast<char>((v >> (8 * k)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, nFile);
    put32(6, 0);
    put32(10, 54);
    put32(14, 40);
    put32(18, cx);
    put32(22, cy);
    // Two 16-bit fields in one write: one plane in the low half, 24 bits per pixel in the high
    // half.
    put32(26, 1 | (24 << 16));
    put32(30, 0);
    put32(34, nImage);
    put32(38, 2835);
    put32(42, 2835);
    put32(46, 0);
    put32(50, 0);
    return b;
}

TEST_F(DaqPictures, ATallPreviewFillsTheFramesHeight) {
    apptest::WriteBytes(Path("tall.bmp"), Bmp_DlgDaqPicture(20, 80));
    // Has the BMP signature but no valid header: copying succeeds, as AddPicture does not look at
    // the content, and only loading fails.
    apptest::WriteBytes(Path("broken.bmp"), "BM not a picture");
    host.OnDialog(CDlgDaqPicture::IDD, [&](CWnd& wnd) {
        auto& dlg = static_cast<CDlgDaqPicture&>(wnd);
        ASSERT_TRUE(dlg.AddPicture(Path("tall.bmp").c_str()));
        ASSERT_TRUE(dlg.AddPicture(Path("broken.bmp").c_str()));
        dlg.FillListBox();
        EXPECT_FALSE(dlg.ShowPreview("T~2.bmp")) << "a picture that cannot be loaded is not previewed";
        EXPECT_EQ(0, dlg.GetPreviewSize().cx);
        // Selecting the entry is enough to load the preview; ShowPreview is not called for it.
        CScriptedHost::Select(wnd, CDlgDaqPicture::IDC_LIST, 0);
        const CRect frame = dlg.GetFrameRect();
        // The height limits the 1:4 picture only if the frame is not too narrow; a frame wider
        // than high ensures that.
        ASSERT_GT(frame.Width(), frame.Height());
        EXPECT_EQ(frame.Height(), dlg.GetPreviewSize().cy);
        // 20 x 80 scaled to the frame's height: a frame 200 high would give a preview 50 wide.
        EXPECT_EQ(frame.Height() / 4, dlg.GetPreviewSize().cx);
        CScriptedHost::Click(wnd, IDOK);
    });
    CDlgDaqPicture dlg("T", nullptr);
    dlg.DoModal();
}

} // namespace
