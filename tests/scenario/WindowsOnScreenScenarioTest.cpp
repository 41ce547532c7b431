// The windows of the measured example as a user opens them, each checked to lie wholly on the
// screen, frame included, the run dialog kept with the main window: the data tree, the automatic hybrid process and its setup, the check
// and table windows of the measured data and of a model. The run dialog stays where the user
// moved it while its setup opens and closes; the grids of the tables fill their panes. The suite
// also runs under a window manager (ctest's test_scenario_window_manager), which adds frames of
// its own.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <set>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "ahp/dialogs/DlgAutoHP.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/dialogs/DlgExpErComp.h"
#include "measure/dialogs/sheets/DlgExpDataManagement.h"
#include "expsea/dialogs/DlgPostExpProcess.h"
#include "expsea/dialogs/DlgSelectDataByVD.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/Menu.h"
#include "platform/ui/GridModel.h"
#include "solver/HSEAResultData.h"
#include "update/dialogs/DlgErrEstimation.h"
#include "update/dialogs/DlgErrTable.h"
#include "update/dialogs/DlgExpClfCheck.h"
#include "update/dialogs/DlgUpdateLog.h"
#include "update/dialogs/DlgVDConsistTable.h"
#include "core/HSEAMatrixFunction.h"
#include "views/DataTableCommands.h"
#include "views/HSEADataSelectView.h"
#include "views/HSEADataTableFrame.h"
#include "views/HSEADataTableView.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "ahp/dialogs/PSheetAHPSetup.h"
#include "app/HSEAOptions.h"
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
#include "app/controls/TvDataTipCtrl.h"
#include "platform/ui/GraphCtrl.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeHooks.h"
#include "views/DlgCavPcView.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"

namespace fs = std::filesystem;
using namespace kvqttest;
using namespace kvscenario;

namespace WindowsOnScreenScenarioTest_cpp {

std::string OnScreenShot(int nStep, const char* name) { return StepShot("kelvor2_on_screen", nStep, name); }

// The window that shows the widget lies wholly on the working area of its screen (a maximised
// window's inside fills it, its borders may lie beyond).
void ExpectOnScreen(QWidget* w, const char* what) {
    ASSERT_NE(w, nullptr) << what;
    QWidget* top = w->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(top)) << what;
    Settle();
    // A window manager frames and moves a window in its own time.
    auto frameOf = [top] { return top->isMaximized() ? top->geometry() : top->frameGeometry(); };
    const QRect area = top->screen()->availableGeometry();
    WaitUntil([&] { return area.contains(frameOf()); }, 10000);
    const QRect frame = frameOf();
    EXPECT_TRUE(area.contains(frame)) << what << ": frame " << frame.x() << "," << frame.y() << " " << frame.width()
                                      << "x" << frame.height() << " on " << area.width() << "x" << area.height();
}

QTreeWidget* OnScreenTree(CHSEADataTreeView* view) { return view ? qobject_cast<QTreeWidget*>(KvQtWidget(view)) : nullptr; }

// The grid's widget lies inside its pane (the dialog or view that holds it) and shows no empty
// background below its cells, nor beside them unless the pane's other controls need the width.
void ExpectGridFillsItsPane(CMSFlexGrid& grid, const char* what) {
    QWidget* w = KvQtWidget(&grid);
    ASSERT_NE(w, nullptr) << what;
    QWidget* pane = w->parentWidget();
    ASSERT_NE(pane, nullptr) << what;
    const QRect g = w->geometry();
    EXPECT_TRUE(pane->rect().contains(g)) << what << ": grid " << g.x() << "," << g.y() << " " << g.width() << "x"
                                          << g.height() << " in " << pane->width() << "x" << pane->height();
    ASSERT_NE(grid.GetModel(), nullptr) << what;
    const CSize cells = grid.GetModel()->GetExtent();
    CRect client;
    // A window manager may answer the window's first size after it was fitted to its grid: the
    // fitted size comes back when the manager has answered the last request.
    WaitUntil([&] {
        grid.GetClientRect(&client);
        return client.Height() - cells.cy <= 0;
    }, 5000);
    grid.GetClientRect(&client);
    EXPECT_LE(client.Height() - cells.cy, 0) << what << ": " << client.Height() - cells.cy << " px below the cells";
    int nControls = 0, nMargin = -1;
    for (QWidget* other : pane->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (other == w || !other->isVisible() || other->isWindow()) continue;
        nControls = std::max(nControls, other->geometry().right() + 1);
        nMargin = nMargin < 0 ? other->x() : std::min(nMargin, other->x());
    }
    if (client.Width() > cells.cx)
        EXPECT_LE(pane->width(), nControls + std::max(nMargin, 0) + 2)
            << what << ": " << client.Width() - cells.cx << " px beside the cells";
}

// The project's data tree lies at the top-left corner of the main window's working area at its
// full height and a third of its width.
void ExpectTreeAtFullHeight(COrvaneDoc* doc, const char* what) {
    ASSERT_NE(doc, nullptr) << what;
    CView* pTree = doc->FindDataTreeView();
    CFrameWnd* pTreeFrame = pTree ? pTree->GetParentFrame() : nullptr;
    CWnd* pArea = pTreeFrame ? pTreeFrame->GetParent() : nullptr;
    ASSERT_NE(pArea, nullptr) << what;
    Settle();
    CRect rcArea, rcTree;
    pArea->GetClientRect(&rcArea);
    pTreeFrame->GetWindowRect(&rcTree);
    pArea->ScreenToClient(&rcTree);
    EXPECT_EQ(rcTree.TopLeft(), CPoint(0, 0)) << what;
    EXPECT_EQ(rcTree.Height(), rcArea.Height()) << what;
    EXPECT_EQ(rcTree.Width(), rcArea.Width() / 3) << what;
}

std::string TablesShot(int nStep, const char* name) { return StepShot("kelvor2_tables_on_screen", nStep, name); }

