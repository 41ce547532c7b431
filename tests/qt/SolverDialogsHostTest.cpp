// The solver's dialogs under the Qt host: solving input-power sets through the solve dialog,
// cancelling a solve from its progress window, and the dominant path, power flow and loop table
// windows of a solved result (screenshots).
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeView>
#include <QTest>
#include <QTimer>

#include "GridTexts.h"
#include "QtTestSupport.h"
#include "app/ExampleProject.h"
#include "app/ModelWindows.h"
#include "core/HSEAVectorFunction.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UserInput.h"
#include "solver/HSEADominantPathData.h"
#include "solver/MatrixSolver.h"
#include "solver/dialogs/DlgLoopTable.h"
#include "solver/dialogs/DlgPowerFlow.h"
#include "solver/dialogs/DlgShowDp.h"
#include "solver/dialogs/DlgSolve.h"
#include "solver/dialogs/DlgSolveProgress.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "solver/dialogs/RingExample.h"
#include "support/TestContext.h"
#include "views/data/HSEANetwork.h"

using namespace kvqttest;

namespace {

// The shown window of the dialog template, null when none is shown.
CWnd* FindShownDialog_SolverDialogsHost(UINT nTemplate) {
    // Can be called at any moment of a solve, so a widget that maps to no CWnd is passed over
    // before its template is asked for.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        CWnd* wnd = KvQtWindowOf(w);
        if (wnd && w->isVisible() && AfxGetTemplateID(wnd) == nTemplate) return wnd;
    }
    return nullptr;
}

// Runs the dialogs on a project with two input-power sets, the inherited power and second, and
// answers message boxes by timer while a modal loop is running. The texts of those boxes are kept
// for the tests to check.
class SolverDialogsHost : public apptest::Project {
protected:
    void SetUp() override {
        Project::SetUp();
        // The thread limit is static and outlives the fixture, so the old value is kept here and
        // put back in TearDown.
        m_nThreads = CMatrixSolver::GetMaxThreads();
        CMatrixSolver::SetMaxThreads(1);
        context.onMessage = [](UINT, const CString&) {};
        project = MakeBase(Path("qt.kvp"));
        // Uses the octave manager of the analytical model, so the set and the model share their
        // frequency bands. It needs the project from MakeBase, and AddChild below hands it to that
        // project.
        second = new CHSEAGeneralData("Input Power Data", project, kKindInputPowerData, analytical->GetOctaveManager());
        second->SetDataType(5);
        second->FindOrAddInputPowerFunction("WALL-F", 0);
        project->AddChild(second);
        // Message boxes are answered with their first button.
        boxes.setInterval(20);
        // Timers also fire inside the event loop of a modal box, which is why a blocked test can
        // still be answered. The cast leaves other modal windows alone, such as the solve dialog
        // itself.
        QObject::connect(&boxes, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                // Recorded before the box is accepted, as the box may be gone afterwards.
                boxTexts.push_back(box->text().toStdString());
                box->accept();
            }
        });
        boxes.start();
    }
    void TearDown() override {
        // Stopped first, so no box is answered while the base class takes the project down.
        boxes.stop();
        CMatrixSolver::SetMaxThreads(m_nThreads);
        Project::TearDown();
    }
    // Collects the result children in the project's order, which the comparison of two solved sets
    // relies on. The pointers stay the project's; the caller does not release them.
    std::vector<CHSEAResultData*> Results() {
        std::vector<CHSEAResultData*> results;
        for (int i = 0; i < project->GetChildCount(); i++)
            if (auto* r = dynamic_cast<CHSEAResultData*>(project->GetChild(i))) results.push_back(r);
        return results;
    }

    kvtest::CTestContext context;
    CHSEAProject* project = nullptr;
    CHSEAGeneralData* second = nullptr;
    QTimer boxes;
    std::vector<std::string> boxTexts;
    int m_nThreads = 0;
};

