/*
 * Checks how external experiments and sets of experiments are stored and read back, and how their
 * sensor groups are rebuilt. Old layouts are written field by field as bytes, the current one by
 * storing a live object; both are loaded again and compared by dates, text and class. Each test
 * declares its context first, so that it outlives the objects, which a small holder releases at
 * the end of the scope. Only the last test needs experimental data, from which it takes the
 * assignment of sensors to subsystems and the bundles.
 */
#include <gtest/gtest.h>

#include "core/DataSetTestUtil.h"
#include "daq/Sensor.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "measure/ExtDAQExp.h"
#include "core/SubsystemTable.h"
#include "platform/base/File.h"
#include "support/TestContext.h"

namespace {

// Releases its object at the end of the scope, also when a failed ASSERT leaves the test early,
// and accepts null from a load that failed. It must not be copied, as each copy would release the
// same object.
template <class T>
struct Released_ExtDAQExp {
    T* p;
    ~Released_ExtDAQExp() {
        if (p) p->InternalRelease();
    }
    T* operator->() const { return p; }
};

// A schema-22 external experiment of one slot "DECK" with the given information text.
dstest::ArchiveBytes Schema22_ExtDAQExp(const char* info) {
    // The order of these calls is the layout of the stored object. The reader takes the fields in
    // the same order, so a field moved or left out shifts everything after it.
    dstest::ArchiveBytes a;
    a.NewClass("CExtDAQExp", 22).Element("Ext", 84, 0).Dword(1);
    a.Text("DECK").Double(3.0).Dword(2).Null().Dword(0);
    // The date stored here, 1600000000, is the one a test gets back when the information text
    // carries no dates of its own.
    a.Text("Run").Dword(1600000000).Text("ID").Text(info);
    a.Null();  // the options
    a.Dword(7).Dword(25).Text("X.daq").Dword(0).Dword(1).Null().Dword(0).Dword(0);
    return a;
}

dstest::Bytes Store_ExtDAQExp(CObject* p) {
    CMemFile file;
    {
        // The archive is closed before the file's buffer is read, as bytes still held by the
        // archive would be missing from the result.
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(p);
        ar.Close();
    }
    const BYTE* data = file.GetData();
    // Copies the bytes, because the buffer goes away with the file when the function returns.
    return dstest::Bytes(data, data + file.GetLength());
}

} // namespace

// An object made through its runtime class starts with both dates at zero, while the constructor
// with a number sets the first one. The second date stays zero until it is set explicitly.
TEST(ExtDAQExp, ConstructorsSetTheDates) {
    kvtest::CTestContext context;
    Released_ExtDAQExp<CExtDAQExp> byName{static_cast<CExtDAQExp*>(RUNTIME_CLASS(CExtDAQExp)->CreateObject())};
    EXPECT_EQ(0, byName->GetExpDate().GetTime());
    EXPECT_EQ(0, byName->GetExpDate2().GetTime());
    Released_ExtDAQExp<CExtDAQExp> bySerial{new CExtDAQExp(3, nullptr, 84)};
    EXPECT_NE(0, bySerial->GetExpDate().GetTime());
    EXPECT_EQ(0, bySerial->GetExpDate2().GetTime());
}

