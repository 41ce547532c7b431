// The plan workbook (export, import, failures) and the plan text of the clipboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "automation/ExcelWrapper.h"
#include "core/DataSetTestUtil.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "daq/ExpPlanIO.h"
#include "daq/QBXSensorMap.h"
#include "daq/SensorAssignment.h"
#include "expsea/HSEADaqData.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "support/TestContext.h"

namespace ExpPlanIOTest_cpp {

// The process id in the name keeps test runs going on at the same time from overwriting each
// other's workbooks.
std::string TempBook(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("kv_planbook_") + std::to_string(::getpid()) + name))
        .string();
}

// A data set over subsystems A and B.
struct DaqFixture {
    // Declared before the data set, which is given its address: members are built in this order
    // and destroyed in reverse.
    COctaveManager bands;
    CHSEADaqData data{nullptr, &bands};
    DaqFixture() {
        CHSEASubsystemTable table;
        // The order sets the row numbers used later: A is subsystem 0 and B is subsystem 1.
        table.Add("A");
        table.Add("B");
        data.GetSensorAssignment()->Rebuild(&table);
        data.GetSensorMapList()->SetQtuLists(*data.GetQtuLists());
    }
};

// Two slot groups, an assignment and two plans.
void FillPlanning(CHSEADaqData& data) {
    CQBXQtuListArray& groups = *data.GetQtuLists();
    groups[0]->SetSerial(0, 0, "00011");
    groups[0]->SetSerial(0, 1, "00012");
    groups[0]->SetSerial(1, 3, "00013");
    auto* pSecond = new CQBXQtuList(4);
    pSecond->SetSerial(0, 0, "00021");
    // A slot holds four units of two channels, so a unit's first channel is slot * 8 + position *
    // 2. Slot 31, position 3 gives 254, which makes this serial the owner of channels 254 and 255,
    // the last of a group.
    pSecond->SetSerial(31, 3, "00022");
    groups.Add(pSecond);
    CSensorAssignment& assign = *data.GetSensorAssignment();
    assign.SetSensorCount(0, 3);
    assign.SetSensor(0, 0, "Acc1");
    assign.SetSensor(0, 1, "Acc2");
    assign.SetSensor(0, 2, "Acc3");
    assign.SetSensorCount(1, 1);
    assign.SetSensor(1, 0, "Mic1");
    CQBXSensorMapList& plans = *data.GetSensorMapList();
    // The plan list must get the groups again, after the second was added and before a plan asks
    // for it.
    plans.SetQtuLists(groups);
    CQBXSensorMap* p1 = plans.AddPlan(0, "First");
    p1->SetComments("two units");
    // A failed ASSERT leaves only this helper; the calling test runs on with a half-filled data
    // set.
    ASSERT_TRUE(p1->AssignSubsystem(assign, 0));
    // The 4 is the group's number, not its place in the array, which is 1.
    CQBXSensorMap* p2 = plans.AddPlan(4, "Second");
    p2->SetSensor(255, "Mic1");
    p2->SetSubsystem(255, "B");
}

// The stored bytes of the planning: groups, assignment, plans.
dstest::Bytes Snapshot(CHSEADaqData& data) {
    // One byte string for the whole planning lets a test compare everything at once. The channel
    // limit is not part of it, as it lives in the test context, so the tests check it separately.
    dstest::Bytes all;
    for (INT_PTR g = 0; g < data.GetQtuLists()->GetSize(); ++g) {
        dstest::Bytes b = dstest::StoreObject((*data.GetQtuLists())[g]);
        all.insert(all.end(), b.begin(), b.end());
    }
    for (const CObject* p : {static_cast<const CObject*>(data.GetSensorAssignment()),
                             static_cast<const CObject*>(data.GetSensorMapList())}) {
        dstest::Bytes b = dstest::StoreObject(p);
        all.insert(all.end(), b.begin(), b.end());
    }
    return all;
}

// A workbook made cell by cell: sheets named with the cells (row, column, text) of each.
struct SheetSpec {
    const char* name;
    std::vector<std::tuple<int, int, const char*>> cells;
};

