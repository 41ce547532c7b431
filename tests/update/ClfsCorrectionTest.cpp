// The CLF correction: direct plus global CLF of each listed pair kept below the pair's maximum
// CLF, the records it makes, the bands and directions it walks, its report and the model read
// back after the model's correction.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/HSEAMatrixFunction.h"
#include "core/SystemContext.h"
#include "platform/base/Path.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/ModClf.h"
#include "solver/UpdateLog.h"
#include "support/HybridFixture.h"
#include "update/ClfsCorrection.h"

using kvtest::CHybridFixture;

namespace {

// Plates A, B and C in six bands; the model lists the pairs (A, B) and (B, C).
struct ListedPairs {
    ListedPairs() : f({500, 630, 800, 1000, 1250, 1600}) {
        f.Plate("A", 0.5).Plate("B", 0.4).Plate("C", 0.3);
        f.Connect("A", "B").Connect("B", "C");
    }
    // Builds the model and lists the given pairs by plate name. An empty list is valid. CLFs
    // handed to the fixture are set before this call; global and maximum CLFs need the returned
    // model and are set after it.
    CHSEAModelData* Build(std::initializer_list<std::pair<const char*, const char*>> pairs) {
        model = f.Build();
        for (const auto& [a, b] : pairs) model->GetModClfList()->Add(std::make_unique<CModClf>(a, b, "", -1, 0));
        return model;
    }
    // Usable only after Build, since it reads through the model pointer. It takes names such as
    // A-F, not the plate names used for the pairs.
    double Global(const char* a, const char* b, int k) { return model->GetGClfData()->GetClf(a, b, k, -1, nullptr); }
    CHybridFixture f;
    // Null until Build has run, and not deleted by this struct.
    CHSEAModelData* model = nullptr;
};

// When D + G exceeds M, both parts are multiplied by 0.99 M / (D + G). In the first case this is
// 0.99 * 2e-3 / 4e-3 = 0.495, so 3e-3 becomes 1.485e-3 and 1e-3 becomes 4.95e-4.
TEST(ClfsCorrection, ScalesDirectAndGlobalToBelowTheMaximum) {
    struct Case {
        double D, G, M;
        // Kind 0 is the direct CLF and kind 1 the global one, in the order in which the records
        // are expected.
        std::vector<std::pair<int, double>> records;  // kind, new value
    };
    // In the second case D is zero, so only the global part gets a record, with 0.99 * 2e-3. The
    // third sits exactly at the maximum, which does not count as over it.
    const Case cases[] = {
        {3e-3, 1e-3, 2e-3, {{0, 1.485e-3}, {1, 4.95e-4}}},
        {0.0, 3e-3, 2e-3, {{1, 1.98e-3}}},
        {1.5e-3, 5e-4, 2e-3, {}},  // D + G = M
    };
    for (const Case& c : cases) {
        ListedPairs p;
        p.f.Clf("A", "B", c.D);
        CHSEAModelData* model = p.Build({{"A", "B"}});
        CHybridFixture::SetGlobalClf(model, "A-F", "B-F", c.G);
        CHybridFixture::SetMaxClf(model, "A", "B", c.M);
        CClfsCorrection correction(model);
        const int n = correction.CorrectClfs(0);
        // Has to be an ASSERT: the loop indexes the expected records up to n.
        ASSERT_EQ(n, static_cast<int>(c.records.size())) << c.D << " " << c.G;
        for (int i = 0; i < n; ++i) {
            const UPDATE* u = correction.GetUpdateLog()->GetUpdate(i);
            EXPECT_EQ(u->Name1, "A-F");
            EXPECT_EQ(u->Name2, "B-F");
            EXPECT_EQ(u->Band, 0);
            EXPECT_EQ(u->Type, c.records[static_cast<std::size_t>(i)].first);
            // The tolerance is only a few units in the last place of a double of this size, so it
            // allows for rounding and nothing more.
            EXPECT_NEAR(u->NewValue, c.records[static_cast<std::size_t>(i)].second, 1e-18);
            EXPECT_DOUBLE_EQ(u->OldValue, u->Type == 0 ? c.D : c.G);
        }
    }
}

TEST(ClfsCorrection, OneBandBothDirectionsSourceFirst) {
    ListedPairs p;
    p.f.Clf("A", "B", 3e-3).Clf("B", "A", 4e-3);
    CHSEAModelData* model = p.Build({{"A", "B"}});
    CHybridFixture::SetMaxClf(model, "A", "B", 1e-3);
    CHybridFixture::SetMaxClf(model, "B", "A", 1e-3);
    CClfsCorrection correction(model);
    // Only band 4 is requested, and both directions are over the maximum of 1e-3 there. With no
    // global CLF set, each direction gives one direct record, hence two.
    ASSERT_EQ(correction.CorrectClfs(4), 2);
    const UPDATE* first = correction.GetUpdateLog()->GetUpdate(0);
    const UPDATE* second = correction.GetUpdateLog()->GetUpdate(1);
    EXPECT_EQ(first->Band, 4);
    EXPECT_EQ(second->Band, 4);
    EXPECT_EQ(first->Name1, "A-F");
    EXPECT_EQ(second->Name1, "B-F");
}

TEST(ClfsCorrection, EmptyListChangesNothing) {
    ListedPairs p;
    p.f.Clf("A", "B", 3e-3);
    CHSEAModelData* model = p.Build({});
    CHybridFixture::SetMaxClf(model, "A", "B", 1e-3);
    const auto before = CHybridFixture::Bytes(model);
    const int nLogs = model->GetUpdateLogCount();
    // The A to B CLF is three times its maximum, yet without a listed pair nothing may be touched.
    // The returned 1 reports success and is not a number of changes.
    EXPECT_EQ(CorrectClfsOfModel(model, -1, nullptr), 1);
    // Comparing the stored bytes of the whole model catches a change anywhere in it, not just in
    // the CLFs.
    EXPECT_EQ(CHybridFixture::Bytes(model), before);
    EXPECT_EQ(model->GetUpdateLogCount(), nLogs);
}

TEST(ClfsCorrection, ReportHoldsTheCorrectionAndTheUpdate) {
    ListedPairs p;
    p.f.Clf("A", "B", 3e-3);
    CHSEAModelData* model = p.Build({{"A", "B"}});
    CHybridFixture::SetMaxClf(model, "A", "B", 1e-3);
    const std::string path = testing::TempDir() + "clfs_correction_report.txt";
    // A report left from an earlier run could satisfy the searches below even if this run wrote
    // nothing.
    std::remove(path.c_str());
    // Band index 2 is the 800 band, which is why both expected rows below carry 800.
    EXPECT_EQ(CorrectClfsOfModel(model, 2, path.c_str()), 1);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    EXPECT_NE(s.find("########## CLFS CORRECTION ##########\n"), std::string::npos);
    EXPECT_NE(s.find("[SRC]\t[RES]\t[FREQ]\t[MAX CLF]\t[OLD DCLF]"), std::string::npos);
    EXPECT_NE(s.find("A\tB\t800\t"), std::string::npos);
    EXPECT_NE(s.find("########## SEA MODEL UPDATE ##########\n"), std::string::npos);
    // The update section uses the names A-F and B-F where the correction section uses the plate
    // names. The new value is 0.99 * 1e-3.
    EXPECT_NE(s.find("0\tA-F\tB-F\t800\tDCLF\t3.000000e-03\t9.900000e-04\n"), std::string::npos);
    EXPECT_NE(s.find("MESSAGE:\tSEA Model update successfully."), std::string::npos);
    std::remove(path.c_str());
}

// The model's results are listed in the report and solved again, with their input powers from
// the multiple-input-power creator, to what a direct solve of the changed model gives.
TEST(ClfsCorrection, UpdateResultsListsAndSolvesTheModelsResults) {
    CHybridFixture f({500, 630, 800});
    f.Plate("A", 0.5, 0.01).Plate("B", 0.4, 0.01).Plate("C", 0.3, 0.01);
    f.Connect("A", "B").Connect("B", "C").Couple("A", "B", 2e-3).Couple("B", "C", 1e-3);
    CHSEAModelData* model = f.Build();
    model->GetModClfList()->Add(std::make_unique<CModClf>("A", "B", "", -1, 0));
    CHSEAResultData* mine = f.AddResult(model, "A-F");
    ASSERT_TRUE(mine->SetUnitInputPower("A-F"));
    // Switched off before the first solve, so that finding it on after the update shows that the
    // update itself changed it.
    mine->SetMultiInputPowerCalc(FALSE);
    // These energies belong to the model before its matrix changes. Without that change they would
    // already match the direct solve, and the comparison would pass even if the update solved
    // nothing.
    ASSERT_TRUE(mine->SolveDirect(FALSE, nullptr));
    // The model changes after the solve; the update solves the result again, through the
    // multiple-input-power creator (which leaves its 1 W here).
    CHSEAMatrixFunction* M = model->GetEtaMatrix(FALSE);
    *M->GetValuePtr(2, M->GetRowIndex("B-F"), M->GetColIndex("B-F")) *= 3.0;
    std::vector<int> multiple;
    // Notes each call and whether it was made for this result. The single 1 expected later means
    // exactly one call, for the right result.
    f.onCreateMultipleInputPowers = [&](CHSEAData* pResult, const int*, int) {
        multiple.push_back(pResult == mine ? 1 : 0);
        return static_cast<int>(ISystemContext::kMultipleInputPowersNone);
    };
    const std::string path = testing::TempDir() + "clfs_correction_results.txt";
    std::remove(path.c_str());
    {
        CClfsCorrection correction(model);
        correction.SetDebugFileName(path.c_str());
        // Called by itself, with no correction or applied update before it, so what follows is the
        // effect of this step alone.
        correction.UpdateResults();
    }
    EXPECT_EQ(multiple, std::vector<int>{1});
    EXPECT_TRUE(mine->GetMultiInputPowerCalc());
    // The reference result is added only after the update. Had it existed earlier, it would have
    // been listed too, and the check that no Result Data #1 appears would fail.
    CHSEAResultData* direct = f.AddResult(model, "A-F");
    ASSERT_TRUE(direct->SetUnitInputPower("A-F"));
    direct->SetMultiInputPowerCalc(FALSE);
    ASSERT_TRUE(direct->SolveDirect(FALSE, nullptr));
    for (int b = 0; b < f.GetBandCount(); ++b)
        for (const char* name : {"A-F", "B-F", "C-F"}) {
            const double e = mine->GetModalEnergyValue(name, b), d = direct->GetModalEnergyValue(name, b);
            EXPECT_NEAR(e, d, 1e-12 * std::fabs(d)) << name << " band " << b;
        }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    EXPECT_NE(s.find("########## RESULT DATA UPDATE ##########\n"), std::string::npos) << s;
    const std::string listed = "Result Data #0=\t" + std::string(mine->GetName().GetString()) + "\n\n\n";
    EXPECT_NE(s.find(listed), std::string::npos) << s;
    EXPECT_EQ(s.find("Result Data #1="), std::string::npos) << s;
    std::remove(path.c_str());
}

// With the flag file beside the program the model's correction writes its report into the
// folder for temporary files: the correction and the update sections.
TEST(ClfsCorrection, FlagFileMakesTheModelsReport) {
    namespace fs = std::filesystem;
    const fs::path flag = fs::path(GetProgramFolder().str()) / "_debug_clfs_correction.flg";
    const fs::path folder = fs::path(testing::TempDir()) / "clfs_correction_flag";
    // The test expects exactly one file in this folder, so anything left from an earlier run has
    // to go first.
    fs::remove_all(folder);
    fs::create_directories(folder);
    ListedPairs p;
    p.f.Clf("A", "B", 3e-3);
    CHSEAModelData* model = p.Build({{"A", "B"}});
    CHybridFixture::SetMaxClf(model, "A", "B", 1e-3);
    p.f.tempFolder = CString(folder.string().c_str());
    // The model's own CorrectClfs reaches the correction through this callback, which passes on
    // the band and the report path the model hands it.
    p.f.onCorrectModelClfs = [](CHSEAData* pModel, int nBand, LPCTSTR lpszTrace) {
        return CorrectClfsOfModel(dynamic_cast<CSEAModelData*>(pModel), nBand, lpszTrace);
    };
    { std::ofstream(flag.string()) << ""; }
    // The result is kept in a variable and checked later, so that the flag file, which lies in the
    // shared program folder, is removed before any check can end the test.
    const int nResult = model->CorrectClfs(-1);
    fs::remove(flag);
    EXPECT_EQ(nResult, 1);
    std::vector<fs::path> reports;
    for (const auto& entry : fs::directory_iterator(folder)) reports.push_back(entry.path());
    ASSERT_EQ(reports.size(), 1u);
    // A match at position 0 means that the file name starts with this text; the rest of the name
    // is left open.
    EXPECT_EQ(reports[0].filename().string().rfind("_debug_clfs_correction_", 0), 0u);
    std::ifstream in(reports[0]);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("########## CLFS CORRECTION ##########\n"), std::string::npos);
    EXPECT_NE(text.str().find("########## SEA MODEL UPDATE ##########\n"), std::string::npos);
    fs::remove_all(folder);
}

