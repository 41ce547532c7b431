// The error estimation of a subsystem: the ranks that the threshold keeps, the table of the
// leading paths with their errors against the source and TDLF flags, the share-weighted
// estimate, and the window that shows them.
#include <gtest/gtest.h>

#include <cmath>

#include "app/ExampleProject.h"
#include "core/GfxCalc.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAPowerContribution.h"
#include "support/ExampleMeasuredData.h"
#include "support/ScriptedHost.h"
#include "support/TestContext.h"
#include "update/ErrEstimation.h"
#include "update/dialogs/DlgErrEstimation.h"

namespace {

// The example's measured ratios; only WALL has a measured total DLF (its code with itself).
class EstimationMeasuredData : public kvtest::CExampleMeasuredData {
public:
    using CExampleMeasuredData::CExampleMeasuredData;
    BYTE IsConnected(LPCTSTR lpszSource, LPCTSTR lpszReceiver, int) override {
        return CString(lpszSource) == "WALL" && CString(lpszReceiver) == "WALL" ? 1 : 0;
    }
};

// Inflow powers into ROOM at one band (WALL, FLOOR, the input power, CEIL); the rates follow
// from them.
CHSEAPowerContribution* MakeContribution(CHSEASubsystemTable& table, int nBand, std::vector<double> powers) {
    auto* pContribution = new CHSEAPowerContribution("ROOM-", &table, nBand + 1, nullptr);
    for (int j = 0; j < static_cast<int>(powers.size()); j++)
        *pContribution->GetValuePtr(nBand, j, CHSEAPowerContribution::kindPower) = powers[static_cast<std::size_t>(j)];
    pContribution->CalcTotalsAndRates();
    return pContribution;
}

class ErrEstimation : public apptest::Project {
protected:
    void SetUp() override {
        Project::SetUp();
        context.onMessage = [](UINT, const CString&) {};
        project = MakeBase(Path("estimation.kvp"));
        project->AddChild(new EstimationMeasuredData(project, analytical->GetOctaveManager()));
        result = project->Create1WResult(hybrid, "FLOOR", FALSE, TRUE, FALSE, FALSE);
        ASSERT_NE(result, nullptr);
        for (const char* s : {"WALL-F", "FLOOR-F", "CEIL-F"}) table.Add(s);
    }
    // The error of a node against FLOOR as the result and the measured data give it.
    double NodeError(const char* name) {
        CHSEASubsystemTable one;
        one.Add(name);
        double calc = CGfxCalc::NoValue, exp = CGfxCalc::NoValue, err = CGfxCalc::NoValue;
        result->CalcModalEnergyError("FLOOR", &one, kBand, &calc, &exp, &err);
        return err;
    }
    // Paths into ROOM: rank 0 WALL <- CEIL <- FLOOR <- input, rank 1 FLOOR <- input (too short
    // for a node; WALL <- FLOOR <- input when not short), rank 2 as long as rank 0.
    CHSEADominantPathData* MakePaths(bool bShortSecond = true) {
        auto* pPaths = new CHSEADominantPathData("ROOM-", kBand + 1, 3, nullptr);
        *pPaths->GetFrequencyPtr(kBand) = 500.0;
        for (const char* s : {"WALL-F", "CEIL-F", "FLOOR-F"}) pPaths->AddNode(kBand, 0, s, 1.0);
        pPaths->AddMarker(kBand, 0, DP_MARKER_INPUT, 1.0);
        if (!bShortSecond) pPaths->AddNode(kBand, 1, "WALL-F", 1.0);
        pPaths->AddNode(kBand, 1, "FLOOR-F", 1.0);
        pPaths->AddMarker(kBand, 1, DP_MARKER_INPUT, 1.0);
        for (const char* s : {"WALL-F", "FLOOR-F", "FLOOR-F"}) pPaths->AddNode(kBand, 2, s, 1.0);
        pPaths->AddMarker(kBand, 2, DP_MARKER_INPUT, 1.0);
        return pPaths;
    }

