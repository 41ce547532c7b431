// The plan workbook commands of the project document's measurement hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "daq/dialogs/DaqDialogsFixture.h"

#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "daq/QBXSensorMap.h"
#include "daq/QbxQtuChMgr.h"
#include "daq/QtuChDB.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "daq/dialogs/DlgExpPlanSubsystems.h"
#include "core/SubsystemTable.h"
#include "daq/SensorAssignment.h"
#include "daq/dialogs/DlgQtuStatus.h"
#include "daq/dialogs/ExpPlanApply.h"
#include "daq/dialogs/DaqDialogs.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "platform/ui/UserInput.h"
#include "support/ScriptedHost.h"

namespace {

class ExpPlanCommands : public daqdlgtest::DaqDialogs {
protected:
    void SetUp() override {
        DaqDialogs::SetUp();
        InstallDaqDialogs();
        project = new CHSEAProject("plans.orv");
        data = new CHSEADaqData(project, nullptr);
        project->AddChild(data);
        theApp.SetCurrentProject(project);
    }
    void TearDown() override {
        // The hardware check shows the status window; it goes before the boxes.
        CDlgQtuStatus::CloseModeless();
        if (CDlgExpPlanList* pList = CDlgExpPlanList::GetInstance()) pList->OnCancel();
        CMultiQBXInterface* pInterface = theApp.GetDAQInterface();
        while (pInterface->GetBoxCount() > 0)
            pInterface->RemoveBox(0);
        theApp.SetCurrentProject(nullptr);
        project->ExternalRelease();
        DaqDialogs::TearDown();
    }

    CHSEAProject* project = nullptr;
    CHSEADaqData* data = nullptr;
    CScriptedHost host;
};

TEST_F(ExpPlanCommands, ExportAndImportThroughTheHookSetTheProjectsChannelLimit) {
    const COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
    ASSERT_TRUE(hooks.pHasExpDataCommand && hooks.pExpDataCommand);
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdExportExpPlan));
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdImportExpPlan));
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdRegisterTerminalUnits)); // still chained

    project->GetOptions()->m_nDaqMaxCh = 128;
    (*data->GetQtuLists())[0]->SetSerial(3, 2, "00042");
    data->GetSensorMapList()->SetQtuLists(*data->GetQtuLists());
    data->GetSensorMapList()->AddPlan(0, "Plan")->SetComments("c");
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kv_plan_cmd_" + std::to_string(::getpid()) + ".xlsx")).string();
    ASSERT_TRUE(hooks.pExpDataCommand(COrvaneDoc::kCmdExportExpPlan, nullptr, data, path.c_str()));

    // Into a fresh data set of a project whose limit differs.
    (*data->GetQtuLists())[0]->SetSerial(3, 2, "");
    data->GetSensorMapList()->RemovePlanAt(0);
    project->GetOptions()->m_nDaqMaxCh = 64;
    ASSERT_TRUE(hooks.pExpDataCommand(COrvaneDoc::kCmdImportExpPlan, nullptr, data, path.c_str()));
    EXPECT_EQ(128, project->GetOptions()->m_nDaqMaxCh);
    EXPECT_EQ(CString("00042"), (*data->GetQtuLists())[0]->GetSerial(3, 2));
    ASSERT_EQ(1, data->GetSensorMapList()->GetCount());
    EXPECT_EQ(CString("c"), data->GetSensorMapList()->GetPlan(0)->GetComments());

    // A file that is no workbook fails the command without a crash or a change, saying which file
    // and why.
    std::filesystem::path bad = path + ".bad.xlsx";
    { FILE* f = std::fopen(bad.string().c_str(), "w"); std::fputs("not a workbook", f); std::fclose(f); }
    host.AnswerMessageBox("neither an Office Open XML nor a legacy workbook", IDOK);
    EXPECT_FALSE(hooks.pExpDataCommand(COrvaneDoc::kCmdImportExpPlan, nullptr, data, bad.string().c_str()));
    EXPECT_EQ(1, data->GetSensorMapList()->GetCount());
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_NE(host.MessageBoxes()[0].text.Find(bad.string().c_str()), -1) << host.MessageBoxes()[0].text;
    std::filesystem::remove(bad);
    std::filesystem::remove(path);
}

