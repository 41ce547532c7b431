// Update logs: records, archive form (schemas 9 and 10) and the text block of the update log file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/ElementKinds.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/LogFile.h"
#include "core/SubsystemTable.h"
#include "core/OctaveManager.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "solver/HSEAGeneralData.h"
#include "solver/UpdateLog.h"

namespace {

using Bytes_UpdateLog = std::vector<BYTE>;

// Little helpers to write the expected bytes by hand.
struct ByteWriter {
    // The writer functions append here and return *this, so a whole record can be chained in one
    // statement. Tests compare this buffer directly with the stored bytes.
    Bytes_UpdateLog b;
    ByteWriter& u16(unsigned v) {
        b.push_back(static_cast<BYTE>(v));
        b.push_back(static_cast<BYTE>(v >> 8));
        return *this;
    }
    // Four bytes, low byte first, whatever the size of unsigned long on the platform. kStamp,
    // 1000000000 or 0x3B9ACA00, becomes 00 CA 9A 3B, so the time stamp takes 32 bits in the
    // expected archive.
    ByteWriter& u32(unsigned long v) {
        for (int i = 0; i < 4; i++) b.push_back(static_cast<BYTE>(v >> (8 * i)));
        return *this;
    }
    // Copies the double as it lies in memory, so these eight bytes follow the byte order of the
    // machine, while u16 and u32 fix theirs by shifting.
    ByteWriter& f64(double d) {
        BYTE raw[8];
        std::memcpy(raw, &d, 8);
        b.insert(b.end(), raw, raw + 8);
        return *this;
    }
    // The size is cut to one byte, so a text of 256 characters would claim length 0 and put all
    // that follows out of step. An empty text is a single zero byte.
    ByteWriter& str(const std::string& s) {  // short strings: one length byte
        b.push_back(static_cast<BYTE>(s.size()));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // The mark 0xFFFF announces a class by name; schema and name length follow as 16-bit values,
    // and the name has no terminator. Schema 10 of CUpdateLog starts FF FF 0A 00 0A 00, as the
    // name has ten letters too.
    ByteWriter& classTag(unsigned schema, const std::string& name) {
        u16(0xFFFF).u16(schema).u16(static_cast<unsigned>(name.size()));
        b.insert(b.end(), name.begin(), name.end());
        return *this;
    }
};

// Goes through WriteObject and not Serialize, so that the result starts with the class tag that
// LogBody writes by hand.
Bytes_UpdateLog StoreObject_UpdateLog(const CObject* p) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(p);
        // The archive buffers its output; closing it moves the last bytes into the memory file
        // before GetData and GetLength are asked.
        ar.Close();
    }
    const BYTE* data = file.GetData();
    // The bytes are copied out because the buffer of the memory file goes away with the file on
    // return.
    return Bytes_UpdateLog(data, data + file.GetLength());
}

// Takes the bytes by value because the memory file wants a buffer it may write to, and keeps them
// alive while the archive reads. The caller owns the log returned, hence the LogPtr around each
// call. A CArchiveException passes through to the caller.
CUpdateLog* LoadLog(Bytes_UpdateLog bytes) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return static_cast<CUpdateLog*>(ar.ReadObject(RUNTIME_CLASS(CUpdateLog)));
}

struct LogRelease {
    void operator()(CUpdateLog* p) const {
        if (p) p->InternalRelease();
    }
};
using LogPtr = std::unique_ptr<CUpdateLog, LogRelease>;

constexpr long kStamp = 1000000000;  // 2001-09-09 01:46:40 UTC

// Time stamp 1000000000, serial 3, "Model Adjustment", then the records as given.
ByteWriter LogBody(unsigned schema, unsigned count) {
    // The count is what the header claims, not what follows: callers append the records
    // themselves. A damaged log is therefore made by passing a count that the records do not
    // match.
    ByteWriter w;
    w.classTag(schema, "CUpdateLog").u32(kStamp).u32(3).str("Model Adjustment").u32(count);
    return w;
}

