// Vector and matrix functions: archive and text forms, damaged input, shared subsystem tables,
// merging by name.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "SpectraTestUtil.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/MultiMatrixFunction.h"

using namespace spectra_test;

namespace {

// Checks vector and matrix spectra against expected bytes, text blocks and single cell values.
// Dword and Double give the raw bytes of a number, so a test can spell out an archive by hand,
// compare it with Store or feed a damaged one to Load. The fixture supplies a shared table with
// the names A, B and C, and several spectra can be bound to it at once, so a change to the table
// must move the values of each of them. Further tests merge spectra by name and frequency and
// follow the fingerprints that a matrix keeps per band.
std::string Dword(DWORD d) { return std::string(reinterpret_cast<const char*>(&d), 4); }
// The explicit length matters: Double(0) is eight zero bytes, which a plain C string would cut to
// nothing.
std::string Double(double d) { return std::string(reinterpret_cast<const char*>(&d), 8); }

// The fixture holds one reference to table and gives it up in TearDown. Spectra that a test body
// makes as locals are already destroyed by then, so they go before their table does.
class VectorMatrix : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        table = Table({"A", "B", "C"});
    }
    void TearDown() override {
        table->ExternalRelease();
        ProjectFixture::TearDown();
    }
    CHSEASubsystemTable* table = nullptr;
};

TEST_F(VectorMatrix, StoredForms) {
    CHSEAVectorFunction v("E", table, 2, nullptr, kKindInputPower);
    SetFrequencies(v, {100, 125});
    // A plain element with the same name, points and number 3 stores the bytes that a vector's
    // archive starts with. The test then has to spell out only what the vector adds.
    CHSEAFunctionElement part("E", 2, nullptr, 3);
    SetFrequencies(part, {100, 125});
    const std::string head = Store(part);
    // With all values zero there are no records, just the subsystem count 3 and the end mark of
    // four 0xFF bytes.
    EXPECT_EQ(Store(v), head + Dword(3) + "\xFF\xFF\xFF\xFF");
    int nResult = 0;
    EXPECT_EQ(WriteBlock(v, &nResult), "[E]\t3\r\n\r\n");
    EXPECT_EQ(nResult, 1);

    *v.GetValuePtr(1, 2) = 0.5;  // nonzero in one band only: stored with all its bands
    // The record starts with the subsystem index, 2 for C, followed by one double per band;
    // subsystems that are zero in each band are left out.
    EXPECT_EQ(Store(v), head + Dword(3) + Dword(2) + Double(0) + Double(0.5) + "\xFF\xFF\xFF\xFF");
    EXPECT_EQ(WriteBlock(v), "[E]\t3\r\nC\t0\t0.5\r\n\r\n");

    CHSEAMatrixFunction m("M", table, table, 2, nullptr, kKindClfDlfMatrix);
    SetFrequencies(m, {100, 125});
    // Renamed and renumbered, the same element now serves as the expected start of the matrix
    // archive.
    part.SetName("M");
    part.SetID(kKindClfDlfMatrix);
    // A matrix stores two counts and closes with a double end mark, because each record is
    // addressed by two indexes.
    EXPECT_EQ(Store(m), Store(part) + Dword(3) + Dword(3) + std::string(8, '\xFF'));
    EXPECT_EQ(WriteBlock(m), "[M]\t31\r\n\r\n");
    EXPECT_EQ(m.GetPageCount(), 2);
    CHSEAMatrixFunction none("N", table, table, 0, nullptr, kKindClfDlfMatrix);
    // There is one page per band, but a matrix without bands still reports one page.
    EXPECT_EQ(none.GetPageCount(), 1);
}

