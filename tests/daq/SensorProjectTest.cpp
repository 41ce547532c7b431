// The sensor database: adding sensors and bundles, look-ups, the text file and the archive forms
// of every schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/DataSetTestUtil.h"
#include "daq/SensorIds.h"
#include "daq/SensorProject.h"
#include "support/TestContext.h"

namespace {

using dstest::ArchiveBytes;

// The destructor also runs when an ASSERT leaves the test early, and it accepts null for a load
// that gave no object. It must not be copied, since each copy would release the same reference.
struct Released { // gives back the database's reference at the end of a test
    CSensorProject* p;
    ~Released() {
        if (p) p->ExternalRelease();
    }
    CSensorProject* operator->() const { return p; }
};

// Records the IDs of the messages raised, in order, so that a test can check both which message
// came and that no other did. The handler captures this object's address, so it has to stay where
// it was built. The limit sets the number of channels, which also decides the channel columns of
// the text file.
struct ProjectContext : kvtest::CTestContext {
    std::vector<UINT> messages;
    explicit ProjectContext(int nLimit = 4) {
        daqMaxChannels = nLimit;
        onMessage = [this](UINT nID, const CString&) { messages.push_back(nID); };
    }
};

tagSENSORRECORD Record(const char* id, int quantity, float sensitivity = 1.0f, float limit = 0.0f) {
    tagSENSORRECORD r;
    r.strID = id;
    r.strManufacturer = "Maker";
    r.strModel = "M1";
    r.strSerial = "111";
    r.info.m_nQuantity = quantity;
    r.info.m_fSensitivity = sensitivity;
    r.info.m_fLimit = limit;
    return r;
}

// The sensor's ID is read from the bundle, so the bundle must be filled first. The member refers
// to the bundle by its number, not by its index in the database.
tagSENSORGROUPMEMBER BundleMember(CSensorBundle* b, int position, int channel) {
    tagSENSORGROUPMEMBER m;
    m.strSensorID = b->GetSensorID(position);
    m.nBundle = b->GetBundleNumber();
    m.nPosition = position;
    m.nChannel = channel;
    m.nLP = channel + 1;
    return m;
}

// Sensors of every quantity, two bundles and two groups.
void FillSample(CSensorProject* db) {
    // The order differs from that of the database's lists, where the loudspeakers come last, so
    // output sorted by list can be told from output in order of adding.
    db->AddSensor(Record("Acc1", kSensorQtyAcceleration, 10.2f, 500.0f));
    db->AddSensor(Record("Spk1", kSensorQtyVolumeAcc, 3.0f));
    db->AddSensor(Record("Mic1", kSensorQtyPressure, 50.0f, 140.0f));
    db->AddSensor(Record("Ham1", kSensorQtyForce, 2.25f, 2000.0f));
    CSensorBundle* b1 = db->AddBundle("00012-1");
    b1->AddSensor("Acc1");
    b1->AddSensor("Mic1");
    CSensorBundle* b2 = db->AddBundle("00013-1");
    b2->AddSensor("Ham1");
    CSensorGroup* g1 = db->InsertGroup(0);
    g1->AddMember(BundleMember(b1, 0, 0));
    // Channel 1 is left free, which must show as an empty column in the text file.
    g1->AddMember(BundleMember(b1, 1, 2));
    db->InsertGroup(1)->AddMember(BundleMember(b2, 0, 1));
}

// Walks the lists in their order and each list's sensors in theirs. Model and serial are left out,
// so equal descriptions do not prove equal sensors.
std::string DescribeSensors(CSensorProject* db) {
    std::ostringstream s;
    for (int l = 0; l < db->GetChildCount(); ++l)
        for (int i = 0; i < db->GetChild(l)->GetChildCount(); ++i) {
            auto* p = static_cast<CSensor*>(db->GetChild(l)->GetChild(i));
            s << p->GetName() << "/" << p->GetID() << ":" << p->m_strManufacturer << "," << p->m_info.m_nQuantity
              << "," << p->m_info.m_fSensitivity << "," << p->m_info.m_fLimit << " ";
        }
    return s.str();
}

// Writes bundles as ID#number[sensors] and groups as sensor@channel(bundle.position). "X@1(4.1)"
// is sensor X on channel 1, taken from position 1 of the bundle numbered 4. An empty sensor ID
// would show as an additional space.
std::string DescribeBundlesAndGroups(CSensorProject* db) {
    std::ostringstream s;
    for (int i = 0; i < db->GetBundleCount(); ++i) {
        CSensorBundle* b = db->GetBundle(i);
        s << b->GetBundleID() << "#" << b->GetBundleNumber() << "[";
        for (int k = 0; k < b->GetSensorCount(); ++k) s << b->GetSensorID(k) << " ";
        s << "] ";
    }
    for (int g = 0; g < db->GetGroupCount(); ++g) {
        CSensorGroup* p = db->GetGroup(g);
        s << "G" << g << "{";
        for (int i = 0; i < p->GetMemberCount(); ++i) {
            tagSENSORGROUPMEMBER m;
            p->GetMember(i, m);
            s << m.strSensorID << "@" << m.nChannel << "(" << m.nBundle << "." << m.nPosition << ") ";
        }
        s << "} ";
    }
    return s.str();
}

std::string SensorTempPath(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("kv_sensors_") + std::to_string(::getpid()) + name))
        .string();
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Splits only at CR LF, so a lone LF stays inside its line and fails the comparison. The last line
// must be ended too: the check compares the position after the last line end with the text's size.
// Empty text gives no lines and passes.
std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    for (std::size_t end; (end = text.find("\r\n", pos)) != std::string::npos; pos = end + 2)
        lines.push_back(text.substr(pos, end - pos));
    EXPECT_EQ(text.size(), pos) << "text after the last line end";
    return lines;
}

} // namespace

