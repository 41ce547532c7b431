// The manual hybrid process windows, headless on the manual process's project: the target list
// (reverse order, colours, missing errors), the project without targets, the modification table
// delivering its batch, the pickers, the error list, the power-share data tip and the CLF graph.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ahp/AHPProcessState.h"
#include "app/controls/ListCtrlStyled.h"
#include "measure/ExpDocServices.h"
#include "platform/com/OleVariant.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/UserInput.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "support/HybridFixture.h"
#include "support/ScriptedHost.h"
#include "update/dialogs/DlgMHP.h"
#include "update/dialogs/DlgMHPInspect.h"
#include "update/dialogs/DlgMHPTargets.h"
#include "update/dialogs/DlgMHPUpdate.h"

using kvtest::CMHPFixture;

namespace {

constexpr int kMhpDlgBand = CMHPFixture::kBand1000;

struct MHPWindow {
    MHPWindow() = default;
    ~MHPWindow() { CloseMHPDlg(); }
    // The window as the network view sets it up; FALSE when Init refused.
    BOOL Open(CHSEAResultData* pResult, const char* source, std::vector<const char*> names) {
        dlg = OpenMHPDlg(nullptr);
        EXPECT_NE(dlg, nullptr);
        dlg->SetResultData(pResult);
        dlg->SetBand(kMhpDlgBand);
        dlg->SetNetworkName(source);
        CHSEASubsystemTable table;
        for (const char* n : names) table.Add(n);
        dlg->AddTargets(table);
        return dlg->Init();
    }
    int Row(const char* target) {
        CListCtrlStyled& list = dlg->GetTargetList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            if (list.GetItemText(i, CDlgMHP::kColTarget) == target) return i;
        return -1;
    }
    void Select(const char* target) {
        CListCtrlStyled& list = dlg->GetTargetList();
        for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, i == Row(target) ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
    // The offset typed, then taken as the focus leaves the field, or with Return.
    void SetOffset(const char* text, bool bReturn = false) {
        CScriptedHost::SetText(*dlg, CDlgMHP::IDC_OFFSET, text);
        if (bReturn) {
            AfxUserKey(dlg->GetDlgItem(CDlgMHP::IDC_OFFSET), VK_RETURN);
            return;
        }
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgMHP::IDC_OFFSET, EN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(dlg->GetDlgItem(CDlgMHP::IDC_OFFSET)->GetSafeHwnd()));
    }
    CScriptedHost host;
    CMHPFixture f;
    CDlgMHP* dlg = nullptr;
};

TEST(MHPDialog, TargetsInReverseOrderWithTheirErrors) {
    MHPWindow w;
    ASSERT_TRUE(w.Open(w.f.resultPL, "P-L", {"C1", "F-C", "P-L"}));
    CListCtrlStyled& list = w.dlg->GetTargetList();
    ASSERT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(0, 0), CString("P-L"));
    EXPECT_EQ(list.GetItemText(2, 0), CString("C1"));
    CString strGroup;
    w.dlg->GetDlgItemText(CDlgMHP::IDC_GROUP, strGroup);
    EXPECT_EQ(strGroup, CString("FRONT"));
    // The input subsystem is bold; a target without a measured ratio has no error.
    EXPECT_TRUE(list.GetCellRecord(0, 0)->dwStyle & LIS_BOLD);
    EXPECT_EQ(list.GetItemText(w.Row("F-C"), 1), CString("---"));
    // The source's error is 0 less the offset: +1.0 is within the tolerance, -1.05 beyond it.
    struct Case {
        const char* offset;
        bool bReturn;
        const char* shown;
        bool red;
    } cases[] = {{"-1.0", false, "  +1.0", false}, {"1.05", false, "  -1.0", true}, {"0", false, "  +0.0", false},
                 {"-1.0", true, "  +1.0", false}};
    for (const Case& c : cases) {
        w.SetOffset(c.offset, c.bReturn);
        const int r = w.Row("P-L");
        EXPECT_EQ(list.GetItemText(r, 1), CString(c.shown)) << c.offset << (c.bReturn ? " with Return" : "");
        const iLS_item* cell = list.GetCellRecord(r, 1);
        const bool red = cell && (cell->dwStyle & LIS_TXTCOLOR) && cell->txtColor == CDlgMHP::kOverTolerance;
        EXPECT_EQ(red, c.red) << c.offset;
    }
}

