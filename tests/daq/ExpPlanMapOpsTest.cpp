// The plan editor's and the cable map's operations on plans: the grid's geometry, the selection
// widened to units, moves and drops, storing into the plan list and the plans made of cables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/SubsystemTable.h"
#include "daq/ExpPlanMapOps.h"
#include "daq/QBXSensorMap.h"
#include "daq/SensorAssignment.h"

namespace {

struct Ints : CTvArray<int> {
    Ints(std::initializer_list<int> values) { Fill(values); }
    void Fill(std::initializer_list<int> values) {
        RemoveAll();
        for (int v : values) Add(v);
    }
};

std::vector<int> Vec(const CTvArray<int>& a) { return std::vector<int>(a.GetData(), a.GetData() + a.GetSize()); }

// "sensor/subsystem" of the channels, "-" for a free one.
std::string Channels(const CQBXSensorMap& plan, int nFrom, int nTo) {
    std::string s;
    for (int c = nFrom; c <= nTo; ++c) {
        tagSENSORMAP e;
        plan.GetEntry(c, e);
        s += e.strSensor.IsEmpty() && e.strSubsystem.IsEmpty()
                 ? std::string("-")
                 : std::string(e.strSensor.GetString()) + "/" + e.strSubsystem.GetString();
        if (c < nTo) s += " ";
    }
    return s;
}

void Put(CQBXSensorMap& plan, int c, const char* sensor, const char* subsystem) {
    plan.SetSensor(c, sensor);
    plan.SetSubsystem(c, subsystem);
}

// A group of 16 slots with serials "ssuu" (slot, unit) and the given number.
CQBXQtuList* Group(int nNumber, int nSlots = 16) {
    auto* p = new CQBXQtuList(nNumber);
    for (int s = 0; s < nSlots; ++s)
        for (int u = 0; u < 4; ++u) {
            CString serial;
            serial.Format("%d%02d%02d", nNumber, s, u);
            p->SetSerial(s, u, serial);
        }
    return p;
}

} // namespace

TEST(ExpPlanMapOps, GridCellsAndChannelsMapBothWays) {
    struct Case {
        int channel, row, col;
    };
    for (const Case& c : {Case{0, 1, 1}, Case{31, 32, 1}, Case{32, 1, 6}, Case{70, 7, 11}, Case{255, 32, 36}}) {
        int nRow = 0, nCol = 0;
        PlanMapCellOfChannel(c.channel, nRow, nCol);
        EXPECT_EQ(nRow, c.row) << c.channel;
        EXPECT_EQ(nCol, c.col) << c.channel;
        for (int k = 0; k < kPlanMapBlockCols; ++k) EXPECT_EQ(PlanMapChannelOfCell(nRow, nCol + k), c.channel);
    }
    EXPECT_EQ(PlanMapChannelOfCell(0, 3), -1);  // the header row
    EXPECT_EQ(PlanMapChannelOfCell(5, 0), -1);  // the row headers
    EXPECT_EQ(PlanMapChannelOfCell(33, 1), -1); // below the map
    // One block per four slots: 128 channels (two cable groups) give four blocks.
    for (auto [n, blocks] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {32, 1}, {33, 2}, {64, 2}, {128, 4}, {256, 8}})
        EXPECT_EQ(PlanMapBlockCount(n), blocks) << n;
    EXPECT_EQ(PlanMapChannelLimit(1000), 256);
    EXPECT_EQ(PlanMapChannelLimit(-3), 0);
    EXPECT_EQ(PlanMapChannelLimit(64), 64);
}

TEST(ExpPlanMapOps, TheSelectionWidensToWholeUnits) {
    struct Case {
        std::vector<int> rows;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {{3}, {2, 3}},          // a second channel brings its first
        {{2}, {2, 3}},          // a last first channel brings its second
        {{3, 4}, {2, 3, 4, 5}}, // both ends
        {{2, 3}, {2, 3}},
        {{62}, {62, 63}},       // the first channel of the last unit
        {{63}, {62, 63}},
        {{}, {}},
        {{-1, 64}, {}},         // header rows and channels past the limit
    };
    for (const Case& c : cases) {
        CTvArray<int> rows, channels;
        for (int r : c.rows) rows.Add(r);
        WidenPlanSelection(rows, 64, channels);
        EXPECT_EQ(Vec(channels), c.expected) << c.rows.size();
    }
}

