// The measured-data check window and its thresholds, the database check page of the options
// sheet and the database name mapping, driven as a user would against stand-ins of the measured
// project (the checks' access) and a scripted experimental data checker; and the display form of
// the options sheet opened by the measurement tree (command 2610).
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <utility>

#include "app/OrvaneApp.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/DaqDataCheck.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/DataCheckStandIns.h"
#include "measure/dialogs/review/DlgDaqDataCheck.h"
#include "measure/dialogs/sheets/DlgExpDatabaseMapping.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/options/PPageDaqDbCheck.h"
#include "measure/dialogs/options/PSheetDAQOptions.h"
#include "measure/dialogs/ScriptedChecker.h"
#include "platform/settings/Registry.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/UiHost.h"
#include "support/MeasuredProjectBuilder.h"
#include "support/ScriptedHost.h"
#include "support/TestPaths.h"

namespace DataCheckDialogsTest_cpp {

using datacheckstandins::CAccess;
using datacheckstandins::CDataSet;
using datacheckstandins::CRecord;
using datacheckstandins::CSource;
using datacheckstandins::Project;

// The option key empty before and after, the checks' access in place, the output pane and the
// project's subsystem names recorded.
class CContext : public kvtest::CMeasuredTestContext {
public:
    CHSEASubsystemTable* GetProjectSubsystems() override { return &subsystems; }
    CHSEASubsystemTable subsystems;
};

class DataCheckDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        RegDeleteTree(HKEY_CURRENT_USER, GetSystemContext().GetOptionsKeyPath());
        m_pPreviousAccess = IDaqCheckAccess::Default();
        IDaqCheckAccess::Default() = &access;
        context.onOutput = [this](const CString& s) { output += s.GetString(); };
    }
    void TearDown() override {
        CDlgDaqDataCheck::Close();
        IDaqCheckAccess::Default() = m_pPreviousAccess;
        if (theApp.IsExpDataCheckerHeld()) theApp.QuitExpDataChecker();
        RegDeleteTree(HKEY_CURRENT_USER, GetSystemContext().GetOptionsKeyPath());
    }
    static COLORREF Back(CMSFlexGrid& grid, long nRow, long nCol) {
        grid.SetRow(nRow);
        grid.SetCol(nCol);
        return grid.GetCellBackColor();
    }
    std::string Path(const char* name) const { return ::testing::TempDir() + "kv-datacheck-" + name; }
    std::string MakeFile(const char* name) const {
        const std::string path = Path(name);
        std::ofstream(path) << "database\n";
        return path;
    }

    CContext context;
    CScriptedHost host;
    CAccess access;
    std::string output;

private:
    IDaqCheckAccess* m_pPreviousAccess = nullptr;
};

// ---- the data-check window -----------------------------------------------------------------------

// A continuous experiment greys double hit, uneven hit and DC shift and has no driving-point
// check; a second opening returns null and keeps the first window.
TEST_F(DataCheckDialogs, ContinuousExperimentAndTheSingleWindow) {
    Project run(29);
    CSource* pSource = run.AddSource("IE-1");
    pSource->AddDataSet("Set1")->Add("R", 11)->overLimit = TRUE;
    CDataSet* pDoomed = pSource->AddDataSet("Set2");
    pDoomed->Add("R", 11)->overLimit = TRUE;
    CMTDAQProject projects;
    projects.Add(run.project);
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::Open(&projects, nullptr);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    CMSFlexGrid& repeats = pDlg->GetRepeatGrid();
    ASSERT_EQ(3, repeats.GetRows());
    // A data set removed from the measurement: its findings go at once, the check runs again
    // once it is gone.
    pDlg->ElementRemoved();
    EXPECT_EQ(nullptr, pDlg->GetCheck());
    EXPECT_EQ(1, repeats.GetRows());
    pSource->RemoveChild(pDoomed, FALSE);
    pDoomed->InternalRelease();
    AfxPumpMessages();
    ASSERT_NE(nullptr, pDlg->GetCheck());
    ASSERT_EQ(2, repeats.GetRows());
    EXPECT_EQ(7, repeats.GetCols());
    EXPECT_EQ("Src LP#", repeats.GetTextMatrix(0, 0));
    EXPECT_EQ("IE-1", repeats.GetTextMatrix(1, 0));
    EXPECT_EQ("Set1", repeats.GetTextMatrix(1, 1));
    EXPECT_EQ(2700, repeats.GetColWidth(0));
    for (long nCol : {3, 5, 6}) EXPECT_EQ(RGB(128, 128, 128), Back(repeats, 1, nCol)) << repeats.GetTextMatrix(0, nCol);
    EXPECT_EQ("X", repeats.GetTextMatrix(1, 4));  // "3": the sensor's range
    EXPECT_EQ(RGB(255, 255, 0), Back(repeats, 1, 4));
    EXPECT_EQ("", repeats.GetTextMatrix(1, 2));
    EXPECT_EQ(1, pDlg->GetSourceGrid().GetRows());

    EXPECT_EQ(nullptr, CDlgDaqDataCheck::Open(&projects, nullptr));
    EXPECT_EQ(pDlg, CDlgDaqDataCheck::GetInstance());
    CDlgDaqDataCheck::Close();
    EXPECT_EQ(nullptr, CDlgDaqDataCheck::GetInstance());
}

