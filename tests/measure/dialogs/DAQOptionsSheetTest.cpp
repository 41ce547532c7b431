// The measurement options sheet driven as a user would: the pages of an experiment, the
// calculation page's switches, the high-pass limits and what applying them does to the measured
// spectra, the local-point tree, the band range, the default button, and the measurement
// document's edit flow through command 2084.
#include <gtest/gtest.h>

#include "daq/BaseDAQInterface.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "expsea/SEAProject.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/options/PSheetDAQOptions.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/settings/Registry.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TreeCtrl.h"
#include "support/MeasuredProjectBuilder.h"
#include "support/ScriptedHost.h"

namespace DAQOptionsSheetTest_cpp {

using Slots = std::vector<kvtest::MeasuredSlot>;

// The user's option key, empty before and after each test.
class DAQOptionsSheet : public ::testing::Test {
protected:
    void SetUp() override { RegDeleteTree(HKEY_CURRENT_USER, GetSystemContext().GetOptionsKeyPath()); }
    void TearDown() override {
        RegDeleteTree(HKEY_CURRENT_USER, GetSystemContext().GetOptionsKeyPath());
        AfxSetUiClock(nullptr);
    }
    static BOOL Enabled(CWnd& page, int nID) { return page.GetDlgItem(nID)->IsWindowEnabled(); }
    static BOOL Visible(CWnd& page, int nID) { return page.GetDlgItem(nID)->IsWindowVisible(); }
    static void ShowPage(CWnd& sheet, CPropertyPage& page) {
        auto& s = static_cast<CPropertySheet&>(sheet);
        CScriptedHost::Select(sheet, AFX_IDC_TAB_CONTROL, s.GetPageIndex(&page));
    }
    static std::vector<CPropertyPage*> Pages(CPSheetDAQOptions& sheet) {
        std::vector<CPropertyPage*> pages;
        for (int i = 0; i < sheet.GetPageCount(); i++) pages.push_back(sheet.GetPage(i));
        return pages;
    }
    static CTreeCtrl& Tree(CPPageDaqLP& page) {
        return *static_cast<CTreeCtrl*>(page.GetDlgItem(CPPageDaqLP::IDC_TREE));
    }

