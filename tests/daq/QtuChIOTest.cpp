// The channel database's text and workbook imports, its export and the error report.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/SubsystemTable.h"
#include "daq/QtuChIO.h"
#include "daq/SensorIds.h"
#include "daq/SensorProject.h"
#include "platform/workbook/Workbook.h"
#include "support/TestContext.h"

namespace QtuChIOTest_cpp {

// The name follows the process ID directly, so "round.txt" becomes kv_qtuch_<pid>round.txt. The ID
// keeps test processes that run side by side from overwriting each other's files, and the
// extension stays last because some tests depend on it.
std::string TempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("kv_qtuch_") + std::to_string(::getpid()) + name))
        .string();
}

tagSENSORRECORD Sensor(const char* id) {
    tagSENSORRECORD r;
    r.strID = id;
    r.info.m_nQuantity = kSensorQtyAcceleration;
    r.info.m_fSensitivity = 1.0f;
    return r;
}

// A project with subsystems Plate and Box, sensors A1..A4 and a channel database.
struct QtuChIO : ::testing::Test {
    // Declared first, so it is built before the database and the import object and destroyed after
    // them.
    kvtest::CTestContext context;
    CHSEASubsystemTable subsystems;
    // Held by reference, not by value: the fixture's destructor gives the reference back with
    // ExternalRelease, so nothing here may delete it.
    CSensorProject* sensors = new CSensorProject;
    CQtuChDB db;
    CQtuChIO::CParams params;
    CQtuChIO io;

    QtuChIO() {
        subsystems.Add("Plate");
        subsystems.Add("Box");
        for (const char* id : {"A1", "A2", "A3", "A4"}) sensors->AddSensor(Sensor(id));
        params.m_pChDB = &db;
        params.m_pSensors = sensors;
        params.m_pSubsystems = &subsystems;
        // io works on this very struct. The tests change params.m_strPath afterwards and the next
        // Export or Import uses the new path, without another SetParams.
        io.SetParams(&params);
    }
    ~QtuChIO() override { sensors->ExternalRelease(); }

    // The channel is zero-based here, while the files count from one: channel 1 is written as 2.
    void AddRecord(const char* sub, const char* serial, int channel, const char* sensor) {
        auto* p = new CQtuChDB::CItem;
        p->m_strSubsystem = sub;
        p->m_strQtuSerial = serial;
        p->m_nChannel = static_cast<BYTE>(channel);
        p->m_strSensor = sensor;
        db.GetItemList()->Add(p);
    }
    CString Report() const {
        CString s;
        io.GetErrRep()->GetReport(s);
        return s;
    }
    // Binary mode keeps each "\r\n" as given. The stream is a temporary, so the file is closed and
    // complete before the caller goes on to import it.
    void WriteText(const std::string& path, const char* text) { std::ofstream(path, std::ios::binary) << text; }
};

TEST_F(QtuChIO, ExportThenImportGivesTheSortedRecordsTheTitleAndTheBundles) {
    // Added out of order on purpose: the export must keep this order and the import must sort it.
    AddRecord("Plate", "00012", 1, "A2");
    AddRecord("Box", "00007", 0, "A3");
    AddRecord("Plate", "00012", 0, "A1");
    std::string path = TempPath("round.txt");
    params.m_strPath = path.c_str();
    ASSERT_TRUE(io.Export("title 1"));
    {
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        // Eleven characters are the mark "#@", the seven of "title 1" and the line end.
        EXPECT_EQ(text.substr(0, 11), "#@title 1\r\n");
        // The first record added follows the column heads at once, which shows that the export
        // does not sort.
        EXPECT_NE(text.find("[Subsystem]\t[QTU SN]\t[QTU CH]\t[Sensor]\r\nPlate\t00012\t2\tA2\r\n"), std::string::npos);
    }
    // Emptied so that the records checked below can only come from the file.
    db.GetItemList()->RemoveAll();
    CString strVersion;
    ASSERT_TRUE(io.Import(strVersion)) << Report().str();
    EXPECT_EQ(Report(), "### NO ERROR ###\r\n");
    EXPECT_EQ(strVersion, "title 1");
    CQtuChDB::CItemList* list = db.GetItemList();
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetAt(0)->m_strSubsystem, "Box");
    EXPECT_EQ(list->GetAt(1)->m_strSensor, "A1");
    EXPECT_EQ(list->GetAt(2)->m_strSensor, "A2");
    // The bundle's ID is the unit's serial followed by "-1". Its sensors stand at their channel's
    // position, A1 at 0 and A2 at 1, although the file lists A2 first.
    CSensorBundle* b = sensors->FindBundle("00012-1");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->GetSensorCount(), 2);
    EXPECT_EQ(b->GetSensorID(0), "A1");
    EXPECT_EQ(b->GetSensorID(1), "A2");
    std::filesystem::remove(path);
}

