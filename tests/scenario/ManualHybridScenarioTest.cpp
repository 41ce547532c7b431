// The power flow and the manual hybrid process on the measured example through the windows: a copy
// of examples/two_plates_room_acquired.orv opened, its initial SEA model made (2692) and solved
// with 1 W at the plates (2205), the floor's network window on the floor's result with the wall
// and the room added; Power Flow (2660) from the network's tool bar on the wall and from the main
// frame as a symbol's menu sends it, on the room; the program is still there after each, and the
// manual hybrid process (2687) opens with the example's target; Select..., Modify..., Errors...,
// Shares... and Apply work on it. Each step saves a screenshot (manual_hybrid_NN_<step>.png).
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "app/CommandLogWnd.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DocumentDialogs.h"
#include "import/dialogs/ImportDialogs.h"
#include "platform/ui/ListCtrl.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "solver/dialogs/DlgPowerFlow.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "solver/dialogs/SolverDialogs.h"
#include "update/dialogs/DlgCreateInitModel.h"
#include "update/MHPProcess.h"
#include "update/dialogs/DlgMHP.h"
#include "update/dialogs/DlgMHPInspect.h"
#include "update/dialogs/DlgMHPTargets.h"
#include "update/dialogs/DlgMHPUpdate.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

namespace ManualHybridScenarioTest_cpp {

using namespace kvscenario;
namespace fs = std::filesystem;

constexpr UINT kCmdPowerFlow = 2660;
constexpr UINT kCmdManualHybridProcess = 2687;

std::string ManualShot(int nStep, const char* name) { return StepShot("manual_hybrid", nStep, name); }

}  // namespace ManualHybridScenarioTest_cpp

