// The data tree's rename command: asked first (7579), the pairs from the rename dialog, the
// renaming through the project document, then 7555 and 7580; Cancel at the question renames
// nothing.
#include <gtest/gtest.h>

#include "views/ProgramFixture.h"
#include "app/HSEAProject.h"
#include "app/OrvaneDoc.h"
#include "app/dialogs/DlgRenameSubsystems.h"
#include "core/SubsystemTable.h"
#include "support/ScriptedHost.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

namespace RenameCommandTest_cpp {

class RenameCommand : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvrename", "Rename.orv"));
        m_view = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView());
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override { EndProgram(); }
    void Command(UINT nID) { m_view->SendMessage(WM_COMMAND, nID, 0); }

    CHSEADataTreeView* m_view = nullptr;
};

}  // namespace RenameCommandTest_cpp

using RenameCommandTest_cpp::RenameCommand;

TEST_F(RenameCommand, RenamesThroughTheDialogAndTellsTheOutcome) {
    CScriptedHost host;
    CHSEASubsystemTable& names = MainDoc()->GetProject()->GetSubsystemTable();
    ASSERT_GE(names.Index("WALL"), 0);

    host.AnswerMessageBox("renamed in every data set", IDCANCEL);
    Command(datatree::kCmdRenameSubsystems);
    EXPECT_TRUE(host.DialogsShown().empty());
    EXPECT_GE(names.Index("WALL"), 0);

    host.AnswerMessageBox("renamed in every data set", IDOK);
    host.OnDialog(CDlgRenameSubsystems::IDD, [](CWnd& d) {
        CScriptedHost::SelectText(d, CDlgRenameSubsystems::IDC_SUBSYSTEM, "WALL");
        CScriptedHost::SetText(d, CDlgRenameSubsystems::IDC_NEW_NAME, "Facade");
        CScriptedHost::Click(d, CDlgRenameSubsystems::IDC_ADD);
        CScriptedHost::Click(d, IDOK);
    });
    host.AnswerMessageBox("Done.", IDOK);
    host.AnswerMessageBox("Check the networks", IDOK);
    Command(datatree::kCmdRenameSubsystems);
    EXPECT_LT(names.Index("WALL"), 0);
    EXPECT_GE(names.Index("Facade"), 0);
    EXPECT_TRUE(MainDoc()->IsModified());
    MainDoc()->SetModifiedFlag(FALSE);
}