// Where a widget's window, or a window inside the main window (a child frame), lies on the screen.
QRect ScreenRect(QWidget* w) {
    if (w->isWindow()) return w->isMaximized() ? w->geometry() : w->frameGeometry();
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The window leaves the project's data tree in sight: it covers no part of the tree's window.
void ExpectClearOfTree(CWnd* pWnd, const char* what) {
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    CView* pTree = doc ? doc->FindDataTreeView() : nullptr;
    QWidget* tree = pTree ? KvQtWidget(pTree->GetParentFrame()) : nullptr;
    QWidget* w = KvQtWidget(pWnd);
    ASSERT_TRUE(tree && w) << what;
    const QRect rcTree = ScreenRect(tree), rc = ScreenRect(w->window());
    EXPECT_FALSE(rc.intersects(rcTree)) << what << " at " << rc.x() << "," << rc.y() << " " << rc.width() << "x"
                                        << rc.height() << " over the tree at " << rcTree.x() << "," << rcTree.y() << " "
                                        << rcTree.width() << "x" << rcTree.height();
}

// A window of the template on the screen, with its screenshot; the grid of that id (0: none
// checked) fills its pane.
CWnd* ExpectTableWindow(UINT nTemplate, int nGridID, int nStep, const char* name) {
    CWnd* pWnd = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (pWnd = ShownWindow(nTemplate)) != nullptr; })) << name;
    if (!pWnd) return nullptr;
    ExpectOnScreen(KvQtWidget(pWnd), name);
    if (nGridID) {
        if (auto* pGrid = dynamic_cast<CMSFlexGrid*>(pWnd->GetDlgItem(nGridID)))
            ExpectGridFillsItsPane(*pGrid, name);
        else
            ADD_FAILURE() << name << ": no grid " << nGridID;
    }
    Screenshot(KvQtWidget(pWnd)->window(), TablesShot(nStep, name).c_str());
    return pWnd;
}


// The measured example opened through File > Open, a model of it made and solved with 1 W, each
// of their windows on the screen.
struct SolvedExample {
    CMainFrame* frame = nullptr;
    COrvaneDoc* doc = nullptr;
    CHSEADataTreeView* treeView = nullptr;
    QTreeWidget* tree = nullptr;
    CHSEAModelData* pModel = nullptr;

    CHSEAProject& Project() const { return *doc->GetProject(); }
    void SelectModel() const {
        tree->expandAll();
        Settle();
        QTreeWidgetItem* item = FindItem(tree, QString::fromUtf8(pModel->GetName().GetString()));
        ASSERT_NE(item, nullptr);
        ClickItem(tree, PathOf(item));
    }
};

void OpenSolvedExample(SolvedExample& ex, const char* folderPattern, const char* shotPrefix) {
    InstallImportDialogs();
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / folderPattern).string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path projectFile = CopyMeasuredExample(fs::path(dir) / "Example");

    ex.frame = StartProgram();
    ASSERT_NE(ex.frame, nullptr);
    ASSERT_TRUE(OpenThroughFileDialog(ex.frame, projectFile, StepShot(shotPrefix, 1, "open_dialog")));
    ex.doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(ex.doc, nullptr);
    ExpectTreeAtFullHeight(ex.doc, "File > Open");
    ex.treeView = dynamic_cast<CHSEADataTreeView*>(ex.doc->FindDataTreeView());
    ex.tree = OnScreenTree(ex.treeView);
    ASSERT_NE(ex.tree, nullptr);
    ExpectOnScreen(ex.tree, "data tree");
    Screenshot(KvQtWidget(ex.frame)->window(), StepShot(shotPrefix, 1, "opened").c_str());

    bool bCreated = false;
    WhenShown(CDlgCreateInitModel::IDD, [&](CWnd& dlg) {
        ExpectOnScreen(KvQtWidget(&dlg), "initial model");
        Click(dlg, IDOK);
    }, &bCreated);
    ex.treeView->SendMessage(WM_COMMAND, COrvaneDoc::kCmdCreateInitialModel, 0);
    Settle();
    ASSERT_TRUE(bCreated);
    CHSEAProject& project = ex.Project();
    for (int i = 0; i < project.GetChildCount(); ++i)
        if (auto* m = dynamic_cast<CHSEAModelData*>(project.GetChild(i))) ex.pModel = m;
    ASSERT_NE(ex.pModel, nullptr);
    ex.SelectModel();
    bool bSolved = false;
    WhenShown(CDlgSolveWith1W::IDD, [&](CWnd& dlg) {
        ExpectOnScreen(KvQtWidget(&dlg), "solve with 1 W");
        Click(dlg, IDOK);
    }, &bSolved);
    ex.treeView->SendMessage(WM_COMMAND, datatree::kCmdSolveWith1W, 0);
    Settle();
    ASSERT_TRUE(bSolved);
}

void CloseProgram(SolvedExample& ex) {
    ex.doc->SetModifiedFlag(FALSE);
    ex.frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
}

}  // namespace WindowsOnScreenScenarioTest_cpp

