// The acquisition dialogs under the Qt host, with two simulated boxes and no hardware: the box
// list, the terminal-unit status grid, both settings dialogs and the gain dialog (screenshots).
#include <gtest/gtest.h>

#include <QTimer>

#include "QtTestSupport.h"
#include "daq/dialogs/DaqDialogsFixture.h"
#include "daq/dialogs/DlgGainSetting.h"
#include "daq/dialogs/DlgQBXConnection.h"
#include "daq/dialogs/DlgQtuStatus.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "platform/ui/Wnd.h"

using namespace kvqttest;
using daqdlgtest::CStandInProject;

namespace {

// Opens each acquisition dialog modally on simulated boxes, fills it in as a user would and takes
// its picture. Because DoModal blocks, a test first hands its steps to this helper, which queues
// them on a zero timer that fires in the event loop of the dialog. The helper waits until the
// dialog is visible and settled before it runs the steps, and their closing EndDialog lets DoModal
// return. The script is copied into the timer function, but the dialog is held by reference and so
// has to outlive the loop. The boxes, the projects and the Prepare step come from the shared
// fixture.
void WhenShown_DaqDialogsHost(CDialog& dialog, std::function<void()> script) {
    QTimer::singleShot(0, [&dialog, script] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&dialog) && KvQtWidget(&dialog)->isVisible(); }));
        Settle();
        script();
    });
}

// Pixels of the picture near the colour.
int CountNear_DaqDialogsHost(const QImage& img, QColor colour) {
    int n = 0;
    // Counting over the whole picture spares the test from knowing where the grid draws a unit.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += Near(img.pixel(x, y), colour, 8) ? 1 : 0;
    return n;
}

using DaqDialogsHost = daqdlgtest::MeasuredDaqDialogs;

TEST_F(DaqDialogsHost, BoxListWithTwoSimulatedBoxes) {
    CDlgQBXConnection dialog(&daq);
    WhenShown_DaqDialogsHost(dialog, [&] {
        // Both boxes come from the fixture, as this test adds none of its own.
        EXPECT_EQ(dialog.GetList().GetItemCount(), 2);
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), "daq_box_list")), 3);
        dialog.EndDialog(IDOK);
    });
    dialog.DoModal();
}

TEST_F(DaqDialogsHost, StatusGridColoursTheUnits) {
    // A unit of the first box reports its status bit.
    CSimBoxServer::SetInstanceSetup([this](CSimBoxServer& server) {
        // Only the two entries with 00901 carry the status bit and the other four have 0, so the
        // grid has units in both states to colour.
        server.SetLayout(daqtest::BoardLayout("QIB-9", {{128, "00901", 1, kQbxStatusUnit},
                                                        {129, "00901", 2, kQbxStatusUnit},
                                                        {130, "00902", 1, 0},
                                                        {131, "00902", 2, 0},
                                                        {192, "00903", 1, 0},
                                                        {193, "00903", 2, 0}}));
        server.SetClock(clock);
        // The pointer kept in servers gets a reference of its own, so the server stays alive
        // independently of the references others hold.
        server.AddRef();
        servers.push_back(&server);
    });
    // The setup function above has to be installed before this call, which brings the new server
    // into being.
    ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    // The fixture's boxes hold the places 0 and 1, so the added one arrives at 2 and the swap
    // makes it the first box.
    ASSERT_TRUE(daq.SwapBoxes(0, 2));
    // The wrapper runs the modal loop, while the script works on the dialog inside it.
    CDlgQtuStatus::CModal status(&daq, nullptr);
    CDlgQtuStatus& dialog = status.Get();
    WhenShown_DaqDialogsHost(dialog, [&] {
        EXPECT_EQ(dialog.GetGrid().GetTextMatrix(1, 0), "Slot 1 - Chain A");
        const QImage img = Screenshot(KvQtWidget(&dialog), "daq_qtu_status");
        // Asking for more than 100 pixels of each colour means that a few stray pixels at the edge
        // of a letter do not pass for a coloured unit.
        EXPECT_GT(CountNear_DaqDialogsHost(img, QColor(255, 255, 0)), 100);
        EXPECT_GT(CountNear_DaqDialogsHost(img, QColor(0, 255, 0)), 100);
        dialog.EndDialog(IDCANCEL);
    });
    status.DoModal();
}

