// The experiment property sheet: channel pages over the acquisition channels, the grid of each
// page, the info texts packed on OK, the mass/volume change flag and its application, and the
// sheet of externally acquired data.
#include <gtest/gtest.h>

#include "app/AppTestUtil.h"
#include "app/HSEAProject.h"
#include "core/SystemContext.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/sheets/DlgExpProperty.h"
#include "platform/ui/ComboBox.h"
#include "support/ScriptedHost.h"

namespace {

// Channels are zero-based here, while the sheet's headings count from one: channel 2 appears under
// Ch.3.
tagSENSORGROUPMEMBER Member_DlgExpProperty(const char* id, int nChannel) {
    tagSENSORGROUPMEMBER m;
    m.strSensorID = id;
    m.nChannel = nChannel;
    m.nPosition = nChannel;
    return m;
}

// The experiment is filled directly and stays outside the project tree, so each test can change it
// before opening a sheet over it.
class ExpPropertySheet : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        project = new CHSEAProject("sheet.orv");
        data = new CHSEADaqData(project, nullptr);
        project->AddChild(data);
        theApp.SetCurrentProject(project);
        // Twenty channels make two full pages of eight and a last page of four, which lets the
        // tests look at unused columns.
        GetSystemContext().SetDaqMaxChannels(20);
        experiment = new CDAQExperiment("run", nullptr, 25);
        experiment->SetSubsystemName(0, "PLATE");
        experiment->SetSubsystemName(1, "DECK");
        experiment->SetMassVolume(0, 12.5);
        experiment->SetMassVolume(1, 3.0);
        experiment->SetInfoFields("c", "e", "o", "l");
        // With eight channels to a page, channel 2 falls on page 0, channel 18 on page 2 and
        // channel 9 on page 1, so each page shows exactly one of the three sensors.
        experiment->GetSensorGroup(0)->AddMember(Member_DlgExpProperty("A1", 2));
        experiment->GetSensorGroup(0)->AddMember(Member_DlgExpProperty("A2", 18));
        experiment->GetSensorGroup(1)->AddMember(Member_DlgExpProperty("A3", 9));
    }
    void TearDown() override {
        // The experiment has no parent to release it, so it is released here by itself, before the
        // project. The channel limit is then put back to 64 so that the 20 does not carry over.
        experiment->ExternalRelease();
        GetSystemContext().SetDaqMaxChannels(64);
        theApp.SetCurrentProject(nullptr);
        project->ExternalRelease();
        AppTest::TearDown();
    }

    CScriptedHost host;
    CHSEAProject* project = nullptr;
    CHSEADaqData* data = nullptr;
    CDAQExperiment* experiment = nullptr;
};

TEST(ExpPropertyPages, OnePagePerStartedBlockOfEight) {
    const auto pages = CDlgExpProperty::MakeChannelPages(20);
    ASSERT_EQ(3u, pages.size());
    EXPECT_EQ(CString("Ch.1 - Ch.8"), pages[0].strText);
    EXPECT_EQ(CString("Ch.9 - Ch.16"), pages[1].strText);
    EXPECT_EQ(CString("Ch.17 - Ch.20"), pages[2].strText);
    // The item data packs the zero-based first channel into the low word and the last into the
    // high word: Ch.17 - Ch.20 becomes 16 and 19.
    EXPECT_EQ(static_cast<DWORD>(16 | (19 << 16)), pages[2].ItemData());
    EXPECT_EQ(8u, CDlgExpProperty::MakeChannelPages(64).size());
    EXPECT_TRUE(CDlgExpProperty::MakeChannelPages(0).empty());
}