TEST_F(QtuChIO, TextErrorsAreReportedByKindWithTheFailingField) {
    std::string path = TempPath("errors.txt");
    // Sensor missing (kind 7) before a subsystem missing (kind 4); channel 3 (kind 6); a short
    // line (kind 3); two tabs in a row still give four fields; no title keeps the default.
    WriteText(path, "# c\r\nPlate\t12\t1\tNone\r\nNobody\t12\t1\tA1\r\nPlate\t12\t3\tA1\r\nPlate\t12\r\n"
                    "Box\t\t5\t2\tA4\r\n");
    params.m_strPath = path.c_str();
    CString strVersion;
    EXPECT_FALSE(io.Import(strVersion));
    EXPECT_EQ(strVersion, "UNKNOWN");
    EXPECT_EQ(Report(), "### DATA IS MISSING ###\r\n[Line#]\t[Line Text]\r\n5\tPlate\t12\r\n\r\n"
                        "### SUBSYSTEM NOT FOUND ###\r\n[Subsystem]\t[QTU SN]\t[QTU CH]\t[Sensor ID]\r\nNobody\r\n\r\n"
                        "### INVALID QTU CH ###\r\n[Subsystem]\t[QTU SN]\t[QTU CH]\t[Sensor ID]\r\n3\r\n\r\n"
                        "### SENSOR NOT FOUND ###\r\n[Subsystem]\t[QTU SN]\t[QTU CH]\t[Sensor ID]\r\nNone\r\n\r\n");
    // Import returns false, yet the one good line is stored. Its serial 5 is padded to "00005" and
    // its channel 2 becomes 1.
    ASSERT_EQ(db.GetItemList()->GetCount(), 1);
    EXPECT_EQ(db.GetItemList()->GetAt(0)->m_strQtuSerial, "00005");
    EXPECT_EQ(db.GetItemList()->GetAt(0)->m_nChannel, 1);
    // Channel 2 alone: an empty id first.
    CSensorBundle* b = sensors->FindBundle("00005-1");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->GetSensorCount(), 2);
    EXPECT_EQ(b->GetSensorID(0), "");
    EXPECT_EQ(b->GetSensorID(1), "A4");
    std::filesystem::remove(path);
}

// A text database saved under ".xlsx" reads as text; a real workbook of that name as a workbook
// (WorkbookRecordsBundlesAndStruckChannels).
TEST_F(QtuChIO, ATextFileNamedXlsxReadsAsText) {
    AddRecord("Plate", "00012", 0, "A1");
    std::string path = TempPath("text.xlsx");
    params.m_strPath = path.c_str();
    // Export writes text whatever the extension is, so Import has to judge this file by its
    // content.
    ASSERT_TRUE(io.Export("as text"));
    db.GetItemList()->RemoveAll();
    CString strVersion;
    ASSERT_TRUE(io.Import(strVersion)) << Report().str();
    EXPECT_EQ(strVersion, "as text");
    ASSERT_EQ(db.GetItemList()->GetCount(), 1);
    EXPECT_EQ(db.GetItemList()->GetAt(0)->m_strSensor, "A1");
    std::filesystem::remove(path);
}