TEST(UpdateLog, NewLogAndRecords) {
    LogPtr log(new CUpdateLog);
    EXPECT_EQ(log->GetUpdateNumber(), 0);
    EXPECT_EQ(log->GetUpdateCount(), 0);
    EXPECT_EQ(log->GetOwnerModel(), nullptr);
    // Two seconds of tolerance, since the log took its time a moment before the clock is read
    // here.
    EXPECT_LE(std::labs(static_cast<long>(log->GetTime().GetTime() - CTime::GetCurrentTime().GetTime())), 2);
    EXPECT_EQ(log->GetClassName(), "CUpdateLog");

    UPDATE fresh;
    EXPECT_EQ(fresh.Type, -1);
    EXPECT_EQ(fresh.Band, 0);

    log->AddUpdate("P1-F", "P2-F", UPDATE_DIRECT_CLF, 2, 0.01);
    log->AddUpdate("P2-F", "P2-F", UPDATE_TOTAL_DLF, 3, 0.02);
    log->AddUpdate("P3-F", "P3-F", UPDATE_MODAL_DENSITY, 4, 0.5);
    // Three records have the indices 0 to 2, so 3 is the first one past the end. Reading out of
    // range gives null, removing gives FALSE, and the count stays at 3.
    EXPECT_EQ(log->GetUpdate(3), nullptr);
    EXPECT_EQ(log->GetUpdate(-1), nullptr);
    EXPECT_FALSE(log->RemoveUpdate(3));
    EXPECT_FALSE(log->RemoveUpdate(-1));
    EXPECT_EQ(log->GetUpdateCount(), 3);
    EXPECT_TRUE(log->HasUpdateOfBand(3));
    EXPECT_FALSE(log->HasUpdateOfBand(5));

    // Removal closes the gap and keeps the order.
    EXPECT_TRUE(log->RemoveUpdate(1));
    // ASSERT and not EXPECT: with fewer records GetUpdate(1) would be null and the lines below
    // would dereference it.
    ASSERT_EQ(log->GetUpdateCount(), 2);
    EXPECT_EQ(log->GetUpdate(0)->Name1, "P1-F");
    EXPECT_EQ(log->GetUpdate(1)->Name1, "P3-F");
    // AddUpdate was given 0.5 as the new value; the old value stays 0.0 until someone sets it in
    // the record.
    EXPECT_EQ(log->GetUpdate(1)->OldValue, 0.0);
    log->RemoveAllUpdates();
    EXPECT_EQ(log->GetUpdateCount(), 0);
}

TEST(UpdateLog, TypeLabels) {
    // The codes 3 and 8 lie between or next to labelled ones and still give dashes. Code 8 is
    // UPDATE_GLOBAL_CLF_OF_SOURCE, as the archive test below shows, and -1 is the type of a fresh
    // record.
    const std::pair<int, const char*> cases[] = {
        {0, "Direct CLF"}, {1, "Global CLF"},    {2, "Total DLF"},   {3, "---"}, {4, "Internal CLF"},
        {5, "Modal Density"}, {6, "Wave Number"}, {7, "Eta Matrix"}, {8, "---"}, {-1, "---"}, {9, "---"},
    };
    for (auto [type, label] : cases) EXPECT_STREQ(GetUpdateTypeName(type), label) << type;
}