TEST(MHPDialog, AProjectWithoutTargetsRefusesInit) {
    MHPWindow w;
    w.f.targets.clear();
    w.host.AnswerMessageBox(IDOK);
    EXPECT_FALSE(w.Open(w.f.resultPL, "P-L", {"C1"}));
    CString strText;
    strText.LoadString(CMHPProcess::IDS_NO_TARGETS);
    ASSERT_EQ(w.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(w.host.MessageBoxes()[0].text, strText);
}

// The modification table of C3 from C1: the C1 row alone checked, the given mode and choice.
CDlgMHPUpdate* CalculateForC1(MHPWindow& w, int nModeButton, int nChoiceButton) {
    w.Select("C3");
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_MODIFY);
    CDlgMHPUpdate* pTable = GetMHPUpdateDlg();
    if (!pTable) return nullptr;
    CListCtrlStyled& rows = pTable->GetRowList();
    for (int r = 0; r < rows.GetItemCount(); ++r) rows.SetCheck(r, rows.GetItemText(r, CDlgMHPUpdate::kColFrom) == "C1");
    CScriptedHost::Click(*pTable, nModeButton);
    CScriptedHost::Click(*pTable, nChoiceButton);
    CScriptedHost::Click(*pTable, CDlgMHPUpdate::IDC_CALCULATE);
    return pTable;
}

TEST(MHPDialog, TheTableDeliversOneBatchPerTarget) {
    MHPWindow w;
    ASSERT_TRUE(w.Open(w.f.resultC1, "C1", {"C3"}));
    CDlgMHPUpdate* pTable = CalculateForC1(w, 4306, 4309);  // unweighted error, global CLFs only
    ASSERT_NE(pTable, nullptr);
    ASSERT_GE(pTable->GetRowList().GetItemCount(), 2);
    CScriptedHost::Click(*pTable, IDOK);
    EXPECT_EQ(GetMHPUpdateDlg(), nullptr);
    CUpdateLog& collected = w.dlg->GetProcess().GetCollectedUpdates();
    ASSERT_EQ(collected.GetUpdateCount(), 1);
    EXPECT_EQ(collected.GetUpdate(0)->Type, UPDATE_GLOBAL_CLF);
    EXPECT_EQ(collected.GetUpdate(0)->Name1, CString("C1-"));
    EXPECT_EQ(collected.GetUpdate(0)->Name2, CString("C3-"));
    EXPECT_EQ(w.dlg->GetTargetList().GetItemText(w.Row("C3"), CDlgMHP::kColMod), CString("*"));
    EXPECT_EQ(w.dlg->GetProcess().GetTargets()[0].nMode, 1);
    // A second batch for C3 replaces the first.
    pTable = CalculateForC1(w, 4305, 4308);  // weighted error, direct CLFs only
    ASSERT_NE(pTable, nullptr);
    CScriptedHost::Click(*pTable, IDOK);
    ASSERT_EQ(collected.GetUpdateCount(), 1);
    EXPECT_EQ(collected.GetUpdate(0)->Type, UPDATE_DIRECT_CLF);
    EXPECT_EQ(w.dlg->GetProcess().GetTargets()[0].nMode, 0);
}