TEST_F(ExpPlanCommands, PuttingAPlanIntoEffectChecksTheUnitsAndWritesTheChannelDatabase) {
    project->GetOptions()->m_nDaqMaxCh = 256;
    ASSERT_TRUE(theApp.GetDAQInterface()->AddBox(CLSID_QbxSimulatedServer));
    const CQbxQtuInfoList& units = theApp.GetDAQInterface()->GetInventory().GetUnits();
    ASSERT_GE(units.GetSize(), 2);
    ASSERT_TRUE(units[0].m_pBoard && units[1].m_pBoard);
    const int nSlot0 = units[0].m_pBoard->m_nBoard - 1;
    const int nSlot1 = units[1].m_pBoard->m_nBoard - 1;
    CQBXQtuList& group = *(*data->GetQtuLists())[0];
    group.SetSerial(nSlot0, 0, units[0].m_strSerial);
    group.SetSerial(nSlot1, 1, units[1].m_strSerial);
    group.SetSerial(nSlot1 + 1, 0, "00977"); // not in the inventory
    CQBXSensorMap plan(&group);
    const int a = QtuChannelIndex(nSlot0, 0, 0), b = QtuChannelIndex(nSlot1, 1, 1);
    plan.SetSensor(a, "S1");
    plan.SetSubsystem(a, "A");
    plan.SetSensor(a + 1, "S2");
    plan.SetSubsystem(a + 1, "A");
    plan.SetSensor(b, "S3"); // only the second channel of its unit
    plan.SetSubsystem(b, "B");
    plan.SetSensor(QtuChannelIndex(nSlot1 + 1, 0, 1), "S4"); // missing unit, second channel: no line
    plan.SetSubsystem(QtuChannelIndex(nSlot1 + 1, 0, 1), "B");
    EXPECT_TRUE(CheckPlanHardware(plan));
    EXPECT_TRUE(host.MessageBoxes().empty());
    EXPECT_NE(nullptr, CDlgQtuStatus::GetModeless());

    ApplyPlanToChannelDB(*data, plan);
    const CQtuChDB::CItemList& items = *data->GetQtuChDB()->GetItemList();
    ASSERT_EQ(4, items.GetCount());
    EXPECT_EQ(CString("S1"), items[0]->GetSensor());
    EXPECT_EQ(1, items[1]->GetChannel());
    CString strID;
    strID.Format("%05d-1", std::atoi(units[1].m_strSerial.GetString()));
    const CSensorBundle* pBundle = data->GetSensorProject()->FindBundle(strID);
    ASSERT_NE(nullptr, pBundle);
    ASSERT_EQ(2, pBundle->GetSensorCount());
    EXPECT_EQ(CString(""), pBundle->GetSensorID(0));
    EXPECT_EQ(CString("S3"), pBundle->GetSensorID(1));
    strID.Format("%05d-1", std::atoi(units[0].m_strSerial.GetString()));
    ASSERT_NE(nullptr, data->GetSensorProject()->FindBundle(strID));
    EXPECT_EQ(2, data->GetSensorProject()->FindBundle(strID)->GetSensorCount());

    // A first channel on a unit the inventory lacks: one line, and the check fails.
    plan.SetSensor(QtuChannelIndex(nSlot1 + 1, 0, 0), "S5");
    plan.SetSubsystem(QtuChannelIndex(nSlot1 + 1, 0, 0), "B");
    host.AnswerMessageBox(IDOK);
    EXPECT_FALSE(CheckPlanHardware(plan));
    ASSERT_EQ(1u, host.MessageBoxes().size());
    CString strLine;
    strLine.Format(8181, nSlot1 + 1, "00977");
    EXPECT_EQ(strLine + "\n", host.MessageBoxes()[0].text);
}

