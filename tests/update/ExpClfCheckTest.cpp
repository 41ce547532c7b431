// The experimental CLF check: the links of the dominant paths into a target that lack a measured
// CLF (report #1), the branches where a path turns from an indirect into a direct link (report
// #2), the target's neighbourhood (report #3), the side of the project, and the dominant paths
// computed once per source for all bands.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "solver/HSEADominantPathData.h"
#include "support/HybridFixture.h"
#include "update/ExpClfCheck.h"

namespace ExpClfCheckTest_cpp {

using kvtest::CHybridFixture;

// A path: its nodes from the target outwards (subsystem names with wave signs, or "<input>"
// for the input marker) and the power of its first node.
struct PathSpec {
    std::vector<std::string> nodes;
    double power;
};
// The paths per source and band.
using PathTable = std::map<std::string, std::map<int, std::vector<PathSpec>>>;

CHSEADominantPathData* MakePaths(const PathTable& table, const CString& strSource, int nBands) {
    auto it = table.find(strSource.str());
    if (it == table.end()) return nullptr;
    int nRanks = 0;
    for (const auto& [band, paths] : it->second) nRanks = std::max(nRanks, static_cast<int>(paths.size()));
    auto* pData = new CHSEADominantPathData("T-F", nBands, nRanks, nullptr);
    for (const auto& [band, paths] : it->second)
        for (std::size_t r = 0; r < paths.size(); r++)
            for (const std::string& node : paths[r].nodes) {
                const int nRank = static_cast<int>(r);
                if (node == "<input>")
                    pData->AddMarker(band, nRank, DP_MARKER_INPUT, 0.0);
                else
                    pData->AddNode(band, nRank, node.c_str(), pData->GetPathLength(band, nRank) == 0 ? paths[r].power : 0.0);
            }
    return pData;
}

// Every report of the type as "band source rank p1->p2(->p3) names".
std::vector<std::string> Lines(const CExpClfCheck& check, int nType) {
    std::vector<std::string> lines;
    for (const CExpClfReport& r : check.GetReports()) {
        if (r.nType != nType) continue;
        CString s;
        if (nType == 2)
            s.Format("%s %s", r.strNames[0].GetString(), r.strNames[1].GetString());
        else if (nType == 0)
            s.Format("%d %s %d %d->%d %s %s", r.nBand, r.strSource.GetString(), r.nRank, r.nPositions[0], r.nPositions[1],
                     r.strNames[0].GetString(), r.strNames[1].GetString());
        else
            s.Format("%d %s %d %d->%d->%d %s %s %s", r.nBand, r.strSource.GetString(), r.nRank, r.nPositions[0],
                     r.nPositions[1], r.nPositions[2], r.strNames[0].GetString(), r.strNames[1].GetString(),
                     r.strNames[2].GetString());
        lines.push_back(s.str());
    }
    return lines;
}

class ExpClfCheckTest : public ::testing::Test {
protected:
    ExpClfCheckTest() : f({500.0, 630.0}) {
        f.Plate("T").Plate("A").Plate("B").Plate("S1").Plate("S2").Plate("Y").Plate("Z").Plate("W");
        f.Connect("S1", "A").Connect("A", "T").Connect("S2", "A").Connect("S1", "B").Connect("B", "T");
        f.Connect("Y", "A").Connect("Y", "Z").Connect("Y", "W");
        model = f.Build();
        f.AddResult(model, "S1");
        f.AddResult(model, "S2");
    }
    // The check of the model with the paths of the table.
    void Prepare(CExpClfCheck& check, const PathTable& table) {
        check.Init();
        check.m_strTarget = "T";
        check.SetPathSource([this, table](CHSEAResultData* pResult, const CString& strTarget) {
            EXPECT_EQ(strTarget, "T-F");  // the target with its type sign
            return MakePaths(table, pResult->GetSourceSubsystem(), f.GetBandCount());
        });
    }

