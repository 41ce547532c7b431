// The slot registration dialogs: serials normalised and checked for duplicates, groups added as
// stored and deleted only when no plan uses them, the grid read from simulated boxes, the group
// picker, and command 2699 of the project and network documents.
#include "daq/dialogs/DaqDialogsFixture.h"

#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "daq/QBXSensorMap.h"
#include "daq/dialogs/DaqDialogs.h"
#include "daq/dialogs/DlgRegQBXQtu.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/UserInput.h"

namespace {

// Every test starts with a current project whose data already holds slot group 0. Grid cells count
// from 1, because row 0 and column 0 are headings, while GetSerial and SetSerial count from 0:
// grid cell (4, 4) is serial (3, 3).
class SlotRegistration : public daqdlgtest::DaqDialogs {
protected:
    void SetUp() override {
        DaqDialogs::SetUp();
        InstallDaqDialogs();
        project = new CHSEAProject("slots.orv");
        data = new CHSEADaqData(project, nullptr);
        project->AddChild(data);
        theApp.SetCurrentProject(project);
    }
    // The boxes belong to the application's interface and would outlive the test, so they are
    // removed here, from index 0 until none is left. The current project is reset before the
    // release so that the application does not keep a pointer to a released project.
    void TearDown() override {
        CMultiQBXInterface* pInterface = theApp.GetDAQInterface();
        while (pInterface->GetBoxCount() > 0)
            pInterface->RemoveBox(0);
        theApp.SetCurrentProject(nullptr);
        project->ExternalRelease();
        DaqDialogs::TearDown();
    }
    // A slot takes eight channels, so 64 channels give eight slots and 16 give two.
    void SetMaxChannels(int n) { project->GetOptions()->m_nDaqMaxCh = n; }
    // This is the project's own list, not a copy: what a test adds here the dialog shows, and what
    // the dialog saves can be read here.
    CQBXQtuListArray& Groups() { return *data->GetQtuLists(); }
    CString MessageText(UINT nID) {
        CString s;
        s.LoadString(nID);
        return s;
    }
    // Characters go to the grid one by one as WM_CHAR, so a "\b" in the text acts as a backspace.
    // The cast through unsigned char keeps codes above 127 from being sign-extended into a wrong
    // WPARAM.
    static void Type_SlotRegistration(CMSFlexGrid& grid, const char* text) {
        for (const char* p = text; *p; ++p)
            grid.SendMessage(WM_CHAR, static_cast<WPARAM>(static_cast<unsigned char>(*p)), 0);
    }

