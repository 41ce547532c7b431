// The manual CLF/DLF update window, headless: the outflow bars and the rank list over ten
// partners, dragging bars (one step on release, the internal-DLF bar following, moves that would
// bring it to the axis minimum ignored, a click ending a drag), the internal-CLF table of a plate
// and its absence for a cavity, and OK and Cancel with what they tell the owner.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/OleVariant.h"
#include "platform/ui/UiDefs.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/HybridFixture.h"
#include "support/ScriptedHost.h"
#include "solver/dialogs/DlgEnergyCheck.h"
#include "update/dialogs/DlgUpdate.h"

using kvtest::CHybridFixture;

namespace {

// An owner that keeps the messages the window sends it.
class CUpdateOwner : public CWnd {
public:
    std::vector<std::pair<UINT, WPARAM>> received;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        if (message == CDlgUpdate::WM_UPDATE_REPORT || message == CDlgUpdate::WM_MODEL_CHANGED) {
            received.emplace_back(message, wParam);
            if (pResult) *pResult = 0;
            return TRUE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
    int Count(UINT message, WPARAM wParam) const {
        int n = 0;
        for (const auto& m : received) n += m.first == message && m.second == wParam;
        return n;
    }
};

// The plate D (with its in-plane fields) joined to ten plates P0 .. P9 whose CLFs from D fall
// with the index, and to the cavity C; every modal density 1.
struct WindowFixture {
    WindowFixture() : f({500, 630}) {
        f.Plate("D", 1.0, 0.05).PlateField("D", "-E", 1.0, 0.02).PlateField("D", "-S", 1.0, 0.02);
        f.Clf("D", "D", 2e-4);  // between the wave fields of D
        for (int i = 0; i < 10; ++i) {
            names.push_back("P" + std::to_string(i));
            f.Plate(names.back().c_str(), 1.0, 0.01).Connect("D", names.back().c_str());
            f.Couple("D", names.back().c_str(), 1e-3 * (10 - i));
        }
        f.Cavity("C", 1.0, 0.005).Connect("D", "C").Couple("D", "C", 5e-4);
        model = f.Build();
        CHybridFixture::SetGlobalClf(model, "D-F", "C-", 1e-4);
        CHybridFixture::ConnectionsFromCouplings(model, f.GetProjectSubsystems());
        result = f.Result(model, "D-F");
        EXPECT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    }
    ~WindowFixture() {
        if (dlg) {
            dlg->DestroyWindow();
            delete dlg;
        }
        owner.DestroyWindow();
    }
    CDlgUpdate& Open(const char* donee, const char* partner = "") {
        dlg = new CDlgUpdate(result, donee, nullptr, &owner);
        EXPECT_TRUE(dlg->Create(CDlgUpdate::IDD, &owner));
        dlg->ShowWindow(SW_SHOW);
        dlg->InitData(partner, 0);
        return *dlg;
    }
    // The graph's click on a point of a series.
    void Press(int nSeries, int nPoint) {
        COleVariant s(static_cast<LONG>(nSeries)), p(static_cast<LONG>(nPoint));
        dlg->OnOutflowSubsetPointClick(&s, &p);
    }
    void MoveTo(int nPoint, double y) {
        long px = 0, py = 0;
        ASSERT_TRUE(dlg->GetOutflowGraph().ConvGraphToPixel(nPoint + 1, y, &px, &py));
        dlg->OnOutflowMouseMove(1, 0, px, py);
    }
    float Bar(int nSeries, int nPoint) { return dlg->GetOutflowGraph().GetYData(nSeries, nPoint); }

