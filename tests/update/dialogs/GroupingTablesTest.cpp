// The grouping and checking windows the data tree opens, in the whole program without a display:
// the groupings of the self-adjusting databases (power-law fits of measured spectra sorted by
// their distance from a base item), the local-point switch table of the measured experiments,
// and the multi-experiment CLF and multiple input-power choosers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/ElementKinds.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "core/OctaveManager.h"
#include "core/SubsystemTable.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/EventSink.h"
#include "solver/1WModalEnergyGroup.h"
#include "solver/HSEAGeneralData.h"
#include "solver/SEAModelData.h"
#include "support/ExpSEABuilders.h"
#include "support/ScriptedHost.h"
#include "update/SelfAdjustingDatabases.h"
#include "update/dialogs/DlgMultiChoosers.h"
#include "update/dialogs/DlgSelfAdjustingGrouping.h"
#include "update/dialogs/DlgVDConsistTable.h"
#include "views/DataTreeCommands.h"
#include "views/HSEADataTreeView.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/ProgramFixture.h"

namespace {

using namespace datatree;

class GroupingWindows : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvgrouping", "Grouping.orv"));
        view = dynamic_cast<CHSEADataTreeView*>(MainDoc()->FindDataTreeView());
        ASSERT_NE(view, nullptr);
        project = MainDoc()->GetProject();
        data = MainDoc()->GetOrCreateDAQData();
        ASSERT_NE(data, nullptr);
        COctaveManager* pBands = project->GetOctaveManager();
        for (int k = 0; k < pBands->GetCount(); k++) centres.push_back(pBands->GetFrequency(k));
        ASSERT_GE(centres.size(), 4u);
    }
    void TearDown() override {
        CDlgVDConsistTable::CloseInstance();
        EndProgram();
    }
    int Bands() const { return static_cast<int>(centres.size()); }
    BOOL Enabled(UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(view, FALSE);
        return ui.m_bEnabled;
    }
    void Command(UINT nID) { view->SendMessage(WM_COMMAND, nID, 0); }

    // A measured run of a new experiment of the type between a and b (its own set).
    CDAQExperiment* MeasuredRun(int nType, const char* a, const char* b) {
        CHSEAExp* pExp = data->AddExpSet()->NewExperimentFromNames("CD", nType, a, b, "CD001");
        const std::vector<double> zeros(centres.size(), 0.0);
        return kvtest::AddRun(pExp, zeros, zeros);
    }
    // A run of the type whose CLF ratios are P(f) and Q(f) at the band centres.
    CDAQExperiment* ClfRatioRun(int nType, const char* a, const char* b, const std::function<double(int)>& P,
                                const std::function<double(int)>& Q) {
        CDAQExperiment* pRun = MeasuredRun(nType, a, b);
        CString strFormat, strName;
        strFormat.LoadString(8007);
        strName.Format(strFormat, a, b);
        auto* pRatio = new CHSEAClfFunction(strName, a, b, static_cast<UINT>(Bands()), pRun, kKindClf);
        pRun->AddChild(pRatio);
        for (int k = 0; k < Bands(); k++) {
            *pRatio->GetFrequencyPtr(static_cast<UINT>(k)) = centres[static_cast<std::size_t>(k)];
            *pRatio->GetClfValuePtr(k, 0) = P(k);
            *pRatio->GetClfValuePtr(k, 1) = Q(k);
        }
        return pRun;
    }
    // A DLF alpha spectrum of slot i of the run, n values from the function.
    static void DlfAlpha(CDAQExperiment* pRun, int nSlot, int n, const std::function<double(int)>& alpha) {
        CString strFormat, strName;
        strFormat.LoadString(8006);
        strName.Format(strFormat, pRun->GetSubsystemName(nSlot).GetString());
        auto* pAlpha = new CHSEADlfFunction(strName, pRun->GetSubsystemName(nSlot), static_cast<UINT>(n), pRun, kKindTotalDlf);
        pRun->AddChild(pAlpha);
        for (int k = 0; k < n; k++) *pAlpha->GetValuePtr(k) = alpha(k);
    }
    // c (f / 100)^-1: a power law whose fit is exact.
    std::function<double(int)> PowerLaw(double c) const {
        return [this, c](int k) { return c * 100.0 / centres[static_cast<std::size_t>(k)]; };
    }
    // A control event with by-reference arguments (a short and a long or short), as the
    // controls fire them.
    static void FireEvent(CWnd* pControl, DISPID dispid, SHORT* pFirst, LONG* pSecondLong, SHORT nSecondShort = 0) {
        VARIANT args[2];
        VariantInit(&args[0]);
        VariantInit(&args[1]);
        args[0].vt = VT_I2 | VT_BYREF;
        args[0].piVal = pFirst;
        if (pSecondLong) {
            args[1].vt = VT_I4 | VT_BYREF;
            args[1].plVal = pSecondLong;
        } else {
            args[1].vt = VT_I2;
            args[1].iVal = nSecondShort;
        }
        AfxFireControlEvent(pControl, dispid, args, 2);
    }
    // A click on point j of the dialog's graph.
    static void ClickPoint(CDlgSelfAdjustingGrouping& dlg, long j) {
        SHORT subset = 0;
        LONG point = j;
        FireEvent(&dlg.GetGraph(), DISPID_PEGRAPH_POINTCLICK, &subset, &point);
    }
    static void ClickRow(CDlgSelfAdjustingGrouping& dlg, long r) {
        dlg.GetGrid().SetRow(r);
        AfxFireControlEvent(&dlg.GetGrid(), DISPID_CLICK);
    }
    static BOOL OkEnabled(CWnd& dlg) { return dlg.GetDlgItem(IDOK)->IsWindowEnabled(); }
    static long GraphPoints(CDlgSelfAdjustingGrouping& dlg) { return dlg.GetGraph().GetPoints(); }

    CHSEADataTreeView* view = nullptr;
    CHSEAProject* project = nullptr;
    CHSEADaqData* data = nullptr;
    std::vector<double> centres;
};

