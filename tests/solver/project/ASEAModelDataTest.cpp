// The analytical SEA model: import of every example from its neutral file and quick-script file,
// the loss matrix against hand-computed values, solves against LU, the exported quick-script
// file read back, the quick-script file's pairing and failures, the band check against the
// project, the archive form and the result-file route.
#include "core/ElementKinds.h"
#include "platform/ui/UiDefs.h"
#include "solver/ASEAModelData.h"
#include "support/TestContext.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/AutomationClient.h"
#include "solver/DenseReference.h"
#include "solver/ExampleModels.h"
#include "app/EditLogWnd.h"
#include "app/OrvaneApp.h"
#include "core/TvDataList.h"
#include "platform/com/ErrorInfo.h"
#include "app/HSEAProject.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "import/ImportMessage.h"
#include "import/ModelData.h"
#include "import/ModelSubsystem.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "solver/CGMSolver.h"
#include "solver/HSEAAnalyticalDataFiles.h"
#include "solver/SolverMessage.h"

namespace fs = std::filesystem;

namespace {

std::vector<CString> g_messages;
void CollectMessage(UINT, const CString& strText) { g_messages.push_back(strText); }

std::vector<std::string> Split(const std::string& line, char sep) {
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, sep))
        fields.push_back(field);
    if (!line.empty() && line.back() == sep)
        fields.push_back("");
    return fields;
}

// The loss matrix a quick-script file stands for, worked out here from its lines: modal
// densities first, then each intrinsic DLF and each CLF entered in file order.
struct ExpectedMatrix {
    std::vector<std::string> names;
    std::map<std::string, std::vector<double>> density;
    std::vector<std::vector<double>> M;  // [band][r * n + c]
    int Index(const std::string& s) const {
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == s)
                return static_cast<int>(i);
        return -1;
    }
};

ExpectedMatrix Expect(const std::string& path, const std::vector<std::string>& names, int nBands) {
    ExpectedMatrix e;
    e.names = names;
    const std::size_t n = names.size();
    e.M.assign(static_cast<std::size_t>(nBands), std::vector<double>(n * n, 0.0));
    std::ifstream in(path);
    std::string line;
    std::vector<std::vector<std::string>> lines;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(Split(line, '\t'));
    }
    auto values = [&](const std::vector<std::string>& f) {
        std::vector<double> v(static_cast<std::size_t>(nBands), 0.0);
        for (int k = 0; k < nBands && 3 + static_cast<std::size_t>(k) < f.size(); ++k)
            v[static_cast<std::size_t>(k)] = std::atof(f[3 + static_cast<std::size_t>(k)].c_str());
        return v;
    };
    for (const auto& f : lines)
        if (!f.empty() && f[0] == "<Modal Density>")
            e.density[f[1]] = values(f);
    for (const auto& f : lines) {
        if (f.empty())
            continue;
        if (f[0] == "<Intrinsic DLF>") {
            const int s = e.Index(f[1]);
            const auto eta = values(f);
            for (int k = 0; k < nBands; ++k)
                e.M[k][static_cast<std::size_t>(s) * n + s] += eta[k] * e.density[f[1]][k];
        } else if (f[0] == "<CLF>") {
            const int s = e.Index(f[1]), r = e.Index(f[2]);
            auto eta = values(f);
            for (int k = nBands - 2; k >= 0; --k)
                if (eta[k] == 0.0)
                    eta[k] = eta[k + 1];
            for (int k = 1; k < nBands; ++k)
                if (eta[k] == 0.0)
                    eta[k] = eta[k - 1];
            for (int k = 0; k < nBands; ++k) {
                const double x = e.density[f[1]][k] * eta[k];
                e.M[k][static_cast<std::size_t>(s) * n + r] -= x;
                e.M[k][static_cast<std::size_t>(r) * n + s] -= x;
                e.M[k][static_cast<std::size_t>(s) * n + s] += x;
                e.M[k][static_cast<std::size_t>(r) * n + r] += x;
            }
        }
    }
    return e;
}

class AnalyticalModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_messages.clear();
        m_testContext.onMessage = &CollectMessage;
        m_testContext.onMessage = &CollectMessage;
        m_pProject = new CHSEAProject("p.hsea");
        m_dir = fs::path(testing::TempDir()) / ("kv_asea_" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        m_testContext.onChooseModelSource = nullptr;
        m_pProject->ExternalRelease();
        fs::remove_all(m_dir);
    }
    // A new analytical model imported from the file (quick-script route unless files given).
    CASEAModelData* Import(const std::string& path, std::shared_ptr<CHSEAAnalyticalDataFiles> pFiles = nullptr,
                           int* pResult = nullptr) {
        CPresetModelSource source;
        source.strPath = path.c_str();
        source.bResultFiles = pFiles != nullptr;
        source.pDataFiles = pFiles;
        m_testContext.onChooseModelSource = [source](CPresetModelSource& chosen) {
            chosen = source;
            return IDOK;
        };
        auto* pModel = new CASEAModelData(m_pProject);
        const int nResult = pModel->CreateFromModelData();
        if (pResult)
            *pResult = nResult;
        if (!nResult) {
            pModel->ExternalRelease();
            return nullptr;
        }
        return pModel;
    }
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string Example(const std::string& name) { return kvtest::ExamplePath(name); }

    kvtest::CTestContext m_testContext;
    CHSEAProject* m_pProject = nullptr;
    fs::path m_dir;
};

}  // namespace

