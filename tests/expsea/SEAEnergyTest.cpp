/*
 * Checks the energies that three element classes calculate from synthetic measurements: band
 * energies, plain band means and energies per spectral line. A builder makes a project of slots
 * with a mass or volume and excitations with a given transfer function, an element is added under
 * new results, one of its fill methods runs, and the getters are compared with values worked out
 * by hand. Options and bands must be set before the fill. The calculation flag of a pair reads 1
 * with the driving point kept, -1 with it left out, and 0 when nothing was calculated. Stored
 * records and the calculation log are checked too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <complex>
#include <string>
#include <vector>

#include "core/DataSetTestUtil.h"
#include "core/LogFile.h"
#include "expsea/SEABandAveEnergy.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEANarrowEnergy.h"
#include "expsea/SEAProject.h"
#include "expsea/SEAResponse.h"
#include "support/MeasuredProjectBuilder.h"

namespace SEAEnergyTest_cpp {

// The lowest finite float, widened to double. The getters return it for a pair without a result or
// a line out of range, and the tests compare it exactly.
constexpr double kMissing = -3.4028234663852886e38;
using kvtest::CMeasuredProjectBuilder;
using kvtest::CMeasuredTestContext;

using kvtest::Released;

// A response that is constant over the lines (and 1 at line 0, so that every line has one).
kvtest::TransferFunction Constant(std::function<double(int i, int e, int k, int l)> value) {
    // The function is captured by value because the returned lambda outlives this call. The last
    // argument, the line, is ignored.
    return [value](int i, int e, int k, int l, int) { return std::complex<double>(value(i, e, k, l), 0.0); };
}

// An element of class T under new results of the builder's project.
template <class T> struct Fill {
    // Holds the results that have the element as a child, so a test does not delete p itself. If
    // the builder gives no results, p stays null.
    Released results;
    T* p;
    explicit Fill(CMeasuredProjectBuilder& b) : results{b.NewResults()}, p(nullptr) {
        if (results.p) {
            p = new T(results.p);
            results.p->AddChild(p);
        }
    }
};

}  // namespace SEAEnergyTest_cpp

TEST(SEAEnergy, BuilderSpectraGiveTheChosenCoherentResponse) {
    using namespace SEAEnergyTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 2, 10.0}});
    CExcitation* pExc = b.AddExcitation(0, 0, 2, [](int, int, int, int l, int n) {
        return std::complex<double>(0.5 + n * 0.01, l == 1 ? 2.0 : -1.0);
    });
    std::vector<double> c(10);
    ASSERT_TRUE(pExc->CoherentResponse(0, 1, c.data(), 5, 10, 0));
    for (int n = 0; n < 10; n++) EXPECT_NEAR(std::abs(std::complex<double>(0.5 + (n + 5) * 0.01, 2.0)), c[n], 1e-4);
}

// Method 0 is the arithmetic mean, (1 + 100) / 2 = 50.5. Methods 1 and 2 give the geometric mean,
// sqrt(1 x 100) = 10.
TEST(SEAEnergy, AveragingMethodsOfTheLocalPoints) {
    struct Case {
        int m;
        double expected;
    } cases[] = {{0, 50.5}, {1, 10.0}, {2, 10.0}};
    for (const Case& c : cases) {
        double v[] = {1.0, 100.0};
        EXPECT_NEAR(c.expected, CSEAEnergy::AverageByMethod(v, 2, c.m), 1e-9) << c.m;
    }
    // No points give 0, and the null array is not an error.
    EXPECT_EQ(0.0, CSEAEnergy::AverageByMethod(nullptr, 0, 0));
    // With 8 the volume is divided by 1.21 x 343 squared, or 142355; with 5 the mass comes back
    // unchanged.
    EXPECT_NEAR(7.02467e-6, CSEAEnergy::SlotFactor(1.0, 8), 1e-11);
    EXPECT_EQ(3.0, CSEAEnergy::SlotFactor(3.0, 5));
}

// WALL answers DECK's excitation with 1 and 100 at its two points, so the averaging method alone
// decides the pair's response v. The energy is 2 x lines x mass x v squared: for v = 10 it is 2 x
// 12 x 20 x 100 = 48000, for v = 50.5 it is 1224120.
TEST(SEAEnergy, PairEnergiesFollowTheLocalPointAverage) {
    using namespace SEAEnergyTest_cpp;
    CMeasuredTestContext context;
    for (auto [m, v] : {std::pair{0, 50.5}, {1, 10.0}, {2, 10.0}}) {
        CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 2, 20.0}});
        b.Options()->LPAveMethod[0] = m;
        b.AddExcitation(0, 0, 1, Constant([](int, int, int k, int l) { return k == 0 ? 1.0 : (l == 0 ? 1.0 : 100.0); }));
        b.AddExcitation(1, 0, 1, Constant([](int, int, int, int) { return 1.0; }));
        b.AddExcitation(1, 1, 1, Constant([](int, int, int, int) { return 1.0; }));
        Fill<CSEAEnergy> f(b);
        ASSERT_TRUE(f.p);
        f.p->CalcPairEnergies();
        const int band = b.BandIndex(125.0);
        const int N = b.Project()->GetBandLineCount()[band];
        // The energies expected below rest on this line count, so another count stops the test
        // here.
        ASSERT_EQ(12, N);
        EXPECT_NEAR(v, f.p->GetPairResponse(0, 1, band), 1e-3 * v) << m;
        // The tolerance is twice that of the response because the energy goes with its square.
        EXPECT_NEAR(2.0 * N * 20.0 * v * v, f.p->GetValue(0, 1, band), 2e-3 * 2.0 * N * 20.0 * v * v) << m;
        EXPECT_NEAR(v, f.p->GetExcitationResponse(0, band), 1e-3 * v);
        // A single point is read before averaging, so it is 100 whatever the method.
        EXPECT_NEAR(100.0, f.p->GetLPResponse(0, 1, 1, band), 1e-2);
        EXPECT_EQ(1, f.p->GetCalcFlag(0, 1));
        EXPECT_EQ(1, f.p->GetCalcFlag(1, 0)) << "a pair between slots keeps the driving point";
        // User-defined mode without IPMI leaves the driving point out: the only LP of DECK.
        EXPECT_EQ(0, f.p->GetCalcFlag(0, 0));
        EXPECT_EQ(kMissing, f.p->GetValue(0, 0, band));
        // WALL has a second point, so leaving out the driving one still gives a result, marked -1.
        EXPECT_EQ(-1, f.p->GetCalcFlag(1, 1));
        // The ratio divides by the source's own energy E(0->0), which was not calculated, so it is
        // missing although E(0->1) exists.
        EXPECT_EQ(kMissing, f.p->GetEnergyRatio(0, 1, band));
        EXPECT_NEAR(1.0 / 2.0, f.p->GetEnergyRatio(1, 0, band), 1e-3) << "E(1->0)/E(1->1): mass 10 over 20";
    }
}

// Both methods must reach the same energy. Method 0 multiplies the squared response 1 by 2 x 12;
// method 1 has that factor inside its band value, whose square is 24 again.
TEST(SEAEnergy, BandFactorsOfBothBandAveragingMethods) {
    using namespace SEAEnergyTest_cpp;
    CMeasuredTestContext context;
    // An acoustic slot of volume 1 with response 1: K = 7.02467e-6, E = 24 K with 12 lines.
    for (int nMethod : {0, 1}) {
        CMeasuredProjectBuilder b(context, 25, {{"CAVITY", true, 1, 1.0}});
        b.Options()->BandAveMethod = nMethod;
        // Keeps the driving point, the only one of this slot; without it there would be no energy
        // to compare.
        b.Options()->IPMI[0] = 1;
        b.AddExcitation(0, 0, 1, Constant([](int, int, int, int) { return 1.0; }));
        Fill<CSEAEnergy> f(b);
        f.p->CalcPairEnergies();
        const int band = b.BandIndex(125.0);
        const double K = 1.0 / (1.21 * 343.0 * 343.0);
        // Method 1 turns the band value into sqrt(2 x 12) x 1 for these lines.
        const double expected = nMethod == 0 ? 24.0 * K : K * 24.0;
        EXPECT_EQ(1, f.p->GetCalcFlag(0, 0));
        EXPECT_NEAR(expected, f.p->GetValue(0, 0, band), expected * 1e-4) << nMethod;
    }
    // Without standard bands a band keeps its own line count.
    CMeasuredProjectBuilder b(context, 25, {{"CAVITY", true, 1, 1.0}});
    b.SetBands(3, {{130.0, 100.0, 160.0}, {200.0, 170.0, 230.0}});
    b.SetRange(130.0, 200.0);
    b.Options()->IPMI[0] = 1;
    b.AddExcitation(0, 0, 1, Constant([](int, int, int, int) { return 2.0; }));
    Fill<CSEAEnergy> f(b);
    f.p->CalcPairEnergies();
    const int N = b.Project()->GetBandLineCount()[0];
    ASSERT_EQ(8, N);
    const double K = 1.0 / (1.21 * 343.0 * 343.0);
    EXPECT_NEAR(2.0 * N * K * 4.0, f.p->GetValue(0, 0, 0), 1e-4 * K);
}

// Each excitation of DECK gives 1 at its driving point and g at the other, so the ratio of
// non-driving to driving response is g. At 0.05 the driving point is left out (-1), at 0.1 it is
// kept (1); the limit lies between these two.
TEST(SEAEnergy, AutomaticModeChoosesIPMRByTheNonDrivingResponse) {
    using namespace SEAEnergyTest_cpp;
    CMeasuredTestContext context;
    for (auto [g, nFlag] : {std::pair{0.05, -1}, {0.1, 1}}) {
        CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 2, 10.0}, {"WALL", false, 1, 20.0}});
        b.SetRange(63.0, 250.0);
        b.Options()->CalcEnergyAuto = 1;
        b.Options()->IPMI[0] = 1;  // ignored in automatic mode
        // An ordinary variable for the lambda to capture in place of the structured binding.
        const double gain = g;
        for (int e = 0; e < 2; e++)
            b.AddExcitation(0, e, 1, Constant([gain](int, int e2, int k, int l) { return k == 0 && l != e2 ? gain : 1.0; }));
        b.AddExcitation(1, 0, 1, Constant([](int, int, int, int) { return 1.0; }));
        Fill<CSEAEnergy> f(b);
        f.p->CalcPairEnergies();
        EXPECT_EQ(nFlag, f.p->GetCalcFlag(0, 0)) << g;
        EXPECT_EQ(1, f.p->GetCalcFlag(1, 0)) << g;
        for (int band = b.BandIndex(63.0); band <= b.BandIndex(250.0); band++) {
            EXPECT_NEAR(g, f.p->GetNonDrivingMean(0, band), 1e-4);
            EXPECT_NEAR(g, f.p->GetResponseRatio(0, band), 1e-4);
        }
    }
    // Source 4 and band 50 are just past the 4 x 50 table. Such indexes give 0, not kMissing.
    EXPECT_EQ(0.0, CSEAEnergy().GetResponseRatio(4, 0));
    EXPECT_EQ(0.0, CSEAEnergy().GetResponseRatio(0, 50));
}

// The log is attached before the fill and detached before the file is read. The last argument of
// the excitation, 3.0, comes back as the speaker level.
TEST(SEAEnergy, SourceFillWritesTheCalcLogAndSpeakerLevels) {
    using namespace SEAEnergyTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 72, {{"ROOM", true, 1, 50.0}, {"WALL", false, 2, 20.0}});
    b.AddExcitation(0, 0, 2, Constant([](int, int, int k, int l) { return k == 0 ? 1.0 : 0.5 * (l + 1); }), 3.0);
    const std::string path = ::testing::TempDir() + "kv_energy_log.txt";
    // The header is expected at offset 0, so text left from an earlier run must not precede it.
    std::remove(path.c_str());
    Released results{b.NewResults()};
    auto* pResults = static_cast<CSEAProject*>(results.p);
    ASSERT_TRUE(pResults);
    pResults->SetRunLog(std::make_unique<CLogFile>(path.c_str(), nullptr));
    auto* e = new CSEAEnergy(pResults);
    pResults->AddChild(e);
    e->CalcSourceEnergies();
    // Ends logging before the file is read; text still held by a live log would be absent from the
    // checks.
    pResults->SetRunLog(nullptr);
    const int band = b.BandIndex(125.0);
    EXPECT_EQ(1, e->GetCalcFlag(0, 1));
    EXPECT_EQ(0, e->GetCalcFlag(0, 0)) << "user-defined, IPMI off: the only point is left out";
    EXPECT_NEAR(3.0, e->GetSpeakerLevel(0, band), 1e-4);
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    // The comparisons use plain line feeds, so carriage returns of a text file on Windows are
    // dropped.
    std::erase(text, '\r');
    EXPECT_EQ(0u, text.find("\n#BEGIN CALC_ENERGY\nIPMR, IMPI Selection: User-defined\n"));
    EXPECT_NE(std::string::npos, text.find("\nLocal Responce Amplitude : Src(ROOM), Res(WALL)\nFreq(Hz)\tLP#1(Src)->LP#1(Res)"
                                           "\tLP#1(Src)->LP#2(Res)\n125\t"));
    EXPECT_EQ(std::string::npos, text.find("Res(ROOM)")) << "a pair that was not calculated writes no table";
    // The closing line is 17 characters long with its line feed, so it must be the last thing in
    // the log.
    EXPECT_EQ(text.size() - 17, text.rfind("#END CALC_ENERGY\n"));
    std::remove(path.c_str());
}

// The direct fill gives the same kind of energy from a slot's own excitation. Here it is mass 10
// times the squared band magnitude, 2 x 12 x 9 = 216, so 2160.
TEST(SEAEnergy, DirectEnergiesFromRawSpectra) {
    using namespace SEAEnergyTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 29, {{"DECK", false, 1, 10.0}, {"WALL", false, 1, 20.0}});
    b.Options()->BandAveMethod = 1;
    b.AddExcitation(0, 0, 1, Constant([](int, int, int k, int) { return k == 0 ? 3.0 : 0.0; }));
    Fill<CSEAEnergy> f(b);
    f.p->CalcDirectEnergies();
    const int band = b.BandIndex(125.0);
    EXPECT_EQ(1, f.p->GetCalcFlag(0, 0));
    // Mode 1 magnitude: sqrt(2 x 12 lines x 9).
    EXPECT_NEAR(10.0 * 2.0 * 12.0 * 9.0, f.p->GetValue(0, 0, band), 1e-2);
    EXPECT_EQ(0, f.p->GetCalcFlag(1, 1)) << "WALL has no excitation";
}

// Older records hold fewer rows of response ratios: four in schema 3, two in schema 2, none in
// schema 1. Rows that a record lacks must read as 0.
TEST(SEAEnergy, VelocityRatiosByStoredSchema) {
    using namespace SEAEnergyTest_cpp;
    // Builds a record by hand in the stored order. Row r, band b holds r + 1 + b / 100, so each
    // value tells its place: row 3, band 49 is 4.49.
    auto record = [](WORD nSchema, int nRows) {
        dstest::ArchiveBytes a;
        a.NewClass("CSEAEnergy", nSchema).Element("Energy", 7, 0);
        a.Dword(static_cast<DWORD>(-1)).Dword(2).Dword(0).Dword(static_cast<DWORD>(-1)).Dword(0);
        for (int k = 0; k < 16; k++) a.Dword(0);
        for (int k = 0; k < 16; k++) a.Double(0.0);
        for (int r = 0; r < nRows; r++)
            for (int band = 0; band < 50; band++) a.Double(r + 1 + band / 100.0);
        return a.b;
    };
    struct Case {
        WORD schema;
        int rows;
    } cases[] = {{3, 4}, {2, 2}, {1, 0}};
    for (const Case& c : cases) {
        Released back{static_cast<CMElement*>(dstest::LoadObject(record(c.schema, c.rows), RUNTIME_CLASS(CSEAEnergy)))};
        auto* e = static_cast<CSEAEnergy*>(back.p);
        for (int r = 0; r < 4; r++) EXPECT_DOUBLE_EQ(r < c.rows ? r + 1.07 : 0.0, e->GetResponseRatio(r, 7)) << c.schema << " " << r;
    }
    // The current schema stores all four rows.
    Released back{static_cast<CMElement*>(dstest::LoadObject(record(3, 4), RUNTIME_CLASS(CSEAEnergy)))};
    // The last value of the last row is read after a second load, so a store that dropped rows
    // would show.
    const dstest::Bytes bytes = dstest::StoreObject(back.p);
    Released again{static_cast<CMElement*>(dstest::LoadObject(bytes, RUNTIME_CLASS(CSEAEnergy)))};
    EXPECT_DOUBLE_EQ(4.49, static_cast<CSEAEnergy*>(again.p)->GetResponseRatio(3, 49));
}

// Here the energy is mass times the squared mean response, without the factor 2 x lines. At 125 Hz
// the points give 1 and 38 / 12 = 3.167, so v = 2.083 and the energy is 86.8.
TEST(SEABandAveEnergy, PlainMeansOfCoherentAndPeakResponses) {
    using namespace SEAEnergyTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 2, 20.0}});
    b.SetBands(1, {{125.0, 88.4, 176.8}, {130.0, 92.0, 184.0}});
    b.SetRange(125.0, 130.0);
    // A geometric mean would give sqrt(1 x 3.167) = 1.78 and an energy of 63.3, so the checks
    // below would notice this option being used.
    b.Options()->LPAveMethod[0] = 2;  // not used here
    // Keeps the driving points, without which DECK, with its single point, would have no response
    // to its own excitation.
    b.Options()->IPMI[0] = b.Options()->IPMI[1] = 1;
    // WALL: responses 1 and 3, with a peak of 5 at line 20 (150 Hz) in the second one.
    b.AddExcitation(0, 0, 1, [](int, int, int k, int l, int n) {
        return std::complex<double>(k == 0 ? 1.0 : l == 0 ? 1.0 : n == 20 ? 5.0 : 3.0, 0.0);
    });
    for (int e = 0; e < 2; e++) b.AddExcitation(1, e, 1, Constant([](int, int, int, int) { return 1.0; }));
    Fill<CSEABandAveEnergy> f(b);
    f.p->CalcPairEnergies();
    const int n125 = b.BandIndex(125.0), n130 = b.BandIndex(130.0);
    EXPECT_EQ(1, f.p->GetCalcFlag(0, 1));
    // 125 Hz: mean of the band means 1 and (11 x 3 + 5) / 12.
    const double v = (1.0 + (11.0 * 3.0 + 5.0) / 12.0) / 2.0;
    // At 130 Hz the mean of the peaks is 3, so the energy is 20 x 9 = 180.
    EXPECT_NEAR(20.0 * v * v, f.p->GetValue(0, 1, n125), 1e-3);
    // 130 Hz is no standard centre: the peaks 1 and 5.
    EXPECT_NEAR(20.0 * 9.0, f.p->GetValue(0, 1, n130), 1e-3);
    // Equal responses leave the masses, 10 over 20, so the ratio is 0.5.
    EXPECT_NEAR(1.0, f.p->GetEnergyRatio(1, 0, n125) * 2.0, 1e-3);
}

// The points are averaged before squaring: the mean of 1 and 3 is 2, and 4 x 20 = 80. A mean of
// the squares would give 5 x 20 = 100.
TEST(SEABandAveEnergy, ResponsesOneAndThreeGiveFourK) {
    using namespace SEAEnergyTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 2, 20.0}});
    b.AddExcitation(0, 0, 1, Constant([](int, int, int k, int l) { return k == 0 ? 1.0 : l == 0 ? 1.0 : 3.0; }));
    Fill<CSEABandAveEnergy> f(b);
    f.p->CalcSourceEnergies();
    EXPECT_NEAR(4.0 * 20.0, f.p->GetValue(0, 1, b.BandIndex(125.0)), 1e-3);
    EXPECT_EQ(0, f.p->GetCalcFlag(0, 0)) << "the driving point left out leaves no response";
}

TEST(SEANarrowEnergy, EnergyPerLineAndPairsWithoutResponse) {
    using namespace SEAEnergyTest_cpp;
    CMeasuredTestContext context;
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 2, 20.0}});
    b.Options()->IPMI[0] = b.Options()->IPMI[1] = 1;
    b.AddExcitation(0, 0, 1, [](int, int, int k, int l, int n) {
        return std::complex<double>(k == 0 ? 2.0 : 1.0 + l + n * 0.01, 0.0);
    });
    // DECK does not respond to WALL's excitations.
    for (int e = 0; e < 2; e++)
        b.AddExcitation(1, e, 1, [](int, int, int k, int, int) { return std::complex<double>(k == 0 ? 0.0 : 1.0, 0.0); });
    Fill<CSEANarrowEnergy> f(b);
    ASSERT_EQ(128, f.p->GetLineTotal());
    EXPECT_EQ(0, f.p->GetFirstBand());
    EXPECT_EQ(127, f.p->GetLastBand());
    EXPECT_DOUBLE_EQ(7.5 * 10, f.p->GetBandCentre(10));
    f.p->CalcPairEnergies();
    EXPECT_EQ(1, f.p->GetCalcFlag(0, 0));
    EXPECT_NEAR(10.0 * 4.0, f.p->GetValue(0, 0, 5), 1e-3);
    EXPECT_EQ(1, f.p->GetCalcFlag(0, 1));
    for (int n : {1, 5, 100}) EXPECT_NEAR(20.0 * std::pow(1.5 + n * 0.01, 2), f.p->GetValue(0, 1, n), 1e-3) << n;
    // A response of zero counts as no response: the flag stays 0 and the value is missing, not 0.
    EXPECT_EQ(0, f.p->GetCalcFlag(1, 0));
    EXPECT_EQ(kMissing, f.p->GetValue(1, 0, 5));
    EXPECT_EQ(1, f.p->GetCalcFlag(1, 1));
    // Lines run from 0 to 127, so 128 is the first index out of range.
    EXPECT_EQ(kMissing, f.p->GetValue(0, 0, 128));

    // Loaded from its record it has no lines.
    const dstest::Bytes bytes = dstest::StoreObject(f.p);
    // The flags survive storing but the values per line do not. The last band of -1 makes a loop
    // over the bands empty.
    Released back{static_cast<CMElement*>(dstest::LoadObject(bytes, RUNTIME_CLASS(CSEANarrowEnergy)))};
    auto* p = static_cast<CSEANarrowEnergy*>(back.p);
    EXPECT_EQ(-1, p->GetLastBand());
    EXPECT_EQ(1, p->GetCalcFlag(0, 0));
    EXPECT_EQ(kMissing, p->GetValue(0, 0, 5));
}

TEST(SEANarrowEnergy, DirectFillSkipsBandsBeyondItsLines) {
    using namespace SEAEnergyTest_cpp;
    CMeasuredTestContext context;
    // 16 samples: 8 lines of 120 Hz, fewer than the indexes of the third-octave bands used.
    CMeasuredProjectBuilder b(context, 29, {{"DECK", false, 1, 10.0}}, 16, 1920.0f);
    b.SetBands(0, {{250.0, 224.0, 282.0}});
    b.SetRange(400.0, 630.0);
    b.AddExcitation(0, 0, 1, Constant([](int, int, int, int) { return 2.0; }));
    Fill<CSEANarrowEnergy> f(b);
    ASSERT_EQ(8, f.p->GetLineTotal());
    // The test needs band indexes past the last line, 7; a lower index would address a real line.
    ASSERT_GE(b.BandIndex(400.0), 8);
    f.p->CalcDirectEnergies();
    // The pair is still marked as calculated, and its lines keep 0, not the missing value.
    EXPECT_EQ(1, f.p->GetCalcFlag(0, 0));
    for (int k = 0; k < 8; k++) EXPECT_EQ(0.0, f.p->GetValue(0, 0, k)) << k;
}

// WALL has 61 points, one above the limit. Each of the three classes is run through a different
// fill, and each must report message 1097 once and leave its flags at 0, even for pairs within
// DECK.
TEST(SEAEnergy, SlotsBeyondSixtyPointsAreRefused) {
    using namespace SEAEnergyTest_cpp;
    CMeasuredTestContext context;
    std::vector<UINT> ids;
    context.onMessage = [&ids](UINT n, const CString&) { ids.push_back(n); };
    CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 1, 10.0}, {"WALL", false, 61, 20.0}});
    b.AddExcitation(0, 0, 1, Constant([](int, int, int, int) { return 1.0; }));
    Released results{b.NewResults()};
    ASSERT_TRUE(results.p);
    auto* e = new CSEAEnergy(results.p);
    auto* a = new CSEABandAveEnergy(results.p);
    auto* n = new CSEANarrowEnergy(results.p);
    // Added to the results like any other element, so they are not deleted here.
    for (CMElement* p : {static_cast<CMElement*>(e), static_cast<CMElement*>(a), static_cast<CMElement*>(n)}) results.p->AddChild(p);
    e->CalcPairEnergies();
    a->CalcSourceEnergies();
    n->CalcDirectEnergies();
    ASSERT_EQ(3u, ids.size());
    for (UINT id : ids) EXPECT_EQ(1097u, id);
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            EXPECT_EQ(0, e->GetCalcFlag(i, j));
            EXPECT_EQ(0, a->GetCalcFlag(i, j));
            EXPECT_EQ(0, n->GetCalcFlag(i, j));
        }
    // Made after the messages were counted, so anything it reports stays out of that count. It
    // takes in no subsystem, and its calculation returns 0.
    auto* r = new CSEAResponse(results.p);
    results.p->AddChild(r);
    EXPECT_EQ(0, r->GetSubsystemCount());
    EXPECT_EQ(0, r->Calculate());
}