TEST_F(SolverDialogsHost, SolveDialogSolvesTwoSetsAsTheProgramDoesInProcess) {
    CDlgSolve dialog(nullptr);
    // DoModal blocks the test, so the input is queued first and runs from the dialog's own event
    // loop.
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&dialog) && KvQtWidget(&dialog)->isVisible(); }));
        AfxUserSelectText(dialog.GetDlgItem(CDlgSolve::IDC_MODEL), analytical->GetName());
        const QImage shot = Screenshot(KvQtWidget(&dialog), "solve_dialog");
        EXPECT_GT(DistinctColours(shot), 3);
        // OK pressed as a person does: on the button's widget.
        auto* ok = qobject_cast<QPushButton*>(KvQtWidget(dialog.GetDlgItem(IDOK)));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    const auto results = Results();
    ASSERT_EQ(results.size(), 2u);
    // Must follow the order in which the dialog leaves its results: the first result is compared
    // with second, the other with power.
    CHSEAGeneralData* sets[] = {second, power};
    for (int k = 0; k < 2; k++) {
        CHSEAResultData* reference = project->Solve(analytical, sets[k], FALSE, FALSE, FALSE);
        ASSERT_NE(reference, nullptr);
        CHSEAVectorFunction* got = results[k]->GetModalEnergy(FALSE);
        CHSEAVectorFunction* want = reference->GetModalEnergy(FALSE);
        // The values are compared exactly, without a tolerance: with one thread and the same
        // inputs, both ways of solving have to give identical numbers in each band and subsystem.
        for (UINT b = 0; b < want->GetFrequencyCount(); b++)
            for (UINT i = 0; i < want->GetSubsystemCount(); i++)
                EXPECT_EQ(*got->GetValuePtr(b, i), *want->GetValuePtr(b, i));
        // This reference was solved with FALSE as third argument and is released by the test. A
        // result solved with TRUE is a child of the project and is taken out with RemoveChild
        // instead.
        reference->ExternalRelease();
    }
}

// The checked lists of the solve dialogs fill their width without a horizontal scroll bar, and
// show their names whole.
TEST_F(SolverDialogsHost, CheckedListsHaveNoNeedlessHorizontalScrollBar) {
    project->AddNetwork("FLOOR");
    project->AddNetwork("WALL");
    auto check = [](CDialog& dialog, int nList, const char* what) {
        auto* view = qobject_cast<QTreeView*>(KvQtWidget(dialog.GetDlgItem(nList)));
        ASSERT_NE(view, nullptr) << what;
        // An empty list would pass the loop below without checking a single name.
        ASSERT_GT(view->model()->rowCount(), 0) << what;
        EXPECT_FALSE(view->horizontalScrollBar()->isVisible()) << what;
        for (int r = 0; r < view->model()->rowCount(); r++) {
            const QString name = view->model()->index(r, 0).data().toString();
            // The text is measured in the view's own font against the width of its cell; a wider
            // name would be cut on the screen.
            EXPECT_LE(view->fontMetrics().horizontalAdvance(name), view->visualRect(view->model()->index(r, 0)).width())
                << what << ": " << name.toStdString();
        }
        Screenshot(KvQtWidget(&dialog), what);
        // Ends the modal loop, so it comes after the checks and the screenshot. IDCANCEL is what
        // the DoModal call below then returns.
        dialog.EndDialog(IDCANCEL);
    };
    CDlgSolveWith1W oneWatt(project, hybrid, 0, nullptr);
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&oneWatt) && KvQtWidget(&oneWatt)->isVisible(); }));
        // Lets pending layout and paint events finish, since the check measures column widths and
        // the scroll bar.
        Settle();
        check(oneWatt, CDlgSolveWith1W::IDC_SUBSYSTEMS, "solve_with_1w_list");
    });
    EXPECT_EQ(oneWatt.DoModal(), IDCANCEL);
    CDlgSolve solve(nullptr);
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&solve) && KvQtWidget(&solve)->isVisible(); }));
        Settle();
        check(solve, CDlgSolve::IDC_DATA_SETS, "solve_dialog_list");
    });
    EXPECT_EQ(solve.DoModal(), IDCANCEL);
}

