// The slot registration dialogs and the subsystem sensor table under the Qt host (screenshots):
// command 2699 from a network window and from the project document of the running program, the
// group picker with two groups ticked, and the sensor table over two simulated boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "daq/QBXSensorMap.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DaqDialogs.h"
#include "daq/dialogs/DaqDialogsFixture.h"
#include "daq/dialogs/DlgRegQBXQtu.h"
#include "daq/dialogs/DlgSubsystemSensorTable.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/UserInput.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/data/HSEANetwork.h"

using namespace kvqttest;

namespace {

// A widget without a CWnd or with a hidden window is skipped. Null is a normal answer: the caller
// asks again through WaitUntil until the dialog is up.
CWnd* FindShownDialog_SlotDialogsHost(UINT nTemplate) {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        CWnd* wnd = KvQtWindowOf(w);
        if (wnd && w->isVisible() && AfxGetTemplateID(wnd) == nTemplate) return wnd;
    }
    return nullptr;
}

// Once the registration dialog is up: the screenshot (when named), then Cancel.
void ShootRegistrationWhenShown_SlotDialogsHost(const char* shot, int* pShown) {
    // The work is queued, not run: this call returns at once, the caller then sends a command that
    // blocks in the modal dialog, and the dialog's event loop runs the lambda. The counter behind
    // pShown has to live until the dialog is closed.
    QTimer::singleShot(0, [shot, pShown] {
        CWnd* dialog = nullptr;
        ASSERT_TRUE(WaitUntil([&] { return (dialog = FindShownDialog_SlotDialogsHost(CDlgRegQBXQtu::IDD)) != nullptr; }));
        Settle();
        // Raised after the wait and before Cancel, so the test can tell a dialog that came up from
        // a command that returned without one.
        ++*pShown;
        if (shot) {
            EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(dialog), shot)), 3);
        }
        auto* cancel = qobject_cast<QPushButton*>(KvQtWidget(dialog->GetDlgItem(IDCANCEL)));
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
}

} // namespace

TEST(QtSlotDialogs, RegistrationFromTheNetworkWindowAndTheProject) {
    SetAutoCheckSetting(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    COrvaneDoc* doc = NewExampleProject((dir.path() + "/Slots.orv").toStdString());
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    auto* data = new CHSEADaqData(project, nullptr);
    project->AddChild(data);
    CQBXQtuList* group = data->GetQtuLists()->GetAt(0);
    for (int slot = 0; slot < 2; ++slot)
        for (int unit = 0; unit < 4; ++unit) {
            CString serial;
            // Slot and unit make the number: slot 0 gets 00101 to 00104 and slot 1 gets 00201 to
            // 00204, so the eight serials differ.
            serial.Format("%05d", (slot + 1) * 100 + unit + 1);
            group->SetSerial(slot, unit, serial);
        }
    CHSEANetwork* network = project->AddNetwork("FLOOR");
    ASSERT_NE(network, nullptr);
    auto* netFrame = dynamic_cast<CNetworkFrame*>(doc->OpenNetworkView(network));
    ASSERT_NE(netFrame, nullptr);
    Settle();

    // Both documents enable the command while the project has experimental data.
    for (CCmdTarget* target : {static_cast<CCmdTarget*>(netFrame->GetNetworkDocument()), static_cast<CCmdTarget*>(doc)}) {
        CTestCmdUI ui;
        ui.m_nID = COrvaneDoc::kCmdRegisterTerminalUnits;
        // Starts disabled, so an enabled state after the call comes from the target's update
        // handler and not from the initial value.
        ui.m_bEnabled = FALSE;
        target->OnCmdMsg(ui.m_nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        EXPECT_TRUE(ui.m_bEnabled);
    }
    int nShown = 0;
    // Queued before the command, because OnCmdMsg does not return while the dialog is open; in the
    // other order nothing would press Cancel.
    ShootRegistrationWhenShown_SlotDialogsHost("slot_registration", &nShown);
    netFrame->GetNetworkDocument()->OnCmdMsg(COrvaneDoc::kCmdRegisterTerminalUnits, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(1, nShown);
    ShootRegistrationWhenShown_SlotDialogsHost(nullptr, &nShown);
    doc->OnCmdMsg(COrvaneDoc::kCmdRegisterTerminalUnits, CN_COMMAND, nullptr, nullptr);
    EXPECT_EQ(2, nShown);

    // A modified document asks on closing whether to save, and this test has no timer that answers
    // message boxes. The close is then posted, so it waits in the queue until Run starts its loop.
    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
}

namespace {

// Gives the tests a project with DAQ data, set as the application's current one. The data is a
// child of the project and is not released separately.
class SlotDialogsHost : public daqdlgtest::DaqDialogs {
protected:
    void SetUp() override {
        DaqDialogs::SetUp();
        InstallDaqDialogs();
        project = new CHSEAProject("slots.orv");
        data = new CHSEADaqData(project, nullptr);
        project->AddChild(data);
        theApp.SetCurrentProject(project);
    }
    void TearDown() override {
        // The interface belongs to the application, so boxes added by one test would still be
        // there for the next. Index 0 is removed until the count reaches zero.
        CMultiQBXInterface* pInterface = theApp.GetDAQInterface();
        while (pInterface->GetBoxCount() > 0)
            pInterface->RemoveBox(0);
        // Cleared before the release, so the application does not keep a pointer to a released
        // project.
        theApp.SetCurrentProject(nullptr);
        project->ExternalRelease();
        DaqDialogs::TearDown();
    }
    CHSEAProject* project = nullptr;
    CHSEADaqData* data = nullptr;
};

} // namespace

TEST_F(SlotDialogsHost, GroupPickerWithTwoGroupsTicked) {
    CQBXQtuListArray& groups = *data->GetQtuLists();
    groups.GetAt(0)->SetSerial(0, 0, "00101");
    groups.GetAt(0)->SetSerial(0, 1, "00102");
    // The first group is there from the start, so these two land at indexes 1 and 2. The middle
    // one gets no serials.
    groups.Add(new CQBXQtuList(1));
    groups.Add(new CQBXQtuList(2));
    groups.GetAt(2)->SetSerial(1, 0, "00201");
    CDlgRegSlotGroup dialog;
    dialog.SetDaqData(data);
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&dialog) && KvQtWidget(&dialog)->isVisible(); }));
        CWnd* list = dialog.GetDlgItem(CDlgRegSlotGroup::IDC_GROUPS);
        ASSERT_TRUE(AfxUserCheck(list, 0, TRUE));
        ASSERT_TRUE(AfxUserCheck(list, 2, TRUE));
        Settle();
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), "slot_group_picker")), 3);
        auto* ok = qobject_cast<QPushButton*>(KvQtWidget(dialog.GetDlgItem(IDOK)));
        ASSERT_NE(ok, nullptr);
        QTest::mouseClick(ok, Qt::LeftButton);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(dialog.m_Result.GetSize(), 2);
    // Rows 0 and 2 were ticked, so the second entry is 2 and not 1: the unticked row between them
    // is left out.
    EXPECT_EQ(dialog.m_Result[1], 2);
}