TEST(MHPDialog, TheClfGraphMarksMaximaAndSelectsTheClickedRow) {
    MHPWindow w;
    ASSERT_TRUE(w.Open(w.f.resultC1, "C1", {"C3"}));
    w.Select("C3");
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_MODIFY);
    CDlgMHPUpdate* pTable = GetMHPUpdateDlg();
    ASSERT_NE(pTable, nullptr);
    CScriptedHost::Click(*pTable, CDlgMHPUpdate::IDC_GRAPH);
    CDlgMHPClfGraph* pGraph = GetMHPClfGraphDlg();
    ASSERT_NE(pGraph, nullptr);
    std::vector<tagMHPCLF> rows = pTable->GetTable().GetRows();
    ASSERT_GE(rows.size(), 2u);
    // No maximum CLF: no mark, and an axis of whole decades.
    for (tagMHPCLF& r : rows) r.dMax = 0;
    pGraph->ShowGraph("C3", "1000", rows);
    CGraphModel* pModel = pGraph->GetGraph().GetModel();
    EXPECT_TRUE(pModel->m_annotations.empty());
    const double lo = pGraph->GetGraph().GetManualMinY(), hi = pGraph->GetGraph().GetManualMaxY();
    EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi) && lo > 0 && hi > lo);
    for (tagMHPCLF& r : rows) r.dMax = 1e-3;
    pGraph->ShowGraph("C3", "1000", rows);
    ASSERT_EQ(pModel->m_annotations.size(), rows.size());
    EXPECT_EQ(pGraph->GetGraph().GetMainTitle(), CString("Inflow CLFs to C3 at 1000[Hz]"));
    // A click on point 1 selects the table's second row.
    short nSubset = 0;
    LONG nPoint = 1;
    pGraph->OnGraphPointClick(&nSubset, &nPoint);
    EXPECT_EQ(pTable->GetRowList().GetNextItem(-1, LVNI_SELECTED), 1);
    // Closing the process window closes its companions.
    CloseMHPDlg();
    EXPECT_EQ(GetMHPUpdateDlg(), nullptr);
    EXPECT_EQ(GetMHPClfGraphDlg(), nullptr);
}

TEST(MHPDialog, ErrorListAndPowerShareTip) {
    MHPWindow w;
    w.f.frontGroup = {"P-L", "P-R"};
    ASSERT_TRUE(w.Open(w.f.resultPL, "P-L", {"W1-C", "C1"}));
    ASSERT_EQ(w.dlg->GetProcess().GetGroupInputs().size(), 2u);
    // P-R has no measured ratio to W1-C: "---", last.
    w.Select("W1-C");
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_ERROR_LIST);
    CDlgMHPErrList* pList = GetMHPErrListDlg();
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetList().GetItemCount(), 2);
    EXPECT_EQ(pList->GetList().GetItemText(0, 0), CString("P-L-F"));
    EXPECT_NE(pList->GetList().GetItemText(0, 1), CString("---"));
    EXPECT_EQ(pList->GetList().GetItemText(1, 0), CString("P-R-F"));
    EXPECT_EQ(pList->GetList().GetItemText(1, 1), CString("---"));

    w.Select("C1");
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_SHOW_SHARES);
    CDlgMHPShowPc* pShares = GetMHPShowPcDlg();
    ASSERT_NE(pShares, nullptr);
    ASSERT_EQ(pShares->GetGraph().GetPoints(), 6);
    COleVariant subset(static_cast<LONG>(0)), point(static_cast<LONG>(5));
    pShares->OnGraphSubsetPointClick(&subset, &point);
    const CString strSource = pShares->GetInputs()[1]->GetSourceSubsystem();
    EXPECT_TRUE(pShares->GetDataTip().IsShown());
    EXPECT_NE(pShares->GetDataTip().GetTip().Find("SRC:" + strSource + " ERR:"), -1) << pShares->GetDataTip().GetTip().str();
    // A point beyond the inputs shows nothing new.
    pShares->GetDataTip().SetText("");
    pShares->ShowDataTip(6);
    EXPECT_EQ(pShares->GetDataTip().GetTip(), CString(""));
    // Each window closes by its own Close button, whose place follows the window's size.
    for (CDialog* pWindow : {static_cast<CDialog*>(pList), static_cast<CDialog*>(pShares)}) {
        CWnd* pClose = pWindow->GetDlgItem(IDCANCEL);
        ASSERT_NE(pClose, nullptr);
        pWindow->SetWindowPos(nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
        CRect client, button;
        pWindow->GetClientRect(&client);
        pClose->GetWindowRect(&button);
        pWindow->ScreenToClient(&button);
        EXPECT_LE(button.right, client.right);
        EXPECT_GT(button.right, client.right - 20);
        EXPECT_GT(button.bottom, client.bottom - 20);
    }
    CScriptedHost::Click(*pList, IDCANCEL);
    EXPECT_EQ(GetMHPErrListDlg(), nullptr);
    CScriptedHost::Click(*pShares, IDCANCEL);
    EXPECT_EQ(GetMHPShowPcDlg(), nullptr);
}