    static constexpr int kBand = 2;
    CScriptedHost host;
    kvtest::CTestContext context;
    CHSEAProject* project = nullptr;
    CHSEAResultData* result = nullptr;
    CHSEASubsystemTable table;
};

TEST_F(ErrEstimation, TheThresholdKeepsTheLeadingInflows) {
    struct Case {
        std::vector<double> powers;
        int threshold;
        int ranks;
    };
    const Case cases[] = {
        {{85, 10, 5, 0}, 80, 1},   // the first share reaches it
        {{40, 30, 20, 10}, 80, 3}, // 40 + 30 + 20
        {{40, 30, 20, 10}, 70, 2}, // reached exactly
        // Shares of the larger outflow never reach it: one rank more than there are subsystems.
        {{20, 10, -60, 0}, 80, 4},
    };
    for (const Case& c : cases) {
        CErrEstimation estimation;
        estimation.SetPaths(nullptr, MakeContribution(table, kBand, c.powers));
        EXPECT_EQ(estimation.CountRanks(kBand, c.threshold), c.ranks) << c.powers[0] << " " << c.threshold;
    }
    CErrEstimation none;
    EXPECT_EQ(none.CountRanks(kBand, 80), -1);
    EXPECT_FALSE(none.Evaluate(result, "FLOOR", project->GetDAQData(FALSE), kBand, 80));
    EXPECT_EQ(none.EstimateError(), CGfxCalc::NoValue);
}

TEST_F(ErrEstimation, APathWithoutNodesAddsNothingAndLaterRanksStillCount) {
    CErrEstimation estimation;
    // Three ranks: WALL 40 %, FLOOR 30 %, the input 20 %. Every rank has nodes at first; the
    // sums start again from 0 when the second path has none.
    estimation.SetPaths(MakePaths(false), MakeContribution(table, kBand, {40, 30, 10, 20}));
    ASSERT_TRUE(estimation.Evaluate(result, "FLOOR", project->GetDAQData(FALSE), kBand, 80));
    ASSERT_GT(estimation.GetPathSum(1), 0.0);
    ASSERT_GT(estimation.GetPathSum(2), 0.0);
    estimation.SetPaths(MakePaths(), MakeContribution(table, kBand, {40, 30, 10, 20}));
    ASSERT_TRUE(estimation.Evaluate(result, "FLOOR", project->GetDAQData(FALSE), kBand, 80));
    ASSERT_EQ(estimation.GetRankCount(), 3);
    ASSERT_EQ(estimation.GetRowCount(), 4);
    ASSERT_EQ(estimation.GetColCount(), 10);

    // Headers and row labels.
    EXPECT_EQ(estimation.GetCell(0, 0), "500Hz");
    const char* headers[] = {"Rank #1", "Error", "TDLF", "Rank #2", "Error", "TDLF", "Rank #3", "Error", "TDLF"};
    for (int c = 1; c < 10; c++) EXPECT_EQ(estimation.GetCell(0, c), headers[c - 1]) << c;
    EXPECT_EQ(estimation.GetCell(1, 0), "1");
    EXPECT_EQ(estimation.GetCell(2, 0), "2");
    EXPECT_EQ(estimation.GetCell(3, 0), "   Total");

    // Rank 1: the path without its last two entries; CEIL has no measured ratio.
    const double wall = NodeError("WALL");
    ASSERT_NE(wall, CGfxCalc::NoValue);
    CString text;
    text.Format("%6.1f dB", wall);
    EXPECT_EQ(estimation.GetCell(1, 1), "WALL-F");
    EXPECT_EQ(estimation.GetCell(1, 2), text);
    EXPECT_EQ(estimation.GetCell(1, 3), "yes");
    EXPECT_EQ(estimation.GetCell(2, 1), "CEIL-F");
    EXPECT_EQ(estimation.GetCell(2, 2), "no");
    EXPECT_EQ(estimation.GetCell(2, 3), "no");
    text.Format("%6.1f dB", std::fabs(wall));
    EXPECT_EQ(estimation.GetCell(3, 2), text);

    // Rank 2 (FLOOR <- input) has no node before its last two entries: no rows, a sum of 0.
    for (int r = 1; r < 3; r++)
        for (int c = 4; c < 7; c++) EXPECT_EQ(estimation.GetCell(r, c), "") << r << "," << c;
    EXPECT_EQ(estimation.GetCell(3, 5), "   0.0 dB");
    EXPECT_EQ(estimation.GetPathSum(1), 0.0);
    // Rank 3 comes after it and is shown and weighed all the same.
    const double floor = NodeError("FLOOR");
    const bool bFloorMissing = floor == CGfxCalc::NoValue;
    EXPECT_EQ(estimation.GetCell(1, 7), "WALL-F");
    EXPECT_EQ(estimation.GetCell(2, 7), "FLOOR-F");
    const double dSum3 = std::fabs(wall) + (bFloorMissing ? 0.0 : std::fabs(floor));
    EXPECT_DOUBLE_EQ(estimation.GetPathSum(2), dSum3);
    EXPECT_EQ(estimation.GetMissingCount(), bFloorMissing ? 2 : 1);
    EXPECT_DOUBLE_EQ(estimation.GetLargestError(), std::max(std::fabs(wall), bFloorMissing ? 0.0 : std::fabs(floor)));
    EXPECT_DOUBLE_EQ(estimation.EstimateError(), 0.40 * std::fabs(wall) + 0.20 * dSum3);
}


// A table of paths that all end at once keeps its header row and its sum row apart.
TEST_F(ErrEstimation, ShortPathsOnlyLeaveTheHeaderAndTheSums) {
    auto* pPaths = new CHSEADominantPathData("ROOM-", kBand + 1, 1, nullptr);
    pPaths->AddMarker(kBand, 0, DP_MARKER_NO_INFLOW, 0.0);
    CErrEstimation estimation;
    estimation.SetPaths(pPaths, MakeContribution(table, kBand, {90, 10, 0, 0}));
    ASSERT_TRUE(estimation.Evaluate(result, "FLOOR", project->GetDAQData(FALSE), kBand, 80));
    ASSERT_EQ(estimation.GetRowCount(), 2);
    EXPECT_EQ(estimation.GetCell(0, 1), "Rank #1");
    EXPECT_EQ(estimation.GetCell(1, 0), "   Total");
    EXPECT_EQ(estimation.GetCell(1, 2), "");
    EXPECT_EQ(estimation.EstimateError(), 0.0);
}

// The window on the project's own paths: its title, the table at the band and its fields; a
// threshold out of range refreshes nothing.
TEST_F(ErrEstimation, TheWindowShowsTheRoomAndReportsToItsOwner) {
    CHSEANetwork* network = project->AddNetwork("FLOOR");
    ASSERT_NE(network, nullptr);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    CDlgErrEstimation dlg(project, network, "ROOM", &owner);
    ASSERT_TRUE(dlg.Create(CDlgErrEstimation::IDD, &owner));
    dlg.ShowWindow(SW_SHOW);
    // The title is the menu item's text without its dots.
    CString title;
    dlg.GetWindowText(title);
    EXPECT_EQ(title, "Error Estimation - ROOM/FLOOR");
    EXPECT_FALSE(dlg.IsExpanded());

    EXPECT_FALSE(dlg.SetResultData(nullptr, kBand));
    ASSERT_TRUE(dlg.SetResultData(result, kBand));
    const CErrEstimation& estimation = dlg.GetEstimation();
    ASSERT_GT(dlg.CountRanks(), 0);
    EXPECT_EQ(dlg.GetGrid().GetRows(), estimation.GetRowCount());
    EXPECT_EQ(dlg.GetGrid().GetCols(), 3 * dlg.CountRanks() + 1);
    CString top = result->GetOctaveManager() ? CGfxUtil::FormatFrequency(result->GetOctaveManager()->GetFrequency(kBand)) : "";
    EXPECT_EQ(dlg.GetGrid().GetTextMatrix(0, 0), top + "Hz");
    EXPECT_EQ(dlg.GetGrid().GetTextMatrix(estimation.GetRowCount() - 1, 0), "   Total");
    CString field;
    dlg.GetDlgItemText(CDlgErrEstimation::IDC_ESTIMATED_ERROR, field);
    CString expected;
    expected.Format("%6.1f", dlg.EstimateError());
    EXPECT_EQ(field, expected);

    // A threshold out of range reads nothing: the table stays.
    host.AnswerMessageBox(IDOK);
    CScriptedHost::SetText(dlg, CDlgErrEstimation::IDC_THRESHOLD, "0");
    EXPECT_FALSE(dlg.SetResultData(result, 0));
    EXPECT_EQ(dlg.GetBand(), kBand);
    CScriptedHost::SetText(dlg, CDlgErrEstimation::IDC_THRESHOLD, "80");
    dlg.DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace
