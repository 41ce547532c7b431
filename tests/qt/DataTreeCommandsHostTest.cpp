// The data tree's commands on the screen: an example project solved from the data tree (the
// solve command through the solve dialog), then the power contribution and the dominant paths of
// a subsystem made through the subsystem picker and opened from the tree. Each step saves a
// screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "core/ElementKinds.h"
#include "platform/base/Shell.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UserInput.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/HSEAResultData.h"
#include "solver/dialogs/DlgSolve.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"

using namespace kvqttest;
namespace fs = std::filesystem;

namespace {

// Drives one session from the data tree: it starts the program, builds the example project, solves
// it, derives two analyses from the result, opens both and closes the program. Commands go to the
// view as WM_COMMAND messages, and the dialogs are answered with clicks and selections as a user
// makes them. Modal windows hold up the test's own code, so timers answer them: a repeating one
// for message boxes and a single shot for the solve dialog. The subsystem picker does not block
// and is answered in line by a helper. The later stages need the result that the solve leaves in
// the project.
QTreeWidgetItem* FindItem(QTreeWidget* tree, const QString& name) {
    const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Goes from Qt's top-level widgets back to their windows and compares template IDs. Hidden dialogs
// are passed over, and null means none is shown yet, so callers can poll with it.
CWnd* FindShownDialog(UINT nTemplate) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        CWnd* wnd = KvQtWindowOf(w);
        if (wnd && w->isVisible() && AfxGetTemplateID(wnd) == nTemplate) return wnd;
    }
    return nullptr;
}

// The open subsystem picker answered as a person does: the subsystem, its own wave sign, OK.
void PickSubsystem(CHSEADataTreeView* view, const char* name, const char* shot) {
    CDlgSelectSubsystem* picker = view->GetSubsystemPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(picker) && KvQtWidget(picker)->isVisible(); }));
    ASSERT_TRUE(AfxUserSelectText(picker->GetDlgItem(CDlgSelectSubsystem::IDC_SUBSYSTEM), name));
    // The button may be disabled for the chosen subsystem; it is then left alone and the picker
    // keeps the sign it has.
    if (CWnd* pDefault = picker->GetDlgItem(4592); pDefault && pDefault->IsWindowEnabled()) AfxUserClick(pDefault);
    Settle();
    Screenshot(KvQtWidget(picker), shot);
    auto* ok = qobject_cast<QPushButton*>(KvQtWidget(picker->GetDlgItem(IDOK)));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    Settle();
}

// Double click on the element's item in the tree widget.
void OpenFromTree(QTreeWidget* tree, CMElement* element) {
    // Pending updates can rebuild the tree, so they are run before the item is looked up.
    Settle();
    QTreeWidgetItem* item = FindItem(tree, QString::fromUtf8(element->GetName().GetString()));
    ASSERT_NE(item, nullptr) << element->GetName().str();
    tree->scrollToItem(item);
    Settle();
    const QPoint pos = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, pos);
    // The position was taken before the first click and the item is not used after it, so a tree
    // rebuilt by the new selection does no harm here.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, pos);
    Settle();
}

}  // namespace

