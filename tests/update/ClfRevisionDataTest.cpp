// The CLF revision data and the CLF update error report: what their records keep through the
// archive (by the revision record's schema, the errors as singles), damaged records, the table
// of the error report, its text output and its points following a band set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DataSetTestUtil.h"
#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "platform/base/Archive.h"
#include "platform/ui/UiTypes.h"
#include "update/HSEAClfRevisionData.h"
#include "update/HSEAClfUpdateErrorReport.h"

namespace {

using dstest::ArchiveBytes;
using dstest::Bytes;
using dstest::LoadObject;
using dstest::StoreObject;

// Releases an element at the end of the test.
struct RevisionReleased {
    CMElement* p;
    // Runs on every way out of a test, including the early return of a failed ASSERT, so the
    // object is released exactly once. A null pointer is allowed and releases nothing.
    ~RevisionReleased() {
        if (p) p->ExternalRelease();
    }
};

// Builds a report with one point per entry of f. The pair e[i] goes to error columns 0 (before)
// and 1 (after) of point i, so e needs at least as many entries as f. The caller receives the new
// object and has to release it.
CHSEAClfUpdateErrorReport* NewErrorReport(const std::vector<double>& f, const std::vector<std::pair<double, double>>& e) {
    // The point count is fixed here, which is what makes the pointers written through below valid
    // for every i below f.size().
    auto* report = new CHSEAClfUpdateErrorReport("Update Error", static_cast<UINT>(f.size()), nullptr);
    for (std::size_t i = 0; i < f.size(); ++i) {
        *report->GetFrequencyPtr(static_cast<UINT>(i)) = f[i];
        *report->GetValuePtr(static_cast<int>(i), 0) = e[i].first;
        *report->GetValuePtr(static_cast<int>(i), 1) = e[i].second;
    }
    return report;
}

// Runs the table's text writer into memory and returns exactly the bytes it wrote, tabs and line
// ends included. A null range asks for the whole table.
std::string TableText(CHSEATableData* table, BOOL bHeadings, const RECT* range = nullptr) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        table->WriteTableText(ar, bHeadings, 0, range);
        // Closing flushes what the archive still buffers; the file's data and length are complete
        // only after this.
        ar.Close();
    }
    // The length is passed explicitly because the memory file does not end its data with a null
    // character.
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
}

// A revision data set over the subsystems A-F and B- whose children are the ones its tables
// name, one of each kind, plus a vector of kind 62 under another name.
CHSEAClfRevisionData* NewRevisionData() {
    // The children are added in a fixed order which the round-trip test relies on: vectors at 0 to
    // 2, then matrices at 3 to 5.
    auto* data = new CHSEAClfRevisionData("CLF Revision", nullptr);
    data->GetSubsystemTable()->Add("A-F");
    data->GetSubsystemTable()->Add("B-");
    // Two names are entered before the matrix over this table is built, because the helper below
    // writes to row 1, column 1 of it.
    data->GetPowerDistributionNames()->Add("P1");
    data->GetPowerDistributionNames()->Add("P2");
    for (int i = 0; i < CHSEAClfRevisionData::kTextCount; ++i) data->SetText(i, ("text " + std::to_string(i)).c_str());
    const UINT nBands = 2;
    // Makes a vector over one of the set's own name tables. The stored value is derived from the
    // kind, id + 0.5, so each vector can be checked after loading from its own ID alone.
    auto vector = [&](const char* name, CHSEASubsystemTable* table, int id) {
        auto* v = new CHSEAVectorFunction(name, table, nBands, data, id);
        *v->GetValuePtr(1, 1) = id + 0.5;
        data->AddChild(v);
    };
    vector("Targets", data->GetTargetNames(), CHSEAClfRevisionData::kTargetVectorID);
    vector("Comparison", data->GetComparisonNames(), CHSEAClfRevisionData::kComparisonVectorID);
    vector(CHSEAClfRevisionData::kAssessmentName, data->GetAssessmentNames(), CHSEAClfRevisionData::kAssessmentVectorID);
    auto matrix = [&](const char* name, CHSEASubsystemTable* rows, CHSEASubsystemTable* cols) {
        // The constructor takes the column table before the row table, the reverse of this
        // helper's parameters. Swapping them would go unnoticed for the power distribution, where
        // both are the same table, but not for the other two matrices.
        auto* m = new CHSEAMatrixFunction(name, cols, rows, nBands, data, 2);
        *m->GetValuePtr(0, 1, 1) = -3.25;
        data->AddChild(m);
    };
    // All three matrices get the same last argument and the same value, so only their names and
    // tables tell them apart. That makes the name the thing to keep when a matrix is added or
    // changed here.
    matrix(CHSEAClfRevisionData::kErrorReportName, data->GetSubsystemTable(), data->GetErrorColumns());
    matrix(CHSEAClfRevisionData::kComparisonMatrixName, data->GetSubsystemTable(), data->GetComparisonColumns());
    matrix(CHSEAClfRevisionData::kPowerDistributionName, data->GetPowerDistributionNames(),
           data->GetPowerDistributionNames());
    return data;
}