// The values test precision and range: 1/3 needs all digits of a double, and the other two need
// large exponents of either sign. The comparisons are exact, so rounding in the text form would
// fail the test. All 27 cells are compared, which also catches a value that lands in the wrong
// place.
TEST_F(VectorMatrix, RoundTripsThroughArchiveAndText) {
    CHSEAMatrixFunction m("Eta", table, table, 3, nullptr, kKindClfDlfMatrix);
    SetFrequencies(m, {100, 125, 160});
    *m.GetValuePtr(0, 0, 1) = 1.0 / 3.0;
    *m.GetValuePtr(2, 2, 0) = -1e-20;
    *m.GetValuePtr(1, 1, 1) = 6.02214076e23;

    CHSEAMatrixFunction loaded;  // the owner binds the tables after loading
    Load(loaded, Store(m));
    loaded.AttachRowTable(table);
    loaded.AttachColTable(table);
    // Starts with another name and number, so the name "Eta" can only come from the text block.
    CHSEAMatrixFunction read("x", table, table, 3, nullptr, 1);
    SetFrequencies(read, {100, 125, 160});
    EXPECT_EQ(ReadBlock(read, WriteBlock(m)), 1);
    EXPECT_STREQ(read.GetName(), "Eta");
    for (int b = 0; b < 3; b++)
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++) {
                EXPECT_EQ(*loaded.GetValuePtr(b, r, c), *m.GetValuePtr(b, r, c));
                EXPECT_EQ(*read.GetValuePtr(b, r, c), *m.GetValuePtr(b, r, c)) << b << r << c;
            }
    EXPECT_EQ(*loaded.GetFrequencyPtr(2), 160.0);
    // Row 0 holds the headings and the subsystems start at column 1, so column 2 shows the second
    // name.
    EXPECT_STREQ(loaded.GetCellText(0, 2, 1, 0), "B");

    // The owner's tables travel with the stand-alone matrix.
    CMultiMatrixFunction* multi = new CMultiMatrixFunction("Copy", new CHSEASubsystemTable, new CHSEASubsystemTable, 0, nullptr, 1);
    // The stand-alone matrix starts with empty tables and no bands; the copy brings names, bands
    // and values along. back needs no AttachRowTable call after loading, unlike loaded above.
    multi->CopyFrom(&m);
    CMultiMatrixFunction back;
    Load(back, Store(*multi));
    multi->ExternalRelease();
    EXPECT_EQ(back.GetRowCount(), 3u);
    EXPECT_STREQ(back.GetColSubsystem(2), "C");
    EXPECT_EQ(*back.GetValuePtr(1, 1, 1), 6.02214076e23);
}

TEST_F(VectorMatrix, TextReadsReportWhatTheySkip) {
    CHSEAVectorFunction v("E", table, 2, nullptr, kKindInputPower);
    // Names are matched with case, so "b" is not B, and Z is in no table. Both lines are skipped
    // and reported, yet the read returns 1.
    EXPECT_EQ(ReadBlock(v, "[E]\t3\nB\t1\t2\nb\t3\t4\nZ\t5\t6\n\n"), 1);
    EXPECT_EQ(*v.GetValuePtr(1, 1), 2);
    ASSERT_EQ(v.GetSkippedNames().size(), 2u);
    EXPECT_STREQ(v.GetSkippedNames()[0], "b");
    // A result of 0 does not mean that nothing changed: the line for C was applied before the end
    // of the text was noticed, and it is not rolled back.
    EXPECT_EQ(ReadBlock(v, "[E]\t3\nC\t7\t8\n"), 0);  // no closing empty line: the values stay
    EXPECT_EQ(*v.GetValuePtr(1, 2), 8);
    EXPECT_FALSE(v.GetReadTextError().IsEmpty());

    CHSEAMatrixFunction m("M", table, table, 1, nullptr, kKindClfDlfMatrix);
    EXPECT_EQ(ReadBlock(m, "[M]\t31\nA\tB\t0.5\nA\tQ\t1\n\n"), 1);
    EXPECT_EQ(*m.GetValuePtr(0, 1, 0), 0.5);
    ASSERT_EQ(m.GetSkippedNames().size(), 1u);
    // Only the name that was not found is listed, not A, which stands on the same line.
    EXPECT_STREQ(m.GetSkippedNames()[0], "Q");
}

