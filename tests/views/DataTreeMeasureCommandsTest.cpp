// The data tree's measurement and experiment commands (headless): each command's rule over a
// table of project states, the experimental data and its sets made through the tree, a run made
// for an SEA experiment with its new-experiment sheet and what the sheet's answers do, the
// measurement window that protects an experiment's runs, and the IE dialog of an IE set.
#include <gtest/gtest.h>

#include <cstdio>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "expsea/dialogs/DlgSelectDataByVD.h"
#include "measure/dialogs/sheets/DlgExpDataManagement.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/CommandLogWnd.h"
#include "automation/Dispatch.h"
#include "app/EditLogWnd.h"
#include "app/HSEAProject.h"
#include "app/dialogs/DlgFreqInfo.h"
#include "app/OrvaneDoc.h"
#include "core/MultiMatrixFunction.h"
#include "daq/Sensor.h"
#include "measure/DAQOptions.h"
#include "platform/com/Variant.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/TreeItemFile.h"
#include "app/AppState.h"
#include "measure/DAQExperiment.h"
#include "expsea/dialogs/DlgAddExp.h"
#include "expsea/dialogs/DlgExpImpExpSet.h"
#include "expsea/dialogs/DlgExpSectionalSPL.h"
#include "expsea/dialogs/DlgPostExpProcess.h"
#include "platform/base/Path.h"
#include "measure/dialogs/sheets/DlgExpProperty2.h"
#include "measure/dialogs/sheets/DlgIEProperty.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "support/ExpSEABuilders.h"
#include "support/ScriptedHost.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeHooks.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"
#include "views/ProgramFixture.h"

namespace {

using namespace datatree;

class DataTreeMeasureCommands : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvtreemeas", "Meas.orv"));
        m_view = dynamic_cast<CHSEADataTreeView*>(Doc()->FindDataTreeView());
        ASSERT_NE(m_view, nullptr);
        InstallDataTreeOwners();
        CHSEASubsystemTable& names = Project()->GetSubsystemTable();
        ASSERT_GE(names.GetCount(), 2);
        a = names.GetName(0);
        b = names.GetName(1);
    }
    void TearDown() override {
        DataTreeHooks() = CDataTreeHooks();
        EndProgram();
    }
    COrvaneDoc* Doc() const { return MainDoc(); }
    CHSEAProject* Project() const { return Doc()->GetProject(); }
    BOOL Enabled(UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_view, FALSE);
        return ui.m_bEnabled;
    }
    void Command(UINT nID) { m_view->SendMessage(WM_COMMAND, nID, 0); }
    // An energy-ratio experiment from a to b in a's set and a new enabled run of it (type 72),
    // not yet added.
    CDAQExperiment* NewERRun(CHSEAExp*& pExp) {
        pExp = Doc()->GetOrCreateDAQData()->CreateExpSet(a)->NewExperimentFromNames("ER", 72, a, b, "ER000001");
        auto* pRun = new CDAQExperiment(1, pExp, 84);
        pRun->SetExpTypeCode(72);
        pRun->SetSubsystemName(0, a);
        pRun->SetSubsystemName(1, b);
        pRun->SetEnabled(TRUE);
        return pRun;
    }
    // The runs of the SEA experiment.
    static int Runs(CHSEAExp* pExp) {
        int n = 0;
        for (int i = 0; i < pExp->GetChildCount(); i++) n += dynamic_cast<CDAQExperiment*>(pExp->GetChild(i)) != nullptr;
        return n;
    }

    CHSEADataTreeView* m_view = nullptr;
    CString a, b;
};


}  // namespace