TEST_F(QtuChIO, AnUnreadablePathKeepsTheRecords) {
    AddRecord("Plate", "00012", 0, "A1");
    // Both kinds of extension, and one in capitals, must fail the same way. No pass may change the
    // list, or the count of the next pass would be off.
    for (const char* name : {"missing.txt", "missing.xlsx", "missing.XLS"}) {
        std::string path = TempPath(name);
        params.m_strPath = path.c_str();
        CString strVersion;
        EXPECT_FALSE(io.Import(strVersion)) << name;
        EXPECT_EQ(db.GetItemList()->GetCount(), 1) << name;
        EXPECT_NE(Report().Find(path.c_str()), -1) << name;
    }
}

// The workbook of the test: sheet 7617 with its note, a merged serial, a struck channel.
std::string MakeWorkbook(const char* pszNote, bool bStrike) {
    // Cells are addressed as row, then column, and a rectangle as top, left, bottom, right: (5, 2)
    // is B5. The fields of a record run downwards as serial, channel, sensor and subsystem.
    auto book = CWorkbook::CreateNew(1);
    book->RenameSheet(1, "QTU Ch-Setting");
    CWorksheet& sheet = *book->GetSheet(1);
    // The note on A1 carries the version and the range to read, so each test steers the import
    // through this text.
    sheet.AddComment(1, 1, pszNote, "me");
    // Column B: serial 12 merged over rows 2-3, channel 1, A1, Plate; then serial 7, channel 2
    // (struck), A2, Box. Column C: serial 7, channel 2, A3, Box merged down to row 9.
    sheet.SetText(2, 2, "12");
    // A merged area counts as one field. Without that, row 3 would be taken as the channel and the
    // rest of the column would shift by one.
    sheet.Merge(CCellRect{2, 2, 3, 2});
    sheet.SetText(4, 2, "1");
    sheet.SetText(5, 2, "A1");
    sheet.SetText(6, 2, "Plate");
    sheet.SetText(7, 2, "7");
    sheet.SetText(8, 2, "2");
    if (bStrike) sheet.ChangeStyle(CCellRect{8, 2, 8, 2}, [](CWorkbookStyle& s) { s.strike = true; });
    sheet.SetText(9, 2, "A2");
    sheet.SetText(10, 2, "Box");
    sheet.SetText(2, 3, "7");
    sheet.SetText(3, 3, "2");
    sheet.SetText(4, 3, "A3");
    sheet.SetText(5, 3, "Box");
    sheet.Merge(CCellRect{5, 3, 9, 3});
    // Each call writes the same file, so a test must be done with one workbook before it makes the
    // next.
    std::string path = TempPath("book.xlsx");
    book->SaveAs(path.c_str());
    return path;
}

TEST_F(QtuChIO, WorkbookRecordsBundlesAndStruckChannels) {
    std::string path = MakeWorkbook("FILE_VERSION=x\nEXPORT_RANGE=B2:C9", true);
    params.m_strPath = path.c_str();
    sensors->AddBundle("00007-1")->AddSensor("A4"); // emptied: its unit is listed
    CString strVersion;
    ASSERT_TRUE(io.Import(strVersion)) << Report().str();
    EXPECT_EQ(strVersion, "x");
    CQtuChDB::CItemList* list = db.GetItemList();
    // Three records lie in the range, but the one with the struck channel is left out. It would
    // otherwise claim channel 2 of unit 7 together with A3.
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_EQ(list->GetAt(0)->m_strSubsystem, "Box");
    EXPECT_EQ(list->GetAt(0)->m_strQtuSerial, "00007");
    EXPECT_EQ(list->GetAt(0)->m_nChannel, 1);
    EXPECT_EQ(list->GetAt(0)->m_strSensor, "A3");
    EXPECT_EQ(list->GetAt(1)->m_strQtuSerial, "00012");
    CSensorBundle* b7 = sensors->FindBundle("00007-1");
    // The bundle is rebuilt from the records: A4 is gone, and the empty ID holds the place of the
    // unused first channel.
    ASSERT_EQ(b7->GetSensorCount(), 2);
    EXPECT_EQ(b7->GetSensorID(0), "");
    EXPECT_EQ(b7->GetSensorID(1), "A3");
    ASSERT_EQ(sensors->FindBundle("00012-1")->GetSensorCount(), 1);
    std::filesystem::remove(path);
}

