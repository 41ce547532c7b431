// The global-CLF generator: its parameter file, the marker rule and a regeneration that changes
// nothing; the global-CLF data management: candidates from the error table, their mirrors, the
// markers applied and the results it filters out.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/TreeNode.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/HybridFixture.h"
#include "update/ErrTableOptions.h"
#include "update/GCLFDM.h"
#include "update/GClfGenerator.h"

using kvtest::CHybridFixture;

namespace {

// A private temporary-files folder for the fixture, removed at the end.
struct GClfTempFolder {
    std::string path;
    explicit GClfTempFolder(CHybridFixture& f) {
        char pattern[] = "/tmp/kvgclfXXXXXX";
        path = mkdtemp(pattern);
        f.tempFolder = CString(path.c_str());
    }
    ~GClfTempFolder() { std::filesystem::remove_all(path); }
    void Write(const char* name, const char* text) const {
        FILE* p = std::fopen((path + "/" + name).c_str(), "w");
        ASSERT_NE(p, nullptr) << path << "/" << name;
        std::fputs(text, p);
        std::fclose(p);
    }
};

CString RecordedVersion(CHSEAModelData* pModel) {
    CTreeNode* p = pModel->GetTreeNode()->GetNode("IMPORTED FILE\\GCLF PARAMETERS", TRUE, FALSE, nullptr);
    CTreeNode* pChild = p ? p->FindChild("IMPORTED FILE VERSION", FALSE) : nullptr;
    return pChild ? pChild->GetValue() : CString("<none>");
}

TEST(GClfGeneratorParameters, FileKeysAndDefaults) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        double dc, idc;
        const char* version;  // null: the default title (string 7602)
    };
    const Case cases[] = {
        {"keys of any case", "#@V2\nDC=3\nidc=1.5\n", 3.0, 1.5, "V2"},
        {"no file", nullptr, 2.0, 2.0, "<none>"},
        {"a missing key keeps its default", "#@V3\nDC=4\n", 4.0, 2.0, "V3"},
        {"no version line: the default title", "IDC=1.2\n", 2.0, 1.2, nullptr},
    };
    for (const Case& c : cases) {
        CHybridFixture f({500});
        f.Plate("A");
        GClfTempFolder temp(f);
        const CString strPath = CGClfGenerator::GetParameterFilePath();
        if (c.text) temp.Write(strPath.Mid(static_cast<int>(temp.path.size()) + 1).GetString(), c.text);
        CHSEAModelData* pModel = f.Build();
        CGClfGenerator generator(pModel);
        EXPECT_EQ(CGClfGenerator::GetDc(), c.dc) << c.what;
        EXPECT_EQ(CGClfGenerator::GetIdc(), c.idc) << c.what;
        CString strDefault;
        strDefault.LoadString(7602);
        EXPECT_EQ(RecordedVersion(pModel), c.version ? CString(c.version) : strDefault) << c.what;
    }
}

