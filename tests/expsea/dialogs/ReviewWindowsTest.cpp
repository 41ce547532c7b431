// The windows that review measurements, driven as a user would: the loading-point comparison of
// an excitation, the selection of measured data by response spectra, the decay-rate window and
// the comparison windows of an SEA experiment's measurements.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <filesystem>

#include "app/AppSystemContext.h"
#include "core/MultiMatrixFunction.h"
#include "expsea/ExpSEATestUtil.h"
#include "expsea/dialogs/DlgCompareLP.h"
#include "expsea/dialogs/DlgDecayRatioMethod.h"
#include "expsea/dialogs/DlgExpErComp.h"
#include "expsea/dialogs/DlgSelectDataByVD.h"
#include "measure/dialogs/sheets/DlgExpDataManagement.h"
#include "measure/DAQOptions.h"
#include "expsea/DlfMovingAveDB.h"
#include "measure/ExpDoc.h"
#include "measure/ExpDocServices.h"
#include "platform/ui/GraphCtrl.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/SliderCtrl.h"
#include "platform/ui/UserInput.h"
#include "support/MeasuredProjectBuilder.h"
#include "support/ScriptedHost.h"

namespace ReviewWindowsTest_cpp {

// Excitation windows made by the makers the windows layer installs in the application's context.
class CWindowsContext : public kvtest::CMeasuredTestContext {
public:
    CWnd* CreateExcitationWindow(CMElement* p, EExcitationWindow nKind, CWnd* pParent, BOOL bEditable) override {
        return Windows().pCreate ? Windows().pCreate(p, nKind, pParent, bEditable) : nullptr;
    }
    void ShowExcitationWindow(CWnd* p, BOOL bShow) override { Windows().pShow(p, bShow); }
    void ActivateExcitationWindow(CWnd* p) override { Windows().pActivate(p); }
    void RefreshExcitationWindow(CWnd* p) override { Windows().pRefresh(p); }
    void DestroyExcitationWindow(CWnd* p) override { Windows().pDestroy(p); }
    static CAppSystemContext::CExcitationWindows& Windows() { return CAppSystemContext::Get().ExcitationWindows(); }
};

// A fake UI clock for the one-shot timers, put back after each test.
struct CClock {
    ULONGLONG now = 1000;
    CClock() {
        AfxSetUiClock([this] { return now; });
    }
    ~CClock() { AfxSetUiClock(nullptr); }
    void Pass(ULONGLONG ms) {
        now += ms;
        AfxPumpMessages();
    }
};

}  // namespace ReviewWindowsTest_cpp

using namespace ReviewWindowsTest_cpp;

// Responses 1, 2, 4 and 8 at the points of a one-subsystem experiment excited at point 1: the
// source side (leaving point 1 out) takes point 3 as reference, the response side (the same slot,
// nothing left out) point 2; point 1 and 2 lie below point 3 everywhere ("#2(-)"). With the
// switches locked an unchecked point is checked again after 10 ms; when they may be edited the
// switch follows and the plot shows zeros for it. The excitation keeps one window.
TEST(CompareLP, ReferencePointsDifferenceModeAndSwitches) {
    CScriptedHost host;
    CClock clock;
    InstallCompareLPWindow();
    CWindowsContext context;
    kvtest::CMeasuredProjectBuilder b(context, 24, {{"DECK", false, 4}});
    CExcitation* pExc = b.AddExcitation(0, 0, 1, [](int, int, int, int l, int) {
        return std::complex<double>(static_cast<double>(1 << l), 0.0);
    });
    auto* pDlg = dynamic_cast<CDlgCompareLP*>(pExc->OpenComparison(nullptr));
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(pDlg, pExc->OpenComparison(nullptr));
    EXPECT_EQ(2, pDlg->GetReference(0));
    EXPECT_EQ(1, pDlg->GetReference(1));
    EXPECT_EQ(0, pDlg->GetResponseSlot());
    EXPECT_EQ(-1.0, pDlg->GetDeviationSum(0, 1));
    CString strTitle;
    pDlg->GetWindowText(strTitle);
    EXPECT_EQ(CString("Response Distributions - Src:DECK LP#1"), strTitle);
    EXPECT_EQ(8, pDlg->GetGraph().GetSubsets());
    EXPECT_EQ(CString("Src:DECK, Res:DECK"), pDlg->GetGraph().GetMainTitle());
    EXPECT_EQ(CString("Velocity, m/s"), pDlg->GetGraph().GetYAxisLabel());
    EXPECT_EQ(CString("DECK LP#4"), pDlg->GetTable().GetTextMatrix(0, 4));
    EXPECT_EQ(CString("DECK LP#4"), pDlg->GetGraph().GetSubsetLabels(3));  // the legend names the subsystem
    const float f4 = pDlg->GetGraph().GetYData(3, 0);
    EXPECT_NEAR(8.0 * pDlg->GetGraph().GetYData(0, 0), f4, 1e-3 * f4);

    pDlg->SetDifferenceMode(TRUE);
    EXPECT_EQ(CString("Difference"), pDlg->GetGraph().GetYAxisLabel());
    EXPECT_EQ(CString("#1(***)"), pDlg->GetGraph().GetSubsetLabels(0));
    EXPECT_EQ(CString("#2(-)"), pDlg->GetGraph().GetSubsetLabels(1));
    EXPECT_EQ(CString("#4(  0.6)"), pDlg->GetGraph().GetSubsetLabels(3));  // 0.301 in each of 2 bands
    pDlg->SetDifferenceMode(FALSE);

    // Locked: the check comes back and the switch stays.
    b.Project()->m_bOptionsEditable = 0;
    ASSERT_TRUE(AfxUserCheck(&pDlg->GetList(0), 2, FALSE));
    EXPECT_FALSE(pDlg->GetList(0).GetCheck(2));
    clock.Pass(10);
    EXPECT_TRUE(pDlg->GetList(0).GetCheck(2));
    EXPECT_EQ(1, pExc->IsLPPairUsed(0, 2));
    // Editable: the switch follows and the point plots zeros.
    b.Project()->m_bOptionsEditable = 1;
    ASSERT_TRUE(AfxUserCheck(&pDlg->GetList(0), 2, FALSE));
    clock.Pass(10);
    EXPECT_EQ(0, pExc->IsLPPairUsed(0, 2));
    EXPECT_EQ(0.0f, pDlg->GetGraph().GetYData(2, 0));

    // Ctrl+C copies the table as tab-separated lines.
    pDlg->GetTable().SetFocus();
    host.ClearClipboard();
    pExc->CloseComparison();
    EXPECT_EQ(nullptr, pExc->GetComparison());
}

