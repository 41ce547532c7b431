// The manual hybrid process on the screen, on the measured example (an ER experiment FLOOR to
// WALL): the process window opened by the network view's command on three selected symbols, the
// modification table of WALL after a calculation, and the CLF and power-share graphs.
#include <gtest/gtest.h>

#include <QHelpEvent>
#include <QToolTip>

#include <filesystem>
#include <string>

#include "ProgramStart.h"
#include "FloorNetwork.h"
#include "QtTestSupport.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "platform/base/Shell.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/ScriptedHost.h"
#include "update/dialogs/DlgMHP.h"
#include "update/dialogs/DlgMHPInspect.h"
#include "update/dialogs/DlgMHPUpdate.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

using namespace kvqttest;

namespace MHPDialogHostTest_cpp {

// Walks one session from program start to exit, and the order matters: the network selection feeds
// the process window, the row selected there feeds the modification table, and the CLF graph is
// opened from that table after its calculation. Each window is fetched through its global getter
// straight after the command that opens it.
TEST(QtMHPHost, TheManualProcessWithItsTableAndGraphs) {
    SetAutoCheckSetting(0);
    std::string dir = (std::filesystem::temp_directory_path() / "kvqtmhp-XXXXXX").string();
    // mkdtemp writes the unique name over the X characters in place, so from here on dir holds the
    // real directory. The example is copied there so that the run works on its own copy.
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    const std::filesystem::path example = std::filesystem::path(KV_SOURCE_DIR) / "examples" / "two_plates_room_measured.orv";
    std::filesystem::copy_file(example, dir + "/measured.orv");
    CMainFrame* frame = StartProgram(dir + "/measured.orv");
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = NewFloorResult(project, model);
    ASSERT_NE(result, nullptr);
    CHSEASubsystemTable targets;
    targets.Add("ROOM");
    project->GetInputGroups()->SetTargetSubsystems(targets);

    CNetworkFrame* netFrame = OpenFloorNetworkShowing(doc, result);
    ASSERT_NE(netFrame, nullptr);
    CNetworkDoc* netDoc = netFrame->GetNetworkDocument();
    // The selection has to be complete before the command is sent; the three rows expected in the
    // process window match these three symbols.
    for (const char* name : {"FLOOR", "WALL", "ROOM"}) netDoc->GetSelection()->Add(netDoc->GetDiagram()->FindComponent(name));
    Settle();

    CNetworkView* view = netDoc->GetNetworkView();
    // SendMessage returns only after the command has been handled, so the process window can be
    // asked for on the next line without waiting.
    view->SendMessage(WM_COMMAND, 2687, 0);
    CDlgMHP* dlg = GetMHPDlg();
    ASSERT_NE(dlg, nullptr);
    CListCtrlStyled& rows = dlg->GetTargetList();
    ASSERT_EQ(rows.GetItemCount(), 3);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(dlg), "kelvor2_manual_hybrid_process")), 4);
    // The icon button at the top right says what it does when the pointer rests on it.
    {
        QWidget* capture = KvQtWidget(dlg->GetDlgItem(CDlgMHP::IDC_CAPTURE));
        ASSERT_NE(capture, nullptr);
        CString strTip;
        strTip.LoadString(CDlgMHP::IDS_TIP_CAPTURE);
        // An empty string here would let the later text comparison pass with no tip at all.
        ASSERT_FALSE(strTip.IsEmpty());
        const QPoint at = capture->rect().center();
        // The help event is made by hand instead of resting a real pointer on the button. It
        // carries the same point twice, in widget and in screen coordinates.
        QHelpEvent help(QEvent::ToolTip, at, capture->mapToGlobal(at));
        QApplication::sendEvent(capture, &help);
        EXPECT_TRUE(WaitUntil([] { return QToolTip::isVisible(); }, 2000));
        EXPECT_EQ(QToolTip::text().toStdString(), strTip.str());
        QToolTip::hideText();
    }

    // The modification table of WALL, the one target with a measured ratio, after a calculation.
    int nWall = -1;
    // The row is looked up by its text, so the test does not depend on the list's order; nWall
    // stays -1 if WALL is not listed.
    for (int i = 0; i < rows.GetItemCount(); ++i)
        if (rows.GetItemText(i, CDlgMHP::kColTarget) == "WALL") nWall = i;
    ASSERT_GE(nWall, 0);
    ASSERT_NE(rows.GetItemText(nWall, CDlgMHP::kColError), CString("---"));
    // The second LVIS_SELECTED is the mask, so only the selection bit of the row changes. This
    // must come before the click on IDC_MODIFY, which is meant to act on WALL.
    rows.SetItemState(nWall, LVIS_SELECTED, LVIS_SELECTED);
    CScriptedHost::Click(*dlg, CDlgMHP::IDC_MODIFY);
    CDlgMHPUpdate* table = GetMHPUpdateDlg();
    ASSERT_NE(table, nullptr);
    ASSERT_GE(table->GetRowList().GetItemCount(), 1);
    // Every row is ticked before the calculation is started, and the graph is opened only
    // afterwards.
    CScriptedHost::SetCheck(*table, CDlgMHPUpdate::IDC_CHECK_ALL, 1);
    CScriptedHost::Click(*table, CDlgMHPUpdate::IDC_CALCULATE);
    Settle();
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(table), "kelvor2_mhp_modification_table")), 4);

    CScriptedHost::Click(*table, CDlgMHPUpdate::IDC_GRAPH);
    CDlgMHPClfGraph* clfGraph = GetMHPClfGraphDlg();
    ASSERT_NE(clfGraph, nullptr);
    Settle();
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(clfGraph), "kelvor2_mhp_clf_graph")), 4);

    // The power shares are opened from the process window, not from the modification table, so dlg
    // must still be open here.
    CScriptedHost::Click(*dlg, CDlgMHP::IDC_SHOW_SHARES);
    CDlgMHPShowPc* shares = GetMHPShowPcDlg();
    ASSERT_NE(shares, nullptr);
    Settle();
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(shares), "kelvor2_mhp_power_shares")), 4);

    // The process window's close takes its companions along.
    CScriptedHost::Click(*dlg, IDCANCEL);
    Settle();
    // The getters are asked again because the pointers fetched earlier must not be used once the
    // windows have closed.
    EXPECT_EQ(GetMHPDlg(), nullptr);
    EXPECT_EQ(GetMHPUpdateDlg(), nullptr);
    EXPECT_EQ(GetMHPShowPcDlg(), nullptr);

    // With the modified flag cleared, closing raises no question about saving, which would
    // otherwise hold up the run.
    doc->SetModifiedFlag(FALSE);
    // The close is posted, not sent, so that it is handled inside Run, which then ends and returns
    // the exit code.
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    std::error_code ec;
    // The overload with an error code does not throw, so a failed clean-up cannot fail the test.
    std::filesystem::remove_all(dir, ec);
}

}  // namespace MHPDialogHostTest_cpp