TEST(ExpPlanMapOps, UnitsMoveUpAndDownWithinTheMap) {
    CQBXSensorMap plan;
    Put(plan, 0, "a0", "A");
    Put(plan, 1, "a1", "A");
    Put(plan, 2, "b0", "B");
    Put(plan, 6, "c0", "C");
    Put(plan, 7, "c1", "C");

    // The unit at channel 0 does not move up; nothing changes.
    Ints sel{0, 1};
    EXPECT_FALSE(MovePlanUnitsUp(plan, nullptr, sel));
    EXPECT_EQ(Vec(sel), (std::vector<int>{0, 1}));
    EXPECT_EQ(Channels(plan, 0, 3), "a0/A a1/A b0/B -");

    // B moves up and the selection follows it.
    sel.Fill({2, 3});
    EXPECT_TRUE(MovePlanUnitsUp(plan, nullptr, sel));
    EXPECT_EQ(Vec(sel), (std::vector<int>{0, 1}));
    EXPECT_EQ(Channels(plan, 0, 3), "b0/B - a0/A a1/A");

    // Two units move down together, the last first.
    sel.Fill({0, 1, 2, 3});
    EXPECT_TRUE(MovePlanUnitsDown(plan, nullptr, sel, 8));
    EXPECT_EQ(Vec(sel), (std::vector<int>{2, 3, 4, 5}));
    EXPECT_EQ(Channels(plan, 0, 5), "- - b0/B - a0/A a1/A");

    // The last unit does not move down.
    sel.Fill({6, 7});
    EXPECT_FALSE(MovePlanUnitsDown(plan, nullptr, sel, 8));
    EXPECT_EQ(Channels(plan, 6, 7), "c0/C c1/C");
    CTvArray<int> none;
    EXPECT_FALSE(MovePlanUnitsDown(plan, nullptr, none, 8));
    EXPECT_FALSE(MovePlanUnitsUp(plan, nullptr, none));
}

TEST(ExpPlanMapOps, ADropLandsOnTheTargetUnitsFirstChannel) {
    CQBXSensorMap plan;
    Put(plan, 0, "a0", "A");
    Put(plan, 1, "a1", "A");
    // A drop on channel 5 (a second channel) lands on channel 4.
    EXPECT_TRUE(DropPlanUnits(plan, nullptr, Ints{0, 1}, 5, 8));
    EXPECT_EQ(Channels(plan, 0, 5), "- - - - a0/A a1/A");
    // A drop that would leave the map changes nothing.
    EXPECT_FALSE(DropPlanUnits(plan, nullptr, Ints{4, 5, 6, 7}, 6, 8));
    EXPECT_EQ(Channels(plan, 4, 7), "a0/A a1/A - -");
    EXPECT_FALSE(DropPlanUnits(plan, nullptr, Ints{4, 5}, -1, 8));
}

TEST(ExpPlanMapOps, MovedUnitsTakeTheirSensorsFromTheAssignmentInChannelOrder) {
    CHSEASubsystemTable table;
    table.Add("A");
    CSensorAssignment assign;
    assign.Rebuild(&table);
    assign.SetSensorCount(0, 3);
    assign.SetSensor(0, 0, "s1");
    assign.SetSensor(0, 1, "s2");
    assign.SetSensor(0, 2, "s3");
    CQBXSensorMap plan;
    Put(plan, 0, "s1", "A");
    Put(plan, 1, "s2", "A");
    Put(plan, 2, "s3", "A");
    // The unit of s3 goes before the first unit: the sensors follow the channel order again.
    Ints sel{2, 3};
    ASSERT_TRUE(MovePlanUnitsUp(plan, &assign, sel));
    EXPECT_EQ(Channels(plan, 0, 3), "s1/A s2/A s3/A -");
}