// The simulated box's own layout fills two slots of four units: a plan over all its sixteen
// channels, registered slot by slot as the hardware reports them, passes the check.
TEST_F(ExpPlanCommands, APlanOverAllChannelsOfTheSimulatedBoxPassesTheCheck) {
    project->GetOptions()->m_nDaqMaxCh = 256;
    ASSERT_TRUE(theApp.GetDAQInterface()->AddBox(CLSID_QbxSimulatedServer));
    const CQbxQtuInfoList& units = theApp.GetDAQInterface()->GetInventory().GetUnits();
    ASSERT_EQ(8, units.GetSize());
    CQBXQtuList& group = *(*data->GetQtuLists())[0];
    // The slots as the registration reads them from the hardware: the units of a board in order.
    std::vector<int> indexes; // the plan's channel indexes of the units' channels
    int nPrevSlot = -1, nPosition = 0;
    for (INT_PTR u = 0; u < units.GetSize(); ++u) {
        ASSERT_TRUE(units[u].m_pBoard);
        const int nSlot = units[u].m_pBoard->m_nBoard - 1;
        nPosition = nSlot == nPrevSlot ? nPosition + 1 : 0;
        nPrevSlot = nSlot;
        ASSERT_LT(nPosition, kQtuUnitsPerSlot);
        group.SetSerial(nSlot, nPosition, units[u].m_strSerial);
        for (int c = 0; c < kQtuChannelsPerUnit; ++c) indexes.push_back(QtuChannelIndex(nSlot, nPosition, c));
    }
    CQBXSensorMap plan(&group);
    int nPlanned = 0;
    for (int k : indexes) {
        CString strSensor;
        strSensor.Format("S%d", ++nPlanned);
        plan.SetSensor(k, strSensor);
        plan.SetSubsystem(k, "A");
    }
    EXPECT_EQ(16, nPlanned);
    EXPECT_TRUE(CheckPlanHardware(plan));
    EXPECT_TRUE(host.MessageBoxes().empty());
}

TEST_F(ExpPlanCommands, PlanListShowsOrdersAndDeletesPlansAndLeavesTheChannelDatabase) {
    const COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdExpPlanListEdit));
    EXPECT_TRUE(hooks.pHasExpDataCommand(COrvaneDoc::kCmdExpPlanListSelect));
    CQBXSensorMapList& plans = *data->GetSensorMapList();
    plans.SetQtuLists(*data->GetQtuLists());
    for (const char* name : {"P1", "P2", "P3"}) plans.AddPlan(0, name);
    auto* pItem = new CQtuChDB::CItem;
    pItem->SetSensor("S");
    data->GetQtuChDB()->GetItemList()->Add(pItem);

    ASSERT_TRUE(hooks.pExpDataCommand(COrvaneDoc::kCmdExpPlanListEdit, nullptr, data, nullptr));
    CDlgExpPlanList* pList = CDlgExpPlanList::GetInstance();
    ASSERT_NE(nullptr, pList);
    EXPECT_EQ(0, pList->GetSelectMode());
    EXPECT_EQ(1, data->GetQtuChDB()->GetItemList()->GetCount()); // opening writes nothing
    CListCtrl& list = pList->GetList();
    ASSERT_EQ(3, list.GetItemCount());
    EXPECT_EQ(CString("Slot group 0"), list.GetItemText(0, 3));
    EXPECT_TRUE(pList->GetDlgItem(CDlgExpPlanList::IDC_DELETE)->IsWindowVisible());
    EXPECT_FALSE(pList->GetDlgItem(CDlgExpPlanList::IDC_APPLY)->IsWindowVisible());
    EXPECT_TRUE(pList->GetDlgItem(CDlgExpPlanList::IDC_NEW)->IsWindowEnabled());
    EXPECT_TRUE(pList->GetDlgItem(CDlgExpPlanList::IDC_VIEW_UP_TO)->IsWindowEnabled());

    // The top plan does not move up; the second moves up and stays selected.
    list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_UP);
    EXPECT_EQ(CString("P1"), plans.GetPlan(0)->GetName());
    list.SetItemState(0, 0, LVIS_SELECTED);
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_UP);
    EXPECT_EQ(CString("P2"), plans.GetPlan(0)->GetName());
    EXPECT_EQ(CString("P2"), list.GetItemText(0, 0));
    EXPECT_EQ(LVIS_SELECTED, list.GetItemState(0, LVIS_SELECTED));
    EXPECT_EQ(0u, list.GetItemState(1, LVIS_SELECTED));

    // Two selected rows are deleted by name after the question.
    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_DELETE);
    ASSERT_EQ(1, plans.GetCount());
    EXPECT_EQ(CString("P1"), plans.GetPlan(0)->GetName());
    EXPECT_EQ(1, list.GetItemCount());

    // Selection mode: the plan can be put into effect, the edit commands are hidden.
    ASSERT_TRUE(hooks.pExpDataCommand(COrvaneDoc::kCmdExpPlanListSelect, nullptr, data, nullptr));
    EXPECT_EQ(pList, CDlgExpPlanList::GetInstance());
    EXPECT_EQ(1, pList->GetSelectMode());
    EXPECT_FALSE(pList->GetDlgItem(CDlgExpPlanList::IDC_DELETE)->IsWindowVisible());
    EXPECT_TRUE(pList->GetDlgItem(CDlgExpPlanList::IDC_APPLY)->IsWindowVisible());
    pList->OnCancel();
    EXPECT_EQ(nullptr, CDlgExpPlanList::GetInstance());
}

