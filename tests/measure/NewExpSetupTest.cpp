// The working data of the new-experiment sheet: the items built from the experiments, the checks
// of the sensor assignment (each item, between items, the inventories), the default sensor setting
// from the channel database and the writing of the result into the experiments.
#include <gtest/gtest.h>

#include <memory>

#include "daq/QbxQtuChMgr.h"
#include "daq/QtuChDB.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "measure/DAQExperiment.h"
#include "measure/NewExpSetup.h"
#include "support/TestContext.h"

namespace {

// Subsystems named "MIC..." are acoustic, all others structural.
class CTypesContext_NewExpSetup : public kvtest::CTestContext {
public:
    // Decides whether the pressure sensor M1 is accepted: "MIC-ROOM" gives 8 and takes it, "PLATE"
    // gives 1 and refuses it.
    int GetSubsystemType(CString& strName, BOOL) override { return strName.Left(3) == "MIC" ? 8 : 1; }
};

// A bundle of -1 means that the sensor belongs to none. Without a position the channel is used, so
// Member_NewExpSetup("A1", 5) sits at position 5.
tagSENSORGROUPMEMBER Member_NewExpSetup(const char* id, int nChannel, int nBundle = -1, int nPosition = -1) {
    tagSENSORGROUPMEMBER m;
    m.strSensorID = id;
    m.nChannel = nChannel;
    m.nBundle = nBundle;
    // Members of no bundle are told apart by their position, as the group keeps one member per
    // bundle position.
    m.nPosition = nPosition >= 0 ? nPosition : nChannel;
    return m;
}

// Gives each test five accelerometers, A1 to A5, one pressure sensor, M1, and a limit of 64
// channels. The working data refers to setup by address, so a test may change setup and call
// BuildItems again on the same data.
class NewExpSetup : public ::testing::Test {
protected:
    void SetUp() override {
        // The context reports the same limit that the tests pass to the checks, so both sources of
        // the number agree.
        context.daqMaxChannels = nMaxChannels;
        for (const char* id : {"A1", "A2", "A3", "A4", "A5"}) AddSensor(id, kSensorQtyAcceleration);
        AddSensor("M1", kSensorQtyPressure);
    }
    void AddSensor(const char* id, int nQuantity) {
        tagSENSORRECORD r;
        r.strID = id;
        r.info.m_nQuantity = nQuantity;
        sensors.AddSensor(r);
    }
    // A new item over a group the test fills.
    CNewExpItem& AddItem(const char* name) {
        auto pItem = std::make_unique<CNewExpItem>();
        pItem->m_strName = name;
        pItem->TakeGroup(new CSensorGroup);
        // The vector holds pointers, so the reference returned here stays valid when further items
        // are added and the vector grows.
        data.m_Items.push_back(std::move(pItem));
        return *data.m_Items.back();
    }
    // An experiment of two slots under the parent, with an inventory of unit "U1" (channels 1 to
    // 4 reaching acquisition channels 10 to 13) unless bInventory is clear.
    CDAQExperiment* AddExperiment(CMElement* pParent, const char* a, const char* b, bool bInventory = true) {
        auto* p = new CDAQExperiment("run", pParent, 25);
        // With a parent, the experiment becomes its child and is released along with it. Without
        // one, the fixture's own list has to release it.
        if (pParent) pParent->AddChild(p);
        else owned.emplace_back(p);
        p->SetSubsystemName(0, a);
        // A null name leaves the second slot unnamed, which makes an experiment of a single
        // subsystem.
        if (b) p->SetSubsystemName(1, b);
        if (bInventory) FillInventory(*p->GetQtuChMgr());
        return p;
    }
    static void FillInventory(CQbxQtuChMgr& inventory) {
        CQbxBoardInfo board;
        inventory.GetBoards().Add(board);
        CQbxQtuInfo unit;
        unit.m_strSerial = "U1";
        inventory.GetUnits().Add(unit);
        for (int c = 1; c <= 4; c++) {
            // Unit channels count from 1 here, while the channel database in the default-setting
            // test counts from 0.
            CQbxQtuChInfo ch;
            ch.m_strSerial = "U1";
            ch.m_nChannel = static_cast<BYTE>(c);
            // Channel 1 reaches 10 and channel 4 reaches 13. The two ranges do not overlap, so
            // code that mixed up unit channels and acquisition channels would fail the tests.
            ch.m_nIndex = static_cast<short>(9 + c);
            inventory.GetChannels().Add(ch);
        }
    }

