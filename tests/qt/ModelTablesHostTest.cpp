// The CLF dip table and the error table of a Hybrid SEA model under the Qt host (screenshots).
#include <gtest/gtest.h>

#include <algorithm>

#include "GridTexts.h"
#include "QtTestSupport.h"
#include "app/ExampleProject.h"
#include "app/ModelWindows.h"
#include "core/GfxUtil.h"
#include "core/HSEAMatrixFunction.h"
#include "expsea/HSEADaqData.h"
#include "support/ExampleMeasuredData.h"
#include "support/TestContext.h"
#include "update/dialogs/DlgClfDipTable.h"
#include "update/dialogs/DlgErrTable.h"
#include "platform/ui/UserInput.h"

using namespace kvqttest;

namespace {


// Gives each test a model whose tables open as windows belonging to it. A test changes the model
// or its project, opens the table, looks the window up by model and kind, and reads the grid's
// cells. Open tables are closed before the base class tears the project down, because closing them
// goes through hybrid.
class ModelTablesHost : public apptest::Project {
protected:
    void SetUp() override {
        Project::SetUp();
        // The options belong to the dialog class, not to one window, so values left by an earlier
        // test would carry over.
        CDlgErrTableOptions::ResetOptions();
        context.onMessage = [](UINT, const CString&) {};
        project = MakeBase(Path("tables.kvp"));
    }
    void TearDown() override {
        // hybrid can still be null here if the set-up stopped early.
        if (hybrid) {
            hybrid->CloseErrTable();
            hybrid->CloseClfDipTable();
        }
        Project::TearDown();
    }
    kvtest::CTestContext context;
    CHSEAProject* project = nullptr;
};

TEST_F(ModelTablesHost, ClfDipTableShowsTheDippingPairs) {
    CHSEAMatrixFunction* M = hybrid->GetEtaMatrix(FALSE);
    ASSERT_NE(M, nullptr);
    // Only the entry at index 3 of this pair is cut to a thousandth. The factor 1e-3 lies between
    // the thresholds tried below: 1e-9 finds no dip, 1e-2 finds this one.
    const int floor = M->GetColIndex("FLOOR-F"), wall = M->GetRowIndex("WALL-F");
    *M->GetValuePtr(3, wall, floor) *= 1e-3;
    ASSERT_TRUE(hybrid->ShowClfDipTable(nullptr));
    // The static_cast is unchecked and relies on the window kind matching the dialog class.
    auto* dlg = static_cast<CDlgClfDipTable*>(CModelWindows::Find(hybrid, EModelWindow::ClfDipTable));
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->GetGrid().GetRows(), 2);
    EXPECT_EQ(dlg->GetGrid().GetTextMatrix(1, 0), "FLOOR");
    EXPECT_FALSE(dlg->GetGrid().GetTextMatrix(1, 5).IsEmpty());
    EXPECT_EQ(CutGridTexts(&dlg->GetGrid()), std::vector<std::string>{});
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(dlg), "clf_dip_table")), 3);
    // A threshold that no CLF dips below: the row says that there is no dip, and a threshold
    // that finds the dip again shows its row in place of the note.
    CMSFlexGrid& grid = dlg->GetGrid();
    CString strNote;
    strNote.LoadString(CDlgClfDipTable::IDS_NO_DIPS);
    ASSERT_FALSE(strNote.IsEmpty());
    // The order matters: 1e-9 puts the note in first, so that 1e-2 then has to clear it.
    for (const char* threshold : {"1e-9", "1e-2"}) {
        dlg->SetDlgItemText(CDlgClfDipTable::IDC_THRESHOLD, threshold);
        AfxUserKey(dlg->GetDlgItem(CDlgClfDipTable::IDC_THRESHOLD), VK_RETURN);
        Settle();
        // The header plus one row in both cases, so the count cannot tell note from dip; the cell
        // text and the merge do.
        ASSERT_EQ(grid.GetRows(), 2) << threshold;
        const bool bNone = std::string(threshold) == "1e-9";
        EXPECT_EQ(grid.GetTextMatrix(1, 0), bNone ? strNote : CString("FLOOR")) << threshold;
        // The note spans from column 0 to the last one. For a dip the range must end at column 0
        // again, which catches a merge left over from the note.
        EXPECT_EQ(grid.GetModel()->GetMergedRange(1, 0).right, bNone ? grid.GetCols() - 1 : 0) << threshold;
        EXPECT_EQ(CutGridTexts(&grid), std::vector<std::string>{}) << threshold;
        if (bNone) Screenshot(KvQtWidget(dlg), "clf_dip_table_without_dips");
    }
}

TEST_F(ModelTablesHost, ErrorTableShowsTheSourcesErrors) {
    project->AddChild(new kvtest::CExampleMeasuredData(project, analytical->GetOctaveManager()));
    // One result for each source, FLOOR and WALL, made before the table opens so that it has
    // errors to list.
    ASSERT_NE(project->Create1WResult(hybrid, "FLOOR", FALSE, TRUE, FALSE, FALSE), nullptr);
    ASSERT_NE(project->Create1WResult(hybrid, "WALL", FALSE, TRUE, FALSE, FALSE), nullptr);
    project->GetOptions()->SetErrThreshold(1.0, 3.0);
    ASSERT_TRUE(CDlgErrTable::OpenForModel(hybrid, 4, nullptr));
    auto* dlg = static_cast<CDlgErrTable*>(CModelWindows::Find(hybrid, EModelWindow::ErrTable));
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->GetGrid().GetCols(), 5);
    // Counting back from the row total finds the average row however many rows stand above it.
    EXPECT_EQ(dlg->GetGrid().GetTextMatrix(dlg->GetGrid().GetRows() - 1, 0), "Average Error");
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(dlg), "error_table")), 3);
}

}  // namespace
