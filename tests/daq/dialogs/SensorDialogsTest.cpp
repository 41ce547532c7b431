// The sensor dialogs: the sensor property dialog (edit and new-sensor modes), the group, bundle
// and sensor pickers, the cable assignment and the sensor-to-point assignment with command 2700.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "app/DlgWarningBox.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/dialogs/ShellDialogsFixture.h"
#include "daq/QBXSensorMap.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgAssignCables.h"
#include "daq/dialogs/DlgAssignSensors.h"
#include "daq/dialogs/DlgSensorPickers.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "support/TestContext.h"

namespace {

// An owner window that records message 5214 and, on wParam 1, the dialog's ID at that moment.
class CSensorOwner : public CWnd {
public:
    std::vector<std::pair<WPARAM, CString>> got;
    // Must be set before the dialog sends anything whose ID matters; while it is null an empty ID
    // is recorded.
    CDlgSensorProperty* pDialog = nullptr;
    // The ID is read during the message, because the dialog moves on to its next proposed ID
    // afterwards. A wParam of 2 is stored with the ID too.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == CDlgSensorProperty::kMsgSensor) {
            got.emplace_back(wParam, pDialog ? pDialog->m_strID : CString());
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A record with sensitivity 1 and the given ID and quantity; the other fields keep their defaults.
tagSENSORRECORD SensorRecord(const CString& id, int quantity) {
    tagSENSORRECORD r;
    r.strID = id;
    r.info.m_nQuantity = quantity;
    r.info.m_fSensitivity = 1.0f;
    return r;
}

// Gives the tests a project with the analytical model and a DAQ data child, set as the
// application's current project. Dialog handlers are registered on host before DoModal, since they
// run while the modal dialog is open.
class SensorDialogs : public shelltest::ShellDialogs {
protected:
    // The base SetUp comes first because it supplies the project that the DAQ data is built on and
    // added to.
    void SetUp() override {
        ShellDialogs::SetUp();
        AddAnalyticalModel();
        daq = new CHSEADaqData(project, nullptr);
        project->AddChild(daq);
        theApp.SetCurrentProject(project);
        context.onMessage = [this](UINT nID, const CString&) { messages.push_back(nID); };
    }
    // The current project is cleared first, so the application holds no pointer to it while the
    // base fixture tears down.
    void TearDown() override {
        theApp.SetCurrentProject(nullptr);
        ShellDialogs::TearDown();
    }
    CSensorAssignment& Assignment() { return *daq->GetSensorAssignment(); }
    // Replaces the assignment by the given rows. The table is rebuilt from the names first, then
    // each row is looked up by name instead of relying on its position. The count is set before
    // the sensors: {"A-R", {"r1", "r2"}} sets count 2 and then fills points 0 and 1.
    void Assign(std::vector<std::pair<const char*, std::vector<CString>>> rows) {
        CHSEASubsystemTable table;
        for (const auto& r : rows) table.Add(r.first);
        Assignment().Rebuild(&table);
        for (const auto& r : rows) {
            const int i = Assignment().Find(r.first);
            Assignment().SetSensorCount(i, static_cast<int>(r.second.size()));
            for (std::size_t k = 0; k < r.second.size(); ++k) Assignment().SetSensor(i, static_cast<int>(k), r.second[k]);
        }
    }