// The plan view: the experiments the plans up to the selected one cover show as measured; reset
// clears the marks and closing the list ends the view.
TEST_F(ExpPlanCommands, PlanViewMarksTheExperimentsOfThePlansUpToTheSelectedOne) {
    CQBXSensorMapList& plans = *data->GetSensorMapList();
    plans.SetQtuLists(*data->GetQtuLists());
    CQBXSensorMap* pFirst = plans.AddPlan(0, "P1");
    CQBXSensorMap* pSecond = plans.AddPlan(0, "P2");
    ASSERT_GE(pFirst->GetEntryCount(), 2);
    pFirst->SetSubsystem(0, "A");
    pFirst->SetSubsystem(1, "B");
    pSecond->SetSubsystem(0, "B");
    pSecond->SetSubsystem(1, "C");
    CHSEAExpSet* pSet = data->AddExpSet();
    CHSEAExp* pAB = pSet->NewExperimentFromNames("[A] <-> [B]", 25, "B", "A", "CD001002");
    CHSEAExp* pBC = pSet->NewExperimentFromNames("[B] <-> [C]", 25, "B", "C", "CD002003");

    const COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
    ASSERT_TRUE(hooks.pExpDataCommand(COrvaneDoc::kCmdExpPlanListEdit, nullptr, data, nullptr));
    CDlgExpPlanList* pList = CDlgExpPlanList::GetInstance();
    ASSERT_NE(nullptr, pList);
    EXPECT_EQ(0, data->GetPlanViewFlag());
    // Without the plan view the marks stay unseen: nothing is measured.
    EXPECT_EQ(0, pAB->GetSideFlag(0));

    pList->GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_VIEW_UP_TO);
    EXPECT_EQ(1, data->GetPlanViewFlag());
    EXPECT_EQ(1, pAB->AreBothSideFlagsSet());
    EXPECT_EQ(0, pBC->GetSideFlag(0));

    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_VIEW_RESET);
    EXPECT_EQ(1, data->GetPlanViewFlag());
    EXPECT_EQ(0, pAB->GetSideFlag(0));

    pList->OnCancel();
    EXPECT_EQ(0, data->GetPlanViewFlag());
}