// Damaged or hostile archives raise the archive's error and never write outside the values.
TEST_F(VectorMatrix, DamagedArchives) {
    CHSEAFunctionElement part("E", 1, nullptr, 3);
    const std::string head = Store(part);
    CMElement element("E", nullptr, 3);
    // The element without its frequency points, so a case can append a false point count directly
    // after it.
    const std::string elementPart = Store(element);
    const std::string end = "\xFF\xFF\xFF\xFF";
    struct Case {
        const char* what;
        bool matrix;
        std::string bytes;
        // With a count of 2 the valid indexes are 0 and 1, so an index of 2 must raise badIndex.
        // Only two 0xFFFFFFFF in a row end a matrix; one followed by 0 is a bad index. 0x10000
        // times 0x10000 is 2^32, which would wrap to 0 in 32 bits, so such counts have to be
        // refused before a size is computed from them.
        int cause;
    } cases[] = {
        {"vector index past the count", false, head + Dword(2) + Dword(2) + Double(1) + end, CArchiveException::badIndex},
        {"vector record cut short", false, head + Dword(2) + Dword(1) + "\x01\x02", CArchiveException::endOfFile},
        {"vector without end", false, head + Dword(2), CArchiveException::endOfFile},
        {"vector count beyond reason", false, head + Dword(0xFFFFFFF0) + end, CArchiveException::genericException},
        {"matrix column past the count", true, head + Dword(2) + Dword(2) + Dword(2) + Dword(0) + Double(1) + end + end,
         CArchiveException::badIndex},
        {"matrix half an end mark", true, head + Dword(2) + Dword(2) + end + Dword(0) + Double(1) + end + end,
         CArchiveException::badIndex},
        {"matrix counts beyond reason", true, head + Dword(0x10000) + Dword(0x10000) + end + end,
         CArchiveException::genericException},
        {"point count beyond the data", false, elementPart + Dword(1000000) + Double(1), CArchiveException::endOfFile},
        // More subsystems than the archive has read names of (each took bytes of the file).
        {"matrix rows beyond the names read", true, head + Dword(300) + Dword(300) + end + end,
         CArchiveException::genericException},
        {"vector count beyond the names read", false, head + Dword(70000) + end, CArchiveException::genericException},
    };
    for (const auto& c : cases) {
        CHSEAVectorFunction v;
        CHSEAMatrixFunction m;
        // Not one of the expected causes, so a load that throws nothing shows up as a mismatch.
        int cause = -1;
        try {
            if (c.matrix)
                Load(m, c.bytes);
            else
                Load(v, c.bytes);
        } catch (CArchiveException& e) {
            cause = e.m_cause;
        }
        EXPECT_EQ(cause, c.cause) << c.what;
    }

    // A stand-alone matrix stores its tables after its values: the shape is checked against them.
    auto names = [] {
        // Returns a new table with 300 different names, S0 to S299. Each call makes its own, and
        // the matrix receives the only pointer to it.
        auto* t = new CHSEASubsystemTable;
        for (int i = 0; i < 300; i++) t->Add(("S" + std::to_string(i)).c_str());
        return t;
    };
    auto* big = new CMultiMatrixFunction("Big", names(), names(), 1, nullptr, 1);
    *big->GetValuePtr(0, 299, 298) = 2.5;
    CMultiMatrixFunction bigBack;
    // The same 300 by 300 shape was refused above for a plain matrix. Here the names follow the
    // values, so the counts can be checked only once the tables have been read.
    Load(bigBack, Store(*big));
    big->ExternalRelease();
    EXPECT_EQ(bigBack.GetRowCount(), 300u);
    EXPECT_EQ(*bigBack.GetValuePtr(0, 299, 298), 2.5);

    // A table of another length than the stored values cuts or pads them.
    CHSEAVectorFunction v("E", table, 1, nullptr, kKindInputPower);
    *v.GetValuePtr(0, 2) = 5;
    CHSEAVectorFunction loaded;
    Load(loaded, Store(v));
    CHSEASubsystemTable* shorter = Table({"A"});
    // The three stored values are cut to one, and the 5 that belonged to C is lost. Column count 2
    // is the frequency column plus A.
    EXPECT_EQ(loaded.AttachSubsystemTable(shorter), 1u);
    EXPECT_EQ(loaded.GetTableColCount(0), 2);
    EXPECT_STREQ(loaded.GetCellText(1, 3, 0, 0), "");
    EXPECT_EQ(WriteBlock(loaded), "[E]\t3\r\n\r\n");
    // Growing back to three pads with zeros, so C's cell reads "0" and not the earlier 5.
    EXPECT_EQ(loaded.AttachSubsystemTable(table), 3u);
    EXPECT_STREQ(loaded.GetCellText(1, 3, 0, 0), "0");
    shorter->ExternalRelease();
}

// One table shared by several spectra: a change made through any of them (or the table) moves
// every spectrum's values with the names.
TEST_F(VectorMatrix, SharedTableChangesReachEverySpectrum) {
    CHSEAVectorFunction v1("V1", table, 2, nullptr, kKindInputPower), v2("V2", table, 2, nullptr, kKindInputPower);
    CHSEAMatrixFunction m("M", table, table, 2, nullptr, kKindClfDlfMatrix);
    // Each cell gets a value that tells where it came from: v1 holds 1, 2, 3 and v2 holds 10, 20,
    // 30 for A, B, C. The matrix is filled on the anti-diagonal, (A, C) 100, (B, B) 200 and (C, A)
    // 300, so removing A must leave only the 200.
    for (int s = 0; s < 3; s++) {
        *v1.GetValuePtr(1, s) = s + 1;
        *v2.GetValuePtr(0, s) = 10 * (s + 1);
        *m.GetValuePtr(1, s, 2 - s) = 100 * (s + 1);
    }
    // Leaves an undo record for A's cell in the first band; removing A below has to drop that
    // record too.
    v1.SetCellValue(0, 0, 0, 7, TRUE, FALSE);

    CHSEASubsystemTable* names = Table({"Q", "A"});
    v1.RemoveSubsystems(names);  // Q unknown, A removed from the shared table
    names->ExternalRelease();
    EXPECT_EQ(table->GetCount(), 2);
    EXPECT_EQ(v2.GetSubsystemCount(), 2u);
    EXPECT_EQ(m.GetRowCount(), 2u);
    EXPECT_EQ(*v1.GetValuePtr(1, 0), 2);  // B shifted left
    EXPECT_EQ(*v2.GetValuePtr(0, 1), 30);
    EXPECT_EQ(*m.GetValuePtr(1, 0, 0), 200);  // (B, B)
    EXPECT_EQ(*m.GetValuePtr(1, 1, 0), 0);    // (C, B) stays empty
    EXPECT_EQ(v1.GetUndoCount(), 0);          // the record's cell is gone

    table->Add("D");
    table->Swap(0, 1);  // C, B, D
    // The frequency column plus three subsystems; D arrived through the table alone, without a
    // call on v2.
    EXPECT_EQ(v2.GetTableColCount(0), 4);
    EXPECT_EQ(*v2.GetValuePtr(0, 0), 30);
    EXPECT_EQ(*v2.GetValuePtr(0, 1), 20);
    EXPECT_STREQ(v2.GetCellText(0, 1, 0, 0), "C");
    EXPECT_EQ(*m.GetValuePtr(1, 1, 1), 200);

    table->Sort();  // B, C, D: one reordering
    EXPECT_EQ(*v2.GetValuePtr(0, 0), 20);
    EXPECT_EQ(*v2.GetValuePtr(0, 1), 30);
    EXPECT_EQ(*m.GetValuePtr(1, 0, 0), 200);

    CHSEASubsystemTable* other = Table({"D", "C", "X"});
    // C keeps its 30 because it is found by name, B goes together with its 20, and X starts at 0.
    table->Copy(*other);  // replaced as a whole: values follow their names
    other->ExternalRelease();
    EXPECT_EQ(*v2.GetValuePtr(0, 1), 30);
    EXPECT_EQ(*v2.GetValuePtr(0, 2), 0);

    // A table that goes leaves its spectra usable.
    CHSEASubsystemTable* gone = Table({"P"});
    CHSEAVectorFunction v3("V3", gone, 1, nullptr, kKindInputPower);
    // Drops the table's last reference: a spectrum does not keep its table alive. v3 is left with
    // a null table, lookups by name give -1, and GetSubsystemName still answers from the
    // spectrum's own copy of the names.
    gone->ExternalRelease();
    EXPECT_EQ(v3.GetSubsystemTable(), nullptr);
    EXPECT_EQ(v3.GetSubsystemIndex("P"), -1);
    EXPECT_STREQ(v3.GetSubsystemName(0), "P");
    EXPECT_STREQ(v3.GetCellText(0, 1, 0, 0), "");
}

