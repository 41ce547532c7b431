// The channel database, slot groups, plans, the plan list and the local-point assignment.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "core/DataSetTestUtil.h"
#include "core/SubsystemTable.h"
#include "daq/QBXSensorMap.h"
#include "daq/QtuChDB.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorIds.h"
#include "support/TestContext.h"

namespace {

using dstest::ArchiveBytes;

// Makes a heap item that the tests hand to a list with Add and never delete themselves.
CQtuChDB::CItem* Item(const char* subsystem, const char* serial, BYTE channel, const char* sensor) {
    auto* p = new CQtuChDB::CItem;
    p->SetSubsystem(subsystem);
    p->SetQtuSerial(serial);
    p->SetChannel(channel);
    p->SetSensor(sensor);
    return p;
}

// Writes each item as "(subsystem,serial,channel,sensor)" in list order, so one string comparison
// checks both content and order. The channel goes through to_string because a BYTE appended
// directly would become a character.
std::string DescribeItems(const CQtuChDB::CItemList& list) {
    std::string s;
    for (int i = 0; i < list.GetCount(); ++i)
        s += std::string("(") + list[i]->GetSubsystem().GetString() + "," + list[i]->GetQtuSerial().GetString() + "," +
             std::to_string(list[i]->GetChannel()) + "," + list[i]->GetSensor().GetString() + ")";
    return s;
}

// Stores the object and loads a new one from those bytes. The caller owns the result, and pClass
// must be the runtime class of T because the cast is unchecked.
template <class T> T* Reload(const CObject* p, const CRuntimeClass* pClass) {
    return static_cast<T*>(dstest::LoadObject(dstest::StoreObject(p), pClass));
}

// An assignment over the table's names with the sensors given per name.
void FillAssignment(CSensorAssignment& a, const std::vector<std::pair<const char*, std::vector<const char*>>>& rows) {
    CHSEASubsystemTable table;
    for (const auto& r : rows) table.Add(r.first);
    a.Rebuild(&table);
    for (const auto& r : rows) {
        // Rebuild sorts by name, so a row's place in the input need not be its index in the
        // assignment.
        const int i = a.Find(r.first);
        // The count is set first so that the old sensors give way: filling A with x1 after a1, a2,
        // a3 leaves one sensor.
        a.SetSensorCount(i, static_cast<int>(r.second.size()));
        for (std::size_t k = 0; k < r.second.size(); ++k) a.SetSensor(i, static_cast<int>(k), r.second[k]);
    }
}

// Gives "A: B: C:c1,c2, ": a name without sensors still shows, with nothing after its colon.
std::string DescribeAssign(const CSensorAssignment& a) {
    std::string s;
    for (int i = 0; i < a.GetCount(); ++i) {
        s += std::string(a.GetName(i)) + ":";
        for (int k = 0; k < a.GetSensorCount(i); ++k) s += std::string(a.GetSensor(i, k)) + ",";
        s += " ";
    }
    return s;
}

// Describes the first nCount entries; a free entry appears as "/ ", so gaps between subsystems
// stay visible.
std::string DescribeEntries(const CQBXSensorMap& plan, int nCount) {
    std::string s;
    for (int i = 0; i < nCount; ++i) {
        tagSENSORMAP e;
        plan.GetEntry(i, e);
        s += std::string(e.strSubsystem) + "/" + std::string(e.strSensor) + " ";
    }
    return s;
}

// The process id in the name keeps test runs going on at the same time from sharing a file.
std::string PlanTempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("kv_plan_") + std::to_string(::getpid()) + name))
        .string();
}

} // namespace

// ---- channel database ---------------------------------------------------------------------------
TEST(QtuChDB, SortsByTextAndPutsNoChannelLast) {
    CQtuChDB db;
    CQtuChDB::CItemList& list = *db.GetItemList();
    list.Add(Item("B", "2", 0, "s"));
    list.Add(Item("A", "9", 1, "t"));
    list.Add(Item("A", "10", 0, "u"));
    db.Sort();
    // Serials compare as text, so "10" comes before "9".
    EXPECT_EQ("(A,10,0,u)(A,9,1,t)(B,2,0,s)", DescribeItems(list));

    list.RemoveAll();
    // Added in descending order so that the sort has work to do; 255 is the channel of an item
    // that has none set.
    list.Add(Item("A", "1", 255, "x"));
    list.Add(Item("A", "1", 1, "y"));
    list.Add(Item("A", "1", 0, "z"));
    db.Sort();
    EXPECT_EQ("(A,1,0,z)(A,1,1,y)(A,1,255,x)", DescribeItems(list));
    EXPECT_EQ(-1, list.FindSubsystem("A", 5));
    EXPECT_EQ(1, list.FindChannel(1));
    EXPECT_EQ(2, list.FindItem("A", "1", 255, "x"));
    // CollectBySubsystem puts the same pointers into this second list, as the comparison with
    // LookupItem shows, so only one of the two lists may delete the items.
    CQtuChDB::CItemList borrowed(FALSE);
    EXPECT_EQ(3, list.CollectBySubsystem("A", borrowed));
    EXPECT_EQ(borrowed[2], list.LookupItem("A", "1", 255, "x"));
    EXPECT_EQ(1, list.RemoveAt(0, 2));
}