TEST(QtDataTreeCommands, SolveFromTheTreeAndOpenTheAnalyses) {
    SetAutoCheckSetting(0);
    // mkdtemp replaces the six X characters in place, so the path is kept in a writable string,
    // and dir holds the real directory name afterwards.
    std::string dir = (fs::temp_directory_path() / "kvqttreecmd-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();

    // Message boxes are answered with their first button and remembered.
    std::vector<std::string> boxTexts;
    QTimer boxes;
    boxes.setInterval(20);
    // A message box runs its own event loop, in which this timer still fires. The cast gives null
    // for other modal windows, so the solve dialog is not accepted from here.
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxTexts.push_back(box->text().toStdString());
            box->accept();
        }
    });
    boxes.start();

    auto* doc = NewExampleProject(dir + "/Paths.orv");
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    auto* power = new CHSEAGeneralData("Input Power Data", project, kKindInputPowerData, analytical->GetOctaveManager());
    power->SetDataType(5);
    power->FindOrAddInputPowerFunction("FLOOR-F", 0);
    project->AddChild(power);
    UpdateProjectViews(datatree::kHintElementChanged, power);
    auto* view = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(view, nullptr);
    auto* tree = qobject_cast<QTreeWidget*>(KvQtWidget(view));
    ASSERT_NE(tree, nullptr);

    // The solve command: the dialog with the analytical model and every input-power set.
    bool solved = false;
    // Queued before the command is sent, because SendMessage comes back only when the modal dialog
    // has closed.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([] { return FindShownDialog(CDlgSolve::IDD) != nullptr; }));
        CWnd* dialog = FindShownDialog(CDlgSolve::IDD);
        AfxUserSelectText(dialog->GetDlgItem(CDlgSolve::IDC_MODEL), analytical->GetName());
        Settle();
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(dialog)->window(), "kelvor2_tree_solve_dialog")), 3);
        // The cavity's output switches show their whole texts.
        for (int id : {4684, 4686, 4687}) {
            auto* box = qobject_cast<QCheckBox*>(KvQtWidget(dialog->GetDlgItem(id)));
            ASSERT_NE(box, nullptr) << id;
            // A box narrower than its size hint would cut its label.
            EXPECT_LE(box->sizeHint().width(), box->width()) << box->text().toStdString();
        }
        auto* ok = qobject_cast<QPushButton*>(KvQtWidget(dialog->GetDlgItem(IDOK)));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
        // Says only that OK was clicked; whether the solve produced anything is checked by the
        // search for a result below.
        solved = true;
    });
    view->SendMessage(WM_COMMAND, datatree::kCmdSolve, 0);
    ASSERT_TRUE(solved);
    // The loop does not stop at the first match, so the last result among the children is taken.
    // If there is none, the text of the last message box is printed as the likely reason.
    CHSEAResultData* result = nullptr;
    for (int i = 0; i < project->GetChildCount(); ++i)
        if (auto* r = dynamic_cast<CHSEAResultData*>(project->GetChild(i))) result = r;
    ASSERT_NE(result, nullptr) << (boxTexts.empty() ? "" : boxTexts.back());
    ASSERT_NE(view->FindItem(result), nullptr);
    OpenFromTree(tree, result);  // a result has no window: the click only makes it current
    EXPECT_EQ(view->GetCurrentElement(), result);

    // The power contribution of the floor, made twice through the picker: one element.
    view->SendMessage(WM_COMMAND, datatree::kCmdPowerContribution, 0);
    PickSubsystem(view, "FLOOR", "kelvor2_tree_power_contribution_picker");
    // The picker is still open after its OK, so a second click repeats the same request.
    CDlgSelectSubsystem* picker = view->GetSubsystemPicker();
    ASSERT_NE(picker, nullptr);
    // Copied now because Cancel takes the picker away. Both element names below are built from
    // this text, not from the plain FLOOR.
    const CString strPicked = picker->m_strResult;
    QTest::mouseClick(qobject_cast<QPushButton*>(KvQtWidget(picker->GetDlgItem(IDOK))), Qt::LeftButton);
    Settle();
    AfxUserClick(picker->GetDlgItem(IDCANCEL));
    Settle();
    EXPECT_EQ(view->GetSubsystemPicker(), nullptr);
    CString strName;
    strName.Format(datatree::kStrPowerContributionName, strPicked.GetString());
    CMElementList found;
    result->CollectByName(strName, found, -1, TRUE);
    // Two OK clicks must leave one element of this name; a count of 2 would mean that the second
    // click added a duplicate.
    ASSERT_EQ(found.GetCount(), 1) << strName.str();
    auto* contribution = dynamic_cast<CHSEAPowerContribution*>(found.GetAt(0));
    ASSERT_NE(contribution, nullptr);
    OpenFromTree(tree, contribution);
    EXPECT_NE(contribution->GetViewWindow(), nullptr);
    EXPECT_GT(DistinctColours(Screenshot(top, "kelvor2_tree_power_contribution")), 3);

    // The dominant paths into the floor; their loop report goes to the output pane.
    view->SelectElement(result);
    view->SendMessage(WM_COMMAND, datatree::kCmdDominantPath, 0);
    PickSubsystem(view, "FLOOR", "kelvor2_tree_dominant_path_picker");
    picker = view->GetSubsystemPicker();
    ASSERT_NE(picker, nullptr);
    AfxUserClick(picker->GetDlgItem(IDCANCEL));
    // The same subsystem was picked in the same way, so the text kept from the first picker also
    // names the paths.
    strName.Format(datatree::kStrDominantPathName, strPicked.GetString());
    auto* paths = dynamic_cast<CHSEADominantPathData*>(result->FindByName(strName, -1, TRUE));
    ASSERT_NE(paths, nullptr) << strName.str();
    OpenFromTree(tree, paths);
    EXPECT_NE(paths->GetViewWindow(), nullptr);
    EXPECT_GT(DistinctColours(Screenshot(top, "kelvor2_tree_dominant_paths")), 3);

    boxes.stop();
    // With the modified flag cleared, closing does not ask whether to save; the timer that would
    // answer such a question has just been stopped.
    doc->SetModifiedFlag(FALSE);
    // Posted, not sent: the message waits in the queue until Run takes it, and Run then ends with
    // exit code 0.
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    EXPECT_EQ(theApp.GetMainDocument(), nullptr);
    AfxSetShellOpenHandler(previousShell);
    std::error_code ec;
    // The overload with an error code does not throw when something in the directory cannot be
    // removed.
    fs::remove_all(dir, ec);
}
