// The data tree's commands on models and results (headless): analyses through the modeless
// pickers that replace their earlier data, the loop report in the output pane, pickers whose
// element left the project, the enable rules of the model commands and the model type that only
// the flag file lets change.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "views/ProgramFixture.h"
#include "ahp/AHPProcessState.h"
#include "solver/UpdateLog.h"
#include "app/CommandLogWnd.h"
#include "app/AppSystemContext.h"
#include "core/SystemContext.h"
#include "app/EditLogWnd.h"
#include "app/MainFrm.h"
#include "app/OutputWnd.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DlgFreqInfo.h"
#include "app/dialogs/DlgSelectItems.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "core/ElementKinds.h"
#include "expsea/HSEADaqData.h"
#include "daq/QtuChDB.h"
#include "daq/SensorIds.h"
#include "daq/SensorProject.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEATableData.h"
#include "platform/base/Path.h"
#include "platform/base/Shell.h"
#include "platform/base/Time.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/MessageQueue.h"
#include "solver/ASEAModelData.h"
#include "core/HSEAClfFunction.h"
#include "core/HSEADlfFunction.h"
#include "solver/GClfData.h"
#include "solver/HSEADominantPathData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAPowerContribution.h"
#include "solver/HSEAResultData.h"
#include "solver/InputContribution.h"
#include "solver/dialogs/DlgModelTypeView.h"
#include "support/ScriptedHost.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeHooks.h"
#include "views/DataTreeOwners.h"
#include "update/dialogs/DlgErrTable.h"
#include "update/dialogs/DlgCoherenceTable.h"
#include "update/dialogs/DlgExpClfCheck.h"
#include "solver/TrimDatabase.h"
#include "solver/dialogs/DlgModifyTrim.h"
#include "views/DlgCavPcView.h"
#include "views/DlgDataSets.h"
#include "views/HSEADataTableDoc.h"
#include "views/HSEADataTreeView.h"
#include "core/HSEATempData.h"
#include "app/dialogs/SelectSubsystemDlg.h"
#include "app/dialogs/DlgSelectUdSubsystem.h"
#include "app/IPSSList.h"
#include "core/MultiMatrixFunction.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "expsea/dialogs/DlgCalcMultiExpERs.h"
#include "expsea/dialogs/MergeOrderDlg.h"
#include "platform/ui/ComboBox.h"
#include "update/dialogs/DlgSelectSlaveExpPairs.h"
#include "update/dialogs/Dlg2ndTrClfWnd.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/review/DlgExpDataCheck.h"
#include "platform/ui/UserInput.h"

namespace {

namespace fs = std::filesystem;
using namespace datatree;

class DataTreeCommands : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvtreecmd", "Cmd.orv"));
        ASSERT_NE(Doc(), nullptr);
        m_view = dynamic_cast<CHSEADataTreeView*>(Doc()->FindDataTreeView());
        ASSERT_NE(m_view, nullptr);
    }
    void TearDown() override {
        DataTreeHooks() = CDataTreeHooks();
        std::error_code ec;
        fs::remove(PathJoin(GetModuleDirectory(), CDlgModelTypeView::kEditFlagFile).str(), ec);
        EndProgram();
    }
    COrvaneDoc* Doc() const { return MainDoc(); }
    CHSEAProject* Project() const { return Doc()->GetProject(); }
    CASEAModelData* Analytical() const { return Project()->GetASEAModelData(FALSE); }
    BOOL Enabled(UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(m_view, FALSE);
        return ui.m_bEnabled;
    }
    void Command(UINT nID) { m_view->SendMessage(WM_COMMAND, nID, 0); }
    CHSEAGeneralData* AddInputPower() {
        CHSEAProject* p = Project();
        auto* power = new CHSEAGeneralData("Input Power Data", p, kKindInputPowerData, Analytical()->GetOctaveManager());
        power->SetDataType(5);
        power->FindOrAddInputPowerFunction("FLOOR-F", 0);
        p->AddChild(power);
        m_view->Announce(kHintElementChanged, power);
        return power;
    }
    CHSEAResultData* Solve(CSEAModelData* model) {
        if (!m_power) m_power = AddInputPower();
        CHSEAResultData* result = Project()->Solve(model, m_power, TRUE, FALSE, FALSE);
        if (result) m_view->Announce(kHintElementChanged, result);
        return result;
    }
    CHSEAModelData* AddHybridModel() {
        auto* hybrid = new CHSEAModelData(Analytical(), Project(), 1, 0, FALSE, TRUE);
        Project()->AddChild(hybrid);
        m_view->Announce(kHintElementChanged, hybrid);
        return hybrid;
    }
    // The children of the element whose name is that.
    static int CountNamed(CMElement* parent, const CString& name) {
        int n = 0;
        for (int i = 0; i < parent->GetChildCount(); ++i)
            if (parent->GetChild(i)->GetName() == name) ++n;
        return n;
    }
    // Answers the open subsystem picker with the name as if OK were pressed.
    void AnswerSubsystemPicker(UINT nCommand, const char* name) {
        CDlgSelectSubsystem* picker = m_view->GetSubsystemPicker();
        ASSERT_NE(picker, nullptr);
        picker->m_strResult = name;
        m_view->SendMessage(kMsgSubsystemPicker, 1, nCommand);
    }
    void AnswerPairPicker(UINT nCommand, const char* source, const char* receiver) {
        CDlgSelectSubsystemPair* picker = m_view->GetPairPicker();
        ASSERT_NE(picker, nullptr);
        picker->m_strSourceResult = source;
        picker->m_strReceiverResult = receiver;
        m_view->SendMessage(kMsgPairPicker, 1, nCommand);
    }
    static CString OutputText() {
        CString text;
        if (CEditLogWnd* pOutput = theApp.GetOutputWnd()) pOutput->GetWindowText(text);
        return text;
    }

    CHSEADataTreeView* m_view = nullptr;
    CHSEAGeneralData* m_power = nullptr;
};

// Two OKs of the power-contribution picker with one subsystem leave one element of that name;
// the dominant paths of a subsystem computed twice replace the earlier data, and each run
// writes its loop report into the output pane.
TEST_F(DataTreeCommands, AnalysesOfAResultReplaceTheirEarlierData) {
    CScriptedHost host;
    CHSEAResultData* result = Solve(Analytical());
    ASSERT_NE(result, nullptr);
    m_view->SelectElement(result);
    for (UINT nID : {kCmdPowerContribution, kCmdDominantPath, kCmdSoundPressureLevel, kCmdEnergy, kCmdEnergyRatio})
        EXPECT_TRUE(Enabled(nID)) << nID;
    m_view->SelectElement(m_power);
    EXPECT_FALSE(Enabled(kCmdPowerContribution));
    m_view->SelectElement(result);

    Command(kCmdPowerContribution);
    CDlgSelectSubsystem* picker = m_view->GetSubsystemPicker();
    ASSERT_NE(picker, nullptr);
    // A second command while the picker is open opens nothing.
    Command(kCmdDominantPath);
    EXPECT_EQ(m_view->GetSubsystemPicker(), picker);
    CString name;
    name.Format(kStrPowerContributionName, "FLOOR-F");
    AnswerSubsystemPicker(kCmdPowerContribution, "FLOOR-F");
    AnswerSubsystemPicker(kCmdPowerContribution, "FLOOR-F");
    EXPECT_EQ(CountNamed(result, name), 1);
    auto* contribution = dynamic_cast<CHSEAPowerContribution*>(result->FindByName(name, 1, TRUE));
    ASSERT_NE(contribution, nullptr);
    EXPECT_NE(m_view->FindItem(contribution), nullptr);
    EXPECT_EQ(m_view->GetCurrentElement(), contribution);
    m_view->SendMessage(kMsgSubsystemPicker, 2, 0);
    EXPECT_EQ(m_view->GetSubsystemPicker(), nullptr);

    m_view->SelectElement(result);
    Command(kCmdDominantPath);
    name.Format(kStrDominantPathName, "FLOOR-F");
    // The loop report brings the Output pane to the front.
    auto* frame = dynamic_cast<CMainFrame*>(static_cast<CWnd*>(theApp.m_pMainWnd));
    ASSERT_NE(frame, nullptr);
    frame->ShowOutputPane(COutputWnd::PANE_COMMAND_LOG);
    AnswerSubsystemPicker(kCmdDominantPath, "FLOOR-F");
    CMElement* first = result->FindByName(name, 1, TRUE);
    ASSERT_NE(dynamic_cast<CHSEADominantPathData*>(first), nullptr);
    EXPECT_EQ(frame->GetOutputBar().GetActivePane(), COutputWnd::PANE_OUTPUT);
    const CString afterFirst = OutputText();
    EXPECT_NE(afterFirst.Find("Loop detection:"), -1) << afterFirst.str();
    AnswerSubsystemPicker(kCmdDominantPath, "FLOOR-F");
    EXPECT_EQ(CountNamed(result, name), 1);
    EXPECT_GT(OutputText().GetLength(), afterFirst.GetLength());
    EXPECT_NE(m_view->FindItem(result->FindByName(name, 1, TRUE)), nullptr);
    m_view->SendMessage(kMsgSubsystemPicker, 2, 0);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// Commands 2611 and 2667 open the one cavity power-contribution view of the picked cavity: the
// second command closes the view the first opened and shows the input contributions instead.
TEST_F(DataTreeCommands, CavityPowerContributionViewOfAResult) {
    CScriptedHost host;
    InstallDataTreeOwners();
    CHSEAResultData* result = Solve(Analytical());
    ASSERT_NE(result, nullptr);
    m_view->SelectElement(result);
    EXPECT_TRUE(Enabled(kCmdPowerContributionView));
    EXPECT_TRUE(Enabled(kCmdInputContributionView));
    auto pick = [&](const char* name) {
        host.OnDialog(CDlgSelectSubsystem::IDD, [&, name](CWnd& dlg) {
            CScriptedHost::SelectText(dlg, CDlgSelectSubsystem::IDC_SUBSYSTEM, name);
            CScriptedHost::Click(dlg, IDOK);
        });
    };
    pick("ROOM");
    Command(kCmdPowerContributionView);
    CDlgCavPcView* power = CDlgCavPcView::GetInstance();
    ASSERT_NE(power, nullptr);
    ASSERT_TRUE(power->IsPrepared());
    EXPECT_GT(power->GetContributorCount(), 0);
    for (int i = 0; i < result->GetChildCount(); ++i)
        EXPECT_EQ(dynamic_cast<CInputContribution*>(result->GetChild(i)), nullptr);

    pick("ROOM");
    m_view->SelectElement(result);  // the view announced the contribution it made
    Command(kCmdInputContributionView);
    CDlgCavPcView* input = CDlgCavPcView::GetInstance();
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(input->IsPrepared());
    // Source mode 1 computed the input contributions of the room into the result.
    int nInputContributions = 0;
    for (int i = 0; i < result->GetChildCount(); ++i)
        nInputContributions += dynamic_cast<CInputContribution*>(result->GetChild(i)) != nullptr;
    EXPECT_EQ(nInputContributions, 1);
    // The driven floor is among the input contributors.
    bool bFloor = false;
    for (int i = 0; i < input->GetContributorCount(); ++i) bFloor = bFloor || input->GetContributor(i) == "FLOOR-F";
    EXPECT_TRUE(bFloor);

    // Cancel of the picker leaves the open view.
    host.OnDialog(CDlgSelectSubsystem::IDD, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDCANCEL); });
    m_view->SelectElement(result);
    Command(kCmdPowerContributionView);
    EXPECT_EQ(CDlgCavPcView::GetInstance(), input);
    CDlgCavPcView::CloseInstance();
}

