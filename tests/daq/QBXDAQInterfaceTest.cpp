// One box through the simulated box server: connection and inventory, the codes sent to the
// server, the 30-second rule, and how a record ends, also when the box fails.
#include <gtest/gtest.h>

#include <algorithm>

#include "DaqTestSupport.h"
#include "daq/DaqIds.h"
#include "daq/QBXDAQInterface.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/ui/WinApp.h"
#include "support/TestContext.h"

namespace {

using daqtest::CManualClock;
using daqtest::CSimBoxes;

// A board at module 1 with channels at 128 and 129 (unit 00012) and 192 (unit 00034).
SimBoxLayout ThreeChannels() {
    // The scan keeps this order: 128 and 129 are channels 1 and 2 of unit 00012, and 192 is
    // channel 1 of unit 00034. They become indexes 0, 1 and 2, which the tests below use.
    return daqtest::BoardLayout("BRD01", {{128, "00012", 1, 0x8000},
                                          {129, "00012", 2, 0x10000000},
                                          {192, "00034", 1, 0x400000 | 0x200000}});
}

// What the scan of ThreeChannels stores, written out by hand.
std::vector<BYTE> ThreeChannelsArchive() {
    const char* kHex = "00"
                       "00" "01000000"
                       "00" "01" "03514942" "05425244" "3031" "025631"
                       "00" "02000000"
                       "00" "054252443031" "00" "053030303132" "0451545532" "02" "01"
                       "00" "054252443031" "01" "053030303334" "0451545532" "02" "00"
                       "00" "03000000"
                       "00" "053030303132" "01" "80" "0000" "02"
                       "00" "053030303132" "02" "81" "0100" "00"
                       "00" "053030303334" "01" "C0" "0200" "0C";
    std::vector<BYTE> bytes;
    // Adjacent literals join without gaps, so stepping two digits at a time stays aligned; the
    // pair "0A" becomes 10.
    for (const char* p = kHex; p[0] && p[1]; p += 2)
        bytes.push_back(static_cast<BYTE>(std::stoi(std::string(p, 2), nullptr, 16)));
    return bytes;
}

std::vector<BYTE> Store(CQbxQtuChMgr& inventory) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        inventory.Serialize(ar);
        // The bytes are complete only after Close has flushed the archive. They are then copied
        // out, because the buffer belongs to the file object.
        ar.Close();
    }
    return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

// One connected box with three channels on a clock the tests move by hand. The order of the
// members matters: sims takes the clock in its initializer, and it must exist before the box,
// whose construction creates the simulated server.
struct BoxFixture : ::testing::Test {
    std::shared_ptr<CManualClock> clock = std::make_shared<CManualClock>();
    CSimBoxes sims{{ThreeChannels()}, clock};
    CQBXDAQInterface box{CLSID_QbxSimulatedServer};
    daqtest::CMessageSink sink;

    void SetUp() override {
        // A start above zero keeps real call times apart from the 0 that TimeOf returns when it
        // finds nothing.
        clock->Set(100000);
        // The clock is handed over before Connect, so that the box and its server measure time
        // alike from the first call.
        box.SetClock(clock);
        ASSERT_TRUE(box.Connect());
        box.SetNotify(sink.Handle(), daqtest::kMsgStarted, daqtest::kMsgStopped, daqtest::kMsgData);
    }
    CSimBoxServer& Server() { return sims[0]; }
    // Gives the time of the first logged call that starts with the prefix, or 0 if there is none.
    // Later calls of the same kind are not seen unless the log is cleared first.
    DWORD TimeOf(const char* pszPrefix) {
        for (const SimCall& call : Server().GetCallLog())
            if (call.strText.Find(pszPrefix) == 0)
                return call.dwTime;
        return 0;
    }
    bool Has(UINT nMessage) {
        // Ids leaves the messages in place, so a test can still call Drain afterwards.
        auto ids = sink.Ids();
        return std::find(ids.begin(), ids.end(), nMessage) != ids.end();
    }
};