    kvtest::CMeasuredTestContext context;
    CScriptedHost host;
};

using kvtest::Flat;
using kvtest::LoadedExperiment;
using kvtest::Released;

TEST_F(DAQOptionsSheet, PagesOfEachKindAndMode) {
    kvtest::CMeasuredProjectBuilder ie(context, 29, {{"A", false, 2}, {"B", false, 2}});
    CPSheetDAQOptions ieSheet("Options", ie.Experiment(), 0);
    EXPECT_EQ((std::vector<CPropertyPage*>{&ieSheet.m_PageFreqDomain, &ieSheet.m_PageLP, &ieSheet.m_PageWindowing,
                                           &ieSheet.m_PageFilter, &ieSheet.m_PageBandAve, &ieSheet.m_PageDbCheck}),
              Pages(ieSheet));

    kvtest::CMeasuredProjectBuilder cd(context, 25, {{"A", false, 2}, {"B", false, 2}});
    CPSheetDAQOptions cdSheet("Options", cd.Experiment(), 0);
    EXPECT_EQ((std::vector<CPropertyPage*>{&cdSheet.m_PageFreqDomain, &cdSheet.m_PageCalc, &cdSheet.m_PageLP,
                                           &cdSheet.m_PageDecayRate, &cdSheet.m_PageFilter, &cdSheet.m_PageBandAve,
                                           &cdSheet.m_PageDbCheck}),
              Pages(cdSheet));
    EXPECT_FALSE(cdSheet.HasChanges());  // the pages were loaded, none was shown
}

// Mode 1 disables every control of the calculation page; OK changes nothing.
TEST_F(DAQOptionsSheet, ViewModeDisablesTheCalculationPage) {
    kvtest::CMeasuredProjectBuilder cd(context, 25, {{"A", false, 1}, {"B", false, 1}});
    CPSheetDAQOptions sheet("Options", cd.Experiment(), 1);
    host.OnDialog(0, [&](CWnd& d) {
        ASSERT_EQ(&sheet.m_PageCalc, sheet.GetActivePage());
        for (int nID : {4060, 4061, 4062, 4408, 4409, 4413, 4572, 4405})
            EXPECT_FALSE(Enabled(sheet.m_PageCalc, nID)) << nID;
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_FALSE(sheet.HasChanges());
}

// "Power Injection Method" sets and locks the impedance switch; "Decay Rate Method" unlocks it and
// leaves it set. The default button writes the registry from the page and leaves the options alone
// until OK; Cancel applies nothing.
TEST_F(DAQOptionsSheet, CalculationPageAndItsDefaults) {
    kvtest::CMeasuredProjectBuilder cd(context, 25, {{"A", false, 1}, {"B", false, 1}});
    CDAQOptions* o = cd.Options();
    o->DlfCalcMethod = 0;
    o->CalcImpedance = 0;
    o->CalcEnergyAuto = 0;
    for (int nResult : {IDCANCEL, IDOK}) {
        CPSheetDAQOptions sheet("Options", cd.Experiment(), 0);
        host.OnDialog(0, [&](CWnd& d) {
            CDAQPPageCalc& page = sheet.m_PageCalc;
            ShowPage(d, page);
            EXPECT_TRUE(Visible(page, 4409));
            EXPECT_TRUE(Enabled(page, 4413));
            CScriptedHost::Click(page, 4409);
            EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(4413));
            EXPECT_FALSE(Enabled(page, 4413));
            CScriptedHost::Click(page, 4408);
            EXPECT_TRUE(Enabled(page, 4413));
            EXPECT_EQ(BST_CHECKED, page.IsDlgButtonChecked(4413));
            CScriptedHost::Click(page, 4409);
            CScriptedHost::Click(page, 4060);  // automatic energy locks the IPMI boxes
            EXPECT_FALSE(Enabled(page, 4061));
            EXPECT_TRUE(Enabled(page, 4405));
            CScriptedHost::Click(page, 4405);
            EXPECT_FALSE(Enabled(page, 4405));
            EXPECT_EQ(0, o->DlfCalcMethod);  // untouched until OK
            CScriptedHost::Click(d, nResult);
        });
        ASSERT_EQ(nResult, sheet.DoModal());
        CDAQOptions* pFresh = new CDAQOptions;  // the registry's values
        EXPECT_EQ(1, pFresh->DlfCalcMethod);
        EXPECT_EQ(1, pFresh->CalcEnergyAuto);
        pFresh->InternalRelease();
        EXPECT_EQ(0, o->DlfCalcMethod);
        if (nResult == IDOK) {
            ASSERT_TRUE(sheet.HasChanges());
            sheet.ApplyEdit();
            EXPECT_EQ(1, o->DlfCalcMethod);
            EXPECT_EQ(1, o->CalcImpedance);
            EXPECT_EQ(1, o->CalcEnergyAuto);
        }
    }
}

// With an acoustic slot the automatic energy is never stored, whatever the hidden box holds.
TEST_F(DAQOptionsSheet, AcousticExperimentsNeverStoreAutomaticEnergy) {
    kvtest::CMeasuredProjectBuilder cd(context, 25, {{"A", false, 1}, {"R", true, 1}});
    cd.Options()->CalcEnergyAuto = 1;
    CPSheetDAQOptions sheet("Options", cd.Experiment(), 0);
    EXPECT_FALSE(sheet.HasChanges());
    sheet.ApplyEdit();
    EXPECT_EQ(0, cd.Options()->CalcEnergyAuto);
}

// 200 Hz is the highest corner accepted; an applied new corner makes the next spectrum
// computation recompute every record, the unchanged corner does not.
TEST_F(DAQOptionsSheet, HighPassLimitsAndSpectra) {
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    builder.AddExcitation(0, 0, 1, Flat());
    Released exp{LoadedExperiment(builder)};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto* pProject = static_cast<CExpProject*>(pExp->GetProject());
    ASSERT_NE(nullptr, pProject);
    CMElementList records;
    pProject->CollectByClass(RUNTIME_CLASS(CExpData), records);
    ASSERT_GT(records.GetCount(), 0);
    auto allComputed = [&] {
        for (int i = 0; i < records.GetCount(); i++)
            if (!static_cast<CExpData*>(records.GetAt(i))->IsFFTFinished()) return false;
        return true;
    };
    pProject->DoFFT(nullptr, FALSE, FALSE);
    ASSERT_TRUE(allComputed());

    for (const char* value : {"0", "200"}) {
        CPSheetDAQOptions sheet("Options", pExp, 0);
        host.OnDialog(0, [&](CWnd& d) {
            ShowPage(d, sheet.m_PageFilter);
            CScriptedHost::SetText(sheet.m_PageFilter, CDAQPPageFilter::IDC_HIGH_PASS, "200.5");
            const std::size_t nShown = host.MessageBoxes().size();
            host.AnswerMessageBox(IDOK);
            CScriptedHost::Click(d, IDOK);  // refused: the sheet stays
            EXPECT_EQ(nShown + 1, host.MessageBoxes().size());
            CScriptedHost::SetText(sheet.m_PageFilter, CDAQPPageFilter::IDC_HIGH_PASS, value);
            CScriptedHost::Click(d, IDOK);
        });
        ASSERT_EQ(IDOK, sheet.DoModal());
        EXPECT_EQ(std::string(value) != "0", static_cast<bool>(sheet.HasChanges()));
        sheet.ApplyEdit();
        EXPECT_EQ(std::string(value) == "0", allComputed()) << value;
        pProject->DoFFT(nullptr, FALSE, FALSE);
    }
    EXPECT_EQ(200.0, pExp->GetOptions()->HighPassFreq);
}

// A source item cleared switches off all its pairs while its children keep their look; the next
// opening shows it set and its children cleared.
TEST_F(DAQOptionsSheet, LocalPointTreeOfACDExperiment) {
    kvtest::CMeasuredProjectBuilder cd(context, 25, {{"A", false, 2}, {"B", false, 1}});
    CCalcLPOption& lp = cd.Options()->CalcLPOptions;
    lp.Reset(1);
    {
        CPSheetDAQOptions sheet("Options", cd.Experiment(), 0);
        host.OnDialog(0, [&](CWnd& d) {
            ShowPage(d, sheet.m_PageLP);
            CTreeCtrl& tree = Tree(sheet.m_PageLP);
            HTREEITEM hFirst = tree.GetRootItem();
            EXPECT_EQ("A - LP#1", tree.GetItemText(hFirst));
            HTREEITEM hSecond = tree.GetNextSiblingItem(hFirst);
            HTREEITEM hThird = tree.GetNextSiblingItem(hSecond);
            ASSERT_NE(nullptr, hThird);
            EXPECT_EQ("B - LP#1", tree.GetItemText(hThird));
            EXPECT_EQ(nullptr, tree.GetNextSiblingItem(hThird));
            HTREEITEM hChild = tree.GetChildItem(hSecond);
            EXPECT_EQ("A - LP#1", tree.GetItemText(hChild));  // responses of every slot
            kv_ui::TreeUserCheck(&tree, hSecond, false);
            EXPECT_TRUE(tree.GetCheck(hChild));
            CScriptedHost::Click(d, IDOK);
        });
        ASSERT_EQ(IDOK, sheet.DoModal());
        ASSERT_TRUE(sheet.HasChanges());
        sheet.ApplyEdit();
    }
    for (int r = 0; r < 2; r++)
        for (int l = 0; l < (r == 0 ? 2 : 1); l++) {
            EXPECT_EQ(0, lp.GetCalcLP(0, 1, r, l));
            EXPECT_EQ(1, lp.GetCalcLP(0, 0, r, l));
        }
    CPSheetDAQOptions again("Options", cd.Experiment(), 0);
    host.OnDialog(0, [&](CWnd& d) {
        ShowPage(d, again.m_PageLP);
        CTreeCtrl& tree = Tree(again.m_PageLP);
        HTREEITEM hSecond = tree.GetNextSiblingItem(tree.GetRootItem());
        EXPECT_TRUE(tree.GetCheck(hSecond));
        EXPECT_FALSE(tree.GetCheck(tree.GetChildItem(hSecond)));
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, again.DoModal());
    EXPECT_FALSE(again.HasChanges());
}

// In view mode a click on a check box is undone within 20 ms and nothing changes; an IE
// experiment lists its points flat.
TEST_F(DAQOptionsSheet, ViewModeUndoesClicksInTheTree) {
    ULONGLONG now = 1000;
    AfxSetUiClock([&] { return now; });
    kvtest::CMeasuredProjectBuilder ie(context, 29, {{"A", false, 2}, {"B", false, 1}});
    CPSheetDAQOptions sheet("Options", ie.Experiment(), 1);
    host.OnDialog(0, [&](CWnd& d) {
        ShowPage(d, sheet.m_PageLP);
        CTreeCtrl& tree = Tree(sheet.m_PageLP);
        HTREEITEM h = tree.GetRootItem();
        EXPECT_EQ("A - LP#1", tree.GetItemText(h));
        EXPECT_EQ(nullptr, tree.GetChildItem(h));
        kv_ui::TreeUserCheck(&tree, h, false);
        EXPECT_FALSE(tree.GetCheck(h));
        now += 20;
        AfxPumpMessages();
        EXPECT_TRUE(tree.GetCheck(h));
        kv_ui::TreeUserCheck(&tree, h, false);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_FALSE(sheet.m_PageLP.IsModified());
}

// Leaving the frequency-range page with the start above the end exchanges the two.
TEST_F(DAQOptionsSheet, FrequencyRangeIsOrderedOnLeaving) {
    kvtest::CMeasuredProjectBuilder cd(context, 25, {{"A", false, 1}, {"B", false, 1}});
    cd.SetBands(1, {{125.0, 88.4, 176.8}, {250.0, 176.8, 353.6}, {500.0, 353.6, 707.1}});
    cd.Options()->StartFreqIndex = cd.BandIndex(125.0);
    cd.Options()->EndFreqIndex = cd.BandIndex(250.0);
    CPSheetDAQOptions sheet("Options", cd.Experiment(), 0);
    host.OnDialog(0, [&](CWnd& d) {
        CDAQPPageFreqDomain& page = sheet.m_PageFreqDomain;
        auto& start = *static_cast<CComboBox*>(page.GetDlgItem(CDAQPPageFreqDomain::IDC_START));
        auto& end = *static_cast<CComboBox*>(page.GetDlgItem(CDAQPPageFreqDomain::IDC_END));
        auto selected = [](CComboBox& combo) {
            CString text;
            if (combo.GetCurSel() >= 0) combo.GetLBText(combo.GetCurSel(), text);
            return text;
        };
        EXPECT_EQ("125", selected(start));
        EXPECT_EQ("250", selected(end));
        CScriptedHost::SelectText(page, CDAQPPageFreqDomain::IDC_START, "500");
        CScriptedHost::SelectText(page, CDAQPPageFreqDomain::IDC_END, "125");
        ShowPage(d, sheet.m_PageFilter);
        EXPECT_EQ("125", selected(start));
        EXPECT_EQ("500", selected(end));
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, sheet.DoModal());
    EXPECT_EQ(cd.BandIndex(125.0), sheet.m_PageFreqDomain.m_nStart);
    EXPECT_EQ(cd.BandIndex(500.0), sheet.m_PageFreqDomain.m_nEnd);
}

// Command 2084: OK without changes does nothing, not even the modified flag; No to the results
// question leaves the options and the switches as they were; Yes applies them.
TEST_F(DAQOptionsSheet, TheDocumentsEditFlow) {
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    Released exp{LoadedExperiment(builder)};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    CExpDoc doc;
    doc.SetProjects({pExp});
    CExpProject* pProject = static_cast<CExpProject*>(pExp->GetProject());
    ASSERT_NE(nullptr, CExpDoc::Hooks().pCreateOptionsSheet);
    static CMElement* s_pCurrent = nullptr;
    s_pCurrent = pProject;
    auto* pPrevious = CExpDoc::Hooks().pGetCurrentElement;
    CExpDoc::Hooks().pGetCurrentElement = [](CExpDoc*) { return s_pCurrent; };

    auto enabled = [&] {
        CTestCmdUI ui;
        ui.m_nID = CExpDoc::kCmdEditOptions;
        ui.DoUpdate(&doc, FALSE);
        return ui.m_bEnabled;
    };
    EXPECT_TRUE(enabled());
    auto* pSheetHook = CExpDoc::Hooks().pCreateOptionsSheet;
    CExpDoc::Hooks().pCreateOptionsSheet = nullptr;
    EXPECT_FALSE(enabled());
    CExpDoc::Hooks().pCreateOptionsSheet = pSheetHook;

    host.OnDialog(0, [&](CWnd& d) { CScriptedHost::Click(d, IDOK); });
    doc.OnCmdMsg(CExpDoc::kCmdEditOptions, CN_COMMAND, nullptr, nullptr);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(host.MessageBoxes().empty());

    pExp->AddChild(new CMElement("Result", pExp, 5));
    auto changeFilter = [&](CWnd& d) {
        auto* pSheet = static_cast<CPSheetDAQOptions*>(&d);
        ShowPage(d, pSheet->m_PageFilter);
        CScriptedHost::SetText(pSheet->m_PageFilter, CDAQPPageFilter::IDC_HIGH_PASS, "50");
        ShowPage(d, pSheet->m_PageLP);
        CTreeCtrl& tree = Tree(pSheet->m_PageLP);
        kv_ui::TreeUserCheck(&tree, tree.GetChildItem(tree.GetRootItem()), false);
        CScriptedHost::Click(d, IDOK);
    };
    host.OnDialog(0, changeFilter);
    host.AnswerMessageBox(IDNO);
    doc.EditOptions(pProject);
    EXPECT_EQ(1u, host.MessageBoxes().size());
    EXPECT_EQ(0.0, pExp->GetOptions()->HighPassFreq);
    EXPECT_EQ(1, pExp->GetOptions()->CalcLPOptions.GetCalcLP(0, 0, 0, 0));

    CExpDoc::Hooks().pGetCurrentElement = pPrevious;
}

// Command 2084 on a measured project without results and without result functions: the change
// is applied without a question, and no calculation runs (nothing was asked, so nothing is
// calculated, and the measurement document is not saved behind the user's back).
TEST_F(DAQOptionsSheet, AnEditWithoutResultsAppliesWithoutCalculating) {
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"B", false, 1}});
    builder.AddExcitation(0, 0, 2, Flat());
    builder.AddExcitation(1, 0, 2, Flat());
    Released exp{LoadedExperiment(builder)};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    CExpDoc doc;
    doc.SetProjects({pExp});
    CExpProject* pProject = static_cast<CExpProject*>(pExp->GetProject());
    ASSERT_TRUE(pProject->IsComplete());
    ASSERT_FALSE(pProject->HasSEAResultsData());
    auto pCalculate = CSEAProject::Hooks().pCalculate;
    static int s_nRuns = 0;
    s_nRuns = 0;
    CSEAProject::Hooks().pCalculate = [](CSEAProject*, BOOL, LPCTSTR) -> BOOL { return ++s_nRuns > 0; };
    ASSERT_EQ(0, pExp->GetChildCount());
    static CMElement* s_pCurrent = nullptr;
    s_pCurrent = pProject;
    auto* pPrevious = CExpDoc::Hooks().pGetCurrentElement;
    CExpDoc::Hooks().pGetCurrentElement = [](CExpDoc*) { return s_pCurrent; };
    host.OnDialog(0, [&](CWnd& d) {
        auto* pSheet = static_cast<CPSheetDAQOptions*>(&d);
        ShowPage(d, pSheet->m_PageFilter);
        CScriptedHost::SetText(pSheet->m_PageFilter, CDAQPPageFilter::IDC_HIGH_PASS, "50");
        CScriptedHost::Click(d, IDOK);
    });
    doc.OnCmdMsg(CExpDoc::kCmdEditOptions, CN_COMMAND, nullptr, nullptr);
    EXPECT_TRUE(host.MessageBoxes().empty());
    EXPECT_EQ(50.0, pExp->GetOptions()->HighPassFreq);
    EXPECT_EQ(0, s_nRuns);
    EXPECT_EQ(0, doc.HasMadeResults());
    CSEAProject::Hooks().pCalculate = pCalculate;
    CExpDoc::Hooks().pGetCurrentElement = pPrevious;
}

}  // namespace DAQOptionsSheetTest_cpp

namespace DAQOptionsSheetTest_cpp {

// One subsystem: the decay-rate page shows one slider, and its default button still writes the
// second frequency. Two sources: the band-averaging page shows the groups of sources 0 and 1.
TEST_F(DAQOptionsSheet, DecayRateAndBandAveragingPages) {
    ULONGLONG now = 1000;
    AfxSetUiClock([&] { return now; });
    kvtest::CMeasuredProjectBuilder one(context, 24, {{"A", false, 1}, {"A", false, 1}});
    ASSERT_EQ(1, one.Experiment()->GetSubsystemCount());
    one.Options()->MovingAveFreq[1] = 300;
    CPSheetDAQOptions sheet("Options", one.Experiment(), 0);
    host.OnDialog(0, [&](CWnd& d) {
        CPPageDaqDecayRate& page = sheet.m_PageDecayRate;
        ShowPage(d, page);
        EXPECT_FALSE(Visible(page, CPPageDaqDecayRate::IDC_SLIDER2));
        EXPECT_TRUE(Visible(page, CPPageDaqDecayRate::IDC_SLIDER1));
        EXPECT_FALSE(Enabled(page, CDAQOptionPage::IDC_SAVE_DEFAULTS));
        CScriptedHost::Select(page, CPPageDaqDecayRate::IDC_SLIDER1, 400);
        now += 100;
        AfxPumpMessages();
        EXPECT_TRUE(Enabled(page, CDAQOptionPage::IDC_SAVE_DEFAULTS));
        CString text;
        page.GetDlgItemText(CPPageDaqDecayRate::IDC_VALUE1, text);
        EXPECT_EQ("400", text);
        CScriptedHost::Click(page, CPPageDaqDecayRate::IDC_BUMP_UP);
        CScriptedHost::Click(page, CDAQOptionPage::IDC_SAVE_DEFAULTS);
        now += 100;
        AfxPumpMessages();  // the saved frequencies do not enable the button again
        EXPECT_FALSE(Enabled(page, CDAQOptionPage::IDC_SAVE_DEFAULTS));
        CScriptedHost::Click(d, IDCANCEL);
    });
    ASSERT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_EQ(0, one.Options()->BumpUpTDlfs);
    CDAQOptions* pFresh = new CDAQOptions;
    EXPECT_EQ(1, pFresh->BumpUpTDlfs);
    EXPECT_EQ(400, pFresh->MovingAveFreq[0]);
    EXPECT_EQ(300, pFresh->MovingAveFreq[1]);
    pFresh->InternalRelease();

    kvtest::CMeasuredProjectBuilder two(context, 25, {{"A", false, 1}, {"B", false, 1}});
    CPSheetDAQOptions second("Options", two.Experiment(), 0);
    host.OnDialog(0, [&](CWnd& d) {
        CPPageBandAveMethod& page = second.m_PageBandAve;
        ShowPage(d, page);
        EXPECT_TRUE(Visible(page, CPPageBandAveMethod::IDC_LP_AVE2));
        EXPECT_FALSE(Visible(page, CPPageBandAveMethod::IDC_LP_AVE3));
        EXPECT_FALSE(Visible(page, CPPageBandAveMethod::IDC_LABEL4));
        CScriptedHost::Click(page, CPPageBandAveMethod::IDC_LP_AVE2_LAST);
        CScriptedHost::Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, second.DoModal());
    ASSERT_TRUE(second.HasChanges());
    second.ApplyEdit();
    EXPECT_EQ(2, two.Options()->LPAveMethod[1]);
}

// In mode 2 a changed window is stored and no measured project is touched.
TEST_F(DAQOptionsSheet, RecalculationDefaultsTouchNoMeasuredProject) {
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"A", false, 1}, {"R", true, 1}});
    builder.AddExcitation(0, 0, 1, Flat());
    Released exp{LoadedExperiment(builder)};
    auto* pExp = static_cast<CDAQExperiment*>(exp.p);
    auto* pProject = static_cast<CExpProject*>(pExp->GetProject());
    pProject->DoFFT(nullptr, FALSE, FALSE);
    CPSheetDAQOptions sheet("Options", pExp, 2);
    EXPECT_EQ(-1, sheet.GetPageIndex(&sheet.m_PageWindowing));
    sheet.m_PageWindowing.m_nWindow = 2;
    sheet.m_PageWindowing.Apply();
    EXPECT_EQ(2, pExp->GetOptions()->DataWindow);
    CMElementList records;
    pProject->CollectByClass(RUNTIME_CLASS(CExpData), records);
    for (int i = 0; i < records.GetCount(); i++)
        EXPECT_TRUE(static_cast<CExpData*>(records.GetAt(i))->IsFFTFinished());
}

}  // namespace DAQOptionsSheetTest_cpp

