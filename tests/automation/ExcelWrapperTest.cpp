/*
 * Drives CExcelWrapper the way a client would and checks each outcome either through the wrapper's
 * own readers or on the CWorksheet, CWorkbook and CWorkbookApplication objects behind it. Most
 * tests follow the same order: CreateApplication, then OpenWorkbook with a null path for a new
 * book, then cell, sheet or chart calls that act on the current sheet. Failures come in two forms
 * that the tests keep apart: a missing precondition or an index out of range gives FALSE, -1 or an
 * empty text, while a request the engine refuses throws an OLE exception. Launches are recorded in
 * one list shared by the whole process.
 */
#include "support/TestContext.h"
#include "automation/ExcelWrapper.h"

#include <gtest/gtest.h>

#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/com/OleException.h"
#include "platform/workbook/WorkbookApplication.h"

namespace {

// Paths handed to the launcher, in call order. The list outlives a single test, so a test that
// expects exact counts clears it first.
std::vector<std::string> g_launched;

// No test of this program ever starts a spreadsheet program: the launcher only records.
class CRecordingLauncher : public ::testing::Environment {
public:
    // Runs once, before the first test. Answering true tells the wrapper that the launch worked,
    // so its code goes on as it would after a real one.
    void SetUp() override {
        SetSpreadsheetLauncher([](const char* path) {
            g_launched.push_back(path);
            return true;
        });
    }
};
// The variable exists so that its initializer registers the environment before the tests are run.
// GoogleTest takes ownership of the object and deletes it.
const auto* g_env = ::testing::AddGlobalTestEnvironment(new CRecordingLauncher);

// The same name has to give the same path on each call within a run: the check that
// not-written.xlsx is absent builds its path a second time.
CString TempPath(const char* name) { return PathJoin(GetPrivateTempFolder(), name); }

}  // namespace

