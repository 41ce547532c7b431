// The data-set base: archive forms of every schema, serial numbers, the text header, the
// connection cube and the child lookups.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "DataSetTestUtil.h"
#include "core/ElementKinds.h"
#include "support/ScriptedHost.h"
#include "app/OrvaneApp.h"
#include "core/GfxCalc.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEAData.h"
#include "core/HSEADlfFunction.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "platform/base/Path.h"

// The tests live in the helpers' namespace, so that its helpers are found before any other
// helper of the same name.
namespace dstest {

// A data set of its own class schema that fills the connection cube in Recompute: 1 for the
// pairs it was told, 16 for pairs coupled the other way.
class CFlagData : public CHSEAData {
    // Serial support lets the archive create the object by class name, which is why the class also
    // needs a constructor without arguments.
    DECLARE_SERIAL(CFlagData)
public:
    CFlagData() = default;
    CFlagData(LPCTSTR name, COctaveManager* bands) : CHSEAData(name, 90, nullptr, bands) {}
    struct Flag {
        int i, j, band;
        BYTE value;
    };
    std::vector<Flag> flags;
    int recomputes = 0;
    UINT loadedSchema = 0; // what the derived part reads after the data-set part
    // The base part must come first, since it was stored first. In MFC, asking for the schema
    // resets it, so the second request here works only if the base part puts the number back after
    // its own read.
    void Serialize(CArchive& ar) override {
        CHSEAData::Serialize(ar);
        if (ar.IsLoading()) loadedSchema = ar.GetObjectSchema();
    }
    // Writes the flags into the cube and counts its calls, so a test can tell whether
    // SetConnectionInfo got as far as calling it.
    BOOL Recompute() override {
        recomputes++;
        for (const Flag& f : flags)
            SetConnectionFlag(f.i, f.j, f.band, f.value);
        return TRUE;
    }
};
// The number 23 is higher than the 20 of the data set's own class. The base part therefore meets a
// schema it does not define and must read it as the current layout.
IMPLEMENT_SERIAL(CFlagData, CHSEAData, VERSIONABLE_SCHEMA | 23)

namespace {

// Binary mode keeps the line ends as they are, so the header test can compare "\r\n" exactly.
std::string ReadFile(const CString& path) {
    std::ifstream in(path.GetString(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Binary mode again: some cases use a bare "\n" and others "\r\n", and both must reach the reader
// unchanged.
void WriteFile(const CString& path, const std::string& text) {
    std::ofstream out(path.GetString(), std::ios::binary);
    out << text;
}

// Builds bands of domain 0 from start to end, both included: 100 to 160 gives 100, 125 and 160.
// The caller owns the result and must give it back with ExternalRelease.
COctaveManager* ThirdOctaves(double start, double end) {
    std::vector<double> c, l, u;
    BuildStandardBands(0, start, end, c, l, u);
    auto* bands = new COctaveManager;
    bands->SetBands(0, c, l, u);
    return bands;
}

// A null table gives an empty list, so a comparison fails cleanly instead of crashing the run.
std::vector<std::string> Names(CHSEASubsystemTable* table) {
    std::vector<std::string> v;
    for (int i = 0; table && i < table->GetCount(); i++)
        v.push_back(table->GetName(i).str());
    return v;
}

// The destructor also runs when an ASSERT leaves the test early. Do not copy an Owned: both copies
// would release the same object.
struct Owned { // releases a command target at the end of a test
    CCmdTarget* p;
    ~Owned() {
        if (p) p->ExternalRelease();
    }
};

// ---- archive ------------------------------------------------------------------------------------

TEST(DataSetArchive, CurrentSchemaLoadsAndStoresTheSameBytes) {
    std::vector<double> centres{125, 250}, lowers{88, 177}, uppers{177, 355};
    for (bool withBands : {true, false}) {
        ArchiveBytes a;
        a.NewClass("CHSEAData", 20).Element("Model", kKindHybridModel, 0).SubsystemTable({"P1", "P2"});
        // These three numbers are the serial number, the creation time and the merge order. They
        // are checked one by one below, so a swap in the reading order shows up.
        a.Dword(41).Dword(1700000000).Dword(3);
        // The band set comes last in the record. A data set without one stores a null object
        // there, not an empty band set.
        if (withBands)
            a.NewClass("COctaveManager", 1).Dword(1).Doubles(centres).Doubles(lowers).Doubles(uppers);
        else
            a.Null();
        auto* data = static_cast<CHSEAData*>(LoadObject(a.b, RUNTIME_CLASS(CHSEAData)));
        ASSERT_NE(data, nullptr);
        Owned hold{data};
        EXPECT_EQ(data->GetName(), "Model");
        EXPECT_EQ(data->GetID(), kKindHybridModel);
        EXPECT_EQ(Names(data->GetSubsystemTable()), (std::vector<std::string>{"P1", "P2"}));
        EXPECT_EQ(data->GetSerialNumber(), 41);
        EXPECT_EQ(data->GetCreationTime().GetTime(), 1700000000);
        EXPECT_EQ(data->GetMergeOrder(), 3);
        EXPECT_TRUE(data->HasMergeOrder());
        if (withBands) {
            ASSERT_NE(data->GetOctaveManager(), nullptr);
            EXPECT_EQ(data->GetOctaveManager()->GetDomainType(), 1);
            EXPECT_EQ(data->GetOctaveManager()->GetCentres(), centres);
            EXPECT_EQ(data->GetOctaveManager()->GetUppers(), uppers);
        } else {
            EXPECT_EQ(data->GetOctaveManager(), nullptr);
        }
        // Storing the loaded object must give back the handwritten bytes. A change to the current
        // layout without a new schema number fails here.
        EXPECT_EQ(StoreObject(data), a.b) << "with bands " << withBands;
    }
}

TEST(DataSetArchive, OldSchemasGetStandardBands) {
    // Schema 15: serial number, time, merge order, domain, start, end.
    ArchiveBytes a15;
    a15.NewClass("CHSEAData", 15).Element("Old", kKindHybridModel, 0).SubsystemTable({"A"});
    // The merge order 0xFFFFFFFF reads back as -1, the value for none. Domain 1 from 125 to 4000
    // becomes the six octave bands expected below.
    a15.Dword(9).Dword(1600000000).Dword(0xFFFFFFFF).Dword(1).Double(125).Double(4000);
    // Schema 5: merge order, start, end; the constructor's serial number and time stay.
    ArchiveBytes a5;
    a5.NewClass("CHSEAData", 5).Element("Older", kKindHybridModel, 0).SubsystemTable({"A", "B"});
    a5.Dword(2).Double(100).Double(5000);

    auto* d15 = static_cast<CHSEAData*>(LoadObject(a15.b, RUNTIME_CLASS(CHSEAData)));
    Owned h15{d15};
    EXPECT_EQ(d15->GetSerialNumber(), 9);
    EXPECT_EQ(d15->GetCreationTime().GetTime(), 1600000000);
    EXPECT_EQ(d15->GetMergeOrder(), -1);
    EXPECT_EQ(d15->GetOctaveManager()->GetDomainType(), 1);
    EXPECT_EQ(d15->GetOctaveManager()->GetCentres(), (std::vector<double>{125, 250, 500, 1000, 2000, 4000}));

    // Schema 5 holds no serial number, so the loaded object keeps the one its constructor drew,
    // the next value of the counter. The counter must be read before the load.
    DWORD counter = DataSetSerialCounter;
    CTime before = CTime::GetCurrentTime();
    auto* d5 = static_cast<CHSEAData*>(LoadObject(a5.b, RUNTIME_CLASS(CHSEAData)));
    Owned h5{d5};
    EXPECT_EQ(d5->GetSerialNumber(), static_cast<int>(counter + 1));
    // The clock counts whole seconds, so the two times may be equal.
    EXPECT_GE(d5->GetCreationTime(), before);
    EXPECT_EQ(d5->GetMergeOrder(), 2);
    EXPECT_EQ(Names(d5->GetSubsystemTable()), (std::vector<std::string>{"A", "B"}));
    const COctaveManager* bands = d5->GetOctaveManager();
    // Schema 5 has no domain field either and is read as domain 0: 100 to 5000 then gives 18
    // bands.
    EXPECT_EQ(bands->GetDomainType(), 0);
    ASSERT_EQ(bands->GetCount(), 18);
    EXPECT_EQ(bands->GetFrequency(0), 100);
    EXPECT_EQ(bands->GetFrequency(17), 5000);

    // Storing writes the current layout; loading that and storing again changes nothing.
    for (CHSEAData* d : {d15, d5}) {
        // These bytes differ from the old record because storing does not keep the old schema.
        // From here on, the form must be stable.
        Bytes first = StoreObject(d);
        auto* again = static_cast<CHSEAData*>(LoadObject(first, RUNTIME_CLASS(CHSEAData)));
        Owned h{again};
        EXPECT_EQ(again->GetSerialNumber(), d->GetSerialNumber());
        EXPECT_EQ(again->GetOctaveManager()->GetCentres(), d->GetOctaveManager()->GetCentres());
        EXPECT_EQ(StoreObject(again), first);
    }
}

TEST(DataSetArchive, DerivedSchemaReadsTheCurrentLayoutAndTheSchemaStaysReadable) {
    Owned bands{ThirdOctaves(100, 200)};
    auto* data = new CFlagData("Flags", static_cast<COctaveManager*>(bands.p));
    Owned h{data};
    data->GetSubsystemTable()->Add("X");
    auto* copy = static_cast<CFlagData*>(LoadObject(StoreObject(data), RUNTIME_CLASS(CFlagData)));
    Owned hc{copy};
    // This shows that the schema number survived the base part's own read.
    EXPECT_EQ(copy->loadedSchema, 23u);
    EXPECT_EQ(Names(copy->GetSubsystemTable()), (std::vector<std::string>{"X"}));
    EXPECT_EQ(copy->GetOctaveManager()->GetCount(), 4);
}

TEST(DataSetArchive, DamagedRecordsAreRefused) {
    // A band set record cut short, and a subsystem table where a band set belongs.
    ArchiveBytes cut;
    cut.NewClass("CHSEAData", 20).Element("M", kKindHybridModel, 0).SubsystemTable({});
    // The band set promises three values but the record ends after one, so the reader runs out of
    // data in the middle of an array.
    cut.Dword(1).Dword(2).Dword(3).NewClass("COctaveManager", 1).Dword(0).Word(3).Double(1);
    ArchiveBytes wrong;
    wrong.NewClass("CHSEAData", 20).Element("M", kKindHybridModel, 0).SubsystemTable({});
    // The archive numbers classes and objects in one sequence: data-set class 1, data set 2, table
    // class 3, table 4. A class seen before is written as 0x8000 plus its number, so 0x8003
    // creates a table where a band set is expected.
    wrong.Dword(1).Dword(2).Dword(3).Word(0x8003).Dword(0); // the table's class again
    for (const Bytes& b : {cut.b, wrong.b}) {
        EXPECT_THROW(LoadObject(b, RUNTIME_CLASS(CHSEAData)), CArchiveException);
    }

    // A second data set whose table refers back to the first one's: one table, two owners.
    ArchiveBytes shared;
    shared.NewClass("CHSEAData", 20)
        .Element("M", kKindHybridModel, 0)
        .SubsystemTable({"A"})
        .Dword(1)
        .Dword(2)
        .Dword(3)
        .Null();
    // Here 0x8001 is the data-set class again, and the plain 4 is the number of the table already
    // loaded with the first data set, not a new table.
    shared.Word(0x8001).Element("N", kKindHybridModel, 0).Word(4).Dword(1).Dword(2).Dword(3).Null();
    // Both records must be read through one archive, because the number 4 has a meaning only
    // within the archive that loaded the table.
    CMemFile file(shared.b.data(), static_cast<UINT>(shared.b.size()));
    CArchive ar(&file, CArchive::load);
    Owned first{static_cast<CCmdTarget*>(ar.ReadObject(RUNTIME_CLASS(CHSEAData)))};
    ASSERT_NE(first.p, nullptr);
    // Accepting the record would leave two data sets each releasing the same table. The first data
    // set stays valid and is released by its holder.
    EXPECT_THROW(ar.ReadObject(RUNTIME_CLASS(CHSEAData)), CArchiveException);
}

// ---- construction and copies ----------------------------------------------------------------------

TEST(DataSet, SerialNumbersFollowTheProjectCounter) {
    // The counter is shared by all data sets, so it is reset to make the numbers 1, 2 and 3 below
    // predictable.
    DataSetSerialCounter = 0;
    auto* a = new CHSEAData("A", kKindHybridModel, nullptr, nullptr);
    // This constructor takes a domain and limits instead of a band set: domain 1 from 125 to 1000
    // gives four octave bands.
    auto* b = new CHSEAData("B", nullptr, 48, 1, 125, 1000);
    Owned ha{a}, hb{b};
    EXPECT_EQ(a->GetSerialNumber(), 1);
    EXPECT_EQ(b->GetSerialNumber(), 2);
    EXPECT_EQ(a->GetMergeOrder(), -1);
    EXPECT_FALSE(a->HasMergeOrder());
    EXPECT_EQ(a->GetOctaveManager(), nullptr);
    EXPECT_EQ(b->GetOctaveManager()->GetCount(), 4);

    auto* copy = static_cast<CHSEAData*>(a->Duplicate(nullptr));
    Owned hc{copy};
    // The copy draws a new serial number and does not take over the original's 1.
    EXPECT_EQ(copy->GetSerialNumber(), 3);
    EXPECT_EQ(copy->GetOctaveManager(), nullptr); // still none after the round trip
    EXPECT_EQ(copy->GetName(), "A");

    // A domain without a table, and a failing selection, give an empty band set of the domain.
    auto* user = new CHSEAData("U", nullptr, 48, 3, 100, 200);
    // The start lies above the end, so no band can be selected. The band set still exists and
    // knows its domain, but its count is 0.
    auto* bad = new CHSEAData("X", nullptr, 48, 0, 500, 100);
    Owned hu{user}, hx{bad};
    EXPECT_EQ(user->GetOctaveManager()->GetDomainType(), 3);
    EXPECT_EQ(user->GetOctaveManager()->GetCount(), 0);
    EXPECT_EQ(bad->GetOctaveManager()->GetDomainType(), 0);
    EXPECT_EQ(bad->GetOctaveManager()->GetCount(), 0);
}

TEST(DataSet, BaseQueriesHaveNoValues) {
    auto* d = new CHSEAData("D", kKindHybridModel, nullptr, nullptr);
    Owned h{d};
    // The sevens show that an array query returning 0 has written nothing. Callers must look at
    // the count before they use the values.
    double values[3] = {7, 7, 7};
    EXPECT_EQ(d->GetDirectClf("A", "B", 0), CGfxCalc::NoValue);
    // The missing-value marker is the largest negative float, so it cannot be confused with a real
    // zero.
    EXPECT_EQ(d->GetTotalDlf("A", 0), -3.4028234663852886e+38);
    EXPECT_EQ(d->GetModalDensities("A", values, 3), 0);
    EXPECT_EQ(values[0], 7);
    EXPECT_EQ(d->CreateDirectClfFunction("A", "B"), nullptr);
    EXPECT_FALSE(d->Recompute());
    EXPECT_FALSE(d->Update(nullptr, 0, nullptr));
    EXPECT_EQ(d->GetSubsystemName(5), "");
}

// ---- text header ------------------------------------------------------------------------------

class DataSetText : public ::testing::Test {
protected:
    // Each test gets a new fixture and thus its own file, which TearDown removes afterwards.
    CString path = CreateTempFile("dstext");
    void TearDown() override { std::remove(path); }
};

TEST_F(DataSetText, HeaderIsSevenLinesAndReadsBack) {
    Owned bands{ThirdOctaves(100, 5000)};
    auto* d = new CHSEAData("Model", kKindHybridModel, nullptr, static_cast<COctaveManager*>(bands.p));
    Owned h{d};
    d->GetSubsystemTable()->Add("P1");
    d->GetSubsystemTable()->Add("P2");
    {
        // The inner block closes the file, so everything is on disk before ReadFile opens it.
        CStdioFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        EXPECT_TRUE(d->WriteTextHeader(file));
    }
    // The lines are the name, the domain, the first and last frequency, one line for each
    // subsystem and an empty line that ends the list. With two subsystems this makes seven.
    EXPECT_EQ(ReadFile(path), "[Model]\r\nTHIRD_OCTAVE_FREQUENCY_DOMAIN\r\n100\r\n5000\r\nP1\r\nP2\r\n\r\n");

    // The target starts without a name or bands, so what is compared below can only come from the
    // file.
    auto* back = new CHSEAData("", kKindHybridModel, nullptr, nullptr);
    Owned hb{back};
    {
        CStdioFile file(path, CFile::modeRead | CFile::typeText);
        EXPECT_TRUE(back->ReadTextHeader(file));
    }
    EXPECT_EQ(back->GetName(), "Model");
    ASSERT_NE(back->GetOctaveManager(), nullptr);
    EXPECT_FALSE(back->GetOctaveManager()->IsDifferent(*d->GetOctaveManager()));
    EXPECT_EQ(Names(back->GetSubsystemTable()), (std::vector<std::string>{"P1", "P2"}));
}

TEST_F(DataSetText, HeaderWriterRefusesOtherDomains) {
    // One data set has a band set of domain 3 and the other has none at all. Neither has a domain
    // the writer can name, so both are refused.
    auto* user = new CHSEAData("U", nullptr, 48, 3, 0, 0);
    auto* none = new CHSEAData("N", kKindHybridModel, nullptr, nullptr);
    Owned hu{user}, hn{none};
    for (CHSEAData* d : {user, none}) {
        CStdioFile file(path, CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        EXPECT_FALSE(d->WriteTextHeader(file));
    }
}

TEST_F(DataSetText, FrequencyBlocks) {
    // A user band line holds centre, lower and upper limit separated by tabs, and the block ends
    // at the centre that meets the end frequency. 5000.0001 counts as meeting 5000. With 4000 as
    // the last centre, the next line is "P1", which is no band, so the whole header is refused.
    struct Case {
        const char* what;
        std::string text;
        bool result;
        std::vector<double> centres; // empty: the band set stays as it was
        std::vector<std::string> names;
    } cases[] = {
        // A frequency block that cannot be read refuses the header: its lines are not taken
        // for subsystem names.
        {"lower-case domain", "[M]\nthird_octave_frequency_domain\n100\n5000\nP1\n\n", false, {}, {}},
        {"no frequency block", "[M]\nP1\nP2\n\n", false, {}, {}},
        {"start without end", "[M]\nOCTAVE_FREQUENCY_DOMAIN\n250", false, {}, {}},
        {"user bands, end met within rounding",
         "[M]\r\nUSER_DEFINED_FREQUENCY_DOMAIN\r\n100\r\n5000\r\n100\t90\t110\r\n5000."
         "0001\t4500\t5500\r\nP1\r\n\r\n",
         true,
         {100, 5000.0001},
         {"P1"}},
        {"user bands, end never met",
         "[M]\nUSER_DEFINED_FREQUENCY_DOMAIN\n100\n5000\n100\t90\t110\n4000\t3500\t4500\nP1\nP2\n\n",
         false,
         {},
         {}},
        {"octave bands", "[M]\nOCTAVE_FREQUENCY_DOMAIN\n250\n1000\n\n", true, {250, 500, 1000}, {}},
        {"no empty line at the end",
         "[M]\nOCTAVE_FREQUENCY_DOMAIN\n250\n1000\nP1",
         false,
         {250, 500, 1000},
         {"P1"}},
    };
    for (const Case& c : cases) {
        WriteFile(path, c.text);
        // A known band set is in place before each read, so the test can tell bands left alone
        // from bands replaced.
        Owned bands{ThirdOctaves(100, 125)};
        auto* d = new CHSEAData("", kKindHybridModel, nullptr, static_cast<COctaveManager*>(bands.p));
        Owned h{d};
        {
            CStdioFile file(path, CFile::modeRead | CFile::typeText);
            // FALSE does not mean that nothing changed: with the closing empty line missing, the
            // new bands and the name "P1" are still taken over.
            EXPECT_EQ(d->ReadTextHeader(file), c.result) << c.what;
        }
        // The name is read first and is set even when the rest of the header is refused.
        EXPECT_EQ(d->GetName(), "M") << c.what;
        std::vector<double> expected = c.centres.empty() ? std::vector<double>{100, 125} : c.centres;
        EXPECT_EQ(d->GetOctaveManager()->GetCentres(), expected) << c.what;
        EXPECT_EQ(Names(d->GetSubsystemTable()), c.names) << c.what;
    }
}

// ---- connections ------------------------------------------------------------------------------

class Connections : public ::testing::Test {
protected:
    void SetUp() override {
        table = new CHSEASubsystemTable;
        for (const char* n : {"A", "B", "C", "D"})
            table->Add(n);
        bands = ThirdOctaves(100, 160); // 3 bands
        data = new CFlagData("Exp", bands);
        // A-B coupled in band 1 one way (1) and back (16); A-C in band 1; D-A only from D.
        data->flags = {{0, 1, 1, 1}, {1, 0, 1, 16}, {0, 2, 1, 1}, {3, 0, 1, 16}, {0, 1, 2, 1}};
    }
    void TearDown() override {
        data->ExternalRelease();
        // CubeFollowsBandsAndTable releases the table itself and sets the pointer to null, so it
        // must not be released again here.
        if (table) table->ExternalRelease();
        bands->ExternalRelease();
    }
    std::vector<std::string> Partners(const char* name, int band, BYTE flag) {
        CHSEASubsystemTable out;
        // This entry shows whether the query cleared the list. It survives only when the band is
        // out of range, and an unknown name still empties the list.
        out.Add("stale");
        data->GetConnectedSubsystems(name, &out, band, flag);
        return Names(&out);
    }
    CHSEASubsystemTable* table;
    COctaveManager* bands;
    CFlagData* data;
};

TEST_F(Connections, QueriesReadTheCube) {
    EXPECT_EQ(data->IsConnected("A", "B", 1), 0); // no cube yet
    // Builds the cube for four names and three bands, then calls Recompute once to fill it.
    ASSERT_TRUE(data->SetConnectionInfo(table));
    EXPECT_EQ(data->recomputes, 1);
    EXPECT_EQ(data->GetConnectionCount(), 4);
    EXPECT_EQ(data->GetConnectionBandCount(), 3);
    EXPECT_EQ(data->IsConnected("A-F", "B-", 1), 1); // wave suffixes are ignored
    // Order matters: the first name picks the row, so B to A reads 16 while A to B reads 1.
    EXPECT_EQ(data->IsConnected("B", "A", 1), 16);
    EXPECT_EQ(data->IsConnected("A", "B", 0), 0);
    EXPECT_EQ(data->IsConnected("A", "Z", 1), 0);
    EXPECT_EQ(data->IsConnected("A", "B", -1), 0);
    EXPECT_EQ(data->IsConnected("A", "B", 3), 0);

    // 255 accepts a coupling in either direction: D is listed although only the entry from D to A
    // is set.
    EXPECT_EQ(Partners("A-F", 1, 255), (std::vector<std::string>{"B", "C", "D"}));
    EXPECT_EQ(Partners("A", 1, 1), (std::vector<std::string>{"B", "C"}));
    // A single flag looks only at the row of the given name. The row of A holds nothing but ones,
    // so 16 finds nobody, although B and D hold a 16 towards A.
    EXPECT_EQ(Partners("A", 1, 16), (std::vector<std::string>{}));
    EXPECT_EQ(Partners("B", 1, 16), (std::vector<std::string>{"A"}));
    // The subsystem itself is not listed, although its own entry is clear as well.
    EXPECT_EQ(Partners("A", 1, 0), (std::vector<std::string>{"D"}));       // bits 0 and 4 both clear
    EXPECT_EQ(Partners("A", 7, 255), (std::vector<std::string>{"stale"})); // band out of range
    EXPECT_EQ(Partners("Z", 1, 255), (std::vector<std::string>{}));
}

TEST_F(Connections, NoCubeWithoutNamesOrBands) {
    CHSEASubsystemTable empty;
    EXPECT_FALSE(data->SetConnectionInfo(&empty));
    EXPECT_EQ(data->GetConnectionCount(), 0);
    EXPECT_FALSE(data->SetConnectionInfo(nullptr));
    auto* noBands = new CFlagData("N", nullptr);
    // Names without bands are not enough. Recompute is not called either, so it never runs without
    // a cube to write into.
    EXPECT_FALSE(noBands->SetConnectionInfo(table));
    EXPECT_EQ(noBands->GetConnectionCount(), 0);
    EXPECT_EQ(noBands->recomputes, 0);
    noBands->ExternalRelease();
    EXPECT_EQ(data->recomputes, 0);
}

TEST_F(Connections, CubeFollowsBandsAndTable) {
    ASSERT_TRUE(data->SetConnectionInfo(table));
    // More bands: the cube is built for them (zeroed) and nothing reads past it.
    Owned wide{ThirdOctaves(100, 1000)};
    // A new band count rebuilds the cube but does not fill it. The flags come back only with the
    // explicit Recompute below.
    data->CopyBands(static_cast<COctaveManager*>(wide.p));
    EXPECT_EQ(data->GetConnectionBandCount(), 11);
    for (int band = 0; band < 11; band++)
        EXPECT_EQ(data->IsConnected("A", "B", band), 0);
    data->Recompute();
    EXPECT_EQ(data->IsConnected("A", "B", 1), 1);

    // Fewer names: the cube shrinks with the table.
    table->RemoveAt(3);
    EXPECT_EQ(data->GetConnectionCount(), 3);
    EXPECT_EQ(data->IsConnected("A", "B", 1), 0);
    EXPECT_EQ(Partners("A", 1, 255), (std::vector<std::string>{}));

    // The table goes: the data set lets go of it.
    table->ExternalRelease();
    // Keeps TearDown from releasing the table a second time.
    table = nullptr;
    EXPECT_EQ(data->GetConnectionTable(), nullptr);
    EXPECT_EQ(data->GetConnectionCount(), 0);
    EXPECT_EQ(data->IsConnected("A", "B", 1), 0);
}

// ---- child lookups ---------------------------------------------------------------------------------

TEST(DataSetChildren, StandardChildrenAndSpectraByName) {
    auto* d = new CHSEAData("Model", kKindHybridModel, nullptr, nullptr);
    Owned h{d};
    CHSEASubsystemTable rows;
    rows.Add("P1");
    // A kind-2 matrix one level too deep is not the data set's.
    auto* folder = new CHSEAData("Folder", kKindHybridModel, d, nullptr);
    d->AddChild(folder);
    auto* deep = new CHSEAMatrixFunction("Eta", &rows, &rows, 1, folder, kKindEtaMatrix);
    folder->AddChild(deep);
    EXPECT_EQ(d->GetEtaMatrix(FALSE), nullptr);
    {
        CScriptedHost host;
        // With TRUE each missing child brings up one message box, so two answers are prepared for
        // the two calls. With FALSE, as above, the lookup stays silent.
        host.AnswerMessageBox(IDOK);
        host.AnswerMessageBox(IDOK);
        EXPECT_EQ(d->GetEtaMatrix(TRUE), nullptr);
        EXPECT_EQ(d->GetWaveNumberFunction(TRUE), nullptr);
        auto shown = host.MessageBoxes();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].text, "The data set \"Model\" has no loss factor matrix.");
        EXPECT_EQ(shown[1].text, "The data set \"Model\" has no wave numbers.");
    }
    // The first element of the kind decides, even when it is of another class.
    auto* plain = new CHSEAData("Not a vector", kKindModalDensity, d, nullptr);
    d->AddChild(plain);
    // This vector has the right kind and class but comes after the plain data set of the same
    // kind, so the lookup does not reach it and returns null.
    auto* vector = new CHSEAVectorFunction("Modal Density", &rows, 1, d, kKindModalDensity);
    d->AddChild(vector);
    EXPECT_EQ(d->GetModalDensityFunction(FALSE), nullptr);
    auto* eta = new CHSEAMatrixFunction("Eta", &rows, &rows, 1, d, kKindEtaMatrix);
    d->AddChild(eta);
    EXPECT_EQ(d->GetEtaMatrix(FALSE), eta);
    // TRUE shows no message when the child exists, so no scripted answer is needed here.
    EXPECT_EQ(d->GetEtaMatrix(TRUE), eta);

    CString a = "A", b = "B";
    CString clfName;
    // The lookup goes by the element's name, so the name is built from a numbered format in the
    // resources instead of being written out here.
    clfName.Format(8013, "B", "A");
    auto* clf = new CHSEAClfFunction(clfName, "B", "A", 1, d, kKindClf);
    d->AddChild(clf);
    // TRUE accepts only the given direction. The function runs from B to A, so asking for A to B
    // finds nothing and leaves both names alone.
    EXPECT_EQ(d->FindClfFunction(a, b, TRUE), nullptr);
    EXPECT_EQ(a, "A");
    // FALSE also tries the opposite direction. On success it swaps the caller's two names to match
    // the function found, and the strict query below succeeds only because of that swap.
    EXPECT_EQ(d->FindClfFunction(a, b, FALSE), clf);
    EXPECT_EQ(a, "B");
    EXPECT_EQ(b, "A");
    EXPECT_EQ(d->FindClfFunction(a, b, TRUE), clf);

    CString dlfName;
    dlfName.Format(8015, "P1-F");
    auto* dlf = new CHSEADlfFunction(dlfName, "P1-F", 1, d, kKindTotalDlf);
    d->AddChild(dlf);
    EXPECT_EQ(d->FindTotalDlfFunction("p1-f"), dlf); // names match without case
    // The child is a total loss factor, and the intrinsic lookup must not take it for one of its
    // own although the subsystem is the same.
    EXPECT_EQ(d->FindIntrinsicDlfFunction("P1-F"), nullptr);
    // The matrices and the vector were built with the local table rows, which is destroyed before
    // the holder releases d. They are removed while the table still exists.
    d->RemoveAllChildren();
}

} // namespace

}  // namespace dstest
