#include <gtest/gtest.h>

#include "app/AppSystemContext.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/acquisition/DlgDaqRepeatEst.h"
#include "support/MeasuredProjectBuilder.h"
#include "support/ScriptedHost.h"

namespace DlgDaqRepeatEstTest_cpp {

// A test context whose excitation windows are those the windows layer installs in the
// application's system context.
class CWindowsContext : public kvtest::CMeasuredTestContext {
public:
    CWnd* CreateExcitationWindow(CMElement* p, EExcitationWindow nKind, CWnd* pParent, BOOL bEditable) override {
        return Windows().pCreate(p, nKind, pParent, bEditable);
    }
    void ShowExcitationWindow(CWnd* p, BOOL bShow) override { Windows().pShow(p, bShow); }
    void RefreshExcitationWindow(CWnd* p) override { Windows().pRefresh(p); }
    void DestroyExcitationWindow(CWnd* p) override { Windows().pDestroy(p); }
    static CAppSystemContext::CExcitationWindows& Windows() { return CAppSystemContext::Get().ExcitationWindows(); }
};

// The excitation's ShowRepeatEstimate opens the window through the application's system
// context: three agreeing repeats show "Converged" and one graph line per local point; a fourth
// repeat that differs is taken in by the refresh; the window closed by the system clears the
// excitation's slot.
TEST(DlgDaqRepeatEst, TheExcitationOpensItThroughTheSystemContext) {
    CScriptedHost host;
    InstallRepeatEstimateWindow();
    ASSERT_NE(nullptr, CWindowsContext::Windows().pCreate);
    CWindowsContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 2}, {"B", false, 1}});
    auto flat = [](double v) {
        return [v](int, int, int, int, int) { return std::complex<double>(v, 0.0); };
    };
    CExcitation* pExc = nullptr;
    for (int t = 0; t < 3; t++) pExc = builder.AddExcitation(0, 0, 1, flat(100.0));

    CWnd* pWnd = pExc->ShowRepeatEstimate(nullptr, TRUE);
    auto* pDlg = dynamic_cast<CDlgDaqRepeatEst*>(pWnd);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(CString("Converged"), pDlg->GetStatusText());
    EXPECT_EQ(3, pDlg->GetGraph().GetSubsets());
    EXPECT_EQ(3, pDlg->GetGraph().GetPoints());
    EXPECT_EQ(CString("2-LP#1"), pDlg->GetGraph().GetSubsetLabels(2));
    EXPECT_EQ(CString("B"), pDlg->GetResponseName());

    builder.AddExcitation(0, 0, 1, flat(300.0));
    pExc->RefreshRepeatEstimate();
    EXPECT_EQ(CString("Not Converged"), pDlg->GetStatusText());
    EXPECT_EQ(4, pDlg->GetGraph().GetPoints());

    // Cancel hides it; the window the system destroys lets the excitation go.
    pExc->HideRepeatEstimate();
    EXPECT_FALSE(pDlg->IsWindowVisible());
    pDlg->DestroyWindow();
    EXPECT_EQ(nullptr, pExc->GetRepeatEstimate());
}

}  // namespace DlgDaqRepeatEstTest_cpp

// A zoom the user drags in one repeat window's graph is kept for all of them: another window
// takes it when it is shown and when its graph is drawn again; undoing it in one window undoes it
// in the next one drawn.
TEST(DlgDaqRepeatEst, AZoomInOneGraphIsSharedByTheOthers) {
    using namespace DlgDaqRepeatEstTest_cpp;
    CScriptedHost host;
    InstallRepeatEstimateWindow();
    CWindowsContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 2}, {"B", false, 1}});
    auto flat = [](double v) {
        return [v](int, int, int, int, int) { return std::complex<double>(v, 0.0); };
    };
    CExcitation* pFirst = nullptr;
    CExcitation* pSecond = nullptr;
    for (int t = 0; t < 3; t++) {
        pFirst = builder.AddExcitation(0, 0, 1, flat(100.0 + t));
        pSecond = builder.AddExcitation(0, 1, 1, flat(50.0 + 5.0 * t));
    }
    auto* pA = dynamic_cast<CDlgDaqRepeatEst*>(pFirst->ShowRepeatEstimate(nullptr, TRUE));
    auto* pB = dynamic_cast<CDlgDaqRepeatEst*>(pSecond->ShowRepeatEstimate(nullptr, FALSE));
    ASSERT_NE(nullptr, pA);
    ASSERT_NE(nullptr, pB);
    ASSERT_NE(pA, pB);
    CPego& a = pA->GetGraph();
    CPego& b = pB->GetGraph();
    EXPECT_TRUE(a.GetAllowZooming());
    EXPECT_EQ(0, b.GetZoomMode());

    // The user drags a band over the upper half of A's plot.
    CRect rc;
    a.GetClientRect(&rc);
    const CRect plot = a.GetModel()->GetPlotRect(rc);
    ASSERT_GT(plot.Height(), 20);
    auto at = [](int x, int y) { return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y)); };
    const int x = plot.left + plot.Width() / 3, yTop = plot.top + 2, yMid = plot.top + plot.Height() / 2;
    a.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at(x, yTop));
    a.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, at(x + 30, yMid));
    a.SendMessage(WM_LBUTTONUP, 0, at(x + 30, yMid));
    ASSERT_EQ(3, a.GetZoomMode());
    const double dMin = a.GetZoomMinY(), dMax = a.GetZoomMaxY();
    EXPECT_LT(dMin, dMax);
    EXPECT_EQ(0, b.GetZoomMode()) << "a hidden window takes the zoom when it is shown";

    pSecond->ShowRepeatEstimate(nullptr, TRUE);
    ASSERT_TRUE(pB->IsWindowVisible());
    EXPECT_EQ(3, b.GetZoomMode());
    EXPECT_EQ(dMin, b.GetZoomMinY());
    EXPECT_EQ(dMax, b.GetZoomMaxY());

    // Undone in A; B takes that when its graph is drawn again after a new repeat.
    a.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, at(x, yTop));
    EXPECT_EQ(0, a.GetZoomMode());
    EXPECT_EQ(3, b.GetZoomMode());
    builder.AddExcitation(0, 1, 1, flat(70.0));
    pSecond->RefreshRepeatEstimate();
    EXPECT_EQ(4, b.GetPoints());
    EXPECT_EQ(0, b.GetZoomMode());

    pA->DestroyWindow();
    pB->DestroyWindow();
}