// Command 2615 compares a result's energies of a picked subsystem with measured ones: the IE
// sets and the energies of the runs excited at the result's source are offered; the comparison
// takes the run's row of the subsystem (its response to the source, or the source's own energy)
// divided by the run's input power into the subsystem it excited (the model's energies are those
// of 1 W) beside the result's energy, and a second run replaces the first. Cancel in either
// dialog, a project without experimental data, measured data without the subsystem's row or a
// run without its input power add nothing.
TEST_F(DataTreeCommands, CalculatedAgainstExperimentalEnergies) {
    RemoveExpData();  // the states without experimental data first
    CScriptedHost host;
    CHSEAResultData* result = Project()->Create1WResult(Analytical(), "FLOOR", FALSE, TRUE, FALSE, FALSE);
    ASSERT_NE(result, nullptr);
    m_view->Announce(kHintElementChanged, result);
    m_view->SelectElement(Analytical());
    EXPECT_FALSE(Enabled(kCmdCompareWithExperiment));
    m_view->SelectElement(result);
    EXPECT_TRUE(Enabled(kCmdCompareWithExperiment));
    const int nChildren = result->GetChildCount();
    auto comparisons = [&] {
        int n = 0;
        for (int i = 0; i < result->GetChildCount(); ++i) n += result->GetChild(i)->GetID() == kKindComparison;
        return n;
    };

    // Without experimental data the command says so and ends before any dialog.
    host.AnswerMessageBox(IDOK);
    Command(kCmdCompareWithExperiment);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_TRUE(host.DialogsShown().empty());

    // Measured data: an empty IE set and an ER run FLOOR -> WALL with energies, and a run of
    // another source that is not offered.
    CHSEADaqData* daq = Doc()->GetOrCreateDAQData();
    ASSERT_NE(daq, nullptr);
    CIEExpSet* ie = Doc()->AddIEExpSet();
    ASSERT_NE(ie, nullptr);
    const int nBands = result->GetBandCount();
    auto addRun = [&](const char* source, const char* response) {
        CHSEAExp* exp = daq->CreateExpSet(source)->AddExperiment(source, response, 1, FALSE);
        EXPECT_NE(exp, nullptr);
        if (!exp) return static_cast<CDAQExperiment*>(nullptr);
        auto* run = new CDAQExperiment(exp->GetLastDAQNumber() + 1, exp, 84);
        run->SetExpTypeCode(exp->GetID());
        run->SetSubsystemName(0, source);
        run->SetSubsystemName(1, response);
        run->BuildResultTables();
        CMultiVectorFunction* energy = run->AddEnergy(nBands);
        for (int b = 0; b < nBands; ++b) {
            *energy->GetValuePtr(b, 0) = 1.0 + b;         // [source]
            *energy->GetValuePtr(b, 1) = 0.01 * (1.0 + b);  // [source]->[response]
        }
        run->SetEnabled(TRUE);
        exp->AddChild(run);
        exp->EnableSerialNumber(run->GetSerialNumber());
        return run;
    };
    CDAQExperiment* run = addRun("FLOOR", "WALL");
    ASSERT_NE(run, nullptr);
    ASSERT_NE(addRun("WALL", "FLOOR"), nullptr);
    const CString runLabel = run->GetParent()->GetName() + " - " + run->GetName();

    // Runs the command: picks the subsystem (or cancels), then the offered item of that label.
    std::vector<CString> offered;
    auto run2615 = [&](const char* subsystem, const CString& item) {
        offered.clear();
        host.OnDialog(CDlgSelectSubsystem::IDD, [&, subsystem](CWnd& dlg) {
            if (!subsystem) {
                CScriptedHost::Click(dlg, IDCANCEL);
                return;
            }
            CScriptedHost::SelectText(dlg, CDlgSelectSubsystem::IDC_SUBSYSTEM, subsystem);
            CScriptedHost::Click(dlg, IDOK);
        });
        if (subsystem)
            host.OnDialog(CDlgSelectItems::IDD, [&, item](CWnd& dlg) {
                auto* list = static_cast<CListBox*>(dlg.GetDlgItem(CDlgSelectItems::IDC_ITEMS));
                ASSERT_NE(list, nullptr);
                int chosen = -1;
                for (int i = 0; i < list->GetCount(); ++i) {
                    CString text;
                    list->GetText(i, text);
                    offered.push_back(text);
                    if (text == item) chosen = i;
                }
                if (chosen < 0) {
                    CScriptedHost::Click(dlg, IDCANCEL);
                    return;
                }
                CScriptedHost::Select(dlg, CDlgSelectItems::IDC_ITEMS, chosen);
                CScriptedHost::Click(dlg, IDOK);
            });
        m_view->SelectElement(result);
        Command(kCmdCompareWithExperiment);
    };

    // Cancel of the picker, then of the item list, adds nothing.
    run2615(nullptr, "");
    run2615("WALL", "");
    EXPECT_EQ(offered, (std::vector<CString>{ie->GetName(), runLabel}));
    EXPECT_EQ(result->GetChildCount(), nChildren);

    // The IE set holds no row of the wall: a message and nothing added.
    const std::size_t nBoxes = host.MessageBoxes().size();
    host.AnswerMessageBox("no measured row", IDOK);
    run2615("WALL", ie->GetName());
    EXPECT_EQ(host.MessageBoxes().size(), nBoxes + 1);
    EXPECT_EQ(result->GetChildCount(), nChildren);

    // A run calculated before runs kept their input power cannot be compared per watt.
    host.AnswerMessageBox("no measured input power", IDOK);
    run2615("WALL", runLabel);
    EXPECT_EQ(host.MessageBoxes().size(), nBoxes + 2);
    EXPECT_EQ(result->GetChildCount(), nChildren);
    // The run's input power into the floor: 0.5 W, none in the first band.
    CMultiVectorFunction* power = run->AddInputPower(nBands);
    ASSERT_EQ(power->GetSubsystemName(0), CString("[FLOOR]"));
    for (int b = 0; b < nBands; ++b) *power->GetValuePtr(b, 0) = b == 0 ? 0.0 : 0.5;
    auto perWatt = [](int b, double dEnergy) { return b == 0 ? 0.0 : dEnergy / 0.5; };

    // The wall against the run's response to the floor, twice: one comparison. The picker
    // answers the model's names, which carry their wave-type suffixes.
    std::vector<double> calc(static_cast<std::size_t>(nBands));
    for (int pass = 0; pass < 2; ++pass) {
        run2615("WALL", runLabel);
        EXPECT_EQ(comparisons(), 1);
    }
    auto* wall = dynamic_cast<CMultiVectorFunction*>(result->FindByName("Energy Comparison per W [WALL-F]"));
    ASSERT_NE(wall, nullptr);
    ASSERT_EQ(wall->GetSubsystemCount(), 2u);
    EXPECT_EQ(wall->GetSubsystemName(0), "Exp per W (" + runLabel + ")");
    EXPECT_EQ(wall->GetSubsystemName(1), "Calc (" + result->GetName() + ")");
    ASSERT_TRUE(result->GetEnergies("WALL-F", calc.data(), nBands, FALSE));
    ASSERT_EQ(static_cast<int>(wall->GetFrequencyCount()), nBands);
    for (int b = 0; b < nBands; ++b) {
        EXPECT_DOUBLE_EQ(*wall->GetValuePtr(b, 0), perWatt(b, 0.01 * (1.0 + b))) << b;
        EXPECT_DOUBLE_EQ(*wall->GetValuePtr(b, 1), calc[static_cast<std::size_t>(b)]) << b;
        EXPECT_GT(calc[static_cast<std::size_t>(b)], 0.0) << b;
    }
    EXPECT_NE(m_view->FindItem(wall), nullptr);

    // The source itself against the run's own energy of the floor, beside the wall's.
    run2615("FLOOR", runLabel);
    EXPECT_EQ(comparisons(), 2);
    auto* floor = dynamic_cast<CMultiVectorFunction*>(result->FindByName("Energy Comparison per W [FLOOR-F]"));
    ASSERT_NE(floor, nullptr);
    ASSERT_TRUE(result->GetEnergies("FLOOR-F", calc.data(), nBands, FALSE));
    for (int b = 0; b < nBands; ++b) {
        EXPECT_DOUBLE_EQ(*floor->GetValuePtr(b, 0), perWatt(b, 1.0 + b)) << b;
        EXPECT_DOUBLE_EQ(*floor->GetValuePtr(b, 1), calc[static_cast<std::size_t>(b)]) << b;
    }

    // A result of real input powers (2 W into the floor) against the run's energies as measured:
    // neither title nor label says per watt.
    auto* twoWatts = new CHSEAGeneralData("Input Power Data", Project(), kKindInputPowerData, Analytical()->GetOctaveManager());
    twoWatts->SetDataType(5);
    CHSEAInputPowerFunction* pTwo = twoWatts->FindOrAddInputPowerFunction("FLOOR-F", 0);
    ASSERT_NE(pTwo, nullptr);
    for (UINT b = 0; b < pTwo->GetFrequencyCount(); ++b) *pTwo->GetValuePtr(static_cast<int>(b)) = 2.0;
    Project()->AddChild(twoWatts);
    CHSEAResultData* real = Project()->Solve(Analytical(), twoWatts, TRUE, FALSE, FALSE);
    ASSERT_NE(real, nullptr);
    CMultiVectorFunction* measured = real->MakeEnergyComparison("WALL-F", run->GetEnergy());
    ASSERT_NE(measured, nullptr);
    EXPECT_EQ(measured->GetName(), CString("Energy Comparison [WALL-F]"));
    EXPECT_EQ(measured->GetSubsystemName(0), "Exp (" + runLabel + ")");
    ASSERT_TRUE(real->GetEnergies("WALL-F", calc.data(), nBands, FALSE));
    for (int b = 0; b < nBands; ++b) {
        EXPECT_DOUBLE_EQ(*measured->GetValuePtr(b, 0), 0.01 * (1.0 + b)) << b;
        EXPECT_DOUBLE_EQ(*measured->GetValuePtr(b, 1), calc[static_cast<std::size_t>(b)]) << b;
    }
    measured->InternalRelease();
}