TEST(SensorProject, NewDatabaseAndBundleNumbers) {
    ProjectContext context;
    Released db{new CSensorProject};
    EXPECT_EQ(CString("Sensor Project"), db->GetName());
    ASSERT_EQ(4, db->GetChildCount());
    EXPECT_EQ(CString("Accelerometers"), db->GetAccList()->GetName());
    EXPECT_EQ(CString("Loudspeakers"), db->GetSpeakerList()->GetName());

    // Numbering in an empty database starts at 1, not 0, and an ID that is not given is the number
    // plus one, hence "2".
    CSensorBundle* first = db->AddBundle();
    EXPECT_EQ(1, first->GetBundleNumber());
    EXPECT_EQ(CString("2"), first->GetBundleID());
    db->RemoveAllBundles();
    // GetBundleNumber returns a reference, so the assignment replaces the number AddBundle chose.
    // With 0 to 4 taken, the next bundle gets 5 and the ID "6".
    for (int n : {0, 1, 2, 3, 4}) db->AddBundle()->GetBundleNumber() = n;
    CSensorBundle* sixth = db->AddBundle();
    EXPECT_EQ(5, sixth->GetBundleNumber());
    EXPECT_EQ(CString("6"), sixth->GetBundleID());
    // A bundle numbered -1 does not make the next number wrap onto bundle 0.
    db->RemoveAllBundles();
    db->AddBundle()->GetBundleNumber() = -1;
    db->AddBundle()->GetBundleNumber() = 0;
    // A given ID is kept as it is; only the number is still chosen, one above the highest, 0.
    EXPECT_EQ(1, db->AddBundle("named")->GetBundleNumber());
    EXPECT_EQ(CString("named"), db->FindBundleByNumber(1)->GetBundleID());
}