TEST_F(DataTreeMeasureCommands, EachCommandFollowsItsRuleOverTheProjectStates) {
    RemoveExpData();  // the states without experimental data first
    CScriptedHost host;
    // States: no experimental data (the project current), the data without sets (the data
    // current), a set with an SEA experiment (the set, then the experiment current), an IE set,
    // and an experiment whose run has its measurement window open.
    enum { kNoData, kData, kSet, kExperiment, kIESet, kOpenWindow, kStates };
    struct Row {
        UINT id;
        BOOL on[kStates];
    };
    const Row rows[] = {
        {kCmdCreateExpData, {1, 0, 0, 0, 0, 0}},
        {kCmdAddIEExpSet, {1, 1, 1, 1, 1, 1}},
        {kCmdAddExpSet, {1, 1, 1, 1, 1, 1}},
        {kCmdCreateDAQExperiment, {0, 0, 0, 1, 1, 1}},
        {kCmdQtuChannelSettings, {0, 1, 1, 1, 1, 1}},
        // The commands whose dialogs and checks are not in the program yet stay disabled.
        {kCmdAddExperiment, {0, 0, 1, 0, 1, 0}},
        {kCmdRecalcExperiments, {0, 1, 0, 0, 0, 0}},
        {kCmdSectionalSpl, {0, 1, 0, 0, 0, 0}},
        {kCmdExpDataManagement, {0, 0, 0, 1, 0, 1}},
        {kCmdVDConsistencyTable, {0, 1, 0, 0, 0, 0}},
        {kCmdPostExpProcess, {0, 1, 0, 0, 0, 0}},
        {kCmdCompareExpSpl, {0, 1, 1, 1, 1, 1}},
        {kCmdAddPickedExpSet, {1, 1, 1, 1, 1, 1}},
        {kCmdExportExpSets, {1, 1, 1, 1, 1, 1}},
        {kCmdImportExpSets, {1, 1, 1, 1, 1, 1}},
        {kCmdExpSetProperties, {0, 0, 1, 0, 1, 0}},
        {kCmdVDConsistencyCheck2, {1, 1, 1, 1, 1, 1}},
        {kCmdAutoVDConsistency, {1, 1, 1, 1, 1, 1}},
        {kCmdLocalPointCheck, {1, 1, 1, 1, 1, 1}},
        {kCmdVDCOutput, {0, 1, 0, 0, 0, 0}},
        {kCmdSelectDataByVD, {0, 1, 0, 0, 0, 0}},
        {kCmdCheckMissingDaqFiles, {0, 1, 1, 1, 1, 1}},
        {kCmdRecalcExpData, {0, 1, 0, 0, 0, 0}},
        {kCmdListExperiments, {0, 1, 0, 0, 0, 0}},
        {kCmdFlattenHighFreqErs, {0, 1, 0, 0, 0, 0}},
    };
    auto check = [&](int nState) {
        for (const Row& r : rows) EXPECT_EQ(Enabled(r.id), r.on[nState]) << "command " << r.id << " state " << nState;
    };

    m_view->SelectElement(Project());
    check(kNoData);
    CHSEADaqData* pData = Doc()->GetOrCreateDAQData();
    m_view->SelectElement(pData);
    check(kData);
    CHSEAExpSet* pSet = pData->CreateExpSet(a);
    CHSEAExp* pExp = pSet->NewExperimentFromNames("ER", 72, a, b, "ER000001");
    m_view->Announce(kHintElementChanged, pSet);
    m_view->SelectElement(pSet);
    check(kSet);
    m_view->SelectElement(pExp);
    check(kExperiment);
    CIEExpSet* pIE = Doc()->AddIEExpSet();
    m_view->SelectElement(pIE);
    check(kIESet);
    auto* pRun = new CDAQExperiment(1, pExp, 84);
    pExp->AddChild(pRun);
    CWnd window;
    pRun->SetExpWindow(&window);
    m_view->SelectElement(pExp);
    check(kOpenWindow);
    pRun->SetExpWindow(nullptr);
}

// 2631 asks for a subsystem and adds its experiment set; 2573 opens the data management of the
// current experiment and 2654 the selection by response spectra, each once; both go with the tree.
TEST_F(DataTreeMeasureCommands, PickedSetDataManagementAndSelectionOpenFromTheTree) {
    CScriptedHost host;
    m_view->SelectElement(Project());
    Command(kCmdAddPickedExpSet);
    CDlgSelectSubsystem* pPicker = m_view->GetSubsystemPicker();
    ASSERT_NE(pPicker, nullptr);
    // The picker's own OK: the set carries the bare subsystem name, so that the lookup by
    // subsystem (the network window's) finds it, also with a wave suffix, and a second pick
    // makes no second set.
    for (int i = 0; i < 2; ++i) {
        CScriptedHost::SelectText(*pPicker, CDlgSelectSubsystem::IDC_SUBSYSTEM, a);
        CScriptedHost::Click(*pPicker, IDOK);
    }
    CHSEADaqData* pData = Project()->GetDAQData(FALSE);
    ASSERT_NE(pData, nullptr);
    CHSEAExpSet* pSet = pData->FindExpSet(a);
    ASSERT_NE(pSet, nullptr);
    EXPECT_EQ(pData->FindExpSet(a + "-F"), pSet);
    int nSets = 0;
    for (int i = 0; i < pData->GetChildCount(); ++i) nSets += dynamic_cast<CHSEAExpSet*>(pData->GetChild(i)) ? 1 : 0;
    EXPECT_EQ(nSets, 1);
    EXPECT_NE(m_view->FindItem(pSet), nullptr);
    m_view->SendMessage(kMsgSubsystemPicker, 2, 0);
    EXPECT_EQ(m_view->GetSubsystemPicker(), nullptr);

    CHSEAExp* pExp = pSet->NewExperimentFromNames("ER", 72, a, b, "ER000001");
    m_view->Announce(kHintElementChanged, pSet);
    m_view->SelectElement(pExp);
    Command(kCmdExpDataManagement);
    CDlgExpDataManagement* pManagement = CDlgExpDataManagement::GetInstance();
    ASSERT_NE(pManagement, nullptr);
    Command(kCmdExpDataManagement);
    EXPECT_EQ(CDlgExpDataManagement::GetInstance(), pManagement);
    m_view->SelectElement(pData);
    Command(kCmdSelectDataByVD);
    EXPECT_NE(CDlgSelectDataByVD::GetInstance(), nullptr);
    CDlgExpDataManagement::CloseInstance();
    CDlgSelectDataByVD::CloseInstance();
    EXPECT_EQ(CDlgExpDataManagement::GetInstance(), nullptr);
    EXPECT_EQ(CDlgSelectDataByVD::GetInstance(), nullptr);
}

TEST_F(DataTreeMeasureCommands, TheDataAndItsSetsAreMadeFromTheTree) {
    m_view->SelectElement(Project());
    Command(kCmdCreateExpData);
    CHSEADaqData* pData = Project()->GetDAQData(FALSE);
    ASSERT_NE(pData, nullptr);
    EXPECT_NE(m_view->FindItem(pData), nullptr);
    Command(kCmdAddExpSet);
    Command(kCmdAddIEExpSet);
    std::vector<CMElement*> sets;
    for (int i = 0; i < pData->GetChildCount(); i++)
        if (dynamic_cast<CHSEAExpSet*>(pData->GetChild(i))) sets.push_back(pData->GetChild(i));
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0]->GetID(), CHSEADaqData::kGeneralSetID);
    EXPECT_EQ(sets[1]->GetID(), CHSEADaqData::kIESetID);
    for (CMElement* p : sets) EXPECT_NE(m_view->FindItem(p), nullptr);
}

