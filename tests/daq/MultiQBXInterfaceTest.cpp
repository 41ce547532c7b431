// Several simulated boxes under one interface: the channel numbering, the sync roles, the
// combined inventory and an impact record with the simulated hammer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "DaqTestSupport.h"
#include "daq/MultiQBXInterface.h"

namespace {

using daqtest::CManualClock;
using daqtest::CSimBoxes;

struct MultiFixture : ::testing::Test {
    std::shared_ptr<CManualClock> clock = std::make_shared<CManualClock>();
    CSimBoxes sims{{daqtest::CountLayout("BRD-A", 16, 100), daqtest::CountLayout("BRD-B", 8, 200),
                    daqtest::CountLayout("BRD-C", 4, 300)},
                   clock};
    CMultiQBXInterface daq;

    void SetUp() override { daq.SetClock(clock); }
};

TEST_F(MultiFixture, AnEmptyListAnswersItsDefaults) {
    EXPECT_EQ(0, daq.GetChannelCount());
    EXPECT_EQ(-1, daq.GetRecordMode());
    EXPECT_EQ(0.0f, daq.GetSamplingRate());
    EXPECT_EQ(0.0f, daq.GetInputRange(0));
    EXPECT_TRUE(daq.IsIdle());
    EXPECT_TRUE(daq.IsConnected());
    EXPECT_FALSE(daq.ExcitationReached());
    EXPECT_FALSE(daq.AddBox()); // no hardware server on this machine
    EXPECT_EQ(0, daq.GetBoxCount());
}

TEST_F(MultiFixture, ChannelsRunBoxAfterBoxAndRolesFollowTheList) {
    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    EXPECT_EQ(-1, sims[0].GetAppliedSyncRole()); // a single box keeps its own trigger
    EXPECT_TRUE(sims[0].FindCalls("SetSyncRole(").empty());
    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    EXPECT_EQ(24, daq.GetChannelCount());
    int nBox = -1, nLocal = -1;
    ASSERT_TRUE(daq.LocateChannel(20, nBox, nLocal));
    EXPECT_EQ(1, nBox);
    EXPECT_EQ(4, nLocal);
    EXPECT_FALSE(daq.LocateChannel(24, nBox, nLocal));
    EXPECT_FALSE(daq.LocateChannel(-1, nBox, nLocal));
    EXPECT_EQ(0, sims[0].GetAppliedSyncRole());
    EXPECT_EQ(2, sims[1].GetAppliedSyncRole());

    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    EXPECT_EQ((std::vector<LONG>{0, 1, 2}),
              (std::vector<LONG>{sims[0].GetAppliedSyncRole(), sims[1].GetAppliedSyncRole(), sims[2].GetAppliedSyncRole()}));

    // The combined inventory continues board numbers and running indexes.
    CQbxQtuChMgr& inventory = daq.GetInventory();
    ASSERT_EQ(3, inventory.GetBoards().GetSize());
    EXPECT_EQ(1, inventory.GetBoards()[0].m_nBoard);
    EXPECT_EQ(2, inventory.GetBoards()[1].m_nBoard);
    EXPECT_EQ(3, inventory.GetBoards()[2].m_nBoard);
    ASSERT_EQ(28, inventory.GetChannels().GetSize());
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(i, inventory.GetChannels()[i].m_nIndex);
    EXPECT_EQ(&inventory.GetBoards()[1], inventory.GetChannels()[20].m_pUnit->m_pBoard);

    // A box left alone loses its role and triggers on its own again.
    ASSERT_TRUE(daq.RemoveBox(2));
    ASSERT_TRUE(daq.RemoveBox(1));
    EXPECT_EQ(1, daq.GetBoxCount());
    EXPECT_EQ(-1, sims[0].GetAppliedSyncRole());
    EXPECT_EQ(-1, daq.GetBox(0)->GetSyncRole());
    EXPECT_EQ(16, daq.GetInventory().GetChannels().GetSize());
}

// A continuous record's reference channel may lie on any box: that box marks it, and the
// channel of the same local index on the first box stays a response channel.
TEST_F(MultiFixture, AReferenceChannelOnALaterBoxIsMarkedOnThatBox) {
    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    ASSERT_TRUE(daq.SetRecordMode(kDaqRecordContinuous));
    for (int i = 0; i < daq.GetChannelCount(); ++i)
        if (daq.IsChannelEnabled(i)) ASSERT_TRUE(daq.DisableChannel(i));
    for (int nChannel : {1, 17}) ASSERT_TRUE(daq.EnableChannel(nChannel));
    ASSERT_TRUE(daq.SetExcitationChannel(17));
    EXPECT_EQ(17, daq.GetExcitationChannel());
    CHANNELINFO reference, response;
    reference.m_nIndex = 17;
    response.m_nIndex = 1;
    ASSERT_TRUE(daq.GetChannelInfo(reference));
    ASSERT_TRUE(daq.GetChannelInfo(response));
    EXPECT_EQ(kDaqQuantityExcitation, reference.m_nQuantity);
    EXPECT_NE(kDaqQuantityExcitation, response.m_nQuantity);
    EXPECT_FALSE(daq.SetExcitationChannel(18)); // not enabled
    EXPECT_EQ(17, daq.GetExcitationChannel());
}

TEST_F(MultiFixture, ImpactRecordWithTheSimulatedHammer) {
    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    SimGenerator hammer;
    hammer.nKind = SimGenerator::kHammer;
    hammer.dAmplitude = 2.0;
    hammer.dWidth = 0.002;
    ASSERT_TRUE(sims[0].SetGenerator(1, 128, hammer));
    SimGenerator sine;
    sine.nKind = SimGenerator::kSine;
    sine.dAmplitude = 0.5;
    sine.dFrequency = 1000.0;
    ASSERT_TRUE(sims[1].SetGenerator(1, 129, sine));
    sims[0].SetHammerDelay(300);

    // Configuration, as the acquisition settings dialog does it.
    ASSERT_TRUE(daq.SetRecordMode(kDaqRecordImpact));
    for (int i = 0; i < daq.GetChannelCount(); ++i)
        if (daq.IsChannelEnabled(i))
            ASSERT_TRUE(daq.DisableChannel(i));
    struct Sensor {
        int nChannel;
        float fSensitivity;
    };
    for (const Sensor& s : {Sensor{0, 2.0f}, Sensor{17, 10.0f}}) {
        ASSERT_TRUE(daq.EnableChannel(s.nChannel));
        CHANNELINFO info;
        info.m_nIndex = s.nChannel;
        info.m_fSensitivity = s.fSensitivity;
        info.m_bAssigned = 1;
        info.m_fRange = 0.0f;
        ASSERT_TRUE(daq.SetChannelInfo(info));
    }
    EXPECT_FALSE(daq.SetExcitationChannel(17)); // not on the first box in impact mode
    ASSERT_TRUE(daq.SetExcitationChannel(0));
    ASSERT_TRUE(daq.SetSamplingRate(25600));
    ASSERT_TRUE(daq.SetRecordTime(0.1f));
    ASSERT_TRUE(daq.SetRepeatCount(1));
    ASSERT_TRUE(daq.SetExcitationLevel(10.0f));
    EXPECT_EQ(10.0f, daq.GetExcitationLevel());

    // The record.
    daqtest::CMessageSink sink;
    ASSERT_TRUE(daq.SetRecordMode(kDaqRecordImpact));
    ASSERT_TRUE(daq.SetRecordTime(0.1f));
    ASSERT_TRUE(daq.SetNotify(sink.Handle(), daqtest::kMsgStarted, daqtest::kMsgStopped, daqtest::kMsgData));
    daq.ClearStatus();
    ASSERT_TRUE(daq.Start());
    std::vector<MSG> got = sink.CollectUntil(daqtest::kMsgStopped);
    ASSERT_EQ((std::vector<UINT>{daqtest::kMsgStarted, daqtest::kMsgData, daqtest::kMsgStopped}), sink.Ids());
    for (const MSG& m : got)
        EXPECT_EQ(reinterpret_cast<WPARAM>(&daq), m.wParam);

    ASSERT_TRUE(daq.IsComplete());
    const int n = daq.GetSampleCount();
    ASSERT_EQ(2560, n);
    std::vector<float> force(n), response(n);
    ASSERT_TRUE(daq.GetData(0, force.data(), n, 0));
    ASSERT_TRUE(daq.GetData(17, response.data(), n, 0));
    EXPECT_FALSE(daq.GetData(5, force.data(), n, 0));          // not enabled
    EXPECT_FALSE(daq.GetData(0, force.data(), n + 1, 0));      // more than recorded
    const double dRate = 25600.0, kPi = 3.14159265358979323846;
    // The record keeps a tenth before the trigger: the hit starts one sample before the first
    // sample at the level (10 N x 2 mV/N), which ends the pre-trigger.
    const int nPre = n / 10;
    EXPECT_LT(force[nPre - 1], 10.0f);
    EXPECT_GE(force[nPre], 10.0f);
    for (int i : {0, 10, 25, 51, 100}) {
        const double t = i / dRate;
        const double volts = t < 0.002 ? 2.0 * std::sin(kPi * t / 0.002) : 0.0;
        EXPECT_EQ(0.0f, force[i]) << i;
        EXPECT_NEAR(volts * 1000.0 / 2.0, force[i + nPre - 1], 1e-3) << i;
        EXPECT_NEAR(0.5 * std::sin(2 * kPi * 1000.0 * t) * 1000.0 / 10.0, response[i], 1e-3) << i;
    }
    EXPECT_TRUE(daq.ExcitationReached());
    EXPECT_FALSE(daq.CheckOverload());
    // Both boxes recorded from the first box's hit.
    EXPECT_EQ(1u, sims[1].FindCalls("StartAcquisition(").size());
    EXPECT_TRUE(daq.IsIdle());
}

TEST_F(MultiFixture, ARefusedArmLeavesEveryBoxIdleAndPostsStopped) {
    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    ASSERT_TRUE(daq.SetSamplingRate(12800));
    ASSERT_TRUE(daq.SetRecordTime(0.05f));
    sims[0].FailCall("StartAcquisition");
    daqtest::CMessageSink sink;
    daq.SetNotify(sink.Handle(), daqtest::kMsgStarted, daqtest::kMsgStopped, daqtest::kMsgData);
    ASSERT_TRUE(daq.Start());
    sink.CollectUntil(daqtest::kMsgStopped);
    EXPECT_EQ((std::vector<UINT>{daqtest::kMsgStarted, daqtest::kMsgStopped}), sink.Ids());
    // The worker has ended: a new Start does not wait for it.
    sims[0].ClearFailures();
    sink.Clear();
    EXPECT_TRUE(daq.IsIdle());
    EXPECT_FALSE(daq.IsComplete());
    ASSERT_TRUE(daq.Start());
    sink.CollectUntil(daqtest::kMsgStopped);
    EXPECT_EQ((std::vector<UINT>{daqtest::kMsgStarted, daqtest::kMsgData, daqtest::kMsgStopped}), sink.Ids());
}

TEST_F(MultiFixture, StopWhileWaitingPostsStoppedTwiceAndNoData) {
    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    ASSERT_TRUE(daq.SetRecordMode(kDaqRecordImpact));
    ASSERT_TRUE(daq.SetSamplingRate(12800));
    ASSERT_TRUE(daq.SetRecordTime(0.05f));
    ASSERT_TRUE(daq.SetExcitationChannel(0));
    sims[0].SetHammerDelay(-1);
    daqtest::CMessageSink sink;
    daq.SetNotify(sink.Handle(), daqtest::kMsgStarted, daqtest::kMsgStopped, daqtest::kMsgData);
    ASSERT_TRUE(daq.Start());
    while (sims[0].FindCalls("GetProgress(").empty())
        std::this_thread::yield();
    EXPECT_TRUE(daq.Stop());
    sink.CollectUntil(daqtest::kMsgStopped, 2);
    EXPECT_EQ((std::vector<UINT>{daqtest::kMsgStarted, daqtest::kMsgStopped, daqtest::kMsgStopped}), sink.Ids());
    EXPECT_FALSE(daq.IsComplete());
}

} // namespace