TEST(QtuChDB, ArchiveRoundTripAndEmptyLoad) {
    CQtuChDB db;
    db.GetItemList()->Add(Item("Plate", "00012", 1, "Acc1"));
    // An item left as constructed must survive too: its texts are empty and its channel is 255.
    db.GetItemList()->Add(new CQtuChDB::CItem);
    std::unique_ptr<CQtuChDB> copy(Reload<CQtuChDB>(&db, RUNTIME_CLASS(CQtuChDB)));
    ASSERT_TRUE(copy);
    EXPECT_TRUE(*db.GetItemList() == *copy->GetItemList());
    EXPECT_EQ("(Plate,00012,1,Acc1)(,,255,)", DescribeItems(*copy->GetItemList()));

    // As a signed number 0xFFFFFFFF is -1, and 0x10000000 promises 268435456 items with no bytes
    // behind them. Both must end in an archive exception, while 0 is a valid empty list.
    for (DWORD count : {0u, 0xFFFFFFFFu, 0x10000000u}) {
        ArchiveBytes a;
        a.Dword(count);
        CMemFile file(a.b.data(), static_cast<UINT>(a.b.size()));
        CArchive ar(&file, CArchive::load);
        if (count == 0) {
            // The copy still holds two items here, so loading has to replace the content and not
            // append to it.
            copy->Serialize(ar);
            EXPECT_EQ(0, copy->GetItemList()->GetCount());
        } else {
            EXPECT_THROW(copy->Serialize(ar), CArchiveException) << count;
        }
    }
}

// ---- slot groups and plans ----------------------------------------------------------------------
TEST(QBXSensorMap, EntriesFollowTheChannelIndex) {
    CQBXQtuList group(3);
    group.SetSerial(1, 2, "00042");
    group.SetSerial(5, 0, "00043");
    // Slots run from 0 to 31 and serial positions from 0 to 3; a write outside is refused, and a
    // read outside gives an empty string.
    EXPECT_FALSE(group.SetSerial(32, 0, "x"));
    EXPECT_FALSE(group.SetSerial(0, 4, "x"));
    EXPECT_EQ(CString(), group.GetSerial(-1, 0));
    CQBXSensorMap plan(&group);
    tagSENSORMAP e;
    // A slot has eight entries, two for each of its four units. Entry 13 is slot 13 / 8 = 1 with
    // remainder 5, which is position 5 / 2 = 2 (serial 00042) and channel 5 % 2 = 1.
    ASSERT_TRUE(plan.GetEntry(13, e));
    EXPECT_EQ(1, e.nSlot);
    EXPECT_EQ(1, e.nChannel);
    EXPECT_EQ(CString("00042"), e.strQtuSerial);
    EXPECT_EQ(3, plan.GetNumber());
    EXPECT_EQ(2, plan.GetSlotsInUse());
    EXPECT_EQ(2, plan.GetUnitCount());
    // Two units with two channels each; positions without a serial do not count.
    EXPECT_EQ(4, plan.GetChannelCount());
    EXPECT_EQ(13, plan.FindEntry("00042", 1));
    EXPECT_FALSE(plan.GetEntry(256, e));

    // Without a group there are no serials to limit the plan, so all 32 slots and 32 * 8 = 256
    // channels count as available.
    CQBXSensorMap bare(nullptr);
    EXPECT_EQ(256, bare.GetEntryCount());
    EXPECT_EQ(0, bare.GetNumber());
    EXPECT_EQ(32, bare.GetSlotsInUse());
    EXPECT_EQ(256, bare.GetChannelCount());
}

