// The box list (adding simulated boxes, a box that does not connect, reordering with the sync
// roles given again), the terminal-unit status grid, and the application's connection services
// that open them.
#include "daq/dialogs/DaqDialogsFixture.h"

#include "app/OrvaneApp.h"
#include "daq/dialogs/DaqDialogs.h"
#include "daq/dialogs/DlgQBXConnection.h"
#include "daq/dialogs/DlgQtuStatus.h"
#include "platform/ui/ListCtrl.h"

using daqdlgtest::DaqDialogs;

namespace {

// Runs the acquisition dialogs without a user: a test queues answers for the expected message
// boxes and a handler for each dialog, then opens the dialog, and the handler clicks and reads
// controls while it is open. Behind the dialogs stand simulated boxes, whose call logs show what a
// click made the hardware do. The servers array keeps the order in which boxes were made, while
// the list in daq can be reordered, so the two indexes may differ. AppDaq takes the same steps
// through the application object, whose interface is emptied after each test.
CListCtrl& BoxList(CWnd& dlg) { return static_cast<CDlgQBXConnection&>(dlg).GetList(); }

// The last role each logged SetSyncRole call gave (-2: none logged).
int LastRole(CSimBoxServer& server) {
    std::vector<CString> calls = server.FindCalls("SetSyncRole");
    // -2 is kept apart from the roles expected below: -1 for a box on its own, 0 for the first and
    // 2 for the last.
    if (calls.empty())
        return -2;
    const CString& last = calls.back();
    // The role is the last argument of the logged call, so the digits after the last comma are
    // read; a text ending in ",2" gives 2.
    const int nComma = last.ReverseFind(',');
    return std::atoi(static_cast<LPCTSTR>(last) + nComma + 1);
}

TEST_F(DaqDialogs, BoxListAddsSimulatedBoxesDropsOneThatFailsAndReorders) {
    CScriptedHost host;
    // Makes the third box fail its connection. Each add asks a question first, so three answers
    // are queued for the adds and one for the failure message.
    nFailConnect = 3;
    host.AnswerMessageBox("Connect to the acquisition boxes", IDOK);
    host.AnswerMessageBox("Connect to the acquisition boxes", IDOK);
    host.AnswerMessageBox("Connect to the acquisition boxes", IDOK);
    host.AnswerMessageBox("could not be connected", IDOK);
    host.OnDialog(CDlgQBXConnection::IDD, [&](CWnd& dlg) {
        CListCtrl& list = BoxList(dlg);
        EXPECT_EQ(list.GetItemCount(), 0);
        // Nothing selected: remove and the moves do nothing.
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_REMOVE);
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_MOVE_DOWN);
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_ADD);
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_ADD);
        ASSERT_EQ(list.GetItemCount(), 2);
        const CString first = list.GetItemText(0, 1), second = list.GetItemText(1, 1);
        EXPECT_EQ(list.GetItemText(0, 0), "1");
        EXPECT_EQ(list.GetItemText(1, 0), "2");
        // Each simulated box gets its own address, which lets the rows be told apart after a move.
        EXPECT_NE(first, second);
        EXPECT_EQ(first.Left(8), "127.0.1.");

        // The third box does not connect: message 7521, the list unchanged.
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_ADD);
        EXPECT_EQ(list.GetItemCount(), 2);
        // The failed box must be gone from the interface too, not just from the list.
        EXPECT_EQ(daq.GetBoxCount(), 2);

        // The first box down: the list shows the new order and the roles are given again.
        servers[0]->ClearCallLog();
        servers[1]->ClearCallLog();
        CScriptedHost::Select(dlg, CDlgQBXConnection::IDC_BOXES, 0);
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_MOVE_DOWN);
        EXPECT_EQ(list.GetItemText(0, 1), second);
        EXPECT_EQ(list.GetItemText(1, 1), first);
        // A move leaves nothing selected, which is why each later step selects its row again.
        EXPECT_EQ(list.GetSelectedCount(), 0u);
        // servers[1] was made second but now stands first, so it gets role 0, and servers[0] at
        // the end gets 2.
        EXPECT_EQ(LastRole(*servers[1]), 0);
        EXPECT_EQ(LastRole(*servers[0]), 2);

        // The first box up, the last box down: nothing.
        CScriptedHost::Select(dlg, CDlgQBXConnection::IDC_BOXES, 0);
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_MOVE_UP);
        EXPECT_EQ(list.GetItemText(0, 1), second);
        CScriptedHost::Select(dlg, CDlgQBXConnection::IDC_BOXES, 1);
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_MOVE_DOWN);
        EXPECT_EQ(list.GetItemText(1, 1), first);

        // Up again, then remove the second: one box left, which records alone.
        CScriptedHost::Select(dlg, CDlgQBXConnection::IDC_BOXES, 1);
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_MOVE_UP);
        EXPECT_EQ(list.GetItemText(0, 1), first);
        CScriptedHost::Select(dlg, CDlgQBXConnection::IDC_BOXES, 1);
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_REMOVE);
        EXPECT_EQ(list.GetItemCount(), 1);
        EXPECT_EQ(list.GetItemText(0, 1), first);
        EXPECT_EQ(LastRole(*servers[0]), -1);
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgQBXConnection dialog(&daq);
    dialog.DoModal();
    EXPECT_EQ(daq.GetBoxCount(), 1);
    // Three questions and one failure; removing and moving ask nothing.
    EXPECT_EQ(host.MessageBoxes().size(), 4u);
}

