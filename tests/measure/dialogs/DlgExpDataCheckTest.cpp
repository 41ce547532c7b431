// The exterior model's check list on the example project: measured ERs and missing TDLFs in the
// grid with their colours, the buttons of a missing cell, user-defined values that re-check the
// list and enable OK, the measurement prepared through the project document, and OK, which asks,
// reports the build and closes.
#include <gtest/gtest.h>

#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "core/HSEADlfFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/review/DlgExpDataCheck.h"
#include "solver/HSEAModelData.h"
#include "support/ScriptedHost.h"
#include "views/DataTreeHooks.h"
#include "views/ProgramFixture.h"

namespace DlgExpDataCheckTest_cpp {

class ExpDataCheckList : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvextcheck", "Exterior.orv"));
        project = MainDoc()->GetProject();
        data = project->GetDAQData(FALSE);  // the new project's
        ASSERT_NE(data, nullptr);
        nBands = project->GetOctaveManager()->GetCount();
        ASSERT_GT(nBands, 0);
        // The plates measured together: ERs of both directions in every band.
        std::vector<double> er(static_cast<std::size_t>(nBands), 0.1);
        CHSEAExp* e = expseatest::AddExp(data->AddExpSet(), 25, "FLOOR", "WALL");
        expseatest::AddRun(e, er, er);
    }
    void TearDown() override {
        CDlgExpDataCheck::CloseInstance();
        DataTreeHooks() = CDataTreeHooks();
        EndProgram();
    }
    CDlgExpDataCheck* OpenFor(std::vector<const char*> names) {
        CDlgExpDataCheck* dlg = CDlgExpDataCheck::Open(nullptr);
        if (!dlg) return nullptr;
        CHSEASubsystemTable table;
        for (const char* n : names) table.Add(n);
        dlg->SetSubsystems(table);
        return dlg;
    }
    static CString Cell(CDlgExpDataCheck* dlg, long r, long c) { return dlg->GetGrid().GetTextMatrix(r, c); }
    static void Colours(CDlgExpDataCheck* dlg, long r, long c, COLORREF& fore, COLORREF& back) {
        dlg->GetGrid().SetRow(r);
        dlg->GetGrid().SetCol(c);
        fore = dlg->GetGrid().GetCellForeColor();
        back = dlg->GetGrid().GetCellBackColor();
    }
    static BOOL Enabled(CDlgExpDataCheck* dlg, int nID) { return dlg->GetDlgItem(nID)->IsWindowEnabled(); }

    CScriptedHost host;
    CHSEAProject* project = nullptr;
    CHSEADaqData* data = nullptr;
    int nBands = 0;
};

}  // namespace DlgExpDataCheckTest_cpp

using namespace DlgExpDataCheckTest_cpp;

TEST_F(ExpDataCheckList, MeasuredPairsMissingTdlfsAndTheButtonsOfACell) {
    CDlgExpDataCheck* dlg = OpenFor({"WALL", "FLOOR"});
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ(dlg, CDlgExpDataCheck::Open(nullptr)) << "the open list is reused";
    // The names sorted, the headers in the fixed rows and columns.
    ASSERT_EQ(4, dlg->GetGrid().GetRows());
    EXPECT_EQ(CString("Responce"), Cell(dlg, 0, 2));
    EXPECT_EQ(CString("Source"), Cell(dlg, 3, 0));
    EXPECT_EQ(CString("FLOOR"), Cell(dlg, 1, 2));
    EXPECT_EQ(CString("WALL"), Cell(dlg, 3, 1));
    COLORREF fore = 0, back = 0;
    EXPECT_EQ(CString("(E)"), Cell(dlg, 2, 3));
    Colours(dlg, 2, 3, fore, back);
    EXPECT_EQ(CDlgExpDataCheck::kMeasuredText, fore);
    EXPECT_EQ(CDlgExpDataCheck::kWhite, back);
    EXPECT_EQ(CString("(E)"), Cell(dlg, 3, 2));
    EXPECT_EQ(CString("N/A"), Cell(dlg, 2, 2));
    Colours(dlg, 2, 2, fore, back);
    EXPECT_EQ(CDlgExpDataCheck::kMissingText, fore);
    EXPECT_EQ(CDlgExpDataCheck::kMissingBack, back);
    EXPECT_FALSE(Enabled(dlg, IDOK)) << "one N/A keeps OK disabled";
    EXPECT_EQ(0, dlg->Check());

    // A missing cell enables the user values; preparing a measurement waits for the document's
    // preparation of experiments.
    ASSERT_TRUE(AfxUserGridClick(&dlg->GetGrid(), 2, 2));
    EXPECT_TRUE(Enabled(dlg, CDlgExpDataCheck::IDC_USER_VALUES));
    EXPECT_FALSE(Enabled(dlg, CDlgExpDataCheck::IDC_PREPARE));
    ASSERT_TRUE(AfxUserGridClick(&dlg->GetGrid(), 2, 3));
    EXPECT_FALSE(Enabled(dlg, CDlgExpDataCheck::IDC_USER_VALUES));

    // With the preparation: the TDLF experiment of the cell's subsystem goes to it, and the list
    // closes.
    CMElement* prepared = nullptr;
    DataTreeHooks().CreateDAQExperiment = [&](COrvaneDoc*, CMElement* pExp, CWnd*) { prepared = pExp; };
    ASSERT_TRUE(AfxUserGridClick(&dlg->GetGrid(), 3, 3));
    ASSERT_TRUE(Enabled(dlg, CDlgExpDataCheck::IDC_PREPARE));
    CScriptedHost::Click(*dlg, CDlgExpDataCheck::IDC_PREPARE);
    auto* exp = dynamic_cast<CHSEAExp*>(prepared);
    ASSERT_NE(nullptr, exp);
    EXPECT_EQ(CString("WALL"), exp->GetSubsystemName(0));
    EXPECT_EQ(CHSEADaqData::kGeneralSetID, exp->GetParent()->GetID());
    EXPECT_EQ(nullptr, CDlgExpDataCheck::GetInstance());
}

