/*
 * Checks the text files written by the spectrum export and the marks and report of the local-point
 * check. A small impact project is built in memory, and its responses are scaled copies of one
 * random force signal, so the gains alone decide which point is loud. The export tests write into
 * a temporary folder, read the files back as bytes and compare them with spectra calculated
 * directly from the same excitation. The check tests feed hand-made level tables to the marking
 * functions, then compare whole report lines caught from the output pane. The project's band set
 * must be detached from the experiment before the set goes away.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "measure/ExpSpectrumExport.h"
#include "measure/LPCheckMarks.h"
#include "support/ReleasedElement.h"
#include "support/TestContext.h"

namespace ExpProjectReportsTest_cpp {

namespace fs = std::filesystem;

using kvtest::Released;

// The process number keeps test programs running at the same time apart, and the random number
// keeps folders within one process apart. The struct of the same name in the other test file lives
// in another namespace, so the two definitions cannot clash.
struct TempFolder {
    fs::path path;
    TempFolder() {
        path = fs::temp_directory_path() / ("kv_reports_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
        fs::create_directories(path);
    }
    ~TempFolder() {
        // The error_code form reports a failed removal instead of throwing; an exception leaving a
        // destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// Binary mode keeps CR LF as two bytes, which Lines needs to see. A file that cannot be opened
// gives an empty string, so callers notice it through the line count.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The lines of a CR LF text (FALSE in bOnlyCrLf when a line feed stands alone).
std::vector<std::string> Lines(const std::string& text, bool& bOnlyCrLf) {
    std::vector<std::string> lines;
    bOnlyCrLf = true;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t lf = text.find('\n', at);
        // Text after the last line feed is dropped: "a\r\nb" gives one line, "a". A file whose
        // last line is not ended therefore fails the line-count checks.
        if (lf == std::string::npos) break;
        if (lf == 0 || text[lf - 1] != '\r') bOnlyCrLf = false;
        // Cuts the CR off with the line end: in "ab\r\n" the line feed is at 3, so 3 - 0 - 1 = 2
        // characters remain. The test lf > at keeps an empty line from looking at a character of
        // the line before.
        lines.push_back(text.substr(at, lf - at - (lf > at && text[lf - 1] == '\r' ? 1 : 0)));
        at = lf + 1;
    }
    return lines;
}

// Counts the tab-separated fields that are numbers from end to end. A trailing tab adds nothing:
// "1\t2\t" gives 2, because the loop ends once the position reaches the end of the line.
int CountTabbedNumbers(const std::string& line) {
    int n = 0;
    std::size_t at = 0;
    while (at < line.size()) {
        const std::size_t tab = line.find('\t', at);
        const std::string field = line.substr(at, tab == std::string::npos ? std::string::npos : tab - at);
        char* pEnd = nullptr;
        std::strtod(field.c_str(), &pEnd);
        // An empty field needs its own test, since strtod then leaves pEnd on the terminating zero
        // and the field would pass as a number.
        if (!field.empty() && pEnd && *pEnd == '\0') n++;
        if (tab == std::string::npos) break;
        at = tab + 1;
    }
    return n;
}

// An impact experiment "12-34", serial 7: DECK and WALL with the given numbers of accelerometers,
// the 125 Hz octave as its band range.
struct Project {
    // Members are destroyed in reverse order: bands first, then project, then exp. The experiment
    // thus outlives the project built on it.
    Released exp{nullptr};
    Released project{nullptr};
    CExpProject* p = nullptr;
    COctaveManager bands;

    Project(int nDeck, int nWall) {
        auto* pExp = new CDAQExperiment("Run", nullptr, 84);
        exp.p = pExp;
        pExp->SetExpTypeCode(25);
        pExp->SetExpID("12-34");
        pExp->SetSerialNumber(7);
        pExp->SetSubsystemName(0, "DECK");
        pExp->SetSubsystemName(1, "WALL");
        CSensorGroup groups[2];
        // The channel number runs on across both groups: with two DECK and one WALL
        // accelerometers, DECK gets A1 and A2 and WALL gets A3.
        int nChannel = 1;
        for (int i = 0; i < 2; i++)
            for (int j = 0; j < (i == 0 ? nDeck : nWall); j++) {
                tagSENSORGROUPMEMBER m;
                m.strSensorID.Format("A%d", nChannel);
                m.nChannel = m.nBundle = nChannel++;
                groups[i].AddMember(m);
            }
        pExp->SetSensorGroup(0, &groups[0]);
        pExp->SetSensorGroup(1, &groups[1]);
        pExp->CreateDefaultOptions();
        pExp->GetOptions()->HighPassFreq = 0.0;
        bands.SetDomainType(1);
        bands.AddBand(125.0, 88.4, 176.8);
        pExp->SetOctaveManager(&bands);
        CMOctaveManager standard(&bands);
        standard.Init(&bands);
        // The options hold an index into the standard band table, not into bands, so the index is
        // looked up by centre frequency. Equal start and end select a single band.
        pExp->GetOptions()->StartFreqIndex = pExp->GetOptions()->EndFreqIndex = standard.FindCentre(125.0);
        p = new CExpProject("Run", pExp, nullptr);
        project.p = p;
        // 1024 Hz x 0.25 s = 256 samples, the length Tap gives its records. The two must stay in
        // step, because the export prints these project values in its header.
        p->m_fSamplingRate = 1024.0f;
        p->m_fSamplingTime = 0.25f;
    }
    // This body runs before any member is destroyed. The experiment keeps the address of bands,
    // which is the first member to go, so the link is cut here.
    ~Project() { static_cast<CDAQExperiment*>(exp.p)->SetOctaveManager(nullptr); }

    // One tap at (i, j): a force record and responses gains[k] x force at every point in order.
    CExcitation* Tap(int i, int j, const std::vector<float>& gains, std::mt19937& rng) {
        // An existing excitation is reused, so a second tap at the same point adds a data set to
        // it rather than a second excitation.
        CExcitation* pExc = p->FindExcitation(i, j);
        if (!pExc) pExc = p->AddExcitation(i, j);
        auto* pSet = new CExpDataSet("Tapping #1", pExc);
        pExc->AddChild(pSet);
        std::normal_distribution<float> dist(0.0f, 1.0f);
        std::vector<float> force(256);
        for (float& v : force) v = dist(rng);
        auto add = [&](const CString& name, int nKind, int nQuantity, float fGain) {
            auto* pRecord = new CExpData(name, pSet, nKind);
            CHANNELINFO info = pRecord->GetSensorInfo();
            info.m_nQuantity = nQuantity;
            pRecord->SetSensorInfo(info);
            pRecord->SetSamplingRate(1024.0f);
            pRecord->Allocate(1, 256);
            for (int n = 0; n < 256; n++) pRecord->GetSamples()[n] = fGain * force[static_cast<size_t>(n)];
            pSet->AddChild(pRecord);
        };
        add("Force", CExpData::kKindForce, 8, 1.0f);
        // The gains run through the points of subsystem 0, then those of subsystem 1, without a
        // bounds check. The caller must pass at least as many gains as both groups have members,
        // for example five for Project(3, 2).
        size_t g = 0;
        for (int k = 0; k < 2; k++)
            for (int l = 0; l < p->GetMemberCount(k); l++) add(ResponseRecordName(p->GetSubsystemName(k), l), 11, 7, gains[g++]);
        return pExc;
    }
};

}  // namespace ExpProjectReportsTest_cpp

TEST(ExpSpectrumExport, AutoSpectraOfEveryExcitationWithSixHeaderLinesAndCrLf) {
    using namespace ExpProjectReportsTest_cpp;
    kvtest::CTestContext context;
    TempFolder tmp;
    Project project(2, 1);
    std::mt19937 rng(4);
    std::vector<CExcitation*> excitations;
    // One generator runs through the three taps, so each excitation has its own force signal and a
    // file with the wrong excitation's data would be noticed.
    for (auto [i, j] : {std::pair{0, 0}, {0, 1}, {1, 0}}) excitations.push_back(project.Tap(i, j, {1.0f, 0.5f, 0.25f}, rng));
    project.p->AddExcitation(1, 1);  // no data sets: no file

    CExpSpectrumExport exporter(project.p);
    ASSERT_TRUE(exporter.ExportAll(tmp.path.string().c_str(), CExpSpectrumExport::kAutoSpectrum));
    int nFiles = 0;
    for (const auto& entry : fs::directory_iterator(tmp.path)) (void)entry, nFiles++;
    EXPECT_EQ(3, nFiles);
    for (CExcitation* pExc : excitations) {
        // The name is built from the experiment ID, the serial number in two digits (7 becomes
        // 07), the kind of spectrum and the excitation name.
        const fs::path file = tmp.path / ("12-34_07_Wxx_" + std::string(pExc->GetName().GetString()) + ".txt");
        ASSERT_TRUE(fs::exists(file)) << file;
        bool bCrLf = false;
        const std::vector<std::string> lines = Lines(ReadAll(file), bCrLf);
        EXPECT_TRUE(bCrLf);
        // One title, six header lines, one column line and 128 spectrum lines make 136. The 128
        // are half of the 256 samples, and their step of 1024 / 256 = 4 Hz is the increment
        // checked below.
        ASSERT_EQ(1u + 6u + 1u + 128u, lines.size());
        EXPECT_EQ("#[Auto Spectrum]", lines[0]);
        EXPECT_EQ("#Excitation\t" + std::string(pExc->GetName().GetString()), lines[1]);
        EXPECT_EQ("#Sampling rate [Hz]\t1024", lines[2]);
        EXPECT_EQ("#Sampling time [Sec]\t0.25", lines[3]);
        EXPECT_EQ("#Number of data\t128", lines[4]);
        EXPECT_EQ("#Data minimum\t0", lines[5]);
        EXPECT_EQ("#Data increment\t4", lines[6]);
        EXPECT_EQ("", lines[7]);
        std::vector<double> gss(128);
        ASSERT_TRUE(pExc->AverageAutoSpectrum(-1, -1, gss.data(), 0, 128, 0));
        CString strValue;
        strValue.Format("%e", gss[9]);
        EXPECT_EQ(strValue.GetString(), lines[8 + 9]);
    }
}

TEST(ExpSpectrumExport, TransferFunctionsHaveTwoColumnsPerLocalPoint) {
    using namespace ExpProjectReportsTest_cpp;
    kvtest::CTestContext context;
    std::vector<CString> messages, output;
    context.onMessage = [&messages](UINT, const CString& s) { messages.push_back(s); };
    context.onOutput = [&output](const CString& s) { output.push_back(s); };
    TempFolder tmp;
    Project project(3, 2);
    std::mt19937 rng(8);
    CExcitation* pExc = project.Tap(0, 1, {0.5f, 1.0f, 0.25f, 0.1f, 0.2f}, rng);

    CExpSpectrumExport exporter(project.p);
    ASSERT_TRUE(exporter.ExportAll(tmp.path.string().c_str(), CExpSpectrumExport::kTransferFunctions));
    bool bCrLf = false;
    // Point numbers in names start at 1, so the excitation at (0, 1) is called DECK - LP#2.
    const std::vector<std::string> lines = Lines(ReadAll(tmp.path / "12-34_07_H_DECK - LP#2.txt"), bCrLf);
    EXPECT_TRUE(bCrLf);
    ASSERT_EQ(1u + 6u + 1u + 128u, lines.size());
    EXPECT_EQ("#[Transfer Function]", lines[0]);
    // Two tabs follow each name because a point takes a real and an imaginary column: 3 + 2 points
    // give the ten numbers per line checked next.
    EXPECT_EQ("DECK - LP#1\t\tDECK - LP#2\t\tDECK - LP#3\t\tWALL - LP#1\t\tWALL - LP#2\t\t", lines[7]);
    for (size_t k = 8; k < lines.size(); k++) ASSERT_EQ(10, CountTabbedNumbers(lines[k])) << k;
    std::vector<std::complex<double>> h(128);
    // Subsystem 1, point 0 is WALL - LP#1. The search below accepts the pair anywhere in the line,
    // so the column position itself is not checked here.
    ASSERT_TRUE(pExc->TransferFunction(1, 0, h.data(), 0, 128, 0));
    CString strValues;
    strValues.Format("%e\t%e\t", h[20].real(), h[20].imag());
    EXPECT_NE(std::string::npos, lines[8 + 20].find(strValues.GetString()));

    // Cross spectra: the same columns.
    ASSERT_TRUE(exporter.ExportAll(tmp.path.string().c_str(), CExpSpectrumExport::kCrossSpectra));
    const std::vector<std::string> cross = Lines(ReadAll(tmp.path / "12-34_07_Wxy_DECK - LP#2.txt"), bCrLf);
    ASSERT_EQ(136u, cross.size());
    EXPECT_EQ("#[Cross Spectrum]", cross[0]);
    EXPECT_EQ(10, CountTabbedNumbers(cross[50]));

    // Another kind writes nothing and says so; a folder that does not exist is named in the
    // output pane and the export fails.
    EXPECT_TRUE(exporter.ExportAll(tmp.path.string().c_str(), 5));
    EXPECT_EQ(std::vector<CString>{CString("Not Supperted!")}, messages);
    const fs::path missing = tmp.path / "missing";
    EXPECT_FALSE(exporter.ExportAll(missing.string().c_str(), CExpSpectrumExport::kAutoSpectrum));
    // Exactly one line also proves that the successful exports before it wrote nothing to the
    // output pane.
    ASSERT_EQ(1u, output.size());
    EXPECT_NE(-1, output[0].Find((missing / "12-34_07_Wxx_DECK - LP#2.txt").string().c_str())) << output[0].GetString();
}

// Rows are local points, columns within a row are bands, and the result has as many marks as
// report columns: 1 for a point that stands out, 0 for one that does not, -1 for a column without
// a point. In the first case the second row is 1 dB above the driving point and 20 log(1.122 /
// 0.7) = 4.1 dB above the third.
TEST(LPCheck, SourceGroupMarks) {
    const double dB1 = std::pow(10.0, 1.0 / 20.0);
    struct Case {
        const char* what;
        LPCheckRows rows;
        int driving, columns;
        std::vector<int> marks;
    };
    const Case cases[] = {
        {"1 dB above the driving point, 4 dB above the other", {{1, 1, 1}, {dB1, dB1, dB1}, {0.7, 0.7, 0.7}}, 0, 4, {0, 1, 0, -1}},
        {"the loudest other only 2 dB above another", {{1, 1}, {0.5, 0.5}, {0.4, 0.4}}, 0, 3, {0, 0, 0}},
        {"a single local point", {{1, 1}}, 0, 2, {0, -1}},
        {"10 dB below the driving point, no band stands out", {{1, 1}, {0.3, 0.3}, {0.1, 0.1}}, 0, 3, {0, 0, 0}},
        {"10 dB below the driving point, one band 5 x the others", {{1, 1}, {0.3, 0.5}, {0.1, 0.1}}, 0, 3, {0, 1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.marks, MarkLPCheckSourceGroup(c.rows, c.driving, c.columns)) << c.what;
}

TEST(LPCheck, OtherGroupMarks) {
    // Decibels become amplitude ratios of about 0.716 and 0.700. The two values enclose the limit,
    // so the cases below catch a shift of a tenth of a decibel or so.
    const double d29 = std::pow(10.0, -2.9 / 20.0), d31 = std::pow(10.0, -3.1 / 20.0);
    const LPCheckRows quietSources = {{0.01, 0.01}, {0.01, 0.01}};
    struct Case {
        const char* what;
        LPCheckRows rows;
        std::vector<int> marks;
    };
    const Case cases[] = {
        {"2.9 dB above the rest, far above the driving point", {{2, 2}, {2 * d29, 2 * d29}}, {0, 0}},
        {"3.1 dB above the rest, far above the driving point", {{2, 2}, {2 * d31, 2 * d31}}, {1, 0}},
        {"no rows", {}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.marks, MarkLPCheckOtherGroup(c.rows, quietSources, 0)) << c.what;
    // Below the source group but 4 x the other rows in one band.
    const LPCheckRows loudSources = {{10, 10}, {10, 10}};
    // In the second band 0.5 / 0.1 = 5 marks the second row, while 0.25 / 0.1 = 2.5 in the next
    // line does not.
    EXPECT_EQ((std::vector<int>{0, 1}), MarkLPCheckOtherGroup({{0.1, 0.1}, {0.2, 0.5}}, loudSources, 0));
    EXPECT_EQ((std::vector<int>{0, 0}), MarkLPCheckOtherGroup({{0.1, 0.1}, {0.2, 0.25}}, loudSources, 0));
}

TEST(LPCheck, ReportLinesGoToTheOutputPane) {
    using namespace ExpProjectReportsTest_cpp;
    kvtest::CTestContext context;
    std::vector<CString> output;
    context.onOutput = [&output](const CString& s) { output.push_back(s); };
    Project project(2, 1);
    std::mt19937 rng(6);
    // The second DECK point answers 20 dB above the driving point, WALL 40 dB below it.
    project.Tap(0, 0, {1.0f, 10.0f, 0.01f}, rng);
    project.p->WriteLPCheckReport(0, 3, 1);
    // In the first line, o and x are the two DECK points, the empty field is the third column
    // without a point, and the last o is WALL. The other two points were not tapped, so their
    // lines end after the point number.
    const std::vector<CString> expected = {"12-34\tDECK\tWALL\t1\to\tx\t\to\r\n", "12-34\tDECK\tWALL\t2\r\n", "12-34\tWALL\tDECK\t1\r\n"};
    EXPECT_EQ(expected, output);
}
