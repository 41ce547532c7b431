// The gain adjustment: one row per subsystem and local point shared by the experiments, Auto and
// gain on the selected rows, apply with the read-back, and the channel level from the percentage.
#include "daq/dialogs/DaqDialogsFixture.h"

#include "daq/dialogs/DlgGainSetting.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/ListCtrl.h"

using daqdlgtest::CStandInProject;

namespace {

CHANNELINFO Info_GainTest(CBaseDAQInterface& daq, int nChannel) {
    CHANNELINFO info;
    info.m_nIndex = nChannel;
    EXPECT_TRUE(daq.GetChannelInfo(info)) << nChannel;
    return info;
}

class GainSetting : public daqdlgtest::DaqDialogs {
protected:
    void SetUp() override {
        DaqDialogs::SetUp();
        AddBoxes(2);
        // Channels 1, 17 and 2 are enabled and assigned; the others are not enabled.
        for (int nChannel = 0; nChannel < daq.GetChannelCount(); ++nChannel)
            if (daq.IsChannelEnabled(nChannel)) {
                ASSERT_TRUE(daq.DisableChannel(nChannel));
            }
        for (int nChannel : {1, 17, 2}) {
            ASSERT_TRUE(daq.EnableChannel(nChannel));
            CHANNELINFO info = Info_GainTest(daq, nChannel);
            info.m_bAssigned = 1;
            info.m_fChannelLevel = 0.5f;
            ASSERT_TRUE(daq.SetChannelInfo(info));
        }
        // Experiment A measures PLATE at points 1 to 3 on channels 1, 17 and 5; experiment B
        // measures PLATE at point 1 on channel 2.
        a = std::make_unique<CStandInProject>(std::vector<CStandInProject::Slot>{{"PLATE", 0, {{"ACC1", 1}, {"ACC2", 17}, {"ACC4", 5}}}});
        b = std::make_unique<CStandInProject>(std::vector<CStandInProject::Slot>{{"PLATE", 0, {{"ACC3", 2}}}});
    }
    std::unique_ptr<CStandInProject> a, b;
};

TEST_F(GainSetting, SharedRowsFollowTheirFirstAndApplyStoresTheAcceptedRanges) {
    CScriptedHost host;
    host.OnDialog(CDlgGainSetting::IDD, [&](CWnd& dlg) {
        CListCtrl& list = static_cast<CDlgGainSetting&>(dlg).GetList();
        ASSERT_EQ(list.GetItemCount(), 3);
        EXPECT_EQ(list.GetItemText(0, 0), "2");
        EXPECT_EQ(list.GetItemText(0, 1), "PLATE - LP#1");
        EXPECT_EQ(list.GetItemText(0, 2), "ON");
        EXPECT_EQ(list.GetItemText(0, 3), "0.1");
        EXPECT_EQ(list.GetItemText(1, 0), "18");
        EXPECT_EQ(list.GetItemText(2, 2), "OFF");
        // 0.5 V of the boxes' 5 V trigger level.
        CString level;
        dlg.GetDlgItemText(CDlgGainSetting::IDC_LEVEL, level);
        EXPECT_EQ(level, "10");

        // The shared row: Auto off and 1 V.
        CScriptedHost::Select(dlg, CDlgGainSetting::IDC_CHANNELS, 0);
        CScriptedHost::Select(dlg, CDlgGainSetting::IDC_AUTO, 0);
        CScriptedHost::SetText(dlg, CDlgGainSetting::IDC_GAIN, "1");
        EXPECT_EQ(list.GetItemText(0, 2), "OFF");
        EXPECT_EQ(list.GetItemText(0, 3), "1");
        // The channel that is not enabled gets 1 V typed as well.
        CScriptedHost::Select(dlg, CDlgGainSetting::IDC_CHANNELS, 2);
        CScriptedHost::SetText(dlg, CDlgGainSetting::IDC_GAIN, "1");
        CScriptedHost::Click(dlg, CDlgGainSetting::IDC_APPLY);
        CScriptedHost::Click(dlg, CDlgGainSetting::IDC_READ);
        EXPECT_EQ(list.GetItemText(0, 3), "1");
        EXPECT_EQ(list.GetItemText(2, 3), "1");

        CScriptedHost::SetText(dlg, CDlgGainSetting::IDC_LEVEL, "50");
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgGainSetting dialog;
    dialog.m_Projects = {a.get(), b.get()};
    dialog.m_pInterface = &daq;
    ASSERT_EQ(dialog.DoModal(), IDOK);

    // Both channels of the shared row: Auto off and the range the box accepted.
    const float fAccepted = daq.GetInputRange(1);
    EXPECT_EQ(fAccepted, 1.0f);
    for (int nChannel : {1, 2}) {
        const CHANNELINFO info = Info_GainTest(daq, nChannel);
        EXPECT_EQ(info.m_bAssigned, 0) << nChannel;
        EXPECT_EQ(info.m_fRange, fAccepted) << nChannel;
    }
    EXPECT_EQ(a->settings.GetRange(1), fAccepted);
    EXPECT_EQ(b->settings.GetRange(2), fAccepted);
    // The channel that is not enabled keeps the typed gain: no missing-value marker is stored.
    EXPECT_EQ(a->settings.GetRange(5), 1.0f);
    // 50 % of the 5 V trigger level on every listed channel.
    EXPECT_FLOAT_EQ(Info_GainTest(daq, 1).m_fChannelLevel, 2.5f);
    EXPECT_FLOAT_EQ(Info_GainTest(daq, 17).m_fChannelLevel, 2.5f);
    EXPECT_EQ(Info_GainTest(daq, 17).m_bAssigned, 1);
}

TEST_F(GainSetting, SelectingRowsChangesNothingAndTypingSetsEverySelectedRow) {
    CScriptedHost host;
    host.OnDialog(CDlgGainSetting::IDD, [&](CWnd& dlg) {
        CListCtrl& list = static_cast<CDlgGainSetting&>(dlg).GetList();
        CScriptedHost::Select(dlg, CDlgGainSetting::IDC_CHANNELS, 1);
        CScriptedHost::SetText(dlg, CDlgGainSetting::IDC_GAIN, "10");
        // Row 0 joins the selection: the controls show its values, and row 1 keeps its gain.
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        ASSERT_EQ(list.GetSelectedCount(), 2u);
        EXPECT_EQ(list.GetItemText(1, 3), "10");
        CScriptedHost::SetText(dlg, CDlgGainSetting::IDC_GAIN, "0.5");
        EXPECT_EQ(list.GetItemText(0, 3), "0.5");
        EXPECT_EQ(list.GetItemText(1, 3), "0.5");
        EXPECT_EQ(list.GetItemText(2, 3), "0.1");
        // A percentage of 0 keeps the dialog open.
        CScriptedHost::SetText(dlg, CDlgGainSetting::IDC_LEVEL, "0");
        CScriptedHost::Click(dlg, IDOK);
        EXPECT_TRUE(dlg.IsWindowVisible());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    CDlgGainSetting dialog;
    dialog.m_Projects = {a.get(), b.get()};
    dialog.m_pInterface = &daq;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(a->settings.GetRange(1), 0.1f);
}

// Text that is not a gain never reaches the box: typed letters leave the row as it was, and Apply
// refuses them with the field's message, so the channel keeps its 1 V range (read as a number,
// the letters would be 0 and give the 10 V range).
TEST_F(GainSetting, LettersTypedAsAGainAreRefused) {
    ASSERT_TRUE(daq.SetInputRange(1, 1.0f));
    CScriptedHost host;
    host.AnswerMessageBox(IDOK);
    host.OnDialog(CDlgGainSetting::IDD, [&](CWnd& dlg) {
        CListCtrl& list = static_cast<CDlgGainSetting&>(dlg).GetList();
        CScriptedHost::Select(dlg, CDlgGainSetting::IDC_CHANNELS, 0);
        for (const char* text : {"abc", "1x", ""}) {
            CScriptedHost::SetText(dlg, CDlgGainSetting::IDC_GAIN, text);
            EXPECT_EQ(list.GetItemText(0, 3), "0.1") << text;
        }
        CScriptedHost::SetText(dlg, CDlgGainSetting::IDC_GAIN, "abc");
        CScriptedHost::Click(dlg, CDlgGainSetting::IDC_APPLY);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    CDlgGainSetting dialog;
    dialog.m_Projects = {a.get(), b.get()};
    dialog.m_pInterface = &daq;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, AfxGetPromptText(AFX_IDP_PARSE_REAL));
    EXPECT_EQ(daq.GetInputRange(1), 1.0f);
    EXPECT_EQ(a->settings.GetRange(1), 0.1f);
}

// An interface of a channel table whose trigger level can be set.
class CTableInterface_GainTest : public CBaseDAQInterface {
public:
    explicit CTableInterface_GainTest(int nChannels) { ResetChannels(nChannels, 2.5f, 10.0f); }
};

TEST_F(GainSetting, TheChannelLevelIsTheShareOfTheUpperTriggerLevel) {
    CTableInterface_GainTest table(8);
    for (int nChannel : {1, 2, 5})
        ASSERT_TRUE(table.EnableChannel(nChannel));
    ASSERT_TRUE(table.SetTrigger(2.0f, 0));
    CScriptedHost host;
    host.OnDialog(CDlgGainSetting::IDD, [&](CWnd& dlg) {
        CScriptedHost::SetText(dlg, CDlgGainSetting::IDC_LEVEL, "50");
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgGainSetting dialog;
    dialog.m_Projects = {a.get(), b.get()};
    dialog.m_pInterface = &table;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_FLOAT_EQ(Info_GainTest(table, 1).m_fChannelLevel, 1.0f);
    EXPECT_FLOAT_EQ(Info_GainTest(table, 5).m_fChannelLevel, 1.0f);
    // Channel 2 follows the shared row's settings but is not a row of its own.
    EXPECT_FLOAT_EQ(Info_GainTest(table, 2).m_fChannelLevel, 2.5f);
}

TEST_F(GainSetting, WithoutATriggerLevelThePercentageIsZero) {
    CMultiQBXInterface empty;
    CScriptedHost host;
    host.OnDialog(CDlgGainSetting::IDD, [&](CWnd& dlg) {
        CString level;
        dlg.GetDlgItemText(CDlgGainSetting::IDC_LEVEL, level);
        EXPECT_EQ(level, "0");
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    CDlgGainSetting dialog;
    dialog.m_Projects = {a.get()};
    dialog.m_pInterface = &empty;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

}  // namespace
