/*
 * Checks the workbook engine by building books in memory, saving them, and comparing what is read
 * back with what was put in. MakeRichBook supplies the common content for the round trip, the
 * damaged packages and the file type test, while small packages put together from XML strings
 * reach input that has to be refused. CellText and CellNumber turn a missing cell into a plain
 * value, so most checks need no null test. The failed-save and launcher tests replace process-wide
 * settings and restore them afterwards, because later tests run in the same process.
 */
#include "platform/workbook/Workbook.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/resource.h>

#include "platform/base/Path.h"
#include "platform/workbook/WorkbookApplication.h"
#include "platform/workbook/XlsxParts.h"

namespace {

// Binary mode leaves the bytes untouched, so two results can be compared for an identical file. A
// file that cannot be opened gives an empty string.
std::string ReadAll(const char* path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// A missing cell and a cell with empty text both give "", so a test that must tell them apart
// calls FindCell itself.
std::string CellText(const CWorksheet& sheet, int row, int col) {
    const CWorkbookCell* c = sheet.FindCell(row, col);
    return c ? c->text : std::string();
}

// -999 means that the cell is missing or does not hold a number; a test should not use it as a
// real value.
double CellNumber(const CWorksheet& sheet, int row, int col) {
    const CWorkbookCell* c = sheet.FindCell(row, col);
    return c && c->kind == ECellKind::Number ? c->number : -999;
}

// A workbook with a bit of everything the engine keeps.
std::shared_ptr<CWorkbook> MakeRichBook() {
    auto book = CWorkbook::CreateNew(3);
    // The space, ampersand and angle brackets force escaping in the XML and quoting in the link to
    // this sheet below.
    book->RenameSheet(2, "Data & <more>");
    auto s1 = book->GetSheet(1);
    s1->SetText(1, 1, "Title");
    s1->SetText(1, 3, "lost");  // inside the merge below: dropped
    // Rectangles are top, left, bottom, right, counted from 1, so this is A1:D1. It has to follow
    // the write to C1, because the merge is what drops that text.
    s1->Merge({1, 1, 1, 4});
    s1->SetNumber(2, 1, 1.5);
    s1->SetNumber(2, 2, -3e-7);
    // Leading spaces, a tab, a control character and text that looks like an _xHHHH_ escape:
    // unless the writer escapes that last piece as well, it would read back as the letter A.
    s1->SetText(2, 3, "  spaced\ttab\x01control_x0041_");
    // Column 27 is the first one with two letters.
    s1->SetText(3, 27, "AA3");
    s1->ChangeStyle({2, 1, 2, 2}, [](CWorkbookStyle& s) {
        s.fillPattern = "solid";
        s.fillColor = 0xFFFF00;
        s.bold = true;
        s.fontColor = 0xFF0000;
        s.fontSize = 14;
        s.left = {EBorderLine::Thin, 0x0000FF};
        s.bottom = {EBorderLine::MediumDashed, kNoColor};
        s.numberFormat = "0.000";
        s.horizontal = "center";
        s.wrapText = true;
    });
    s1->SetColumnWidth(1, 20.5);
    s1->SetRowHeight(2, 30);
    s1->AddComment(2, 1, "a note\nwith two lines", "me");
    // A link inside the workbook leaves the address empty and fills the location; the next one, to
    // the outside, does the reverse.
    s1->AddHyperlink({{3, 1, 3, 1}, "", "'Data & <more>'!A1", "tip", "go"});
    s1->AddHyperlink({{4, 1, 4, 2}, "https://example.invalid/a?b=1&c=2", "", "", ""});
    auto s2 = book->GetSheet(2);
    s2->SetText(5, 5, "second");
    s2->SetNumber(6, 5, 42);
    // Sheet 2 rather than the first, so that a lost active sheet would show after reading back.
    book->SetActiveSheet(2);
    return book;
}

}  // namespace

TEST(WorkbookReferences, LettersAndParsing) {
    EXPECT_EQ(ColumnLetters(1), "A");
    EXPECT_EQ(ColumnLetters(26), "Z");
    EXPECT_EQ(ColumnLetters(27), "AA");
    // Letters count in base 26 without a zero digit: 26 * 26 + 26 = 702 is ZZ, and 703 needs a
    // third letter.
    EXPECT_EQ(ColumnLetters(702), "ZZ");
    EXPECT_EQ(ColumnLetters(703), "AAA");
    EXPECT_EQ(ColumnLetters(16384), "XFD");
    // One past the last column gives an empty string, not an exception.
    EXPECT_EQ(ColumnLetters(16385), "");

    struct Case { const char* text; bool ok; int row, col; };
    // Dollar signs and lower case are accepted, and AB is 1 * 26 + 2 = 28. Refused are row 0, one
    // past the last row or column, a trailing space, and a run of digits too long for an int.
    const Case cases[] = {
        {"A1", true, 1, 1},       {"$AB$7", true, 7, 28},  {"xfd1048576", true, 1048576, 16384},
        {"XFE1", false, 0, 0},    {"A1048577", false, 0, 0}, {"A0", false, 0, 0},
        {"1A", false, 0, 0},      {"A", false, 0, 0},      {"AAAA1", false, 0, 0},
        {"A1 ", false, 0, 0},     {"A99999999999", false, 0, 0}, {"", false, 0, 0},
    };
    for (const Case& c : cases) {
        int row = 0, col = 0;
        EXPECT_EQ(ParseCellReference(c.text, row, col), c.ok) << c.text;
        // The outputs are compared on success only; what a refused reference leaves in them is not
        // fixed here.
        if (c.ok) {
            EXPECT_EQ(std::make_pair(row, col), std::make_pair(c.row, c.col)) << c.text;
        }
    }
    CCellRect r;
    // The corners may come in either order: C4:A1 is put in order as top 1, left 1, bottom 4,
    // right 3.
    ASSERT_TRUE(ParseRectReference("C4:A1", r));
    EXPECT_EQ(r, (CCellRect{1, 1, 4, 3}));
    EXPECT_FALSE(ParseRectReference("A1:", r));
}

TEST(Workbook, WrittenWorkbookReadsBackWhole) {
    auto book = MakeRichBook();
    const std::string bytes = book->SaveXlsx();
    auto copy = CWorkbook::LoadXlsx(bytes.data(), bytes.size());

    ASSERT_EQ(copy->GetSheetCount(), 3);
    EXPECT_EQ(copy->GetSheet(2)->GetName(), "Data & <more>");
    EXPECT_EQ(copy->GetActiveSheet(), 2);
    auto s = copy->GetSheet(1);
    EXPECT_EQ(CellText(*s, 1, 1), "Title");
    // The merged-away cell must be absent altogether, which CellText could not tell from an empty
    // one.
    EXPECT_EQ(s->FindCell(1, 3), nullptr);
    EXPECT_EQ(CellNumber(*s, 2, 1), 1.5);
    // Compared exactly, so the writer has to print enough digits to get the same double back.
    EXPECT_EQ(CellNumber(*s, 2, 2), -3e-7);
    EXPECT_EQ(CellText(*s, 2, 3), "  spaced\ttab\x01control_x0041_");
    EXPECT_EQ(CellText(*s, 3, 27), "AA3");
    ASSERT_EQ(s->GetMerges().size(), 1u);
    EXPECT_EQ(s->GetMerges()[0], (CCellRect{1, 1, 1, 4}));

    // B2 is the far end of the styled range A2:B2, so this also shows that the change reached past
    // the first cell.
    const CWorkbookStyle& st = s->GetStyle(2, 2);
    EXPECT_EQ(st.fillPattern, "solid");
    EXPECT_EQ(st.fillColor, 0xFFFF00);
    EXPECT_TRUE(st.bold);
    EXPECT_EQ(st.fontColor, 0xFF0000);
    EXPECT_EQ(st.fontSize, 14);
    EXPECT_EQ(st.left, (CWorkbookBorder{EBorderLine::Thin, 0x0000FF}));
    EXPECT_EQ(st.bottom.line, EBorderLine::MediumDashed);
    EXPECT_EQ(st.numberFormat, "0.000");
    EXPECT_EQ(st.horizontal, "center");
    EXPECT_TRUE(st.wrapText);
    // A1 lies outside the styled range and must still have the default style.
    EXPECT_EQ(s->GetStyle(1, 1), CWorkbookStyle());

    EXPECT_DOUBLE_EQ(s->GetColumnWidth(1), 20.5);
    // A column without a width of its own answers with the sheet's default.
    EXPECT_DOUBLE_EQ(s->GetColumnWidth(2), s->GetDefaultColumnWidth());
    EXPECT_DOUBLE_EQ(s->GetRowHeight(2), 30);

    ASSERT_NE(s->FindComment(2, 1), nullptr);
    EXPECT_EQ(s->FindComment(2, 1)->text, "a note\nwith two lines");
    EXPECT_EQ(s->FindComment(2, 1)->author, "me");
    ASSERT_EQ(s->GetHyperlinks().size(), 2u);
    EXPECT_EQ(s->GetHyperlinks()[0].location, "'Data & <more>'!A1");
    EXPECT_EQ(s->GetHyperlinks()[0].display, "go");
    EXPECT_EQ(s->GetHyperlinks()[1].address, "https://example.invalid/a?b=1&c=2");
    EXPECT_EQ(s->GetHyperlinks()[1].ref, (CCellRect{4, 1, 4, 2}));
    EXPECT_EQ(CellNumber(*copy->GetSheet(2), 6, 5), 42);

    // Writing is repeatable byte for byte.
    EXPECT_TRUE(copy->SaveXlsx() == bytes);
}

// Each case spoils one thing and looks for a piece of the message, so changing the wording of
// these errors can fail the test.
TEST(Workbook, DamagedPackagesAreRefusedWithAReason) {
    const std::string good = MakeRichBook()->SaveXlsx();
    // The parts of a minimal valid package, each case replacing or dropping some.
    auto minimal = [](std::string sheet, std::string strings) {
        // Keep the order: cases below replace the workbook part as index 1 and its relationships
        // as index 2. One target is relative to xl/, the other absolute, and both must resolve.
        std::vector<std::pair<std::string, std::string>> parts = {
            {"_rels/.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"r1\" "
             "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml",
             "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships><Relationship Id=\"r1\" Type=\"x/worksheet\" Target=\"worksheets/s.xml\"/>"
             "<Relationship Id=\"r2\" Type=\"x/sharedStrings\" Target=\"/xl/strings.xml\"/></Relationships>"},
            {"xl/worksheets/s.xml", std::move(sheet)},
            {"xl/strings.xml", std::move(strings)},
        };
        return parts;
    };
    // Only index 0 exists, so the cases that ask for shared string 1 or -1 have nothing to find.
    const std::string sst = "<sst><si><t>one</t></si></sst>";
    // The data goes in without escaping, which lets a case pass in XML with an unclosed tag.
    auto withSheet = [&](const std::string& data) { return PackXlsxParts(minimal("<worksheet><sheetData>" + data + "</sheetData></worksheet>", sst)); };

    // The minimal package itself reads.
    const std::string valid = withSheet("<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c><v>7</v></c></row>");
    auto ok = CWorkbook::LoadXlsx(valid.data(), valid.size());
    EXPECT_EQ(CellText(*ok->GetSheet(1), 2, 2), "one");
    // The second cell has no r attribute, so it takes the column after B2, which is C2.
    EXPECT_EQ(CellNumber(*ok->GetSheet(1), 2, 3), 7);
    // Numbers beyond the range of doubles, or undefined, read as the error value a spreadsheet
    // shows for them (the reader of the cell names it); one below the range is 0.
    const std::string unbounded = withSheet("<row><c><v>1e400</v></c><c><v>NaN</v></c><c><v>-inf</v></c><c><v>1e-400</v></c></row>");
    auto edges = CWorkbook::LoadXlsx(unbounded.data(), unbounded.size());
    for (int c = 1; c <= 3; ++c) {
        ASSERT_NE(edges->GetSheet(1)->FindCell(1, c), nullptr) << c;
        EXPECT_EQ(edges->GetSheet(1)->FindCell(1, c)->kind, ECellKind::Error) << c;
        EXPECT_EQ(edges->GetSheet(1)->FindCell(1, c)->text, "#NUM!") << c;
    }
    // Too small for a double, the value becomes 0 but stays a number; any other kind of cell would
    // give -999 here.
    EXPECT_EQ(CellNumber(*edges->GetSheet(1), 1, 4), 0);

    // Removes the part but leaves the relationship that names it, so the reader follows a target
    // that is not in the package.
    auto dropped = [&](const char* name) {
        auto parts = minimal("<worksheet/>", sst);
        std::erase_if(parts, [&](const auto& p) { return p.first == name; });
        return PackXlsxParts(parts);
    };
    auto leaving = minimal("<worksheet/>", sst);
    // Starting from xl/, one step up reaches the root of the package and the next two go beyond
    // it.
    leaving[2].second = "<Relationships><Relationship Id=\"r1\" Type=\"x/worksheet\" Target=\"../../../etc/passwd\"/></Relationships>";
    auto twice = minimal("<worksheet/>", sst);
    // The names differ only in case. Both entries use the same valid sheet part, so the name is
    // the only thing to refuse.
    twice[1].second = "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"r1\"/><sheet name=\"s\" r:id=\"r1\"/></sheets></workbook>";
    // 2 << 20 is 2097152 spaces, which pack into very little but unpack to twice the limit set in
    // small. The XML itself is well-formed, so only the size can be refused.
    auto bomb = minimal("<worksheet><sheetData/>" + std::string(2 << 20, ' ') + "</worksheet>", sst);

    // The expected text is searched for anywhere in the message; empty limits mean the engine's
    // defaults.
    struct Case { const char* what; std::string bytes; const char* expected; CWorkbookLimits limits; };
    CWorkbookLimits small;
    small.maxPartSize = 1 << 20;
    CWorkbookLimits fewCells;
    fewCells.maxCells = 2;
    // A zip keeps its directory at the end, so the half package has lost it.
    const Case cases[] = {
        {"not a zip", "PK\x03\x04 garbage", "damaged", {}},
        {"cut short", good.substr(0, good.size() / 2), "damaged", {}},
        {"workbook part missing", dropped("xl/workbook.xml"), "xl/workbook.xml is missing", {}},
        {"sheet part missing", dropped("xl/worksheets/s.xml"), "xl/worksheets/s.xml is missing", {}},
        {"XML that does not parse", withSheet("<row><c><v>1</v></row>"), "not well-formed", {}},
        {"shared string out of range", withSheet("<row><c r=\"A1\" t=\"s\"><v>1</v></c></row>"), "shared string \"1\"", {}},
        {"negative shared string", withSheet("<row><c t=\"s\"><v>-1</v></c></row>"), "shared string", {}},
        {"row beyond the sheet", withSheet("<row r=\"2000000\"><c><v>1</v></c></row>"), "bad r value", {}},
        {"cell beyond the sheet", withSheet("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), "out of place", {}},
        {"cell in the wrong row", withSheet("<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>"), "out of place", {}},
        {"number that is none", withSheet("<row><c><v>1x</v></c></row>"), "no number", {}},
        {"path leaving the package", PackXlsxParts(leaving), "leaves the package", {}},
        {"two sheets of one name", PackXlsxParts(twice), "sheet name \"s\" is not valid", {}},
        {"part expanding past the limit", PackXlsxParts(bomb), "size limit", small},
        {"more cells than allowed", withSheet("<row><c><v>1</v></c><c><v>2</v></c><c><v>3</v></c></row>"), "more than 2 cells", fewCells},
    };
    for (const Case& c : cases) {
        try {
            CWorkbook::LoadXlsx(c.bytes.data(), c.bytes.size(), c.limits);
            // Reached only when nothing was thrown. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << c.what << ": read without error";
        } catch (const CWorkbookException& e) {
            EXPECT_NE(e.m_strText.str().find(c.expected), std::string::npos) << c.what << ": " << e.m_strText.GetString();
        }
    }
}

TEST(Workbook, FileTypesAreToldApartByContent) {
    CString path = PathJoin(GetPrivateTempFolder(), "plain.xls");
    // The temporary stream is destroyed at the end of this statement, so the text is written out
    // and the file closed before Load opens it.
    std::ofstream(path.GetString()) << "a,b\n1,2\n";
    try {
        CWorkbook::Load(path);
        ADD_FAILURE() << "a text file was read as a workbook";
    } catch (const CWorkbookException& e) {
        EXPECT_NE(e.m_strText.str().find("neither"), std::string::npos) << e.m_strText.GetString();
    }
    // A missing file raises the same exception type as an unreadable one, so callers need a single
    // handler.
    EXPECT_THROW(CWorkbook::Load(PathJoin(GetPrivateTempFolder(), "missing.xlsx")), CWorkbookException);

    // An Office Open XML workbook under an .xls name reads as what it is.
    CString xlsxNamedXls = PathJoin(GetPrivateTempFolder(), "really-xlsx.xls");
    MakeRichBook()->SaveAs(xlsxNamedXls);
    EXPECT_EQ(CellText(*CWorkbook::Load(xlsxNamedXls)->GetSheet(1), 1, 1), "Title");
}

TEST(Workbook, LegacyWorkbookReads) {
    auto book = CWorkbook::Load((std::string(KV_FIXTURES_DIR) + "/workbook/small.xls").c_str());
    ASSERT_EQ(book->GetSheetCount(), 2);
    EXPECT_EQ(book->GetSheet(1)->GetName(), "Sensors");
    EXPECT_EQ(book->GetSheet(2)->GetName(), "Plan 2");
    auto s = book->GetSheet(1);
    EXPECT_EQ(CellText(*s, 1, 1), "Name");
    EXPECT_EQ(CellText(*s, 2, 1), "Accel 1");
    EXPECT_EQ(CellNumber(*s, 2, 2), 0.25);
    EXPECT_EQ(CellNumber(*s, 3, 2), 12);
    // The two bytes are a UTF-8 umlaut: text from the legacy format arrives as UTF-8.
    EXPECT_EQ(CellText(*s, 3, 1), "Mikrofon \xC3\xA4");
    // A date keeps its serial number and gets a date format.
    EXPECT_EQ(CellNumber(*s, 4, 2), 45292);  // 2024-01-01
    // The serial number alone looks like any other number; only the format marks the cell as a
    // date.
    EXPECT_TRUE(IsDateFormat(s->GetStyle(4, 2).numberFormat));
    EXPECT_EQ(CellText(*book->GetSheet(2), 1, 1), "second sheet");
}

TEST(Workbook, FailedSaveLeavesTheOldFileWhole) {
    CString path = PathJoin(GetPrivateTempFolder(), "kept.xlsx");
    auto small = CWorkbook::CreateNew(1);
    small->GetSheet(1)->SetText(1, 1, "old");
    small->SaveAs(path);
    // Taken before the failing save, both as the content to compare with and as the base of the
    // size limit.
    const std::string before = ReadAll(path);

    auto big = CWorkbook::CreateNew(1);
    // The multiplication makes each text different (7919, 15838 and so on), so that neither shared
    // strings nor compression shrink the file below the limit.
    for (int r = 1; r <= 2000; ++r) big->GetSheet(1)->SetText(r, 1, "text " + std::to_string(r * 7919));
    // A file size limit below the new workbook's size makes the write fail part way.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    // Going over the limit raises SIGXFSZ, which by default ends the process. With the signal
    // ignored, the write returns an error that SaveAs can turn into its exception.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tight = old;
    // Only the soft limit is lowered; the hard one stays, so the process may raise the soft one
    // again.
    tight.rlim_cur = before.size() + 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
    EXPECT_THROW(big->SaveAs(path), CWorkbookException);
    // The limit goes back before the handler, so the signal stays ignored for as long as the low
    // limit holds. It must also precede the checks, since it covers every file the process writes.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(ReadAll(path), before);
    // A failed save must not mark the workbook as saved, or the changes would look stored.
    EXPECT_FALSE(big->IsSaved());
    EXPECT_EQ(CellText(*CWorkbook::Load(path)->GetSheet(1), 1, 1), "old");
}

TEST(Workbook, SheetsAreNamedAddedCopiedAndDeleted) {
    struct Case { const char* name; bool ok; };
    // The limit is 31 characters: the name of 31 passes and the one of 32 does not. An apostrophe
    // is refused only at either end.
    const Case names[] = {
        {"Plan", true}, {"", false}, {"a/b", false}, {"x:y", false}, {"q?", false}, {"[x]", false}, {"a*", false},
        {"back\\slash", false}, {"'quoted", false}, {"quoted'", false}, {"it's", true},
        {"1234567890123456789012345678901", true}, {"12345678901234567890123456789012", false},
        {"\xE6\x97\xA5\xE6\x9C\xAC", true},
    };
    // CheckSheetName returns the reason for refusing a name, so an empty result means the name is
    // valid.
    for (const Case& c : names) EXPECT_EQ(CWorkbook::CheckSheetName(c.name).IsEmpty(), c.ok) << c.name;

    auto book = CWorkbook::CreateNew(3);
    EXPECT_EQ(book->FindSheet("Sheet2"), 2);
    // The lookup is exact in case, unlike the uniqueness check in the next line.
    EXPECT_EQ(book->FindSheet("sheet2"), -1);
    EXPECT_THROW(book->RenameSheet(1, "SHEET2"), CWorkbookException);  // names are unique without case
    EXPECT_THROW(book->RenameSheet(4, "x"), CWorkbookException);
    // The argument is the sheet to insert after, so the new one becomes number 2. Sheet1 to Sheet3
    // are taken, which makes its name Sheet4.
    auto added = book->AddSheet(1);
    EXPECT_EQ(added->GetName(), "Sheet4");
    EXPECT_EQ(book->IndexOf(added.get()), 2);

    book->GetSheet(1)->SetText(1, 1, "source");
    book->GetSheet(1)->Merge({2, 1, 2, 2});
    book->RenameSheet(1, "A name of exactly thirty-one ch");
    auto copy = book->CopySheet(1, 4);
    // The name already has 31 characters and the suffix " (2)" needs 4, so the base is cut to 27
    // to stay within the limit.
    EXPECT_EQ(copy->GetName(), "A name of exactly thirty-on (2)");
    EXPECT_EQ(book->IndexOf(copy.get()), 5);
    EXPECT_EQ(CellText(*copy, 1, 1), "source");
    EXPECT_EQ(copy->GetMerges().size(), 1u);
    // Changing the copy must leave the source alone: the two do not share cells.
    copy->SetText(1, 1, "changed");
    EXPECT_EQ(CellText(*book->GetSheet(1), 1, 1), "source");

    auto doomed = book->GetSheet(2);
    book->DeleteSheet(2);
    // The handle still works after the deletion but no longer belongs to a workbook, and editing
    // through it is refused.
    EXPECT_EQ(doomed->GetWorkbook(), nullptr);
    EXPECT_THROW(doomed->SetText(1, 1, "x"), CWorkbookException);
    while (book->GetSheetCount() > 1) book->DeleteSheet(1);
    // The last sheet cannot be deleted; a workbook keeps at least one.
    EXPECT_THROW(book->DeleteSheet(1), CWorkbookException);
}

TEST(Worksheet, RowsAndColumnsMoveWithWhatTheyHold) {
    auto book = CWorkbook::CreateNew(1);
    auto s = book->GetSheet(1);
    // Each number equals its starting row, so a value read later tells which row it came from.
    for (int r = 1; r <= 6; ++r) s->SetNumber(r, 1, r);
    s->ChangeStyle({2, 1, 2, 2}, [](CWorkbookStyle& st) { st.bold = true; });
    s->Merge({4, 2, 5, 3});
    s->AddComment(5, 1, "five", "");
    s->AddHyperlink({{6, 1, 6, 1}, "", "'Sheet1'!A1", "", ""});

    s->InsertRows(3, 2);  // the new rows 3 and 4 take row 2's formats
    EXPECT_EQ(CellNumber(*s, 2, 1), 2);
    // The new cell exists without a value, carrying the format taken from row 2.
    EXPECT_EQ(s->FindCell(3, 1)->kind, ECellKind::Empty);
    EXPECT_TRUE(s->GetStyle(4, 2).bold);
    EXPECT_EQ(CellNumber(*s, 5, 1), 3);
    // Everything from old row 3 down moves by 2: the merge from rows 4-5 to 6-7, the comment from
    // 5 to 7, the link from 6 to 8.
    EXPECT_EQ(s->GetMerges()[0], (CCellRect{6, 2, 7, 3}));
    EXPECT_NE(s->FindComment(7, 1), nullptr);
    EXPECT_EQ(s->GetHyperlinks()[0].ref.top, 8);

    s->DeleteRows(6, 6);  // cuts the merge to one row
    EXPECT_EQ(s->GetMerges()[0], (CCellRect{6, 2, 6, 3}));
    // Row 6 held the value 4; with it gone, the row of value 5 and its comment move up into its
    // place.
    EXPECT_EQ(CellNumber(*s, 6, 1), 5);
    EXPECT_NE(s->FindComment(6, 1), nullptr);
    // Takes the row of value 5 with its merge and comment. Only the row of value 6 is left, now
    // row 1, and its link has come along.
    s->DeleteRows(1, 6);
    EXPECT_EQ(CellNumber(*s, 1, 1), 6);
    EXPECT_TRUE(s->GetComments().empty());
    EXPECT_EQ(s->GetHyperlinks()[0].ref.top, 1);

    s->InsertColumns(1, 1);
    EXPECT_EQ(CellNumber(*s, 1, 2), 6);
    EXPECT_EQ(s->GetHyperlinks()[0].ref.left, 2);

    s->SetNumber(kMaxWorkbookRows, 1, 1);
    // The insert would push the cell in the last row off the sheet, so it is refused, and the
    // check below shows that the cell did not move.
    EXPECT_THROW(s->InsertRows(1, 1), CWorkbookException);
    EXPECT_EQ(CellNumber(*s, kMaxWorkbookRows, 1), 1);
}

TEST(Worksheet, InputAndMerges) {
    auto book = CWorkbook::CreateNew(1);
    auto s = book->GetSheet(1);
    struct Case { const char* input; ECellKind kind; double number; };
    // The whole input has to be a finite number in plain decimal form; anything else stays text.
    // So 1e999 is text when typed, whereas a number too large in a file reads as an error value.
    const Case inputs[] = {
        {"12", ECellKind::Number, 12}, {"-1.5e3", ECellKind::Number, -1500}, {"+4", ECellKind::Number, 4},
        {"1,5", ECellKind::Text, 0},   {" 12", ECellKind::Text, 0},          {"12 ", ECellKind::Text, 0},
        {"inf", ECellKind::Text, 0},   {"nan", ECellKind::Text, 0},          {"1e999", ECellKind::Text, 0},
        {"0x10", ECellKind::Text, 0},  {"abc", ECellKind::Text, 0},
    };
    for (const Case& c : inputs) {
        s->SetInput(1, 1, c.input);
        EXPECT_EQ(s->FindCell(1, 1)->kind, c.kind) << c.input;
        if (c.kind == ECellKind::Number) {
            EXPECT_EQ(s->FindCell(1, 1)->number, c.number) << c.input;
        }
    }
    s->SetInput(1, 1, "");
    // Empty input removes the cell instead of leaving a blank one.
    EXPECT_EQ(s->FindCell(1, 1), nullptr);

    s->SetText(1, 1, "keep");
    s->SetText(2, 2, "drop");
    s->Merge({1, 1, 2, 2});
    s->Merge({2, 2, 3, 3});  // overlaps: the first merge goes
    EXPECT_EQ(s->GetMerges().size(), 1u);
    EXPECT_EQ(CellText(*s, 1, 1), "keep");
    // The first merge emptied B2, and replacing that merge does not bring the text back.
    EXPECT_EQ(CellText(*s, 2, 2), "");
    // Touching a merge is enough to remove it: C3 is just one corner of B2:C3.
    s->Unmerge({3, 3, 3, 3});
    EXPECT_TRUE(s->GetMerges().empty());
    EXPECT_THROW(s->SetText(0, 1, "x"), CWorkbookException);
    EXPECT_THROW(s->SetText(1, kMaxWorkbookColumns + 1, "x"), CWorkbookException);
}

TEST(WorkbookClipboard, CopiesPastesAndInsertsRows) {
    auto book = CWorkbook::CreateNew(1);
    auto other = CWorkbook::CreateNew(1);
    auto s = book->GetSheet(1);
    s->SetText(1, 1, "a");
    s->SetText(1, 2, "b");
    s->ChangeStyle({1, 1, 1, 1}, [](CWorkbookStyle& st) { st.fillPattern = "solid", st.fillColor = 0x00FF00; });
    s->Merge({2, 1, 2, 2});
    s->SetRowHeight(2, 40);

    CWorkbookClipboard::Copy(*s, {1, 1, 2, 2}, false);
    // Across workbooks: formats travel by value.
    auto t = other->GetSheet(1);
    // F5 is where B1 will land when the block is pasted at E5, so the paste has to replace this
    // text.
    t->SetText(5, 6, "overwritten");
    CWorkbookClipboard::Paste(*t, 5, 5);
    EXPECT_EQ(CellText(*t, 5, 5), "a");
    EXPECT_EQ(CellText(*t, 5, 6), "b");
    EXPECT_EQ(t->GetStyle(5, 5).fillColor, 0x00FF00);
    // The block moves by 4 rows and 4 columns, so the merge A2:B2 arrives as E6:F6.
    EXPECT_EQ(t->GetMerges()[0], (CCellRect{6, 5, 6, 6}));
    // The block is two rows high and would run past the last row.
    EXPECT_THROW(CWorkbookClipboard::Paste(*t, kMaxWorkbookRows, 1), CWorkbookException);

    // With true, whole rows are copied: the rectangle covers column A only, yet the text of B1 and
    // the height of row 2 arrive too.
    CWorkbookClipboard::Copy(*s, {1, 1, 2, 1}, true);
    CWorkbookClipboard::InsertRows(*s, 1);
    EXPECT_EQ(CellText(*s, 1, 2), "b");
    EXPECT_DOUBLE_EQ(s->GetRowHeight(2), 40);
    EXPECT_EQ(CellText(*s, 3, 1), "a");
    // One merge came with the inserted rows; the other is the original, pushed down from row 2 to
    // row 4.
    EXPECT_EQ(s->GetMerges().size(), 2u);
}

// Showing never writes the workbook's own file: a saved workbook is shown from its file, a new
// or changed one as a private copy of what it holds now; each once.
TEST(WorkbookApplication, ShowsSavedFilesAndPrivateCopiesOnceThroughTheLauncher) {
    // Static, so the lambda below can reach it without a capture. It is cleared next because it
    // outlives a single run of the test.
    static std::vector<std::string> launched;
    launched.clear();
    SpreadsheetLauncher previous = SetSpreadsheetLauncher([](const char* path) {
        launched.push_back(path);
        return true;
    });
    auto ReadCell = [](const std::string& file) {
        auto shown = CWorkbook::Load(file.c_str());
        return CellText(*shown->GetSheet(1), 1, 1);
    };
    auto app = CWorkbookApplication::Create();
    EXPECT_EQ(CWorkbookApplication::GetRunning(), app);
    auto book = app->Add();
    EXPECT_EQ(book->GetName(), "Book1");
    book->GetSheet(1)->SetText(1, 1, "new");
    app->SetVisible(true);  // a new workbook is shown as a copy
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(std::filesystem::path(launched[0]).filename(), "Book1.xlsx");
    // Finding the folder at position 0 means the path starts with it, so the copy lies in the
    // private folder.
    EXPECT_EQ(launched[0].rfind(GetPrivateTempFolder().str(), 0), 0u);
    EXPECT_EQ(ReadCell(launched[0]), "new");
    app->SetVisible(true);
    // Nothing changed since the last showing, so the second call launches nothing.
    EXPECT_EQ(launched.size(), 1u);

    CString path = PathJoin(GetPrivateTempFolder(), "shown.xlsx");
    // The application is already visible, so saving alone triggers the launch.
    app->Save(book, path);  // saved by a member: its file is shown
    ASSERT_EQ(launched.size(), 2u);
    EXPECT_EQ(launched[1], path.str());
    app->Quit();

    // A changed workbook of a file: the file keeps what was saved, the copy shows the change.
    auto app2 = CWorkbookApplication::Create();
    auto opened = app2->Open(path);
    opened->GetSheet(1)->SetText(1, 1, "changed");
    app2->SetVisible(true);
    ASSERT_EQ(launched.size(), 3u);
    // The copy keeps the file's name but lies in another place, so the full paths differ while the
    // last parts agree.
    EXPECT_NE(launched[2], path.str());
    EXPECT_EQ(std::filesystem::path(launched[2]).filename(), "shown.xlsx");
    EXPECT_EQ(ReadCell(launched[2]), "changed");
    EXPECT_EQ(ReadCell(path.str()), "new");
    // Writing the private copy does not count as saving.
    EXPECT_FALSE(opened->IsSaved());
    // Opening the path again gives the same object with its unsaved change, not a second reading
    // of the file.
    EXPECT_EQ(app2->Open(path), opened);  // the open workbook of that path
    app2->Quit();
    EXPECT_EQ(app2->GetWorkbookCount(), 0);
    // Quit closes the workbooks and gives up the place of the running application, although app2
    // still holds the object.
    EXPECT_EQ(CWorkbookApplication::GetRunning(), nullptr);
    SetSpreadsheetLauncher(previous);
}
