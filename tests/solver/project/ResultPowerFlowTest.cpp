// Power flows of a solved result: the power balance of every subsystem, net inflows of a pair,
// input contributions that add up to the energy, global-CLF inflows that agree with the solved
// Hybrid SEA model, and the dominant paths with their ranks, ties and end markers.
#include <gtest/gtest.h>

#include <cmath>

#include "ModelTestUtil.h"
#include "ResultTestUtil.h"
#include "core/ElementKinds.h"
#include "core/GfxCalc.h"
#include "core/HSEAClfFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "solver/GClfData.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/InputContribution.h"

using namespace result_test;
using namespace model_test;

namespace {

using ResultPowerFlowTest = ResultFixture;

TEST_F(ResultPowerFlowTest, PowerBalanceAndInputContributions) {
    AddImported({{"P1", 1, 10}, {"P2", 1, 10}, {"P3", 1, 10}, {"P4", 1, 10}, {"P5", 1, 10}, {"Room", 6, 30}});
    CSEAModelData* pModel = AddModel({"P1-F", "P2-F", "P3-F", "P4-F", "P5-F", "Room-"}, {100, 125, 160, 200});
    FillRandom(pModel, 3u);
    auto* pResult = new CHSEAResultData(pModel, "", "Set", project);
    project->AddChild(pResult);
    for (int b = 0; b < 4; ++b) {
        *pResult->GetInputPower(FALSE)->GetValuePtr(b, 0) = 1.0;
        *pResult->GetInputPower(FALSE)->GetValuePtr(b, 3) = 0.5 + b;
        *pResult->GetInputPower(FALSE)->GetValuePtr(b, 5) = b == 2 ? 0.0 : 0.2;  // a band without this source
    }
    ASSERT_TRUE(pResult->Update(FALSE));
    ExpectPowerBalance(pModel, pResult);

    // The energies by input source add up to the energy of the target.
    for (const char* target : {"P2-F", "Room-"}) {
        SCOPED_TRACE(target);
        CInputContribution* pContribution = pResult->CalcInputContribution(target, TRUE);
        ASSERT_NE(pContribution, nullptr);
        ASSERT_EQ(pContribution->GetSourceCount(), 3);
        for (int b = 0; b < 4; ++b) {
            double sum = 0.0;
            for (int j = 0; j < 3; ++j) sum += *pContribution->GetValuePtr(b, j, CInputContribution::kindEnergy);
            const double E = pResult->GetEnergy(target, b, FALSE);
            EXPECT_LE(RelativeDifference(sum, E), 1e-9);
            EXPECT_EQ(*pContribution->GetValuePtr(b, 3, CInputContribution::kindEnergy), sum);
        }
        EXPECT_EQ(*pContribution->GetValuePtr(2, 2, CInputContribution::kindEnergy), 0.0);
        // Asked again, the child is reused.
        EXPECT_EQ(pResult->CalcInputContribution(target, TRUE), pContribution);
    }
    // Per-source levels in the room.
    CMultiVectorFunction* pSpl = pResult->CalcInputContributionSpl("Room-", TRUE);
    ASSERT_NE(pSpl, nullptr);
    const double E = *pResult->CalcInputContribution("Room-", TRUE)->GetValuePtr(0, 0, CInputContribution::kindEnergy);
    EXPECT_NEAR(*pSpl->GetValuePtr(0, 0), 10 * std::log10(E * 343.0 * 343.0 * 1.21 / 30 / 4e-10), 1e-9);
    EXPECT_EQ(*pSpl->GetValuePtr(2, 2), CGfxCalc::NoValue);  // no energy from that source: no level
}

// A global CLF held by both the source's group and the common group: the solver matrix folds
// both in, and so do the inflows; the balance of the solved model holds.
TEST_F(ResultPowerFlowTest, GlobalClfInflowsAgreeWithTheSolvedModel) {
    AddImported({{"P1", 1, 10}, {"P2", 1, 10}, {"P3", 1, 10}});
    CSEAModelData* pBase = AddModel({"P1-F", "P2-F", "P3-F"}, {100, 125});
    for (int b = 0; b < 2; ++b) {
        for (int i = 0; i < 3; ++i) {
            SetModalDensity(pBase, b, i, 1.0 + i);
            AddDlf(pBase, b, i, 0.02);
        }
        Couple(pBase, b, 0, 1, 0.004);
        Couple(pBase, b, 1, 2, 0.003);
    }
    auto* pHybrid = new CHSEAModelData(pBase, project, 1, 0, FALSE, FALSE);
    project->AddChild(pHybrid);
    pHybrid->SetConnectionInfo(&project->GetSubsystemTable());
    CGClfData* pData = pHybrid->GetGClfData();
    ASSERT_NE(pData, nullptr);
    auto addClf = [&](CMElement* pContainer, double eta) {
        auto* f = new CHSEAClfFunction("", "P1-F", "P3-F", 2, pContainer, CGClfData::kIndirectClfID);
        for (int b = 0; b < 2; ++b) {
            *f->GetFrequencyPtr(b) = pHybrid->GetOctaveManager()->GetFrequency(b);
            *f->GetClfValuePtr(b, 0) = eta;
            *f->GetClfValuePtr(b, 1) = eta / 2;
        }
        pContainer->AddChild(f);
    };
    addClf(pData->GetCommonGroup(), 0.002);
    addClf(pData->CreateGroup("P1"), 0.001);
    pHybrid->Recompute();

    auto* pResult = new CHSEAResultData(pHybrid, "P1", "Unit", project);
    project->AddChild(pResult);
    ASSERT_TRUE(pResult->SetUnitInputPower("P1-F"));
    ASSERT_TRUE(pResult->SolveDirect(FALSE, nullptr));
    ExpectPowerBalance(pHybrid, pResult, false);

    // The partner's entry holds the global inflows of both containers.
    std::vector<double> global(4), net(4);
    pResult->CalcGlobalClfInflows(global.data(), 3, 2, 0);
    const double omega = d2Pi * 100;
    EXPECT_NEAR(global[0], omega * pResult->GetEnergy("P1-F", 0, FALSE) * 0.003, 1e-15);
    EXPECT_EQ(global[3], -global[0]);
    // Global CLFs make a pair connected for the result (code 16 or 17).
    EXPECT_NE(pResult->IsConnected("P1-F", "P3-F", 0) & 0x10, 0);
}

// Leak between cavities through the model's CLF excess spectra: the power contribution's leak
// column, and none for a structure.
TEST_F(ResultPowerFlowTest, LeakBetweenCavities) {
    AddImported({{"R1", 6, 10}, {"R2", 6, 20}, {"P", 1, 5}});
    CSEAModelData* pModel = AddModel({"R1-", "R2-", "P-F"}, {100});
    for (int i = 0; i < 3; ++i) {
        SetModalDensity(pModel, 0, i, 1.0);
        AddDlf(pModel, 0, i, 0.01);
    }
    Couple(pModel, 0, 0, 2, 0.001);
    Couple(pModel, 0, 1, 2, 0.001);
    pModel->SetConnectionInfo(&project->GetSubsystemTable());
    auto* pExcess = new CHSEAClfFunction("Excess", "R2-", "R1-", 1, pModel, kKindExcessClf);
    *pExcess->GetFrequencyPtr(0) = 100;
    *pExcess->GetClfValuePtr(0, 0) = 0.003;  // R2 -> R1
    *pExcess->GetClfValuePtr(0, 1) = 0.001;  // R1 -> R2
    pModel->AddChild(pExcess);
    auto* pResult = new CHSEAResultData(pModel, "", "R", project);
    project->AddChild(pResult);
    const double e[] = {2.0, 1.0, 0.5};
    for (int i = 0; i < 3; ++i) *pResult->GetModalEnergy(FALSE)->GetValuePtr(0, i) = e[i];
    CHSEAPowerContribution* pc = pResult->CalcPowerContribution("R1-", FALSE);
    ASSERT_NE(pc, nullptr);
    const double omega = d2Pi * 100;
    EXPECT_NEAR(*pc->GetValuePtr(0, 1, CHSEAPowerContribution::kindLeak), omega * (1.0 * 0.003 - 2.0 * 0.001), 1e-15);
    EXPECT_EQ(*pc->GetValuePtr(0, 2, CHSEAPowerContribution::kindLeak), 0.0);
    pc->ExternalRelease();
    pc = pResult->CalcPowerContribution("P-F", FALSE);
    EXPECT_EQ(*pc->GetValuePtr(0, 0, CHSEAPowerContribution::kindLeak), 0.0);
    pc->ExternalRelease();
}

// Three subsystems of modal density 1 with energies 1 and loss-factor entries set by hand, so
// that the net inflows are known: into B from X and from Y equally (a tie), X's own inflows all
// negative or nil, Y fed by its input.
class DominantPathTest : public ResultFixture {
protected:
    void SetUp() override {
        ResultFixture::SetUp();
        AddImported({{"B", 1, 1}, {"X", 1, 1}, {"Y", 1, 1}});
        model = AddModel({"B-F", "X-F", "Y-F"}, {100});
        for (int i = 0; i < 3; ++i) SetModalDensity(model, 0, i, 1.0);
        result = new CHSEAResultData(model, "", "R", project);
        project->AddChild(result);
        for (int i = 0; i < 3; ++i) *result->GetModalEnergy(FALSE)->GetValuePtr(0, i) = 1.0;
    }
    void SetMatrix(const double m[3][3]) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) *model->GetEtaMatrix(FALSE)->GetValuePtr(0, r, c) = m[r][c];
        model->SetConnectionInfo(&project->GetSubsystemTable());
    }
    std::vector<std::pair<std::string, int>> Path(CHSEADominantPathData* p, int nRank) {
        std::vector<std::pair<std::string, int>> nodes;
        for (int i = 0; i < p->GetPathLength(0, nRank); ++i)
            nodes.emplace_back(p->GetNodeName(0, nRank, i).str(), p->GetNodeMarker(0, nRank, i));
        return nodes;
    }
    CSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
};