TEST(ManualHybridScenario, PowerFlowAndTheManualProcessOnTheMeasuredExample) {
    using namespace ManualHybridScenarioTest_cpp;
    InstallImportDialogs();
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvmanualhybrid-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path projectFile = CopyMeasuredExample(fs::path(dir) / "Example");

    // 1. The program starts; File/Open the copy of the measured example.
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    CMessageBoxes boxes;
    ASSERT_TRUE(OpenThroughFileDialog(frame, projectFile, ManualShot(1, "open_dialog")));
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEAProject& project = *doc->GetProject();
    auto* treeView = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    auto* tree = treeView ? qobject_cast<QTreeWidget*>(KvQtWidget(treeView)) : nullptr;
    ASSERT_NE(tree, nullptr);

    // 2. The initial SEA model (2692), selected in the data tree and solved with 1 W (2205).
    bool bCreated = false;
    WhenShown(CDlgCreateInitModel::IDD, [&](CWnd& dlg) { Click(dlg, IDOK); }, &bCreated);
    treeView->SendMessage(WM_COMMAND, COrvaneDoc::kCmdCreateInitialModel, 0);
    Settle();
    ASSERT_TRUE(bCreated);
    CHSEAModelData* pModel = nullptr;
    for (int i = 0; i < project.GetChildCount(); ++i)
        if (auto* p = dynamic_cast<CHSEAModelData*>(project.GetChild(i))) pModel = p;
    ASSERT_NE(pModel, nullptr);
    tree->expandAll();
    Settle();
    ClickItem(tree, PathOf(FindItem(tree, QString::fromUtf8(pModel->GetName().GetString()))));
    bool bSolved = false;
    WhenShown(CDlgSolveWith1W::IDD, [&](CWnd& dlg) { Click(dlg, IDOK); }, &bSolved);
    treeView->SendMessage(WM_COMMAND, datatree::kCmdSolveWith1W, 0);
    Settle();
    ASSERT_TRUE(bSolved);
    CHSEAResultData* pResult = ResultOf(project, pModel, "FLOOR-F");
    ASSERT_NE(pResult, nullptr);

    // 3. The floor's network window on the floor's result, with the wall and the room.
    CHSEANetwork* pNetwork = project.FindNetwork("FLOOR");
    ASSERT_NE(pNetwork, nullptr);
    auto* pFrame = dynamic_cast<CNetworkFrame*>(doc->OpenNetworkView(pNetwork));
    ASSERT_NE(pFrame, nullptr);
    CNetworkDoc* pNetDoc = pFrame->GetNetworkDocument();
    for (const char* name : {"WALL", "ROOM"})
        if (!pNetDoc->GetDiagram()->FindComponent(name)) pNetDoc->AddSubsystem(name, FALSE);
    // Side by side, so that the drawn flows can be read.
    const std::pair<const char*, CPoint> places[] = {{"FLOOR", {80, 80}}, {"WALL", {380, 80}}, {"ROOM", {230, 300}}};
    for (const auto& [name, at] : places)
        if (CODComponent* pSymbol = pNetDoc->GetDiagram()->FindComponent(name)) pSymbol->MoveTo(at.x, at.y);
    pNetDoc->GetDiagram()->UpdateLinks();
    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pResult)), 0);
    ASSERT_TRUE(pFrame->SelectData(pResult));
    pFrame->ActivateFrame(SW_SHOW);
    Settle();
    CNetworkView* pView = pNetDoc->GetNetworkView();
    ASSERT_NE(pView, nullptr);
    QWidget* networkWindow = KvQtWidget(pFrame)->window();
    Screenshot(networkWindow, ManualShot(3, "network").c_str());

    // 4. Power Flow from the network's tool bar on the wall: the tree is drawn and the program
    //    lives; the close box closes the window.
    ASSERT_TRUE(pView->FindAndSelect("WALL"));
    pView->SendMessage(WM_COMMAND, kCmdPowerFlow, 0);
    Settle();
    CDlgPowerFlow* pFlow = CDlgPowerFlow::GetInstance();
    ASSERT_NE(pFlow, nullptr);
    ASSERT_NE(pFlow->GetRoot(), nullptr);
    EXPECT_EQ(pFlow->GetRoot()->GetName(), CString("WALL-F"));
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pFlow)->window(), ManualShot(4, "power_flow_wall").c_str())), 2);
    pFlow->SendMessage(WM_CLOSE, 0, 0);
    Settle();
    EXPECT_EQ(CDlgPowerFlow::GetInstance(), nullptr);

    // 5. Power Flow as the room's menu sends it, through the main frame to the active view.
    ASSERT_TRUE(pView->FindAndSelect("ROOM"));
    frame->SendMessage(WM_COMMAND, kCmdPowerFlow, 0);
    Settle();
    pFlow = CDlgPowerFlow::GetInstance();
    ASSERT_NE(pFlow, nullptr);
    ASSERT_NE(pFlow->GetRoot(), nullptr);
    EXPECT_EQ(pFlow->GetRoot()->GetName(), CString("ROOM-"));
    Screenshot(networkWindow, ManualShot(5, "power_flow_room_diagram").c_str());
    Screenshot(KvQtWidget(pFlow)->window(), ManualShot(5, "power_flow_room").c_str());
    pFlow->SendMessage(WM_CLOSE, 0, 0);
    Settle();
    EXPECT_EQ(CDlgPowerFlow::GetInstance(), nullptr);

    // 6. The manual hybrid process (2687) on the three symbols opens with the example's target.
    pNetDoc->GetSelection()->RemoveAll();
    for (const char* name : {"FLOOR", "WALL", "ROOM"})
        pNetDoc->GetSelection()->Add(pNetDoc->GetDiagram()->FindComponent(name));
    pView->SendMessage(WM_COMMAND, kCmdManualHybridProcess, 0);
    Settle();
    CDlgMHP* pMHP = GetMHPDlg();
    ASSERT_NE(pMHP, nullptr) << "the manual hybrid process closed at once";
    EXPECT_EQ(pMHP->GetProcess().GetResultData(), pResult);
    EXPECT_GT(pMHP->GetTargetList().GetItemCount(), 0);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pMHP)->window(), ManualShot(6, "manual_process").c_str())), 2);

    // 7. Select... lists the targets its rule chooses: the cavities coupled to the source.
    bool bSelected = false;
    WhenShown(CDlgMHPSelTargets::IDD, [&](CWnd& dlg) {
        Click(dlg, CDlgMHPSelTargets::IDC_RULE + 1);
        Settle();
        Screenshot(KvQtWidget(&dlg)->window(), ManualShot(7, "select_targets").c_str());
        Click(dlg, IDOK);
    }, &bSelected);
    Click(*pMHP, CDlgMHP::IDC_SELECT_TARGETS);
    Settle();
    EXPECT_TRUE(bSelected);
    ASSERT_GT(pMHP->GetTargetList().GetItemCount(), 0);

    // 8. The room's row: Modify..., Errors... and Shares... open their windows.
    int nRoom = -1;
    for (int i = 0; i < pMHP->GetTargetList().GetItemCount() && nRoom < 0; ++i)
        if (pMHP->GetTargetList().GetItemText(i, 0) == "ROOM") nRoom = i;
    ASSERT_GE(nRoom, 0);
    ASSERT_TRUE(AfxUserSelect(&pMHP->GetTargetList(), nRoom));
    Settle();
    Click(*pMHP, CDlgMHP::IDC_MODIFY);
    Settle();
    if (CDlgMHPUpdate* pUpdate = GetMHPUpdateDlg())
        Screenshot(KvQtWidget(pUpdate)->window(), ManualShot(8, "modify").c_str());
    else
        ADD_FAILURE() << "Modify... opened no window on the room's row";
    Click(*pMHP, CDlgMHP::IDC_ERROR_LIST);
    Settle();
    ASSERT_NE(GetMHPErrListDlg(), nullptr);
    Screenshot(KvQtWidget(GetMHPErrListDlg())->window(), ManualShot(8, "errors").c_str());
    Click(*pMHP, CDlgMHP::IDC_SHOW_SHARES);
    Settle();
    ASSERT_NE(GetMHPShowPcDlg(), nullptr);
    Screenshot(KvQtWidget(GetMHPShowPcDlg())->window(), ManualShot(8, "shares").c_str());

    // 9. Apply, confirmed, on a raised direct CLF floor to room collected for the room as the
    //    modification table sends it: the model takes the value in one update log, the batch is
    //    used up, and the program and the window are still there.
    for (UINT nID : {static_cast<UINT>(CDlgMHP::IDS_ASK_APPLY), static_cast<UINT>(CMHPProcess::IDS_RETRY_OVERSHOOT),
                     static_cast<UINT>(CMHPProcess::IDS_UNDO_NEGATIVE)}) {
        CString strText;
        strText.LoadString(nID);
        boxes.Allow(strText.str());
    }
    // An overshoot or a negative energy keeps the applied value.
    const std::pair<UINT, QMessageBox::StandardButton> keeps[] = {{CMHPProcess::IDS_RETRY_OVERSHOOT, QMessageBox::Cancel},
                                                                  {CMHPProcess::IDS_UNDO_NEGATIVE, QMessageBox::No}};
    for (const auto& [nID, button] : keeps) {
        CString strText;
        strText.LoadString(nID);
        boxes.Answer(strText.str(), button);
    }
    CMHPProcess& process = pMHP->GetProcess();
    const int nBand = process.GetBand();
    const double dBefore = pModel->GetDirectClf("FLOOR-F", "ROOM-", nBand);
    ASSERT_GT(dBefore, 0.0);
    CUpdateLog raised;
    raised.AddUpdate(
        std::make_unique<UPDATE>(UPDATE{"FLOOR-F", "ROOM-", "FLOOR", UPDATE_DIRECT_CLF, nBand, 0.0, 1.5 * dBefore}));
    process.AddTargetUpdates("ROOM", raised, 0);
    const int nLogs = pModel->GetUpdateLogCount();
    CString strAsk;
    strAsk.LoadString(CDlgMHP::IDS_ASK_APPLY);
    boxes.Answer(strAsk.str(), QMessageBox::Ok);
    const std::size_t nBoxes = boxes.Texts().size();
    Click(*pMHP, CDlgMHP::IDC_APPLY);
    Settle();
    ASSERT_EQ(GetMHPDlg(), pMHP);
    EXPECT_DOUBLE_EQ(pModel->GetDirectClf("FLOOR-F", "ROOM-", nBand), 1.5 * dBefore);
    EXPECT_EQ(pModel->GetUpdateLogCount(), nLogs + 1);
    EXPECT_EQ(process.GetCollectedUpdates().GetUpdateCount(), 0);
    EXPECT_GT(boxes.Texts().size(), nBoxes) << "Apply said nothing";
    // It said what it applied, in which update, and the command log has the update's line.
    const CUpdateLog* pApplied = pModel->GetUpdateLog(pModel->GetUpdateLogCount() - 1);
    ASSERT_NE(pApplied, nullptr);
    CString strUpdate;
    strUpdate.Format("#%d", pApplied->GetUpdateNumber());
    ASSERT_FALSE(boxes.Texts().empty());
    const std::string strReport = boxes.Texts().back();
    EXPECT_NE(strReport.find("FLOOR-F - ROOM-"), std::string::npos) << strReport;
    EXPECT_NE(strReport.find(strUpdate.str()), std::string::npos) << strReport;
    boxes.Allow(strReport);
    bool bLogged = false;
    CCommandLogWnd* pLog = theApp.GetCommandLogWnd();
    for (int r = 0; pLog && r < pLog->GetRowCount(); ++r)
        bLogged = bLogged || (pLog->GetRowCommand(r) == datatree::kLogUpdateModel &&
                              pLog->GetRowText(r, 3) == CString("Update #:") + strUpdate.Mid(1));
    EXPECT_TRUE(bLogged) << "no command log line of the update";
    Screenshot(KvQtWidget(pMHP)->window(), ManualShot(9, "applied").c_str());
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();

    pFrame->DestroyWindow();
    Settle();
    EXPECT_EQ(GetMHPDlg(), nullptr);
    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
