// The loop table of a Hybrid SEA model and the model merge dialog, driven by control id.
#include <gtest/gtest.h>

#include <set>

#include "app/ExampleProject.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "app/ModelWindows.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/UserInput.h"
#include "core/HSEAMatrixFunction.h"
#include "core/OctaveManager.h"
#include "solver/HSEADominantPathData.h"
#include "solver/dialogs/DlgLoopTable.h"
#include "solver/dialogs/DlgMergeSeaModel.h"
#include "solver/dialogs/RingExample.h"
#include "support/ScriptedHost.h"

namespace {

using apptest::Project;

class LoopTable : public Project {
protected:
    void SetUp() override {
        Project::SetUp();
        project = MakeBase(Path("loops.kvp"));
        // The circulation is put into the model before the connections are set and the model is
        // solved, so that the result already contains the ring.
        MakeCirculation(hybrid);
        hybrid->SetConnectionInfo(&project->GetSubsystemTable());
        result = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
        // A fatal failure here skips the test body but not TearDown, which therefore checks hybrid
        // before using it.
        ASSERT_NE(result, nullptr);
    }
    void TearDown() override {
        // The table is a window that stays open beside the test and belongs to the model, so it is
        // closed before the project is taken down.
        if (hybrid) hybrid->CloseLoopTable();
        Project::TearDown();
    }
    CScriptedHost host;
    CHSEAProject* project = nullptr;
    CHSEAResultData* result = nullptr;
};

TEST_F(LoopTable, ListsTheLoopsOfARingOfThreeSubsystems) {
    ASSERT_TRUE(hybrid->ShowLoopTable(nullptr));
    // ShowLoopTable returns while the window stays open, so no script is queued; the window is
    // looked up by its model and kind and driven directly.
    auto* dlg = static_cast<CDlgLoopTable*>(CModelWindows::Find(hybrid, EModelWindow::LoopTable));
    ASSERT_NE(dlg, nullptr);
    CString source, target;
    dlg->GetDlgItemText(CDlgLoopTable::IDC_SOURCE, source);
    EXPECT_EQ(source, "FLOOR-F");
    // Source and target are now the same subsystem, which turns the paths listed into loops.
    CScriptedHost::SelectText(*dlg, CDlgLoopTable::IDC_TARGET, "FLOOR-F");
    dlg->GetDlgItemText(CDlgLoopTable::IDC_TARGET, target);
    ASSERT_EQ(target, "FLOOR-F");
    CMSFlexGrid& grid = dlg->GetGrid();
    const int bands = hybrid->GetBandCount();
    // One column for the rank labels besides the bands, and below it one heading row besides 20
    // ranks.
    ASSERT_EQ(grid.GetCols(), bands + 1);
    ASSERT_EQ(grid.GetRows(), 21);
    for (int b = 0; b < bands; b++) {
        EXPECT_EQ(grid.GetTextMatrix(1, b + 1), "FLOOR-F") << "band " << b;
        // The input power follows; the loop alone carries more than 80 % of the inflow.
        EXPECT_EQ(grid.GetTextMatrix(2, b + 1), "") << "band " << b;
    }
    EXPECT_EQ(grid.GetTextMatrix(0, 1), "100Hz");
    EXPECT_EQ(grid.GetTextMatrix(20, 0), "Rank 20");

    // Ctrl+C in the grid copies the selection.
    grid.SetRow(1);
    grid.SetCol(1);
    grid.SetRowSel(1);
    grid.SetColSel(2);
    CString text;
    ASSERT_TRUE(dlg->WriteSelection(text));
    // The text carries the band headings and the rank label of the selected cells, although row 0
    // and column 0 are not part of the selection.
    EXPECT_EQ(text, "Loop Table:\t" + result->GetName() +
                        "\r\nSource:\tFLOOR-F\r\nTarget:\tFLOOR-F\r\n\t100Hz\t125Hz\r\nRank 1\tFLOOR-F\tFLOOR-F\r\n");
    dlg->SendMessage(WM_COMMAND, ID_EDIT_COPY);
    EXPECT_EQ(host.Clipboard(), text);
    // A selection dragged from the lower right to the upper left gives the headers only.
    grid.SetRowSel(0);
    grid.SetColSel(0);
    ASSERT_TRUE(dlg->WriteSelection(text));
    EXPECT_EQ(text.Right(4), "\r\n\r\n");

    // The close box: the model closes the table.
    dlg->SendMessage(WM_CLOSE);
    // The window is gone after this, so dlg must not be used again. TearDown calls CloseLoopTable
    // once more, with the table already closed.
    EXPECT_EQ(CModelWindows::Find(hybrid, EModelWindow::LoopTable), nullptr);
}

TEST_F(LoopTable, ModelWithoutResultsGivesEmptyCombos) {
    CHSEAModelData* other = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    project->AddChild(other);
    ASSERT_TRUE(other->ShowLoopTable(nullptr));
    auto* dlg = static_cast<CDlgLoopTable*>(CModelWindows::Find(other, EModelWindow::LoopTable));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(static_cast<CComboBox*>(dlg->GetDlgItem(CDlgLoopTable::IDC_SOURCE))->GetCount(), 0);
    CString text;
    EXPECT_FALSE(dlg->WriteSelection(text));
    // TearDown closes the table of hybrid only, so the one of this second model is closed here.
    other->CloseLoopTable();
}

TEST_F(LoopTable, MergeDialogNeedsTwoModelsAndABand) {
    CHSEAModelData* other = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    project->AddChild(other);
    CMElementList candidates;
    project->CollectByID(kKindHybridModel, candidates, 1);
    host.OnDialog(CDlgMergeSeaModel::IDD, [&](CWnd& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        auto* target = static_cast<CComboBox*>(dlg.GetDlgItem(CDlgMergeSeaModel::IDC_TARGET));
        EXPECT_EQ(target->GetCount(), 2);  // the analytical model is no candidate
        CScriptedHost::Select(dlg, CDlgMergeSeaModel::IDC_TARGET, 0);
        CScriptedHost::Select(dlg, CDlgMergeSeaModel::IDC_SOURCE, 0);
        auto* bands = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgMergeSeaModel::IDC_BANDS));
        ASSERT_EQ(bands->GetItemCount(), hybrid->GetBandCount());
        EXPECT_EQ(bands->GetItemText(0, 0), "100");
        CScriptedHost::Click(dlg, IDOK);  // the same model twice
        CScriptedHost::Select(dlg, CDlgMergeSeaModel::IDC_SOURCE, 1);
        CScriptedHost::Click(dlg, IDOK);  // no band
        // The checks are set in the order 3, then 1, yet GetBands gives them in ascending order at
        // the end.
        AfxUserCheck(bands, 3, TRUE);
        // Choosing the first model and then the second again makes the dialog look at its band
        // list twice, with the same bands each time.
        CScriptedHost::Select(dlg, CDlgMergeSeaModel::IDC_SOURCE, 0);
        CScriptedHost::Select(dlg, CDlgMergeSeaModel::IDC_SOURCE, 1);
        EXPECT_TRUE(bands->GetCheck(3));  // the same bands keep their checks
        AfxUserCheck(bands, 1, TRUE);
        CScriptedHost::Click(dlg, IDOK);
    });
    // Both answers are queued before DoModal, in the order in which the script causes the
    // messages: first the same model twice, then no band.
    host.AnswerMessageBox("same model", IDOK);
    host.AnswerMessageBox("at least one band", IDOK);
    CDlgMergeSeaModel dialog;
    dialog.SetCandidates(&candidates);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetTargetName(), hybrid->GetName());
    EXPECT_EQ(dialog.GetSourceName(), other->GetName());
    EXPECT_EQ(dialog.GetBands(), (std::vector<int>{1, 3}));
}

