// The measurement tree view as the acquisition controller: an impact run on the simulated box
// driven through the view's command, its timers (on a test clock), the interface's messages and
// the progress panel; and the progress panel's button and Cancel.
#include <gtest/gtest.h>

#include "app/AppSystemContext.h"
#include "daq/dialogs/DlgDAQConfig.h"
#include "measure/AcquisitionFixture.h"
#include "measure/ExpAcquisition.h"
#include "measure/ExpDataSet.h"
#include "measure/dialogs/acquisition/DaqRepeatEstList.h"
#include "measure/dialogs/acquisition/DlgDaqRepeatEst.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/acquisition/FormProgress.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/View.h"
#include "support/RunMessages.h"
#include "support/ScriptedHost.h"

namespace ExpTreeViewAcqTest_cpp {

ULONGLONG g_uiNow = 0;

// The measurement window's tree view over the simulated measurement, its excitation windows
// made by the windows layer, the timers on a clock the test moves.
struct ViewFixture : acqtest::CSimMeasurement {
    CWnd frame;
    CExpTreeView* pView = nullptr;
    ViewFixture() {
        InstallRepeatEstimateWindow();
        auto& w = CAppSystemContext::Get().ExcitationWindows();
        context.createWindow = [&w](CMElement* p, EExcitationWindow n, CWnd* pParent, BOOL b) { return w.pCreate(p, n, pParent, b); };
        context.showWindow = [&w](CWnd* p, BOOL b) { w.pShow(p, b); };
        context.refreshWindow = [&w](CWnd* p) { w.pRefresh(p); };
        context.destroyWindow = [&w](CWnd* p) { w.pDestroy(p); };
        g_uiNow = 0;
        AfxSetUiClock([] { return g_uiNow; });
        doc.SetIdle(1);  // an opened measurement: no configuration at the initial update
        doc.m_bAutoDelete = FALSE;  // the fixture keeps the document
        EXPECT_TRUE(frame.CreateEx(0, nullptr, "DAQSystem", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
        pView = new CExpTreeView;
        CCreateContext cc;
        cc.m_pCurrentDoc = &doc;
        EXPECT_TRUE(pView->Create(nullptr, "tree", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 600), &frame, 59648, &cc));
        pView->OnInitialUpdate();
    }
    ~ViewFixture() {
        frame.DestroyWindow();  // the view goes with it
        AfxSetUiClock(nullptr);
        for (int i = 0; Project() && i < Project()->GetChildCount(); i++)
            if (auto* pExc = dynamic_cast<CExcitation*>(Project()->GetChild(i)))
                if (CWnd* p = pExc->GetRepeatEstimate()) p->DestroyWindow();
    }
    // Handles the window's messages one at a time, asking done after each, so that a test sees
    // every state the panel passes through even when the box's notices arrive together (a loaded
    // machine); the test clock runs 500 ms whenever the queue is empty.
    bool Run(const std::function<bool()>& done) {
        return kvtest::RunMessagesUntil(done, [this] {
            g_uiNow += 500;
            clock->Set(clock->Now() + 500);
        });
    }
};

// Command 2013 on the project runs both impact excitations of plate A to three converged taps
// each: the panel shows during the run with the tap count and the status, the list window holds
// the project's estimate, and afterwards the panel is hidden and the measurement saved.
TEST(ExpTreeViewAcquisition, ImpactRunThroughTheView) {
    ViewFixture f;
    CFormProgress* pPanel = f.pView->GetProgressPanel();
    ASSERT_NE(nullptr, pPanel);
    EXPECT_FALSE(pPanel->IsWindowVisible());
    f.pView->SelectElement(f.Project());
    f.pView->SendMessage(WM_COMMAND, CExpTreeView::kCmdStart, 0);
    EXPECT_TRUE(pPanel->IsWindowVisible());
    ASSERT_NE(nullptr, CDaqRepeatEstList::Get());
    EXPECT_EQ(1, CDaqRepeatEstList::Get()->GetCount());
    CString strSeen;
    ASSERT_TRUE(f.Run([&] {
        if (strSeen.IsEmpty() && pPanel->GetLine(1).Find("Tapping #2") == 0) strSeen = pPanel->GetLine(0);
        return f.doc.IsIdle() == 1;
    }));
    EXPECT_EQ(f.Project()->GetExcitation(0)->GetName(), strSeen);
    EXPECT_EQ(3, f.Project()->GetExcitation(0)->GetDataSetCount());
    EXPECT_EQ(3, f.Project()->GetExcitation(1)->GetDataSetCount());
    EXPECT_FALSE(pPanel->IsWindowVisible());
    EXPECT_FALSE(f.doc.IsModified());
    CDaqRepeatEstList* pList = CDaqRepeatEstList::Get();
    ASSERT_NE(nullptr, pList);
    ASSERT_NE(nullptr, pList->GetWindow(0));
    EXPECT_TRUE(pList->GetWindow(0)->IsConverged());
    EXPECT_EQ(CString("B"), pList->GetList().GetItemText(0, 0));
    EXPECT_GE(f.pView->GetAcquisitionIndex(), 2);
}

// After the run: the list follows the acquisition index (the new window takes the old one's
// place and visibility), its OK message hides a window, command 2593 outside a run shows the
// current excitation's window in place of the one shown before, and closing the list hides its
// windows.
TEST(ExpTreeViewAcquisition, RepeatEstimateWindows) {
    ViewFixture f;
    f.pView->SelectElement(f.Project());
    f.pView->SendMessage(WM_COMMAND, CExpTreeView::kCmdStart, 0);
    ASSERT_TRUE(f.Run([&] { return f.doc.IsIdle() == 1; }));
    CDaqRepeatEstList* pList = CDaqRepeatEstList::Get();
    ASSERT_NE(nullptr, pList);
    CExcitation* p0 = f.Project()->GetExcitation(0);
    CExcitation* p1 = f.Project()->GetExcitation(1);
    pList->Refresh(0);
    CDlgDaqRepeatEst* w0 = pList->GetWindow(0);
    ASSERT_EQ(p0->GetRepeatEstimate(), w0);
    w0->SetWindowPos(nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    w0->ShowWindow(SW_SHOW);
    pList->Refresh(1);
    CDlgDaqRepeatEst* w1 = pList->GetWindow(0);
    ASSERT_EQ(p1->GetRepeatEstimate(), w1);
    EXPECT_TRUE(w1->IsWindowVisible());
    EXPECT_FALSE(w0->IsWindowVisible());
    CRect rc;
    w1->GetWindowRect(&rc);
    EXPECT_EQ(CPoint(300, 200), rc.TopLeft());
    pList->SendMessage(CDlgDaqRepeatEst::WM_REPEAT_ESTIMATE, CDlgDaqRepeatEst::kHide, reinterpret_cast<LPARAM>(p1));
    EXPECT_FALSE(w1->IsWindowVisible());

    f.pView->SelectElement(p0);
    f.pView->SendMessage(WM_COMMAND, CExpTreeView::kCmdRepeatEstimates, 0);
    EXPECT_TRUE(w0->IsWindowVisible());
    f.pView->SelectElement(p1);
    f.pView->SendMessage(WM_COMMAND, CExpTreeView::kCmdRepeatEstimates, 0);
    EXPECT_TRUE(w1->IsWindowVisible());
    EXPECT_FALSE(w0->IsWindowVisible());
    CDaqRepeatEstList::Close();
    EXPECT_EQ(nullptr, CDaqRepeatEstList::Get());
    EXPECT_FALSE(w1->IsWindowVisible());
}

// The acquisition settings (2023) reach the measured projects: the dialog fills one settings
// object (the record values, the hammer's sensor and channel) that the project takes, the sensor
// and channel that the force records are made from too. A dialog that writes nothing changes
// nothing.
TEST(ExpTreeViewAcquisition, SettingsReachTheProjects) {
    ViewFixture f;
    CExpProject* pProject = f.Project();
    pProject->m_strSourceSensor = "";
    pProject->m_nSourceChannel = -1;
    pProject->m_nRepeatCount = 4;
    pProject->m_fSamplingRate = 0.0f;
    f.pHost->OnDialog(CDlgDAQConfig2::IDD, [](CWnd& dlg) {
        auto& config = static_cast<CDlgDAQConfigBase&>(dlg);
        ASSERT_EQ(config.m_Projects.size(), 1u);
        EXPECT_EQ(config.m_Projects[0]->GetDaqSettings().nRepeatCount, 4);
        config.EndDialog(IDCANCEL);
    });
    f.pView->SendMessage(WM_COMMAND, CExpTreeView::kCmdAcquisitionConfig, 0);
    EXPECT_EQ(pProject->m_nSourceChannel, -1);
    EXPECT_EQ(pProject->m_nRepeatCount, 4);
    f.pHost->OnDialog(CDlgDAQConfig2::IDD, [](CWnd& dlg) {
        auto& config = static_cast<CDlgDAQConfigBase&>(dlg);
        ASSERT_EQ(config.m_Projects.size(), 1u);
        IDaqMeasuredProject& project = *config.m_Projects[0];
        CDaqProjectSettings settings = project.GetDaqSettings();
        settings.fSamplingRate = 12800.0f;
        settings.nRepeatCount = 3;
        settings.strExcitationSensor = "HAMMER";
        settings.nExcitationChannel = 0;
        project.SetDaqSettings(settings);
        config.EndDialog(IDOK);
    });
    f.pView->SendMessage(WM_COMMAND, CExpTreeView::kCmdAcquisitionConfig, 0);
    EXPECT_EQ(pProject->m_strSourceSensor, CString("HAMMER"));
    EXPECT_EQ(pProject->m_nSourceChannel, 0);
    EXPECT_EQ(pProject->m_nRepeatCount, 3);
    EXPECT_EQ(pProject->m_fSamplingRate, 12800.0f);
}

// The panel's button sends its face's action once; Cancel sends the abort and leaves the panel.
TEST(ExpTreeViewAcquisition, ProgressPanelButtonAndCancel) {
    CScriptedHost host;
    struct COwner : CWnd {
        std::vector<WPARAM> got;
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
            if (message == CFormProgress::kMsgProgress) {
                got.push_back(wParam);
                return 0;
            }
            return CWnd::WindowProc(message, wParam, lParam);
        }
    } owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, "owner", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
    CFormProgress panel(&owner);
    ASSERT_TRUE(panel.CreatePanel());
    panel.ShowWindow(SW_SHOW);
    panel.ShowNext(TRUE, TRUE);
    CScriptedHost::Click(panel, CFormProgress::IDC_BUTTON);
    EXPECT_FALSE(panel.GetDlgItem(CFormProgress::IDC_BUTTON)->IsWindowEnabled());
    panel.ShowTrigger(TRUE, TRUE);
    CScriptedHost::Click(panel, CFormProgress::IDC_BUTTON);
    panel.SendMessage(WM_COMMAND, IDCANCEL, 0);
    EXPECT_EQ((std::vector<WPARAM>{CFormProgress::kNext, CFormProgress::kTrigger, CFormProgress::kAbort}), owner.got);
    EXPECT_TRUE(panel.IsWindowVisible());
    panel.SetStatusWait();
    EXPECT_EQ(CString("<< Wait >>"), panel.GetLine(2));
    panel.DestroyWindow();
    owner.DestroyWindow();
}

}  // namespace ExpTreeViewAcqTest_cpp
