// The working data of the subsystem sensor table without a window: bundles bound to their units,
// LPs rebuilt from bundles, the bundles a subsystem may take, the rule checks on OK and the
// channel group built from the LPs.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "daq/SensorTable.h"
#include "support/TestContext.h"

namespace {

// Builds a sensor project and a channel inventory in SetUp, makes subsystem entries from them and
// compares what the table functions return with values worked out by hand. Subsystem binds bundles
// to the inventory and has the LPs rebuilt, so a list starts out consistent and a test then breaks
// one thing in it. Check turns the outcome of CheckSensorTable into a message number, with 0 for a
// pass. The entries point into db and inventory, so both must stay unchanged while a list is in
// use.
tagSENSORRECORD SensorRecord_SensorTable(const char* id, int quantity) {
    tagSENSORRECORD r;
    r.strID = id;
    r.info.m_nQuantity = quantity;
    r.info.m_fSensitivity = 1.0f;
    return r;
}

class SensorTable : public ::testing::Test {
protected:
    void SetUp() override {
        // Made with new but given up through ExternalRelease in TearDown, not deleted.
        db = new CSensorProject();
        for (const char* id : {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8"})
            db->AddSensor(SensorRecord_SensorTable(id, kSensorQtyAcceleration));
        for (const char* id : {"M1", "M2"})
            db->AddSensor(SensorRecord_SensorTable(id, kSensorQtyPressure));
        // Units 00012 and 00013 of eight channels (running indexes 0..15), unit 00014 of two.
        AddUnit("00012", 8);
        AddUnit("00013", 8);
        AddUnit("00014", 2);
        // Relink follows the last Add, because an array that grows may move its elements and leave
        // earlier addresses stale.
        inventory.Relink();
        // The part of a bundle ID before the dash is the serial of its unit, so 00012-1 goes with
        // unit 00012. Among the others, 00099 names no unit of the inventory, 00014-1 has three
        // sensors for two channels, and 00012-2 is a second bundle for the first unit.
        b12 = Bundle("00012-1", {"A1", "A2", "A3"});
        b13 = Bundle("00013-1", {"A4", "A5"});
        bNoUnit = Bundle("00099-1", {"A6"});
        b14 = Bundle("00014-1", {"M1", "M2", "A7"});
        b12b = Bundle("00012-2", {"A8"});
    }
    void TearDown() override { db->ExternalRelease(); }
    void AddUnit(const char* serial, int nChannels) {
        CQbxQtuInfo unit;
        unit.m_strSerial = serial;
        inventory.GetUnits().Add(unit);
        for (int k = 1; k <= nChannels; ++k) {
            CQbxQtuChInfo channel;
            channel.m_strSerial = serial;
            channel.m_nChannel = static_cast<BYTE>(k);
            // Taken before the Add, so the index equals the channel's place in the array: 00013
            // starts at 8 and 00014 at 16. The channel number, in contrast, starts again at 1 in
            // each unit.
            channel.m_nIndex = static_cast<short>(inventory.GetChannels().GetSize());
            inventory.GetChannels().Add(channel);
        }
    }
    // The order of the IDs matters: a sensor's place in the list becomes its nPosition and picks
    // the channel of the unit.
    CSensorBundle* Bundle(const char* id, std::initializer_list<const char*> sensors) {
        CSensorBundle* b = db->AddBundle(id);
        for (const char* s : sensors) b->AddSensor(s);
        return b;
    }
    CSensorTableSubsystem Subsystem(const char* name, std::initializer_list<CSensorBundle*> bundles) {
        CSensorTableSubsystem s;
        s.strName = name;
        s.pInventory = &inventory;
        for (CSensorBundle* b : bundles) s.bundles.push_back({b, &inventory});
        // The LPs are derived once, here. A test that changes the bundles afterwards leaves the
        // LPs as they were, which lets it break a bundle rule without touching the LP rules.
        RebuildSensorTableLPs(s, *db);
        return s;
    }
    // Type 0 goes with acceleration sensors, while type 10 refuses them; a name outside these
    // three gives -1.
    static int TypeOf(const CString& name) { return name == "PLATE" || name == "DECK" ? 0 : name == "CAVITY" ? 10 : -1; }
    UINT Check(const CSensorTableList& list, int nMax, CString* pText = nullptr) {
        CSensorTableFault fault;
        const BOOL bPassed = CheckSensorTable(list, nMax, &SensorTable::TypeOf, fault);
        // Holds on every call that the result and the fault agree: a pass leaves message 0 and a
        // failure sets a number.
        EXPECT_EQ(bPassed, fault.nMessage == 0);
        if (pText) *pText = fault.strText;
        return fault.nMessage;
    }

    kvtest::CTestContext context;
    CSensorProject* db = nullptr;
    CQbxQtuChMgr inventory;
    CSensorBundle *b12 = nullptr, *b13 = nullptr, *bNoUnit = nullptr, *b14 = nullptr, *b12b = nullptr;
};

TEST_F(SensorTable, BundlesGiveOneLPPerSensorOnTheirUnitsFirstChannels) {
    CSensorTableSubsystem s = Subsystem("PLATE", {b13, b12, b14});
    ASSERT_EQ(8u, s.lps.size());
    // LPs follow the order of the subsystem's bundles, not of the inventory, so b13 with indexes 8
    // and 9 comes before b12. Unit 00014 has only channels 16 and 17, so its third sensor A7 still
    // gets an LP, but with no channel, written here as -1.
    const int expectIndex[] = {8, 9, 0, 1, 2, 16, 17, -1};
    const char* expectSensor[] = {"A4", "A5", "A1", "A2", "A3", "M1", "M2", "A7"};
    for (size_t i = 0; i < s.lps.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(expectIndex[i], s.lps[i].pChannel ? s.lps[i].pChannel->m_nIndex : -1);
        ASSERT_TRUE(s.lps[i].pSensor);
        EXPECT_EQ(CString(expectSensor[i]), s.lps[i].pSensor->m_strID);
    }
    EXPECT_EQ(b12->GetBundleNumber(), s.lps[2].nBundle);
    // A4 and A5 take LPs 0 and 1, so LP 4 is A3, the third sensor of b12; positions count from 0.
    EXPECT_EQ(2, s.lps[4].nPosition);
    // A bundle without its unit in the inventory gets LPs without channels.
    CSensorTableSubsystem lost = Subsystem("PLATE", {bNoUnit});
    ASSERT_EQ(1u, lost.lps.size());
    EXPECT_EQ(nullptr, lost.lps[0].pChannel);
}

TEST_F(SensorTable, ABundleHeldByOneSubsystemIsNotOfferedToAnother) {
    CSensorTableList list = {Subsystem("PLATE", {b12}), Subsystem("CAVITY", {})};
    const std::vector<CSensorBundle*> forCavity = SensorTableCandidates(list, 1, *db);
    // bNoUnit is missing from both results, as its unit is not in the inventory. b14 is offered to
    // both subsystems although it mixes microphones with an accelerometer, so the quantity does
    // not filter here; that is left to the check on OK.
    EXPECT_EQ((std::vector<CSensorBundle*>{b13, b14, b12b}), forCavity);
    const std::vector<CSensorBundle*> forPlate = SensorTableCandidates(list, 0, *db);
    // A subsystem's own bundle stays among its candidates, and the order is that of the project.
    EXPECT_EQ((std::vector<CSensorBundle*>{b12, b13, b14, b12b}), forPlate);
}

TEST_F(SensorTable, ChecksStopAtTheFirstBrokenRule) {
    struct Case {
        const char* what;
        std::function<void(CSensorTableList&)> change;
        int nMax;
        UINT nMessage;
    };
    CSensor* pMic = db->FindSensor("M1");
    // Bundles named after their subsystem alone carry no unit prefix and share no unit.
    CSensorBundle* pFloor = Bundle("FLOOR", {"A1"});
    CSensorBundle* pFloor2 = Bundle("FLOOR2", {"A2"});
    CSensorBundle* pWall = Bundle("WALL", {"A4"});
    const auto unprefixed = [&](CSensorTableList& l) {
        // Treating two missing prefixes as the same unit would give 8117 for FLOOR and FLOOR2, or
        // 8120 for WALL.
        l[0].bundles = {{pFloor, &inventory}, {pFloor2, &inventory}};
        l[1].bundles = {{pWall, &inventory}};
    };
    // The second subsystem's LPs on running indexes 3 and 4.
    const auto onLowChannels = [this](CSensorTableList& l) {
        // Moves the LPs from indexes 8 and 9 to 3 and 4, right behind the first subsystem's 0 to
        // 2. Five LPs then fill indexes 0 to 4 and fit a maximum of 5; left on 8 and 9 they would
        // break the channel limit instead.
        for (size_t k = 0; k < 2; ++k) l[1].lps[k].pChannel = &inventory.GetChannels()[static_cast<INT_PTR>(3 + k)];
    };
    // Several cases break two rules at once and so pin the order of the checks. With a maximum of
    // 4, index 4 is out of range too, yet the LP count (8104) is reported before 8105. A bundle
    // entered twice also repeats its unit, yet gives 8116 and not 8117. With a maximum of 9 the
    // five LPs fit, but index 9 does not, as indexes must stay below the maximum.
    const std::vector<Case> cases = {
        {"as made", [](CSensorTableList&) {}, 64, 0},
        {"LPs equal to the maximum", onLowChannels, 5, 0},
        {"one LP more than the maximum", onLowChannels, 4, 8104},
        {"no bundle", [](CSensorTableList& l) { l[1].bundles.clear(); }, 64, 8114},
        {"no LP", [](CSensorTableList& l) { l[1].lps.clear(); }, 64, 8115},
        {"an LP without a channel", [](CSensorTableList& l) { l[0].lps[1].pChannel = nullptr; }, 64, 8109},
        {"an LP without a sensor", [](CSensorTableList& l) { l[1].lps[0].pSensor = nullptr; }, 64, 8110},
        {"a microphone on a plate", [&](CSensorTableList& l) { l[0].lps[2].pSensor = pMic; }, 64, 8106},
        {"an accelerometer in a cavity", [&](CSensorTableList& l) { l[1].strName = "CAVITY"; }, 64, 8106},
        {"a bundle twice", [&](CSensorTableList& l) { l[0].bundles.push_back({b12, &inventory}); }, 64, 8116},
        {"two bundles of one unit", [&](CSensorTableList& l) { l[0].bundles.push_back({b12b, &inventory}); }, 64, 8117},
        {"a sensor twice", [](CSensorTableList& l) { l[0].lps[1].pSensor = l[0].lps[0].pSensor; }, 64, 8118},
        {"a channel beyond the maximum", [](CSensorTableList&) {}, 9, 8105},
        {"a channel twice", [](CSensorTableList& l) { l[1].lps[1].pChannel = l[1].lps[0].pChannel; }, 64, 8125},
        {"a bundle in two subsystems", [&](CSensorTableList& l) { l[1].bundles.push_back({b12, &inventory}); }, 64, 8119},
        {"one unit in two subsystems", [&](CSensorTableList& l) { l[1].bundles.push_back({b12b, &inventory}); }, 64, 8120},
        {"bundles without a unit prefix, in one and in two subsystems", unprefixed, 64, 0},
        {"a channel in two subsystems", [](CSensorTableList& l) { l[1].lps[0].pChannel = l[0].lps[0].pChannel; }, 64, 8126},
        {"a sensor in two subsystems", [](CSensorTableList& l) { l[1].lps[0].pSensor = l[0].lps[0].pSensor; }, 64, 8121},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so one case's damage does not reach the next.
        CSensorTableList list = {Subsystem("PLATE", {b12}), Subsystem("DECK", {b13})};
        c.change(list);
        EXPECT_EQ(c.nMessage, Check(list, c.nMax));
    }
    CString text;
    CSensorTableList list = {Subsystem("PLATE", {b12})};
    list[0].lps[2].pSensor = pMic;
    ASSERT_EQ(8106u, Check(list, 64, &text));
    // The text counts LPs from 1, so lps[2] is reported as LP 3.
    EXPECT_EQ(CString("Subsystem PLATE: the sensor at LP 3 does not measure the quantity of the subsystem."), text);
    // The microphone is still in place, so this also shows that the count of LPs is checked before
    // the quantity.
    ASSERT_EQ(8104u, Check(list, 2, &text));
    EXPECT_EQ(CString("At most 2 channels can be measured; the subsystems have 3 local points."), text);
    // No subsystem at all passes.
    EXPECT_EQ(0u, Check(CSensorTableList(), 64));
}

TEST_F(SensorTable, LoadingTakesTheGroupAndTheBuiltGroupKeepsTheLPOrder) {
    CSensorGroup group;
    // nChannel is a running channel index. By its bundle position A1 would get index 0, but it is
    // stored on 5, so the loaded LP shows whether the stored channel is kept.
    for (const auto& [id, nBundle, nPosition, nChannel] :
         std::vector<std::tuple<const char*, int, int, int>>{{"A2", b12->GetBundleNumber(), 1, 1}, {"GONE", 77, 0, 2}, {"A1", b12->GetBundleNumber(), 0, 5}}) {
        tagSENSORGROUPMEMBER m;
        m.strSensorID = id;
        m.nBundle = nBundle;
        m.nPosition = nPosition;
        m.nChannel = nChannel;
        group.AddMember(m);
    }
    group.AddBundle(b12->GetBundleNumber());
    group.AddBundle(77);
    CSensorTableSubsystem s;
    s.strName = "PLATE";
    s.pGroup = &group;
    s.pInventory = &inventory;
    std::vector<CString> missing;
    LoadSensorTableSubsystem(s, *db, [&](const CString& id) { missing.push_back(id); });
    // A sensor the project does not know is handed to the callback and gets no LP; bundle 77
    // likewise leaves no entry in the subsystem.
    EXPECT_EQ(std::vector<CString>{"GONE"}, missing);
    ASSERT_EQ(2u, s.lps.size());
    ASSERT_EQ(1u, s.bundles.size());
    EXPECT_EQ(b12, s.bundles[0].pBundle);
    EXPECT_EQ(1, s.lps[0].pChannel->m_nIndex);
    EXPECT_EQ(5, s.lps[1].pChannel->m_nIndex);
    // LP 0 on channel 5, LP 1 on channel 1: the group sorts by channel, the members keep their LP.
    std::swap(s.lps[0], s.lps[1]);
    // The caller owns the built group.
    std::unique_ptr<CSensorGroup> built(BuildSensorTableGroup(s));
    ASSERT_EQ(2, built->GetMemberCount());
    tagSENSORGROUPMEMBER first, second;
    built->GetMember(0, first);
    built->GetMember(1, second);
    // A2 is now LP 1 but sits on the lower channel 1, so it comes out as the first member with nLP
    // 1, and A1 on channel 5 follows with nLP 0.
    EXPECT_EQ(1, first.nChannel);
    EXPECT_EQ(1, first.nLP);
    EXPECT_EQ(CString("A2"), first.strSensorID);
    EXPECT_EQ(5, second.nChannel);
    EXPECT_EQ(0, second.nLP);
    EXPECT_EQ(0, second.nPosition);
}

} // namespace