TEST(MHPDialog, PickersAddAndSelectTargets) {
    MHPWindow w;
    ASSERT_TRUE(w.Open(w.f.resultPL, "P-L", {"C1"}));
    // Without the restriction every structure and cavity is listed; a target checked again is
    // skipped.
    w.dlg->GetProcess().m_nRestrict = 0;
    w.host.OnDialog(CDlgMHPAddTargets::IDD, [](CWnd& dlg) {
        auto& picker = static_cast<CDlgMHPAddTargets&>(dlg);
        EXPECT_EQ(picker.GetList().GetCount(), 8);
        for (int i = 0; i < picker.GetList().GetCount(); ++i) {
            CString s;
            picker.GetList().GetText(i, s);
            if (s == "C1" || s == "C2") picker.GetList().SetCheck(i, 1);
        }
        CScriptedHost::SetCheck(dlg, CDlgMHPAddTargets::IDC_STRUCTURES, 0);
        CScriptedHost::SetCheck(dlg, CDlgMHPAddTargets::IDC_ACOUSTICS, 0);
        EXPECT_EQ(picker.GetList().GetCount(), 0);
        CScriptedHost::SetCheck(dlg, CDlgMHPAddTargets::IDC_ACOUSTICS, 1);
        CScriptedHost::SetCheck(dlg, CDlgMHPAddTargets::IDC_ALL, 1);
        CScriptedHost::Click(dlg, IDOK);
    });
    CScriptedHost::SetCheck(*w.dlg, CDlgMHP::IDC_RESTRICT, 0);
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_ADD_TARGETS);
    std::vector<std::string> names;
    for (const tagMHPTARGET& t : w.dlg->GetProcess().GetTargets()) names.push_back(t.strTarget.str());
    EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2", "C3"}));

    // Rule 3 without a cavity asks for one and stays open.
    w.host.AnswerMessageBox("Select Cavity!", IDOK);
    w.host.OnDialog(CDlgMHPSelTargets::IDD, [](CWnd& dlg) {
        CScriptedHost::Click(dlg, 4308);
        CScriptedHost::Click(dlg, IDOK);
        EXPECT_TRUE(dlg.IsWindowVisible());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_SELECT_TARGETS);
    EXPECT_EQ(w.dlg->GetProcess().GetTargets().size(), 3u);
    // Rule 2: the structures coupled to each centre subsystem, one reached twice listed twice.
    w.host.OnDialog(CDlgMHPSelTargets::IDD, [](CWnd& dlg) {
        CScriptedHost::Click(dlg, 4307);
        CScriptedHost::Click(dlg, IDOK);
    });
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_SELECT_TARGETS);
    names.clear();
    for (const tagMHPTARGET& t : w.dlg->GetProcess().GetTargets()) names.push_back(t.strTarget.str());
    EXPECT_EQ(names, (std::vector<std::string>{"P-L", "P-R", "P-L"}));
    EXPECT_EQ(w.dlg->GetTargetList().GetItemCount(), 3);
}

