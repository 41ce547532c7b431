// The second velocity-data consistency check: its process log, its side decisions and the
// switches it writes.
#include <gtest/gtest.h>

#include <regex>

#include "update/VDC2.h"
#include "update/VDCTestUtil.h"

namespace VDC2Test_cpp {

// Plate A (3 points) struck at its first point drives B's first point 4 times the driving
// velocity in band 0 and twice in the others; B's other points are quiet, A's other points too.
// Every other excitation of A has B's first point loudest as well. B's excitations are plain.
double LoudResponse(int i, int d, int x, int k, int h) {
    if (i == 0 && x == 0) return k == d ? 1.0 : (k == 1 ? 0.1 : 0.11);
    if (i == 0 && x == 1) {
        if (k == 0) return d == 0 ? (h == 0 ? 4.0 : 2.0) : 0.5;
        return k == 1 ? 0.02 : 0.025;
    }
    if (x == 1) return k == d ? 1.0 : 0.5;
    return 0.01;
}

bool Contains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& s : lines)
        if (s.find(text) != std::string::npos) return true;
    return false;
}

BYTE Switch(CDAQExperiment* pRun, int s, int p, int r, int q) {
    return pRun->GetOptions()->CalcLPOptions.GetCalcLP(s, p, r, q);
}

} // namespace VDC2Test_cpp

TEST(VDC2, LogAndDecisionsOfAPair) {
    using namespace VDC2Test_cpp;
    vdctest::CFixture f("KelvorVdc2Pair");
    f.context.projectPathName = CString("/projects/demo.orv");
    CDAQExperiment* pRun = f.AddRun(f.daq->AddExpSet(), 25, "A", "B", 3, 2, LoudResponse);
    pRun->GetOptions()->IPMI[1] = 1;
    // Hand-made exclusions that the check overwrites.
    pRun->GetOptions()->CalcLPOptions.SetCalcLP(1, 0, 1, 1, 0);

    const DWORD nBefore = CVDC2::GetTraceSequence();
    CVDC2 check(nullptr);
    tagVDC2INPUT input;
    input.pBands = &f.bands;
    input.list.Add(pRun->GetParent());
    ASSERT_EQ(1, check.SetInput(&input));
    ASSERT_EQ(1, check.Run());
    ASSERT_EQ(1u, check.GetPairs().size());
    const CVDC2::CPair::Flags& flags = check.GetPairs()[0]->GetFlags();
    // R(7) marks B's first point for A's first excitation only.
    EXPECT_EQ((std::vector<BYTE>{0, 1}), flags[0][0][1]);
    EXPECT_EQ((std::vector<BYTE>{1, 1, 1}), flags[0][0][0]);
    // The indirectly measured source keeps every flag.
    for (const auto& excitation : flags[1])
        for (const auto& points : excitation)
            for (BYTE b : points)
                EXPECT_EQ(1, b);
    ASSERT_EQ(1, check.Apply());
    EXPECT_EQ(0, Switch(pRun, 0, 0, 1, 0));
    EXPECT_EQ(1, Switch(pRun, 0, 1, 1, 0));
    EXPECT_EQ(1, Switch(pRun, 1, 0, 1, 1));

    // The log: in the dated folder, named by the sanitised parent and run names.
    const std::vector<std::filesystem::path> logs = f.FilesBelow("_vdc2_");
    ASSERT_EQ(1u, logs.size());
    const std::string strExpected =
        SanitizeFileName(pRun->GetParent()->GetName() + "_" + pRun->GetName()).GetString();
    EXPECT_EQ(strExpected + ".txt", logs[0].filename().string());
    const std::vector<std::string> lines = vdctest::ReadLines(logs[0]);
    ASSERT_GT(lines.size(), 10u);
    EXPECT_EQ("PROJECT FILE:\t/projects/demo.orv", lines[0]);
    EXPECT_EQ("SS1:\tA", lines[5]);
    EXPECT_TRUE(Contains(lines, "##### velocity data #####"));
    EXPECT_TRUE(Contains(lines, "A - LP#1\tA - LP#1\tA - LP#2\tA - LP#3\tB - LP#1\tB - LP#2"));
    EXPECT_TRUE(Contains(lines, "500\t1.000000e+000\t1.000000e-001"));
    EXPECT_TRUE(Contains(lines, "##### process log ##### (i=0)"));
    EXPECT_TRUE(Contains(lines, "R(7)\tgo to yes"));
    EXPECT_TRUE(Contains(lines, "(5)\tss=2\tindirect=yes"));
    EXPECT_FALSE(Contains(lines, "(6)\tss=2"));
    EXPECT_TRUE(Contains(lines, "[src ss]\t[src lp]\t[res ss]\t[res lp]\t[result]"));
    EXPECT_TRUE(Contains(lines, "A\t1\tB\t1\t0"));
    const std::regex trace("^[0-9a-f]{8}\t[0-9a-f]{8}\t[0-9]{5}\t.*");
    int nTraces = 0;
    for (const std::string& s : lines)
        nTraces += std::regex_match(s, trace);
    EXPECT_GT(nTraces, 20);
    // The sequence numbers go on across runs.
    EXPECT_GT(CVDC2::GetTraceSequence(), nBefore + static_cast<DWORD>(nTraces) - 1);
}