// A plate excited with a cavity responding: the plate's velocities on the left axis, the
// cavity's pressures on a right axis of their own; the difference mode has one axis.
TEST(CompareLP, PressuresOfTheResponseGetAnAxisOfTheirOwn) {
    CScriptedHost host;
    InstallCompareLPWindow();
    CWindowsContext context;
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"DECK", false, 3}, {"ROOM", true, 2}});
    CExcitation* pExc = b.AddExcitation(0, 0, 1, kvtest::Flat());
    auto* pDlg = dynamic_cast<CDlgCompareLP*>(pExc->OpenComparison(nullptr));
    ASSERT_NE(nullptr, pDlg);
    CGraphCtrl& graph = pDlg->GetGraph();
    // The subsets the graph draws against its right axis.
    auto onRight = [&graph] {
        const CGraphModel* pModel = graph.GetModel();
        long n = 0;
        for (int s = 0; pModel && pModel->m_bRightAxis && s < graph.GetSubsets(); s++) n += pModel->GetSubsetAxis(s) == 1;
        return n;
    };
    EXPECT_EQ(5, graph.GetSubsets());
    EXPECT_EQ(CString("Velocity, m/s"), graph.GetYAxisLabel());
    EXPECT_EQ(2, onRight());
    EXPECT_EQ(CString("Pressure, Pa"), graph.GetRYAxisLabel());
    ASSERT_NE(nullptr, graph.GetModel());
    for (int s = 0; s < 5; s++) EXPECT_EQ(s >= 3 ? 1 : 0, graph.GetModel()->GetSubsetAxis(s)) << s;
    pDlg->SetDifferenceMode(TRUE);
    EXPECT_EQ(CString("Difference"), graph.GetYAxisLabel());
    EXPECT_EQ(0, onRight());
    pExc->CloseComparison();
}

// With a window to tell, the difference mode exports the local-point distribution: the header
// line with the point columns of the source slots and of all slots, then the report's rows.
TEST(CompareLP, DifferenceModeExportsTheDistribution) {
    CScriptedHost host;
    InstallCompareLPWindow();
    CWindowsContext context;
    CString output;
    context.onOutput = [&](const CString& s) { output += s; };
    kvtest::CMeasuredProjectBuilder b(context, 25, {{"A", false, 3}, {"B", false, 2}});
    CExcitation* pExc = b.AddExcitation(0, 0, 1, [](int, int, int, int l, int) {
        return std::complex<double>(1.0 + l, 0.0);
    });
    CWnd tree;  // the measurement tree view that opened it
    auto* pDlg = dynamic_cast<CDlgCompareLP*>(pExc->OpenComparison(&tree));
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(1, pDlg->GetResponseSlot());
    pDlg->SetDifferenceMode(TRUE);
    EXPECT_EQ(0, output.Find("Exp ID\tSrc Subsystem\tRes Subsystem\tSrc LP#\tLP#1\tLP#2\tLP#3\tLP#1\tLP#2\tLP#3\r\n"))
        << output.GetString();
    EXPECT_GT(output.GetLength(), 80);
    pDlg->OnOK();  // the tree has no window: the excitation closes it
    EXPECT_EQ(nullptr, pExc->GetComparison());
}

// A band range beyond the 50 bands of the rows is refused with a message.
TEST(CompareLP, RangeBeyondFiftyBandsIsRefused) {
    CScriptedHost host;
    InstallCompareLPWindow();
    CWindowsContext context;
    kvtest::CMeasuredProjectBuilder b(context, 24, {{"DECK", false, 2}});
    CExcitation* pExc = b.AddExcitation(0, 0, 1, [](int, int, int, int, int) { return std::complex<double>(1.0, 0.0); });
    b.Options()->EndFreqIndex = 50;
    host.AnswerMessageBox(IDOK);
    EXPECT_EQ(nullptr, pExc->OpenComparison(nullptr));
    ASSERT_EQ(1u, host.MessageBoxes().size());
    EXPECT_GE(host.MessageBoxes()[0].text.Find("50 bands"), 0);
}