TEST_F(VectorMatrix, MergeValuesByName) {
    // In this order A is index 1 and B index 0, while C is unknown. Band 125 is index 1 in mine
    // but 0 in other, so a merge that went by position would give wrong values.
    CHSEASubsystemTable* theirs = Table({"B", "A", "X"});
    CHSEAMatrixFunction mine("Mine", table, table, 2, nullptr, kKindClfDlfMatrix);
    CHSEAMatrixFunction other("Other", theirs, theirs, 2, nullptr, kKindClfDlfMatrix);
    SetFrequencies(mine, {100, 125});
    SetFrequencies(other, {125, 250});
    auto set = [](CHSEAMatrixFunction& m, int b, int r, int c, double v) { *m.GetValuePtr(b, r, c) = v; };
    // mine (band 125): A-A 1, A-B 0 (uncoupled), B-A 2, A-C 3 (C unknown to other), C-C 4
    set(mine, 1, 0, 0, 1);
    set(mine, 1, 1, 0, 2);
    set(mine, 1, 0, 2, 3);
    set(mine, 1, 2, 2, 4);
    set(mine, 0, 1, 0, 9);  // band 100 has no match
    // other (band 125): A-A 10, A-B 20, B-A 0
    set(other, 0, 1, 1, 10);
    set(other, 0, 1, 0, 20);

    // The first merge runs on a copy so that mine still has its old values for the second one.
    CHSEAMatrixFunction copy("C", table, table, 2, nullptr, kKindClfDlfMatrix);
    copy.CopyValues(&mine);
    EXPECT_EQ(copy.MergeValuesByName(&other, FALSE), 1);
    EXPECT_EQ(*copy.GetValuePtr(1, 0, 0), 10);
    EXPECT_EQ(*copy.GetValuePtr(1, 0, 1), 20);
    // Without the merge switch a zero is taken over like any other value, so the 2 is lost.
    EXPECT_EQ(*copy.GetValuePtr(1, 1, 0), 0);
    EXPECT_EQ(*copy.GetValuePtr(1, 0, 2), 3);
    EXPECT_EQ(*copy.GetValuePtr(0, 1, 0), 9);

    // With the switch on, the zero pattern of mine is kept off the diagonal: a zero stays zero,
    // and a coupled cell with nothing to take becomes -1e-20, which is still nonzero.
    mine.MergeValuesByName(&other, TRUE);
    EXPECT_EQ(*mine.GetValuePtr(1, 0, 0), 10);      // diagonal: theirs
    EXPECT_EQ(*mine.GetValuePtr(1, 0, 1), 0);       // uncoupled here stays uncoupled
    EXPECT_EQ(*mine.GetValuePtr(1, 1, 0), -1e-20);  // coupled here, uncoupled there
    EXPECT_EQ(*mine.GetValuePtr(1, 0, 2), -1e-20);  // C unknown there
    EXPECT_EQ(*mine.GetValuePtr(1, 2, 2), 4);       // diagonal without a match stays
    EXPECT_EQ(*mine.GetValuePtr(0, 1, 0), 9);

    CHSEAVectorFunction vm("V", table, 2, nullptr, kKindInputPower), vo("W", theirs, 2, nullptr, kKindInputPower);
    SetFrequencies(vm, {100, 125});
    SetFrequencies(vo, {125, 250});
    *vo.GetValuePtr(0, 1) = 5;  // A at 125
    *vo.GetValuePtr(0, 2) = 6;  // X
    *vm.GetValuePtr(1, 2) = 7;
    // A's 5 moves from band 0, index 1 to band 1, index 0. X has no place in the target, and C,
    // unknown to the source, keeps its 7.
    EXPECT_EQ(vm.MergeValuesByName(&vo), 1);
    EXPECT_EQ(*vm.GetValuePtr(1, 0), 5);
    EXPECT_EQ(*vm.GetValuePtr(1, 2), 7);
    theirs->ExternalRelease();
}

