// The local-point table and the sensor list workbook.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/OctaveManager.h"
#include "daq/ImportLPTable.h"
#include "core/TreeNode.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "platform/ui/UiDefs.h"
#include "platform/workbook/Workbook.h"
#include "support/ScriptedHost.h"
#include "support/TestContext.h"

namespace ImportLPTableTest_cpp {

// The process id in the name keeps test processes that run at the same time from sharing a file.
// Within one process the same name gives the same path, so each test has to remove its file.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("kv_lptable_") + std::to_string(::getpid()) + name))
        .string();
}

// An experiment "12345678-X - Run A" from DECK to WALL with default options of 2 subsystems
// and 4 local points, and the data set the importer needs.
struct LPTable : ::testing::Test {
    kvtest::CTestContext context;
    CScriptedHost host;
    // Members are built in the order declared and destroyed in reverse, so the band manager exists
    // before the data set takes its address and is still there when the destructor body releases
    // the data set.
    COctaveManager bands;
    CHSEADaqData* daq = new CHSEADaqData(nullptr, &bands);
    CDAQExperiment* exp = new CDAQExperiment("Run A", nullptr, 84);
    std::string path = TempPath("table.txt");

    LPTable() {
        exp->SetSubsystemName(0, "DECK");
        exp->SetSubsystemName(1, "WALL");
        exp->SetExpID("12345678-X");
        exp->SetExpName("Run A");
        exp->CreateDefaultOptions();
        // The options must exist before they are sized. All switches start at 1, so a 0 read back
        // later proves that the import wrote it.
        exp->GetOptions()->CalcLPOptions.Allocate(2, 4);
        exp->GetOptions()->CalcLPOptions.Reset(1);
    }
    ~LPTable() override {
        exp->ExternalRelease();
        daq->ExternalRelease();
        std::filesystem::remove(path);
    }
    // Binary mode keeps the line ends as given. The temporary stream closes at the end of the
    // statement, so the text is on disk before Run opens the file.
    void Write(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // The result of ReadFile is dropped on purpose of the checks: a file that cannot be read has
    // to show up as 0 from Import.
    int Run(CImportLPTable& table, CString& title) {
        table.ReadFile(path.c_str(), title);
        return table.Import();
    }
};

// The second LP#1 ends the source columns and begins the response columns, which gives 2 source
// and 3 response points here. The four columns before them hold the run's key, the two subsystems
// and the point number.
const char kHeader[] = "Local Point Table\nExp ID\ta\tb\tc\tLP#1\tLP#2\tLP#1\tLP#2\tLP#3\n";

TEST_F(LPTable, HeaderCountsFlagsAndOptions) {
    // The key drops the "-X" ending of the experiment ID and joins the rest to the run's name. The
    // first column of the table must match it.
    EXPECT_EQ(CImportLPTable::ExperimentKey(*exp), "12345678 - Run A");
    Write(std::string("#@v2\n") + kHeader + "unknown - row\tDECK\tWALL\t1\to\to\n" +
          "12345678 - Run A\tDECK\tWALL\t2\tO\to\to\t\to   \n" + "12345678 - Run A\tDECK\tDECK\t1\to\tx\to\n");
    CImportLPTable table(daq, {exp});
    CString title;
    // The row with the unknown key is passed over without a question, and the two rows of Run A
    // remain.
    ASSERT_EQ(Run(table, title), 1);
    EXPECT_EQ(title, "v2");
    EXPECT_EQ(table.GetSourceCount(), 2);
    EXPECT_EQ(table.GetResponseCount(), 3);
    EXPECT_TRUE(host.MessageBoxes().empty());
    ASSERT_EQ(table.GetTable().size(), 2u);
    const CImportLPTable::CExpLPTbl& e = *table.GetTable()[0];
    // Points count from 1 in the file and from 0 in the table, so the file's point 2 becomes 1.
    EXPECT_EQ(e.nPoint, 1);
    EXPECT_EQ(e.source, (std::vector<BYTE>{0, 1}));  // "O" marks nothing
    EXPECT_EQ(e.response, (std::vector<BYTE>{1}));   // counted up to the first empty cell
    EXPECT_EQ(table.GetTable()[1]->source, (std::vector<BYTE>{1, 0}));

    EXPECT_EQ(table.WriteOptions(), 2);
    const CCalcLPOption& lp = exp->GetOptions()->CalcLPOptions;
    // The second index is the point, the third is 0 for source and 1 for response, and the last is
    // the flag's position. Point 1 with source {0, 1} and response {1} therefore reads 0, 1 and 1.
    EXPECT_EQ(lp.GetCalcLP(0, 1, 0, 0), 0);
    EXPECT_EQ(lp.GetCalcLP(0, 1, 0, 1), 1);
    EXPECT_EQ(lp.GetCalcLP(0, 1, 1, 0), 1);
    EXPECT_EQ(lp.GetCalcLP(0, 0, 0, 1), 0);

    // Points beyond a smaller matrix are left alone rather than written past its end.
    exp->GetOptions()->CalcLPOptions.Allocate(2, 1);
    // With room for one point, the row of point 1 lies past the end and the row of point 0 carries
    // two source flags, so neither is counted.
    EXPECT_EQ(table.WriteOptions(), 0);
    EXPECT_EQ(lp.GetCalcLP(0, 0, 0, 0), 1);
}

// The data set's import keys its measured runs, writes the table into their switches and
// records the file's title; a run without data is no key, and a failed import records nothing.
TEST_F(LPTable, TheDataSetImportsTheTableIntoItsRuns) {
    CHSEAExpSet* pSet = daq->CreateExpSet("DECK");
    CHSEAExp* pExp = pSet->NewExperimentFromNames("[DECK] -> [WALL]", 72, "DECK", "WALL", "12345678-X");
    pExp->AddChild(exp);
    exp->SetParent(pExp);
    exp->ExternalAddRef();  // the fixture releases it too
    // Run B matches Run A in ID and subsystems but gets no AddEnergy call, so it stays without
    // data. The fixture does not release it.
    auto* pIdle = new CDAQExperiment("Run B", pExp, 84);
    pIdle->SetSubsystemName(0, "DECK");
    pIdle->SetSubsystemName(1, "WALL");
    pIdle->SetExpID("12345678-X");
    pIdle->SetExpName("Run B");
    pExp->AddChild(pIdle);
    exp->AddEnergy(2);  // the run holds data
    // The cells "o x" and "x o" give source {1, 0} and response {0, 1}; the third response cell is
    // absent.
    Write(std::string("#@v3\n") + kHeader + "12345678 - Run A\tDECK\tWALL\t1\to\tx\tx\to\n");
    ASSERT_TRUE(ImportLocalPointTable(*daq, path.c_str()));
    const CCalcLPOption& lp = exp->GetOptions()->CalcLPOptions;
    EXPECT_EQ(lp.GetCalcLP(0, 0, 0, 0), 1);
    EXPECT_EQ(lp.GetCalcLP(0, 0, 0, 1), 0);
    EXPECT_EQ(lp.GetCalcLP(0, 0, 1, 0), 0);
    EXPECT_EQ(lp.GetCalcLP(0, 0, 1, 1), 1);
    CTreeNode* pNode = daq->GetTreeNode()->GetNode("IMPORTED FILE\\IMPORT LOCAL POINT TABLE", FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, pNode);
    CTreeNode* pVersion = pNode->GetNode("IMPORTED FILE VERSION", FALSE, FALSE, nullptr);
    ASSERT_NE(nullptr, pVersion);
    EXPECT_EQ(CString("v3"), pVersion->GetValue());

    // Run B holds no data: its row is no key, and a table of only that row fails.
    Write(std::string("#@v4\n") + kHeader + "12345678 - Run B\tDECK\tWALL\t1\to\to\to\n");
    EXPECT_FALSE(ImportLocalPointTable(*daq, path.c_str()));
    // The node found after the first import is read again, so this also relies on the failed
    // import leaving that node in place.
    EXPECT_EQ(CString("v3"), pVersion->GetValue());
}

TEST_F(LPTable, AnInvalidRowAsksWhetherToGoOn) {
    // Point 3 with two source cells: the point must lie below the cells given.
    Write(std::string(kHeader) + "12345678 - Run A\tDECK\tWALL\t3\to\to\to\n" + "12345678 - Run A\tDECK\tWALL\t1\to\to\to\n");
    {
        // The answer is queued before the import because the question comes up inside Import. Yes
        // drops the bad row and goes on to the valid one.
        host.AnswerMessageBox(IDYES);
        CImportLPTable table(daq, {exp});
        CString title;
        EXPECT_EQ(Run(table, title), 1);
        // Without a "#@" line the title falls back to this word.
        EXPECT_EQ(title, "UNKNOWN");
        ASSERT_EQ(host.MessageBoxes().size(), 1u);
        EXPECT_NE(host.MessageBoxes()[0].text.Find("Run A"), -1);
        EXPECT_EQ(table.GetTable().size(), 1u);
    }
    host.AnswerMessageBox(IDNO);
    CImportLPTable table(daq, {exp});
    CString title;
    // No ends the import at the first row, so the valid second row is not taken either.
    EXPECT_EQ(Run(table, title), 0);
    EXPECT_TRUE(table.GetTable().empty());
}

TEST_F(LPTable, BadHeadersAndMissingInputFailQuietly) {
    const std::string row = "12345678 - Run A\tDECK\tWALL\t1\to\to\to\to\to\to\to\to\to\to\to\n";
    // In turn: the points start at 9 with no response block, the title line is missing, the key
    // column has the wrong heading, and the points start at 0. The row itself names a known run
    // and has plenty of cells, so the header is what fails.
    for (const std::string& text : {std::string("Local Point Table\nExp ID\ta\tb\tc\tLP#9\n") + row,
                                    std::string("Exp ID\ta\tb\tc\tLP#1\tLP#1\n") + row,
                                    std::string("Local Point Table\nID\ta\tb\tc\tLP#1\tLP#1\n") + row,
                                    std::string("Local Point Table\nExp ID\ta\tb\tc\tLP#0\tLP#0\n") + row}) {
        Write(text);
        CImportLPTable table(daq, {exp});
        CString title;
        EXPECT_EQ(Run(table, title), 0) << text;
    }
    std::filesystem::remove(path);
    CImportLPTable table(daq, {exp});
    CString title;
    EXPECT_EQ(Run(table, title), 0);
    // The host lives as long as the test, so this covers all the attempts above.
    EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST(SensorList, SheetsTitleAndMissingSheet) {
    kvtest::CTestContext context;
    auto book = CWorkbook::CreateNew(2);
    book->RenameSheet(1, "Accel");
    book->RenameSheet(2, "Hammer");
    CWorksheet& acc = *book->GetSheet(1);
    acc.SetText(1, 1, "#@t");
    const char* accRow[] = {"AC1", "Maker", "M1", "1001", "10.2", "500", " g ", "", "", "note"};
    // Sheet columns count from 1. The sensors on this sheet begin at row 5, below the title in the
    // first cell.
    for (int c = 0; c < 10; ++c) acc.SetInput(5, c + 1, accRow[c]);
    acc.SetInput(6, 1, "AC2");
    // Column 4 is the serial. An ID and a serial are enough for a row to count.
    acc.SetInput(6, 4, "1002");
    CWorksheet& hammer = *book->GetSheet(2);
    hammer.SetInput(2, 1, "H1");
    // The serial in row 3 shows that reading ends at the first row without one instead of skipping
    // it.
    hammer.SetInput(3, 4, "77"); // row 2 has no serial: no rows
    std::string path = TempPath("list.xlsx");
    book->SaveAs(path.c_str());

    CImportSensorListFromExcel list;
    // The result is 0 although the Accel rows were read and stay available, so 0 does not mean
    // that the list is empty.
    EXPECT_EQ(list.Import(path.c_str()), 0); // no "Mic" sheet
    EXPECT_EQ(list.GetTitle(), "t");
    const auto& rows = list.GetRows(CImportSensorListFromExcel::kAccel);
    ASSERT_EQ(rows.GetCount(), 2);
    // The first index picks the column and the second the row, counted from 0.
    EXPECT_EQ(rows.arr[CImportSensorListFromExcel::kID][0], "AC1");
    EXPECT_EQ(rows.arr[CImportSensorListFromExcel::kSensitivity][0], "10.2");
    EXPECT_EQ(rows.arr[CImportSensorListFromExcel::kUnit][0], " g ");
    EXPECT_EQ(rows.arr[CImportSensorListFromExcel::kLimit][0], "500");
    EXPECT_EQ(rows.arr[CImportSensorListFromExcel::kComment][0], "note");
    EXPECT_EQ(rows.arr[CImportSensorListFromExcel::kSerial][1], "1002");
    EXPECT_EQ(list.GetRows(CImportSensorListFromExcel::kMic).GetCount(), 0);
    EXPECT_EQ(list.GetRows(CImportSensorListFromExcel::kHammer).GetCount(), 0);
    std::filesystem::remove(path);

    CImportSensorListFromExcel none;
    EXPECT_EQ(none.Import(path.c_str()), 0);
}

} // namespace ImportLPTableTest_cpp
