// The measurement window when some of its projects are released: the tree view lets every side
// window and panel go before the release and starts again with the projects kept; the decay-rate
// window follows the excitation the tree moves to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expsea/dialogs/DlgCompareLP.h"
#include "expsea/dialogs/DlgDecayRatioMethod.h"
#include "measure/DAQOptions.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpAcquisition.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "expsea/SEAProject.h"
#include "measure/dialogs/acquisition/FormProgress.h"
#include "measure/dialogs/review/DlgDaqDataCheck.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/review/GraphView.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiDefs.h"
#include "platform/ui/View.h"
#include "support/MeasuredProjectBuilder.h"
#include "support/ScriptedHost.h"

namespace ExpWindowCloseTest_cpp {

// The runs in one measurement window: the document (kept by the caller), a frame and its tree
// view, which is returned.
CExpTreeView* OpenTreeWindow(CWnd& frame, CExpDoc* pDoc, const std::vector<CDAQExperiment*>& runs) {
    pDoc->m_bAutoDelete = FALSE;
    pDoc->SetIdle(1);
    pDoc->SetProjects(runs);
    EXPECT_TRUE(frame.CreateEx(0, nullptr, "DAQSystem", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    auto* pView = new CExpTreeView;
    CCreateContext cc;
    cc.m_pCurrentDoc = pDoc;
    EXPECT_TRUE(pView->Create(nullptr, "tree", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 600), &frame, 59648, &cc));
    pView->OnInitialUpdate();
    return pView;
}

// Two measured pairs (CD pairs unless another type is given) in one measurement window: the
// document, a frame and its tree view.
struct CTwoProjectWindow {
    CScriptedHost host;
    kvtest::CMeasuredTestContext context;
    int nType;
    kvtest::CMeasuredProjectBuilder a{context, nType, {{"A", false, 1}, {"B", false, 1}}};
    kvtest::CMeasuredProjectBuilder b{context, nType, {{"C", false, 1}, {"D", false, 1}}};
    kvtest::Released exp1{nullptr}, exp2{nullptr};
    CExpDoc* pDoc = new CExpDoc;
    CExpDoc::CHooks saved = CExpDoc::Hooks();
    CWnd frame;
    CExpTreeView* pView = nullptr;

    explicit CTwoProjectWindow(int nExpType = 25) : nType(nExpType) {
        for (auto* pBuilder : {&a, &b}) {
            pBuilder->AddExcitation(0, 0, 1, kvtest::Flat());
            pBuilder->AddExcitation(1, 0, 1, kvtest::Flat());
        }
        exp1.p = kvtest::LoadedExperiment(a);
        exp2.p = kvtest::LoadedExperiment(b);
        pView = OpenTreeWindow(frame, pDoc, {First(), Second()});
    }
    ~CTwoProjectWindow() {
        frame.DestroyWindow();
        CExpDoc::Hooks() = saved;
        delete pDoc;
        for (CDAQExperiment* p : {First(), Second()}) p->ReleaseProject();
    }
    CDAQExperiment* First() const { return static_cast<CDAQExperiment*>(exp1.p); }
    CDAQExperiment* Second() const { return static_cast<CDAQExperiment*>(exp2.p); }
    std::vector<std::string> TopItems() {
        std::vector<std::string> names;
        CTreeCtrl& tree = pView->GetTreeCtrl();
        for (HTREEITEM h = tree.GetRootItem(); h; h = tree.GetNextSiblingItem(h)) names.push_back(tree.GetItemText(h).GetString());
        return names;
    }
};

CExpProject* ProjectOf(CDAQExperiment* p) { return static_cast<CExpProject*>(p->GetProject()); }

std::vector<int>& Chosen() {
    static std::vector<int> chosen;
    return chosen;
}

}  // namespace ExpWindowCloseTest_cpp

using namespace ExpWindowCloseTest_cpp;

// The second project is released while the decay window shows its excitation, the data-check
// window and the progress panel are open and the acquisition index is past the first
// excitation: afterwards none of them is left, the index is 0, and the tree shows the first
// project again.
TEST(ExpWindowClose, ReleasingOneProjectLetsEverySideWindowOfItGo) {
    CTwoProjectWindow w;
    CExcitation* pGone = ProjectOf(w.Second())->GetExcitation(0);
    ASSERT_NE(nullptr, pGone);
    w.pView->SelectElement(pGone);
    ASSERT_NE(nullptr, w.pView->OpenDecayWindow());
    ASSERT_EQ(pGone, w.pView->GetDecayWindow()->GetExcitation());
    w.pView->SendMessage(WM_COMMAND, CExpTreeView::kCmdDataCheck, 0);
    ASSERT_NE(nullptr, CDlgDaqDataCheck::GetInstance());
    w.pView->GetProgressPanel()->ShowWindow(SW_SHOW);
    if (CExpAcquisition* pAcq = w.pView->GetAcquisition()) pAcq->SetIndex(1);

    CExpDoc::Hooks().pSelectItems = [](UINT, const std::vector<CString>&, std::vector<int>& chosen) -> INT_PTR {
        chosen = Chosen();
        return IDOK;
    };
    Chosen() = {1};
    w.host.AnswerMessageBox(IDNO);  // no SEA parameters now
    w.host.AnswerMessageBox(IDNO);  // no data management
    // The test's project has no experimental SEA data, which applying the measurement reports.
    w.host.AnswerMessageBox("experimental SEA data", IDOK);
    EXPECT_FALSE(w.pDoc->CanCloseFrame(nullptr));
    ASSERT_EQ(1, w.pDoc->GetProjectCount());
    EXPECT_EQ(nullptr, w.Second()->GetProject());

    EXPECT_EQ(nullptr, w.pView->GetDecayWindow());
    EXPECT_EQ(nullptr, CDlgDaqDataCheck::GetInstance());
    EXPECT_FALSE(w.pView->GetProgressPanel()->IsWindowVisible());
    EXPECT_EQ(nullptr, w.pView->GetGraphPanel()->GetElement());
    EXPECT_EQ(0, w.pView->GetAcquisitionIndex());
    if (CExpAcquisition* pAcq = w.pView->GetAcquisition()) EXPECT_EQ(0, pAcq->GetIndex());
    // The initial update ran again: the tree holds the first project, selected.
    EXPECT_EQ(std::vector<std::string>{std::string(ProjectOf(w.First())->GetName().GetString())}, w.TopItems());
    EXPECT_EQ(ProjectOf(w.First()), w.pView->GetSelectedElement());
}

// With the decay window open, moving through the tree with the keys switches it to the
// excitation the tree arrives at; an update naming an excitation does the same.
TEST(ExpWindowClose, TheDecayWindowFollowsTheArrowKeys) {
    CTwoProjectWindow w;
    CExcitation* p0 = ProjectOf(w.First())->GetExcitation(0);
    CExcitation* p1 = ProjectOf(w.First())->GetExcitation(1);
    ASSERT_TRUE(p0 && p1);
    w.pView->SelectElement(p0);
    ASSERT_NE(nullptr, w.pView->OpenDecayWindow());
    w.pView->SelectElement(p1);
    w.pView->SendMessage(WM_KEYUP, VK_DOWN, 0);
    EXPECT_EQ(p1, w.pView->GetDecayWindow()->GetExcitation());
    CExcitation* pOther = ProjectOf(w.Second())->GetExcitation(0);
    w.pDoc->UpdateAllViews(nullptr, -1, pOther);
    EXPECT_EQ(pOther, w.pView->GetDecayWindow()->GetExcitation());
}

// The SEA parameters of the window show at once: the new results are selected and expanded.
TEST(ExpWindowClose, NewSEAResultsAreShownExpanded) {
    CTwoProjectWindow w;
    auto pOld = CSEAProject::Hooks().pCalculate;
    CSEAProject::Hooks().pCalculate = [](CSEAProject* p, BOOL, LPCTSTR) -> BOOL {
        p->AddChild(new CSEAParamElement("Energy", p, 7));
        return TRUE;
    };
    CExpDoc::Hooks().pSelectItems = [](UINT, const std::vector<CString>&, std::vector<int>& chosen) -> INT_PTR {
        chosen = {0};
        return IDOK;
    };
    w.pDoc->CalcSEAParameters();
    CSEAProject::Hooks().pCalculate = pOld;
    CSEAProject* pResults = ProjectOf(w.First())->GetSEAProject();
    ASSERT_NE(nullptr, pResults);
    const HTREEITEM hItem = w.pView->GetElementItem(pResults);
    ASSERT_NE(nullptr, hItem);
    EXPECT_EQ(pResults, w.pView->GetSelectedElement());
    EXPECT_NE(0u, w.pView->GetTreeCtrl().GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED);
}

// OK in the loading-point comparison of an excitation closes it and hands the settings of its
// project to the other project of the window (ER runs: the local-point switches too).
TEST(ExpWindowClose, TheComparisonsSwitchesReachTheOtherProject) {
    InstallCompareLPWindow();
    CTwoProjectWindow w(72);
    CExcitation* pExc = ProjectOf(w.First())->GetExcitation(0);
    ASSERT_NE(nullptr, pExc);
    CWnd* pWindow = pExc->OpenComparison(w.pView);
    ASSERT_NE(nullptr, pWindow);
    ASSERT_EQ(1, pExc->IsLPPairUsed(1, 0));
    pExc->SetLPPairUsed(1, 0, 0);  // what the window's check list does after its timer
    w.First()->GetOptions()->HighPassFreq = 35.0;
    ASSERT_EQ(1, w.Second()->GetOptions()->CalcLPOptions.GetCalcLP(0, 0, 1, 0));
    CScriptedHost::Click(*pWindow, IDOK);
    EXPECT_EQ(nullptr, pExc->GetComparison());
    EXPECT_EQ(0, w.Second()->GetOptions()->CalcLPOptions.GetCalcLP(0, 0, 1, 0));
    EXPECT_EQ(1, w.Second()->GetOptions()->CalcLPOptions.GetCalcLP(0, 0, 0, 0));
    EXPECT_EQ(35.0, w.Second()->GetOptions()->HighPassFreq);
}

namespace ExpWindowCloseTest_cpp {

// A CD pair with one excitation measured and one without data sets, an energy-ratio run and an
// IE run, in one measurement window.
struct CDecayWindowRuns {
    CScriptedHost host;
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder cd{context, 25, {{"A", false, 1}, {"B", false, 1}}};
    kvtest::CMeasuredProjectBuilder er{context, 72, {{"C", false, 1}, {"D", false, 1}}};
    kvtest::CMeasuredProjectBuilder ie{context, 29, {{"E", false, 1}, {"F", false, 1}}};
    kvtest::Released runs[3] = {kvtest::Released{nullptr}, kvtest::Released{nullptr}, kvtest::Released{nullptr}};
    CExpDoc* pDoc = new CExpDoc;
    CExpDoc::CHooks saved = CExpDoc::Hooks();
    CWnd frame;
    CExpTreeView* pView = nullptr;