    CHybridFixture f;
    CHSEAModelData* model = nullptr;
};

TEST_F(ExpClfCheckTest, ReportOneListsEachLinkOncePerBandWithoutAPositiveMeasuredClf) {
    // S1 -> B has a measured CLF at 500 Hz, B -> T one of exactly 0 there, which does not count.
    f.MeasuredRunClf("S1", "B", {2e-3, 0.0});
    f.MeasuredRunClf("B", "T", 0.0, 1e-3);
    const PathTable table = {
        {"S1",
         {{0,
           {{{"A-F", "S1-F", "<input>"}, 0.6},
            {{"B-F", "S1-F", "<input>"}, 0.3},
            // Beyond 80 % of the inflow: not examined.
            {{"W-F", "Y-F", "<input>"}, 0.1}}},
          {1, {{{"A-F", "S1-F", "<input>"}, 1.0}}}}},
        {"S2",
         {{0, {{{"A-F", "S2-F", "<input>"}, 1.0}}},
          // A to S1 is not S1 to A; S1 to T is no direct connection.
          {1, {{{"S1-F", "A-F", "<input>"}, 1.0}}}}},
    };
    CExpClfCheck check(model);
    Prepare(check, table);
    ASSERT_EQ(check.GetSources().GetCount(), 2);
    EXPECT_EQ(check.GetSide(), 0);

    check.Rebuild(0, check.GetBandCount(), check.GetSources().GetCount());  // {All} and {All}
    EXPECT_EQ(Lines(check, 0), (std::vector<std::string>{
                                   "0 S1 1 3->2 S1 A", "0 S1 1 2->1 A T", "0 S1 2 2->1 B T", "0 S2 1 3->2 S2 A",
                                   "1 S1 1 3->2 S1 A", "1 S1 1 2->1 A T", "1 S2 1 3->2 A S1"}));
    // The paths of each source were computed once for both bands.
    EXPECT_EQ(check.GetPathComputations(), 2);

    // One band and one source.
    check.Rebuild(0, 1, 1);
    EXPECT_EQ(Lines(check, 0), (std::vector<std::string>{"1 S2 1 3->2 A S1"}));
    EXPECT_EQ(check.GetPathComputations(), 1);
    // No choice: no reports.
    check.Rebuild(0, -1, 0);
    EXPECT_TRUE(check.GetReports().empty());
}

TEST_F(ExpClfCheckTest, ReportTwoNeedsAnIndirectLinkFollowedByADirectOne) {
    f.MeasuredRunClf("Y", "W", 1e-3);
    const PathTable table = {
        // S1 -> Y is no direct connection, Y -> A is one: the other direct neighbours of Y
        // without a measured CLF are reported.
        {"S1", {{0, {{{"A-F", "Y-F", "S1-F", "<input>"}, 1.0}}}}},
        // Y -> A as a path's first link: the previous flag starts at 0, so nothing.
        {"S2", {{0, {{{"A-F", "Y-F"}, 1.0}}}}},
    };
    CExpClfCheck check(model);
    Prepare(check, table);
    check.Rebuild(1, 0, check.GetSources().GetCount());
    EXPECT_EQ(Lines(check, 1),
              (std::vector<std::string>{"0 S1 1 4->3->2 Y A A", "0 S1 1 4->3->2 Y A Z"}));
    EXPECT_EQ(check.CountReports(0), 0);
}

TEST_F(ExpClfCheckTest, ReportThreeListsTheNeighbourPairsWithoutAMeasuredClf) {
    // Measured pairs count in either order and in no particular band.
    f.MeasuredRunClf("B", "S1", {0.0, 0.0});
    CExpClfCheck check(model);
    Prepare(check, {});
    check.Rebuild(2, -1, -1);
    EXPECT_EQ(Lines(check, 2), (std::vector<std::string>{"A T", "A S1", "A S2", "A Y", "B T"}));
    EXPECT_EQ(check.GetPathComputations(), 0);
}

TEST(ExpClfCheckSides, NamesOfTheOtherSideAreMappedToTheProjectSide) {
    CHybridFixture f({500.0});
    f.Plate("T").Plate("N-L").Plate("N-R").Plate("S-R");
    f.Connect("N-R", "T").Connect("S-R", "N-R");
    f.networks = {"S-R", "N-R", "N-L"};  // more on the right
    CHSEAModelData* model = f.Build();
    f.AddResult(model, "S-R");
    CExpClfCheck check(model);
    check.Init();
    EXPECT_EQ(check.GetSide(), 1);
    EXPECT_EQ(check.SideMapped("X-L"), "X-R");
    EXPECT_EQ(check.SideMapped("X-R"), "X-R");
    EXPECT_EQ(check.SideMapped("X"), "X");
    check.m_strTarget = "T";
    check.SetPathSource([&](CHSEAResultData*, const CString&) {
        auto* p = new CHSEADominantPathData("T-F", 1, 1, nullptr);
        p->AddNode(0, 0, "N-L-F", 1.0);
        p->AddNode(0, 0, "S-L-F", 0.0);
        p->AddMarker(0, 0, DP_MARKER_INPUT, 0.0);
        return p;
    });
    check.Rebuild(0, 0, 0);
    EXPECT_EQ(Lines(check, 0), (std::vector<std::string>{"0 S-R 1 3->2 S-R N-R", "0 S-R 1 2->1 N-R T"}));
}

}  // namespace ExpClfCheckTest_cpp