namespace DAQOptionsSheetTest_cpp {

// An interface that records the noise calls instead of playing.
class CNoiseProbe_DAQOptionsSheet : public CBaseDAQInterface {
public:
    std::vector<std::string> calls;
    BOOL SetNoiseType(int nType) override {
        calls.push_back("type " + std::to_string(nType));
        m_nType = nType;
        return TRUE;
    }
    BOOL StartNoise() override {
        calls.push_back("start");
        return TRUE;
    }
    BOOL PauseNoise() override {
        calls.push_back("pause");
        return TRUE;
    }
    int m_nType = 0;
};

// The display form: a range entered upside down is put in order on leaving the page; an
// automatic range shows disabled edits; the pink-noise radio sets the interface's noise type at
// once, also when the sheet is cancelled; its default button writes the registry; the test button
// starts and pauses the noise.
TEST_F(DAQOptionsSheet, DisplayForm) {
    CNoiseProbe_DAQOptionsSheet probe;
    CPSheetDAQOptions sheet("Options", static_cast<CExpDoc*>(nullptr));
    EXPECT_EQ((std::vector<CPropertyPage*>{&sheet.m_PageGraph1, &sheet.m_PageGraph2, &sheet.m_PageNoiseOut}),
              Pages(sheet));
    sheet.m_PageGraph1.m_nManual[0] = 1;
    sheet.m_PageNoiseOut.m_nNoise = 0;
    sheet.m_PageNoiseOut.m_pInterface = &probe;
    host.OnDialog(0, [&](CWnd& d) {
        CPPageDaqGraph1& graph = sheet.m_PageGraph1;
        EXPECT_TRUE(Enabled(graph, CPPageDaqGraph1::IDC_X_MIN));
        EXPECT_FALSE(Enabled(graph, CPPageDaqGraph1::IDC_FORCE_MIN));
        CScriptedHost::Click(graph, CPPageDaqGraph1::IDC_FORCE_MANUAL);
        EXPECT_TRUE(Enabled(graph, CPPageDaqGraph1::IDC_FORCE_MIN));
        CScriptedHost::SetText(graph, CPPageDaqGraph1::IDC_X_MIN, "20");
        CScriptedHost::SetText(graph, CPPageDaqGraph1::IDC_X_MAX, "10");
        ShowPage(d, sheet.m_PageNoiseOut);
        EXPECT_EQ(10.0, graph.m_dMin[0]);
        EXPECT_EQ(20.0, graph.m_dMax[0]);
        CString text;
        graph.GetDlgItemText(CPPageDaqGraph1::IDC_X_MIN, text);
        EXPECT_EQ("10", text);
        CPPageDaqNoiseOut& noise = sheet.m_PageNoiseOut;
        CScriptedHost::Click(noise, CPPageDaqNoiseOut::IDC_PINK);
        EXPECT_EQ(2, probe.m_nType);
        CScriptedHost::Click(noise, CPPageDaqNoiseOut::IDC_SAVE_DEFAULTS);
        EXPECT_FALSE(Enabled(noise, CPPageDaqNoiseOut::IDC_SAVE_DEFAULTS));
        EXPECT_EQ(2, CExpOptions().NoiseGenerator);  // the registry's value
        CScriptedHost::Click(noise, CPPageDaqNoiseOut::IDC_TEST);
        noise.GetDlgItemText(CPPageDaqNoiseOut::IDC_TEST, text);
        EXPECT_EQ("Stop", text);
        CScriptedHost::Click(noise, CPPageDaqNoiseOut::IDC_TEST);
        noise.GetDlgItemText(CPPageDaqNoiseOut::IDC_TEST, text);
        EXPECT_EQ("Test", text);
        CScriptedHost::Click(d, IDCANCEL);
    });
    ASSERT_EQ(IDCANCEL, sheet.DoModal());
    EXPECT_EQ(2, probe.m_nType);
    EXPECT_EQ((std::vector<std::string>{"type 2", "type 2", "start", "pause"}), probe.calls);
}

}  // namespace DAQOptionsSheetTest_cpp