// A source subsystem whose only point is the one struck: the source side reaches S(3), which
// answers yes with no other point to compare, and changes nothing.
TEST(VDC2, ASourceWithOnlyItsDrivingPointEndsAtS3) {
    using namespace VDC2Test_cpp;
    vdctest::CFixture f("KelvorVdc2OnePoint");
    const auto velocity = [](int, int d, int x, int k, int) { return x == 0 || k == d ? 1.0 : 0.5; };
    CDAQExperiment* pRun = f.AddRun(f.daq->AddExpSet(), 25, "A", "B", 1, 2, velocity);
    CVDC2 check(nullptr);
    tagVDC2INPUT input;
    input.pBands = &f.bands;
    input.list.Add(pRun->GetParent());
    ASSERT_EQ(1, check.SetInput(&input));
    ASSERT_EQ(1, check.Run());
    ASSERT_EQ(1u, check.GetPairs().size());
    EXPECT_EQ((std::vector<BYTE>{1}), check.GetPairs()[0]->GetFlags()[0][0][0]);
    const std::vector<std::filesystem::path> logs = f.FilesBelow("_vdc2_");
    ASSERT_EQ(1u, logs.size());
    const std::vector<std::string> lines = vdctest::ReadLines(logs[0]);
    EXPECT_TRUE(Contains(lines, "S(2)\tlp=0\tmax sum resp="));
    EXPECT_TRUE(Contains(lines, "S(3)\tnum of src lps=0(exclude src lp)"));
    EXPECT_TRUE(Contains(lines, "S(3)\tgo to yes"));
    EXPECT_FALSE(Contains(lines, "S(4)\t>>>"));
}

TEST(VDC2, BandWeights) {
    vdctest::CFixture f("KelvorVdc2Weights", {1000.0, 1250.0, 2500.0, 6300.0});
    CVDC2::CPair pair(nullptr, nullptr);
    CVDC2::CContext context{&f.bands, &pair, 0, 0, 0};
    CVDC2::CBase side(context);
    EXPECT_EQ(1.0, side.GetWeight(0));
    EXPECT_EQ(0.5, side.GetWeight(1));
    EXPECT_EQ(0.1, side.GetWeight(2));
    EXPECT_EQ(1.0, side.GetWeight(3));
    // Outside the bands the frequency is 0.
    EXPECT_EQ(1.0, side.GetWeight(9));
}

TEST(VDC2, NothingQualifies) {
    using namespace VDC2Test_cpp;
    vdctest::CFixture f("KelvorVdc2None");
    CHSEAExpSet* pSet = f.daq->AddExpSet();
    CDAQExperiment* pDisabled = f.AddRun(pSet, 25, "A", "B", 2, 2, LoudResponse);
    pDisabled->SetEnabled(FALSE);
    CDAQExperiment* pNoMatrix = f.AddRun(pSet, 25, "A", "C", 2, 2);
    pNoMatrix->GetOptions()->CalcLPOptions.SetCalcLP(0, 0, 1, 0, 0);
    CDAQExperiment* pOtherKind = f.AddRun(pSet, 24, "B", "C", 2, 2, LoudResponse);

    CVDC2 check("");
    tagVDC2INPUT input;
    input.pBands = &f.bands;
    for (CDAQExperiment* p : {pDisabled, pNoMatrix, pOtherKind})
        input.list.Add(p->GetParent());
    check.SetInput(&input);
    EXPECT_EQ(0, check.Run());
    EXPECT_EQ(0, Switch(pNoMatrix, 0, 0, 1, 0));
    EXPECT_TRUE(f.FilesBelow("_vdc2_").empty());

    // An element that is no SEA experiment, and no input at all.
    tagVDC2INPUT wrong;
    wrong.list.Add(pNoMatrix);
    check.SetInput(&wrong);
    EXPECT_EQ(0, check.Run());
    EXPECT_EQ(0, check.SetInput(nullptr));
}