TEST_F(ExpDataCheckList, UserValuesInTheTableReCheckTheListAndEnableOk) {
    CDlgExpDataCheck* dlg = OpenFor({"FLOOR", "WALL"});
    ASSERT_NE(nullptr, dlg);
    // Without a model the DLF starts without values: still missing.
    auto* floor = dynamic_cast<CHSEADlfFunction*>(dlg->EnterUserTDLF("FLOOR"));
    ASSERT_NE(nullptr, floor);
    auto* run = dynamic_cast<CDAQExperiment*>(floor->GetParent());
    ASSERT_NE(nullptr, run);
    EXPECT_EQ(CString("User defined TDLF for exterior model."), run->GetInfoText());
    EXPECT_TRUE(run->IsEnabled());
    EXPECT_EQ(CString("N/A"), Cell(dlg, 2, 2));
    // Values typed into the table: the table tells the list, which checks again.
    for (int b = 0; b < nBands; b++) *floor->GetValuePtr(b) = 0.01;
    dlg->SendMessage(CDlgExpDataCheck::kMsgValuesChanged, 0, 0);
    EXPECT_EQ(CString("(E)"), Cell(dlg, 2, 2));
    EXPECT_FALSE(Enabled(dlg, IDOK));
    // The second TDLF starts from the model's values when a model is set.
    CHSEAModelData* model = nullptr;
    for (int i = 0; i < project->GetChildCount() && !model; i++) model = dynamic_cast<CHSEAModelData*>(project->GetChild(i));
    if (!model) {
        model = new CHSEAModelData(project->GetASEAModelData(FALSE), project, 1, 0, FALSE, TRUE);
        project->AddChild(model);
    }
    dlg->SetModel(model);
    auto* wall = dynamic_cast<CHSEADlfFunction*>(dlg->EnterUserTDLF("WALL"));
    ASSERT_NE(nullptr, wall);
    if (Cell(dlg, 3, 3) == "N/A") {  // the model has no positive TDLF of the wall: type them
        for (int b = 0; b < nBands; b++) *wall->GetValuePtr(b) = 0.02;
        dlg->SendMessage(CDlgExpDataCheck::kMsgPasted, 0, 0);
    }
    EXPECT_EQ(CString("(E)"), Cell(dlg, 3, 3));
    EXPECT_TRUE(Enabled(dlg, IDOK)) << "every cell available";
    EXPECT_EQ(1, dlg->Check());

    // OK asks, builds the exterior model into the project, reports it and closes.
    host.AnswerMessageBox(IDOK);
    host.AnswerMessageBox(IDOK);
    const std::size_t nShown = host.MessageBoxes().size();
    const CString strExterior = model->GetName() + " (+ Exterior model)";
    CScriptedHost::Click(*dlg, IDOK);
    CString ask, built;
    ask.LoadString(CDlgExpDataCheck::IDS_ASK_BUILD);
    built.LoadString(CDlgExpDataCheck::IDS_BUILT);
    ASSERT_LE(nShown + 2, host.MessageBoxes().size());
    EXPECT_EQ(ask, host.MessageBoxes()[nShown].text);
    EXPECT_EQ(built, host.MessageBoxes().back().text);
    auto* pExterior = dynamic_cast<CHSEAModelData*>(project->FindByName(strExterior, 1, TRUE));
    ASSERT_NE(nullptr, pExterior);
    EXPECT_TRUE(pExterior->m_bExteriorModel);
    EXPECT_EQ(nullptr, CDlgExpDataCheck::GetInstance());
}

TEST_F(ExpDataCheckList, UserErOfAMissingPairAndTheListWithoutData) {
    CDlgExpDataCheck* dlg = OpenFor({"FLOOR", "ROOM"});
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ(CString("N/A"), Cell(dlg, 2, 3));
    CMElement* er = dlg->EnterUserER("FLOOR", "ROOM");
    ASSERT_NE(nullptr, er);
    auto* run = dynamic_cast<CDAQExperiment*>(er->GetParent());
    ASSERT_NE(nullptr, run);
    EXPECT_EQ(CString("User defined ER for exterior model."), run->GetInfoText());
    EXPECT_EQ(CHSEADaqData::kExpSetID, run->GetParent()->GetParent()->GetID()) << "in the source's set";
    CDlgExpDataCheck::CloseInstance();

    // Without experimental data every cell is missing and the buttons do nothing.
    project->RemoveChild(data, TRUE);
    host.AnswerMessageBox(IDOK);
    dlg = OpenFor({"FLOOR"});
    ASSERT_NE(nullptr, dlg);
    EXPECT_EQ(nullptr, dlg->GetData());
    EXPECT_EQ(CString("N/A"), Cell(dlg, 2, 2));
    EXPECT_EQ(nullptr, dlg->EnterUserTDLF("FLOOR"));
    EXPECT_EQ(nullptr, dlg->GetPairExperiment("FLOOR", "WALL"));
}
