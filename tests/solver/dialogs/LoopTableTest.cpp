// The loop table of a Hybrid SEA model and the model merge dialog, driven by control id.
#include <gtest/gtest.h>

#include <set>

#include "app/ExampleProject.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "app/ModelWindows.h"
#include "platform/ui/UserInput.h"
#include "solver/HSEADominantPathData.h"
#include "solver/dialogs/DlgLoopTable.h"
#include "solver/dialogs/DlgMergeSeaModel.h"
#include "support/ScriptedHost.h"

namespace {

using apptest::Project;

class LoopTable : public Project {
protected:
    void SetUp() override {
        Project::SetUp();
        project = MakeBase(Path("loops.kvp"));
        result = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
        ASSERT_NE(result, nullptr);
    }
    void TearDown() override {
        if (hybrid) hybrid->CloseLoopTable();
        Project::TearDown();
    }
    CScriptedHost host;
    CHSEAProject* project = nullptr;
    CHSEAResultData* result = nullptr;
};

TEST_F(LoopTable, ListsTheLoopsOfARingOfThreeSubsystems) {
    ASSERT_TRUE(hybrid->ShowLoopTable(nullptr));
    auto* dlg = static_cast<CDlgLoopTable*>(CModelWindows::Find(hybrid, EModelWindow::LoopTable));
    ASSERT_NE(dlg, nullptr);
    CString source, target;
    dlg->GetDlgItemText(CDlgLoopTable::IDC_SOURCE, source);
    EXPECT_EQ(source, "FLOOR-F");
    CScriptedHost::SelectText(*dlg, CDlgLoopTable::IDC_TARGET, "WALL-F");
    dlg->GetDlgItemText(CDlgLoopTable::IDC_TARGET, target);
    ASSERT_EQ(target, "WALL-F");
    CMSFlexGrid& grid = dlg->GetGrid();
    const int bands = hybrid->GetBandCount();
    ASSERT_EQ(grid.GetCols(), bands + 1);
    ASSERT_EQ(grid.GetRows(), 21);
    for (long r = 0; r < grid.GetRows(); r++) {
        std::string line;
        for (long c = 0; c < grid.GetCols(); c++) line += std::string(grid.GetTextMatrix(r, c).GetString()) + "|";
        printf("%s\n", line.c_str());
    }
}

}  // namespace