// A table opened from the tree (command 2032) has the tree as the window told of pastes into it.
TEST_F(DataTreeCommands, TableOpenedFromTheTreeTellsTheTreeOfPastes) {
    CScriptedHost host;
    auto* table = dynamic_cast<CHSEATableData*>(Analytical()->GetEtaMatrix(FALSE));
    ASSERT_NE(table, nullptr);
    m_view->SelectElement(table);
    Command(kCmdOpenTable);
    auto* frame = dynamic_cast<CFrameWnd*>(table->GetViewWindow());
    ASSERT_NE(frame, nullptr);
    auto* tableDoc = dynamic_cast<CHSEADataTableDoc*>(frame->GetActiveDocument());
    ASSERT_NE(tableDoc, nullptr);
    EXPECT_EQ(tableDoc->GetNotifyWnd(), m_view);
}

// The result of an open picker deleted in the tree: the next OK shows message 1027 and adds
// nothing (the picker's reference kept the element alive until then); cancel then closes it.
TEST_F(DataTreeCommands, PickerWhoseResultWasDeleted) {
    CScriptedHost host;
    CHSEAResultData* result = Solve(Analytical());
    ASSERT_NE(result, nullptr);
    m_view->SelectElement(result);
    Command(kCmdEnergy);
    ASSERT_NE(m_view->GetSubsystemPicker(), nullptr);
    m_view->SelectElement(result);
    host.AnswerMessageBox(IDYES);
    Command(kCmdDelete);
    ASSERT_EQ(Project()->GetChildList().FindIndex(result), -1);
    // The question speaks of the tree's items (one text serves lists and trees).
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_EQ(host.MessageBoxes().back().text, "Delete the selected items?");
    const int nItems = m_view->GetItemTable().GetCount();
    host.AnswerMessageBox(IDOK);
    AnswerSubsystemPicker(kCmdEnergy, "FLOOR-F");
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_EQ(host.MessageBoxes().back().text, LoadText(kMsgDataSetGone));
    EXPECT_EQ(m_view->GetItemTable().GetCount(), nItems);
    m_view->SendMessage(kMsgSubsystemPicker, 2, 0);
    EXPECT_EQ(m_view->GetSubsystemPicker(), nullptr);

    // The same for the pair picker of a model.
    int copies = 0;
    DataTreeHooks().CopySubsystemPair = [&](CSEAModelData*, LPCTSTR, LPCTSTR) { return ++copies, TRUE; };
    CHSEAModelData* hybrid = AddHybridModel();
    m_view->SelectElement(hybrid);
    Command(kCmdCopySubsystemPair);
    ASSERT_NE(m_view->GetPairPicker(), nullptr);
    m_view->SelectElement(hybrid);
    host.AnswerMessageBox(IDYES);
    Command(kCmdDelete);
    ASSERT_EQ(Project()->GetChildList().FindIndex(hybrid), -1);
    host.AnswerMessageBox(IDOK);
    AnswerPairPicker(kCmdCopySubsystemPair, "FLOOR-F", "ROOM");
    EXPECT_EQ(host.MessageBoxes().back().text, LoadText(kMsgDataSetGone));
    EXPECT_EQ(copies, 0);
    m_view->SendMessage(kMsgPairPicker, 2, 0);
}

// Command 2040: a pair of one subsystem is refused with message 1004; another pair is copied
// only after the question was answered with yes.
TEST_F(DataTreeCommands, PairCopyOfAModel) {
    CScriptedHost host;
    std::vector<std::string> copies;
    EXPECT_FALSE(Enabled(kCmdCopySubsystemPair));
    DataTreeHooks().CopySubsystemPair = [&](CSEAModelData* model, LPCTSTR source, LPCTSTR receiver) {
        copies.push_back(model->GetName().str() + ":" + source + ">" + receiver);
        return TRUE;
    };
    // Enabled with the hook on a model only.
    m_view->SelectElement(Project());
    EXPECT_FALSE(Enabled(kCmdCopySubsystemPair));
    CSEAModelData* model = Analytical();
    m_view->SelectElement(model);
    EXPECT_TRUE(Enabled(kCmdCopySubsystemPair));
    Command(kCmdCopySubsystemPair);
    CDlgSelectSubsystemPair* picker = m_view->GetPairPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->m_bWaveSuffix, 0);
    EXPECT_EQ(picker->m_bSameName, 0);
    host.AnswerMessageBox(IDOK);
    AnswerPairPicker(kCmdCopySubsystemPair, "FLOOR-F", "FLOOR-F");
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, LoadText(kMsgSamePair));
    host.AnswerMessageBox(IDNO);
    AnswerPairPicker(kCmdCopySubsystemPair, "FLOOR-F", "ROOM");
    EXPECT_TRUE(copies.empty());
    host.AnswerMessageBox(IDYES);
    AnswerPairPicker(kCmdCopySubsystemPair, "FLOOR-F", "ROOM");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0], model->GetName().str() + ":FLOOR-F>ROOM");
    EXPECT_EQ(host.MessageBoxes()[1].text, LoadText(kMsgAskCopyPair));
    m_view->SendMessage(kMsgPairPicker, 2, 0);
}

// While a run of the automatic hybrid process is under way nothing but the run changes the
// project: no element is deleted, cut, pasted or changed, also not another model or the measured
// data, and no model is solved.
TEST_F(DataTreeCommands, ARunKeepsTheProjectFromChanges) {
    CScriptedHost host;
    CHSEAModelData* running = AddHybridModel();
    CHSEAModelData* other = AddHybridModel();
    CHSEAResultData* result = Solve(running);
    ASSERT_NE(result, nullptr);
    SetAHPRunModel(running);
    m_view->SelectElement(running);
    for (UINT nID : {kCmdDelete, kCmdEditLabel, kCmdModelType, kCmdModClfSetting, kCmdSolve, kCmdSolveWith1W})
        EXPECT_FALSE(Enabled(nID)) << nID;
    m_view->SelectElement(result);
    EXPECT_FALSE(Enabled(kCmdDelete));
    Command(kCmdDelete);  // disabled: nothing asked, nothing deleted
    EXPECT_TRUE(Project()->Contains(result));
    m_view->SelectElement(other);
    for (UINT nID : {kCmdDelete, kCmdCut, kCmdPaste, kCmdEditLabel, kCmdSolve}) EXPECT_FALSE(Enabled(nID)) << nID;
    Command(kCmdDelete);
    EXPECT_TRUE(Project()->Contains(other));
    if (CHSEADaqData* daq = Project()->GetDAQData(FALSE)) {
        m_view->SelectElement(daq);
        EXPECT_FALSE(Enabled(kCmdDelete));
    }
    SetAHPRunModel(nullptr);
    m_view->SelectElement(running);
    EXPECT_TRUE(Enabled(kCmdDelete));
    EXPECT_TRUE(Enabled(kCmdSolve));
}

// The merge of Hybrid SEA models needs two of them; the automatic hybrid process needs a model
// with results; the exterior model can be removed only from a model that has one.
TEST_F(DataTreeCommands, EnableRulesOfTheModelCommands) {
    CScriptedHost host;
    CHSEAModelData* first = AddHybridModel();
    EXPECT_FALSE(Enabled(kCmdMergeSeaModels));
    AddHybridModel();
    EXPECT_TRUE(Enabled(kCmdMergeSeaModels));

    std::vector<CHSEAModelData*> opened;
    const auto installed = DataTreeHooks().OpenAutoHybridProcess;
    DataTreeHooks().OpenAutoHybridProcess = [&](CHSEAModelData* model, CWnd*) { opened.push_back(model); };
    m_view->SelectElement(first);
    EXPECT_FALSE(Enabled(kCmdAutoHybridProcess));
    ASSERT_NE(Solve(Analytical()), nullptr);
    m_view->SelectElement(first);
    EXPECT_FALSE(Enabled(kCmdAutoHybridProcess));  // a result of another model
    ASSERT_NE(Solve(first), nullptr);
    m_view->SelectElement(first);
    EXPECT_TRUE(Enabled(kCmdAutoHybridProcess));
    Command(kCmdAutoHybridProcess);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], first);
    DataTreeHooks().OpenAutoHybridProcess = nullptr;
    EXPECT_FALSE(Enabled(kCmdAutoHybridProcess));
    DataTreeHooks().OpenAutoHybridProcess = installed;

    EXPECT_FALSE(Enabled(kCmdRemoveExteriorModel));
    first->m_bExteriorModel = TRUE;
    EXPECT_TRUE(Enabled(kCmdRemoveExteriorModel));
    host.AnswerMessageBox(IDCANCEL);
    Command(kCmdRemoveExteriorModel);
    EXPECT_TRUE(first->m_bExteriorModel);

    for (UINT nID : {kCmdSolve, kCmdSolveWith1W, kCmdErrorTable, kCmdLoopTable, kCmdModelType})
        EXPECT_TRUE(Enabled(nID)) << nID;
    // The merges in merge order need the merge-order dialog; without it they are disabled and
    // the model's merge says that it did not run.
    const auto pInstalled = COrvaneDoc::GetWindowHooks().pMergeOrder;
    COrvaneDoc::GetWindowHooks().pMergeOrder = nullptr;
    m_view->SelectElement(first);
    EXPECT_FALSE(Enabled(kCmdMergeDataSets));
    EXPECT_FALSE(Enabled(kCmdMergeByMergeOrder));
    const int nLogs = first->GetUpdateLogCount();
    host.AnswerMessageBox("merge-order", IDOK);
    EXPECT_FALSE(Doc()->MergeByMergeOrder(first));
    EXPECT_EQ(first->GetUpdateLogCount(), nLogs);
    COrvaneDoc::GetWindowHooks().pMergeOrder = [](CHSEAProject*, CHSEAData*, int, int, int, BOOL) { return IDCANCEL; };
    EXPECT_TRUE(Enabled(kCmdMergeDataSets));
    EXPECT_TRUE(Enabled(kCmdMergeByMergeOrder));
    EXPECT_TRUE(Doc()->MergeByMergeOrder(first));  // cancelled
    COrvaneDoc::GetWindowHooks().pMergeOrder = pInstalled;
    m_view->SelectElement(m_power);
    for (UINT nID : {kCmdErrorTable, kCmdLoopTable, kCmdModelType, kCmdMassLawClf}) EXPECT_FALSE(Enabled(nID)) << nID;
}