    CDecayWindowRuns() {
        cd.AddExcitation(0, 0, 1, kvtest::Flat());
        cd.AddExcitation(1, 0, 0, kvtest::Flat());
        er.AddExcitation(0, 0, 1, kvtest::Flat());
        ie.AddExcitation(0, 0, 1, kvtest::Flat());
        runs[0].p = kvtest::LoadedExperiment(cd);
        runs[1].p = kvtest::LoadedExperiment(er);
        runs[2].p = kvtest::LoadedExperiment(ie);
        pView = OpenTreeWindow(frame, pDoc, {Run(0), Run(1), Run(2)});
    }
    ~CDecayWindowRuns() {
        frame.DestroyWindow();
        CExpDoc::Hooks() = saved;
        delete pDoc;
        for (int i = 0; i < 3; i++) Run(i)->ReleaseProject();
    }
    CDAQExperiment* Run(int i) const { return static_cast<CDAQExperiment*>(runs[i].p); }
    BOOL Enabled() {
        CTestCmdUI ui;
        ui.m_nID = CExpTreeView::kCmdDecayWindow;
        ui.DoUpdate(pView, FALSE);
        return ui.m_bEnabled;
    }
};

}  // namespace ExpWindowCloseTest_cpp

// Command 2081 is offered on a measured excitation of a CD run only: the decay rates of
// energy-ratio and IE runs are no part of their options, and an excitation without data sets
// has nothing to show.
TEST(ExpWindowClose, TheDecayWindowIsOfferedOnMeasuredExcitationsOfCDRunsOnly) {
    CDecayWindowRuns w;
    struct Case {
        const char* what;
        CExcitation* pExc;
        bool bOffered;
    };
    const Case cases[] = {
        {"CD run, measured", ProjectOf(w.Run(0))->FindExcitation(0, 0), true},
        {"CD run, no data sets", ProjectOf(w.Run(0))->FindExcitation(1, 0), false},
        {"energy-ratio run", ProjectOf(w.Run(1))->FindExcitation(0, 0), false},
        {"IE run", ProjectOf(w.Run(2))->FindExcitation(0, 0), false},
    };
    for (const Case& c : cases) {
        ASSERT_NE(nullptr, c.pExc) << c.what;
        w.pView->SelectElement(c.pExc);
        EXPECT_EQ(c.bOffered, w.Enabled() != FALSE) << c.what;
        w.pView->SendMessage(WM_COMMAND, CExpTreeView::kCmdDecayWindow, 0);
        EXPECT_EQ(c.bOffered, w.pView->GetDecayWindow() != nullptr) << c.what;
        if (CDlgDecayRatioMethod* pWindow = w.pView->GetDecayWindow()) pWindow->OnOK();
    }
}