// ---- groupings ------------------------------------------------------------------------------------

// Four line-junction pairs: the base, one a tenth of a decade above it, one with a zero direction
// at a band (left out of its fit in mode 1, so its deviation stays a number) and one two decades
// above (outside the graph). Sorted by deviation n (log10 ratio)²; a grid click makes another item
// the base; a graph click chooses the items up to it and enables OK; another mode disables it.
TEST_F(GroupingWindows, ClfRatioItemsAreFittedSortedAndChosen) {
    CScriptedHost host;
    auto* database = new CHSEAClfRatioDatabase(project, project->GetOctaveManager());
    project->AddChild(database);
    ClfRatioRun(25, "FLOOR", "WALL", PowerLaw(1e-2 * 100.0), PowerLaw(1e-2 * 100.0));  // far
    ClfRatioRun(25, "FLOOR", "WALL", PowerLaw(1e-2), PowerLaw(1e-2));                  // base
    ClfRatioRun(25, "FLOOR", "WALL", PowerLaw(1e-2 * std::pow(10.0, 0.1)), PowerLaw(1e-2 * std::pow(10.0, 0.1)));
    auto half = PowerLaw(1e-2 * std::pow(10.0, 0.05));
    ClfRatioRun(25, "WALL", "ROOM", half, [&](int k) { return k == 2 ? 0.0 : half(k); });
    ClfRatioRun(24, "FLOOR", "WALL", PowerLaw(1.0), PowerLaw(1.0));  // a point junction: no mode takes it

    host.OnDialog(CDlgClfRatioGrouping::IDD, [&](CWnd& wnd) {
        auto& dlg = static_cast<CDlgClfRatioGrouping&>(wnd);
        EXPECT_EQ(dlg.GetMode(), 1);
        EXPECT_FALSE(OkEnabled(dlg));
        // The far item came first and is the base of the first fill.
        CMSFlexGrid& grid = dlg.GetGrid();
        ASSERT_EQ(dlg.GetItemCount(), 4);
        ASSERT_EQ(grid.GetRows(), 5);
        EXPECT_EQ(grid.GetTextMatrix(0, 1), "Experimental Pairs");
        EXPECT_EQ(dlg.GetDeviation(0), 0.0);
        const double n = Bands();
        // Row 4 (the base item, four decades squared per band away) becomes the base.
        ClickRow(dlg, 4);
        const double expected[] = {0.0, n * 0.05 * 0.05, n * 0.1 * 0.1, n * 4.0};
        const char* pairs[] = {"FLOOR <-> WALL", "WALL <-> ROOM", "FLOOR <-> WALL", "FLOOR <-> WALL"};
        for (int i = 0; i < 4; i++) {
            EXPECT_TRUE(std::isfinite(dlg.GetDeviation(i))) << i;
            EXPECT_NEAR(dlg.GetDeviation(i), expected[i], 1e-12 * (1.0 + expected[i])) << i;
            EXPECT_EQ(grid.GetTextMatrix(i + 1, 1), pairs[i]) << i;
            EXPECT_EQ(grid.GetTextMatrix(i + 1, 0), CString(std::to_string(i).c_str()));
        }
        EXPECT_EQ(dlg.GetSourceNames()[1], "WALL");
        CString text;
        text.Format("%11.3e", expected[3]);
        EXPECT_EQ(grid.GetTextMatrix(4, 2), text);
        // The far item is in the grid, not in the graph.
        EXPECT_EQ(GraphPoints(dlg), 3);
        EXPECT_EQ(dlg.GetGraph().GetPointLabels(2), "2");
        EXPECT_EQ(dlg.GetGraph().GetSubTitle(), "Base: FLOOR <-> WALL");
        // A click on point 1: items 0 and 1 are chosen.
        ClickPoint(dlg, 1);
        EXPECT_EQ(dlg.GetSelectedIndex(), 1);
        EXPECT_EQ(dlg.GetSelectionList().GetCount(), 2);
        EXPECT_TRUE(OkEnabled(dlg));
        // Area junctions: none measured. The list empties and OK waits for a click again.
        CScriptedHost::Click(dlg, CDlgClfRatioGrouping::IDC_MODE2);
        EXPECT_EQ(dlg.GetMode(), 2);
        EXPECT_FALSE(OkEnabled(dlg));
        EXPECT_EQ(dlg.GetSelectionList().GetCount(), 0);
        EXPECT_EQ(grid.GetRows(), 1);
        EXPECT_EQ(GraphPoints(dlg), 0);
        // Point junctions are never grouped from measurement.
        CScriptedHost::Click(dlg, CDlgClfRatioGrouping::IDC_MODE0);
        EXPECT_EQ(grid.GetRows(), 1);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    view->SetCurrentElement(database);
    ASSERT_TRUE(Enabled(kCmdNewGroup));
    Command(kCmdNewGroup);
    EXPECT_EQ(database->GetClfRatioGroupCount(), 0);
}

// A single item is its own base: deviation 0, one row, one point. OK adds the group of the
// chosen items and "Ave."; a second grouping no longer offers them.
TEST_F(GroupingWindows, NewGroupFromTheTreeHoldsTheChosenItems) {
    CScriptedHost host;
    auto* database = new CHSEAClfRatioDatabase(project, project->GetOctaveManager());
    project->AddChild(database);
    view->Announce(kHintElementChanged, database);
    ClfRatioRun(26, "FLOOR", "ROOM", PowerLaw(0.3), PowerLaw(0.1));
    host.OnDialog(CDlgClfRatioGrouping::IDD, [&](CWnd& wnd) {
        auto& dlg = static_cast<CDlgClfRatioGrouping&>(wnd);
        CScriptedHost::Click(dlg, CDlgClfRatioGrouping::IDC_MODE2);
        ASSERT_EQ(dlg.GetItemCount(), 1);
        EXPECT_EQ(dlg.GetDeviation(0), 0.0);
        EXPECT_EQ(dlg.GetGrid().GetRows(), 2);
        EXPECT_EQ(GraphPoints(dlg), 1);
        ClickPoint(dlg, 0);
        CScriptedHost::Click(dlg, IDOK);
    });
    view->SetCurrentElement(database);
    Command(kCmdNewGroup);
    ASSERT_EQ(database->GetClfRatioGroupCount(), 1);
    auto* group = static_cast<CHSEAClfRatioGroup*>(database->GetClfRatioGroup(0));
    EXPECT_EQ(group->GetID(), CHSEAClfRatioGroup::kAreaJunctionID);
    ASSERT_EQ(group->GetSubsystemCount(), 2u);
    EXPECT_EQ(group->GetSubsystemName(0), "FLOOR <-> ROOM");
    EXPECT_EQ(group->GetSubsystemName(1), "Ave.");
    EXPECT_NE(view->FindItem(group), nullptr);
    EXPECT_TRUE(MainDoc()->IsModified());
    EXPECT_NE(group->GetViewWindow(), nullptr);  // its data table is open
    CCommandLogWnd* log = theApp.GetCommandLogWnd();
    ASSERT_NE(log, nullptr);
    ASSERT_GT(log->GetRowCount(), 0);
    const int last = log->GetRowCount() - 1;
    EXPECT_EQ(log->GetRowCommand(last), kLogAddItem);
    EXPECT_EQ(log->GetRowText(last, 2), group->GetName());
    EXPECT_EQ(log->GetRowText(last, 3), database->GetName());

    host.OnDialog(CDlgClfRatioGrouping::IDD, [&](CWnd& wnd) {
        auto& dlg = static_cast<CDlgClfRatioGrouping&>(wnd);
        CScriptedHost::Click(dlg, CDlgClfRatioGrouping::IDC_MODE2);
        EXPECT_EQ(dlg.GetItemCount(), 0);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(view->GetCurrentElement(), group);  // the new group was selected
    view->SetCurrentElement(database);
    Command(kCmdNewGroup);
    EXPECT_EQ(database->GetClfRatioGroupCount(), 1);
}

// The DLF-alpha grouping collects a slot only when its alpha is above 0 in every band, once per
// name, by the subsystem type of the mode; a subsystem whose averaged alpha is 0 everywhere (its
// spectrum shorter than the bands) is left out of no fit by a logarithm of 0.
TEST_F(GroupingWindows, DlfAlphaItemsFollowTheModeAndPositiveSpectra) {
    CScriptedHost host;
    auto* database = new CHSEADlfAlphaDatabase(project, project->GetOctaveManager());
    project->AddChild(database);
    CDAQExperiment* first = MeasuredRun(25, "FLOOR", "ROOM");
    DlfAlpha(first, 0, Bands(), PowerLaw(0.2));
    DlfAlpha(first, 1, Bands(), PowerLaw(0.05));
    CDAQExperiment* second = MeasuredRun(25, "WALL", "FLOOR");
    DlfAlpha(second, 0, Bands(), [&](int k) { return k == 1 ? 0.0 : 0.1; });  // out: a band at 0
    DlfAlpha(second, 1, Bands(), PowerLaw(0.4));                              // FLOOR again
    CDAQExperiment* third = MeasuredRun(25, "WALL", "ROOM");
    DlfAlpha(third, 0, Bands() - 1, PowerLaw(0.1));  // shorter than the bands: averages to 0

    CDlgDlfAlphaGrouping dlg(nullptr);
    dlg.m_pProject = project;
    dlg.m_pDatabase = database;
    host.OnDialog(CDlgDlfAlphaGrouping::IDD, [&](CWnd&) {
        ASSERT_EQ(dlg.GetItemCount(), 2);
        EXPECT_EQ(dlg.GetGrid().GetTextMatrix(0, 1), "Subsystems");
        EXPECT_EQ(dlg.GetNames()[0], "FLOOR");
        EXPECT_EQ(dlg.GetNames()[1], "WALL");
        for (int i = 0; i < 2; i++) EXPECT_TRUE(std::isfinite(dlg.GetDeviation(i))) << i;
        CScriptedHost::Click(dlg, CDlgDlfAlphaGrouping::IDC_MODE2);
        ASSERT_EQ(dlg.GetItemCount(), 1);
        EXPECT_EQ(dlg.GetNames()[0], "ROOM");
        EXPECT_EQ(dlg.GetGraph().GetSubTitle(), "Base: ROOM");
        CScriptedHost::Click(dlg, CDlgDlfAlphaGrouping::IDC_MODE0);
        EXPECT_EQ(dlg.GetItemCount(), 0);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// ---- the local-point switch table -------------------------------------------------------------------

// A run of the experiment with the given local points per slot, holding results, its switches
// all on; numbered n.
CDAQExperiment* SwitchRun(CHSEAExp* pExp, int nNumber, const std::vector<int>& points, CHSEADaqData* pData) {
    auto* pRun = new CDAQExperiment(nNumber, pExp, 84);
    pRun->SetExpTypeCode(pExp->GetID());
    for (int s = 0; s < static_cast<int>(points.size()); s++) pRun->SetSubsystemName(s, pExp->GetSubsystemName(s));
    kvtest::SetLocalPoints(pRun, points);
    pRun->BuildResultTables();
    pRun->AddEnergy(pData->GetBandCount());
    pRun->CreateDefaultOptions();
    pRun->GetOptions()->ResizeCalcLP(static_cast<int>(points.size()), 3);
    pRun->GetOptions()->CalcLPOptions.Reset(1);
    pRun->SetEnabled(TRUE);
    pExp->AddChild(pRun);
    pExp->EnableSerialNumber(nNumber);
    return pRun;
}

// Without experimental data the table is the header row, one empty row and "LP#1".
TEST_F(GroupingWindows, SwitchTableWithoutExperimentsIsEmpty) {
    CScriptedHost host;
    RemoveExpData();
    CDlgVDConsistTable* table = CDlgVDConsistTable::CreateInstance(project, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(CDlgVDConsistTable::CreateInstance(project, nullptr), nullptr);
    ASSERT_TRUE(table->Create(CDlgVDConsistTable::IDD, nullptr));
    CMSFlexGrid& grid = table->GetGrid();
    EXPECT_EQ(grid.GetRows(), 2);
    EXPECT_EQ(grid.GetCols(), 5);
    const char* headers[] = {"Exp ID", "Subsystem1", "Subsystem2", "Src LP#", "LP#1"};
    for (int c = 0; c < 5; c++) EXPECT_EQ(grid.GetTextMatrix(0, c), headers[c]) << c;
    for (int c = 0; c < 5; c++) EXPECT_EQ(grid.GetTextMatrix(1, c), "") << c;
    // Escape closes it as the close box does.
    CScriptedHost::PressKey(*table, VK_ESCAPE);
    EXPECT_EQ(CDlgVDConsistTable::GetInstance(), nullptr);
}

// A kind-0 experiment between FLOOR (2 points) and WALL (3 points) shows under (FLOOR, WALL) with
// FLOOR's points and under (WALL, FLOOR) with WALL's; a kind-1 experiment from FLOOR to ROOM only
// under (FLOOR, ROOM). Switches off are yellow "x". Ctrl+C copies, Ctrl+Shift+C does not; a
// second 2592 leaves the open table as it was.
TEST_F(GroupingWindows, SwitchTableListsEachPairsRunsByLocalPoint) {
    CScriptedHost host;
    CHSEAExp* cd = data->AddExpSet()->NewExperimentFromNames("CD", 25, "FLOOR", "WALL", "CD001");
    CDAQExperiment* run = SwitchRun(cd, 1, {2, 3}, data);
    run->GetOptions()->CalcLPOptions.SetCalcLP(0, 0, 0, 1, 0);
    run->GetOptions()->CalcLPOptions.SetCalcLP(1, 2, 1, 0, 0);
    CHSEAExp* er = data->CreateExpSet("FLOOR")->NewExperimentFromNames("ER", 72, "FLOOR", "ROOM", "ER001");
    CDAQExperiment* erRun = SwitchRun(er, 1, {1, 1}, data);
    view->SelectElement(data);
    ASSERT_TRUE(Enabled(kCmdVDConsistencyTable));
    Command(kCmdVDConsistencyTable);
    CDlgVDConsistTable* table = CDlgVDConsistTable::GetInstance();
    ASSERT_NE(table, nullptr);
    ASSERT_TRUE(table->IsWindowVisible());
    CMSFlexGrid& grid = table->GetGrid();
    ASSERT_EQ(grid.GetRows(), 7);
    ASSERT_EQ(grid.GetCols(), 7);
    EXPECT_EQ(grid.GetTextMatrix(0, 6), "LP#3");
    const CString cdID = "CD001 - " + run->GetName(), erID = "ER001 - " + erRun->GetName();
    struct Row {
        CString id;
        const char *first, *second, *lp, *cells[3];
    };
    const Row rows[] = {
        {cdID, "FLOOR", "WALL", "1", {"o", "x", ""}},
        {cdID, "FLOOR", "WALL", "2", {"o", "o", ""}},
        {erID, "FLOOR", "ROOM", "1", {"o", "", ""}},
        {cdID, "WALL", "FLOOR", "1", {"o", "o", "o"}},
        {cdID, "WALL", "FLOOR", "2", {"o", "o", "o"}},
        {cdID, "WALL", "FLOOR", "3", {"x", "o", "o"}},
    };
    for (int r = 0; r < 6; r++) {
        const Row& row = rows[r];
        EXPECT_EQ(grid.GetTextMatrix(r + 1, 0), row.id) << r;
        EXPECT_EQ(grid.GetTextMatrix(r + 1, 1), row.first) << r;
        EXPECT_EQ(grid.GetTextMatrix(r + 1, 2), row.second) << r;
        EXPECT_EQ(grid.GetTextMatrix(r + 1, 3), row.lp) << r;
        for (int m = 0; m < 3; m++) EXPECT_EQ(grid.GetTextMatrix(r + 1, 4 + m), row.cells[m]) << r << " " << m;
    }
    grid.SetRow(1);
    grid.SetCol(5);
    EXPECT_EQ(grid.GetCellBackColor(), RGB(255, 255, 0));
    grid.SetCol(4);
    EXPECT_EQ(grid.GetCellBackColor(), RGB(255, 255, 255));
    // The experiment column widens to show "CD001 - <run>" whole; the pair's columns keep theirs.
    EXPECT_GT(grid.GetColWidth(0), 1000);
    EXPECT_EQ(grid.GetColWidth(1), 1300);
    // The ID and the pair merge over the rows of one run.
    EXPECT_EQ(grid.GetMergeCells(), flexMergeFree);
    for (int c = 0; c < 4; c++) EXPECT_EQ(grid.GetMergeCol(c), c < 3) << c;

    // Copy: rows 1 and 2, local points 2 and 3; a selection dragged upwards copies the header.
    grid.SetRow(1);
    grid.SetCol(5);
    grid.SetRowSel(2);
    grid.SetColSel(6);
    const CString copied = "Exp ID\tSubsystem1\tSubsystem2\tSrc LP#\tLP#2\tLP#3\r\n" + cdID + "\tFLOOR\tWALL\t1\tx\t\r\n" +
                           cdID + "\tFLOOR\tWALL\t2\to\t\r\n";
    EXPECT_EQ(table->WriteSelection(), copied);
    auto keyDown = [&](short nShift) {
        SHORT key = 67;
        FireEvent(&grid, DISPID_KEYDOWN, &key, nullptr, nShift);
    };
    keyDown(3);
    EXPECT_EQ(host.Clipboard(), "");
    keyDown(2);
    EXPECT_EQ(host.Clipboard(), copied);
    grid.SetRow(3);
    grid.SetRowSel(2);
    EXPECT_EQ(table->WriteSelection(), "Exp ID\tSubsystem1\tSubsystem2\tSrc LP#\tLP#2\tLP#3\r\n");

    // Another run and a second 2592: the open table stays as it was.
    SwitchRun(cd, 2, {3, 3}, data);
    Command(kCmdVDConsistencyTable);
    EXPECT_EQ(CDlgVDConsistTable::GetInstance(), table);
    EXPECT_EQ(grid.GetRows(), 7);
}

// ---- the choosers -----------------------------------------------------------------------------------

// The targets are the data's names without wave signs (a name with two wave types twice);
// another target replaces the sources and their ticks; a target without connected subsystems
// still enables OK, and OK with no source creates nothing.
TEST_F(GroupingWindows, MultiExpClfChooserListsConnectedSources) {
    CScriptedHost host;
    CHSEASubsystemTable* names = data->GetSubsystemTable();
    ASSERT_NE(names, nullptr);
    for (const char* n : {"FLOOR-F", "FLOOR-S", "WALL-F", "LOOSE-F"}) names->Add(n);
    auto kind95 = [&] {
        CMElementList found;
        project->CollectByID(95, found, 1);
        return found.GetCount();
    };
    const int nBefore = kind95();
    host.OnDialog(CDlgCalcMultiExpClfs::IDD, [&](CWnd& wnd) {
        auto& dlg = static_cast<CDlgCalcMultiExpClfs&>(wnd);
        auto* targets = static_cast<CComboBox*>(dlg.GetDlgItem(CDlgCalcMultiExpClfs::IDC_TARGET));
        ASSERT_EQ(targets->GetCount(), 4);
        CString text;
        targets->GetLBText(1, text);
        EXPECT_EQ(text, "FLOOR");
        EXPECT_FALSE(OkEnabled(dlg));
        CScriptedHost::Select(dlg, CDlgCalcMultiExpClfs::IDC_TARGET, 0);
        EXPECT_TRUE(OkEnabled(dlg));
        CCheckListBox& sources = dlg.GetSourceList();
        ASSERT_GE(sources.GetCount(), 1);
        sources.GetText(0, text);
        EXPECT_NE(text.Find("WALL"), -1);
        sources.SetCheck(0, 1);
        CScriptedHost::Select(dlg, CDlgCalcMultiExpClfs::IDC_TARGET, 2);
        ASSERT_GE(sources.GetCount(), 1);
        for (int i = 0; i < sources.GetCount(); i++) EXPECT_EQ(sources.GetCheck(i), 0) << i;
        sources.GetText(0, text);
        EXPECT_NE(text.Find("FLOOR"), -1);
        CScriptedHost::Select(dlg, CDlgCalcMultiExpClfs::IDC_TARGET, 3);
        EXPECT_EQ(sources.GetCount(), 0);
        EXPECT_TRUE(OkEnabled(dlg));
        CScriptedHost::Click(dlg, IDOK);
        EXPECT_EQ(dlg.m_strTarget, "LOOSE");
        EXPECT_EQ(dlg.m_Sources.GetCount(), 0);
    });
    ASSERT_TRUE(Enabled(kCmdMultiExpClfs));
    Command(kCmdMultiExpClfs);
    EXPECT_EQ(kind95(), nBefore);
    RemoveExpData();
    EXPECT_FALSE(Enabled(kCmdMultiExpClfs));
}

// Opening and cancelling leaves the models' merge orders; OK resets them, keeps the model's 1 W
// modal energies (input powers do not change them) and, with no input-power set to compute,
// closes and rebuilds the tree.
TEST_F(GroupingWindows, MultiInputPowersWithoutSetsKeepThe1WGroup) {
    CScriptedHost host;
    std::vector<CSEAModelData*> models;
    for (int i = 0; i < project->GetChildCount(); i++)
        if (auto* m = dynamic_cast<CSEAModelData*>(project->GetChild(i))) models.push_back(m);
    ASSERT_FALSE(models.empty());
    for (CSEAModelData* m : models) m->SetMergeOrder(3);
    CMElementList sets;
    project->CollectByID(kKindInputPowerData, sets, 1);
    for (int i = 0; i < sets.GetCount(); i++) project->RemoveChild(sets.GetAt(i), TRUE);
    CSEAModelData* model = models.back();
    ASSERT_NE(project->Create1WResult(model, "FLOOR", TRUE, TRUE, FALSE, FALSE), nullptr);  // solved by superposition
    C1WModalEnergyGroup* group = model->FindModalEnergyGroup();
    ASSERT_NE(group, nullptr);
    const int nSolutions = model->Get1WModalEnergyCount();
    ASSERT_GT(nSolutions, 0);

    // The network window passes the command on to the tree.
    auto* frame = dynamic_cast<CNetworkFrame*>(MainDoc()->OpenNetworkView(project->AddNetwork("FLOOR")));
    ASSERT_NE(frame, nullptr);
    host.OnDialog(CDlgCalcMutiIP::IDD, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDCANCEL); });
    frame->GetNetworkDocument()->GetNetworkView()->SendMessage(WM_COMMAND, kCmdMultiInputPowers, 0);
    EXPECT_EQ(host.DialogsShown().back(), static_cast<UINT>(CDlgCalcMutiIP::IDD));
    for (CSEAModelData* m : models) EXPECT_EQ(m->GetMergeOrder(), 3) << m->GetName().GetString();

    // A data set the tree was not told of gets its item when the tree is rebuilt.
    auto* quiet = new CHSEAGeneralData("Quiet", project, kKindInputPowerData, project->GetOctaveManager());
    project->AddChild(quiet);
    ASSERT_EQ(view->FindItem(quiet), nullptr);
    MainDoc()->SetModifiedFlag(FALSE);
    host.OnDialog(CDlgCalcMutiIP::IDD, [&](CWnd& wnd) {
        auto& dlg = static_cast<CDlgCalcMutiIP&>(wnd);
        EXPECT_EQ(dlg.GetSetList().GetItemCount(), 0);
        CScriptedHost::SelectText(dlg, CDlgCalcMutiIP::IDC_MODEL, model->GetName());
        CScriptedHost::Click(dlg, IDOK);
    });
    ASSERT_TRUE(Enabled(kCmdMultiInputPowers));
    Command(kCmdMultiInputPowers);
    for (CSEAModelData* m : models) EXPECT_EQ(m->GetMergeOrder(), 0) << m->GetName().GetString();
    EXPECT_EQ(model->FindModalEnergyGroup(), group);
    EXPECT_EQ(model->Get1WModalEnergyCount(), nSolutions);
    EXPECT_TRUE(MainDoc()->IsModified());
    EXPECT_NE(view->FindItem(quiet), nullptr);
}

// The sets are listed last found first, all ticked; 8175 names the first ticked set whose input
// powers fail, and the dialog stays open; the check box ticks or clears every row.
TEST_F(GroupingWindows, MultiInputPowersStopAtTheFirstFailingSet) {
    CScriptedHost host;
    CMElementList sets;
    project->CollectByID(kKindInputPowerData, sets, 1);
    for (int i = 0; i < sets.GetCount(); i++) project->RemoveChild(sets.GetAt(i), TRUE);
    COctaveManager* bands = project->GetOctaveManager();
    auto addSet = [&](const char* name, const char* subsystem) {
        auto* set = new CHSEAGeneralData(name, project, kKindInputPowerData, bands);
        set->SetDataType(5);
        set->FindOrAddInputPowerFunction(subsystem, 1);  // measured energies
        project->AddChild(set);
        return set;
    };
    addSet("Bad", "NOWHERE-F");
    addSet("Good", "FLOOR-F");
    auto* deep = new CHSEAGeneralData("Deep", project, kKindInputPowerData, bands);
    project->AddChild(deep);
    auto* folder = new CHSEAGeneralData("Inner", deep, kKindInputPowerData, bands);
    deep->AddChild(folder);
    folder->FindOrAddInputPowerFunction("FLOOR-F", 1);  // below its direct children: not listed

    host.AnswerMessageBox("NOWHERE-F", IDOK);  // the model has no such subsystem
    host.AnswerMessageBox("could not be calculated", IDOK);
    CDlgCalcMutiIP dlg(project, nullptr);
    host.OnDialog(CDlgCalcMutiIP::IDD, [&](CWnd&) {
        CListCtrl& list = dlg.GetSetList();
        ASSERT_EQ(list.GetItemCount(), 2);
        EXPECT_EQ(list.GetItemText(0, 0).Find("Good"), 0);
        EXPECT_EQ(list.GetItemText(1, 0).Find("Bad"), 0);
        EXPECT_TRUE(list.GetCheck(0) && list.GetCheck(1));
        CScriptedHost::SetCheck(dlg, CDlgCalcMutiIP::IDC_ALL, 0);
        EXPECT_FALSE(list.GetCheck(0) || list.GetCheck(1));
        CScriptedHost::SetCheck(dlg, CDlgCalcMutiIP::IDC_ALL, 1);
        EXPECT_TRUE(list.GetCheck(0) && list.GetCheck(1));
        // OK stops at "Bad" and the dialog stays for Cancel.
        CScriptedHost::Click(dlg, IDOK);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_NE(host.MessageBoxes().back().text.Find("Bad"), -1);
}

}  // namespace