TEST(QBXSensorMap, PlacingSubsystemsKeepsUnitsToOneSubsystem) {
    CSensorAssignment assign;
    FillAssignment(assign, {{"A", {"a1", "a2", "a3"}}, {"B", {"b1", "b2"}}});
    CQBXSensorMap plan(nullptr);
    ASSERT_TRUE(plan.AssignSubsystem(assign, assign.Find("A")));
    EXPECT_EQ("A/a1 A/a2 A/a3 / / / ", DescribeEntries(plan, 6));
    // Three sensors count as four channels because units are taken whole: entry 3 is empty but
    // belongs to the second unit, which A holds.
    EXPECT_EQ(4, plan.GetChannelsInUse());
    EXPECT_EQ(2, plan.GetUnitsInUse());
    ASSERT_TRUE(plan.AssignSubsystem(assign, assign.Find("B")));
    // B starts at entry 4, not 3, since entry 3 shares a unit with a3.
    EXPECT_EQ("A/a1 A/a2 A/a3 / B/b1 B/b2 ", DescribeEntries(plan, 6));

    // A subsystem held already is left as it is, even with other sensors now.
    FillAssignment(assign, {{"A", {"x1"}}});
    ASSERT_TRUE(plan.AssignSubsystem(assign, assign.Find("A")));
    EXPECT_EQ("A/a1 A/a2 A/a3 / B/b1 B/b2 ", DescribeEntries(plan, 6));
    // Unlike AssignSubsystem, this changes entries already held: x1 replaces a1 and the entry of
    // a2 is emptied, while a3 in the next unit and the entries of B stay.
    plan.ReassignAll(assign);
    EXPECT_EQ("A/x1 / A/a3 / B/b1 B/b2 ", DescribeEntries(plan, 6));

    // Only one unit (two channels) in the group: three sensors do not fit.
    CQBXQtuList group(0);
    group.SetSerial(0, 0, "00001");
    CQBXSensorMap small(&group);
    FillAssignment(assign, {{"A", {"a1", "a2", "a3"}}});
    EXPECT_FALSE(small.AssignSubsystem(assign, assign.Find("A")));
    // A placement that does not fit leaves nothing behind, not even the two sensors that had room.
    EXPECT_EQ(0, small.GetChannelsInUse());
}

TEST(QBXSensorMap, ReplacingSensorsThatDoNotFitRestoresThePlan) {
    kvtest::CTestContext context;
    std::vector<CString> messages;
    context.onMessage = [&](UINT nID, const CString& s) {
        EXPECT_EQ(IDS_PLAN_SENSORS_NO_FIT, nID);
        messages.push_back(s);
    };
    CQBXSensorMapList plans;
    CQBXSensorMap* plan = plans.AddPlan(0, "P");
    // Fills all 256 entries, with A in the first unit and B in the rest, so A has no free unit to
    // grow into.
    for (int i = 0; i < 256; ++i) {
        plan->SetSubsystem(i, i < 2 ? "A" : "B");
        plan->SetSensor(i, "s");
    }
    CStringArray sensors;
    sensors.Add("n1");
    ASSERT_TRUE(plans.ReplaceSubsystemSensors("A", sensors));
    EXPECT_EQ("A/n1 / B/s ", DescribeEntries(*plan, 3));
    sensors.Add("n2");
    // A subsystem the plan does not contain counts as success, so a replacement over several plans
    // is not stopped by those without it.
    EXPECT_TRUE(plan->ReplaceSubsystemSensors("C", sensors)); // not in the plan
    EXPECT_TRUE(plan->ReplaceSubsystemSensors("A", sensors)); // the freed entry takes n2 ...
    EXPECT_EQ("A/n1 A/n2 B/s ", DescribeEntries(*plan, 3));
    EXPECT_TRUE(messages.empty());
    sensors.Add("n3");
    // Three sensors need a second unit, and B holds them all. The plan must come back as it was,
    // with one message that names it.
    EXPECT_FALSE(plans.ReplaceSubsystemSensors("A", sensors)); // ... but n3 has no room
    EXPECT_EQ("A/n1 A/n2 B/s ", DescribeEntries(*plan, 3));
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(-1, messages[0].Find("P"));
}