TEST(WindowsOnScreenScenario, TheRunDialogAndItsSetupLieOnTheScreen) {
    using namespace WindowsOnScreenScenarioTest_cpp;
    CMessageBoxes boxes;
    SolvedExample ex;
    ASSERT_NO_FATAL_FAILURE(OpenSolvedExample(ex, "kvonscreen-XXXXXX", "kelvor2_on_screen"));
    CHSEAModelData* pModel = ex.pModel;
    auto* treeView = ex.treeView;
    auto selectModel = [&] { ex.SelectModel(); };

    // The automatic hybrid process: on the screen although it is centred on the narrow tree.
    selectModel();
    treeView->SendMessage(WM_COMMAND, datatree::kCmdAutoHybridProcess, 0);
    Settle();
    CDlgAutoHP* pDlg = CDlgAutoHP::FindForModel(pModel);
    ASSERT_NE(pDlg, nullptr);
    QWidget* dlgWindow = KvQtWidget(pDlg)->window();
    ExpectOnScreen(dlgWindow, "automatic hybrid process");
    Screenshot(dlgWindow, OnScreenShot(2, "run_dialog").c_str());

    // The model's experimental CLF check, opened as the end of a run opens it, leaves the run
    // dialog's status box in sight.
    ex.treeView->SendMessage(datatree::kMsgExpClfCheck, datatree::kExpClfCheckOpen, reinterpret_cast<LPARAM>(pModel));
    Settle();
    if (CDlgExpClfCheck* pCheck = CDlgExpClfCheck::FindForModel(pModel)) {
        QWidget* checkWindow = KvQtWidget(pCheck)->window();
        ExpectOnScreen(checkWindow, "experimental CLF check beside the run dialog");
        QWidget* status = KvQtWidget(pDlg->GetDlgItem(CDlgAutoHP::IDC_STATUS));
        ASSERT_NE(status, nullptr);
        const QRect rcStatus(status->mapToGlobal(QPoint(0, 0)), status->size());
        const QRect rcCheck = ScreenRect(checkWindow);
        EXPECT_FALSE(rcCheck.intersects(rcStatus)) << "check at " << rcCheck.x() << "," << rcCheck.y() << " " << rcCheck.width()
                                                   << "x" << rcCheck.height() << " over the status box at " << rcStatus.x()
                                                   << "," << rcStatus.y();
        Screenshot(KvQtWidget(ex.frame)->window(), OnScreenShot(2, "check_beside_run_dialog").c_str());
        CDlgExpClfCheck::CloseForModel(pModel);
        Settle();
    } else {
        ADD_FAILURE() << "no experimental CLF check";
    }

    // Moved by the user, it stays there while its setup opens and closes.
    const QPoint movedTo = dlgWindow->screen()->availableGeometry().topLeft() + QPoint(40, 30);
    dlgWindow->move(movedTo);
    Settle();
    const QPoint placed = dlgWindow->pos();
    bool bSetupShown = false;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] {
            CWnd* p = CWnd::GetActiveWindow();
            return p && dynamic_cast<CPSheetAHPSetup*>(p) && KvQtWidget(p) && KvQtWidget(p)->isVisible();
        }));
        auto* sheet = dynamic_cast<CPSheetAHPSetup*>(CWnd::GetActiveWindow());
        bSetupShown = true;
        ExpectOnScreen(KvQtWidget(sheet), "setup");
        Screenshot(KvQtWidget(sheet)->window(), OnScreenShot(3, "setup").c_str());
        sheet->PressButton(PSBTN_CANCEL);
    });
    Click(*pDlg, CDlgAutoHP::IDC_SETUP);
    Settle();
    EXPECT_TRUE(bSetupShown);
    EXPECT_EQ(dlgWindow->pos(), placed);
    ExpectOnScreen(dlgWindow, "automatic hybrid process after its setup");


    pDlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    Settle();
    CloseProgram(ex);
}

TEST(WindowsOnScreenScenario, TheCheckAndTableWindowsLieOnTheScreenTheirGridsFillingThem) {
    using namespace WindowsOnScreenScenarioTest_cpp;
    CMessageBoxes boxes;
    SolvedExample ex;
    ASSERT_NO_FATAL_FAILURE(OpenSolvedExample(ex, "kvontables-XXXXXX", "kelvor2_tables_on_screen"));

    // The model's error table and its experimental CLF check (for the room).
    ex.SelectModel();
    ex.treeView->SendMessage(WM_COMMAND, datatree::kCmdErrorTable, 0);
    Settle();
    if (CWnd* pTable = ExpectTableWindow(CDlgErrTable::IDD, CDlgErrTable::IDC_GRID, 2, "error_table")) {
        ExpectClearOfTree(pTable, "error table");
        Screenshot(KvQtWidget(ex.frame)->window(), TablesShot(2, "error_table_beside_tree").c_str());
        pTable->SendMessage(WM_CLOSE);
    }
    Settle();
    // The model's update log.
    ex.SelectModel();
    ex.treeView->SendMessage(WM_COMMAND, datatree::kCmdUpdateLog, 0);
    Settle();
    if (CWnd* pLog = ExpectTableWindow(CDlgUpdateLog::IDD, 0, 2, "update_log")) {
        ExpectClearOfTree(pLog, "update log");
        pLog->SendMessage(WM_CLOSE);
    }
    Settle();
    ex.SelectModel();
    bool bTarget = false;
    WhenShown(CDlgSelectSubsystem::IDD, [&](CWnd& picker) {
        ASSERT_TRUE(AfxUserSelectText(picker.GetDlgItem(CDlgSelectSubsystem::IDC_SUBSYSTEM), "ROOM"));
        Click(picker, IDOK);
    }, &bTarget);
    ex.treeView->SendMessage(WM_COMMAND, datatree::kCmdExpClfCheck, 0);
    ASSERT_TRUE(WaitUntil([&] { return bTarget; }));
    Settle();
    // Its result list keeps room for the rows that another band, source or report brings, also
    // when the first report found none.
    if (CWnd* pCheck = ExpectTableWindow(CDlgExpClfCheck::IDD, 0, 3, "exp_clf_check")) {
        ExpectClearOfTree(pCheck, "experimental CLF check");
        auto* pGrid = dynamic_cast<CMSFlexGrid*>(pCheck->GetDlgItem(CDlgExpClfCheck::IDC_GRID));
        ASSERT_NE(pGrid, nullptr);
        QWidget* list = KvQtWidget(pGrid);
        ASSERT_NE(list, nullptr);
        const int nRowHeight = static_cast<int>(CGridModel::TwipsToPixels(pGrid->GetRowHeight(0)));
        EXPECT_GE(list->height(), 8 * nRowHeight) << "the result list has room for " << list->height() / std::max(1, nRowHeight)
                                                   << " rows";
    }
    CDlgExpClfCheck::CloseForModel(ex.pModel);
    Settle();

    // The model's loss factor matrix in its data table window.
    CMElement* pMatrix = nullptr;
    for (int i = 0; i < ex.pModel->GetChildCount() && !pMatrix; ++i)
        if (ex.pModel->GetChild(i)->GetName() == "Loss Factor Matrix") pMatrix = ex.pModel->GetChild(i);
    ASSERT_NE(pMatrix, nullptr);
    auto* pMatrixFrame = dynamic_cast<CHSEADataTableFrame*>(ex.doc->OpenDataTable(pMatrix, 0, ex.treeView));
    ASSERT_NE(pMatrixFrame, nullptr);
    Settle();
    CHSEADataTableView* pMatrixView = TableOf(pMatrixFrame);
    ASSERT_NE(pMatrixView, nullptr);
    ExpectOnScreen(KvQtWidget(pMatrixFrame), "loss factor matrix");
    ExpectGridFillsItsPane(pMatrixView->GetGrid(), "loss factor matrix");
    Screenshot(KvQtWidget(ex.frame)->window(), TablesShot(4, "loss_factor_matrix").c_str());
    pMatrixFrame->SendMessage(WM_CLOSE);
    Settle();

    // The measured CLF/DLF matrix, with cells narrower than its headings: the window shows its
    // table whole and every band of its page list, each column is as wide as its heading, and a
    // note says that a zero was not measured.
    CHSEADaqData* pMeasured = ex.Project().GetDAQData(FALSE);
    ASSERT_NE(pMeasured, nullptr);
    CHSEAMatrixFunction* pClfDlf = pMeasured->GetClfDlfMatrix(FALSE);
    ASSERT_NE(pClfDlf, nullptr);
    const int nCellWidth = ex.Project().GetOptions()->m_nTableCellWidth;
    ex.Project().GetOptions()->m_nTableCellWidth = 4;
    auto* pMeasuredFrame = dynamic_cast<CHSEADataTableFrame*>(ex.doc->OpenDataTable(pClfDlf, 0, ex.treeView));
    ASSERT_NE(pMeasuredFrame, nullptr);
    Settle();
    ExpectOnScreen(KvQtWidget(pMeasuredFrame), "measured CLF/DLF matrix");
    CHSEADataTableView* pMeasuredView = TableOf(pMeasuredFrame);
    ASSERT_NE(pMeasuredView, nullptr);
    CMSFlexGrid& measuredGrid = pMeasuredView->GetGrid();
    QWidget* measuredCells = KvQtClientWidget(&measuredGrid);
    ASSERT_NE(measuredCells, nullptr);
    ASSERT_NE(measuredGrid.GetModel(), nullptr);
    const CSize cells = measuredGrid.GetModel()->GetExtent();
    EXPECT_GE(measuredCells->width(), cells.cx) << "the table is cut";
    EXPECT_GE(measuredCells->height(), cells.cy) << "the table is cut";
    const QFontMetrics metrics(measuredCells->font());
    for (long c = 0; c < measuredGrid.GetCols(); c++)
        for (long r = 0; r < (c == 0 ? measuredGrid.GetRows() : 1); r++) {
            const QString heading = QString::fromUtf8(measuredGrid.GetTextMatrix(r, c).GetString());
            EXPECT_GE(CGridModel::TwipsToPixels(measuredGrid.GetColWidth(c)), metrics.horizontalAdvance(heading))
                << heading.toStdString() << " is cut";
        }
    auto* pPages = dynamic_cast<CHSEADataSelectView*>(pMeasuredFrame->GetSplitter().GetPane(0, CHSEADataTableFrame::kColSelect));
    ASSERT_NE(pPages, nullptr);
    auto* pageList = qobject_cast<QAbstractScrollArea*>(KvQtWidget(pPages->GetList()));
    ASSERT_NE(pageList, nullptr);
    EXPECT_EQ(pageList->verticalScrollBar()->maximum(), 0) << "the band list scrolls";
    CWnd* pNote = pMeasuredView->GetDlgItem(datatable::kIdcTableNote);
    ASSERT_NE(pNote, nullptr);
    auto* note = qobject_cast<QLabel*>(KvQtWidget(pNote));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisible());
    CString strNote;
    strNote.LoadString(datatable::kStrNotMeasuredNote);
    EXPECT_EQ(note->text().toStdString(), strNote.str());
    EXPECT_GE(note->height(), note->heightForWidth(note->width())) << "the note is cut";
    Screenshot(KvQtWidget(ex.frame)->window(), TablesShot(5, "measured_clf_dlf_matrix").c_str());
    pMeasuredFrame->SendMessage(WM_CLOSE);
    ex.Project().GetOptions()->m_nTableCellWidth = nCellWidth;
    Settle();

    // The windows of the measured data: the consistency table, the post-experiment check and
    // the selection by response spectra (the last two with grids among other controls).
    CHSEADaqData* pData = ex.Project().GetDAQData(FALSE);
    ASSERT_NE(pData, nullptr);
    struct MeasuredWindow {
        UINT nCommand, nTemplate;
        int nGrid;
        const char* name;
    };
    const MeasuredWindow measured[] = {
        {datatree::kCmdVDConsistencyTable, CDlgVDConsistTable::IDD, CDlgVDConsistTable::IDC_GRID, "consistency_table"},
        {datatree::kCmdPostExpProcess, CDlgPostExpProcess::IDD, 0, "post_experiment_check"},
        {datatree::kCmdSelectDataByVD, CDlgSelectDataByVD::IDD, 0, "select_by_response_spectra"},
    };
    int nStep = 6;
    for (const MeasuredWindow& m : measured) {
        ASSERT_TRUE(ex.treeView->SelectElement(pData));
        ex.treeView->SendMessage(WM_COMMAND, m.nCommand, 0);
        Settle();
        if (CWnd* pWnd = ExpectTableWindow(m.nTemplate, m.nGrid, nStep++, m.name)) {
            if (m.nTemplate == CDlgVDConsistTable::IDD) ExpectClearOfTree(pWnd, m.name);
            pWnd->SendMessage(WM_CLOSE);
        }
        Settle();
    }

    // The error estimation of the room in the floor's network, its details shown.
    CHSEANetwork* pNetwork = ex.Project().FindNetwork("FLOOR");
    ASSERT_NE(pNetwork, nullptr);
    auto* pFrame = dynamic_cast<CNetworkFrame*>(ex.doc->OpenNetworkView(pNetwork));
    ASSERT_NE(pFrame, nullptr);
    CNetworkDoc* pNetDoc = pFrame->GetNetworkDocument();
    if (!pNetDoc->IsInDiagram("ROOM")) pNetDoc->AddSubsystem("ROOM", FALSE);
    CHSEAResultData* pResult = ResultOf(ex.Project(), ex.pModel, "FLOOR-F");
    ASSERT_NE(pResult, nullptr);
    ASSERT_TRUE(pFrame->SelectData(pResult));
    Settle();
    CNetworkView* pView = pNetDoc->GetNetworkView();
    ASSERT_NE(pView, nullptr);
    ASSERT_TRUE(pView->FindAndSelect("ROOM"));
    pView->SendMessage(WM_COMMAND, 2164, 0);
    Settle();
    auto* pEstimation = dynamic_cast<CDlgErrEstimation*>(pNetwork->FindErrEstimation("ROOM"));
    ASSERT_NE(pEstimation, nullptr);
    Click(*pEstimation, CDlgErrEstimation::IDC_DETAILS);
    Settle();
    ExpectTableWindow(CDlgErrEstimation::IDD, CDlgErrEstimation::IDC_GRID, nStep++, "error_estimation_details");
    pFrame->DestroyWindow();
    Settle();
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();
    CloseProgram(ex);
}

// A project opened again from the recent files shows its data tree as File > Open did.
TEST(WindowsOnScreenScenario, TheDataTreeTakesTheWorkingAreasHeightFromTheRecentFiles) {
    using namespace WindowsOnScreenScenarioTest_cpp;
    CMessageBoxes boxes;
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvonrecent-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path projectFile = CopyMeasuredExample(fs::path(dir) / "Example");
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(OpenThroughFileDialog(frame, projectFile, StepShot("kelvor2_recent", 1, "open_dialog")));
    ExpectTreeAtFullHeight(dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument()), "File > Open");
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    Settle();
    ASSERT_EQ(theApp.GetMainDocument(), nullptr);
    frame->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0);
    Settle();
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ExpectTreeAtFullHeight(doc, "recent file");
    Screenshot(KvQtWidget(frame)->window(), StepShot("kelvor2_recent", 2, "reopened").c_str());
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();
    if (doc) doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

namespace WindowsOnScreenScenarioTest_cpp {

// The output of the command (xprop), empty when it failed.
std::string CommandOutput(const std::string& cmd) {
    std::string out;
    if (FILE* f = ::popen((cmd + " 2>/dev/null").c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, f)) out += buf;
        ::pclose(f);
    }
    return out;
}

// The X windows named in a property's value ("... window id # 0x1, 0x2").
std::vector<unsigned long> WindowIds(const std::string& value) {
    std::vector<unsigned long> ids;
    const std::size_t at = value.find('#');
    if (at == std::string::npos) return ids;
    std::istringstream in(value.substr(at + 1));
    for (std::string word; in >> word;) ids.push_back(std::stoul(word, nullptr, 16));
    return ids;
}

unsigned long XIdOf(QWidget* w) { return static_cast<unsigned long>(w->window()->winId()); }

// The window the X window is transient for (the owner the window manager keeps it with); 0 for none.
unsigned long TransientFor(QWidget* w) {
    const std::vector<unsigned long> ids = WindowIds(CommandOutput("xprop -id " + std::to_string(XIdOf(w)) + " WM_TRANSIENT_FOR"));
    return ids.empty() ? 0 : ids.front();
}

// The leader of the window's group (WM_HINTS); 0 for none.
unsigned long GroupOf(QWidget* w) {
    const std::string hints = CommandOutput("xprop -id " + std::to_string(XIdOf(w)) + " WM_HINTS");
    const std::size_t at = hints.find("group leader:");
    return at == std::string::npos ? 0 : std::stoul(hints.substr(at + 13), nullptr, 16);
}

// The display's root window.
unsigned long RootId() {
    const std::string info = CommandOutput("xwininfo -root");
    const std::size_t at = info.find("Window id:");
    return at == std::string::npos ? 0 : std::stoul(info.substr(at + 10), nullptr, 16);
}

// Whether X keeps the window with the owner: transient for it, or, a modeless window, for the
// program's window group (the root window named, the owner's group).
bool KeptWith(QWidget* w, QWidget* owner) {
    const unsigned long t = TransientFor(w);
    return t == XIdOf(owner) || (t != 0 && t == RootId() && GroupOf(w) != 0 && GroupOf(w) == GroupOf(owner));
}

// Whether the window manager shows the window iconic (WM_STATE).
bool Iconic(QWidget* w) {
    return CommandOutput("xprop -id " + std::to_string(XIdOf(w)) + " WM_STATE").find("Iconic") != std::string::npos;
}

// Whether a window manager keeps the stacking order of its windows (bottom first).
std::vector<unsigned long> Stacking() { return WindowIds(CommandOutput("xprop -root _NET_CLIENT_LIST_STACKING")); }

// Whether the window manager has stacked the upper window above the lower one.
bool StackedAbove(QWidget* upper, QWidget* lower) {
    const std::vector<unsigned long> order = Stacking();
    const auto u = std::find(order.begin(), order.end(), XIdOf(upper));
    const auto l = std::find(order.begin(), order.end(), XIdOf(lower));
    return u != order.end() && l != order.end() && u > l;
}

void XClickAt(QWidget* w, QPoint local) {
    const QPoint at = w->mapToGlobal(local);
    const std::string cmd = "xdotool mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y()) + " click 1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
}

}  // namespace WindowsOnScreenScenarioTest_cpp