TEST_F(DataTreeMeasureCommands, ARunOpensTheNewExperimentSheetWhoseOkKeepsItAndCancelTakesItBack) {
    CScriptedHost host;
    // The sheet asks for the acquisition boxes; without them its pages stay disabled.
    host.OnDialog(5361, [](CWnd& dlg) { CScriptedHost::Click(dlg, IDOK); });
    CHSEADaqData* pData = Doc()->GetOrCreateDAQData();
    CHSEAExp* pExp = pData->CreateExpSet(a)->NewExperimentFromNames("ER", 72, a, b, "ER000001");
    m_view->Announce(kHintElementChanged, pExp->GetParent());
    m_view->SelectElement(pExp);
    ASSERT_EQ(m_view->GetCurrentElement(), pExp);
    // The command log's "Add item" lines that name a run, from here on.
    CCommandLogWnd* pLog = theApp.GetCommandLogWnd();
    ASSERT_NE(pLog, nullptr);
    int nFirstRow = pLog->GetItemCount();
    auto addLines = [&](const CString& strRun) {
        int n = 0;
        for (int r = nFirstRow; r < pLog->GetItemCount(); r++)
            if (pLog->GetItemText(r, 0) == CCommandLogWnd::GetCommandName(0) && pLog->GetItemText(r, 2) == strRun) n++;
        return n;
    };
    Command(kCmdCreateDAQExperiment);
    ASSERT_EQ(Runs(pExp), 1);
    const CString strFirstRun = pExp->GetChild(0)->GetName();
    EXPECT_EQ(addLines(strFirstRun), 0) << "not before the sheet keeps it";
    CDlgExpProperty2* pSheet = CDlgExpProperty2::FindFor(pExp);
    ASSERT_NE(pSheet, nullptr);
    ASSERT_EQ(pSheet->GetSetup().m_Experiments.size(), 1u);
    EXPECT_EQ(pSheet->GetSetup().m_nKind, 1);
    EXPECT_NE(m_view->FindItem(pSheet->GetSetup().m_Experiments[0]), nullptr);

    // OK keeps the run and the project is to be saved; the run's measurement window opens with
    // a measured project of its own (its acquisition settings find no box here); the sheet goes.
    CDlgExpProperty2* pFirst = pSheet;
    Doc()->SetModifiedFlag(FALSE);
    host.OnDialog(5361, [](CWnd& dlg) { CScriptedHost::Click(dlg, IDOK); });
    host.AnswerMessageBox(IDOK);
    m_view->SendMessage(kMsgNewExpSheet, CDlgExpProperty2::kResultOK, reinterpret_cast<LPARAM>(pExp));
    EXPECT_EQ(Runs(pExp), 1);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(addLines(strFirstRun), 1);
    EXPECT_EQ(CDlgExpProperty2::FindFor(pExp), pFirst);  // the sheet itself ends after telling
    CDlgExpProperty2::CloseFor(pExp);
    auto* pNewRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(0));
    ASSERT_NE(pNewRun, nullptr);
    ASSERT_NE(pNewRun->GetProject(), nullptr);
    auto* pWindow = dynamic_cast<CFrameWnd*>(pNewRun->GetExpWindow());
    ASSERT_NE(pWindow, nullptr);
    // The window goes without the closing questions.
    if (CDocument* pMeasurement = pWindow->GetActiveDocument()) {
        pMeasurement->SetModifiedFlag(FALSE);
        pMeasurement->OnCloseDocument();
    }
    EXPECT_EQ(pNewRun->GetExpWindow(), nullptr);

    // A new run again (the unfinished one would be resumed, so it goes first), and Cancel: the
    // run made for the sheet goes again.
    m_view->Announce(kHintElementRemoved, pExp->GetChild(0));
    pExp->RemoveChild(pExp->GetChild(0), TRUE);
    host.OnDialog(5361, [](CWnd& dlg) { CScriptedHost::Click(dlg, IDOK); });
    nFirstRow = pLog->GetItemCount();
    Command(kCmdCreateDAQExperiment);
    ASSERT_EQ(Runs(pExp), 1);
    pSheet = CDlgExpProperty2::FindFor(pExp);
    ASSERT_NE(pSheet, nullptr);
    Doc()->SetModifiedFlag(FALSE);
    const CString strSecondRun = pExp->GetChild(0)->GetName();
    m_view->SendMessage(kMsgNewExpSheet, CDlgExpProperty2::kResultCancel, reinterpret_cast<LPARAM>(pExp));
    EXPECT_EQ(Runs(pExp), 0);
    EXPECT_FALSE(Doc()->IsModified());
    EXPECT_EQ(addLines(strSecondRun), 0) << "the run Cancel took back";
    CDlgExpProperty2::CloseFor(pExp);

    // A run with its measurement window open protects the experiment.
    auto* pRun = new CDAQExperiment(1, pExp, 84);
    pExp->AddChild(pRun);
    CWnd window;
    pRun->SetExpWindow(&window);
    const std::size_t nShown = host.MessageBoxes().size();
    host.AnswerMessageBox(IDOK);
    Command(kCmdCreateDAQExperiment);
    pRun->SetExpWindow(nullptr);
    EXPECT_EQ(Runs(pExp), 1);
    ASSERT_EQ(host.MessageBoxes().size(), nShown + 1);
    EXPECT_EQ(host.MessageBoxes().back().text, LoadText(1022));
    EXPECT_EQ(CDlgExpProperty2::FindFor(pExp), nullptr);
}

