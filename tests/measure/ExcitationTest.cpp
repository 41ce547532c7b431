/*
 * Checks an excitation's averages, band values, local point switches, text import and windows on
 * small synthetic data. Most checks build a fixture of an experiment and its project, fill data
 * sets with random force and response samples, process them into spectra and compare the results
 * with values worked out by hand. Spectra must be processed before averaging, and the band line
 * tables must be built before band values are asked for. The import test also needs a sensor
 * database, reached through a test context that must outlive the fixture. Messages and window
 * calls are observed through overridden contexts.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "measure/CurrentSensorProject.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "support/ReleasedElement.h"
#include "support/TestContext.h"

namespace ExcitationTest_cpp {

using kvtest::Released;

// An impact experiment of two slots: DECK with two accelerometers, WALL with one.
struct Fixture {
    // Members are destroyed in reverse order, so the bands go first, then the project's holder,
    // then the holder of the experiment the project was built on. Keep this order when adding
    // members.
    Released exp{nullptr};
    CExpProject* pProject = nullptr;
    Released project{nullptr};
    COctaveManager bands;

    Fixture() {
        auto* pExp = new CDAQExperiment("Run A", nullptr, 84);
        exp.p = pExp;
        pExp->SetExpTypeCode(25);
        pExp->SetSubsystemName(0, "DECK");
        pExp->SetSubsystemName(1, "WALL");
        CSensorGroup g0, g1;
        const char* ids[] = {"A1", "A2", "A3"};
        // A1 and A2 take channels 1 and 2 in slot 0, A3 takes channel 3 in slot 1. Channel 0 stays
        // free for the hammer, which is set as the source below.
        for (int i = 0; i < 3; i++) {
            tagSENSORGROUPMEMBER m;
            m.strSensorID = ids[i];
            m.nChannel = i + 1;
            m.nBundle = i + 1;
            (i < 2 ? g0 : g1).AddMember(m);
        }
        pExp->SetSensorGroup(0, &g0);
        pExp->SetSensorGroup(1, &g1);
        // The options must exist before the next line resizes their switch table to two slots of
        // two local points.
        pExp->CreateDefaultOptions();
        pExp->GetOptions()->ResizeCalcLP(2, 2);
        bands.SetDomainType(1);
        bands.AddBand(125.0, 88.4, 176.8);
        // The experiment is handed the address of a fixture member, which is why the destructor
        // has to take it back.
        pExp->SetOctaveManager(&bands);
        pProject = new CExpProject("Run A", pExp, nullptr);
        project.p = pProject;
        pProject->m_strSourceSensor = "HAMMER";
        pProject->m_nSourceChannel = 0;
        // 1024 Hz for 0.25 s makes 256 samples, the length AddTap allocates. The spectra then have
        // 128 lines spaced 1024 / 256 = 4 Hz apart.
        pProject->m_fSamplingRate = 1024.0f;
        pProject->m_fSamplingTime = 0.25f;
        // The slot is the outer loop, so index 2 in the project is slot 1, point 0. The renaming
        // test relies on that order.
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < 2; j++) pProject->AddExcitation(i, j);
    }
    // The body runs before any member is destroyed, so the experiment lets go of the bands while
    // they still exist.
    ~Fixture() { Experiment()->SetOctaveManager(nullptr); }
    CDAQExperiment* Experiment() const { return static_cast<CDAQExperiment*>(exp.p); }

    // A data set of a force record and the response at DECK LP#1 (response = gain x force +
    // noise), 256 samples, processed.
    CExpDataSet* AddTap(CExcitation* pExc, int nNumber, float fGain, float fNoise, std::mt19937& rng) {
        CString name;
        name.Format("Tapping #%d", nNumber);
        auto* pSet = new CExpDataSet(name, pExc);
        pExc->AddChild(pSet);
        auto* pForce = new CExpData("Force", pSet, CExpData::kKindForce);
        auto* pResponse = new CExpData(ResponseRecordName("DECK", 0), pSet, CExpData::kKindAccResponse);
        std::normal_distribution<float> dist(0.0f, 1.0f);
        for (CExpData* p : {pForce, pResponse}) {
            p->SetSamplingRate(1024.0f);
            p->Allocate(1, 256);
            pSet->AddChild(p);
        }
        // Each response sample is built from the force sample just drawn. With zero noise it is an
        // exact multiple of the force, which lets a test expect the gain itself as the transfer
        // function.
        for (int i = 0; i < 256; i++) {
            pForce->GetSamples()[i] = dist(rng);
            pResponse->GetSamples()[i] = fGain * pForce->GetSamples()[i] + fNoise * dist(rng);
        }
        // Processing comes last because the spectra are computed from the samples. Samples changed
        // later need InvalidateSpectrum and another Process, as the silent source test does.
        for (CExpData* p : {pForce, pResponse}) p->Process(0.0f, 0, FALSE, FALSE);
        return pSet;
    }
};

// Supplies the experimental data that holds the sensor database. The pointer is null until the
// test sets it, so it must be set before the current sensor project is requested.
class CSensorContext : public kvtest::CTestContext {
public:
    CHSEAData* GetExperimentalData() override { return pData; }
    CHSEAData* pData = nullptr;
};

// A failed ASSERT leaves this helper but not the calling test, which goes on without the sensor.
void AddSensor(CSensorProject& db, const char* id, int nQuantity, float fSensitivity) {
    tagSENSORRECORD r;
    r.strID = id;
    r.info.m_nQuantity = nQuantity;
    r.info.m_fSensitivity = fSensitivity;
    ASSERT_TRUE(db.AddSensor(r));
}

// Reads the text through a loading archive.
struct TextReader {
    // The declaration order matters: the file wraps the bytes of this object's own text and the
    // archive reads from the file. Members are built in this order and destroyed in reverse, so
    // the text outlives both users.
    std::string text;
    CMemFile file;
    CArchive ar;
    explicit TextReader(std::string s)
        : text(std::move(s)), file(reinterpret_cast<BYTE*>(text.data()), static_cast<UINT>(text.size())), ar(&file, CArchive::load) {}
};

// Builds one block: rate, time and data type, each under its own title line, then three more #
// lines, the rows and an empty separator line.
std::string Block(const char* pszRate, const char* pszTime, const char* pszType, const std::vector<std::string>& rows) {
    std::string s = std::string("#Sampling Rate [Hz]\n") + pszRate + "\n#Sampling Time [Sec]\n" + pszTime +
                    "\n#Data Type\n" + pszType + "\n#E\n#D\n#names\n";
    for (const std::string& r : rows) s += r + "\n";
    return s + "\n";
}

}  // namespace ExcitationTest_cpp

TEST(Excitation, AveragesFollowTheDataSetLimitAndGiveTheTransferFunction) {
    using namespace ExcitationTest_cpp;
    kvtest::CTestContext context;
    Fixture f;
    // A fixed seed gives the same samples on every run with the same library, so the tolerances
    // below do not meet new data each time.
    std::mt19937 rng(11);
    CExcitation* pExc = f.pProject->FindExcitation(0, 0);
    ASSERT_TRUE(pExc);
    for (int t = 1; t <= 5; t++) f.AddTap(pExc, t, 2.0f, 0.0f, rng);
    const int L = 128;

    // Response = 2 x source: the transfer function is 2 at every line with source power.
    std::vector<std::complex<double>> h(L);
    ASSERT_TRUE(pExc->TransferFunction(0, 0, h.data(), 0, L, 0));
    for (int k = 1; k < L; k++) {
        EXPECT_NEAR(2.0, h[static_cast<size_t>(k)].real(), 1e-4) << k;
        EXPECT_NEAR(0.0, h[static_cast<size_t>(k)].imag(), 1e-4) << k;
    }

    // The data-set limit: 2 of 5 averages the first two, 0 and 5 all of them.
    auto manual = [&](int nSets, int k) {
        // Recomputes the expected value independently, as the plain mean of the source's line
        // power over the first nSets data sets.
        double s = 0.0;
        for (int i = 0; i < nSets; i++) s += pExc->GetDataSet(i)->GetSourceRecord()->LinePower(k);
        return s / nSets;
    };
    // Each pair is a limit and the number of data sets it should average. The limit of 9 is above
    // the five present and falls back to those five.
    for (auto [nLimit, nSets] : {std::pair{2, 2}, {0, 5}, {5, 5}, {9, 5}}) {
        std::vector<double> a(8);
        ASSERT_TRUE(pExc->AverageAutoSpectrum(-1, -1, a.data(), 10, 8, nLimit));
        for (int i = 0; i < 8; i++) EXPECT_NEAR(manual(nSets, 10 + i), a[static_cast<size_t>(i)], 1e-9 * manual(nSets, 10 + i));
    }
    std::vector<double> listed(4);
    ASSERT_TRUE(pExc->AverageAutoSpectrumOf(-1, -1, listed.data(), 3, 4, {3}));
    EXPECT_DOUBLE_EQ(pExc->GetDataSet(3)->GetSourceRecord()->LinePower(4), listed[1]);

    // The coherent response |G| / sqrt(Gss) of a response of twice the source is twice its
    // magnitude; a record nobody measured gives no average.
    std::vector<double> c(L), gss(L);
    ASSERT_TRUE(pExc->CoherentResponse(0, 0, c.data(), 0, L, 0));
    ASSERT_TRUE(pExc->AverageAutoSpectrum(-1, -1, gss.data(), 0, L, 0));
    for (int k = 1; k < L; k += 17) EXPECT_NEAR(2.0 * std::sqrt(gss[static_cast<size_t>(k)]), c[static_cast<size_t>(k)], 1e-6);
    EXPECT_NEAR(*std::max_element(c.begin(), c.end()), pExc->MaxCoherentResponse(0, 0, 0, L, 0), 1e-12);
    EXPECT_FALSE(pExc->CoherentResponse(1, 0, c.data(), 0, L, 0));
    EXPECT_EQ(0.0, pExc->MaxCoherentResponse(1, 0, 0, L, 0));
    // A source without power gives 0, not a division by zero.
    CExcitation* pSilent = f.pProject->FindExcitation(0, 1);
    // Gain 0 and noise 1 make the response pure noise, independent of the force. The force can
    // therefore be zeroed afterwards while the response keeps its power.
    f.AddTap(pSilent, 1, 0.0f, 1.0f, rng);
    CExpData* pSilentForce = pSilent->GetDataSet(0)->GetSourceRecord();
    std::fill(pSilentForce->GetSamples(), pSilentForce->GetSamples() + 256, 0.0f);
    // AddTap has already processed this record, so the old spectrum is dropped before the zeroed
    // samples are processed.
    pSilentForce->InvalidateSpectrum();
    pSilentForce->Process(0.0f, 0, FALSE, FALSE);
    ASSERT_TRUE(pSilent->TransferFunction(0, 0, h.data(), 0, L, 0));
    ASSERT_TRUE(pSilent->CoherentResponse(0, 0, c.data(), 0, L, 0));
    for (int k = 0; k < L; k++) {
        EXPECT_EQ(std::complex<double>(), h[static_cast<size_t>(k)]);
        EXPECT_EQ(0.0, c[static_cast<size_t>(k)]);
    }
    // 256 samples give 128 lines; an excitation without data sets reports -1 rather than 0.
    EXPECT_EQ(128, pExc->GetFirstLineCount());
    EXPECT_EQ(-1, f.pProject->FindExcitation(1, 0)->GetFirstLineCount());
}

TEST(Excitation, BandValuesByMethodAndBandLines) {
    using namespace ExcitationTest_cpp;
    kvtest::CTestContext context;
    Fixture f;
    std::mt19937 rng(5);
    CExcitation* pExc = f.pProject->FindExcitation(0, 0);
    for (int t = 1; t <= 3; t++) f.AddTap(pExc, t, 0.5f, 0.3f, rng);
    const CExpData* pRecord = pExc->GetDataSet(0)->GetSourceRecord();
    // No band line tables before the spectra were processed by the project.
    std::vector<double> values(1);
    EXPECT_FALSE(pExc->GetBandValues(0, 0, values.data()));
    ASSERT_TRUE(f.pProject->BuildBandLineTables(pRecord));
    CMOctaveManager standard(&f.bands);
    standard.Init(&f.bands);
    const int b = standard.FindCentre(125.0);
    ASSERT_GE(b, 0);
    CDAQOptions* pOptions = f.Experiment()->GetOptions();
    // Start and end on the same band mean one result, so the one-element vector is large enough
    // for GetBandValues.
    pOptions->StartFreqIndex = pOptions->EndFreqIndex = b;
    const int nFirst = f.pProject->GetBandFirstLine()[b], nCount = f.pProject->GetBandLineCount()[b];
    // The band runs from 88.4 to 176.8 Hz. At 4 Hz per line the first line inside is 23 (92 Hz)
    // and the last is 44 (176 Hz), which makes 44 - 23 + 1 = 22.
    ASSERT_EQ(22, nCount);  // lines of 4 Hz from 92 to 176 Hz
    std::vector<double> c(static_cast<size_t>(nCount));
    // The expected band values come from the same coherent lines the excitation should combine, so
    // this checks the combining step and not the spectra.
    ASSERT_TRUE(pExc->CoherentResponse(0, 0, c.data(), nFirst, nCount, 0));
    double dSum = 0.0, dSquares = 0.0;
    for (double v : c) {
        dSum += v;
        dSquares += v * v;
    }
    // Method 1 over a standard band: sqrt(2 x sum of squares).
    pOptions->BandAveMethod = 1;
    ASSERT_TRUE(pExc->GetBandValues(0, 0, values.data()));
    EXPECT_NEAR(std::sqrt(2.0 * dSquares), values[0], 1e-9);
    // The project's route to the same band must agree with the excitation's own result. Point
    // number 5 exists in no slot, and asking for it below must fail instead of reading past the
    // data.
    EXPECT_TRUE(f.pProject->GetBandResponse(0, 0, 0, 0, values.data()));
    EXPECT_NEAR(std::sqrt(2.0 * dSquares), values[0], 1e-9);
    EXPECT_FALSE(f.pProject->GetBandResponse(0, 5, 0, 0, values.data()));
    // Method 0: the mean; a band without lines is 0, not 0 / 0.
    pOptions->BandAveMethod = 0;
    ASSERT_TRUE(pExc->GetBandValues(0, 0, values.data()));
    EXPECT_NEAR(dSum / nCount, values[0], 1e-9);
    // The line count passed here is 0, so a plain mean would divide by zero.
    EXPECT_EQ(0.0, pExc->GetBandValue(0, 0, 0, nFirst, 0, 0));
    pOptions->BandAveMethod = 2;
    // With method 2 the result is 0 even though the band has 22 lines.
    EXPECT_EQ(0.0, pExc->GetBandValue(0, 0, 0, nFirst, nCount, 0));
}

TEST(Excitation, LocalPointSwitchesDataSetNumbersAndMirroredNames) {
    using namespace ExcitationTest_cpp;
    kvtest::CTestContext context;
    Fixture f;
    CExcitation* pExc = f.pProject->FindExcitation(0, 1);
    CDAQOptions* pOptions = f.Experiment()->GetOptions();
    // Every switch starts at 1, so a 0 read below must come from the call under test.
    pOptions->CalcLPOptions.Reset(1);
    pExc->SetLPPairUsed(1, 0, 0);
    // The first two indexes are the excitation's slot and point, the last two those of the
    // response. The switch is stored in the shared options, not in the excitation.
    EXPECT_EQ(0, pOptions->CalcLPOptions.GetCalcLP(0, 1, 1, 0));
    EXPECT_EQ(0, pExc->IsLPPairUsed(1, 0));
    EXPECT_EQ(1, pExc->IsLPPairUsed(0, 1));
    // WALL has one local point; a third slot does not exist.
    EXPECT_EQ(0, pExc->IsLPPairUsed(1, 1));
    EXPECT_EQ(0, pExc->IsLPPairUsed(2, 0));

    // The legacy switch matrix moves into the options and is freed.
    pExc->AllocateSwitchMatrix(2, 2);
    pExc->SetSwitch(0, 0, 0);
    // The return value is -1 when a matrix was moved and 0 when there was none left to move, as
    // the second call shows.
    EXPECT_EQ(-1, pExc->MoveSwitchesToOptions(pOptions));
    EXPECT_EQ(0, pOptions->CalcLPOptions.GetCalcLP(0, 1, 0, 0));
    // This switch was set to 0 through SetLPPairUsed above. Reading 1 shows that the move
    // overwrites the options with the matrix, whose untouched entries are 1.
    EXPECT_EQ(1, pOptions->CalcLPOptions.GetCalcLP(0, 1, 1, 0));
    EXPECT_EQ(-1, pExc->GetSwitchRows());
    EXPECT_EQ(0, pExc->MoveSwitchesToOptions(pOptions));

    // Counter and data-set numbers.
    EXPECT_EQ(4, pExc->AddRecords(4));
    for (const char* name : {"Tapping #7", "Tapping #12", "Tapping #3"}) pExc->AddChild(new CExpDataSet(name, pExc));
    // The counter becomes the highest number found in the names, 12. It is neither the last number
    // (3), the count of data sets (3) nor the earlier counter (4).
    pExc->RecountDataSets();
    EXPECT_EQ(12, pExc->GetRecordCounter());

    // Records after the mirrored side of their subsystem.
    CExpDataSet* pSet = pExc->GetDataSet(0);
    for (const char* name : {"DECK-L - LP#1", "WALL-R - LP#2", "ROOF - LP#1"}) pSet->AddChild(new CExpData(name, pSet, 11));
    // The side in a name is replaced by that of the given subsystem, while the local point number
    // stays. ROOF matches neither given name and is left alone.
    pExc->RenameMirroredRecords("DECK-R", "WALL-L", nullptr, nullptr);
    EXPECT_EQ(CString("DECK-R - LP#1"), pSet->GetRecordAt(0)->GetName());
    EXPECT_EQ(CString("WALL-L - LP#2"), pSet->GetRecordAt(1)->GetName());
    EXPECT_EQ(CString("ROOF - LP#1"), pSet->GetRecordAt(2)->GetName());
    // The project applies the same renaming to its excitations. Point indexes count from 0 but
    // names from 1, so excitation (0, 1) is LP#2.
    f.pProject->RenameMirrored("DECK-R", "WALL-L", nullptr, nullptr);
    EXPECT_EQ(CString("DECK-R - LP#2"), pExc->GetName());
    EXPECT_EQ(CString("WALL-L - LP#1"), f.pProject->GetExcitation(2)->GetName());
}

TEST(Excitation, TextBlocksImportIntoNewDataSets) {
    using namespace ExcitationTest_cpp;
    CSensorContext context;
    std::vector<UINT> shown;
    context.onMessage = [&shown](UINT nID, const CString&) { shown.push_back(nID); };
    Released data{new CHSEADaqData(nullptr, nullptr)};
    context.pData = static_cast<CHSEADaqData*>(data.p);
    // The context's data pointer has to be set by now, since the sensors below are registered in
    // the database it leads to.
    CSensorProject* pDb = GetCurrentSensorProject();
    ASSERT_TRUE(pDb);
    AddSensor(*pDb, "HAMMER", kSensorQtyForce, 2.0f);
    for (const char* id : {"A1", "A2", "A3"}) AddSensor(*pDb, id, kSensorQtyAcceleration, 10.0f);
    Fixture f;
    // Channel 1 belongs to A1. This range and A1's sensitivity of 10 enter the voltage scaling
    // checked at the end.
    f.pProject->m_inputRanges[1] = 5.0f;
    CExcitation* pExc = f.pProject->FindExcitation(0, 0);

    // A data set written as text and read back gives its samples to "%13.4e".
    CExpDataSet* pSet = pExc->NewDataSet(1, 256, 1);
    ASSERT_TRUE(pSet);
    // One record for the hammer and one for each of the three accelerometers.
    ASSERT_EQ(4, pSet->GetChildCount());
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> dist(-3.0f, 3.0f);
    // The factors 0.01, 0.1, 1 and 10 for the four records spread the values over several decades,
    // so the text holds different exponents.
    for (int r = 0; r < 4; r++)
        for (int i = 0; i < 256; i++) pSet->GetRecordAt(r)->GetSamples()[i] = dist(rng) * std::pow(10.0f, static_cast<float>(r - 2));
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        pSet->WriteText(ar);
        // Closing flushes what the archive still buffers; the memory file is read right after this
        // block.
        ar.Close();
    }
    std::string text(reinterpret_cast<const char*>(out.GetData()), static_cast<size_t>(out.GetLength()));
    {
        TextReader reader(text);
        ASSERT_TRUE(pExc->ReadDataSetText(reader.ar));
    }
    ASSERT_EQ(2, pExc->GetDataSetCount());
    const CExpDataSet* pBack = pExc->GetDataSet(1);
    EXPECT_EQ(CString("Tapping #0"), pBack->GetName());
    for (int r = 0; r < 4; r++)
        for (int i = 0; i < 256; i++) {
            // The text keeps five significant digits, so the sample read back cannot equal the
            // original in general. The expected value takes the same path through text, which
            // allows an exact comparison.
            char sz[32];
            std::snprintf(sz, sizeof sz, "%13.4e", static_cast<double>(pSet->GetRecordAt(r)->GetSamples()[i]));
            ASSERT_EQ(static_cast<float>(std::strtod(sz, nullptr)), pBack->GetRecordAt(r)->GetSamples()[i]) << r << " " << i;
        }

    // A block at another rate (or time) than the project's data: message 1081 (1082), no data set.
    for (auto [rate, time, id] : {std::tuple{"1023", "0.25", 1081u}, {"1024", "0.5", 1082u}}) {
        shown.clear();
        TextReader reader(Block(rate, time, "0", {"1\t2\t3\t4"}));
        EXPECT_FALSE(pExc->ReadDataSetText(reader.ar));
        EXPECT_EQ(std::vector<UINT>{id}, shown);
        EXPECT_EQ(2, pExc->GetDataSetCount());
    }
    // Malformed headers and data types fail without a message.
    shown.clear();
    // The four texts have a rate of 0, a rate that starts with #, the data type 2, and an end
    // right after the first line.
    for (const std::string& bad : {Block("0", "0.25", "0", {"1"}), Block("#1024", "0.25", "0", {"1"}),
                                   Block("1024", "0.25", "2", {"1"}), std::string("1024\n")}) {
        TextReader reader(bad);
        EXPECT_FALSE(pExc->ReadDataSetText(reader.ar));
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(2, pExc->GetDataSetCount());

    // Two short blocks of one file, a counter of 0: both data sets are numbered 0; voltages are
    // scaled by the range and sensitivity, missing columns stay 0 and the separator is consumed.
    CExcitation* pOther = f.pProject->FindExcitation(0, 1);
    // Two samples at 1024 Hz last 2 / 1024 = 0.001953125 s, the time in both headers. The project
    // is changed first so that the blocks match it.
    f.pProject->m_fSamplingTime = 2.0f / 1024.0f;
    // The comment and the empty line between the rows are skipped, so 1.5 and 3 become sample 1.
    // The empty line does not end a block that still lacks samples.
    const std::string two = Block("1024", "0.001953125", "1", {"0.5\t1\t2", "# comment", "", "1.5\t3"}) +
                            Block("1024", "0.001953125", "0", {"7\t8\t9\t10", "11\t12\t13\t14"});
    TextReader reader(two);
    ASSERT_TRUE(pOther->ReadDataSetText(reader.ar));
    CString strSkipped;
    // The first read stops exactly at the next block's title line. The second read then starts at
    // the rate itself, so the reader must accept a block with or without that title.
    ASSERT_TRUE(reader.ar.ReadString(strSkipped));
    EXPECT_EQ(CString("#Sampling Rate [Hz]"), strSkipped);
    // The next block's first header line went with the skip, as the measurement window reads.
    ASSERT_TRUE(pOther->ReadDataSetText(reader.ar));
    ASSERT_EQ(2, pOther->GetDataSetCount());
    EXPECT_EQ(CString("Tapping #0"), pOther->GetDataSet(0)->GetName());
    EXPECT_EQ(CString("Tapping #0"), pOther->GetDataSet(1)->GetName());
    const CExpData* pForce = pOther->GetDataSet(0)->GetRecordAt(0);
    // 0.5 x 1000 / 0.1 / 2 = 2500, with 0.1 as the hammer's range and 2 as its sensitivity.
    EXPECT_FLOAT_EQ(0.5f * 1000.0f / 0.1f / 2.0f, pForce->GetSamples()[0]);
    const CExpData* pA1 = pOther->GetDataSet(0)->GetRecordAt(1);
    // 3 x 1000 / 5 / 10 = 60, from A1's range of 5 set above and its sensitivity of 10.
    EXPECT_FLOAT_EQ(3.0f * 1000.0f / 5.0f / 10.0f, pA1->GetSamples()[1]);
    EXPECT_EQ(0.0f, pOther->GetDataSet(0)->GetRecordAt(2)->GetSamples()[1]);
    // Data type 0 is stored unscaled, so the last number of the last row arrives as written.
    EXPECT_EQ(14.0f, pOther->GetDataSet(1)->GetRecordAt(3)->GetSamples()[1]);
}

namespace ExcitationTest_cpp {
// Counts what the excitation asks of its windows; the windows are tokens.
class CWindowContext : public kvtest::CTestContext {
public:
    // The kind is recorded before the token is chosen, so the first window gets token 1 and the
    // second token 2. They are distinct, non-null addresses that must never be dereferenced as
    // windows.
    CWnd* CreateExcitationWindow(CMElement*, EExcitationWindow nKind, CWnd*, BOOL bEditable) override {
        created.push_back(nKind);
        editable = bEditable;
        return reinterpret_cast<CWnd*>(&tokens[created.size() % 4]);
    }
    void ShowExcitationWindow(CWnd*, BOOL bShow) override { shows.push_back(bShow); }
    void ActivateExcitationWindow(CWnd*) override { activated++; }
    void RefreshExcitationWindow(CWnd*) override { refreshed++; }
    void DestroyExcitationWindow(CWnd*) override { destroyed++; }
    std::vector<EExcitationWindow> created;
    std::vector<BOOL> shows;
    // The start value -1 is neither TRUE nor FALSE, so a test can tell that no window was
    // requested.
    BOOL editable = -1;
    int activated = 0, refreshed = 0, destroyed = 0;
    int tokens[4] = {};
};
}  // namespace ExcitationTest_cpp

TEST(Excitation, WindowsAreMadeOnceThroughTheSystemContext) {
    using namespace ExcitationTest_cpp;
    {
        // Nothing makes the windows yet: the excitation keeps none.
        kvtest::CTestContext context;
        // The plain context and this fixture end with their block, before the counting context is
        // created.
        Fixture f;
        CExcitation* pExc = f.pProject->FindExcitation(0, 0);
        EXPECT_EQ(nullptr, pExc->OpenComparison(nullptr));
        EXPECT_EQ(nullptr, pExc->ShowRepeatEstimate(nullptr, TRUE));
    }
    CWindowContext context;
    {
        // The fixture has its own block inside the context's lifetime, so the windows destroyed
        // with the excitation are still counted afterwards.
        Fixture f;
        f.pProject->m_bOptionsEditable = 0;
        CExcitation* pExc = f.pProject->FindExcitation(0, 0);
        CWnd* pWnd = pExc->OpenComparison(nullptr);
        ASSERT_TRUE(pWnd);
        // The second opening returns the window already kept and activates it instead of creating
        // another.
        EXPECT_EQ(pWnd, pExc->OpenComparison(nullptr));
        EXPECT_EQ(0, context.editable);
        EXPECT_EQ(1, context.activated);
        // The estimate window is created even when asked for hidden; the next call shows that same
        // window.
        ASSERT_TRUE(pExc->ShowRepeatEstimate(nullptr, FALSE));
        pExc->ShowRepeatEstimate(nullptr, TRUE);
        EXPECT_EQ((std::vector<EExcitationWindow>{EExcitationWindow::LPComparison, EExcitationWindow::RepeatEstimate}), context.created);
        // The first TRUE is the comparison window, and the FALSE and TRUE are the two calls for
        // the estimate. Reopening the comparison adds no entry.
        EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE, TRUE}), context.shows);
        EXPECT_EQ(1, context.refreshed);
        // Removing a data set recomputes the estimate.
        pExc->AddChild(new CExpDataSet("Tapping #1", pExc));
        EXPECT_TRUE(pExc->RemoveChildAt(0, TRUE));
        EXPECT_EQ(2, context.refreshed);
        // Closing destroys the comparison window and clears the kept pointer, so the excitation's
        // end destroys just the estimate window and the total comes to 2.
        pExc->CloseComparison();
        EXPECT_EQ(1, context.destroyed);
        EXPECT_EQ(nullptr, pExc->GetComparison());
    }
    // The excitation's end destroys the window it still keeps.
    EXPECT_EQ(2, context.destroyed);
}