TEST_F(DominantPathTest, TiesMarkersAndErrors) {
    // Inflow into a from i is ω (M[i][a] - M[a][i]) here; the input entry ω Σ_i M[a][i].
    const double m[3][3] = {{4.5, -2.0, -2.0}, {-1.0, 0.5, 0.0}, {-1.0, 0.0, 1.5}};
    SetMatrix(m);
    CHSEADominantPathData* p = result->CalcDominantPath("B-F", TRUE, -1);
    ASSERT_NE(p, nullptr);
    const double w = d2Pi * 100;
    const CString strInput = GetDominantPathMarkerText(DP_MARKER_INPUT);
    // The tie of X and Y goes to X, earlier in the table; the input comes third.
    EXPECT_EQ(Path(p, 0), (std::vector<std::pair<std::string, int>>{{"X-F", 0}, {GetDominantPathMarkerText(DP_MARKER_ERROR).str(), DP_MARKER_ERROR}}));
    EXPECT_EQ(Path(p, 1), (std::vector<std::pair<std::string, int>>{{"Y-F", 0}, {strInput.str(), DP_MARKER_INPUT}}));
    EXPECT_EQ(Path(p, 2), (std::vector<std::pair<std::string, int>>{{strInput.str(), DP_MARKER_INPUT}}));
    EXPECT_EQ(Path(p, 3), (std::vector<std::pair<std::string, int>>{{GetDominantPathMarkerText(DP_MARKER_NO_INFLOW).str(), DP_MARKER_NO_INFLOW}}));
    EXPECT_NEAR(*p->GetNodeValuePtr(0, 0, 0), w, 1e-12);
    EXPECT_NEAR(*p->GetNodeValuePtr(0, 2, 0), 0.5 * w, 1e-12);
    EXPECT_EQ(*p->GetNodeValuePtr(0, 0, 1), 0.0);  // X's largest inflow is 0: a dead end
    EXPECT_TRUE(p->IsError(0, 0));
    EXPECT_FALSE(p->IsLooped(0, 0));
    EXPECT_EQ(p->FindMarkedPath(0), 3);
    EXPECT_EQ(p->GetRankCount(), 6);  // two structures connected: three ranks each
    // The table page: ranks shown up to the no-inflow rank, the base on row 1.
    EXPECT_EQ(p->GetTableColCount(0), 7);
    EXPECT_EQ(p->GetTableRowCount(0), 4);
    EXPECT_EQ(p->GetCellText(0, 0, 0, 0), CString("100Hz"));
    EXPECT_EQ(p->GetCellText(0, 3, 0, 0), CString("Rank #2"));
    EXPECT_EQ(p->GetCellText(1, 1, 0, 0), CString("B-F"));
    EXPECT_EQ(p->GetCellText(2, 3, 0, 0), CString("Y-F"));
    EXPECT_EQ(p->GetCellText(3, 4, 0, 0), CString());  // no power beside the final marker
}