// Of two repeats with DC-shift findings, a click on the second lists every line of it, also
// those that stand after the first repeat's; the uneven hit of the repeat goes with them.
TEST_F(DataCheckDialogs, ClickingARepeatWritesItsFindings) {
    Project run(25);
    CSource* pSource = run.AddSource("A-LP#1");
    const double forces[3] = {100, 100, 130};
    for (int k = 0; k < 3; k++) {
        CString name;
        name.Format("Set%d", k + 1);
        CDataSet* pSet = pSource->AddDataSet(name);
        pSet->Add("F", 4)->peak = forces[k];
        if (k == 0) continue;
        for (int r = 0; r < k; r++) {
            CString rec;
            rec.Format("B-LP#%d", r + 1);
            CRecord* pRec = pSet->Add(rec, 11);
            pRec->peak = 10;
            pRec->h0 = 1.0;   // 10 % of the peak
            pRec->h1 = 0.05 * (r + 1);
        }
    }
    CMTDAQProject projects;
    projects.Add(run.project);
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::Open(&projects, nullptr);
    ASSERT_NE(nullptr, pDlg);
    CMSFlexGrid& repeats = pDlg->GetRepeatGrid();
    // The uneven hit is found first (per excitation), then the DC shifts repeat by repeat.
    ASSERT_EQ(3, repeats.GetRows());
    EXPECT_EQ("Set3", repeats.GetTextMatrix(1, 1));
    EXPECT_EQ("Set2", repeats.GetTextMatrix(2, 1));
    EXPECT_EQ("X", repeats.GetTextMatrix(1, 5));  // 130 N against a mean of 110 N
    EXPECT_EQ("X", repeats.GetTextMatrix(1, 6));
    EXPECT_EQ("X", repeats.GetTextMatrix(2, 6));
    // No response lies above the driving point of this excitation.
    EXPECT_EQ(1, pDlg->GetSourceGrid().GetRows());
    output.clear();
    ASSERT_TRUE(AfxUserGridClick(&repeats, 1, 1));
    EXPECT_EQ("\r\n[Uneven Hit Error Info.]\r\nSrc LP#:A-LP#1, Repeat#:Set3\r\nAve.(N)=110.0, Peak(N)=130.0\r\n"
              "\r\n[DC-Shift Error Info.]\r\nSrc LP#:A-LP#1, Repeat#:Set3\r\n"
              "Res LP#:B-LP#1\t h0/peak(%)= 10.00, h1/h0(%)=  5.00\r\n"
              "Res LP#:B-LP#2\t h0/peak(%)= 10.00, h1/h0(%)= 10.00\r\n",
              output);
}

// A view that records the hints and elements it is updated with.
class CShownProbe : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject* pHint) override { shown.emplace_back(lHint, pHint); }
    std::vector<std::pair<LPARAM, CObject*>> shown;
};