TEST(QBXSensorMapList, NamesGroupsAndArchive) {
    CQBXQtuListArray groups;
    groups.Add(new CQBXQtuList(0));
    groups.Add(new CQBXQtuList(4));
    groups[1]->SetSerial(0, 1, "00077");
    EXPECT_EQ(4, groups.GetMaxNumber());
    CQBXSensorMapList plans; // no groups bound yet: plans are built without one
    EXPECT_EQ(CString("Plan 1"), plans.AddPlan(4, nullptr)->GetName());
    // The plan was asked for number 4, but with no groups bound it keeps 0.
    EXPECT_EQ(0, plans.GetPlan(0)->GetNumber());
    plans.SetQtuLists(groups);
    plans.GetPlan(0)->SetNumber(4);
    plans.SetQtuLists(groups);
    // Once the plan has number 4 and the groups are bound again, entry 2 shows the serial at slot
    // 0, position 2 / 2 = 1.
    EXPECT_EQ(CString("00077"), plans.GetPlan(0)->m_arrEntries[2].strQtuSerial);
    EXPECT_EQ(CString("Plan 2"), plans.AddPlan(0, nullptr)->GetName());
    EXPECT_EQ(CString("Plan 3"), plans.AddPlan(0, nullptr)->GetName());
    // A name already taken gets a number appended, where a missing name gets the next "Plan n".
    EXPECT_EQ(CString("Plan 1 1"), plans.AddPlan(0, "Plan 1")->GetName());
    EXPECT_EQ(CString("Mine"), plans.AddPlan(4, "Mine")->GetName());
    EXPECT_TRUE(plans.IsQtuListUsed(4));
    EXPECT_TRUE(plans.SwapPlans(0, 4));
    // There are five plans, so index 4 is the last and 5 is refused.
    EXPECT_FALSE(plans.SwapPlans(0, 5));
    EXPECT_TRUE(plans.RemovePlan("Plan 2"));
    EXPECT_FALSE(plans.RemovePlanAt(9));
    // After the swap, plan 0 is "Mine", which uses group 4.
    plans.GetPlan(0)->SetComments("c");
    plans.GetPlan(0)->SetSubsystem(3, "A");

    std::unique_ptr<CQBXSensorMapList> copy(Reload<CQBXSensorMapList>(&plans, RUNTIME_CLASS(CQBXSensorMapList)));
    ASSERT_TRUE(copy);
    // Comparing the stored bytes covers each field that the archive holds without naming it.
    EXPECT_EQ(dstest::StoreObject(&plans), dstest::StoreObject(copy.get()));
    copy->SetQtuLists(groups);
    // The loaded list gets the groups bound again before its units are counted; group 4 has one
    // serial, hence one unit.
    EXPECT_EQ(1, copy->GetPlan(0)->GetUnitCount());
    EXPECT_TRUE(groups.RemoveByNumber(4));
    EXPECT_FALSE(groups.RemoveByNumber(4));
    EXPECT_EQ(nullptr, groups.FindByNumber(4));
}

TEST(QBXQtuList, StatedShapesBeyondTheGroupAreRefused) {
    CQBXQtuList group(2);
    // The last cell of the 32 by 4 grid, so a shape stored one short would lose it.
    group.SetSerial(31, 3, "last");
    std::unique_ptr<CQBXQtuList> copy(Reload<CQBXQtuList>(&group, RUNTIME_CLASS(CQBXQtuList)));
    ASSERT_TRUE(copy);
    EXPECT_EQ(CString("last"), copy->GetSerial(31, 3));
    EXPECT_EQ(2, copy->GetNumber());
    for (auto shape : {std::pair<DWORD, DWORD>{33, 4}, {32, 5}, {0xFFFFFFFF, 4}}) {
        ArchiveBytes a;
        a.NewClass("CQBXQtuList", 2).Dword(shape.first).Dword(shape.second);
        // Room for 33 * 4 = 132 or 32 * 5 = 160 serials, so the first two shapes must be refused
        // for their size and not because the bytes run out.
        for (int i = 0; i < 200; ++i) a.Text("");
        a.Dword(1);
        EXPECT_THROW(dstest::LoadObject(a.b, RUNTIME_CLASS(CQBXQtuList)), CArchiveException) << shape.first;
    }
    ArchiveBytes plan;
    // The final count is 2147483647, which is positive, so a check for negative counts alone would
    // let it through.
    plan.NewClass("CQBXSensorMap", 2).Text("").Text("").Text("").Dword(0).Dword(0x7FFFFFFF);
    EXPECT_THROW(dstest::LoadObject(plan.b, RUNTIME_CLASS(CQBXSensorMap)), CArchiveException);
}

