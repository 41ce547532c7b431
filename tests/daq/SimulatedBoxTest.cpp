// The simulated box as a user measures with it: its default layout through the box interface,
// the trigger at the excitation channel's level with the pre-trigger, the hammer on the channel
// the settings make the excitation channel, levels within the ranges a measurement chooses, and
// stationary responses to the test signal of a continuous record.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "DaqTestSupport.h"
#include "daq/QBXDAQInterface.h"

namespace {

using daqtest::CManualClock;
using daqtest::CSimBoxes;

constexpr float kForceSensitivity = 2.0f; // mV/N: the hammer's 0.05 V peak is 25 N
constexpr float kSourceRange = 0.1f, kResponseRange = 1.0f;

struct SimulatedBox : ::testing::Test {
    std::shared_ptr<CManualClock> clock = std::make_shared<CManualClock>();
    CSimBoxes sims{{}, clock};
    CQBXDAQInterface box{CLSID_QbxSimulatedServer};
    daqtest::CMessageSink sink;

    void SetUp() override {
        clock->Set(100000);
        box.SetClock(clock);
        ASSERT_TRUE(box.Connect());
        box.SetNotify(sink.Handle(), daqtest::kMsgStarted, daqtest::kMsgStopped, daqtest::kMsgData);
        ASSERT_EQ(16, box.GetChannelCount());
        ASSERT_TRUE(box.SetSamplingRate(25600));
        ASSERT_TRUE(box.SetRecordTime(0.1f));
    }
    // The settings of an impact measurement with the hammer on channel nSource: its sensitivity
    // and range 0.1 V, 1 V elsewhere, and the trigger level in N.
    void Configure(int nSource, float fLevel) {
        for (int i = 0; i < box.GetChannelCount(); ++i) {
            CHANNELINFO info;
            info.m_nIndex = i;
            info.m_fSensitivity = i == nSource ? kForceSensitivity : 100.0f;
            info.m_bAssigned = 1;
            info.m_fRange = i == nSource ? kSourceRange : kResponseRange;
            ASSERT_TRUE(box.SetChannelInfo(info)) << i;
        }
        ASSERT_TRUE(box.SetRecordMode(kDaqRecordImpact));
        ASSERT_TRUE(box.SetExcitationChannel(nSource));
        ASSERT_TRUE(box.SetExcitationLevel(fLevel));
    }
    // One record from start to stop, which must deliver its data; the volts of every channel.
    std::vector<std::vector<float>> Record() {
        sink.Clear();
        EXPECT_TRUE(box.Start());
        sink.CollectUntil(daqtest::kMsgStopped);
        box.StopWorker();
        EXPECT_EQ((std::vector<UINT>{daqtest::kMsgStarted, daqtest::kMsgData, daqtest::kMsgStopped}), sink.Ids());
        return Volts();
    }
    // The volts of every channel of the last record.
    std::vector<std::vector<float>> Volts() {
        std::vector<std::vector<float>> volts;
        const int n = box.GetSampleCount();
        for (int i = 0; i < box.GetChannelCount(); ++i) {
            CHANNELINFO info;
            info.m_nIndex = i;
            EXPECT_TRUE(box.GetChannelInfo(info));
            std::vector<float> v(static_cast<size_t>(n));
            EXPECT_TRUE(box.GetData(i, v.data(), static_cast<unsigned>(n), 0));
            for (float& f : v)
                f *= info.m_fSensitivity / 1000.0f;
            volts.push_back(std::move(v));
        }
        return volts;
    }
    static float Peak(const std::vector<float>& v) {
        float f = 0.0f;
        for (float x : v)
            f = std::max(f, std::fabs(x));
        return f;
    }
};

// The record starts where the hammer crosses the level, a tenth of the record after its start;
// the hammer plays on the excitation channel wherever the settings put it; nothing clips.
TEST_F(SimulatedBox, ARecordStartsAtTheLevelWithThePreTriggerOnTheExcitationChannel) {
    struct Case {
        const char* what;
        int nSource;
        float fLevel; // N
    };
    for (const Case& c : {Case{"hammer on channel 0, 10 N", 0, 10.0f}, Case{"hammer on channel 5, 20 N", 5, 20.0f},
                          Case{"hammer on the second board, 1 N", 12, 1.0f}}) {
        SCOPED_TRACE(c.what);
        Configure(c.nSource, c.fLevel);
        const std::vector<std::vector<float>> volts = Record();
        const int nPre = box.GetSampleCount() / 10;
        EXPECT_EQ(nPre, sims[0].PreTriggerSamples(box.GetSampleCount()));
        const std::vector<float>& force = volts[static_cast<size_t>(c.nSource)];
        const float fLevelVolts = c.fLevel * kForceSensitivity / 1000.0f;
        // The first sample at the level ends the pre-trigger; the hit rises from the level's
        // sample or a few before (less than its 1 ms, 26 samples), with silence before it.
        const auto first = std::find_if(force.begin(), force.end(), [&](float v) { return std::fabs(v) >= fLevelVolts; });
        EXPECT_EQ(nPre, first - force.begin());
        const int nSilent = nPre - 26;
        EXPECT_EQ(0.0f, Peak(std::vector<float>(force.begin(), force.begin() + nSilent)));
        EXPECT_NEAR(0.05f, Peak(force), 1e-4f);
        for (size_t i = 0; i < volts.size(); ++i) {
            const float fRange = static_cast<int>(i) == c.nSource ? kSourceRange : kResponseRange;
            EXPECT_LT(Peak(volts[i]), 0.9f * fRange) << i;
            if (static_cast<int>(i) != c.nSource) {
                // A response to the hit: silent before it, ringing after it.
                EXPECT_EQ(0.0f, Peak(std::vector<float>(volts[i].begin(), volts[i].begin() + nSilent))) << i;
                EXPECT_GT(Peak(volts[i]), 0.1f) << i;
            }
        }
        EXPECT_FALSE(box.CheckOverload());
        EXPECT_TRUE(box.ExcitationReached());
    }
}

// A hammer that stays below the level gives no record: the box waits until it is stopped.
TEST_F(SimulatedBox, AHitBelowTheLevelGivesNoRecord) {
    Configure(0, 30.0f); // 0.06 V above the 0.05 V hit
    sink.Clear();
    ASSERT_TRUE(box.Start());
    const DWORD dwStart = clock->Now();
    while (clock->Now() - dwStart < 40000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sink.Drain();
    EXPECT_EQ((std::vector<UINT>{daqtest::kMsgStarted}), sink.Ids());
    EXPECT_TRUE(box.IsRunning());
    box.Stop();
    box.StopWorker();
    EXPECT_FALSE(box.IsComplete());
    EXPECT_FALSE(box.IsRecordFailed()); // stopped, not failed
}

// A continuous record: the test signal on the reference channel, and responses that stay the
// same through the whole record (no decay).
TEST_F(SimulatedBox, TheTestSignalDrivesStationaryResponses) {
    Configure(0, 10.0f);
    ASSERT_TRUE(box.SetRecordMode(kDaqRecordContinuous));
    ASSERT_TRUE(box.SetRecordTime(1.0f));
    const std::vector<std::vector<float>> volts = Record();
    auto rms = [](const std::vector<float>& v, size_t nFrom, size_t nTo) {
        double d = 0.0;
        for (size_t i = nFrom; i < nTo; ++i)
            d += static_cast<double>(v[i]) * v[i];
        return std::sqrt(d / static_cast<double>(nTo - nFrom));
    };
    const size_t n = volts[0].size(), q = n / 4;
    EXPECT_GT(rms(volts[0], 0, q), 0.01);
    EXPECT_LT(Peak(volts[0]), kSourceRange);
    for (size_t i = 1; i < volts.size(); ++i) {
        const double dFirst = rms(volts[i], 0, q), dLast = rms(volts[i], n - q, n);
        EXPECT_GT(dFirst, 0.05) << i;
        // A lightly damped resonance scatters from quarter to quarter; a decay from a hit would
        // leave e^-15 of it.
        EXPECT_GT(dLast / dFirst, 0.2) << i;
        EXPECT_LT(dLast / dFirst, 5.0) << i;
        EXPECT_LT(Peak(volts[i]), kResponseRange) << i;
    }
    EXPECT_FALSE(box.CheckOverload());
}

// The call log is off unless a test turns it on, and keeps no more than its limit.
TEST(SimulatedBoxLog, TheCallLogIsOffUntilAskedAndBounded) {
    IQbxServer* pServer = CSimBoxServer::CreateInstance();
    auto* pSim = static_cast<CSimBoxServer*>(pServer);
    LONG nState = 0;
    pServer->GetConnectionState(&nState);
    EXPECT_TRUE(pSim->GetCallLog().empty());
    pSim->EnableCallLog(TRUE);
    for (size_t i = 0; i < CSimBoxServer::kCallLogLimit + 10; ++i)
        pServer->GetConnectionState(&nState);
    EXPECT_EQ(CSimBoxServer::kCallLogLimit, pSim->GetCallLog().size());
    pServer->Release();
}

} // namespace