// Storing and loading are both held against bytes written by hand. A plain round trip would not
// notice a mistake made the same way in both directions.
TEST(UpdateLogArchive, StoresTheHandMadeBytes) {
    LogPtr log(new CUpdateLog);
    log->SetTime(CTime(kStamp));
    log->SetUpdateNumber(3);
    log->SetComments("Model Adjustment");
    UPDATE* u = log->AddUpdate("Plate1-F", "Cav1-", UPDATE_GLOBAL_CLF_OF_SOURCE, 12, 1e-3, "Plate2");
    // AddUpdate has no argument for the old value, so it is set through the record it returns.
    u->OldValue = 0.5;
    log->AddUpdate("Cav1-", "Cav1-", UPDATE_TOTAL_DLF, 0, 0.25);

    ByteWriter w = LogBody(10, 2);
    // A schema 10 record is three names, type and band as 32-bit values, then the old value before
    // the new one. This one takes 9 + 6 + 7 + 4 + 4 + 8 + 8 = 46 bytes.
    w.str("Plate1-F").str("Cav1-").str("Plate2").u32(8).u32(12).f64(0.5).f64(1e-3);
    // The third name was left out of the call and is stored as one zero byte, and the untouched
    // old value as 0.0.
    w.str("Cav1-").str("Cav1-").str("").u32(2).u32(0).f64(0.0).f64(0.25);
    EXPECT_EQ(StoreObject_UpdateLog(log.get()), w.b);

    // And back: every field of every record.
    LogPtr back(LoadLog(w.b));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetTime().GetTime(), kStamp);
    EXPECT_EQ(back->GetUpdateNumber(), 3);
    EXPECT_EQ(back->GetComments(), "Model Adjustment");
    EXPECT_EQ(back->GetOwnerModel(), nullptr);
    ASSERT_EQ(back->GetUpdateCount(), 2);
    const UPDATE* r = back->GetUpdate(0);
    EXPECT_EQ(r->Name1, "Plate1-F");
    EXPECT_EQ(r->Name2, "Cav1-");
    EXPECT_EQ(r->Name3, "Plate2");
    EXPECT_EQ(r->Type, 8);
    EXPECT_EQ(r->Band, 12);
    // Exact comparison is right here even for 1e-3, because the eight bytes of a double are stored
    // whole and nothing is rounded.
    EXPECT_EQ(r->OldValue, 0.5);
    EXPECT_EQ(r->NewValue, 1e-3);
}

TEST(UpdateLogArchive, SchemaNineLoadsWithEmptyThirdNamesAndStoresAsTen) {
    ByteWriter old = LogBody(9, 2);
    // In schema 9 the type follows the second name directly. A loader that expected a third name
    // would take the first byte of type 0 for an empty name and read the fields after it one byte
    // off.
    old.str("P1-F").str("P2-F").u32(0).u32(5).f64(0.001).f64(0.002);
    old.str("P2-F").str("P2-F").u32(2).u32(6).f64(0.01).f64(0.03);
    LogPtr log(LoadLog(old.b));
    ASSERT_TRUE(log);
    ASSERT_EQ(log->GetUpdateCount(), 2);
    for (int i = 0; i < 2; i++) EXPECT_EQ(log->GetUpdate(i)->Name3, "");
    EXPECT_EQ(log->GetUpdate(1)->Band, 6);
    EXPECT_EQ(log->GetUpdate(1)->NewValue, 0.03);

    // Storing does not keep the schema that was loaded: the tag says 10 and each of the two
    // records grows by the zero byte of its empty third name.
    ByteWriter now = LogBody(10, 2);
    now.str("P1-F").str("P2-F").str("").u32(0).u32(5).f64(0.001).f64(0.002);
    now.str("P2-F").str("P2-F").str("").u32(2).u32(6).f64(0.01).f64(0.03);
    EXPECT_EQ(StoreObject_UpdateLog(log.get()), now.b);
}

TEST(UpdateLogArchive, LoadingAppendsToTheRecordsHeld) {
    ByteWriter w = LogBody(10, 1);
    w.str("A-F").str("B-F").str("").u32(0).u32(1).f64(0).f64(1);
    LogPtr log(new CUpdateLog);
    log->AddUpdate("X-F", "Y-F", 0, 0, 1.0);
    CMemFile file(w.b.data(), static_cast<UINT>(w.b.size()));
    CArchive ar(&file, CArchive::load);
    UINT schema = 0;
    // ReadObject would make a new log, so the test reads the class tag itself and hands the schema
    // to the archive. Serialize needs it there to know the form of the records that follow.
    ar.ReadClass(RUNTIME_CLASS(CUpdateLog), &schema);
    ar.SetObjectSchema(schema);
    log->Serialize(ar);
    ASSERT_EQ(log->GetUpdateCount(), 2);
    EXPECT_EQ(log->GetUpdate(0)->Name1, "X-F");
    EXPECT_EQ(log->GetUpdate(1)->Name1, "A-F");
    // Records add up, but the header fields are replaced: the serial number was 0 before and is
    // now the 3 of the archive.
    EXPECT_EQ(log->GetUpdateNumber(), 3);
}

