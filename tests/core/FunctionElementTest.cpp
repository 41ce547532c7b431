// Table data with undo records, function elements (points, header lines, band synchronisation)
// and the plain spectrum.
#include <cmath>

#include "SpectraTestUtil.h"
#include "core/ElementKinds.h"
#include "core/HSEAComplexFunction.h"
#include "core/HSEAFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "platform/ui/Wnd.h"
#include "support/ScriptedHost.h"

using namespace spectra_test;

namespace {

// Adds nothing to ProjectFixture; it only gives these tests a suite name of their own.
class FunctionElement : public ProjectFixture {};

// The base class keeps the data type it is given but has no shape. Row, column and undo queries
// must then give harmless answers: a null record, -1 from Undo, and an empty string, not null, as
// cell text.
TEST_F(FunctionElement, PlainTableDataIsAnEmptyTable) {
    CHSEATableData t("T", nullptr, 7);
    EXPECT_EQ(t.GetTableDataType(), 0);
    EXPECT_EQ(t.GetUndoCount(), 0);
    EXPECT_EQ(t.GetUndoRecord(0), nullptr);
    EXPECT_EQ(t.Undo(TRUE), -1);
    EXPECT_EQ(t.GetPageCount() + t.GetTableRowCount(0) + t.GetTableColCount(0), 0);
    EXPECT_STREQ(t.GetCellText(0, 0, 0, 2), "");
    EXPECT_EQ(t.SetTableDataType(2), 2);
    EXPECT_EQ(t.GetTableDataType(), 2);
}

TEST_F(FunctionElement, DeletingAnElementClosesItsTableWindow) {
    CScriptedHost host;
    // The frame is a local object, so only its window handle goes away when the element is
    // released. That lets the test read m_hWnd afterwards and find it null.
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "table", WS_OVERLAPPED, CRect(0, 0, 100, 100), nullptr, 0));
    auto* f = new CHSEAFunction("F", 1, nullptr, kKindEnergy);
    EXPECT_EQ(f->SetViewWindow(&frame), &frame);
    EXPECT_EQ(f->GetViewWindow(), &frame);
    f->ExternalRelease();
    EXPECT_EQ(frame.m_hWnd, nullptr);

    auto* g = new CHSEAFunction("G", 1, nullptr, kKindEnergy);
    g->SetViewWindow(nullptr);  // the window's document closed first
    g->ExternalRelease();
}

TEST_F(FunctionElement, ThreeEditsThreeUndosAndTheLogLines) {
    CMElement parent("Data", nullptr, 1);
    CHSEAFunction f("MD", 3, &parent, kKindEnergy);
    SetFrequencies(f, {100, 125, 160});
    *f.GetValuePtr(1) = 0.5;

    // The last two arguments ask for an undo record and for a log line. The edited point starts at
    // 0.5, so the records hold the old values 0.5, 1 and 2. Row 1 here is point 1 (125 Hz),
    // counted without a heading row.
    for (double v : {1.0, 2.0, 3.0}) f.SetCellValue(0, 1, 0, v, TRUE, TRUE);
    f.SetCellValue(0, 1, 0, 3.0, TRUE, TRUE);  // no change: no record, no line
    ASSERT_EQ(f.GetUndoCount(), 3);
    ASSERT_EQ(log.GetRowCount(), 3);
    // Row 2 of the log is the third edit, from 2 to 3: own name, parent name, frequency, then old
    // and new value in the last two columns. The null entry marks a column that is not compared.
    const char* expected[] = {"Change value", nullptr, "MD", "Data", "   125.00", "", "", "2.000000e+000", "3.000000e+000"};
    for (int c = 0; c < 9; c++)
        if (expected[c]) EXPECT_STREQ(log.GetRowText(2, c), expected[c]) << c;

    // Undo takes the newest record first, so the value runs back 3, 2, 1, 0.5. Once the records
    // are used up it returns -1.
    for (double v : {2.0, 1.0, 0.5}) {
        EXPECT_EQ(f.Undo(FALSE), 0);
        EXPECT_EQ(*f.GetValuePtr(1), v);
    }
    EXPECT_EQ(f.Undo(FALSE), -1);
    EXPECT_EQ(log.GetRowCount(), 3);  // undo without log writes nothing
    // This edit keeps a record but writes no log line, so the fourth log row can only come from
    // the Undo call after it.
    f.SetCellValue(0, 0, 0, 9.0, TRUE, FALSE);
    EXPECT_EQ(f.Undo(TRUE), 0);
    EXPECT_EQ(log.GetRowCount(), 4);  // an undo with log is logged as a change
}

