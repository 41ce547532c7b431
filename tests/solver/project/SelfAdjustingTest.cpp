// The self-adjusting parameters of a Hybrid SEA model: the ratio table against the analytical
// model, its replacement when made again, and its application to a model made later from the
// tuned one.
#include "ModelTestUtil.h"
#include "support/TestContext.h"

#include <cmath>

#include "solver/ASEAModelData.h"
#include "solver/HSEAModelData.h"
#include "solver/UpdateLog.h"

using namespace model_test;

namespace {

// An analytical model of two plates and a room (Plate1 coupled to Plate2 and to the room) in
// two bands, and a Hybrid SEA model tuned from it: the CLF from Plate1 to Plate2 doubled, the
// total DLF of Plate1 times 1.5 and that of the room doubled.
class SelfAdjusting : public ProjectFixture {
protected:
    void SetUp() override {
        ProjectFixture::SetUp();
        context.onMessage = [this](UINT nID, const CString&) { messages.push_back(nID); };
        for (const char* name : {"Plate1", "Plate2", "Cav1"}) project->GetSubsystemTable().Add(name);
        analytical = new CASEAModelData(project);
        project->AddChild(analytical);
        FillModel(analytical, {"Plate1-F", "Plate2-F", "Cav1-"}, {500, 1000});
        Couple(analytical, "Plate1-F", "Plate2-F", 1e-3);
        Couple(analytical, "Plate1-F", "Cav1-", 2e-3);
        for (const char* s : {"Plate1-F", "Plate2-F", "Cav1-"}) Damp(analytical, s, 0.01);
        analytical->SetConnectionInfo(&project->GetSubsystemTable());
        tuned = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
        project->AddChild(tuned);
        auto* log = new CUpdateLog(tuned);
        for (int b = 0; b < 2; b++) {
            log->AddUpdate("Plate1-F", "Plate2-F", UPDATE_DIRECT_CLF, b, 2e-3);
            log->AddUpdate("Plate1-F", "Plate1-F", UPDATE_TOTAL_DLF, b, 1.5 * analytical->GetTotalDlf("Plate1-F", b));
            log->AddUpdate("Cav1-", "Cav1-", UPDATE_TOTAL_DLF, b, 2 * analytical->GetTotalDlf("Cav1-", b));
        }
        ASSERT_TRUE(tuned->ApplyUpdateLog(log));
    }
    static double W(double f) { return 0.1 / std::sqrt(f); }
    static double At(CHSEAMatrixFunction* P, int b, const char* row, const char* col) {
        return *P->GetValuePtr(b, P->GetRowIndex(row), P->GetColIndex(col));
    }
    int ParameterCount() {
        int n = 0;
        for (int i = 0; i < tuned->GetChildCount(); i++) n += tuned->GetChild(i)->GetID() == 41;
        return n;
    }

    kvtest::CTestContext context;
    std::vector<UINT> messages;
    CASEAModelData* analytical = nullptr;
    CHSEAModelData* tuned = nullptr;
};

TEST_F(SelfAdjusting, RatiosAgainstTheAnalyticalModel) {
    CHSEAMatrixFunction* P = tuned->CreateSelfAdjustingParameters();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->GetName(), "Self Adjusting Parameters");
    EXPECT_EQ(P->GetID(), 41);
    EXPECT_EQ(tuned->GetSelfAdjustingParameters(), P);
    const double f[2] = {500, 1000};
    for (int b = 0; b < 2; b++) {
        const double plate1 = 1.5 * analytical->GetTotalDlf("Plate1-F", b) /
                              (W(f[b]) - analytical->GetIntrinsicDlf("Plate1-F", b) + analytical->GetTotalDlf("Plate1-F", b));
        const double plate2 = analytical->GetTotalDlf("Plate2-F", b) /
                              (W(f[b]) - analytical->GetIntrinsicDlf("Plate2-F", b) + analytical->GetTotalDlf("Plate2-F", b));
        struct Case {
            const char *what, *row, *col;
            double expected;
        };
        const Case cases[] = {
            {"CLF Plate1 to Plate2, doubled", "Plate2-F", "Plate1-F", 2.0},
            {"CLF Plate2 to Plate1, as analytical", "Plate1-F", "Plate2-F", 1.0},
            {"CLF Plate1 to the room", "Cav1-", "Plate1-F", 1.0},
            {"unconnected pair", "Cav1-", "Plate2-F", 0.0},
            {"flexural: TDLF over w - IDLF + TDLF", "Plate1-F", "Plate1-F", plate1},
            {"flexural, untuned", "Plate2-F", "Plate2-F", plate2},
            {"acoustic: TDLF over TDLF", "Cav1-", "Cav1-", 2.0},
        };
        for (const Case& c : cases) EXPECT_NEAR(At(P, b, c.row, c.col), c.expected, 1e-12) << c.what << " band " << b;
    }
    EXPECT_TRUE(messages.empty());