TEST(QBXDAQInterface, ConnectsAndScansTheSimulatedBoard) {
    CWinApp app("KVTest");
    // The profile must hold the address before Connect, which sends it to the server.
    app.WriteProfileString("QBX", "IP", "10.1.2.3");
    auto clock = std::make_shared<CManualClock>();
    CSimBoxes sims({ThreeChannels()}, clock);
    CQBXDAQInterface box(CLSID_QbxSimulatedServer);
    ASSERT_TRUE(box.Connect());
    EXPECT_EQ(1u, sims[0].FindCalls("SetAddress(10.1.2.3)").size());
    CString strReported;
    ASSERT_TRUE(SUCCEEDED(sims[0].GetAddress(&strReported)));
    // The address the server reports, not the one asked for, is what the box shows and writes back
    // to the profile.
    EXPECT_EQ(strReported, box.GetAddressText());
    EXPECT_EQ(strReported, app.GetProfileString("QBX", "IP", ""));
    EXPECT_EQ(3, box.GetChannelCount());
    EXPECT_EQ(3, box.GetEnabledChannelCount());
    EXPECT_EQ(0, box.GetControllerModule());
    // The value is 0x800100C0, with the channel address 192 in its low part. The top bit is set,
    // so it is negative as an int, hence the cast.
    EXPECT_EQ(static_cast<int>(0x80010000u | 192u), box.GetPackedAddress(2));

    CQbxQtuChMgr& inventory = box.GetInventory();
    ASSERT_EQ(1, inventory.GetBoards().GetSize());
    EXPECT_EQ(1, inventory.GetBoards()[0].m_nBoard);
    ASSERT_EQ(2, inventory.GetUnits().GetSize());
    EXPECT_EQ(0, inventory.GetUnits()[0].m_nChain);
    EXPECT_EQ(1, inventory.GetUnits()[1].m_nChain);
    ASSERT_EQ(3, inventory.GetChannels().GetSize());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, inventory.GetChannels()[i].m_nIndex);
    // The link must be the very element of the inventory's unit array, not an equal copy
    // elsewhere.
    EXPECT_EQ(&inventory.GetUnits()[1], inventory.GetChannels()[2].m_pUnit);
    EXPECT_EQ(CString("00034-1"), inventory.GetChannels()[2].GetDisplayText());
    EXPECT_EQ(1, inventory.FindUnitByText("00034"));
    EXPECT_EQ(ThreeChannelsArchive(), Store(inventory));
}

TEST(QbxQtuChMgr, LoadsTheStoredLayoutAndCopiesWithoutLinksIntoTheSource) {
    std::vector<BYTE> bytes = ThreeChannelsArchive();
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CQbxQtuChMgr loaded;
    loaded.Serialize(ar);
    // Storing the loaded inventory again must give identical bytes, so a field lost or changed in
    // loading would show here.
    EXPECT_EQ(bytes, Store(loaded));
    ASSERT_EQ(3, loaded.GetChannels().GetSize());
    // Pointers cannot be stored, so loading has to link each channel to its unit and each unit to
    // its board again.
    EXPECT_EQ(&loaded.GetUnits()[0], loaded.GetChannels()[1].m_pUnit);
    EXPECT_EQ(&loaded.GetBoards()[0], loaded.GetUnits()[1].m_pBoard);

    CQbxQtuChMgr copy;
    copy.CopyFrom(loaded);
    EXPECT_TRUE(copy.HasHardware());
    for (INT_PTR i = 0; i < copy.GetChannels().GetSize(); ++i) {
        // Equality cannot depend on the link's address: the two channels compare equal although
        // each points into its own manager.
        EXPECT_TRUE(copy.GetChannels()[i] == loaded.GetChannels()[i]);
        // A link still leading into the source would dangle once the source is destroyed or its
        // arrays move.
        EXPECT_EQ(&copy.GetUnits()[copy.FindUnit(copy.GetChannels()[i].m_strSerial)], copy.GetChannels()[i].m_pUnit);
    }
    for (INT_PTR i = 0; i < copy.GetUnits().GetSize(); ++i)
        EXPECT_EQ(&copy.GetBoards()[0], copy.GetUnits()[i].m_pBoard);
    CQbxQtuChInfoPtrList list;
    EXPECT_EQ(2, copy.GetChannelsOfSerial("00012", list));
    EXPECT_EQ(2, copy.FindChannelByIndex(2));
    EXPECT_EQ(1, copy.FindChannel("00012", 2));
}

TEST(QbxQtuChMgr, DamagedCountsAreRefusedBeforeAllocating) {
    std::vector<BYTE> bytes = ThreeChannelsArchive();
    for (BYTE b : {0xFF, 0x7F}) {  // a negative count, then one far beyond the bytes left
        std::vector<BYTE> damaged = bytes;
        // Bytes 2 to 5 are the first count, the number of boards, low byte first. With 0xFF on top
        // it reads -1, and with 0x7F it reads 2147483647.
        damaged[2] = 0xFF;
        damaged[3] = 0xFF;
        damaged[4] = 0xFF;
        damaged[5] = b;
        CMemFile file(damaged.data(), static_cast<UINT>(damaged.size()));
        CArchive ar(&file, CArchive::load);
        CQbxQtuChMgr loaded;
        EXPECT_THROW(loaded.Serialize(ar), CArchiveException);
    }
}

