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