// 2147 is offered whatever is current: a current SEA model is proposed in the merge-order
// dialog; with another element current the user chooses the model there, and OK merges the
// chosen data sets into that model through one update log. A refused merge says so without an
// icon, as the other failures of the model commands do; so does the slave-pair answer.
TEST_F(DataTreeCommands, MergeByMergeOrderTakesTheModelCurrentOrChosen) {
    CScriptedHost host;
    CHSEAModelData* chosen = AddHybridModel();
    CHSEAModelData* other = AddHybridModel();
    auto* dlfs = new CHSEAGeneralData("Total DLFs", Project(), kKindTotalDlfData, Analytical()->GetOctaveManager());
    dlfs->SetDataType(3);
    Project()->AddChild(dlfs);
    CHSEADlfFunction* f = dlfs->FindOrAddTotalDlfFunction("ROOM-", chosen, TRUE);
    ASSERT_NE(f, nullptr);
    *f->GetValuePtr(2) *= 2.0;
    m_view->Announce(kHintElementChanged, dlfs);
    const auto modelShown = [](CWnd& d) {
        auto* pCombo = static_cast<CComboBox*>(d.GetDlgItem(CMergeOrderDlg::IDC_MODEL));
        CString text;
        if (pCombo->GetCurSel() >= 0) pCombo->GetLBText(pCombo->GetCurSel(), text);
        return text;
    };
    const auto indexOf = [](CWnd& d, const CString& name) {
        return static_cast<CComboBox*>(d.GetDlgItem(CMergeOrderDlg::IDC_MODEL))->FindStringExact(-1, name);
    };

    // The analytical model current: it is the model proposed.
    m_view->SelectElement(Analytical());
    ASSERT_TRUE(Enabled(kCmdMergeByMergeOrder));
    host.OnDialog(CMergeOrderDlg::IDD, [&](CWnd& d) {
        EXPECT_EQ(modelShown(d), Analytical()->GetName());
        CScriptedHost::Click(d, IDCANCEL);
    });
    Command(kCmdMergeByMergeOrder);

    Doc()->SetModifiedFlag(FALSE);
    m_view->SelectElement(dlfs);
    ASSERT_TRUE(Enabled(kCmdMergeByMergeOrder));
    host.OnDialog(CMergeOrderDlg::IDD, [&](CWnd& d) {
        const int nChosen = indexOf(d, chosen->GetName());
        ASSERT_GE(nChosen, 0);
        CScriptedHost::Select(d, CMergeOrderDlg::IDC_MODEL, nChosen);
        CScriptedHost::Click(d, CMergeOrderDlg::IDC_ADD_ALL);
        CScriptedHost::Click(d, IDOK);
    });
    Command(kCmdMergeByMergeOrder);
    EXPECT_EQ(chosen->GetUpdateLogCount(), 1);
    EXPECT_EQ(other->GetUpdateLogCount(), 0);
    EXPECT_TRUE(Doc()->IsModified());

    // The slave-pair answer on a model whose rebuild is cancelled: 7559, no icon.
    m_view->SelectElement(other);
    host.AnswerMessageBox(IDOK);
    Command(kCmdSlaveExpPairs);
    ASSERT_NE(CDlgSelectSlaveExpPairs::FindForOwner(m_view), nullptr);
    const std::size_t nBoxes = host.MessageBoxes().size();
    host.OnDialog(CDlg2ndTrClfWnd::IDD, [](CWnd& d) { CScriptedHost::Click(d, IDCANCEL); });
    host.AnswerMessageBox(IDOK);
    m_view->SendMessage(CDlgSelectSlaveExpPairs::kMsgSlavePairsDone,
                        reinterpret_cast<WPARAM>(CDlgSelectSlaveExpPairs::FindForOwner(m_view)), 0);
    ASSERT_GT(host.MessageBoxes().size(), nBoxes);
    const auto last = host.MessageBoxes().back();
    EXPECT_EQ(last.text, LoadText(kMsgFailed));
    EXPECT_EQ(last.type & MB_ICONMASK, 0u);
}

// The global-CLF data management is offered whatever is current and asks first (information);
// only a Hybrid SEA model goes on, and one whose results give nothing to apply ends with the
// failure message, without an icon.
TEST_F(DataTreeCommands, GlobalClfDataManagementAsksFirst) {
    CScriptedHost host;
    CHSEAModelData* model = AddHybridModel();
    m_view->SelectElement(Project());
    EXPECT_TRUE(Enabled(kCmdGClfDataManagement));
    host.AnswerMessageBox(IDOK);
    Command(kCmdGClfDataManagement);
    auto boxes = host.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, static_cast<UINT>(MB_OKCANCEL));

    m_view->SelectElement(model);
    host.AnswerMessageBox(IDCANCEL);
    Command(kCmdGClfDataManagement);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
    host.AnswerMessageBox(IDOK);
    host.AnswerMessageBox(IDOK);
    Command(kCmdGClfDataManagement);
    boxes = host.MessageBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[3].type & MB_ICONMASK, 0u);
}

// Without "edit_model_type.flg" the model type dialog only shows the type: OK changes nothing.
// With the flag file the chosen type is stored.
TEST_F(DataTreeCommands, ModelTypeChangesOnlyWithTheFlagFile) {
    CScriptedHost host;
    CHSEAModelData* model = AddHybridModel();
    model->SetUpdateModelType(2);
    m_view->SelectElement(model);
    Doc()->SetModifiedFlag(FALSE);
    host.OnDialog(CDlgModelTypeView::IDD, [&](CWnd& dlg) {
        EXPECT_FALSE(dlg.GetDlgItem(CDlgModelTypeView::IDC_TYPE_0)->IsWindowEnabled());
        static_cast<CDlgModelTypeView&>(dlg).m_nModelType = 0;
        CScriptedHost::Click(dlg, IDOK);
    });
    Command(kCmdModelType);
    EXPECT_EQ(model->GetUpdateModelType(), 2);
    EXPECT_FALSE(Doc()->IsModified());

    std::ofstream(PathJoin(GetModuleDirectory(), CDlgModelTypeView::kEditFlagFile).str()) << "";
    host.OnDialog(CDlgModelTypeView::IDD, [&](CWnd& dlg) {
        CScriptedHost::Click(dlg, CDlgModelTypeView::IDC_TYPE_0);
        CScriptedHost::Click(dlg, IDOK);
    });
    Command(kCmdModelType);
    EXPECT_EQ(model->GetUpdateModelType(), 0);
    EXPECT_TRUE(Doc()->IsModified());
}

// Global-CLF items: hidden by default, shown with command 2713 (the item checked), hidden again.
TEST_F(DataTreeCommands, GlobalClfItemsShownAndHidden) {
    CScriptedHost host;
    CHSEAModelData* model = AddHybridModel();
    CMElement* gclf = model->GetGClfData();
    m_view->SetShowGClfItems(FALSE);
    m_view->Announce(kHintRebuild, nullptr);
    CTestCmdUI ui;
    ui.m_nID = kCmdShowGClfItems;
    ui.DoUpdate(m_view, FALSE);
    EXPECT_EQ(ui.m_nCheck, 0);
    Command(kCmdShowGClfItems);
    ui.DoUpdate(m_view, FALSE);
    EXPECT_EQ(ui.m_nCheck, 1);
    ASSERT_NE(gclf, nullptr);
    {
        EXPECT_NE(m_view->FindItem(gclf), nullptr);
        for (int i = 0; i < gclf->GetChildCount(); ++i) EXPECT_NE(m_view->FindItem(gclf->GetChild(i)), nullptr);
    }
    Command(kCmdShowGClfItems);
    if (gclf) EXPECT_EQ(m_view->FindItem(gclf), nullptr);
    EXPECT_FALSE(m_view->IsShowingGClfItems());
}