TEST_F(FunctionElement, UndoNeverWritesOutsideTheShape) {
    CHSEAFunction f("F", 3, nullptr, kKindEnergy);
    SetFrequencies(f, {100, 125, 160});
    f.SetCellValue(0, 2, 0, 4.0, TRUE, FALSE);
    f.AddUndoRecord(0, 7, 0, 1.0);  // a record from a larger shape
    // Row 7 does not exist among three points. The record is still used up and Undo returns 0,
    // which leaves one record, that of the edit at point 2.
    EXPECT_EQ(f.Undo(FALSE), 0);
    EXPECT_EQ(f.GetUndoCount(), 1);
    COctaveManager* bands = Bands(0, {125, 160});
    // Records address cells by row. Once the points are 125 and 160, an old row 2 would be out of
    // range and an old row 1 would mean another frequency.
    f.SyncFrequencies(bands);  // a reshape drops the records
    EXPECT_EQ(f.GetUndoCount(), 0);
    EXPECT_EQ(f.Undo(FALSE), -1);
    bands->ExternalRelease();
}

TEST_F(FunctionElement, FindInsertPositionAndFrequencyEdits) {
    CHSEAFunctionElement e("E", 3, nullptr, 1);
    SetFrequencies(e, {100, 200, 300});
    // A frequency equal to an inner point is placed behind it (200 gives 2), but one equal to the
    // last point is refused with -1. A value above all points gives the count, 3, which appends.
    struct {
        double f;
        int expected;
    } cases[] = {{50, 0}, {150, 1}, {200, 2}, {350, 3}, {300, -1}};
    for (auto c : cases) EXPECT_EQ(e.FindInsertPosition(c.f), c.expected) << c.f;

    e.InsertFrequency(300);  // equal to the last: nothing
    e.RemoveFrequency(250);  // not a point: nothing
    EXPECT_EQ(e.GetFrequencyCount(), 3u);
    e.InsertFrequency(150);
    // The points are 100, 150, 200 and 300 by now. The return value is the count left after the
    // removal, and 150 moves up to index 0.
    EXPECT_EQ(e.RemoveFrequencyAt(0), 3);
    EXPECT_EQ(e.FindFrequency(150), 0);
    // Frequencies are matched exactly, without a tolerance, so callers must pass the very value
    // that was stored.
    EXPECT_EQ(e.FindFrequency(150.0000001), -1);
    CHSEAFunctionElement empty;
    EXPECT_EQ(empty.FindInsertPosition(5), 0);
    EXPECT_EQ(empty.FindFrequency(5), -1);
}

TEST_F(FunctionElement, SynchronisationCarriesTheValuesOfSharedBands) {
    CHSEAFunction f("F", 3, nullptr, kKindEnergy);
    SetFrequencies(f, {100, 125, 160});
    for (int i = 0; i < 3; i++) *f.GetValuePtr(i) = i + 1.0;
    COctaveManager* bands = Bands(0, {125, 160, 200});
    f.SyncFrequencies(bands);
    ASSERT_EQ(f.GetFrequencyCount(), 3u);
    // Values move by frequency, not by index: 125 goes from point 1 to point 0 and brings its 2
    // along.
    double expectedF[] = {125, 160, 200}, expectedV[] = {2, 3, 3};  // 200 takes the last point's value
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(*f.GetFrequencyPtr(i), expectedF[i]);
        EXPECT_EQ(*f.GetValuePtr(i), expectedV[i]);
    }
    bands->ExternalRelease();

    // Third-octave to octave in a third-octave project: a centre below the points takes the
    // first point's values, one in a gap the last point's.
    CHSEAVectorFunction v("V", nullptr, 4, nullptr, 1);
    CHSEASubsystemTable* t = Table({"A", "B"});
    v.SetSubsystemTable(t);
    SetFrequencies(v, {100, 125, 160, 1000});
    for (int b = 0; b < 4; b++) *v.GetValuePtr(b, 1) = b + 1.0;
    bands = Bands(1, {63, 125, 250, 1000});
    v.SyncFrequencies(bands);
    // 63 lies below all points and takes the 1 of the first. 125 matches and keeps 2, 250 falls in
    // the gap between 160 and 1000 and takes the last point's 4, and 1000 matches.
    double expectedB[] = {1, 2, 4, 4};
    for (int b = 0; b < 4; b++) {
        EXPECT_EQ(*v.GetFrequencyPtr(b), bands->GetFrequency(b));
        EXPECT_EQ(*v.GetValuePtr(b, 1), expectedB[b]) << b;
        // Column 0 was never filled, so a value other than zero here would mean that the columns
        // got mixed while the bands moved.
        EXPECT_EQ(*v.GetValuePtr(b, 0), 0.0);
    }
    bands->ExternalRelease();
    t->ExternalRelease();
}

TEST_F(FunctionElement, ComplexSpectrumFollowsTheBands) {
    CHSEAComplexFunction c("C", 2, nullptr, 1);
    SetFrequencies(c, {100, 125});
    *c.GetComplexPtr(1) = {1.5, -2};
    COctaveManager* bands = Bands(0, {100, 125, 160});
    c.SyncFrequencies(bands);
    // The new band at 160 Hz takes both parts of the last point. Below, table row 3 is point 2,
    // since row 0 is the heading, and columns 1 and 2 show the real and imaginary part.
    EXPECT_EQ(*c.GetComplexPtr(2), std::complex<double>(1.5, -2));
    EXPECT_STREQ(c.GetCellText(3, 1, 0, 0), "1.5");
    EXPECT_STREQ(c.GetCellText(3, 2, 0, 0), "-2");
    bands->ExternalRelease();
}

