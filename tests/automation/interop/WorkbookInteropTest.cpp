// Workbooks written by the access layer, opened by LibreOffice, and workbooks that LibreOffice
// saved, read back through the layer. LibreOffice runs headless with a private profile, under a
// time limit; ctest runs this suite alone.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "automation/ExcelWrapper.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/PostExpProcess.h"
#include "platform/base/Path.h"
#include "platform/workbook/WorkbookApplication.h"

// Sends workbooks written by CExcelWrapper through LibreOffice and checks what comes back.
// WriteBook puts the kCells texts and some formatting into written.xlsx, Convert runs soffice on
// that file, and the tests compare the result with the same kCells table, as CSV, as a resaved
// xlsx or as an xls. The last test builds an ER check report instead and compares its charts
// before and after the conversion. A workbook has to be saved before Convert is called, and every
// conversion writes to a directory of its own below m_dir. The variable declared here hands this
// process's environment to the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// LibreOffice converting a file: "soffice --headless --convert-to <filter> --outdir <dir> <file>",
// ended after two minutes. The exit status of the run.
int Convert(const fs::path& profile, const std::string& filter, const fs::path& outDir, const fs::path& file) {
    // timeout sends its first signal after 120 seconds and a kill signal 10 seconds later, so a
    // hanging soffice can't block the suite. On expiry it exits with a nonzero status, which the
    // tests report as a failed conversion.
    std::vector<std::string> args = {"timeout", "-k", "10", "120", "soffice",
                                     "-env:UserInstallation=file://" + profile.string(), "--headless", "--norestore",
                                     "--convert-to", filter, "--outdir", outDir.string(), file.string()};
    // The pointers refer to the strings inside args, so args must stay unchanged until the spawn
    // call has returned. The list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 1 alone is redirected; what soffice writes to stderr still reaches the test
    // output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp looks the program up in PATH and returns its error number directly instead of
    // setting errno.
    int rc = posix_spawnp(&pid, "timeout", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    // A signal that interrupts the wait is no end of the child, so the wait is repeated.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal has no exit status; -1 keeps it from passing as success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A file that can't be opened gives an empty string, not an error, so the caller checks that the
// file exists first.
std::string ReadAll(const fs::path& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// One CSV line per row, the fields as LibreOffice writes them.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    // Starts with one open row; each line break closes the current row and opens the next.
    std::vector<std::vector<std::string>> rows(1);
    std::string field;
    bool bQuoted = false, bField = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (bQuoted) {
            // Two quotes inside a quoted field stand for one, so this test has to come before the
            // one for the closing quote. The stored field "comma, and ""quotes""" becomes: comma,
            // and "quotes".
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') field += '"', ++i;
            else if (c == '"') bQuoted = false;
            else field += c;
        } else if (c == '"') {
            bQuoted = bField = true;
        } else if (c == ',') {
            rows.back().push_back(field);
            field.clear();
        } else if (c == '\n' || c == '\r') {
            // CR followed by LF counts as one line end; otherwise an empty row would appear
            // between any two rows.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            rows.back().push_back(field);
            field.clear();
            rows.emplace_back();
        } else {
            field += c;
        }
    }
    // Text that doesn't end with a line break still has its last field in hand. If this adds an
    // empty field, the trimming below drops it.
    if (!field.empty() || bField) rows.back().push_back(field);
    if (rows.back().empty()) rows.pop_back();
    // Trailing empty fields and rows carry nothing.
    for (auto& r : rows)
        while (!r.empty() && r.back().empty()) r.pop_back();
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    // Empty rows between filled ones stay, as empty vectors, so the row index still matches the
    // sheet. For example "a,," followed by a blank line gives one row with the single field "a".
    return rows;
}

// One cell of the test data. Rows and columns count from 1, and the text has to be in the form
// that reading gives back, since numbers are compared as text too.
struct CWritten {
    const char* sheet;
    int row, col;
    const char* text;  // as written and as read back
};

// Column 28 is AB: 26 single letters, then AA and AB. That cell leaves 27 empty fields before it,
// and row 2 of Sensors is left empty on purpose of neither text nor format. The literal in row 4
// is split before the "e" because "e" is a hex digit and would otherwise be taken into the \x9F
// escape.
const CWritten kCells[] = {
    {"Plan", 1, 1, "Measurement plan"},
    {"Plan", 2, 1, "Point"},     {"Plan", 2, 2, "Gain"},   {"Plan", 2, 3, "Remark"},
    {"Plan", 3, 1, "P1"},        {"Plan", 3, 2, "42"},     {"Plan", 3, 3, "comma, and \"quotes\""},
    {"Plan", 4, 1, "P2"},        {"Plan", 4, 2, "1.5"},    {"Plan", 4, 3, "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC"},
    {"Plan", 5, 1, "P3"},        {"Plan", 5, 2, "-0.25"},  {"Plan", 6, 28, "AB6"},
    {"Sensors", 1, 1, "Accel"},  {"Sensors", 1, 2, "1000000"}, {"Sensors", 3, 3, "link"},
    {"Notes 3", 2, 2, "third sheet"},
};

}  // namespace