TEST(UpdateLogArchive, DamagedCountsAreRefused) {
    // A record count far beyond the bytes that follow, and a log cut inside a record.
    ByteWriter huge = LogBody(10, 0x7FFFFFFF);
    // The LogPtr takes the log in case the load should return one after all, so a failing test
    // releases it.
    EXPECT_THROW(LogPtr(LoadLog(huge.b)), CArchiveException);
    ByteWriter cut = LogBody(10, 2);
    // The header claims two records, and the second breaks off after its first name.
    cut.str("A-F").str("B-F").str("").u32(0).u32(1).f64(0).f64(1).str("C-F");
    EXPECT_THROW(LogPtr(LoadLog(cut.b)), CArchiveException);
}

// The records of a log as "name1>name2 type band value" lines.
std::vector<std::string> Records(const CUpdateLog& log) {
    std::vector<std::string> lines;
    for (int i = 0; i < log.GetUpdateCount(); i++) {
        const UPDATE* u = log.GetUpdate(i);
        CString line;
        // The names are cast because Format takes a variable argument list, which does no
        // conversion from a string object.
        line.Format("%s>%s %d %d %g", static_cast<LPCTSTR>(u->Name1), static_cast<LPCTSTR>(u->Name2), u->Type,
                    u->Band, u->NewValue);
        lines.push_back(line.str());
        // The helper also checks what its lines leave out, so it suits only logs whose records
        // have neither an old value nor a third name.
        EXPECT_EQ(u->OldValue, 0.0);
        EXPECT_EQ(u->Name3, "");
    }
    return lines;
}

TEST(UpdateLogBuild, RecordsForPositiveValuesInWalkOrder) {
    CHSEASubsystemTable table;
    table.Add("A-F");
    table.Add("B-");
    LogPtr log(new CUpdateLog);

    // Matrix: row by row, column by column, band by band; 0 and negative values make none.
    CHSEAMatrixFunction matrix("M", &table, &table, 2, nullptr, kKindClfDlfMatrix);
    *matrix.GetValuePtr(0, 0, 0) = 0.01;   // A diagonal, band 0
    *matrix.GetValuePtr(1, 0, 1) = 0.002;  // A to B, band 1
    *matrix.GetValuePtr(0, 1, 0) = -0.5;
    *matrix.GetValuePtr(1, 1, 1) = 0.0;
    *matrix.GetValuePtr(0, 1, 1) = 0.03;
    EXPECT_TRUE(log->AddFromMatrix(&matrix));
    // The indices are band, row, column: (0, 1, 1) is the diagonal cell of B- in band 0. A
    // diagonal cell becomes a total DLF, type 2, with the same name twice; another cell becomes a
    // direct CLF, type 0, from row to column.
    EXPECT_EQ(Records(*log), (std::vector<std::string>{"A-F>A-F 2 0 0.01", "A-F>B- 0 1 0.002", "B->B- 2 0 0.03"}));

    // Vector: subsystem by subsystem, band by band, with the type given.
    log->RemoveAllUpdates();
    CHSEAVectorFunction vector("n", &table, 2, nullptr, kKindModalDensity);
    *vector.GetValuePtr(1, 0) = 5.0;
    *vector.GetValuePtr(0, 1) = 7.0;
    *vector.GetValuePtr(1, 1) = 8.0;
    EXPECT_TRUE(log->AddFromVector(&vector, UPDATE_MODAL_DENSITY));
    // Here the indices are band, subsystem. The 5.0 of A-F in band 1 comes before the 7.0 of B- in
    // band 0 because the subsystem is the outer loop.
    EXPECT_EQ(Records(*log), (std::vector<std::string>{"A-F>A-F 5 1 5", "B->B- 5 0 7", "B->B- 5 1 8"}));

    // A group of spectra: CLF spectra give both directions, direction 0 first; DLF spectra
    // give total DLFs; other children are skipped.
    log->RemoveAllUpdates();
    CMElement group("G", nullptr, 0);
    auto* clf = new CHSEAClfFunction("CLF", "P1-F", "P2-F", 2, &group, kKindClf);
    group.AddChild(clf);
    *clf->GetClfValuePtr(1, 0) = 0.1;
    *clf->GetClfValuePtr(0, 1) = 0.2;
    *clf->GetClfValuePtr(1, 1) = 0.3;
    auto* dlf = new CHSEADlfFunction("DLF", "P3-F", 2, &group, kKindTotalDlf);
    group.AddChild(dlf);
    *dlf->GetValuePtr(0) = 0.04;
    // A child of a third kind: both walks below must pass over it, and each must pass over the
    // spectra meant for the other.
    group.AddChild(new CMElement("other", &group, 7));
    EXPECT_TRUE(log->AddFromClfFunctions(&group, UPDATE_GLOBAL_CLF));
    EXPECT_TRUE(log->AddFromDlfFunctions(&group));
    // The indices of a CLF value are band, direction. Direction 1 swaps the names, so (0, 1) = 0.2
    // is listed as P2-F>P1-F in band 0, after direction 0 is done.
    EXPECT_EQ(Records(*log), (std::vector<std::string>{"P1-F>P2-F 1 1 0.1", "P2-F>P1-F 1 0 0.2", "P2-F>P1-F 1 1 0.3",
                                                      "P3-F>P3-F 2 0 0.04"}));
    EXPECT_FALSE(log->AddFromMatrix(nullptr));
}