TEST(MHPDialog, RuleTwoWithoutCentreNamesChoosesNothing) {
    CScriptedHost host;
    kvtest::CHybridFixture f({500, 630});
    f.Plate("A").Plate("B").Cavity("K").Connect("A", "K").Connect("B", "K");
    f.Couple("A", "K", 1e-3).Couple("B", "K", 1e-3);
    CHSEAModelData* pModel = f.Build();
    kvtest::CHybridFixture::ConnectionsFromCouplings(pModel, f.GetProjectSubsystems());
    CDlgMHPSelTargets dlg;
    dlg.m_pModel = pModel;
    dlg.m_strSource = "A";
    host.OnDialog(CDlgMHPSelTargets::IDD, [](CWnd& d) {
        CScriptedHost::Click(d, 4307);
        CScriptedHost::Click(d, IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_Chosen.GetCount(), 0);
}

TEST(MHPDialog, ApplyReportsOnlyWhatItDidAndStoresTheTransmissionRecords) {
    MHPWindow w;
    ASSERT_TRUE(w.Open(w.f.resultPL, "P-L", {"C1"}));
    CMHPProcess& process = w.dlg->GetProcess();
    // Nothing collected: Apply asks nothing, says so and reports no success.
    w.host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_APPLY);
    ASSERT_EQ(w.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(w.host.MessageBoxes()[0].text, LoadText(CDlgMHP::IDS_NOTHING_COLLECTED));
    CUpdateLog batch;
    batch.AddUpdate(std::make_unique<UPDATE>(UPDATE{"P-L-F", "C1-", "P-L", UPDATE_DIRECT_CLF, kMhpDlgBand, 0.0, 3e-3}));
    process.AddTargetUpdates("C1", batch, 1);
    CMHPTrClf* pRecord = process.FindTrClf("P-L", "C1");
    ASSERT_NE(pRecord, nullptr);
    pRecord->SetValue(0, 6e-4);
    // Cancel at the question applies nothing.
    w.host.AnswerMessageBox(IDCANCEL);
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_APPLY);
    EXPECT_EQ(process.GetCollectedUpdates().GetUpdateCount(), 1);
    // The question is its own text (not a menu label such as "Manual Update...").
    CString strAsk;
    strAsk.LoadString(CDlgMHP::IDS_ASK_APPLY);
    ASSERT_EQ(w.host.MessageBoxes().size(), 2u);
    EXPECT_EQ(w.host.MessageBoxes()[1].text, strAsk);
    EXPECT_EQ(strAsk.Right(1), "?");
    // While an automatic process runs, Apply refuses and reports no success.
    g_bAHPRunning = 1;
    w.host.AnswerMessageBox(IDOK);
    w.host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_APPLY);
    g_bAHPRunning = 0;
    EXPECT_EQ(w.host.MessageBoxes().size(), 4u);  // the question and the refusal: no report
    EXPECT_DOUBLE_EQ(*w.f.trClfPL->GetClfValuePtr(kMhpDlgBand, 0), 4e-4);
    // Applied: the report says what changed and in which update, the model changed, the record
    // written into its spectrum.
    const double dOld = w.f.hybrid->GetDirectClf("P-L-F", "C1-", kMhpDlgBand);
    w.host.AnswerMessageBox(IDOK);
    w.host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_APPLY);
    ASSERT_EQ(w.host.MessageBoxes().size(), 6u);
    const CUpdateLog* pApplied = w.f.hybrid->GetUpdateLog(w.f.hybrid->GetUpdateLogCount() - 1);
    ASSERT_NE(pApplied, nullptr);
    CString strBand, strLine, strReport;
    w.dlg->GetDlgItemText(CDlgMHP::IDC_BAND, strBand);
    strLine.Format("\n%s P-L-F - C1-: %.3e -> %.3e", GetUpdateTypeName(UPDATE_DIRECT_CLF), dOld, 3e-3);
    strReport.Format(CDlgMHP::IDS_APPLIED, 1, w.f.hybrid->GetName().GetString(), strBand.GetString(),
                     pApplied->GetUpdateNumber(), strLine.GetString());
    EXPECT_EQ(w.host.MessageBoxes().back().text, strReport);
    EXPECT_DOUBLE_EQ(w.f.hybrid->GetDirectClf("P-L-F", "C1-", kMhpDlgBand), 3e-3);
    EXPECT_EQ(process.GetCollectedUpdates().GetUpdateCount(), 0);
    EXPECT_DOUBLE_EQ(*w.f.trClfPL->GetClfValuePtr(kMhpDlgBand, 0), 6e-4);
}