namespace {

// Boxes added and reconnected while a record is armed: the record's worker is stopped and
// joined first (no data of it comes after), a reconnected box is not ready until its settings
// are applied again, and the next record is whole and scaled with the applied sensitivity.
TEST(MultiBoxChanges, AddingAndReconnectingWhileArmedKeepRecordsWhole) {
    auto clock = std::make_shared<CManualClock>();
    CSimBoxes sims{{}, clock};
    CMultiQBXInterface daq;
    daq.SetClock(clock);
    clock->Set(100000);
    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    daqtest::CMessageSink sink;
    auto apply = [&] {
        for (int c = 0; c < 2; ++c) {
            CHANNELINFO info;
            info.m_nIndex = c;
            info.m_fSensitivity = c == 0 ? 2.0f : 100.0f; // mV/N, mV/(m/s^2)
            info.m_bAssigned = 1;
            info.m_fRange = c == 0 ? 0.1f : 1.0f;
            ASSERT_TRUE(daq.SetChannelInfo(info));
        }
        ASSERT_TRUE(daq.SetRecordMode(kDaqRecordImpact));
        ASSERT_TRUE(daq.SetExcitationChannel(0));
        ASSERT_TRUE(daq.SetSamplingRate(25600));
        ASSERT_TRUE(daq.SetRecordTime(0.05f));
        ASSERT_TRUE(daq.SetExcitationLevel(10.0f));
        ASSERT_TRUE(daq.SetNotify(sink.Handle(), daqtest::kMsgStarted, daqtest::kMsgStopped, daqtest::kMsgData));
        daq.SetReady(TRUE);
    };
    apply();
    for (int nRound = 0; nRound < 4; ++nRound) {
        for (const char* pszChange : {"add", "reconnect"}) {
            SCOPED_TRACE(testing::Message() << pszChange << " in round " << nRound);
            sink.Clear();
            ASSERT_TRUE(daq.Start());
            std::this_thread::sleep_for(std::chrono::milliseconds(nRound));
            const LPARAM nArmed = daq.GetRecordSerial();
            if (CString(pszChange) == "add") {
                ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
                EXPECT_TRUE(daq.IsIdle());
                ASSERT_TRUE(daq.RemoveBox(1));
            } else {
                ASSERT_TRUE(daq.Connect());
                EXPECT_TRUE(daq.IsIdle());
                EXPECT_FALSE(daq.IsConnected()); // the channel table was reset: not ready
                apply();
            }
            // Whatever the stopped record posted came before the change returned.
            for (const MSG& m : sink.Drain())
                EXPECT_EQ(nArmed, m.lParam);
            EXPECT_TRUE(daq.IsConnected());
            sink.Clear();
            ASSERT_TRUE(daq.Start());
            sink.CollectUntil(daqtest::kMsgStopped);
            ASSERT_EQ((std::vector<UINT>{daqtest::kMsgStarted, daqtest::kMsgData, daqtest::kMsgStopped}), sink.Ids());
            std::vector<float> force(static_cast<size_t>(daq.GetSampleCount()));
            ASSERT_TRUE(daq.GetData(0, force.data(), static_cast<unsigned>(force.size()), 0));
            // The hammer's 0.05 V through 2 mV/N.
            EXPECT_NEAR(25.0f, *std::max_element(force.begin(), force.end()), 0.05f);
        }
    }
}

} // namespace