// The lookups by map give what a lookup per cell and band gives, also with repeated names.
TEST_F(VectorMatrix, MergeMatchesLookupsPerCell) {
    // Q appears twice in both tables, so the merge has to settle on the same one of the two as
    // GetRowIndex and GetColIndex do. S is found only here and X only in the other table.
    CHSEASubsystemTable* mineT = Table({"P", "Q", "R", "Q", "S", "T"});
    CHSEASubsystemTable* theirT = Table({"T", "Q", "X", "P", "Q", "R"});
    for (BOOL bMerge : {FALSE, TRUE}) {
        CHSEAMatrixFunction mine("M", mineT, mineT, 2, nullptr, kKindClfDlfMatrix);
        CHSEAMatrixFunction other("O", theirT, theirT, 2, nullptr, kKindClfDlfMatrix);
        SetFrequencies(mine, {100, 125});
        // The same two frequencies in reverse order, so band 0 must take its values from band 1
        // and each band finds a match.
        SetFrequencies(other, {125, 100});
        unsigned seed = 1;
        // A fixed seed repeats the same cells on each run, and unsigned overflow wraps by
        // definition. The shift drops the low bits, which repeat quickly in a generator of this
        // kind. Roughly two thirds of the cells come out zero, so both coupled and uncoupled pairs
        // occur.
        auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        for (int b = 0; b < 2; b++)
            for (int r = 0; r < 6; r++)
                for (int c = 0; c < 6; c++) {
                    *mine.GetValuePtr(b, r, c) = next() % 3 ? 0.0 : next() % 100 + 1.0;
                    *other.GetValuePtr(b, r, c) = next() % 3 ? 0.0 : next() % 100 + 1.0;
                }
        CHSEAMatrixFunction expected("E", mineT, mineT, 2, nullptr, kKindClfDlfMatrix);
        expected.CopyValues(&mine);
        for (int b = 0; b < 2; b++) {
            int ob = other.FindFrequency(*mine.GetFrequencyPtr(b));
            for (int r = 0; r < 6; r++)
                for (int c = 0; c < 6; c++) {
                    int oi = other.GetRowIndex(mine.GetRowSubsystem(r)), oj = other.GetColIndex(mine.GetColSubsystem(c));
                    double& v = *expected.GetValuePtr(b, r, c);
                    bool both = oi >= 0 && oj >= 0;
                    double ov = both ? *other.GetValuePtr(ob, oi, oj) : 0.0;
                    if (!bMerge) {
                        if (both) v = ov;
                    } else if (both) {
                        // The diagonal goes by index, not by name: with Q at 1 and 3, the cell (1,
                        // 3) pairs Q with Q but still follows the off-diagonal rules.
                        if (r == c) v = ov;
                        else if (v == 0.0 && ov != 0.0) v = 0.0;
                        else if (v != 0.0 && ov == 0.0) v = -1e-20;
                        else v = ov;
                    } else if (r != c && v != 0.0) {
                        // Reached when at least one name is unknown to the other matrix. Zeros and
                        // diagonal cells skip this branch and keep their value.
                        v = -1e-20;
                    }
                }
        }
        mine.MergeValuesByName(&other, bMerge);
        for (int b = 0; b < 2; b++)
            for (int r = 0; r < 6; r++)
                for (int c = 0; c < 6; c++) EXPECT_EQ(*mine.GetValuePtr(b, r, c), *expected.GetValuePtr(b, r, c)) << bMerge;
    }
    mineT->ExternalRelease();
    theirT->ExternalRelease();
}

