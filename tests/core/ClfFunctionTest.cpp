// CLF spectra and the spectra of one subsystem or a pair: power-law fits, text blocks, archive
// forms and edits.
#include <cmath>

#include "SpectraTestUtil.h"
#include "core/ElementKinds.h"
#include "core/EnergyRatioFunction.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAComplexFunction.h"
#include "core/HSEADlfFunction.h"

using namespace spectra_test;

namespace {

// Checks spectra that belong to one subsystem or to a pair: fitting, editing with undo, and the
// text and archive forms. Pair values are addressed by band and direction, direction 0 running
// from the first named subsystem to the second and direction 1 the other way. Most checks write
// values through the returned pointers, run one operation, then read back through the same
// pointers or a second object. The fixture supplies the log that edits are compared with.
class PairSpectra : public ProjectFixture {};

TEST_F(PairSpectra, FitPowerLawGivesBackAnExactPowerLaw) {
    const double f[] = {100, 125, 160, 200, 250};
    CHSEAClfFunction k("K", "A", "B", 5, nullptr, 1);
    CHSEADlfFunction d("DLF", "A", 5, nullptr, kKindTotalDlf);
    for (int b = 0; b < 5; b++) {
        *k.GetFrequencyPtr(b) = *d.GetFrequencyPtr(b) = f[b];
        *k.GetClfValuePtr(b, 0) = 0.02 * std::pow(f[b], -0.5);
        *k.GetClfValuePtr(b, 1) = 3e-3 * std::pow(f[b], 0.25);
        *d.GetValuePtr(b) = 0.01 * std::pow(f[b], -1.0);
    }
    // The inputs lie exactly on c * f^p, so a correct fit must return them unchanged apart from
    // rounding. The two directions have different exponents and must be fitted separately.
    EXPECT_TRUE(k.FitPowerLaw());
    EXPECT_TRUE(d.FitPowerLaw());
    for (int b = 0; b < 5; b++) {
        EXPECT_NEAR(*k.GetClfValuePtr(b, 0), 0.02 * std::pow(f[b], -0.5), 1e-12);
        EXPECT_NEAR(*k.GetClfValuePtr(b, 1), 3e-3 * std::pow(f[b], 0.25), 1e-12);
        EXPECT_NEAR(*d.GetValuePtr(b), 0.01 / f[b], 1e-12);
    }
    EXPECT_EQ(log.GetRowCount(), k.GetUndoCount() + d.GetUndoCount());  // every change logged

    // Empty bands take no part; a direction without two values stays as it is.
    CHSEAClfFunction e("E", "A", "B", 3, nullptr, 1);
    SetFrequencies(e, {100, 200, 400});
    *e.GetClfValuePtr(0, 0) = 1e-3;
    *e.GetClfValuePtr(2, 0) = 4e-3;
    *e.GetClfValuePtr(1, 1) = 5e-3;
    EXPECT_TRUE(e.FitPowerLaw());
    // The empty band is filled from its neighbours: 1e-3 at 100 and 4e-3 at 400 give exponent 1,
    // hence 2e-3 at 200.
    EXPECT_NEAR(*e.GetClfValuePtr(1, 0), 2e-3, 1e-15);
    // Direction 1 has a single value, which fixes no line, so its empty bands stay 0.
    EXPECT_EQ(*e.GetClfValuePtr(0, 1), 0.0);
    EXPECT_FALSE(std::isnan(*e.GetClfValuePtr(1, 1)));
}

TEST_F(PairSpectra, ClfEditsNamesAndText) {
    CMElement parent("Global CLF", nullptr, 1);
    CHSEAClfFunction k("K", "Plate", "Cavity", 2, &parent, 1);
    SetFrequencies(k, {100, 125});
    EXPECT_EQ(k.GetTableDataType(), 5);
    EXPECT_EQ(k.GetSubsystemIndex("Cavity"), 1);
    // Names are compared with case, so "plate" is not found and gives -1.
    EXPECT_EQ(k.GetSubsystemIndex("plate"), -1);
    // Changes direction 1 in the second band, which the log shows as source "Cavity" at 125.
    k.SetCellValue(0, 1, 1, 0.5, TRUE, TRUE);
    EXPECT_STREQ(log.GetRowText(0, 5), "Cavity");
    EXPECT_STREQ(log.GetRowText(0, 4), "   125.00");
    EXPECT_EQ(k.Undo(FALSE), 0);
    EXPECT_EQ(*k.GetClfValuePtr(1, 1), 0.0);

    *k.GetClfValuePtr(0, 0) = 0.25;
    *k.GetClfValuePtr(1, 1) = 1e-3;
    // One line per direction, the second with the names swapped; the values run along the bands.
    EXPECT_EQ(WriteBlock(k), "[K]\t1\r\nPlate\tCavity\t0.25\t0\r\nCavity\tPlate\t0\t0.001\r\n");

    CHSEAClfFunction r("x", "", "", 2, nullptr, 1);
    // A failed read is not rolled back: the name and values of the first line are already stored
    // when 0 is returned.
    EXPECT_EQ(ReadBlock(r, "[K]\t1\nP2\tC2\t1\t2\n"), 0);  // second line missing
    EXPECT_STREQ(r.GetPairSubsystemName(0), "P2");
    EXPECT_EQ(*r.GetClfValuePtr(1, 0), 2);
    EXPECT_EQ(ReadBlock(r, WriteBlock(k)), 1);
    EXPECT_STREQ(r.GetPairSubsystemName(1), "Cavity");
    EXPECT_EQ(*r.GetClfValuePtr(1, 1), 1e-3);

    CHSEAClfFunction loaded;
    Load(loaded, Store(k));
    EXPECT_STREQ(loaded.GetPairSubsystemName(0), "Plate");
    EXPECT_EQ(*loaded.GetClfValuePtr(0, 0), 0.25);
    EXPECT_EQ(*loaded.GetClfValuePtr(1, 1), 1e-3);
    EXPECT_EQ(loaded.GetTableDataType(), 5);
}

TEST_F(PairSpectra, NamedSpectraTextAndArchive) {
    CEnergyRatioFunction er("ER", "Second", "First", 2, nullptr, 57);
    SetFrequencies(er, {100, 125});
    *er.GetValuePtr(1) = 0.125;
    std::string text = WriteBlock(er);
    EXPECT_EQ(text, "[ER]\t57\r\nSecond\tFirst\t0\t0.125\r\n");
    CEnergyRatioFunction read("x", "", "", 2, nullptr, 1);
    EXPECT_EQ(ReadBlock(read, text), 1);
    EXPECT_STREQ(read.GetSubsystemName(0), "Second");
    EXPECT_STREQ(read.GetSubsystemName(1), "First");
    EXPECT_EQ(*read.GetValuePtr(1), 0.125);

    CHSEADlfFunction d("DLF", "Plate", 2, nullptr, kKindIntrinsicDlf);
    *d.GetValuePtr(0) = 0.5;
    EXPECT_EQ(ReadBlock(d, "[DLF]\t43\n\n"), 0);  // empty value line: values unchanged
    EXPECT_EQ(*d.GetValuePtr(0), 0.5);

    CHSEAInputPowerFunction p("Win", "Plate", 1, nullptr, 44);
    p.SetSubsystemName("Beam");
    EXPECT_EQ(WriteBlock(p), "[Win]\t44\r\nBeam\t0\r\n");

    // A plain spectrum of n points: element part, 4 bytes of count, 16 n bytes.
    CHSEAFunction f("S", 3, nullptr, kKindEnergy);
    CMElement element("S", nullptr, 5);
    // Three points at 16 bytes each make the 48.
    EXPECT_EQ(Store(f).size(), Store(element).size() + 4 + 48);
    CEnergyRatioFunction back;
    Load(back, Store(er));
    EXPECT_STREQ(back.GetSubsystemName(1), "First");
    EXPECT_EQ(*back.GetValuePtr(1), 0.125);

    CHSEAComplexFunction c("C", 2, nullptr, 1);
    *c.GetComplexPtr(1) = {1.5, -2};
    CHSEAComplexFunction cb;
    Load(cb, Store(c));
    EXPECT_EQ(*cb.GetComplexPtr(1), std::complex<double>(1.5, -2));
    CHSEAComplexFunction empty;
    // An object without points must also survive the round trip, and a search in it finds nothing.
    Load(empty, Store(empty));
    EXPECT_EQ(empty.GetFrequencyCount(), 0u);
    EXPECT_EQ(empty.FindFrequency(0), -1);
}

} // namespace
