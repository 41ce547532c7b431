// The global-CLF generator: its parameter file, the marker rule and a regeneration that changes
// nothing; the global-CLF data management: candidates from the error table, their mirrors, the
// markers applied and the results it filters out.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/TreeNode.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/GClfData.h"
#include "solver/ModClf.h"
#include "solver/UpdateLog.h"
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
    EXPECT_EQ(f.modelUpdates.size(), 1u);  // through the project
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

// ---- the IDC method, equation a and the DC markers against measured data --------------------

// The IDC criterion per band: calc ER 1.9 x the measured ER passes, 2.0 x fails, a measured ER
// of 0 fails; a passing band takes alpha x TDLF(T) x ER(T/S), or the marker without the pad.
TEST(GClfGeneratorIdc, CriterionAndAlpha) {
    const double a = 0.4, d = 0.02, e = 0.5;  // ER(T/W), measured TDLF(T), ER(W/S)
    const double tdlfModel = 0.01 + 2e-3;     // the model's TDLF(T): its DLF and CLF(T->W)
    const double calc = a * d * e / tdlfModel;
    const std::vector<double> measured = {calc / 1.9, calc / 2.0, 0.0};
    for (const bool bPad : {true, false}) {
        CHybridFixture f({500, 630, 800});
        f.Plate("S").Plate("W").Plate("T").Connect("S", "W").Connect("W", "T");
        f.Couple("S", "W", 1e-3).Couple("W", "T", 2e-3);
        GClfTempFolder temp(f);
        CHSEAModelData* pModel = f.Build();
        f.AddResult(pModel, "S");
        f.MeasuredEr("W", "T", a).MeasuredEr("S", "W", e).MeasuredEr("S", "T", measured);
        f.MeasuredTdlf("T", d);
        f.MeasuredExperiment("S", "T", 2.0, 1.0);
        if (bPad) f.IcGclfFactors({0.5, 0.5, 0.5});
        CGClfGenerator generator(pModel);
        ASSERT_EQ(CGClfGenerator::GetIdc(), 2.0);
        double gclf[3] = {-1, -1, -1}, er[3] = {}, calcEr[3] = {};
        ASSERT_EQ(generator.CalcIdcGclf("S", "T", 3, gclf, er, calcEr), 1) << bPad;
        for (int k = 0; k < 3; k++) {
            EXPECT_NEAR(calcEr[k], calc, 1e-15 * calc) << k;
            EXPECT_EQ(er[k], measured[static_cast<std::size_t>(k)]) << k;
        }
        EXPECT_DOUBLE_EQ(gclf[0], bPad ? 0.5 * d * measured[0] : 1e-20) << bPad;
        EXPECT_EQ(gclf[1], 0.0) << bPad;
        EXPECT_EQ(gclf[2], 0.0) << bPad;
    }
}

// The energies of a three-subsystem SEA model (modal densities 1) with unit input power into
// one subsystem: sum_j L[i][j] E_j = P_i with L[i][i] the total loss of i and L[i][j] = -clf[j][i].
std::vector<double> GClfSolveThree(const double dlf[3], const double clf[3][3], int nExcited) {
    double L[3][4] = {};
    for (int i = 0; i < 3; i++) {
        L[i][i] = dlf[i];
        for (int j = 0; j < 3; j++)
            if (j != i) {
                L[i][i] += clf[i][j];
                L[i][j] = -clf[j][i];
            }
        L[i][3] = i == nExcited ? 1.0 : 0.0;
    }
    for (int c = 0; c < 3; c++)
        for (int r = c + 1; r < 3; r++) {
            const double m = L[r][c] / L[c][c];
            for (int k = c; k < 4; k++) L[r][k] -= m * L[c][k];
        }
    std::vector<double> E(3);
    for (int i = 2; i >= 0; i--) {
        double v = L[i][3];
        for (int k = i + 1; k < 3; k++) v -= L[i][k] * E[static_cast<std::size_t>(k)];
        E[static_cast<std::size_t>(i)] = v / L[i][i];
    }
    return E;
}

