// The IE experiment property sheet: the checks of OK on the slots' groups (also above channel 15),
// the experiment ID of a new subsystem table, and modes 1 and 2 over an experiment.
#include <gtest/gtest.h>

#include "app/AppTestUtil.h"
#include "app/HSEAProject.h"
#include "core/SubsystemTable.h"
#include "daq/Sensor.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/sheets/DlgIEProperty.h"
#include "platform/ui/ComboBox.h"
#include "support/ScriptedHost.h"

namespace {

tagSENSORGROUPMEMBER Member_DlgIEProperty(const char* id, int nChannel) {
    tagSENSORGROUPMEMBER m;
    m.strSensorID = id;
    m.nChannel = nChannel;
    m.nPosition = nChannel;
    return m;
}

// CheckSlots takes parallel lists with one entry per slot and returns 0 or the ID of the message
// for the rule that was broken.
TEST(IEPropertyChecks, SlotsOnOK) {
    // a and b share sensor S1 on different channels, while a and c share channel 0 with different
    // sensors, so the sensor rule and the channel rule can be broken separately.
    CSensorGroup a, b, c;
    a.AddMember(Member_DlgIEProperty("S1", 0));
    b.AddMember(Member_DlgIEProperty("S1", 1));
    c.AddMember(Member_DlgIEProperty("S2", 0));
    // Channel 40 would not fit into a 32-bit channel mask, so these two show that high channels
    // are compared as well.
    CSensorGroup high1, high2;
    high1.AddMember(Member_DlgIEProperty("S3", 40));
    high2.AddMember(Member_DlgIEProperty("S4", 40));
    // With 64 channels the valid numbers are 0 to 63, which makes 64 the first one outside. A
    // single slot is enough to be refused, under the same message as a shared channel.
    CSensorGroup beyond;
    beyond.AddMember(Member_DlgIEProperty("S5", 64));
    struct Case {
        const char* what;
        std::vector<CString> names;
        std::vector<int> indexes;
        std::vector<const CSensorGroup*> groups;
        UINT expected;
    };
    // Some cases break several rules and so fix the order of the checks: a and c under one name
    // also share channel 0, yet the subsystem is reported; a used twice also repeats its sensor
    // and channel, yet the group is reported. An index of -1 marks a custom group, may repeat, and
    // a slot without a group passes.
    const Case cases[] = {
        {"distinct slots pass", {"P", "Q"}, {-1, -1}, {&a, nullptr}, 0},
        {"one subsystem twice", {"P", "P"}, {-1, -1}, {&a, &c}, CDlgIEProperty::IDS_SAME_SUBSYSTEM},
        {"one database group twice", {"P", "Q"}, {2, 2}, {&a, &a}, CDlgIEProperty::IDS_SAME_GROUP},
        {"one custom sensor in two slots", {"P", "Q"}, {-1, -1}, {&a, &b}, CDlgIEProperty::IDS_SAME_SENSOR},
        {"one channel in two slots", {"P", "Q"}, {-1, -1}, {&a, &c}, CDlgIEProperty::IDS_SAME_CHANNEL},
        {"channel 40 in two slots", {"P", "Q"}, {-1, -1}, {&high1, &high2}, CDlgIEProperty::IDS_SAME_CHANNEL},
        {"channel 40 once passes", {"P", "Q"}, {-1, -1}, {&high1, &c}, 0},
        {"a channel beyond the acquisition", {"P"}, {-1}, {&beyond}, CDlgIEProperty::IDS_SAME_CHANNEL},
    };
    for (const Case& k : cases) EXPECT_EQ(k.expected, CDlgIEProperty::CheckSlots(k.names, k.indexes, k.groups, 64)) << k.what;
}

TEST(IEPropertyChecks, ExperimentIDOfANewTable) {
    CHSEASubsystemTable table;
    // The position in the table matters: A is at 1 and B at 12, counted from zero. The ID joins
    // the three-digit positions, 001 and 012, and appends the serial as -3; a serial of -1 adds no
    // suffix.
    for (const char* name : {"S0", "A", "S2", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10", "S11", "B"}) table.Add(name);
    EXPECT_EQ(CString("IE001012-3"), CDlgIEProperty::MakeExpID(table, {"A", "B"}, 3));
    EXPECT_EQ(CString("IE012"), CDlgIEProperty::MakeExpID(table, {"B", "X", "A"}, -1)) << "stops at an unknown name";
}

// Slot 0 has a custom group and slot 1 a numbered one, so both kinds are covered by one
// experiment.
class IEPropertySheet : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        project = new CHSEAProject("ie.orv");
        project->AddChild(new CHSEADaqData(project, nullptr));
        theApp.SetCurrentProject(project);
        experiment = new CDAQExperiment("ie", nullptr, 29);
        experiment->SetSubsystemName(0, "PLATE");
        experiment->SetSubsystemName(1, "DECK");
        // 2.1 has no exact binary form, so a value read back from the edit text could differ from
        // the stored one; the mass test checks that slot 0 keeps it.
        experiment->SetMassVolume(0, 2.1);
        experiment->SetMassVolume(1, 3.0);
        experiment->SetSensorGroupNumber(0, -1);
        experiment->SetSensorGroupNumber(1, 4);
        // Channel 40 belongs to page 5, column 1 (40 = 5 * 8 + 0), and channel 3 to page 0, column
        // 4.
        experiment->GetSensorGroup(0)->AddMember(Member_DlgIEProperty("A1", 40));
        experiment->GetSensorGroup(1)->AddMember(Member_DlgIEProperty("A2", 3));
        experiment->SetInfoFields("c", "e", "o", "l");
    }
    void TearDown() override {
        // The experiment was made without a parent, so the project does not release it.
        experiment->ExternalRelease();
        theApp.SetCurrentProject(nullptr);
        project->ExternalRelease();
        AppTest::TearDown();
    }
    CScriptedHost host;
    CHSEAProject* project = nullptr;
    CDAQExperiment* experiment = nullptr;
};

TEST_F(IEPropertySheet, EditModeShowsEveryChannelAndChangesNothingUnedited) {
    host.OnDialog(CDlgIEProperty::IDD, [&](CWnd& wnd) {
        auto& dlg = static_cast<CDlgIEProperty&>(wnd);
        CString text;
        auto* pGroup0 = static_cast<CComboBox*>(wnd.GetDlgItem(CDlgIEProperty::kGroupCombo[0]));
        pGroup0->GetLBText(0, text);
        EXPECT_EQ(CString("0"), text) << "a custom group shows number 0";
        EXPECT_EQ(CString("A2"), dlg.GetGrid().GetTextMatrix(2, 4));
        // Page 0 is showing, so slot 0's sensor on channel 40 must not turn up in the first
        // column, where it stands on page 5.
        EXPECT_EQ(CString(), dlg.GetGrid().GetTextMatrix(1, 1));
        CScriptedHost::Select(wnd, CDlgExpProperty::IDC_PAGE, 5);
        EXPECT_EQ(CString("Ch.41"), dlg.GetGrid().GetTextMatrix(0, 1));
        EXPECT_EQ(CString("A1"), dlg.GetGrid().GetTextMatrix(1, 1)) << "channel 40 is shown on its page";
        // The subsystem of an existing experiment cannot be chosen again in this mode. Its masses
        // can be edited for the two slots in use, while slot 2 has no subsystem and stays
        // disabled.
        EXPECT_FALSE(wnd.GetDlgItem(CDlgIEProperty::kSubsystemCombo[0])->IsWindowEnabled());
        EXPECT_TRUE(wnd.GetDlgItem(CDlgIEProperty::kMassVolume[1])->IsWindowEnabled());
        EXPECT_FALSE(wnd.GetDlgItem(CDlgIEProperty::kMassVolume[2])->IsWindowEnabled());
        wnd.GetDlgItemText(CDlgExpProperty::IDC_SERIAL, text);
        EXPECT_EQ(CString("0"), text);
        CScriptedHost::Click(wnd, IDOK);
    });
    CDlgIEProperty::CModal modal(nullptr);
    // The first argument is the mode, and the project comes before the experiment, the reverse of
    // CDlgExpProperty's SetContext.
    modal.GetDialog().SetContext(1, project, experiment, 1, nullptr);
    ASSERT_EQ(IDOK, modal.GetDialog().DoModal());
    // Switching pages is not an edit, so the flag stays 0 and the info text comes back as it was
    // set.
    EXPECT_EQ(0, modal.GetDialog().IsChanged());
    EXPECT_EQ(CString("c\x0b" "e\x0b" "o\x0b" "l"), modal.GetDialog().m_strComment);
}

TEST_F(IEPropertySheet, EditedMassIsAppliedPerSlot) {
    host.OnDialog(CDlgIEProperty::IDD, [&](CWnd& wnd) {
        // Typing into slot 1 alone sets the change flag for the whole sheet, but ApplyChanges must
        // then leave slot 0 as it was.
        CScriptedHost::SetText(wnd, CDlgIEProperty::kMassVolume[1], "7.5");
        CScriptedHost::Click(wnd, IDOK);
    });
    CDlgIEProperty::CModal modal(nullptr);
    modal.GetDialog().SetContext(1, project, experiment, 1, nullptr);
    ASSERT_EQ(IDOK, modal.GetDialog().DoModal());
    IChangeValues& changes = modal.GetDialog();
    EXPECT_EQ(1, changes.IsChanged());
    changes.ApplyChanges();
    EXPECT_DOUBLE_EQ(7.5, experiment->GetMassVolume(1));
    EXPECT_DOUBLE_EQ(2.1, experiment->GetMassVolume(0)) << "an unedited slot keeps its exact value";
}

} // namespace
