// The update-log window on the screen, opened by the data tree's command on a hybrid model of
// the example project after twenty manual updates, expanded with its history graph.
#include <gtest/gtest.h>

#include <QTest>
#include <QTreeView>
#include <QWidget>

#include "ExampleProgramHost.h"
#include "FloorNetwork.h"
#include "QtTestSupport.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/ModelWindows.h"
#include "platform/base/Shell.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "support/ScriptedHost.h"
#include "update/dialogs/DlgUpdateLog.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

using namespace kvqttest;

class QtUpdateLogHost : public ExampleProgramHost {
protected:
    QtUpdateLogHost() : ExampleProgramHost("History.orv") {}
};

TEST_F(QtUpdateLogHost, TheHistoryOfAModelAfterManyUpdates) {
    CHSEAModelData* model = NewMergedModel(project);
    ASSERT_NE(model, nullptr);
    // Announced as the document's model creation does, so the data tree shows it.
    doc->UpdateAllViews(nullptr, COrvaneDoc::kHintChanged, model);
    ASSERT_NE(project->Create1WResult(model, "FLOOR", FALSE, TRUE, FALSE, FALSE), nullptr);
    // Manual updates of the floor's CLF to the wall at band 0, more than the list shows at once.
    const double dClf = model->GetDirectClf("FLOOR-F", "WALL-F", 0);
    for (int k = 1; k <= 20; k++) {
        auto* pLog = new CUpdateLog(model);
        pLog->AddUpdate("FLOOR-F", "WALL-F", UPDATE_DIRECT_CLF, 0, dClf * (1.0 + 0.2 * k));
        ASSERT_TRUE(project->UpdateModel(model, pLog, TRUE, TRUE));
    }
    Settle();

    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->SelectElement(model));
    view->SendMessage(WM_COMMAND, datatree::kCmdUpdateLog, 0);
    Settle();
    auto* dlg = static_cast<CDlgUpdateLog*>(CModelWindows::Find(model, EModelWindow::UpdateLog));
    ASSERT_NE(dlg, nullptr) << "2206 opened no window";
    EXPECT_GE(dlg->GetLogList().GetItemCount(), 4);
    CScriptedHost::Click(*dlg, CDlgUpdateLog::IDC_DETAILS);
    ASSERT_TRUE(dlg->IsExpanded());
    // The keys of the list on the screen move the selection, and the panes follow it.
    QWidget* list = KvQtWidget(&dlg->GetLogList());
    ASSERT_NE(list, nullptr);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    Settle();
    EXPECT_EQ(dlg->GetSelectedEntry(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    Settle();
    EXPECT_EQ(dlg->GetSelectedEntry(), 1);
    EXPECT_EQ(dlg->GetSelectedLog(), dlg->GetHistory().GetLog(1));
    QTest::keyClick(list, Qt::Key_End);
    Settle();
    const int nLast = dlg->GetLogList().GetItemCount() - 1;
    EXPECT_EQ(dlg->GetSelectedEntry(), nLast);
    // End scrolls the list to the last entry.
    auto* tree = qobject_cast<QTreeView*>(list);
    ASSERT_NE(tree, nullptr);
    const QRect last = tree->visualRect(tree->model()->index(nLast, 0));
    EXPECT_TRUE(tree->viewport()->rect().contains(last.center())) << last.y() << " of " << tree->viewport()->height();
    QTest::keyClick(list, Qt::Key_Home);
    Settle();
    EXPECT_TRUE(tree->viewport()->rect().contains(tree->visualRect(tree->model()->index(0, 0)).center()));
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(dlg), "kelvor2_update_log_after_three_updates")), 4);

    model->CloseUpdateLogDlg();
    CloseProgram();
}
