/*
 * Trace files, log files and parameter files are written to a private temporary folder, and what
 * the classes produce or parse is compared with exact text. The fixture supplies the folder. Two
 * helpers read and write the files in binary, so the line ends under test are the ones really
 * stored. The trace counter g_nTraceSeqNo is a global shared by the two trace tests, so both set
 * it to 0 before counting.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "app/EditLogWnd.h"
#include "core/DbgFile.h"
#include "core/LogFile.h"
#include "core/ParamFileReader.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"

namespace {

// Returns an empty string when the file cannot be opened, so a file that was never written shows
// up as a failed comparison.
std::string ReadAll_DiagnosticFiles(const CString& path) {
    std::ifstream in(path.GetString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces whatever the file held, which lets one path serve several inputs in a row. The text
// goes out unchanged, so a test chooses between \r\n and \n itself.
void WriteAll_DiagnosticFiles(const CString& path, const std::string& text) {
    std::ofstream out(path.GetString(), std::ios::binary);
    out << text;
}

class DiagnosticFiles : public ::testing::Test {
protected:
    void SetUp() override { m_folder = GetPrivateTempFolder(); }
    CString Path(const char* name) const { return m_folder + name; }
    CString m_folder;
};

}  // namespace

TEST_F(DiagnosticFiles, TraceLinesAndSequenceNumbers) {
    const CString path = Path("trace.txt");
    CDbgFile closed;
    g_nTraceSeqNo = 0;
    // A trace to an unopened file or to a null pointer must not use up a sequence number, or the
    // numbers in a real trace would have gaps.
    CDbgFile::TraceCode(&closed, 1, "nothing");
    CDbgFile::TraceCode(nullptr, 1, "nothing");
    EXPECT_EQ(g_nTraceSeqNo.load(), 0);

    {
        CDbgFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        CDbgFile::TraceCode(&f, 7, "first %d", 1);
        CDbgFile::TraceCode(&f, 7, "second");
        CDbgFile::TraceCode(&f, 12345, "third %s", "x");
        // Write adds no line end; the empty WriteLine after it supplies the one behind "plain
        // 2.5".
        CDbgFile::Write(&f, "plain %.1f", 2.5);
        CDbgFile::WriteLine(&f, "%s", "");
        // Tags are copied and not formatted, so %s%n stays as it is. Only the Trace calls count:
        // this line takes no number, and the next trace gets 3.
        CDbgFile::WriteTagCode(&f, "PLATE-%s%n", 3, "tag %d", 9);
        CDbgFile::TraceTagCode(&f, "100%", 4, "%s", "%d");
        f.Close();
        f.Close();  // a second close does nothing
    }
    EXPECT_EQ(ReadAll_DiagnosticFiles(path),
              "00000000\t00007\tfirst 1\r\n"
              "00000001\t00007\tsecond\r\n"
              "00000002\t12345\tthird x\r\n"
              "plain 2.5\r\n"
              "PLATE-%s%n\t00003\ttag 9\r\n"
              "00000003\t100%\t00004\t%d\r\n");
    std::remove(path);
}

TEST_F(DiagnosticFiles, TimeAndTickPrefixes) {
    const CString path = Path("time.txt");
    {
        CDbgFile f;
        ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText));
        g_nTraceSeqNo = 0;
        CDbgFile::ResetTraceClock();
        CDbgFile::TraceTimeCode(&f, 12, "x=%d", 5);
        CDbgFile::TraceTime(&f, "t");
        CDbgFile::TraceTimeTagCode(&f, "tag", 1, "m");
        CDbgFile::WriteTick(&f, "k");
        CDbgFile::WriteTickCode(&f, 2, "k");
        CDbgFile::WriteTickTagCode(&f, "tag", 3, "k");
        CDbgFile::WriteCode(&f, 42, "c");
    }
    const std::string text = ReadAll_DiagnosticFiles(path);
    // Only the last digit of the elapsed time is left open, so the three traces must come within
    // nine units of ResetTraceClock.
    const std::regex expected(
        "00000000\t0000[0-9]\t00012\tx=5\r\n"
        "00000001\t0000[0-9]\tt\r\n"
        "00000002\t0000[0-9]\ttag\t00001\tm\r\n"
        "[0-9a-f]{9}\tk\r\n"
        "[0-9a-f]{9}\t00002\tk\r\n"
        "[0-9a-f]{9}\ttag\t00003\tk\r\n"
        "00042\tc\r\n");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
    std::remove(path);
}

TEST_F(DiagnosticFiles, LogFileAppendsAndEchoes) {
    const CString path = Path("update.log");
    WriteAll_DiagnosticFiles(path, "old\r\n");
    CEditLogWnd wnd;
    wnd.CreatePane(nullptr);
    {
        CLogFile log(path, &wnd);
        log.WriteString("a\nb\n");
    }
    {
        CLogFile quiet(path, nullptr);
        quiet.WriteString("c\n");
    }
    // The pane lacks "c" because the second log was given no window, while the file has both logs'
    // lines after "old".
    EXPECT_EQ(wnd.GetText(), "a\r\nb\r\n");
    EXPECT_EQ(ReadAll_DiagnosticFiles(path), "old\r\na\r\nb\r\nc\r\n");
    std::remove(path);
    EXPECT_THROW(CLogFile(Path("no/such/folder/x.log"), nullptr), CFileException);
}

TEST_F(DiagnosticFiles, ParameterFiles) {
    const CString path = Path("params.txt");
    WriteAll_DiagnosticFiles(path,
             "#@Version 2\r\n"
             "# comment\r\n"
             "\r\n"
             "dc = 0.5\r\n"
             "IDC=3\n"
             "Dc=0.7\r\n"
             "A=B=C\r\n"
             "=5\r\n"
             "KEY=\r\n"
             "KEY=   \r\n"
             "   =5\r\n"
             "  #x=1\r\n"
             "S=abc\r\n");
    // The later Dc replaces dc, A splits at its first equals sign, and lines without a name or a
    // value add no key. The # of "  #x=1" is not in the first column, so that line is a key and
    // not a comment.
    CParamFileReader reader(17);
    CString title = "unset";
    ASSERT_TRUE(reader.Read(path, title));
    EXPECT_EQ(title, "Version 2");
    EXPECT_EQ(reader.GetCount(), 5);  // DC, IDC, A, #X, S
    EXPECT_DOUBLE_EQ(reader.GetDouble("DC"), 0.7);
    EXPECT_EQ(reader.GetInt("idc"), 3);
    EXPECT_EQ(reader.GetString("a"), "B=C");
    EXPECT_EQ(reader.GetString("#X"), "1");
    EXPECT_EQ(reader.GetString("KEY"), "");
    EXPECT_EQ(reader.GetInt("missing"), 0);
    EXPECT_EQ(reader.GetDouble("missing"), 0.0);
    EXPECT_EQ(reader.GetInt("S"), 0);
    EXPECT_EQ(reader.GetDouble("S"), 0.0);

    CString defaultTitle;
    defaultTitle.LoadString(7602);
    WriteAll_DiagnosticFiles(path, "#@first\nX=1\n#@ second \n");
    ASSERT_TRUE(reader.Read(path, title));
    // The last title line wins and keeps its blanks.
    EXPECT_EQ(title, " second ");
    WriteAll_DiagnosticFiles(path, "X=1\n");
    ASSERT_TRUE(reader.Read(path, title));
    EXPECT_EQ(title, defaultTitle);
    WriteAll_DiagnosticFiles(path, "");
    title = "unset";
    ASSERT_TRUE(reader.Read(path, title));
    EXPECT_EQ(title, defaultTitle);
    EXPECT_EQ(reader.GetCount(), 0);

    // A missing file: FALSE, no keys, the title untouched.
    std::remove(path);
    WriteAll_DiagnosticFiles(Path("other.txt"), "Y=2\n");
    // Fills the reader first, so the failed read below is seen to drop the old key.
    ASSERT_TRUE(reader.Read(Path("other.txt"), title));
    title = "unset";
    EXPECT_FALSE(reader.Read(path, title));
    EXPECT_EQ(title, "unset");
    EXPECT_EQ(reader.GetCount(), 0);
    EXPECT_FALSE(reader.Read(nullptr, title));

    // A file that opens but fails its read (the process memory reads EIO at offset 0) is a
    // failure with no keys, not an empty file.
    ASSERT_TRUE(reader.Read(Path("other.txt"), title));
    CStdioFile probe;
    // Where this path cannot be opened, the check is skipped.
    if (probe.Open("/proc/self/mem", CFile::modeRead | CFile::typeText)) {
        probe.Close();
        EXPECT_FALSE(reader.Read("/proc/self/mem", title));
        EXPECT_EQ(reader.GetCount(), 0);
    }
    std::remove(Path("other.txt"));
}
