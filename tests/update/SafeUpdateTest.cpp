// The guarded CLF change: the largest CLF a pair may take, a structure-to-cavity change routed
// through the cavity behind the structure, refusals for the internal DLF and for cavities joined
// by a transmission CLF, and objects on two models used at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "solver/HSEAModelData.h"
#include "solver/UpdateLog.h"
#include "support/HybridFixture.h"
#include "update/SafeUpdate.h"

using kvtest::CHybridFixture;

namespace {

// Cavities C and R with the plates W1 and W2 joined to both, no direct coupling of C and R, in
// three bands; each plate couples into each cavity with its own CLF per band.
struct TwoRooms {
    explicit TwoRooms(double dW1ToR = 0.0) : f({500, 630, 800}) {
        f.Cavity("C", {20, 24, 30}, 0.004).Cavity("R", {15, 18, 22}, 0.003);
        f.Plate("W1", {0.5, 0.55, 0.6}, {0.01, 0.012, 0.015}).Plate("W2", {0.4, 0.45, 0.5}, 0.02);
        for (const char* w : {"W1", "W2"}) {
            f.Connect("C", w).Connect(w, "R");
            f.Couple(w, "C", {1e-3, 8e-4, 6e-4});
        }
        f.Couple("W1", "R", dW1ToR > 0 ? CHybridFixture::Values(dW1ToR) : CHybridFixture::Values({2e-3, 1.5e-3, 1e-3}));
        f.Couple("W2", "R", {5e-4, 4e-4, 3e-4});
        model = f.Build();
    }
    // The transmission C to R through the plates' resonant paths, from the model.
    double Resonant(int b) {
        double d = 0;
        for (const char* w : {"W1-F", "W2-F"})
            d += model->GetDirectClf("C-", w, b) / model->GetTotalDlf(w, b) * model->GetDirectClf(w, "R-", b);
        return d;
    }
    std::vector<double> Transmission() {
        std::vector<double> t;
        for (int b = 0; b < f.GetBandCount(); b++) t.push_back(Resonant(b));
        return t;
    }
    CHybridFixture f;
    CHSEAModelData* model = nullptr;
};

void Configure(CSafeUpdate& su, CHSEAModelData* pModel, int nBand, int nShow = 0) {
    su.SetModelData(pModel);
    su.SetFreqIndex(nBand);
    su.SetShowMessages(nShow);
}

bool NearRel(double a, double b, double rel) { return std::fabs(a - b) <= rel * std::fabs(b); }

TEST(SafeUpdateMaxClf, CombinesTheModelMaximumWithThePathBound) {
    struct Case {
        const char* what;
        bool forward;   // a transmission CLF stored for (C, R)
        bool backward;  // one stored for (R, C), carrying C to R in its second direction
        double max;     // the model's maximum CLF of (W1, R); 0 for none
        double expected;
    };
    // The path bound of (W1, R) is the model's CLF W1 to R, 1e-3 here.
    const Case cases[] = {
        {"model maximum above the bound", true, false, 2e-3, 1e-3},
        {"model maximum below the bound", true, false, 5e-4, 5e-4},
        {"no model maximum", true, false, 0.0, 1e-3},
        {"neither", false, false, 0.0, 0.0},
        {"no transmission CLF", false, false, 2e-3, 2e-3},
        {"spectrum of the other direction", false, true, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        TwoRooms m(1e-3);
        if (c.forward) m.f.AddTransmissionClf("C", "R", m.Transmission());
        if (c.backward) m.f.AddTransmissionClf("R", "C", 1.0, m.Transmission());
        if (c.max > 0) CHybridFixture::SetMaxClf(m.model, "W1", "R", c.max);
        for (int b = 0; b < m.f.GetBandCount(); b++) {
            CSafeUpdate su;
            Configure(su, m.model, b);
            EXPECT_TRUE(NearRel(su.GetMaxClf("W1-F", "R-"), c.expected, 1e-12))
                << c.what << " band " << b << ": " << su.GetMaxClf("W1-F", "R-");
            EXPECT_EQ(su.GetMaxClf("W1", "R"), su.GetMaxClf("W1-F", "R-")) << c.what;
        }
    }
}

// A symmetric model shares the bound between a plate and its mirror image: the part of the
// transmission that both carry, over the sum of their resonant factors.
TEST(SafeUpdateMaxClf, SymmetricModelBoundsAPlateWithItsMirror) {
    CHybridFixture f({500});
    f.Cavity("C", 20.0, 0.004).Cavity("R", 15.0, 0.003).Plate("P-L", 0.5, 0.01).Plate("P-R", 0.5, 0.01);
    for (const char* p : {"P-L", "P-R"}) f.Connect("C", p).Connect(p, "R").Couple(p, "C", 1e-3);
    f.Couple("P-L", "R", 2e-3).Couple("P-R", "R", 1e-3);
    CHSEAModelData* model = f.Build();
    double T = 0, kSum = 0;
    for (const char* p : {"P-L-F", "P-R-F"}) {
        const double k = model->GetDirectClf("C-", p, 0) / model->GetTotalDlf(p, 0);
        T += k * model->GetDirectClf(p, "R-", 0);
        kSum += k;
    }
    f.AddTransmissionClf("C-", "R-", T);
    for (BOOL bSymmetric : {TRUE, FALSE}) {
        model->m_bSymmetricCopy = bSymmetric;
        CSafeUpdate su;
        Configure(su, model, 0);
        const double expected = bSymmetric ? T / kSum : model->GetDirectClf("P-L-F", "R-", 0);
        EXPECT_TRUE(NearRel(su.GetMaxClf("P-L-F", "R-"), expected, 1e-12)) << bSymmetric;
    }
}

// The structure-to-cavity change through the cavity behind the structure, checked against the
// balance of the transmission CLF that the test computes itself.
TEST(SafeUpdateRouted, LowerClfIntoTheCavityIsTakenUpByTheCavityPair) {
    TwoRooms m;
    const std::vector<double> T = m.Transmission();
    m.f.AddTransmissionClf("C", "R", T);
    for (int b = 0; b < m.f.GetBandCount(); b++) {
        const double clf = m.model->GetDirectClf("W1-F", "R-", b);
        CSafeUpdate su;
        Configure(su, m.model, b, 1);
        EXPECT_TRUE(NearRel(su.GetMaxClf("W1-F", "R-"), clf, 1e-12)) << b;

        const auto before = CHybridFixture::Bytes(m.model);
        su.ResetSubsystems();
        su.ResetPairValues();
        ASSERT_EQ(su.UpdateClf("W1-F", "R-", UPDATE_DIRECT_CLF, 0.9 * clf), 1) << b;
        EXPECT_EQ(CHybridFixture::Bytes(m.model), before) << b;

        ASSERT_EQ(su.MakeUpdates("routed"), 2);
        std::vector<std::unique_ptr<UPDATE>> records = su.GetUpdateList().TakeAll();
        EXPECT_EQ(su.GetUpdateList().GetCount(), 0);
        EXPECT_EQ(records[0]->Name1, CString("W1-F"));
        EXPECT_EQ(records[0]->Name2, CString("R-"));
        EXPECT_EQ(records[0]->NewValue, 0.9 * clf);
        EXPECT_EQ(records[1]->Name1, CString("C-"));
        EXPECT_EQ(records[1]->Name2, CString("R-"));
        for (const auto& u : records) {
            EXPECT_EQ(u->Name3, CString("routed"));
            EXPECT_EQ(u->Type, UPDATE_DIRECT_CLF);
            EXPECT_EQ(u->Band, b);
            ASSERT_EQ(m.model->ApplyUpdate(u.get(), 0), 1);
        }
        const double balance = m.model->GetDirectClf("C-", "R-", b) + m.Resonant(b);
        EXPECT_TRUE(NearRel(balance, T[static_cast<std::size_t>(b)], 1e-12))
            << b << ": " << balance << " against " << T[static_cast<std::size_t>(b)];
    }
    EXPECT_TRUE(m.f.messages.empty());
}

TEST(SafeUpdateRouted, ResonantPathsAboveTheTransmissionLeaveNoRoomForTheCavityPair) {
    TwoRooms m;
    m.f.AddTransmissionClf("C", "R", m.Transmission());
    CSafeUpdate su;
    Configure(su, m.model, 0, 1);
    const auto before = CHybridFixture::Bytes(m.model);
    EXPECT_EQ(su.UpdateClf("W1-F", "R-", UPDATE_DIRECT_CLF, 1.5 * m.model->GetDirectClf("W1-F", "R-", 0)), 0);
    ASSERT_EQ(m.f.CountMessages(CSafeUpdate::IDS_ROUTED_CLF_NOT_POSITIVE), 1);
    const std::string& text = m.f.messages[0].second;
    EXPECT_NE(text.find("C-"), std::string::npos) << text;
    EXPECT_NE(text.find("R-"), std::string::npos) << text;
    EXPECT_NE(text.find("500"), std::string::npos) << text;
    EXPECT_EQ(CHybridFixture::Bytes(m.model), before);
}

TEST(SafeUpdateRefusals, InternalDlfAndCavityPairs) {
    struct Case {
        const char* what;
        const char* source;
        const char* receiver;
        int kind;
        double value;
        int accepted;
        UINT message;  // 0: none
        const char* named;
    };
    // W1's total DLF in band 1 is 0.012 + 8e-4 + 1.5e-3 = 0.0143; C and R have no direct CLF.
    const Case cases[] = {
        {"direct CLF over W1's total", "W1-F", "W2-F", UPDATE_DIRECT_CLF, 0.02, 0, CSafeUpdate::IDS_IDLF_NOT_POSITIVE, "W1"},
        {"direct CLF within it", "W1-F", "W2-F", UPDATE_DIRECT_CLF, 0.01, 1, 0, nullptr},
        {"total DLF below the CLFs", "W1-F", "", UPDATE_TOTAL_DLF, 2e-3, 0, CSafeUpdate::IDS_IDLF_NOT_POSITIVE, "W1"},
        {"total DLF above them", "W1-F", "", UPDATE_TOTAL_DLF, 5e-3, 1, 0, nullptr},
        {"cavities joined by a transmission CLF", "C-", "R-", UPDATE_DIRECT_CLF, 1e-5, 0,
         CSafeUpdate::IDS_CAVITY_PAIR_HAS_TRANSMISSION_CLF, "C-"},
        {"cavities joined the other way only", "R-", "C-", UPDATE_DIRECT_CLF, 1e-5, 1, 0, nullptr},
    };
    for (const Case& c : cases) {
        for (int nShow : {1, 0}) {
            TwoRooms m;
            m.f.AddTransmissionClf("C", "R", m.Transmission());
            CSafeUpdate su;
            Configure(su, m.model, 1, nShow);
            const auto before = CHybridFixture::Bytes(m.model);
            EXPECT_EQ(su.UpdateClf(c.source, c.receiver, c.kind, c.value), c.accepted) << c.what;
            EXPECT_EQ(CHybridFixture::Bytes(m.model), before) << c.what;
            if (!nShow || !c.message) {
                EXPECT_TRUE(m.f.messages.empty()) << c.what;
                continue;
            }
            ASSERT_EQ(m.f.messages.size(), 1u) << c.what;
            EXPECT_EQ(m.f.messages[0].first, c.message) << c.what;
            const std::string& text = m.f.messages[0].second;
            EXPECT_NE(text.find(c.named), std::string::npos) << c.what << ": " << text;
            if (c.message == CSafeUpdate::IDS_IDLF_NOT_POSITIVE)
                EXPECT_NE(text.find(" 630 "), std::string::npos) << c.what << ": " << text;
        }
    }
}

// A subsystem whose internal DLF is not positive already takes no change as a source, of its
// global CLF neither.
TEST(SafeUpdateRefusals, ASourceWithoutInternalDlfTakesNoGlobalClf) {
    TwoRooms m;
    UPDATE low;
    low.Name1 = low.Name2 = "W1-F";
    low.Type = UPDATE_TOTAL_DLF;
    low.Band = 1;
    low.NewValue = 2e-3;  // below W1's CLFs of 0.0023
    ASSERT_TRUE(m.model->ApplyUpdate(&low, 0));
    ASSERT_LE(m.model->GetIntrinsicDlf("W1-F", 1), 0.0);
    CSafeUpdate su;
    Configure(su, m.model, 1, 1);
    const auto before = CHybridFixture::Bytes(m.model);
    EXPECT_EQ(su.UpdateClf("W1-F", "W2-F", UPDATE_GLOBAL_CLF, 1e-4), 0);
    EXPECT_EQ(m.f.CountMessages(CSafeUpdate::IDS_IDLF_NOT_POSITIVE), 1);
    EXPECT_EQ(CHybridFixture::Bytes(m.model), before);
    // A source with its internal DLF takes it.
    su.ResetPairValues();
    su.ResetSubsystems();
    EXPECT_EQ(su.UpdateClf("W2-F", "W1-F", UPDATE_GLOBAL_CLF, 1e-4), 1);
}

TEST(SafeUpdateRefusals, PlainChangeOverTheMaximum) {
    TwoRooms m;
    CHybridFixture::SetMaxClf(m.model, "W1", "W2", 1e-3);
    // A global CLF of the pair in the result counts against the maximum only with result data;
    // without it the direct CLF alone is held against the maximum.
    {
        CSafeUpdate su;
        Configure(su, m.model, 0, 0);
        EXPECT_EQ(su.UpdateClf("W1-F", "W2-F", UPDATE_DIRECT_CLF, 3e-3), 0);
        ASSERT_EQ(su.GetPairValues().GetCount(), 1);
        EXPECT_EQ(su.GetPairValues().GetAt(0)->m_dValue, 1e-3);  // clipped to the maximum
        EXPECT_TRUE(m.f.messages.empty());
    }
    CSafeUpdate su;
    Configure(su, m.model, 0, 1);
    EXPECT_EQ(su.UpdateClf("W1-F", "W2-F", UPDATE_GLOBAL_CLF, 3e-3), 0);
    EXPECT_EQ(su.GetPairValues().GetAt(0)->m_dValue, 3e-3);  // reported, not clipped
    ASSERT_EQ(m.f.CountMessages(CSafeUpdate::IDS_CLF_OVER_MAXIMUM), 1);
    EXPECT_NE(m.f.messages[0].second.find("W1"), std::string::npos);
    su.ResetPairValues();
    su.ResetSubsystems();
    EXPECT_EQ(su.UpdateClf("W1-F", "W2-F", UPDATE_GLOBAL_CLF, 5e-4), 1);
}

// Each object reads its own model: nested on one thread, and on two threads at once.
TEST(SafeUpdateModels, ObjectsOnTwoModelsAnswerForTheirOwn) {
    TwoRooms m;
    m.f.AddTransmissionClf("C", "R", m.Transmission());
    CHSEAModelData* first = m.model;
    CHSEAModelData* second = m.f.Build();
    CHybridFixture::SetMaxClf(first, "W1", "R", 5e-4);
    CHybridFixture::SetMaxClf(second, "W1", "R", 2e-4);
    {
        CSafeUpdate outer;
        Configure(outer, first, 0);
        {
            CSafeUpdate inner;
            Configure(inner, second, 0);
            EXPECT_EQ(inner.GetMaxClf("W1-F", "R-"), 2e-4);
        }
        EXPECT_EQ(outer.GetMaxClf("W1-F", "R-"), 5e-4);
    }

    struct Expected {
        std::vector<double> max;
        std::vector<int> accepted;
    };
    auto Run = [&](CHSEAModelData* pModel) {
        Expected e;
        for (int b = 0; b < m.f.GetBandCount(); b++) {
            CSafeUpdate su;
            Configure(su, pModel, b);
            e.max.push_back(su.GetMaxClf("W1-F", "R-"));
            e.accepted.push_back(su.UpdateClf("W1-F", "R-", UPDATE_DIRECT_CLF, 3e-4));
        }
        return e;
    };
    const Expected one = Run(first), two = Run(second);
    EXPECT_NE(one.max, two.max);
    EXPECT_NE(one.accepted, two.accepted);
    const auto bytesOne = CHybridFixture::Bytes(first), bytesTwo = CHybridFixture::Bytes(second);

    int nMismatches[2] = {0, 0};
    auto Loop = [&](CHSEAModelData* pModel, const Expected& e, int& nMismatch) {
        for (int i = 0; i < 200; i++) {
            const Expected got = Run(pModel);
            nMismatch += got.max != e.max || got.accepted != e.accepted;
        }
    };
    std::thread a(Loop, first, std::cref(one), std::ref(nMismatches[0]));
    std::thread b(Loop, second, std::cref(two), std::ref(nMismatches[1]));
    a.join();
    b.join();
    EXPECT_EQ(nMismatches[0], 0);
    EXPECT_EQ(nMismatches[1], 0);
    EXPECT_EQ(CHybridFixture::Bytes(first), bytesOne);
    EXPECT_EQ(CHybridFixture::Bytes(second), bytesTwo);
}

}  // namespace
