// The named logs and timer records of the automatic process.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <thread>

#include "ahp/AHPLogs.h"
#include "core/DbgFile.h"
#include "platform/base/File.h"
#include "platform/ui/MessageQueue.h"
#include "support/HybridFixture.h"

using kvtest::CAHPFixture;

namespace {

// Binary mode keeps the "\r" that ends each line of the log, since getline drops only the "\n";
// ParseTimerRecord's pattern expects it there.
std::vector<std::string> LogLines(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string s; std::getline(in, s);) lines.push_back(s);
    return lines;
}

struct TimerRecord {
    unsigned start = 0, end = 0;
    std::string text;
};

// A record is two numbers of eight lower-case hex digits, the text and three signed decimal
// numbers, parted by tabs. A line of any other form gives the empty record, so a malformed line
// shows up as a failed text comparison in the caller. The three decimals are checked for form
// only.
TimerRecord ParseTimerRecord(const std::string& line) {
    static const std::regex form("([0-9a-f]{8})\t([0-9a-f]{8})\t([^\t]*)\t(-?[0-9]+)\t(-?[0-9]+)\t(-?[0-9]+)\r");
    std::smatch m;
    if (!std::regex_match(line, m, form)) return {};
    return {static_cast<unsigned>(std::stoul(m[1], nullptr, 16)), static_cast<unsigned>(std::stoul(m[2], nullptr, 16)),
            m[3]};
}

}  // namespace

TEST(AHPLogs, NamedLogOpensAndClosesOnce) {
    CAHPFixture f;
    EXPECT_EQ(OpenNamedLog("IO_TIME_LOG"), 1);
    EXPECT_EQ(OpenNamedLog("IO_TIME_LOG"), 0);
    EXPECT_TRUE(IsNamedLogOpen("IO_TIME_LOG"));
    EXPECT_EQ(CloseNamedLog("IO_TIME_LOG"), 1);
    EXPECT_EQ(CloseNamedLog("IO_TIME_LOG"), 0);
    EXPECT_EQ(FindNamedLog("IO_TIME_LOG"), nullptr);
    // Closing leaves the file in the folder, and the refused second open has made no second one.
    const auto files = f.LogFiles("IO_TIME_LOG_");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].parent_path(), f.folder);
}

TEST(AHPLogs, NamedLogsOpenAndCloseOnTheUserInterfaceThreadOnly) {
    CAHPFixture f;
    AfxSetUiThread();
    int nOpened = -1;
    // The join comes before the check, so the thread's write to nOpened is complete when it is
    // read.
    std::thread([&] { nOpened = OpenNamedLog("IO_TIME_LOG"); }).join();
    EXPECT_EQ(nOpened, 0);
    ASSERT_EQ(OpenNamedLog("IO_TIME_LOG"), 1);
    int nClosed = -1;
    std::thread([&] { nClosed = CloseNamedLog("IO_TIME_LOG"); }).join();
    EXPECT_EQ(nClosed, 0);
    EXPECT_EQ(CloseNamedLog("IO_TIME_LOG"), 1);
}

TEST(AHPLogs, NestedScopesWriteTheInnerRecordFirstAndBracketIt) {
    CAHPFixture f;
    ASSERT_EQ(OpenNamedLog("IO_TIME_LOG"), 1);
    g_nTraceSeqNo = 0;
    {
        CTimeLogScope a(FindNamedLog("IO_TIME_LOG"), "A %d", 1);
        CTimeLogScope b(FindNamedLog("IO_TIME_LOG"), "B");
    }
    {
        const int nBefore = g_nTraceSeqNo.load();
        { CTimeLogScope none(nullptr, "N"); }
        EXPECT_EQ(g_nTraceSeqNo.load(), nBefore + 1);  // the start number only
    }
    CloseNamedLog("IO_TIME_LOG");
    const auto lines = LogLines(f.LogFiles("IO_TIME_LOG_").at(0));
    ASSERT_EQ(lines.size(), 2u);
    const TimerRecord b = ParseTimerRecord(lines[0]), a = ParseTimerRecord(lines[1]);
    EXPECT_EQ(b.text, "B");
    EXPECT_EQ(a.text, "A 1");
    EXPECT_LT(a.start, b.start);
    EXPECT_LT(b.start, b.end);
    EXPECT_LT(b.end, a.end);
}

TEST(AHPLogs, UpdateResultsTimeLog) {
    CAHPFixture f;
    EXPECT_EQ(WriteUpdateResultsTimeLog("lost"), 0);
    ASSERT_EQ(OpenUpdateResultsTimeLog(), 1);
    // The text carries no line end, so the scope's record follows on the same line: "x=3;" takes
    // the first four characters and the record starts at index 4. Neither "lost", written before
    // the open, nor "gone", timed after the close, may add a line.
    EXPECT_EQ(WriteUpdateResultsTimeLog("%s=%d;", "x", 3), 1);
    { CUpdateResultsTimeScope scope("recalc"); }
    CloseUpdateResultsTimeLog();
    EXPECT_FALSE(IsUpdateResultsTimeLogOpen());
    { CUpdateResultsTimeScope closed("gone"); }
    const auto lines = LogLines(f.LogFiles("update_results_TimeLog_").at(0));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("x=3;", 0), 0u);
    EXPECT_EQ(ParseTimerRecord(lines[0].substr(4)).text, "recalc");
}

TEST(AHPLogs, PathsJoinTheFolderWithOneSeparator) {
    CAHPFixture f;
    // The folder ends in two separators here; the path must still have a single one before the
    // log's name.
    f.tempFolder = CString((f.folder.string() + "//").c_str());
    const std::string path = GetNamedLogPath("IO_TIME_LOG").str();
    EXPECT_EQ(path.rfind(f.folder.string() + "/IO_TIME_LOG_", 0), 0u) << path;
    // With no folder there is no path, and without a path the open answers 0.
    f.tempFolder = CString();
    EXPECT_TRUE(GetNamedLogPath("IO_TIME_LOG").IsEmpty());
    EXPECT_EQ(OpenNamedLog("IO_TIME_LOG"), 0);
}