// Bands whose centres are no whole numbers (31.5 Hz) are listed rounded; choosing another model
// with the same bands keeps the checks all the same.
TEST(MergeDialog, KeepsTheChecksOverBandsOfFractionalCentres) {
    CScriptedHost host;
    COctaveManager bands;
    bands.SetBands(0, {31.5, 40, 50}, {28.2, 35.5, 44.7}, {35.5, 44.7, 56.2});
    // These models have no project above them, so the test has to release them itself at the end.
    auto* first = new CHSEAModelData(nullptr, nullptr, 0, 0, FALSE, FALSE);
    auto* second = new CHSEAModelData(nullptr, nullptr, 0, 0, FALSE, FALSE);
    first->CopyBands(&bands);
    second->CopyBands(&bands);
    CMElementList candidates;
    candidates.Add(first);
    candidates.Add(second);
    host.OnDialog(CDlgMergeSeaModel::IDD, [&](CWnd& dlg) {
        CScriptedHost::Select(dlg, CDlgMergeSeaModel::IDC_TARGET, 0);
        CScriptedHost::Select(dlg, CDlgMergeSeaModel::IDC_SOURCE, 1);
        auto* list = static_cast<CListCtrl*>(dlg.GetDlgItem(CDlgMergeSeaModel::IDC_BANDS));
        ASSERT_EQ(list->GetItemCount(), 3);
        // 31.5 is shown as 32, so the label is not the centre. Comparing the two would take equal
        // bands for different ones and lose the checks.
        EXPECT_EQ(list->GetItemText(0, 0), "32");
        AfxUserCheck(list, 0, TRUE);
        CScriptedHost::Select(dlg, CDlgMergeSeaModel::IDC_SOURCE, 0);
        CScriptedHost::Select(dlg, CDlgMergeSeaModel::IDC_SOURCE, 1);
        EXPECT_TRUE(list->GetCheck(0));
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgMergeSeaModel dialog;
    dialog.SetCandidates(&candidates);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetBands(), (std::vector<int>{0}));
    // The list is emptied before the models are released, so that it does not hold pointers to
    // objects that are gone.
    candidates.RemoveAll();
    first->ExternalRelease();
    second->ExternalRelease();
}

}  // namespace