void WriteBook(const std::string& path, const std::vector<SheetSpec>& sheets) {
    CExcelWrapper excel;
    ASSERT_TRUE(excel.CreateApplication(FALSE));
    ASSERT_TRUE(excel.OpenWorkbook(nullptr));
    for (const SheetSpec& s : sheets) {
        // Passing the current count puts the sheet at the end. The cells are then written without
        // naming a sheet, so this relies on the added one being active.
        excel.AddSheet(s.name, excel.GetSheetCount());
        for (const auto& [r, c, t] : s.cells) excel.SetCellText(r, c, t);
    }
    ASSERT_TRUE(excel.SaveWorkbook(path.c_str(), 51));
}

std::string PlanText(const CQBXSensorMap& plan) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        WritePlanText(ar, plan);
        // Closing flushes the text into the file before its data and length are read.
        ar.Close();
    }
    return std::string(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
}

void PastePlanText(const std::string& text, CQBXSensorMap& plan) {
    // The memory file needs a writable buffer, and this copy has to live until the reading is
    // done.
    std::vector<BYTE> bytes(text.begin(), text.end());
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ReadPlanText(ar, plan);
}

std::string Entry(const CQBXSensorMap& plan, int c) {
    tagSENSORMAP e;
    plan.GetEntry(c, e);
    return std::string(e.strQtuSerial) + "|" + std::string(e.strSensor) + "|" + std::string(e.strSubsystem);
}

} // namespace ExpPlanIOTest_cpp

