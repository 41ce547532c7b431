/*
 * Checks the table behind the SEA results, which holds a value for each of 4 x 4 pairs and 50
 * bands and a calculation flag for each pair. Values written with SetValue become readable once
 * the flag of their pair is not 0, and most of the tests lean on that rule. The archive tests
 * store an element or put a record together by hand, then load it through one helper and compare
 * or expect a refusal. The last two tests cover the averaging of spectrum lines and the copying of
 * values between bands.
 */
#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "core/DataSetTestUtil.h"
#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "expsea/SEAParamElement.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "support/MeasuredProjectBuilder.h"
#include "support/TestContext.h"

namespace SEAParamElementTest_cpp {

// The value GetValue gives for an uncalculated pair or an index outside the table. The tests
// compare with it exactly, so it must not be rounded.
constexpr double kMissing = -3.4028234663852886e38;

using kvtest::Released;

// The third-octave standard bands as the results see them.
struct ThirdOctaves {
    COctaveManager source;
    CMOctaveManager list{nullptr};
    // The edges 891 and 1122 are a ratio of 1.26 apart, a third of an octave. The band has to be
    // in source before Init reads it, and source is declared first so that it outlives the list
    // initialised from it.
    ThirdOctaves() {
        source.SetDomainType(0);
        source.AddBand(1000.0, 891.0, 1122.0);
        list.Init(&source);
    }
};

// The caller owns the object returned and wraps it in Released. A refused record throws out of
// here, so no null check is involved.
CSEAParamElement* Loaded(const dstest::Bytes& bytes) {
    return static_cast<CSEAParamElement*>(dstest::LoadObject(bytes, RUNTIME_CLASS(CSEAParamElement)));
}

}  // namespace SEAParamElementTest_cpp

TEST(SEAParamElement, ValuesReadOnlyForCalculatedPairsInsideTheTable) {
    using namespace SEAParamElementTest_cpp;
    CSEAParamElement e("Energy", nullptr, 7);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            EXPECT_EQ(0, e.GetCalcFlag(i, j));
            for (int b = 0; b < 50; b++) ASSERT_EQ(kMissing, e.GetValue(i, j, b));
        }
    e.SetValue(0, 1, 5, 2.5);
    EXPECT_EQ(kMissing, e.GetValue(0, 1, 5)) << "a stored value of an uncalculated pair stays hidden";
    e.SetCalcFlag(0, 1, -1);
    EXPECT_EQ(2.5, e.GetValue(0, 1, 5)) << "IPMR counts as calculated";
    // Each case puts one index just beyond an end of its range. {0, 1, -1} names the calculated
    // pair, so there only the band check can hide the value.
    struct Case {
        int i, j, b;
    } outside[] = {{-1, 0, 0}, {0, 4, 0}, {0, 0, 50}, {0, -1, 0}, {0, 1, -1}, {4, 1, 5}};
    for (const Case& c : outside) EXPECT_EQ(kMissing, e.GetValue(c.i, c.j, c.b)) << c.i << " " << c.j << " " << c.b;
    EXPECT_EQ(0, e.GetCalcFlag(-1, 1));
    EXPECT_EQ(0, e.GetCalcFlag(0, 4));
}

TEST(SEAParamElement, StoresBandsThreeToTwentyAndLoadsThemBack) {
    using namespace SEAParamElementTest_cpp;
    kvtest::CTestContext context;
    ThirdOctaves bands;
    Released stored{new CSEAParamElement("Energy", nullptr, 7)};
    auto* e = static_cast<CSEAParamElement*>(stored.p);
    ASSERT_TRUE(e->SetBands(&bands.list, 3, 20));
    e->SetLineCount(512);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            // The flags cycle through -1, 0 and 1, for example -1 for (0, 0), 0 for (0, 1) and 1
            // for (0, 2), so the three states all go through the archive.
            e->SetCalcFlag(i, j, (i + j) % 3 - 1);
            // The value spells out its place: pair (2, 3) in band 7 holds 2307.25. The quarter is
            // exact in binary, so the comparison after loading can be exact.
            for (int b = 3; b <= 20; b++) e->SetValue(i, j, b, i * 1000 + j * 100 + b + 0.25);
        }
    const dstest::Bytes bytes = dstest::StoreObject(e);
    // Class tag (2 + 2 + 2 + name) and the element part (name, kind, child count).
    const size_t nHeader = 6 + std::string("CSEAParamElement").size() + 1 + 6 + 4 + 4;
    // For 18 bands the record is 20 bytes of marker, version, range and line count, 144 of
    // centres, 64 of flags, 2304 of values, then 128 and another 2304 for a second set of doubles:
    // 4964 in all.
    ASSERT_EQ(nHeader + 4964, bytes.size());

    Released back{Loaded(bytes)};
    auto* p = static_cast<CSEAParamElement*>(back.p);
    ASSERT_TRUE(p);
    EXPECT_EQ(3, p->GetFirstBand());
    EXPECT_EQ(20, p->GetLastBand());
    EXPECT_EQ(512, p->GetLineCount());
    // The band list and the log are not part of the record, so a loaded element has neither, and
    // its centres come from the record itself.
    EXPECT_EQ(nullptr, p->GetBands());
    EXPECT_EQ(nullptr, p->GetLog());
    for (int b = 0; b < 50; b++)
        EXPECT_EQ(b >= 3 && b <= 20 ? bands.list.GetCentre(b) : 0.0, p->GetBandCentre(b)) << b;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            EXPECT_EQ(e->GetCalcFlag(i, j), p->GetCalcFlag(i, j));
            // The 50 slots are compared, not just the stored 18. For pairs with flag 0 both sides
            // give the missing value, so their stored numbers are not checked here.
            for (int b = 0; b < 50; b++) EXPECT_EQ(e->GetValue(i, j, b), p->GetValue(i, j, b));
        }
}

