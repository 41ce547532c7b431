// The program's version data and what shows it: the about box, the splash text and the build
// string of the version check.
#include <filesystem>

#include "app/AboutBox.h"
#include "app/AppTestUtil.h"
#include "app/ModuleFileInfo.h"
#include "app/SplashWnd.h"
#include "app/VerRes.h"
#include "platform/base/Path.h"
#include "platform/ui/ProgressCtrl.h"
#include "support/ScriptedHost.h"

namespace {

// Compares the program's version data with the texts built from it. CVerRes is opened on the
// running module or on a CVersionData made by hand, and the same numbers are then expected from
// CModuleFileInfo, the about box and the splash text. Expected texts mostly come from
// GetProgramVersionData at run time, so they follow the project's version. The number and gauge
// formats are checked apart from that, with fixed input.
class VersionData : public apptest::AppTest {};

// The program's own numbers come from the project's version (2.0: build and revision 0).
TEST_F(VersionData, TheProgramsOwnVersion) {
    CVerRes ver;
    ASSERT_TRUE(ver.Open(GetModuleFileName()));
    const CVersionData& data = GetProgramVersionData();
    CString expected;
    // Built from the data instead of being written out: 2, 0, 0 and 0 give "2.0.0 build(0)".
    expected.Format("%d.%d.%d build(%d)", data.fileVersion[0], data.fileVersion[1], data.fileVersion[2], data.fileVersion[3]);
    EXPECT_EQ(ver.GetVersion(), expected);
    EXPECT_EQ(data.fileVersion[0], 2);
    EXPECT_EQ(ver.GetProductName(), "KELVOR2");
    EXPECT_FALSE(ver.GetLegalNotice().IsEmpty());
    EXPECT_EQ(CModuleFileInfo().GetVersion(), expected);
    EXPECT_EQ(GetAppVersionText(), ver.GetFileDescription() + " " + ver.GetBuildString());

    // A file without version data gives empty texts everywhere.
    CVerRes other;
    EXPECT_FALSE(other.Open((std::string(KV_FIXTURES_DIR) + "/ui/strip.png").c_str()));
    EXPECT_EQ(other.GetVersion(), "");
    EXPECT_EQ(other.GetBuildString(), "");
    EXPECT_EQ(other.GetProductVersionText(), "");
    EXPECT_EQ(other.GetProductName(), "");
}

TEST_F(VersionData, FormatsOfTheNumbers) {
    CVersionData data;
    const WORD file[4] = {2, 1, 0, 123};
    for (int i = 0; i < 4; ++i) data.fileVersion[i] = data.productVersion[i] = file[i];
    // The key joins the language 0409 and the code page 04B0 (1200, Unicode). CVersionData must
    // start with that translation, since the test finds the entry without setting wLanguage.
    data.values["\\StringFileInfo\\040904B0\\Comments"] = "Notes";
    CVerRes ver;
    ver.Open(data);
    EXPECT_EQ(ver.GetVersion(), "2.1.0 build(123)");
    // The first three numbers are joined without dots, then come B and the fourth: 2, 1, 0, 123
    // give 210B123.
    EXPECT_EQ(ver.GetBuildString(), "210B123");
    EXPECT_EQ(ver.GetProductVersionText(), "2.1.0");
    EXPECT_EQ(ver.GetProductVersion(), "2.1.0 build(123)");
    EXPECT_EQ(ver.GetComments(), "Notes");
    // A value missing from the map reads as an empty text, not as a failure.
    EXPECT_EQ(ver.GetProductName(), "");
    // Another translation finds nothing.
    data.wLanguage = 0x0411;
    // Opened again after the change: the entry stored under 0409 must no longer match, and there
    // is no fallback to it.
    ver.Open(data);
    EXPECT_EQ(ver.GetComments(), "");
}

TEST_F(VersionData, GaugeTexts) {
    struct Case {
        unsigned long long value;
        const char* text;
    } cases[] = {{0, "0"}, {999, "999"}, {1000, "1,000"}, {123456, "123,456"}, {1234567, "1,234,567"},
                 {18446744073709551615ull, "18,446,744,073,709,551,615"}};
    // 999 and 1000 lie on both sides of the first comma, and the last value is the largest 64-bit
    // number.
    for (const Case& c : cases) EXPECT_EQ(CAboutBox::GroupThousands(c.value), c.text) << c.value;
    // 64 GiB available of 128: half, without overflow.
    EXPECT_EQ(CAboutBox::MemoryPercent(128ull << 30, 64ull << 30), 50);
    // A total of zero must be caught before the division.
    EXPECT_EQ(CAboutBox::MemoryPercent(0, 0), 0);
    CString none;
    none.LoadString(1019);
    // Starts at -1, so the 0 checked below must have been written by DiskText.
    int nPercent = -1;
    EXPECT_EQ(CAboutBox::DiskText(TRUE, 1000, 0, "/data", nPercent), none);
    EXPECT_EQ(nPercent, 0);
    EXPECT_EQ(CAboutBox::DiskText(FALSE, 0, 0, "/data", nPercent), none);
    // 1 GiB is 2^30 / 1024 = 1,048,576 KB.
    EXPECT_EQ(CAboutBox::DiskText(TRUE, 4ull << 30, 1ull << 30, "/data", nPercent), "1,048,576 KB free on /data");
    // The disk is named by its mount point: the root's is "/", and a folder below it names its own
    // file system's, never a longer path.
    EXPECT_EQ(CAboutBox::MountPointOf("/"), "/");
    const CString mount = CAboutBox::MountPointOf(std::filesystem::temp_directory_path().string().c_str());
    EXPECT_EQ(mount.Left(1), "/");
    EXPECT_LE(mount.GetLength(), static_cast<int>(std::filesystem::temp_directory_path().string().size()));
    // Still the value from the last DiskText call, as MountPointOf is not given nPercent: 1 GiB
    // free of 4 GiB is 25 percent.
    EXPECT_EQ(nPercent, 25);
}

TEST_F(VersionData, AboutBoxShowsTheVersionData) {
    CScriptedHost host;
    CVerRes ver;
    ver.Open(GetModuleFileName());
    // The checks sit in the dialog handler. Without this flag the test would pass if the handler
    // were never called.
    bool ran = false;
    host.OnDialog(CAboutBox::IDD, [&](CWnd& dlg) {
        ran = true;
        CString text;
        dlg.GetDlgItemText(CAboutBox::IDC_NAME_VERSION, text);
        EXPECT_EQ(text, ver.GetProductName() + "\nVersion " + ver.GetVersion());
        dlg.GetDlgItemText(CAboutBox::IDC_LEGAL, text);
        EXPECT_EQ(text, ver.GetLegalNotice());
        dlg.GetDlgItemText(CAboutBox::IDC_COMMENTS, text);
        EXPECT_EQ(text, ver.GetComments() + "\nDAQ Interfaces: QBX + QTU");
        auto* pMemory = static_cast<CProgressCtrl*>(dlg.GetDlgItem(CAboutBox::IDC_MEMORY_GAUGE));
        ASSERT_NE(pMemory, nullptr);
        int lower = -1, upper = -1;
        pMemory->GetRange(lower, upper);
        EXPECT_EQ(upper, 100);
        pMemory->GetWindowText(text);
        EXPECT_NE(text.Find("KB"), -1) << text.GetString();
        // Ends the modal loop, and DoModal below returns this IDOK.
        CScriptedHost::Click(dlg, IDOK);
    });
    CAboutBox box;
    EXPECT_EQ(box.DoModal(), IDOK);
    EXPECT_TRUE(ran);
}

TEST_F(VersionData, SplashTextIsTheProductVersionWithoutItsLastPart) {
    const CVersionData& data = GetProgramVersionData();
    CString expected;
    // One number shorter than GetProductVersionText: product version 2, 1, 0, 123 would show as
    // "2.1", not "2.1.0".
    expected.Format("%d.%d", data.productVersion[0], data.productVersion[1]);
    EXPECT_EQ(CSplashWnd::GetVersionText(), expected);
    // Without a splash window nothing is consumed.
    MSG key{nullptr, WM_KEYDOWN, 'A', 0};
    EXPECT_FALSE(CSplashWnd::PreTranslateAppMessage(&key));
}

} // namespace