    // Made again: the new table replaces the old one.
    CHSEAMatrixFunction* again = tuned->CreateSelfAdjustingParameters();
    EXPECT_EQ(ParameterCount(), 1);
    EXPECT_EQ(tuned->GetSelfAdjustingParameters(), again);
}

TEST_F(SelfAdjusting, ANewModelCarriesTheTuningOver) {
    ASSERT_NE(tuned->CreateSelfAdjustingParameters(), nullptr);
    // The analytical CLF from Plate1 to Plate2 halves (e.g. after a geometry change).
    CHSEAMatrixFunction* Ma = analytical->GetEtaMatrix(FALSE);
    for (int b = 0; b < 2; b++) *Ma->GetValuePtr(b, Ma->GetRowIndex("Plate2-F"), Ma->GetColIndex("Plate1-F")) *= 0.5;

    auto* next = new CHSEAModelData(tuned, project, 1, 0, FALSE, TRUE);
    project->AddChild(next);
    const double f[2] = {500, 1000};
    for (int b = 0; b < 2; b++) {
        EXPECT_NEAR(next->GetDirectClf("Plate1-F", "Plate2-F", b), 2 * analytical->GetDirectClf("Plate1-F", "Plate2-F", b),
                    1e-15);
        EXPECT_NEAR(next->GetDirectClf("Plate2-F", "Plate1-F", b), tuned->GetDirectClf("Plate2-F", "Plate1-F", b), 1e-15);
        const double P11 = At(tuned->GetSelfAdjustingParameters(), b, "Plate1-F", "Plate1-F");
        EXPECT_NEAR(next->GetTotalDlf("Plate1-F", b),
                    P11 * (W(f[b]) - analytical->GetIntrinsicDlf("Plate1-F", b) + analytical->GetTotalDlf("Plate1-F", b)),
                    1e-15);
        EXPECT_NEAR(next->GetTotalDlf("Cav1-", b), tuned->GetTotalDlf("Cav1-", b), 1e-15);
        // Plate2 had no tuning: creation and update are inverse for flexural names.
        EXPECT_NEAR(next->GetTotalDlf("Plate2-F", b), tuned->GetTotalDlf("Plate2-F", b), 1e-15);
    }
    // The model's options are back, and the change is one update log.
    EXPECT_EQ(next->m_nClfConstraint, 1);
    EXPECT_EQ(next->m_nDlfConstraint, 0);
    EXPECT_FALSE(next->m_bKeepReciprocity);
    ASSERT_EQ(next->GetUpdateLogCount(), 1);
    EXPECT_NE(next->GetUpdateLog(0)->GetComments().Find("Self adjusting"), -1);
}

TEST_F(SelfAdjusting, RatiosThatCannotBeFormedStayZero) {
    // The room's analytical total DLF is 0 in band 1: its ratio cannot be formed.
    CHSEAMatrixFunction* Ma = analytical->GetEtaMatrix(FALSE);
    const int c = Ma->GetColIndex("Cav1-");
    *Ma->GetValuePtr(1, c, c) = 0.0;
    CHSEAMatrixFunction* P = tuned->CreateSelfAdjustingParameters();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(At(P, 1, "Cav1-", "Cav1-"), 0.0);
    EXPECT_NEAR(At(P, 0, "Cav1-", "Cav1-"), 2.0, 1e-12);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], 8532u);

    // Without an analytical model there are no parameters.
    project->RemoveChild(analytical, TRUE);
    messages.clear();
    EXPECT_EQ(tuned->CreateSelfAdjustingParameters(), nullptr);
    EXPECT_EQ(messages, std::vector<UINT>{7016});
}

}  // namespace