TEST_F(SlotDialogsHost, SensorTableOverTwoSimulatedBoxes) {
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(theApp.GetDAQInterface()->AddBox(CLSID_QbxSimulatedServer));
    const CQbxQtuInfoList& units = theApp.GetDAQInterface()->GetInventory().GetUnits();
    ASSERT_EQ(units.GetSize(), 16);
    CSensorProject* db = data->GetSensorProject();
    for (const char* id : {"A1", "A2", "A3", "A4"}) {
        tagSENSORRECORD r;
        r.strID = id;
        r.strSerial = CString("SN-") + id;
        r.info.m_nQuantity = kSensorQtyAcceleration;
        db->AddSensor(r);
    }
    // The bundle takes the display text of its unit with -1 appended. Units 0 and 8 begin the two
    // halves of the sixteen.
    CSensorBundle* first = db->AddBundle(units[0].GetDisplayText() + "-1");
    first->AddSensor("A1");
    first->AddSensor("A2");
    CSensorBundle* second = db->AddBundle(units[8].GetDisplayText() + "-1");
    second->AddSensor("A3");
    second->AddSensor("A4");
    CSensorGroup plate, deck;
    plate.AddBundle(first->GetBundleNumber());
    deck.AddBundle(second->GetBundleNumber());
    for (int k = 0; k < 2; ++k) {
        // One record serves both groups. The position stays while sensor ID, bundle and channel
        // are overwritten: for k = 1 plate gets channel 1 and deck channel 17, both at position 1.
        tagSENSORGROUPMEMBER m;
        m.strSensorID = first->GetSensorID(k);
        m.nBundle = first->GetBundleNumber();
        m.nPosition = k;
        m.nChannel = k;
        plate.AddMember(m);
        m.strSensorID = second->GetSensorID(k);
        m.nBundle = second->GetBundleNumber();
        m.nChannel = 16 + k;
        deck.AddMember(m);
    }
    CQbxQtuChMgr stored;
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, WC_DIALOG, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CDlgSubsystemSensorTable* table = CDlgSubsystemSensorTable::Open(&owner, &owner);
    ASSERT_NE(table, nullptr);
    // Filled between Open and Create. Names, groups and inventories run in parallel: index 0 is
    // PLATE, index 1 DECK, and both use the same stored inventory.
    CDlgSubsystemSensorTable::CInitData& init = table->GetInitData();
    init.m_Names.Add("PLATE");
    init.m_Names.Add("DECK");
    init.m_Groups.Add(&plate);
    init.m_Groups.Add(&deck);
    init.m_Inventories.Add(&stored);
    init.m_Inventories.Add(&stored);
    init.m_pSensorProject = db;
    ASSERT_TRUE(table->Create());
    table->ShowWindow(SW_SHOW);
    ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(table) && KvQtWidget(table)->isVisible(); }));
    ASSERT_TRUE(AfxUserGridClick(&table->GetGrid(), 1, 2));
    Settle();
    EXPECT_EQ(table->GetChannelCombo().GetCount(), 2);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(table), "sensor_table")), 3);
    // Closed while the owner window and the two groups on the stack still exist, since the table
    // was given pointers to them.
    EXPECT_EQ(CDlgSubsystemSensorTable::Close(&owner), 1);
    owner.DestroyWindow();
}