TEST_F(SolverDialogsHost, CancelInTheProgressWindowStopsTheSolve) {
    CDlgSolve dialog(nullptr);
    bool cancelled = false;
    QTimer watch;
    // An interval of zero fires on each pass of the event loop, so the progress window is caught
    // as soon as the solve lets events through.
    watch.setInterval(0);
    // Runs while the solve lets the progress window's input through.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        CWnd* progress = FindShownDialog_SolverDialogsHost(CDlgSolveProgress::IDD);
        // The timer keeps firing after the click, and the flag stops it from pressing Cancel
        // twice.
        if (!progress || cancelled) return;
        Screenshot(KvQtWidget(progress), "solve_progress");
        auto* cancel = qobject_cast<QPushButton*>(KvQtWidget(progress->GetDlgItem(IDCANCEL)));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
        cancelled = true;
    });
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&dialog) && KvQtWidget(&dialog)->isVisible(); }));
        AfxUserSelectText(dialog.GetDlgItem(CDlgSolve::IDC_MODEL), analytical->GetName());
        // The watch runs just for the OK click, which comes back when the solve has ended. Cancel
        // is pressed in the progress window during that call.
        watch.start();
        AfxUserClick(dialog.GetDlgItem(IDOK));
        watch.stop();
        // The failed solve keeps the dialog open.
        AfxUserClick(dialog.GetDlgItem(IDCANCEL));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Shows that the progress window really came up; without this, a solve that failed early would
    // also leave no results.
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(Results().empty());
    // A cancelled solve must leave nothing behind in the model either, not just no result in the
    // project.
    EXPECT_EQ(analytical->Find1WModalEnergy("WALL-F"), nullptr);
    ASSERT_FALSE(boxTexts.empty());
    EXPECT_EQ(boxTexts.back(), "The result cannot be calculated.");
}

TEST_F(SolverDialogsHost, PathsFlowsAndLoopsOfAResult) {
    // The ring and the connection info have to be in place before Solve, or the loop table further
    // down would have no loops to show.
    MakeCirculation(hybrid);
    hybrid->SetConnectionInfo(&project->GetSubsystemTable());
    CHSEAResultData* result = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
    ASSERT_NE(result, nullptr);
    CHSEANetwork* network = project->AddNetwork("FLOOR");

    CDlgShowDp paths(project, result, network, nullptr);
    ASSERT_TRUE(paths.Create(CDlgShowDp::IDD, nullptr));
    paths.ShowWindow(SW_SHOW);
    // Band 4 is set here and passed again to GetCellText below, so the grid and the data are
    // compared for the same band.
    paths.SetBand(4);
    paths.SetBase("FLOOR");
    AfxUserClick(paths.GetDlgItem(CDlgShowDp::IDC_DETAILS));  // the grid below
    CHSEADominantPathData* data = paths.GetPaths();
    ASSERT_NE(data, nullptr);
    for (int j = 0; j < paths.GetGrid().GetCols(); j++)
        EXPECT_EQ(paths.GetGrid().GetTextMatrix(1, j), data->GetCellText(1, j, 4, 2));
    EXPECT_EQ(CutGridTexts(&paths.GetGrid()), std::vector<std::string>{});
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&paths), "dominant_paths")), 3);
    paths.DestroyWindow();

    CDlgPowerFlow* flow = CDlgPowerFlow::Open(project, result, network, nullptr);
    ASSERT_NE(flow, nullptr);
    flow->SetSubsystem("ROOM", 4);
    auto* tree = static_cast<CTreeCtrl*>(flow->GetDlgItem(CDlgPowerFlow::IDC_TREE));
    HTREEITEM wall = tree->GetChildItem(tree->GetRootItem());
    ASSERT_NE(wall, nullptr);
    // Six letters of the name and two spaces make the eight characters, so a longer name that
    // merely starts with WALL-F would fail.
    EXPECT_EQ(tree->GetItemText(wall).Left(8), "WALL-F  ");
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(flow), "power_flow")), 3);
    CDlgPowerFlow::CloseInstance();

    ASSERT_TRUE(hybrid->ShowLoopTable(nullptr));
    auto* loops = static_cast<CDlgLoopTable*>(CModelWindows::Find(hybrid, EModelWindow::LoopTable));
    ASSERT_NE(loops, nullptr);
    AfxUserSelectText(loops->GetDlgItem(CDlgLoopTable::IDC_TARGET), "FLOOR-F");
    EXPECT_EQ(loops->GetGrid().GetTextMatrix(1, 1), "FLOOR-F");
    EXPECT_EQ(CutGridTexts(&loops->GetGrid()), std::vector<std::string>{});
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(loops), "loop_table")), 3);
    hybrid->CloseLoopTable();
}