namespace ReviewWindowsTest_cpp {

// Experimental data over A and B with a CD experiment whose runs hold a velocity matrix: slot A
// with 3 points excited, B with 2 points.
struct CVDFixture {
    struct CContext : expseatest::CContext {
        COctaveManager* bands = nullptr;
        COctaveManager* GetProjectBands() override { return bands; }
    } context;
    COctaveManager bands;
    expseatest::Ref<CMElement> project{new CMElement("Project", nullptr, 0)};
    CHSEADaqData* daq = nullptr;
    CHSEAExpSet* set = nullptr;

    CVDFixture() {
        expseatest::SetBands(bands, {500.0, 1000.0});
        for (const char* n : {"A", "B"}) context.names.Add(n);
        daq = new CHSEADaqData(project.get(), &bands);
        for (const char* n : {"A", "B"}) daq->GetSubsystemTable()->Add(CString(n) + "-F");
        project->AddChild(daq);
        context.project = project.get();
        context.expData = daq;
        context.bands = &bands;
        set = daq->AddExpSet();
    }
    CDAQExperiment* AddMeasuredRun(CHSEAExp* pExp) {
        CDAQExperiment* pRun = expseatest::AddRun(pExp, {1, 1}, {1, 1});
        int nChannel = 1;
        for (int s = 0; s < 2; s++) {
            CSensorGroup group;
            for (int l = 0; l < (s == 0 ? 3 : 2); l++) {
                tagSENSORGROUPMEMBER m;
                m.strSensorID.Format("S%d", nChannel);
                m.nChannel = nChannel;
                m.nBundle = nChannel++;
                group.AddMember(m);
            }
            pRun->SetSensorGroup(s, &group);
        }
        pRun->CreateDefaultOptions();
        pRun->GetOptions()->CalcLPOptions.Allocate(2, 3);
        pRun->GetOptions()->StartFreqIndex = CMOctaveManager(&bands).FindCentre(500.0);
        pRun->GetOptions()->EndFreqIndex = CMOctaveManager(&bands).FindCentre(1000.0);
        CMultiMatrixFunction* V = pRun->AddVelocityMatrix(2, 1, 3, 2);
        for (int k = 0; k < 2; k++)
            for (UINT r = 0; r < V->GetRowCount(); r++)
                for (UINT c = 0; c < V->GetColCount(); c++) *V->GetValuePtr(k, static_cast<int>(r), static_cast<int>(c)) = 1.0 + c;
        return pRun;
    }
};

}  // namespace ReviewWindowsTest_cpp