// S-W-T with S and T joined only by the global CLF g: measured at S and at W, its ERs and
// total DLFs (g counted) are the data. Equation a over the model without g predicts
// CLF(W->T) x ER(W/S) / TDLF(T) with the measured CLF ER(T/W) x TDLF(T); with the alpha that
// makes alpha x TDLF(T) x ER(T/S) the part of T's loss that W does not feed, the IDC method
// gives g back.
TEST(GClfGeneratorIdc, IndependentThreeSubsystemCheck) {
    const int S = 0, W = 1, T = 2;
    const double dlfs[2][3] = {{0.01, 0.02, 0.015}, {0.008, 0.012, 0.01}};
    const double clfSW[2] = {3e-3, 2e-3}, clfWT[2] = {1e-3, 1.5e-3}, g[2] = {2e-3, 4e-3};
    std::vector<double> erWS, erTS, erTW, tdlfS, tdlfW, tdlfT, tdlfModelT, alpha;
    for (int k = 0; k < 2; k++) {
        const double clf[3][3] = {{0, clfSW[k], g[k]}, {clfSW[k], 0, clfWT[k]}, {g[k], clfWT[k], 0}};
        const std::vector<double> fromS = GClfSolveThree(dlfs[k], clf, S);
        const std::vector<double> fromW = GClfSolveThree(dlfs[k], clf, W);
        erWS.push_back(fromS[W] / fromS[S]);
        erTS.push_back(fromS[T] / fromS[S]);
        erTW.push_back(fromW[T] / fromW[W]);
        tdlfS.push_back(dlfs[k][S] + clfSW[k] + g[k]);
        tdlfW.push_back(dlfs[k][W] + clfSW[k] + clfWT[k]);
        tdlfT.push_back(dlfs[k][T] + clfWT[k] + g[k]);
        tdlfModelT.push_back(dlfs[k][T] + clfWT[k]);
        alpha.push_back(1.0 - clfWT[k] * erWS.back() / (tdlfT.back() * erTS.back()));
    }
    CHybridFixture f({500, 630});
    f.Plate("S", 1.0, {dlfs[0][S], dlfs[1][S]}).Plate("W", 1.0, {dlfs[0][W], dlfs[1][W]});
    f.Plate("T", 1.0, {dlfs[0][T], dlfs[1][T]});
    f.Connect("S", "W").Connect("W", "T");
    f.Couple("S", "W", {clfSW[0], clfSW[1]}).Couple("W", "T", {clfWT[0], clfWT[1]});
    GClfTempFolder temp(f);
    CHSEAModelData* pModel = f.Build();  // without g
    f.AddResult(pModel, "S");
    f.MeasuredEr("S", "W", erWS).MeasuredEr("S", "T", erTS).MeasuredEr("W", "T", erTW);
    f.MeasuredTdlf("S", tdlfS).MeasuredTdlf("W", tdlfW).MeasuredTdlf("T", tdlfT);
    f.MeasuredExperiment("S", "T", 3.0, 1.5);

    CGClfGenerator generator(pModel);
    double calc[2], modelPath[2], measuredPath[2];
    ASSERT_EQ(generator.CalcEquationA("S", "T", calc, modelPath, measuredPath, 2), 1);
    for (int k = 0; k < 2; k++) {
        const double expected = erTW[k] * tdlfT[k] * erWS[k] / tdlfModelT[k];
        EXPECT_NEAR(calc[k], expected, 1e-14 * expected) << k;
        EXPECT_EQ(modelPath[k], 0.0) << k;  // every neighbour was measured
        EXPECT_EQ(measuredPath[k], calc[k]) << k;
        EXPECT_LT(calc[k] / erTS[k], CGClfGenerator::GetIdc()) << k;
    }
    f.IcGclfFactors(alpha);
    double gclf[2] = {};
    ASSERT_EQ(generator.CalcIdcGclf("S", "T", 2, gclf), 1);
    for (int k = 0; k < 2; k++) EXPECT_NEAR(gclf[k], g[k], 1e-9 * g[k]) << k;
}