// Opening measured data (modes 2 and 3) needs the run's measured project: a run without one
// opens no window and is left without a measurement window, so that no run points at a window
// whose document does not hold it.
TEST_F(DataTreeMeasureCommands, MeasuredDataWithoutItsProjectOpenNoWindow) {
    CHSEAExp* pExp = nullptr;
    CDAQExperiment* pRun = NewERRun(pExp);
    pExp->AddChild(pRun);
    ASSERT_EQ(nullptr, pRun->GetProject());
    for (int nMode : {2, 3}) {
        EXPECT_EQ(nullptr, Doc()->OpenDAQWindow(pRun, nMode)) << nMode;
        EXPECT_EQ(nullptr, pRun->GetExpWindow()) << nMode;
    }
    CDocTemplate* pTemplate = theApp.GetDocTemplate("DAQSystem");
    ASSERT_NE(nullptr, pTemplate);
    EXPECT_EQ(nullptr, pTemplate->GetFirstDocPosition());
}

TEST_F(DataTreeMeasureCommands, TheIESetAsksItsDialogAndCancelAddsNothing) {
    CScriptedHost host;
    CIEExpSet* pIE = Doc()->AddIEExpSet();
    m_view->SelectElement(pIE);
    host.OnDialog(CDlgIEProperty::IDD, [](CWnd& dlg) { CScriptedHost::Click(dlg, IDCANCEL); });
    Command(kCmdCreateDAQExperiment);
    EXPECT_EQ(host.DialogsShown(), std::vector<UINT>{CDlgIEProperty::IDD});
    EXPECT_EQ(pIE->GetChildCount(), 0);
}

// OK in the IE sheet of an IE set makes the IE experiment of the chosen subsystem with a run
// dated as the sheet showed it: the time the sheet was made, though the run is made later. No
// measurement window opens: the run waits in the tree for its measurement.
TEST_F(DataTreeMeasureCommands, TheNewIERunIsDatedWhenItsSheetWasMade) {
    CScriptedHost host;
    CIEExpSet* pIE = Doc()->AddIEExpSet();
    m_view->SelectElement(pIE);
    const CTime sheetTime = CTime::GetCurrentTime();
    host.OnDialog(CDlgIEProperty::IDD, [&](CWnd& dlg) {
        CScriptedHost::SelectText(dlg, CDlgIEProperty::kSubsystemCombo[0], a);
        AfxSetTimeClock([] { return 1709618828LL + 2 * 86400; });  // the user takes two days
        CScriptedHost::Click(dlg, IDOK);
    });
    host.AnswerMessageBox(IDNO);  // no pictures of the subsystem now
    Command(kCmdCreateDAQExperiment);
    AfxSetTimeClock([] { return 1709618828LL; });
    ASSERT_EQ(pIE->GetChildCount(), 1);
    auto* pExp = dynamic_cast<CHSEAExp*>(pIE->GetChild(0));
    ASSERT_NE(pExp, nullptr);
    EXPECT_EQ(pExp->GetSubsystemName(0), a);
    ASSERT_EQ(Runs(pExp), 1);
    auto* pRun = dynamic_cast<CDAQExperiment*>(pExp->GetChild(0));
    ASSERT_NE(pRun, nullptr);
    EXPECT_EQ(pRun->GetExpDate().GetTime(), sheetTime.GetTime());
    EXPECT_EQ(pRun->GetExpWindow(), nullptr);
    EXPECT_EQ(theApp.GetDocTemplate("DAQSystem")->GetFirstDocPosition(), nullptr);
}

// Yes to the band question with experimental data recalculates every run on the new bands: a run
// whose measured data file is missing is named in the report.
TEST_F(DataTreeMeasureCommands, NewBandsRecalculateTheExperimentsOnYes) {
    CScriptedHost host;
    CHSEAExp* pExp = nullptr;
    CDAQExperiment* pRun = NewERRun(pExp);
    pExp->AddChild(pRun);
    pExp->EnableSerialNumber(1);
    m_view->SelectElement(Project());
    host.OnDialog(CDlgFreqInfo::IDD, [&](CWnd& dlg) {
        auto& editor = static_cast<CDlgFreqInfo&>(dlg);
        tagFreqInfo band;
        band.dCentre = 1.0e5;
        band.dLower = band.dCentre - 1;
        band.dUpper = band.dCentre + 1;
        editor.m_Bands.Insert(band);
        CScriptedHost::Click(dlg, IDOK);
    });
    host.AnswerMessageBox(IDYES);
    Command(kCmdFrequencyBands);
    CString text;
    if (CEditLogWnd* pOutput = theApp.GetOutputWnd()) pOutput->GetWindowText(text);
    EXPECT_NE(text.Find("### File not found ###"), -1) << text.GetString();
    EXPECT_TRUE(Doc()->IsModified());
}