TEST(ExcelWrapper, CellAddressesAndSheetNames) {
    struct Address { int row, col; const char* expected; };
    // Columns count from 1 in letters without a zero digit, so the risky values are those around a
    // multiple of 26: 52 = 1*26 + 26 is AZ, 53 = 2*26 + 1 is BA, and 702 = 26*26 + 26 is ZZ, the
    // last two-letter column.
    const Address addresses[] = {
        {1, 1, "A1"}, {7, 28, "AB7"}, {3, 26, "Z3"}, {1, 27, "AA1"}, {1, 52, "AZ1"}, {1, 53, "BA1"}, {10, 702, "ZZ10"},
    };
    for (const Address& a : addresses) EXPECT_EQ(CExcelWrapper::CellAddress(a.row, a.col), a.expected) << a.expected;

    struct Name { const char* in; const char* out; };
    // Characters a sheet name may not hold are dropped, not replaced, and the rest is cut to 31
    // characters. The last entry has 32 characters of three bytes each, 96 bytes; losing one
    // leaves 93. A limit counted in bytes would stop after 31, inside the eleventh character.
    const Name names[] = {
        {"a/b:c", "abc"},
        {"x\\y?z*[1]", "xyz1"},
        {"1234567890123456789012345678901234567890", "1234567890123456789012345678901"},
        {"plain", "plain"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5"},  // 31 characters, none cut in two
    };
    for (const Name& n : names) {
        CString s = n.in;
        CExcelWrapper::MakeSheetName(s);
        EXPECT_EQ(s, n.out) << n.in;
    }
}

// The first half calls members with no application at all; the second half has a workbook, so
// there a failure can come only from the arguments.
TEST(ExcelWrapper, MembersCheckWhatTheyNeedFirst) {
    CExcelWrapper xl;
    CWorkbookRange range;
    std::shared_ptr<CWorksheet> sheet;
    EXPECT_FALSE(xl.OpenWorkbook(nullptr));
    EXPECT_FALSE(xl.OpenOtherWorkbook("x.xlsx"));
    EXPECT_FALSE(xl.CloseWorkbook(FALSE, nullptr));
    EXPECT_FALSE(xl.SaveWorkbook(nullptr, 43));
    EXPECT_FALSE(xl.SetVisible(TRUE));
    EXPECT_FALSE(xl.Quit());
    EXPECT_FALSE(xl.QuitAndTerminate());
    // Counts and searches answer -1 here, because 0 could be taken for a real count.
    EXPECT_EQ(xl.GetSheetCount(), -1);
    EXPECT_EQ(xl.FindSheet("Sheet1"), -1);
    EXPECT_FALSE(xl.ActivateSheet("Sheet1"));
    EXPECT_FALSE(xl.GetSheet(1, sheet));
    EXPECT_EQ(xl.GetCellText(1, 1), "");
    EXPECT_FALSE(xl.SetCellText(1, 1, "x"));
    EXPECT_FALSE(xl.SetInteriorColor(1, 1, 2, 2, 6));
    EXPECT_EQ(xl.GetFullName(), "");
    xl.AddSheet("x", 1);  // needs nothing: does nothing without a workbook
    EXPECT_EQ(xl.GetMainWindow(), nullptr);
    EXPECT_EQ(xl.GetProcessId(), 0u);

    ASSERT_TRUE(xl.CreateApplication(FALSE));
    // A null path now opens a new workbook; the same call failed above for want of an application.
    ASSERT_TRUE(xl.OpenWorkbook(nullptr));
    // Rows, columns and sheets count from 1, so 0 is out of range in each position; sheet 4 is one
    // past the end of a new three-sheet book.
    EXPECT_EQ(xl.GetCellText(0, 1), "");
    EXPECT_EQ(xl.GetCellText(1, 0), "");
    EXPECT_FALSE(xl.SetCellText(0, 1, "x"));
    EXPECT_FALSE(xl.SetSheetCellText(4, 1, 1, "x"));
    EXPECT_FALSE(xl.ActivateSheetByIndex(0));
    EXPECT_FALSE(xl.SelectSheet(4));
    EXPECT_FALSE(xl.SetFontBold(0, 1, 1, 1, 1));
    EXPECT_FALSE(xl.AutoFitColumns(0, 2));
    EXPECT_EQ(xl.FindSheet(""), -1);
    // The application was created with FALSE and never made visible, so nothing may have been
    // shown.
    EXPECT_TRUE(g_launched.empty());
}

TEST(ExcelWrapper, SheetsOfAThreeSheetBook) {
    CExcelWrapper xl;
    ASSERT_TRUE(xl.CreateApplication(FALSE));
    ASSERT_TRUE(xl.OpenWorkbook(nullptr));
    ASSERT_EQ(xl.GetSheetCount(), 3);
    EXPECT_EQ(xl.GetFullName(), "Book1");
    EXPECT_EQ(xl.FindSheet("Sheet2"), 2);
    EXPECT_EQ(xl.FindSheet("SHEET2"), -1);  // exact, case-sensitive
    EXPECT_EQ(xl.GetSheetCellText(5, 1, 1), "");

    // The new sheet goes after sheet 2 and becomes current: Sheet1, Sheet2, Added, then the former
    // third sheet. That is why SetCellText, which takes no sheet, writes into it.
    xl.AddSheet("Added", 2);
    EXPECT_EQ(xl.FindSheet("Added"), 3);
    EXPECT_TRUE(xl.SetCellText(2, 3, "into the new sheet"));
    EXPECT_EQ(xl.GetSheetCellText(3, 2, 3), "into the new sheet");
    EXPECT_EQ(xl.GetSheetCellText(1, 2, 3), "");
    EXPECT_TRUE(xl.SetSheetCellText(1, 1, 1, "first"));
    EXPECT_EQ(xl.GetCellText(1, 1), "");  // the current sheet stays the added one

    // Copies sheet 3 to the place after sheet 4, so the copy is fifth and brings the cell text
    // along.
    xl.CopySheet("Copied", 3, 4);
    EXPECT_EQ(xl.FindSheet("Copied"), 5);
    EXPECT_EQ(xl.GetSheetCellText(5, 2, 3), "into the new sheet");
    EXPECT_TRUE(xl.RenameSheet("Renamed", 5));
    // RenameSheet does not clean the name as MakeSheetName does; a forbidden character reaches the
    // engine and is refused.
    EXPECT_THROW(xl.RenameSheet("Bad/Name", 5), COleDispatchException);
    // A name in use: the sheet is added and keeps the name it was given first.
    EXPECT_THROW(xl.AddSheet("Added", 1), COleDispatchException);
    // The sheet is added after sheet 1 before its naming fails, so it stays as number 2 under its
    // default name and pushes the later ones up by one: Added moves from 3 to 4, which the
    // GetSheet call at the end relies on.
    EXPECT_EQ(xl.FindSheet("Sheet4"), 2);

    ASSERT_TRUE(xl.SetDisplayAlerts(FALSE));
    // The index is looked up afresh because the insertion above moved the sheet from 5 to 6.
    xl.DeleteSheet(xl.FindSheet("Renamed"));
    EXPECT_EQ(xl.FindSheet("Renamed"), -1);
    std::shared_ptr<CWorkbookApplication> running = CWorkbookApplication::GetRunning();
    ASSERT_NE(running, nullptr);
    EXPECT_TRUE(running->GetDisplayAlerts());  // TRUE after a deletion, whatever it was

    EXPECT_TRUE(xl.ActivateSheet("Sheet1"));
    EXPECT_EQ(xl.GetCellText(1, 1), "first");
    EXPECT_TRUE(xl.SelectSheet(2));
    std::shared_ptr<CWorksheet> sheet;
    EXPECT_TRUE(xl.GetSheet(4, sheet));
    EXPECT_EQ(sheet->GetName(), "Added");
}

TEST(ExcelWrapper, CellsAreReadAsText) {
    CExcelWrapper xl;
    ASSERT_TRUE(xl.CreateApplication(FALSE));
    ASSERT_TRUE(xl.OpenWorkbook(nullptr));
    struct Case { const char* written; const char* read; };
    // A text that reads as a number is stored as one and comes back in the general number form, so
    // "007" loses its zeros and "-2e3" becomes "-2000". The leading blank keeps " 12" a text.
    const Case cases[] = {
        {"12", "12"}, {"1.5", "1.5"}, {"0.1", "0.1"}, {"007", "7"}, {"-2e3", "-2000"}, {"1e20", "1E+20"},
        {"text", "text"}, {" 12", " 12"}, {"", ""},
    };
    int row = 1;
    for (const Case& c : cases) {
        ASSERT_TRUE(xl.SetCellText(row, 1, c.written));
        EXPECT_EQ(xl.GetCellText(row, 1), c.read) << c.written;
        ++row;
    }
    // A date-formatted number reads as a date; an error value cannot be read as text.
    std::shared_ptr<CWorksheet> sheet;
    ASSERT_TRUE(xl.GetSheet(1, sheet));
    // Stored directly as a number, so that the number format alone decides whether it reads as a
    // date.
    sheet->SetNumber(20, 1, 45292);  // 2024-01-01
    ASSERT_TRUE(xl.SetNumberFormat(20, 1, "yyyy-mm-dd"));
    // The format makes the value a date but does not set the layout of the text: yyyy-mm-dd still
    // reads as month/day/year without leading zeros.
    EXPECT_EQ(xl.GetCellText(20, 1), "1/1/2024");
    // Kind and text are set on the cell itself, so the reader meets a true error value and not a
    // text that looks like one.
    CWorkbookCell& error = sheet->TouchCell(21, 1);
    error.kind = ECellKind::Error;
    error.text = "#N/A";
    EXPECT_THROW(xl.GetCellText(21, 1), COleException);
}

// A text that holds a NUL would be read cut short at it: the cell is refused, named with its
// sheet and workbook, through both readers of cells; a workbook the engine refuses is named with
// the cause by the opening that reports instead of throwing.
TEST(ExcelWrapper, ATextHoldingANulIsRefusedNamingItsCell) {
    CExcelWrapper xl;
    ASSERT_TRUE(xl.CreateApplication(FALSE));
    ASSERT_TRUE(xl.OpenWorkbook(nullptr));
    std::shared_ptr<CWorksheet> sheet;
    ASSERT_TRUE(xl.GetSheet(1, sheet));
    // The explicit length 7 counts FLOOR, the NUL and X. Without it the string would end at the
    // NUL and the cell would hold a plain "FLOOR".
    sheet->SetText(3, 2, std::string("FLOOR\0X", 7));
    // Round 0 reads through the current sheet, round 1 through a sheet index; both must refuse the
    // same cell, row 3 and column 2, as B3.
    for (int nReader = 0; nReader < 2; ++nReader) {
        try {
            nReader ? xl.GetSheetCellText(1, 3, 2) : xl.GetCellText(3, 2);
            ADD_FAILURE() << "read " << nReader;
        } catch (const COleDispatchException& e) {
            EXPECT_NE(e.m_strDescription.Find("B3"), -1) << e.m_strDescription;
            EXPECT_NE(e.m_strDescription.Find(sheet->GetName()), -1) << e.m_strDescription;
            EXPECT_NE(e.m_strDescription.Find(xl.GetFullName()), -1) << e.m_strDescription;
        }
    }
    const CString strText = TempPath("no_workbook.xls");
    {
        // The inner scope closes the file before the wrapper opens it, so the content is on disk
        // by then.
        CFile f(strText, CFile::modeCreate | CFile::modeWrite);
        f.Write("no workbook", 11);
    }
    CString strCause;
    // This form returns FALSE and puts the cause in its second argument; the form with a path
    // alone throws, as the missing.xlsx check in the saving test shows.
    EXPECT_FALSE(xl.OpenWorkbook(strText, strCause));
    EXPECT_NE(strCause.Find(strText), -1) << strCause;
    EXPECT_NE(strCause.Find("neither"), -1) << strCause;
    CFile::Remove(strText);
}

TEST(ExcelWrapper, SavingFollowsTheFormatRuleAndShowsVisibleWorkbooks) {
    g_launched.clear();
    CString path = TempPath("plan.xls");
    {
        CExcelWrapper xl;
        ASSERT_TRUE(xl.CreateApplication(TRUE));
        ASSERT_TRUE(xl.OpenWorkbook(nullptr));
        ASSERT_TRUE(xl.SetCellText(1, 1, "plan"));
        EXPECT_TRUE(g_launched.empty());  // nothing to show before the workbook has a file
        // The format number has to suit the file's extension: for the same .xls path 6 is refused
        // and 43 accepted. The refused save must not launch anything either, which the count of
        // exactly 1 after the good save confirms.
        EXPECT_THROW(xl.SaveWorkbook(path, 6), COleDispatchException);
        ASSERT_TRUE(xl.SaveWorkbook(path, 43));
        ASSERT_EQ(g_launched.size(), 1u);
        EXPECT_EQ(g_launched[0], path.str());
        EXPECT_EQ(xl.GetFullName(), path);
        ASSERT_TRUE(xl.SetCellText(1, 2, "more"));
        // A null path with format 0 saves to the file the workbook already has. It does not launch
        // again: the count is still 1 after the block.
        ASSERT_TRUE(xl.SaveWorkbook(nullptr, 0));
        // With FALSE the changes are not saved, and the path given beside it is ignored.
        EXPECT_TRUE(xl.CloseWorkbook(FALSE, TempPath("not-written.xlsx")));
    }
    EXPECT_FALSE(FileExists(TempPath("not-written.xlsx")));
    EXPECT_EQ(g_launched.size(), 1u);

    CExcelWrapper xl;
    ASSERT_TRUE(xl.CreateApplication(FALSE));
    ASSERT_TRUE(xl.OpenWorkbook(path));
    // Finding "more" proves that the save without a path reached the file.
    EXPECT_EQ(xl.GetCellText(1, 2), "more");
    // The two openings differ on a missing file: OpenWorkbook throws, OpenOtherWorkbook returns
    // FALSE. A workbook is still there afterwards for the next write.
    EXPECT_THROW(xl.OpenWorkbook(TempPath("missing.xlsx")), COleDispatchException);
    EXPECT_FALSE(xl.OpenOtherWorkbook(TempPath("missing.xlsx")));
    // Making it visible shows its changes in a private copy; the user's file stays as saved.
    ASSERT_TRUE(xl.SetCellText(3, 3, "shown"));
    ASSERT_TRUE(xl.SetVisible(TRUE));
    ASSERT_EQ(g_launched.size(), 2u);
    EXPECT_NE(g_launched[1], path.str());
    // Both files are loaded afresh from disk, so the checks see what was written and not the
    // workbook in memory. FindCell gives null for a cell the saved file does not have.
    EXPECT_EQ(CWorkbook::Load(g_launched[1].c_str())->GetSheet(1)->FindCell(3, 3)->text, "shown");
    EXPECT_EQ(CWorkbook::Load(path)->GetSheet(1)->FindCell(3, 3), nullptr);
}

TEST(ExcelWrapper, OnlyAnApplicationItStartedIsQuit) {
    CExcelWrapper owner;
    ASSERT_TRUE(owner.CreateApplication(FALSE));
    ASSERT_TRUE(owner.OpenWorkbook(nullptr));
    ASSERT_TRUE(owner.SetCellText(1, 1, "the user's work"));
    {
        CExcelWrapper attached;
        // Attaching with TRUE also takes up the workbook already open, so the owner's text can be
        // read at once.
        ASSERT_TRUE(attached.AttachRunningApplication(TRUE));
        EXPECT_EQ(attached.GetCellText(1, 1), "the user's work");
        // Reports success although the application must live on: for an attached one, quitting
        // just lets go of it. The checks after both blocks confirm that it still runs with its one
        // workbook.
        EXPECT_TRUE(attached.QuitAndTerminate());
    }
    {
        CExcelWrapper attached;
        ASSERT_TRUE(attached.AttachRunningApplication(FALSE));
    }  // destroyed while holding the application
    // This shared pointer keeps the object alive past the owner's Quit, so HasQuit can still be
    // asked when GetRunning already answers null.
    auto running = CWorkbookApplication::GetRunning();
    ASSERT_NE(running, nullptr);
    EXPECT_FALSE(running->HasQuit());
    EXPECT_EQ(running->GetWorkbookCount(), 1);
    EXPECT_EQ(owner.GetCellText(1, 1), "the user's work");

    EXPECT_TRUE(owner.Quit());
    EXPECT_TRUE(running->HasQuit());
    EXPECT_EQ(CWorkbookApplication::GetRunning(), nullptr);
    CExcelWrapper late;
    EXPECT_FALSE(late.AttachRunningApplication(TRUE));
}

TEST(ExcelWrapper, MacrosReportThatTheyCannotRun) {
    // Static, so the handler can append to it without a capture; cleared because it would
    // otherwise keep its entries when the test is repeated in one process.
    static std::vector<CString> messages;
    messages.clear();
    kvtest::CTestContext context;
    context.onMessage = [](UINT, const CString& text) { messages.push_back(text); };
    CExcelWrapper xl;
    EXPECT_FALSE(xl.RunMacro("Update"));
    EXPECT_TRUE(messages.empty());  // without an application the check fails first
    ASSERT_TRUE(xl.CreateApplication(FALSE));
    ASSERT_TRUE(xl.OpenWorkbook(nullptr));
    EXPECT_FALSE(xl.RunMacro("Update"));
    EXPECT_FALSE(xl.RunBookMacro("Macros.xlsm", "Import", 3));
    ASSERT_EQ(messages.size(), 2u);
    // A macro named without a book is qualified with the current workbook's quoted name;
    // RunBookMacro uses the book name it is given.
    EXPECT_NE(messages[0].str().find("'Book"), std::string::npos) << messages[0].GetString();
    EXPECT_NE(messages[1].str().find("'Macros.xlsm'!Import"), std::string::npos) << messages[1].GetString();
}

TEST(ExcelWrapper, RangeMembersFormatTheCurrentSheet) {
    CExcelWrapper xl;
    ASSERT_TRUE(xl.CreateApplication(FALSE));
    ASSERT_TRUE(xl.OpenWorkbook(nullptr));
    // The wrapper and this pointer share one sheet, so a style set through the wrapper can be read
    // here straight away.
    std::shared_ptr<CWorksheet> s;
    ASSERT_TRUE(xl.GetSheet(1, s));

    CWorkbookRange range;
    // An end row and end column of 0 mean the single start cell.
    xl.GetRange(range, 2, 3, 0, 0);
    EXPECT_EQ(range.rect, (CCellRect{2, 3, 2, 3}));
    // Corners may come in any order: (4,4) to (2,1) is sorted into rows 2 to 4, columns 1 to 4.
    xl.GetRange(range, 4, 4, 2, 1);
    EXPECT_EQ(range.rect, (CCellRect{2, 1, 4, 4}));
    EXPECT_EQ(range.sheet, s);

    // The last argument is an index into the colour palette, while the style holds the resulting
    // red-green-blue value: 6 gives 0xFFFF00. The palette ends at 56, so 57 throws;
    // xlColorIndexNone removes the fill.
    ASSERT_TRUE(xl.SetInteriorColor(1, 1, 2, 2, 6));
    EXPECT_EQ(s->GetStyle(2, 2).fillColor, 0xFFFF00);
    ASSERT_TRUE(xl.SetInteriorColor(2, 2, 2, 2, xlColorIndexNone));
    EXPECT_TRUE(s->GetStyle(2, 2).fillPattern.empty());
    EXPECT_THROW(xl.SetInteriorColor(1, 1, 1, 1, 57), COleDispatchException);
    ASSERT_TRUE(xl.SetFontColor(1, 1, 1, 1, 3));
    EXPECT_EQ(s->GetStyle(1, 1).fontColor, 0xFF0000);
    ASSERT_TRUE(xl.SetFontBold(1, 1, 1, 1, 1));
    EXPECT_TRUE(s->GetStyle(1, 1).bold);

    // An edge border touches the outer side of the block alone: of rows 1 to 2, row 2 gets the
    // bottom line and row 1 none.
    ASSERT_TRUE(xl.SetBorder(1, 1, 2, 3, xlEdgeBottom, xlContinuous, xlMedium, 5));
    EXPECT_EQ(s->GetStyle(2, 3).bottom, (CWorkbookBorder{EBorderLine::Medium, 0x0000FF}));
    EXPECT_EQ(s->GetStyle(1, 3).bottom.line, EBorderLine::None);
    // An inside border is set on both cells that share the line, right of column 1 and left of
    // column 2, and leaves the outer side of column 3 free.
    ASSERT_TRUE(xl.SetBorder(1, 1, 2, 3, xlInsideVertical, xlDash, xlThin, -1));
    EXPECT_EQ(s->GetStyle(1, 1).right.line, EBorderLine::Dashed);
    EXPECT_EQ(s->GetStyle(1, 2).left.line, EBorderLine::Dashed);
    EXPECT_EQ(s->GetStyle(1, 3).right.line, EBorderLine::None);
    EXPECT_THROW(xl.SetBorder(1, 1, 1, 1, 99, xlContinuous, xlThin, -1), COleDispatchException);

    ASSERT_TRUE(xl.SetCellText(5, 1, "a fairly long text"));
    ASSERT_TRUE(xl.SetMergeCells(5, 1, 5, 3, 1));
    EXPECT_EQ(s->GetMerges().size(), 1u);
    ASSERT_TRUE(xl.SetCellText(6, 2, "wide enough?"));
    ASSERT_TRUE(xl.AutoFitColumns(1, 2));
    EXPECT_DOUBLE_EQ(s->GetColumnWidth(1), s->GetDefaultColumnWidth());  // merged cells do not count
    // The text has 12 characters, so a column that fits it must be wider than 12.
    EXPECT_GT(s->GetColumnWidth(2), 12);
    // Unmerging through one cell inside, column 2, dissolves the whole merge over columns 1 to 3.
    ASSERT_TRUE(xl.SetMergeCells(5, 2, 5, 2, 0));
    EXPECT_TRUE(s->GetMerges().empty());

    ASSERT_TRUE(xl.SetRowColor(8, 2, 4));
    // Column 50 holds no text, which shows that the fill is not limited to cells in use.
    EXPECT_EQ(s->GetStyle(8, 50).fillColor, 0x00FF00);
    ASSERT_TRUE(xl.AddComment(8, 1, "why"));
    EXPECT_THROW(xl.AddComment(8, 1, "twice"), COleDispatchException);
    ASSERT_TRUE(xl.AddHyperlink(9, 1, "Sheet 2", "to the data"));
    EXPECT_EQ(xl.GetCellText(9, 1), "to the data");
    // The link goes to A1 of the named sheet, and the name is quoted because of its blank.
    EXPECT_EQ(s->GetHyperlinks()[0].location, "'Sheet 2'!A1");
    EXPECT_TRUE(s->GetStyle(9, 1).underline);
    EXPECT_EQ(s->GetStyle(9, 1).fontSize, 11);

    // Copies rows 8 to 9 in before row 1. The copy of row 9 lands in row 2, the original moves
    // from 9 to 11, and the fill of row 8 appears in row 1.
    ASSERT_TRUE(xl.CopyInsertRows(8, 9, 1));
    EXPECT_EQ(xl.GetCellText(2, 1), "to the data");
    EXPECT_EQ(xl.GetCellText(11, 1), "to the data");
    EXPECT_EQ(s->GetStyle(1, 50).fillColor, 0x00FF00);
    // Takes the two copied rows out again, so the original text is back in row 9. The steps below
    // build on these positions: the copy at (20,4) moves to column 5 with the inserted column and
    // to row 21 with the inserted row.
    ASSERT_TRUE(xl.DeleteRows(1, 2));
    EXPECT_EQ(xl.GetCellText(9, 1), "to the data");
    ASSERT_TRUE(xl.CopyRangeTo(9, 1, 9, 1, 20, 4));
    EXPECT_EQ(xl.GetCellText(20, 4), "to the data");
    ASSERT_TRUE(xl.InsertColumnAtCell(1, 1));
    EXPECT_EQ(xl.GetCellText(20, 5), "to the data");
    ASSERT_TRUE(xl.InsertRow(1));
    EXPECT_EQ(xl.GetCellText(21, 5), "to the data");
    EXPECT_TRUE(xl.DeleteAllShapes());
}

TEST(ExcelWrapper, ChartsOfTheCurrentSheetAreFoundRenamedAndPointedAtTheirData) {
    CExcelWrapper xl;
    EXPECT_EQ(xl.FindChart("C"), -1);
    EXPECT_FALSE(xl.RenameChart(1, "D"));
    EXPECT_FALSE(xl.SetChartSourceData(1, 1, 1, 2, 2));
    EXPECT_FALSE(xl.SetChartTitle(1, "T"));
    EXPECT_TRUE(xl.DeleteAllShapes());  // needs nothing

    ASSERT_TRUE(xl.CreateApplication(FALSE));
    ASSERT_TRUE(xl.OpenWorkbook(nullptr));
    ASSERT_TRUE(xl.ActivateSheet("Sheet2"));
    std::shared_ptr<CWorksheet> s;
    ASSERT_TRUE(xl.GetSheet(2, s));
    // The chart is put on the sheet directly, and lookups then number charts from 1.
    s->AddChart("C", {1, 1, 10, 5});
    EXPECT_EQ(xl.FindChart("C"), 1);
    EXPECT_FALSE(xl.RenameChart(2, "D"));
    EXPECT_FALSE(xl.SetChartSourceData(1, 0, 1, 2, 2));
    ASSERT_TRUE(xl.RenameChart(1, "C_1"));
    EXPECT_EQ(xl.FindChart("C"), -1);
    // The block is given in any corner order; its first column gives the categories.
    ASSERT_TRUE(xl.SetChartSourceData(1, 9, 42, 3, 40));
    ASSERT_TRUE(xl.SetChartTitle(1, "1/1. P-Ave[B]"));
    // A reference into the sheet's own list, so it is read before DeleteAllShapes empties that
    // list.
    const CWorkbookChart& c = s->GetCharts()[0];
    EXPECT_EQ(c.name, "C_1");
    EXPECT_EQ(c.title, "1/1. P-Ave[B]");
    // Columns 40 to 42 are AN, AO and AP (40 = 1*26 + 14). Row 3 of the block gives the series
    // names and rows 4 to 9 the values, so each column after the first becomes one series over the
    // shared categories in AN.
    EXPECT_EQ(c.series, (std::vector<CWorkbookChartSeries>{{"'Sheet2'!$AO$3", "'Sheet2'!$AN$4:$AN$9", "'Sheet2'!$AO$4:$AO$9"},
                                                            {"'Sheet2'!$AP$3", "'Sheet2'!$AN$4:$AN$9", "'Sheet2'!$AP$4:$AP$9"}}));
    EXPECT_THROW(xl.SetChartSourceData(1, 3, 40, 3, 42), COleDispatchException);  // a header without values
    ASSERT_TRUE(xl.ActivateSheet("Sheet1"));
    EXPECT_EQ(xl.FindChart("C_1"), -1);  // the current sheet's charts only
    ASSERT_TRUE(xl.ActivateSheet("Sheet2"));
    // Sheet2 has to be current again, since this acts on the current sheet; charts count as shapes
    // and go too.
    EXPECT_TRUE(xl.DeleteAllShapes());
    EXPECT_EQ(s->GetChartCount(), 0);
}