    kvtest::CTestContext context;
    std::vector<UINT> messages;
    CScriptedHost host;
    CHSEADaqData* daq = nullptr;
};

// Numbers are not padded: Numbered("Acc", 7) gives "Acc7".
CString Numbered(const char* prefix, int n) {
    CString s;
    s.Format("%s%d", prefix, n);
    return s;
}

} // namespace

// ---- sensor property ------------------------------------------------------------------------------
TEST_F(SensorDialogs, PropertyTogglesBetweenPerGAndPerMetrePerSecondSquared) {
    CDlgSensorProperty dlg;
    dlg.m_strID = "Acc1";
    dlg.m_nUnit = 1;
    dlg.m_fSensitivity = 25.0f;
    dlg.m_fLimit = 500.0f;
    // The handler sees the dialog twice: d is its window and dlg the object. The members of dlg
    // are checked between clicks, so the toggle has to update them at once and not at OK.
    host.OnDialog(CDlgSensorProperty::IDD, [&](CWnd& d) {
        EXPECT_FALSE(d.GetDlgItem(CDlgSensorProperty::IDC_UNIT)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(CDlgSensorProperty::IDC_EXTRA_INT)->IsWindowEnabled());
        CScriptedHost::SetCheck(d, CDlgSensorProperty::IDC_G_TOGGLE, 1);
        EXPECT_EQ(0, dlg.m_nUnit);
        // One g is 9.80665 m/s2. The sensitivity is multiplied by it, 25 * 9.80665 = 245.16625,
        // and the limit divided by it, 500 / 9.80665 = 50.9858. Their product, the voltage at the
        // limit, stays 12500 mV.
        EXPECT_NEAR(245.16625, dlg.m_fSensitivity, 1e-3);
        EXPECT_NEAR(50.9858, dlg.m_fLimit, 1e-3);
        CString text;
        d.GetDlgItemText(CDlgSensorProperty::IDC_UNIT, text);
        EXPECT_EQ(CString("mV/G       (Acc)"), text);
        CScriptedHost::SetCheck(d, CDlgSensorProperty::IDC_G_TOGGLE, 0);
        EXPECT_EQ(1, dlg.m_nUnit);
        // Multiplying and then dividing floats need not return the exact start value, hence the
        // tolerance.
        EXPECT_NEAR(25.0, dlg.m_fSensitivity, 1e-4);
        EXPECT_NEAR(500.0, dlg.m_fLimit, 1e-3);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    // The fields are read after the dialog has closed, so GetFields must work without a window.
    CSensor* pSensor = daq->GetSensorProject()->AddSensorFromDialog(dlg.GetFields());
    ASSERT_TRUE(pSensor);
    EXPECT_NEAR(25.0, pSensor->m_info.m_fSensitivity, 1e-4);
}

TEST_F(SensorDialogs, PropertyRefusesIncompleteFields) {
    // Each case spoils a single field and leaves the others valid, so a refusal can be traced to
    // that field. A unit of -1 means no row is selected.
    struct Case {
        const char* what;
        const char* id;
        const char* sensitivity;
        int unit;
        const char* limit;
    };
    const std::vector<Case> cases = {
        {"empty ID", "", "1", 2, "5"},
        {"zero sensitivity", "M", "0", 2, "5"},
        {"no unit row", "M", "1", -1, "5"},
        {"zero limit", "M", "1", 2, "0"},
        {"negative limit", "M", "1", 2, "-2"},
    };
    // A read-only sensitivity asks for the same fields (layout 1).
    for (int nLayout = 0; nLayout < 2; nLayout++)
    for (const Case& c : cases) {
        CDlgSensorProperty dlg;
        dlg.m_nUnit = c.unit;
        dlg.m_bSensitivityEditable = nLayout == 0;
        // Each refused OK shows one message box, so one answer is prepared per dialog, ten in all
        // for five cases in two layouts.
        host.AnswerMessageBox(IDOK);
        host.OnDialog(CDlgSensorProperty::IDD, [&](CWnd& d) {
            CScriptedHost::SetText(d, CDlgSensorProperty::IDC_ID, c.id);
            CScriptedHost::SetText(d, CDlgSensorProperty::IDC_SENSITIVITY, c.sensitivity);
            CScriptedHost::SetText(d, CDlgSensorProperty::IDC_LIMIT, c.limit);
            // The host keeps the boxes of earlier cases, so the check compares with the count just
            // before the click.
            const std::size_t before = host.MessageBoxes().size();
            CScriptedHost::Click(d, IDOK);
            EXPECT_EQ(before + 1, host.MessageBoxes().size()) << c.what << " layout " << nLayout;
            EXPECT_TRUE(::IsWindow(d.GetSafeHwnd())) << c.what << " layout " << nLayout;
            // OK was refused and the dialog is still open; without Cancel, DoModal would not
            // return.
            CScriptedHost::Click(d, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal()) << c.what;
    }
}

// In this mode the dialog is modeless and reports to its parent by message: OK sends wParam 1 and
// proposes the next ID, Cancel sends wParam 2. Neither closes the window.
TEST_F(SensorDialogs, NewSensorModeHandsEachSensorToItsParent) {
    CSensorOwner owner;
    ASSERT_TRUE(owner.CreateEx(0, WC_DIALOG, "owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CDlgSensorProperty dlg(1, &owner);
    owner.pDialog = &dlg;
    ASSERT_TRUE(dlg.Create(CDlgSensorProperty::IDD, &owner));
    dlg.ShowWindow(SW_SHOW);
    EXPECT_EQ(0, dlg.m_nUnit);
    EXPECT_EQ(1.0f, dlg.m_fSensitivity);
    const CString first = dlg.m_strID;
    ASSERT_EQ(0, first.Find("Sensor"));
    // Skips the six letters of "Sensor". The start number is read from the dialog and not assumed:
    // "Sensor3" would give 3 and the expected IDs 3, 4 and 5.
    const int n = std::atoi(first.Mid(6));
    // A zero limit is refused, so one is typed before the first OK. It is not typed again, so the
    // second OK relies on the dialog keeping it.
    CScriptedHost::SetText(dlg, CDlgSensorProperty::IDC_LIMIT, "100");
    CScriptedHost::Click(dlg, IDOK);
    CScriptedHost::Click(dlg, IDOK);
    CScriptedHost::Click(dlg, IDCANCEL);
    using Got = std::pair<WPARAM, CString>;
    // The Cancel entry carries n + 2, the ID that was proposed after the second OK but not handed
    // over as a sensor.
    EXPECT_EQ((std::vector<Got>{Got{1, first}, Got{1, Numbered("Sensor", n + 1)}, Got{2, Numbered("Sensor", n + 2)}}),
              owner.got);
    EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd()));
    // The dialog and its owner are local objects, so their windows are destroyed here, the child
    // before its parent.
    dlg.DestroyWindow();
    owner.DestroyWindow();
}

// ---- pickers --------------------------------------------------------------------------------------
TEST_F(SensorDialogs, GroupIsRebuiltFromTheTickedBundles) {
    CSensorProject* db = daq->GetSensorProject();
    // The second bundle stays empty on purpose: ticking it must add neither a member nor a bundle
    // to the group.
    CSensorBundle* sizes[3] = {db->AddBundle("U1-1"), db->AddBundle("U2-1"), db->AddBundle("U3-1")};
    for (int i = 0; i < 4; ++i) sizes[0]->AddSensor(Numbered("a", i));
    for (int i = 0; i < 3; ++i) sizes[2]->AddSensor(Numbered("c", i));
    CSensorGroup group;
    // A member from before the dialog; it must be gone after OK, because the group is rebuilt and
    // not extended.
    tagSENSORGROUPMEMBER old;
    old.nBundle = 77;
    old.nChannel = 40;
    group.AddMember(old);
    CDlgSensorGroup dlg(db, &group);
    host.AnswerMessageBox(IDOK);
    host.OnDialog(CDlgSensorGroup::IDD, [&](CWnd& d) {
        CWnd* list = d.GetDlgItem(CDlgSensorGroup::IDC_BUNDLES);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(AfxUserCheck(list, i, TRUE));
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    // 4 + 0 + 3 sensors give seven members, with channels running from 0 to 6 across the bundles.
    // Member 4 is the first sensor of the third bundle, so its position within that bundle is 0
    // again.
    ASSERT_EQ(7, group.GetMemberCount());
    for (int i = 0; i < 7; ++i) EXPECT_EQ(i, group.GetMemberChannel(i));
    EXPECT_EQ(CString("c0"), group.GetMemberSensorID(4));
    EXPECT_EQ(0, group.GetMemberPosition(4));
    ASSERT_EQ(2, group.GetBundleCount());
    EXPECT_EQ(sizes[0]->GetBundleNumber(), group.GetBundleAt(0));
    EXPECT_EQ(sizes[2]->GetBundleNumber(), group.GetBundleAt(1));
}

TEST_F(SensorDialogs, BundlePickerDropsSelectionsThatAreNotOffered) {
    // The dialog works with pointers to these bundles, so they are declared before it and outlive
    // it.
    CSensorBundle a, b, c;
    a.GetBundleID() = "A";
    b.GetBundleID() = "B";
    c.GetBundleID() = "C";
    CDlgSelectBundle dlg;
    dlg.AddAvailable({&a, &b});
    // b is offered and selected, so it appears ticked. c is selected but not offered, so it is
    // neither listed nor returned.
    dlg.AddSelected({&c, &b});
    host.OnDialog(CDlgSelectBundle::IDD, [&](CWnd& d) {
        auto* list = static_cast<CListCtrl*>(d.GetDlgItem(CDlgSelectBundle::IDC_BUNDLES));
        ASSERT_EQ(2, list->GetItemCount());
        EXPECT_EQ(CString("A"), list->GetItemText(0, 0));
        EXPECT_FALSE(list->GetCheck(0));
        EXPECT_TRUE(list->GetCheck(1));
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    std::vector<CSensorBundle*> selected;
    dlg.GetSelected(selected);
    EXPECT_EQ(std::vector<CSensorBundle*>{&b}, selected);
}

TEST_F(SensorDialogs, SensorPickerOffersTheSubsystemsKindAndCutsAtSixty) {
    CSensorProject* db = daq->GetSensorProject();
    // 61 sensors are one more than a subsystem may take, which makes the cut at 60 visible.
    for (int i = 1; i <= 61; ++i) db->AddSensor(SensorRecord(Numbered("Acc", i), kSensorQtyAcceleration));
    db->AddSensor(SensorRecord("Mic1", kSensorQtyPressure));
    Assign({{"DECK", {"Acc1"}}, {"BOX", {}}});
    // A measurement plan with one DECK entry. Accepting the picker must extend it along with the
    // assignment.
    CQBXSensorMap* plan = daq->GetSensorMapList()->AddPlan(0, "P");
    plan->SetSubsystem(0, "DECK");
    plan->SetSensor(0, "Acc1");

    CDlgSelectSensors cavity;
    cavity.SetDaqData(daq);
    cavity.SetSubsystem("BOX");
    host.OnDialog(CDlgSelectSensors::IDD, [&](CWnd& d) {
        auto* list = static_cast<CListCtrl*>(d.GetDlgItem(CDlgSelectSensors::IDC_SENSORS));
        // Of the 62 sensors in the database BOX is offered just the pressure sensor.
        ASSERT_EQ(1, list->GetItemCount());
        EXPECT_EQ(CString("Mic1"), list->GetItemText(0, 0));
        CScriptedHost::Click(d, IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, cavity.DoModal());

    CDlgSelectSensors plate;
    plate.SetDaqData(daq);
    plate.SetSubsystem("DECK");
    host.OnDialog(CDlgSelectSensors::IDD, [&](CWnd& d) {
        auto* list = static_cast<CListCtrl*>(d.GetDlgItem(CDlgSelectSensors::IDC_SENSORS));
        EXPECT_EQ(60, list->GetItemCount()); // Acc1 is assigned and hidden
        CScriptedHost::SetCheck(d, CDlgSelectSensors::IDC_HIDE_ASSIGNED, 0);
        ASSERT_EQ(61, list->GetItemCount());
        EXPECT_TRUE(list->GetCheck(0));
        // Starts at row 1 because row 0, Acc1, is already ticked as the assigned sensor.
        for (int i = 1; i < 61; ++i) ASSERT_TRUE(AfxUserCheck(list, i, TRUE));
        CString counter;
        d.GetDlgItemText(CDlgSelectSensors::IDC_COUNTER, counter);
        // Ticking beyond the limit is allowed and the counter shows it; the surplus is dropped at
        // OK.
        EXPECT_EQ(CString("61/60"), counter);
        CScriptedHost::Click(d, IDOK);
    });
    host.OnDialog(CDlgWarningBox::IDD, [](CWnd& d) { CScriptedHost::Click(d, IDOK); }); // the count changes
    ASSERT_EQ(IDOK, plate.DoModal());
    const int i = Assignment().Find("DECK");
    ASSERT_EQ(60, Assignment().GetSensorCount(i));
    // The cut keeps the list order: Acc1 to Acc60 remain at indexes 0 to 59 and Acc61 falls out.
    EXPECT_EQ(CString("Acc60"), Assignment().GetSensor(i, 59));
    // Counts the DECK entries of the plan and serves as the local point index too: the n-th DECK
    // entry must hold the n-th assigned sensor, whatever other entries lie between.
    int inPlan = 0;
    for (int e = 0; e < plan->GetEntryCount(); ++e) {
        tagSENSORMAP entry;
        plan->GetEntry(e, entry);
        if (entry.strSubsystem != "DECK") continue;
        EXPECT_EQ(Assignment().GetSensor(i, inPlan), entry.strSensor) << e;
        ++inPlan;
    }
    EXPECT_EQ(60, inPlan);
}

// ---- cables ---------------------------------------------------------------------------------------
TEST_F(SensorDialogs, CablesStayAPermutation) {
    CDlgAssignCables dlg;
    CTvArray<int> map;
    // The map is zero-based, slot to cable, while the grid shows both from 1: the value 2 in the
    // first place is "Cable 3" in the row of slot 1.
    for (int v : {2, 0, 1}) map.Add(v);
    dlg.SetCableMap(map);
    host.OnDialog(CDlgAssignCables::IDD, [&](CWnd& d) {
        CEmbeddedGridWnd& grid = dlg.GetGrid();
        EXPECT_EQ(CString("Cable 3"), grid.GetValueRowCol(1, 1));
        EXPECT_EQ(CString("Cable 1"), grid.GetValueRowCol(2, 1));
        EXPECT_EQ(CString("Cable 2"), grid.GetValueRowCol(3, 1));
        EXPECT_EQ(CString("Slot 2"), grid.GetValueRowCol(2, 0));
        CGXStyle style;
        grid.ComposeStyleRowCol(2, 1, &style);
        // The choices come in the order of the current map, not sorted by number.
        EXPECT_EQ(CString("Cable 3\nCable 1\nCable 2\n"), style.GetChoiceList());
        ASSERT_TRUE(grid.UserEditCell(1, 1, "Cable 2")); // the cable of slot 3
        // Taking a cable that is in use swaps the two: slot 1 gets Cable 2 and slot 3 gets the
        // Cable 3 that slot 1 had. No cable is doubled or lost.
        EXPECT_EQ(CString("Cable 3"), grid.GetValueRowCol(3, 1));
        ASSERT_TRUE(grid.UserEditCell(2, 1, "Cable 1")); // its own cable: nothing changes
        // Enter in the grid must not act as the dialog's OK.
        AfxUserKey(&grid, VK_RETURN);
        EXPECT_TRUE(::IsWindow(d.GetSafeHwnd()));
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    CTvArray<int> result;
    dlg.GetCableMap(result);
    ASSERT_EQ(3, result.GetSize());
    // The map {2, 0, 1} has become {1, 0, 2} by the one swap; the edit to its own cable left slot
    // 2 at 0.
    EXPECT_EQ(1, result[0]);
    EXPECT_EQ(0, result[1]);
    EXPECT_EQ(2, result[2]);
}

// ---- sensor-to-point assignment -------------------------------------------------------------------
TEST_F(SensorDialogs, AssignmentListsCopiesPastesAndAddsNetworks) {
    CHSEASubsystemTable inputs;
    for (const char* name : {"A-L", "A-R", "DECK"}) inputs.Add(name);
    CHSEAProject::CIPSSList& groups = *project->GetInputGroups();
    std::vector<const CHSEASubsystemTable*> structure = {&inputs};
    groups.SetStructureGroups(structure);
    std::vector<CString> many;
    // 65 sensors exceed the 60 point columns of the grid, so the last five have no cell.
    for (int k = 1; k <= 65; ++k) many.push_back(Numbered("s", k));
    Assign({{"A-L", {"l1"}}, {"A-R", {"r1", "r2"}}, {"DECK", many}});
    // The sensor counts as one string, taken before the dialog to compare with the state after
    // copy, paste and OK.
    const std::string before = [&] {
        std::string s;
        for (int i = 0; i < Assignment().GetCount(); ++i) s += std::to_string(Assignment().GetSensorCount(i)) + " ";
        return s;
    }();

    CDlgAssignSensors dlg;
    dlg.SetDaqData(daq);
    host.OnDialog(CDlgAssignSensors::IDD, [&](CWnd& d) {
        CMSFlexGrid& grid = dlg.GetGrid();
        // One column for the subsystem name and 60 for the local points. The row counts below
        // include the header row.
        EXPECT_EQ(61, grid.GetCols());
        EXPECT_EQ(CString("LP #60"), grid.GetTextMatrix(0, 60));
        ASSERT_EQ(3, grid.GetRows()); // the left side and both
        EXPECT_EQ(CString("A-L"), grid.GetTextMatrix(1, 0));
        CScriptedHost::Click(d, 4309); // the right side
        ASSERT_EQ(3, grid.GetRows());
        EXPECT_EQ(CString("A-R"), grid.GetTextMatrix(1, 0));
        EXPECT_EQ(CString("r2"), grid.GetTextMatrix(1, 2));
        EXPECT_EQ(CString("DECK"), grid.GetTextMatrix(2, 0));
        EXPECT_EQ(CString("s60"), grid.GetTextMatrix(2, 60));

        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, CDlgAssignSensors::IDC_COPY);
        // The text starts with A-L although the right side is on display, so the copy is not
        // limited to the visible rows.
        EXPECT_EQ(0, host.Clipboard().Find("A-L\tl1\n"));
        host.AnswerMessageBox(IDOK);
        // Pastes back the text just copied, which must leave the sensor counts as they were.
        CScriptedHost::Click(d, CDlgAssignSensors::IDC_PASTE);
        // With an empty clipboard the paste must report that there is no text. Its answer is
        // prepared separately, as for each box here.
        host.ClearClipboard();
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, CDlgAssignSensors::IDC_PASTE);
        host.AnswerMessageBox(IDOK); // the networks added
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, dlg.DoModal());
    // The boxes in order: copy done, paste done, no text to paste, and the networks added at OK.
    const std::vector<CScriptedHost::MessageBoxShown> boxes = host.MessageBoxes();
    ASSERT_EQ(4u, boxes.size());
    CString done, noText;
    done.LoadString(7555);
    noText.LoadString(7024);
    EXPECT_EQ(done, boxes[0].text);
    EXPECT_EQ(done, boxes[1].text);
    EXPECT_EQ(noText, boxes[2].text);
    // Names that are no subsystem of the model get no diagram and are not reported.
    EXPECT_NE(-1, boxes[3].text.Find(":\nDECK"));
    EXPECT_EQ(-1, boxes[3].text.Find("A-R"));
    std::string after;
    for (int i = 0; i < Assignment().GetCount(); ++i) after += std::to_string(Assignment().GetSensorCount(i)) + " ";
    // The 65 sensors of DECK must survive although the grid shows 60 of them: neither the paste
    // nor OK may cut the count.
    EXPECT_EQ(before, after);
    EXPECT_EQ(nullptr, project->FindNetwork("A-R"));
    EXPECT_NE(nullptr, project->FindNetwork("DECK"));

    // A second OK finds the networks there and adds none.
    CDlgAssignSensors again;
    again.SetDaqData(daq);
    host.OnDialog(CDlgAssignSensors::IDD, [&](CWnd& d) { CScriptedHost::Click(d, IDOK); });
    ASSERT_EQ(IDOK, again.DoModal());
    // The total is still 4 from the first dialog, so the second one showed no message.
    EXPECT_EQ(4u, host.MessageBoxes().size());
}

TEST_F(SensorDialogs, CommandOpensTheAssignment) {
    auto pCommand = COrvaneDoc::GetWindowHooks().pExpDataCommand;
    ASSERT_TRUE(pCommand);
    host.OnDialog(CDlgAssignSensors::IDD, [&](CWnd& d) {
        // Edit on the header row opens nothing.
        auto* grid = static_cast<CMSFlexGrid*>(d.GetDlgItem(CDlgAssignSensors::IDC_GRID));
        // Row 0 is the header and names no subsystem.
        grid->SetRow(0);
        CScriptedHost::Click(d, CDlgAssignSensors::IDC_EDIT);
        CScriptedHost::Click(d, IDCANCEL);
    });
    // The command reports that it was handled even though the dialog is cancelled.
    EXPECT_TRUE(pCommand(COrvaneDoc::kCmdAssignSensors, nullptr, daq, nullptr));
    // Just the assignment dialog is on record; had Edit opened a picker for the header row, a
    // second ID would follow.
    EXPECT_EQ(std::vector<UINT>{CDlgAssignSensors::IDD}, host.DialogsShown());
}