namespace DAQOptionsSheetTest_cpp {

// A view of the measurement document that records the hints it is updated with.
class CHintProbe_DAQOptionsSheet : public CView {
public:
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM lHint, CObject*) override { hints.push_back(lHint); }
    std::vector<LPARAM> hints;
};

// Command 2610 of the measurement tree: the display form shows the window's display options; the
// graph page's default button writes the registry and leaves them alone; Cancel applies nothing,
// OK applies the three pages and updates the other views with hint 0.
TEST_F(DAQOptionsSheet, DisplayFormOfTheMeasurementTree) {
    CExpDoc doc;
    doc.m_bAutoDelete = FALSE;
    CExpOptions& options = doc.GetExpOptions();
    options.AxisXMax = 500;
    options.AxisXMin = 20;
    options.ManualX = 1;
    options.BandType = 0;
    options.NoiseGenerator = 2;
    auto* pTree = new CExpTreeView;
    auto* pProbe = new CHintProbe_DAQOptionsSheet;
    doc.AddView(pTree);
    doc.AddView(pProbe);
    CTestCmdUI ui;
    ui.m_nID = CExpTreeView::kCmdDisplayOptions;
    ui.DoUpdate(pTree, FALSE);
    EXPECT_TRUE(ui.m_bEnabled);

    for (int nResult : {IDCANCEL, IDOK}) {
        host.OnDialog(0, [&](CWnd& d) {
            auto& sheet = static_cast<CPSheetDAQOptions&>(d);
            CString text;
            sheet.m_PageGraph1.GetDlgItemText(CPPageDaqGraph1::IDC_X_MAX, text);
            EXPECT_EQ("500", text);
            EXPECT_TRUE(Enabled(sheet.m_PageGraph1, CPPageDaqGraph1::IDC_X_MIN));
            EXPECT_EQ(2, sheet.m_PageNoiseOut.m_nNoise);
            CScriptedHost::SetText(sheet.m_PageGraph1, CPPageDaqGraph1::IDC_X_MAX, "800");
            CPPageDaqGraph2& graph = sheet.m_PageGraph2;
            ShowPage(d, graph);
            EXPECT_EQ(BST_CHECKED, graph.IsDlgButtonChecked(CPPageDaqGraph2::IDC_BAND_TYPE));
            CScriptedHost::Click(graph, CPPageDaqGraph2::IDC_BAND_TYPE2);
            CScriptedHost::Click(graph, CPPageDaqGraph2::IDC_SAVE_DEFAULTS);
            EXPECT_FALSE(Enabled(graph, CPPageDaqGraph2::IDC_SAVE_DEFAULTS));
            EXPECT_EQ(0, options.BandType);
            CScriptedHost::Click(d, nResult);
        });
        pTree->OnCmdMsg(CExpTreeView::kCmdDisplayOptions, CN_COMMAND, nullptr, nullptr);
        CExpOptions saved;  // the registry's values
        EXPECT_EQ(1, saved.BandType);
        EXPECT_EQ(0, saved.NoiseGenerator);
        if (nResult == IDCANCEL) {
            EXPECT_EQ(0, options.BandType);
            EXPECT_EQ(500.0, options.AxisXMax);
            EXPECT_TRUE(pProbe->hints.empty());
        } else {
            EXPECT_EQ(1, options.BandType);
            EXPECT_EQ(800.0, options.AxisXMax);
            EXPECT_EQ(2, options.NoiseGenerator);
            EXPECT_EQ(std::vector<LPARAM>{0}, pProbe->hints);
        }
    }
    doc.RemoveView(pProbe);
    doc.RemoveView(pTree);
    delete pProbe;
    delete pTree;
}

}  // namespace DAQOptionsSheetTest_cpp