    CHSEAProject* project = nullptr;
    CHSEADaqData* data = nullptr;
    CScriptedHost host;
};

TEST_F(SlotRegistration, SerialsAreNormalisedDuplicatesRefusedAndAddCopiesTheStoredGroup) {
    CDlgRegQBXQtu dlg;
    dlg.SetDaqData(data);
    host.OnDialog(CDlgRegQBXQtu::IDD, [&](CWnd& d) {
        CEditFlexGrid& grid = dlg.GetGrid();
        ASSERT_EQ(9, grid.GetRows()); // 64 channels: eight slots
        EXPECT_EQ(CString("Slot group 0"), grid.GetTextMatrix(0, 0));
        EXPECT_EQ(CString("QTU #4"), grid.GetTextMatrix(0, 4));
        EXPECT_EQ(CString("Slot 8"), grid.GetTextMatrix(8, 0));
        // Typed into slot 1, unit 1; the arrow moves on to unit 2 and the delete key empties it.
        ASSERT_TRUE(AfxUserGridClick(&grid, 1, 1));
        EXPECT_EQ(RGB(0, 255, 255), grid.GetBackColorSel());
        // The backspace removes the y and leaves "0012x". The x stays in the cell for now, since
        // the text is normalised when the group is saved.
        Type_SlotRegistration(grid, "0012xy\b");
        EXPECT_EQ(CString("0012x"), grid.GetTextMatrix(1, 1));
        CScriptedHost::PressKey(grid, VK_RIGHT);
        EXPECT_EQ(2, grid.GetCol());
        Type_SlotRegistration(grid, "99");
        CScriptedHost::PressKey(grid, VK_DELETE);
        EXPECT_EQ(CString(""), grid.GetTextMatrix(1, 2));
        Type_SlotRegistration(grid, "12");
        CScriptedHost::PressKey(grid, VK_UP); // already in the first row: it stays
        EXPECT_EQ(1, grid.GetRow());
        // Neither "abc" nor "-4" gives a serial, so both cells are emptied by the OK below,
        // whereas "0012x" and "12" both become "00012" and collide.
        grid.SetTextMatrix(2, 3, "abc");
        grid.SetTextMatrix(3, 1, "-4");
        // "00012" twice in slot 1: refused with the first pair, nothing stored, the dialog stays.
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, IDOK);
        ASSERT_EQ(1u, host.MessageBoxes().size());
        EXPECT_EQ(CString("Serial 00012 is entered twice: slot 1, QTU #1 and slot 1, QTU #2."), host.MessageBoxes()[0].text);
        // The refused OK has already written the normalised texts back into the grid, although the
        // stored group below is still empty.
        EXPECT_EQ(CString("00012"), grid.GetTextMatrix(1, 2));
        EXPECT_EQ(CString(""), grid.GetTextMatrix(2, 3));
        EXPECT_EQ(CString(""), grid.GetTextMatrix(3, 1));
        EXPECT_EQ(CString(""), Groups().GetAt(0)->GetSerial(0, 0));
        // Adding copies the stored group, not the grid's edits, and shows the copy.
        CScriptedHost::Click(d, CDlgRegQBXQtu::IDC_ADD);
        // The new group gets number 1. Its first cell is empty although the grid had just shown
        // 00012, because that edit was never saved to group 0.
        ASSERT_EQ(2, Groups().GetSize());
        EXPECT_EQ(1, Groups().GetAt(1)->GetNumber());
        EXPECT_EQ(CString("Slot group 1"), grid.GetTextMatrix(0, 0));
        EXPECT_EQ(CString(""), grid.GetTextMatrix(1, 1));
        EXPECT_EQ(1, static_cast<CListBox*>(d.GetDlgItem(CDlgRegQBXQtu::IDC_GROUPS))->GetCurSel());
        // The same serial in another group is allowed; changing the line saves the shown group.
        grid.SetTextMatrix(1, 1, "12");
        // Selecting another line first saves the group on show, here group 1, and then loads the
        // selected one.
        CScriptedHost::Select(d, CDlgRegQBXQtu::IDC_GROUPS, 0);
        EXPECT_EQ(CString("00012"), Groups().GetAt(1)->GetSerial(0, 0));
        EXPECT_EQ(CString("Slot group 0"), grid.GetTextMatrix(0, 0));
        // Group 0 was loaded again from its stored, empty state, so the earlier edits are gone and
        // the serial is typed anew.
        grid.SetTextMatrix(1, 1, "0012x");
        grid.SetTextMatrix(4, 4, "7");
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    // The count is still 1 from the first refusal: 00012 now stands in both groups, and no second
    // message came, because duplicates are looked for within one group.
    EXPECT_EQ(1u, host.MessageBoxes().size());
    EXPECT_EQ(CString("00012"), Groups().GetAt(0)->GetSerial(0, 0));
    EXPECT_EQ(CString("00007"), Groups().GetAt(0)->GetSerial(3, 3));
    EXPECT_EQ(2, data->GetSensorMapList()->GetQtuLists().GetSize());
}

TEST_F(SlotRegistration, ADuplicateKeepsTheLineOnTheShownGroup) {
    // The list takes over the new group; the test does not delete it.
    Groups().Add(new CQBXQtuList(1));
    CDlgRegQBXQtu dlg;
    dlg.SetDaqData(data);
    host.OnDialog(CDlgRegQBXQtu::IDD, [&](CWnd& d) {
        // "5" and "005" both normalise to 00005, which makes them duplicates although the typed
        // texts differ.
        dlg.GetGrid().SetTextMatrix(1, 3, "5");
        dlg.GetGrid().SetTextMatrix(2, 1, "005");
        // The answer has to be scripted before the selection changes, because the message box
        // comes up inside the Select call.
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Select(d, CDlgRegQBXQtu::IDC_GROUPS, 1);
        EXPECT_NE(-1, host.MessageBoxes().at(0).text.Find("slot 1, QTU #3 and slot 2, QTU #1"));
        EXPECT_EQ(0, static_cast<CListBox*>(d.GetDlgItem(CDlgRegQBXQtu::IDC_GROUPS))->GetCurSel());
        EXPECT_EQ(CString("Slot group 0"), dlg.GetGrid().GetTextMatrix(0, 0));
        CScriptedHost::Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    EXPECT_EQ(CString(""), Groups().GetAt(0)->GetSerial(0, 2));
}

TEST_F(SlotRegistration, OnlyGroupsNoPlanUsesAreDeletedAndThePlanListForgetsThemAtOnce) {
    Groups().Add(new CQBXQtuList(4));
    Groups().Add(new CQBXQtuList(2));
    CQBXSensorMapList& plans = *data->GetSensorMapList();
    // The plan list borrows pointers to the groups, and plan P names its group by number 4. A
    // group deleted from the project must therefore disappear from this list too.
    plans.SetQtuLists(Groups());
    plans.AddPlan(4, "P");
    CDlgRegQBXQtu dlg;
    dlg.SetDaqData(data);
    host.OnDialog(CDlgRegQBXQtu::IDD, [&](CWnd& d) {
        // The first line cannot be deleted: nothing is asked.
        CScriptedHost::Select(d, CDlgRegQBXQtu::IDC_GROUPS, 0);
        CScriptedHost::Click(d, CDlgRegQBXQtu::IDC_DELETE);
        EXPECT_TRUE(host.MessageBoxes().empty());
        // Group 4 is used by plan P.
        CScriptedHost::Select(d, CDlgRegQBXQtu::IDC_GROUPS, 1);
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, CDlgRegQBXQtu::IDC_DELETE);
        EXPECT_EQ(CString("Slot group 4 is used by a plan and cannot be deleted."), host.MessageBoxes().at(0).text);
        // Group 2: asked, cancelled, asked again and deleted.
        CScriptedHost::Select(d, CDlgRegQBXQtu::IDC_GROUPS, 2);
        host.AnswerMessageBox(IDCANCEL);
        CScriptedHost::Click(d, CDlgRegQBXQtu::IDC_DELETE);
        EXPECT_EQ(3, Groups().GetSize());
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, CDlgRegQBXQtu::IDC_DELETE);
        // Message 0 was the refusal for group 4 and message 1 the question that was cancelled, so
        // the confirmed question is number 2.
        EXPECT_EQ(CString("Delete Slot group 2?"), host.MessageBoxes().at(2).text);
        EXPECT_EQ(2, Groups().GetSize());
        EXPECT_EQ(CString("Slot group 0"), dlg.GetGrid().GetTextMatrix(0, 0));
        CScriptedHost::Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, dlg.DoModal());
    // A confirmed deletion takes effect at once; leaving the dialog with Cancel does not bring the
    // group back.
    EXPECT_EQ(nullptr, Groups().FindByNumber(2));
    // The cancelled dialog left the plan list no pointer to the deleted group.
    const CTvPtrArray<CQBXQtuList>& borrowed = plans.GetQtuLists();
    ASSERT_EQ(2, borrowed.GetSize());
    EXPECT_EQ(Groups().GetAt(0), borrowed.GetAt(0));
    EXPECT_EQ(Groups().GetAt(1), borrowed.GetAt(1));
}

TEST_F(SlotRegistration, ReadingThreeBoxesFillsTheSlotsThatFit) {
    SetMaxChannels(16); // two slots
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(theApp.GetDAQInterface()->AddBox(CLSID_QbxSimulatedServer));
    // The serials are copied here because the handler's references are gone once the dialog has
    // closed.
    CString first4, second1;
    CDlgRegQBXQtu dlg;
    dlg.SetDaqData(data);
    host.OnDialog(CDlgRegQBXQtu::IDD, [&](CWnd& d) {
        CEditFlexGrid& grid = dlg.GetGrid();
        ASSERT_EQ(3, grid.GetRows());
        // This old entry lies in a cell the reading fills, so it must be replaced by the serial of
        // units[7].
        grid.SetTextMatrix(2, 4, "999");
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, CDlgRegQBXQtu::IDC_READ);
        // Each box has four units on each of its two boards (slots 1 to 6): the first box fills
        // the two slots, the others are above them.
        const CQbxQtuInfoList& units = theApp.GetDAQInterface()->GetInventory().GetUnits();
        // Three boxes of eight units make 24. Units 0 to 3 go to slot 1 and units 4 to 7 to slot
        // 2; the other 16 have no row in the grid.
        ASSERT_EQ(24, units.GetSize());
        for (long c = 1; c <= 4; ++c) {
            EXPECT_EQ(units[c - 1].m_strSerial, grid.GetTextMatrix(1, c));
            EXPECT_EQ(units[4 + c - 1].m_strSerial, grid.GetTextMatrix(2, c));
        }
        first4 = units[3].m_strSerial;
        second1 = units[4].m_strSerial;
        EXPECT_EQ(MessageText(7555), host.MessageBoxes().at(0).text);
        // The group changes only when it is saved.
        EXPECT_EQ(CString(""), Groups().GetAt(0)->GetSerial(0, 0));
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    EXPECT_EQ(first4, Groups().GetAt(0)->GetSerial(0, 3));
    EXPECT_EQ(second1, Groups().GetAt(0)->GetSerial(1, 0));
    // Slot 3 is above the limit of two slots, so the second box leaves nothing in the stored group
    // either.
    EXPECT_EQ(CString(""), Groups().GetAt(0)->GetSerial(2, 0));
}

TEST_F(SlotRegistration, WithoutABoxReadingChangesNothing) {
    CDlgRegQBXQtu dlg;
    dlg.SetDaqData(data);
    host.OnDialog(CDlgRegQBXQtu::IDD, [&](CWnd& d) {
        // The text must still read "31" afterwards, not "00031": without a box the reading neither
        // fills nor normalises the grid.
        dlg.GetGrid().SetTextMatrix(1, 1, "31");
        // The box list opens and is closed without a box.
        host.OnDialog(5361, [&](CWnd& list) { CScriptedHost::Click(list, IDOK); });
        CScriptedHost::Click(d, CDlgRegQBXQtu::IDC_READ);
        EXPECT_EQ(CString("31"), dlg.GetGrid().GetTextMatrix(1, 1));
        EXPECT_TRUE(host.MessageBoxes().empty());
        CScriptedHost::Click(d, IDCANCEL);
    });
    dlg.DoModal();
}

TEST_F(SlotRegistration, GroupPickerReturnsTheTickedLines) {
    // Serial (0, 0) appears in grid cell (1, 1), and serial (1, 1) of the third group in cell (2,
    // 2).
    Groups().GetAt(0)->SetSerial(0, 0, "00101");
    Groups().Add(new CQBXQtuList(1));
    Groups().Add(new CQBXQtuList(2));
    Groups().GetAt(2)->SetSerial(1, 1, "00301");
    CDlgRegSlotGroup dlg;
    dlg.SetDaqData(data);
    host.OnDialog(CDlgRegSlotGroup::IDD, [&](CWnd& d) {
        EXPECT_EQ(CString("00101"), dlg.GetGrid().GetTextMatrix(1, 1));
        // Selecting a line shows its group but does not tick it, so the first OK below finds no
        // choice, shows message 7728 and leaves the dialog open.
        CScriptedHost::Select(d, CDlgRegSlotGroup::IDC_GROUPS, 2);
        EXPECT_EQ(CString("Slot group 2"), dlg.GetGrid().GetTextMatrix(0, 0));
        EXPECT_EQ(CString("00301"), dlg.GetGrid().GetTextMatrix(2, 2));
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, IDOK);
        EXPECT_EQ(MessageText(7728), host.MessageBoxes().at(0).text);
        CWnd* pList = d.GetDlgItem(CDlgRegSlotGroup::IDC_GROUPS);
        ASSERT_TRUE(AfxUserCheck(pList, 2, TRUE));
        ASSERT_TRUE(AfxUserCheck(pList, 0, TRUE));
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    // The lines were ticked in the order 2, 0 but come back as 0, 2: the result follows the list.
    ASSERT_EQ(2, dlg.m_Result.GetSize());
    EXPECT_EQ(0, dlg.m_Result[0]);
    EXPECT_EQ(2, dlg.m_Result[1]);
}

TEST_F(SlotRegistration, CommandTwentySixNinetyNineOpensTheRegistration) {
    const COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
    // The hook is a plain pointer that may be null, so it is asserted before the calls through it.
    ASSERT_TRUE(hooks.pHasExpDataCommand);
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdRegisterTerminalUnits));
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdAssignSensors));
    host.OnDialog(CDlgRegQBXQtu::IDD, [&](CWnd& d) { CScriptedHost::Click(d, IDCANCEL); });
    EXPECT_TRUE(hooks.pExpDataCommand(COrvaneDoc::kCmdRegisterTerminalUnits, nullptr, data, nullptr));
    // Comparing the whole list proves that the command opened the registration dialog once and no
    // other dialog.
    EXPECT_EQ(std::vector<UINT>{CDlgRegQBXQtu::IDD}, host.DialogsShown());
}

} // namespace