TEST(SEAParamElement, VersionOneRecordLoadsTheTwoByTwoForm) {
    using namespace SEAParamElementTest_cpp;
    dstest::ArchiveBytes a;
    a.NewClass("CSEAParamElement", 1).Element("Energy", 7, 0);
    // The later form starts with -1 and a version number. A first band is not negative, so a
    // record that starts with 4 can be told apart as the old form.
    a.Dword(4).Dword(5).Dword(64);  // first band (no marker), last band, line count
    a.Double(125.0).Double(160.0);
    // The four flags run row by row: (0, 0), (0, 1), (1, 0), (1, 1). The -1 is therefore that of
    // (0, 1).
    for (int f : {1, -1, 1, 1}) a.Dword(static_cast<DWORD>(f));
    // Here p is 2i + j, so pair (1, 1) in band 5 holds 3 x 10 + 5 = 35 and pair (0, 1) in band 4
    // holds 14.
    for (int p = 0; p < 4; p++)
        for (int b = 4; b <= 5; b++) a.Double(p * 10 + b);
    // The record ends with one double per pair and one per pair and band, 12 in all; they must be
    // present for it to be complete.
    for (int k = 0; k < 4 + 4 * 2; k++) a.Double(0.0);
    Released back{Loaded(a.b)};
    auto* p = static_cast<CSEAParamElement*>(back.p);
    ASSERT_TRUE(p);
    EXPECT_EQ(160.0, p->GetBandCentre(5));
    EXPECT_EQ(-1, p->GetCalcFlag(0, 1));
    EXPECT_EQ(35.0, p->GetValue(1, 1, 5));
    EXPECT_EQ(14.0, p->GetValue(0, 1, 4));
    // Pairs outside the old 2 x 2 table load as uncalculated.
    EXPECT_EQ(0, p->GetCalcFlag(2, 0));
    EXPECT_EQ(kMissing, p->GetValue(2, 0, 4));
}

TEST(SEAParamElement, BandRangesBeyondTheFiftySlotsAreRefused) {
    using namespace SEAParamElementTest_cpp;
    kvtest::CTestContext context;
    std::vector<UINT> ids;
    context.onMessage = [&ids](UINT n, const CString&) { ids.push_back(n); };
    ThirdOctaves bands;
    CSEAParamElement e("Energy", nullptr, 7);
    // One past the last slot, one before the first, and a range that ends before it starts. A
    // refusal reports exactly one message and leaves the element without a range.
    for (auto [first, last] : {std::pair{3, 50}, {-1, 10}, {12, 11}}) {
        ids.clear();
        EXPECT_FALSE(e.SetBands(&bands.list, first, last));
        EXPECT_FALSE(e.HasBandRange());
        ASSERT_EQ(1u, ids.size());
        EXPECT_EQ(1099u, ids[0]);
    }

    // A stored range outside the slots, or a record cut short, is refused before it is read.
    auto record = [](int first, int last, int nCentres) {
        dstest::ArchiveBytes a;
        a.NewClass("CSEAParamElement", 2).Element("Energy", 7, 0);
        a.Dword(static_cast<DWORD>(-1)).Dword(2).Dword(static_cast<DWORD>(first)).Dword(static_cast<DWORD>(last)).Dword(8);
        for (int k = 0; k < nCentres; k++) a.Double(100.0);
        return a.b;
    };
    for (auto [first, last] : {std::pair{0, 50}, {-3, 4}, {60, 70}, {10, 2}}) {
        try {
            Released r{Loaded(record(first, last, 4))};
            ADD_FAILURE() << first << ".." << last << " loaded";
        } catch (CArchiveException& ex) {
            // The cause shows that the range itself was refused; these records are also too short,
            // and running out of bytes must not be what stops the load.
            EXPECT_EQ(CArchiveException::badIndex, ex.m_cause);
        }
    }
    // The range 0..49 is valid and its 50 centres are there, but the record ends before the flags
    // and values.
    EXPECT_THROW(Released r{Loaded(record(0, 49, 50))}, CArchiveException);
}