// The table passed first supplies the columns here: GetValuePtr(1, 1, 0) is band 125, row R2,
// column S1. The copied text has one line per pair, with both names and then one value per band,
// so the 2.0 stands last on the R2 line.
TEST_F(VectorMatrix, VelocityMatrixText) {
    CMultiMatrixFunction v("Vel", Table({"S1"}), Table({"R1", "R2"}), 2, nullptr, kKindVelocityMatrix);
    SetFrequencies(v, {100, 125});
    *v.GetValuePtr(1, 1, 0) = 2.0;
    EXPECT_EQ(Copy(v, TRUE), "Src SS - Src LP\tRes SS - Res LP\t100\t125\r\nR1\tS1\t0.000000e+000\t0.000000e+000\r\n"
                             "R2\tS1\t0.000000e+000\t2.000000e+000\r\n");
    Paste(v, "5\r\n", 1, 1);
    EXPECT_EQ(*v.GetValuePtr(0, 0, 0), 0);
}

} // namespace

// A band's fingerprint and pattern follow every way the matrix changes its values, and only the
// bands that changed.
TEST_F(VectorMatrix, BandFingerprintsFollowEveryChange) {
    struct Case {
        const char* what;
        std::function<void(CHSEAMatrixFunction&)> change;
        std::vector<bool> changed;  // per band
    };
    CHSEAMatrixFunction other("O", table, table, 3, nullptr, kKindEtaMatrix);
    // All three bands of other differ from the diagonal values each case starts with: bands 0 and
    // 2 are empty and band 1 holds a single 7. Copying or loading it must therefore change each
    // fingerprint.
    SetFrequencies(other, {100, 125, 160});
    *other.GetValuePtr(1, 2, 2) = 7.0;
    const std::vector<Case> cases = {
        {"a write through a cell's address", [](CHSEAMatrixFunction& m) { *m.GetValuePtr(1, 0, 2) = 3.0; },
         {false, true, false}},
        {"a write through Cell", [](CHSEAMatrixFunction& m) { *m.Cell(2, 1, 1) = -1.0; }, {false, false, true}},
        {"a table cell set", [](CHSEAMatrixFunction& m) { m.SetCellValue(0, 2, 0, 0.25, FALSE, FALSE); },
         {true, false, false}},
        {"values copied from another matrix", [&](CHSEAMatrixFunction& m) { m.CopyValues(&other); },
         {true, true, true}},
        {"the values read from an archive", [&](CHSEAMatrixFunction& m) { Load(m, Store(other)); }, {true, true, true}},
        {"a column dropped from the table", [](CHSEAMatrixFunction& m) { m.AttachColTable(nullptr); },
         {true, true, true}},
    };
    for (const Case& c : cases) {
        CHSEAMatrixFunction m("M", table, table, 3, nullptr, kKindEtaMatrix);
        SetFrequencies(m, {100, 125, 160});
        for (int b = 0; b < 3; ++b)
            for (int i = 0; i < 3; ++i)
                *m.GetValuePtr(b, i, i) = 1.0 + b + 0.1 * i;
        std::vector<std::uint64_t> before;
        // Holding the old patterns keeps their memory in use, so a rebuilt pattern cannot appear
        // at the same address and pass for the old one in the pointer comparison below.
        std::vector<std::shared_ptr<const CHSEAMatrixFunction::CBandPattern>> patterns;
        for (int b = 0; b < 3; ++b) {
            before.push_back(m.GetBandValueStamp(b));
            patterns.push_back(m.GetBandPattern(b));
        }
        EXPECT_EQ(m.GetBandValueStamp(1), before[1]) << c.what << ": a band that did not change keeps its fingerprint";
        // The first fingerprints are taken before this call, and the lambdas fetch their cell
        // addresses inside it. An address taken earlier would hide the write from the matrix.
        c.change(m);
        for (int b = 0; b < 3; ++b) {
            const auto pPattern = m.GetBandPattern(b);
            const double* pValues = m.GetBandValues(b);
            // Without values, as can happen once the column table is dropped, the fingerprint is 0
            // and there is no pattern, so the comparisons with the old state do not apply.
            if (!pValues) {
                EXPECT_EQ(m.GetBandValueStamp(b), 0u) << c.what;
                EXPECT_EQ(pPattern, nullptr) << c.what;
                continue;
            }
            EXPECT_EQ(m.GetBandValueStamp(b) != before[static_cast<std::size_t>(b)], c.changed[static_cast<std::size_t>(b)])
                << c.what << ", band " << b;
            ASSERT_NE(pPattern, nullptr) << c.what;
            // Compares the pattern objects, not their contents: an unchanged band has to hand out
            // the same pattern again.
            EXPECT_EQ(pPattern != patterns[static_cast<std::size_t>(b)], c.changed[static_cast<std::size_t>(b)])
                << c.what << ", band " << b;
            // The pattern holds exactly the band's non-zero cells.
            std::vector<double> cells(m.GetRowCount() * m.GetColCount(), 0.0);
            // Entries rowStart[r] up to, but not including, rowStart[r + 1] belong to row r. An
            // unchanged band 0 has rowStart 0, 1, 2, 3, columns 0, 1, 2 and the values 1.0, 1.1,
            // 1.2; cells without an entry stay 0.0.
            for (UINT r = 0; r < m.GetRowCount(); ++r)
                for (int k = pPattern->rowStart[r]; k < pPattern->rowStart[r + 1]; ++k)
                    cells[r * m.GetColCount() + static_cast<UINT>(pPattern->cols[static_cast<std::size_t>(k)])] =
                        pPattern->values[static_cast<std::size_t>(k)];
            // Compares bits, so a nonzero cell left out of the pattern, a misplaced one or a
            // rounded value fails.
            EXPECT_EQ(std::memcmp(cells.data(), pValues, cells.size() * sizeof(double)), 0) << c.what << ", band " << b;
        }
    }
}

// A value written through an address kept from before the band's last fingerprint is a change
// the matrix cannot see: with the check on (as the tests run) it ends the program.
TEST_F(VectorMatrix, AWriteThroughAKeptAddressEndsTheProgramUnderTheCheck) {
    if (!std::getenv("KV_CHECK_BAND_STAMPS"))
        GTEST_SKIP() << "KV_CHECK_BAND_STAMPS is not set";
    // In this style the child process starts the test program anew and runs just this test,
    // instead of only forking from a process that may have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process that must end with this message. p is taken before the
    // first fingerprint and written after it, so the second GetBandValueStamp call is where the
    // check has to notice the changed value.
    EXPECT_DEATH(
        {
            CHSEAMatrixFunction m("M", table, table, 1, nullptr, kKindEtaMatrix);
            SetFrequencies(m, {100});
            double* p = m.GetValuePtr(0, 0, 0);
            m.GetBandValueStamp(0);
            *p = 2.0;
            m.GetBandValueStamp(0);
        },
        "changed through an address taken before its last fingerprint");
}
