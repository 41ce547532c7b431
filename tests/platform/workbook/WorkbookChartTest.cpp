// Charts of the workbook engine: kept through .xlsx, copied with their block, moved with their
// rows, and a chart read from a file keeping its own formatting when its title and data change.
#include <gtest/gtest.h>

#include "platform/workbook/Workbook.h"
#include "platform/workbook/WorkbookApplication.h"
#include "platform/workbook/XlsxParts.h"

namespace {

std::shared_ptr<CWorkbook> ReadBack_Chart(const CWorkbook& book) {
    const std::string bytes = book.SaveXlsx();
    return CWorkbook::LoadXlsx(bytes.data(), bytes.size());
}

std::string ShippedTemplate_Chart() { return std::string(kvtest_source_dir) + "/resources/KELVOR_ExpErCheckTemp.xls"; }

void ExpectSameChart_Chart(const CWorkbookChart& a, const CWorkbookChart& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.anchor, b.anchor) << a.name;
    EXPECT_EQ(a.leftOffset, b.leftOffset) << a.name;
    EXPECT_EQ(a.topOffset, b.topOffset) << a.name;
    EXPECT_EQ(a.rightOffset, b.rightOffset) << a.name;
    EXPECT_EQ(a.bottomOffset, b.bottomOffset) << a.name;
    EXPECT_EQ(a.title, b.title) << a.name;
    EXPECT_EQ(a.series, b.series) << a.name;
}

}  // namespace

TEST(WorkbookChart, ChartsReadBackWithNameFrameTitleAndSeriesByColumns) {
    auto book = CWorkbook::CreateNew(2);
    book->RenameSheet(1, "Bob's data");
    auto s = book->GetSheet(1);
    s->AddChart("ER", {2, 1, 20, 8});
    s->EditCharts()[0].leftOffset = 12700;
    s->EditCharts()[0].bottomOffset = 25400;
    s->SetChartSource(1, *s, {3, 10, 8, 12});
    s->SetChartTitle(1, "1/2. ER(old)[B] & <more>");
    const std::vector<CWorkbookChartSeries> expected = {
        {"'Bob''s data'!$K$3", "'Bob''s data'!$J$4:$J$8", "'Bob''s data'!$K$4:$K$8"},
        {"'Bob''s data'!$L$3", "'Bob''s data'!$J$4:$J$8", "'Bob''s data'!$L$4:$L$8"},
    };
    EXPECT_EQ(s->GetCharts()[0].series, expected);
    // A chart on the second sheet, plotting a single column of the first, and without a title.
    auto s2 = book->GetSheet(2);
    s2->AddChart("Single", {1, 1, 5, 5});
    s2->SetChartSource(1, *s, {3, 11, 8, 11});
    EXPECT_EQ(s2->GetCharts()[0].series,
              (std::vector<CWorkbookChartSeries>{{"'Bob''s data'!$K$3", "", "'Bob''s data'!$K$4:$K$8"}}));

    auto read = ReadBack_Chart(*book);
    for (int n = 1; n <= 2; ++n) {
        ASSERT_EQ(read->GetSheet(n)->GetChartCount(), 1) << n;
        ExpectSameChart_Chart(read->GetSheet(n)->GetCharts()[0], book->GetSheet(n)->GetCharts()[0]);
    }
    // Written again unchanged, the read charts stay the same.
    auto again = ReadBack_Chart(*read);
    ExpectSameChart_Chart(again->GetSheet(1)->GetCharts()[0], book->GetSheet(1)->GetCharts()[0]);

    // A title with what XML cannot carry still gives a readable part.
    s->SetChartTitle(1, "bad \x01 \xC3");
    EXPECT_EQ(ReadBack_Chart(*book)->GetSheet(1)->GetCharts()[0].title, "bad \xEF\xBF\xBD \xEF\xBF\xBD");

    // What the members refuse.
    EXPECT_THROW(s->SetChartSource(1, *s, {3, 10, 3, 12}), CWorkbookException);  // no values below the names
    EXPECT_THROW(s->RenameChart(1, ""), CWorkbookException);
    EXPECT_THROW(s->SetChartTitle(2, "none"), CWorkbookException);
    EXPECT_THROW(s->AddChart("", {1, 1, 2, 2}), CWorkbookException);
    EXPECT_EQ(s->FindChart("er"), -1);  // names are matched exactly
}