TEST_F(ExpPropertySheet, PagesTheGridAndReturnsThePackedInfo) {
    // The handler runs inside DoModal below, so it has to be registered first. It must end the
    // dialog itself, here by clicking OK.
    host.OnDialog(CDlgExpProperty::IDD, [&](CWnd& wnd) {
        auto& dlg = static_cast<CDlgExpProperty&>(wnd);
        CMSFlexGrid& grid = dlg.GetGrid();
        ASSERT_EQ(3, dlg.GetPageCombo().GetCount());
        EXPECT_EQ(9, grid.GetCols());
        // Row 0 holds the headings, and rows 1 and 2 belong to slots 0 and 1. The column is the
        // channel minus the page's first channel plus one, so channel 2 on page 0 lands in column
        // 3.
        EXPECT_EQ(CString("Ch.3"), grid.GetTextMatrix(0, 3));
        EXPECT_EQ(CString("A1"), grid.GetTextMatrix(1, 3));
        for (long c = 1; c < 9; c++) EXPECT_EQ(CString(), grid.GetTextMatrix(2, c)) << "channel 9 is on the next page";

        CScriptedHost::Select(wnd, CDlgExpProperty::IDC_PAGE, 2);
        // Page 2 starts at channel 16: channel 19 is in column 4, and columns 5 to 8 have no
        // channel behind them. A2 on channel 18 is in column 3.
        EXPECT_EQ(CString("Ch.20"), grid.GetTextMatrix(0, 4));
        for (long c = 5; c < 9; c++) EXPECT_EQ(CString(), grid.GetTextMatrix(0, c));
        EXPECT_EQ(CString("A2"), grid.GetTextMatrix(1, 3));
        EXPECT_EQ(CString(), grid.GetTextMatrix(2, 1));

        CScriptedHost::Select(wnd, CDlgExpProperty::IDC_PAGE, 1);
        EXPECT_EQ(CString("A3"), grid.GetTextMatrix(2, 2));
        CString count;
        // The count covers the whole group and not the page: page 1 shows neither sensor of slot
        // 0, yet the count is 2.
        wnd.GetDlgItemText(CDlgExpProperty::IDC_COUNT0, count);
        EXPECT_EQ(CString("2"), count);
        CScriptedHost::SetText(wnd, CDlgExpProperty::IDC_OPERATOR, "op2");
        CScriptedHost::Click(wnd, IDOK);
    });
    CDlgExpProperty::CModal modal(nullptr);
    CDlgExpProperty& dlg = modal.GetDialog();
    dlg.SetContext(experiment, project, 1, 1);
    ASSERT_EQ(IDOK, dlg.DoModal());
    // The change flag concerns the masses; an edited operator text leaves it at 0 and is returned
    // in m_strComment instead.
    EXPECT_EQ(0, static_cast<IChangeValues&>(dlg).IsChanged());
    // The literal is split after each separator because a hex escape takes in all hex digits that
    // follow: "\x0be" would be read as one character code.
    EXPECT_EQ(CString("c\x0b" "e\x0b" "op2\x0b" "l"), dlg.m_strComment);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST_F(ExpPropertySheet, EditedMassesAreAppliedThroughTheInterface) {
    host.OnDialog(CDlgExpProperty::IDD, [&](CWnd& wnd) {
        CScriptedHost::SetText(wnd, CDlgExpProperty::IDC_MASS1, "4.5");
        CScriptedHost::Click(wnd, IDOK);
    });
    CDlgExpProperty::CModal modal(nullptr);
    modal.GetDialog().SetContext(experiment, project, 1, 1);
    ASSERT_EQ(IDOK, modal.GetDialog().DoModal());
    IChangeValues& changes = modal.GetDialog();
    EXPECT_EQ(1, changes.IsChanged());
    EXPECT_DOUBLE_EQ(3.0, experiment->GetMassVolume(1)) << "the sheet writes nothing itself";
    // Accepting the sheet and writing the masses are separate steps: until the caller makes this
    // call, the experiment keeps 3.0. Slot 0 was not edited and keeps 12.5 afterwards.
    changes.ApplyChanges();
    EXPECT_DOUBLE_EQ(4.5, experiment->GetMassVolume(1));
    EXPECT_DOUBLE_EQ(12.5, experiment->GetMassVolume(0));
}

TEST_F(ExpPropertySheet, ViewModeChangesNothing) {
    host.OnDialog(CDlgExpProperty::IDD, [&](CWnd& wnd) {
        EXPECT_FALSE(wnd.GetDlgItem(CDlgExpProperty::IDC_FROM_MODEL0)->IsWindowEnabled());
        EXPECT_FALSE(wnd.GetDlgItem(CDlgExpProperty::IDC_DATE)->IsWindowEnabled());
        EXPECT_FALSE(wnd.GetDlgItem(CDlgExpProperty::IDC_COPY)->IsWindowVisible());
        // OK is still accepted in view mode, but the sheet then reports no change.
        CScriptedHost::Click(wnd, IDOK);
    });
    CDlgExpProperty::CModal modal(nullptr);
    modal.GetDialog().SetContext(experiment, project, 2, 0);
    ASSERT_EQ(IDOK, modal.GetDialog().DoModal());
    EXPECT_EQ(0, modal.GetDialog().IsChanged());
}

TEST_F(ExpPropertySheet, AnEmptyGroupIsReportedAndItsRowStaysEmpty) {
    // The group is emptied before the sheet opens, and the answer to the box is queued before
    // DoModal. The other slot must still be shown, so A1 is expected in its usual cell.
    experiment->GetSensorGroup(1)->RemoveAll();
    host.AnswerMessageBox(IDOK);
    host.OnDialog(CDlgExpProperty::IDD, [&](CWnd& wnd) {
        auto& dlg = static_cast<CDlgExpProperty&>(wnd);
        EXPECT_EQ(CString("A1"), dlg.GetGrid().GetTextMatrix(1, 3));
        CScriptedHost::Click(wnd, IDCANCEL);
    });
    CDlgExpProperty::CModal modal(nullptr);
    modal.GetDialog().SetContext(experiment, project, 1, 1);
    EXPECT_EQ(IDCANCEL, modal.GetDialog().DoModal());
    EXPECT_EQ(1u, host.MessageBoxes().size());
}

TEST_F(ExpPropertySheet, ExternalDataSheetStoresTheInfoText) {
    // This sheet shares the control IDs of CDlgExpProperty, but has its own template ID and a
    // context without the two mode arguments.
    host.OnDialog(CDlgExpProperty3::IDD, [&](CWnd& wnd) {
        CString name;
        wnd.GetDlgItemText(CDlgExpProperty::IDC_NAME1, name);
        EXPECT_EQ(CString("DECK"), name);
        CScriptedHost::SetText(wnd, CDlgExpProperty::IDC_COMMENT, "new");
        CScriptedHost::Click(wnd, IDOK);
    });
    CDlgExpProperty3 dlg;
    dlg.SetContext(experiment, project);
    ASSERT_EQ(IDOK, dlg.DoModal());
    // Here the packed text is read from the experiment right after OK, with no further call by the
    // caller. Just the first field differs from the set-up.
    EXPECT_EQ(CString("new\x0b" "e\x0b" "o\x0b" "l"), experiment->GetInfoText());
}

} // namespace