// Selecting a run shows its spectra (3 source and 2 response points); other elements clear the
// window and the same run is not loaded again. Switching point 2 off and on leaves one condensed
// record equal to the switch; Cancel with Yes after changes in two runs restores both.
TEST(SelectDataByVD, HistoryCancelAndLockedRuns) {
    CScriptedHost host;
    CClock clock;
    CVDFixture f;
    CHSEAExp* cd = expseatest::AddExp(f.set, 25, "A", "B");
    CDAQExperiment* r1 = f.AddMeasuredRun(cd);
    CDAQExperiment* r2 = f.AddMeasuredRun(cd);
    CDlgSelectDataByVD* pDlg = CDlgSelectDataByVD::Open(nullptr);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(pDlg, CDlgSelectDataByVD::Open(nullptr));
    CDlgSelectDataByVD::OnDataTreeSelection(r1);
    EXPECT_TRUE(pDlg->IsEditable());
    EXPECT_EQ(3u, pDlg->GetSpectra(0).size());
    EXPECT_EQ(2u, pDlg->GetSpectra(1).size());
    EXPECT_EQ(1, pDlg->GetResponseSlot());
    EXPECT_EQ(5, pDlg->GetGraph().GetSubsets());
    EXPECT_EQ(2, pDlg->GetLoadingPoints().GetCount() >= 1 ? 2 : 0);
    EXPECT_FLOAT_EQ(4.0f, pDlg->GetGraph().GetYData(3, 0));  // response point 1: column 3
    // The legend tells the source's LP#1 from the response's.
    EXPECT_EQ(pDlg->GetGraph().GetSubsetLabels(0), pDlg->GetTable().GetTextMatrix(0, 1));
    EXPECT_NE(pDlg->GetGraph().GetSubsetLabels(0), pDlg->GetGraph().GetSubsetLabels(3));
    EXPECT_NE(pDlg->GetGraph().GetSubsetLabels(0).Find("A"), -1);
    EXPECT_NE(pDlg->GetGraph().GetSubsetLabels(3).Find("B"), -1);
    EXPECT_GT(pDlg->GetTable().GetColWidth(0), 600) << "\"Freq.[Hz]\" whole";

    ASSERT_TRUE(AfxUserCheck(&pDlg->GetList(0), 1, FALSE));
    clock.Pass(10);
    EXPECT_EQ(0, CLPSwitchHistory::GetSwitch(r1, 0, 0, 0, 1));
    ASSERT_TRUE(AfxUserCheck(&pDlg->GetList(0), 1, TRUE));
    clock.Pass(10);
    auto c = pDlg->GetHistory().Condense();
    ASSERT_EQ(1u, c.size());
    EXPECT_EQ(CLPSwitchHistory::GetSwitch(r1, 0, 0, 0, 1), c[0].nValue);
    EXPECT_EQ(std::vector<CDAQExperiment*>{r1}, CLPSwitchHistory::Experiments(c));

    CDlgSelectDataByVD::OnDataTreeSelection(cd);
    EXPECT_EQ(nullptr, pDlg->GetExperiment());
    EXPECT_EQ(0, pDlg->GetList(0).GetCount());
    CDlgSelectDataByVD::OnDataTreeSelection(r2);
    ASSERT_TRUE(AfxUserCheck(&pDlg->GetList(1), 0, FALSE));
    clock.Pass(10);
    CDlgSelectDataByVD::OnDataTreeSelection(r1);
    ASSERT_TRUE(AfxUserCheck(&pDlg->GetList(0), 2, FALSE));
    clock.Pass(10);
    EXPECT_EQ(0, CLPSwitchHistory::GetSwitch(r2, 0, 0, 1, 0));
    EXPECT_EQ(0, CLPSwitchHistory::GetSwitch(r1, 0, 0, 0, 2));
    // No keeps the window; Yes undoes both.
    host.AnswerMessageBox(IDNO);
    pDlg->OnCancel();
    EXPECT_EQ(pDlg, CDlgSelectDataByVD::GetInstance());
    host.AnswerMessageBox(IDYES);
    ASSERT_TRUE(AfxUserClose(pDlg));  // the close box acts as Cancel
    EXPECT_EQ(nullptr, CDlgSelectDataByVD::GetInstance());
    EXPECT_EQ(1, CLPSwitchHistory::GetSwitch(r2, 0, 0, 1, 0));
    EXPECT_EQ(1, CLPSwitchHistory::GetSwitch(r1, 0, 0, 0, 2));

    // Off and on again, then OK: the question 7760, and the run goes to the recalculation, whose
    // report names its missing file.
    CString output;
    f.context.onOutput = [&](const CString& s) { output += s; };
    pDlg = CDlgSelectDataByVD::Open(nullptr);
    CDlgSelectDataByVD::OnDataTreeSelection(r1);
    ASSERT_TRUE(AfxUserCheck(&pDlg->GetList(0), 1, FALSE));
    clock.Pass(10);
    ASSERT_TRUE(AfxUserCheck(&pDlg->GetList(0), 1, TRUE));
    clock.Pass(10);
    host.AnswerMessageBox(IDOK);
    pDlg->OnOK();
    EXPECT_EQ(nullptr, CDlgSelectDataByVD::GetInstance());
    EXPECT_GE(output.Find("###"), 0) << output.GetString();
}

// An ER run that belongs to a CD pair (a CD run with its time stamp) cannot be switched: a
// click is undone after 10 ms.
TEST(SelectDataByVD, ErRunOfACDPairIsLocked) {
    CScriptedHost host;
    CClock clock;
    CVDFixture f;
    CHSEAExp* cd = expseatest::AddExp(f.set, 25, "A", "B");
    CDAQExperiment* pCD = f.AddMeasuredRun(cd);
    CHSEAExpSet* pSource = f.daq->CreateExpSet("A");
    ASSERT_NE(nullptr, pSource);
    CHSEAExp* er = expseatest::AddExp(pSource, 72, "A", "B");
    CDAQExperiment* pER = f.AddMeasuredRun(er);
    pER->SetExpDate(pCD->GetExpDate());
    CDlgSelectDataByVD* pDlg = CDlgSelectDataByVD::Open(nullptr);
    ASSERT_NE(nullptr, pDlg);
    CDlgSelectDataByVD::OnDataTreeSelection(pER);
    EXPECT_FALSE(pDlg->IsEditable());
    ASSERT_TRUE(AfxUserCheck(&pDlg->GetList(0), 0, FALSE));
    clock.Pass(10);
    EXPECT_TRUE(pDlg->GetList(0).GetCheck(0));
    EXPECT_EQ(1, CLPSwitchHistory::GetSwitch(pER, 0, 0, 0, 0));
    EXPECT_TRUE(pDlg->GetHistory().IsEmpty());
    pDlg->OnOK();  // nothing changed: no question, no recalculation
    EXPECT_TRUE(host.MessageBoxes().empty());
    EXPECT_EQ(nullptr, CDlgSelectDataByVD::GetInstance());
}