TEST(SensorProject, BundleIDsOfUnitsBeginWithTheUnitsText) {
    for (int serial : {0, 42, 12345}) {
        CString strUnit, strBundle;
        // Both texts come from the string table. If the number format of one were changed alone, a
        // bundle's ID would no longer begin with its unit's text, and a unit could not be matched
        // to its bundles by prefix.
        strUnit.Format(8107, serial);
        strBundle.Format(IDS_SENSOR_BUNDLE_ID, serial);
        EXPECT_EQ(strUnit + "-", strBundle.Left(strUnit.GetLength() + 1)) << serial;
        CSensorBundle bundle;
        bundle.GetBundleID() = strBundle;
        // The prefix ends before the dash, so it equals the unit's text exactly.
        EXPECT_EQ(strUnit, bundle.GetIDPrefix()) << serial;
    }
}

TEST(SensorProject, AddSensorRefusesNamesTheDatabaseHolds) {
    ProjectContext context;
    Released db{new CSensorProject};
    CSensor* acc = db->AddSensor(Record("Acc1", kSensorQtyAcceleration));
    ASSERT_TRUE(acc);
    EXPECT_EQ(kSensorListAcc, acc->GetID());
    EXPECT_EQ(db->GetAccList(), acc->GetParent());
    // The database's own name in two cases, the name of a list, and a sensor of another list. The
    // check ignores case and covers the whole tree, not just the list the new sensor would join.
    for (const char* id : {"sensor project", "SENSOR PROJECT", "microphones", "acc1"}) {
        // Cleared on each pass so that the comparison proves exactly one message.
        context.messages.clear();
        EXPECT_EQ(nullptr, db->AddSensor(Record(id, kSensorQtyPressure))) << id;
        EXPECT_EQ(std::vector<UINT>{IDS_SENSOR_DUPLICATE_ID}, context.messages) << id;
    }
    context.messages.clear();
    // 9 is a quantity no list takes. The sensor is refused as well, but without a message.
    EXPECT_EQ(nullptr, db->AddSensor(Record("Odd", 9)));
    EXPECT_TRUE(context.messages.empty());
}

TEST(SensorProject, LookupsAndTheGroupsQuantity) {
    ProjectContext context;
    Released db{new CSensorProject};
    db->AddSensor(Record("Spk1", kSensorQtyVolumeAcc));
    db->AddSensor(Record("Spk2", kSensorQtyVolumeAcc));
    db->AddSensor(Record("Acc1", kSensorQtyAcceleration));
    // This look-up passes over loudspeakers, although Spk1 is in the database, and it minds the
    // case of the name.
    EXPECT_EQ(nullptr, db->FindSensor("Spk1"));
    EXPECT_EQ(nullptr, db->FindSensor("acc1"));
    EXPECT_NE(nullptr, db->FindSensor("Acc1"));

    CSensorGroup group;
    tagSENSORGROUPMEMBER m;
    // The group's look-up differs: it finds loudspeakers, and in any case of letters.
    m.strSensorID = "spk1";
    group.AddMember(m);
    m.strSensorID = "Spk2";
    m.nChannel = 1;
    m.nPosition = 1;
    group.AddMember(m);
    EXPECT_EQ(kSensorQtyVolumeAcc, db->GetGroupUnit(&group, TRUE));
    m.strSensorID = "Acc1";
    m.nChannel = 2;
    m.nPosition = 2;
    group.AddMember(m);
    // One acceleration sensor among loudspeakers leaves the group without a common quantity, which
    // gives 0.
    EXPECT_EQ(0, db->GetGroupUnit(&group, TRUE));
    CSensorGroup missing;
    m.strSensorID = "Gone";
    missing.AddMember(m);
    // The second argument only decides whether a missing sensor is reported; the result is 0
    // either way. The silent call comes first so that the empty message list can be checked.
    EXPECT_EQ(0, db->GetGroupUnit(&missing, FALSE));
    EXPECT_TRUE(context.messages.empty());
    EXPECT_EQ(0, db->GetGroupUnit(&missing, TRUE));
    EXPECT_EQ(std::vector<UINT>{IDS_SENSOR_NOT_FOUND}, context.messages);
    CSensorGroup empty;
    EXPECT_EQ(0, db->GetGroupUnit(&empty, TRUE));
}