// A text that begins with the marker is emptied, and its tab-separated numbers replace both dates.
// A number that is absent gives 0, so "\t55" yields 55 and 0, and the bare marker discards even
// the stored date. Where the marker comes later in the text or not at all, text and stored date
// remain.
TEST(ExtDAQExp, OlderFilesUnpackTheirDatesFromTheInfoText) {
    kvtest::CTestContext context;
    struct Case {
        const char* info;
        LONGLONG date1, date2;
        const char* infoAfter;
    } cases[] = {
        {"External DAQ Data\t100\t200", 100, 200, ""},
        {"External DAQ Data", 0, 0, ""},
        {"External DAQ Data\t55", 55, 0, ""},
        {"Note External DAQ Data\t1\t2", 1600000000, 0, "Note External DAQ Data\t1\t2"},
        {"plain", 1600000000, 0, "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info);
        Released_ExtDAQExp<CExtDAQExp> e{static_cast<CExtDAQExp*>(
            dstest::LoadObject(Schema22_ExtDAQExp(c.info).b, RUNTIME_CLASS(CExtDAQExp)))};
        ASSERT_TRUE(e.p);
        EXPECT_EQ(c.date1, e->GetExpDate().GetTime());
        EXPECT_EQ(c.date2, e->GetExpDate2().GetTime());
        EXPECT_EQ(CString(c.infoAfter), e->GetInfoText());
        EXPECT_EQ(CString("DECK"), e->GetSubsystemName(0));
    }
}

// The text would be unpacked to the dates 1 and 2 in the older schema. Getting 1000 and 2000 back
// shows that the unpacking depends on the schema and not on the text alone.
TEST(ExtDAQExp, CurrentSchemaStoresTheSecondDate) {
    kvtest::CTestContext context;
    Released_ExtDAQExp<CExtDAQExp> e{new CExtDAQExp(2, nullptr, 84)};
    e->SetSubsystemName(0, "DECK");
    e->SetExpDate(CTime(1000));
    e->SetExpDate2(CTime(2000));
    e->SetInfoText("External DAQ Data\t1\t2");  // kept: the stored schema holds both dates
    Released_ExtDAQExp<CExtDAQExp> back{static_cast<CExtDAQExp*>(
        dstest::LoadObject(Store_ExtDAQExp(e.p), RUNTIME_CLASS(CExtDAQExp)))};
    ASSERT_TRUE(back.p);
    EXPECT_EQ(1000, back->GetExpDate().GetTime());
    EXPECT_EQ(2000, back->GetExpDate2().GetTime());
    EXPECT_EQ(CString("External DAQ Data\t1\t2"), back->GetInfoText());
}

TEST(DAQExperimentalSet, StoredSetKeepsTheClassesOfItsExperiments) {
    kvtest::CTestContext context;
    Released_ExtDAQExp<CDAQExperimentalSet> set{new CDAQExperimentalSet("Set", nullptr, 23)};
    // The set takes this child through AddChild, so only the set itself is put into a holder. The
    // same goes for the external experiment below.
    auto* pPlain = new CDAQExperiment("Plain", set.p, 84);
    pPlain->SetSubsystemName(0, "A");
    set->AddChild(pPlain);
    auto* pExt = new CExtDAQExp(5, set.p, 84);
    pExt->SetSubsystemName(0, "B");
    pExt->SetExpDate2(CTime(4242));
    set->AddChild(pExt);
    Released_ExtDAQExp<CDAQExperimentalSet> back{static_cast<CDAQExperimentalSet*>(
        dstest::LoadObject(Store_ExtDAQExp(set.p), RUNTIME_CLASS(CDAQExperimentalSet)))};
    ASSERT_TRUE(back.p);
    ASSERT_EQ(2, back->GetChildCount());
    EXPECT_STREQ("CDAQExperiment", back->GetChild(0)->GetRuntimeClass()->m_lpszClassName);
    EXPECT_STREQ("CExtDAQExp", back->GetChild(1)->GetRuntimeClass()->m_lpszClassName);
    // The parent must be the set that was just read, not the one that was written.
    EXPECT_EQ(back.p, back->GetChild(1)->GetParent());
    // The second date survives only if the child is read as its own class, so it confirms more
    // than the class name does.
    EXPECT_EQ(4242, static_cast<CExtDAQExp*>(back->GetChild(1))->GetExpDate2().GetTime());
}

TEST(DAQExperimentalSet, LegacyFormReadsNamedExperiments) {
    kvtest::CTestContext context;
    // Read without the object reader: header, then per child a name, a kind and the data.
    dstest::ArchiveBytes a;
    a.Text("Set").Dword(23).Dword(1);
    a.Text("Exp1").Dword(26);
    a.Element("Exp1", 26, 0).Dword(1);
    a.Text("DECK").Double(3.0).Dword(2).Null().Dword(0);
    a.Text("Run").Dword(1600000000).Text("ID").Text("");
    a.Null();
    a.Dword(7).Dword(26).Text("X.daq").Dword(0).Dword(1).Null().Dword(0).Dword(0);
    Released_ExtDAQExp<CDAQExperimentalSet> set{new CDAQExperimentalSet};
    CMemFile file(a.b.data(), static_cast<UINT>(a.b.size()));
    CArchive ar(&file, CArchive::load);
    // Serialize is called directly on an empty set because the bytes start with the set's name and
    // not with a class record, which reading through the archive's object reader would expect.
    set->Serialize(ar);
    ASSERT_EQ(1, set->GetChildCount());
    auto* pExp = dynamic_cast<CDAQExperiment*>(set->GetChild(0));
    ASSERT_TRUE(pExp);
    EXPECT_EQ(CString("DECK"), pExp->GetSubsystemName(0));
    EXPECT_EQ(set.p, pExp->GetParent());
}

namespace {

class CDaqDataContext_ExtDAQExp : public kvtest::CTestContext {
public:
    CHSEAData* GetExperimentalData() override { return pData; }
    // Null until the test sets it, which allows the same experiment to be tried without and then
    // with experimental data. The context only borrows the pointer; the holder in the test
    // releases the data.
    CHSEAData* pData = nullptr;
};

} // namespace

TEST(ExtDAQExp, SensorGroupsAreRebuiltFromTheAssignment) {
    CDaqDataContext_ExtDAQExp context;
    Released_ExtDAQExp<CExtDAQExp> e{new CExtDAQExp(1, nullptr, 84)};
    e->SetSubsystemName(0, "A");
    e->SetSubsystemName(1, "B");
    // This member shows whether a rebuild took place: it has to survive the refused call and be
    // gone after the successful one.
    tagSENSORGROUPMEMBER old;
    old.strSensorID = "OLD";
    CSensorGroup group;
    group.AddMember(old);
    e->SetSensorGroup(0, &group);
    EXPECT_FALSE(e->UpdateSensorGroup());  // no experimental data: nothing changes
    EXPECT_EQ(1, e->GetSensorGroup(0)->GetMemberCount());

    Released_ExtDAQExp<CHSEADaqData> data{new CHSEADaqData(nullptr, nullptr)};
    context.pData = data.p;
    CHSEASubsystemTable names;
    // Only "B" is put into the table, so the assignment has no entry for "A" and the group of slot
    // 0 ends up empty.
    names.Add("B");
    data->GetSensorAssignment()->Rebuild(&names);
    const int nB = data->GetSensorAssignment()->Find("B");
    ASSERT_GE(nB, 0);
    data->GetSensorAssignment()->SetSensorCount(nB, 3);
    for (int k = 0; k < 3; k++) data->GetSensorAssignment()->SetSensor(nB, k, CString("S") + char('1' + k));
    // The bundle carries the name of the subsystem, and its number is expected in each member of
    // that subsystem's group.
    CSensorBundle* pBundle = data->GetSensorProject()->AddBundle("B");
    ASSERT_TRUE(pBundle);
    ASSERT_TRUE(e->UpdateSensorGroup());
    EXPECT_EQ(0, e->GetSensorGroup(0)->GetMemberCount());  // "A" is not listed
    CSensorGroup* pB = e->GetSensorGroup(1);
    ASSERT_EQ(3, pB->GetMemberCount());
    for (int j = 0; j < 3; j++) {
        tagSENSORGROUPMEMBER m;
        pB->GetMember(j, m);
        EXPECT_EQ(CString("S") + char('1' + j), m.strSensorID);
        // Channel, position and local point all follow the index of the sensor in the assignment:
        // S1 gets 0, S2 gets 1 and S3 gets 2.
        EXPECT_EQ(j, m.nChannel);
        EXPECT_EQ(j, m.nPosition);
        EXPECT_EQ(j, m.nLP);
        EXPECT_EQ(pBundle->GetBundleNumber(), m.nBundle);
    }
}