TEST_F(BoxFixture, SendsTheServersCodes) {
    struct Rate {
        float fHz;
        const char* call;
    };
    // A rate between two steps goes up: 12801 already gets code 2 instead of the 3 that 12800
    // gets.
    for (const Rate& r : {Rate{12800, "SetRateCode(1,128,3)"}, Rate{12801, "SetRateCode(1,128,2)"},
                          Rate{51200, "SetRateCode(1,128,1)"}, Rate{60000, "SetRateCode(1,128,0)"}}) {
        Server().ClearCallLog();
        ASSERT_TRUE(box.SetSamplingRate(r.fHz));
        EXPECT_EQ(1u, Server().FindCalls(r.call).size()) << r.fHz;
        // One call for each of the three channels, though the line above looks only at address
        // 128.
        EXPECT_EQ(3u, Server().FindCalls("SetRateCode(").size()) << r.fHz;
    }
    struct Range {
        double dVolts;
        const char* call;
        float fRange;
    };
    // 1.0 + 1e-8 counts as 1 V, so the match allows for rounding. 0.5 matches no range and gets 10
    // V, not the nearer 1 V, and the code is sent although the box was just set to 10 V.
    for (const Range& r : {Range{0.5, "SetRangeCode(1,128,2)", 10.0f}, Range{0.1, "SetRangeCode(1,128,0)", 0.1f},
                           Range{1.0 + 1e-8, "SetRangeCode(1,128,1)", 1.0f}}) {
        Server().ClearCallLog();
        ASSERT_TRUE(box.SetInputRange(0, 10.0)); // back to 10 V (nothing sent when already there)
        // Drops the calls made by the reset to 10 V, which would otherwise be counted with those
        // of the range under test.
        Server().ClearCallLog();
        ASSERT_TRUE(box.SetInputRange(0, r.dVolts));
        EXPECT_EQ(1u, Server().FindCalls(r.call).size()) << r.dVolts;
        EXPECT_EQ(r.fRange, box.GetInputRange(0)) << r.dVolts;
    }
    ASSERT_TRUE(box.SetSamplingRate(25600));
    Server().ClearCallLog();
    ASSERT_TRUE(box.SetRecordTime(1.0f));
    // 1 s at 25600 samples per second is 25600 samples; the last channel is checked here.
    EXPECT_EQ(1u, Server().FindCalls("SetSampleCount(1,192,25600)").size());
    EXPECT_EQ(25600, box.GetSampleCount());
    EXPECT_EQ(1.0f, box.GetRecordTime());
    // The bandwidth is 0.4 times the rate: 25600 * 0.4 = 10240.
    EXPECT_EQ(10240, box.GetBandwidth());
}

TEST_F(BoxFixture, ARecordArmsThirtySecondsAfterARangeChange) {
    ASSERT_TRUE(box.SetSamplingRate(25600));
    ASSERT_TRUE(box.SetRecordTime(0.05f));
    ASSERT_TRUE(box.SetInputRange(1, 1.0));
    const DWORD dwChange = TimeOf("SetRangeCode(");
    // Only 10 of the 30 seconds have passed at Start, so the record has to wait out the other 20
    // before it arms.
    clock->Set(dwChange + 10000);
    ASSERT_TRUE(box.Start());
    sink.CollectUntil(daqtest::kMsgStopped);
    EXPECT_EQ(dwChange + 30000, TimeOf("StartAcquisition("));
    // The order matters to a receiver: the data message comes before the stopped one.
    EXPECT_EQ((std::vector<UINT>{daqtest::kMsgStarted, daqtest::kMsgData, daqtest::kMsgStopped}), sink.Ids());
    EXPECT_TRUE(box.IsComplete());
    // Ending the worker first means the idle state is read when no thread can still change it.
    box.StopWorker();
    EXPECT_TRUE(box.IsIdle());
    // The second message is the data message, and its wParam tells the receiver which box it came
    // from.
    EXPECT_EQ(reinterpret_cast<WPARAM>(&box), sink.Drain()[1].wParam);
}