// The acquisition settings see the database through IDaqSensorDatabase: the hammers and the
// loudspeakers by their list's element ID, and any sensor's channel settings by its name in any
// case; a list's own name is no sensor.
TEST(SensorProject, AcquisitionSettingsSeeSensorsByListAndName) {
    ProjectContext context;
    Released db{new CSensorProject};
    db->AddSensor(Record("Ham1", kSensorQtyForce, 2.25f, 2000.0f));
    db->AddSensor(Record("Ham2", kSensorQtyForce));
    db->AddSensor(Record("Spk1", kSensorQtyVolumeAcc, 3.0f));
    db->AddSensor(Record("Acc1", kSensorQtyAcceleration));
    // Through the interface, FindSensor copies the channel settings out and returns whether it
    // found the name, where the project's own look-up returns the sensor.
    const IDaqSensorDatabase& sensors = *db.p;
    // The names come in the order the sensors were added.
    EXPECT_EQ((std::vector<CString>{"Ham1", "Ham2"}), sensors.CollectSensorNames(IDaqSensorDatabase::kForceSensors));
    EXPECT_EQ(std::vector<CString>{"Spk1"}, sensors.CollectSensorNames(IDaqSensorDatabase::kVolumeAccelerationSensors));
    CHANNELINFO info;
    ASSERT_TRUE(sensors.FindSensor("ham1", info));
    EXPECT_FLOAT_EQ(2.25f, info.m_fSensitivity);
    EXPECT_EQ(kSensorQtyForce, info.m_nQuantity);
    EXPECT_TRUE(sensors.FindSensor("SPK1", info));
    EXPECT_FALSE(sensors.FindSensor("Gone", info));
    EXPECT_FALSE(sensors.FindSensor(db->GetHammerList()->GetName(), info));
}

TEST(SensorProject, DialogRecordsStoreAccelerationPerMetrePerSecondSquared) {
    ProjectContext context;
    Released db{new CSensorProject};
    tagSENSORDIALOGFIELDS fields;
    fields.strID = "Acc1";
    // Row 0 takes values per g. The sensitivity is divided by 9.80665 and gives 10; the limit is
    // multiplied by it, so 50 becomes 490.3325.
    fields.fSensitivity = 98.0665f;
    fields.fLimit = 50.0f;
    EXPECT_EQ(nullptr, db->AddSensorFromDialog(fields)); // no unit row
    fields.nUnitRow = 0;
    CSensor* acc = db->AddSensorFromDialog(fields);
    ASSERT_TRUE(acc);
    EXPECT_EQ(kSensorQtyAcceleration, acc->m_info.m_nQuantity);
    EXPECT_NEAR(10.0, acc->m_info.m_fSensitivity, 1e-5);
    EXPECT_NEAR(490.3325, acc->m_info.m_fLimit, 1e-3);
    // The dialog has no fields for index and range, so they get fixed values.
    EXPECT_EQ(-1, acc->m_info.m_nIndex);
    EXPECT_EQ(1.0f, acc->m_info.m_fRange);
    // Row 2 is pressure, whose values are stored unscaled: 98.0665 stays as entered.
    fields.nUnitRow = 2;
    fields.strID = "Mic9";
    ASSERT_EQ(1, db->UpdateSensorFromDialog(acc, fields));
    EXPECT_EQ(CString("Mic9"), acc->GetName());
    EXPECT_EQ(kSensorQtyPressure, acc->m_info.m_nQuantity);
    EXPECT_EQ(98.0665f, acc->m_info.m_fSensitivity);
    EXPECT_EQ(db->GetAccList(), acc->GetParent()); // it stays in its list
}