class WorkbookInterop : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::path(GetPrivateTempFolder().GetString()) / "interop";
        fs::create_directories(m_dir);
        // While a test runs, the launcher just returns false and starts nothing. The previous one
        // is kept so that TearDown can put it back for other suites in the process.
        m_previous = SetSpreadsheetLauncher([](const char*) { return false; });
    }
    void TearDown() override { SetSpreadsheetLauncher(m_previous); }

    // The workbook that the layer writes: three sheets, merged cells, colours, fonts, a comment,
    // a link, numbers and texts.
    fs::path WriteBook() {
        // The checks here are EXPECT and not ASSERT, because a gtest ASSERT returns without a
        // value and can't be used in a function that returns a path.
        fs::path path = m_dir / "written.xlsx";
        CExcelWrapper xl;
        EXPECT_TRUE(xl.CreateApplication(FALSE));
        EXPECT_TRUE(xl.OpenWorkbook(nullptr));
        EXPECT_TRUE(xl.RenameSheet("Plan", 1));
        EXPECT_TRUE(xl.RenameSheet("Sensors", 2));
        EXPECT_TRUE(xl.RenameSheet("Notes 3", 3));
        // SetCellText takes no sheet, it writes to the active one, so the sheet is activated
        // before every cell.
        for (const CWritten& c : kCells) {
            EXPECT_TRUE(xl.ActivateSheet(c.sheet));
            EXPECT_TRUE(xl.SetCellText(c.row, c.col, c.text));
        }
        // The loop above ends on "Notes 3", so Plan must be made active again before it is
        // formatted.
        EXPECT_TRUE(xl.ActivateSheet("Plan"));
        EXPECT_TRUE(xl.SetMergeCells(1, 1, 1, 3, 1));
        EXPECT_TRUE(xl.SetInteriorColor(2, 1, 2, 3, 6));   // yellow
        EXPECT_TRUE(xl.SetFontBold(2, 1, 2, 3, 1));
        EXPECT_TRUE(xl.SetFontColor(3, 1, 5, 1, 3));       // red
        // The bottom edge belongs to the range as a whole, rows 2 to 5, so the line lies under row
        // 5. That is why the read-back test looks at cell (5, 2).
        EXPECT_TRUE(xl.SetBorder(2, 1, 5, 3, xlEdgeBottom, xlContinuous, xlThin, 1));
        EXPECT_TRUE(xl.AddComment(3, 1, "first point"));
        EXPECT_TRUE(xl.AutoFitColumns(1, 3));
        EXPECT_TRUE(xl.ActivateSheet("Sensors"));
        EXPECT_TRUE(xl.SetRowColor(1, 1, 4));              // green
        // Rows 5 and 6 hold no text on this sheet, so the merge can't change the texts compared
        // later.
        EXPECT_TRUE(xl.SetMergeCells(5, 1, 6, 2, 1));
        EXPECT_TRUE(xl.AddHyperlink(3, 3, "Notes 3", "link"));
        EXPECT_TRUE(xl.SaveWorkbook(path.c_str(), xlOpenXMLWorkbook));
        EXPECT_TRUE(xl.Quit());
        return path;
    }

    fs::path m_dir;
    SpreadsheetLauncher m_previous = nullptr;
};