// Through the model: only the listed pairs, directions and bands over the maximum change, to
// D + G = 0.99 M with D/G kept; everything else reads back as it was.
TEST(ClfsCorrection, ModelCorrectionAgainstAnIndependentComputation) {
    // Per band, A to B sums to 4e-3 against 2e-3 in band 0 and 6e-3 against 3e-3 in band 4. B to A
    // sums to 7e-3 against 2e-3 in band 1 and 4e-3 against 3.5e-3 in band 5, where the direct part
    // alone would stay below the maximum.
    ListedPairs p;
    const std::vector<double> ab = {3e-3, 1e-3, 2e-3, 5e-4, 4e-3, 1e-3};
    const std::vector<double> ba = {1e-3, 6e-3, 2e-3, 5e-4, 1e-4, 3e-3};
    p.f.Clf("A", "B", ab).Clf("B", "A", ba).Clf("B", "C", 2e-3).Clf("C", "B", 2e-3).Clf("A", "C", 5e-3);
    CHSEAModelData* model = p.Build({{"A", "B"}});
    CHybridFixture::SetGlobalClf(model, "A-F", "B-F", {1e-3, 0, 1e-3, 0, 2e-3, 0}, {0, 1e-3, 0, 0, 0, 1e-3});
    const std::vector<double> max = {2e-3, 2e-3, 4e-3, 1e-3, 3e-3, 3.5e-3};
    CHybridFixture::SetMaxClf(model, "A", "B", max);
    CHybridFixture::SetMaxClf(model, "B", "A", max);
    CHybridFixture::SetMaxClf(model, "A", "C", 1e-3);  // not listed: stays over its maximum
    const char* names[] = {"A-F", "B-F", "C-F"};
    // Flat lists of 54 values, filled in the order band, source, receiver. The checking loops
    // further down must run in the same order, as they share one running index.
    std::vector<double> direct, global, maximum;
    for (int k = 0; k < 6; ++k)
        for (const char* a : names)
            for (const char* b : names) {
                direct.push_back(model->GetDirectClf(a, b, k));
                global.push_back(p.Global(a, b, k));
                // Maximum CLFs are asked for by plate name, so A-F is cut to its first letter.
                const std::string sa(a), sb(b);
                maximum.push_back(model->GetMaxClf(sa.substr(0, 1).c_str(), sb.substr(0, 1).c_str(), k, TRUE));
            }
    const int nLogs = model->GetUpdateLogCount();
    p.f.onCorrectModelClfs = [](CHSEAData* pModel, int nBand, LPCTSTR lpszTrace) {
        return CorrectClfsOfModel(dynamic_cast<CSEAModelData*>(pModel), nBand, lpszTrace);
    };
    EXPECT_EQ(model->CorrectClfs(-1), 1);
    // Correcting all bands and both directions adds one log, not one per change.
    EXPECT_EQ(model->GetUpdateLogCount(), nLogs + 1);
    std::size_t i = 0;
    int nChanged = 0;
    for (int k = 0; k < 6; ++k)
        for (const char* a : names)
            for (const char* b : names) {
                // Values that are not above zero count as nothing in the sum, here as well as in
                // the check after the correction.
                const double D = direct[i] > 0 ? direct[i] : 0.0, G = global[i] > 0 ? global[i] : 0.0;
                const double M = maximum[i];
                const double d = model->GetDirectClf(a, b, k), g = p.Global(a, b, k);
                const bool bListed = std::string(a) != b && std::string(a) != "C-F" && std::string(b) != "C-F";
                // The expected outcome is decided from the values read before the correction. A
                // maximum of zero or less sets no limit.
                if (bListed && M > 0 && D + G > M) {
                    ++nChanged;
                    EXPECT_NEAR((d > 0 ? d : 0) + (g > 0 ? g : 0), 0.99 * M, 1e-12 * M) << a << b << k;
                    if (G > 0 && D > 0) EXPECT_NEAR(d / g, D / G, 1e-12 * D / G) << a << b << k;
                } else {
                    // Exact equality on purpose: a CLF that needs no correction must not be
                    // rewritten, not even with a rounding difference.
                    EXPECT_EQ(d, direct[i]) << a << b << k;
                    EXPECT_EQ(g, global[i]) << a << b << k;
                }
                // Advances in both branches, since every combination has its entry in the three
                // lists, also those not corrected.
                ++i;
            }
    // Makes sure the correcting branch was really taken; otherwise the loop could pass by
    // comparing unchanged values only.
    EXPECT_EQ(nChanged, 4);  // A->B in bands 0 and 4, B->A in bands 1 and 5
}