    CScriptedHost host;
    CHybridFixture f;
    std::vector<std::string> names;
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = nullptr;
    CUpdateOwner owner;
    CDlgUpdate* dlg = nullptr;
};

TEST(UpdateDialog, ShowsEightBarsAndListsEveryPartner) {
    WindowFixture x;
    CDlgUpdate& dlg = x.Open("D", "P3");
    CPego& graph = dlg.GetOutflowGraph();
    ASSERT_EQ(graph.GetPoints(), 10);
    EXPECT_EQ(graph.GetPointLabels(0), CString("TDLF"));
    EXPECT_EQ(graph.GetPointLabels(1), CString("1"));
    EXPECT_EQ(graph.GetPointLabels(8), CString("8"));
    EXPECT_EQ(graph.GetPointLabels(9), CString("IDLF"));
    EXPECT_FLOAT_EQ(x.Bar(0, 1), 1e-2f);
    EXPECT_FLOAT_EQ(x.Bar(0, 9), static_cast<float>(x.model->GetIntrinsicDlf("D-F", 0)));
    // Rank list: the total-DLF row and all ten plates and the cavity.
    CListCtrl& ranks = dlg.GetRankList();
    ASSERT_EQ(ranks.GetItemCount(), 1 + dlg.GetSteps().GetPartnerCount());
    EXPECT_GE(dlg.GetSteps().GetPartnerCount(), 11);
    EXPECT_EQ(ranks.GetItemText(0, 1), CString("Total DLF"));
    EXPECT_EQ(ranks.GetItemText(1, 1), CString("P0-F"));
    EXPECT_EQ(ranks.GetItemText(10, 1), CString("P9-F"));
    // The partner named at opening is selected.
    EXPECT_EQ(dlg.GetSteps().m_nSelectedRank, dlg.GetSteps().FindRank("P3-F"));
}

TEST(UpdateDialog, DraggedClfBarIsOneStepAndMovesTheInternalDlfBar) {
    WindowFixture x;
    CDlgUpdate& dlg = x.Open("D");
    const float idlf = x.Bar(0, 9), clf = x.Bar(0, 2);
    x.Press(0, 2);
    ASSERT_TRUE(dlg.IsDragging());
    x.MoveTo(2, 1.5e-2);
    const float moved = x.Bar(0, 2);
    EXPECT_NEAR(moved, 1.5e-2, 1e-3);
    // The internal DLF bar goes down by what the CLF bar went up.
    EXPECT_NEAR(x.Bar(0, 9), idlf - (moved - clf), 1e-6);
    // Nothing is applied while moving.
    EXPECT_TRUE(dlg.GetSteps().GetHistory().empty());
    dlg.OnOutflowMouseUp(1, 0, 0, 0);
    EXPECT_EQ(dlg.GetSteps().GetStepCount(), 1);
    EXPECT_NEAR(x.model->GetDirectClf("D-F", "P1-F", 0), moved, 1e-6);
    EXPECT_EQ(x.owner.Count(CDlgUpdate::WM_MODEL_CHANGED, 1), 1);
    EXPECT_EQ(dlg.GetHistoryList().GetItemCount(), static_cast<int>(dlg.GetSteps().GetHistory().size()));
}

TEST(UpdateDialog, MoveToTheAxisMinimumIsIgnoredAndAClickEndsADrag) {
    WindowFixture x;
    CDlgUpdate& dlg = x.Open("D");
    const float tdlf = x.Bar(0, 0), idlf = x.Bar(0, 9);
    x.Press(0, 0);  // the total-DLF bar
    ASSERT_TRUE(dlg.IsDragging());
    // Lowering the total DLF by more than the internal DLF above the axis minimum: ignored.
    dlg.DragTo(tdlf - idlf + dlg.GetAxisMin() / 2);
    EXPECT_FLOAT_EQ(x.Bar(0, 0), tdlf);
    EXPECT_FLOAT_EQ(x.Bar(0, 9), idlf);
    dlg.DragTo(tdlf * 1.2);
    EXPECT_NE(x.Bar(0, 0), tdlf);
    // A click during the drag ends it; the release then applies nothing.
    const auto before = CHybridFixture::Bytes(x.model);
    x.Press(0, 0);
    EXPECT_FALSE(dlg.IsDragging());
    dlg.OnOutflowMouseUp(1, 0, 0, 0);
    EXPECT_EQ(dlg.GetSteps().GetStepCount(), 0);
    EXPECT_EQ(CHybridFixture::Bytes(x.model), before);
}

TEST(UpdateDialog, InternalClfTableOfAPlateAndNoneForACavity) {
    {
        WindowFixture x;
        CDlgUpdate& dlg = x.Open("D");
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CDlgUpdate::IDC_DETAILS, BN_CLICKED), 0);
        ASSERT_TRUE(dlg.IsExpanded());
        CMSFlexGrid& grid = dlg.GetInternalGrid();
        ASSERT_EQ(grid.GetRows(), 4);
        ASSERT_EQ(grid.GetCols(), 4);
        EXPECT_EQ(grid.GetTextMatrix(0, 1), CString("Flexure"));
        EXPECT_EQ(grid.GetTextMatrix(3, 0), CString("S"));
        for (long i = 1; i <= 3; ++i) EXPECT_EQ(grid.GetTextMatrix(i, i), CString("---"));
        EXPECT_EQ(grid.GetTextMatrix(2, 3).Left(4), CString("2.00"));
    }
    WindowFixture y;
    CDlgUpdate& cavity = y.Open("C");
    for (int nID : {CDlgUpdate::IDC_INTERNAL, CDlgUpdate::IDC_SCALE, CDlgUpdate::IDC_SCALE_APPLY})
        EXPECT_FALSE(cavity.GetDlgItem(nID)->IsWindowVisible()) << nID;
}

