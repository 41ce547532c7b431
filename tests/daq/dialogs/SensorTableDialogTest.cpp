// The subsystem sensor table over two simulated boxes: the list and grid from the channel groups,
// the bundle chooser, the channel chooser, the checks on OK, message 5316 to the owner with the
// groups built from inside its handler, Cancel leaving groups and inventories as they were, and
// the registry of open tables.
#include "daq/dialogs/DaqDialogsFixture.h"

#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DaqDialogs.h"
#include "daq/dialogs/DlgSensorPickers.h"
#include "daq/dialogs/DlgSubsystemSensorTable.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/UserInput.h"

namespace {

// An owner that records message 5316 and, on a confirmation, builds the new groups through the
// table as the experiment property dialog does.
class CTableOwner : public CWnd {
public:
    std::vector<WPARAM> got;
    std::vector<std::unique_ptr<CSensorGroup>> built;
    std::vector<CString> names;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CDlgSubsystemSensorTable::kMsgResult) {
            got.push_back(wParam);
            CDlgSubsystemSensorTable* pTable = CDlgSubsystemSensorTable::Find(this);
            if (wParam == CDlgSubsystemSensorTable::kResultConfirmed && pTable) {
                for (const CString& name : names) built.emplace_back(pTable->GetDlgData().BuildSensorGroup(name));
            }
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

tagSENSORGROUPMEMBER Member_SensorTableDialog(const char* id, int nBundle, int nPosition, int nChannel) {
    tagSENSORGROUPMEMBER m;
    m.strSensorID = id;
    m.nBundle = nBundle;
    m.nPosition = nPosition;
    m.nChannel = nChannel;
    return m;
}

class SensorTableDialog : public daqdlgtest::DaqDialogs {
protected:
    void SetUp() override {
        DaqDialogs::SetUp();
        InstallDaqDialogs();
        project = new CHSEAProject("table.orv");
        data = new CHSEADaqData(project, nullptr);
        project->AddChild(data);
        theApp.SetCurrentProject(project);
        db = data->GetSensorProject();
        for (const char* id : {"A1", "A2", "A3", "A4", "A5"}) {
            tagSENSORRECORD r;
            r.strID = id;
            r.strSerial = CString("SN-") + id;
            r.info.m_nQuantity = kSensorQtyAcceleration;
            db->AddSensor(r);
        }
        // The experiment's stored inventory: one unit that is no longer there.
        CQbxQtuInfo unit;
        unit.m_strSerial = "00999";
        stored.GetUnits().Add(unit);
        ASSERT_TRUE(owner.CreateEx(0, WC_DIALOG, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
        owner.names = {"PLATE", "DECK"};
    }
    void TearDown() override {
        CDlgSubsystemSensorTable::Close(&owner);
        owner.DestroyWindow();
        CMultiQBXInterface* pInterface = theApp.GetDAQInterface();
        while (pInterface->GetBoxCount() > 0)
            pInterface->RemoveBox(0);
        theApp.SetCurrentProject(nullptr);
        project->ExternalRelease();
        DaqDialogs::TearDown();
    }
    // Two boxes of eight units each; every simulated box numbers its units after its own number,
    // so the bundles are named after the units found: the first two units of box 1 and the
    // first unit of box 2.
    void AddAppBoxes() {
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(theApp.GetDAQInterface()->AddBox(CLSID_QbxSimulatedServer));
        const CQbxQtuInfoList& units = theApp.GetDAQInterface()->GetInventory().GetUnits();
        ASSERT_EQ(16, units.GetSize());
        MakeBundles(units[0].GetDisplayText(), units[1].GetDisplayText(), units[8].GetDisplayText());
    }
    void MakeBundles(const CString& u1, const CString& u2, const CString& u3) {
        unit1 = u1;
        unit3 = u3;
        b101 = db->AddBundle(u1 + "-1");
        b101->AddSensor("A1");
        b101->AddSensor("A2");
        b102 = db->AddBundle(u2 + "-1");
        b102->AddSensor("A3");
        b201 = db->AddBundle(u3 + "-1");
        b201->AddSensor("A4");
        b201->AddSensor("A5");
        plate.AddBundle(b101->GetBundleNumber());
        plate.AddMember(Member_SensorTableDialog("A1", b101->GetBundleNumber(), 0, 0));
        plate.AddMember(Member_SensorTableDialog("A2", b101->GetBundleNumber(), 1, 1));
    }
    // The table of PLATE and DECK, both measured in the experiment of the stored inventory.
    CDlgSubsystemSensorTable* OpenTable(CTableOwner& forOwner) {
        CDlgSubsystemSensorTable* pTable = CDlgSubsystemSensorTable::Open(&forOwner, &forOwner);
        if (!pTable) return nullptr;
        CDlgSubsystemSensorTable::CInitData& init = pTable->GetInitData();
        init.m_Names.Add("PLATE");
        init.m_Names.Add("DECK");
        init.m_Groups.Add(&plate);
        init.m_Groups.Add(&deck);
        init.m_Inventories.Add(&stored);
        init.m_Inventories.Add(&stored);
        init.m_pSensorProject = db;
        if (!pTable->Create()) return nullptr;
        pTable->ShowWindow(SW_SHOW);
        return pTable;
    }

    CHSEAProject* project = nullptr;
    CHSEADaqData* data = nullptr;
    CSensorProject* db = nullptr;
    CSensorBundle *b101 = nullptr, *b102 = nullptr, *b201 = nullptr;
    CString unit1, unit3;
    CSensorGroup plate, deck;
    CQbxQtuChMgr stored;
    CTableOwner owner;
    CScriptedHost host;
};

TEST_F(SensorTableDialog, ConfirmedLayoutReachesTheOwnerWithTheLiveInventory) {
    AddAppBoxes();
    CDlgSubsystemSensorTable* pTable = OpenTable(owner);
    ASSERT_TRUE(pTable);
    EXPECT_EQ(nullptr, CDlgSubsystemSensorTable::Open(&owner, &owner));
    EXPECT_TRUE(pTable->IsEditable());
    CListCtrl& list = pTable->GetList();
    ASSERT_EQ(2, list.GetItemCount());
    EXPECT_EQ(CString("PLATE"), list.GetItemText(0, 0));
    EXPECT_EQ(unit1 + "-1", list.GetItemText(0, 1));
    CFlexGridEx& grid = pTable->GetGrid();
    ASSERT_EQ(3, grid.GetCols());
    EXPECT_EQ(CString("LP#2"), grid.GetTextMatrix(0, 2));
    EXPECT_EQ(unit1 + "-2", grid.GetTextMatrix(1, 2));
    EXPECT_EQ(CString("A2"), grid.GetTextMatrix(2, 2));
    EXPECT_EQ(CString("SN-A2"), grid.GetTextMatrix(3, 2));
    EXPECT_EQ(65536 + 0, grid.GetRowData(2));

    // DECK has no LP: one empty column. Its bundle chooser does not offer PLATE's bundle.
    ASSERT_TRUE(AfxUserSelect(&list, 1));
    EXPECT_EQ(1, pTable->GetCurrentSubsystem());
    EXPECT_EQ(2, grid.GetCols());
    EXPECT_EQ(CString("LP#1"), grid.GetTextMatrix(0, 1));
    host.OnDialog(CDlgSelectBundle::IDD, [&](CWnd& d) {
        auto* pBundles = static_cast<CListCtrl*>(d.GetDlgItem(CDlgSelectBundle::IDC_BUNDLES));
        ASSERT_EQ(2, pBundles->GetItemCount());
        EXPECT_EQ(b102->GetBundleID(), pBundles->GetItemText(0, 0));
        EXPECT_EQ(b201->GetBundleID(), pBundles->GetItemText(1, 0));
        ASSERT_TRUE(AfxUserCheck(pBundles, 1, TRUE));
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_TRUE(AfxUserDoubleClick(&list, 1));
    EXPECT_EQ(b201->GetBundleID(), list.GetItemText(1, 1));
    ASSERT_EQ(3, grid.GetCols());
    EXPECT_EQ(unit3 + "-2", grid.GetTextMatrix(1, 2));
    EXPECT_EQ(CString("A5"), grid.GetTextMatrix(2, 2));

    CScriptedHost::Click(*pTable, IDOK);
    EXPECT_TRUE(host.MessageBoxes().empty());
    ASSERT_EQ(std::vector<WPARAM>{1}, owner.got);
    EXPECT_EQ(nullptr, CDlgSubsystemSensorTable::Find(&owner));
    ASSERT_EQ(2u, owner.built.size());
    ASSERT_TRUE(owner.built[0] && owner.built[1]);
    tagSENSORGROUPMEMBER m;
    ASSERT_EQ(2, owner.built[1]->GetMemberCount());
    owner.built[1]->GetMember(1, m);
    EXPECT_EQ(CString("A5"), m.strSensorID);
    EXPECT_EQ(17, m.nChannel);
    EXPECT_EQ(1, m.nLP);
    EXPECT_EQ(b201->GetBundleNumber(), m.nBundle);
    // The experiments keep the hardware the layout was made on; the given groups are unchanged.
    EXPECT_EQ(32, stored.GetChannels().GetSize());
    EXPECT_EQ(0, deck.GetMemberCount());
}

TEST_F(SensorTableDialog, AFailedCheckKeepsTheTableAndCancelChangesNothing) {
    AddAppBoxes();
    CDlgSubsystemSensorTable* pTable = OpenTable(owner);
    ASSERT_TRUE(pTable);
    // The channel chooser on PLATE's LP 2 offers the bundle's channels; the first puts A1 there.
    CFlexGridEx& grid = pTable->GetGrid();
    ASSERT_TRUE(AfxUserGridClick(&grid, 1, 2));
    CComboBox& combo = pTable->GetChannelCombo();
    ASSERT_EQ(2, combo.GetCount());
    EXPECT_EQ(1, combo.GetCurSel());
    ASSERT_TRUE(AfxUserSelect(&combo, 0));
    EXPECT_EQ(CString("A1"), grid.GetTextMatrix(2, 2));
    // A click on a sensor row empties the chooser.
    ASSERT_TRUE(AfxUserGridClick(&grid, 2, 1));
    EXPECT_EQ(0, combo.GetCount());

    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*pTable, IDOK);
    ASSERT_EQ(1u, host.MessageBoxes().size());
    EXPECT_EQ(CString("Subsystem PLATE uses sensor A1 twice."), host.MessageBoxes()[0].text);
    EXPECT_TRUE(owner.got.empty());
    ASSERT_EQ(pTable, CDlgSubsystemSensorTable::Find(&owner));

    CScriptedHost::Click(*pTable, IDCANCEL);
    EXPECT_EQ(std::vector<WPARAM>{2}, owner.got);
    EXPECT_EQ(nullptr, CDlgSubsystemSensorTable::Find(&owner));
    EXPECT_TRUE(owner.built.empty());
    ASSERT_EQ(1, stored.GetUnits().GetSize());
    EXPECT_EQ(CString("00999"), stored.GetUnits()[0].m_strSerial);
    EXPECT_EQ(0, stored.GetChannels().GetSize());
    ASSERT_EQ(2, plate.GetMemberCount());
    EXPECT_EQ(CString("A2"), plate.GetMemberSensorID(1));
}

TEST_F(SensorTableDialog, TablesOfTwoOwnersKeepTheirOwnDatabaseAndAMissingSensorIsReported) {
    AddAppBoxes();
    plate.AddMember(Member_SensorTableDialog("GONE", -1, -1, 5));
    CTableOwner second;
    ASSERT_TRUE(second.CreateEx(0, WC_DIALOG, "second", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    host.AnswerMessageBox(IDOK);
    host.AnswerMessageBox(IDOK);
    CDlgSubsystemSensorTable* pFirst = OpenTable(owner);
    CDlgSubsystemSensorTable* pSecond = OpenTable(second);
    ASSERT_TRUE(pFirst && pSecond);
    ASSERT_EQ(2u, host.MessageBoxes().size());
    EXPECT_EQ(CString("Sensor not found.\n\nSensor ID: GONE"), host.MessageBoxes()[0].text);
    EXPECT_EQ(3, pFirst->GetGrid().GetCols());
    EXPECT_EQ(1, CDlgSubsystemSensorTable::Close(&owner));
    EXPECT_EQ(0, CDlgSubsystemSensorTable::Close(&owner));
    EXPECT_TRUE(owner.got.empty());
    EXPECT_EQ(db, pSecond->GetInitData().m_pSensorProject);
    // The close box ends the table without a message.
    ASSERT_TRUE(AfxUserClose(pSecond));
    EXPECT_EQ(nullptr, CDlgSubsystemSensorTable::Find(&second));
    EXPECT_TRUE(second.got.empty());
    second.DestroyWindow();
}

TEST_F(SensorTableDialog, WithoutABoxTheTableOnlyShowsTheLayout) {
    MakeBundles("00101", "00102", "00201");
    host.OnDialog(5361, [&](CWnd& d) { CScriptedHost::Click(d, IDOK); });
    CDlgSubsystemSensorTable* pTable = OpenTable(owner);
    ASSERT_TRUE(pTable);
    EXPECT_FALSE(pTable->IsEditable());
    EXPECT_FALSE(pTable->GetDlgItem(IDOK)->IsWindowEnabled());
    EXPECT_FALSE(pTable->GetList().IsWindowEnabled());
    EXPECT_EQ(CString("A1"), pTable->GetGrid().GetTextMatrix(2, 1));
    // Channels are not in the stored inventory: the cells stay empty.
    EXPECT_EQ(CString(""), pTable->GetGrid().GetTextMatrix(1, 1));
    CScriptedHost::Click(*pTable, IDCANCEL);
    EXPECT_EQ(std::vector<WPARAM>{2}, owner.got);
    EXPECT_EQ(1, stored.GetUnits().GetSize());
}

} // namespace

namespace {

// Bundles that belong to no unit of the boxes (named otherwise, or before a plan made the units'
// bundles): a double click on a subsystem opens no empty chooser but says where the units'
// bundles come from.
TEST_F(SensorTableDialog, WithoutBundlesOfTheUnitsADoubleClickSaysHowToMakeThem) {
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(theApp.GetDAQInterface()->AddBox(CLSID_QbxSimulatedServer));
    db->AddBundle("FLOOR")->AddSensor("A1");
    CDlgSubsystemSensorTable* pTable = OpenTable(owner);
    ASSERT_TRUE(pTable);
    host.AnswerMessageBox(IDOK);
    ASSERT_TRUE(AfxUserDoubleClick(&pTable->GetList(), 1));
    EXPECT_TRUE(host.DialogsShown().empty());
    ASSERT_EQ(1u, host.MessageBoxes().size());
    CString strExpected;
    strExpected.LoadString(8168);
    EXPECT_EQ(strExpected, host.MessageBoxes()[0].text);
    EXPECT_GE(strExpected.Find("Put into effect"), 0);
    CScriptedHost::Click(*pTable, IDCANCEL);
}

} // namespace