TEST(ExpPlanMapOps, StoringMakesNamesUniqueAndCopiesTheWorkingPlan) {
    CQBXQtuListArray groups;
    groups.Add(Group(0));
    groups.Add(Group(3));
    CQBXSensorMapList plans(&groups);
    plans.AddPlan(0, "Floor");
    CQBXSensorMap working(groups[1]);
    Put(working, 9, "x", "X");
    working.SetName("scratch");

    CQBXSensorMap* pNew = StoreNewPlan(plans, working, "Floor", "new one");
    ASSERT_NE(pNew, nullptr);
    EXPECT_EQ(plans.GetCount(), 2);
    EXPECT_EQ(pNew->GetName(), CString("Floor 1"));
    EXPECT_EQ(pNew->GetComments(), CString("new one"));
    EXPECT_EQ(pNew->GetNumber(), 3);
    EXPECT_EQ(Channels(*pNew, 9, 9), "x/X");

    // Editing: the same name stays; another name is made unique.
    CQBXSensorMap* pEdited = plans.GetPlan(0);
    CQBXSensorMap copy(groups[0]);
    copy = *pEdited;
    Put(copy, 0, "y", "Y");
    StoreEditedPlan(plans, *pEdited, copy, "Floor", "kept");
    EXPECT_EQ(pEdited->GetName(), CString("Floor"));
    EXPECT_EQ(pEdited->GetComments(), CString("kept"));
    EXPECT_EQ(Channels(*pEdited, 0, 0), "y/Y");
    StoreEditedPlan(plans, *pEdited, copy, "Floor 1", "");
    EXPECT_EQ(pEdited->GetName(), CString("Floor 1 1"));

    EXPECT_TRUE(IsPlanInList(plans, pNew));
    EXPECT_FALSE(IsPlanInList(plans, &working));
    EXPECT_FALSE(IsPlanInList(plans, nullptr));
}

TEST(ExpPlanMapOps, CablesOfTwoGroupsMakeANewGroupAndPlan) {
    CQBXQtuListArray groups;
    groups.Add(Group(0));
    groups.Add(Group(4));
    CQBXSensorMapList plans(&groups);
    CQBXQtuList combined;
    BuildCableGroup(groups, Ints{1, 0}, combined);
    EXPECT_EQ(combined.GetSerial(0, 0), CString("40000")); // slot 0 of the second group first
    EXPECT_EQ(combined.GetSerial(7, 3), CString("40703"));
    EXPECT_EQ(combined.GetSerial(8, 1), CString("00001"));
    EXPECT_EQ(combined.GetSerial(15, 2), CString("00702"));
    EXPECT_EQ(combined.GetSerial(16, 0), CString(""));     // beyond eight slots a group
    CQBXQtuList other;
    BuildCableGroup(groups, Ints{5}, other); // no such group: nothing
    EXPECT_EQ(other.CountSerials(), 0);

    CQBXSensorMap working(&combined);
    Put(working, 8 * 9 + 2, "m", "M");  // cable 9 (slot 9), unit 1, channel 0
    Put(working, 8 * 2 + 7, "n", "N");  // cable 2, unit 3, channel 1
    CQBXSensorMap* pPlan = MakeCablePlan(groups, plans, combined, working, Ints{9, 2});
    ASSERT_NE(pPlan, nullptr);
    ASSERT_EQ(groups.GetSize(), 3);
    EXPECT_EQ(groups[2]->GetNumber(), 5);
    EXPECT_EQ(groups[2]->GetSerial(0, 1), CString("00101"));
    EXPECT_EQ(groups[2]->GetSerial(1, 3), CString("40203"));
    EXPECT_EQ(groups[2]->GetSerial(2, 0), CString(""));
    EXPECT_EQ(pPlan->GetNumber(), 5);
    EXPECT_EQ(pPlan->GetName(), CString("Plan 1"));
    EXPECT_EQ(Channels(*pPlan, 2, 2), "m/M");
    EXPECT_EQ(Channels(*pPlan, 15, 15), "n/N");
    tagSENSORMAP e;
    ASSERT_TRUE(pPlan->GetEntry(2, e));
    EXPECT_EQ(e.strQtuSerial, CString("00101"));
    EXPECT_EQ(pPlan->GetChannelsInUse(), 3);

    // A cable outside the combined group's slots makes nothing.
    EXPECT_EQ(MakeCablePlan(groups, plans, combined, working, Ints{40}), nullptr);
    EXPECT_EQ(groups.GetSize(), 3);
}