TEST(UpdateLogBuild, DataSetsUntilOneCannotBeTaken) {
    CHSEASubsystemTable table;
    table.Add("A-F");
    auto release = [](CMElement* p) { p->InternalRelease(); };
    std::unique_ptr<CMElement, decltype(release)> model(new CMElement("model", nullptr, kKindHybridModel),
                                                        release);

    // Kind 2: CLF spectra as direct CLFs; kind 3: total DLFs; kind 1: its CLF/DLF matrix.
    std::unique_ptr<CHSEAGeneralData, decltype(release)> clfs(new CHSEAGeneralData("clfs", nullptr, 7, nullptr), release);
    clfs->SetDataType(2);
    auto* clf = new CHSEAClfFunction("CLF", "A-F", "B-F", 1, clfs.get(), kKindClf);
    *clf->GetClfValuePtr(0, 1) = 0.5;
    clfs->AddChild(clf);
    std::unique_ptr<CHSEAGeneralData, decltype(release)> dlfs(new CHSEAGeneralData("dlfs", nullptr, 7, nullptr), release);
    dlfs->SetDataType(3);
    auto* dlf = new CHSEADlfFunction("DLF", "B-F", 1, dlfs.get(), kKindTotalDlf);
    *dlf->GetValuePtr(0) = 0.25;
    dlfs->AddChild(dlf);
    std::unique_ptr<CHSEAGeneralData, decltype(release)> matrix(new CHSEAGeneralData("m", nullptr, 7, nullptr), release);
    matrix->SetDataType(1);
    auto* m = new CHSEAMatrixFunction("M", &table, &table, 1, matrix.get(), kKindClfDlfMatrix);
    *m->GetValuePtr(0, 0, 0) = 0.125;
    matrix->AddChild(m);
    std::unique_ptr<CHSEAGeneralData, decltype(release)> other(new CHSEAGeneralData("o", nullptr, 7, nullptr), release);
    other->SetDataType(5);
    std::unique_ptr<CHSEAGeneralData, decltype(release)> noMatrix(new CHSEAGeneralData("e", nullptr, 7, nullptr), release);
    noMatrix->SetDataType(1);

    CMElementList list;
    for (CMElement* p : {model.get(), static_cast<CMElement*>(clfs.get()), static_cast<CMElement*>(dlfs.get()),
                         static_cast<CMElement*>(matrix.get())})
        list.Add(p);
    LogPtr log(new CUpdateLog);
    // The first element is the model itself and makes no record; the data sets are taken from the
    // second place on. The same model further down the list ends the walk, as the loop below
    // shows.
    EXPECT_TRUE(log->AddFromDataSets(&list));
    EXPECT_EQ(Records(*log), (std::vector<std::string>{"B-F>A-F 0 0 0.5", "B-F>B-F 2 0 0.25", "A-F>A-F 2 0 0.125"}));

    // A data set of another kind, a general set without its matrix or an element that is no
    // data set stops the walk; what was made before stays.
    for (CMElement* stop : {static_cast<CMElement*>(other.get()), static_cast<CMElement*>(noMatrix.get()), model.get()}) {
        CMElementList stopped;
        stopped.Add(model.get());
        stopped.Add(clfs.get());
        stopped.Add(stop);
        // This data set would add B-F>B-F if the walk went on, so its missing record proves that
        // the walk ended at the element before it.
        stopped.Add(dlfs.get());
        // The log is used again in each round and the build calls append, so the records of the
        // round before must go first.
        log->RemoveAllUpdates();
        EXPECT_FALSE(log->AddFromDataSets(&stopped));
        EXPECT_EQ(Records(*log), (std::vector<std::string>{"B-F>A-F 0 0 0.5"}));
    }
}

