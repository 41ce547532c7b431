// The way from a model file to a result on the screen, as a new user walks it: what the solve
// commands say in a project that has nothing to solve yet, and the shortcuts of a data table
// window opened from the data tree.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "ExampleProgramHost.h"
#include "QtTestSupport.h"
#include "core/ElementKinds.h"
#include "core/HSEADlfFunction.h"
#include "platform/ui/UserInput.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/dialogs/DlgSolve.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "solver/dialogs/SolveDialogSupport.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

using namespace kvqttest;

namespace {

QTreeWidgetItem* FindTreeItem(QTreeWidget* tree, CMElement* element) {
    const QList<QTreeWidgetItem*> found = tree->findItems(QString::fromUtf8(element->GetName().GetString()),
                                                          Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A double click on the element's item, as a user opens its window.
void OpenFromTree(QTreeWidget* tree, CMElement* element) {
    Settle();
    QTreeWidgetItem* item = FindTreeItem(tree, element);
    ASSERT_NE(item, nullptr) << element->GetName().str();
    tree->scrollToItem(item);
    Settle();
    item = FindTreeItem(tree, element);  // the tree may have refilled its items meanwhile
    ASSERT_NE(item, nullptr);
    const QPoint pos = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, pos);
    // The window the double click opened took the pointer before the button came up: the button
    // is let go where it was pressed, so that no later test sees it held.
    if (QApplication::mouseButtons() & Qt::LeftButton) QTest::mouseRelease(tree->viewport(), Qt::LeftButton, {}, pos);
    Settle();
}

// A key pressed with Ctrl where the keyboard is: the focus widget of the active window.
void PressCtrl(Qt::Key key) {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key, Qt::ControlModifier);
    Settle();
}

// What the user meets on the screen while a command runs: the texts of the message boxes, each
// answered with OK, and the templates of the dialogs that opened, each cancelled.
class ScreenWatch {
public:
    ScreenWatch() {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes.push_back(box->text().toStdString());
                box->accept();
            } else if (CWnd* wnd = modal ? KvQtWindowOf(modal) : nullptr) {
                dialogs.push_back(AfxGetTemplateID(wnd));
                AfxUserClick(wnd->GetDlgItem(IDCANCEL));
            }
        });
        m_timer.start();
    }
    std::vector<std::string> boxes;
    std::vector<UINT> dialogs;

private:
    QTimer m_timer;
};

std::string Text(UINT nID) { return LoadText(nID).str(); }

}  // namespace

class QtModelToResult : public ExampleProgramHost {
protected:
    QtModelToResult() : ExampleProgramHost("Fresh.orv") {}

    CHSEADataTreeView* TreeView() { return dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView()); }
    QTreeWidget* TreeWidget() { return qobject_cast<QTreeWidget*>(KvQtWidget(TreeView())); }
};

// Every window of a table takes Ctrl+V, Ctrl+Z and Ctrl+C as its Edit menu's items, also after
// an earlier window of a table was closed.
TEST_F(QtModelToResult, TableShortcutsWorkInEveryTableWindow) {
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* power = AddInputPower({"FLOOR-F"});
    CHSEAFunction* spectrum = power->FindOrAddInputPowerFunction("FLOOR-F", 0);
    ASSERT_NE(spectrum, nullptr);
    UpdateProjectViews(datatree::kHintElementChanged, power);
    QTreeWidget* tree = TreeWidget();
    ASSERT_NE(tree, nullptr);
    // The keyboard is where the desktop's active window is: the program's.
    QWidget* top = KvQtWidget(frame)->window();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first window" : "window opened after the first was closed");
        OpenFromTree(tree, spectrum);
        CWnd* table = spectrum->GetViewWindow();
        ASSERT_NE(table, nullptr);
        const double before = *spectrum->GetValuePtr(0);
        QApplication::clipboard()->setText("0.125\r\n");
        PressCtrl(Qt::Key_V);
        EXPECT_EQ(*spectrum->GetValuePtr(0), 0.125);
        PressCtrl(Qt::Key_Z);
        EXPECT_EQ(*spectrum->GetValuePtr(0), before);
        QApplication::clipboard()->clear();
        PressCtrl(Qt::Key_C);
        const std::string copied = QApplication::clipboard()->text().toStdString();
        EXPECT_NE(copied.find(spectrum->GetCellText(1, 1, 0, 0).GetString()), std::string::npos) << copied;
        if (round == 0) Screenshot(top, "kelvor2_table_shortcuts");
        AfxUserClose(table);
        Settle();
        ASSERT_EQ(spectrum->GetViewWindow(), nullptr);
    }
    CloseProgram();
}

// A project just made from a model file has neither input powers nor networks: Solve and Solve
// with 1 W say so and what makes them, and open no empty dialog.
TEST_F(QtModelToResult, SolveCommandsSayWhatANewProjectLacks) {
    ASSERT_EQ(project->GetNetworkCount(), 0);
    CHSEADataTreeView* view = TreeView();
    ASSERT_NE(view, nullptr);
    const int nChildren = project->GetChildCount();
    {
        ScreenWatch watch;
        view->SendMessage(WM_COMMAND, datatree::kCmdSolve, 0);
        Settle();
        EXPECT_EQ(watch.boxes, std::vector<std::string>{Text(kMsgNoInputPowerToSolve)});
        EXPECT_TRUE(watch.dialogs.empty());
    }
    {
        ScreenWatch watch;
        view->SendMessage(WM_COMMAND, datatree::kCmdSolveWith1W, 0);
        Settle();
        EXPECT_EQ(watch.boxes, std::vector<std::string>{Text(kMsgNoNetworkFor1W)});
        EXPECT_TRUE(watch.dialogs.empty());
    }
    EXPECT_EQ(project->GetChildCount(), nChildren);  // nothing was made
    CloseProgram();
}
