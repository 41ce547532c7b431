/*
 * Checks which records CExpDataSet::Create builds from an experiment's sensor groups, and which
 * values it puts in them. The context hands out a data object, GetCurrentSensorProject finds the
 * sensor database through it, and AddSensor fills that database, so pData has to be set before
 * sensors are added. Each run then builds downwards: experiment, sensor groups, project,
 * excitation and data set, with Create called last. The first test runs a table of cases for
 * record names, kinds, failures and messages, and the second follows channels, ranges and
 * sensitivities into two records.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "measure/CurrentSensorProject.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "support/ReleasedElement.h"
#include "support/TestContext.h"

namespace ExpDataSetCreateTest_cpp {

using kvtest::Released;

// While pData is null, GetCurrentSensorProject returns null, which the first test checks before it
// sets the pointer. The object itself is held by the test's Released variable, not by this class.
class CSensorContext : public kvtest::CTestContext {
public:
    CHSEAData* GetExperimentalData() override { return pData; }
    CHSEAData* pData = nullptr;
};

// ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper, so the
// calling test runs on. The fixed maker and serial number are what the record loop later expects
// back from GetSensor().
void AddSensor(CSensorProject& db, const char* id, int nQuantity, float fSensitivity) {
    tagSENSORRECORD r;
    r.strID = id;
    r.strManufacturer = "Maker";
    r.strModel = "M-1";
    r.strSerial = "0042";
    r.info.m_nQuantity = nQuantity;
    r.info.m_fSensitivity = fSensitivity;
    ASSERT_TRUE(db.AddSensor(r));
}

// One sensor group entry. The point number counts from zero, while record names count from one: lp
// 1 in slot 0 is expected as "DECK - LP#2".
struct Member {
    const char* id;
    int channel;
    int lp;
};

// An expected record; kind is compared with GetID(), and the position in the list counts as well.
struct Record {
    const char* name;
    int kind;
};

struct Case {
    const char* what;
    int code;
    std::vector<Member> slot0, slot1;
    int excSlot, excLP;
    const char* excName;  // null: the name the project gives
    const char* sourceSensor;
    // In this table, 0 goes with a leading "Force" record, and the rows with -1 expect none.
    int sourceChannel;
    bool ok;
    // Can be non-empty even when ok is false, because records made before the failure stay in the
    // set.
    std::vector<Record> records;
    const char* missingID;  // the sensor that message 8050 names once; null: no such message
};

} // namespace ExpDataSetCreateTest_cpp

// The sensor database is shared by all cases, while the experiment, project and data set are built
// anew for each one.
TEST(ExpDataSet, CreateMakesTheSourceAndResponseRecordsOfTheSensorGroups) {
    using namespace ExpDataSetCreateTest_cpp;
    CSensorContext context;
    std::vector<std::pair<UINT, CString>> shown;
    context.onMessage = [&](UINT nID, const CString& s) { shown.emplace_back(nID, s); };
    EXPECT_EQ(nullptr, GetCurrentSensorProject());  // no experimental data
    Released data{new CHSEADaqData(nullptr, nullptr)};
    context.pData = static_cast<CHSEADaqData*>(data.p);
    CSensorProject* pDb = GetCurrentSensorProject();
    ASSERT_EQ(static_cast<CHSEADaqData*>(data.p)->GetSensorProject(), pDb);
    ASSERT_TRUE(pDb);
    AddSensor(*pDb, "HAMMER", kSensorQtyForce, 2.0f);
    AddSensor(*pDb, "A1", kSensorQtyAcceleration, 10.0f);
    AddSensor(*pDb, "A2", kSensorQtyAcceleration, 10.0f);
    AddSensor(*pDb, "A3", kSensorQtyAcceleration, 5.0f);
    AddSensor(*pDb, "M1", kSensorQtyPressure, 50.0f);
    AddSensor(*pDb, "M2", kSensorQtyPressure, 50.0f);

    // In "missing sensor", HAMMER gives "Force" and A1 gives "DECK - LP#1"; NOPE is then not
    // found, so Create fails with two records left and one message 8050. In the microphone row the
    // excitation sits at slot 0, point 1, so M2 at that point gets kind 13 and M1 gets 12.
    const Case cases[] = {
        {"impact, accelerometers", 25, {{"A1", 1, 0}, {"A2", 2, 1}}, {{"A3", 3, 0}}, 0, 0, nullptr, "HAMMER", 0, true,
         {{"Force", 4}, {"DECK - LP#1", 11}, {"DECK - LP#2", 11}, {"WALL - LP#1", 11}}, nullptr},
        {"microphones: the excitation's own point drives", 25, {{"M1", 1, 0}, {"M2", 2, 1}}, {}, 0, 1, nullptr, "HAMMER", -1, true,
         {{"DECK - LP#1", 12}, {"DECK - LP#2", 13}}, nullptr},
        {"missing sensor", 25, {{"A1", 1, 0}}, {{"NOPE", 3, 0}}, 0, 0, nullptr, "HAMMER", 0, false,
         {{"Force", 4}, {"DECK - LP#1", 11}}, "NOPE"},
        {"missing source sensor", 25, {{"A1", 1, 0}}, {}, 0, 0, nullptr, "GONE", 5, false, {}, "GONE"},
        {"mixed units", 25, {{"A1", 1, 0}, {"M1", 2, 1}}, {}, 0, 0, nullptr, "HAMMER", -1, false, {}, nullptr},
        {"code 29: only the slot named like the excitation", 29, {{"A1", 1, 0}}, {{"M1", 3, 0}, {"M2", 4, 1}}, 0, 0, "WALL", "HAMMER", -1,
         true, {{"WALL - LP#1", 12}, {"WALL - LP#2", 12}}, nullptr},
        {"code 29 without such a slot", 29, {{"A1", 1, 0}}, {}, 0, 0, "ROOF", "HAMMER", -1, false, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, an 8050 message from an earlier case would be counted again.
        shown.clear();
        Released exp{new CDAQExperiment("Run A", nullptr, 84)};
        auto* pExp = static_cast<CDAQExperiment*>(exp.p);
        pExp->SetExpTypeCode(c.code);
        pExp->SetSubsystemName(0, "DECK");
        pExp->SetSubsystemName(1, "WALL");
        const std::vector<Member>* slots[] = {&c.slot0, &c.slot1};
        for (int i = 0; i < 2; i++) {
            CSensorGroup g;
            for (const Member& m : *slots[i]) {
                tagSENSORGROUPMEMBER gm;
                gm.strSensorID = m.id;
                gm.nChannel = m.channel;
                gm.nBundle = m.channel;
                gm.nLP = m.lp;
                g.AddMember(gm);
            }
            pExp->SetSensorGroup(i, &g);
        }
        auto* pProject = new CExpProject("Run A", pExp, nullptr);
        Released project{pProject};
        pProject->m_strSourceSensor = c.sourceSensor;
        pProject->m_nSourceChannel = c.sourceChannel;
        pProject->m_fSamplingRate = 2048.0f;
        // Guards the write to index 3 just below.
        ASSERT_GT(pProject->GetInputRangeCount(), 3);
        pProject->m_inputRanges[3] = 2.5f;
        CExcitation* pExc = pProject->AddExcitation(c.excSlot, c.excLP);
        ASSERT_TRUE(pExc);
        if (c.excName) pExc->SetName(c.excName);
        auto* pSet = new CExpDataSet("Tapping #1", pExc);
        pExc->AddChild(pSet);

        EXPECT_EQ(c.ok, pSet->Create(2, 16) != FALSE);
        // Must stop the test on a mismatch, since the loop indexes the expected records by k.
        ASSERT_EQ(static_cast<int>(c.records.size()), pSet->GetChildCount());
        for (int k = 0; k < pSet->GetChildCount(); k++) {
            const CExpData* p = pSet->GetRecordAt(k);
            ASSERT_TRUE(p);
            EXPECT_EQ(CString(c.records[static_cast<size_t>(k)].name), p->GetName());
            EXPECT_EQ(c.records[static_cast<size_t>(k)].kind, p->GetID());
            // Create(2, 16) gives 2 * 16 = 32 raw values.
            EXPECT_EQ(32, p->GetRawDataSize());
            EXPECT_EQ(2048.0f, p->GetSamplingRate());
            EXPECT_EQ(CString("Maker"), p->GetSensor()->m_strManufacturer);
            EXPECT_EQ(CString("0042"), p->GetSensor()->m_strSerial);
        }
        int nMissing = 0;
        for (const auto& [nID, s] : shown)
            if (nID == 8050) {
                nMissing++;
                // Find needs a string even where no message is expected; the count check below
                // then reports the surplus message.
                EXPECT_NE(-1, s.Find(c.missingID ? c.missingID : "?"));
            }
        EXPECT_EQ(c.missingID ? 1 : 0, nMissing);
    }
}

// Channels 0 and 3 get different ranges, 7.0 and 2.5, so a record that took its range by its
// position in the set instead of its channel would fail.
TEST(ExpDataSet, CreateGivesEachRecordItsChannelAndInputRange) {
    using namespace ExpDataSetCreateTest_cpp;
    CSensorContext context;
    Released data{new CHSEADaqData(nullptr, nullptr)};
    context.pData = static_cast<CHSEADaqData*>(data.p);
    CSensorProject* pDb = GetCurrentSensorProject();
    ASSERT_TRUE(pDb);
    AddSensor(*pDb, "HAMMER", kSensorQtyForce, 2.0f);
    AddSensor(*pDb, "A3", kSensorQtyAcceleration, 5.0f);
    Released exp{new CDAQExperiment("Run A", nullptr, 84)};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    pExp->SetExpTypeCode(25);
    pExp->SetSubsystemName(0, "DECK");
    CSensorGroup g;
    tagSENSORGROUPMEMBER gm;
    gm.strSensorID = "a3";  // the database is searched ignoring case
    gm.nChannel = 3;
    gm.nBundle = 3;
    g.AddMember(gm);
    pExp->SetSensorGroup(0, &g);
    auto* pProject = new CExpProject("Run A", pExp, nullptr);
    Released project{pProject};
    pProject->m_strSourceSensor = "HAMMER";
    pProject->m_nSourceChannel = 0;
    pProject->m_inputRanges[0] = 7.0f;
    pProject->m_inputRanges[3] = 2.5f;
    CExcitation* pExc = pProject->AddExcitation(0, 0);
    auto* pSet = new CExpDataSet("Tapping #1", pExc);
    pExc->AddChild(pSet);
    ASSERT_TRUE(pSet->Create(1, 8));
    ASSERT_EQ(2, pSet->GetChildCount());
    EXPECT_EQ(pSet->GetRecordAt(0), pSet->GetSourceRecord());
    EXPECT_EQ(0, pSet->GetRecordAt(0)->GetSensorInfo().m_nIndex);
    EXPECT_EQ(7.0f, pSet->GetRecordAt(0)->GetSensorInfo().m_fRange);
    EXPECT_EQ(2.0f, pSet->GetRecordAt(0)->GetSensorInfo().m_fSensitivity);
    EXPECT_EQ(3, pSet->GetRecordAt(1)->GetSensorInfo().m_nIndex);
    EXPECT_EQ(2.5f, pSet->GetRecordAt(1)->GetSensorInfo().m_fRange);
    EXPECT_EQ(5.0f, pSet->GetRecordAt(1)->GetSensorInfo().m_fSensitivity);
    // The group says "a3", so the expected "A3" shows that the record carries the database's
    // spelling of the ID.
    EXPECT_EQ(CString("A3"), pSet->GetRecordAt(1)->GetSensor()->m_strID);
    EXPECT_EQ(pSet->GetRecordAt(1), pSet->FindResponseData(0, 0));
}
