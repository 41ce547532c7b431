// The automatic hybrid process on the measured example through the windows: File/Open of a copy of
// examples/two_plates_room_acquired.orv with its ExpData, the initial SEA model made through the
// initial-model dialog (command 2692), the new model selected in the data tree, the run dialog
// (command 2224) after the 1 W solve (2205), with the example's settings workbook imported, OK and the wait for the finish.
// The updated model's energy ratios of the room are nearer the measured ones than the initial
// model's; the run's logs lie in the project's log folder and its changes in the model's update
// history. Each step saves a screenshot (auto_hybrid_NN_<step>.png).
#include <gtest/gtest.h>

#include <QTreeWidget>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "ahp/AHPLogs.h"
#include "ahp/AHPProcessState.h"
#include "ahp/AutoHP.h"
#include "ahp/dialogs/DlgAutoHP.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/MainFrm.h"
#include "app/ModelWindows.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DocumentDialogs.h"
#include "core/OctaveManager.h"
#include "core/TreeNode.h"
#include "expsea/HSEADaqData.h"
#include "import/dialogs/ImportDialogs.h"
#include "platform/ui/ListCtrl.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/dialogs/DlgSolveWith1W.h"
#include "solver/dialogs/SolverDialogs.h"
#include "update/dialogs/DlgCreateInitModel.h"
#include "update/dialogs/DlgMHP.h"
#include "update/dialogs/DlgUpdateLog.h"
#include "update/dialogs/UpdateLogHistory.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

namespace AutoHybridScenarioTest_cpp {

using namespace kvscenario;
namespace fs = std::filesystem;

constexpr const char* kSources[] = {"FLOOR-F", "WALL-F"};
constexpr const char* kTarget = "ROOM-";
constexpr UINT kCmdManualHybridProcess = 2687;
// A band may end this much worse than it began.
constexpr double kWorseLimitDb = 0.1;

std::string HybridShot(int nStep, const char* name) { return StepShot("auto_hybrid", nStep, name); }

QTreeWidget* ProjectTree(CHSEADataTreeView* view) { return view ? qobject_cast<QTreeWidget*>(KvQtWidget(view)) : nullptr; }

// The source's 1 W result of the model.
CHSEAResultData* ResultAt(CHSEAProject& project, CHSEAModelData* pModel, const char* source) {
    CMElementList results;
    project.GetResultsOfModel(pModel, results);
    for (int i = 0; i < results.GetCount(); ++i) {
        auto* pResult = dynamic_cast<CHSEAResultData*>(results.GetAt(i));
        if (!pResult) continue;
        CHSEASubsystemTable inputs;
        pResult->GetInputSubsystems(&inputs, TRUE);
        if (inputs.GetCount() > 0 && inputs.GetName(0) == source) return pResult;
    }
    return nullptr;
}

// Per band the mean |e| over the sources, e = 10 log10(calculated / measured energy ratio of the
// room); a band without every value is NaN.
std::vector<double> MeanErrors(CHSEAProject& project, CHSEAModelData* pModel, CHSEADaqData& data) {
    const int nBands = pModel->GetOctaveManager()->GetCount();
    std::vector<double> means(static_cast<std::size_t>(nBands), 0.0);
    for (const char* source : kSources) {
        CHSEAResultData* pResult = ResultAt(project, pModel, source);
        EXPECT_NE(pResult, nullptr) << "no 1 W result at " << source;
        for (int b = 0; b < nBands; ++b) {
            const double c = pResult ? pResult->GetEnergyRatio(source, kTarget, b, FALSE) : 0.0;
            const double m = data.GetEnergyRatioAt(source, kTarget, b, FALSE, FALSE);
            means[static_cast<std::size_t>(b)] +=
                c > 0 && m > 0 ? std::fabs(10 * std::log10(c / m)) / std::size(kSources) : std::nan("");
        }
    }
    return means;
}

// The project's Hybrid SEA models, in the order of its children.
std::vector<CHSEAModelData*> HybridModels(CHSEAProject& project) {
    std::vector<CHSEAModelData*> models;
    for (int i = 0; i < project.GetChildCount(); ++i)
        if (auto* p = dynamic_cast<CHSEAModelData*>(project.GetChild(i))) models.push_back(p);
    return models;
}

double Average(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? std::nan("") : s / static_cast<double>(v.size());
}

// Handles events until the condition holds or the time is up; whether it holds.
bool WaitFor(const std::function<bool()>& done, int nSeconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(nSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QTest::qWait(20);
    }
    return true;
}

}  // namespace AutoHybridScenarioTest_cpp

