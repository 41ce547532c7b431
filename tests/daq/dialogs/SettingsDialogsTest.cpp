// The acquisition settings dialogs over two simulated boxes: the record values from the bands,
// the channel lists, the apply procedure with its write-back to the projects and the options,
// a refused setting, and the dialogs without a live link.
#include "daq/dialogs/DaqDialogsFixture.h"

#include "app/RegOptions.h"
#include "daq/dialogs/DlgDAQConfig.h"
#include "platform/ui/ComboBox.h"

using daqdlgtest::CStandInProject;

namespace {

// A missing control gives a null pointer, which the loop condition tests before the first
// GetCount, so the result is an empty list and the caller's comparison fails instead of crashing.
std::vector<CString> ComboItems_SettingsTest(CWnd& dlg, int nID) {
    auto* combo = static_cast<CComboBox*>(dlg.GetDlgItem(nID));
    std::vector<CString> items;
    for (int i = 0; combo && i < combo->GetCount(); ++i) {
        CString s;
        combo->GetLBText(i, s);
        items.push_back(s);
    }
    return items;
}

CString Text_SettingsTest(CWnd& dlg, int nID) {
    CString s;
    dlg.GetDlgItemText(nID, s);
    return s;
}

using SettingsDialogs = daqdlgtest::MeasuredDaqDialogs;

// The handler is registered first and runs inside DoModal, so the checks on the controls happen
// while the dialog is open and the checks on boxes, projects and options after it has closed. An
// ASSERT inside the handler leaves the handler, not the test.
TEST_F(SettingsDialogs, ImpactApplyConfiguresTheBoxesAndWritesTheProjectsAndOptions) {
    MakeProjects(0);
    CScriptedHost host;
    host.OnDialog(CDlgDAQConfig2::IDD, [&](CWnd& dlg) {
        EXPECT_EQ(Text_SettingsTest(dlg, CDlgDAQConfigBase::IDC_SAMPLING_RATE), "12800");
        EXPECT_EQ(Text_SettingsTest(dlg, CDlgDAQConfigBase::IDC_BANDWIDTH), "5759");
        // No stored time or option: the first count within a sixth of the first band (1600).
        EXPECT_EQ(Text_SettingsTest(dlg, CDlgDAQConfigBase::IDC_BLOCK_SIZE), "4096");
        // The line counts follow the block sizes by a factor of 2.56: 2048 samples give 800 lines,
        // and the 4096 samples preset above give 1600.
        EXPECT_EQ(ComboItems_SettingsTest(dlg, CDlgDAQConfigBase::IDC_LINES), (std::vector<CString>{"800", "1600", "3200", "6400"}));
        EXPECT_EQ(ComboItems_SettingsTest(dlg, CDlgDAQConfigBase::IDC_SENSOR), (std::vector<CString>{"HAMMER"}));
        EXPECT_EQ(Text_SettingsTest(dlg, CDlgDAQConfigBase::IDC_REPEAT_COUNT), "5");
        // Only the first box's channels that no member uses (1 and 2 are used).
        const std::vector<CString> channels = ComboItems_SettingsTest(dlg, CDlgDAQConfigBase::IDC_CHANNEL);
        // The first box has 16 channels, and two are used by members, which leaves 14. This has to
        // be an ASSERT because front() on an empty vector is undefined.
        ASSERT_EQ(channels.size(), 14u);
        EXPECT_EQ(channels.front(), Label(0));
        for (const CString& label : channels) {
            EXPECT_NE(label, Label(1));
            EXPECT_NE(label, Label(2));
            for (int nSecondBox = 16; nSecondBox < 32; ++nSecondBox)
                EXPECT_NE(label, Label(nSecondBox));
        }
        // Choosing the lines recalculates the other record values: 800 lines x 2.56 = 2048
        // samples, 2048 / 12800 Hz = 0.16 s, and 1 / 0.16 s = 6.25 Hz.
        CScriptedHost::SelectText(dlg, CDlgDAQConfigBase::IDC_LINES, "800");
        EXPECT_EQ(Text_SettingsTest(dlg, CDlgDAQConfigBase::IDC_BLOCK_SIZE), "2048");
        EXPECT_EQ(Text_SettingsTest(dlg, CDlgDAQConfigBase::IDC_RECORD_TIME), "0.16");
        EXPECT_EQ(Text_SettingsTest(dlg, CDlgDAQConfigBase::IDC_RESOLUTION), "6.25");
        CScriptedHost::SelectText(dlg, CDlgDAQConfigBase::IDC_SENSOR, "HAMMER");
        CScriptedHost::SelectText(dlg, CDlgDAQConfigBase::IDC_CHANNEL, Label(0));
        CScriptedHost::Select(dlg, CDlgDAQConfigBase::IDC_UPPER_BAND, BandOf(2500.0));
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgDAQConfig2 dialog;
    Prepare(dialog);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(host.MessageBoxes().empty());

    // The members' sensors are on their channels, the hammer on channel 0 of the first box.
    for (auto [nChannel, name] : std::vector<std::pair<int, const char*>>{{1, "ACC1"}, {17, "ACC2"}, {2, "ACC3"}, {0, "HAMMER"}}) {
        // Channel numbers run on across the boxes, so 17 is the second channel of the second box.
        // The trace names the channel in a failure message, since the four rounds share the same
        // checks.
        SCOPED_TRACE(nChannel);
        EXPECT_TRUE(daq.IsChannelEnabled(nChannel));
        CHANNELINFO info;
        // GetChannelInfo takes the wanted channel from the structure it fills, so the index has to
        // be set before the call.
        info.m_nIndex = nChannel;
        ASSERT_TRUE(daq.GetChannelInfo(info));
        EXPECT_EQ(info.m_strName, name);
        EXPECT_EQ(info.m_bAssigned, 1);
    }
    EXPECT_EQ(daq.GetExcitationChannel(), 0);
    for (CStandInProject* p : {a.get(), b.get()}) {
        const CDaqProjectSettings& s = p->settings;
        EXPECT_EQ(s.fSamplingRate, 12800.0f);
        // 0.16 has no exact binary form, so it is compared with a tolerance, while 12800 and 10
        // are exact. The high-pass value checked below comes from this time: 3 / 0.16 = 18.75,
        // rounded up to 19.
        EXPECT_FLOAT_EQ(s.fRecordTime, 0.16f);
        EXPECT_EQ(s.nRepeatCount, 5);
        EXPECT_EQ(s.nBandwidth, daq.GetBandwidth());
        EXPECT_EQ(s.strExcitationSensor, "HAMMER");
        EXPECT_EQ(s.nExcitationChannel, 0);
        EXPECT_EQ(s.fExcitationLevel, 10.0f);
        EXPECT_EQ(s.nUpperBand, BandOf(2500.0));
        // ceil(3 / 0.16 s) beats a tenth of the first band's centre.
        EXPECT_EQ(p->dHighPass, 19.0);
    }
    // The two variables are reused for several options, so the return value of each read is
    // checked as well; otherwise a value left from the previous read could pass for a stored one.
    CString text;
    int n = 0;
    EXPECT_TRUE(ReadRegOptionString(7710, text));
    EXPECT_EQ(text, "800");
    EXPECT_TRUE(ReadRegOptionInt(7631, n));
    EXPECT_EQ(n, 5);
    EXPECT_TRUE(ReadRegOptionString(7625, text));
    EXPECT_EQ(text, "10");
    EXPECT_TRUE(ReadRegOptionString(7633, text));
    EXPECT_EQ(text, "HAMMER");
    // The excitation channel is 0 here, a valid channel number, and n still held 5 from the repeat
    // count, so the 0 really comes from the option.
    EXPECT_TRUE(ReadRegOptionInt(7626, n));
    EXPECT_EQ(n, 0);
    // The option keeps the upper band as its frequency text, whereas the projects keep the band's
    // index, as checked above.
    EXPECT_TRUE(ReadRegOptionString(7021, text));
    EXPECT_EQ(text, "2500");

    // The next dialog starts from the stored values.
    host.OnDialog(CDlgDAQConfig2::IDD, [&](CWnd& dlg) {
        EXPECT_EQ(Text_SettingsTest(dlg, CDlgDAQConfigBase::IDC_RECORD_TIME), "0.16");
        EXPECT_EQ(Text_SettingsTest(dlg, CDlgDAQConfigBase::IDC_BLOCK_SIZE), "2048");
        EXPECT_EQ(Text_SettingsTest(dlg, CDlgDAQConfigBase::IDC_CHANNEL), Label(0));
        EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(CDlgDAQConfigBase::IDC_UPPER_BAND))->GetCurSel(), BandOf(2500.0));
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    // A second dialog object is used so that nothing can carry over in members of the first; the
    // values it shows must come from what the first apply stored.
    CDlgDAQConfig2 again;
    Prepare(again);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
}

TEST_F(SettingsDialogs, RefusalsAndMissingChoicesStopTheApplyAndLeaveTheProjects) {
    MakeProjects(0);
    servers[0]->FailCall("SetRateCode");
    CScriptedHost host;
    // The answers are listed in the order in which the messages appear: the missing choice, then
    // the sampling rate, then the trigger level. Each text is a part of the expected message.
    host.AnswerMessageBox("force sensor", IDOK);
    host.AnswerMessageBox("refused the sampling rate", IDOK);
    host.AnswerMessageBox("refused the trigger level", IDOK);
    host.OnDialog(CDlgDAQConfig2::IDD, [&](CWnd& dlg) {
        // No channel chosen: message 7671.
        CScriptedHost::Click(dlg, CDlgDAQConfigBase::IDC_APPLY);
        // With sensor and channel chosen, the next OK gets past the check on the choices and
        // reaches the box, where the sampling rate is refused.
        CScriptedHost::SelectText(dlg, CDlgDAQConfigBase::IDC_SENSOR, "HAMMER");
        CScriptedHost::SelectText(dlg, CDlgDAQConfigBase::IDC_CHANNEL, Label(0));
        // The rate refused: message 7523, the dialog stays.
        CScriptedHost::Click(dlg, IDOK);
        EXPECT_TRUE(dlg.IsWindowVisible());
        // The trigger level refused after the record time was taken: message 7526, and the
        // projects keep their high-pass cut-off too.
        servers[0]->ClearFailures();
        // The rate failure has been cleared first; with it still set, the apply would stop there
        // again and never come to the trigger level.
        servers[0]->FailCall("SetTriggerLevel");
        CScriptedHost::Click(dlg, IDOK);
        EXPECT_TRUE(dlg.IsWindowVisible());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    CDlgDAQConfig2 dialog;
    Prepare(dialog);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    ASSERT_EQ(host.MessageBoxes().size(), 3u);
    EXPECT_EQ(host.MessageBoxes()[2].text, "The box refused the trigger level.");
    // The interface has already taken the repeat count of 5 while the projects below still hold 0:
    // settings reach the boxes step by step, but the projects are written after the whole apply
    // has succeeded.
    EXPECT_EQ(daq.GetRepeatCount(), 5);
    for (CStandInProject* p : {a.get(), b.get()}) {
        EXPECT_EQ(p->settings.fSamplingRate, 0.0f);
        EXPECT_EQ(p->settings.nRepeatCount, 0);
        EXPECT_TRUE(p->settings.strExcitationSensor.IsEmpty());
        EXPECT_EQ(p->dHighPass, -1.0);
    }
    CString text;
    // The read returns false because the option was never written. A refused apply leaves the
    // options alone just as it does the projects.
    EXPECT_FALSE(ReadRegOptionString(7710, text));
    // The channels configured before the refusal stay configured.
    EXPECT_TRUE(daq.IsChannelEnabled(17));
}

TEST_F(SettingsDialogs, ContinuousDialogMarksAssignedChannelsAndRefusesThem) {
    MakeProjects(1);
    CScriptedHost host;
    host.AnswerMessageBox("already assigned", IDOK);
    host.OnDialog(CDlgDAQConfig3::IDD, [&](CWnd& dlg) {
        const std::vector<CString> channels = ComboItems_SettingsTest(dlg, CDlgDAQConfigBase::IDC_CHANNEL);
        // This dialog keeps assigned channels in the list and marks them, where the impact dialog
        // leaves them out and shows 14. Line index and channel number therefore agree for the
        // first box.
        ASSERT_EQ(channels.size(), 16u);
        EXPECT_EQ(channels[1], Label(1) + " (assigned)");
        EXPECT_EQ(channels[2], Label(2) + " (assigned)");
        EXPECT_EQ(ComboItems_SettingsTest(dlg, CDlgDAQConfigBase::IDC_SENSOR), (std::vector<CString>{"VOLACC"}));
        EXPECT_EQ(Text_SettingsTest(dlg, CDlgDAQConfigBase::IDC_REPEAT_COUNT), "10");
        // Reference controls follow the check box.
        EXPECT_FALSE(dlg.GetDlgItem(CDlgDAQConfigBase::IDC_CHANNEL)->IsWindowEnabled());
        CScriptedHost::Click(dlg, CDlgDAQConfigBase::IDC_USE_REFERENCE);
        EXPECT_TRUE(dlg.GetDlgItem(CDlgDAQConfigBase::IDC_CHANNEL)->IsWindowEnabled());
        // Channel 1 belongs to a member, so selecting it brings up the scripted message and the
        // selection is cleared to -1.
        CScriptedHost::Select(dlg, CDlgDAQConfigBase::IDC_CHANNEL, 1);
        EXPECT_EQ(static_cast<CComboBox*>(dlg.GetDlgItem(CDlgDAQConfigBase::IDC_CHANNEL))->GetCurSel(), -1);
        CScriptedHost::SelectText(dlg, CDlgDAQConfigBase::IDC_SENSOR, "VOLACC");
        CScriptedHost::Select(dlg, CDlgDAQConfigBase::IDC_CHANNEL, 3);
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgDAQConfig3 dialog;
    Prepare(dialog);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(a->settings.strExcitationSensor, "VOLACC");
    EXPECT_EQ(a->settings.nExcitationChannel, 3);
    EXPECT_EQ(b->settings.nExcitationChannel, 3);
    EXPECT_EQ(a->settings.nRepeatCount, 10);
    int n = 0;
    // Option 7727 holds the state of the reference check box, 1 here and 0 after the second
    // dialog; option 7714 holds the reference channel.
    EXPECT_TRUE(ReadRegOptionInt(7727, n));
    EXPECT_EQ(n, 1);
    EXPECT_TRUE(ReadRegOptionInt(7714, n));
    EXPECT_EQ(n, 3);

    // Without the reference the projects lose their excitation sensor.
    host.OnDialog(CDlgDAQConfig3::IDD, [&](CWnd& dlg) {
        // The check box starts ticked from the stored option, so one click clears it.
        CScriptedHost::Click(dlg, CDlgDAQConfigBase::IDC_USE_REFERENCE);
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgDAQConfig3 again;
    Prepare(again);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_TRUE(a->settings.strExcitationSensor.IsEmpty());
    // No channel is stored as -1, because 0 is a real channel.
    EXPECT_EQ(a->settings.nExcitationChannel, -1);
    EXPECT_TRUE(ReadRegOptionInt(7727, n));
    EXPECT_EQ(n, 0);
}

// The second argument 0 of Prepare gives a dialog without a live link. The impact dialog still
// accepts OK to save the upper band, while the continuous dialog has OK disabled and can just be
// closed.
TEST_F(SettingsDialogs, WithoutALiveLinkOnlyTheUpperBandIsKept) {
    MakeProjects(0);
    CScriptedHost host;
    host.OnDialog(CDlgDAQConfig2::IDD, [&](CWnd& dlg) {
        EXPECT_EQ(Text_SettingsTest(dlg, IDCANCEL), "Close");
        for (int nID : {CDlgDAQConfigBase::IDC_APPLY, CDlgDAQConfigBase::IDC_CHANNEL, CDlgDAQConfigBase::IDC_LINES})
            EXPECT_FALSE(dlg.GetDlgItem(nID)->IsWindowEnabled()) << nID;
        CScriptedHost::Select(dlg, CDlgDAQConfigBase::IDC_UPPER_BAND, BandOf(1000.0));
        CScriptedHost::Click(dlg, IDOK);
    });
    CDlgDAQConfig2 impact;
    Prepare(impact, 0);
    ASSERT_EQ(impact.DoModal(), IDOK);
    EXPECT_EQ(a->settings.nUpperBand, BandOf(1000.0));
    // The rate keeps its starting value of 0, which shows that OK did not run the apply.
    EXPECT_EQ(a->settings.fSamplingRate, 0.0f);

    MakeProjects(1);
    host.OnDialog(CDlgDAQConfig3::IDD, [&](CWnd& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(IDOK)->IsWindowEnabled());
        EXPECT_FALSE(dlg.GetDlgItem(CDlgDAQConfigBase::IDC_USE_REFERENCE)->IsWindowEnabled());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    CDlgDAQConfig3 continuous;
    Prepare(continuous, 0);
    EXPECT_EQ(continuous.DoModal(), IDCANCEL);
}

}  // namespace
