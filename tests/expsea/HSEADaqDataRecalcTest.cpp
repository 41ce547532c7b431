#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/MultiMatrixFunction.h"
#include "daq/Sensor.h"
#include "expsea/ExpCalcTestUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"

namespace HSEADaqDataRecalcTest_cpp {

// A run of the experiment over its first two names with the local points per slot, all
// switches on, used and holding results.
CDAQExperiment* AddRun(CHSEAExp* pExp, int nCode, std::vector<int> points) {
    auto* pRun = new CDAQExperiment(pExp->GetLastDAQNumber() + 1, pExp, 84);
    pRun->SetExpTypeCode(nCode);
    int nChannel = 1, nMax = 1;
    for (int s = 0; s < static_cast<int>(points.size()); s++) {
        pRun->SetSubsystemName(s, pExp->GetSubsystemName(s));
        CSensorGroup group;
        for (int l = 0; l < points[static_cast<size_t>(s)]; l++) {
            tagSENSORGROUPMEMBER m;
            m.strSensorID.Format("S%d", nChannel);
            m.nChannel = m.nBundle = nChannel++;
            group.AddMember(m);
        }
        pRun->SetSensorGroup(s, &group);
        nMax = std::max(nMax, points[static_cast<size_t>(s)]);
    }
    pRun->CreateDefaultOptions();
    pRun->GetOptions()->ResizeCalcLP(static_cast<int>(points.size()), nMax);
    pRun->GetOptions()->CalcLPOptions.Reset(1);
    pRun->BuildResultTables();
    pRun->AddEnergy(2);
    pRun->SetEnabled(TRUE);
    pExp->AddChild(pRun);
    pExp->EnableSerialNumber(pRun->GetSerialNumber());
    return pRun;
}

CHSEAExp* AddExp(CHSEADaqData* pData, const char* pszSource, int nKind, const char* a, const char* b) {
    CHSEAExpSet* pSet = pData->CreateExpSet(pszSource);
    return pSet->NewExperimentFromNames("Exp", nKind, a, b, "ID");
}

TEST(HSEADaqDataRecalc, RecalcDaqDataChecksItsArguments) {
    kvtest::CPairContext context;
    CHSEADaqData* pData = context.ExpData();
    const int switches[] = {1};
    double out[3] = {7.0, 7.0, 7.0};
    CString strMessage;
    EXPECT_FALSE(pData->RecalcDaqData("Z", switches, 1, "A", "B", out, 2, strMessage));
    EXPECT_EQ(CString("Invalid parameter(s)."), strMessage);
    EXPECT_EQ(0.0, out[0]);
    strMessage.Empty();
    EXPECT_FALSE(pData->RecalcDaqData("A", switches, 1, "A", "B", out, 3, strMessage));
    EXPECT_EQ(CString("Invalid parameter(s)."), strMessage);
    // No run matches: nothing is recalculated, and zeros are no answer.
    strMessage.Empty();
    EXPECT_FALSE(pData->RecalcDaqData("A-F", switches, 1, "A", "B", out, 2, strMessage));
    EXPECT_NE(-1, strMessage.Find("nothing was recalculated")) << strMessage.GetString();
}

// A short switch array changes only the first points; a run without the response keeps its
// switches; the changed run loses its results and, its file missing, is reported.
TEST(HSEADaqDataRecalc, ASwitchArrayChangesTheFirstPointsOfMatchingRuns) {
    kvtest::CPairContext context;
    CHSEADaqData* pData = context.ExpData();
    CDAQExperiment* pRun = AddRun(AddExp(pData, "A", 25, "A", "B"), 25, {3, 2});
    CDAQExperiment* pOther = AddRun(AddExp(pData, "C", 25, "A", "C"), 25, {3, 2});
    const int switches[] = {0};
    double out[2] = {};
    CString strMessage;
    EXPECT_FALSE(pData->RecalcDaqData("A", switches, 1, "A", "B", out, 2, strMessage));
    EXPECT_NE(-1, strMessage.Find("### File not found ###")) << strMessage.GetString();
    const CCalcLPOption& lp = pRun->GetOptions()->CalcLPOptions;
    EXPECT_EQ(0, lp.GetCalcLP(0, 0, 1, 1));  // source point 0 of A
    EXPECT_EQ(0, lp.GetCalcLP(1, 0, 0, 0));  // response point 0 of A
    EXPECT_EQ(1, lp.GetCalcLP(0, 1, 1, 0));
    EXPECT_EQ(1, lp.GetCalcLP(0, 2, 0, 2));
    EXPECT_EQ(1, lp.GetCalcLP(1, 1, 0, 1));
    EXPECT_EQ(0, pRun->GetChildCount());
    EXPECT_EQ(1, pOther->GetOptions()->CalcLPOptions.GetCalcLP(0, 0, 1, 1));
    EXPECT_EQ(1, pOther->GetChildCount());
}

TEST(HSEADaqDataRecalc, LocalPointCountComesFromTheFirstRunWithPoints) {
    kvtest::CPairContext context;
    CHSEADaqData* pData = context.ExpData();
    AddRun(AddExp(pData, "A", 25, "A", "B"), 25, {3, 0});
    AddRun(AddExp(pData, "C", 25, "C", "B"), 25, {1, 4});
    EXPECT_EQ(3, pData->GetLocalPointCount("A-F"));
    EXPECT_EQ(4, pData->GetLocalPointCount("B"));
    EXPECT_EQ(0, pData->GetLocalPointCount("Q"));
}

// The level of a run is 20 log10(p / 2e-5) per band; a run with a band at 0 is left out.
TEST(HSEADaqDataRecalc, TargetSplLeavesOutARunWithAZeroBand) {
    kvtest::CPairContext context;
    CHSEADaqData* pData = context.ExpData();
    CHSEAExp* pExp = AddExp(pData, "A", 75, "A", "B");
    const double pressures[2][2] = {{1.0, 2.0}, {0.0, 5.0}};
    for (const auto& p : pressures) {
        CDAQExperiment* pRun = AddRun(pExp, 75, {1, 1});
        CMultiVectorFunction* pResponse = pRun->AddLPFunction(2, "Response B", 1, 64);
        const int nAve = pResponse->GetSubsystemCount() - 1;
        for (int b = 0; b < 2; b++) *pResponse->GetValuePtr(b, nAve) = p[b];
    }
    double out[2] = {};
    ASSERT_TRUE(pData->GetTargetSpl("A", "B-F", out, 2, FALSE));
    EXPECT_NEAR(20.0 * std::log10(1.0 / 2e-5), out[0], 1e-9);
    EXPECT_NEAR(20.0 * std::log10(2.0 / 2e-5), out[1], 1e-9);
    EXPECT_FALSE(pData->GetTargetSpl("Q", "B", out, 2, TRUE));
}

}  // namespace HSEADaqDataRecalcTest_cpp

// The experiments with runs after their last marking, of one kind or of every kind.
TEST(HSEADaqDataRecalc, ExperimentsWithNewDataHoldRunsAfterTheirMark) {
    using namespace HSEADaqDataRecalcTest_cpp;
    kvtest::CPairContext context;
    CHSEADaqData* pData = context.ExpData();
    CHSEAExp* pER = AddExp(pData, "A", 72, "A", "B");
    CHSEAExp* pCD = pData->AddExpSet()->NewExperimentFromNames("CD", 25, "A", "C", "CD001003");
    AddRun(pER, 72, {1, 1});
    AddRun(pCD, 25, {1, 1});
    pCD->UpdateFolderSplitNumber();  // marked after its run
    std::vector<CHSEAExp*> list;
    EXPECT_EQ(1, pData->GetExperimentsWithNewData(-1, list));
    EXPECT_EQ(std::vector<CHSEAExp*>{pER}, list);
    list.clear();
    EXPECT_EQ(0, pData->GetExperimentsWithNewData(0, list));
    AddRun(pCD, 25, {1, 1});
    EXPECT_EQ(1, pData->GetExperimentsWithNewData(0, list));
    EXPECT_EQ(std::vector<CHSEAExp*>{pCD}, list);
}