TEST(GClfGeneratorMarkers, MarkerRule) {
    struct Case {
        const char* what;
        double cur, proposed, expected;
    };
    const Case cases[] = {
        {"0 and a marker sets it", 0.0, 1e-20, 1e-20},
        {"a marker and 0 removes it", 1e-20, 0.0, 0.0},
        {"marker kept", 1e-20, 1e-20, 1e-20},
        {"nothing proposed", 0.0, 0.0, 0.0},
        {"real value kept against a marker", 5e-3, 1e-20, 5e-3},
        {"real value kept against 0", 5e-3, 0.0, 5e-3},
        {"no spectrum", -3.4028234663852886e38, 1e-20, -3.4028234663852886e38},
        {"a real IDC value is no marker", 0.0, 2e-4, 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(CGClfGenerator::MarkerValue(c.cur, c.proposed), c.expected) << c.what;
}

TEST(GClfGeneratorMarkers, RegenerationWithoutChangeKeepsTheHistory) {
    CHybridFixture f({500, 630});
    f.Plate("A").Plate("B").Connect("A", "B").Couple("A", "B", 1e-3);
    GClfTempFolder temp(f);
    CHSEAModelData* pModel = f.Build();
    CHybridFixture::SetGlobalClf(pModel, "A-F", "B-F", {1e-20, 5e-3});
    const int nLogs = pModel->GetUpdateLogCount();
    const auto before = CHybridFixture::Bytes(pModel);
    CGClfGenerator generator(pModel);
    const int none[2] = {0, 0};
    EXPECT_EQ(generator.RegenerateMarkers(none, 2), 0);
    // Without measured data nothing is proposed: the marker in band 0 would go, but the band
    // is not flagged; band 1 holds a real value.
    const int second[2] = {0, 1};
    EXPECT_EQ(generator.RegenerateMarkers(second, 2), 0);
    EXPECT_EQ(pModel->GetUpdateLogCount(), nLogs);
    EXPECT_EQ(CHybridFixture::Bytes(pModel), before);
    // Flagged, the marker of band 0 is removed through one update log.
    const int first[2] = {1, 0};
    EXPECT_EQ(generator.RegenerateMarkers(first, 2), 1);
    EXPECT_EQ(pModel->GetUpdateLogCount(), nLogs + 1);
    EXPECT_EQ(pModel->GetGlobalClf("A-F", "B-F", 0, -1, nullptr), 0.0);
    EXPECT_EQ(pModel->GetGlobalClf("A-F", "B-F", 1, -1, nullptr), 5e-3);
}

TEST(GClfGeneratorFiles, DebugFileNamesAreSanitised) {
    CHybridFixture f({500});
    f.Plate("A").Plate("B");
    GClfTempFolder temp(f);
    CHSEAModelData* pModel = f.Build();
    f.AddResult(pModel, "../A");
    CGClfGenerator generator(pModel);
    double gclf[1] = {7.0};
    // The target has no neighbour: equation a fails, the IDC file is written and closed.
    EXPECT_EQ(generator.CalcIdcGclf("../A", "x/../B", 1, gclf), 0);
    EXPECT_EQ(gclf[0], 7.0);
    int nFiles = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(temp.path)) {
        nFiles++;
        EXPECT_EQ(e.path().parent_path().string(), temp.path) << e.path();
    }
    EXPECT_EQ(nFiles, 2);  // the IDC file and the equation-a file
    EXPECT_FALSE(std::filesystem::exists("/tmp/B].txt"));
}

// ---- the global-CLF data management ------------------------------------------------------------

struct ErrorCase {
    const char* what;
    std::vector<float> errors;  // one per source at the target
    std::vector<std::string> expected;  // "source>target@band"
};

std::vector<std::string> Describe(const CGCLFDM::CGClfList& list) {
    std::vector<std::string> out;
    for (const auto& c : list) out.push_back(c.strSource.str() + ">" + c.strReceiver.str() + "@" + std::to_string(c.nBand));
    return out;
}

TEST(GCLFDM, CandidatesFromTheErrorTable) {
    CHybridFixture f({500});
    f.Plate("A").Plate("B").Plate("C").Plate("T");
    GClfTempFolder temp(f);
    CErrTableOptions::Reset();
    constexpr float kNo = -3.4028234663852886e38f;
    const ErrorCase cases[] = {
        {"7 dB apart with range 6", {-7.5f, -0.5f}, {"A-F>T-F@0"}},
        {"5 dB apart", {-3.0f, 2.0f}, {}},
        {"exactly one range apart", {-1.0f, 5.0f}, {"A-F>T-F@0"}},
        {"the lower error is the second source", {4.0f, -4.0f}, {"B-F>T-F@0"}},
        {"a source without value is left out", {-7.5f, kNo, -0.5f}, {"A-F>T-F@0"}},
        {"equal errors never differ", {1.0f, 1.0f}, {}},
    };
    for (const ErrorCase& c : cases) {
        CHSEASubsystemTable sources, targets;
        const char* names[] = {"A", "B", "C"};
        for (std::size_t i = 0; i < c.errors.size(); i++) sources.Add(names[i]);
        targets.Add("T-F");
        CGCLFDM::CErrorTable table;
        table.Resize(1, sources, targets);
        for (std::size_t i = 0; i < c.errors.size(); i++) table.SetValue(static_cast<int>(i), 0, 0, c.errors[i]);
        CGCLFDM dm;
        dm.CollectCandidates(table, 1);
        EXPECT_EQ(Describe(dm.GetCandidates()), c.expected) << c.what;
    }
}

TEST(GCLFDM, MirroredCandidatesFollowTheProcessMethod) {
    CHybridFixture f({500, 630, 800});
    f.Plate("A-L").Plate("A-R").Plate("B-L").Plate("B-R").Plate("C");
    f.processMethods = {0, 1, 3};
    GClfTempFolder temp(f);
    CGCLFDM dm;
    EXPECT_FALSE(dm.AddMirroredCandidates());
    dm.GetCandidates().AddUnique({"A-L-F", "B-L-F", 0});
    dm.GetCandidates().AddUnique({"A-R-F", "C-F", 1});
    dm.GetCandidates().AddUnique({"A-L-F", "C-F", 2});
    dm.GetCandidates().AddUnique({"A-R-F", "B-R-F", 0});  // already the mirror of the first
    ASSERT_TRUE(dm.AddMirroredCandidates());
    EXPECT_EQ(Describe(dm.GetCandidates()),
              (std::vector<std::string>{"A-L-F>B-L-F@0", "A-R-F>C-F@1", "A-L-F>C-F@2", "A-R-F>B-R-F@0", "A-L-F>C-F@1"}));
}

TEST(GCLFDM, MarkersOnlyWherePairsHaveNoGlobalClf) {
    CHybridFixture f({500, 630});
    f.Plate("A").Plate("B").Plate("C").Connect("A", "B");
    GClfTempFolder temp(f);
    CHSEAModelData* pModel = f.Build();
    CHybridFixture::SetGlobalClf(pModel, "A-F", "B-F", {2e-3, 0.0});
    const int nLogs = pModel->GetUpdateLogCount();
    CGCLFDM dm;
    EXPECT_FALSE(dm.ApplyCandidates(pModel));
    dm.GetCandidates().AddUnique({"A-F", "B-F", 0});  // 2e-3: untouched
    dm.GetCandidates().AddUnique({"A-F", "B-F", 1});  // 0: marker
    dm.GetCandidates().AddUnique({"A-F", "C-F", 0});  // no spectrum: marker
    ASSERT_TRUE(dm.ApplyCandidates(pModel));
    EXPECT_EQ(pModel->GetGlobalClf("A-F", "B-F", 0, -1, nullptr), 2e-3);
    EXPECT_EQ(pModel->GetGlobalClf("A-F", "B-F", 1, -1, nullptr), 1e-20);
    EXPECT_EQ(pModel->GetGlobalClf("A-F", "C-F", 0, -1, nullptr), 1e-20);
    EXPECT_EQ(pModel->GetUpdateLogCount(), nLogs + 2);  // one update log per marker
}

TEST(GCLFDM, AcousticSourcesAreFilteredOut) {
    CHybridFixture f({500});
    f.Plate("A").Cavity("C").Cavity("D");
    GClfTempFolder temp(f);
    CHSEAModelData* pModel = f.Build();
    CMElementList list;
    list.Add(f.AddResult(pModel, "C"));
    list.Add(f.AddResult(pModel, "A"));
    list.Add(pModel);
    list.Add(f.AddResult(pModel, "D"));
    CGCLFDM dm;
    dm.SetResults(list);
    dm.FilterResults();
    ASSERT_EQ(dm.GetResults().size(), 1u);
    EXPECT_EQ(dm.GetResults()[0], list.GetAt(1));

    CMElementList acoustic;
    acoustic.Add(list.GetAt(0));
    acoustic.Add(list.GetAt(3));
    CGCLFDM all;
    all.SetResults(acoustic);
    all.FilterResults();
    EXPECT_TRUE(all.GetResults().empty());
    EXPECT_EQ(all.Run(), 0);  // the data tree then shows 7511
    EXPECT_FALSE(std::filesystem::exists(temp.path + "/GCLFDM_log.txt"));
}

TEST(GCLFDM, ProcessLogFolderWithTheFlagFile) {
    CHybridFixture f({500});
    GClfTempFolder temp(f);
    temp.Write("gclfdm_process_log.flg", "");
    {
        CGCLFDM dm;
        EXPECT_TRUE(dm.IsLogOpen());
        EXPECT_EQ(CGCLFDM::GetLogFolder().Left(static_cast<int>(temp.path.size()) + 9),
                  CString((temp.path + "/_gclfdm_").c_str()));
    }
    EXPECT_TRUE(std::filesystem::exists(std::string(CGCLFDM::GetLogFolder().GetString()) + "GCLFDM_log.txt"));
}

}  // namespace