// The DC marker of a connected pair in the band where ER(T/S) x TDLF(T) exceeds TDLF(S):
// a regeneration sets it where the model's spectrum holds 0, through the project's update.
TEST(GClfGeneratorMarkers, RegenerationSetsTheDcMarker) {
    CHybridFixture f({500, 630, 800});
    f.Plate("S").Plate("T").Connect("S", "T").Couple("S", "T", 1e-3);
    GClfTempFolder temp(f);
    CHSEAModelData* pModel = f.Build();
    CHybridFixture::SetGlobalClf(pModel, "S-F", "T-F", 0.0);
    f.MeasuredEr("S", "T", {0.3, 0.6, 0.4}).MeasuredTdlf("S", 0.01).MeasuredTdlf("T", 0.02);
    const int nLogs = pModel->GetUpdateLogCount();
    CGClfGenerator generator(pModel);
    const int flags[3] = {1, 1, 1};
    EXPECT_EQ(generator.RegenerateMarkers(flags, 3), 1);
    ASSERT_EQ(f.modelUpdates.size(), 1u);
    EXPECT_EQ(f.modelUpdates[0], (std::pair<CHSEAData*, BOOL>(pModel, TRUE)));  // results recalculated
    EXPECT_EQ(pModel->GetUpdateLogCount(), nLogs + 1);
    const double expected[3] = {0.0, 1e-20, 0.0};
    for (int k = 0; k < 3; k++) EXPECT_EQ(pModel->GetGlobalClf("S-F", "T-F", k, -1, nullptr), expected[k]) << k;
    // Again: nothing changes, nothing is kept.
    EXPECT_EQ(generator.RegenerateMarkers(flags, 3), 0);
    EXPECT_EQ(pModel->GetUpdateLogCount(), nLogs + 1);
    EXPECT_EQ(f.modelUpdates.size(), 1u);
}

// Merging the experimental data writes the DC markers of a connected pair into exactly the
// bands that call for them, beside the measured CLFs, in one update log; the update log built
// from the same data holds the same marker records.
TEST(GClfGeneratorMarkers, MergedExperimentalDataCarryTheDcMarkers) {
    CHybridFixture f({500, 630, 800});
    f.Plate("S").Plate("T").Connect("S", "T").Couple("S", "T", 1e-3);
    GClfTempFolder temp(f);
    CHSEAModelData* pModel = f.Build();
    pModel->AddChild(new CGClfData(pModel, pModel->GetOctaveManager()));  // as every model made from data sets
    f.MeasuredEr("S", "T", {0.3, 0.6, 0.55}).MeasuredTdlf("S", 0.01).MeasuredTdlf("T", {0.02, 0.02, 0.01});
    f.MeasuredClf("S", "T", 4e-3);
    f.onGenerateMeasuredGlobalClfs = [](CHSEAData* p) -> CHSEAData* {
        return CGClfGenerator(dynamic_cast<CHSEAModelData*>(p)).CreateDcMarkerData();
    };
    CUpdateLog log(pModel);
    log.InternalAddRef();  // on the stack: its references must never delete it
    ASSERT_TRUE(log.AddFromDataSet(f.GetMeasuredData()));
    std::vector<int> markerBands;
    int nDirect = 0;
    for (int i = 0; i < log.GetUpdateCount(); i++) {
        const UPDATE* p = log.GetUpdate(i);
        if (p->Type == UPDATE_DIRECT_CLF) {
            EXPECT_EQ(p->NewValue, 4e-3);
            nDirect++;
        }
        if (p->Type == UPDATE_GLOBAL_CLF) {
            EXPECT_EQ(p->NewValue, 1e-20);
            markerBands.push_back(p->Band);
        }
    }
    EXPECT_EQ(nDirect, 3);  // the measured CLF in every band
    EXPECT_EQ(markerBands, std::vector<int>{1});

    const int nLogs = pModel->GetUpdateLogCount();
    CMElementList list;
    list.Add(pModel);
    list.Add(f.GetMeasuredData());
    ASSERT_TRUE(pModel->MergeData(&list));
    EXPECT_EQ(pModel->GetUpdateLogCount(), nLogs + 1);
    const double expected[3] = {0.0, 1e-20, 0.0};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(pModel->GetGlobalClf("S-F", "T-F", k, -1, nullptr), expected[k]) << k;
        EXPECT_EQ(pModel->GetGlobalClf("T-F", "S-F", k, -1, nullptr), 0.0) << k;
        EXPECT_DOUBLE_EQ(pModel->GetDirectClf("S-F", "T-F", k), 4e-3) << k;
    }
}

