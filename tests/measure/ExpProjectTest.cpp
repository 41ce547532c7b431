/*
 * Exercises the measured project from end to end: storing and reading .daq files, transforms, band
 * tables, automation access and the arithmetic of single channel records. Most project tests start
 * from NewExperiment, put a CExpProject on it and let FillProject add excitations, taps and random
 * samples. Because FillProject stores the force record first and then the responses in point
 * order, tests can name a record by its index. Test contexts replace the program's surroundings
 * and catch messages and progress calls. Settings shared by the whole process, such as the thread
 * limit and the calculation hooks, are put back at the end, since later tests use them too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>

#include <unistd.h>

#include "core/AutomationClient.h"
#include "core/DIBitmap.h"
#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "daq/Sensor.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "measure/MeasurePictures.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/com/SafeArray.h"
#include "support/MeasuredProjectBuilder.h"
#include "support/TestContext.h"

namespace ExpProjectTest_cpp {

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;

// All members share position 0 and differ by bundle. Giving two members of a group the same
// channel would also give them the same bundle, and one would replace the other.
tagSENSORGROUPMEMBER Member(const char* id, int channel) {
    tagSENSORGROUPMEMBER m;
    m.strSensorID = id;
    m.nChannel = channel;
    m.nBundle = channel;  // one bundle per channel, so that members do not replace each other
    m.nPosition = 0;
    return m;
}

struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() / ("kv_daq_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
        fs::create_directories(path);
    }
    ~TempFolder() {
        // Keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

Bytes ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// A 2 x 2 picture of 24 bits.
void WriteBmp(const fs::path& p) {
    // 54 bytes are the 14-byte file header and the 40-byte info header. A row of two 3-byte pixels
    // takes 6 bytes and is padded to 8, so two rows need 16.
    Bytes b(54 + 16, 0);
    // Copies through memcpy because offsets such as 2 and 10 are not aligned for a 32-bit write.
    // The bytes land in the machine's own order, so this relies on a little-endian machine, as BMP
    // requires.
    auto put32 = [&b](size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<uint32_t>(b.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    // The number of colour planes is 1 in a BMP; b[28] holds the bits per pixel. Both are 16-bit
    // fields whose high byte stays 0 from the initial fill.
    b[26] = 1;
    b[28] = 24;
    put32(34, 16);
    for (size_t i = 54; i < b.size(); i++) b[i] = static_cast<BYTE>(i * 7);
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // the function returns.
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// A kind-0 experiment of two slots with two local points each.
CDAQExperiment* NewExperiment() {
    auto* p = new CDAQExperiment("Run A", nullptr, 84);
    p->SetExpTypeCode(25);
    p->SetSubsystemName(0, "DECK");
    p->SetSubsystemName(1, "WALL");
    p->SetExpID("12-34");
    p->SetDAQFileName("RunA.daq");
    p->SetDataFolder(0);
    CSensorGroup g0, g1;
    g0.AddMember(Member("A1", 1));
    g0.AddMember(Member("A2", 2));
    g1.AddMember(Member("A3", 3));
    g1.AddMember(Member("A4", 4));
    p->SetSensorGroup(0, &g0);
    p->SetSensorGroup(1, &g1);
    p->CreateDefaultOptions();
    return p;
}

// Taps at (0, 0) (three unless asked), each with a force record and four responses of random
// samples (2 x 64 unless asked).
void FillProject(CExpProject& project, std::mt19937& rng, int nTaps = 3, int nSamples = 64) {
    project.m_strSourceSensor = "HAMMER";
    project.m_nSourceChannel = 0;
    project.m_fSamplingRate = 1024.0f;
    // 0.125 s at 1024 Hz is 128 samples, matching the default of 2 rows of 64.
    project.m_fSamplingTime = 0.125f;
    project.m_nImpactUpperBand = 17;
    project.m_inputRanges[3] = 2.5f;
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) project.AddExcitation(i, j);
    CExcitation* pExc = project.FindExcitation(0, 0);
    for (int t = 1; t <= nTaps; t++) {
        CString name;
        name.Format("Tapping #%d", t);
        auto* pSet = new CExpDataSet(name, pExc);
        pExc->AddChild(pSet);
        auto addRecord = [&](const CString& strName, int nKind, int nQuantity) {
            auto* p = new CExpData(strName, pSet, nKind);
            CHANNELINFO info = p->GetSensorInfo();
            info.m_nQuantity = nQuantity;
            // The sensitivity is set before the samples are written, because changing it later
            // rescales samples already present.
            info.m_fSensitivity = 10.0f;
            p->SetSensorInfo(info);
            p->SetSamplingRate(project.m_fSamplingRate);
            p->Allocate(2, nSamples);
            for (int k = 0; k < p->GetRawDataSize(); k++) p->GetSamples()[k] = dist(rng);
            pSet->AddChild(p);
        };
        // The force record comes first and gets index 0. The response at (i, j) follows at index 1
        // + 2i + j, so (0, 1) is record 2 and (1, 1) is record 4.
        addRecord("Force", CExpData::kKindForce, 8);
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 2; j++) addRecord(ResponseRecordName(project.GetSubsystemName(i), j), 11, 7);
        pExc->SetRecordCounter(t);
    }
}

// Reads a .daq file: the experiment, then its project.
CDAQExperiment* ReadDaq(const fs::path& p) {
    CFile file;
    if (!file.Open(p.string().c_str(), CFile::modeRead)) return nullptr;
    CArchive ar(&file, CArchive::load, 4096);
    // Gives the archive the file's name; the test of damaged files expects that name in the
    // message.
    ar.m_strFileName = p.string().c_str();
    auto* pExp = static_cast<CDAQExperiment*>(ar.ReadObject(RUNTIME_CLASS(CDAQExperiment)));
    if (!pExp) return nullptr;
    if (!pExp->LoadProjectFromArchive(ar)) {
        // The experiment was already created when its project fails to load, so it is released
        // here rather than leaked.
        pExp->InternalRelease();
        return nullptr;
    }
    return pExp;
}

using kvtest::Released;


// Saves a project, reads it back and writes it again. The byte comparison at the end covers stored
// values that the single checks do not look at.
TEST(ExpProject, DaqFileRoundTripsAndWritesTheSameBytesWithoutTheSEAResults) {
    kvtest::CTestContext context;
    TempFolder tmp;
    context.expDataFolder = CString(tmp.path.string().c_str());
    // Called by the tests that read .daq files back, before any reading takes place.
    CExpProject::InstallFactory();
    std::mt19937 rng(7);
    Released exp{NewExperiment()};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto* pProject = new CExpProject("Run A", pExp, nullptr);
    Released project{pProject};
    FillProject(*pProject, rng);
    WriteBmp(tmp.path / "setup.bmp");
    pProject->CreatePicturesFolder();
    ASSERT_TRUE(pProject->AddPicture((tmp.path / "setup.bmp").string().c_str()));
    // Counted before the results child is added, so it is the number of children a reader should
    // find.
    const int nStoredChildren = pProject->GetChildCount();

    CMTDAQProject list;
    list.Add(pProject);
    ASSERT_EQ(1, list.Save(nullptr));
    const fs::path daq(pExp->GetDAQFilePath().GetString());
    const Bytes first = ReadAll(daq);
    // Two empty images would compare equal, so an empty file has to be ruled out first.
    ASSERT_FALSE(first.empty());

    // An SEA-results child is never written: the stored child count stays the same.
    auto* pResults = new CSEAProject(pProject, 25);
    pProject->AddChild(pResults);
    // WriteImage returns the bytes without touching the disk, and they are compared with the file
    // Save wrote earlier.
    EXPECT_EQ(first, CMTDAQProject::WriteImage(pProject, nullptr));
    // The results are left out of the image but stay attached to the project in memory.
    EXPECT_EQ(nStoredChildren + 1, pProject->GetChildCount());

    Released back{ReadDaq(daq)};
    ASSERT_TRUE(back.p);
    auto* pBack = dynamic_cast<CExpProject*>(static_cast<CDAQExperiment*>(back.p)->GetProject());
    ASSERT_TRUE(pBack);
    EXPECT_EQ(nStoredChildren, pBack->GetChildCount());
    EXPECT_EQ(CString("HAMMER"), pBack->m_strSourceSensor);
    EXPECT_EQ(17, pBack->m_nImpactUpperBand);
    EXPECT_EQ(0, pBack->m_bLegacyProcessing);
    EXPECT_EQ(pProject->m_inputRanges, pBack->m_inputRanges);
    for (int n = 0; n < 4; n++) {
        EXPECT_EQ(pProject->GetExcitation(n)->GetName(), pBack->GetExcitation(n)->GetName());
        EXPECT_EQ(pProject->GetExcitation(n)->GetID(), pBack->GetExcitation(n)->GetID());
        EXPECT_EQ(pProject->GetExcitation(n)->GetLocalPoint(), pBack->GetExcitation(n)->GetLocalPoint());
    }
    const CExcitation* pA = pProject->FindExcitation(0, 0);
    const CExcitation* pB = pBack->FindExcitation(0, 0);
    ASSERT_TRUE(pB);
    ASSERT_EQ(3, pB->GetDataSetCount());
    EXPECT_EQ(3, pB->GetRecordCounter());
    for (int s = 0; s < 3; s++) {
        const CExpDataSet* sa = pA->GetDataSet(s);
        const CExpDataSet* sb = pB->GetDataSet(s);
        ASSERT_EQ(sa->GetChildCount(), sb->GetChildCount());
        EXPECT_EQ(sa->GetName(), sb->GetName());
        for (int r = 0; r < sa->GetChildCount(); r++) {
            const CExpData* a = sa->GetRecordAt(r);
            const CExpData* b = sb->GetRecordAt(r);
            EXPECT_EQ(a->GetName(), b->GetName());
            EXPECT_EQ(a->GetID(), b->GetID());
            EXPECT_EQ(a->GetSensorInfo().m_nQuantity, b->GetSensorInfo().m_nQuantity);
            ASSERT_EQ(a->GetRawDataSize(), b->GetRawDataSize());
            // Compares the raw bytes of the floats, so even a rounding in the last bit would fail.
            EXPECT_EQ(0, std::memcmp(a->GetSamples(), b->GetSamples(), sizeof(float) * static_cast<size_t>(a->GetRawDataSize())));
        }
    }
    // The response at (1, 1) is found by its name; (0, 2) is beyond the slot's local points.
    EXPECT_EQ(pB->GetDataSet(0)->GetRecordAt(4), pB->GetDataSet(0)->FindResponseData(1, 1));
    EXPECT_EQ(nullptr, pB->GetDataSet(0)->FindResponseData(0, 2));
    EXPECT_EQ(pB->GetDataSet(0)->GetRecordAt(0), pB->GetDataSet(0)->GetSourceRecord());
    // The number comes from the name: the second data set is called "Tapping #2".
    EXPECT_EQ(2, pB->GetDataSet(1)->GetNumber());
    CPicturesFolder* pPictures = pBack->GetPicturesFolder();
    ASSERT_TRUE(pPictures);
    ASSERT_EQ(1, pPictures->GetChildCount());
    EXPECT_EQ(CString("setup"), pPictures->GetChild(0)->GetName());
    EXPECT_FALSE(static_cast<CPictureElement*>(pPictures->GetChild(0))->GetBitmap()->IsEmpty());

    // Writing the project that was read gives the first file again, so neither reading nor writing
    // drops or alters a stored value.
    EXPECT_EQ(first, CMTDAQProject::WriteImage(pBack, nullptr));
}

// Damages one sample record of a valid image in two ways and cuts the image short in a third. Each
// variant must give no experiment and one message with the file name and the reason.
TEST(ExpProject, DamagedFilesAreRefusedWithTheFileNamed) {
    kvtest::CTestContext context;
    TempFolder tmp;
    context.expDataFolder = CString(tmp.path.string().c_str());
    std::vector<CString> messages;
    context.onMessage = [&messages](UINT, const CString& s) { messages.push_back(s); };
    CExpProject::InstallFactory();
    std::mt19937 rng(3);
    Released exp{NewExperiment()};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto* pProject = new CExpProject("Run A", pExp, nullptr);
    Released project{pProject};
    FillProject(*pProject, rng);
    const Bytes image = CMTDAQProject::WriteImage(pProject, nullptr);
    // The first record: 1024.0f, 64 per row, 2 rows, n = 128.
    const BYTE pattern[] = {0, 0, 0x80, 0x44, 64, 0, 0, 0, 2, 0, 0, 0, 128, 0, 0, 0};
    auto it = std::search(image.begin(), image.end(), std::begin(pattern), std::end(pattern));
    // Without this stop, a changed record layout would make the edits below write at a wrong
    // place.
    ASSERT_NE(image.end(), it);
    const size_t at = static_cast<size_t>(it - image.begin());
    struct Case {
        const char* what;
        Bytes bytes;
        const char* text;
    };
    std::vector<Case> cases;
    Bytes mismatch = image;
    // The product is still 2 x 64 = 128, so a total of 127 contradicts it.
    mismatch[at + 12] = 127;  // rows x per row != n
    cases.push_back({"rows x per row != n", mismatch, "rows times samples per row"});
    Bytes huge = image;
    // Bytes 4 to 7 become 0, 0, 0, 0x10, which is 0x10000000 = 2^28. With one row and the same
    // total, the product agrees, so the record passes the first check and must be stopped by the
    // file size before memory for 2^28 samples is requested.
    huge[at + 4] = 0;
    huge[at + 6] = 0;
    huge[at + 7] = 0x10;  // 2^28 per row
    huge[at + 8] = 1;
    huge[at + 12] = 0;
    huge[at + 15] = 0x10;  // n = 2^28: beyond the file
    cases.push_back({"count beyond the file", huge, "more samples than the file holds"});
    // Cutting 100 bytes off the end leaves the earlier records valid, so reading starts normally
    // and runs out of data near the end.
    cases.push_back({"truncated", Bytes(image.begin(), image.begin() + static_cast<long>(image.size() - 100)), "end of file"});
    for (const Case& c : cases) {
        messages.clear();
        const fs::path p = tmp.path / "bad.daq";
        // All variants share one path, so the old content is truncated. The temporary stream is
        // closed before ReadDaq opens the file.
        std::ofstream(p, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        Released back{ReadDaq(p)};
        EXPECT_EQ(nullptr, back.p) << c.what;
        ASSERT_EQ(1u, messages.size()) << c.what;
        EXPECT_NE(-1, messages[0].Find("bad.daq")) << c.what << ": " << messages[0].GetString();
        EXPECT_NE(-1, messages[0].Find(c.text)) << c.what << ": " << messages[0].GetString();
    }
}

// Lets saving fail twice, first because the target folder does not exist, then because the final
// step cannot take place. Save must return 0 and hand back the path each time.
TEST(ExpProject, AFailedWriteKeepsTheOldFileAndNamesIt) {
    kvtest::CTestContext context;
    TempFolder tmp;
    context.expDataFolder = CString((tmp.path / "missing" / "deeper").string().c_str());
    Released exp{NewExperiment()};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto* pProject = new CExpProject("Run A", pExp, nullptr);
    Released project{pProject};
    CMTDAQProject list;
    list.Add(pProject);
    CString strFailed;
    EXPECT_EQ(0, list.Save(nullptr, &strFailed));
    EXPECT_NE(-1, strFailed.Find("RunA.daq"));

    context.expDataFolder = CString(tmp.path.string().c_str());
    const fs::path daq(pExp->GetDAQFilePath().GetString());
    // The final rename cannot replace a folder of that name: nothing in it is touched.
    fs::create_directories(daq);
    std::ofstream(daq / "kept") << "old measurement";
    // Clears the path of the first failure, which would otherwise hide a second call that reports
    // nothing.
    strFailed.Empty();
    EXPECT_EQ(0, list.Save(nullptr, &strFailed));
    EXPECT_EQ(CString(daq.string().c_str()), strFailed);
    const Bytes kept = ReadAll(daq / "kept");
    EXPECT_EQ(std::string("old measurement"), std::string(kept.begin(), kept.end()));
    // The folder named like the .daq file is the single entry left, so the failed save leaves no
    // temporary file beside it.
    EXPECT_EQ(1, static_cast<int>(std::distance(fs::directory_iterator(tmp.path), fs::directory_iterator())));
}

TEST(ExpProject, SEAResultsNeedABandRangeACompleteMeasurementAndACalculation) {
    kvtest::CTestContext context;
    std::vector<UINT> ids;
    context.onMessage = [&ids](UINT n, const CString&) { ids.push_back(n); };
    // The folder name itself contains .daq, which shows later that the log path changes every
    // occurrence and not just the file's ending.
    context.expDataFolder = CString("/tmp/x.daq/data");
    Released exp{NewExperiment()};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto* pProject = new CExpProject("Run A", pExp, nullptr);
    Released project{pProject};
    std::mt19937 rng(1);
    FillProject(*pProject, rng);
    pExp->GetOptions()->StartFreqIndex = 10;
    // A range with the same first and last band is refused with one message and no results.
    pExp->GetOptions()->EndFreqIndex = 10;
    EXPECT_EQ(nullptr, pProject->CreateSEAResults());
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(1094u, ids[0]);

    pExp->GetOptions()->EndFreqIndex = 20;
    // Static variables, so the lambda below can use them without a capture.
    static CString s_strLog;
    static int s_nCalls = 0;
    // The installed run comes back when the test ends.
    struct HooksRestored {
        CSEAProject::CHooks saved = CSEAProject::Hooks();
        ~HooksRestored() { CSEAProject::Hooks() = saved; }
    } restored;
    CSEAProject::Hooks().pCalculate = [](CSEAProject* p, BOOL, LPCTSTR lpszLog) -> BOOL {
        s_strLog = lpszLog;
        s_nCalls++;
        // The added child gives the results something to hold, and HasSEAResultsData is expected
        // to be true afterwards.
        p->AddChild(new CMElement("Energy", p, 7));
        return TRUE;
    };
    // Only (0, 0) has taps: an impact source with an empty excitation is not complete.
    EXPECT_EQ(nullptr, pProject->CreateSEAResults());
    // An incomplete measurement is turned away before the calculation starts.
    EXPECT_EQ(0, s_nCalls);
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) {
            CExcitation* p = pProject->FindExcitation(i, j);
            // One data set per excitation is enough to count as complete, even without records in
            // it.
            if (p->GetDataSetCount() == 0) p->AddChild(new CExpDataSet("Tapping #1", p));
        }
    CSEAProject* pResults = pProject->CreateSEAResults();
    ASSERT_TRUE(pResults);
    EXPECT_EQ(1, s_nCalls);
    EXPECT_EQ(pResults, pProject->GetSEAProject());
    EXPECT_TRUE(pProject->HasSEAResultsData());
    // The results take their band range from the options set above.
    EXPECT_EQ(10, pResults->GetFirstBand());
    EXPECT_EQ(20, pResults->GetLastBand());
    EXPECT_EQ(-1, s_strLog.Find(".daq"));
    // The folder /tmp/x.daq/data became /tmp/x.log/data in the path handed to the calculation.
    EXPECT_NE(-1, s_strLog.Find("/tmp/x.log/data"));
    // A second calculation replaces the first results.
    const int nChildren = pProject->GetChildCount();
    ASSERT_TRUE(pProject->CreateSEAResults());
    EXPECT_EQ(nChildren, pProject->GetChildCount());

    // A name without .daq gets .log added even when it already ends in .log; with .daq, both the
    // folder and the file name are changed.
    EXPECT_EQ(CString("a.log.log"), CExpProject::CalcLogPath("a.log"));
    EXPECT_EQ(CString("/d.log/b.log"), CExpProject::CalcLogPath("/d.daq/b.daq"));
}

// The project's band set, changed since the options were set, is applied when results are
// built: the experiment takes it and the options' domain and range follow it.
TEST(ExpProject, ResultsTakeAChangedBandSetOfTheProject) {
    struct Context : kvtest::CTestContext {
        COctaveManager* pBands = nullptr;
        COctaveManager* GetProjectBands() override { return pBands; }
    } context;
    Released exp{NewExperiment()};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto* pProject = new CExpProject("Run A", pExp, nullptr);
    Released project{pProject};
    EXPECT_FALSE(pProject->InitBandRange()) << "no band set of the project";
    COctaveManager bands;
    // Each band reaches from f / sqrt(2) to f x sqrt(2), one octave, so 125 Hz covers about 88.4
    // to 176.8 Hz.
    for (double f : {125.0, 250.0, 500.0, 1000.0}) bands.AddBand(f, f / 1.4142135623730951, f * 1.4142135623730951);
    bands.SetDomainType(1);  // octaves
    context.pBands = &bands;
    pExp->GetOptions()->StartFreqIndex = 10;
    pExp->GetOptions()->EndFreqIndex = 20;
    // BuildSEAResults hands its result to the caller, who releases it here, whereas
    // CreateSEAResults above leaves it with the project.
    Released results{pProject->BuildSEAResults()};
    ASSERT_TRUE(results.p);
    EXPECT_EQ(&bands, pExp->GetOctaveManager());
    EXPECT_EQ(1, pProject->GetBandDomain());
    // The range is now given as indices in the standard octave table. From 125 to 1000 Hz that is
    // 125, 250, 500 and 1000, hence the count of 4.
    EXPECT_EQ(StandardBandIndex(1, 125.0), pProject->GetFirstBand());
    EXPECT_EQ(StandardBandIndex(1, 1000.0), pProject->GetLastBand());
    EXPECT_EQ(4, pProject->GetBandCount());
}

// The first argument chooses what is transformed: one record, an excitation with all its taps, or
// the whole project for null. The return value is the number of spectrum lines, or -1 when there
// was nothing to do.
TEST(ExpProject, DoFFTProcessesTheScopeItIsGiven) {
    kvtest::CTestContext context;
    Released exp{NewExperiment()};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto* pProject = new CExpProject("Run A", pExp, nullptr);
    Released project{pProject};
    std::mt19937 rng(2);
    FillProject(*pProject, rng);
    CExcitation* pExc = pProject->FindExcitation(0, 0);
    CExpData* pRecord = pExc->GetDataSet(1)->GetRecordAt(2);
    // One record: 2 x 64 samples give N = 128, L = 64.
    EXPECT_EQ(64, pProject->DoFFT(pRecord, FALSE, FALSE));
    EXPECT_TRUE(pRecord->IsFFTFinished());
    // The same point in another tap stays untouched, so passing one record does not spread to its
    // neighbours.
    EXPECT_FALSE(pExc->GetDataSet(0)->GetRecordAt(2)->IsFFTFinished());
    EXPECT_EQ(64, pProject->DoFFT(nullptr, FALSE, FALSE));
    EXPECT_TRUE(pExc->GetDataSet(0)->GetRecordAt(2)->IsFFTFinished());
    // Invalidating marks the spectra as out of date but keeps their arrays and size; ClearSpectra
    // below removes them, and the size falls to 0.
    pProject->InvalidateSpectra();
    EXPECT_FALSE(pRecord->IsFFTFinished());
    EXPECT_EQ(128, pRecord->GetFFTSize());
    // The samples are real: lines 0 .. N/2 are kept, the others are their conjugates.
    EXPECT_EQ(65u, pRecord->GetRealPart().size());
    EXPECT_EQ(65u, pRecord->GetImagPart().size());
    pProject->ClearSpectra();
    EXPECT_EQ(0, pRecord->GetFFTSize());
    // Nothing to process: an empty excitation, an element of another class.
    EXPECT_EQ(-1, pProject->DoFFT(pProject->FindExcitation(1, 1), FALSE, FALSE));
    EXPECT_EQ(-1, pProject->DoFFT(pProject->CreatePicturesFolder(), FALSE, FALSE));
    // With the convert flag an acceleration spectrum leaves velocity behind and is recomputed
    // on the next run.
    EXPECT_EQ(64, pProject->DoFFT(pExc, TRUE, FALSE));
    // The record had been transformed in this very call, so it is the conversion that leaves the
    // mark unset. Without that, a second run could convert a velocity again.
    EXPECT_FALSE(pRecord->IsFFTFinished());
}

// Records the main window's progress calls as text.
struct ProgressLog : kvtest::CTestContext {
    std::vector<std::string> calls;
    void SetMainProgressRange(int nLower, int nUpper) override {
        calls.push_back("range " + std::to_string(nLower) + " " + std::to_string(nUpper));
    }
    void BeginMainProgress() override { calls.push_back("begin"); }
    void SetMainProgressText(LPCTSTR lpszText) override { calls.push_back(std::string("text ") + lpszText); }
    void StepMainProgress() override { calls.push_back("step"); }
    void EndMainProgress() override { calls.push_back("end"); }
    int Steps() const { return static_cast<int>(std::count(calls.begin(), calls.end(), "step")); }
};

TEST(ExpProject, DoFFTShowsItsProgressOnlyWhenAsked) {
    ProgressLog log;
    Released exp{NewExperiment()};
    auto* pProject = new CExpProject("Run A", static_cast<CDAQExperiment*>(exp.p), nullptr);
    Released project{pProject};
    std::mt19937 rng(4);
    FillProject(*pProject, rng);
    CExcitation* pExc = pProject->FindExcitation(0, 0);
    EXPECT_EQ(64, pProject->DoFFT(nullptr, FALSE, FALSE));
    // With the last argument FALSE the display is not touched, not even to set its range.
    EXPECT_TRUE(log.calls.empty());
    // Three taps of five records: fifteen steps between the text and the end.
    EXPECT_EQ(64, pProject->DoFFT(nullptr, FALSE, TRUE));
    // Range, text and begin, then 3 x 5 = 15 steps, then the end: 3 + 15 + 1 = 19 calls.
    ASSERT_EQ(19u, log.calls.size()) << ::testing::PrintToString(log.calls);
    EXPECT_EQ("range 0 15", log.calls[0]);
    EXPECT_EQ("text FFT...", log.calls[1]);
    EXPECT_EQ("begin", log.calls[2]);
    EXPECT_EQ(15, log.Steps());
    EXPECT_EQ("end", log.calls.back());
    // One data set has a force record and four responses, hence five steps. A single record takes
    // none, and an empty excitation returns -1 but must still close the display.
    struct Case {
        CMElement* pElement;
        int nResult, nSteps;
    } cases[] = {
        {pExc->GetDataSet(1), 64, 5},
        {pExc->GetDataSet(1)->GetRecordAt(0), 64, 0},
        {pProject->FindExcitation(1, 1), -1, 0},  // nothing to process: the display still ends
    };
    for (const Case& c : cases) {
        log.calls.clear();
        EXPECT_EQ(c.nResult, pProject->DoFFT(c.pElement, FALSE, TRUE));
        EXPECT_EQ(c.nSteps, log.Steps());
        ASSERT_FALSE(log.calls.empty());
        EXPECT_EQ("end", log.calls.back());
    }
}

// The records processed side by side, on one thread or many, give the spectra of each record
// processed alone, bit for bit, and the progress steps once per record on the calling thread.
TEST(ExpProject, DoFFTOnManyThreadsGivesTheSpectraOfOne) {
    struct StepsOfThread : ProgressLog {
        // Set when the object is created, which happens on the thread that later calls DoFFT.
        std::thread::id caller = std::this_thread::get_id();
        int nElsewhere = 0;
        void StepMainProgress() override {
            ProgressLog::StepMainProgress();
            if (std::this_thread::get_id() != caller) nElsewhere++;
        }
    } log;
    Released exp{NewExperiment()};
    auto* pProject = new CExpProject("Run A", static_cast<CDAQExperiment*>(exp.p), nullptr);
    Released project{pProject};
    std::mt19937 rng(11);
    // Eight taps of five records make 40 pieces of work, and 2 x 1500 samples each keep the
    // threads busy long enough to overlap.
    FillProject(*pProject, rng, 8, 1500);
    // Must equal the 8.0f passed to Process in the single-record run, or the two would filter
    // differently.
    pProject->GetExperiment()->GetOptions()->HighPassFreq = 8.0;
    struct Spectra {
        std::vector<std::vector<float>> re, im;
        std::vector<float> means;
        int nResult = 0;
        // The generated comparison covers every line, every mean and the returned line count, with
        // no tolerance.
        bool operator==(const Spectra&) const = default;
    };
    // nThreads -1: each record alone.
    auto run = [&](int nThreads, BOOL bConvert) {
        CExpProject::SetMaxProcessingThreads(std::max(nThreads, 0));
        // The previous run left finished spectra. Without this they could be taken as they are,
        // and the comparison would prove nothing.
        pProject->InvalidateSpectra();
        log.calls.clear();
        Spectra s;
        CExcitation* pExc = pProject->FindExcitation(0, 0);
        if (nThreads >= 0) s.nResult = pProject->DoFFT(nullptr, bConvert, TRUE);
        for (int d = 0; d < pExc->GetDataSetCount(); d++)
            for (int r = 0; r < pExc->GetDataSet(d)->GetChildCount(); r++) {
                CExpData* p = pExc->GetDataSet(d)->GetRecordAt(r);
                if (nThreads < 0) {
                    // Repeats by hand how DoFFT is expected to choose its settings: a data window
                    // for trigger type 1, the impact treatment for type 0. If that choice changes
                    // in DoFFT, it has to change here too.
                    const int nTrigger = pProject->GetExperiment()->GetTriggerType(0);
                    s.nResult = p->Process(8.0f, nTrigger == 1 ? pProject->GetExperiment()->GetOptions()->DataWindow : 0,
                                           nTrigger == 0, FALSE);
                    if (bConvert) p->ConvertToVelocity();
                }
                // The arrays are copied out, since the next run overwrites the spectra in the
                // records.
                s.re.push_back(p->GetRealPart());
                s.im.push_back(p->GetImagPart());
                s.means.push_back(p->GetRawMean());
                s.means.push_back(p->GetFilteredMean());
            }
        // The single-record run does not go through DoFFT, so it shows no progress; the others
        // step once for each of the 40 records.
        EXPECT_EQ(nThreads < 0 ? 0 : 40, log.Steps()) << nThreads << " threads";
        return s;
    };
    for (const BOOL bConvert : {FALSE, TRUE}) {
        const Spectra alone = run(-1, bConvert);
        ASSERT_EQ(40u, alone.re.size());
        // Makes sure the records are long; two very short spectra could agree by luck.
        EXPECT_GT(alone.re[1].size(), 1000u);
        for (const int nThreads : {1, 3, 0}) EXPECT_TRUE(run(nThreads, bConvert) == alone) << nThreads << " threads";
    }
    EXPECT_EQ(0, log.nElsewhere);
    // The thread limit is static and would carry over to later tests; 0 is the setting they
    // expect.
    CExpProject::SetMaxProcessingThreads(0);
}

// Work side by side runs every item once; an item that throws stops the items not yet begun,
// and its exception reaches the caller once every thread has ended.
TEST(ExpProject, WorkSideBySideRunsEachItemOnceAndHandsBackAnException) {
    for (const int nThreads : {1, 4}) {
        CExpProject::SetMaxProcessingThreads(nThreads);
        // Items may run on different threads, so the counters are atomic. They start at 0 through
        // value initialisation.
        std::vector<std::atomic<int>> runs(200);
        CExpProject::ForEachSideBySide(runs.size(), [&](std::size_t i) { runs[i]++; });
        // Exactly 1 everywhere rules out an item that was skipped as well as one that two threads
        // both took.
        EXPECT_TRUE(std::all_of(runs.begin(), runs.end(), [](const std::atomic<int>& n) { return n == 1; })) << nThreads;
        std::atomic<int> nRun{0};
        EXPECT_THROW(CExpProject::ForEachSideBySide(200,
                                                    [&](std::size_t i) {
                                                        nRun++;
                                                        // Item 5 is early enough that on one thread most of
                                                        // the 200 items are still waiting when it throws.
                                                        if (i == 5) throw std::runtime_error("item 5");
                                                    }),
                     std::runtime_error)
            << nThreads;
        // On one thread the items after the throw are never begun; on several, the other threads
        // may have taken every remaining item before the throw, so only the exception is certain.
        if (nThreads == 1) EXPECT_LT(nRun.load(), 200);
    }
    CExpProject::SetMaxProcessingThreads(0);
}

// Checks the table of first line and line count per band against a plain count over all lines. A
// band takes lines from its lower edge up to, but not including, its upper edge, so a line on a
// shared edge belongs to one band.
TEST(ExpProject, BandLineTablesCountTheLinesOfEachStandardBandOnce) {
    kvtest::CTestContext context;
    Released exp{NewExperiment()};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    COctaveManager bands;
    bands.SetDomainType(1);
    bands.AddBand(125.0, 88.4, 176.8);
    pExp->SetOctaveManager(&bands);
    CExpData record("R", nullptr, 11);
    record.SetSamplingRate(4096.0f);
    record.Allocate(1, 1024);
    // The signal does not matter here, because only the line frequencies and their number are
    // used.
    record.GetSamples()[3] = 1.0f;
    record.Process(0.0f, 0, FALSE, FALSE);  // lines of 4 Hz up to 2044 Hz
    {
        // Lives in its own block, so it is gone before the experiment receives another band set.
        CExpProject project("P", pExp, nullptr);
        // Without a record there is no line spacing to work from, so no tables are made.
        EXPECT_FALSE(project.BuildBandLineTables(nullptr));
        ASSERT_TRUE(project.BuildBandLineTables(&record));
        // The tables cover the standard bands of the domain, not just the one band added above, so
        // the same standard set is built here for comparison.
        CMOctaveManager standard(&bands);
        standard.Init(&bands);
        int nTotal = 0;
        for (int b = 0; b < standard.GetCount(); b++) {
            const int nCount = project.GetBandLineCount()[b];
            nTotal += nCount;
            if (nCount > 0) {
                const double f = record.LineFrequency(project.GetBandFirstLine()[b]);
                EXPECT_GE(f, standard.GetLower(b));
                EXPECT_LT(f, standard.GetUpper(b));
                // The line before the first one already lies below the band, so the table really
                // holds the lowest line inside.
                EXPECT_LT(record.LineFrequency(project.GetBandFirstLine()[b] - 1), standard.GetLower(b));
            }
        }
        // A second, direct count of lines inside some band. The break counts a line once even if
        // two bands should overlap.
        int nInside = 0;
        for (int k = 0; k < record.GetFFTDataSize(); k++)
            for (int b = 0; b < standard.GetCount(); b++)
                if (record.LineFrequency(k) >= standard.GetLower(b) && record.LineFrequency(k) < standard.GetUpper(b)) {
                    nInside++;
                    break;
                }
        EXPECT_EQ(nInside, nTotal);
        // Both totals could be 0 and still agree; a minimum of 400 of the 512 lines excludes that.
        EXPECT_GT(nTotal, 400);
    }
    // A band set of more than 50 bands does not fit the tables.
    COctaveManager many;
    many.SetDomainType(1);
    // Sixty bands of 1 Hz width, ten more than the tables have room for. The refusal must also
    // leave no table behind.
    for (int i = 0; i < 60; i++) many.AddBand(3.0 + i, 2.5 + i, 3.5 + i);
    pExp->SetOctaveManager(&many);
    CExpProject project("P", pExp, nullptr);
    EXPECT_FALSE(project.BuildBandLineTables(&record));
    EXPECT_EQ(nullptr, project.GetBandLineCount());
    // exp was declared before both band sets and so outlives them; the link is cut while they
    // still exist.
    pExp->SetOctaveManager(nullptr);
}

// The excitation and record objects stay the same and change places, so the test keeps their
// pointers and looks them up under the new indices.
TEST(ExpProject, SwappedLocalPointsExchangeExcitationsAndRecords) {
    kvtest::CTestContext context;
    Released exp{NewExperiment()};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto* pProject = new CExpProject("Run A", pExp, nullptr);
    Released project{pProject};
    std::mt19937 rng(4);
    FillProject(*pProject, rng);
    CExcitation* pFirst = pProject->FindExcitation(0, 0);
    CExcitation* pSecond = pProject->FindExcitation(0, 1);
    CExpData* pRecord0 = pFirst->GetDataSet(0)->FindResponseData(0, 0);
    CExpData* pRecord1 = pFirst->GetDataSet(0)->FindResponseData(0, 1);
    // Nothing for another name, a negative point or one beyond the slot.
    for (auto [name, p, q] : {std::tuple{"ROOF", 0, 1}, std::tuple{"DECK", -1, 1}, std::tuple{"DECK", 0, 2}}) {
        pProject->SwapLocalPoints(name, p, q);
        EXPECT_EQ(pFirst, pProject->FindExcitation(0, 0)) << name << p << q;
    }
    pProject->SwapLocalPoints("DECK", 0, 1);
    EXPECT_EQ(pFirst, pProject->FindExcitation(0, 1));
    EXPECT_EQ(pSecond, pProject->FindExcitation(0, 0));
    EXPECT_EQ(1, pFirst->GetLocalPoint());
    EXPECT_EQ(0, pSecond->GetLocalPoint());
    // The responses inside a data set move along with the excitations, or the records would be
    // read under the wrong point after the swap.
    EXPECT_EQ(pRecord0, pFirst->GetDataSet(0)->FindResponseData(0, 1));
    EXPECT_EQ(pRecord1, pFirst->GetDataSet(0)->FindResponseData(0, 0));
    // WALL's points are untouched.
    EXPECT_EQ(CString("WALL - LP#1"), pProject->FindExcitation(1, 0)->GetName());
}

// Goes through the late-bound interface, where members are found by their names as text. The names
// used here, with their spelling, are therefore part of what outside scripts rely on.
TEST(ExpProject, AutomationMembersCheckTheirIndexes) {
    kvtest::CTestContext context;
    Released exp{NewExperiment()};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto* pProject = new CExpProject("Run A", pExp, nullptr);
    Released project{pProject};
    std::mt19937 rng(9);
    FillProject(*pProject, rng);
    // FALSE asks for the pointer without an added reference, so the test does not release it. The
    // same holds for the other GetIDispatch calls here.
    IDispatch* pDisp = pProject->GetIDispatch(FALSE);
    EXPECT_FLOAT_EQ(1024.0f, Get(pDisp, "SamplingRate").result.fltVal);
    EXPECT_EQ(2, Get(pDisp, "SourceSubsystemCount").Long());
    EXPECT_EQ(2, Get(pDisp, "LocalPointCount", {L(1)}).Long());
    EXPECT_EQ(pExp, CMElement::FromDispatch(Get(pDisp, "DAQExp").Dispatch()));
    // One subsystem too far, a negative one and a point too far. Each must come back as an
    // automation exception with code 3 and not reach the stored data.
    for (auto [i, j] : {std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 2}}) {
        CallResult r = Get(pDisp, "ExcitationData", {L(i), L(j)});
        EXPECT_EQ(DISP_E_EXCEPTION, r.hr) << i << j;
        EXPECT_EQ(3, r.wCode) << i << j;
    }
    EXPECT_EQ(3, Get(pDisp, "LocalPointCount", {L(2)}).wCode);
    CExcitation* pExc = pProject->FindExcitation(0, 0);
    EXPECT_EQ(pExc, CMElement::FromDispatch(Get(pDisp, "ExcitationData", {L(0), L(0)}).Dispatch()));
    // Needed before the spectrum members are read further down; without it the records have
    // samples but no lines.
    EXPECT_EQ(64, Call(pDisp, "DoFFT").Long());
    IDispatch* pExcDisp = pExc->GetIDispatch(FALSE);
    EXPECT_EQ(3, Get(pExcDisp, "RepeatCount").Long());
    EXPECT_EQ(pExc->GetDataSet(2), CMElement::FromDispatch(Get(pExcDisp, "ExpDataSet", {L(2)}).Dispatch()));
    EXPECT_EQ(3, Get(pExcDisp, "ExpDataSet", {L(3)}).wCode);
    EXPECT_EQ(3, Get(pExcDisp, "ExpDataSet", {L(-1)}).wCode);

    CExpDataSet* pSet = pExc->GetDataSet(0);
    IDispatch* pSetDisp = pSet->GetIDispatch(FALSE);
    EXPECT_EQ(pSet->GetRecordAt(0), CMElement::FromDispatch(Get(pSetDisp, "SourceData").Dispatch()));
    EXPECT_EQ(pSet->GetRecordAt(4), CMElement::FromDispatch(Get(pSetDisp, "ResponceData", {L(1), L(1)}).Dispatch()));
    // No speaker record was made, and this is answered with an empty object, not with an error.
    EXPECT_EQ(nullptr, Get(pSetDisp, "SpeakerData").Dispatch());
    EXPECT_EQ(3, Get(pSetDisp, "ResponceData", {L(0), L(2)}).wCode);

    CExpData* pRecord = pSet->GetRecordAt(1);
    IDispatch* pRecDisp = pRecord->GetIDispatch(FALSE);
    // 2 rows of 64 samples, read as one run of 128, so 127 is the last valid index and 128 the
    // first refused one.
    EXPECT_EQ(128, Get(pRecDisp, "RawDataSize").Long());
    EXPECT_EQ(pRecord->GetSamples()[127], Get(pRecDisp, "RawDataValue", {L(127)}).result.fltVal);
    EXPECT_EQ(3, Get(pRecDisp, "RawDataValue", {L(128)}).wCode);
    EXPECT_EQ(1, Get(pRecDisp, "IsFFTFinished").Long());
    EXPECT_EQ(64, Get(pRecDisp, "FFTDataSize").Long());
    EXPECT_EQ(pRecord->GetImagPart()[5], Get(pRecDisp, "FFTDataImagValue", {L(5)}).result.fltVal);
    // The single-value members stop at FFTDataSize, which is 64, although the record itself stores
    // one line more.
    EXPECT_EQ(3, Get(pRecDisp, "FFTDataRealValue", {L(64)}).wCode);
    CallResult arr = Call(pRecDisp, "GetFFTDataRealArray");
    ASSERT_EQ(VT_ARRAY | VT_R4, arr.result.vt);
    LONG nUpper = 0;
    SafeArrayGetUBound(arr.result.parray, 1, &nUpper);
    // Unlike the single values, the array covers the full transform of 128 lines, so its last
    // index is 127.
    EXPECT_EQ(127, nUpper);
}

// Each dual interface answers as the dispatch member of the same name: the same values, the
// same objects and the same range errors (0x80040200 + 3).
TEST(ExpProject, DualInterfacesReachTheDispatchMembers) {
    kvtest::CTestContext context;
    Released exp{NewExperiment()};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto* pProject = new CExpProject("Run A", pExp, nullptr);
    Released project{pProject};
    std::mt19937 rng(5);
    FillProject(*pProject, rng);
    constexpr HRESULT kRangeError = HRESULT(0x80040203);

    IExpProject* pDual = nullptr;
    // QueryInterface adds a reference, which is given back by pDual->Release() below.
    ASSERT_EQ(S_OK, pProject->GetIDispatch(FALSE)->QueryInterface(IID_IExpProject, reinterpret_cast<void**>(&pDual)));
    float fValue = 0.0f;
    EXPECT_EQ(S_OK, pDual->get_SamplingTime(&fValue));
    EXPECT_FLOAT_EQ(0.125f, fValue);
    LONG nValue = 0;
    EXPECT_EQ(S_OK, pDual->get_LocalPointCount(1, &nValue));
    EXPECT_EQ(2, nValue);
    EXPECT_EQ(kRangeError, pDual->get_LocalPointCount(2, &nValue));
    IDispatch* pObject = nullptr;
    EXPECT_EQ(S_OK, pDual->get_DAQExp(&pObject));
    EXPECT_EQ(pExp, CMElement::FromDispatch(pObject));
    // The getter returned an object with its own reference. The test gives one back after each
    // getter that delivers an object, but not after the call that fails.
    pObject->Release();
    CExcitation* pExc = pProject->FindExcitation(0, 0);
    EXPECT_EQ(S_OK, pDual->get_ExcitationData(0, 0, &pObject));
    EXPECT_EQ(pExc, CMElement::FromDispatch(pObject));
    pObject->Release();
    EXPECT_EQ(kRangeError, pDual->get_ExcitationData(0, 2, &pObject));
    EXPECT_EQ(S_OK, pDual->DoFFT(&nValue));
    EXPECT_EQ(64, nValue);
    ISupportErrorInfo* pSupport = nullptr;
    ASSERT_EQ(S_OK, pDual->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&pSupport)));
    // Tells a client that it may ask for a detailed error description after a failed call on this
    // interface.
    EXPECT_EQ(S_OK, pSupport->InterfaceSupportsErrorInfo(IID_IExpProject));
    pSupport->Release();
    pDual->Release();

    CExpDataSet* pSet = pExc->GetDataSet(0);
    IExpDataSet* pSetDual = nullptr;
    ASSERT_EQ(S_OK, pSet->GetIDispatch(FALSE)->QueryInterface(IID_IExpDataSet, reinterpret_cast<void**>(&pSetDual)));
    IExpData* pRecordDual = nullptr;
    // A missing record is reported as success with a null pointer, so a client has to test the
    // pointer as well as the result.
    EXPECT_EQ(S_OK, pSetDual->get_SpeakerData(&pRecordDual));
    EXPECT_EQ(nullptr, pRecordDual);
    EXPECT_EQ(kRangeError, pSetDual->get_ResponceData(0, 2, &pRecordDual));
    EXPECT_EQ(S_OK, pSetDual->get_ResponceData(1, 1, &pRecordDual));
    ASSERT_NE(nullptr, pRecordDual);
    CExpData* pRecord = pSet->GetRecordAt(4);
    EXPECT_EQ(pRecord, CMElement::FromDispatch(pRecordDual));
    // The record's interface holds a reference of its own and is used further after the data set's
    // interface has been released.
    pSetDual->Release();

    EXPECT_EQ(S_OK, pRecordDual->get_RawDataValue(127, &fValue));
    EXPECT_EQ(pRecord->GetSamples()[127], fValue);
    EXPECT_EQ(kRangeError, pRecordDual->get_RawDataValue(128, &fValue));
    EXPECT_EQ(S_OK, pRecordDual->get_FFTDataRealValue(3, &fValue));
    EXPECT_EQ(pRecord->GetRealPart()[3], fValue);
    EXPECT_EQ(kRangeError, pRecordDual->get_FFTDataImagValue(64, &fValue));
    VARIANT arr;
    // The variant must be in a defined state before the call; VariantClear further down frees the
    // array it received.
    VariantInit(&arr);
    EXPECT_EQ(S_OK, pRecordDual->GetRawDataArray(&arr));
    ASSERT_EQ(VT_ARRAY | VT_R4, arr.vt);
    LONG nUpper = 0;
    SafeArrayGetUBound(arr.parray, 1, &nUpper);
    EXPECT_EQ(127, nUpper);
    VariantClear(&arr);
    // An acceleration record converts; its spectrum must be recomputed afterwards.
    VARIANT_BOOL bConverted = VARIANT_FALSE;
    EXPECT_EQ(S_OK, pRecordDual->ConvertToVelocity(&bConverted));
    // VARIANT_TRUE is -1, not 1, so the result is compared with the constant and not with TRUE.
    EXPECT_EQ(VARIANT_TRUE, bConverted);
    EXPECT_EQ(S_OK, pRecordDual->get_IsFFTFinished(&nValue));
    EXPECT_EQ(0, nValue);
    pRecordDual->Release();
}

// ---- channel records -------------------------------------------------------------------------------

TEST(ExpData, FFTSizesFollowTheProcessing) {
    EXPECT_EQ(512, CExpData::FFTSize(1000, 10000.0f, FALSE, TRUE));
    EXPECT_EQ(1024, CExpData::FFTSize(1024, 10000.0f, FALSE, FALSE));
    EXPECT_EQ(8192, CExpData::FFTSize(1000, 10000.0f, TRUE, TRUE));
    EXPECT_EQ(512, CExpData::FFTSize(1000, 10000.0f, TRUE, FALSE));
    EXPECT_EQ(0, CExpData::FFTSize(0, 10000.0f, FALSE, FALSE));
}

// The first-generation size grows with the rate: a rate that would ask for more than the largest
// transform (or overflow the size) gives no size, and the record no spectrum.
TEST(ExpData, TransformsBeyondTheLargestAreNotMade) {
    const float fNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float fRate;
        int n;
        BOOL bImpact;
        int expected;
    } cases[] = {
        {1.0e6f, 1000, TRUE, 1 << 20},   {2.0e7f, 1000, TRUE, 1 << 24}, {5.0e7f, 1000, TRUE, 0},
        {1.0e9f, 1000, TRUE, 0},         {1.5e9f, 1000, TRUE, 0},       {2.0e9f, 1000, FALSE, 512},
        {3.4e38f, 1000, TRUE, 0},        {fNaN, 1000, TRUE, 0},         {-1.0f, 1000, TRUE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fRate);
        EXPECT_EQ(c.expected, CExpData::FFTSize(c.n, c.fRate, TRUE, c.bImpact));
    }
    CExpData record("R", nullptr, 11);
    record.SetSamplingRate(2.0e9f);
    record.Allocate(1, 1000);
    // A refused size must end the whole calculation: no lines, no finished mark and no transform
    // size.
    EXPECT_EQ(0, record.Process(10.0f, 0, TRUE, TRUE));
    EXPECT_FALSE(record.IsFFTFinished());
    EXPECT_EQ(0, record.GetFFTSize());
}

// Recalculates the transform from its definition, with a positive exponent and division by the
// number of samples, and compares all 1024 lines. The upper half is not stored, so GetLine has to
// supply it there.
TEST(ExpData, ForceSpectrumIsTheScaledDFTAndASineHasHalfItsAmplitude) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    CExpData force("F", nullptr, CExpData::kKindForce);
    force.SetSamplingRate(1024.0f);
    force.Allocate(1, 1024);
    for (int i = 0; i < 1024; i++) force.GetSamples()[i] = dist(rng);
    ASSERT_EQ(512, force.Process(0.0f, 0, TRUE, FALSE));
    double dMaxErr = 0.0;
    for (int k = 0; k < 1024; k++) {
        std::complex<double> sum;
        for (int j = 0; j < 1024; j++)
            sum += static_cast<double>(force.GetSamples()[j]) * std::polar(1.0, 2.0 * M_PI * j * k / 1024.0);
        sum /= 1024.0;
        const std::complex<float> line = force.GetLine(k);
        dMaxErr = std::max(dMaxErr, std::abs(sum - std::complex<double>(line.real(), line.imag())));
    }
    EXPECT_LT(dMaxErr, 1e-4);
    EXPECT_TRUE(force.IsFFTFinished());

    CExpData sine("S", nullptr, 12);
    sine.SetSamplingRate(8192.0f);
    sine.Allocate(1, 8192);
    for (int i = 0; i < 8192; i++) sine.GetSamples()[i] = static_cast<float>(std::sin(2.0 * M_PI * 1000.0 * i / 8192.0));
    ASSERT_EQ(4096, sine.Process(0.0f, 0, FALSE, FALSE));
    EXPECT_NEAR(0.5, sine.LineMagnitude(1000), 1e-4);
    EXPECT_NEAR(0.0, sine.LineMagnitude(999), 1e-4);
    EXPECT_FLOAT_EQ(1000.0f, static_cast<float>(sine.LineFrequency(1000)));
    EXPECT_EQ(CExpData::kNoValue, sine.LineMagnitude(4096));
    EXPECT_EQ(CExpData::kNoValue, sine.GetBandMagnitude(0, 4, 0));
    EXPECT_NEAR(0.5 / 3.0, sine.GetBandMagnitude(999, 3, 0), 1e-4);
}

TEST(ExpData, ImpactResponsesHoldTheirStartAndContinuousRecordsAreWindowed) {
    // An impact response of 256 samples: samples 0..11 take sample 12 (5 %) before the
    // transform; without a corner frequency nothing else changes.
    CExpData response("R", nullptr, 11);
    response.SetSamplingRate(256.0f);
    response.Allocate(1, 256);
    double dSum = 0.0;
    for (int i = 0; i < 256; i++) {
        response.GetSamples()[i] = static_cast<float>(i % 7);
        // 5 % of 256 is 12.8, cut down to 12. The first twelve samples all count as sample 12,
        // which is 12 % 7 = 5; the others count as they are.
        dSum += i < 12 ? 12 % 7 : i % 7;
    }
    response.Process(0.0f, 0, TRUE, FALSE);
    EXPECT_NEAR(dSum / 256.0, response.GetRealPart()[0], 1e-5);
    EXPECT_NEAR(dSum / 256.0, response.GetFilteredMean(), 1e-5);
    double dRaw = 0.0;
    for (int i = 0; i < 256; i++) dRaw += i % 7;
    EXPECT_NEAR(dRaw / 256.0, response.GetRawMean(), 1e-5);
    EXPECT_EQ(0.0f, response.GetSamples()[0]);  // the samples themselves stay

    // First generation: 256 samples at 10 kHz give N = 2^round(log2 10000) = 8192, padded with
    // the last sample.
    response.InvalidateSpectrum();
    response.SetSamplingRate(10000.0f);
    response.Process(0.0f, 0, TRUE, TRUE);
    EXPECT_EQ(8192, response.GetFFTSize());
    const double dLast = 255 % 7;
    // The 256 samples with the held start are followed by 8192 - 256 = 7936 copies of the last
    // one, 255 % 7 = 3. The held part stays at 12 samples, because it follows the record and not
    // the padded length.
    EXPECT_NEAR((dSum + dLast * (8192 - 256)) / 8192.0, response.GetRealPart()[0], 1e-4);

    // A continuous constant record with the Welch window: line 0 is sum(w) / sqrt(N sum(w^2)).
    CExpData mic("M", nullptr, 12);
    mic.SetSamplingRate(1024.0f);
    mic.Allocate(1, 1024);
    for (int i = 0; i < 1024; i++) mic.GetSamples()[i] = 1.0f;
    mic.Process(0.0f, 2, FALSE, FALSE);
    double sw = 0.0, sw2 = 0.0;
    for (int i = 0; i < 1024; i++) {
        const double x = (i - 512) / 512.0, w = 1.0 - x * x;
        sw += w;
        sw2 += w * w;
    }
    EXPECT_NEAR(sw / std::sqrt(1024.0 * sw2), mic.GetRealPart()[0], 1e-4);
    // Without a window the divisor is N.
    mic.InvalidateSpectrum();
    mic.Process(0.0f, 0, FALSE, FALSE);
    EXPECT_NEAR(1.0, mic.GetRealPart()[0], 1e-6);
}

TEST(ExpData, VelocityConversionSensitivityAndDoubleHits) {
    CExpData acc("A", nullptr, 11);
    CHANNELINFO info = acc.GetSensorInfo();
    info.m_nQuantity = 7;
    info.m_nUnitVariant = 0;
    info.m_fSensitivity = 10.0f;
    acc.SetSensorInfo(info);
    acc.SetSamplingRate(1024.0f);
    acc.Allocate(1, 256);
    for (int i = 0; i < 256; i++) acc.GetSamples()[i] = static_cast<float>(std::cos(0.3 * i) + 0.2 * std::sin(1.1 * i));
    acc.Process(0.0f, 0, FALSE, FALSE);
    // Copies, since the conversion changes the arrays in place and the old values are needed for
    // the comparison.
    const std::vector<float> re = acc.GetRealPart(), im = acc.GetImagPart();
    ASSERT_TRUE(acc.ConvertToVelocity());
    EXPECT_FALSE(acc.IsFFTFinished());
    EXPECT_EQ(re[0], acc.GetRealPart()[0]);
    for (int k : {1, 7, 127}) {
        // The lines are 1024 / 256 = 4 Hz apart. Dividing by i w turns (re, im) into (im / w, -re
        // / w), which the next two checks follow.
        const double w = 2.0 * M_PI * k * 4.0;
        EXPECT_NEAR(im[static_cast<size_t>(k)] / w, acc.GetRealPart()[static_cast<size_t>(k)], 1e-6);
        EXPECT_NEAR(-re[static_cast<size_t>(k)] / w, acc.GetImagPart()[static_cast<size_t>(k)], 1e-6);
        EXPECT_EQ(std::conj(acc.GetLine(k)), acc.GetLine(256 - k));
    }
    // A cleared spectrum (as a calculation run leaves its records) has nothing to convert.
    acc.ClearSpectrum();
    EXPECT_FALSE(acc.ConvertToVelocity());
    EXPECT_EQ(0, acc.GetFFTSize());
    acc.Process(0.0f, 0, FALSE, FALSE);
    // The new transform gives exactly the old values, so the conversion changed the spectrum and
    // left the samples alone.
    EXPECT_EQ(re, acc.GetRealPart());
    // In g, or a microphone: refused.
    info.m_nUnitVariant = 1;
    acc.SetSensorInfo(info);
    EXPECT_FALSE(acc.ConvertToVelocity());

    // Sensitivity 20 instead of 10 halves the samples; a zero sensitivity or range refuses volts.
    const float f5 = acc.GetSamples()[5];
    info.m_fSensitivity = 20.0f;
    acc.SetSensorInfo(info);
    // The samples are stored in physical units, so a new sensitivity rescales them by old / new =
    // 10 / 20.
    EXPECT_FLOAT_EQ(f5 / 2.0f, acc.GetSamples()[5]);
    // A zero sensitivity would turn every sample into infinities: the samples stay.
    info.m_fSensitivity = 0.0f;
    acc.SetSensorInfo(info);
    EXPECT_FLOAT_EQ(f5 / 2.0f, acc.GetSamples()[5]);
    info.m_fSensitivity = 20.0f;
    acc.SetSensorInfo(info);
    // Going from 0 back to 20 must not scale again: the samples still belong to 20, the last
    // usable sensitivity.
    EXPECT_FLOAT_EQ(f5 / 2.0f, acc.GetSamples()[5]);
    std::vector<float> volts(256, 1.0f);
    info.m_fRange = 0.0f;
    acc.SetSensorInfo(info);
    EXPECT_FALSE(acc.SetVoltageRow(volts.data(), 0));
    EXPECT_FLOAT_EQ(f5 / 2.0f, acc.GetSamples()[5]);
    info.m_fRange = 2.0f;
    acc.SetSensorInfo(info);
    EXPECT_TRUE(acc.SetVoltageRow(volts.data(), 0));
    // One volt becomes 1000 / 2 / 20 = 25, with the range of 2 and the sensitivity of 20 set
    // above. Both are divisors, which is why a zero range is refused.
    EXPECT_FLOAT_EQ(1000.0f / 2.0f / 20.0f, acc.GetSamples()[5]);

    // A second peak of exactly 10 % is a double hit; below it is not.
    for (float second : {0.1f, 0.099f}) {
        CExpData force("F", nullptr, CExpData::kKindForce);
        force.SetSamplingRate(1000.0f);
        force.Allocate(1, 64);
        force.GetSamples()[10] = 1.0f;
        force.GetSamples()[40] = second;
        // Both values are set from the same literal, so comparing floats for equality is exact
        // here. The peaks lie 30 samples apart, far enough to be two separate hits.
        EXPECT_EQ(second == 0.1f, force.IsDoubleHit() != FALSE) << second;
    }
    CExpData response("R", nullptr, 11);
    response.SetSamplingRate(1000.0f);
    response.Allocate(1, 8);
    response.GetSamples()[2] = response.GetSamples()[5] = 1.0f;
    // Two equal peaks are normal in a response; the double-hit test applies to force records.
    EXPECT_FALSE(response.IsDoubleHit());
}

// Covers the lookup of responses by name and by slot size, the text block of a data set, and the
// record taken as reference in a cross spectrum.
TEST(ExpDataSet, ResponsesBeyondTheSlotAreNotLookedUp) {
    kvtest::CTestContext context;
    Released exp{NewExperiment()};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    CSensorGroup g;
    for (int i = 0; i < 5; i++) g.AddMember(Member("A", i + 1));
    // Replaces the two-member group of slot 0, so its valid points are now 0 to 4.
    pExp->SetSensorGroup(0, &g);
    auto* pProject = new CExpProject("Run A", pExp, nullptr);
    Released project{pProject};
    CExcitation* pExc = pProject->AddExcitation(0, 0);
    auto* pSet = new CExpDataSet("Tapping #12", pExc);
    pExc->AddChild(pSet);
    // A record named like local point 6 exists, but the slot has five.
    pSet->AddChild(new CExpData(ResponseRecordName("DECK", 5), pSet, 11));
    // Named in the older form, "Subsystem 1 - LP#5". The lookup for (0, 4) has to find it although
    // no record has the newer name.
    pSet->AddChild(new CExpData(OldResponseRecordName(0, 4), pSet, 11));
    EXPECT_EQ(nullptr, pSet->FindResponseData(0, 5));
    EXPECT_EQ(pSet->GetRecordAt(1), pSet->FindResponseData(0, 4));
    EXPECT_EQ(nullptr, pSet->FindResponseData(0, -1));
    EXPECT_EQ(12, pSet->GetNumber());
    // The text block (exponents of three digits, as the program formats them): header lines, the names, one line per sample of the first record.
    pSet->GetRecordAt(0)->SetSamplingRate(1000.0f);
    // Three samples at 1000 Hz give the 0.003 s in the header. Samples not set here are expected
    // to be 0 in the text.
    pSet->GetRecordAt(0)->Allocate(1, 3);
    pSet->GetRecordAt(0)->GetSamples()[1] = 0.5f;
    pSet->GetRecordAt(1)->Allocate(1, 3);
    pSet->GetRecordAt(1)->GetSamples()[2] = -2.0f;
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        pSet->WriteText(ar);
        // The archive buffers its output, so it must be closed before the memory file is read.
        ar.Close();
    }
    const std::string text(reinterpret_cast<const char*>(file.GetData()), static_cast<size_t>(file.GetLength()));
    EXPECT_EQ("#Sampling Rate [Hz]\n1000\n#Sampling Time [Sec]\n0.003\n#Data Type [0:Physical Data, 1:Votage Data\n0\n"
              "#DECK - LP#1\n#Tapping #12\n#DECK - LP#6\tSubsystem 1 - LP#5\n"
              "  0.0000e+000\t  0.0000e+000\t\n  5.0000e-001\t  0.0000e+000\t\n  0.0000e+000\t -2.0000e+000\t\n",
              text);
    // Without a force record, the cross spectrum of an acceleration record has no reference.
    EXPECT_EQ(CExpData::kNoValue, pSet->GetRecordAt(0)->CrossSpectrumLine(1, nullptr).real());
    // A microphone record without a reference takes the driving-point record.
    auto* pMic = new CExpData("Mic", pSet, 12);
    auto* pDriving = new CExpData("Driving", pSet, CExpData::kKindDrivingPoint);
    for (CExpData* p : {pMic, pDriving}) {
        CHANNELINFO info = p->GetSensorInfo();
        info.m_nQuantity = 15;
        p->SetSensorInfo(info);
        p->SetSamplingRate(64.0f);
        p->Allocate(1, 64);
        // Two different frequencies, so a cross spectrum formed from the wrong record would give a
        // different value.
        for (int i = 0; i < 64; i++) p->GetSamples()[i] = static_cast<float>(std::sin(i * (p == pMic ? 0.5 : 0.7)));
        p->Process(0.0f, 0, FALSE, FALSE);
        pSet->AddChild(p);
    }
    // The reference is multiplied by the conjugate of the record. Swapping the two would turn the
    // sign of the imaginary part, and the exact comparison would notice it.
    const std::complex<float> expected =
        std::complex<float>(pDriving->GetRealPart()[3], pDriving->GetImagPart()[3]) *
        std::conj(std::complex<float>(pMic->GetRealPart()[3], pMic->GetImagPart()[3]));
    EXPECT_EQ(expected, pMic->CrossSpectrumLine(3, nullptr));
    EXPECT_EQ(CExpData::kNoValue, pMic->CrossSpectrumLine(64, nullptr).real());
}

}  // namespace ExpProjectTest_cpp

// A run about to be measured for the first time gets its measured project when its window opens:
// one excitation per source and local point of the source's sensor group (an energy-ratio run
// excites its first slot only; a loss-factor run both), the default options, and nothing for a
// mode that makes no new measurement.
TEST(ExpProjectCreate, ANewMeasurementHasAnExcitationPerSourcePoint) {
    kvtest::CMeasuredTestContext context;
    struct Case {
        int nTypeCode;
        std::vector<std::pair<int, int>> excitations;
    };
    // The slots have 2 and 1 points. Type 72 excites the first slot only and gives two
    // excitations; type 25 excites both and gives three, in slot order.
    for (const Case& c : {Case{72, {{0, 0}, {0, 1}}}, Case{25, {{0, 0}, {0, 1}, {1, 0}}}}) {
        SCOPED_TRACE(c.nTypeCode);
        auto* pRun = new CDAQExperiment("Run", nullptr, 84);
        pRun->SetExpTypeCode(c.nTypeCode);
        const int counts[] = {2, 1};
        for (int s = 0; s < 2; s++) {
            pRun->SetSubsystemName(s, s == 0 ? "PLATE" : "WALL");
            CSensorGroup group;
            for (int l = 0; l < counts[s]; l++) {
                tagSENSORGROUPMEMBER m;
                m.strSensorID.Format("S%d%d", s, l);
                m.nChannel = 2 * s + l;
                m.nPosition = 2 * s + l;  // one member per position
                group.AddMember(m);
            }
            pRun->SetSensorGroup(s, &group);
        }
        // Mode 7 is refused and must not leave a half-made project behind, since the same run is
        // used for the valid call next.
        EXPECT_FALSE(pRun->CreateProject(7));
        EXPECT_EQ(pRun->GetProject(), nullptr);
        ASSERT_TRUE(pRun->CreateProject(0));
        auto* pProject = dynamic_cast<CExpProject*>(pRun->GetProject());
        ASSERT_NE(pProject, nullptr);
        EXPECT_NE(pRun->GetOptions(), nullptr);
        std::vector<std::pair<int, int>> made;
        // Goes on until GetExcitation returns null past the last one, so surplus excitations would
        // show up in the list as well as missing ones.
        for (int k = 0; CExcitation* pExc = pProject->GetExcitation(k); k++)
            made.emplace_back(pExc->GetSourceIndex(), pExc->GetLocalPoint());
        EXPECT_EQ(made, c.excitations);
        // This run is held by a plain pointer, so each pass of the loop releases its own.
        pRun->InternalRelease();
    }
}
