// The windows that review measurements under the Qt host (screenshots): the experiment data
// management of an ER experiment with its ER comparison, and the loading-point comparison of an
// excitation in difference mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <complex>

#include "QtTestSupport.h"
#include "app/AppSystemContext.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/dialogs/DlgCompareLP.h"
#include "expsea/dialogs/DlgExpErComp.h"
#include "measure/dialogs/sheets/DlgExpDataManagement.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/UserInput.h"
#include "support/MeasuredProjectBuilder.h"

using namespace kvqttest;

namespace ReviewWindowsHostTest_cpp {

// The project's bands; the command log stays out of any project an earlier test left open.
struct CBandsContext : expseatest::CContext {
    // Null until the test points it at its own band manager; the context only hands the pointer
    // on, so the manager must outlive its use here.
    COctaveManager* bands = nullptr;
    COctaveManager* GetProjectBands() override { return bands; }
    void AddCommandLogV(int, int, va_list) override {}
};

// Routes the three window calls of an excitation to the function table that CAppSystemContext
// holds. Creation returns null while no create function is set; showing and destroying call
// straight through, so they need a filled table.
class CWindowsContext : public kvtest::CMeasuredTestContext {
public:
    CWnd* CreateExcitationWindow(CMElement* p, EExcitationWindow nKind, CWnd* pParent, BOOL bEditable) override {
        return Windows().pCreate ? Windows().pCreate(p, nKind, pParent, bEditable) : nullptr;
    }
    void ShowExcitationWindow(CWnd* p, BOOL bShow) override { Windows().pShow(p, bShow); }
    void DestroyExcitationWindow(CWnd* p) override { Windows().pDestroy(p); }
    static CAppSystemContext::CExcitationWindows& Windows() { return CAppSystemContext::Get().ExcitationWindows(); }
};

}  // namespace ReviewWindowsHostTest_cpp

using namespace ReviewWindowsHostTest_cpp;

// Builds one experiment with three runs, opens its data management window, and from there opens
// the ER comparison by its button, as a user would. Both windows are reached through their own
// static accessors, and closing the first must also end the second.
TEST(QtReviewWindows, DataManagementWithErComparison) {
    CBandsContext context;
    COctaveManager bands;
    // Eight band centres, matching the eight values that the loop below gives to each run.
    expseatest::SetBands(bands, {250.0, 315.0, 400.0, 500.0, 630.0, 800.0, 1000.0, 1250.0});
    context.bands = &bands;
    for (const char* n : {"Deck", "Panel"}) context.names.Add(n);
    expseatest::Ref<CMElement> project(new CMElement("Project", nullptr, 0));
    auto* daq = new CHSEADaqData(project.get(), &bands);
    // The table gets "Deck-F" and "Panel-F", while the context's names and the experiment itself
    // use the plain "Deck" and "Panel".
    for (const char* n : {"Deck", "Panel"}) daq->GetSubsystemTable()->Add(CString(n) + "-F");
    project->AddChild(daq);
    context.project = project.get();
    context.expData = daq;
    CHSEAExpSet* pSet = daq->CreateExpSet("Deck");
    ASSERT_NE(pSet, nullptr);
    CHSEAExp* er = expseatest::AddExp(pSet, 72, "Deck", "Panel");
    // One entry per run: the size of that run's ripple around the common slope. The first run has
    // none, so the runs differ and their comparison has something to draw.
    const double shift[] = {0.0, 0.7, 1.3};
    for (double d : shift) {
        std::vector<double> values;
        // The level falls by 1 dB per band, and d adds a sine ripple in dB. With d = 0, band 0
        // gives 0.05 and band 1 gives about 0.0397; with d = 1.3, band 1 gives about 0.0511. At k
        // = 0 the sine is zero, so the three runs start equal.
        for (int k = 0; k < 8; k++) values.push_back(0.05 * std::pow(10.0, (d * std::sin(k) - k) / 10.0));
        CDAQExperiment* pRun = expseatest::AddRun(er, values, {}, values);
        pRun->SetInfoFields("tapping on the deck", "hammer", "operator", "");
    }
    // Two measurements in use: the pair difference is shown.
    static_cast<CDAQExperiment*>(er->GetChild(2))->SetEnabled(FALSE);

    CDlgExpDataManagement* pDlg = CDlgExpDataManagement::OpenModeless(er, nullptr);
    ASSERT_NE(pDlg, nullptr);
    ASSERT_TRUE(AfxUserSelect(&pDlg->GetList(), 1));
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pDlg), "experiment_data_management")), 3);
    // The button opens the comparison as a single instance, which is why the next line asks the
    // class for it instead of receiving a pointer.
    ASSERT_TRUE(AfxUserClick(pDlg->GetDlgItem(CDlgExpDataManagement::IDC_ER_COMPARISON)));
    CDlgExpErComp* pEr = CDlgExpErComp::GetInstance();
    ASSERT_NE(pEr, nullptr);
    pEr->Highlight(1);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pEr), "experiment_er_comparison")), 3);
    // Only the data management window is closed here; the comparison has to go with it, which the
    // null instance on the next line proves.
    CDlgExpDataManagement::CloseInstance();
    EXPECT_EQ(CDlgExpErComp::GetInstance(), nullptr);
    Settle();
}