// Runs the body with the local time zone set to UTC, so that the logged dates are fixed.
class UtcClock : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        // Whether TZ existed is kept apart from its text, because putting back an unset variable
        // means removing it.
        m_hadTz = tz != nullptr;
        // The text is copied now, since the setenv below may change the memory that getenv pointed
        // to.
        if (tz) m_oldTz = tz;
        setenv("TZ", "UTC", 1);
        // The C library takes over a changed TZ for sure only after tzset, hence the call here and
        // again in TearDown.
        tzset();
    }
    void TearDown() override {
        if (m_hadTz)
            setenv("TZ", m_oldTz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool m_hadTz = false;
    std::string m_oldTz;
};

// Binary mode keeps the line ends as they are, so the comparison is byte by byte. A file that
// cannot be opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using UpdateLogText = UtcClock;

TEST_F(UpdateLogText, ThreeLogsMatchTheExpectedFile) {
    COctaveManager bands;
    // The arguments are centre, lower and upper limit. These three calls make the bands 0 to 2, so
    // the bands 7 and -1 used below lie outside on either side.
    bands.AddBand(400.0, 355.0, 447.0);
    bands.AddBand(500.0, 447.0, 562.0);
    bands.AddBand(630.0, 562.0, 708.0);

    std::vector<LogPtr> logs;
    for (int i = 0; i < 3; i++) {
        logs.emplace_back(new CUpdateLog);
        logs.back()->SetUpdateNumber(i + 1);
        // One hour apart, so the logs are dated 01:46:40, 02:46:40 and 03:46:40 UTC and a mixed-up
        // order would show.
        logs.back()->SetTime(CTime(kStamp + 3600L * i));
    }
    logs[0]->SetComments("Model Adjustment");
    logs[0]->AddUpdate("Plate1-F", "Cav1-", UPDATE_ETA_MATRIX, 1, 1.5e-10);
    logs[1]->SetComments("Manual (MIP)");
    UPDATE* u = logs[1]->AddUpdate("Plate1-F", "Plate2-F", UPDATE_DIRECT_CLF, 2, 0.002);
    u->OldValue = 0.001;
    logs[1]->AddUpdate("Plate2-F", "Plate2-F", UPDATE_TOTAL_DLF, 0, 0.0125);
    logs[1]->AddUpdate("Cav1-", "Cav1-", UPDATE_MODAL_DENSITY, 7, 12.5);  // band out of range
    logs[2]->AddUpdate("Plate1-F", "Cav1-", UPDATE_GLOBAL_CLF_OF_SOURCE, 0, 3e-4, "Plate2");
    logs[2]->AddUpdate("Plate1-F", "Cav1-", UPDATE_UNUSED, -1, 1.0);

    CString path = CreateTempFile("upd");
    {
        CLogFile file(path, nullptr);
        file.SeekToEnd();
        for (auto& log : logs) file.WriteString(log->FormatText("SEA Model 1", &bands));
    }
    // The block above has ended, so the log file is closed and its text written out before it is
    // read back.
    EXPECT_EQ(ReadAll(path.str()), ReadAll((std::string(KV_FIXTURES_DIR) + "/update_log_three.txt").c_str()));
    // EXPECT above lets the test run on, so the temporary file is removed even when the texts
    // differ.
    CFile::Remove(path);
}

} // namespace