// With the owners installed the experimental data's file commands work: the data's export (2212)
// asks 7029 whether the IE experiments join and writes the data set's whole text: after the
// header the measured CLF/DLF matrix, the ER matrix and its flags, and last the coherence table
// with the measured pair's coherence; the experiment-set text (2598) too.
TEST_F(DataTreeMeasureCommands, TheExperimentalDataAreExportedAsText) {
    CScriptedHost host;
    CHSEADaqData* pData = Doc()->GetOrCreateDAQData();
    const int nBands = pData->GetBandCount();
    ASSERT_GT(nBands, 0);
    CHSEAExp* pExp = pData->CreateExpSet(a)->NewExperimentFromNames("ER", 72, a, b, "ER000001");
    const std::vector<double> ones(static_cast<std::size_t>(nBands), 1.0);
    CDAQExperiment* pRun = kvtest::AddRun(pExp, ones, ones);
    CMultiVectorFunction* pCoherence = pRun->AddCoherence(nBands);
    ASSERT_GE(pCoherence->GetSubsystemCount(), 2u);
    for (int k = 0; k < nBands; k++) *pCoherence->GetValuePtr(k, 1) = 0.75;
    Doc()->RecalcExpData(FALSE);
    m_view->SelectElement(pData);
    EXPECT_TRUE(Enabled(kCmdExportDataSets));
    EXPECT_TRUE(Enabled(kCmdExportExpDataText));
    EXPECT_TRUE(Enabled(kCmdLoadExpSets));
    const std::string path = m_home + "/expdata.txt";
    for (BOOL bWithIE : {FALSE, TRUE}) {
        std::filesystem::remove(path);
        host.AnswerFileDialog({CString(path.c_str())});
        host.AnswerMessageBox(LoadText(7029), bWithIE ? IDNO : IDYES);
        Command(kCmdExportDataSets);
        ASSERT_TRUE(std::filesystem::exists(path)) << bWithIE;
        const std::vector<std::string> lines = apptest::ReadLines(path);
        auto find = [&](const std::string& prefix) {
            for (std::size_t i = 0; i < lines.size(); i++)
                if (lines[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
            return -1;
        };
        const int nMeasured = find("[" + std::string(LoadText(7323)) + "]");
        const int nEr = find("[" + std::string(LoadText(7494)) + "]");
        const int nCoherence = find("[Coherence]\t85");
        EXPECT_GT(nMeasured, 0) << bWithIE;
        EXPECT_GT(nEr, nMeasured) << bWithIE;
        ASSERT_GT(nCoherence, nEr) << bWithIE;
        // The pair's row: its two names, then the mean coherence in every band.
        ASSERT_LT(nCoherence + 1, static_cast<int>(lines.size()));
        const std::string row = lines[static_cast<std::size_t>(nCoherence) + 1];
        EXPECT_NE(row.find(std::string(a)), std::string::npos) << row;
        EXPECT_NE(row.find(std::string(b)), std::string::npos) << row;
        EXPECT_NE(row.find("0.75"), std::string::npos) << row;
    }
    // The project's automation member ExportData in text mode writes the same data set (the
    // lines after the header's time and path).
    const std::string byAutomation = m_home + "/expdata_automation.txt";
    CDispatch project(Project()->GetIDispatch(TRUE), TRUE);
    CDispParams args(3);
    args.SetString(0, byAutomation.c_str());
    args.SetDispatch(1, pData->GetIDispatch(FALSE));
    args.SetBool(2, FALSE);
    VARIANT written = project.CallMethodVariant("ExportData", &args);
    EXPECT_EQ(written.vt, VT_BOOL);
    EXPECT_EQ(written.boolVal, VARIANT_TRUE);
    const std::vector<std::string> fromTree = apptest::ReadLines(path), fromAutomation = apptest::ReadLines(byAutomation);
    ASSERT_GT(fromTree.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(fromAutomation.begin() + std::min<std::ptrdiff_t>(3, fromAutomation.size()), fromAutomation.end()),
              std::vector<std::string>(fromTree.begin() + 3, fromTree.end()));
    const std::string sets = m_home + "/sets.txt";
    host.AnswerFileDialog({CString(sets.c_str())});
    Command(kCmdExportExpDataText);
    EXPECT_TRUE(std::filesystem::exists(sets));
}

// 2653 loads experiment sets from tree-item files: a set replaces the set of the same name, and
// a file holding anything else (a data set, the project root itself) is refused by name and
// brings nothing into the project, least of all a second current project.
TEST_F(DataTreeMeasureCommands, LoadingExperimentSetsTakesOnlyExperimentSets) {
    CScriptedHost host;
    CHSEADaqData* pData = Doc()->GetOrCreateDAQData();
    CHSEAExpSet* pOld = pData->CreateExpSet(a);
    const CString strName = pOld->GetName();
    m_view->Announce(kHintElementChanged, pOld);
    m_view->SelectElement(pOld);
    const std::string set = m_home + "/set.hti";
    host.AnswerFileDialog({CString(set.c_str())});
    Command(kCmdSaveExpSet);
    ASSERT_TRUE(std::filesystem::exists(set));
    const std::string root = m_home + "/root.hti", data = m_home + "/data.hti";
    ASSERT_TRUE(SaveTreeItemFile(root.c_str(), Project()));
    ASSERT_TRUE(SaveTreeItemFile(data.c_str(), Project()->GetASEAModelData(FALSE)));

    Doc()->SetModifiedFlag(FALSE);
    const auto sets = [&] {
        int n = 0;
        for (int i = 0; i < pData->GetChildCount(); i++) n += dynamic_cast<CHSEAExpSet*>(pData->GetChild(i)) != nullptr;
        return n;
    };
    const int nSets = sets();
    m_view->SelectElement(pData);
    ASSERT_TRUE(Enabled(kCmdLoadExpSets));
    host.AnswerMessageBox(IDOK);                      // message 7763
    host.AnswerMessageBox(root.c_str(), IDOK);        // refused, by name
    host.AnswerMessageBox(data.c_str(), IDOK);
    host.AnswerFileDialog({CString(root.c_str()), CString(data.c_str()), CString(set.c_str())});
    Command(kCmdLoadExpSets);
    EXPECT_EQ(GetCurrentProject(), Project());
    EXPECT_EQ(sets(), nSets);
    CMElement* pLoaded = pData->FindByName(strName, 1, TRUE);
    ASSERT_NE(pLoaded, nullptr);
    EXPECT_NE(dynamic_cast<CHSEAExpSet*>(pLoaded), nullptr);
    EXPECT_NE(m_view->FindItem(pLoaded), nullptr);
    for (int i = 0; i < pData->GetChildCount(); i++)
        EXPECT_EQ(dynamic_cast<CHSEAProject*>(pData->GetChild(i)), nullptr);
    EXPECT_EQ(host.MessageBoxes().size(), 3u);
    EXPECT_TRUE(Doc()->IsModified());
}

// 2017 opens the one add-experiment dialog for the set; its answer adds the chosen experiment,
// and an answer without a dialog is refused.
TEST_F(DataTreeMeasureCommands, TheAddExperimentDialogIsOpenedOnceAndAnswered) {
    CScriptedHost host;
    EXPECT_EQ(m_view->SendMessage(kMsgAddExperiment, 1, 0), -1);
    CHSEADaqData* pData = Doc()->GetOrCreateDAQData();
    CHSEAExpSet* pSet = pData->CreateExpSet(a);
    m_view->Announce(kHintElementChanged, pSet);
    m_view->SelectElement(pSet);
    Command(kCmdAddExperiment);
    CDlgAddExp* pDlg = CDlgAddExp::GetInstance();
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->GetExpSet(), pSet);
    Command(kCmdAddExperiment);
    EXPECT_EQ(CDlgAddExp::GetInstance(), pDlg);
    const int nBefore = pSet->GetChildCount();
    EXPECT_EQ(m_view->SendMessage(kMsgAddExperiment, 1, 0), 0);
    EXPECT_GE(pSet->GetChildCount(), nBefore);
    // The same response chosen twice: one experiment, and one "Add item" line in the command log
    // for it (the second answer finds it).
    CScriptedHost::Select(*pDlg, CDlgAddExp::IDC_RESPONSE, 0);
    CCommandLogWnd* pLog = theApp.GetCommandLogWnd();
    ASSERT_NE(pLog, nullptr);
    const int nRows = pLog->GetItemCount();
    for (int i = 0; i < 2; i++) EXPECT_EQ(m_view->SendMessage(kMsgAddExperiment, 1, 0), 0);
    EXPECT_EQ(pSet->GetChildCount(), nBefore + 1);
    ASSERT_GT(pSet->GetChildCount(), 0);
    const CString strName = pSet->GetChild(pSet->GetChildCount() - 1)->GetName();
    int nAdded = 0;
    for (int r = nRows; r < pLog->GetItemCount(); r++)
        if (pLog->GetItemText(r, 0) == CCommandLogWnd::GetCommandName(0) && pLog->GetItemText(r, 2) == strName) nAdded++;
    EXPECT_EQ(nAdded, 1) << strName.GetString();
    CDlgAddExp::CloseInstance();
}

// Export with only sets that cannot be exported (an IE set) says so and opens nothing; with a
// per-source set the view's one dialog opens, and a second export does nothing.
TEST_F(DataTreeMeasureCommands, ExportOfExperimentSetsNeedsExportableSets) {
    CScriptedHost host;
    Doc()->AddIEExpSet();
    host.AnswerMessageBox("Invalid selection data.", IDOK);
    Command(kCmdExportExpSets);
    EXPECT_EQ(CDlgExpImpExpSet::FindForOwner(m_view), nullptr);
    Doc()->GetProject()->GetDAQData(FALSE)->CreateExpSet(a);
    Command(kCmdExportExpSets);
    CDlgExpImpExpSet* pDlg = CDlgExpImpExpSet::FindForOwner(m_view);
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->m_nMode, CDlgExpImpExpSet::kModeExport);
    Command(kCmdExportExpSets);
    EXPECT_EQ(CDlgExpImpExpSet::FindForOwner(m_view), pDlg);
    CDlgExpImpExpSet::CloseForOwner(m_view);
}

