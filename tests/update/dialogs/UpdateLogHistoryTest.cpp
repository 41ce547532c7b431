// The update-log window, headless: the logs of a band with the state before any update as entry
// 0, a new log of other bands left out, the recent history's window of 100 points and the entry a
// point stands for, the text Ctrl+C copies, the comment of the state before any update, and the
// band switched by a blocking send from another thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/ModelWindows.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/MessageQueue.h"
#include "support/ScriptedHost.h"
#include "update/dialogs/DlgUpdateLog.h"

#include "platform/com/OleVariant.h"
#include "platform/ui/GraphModel.h"
#include "solver/HSEAModelData.h"
#include "solver/UpdateLog.h"
#include "support/HybridFixture.h"
#include "update/dialogs/UpdateLogHistory.h"

using kvtest::CHybridFixture;

namespace {

struct HistoryFixture {
    HistoryFixture() : f({500, 630}) {
        f.Plate("A").Plate("B").Connect("A", "B").Couple("A", "B", 1e-3);
        model = f.Build();
    }
    // A log with a record at each of the bands.
    CUpdateLog* AddLog(std::initializer_list<int> bands, double dValue = 2e-3) {
        auto* pLog = new CUpdateLog(model);
        for (int b : bands) pLog->AddUpdate("A-F", "B-F", UPDATE_DIRECT_CLF, b, dValue);
        model->AddUpdateLog(pLog);
        return pLog;
    }
    CHybridFixture f;
    CHSEAModelData* model = nullptr;
};

TEST(UpdateLogHistory, ABandWithoutUpdatesShowsOnlyTheStateBefore) {
    HistoryFixture h;
    h.AddLog({1});
    CUpdateLogHistory history(h.model, h.f.project);
    ASSERT_TRUE(history.SetBand(0));
    EXPECT_EQ(history.GetLogCount(), 1);
    EXPECT_EQ(history.GetLogNumber(0), "0");
    EXPECT_EQ(history.GetLogTime(0), h.model->GetCreationTime().Format("%m/%d/%y (%H:%M:%S)"));
    EXPECT_TRUE(history.GetEntryRows(0).empty());
    EXPECT_FALSE(history.SetBand(2));
    // A new log of band 1 only is not added to band 0; one of band 0 is.
    h.AddLog({1});
    EXPECT_EQ(history.AddNewLogs(), -1);
    h.AddLog({0, 1});
    EXPECT_EQ(history.AddNewLogs(), 1);
    // Two logs between two notices: both are listed.
    h.AddLog({0});
    h.AddLog({1});
    h.AddLog({0});
    EXPECT_EQ(history.AddNewLogs(), 2);
    EXPECT_EQ(history.GetLogCount(), 4);
    EXPECT_EQ(history.AddNewLogs(), -1);
    EXPECT_EQ(history.GetEntryRows(1).size(), 2u);  // every band of the log
    EXPECT_EQ(history.GetEntryRows(1)[1][1], "630");
}

TEST(UpdateLogHistory, RecentHistoryScrollsAWindowOfOneHundredPoints) {
    HistoryFixture h;
    for (int i = 0; i < 149; i++) h.AddLog({0});
    CUpdateLogHistory history(h.model, h.f.project);
    history.SetBand(0);
    ASSERT_EQ(history.GetLogCount(), 150);
    CGraphModel graph;
    history.FillGraph(graph, 0);
    ASSERT_EQ(graph.GetPoints(), 100);
    EXPECT_EQ(graph.GetPointLabel(0), "50");
    EXPECT_EQ(graph.GetPointLabel(99), "149");
    EXPECT_EQ(CUpdateLogHistory::EntryOfPoint(graph, 0), 50);
    history.FillGraph(graph, 1);
    EXPECT_EQ(graph.GetPoints(), 150);
    EXPECT_EQ(graph.m_strMainTitle, "Total Averaged Error (dB) History");
}

TEST(UpdateLogHistory, CopyGivesTheHeaderAndTheSelectedLogsAtTheBand) {
    HistoryFixture h;
    h.AddLog({0});
    h.AddLog({0});
    h.AddLog({0, 1}, 4e-3);
    CUpdateLogHistory history(h.model, h.f.project);
    history.SetBand(0);
    EXPECT_EQ(history.GetCopyText({}), "");
    ASSERT_EQ(history.GetLogCount(), 4);
    EXPECT_EQ(history.GetEntryRows(3).size(), 2u);
    EXPECT_EQ(history.GetCopyText({0, 3}), CString("[Type]\t[Freq]\t[Source]\t[Target]\t[New Value]\n") +
                                               GetUpdateTypeName(UPDATE_DIRECT_CLF) + "\t500\tA-F\tB-F\t 4.00000e-003\n");
}

TEST(UpdateLogWindow, FollowsTheModelAndItsBand) {
    CScriptedHost host;
    HistoryFixture h;
    h.AddLog({0});
    h.AddLog({0});
    h.AddLog({0, 1}, 4e-3);
    h.f.AddResult(h.model, "A-F");  // a series for the history graph
    ASSERT_TRUE(h.model->ShowUpdateLogDlg(nullptr));
    auto* dlg = static_cast<CDlgUpdateLog*>(CModelWindows::Find(h.model, EModelWindow::UpdateLog));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->GetLogList().GetItemCount(), 4);
    // Leaving the comment with entry 0 selected changes nothing; with a log it is kept.
    dlg->SelectLog(0);
    CScriptedHost::SetText(*dlg, CDlgUpdateLog::IDC_COMMENT, "note");
    dlg->StoreComment();
    EXPECT_EQ(dlg->GetSelectedLog(), nullptr);
    dlg->SelectLog(3);
    dlg->StoreComment();
    EXPECT_EQ(dlg->GetSelectedLog()->GetComments(), "");
    // Ctrl+C with rows 0 and 3.
    dlg->GetLogList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(dlg->GetCopyText(), dlg->GetHistory().GetCopyText({0, 3}));
    EXPECT_NE(dlg->GetCopyText().Find("4.00000e-003"), -1);
    // A new log of band 0 is listed and selected; one of band 1 only is not.
    h.AddLog({1});
    h.model->RefreshUpdateLogDlg();
    EXPECT_EQ(dlg->GetLogList().GetItemCount(), 4);
    h.AddLog({0});
    h.model->RefreshUpdateLogDlg();
    EXPECT_EQ(dlg->GetLogList().GetItemCount(), 5);
    EXPECT_EQ(dlg->GetSelectedEntry(), 4);
    // Two logs between two notices (an update and its correction): both are listed.
    h.AddLog({0});
    h.AddLog({0});
    h.model->RefreshUpdateLogDlg();
    EXPECT_EQ(dlg->GetLogList().GetItemCount(), 7);
    EXPECT_EQ(dlg->GetSelectedEntry(), 6);
    // The keyboard moves the selection and the panes follow it.
    struct KeyCase {
        UINT key;
        int entry;
    };
    for (const KeyCase& c : {KeyCase{VK_HOME, 0}, KeyCase{VK_DOWN, 1}, KeyCase{VK_END, 6}, KeyCase{VK_UP, 5}}) {
        dlg->GetLogList().SendMessage(WM_KEYDOWN, c.key, 1);
        EXPECT_EQ(dlg->GetSelectedEntry(), c.entry) << c.key;
        EXPECT_EQ(dlg->GetSelectedLog(), dlg->GetHistory().GetLog(c.entry)) << c.key;
    }
    // Both point events of the history graph select the entry of the point's label, each with
    // the arguments the graph control fires: event 4 (short, long), event 7 (two variants).
    const CGraphModel& graph = *dlg->GetGraph().GetModel();
    // Fires a point event with two by-reference arguments; the entry it selects.
    auto fire = [&](DISPID nEvent, VARTYPE vt0, void* p0, VARTYPE vt1, void* p1) {
        dlg->SelectLog(0);
        VARIANT args[2];
        args[0].vt = vt0 | VT_BYREF;
        args[0].byref = p0;
        args[1].vt = vt1 | VT_BYREF;
        args[1].byref = p1;
        EXPECT_TRUE(AfxFireControlEvent(&dlg->GetGraph(), nEvent, args, 2)) << nEvent;
        return dlg->GetSelectedEntry();
    };
    for (int nEntry : {2, 5}) {
        int nPoint = graph.GetPoints() - 1;
        while (nPoint >= 0 && graph.GetPointLabel(nPoint) != CString(std::to_string(nEntry).c_str())) --nPoint;
        ASSERT_GE(nPoint, 0) << "no point of entry " << nEntry;
        SHORT subset = 0;
        LONG point = nPoint;
        EXPECT_EQ(fire(DISPID_PEGRAPH_POINTCLICK, VT_I2, &subset, VT_I4, &point), nEntry) << "event 4, point " << nPoint;
        COleVariant vs(static_cast<LONG>(0)), vp(static_cast<LONG>(nPoint));
        EXPECT_EQ(fire(DISPID_PEGRAPH_SUBSETPOINTCLICK, VT_VARIANT, &vs, VT_VARIANT, &vp), nEntry) << "event 7, point " << nPoint;
    }
    // The band from the automatic process's worker, a blocking send.
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        h.model->SetUpdateLogDlgBand(1);
        finished = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!finished && std::chrono::steady_clock::now() < limit) {
        AfxPumpMessages();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(dlg->GetHistory().GetBand(), 1);
    EXPECT_EQ(dlg->GetLogList().GetItemCount(), 3);  // entry 0 and the two logs of band 1
    h.model->CloseUpdateLogDlg();
    EXPECT_EQ(CModelWindows::Find(h.model, EModelWindow::UpdateLog), nullptr);
}

}  // namespace