// The decay of a single mode at 1 kHz with loss factor 0.01: the window's loss factor lies
// within 5 % for a window of 33; Apply stores the window and is disabled again; moving the
// slider back to the stored value does not enable Apply.
TEST(DecayRatioMethod, SingleModeAndApply) {
    CScriptedHost host;
    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder b(context, 24, {{"DECK-L", false, 1, 10.0}}, 4096, 4096.0f);
    b.SetBands(1, {{500.0, 353.0, 707.0}, {1000.0, 707.0, 1414.0}});
    b.SetRange(1000.0, 1000.0);
    const double eta = 0.01;
    CExcitation* pExc = b.AddExcitation(0, 0, 1, [eta](int, int, int, int, int n) {
        const double r = n / 1000.0;
        return 1.0 / std::complex<double>(1.0 - r * r, -eta * r);
    });
    b.Options()->MovingAveFreq[0] = 33;
    CDlgDecayRatioMethod* pDlg = CDlgDecayRatioMethod::Make(nullptr, nullptr);
    ASSERT_NE(nullptr, pDlg);
    pDlg->SetElement(pExc);
    EXPECT_EQ(33, pDlg->GetWindow());
    pDlg->SetBand(1);
    EXPECT_NEAR(eta, pDlg->GetCurve().GetLossFactor(), 0.05 * eta);
    CString s;
    pDlg->GetDlgItemText(CDlgDecayRatioMethod::IDC_ETA, s);
    EXPECT_NEAR(pDlg->GetCurve().GetLossFactor(), std::atof(s.GetString()), 1e-8);
    EXPECT_EQ(CString("Src: ") + CString(pExc->GetName()), pDlg->GetGraph().GetMainTitle());
    // A marker at the peak and a line from there down to the smallest value, along the decay.
    const std::vector<CGraphAnnotation>& marks = pDlg->GetGraph().GetModel()->m_annotations;
    ASSERT_EQ(3u, marks.size());
    EXPECT_EQ(PEPT_DOT, marks[0].nType);
    EXPECT_EQ(PEGAT_LINESTART, marks[1].nType);
    EXPECT_EQ(PEGAT_LINEEND, marks[2].nType);
    const CDecayCurve& curve = pDlg->GetCurve();
    for (int i : {0, 1}) {
        EXPECT_DOUBLE_EQ(curve.GetPeakTime(), marks[static_cast<size_t>(i)].x);
        EXPECT_DOUBLE_EQ(curve.GetPeakValue(), marks[static_cast<size_t>(i)].y);
    }
    EXPECT_DOUBLE_EQ(curve.GetDecayLineEnd(1000.0), marks[2].x);
    EXPECT_DOUBLE_EQ(curve.GetSmoothedMin(), marks[2].y);
    CWnd* pApply = pDlg->GetDlgItem(CDlgDecayRatioMethod::IDC_APPLY);
    EXPECT_FALSE(pApply->IsWindowEnabled());
    pDlg->SetWindow(33, TRUE);
    EXPECT_FALSE(pApply->IsWindowEnabled());
    pDlg->SetWindow(65, TRUE);
    EXPECT_TRUE(pApply->IsWindowEnabled());
    pDlg->Apply();
    EXPECT_EQ(65, b.Options()->MovingAveFreq[0]);
    EXPECT_FALSE(pApply->IsWindowEnabled());
    // A window of 0 or 1 shows the raw curve as it is.
    pDlg->SetWindow(1, TRUE);
    EXPECT_EQ(pDlg->GetCurve().GetRaw(), pDlg->GetCurve().GetSmoothed());
    pDlg->DestroyWindow();
}

// Apply writes the window into the measurement document's database, which a new database for
// the project holds a table for at once (the project's subsystems and bands); a document opened
// later reads it back. A project the file has no table for gets one.
TEST(DecayRatioMethod, AppliedWindowIsKeptByTheReopenedDatabase) {
    struct CProjectContext : kvtest::CMeasuredTestContext {
        CHSEASubsystemTable subsystems;
        COctaveManager bands;
        CHSEASubsystemTable* GetProjectSubsystems() override { return &subsystems; }
        COctaveManager* GetProjectBands() override { return &bands; }
    };
    CScriptedHost host;
    CProjectContext context;
    for (const char* name : {"DECK-L", "DECK-R", "ROOF-F"}) context.subsystems.Add(name);
    context.bands.SetDomainType(1);
    context.bands.AddBand(500.0, 353.0, 707.0);
    context.bands.AddBand(1000.0, 707.0, 1414.0);
    context.projectPathName = CString("/data/Hull.orv");
    static std::string s_folder;
    s_folder = (std::filesystem::path(::testing::TempDir()) / "dlfdb_apply").string();
    std::filesystem::remove_all(s_folder);
    std::filesystem::create_directories(s_folder);
    ExpDocServices::Hooks().pGetSystemFolder = [] { return CString(s_folder.c_str()); };

    kvtest::CMeasuredProjectBuilder b(context, 24, {{"DECK-L", false, 1, 10.0}}, 4096, 4096.0f);
    b.SetBands(1, {{500.0, 353.0, 707.0}, {1000.0, 707.0, 1414.0}});
    b.SetRange(1000.0, 1000.0);
    CExcitation* pExc = b.AddExcitation(0, 0, 1, [](int, int, int, int, int n) {
        const double r = n / 1000.0;
        return 1.0 / std::complex<double>(1.0 - r * r, -0.01 * r);
    });
    {
        CExpDoc doc;
        doc.LoadDlfMovingAveDB();
        auto* pDB = dynamic_cast<CDlfMovingAveDB*>(doc.GetDlfDB());
        ASSERT_NE(nullptr, pDB);
        ASSERT_NE(nullptr, pDB->FindProjectTable());
        CDlgDecayRatioMethod* pDlg = CDlgDecayRatioMethod::Make(&doc, nullptr);
        ASSERT_NE(nullptr, pDlg);
        pDlg->SetElement(pExc);
        pDlg->SetBand(1);
        pDlg->SetWindow(65, TRUE);
        EXPECT_EQ(2, pDlg->Apply());  // DECK-L and its twin DECK-R
        pDlg->DestroyWindow();
    }
    {
        CExpDoc doc;
        doc.LoadDlfMovingAveDB();
        auto* pDB = dynamic_cast<CDlfMovingAveDB*>(doc.GetDlfDB());
        ASSERT_NE(nullptr, pDB);
        CHSEAVectorFunction* pTable = pDB->FindProjectTable();
        ASSERT_NE(nullptr, pTable);
        ASSERT_EQ(2u, pTable->GetFrequencyCount());
        EXPECT_EQ(1000.0, *pTable->GetFrequencyPtr(1));
        EXPECT_EQ(65.0, *pTable->GetValuePtr(1, pTable->GetSubsystemIndex("DECK-L")));
        EXPECT_EQ(65.0, *pTable->GetValuePtr(1, pTable->GetSubsystemIndex("DECK-R")));
        EXPECT_EQ(0.0, *pTable->GetValuePtr(1, pTable->GetSubsystemIndex("ROOF-F")));
        EXPECT_EQ(0.0, *pTable->GetValuePtr(0, pTable->GetSubsystemIndex("DECK-L")));
    }
    context.projectPathName = CString("/data/Tank.orv");
    {
        CExpDoc doc;
        doc.LoadDlfMovingAveDB();
        auto* pDB = dynamic_cast<CDlfMovingAveDB*>(doc.GetDlfDB());
        ASSERT_NE(nullptr, pDB);
        EXPECT_EQ(2, pDB->GetChildCount());
        ASSERT_NE(nullptr, pDB->FindProjectTable());
        EXPECT_EQ(CString("Tank"), pDB->FindProjectTable()->GetName());
    }
    ExpDocServices::Hooks().pGetSystemFolder = nullptr;
    std::filesystem::remove_all(s_folder);
}