// Box 1: units 00101 (status bit set) and 00102 on chain A, 00103 on chain B.
SimBoxLayout ChainLayout_BoxDialogsTest() {
    // Each entry gives the channel's number, the unit's serial, the channel within the unit and
    // the status. The entries from 128 appear in the row of chain A and those from 192 in the row
    // of chain B.
    return daqtest::BoardLayout("QIB-1", {{128, "00101", 1, kQbxStatusUnit},
                                          {129, "00101", 2, kQbxStatusUnit},
                                          {130, "00102", 1, 0},
                                          {131, "00102", 2, 0},
                                          {192, "00103", 1, 0},
                                          {193, "00103", 2, 0}});
}

TEST_F(DaqDialogs, StatusGridShowsEachChainWithItsUnitsColoured) {
    // Has to be set before AddBoxes, since it runs as each simulated box is made. AddRef takes a
    // reference for the pointer kept in servers, so the object can still be examined after its box
    // has let go of it.
    CSimBoxServer::SetInstanceSetup([this](CSimBoxServer& server) {
        server.SetLayout(ChainLayout_BoxDialogsTest());
        server.SetClock(clock);
        server.EnableCallLog(TRUE);
        server.AddRef();
        servers.push_back(&server);
    });
    AddBoxes(1);
    CScriptedHost host;
    host.OnDialog(CDlgQtuStatus::IDD, [&](CWnd& dlg) {
        CMSFlexGrid& grid = static_cast<CDlgQtuStatus&>(dlg).GetGrid();
        // One heading row and one row for each chain in use.
        ASSERT_EQ(grid.GetRows(), 3);
        // A label and eight channel columns, although the longer chain has only four channels.
        EXPECT_EQ(grid.GetCols(), 9);
        EXPECT_EQ(grid.GetTextMatrix(0, 0), "Slot - Chain");
        // A unit covers two columns, so unit n stands over columns 2n - 1 and 2n, and QTU 4 ends
        // at column 8.
        EXPECT_EQ(grid.GetTextMatrix(0, 1), "QTU 1");
        EXPECT_EQ(grid.GetTextMatrix(0, 2), "QTU 1");
        EXPECT_EQ(grid.GetTextMatrix(0, 8), "QTU 4");
        EXPECT_EQ(grid.GetTextMatrix(1, 0), "Slot 1 - Chain A");
        EXPECT_EQ(grid.GetTextMatrix(2, 0), "Slot 1 - Chain B");
        EXPECT_EQ(grid.GetTextMatrix(1, 1), "00101\n#1");
        // Column 4 is the second channel of the second unit; from column 5 on, chain A has no
        // channels and the cells stay empty.
        EXPECT_EQ(grid.GetTextMatrix(1, 4), "00102\n#2");
        EXPECT_EQ(grid.GetTextMatrix(2, 2), "00103\n#2");
        EXPECT_EQ(grid.GetTextMatrix(1, 5), "");
        const COLORREF expected[] = {CDlgQtuStatus::kStatusSet, CDlgQtuStatus::kStatusSet, CDlgQtuStatus::kStatusClear,
                                     CDlgQtuStatus::kStatusClear};
        for (long c = 1; c <= 4; ++c) {
            // The grid gives the colour of its current cell, so row and column must be set before
            // each reading.
            grid.SetRow(1);
            grid.SetCol(c);
            EXPECT_EQ(grid.GetCellBackColor(), expected[c - 1]) << "column " << c;
        }
        // A refresh reconnects and shows the same units.
        CScriptedHost::Click(dlg, CDlgQtuStatus::IDC_REFRESH);
        EXPECT_EQ(grid.GetRows(), 3);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    CDlgQtuStatus::CModal status(&daq, nullptr);
    EXPECT_EQ(status.DoModal(), IDCANCEL);
}

TEST_F(DaqDialogs, StatusGridWidensToTheLongestChain) {
    CSimBoxServer::SetInstanceSetup([this](CSimBoxServer& server) {
        // Twelve channels with serials from 101 on, two channels to a unit, make units 00101 to
        // 00106 on a single chain.
        server.SetLayout(daqtest::CountLayout("QIB-1", 12, 101));
        server.SetClock(clock);
        server.EnableCallLog(TRUE);
        server.AddRef();
        servers.push_back(&server);
    });
    AddBoxes(1);
    CDlgQtuStatus::CModal status(&daq, nullptr);
    CScriptedHost host;
    host.OnDialog(CDlgQtuStatus::IDD, [&](CWnd& dlg) {
        CMSFlexGrid& grid = static_cast<CDlgQtuStatus&>(dlg).GetGrid();
        // Twelve channels and the label need 13 columns, more than the usual nine. Column 12 is
        // the second channel of the sixth unit, hence 00106 and #2.
        ASSERT_EQ(grid.GetCols(), 13);
        EXPECT_EQ(grid.GetTextMatrix(0, 12), "QTU 6");
        EXPECT_EQ(grid.GetTextMatrix(1, 12), "00106\n#2");
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    status.DoModal();
}

TEST_F(DaqDialogs, StatusGridShowsTheSlotsOfEveryBoxInListOrder) {
    AddBoxes(2);
    // Puts the list order at odds with the order of creation, so rows taken in the wrong order
    // would show the wrong serials.
    ASSERT_TRUE(daq.SwapBoxes(0, 1));
    CDlgQtuStatus::CModal status(&daq, nullptr);
    CScriptedHost host;
    host.OnDialog(CDlgQtuStatus::IDD, [&](CWnd& dlg) {
        CMSFlexGrid& grid = static_cast<CDlgQtuStatus&>(dlg).GetGrid();
        // Two boxes with two boards each give four rows under the heading, and the slots are
        // numbered on from box to box: slot 4 is the second board of the second box in the list.
        ASSERT_EQ(grid.GetRows(), 5);
        EXPECT_EQ(grid.GetTextMatrix(1, 0), "Slot 1 - Chain A");
        EXPECT_EQ(grid.GetTextMatrix(4, 0), "Slot 4 - Chain A");
        // The second box made is first in the list; each row holds the 8 channels of a board.
        CString strFirst, strSecond;
        // A serial is the box number times 100 plus the unit number, so box 3 would have 00301 to
        // 00308. With four units to a board, the last cell of slot 4 is the second channel of unit
        // 8.
        strFirst.Format("%05d\n#1", servers[1]->GetBoxNumber() * 100 + 1);
        strSecond.Format("%05d\n#2", servers[0]->GetBoxNumber() * 100 + 8);
        EXPECT_EQ(grid.GetTextMatrix(1, 1), strFirst);
        EXPECT_EQ(grid.GetTextMatrix(4, 8), strSecond);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    status.DoModal();
}

// ---- the application's services ------------------------------------------------------------------

class AppDaq : public DaqDialogs {
protected:
    void SetUp() override {
        DaqDialogs::SetUp();
        InstallDaqDialogs();
        // theApp is global and outlives the test, so whatever a test adds to it has to be taken
        // out again in TearDown.
        app = &theApp;
    }
    void TearDown() override {
        // The status window shows the boxes, so it is closed before they are removed; the
        // fixture's own cleanup comes last.
        CDlgQtuStatus::CloseModeless();
        CMultiQBXInterface* pInterface = app->GetDAQInterface();
        // Removes index 0 until none is left, as the remaining boxes move up each time.
        while (pInterface->GetBoxCount() > 0)
            pInterface->RemoveBox(0);
        DaqDialogs::TearDown();
    }
    COrvaneApp* app = nullptr;
};

TEST_F(AppDaq, WithoutBoxesTheBoxListIsShown) {
    CScriptedHost host;
    // Closed without a box: no connection.
    host.OnDialog(CDlgQBXConnection::IDD, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDOK); });
    // The first argument forces a reconnection and the second allows the question about it.
    // Without a box there is nothing to ask about, so the box list opens instead, and closing it
    // empty gives FALSE.
    EXPECT_FALSE(app->EnsureDAQConnection(0, 1));
    // A simulated box added: the inventory is rebuilt and copied.
    host.AnswerMessageBox("Connect to the acquisition boxes", IDOK);
    host.OnDialog(CDlgQBXConnection::IDD, [&](CWnd& dlg) {
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_ADD);
        CScriptedHost::Click(dlg, IDOK);
    });
    CQbxQtuChMgr inventory;
    EXPECT_TRUE(app->GetHardwareInventory(inventory, 0));
    // The simulated box has two boards of eight channels.
    EXPECT_EQ(inventory.GetChannels().GetSize(), 16);
    // The list was opened once for each of the two requests.
    EXPECT_EQ(host.DialogsShown(), (std::vector<UINT>{CDlgQBXConnection::IDD, CDlgQBXConnection::IDD}));
}

TEST_F(AppDaq, WithBoxesTheQuestionComesFirstAndAFailedReconnectIsReported) {
    ASSERT_TRUE(app->GetDAQInterface()->AddBox(CLSID_QbxSimulatedServer));
    // The box was made by the line above, so it is the last one in servers.
    CSimBoxServer& server = *servers.back();
    CScriptedHost host;
    // Not asked: nothing reconnects.
    server.ClearCallLog();
    EXPECT_TRUE(app->EnsureDAQConnection(0, 0));
    EXPECT_TRUE(server.FindCalls("Reinitialize").empty());
    // Asked and cancelled: TRUE without a reconnection.
    host.OnDialog(CDlgConfirmInitHardware::IDD, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDCANCEL); });
    // Cancelling declines only the reconnection; the existing connection stays usable, so the
    // answer is still TRUE.
    EXPECT_TRUE(app->EnsureDAQConnection(0, 1));
    EXPECT_TRUE(server.FindCalls("Reinitialize").empty());
    // Asked and confirmed: reconnected.
    host.OnDialog(CDlgConfirmInitHardware::IDD, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDOK); });
    EXPECT_TRUE(app->EnsureDAQConnection(0, 1));
    EXPECT_EQ(server.FindCalls("Reinitialize").size(), 1u);
    // Forced, and the box refuses: message 7704.
    server.FailCall("Reinitialize");
    host.AnswerMessageBox("could not be connected again", IDOK);
    EXPECT_FALSE(app->EnsureDAQConnection(1, 0));
    CQbxQtuChMgr inventory;
    host.AnswerMessageBox("could not be connected again", IDOK);
    EXPECT_FALSE(app->GetHardwareInventory(inventory, 1));
    // After a failed reconnection the caller's inventory stays empty.
    EXPECT_EQ(inventory.GetChannels().GetSize(), 0);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