// Stores the set, loads it into a second object, compares the two piece by piece and finally
// stores the copy again to compare the bytes.
TEST(ClfRevisionData, StoredAndLoadedKeepsStringsTableAndChildren) {
    RevisionReleased original{NewRevisionData()};
    auto* data = static_cast<CHSEAClfRevisionData*>(original.p);
    EXPECT_EQ(data->GetID(), CHSEAClfRevisionData::kID);
    EXPECT_EQ(data->GetErrorColumns()->GetName(0), "Error, dB (before)");
    EXPECT_EQ(data->GetAssessmentNames()->GetName(0), "Error avg., dB (befor)");
    // The class value is shared by all revision data rather than held by one object. It is 7 only
    // while storing and 0 before the load, so the 7 found afterwards must have come out of the
    // record.
    CHSEAClfRevisionData::SetClassValue(7);
    const Bytes bytes = StoreObject(data);
    CHSEAClfRevisionData::SetClassValue(0);

    RevisionReleased loaded{static_cast<CMElement*>(LoadObject(bytes, RUNTIME_CLASS(CHSEAClfRevisionData)))};
    auto* copy = dynamic_cast<CHSEAClfRevisionData*>(loaded.p);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CHSEAClfRevisionData::GetClassValue(), 7u);
    for (int i = 0; i < CHSEAClfRevisionData::kTextCount; ++i)
        EXPECT_EQ(copy->GetText(i), ("text " + std::to_string(i)).c_str());
    ASSERT_EQ(copy->GetPowerDistributionNames()->GetCount(), 2);
    EXPECT_EQ(copy->GetPowerDistributionNames()->GetName(1), "P2");
    // The cases below index children 0 to 5, so a wrong count has to stop the test here.
    ASSERT_EQ(copy->GetChildCount(), 6);

    // Each child is bound again to the table that names it, with its values.
    struct VectorCase {
        int child;
        CHSEASubsystemTable* names;
        const char* second;
    };
    const VectorCase vectors[] = {
        {0, copy->GetTargetNames(), "Revised"},
        {1, copy->GetComparisonNames(), "Analysis (before)"},
        {2, copy->GetAssessmentNames(), "Error avg., dB (after)"},
    };
    for (const VectorCase& c : vectors) {
        auto* v = dynamic_cast<CHSEAVectorFunction*>(copy->GetChild(c.child));
        ASSERT_NE(v, nullptr) << c.child;
        EXPECT_EQ(v->GetParent(), copy);
        // Compares pointers, not names: a vector holding its own equal table would fail, since the
        // child has to share the table of the loaded set.
        EXPECT_EQ(v->GetSubsystemTable(), c.names) << c.child;
        EXPECT_EQ(v->GetSubsystemName(1), c.second) << c.child;
        EXPECT_EQ(*v->GetValuePtr(1, 1), v->GetID() + 0.5) << c.child;
    }
    struct MatrixCase {
        int child;
        CHSEASubsystemTable* rows;
        CHSEASubsystemTable* cols;
        const char* column;
    };
    const MatrixCase matrices[] = {
        {3, copy->GetSubsystemTable(), copy->GetErrorColumns(), "Error, dB (after)"},
        {4, copy->GetSubsystemTable(), copy->GetComparisonColumns(), "Analysis, dB (after)"},
        {5, copy->GetPowerDistributionNames(), copy->GetPowerDistributionNames(), "P2"},
    };
    for (const MatrixCase& c : matrices) {
        auto* m = dynamic_cast<CHSEAMatrixFunction*>(copy->GetChild(c.child));
        ASSERT_NE(m, nullptr) << c.child;
        // Rows and columns are checked separately, so a matrix bound with its two tables exchanged
        // is caught for children 3 and 4.
        EXPECT_EQ(m->GetRowTable(), c.rows) << c.child;
        EXPECT_EQ(m->GetColTable(), c.cols) << c.child;
        EXPECT_EQ(m->GetColSubsystem(1), c.column) << c.child;
        EXPECT_EQ(*m->GetValuePtr(0, 1, 1), -3.25) << c.child;
    }
    // Byte equality also covers whatever the checks above do not look at. It depends on the load
    // having put the class value back to 7, as that value is part of the record.
    EXPECT_EQ(StoreObject(copy), bytes);
}