TEST(QtReviewWindows, LoadingPointComparisonInDifferenceMode) {
    // Comes before OpenComparison because CWindowsContext yields a null window while the table has
    // no create function, and the cast below would then fail the test.
    InstallCompareLPWindow();
    CWindowsContext context;
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"Deck", false, 4}, {"Panel", false, 3}}, 1024, 4096.0f);
    // Each triple is centre, lower and upper limit. The upper limit of one band is the lower limit
    // of the next (561, 707, 891, 1122), so the bands leave no gap.
    b.SetBands(0, {{500.0, 446.0, 561.0}, {630.0, 561.0, 707.0}, {800.0, 707.0, 891.0}, {1000.0, 891.0, 1122.0},
                   {1250.0, 1122.0, 1414.0}});
    b.SetRange(500.0, 1250.0);
    // The level depends on k, rises by 40 % of the base per step of l, and swings by 30 % with n.
    // For k = 1, l = 2, n = 0 it is 0.3 * 1.8 * 1.0 = 0.54. The imaginary part stays zero.
    CExcitation* pExc = b.AddExcitation(0, 1, 2, [](int, int, int k, int l, int n) {
        const double level = (k == 0 ? 1.0 : 0.3) * (1.0 + 0.4 * l) * (1.0 + 0.3 * std::sin(0.01 * n * (l + 1)));
        return std::complex<double>(level, 0.0);
    });
    // OpenComparison gives a general window; the dynamic cast checks that it is the comparison
    // dialog before its own methods are used.
    auto* pDlg = dynamic_cast<CDlgCompareLP*>(pExc->OpenComparison(nullptr));
    ASSERT_NE(pDlg, nullptr);
    pDlg->SetDifferenceMode(TRUE);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pDlg), "loading_point_comparison_difference")), 3);
    pExc->CloseComparison();
    Settle();
}

// A plate excited with a room responding, on the screen: the room's pressures against an axis of
// their own at the right.
TEST(QtReviewWindows, LoadingPointComparisonOfAPlateAndARoom) {
    InstallCompareLPWindow();
    CWindowsContext context;
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"Deck", false, 3}, {"Room", true, 2}}, 1024, 4096.0f);
    b.SetBands(0, {{500.0, 446.0, 561.0}, {630.0, 561.0, 707.0}, {800.0, 707.0, 891.0}, {1000.0, 891.0, 1122.0},
                   {1250.0, 1122.0, 1414.0}});
    b.SetRange(500.0, 1250.0);
    // Same shape as in the difference test, but k = 1 is forty times k = 0: at l = 1, n = 0 the
    // levels are 56 and 1.4. On one shared axis the smaller curves would lie flat near zero.
    CExcitation* pExc = b.AddExcitation(0, 0, 1, [](int, int, int k, int l, int n) {
        const double level = (k == 0 ? 1.0 : 40.0) * (1.0 + 0.4 * l) * (1.0 + 0.3 * std::sin(0.01 * n * (l + 1)));
        return std::complex<double>(level, 0.0);
    });
    auto* pDlg = dynamic_cast<CDlgCompareLP*>(pExc->OpenComparison(nullptr));
    ASSERT_NE(pDlg, nullptr);
    // The right axis carries this label because the second subsystem is the room; its pressures do
    // not share a unit with the plate.
    EXPECT_EQ(pDlg->GetGraph().GetRYAxisLabel(), CString("Pressure, Pa"));
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(pDlg), "loading_point_comparison_plate_room")), 3);
    pExc->CloseComparison();
    Settle();
}