TEST(SensorProject, TextFileLayoutAndReadBack) {
    ProjectContext context(4);
    Released db{new CSensorProject};
    FillSample(db.p);
    const std::string path = SensorTempPath("layout.dat");
    ASSERT_EQ(1, db->WriteTextFile(path.c_str(), "Title"));
    // Sensor lines hold ID, maker, model, serial, sensitivity, quantity, unit variant and limit,
    // and follow the order of the lists. Bundle lines are filled up with tabs to eight sensors.
    // Group lines have one column for each of the context's 4 channels, and the "#1" after a
    // bundle's ID is its position 0.
    const std::vector<std::string> expected = {
        "#@Title",
        "# " + path,
        "#",
        "[Sensor List]",
        "Acc1\tMaker\tM1\t111\t10.2\t7\t0\t500",
        "Mic1\tMaker\tM1\t111\t50\t15\t0\t140",
        "Ham1\tMaker\tM1\t111\t2.25\t8\t0\t2000",
        "Spk1\tMaker\tM1\t111\t3\t17\t0\t0",
        "",
        "[Sensor Bundle]",
        "Bundle ID\tSensor 1\tSensor 2\tSensor 3\tSensor 4\tSensor 5\tSensor 6\tSensor 7\tSensor 8",
        "00012-1\t1\tAcc1\tMic1\t\t\t\t\t\t",
        "00013-1\t2\tHam1\t\t\t\t\t\t\t",
        "",
        "[Sensor Grouping]",
        "Group #\tChannel 1\tChannel 2\tChannel 3\tChannel 4",
        "1\t00012-1 #1\t\t00012-1 #2\t",
        "2\t\t00013-1 #1\t\t",
    };
    EXPECT_EQ(expected, SplitCrLf(ReadBytes(path)));

    Released copy{new CSensorProject};
    // Preset so that a title taken from the file can be told from one left alone; a file without a
    // title keeps it, as the edge case test checks.
    CString strTitle = "kept";
    ASSERT_EQ(1, copy->ReadTextFile(path.c_str(), strTitle));
    EXPECT_EQ(CString("Title"), strTitle);
    EXPECT_EQ("Acc1/1:Maker,7,10.2,500 Mic1/2:Maker,15,50,140 Ham1/3:Maker,8,2.25,2000 Spk1/4:Maker,17,3,0 ",
              DescribeSensors(copy.p));
    EXPECT_EQ(DescribeBundlesAndGroups(db.p), DescribeBundlesAndGroups(copy.p));
    EXPECT_TRUE(context.messages.empty());
    std::filesystem::remove(path);
}

TEST(SensorProject, TextFileReaderEdgeCases) {
    ProjectContext context(4);
    const std::string path = SensorTempPath("edge.dat");
    {
        // No header, LF line ends, a bad quantity, a cut-off bundle line, unknown cells.
        std::ofstream out(path, std::ios::binary);
        // Sensor B has quantity 99, so it is dropped and reading goes on. The line after the
        // bundle and group heads is skipped whatever it says.
        out << "[Sensor List]\nA\t\t\t\t1.5\t7\t1\t2\nB\t\t\t\t1\t99\t0\t0\n\n[Sensor Bundle]\nheader\n"
            << "U-1\t4\tA\t\tA\tX\n\n[Sensor Grouping]\nheader\n"
            << "1\tU-1 #1\tU-1#2\tnone #1\t#1\n";
    }
    Released db{new CSensorProject};
    CString strTitle = "kept";
    ASSERT_EQ(1, db->ReadTextFile(path.c_str(), strTitle));
    EXPECT_EQ(CString("kept"), strTitle);
    EXPECT_EQ("A/1:,7,1.5,2 ", DescribeSensors(db.p));
    EXPECT_EQ(1, static_cast<CSensor*>(db->GetAccList()->GetChild(0))->m_info.m_nUnitVariant);
    // The cells A, empty, A and X leave two sensors, since empty and repeated ones are dropped,
    // and X moves up to position 1. "U-1#2" is accepted without its space, while an unknown bundle
    // and a cell without a bundle ID are passed over.
    EXPECT_EQ("U-1#4[A X ] G0{A@0(4.0) X@1(4.1) } ", DescribeBundlesAndGroups(db.p));

    {
        // A sensor list not ended by an empty line reads on, then fails.
        std::ofstream out(path, std::ios::binary);
        out << "[Sensor List]\r\nA\t\t\t\t1\t7\t0\t0\r\n[Sensor Bundle]\r\n";
    }
    Released partial{new CSensorProject};
    // The missing empty line makes the reader take the bundle head as one more sensor line and run
    // into the end of the file. It returns 0, but sensor A, read before that, stays: a failed read
    // is not undone.
    EXPECT_EQ(0, partial->ReadTextFile(path.c_str(), strTitle));
    EXPECT_EQ("A/1:,7,1,0 ", DescribeSensors(partial.p));
    std::filesystem::remove(path);
    EXPECT_EQ(0, partial->ReadTextFile(path.c_str(), strTitle));
    // The file was just removed, so the folders under its name do not exist and the target cannot
    // be opened.
    EXPECT_EQ(0, db->WriteTextFile((path + "/no/such/folder").c_str(), "T"));
}