    // Elements are reference counted, so the list gives them back with ExternalRelease instead of
    // deleting them.
    struct CReleaser {
        void operator()(CMElement* p) const { p->ExternalRelease(); }
    };

    CTypesContext_NewExpSetup context;
    int nMaxChannels = 64;
    CSensorProject sensors;
    CNewExpSetup setup;
    // Must stay below setup, whose address it takes, because members are constructed in the order
    // of their declaration.
    CNewExpData data{&setup};
    // Declared last and thus destroyed first, so the elements are released while the context, the
    // sensors and the working data still exist.
    std::vector<std::unique_ptr<CMElement, CReleaser>> owned;
};

TEST_F(NewExpSetup, ChecksOfOneItem) {
    struct Case {
        const char* what;
        const char* name;
        std::vector<tagSENSORGROUPMEMBER> members;
        UINT expected; // 0: passes
        const char* textPart;
    };
    CSensorBundle* pBundle = sensors.AddBundle("U1-a");
    pBundle->AddSensor("A1");
    // The number is given by the sensor project, so the table reads it from the bundle. The 77
    // further down stands for a number that no bundle has.
    const int b = pBundle->GetBundleNumber();
    // Group channels count from 0 but the range message counts from 1: with 64 channels, 63 is the
    // highest that passes, and 64 is reported as 65.
    const Case cases[] = {
        {"highest channel N - 1 passes", "PLATE", {Member_NewExpSetup("A1", 0), Member_NewExpSetup("A2", 63)}, 0, ""},
        {"channel N fails with N + 1", "PLATE", {Member_NewExpSetup("A1", 64)}, newexp::IDS_CHANNEL_RANGE, "65"},
        {"no members", "PLATE", {}, newexp::IDS_NO_MEMBERS, "PLATE"},
        {"a known bundle passes", "PLATE", {Member_NewExpSetup("A1", 3, b, 0)}, 0, ""},
        {"unknown bundle", "PLATE", {Member_NewExpSetup("A1", 3, 77, 0)}, newexp::IDS_UNKNOWN_BUNDLE, "PLATE"},
        {"unknown sensor", "PLATE", {Member_NewExpSetup("X9", 3)}, newexp::IDS_UNKNOWN_SENSOR, "X9"},
        // Text 8106 is the sensor table's too: it names the subsystem and the local point number.
        {"microphone on a plate", "PLATE", {Member_NewExpSetup("M1", 3)}, newexp::IDS_WRONG_SENSOR_KIND, "PLATE: the sensor at LP 1"},
        {"microphone in a cavity passes", "MIC-ROOM", {Member_NewExpSetup("M1", 3)}, 0, ""},
        {"one sensor twice", "PLATE", {Member_NewExpSetup("A1", 1), Member_NewExpSetup("A1", 2)}, newexp::IDS_SENSOR_TWICE, "A1"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh item and a fresh fault, so no members or message carry over from
        // the case before.
        CNewExpItem item;
        item.m_strName = c.name;
        item.TakeGroup(new CSensorGroup);
        for (const auto& m : c.members) item.m_pGroup->AddMember(m);
        CNewExpFault fault;
        // Check returns a BOOL, so it is compared with FALSE first to get a plain bool for the
        // comparison.
        EXPECT_EQ(c.expected == 0, item.Check(&sensors, nMaxChannels, fault) != FALSE) << c.what;
        EXPECT_EQ(c.expected, fault.nMessage) << c.what;
        EXPECT_NE(-1, fault.strText.Find(c.textPart)) << c.what << ": " << fault.strText.GetString();
    }
}

TEST_F(NewExpSetup, ChecksOfOneItemOnBundlesAndChannels) {
    CSensorBundle* pA = sensors.AddBundle("U1-a");
    CSensorBundle* pB = sensors.AddBundle("U1-b");
    CSensorBundle* pC = sensors.AddBundle("U2-a");
    // The ID is returned by reference and overwritten here. The third bundle then has the ID of
    // the first one but keeps its own number, which gives two different bundles with equal IDs.
    pC->GetBundleID() = "U1-a";
    CNewExpFault fault;

    // "U1-a" and "U1-b" are different bundles with the same part before the dash, so one group
    // would use the unit U1 twice.
    CNewExpItem& prefix = AddItem("PLATE");
    prefix.m_pGroup->AddMember(Member_NewExpSetup("A1", 1, pA->GetBundleNumber(), 0));
    prefix.m_pGroup->AddMember(Member_NewExpSetup("A2", 2, pB->GetBundleNumber(), 0));
    EXPECT_FALSE(prefix.Check(&sensors, nMaxChannels, fault));
    EXPECT_EQ(newexp::IDS_PREFIX_TWICE, fault.nMessage);

    CNewExpItem& sameID = AddItem("PLATE");
    sameID.m_pGroup->AddMember(Member_NewExpSetup("A1", 1, pA->GetBundleNumber(), 0));
    sameID.m_pGroup->AddMember(Member_NewExpSetup("A2", 2, pC->GetBundleNumber(), 0));
    EXPECT_FALSE(sameID.Check(&sensors, nMaxChannels, fault));
    // Equal IDs also mean equal prefixes, so this expects the comparison of IDs to come before
    // that of prefixes.
    EXPECT_EQ(newexp::IDS_BUNDLE_TWICE, fault.nMessage);

    // The group keeps one member per channel; a stored file can still hold two.
    CNewExpItem& channel = AddItem("PLATE");
    channel.m_pGroup->AddMember(Member_NewExpSetup("A1", 1));
    channel.m_pGroup->AddMember(Member_NewExpSetup("A2", 2));
    // The channel is returned by reference, so this write goes round AddMember, which would not
    // keep a second member on channel 1.
    channel.m_pGroup->GetMemberChannel(1) = 1;
    EXPECT_FALSE(channel.Check(&sensors, nMaxChannels, fault));
    EXPECT_EQ(newexp::IDS_CHANNEL_TWICE, fault.nMessage);
    // A negative channel is refused, never looked up in the table.
    channel.m_pGroup->GetMemberChannel(0) = -3;
    EXPECT_FALSE(channel.Check(&sensors, nMaxChannels, fault));
    EXPECT_EQ(newexp::IDS_CHANNEL_TWICE, fault.nMessage);
}

// The clashes are tried one at a time: a shared channel, a shared sensor, a shared bundle and a
// shared unit. The first call is the counterpart without a clash.
TEST_F(NewExpSetup, ChecksBetweenItems) {
    CSensorBundle* pA = sensors.AddBundle("U1-a");
    CSensorBundle* pB = sensors.AddBundle("U1-b");
    CNewExpFault fault;
    CNewExpItem& plate = AddItem("PLATE");
    CNewExpItem& deck = AddItem("DECK");
    plate.m_pGroup->AddMember(Member_NewExpSetup("A1", 5));
    deck.m_pGroup->AddMember(Member_NewExpSetup("A2", 6));
    EXPECT_TRUE(data.CheckGroups(&sensors, nMaxChannels, fault));

    // A3 itself is unused so far; only its channel 5 collides with that of A1 in the other item.
    deck.m_pGroup->AddMember(Member_NewExpSetup("A3", 5));
    EXPECT_FALSE(data.CheckGroups(&sensors, nMaxChannels, fault));
    EXPECT_EQ(newexp::IDS_CHANNEL_SHARED, fault.nMessage);
    EXPECT_NE(-1, fault.strText.Find("DECK"));
    EXPECT_NE(-1, fault.strText.Find(" 5 "));

    // Taking a new group drops the members of the step before. Otherwise the shared channel would
    // still be there and be reported instead of the shared sensor.
    deck.TakeGroup(new CSensorGroup);
    deck.m_pGroup->AddMember(Member_NewExpSetup("A1", 7));
    EXPECT_FALSE(data.CheckGroups(&sensors, nMaxChannels, fault));
    EXPECT_EQ(newexp::IDS_SENSOR_SHARED, fault.nMessage);

    plate.TakeGroup(new CSensorGroup);
    plate.m_pGroup->AddMember(Member_NewExpSetup("A1", 1, pA->GetBundleNumber(), 0));
    deck.TakeGroup(new CSensorGroup);
    // Sensor, channel and position all differ from those in the other item, so the bundle is the
    // only thing the two have in common.
    deck.m_pGroup->AddMember(Member_NewExpSetup("A2", 2, pA->GetBundleNumber(), 1));
    EXPECT_FALSE(data.CheckGroups(&sensors, nMaxChannels, fault));
    EXPECT_EQ(newexp::IDS_BUNDLE_SHARED, fault.nMessage);

    deck.TakeGroup(new CSensorGroup);
    // Another bundle this time, but again one of the unit U1, which two subsystems may not share.
    deck.m_pGroup->AddMember(Member_NewExpSetup("A2", 2, pB->GetBundleNumber(), 0));
    EXPECT_FALSE(data.CheckGroups(&sensors, nMaxChannels, fault));
    EXPECT_EQ(newexp::IDS_PREFIX_SHARED, fault.nMessage);
}

// Bundles named after their subsystem alone ("FLOOR", "WALL") carry no unit prefix: they sit on
// no named terminal unit, so neither one group nor two subsystems share a unit through them.
TEST_F(NewExpSetup, BundlesWithoutUnitPrefixShareNoUnit) {
    CSensorBundle* pFloor = sensors.AddBundle("FLOOR");
    CSensorBundle* pFloor2 = sensors.AddBundle("FLOOR2");
    CSensorBundle* pWall = sensors.AddBundle("WALL");
    CNewExpFault fault;
    CNewExpItem& floor = AddItem("FLOOR");
    floor.m_pGroup->AddMember(Member_NewExpSetup("A1", 1, pFloor->GetBundleNumber(), 0));
    // Two bundles without a prefix in one item cover the check within a group; the bundle of the
    // other item covers the check between items.
    floor.m_pGroup->AddMember(Member_NewExpSetup("A2", 2, pFloor2->GetBundleNumber(), 0));
    CNewExpItem& wall = AddItem("WALL");
    wall.m_pGroup->AddMember(Member_NewExpSetup("A3", 3, pWall->GetBundleNumber(), 0));
    EXPECT_TRUE(floor.Check(&sensors, nMaxChannels, fault)) << fault.strText.GetString();
    EXPECT_TRUE(data.CheckGroups(&sensors, nMaxChannels, fault)) << fault.strText.GetString();
}

TEST_F(NewExpSetup, ValidateNeedsEveryInventory) {
    CDAQExperiment* pGood = AddExperiment(nullptr, "PLATE", nullptr);
    CDAQExperiment* pBare = AddExperiment(nullptr, "DECK", nullptr, false);
    // A board alone does not make an inventory: this experiment has neither units nor channels.
    pBare->GetQtuChMgr()->GetBoards().Add(CQbxBoardInfo());
    setup.m_Experiments = {pGood, pBare};
    data.BuildItems();
    data.m_Items[0]->TakeGroup(new CSensorGroup);
    data.m_Items[0]->m_pGroup->AddMember(Member_NewExpSetup("A1", 1));
    CNewExpFault fault;
    EXPECT_TRUE(data.CheckGroups(&sensors, nMaxChannels, fault));
    EXPECT_FALSE(data.Validate(&sensors, nMaxChannels, fault));
    EXPECT_EQ(newexp::IDS_NO_INVENTORY, fault.nMessage);
    // Validate looks at the experiments listed in setup at the time of the call, so dropping the
    // bare one is enough and the items need not be built again.
    setup.m_Experiments = {pGood};
    EXPECT_TRUE(data.Validate(&sensors, nMaxChannels, fault));
}

// The common subsystem becomes the first item, followed by the other subsystem of each experiment
// in turn. "A" occurs in all three experiments but gives one item only.
TEST_F(NewExpSetup, ItemsOfExperimentsSharingASource) {
    CDAQExperiment* pB = AddExperiment(nullptr, "B", "A");
    CDAQExperiment* pC = AddExperiment(nullptr, "A", "C");
    CDAQExperiment* pD = AddExperiment(nullptr, "A", "D");
    pB->SetMassVolume(1, 2.5);
    pB->SetInfoFields("comment", "exciter", "operator", "locator");
    setup.m_strCommonSubsystem = "A";
    setup.m_Experiments = {pB, pC, pD};
    data.BuildItems();
    ASSERT_EQ(4u, data.m_Items.size());
    const char* names[] = {"A", "B", "C", "D"};
    // An item keeps the slot of its subsystem in the experiment it was taken from. "A" has slot 1
    // because it is the second subsystem of the first experiment, although it has slot 0 in the
    // other two.
    const int slots[] = {1, 0, 1, 1};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(CString(names[i]), data.m_Items[static_cast<size_t>(i)]->m_strName);
        EXPECT_EQ(slots[i], data.m_Items[static_cast<size_t>(i)]->m_nSlot);
    }
    // The value was set for slot 1 of the first experiment, so it arrives in the item of "A".
    EXPECT_DOUBLE_EQ(2.5, data.m_Items[0]->m_dMassVolume);
    EXPECT_EQ(CString("exciter"), data.m_strExciter);

    // One experiment of one subsystem gives one item; without a common name, slot 0 comes first.
    CDAQExperiment* pSingle = AddExperiment(nullptr, "P", nullptr);
    setup.m_strCommonSubsystem.Empty();
    setup.m_Experiments = {pSingle};
    // Building again replaces the four items from before instead of adding to them.
    data.BuildItems();
    EXPECT_EQ(1u, data.m_Items.size());
}

TEST_F(NewExpSetup, ApplyWritesGroupsAndInfoAsCustomGroups) {
    CDAQExperiment* pB = AddExperiment(nullptr, "A", "B");
    CDAQExperiment* pC = AddExperiment(nullptr, "C", "A");
    pB->GetSensorGroup(0)->AddMember(Member_NewExpSetup("A1", 1));
    // The numbers 3 and 2 are set so that the -1 expected after Apply proves a change and is not
    // just the state a new experiment starts with.
    pB->SetSensorGroupNumber(0, 3);
    pB->SetSensorGroupNumber(1, 2);
    setup.m_strCommonSubsystem = "A";
    setup.m_Experiments = {pB, pC};
    data.BuildItems();
    // Changed only in the working data. It reaches the experiments through Apply, which the test
    // reads back from the second of them.
    data.m_strOperator = "op";
    data.Apply();
    // The source's group reaches A in every experiment, whatever its slot there.
    ASSERT_EQ(1, pC->GetSensorGroup(1)->GetMemberCount());
    EXPECT_EQ(CString("A1"), pC->GetSensorGroup(1)->GetMemberSensorID(0));
    // The group came from this experiment, so writing it back must replace the member and not add
    // it a second time.
    EXPECT_EQ(1, pB->GetSensorGroup(0)->GetMemberCount());
    // Covers both slots of both experiments, including those whose group has stayed empty.
    for (CDAQExperiment* p : {pB, pC})
        for (int s = 0; s < 2; s++) EXPECT_EQ(-1, p->GetSensorGroupNumber(s));
    CString c, e, o, l;
    pC->GetInfoFields(c, e, o, l);
    EXPECT_EQ(CString("op"), o);
}

TEST_F(NewExpSetup, DefaultSettingFromTheChannelDatabase) {
    CDAQExperiment* pRun = AddExperiment(nullptr, "PLATE", "DECK");
    CSensorBundle* pBundle = sensors.AddBundle("U1-front");
    pBundle->AddSensor("A1");
    pBundle->AddSensor("A2");
    pBundle->AddSensor("A3");
    CQtuChDB db;
    // The database counts channels from 0, the inventory from 1: row channel 0 of U1 is unit
    // channel 1, which reaches acquisition channel 10. The report also prints them from 1, so 5
    // appears as 6.
    auto add = [&](const char* subsystem, const char* serial, int nChannel, const char* sensor) {
        auto* p = new CQtuChDB::CItem;
        p->SetSubsystem(subsystem);
        p->SetQtuSerial(serial);
        p->SetChannel(static_cast<BYTE>(nChannel));
        p->SetSensor(sensor);
        db.GetItemList()->Add(p);
    };
    // PLATE: U1 channels 0..2 match the bundle; U9 is not in the inventory (listed twice).
    add("PLATE", "U1", 0, "A1");
    // The misses stand between the hits, so local points have to be counted by members added and
    // not by rows read.
    add("PLATE", "U9", 5, "A4");
    // The same row again: the report must still name this channel only once.
    add("PLATE", "U9", 5, "A4");
    add("PLATE", "U1", 1, "A2");
    add("PLATE", "U1", 2, "A3");
    // DECK: a unit of the inventory but no bundle of its sensors.
    add("DECK", "U1", 3, "A5");
    setup.m_Experiments = {pRun};

    // Works directly on the experiments in setup: neither BuildItems nor Apply is called before
    // the groups are read below.
    const CString report = data.SetDefaultSensors(&sensors, &db);
    CSensorGroup* pPlate = pRun->GetSensorGroup(0);
    ASSERT_EQ(3, pPlate->GetMemberCount());
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(10 + k, pPlate->GetMemberChannel(k));
        EXPECT_EQ(k, pPlate->GetMemberLP(k)) << "local points stay consecutive after a miss";
        EXPECT_EQ(k, pPlate->GetMemberPosition(k));
        EXPECT_EQ(pBundle->GetBundleNumber(), pPlate->GetMemberBundle(k));
    }
    EXPECT_EQ(0, pRun->GetSensorGroup(1)->GetMemberCount());
    EXPECT_EQ(CString("### DEFAULT SENSOR SETTING ERROR ###\r\n"
                      "\r\n##### QTU CH NOT FOUND #####\r\n[SUBSYSTEM]\t[QTU SN]\t[QTU CH]\r\n"
                      "PLATE\tU9\t6\r\n"
                      "\r\n##### BUNDLE NOT FOUND #####\r\n[SUBSYSTEM]\t[QTU SN]\t[QTU CH]\t[SENSOR ID]\r\n"
                      "DECK\tU1\t4\tA5\r\n"),
              report);