// The sectional-SPL and post-experiment dialogs open once on the experimental data; an answer of
// the sectional-SPL dialog without one open does nothing.
TEST_F(DataTreeMeasureCommands, TheModelessMeasurementDialogsOpenOnce) {
    CScriptedHost host;
    EXPECT_EQ(m_view->SendMessage(kMsgSectionalSpl, 1, 0), 0);
    CHSEADaqData* pData = Doc()->GetOrCreateDAQData();
    m_view->SelectElement(pData);
    Command(kCmdSectionalSpl);
    CDlgExpSectionalSPL* pSpl = CDlgExpSectionalSPL::GetInstance();
    ASSERT_NE(pSpl, nullptr);
    EXPECT_EQ(pSpl->GetDataElement(), pData);
    Command(kCmdSectionalSpl);
    EXPECT_EQ(CDlgExpSectionalSPL::GetInstance(), pSpl);
    Command(kCmdPostExpProcess);
    CDlgPostExpProcess* pPost = CDlgPostExpProcess::GetInstance();
    ASSERT_NE(pPost, nullptr);
    Command(kCmdPostExpProcess);
    EXPECT_EQ(CDlgPostExpProcess::GetInstance(), pPost);
    CDlgExpSectionalSPL::CloseInstance();
    CDlgPostExpProcess::CloseInstance();
}