TEST(SensorProject, ArchiveOfTheCurrentSchemaStoresTheSameBytes) {
    ProjectContext context(4);
    Released db{new CSensorProject};
    FillSample(db.p);
    const dstest::Bytes first = dstest::StoreObject(db.p);
    Released loaded{static_cast<CSensorProject*>(dstest::LoadObject(first, RUNTIME_CLASS(CSensorProject)))};
    ASSERT_TRUE(loaded.p);
    // Comparing the bytes also covers what the descriptions leave out, such as model and serial.
    EXPECT_EQ(first, dstest::StoreObject(loaded.p));
    EXPECT_EQ(DescribeSensors(db.p), DescribeSensors(loaded.p));
    EXPECT_EQ(DescribeBundlesAndGroups(db.p), DescribeBundlesAndGroups(loaded.p));
}

namespace {
// A database stored in the older schemas: two lists named in another language, one sensor,
// two groups (of schema 1) and, from schema 2, two bundles with numbers 7 and 9.
dstest::Bytes OldDatabase(WORD schema) {
    ArchiveBytes a;
    // Element takes a name, an ID and the number of children that follow. The lists must come in
    // the order accelerometers, microphones, hammers, loudspeakers, because their names cannot
    // identify them here.
    a.NewClass("CSensorProject", schema).Element("Sensor Project", 0, 4);
    a.Element("Beschleunigung", 0, 1);
    a.NewClass("CSensor", 2).Element("Acc1", 1, 0).Text("Acc1").Text("").Text("").Text("");
    const float f0 = 0.0f, f1 = 1.0f;
    a.Dword(static_cast<DWORD>(-1)).Text("").Text("").Dword(7).Raw(&f1, 4).Dword(0).Raw(&f0, 4);
    a.Dword(0).Dword(0).Raw(&f1, 4).Raw(&f0, 4);
    a.Element("Mikrofone", 0, 0).Element("Hammer", 0, 0).Element("Lautsprecher", 0, 0);
    // Index: project class 1, object 2; sensor class 3, object 4; group class 5, object 6.
    a.Dword(2).NewClass("CSensorGroup", 1).Dword(2).Text("Acc1").Dword(0).Dword(1).Text("Mic1").Dword(1).Dword(2);
    // An archive names a class in full once and then refers to it by its index with the top bit
    // set: 0x8005 is class 5, the group. This second group becomes object 7.
    a.Word(0x8005).Dword(1).Text("Ham1").Dword(3).Dword(1);
    if (schema >= 2) {
        a.Dword(2).NewClass("CSensorBundle", 2).Dword(1).Text("Acc1").Dword(7).Text("x");
        // Object 7 was the second group, so the bundle class has index 8. This bundle holds no
        // sensors. Adding or removing an object further up shifts these indexes.
        a.Word(0x8008).Dword(0).Dword(9).Text("y");
    }
    return a.b;
}
} // namespace

