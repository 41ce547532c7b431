// The program on a copy of the measured example with its initial model made, selected in the data
// tree and solved with 1 W: the start of the scenarios that work on a solved model.
#pragma once

#include <QTreeWidget>

#include <filesystem>
#include <string>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DocumentDialogs.h"
#include "import/dialogs/ImportDialogs.h"
#include "solver/HSEAModelData.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "solver/dialogs/SolverDialogs.h"
#include "update/dialogs/DlgCreateInitModel.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"

namespace kvscenario {

// The program on a copy of the measured example, its initial model made, selected and solved.
struct SolvedModel {
    // Holds the mkdtemp pattern until StartOnSolvedModel has the X's replaced in place; Close
    // removes this whole folder.
    std::string dir;
    CMainFrame* frame = nullptr;
    COrvaneDoc* doc = nullptr;
    CHSEADataTreeView* treeView = nullptr;
    QTreeWidget* tree = nullptr;
    CHSEAModelData* pModel = nullptr;

    // Finds the model's item by its name, so tree and pModel must be set first.
    void Select() const {
        tree->expandAll();
        Settle();
        ClickItem(tree, PathOf(FindItem(tree, QString::fromUtf8(pModel->GetName().GetString()))));
    }
    void Close() {
        // With the modified flag cleared, the document has no changes to ask about when the frame
        // closes.
        doc->SetModifiedFlag(FALSE);
        // Posted, not sent, so that the message waits in the queue until Run's loop takes it and
        // ends.
        frame->PostMessage(WM_CLOSE);
        EXPECT_EQ(theApp.Run(), 0);
        // With an error code, a failed removal neither throws nor fails the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// A failed ASSERT returns from this function only, so a caller that must stop wraps the call in
// ASSERT_NO_FATAL_FAILURE. The pattern must end in XXXXXX, as mkdtemp requires.
inline void StartOnSolvedModel(SolvedModel& p, const char* pattern) {
    InstallImportDialogs();
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    SetAutoCheckSetting(0);
    p.dir = (fs::temp_directory_path() / pattern).string();
    ASSERT_NE(nullptr, ::mkdtemp(p.dir.data()));
    const fs::path projectFile = CopyMeasuredExample(fs::path(p.dir) / "Example");
    p.frame = StartProgram(projectFile.string());
    ASSERT_NE(p.frame, nullptr);
    p.doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(p.doc, nullptr);
    p.treeView = dynamic_cast<CHSEADataTreeView*>(p.doc->FindDataTreeView());
    ASSERT_NE(p.treeView, nullptr);
    p.tree = qobject_cast<QTreeWidget*>(KvQtWidget(p.treeView));
    ASSERT_NE(p.tree, nullptr);
    bool bCreated = false;
    // Set up before the command is sent, because SendMessage returns only after the command has
    // been handled; bCreated then tells whether the dialog came up.
    WhenShown(CDlgCreateInitModel::IDD, [&](CWnd& dlg) { Click(dlg, IDOK); }, &bCreated);
    p.treeView->SendMessage(WM_COMMAND, COrvaneDoc::kCmdCreateInitialModel, 0);
    Settle();
    ASSERT_TRUE(bCreated);
    CHSEAProject& project = *p.doc->GetProject();
    // The loop does not stop at a match, so with models at children 2 and 5 the one at 5 is kept.
    for (int i = 0; i < project.GetChildCount(); ++i)
        if (auto* m = dynamic_cast<CHSEAModelData*>(project.GetChild(i))) p.pModel = m;
    ASSERT_NE(p.pModel, nullptr);
    // The solve command below works on the tree's selection, so the model is clicked first.
    p.Select();
    bool bSolved = false;
    WhenShown(CDlgSolveWith1W::IDD, [&](CWnd& dlg) { Click(dlg, IDOK); }, &bSolved);
    p.treeView->SendMessage(WM_COMMAND, datatree::kCmdSolveWith1W, 0);
    Settle();
    ASSERT_TRUE(bSolved);
}

}  // namespace kvscenario