// 2719 runs the ER check with its report in a new workbook saved where the user chooses: done
// (7555) when the check completed, 7559 when it did not (here the save dialog is cancelled).
TEST_F(DataTreeMeasureCommands, FlattenHighFreqErsTellsWhetherTheCheckCompleted) {
    CScriptedHost host;
    CHSEADaqData* pData = Doc()->GetOrCreateDAQData();
    m_view->SelectElement(pData);
    const CString strPath = CString(::testing::TempDir().c_str()) + "i101_tree_report.xls";
    std::remove(strPath.GetString());  // no overwrite prompt
    struct Case {
        bool bSave;
        UINT nMessage;
    } cases[] = {{true, kMsgDone}, {false, kMsgResultsUnavailable}};
    for (const Case& c : cases) {
        if (c.bSave)
            host.AnswerFileDialog({strPath});
        else
            host.CancelFileDialog();
        host.AnswerMessageBox(IDOK);
        Command(kCmdFlattenHighFreqErs);
        ASSERT_FALSE(host.MessageBoxes().empty());
        EXPECT_EQ(host.MessageBoxes().back().text, LoadText(c.nMessage)) << c.bSave;
    }
    EXPECT_TRUE(FileExists(strPath));
}

// 2575 lists the runs whose data files are found nowhere in the experimental data folder tree: a
// run matched through a wildcard in a subfolder is not listed, the missing one is, with the
// wildcards removed from its name, below the heading that replaces the pane's earlier text.
TEST_F(DataTreeMeasureCommands, MissingDataFilesAreListedInTheOutputPane) {
    CScriptedHost host;
    const std::string folder = m_home + "/expdata";
    std::filesystem::create_directories(folder + "/sub");
    std::ofstream(folder + "/sub/ER000001_01-Found_b.daq") << "x";
    const CString strOldFolder = theApp.GetExpDataFolder(-1);
    theApp.SetExpDataFolder(folder.c_str());
    CHSEADaqData* pData = Doc()->GetOrCreateDAQData();
    CHSEAExp* pExp = pData->CreateExpSet(a)->NewExperimentFromNames("ER", 72, a, b, "ER000001");
    auto addRun = [&](LPCTSTR lpszName, int nNumber, LPCTSTR lpszFile) {
        auto* pRun = new CDAQExperiment(1, pExp, 84);
        pRun->SetExpID("ER000001");
        pRun->SetExpName(lpszName);
        pRun->SetSerialNumber(nNumber);
        pRun->SetDAQFileName(lpszFile);
        pExp->AddChild(pRun);
    };
    addRun("Found", 1, "ER000001_01-Found*.daq");
    addRun("Lost", 2, "ER000001_02-Lost*.daq");
    m_view->SelectElement(pData);
    CEditLogWnd* pOutput = theApp.GetOutputWnd();
    ASSERT_NE(pOutput, nullptr);
    auto outputText = [&] {
        CString text;
        pOutput->GetWindowText(text);
        return std::string(text.GetString());
    };

    pOutput->SetWindowText("before");
    host.AnswerMessageBox(IDOK);
    Command(kCmdCheckMissingDaqFiles);
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_EQ(host.MessageBoxes().back().text, LoadText(7409));
    EXPECT_EQ(outputText(), std::string(LoadText(7408).GetString()) +
                                "ER000001-Lost\t#2\tER000001_02-Lost.daq\r\n");
    theApp.SetExpDataFolder(strOldFolder);
}

// 2105 asks first: Cancel changes nothing, No recalculates without renewing the experiments'
// subsystem positions, Yes renews them first; both end with "Done.". 2602 writes the experiments'
// loading-point table to the output pane. 2603 is enabled only with a macro host; it runs the
// project macro through it and marks the document modified when the macro answers true.
TEST_F(DataTreeMeasureCommands, RecalculationExperimentListAndProjectMacroDoTheirWork) {
    CScriptedHost host;
    CHSEAExp* pExp = nullptr;
    CDAQExperiment* pRun = NewERRun(pExp);
    CHSEADaqData* pData = Doc()->GetOrCreateDAQData();
    pRun->SetExpName("run1");
    for (int s = 0; s < 2; s++) {
        CSensorGroup group;
        tagSENSORGROUPMEMBER m;
        m.strSensorID.Format("S%d", s);
        m.nBundle = s;
        m.nChannel = s;
        m.nLP = 0;
        group.AddMember(m);
        pRun->SetSensorGroup(s, &group);
    }
    pRun->BuildResultTables();
    pRun->AddEnergy(pData->GetBandCount());  // a run that holds data
    pRun->CreateDefaultOptions();
    pRun->GetOptions()->ResizeCalcLP(2, 1);
    pExp->AddChild(pRun);
    pExp->EnableSerialNumber(1);
    m_view->Announce(kHintElementChanged, pExp);
    m_view->SelectElement(pData);
    const CString strDone = LoadText(kMsgDone);

    struct Case {
        const char* what;
        int nAnswer;
        short nPositionAfter;  // the ER experiment keeps 5 unless the positions are renewed
        std::size_t nBoxes;
    } cases[] = {{"cancel", IDCANCEL, 5, 1}, {"no", IDNO, 5, 2}, {"yes", IDYES, -1, 2}};
    for (const Case& c : cases) {
        pExp->SetUseSelfData(5);
        const std::size_t nBefore = host.MessageBoxes().size();
        host.AnswerMessageBox("recalculated", c.nAnswer);
        if (c.nBoxes == 2) host.AnswerMessageBox(strDone, IDOK);
        Command(kCmdRecalcExpData);
        const auto boxes = host.MessageBoxes();
        ASSERT_EQ(boxes.size(), nBefore + c.nBoxes) << c.what;
        EXPECT_EQ(boxes[nBefore].text, LoadText(kMsgAskRecalcExpData)) << c.what;
        if (c.nBoxes == 2) EXPECT_EQ(boxes.back().text, strDone) << c.what;
        EXPECT_EQ(pExp->GetUseSelfData(), c.nPositionAfter) << c.what;
    }

    CEditLogWnd* pOutput = theApp.GetOutputWnd();
    ASSERT_NE(pOutput, nullptr);
    pOutput->SetWindowText("");
    CString strTable;
    Doc()->BuildLoadingPointTable(strTable);
    ASSERT_NE(strTable.Find("run1"), -1);
    Command(kCmdListExperiments);
    CString strOutput;
    pOutput->GetWindowText(strOutput);
    EXPECT_EQ(strOutput, strTable);

    static std::vector<std::string> modules;
    modules.clear();
    const auto previous = CHSEAProject::SetExternalMacroRunner(nullptr);
    EXPECT_FALSE(Enabled(kCmdRunProjectMacro));
    CHSEAProject::SetExternalMacroRunner([](LPCTSTR lpszModule, LPCTSTR, CMElement*, LPCTSTR, VARIANT& result) -> BOOL {
        modules.emplace_back(lpszModule);
        VariantClear(&result);
        result.vt = VT_BOOL;
        result.boolVal = VARIANT_TRUE;
        return TRUE;
    });
    EXPECT_TRUE(Enabled(kCmdRunProjectMacro));
    m_view->SelectElement(Project());
    EXPECT_FALSE(Enabled(kCmdRunProjectMacro));
    m_view->SelectElement(pData);
    Doc()->SetModifiedFlag(FALSE);
    Command(kCmdRunProjectMacro);
    EXPECT_EQ(modules, std::vector<std::string>{"MACRO_IMPORT_LP_TABLE"});
    EXPECT_TRUE(Doc()->IsModified());
    CHSEAProject::SetExternalMacroRunner(previous);
}