    // A group with members is never touched again.
    const CString again = CNewExpData(&setup).SetDefaultSensors(&sensors, &db);
    EXPECT_EQ(-1, again.Find("PLATE"));
    EXPECT_NE(-1, again.Find("DECK"));
    EXPECT_EQ(3, pPlate->GetMemberCount());
}

TEST_F(NewExpSetup, CopyFromThePreviousExperiment) {
    auto* pParent = new CMElement("set", nullptr, 1);
    // Only the parent goes into the list of owned elements, as the experiments added below it are
    // its children.
    owned.emplace_back(pParent);
    CDAQExperiment* pFirst = AddExperiment(pParent, "A", "B");
    setup.m_Experiments = {pFirst};
    data.BuildItems();
    EXPECT_FALSE(data.CopyFromPrevious(&sensors)) << "the first experiment has no previous one";

    pFirst->SetInfoFields("old comment", "", "", "");
    pFirst->GetSensorGroup(1)->AddMember(Member_NewExpSetup("A2", 4));
    CSensorGroup* pDbGroup = sensors.InsertGroup(0);
    pDbGroup->AddMember(Member_NewExpSetup("A1", 2));
    // Slot 0 now refers to group 0 of the sensor project, while slot 1 has members of its own. The
    // copy has to handle both: slot 0 gets A1 and keeps the number 0, slot 1 gets A2.
    pFirst->SetSensorGroupNumber(0, 0);
    // Added after the first experiment under the same parent, which is what makes that one its
    // previous run.
    CDAQExperiment* pNext = AddExperiment(pParent, "A", "B");
    setup.m_Experiments = {pNext};
    data.BuildItems();
    ASSERT_TRUE(data.CopyFromPrevious(&sensors));
    EXPECT_EQ(CString("old comment"), data.m_strComment);
    EXPECT_EQ(CString("A1"), pNext->GetSensorGroup(0)->GetMemberSensorID(0));
    EXPECT_EQ(0, pNext->GetSensorGroupNumber(0));
    EXPECT_EQ(CString("A2"), pNext->GetSensorGroup(1)->GetMemberSensorID(0));
}


