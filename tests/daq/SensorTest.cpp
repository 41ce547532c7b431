// Sensors, bundles and channel groups: the group and bundle rules, the channel shift, clones and
// the archive forms of older schemas.
#include <gtest/gtest.h>

#include <memory>

#include "core/DataSetTestUtil.h"
#include "daq/Sensor.h"
#include "daq/SensorIds.h"
#include "support/TestContext.h"

namespace {

using dstest::ArchiveBytes;

// Puts groups and bundles through their editing rules, then loads hand-written archive bytes and
// checks the objects that come out. Groups are compared as one line of text from DescribeGroup, so
// a change to a member, to the order or to the bundle list shows up in a single comparison.
// SensorContext sets the channel limit the group rules work with and collects the numbers of
// reported messages, so it has to exist before a group is edited.
tagSENSORGROUPMEMBER GroupMember(const char* id, int bundle, int position, int channel, int lp = 1) {
    tagSENSORGROUPMEMBER m;
    m.strSensorID = id;
    m.nBundle = bundle;
    m.nPosition = position;
    m.nChannel = channel;
    m.nLP = lp;
    return m;
}

// Writes each member as ID@channel(bundle.position,lpN) followed by a space, then the bundle
// numbers in list order. Sensor a on channel 0, bundle 1, position 0, LP 7 reads "a@0(1.0,lp7)
// bundles 1"; with no bundles the text ends at the word "bundles".
std::string DescribeGroup(CSensorGroup& g) {
    std::string s;
    for (int i = 0; i < g.GetMemberCount(); ++i) {
        tagSENSORGROUPMEMBER m;
        g.GetMember(i, m);
        s += std::string(m.strSensorID) + "@" + std::to_string(m.nChannel) + "(" + std::to_string(m.nBundle) + "." +
             std::to_string(m.nPosition) + ",lp" + std::to_string(m.nLP) + ") ";
    }
    s += "bundles";
    for (int i = 0; i < g.GetBundleCount(); ++i) s += " " + std::to_string(g.GetBundleAt(i));
    return s;
}

struct SensorContext : kvtest::CTestContext {
    std::vector<UINT> messages;
    explicit SensorContext(int nLimit) {
        daqMaxChannels = nLimit;
        // The handler keeps this, so a copied or moved context would go on logging into the old
        // object.
        onMessage = [this](UINT nID, const CString&) { messages.push_back(nID); };
    }
};

} // namespace

TEST(SensorGroup, AddMemberRules) {
    struct Case {
        const char* what;
        std::vector<tagSENSORGROUPMEMBER> adds;
        std::string expected;
        std::vector<UINT> messages;
    };
    // All cases run with a limit of 2. In the refused case bundle 2 is absent from the result, so
    // a refusal must not touch the bundle list either. In the last case x meets a at bundle 1,
    // position 0: a moves from channel 1 to 0, and the new ID and LP 9 are dropped.
    const std::vector<Case> cases = {
        {"members kept in channel order, bundles in order of first use",
         {GroupMember("a", 2, 0, 1), GroupMember("b", 1, 0, 0)},
         "b@0(1.0,lp1) a@1(2.0,lp1) bundles 2 1",
         {}},
        {"an occupied channel is replaced even in a full group",
         {GroupMember("a", 1, 0, 0), GroupMember("b", 1, 1, 1), GroupMember("c", 2, 0, 1)},
         "a@0(1.0,lp1) c@1(2.0,lp1) bundles 1 2",
         {}},
        {"a new channel in a full group is refused with 8054",
         {GroupMember("a", 1, 0, 0), GroupMember("b", 1, 1, 1), GroupMember("c", 2, 0, 2)},
         "a@0(1.0,lp1) b@1(1.1,lp1) bundles 1",
         {IDS_SENSOR_GROUP_FULL}},
        {"the same bundle and position moves the member, keeping its ID and local point",
         {GroupMember("a", 1, 0, 1, 7), GroupMember("x", 1, 0, 0, 9)},
         "a@0(1.0,lp7) bundles 1",
         {}},
    };
    for (const Case& c : cases) {
        // A new context for each case keeps one case's messages out of the next.
        SensorContext context(2);
        CSensorGroup group;
        for (const auto& m : c.adds) group.AddMember(m);
        EXPECT_EQ(c.expected, DescribeGroup(group)) << c.what;
        EXPECT_EQ(c.messages, context.messages) << c.what;
    }
}

