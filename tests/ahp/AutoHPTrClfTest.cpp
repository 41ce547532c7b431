// The transmission-CLF list that the driver rebuilds before the post-process of each band, on
// the fixture's transmission-CLF data ("Target C3" holding (C1, C3)).
#include <gtest/gtest.h>

#include <functional>

#include "ahp/AutoHP.h"
#include "support/HybridFixture.h"

using kvtest::CAHPFixture;

namespace {

// The fixture is declared before the process object because a new CAutoHP picks up the shared
// project, so the project must exist first and is destroyed last.
struct TrClfRun {
    CAHPFixture f;
    CAutoHP ahp;
    TrClfRun() {
        ahp.m_pModel = f.hybrid;
        ahp.FREQ = {CAHPFixture::kBand1000, CAHPFixture::kBand1250};
    }
    // Null when the list element is of another type, so callers check the pointer before using it.
    CAHPTrClfVal* Entry(int i) { return dynamic_cast<CAHPTrClfVal*>(ahp.GetTrClfList().GetAt(i)); }
    // Row values at the run's two band positions.
    std::vector<double> Row(int i, int nRow) {
        // The first argument of GetValue is a position in FREQ, not a band index of the model: 0
        // is 1000 Hz and 1 is 1250 Hz. A missing entry gives an empty vector, which fails the
        // comparison instead of crashing the test.
        CAHPTrClfVal* p = Entry(i);
        return p ? std::vector<double>{p->GetValue(0, nRow), p->GetValue(1, nRow)} : std::vector<double>{};
    }
};

}  // namespace

TEST(AutoHPTrClf, CopiesTheTransmissionClfsOverTheRunsBandsAndEmptiesTheOtherLists) {
    TrClfRun r;
    // Both lists get an element beforehand, since a size of 0 afterwards would otherwise prove
    // nothing.
    r.ahp.m_lstPairVal1.Add(std::make_unique<CAHPPairVal>());
    r.ahp.m_lstPairVal3.Add(std::make_unique<CAHPPairVal>());
    EXPECT_EQ(r.ahp.InitTrClfLists(), 1);
    EXPECT_EQ(r.ahp.m_lstPairVal1.GetSize(), 0);
    EXPECT_EQ(r.ahp.m_lstPairVal3.GetSize(), 0);
    ASSERT_EQ(r.ahp.GetTrClfList().GetSize(), 1);
    CAHPTrClfVal* p = r.Entry(0);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetName(0), CString("C1"));  // without wave suffix
    EXPECT_EQ(p->GetName(1), CString("C3"));
    EXPECT_EQ(p->GetBandIndex(0), CAHPFixture::kBand1000);
    EXPECT_EQ(p->GetBandIndex(1), CAHPFixture::kBand1250);
    // Row 0 holds the direction C1 to C3 and row 1 the direction C3 to C1.
    EXPECT_EQ(r.Row(0, 0), (std::vector<double>{2e-5, 1e-5}));
    EXPECT_EQ(r.Row(0, 1), (std::vector<double>{1.5e-5, 8e-6}));
    EXPECT_EQ(p->HasPathSubsystem(), 0);
    // The lookup takes the model's band index and follows the order of the names: C3 before C1
    // reads row 1, whose 1250 Hz value is 8e-6.
    EXPECT_EQ(r.ahp.GetTrClfList().GetPairValue("C3", "C1", CAHPFixture::kBand1250), 8e-6);
    // The trace is opened and closed again.
    EXPECT_FALSE(GetTrInitLog().IsOpen());
    EXPECT_EQ(r.f.LogFiles("TrInitLog_").size(), 1u);
}

TEST(AutoHPTrClf, DataThatIsNotTransmissionClfDataIsIgnored) {
    struct Case {
        const char* what;
        std::function<void(CAHPFixture&)> change;
    };
    // Each case breaks one condition and keeps the other. The call still returns 1, so only the
    // empty list shows that the data was skipped.
    const std::vector<Case> cases = {
        {"no kind-95 element", [](CAHPFixture& f) { f.trClfData->SetID(0); }},
        {"a kind-95 name without the prefix", [](CAHPFixture& f) { f.trClfData->SetName("Transmission C3"); }},
    };
    for (const Case& c : cases) {
        TrClfRun r;
        c.change(r.f);
        EXPECT_EQ(r.ahp.InitTrClfLists(), 1) << c.what;
        EXPECT_EQ(r.ahp.GetTrClfList().GetSize(), 0) << c.what;
    }
}

TEST(AutoHPTrClf, LaterFunctionsOfThePairOverwriteTheEntry) {
    {
        TrClfRun r;
        CHSEAGeneralData* pSecond = r.f.AddTransmissionClfData("C3b");
        // The vectors hold one value per model band. The leading 0.0 belongs to a band outside
        // FREQ and must not turn up in the rows.
        r.f.AddTransmissionClf("C1-", "C3-", {0.0, 7e-5, 6e-5}, {0.0, 5e-5, 4e-5}, pSecond);
        r.ahp.InitTrClfLists();
        ASSERT_EQ(r.ahp.GetTrClfList().GetSize(), 1);
        EXPECT_EQ(r.Row(0, 0), (std::vector<double>{7e-5, 6e-5}));
        EXPECT_EQ(r.Row(0, 1), (std::vector<double>{5e-5, 4e-5}));
    }
    {
        // The reversed pair keeps row 0 as the direction from C1.
        TrClfRun r;
        // Here 9e-5 is the value from C3 to C1. The entry keeps C1 as its first name, so 9e-5
        // lands in row 1 and the second vector fills row 0.
        r.f.AddTransmissionClf("C3-", "C1-", {0.0, 9e-5, 8e-5}, {0.0, 3e-5, 2e-5}, r.f.trClfData);
        r.ahp.InitTrClfLists();
        ASSERT_EQ(r.ahp.GetTrClfList().GetSize(), 1);
        EXPECT_EQ(r.Row(0, 0), (std::vector<double>{3e-5, 2e-5}));
        EXPECT_EQ(r.Row(0, 1), (std::vector<double>{9e-5, 8e-5}));
    }
}

TEST(AutoHPTrClf, UnconnectedPairMarksThePathsOfTheListedPairs) {
    TrClfRun r;
    r.f.AddTransmissionClf("C1-", "C2-", 1e-4, 1e-4, r.f.trClfData);
    // The model does not connect C1 and W2-C; the imported model joins W2-C to C2 and C3.
    r.f.AddTransmissionClf("C1-", "W2-C-S", 5e-6, 5e-6, r.f.trClfData);
    // Precondition of the test: a connected pair would not take the path branch.
    ASSERT_EQ(r.f.hybrid->IsConnected("C1-", "W2-C-S", 0), 0);
    r.ahp.InitTrClfLists();
    CAHPPairValList& list = r.ahp.GetTrClfList();
    ASSERT_EQ(list.GetSize(), 2);
    // The unconnected pair gets no entry of its own; its second subsystem only marks the two
    // listed pairs, stored without the wave suffix.
    EXPECT_EQ(list.IndexOfPair("C1", "W2-C"), -1);
    for (const char* other : {"C3", "C2"}) {
        auto* p = dynamic_cast<CAHPTrClfVal*>(list.FindPair("C1", other));
        ASSERT_NE(p, nullptr) << other;
        EXPECT_EQ(p->HasPathSubsystem(), 1) << other;
        EXPECT_EQ(p->GetPathSubsystem(), CString("W2-C")) << other;
    }
}
