#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DataSetTestUtil.h"
#include "expsea/SEAInputPower.h"
#include "expsea/SEAProject.h"
#include "expsea/SEAResponse.h"
#include "platform/base/Exception.h"
#include "support/MeasuredProjectBuilder.h"

namespace SEAInputPowerTest_cpp {

constexpr double kMissing = -3.4028234663852886e38;

using kvtest::Released;

kvtest::TransferFunction Constant(double v) {
    return [v](int, int, int, int, int) { return std::complex<double>(v, 0.0); };
}

}  // namespace SEAInputPowerTest_cpp

TEST(SEAInputPower, PowerFromBandValuesAndTheImpedance) {
    using namespace SEAInputPowerTest_cpp;
    kvtest::CMeasuredTestContext context;
    // 20 Hz lines: the 125 Hz octave holds 4 of them.
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 2, 10.0}, {"ROOM", true, 1, 30.0}}, 256, 5120.0f);
    b.AddExcitation(0, 0, 1, Constant(1.0));
    b.AddExcitation(0, 1, 1, Constant(2.0));  // hit twice as hard
    b.AddExcitation(1, 0, 1, Constant(5.0));
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    ASSERT_TRUE(p);
    const int band = b.BandIndex(125.0);
    ASSERT_EQ(4, b.Project()->GetBandLineCount()[band]);

    // No impedance element: nothing is computed.
    auto* pPower = new CSEAInputPower(p);
    p->AddChild(pPower);
    pPower->Calculate();
    EXPECT_EQ(0, pPower->GetCalcFlag(0, 0));
    EXPECT_EQ(kMissing, pPower->GetValue(0, 0, band));

    auto* pImpedance = new CSEAParamElement("Impedance", p, kKindSEAImpedance);
    for (int b2 = 0; b2 < 50; b2++) pImpedance->SetValue(0, 0, b2, 0.25);
    pImpedance->SetCalcFlag(0, 0, 1);
    p->AddChild(pImpedance);
    pPower->Calculate();
    // The drive points of both excitations, averaged as the energies average them (LP method 0:
    // the arithmetic mean).
    EXPECT_NEAR(1.5, pPower->GetExcitationBandValue(0, band), 1e-5);
    EXPECT_EQ(1, pPower->GetCalcFlag(0, 0));
    // Method 0: 2 x 4 lines x the mean magnitude 1.5 squared, times Z: the mean-square velocity
    // 18 (the energies' own) times Re Z.
    EXPECT_NEAR(18.0 * 0.25, pPower->GetValue(0, 0, band), 1e-4);
    EXPECT_EQ(0, pPower->GetCalcFlag(1, 1)) << "an acoustic slot gets no input power";
    EXPECT_EQ(0.0, pPower->GetExcitationBandValue(1, band));

    b.Options()->BandAveMethod = 1;
    pPower->Calculate();
    // Method 1: the band values sqrt(2 x 4 x 4) x 1 and x 2, their mean squared, times Z.
    EXPECT_NEAR(18.0 * 0.25, pPower->GetValue(0, 0, band), 1e-4);
    b.Options()->LPAveMethod[0] = 1;  // geometric, as the energies of slot 0 then average
    pPower->Calculate();
    EXPECT_NEAR(16.0 * 0.25, pPower->GetValue(0, 0, band), 1e-4);
    // A drive point switched off leaves its excitation out, as the energies leave it out.
    b.Options()->CalcLPOptions.SetCalcLP(0, 1, 0, 1, 0);
    pPower->Calculate();
    EXPECT_NEAR(8.0 * 0.25, pPower->GetValue(0, 0, band), 1e-4);
    EXPECT_EQ(pPower, p->GetInputPower());
}

