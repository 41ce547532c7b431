// Copy as text and paste from text: the copy forms, copy-then-paste round trips, and the paste
// rules (headings, empty-value marks, fields that are no numbers).
#include <cmath>
#include <functional>
#include <memory>

#include "SpectraTestUtil.h"
#include "core/ElementKinds.h"
#include "core/EnergyRatioFunction.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAComplexFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"

using namespace spectra_test;

namespace {

class SpectraText : public ProjectFixture {
protected:
    void TearDown() override {
        if (table) table->ExternalRelease();
        ProjectFixture::TearDown();
    }
    CHSEASubsystemTable* table = nullptr;
};

TEST_F(SpectraText, CopyForms) {
    CHSEAFunction f("MD", 2, nullptr, kKindEnergy);
    SetFrequencies(f, {125, 1000});
    *f.GetValuePtr(0) = 1.5;
    EXPECT_EQ(Copy(f, TRUE), "Frequency [Hz]\tMD\r\n125\t1.500000E+00\r\n1000\t0\r\n");
    EXPECT_EQ(Copy(f, FALSE), "1.500000E+00\r\n0\r\n");
    RECT second{1, 2, 1, 2};
    EXPECT_EQ(Copy(f, TRUE, 0, &second), "Frequency [Hz]\tMD\r\n1000\t0\r\n");

    CHSEAComplexFunction c("C", 2, nullptr, 1);
    SetFrequencies(c, {100, 31.5});
    *c.GetComplexPtr(0) = {1.5, -2};
    EXPECT_EQ(Copy(c, TRUE), "C\tReal\tImag\r\n100\t1.5\t-2\r\n31.5\t0\t0\r\n");

    CHSEAClfFunction clf("CLF", "A", "B", 1, nullptr, 1);
    SetFrequencies(clf, {100});
    RECT onlyBack{2, 1, 2, 1};
    EXPECT_EQ(Copy(clf, TRUE, 0, &onlyBack), "Frequency [Hz]\tCLF[B->A]\r\n100\t---\r\n");

    table = Table({"A", "B"});
    CHSEAMatrixFunction m("Eta", table, table, 2, nullptr, kKindClfDlfMatrix);
    SetFrequencies(m, {100, 125});
    *m.GetValuePtr(1, 0, 1) = 0.25;
    EXPECT_EQ(Copy(m, TRUE), "100\tA\tB\r\nA\t0\t0\r\nB\t0\t0\r\n\r\n125\tA\tB\r\nA\t0\t2.500000E-01\r\nB\t0\t0\r\n");
}

// Each kind of table, filled with values some of which show as "---" (also in the first row),
// is copied with and without headings and pasted into a fresh table of the same shape.
TEST_F(SpectraText, CopyThenPasteGivesBackWhatWasCopied) {
    table = Table({"A", "B", "C"});
    using Make = std::function<CHSEATableData*()>;
    struct Case {
        const char* what;
        Make make;
        std::function<void(CHSEATableData*)> fill;
    } cases[] = {
        {"plain", [] { return new CHSEAFunction("S", 3, nullptr, kKindEnergy); },
         [](CHSEATableData* t) { for (int i = 0; i < 3; i++) *static_cast<CHSEAFunction*>(t)->GetValuePtr(i) = 0.1 * (i + 1); }},
        {"dlf", [] { return new CHSEADlfFunction("D", "P", 3, nullptr, kKindTotalDlf); },
         [](CHSEATableData* t) { *static_cast<CHSEAFunction*>(t)->GetValuePtr(1) = 0.0123456; }},
        {"vector", [this] { return new CHSEAVectorFunction("V", table, 3, nullptr, kKindModalEnergy); },
         [](CHSEATableData* t) {
             auto* v = static_cast<CHSEAVectorFunction*>(t);
             *v->GetValuePtr(0, 1) = 2.5;
             *v->GetValuePtr(2, 2) = 1234.5678;
         }},
        {"matrix", [this] { return new CHSEAMatrixFunction("M", table, table, 3, nullptr, kKindClfDlfMatrix); },
         [](CHSEATableData* t) {
             auto* m = static_cast<CHSEAMatrixFunction*>(t);
             *m->GetValuePtr(0, 0, 1) = 1e-3;
             *m->GetValuePtr(0, 2, 0) = 7.25e-5;
         }},
        {"clf", [] { return new CHSEAClfFunction("K", "A", "B", 3, nullptr, 1); },
         [](CHSEATableData* t) {
             auto* k = static_cast<CHSEAClfFunction*>(t);
             *k->GetClfValuePtr(0, 1) = 3e-4;  // band 0 direction 0 stays "---"
             *k->GetClfValuePtr(2, 0) = 1.1e-2;
         }},
    };
    for (const auto& c : cases)
        for (BOOL bHeadings : {TRUE, FALSE}) {
            std::unique_ptr<CHSEATableData, void (*)(CHSEATableData*)> from(c.make(), [](CHSEATableData* p) { p->ExternalRelease(); });
            std::unique_ptr<CHSEATableData, void (*)(CHSEATableData*)> to(c.make(), [](CHSEATableData* p) { p->ExternalRelease(); });
            for (auto* t : {from.get(), to.get()}) SetFrequencies(*static_cast<CHSEAFunctionElement*>(t), {100, 125, 160});
            c.fill(from.get());
            std::string text = Copy(*from, bHeadings);
            Paste(*to, text, 1, 1);
            for (int r = 0; r < from->GetTableRowCount(0); r++)
                for (int col = 0; col < from->GetTableColCount(0); col++)
                    EXPECT_STREQ(to->GetCellText(r, col, 0, 0), from->GetCellText(r, col, 0, 0))
                        << c.what << (bHeadings ? " with" : " without") << " headings, cell " << r << "," << col << "\n"
                        << text;
        }
}

TEST_F(SpectraText, PasteRules) {
    table = Table({"A", "B", "C"});
    CMElement parent("Data", nullptr, 1);
    CHSEAVectorFunction v("V", table, 3, &parent, kKindEnergy);
    SetFrequencies(v, {100, 125, 160});

    // A line of three numbers at view row 2, column 1: band 1 of subsystems 0..2, logged and
    // undoable.
    Paste(v, "1\t2\t3\r\n", 1, 2);
    for (int s = 0; s < 3; s++) EXPECT_EQ(*v.GetValuePtr(1, s), s + 1.0);
    EXPECT_EQ(log.GetRowCount(), 3);
    EXPECT_STREQ(log.GetRowText(2, 5), "C");
    EXPECT_EQ(v.GetUndoCount(), 3);

    // Empty-value marks and fields that are no numbers leave their cell and move on.
    *v.GetValuePtr(0, 1) = 9;
    Paste(v, "4\t---\t6\r\n7\tx y\t8\r\n", 1, 1);
    EXPECT_EQ(*v.GetValuePtr(0, 0), 4);
    EXPECT_EQ(*v.GetValuePtr(0, 1), 9);
    EXPECT_EQ(*v.GetValuePtr(0, 2), 6);
    EXPECT_EQ(*v.GetValuePtr(1, 1), 2);
    EXPECT_EQ(*v.GetValuePtr(1, 2), 8);

    // A heading line (text in it) is dropped and the first field of later lines is skipped.
    Paste(v, "V\tA\tB\r\n100\t11\t12\r\n", 1, 1);
    EXPECT_EQ(*v.GetValuePtr(0, 0), 11);
    EXPECT_EQ(*v.GetValuePtr(0, 1), 12);
    // So is the table's own heading line even when its names read as numbers.
    CHSEASubsystemTable* numeric = Table({"1", "2"});
    CHSEAMatrixFunction m("M", numeric, numeric, 1, nullptr, kKindClfDlfMatrix);
    SetFrequencies(m, {100});
    Paste(m, "100\t1\t2\r\n1\t0.5\t0.25\r\n", 1, 1);
    EXPECT_EQ(*m.GetValuePtr(0, 0, 0), 0.5);
    EXPECT_EQ(*m.GetValuePtr(0, 0, 1), 0.25);
    numeric->ExternalRelease();

    // Nothing beyond the table; an empty first line pastes nothing; a long field is one value.
    int nUndo = v.GetUndoCount();
    Paste(v, "1\t2\t3\t4\t5\r\n6\r\n7\r\n", 2, 3);
    EXPECT_EQ(*v.GetValuePtr(2, 1), 1);
    EXPECT_EQ(*v.GetValuePtr(2, 2), 2);
    Paste(v, "\r\n5\r\n", 1, 1);
    Paste(v, std::string(300, ' ') + "42\r\n", 1, 3);
    EXPECT_EQ(*v.GetValuePtr(2, 0), 42);
    EXPECT_EQ(v.GetUndoCount(), nUndo + 3);

    // A plain spectrum takes the first number of each line, only from column 1.
    CHSEAFunction f("F", 2, nullptr, kKindEnergy);
    SetFrequencies(f, {100, 125});
    Paste(f, "1\t2\r\n3\t4\r\n", 1, 1);
    EXPECT_EQ(*f.GetValuePtr(0), 1);
    EXPECT_EQ(*f.GetValuePtr(1), 3);
    Paste(f, "Frequency [Hz]\tF\r\n100\t5\r\n125\t6\r\n", 1, 1);
    EXPECT_EQ(*f.GetValuePtr(0), 5);
    EXPECT_EQ(*f.GetValuePtr(1), 6);
}

TEST_F(SpectraText, LevelsInDecibels) {
    table = Table({"Mic"});
    CHSEAVectorFunction v("P", table, 1, nullptr, kKindPressure);
    SetFrequencies(v, {100});
    struct {
        double v;
        int db;
        int precision;
        const char* text;
    } cases[] = {{0.0, 1, 2, "0"}, {-1.0, 0, 2, "----"}, {HUGE_VAL, 1, 2, "----"}, {1.0, 0, 2, "1.00E+00"},
                 {1.0, 1, 0, "93.9794"}, {1.0, 1, 2, "93.98"}};
    for (auto& c : cases) {
        project->GetOptions()->m_nShowDB = c.db;
        *v.GetValuePtr(0, 0) = c.v;
        EXPECT_STREQ(v.GetCellText(1, 1, 0, c.precision), c.text) << c.v << " " << c.db;
    }
    // A copied level pastes back as the pressure it shows.
    project->GetOptions()->m_nShowDB = 1;
    *v.GetValuePtr(0, 0) = 0.5;
    std::string text = Copy(v, TRUE);
    *v.GetValuePtr(0, 0) = 0.0;
    Paste(v, text, 1, 1);
    EXPECT_NEAR(*v.GetValuePtr(0, 0), 0.5, 1e-6);

    project->GetOptions()->m_nShowDB = 0;
    v.SetID(kKindModalEnergy);
    *v.GetValuePtr(0, 0) = -2;
    EXPECT_STREQ(v.GetCellText(1, 1, 0, 2), "---");
    v.SetID(kKindLevel);
    *v.GetValuePtr(0, 0) = HUGE_VAL;
    EXPECT_STREQ(v.GetCellText(1, 1, 0, 2), "---");
}

TEST_F(SpectraText, ComplexAndPairSpectraCells) {
    CHSEADlfFunction d("DLF", "Plate", 1, nullptr, kKindTotalDlf);
    CHSEAFunction f("F", 1, nullptr, kKindEnergy);
    EXPECT_STREQ(d.GetCellText(1, 1, 0, 2), "---");
    EXPECT_STREQ(f.GetCellText(1, 1, 0, 2), "0");
    EXPECT_STREQ(d.GetCellText(1, 1, 1, 2), "");  // page 1 does not exist
    EXPECT_STREQ(d.GetCellText(0, 1, 0, 2), "Spectrum");

    CHSEAClfFunction k("K", "A", "B", 2, nullptr, 1);
    EXPECT_STREQ(k.GetCellText(0, 1, 0, 0), "[A] -> [B]");
    EXPECT_STREQ(k.GetCellText(0, 2, 0, 0), "[B] -> [A]");
    for (int r = 1; r <= 2; r++)
        for (int c = 1; c <= 2; c++) EXPECT_STREQ(k.GetCellText(r, c, 0, 2), "---");
    CHSEASubsystemTable* names = new CHSEASubsystemTable;
    k.GetCellSubsystems(1, 2, 0, names);
    EXPECT_EQ(names->GetCount(), 2);
    EXPECT_STREQ(names->GetName(1), "B");
    names->ExternalRelease();
}

} // namespace