TEST_F(ExpPlanCommands, SubsystemDialogsCountChannelsAndUnits) {
    CHSEASubsystemTable table;
    table.Add("A");
    table.Add("B");
    CSensorAssignment& assign = *data->GetSensorAssignment();
    assign.Rebuild(&table);
    assign.SetSensorCount(0, 3);
    for (int k = 0; k < 3; ++k) assign.SetSensor(0, k, k == 0 ? "S1" : k == 1 ? "S2" : "S3");
    assign.SetSensorCount(1, 1);
    assign.SetSensor(1, 0, "M1");

    // Two units: three needed channels are one unit, and they fit.
    CQBXQtuList two(0);
    two.SetSerial(0, 0, "00011");
    two.SetSerial(0, 1, "00012");
    CQBXSensorMap plan(&two);
    {
        CDlgExpPlanAddSubsystem dlg;
        dlg.SetSourceSubsystem("A");
        dlg.SetPlan(&plan);
        host.OnDialog(CDlgExpPlanAddSubsystem::IDD, [&](CWnd& d) {
            CString s;
            d.GetDlgItemText(CDlgExpPlanAddSubsystem::IDC_CHANNELS, s);
            EXPECT_EQ(CString("3/4"), s);
            d.GetDlgItemText(CDlgExpPlanAddSubsystem::IDC_UNITS, s);
            EXPECT_EQ(CString("1/2"), s);
            CScriptedHost::Click(d, IDOK);
        });
        EXPECT_EQ(IDOK, dlg.DoModal());
        EXPECT_EQ(4, plan.GetChannelsInUse()); // three sensors and their second unit's free channel
        EXPECT_TRUE(plan.HasSubsystem("A"));
    }
    // One unit: too few free channels; the dialog stays open and nothing is wired.
    CQBXQtuList one(1);
    one.SetSerial(0, 0, "00021");
    CQBXSensorMap small(&one);
    {
        CDlgExpPlanAddSubsystem dlg;
        dlg.SetSourceSubsystem("A");
        dlg.SetPlan(&small);
        host.OnDialog(CDlgExpPlanAddSubsystem::IDD, [&](CWnd& d) {
            host.AnswerMessageBox(IDOK);
            CScriptedHost::Click(d, IDOK);
            CScriptedHost::Click(d, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal());
        ASSERT_FALSE(host.MessageBoxes().empty());
        CString s7696;
        s7696.LoadString(7696);
        EXPECT_EQ(s7696, host.MessageBoxes().back().text);
        // It says where a plan's channels come from: the units read into its slot group.
        EXPECT_GE(s7696.Find("slot group button"), 0) << s7696.GetString();
        EXPECT_EQ(0, small.GetChannelsInUse());
    }
    // Removing: B unchecked frees nothing; OK keeps only the checked A in the table.
    CHSEASubsystemTable candidates;
    candidates.Add("A");
    candidates.Add("B");
    {
        CDlgExpPlanDelSubsystem dlg;
        dlg.SetPlan(&plan);
        dlg.SetCandidates(&candidates);
        host.OnDialog(CDlgExpPlanDelSubsystem::IDD, [&](CWnd& d) {
            CString s;
            d.GetDlgItemText(CDlgExpPlanDelSubsystem::IDC_CHANNELS, s);
            EXPECT_EQ(CString("4/4"), s); // 4 - 4 in use + 3 + 1
            CListCtrl& list = dlg.GetList();
            ASSERT_EQ(2, list.GetItemCount());
            EXPECT_EQ(CString("B"), list.GetItemText(0, 0)); // new items go to the top
            list.SetCheck(0, FALSE);
            d.GetDlgItemText(CDlgExpPlanDelSubsystem::IDC_CHANNELS, s);
            EXPECT_EQ(CString("3/4"), s);
            d.GetDlgItemText(CDlgExpPlanDelSubsystem::IDC_UNITS, s);
            EXPECT_EQ(CString("1/2"), s);
            host.AnswerMessageBox(IDOK);
            CScriptedHost::Click(d, IDOK);
        });
        EXPECT_EQ(IDOK, dlg.DoModal());
    }
    ASSERT_EQ(1, candidates.GetCount());
    EXPECT_EQ(CString("A"), candidates.GetName(0));
}

// The add dialog offers what the source's experiments reach and the other source subsystems: a
// pair experiment that earlier plans cover only with show all, grey in style 16; a subsystem
// with its own set only in the source list; the ER experiments of the source's own set when the
// source names the plan's network. Subsystems the plan holds or the assignment lacks stay out.
TEST_F(ExpPlanCommands, AddSubsystemListsHoldTheExperimentsAndTheSets) {
    CHSEASubsystemTable table;
    for (const char* n : {"A", "B", "C", "D", "E", "F"}) table.Add(n);
    CSensorAssignment& assign = *data->GetSensorAssignment();
    assign.Rebuild(&table);
    for (int i = 0; i < 6; ++i) {
        assign.SetSensorCount(i, i + 1);
        for (int k = 0; k <= i; ++k) {
            CString sensor;
            sensor.Format("S%d%d", i, k);
            assign.SetSensor(i, k, sensor);
        }
    }
    CHSEAExpSet* pPairs = data->AddExpSet();
    CHSEAExp* pAB = pPairs->NewExperimentFromNames("[A] <-> [B]", 25, "A", "B", "CD001002");
    pPairs->NewExperimentFromNames("[C] <-> [A]", 25, "C", "A", "CD003001");
    pPairs->NewExperimentFromNames("[A] <-> [D]", 25, "A", "D", "CD001004");
    pPairs->NewExperimentFromNames("[A] <-> [F]", 25, "A", "F", "CD001006");
    pPairs->NewExperimentFromNames("[X] <-> [A]", 25, "X", "A", "CD000001");  // unknown to the assignment
    data->CreateExpSet("D");
    CHSEAExpSet* pOwn = data->CreateExpSet("A");
    pOwn->NewExperimentFromNames("[A] -> [E]", 72, "A", "E", "ER001005");
    data->SetPlanViewFlag(1);
    pAB->SetSideFlag(0, 1);
    pAB->SetSideFlag(1, 1);

    CQBXQtuList group(0);
    for (int u = 0; u < 4; ++u) {
        CString serial;
        serial.Format("000%02d", u);
        group.SetSerial(0, u, serial);
    }
    CQBXSensorMap plan(&group);
    plan.SetSubsystem(7, "F");  // the plan holds F already
    auto names = [](CListCtrl& list) {
        std::vector<std::string> v;
        for (int i = 0; i < list.GetItemCount(); ++i) v.push_back(list.GetItemText(i, 0).GetString());
        return v;
    };
    struct Case {
        const char* what;
        const char* network;
        BOOL bShowAll;
        std::vector<std::string> responses, sources;
    };
    const std::vector<Case> cases = {
        // Each new item goes to the top: the list shows the offers in reverse order.
        {"covered pair left out", "", FALSE, {"C"}, {"D"}},
        {"show all", "", TRUE, {"C", "B"}, {"D"}},
        {"the source's network", "A", FALSE, {"E", "C"}, {"D"}},
    };
    for (const Case& c : cases) {
        plan.SetNetwork(c.network);
        CDlgExpPlanAddSubsystem dlg;
        dlg.SetSourceSubsystem("A");
        dlg.SetPlan(&plan);
        host.OnDialog(CDlgExpPlanAddSubsystem::IDD, [&](CWnd& d) {
            if (c.bShowAll) CScriptedHost::Click(d, CDlgExpPlanAddSubsystem::IDC_SHOW_ALL);
            EXPECT_EQ(c.responses, names(dlg.GetResponseList())) << c.what;
            EXPECT_EQ(c.sources, names(dlg.GetSourceList())) << c.what;
            CListCtrlStyled& responses = dlg.GetResponseList();
            for (int i = 0; i < responses.GetItemCount(); ++i) {
                const bool bCovered = responses.GetItemText(i, 0) == "B";
                for (int col = 0; col < 2; ++col) {
                    const iLS_item* pCell = responses.GetCellRecord(i, col);
                    ASSERT_NE(nullptr, pCell) << c.what;
                    EXPECT_EQ(bCovered ? 16u : 1u, pCell->dwStyle) << c.what;
                    if (bCovered) EXPECT_EQ(RGB(128, 128, 128), pCell->txtColor) << c.what;
                }
                EXPECT_FALSE(responses.GetCheck(i)) << c.what;
            }
            ASSERT_EQ(1, dlg.GetSourceList().GetItemCount());
            EXPECT_EQ(CString("4"), dlg.GetSourceList().GetItemText(0, 1)) << c.what;  // D's sensors
            // The checked source subsystem counts: A's one sensor and D's four.
            dlg.GetSourceList().SetCheck(0, TRUE);
            EXPECT_EQ(5, dlg.GetNeededChannels()) << c.what;
            // A checked response counts its sensors too (the styled list keeps its own item data).
            responses.SetCheck(0, TRUE);
            const int nResponse = responses.GetItemText(0, 0).GetAt(0) - 'A' + 1;
            EXPECT_EQ(5 + nResponse, dlg.GetNeededChannels()) << c.what;
            CString strChannels;
            d.GetDlgItemText(CDlgExpPlanAddSubsystem::IDC_CHANNELS, strChannels);
            EXPECT_EQ(std::to_string(5 + nResponse), std::string(strChannels.SpanExcluding("/"))) << c.what;
            CScriptedHost::Click(d, IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, dlg.DoModal()) << c.what;
    }
}

} // namespace

namespace {

// A subsystem taken out of a plan is put back by the add dialog with the sensors at its local
// points; one without sensors there brings nothing, and OK says so and how to give it sensors:
// the dialog stays when nothing at all went into the plan, and closes when the others did.
TEST_F(ExpPlanCommands, AddingASubsystemWithoutSensorsSaysWhereTheyComeFrom) {
    CHSEASubsystemTable table;
    for (const char* n : {"FLOOR", "WALL"}) table.Add(n);
    CSensorAssignment& assign = *data->GetSensorAssignment();
    assign.Rebuild(&table);
    const int nWall = assign.Find("WALL");
    assign.SetSensorCount(nWall, 2);
    assign.SetSensor(nWall, 0, "A4");
    assign.SetSensor(nWall, 1, "A5");
    CHSEAExpSet* pSet = data->AddExpSet();
    pSet->NewExperimentFromNames("[FLOOR] <-> [WALL]", 25, "FLOOR", "WALL", "CD001002");
    CQBXQtuList units(0);
    for (int u = 0; u < 4; ++u) units.SetSerial(0, u, CString("0010") + CString(static_cast<char>('1' + u)));
    CString strNotice;
    strNotice.LoadString(8127);
    struct Case {
        const char* what;
        const char* source;
        bool bCheckWall;
        bool bClosed;
        const char* named;  // the subsystem the message names; null: no message
    };
    const Case cases[] = {
        {"a source with sensors goes back", "WALL", false, true, nullptr},
        {"a source without sensors alone", "FLOOR", false, false, "FLOOR"},
        {"a source without sensors beside a response with them", "FLOOR", true, true, "FLOOR"},
    };
    for (const Case& c : cases) {
        CQBXSensorMap plan(&units);
        const std::size_t nBoxes = host.MessageBoxes().size();
        CDlgExpPlanAddSubsystem dlg;
        dlg.SetSourceSubsystem(c.source);
        dlg.SetPlan(&plan);
        host.OnDialog(CDlgExpPlanAddSubsystem::IDD, [&](CWnd& d) {
            if (c.bCheckWall) {
                CListCtrlStyled& responses = dlg.GetResponseList();
                ASSERT_EQ(1, responses.GetItemCount()) << c.what;
                ASSERT_TRUE(AfxUserCheck(&responses, 0, TRUE)) << c.what;
            }
            if (c.named) host.AnswerMessageBox(IDOK);
            CScriptedHost::Click(d, IDOK);
            if (!c.bClosed) CScriptedHost::Click(d, IDCANCEL);
        });
        EXPECT_EQ(c.bClosed ? IDOK : IDCANCEL, dlg.DoModal()) << c.what;
        EXPECT_EQ(c.bClosed, plan.HasSubsystem("WALL") != 0) << c.what;
        EXPECT_FALSE(plan.HasSubsystem("FLOOR")) << c.what;
        if (!c.named) {
            EXPECT_EQ(nBoxes, host.MessageBoxes().size()) << c.what;
            continue;
        }
        ASSERT_EQ(nBoxes + 1, host.MessageBoxes().size()) << c.what;
        CString strExpected;
        strExpected.Format(strNotice, c.named);
        EXPECT_EQ(strExpected, host.MessageBoxes().back().text) << c.what;
        EXPECT_GE(host.MessageBoxes().back().text.Find("Assign Sensors"), 0) << c.what;
    }
}

} // namespace