// ---- local-point assignment ---------------------------------------------------------------------
TEST(SensorAssignment, RebuildKeepsSensorsAndSortsByName) {
    CSensorAssignment a;
    FillAssignment(a, {{"C", {"c1", "c2"}}});
    CHSEASubsystemTable table;
    table.Add("B");
    table.Add("A");
    a.Rebuild(&table);
    // C stays with its sensors although the new table was given only B and A; a rebuild adds the
    // names and sorts the whole.
    EXPECT_EQ("A: B: C:c1,c2, ", DescribeAssign(a));
    EXPECT_EQ(2, a.FindSensorIn(2, "c2"));
    EXPECT_EQ(-1, a.FindSensorIn(1, "c2"));
    CTvArray<int> found;
    EXPECT_TRUE(a.CollectSubsystemsWithSensor("c1", found));
    EXPECT_EQ(1, found.GetSize());
    // Index 3 is one past the last name. The count is -1 there, which tells a bad index from a
    // name with 0 sensors.
    EXPECT_EQ(-1, a.GetSensorCount(3));
    EXPECT_EQ(CString(), a.GetSensor(2, 2));
    // A null table empties the assignment, including the names that an ordinary rebuild keeps.
    a.Rebuild(nullptr);
    EXPECT_EQ(0, a.GetCount());
}

TEST(SensorAssignment, TextFormsRoundTripAndReadRules) {
    CSensorAssignment a;
    FillAssignment(a, {{"A", {"a1", "a2"}}, {"B", {}}, {"C", {"c1"}}});
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ASSERT_TRUE(a.WriteText(ar));
        // Close flushes the archive's buffer; before it the file may lack the last bytes.
        ar.Close();
    }
    EXPECT_EQ("A\ta1\ta2\nB\nC\tc1\n", std::string(reinterpret_cast<const char*>(file.GetData()), file.GetLength()));
    CSensorAssignment b;
    // The old sensors show that reading replaces them: the line "B" has no sensors, so B must end
    // up empty.
    FillAssignment(b, {{"A", {"old"}}, {"B", {"old"}}, {"C", {}}});
    file.SeekToBegin();
    {
        CArchive ar(&file, CArchive::load);
        ASSERT_TRUE(b.ReadText(ar));
    }
    EXPECT_EQ(DescribeAssign(a), DescribeAssign(b));

    // Unknown names are ignored, empty tokens skipped, an empty line ends the reading.
    const std::string text = "X\tx1\nA\t\ta9\t\nC\n\nB\tb1\n";
    CMemFile input(reinterpret_cast<BYTE*>(const_cast<char*>(text.data())), static_cast<UINT>(text.size()));
    CArchive ar(&input, CArchive::load);
    ASSERT_TRUE(b.ReadText(ar));
    EXPECT_EQ("A:a9, B: C: ", DescribeAssign(b));

    std::unique_ptr<CSensorAssignment> copy(Reload<CSensorAssignment>(&a, RUNTIME_CLASS(CSensorAssignment)));
    ASSERT_TRUE(copy);
    EXPECT_EQ(DescribeAssign(a), DescribeAssign(*copy));
}

TEST(SensorAssignment, FileImportKeepsAFirstDataLine) {
    CSensorAssignment a;
    FillAssignment(a, {{"A", {"a1"}}, {"B", {"b1", "b2"}}});
    const std::string path = PlanTempPath("assign.txt");
    ASSERT_TRUE(a.ExportFile(path.c_str(), "Title"));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // The exported file has three lines starting with #, then one tab-separated line per name. It
    // is read in binary mode so that the CRLF line ends are compared as written.
    EXPECT_EQ("#@Title\r\n# " + path + "\r\n#\r\nA\ta1\r\nB\tb1\tb2\r\n", bytes);

    CSensorAssignment b;
    FillAssignment(b, {{"A", {}}, {"B", {}}});
    ASSERT_TRUE(b.ImportFile(path.c_str()));
    EXPECT_EQ(DescribeAssign(a), DescribeAssign(b));
    {
        std::ofstream out(path, std::ios::binary);
        // No heading this time, and plain LF line ends: A on the first line must be read as data,
        // not skipped as a title.
        out << "A\tz1\nB\tz2\n";
    }
    ASSERT_TRUE(b.ImportFile(path.c_str()));
    EXPECT_EQ("A:z1, B:z2, ", DescribeAssign(b));
    std::filesystem::remove(path);
    EXPECT_FALSE(b.ImportFile(path.c_str()));
    // The folder in this path does not exist, so the file cannot be created and the export reports
    // failure.
    EXPECT_FALSE(a.ExportFile((path + "/none/x.txt").c_str(), "T"));
}