TEST(SEAParamElement, AverageComplexLinesSkipsLineZeroAndFiltersByTheRealPart) {
    CSEAParamElement e("Energy", nullptr, 7);
    e.SetLineCount(8);
    const std::complex<double> s[] = {{9, 9}, {1, 1}, {-2, 0}, {3, -1}, {0, 0}};
    const std::complex<double> filtered = e.AverageComplexLines(s, 1, 3, TRUE);
    EXPECT_DOUBLE_EQ(2.0, filtered.real());
    EXPECT_DOUBLE_EQ(0.0, filtered.imag());
    const std::complex<double> all = e.AverageComplexLines(s, 1, 3, FALSE);
    EXPECT_NEAR(0.6667, all.real(), 1e-4);
    EXPECT_DOUBLE_EQ(0.0, all.imag());
    EXPECT_EQ(std::complex<double>(0, 0), e.AverageComplexLines(s, 0, 3, FALSE));
    EXPECT_EQ(std::complex<double>(0, 0), e.AverageComplexLines(s, 2, 1, TRUE)) << "no positive real part";
    // The array has only five entries, so this start has to be turned down before a line is read.
    EXPECT_EQ(std::complex<double>(0, 0), e.AverageComplexLines(s, 8, 1, FALSE)) << "start at the line count";
    EXPECT_EQ(std::complex<double>(0, 0), e.AverageComplexLines(s, 1, 0, FALSE));
    const double r[] = {5, 1, 2, 6};
    EXPECT_DOUBLE_EQ(3.0, e.AverageLines(r, 1, 3));
    EXPECT_DOUBLE_EQ(0.0, e.AverageLines(r, 0, 3));
}

TEST(SEAParamElement, UnmeasuredBandsTakeTheValueOfTheirNominalBand) {
    using namespace SEAParamElementTest_cpp;
    kvtest::CMeasuredTestContext context;
    {
        kvtest::CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 1, 20.0}});
        // 130 Hz is no standard octave centre; its nominal band is 125 Hz. It still gets a slot of
        // its own right after 125, which the assertion below makes sure of.
        b.SetBands(1, {{125.0, 88.4, 176.8}, {130.0, 92.0, 184.0}});
        b.SetRange(125.0, 250.0);
        Released results{b.NewResults()};
        auto* p = static_cast<CSEAProject*>(results.p);
        ASSERT_TRUE(p);
        const int n125 = b.BandIndex(125.0), n130 = b.BandIndex(130.0), n250 = b.BandIndex(250.0);
        ASSERT_EQ(n125 + 1, n130);
        p->SetValue(0, 1, n125, 7.0);
        p->SetValue(0, 1, n130, 1.0);
        p->SetValue(0, 1, n250, 3.0);
        p->SetCalcFlag(0, 1, 1);
        // The 1.0 at 130 Hz is overwritten in place with the 7.0 of 125 Hz, while the standard
        // bands 125 and 250 Hz keep their own values.
        p->FillUnmeasuredBands(0, 1);
        EXPECT_EQ(7.0, p->GetValue(0, 1, n130));
        EXPECT_EQ(7.0, p->GetValue(0, 1, n125));
        EXPECT_EQ(3.0, p->GetValue(0, 1, n250));
    }
    // A domain without standard bands has no nominal centre: the band keeps its value.
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 1, 20.0}});
    b.SetBands(3, {{100.0, 90.0, 110.0}, {130.0, 120.0, 140.0}});
    b.SetRange(100.0, 130.0);
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    ASSERT_TRUE(p);
    // The two bands take slots 0 and 1 in the order given. The differing values would reveal a
    // copy from the neighbouring band.
    p->SetValue(0, 1, 0, 7.0);
    p->SetValue(0, 1, 1, 1.0);
    p->SetCalcFlag(0, 1, 1);
    p->FillUnmeasuredBands(0, 1);
    EXPECT_EQ(1.0, p->GetValue(0, 1, 1));
}
