// The measurement window on the screen during an impact run on the simulated acquisition box:
// the progress panel with the tap and status lines and the repeat-estimate list below it
// (screenshot).
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "measure/AcquisitionFixture.h"
#include "measure/ExpAcquisition.h"
#include "measure/dialogs/acquisition/DaqRepeatEstList.h"
#include "measure/dialogs/acquisition/DlgDaqRepeatEst.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/acquisition/FormProgress.h"

using namespace kvqttest;

TEST(QtMeasurementWindowHost, ImpactRunShowsTheProgressPanelAndTheRepeatEstimates) {
    SetAutoCheckSetting(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    auto* doc = NewExampleProject((dir.path() + "/Acquisition.orv").toStdString());
    ASSERT_NE(doc, nullptr);
    doc->GetProject()->AddChild(new CHSEADaqData(doc->GetProject(), nullptr));

    // Many required taps, so that the run is still going when the picture is taken.
    acqtest::CSimMeasurement sim(1000, false);
    InstallRepeatEstimateWindow();  // as main() does
    auto& windows = CAppSystemContext::Get().ExcitationWindows();
    sim.context.createWindow = [&windows](CMElement* p, EExcitationWindow n, CWnd* pParent, BOOL b) {
        return windows.pCreate(p, n, pParent, b);
    };
    sim.context.showWindow = [&windows](CWnd* p, BOOL b) { windows.pShow(p, b); };
    sim.context.refreshWindow = [&windows](CWnd* p) { windows.pRefresh(p); };
    sim.context.destroyWindow = [&windows](CWnd* p) { windows.pDestroy(p); };
    CFrameWnd* expFrame = doc->OpenDAQWindow(sim.pExp, 2);
    auto* pFrame = dynamic_cast<CExpFrame*>(expFrame);
    ASSERT_NE(pFrame, nullptr);
    CExpTreeView* tree = pFrame->GetTreeView();
    CExpDoc* expDoc = tree->GetDocument();
    expDoc->ConnectAcquisition();
    ASSERT_NE(nullptr, expDoc->GetDAQInterface(FALSE));
    expFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    Settle();

    auto* project = static_cast<CExpProject*>(sim.pExp->GetProject());
    tree->SelectElement(project);
    tree->SendMessage(WM_COMMAND, CExpTreeView::kCmdStart, 0);
    CFormProgress* panel = tree->GetProgressPanel();
    ASSERT_TRUE(panel->IsWindowVisible());
    ASSERT_TRUE(WaitUntil(
        [&] {
            AfxPumpMessages();
            return project->GetExcitation(0)->GetDataSetCount() >= 3;
        },
        20000));
    EXPECT_EQ(0, panel->GetLine(1).Find("Tapping #"));
    CDaqRepeatEstList* list = CDaqRepeatEstList::Get();
    ASSERT_NE(list, nullptr);
    expFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    Settle();
    EXPECT_TRUE(expFrame->IsWindowVisible());
    // The panel and the list over the window, the list below the panel.
    CRect rcFrame;
    frame->GetWindowRect(&rcFrame);
    panel->SetWindowPos(nullptr, rcFrame.left + 320, rcFrame.top + 120, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    CRect rcPanel;
    panel->GetWindowRect(&rcPanel);
    list->SetWindowPos(nullptr, rcPanel.left, rcPanel.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    list->ShowWindow(SW_SHOW);
    EXPECT_EQ(1, list->GetList().GetItemCount());
    Settle();
    EXPECT_GT(DistinctColours(Screenshot(top, "kelvor2_acquisition_run")), 3);

    // Cancel in the panel stops the run.
    panel->SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ(1, expDoc->IsIdle());
    EXPECT_FALSE(panel->IsWindowVisible());
    // The window goes without the closing questions.
    expDoc->SetModifiedFlag(FALSE);
    expDoc->OnCloseDocument();
    Settle();
    doc->SetModifiedFlag(FALSE);
}

// The panel is wide enough for its longest lines in its large font: the sampling time of a
// continuous record and the stopping status are not cut at its right edge.
TEST(QtMeasurementWindowHost, ProgressPanelLinesFitThePanel) {
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    CFormProgress panel(frame);
    ASSERT_TRUE(panel.CreatePanel());
    CRect rc;
    panel.GetClientRect(&rc);
    CClientDC dc(&panel);
    CFont font;
    font.CreatePointFont(230, "Arial Black", &dc);
    CFont* pOld = dc.SelectObject(&font);
    for (const char* text : {"Sampling time 12.8 sec", "<< Stopping... >>", "FLOOR-L - LP#12"})
        EXPECT_LE(30 + dc.GetTextExtent(text).cx, rc.Width()) << text;
    dc.SelectObject(pOld);
    panel.DestroyWindow();
}