// A record of schema 3 (the data-set part of that time: merge order and band limits) holds
// two further strings and no table; its children follow directly.
TEST(ClfRevisionData, SchemaThreeRecordReadsTwoStringsAndNoTable) {
    // The child is made with no tables, no bands and no parent. The column table and the two
    // columns seen at the end can therefore only come from the binding done while the set loads.
    RevisionReleased child{new CHSEAMatrixFunction(CHSEAClfRevisionData::kErrorReportName, nullptr, nullptr, 0, nullptr, 2)};
    const Bytes childBytes = StoreObject(child.p);
    ArchiveBytes a;
    // The last argument is the number of children the record announces, one here, which matches
    // the single child appended below.
    a.NewClass("CHSEAClfRevisionData", 3).Element("Old Revision", CHSEAClfRevisionData::kID, 1);
    a.Null().Dword(0).Double(0).Double(0);  // no subsystem table, merge order, band limits
    // The 5 is the class value, checked below through the static getter; the four strings follow
    // it directly.
    a.Dword(5).Text("one").Text("two").Text("three").Text("four");
    a.Raw(childBytes.data(), childBytes.size());
    RevisionReleased loaded{static_cast<CMElement*>(LoadObject(a.b, RUNTIME_CLASS(CHSEAClfRevisionData)))};
    auto* data = dynamic_cast<CHSEAClfRevisionData*>(loaded.p);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(CHSEAClfRevisionData::GetClassValue(), 5u);
    EXPECT_EQ(data->GetText(0), "one");
    EXPECT_EQ(data->GetText(3), "four");
    // Nothing in this record fills the power distribution names, so the loaded set must have an
    // empty table there, not a null one.
    EXPECT_EQ(data->GetPowerDistributionNames()->GetCount(), 0);
    ASSERT_EQ(data->GetChildCount(), 1);
    auto* report = dynamic_cast<CHSEAMatrixFunction*>(data->GetChild(0));
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetColTable(), data->GetErrorColumns());
    EXPECT_EQ(report->GetColCount(), 2u);
}

// Damaged records fail the load with the archive's exception, before the counts they claim
// are allocated.
TEST(ClfRevisionData, DamagedRecordsFailTheLoad) {
    ArchiveBytes revision;
    // The record announces 2147483647 children but ends without a single one. Everything before
    // the children is well formed, so the failure is caused by the count alone.
    revision.NewClass("CHSEAClfRevisionData", 20).Element("R", CHSEAClfRevisionData::kID, 0x7FFFFFFF);
    revision.Null().Dword(1).Dword(0).Dword(0).Null();  // table, serial, time, merge order, bands
    revision.Dword(0).Text("").Text("").Text("").Text("").Null();
    EXPECT_THROW(LoadObject(revision.b, RUNTIME_CLASS(CHSEAClfRevisionData)), CArchiveException);

    RevisionReleased good{NewErrorReport({500, 630}, {{1, 2}, {3, 4}})};
    Bytes truncated = StoreObject(good.p);
    // An error is stored as a four-byte single, so dropping three bytes leaves one byte of the
    // last value and the data ends inside a value, not between two.
    truncated.resize(truncated.size() - 3);  // the last error cut short
    EXPECT_THROW(LoadObject(truncated, RUNTIME_CLASS(CHSEAClfUpdateErrorReport)), CArchiveException);

    ArchiveBytes points;  // 2^27 points claimed, none there
    points.NewClass("CHSEAClfUpdateErrorReport", 1).Element("E", CHSEAClfUpdateErrorReport::kID, 0).Dword(1u << 27);
    EXPECT_THROW(LoadObject(points.b, RUNTIME_CLASS(CHSEAClfUpdateErrorReport)), CArchiveException);
}

// 0.1 and 1e-3 have no exact binary form and come back as their nearest single, while -2.5 and 0
// survive unchanged. Together they show that the errors are narrowed on the way through the
// archive.
TEST(ClfUpdateErrorReport, StoresErrorsAsSingles) {
    RevisionReleased report{NewErrorReport({500, 630}, {{0.1, -2.5}, {0, 1e-3}})};
    RevisionReleased loaded{static_cast<CMElement*>(
        LoadObject(StoreObject(report.p), RUNTIME_CLASS(CHSEAClfUpdateErrorReport)))};
    auto* copy = dynamic_cast<CHSEAClfUpdateErrorReport*>(loaded.p);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetName(), "Update Error");
    ASSERT_EQ(copy->GetFrequencyCount(), 2u);
    // 630 is exact in a single too, so this check does not show in which width the frequencies are
    // stored.
    EXPECT_EQ(*copy->GetFrequencyPtr(1), 630.0);
    EXPECT_EQ(*copy->GetValuePtr(0, 0), static_cast<double>(0.1f));
    EXPECT_NE(*copy->GetValuePtr(0, 0), 0.1);
    EXPECT_EQ(*copy->GetValuePtr(0, 1), -2.5);
    EXPECT_EQ(*copy->GetValuePtr(1, 0), 0.0);
    EXPECT_EQ(*copy->GetValuePtr(1, 1), static_cast<double>(1e-3f));
    // Point 2 and column 2 are the first positions past the end of two points and two columns;
    // both must give null.
    EXPECT_EQ(copy->GetValuePtr(2, 0), nullptr);
    EXPECT_EQ(copy->GetValuePtr(0, 2), nullptr);
}

TEST(ClfUpdateErrorReport, TableCellsAndText) {
    RevisionReleased owner{NewErrorReport({500, 630}, {{1.5, 0}, {-2, 0.25}})};
    auto* report = static_cast<CHSEAClfUpdateErrorReport*>(owner.p);
    // Three rows are the heading and two points; three columns are the frequency and the two
    // errors.
    EXPECT_EQ(report->GetTableRowCount(0), 3);
    EXPECT_EQ(report->GetTableColCount(0), 3);
    EXPECT_EQ(report->GetPageCount(), 1);
    EXPECT_EQ(report->GetPageText(0), "");
    EXPECT_EQ(report->GetTableDataType(), CHSEATableData::typeVector);
    // One cell request and its expected text. Precision 0 gives the short form 1.5 and precision 2
    // pads it to 1.50; with -1 the value 1.5 comes out empty but 0 still reads 0. Row 3 and column
    // 3 lie just outside the table and give empty text.
    struct Cell {
        int row, col, precision;
        const char* text;
    };
    // The expected frequency text comes from the formatter itself, so this test checks where the
    // text appears, not how it looks.
    const std::string f500 = CGfxUtil::FormatFrequency(500).str();
    const Cell cells[] = {
        {0, 0, 0, "Update Error"}, {0, 1, 0, "Error, dB (before)"}, {0, 2, 0, "Error, dB (after)"},
        {1, 1, 0, "1.5"},          {1, 2, 0, "0"},                  {1, 1, 2, "1.50"},
        {1, 1, -1, ""},            {1, 2, -1, "0"},                 {2, 2, 0, "0.25"},
        {1, 3, 0, ""},             {3, 1, 0, ""},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(report->GetCellText(c.row, c.col, 0, c.precision), c.text) << c.row << "," << c.col;
    EXPECT_EQ(report->GetCellText(1, 0, 0, 0), f500.c_str());

    const std::string f630 = CGfxUtil::FormatFrequency(630).str();
    EXPECT_EQ(TableText(report, TRUE), "Update Error\tError, dB (before)\tError, dB (after)\r\n" + f500 + "\t1.5\t0\r\n" +
                                           f630 + "\t-2\t0.25\r\n");
    // Without headings the frequency column goes as well as the heading row, leaving only the
    // errors.
    EXPECT_EQ(TableText(report, FALSE), "1.5\t0\r\n-2\t0.25\r\n");
    // The left edge 2 is greater than the right edge 1, so the range works only if the writer
    // swaps them. The bounds are inclusive, and with headings on, the heading row and the
    // frequency are still written around the chosen cells.
    const RECT secondRow{2, 2, 1, 2};  // columns 2..1, row 2: normalised
    EXPECT_EQ(TableText(report, TRUE, &secondRow),
              "Update Error\tError, dB (before)\tError, dB (after)\r\n" + f630 + "\t-2\t0.25\r\n");
}

// Points that are no band centre go; a band above the last point takes the last point's errors.
TEST(ClfUpdateErrorReport, PointsFollowTheBands) {
    RevisionReleased owner{NewErrorReport({630, 800, 1000}, {{1, 2}, {3, 4}, {5, 6}})};
    auto* report = static_cast<CHSEAClfUpdateErrorReport*>(owner.p);
    COctaveManager bands;
    // Each band reaches from its centre divided by the factor to its centre times the factor; for
    // 800 that is about 713 to 898, which leaves the point at 630 outside every band.
    for (double f : {800.0, 1000.0, 1250.0}) bands.AddBand(f, f / 1.122462048309373, f * 1.122462048309373);
    bands.SetDomainType(0);
    report->SyncFrequencies(&bands);
    // The count is three before and after, so it proves little by itself: 630 has gone and 1250
    // has been added.
    ASSERT_EQ(report->GetFrequencyCount(), 3u);
    // Rows hold band centre, first error and second error. 800 and 1000 keep their own pairs, and
    // 1250 repeats the pair 5 and 6 of 1000.
    const double expected[][3] = {{800, 3, 4}, {1000, 5, 6}, {1250, 5, 6}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(*report->GetFrequencyPtr(static_cast<UINT>(i)), expected[i][0]);
        EXPECT_EQ(*report->GetValuePtr(i, 0), expected[i][1]) << i;
        EXPECT_EQ(*report->GetValuePtr(i, 1), expected[i][2]) << i;
    }
}

}  // namespace