// A response above the driving point's marks its excitation: red when the driving point's sensor
// has a range of 50 or more, yellow otherwise.
TEST_F(DataCheckDialogs, ResponsesAboveTheDrivingPoint) {
    Project run(25, "Run A", 2);
    for (int e = 0; e < 2; e++) {
        CString name;
        name.Format("A-LP#%d", e + 1);
        CSource* pSource = run.AddSource(name);
        pSource->point = e;
        CDataSet* pSet = pSource->AddDataSet("Set1");
        CRecord* pDriving = pSet->Add(name, 11, 0, e);
        pDriving->peak = 5;
        pDriving->range = e == 0 ? 50 : 10;
        pSet->Add("B-LP#1", 11, 1, 0)->peak = 8;
    }
    CMTDAQProject projects;
    projects.Add(run.project);
    // The window's parent is a view of the measurement document: a click shows the finding there.
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, WC_DIALOG, "frame", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr));
    auto* pView = new CShownProbe;
    ASSERT_TRUE(pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &frame, 1, nullptr));
    CDocument doc;
    doc.m_bAutoDelete = FALSE;
    doc.AddView(pView);
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::Open(&projects, pView);
    ASSERT_NE(nullptr, pDlg);
    CMSFlexGrid& sources = pDlg->GetSourceGrid();
    ASSERT_EQ(3, sources.GetRows());
    EXPECT_EQ("6", sources.GetTextMatrix(0, 1));
    EXPECT_EQ("A-LP#2", sources.GetTextMatrix(2, 0));
    EXPECT_EQ("X", sources.GetTextMatrix(1, 1));
    EXPECT_EQ(RGB(255, 0, 0), Back(sources, 1, 1));
    EXPECT_EQ(RGB(255, 255, 0), Back(sources, 2, 1));
    EXPECT_EQ(1, pDlg->GetRepeatGrid().GetRows());  // nothing of kinds 0 to 4
    ASSERT_TRUE(AfxUserGridClick(&sources, 2, 0));
    ASSERT_EQ(1u, pView->shown.size());
    EXPECT_EQ(0, pView->shown[0].first);
    EXPECT_EQ(run.project->GetChild(1)->GetChild(0), pView->shown[0].second);
    CDlgDaqDataCheck::Close();
    doc.RemoveView(pView);
    frame.DestroyWindow();
}

// Thresholds are stored as "%e" texts; 100 % is accepted and 100.1 % refused; after OK with 20 %
// uneven hit a force 15 % off the mean is no longer marked.
TEST_F(DataCheckDialogs, ThresholdsAndTheirEffect) {
    Project run(25);
    CSource* pSource = run.AddSource("A-LP#1");
    // The mean is 105.26 N: the last force lies 15 % above it, the others 5 % below.
    const double forces[4] = {100, 100, 100, 121.05};
    for (int k = 0; k < 4; k++) {
        CString name;
        name.Format("Set%d", k + 1);
        pSource->AddDataSet(name)->Add("F", 4)->peak = forces[k];
    }
    CMTDAQProject projects;
    projects.Add(run.project);
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::Open(&projects, nullptr);
    ASSERT_NE(nullptr, pDlg);
    ASSERT_EQ(2, pDlg->GetRepeatGrid().GetRows());

    host.OnDialog(CDlgExpDataCheckOption::IDD, [&](CWnd& d) {
        CString text;
        d.GetDlgItemText(CDlgExpDataCheckOption::IDC_UNEVEN_HIT, text);
        EXPECT_EQ(10.0, std::atof(text));
        CScriptedHost::SetText(d, CDlgExpDataCheckOption::IDC_OVERLOAD, "100.1");
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, IDOK);  // refused
        EXPECT_TRUE(d.IsWindowVisible());
        CScriptedHost::SetText(d, CDlgExpDataCheckOption::IDC_OVERLOAD, "100");
        CScriptedHost::SetText(d, CDlgExpDataCheckOption::IDC_UNEVEN_HIT, "20");
        CScriptedHost::Click(d, IDOK);
    });
    CScriptedHost::Click(*pDlg, CDlgDaqDataCheck::IDC_THRESHOLDS);
    EXPECT_EQ(1u, host.MessageBoxes().size());
    EXPECT_EQ(1, pDlg->GetRepeatGrid().GetRows());

    DataCheckThresholds thresholds;
    thresholds.Load();
    EXPECT_FLOAT_EQ(0.2f, thresholds.fUnevenHit);
    EXPECT_FLOAT_EQ(1.0f, thresholds.fOverload);
    HKEY hKey = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, context.GetOptionsKeyPath(), 0, KEY_READ, &hKey));
    char buffer[64] = {};
    DWORD cb = sizeof buffer, type = 0;
    ASSERT_EQ(ERROR_SUCCESS, RegQueryValueEx(hKey, "EXP_DATA_CHECK_UnevenHit", nullptr, &type,
                                             reinterpret_cast<BYTE*>(buffer), &cb));
    RegCloseKey(hKey);
    EXPECT_EQ(REG_SZ, type);
    EXPECT_STREQ("2.000000e-001", buffer);
}