TEST(ExpPlanIO, WorkbookRoundTripGivesEqualPlanning) {
    using namespace ExpPlanIOTest_cpp;
    kvtest::CTestContext context;
    context.daqMaxChannels = 256;
    std::vector<CString> messages;
    context.onMessage = [&](UINT, const CString& s) { messages.push_back(s); };
    DaqFixture source;
    FillPlanning(source.data);
    const std::string path = TempBook("round.xlsx");
    {
        CExpPlanIO io(&source.data);
        // 256 channels at 8 per slot make 32 slots.
        EXPECT_EQ(32, io.GetSlotCount());
        ASSERT_EQ(1, io.ExportToExcel(path.c_str()));
    }
    {
        CExcelWrapper excel;
        ASSERT_TRUE(excel.CreateApplication(FALSE));
        ASSERT_TRUE(excel.OpenWorkbook(path.c_str()));
        ASSERT_TRUE(excel.ActivateSheet("QTUs"));
        EXPECT_EQ("Max CH#", std::string(excel.GetCellText(3, 2)));
        EXPECT_EQ("256", std::string(excel.GetCellText(3, 3)));
        // Each group takes 34 rows: its header, 32 slots and one more, so the second header stands
        // in row 40.
        EXPECT_EQ("4", std::string(excel.GetCellText(6 + 34, 2))); // second group's header row
        EXPECT_EQ("QTU #4", std::string(excel.GetCellText(6, 6)));
        ASSERT_TRUE(excel.ActivateSheet("Exp. Plans"));
        EXPECT_EQ("First", std::string(excel.GetCellText(3, 2)));
        EXPECT_EQ("2", std::string(excel.GetCellText(3, 3))); // units in use
        EXPECT_EQ("4", std::string(excel.GetCellText(3, 4))); // channels in use, with unit 1's free second
        ASSERT_TRUE(excel.ActivateSheet("First"));
        EXPECT_EQ("Slot 1", std::string(excel.GetCellText(3, 2)));
        EXPECT_EQ("00011", std::string(excel.GetCellText(3, 3)));
        // The serial appears only in the row of a unit's first channel. Row 4 is the second
        // channel of 00011, which is why its serial is blank and its channel number is 2.
        EXPECT_EQ("", std::string(excel.GetCellText(4, 3)));
        EXPECT_EQ("2", std::string(excel.GetCellText(4, 4)));
        EXPECT_EQ("Acc2", std::string(excel.GetCellText(4, 5)));
        EXPECT_EQ("A", std::string(excel.GetCellText(4, 6)));
    }

    DaqFixture target;
    // Starting from another limit proves that the 256 found after the import came from the
    // workbook.
    context.daqMaxChannels = 64;
    {
        CExpPlanIO io(&target.data);
        ASSERT_EQ(1, io.ImportFromExcel(path.c_str()));
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(256, context.GetDaqMaxChannels());
    EXPECT_EQ(Snapshot(source.data), Snapshot(target.data));
    // Channel 255 checks the far end of the sheet layout: last row, last block, and a group whose
    // number differs from its index.
    EXPECT_EQ("00022|Mic1|B", Entry(*target.data.GetSensorMapList()->GetPlan(1), 255));
    std::filesystem::remove(path);
}

TEST(ExpPlanIO, FailedImportsLeaveTheDataSetAlone) {
    using namespace ExpPlanIOTest_cpp;
    kvtest::CTestContext context;
    context.daqMaxChannels = 64;
    std::vector<CString> messages;
    context.onMessage = [&](UINT, const CString& s) { messages.push_back(s); };
    DaqFixture fixture;
    FillPlanning(fixture.data);
    const dstest::Bytes before = Snapshot(fixture.data);
    // These two sheets are valid and differ from the data set, with serial 00099 and point X1. If
    // the import stored sheets as it read them, a failure on a later sheet would leave them behind
    // and the snapshots would differ.
    const SheetSpec qtus{"QTUs", {{3, 3, "32"}, {4, 3, "4"}, {6, 2, "0"}, {7, 3, "00099"}}};
    const SheetSpec lps{"Local Points", {{3, 2, "A"}, {3, 3, "X1"}}};
    struct Case {
        const char* name;
        std::vector<SheetSpec> sheets;
        const char* message;
    };
    // Two plans of the same name need two sheets, and the second is looked up as "P 1", which the
    // "dup" book lacks. The last three books have no other sheets either, yet the message is about
    // the limit, so the limits are checked before the other sheets are looked for.
    const std::vector<Case> cases = {
        {"dup", {qtus, lps, {"Exp. Plans", {{3, 2, "P"}, {3, 5, "0"}, {4, 2, "P"}, {4, 5, "0"}}}, {"P", {}}},
         "The excel worksheet is not found.\n[P 1]"},
        {"nolp", {qtus, {"Exp. Plans", {}}}, "The excel worksheet is not found.\n[Local Points]"},
        {"noqtu", {lps}, "The excel worksheet is not found.\n[QTUs]"},
        {"zero", {{"QTUs", {{3, 3, "0"}, {4, 3, "4"}}}}, "Invalid Max Ch#."},
        {"text", {{"QTUs", {{3, 3, "abc"}, {4, 3, "4"}}}}, "Invalid Max Ch#."},
        {"slots", {{"QTUs", {{3, 3, "32"}, {4, 3, "-1"}}}}, "Invalid Max QBX Slot#."},
    };
    for (const Case& c : cases) {
        messages.clear();
        const std::string path = TempBook(c.name);
        WriteBook(path + ".xlsx", c.sheets);
        {
            CExpPlanIO io(&fixture.data);
            EXPECT_EQ(0, io.ImportFromExcel((path + ".xlsx").c_str())) << c.name;
        }
        // A failure is reported once, with no follow-up messages.
        ASSERT_EQ(1u, messages.size()) << c.name;
        EXPECT_EQ(std::string(c.message), std::string(messages[0])) << c.name;
        EXPECT_EQ(before, Snapshot(fixture.data)) << c.name;
        EXPECT_EQ(64, context.GetDaqMaxChannels()) << c.name;
        std::filesystem::remove(path + ".xlsx");
    }
}

TEST(ExpPlanIO, ImportKeepsGroupZeroClampsTheLimitAndClearsHalfEntries) {
    using namespace ExpPlanIOTest_cpp;
    kvtest::CTestContext context;
    context.daqMaxChannels = 64;
    std::vector<CString> messages;
    context.onMessage = [&](UINT, const CString& s) { messages.push_back(s); };
    DaqFixture fixture;
    (*fixture.data.GetQtuLists())[0]->SetSerial(0, 0, "00011");
    const std::string path = TempBook("edge.xlsx");
    // On a plan sheet, channel c stands in row 3 + c % 32, in a block that starts at column 2 + 5
    // * (c / 32). Row 3, column 10 is thus the sensor of channel 32, and column 11 its subsystem.
    WriteBook(path, {{"QTUs", {{3, 3, "1000"}, {4, 3, "4"}}},
                     {"Local Points", {{3, 2, "Unknown"}, {3, 3, "S"}, {4, 2, "B"}}},
                     {"Exp. Plans", {{3, 2, "Only"}, {3, 5, "0"}, {3, 6, "note"}}},
                     {"Only", {{3, 5, "Acc1"}, {3, 6, "A"}, {4, 5, "Acc2"}, {3, 10, "S33"}, {3, 11, "B"}}}});
    fixture.data.GetSensorAssignment()->SetSensorCount(1, 1);
    // Gives B a point beforehand, so that its clearing can be seen.
    fixture.data.GetSensorAssignment()->SetSensor(1, 0, "Old");
    {
        CExpPlanIO io(&fixture.data);
        // A limit that is too high is cut to 256 and reported, but the import still succeeds.
        ASSERT_EQ(1, io.ImportFromExcel(path.c_str()));
        EXPECT_EQ(256, io.GetMaxChannels());
    }
    // The subsystem "Unknown" is passed over without a message; the only one is about the limit.
    ASSERT_EQ(1u, messages.size());
    EXPECT_NE(std::string::npos, std::string(messages[0]).find("1000")) << messages[0].GetString();
    EXPECT_EQ(256, context.GetDaqMaxChannels());
    // No group in the workbook: group 0 stays, with its serials.
    ASSERT_EQ(1, fixture.data.GetQtuLists()->GetSize());
    EXPECT_EQ("00011", std::string((*fixture.data.GetQtuLists())[0]->GetSerial(0, 0)));
    // An empty row clears the subsystem's local points.
    EXPECT_EQ(0, fixture.data.GetSensorAssignment()->GetSensorCount(1));
    const CQBXSensorMap* pPlan = fixture.data.GetSensorMapList()->GetPlan(0);
    ASSERT_NE(nullptr, pPlan);
    EXPECT_EQ("note", std::string(pPlan->GetComments()));
    // The plan sheet holds no serials at all: this one comes from the slot group.
    EXPECT_EQ("00011|Acc1|A", Entry(*pPlan, 0));
    EXPECT_EQ("00011||", Entry(*pPlan, 1)); // a sensor without subsystem clears the channel
    // Channel 32 belongs to slot 4, counted from 0, which has no unit here. An entry is kept even
    // where no serial stands behind it.
    EXPECT_EQ("|S33|B", Entry(*pPlan, 32));
    std::filesystem::remove(path);
}

TEST(ExpPlanIO, ExportWithoutDataOrGroups) {
    using namespace ExpPlanIOTest_cpp;
    kvtest::CTestContext context;
    context.daqMaxChannels = 1;
    std::vector<std::pair<UINT, CString>> messages;
    context.onMessage = [&](UINT n, const CString& s) { messages.emplace_back(n, s); };
    {
        CExpPlanIO none;
        EXPECT_EQ(0, none.ExportToExcel(TempBook("none.xlsx").c_str()));
        ASSERT_EQ(1u, messages.size());
        // Without a data set the export reports this message id and returns 0.
        EXPECT_EQ(7257u, messages[0].first);
    }
    DaqFixture fixture;
    fixture.data.GetQtuLists()->RemoveAll();
    const std::string path = TempBook("nogroups.xlsx");
    {
        CExpPlanIO io(&fixture.data);
        ASSERT_EQ(1, io.ExportToExcel(path.c_str()));
    }
    CExcelWrapper excel;
    ASSERT_TRUE(excel.CreateApplication(FALSE));
    ASSERT_TRUE(excel.OpenWorkbook(path.c_str()));
    ASSERT_TRUE(excel.ActivateSheet("QTUs"));
    // One channel is less than a slot's eight, and the slot count is rounded up to 1.
    EXPECT_EQ("1", std::string(excel.GetCellText(4, 3)));
    EXPECT_EQ("", std::string(excel.GetCellText(6, 2)));
    std::filesystem::remove(path);
}

TEST(PlanText, WritesThirtyTwoLinesAndPastesOnlyItsRows) {
    using namespace ExpPlanIOTest_cpp;
    CQBXQtuList group(0);
    group.SetSerial(0, 0, "00011");
    group.SetSerial(0, 1, "00012");
    group.SetSerial(2, 0, "00013");
    group.SetSerial(5, 0, "00014"); // 4 units: 8 channels, one block
    CQBXSensorMap plan(&group);
    plan.SetSensor(0, "Acc1");
    plan.SetSubsystem(0, "A");
    const std::string text = PlanText(plan);
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    ASSERT_EQ(32u, lines.size());
    // The loop leaves start just behind the last line feed, so equality means that no text follows
    // it.
    EXPECT_EQ(text.size(), start); // every line ends with "\n"
    EXPECT_EQ(std::string::npos, text.find('\r'));
    EXPECT_EQ("Slot 1\t00011\t1\tAcc1\tA", lines[0]);
    EXPECT_EQ("\t\t2\t\t", lines[1]);
    EXPECT_EQ("\t00012\t1\t\t", lines[2]);

    // A plan without units still gives 32 empty lines.
    const CQBXQtuList noUnits(2);
    const CQBXSensorMap empty(&noUnits);
    EXPECT_EQ(std::string(32, '\n'), PlanText(empty));

    // Ten lines into a plan of another group: rows 0-9 change, the serials and row 10 stay.
    CQBXQtuList other(1);
    // One unit in the first position of each slot: channels 0, 1, 8, 9 and so on have the serial,
    // while 2 to 7 of each slot have none.
    for (int s = 0; s < 32; ++s) other.SetSerial(s, 0, "00077");
    CQBXSensorMap target(&other); // 64 channels: two blocks
    // The three entries set here test different rules: row 10 lies below the pasted text, row 3 is
    // pasted empty, and channel 33 is row 1 of the second block, which the pasted line does not
    // reach.
    target.SetSensor(10, "Keep");
    target.SetSubsystem(10, "K");
    target.SetSensor(3, "Gone");
    target.SetSubsystem(3, "G");
    target.SetSensor(33, "Gone2");
    target.SetSubsystem(33, "G");
    // Each block takes five fields, so fields 3 and 4 hold the first block's sensor and subsystem,
    // and 8 and 9 the second's. In row 0 they give S0 and A to channel 0, S32 and B to channel 32.
    // The slot label and serial are read past, so XXXXX must not turn up.
    std::string paste;
    for (int r = 0; r < 10; ++r)
        paste += r == 0   ? "Slot 9\tXXXXX\t1\tS0\tA\t\t\t1\tS32\tB\n"
                 : r == 1 ? "\t\t2\tS1\n" // the subsystem field is missing: row 1 is left
                          : "\t\t1\t\t\n"; // both empty: cleared; block 1 is missing: left
    PastePlanText(paste, target);
    EXPECT_EQ("00077|S0|A", Entry(target, 0));
    EXPECT_EQ("00077|S32|B", Entry(target, 32));
    EXPECT_EQ("00077||", Entry(target, 1));
    // Both of its fields were pasted empty, so the old entry is gone. No serial shows because slot
    // 0 has no second unit.
    EXPECT_EQ("||", Entry(target, 3));
    EXPECT_EQ("00077|Gone2|G", Entry(target, 33));
    EXPECT_EQ("|Keep|K", Entry(target, 10));
    EXPECT_EQ("00077||", Entry(target, 8));
}