TEST_F(WorkbookInterop, LibreOfficeReadsTheCellsWritten) {
    fs::path book = WriteBook();
    fs::path out = m_dir / "csv";
    // 44 and 34 are the character codes of the comma and the double quote, which ParseCsv expects.
    // The closing -1 asks for a file per sheet, named after the workbook and the sheet, such as
    // written-Plan.csv.
    ASSERT_EQ(Convert(m_dir / "profile", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1", out, book), 0)
        << "soffice (libreoffice-calc-nogui, installed by scripts/setup) did not convert the workbook";
    for (const char* sheet : {"Plan", "Sensors", "Notes 3"}) {
        fs::path csv = out / ("written-" + std::string(sheet) + ".csv");
        ASSERT_TRUE(fs::exists(csv)) << csv;
        auto rows = ParseCsv(ReadAll(csv));
        std::vector<std::vector<std::string>> expected;
        for (const CWritten& c : kCells) {
            if (std::string(c.sheet) != sheet) continue;
            // The grid grows just as far as the cells need, matching the trimmed rows of ParseCsv.
            // For Plan, the cell (6, 28) gives six rows, the last with 28 fields. Comparing whole
            // grids also catches text in cells that were never written.
            if (expected.size() < static_cast<std::size_t>(c.row)) expected.resize(c.row);
            auto& r = expected[c.row - 1];
            if (r.size() < static_cast<std::size_t>(c.col)) r.resize(c.col);
            r[c.col - 1] = c.text;
        }
        EXPECT_EQ(rows, expected) << sheet;
    }
}

TEST_F(WorkbookInterop, WorkbooksSavedByLibreOfficeReadBack) {
    fs::path book = WriteBook();
    // The converted file keeps the name written.xlsx, so it needs another directory than the
    // source.
    fs::path out = m_dir / "resaved";
    ASSERT_EQ(Convert(m_dir / "profile", "xlsx:Calc MS Excel 2007 XML", out, book), 0);
    fs::path resaved = out / "written.xlsx";
    ASSERT_TRUE(fs::exists(resaved));

    CExcelWrapper xl;
    ASSERT_TRUE(xl.CreateApplication(FALSE));
    ASSERT_TRUE(xl.OpenWorkbook(resaved.c_str()));
    ASSERT_EQ(xl.GetSheetCount(), 3);
    for (const CWritten& c : kCells) {
        // Sheets are found by name, so the texts are checked without relying on sheet order.
        int n = xl.FindSheet(c.sheet);
        ASSERT_GT(n, 0) << c.sheet;
        EXPECT_EQ(xl.GetSheetCellText(n, c.row, c.col), c.text) << c.sheet << " " << c.row << "," << c.col;
    }
    std::shared_ptr<CWorksheet> plan, sensors;
    ASSERT_TRUE(xl.GetSheet(xl.FindSheet("Plan"), plan));
    ASSERT_TRUE(xl.GetSheet(xl.FindSheet("Sensors"), sensors));
    ASSERT_EQ(plan->GetMerges().size(), 1u);
    EXPECT_EQ(plan->GetMerges()[0], (CCellRect{1, 1, 1, 3}));
    ASSERT_EQ(sensors->GetMerges().size(), 1u);
    EXPECT_EQ(sensors->GetMerges()[0], (CCellRect{5, 1, 6, 2}));
    // The colour indexes given to WriteBook come back as RGB values: 6 as 0xFFFF00, 3 as 0xFF0000
    // and 4 as 0x00FF00.
    EXPECT_EQ(plan->GetStyle(2, 2).fillColor, 0xFFFF00);
    EXPECT_TRUE(plan->GetStyle(2, 2).bold);
    EXPECT_EQ(plan->GetStyle(4, 1).fontColor, 0xFF0000);
    EXPECT_EQ(plan->GetStyle(5, 2).bottom.line, EBorderLine::Thin);
    EXPECT_EQ(sensors->GetStyle(1, 1).fillColor, 0x00FF00);
    ASSERT_NE(plan->FindComment(3, 1), nullptr);
    // A substring is enough here, so text that the conversion adds around the comment does no
    // harm.
    EXPECT_NE(plan->FindComment(3, 1)->text.find("first point"), std::string::npos);
    ASSERT_FALSE(sensors->GetHyperlinks().empty());
    EXPECT_NE(sensors->GetHyperlinks()[0].location.find("Notes 3"), std::string::npos);
}

TEST_F(WorkbookInterop, LegacyFilesSavedByLibreOfficeReadThroughFreeXL) {
    fs::path book = WriteBook();
    fs::path out = m_dir / "legacy";
    ASSERT_EQ(Convert(m_dir / "profile", "xls:MS Excel 97", out, book), 0);
    CExcelWrapper xl;
    ASSERT_TRUE(xl.CreateApplication(FALSE));
    ASSERT_TRUE(xl.OpenWorkbook((out / "written.xls").c_str()));
    // For the old format just the texts are compared, not merges, styles, comments or links.
    for (const CWritten& c : kCells)
        EXPECT_EQ(xl.GetSheetCellText(xl.FindSheet(c.sheet), c.row, c.col), c.text) << c.sheet << " " << c.row << "," << c.col;
}

// The post-experiment ER check's report, written from the shipped template and saved again by
// LibreOffice: every block keeps its three charts, with their names, titles and data.
TEST_F(WorkbookInterop, TheErCheckReportKeepsEachBlocksChartsThroughLibreOffice) {
    struct CContext_Interop : expseatest::CContext {
        void GetStructureInputSubsystems(CHSEASubsystemTable& table) override {
            table.RemoveAll();
            table.Add("A");
        }
    } context;
    for (const char* n : {"A", "B", "C"}) context.names.Add(n);
    COctaveManager bands;
    // Five bands, matching the five values that each run below is given.
    expseatest::SetBands(bands, {125.0, 250.0, 500.0, 1000.0, 2000.0});
    expseatest::Ref<CMElement> project(new CMElement("Project", nullptr, 0));
    auto* daq = new CHSEADaqData(project.get(), &bands);
    project->AddChild(daq);
    context.project = project.get();
    context.expData = daq;
    CHSEAExpSet* set = daq->AddExpSet();
    // Two experiments that share "A" give the report two blocks, the k = 1 and k = 2 of the loop
    // at the end.
    expseatest::AddRun(expseatest::AddExp(set, 25, "A", "B"), {0.05, 0.02, 0.0005, 0.01, 0.01}, {});
    expseatest::AddRun(expseatest::AddExp(set, 25, "A", "C"), {0.04, 0.03, 0.001, 0.02, 0.001}, {});

    const fs::path report = m_dir / "er_report.xlsx";
    {
        // The report starts as an empty saved workbook. The inner scope ends the wrapper before
        // the check is given the same path.
        CExcelWrapper xl;
        ASSERT_TRUE(xl.CreateApplication(FALSE) && xl.OpenWorkbook(nullptr));
        ASSERT_TRUE(xl.SaveWorkbook(report.c_str(), xlOpenXMLWorkbook));
    }
    CPostExpProcess check(daq);
    ASSERT_EQ(1, check.CheckAndUpdateERs(1, report.c_str())) << (context.messages.empty() ? "" : context.messages[0].GetString());
    fs::path out = m_dir / "report";
    ASSERT_EQ(Convert(m_dir / "profile", "xlsx:Calc MS Excel 2007 XML", out, report), 0);

    auto written = CWorkbook::Load(report.c_str());
    auto converted = CWorkbook::Load((out / "er_report.xlsx").c_str());
    auto sheet = written->GetSheet(written->FindSheet("2)S->S"));
    auto resaved = converted->GetSheet(converted->FindSheet("2)S->S"));
    ASSERT_TRUE(sheet && resaved);
    // Two blocks with three charts each.
    ASSERT_EQ(sheet->GetChartCount(), 6);
    ASSERT_EQ(resaved->GetChartCount(), 6);
    for (int k = 1; k <= 2; ++k) {
        for (const char* chart : {"OLDER", "NEWER", "PAVE"}) {
            const std::string name = std::string(chart) + "_" + std::to_string(k);
            // FindChart counts from 1, hence the a - 1 and b - 1 below; the asserts must come
            // first so that the index can't go below zero.
            const int a = sheet->FindChart(name.c_str()), b = resaved->FindChart(name.c_str());
            ASSERT_GT(a, 0) << name;
            ASSERT_GT(b, 0) << name << " was lost";
            const CWorkbookChart& mine = sheet->GetCharts()[static_cast<std::size_t>(a - 1)];
            const CWorkbookChart& theirs = resaved->GetCharts()[static_cast<std::size_t>(b - 1)];
            EXPECT_EQ(theirs.title, mine.title) << name;
            // Equal titles alone would not show that a chart belongs to its block; the number
            // does, "1/2." for the first and "2/2." for the second.
            EXPECT_NE(theirs.title.find(k == 1 ? "1/2." : "2/2."), std::string::npos) << name;
            EXPECT_EQ(theirs.series, mine.series) << name;
            // Just the top row of the anchor is compared, so a change in width or height doesn't
            // fail the test.
            EXPECT_EQ(theirs.anchor.top, mine.anchor.top) << name;
        }
    }
}