// Experiments sharing a source sit under different SEA experiments: each one takes the groups of
// its own previous run, also when the first of them has none to copy from.
TEST_F(NewExpSetup, CopyFromPreviousRunsOfEveryExperiment) {
    auto* pAB = new CMElement("AB", nullptr, 1);
    auto* pAC = new CMElement("AC", nullptr, 1);
    owned.emplace_back(pAB);
    owned.emplace_back(pAC);
    // The only experiment below its parent, so it has no previous run, although it comes first in
    // setup.
    CDAQExperiment* pNewAB = AddExperiment(pAB, "A", "B");
    CDAQExperiment* pOldAC = AddExperiment(pAC, "A", "C");
    pOldAC->SetInfoFields("old comment", "", "", "");
    pOldAC->GetSensorGroup(1)->AddMember(Member_NewExpSetup("A3", 5));
    CDAQExperiment* pNewAC = AddExperiment(pAC, "A", "C");
    setup.m_Experiments = {pNewAB, pNewAC};
    setup.m_strCommonSubsystem = "A";
    data.BuildItems();
    // Experiment and working data hold the same new comment, so the expectation below shows
    // whether the old comment of the other parent's run has replaced it.
    pNewAB->SetInfoFields("new comment", "", "", "");
    data.m_strComment = "new comment";

    // Succeeds because one of the two experiments has a previous run, although the first one has
    // none.
    EXPECT_TRUE(data.CopyFromPrevious(&sensors));
    EXPECT_EQ(CString("new comment"), data.m_strComment) << "the first experiment has no previous run";
    ASSERT_EQ(1, pNewAC->GetSensorGroup(1)->GetMemberCount());
    EXPECT_EQ(CString("A3"), pNewAC->GetSensorGroup(1)->GetMemberSensorID(0));
    EXPECT_EQ(0, pNewAB->GetSensorGroup(1)->GetMemberCount());
}

} // namespace