// Where no dominant path loops, the loop table says so in one row below its headers; another
// target whose paths loop shows its ranks again.
TEST_F(SolverDialogsHost, LoopTableWithoutLoopsSaysSo) {
    CHSEAResultData* result = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(hybrid->ShowLoopTable(nullptr));
    auto* loops = static_cast<CDlgLoopTable*>(CModelWindows::Find(hybrid, EModelWindow::LoopTable));
    ASSERT_NE(loops, nullptr);
    CMSFlexGrid& grid = loops->GetGrid();
    AfxUserSelectText(loops->GetDlgItem(CDlgLoopTable::IDC_TARGET), "FLOOR-F");
    Settle();
    CString strNote;
    strNote.Format(CDlgLoopTable::IDS_NO_LOOPS, "FLOOR-F");
    ASSERT_EQ(grid.GetRows(), 2);
    EXPECT_EQ(grid.GetTextMatrix(1, 0), strNote);
    // The note's cell spans from column 0 to the last one, whose index is the column count less
    // one.
    EXPECT_EQ(grid.GetModel()->GetMergedRange(1, 0).right, grid.GetCols() - 1);
    EXPECT_EQ(grid.GetTextMatrix(0, 1), "100Hz");
    EXPECT_EQ(CutGridTexts(&grid), std::vector<std::string>{});
    Screenshot(KvQtWidget(loops), "loop_table_without_loops");
    hybrid->CloseLoopTable();

    // The paths into the floor loop once power circulates in the ring.
    project->RemoveChild(result, TRUE);
    MakeCirculation(hybrid);
    hybrid->SetConnectionInfo(&project->GetSubsystemTable());
    ASSERT_NE(project->Solve(hybrid, power, TRUE, FALSE, FALSE), nullptr);
    ASSERT_TRUE(hybrid->ShowLoopTable(nullptr));
    // Looked up again because the earlier window was closed; the grid reference taken from it must
    // not be used from here on.
    loops = static_cast<CDlgLoopTable*>(CModelWindows::Find(hybrid, EModelWindow::LoopTable));
    ASSERT_NE(loops, nullptr);
    // Two selections in a row make the table change its target while open, with the checks made on
    // the second.
    for (const char* target : {"WALL-F", "FLOOR-F"}) AfxUserSelectText(loops->GetDlgItem(CDlgLoopTable::IDC_TARGET), target);
    // One header row and twenty ranks. The merged range of the first rank ends at column 0, so the
    // wide cell of the note is not carried over.
    EXPECT_EQ(loops->GetGrid().GetRows(), 21);
    EXPECT_EQ(loops->GetGrid().GetTextMatrix(1, 0), "Rank 1");
    EXPECT_EQ(loops->GetGrid().GetModel()->GetMergedRange(1, 0).right, 0);
    hybrid->CloseLoopTable();
}

}  // namespace
