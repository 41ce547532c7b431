// The experiment pairs that rebuild a Hybrid SEA model, on the screen: command 2644 on a model of
// the example project with measured kind-0 experiments opens the modeless pair dialog, whose list
// shows the kind-0 pairs ticked; a screenshot is saved, and the program closes with the dialog open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include <vector>

#include "ExampleProgramHost.h"
#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "qt/QtMirror.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "platform/base/Shell.h"
#include "platform/ui/ListCtrl.h"
#include "solver/HSEAModelData.h"
#include "support/ExpSEABuilders.h"
#include "update/dialogs/DlgSelectSlaveExpPairs.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

using namespace kvqttest;

// The program on a new project made from the example; boxes, once started, answers message boxes
// (the question before the dialog) with OK.
class QtSlaveExpPairs : public ExampleProgramHost {
protected:
    QtSlaveExpPairs() : ExampleProgramHost("Slave.orv") {
        boxes.setInterval(20);
        QObject::connect(&boxes, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                if (QAbstractButton* ok = box->button(QMessageBox::Ok))
                    ok->click();
                else
                    box->accept();
            }
        });
    }

    // Command 2644 from the data tree on the model, selected: the pair dialog of the tree's view,
    // on the screen.
    void OpenPairsOf(CHSEAModelData* model, CHSEADataTreeView*& view, CDlgSelectSlaveExpPairs*& dialog) {
        view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
        ASSERT_NE(view, nullptr);
        view->Announce(datatree::kHintElementChanged, model);
        view->SelectElement(model);
        view->SendMessage(WM_COMMAND, datatree::kCmdSlaveExpPairs, 0);
        dialog = CDlgSelectSlaveExpPairs::FindForOwner(view);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(dialog) && KvQtWidget(dialog)->isVisible(); }));
    }

    QTimer boxes;
};

TEST_F(QtSlaveExpPairs, TheDialogOfCommand2644ShowsTheKind0Pairs) {
    boxes.start();
    project->AddExpDataFolder(Dir().c_str());
    auto* model = new CHSEAModelData(project->GetASEAModelData(FALSE), project, 1, 0, FALSE, TRUE);
    project->AddChild(model);
    CHSEADaqData* data = doc->GetOrCreateDAQData();
    ASSERT_NE(data, nullptr);
    auto* general = new CHSEAExpSet("General", data, CHSEADaqData::kGeneralSetID);
    data->AddChild(general);
    CHSEASubsystemTable& names = project->GetSubsystemTable();
    ASSERT_GE(names.GetCount(), 3);
    // Two pairs measured since the project was derived.
    const std::vector<double> ones(static_cast<std::size_t>(data->GetBandCount()), 1.0);
    for (int i : {0, 1}) kvtest::AddRun(general->NewExperimentFromNames("CD", 25, names.GetName(i), names.GetName(i + 1), "CD"), ones, ones);
    CHSEADataTreeView* view = nullptr;
    CDlgSelectSlaveExpPairs* dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPairsOf(model, view, dialog));
    auto* list = static_cast<CListCtrl*>(dialog->GetDlgItem(CDlgSelectSlaveExpPairs::IDC_PAIR_LIST));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_TRUE(list->GetCheck(0));
    EXPECT_TRUE(list->GetCheck(1));
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(dialog)->window(), "kelvor2_slave_exp_pairs")), 3);

    boxes.stop();
    CloseProgram();
    EXPECT_EQ(CDlgSelectSlaveExpPairs::FindForOwner(view), nullptr);
}

// A project without experimental data folders of its own: the note under the empty list says
// why in full, on as many lines as it takes, and the window grows so that its buttons stay below
// the note and inside it.
TEST_F(QtSlaveExpPairs, TheNoteOfAnEmptyListIsShownWhole) {
    boxes.start();
    auto* model = new CHSEAModelData(project->GetASEAModelData(FALSE), project, 1, 0, FALSE, TRUE);
    project->AddChild(model);
    CHSEADataTreeView* view = nullptr;
    CDlgSelectSlaveExpPairs* dialog = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenPairsOf(model, view, dialog));
    Settle();

    CString strNote, strShown;
    strNote.LoadString(CDlgSelectSlaveExpPairs::IDS_NO_EXP_FOLDERS);
    dialog->GetDlgItemText(CDlgSelectSlaveExpPairs::IDC_NOTE, strShown);
    ASSERT_EQ(strShown, strNote);
    auto* note = qobject_cast<QLabel*>(KvQtWidget(dialog->GetDlgItem(CDlgSelectSlaveExpPairs::IDC_NOTE)));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), kvqt::ToQ(strNote));
    EXPECT_LE(note->heightForWidth(note->width()), note->height()) << "the note needs more lines than it shows";
    QWidget* inside = KvQtClientWidget(dialog);
    ASSERT_NE(inside, nullptr);
    for (int nID : {IDOK, IDCANCEL}) {
        QWidget* button = KvQtWidget(dialog->GetDlgItem(nID));
        ASSERT_NE(button, nullptr);
        EXPECT_GE(button->geometry().top(), note->geometry().bottom()) << nID;
        EXPECT_TRUE(inside->rect().contains(button->geometry())) << nID;
    }
    Screenshot(KvQtWidget(dialog)->window(), "kelvor2_slave_exp_pairs_note");

    boxes.stop();
    CloseProgram();
}