// New user data through the dialog and the document: OK without a kind keeps the dialog open
// after message 1053; an empty name with the last choice gives the non-measurable energy-ratio
// data, the other choices "User defined data" of their kinds.
TEST_F(DataTreeCommands, NewUserDataOfEveryChoice) {
    CScriptedHost host;
    InstallDataTreeOwners();
    CHSEAProject* project = Project();
    m_view->SelectElement(project);
    ASSERT_TRUE(Enabled(kCmdNewUserData));
    host.OnDialog(CDlgCreateNewData::IDD, [&](CWnd& dlg) {
        CScriptedHost::SetText(dlg, CDlgCreateNewData::IDC_NAME, "typed");
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(dlg, IDOK);
        EXPECT_TRUE(dlg.GetSafeHwnd() && dlg.IsWindowVisible());
        CScriptedHost::SetText(dlg, CDlgCreateNewData::IDC_NAME, "");
        CScriptedHost::Click(dlg, CDlgCreateNewData::IDC_FIRST_KIND + 4);
        CScriptedHost::Click(dlg, IDOK);
    });
    Command(kCmdNewUserData);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, LoadText(1053));
    CMElement* made = m_view->GetCurrentElement();
    ASSERT_NE(dynamic_cast<CHSEAGeneralData*>(made), nullptr);
    // Data sets under the project carry their serial number (string 8072).
    auto Named = [](const char* base, CMElement* data) {
        CString name;
        name.Format(8072, base, static_cast<CHSEAData*>(data)->GetSerialNumber());
        return name;
    };
    EXPECT_EQ(made->GetName(), Named("Non-Measurable Energy Ratio Data", made));
    EXPECT_EQ(made->GetID(), kKindEnergyRatioData);
    EXPECT_EQ(made->GetParent(), project);

    const int kinds[] = {58, 59, 67, 60};
    for (int choice = 0; choice < 4; ++choice) {
        host.OnDialog(CDlgCreateNewData::IDD, [&](CWnd& dlg) {
            CScriptedHost::Click(dlg, CDlgCreateNewData::IDC_FIRST_KIND + choice);
            CScriptedHost::Click(dlg, IDOK);
        });
        Command(kCmdNewUserData);
        made = m_view->GetCurrentElement();
        EXPECT_EQ(made->GetName(), Named("User defined data", made)) << choice;
        EXPECT_EQ(made->GetID(), kinds[choice]) << choice;
    }
    // Cancel adds nothing.
    const int nChildren = project->GetChildCount();
    host.OnDialog(CDlgCreateNewData::IDD, [&](CWnd& dlg) { CScriptedHost::Click(dlg, IDCANCEL); });
    Command(kCmdNewUserData);
    EXPECT_EQ(project->GetChildCount(), nChildren);

    // Command 2073 twice on CLF data opens one picker; its answer after the data set was deleted
    // shows message 1027 and adds nothing.
    CMElement* clfs = nullptr;
    for (int i = 0; i < project->GetChildCount(); ++i)
        if (project->GetChild(i)->GetID() == 58) clfs = project->GetChild(i);
    ASSERT_NE(clfs, nullptr);
    m_view->SelectElement(clfs);
    Command(kCmdFillUserData);
    CDlgSelectUdSubsystemPair* picker = CDlgSelectUdSubsystemPair::GetInstance();
    ASSERT_NE(picker, nullptr);
    m_view->SelectElement(clfs);
    Command(kCmdFillUserData);
    EXPECT_EQ(CDlgSelectUdSubsystemPair::GetInstance(), picker);
    host.AnswerMessageBox(IDYES);
    m_view->SelectElement(clfs);
    Command(kCmdDelete);
    ASSERT_EQ(project->GetChildList().FindIndex(clfs), -1);
    picker->m_strSourceResult = "FLOOR-F";
    picker->m_strReceiverResult = "ROOM-";
    const int nItems = m_view->GetItemTable().GetCount();
    host.AnswerMessageBox(IDOK);
    m_view->SendMessage(kMsgUdPairPicker, 1, 0);
    EXPECT_EQ(host.MessageBoxes().back().text, LoadText(kMsgDataSetGone));
    EXPECT_EQ(m_view->GetItemTable().GetCount(), nItems);
    CDlgSelectUdSubsystemPair::CloseInstance();
}

// The work data's property dialog edits a copy of its subsystem list: a listed name is refused
// with message 1024, removing without a selection does nothing, Cancel keeps the data set's list
// and OK writes the edited list and marks the project modified; the general property dialog
// lists the subsystems.
TEST_F(DataTreeCommands, PropertyDialogsOfDataSets) {
    CScriptedHost host;
    InstallDataTreeOwners();
    CHSEAProject* project = Project();
    auto* work = new CHSEATempData("Work Data", project, project->GetOctaveManager());
    project->AddChild(work);
    m_view->Announce(kHintElementChanged, work);
    work->GetSubsystemTable()->RemoveAll();
    work->GetSubsystemTable()->Add("FLOOR-F");
    m_view->SelectElement(work);

    auto script = [&](int nEnd) {
        return [&, nEnd](CWnd& dlg) {
            auto& prop = static_cast<CDlgWorkDataProperty&>(dlg);
            host.OnDialog(CSelectSubsystemDlg::IDD, [&](CWnd& chooser) {
                CScriptedHost::SelectText(chooser, CSelectSubsystemDlg::IDC_SUBSYSTEM, "FLOOR-F");
                CScriptedHost::Click(chooser, IDOK);
            });
            host.AnswerMessageBox(IDOK);
            CScriptedHost::Click(dlg, CDlgWorkDataProperty::IDC_ADD);
            EXPECT_EQ(prop.GetWorkingList()->GetCount(), 1);
            CScriptedHost::Click(dlg, CDlgWorkDataProperty::IDC_REMOVE);  // nothing selected
            EXPECT_EQ(prop.GetWorkingList()->GetCount(), 1);
            EXPECT_TRUE(prop.AddName("WALL"));
            CScriptedHost::Select(dlg, CDlgWorkDataProperty::IDC_SUBSYSTEMS, 0);
            CScriptedHost::Click(dlg, CDlgWorkDataProperty::IDC_REMOVE);
            ASSERT_EQ(prop.GetWorkingList()->GetCount(), 1);
            EXPECT_EQ(prop.GetWorkingList()->GetName(0), "WALL");
            CScriptedHost::Click(dlg, nEnd);
        };
    };
    Doc()->SetModifiedFlag(FALSE);
    host.OnDialog(CDlgWorkDataProperty::IDD, script(IDCANCEL));
    Command(kCmdProperties);
    EXPECT_FALSE(Doc()->IsModified());
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    CString expected;
    expected.Format(1024, "FLOOR-F");
    EXPECT_EQ(host.MessageBoxes()[0].text, expected);
    ASSERT_EQ(work->GetSubsystemTable()->GetCount(), 1);
    EXPECT_EQ(work->GetSubsystemTable()->GetName(0), "FLOOR-F");

    host.OnDialog(CDlgWorkDataProperty::IDD, script(IDOK));
    Command(kCmdProperties);
    ASSERT_EQ(work->GetSubsystemTable()->GetCount(), 1);
    EXPECT_EQ(work->GetSubsystemTable()->GetName(0), "WALL");
    EXPECT_TRUE(Doc()->IsModified());  // the edited list is saved with the project

    CHSEAGeneralData* power = AddInputPower();
    m_view->SelectElement(power);
    host.OnDialog(CDlgGeneralProperty::IDD, [&](CWnd& dlg) {
        auto* list = static_cast<CListBox*>(dlg.GetDlgItem(CDlgGeneralProperty::IDC_SUBSYSTEMS));
        EXPECT_EQ(list->GetCount(), power->GetSubsystemTable()->GetCount());
        CString count;
        dlg.GetDlgItem(CDlgGeneralProperty::IDC_CHILD_COUNT)->GetWindowText(count);
        EXPECT_EQ(count, std::to_string(power->GetChildCount()).c_str());
        CScriptedHost::Click(dlg, IDOK);
    });
    Command(kCmdProperties);
}