TEST(SensorProject, OlderSchemasRebuildOrRenumberTheBundles) {
    ProjectContext context(64);
    Released v1{static_cast<CSensorProject*>(dstest::LoadObject(OldDatabase(1), RUNTIME_CLASS(CSensorProject)))};
    ASSERT_TRUE(v1.p);
    // Schema 1 holds no bundles, so one is built from each group: Acc1 and Mic1 form bundle 0 with
    // ID "1", and Ham1 alone forms bundle 1. The members keep their channels, so Ham1 stays on 3.
    EXPECT_EQ("1#0[Acc1 Mic1 ] 2#1[Ham1 ] G0{Acc1@0(0.0) Mic1@1(0.1) } G1{Ham1@3(1.0) } ",
              DescribeBundlesAndGroups(v1.p));

    Released v2{static_cast<CSensorProject*>(dstest::LoadObject(OldDatabase(2), RUNTIME_CLASS(CSensorProject)))};
    ASSERT_TRUE(v2.p);
    ASSERT_EQ(2, v2->GetBundleCount());
    // The stored numbers 7 and 9 and the IDs "x" and "y" are replaced: numbers count from 0 by
    // place, and each ID is the number plus one.
    EXPECT_EQ(0, v2->GetBundle(0)->GetBundleNumber());
    EXPECT_EQ(CString("1"), v2->GetBundle(0)->GetBundleID());
    EXPECT_EQ(1, v2->GetBundle(1)->GetBundleNumber());
    EXPECT_EQ(CString("2"), v2->GetBundle(1)->GetBundleID());

    // Lists named in another language are found by their place and stored again.
    EXPECT_EQ(CString("Beschleunigung"), v2->GetAccList()->GetName());
    EXPECT_NE(nullptr, v2->FindSensor("Acc1"));
    // The new sensor must land in the list named "Mikrofone", which shows that adding does not go
    // by the English name either.
    ASSERT_NE(nullptr, v2->AddSensor(Record("Mic2", kSensorQtyPressure)));
    EXPECT_EQ(v2->GetMicList(), v2->FindSensor("Mic2")->GetParent());
    // Storing writes the current schema, so from here on a further round trip must repeat the
    // bytes and keep the foreign list names.
    const dstest::Bytes stored = dstest::StoreObject(v2.p);
    Released again{static_cast<CSensorProject*>(dstest::LoadObject(stored, RUNTIME_CLASS(CSensorProject)))};
    ASSERT_TRUE(again.p);
    EXPECT_EQ(stored, dstest::StoreObject(again.p));
    EXPECT_EQ(CString("Mikrofone"), again->GetMicList()->GetName());
}

TEST(SensorProject, DamagedArchivesAreRefused) {
    ProjectContext context(64);
    dstest::Bytes bytes = OldDatabase(4);
    // One byte short, half the data, and a cut within the first few elements: each must end in an
    // archive exception, not in a partly filled project.
    for (std::size_t cut : {bytes.size() - 1, bytes.size() / 2, std::size_t(30)}) {
        dstest::Bytes shortened(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_THROW(dstest::LoadObject(shortened, RUNTIME_CLASS(CSensorProject)), CArchiveException) << cut;
    }
    ArchiveBytes huge;
    // The list claims 2147483647 children and no data follows. Loading has to end with the
    // exception instead of trusting the count.
    huge.NewClass("CSensorProject", 4).Element("Sensor Project", 0, 4).Element("A", 0, 0x7FFFFFFF);
    EXPECT_THROW(dstest::LoadObject(huge.b, RUNTIME_CLASS(CSensorProject)), CArchiveException);
}