TEST_F(DataTreeMeasureCommands, VelocityDataChecksReportTheirOutcome) {
    CScriptedHost host;
    CHSEADaqData* pData = Doc()->GetOrCreateDAQData();
    m_view->SelectElement(pData);
    Doc()->SetModifiedFlag(FALSE);
    // Without a checkable experiment every check fails and says so.
    for (UINT nID : {kCmdVDConsistencyCheck2, kCmdAutoVDConsistency, kCmdLocalPointCheck}) {
        host.AnswerMessageBox(IDOK);
        Command(nID);
        ASSERT_FALSE(host.MessageBoxes().empty()) << nID;
        EXPECT_EQ(host.MessageBoxes().back().text, LoadText(kMsgProcessFailed)) << nID;
    }
    EXPECT_FALSE(Doc()->IsModified());

    CEditLogWnd* pOutput = theApp.GetOutputWnd();
    ASSERT_NE(pOutput, nullptr);
    pOutput->SetWindowText("");
    host.AnswerMessageBox(IDNO);
    Command(kCmdVDCOutput);
    EXPECT_EQ(host.MessageBoxes().back().text, LoadText(kMsgAskVDCOutput));
    CString text;
    pOutput->GetWindowText(text);
    EXPECT_TRUE(text.IsEmpty());
    // Yes writes the table; nothing failed to read, so there is no error line.
    host.AnswerMessageBox(IDYES);
    Command(kCmdVDCOutput);
    pOutput->GetWindowText(text);
    EXPECT_NE(text.Find("[VDC Output]"), -1);
    EXPECT_EQ(text.Find("[error]"), -1);
}

// A run that holds no measurement (its acquisition was cancelled) is deleted from the tree and
// the Edit menu (2034); a run with a measured source, or one whose window is open, is not.
TEST_F(DataTreeMeasureCommands, OnlyARunWithoutMeasurementCanBeDeleted) {
    CScriptedHost host;
    CHSEADaqData* pData = Doc()->GetOrCreateDAQData();
    CHSEAExp* pExp = pData->CreateExpSet(a)->NewExperimentFromNames("ER", 72, a, b, "ER000001");
    struct Case {
        const char* what;
        int nStatus;
        bool bWindow;
        bool bDeletable;
    } const cases[] = {{"acquisition cancelled", 0, false, true},
                       {"a source measured", 1, false, false},
                       {"its window open", 0, true, false}};
    int nNumber = 0;
    for (const Case& c : cases) {
        auto* pRun = new CDAQExperiment(++nNumber, pExp, 84);
        pRun->SetExpTypeCode(72);
        pRun->SetDAQStatus(0, c.nStatus);
        pExp->AddChild(pRun);
        CWnd window;
        if (c.bWindow) pRun->SetExpWindow(&window);
        m_view->Announce(kHintElementChanged, pExp->GetParent());
        ASSERT_TRUE(m_view->SelectElement(pRun)) << c.what;
        EXPECT_EQ(c.bDeletable, static_cast<bool>(Enabled(kCmdDelete))) << c.what;
        if (c.bDeletable) {
            host.AnswerMessageBox(IDYES);
            Command(kCmdDelete);
        }
        EXPECT_EQ(c.bDeletable, pExp->GetChildCount() == 0) << c.what;
        if (pExp->GetChildCount() > 0) {
            pRun->SetExpWindow(nullptr);
            m_view->Announce(kHintElementRemoved, pRun);
            pExp->RemoveChild(pRun, TRUE);
        }
    }
}