// The run dialog is a window of the main window's: transient for it, above it after a click in
// the main window and after the message box of its Import; its command, and its entry in the
// Window menu, bring it back to the front after it was minimised.
TEST(WindowsOnScreenScenario, TheRunDialogStaysWithTheMainWindow) {
    using namespace WindowsOnScreenScenarioTest_cpp;
    CMessageBoxes boxes;
    SolvedExample ex;
    ASSERT_NO_FATAL_FAILURE(OpenSolvedExample(ex, "kvowned-XXXXXX", "kelvor2_owned"));
    QWidget* mainWindow = KvQtWidget(ex.frame)->window();
    const bool bManaged = !Stacking().empty();
    ex.SelectModel();
    ex.treeView->SendMessage(WM_COMMAND, datatree::kCmdAutoHybridProcess, 0);
    Settle();
    CDlgAutoHP* pDlg = CDlgAutoHP::FindForModel(ex.pModel);
    ASSERT_NE(pDlg, nullptr);
    QWidget* dlgWindow = KvQtWidget(pDlg)->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlgWindow));
    EXPECT_TRUE(KeptWith(dlgWindow, mainWindow));

    // Import: Yes, the workbook, the note that it was imported.
    CString strAsk, strImported;
    strAsk.LoadString(CDlgAutoHP::IDS_ASK_IMPORT);
    strImported.LoadString(CDlgAutoHP::IDS_IMPORTED);
    boxes.Answer(strAsk.str(), QMessageBox::Yes);
    boxes.Allow(strImported.str());
    bool bChosen = false;
    WhenFileDialog((fs::path(KV_SOURCE_DIR) / "examples" / "two_plates_room_AHP_PARAMS.xls").string(),
                   StepShot("kelvor2_owned", 2, "import"), &bChosen);
    Click(*pDlg, CDlgAutoHP::IDC_IMPORT);
    Settle();
    ASSERT_TRUE(bChosen);
    ASSERT_EQ(boxes.Texts().size(), 2u);
    ASSERT_TRUE(dlgWindow->isVisible());
    if (bManaged) EXPECT_TRUE(WaitUntil([&] { return StackedAbove(dlgWindow, mainWindow); })) << "after the import's note";

    // A click in the main window's data tree, where the dialog does not cover it, leaves the
    // dialog above it.
    QWidget* viewport = ex.tree->viewport();
    const QRect r = viewport->rect().adjusted(8, 8, -8, -8);
    QPoint free(-1, -1);
    for (QPoint at : {r.bottomLeft(), r.topLeft(), r.bottomRight(), r.topRight(), r.center()})
        if (free.x() < 0 && !dlgWindow->frameGeometry().contains(viewport->mapToGlobal(at))) free = at;
    ASSERT_GE(free.x(), 0) << "the dialog covers the data tree";
    XClickAt(viewport, free);
    Settle();
    if (bManaged) {
        EXPECT_TRUE(WaitUntil([&] { return mainWindow->isActiveWindow(); }));
        EXPECT_TRUE(StackedAbove(dlgWindow, mainWindow)) << "after a click in the main window";
    }
    Screenshot(mainWindow, StepShot("kelvor2_owned", 3, "after_click").c_str());

    // Minimised, the dialog comes back to the front by its command.
    if (bManaged) {
        dlgWindow->showMinimized();
        EXPECT_TRUE(WaitUntil([&] { return dlgWindow->isMinimized(); }));
    }
    ex.SelectModel();
    ex.treeView->SendMessage(WM_COMMAND, datatree::kCmdAutoHybridProcess, 0);
    Settle();
    EXPECT_EQ(CDlgAutoHP::FindForModel(ex.pModel), pDlg);
    EXPECT_TRUE(WaitUntil([&] { return !dlgWindow->isMinimized() && dlgWindow->isActiveWindow(); }))
        << "the command did not bring the dialog to the front";
    if (bManaged) EXPECT_TRUE(WaitUntil([&] { return StackedAbove(dlgWindow, mainWindow); }));
    Screenshot(mainWindow, StepShot("kelvor2_owned", 4, "brought_back").c_str());

    // The Window menu lists it; its entry brings it to the front too.
    CMenu* pBar = ex.frame->GetMenu();
    ASSERT_NE(pBar, nullptr);
    HMENU hWindowMenu = ex.frame->GetWindowMenuPopup(pBar->GetSafeHmenu());
    ASSERT_NE(hWindowMenu, nullptr);
    ex.frame->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hWindowMenu), 0);
    CMenu* pWindowMenu = CMenu::FromHandle(hWindowMenu);
    CString strCaption;
    pDlg->GetWindowText(strCaption);
    UINT nEntry = 0;
    for (int i = 0; i < pWindowMenu->GetMenuItemCount() && !nEntry; ++i) {
        CString text;
        pWindowMenu->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
        if (text.Find(strCaption) >= 0) nEntry = pWindowMenu->GetMenuItemID(i);
    }
    ASSERT_NE(nEntry, 0u) << "the Window menu does not list " << strCaption.str();
    if (bManaged) {
        dlgWindow->showMinimized();
        EXPECT_TRUE(WaitUntil([&] { return dlgWindow->isMinimized(); }));
    }
    ex.frame->SendMessage(WM_COMMAND, nEntry, 0);
    Settle();
    EXPECT_TRUE(WaitUntil([&] { return !dlgWindow->isMinimized() && dlgWindow->isActiveWindow(); }))
        << "the Window menu's entry did not bring the dialog to the front";
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();

    pDlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    Settle();
    CloseProgram(ex);
}

// The model's table windows and the measured data's consistency table are the main window's too,
// and their command, chosen again while the main window is active, brings each to the front.
TEST(WindowsOnScreenScenario, TheToolWindowsAreTheMainWindowsOwn) {
    using namespace WindowsOnScreenScenarioTest_cpp;
    CMessageBoxes boxes;
    SolvedExample ex;
    ASSERT_NO_FATAL_FAILURE(OpenSolvedExample(ex, "kvtools-XXXXXX", "kelvor2_tools"));
    QWidget* mainWindow = KvQtWidget(ex.frame)->window();
    CHSEADaqData* pData = ex.Project().GetDAQData(FALSE);
    ASSERT_NE(pData, nullptr);
    struct ToolWindow {
        UINT nCommand;
        bool bOnModel;  // the command works on the model, else on the measured data
        const char* name;
    };
    const ToolWindow windows[] = {
        {datatree::kCmdUpdateLog, true, "update log"},
        {datatree::kCmdErrorTable, true, "error table"},
        {datatree::kCmdGlobalClfTable, true, "global CLF table"},
        {datatree::kCmdClfDipTable, true, "CLF dip table"},
        {datatree::kCmdLoopTable, true, "loop table"},
        {datatree::kCmdVDConsistencyTable, false, "consistency table"},
    };
    for (const ToolWindow& t : windows) {
        auto choose = [&] {
            if (t.bOnModel) ex.SelectModel();
            else ASSERT_TRUE(ex.treeView->SelectElement(pData));
            ex.treeView->SendMessage(WM_COMMAND, t.nCommand, 0);
            Settle();
        };
        const std::set<QWidget*> before = [] {
            std::set<QWidget*> shown;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible()) shown.insert(w);
            return shown;
        }();
        ASSERT_NO_FATAL_FAILURE(choose());
        QWidget* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !before.count(w) && KvQtWindowOf(w) && !qobject_cast<QMessageBox*>(w)) window = w;
        ASSERT_NE(window, nullptr) << t.name << " opened no window";
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window)) << t.name;
        EXPECT_TRUE(KeptWith(window, mainWindow)) << t.name;
        // The main window active again, the command brings the window back.
        mainWindow->activateWindow();
        EXPECT_TRUE(WaitUntil([&] { return mainWindow->isActiveWindow(); })) << t.name;
        ASSERT_NO_FATAL_FAILURE(choose());
        EXPECT_TRUE(WaitUntil([&] { return window->isActiveWindow(); })) << t.name << " stayed behind";
        if (CWnd* pWnd = KvQtWindowOf(window)) pWnd->SendMessage(WM_CLOSE);
        Settle();
    }
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();
    CloseProgram(ex);
}