// The tree view's command 2218 opens the window once on the document's projects; the document's
// closing closes it.
TEST_F(DataCheckDialogs, TheMeasurementWindowOpensAndClosesIt) {
    Project run(29);
    CExpDoc doc;
    doc.m_bAutoDelete = FALSE;
    doc.GetProjects().Add(run.project);
    auto* pView = new CExpTreeView;
    doc.AddView(pView);
    CTestCmdUI ui;
    ui.m_nID = CExpTreeView::kCmdDataCheck;
    ui.DoUpdate(pView, FALSE);
    EXPECT_TRUE(ui.m_bEnabled);
    pView->OnCmdMsg(CExpTreeView::kCmdDataCheck, CN_COMMAND, nullptr, nullptr);
    CDlgDaqDataCheck* pDlg = CDlgDaqDataCheck::GetInstance();
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(&doc.GetProjects(), pDlg->GetProjects());
    EXPECT_EQ(nullptr, pView->OpenDataCheck());
    ASSERT_NE(nullptr, CExpDoc::Hooks().pCloseWindows);
    CExpDoc::Hooks().pCloseWindows(&doc);
    EXPECT_EQ(nullptr, CDlgDaqDataCheck::GetInstance());
    doc.RemoveView(pView);
    delete pView;
    doc.GetProjects().RemoveAll();
}

// ---- the database check page and the name mapping ------------------------------------------------

// With the box set and a missing database file, OK shows string 8099, clears the box and keeps
// the sheet open; OK again stores flag 0. Browsing to another file reads the mapping from the
// checker, which is started for it and quit; the same file again does not contact the checker;
// Cancel after browsing leaves the experimental data unchanged; OK stores path and mapping.
TEST_F(DataCheckDialogs, DatabaseCheckPage) {
    scriptedchecker::CServer checker({"B", "A", "C"});
    context.subsystems.Add("A");
    context.subsystems.Add("X");
    context.subsystems.Add("C");
    kvtest::CMeasuredProjectBuilder cd(context, 25, {{"A", false, 1}, {"B", false, 1}});
    auto* pData = new CHSEADaqData(nullptr, nullptr);
    pData->SetCheckFlag(1);
    const std::string missing = Path("missing.db");
    pData->SetDatabasePath(missing.c_str());
    pData->GetDatabaseMapping().Add(7);
    CExpDoc doc;
    doc.SetExpData(pData);

    {
        CPSheetDAQOptions sheet("Options", cd.Experiment(), 0, &doc);
        ASSERT_EQ(sheet.GetPageCount() - 1, sheet.GetPageIndex(&sheet.m_PageDbCheck));
        host.OnDialog(0, [&](CWnd& d) {
            CPPageDaqDbCheck& page = sheet.m_PageDbCheck;
            CScriptedHost::Select(d, AFX_IDC_TAB_CONTROL, sheet.GetPageIndex(&page));
            EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(CPPageDaqDbCheck::IDC_CHECK));
            host.AnswerMessageBox(IDOK);
            CScriptedHost::Click(d, IDOK);
            ASSERT_EQ(1u, host.MessageBoxes().size());
            EXPECT_EQ("The file " + missing + " does not exist.", host.MessageBoxes()[0].text);
            EXPECT_TRUE(d.IsWindowVisible());
            EXPECT_EQ(BST_UNCHECKED, page.IsDlgButtonChecked(CPPageDaqDbCheck::IDC_CHECK));
            CScriptedHost::Click(d, IDOK);
        });
        ASSERT_EQ(IDOK, sheet.DoModal());
        EXPECT_EQ(0, pData->GetCheckFlag());
        EXPECT_FALSE(sheet.HasChanges());  // stored by the page's own apply
    }

    const std::string database = MakeFile("vehicle.db");
    for (int nResult : {IDCANCEL, IDOK}) {
        CPSheetDAQOptions sheet("Options", cd.Experiment(), 0, &doc);
        host.OnDialog(0, [&](CWnd& d) {
            CPPageDaqDbCheck& page = sheet.m_PageDbCheck;
            CScriptedHost::Select(d, AFX_IDC_TAB_CONTROL, sheet.GetPageIndex(&page));
            const int nStarts = checker.state.starts;
            host.AnswerFileDialog({database.c_str()});
            CScriptedHost::Click(page, CPPageDaqDbCheck::IDC_BROWSE);
            EXPECT_EQ(nStarts + 1, checker.state.starts);
            EXPECT_EQ(nStarts + 1, checker.state.quits);
            EXPECT_EQ((std::vector<int>{1, -1, 2}), page.m_mapping);
            CString text;
            page.GetDlgItemText(CPPageDaqDbCheck::IDC_PATH, text);
            EXPECT_EQ(database, text.GetString());
            page.m_mapping[1] = 0;
            host.AnswerFileDialog({database.c_str()});
            CScriptedHost::Click(page, CPPageDaqDbCheck::IDC_BROWSE);
            EXPECT_EQ(nStarts + 1, checker.state.starts);
            EXPECT_EQ((std::vector<int>{1, 0, 2}), page.m_mapping);
            CScriptedHost::SetCheck(page, CPPageDaqDbCheck::IDC_CHECK, BST_CHECKED);
            CScriptedHost::Click(d, nResult);
        });
        ASSERT_EQ(nResult, sheet.DoModal());
        EXPECT_FALSE(theApp.IsExpDataCheckerHeld());
        if (nResult == IDCANCEL) {
            EXPECT_EQ(missing, pData->GetDatabasePath().GetString());
            EXPECT_EQ(0, pData->GetCheckFlag());
            ASSERT_EQ(1, pData->GetDatabaseMapping().GetSize());
        } else {
            EXPECT_EQ(database, pData->GetDatabasePath().GetString());
            EXPECT_EQ(1, pData->GetCheckFlag());
            ASSERT_EQ(3, pData->GetDatabaseMapping().GetSize());
            EXPECT_EQ(0, pData->GetDatabaseMapping()[1]);
        }
    }
    EXPECT_EQ((std::vector<std::string>{"A", "X", "C", "A", "X", "C"}), checker.state.searched);
    pData->InternalRelease();
}