// New trims on a model without a trim database: the database joins the tree first, the dialog
// edits a copy, and Cancel leaves the model's database as it was.
TEST_F(DataTreeCommands, NewTrimsEditACopyOfTheDatabase) {
    CScriptedHost host;
    CHSEAModelData* model = AddHybridModel();
    ASSERT_EQ(model->GetTrimDatabase(), nullptr);
    m_view->SelectElement(model);
    ASSERT_TRUE(Enabled(kCmdNewTrims));
    const int nChildren = Project()->GetChildCount();
    CTrimDatabase* shown = nullptr;
    host.OnDialog(CDlgModifyTrim::IDD, [&](CWnd& dlg) {
        shown = model->GetTrimDatabase();
        ASSERT_NE(shown, nullptr);
        EXPECT_NE(m_view->FindItem(shown), nullptr);
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    Command(kCmdNewTrims);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(model->GetTrimDatabase(), shown);
    EXPECT_EQ(Project()->GetChildCount(), nChildren);
}

// Message 9229 of an error table: without a result, or without a network named after the
// result's source, it answers -1 and opens nothing.
TEST_F(DataTreeCommands, ErrorTableRowWithoutNetwork) {
    CScriptedHost host;
    CHSEAResultData* result = Solve(Analytical());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(m_view->SendMessage(kMsgShowErrorSource, 0, 0), -1);
    CHSEAModelData* model = AddHybridModel();
    CDlgErrTable table(model, m_view);  // the sender; its window is never made here
    EXPECT_EQ(m_view->SendMessage(kMsgShowErrorSource, reinterpret_cast<WPARAM>(&table), 0), -1);
    EXPECT_EQ(m_view->SendMessage(kMsgShowErrorSource, reinterpret_cast<WPARAM>(&table), reinterpret_cast<LPARAM>(result)), -1);
    EXPECT_EQ(Project()->GetNetworkCount(), 0);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// Project commands: a reload answered with Cancel and a rename answered with Cancel change
// nothing; a model file that cannot be read is reported with message 7511 and adds nothing.
TEST_F(DataTreeCommands, ProjectCommandsThatChangeNothing) {
    CScriptedHost host;
    CHSEAProject* project = Project();
    CASEAModelData* analytical = Analytical();
    const int nChildren = project->GetChildCount();
    for (UINT nID : {kCmdReloadAnalyticalModel, kCmdImportHSEAModelFile, kCmdSaveAsNewProject, kCmdRenameSubsystems,
                     kCmdImportedFileList})
        EXPECT_TRUE(Enabled(nID)) << nID;
    m_view->SelectElement(project);
    EXPECT_FALSE(Enabled(kCmdImportIntoModel));

    host.AnswerMessageBox(IDCANCEL);
    Command(kCmdReloadAnalyticalModel);
    EXPECT_EQ(Analytical(), analytical);
    host.AnswerMessageBox(IDCANCEL);
    Command(kCmdRenameSubsystems);
    EXPECT_EQ(host.DialogsShown().size(), 0u);

    host.AnswerFileDialog({CString((m_home + "/missing.dat").c_str())});
    host.AnswerMessageBox(IDOK);   // the reader's own report
    host.AnswerMessageBox(IDOK);
    Command(kCmdImportHSEAModelFile);
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_EQ(host.MessageBoxes().back().text, LoadText(kMsgProcessFailed));
    EXPECT_EQ(project->GetChildCount(), nChildren);
}

}  // namespace

namespace {

// The loss-factor spectra of a model (2144 to 2146), the leak CLF (2228), the removal of tiny
// global CLFs (2227) and the pair copy (2040) through the program's own operations: each shows
// its new spectrum in the tree, a second OK replaces the spectrum of that name.
TEST_F(DataTreeCommands, LossFactorCommandsOfModels) {
    CScriptedHost host;
    InstallDataTreeOwners();
    CASEAModelData* model = Analytical();
    CHSEASubsystemTable* names = model->GetSubsystemTable();
    ASSERT_GE(names->GetCount(), 2);
    const CString a = names->GetName(0), b = names->GetName(1);
    m_view->SelectElement(model);
    for (UINT nID : {kCmdClfSpectrum, kCmdSubsystemSpectrum, kCmdDlfSpectrum, kCmdCopySubsystemPair})
        EXPECT_TRUE(Enabled(nID)) << nID;
    EXPECT_FALSE(Enabled(kCmdLeakClf));
    EXPECT_FALSE(Enabled(kCmdClearTinyGlobalClfs));

    Command(kCmdClfSpectrum);
    AnswerPairPicker(kCmdClfSpectrum, a, b);
    m_view->SendMessage(kMsgPairPicker, 2, 0);
    CString strFirst(a), strSecond(b);
    CHSEAClfFunction* clf = model->FindClfFunction(strFirst, strSecond, FALSE);
    ASSERT_NE(clf, nullptr);
    EXPECT_NE(m_view->FindItem(clf), nullptr);
    EXPECT_DOUBLE_EQ(*clf->GetClfValuePtr(0, clf->GetSubsystemIndex(a)), model->GetDirectClf(a, b, 0));

    m_view->SelectElement(model);
    Command(kCmdDlfSpectrum);
    AnswerSubsystemPicker(kCmdDlfSpectrum, b);
    AnswerSubsystemPicker(kCmdDlfSpectrum, b);
    m_view->SendMessage(kMsgSubsystemPicker, 2, 0);
    CString total;
    total.Format(kStrTotalDlfName, b.GetString());
    EXPECT_EQ(CountNamed(model, total), 1);
    EXPECT_NE(m_view->FindItem(model->FindByName(total, 1, TRUE)), nullptr);
    m_view->SelectElement(model);
    Command(kCmdSubsystemSpectrum);
    AnswerSubsystemPicker(kCmdSubsystemSpectrum, b);
    m_view->SendMessage(kMsgSubsystemPicker, 2, 0);
    CString intrinsic;
    intrinsic.Format(kStrIntrinsicDlfName, b.GetString());
    EXPECT_EQ(CountNamed(model, intrinsic), 1);

    // The pair copy changes a Hybrid SEA model: the receiver takes the source's total DLF.
    CHSEAModelData* hybrid = AddHybridModel();
    m_view->SelectElement(hybrid);
    EXPECT_TRUE(Enabled(kCmdLeakClf));
    EXPECT_TRUE(Enabled(kCmdClearTinyGlobalClfs));
    Command(kCmdCopySubsystemPair);
    host.AnswerMessageBox(IDYES);
    AnswerPairPicker(kCmdCopySubsystemPair, a, b);
    m_view->SendMessage(kMsgPairPicker, 2, 0);
    for (int k = 0; k < hybrid->GetBandCount(); ++k)
        EXPECT_NEAR(hybrid->GetTotalDlf(b, k), model->GetTotalDlf(a, k), 1e-12 * std::fabs(model->GetTotalDlf(a, k))) << k;

    // The leak CLF of two rooms' pair is a child of the model, shown in the tree.
    m_view->SelectElement(hybrid);
    Command(kCmdLeakClf);
    CDlgSelectSubsystemPair* picker = m_view->GetPairPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->m_bSameName, 0);
    AnswerPairPicker(kCmdLeakClf, a, b);
    m_view->SendMessage(kMsgPairPicker, 2, 0);
    CString leak;
    leak.Format(8079, a.GetString(), b.GetString());
    CMElement* leakFunction = hybrid->FindByName(leak, 1, TRUE);
    ASSERT_NE(leakFunction, nullptr);
    EXPECT_EQ(leakFunction->GetID(), kKindExcessClf);
    EXPECT_NE(m_view->FindItem(leakFunction), nullptr);

    // 2227 asks first; a global CLF of -1e-5 goes, one of 2e-20 stays.
    CGClfData* data = hybrid->GetGClfData();
    ASSERT_NE(data, nullptr);
    auto* global = new CHSEAClfFunction("", a, b, static_cast<UINT>(hybrid->GetBandCount()), data, 36);
    data->AddChild(global);
    *global->GetClfValuePtr(0, 0) = -1e-5;
    *global->GetClfValuePtr(0, 1) = 2e-20;
    Doc()->SetModifiedFlag(FALSE);
    m_view->SelectElement(hybrid);
    host.AnswerMessageBox(IDNO);
    Command(kCmdClearTinyGlobalClfs);
    EXPECT_EQ(*global->GetClfValuePtr(0, 0), -1e-5);
    EXPECT_EQ(host.MessageBoxes().back().text, LoadText(kMsgAskClearTinyGlobalClfs));
    host.AnswerMessageBox(IDYES);
    host.AnswerMessageBox(IDOK);
    const int nLogs = hybrid->GetUpdateLogCount();
    Command(kCmdClearTinyGlobalClfs);
    EXPECT_EQ(*global->GetClfValuePtr(0, 0), 0.0);
    EXPECT_EQ(*global->GetClfValuePtr(0, 1), 2e-20);
    EXPECT_TRUE(Doc()->IsModified());
    // It tells what it changed, and a second time that nothing was left to change.
    CString strCleared, strNothing;
    strCleared.Format(LoadText(kMsgTinyGlobalClfsCleared), 1, hybrid->GetName().GetString(),
                      hybrid->GetUpdateLog(hybrid->GetUpdateLogCount() - 1)->GetUpdateNumber());
    EXPECT_EQ(host.MessageBoxes().back().text, strCleared);
    host.AnswerMessageBox(IDYES);
    host.AnswerMessageBox(IDOK);
    Command(kCmdClearTinyGlobalClfs);
    strNothing.Format(LoadText(kMsgNoTinyGlobalClfs), hybrid->GetName().GetString());
    EXPECT_EQ(host.MessageBoxes().back().text, strNothing);
    // The change is an update of the model, in its history and in the command log.
    ASSERT_EQ(hybrid->GetUpdateLogCount(), nLogs + 1);
    CCommandLogWnd* pLog = theApp.GetCommandLogWnd();
    ASSERT_NE(pLog, nullptr);
    ASSERT_GT(pLog->GetRowCount(), 0);
    const int nRow = pLog->GetRowCount() - 1;
    EXPECT_EQ(pLog->GetRowCommand(nRow), kLogUpdateModel);
    EXPECT_EQ(pLog->GetRowText(nRow, 2), hybrid->GetName());
    CString strUpdate;
    strUpdate.Format("Update #:%d", hybrid->GetUpdateLog(nLogs)->GetUpdateNumber());
    EXPECT_EQ(pLog->GetRowText(nRow, 3), strUpdate);
}

// 2108 makes the data of the CLFs in which the current result differs from the chosen one.
TEST_F(DataTreeCommands, UpdatedClfDataOfTwoResults) {
    CScriptedHost host;
    InstallDataTreeOwners();
    CHSEAResultData* second = Solve(Analytical());
    CHSEAModelData* hybrid = AddHybridModel();
    CHSEASubsystemTable* names = hybrid->GetSubsystemTable();
    ASSERT_TRUE(hybrid->CopySubsystemPairValues(names->GetName(0), names->GetName(1), -1));
    hybrid->Recompute();
    CHSEAResultData* first = Solve(hybrid);
    ASSERT_TRUE(first && second);
    DataTreeHooks().SelectResult = [&](CHSEAProject*, CMElement*, CWnd*) -> CMElement* { return second; };
    m_view->SelectElement(first);
    EXPECT_TRUE(Enabled(kCmdUpdatedClfData));
    Command(kCmdUpdatedClfData);
    // The new data set is the project's last child (its name carries a number).
    auto* data = dynamic_cast<CHSEAGeneralData*>(Project()->GetChild(Project()->GetChildCount() - 1));
    ASSERT_NE(data, nullptr);
    CHSEAMatrixFunction* matrix = data->GetClfDlfMatrix(FALSE);
    ASSERT_NE(matrix, nullptr);
    // The receiver's total DLF changed, the source's did not.
    const int r = data->GetSubsystemTable()->Find(names->GetName(1));
    const int s = data->GetSubsystemTable()->Find(names->GetName(0));
    ASSERT_GE(r, 0);
    ASSERT_GE(s, 0);
    EXPECT_NE(*matrix->GetValuePtr(0, r, r), 0.0);
    EXPECT_EQ(*matrix->GetValuePtr(0, s, s), 0.0);
}

}  // namespace

namespace {

// 2118 makes the self-adjusting parameters of a model that has none; once it has them the
// command is disabled and, sent anyway, keeps them as they are.
TEST_F(DataTreeCommands, SelfAdjustingParametersAreMadeOnce) {
    CScriptedHost host;
    CHSEAModelData* hybrid = AddHybridModel();
    m_view->SelectElement(hybrid);
    EXPECT_TRUE(Enabled(kCmdSelfAdjustingParameters));
    Command(kCmdSelfAdjustingParameters);
    CMElement* first = hybrid->GetSelfAdjustingParameters();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(m_view->FindItem(first), nullptr);
    m_view->SelectElement(hybrid);
    EXPECT_FALSE(Enabled(kCmdSelfAdjustingParameters));
    const double dValue = *static_cast<CHSEAMatrixFunction*>(first)->GetValuePtr(0, 0, 0);
    Command(kCmdSelfAdjustingParameters);
    EXPECT_EQ(hybrid->GetSelfAdjustingParameters(), first);
    EXPECT_EQ(*static_cast<CHSEAMatrixFunction*>(first)->GetValuePtr(0, 0, 0), dValue);
    EXPECT_EQ(CountNamed(hybrid, first->GetName()), 1);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

}  // namespace

namespace {

// Without an analytical model the work data's properties still open (the missing model is
// reported), with the add button off.
TEST_F(DataTreeCommands, WorkDataPropertiesWithoutAnalyticalModel) {
    CScriptedHost host;
    InstallDataTreeOwners();
    CHSEAProject* project = Project();
    auto* work = new CHSEATempData("Work Data", project, project->GetOctaveManager());
    project->AddChild(work);
    m_view->Announce(kHintElementChanged, work);
    CASEAModelData* analytical = Analytical();
    m_view->Announce(kHintElementRemoved, analytical);
    project->RemoveChild(analytical, TRUE);
    ASSERT_EQ(project->GetASEAModelData(FALSE), nullptr);
    m_view->SelectElement(work);
    bool shown = false;
    host.OnDialog(CDlgWorkDataProperty::IDD, [&](CWnd& dlg) {
        shown = true;
        CWnd* add = dlg.GetDlgItem(CDlgWorkDataProperty::IDC_ADD);
        ASSERT_NE(add, nullptr);
        EXPECT_FALSE(add->IsWindowEnabled());
        CScriptedHost::Click(dlg, IDCANCEL);
    });
    host.AnswerMessageBox(IDOK);
    Command(kCmdProperties);
    EXPECT_TRUE(shown);
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
}

}  // namespace

namespace {

// 2657 on the project runs the band editor; a changed band set, confirmed, becomes the
// project's bands and deletes the dominant paths and power contributions of the old bands, also
// from the saved file. Cancel of the question changes nothing.
TEST_F(DataTreeCommands, TheProjectsBandsAreEdited) {
    CScriptedHost host;
    CHSEAResultData* result = Solve(Analytical());
    ASSERT_NE(result, nullptr);
    CString pathName, contributionName;
    pathName.Format(kStrDominantPathName, "FLOOR-F");
    contributionName.Format(kStrPowerContributionName, "FLOOR-F");
    for (UINT nID : {kCmdDominantPath, kCmdPowerContribution}) {
        m_view->SelectElement(result);
        Command(nID);
        AnswerSubsystemPicker(nID, "FLOOR-F");
        m_view->SendMessage(kMsgSubsystemPicker, 2, 0);
    }
    ASSERT_NE(result->FindByName(pathName, 1, TRUE), nullptr);
    ASSERT_NE(result->FindByName(contributionName, 1, TRUE), nullptr);
    const std::string saved = m_home + "/Bands.orv";
    auto savedHolds = [&](const CString& name) {
        std::ifstream in(saved, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return bytes.find(name.GetString()) != std::string::npos;
    };
    ASSERT_TRUE(Doc()->DoSave(saved.c_str(), TRUE));
    ASSERT_TRUE(savedHolds(pathName) && savedHolds(contributionName));

    m_view->SelectElement(Project());
    EXPECT_TRUE(Enabled(kCmdFrequencyBands));
    const int nBands = Project()->GetOctaveManager()->GetCount();
    ASSERT_GT(nBands, 2);
    const double dFirst = Project()->GetOctaveManager()->GetFrequency(0);
    const double dSecond = Project()->GetOctaveManager()->GetFrequency(1);
    auto addBand = [&](CWnd& dlg) {
        auto& editor = static_cast<CDlgFreqInfo&>(dlg);
        tagFreqInfo band;
        band.dCentre = (dFirst + dSecond) / 2;
        band.dLower = band.dCentre - 1;
        band.dUpper = band.dCentre + 1;
        editor.m_Bands.Insert(band);
        CScriptedHost::Click(dlg, IDOK);
    };
    host.OnDialog(CDlgFreqInfo::IDD, addBand);
    host.AnswerMessageBox(IDCANCEL);
    Command(kCmdFrequencyBands);
    EXPECT_EQ(Project()->GetOctaveManager()->GetCount(), nBands);
    host.OnDialog(CDlgFreqInfo::IDD, addBand);
    host.AnswerMessageBox(IDNO);
    Command(kCmdFrequencyBands);
    EXPECT_EQ(Project()->GetOctaveManager()->GetCount(), nBands + 1);
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_EQ(result->FindByName(pathName, 1, TRUE), nullptr);
    EXPECT_EQ(result->FindByName(contributionName, 1, TRUE), nullptr);
    ASSERT_TRUE(Doc()->DoSave(saved.c_str(), TRUE));
    EXPECT_FALSE(savedHolds(pathName));
    EXPECT_FALSE(savedHolds(contributionName));
    m_view->SelectElement(Analytical());
    EXPECT_FALSE(Enabled(kCmdFrequencyBands));
}

}  // namespace

namespace {

// The measured-data file commands need their owners' hooks: without them they stay disabled on
// the experimental data and on a measurement item; with them the rules of the items hold. Saving
// an experiment set also needs a set.
TEST_F(DataTreeCommands, TheMeasuredDataFileCommandsWaitForTheirTools) {
    CDataTreeHooks& hooks = DataTreeHooks();
    EXPECT_FALSE(hooks.ImportDaqFiles || hooks.SaveTreeItemFile || hooks.LoadTreeItemFile || hooks.ExportExpDataText);
    auto* expData = new CHSEADaqData(Project(), Analytical()->GetOctaveManager());
    Project()->AddChild(expData);
    auto* item = new CMElement("Subsystem item", expData, 24);
    expData->AddChild(item);
    m_view->Announce(kHintElementChanged, expData);
    m_view->SelectElement(expData);
    EXPECT_FALSE(Enabled(kCmdLoadExpSets));
    EXPECT_FALSE(Enabled(kCmdExportExpDataText));
    m_view->SelectElement(item);
    EXPECT_FALSE(Enabled(kCmdImportDaqFiles));
    EXPECT_FALSE(Enabled(kCmdSaveExpSet));

    hooks.ImportDaqFiles = [](CMElement*, const std::vector<CString>&) -> CMElement* { return nullptr; };
    hooks.SaveTreeItemFile = [](CMElement*, LPCTSTR) { return FALSE; };
    hooks.LoadTreeItemFile = [](LPCTSTR) -> CMElement* { return nullptr; };
    hooks.ExportExpDataText = [](COrvaneDoc*, LPCTSTR) { return FALSE; };
    EXPECT_TRUE(Enabled(kCmdImportDaqFiles));
    EXPECT_FALSE(Enabled(kCmdSaveExpSet));
    EXPECT_TRUE(Enabled(kCmdExportExpDataText));
    m_view->SelectElement(expData);
    EXPECT_TRUE(Enabled(kCmdLoadExpSets));
    EXPECT_FALSE(Enabled(kCmdImportDaqFiles));
}

}  // namespace

namespace {

// Command 2640 exports the channel database while Shift, Ctrl and Alt are held and imports it
// otherwise; a file that cannot be read leaves the records as they were.
TEST_F(DataTreeCommands, ChannelSettingsExportAndImport) {
    RemoveExpData();  // the states without experimental data first
    CScriptedHost host;
    m_view->SelectElement(Project());
    EXPECT_FALSE(Enabled(kCmdQtuChannelSettings));
    auto* expData = new CHSEADaqData(Project(), Analytical()->GetOctaveManager());
    Project()->AddChild(expData);
    m_view->Announce(kHintElementChanged, expData);
    EXPECT_TRUE(Enabled(kCmdQtuChannelSettings));

    tagSENSORRECORD sensor;
    sensor.strID = "A1";
    sensor.info.m_nQuantity = kSensorQtyAcceleration;
    expData->GetSensorProject()->AddSensor(sensor);
    auto* item = new CQtuChDB::CItem;
    item->m_strSubsystem = Project()->GetSubsystemTable().GetName(0);
    item->m_strQtuSerial = "00012";
    item->m_nChannel = 1;
    item->m_strSensor = "A1";
    CQtuChDB::CItemList* list = expData->GetQtuChDB()->GetItemList();
    list->Add(item);

    const std::string path = m_home + "/channels.txt";
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) AfxSetKeyState(key, TRUE);
    host.AnswerFileDialog({CString(path.c_str())});
    host.AnswerMessageBox(IDOK);
    Command(kCmdQtuChannelSettings);
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) AfxSetKeyState(key, FALSE);
    ASSERT_TRUE(std::filesystem::exists(path));
    ASSERT_FALSE(host.MessageBoxes().empty());
    EXPECT_EQ(host.MessageBoxes().back().text, "Done.");

    list->RemoveAll();
    Doc()->SetModifiedFlag(FALSE);
    host.AnswerFileDialog({CString(path.c_str())});
    host.AnswerMessageBox(IDOK);
    Command(kCmdQtuChannelSettings);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetAt(0)->m_strSensor, "A1");
    EXPECT_TRUE(Doc()->IsModified());
    EXPECT_NE(OutputText().Find("### NO ERROR ###"), -1);

    Doc()->SetModifiedFlag(FALSE);
    EXPECT_FALSE(Doc()->ImportQtuChannelSettings((m_home + "/missing.txt").c_str()));
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_NE(OutputText().Find("### FAILED TO OPEN FILE ###"), -1);
    EXPECT_FALSE(Doc()->IsModified());
}


// Command 2601 picks the target and opens the model's experimental CLF check on it through
// message 9230; the same message from another thread (as the automatic process sends it at the
// end of a run) replaces the dialog, so the model keeps one. The coherence tables are offered
// with experimental data.
TEST_F(DataTreeCommands, ExperimentalClfCheckThroughItsMessage) {
    CScriptedHost host;
    CHSEAModelData* hybrid = AddHybridModel();
    m_view->SelectElement(hybrid);
    EXPECT_TRUE(Enabled(kCmdExpClfCheck));
    const BOOL bMeasured = Project()->GetDAQData(FALSE) != nullptr;
    EXPECT_EQ(Enabled(kCmdCoherenceTableClf), bMeasured);
    EXPECT_EQ(Enabled(kCmdCoherenceTableTarget), bMeasured);
    if (bMeasured) {
        // The document opens the table of the kind, or says that no run has coherence data.
        host.AnswerMessageBox("coherence", IDOK);
        Command(kCmdCoherenceTableClf);
        EXPECT_TRUE(CDlgCoherenceTable::GetTable(0) != nullptr || host.MessageBoxes().size() == 1u);
        CDlgCoherenceTable::CloseTables();
    }
    host.OnDialog(CDlgSelectSubsystem::IDD, [&](CWnd& dlg) {
        CScriptedHost::SelectText(dlg, CDlgSelectSubsystem::IDC_SUBSYSTEM, "WALL");
        CScriptedHost::Click(dlg, IDOK);
    });
    Command(kCmdExpClfCheck);
    CDlgExpClfCheck* check = CDlgExpClfCheck::FindForModel(hybrid);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetTargetSubsystem(), "WALL-F");  // as picked
    EXPECT_EQ(check->GetReportType(), 0);

    const HWND tree = m_view->GetSafeHwnd();
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        ::SendMessage(tree, kMsgExpClfCheck, kExpClfCheckOpen, reinterpret_cast<LPARAM>(hybrid));
        if (CDlgExpClfCheck* pCheck = CDlgExpClfCheck::FindForModel(hybrid)) pCheck->SetTargetSubsystem("ROOM");
        ::SendMessage(tree, kMsgExpClfCheck, kExpClfCheckRefresh, reinterpret_cast<LPARAM>(hybrid));
        finished = true;
    });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!finished && std::chrono::steady_clock::now() < limit) {
        AfxPumpMessages();
        std::this_thread::yield();
    }
    worker.join();
    check = CDlgExpClfCheck::FindForModel(hybrid);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetTargetSubsystem(), "ROOM");
    EXPECT_EQ(m_view->SendMessage(kMsgExpClfCheck, kExpClfCheckOpen, 0), -1);
    // The model's end closes its check.
    m_view->Announce(kHintElementRemoved, hybrid);
    Project()->RemoveChild(hybrid, TRUE);
    EXPECT_EQ(CDlgExpClfCheck::FindForModel(hybrid), nullptr);
}

