// The VDC result table of the experimental data.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "core/TreeNode.h"
#include "update/VDCOutput.h"
#include "update/VDCTestUtil.h"
#include "expsea/DAQCalculator.h"
#include "expsea/ExpCalcTestUtil.h"
#include "measure/ExpProject.h"

namespace VDCOutputTest_cpp {

// Every point far below the drive and distinct from the others: nothing is suspect, except the
// loudest non-driving point of a two-point source (it has no neighbour).
double Quiet(int i, int d, int x, int k, int h) {
    if (x == i) return k == d ? 1.0 : 0.1 / (k + 1);
    return 0.01 * (k + 1);
}

std::vector<std::string> Lines(const CString& text) {
    std::vector<std::string> lines;
    std::stringstream in(text.GetString());
    std::string line;
    while (std::getline(in, line, '\n')) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

} // namespace VDCOutputTest_cpp

TEST(VDCOutput, TableRowsColumnsAndVersion) {
    using namespace VDCOutputTest_cpp;
    vdctest::CFixture f("KelvorVdcOutput");
    vdctest::WriteText(f.folder / "vdc_params.txt", "#@VDC parameters 3\nS4=3\n");
    CDAQExperiment* pRun = f.AddRun(f.daq->AddExpSet(), 25, "A", "B", 3, 2, Quiet);
    pRun->SetExpID("CD001002-extra");
    // An ER experiment with more points: it widens the table but gets no rows.
    f.AddRun(f.daq->CreateExpSet("C"), 72, "C", "D", 4, 5, Quiet);

    CVDCOutput output(f.daq);
    output.Run();
    const std::vector<std::string> lines = Lines(output.GetText());
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(0u, lines[0].rfind("#@", 0));
    // The program's version text, not its version number.
    EXPECT_NE(std::string::npos, lines[0].find(" KELVOR2 2013B7 [VDC Output]")) << lines[0];
    EXPECT_EQ("Local Point Table", lines[3]);
    // A = 4 excitations (the ER run's source), B = 5 points.
    EXPECT_EQ(
        "Exp ID\tSrc Subsystem\tRes Subsystem\tSrc LP#\tLP#1\tLP#2\tLP#3\tLP#4\tLP#1\tLP#2\tLP#3\tLP#4\tLP#5",
        lines[4]);
    std::vector<std::string> rows(lines.begin() + 5, lines.end());
    rows.erase(std::remove(rows.begin(), rows.end(), std::string()), rows.end());
    ASSERT_EQ(5u, rows.size()); // three excitations of A, two of B
    const std::string strHead = std::string("CD001002 - ") + pRun->GetName().GetString();
    EXPECT_EQ(strHead + "\tA\tB\t1\to\to\to\t\to\to\t\t\t", rows[0]);
    // B has two points: its loudest non-driving point has no neighbour and ends suspect.
    EXPECT_EQ(strHead + "\tB\tA\t2\tx\to\t\t\to\to\to\t\t", rows[4]);
    for (const std::string& row : rows)
        EXPECT_EQ(3 + 4 + 5, std::count(row.begin(), row.end(), '\t')) << row;
    EXPECT_TRUE(output.GetUnreadList().empty());

    CTreeNode* pNode = f.daq->GetTreeNode()->GetNode("IMPORTED FILE\\VDC PARAMETERS", TRUE, FALSE, nullptr);
    ASSERT_NE(nullptr, pNode);
    ASSERT_EQ(1, pNode->GetChildCount());
    EXPECT_EQ("IMPORTED FILE VERSION", pNode->GetChild(0)->GetKey());
    EXPECT_EQ("VDC parameters 3", pNode->GetChild(0)->GetValue());
}

TEST(VDCOutput, UnreadExperimentsAndNoVersion) {
    using namespace VDCOutputTest_cpp;
    vdctest::CFixture f("KelvorVdcOutputUnread");
    // No velocity matrix and no .daq file.
    CDAQExperiment* pRun = f.AddRun(f.daq->AddExpSet(), 25, "A", "B", 2, 2);
    CVDCOutput output(f.daq);
    output.Run();
    ASSERT_EQ(1u, output.GetUnreadList().size());
    EXPECT_EQ(pRun->GetParent()->GetName() + " (" + pRun->GetName() + ")", output.GetUnreadList()[0]);
    // No experiment was checked: the version record is not touched.
    EXPECT_EQ(nullptr, f.daq->GetTreeNode()->GetNode("IMPORTED FILE\\VDC PARAMETERS", TRUE, FALSE, nullptr));
    EXPECT_EQ(5u, Lines(output.GetText()).size());
}

// An experiment without velocity matrix gets its rows from its measurement file: one per
// excitation of both sources, nothing unread, and the measured project read for them is
// released again.
TEST(VDCOutput, RowsFromTheMeasurementFile) {
    kvtest::CPairContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 2}, {"B", false, 2}});
    for (int i = 0; i < 2; i++)
        for (int e = 0; e < 2; e++) builder.AddExcitation(i, e, 1, kvtest::Flat());
    auto* pData = static_cast<CHSEADaqData*>(context.GetExperimentalData());
    CHSEAExp* pExp = expseatest::AddExp(pData->AddExpSet(), 25, "A", "B");
    CDAQExperiment* pRun = kvtest::AddRun(builder, pExp, 1, "Run");
    pRun->AddEnergy(1);
    ASSERT_TRUE(CDAQCalculator::SaveDAQFile(pRun));
    pRun->ReleaseProject();
    CVDCOutput output(pData);
    output.Run();
    EXPECT_TRUE(output.GetUnreadList().empty());
    const std::vector<std::string> lines = VDCOutputTest_cpp::Lines(output.GetText());
    // The header lines, then one row per excitation of the two sources.
    EXPECT_EQ(4, std::count_if(lines.begin(), lines.end(),
                               [](const std::string& s) { return s.rfind("CD001002 - Run\t", 0) == 0; }));
    EXPECT_EQ(nullptr, pRun->GetProject());
}