TEST(QuickScriptPath, OnlyTheExtensionChanges) {
    EXPECT_EQ(CString("/m/CAR.dat"), CASEAModelData::GetQuickScriptPath("/m/CAR.NTF"));
    EXPECT_EQ(CString("/a.ntf.b/model.dat"), CASEAModelData::GetQuickScriptPath("/a.ntf.b/model.ntf"));
    EXPECT_EQ(CString("/x/model.xml.dat"), CASEAModelData::GetQuickScriptPath("/x/model.xml.ntf"));
    EXPECT_EQ(CString("/x/model.dat"), CASEAModelData::GetQuickScriptPath("/x/model.dat"));
}

// Every example imports, its loss matrix is the one its quick-script file stands for, it solves
// to the LU solution, and its exported quick-script file imports back to the same matrix.
TEST_F(AnalyticalModelTest, ExamplesImportSolveAndExport) {
    const std::vector<std::string> examples = kvtest::ExampleModels();
    ASSERT_FALSE(examples.empty()) << "no example models in " << kvtest::ExamplePath("");
    for (const std::string& path : examples) {
        SCOPED_TRACE(path);
        CASEAModelData* pModel = Import(path);
        ASSERT_NE(nullptr, pModel);
        EXPECT_TRUE(g_messages.empty());
        CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
        CHSEAVectorFunction* n = pModel->GetModalDensityFunction(FALSE);
        ASSERT_NE(nullptr, M);
        const int nBands = pModel->GetBandCount();
        const int N = pModel->GetSubsystemTable()->GetCount();
        ASSERT_GT(nBands, 0);
        ASSERT_GT(N, 0);
        std::vector<std::string> names;
        for (int i = 0; i < N; ++i)
            names.push_back(pModel->GetSubsystemTable()->GetName(i).GetString());
        const ExpectedMatrix expected = Expect(CASEAModelData::GetQuickScriptPath(path.c_str()).GetString(), names, nBands);
        for (int k = 0; k < nBands; ++k)
            for (int r = 0; r < N; ++r)
                for (int c = 0; c < N; ++c)
                    EXPECT_DOUBLE_EQ(expected.M[k][static_cast<std::size_t>(r) * N + c], *M->GetValuePtr(k, r, c))
                        << k << " " << r << " " << c;

        // Solve with 1 W everywhere against LU.
        CHSEAVectorFunction input("P", pModel->GetSubsystemTable(), nBands, nullptr, kKindInputPower);
        CHSEAVectorFunction energy("E", pModel->GetSubsystemTable(), nBands, nullptr, kKindModalEnergy);
        for (int k = 0; k < nBands; ++k) {
            *input.GetFrequencyPtr(k) = *energy.GetFrequencyPtr(k) = *M->GetFrequencyPtr(k);
            for (int i = 0; i < N; ++i)
                *input.GetValuePtr(k, i) = 1.0;
        }
        CCGMSolver solver(M, &input, &energy, FALSE);
        ASSERT_TRUE(solver.Solve());
        for (int k = 0; k < nBands; ++k) {
            std::vector<double> A(static_cast<std::size_t>(N) * N), x;
            for (int r = 0; r < N; ++r)
                for (int c = 0; c < N; ++c)
                    A[static_cast<std::size_t>(r) * N + c] = *M->GetValuePtr(k, r, c);
            ASSERT_TRUE(kvtest::SolveLU(A, std::vector<double>(N, 1.0), x, N));
            for (int i = 0; i < N; ++i)
                EXPECT_NEAR(x[i] / (6.28318530717959 * *M->GetFrequencyPtr(k)), *energy.GetValuePtr(k, i),
                            1e-9 * std::fabs(*energy.GetValuePtr(k, i)));
        }

        // Export, then import the exported pair.
        const std::string out = (m_dir / "exported.dat").string();
        {
            CStdioFile file;
            ASSERT_TRUE(file.Open(out.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText));
            EXPECT_TRUE(pModel->WriteTextHeader(file));
        }
        CASEAModelData* pBack = Import((m_dir / "exported.ntf").string());
        ASSERT_NE(nullptr, pBack);
        CHSEAMatrixFunction* M2 = pBack->GetEtaMatrix(FALSE);
        for (int k = 0; k < nBands; ++k)
            for (int r = 0; r < N; ++r)
                for (int c = 0; c < N; ++c)
                    EXPECT_DOUBLE_EQ(*M->GetValuePtr(k, r, c), *M2->GetValuePtr(k, r, c)) << k << " " << r << " " << c;
        EXPECT_EQ(*n->GetValuePtr(nBands - 1, N - 1), *pBack->GetModalDensityFunction(FALSE)->GetValuePtr(nBands - 1, N - 1));
        pBack->ExternalRelease();
        pModel->ExternalRelease();
    }
}

// Cells of the two-plate example worked out by hand from its quick-script file.
TEST_F(AnalyticalModelTest, HandComputedCells) {
    const std::string path = Example("two_plates_room.ntf");
    ASSERT_TRUE(fs::exists(path)) << path;
    CASEAModelData* pModel = Import(path);
    ASSERT_NE(nullptr, pModel);
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    const int floor = M->GetRowIndex("FLOOR-F"), wall = M->GetRowIndex("WALL-F"), room = M->GetRowIndex("ROOM-");
    ASSERT_EQ(0, floor);
    ASSERT_EQ(1, wall);
    ASSERT_EQ(2, room);
    // 100 Hz: n_FLOOR = 0.0253401, IDLF 0.02, CLF to WALL 0.004, CLF to ROOM 0 filled from 200 Hz: 0.0012.
    EXPECT_NEAR(-0.0253401 * 0.004, *M->GetValuePtr(0, wall, floor), 1e-18);
    EXPECT_NEAR(-0.0253401 * 0.0012, *M->GetValuePtr(0, room, floor), 1e-18);
    EXPECT_NEAR(0.0253401 * (0.02 + 0.004 + 0.0012), *M->GetValuePtr(0, floor, floor), 1e-17);
    // ROOM at 1 kHz: n = 0.0559368, IDLF 0.00501187, plus both plates' couplings (n_plate·η).
    EXPECT_NEAR(0.0559368 * 0.00501187 + 0.0253401 * 0.00165568 + 0.0253401 * 0.00177828,
                *M->GetValuePtr(10, room, room), 1e-17);
    EXPECT_EQ(CString("Two steel plates and a room, quick-script 1.0"),
              pModel->GetTreeNode()
                  ->GetNode("IMPORTED FILE\\ASEA MODEL BY QUICK SCRIPT\\IMPORTED FILE VERSION", TRUE, FALSE, nullptr)
                  ->GetValue());
    pModel->ExternalRelease();
}

// A neutral file that cannot be read is told in one message that says why, whether the reader
// or the parser found the fault.
TEST_F(AnalyticalModelTest, DamagedNeutralFileIsToldOnce) {
    std::ifstream in(Example("plate_constant_bandwidth.ntf"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string good = text.str();
    const std::size_t nodes = good.find("NODE_ID");
    ASSERT_NE(nodes, std::string::npos);
    const struct {
        const char* what;
        std::string ntf;
        const char* said;
    } cases[] = {
        {"no neutral file at all", "this is no neutral file\n", "incomplete or not of the expected kind"},
        {"no AUTOSEA_VERSION", good.substr(0, good.find("AUTOSEA_VERSION")) + "END_OF_FILE\n", "AUTOSEA_VERSION"},
        {"a damaged node", good.substr(0, nodes) + "NODE_ID\t4294967296\r\n" + good.substr(nodes), "nodes"},
    };
    for (const auto& c : cases) {
        g_messages.clear();
        Write("bad.ntf", c.ntf);
        Write("bad.dat", "\r\n");
        EXPECT_EQ(nullptr, Import((m_dir / "bad.ntf").string())) << c.what;
        ASSERT_EQ(1u, g_messages.size()) << c.what;
        EXPECT_NE(-1, g_messages[0].Find(c.said)) << c.what << ": " << g_messages[0].GetString();
    }
}

// A model file named ".dat", a quick-script file without data lines, and a missing one fail.
TEST_F(AnalyticalModelTest, QuickScriptFailures) {
    const std::string ntf = Example("plate_constant_bandwidth.ntf");
    ASSERT_TRUE(fs::exists(ntf)) << ntf;
    std::ifstream in(ntf, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    int nResult = -1;
    EXPECT_EQ(nullptr, Import(Write("pane.dat", text.str()), nullptr, &nResult));
    EXPECT_EQ(0, nResult);
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_NE(-1, g_messages[0].Find("pane.dat"));

    g_messages.clear();
    Write("empty.ntf", text.str());
    Write("empty.dat", "#@1.0\r\n# nothing here\r\n\r\n");
    EXPECT_EQ(nullptr, Import((m_dir / "empty.ntf").string()));
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_NE(-1, g_messages[0].Find("no data lines"));

    g_messages.clear();
    Write("missing.ntf", text.str());
    EXPECT_EQ(nullptr, Import((m_dir / "missing.ntf").string()));
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_NE(-1, g_messages[0].Find("cannot be opened"));

    // A shell line naming a subsystem the model lacks stops the reading, saying where.
    g_messages.clear();
    Write("wrong.ntf", text.str());
    Write("wrong.dat", "<Shell>\tNOPE\tx\t1\t0\t1\t1\r\n");
    EXPECT_EQ(nullptr, Import((m_dir / "wrong.ntf").string()));
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_NE(-1, g_messages[0].Find("line 1: NOPE is no subsystem"));

    // Every other line that stops the reading says where and why: a subsystem the model lacks, or
    // a line cut off before its subsystem name.
    const struct {
        const char* dat;
        const char* said;
    } cases[] = {
        {"# x\r\n<Modal Density>\tGHOST-F\t\t1\r\n", "line 2: GHOST-F is no subsystem"},
        {"<Intrinsic DLF>\tGHOST-F\t\t0.1\r\n", "line 1: GHOST-F is no subsystem"},
        {"<Modal Density>\tPANE-F\t\t1\r\n<CLF>\tPANE-F\tGHOST-F\t0.1\r\n", "line 2: GHOST-F is no subsystem"},
        {"\r\n\r\n<Shell>\r\n", "line 3: the line is cut off"},
        {"<Cavity>\r\n", "line 1: the line is cut off"},
    };
    for (const auto& c : cases) {
        g_messages.clear();
        Write("line.ntf", text.str());
        Write("line.dat", c.dat);
        EXPECT_EQ(nullptr, Import((m_dir / "line.ntf").string())) << c.dat;
        ASSERT_EQ(1u, g_messages.size()) << c.dat;
        EXPECT_NE(-1, g_messages[0].Find(c.said)) << g_messages[0].GetString();
        EXPECT_NE(-1, g_messages[0].Find("line.dat")) << g_messages[0].GetString();
    }
}

// A model file line that holds another number of values than its field takes, a node without its
// id, a NUL byte inside a line, a spectrum short of values and a block that the file ends inside
// (cut before its "}", with END_OF_FILE after the cut) each refuse the import of the model into
// the project, and the message names the file, the line and the field.
TEST_F(AnalyticalModelTest, ModelLinesThatDoNotHoldTheirFieldsAreRefusedWithTheirLine) {
    std::ifstream in(Example("two_plates_room.ntf"), std::ios::binary);
    std::stringstream stream;
    stream << in.rdbuf();
    const std::string base = stream.str();
    struct Case {
        std::string from, to;  // a cut drops what follows from and ends the file after to
        bool bCut;
        const char* at;  // the line named: the last one at or before the end of to that holds it
        const char* reason;
    };
    const Case cases[] = {
        {"NODE_ID\t2\r", "NODE_ID\t2 7\r", false, "NODE_ID", "NODE_ID takes 1 value; the line holds 2"},
        {"\t\tNODE_ID\t2\r\n", "", false, "\tNODE\t{", "NODE has no NODE_ID"},
        {"POSITION\t( 1, 0, 0 )", "POSITION\t( 1, 0 )", false, "POSITION", "POSITION takes 3 values; the line holds 2"},
        {"DENSITY\t7800", std::string("DENSITY\t78\0" "00", 13), false, "DENSITY", "a NUL byte inside the line"},
        {"DENSITY\t7800", "DENSITY\t7800 kg/m3", false, "DENSITY", "DENSITY takes 1 value; the line holds 2"},
        {"\t0.012\r", "\t0.012\t0.013\r", false, "0.013", "a value line takes 1 value; the line holds 2"},
        {"\t0.03\r\n\t0.02\r\n}", "\t0.03\r\n}", false, "SPECTRUM\t\"Floor damping\"",
         "SPECTRUM \"Floor damping\" holds 3 values for its 4 bands"},
        {"THICKNESS\t0.002", "THICKNESS", false, "THICKNESS", "THICKNESS takes 1 value; the line holds 0"},
        {"\t\t1\r\n\t\t2\r", "\t\t1\t2\r", false, "1\t2", "a line of NODES_LIST takes 1 value; the line holds 2"},
        {"( 0, 1, 2 )", "( 0, 1 )", false, "CORNER_INDICES", "CORNER_INDICES takes 3 values; the line holds 2"},
        {"\tXSECTION\t\"Steel 2mm\"", "\tXSECTION\t\"Steel 2mm\" \"Steel 3mm\"", false, "XSECTION",
         "XSECTION takes 1 value; the line holds 2"},
        {"NODE\t1\r\n}", "NODE\t1 2\r\n}", false, "NODE\t1 2", "NODE takes 1 value; the line holds 2"},
        {"CONNECTED_TO\t\"J_EDGE\"", "CONNECTED_TO\t\"J_EDGE\" \"J_CORNER\"", false, "CONNECTED_TO",
         "CONNECTED_TO takes 1 value; the line holds 2"},
        {"SYMMETRIC_PBE\tktrue\r\n", "END_OF_FILE\r\n", true, "OPTIONS", "OPTIONS has no closing \"}\""},
        {"\t\tNODE_ID\t3\r\n", "END_OF_FILE\r\n", true, "\tNODE\t{", "NODE has no closing \"}\""},
        {"\t0.05\r\n", "END_OF_FILE\r\n", true, "SPECTRUM\t\"Floor", "SPECTRUM \"Floor damping\" has no closing \"}\""},
        {"C0\t343\r\n", "END_OF_FILE\r\n", true, "FLUID", "FLUID \"Air\" has no closing \"}\""},
        {"\tLAYER\t{\r\n", "END_OF_FILE\r\n", true, "LAYER", "LAYER has no closing \"}\""},
        {"FACE\t1\t{\r\n\tFLAT_PLATE\r\n", "END_OF_FILE\r\n", true, "FACE", "FACE \"1\" has no closing \"}\""},
        {"CAVITY\t\"ROOM\"\t{\r\n\tFLUID\t\"Air\"\r\n", "END_OF_FILE\r\n", true, "CAVITY",
         "CAVITY \"ROOM\" has no closing \"}\""},
        {"\"J_EDGE\"\t{\r\n\tNODES_LIST\t{\r\n", "END_OF_FILE\r\n", true, "MULTIPORT_LINE_JUNCTION",
         "MULTIPORT_LINE_JUNCTION \"J_EDGE\" has no closing \"}\""},
        {"CAVITY_AREA_CONNECTION\t\"C5\"\t{\r\n\tCAVITY\t\"ROOM\"\r\n", "END_OF_FILE\r\n", true,
         "CAVITY_AREA_CONNECTION", "CAVITY_AREA_CONNECTION \"C5\" has no closing \"}\""},
    };
    for (const Case& c : cases) {
        const std::size_t nAt = base.find(c.from);
        ASSERT_NE(nAt, std::string::npos) << c.from;
        const std::string text = c.bCut ? base.substr(0, nAt + c.from.size()) + c.to
                                         : base.substr(0, nAt) + c.to + base.substr(nAt + c.from.size());
        const std::size_t nEnd = c.bCut ? nAt + c.from.size() : nAt + c.to.size();
        const std::size_t nNamed = text.rfind(c.at, nEnd);
        ASSERT_NE(nNamed, std::string::npos) << c.at;
        const long nLine = std::count(text.begin(), text.begin() + static_cast<long>(nNamed), '\n') + 1;
        const std::string path = Write("model.ntf", text);
        g_messages.clear();
        EXPECT_EQ(nullptr, Import(path)) << c.reason;
        const std::string said = path + ": line " + std::to_string(nLine) + ": " + c.reason;
        ASSERT_FALSE(g_messages.empty()) << said;
        EXPECT_NE(-1, g_messages.back().Find(said.c_str())) << g_messages.back().GetString() << "\n" << said;
    }
}

// A number field of a quick-script line that is no finite number (past a double, an infinity, not
// a number, or no number at all) stops the import, naming the file, the line, the field and its
// text; an empty field and a number below the smallest double still read as 0.
TEST_F(AnalyticalModelTest, QuickScriptNumbersThatAreNotFiniteAreRefusedWithTheirField) {
    std::ifstream in(Example("plate_constant_bandwidth.ntf"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const struct {
        const char* dat;
        const char* where;  // the line, the field and what it holds
        const char* value;
    } cases[] = {
        {"<Modal Density>\tPANE-F\t\t1\t1e400\t1\t1\t1\r\n", "line 1: field 5 (band 2, 200 Hz)", "1e400"},
        {"# waves\r\n<Wave Number>\tPANE-F\t\tinf\r\n", "line 2: field 4 (band 1, 100 Hz)", "inf"},
        {"<Modal Density>\tPANE-F\t\t1\t1\t1\t1\t1\r\n<Intrinsic DLF>\tPANE-F\t\t0.1\t0.1\t0.1\t0.1\tnan\r\n",
         "line 2: field 8 (band 5, 500 Hz)", "nan"},
        {"<CLF>\tPANE-F\tPANE-F\t0.1\tabc\r\n", "line 1: field 5 (band 2, 200 Hz)", "abc"},
        {"<Shell>\tPANE\tGlass\t0,8\t0.004\t3.6\t8\r\n", "line 1: field 4 (area)", "0,8"},
        {"<Shell>\tPANE\tGlass\t0.8\t0.004\t3.6\t-1e999\r\n", "line 1: field 7 (mass)", "-1e999"},
    };
    for (const auto& c : cases) {
        g_messages.clear();
        Write("bad.ntf", text.str());
        Write("bad.dat", c.dat);
        EXPECT_EQ(nullptr, Import((m_dir / "bad.ntf").string())) << c.dat;
        ASSERT_EQ(1u, g_messages.size()) << c.dat;
        const CString said = g_messages[0];
        EXPECT_NE(-1, said.Find((m_dir / "bad.dat").string().c_str())) << said.GetString();
        EXPECT_NE(-1, said.Find(c.where)) << said.GetString();
        EXPECT_NE(-1, said.Find(CString("\"") + c.value + "\", is not a finite number")) << said.GetString();
    }
    g_messages.clear();
    Write("fine.ntf", text.str());
    Write("fine.dat", "<Modal Density>\tPANE-F\t\t1\t\t1e-400\t 2\t3 \r\n");
    CASEAModelData* pModel = Import((m_dir / "fine.ntf").string());
    ASSERT_NE(nullptr, pModel) << (g_messages.empty() ? "" : g_messages[0].GetString());
    CHSEAVectorFunction* n = pModel->GetModalDensityFunction(FALSE);
    const double expected[] = {1, 0, 0, 2, 3};
    for (int k = 0; k < 5; ++k) EXPECT_EQ(*n->GetValuePtr(k, 0), expected[k]) << k;
    pModel->ExternalRelease();
}

// Zero bands of a CLF line are filled from their neighbours; in-plane lines are ignored.
TEST_F(AnalyticalModelTest, ClfLineFillsZeroBands) {
    const std::string ntf = Example("plate_constant_bandwidth.ntf");
    ASSERT_TRUE(fs::exists(ntf)) << ntf;
    std::ifstream in(ntf, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Write("pane.ntf", text.str());
    Write("pane.dat", "<Modal Density>\tPANE-F\t\t1\t1\t1\t1\t1\r\n"
                      "<Modal Density>\tPANE-E\t\t9\t9\t9\t9\t9\r\n"
                      "<Intrinsic DLF>\tPANE-F\t\t0.01\t0.01\t0.01\t0.01\t0.01\r\n");
    CASEAModelData* pModel = Import((m_dir / "pane.ntf").string());
    ASSERT_NE(nullptr, pModel);
    ASSERT_EQ(5, pModel->GetBandCount());
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    CHSEAVectorFunction* n = pModel->GetModalDensityFunction(FALSE);
    pModel->GetSubsystemTable()->Add("OTHER-F");
    auto line = [](const char* values) {
        std::vector<CString> fields;
        for (const std::string& f : Split(std::string("<CLF>\tPANE-F\tOTHER-F\t") + values, '\t'))
            fields.push_back(CString(f.c_str()));
        return fields;
    };
    *n->GetValuePtr(0, 1) = 0.0;
    ASSERT_EQ(1, pModel->ReadClfLine(line("0\t0\t3e-3\t0\t0"), M, n));
    for (int k = 0; k < 5; ++k)
        EXPECT_DOUBLE_EQ(-3e-3, *M->GetValuePtr(k, 1, 0)) << k;
    // The pair given again replaces its coupling (both directions and the diagonal), it does
    // not add to it.
    const double diagonal = *M->GetValuePtr(2, 0, 0);
    ASSERT_EQ(1, pModel->ReadClfLine(line("1e-3\t0\t0\t2e-3\t0"), M, n));
    const double expected[] = {-1e-3, -2e-3, -2e-3, -2e-3, -2e-3};
    for (int k = 0; k < 5; ++k) {
        EXPECT_DOUBLE_EQ(expected[k], *M->GetValuePtr(k, 0, 1)) << k;
        EXPECT_DOUBLE_EQ(expected[k], *M->GetValuePtr(k, 1, 0)) << k;
    }
    EXPECT_DOUBLE_EQ(diagonal - 3e-3 + 2e-3, *M->GetValuePtr(2, 0, 0));
    // An all-zero line of a new pair adds nothing.
    pModel->GetSubsystemTable()->Add("THIRD-F");
    const double third = *M->GetValuePtr(2, 0, 0);
    std::vector<CString> zeros = line("0\t0\t0\t0\t0");
    zeros[2] = "THIRD-F";
    ASSERT_EQ(1, pModel->ReadClfLine(zeros, M, n));
    EXPECT_EQ(third, *M->GetValuePtr(2, 0, 0));
    // A wave-class-2 name the model lacks fails the line; an in-plane one is ignored.
    std::vector<CString> unknown = line("1\t1\t1\t1\t1");
    unknown[2] = "GONE-F";
    EXPECT_EQ(0, pModel->ReadClfLine(unknown, M, n));
    unknown[2] = "GONE-E";
    EXPECT_EQ(1, pModel->ReadClfLine(unknown, M, n));
    pModel->ExternalRelease();
}

// A CLF pair that a quick-script gives again, reversed, replaces the first line and is reported.
TEST_F(AnalyticalModelTest, RepeatedClfPairReplacesAndIsReported) {
    const std::string ntf = Example("two_plates_room.ntf");
    ASSERT_TRUE(fs::exists(ntf)) << ntf;
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    Write("room.ntf", read(ntf));
    const std::string dat = read(Example("two_plates_room.dat"));
    std::vector<double> once;
    for (bool repeated : {false, true}) {
        g_messages.clear();
        // Both plates have the same modal densities, so the reversed line means the same CLFs.
        Write("room.dat", dat + (repeated ? "<CLF>\tWALL-F\tFLOOR-F\t0.004\t0.00357771\t0.00316228\t0.00282843"
                                           "\t0.00252982\t0.00225374\t0.002\t0.00178885\t0.00159364"
                                           "\t0.00141421\t0.00126491\r\n"
                                         : ""));
        CASEAModelData* pModel = Import((m_dir / "room.ntf").string());
        ASSERT_NE(nullptr, pModel);
        CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
        std::vector<double> values;
        for (UINT k = 0; k < M->GetFrequencyCount(); ++k)
            for (UINT r = 0; r < M->GetRowCount(); ++r)
                for (UINT c = 0; c < M->GetColCount(); ++c)
                    values.push_back(*M->GetValuePtr(static_cast<int>(k), static_cast<int>(r), static_cast<int>(c)));
        if (!repeated) {
            once = values;
            EXPECT_TRUE(g_messages.empty());
        } else {
            ASSERT_EQ(once.size(), values.size());
            for (std::size_t i = 0; i < values.size(); ++i)
                EXPECT_NEAR(once[i], values[i], 1e-12 * std::fabs(once[i])) << i;
            ASSERT_EQ(1u, g_messages.size());
            EXPECT_NE(-1, g_messages[0].Find("WALL-F\tFLOOR-F"));
        }
        pModel->ExternalRelease();
    }
}

// A project whose data sets have other bands refuses the model and keeps nothing of it.
TEST_F(AnalyticalModelTest, BandsMustMatchTheProject) {
    const std::string room = Example("two_plates_room.ntf"), drum = Example("deck_lid_drum.ntf");
    ASSERT_TRUE(fs::exists(room)) << room;
    ASSERT_TRUE(fs::exists(drum)) << drum;
    CASEAModelData* pFirst = Import(room);
    ASSERT_NE(nullptr, pFirst);
    m_pProject->AddChild(pFirst);
    int nResult = -1;
    EXPECT_EQ(nullptr, Import(drum, nullptr, &nResult));
    EXPECT_EQ(0, nResult);
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_NE(-1, g_messages[0].Find("(1/3 Octave)"));
    EXPECT_NE(-1, g_messages[0].Find("(1/1 Octave)"));
    // The same bands are taken.
    g_messages.clear();
    CASEAModelData* pSecond = Import(room);
    ASSERT_NE(nullptr, pSecond);
    pSecond->ExternalRelease();
}

// Store, load and store: the same bytes, with the data-file set; a schema-1 model skips nine
// words after it.
TEST_F(AnalyticalModelTest, ArchiveForm) {
    const std::string path = Example("two_plates_room.ntf");
    ASSERT_TRUE(fs::exists(path)) << path;
    CASEAModelData* pModel = Import(path);
    ASSERT_NE(nullptr, pModel);
    pModel->GetModalEnergyGroup();  // as every model read from a file has it
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pModel);
        ar.Close();
    }
    const std::string bytes(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
    auto load = [](const std::string& b) {
        CMemFile f;
        f.Write(b.data(), static_cast<UINT>(b.size()));
        f.SeekToBegin();
        CArchive ar(&f, CArchive::load);
        return static_cast<CASEAModelData*>(ar.ReadObject(RUNTIME_CLASS(CASEAModelData)));
    };
    CASEAModelData* pCopy = load(bytes);
    ASSERT_NE(nullptr, pCopy);
    CMemFile again;
    {
        CArchive ar(&again, CArchive::store);
        ar.WriteObject(pCopy);
        ar.Close();
    }
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(again.GetData()), static_cast<std::size_t>(again.GetLength())));
    ASSERT_NE(nullptr, pCopy->GetModelData(FALSE));
    EXPECT_EQ(pCopy->GetSubsystemTable(), pCopy->GetEtaMatrix(FALSE)->GetRowTable());
    pCopy->ExternalRelease();
    pModel->ExternalRelease();
}

// The result-file route: an Eta file with a trailing empty line and a "-XX" column, modal
// density, wave number and mass/volume files of the two kinds of the two-plate model.
TEST_F(AnalyticalModelTest, ResultFiles) {
    const std::string path = Example("two_plates_room.ntf");
    ASSERT_TRUE(fs::exists(path)) << path;
    // Two blocks (bands 100 and 125 Hz): FLOOR-F, WALL-F, ROOM, then Power.
    std::string eta;
    for (int b = 0; b < 2; ++b) {
        eta += "Eta\tFLOOR-F\tWALL-F\tROOM\tPower\n";
        eta += "FLOOR-F\t0.03\t-0.001\t-0.002\t1\n";
        eta += "WALL-F\t-0.001\t0.04\t-0.003\t0\n";
        eta += "ROOM\t-0.002\t-0.003\t0.05\t0\n";
    }
    eta += "\n";
    auto files = std::make_shared<CHSEAAnalyticalDataFiles>();
    for (int i = 0; i < 8; ++i)
        files->SetEnabled(i, TRUE);
    files->SetEtaFile(Write("eta.txt", eta).c_str());
    files->SetModalDensityFile(1, Write("md_fp.txt", "Hz\tF FLOOR\tF WALL\n90\t9\t9\n100\t0.5\t0.6\n125\t0.7\t0.8\n").c_str());
    files->SetModalDensityFile(6, Write("md_ca.txt", "Hz\tValue\n100\t0.01\n125\t0.02\n").c_str());
    files->SetWaveNumberFile(1, Write("wn_fp.txt", "Hz\tF FLOOR\tF WALL\n100\t10\t11\n125\t12\t13\n").c_str());
    files->SetWaveNumberFile(6, Write("wn_ca.txt", "Hz\t ROOM\n100\t1.8\n125\t2.3\n").c_str());
    files->SetMassVolumeFile(1, Write("mv_fp.txt", "Name\tArea [ m2]\tPerimeter [ m]\tMass [ kg]\nFLOOR\t1.5\t5\t20\nWALL\t1\t4\t15\n").c_str());
    files->SetMassVolumeFile(6, Write("mv_ca.txt", "Name\tSurface Area [ m2]\tVolume [ m3]\nROOM\t6\t1\n\n").c_str());

    // The model's bands are third octaves 100 to 1000 Hz: the files hold two of them, so the
    // modal densities hold as many bands as the Eta file.
    CASEAModelData* pModel = Import(path, files);
    ASSERT_NE(nullptr, pModel) << (g_messages.empty() ? "" : g_messages[0].GetString());
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    ASSERT_EQ(2u, M->GetFrequencyCount());
    EXPECT_EQ(125.0, *M->GetFrequencyPtr(1));
    EXPECT_EQ(-0.003, *M->GetValuePtr(1, 2, 1));
    EXPECT_EQ(CString("ROOM-"), pModel->GetSubsystemTable()->GetName(2));
    EXPECT_EQ(0.02, pModel->GetModalDensity("ROOM-", 1));
    EXPECT_EQ(13.0, pModel->GetWaveNumber("WALL-F", 1));
    CModelShell* pFloor = CModelData::FindShell(pModel->GetModelData(FALSE)->GetSubsystemSet(FALSE), "FLOOR");
    ASSERT_NE(nullptr, pFloor);
    EXPECT_EQ(20.0, pFloor->m_dMass);
    ASSERT_NE(nullptr, pModel->GetAnalyticalDataFiles());
    EXPECT_EQ(files->GetMassVolumeFile(6), pModel->GetAnalyticalDataFiles()->GetMassVolumeFile(6));
    pModel->ExternalRelease();

    // A -F value of 0 is refused.
    g_messages.clear();
    files->SetModalDensityFile(1, Write("md_bad.txt", "Hz\tF FLOOR\tF WALL\n100\t0\t0.6\n125\t0.7\t0.8\n").c_str());
    EXPECT_EQ(nullptr, Import(path, files));
    ASSERT_FALSE(g_messages.empty());
    EXPECT_NE(-1, g_messages.back().Find("md_bad.txt"));
}

TEST(EtaHeader, WaveSuffixesStand) {
    CASEAModelData model(nullptr);
    CHSEASubsystemTable* pTable = model.GetSubsystemTable();
    EXPECT_EQ(4, model.ParseEtaHeader("Eta\tPlate1-F\tRoom\tBox-XX\tRoom\tPower\tExtra", pTable));
    ASSERT_EQ(3, pTable->GetCount());
    EXPECT_EQ(CString("Plate1-F"), pTable->GetName(0));
    EXPECT_EQ(CString("Room-"), pTable->GetName(1));
    EXPECT_EQ(CString("Box-XX"), pTable->GetName(2));
}

namespace {

// An analytical model over the names with a one-band loss matrix.
CASEAModelData* MakeMatrixModel(const std::vector<CString>& names) {
    auto* pModel = new CASEAModelData(nullptr);
    CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
    for (const CString& s : names)
        pTable->Add(s);
    auto* M = new CHSEAMatrixFunction("Eta", pTable, pTable, 1, pModel, kKindEtaMatrix);
    *M->GetFrequencyPtr(0) = 100.0;
    pModel->AddChild(M);
    return pModel;
}

}  // namespace

// Left-right pairs coupled on one side only in the first band are listed and fail the check.
TEST_F(AnalyticalModelTest, AsymmetryReport) {
    CEditLogWnd output;
    output.CreatePane(nullptr);
    theApp.SetOutputWnd(&output);
    CASEAModelData* pModel = MakeMatrixModel({"P1-L-F", "P2-L-F", "P1-R-F", "P2-R-F", "C-C-F", "P1-L-E"});
    CHSEAMatrixFunction* M = pModel->GetEtaMatrix(FALSE);
    *M->GetValuePtr(0, 0, 1) = -1e-3;
    *M->GetValuePtr(0, 2, 3) = -2e-3;
    EXPECT_EQ(1, pModel->ReportAsymmetricSubsystems());
    EXPECT_NE(-1, output.GetText().Find("# Left-Right Asymmetric Subsystems"));
    *M->GetValuePtr(0, 2, 3) = 0.0;
    *M->GetValuePtr(0, 0, 5) = -1e-3;  // in-plane names are never looked at
    EXPECT_EQ(0, pModel->ReportAsymmetricSubsystems());
    EXPECT_NE(-1, output.GetText().Find("P1-L-F - P2-L-F <=> P1-R-F - P2-R-F\r\n"));
    EXPECT_EQ(-1, output.GetText().Find("P1-L-E"));
    EXPECT_EQ(1u, g_messages.size());
    theApp.SetOutputWnd(nullptr);
    pModel->ExternalRelease();

    CASEAModelData* pSingle = MakeMatrixModel({"P1-L-F"});
    EXPECT_EQ(1, pSingle->ReportAsymmetricSubsystems());
    pSingle->ExternalRelease();
}

// A schema-1 model: the old data-set layout, the data-file set, nine words that are skipped and
// as many further element objects as the element part counts (none here).
TEST_F(AnalyticalModelTest, SchemaOneSkipsNineWords) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        const char szClass[] = "CASEAModelData";
        ar << static_cast<WORD>(0xFFFF) << static_cast<WORD>(1) << static_cast<WORD>(sizeof(szClass) - 1);
        ar.Write(szClass, sizeof(szClass) - 1);
        ar << CString("Analytical SEA Model") << static_cast<DWORD>(1) << static_cast<DWORD>(0);
        CHSEASubsystemTable* pTable = new CHSEASubsystemTable;
        pTable->Add("A-F");
        ar.WriteObject(pTable);
        pTable->ExternalRelease();
        ar << static_cast<DWORD>(0) << 100.0 << 125.0;  // merge order, start, end
        ar << static_cast<WORD>(0);                     // no data-file set
        for (int i = 0; i < 9; ++i)
            ar << static_cast<DWORD>(0xDEADBEEF);
        CTvDataList after;
        ar.WriteObject(&after);
        ar.Close();
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CASEAModelData));
    ASSERT_NE(nullptr, pOb);
    auto* pModel = static_cast<CASEAModelData*>(pOb);
    EXPECT_EQ(2, pModel->GetBandCount());
    EXPECT_EQ(nullptr, pModel->GetAnalyticalDataFiles());
    CObject* pAfter = ar.ReadObject(RUNTIME_CLASS(CTvDataList));
    EXPECT_NE(nullptr, pAfter);
    if (pAfter)
        static_cast<CTvDataList*>(pAfter)->ExternalRelease();
    pModel->ExternalRelease();
}

// "ModelData" is not supported, late-bound and through the dual interface; the base members stay.
TEST_F(AnalyticalModelTest, ModelDataPropertyIsNotSupported) {
    CASEAModelData* pModel = MakeMatrixModel({"A-F"});
    IDispatch* pDispatch = pModel->GetIDispatch(FALSE);
    ASSERT_NE(nullptr, pDispatch);
    const CallResult r = Get(pDispatch, "ModelData");
    EXPECT_EQ(DISP_E_EXCEPTION, r.hr);
    EXPECT_EQ(6, r.wCode);
    const CallResult eta = Get(pDispatch, "EtaMatrix");
    EXPECT_EQ(S_OK, eta.hr);
    EXPECT_NE(nullptr, eta.Dispatch());

    IASEAModelData* pDual = nullptr;
    ASSERT_EQ(S_OK, pDispatch->QueryInterface(IID_IASEAModelData, reinterpret_cast<void**>(&pDual)));
    IDispatch* pOut = nullptr;
    EXPECT_EQ(static_cast<HRESULT>(0x80040206), pDual->get_ModelData(&pOut));
    EXPECT_EQ(nullptr, pOut);
    pDual->Release();
    ISupportErrorInfo* pInfo = nullptr;
    ASSERT_EQ(S_OK, pDispatch->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&pInfo)));
    EXPECT_EQ(S_OK, pInfo->InterfaceSupportsErrorInfo(IID_IASEAModelData));
    EXPECT_EQ(S_FALSE, pInfo->InterfaceSupportsErrorInfo(IID_IData));
    pInfo->Release();
    IDispatch* pDisp = nullptr;
    ASSERT_EQ(S_OK, pDispatch->QueryInterface(DIID_ASEAModelData, reinterpret_cast<void**>(&pDisp)));
    pDisp->Release();
    pModel->ExternalRelease();
}

TEST_F(AnalyticalModelTest, ProjectFindsItsAnalyticalModel) {
    EXPECT_EQ(nullptr, m_pProject->GetASEAModelData(TRUE));
    ASSERT_EQ(1u, g_messages.size());
    EXPECT_NE(-1, g_messages[0].Find("no analytical SEA model"));
    const std::string path = Example("two_plates_room.ntf");
    ASSERT_TRUE(fs::exists(path)) << path;
    CASEAModelData* pModel = Import(path);
    ASSERT_NE(nullptr, pModel);
    m_pProject->AddChild(pModel);
    EXPECT_EQ(pModel, m_pProject->GetASEAModelData(FALSE));
    EXPECT_EQ(pModel->GetModelData(FALSE), m_pProject->GetModelData(FALSE));
    EXPECT_TRUE(m_pProject->UsesFlexuralWaveNames());
}