TEST(SensorBundle, KeepsAtMostEightDistinctIDs) {
    CSensorBundle bundle;
    for (int i = 1; i <= 9; ++i) bundle.AddSensor(CString("S") + CString(std::to_string(i)));
    EXPECT_EQ(8, bundle.GetSensorCount());
    // The ninth ID is dropped and the first eight stay.
    EXPECT_EQ(-1, bundle.IndexOfSensor("S9"));

    CSensorBundle small;
    small.AddSensor("Acc1");
    small.AddSensor("Acc1");
    small.AddSensor("ACC1");
    // IDs are compared with case: the second Acc1 is ignored as a duplicate, while ACC1 counts as
    // another sensor.
    EXPECT_EQ(2, small.GetSensorCount());
    EXPECT_EQ(1, small.IndexOfSensor("ACC1"));
    // Index 2 is just past the two entries, so nothing is removed and the result is 0.
    EXPECT_EQ(0, small.RemoveSensor(2));
    EXPECT_EQ(1, small.RemoveSensor(0));
    // Removing index 0 moves the following IDs up.
    EXPECT_EQ(CString("ACC1"), small.GetSensorID(0));

    // GetBundleID gives a reference, so the assignment changes the bundle itself. The prefix ends
    // at the first dash, and an ID without a dash has an empty prefix rather than the whole ID.
    small.GetBundleID() = "00012-A-B";
    EXPECT_EQ(CString("00012"), small.GetIDPrefix());
    small.GetBundleID() = "00012";
    EXPECT_EQ(CString(), small.GetIDPrefix());
}

TEST(SensorGroup, ShiftChannelsStaysWithinTheLimit) {
    SensorContext context(64);
    struct Case {
        const char* what;
        std::vector<int> channels;
        int offset;
        int result;
    };
    // With a limit of 64 the channels run from 0 to 63: 60 + 3 = 63 fits and 60 + 4 = 64 does not,
    // while 2 - 3 = -1 falls below the range. An empty group has nothing to move, yet offsets
    // beyond 63 either way are still refused.
    const std::vector<Case> cases = {
        {"empty group, +63", {}, 63, 1},
        {"empty group, +64", {}, 64, 0},
        {"empty group, -63", {}, -63, 1},
        {"empty group, -64", {}, -64, 0},
        {"highest 60, +3", {2, 60}, 3, 1},
        {"highest 60, +4", {2, 60}, 4, 0},
        {"lowest 2, -2", {2, 60}, -2, 1},
        {"lowest 2, -3", {2, 60}, -3, 0},
    };
    for (const Case& c : cases) {
        CSensorGroup group;
        // Each member gets its own bundle number, because a repeated bundle and position would
        // move the first member instead of adding a second.
        for (std::size_t i = 0; i < c.channels.size(); ++i)
            group.AddMember(GroupMember("s", static_cast<int>(i), 0, c.channels[i]));
        const std::string before = DescribeGroup(group);
        EXPECT_EQ(c.result, group.ShiftChannels(c.offset)) << c.what;
        if (!c.result) {
            // A refused shift moves no member, not even those that would have fitted.
            EXPECT_EQ(before, DescribeGroup(group)) << c.what;
        }
    }
    CSensorGroup group;
    group.AddMember(GroupMember("b", 7, 0, 5));
    group.AddMember(GroupMember("a", 3, 1, 2));
    ASSERT_EQ(1, group.ShiftChannels(10));
    // The bundles were added as 7, then 3, but come out as 3 7: after a shift the list follows the
    // members in channel order.
    EXPECT_EQ("a@12(3.1,lp1) b@15(7.0,lp1) bundles 3 7", DescribeGroup(group));
    // Refused shifts are told by the result alone, without a message.
    EXPECT_TRUE(context.messages.empty());
}