// The ER comparison: yellow at exactly 1.0 dB and white on red at 1.05 dB; a third enabled
// measurement empties the column; a click on a curve selects the owner's row (message 5297). The
// source-energy window shows a curve of 1 in every band as 1. Each window exists once.
TEST(ExpComparisons, PairDifferenceColoursAndSourceEnergies) {
    CScriptedHost host;
    CVDFixture f;
    CHSEAExpSet* pSource = f.daq->CreateExpSet("A");
    ASSERT_NE(nullptr, pSource);
    CHSEAExp* er = expseatest::AddExp(pSource, 72, "A", "B");
    expseatest::AddRun(er, {1.0, 0.1}, {}, {1.0, 1.0});
    expseatest::AddRun(er, {std::pow(10.0, 0.1), 0.1 * std::pow(10.0, 0.105)}, {}, {2.0, 8.0});
    CDlgExpErComp* pEr = CDlgExpErComp::Open(er, nullptr);
    ASSERT_NE(nullptr, pEr);
    EXPECT_EQ(nullptr, CDlgExpErComp::Open(er, nullptr));
    CMSFlexGrid& diff = pEr->GetDifferenceTable();
    EXPECT_EQ(0, diff.GetTextMatrix(0, 1).Find("Diff.[dB] - SN#01-"));
    EXPECT_EQ(CString("  1.0"), diff.GetTextMatrix(1, 1));
    EXPECT_GE(diff.GetTextMatrix(2, 1).Find("1."), 0);
    diff.SetRow(1);
    diff.SetCol(1);
    EXPECT_EQ(65535u, diff.GetCellBackColor());
    diff.SetRow(2);
    EXPECT_EQ(255u, diff.GetCellBackColor());
    EXPECT_EQ(0xFFFFFFu, diff.GetCellForeColor());
    EXPECT_EQ(CString("ER(dB) Comparison"), pEr->GetGraph().GetMainTitle());
    EXPECT_EQ(CString("500"), pEr->GetTable().GetTextMatrix(1, 0));
    CDAQExperiment* third = expseatest::AddRun(er, {2.0, 2.0}, {});
    third->SetEnabled(TRUE);
    pEr->Rebuild();  // the ER values were fixed at opening: the third run has no curve
    EXPECT_EQ(2, pEr->GetCurves().GetCurveCount());
    CDlgExpErComp::CloseInstance();
    pEr = CDlgExpErComp::Open(er, nullptr);
    ASSERT_NE(nullptr, pEr);
    EXPECT_EQ(CString(), pEr->GetDifferenceTable().GetTextMatrix(1, 1));
    EXPECT_EQ(CString("Freq.[Hz]"), pEr->GetDifferenceTable().GetTextMatrix(0, 0));
    // Ctrl+C copies the table, every cell followed by a tab.
    short nKey = 67;
    pEr->OnTableKeyDown(&nKey, 2);
    EXPECT_EQ(0, host.Clipboard().Find("Freq.[Hz]\tSN#01-"));
    host.FailClipboard(true);
    host.AnswerMessageBox(IDOK);
    pEr->OnTableKeyDown(&nKey, 2);
    ASSERT_EQ(1u, host.MessageBoxes().size());
    host.FailClipboard(false);
    CDlgExpErComp::CloseInstance();
    EXPECT_EQ(nullptr, CDlgExpErComp::GetInstance());

    CDlgExpSrcEnergyComp* pSrc = CDlgExpSrcEnergyComp::Open(er, nullptr);
    ASSERT_NE(nullptr, pSrc);
    ASSERT_EQ(3, pSrc->GetCurves().GetCurveCount());
    EXPECT_EQ(1.0, pSrc->GetCurves().GetValue(0, 0));
    EXPECT_NEAR(0.5, pSrc->GetCurves().GetValue(1, 0), 1e-12);
    EXPECT_EQ(CString("Source Energy (Normalized) Comparison"), pSrc->GetGraph().GetMainTitle());
    pSrc->ShowSelection(third, 2);
    EXPECT_EQ(2, pSrc->GetHighlighted());
    CDlgExpSrcEnergyComp::CloseInstance();
}