// The data management that closing a measurement window opens (after Yes) opens the run's ER and
// source-energy comparisons as it initialises, before it is shown itself: they are its windows,
// above the main window, not behind it.
TEST(WindowsOnScreenScenario, TheComparisonsOfTheDataManagementAfterAMeasurementStandAboveTheMainWindow) {
    using namespace WindowsOnScreenScenarioTest_cpp;
    CMessageBoxes boxes;
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvcomparisons-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path projectFile = CopyMeasuredExample(fs::path(dir) / "Example");
    CMainFrame* frame = StartProgram(projectFile.string());
    ASSERT_NE(frame, nullptr);
    QWidget* mainWindow = KvQtWidget(frame)->window();
    const bool bManaged = !Stacking().empty();
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    auto* treeView = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(treeView, nullptr);
    CHSEADaqData* pData = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(pData, nullptr);
    CMElementList list;
    pData->CollectByClass(RUNTIME_CLASS(CHSEAExp), list, -1);
    CMElement* pExp = nullptr;
    for (int i = 0; i < list.GetCount() && !pExp; i++)
        if (list.GetAt(i)->GetName() == "ER001000-[WALL] -> [FLOOR]") pExp = list.GetAt(i);
    ASSERT_NE(pExp, nullptr);

    // The run's window (measured data only), closed with the data management asked for.
    boxes.Allow("Measuring is not possible");
    boxes.Answer("Open the experiment data management?", QMessageBox::Yes);
    treeView->SendMessage(datatree::kMsgOpenDaqExperiment, 0, reinterpret_cast<LPARAM>(pExp));
    Settle();
    CMDIChildWnd* pRunFrame = frame->MDIGetActive();
    ASSERT_NE(pRunFrame, nullptr);
    bool bChecked = false;
    // The checks stand in a function of their own, so that a failed one still lets the dialog be
    // cancelled and the test end.
    auto checkComparisons = [&](CWnd& dlg) {
        QWidget* dlgWindow = KvQtWidget(&dlg)->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dlgWindow));
        struct Comparison {
            CWnd* pWnd;
            const char* name;
        };
        const Comparison comparisons[] = {{CDlgExpErComp::GetInstance(), "ER comparison"},
                                          {CDlgExpSrcEnergyComp::GetInstance(), "source-energy comparison"}};
        for (const Comparison& c : comparisons) {
            ASSERT_NE(c.pWnd, nullptr) << c.name;
            QWidget* w = KvQtWidget(c.pWnd)->window();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << c.name;
            EXPECT_TRUE(KeptWith(w, dlgWindow)) << c.name;
            if (bManaged)
                EXPECT_TRUE(WaitUntil([&] { return StackedAbove(w, mainWindow); })) << c.name << " stands behind the main window";
        }
    };
    WhenShown(CDlgExpDataManagement::IDD, [&](CWnd& dlg) {
        checkComparisons(dlg);
        bChecked = true;
        Screenshot(mainWindow, StepShot("kelvor2_comparisons", 1, "data_management").c_str());
        Click(dlg, IDCANCEL);
    });
    pRunFrame->PostMessage(WM_CLOSE);
    ASSERT_TRUE(WaitUntil([&] { return bChecked; }, 20000));
    Settle();
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();
    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The main window, no longer maximised, opens where the user left it, frame included, at every
// start: the window manager's frame does not move it a little higher and further left each time.
TEST(WindowsOnScreenScenario, TheMainWindowOpensWhereItWasLeft) {
    SetAutoCheckSetting(0);
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    // Restored by its title bar's button once the window manager has shown it maximised, then
    // moved and sized.
    if (frame->IsZoomed()) {
        WaitUntil([&] { return top->isMaximized(); }, 10000);
        QTest::qWait(300);
        top->showNormal();
    }
    ASSERT_TRUE(WaitUntil([&] { return !top->isMaximized() && !frame->IsZoomed(); }, 10000));
    frame->SetWindowPos(nullptr, 160, 120, 900, 700, SWP_NOZORDER);
    const QPoint left(160, 120);
    // A window manager frames a window in its own time: its place counts once it has.
    const bool bManaged = std::getenv("KV_WM_STARTED") != nullptr;
    auto placed = [&] {
        const QRect f = top->frameGeometry();
        return f.topLeft() == left && (!bManaged || f.topLeft() != top->geometry().topLeft());
    };
    WaitUntil(placed, 10000);
    EXPECT_EQ(top->frameGeometry().topLeft(), left);
    const QSize size = top->geometry().size();
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    for (int nStart = 1; nStart <= 2; nStart++) {
        frame = StartProgram();
        ASSERT_NE(frame, nullptr);
        top = KvQtWidget(frame)->window();
        EXPECT_FALSE(top->isMaximized()) << "start " << nStart;
        WaitUntil(placed, 10000);
        Settle();
        EXPECT_EQ(top->frameGeometry().topLeft(), left) << "start " << nStart;
        EXPECT_EQ(top->geometry().size(), size) << "start " << nStart;
        Screenshot(top, StepShot("kelvor2_main_window_place", nStart, "restarted").c_str());
        // Maximised again at the last start, as the suite's other windows expect it.
        if (nStart == 2) top->showMaximized();
        WaitUntil([&] { return nStart < 2 || frame->IsZoomed(); });
        frame->PostMessage(WM_CLOSE);
        EXPECT_EQ(theApp.Run(), 0);
    }
}