// The model check at the end of a run of the automatic process, asked of the system context
// from the worker: the data tree opens the model's check, which takes the run's target and
// runs; the worker waits for it.
TEST_F(DataTreeCommands, TheModelCheckOfARunOpensTheCheckOnItsTarget) {
    CScriptedHost host;
    CHSEAModelData* hybrid = AddHybridModel();
    std::atomic<int> nResult{-1};
    std::thread worker([&] { nResult = GetSystemContext().CheckModelAfterRun(hybrid, "ROOM"); });
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (nResult.load() < 0 && std::chrono::steady_clock::now() < limit) {
        AfxPumpMessages();
        std::this_thread::yield();
    }
    worker.join();
    EXPECT_EQ(nResult.load(), 1);
    CDlgExpClfCheck* check = CDlgExpClfCheck::FindForModel(hybrid);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->GetTargetSubsystem(), "ROOM");
    EXPECT_EQ(check->GetReportType(), 0);
    m_view->Announce(kHintElementRemoved, hybrid);
    Project()->RemoveChild(hybrid, TRUE);
}

}  // namespace

// Multi-experiment ERs (2691) need the experimental data; the chooser's names go to the
// project's calculation, whose data set is announced. The exterior model's check list (2688)
// opens on a Hybrid SEA model without the exterior model, over the acoustic input subsystems,
// and goes with the tree.
TEST_F(DataTreeCommands, MultiExperimentErsAndTheExteriorModelCheckList) {
    RemoveExpData();  // the states without experimental data first
    CScriptedHost host;
    EXPECT_FALSE(Enabled(kCmdMultiExpERs));
    auto* data = new CHSEADaqData(Project(), Project()->GetOctaveManager());
    Project()->AddChild(data);
    m_view->Announce(kHintElementChanged, data);
    EXPECT_TRUE(Enabled(kCmdMultiExpERs));

    CHSEASubsystemTable inputs;
    for (const char* n : {"FLOOR", "WALL", "ROOM"}) inputs.Add(n);
    Project()->GetInputGroups()->SetInputSubsystems(inputs, Project());
    host.OnDialog(CDlgCalcMultiExpERs::IDD, [](CWnd& d) { CScriptedHost::Click(d, IDCANCEL); });
    const int nChildren = Project()->GetChildCount();
    Command(kCmdMultiExpERs);
    EXPECT_EQ(nChildren, Project()->GetChildCount()) << "cancelled";
    std::vector<double> er(static_cast<std::size_t>(Project()->GetOctaveManager()->GetCount()), 0.1);
    CHSEAExpSet* set = data->AddExpSet();
    for (const char* other : {"WALL", "ROOM"}) {
        CHSEAExp* e = set->NewExperimentFromNames("Exp", 25, "FLOOR", other, "ID");
        auto* run = new CDAQExperiment(1, e, 84);
        run->SetExpTypeCode(25);
        run->SetSubsystemName(0, "FLOOR");
        run->SetSubsystemName(1, other);
        run->BuildResultTables();
        CMultiVectorFunction* ratio = run->AddEnergyRatio(static_cast<int>(er.size()));
        run->AddEnergy(static_cast<int>(er.size()));
        for (int b = 0; b < static_cast<int>(er.size()); b++)
            for (int c = 0; c < static_cast<int>(ratio->GetSubsystemCount()); c++) *ratio->GetValuePtr(b, c) = 0.1;
        run->SetEnabled(TRUE);
        e->AddChild(run);
        e->EnableSerialNumber(1);
    }
    host.OnDialog(CDlgCalcMultiExpERs::IDD, [](CWnd& d) {
        auto* list = static_cast<CCheckListBox*>(d.GetDlgItem(CDlgCalcMultiExpERs::IDC_LIST));
        for (int i = 0; i < list->GetCount(); i++) AfxUserCheck(list, i, TRUE);
        CScriptedHost::Click(d, IDOK);
    });
    Command(kCmdMultiExpERs);
    CMElement* made = nullptr;
    for (int i = 0; i < Project()->GetChildCount(); i++)
        if (Project()->GetChild(i)->GetID() == kPickMultiExpEnergyRatio) made = Project()->GetChild(i);
    ASSERT_NE(nullptr, made) << "the multi-experiment ERs of the chosen inputs";
    EXPECT_TRUE(m_view->FindItem(made));

    // The check list: a Hybrid SEA model without the exterior model.
    CHSEAModelData* model = AddHybridModel();
    m_view->SelectElement(data);
    EXPECT_FALSE(Enabled(kCmdExpDataCheck));
    m_view->SelectElement(model);
    EXPECT_TRUE(Enabled(kCmdExpDataCheck));
    Command(kCmdExpDataCheck);
    CDlgExpDataCheck* check = CDlgExpDataCheck::GetInstance();
    ASSERT_NE(nullptr, check);
    CHSEASubsystemTable acoustic;
    Project()->GetInputGroups()->GetAcousticInputSubsystems(acoustic);
    EXPECT_EQ(static_cast<std::size_t>(acoustic.GetCount()), check->GetNames().size());
    EXPECT_EQ(acoustic.GetCount() + 2, check->GetGrid().GetRows());
    Command(kCmdExpDataCheck);
    EXPECT_EQ(check, CDlgExpDataCheck::GetInstance()) << "the open list is reused";
    model->m_bExteriorModel = TRUE;
    EXPECT_FALSE(Enabled(kCmdExpDataCheck));
    model->m_bExteriorModel = FALSE;
    // The tree's window takes the list with it.
    Doc()->OnCloseDocument();
    EXPECT_EQ(nullptr, CDlgExpDataCheck::GetInstance());
}