// Common names B, A, C show as A, B, C; a subsystem mapped to -1 stands in an appended row with
// an empty common name; Cut on column 1 or a second Cut does nothing; Ctrl+X then Ctrl+V
// exchanges two subsystems; Apply stores the checker's indexes. The checker the dialog started is
// quit; one that was running before stays running.
TEST_F(DataCheckDialogs, DatabaseMapping) {
    context.subsystems.Add("P1");
    context.subsystems.Add("P2");
    context.subsystems.Add("P3");
    const std::string database = MakeFile("mapping.db");
    {
        // No checker registered: the fixed message, an empty grid, nothing changes.
        CDlgExpDatabaseMapping dlg;
        dlg.m_strDatabasePath = database.c_str();
        dlg.m_mapping = {1, -1, 0};
        host.AnswerMessageBox(IDOK);
        host.OnDialog(CDlgExpDatabaseMapping::IDD, [&](CWnd& d) {
            EXPECT_EQ(0u, dlg.GetGrid().GetRowCount());
            CScriptedHost::Click(d, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        ASSERT_EQ(1u, host.MessageBoxes().size());
        EXPECT_EQ("Failed to run KL Exp. Data Chcker.", host.MessageBoxes()[0].text);
        EXPECT_EQ((std::vector<int>{1, -1, 0}), dlg.m_mapping);
    }

    scriptedchecker::CServer checker({"B", "A", "C"});
    CDlgExpDatabaseMapping dlg;
    dlg.m_strDatabasePath = database.c_str();
    dlg.m_mapping = {1, -1, 0};  // P1 to A, P2 to none, P3 to B
    host.OnDialog(CDlgExpDatabaseMapping::IDD, [&](CWnd& d) {
        CGXGridWnd& grid = dlg.GetGrid();
        ASSERT_EQ(4u, grid.GetRowCount());
        const char* expected[5][3] = {{"No.", "Common Name", "Subsystem Name"},
                                      {"1", "A", "P1"},
                                      {"2", "B", "P3"},
                                      {"3", "C", ""},
                                      {"4", "", "P2"}};
        for (ROWCOL r = 0; r < 5; r++)
            for (ROWCOL c = 0; c < 3; c++) EXPECT_EQ(expected[r][c], grid.GetValueRowCol(r, c)) << r << "," << c;
        EXPECT_EQ(200, grid.GetColWidth(2));
        CGXStyle style;
        grid.ComposeStyleRowCol(1, 1, &style);
        EXPECT_EQ(RGB(204, 255, 204), style.GetInterior());

        auto key = [&](UINT nKey) {
            AfxSetKeyState(VK_CONTROL, TRUE);
            CScriptedHost::PressKey(grid, nKey);
            AfxSetKeyState(VK_CONTROL, FALSE);
        };
        grid.SetCurrentCell(1, 1);
        key('X');  // column 1: nothing
        EXPECT_EQ("A", grid.GetValueRowCol(1, 1));
        grid.SetCurrentCell(1, 2);
        key('X');
        EXPECT_EQ("", grid.GetValueRowCol(1, 2));
        grid.SetCurrentCell(2, 2);
        key('X');  // a second cut before the switch: nothing
        EXPECT_EQ("P3", grid.GetValueRowCol(2, 2));
        key('V');
        EXPECT_EQ("P1", grid.GetValueRowCol(2, 2));
        EXPECT_EQ("P3", grid.GetValueRowCol(1, 2));

        d.SendMessage(WM_COMMAND, CDlgExpDatabaseMapping::IDC_COPY, 0);
        CString clip;
        ASSERT_TRUE(AfxGetClipboardText(clip));
        EXPECT_EQ(0, clip.Find("No.\tCommon Name\tSubsystem Name\t\n1\tA\tP3\t\n"));
        const std::size_t nShown = host.MessageBoxes().size();
        host.FailClipboard(true);
        host.AnswerMessageBox(IDOK);
        d.SendMessage(WM_COMMAND, CDlgExpDatabaseMapping::IDC_COPY, 0);
        host.FailClipboard(false);
        EXPECT_EQ(nShown + 1, host.MessageBoxes().size());
        EXPECT_EQ("The clipboard cannot be opened.", host.MessageBoxes().back().text);
        CScriptedHost::Click(d, CDlgExpDatabaseMapping::IDC_APPLY);
    });
    EXPECT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ((std::vector<int>{0, -1, 1}), dlg.m_mapping);  // P1 to B, P3 to A
    EXPECT_EQ(1, checker.state.starts);
    EXPECT_EQ(1, checker.state.quits);
    EXPECT_FALSE(theApp.IsExpDataCheckerHeld());

    // A checker running before the dialog is left running.
    theApp.OpenExpDataChecker(nullptr, TRUE);
    CDlgExpDatabaseMapping again;
    again.m_strDatabasePath = database.c_str();
    again.m_mapping = {0, -1, 1};
    host.OnDialog(CDlgExpDatabaseMapping::IDD, [&](CWnd& d) { CScriptedHost::Click(d, IDCANCEL); });
    EXPECT_EQ(IDCANCEL, again.DoModal());
    EXPECT_EQ(2, checker.state.starts);
    EXPECT_EQ(1, checker.state.quits);
    EXPECT_TRUE(theApp.IsExpDataCheckerHeld());
    theApp.QuitExpDataChecker();
    EXPECT_EQ(2, checker.state.quits);

    // A mapping made before subsystems were added is shorter than the table: the subsystems
    // without an entry stand in appended rows and Apply gives them their entries.
    CDlgExpDatabaseMapping shorter;
    shorter.m_strDatabasePath = database.c_str();
    shorter.m_mapping = {1};
    host.OnDialog(CDlgExpDatabaseMapping::IDD, [&](CWnd& d) {
        CGXGridWnd& grid = shorter.GetGrid();
        ASSERT_EQ(5u, grid.GetRowCount());
        EXPECT_EQ("P1", grid.GetValueRowCol(1, 2));
        EXPECT_EQ("P2", grid.GetValueRowCol(4, 2));
        EXPECT_EQ("P3", grid.GetValueRowCol(5, 2));
        grid.SetValueRange(CGXRange(3, 2), "P3");  // P3 to C
        grid.SetValueRange(CGXRange(5, 2), "");
        CScriptedHost::Click(d, CDlgExpDatabaseMapping::IDC_APPLY);
    });
    EXPECT_EQ(IDOK, shorter.DoModal());
    EXPECT_EQ((std::vector<int>{1, -1, 2}), shorter.m_mapping);
}

}  // namespace DataCheckDialogsTest_cpp