TEST_F(DaqDialogsHost, ImpactSettingsFilledIn) {
    // Kind 0 goes with the impact dialog; the continuous test below makes its projects with 1.
    MakeProjects(0);
    CDlgDAQConfig2 dialog;
    Prepare(dialog);
    WhenShown_DaqDialogsHost(dialog, [&] {
        EXPECT_TRUE(AfxUserSelectText(dialog.GetDlgItem(CDlgDAQConfigBase::IDC_LINES), "800"));
        EXPECT_TRUE(AfxUserSelectText(dialog.GetDlgItem(CDlgDAQConfigBase::IDC_SENSOR), "HAMMER"));
        EXPECT_TRUE(AfxUserSelectText(dialog.GetDlgItem(CDlgDAQConfigBase::IDC_CHANNEL), Label(0)));
        // The entry is looked up by its frequency, so the test does not depend on the position of
        // 2500 Hz in the band list.
        EXPECT_TRUE(AfxUserSelect(dialog.GetDlgItem(CDlgDAQConfigBase::IDC_UPPER_BAND), bands->FindFrequency(2500.0)));
        Settle();
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), "daq_settings_impact")), 3);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(DaqDialogsHost, ContinuousSettingsFilledIn) {
    MakeProjects(1);
    CDlgDAQConfig3 dialog;
    Prepare(dialog);
    WhenShown_DaqDialogsHost(dialog, [&] {
        EXPECT_TRUE(AfxUserClick(dialog.GetDlgItem(CDlgDAQConfigBase::IDC_USE_REFERENCE)));
        EXPECT_TRUE(AfxUserSelectText(dialog.GetDlgItem(CDlgDAQConfigBase::IDC_SENSOR), "VOLACC"));
        // Chosen by position, counted from zero, so this is the fourth entry; the impact test
        // picks its channel by label instead.
        EXPECT_TRUE(AfxUserSelect(dialog.GetDlgItem(CDlgDAQConfigBase::IDC_CHANNEL), 3));
        Settle();
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), "daq_settings_continuous")), 3);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

TEST_F(DaqDialogsHost, GainDialogFilledIn) {
    MakeProjects(0);
    // Switches off whatever the fixture left enabled, so that exactly the channels 1, 17 and 2 are
    // on when the dialog opens.
    for (int nChannel = 0; nChannel < daq.GetChannelCount(); ++nChannel)
        if (daq.IsChannelEnabled(nChannel))
            daq.DisableChannel(nChannel);
    for (int nChannel : {1, 17, 2})
        ASSERT_TRUE(daq.EnableChannel(nChannel));
    CDlgGainSetting dialog;
    // The dialog gets plain pointers while a and b keep the ownership, so the projects have to
    // outlast it.
    dialog.m_Projects = {a.get(), b.get()};
    dialog.m_pInterface = &daq;
    WhenShown_DaqDialogsHost(dialog, [&] {
        // Three channels are enabled but two rows are expected, so being enabled does not by
        // itself give a channel a row.
        EXPECT_EQ(dialog.GetList().GetItemCount(), 2);
        EXPECT_TRUE(AfxUserSelect(dialog.GetDlgItem(CDlgGainSetting::IDC_CHANNELS), 0));
        EXPECT_TRUE(AfxUserSelect(dialog.GetDlgItem(CDlgGainSetting::IDC_AUTO), 0));
        EXPECT_TRUE(AfxUserSetText(dialog.GetDlgItem(CDlgGainSetting::IDC_GAIN), "1"));
        EXPECT_TRUE(AfxUserClick(dialog.GetDlgItem(CDlgGainSetting::IDC_APPLY)));
        // Typed after the click on Apply, so the level was not yet in its field when the gain of 1
        // was applied.
        EXPECT_TRUE(AfxUserSetText(dialog.GetDlgItem(CDlgGainSetting::IDC_LEVEL), "50"));
        Settle();
        EXPECT_EQ(dialog.GetList().GetItemText(0, 2), "OFF");
        EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(&dialog), "daq_gain")), 3);
        dialog.EndDialog(IDCANCEL);
    });
    dialog.DoModal();
}

}  // namespace
