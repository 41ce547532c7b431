/*
 * Reads stored measurement files of older layouts and checks what the experiment and project hold
 * afterwards, then checks imports into another experiment and the refusal of unfit files.
 * ReadFixture takes the experiment and then its project from one archive, in that order, and the
 * tests keep the result in a Released. The import tests call ImportProjectFromFile on a fresh
 * target instead and compare text dumps made by Contents. Files with bad rates or a newer version
 * are made by patching the bytes of valid.daq in memory and writing a copy to the temporary
 * folder, so the fixture itself stays unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/ui/Document.h"
#include "support/ReleasedElement.h"
#include "support/TestContext.h"

extern const char kvtest_fixtures_dir[];

namespace ExpProjectLegacyTest_cpp {

using kvtest::Released;

// Says yes to whatever document it is asked about, so the blank CDocument that ReadFixture
// attaches to the archive counts as a measurement document.
BOOL IsMeasurementDocument_legacy(CDocument*) {
    return TRUE;
}

// Reads a fixture as the measurement document does: the experiment (no options object from
// version 11 on), then its project. Null when the load failed.
CDAQExperiment* ReadFixture(const char* pszName) {
    CDAQExperiment::Hooks().pIsMeasurementDocument = &IsMeasurementDocument_legacy;
    CExpProject::InstallFactory();
    const std::string path = std::string(kvtest_fixtures_dir) + "/daq/" + pszName;
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead)) return nullptr;
    CDocument doc;
    // Declared after the file and the document, so it is destroyed before both of the objects it
    // points to.
    CArchive ar(&file, CArchive::load, 4096);
    ar.m_pDocument = &doc;
    ar.m_strFileName = path.c_str();
    CDAQExperiment* pExp = nullptr;
    try {
        pExp = static_cast<CDAQExperiment*>(ar.ReadObject(RUNTIME_CLASS(CDAQExperiment)));
    } catch (CException&) {
        pExp = nullptr;
    }
    // A caught exception falls through to this line too, so the hook is cleared whether or not the
    // experiment could be read. The project below is loaded without it.
    CDAQExperiment::Hooks().pIsMeasurementDocument = nullptr;
    if (!pExp) return nullptr;
    if (!pExp->LoadProjectFromArchive(ar)) {
        // The caller gets just a null pointer and could not release the experiment that was
        // already read, so it is released here.
        pExp->InternalRelease();
        return nullptr;
    }
    return pExp;
}

// Accepts null, so a failed load can be passed straight in. Any other element must be a
// CDAQExperiment, as the first cast is unchecked; the second one gives null when the project is
// missing or of another class.
CExpProject* ProjectOf(CMElement* p) {
    return p ? dynamic_cast<CExpProject*>(static_cast<CDAQExperiment*>(p)->GetProject()) : nullptr;
}

// Copies the whole raw buffer, rows one after another, so that a record can be compared with a
// literal list by value. The record must not be null.
std::vector<float> Samples(const CExpData* p) {
    return std::vector<float>(p->GetSamples(), p->GetSamples() + p->GetRawDataSize());
}

}  // namespace ExpProjectLegacyTest_cpp

// The three files share one set of expectations for the experiment and the project settings; they
// differ in the excitation, which sits at local point 0 in v0.daq and at point 1 in the other two.
TEST(ExpProjectLegacy, OldestLayoutsHandTheirChannelTableToTheExperiment) {
    using namespace ExpProjectLegacyTest_cpp;
    kvtest::CTestContext context;
    std::vector<CString> messages;
    context.onMessage = [&messages](UINT, const CString& s) { messages.push_back(s); };
    for (const char* name : {"v0.daq", "v1.daq", "v2.daq"}) {
        SCOPED_TRACE(name);
        Released exp{ReadFixture(name)};
        ASSERT_TRUE(exp.p) << (messages.empty() ? "" : messages.back().GetString());
        auto* pExp = static_cast<CDAQExperiment*>(exp.p);
        CExpProject* pProject = ProjectOf(exp.p);
        ASSERT_TRUE(pProject);
        EXPECT_EQ(CString("DECK"), pExp->GetSubsystemName(0));
        EXPECT_EQ(CString("WALL"), pExp->GetSubsystemName(1));
        EXPECT_EQ(12.5, pExp->GetMassVolume(0));  // B = 1: A x B
        EXPECT_EQ(4.0, pExp->GetMassVolume(1));   // else the larger
        // Entry 0 (the hammer) is left out; 1 and 2 go to DECK, 3 to WALL.
        ASSERT_EQ(2, pExp->GetSensorGroup(0)->GetMemberCount());
        ASSERT_EQ(1, pExp->GetSensorGroup(1)->GetMemberCount());
        // The arguments are the slot and the position within its group, both from 0. DECK holds
        // channels 1 and 2, so position 1 gives 2; WALL starts with channel 3.
        EXPECT_EQ(2, pProject->GetChannel(0, 1));
        EXPECT_EQ(3, pProject->GetChannel(1, 0));
        EXPECT_EQ(2.0f, pProject->m_inputRanges[2]);
        EXPECT_EQ(0.25f, pProject->m_inputRanges[15]);
        EXPECT_EQ(1.5f, pProject->m_fSourceSetting);
        EXPECT_EQ(2, pProject->m_nRepeatCount);
        EXPECT_EQ(7, pProject->m_nInterfaceSetting);
        EXPECT_EQ(1024.0f, pProject->m_fSamplingRate);
        EXPECT_EQ(1, pProject->m_bLegacyProcessing);
        EXPECT_EQ(-1, pProject->m_nImpactUpperBand);
        ASSERT_TRUE(pExp->GetOptions());  // v0's unreadable options and the others' none: defaults
        // The default options have to cover both slots, DECK and WALL, that came out of the
        // channel table.
        EXPECT_EQ(2, pExp->GetOptions()->CalcLPOptions.GetSubsystemCount());
        // The old SEA results (a bodiless child of v0, a kind-5 element of v1) are dropped.
        ASSERT_EQ(1, pProject->GetChildCount());
        const CExcitation* pExc = pProject->GetExcitation(0);
        ASSERT_TRUE(pExc);
        // Versions below 5 take the indexes from the names; the counter from the "#" numbers.
        const int j = std::string(name) == "v0.daq" ? 0 : 1;
        EXPECT_EQ(pExc, pProject->FindExcitation(0, j));
        EXPECT_EQ(0, pExc->GetSourceIndex());
        EXPECT_EQ(j, pExc->GetLocalPoint());
        // The counter follows the highest number in the names, not the number of data sets: there
        // is one data set here, yet the counter is 3 or 5.
        EXPECT_EQ(j == 0 ? 3 : 5, pExc->GetRecordCounter());
        ASSERT_EQ(1, pExc->GetDataSetCount());
        const CExpDataSet* pSet = pExc->GetDataSet(0);
        const CExpData* pResponse = pSet->FindResponseData(0, j);
        ASSERT_TRUE(pResponse);
        if (j == 0) {
            EXPECT_EQ((std::vector<float>{1.0f, -2.0f, 3.0f, -4.0f}), Samples(pResponse));
            EXPECT_EQ(CString("Maker"), pResponse->GetSensor()->m_strManufacturer);
        } else {
            // Schema-1 records keep their samples and get the sensor copy of their time.
            EXPECT_EQ((std::vector<float>{0.5f, 0.25f}), Samples(pResponse));
            EXPECT_EQ(CString("Unknown"), pResponse->GetSensor()->m_strID);
            EXPECT_EQ(CString("This is an old property before Ver.2.1.0"), pResponse->GetSensorInfo().m_strLabel);
            EXPECT_EQ(-1, pResponse->GetSensorInfo().m_nIndex);
            EXPECT_EQ(7, pResponse->GetSensorInfo().m_nQuantity);
            EXPECT_EQ(0, pResponse->GetSensorInfo().m_nUnitVariant);
            EXPECT_EQ(10.0f, pResponse->GetSensorInfo().m_fSensitivity);
            // The first record of the set serves as its source record. It has quantity 8 where the
            // response has 7, so each record keeps its own value.
            EXPECT_EQ(pSet->GetRecordAt(0), pSet->GetSourceRecord());
            EXPECT_EQ(8, pSet->GetSourceRecord()->GetSensorInfo().m_nQuantity);
        }
    }
    // Replacing unreadable options and dropping old results must happen silently, so not one of
    // the three loads may put out a message.
    EXPECT_TRUE(messages.empty());
}

// Slot 0 takes all three members and slot 1 stays empty, whereas the table in v2.daq is split two
// to one.
TEST(ExpProjectLegacy, TheLargestChannelCountPutsEveryChannelInTheFirstSlot) {
    using namespace ExpProjectLegacyTest_cpp;
    kvtest::CTestContext context;
    Released exp{ReadFixture("v2_channels_max.daq")};
    ASSERT_TRUE(exp.p);
    EXPECT_EQ(3, static_cast<CDAQExperiment*>(exp.p)->GetSensorGroup(0)->GetMemberCount());
    EXPECT_EQ(0, static_cast<CDAQExperiment*>(exp.p)->GetSensorGroup(1)->GetMemberCount());
}

TEST(ExpProjectLegacy, Version3SwitchesScaledRecordsAndDrivingPoints) {
    using namespace ExpProjectLegacyTest_cpp;
    kvtest::CTestContext context;
    Released exp{ReadFixture("v3.daq")};
    ASSERT_TRUE(exp.p);
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    CExpProject* pProject = ProjectOf(exp.p);
    ASSERT_TRUE(pProject);
    EXPECT_EQ(4.0f, pProject->m_inputRanges[3]);
    EXPECT_EQ(0.1f, pProject->m_inputRanges[16]);
    // The schema-3 switch matrix [[1, 0], [0, 1]] of excitation (0, 0) is in the options now.
    const CCalcLPOption& lp = pExp->GetOptions()->CalcLPOptions;
    // The last two arguments pick the entry of the switch matrix: equal ones give 1, unequal ones
    // 0.
    EXPECT_EQ(1, lp.GetCalcLP(0, 0, 0, 0));
    EXPECT_EQ(0, lp.GetCalcLP(0, 0, 0, 1));
    EXPECT_EQ(0, lp.GetCalcLP(0, 0, 1, 0));
    EXPECT_EQ(1, lp.GetCalcLP(0, 0, 1, 1));
    const CExcitation* pExc = pProject->FindExcitation(0, 0);
    ASSERT_TRUE(pExc);
    // With its switches moved to the options, the excitation holds no matrix of its own, which
    // shows as -1 rather than as a row count.
    EXPECT_EQ(-1, pExc->GetSwitchRows());
    EXPECT_EQ(2, pExc->GetRecordCounter());
    // Schema 0: samples x m / r / s = x 3 / 0.5 / 2.
    EXPECT_EQ((std::vector<float>{3.0f, -6.0f, 12.0f}), Samples(pExc->GetDataSet(0)->GetRecordAt(0)));
    // Below version 14 the data-set excitation's own response is its driving point.
    const CExcitation* pWall = pProject->FindExcitation(1, 0);
    ASSERT_TRUE(pWall);
    // The ID ties position 0 to the stored response, so the next check shows that this very record
    // became the source record.
    EXPECT_EQ(13, pWall->GetDataSet(0)->GetRecordAt(0)->GetID());
    EXPECT_EQ(pWall->GetDataSet(0)->GetRecordAt(0), pWall->GetDataSet(0)->GetSourceRecord());
}

TEST(ExpProjectLegacy, Code74TapsMoveToTheLocalPointOfTheirLargestPeak) {
    using namespace ExpProjectLegacyTest_cpp;
    kvtest::CTestContext context;
    Released exp{ReadFixture("v6_code74.daq")};
    ASSERT_TRUE(exp.p);
    CExpProject* pProject = ProjectOf(exp.p);
    ASSERT_TRUE(pProject);
    EXPECT_EQ(nullptr, pProject->GetSEAProject());
    // One excitation remains for each of the local points 0, 1 and 2.
    ASSERT_EQ(3, pProject->GetChildCount());  // the SEA results are gone
    struct Expected {
        int j;
        std::vector<CString> sets;
        int counter;
    };
    // Of the four taps, #2 and #4 peak at point 0, #1 at point 1 and #3 at point 2. Each counter
    // is the highest tap number that arrived: point 0 has two sets but a counter of 4, so a
    // further tap would not reuse a name.
    for (const Expected& e : {Expected{0, {"Tapping #2", "Tapping #4"}, 4}, Expected{1, {"Tapping #1"}, 1},
                              Expected{2, {"Tapping #3"}, 3}}) {
        const CExcitation* p = pProject->FindExcitation(0, e.j);
        ASSERT_TRUE(p) << e.j;
        EXPECT_EQ(e.j, p->GetLocalPoint());
        EXPECT_EQ(e.counter, p->GetRecordCounter()) << e.j;
        ASSERT_EQ(static_cast<int>(e.sets.size()), p->GetDataSetCount()) << e.j;
        for (size_t s = 0; s < e.sets.size(); s++) {
            EXPECT_EQ(e.sets[s], p->GetDataSet(static_cast<int>(s))->GetName());
            // A moved set must also point back to its new excitation; being listed there is not
            // enough.
            EXPECT_EQ(p, p->GetDataSet(static_cast<int>(s))->GetParent());
        }
    }
    // The name counts local points from 1, while the index used above counts from 0.
    EXPECT_EQ(CString("DECK - LP#1"), pProject->GetExcitation(0)->GetName());
}

TEST(ExpProjectLegacy, InputRangesAndProcessingFlagsByVersion) {
    using namespace ExpProjectLegacyTest_cpp;
    kvtest::CTestContext context;
    // Must be set before the files are read: the v15 project is expected to get one input range
    // per channel of this count, while v18 and v21 keep 4 and 2.
    context.daqMaxChannels = 64;
    struct Case {
        const char* name;
        size_t ranges;
        int legacy;
    };
    for (const Case& c : {Case{"v15.daq", 64, 1}, Case{"v18.daq", 4, 1}, Case{"v21.daq", 2, 0}}) {
        SCOPED_TRACE(c.name);
        Released exp{ReadFixture(c.name)};
        ASSERT_TRUE(exp.p);
        CExpProject* pProject = ProjectOf(exp.p);
        ASSERT_TRUE(pProject);
        ASSERT_EQ(c.ranges, pProject->m_inputRanges.size());
        EXPECT_EQ(0.5f, pProject->m_inputRanges[0]);
        EXPECT_EQ(1.5f, pProject->m_inputRanges[1]);
        // Indexes from 15 up exist just in the 64-range case. There the values up to index 15 come
        // from the file, and channels 16 to 63 are filled with 0.1.
        if (c.ranges == 64) {
            EXPECT_EQ(15.5f, pProject->m_inputRanges[15]);
            for (size_t i = 16; i < 64; i++) EXPECT_EQ(0.1f, pProject->m_inputRanges[i]) << i;
        }
        EXPECT_EQ(c.legacy, pProject->m_bLegacyProcessing);
        EXPECT_EQ(-1, pProject->m_nImpactUpperBand);
        EXPECT_EQ(CString("HAMMER"), pProject->m_strSourceSensor);
        EXPECT_EQ(2048.0f, pProject->m_fSamplingRate);
        ASSERT_EQ(2, pProject->GetChildCount());
        EXPECT_EQ(6, pProject->FindExcitation(0, 0)->GetRecordCounter());
        EXPECT_EQ(pProject->GetExcitation(1), pProject->FindExcitation(0, 1));
    }
}

TEST(ExpProjectLegacy, DamagedOldFilesAreRefusedWithTheFileNamed) {
    using namespace ExpProjectLegacyTest_cpp;
    kvtest::CTestContext context;
    std::vector<CString> messages;
    context.onMessage = [&messages](UINT, const CString& s) { messages.push_back(s); };
    struct Case {
        const char* name;
        const char* text;
    };
    // Two files state more children or switches than the file can hold. The third has a zero among
    // the factors that old samples are scaled by, two of which are divisors, as in x 3 / 0.5 / 2
    // for v3.daq.
    for (const Case& c : {Case{"v0_children_beyond.daq", "child count exceeds the file"},
                          Case{"v3_zero_range.daq", "zero range, sensitivity or scale"},
                          Case{"v3_switches_beyond.daq", "switch matrix exceeds the file"}}) {
        // Emptied for each file, so that the check below means exactly one message per refusal.
        messages.clear();
        Released exp{ReadFixture(c.name)};
        EXPECT_EQ(nullptr, exp.p) << c.name;
        ASSERT_EQ(1u, messages.size()) << c.name;
        EXPECT_NE(-1, messages[0].Find(c.name)) << messages[0].GetString();
        EXPECT_NE(-1, messages[0].Find(c.text)) << messages[0].GetString();
    }
}

namespace ExpProjectLegacyTest_cpp {

std::string FixturePath(const char* pszName) {
    return std::string(kvtest_fixtures_dir) + "/daq/" + pszName;
}

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string, which
// the callers' checks on its contents then catch.
std::string FixtureBytes(const char* pszName) {
    std::ifstream in(FixturePath(pszName), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes as a file of the test's temporary folder; its path.
std::string WrittenCopy(const std::string& bytes, const char* pszName) {
    const std::string path = ::testing::TempDir() + pszName;
    // The temporary stream is closed at the end of this statement, so the copy is complete on disk
    // before its path is returned.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// What a loaded project holds: its settings, then each record's path of names and samples.
std::vector<std::string> Contents(CExpProject* p) {
    // Null gives an empty list, while a real project gives at least the two lines of settings, so
    // a failed load can never compare equal to a loaded one.
    std::vector<std::string> lines;
    if (!p) return lines;
    char head[160];
    std::snprintf(head, sizeof head, "rate %g time %g legacy %d upper %d source %d", p->m_fSamplingRate,
                  p->m_fSamplingTime, p->m_bLegacyProcessing, p->m_nImpactUpperBand, p->m_nSourceChannel);
    lines.push_back(head);
    std::string ranges = "ranges";
    for (float f : p->m_inputRanges) ranges += " " + std::to_string(f);
    lines.push_back(ranges);
    CMElementList records;
    p->CollectByClass(RUNTIME_CLASS(CExpData), records, -1);
    for (int i = 0; i < records.GetCount(); i++) {
        auto* pRecord = static_cast<CExpData*>(records.GetAt(i));
        std::string line;
        // Climbs from the record to just below the project, putting each parent in front, so the
        // line reads excitation, data set, record, each with its ID. The project is left out, as
        // the comparison is about what it holds.
        for (CMElement* q = pRecord; q && q != p; q = q->GetParent())
            line = std::string(q->GetName().GetString()) + "/" + std::to_string(q->GetID()) + " " + line;
        // Values are written with six decimals, so smaller differences between two samples do not
        // show.
        for (float v : Samples(pRecord)) line += " " + std::to_string(v);
        lines.push_back(line);
    }
    return lines;
}

}  // namespace ExpProjectLegacyTest_cpp

// A file imported into another experiment (the batch recalculation, the symmetric copy, a new
// measurement from a chosen file) is read by the version of the experiment stored with it, as
// when its own experiment reads it: never by the version of the experiment it goes to.
TEST(ExpProjectLegacy, AnImportedFileIsReadByItsOwnVersion) {
    using namespace ExpProjectLegacyTest_cpp;
    kvtest::CTestContext context;
    context.daqMaxChannels = 64;
    std::vector<CString> messages;
    context.onMessage = [&messages](UINT, const CString& s) { messages.push_back(s); };
    for (const char* name : {"v0.daq", "v1.daq", "v2.daq", "v3.daq", "v6_code74.daq", "v15.daq", "v18.daq", "v21.daq",
                             "valid.daq"}) {
        SCOPED_TRACE(name);
        Released own{ReadFixture(name)};
        ASSERT_TRUE(own.p);
        // The file's own experiment supplies the expected dump, so the import is measured against
        // a normal load instead of fixed numbers.
        const std::vector<std::string> expected = Contents(ProjectOf(own.p));
        // The receiving experiment was made by this program (the newest version).
        CDAQExperiment target("Target", nullptr, 84);
        CString strError;
        ASSERT_TRUE(target.ImportProjectFromFile(FixturePath(name).c_str(), &strError)) << strError.GetString();
        auto* pProject = dynamic_cast<CExpProject*>(target.GetProject());
        ASSERT_TRUE(pProject);
        // The project must belong to the receiving experiment, not to the one stored in the file.
        EXPECT_EQ(&target, pProject->GetExperiment());
        EXPECT_EQ(expected, Contents(pProject));
    }
    EXPECT_TRUE(messages.empty());
}

// Records whose sampling rate is not a positive number, is beyond the highest the program takes,
// or is not the project's are refused as damage, with the file and the cause named; the rest of
// the program never sees them.
TEST(ExpProjectLegacy, RecordsOfAHostileSamplingRateAreRefused) {
    using namespace ExpProjectLegacyTest_cpp;
    kvtest::CTestContext context;
    // Needed here because this test does not go through ReadFixture, which installs the factory
    // for the others.
    CExpProject::InstallFactory();
    const std::string valid = FixtureBytes("valid.daq");
    // Every record: rate, 16 samples per row, 2 rows, 32 samples; the project's rate lies
    // before its time, processing flag, upper band (-1) and input range count (8).
    const float fRecord = 1024.0f;
    // Sixteen bytes, a float and three ints, used as the search pattern for the start of a
    // record's data.
    std::string recordHead(16, '\0');
    const int recordInts[3] = {16, 2, 32};
    std::memcpy(recordHead.data(), &fRecord, 4);
    std::memcpy(recordHead.data() + 4, recordInts, 12);
    std::string rangesHead(8, '\0');
    const int rangeInts[2] = {-1, 8};
    std::memcpy(rangesHead.data(), rangeInts, 8);
    // Steps back over the rate, time and flag, 4 bytes each. If the pattern is not found, the
    // subtraction leaves a huge offset, which the next check refuses before anything is written
    // there.
    const size_t nProjectRate = valid.find(rangesHead) - 12;
    ASSERT_LT(nProjectRate, valid.size());
    struct Case {
        const char* what;
        float fRate;
        bool bProjectToo;
        const char* cause;
    };
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    for (const Case& c : {Case{"zero", 0.0f, true, "is not a positive number"},
                          Case{"negative", -1.0f, true, "is not a positive number"},
                          Case{"not a number", fNaN, true, "is not a positive number"},
                          Case{"1e9", 1.0e9f, true, "is above the highest the program takes"},
                          Case{"2e9", 2.0e9f, true, "is above the highest the program takes"},
                          Case{"other than the project's", 2048.0f, false, "differs from the project's"}}) {
        SCOPED_TRACE(c.what);
        std::string bytes = valid;
        int nRecords = 0;
        // Overwrites the 4 bytes of the rate and goes on behind the 16-byte head, so each record
        // is patched once.
        for (size_t at = bytes.find(recordHead); at != std::string::npos; at = bytes.find(recordHead, at + 16)) {
            std::memcpy(bytes.data() + at, &c.fRate, 4);
            nRecords++;
        }
        // Guards the test itself: if the pattern no longer matched the fixture, the cases would
        // run on unpatched records.
        ASSERT_EQ(10, nRecords);
        // The project gets the same bad rate, so that the records do not merely differ from it and
        // the cause named is the rate itself. In the last case the project keeps its rate, and
        // 2048 against 1024 is the fault.
        if (c.bProjectToo) std::memcpy(bytes.data() + nProjectRate, &c.fRate, 4);
        const std::string path = WrittenCopy(bytes, "kv_rate.daq");
        CDAQExperiment target("Target", nullptr, 84);
        CString strError;
        EXPECT_FALSE(target.ImportProjectFromFile(path.c_str(), &strError));
        // A refused import leaves the target without a project, not with a partly read one.
        EXPECT_EQ(nullptr, target.GetProject());
        EXPECT_NE(-1, strError.Find(("The measurement file " + path + " is damaged: the sampling rate").c_str()))
            << strError.GetString();
        EXPECT_NE(-1, strError.Find(c.cause)) << strError.GetString();
        std::remove(path.c_str());
    }
}

// An experiment stored by a newer program is refused as such, not read by this one's layout.
TEST(ExpProjectLegacy, AFileOfANewerVersionIsRefused) {
    using namespace ExpProjectLegacyTest_cpp;
    kvtest::CTestContext context;
    CExpProject::InstallFactory();
    std::string bytes = FixtureBytes("valid.daq");
    ASSERT_EQ(std::string("\xFF\xFF\x16\x00", 4), bytes.substr(0, 4));  // CDAQExperiment, version 22
    // The version is a 16-bit number with its low byte first, 0x16 0x00 for 22, so changing this
    // one byte makes it 23. The rest of the file stays valid, which leaves the version as the sole
    // reason to refuse it.
    bytes[2] = 23;
    const std::string path = WrittenCopy(bytes, "kv_newer.daq");
    CDAQExperiment target("Target", nullptr, 84);
    CString strError;
    EXPECT_FALSE(target.ImportProjectFromFile(path.c_str(), &strError));
    EXPECT_EQ(nullptr, target.GetProject());
    // The whole text is compared, so a refusal for another cause, such as damage, would not pass.
    EXPECT_EQ(CString(("The file " + path +
                       " was written by a newer version of the program: its experiment has version 23, this "
                       "program reads up to version 22.")
                          .c_str()),
              strError);
    std::remove(path.c_str());
}