TEST(AutoHybridScenario, TheProcessFromTheDataTreeBringsTheModelToTheMeasuredEnergies) {
    using namespace AutoHybridScenarioTest_cpp;
    InstallImportDialogs();
    InstallSolverDialogs();
    InstallDocumentDialogs();
    InstallDataTreeOwners();
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvautohybrid-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const fs::path examples = fs::path(KV_SOURCE_DIR) / "examples";
    const fs::path folder = fs::path(dir) / "Example";
    const fs::path projectFile = CopyMeasuredExample(folder);

    // 1. The program starts; File/Open the copy of the measured example.
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    CMessageBoxes boxes;
    ASSERT_TRUE(OpenThroughFileDialog(frame, projectFile, HybridShot(1, "open_dialog")));
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEAProject& project = *doc->GetProject();
    auto* treeView = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
    QTreeWidget* tree = ProjectTree(treeView);
    ASSERT_NE(tree, nullptr);
    CHSEADaqData* pData = project.GetDAQData(FALSE);
    ASSERT_NE(pData, nullptr);
    tree->expandAll();
    Settle();
    EXPECT_GT(DistinctColours(Screenshot(top, HybridShot(1, "example_opened").c_str())), 3);
    const std::size_t nModelsBefore = HybridModels(project).size();

    // 2. The initial SEA model through its dialog (2692): OK with the installation's databases.
    bool bCreated = false;
    WhenShown(CDlgCreateInitModel::IDD, [&](CWnd& dlg) {
        Screenshot(KvQtWidget(&dlg)->window(), HybridShot(2, "initial_model_dialog").c_str());
        Click(dlg, IDOK);
    }, &bCreated);
    treeView->SendMessage(WM_COMMAND, COrvaneDoc::kCmdCreateInitialModel, 0);
    Settle();
    ASSERT_TRUE(bCreated);
    const std::vector<CHSEAModelData*> models = HybridModels(project);
    ASSERT_EQ(models.size(), nModelsBefore + 1);
    CHSEAModelData* pModel = models.back();
    EXPECT_EQ(pModel->GetUpdateModelType(), 2);  // SACS: P3 corrects it

    // 3. The model selected in the data tree and solved with 1 W at each plate (2205: the plates'
    //    network diagrams are checked).
    tree->expandAll();
    Settle();
    QTreeWidgetItem* modelItem = FindItem(tree, QString::fromUtf8(pModel->GetName().GetString()));
    ASSERT_NE(modelItem, nullptr);
    ClickItem(tree, PathOf(modelItem));
    bool bSolved = false;
    WhenShown(CDlgSolveWith1W::IDD, [&](CWnd& dlg) {
        Screenshot(KvQtWidget(&dlg)->window(), HybridShot(3, "solve_with_1w").c_str());
        Click(dlg, IDOK);
    }, &bSolved);
    treeView->SendMessage(WM_COMMAND, datatree::kCmdSolveWith1W, 0);
    Settle();
    ASSERT_TRUE(bSolved);
    const std::vector<double> before = MeanErrors(project, pModel, *pData);

    // 4. The run dialog (2224) of the model selected in the data tree.
    tree->expandAll();
    Settle();
    ClickItem(tree, PathOf(FindItem(tree, QString::fromUtf8(pModel->GetName().GetString()))));
    treeView->SendMessage(WM_COMMAND, datatree::kCmdAutoHybridProcess, 0);
    Settle();
    CDlgAutoHP* pDlg = CDlgAutoHP::FindForModel(pModel);
    ASSERT_NE(pDlg, nullptr);
    CDlgAutoHP& dlg = *pDlg;
    QWidget* dlgWindow = KvQtWidget(&dlg)->window();
    Screenshot(dlgWindow, HybridShot(4, "run_dialog").c_str());

    // 5. The settings workbook imported: Yes to the question, the file chosen, the note answered.
    CString strAsk, strImported;
    strAsk.LoadString(CDlgAutoHP::IDS_ASK_IMPORT);
    strImported.LoadString(CDlgAutoHP::IDS_IMPORTED);
    boxes.Answer(strAsk.str(), QMessageBox::Yes);
    boxes.Allow(strImported.str());
    bool bChosen = false;
    WhenFileDialog((examples / "two_plates_room_AHP_PARAMS.xls").string(), HybridShot(5, "workbook_dialog"), &bChosen);
    Click(dlg, CDlgAutoHP::IDC_IMPORT);
    Settle();
    ASSERT_TRUE(bChosen);
    EXPECT_EQ(dlg.FREQ.size(), 11u);
    ASSERT_TRUE(KvQtWidget(dlg.GetDlgItem(IDOK))->isEnabled());

    // 6. OK starts the run; the dialog is shot while it runs and when it has finished.
    bool bShotRunning = false;
    Click(dlg, IDOK);
    ASSERT_TRUE(WaitFor([&] {
        if (!bShotRunning && dlg.IsRunActive() && KvQtWidget(dlg.GetDlgItem(CDlgAutoHP::IDC_STOP))->isEnabled()) {
            Screenshot(dlgWindow, HybridShot(6, "running").c_str());
            bShotRunning = true;
        }
        return !dlg.IsRunActive() && !g_bAHPRunning.load();
    }, 600)) << "the run did not end";
    Settle();
    EXPECT_TRUE(bShotRunning);
    ASSERT_EQ(CDlgAutoHP::FindForModel(pModel), &dlg);
    CString strFinished;
    strFinished.LoadString(CAutoHP::IDS_AHP_FINISHED);
    EXPECT_EQ(dlg.m_strStatus.str(), strFinished.str());
    EXPECT_TRUE(dlg.GetAutoHP()->GetFailure().IsEmpty()) << dlg.GetAutoHP()->GetFailure().str();
    EXPECT_TRUE(KvQtWidget(dlg.GetDlgItem(IDOK))->isEnabled());
    EXPECT_FALSE(KvQtWidget(dlg.GetDlgItem(CDlgAutoHP::IDC_STOP))->isEnabled());
    // The model's update-log window, which the start showed, may lie over the dialog.
    dlgWindow->raise();
    dlgWindow->activateWindow();
    Settle();
    EXPECT_GT(DistinctColours(Screenshot(dlgWindow, HybridShot(7, "finished").c_str())), 3);
    EXPECT_NE(pModel->GetTreeNode()->GetNode("IMPORTED FILE\\AHP SETTING", FALSE, FALSE, nullptr), nullptr);

    // 7. The run's logs in the project's log folder.
    const fs::path logs(GetAHPLogFolder().GetString());
    EXPECT_EQ(fs::weakly_canonical(logs).parent_path(), fs::weakly_canonical(folder)) << logs;
    const std::string stamp = dlg.GetAutoHP()->GetStamp().str();
    for (const std::string& name : {"Output_" + stamp + ".txt", "Output_P3_" + stamp + ".txt"})
        EXPECT_TRUE(fs::is_regular_file(logs / name)) << (logs / name);
    for (const char* source : kSources)
        EXPECT_TRUE(fs::is_regular_file(logs / "AHP" / source / (std::string(source) + "_0"))) << source;

    // 8. Every change is in the model's update history. The window that the start showed followed
    // the run: it lists every log of the model at the band it shows, as a new window would.
    EXPECT_GT(pModel->GetUpdateLogCount(), 0);
    auto* pFollowing = dynamic_cast<CDlgUpdateLog*>(CModelWindows::Find(pModel, EModelWindow::UpdateLog));
    ASSERT_NE(pFollowing, nullptr);
    CUpdateLogHistory history(pModel, &project);
    ASSERT_TRUE(history.SetBand(pFollowing->GetHistory().GetBand()));
    EXPECT_GT(history.GetLogCount(), 1);
    EXPECT_EQ(pFollowing->GetLogList().GetItemCount(), history.GetLogCount());
    EXPECT_EQ(pFollowing->GetHistory().GetLogCount(), history.GetLogCount());
    Screenshot(KvQtWidget(pFollowing)->window(), HybridShot(8, "update_log_followed_the_run").c_str());
    ClickItem(tree, PathOf(FindItem(tree, QString::fromUtf8(pModel->GetName().GetString()))));
    treeView->SendMessage(WM_COMMAND, datatree::kCmdUpdateLog, 0);
    Settle();
    auto* pLogWindow = dynamic_cast<CDlgUpdateLog*>(ShownWindow(CDlgUpdateLog::IDD));
    ASSERT_NE(pLogWindow, nullptr);
    pLogWindow->SetBand(0);
    Settle();
    EXPECT_GT(pLogWindow->GetLogList().GetItemCount(), 0);
    Screenshot(KvQtWidget(pLogWindow)->window(), HybridShot(9, "update_history").c_str());

    // 9. The energies: the mean |e| falls and no band ends more than 0.1 dB worse than it began.
    const std::vector<double> after = MeanErrors(project, pModel, *pData);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t b = 0; b < after.size(); ++b) {
        std::printf("band %zu: mean |e| %.4f dB before, %.4f dB after\n", b, before[b], after[b]);
        EXPECT_LE(after[b], before[b] + kWorseLimitDb) << "band " << b;
    }
    std::printf("mean |e| over the bands: %.4f dB before, %.4f dB after\n", Average(before), Average(after));
    EXPECT_LT(Average(after), Average(before));
    EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();

    // 10. Saved, closed and opened again: the manual hybrid process on the floor's network, with
    //     only the floor's symbol chosen, reads the room as the project's target, as the input
    //     and target subsystems do.
    CDlgAutoHP::DestroyForModel(pModel);
    const CString strModelName = pModel->GetName();
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    Settle();
    ASSERT_FALSE(doc->IsModified());
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    Settle();
    ASSERT_EQ(theApp.GetMainDocument(), nullptr);
    ASSERT_TRUE(OpenThroughFileDialog(frame, projectFile, HybridShot(10, "open_again")));
    doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEAProject& reopened = *doc->GetProject();
    CHSEASubsystemTable targets;
    reopened.GetInputGroups()->GetTargetSubsystems(targets);
    ASSERT_EQ(targets.GetCount(), 1);
    EXPECT_EQ(targets.GetName(0), CString("ROOM"));
    CHSEAModelData* pSaved = nullptr;
    for (CHSEAModelData* p : HybridModels(reopened))
        if (p->GetName() == strModelName) pSaved = p;
    ASSERT_NE(pSaved, nullptr);
    CHSEAResultData* pFloor = ResultAt(reopened, pSaved, "FLOOR-F");
    ASSERT_NE(pFloor, nullptr);
    CHSEANetwork* pNetwork = reopened.FindNetwork("FLOOR");
    ASSERT_NE(pNetwork, nullptr);
    auto* pNetFrame = dynamic_cast<CNetworkFrame*>(doc->OpenNetworkView(pNetwork));
    ASSERT_NE(pNetFrame, nullptr);
    CNetworkDoc* pNetDoc = pNetFrame->GetNetworkDocument();
    for (const char* name : {"WALL", "ROOM"})
        if (!pNetDoc->GetDiagram()->FindComponent(name)) pNetDoc->AddSubsystem(name, FALSE);
    ASSERT_TRUE(pNetFrame->SelectData(pFloor));
    Settle();
    pNetDoc->GetSelection()->RemoveAll();
    pNetDoc->GetSelection()->Add(pNetDoc->GetDiagram()->FindComponent("FLOOR"));
    const std::size_t nBoxes = boxes.Texts().size();
    pNetDoc->GetNetworkView()->SendMessage(WM_COMMAND, kCmdManualHybridProcess, 0);
    Settle();
    CDlgMHP* pMHP = GetMHPDlg();
    ASSERT_NE(pMHP, nullptr) << "the manual hybrid process closed at once";
    EXPECT_EQ(boxes.Texts().size(), nBoxes) << boxes.Texts().back();
    ASSERT_EQ(pMHP->GetCavityBox().GetCount(), 1);
    CString strCavity;
    pMHP->GetCavityBox().GetLBText(0, strCavity);
    EXPECT_EQ(strCavity, CString("ROOM"));
    bool bRoomListed = false;
    for (int i = 0; i < pMHP->GetTargetList().GetItemCount(); ++i)
        bRoomListed = bRoomListed || pMHP->GetTargetList().GetItemText(i, 0) == "ROOM";
    EXPECT_TRUE(bRoomListed) << pMHP->GetTargetList().GetItemCount() << " targets listed";
    Screenshot(KvQtWidget(pMHP)->window(), HybridShot(10, "manual_process_after_reopening").c_str());
    pNetFrame->DestroyWindow();
    Settle();

    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