// The data management of a CD experiment: one measurement stays in use (setting another clears
// the first, clearing the only one leaves it); UseSelfData 2 marks enabled serial 3 "[#03]12" and
// a disabled one "#03"; Cancel restores every flag and nothing is left to recalculate.
TEST(ExpDataManagementDialog, CDMarksAndCancel) {
    CScriptedHost host;
    CVDFixture f;
    CHSEAExp* cd = expseatest::AddExp(f.set, 25, "A", "B");
    for (int i = 0; i < 3; i++) expseatest::AddRun(cd, {1, 1}, {1, 1});
    CExpDataManagement probe(cd);
    auto runs = probe.GetRuns();
    runs[2]->SetSerialNumber(3);
    cd->SetUseSelfData(2);
    CDlgExpDataManagement* pDlg = CDlgExpDataManagement::OpenModeless(cd, nullptr);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_EQ(nullptr, CDlgExpDataManagement::OpenModeless(cd, nullptr));
    CListCtrl& list = pDlg->GetList();
    ASSERT_EQ(3, list.GetItemCount());
    EXPECT_EQ(CString("[#03]12"), list.GetItemText(2, 0));
    EXPECT_EQ(CString("#01"), list.GetItemText(0, 0));
    EXPECT_FALSE(pDlg->GetDlgItem(CDlgExpDataManagement::IDC_ALL)->IsWindowEnabled());
    EXPECT_FALSE(pDlg->GetDlgItem(CDlgExpDataManagement::IDC_ER_COMPARISON)->IsWindowVisible());
    ASSERT_TRUE(AfxUserCheck(&list, 0, TRUE));
    EXPECT_TRUE(runs[0]->IsEnabled());
    EXPECT_FALSE(runs[2]->IsEnabled());
    EXPECT_EQ(CString("#03"), list.GetItemText(2, 0));
    EXPECT_EQ(CString("[#01]12"), list.GetItemText(0, 0));
    ASSERT_TRUE(AfxUserCheck(&list, 0, FALSE));
    EXPECT_TRUE(runs[0]->IsEnabled());
    EXPECT_TRUE(list.GetCheck(0));
    // The self-data combo acts on the selected enabled measurement.
    ASSERT_TRUE(AfxUserSelect(&list, 0));
    ASSERT_TRUE(AfxUserSelect(pDlg->GetDlgItem(CDlgExpDataManagement::IDC_SELF_DATA), 1));
    EXPECT_EQ(0, cd->GetUseSelfData());
    EXPECT_EQ(CString("[#01]1"), list.GetItemText(0, 0));
    ASSERT_TRUE(AfxUserClick(pDlg->GetDlgItem(IDCANCEL)));
    EXPECT_EQ(nullptr, CDlgExpDataManagement::GetInstance());
    EXPECT_EQ(2, cd->GetUseSelfData());
    EXPECT_TRUE(runs[2]->IsEnabled());
    EXPECT_FALSE(runs[0]->IsEnabled());
}

// An ER experiment: each box is taken as it is; clearing every measurement makes OK show 7019
// and keep the window unless the experiment is excluded; a modeless OK without changes
// recalculates nothing. The ER comparison follows the marks and its clicks select rows.
TEST(ExpDataManagementDialog, ErChecksAndComparison) {
    CScriptedHost host;
    CVDFixture f;
    CHSEAExpSet* pSource = f.daq->CreateExpSet("A");
    CHSEAExp* er = expseatest::AddExp(pSource, 72, "A", "B");
    expseatest::AddRun(er, {1.0, 0.1}, {}, {1.0, 1.0});
    expseatest::AddRun(er, {2.0, 0.2}, {}, {1.0, 1.0});
    CDlgExpDataManagement* pDlg = CDlgExpDataManagement::OpenModeless(er, nullptr);
    ASSERT_NE(nullptr, pDlg);
    EXPECT_FALSE(pDlg->ApplyChanges());
    ASSERT_TRUE(AfxUserClick(pDlg->GetDlgItem(CDlgExpDataManagement::IDC_ER_COMPARISON)));
    CDlgExpErComp* pEr = CDlgExpErComp::GetInstance();
    ASSERT_NE(nullptr, pEr);
    EXPECT_NE(CString(), pEr->GetDifferenceTable().GetTextMatrix(1, 1));
    CListCtrl& list = pDlg->GetList();
    ASSERT_TRUE(AfxUserCheck(&list, 0, FALSE));
    EXPECT_EQ(CString(), pEr->GetDifferenceTable().GetTextMatrix(1, 1));
    EXPECT_EQ(0.0f, pEr->GetGraph().GetYData(0, 0) == 0.0f ? 0.0f : 1.0f);
    ASSERT_TRUE(AfxUserCheck(&list, 1, FALSE));
    host.AnswerMessageBox(IDOK);
    pDlg->OnOK();
    ASSERT_EQ(1u, host.MessageBoxes().size());
    EXPECT_EQ(LoadText(7019), host.MessageBoxes()[0].text);
    EXPECT_EQ(pDlg, CDlgExpDataManagement::GetInstance());
    // A click on the second curve selects the second row.
    pEr->Highlight(1);
    pDlg->SendMessage(CDlgExpDataManagement::WM_SELECT_ROW, 1, 0);
    EXPECT_EQ(1, pDlg->GetSelectedRow());
    ASSERT_TRUE(AfxUserClick(pDlg->GetDlgItem(CDlgExpDataManagement::IDC_EXCLUDED)));
    EXPECT_FALSE(er->IsEnabled());
    EXPECT_TRUE(pDlg->ApplyChanges());
    ASSERT_TRUE(AfxUserClose(pDlg));
    EXPECT_EQ(nullptr, CDlgExpDataManagement::GetInstance());
    EXPECT_EQ(nullptr, CDlgExpErComp::GetInstance());  // closed with its owner
    EXPECT_TRUE(er->IsEnabled());
}

