// The queries that the steps of the automatic hybrid process share, on the project of the runs.
#include <gtest/gtest.h>

#include <cfloat>
#include <filesystem>

#include "ahp/AutoHP.h"
#include "solver/HSEAResultData.h"
#include "support/HybridFixture.h"

using kvtest::CAHPRunFixture;

namespace {

// A prepared object on the FULL model (working subsystems, name map) with the target C2.
struct QueryObject {
    CAHPRunFixture f;
    CAutoHP ahp;
    QueryObject() {
        ahp.m_pModel = f.full;
        ahp.m_strTarget = "C2-";
        EXPECT_EQ(ahp.InitProcess(), 1);
    }
};

}  // namespace

TEST(AutoHPQueries, MaxMeasuredRatioTimesTheFactorOption) {
    QueryObject q;
    q.f.MeasuredEnergyRatio("P-R", "W", {1.0, 2.0, 0.5, -1.0, 0.0});
    q.f.MeasuredEnergyRatio("C2", "W", {0.0, -2.0, 0.0, 0.0, 0.0});
    struct Case {
        const char* option;
        const char* first;
        const char* second;
        double expected;
    };
    for (const Case& c : {Case{"1.1", "P-R-F", "W-F", 2.2}, Case{"", "P-R-F", "W-F", 0.02}, Case{"x", "P-R-F", "W-F", 0.02},
                          Case{"1.1", "C2-", "W-F", 0.0}, Case{"1.1", "W-F", "P-L-F", 0.0}}) {
        q.f.onReadOptionString = [&](UINT nID) { return nID == 7667 ? CString(c.option) : CString(); };
        EXPECT_NEAR(q.ahp.GetMaxExpER(c.first, c.second), c.expected, 1e-15) << c.option << " " << c.first;
    }
}

TEST(AutoHPQueries, EqualToDigits) {
    struct Case {
        double a, b;
        int n;
        int expected;
    };
    for (const Case& c : {Case{0.00123, 0.00124, 2, 0}, Case{1.234, 1.2349, 2, 1}, Case{12.345, 12.349, 2, 1},
                          Case{0.123, -0.123, 3, 1}, Case{0.0, 0.004, 2, 1}, Case{0.0, 0.01, 2, 0}})
        EXPECT_EQ(IsEqualToDigits(c.a, c.b, c.n), c.expected) << c.a << " " << c.b << " " << c.n;
}

TEST(AutoHPQueries, MeasuredRatioFallsBackToTheMirrorPair) {
    QueryObject q;
    // P-R to W is not measured: the mirror pair P-L to W answers.
    EXPECT_DOUBLE_EQ(q.ahp.GetExpER("P-R-F", "W-F", 1), 2.8);
    EXPECT_DOUBLE_EQ(q.ahp.GetExpER("P-L-F", "C1-", -1), 12.0);  // band index 0 of the object
    // Neither the pair nor its mirror: the mirror's missing value.
    EXPECT_EQ(q.ahp.GetExpER("W-F", "C2-", 1), -static_cast<double>(FLT_MAX));
    // Pairs of the wrong kind are 0.
    q.ahp.m_nExpERPairKind = 1;
    EXPECT_EQ(q.ahp.GetExpER("P-L-F", "C1-", 1), 0.0);
    EXPECT_DOUBLE_EQ(q.ahp.GetExpER("C1-", "C2-", 1), 26.0);
}

TEST(AutoHPQueries, ConnectedToTheTargetSortedByCalculatedRatio) {
    QueryObject q;
    CHSEAResultData* pSource = q.f.fullResults[2];  // C1-
    CHSEASubsystemTable linked;
    ASSERT_EQ(q.ahp.GetConnectedToTarget(linked, FALSE, pSource, 1), 2);
    EXPECT_EQ(linked.GetName(0), CString("W"));  // in the order of the project's table
    EXPECT_EQ(linked.GetName(1), CString("C1"));
    CHSEASubsystemTable sorted;
    ASSERT_EQ(q.ahp.GetConnectedToTarget(sorted, TRUE, pSource, 1), 2);
    CAHPMER mer;
    mer.SetFreqIndex(1);
    mer.SetResultData(pSource);
    EXPECT_GT(mer.GetCalcMER(sorted.GetName(0)), mer.GetCalcMER(sorted.GetName(1)));
    EXPECT_EQ(sorted.GetName(0), CString("C1"));
}