// The cavity contributions' data tip stands where the view puts it, 10 px right of and above the
// pointer resting on the graph, with or without the window manager's frame around the view.
TEST(WindowsOnScreenScenario, TheCavityContributionsTipStandsBesideThePointer) {
    using namespace WindowsOnScreenScenarioTest_cpp;
    CMessageBoxes boxes;
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvcavitytip-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path projectFile = CopyMeasuredExample(fs::path(dir) / "Example");
    CMainFrame* frame = StartProgram(projectFile.string());
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    auto* treeView = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(treeView, nullptr);
    CHSEAResultData* pResult = nullptr;
    for (int i = 0; i < doc->GetProject()->GetChildCount() && !pResult; i++)
        pResult = dynamic_cast<CHSEAResultData*>(doc->GetProject()->GetChild(i));
    ASSERT_NE(pResult, nullptr);
    ASSERT_TRUE(DataTreeHooks().OpenCavityPowerContribution);
    DataTreeHooks().OpenCavityPowerContribution(pResult, "ROOM-", 0, treeView);
    CDlgCavPcView* pView = CDlgCavPcView::GetInstance();
    ASSERT_NE(pView, nullptr);
    QWidget* viewWindow = KvQtWidget(pView)->window();
    ExpectOnScreen(viewWindow, "cavity contributions");
    QTest::qWait(300);  // the window manager's frame settles
    Settle();

    // The pointer over the second band, inside the first contributor's share.
    CPego& graph = pView->GetGraph();
    long x = 0, y = 0;
    ASSERT_TRUE(graph.ConvGraphToPixel(3.0, 0.5 * pView->GetCell(2, 0), &x, &y));
    QWidget* graphWidget = KvQtClientWidget(&graph);
    ASSERT_NE(graphWidget, nullptr);
    const QPoint pointer = graphWidget->mapToGlobal(QPoint(static_cast<int>(x), static_cast<int>(y)));
    for (const QPoint& at : {pointer - QPoint(3, 3), pointer}) {
        const std::string cmd = "xdotool mousemove --sync " + std::to_string(at.x()) + " " + std::to_string(at.y());
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        Settle();
    }
    CTvDataTipCtrl& tip = pView->GetDataTip();
    ASSERT_TRUE(WaitUntil([&] { return tip.IsShown(); }, 5000)) << "no tip at the resting pointer";
    Settle();
    QWidget* tipWindow = KvQtWidget(&tip)->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tipWindow));
    EXPECT_EQ(tipWindow->frameGeometry().topLeft(), pointer + QPoint(10, -10)) << "the tip stands off its place";
    Screenshot(viewWindow, StepShot("kelvor2_cavity_tip", 1, "tip").c_str());
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();

    CDlgCavPcView::CloseInstance();
    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// The data management minimised by the window manager goes alone: the main window stays. The
// main window minimised takes it along, and restored brings it back above itself.
TEST(WindowsOnScreenScenario, TheDataManagementMinimisesAloneAndWithTheMainWindow) {
    using namespace WindowsOnScreenScenarioTest_cpp;
    if (CommandOutput("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") == std::string::npos)
        GTEST_SKIP() << "minimising needs a window manager";
    CMessageBoxes boxes;
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvminimise-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path projectFile = CopyMeasuredExample(fs::path(dir) / "Example");
    CMainFrame* frame = StartProgram(projectFile.string());
    ASSERT_NE(frame, nullptr);
    QWidget* mainWindow = KvQtWidget(frame)->window();
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    auto* treeView = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    ASSERT_NE(treeView, nullptr);
    CMElementList list;
    doc->GetProject()->GetDAQData(FALSE)->CollectByClass(RUNTIME_CLASS(CHSEAExp), list, -1);
    ASSERT_GT(list.GetCount(), 0);
    ASSERT_TRUE(treeView->SelectElement(list.GetAt(0)));
    treeView->SendMessage(WM_COMMAND, datatree::kCmdExpDataManagement, 0);
    Settle();
    CDlgExpDataManagement* pDlg = CDlgExpDataManagement::GetInstance();
    ASSERT_NE(pDlg, nullptr);
    QWidget* dlgWindow = KvQtWidget(pDlg)->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dlgWindow));
    EXPECT_TRUE(KeptWith(dlgWindow, mainWindow));
    auto minimise = [](QWidget* w) {
        const std::string cmd = "xdotool windowminimize " + std::to_string(XIdOf(w));
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    };

    minimise(dlgWindow);
    EXPECT_TRUE(WaitUntil([&] { return Iconic(dlgWindow); })) << "the data management was not minimised";
    QTest::qWait(300);
    Settle();
    EXPECT_FALSE(Iconic(mainWindow)) << "the main window went with the data management";
    EXPECT_FALSE(mainWindow->isMinimized());
    Screenshot(mainWindow, StepShot("kelvor2_minimise", 1, "data_management_minimised").c_str());

    // Its command brings it back; the main window minimised takes it along, restored brings it.
    treeView->SendMessage(WM_COMMAND, datatree::kCmdExpDataManagement, 0);
    EXPECT_TRUE(WaitUntil([&] { return !Iconic(dlgWindow) && !dlgWindow->isMinimized(); }));
    minimise(mainWindow);
    EXPECT_TRUE(WaitUntil([&] { return Iconic(mainWindow) && Iconic(dlgWindow); })) << "the data management stayed";
    const std::string activate = "xdotool windowactivate " + std::to_string(XIdOf(mainWindow));
    ASSERT_EQ(std::system(activate.c_str()), 0);
    EXPECT_TRUE(WaitUntil([&] { return !Iconic(mainWindow) && !Iconic(dlgWindow); })) << "the data management stayed minimised";
    EXPECT_TRUE(WaitUntil([&] { return StackedAbove(dlgWindow, mainWindow); })) << "the data management came back behind";
    Screenshot(mainWindow, StepShot("kelvor2_minimise", 2, "restored").c_str());
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();

    pDlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
    Settle();
    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
