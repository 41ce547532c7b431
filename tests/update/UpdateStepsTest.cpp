// The manual update steps of one subsystem: partner ranking, guarded steps with their history
// and undo (mirror pairs included), typed edits, internal-CLF scaling, the direct-CLF rule from
// measured energy ratios and the commit as one update log.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "core/HSEAClfFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/SystemContext.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "support/HybridFixture.h"
#include "platform/ui/UiDefs.h"
#include "update/UpdateSteps.h"

using kvtest::CHybridFixture;

namespace {

// Steps that record the guarded updates asked for (and still make them) and answer questions.
class CRecordingSteps : public CUpdateSteps {
public:
    using CUpdateSteps::CUpdateSteps;
    struct Request {
        CString ss1, ss2;
        int type;
        double value;
    };
    std::vector<Request> requests;
    int answer = IDOK;
    BOOL ApplyGuardedUpdate(LPCTSTR a, LPCTSTR b, int nType, int nBand, double v, BOOL bRefresh, BOOL bShow) override {
        requests.push_back({a, b, nType, v});
        return CUpdateSteps::ApplyGuardedUpdate(a, b, nType, nBand, v, bRefresh, bShow);
    }
    int AskQuestion(UINT) override { return answer; }
};

// Recording steps with their partners listed and ranked at band 0.
class CRankedSteps : public CRecordingSteps {
public:
    CRankedSteps(CHSEAResultData* pResult, LPCTSTR lpszDonee, LPCTSTR lpszNetwork)
        : CRecordingSteps(pResult, lpszDonee, lpszNetwork) {
        CollectPartners(0);
        RankPartners(0);
    }
};

// The donee D (a plate with its in-plane fields D-E and D-S) joined to the plates A and B with
// equal outflow, to the cavity C with the largest and to the plate E that only couples into D
// (no CLF out of D); a global CLF from D to C. Every modal density is 1, so the CLFs back are
// those given.
struct DoneeFixture {
    explicit DoneeFixture(bool bSides = false) : f({500, 630}) {
        f.Plate("D", 1.0, 0.02).PlateField("D", "-E", 1.0, 0.02).PlateField("D", "-S", 1.0, 0.02);
        f.Plate("A", 1.0, 0.01).Plate("B", 1.0, 0.01).Cavity("C", 1.0, 0.005).Plate("E", 1.0, 0.01);
        for (const char* p : {"A", "B", "C", "E"}) f.Connect("D", p);
        f.Couple("D", "A", 1e-3).Couple("D", "B", 1e-3).Couple("D", "C", 4e-3).Clf("E", "D", 2e-3);
        if (bSides) {
            f.Plate("S-L", 1.0, 0.02).Plate("S-R", 1.0, 0.02).Connect("S-L", "C").Connect("S-R", "C");
            f.Couple("S-L", "C", 1e-3).Couple("S-R", "C", 3e-3);
        }
        model = f.Build();
        CHybridFixture::SetGlobalClf(model, "D-F", "C-", 5e-4);
        CHybridFixture::ConnectionsFromCouplings(model, f.GetProjectSubsystems());
        result = f.Result(model, "D-F");
    }
    // Every direct CLF, total DLF and global CLF value of the model.
    std::vector<double> Snapshot() const {
        std::vector<double> v;
        CHSEASubsystemTable* t = model->GetSubsystemTable();
        for (int b = 0; b < f.GetBandCount(); ++b)
            for (int i = 0; i < t->GetCount(); ++i) {
                v.push_back(model->GetTotalDlf(t->GetName(i), b));
                for (int j = 0; j < t->GetCount(); ++j)
                    if (i != j) v.push_back(model->GetDirectClf(t->GetName(i), t->GetName(j), b));
            }
        CGClfData* g = model->GetGClfData();
        for (int i = 0; g && i < g->GetChildCount(); ++i)
            if (auto* fn = dynamic_cast<CHSEAClfFunction*>(g->GetChild(i)))
                for (int b = 0; b < f.GetBandCount(); ++b) {
                    v.push_back(*fn->GetClfValuePtr(b, 0));
                    v.push_back(*fn->GetClfValuePtr(b, 1));
                }
        return v;
    }
    CHybridFixture f;
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
};

std::vector<std::string> RankedNames(const CUpdateSteps& s) {
    std::vector<std::string> names;
    for (int r = 0; r < s.GetPartnerCount(); ++r) names.push_back(s.GetPartner(r).str());
    return names;
}

TEST(UpdateStepsRanking, OrdersByOutflowKeepingTableOrderForTiesAndMissingLast) {
    DoneeFixture x;
    CUpdateSteps s(x.result, "D", "D");
    EXPECT_EQ(s.GetDonee(), CString("D-F"));
    s.CollectPartners(0);
    s.RankPartners(0);
    // C: 4e-3 direct + 5e-4 global; A and B tie (table order); E has no CLF out of D.
    EXPECT_EQ(RankedNames(s), (std::vector<std::string>{"C-", "A-F", "B-F", "E-F"}));
    EXPECT_EQ(s.FindRank("E-F"), 3);
    EXPECT_EQ(s.FindRank("X-F"), -1);
    s.CollectLimits(0);
    EXPECT_EQ(s.GetLimits().size(), 6u);
}

struct StepsFixture : DoneeFixture {
    explicit StepsFixture(bool bSides = false) : DoneeFixture(bSides), steps(result, "D-F", "D") {}
    BOOL Edit(int nRank, const char* first, const char* second = nullptr) {
        steps.m_bFirstEdited = first != nullptr;
        steps.m_bSecondEdited = second != nullptr;
        steps.m_strFirstValue = first ? first : "";
        steps.m_strSecondValue = second ? second : "";
        const BOOL b = steps.ApplyEdits(nRank, 0);
        steps.m_bFirstEdited = steps.m_bSecondEdited = FALSE;
        return b;
    }
    CRankedSteps steps;
};

TEST(UpdateStepsEdits, TypedEditsDoubleReplaceOrKeep) {
    StepsFixture x;
    const int a = x.steps.FindRank("A-F");
    ASSERT_TRUE(x.Edit(a, "*=2"));
    EXPECT_DOUBLE_EQ(x.model->GetDirectClf("D-F", "A-F", 0), 2e-3);
    ASSERT_TRUE(x.Edit(a, "1.5e-3"));
    EXPECT_DOUBLE_EQ(x.model->GetDirectClf("D-F", "A-F", 0), 1.5e-3);
    // An empty text keeps the value (a step that sets what is there).
    x.Edit(a, "");
    EXPECT_DOUBLE_EQ(x.model->GetDirectClf("D-F", "A-F", 0), 1.5e-3);
    // Neither field edited: nothing.
    EXPECT_FALSE(x.Edit(a, nullptr));
    EXPECT_FALSE(x.Edit(x.steps.GetPartnerCount(), "1e-3"));
}

TEST(UpdateStepsEdits, ThreeEditsOfOneClfCommitAsOneRecord) {
    StepsFixture x;
    const int a = x.steps.FindRank("A-F");
    for (const char* e : {"2e-3", "3e-3", "2.5e-3"}) ASSERT_TRUE(x.Edit(a, e));
    EXPECT_EQ(x.steps.GetStepCount(), 3);
    CUpdateLog* pLog = x.steps.BuildUpdateLog();
    int nOfPair = 0;
    for (int i = 0; i < pLog->GetUpdateCount(); ++i) {
        const UPDATE* u = pLog->GetUpdate(i);
        if (u->Name1 != "D-F" || u->Name2 != "A-F" || u->Type != UPDATE_DIRECT_CLF) continue;
        ++nOfPair;
        EXPECT_DOUBLE_EQ(u->OldValue, 1e-3);
        EXPECT_DOUBLE_EQ(u->NewValue, 2.5e-3);
    }
    EXPECT_EQ(nOfPair, 1);
    pLog->InternalRelease();

    // The commit hands it to the project, not applied again, and empties the history.
    ASSERT_TRUE(x.steps.Commit());
    ASSERT_EQ(x.f.modelUpdates.size(), 1u);
    EXPECT_FALSE(x.f.modelUpdates[0].second);  // kept without a recalculation of its own
    EXPECT_EQ(x.model->GetUpdateLogCount(), 1);
    EXPECT_TRUE(x.steps.GetHistory().empty());
    EXPECT_DOUBLE_EQ(x.model->GetDirectClf("D-F", "A-F", 0), 2.5e-3);
}

TEST(UpdateStepsEdits, DirectAndGlobalEditAreTwoStepsAndOneUndoRemovesTheGlobal) {
    StepsFixture x;
    const int c = x.steps.FindRank("C-");
    ASSERT_TRUE(x.Edit(c, "3e-3", "4e-4"));
    EXPECT_EQ(x.steps.GetStepCount(), 2);
    x.steps.UndoLastStep();
    EXPECT_DOUBLE_EQ(x.model->GetDirectClf("D-F", "C-", 0), 3e-3);
    EXPECT_DOUBLE_EQ(x.result->GetGlobalClf("D-F", "C-", 0, -1, "D"), 5e-4);
    x.steps.UndoLastStep();
    EXPECT_DOUBLE_EQ(x.model->GetDirectClf("D-F", "C-", 0), 4e-3);
}

TEST(UpdateStepsEdits, RefusedGlobalEditAppliesNeither) {
    StepsFixture x;
    CHybridFixture::SetMaxClf(x.model, "D-F", "C-", 1e-3);
    const auto before = x.Snapshot();
    const int c = x.steps.FindRank("C-");
    // The direct edit alone would pass; the global one is over the maximum.
    EXPECT_FALSE(x.Edit(c, "5e-4", "2e-3"));
    EXPECT_TRUE(x.steps.requests.empty());
    EXPECT_EQ(x.Snapshot(), before);
    // The fields show the model's values again.
    EXPECT_EQ(x.steps.m_strFirstValue.Left(3), CString("4.0"));
}

TEST(UpdateStepsGuard, TotalDlfStepThatLeavesNoInternalDlfIsRefused) {
    StepsFixture x;
    const auto before = x.Snapshot();
    // The outflow of D is 4e-3 + 2e-3 + 2e-3 (and its fields' CLFs): 5e-3 leaves no internal DLF.
    EXPECT_FALSE(x.Edit(-1, "5e-3"));
    EXPECT_GE(x.f.CountMessages(CUpdateSteps::IDS_IDLF_NOT_POSITIVE), 1);
    EXPECT_TRUE(x.steps.GetHistory().empty());
    EXPECT_EQ(x.Snapshot(), before);
}

TEST(UpdateStepsUndo, UndoAndUndoAllRestoreTheMirrorPair) {
    StepsFixture x(true);
    CRankedSteps side(x.result, "S-L", "S-L");
    const auto before = x.Snapshot();
    ASSERT_TRUE(side.ApplyGuardedUpdate("S-L-F", "C-", UPDATE_DIRECT_CLF, 0, 2e-3, FALSE, FALSE));
    // The model mirrored the change onto S-R, whose CLF was 3e-3.
    ASSERT_DOUBLE_EQ(x.model->GetDirectClf("S-R-F", "C-", 0), 2e-3);
    side.UndoLastStep();
    EXPECT_EQ(x.Snapshot(), before);

    ASSERT_TRUE(side.ApplyGuardedUpdate("S-L-F", "C-", UPDATE_DIRECT_CLF, 0, 2e-3, FALSE, FALSE));
    ASSERT_TRUE(side.ApplyGuardedUpdate("S-L-F", "", UPDATE_TOTAL_DLF, 0, 0.05, FALSE, FALSE));
    side.UndoAllSteps();
    EXPECT_TRUE(side.GetHistory().empty());
    EXPECT_EQ(x.Snapshot(), before);
    // A refused step on the side pair leaves both sides as they were.
    EXPECT_FALSE(side.ApplyGuardedUpdate("S-L-F", "", UPDATE_TOTAL_DLF, 0, 1e-4, FALSE, FALSE));
    EXPECT_EQ(x.Snapshot(), before);
}

TEST(UpdateStepsScaling, FactorOneMakesSixSteps) {
    StepsFixture x;
    EXPECT_FALSE(x.steps.ScaleInternalClfs(0.0, 0));
    x.steps.ScaleInternalClfs(1.0, 0);
    ASSERT_EQ(x.steps.requests.size(), 6u);
    const std::vector<std::pair<std::string, std::string>> order{{"D-E", "D-S"}, {"D-E", "D-F"}, {"D-S", "D-E"},
                                                                 {"D-S", "D-F"}, {"D-F", "D-E"}, {"D-F", "D-S"}};
    for (std::size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(x.steps.requests[i].ss1.str(), order[i].first);
        EXPECT_EQ(x.steps.requests[i].ss2.str(), order[i].second);
        EXPECT_EQ(x.steps.requests[i].type, UPDATE_INTERNAL_CLF);
    }
}

TEST(UpdateStepsScaling, AModelWithoutTheInPlaneFieldsIsLeftAlone) {
    CHybridFixture f({500});
    f.Plate("D").Plate("A").Connect("D", "A").Couple("D", "A", 1e-3);
    CHSEAModelData* pModel = f.Build();
    CHybridFixture::SetGlobalClf(pModel, "D-F", "A-F", 0.0);
    CHybridFixture::ConnectionsFromCouplings(pModel, f.GetProjectSubsystems());
    CRecordingSteps s(f.Result(pModel, "D-F"), "D", "D");
    EXPECT_FALSE(s.ScaleInternalClfs(2.0, 0));
    EXPECT_TRUE(s.requests.empty());
    EXPECT_TRUE(f.messages.empty());
}

// The direct-CLF rule on exact numbers: every modal density 1, D to A 0.25 and back 0.25, A's
// internal DLF 0.25 (so its total DLF is 0.5), energies 1 at D and 0.75 at A for the source D.
struct ErRuleFixture {
    explicit ErRuleFixture(double dMeasured) : f({500}) {
        f.Plate("D", 1.0, 0.5).Plate("A", 1.0, 0.25).Plate("E", 1.0, 0.25);
        f.Connect("D", "A").Connect("D", "E");
        f.Couple("D", "A", 0.25).Clf("E", "D", 0.1);
        f.MeasuredEnergyRatio("D", "A", dMeasured).MeasuredEnergyRatio("D", "E", 0.5);
        model = f.Build();
        CHybridFixture::SetGlobalClf(model, "D-F", "A-F", 0.0);
        CHybridFixture::ConnectionsFromCouplings(model, f.GetProjectSubsystems());
        result = f.Result(model, "D-F", {1.0, 0.75, 0.5});
    }
    CHybridFixture f;
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
};

TEST(UpdateStepsErRule, DirectRuleReducesAtJOneAndScalesAboveOne) {
    struct Case {
        double measured;
        double expected;
    };
    // J = (0.75 - m) x 0.5 / 0.25 / 1: m = 0.25 gives J = 1 (a CLF of 0), m = 0.125 gives 1.25.
    for (const Case& c : {Case{0.25, 0.0}, Case{0.125, 0.25 * 0.125 / 0.75}, Case{0.5, 0.25 * (1 - 0.5)}}) {
        ErRuleFixture x(c.measured);
        CRankedSteps s(x.result, "D", "D");
        s.UpdateClfFromEr(s.FindRank("A-F"), 0);
        ASSERT_EQ(s.requests.size(), 1u) << c.measured;
        EXPECT_EQ(s.requests[0].type, UPDATE_DIRECT_CLF);
        EXPECT_DOUBLE_EQ(s.requests[0].value, c.expected) << c.measured;
    }
}

// Known answer: plates D and A with power into D only, so that E_A / E_D = CLF / TDLF(A), A's
// total DLF being its internal 0.25 and the CLF 0.05 back to D. The measured ratio is that of a
// CLF of 0.1 with that total DLF; the rule reaches 0.1 from 0.05 in one step, and a second press finds the model already on the measured ratio and keeps
// it (the computed ratios follow the step made, not the result solved before it).
TEST(UpdateStepsErRule, DirectRuleTwiceKeepsTheMeasuredRatio) {
    CHybridFixture f({500});
    f.Plate("D", 1.0, 0.5).Plate("A", 1.0, 0.25).Connect("D", "A").Couple("D", "A", 0.05);
    f.MeasuredEnergyRatio("D", "A", 0.1 / 0.3);
    CHSEAModelData* model = f.Build();
    CHybridFixture::SetGlobalClf(model, "D-F", "A-F", 0.0);
    CHybridFixture::ConnectionsFromCouplings(model, f.GetProjectSubsystems());
    CHSEAResultData* result = f.Result(model, "D-F");
    CHSEAVectorFunction* power = result->GetInputPower(FALSE);
    ASSERT_NE(power, nullptr);
    *power->GetValuePtr(0, power->GetSubsystemIndex("D-F")) = 1.0;
    ASSERT_TRUE(result->SolveDirect(FALSE, nullptr));
    ASSERT_NEAR(result->GetEnergyRatio("D-F", "A-F", 0, FALSE), 0.05 / 0.3, 1e-12);
    CRankedSteps s(result, "D", "D");
    ASSERT_TRUE(s.UpdateClfFromEr(s.FindRank("A-F"), 0));
    ASSERT_TRUE(s.UpdateClfFromEr(s.FindRank("A-F"), 0));
    ASSERT_EQ(s.requests.size(), 2u);
    EXPECT_NEAR(s.requests[0].value, 0.1, 1e-12);
    EXPECT_NEAR(s.requests[1].value, 0.1, 1e-9);
    EXPECT_NEAR(s.GetClf("D-F", "A-F", 0), 0.1, 1e-9);
}

TEST(UpdateStepsErRule, DirectRuleRefusesWithoutClfOrMeasuredRatio) {
    ErRuleFixture x(0.25);
    CRankedSteps s(x.result, "D", "D");
    // D has no CLF to E: the rule would divide by 0.
    EXPECT_FALSE(s.UpdateClfFromEr(s.FindRank("E-F"), 0));
    EXPECT_EQ(x.f.CountMessages(CUpdateSteps::IDS_ER_RULE_NOT_DEFINED), 1);
    // The donee's own row and a pair without a measured ratio.
    EXPECT_FALSE(s.UpdateClfFromEr(-1, 0));
    x.f.GetMeasuredData()->ratios.clear();
    EXPECT_FALSE(s.UpdateClfFromEr(s.FindRank("A-F"), 0));
    EXPECT_EQ(x.f.CountMessages(CUpdateSteps::IDS_NO_MEASURED_ER), 1);
    EXPECT_TRUE(s.requests.empty());
}

// Two plates D and A and the cavity C, all of modal density 1, each with internal DLF 0.01; D
// and C coupled by 1e-3 both ways, D and A by 1e-3; the global CLF back from C to D is given.
// A global CLF x from D to C makes the band's matrix lose its positive determinant when
// (1e-3 + back) (1e-3 + x) grows past the diagonal product, and the energies turn negative.
struct NegativeEnergyFixture {
    explicit NegativeEnergyFixture(double dBack) : f({500}) {
        f.Plate("D", 1.0, 0.01).Plate("A", 1.0, 0.01).Cavity("C", 1.0, 0.01);
        f.Connect("D", "C").Connect("D", "A");
        f.Couple("D", "C", 1e-3).Couple("D", "A", 1e-3);
        f.MeasuredEnergyRatio("D", "C", 40.0);  // the estimate: 1e-3 x 40
        f.networks = {"D", "C", "A"};
        model = f.Build();
        CHybridFixture::SetGlobalClf(model, "D-F", "C-", 1e-6, dBack);
        CHybridFixture::ConnectionsFromCouplings(model, f.GetProjectSubsystems());
        result = f.Result(model, "D-F");
    }
    // Whether a solve with 1 W at each network leaves no negative modal energy.
    bool AllNetworksPositive() {
        for (const char* n : {"D-F", "C-", "A-F"}) {
            CHSEAResultData* r = f.Result(model, n);
            r->SetUnitInputPower(n);
            if (!r->SolveDirect(FALSE, nullptr) || r->CountNegativeModalEnergies(0, nullptr) > 0) return false;
        }
        return true;
    }
    CHybridFixture f;
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
};

TEST(UpdateStepsErRule, GlobalRuleHalvesUntilEveryNetworkIsPositive) {
    NegativeEnergyFixture x(0.02);
    CRankedSteps s(x.result, "D", "D");
    ASSERT_TRUE(s.UpdateGlobalClfFromEr(s.FindRank("C-"), 0));
    ASSERT_FALSE(s.requests.empty());
    EXPECT_DOUBLE_EQ(s.requests[0].value, 0.04);
    const double g = x.result->GetGlobalClf("D-F", "C-", 0, -1, "D");
    // The value kept is the last halving made, and every network solves without negative energy.
    EXPECT_DOUBLE_EQ(g, s.requests.back().value);
    EXPECT_LT(g, 0.04);
    EXPECT_TRUE(x.AllNetworksPositive());
    // Each halving starts from the value the networks before reached.
    for (std::size_t i = 1; i < s.requests.size(); ++i) EXPECT_DOUBLE_EQ(s.requests[i].value, s.requests[i - 1].value / 2);

    // Cancel at the question: nothing.
    NegativeEnergyFixture y(0.02);
    CRankedSteps t(y.result, "D", "D");
    t.answer = IDCANCEL;
    EXPECT_FALSE(t.UpdateGlobalClfFromEr(t.FindRank("C-"), 0));
    EXPECT_TRUE(t.requests.empty());
}

TEST(UpdateStepsErRule, GlobalRuleEndsWhenNoHalvingHelps) {
    // Back CLF 1: the energies stay negative whatever the global CLF from D.
    NegativeEnergyFixture x(1.0);
    CRankedSteps s(x.result, "D", "D");
    ASSERT_TRUE(s.UpdateGlobalClfFromEr(s.FindRank("C-"), 0));
    // The estimate and the bounded halvings of each of the three networks; the value reached is
    // the floor's last halving.
    EXPECT_LE(s.requests.size(), 1u + 3 * CUpdateSteps::kMaxHalvings);
    EXPECT_GE(s.requests.back().value, CUpdateSteps::kGlobalClfFloor);
    EXPECT_LT(s.requests.back().value / 2, CUpdateSteps::kGlobalClfFloor);
}

// The commit's recalculation: every result of the model is solved again by its own method with
// its own input powers (the multiple-input-power method is never asked for) and equals a direct
// solve of the changed model; an OK without steps recalculates too.
TEST(UpdateStepsCommit, ResultsAreSolvedAgainWithTheirOwnInputPowers) {
    StepsFixture x;
    ASSERT_TRUE(x.result->SetUnitInputPower("D-F"));
    CHSEAResultData* pSet = x.f.Result(x.model, "");
    pSet->SetAutoRecalc(TRUE);
    for (int b = 0; b < x.f.GetBandCount(); ++b) {
        *pSet->GetInputPower(FALSE)->GetValuePtr(b, pSet->GetInputPower(FALSE)->GetSubsystemIndex("D-F")) = 2.0;
        *pSet->GetInputPower(FALSE)->GetValuePtr(b, pSet->GetInputPower(FALSE)->GetSubsystemIndex("C-")) = 0.5;
    }
    int nMultiple = 0;
    x.f.onCreateMultipleInputPowers = [&](CHSEAData*, const int*, int) {
        ++nMultiple;
        return static_cast<int>(ISystemContext::kMultipleInputPowersNone);
    };
    for (CHSEAResultData* p : {x.result, pSet}) {
        p->SetMultiInputPowerCalc(FALSE);
        ASSERT_TRUE(p->Update(FALSE));
    }

    ASSERT_TRUE(x.Edit(x.steps.FindRank("A-F"), "*=4"));
    ASSERT_TRUE(x.steps.Commit());
    EXPECT_EQ(x.f.resultRecalcs, (std::vector<std::pair<CHSEAData*, BOOL>>{{x.model, FALSE}}));
    EXPECT_EQ(nMultiple, 0);
    for (CHSEAResultData* p : {x.result, pSet}) {
        EXPECT_TRUE(p->GetMultiInputPowerCalc());  // back on after each solve
        CHSEAResultData* pDirect = x.f.Result(x.model, "D-F");
        pDirect->GetInputPower(FALSE)->CopyValues(p->GetInputPower(FALSE));
        pDirect->SetMultiInputPowerCalc(FALSE);
        ASSERT_TRUE(pDirect->SolveDirect(FALSE, nullptr));
        CHSEAVectorFunction *E = p->GetModalEnergy(FALSE), *D = pDirect->GetModalEnergy(FALSE);
        for (int b = 0; b < x.f.GetBandCount(); ++b)
            for (UINT j = 0; j < E->GetSubsystemCount(); ++j) {
                const double e = *E->GetValuePtr(b, static_cast<int>(j)), d = *D->GetValuePtr(b, static_cast<int>(j));
                EXPECT_NEAR(e, d, 1e-12 * std::fabs(d)) << p->GetName().GetString() << " band " << b << " " << j;
            }
    }

    // OK without steps: an empty log is kept and the results are recalculated all the same.
    ASSERT_TRUE(x.steps.Commit());
    EXPECT_EQ(x.model->GetUpdateLogCount(), 2);
    EXPECT_EQ(x.f.resultRecalcs.size(), 2u);
    EXPECT_EQ(nMultiple, 0);
}

TEST(UpdateStepsCommit, RefusedCommitUndoesEveryStep) {
    StepsFixture x;
    const auto before = x.Snapshot();
    ASSERT_TRUE(x.Edit(x.steps.FindRank("A-F"), "2e-3"));
    x.f.onUpdateModel = [](CHSEAData*, CUpdateLog*, BOOL, BOOL) { return FALSE; };
    EXPECT_FALSE(x.steps.Commit());
    EXPECT_TRUE(x.f.resultRecalcs.empty());
    EXPECT_TRUE(x.steps.GetHistory().empty());
    EXPECT_EQ(x.Snapshot(), before);
}

} // namespace