TEST_F(BoxFixture, StopWhileWaitingPostsStoppedAndNoData) {
    Server().SetHammerDelay(-1); // the record waits for a hit that never comes
    ASSERT_TRUE(box.SetSamplingRate(25600));
    ASSERT_TRUE(box.SetRecordTime(0.05f));
    ASSERT_TRUE(box.SetExcitationChannel(0));
    // 100 s after SetUp, so the wait after a range change is over and cannot be what holds the
    // record up.
    clock->Set(200000);
    ASSERT_TRUE(box.Start());
    // Waits until the worker asks for progress, so that Stop meets a record already armed and not
    // one still starting.
    while (Server().FindCalls("GetProgress(").empty())
        std::this_thread::yield();
    EXPECT_TRUE(box.Stop());
    // Two stopped messages are expected for a record broken off by Stop, so the test waits for
    // both before it compares the list.
    sink.CollectUntil(daqtest::kMsgStopped, 2);
    box.StopWorker();
    EXPECT_FALSE(Has(daqtest::kMsgData));
    EXPECT_EQ((std::vector<UINT>{daqtest::kMsgStarted, daqtest::kMsgStopped, daqtest::kMsgStopped}), sink.Ids());
    EXPECT_FALSE(box.IsComplete());
    EXPECT_TRUE(box.IsIdle());
}

// Every way a record can fail ends with msgStopped alone (no data message), the box idle, the
// record incomplete and marked failed; the messages carry the record's number.
TEST_F(BoxFixture, AFailedRecordEndsIncompleteWithStopped) {
    struct Case {
        const char* what;
        const char* operation;
        int nCall;
        bool bData;
    };
    const Case cases[] = {
        {"refused arm", "StartAcquisition", 0, false},
        {"failed progress", "GetProgress", 1, false},
        {"ten failed reads", "ReadChannelData", 0, false},
    };
    ASSERT_TRUE(box.SetSamplingRate(25600));
    ASSERT_TRUE(box.SetRecordTime(0.05f));
    for (const Case& c : cases) {
        daqtest::CMessageSink& local = sink;
        local.Clear();
        // Without this the failure of the previous case would still act, and the record could end
        // for the wrong reason.
        Server().ClearFailures();
        Server().FailCall(c.operation, c.nCall);
        // Moves the clock past the 30-second wait, so each case arms without delay.
        clock->Set(clock->Now() + 60000);
        ASSERT_TRUE(box.Start()) << c.what;
        local.CollectUntil(daqtest::kMsgStopped);
        box.StopWorker();
        auto ids = local.Ids();
        // Only the last message is fixed, since a started message may come before the failure.
        EXPECT_EQ(daqtest::kMsgStopped, ids.back()) << c.what;
        EXPECT_EQ(c.bData, std::find(ids.begin(), ids.end(), daqtest::kMsgData) != ids.end()) << c.what;
        EXPECT_FALSE(box.IsComplete()) << c.what;
        EXPECT_TRUE(box.IsIdle()) << c.what;
        EXPECT_FALSE(box.IsRunning()) << c.what;
        EXPECT_TRUE(box.IsRecordFailed()) << c.what;
        // Drain comes last because the checks above still need the messages. Each one must carry
        // this record's number, so that a receiver can tell it from an earlier record's.
        for (const MSG& m : local.Drain())
            EXPECT_EQ(box.GetRecordSerial(), m.lParam) << c.what;
    }
}