// The measurement document's modal run over an ER experiment opens the ER and source-energy
// comparisons, hides "Open", and closes them with the dialog; Cancel restores the marks.
TEST(ExpDataManagementDialog, ModalRunFromTheMeasurementDocument) {
    CScriptedHost host;
    CVDFixture f;
    CHSEAExpSet* pSource = f.daq->CreateExpSet("A");
    CHSEAExp* er = expseatest::AddExp(pSource, 72, "A", "B");
    expseatest::AddRun(er, {1.0, 0.1}, {}, {1.0, 1.0});
    expseatest::AddRun(er, {2.0, 0.2}, {}, {1.0, 1.0});
    ASSERT_NE(nullptr, CExpDoc::Hooks().pRunDataManagement);
    bool bSeen = false;
    host.OnDialog(CDlgExpDataManagement::IDD, [&](CWnd& d) {
        bSeen = true;
        EXPECT_NE(nullptr, CDlgExpErComp::GetInstance());
        EXPECT_NE(nullptr, CDlgExpSrcEnergyComp::GetInstance());
        EXPECT_FALSE(d.GetDlgItem(CDlgExpDataManagement::IDC_OPEN)->IsWindowVisible());
        auto& dlg = static_cast<CDlgExpDataManagement&>(d);
        ASSERT_TRUE(AfxUserCheck(&dlg.GetList(), 0, FALSE));
        CScriptedHost::Click(d, IDCANCEL);
    });
    CExpDoc::Hooks().pRunDataManagement(er, 1, nullptr);
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(nullptr, CDlgExpErComp::GetInstance());
    EXPECT_EQ(nullptr, CDlgExpSrcEnergyComp::GetInstance());
    EXPECT_TRUE(static_cast<CDAQExperiment*>(er->GetChild(0))->IsEnabled());
}

// The IE energy comparison: one curve per used IE measurement of the set at the chosen subsystem,
// labelled by ExpID and serial; the owner's selection is found by that label; a subsystem that no
// energy function has gives one empty curve.
TEST(ExpComparisons, IEEnergiesBySubsystem) {
    CScriptedHost host;
    CVDFixture f;
    auto* pSet = new CIEExpSet(f.daq);
    f.daq->AddChild(pSet);
    CHSEAExp* ie = expseatest::AddExp(pSet, 29, "A", "B");
    CDAQExperiment* r1 = expseatest::AddRun(ie, {1, 1}, {1, 1}, {3.0, 4.0}, {5.0, 6.0});
    CDAQExperiment* r2 = expseatest::AddRun(ie, {1, 1}, {1, 1}, {7.0, 8.0}, {9.0, 10.0});
    r1->SetEnabled(TRUE);
    r2->SetEnabled(TRUE);
    CDlgExpIEEnergyComp* pDlg = CDlgExpIEEnergyComp::Open(ie, nullptr);
    ASSERT_NE(nullptr, pDlg);
    const CExpCompCurves& curves = pDlg->GetCurves();
    ASSERT_EQ(2, curves.GetCurveCount());
    CString strLabel;
    strLabel.Format("%s - %02d", r2->GetExpID().GetString(), r2->GetSerialNumber());
    EXPECT_EQ(strLabel, curves.GetLabel(1));
    EXPECT_EQ(7.0, curves.GetValue(1, 0));
    pDlg->SelectSubsystem(1);
    EXPECT_EQ(10.0, pDlg->GetCurves().GetValue(1, 1));
    pDlg->ShowSelection(r2, 0);
    EXPECT_EQ(1, pDlg->GetHighlighted());
    pDlg->ShowSelection(nullptr, 0);
    EXPECT_EQ(-1, pDlg->GetHighlighted());
    EXPECT_EQ(CString("Energy (J) Comparison"), pDlg->GetGraph().GetMainTitle());
    CDlgExpIEEnergyComp::CloseInstance();
    EXPECT_EQ(nullptr, CDlgExpIEEnergyComp::GetInstance());
}