TEST(UpdateDialog, OkRecordsOneUpdateLogAndCancelAsksThenRestores) {
    WindowFixture x;
    CDlgUpdate& dlg = x.Open("D", "P0");
    CScriptedHost::SetText(dlg, CDlgUpdate::IDC_FIRST_VALUE, "*=2");
    CScriptedHost::Click(dlg, CDlgUpdate::IDC_APPLY);
    ASSERT_EQ(dlg.GetSteps().GetStepCount(), 1);
    EXPECT_DOUBLE_EQ(x.model->GetDirectClf("D-F", "P0-F", 0), 2e-2);
    CScriptedHost::SetText(dlg, CDlgUpdate::IDC_FIRST_VALUE, "1.5e-2");
    CScriptedHost::Click(dlg, CDlgUpdate::IDC_APPLY);
    EXPECT_EQ(dlg.GetHistoryList().GetItemCount(), 2);

    // Cancel asks; Cancel at the question keeps the window and the steps.
    x.host.AnswerMessageBox(IDCANCEL);
    dlg.OnCancel();
    EXPECT_EQ(x.owner.Count(CDlgUpdate::WM_UPDATE_REPORT, CDlgUpdate::kCancelled), 0);
    EXPECT_EQ(dlg.GetSteps().GetHistory().size(), 2u);
    x.host.AnswerMessageBox(IDOK);
    dlg.OnCancel();
    EXPECT_EQ(x.owner.Count(CDlgUpdate::WM_UPDATE_REPORT, CDlgUpdate::kCancelled), 1);
    EXPECT_DOUBLE_EQ(x.model->GetDirectClf("D-F", "P0-F", 0), 1e-2);
    EXPECT_TRUE(x.f.modelUpdates.empty());

    // OK: one update log through the project.
    WindowFixture y;
    CDlgUpdate& ok = y.Open("D", "P0");
    CScriptedHost::SetText(ok, CDlgUpdate::IDC_FIRST_VALUE, "*=2");
    CScriptedHost::Click(ok, CDlgUpdate::IDC_APPLY);
    CScriptedHost::Click(ok, IDOK);
    EXPECT_EQ(y.owner.Count(CDlgUpdate::WM_UPDATE_REPORT, CDlgUpdate::kCommitted), 1);
    ASSERT_EQ(y.f.modelUpdates.size(), 1u);
    EXPECT_FALSE(y.f.modelUpdates[0].second);  // kept; the results are recalculated after
    EXPECT_EQ(y.f.resultRecalcs, (std::vector<std::pair<CHSEAData*, BOOL>>{{y.model, FALSE}}));
    EXPECT_EQ(y.model->GetUpdateLogCount(), 1);
}

// OK without a step: the results are recalculated and the negative modal energies of the
// window's result are reported all the same.
TEST(UpdateDialog, OkWithoutStepsStillReportsNegativeEnergies) {
    WindowFixture x;
    // A global CLF back from the cavity far above its outflow leaves negative modal energies.
    CHybridFixture::SetGlobalClf(x.model, "D-F", "C-", 1e-4, 1.0);
    ASSERT_TRUE(x.result->SetUnitInputPower("D-F"));
    ASSERT_TRUE(x.result->Update(FALSE));
    ASSERT_GT(x.result->CountNegativeModalEnergies(0, nullptr), 0);
    CDlgUpdate& dlg = x.Open("D");
    x.host.OnDialog(CDlgEnergyCheck::IDD, [](CWnd& check) { static_cast<CDialog&>(check).EndDialog(IDOK); });
    dlg.OnOK();  // the button itself is enabled only with steps
    EXPECT_EQ(x.f.resultRecalcs.size(), 1u);
    const std::vector<UINT> shown = x.host.DialogsShown();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), static_cast<UINT>(CDlgEnergyCheck::IDD)), 1);
    EXPECT_EQ(x.owner.Count(CDlgUpdate::WM_UPDATE_REPORT, CDlgUpdate::kCommitted), 1);
}

TEST(UpdateDialog, CancelWithoutStepsClosesWithoutAQuestion) {
    WindowFixture x;
    CDlgUpdate& dlg = x.Open("D");
    dlg.OnCancel();
    EXPECT_TRUE(x.host.MessageBoxes().empty());
    EXPECT_EQ(x.owner.Count(CDlgUpdate::WM_UPDATE_REPORT, CDlgUpdate::kCancelled), 1);
}

} // namespace