TEST_F(QtuChIO, WorkbookErrorsCarryTheRecordAndAMissingRangeStops) {
    // A blank record below the two of column B reads as serial 0 with an empty channel.
    std::string path = MakeWorkbook("FILE_VERSION=x\nEXPORT_RANGE=B2:B14", false);
    params.m_strPath = path.c_str();
    CString strVersion;
    EXPECT_FALSE(io.Import(strVersion));
    // Unlike the text import, a workbook error shows the whole record, here with three empty
    // fields around the serial.
    EXPECT_EQ(Report(), "### INVALID QTU CH ###\r\n[Subsystem]\t[QTU SN]\t[QTU CH]\t[Sensor ID]\r\n\t00000\t\t\r\n\r\n");
    EXPECT_EQ(db.GetItemList()->GetCount(), 2);
    // The unit gets its bundle even though its only record was refused.
    EXPECT_NE(sensors->FindBundle("00000-1"), nullptr);
    std::filesystem::remove(path);

    AddRecord("Plate", "00012", 0, "A1");
    int nBefore = db.GetItemList()->GetCount();
    // No range at all, a range that is no cell area, and a space before the equals sign, which
    // keeps the key from being recognised.
    for (const char* note : {"FILE_VERSION=x", "EXPORT_RANGE=nowhere", "EXPORT_RANGE =B2:B3"}) {
        path = MakeWorkbook(note, false);
        params.m_strPath = path.c_str();
        EXPECT_FALSE(io.Import(strVersion)) << note;
        // The exact match shows that errors of the earlier import do not carry over.
        EXPECT_EQ(Report(), CString("### FAILED TO READ FILE ###\r\n[File Name]\r\n") + path.c_str() + "\r\n\r\n") << note;
        EXPECT_EQ(db.GetItemList()->GetCount(), nBefore) << note;
        std::filesystem::remove(path);
    }
}

// A workbook the engine refuses is reported with the engine's reason, and a record cell whose text
// holds a NUL (it would read as another text) with that cell; the project keeps its records.
TEST_F(QtuChIO, ARefusedWorkbookOrCellIsReportedWithTheCause) {
    AddRecord("Plate", "00012", 0, "A1");
    std::string path = MakeWorkbook("FILE_VERSION=x\nEXPORT_RANGE=B2:C9", false);
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The first half keeps the beginning of the file but loses the zip directory at its end, so
    // the engine cannot open it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    params.m_strPath = path.c_str();
    CString strVersion;
    EXPECT_FALSE(io.Import(strVersion));
    EXPECT_NE(Report().Find(CString(path.c_str()) + "\tThe workbook \"" + path.c_str() + "\" cannot be read: "), -1) << Report();
    EXPECT_EQ(db.GetItemList()->GetCount(), 1);

    path = MakeWorkbook("FILE_VERSION=x\nEXPORT_RANGE=B2:C9", false);
    auto book = CWorkbook::Load(path.c_str());
    // The length 9 is needed: without it the string would end at the NUL and hold just "A1", a
    // sensor the project knows.
    book->GetSheet(1)->SetText(5, 2, std::string("A1\0 spare", 9));
    book->SaveAs(path.c_str());
    EXPECT_FALSE(io.Import(strVersion));
    EXPECT_NE(Report().Find("### FAILED TO READ FILE ###"), -1) << Report();
    EXPECT_NE(Report().Find("The cell B5 of the sheet \"QTU Ch-Setting\""), -1) << Report();
    EXPECT_NE(Report().Find("NUL"), -1) << Report();
    EXPECT_EQ(db.GetItemList()->GetCount(), 1);
    EXPECT_EQ(db.GetItemList()->GetAt(0)->m_strSensor, "A1");
    std::filesystem::remove(path);
}

} // namespace QtuChIOTest_cpp