TEST(SEAResponse, TableOfAnERExperimentAndItsArchive) {
    using namespace SEAInputPowerTest_cpp;
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder b(context, 72, {{"DECK", false, 3, 10.0}, {"WALL", false, 5, 20.0}});
    b.SetBands(0, {{1000.0, 891.0, 1122.0}});
    b.Options()->StartFreqIndex = 20;
    b.Options()->EndFreqIndex = 39;
    for (int e = 0; e < 3; e++)
        b.AddExcitation(0, e, 1, [e](int, int, int k, int l, int) { return std::complex<double>(1 + e + 10 * k + l, 0.0); });
    Released results{b.NewResults()};
    auto* p = static_cast<CSEAProject*>(results.p);
    ASSERT_TRUE(p);
    auto* r = new CSEAResponse(p);
    p->AddChild(r);
    ASSERT_EQ(1, r->GetSourceCount());
    ASSERT_EQ(2, r->GetSubsystemCount());
    ASSERT_EQ(20, r->GetBandCount());
    EXPECT_EQ(3, r->GetLPCount(0));
    EXPECT_EQ(5, r->GetLPCount(1));
    EXPECT_EQ(0, r->GetLPCount(2));
    ASSERT_EQ(1, r->Calculate());
    // The band of 1000 Hz has lines of 7.5 Hz: its band value (method 0) is the response.
    const int m = b.BandIndex(1000.0) - 20;
    EXPECT_NEAR(1 + 2 + 10 + 4, r->GetValue(0, 2, 1, 4, m), 1e-3);
    EXPECT_NEAR(1 + 0 + 0 + 1, *r->GetValuePtr(0, 0, 0, 1, m), 1e-3);
    EXPECT_EQ(0.0, r->GetValue(1, 0, 0, 0, m));
    EXPECT_EQ(r, p->GetResponse());
    EXPECT_EQ(std::string("WALL"), r->GetSubsystemName(1));

    const dstest::Bytes bytes = dstest::StoreObject(r);
    // Class tag, element part, base record of 20 bands, then counts and 3 x (3 + 5) x 20 doubles.
    const size_t nBase = 20 + 8 * 20 + 64 + 8 * 16 * 20 + 128 + 8 * 16 * 20;
    const size_t nHeader = 6 + std::string("CSEAResponse").size() + 1 + std::string("Response").size() + 8;
    EXPECT_EQ(nHeader + nBase + 4 * 4 + 2 * 4 + 480 * 8, bytes.size());
    Released back{static_cast<CMElement*>(dstest::LoadObject(bytes, RUNTIME_CLASS(CSEAResponse)))};
    auto* q = static_cast<CSEAResponse*>(back.p);
    EXPECT_EQ(5, q->GetLPCount(1));
    EXPECT_EQ(r->GetValue(0, 2, 1, 4, m), q->GetValue(0, 2, 1, 4, m));

    // Counts beyond the limits, or more table than bytes, are refused before the table is made.
    auto record = [&](int nSources, int nSubsystems, int nBands, std::vector<int> counts, size_t nDoubles) {
        dstest::ArchiveBytes a;
        a.NewClass("CSEAResponse", 3).Element("Response", 22, 0);
        a.Dword(static_cast<DWORD>(-1)).Dword(2).Dword(0).Dword(static_cast<DWORD>(-1)).Dword(0);
        for (int k = 0; k < 16; k++) a.Dword(0);
        for (int k = 0; k < 16; k++) a.Double(0.0);
        a.Dword(static_cast<DWORD>(nSources)).Dword(static_cast<DWORD>(nSubsystems)).Dword(static_cast<DWORD>(nBands));
        a.Dword(static_cast<DWORD>(counts.size()));
        for (int n : counts) a.Dword(static_cast<DWORD>(n));
        for (size_t k = 0; k < nDoubles; k++) a.Double(1.0);
        return a.b;
    };
    Released small{static_cast<CMElement*>(dstest::LoadObject(record(1, 2, 2, {1, 2}, 6), RUNTIME_CLASS(CSEAResponse)))};
    EXPECT_EQ(1.0, static_cast<CSEAResponse*>(small.p)->GetValue(0, 0, 1, 1, 1));
    struct Case {
        const char* what;
        int sources, subsystems, bands;
        std::vector<int> counts;
        size_t doubles;
    } cases[] = {
        {"61 local points", 1, 1, 1, {61}, 61 * 61},
        {"51 bands", 1, 1, 51, {1}, 51},
        {"5 subsystems", 1, 5, 1, {1, 1, 1, 1, 1}, 5},
        {"more sources than subsystems", 2, 1, 1, {1}, 1},
        {"fewer counts than subsystems", 1, 2, 1, {1}, 2},
        {"a negative count", 1, 1, 1, {-4}, 0},
        {"a table beyond the bytes", 1, 2, 50, {60, 60}, 3},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Released r2{static_cast<CMElement*>(dstest::LoadObject(record(c.sources, c.subsystems, c.bands, c.counts, c.doubles),
                                                                         RUNTIME_CLASS(CSEAResponse)))},
                     CArchiveException)
            << c.what;
}

TEST(SEAResponse, ContinuousSourcesGiveNoResponse) {
    using namespace SEAInputPowerTest_cpp;
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder b(context, 29, {{"DECK", false, 1, 10.0}, {"WALL", false, 1, 20.0}});
    b.AddExcitation(0, 0, 1, Constant(1.0));
    Released results{b.NewResults()};
    auto* r = new CSEAResponse(results.p);
    results.p->AddChild(r);
    EXPECT_EQ(0, r->Calculate());
}