// Command 2656 on a Hybrid SEA model: a pair of the model's subsystems, then the file. The
// report goes through the document, the project and the application's context to the
// transmission-CLF breakdown: 7555 (information) only when it was written, 7559 when the pair
// has no transmission CLF and the file stays empty. Cancel in either dialog ends the command.
TEST_F(DataTreeCommands, TransmissionClfReportOfAPair) {
    CScriptedHost host;
    m_view->SelectElement(Analytical());
    EXPECT_FALSE(Enabled(kCmdDebugTrClfs));
    CHSEAModelData* hybrid = AddHybridModel();
    m_view->SelectElement(hybrid);
    EXPECT_TRUE(Enabled(kCmdDebugTrClfs));
    // The model's menu offers it only while the flag file lies beside the program.
    auto offered = [&] {
        std::vector<std::pair<UINT, UINT>> appended;
        m_view->GetContextMenuID(hybrid, &appended);
        return std::find(appended.begin(), appended.end(), std::make_pair(kCmdDebugTrClfs, 7594u)) != appended.end();
    };
    EXPECT_FALSE(offered());
    const std::string flag = PathJoin(GetModuleDirectory(), kDebugTrClfsFlag).str();
    { std::ofstream(flag) << ""; }
    EXPECT_TRUE(offered());
    fs::remove(flag);
    auto pick = [&host](const char* source, const char* receiver) {
        host.OnDialog(CDlgSelectSubsystemPair::IDD, [source, receiver](CWnd& dlg) {
            CScriptedHost::SelectText(dlg, CDlgSelectSubsystemPair::IDC_SOURCE, source);
            CScriptedHost::SelectText(dlg, CDlgSelectSubsystemPair::IDC_RECEIVER, receiver);
            CScriptedHost::Click(dlg, IDOK);
        });
    };
    auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::string path = m_home + "/trclf.txt";

    pick("FLOOR", "ROOM");
    host.AnswerFileDialog({CString(path.c_str())});
    host.AnswerMessageBox(IDOK);
    Command(kCmdDebugTrClfs);
    ASSERT_EQ(host.FileDialogs().size(), 1u);
    const CFileDialogRequest request = host.FileDialogs()[0];
    EXPECT_FALSE(request.bOpenFileDialog);
    EXPECT_EQ(request.strDefExt, "txt");
    ASSERT_EQ(request.filters.size(), 2u);
    EXPECT_EQ(request.filters[0].first, "Text File (*.txt)");
    EXPECT_EQ(request.filters[0].second, "*.txt");
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, LoadText(kMsgFailed));
    EXPECT_EQ(host.MessageBoxes()[0].type & MB_ICONMASK, 0u);
    // The calculation does not apply: the file was made and left empty.
    EXPECT_EQ(read(path), "");

    // The pair's transmission CLF in the project's transmission-CLF data: the wall joins both.
    COctaveManager* bands = Analytical()->GetOctaveManager();
    auto* set = new CHSEAGeneralData("Transmission CLFs", Project(), 0, bands);
    set->SetDataType(95);
    Project()->AddChild(set);
    auto* clf = new CHSEAClfFunction("", "FLOOR-F", "ROOM-", static_cast<UINT>(bands->GetCount()), set, kKindClf);
    set->AddChild(clf);
    for (int b = 0; b < bands->GetCount(); b++) {
        *clf->GetFrequencyPtr(static_cast<UINT>(b)) = bands->GetFrequency(b);
        *clf->GetClfValuePtr(b, 0) = 1.5e-3;
    }
    const std::string written = m_home + "/trclf_written.txt";
    pick("FLOOR", "ROOM");
    host.AnswerFileDialog({CString(written.c_str())});
    host.AnswerMessageBox(IDOK);
    Command(kCmdDebugTrClfs);
    ASSERT_EQ(host.MessageBoxes().size(), 2u);
    EXPECT_EQ(host.MessageBoxes()[1].text, LoadText(kMsgDone));
    EXPECT_EQ(host.MessageBoxes()[1].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    const std::string report = read(written);
    EXPECT_NE(report.find("\tSS2[0]\tWALL\t"), std::string::npos) << report;
    EXPECT_NE(report.find("[FREQ]\t[RAD CLF23]\t[ML CLF13]\t[CALC TR CLF13]\t[TR CLF13]\t[DIFF]\r\n"), std::string::npos);
    EXPECT_NE(report.find("\tSS1\tSS3\t1.500000e-03\r\n"), std::string::npos);

    host.OnDialog(CDlgSelectSubsystemPair::IDD, [](CWnd& dlg) { CScriptedHost::Click(dlg, IDCANCEL); });
    Command(kCmdDebugTrClfs);
    pick("FLOOR", "ROOM");
    host.CancelFileDialog();
    Command(kCmdDebugTrClfs);
    EXPECT_EQ(host.FileDialogs().size(), 3u);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}
