/*
 * Exercises CDAQExperiment from outside: counts derived from its slot names and type code, its
 * archive format across schemas, its data file names and searches, project import, default options
 * and result tables. Experiments are either built through setters or loaded from bytes, which come
 * from a real store or are written field by field to imitate an old schema. Each test that needs
 * an environment declares its context first, so that the context outlives the objects using it.
 * The tests also share state outside themselves: static hooks, files under the temp folder and a
 * registry key. A test that changes any of these puts it back at its end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/DataSetTestUtil.h"
#include "daq/QbxQtuChMgr.h"
#include "daq/Sensor.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpDoc.h"
#include "platform/base/Collections.h"
#include "platform/base/File.h"
#include "platform/settings/Registry.h"
#include "platform/ui/Document.h"
#include "core/SubsystemTable.h"
#include "support/TestContext.h"

namespace {

// Owns one reference to an experiment and gives it up at the end of the scope, also when an ASSERT
// leaves the test early. A null p is allowed, so a failed load can be wrapped first and checked
// afterwards. Don't copy it: the copy would hold the same pointer and release it a second time.
struct ReleasedExperiment_DAQExperiment {
    CDAQExperiment* p;
    ~ReleasedExperiment_DAQExperiment() {
        if (p) p->InternalRelease();
    }
    CDAQExperiment* operator->() const { return p; }
};

// A stand-in measured project: one int and one text.
class CStandInProject_DAQExperiment : public CMElement {
public:
    // A measured project is the root of its own tree: its owner is no element parent.
    CStandInProject_DAQExperiment(LPCTSTR lpszName, CMElement*) : CMElement(lpszName, nullptr, 0) {}
    int nValue = 0;
    CString strText;
    // Both directions must use the same field order, since the stream carries no field names. The
    // base class is not called, so the element's name is not stored; a loaded project has whatever
    // name the factory gave it, which the import test relies on.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << nValue << strText;
        else
            ar >> nValue >> strText;
    }
};

// Matches the pCreateProject hook. The result is a new object that the caller takes over.
CMElement* CreateStandInProject_DAQExperiment(LPCTSTR lpszName, CDAQExperiment* pOwner) {
    return new CStandInProject_DAQExperiment(lpszName, pOwner);
}

tagSENSORGROUPMEMBER Member_DAQExperiment(const char* id, int bundle, int position, int channel) {
    tagSENSORGROUPMEMBER m;
    m.strSensorID = id;
    m.nBundle = bundle;
    m.nPosition = position;
    m.nChannel = channel;
    return m;
}

// Stores an object as part of a document. The document has to be set before WriteObject, because
// the experiment's Serialize can look at it to decide what to write; the round-trip test shows
// that a CExpDoc leaves the options out.
dstest::Bytes StoreWithDocument_DAQExperiment(CObject* p, CDocument* pDocument) {
    CMemFile file;
    {
        // The inner scope ends the archive before the buffer is read. Close flushes what the
        // archive still buffers; without it the bytes taken from the file could be incomplete.
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = pDocument;
        ar.WriteObject(p);
        ar.Close();
    }
    const BYTE* data = file.GetData();
    return dstest::Bytes(data, data + file.GetLength());
}

// Counterpart of StoreWithDocument_DAQExperiment; the same kind of document must be given, or
// reader and writer disagree on whether options follow. The bytes are taken by value because
// CMemFile works on a writable buffer that must live as long as the file. The caller owns the
// returned object.
CObject* LoadWithDocument_DAQExperiment(dstest::Bytes bytes, CDocument* pDocument) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = pDocument;
    return ar.ReadObject(RUNTIME_CLASS(CDAQExperiment));
}

// Plain byte search. It can tell whether an object of some class was stored, because an archive
// writes the class name as readable text ahead of the first object of that class.
bool Contains_DAQExperiment(const dstest::Bytes& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// A two-slot experiment with members, a status and a file name.
CDAQExperiment* SampleExperiment_DAQExperiment() {
    // The values differ from slot to slot and from a new object's defaults where a test depends on
    // it. The caller must release the result; most tests wrap it in
    // ReleasedExperiment_DAQExperiment.
    auto* p = new CDAQExperiment("Run A", nullptr, 84);
    p->SetExpTypeCode(25);
    p->SetSubsystemName(0, "DECK");
    p->SetSubsystemName(1, "WALL");
    p->SetExpID("12-34");
    p->SetSerialNumber(3);
    p->SetExpDate(CTime(1700000000));
    p->SetInfoFields("c", "e", "o", "s");
    p->SetMassVolume(0, 12.5);
    p->SetSensorGroupNumber(1, 4);
    CSensorGroup group;
    group.AddMember(Member_DAQExperiment("A1", 1, 0, 2));
    group.AddMember(Member_DAQExperiment("A2", 1, 1, 0));
    p->SetSensorGroup(0, &group);
    p->SetDAQStatus(0, 1);
    // Exactly 15 characters, the length of the path that the round-trip test writes over it in the
    // stored bytes. Change both together.
    p->SetDAQFileName("ABCDEFGHIJKLMNO");
    p->SetRefSubsystemIndex(1);
    p->SetEnabled(TRUE);
    p->SetImpactPoint(2);
    p->SetDataFolder(1);
    return p;
}

} // namespace

TEST(DAQExperiment, SlotNamesGiveTheSubsystemAndSourceCounts) {
    kvtest::CTestContext context;
    struct Case {
        const char* names[4];
        int nCount;
    };
    // The expected counts fit one rule: if the first two names are equal the count is 1, even when
    // both are empty; otherwise counting stops at the first empty slot. So "A", "B", "", "D" gives
    // 2, not 3, and an empty slot 0 before "B" gives 0.
    const Case cases[] = {{{"A", "A", "", ""}, 1}, {{"", "", "", ""}, 1}, {{"", "B", "", ""}, 0},
                          {{"A", "B", "", "D"}, 2}, {{"A", "B", "C", "D"}, 4}};
    for (const Case& c : cases) {
        CDAQExperiment e;
        for (int i = 0; i < 4; i++) e.SetSubsystemName(i, c.names[i]);
        EXPECT_EQ(c.nCount, e.GetSubsystemCount()) << c.names[0] << c.names[1] << c.names[2] << c.names[3];
    }
    CDAQExperiment e;
    e.SetSubsystemName(0, "A");
    e.SetSubsystemName(1, "B");
    // Code 50 maps to no experiment type, and the counts that depend on the type then answer -1
    // instead of 0.
    e.SetExpTypeCode(50);
    EXPECT_EQ(-1, e.GetExpType());
    EXPECT_EQ(-1, e.GetSourceCount());
    EXPECT_EQ(-1, e.GetExcitationCount(0));
    // A subsystem the model lacks is structural: impact records, except for kind 2.
    e.SetExpTypeCode(25);
    EXPECT_EQ(5, e.GetSubsystemType(1));
    EXPECT_EQ(0, e.GetTriggerType(1));
    EXPECT_EQ(1, e.GetSubsystemIndex("B"));
    e.SetExpTypeCode(29);
    EXPECT_EQ(1, e.GetTriggerType(0));
    EXPECT_EQ(2, e.GetSourceCount());
    EXPECT_EQ(2, e.GetAllExcitationCount());

    // Finished: type 26 asks source 0 only.
    e.SetDAQStatus(0, 1);
    e.SetExpTypeCode(26);
    EXPECT_TRUE(e.IsDAQFinished());
    e.SetExpTypeCode(25);
    EXPECT_FALSE(e.IsDAQFinished());
}

TEST(DAQExperiment, SensorGroupsNumberTheirLocalPointsByChannel) {
    kvtest::CTestContext context;
    CDAQExperiment e;
    e.SetExpTypeCode(25);
    CSensorGroup group;
    // The channels are added out of order on purpose. Sorted they are 3, 5, 7, so the local points
    // are 0, 1, 2 and the first member added, on channel 7, gets point 2.
    group.AddMember(Member_DAQExperiment("S7", 1, 0, 7));
    group.AddMember(Member_DAQExperiment("S3", 1, 1, 3));
    group.AddMember(Member_DAQExperiment("S5", 1, 2, 5));
    e.SetSensorGroup(0, &group);
    CSensorGroup* pSlot = e.GetSensorGroup(0);
    ASSERT_EQ(3, pSlot->GetMemberCount());
    for (int k = 0; k < 3; k++) {
        const int nChannel = pSlot->GetMemberChannel(k);
        EXPECT_EQ(nChannel == 7 ? 2 : nChannel == 3 ? 0 : 1, pSlot->GetMemberLP(k)) << nChannel;
    }
    EXPECT_EQ(3, e.GetExcitationCount(0));
    EXPECT_EQ(3, e.GetMaxLocalPointCount());
    // Passing the slot's own group must not empty the slot before copying from it.
    e.SetSensorGroup(0, pSlot);  // its own group: nothing happens
    EXPECT_EQ(3, e.GetSensorGroup(0)->GetMemberCount());
    // Null clears the members but leaves the slot with a group object, so GetSensorGroup can still
    // be dereferenced.
    e.SetSensorGroup(0, nullptr);
    EXPECT_EQ(0, e.GetSensorGroup(0)->GetMemberCount());
}

TEST(DAQExperiment, InfoTextPacksFourFields) {
    CDAQExperiment e;
    CString c, x, o, s;
    // The literal is split because a hex escape takes every hex digit that follows: written as one
    // literal, the "e" would become part of the escape instead of a field of its own. Fields
    // absent from the text come back empty.
    e.SetInfoText("c\x0B" "e");
    e.GetInfoFields(c, x, o, s);
    EXPECT_EQ(CString("c"), c);
    EXPECT_EQ(CString("e"), x);
    EXPECT_TRUE(o.IsEmpty() && s.IsEmpty());
    e.SetInfoText("only a comment");
    e.GetInfoFields(c, x, o, s);
    EXPECT_EQ(CString("only a comment"), c);
    EXPECT_TRUE(x.IsEmpty() && o.IsEmpty() && s.IsEmpty());
    // Only the first three separators divide the text. A separator inside the fourth field stays
    // in it, so "d" and "e" come back together as the last field.
    e.SetInfoFields("a", "b", "c", "d\x0B" "e");
    EXPECT_EQ(CString("a\x0B" "b\x0B" "c\x0B" "d\x0B" "e"), e.GetInfoText());
    e.GetInfoFields(c, x, o, s);
    EXPECT_EQ(CString("d\x0B" "e"), s);
}

TEST(DAQExperiment, CurrentSchemaRoundTripsAndMeasurementArchivesHoldNoOptions) {
    kvtest::CTestContext context;
    ReleasedExperiment_DAQExperiment e{SampleExperiment_DAQExperiment()};
    const dstest::Bytes first = dstest::StoreObject(e.p);
    EXPECT_TRUE(Contains_DAQExperiment(first, "CDAQOptions"));
    ReleasedExperiment_DAQExperiment loaded{static_cast<CDAQExperiment*>(dstest::LoadObject(first, RUNTIME_CLASS(CDAQExperiment)))};
    ASSERT_TRUE(loaded.p);
    // Storing the loaded object again must give identical bytes, which covers every stored field,
    // including those without a getter check below.
    EXPECT_EQ(first, dstest::StoreObject(loaded.p));
    EXPECT_EQ(22, loaded->GetLoadedSchema());
    EXPECT_EQ(2, loaded->GetSensorGroup(0)->GetMemberCount());
    EXPECT_EQ(4, loaded->GetSensorGroupNumber(1));
    EXPECT_EQ(1, loaded->GetDAQStatus(0));
    EXPECT_EQ(2, loaded->GetImpactPoint());
    EXPECT_EQ(1, loaded->GetDataFolderIndex());
    ASSERT_NE(nullptr, loaded->GetOptions());
    // The options' sizes follow the experiment: two subsystems, DECK and WALL, and two local
    // points from the two members of slot 0.
    EXPECT_EQ(2, loaded->GetOptions()->CalcLPOptions.GetSubsystemCount());
    EXPECT_EQ(2, loaded->GetOptions()->CalcLPOptions.GetLocalPointCount());

    // A CExpDoc marks the archive as a measurement file. No options are written to it, yet the
    // loaded experiment must still have an options object, so that callers need not test for null.
    CExpDoc doc;
    const dstest::Bytes daq = StoreWithDocument_DAQExperiment(e.p, &doc);
    EXPECT_FALSE(Contains_DAQExperiment(daq, "CDAQOptions"));
    ReleasedExperiment_DAQExperiment fromDaq{static_cast<CDAQExperiment*>(LoadWithDocument_DAQExperiment(daq, &doc))};
    ASSERT_TRUE(fromDaq.p);
    ASSERT_NE(nullptr, fromDaq->GetOptions());
    EXPECT_EQ(CString("Run A"), fromDaq->GetExpName());

    // A stored file name with a folder keeps only its name.
    dstest::Bytes withFolder = first;
    // Both strings have 15 characters, so the new text can overwrite the old one in place and the
    // length stored in front of it stays right.
    const std::string from = "ABCDEFGHIJKLMNO", to = "C:\\data\\old.daq";
    auto it = std::search(withFolder.begin(), withFolder.end(), from.begin(), from.end());
    ASSERT_NE(withFolder.end(), it);
    std::copy(to.begin(), to.end(), it);
    ReleasedExperiment_DAQExperiment old{static_cast<CDAQExperiment*>(dstest::LoadObject(withFolder, RUNTIME_CLASS(CDAQExperiment)))};
    ASSERT_TRUE(old.p);
    EXPECT_EQ(CString("old.daq"), old->GetDAQFileName());
}

TEST(DAQExperiment, OlderSchemasKeepOrConvertTheirFields) {
    kvtest::CTestContext context;
    // Schema 5: no serial, type code or file name stored.
    dstest::ArchiveBytes v5;
    // This schema has no type code of its own; the element's number 26 becomes the type code.
    // Later schemas keep the two apart, as the schema 12 case does with 84 and 26.
    v5.NewClass("CDAQExperiment", 5).Element("Old", 26, 0).Dword(1);
    v5.Text("DECK").Double(3.0).Dword(2).Null();
    v5.Text("Run B").Dword(1600000000).Text("12-34").Text("");
    v5.Null();  // the options
    ReleasedExperiment_DAQExperiment e5{static_cast<CDAQExperiment*>(dstest::LoadObject(v5.b, RUNTIME_CLASS(CDAQExperiment)))};
    ASSERT_TRUE(e5.p);
    EXPECT_EQ(0, e5->GetSerialNumber());
    EXPECT_EQ(26, e5->GetExpTypeCode());
    // With no file name stored, a pattern is built from the ID and the run name without its blank.
    // The name is the separately stored "Run B", not the element's "Old", and the missing serial
    // adds no number, unlike a new experiment, where serial 0 gives "_00".
    EXPECT_EQ(CString("12-34-RunB*.daq"), e5->GetDAQFileName());
    EXPECT_EQ(-1, e5->GetDataFolderIndex());
    // The options were stored as null, so loading has to supply them.
    EXPECT_NE(nullptr, e5->GetOptions());

    // Schema 1: two slot records, sixteen sensor records and their channel map.
    dstest::ArchiveBytes v1;
    v1.NewClass("CDAQExperiment", 1).Element("Older", 25, 0);
    // Each slot record holds two doubles, and the one kept is not at a fixed position: the checks
    // below expect 2.0 for A, its first, and 4.0 for B, its second.
    v1.Text("A").Double(2.0).Double(1.0).Dword(2).Dword(DWORD(-1));
    v1.Text("B").Double(3.0).Double(4.0).Dword(2).Dword(DWORD(-1));
    v1.Dword(0).Dword(0).Text("Run").Dword(1500000000).Text("ID").Text("");
    // Record k has the sensitivity 0.5 * (k + 1), so record 0 gives the sensor ID "0.5[mV/g]" and
    // record 3 gives "2[mV/g]". Record 2 alone has kind 2.
    for (int k = 0; k < 16; k++) v1.Double(0.5 * (k + 1)).Dword(k == 2 ? 2 : 0);
    // The position is the channel and the value is the record it uses; -1 means none. Channels 0
    // and 3 name usable records, channel 2 names the force record, and 20 and 1000000 lie outside
    // the table and must not be used as an index.
    const int records[16] = {0, 20, 2, 3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1000000};
    for (int r : records) v1.Dword(DWORD(r));
    v1.Dword(0);
    ReleasedExperiment_DAQExperiment e1{static_cast<CDAQExperiment*>(dstest::LoadObject(v1.b, RUNTIME_CLASS(CDAQExperiment)))};
    ASSERT_TRUE(e1.p);
    EXPECT_DOUBLE_EQ(2.0, e1->GetMassVolume(0));
    EXPECT_DOUBLE_EQ(4.0, e1->GetMassVolume(1));
    // Record 0 on channel 0 goes to slot 0; record 3 (beyond 2 channels + 1) to slot 1; record
    // 2 is a force record, and indices outside the sixteen records name none.
    ASSERT_EQ(1, e1->GetSensorGroup(0)->GetMemberCount());
    EXPECT_EQ(CString("0.5[mV/g]"), e1->GetSensorGroup(0)->GetMemberSensorID(0));
    ASSERT_EQ(1, e1->GetSensorGroup(1)->GetMemberCount());
    EXPECT_EQ(3, e1->GetSensorGroup(1)->GetMemberChannel(0));
    EXPECT_EQ(CString("2[mV/g]"), e1->GetSensorGroup(1)->GetMemberSensorID(0));

    // Schema 12: a child of kind 71 takes the velocity-ratio name; later fields keep their
    // initial values.
    dstest::ArchiveBytes v12;
    // The last argument of Element announces one child, which is the CMElement written at the very
    // end, after the experiment's own fields.
    v12.NewClass("CDAQExperiment", 12).Element("Twelve", 84, 1).Dword(1);
    v12.Text("DECK").Double(1.0).Dword(0).Null();
    v12.Text("Run C").Dword(1600000000).Text("ID").Text("").Null();
    v12.Dword(7).Dword(26).Text("D:\\x\\f.daq").Dword(0);
    v12.NewClass("CMElement", 1).Element("Old", 71, 0);
    ReleasedExperiment_DAQExperiment e12{static_cast<CDAQExperiment*>(dstest::LoadObject(v12.b, RUNTIME_CLASS(CDAQExperiment)))};
    ASSERT_TRUE(e12.p);
    ASSERT_EQ(1, e12->GetChildCount());
    EXPECT_EQ(LoadText(7417), e12->GetChild(0)->GetName());
    EXPECT_NE(CString("Old"), e12->GetChild(0)->GetName());
    EXPECT_EQ(e12.p, e12->GetChild(0)->GetParent());
    EXPECT_EQ(7, e12->GetSerialNumber());
    EXPECT_EQ(CString("f.daq"), e12->GetDAQFileName());
    EXPECT_EQ(0, e12->GetImpactPoint());
    EXPECT_EQ(-1, e12->GetDataFolderIndex());
    EXPECT_FALSE(e12->IsEnabled());

    // A damaged slot count is refused.
    dstest::ArchiveBytes bad;
    // Five is more than the four slots that the first test fills. The count comes from the file,
    // so it must be checked before it is used to fill slots.
    bad.NewClass("CDAQExperiment", 22).Element("Bad", 25, 0).Dword(5);
    EXPECT_THROW(dstest::LoadObject(bad.b, RUNTIME_CLASS(CDAQExperiment)), CArchiveException);
}

TEST(DAQExperimentFiles, DefaultNamesAndPatterns) {
    kvtest::CTestContext context;
    CDAQExperiment e("Run A", nullptr, 84);
    e.SetExpTypeCode(25);
    e.SetSubsystemName(0, "DECK");
    e.SetSubsystemName(1, "WALL");
    e.SetSerialNumber(3);
    e.SetExpID("12-34");
    // The parts are the ID, the serial with two digits and the run name without blanks. The cut-ID
    // pattern is empty here because "12-34" has 5 characters and the limit for two subsystems is 3
    // * 2 + 2 = 8.
    EXPECT_EQ(CString("12-34_03-RunA.daq"), e.GetDefaultDAQFileName());
    EXPECT_EQ(CString("12-34_03-RunA*.daq"), e.GetDefaultDAQFilePattern());
    EXPECT_TRUE(e.GetShortIDDAQFilePattern().IsEmpty());
    // An ID longer than 3n + 2 characters stays whole in the name, so that the pattern finds it;
    // the pattern of the cut ID finds files named so before.
    e.SetExpID("12-34-5678");
    EXPECT_EQ(CString("12-34-5678_03-RunA.daq"), e.GetDefaultDAQFileName());
    EXPECT_EQ(CString("12-34-5678_03-RunA*.daq"), e.GetDefaultDAQFilePattern());
    EXPECT_EQ(CString("12-34-56_03-RunA*.daq"), e.GetShortIDDAQFilePattern());
    // Type code 29 leaves the run name out of the file name; the ID and the serial alone identify
    // the file.
    e.SetExpTypeCode(29);
    EXPECT_EQ(CString("12-34-5678_03.daq"), e.GetDefaultDAQFileName());
    EXPECT_EQ(CString("12-34-5678_03*.daq"), e.GetDefaultDAQFilePattern());
    EXPECT_EQ(CString("12-34-56_03*.daq"), e.GetShortIDDAQFilePattern());
    e.SetDAQFileName("C:\\data\\old.daq");
    EXPECT_EQ(CString("old.daq"), e.GetDAQFileName());
    e.SetDAQFileName("");
    EXPECT_TRUE(e.GetDAQFileName().IsEmpty());
    EXPECT_EQ(CString("x.daq"), GetFileNamePart("/a/b/x.daq"));
}

// A copy that takes the next number raises its SEA experiment's counter and takes the new value;
// without the flag, or outside an SEA experiment, the number stays.
TEST(DAQExperiment, ACopyTakesTheNextNumberOfItsExperiment) {
    kvtest::CTestContext context;
    auto* pSet = new CHSEAExpSet("DECK", nullptr, 23);
    CHSEAExp* pExp = pSet->NewExperimentFromNames("[DECK] <-> [WALL]", 25, "DECK", "WALL", "CD001002");
    // The counter starts above the run's own number 2, so the result shows that the next number
    // comes from the counter (4 + 1 = 5) and not from the run (2 + 1 = 3).
    pExp->SetLastDAQNumber(4);
    auto* pRun = new CDAQExperiment("Run", pExp, 84);
    pRun->SetSerialNumber(2);
    pExp->AddChild(pRun);
    ASSERT_TRUE(pRun->InitAsCopy(TRUE));
    EXPECT_EQ(5, pExp->GetLastDAQNumber());
    EXPECT_EQ(5, pRun->GetSerialNumber());
    EXPECT_EQ(CString("#05"), pRun->GetName());
    ASSERT_TRUE(pRun->InitAsCopy(FALSE));
    EXPECT_EQ(5, pExp->GetLastDAQNumber());
    EXPECT_EQ(5, pRun->GetSerialNumber());
    CDAQExperiment loose("Loose", nullptr, 84);
    loose.SetSerialNumber(7);
    ASSERT_TRUE(loose.InitAsCopy(TRUE));
    EXPECT_EQ(7, loose.GetSerialNumber());
    pSet->InternalRelease();
}

// A kind-2 run keeps the whole ID in its file name in an IE set and in a source set; only in the
// source set does it also find a file named with the ID cut to 3n + 2 characters. A set with a
// path of its own gives its runs no data path, pattern or file, whatever the folder holds.
TEST(DAQExperimentFiles, TheRunsSetDecidesItsFileName) {
    kvtest::CTestContext context;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kv_daq_own_path_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before any search.
    std::ofstream(folder / "12-34-5678_03.daq") << "x";
    context.expDataFolder = CString(folder.string().c_str());
    auto* pData = new CMElement("Data", nullptr, 6);
    auto* pIE = new CIEExpSet(pData);
    pData->AddChild(pIE);
    auto* pSource = new CHSEAExpSet("DECK", pData, 23);
    pData->AddChild(pSource);
    // Builds the same run in whichever set is given, so that differences in the results can come
    // only from the set. The run is added to its experiment and goes with the tree when pData is
    // released; it must not be released separately.
    auto run = [](CHSEAExpSet* pSet) {
        CHSEAExp* pExp = pSet->NewExperimentFromNames("[DECK] [WALL]", 29, "DECK", "WALL", "12-34-5678");
        auto* pRun = new CDAQExperiment("Run A", pExp, 84);
        pRun->SetExpTypeCode(29);
        pRun->SetSubsystemName(0, "DECK");
        pRun->SetSubsystemName(1, "WALL");
        pRun->SetSerialNumber(3);
        pRun->SetExpID("12-34-5678");
        pExp->AddChild(pRun);
        return pRun;
    };
    CDAQExperiment* pInIE = run(pIE);
    CDAQExperiment* pInSource = run(pSource);
    EXPECT_EQ(CString("12-34-5678_03.daq"), pInIE->GetDefaultDAQFileName());
    EXPECT_EQ(CString("12-34-5678_03.daq"), pInSource->GetDefaultDAQFileName());
    EXPECT_FALSE(pInSource->IsInSetWithOwnPath());
    EXPECT_EQ((folder / "12-34-5678_03.daq").string(), std::string(pInSource->FindDAQFile(FALSE).GetString()));
    // Now only the cut-ID name is on disk: "12-34-5678" shortened to 8 characters. The run in the
    // source set falls back to it, and the one in the IE set finds nothing.
    std::filesystem::rename(folder / "12-34-5678_03.daq", folder / "12-34-56_03.daq");
    EXPECT_EQ((folder / "12-34-56_03.daq").string(), std::string(pInSource->FindDAQFile(FALSE).GetString()));
    EXPECT_TRUE(pInIE->FindDAQFile(FALSE).IsEmpty());
    // The full name is restored so that a matching file exists again. The empty results below then
    // come from the set's own path and not from a missing file.
    std::filesystem::rename(folder / "12-34-56_03.daq", folder / "12-34-5678_03.daq");

    pSource->GetProperties()->SetString1("D:\\own");
    EXPECT_TRUE(pInSource->IsInSetWithOwnPath());
    EXPECT_FALSE(pInIE->IsInSetWithOwnPath());
    EXPECT_TRUE(pInSource->GetDAQFilePath().IsEmpty());
    EXPECT_TRUE(pInSource->GetDAQFilePattern().IsEmpty());
    EXPECT_TRUE(pInSource->FindDAQFile(TRUE).IsEmpty());
    CStringList found;
    EXPECT_FALSE(pInSource->FindDAQFiles(found));
    EXPECT_EQ(0, found.GetCount());
    pData->InternalRelease();
    std::filesystem::remove_all(folder);
}

TEST(DAQExperimentFiles, SeveralMatchingFilesLetTheUserChoose) {
    kvtest::CTestContext context;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kv_daq_files_test";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "sub");
    // Three of the four match "12-34_03-RunA*.daq". They show that the search enters subfolders,
    // ignores the case of the extension and lets the star match further letters, as in "RunAc".
    for (const char* name : {"12-34_03-RunA.daq", "sub/12-34_03-RunA_b.DAQ", "12-34_03-RunAc.daq", "other.daq"})
        std::ofstream(folder / name) << "x";
    context.expDataFolder = CString(folder.string().c_str());
    std::vector<UINT> messages;
    context.onMessage = [&](UINT nID, const CString&) { messages.push_back(nID); };

    CDAQExperiment e("Run A", nullptr, 84);
    e.SetExpTypeCode(25);
    e.SetSubsystemName(0, "DECK");
    e.SetSubsystemName(1, "WALL");
    e.SetSerialNumber(3);
    e.SetExpID("12-34");

    // Cancelling (offered the three matches) keeps the pattern.
    std::vector<CString> offered;
    CDAQExperiment::Hooks().pChooseDataFile = [](const std::vector<CString>& paths) -> int {
        // A negative result means cancel. With any other number of matches the chooser picks the
        // first file, so the check for an empty result fails and reveals the wrong count.
        return paths.size() == 3 ? -1 : 0;
    };
    const CString strPattern = e.GetDAQFilePattern();
    EXPECT_TRUE(e.FindDAQFile(TRUE).IsEmpty());
    EXPECT_EQ(strPattern, e.GetDAQFileName());

    // The chooser lambda captures nothing, so it reaches the local list through a static pointer.
    // The pointer is only good while this test runs, which is one reason to clear the hook at the
    // end.
    static std::vector<CString>* s_pOffered = nullptr;
    s_pOffered = &offered;
    CDAQExperiment::Hooks().pChooseDataFile = [](const std::vector<CString>& paths) -> int {
        *s_pOffered = paths;
        // The result is an index into the offered paths: 1 selects the second. The choice is also
        // remembered, so the experiment's file name changes from the pattern to the chosen name.
        return 1;
    };
    const CString strChosen = e.FindDAQFile(TRUE);
    ASSERT_EQ(3u, offered.size());
    EXPECT_EQ(offered[1], strChosen);
    EXPECT_EQ(GetFileNamePart(offered[1]), e.GetDAQFileName());

    // Without asking, the first found; nothing found shows 8078 when asking.
    CDAQExperiment none("Other", nullptr, 84);
    none.SetExpTypeCode(25);
    none.SetSubsystemName(0, "DECK");
    none.SetExpID("99");
    EXPECT_TRUE(none.FindDAQFile(TRUE).IsEmpty());
    // Exactly one message in the whole test: neither the cancelled choice nor the successful one
    // reported anything.
    EXPECT_EQ(std::vector<UINT>{8078}, messages);
    EXPECT_EQ(CString("/99_00-Other.daq"), none.GetDAQFilePath().Mid(folder.string().size()));
    CDAQExperiment::Hooks().pChooseDataFile = nullptr;
    std::filesystem::remove_all(folder);
}

TEST(DAQExperimentFiles, ImportSkipsTheLeadingExperimentObject) {
    kvtest::CTestContext context;
    std::vector<UINT> messages;
    context.onMessage = [&](UINT nID, const CString&) { messages.push_back(nID); };
    // The project follows in the file without a class header, so the import cannot create it from
    // the archive and needs this factory to make the object that it then fills.
    CDAQExperiment::Hooks().pCreateProject = &CreateStandInProject_DAQExperiment;
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "kv_daq_import_test.daq";
    {
        ReleasedExperiment_DAQExperiment e{SampleExperiment_DAQExperiment()};
        CExpDoc doc;
        CFile file(path.string().c_str(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store);
        // Set before WriteObject, as in a real measurement file, so that no options come between
        // the experiment and the project data.
        ar.m_pDocument = &doc;
        ar.WriteObject(e.p);
        CStandInProject_DAQExperiment project("P", nullptr);
        project.nValue = 42;
        project.strText = "measured";
        // Called directly instead of through WriteObject, so that only the raw fields follow the
        // experiment object. The enclosing block then closes the file before it is imported.
        project.Serialize(ar);
        ar.Close();
    }
    CDAQExperiment target("T", nullptr, 84);
    ASSERT_TRUE(target.ImportProjectFromFile(path.string().c_str()));
    auto* pProject = static_cast<CStandInProject_DAQExperiment*>(target.GetProject());
    ASSERT_NE(nullptr, pProject);
    EXPECT_EQ(42, pProject->nValue);
    EXPECT_EQ(CString("measured"), pProject->strText);
    // The project loads for the file's own experiment (whose version lays it out).
    EXPECT_EQ(CString("Run A"), pProject->GetName());

    // A file cut short: the error is reported and no project is kept.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) - 4);
    EXPECT_FALSE(target.ImportProjectFromFile(path.string().c_str()));
    EXPECT_EQ(nullptr, target.GetProject());
    EXPECT_EQ(1u, messages.size());
    CDAQExperiment::Hooks().pCreateProject = nullptr;
    std::filesystem::remove(path);
}

namespace {
// A model whose subsystems named "AIR..." are acoustic (type 6) and "PLATE..." structural (1).
struct ModelContext_DAQExperiment : kvtest::CTestContext {
    // The prefixes are case-sensitive: "AIR1" gives 6, "PLATE1" gives 1, and a name with neither
    // gives -1.
    int GetSubsystemType(CString& strName, BOOL) override {
        if (strName.Left(3) == "AIR") return 6;
        return strName.Left(5) == "PLATE" ? 1 : -1;
    }
};
} // namespace

TEST(DAQExperiment, DefaultOptionsFollowTheFirstSubsystemAndTheUserDefaults) {
    ModelContext_DAQExperiment context;
    // Stored user defaults override computed ones, so values left over from an earlier run would
    // change the first checks. The key is deleted again at the end for the same reason.
    RegDeleteTree(HKEY_CURRENT_USER, context.GetOptionsKeyPath());
    CDAQExperiment e("E", nullptr, 84);
    e.SetExpTypeCode(25);
    e.SetSubsystemName(0, "AIR1");
    e.SetSubsystemName(1, "PLATE1");
    EXPECT_EQ(1, e.GetAcousticSubsystemCount());
    EXPECT_EQ(1, e.GetStructureSubsystemCount());
    EXPECT_EQ(1, e.GetTriggerType(0));
    EXPECT_EQ(0, e.GetTriggerType(1));
    CSensorGroup group;
    group.AddMember(Member_DAQExperiment("M", 1, 0, 4));
    e.SetSensorGroup(1, &group);
    e.CreateDefaultOptions();
    CDAQOptions* pOptions = e.GetOptions();
    ASSERT_NE(nullptr, pOptions);
    EXPECT_EQ(1, pOptions->IPMI[3]);
    EXPECT_EQ(1, pOptions->DataWindow);
    EXPECT_EQ(2, pOptions->CalcLPOptions.GetSubsystemCount());
    EXPECT_EQ(1, pOptions->CalcLPOptions.GetLocalPointCount());

    // A stored user default overrides the value of the first subsystem.
    pOptions->DataWindow = 2;
    ASSERT_TRUE(pOptions->SaveWindowingSetting());
    CDAQExperiment f("F", nullptr, 84);
    f.SetSubsystemName(0, "AIR1");
    f.CreateDefaultOptions();
    EXPECT_EQ(2, f.GetOptions()->DataWindow);
    EXPECT_EQ(1, f.GetOptions()->IPMI[0]);
    RegDeleteTree(HKEY_CURRENT_USER, context.GetOptionsKeyPath());
}

TEST(DAQExperiment, SensorSettingsCopyByNameAndCopiesAreRenamed) {
    kvtest::CTestContext context;
    ReleasedExperiment_DAQExperiment source{SampleExperiment_DAQExperiment()};
    CDAQExperiment target("T", nullptr, 84);
    // The names are in another order than in the source, so copying by slot index would fail. DECK
    // moves from slot 0 to 1 with its two members, WALL from 1 to 0 with its number 4, and ROOF
    // has no counterpart and stays empty.
    target.SetSubsystemName(0, "WALL");
    target.SetSubsystemName(1, "DECK");
    target.SetSubsystemName(2, "ROOF");
    target.CopySensorSettingsFrom(*source.p);
    EXPECT_EQ(2, target.GetSensorGroup(1)->GetMemberCount());
    // The groups must be separate objects, since each experiment changes and frees its own.
    EXPECT_NE(source->GetSensorGroup(0), target.GetSensorGroup(1));
    EXPECT_EQ(4, target.GetSensorGroupNumber(0));
    EXPECT_EQ(0, target.GetSensorGroup(2)->GetMemberCount());

    source->SetName("old");
    source->SetInfoText("note");
    ASSERT_TRUE(source->InitAsCopy(FALSE));
    EXPECT_EQ(84, source->GetID());
    EXPECT_EQ(CString("#03"), source->GetName());
    // The copy is renamed after its serial, 3, and the old name is kept at the front of the info
    // text, so it isn't lost.
    EXPECT_EQ(CString("***old***\r\nnote"), source->GetInfoText());
}

TEST(DAQExperiment, ResultTablesNameTheColumnsOfTheTypeCode) {
    kvtest::CTestContext context;
    CDAQExperiment e;
    e.SetSubsystemName(0, "A");
    e.SetSubsystemName(1, "B");
    e.SetSubsystemName(2, "C");
    // Joins the column names of table t, each followed by a semicolon, so that one comparison
    // checks names, order and count.
    auto names = [&](int t) {
        std::string s;
        CHSEASubsystemTable* p = e.GetResultTable(t);
        for (int i = 0; i < p->GetCount(); i++) s += std::string(p->GetAt(i).GetString()) + ";";
        return s;
    };
    e.SetExpTypeCode(25);
    e.BuildResultTables();
    // C is named in slot 2 but appears in none of the type 25 tables checked here, which pair only
    // the first two subsystems.
    EXPECT_EQ("[A];[A]->[B];[B];[B]->[A];", names(0));
    EXPECT_EQ("[B]/[A];[A]/[B];", names(1));
    EXPECT_EQ("[A];[B];", names(3));
    e.SetExpTypeCode(29);
    e.SetRefSubsystemIndex(1);
    // The tables don't follow a setter by themselves and must be rebuilt after the type code or
    // the reference changes. Rebuilding replaces the old columns: table 0 has three names
    // afterwards, not seven.
    e.BuildResultTables();
    EXPECT_EQ("[A];[B];[C];", names(0));
    // The reference is index 1, so B is set against each other subsystem, A and then C, with two
    // columns per pair and none for B against itself.
    EXPECT_EQ("[B]/[A]real input;[B]/[A]single input;[B]/[C]real input;[B]/[C]single input;", names(1));
    EXPECT_EQ("", names(2));
}