TEST(SensorGroup, CloneStoresAndReloadsEqual) {
    SensorContext context(64);
    CSensorGroup group;
    group.AddMember(GroupMember("b", 7, 0, 5, 2));
    group.AddMember(GroupMember("a", 3, 1, 2, 1));
    // Bundle 11 has no member, so a clone that derived its bundle list from the members would lose
    // it.
    group.AddBundle(11);
    std::unique_ptr<CSensorGroup> clone(group.Clone());
    ASSERT_TRUE(clone);
    EXPECT_EQ(DescribeGroup(group), DescribeGroup(*clone));
    EXPECT_EQ(dstest::StoreObject(&group), dstest::StoreObject(clone.get()));
}

TEST(SensorArchive, SchemaOneObjectsTakeTheirDefaults) {
    ArchiveBytes g;
    // Schema 1 holds a count and then ID, channel and LP for each member. Bundle and position are
    // not stored and become -1. The members keep their stored order, A1 on channel 4 before A2 on
    // 3.
    g.NewClass("CSensorGroup", 1).Dword(2);
    g.Text("A1").Dword(4).Dword(1);
    g.Text("A2").Dword(3).Dword(2);
    std::unique_ptr<CSensorGroup> group(static_cast<CSensorGroup*>(dstest::LoadObject(g.b, RUNTIME_CLASS(CSensorGroup))));
    ASSERT_TRUE(group);
    EXPECT_EQ("A1@4(-1.-1,lp1) A2@3(-1.-1,lp2) bundles", DescribeGroup(*group));

    ArchiveBytes b;
    b.NewClass("CSensorBundle", 1).Dword(2).Text("A1").Text("A2");
    std::unique_ptr<CSensorBundle> bundle(
        static_cast<CSensorBundle*>(dstest::LoadObject(b.b, RUNTIME_CLASS(CSensorBundle))));
    ASSERT_TRUE(bundle);
    EXPECT_EQ(2, bundle->GetSensorCount());
    EXPECT_EQ(-1, bundle->GetBundleNumber());
    EXPECT_EQ(CString(), bundle->GetBundleID());

    ArchiveBytes s;
    // The archive is read by position, so these writes must keep the order of the stored fields;
    // one left out would shift all that follow.
    s.NewClass("CSensor", 1).Element("Acc1", 1, 0).Text("Acc1").Text("Maker").Text("M1").Text("123");
    const float fSensitivity = 10.5f, fLevel = 0.0f, fRange = 1.0f;
    s.Dword(static_cast<DWORD>(-1)).Text("").Text("").Dword(7).Raw(&fSensitivity, 4).Dword(0).Raw(&fLevel, 4);
    s.Dword(0).Dword(0).Raw(&fRange, 4);
    auto* pSensor = static_cast<CSensor*>(dstest::LoadObject(s.b, RUNTIME_CLASS(CSensor)));
    ASSERT_TRUE(pSensor);
    EXPECT_EQ(CString("Maker"), pSensor->m_strManufacturer);
    EXPECT_FLOAT_EQ(10.5f, pSensor->m_info.m_fSensitivity);
    EXPECT_EQ(0.0f, pSensor->m_info.m_fLimit);
    // Sensors are given up through ExternalRelease, unlike the group and bundle above, which a
    // unique_ptr deletes.
    pSensor->ExternalRelease();
}

TEST(SensorArchive, DamagedCountsAreRefusedBeforeAllocating) {
    // As signed 32-bit numbers these are -1 and the largest positive value, so a check for
    // negative counts alone would let the second through.
    for (DWORD count : {0xFFFFFFFFu, 0x7FFFFFFFu}) {
        ArchiveBytes members;
        // In schema 2 the bundle count comes first, so a 0 there brings the damaged value to the
        // member count. The bytes end right after the count, with no entries to back it.
        members.NewClass("CSensorGroup", 2).Dword(0).Dword(count);
        EXPECT_THROW(dstest::LoadObject(members.b, RUNTIME_CLASS(CSensorGroup)), CArchiveException) << count;
        ArchiveBytes bundles;
        bundles.NewClass("CSensorGroup", 2).Dword(count);
        EXPECT_THROW(dstest::LoadObject(bundles.b, RUNTIME_CLASS(CSensorGroup)), CArchiveException) << count;
        ArchiveBytes ids;
        ids.NewClass("CSensorBundle", 2).Dword(count);
        EXPECT_THROW(dstest::LoadObject(ids.b, RUNTIME_CLASS(CSensorBundle)), CArchiveException) << count;
    }
}