// The model's global CLFs of the measured unconnected pairs: the IDC method's values for a
// pair whose source has a result of the model; with the modifier pairs only, a structure pair
// of the list takes 1e-20 in every band, in the kind-83 spectrum of the source's group.
TEST(GClfGeneratorModel, GenerateGlobalClfsFromMeasuredPairs) {
    CHybridFixture f({500, 630});
    f.Plate("S").Plate("W").Plate("T").Plate("U").Connect("S", "W").Connect("W", "T");
    f.Couple("S", "W", 1e-3).Couple("W", "T", 2e-3);
    GClfTempFolder temp(f);
    CHSEAModelData* pModel = f.Build();
    CHSEAClfFunction* pTop = CHybridFixture::SetGlobalClf(pModel, "S-F", "U-F", 0.0);  // kind 83, top level
    f.MeasuredEr("S", "T", 0.0);
    f.GetMeasuredData()->unconnectedPairs = {{"S", "T"}, {"S", "U"}, {"U", "S"}};
    std::vector<std::pair<std::string, std::string>> asked;
    f.onCalcIdcGclf = [&](CHSEAData* p, LPCTSTR s, LPCTSTR t, int n, double* pGclf) {
        EXPECT_EQ(p, pModel);
        asked.emplace_back(s, t);
        for (int k = 0; k < n; k++) pGclf[k] = k == 0 ? 3e-4 : 1e-21;
        return std::string(t) == "T" ? 1 : 0;
    };
    CMElementList results;
    EXPECT_EQ(pModel->GenerateGlobalClfs(&results, FALSE, FALSE), 0);
    results.Add(f.AddResult(pModel, "S"));
    ASSERT_EQ(pModel->GenerateGlobalClfs(&results, FALSE, FALSE), 1);
    // U has no result: its pair is skipped before the generator is asked.
    EXPECT_EQ(asked, (std::vector<std::pair<std::string, std::string>>{{"S", "T"}, {"S", "U"}}));
    CGClfData* pData = pModel->GetGClfData();
    CHSEAClfFunction* F = pData->FindClf("S-F", "T-F", CGClfData::kIndirectClfID, nullptr, TRUE);
    ASSERT_NE(F, nullptr);
    const int nSide = F->GetSubsystemIndex("S-F");
    EXPECT_EQ(*F->GetClfValuePtr(0, nSide), 3e-4);
    EXPECT_EQ(*F->GetClfValuePtr(1, nSide), 1e-21);  // written as computed
    EXPECT_EQ(*F->GetClfValuePtr(0, 1 - nSide), 0.0);

    // The modifier pairs only: S-U is on the list and both are structures.
    pModel->GetModClfList()->Add(std::make_unique<CModClf>("S", "U", "", -1, 1));
    CGClfGroup* pGroup = pData->CreateGroup("S");
    auto* G = new CHSEAClfFunction("", "U-F", "S-F", 2, pGroup, 36);
    CGClfData::SetClfKind(G, 0);
    pGroup->AddChild(G);
    asked.clear();
    ASSERT_EQ(pModel->GenerateGlobalClfs(&results, FALSE, TRUE), 1);
    EXPECT_TRUE(asked.empty());
    for (int k = 0; k < 2; k++) {
        EXPECT_EQ(*G->GetClfValuePtr(k, G->GetSubsystemIndex("S-F")), 1e-20) << k;
        EXPECT_EQ(*G->GetClfValuePtr(k, G->GetSubsystemIndex("U-F")), 0.0) << k;
        EXPECT_EQ(*pTop->GetClfValuePtr(k, 0), 0.0) << k;  // the group's spectrum took the values
    }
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
