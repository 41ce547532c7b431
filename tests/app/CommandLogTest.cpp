// The command log: rows, the temporary copy, the project's "_cmd.log" with its ".old" copy, and
// the Retry/Cancel question when a log file cannot be opened.
#include <cstdlib>
#include <ctime>

#include "app/AppTestUtil.h"
#include "app/CommandLogWnd.h"
#include "platform/base/Path.h"
#include "support/ScriptedHost.h"

namespace {

class CommandLog : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        const char* tz = std::getenv("TZ");
        m_oldTz = tz ? tz : "";
        m_hadTz = tz != nullptr;
        setenv("TZ", "UTC", 1);
        tzset();
        ASSERT_TRUE(log.CreatePane(nullptr));
        theApp.SetProjectName("P1");
        theApp.SetLogFilesFolder(m_home.c_str());
        theApp.SetTemporalFilesFolder(m_home.c_str());
    }
    void TearDown() override {
        log.DeleteTempLog();
        log.DestroyWindow();
        if (m_hadTz) setenv("TZ", m_oldTz.c_str(), 1);
        else unsetenv("TZ");
        tzset();
        AppTest::TearDown();
    }
    std::vector<std::string> Row(CCommandLogWnd& wnd, int nRow) {
        std::vector<std::string> texts;
        for (int c = 0; c < CCommandLogWnd::nColumnCount; ++c) texts.push_back(wnd.GetRowText(nRow, c).str());
        return texts;
    }

    CCommandLogWnd log;
    std::string m_oldTz;
    bool m_hadTz = false;
};

// With the clock fixed at 2024-03-05 06:07:08 UTC.
TEST_F(CommandLog, RowsTemporaryCopySaveAndReloadKeepTheLayout) {
    CScriptedHost host;
    EXPECT_EQ(log.GetTempLogPath(), "");  // no copy before a project is open
    AddCommandLog(&log, 7, 1, "Model A");  // only the row
    log.SetNewTempLogName();
    const std::string temp = log.GetTempLogPath().str();
    EXPECT_EQ(temp.rfind(m_home, 0), 0u) << temp;  // in the temporal files folder
    AddCommandLog(&log, 2, 7, "Eta", "Model A", "100", "P1", "P2", "0.1", "0.2");
    AddCommandLog(&log, 15, 2, "Old\tname", "line\r\nbreak \\ here");

    ASSERT_EQ(log.GetRowCount(), 3);
    EXPECT_EQ(Row(log, 0), (std::vector<std::string>{"Solve", "03/05/24 (06:07:08)", "Model A", "", "", "", "", "", ""}));
    EXPECT_EQ(Row(log, 1), (std::vector<std::string>{"Change value", "03/05/24 (06:07:08)", "Eta", "Model A", "100", "P1",
                                                     "P2", "0.1", "0.2"}));
    EXPECT_EQ(log.GetRowText(2, 2), "Old\tname");
    EXPECT_EQ(log.GetRowCommand(2), 15);
    EXPECT_EQ(apptest::ReadBytes(temp),
              "2\t03/05/24 (06:07:08)\tEta\tModel A\t100\tP1\tP2\t0.1\t0.2\r\n"
              "15\t03/05/24 (06:07:08)\tOld\\tname\tline\\r\\nbreak \\\\ here\r\n");

    // The project's file: the image index, then the nine columns, tab before each, CR LF.
    const std::string file = Path("P1_cmd.log");
    apptest::WriteBytes(file, "previous\r\n");
    ASSERT_TRUE(log.SaveCommandLog());
    EXPECT_EQ(apptest::ReadBytes(Path("P1_cmd.old")), "previous\r\n");
    const std::string saved = apptest::ReadBytes(file);
    EXPECT_EQ(saved,
              "7\tSolve\t03/05/24 (06:07:08)\tModel A\t\t\t\t\t\t\r\n"
              "2\tChange value\t03/05/24 (06:07:08)\tEta\tModel A\t100\tP1\tP2\t0.1\t0.2\r\n"
              "15\tRename\t03/05/24 (06:07:08)\tOld\\tname\tline\\r\\nbreak \\\\ here\t\t\t\t\t\r\n");

    // Reloaded into a fresh list: the same rows; lines without a valid command are skipped.
    apptest::WriteBytes(file, saved + "17\tNo such command\r\n\r\nx\tno number\r\n-1\tnegative\r\n");
    CCommandLogWnd reloaded;
    ASSERT_TRUE(reloaded.CreatePane(nullptr));
    ASSERT_TRUE(reloaded.LoadCommandLog());
    ASSERT_EQ(reloaded.GetRowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Row(reloaded, r), Row(log, r)) << "row " << r;
        EXPECT_EQ(reloaded.GetRowCommand(r), log.GetRowCommand(r)) << "row " << r;
    }
    // An old file's texts without escapes read as they are; a stray backslash stays.
    apptest::WriteBytes(file, "4\tImport data\t01/02/03 (04:05:06)\tC:\\models\\\r\n");
    reloaded.DeleteAllItems();
    ASSERT_TRUE(reloaded.LoadCommandLog());
    EXPECT_EQ(reloaded.GetRowText(0, 2), "C:\\models\\");
    reloaded.DestroyWindow();

    log.DeleteTempLog();
    EXPECT_FALSE(FileExists(temp.c_str()));
    EXPECT_EQ(log.GetTempLogPath(), "");
}

// A temporary copy that cannot be opened asks Retry or Cancel; the row is added either way.
TEST_F(CommandLog, AFileThatCannotBeOpenedAsksRetryOrCancel) {
    CScriptedHost host;
    const std::string blocked = Path("missing-folder/cmd.log");
    log.SetTempLogPath(blocked.c_str());
    host.AnswerMessageBox(blocked.c_str(), IDRETRY);
    host.AnswerMessageBox(blocked.c_str(), IDCANCEL);
    AddCommandLog(&log, 0, 1, "Plate");
    ASSERT_EQ(host.MessageBoxes().size(), 2u);
    EXPECT_EQ(host.MessageBoxes()[0].type & MB_TYPEMASK, static_cast<UINT>(MB_RETRYCANCEL));
    EXPECT_NE(host.MessageBoxes()[0].type & MB_ICONWARNING, 0u);
    EXPECT_EQ(log.GetRowCount(), 1);
    EXPECT_EQ(log.GetRowText(0, 0), "Add item");

    // Once the folder is there the line is written without asking.
    std::filesystem::create_directory(Path("missing-folder"));
    AddCommandLog(&log, 1, 1, "Cavity");
    EXPECT_EQ(apptest::ReadBytes(blocked), "1\t03/05/24 (06:07:08)\tCavity\r\n");
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

// The delete command asks first and removes only the selected rows.
TEST_F(CommandLog, DeleteCommandRemovesTheSelectedRowsAfterAsking) {
    CScriptedHost host;
    for (const char* name : {"a", "b", "c"}) AddCommandLog(&log, 0, 1, name);
    log.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    log.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    host.AnswerMessageBox(IDNO);
    log.SendMessage(WM_COMMAND, kCmdDeleteCommandLogRows);
    EXPECT_EQ(log.GetRowCount(), 3);
    host.AnswerMessageBox(IDYES);
    log.SendMessage(WM_COMMAND, kCmdDeleteCommandLogRows);
    ASSERT_EQ(log.GetRowCount(), 1);
    EXPECT_EQ(log.GetRowText(0, 2), "b");
}

} // namespace