TEST_F(DominantPathTest, LoopBackToTheBase) {
    // A cycle B <- X <- Y <- B of non-reciprocal couplings.
    const double m[3][3] = {{3.5, -2.0, -1.0}, {-1.0, 3.5, -2.0}, {-2.0, -1.0, 3.5}};
    SetMatrix(m);
    CHSEADominantPathData* p = result->CalcDominantPath("B-F", FALSE, 0);
    ASSERT_NE(p, nullptr);
    const CString strLoop = GetDominantPathMarkerText(DP_MARKER_LOOP);
    EXPECT_EQ(Path(p, 0), (std::vector<std::pair<std::string, int>>{
                              {"X-F", 0}, {"Y-F", 0}, {"B-F", 0}, {strLoop.str(), DP_MARKER_LOOP}}));
    EXPECT_TRUE(p->IsLooped(0, 0));
    EXPECT_EQ(p->GetLoopedSubsystem(0, 0), CString("B-F"));
    EXPECT_EQ(*p->GetNodeValuePtr(0, 0, 3), *p->GetNodeValuePtr(0, 0, 2));
    EXPECT_EQ(p->FindMarkedPath(0), 2);
    p->ExternalRelease();
}

TEST_F(DominantPathTest, MarkersAreCodesNotTexts) {
    // A subsystem named like a marker text is a subsystem; a marker is known by its code.
    CHSEADominantPathData named("B-F", 1, 2, nullptr);
    named.AddNode(0, 0, GetDominantPathMarkerText(DP_MARKER_NO_INFLOW), 1.0);
    EXPECT_EQ(named.FindMarkedPath(0), 2);
    named.AddMarker(0, 1, DP_MARKER_NO_INFLOW, 0.0);
    EXPECT_EQ(named.FindMarkedPath(0), 1);

    const double m[3][3] = {{4.5, -2.0, -2.0}, {-1.0, 0.5, 0.0}, {-1.0, 0.0, 1.5}};
    SetMatrix(m);
    CHSEADominantPathData* p = result->CalcDominantPath("B-F", TRUE, -1);
    // Automation: ranks beyond the shown ones, names that are no subsystems.
    IDispatch* d = p->GetIDispatch(FALSE);
    ExpectErrors(d, {{"rank not shown", "AddPath", DISPATCH_METHOD, {L(0), L(3), S("X"), D(1.0)}, 3, 2},
                     {"no subsystem", "AddPath", DISPATCH_METHOD, {L(0), L(0), S("Nope"), D(1.0)}, 2, 3},
                     {"band", "PathLen", DISPATCH_PROPERTYGET, {L(1), L(0)}, 3, 1},
                     {"frequency", "OrderCount", DISPATCH_PROPERTYGET, {D(125.0)}, 2, 1},
                     {"text", "OrderCount", DISPATCH_PROPERTYGET, {S("x")}, 5, 1}});
    EXPECT_EQ(Get(d, "OrderCount", {D(100.0)}).Long(), 3);
    EXPECT_EQ(Get(d, "OrderCount").Long(), 6);
    EXPECT_EQ(Call(d, "IsError", {L(0), L(0)}).result.boolVal, VARIANT_TRUE);
    EXPECT_EQ(Call(d, "AddPath", {L(0), L(2), S("Y"), D(2.0)}).hr, S_OK);
    EXPECT_EQ(p->GetPathLength(0, 2), 2);
}