TEST_F(FunctionElement, HeaderLines) {
    struct {
        const char* line;
        int result;
        const char* name;
        int kind;
    } cases[] = {
        {"[DLF plate]\t42\n", 1, "DLF plate", 42},
        {"[A]x]\t0\n", 1, "A]x", 3},
        {"]b[\t9\n", 1, "", 3},  // the text after the "]" is no number
        {"no brackets\t9\n", 0, "old", 3},
        {"\n", 0, "old", 3},
        {"", 0, "old", 3},
    };
    // Each line is read into a fresh element named "old" of kind 3, so a rejected line can be seen
    // to change neither. The name runs to the last "]", as "[A]x]" shows, and a 0 in the number
    // field leaves the kind at 3.
    for (auto& c : cases) {
        CHSEAFunctionElement e("old", 0, nullptr, 3);
        EXPECT_EQ(ReadBlock(e, c.line), c.result) << c.line;
        EXPECT_STREQ(e.GetName(), c.name) << c.line;
        EXPECT_EQ(e.GetID(), c.kind) << c.line;
        if (!c.result) EXPECT_FALSE(e.GetReadTextError().IsEmpty());
    }
    CHSEAFunctionElement e("E", 0, nullptr, 7);
    // Writing ends the line with CR LF, while the lines read above end with a bare LF.
    EXPECT_EQ(WriteBlock(e), "[E]\t7\r\n");
}

TEST_F(FunctionElement, PlainSpectrumCells) {
    CHSEAFunction f("MD", 3, nullptr, kKindEnergy);
    SetFrequencies(f, {31.5, 125, 1000});
    *f.GetValuePtr(1) = 1.5;
    // Three points plus the heading row make four rows; the frequency and the value make two
    // columns.
    EXPECT_EQ(f.GetTableRowCount(0), 4);
    EXPECT_EQ(f.GetTableColCount(0), 2);
    EXPECT_EQ(f.GetTableDataType(), 3);
    // The kind selects the number format. Kind 5 uses exponents but shows zero as a plain "0";
    // kind 53 shows an infinite value as dashes; kind 54 prints 12.5 in full even at precision 0.
    struct {
        int kind;
        double v;
        int precision;
        const char* text;
    } cases[] = {{5, 0.0, 3, "0"}, {5, 1.5, 2, "1.50E+00"}, {53, HUGE_VAL, 2, "---"}, {53, 12.5, 1, "12.5"},
                 {54, 12.5, 0, "12.5"}};
    for (auto& c : cases) {
        f.SetID(c.kind);
        *f.GetValuePtr(1) = c.v;
        EXPECT_STREQ(f.GetCellText(2, 1, 0, c.precision), c.text) << c.kind << " " << c.v;
    }
    EXPECT_STREQ(f.GetCellText(0, 0, 0, 0), "MD");
    EXPECT_STREQ(f.GetCellText(0, 1, 0, 0), "Spectrum");
    EXPECT_STREQ(f.GetCellText(1, 0, 0, 0), "31.5");
    // Row 4 is one past the last row and gives an empty text.
    EXPECT_STREQ(f.GetCellText(4, 1, 0, 0), "");
}

TEST_F(FunctionElement, KeyedSpectra) {
    int owner = 0;
    CHSEAFunction* p = CreateKeyedFunction(&owner, "K", 2, nullptr, 1);
    ASSERT_NE(p, nullptr);
    // A key that is in use is refused with null, and the first function stays registered. Deleting
    // it frees the key for a new one.
    EXPECT_EQ(CreateKeyedFunction(&owner, "K", 2, nullptr, 1), nullptr);
    EXPECT_EQ(FindKeyedFunction(&owner), p);
    DeleteKeyedFunction(&owner);
    EXPECT_EQ(FindKeyedFunction(&owner), nullptr);
    p = CreateKeyedFunction(&owner, "K", 2, nullptr, 1);
    EXPECT_NE(p, nullptr);
    DeleteKeyedFunction(&owner);

    CHSEASubsystemTable* t = Table({"A"});
    CHSEAVectorFunction* v = CreateKeyedVectorFunction(&owner, "V", t, 2, nullptr, 1);
    EXPECT_EQ(CreateKeyedVectorFunction(&owner, "V", t, 2, nullptr, 1), nullptr);
    EXPECT_EQ(FindKeyedVectorFunction(&owner), v);
    EXPECT_EQ(FindKeyedFunction(&owner), nullptr);  // separate registers
    DeleteKeyedVectorFunction(&owner);
    t->ExternalRelease();
}

} // namespace