// The applied correction is a log the model keeps: an open update-log window is told of it
// while the model holds it, as of every log a tool keeps.
TEST(ClfsCorrection, TheAppliedCorrectionIsAnnouncedToTheUpdateLogWindow) {
    ListedPairs p;
    std::vector<int> notices;  // the model's log count at each notice
    // Installed before the model is built. The lambda holds the fixture by reference and looks up
    // the model pointer at each notice, so it sees the pointer that Build sets later.
    p.f.onSendModelWindowMessage = [&](CObject* pModel, EModelWindow nKind, UINT nMessage, WPARAM) -> LRESULT {
        if (pModel == p.model && nKind == EModelWindow::UpdateLog && nMessage == 0x2400)
            notices.push_back(p.model->GetUpdateLogCount());
        return 0;
    };
    p.f.Clf("A", "B", 3e-3);
    CHSEAModelData* model = p.Build({{"A", "B"}});
    CHybridFixture::SetGlobalClf(model, "A-F", "B-F", 1e-3);
    CHybridFixture::SetMaxClf(model, "A", "B", 2e-3);
    const int n = model->GetUpdateLogCount();
    CClfsCorrection correction(model);
    ASSERT_EQ(correction.CorrectClfs(0), 2);
    // Working out the two records only fills the correction's own log; the model holds nothing new
    // yet, so no window may be told.
    EXPECT_TRUE(notices.empty());
    ASSERT_EQ(correction.ApplyUpdates(), 1);
    // One notice covers both records. The count n + 1 at that moment shows that the model already
    // held the log when the window was told.
    EXPECT_EQ(notices, std::vector<int>{n + 1});
}

}  // namespace