TEST(PowerContributionTest, TotalsRanksAndColours) {
    CHSEASubsystemTable* pTable = new CHSEASubsystemTable;
    for (const char* s : {"A-F", "B-F", "C-F", "D-F"}) pTable->Add(s);
    CHSEAPowerContribution pc("A-F", pTable, 2, nullptr);
    *pc.GetFrequencyPtr(0) = 100;
    *pc.GetFrequencyPtr(1) = 125;
    const double powers[5] = {0.0, 2.0, 2.0, -1.0, 0.5};  // the input column last
    for (int j = 0; j < 5; ++j) *pc.GetValuePtr(0, j, 0) = powers[j];
    *pc.GetValuePtr(0, 1, 1) = 0.5;  // leak of B
    pc.CalcTotalsAndRates();
    EXPECT_EQ(*pc.GetInflowTotalPtr(0), 4.5);
    EXPECT_EQ(*pc.GetOutflowTotalPtr(0), 1.0);
    EXPECT_EQ(pc.GetInflowIndex(0, 0), 1);  // the tie goes to the lower column
    EXPECT_EQ(pc.GetInflowIndex(0, 1), 2);
    EXPECT_EQ(pc.GetInflowIndex(0, 2), 4);
    EXPECT_EQ(pc.GetCellText(3, 1, 0, 0), GetDominantPathMarkerText(DP_MARKER_INPUT));
    EXPECT_EQ(pc.GetCellText(1, 2, 0, 2), CString("1.50E+00 + 5.00E-01"));
    EXPECT_EQ(pc.GetCellColor(1, 3, 0), 0x0000FF);  // step 15: red
    EXPECT_EQ(pc.GetCellColor(3, 3, 0), 0xFFCC00);  // a quarter of the top: step 3 (0, 204, 255)
    // A band of zeros: two rows, no colour; rates written by a client cannot reach past the scale.
    EXPECT_EQ(pc.GetTableRowCount(1), 2);
    *pc.GetValuePtr(0, 4, 2) = 1e9;
    EXPECT_EQ(pc.GetCellColor(3, 3, 0), 0x0000FF);
    *pc.GetValuePtr(0, 1, 2) = 0.0;
    EXPECT_EQ(pc.GetCellColor(1, 3, 0), 0);
    pTable->ExternalRelease();  // the contribution keeps its own reference
    EXPECT_EQ(pc.GetColumnName(2), CString("C-F"));
}

} // namespace