TEST(MHPDialog, RemovingRowsAndTurningTheRestrictionOff) {
    MHPWindow w;
    ASSERT_TRUE(w.Open(w.f.resultPL, "P-L", {"C1", "W1-C", "C2", "P-R"}));
    CListCtrlStyled& list = w.dlg->GetTargetList();
    for (const char* name : {"W1-C", "P-R"}) list.SetItemState(w.Row(name), LVIS_SELECTED, LVIS_SELECTED);
    w.host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_REMOVE_TARGETS);
    std::vector<std::string> names;
    for (const tagMHPTARGET& t : w.dlg->GetProcess().GetTargets()) names.push_back(t.strTarget.str());
    EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2"}));
    ASSERT_EQ(list.GetItemCount(), 2);
    // Each row still names its own target.
    for (int i = 0; i < list.GetItemCount(); ++i)
        EXPECT_EQ(w.dlg->GetProcess().GetTargets()[list.GetItemData(i)].strTarget, list.GetItemText(i, 0));
    // A row without an error to correct opens no table and says why; so does Modify... with no
    // row chosen.
    w.Select("C2");
    w.f.MeasuredEnergyRatio("P-L", "C2", 0.0);
    w.dlg->RefreshTargetList();
    w.Select("C2");
    const std::size_t nBoxes = w.host.MessageBoxes().size();
    w.host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_MODIFY);
    EXPECT_EQ(GetMHPUpdateDlg(), nullptr);
    CString strNothing;
    strNothing.Format(LoadText(CDlgMHP::IDS_NOTHING_TO_MODIFY), "C2");
    ASSERT_EQ(w.host.MessageBoxes().size(), nBoxes + 1);
    EXPECT_EQ(w.host.MessageBoxes().back().text, strNothing);
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED);
    w.host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*w.dlg, CDlgMHP::IDC_MODIFY);
    EXPECT_EQ(GetMHPUpdateDlg(), nullptr);
    EXPECT_EQ(w.host.MessageBoxes().back().text, LoadText(CDlgMHP::IDS_CHOOSE_TARGET));

    // With its own experimental-data folders a project starts restricted, until the engineer
    // keeps the restriction off.
    auto previous = ExpDocServices::Hooks().pHasExpDataFolders;
    ExpDocServices::Hooks().pHasExpDataFolders = []() -> BOOL { return TRUE; };
    CScriptedHost::SetCheck(*w.dlg, CDlgMHP::IDC_RESTRICT, 1);
    EXPECT_EQ(CDlgMHP::GetDefaultRestriction(), 1);
    // Restricted, only the pairs of the modification list and the chosen cavity are listed; the
    // others stay targets and are listed again without the restriction.
    const auto listed = [&] {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetItemCount(); ++i) rows.push_back(list.GetItemText(i, 0).str());
        return rows;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"C1"}));
    names.clear();
    for (const tagMHPTARGET& t : w.dlg->GetProcess().GetTargets()) names.push_back(t.strTarget.str());
    EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2"}));
    w.host.AnswerMessageBox(IDYES);
    CScriptedHost::SetCheck(*w.dlg, CDlgMHP::IDC_RESTRICT, 0);
    EXPECT_EQ(CDlgMHP::GetDefaultRestriction(), 0);
    EXPECT_EQ(listed(), (std::vector<std::string>{"C2", "C1"}));
    CloseMHPDlg();
    MHPWindow next;
    ASSERT_TRUE(next.Open(next.f.resultPL, "P-L", {"C1"}));
    EXPECT_EQ(next.dlg->GetProcess().m_nRestrict, 0);
    CScriptedHost::SetCheck(*next.dlg, CDlgMHP::IDC_RESTRICT, 1);
    EXPECT_EQ(CDlgMHP::GetDefaultRestriction(), 1);
    ExpDocServices::Hooks().pHasExpDataFolders = previous;
}

}  // namespace