TEST(WorkbookChart, ReadChartKeepsItsFormattingWhileTitleAndSeriesChange) {
    auto book = CWorkbook::Load(ShippedTemplate_Chart().c_str());
    auto t = book->GetSheet(book->FindSheet("Template"));
    ASSERT_EQ(t->GetChartCount(), 3);
    struct Expected {
        const char* name;
        const char* title;
        std::size_t series;
    } expected[] = {{"OLDER", "ER(old)", 1}, {"NEWER", "ER(new)", 1}, {"PAVE", "P-Ave", 2}};
    for (const Expected& e : expected) {
        const int n = t->FindChart(e.name);
        ASSERT_GT(n, 0) << e.name;
        const CWorkbookChart& c = t->GetCharts()[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(c.title, e.title);
        EXPECT_EQ(c.series.size(), e.series) << e.name;
        // Each frame lies in the template block, rows 2 to 24 and columns 1 to 38 (a frame that
        // ends at the left edge of column 39 is anchored there).
        EXPECT_TRUE(c.anchor.top >= 2 && c.anchor.bottom <= 24 && c.anchor.left >= 1 && c.anchor.right <= 39) << e.name;
    }

    // OLDER gets three series and a new title, PAVE loses its title and keeps one series.
    t->SetChartSource(t->FindChart("OLDER"), *t, {30, 44, 40, 47});
    t->SetChartTitle(t->FindChart("OLDER"), "1/1. ER(old)[B]");
    t->SetChartSource(t->FindChart("PAVE"), *t, {30, 40, 40, 41});
    t->SetChartTitle(t->FindChart("PAVE"), "");
    auto read = ReadBack_Chart(*book);
    auto r = read->GetSheet(1);
    for (int n = 1; n <= 3; ++n) ExpectSameChart_Chart(r->GetCharts()[n - 1], t->GetCharts()[n - 1]);
    const std::string older = r->GetCharts()[r->FindChart("OLDER") - 1].part;
    const std::string pave = r->GetCharts()[r->FindChart("PAVE") - 1].part;
    // The axes stay logarithmic; the title keeps the size and weight of its run.
    for (const std::string* part : {&older, &pave}) EXPECT_NE(part->find("logBase"), std::string::npos);
    EXPECT_NE(older.find("sz=\"1000\" b=\"1\"/><a:t>1/1. ER(old)[B]</a:t>"), std::string::npos) << older;
    EXPECT_NE(older.find("<c:idx val=\"2\"/>"), std::string::npos);  // the third series, made like the first
    EXPECT_NE(pave.find("<c:chart><c:autoTitleDeleted val=\"1\"/>"), std::string::npos);  // the chart title went
    EXPECT_NE(pave.find("<a:t>P-Ave</a:t>"), std::string::npos);                          // the axis titles stay
}

TEST(WorkbookChart, ChartsGoWithTheirBlockAndMoveWithTheirRows) {
    auto source = CWorkbook::CreateNew(1);
    auto s = source->GetSheet(1);
    s->AddChart("OLDER", {3, 2, 10, 6});
    s->AddChart("outside", {1, 9, 4, 12});  // its top left corner lies outside the copied block
    s->SetChartSource(1, *s, {3, 2, 5, 3});
    CWorkbookClipboard::Copy(*s, {2, 1, 8, 8}, false);

    auto target = CWorkbook::CreateNew(1);
    auto t = target->GetSheet(1);
    CWorkbookClipboard::Paste(*t, 12, 1);
    CWorkbookClipboard::Paste(*t, 32, 1);
    ASSERT_EQ(t->GetChartCount(), 2);
    EXPECT_EQ(t->GetCharts()[0].anchor, (CCellRect{13, 2, 20, 6}));  // the frame reaches past the block
    EXPECT_EQ(t->GetCharts()[1].anchor, (CCellRect{33, 2, 40, 6}));
    EXPECT_EQ(t->GetCharts()[0].series, s->GetCharts()[0].series);
    // The copy of each block is found by the template's name until it is renamed.
    EXPECT_EQ(t->FindChart("OLDER"), 1);
    t->RenameChart(1, "OLDER_1");
    EXPECT_EQ(t->FindChart("OLDER"), 2);

    t->InsertRows(1, 5);
    EXPECT_EQ(t->GetCharts()[0].anchor, (CCellRect{18, 2, 25, 6}));
    t->InsertColumns(4, 2);  // a frame spanning the place grows
    EXPECT_EQ(t->GetCharts()[0].anchor, (CCellRect{18, 2, 25, 8}));
    t->DeleteRows(10, 20);
    EXPECT_EQ(t->GetCharts()[0].anchor, (CCellRect{10, 2, 14, 8}));
    t->DeleteRows(10, 14);  // its rows went: the chart stays, flat
    EXPECT_EQ(t->GetCharts()[0].anchor, (CCellRect{10, 2, 10, 8}));

    auto copy = target->CopySheet(1, 1);
    EXPECT_EQ(copy->GetChartCount(), 2);
    t->DeleteCharts();
    EXPECT_EQ(t->GetChartCount(), 0);
    EXPECT_EQ(copy->GetChartCount(), 2);
}

TEST(WorkbookChart, DamagedChartsAreRefusedWithAReason) {
    // A package of one sheet whose drawing holds the anchor given, its chart part that given.
    auto package = [](const std::string& anchor, const std::string* chart) {
        const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        std::vector<std::pair<std::string, std::string>> parts = {
            {"_rels/.rels", "<Relationships><Relationship Id=\"r1\" Type=\"" + rel + "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
            {"xl/workbook.xml", "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"r1\"/></sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels", "<Relationships><Relationship Id=\"r1\" Type=\"" + rel + "worksheet\" Target=\"s.xml\"/></Relationships>"},
            {"xl/s.xml", "<worksheet xmlns:r=\"r\"><sheetData/><drawing r:id=\"d\"/></worksheet>"},
            {"xl/_rels/s.xml.rels", "<Relationships><Relationship Id=\"d\" Type=\"" + rel + "drawing\" Target=\"d.xml\"/></Relationships>"},
            {"xl/d.xml", "<wsDr xmlns:r=\"r\">" + anchor + "</wsDr>"},
            {"xl/_rels/d.xml.rels", "<Relationships><Relationship Id=\"c\" Type=\"" + rel + "chart\" Target=\"c.xml\"/></Relationships>"},
        };
        if (chart) parts.emplace_back("xl/c.xml", *chart);
        return PackXlsxParts(parts);
    };
    auto frame = [](const char* fromRow) {
        return std::string("<twoCellAnchor><from><col>1</col><colOff>5</colOff><row>") + fromRow +
               "</row><rowOff>0</rowOff></from><to><col>4</col><colOff>0</colOff><row>9</row><rowOff>7</rowOff></to>"
               "<graphicFrame><nvGraphicFramePr><cNvPr id=\"2\" name=\"F\"/></nvGraphicFramePr><graphic><graphicData>"
               "<chart r:id=\"c\"/></graphicData></graphic></graphicFrame></twoCellAnchor>";
    };
    const std::string chart =
        "<chartSpace><chart><title><tx><rich><p><r><t>T</t></r></p></rich></tx></title><plotArea><lineChart>"
        "<ser><tx><strRef><f>S!$B$1</f></strRef></tx><spPr><ln w=\"3\"/></spPr><marker><spPr/></marker><cat><strRef><f>S!$A$2:$A$3</f></strRef></cat>"
        "<val><numRef><f>S!$B$2:$B$3</f></numRef></val></ser></lineChart></plotArea></chart></chartSpace>";

    const std::string valid = package(frame("2"), &chart);
    auto book = CWorkbook::LoadXlsx(valid.data(), valid.size());
    ASSERT_EQ(book->GetSheet(1)->GetChartCount(), 1);
    const CWorkbookChart& c = book->GetSheet(1)->GetCharts()[0];
    EXPECT_EQ(c.name, "F");
    EXPECT_EQ(c.anchor, (CCellRect{3, 2, 10, 5}));
    EXPECT_EQ(c.leftOffset, 5);
    EXPECT_EQ(c.bottomOffset, 7);
    EXPECT_EQ(c.title, "T");
    EXPECT_EQ(c.series, (std::vector<CWorkbookChartSeries>{{"S!$B$1", "S!$A$2:$A$3", "S!$B$2:$B$3"}}));
    // A chart without a prefix for its namespaces takes a new title and series all the same.
    book->GetSheet(1)->SetChartTitle(1, "New");
    book->GetSheet(1)->SetChartSource(1, *book->GetSheet(1), {1, 1, 3, 3});
    auto read = ReadBack_Chart(*book);
    ExpectSameChart_Chart(read->GetSheet(1)->GetCharts()[0], book->GetSheet(1)->GetCharts()[0]);
    // The second series is made like the first, without the first one's colours.
    const std::string& part = read->GetSheet(1)->GetCharts()[0].part;
    EXPECT_EQ(part.find("<spPr>"), part.rfind("<spPr>")) << part;
    EXPECT_NE(part.find("<ser><idx val=\"1\"/><order val=\"1\"/>"), std::string::npos) << part;

    const std::string notChart = "<notAChart/>", broken = "<chartSpace><chart>";
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"missing chart part", package(frame("2"), nullptr)},
        {"no chart", package(frame("2"), &notChart)},
        {"broken chart", package(frame("2"), &broken)},
        {"anchor above the sheet", package(frame("-1"), &chart)},
        {"anchor below the sheet", package(frame("1048576"), &chart)},
    };
    for (const Case& k : cases) {
        try {
            CWorkbook::LoadXlsx(k.bytes.data(), k.bytes.size());
            ADD_FAILURE() << k.what << " was read";
        } catch (const CWorkbookException& e) {
            EXPECT_FALSE(e.m_strText.IsEmpty()) << k.what;
        }
    }
    // Pictures and shapes of a drawing are not charts: the sheet reads without them.
    const std::string picture = package("<twoCellAnchor><from><col>0</col><row>0</row></from><pic/></twoCellAnchor>", nullptr);
    EXPECT_EQ(CWorkbook::LoadXlsx(picture.data(), picture.size())->GetSheet(1)->GetChartCount(), 0);
}