TEST(AutoHPQueries, SafeMaximumIsZeroWithoutACap) {
    QueryObject q;
    EXPECT_EQ(q.ahp.GetSafeMaxClf("P-L-F", "C1-", 1), 0.0);
    CAHPRunFixture::SetMaxClf(q.f.full, "P-L-F", "C1-", 5e-3);
    EXPECT_GT(q.ahp.GetSafeMaxClf("P-L-F", "C1-", 1), 0.0);
    EXPECT_LE(q.ahp.GetSafeMaxClf("P-L-F", "C1-", 1), 5e-3);
    EXPECT_DOUBLE_EQ(q.ahp.GetMaxClf("P-L-F", "C1-", 1), 5e-3);
}

TEST(AutoHPQueries, SourcesTargetsAndSides) {
    QueryObject q;
    EXPECT_EQ(q.ahp.FindResultData("P-R-F"), q.f.fullResults[1]);
    EXPECT_EQ(q.ahp.FindResultData("W-F"), nullptr);
    std::vector<CHSEAResultData*> results;
    EXPECT_EQ(q.ahp.GetModelStResultData(results), 2);
    q.ahp.m_arrResultData = q.f.fullResults;
    EXPECT_EQ(q.ahp.FindSourceIndex("C1-"), 2);
    CHSEASubsystemTable sources;
    EXPECT_TRUE(q.ahp.GetAcSourceSubsystems(sources));
    ASSERT_EQ(sources.GetCount(), 1);
    EXPECT_EQ(sources.GetName(0), CString("C1-"));
    CHSEASubsystemTable targets;
    ASSERT_EQ(q.ahp.GetTargetSubsystems(targets), 1);
    EXPECT_EQ(targets.GetName(0), CString("C2-"));
    CHSEASubsystemTable shells;
    EXPECT_TRUE(q.ahp.GetShellSubsystems(shells));
    EXPECT_EQ(shells.GetCount(), 3);  // P-L, P-R and W
    EXPECT_EQ(q.ahp.IsTargetSubsystem("C2-"), 1);
    EXPECT_EQ(q.ahp.IsTargetSubsystem("C2"), 1);  // the working table names it without its wave sign
    EXPECT_EQ(q.ahp.IsTargetSubsystem("C1-"), 0);
    q.ahp.m_bTrInit = 1;
    EXPECT_EQ(q.ahp.IsTargetSubsystem("C2-"), 0);
    // One source on each side: not more on the right. A second right one tips it.
    EXPECT_EQ(q.ahp.CalcSrcSide(), 0);
    q.f.SolvedResult(q.f.full, "P-R-F");
    EXPECT_EQ(q.ahp.CalcSrcSide(), 1);
}

TEST(AutoHPQueries, ErrorTablesOfOddSourceNamesStayInTheLogFolderApart) {
    QueryObject q;
    q.ahp.m_nFreqIndex = 1;
    for (const char* source : {"../x", "x"}) {
        auto group = std::make_unique<CHSEASubsystemTable>();
        group->Add(source);
        q.ahp.AC_SRC_GROUP.push_back(std::move(group));
        q.f.AddResult(q.f.full, source);
    }
    q.ahp.SaveTargetErr();
    const std::filesystem::path tables = q.f.folder / "AHP";
    EXPECT_TRUE(std::filesystem::is_regular_file(tables / "%2E%2E%2Fx" / "%2E%2E%2Fx_1"));
    EXPECT_TRUE(std::filesystem::is_regular_file(tables / "x" / "x_1"));
    int nFolders = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(q.f.folder)) nFolders += e.is_directory();
    EXPECT_EQ(nFolders, 3);  // AHP and the two source folders in it
}