TEST_F(AppDaq, TheStatusWindowIsOpenedOnceAndClosedWithTheApplication) {
    ASSERT_TRUE(app->GetDAQInterface()->AddBox(CLSID_QbxSimulatedServer));
    app->ShowQtuStatus();
    CDlgQtuStatus* pFirst = CDlgQtuStatus::GetModeless();
    ASSERT_NE(pFirst, nullptr);
    ASSERT_TRUE(pFirst->GetSafeHwnd());
    // The default box: two boards of four units of two channels on one chain, a row of 8
    // cells each.
    EXPECT_EQ(pFirst->GetGrid().GetRows(), 3);
    EXPECT_EQ(pFirst->GetGrid().GetCols(), 9);
    // Minimized first, so that the later request can be seen to restore the window and not just to
    // find it.
    pFirst->ShowWindow(SW_MINIMIZE);
    app->ShowQtuStatus();
    // A second request keeps the open window and makes no other.
    EXPECT_EQ(CDlgQtuStatus::GetModeless(), pFirst);
    // Restored when asked for while open.
    EXPECT_EQ(CDlgQtuStatus::ShowModeless(app->GetDAQInterface(), nullptr), pFirst);
    EXPECT_FALSE(pFirst->IsIconic());
    // Closing it ends it; the next request opens a new one.
    CScriptedHost::Click(*pFirst, IDCANCEL);
    // From here on GetModeless tells whether a window is open; pFirst belongs to the closed one.
    EXPECT_EQ(CDlgQtuStatus::GetModeless(), nullptr);
    app->ShowQtuStatus();
    EXPECT_NE(CDlgQtuStatus::GetModeless(), nullptr);
    // The application's end closes it before the interface goes.
    COrvaneApp::GetDaqWindows().pCloseQtuStatus();
    EXPECT_EQ(CDlgQtuStatus::GetModeless(), nullptr);
}

TEST_F(AppDaq, TheBoxCommandRebuildsTheInventoryAfterTheList) {
    CScriptedHost host;
    host.AnswerMessageBox("Connect to the acquisition boxes", IDOK);
    host.OnDialog(CDlgQBXConnection::IDD, [&](CWnd& dlg) {
        CScriptedHost::Click(dlg, CDlgQBXConnection::IDC_ADD);
        CScriptedHost::Click(dlg, IDOK);
    });
    // Sent the way MFC routes a menu command, with code 0 for a plain command; TRUE means the
    // application handled it.
    EXPECT_TRUE(app->OnCmdMsg(kCmdDaqConnection, 0, nullptr, nullptr));
    EXPECT_EQ(app->GetDAQInterface()->GetBoxCount(), 1);
    // The channels are there without a separate request, so the command itself rebuilt the
    // inventory once the list was closed.
    EXPECT_EQ(app->GetDAQInterface()->GetInventory().GetChannels().GetSize(), 16);
}

}  // namespace