// The player gives each record the next block handed to it (or the one set in place of those
// queued); samples beyond the range are clipped and flagged as an overload.
TEST_F(BoxFixture, TheSimulatedBoxPlaysBlocksAndClipsAtTheRange) {
    SimGenerator player;
    player.nKind = SimGenerator::kPlayer;
    ASSERT_TRUE(Server().SetGenerator(1, 129, player));
    ASSERT_TRUE(Server().QueuePlayerBlock(1, 129, {0.25f, -0.5f, 1.5f, -3.0f}));
    // Shorter than the record: what the block does not cover plays as zero.
    ASSERT_TRUE(Server().QueuePlayerBlock(1, 129, {0.75f}));
    ASSERT_TRUE(box.SetSamplingRate(12800));
    ASSERT_TRUE(box.SetRecordTime(0.01f));
    ASSERT_TRUE(box.SetInputRange(1, 1.0));
    CHANNELINFO info;
    info.m_nIndex = 1;
    info.m_fSensitivity = 100.0f; // mV per unit
    info.m_fRange = 0.0f;         // keep the 1 V range
    ASSERT_TRUE(box.SetChannelInfo(info));
    const int n = box.GetSampleCount();
    // 0.01 s at 12800 samples per second.
    ASSERT_EQ(128, n);
    std::vector<float> values(n);
    for (int nRecord = 0; nRecord < 3; ++nRecord) {
        sink.Clear();
        clock->Set(clock->Now() + 60000);
        ASSERT_TRUE(box.Start());
        sink.CollectUntil(daqtest::kMsgStopped);
        box.StopWorker();
        ASSERT_TRUE(box.IsComplete());
        ASSERT_TRUE(box.GetData(1, values.data(), n, 0));
        // At 100 mV per unit one volt reads as 10 units, so 0.25 V gives 2.5. The 1.5 V and -3 V
        // samples are cut to the 1 V range first and read 10 and -10. The third record finds the
        // queue empty and is silent.
        const std::vector<float> expected = nRecord == 0   ? std::vector<float>{2.5f, -5.0f, 10.0f, -10.0f, 0.0f}
                                            : nRecord == 1 ? std::vector<float>{7.5f, 0.0f, 0.0f, 0.0f, 0.0f}
                                                           : std::vector<float>(5, 0.0f);
        EXPECT_EQ(expected, std::vector<float>(values.begin(), values.begin() + 5)) << nRecord;
        // Only the first block goes beyond 1 V, so the overload flag must not carry over to the
        // next record.
        EXPECT_EQ(nRecord == 0, box.CheckOverload() != FALSE) << nRecord;
    }
    // A block set for the next record takes the place of those queued: it plays, and then silence.
    ASSERT_TRUE(Server().QueuePlayerBlock(1, 129, {0.1f}));
    ASSERT_TRUE(Server().QueuePlayerBlock(1, 129, {0.2f}));
    ASSERT_TRUE(Server().SetPlayerBlock(1, 129, {0.5f}));
    // No channel has address 999, so the block is refused.
    EXPECT_FALSE(Server().SetPlayerBlock(1, 999, {0.5f}));
    // 0.5 V reads as 5 units. The silence after it shows that the queued 0.1 and 0.2 are gone and
    // not merely postponed.
    for (const float fExpected : {5.0f, 0.0f}) {
        sink.Clear();
        clock->Set(clock->Now() + 60000);
        ASSERT_TRUE(box.Start());
        sink.CollectUntil(daqtest::kMsgStopped);
        box.StopWorker();
        ASSERT_TRUE(box.GetData(1, values.data(), n, 0));
        EXPECT_EQ(fExpected, values[0]);
    }
}

TEST_F(BoxFixture, RefusedTriggerLevelRefusesTheExcitationLevel) {
    ASSERT_TRUE(box.SetExcitationChannel(0));
    ASSERT_TRUE(box.SetExcitationLevel(5.0f));
    Server().FailCall("SetTriggerLevel");
    EXPECT_FALSE(box.SetExcitationLevel(8.0f));
    // The box takes over the new level only after the server has accepted it, so 5.0 remains.
    EXPECT_EQ(5.0f, box.GetExcitationLevel());
    EXPECT_FALSE(box.SetExcitationLevel(0.0f));
}

TEST(QBXDAQInterface, AFailedScanIsReported) {
    auto clock = std::make_shared<CManualClock>();
    CSimBoxes sims({ThreeChannels()}, clock);
    kvtest::CTestContext context;
    std::vector<UINT> shown;
    context.onMessage = [&](UINT nID, const CString&) { shown.push_back(nID); };
    // SetInstanceSetup returns the setup it replaces; passing null here is the way to get hold of
    // the one sims installed.
    CSimBoxServer::Setup previous = CSimBoxServer::SetInstanceSetup(nullptr);
    CSimBoxServer::SetInstanceSetup([&](CSimBoxServer& server) {
        // The earlier setup still has to run, since it gives the server its boards; the failure is
        // added on top.
        previous(server);
        server.FailCall("ReadUnitBlock", 1);
    });
    CQBXDAQInterface box(CLSID_QbxSimulatedServer);
    // The setup is needed only while the box is constructed, so it can go back before Connect. The
    // lambda refers to locals of this test and must not stay installed.
    CSimBoxServer::SetInstanceSetup(previous);
    // A failed scan does not fail the connection. The box keeps the two channels it could read out
    // of three, and reports the failure through GetScanSucceeded and a single message.
    EXPECT_TRUE(box.Connect());
    EXPECT_FALSE(box.GetScanSucceeded());
    EXPECT_EQ(2, box.GetInventory().GetChannels().GetSize());
    EXPECT_EQ(std::vector<UINT>{IDS_QBX_SCAN_FAILED}, shown);
}

TEST(QBXDAQInterface, ABoxWithoutServerFailsToConnect) {
    CQBXDAQInterface box; // no hardware server on this machine
    EXPECT_FALSE(box.Connect());
    EXPECT_FALSE(box.IsReady());
    // Start on a box that never connected is refused by its return value, without a crash or a
    // wait.
    EXPECT_FALSE(box.Start());
    EXPECT_EQ(0, box.GetChannelCount());
}

} // namespace
