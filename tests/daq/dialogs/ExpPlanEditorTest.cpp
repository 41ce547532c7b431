// The plan editor and the cable map, opened from the plan list as the user does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "daq/dialogs/DaqDialogsFixture.h"

#include "app/HSEAOptions.h"
#include "app/HSEAProject.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "daq/QBXSensorMap.h"
#include "daq/QtuChDB.h"
#include "daq/dialogs/DaqDialogs.h"
#include "daq/dialogs/DlgAssignCables.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "daq/dialogs/DlgExpPlanMap.h"
#include "daq/dialogs/DlgExpPlanSubsystems.h"
#include "daq/SensorAssignment.h"
#include "core/SubsystemTable.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "daq/dialogs/DlgRegQBXQtu.h"
#include "expsea/HSEADaqData.h"
#include "platform/ui/UserInput.h"
#include "support/ScriptedHost.h"

namespace {

CString Text(UINT nID) {
    CString s;
    s.LoadString(nID);
    return s;
}

class ExpPlanEditor : public daqdlgtest::DaqDialogs {
protected:
    void SetUp() override {
        DaqDialogs::SetUp();
        InstallDaqDialogs();
        project = new CHSEAProject("plans.orv");
        project->GetOptions()->m_nDaqMaxCh = 64;
        data = new CHSEADaqData(project, nullptr);
        project->AddChild(data);
        theApp.SetCurrentProject(project);
        CQBXQtuList& group = *(*data->GetQtuLists())[0];
        for (int s = 0; s < 8; ++s)
            for (int u = 0; u < 4; ++u) {
                CString serial;
                serial.Format("%03d%02d", s, u);
                group.SetSerial(s, u, serial);
            }
        plans().SetQtuLists(*data->GetQtuLists());
    }
    void TearDown() override {
        CDlgExpPlanMap::CloseInstance();
        CDlgExpPlanCableMap::CloseInstance();
        if (CDlgExpPlanList* pList = CDlgExpPlanList::GetInstance()) pList->OnCancel();
        theApp.SetCurrentProject(nullptr);
        project->ExternalRelease();
        DaqDialogs::TearDown();
    }

    CQBXSensorMapList& plans() { return *data->GetSensorMapList(); }
    CQBXSensorMap* AddPlan(const char* name) {
        CQBXSensorMap* p = plans().AddPlan(0, name);
        p->SetSensor(0, "a0");
        p->SetSubsystem(0, "A");
        p->SetSensor(1, "a1");
        p->SetSubsystem(1, "A");
        p->SetSensor(2, "b0");
        p->SetSubsystem(2, "B");
        return p;
    }
    // The plan list in the mode, with the row selected.
    CDlgExpPlanList* OpenList(UINT nCommand, int nRow) {
        COrvaneDoc::GetWindowHooks().pExpDataCommand(nCommand, nullptr, data, nullptr);
        CDlgExpPlanList* pList = CDlgExpPlanList::GetInstance();
        if (pList && nRow >= 0) pList->GetList().SetItemState(nRow, LVIS_SELECTED, LVIS_SELECTED);
        return pList;
    }
    static std::string Cell(CDlgExpPlanMap& map, int r, int c) {
        return map.GetGrid().GetValueRowCol(static_cast<ROWCOL>(r), static_cast<ROWCOL>(c)).GetString();
    }
    static std::string Entry(const CQBXSensorMap& plan, int c) {
        tagSENSORMAP e;
        plan.GetEntry(c, e);
        return std::string(e.strSensor.GetString()) + "/" + e.strSubsystem.GetString();
    }

    CHSEAProject* project = nullptr;
    CHSEADaqData* data = nullptr;
    CScriptedHost host;
};

TEST_F(ExpPlanEditor, EditingAPlanMovesDropsCopiesAndStoresIt) {
    CQBXSensorMap* pPlan = AddPlan("P1");
    CDlgExpPlanList* pList = OpenList(COrvaneDoc::kCmdExpPlanListEdit, 0);
    ASSERT_NE(pList, nullptr);
    EXPECT_TRUE(pList->GetDlgItem(CDlgExpPlanList::IDC_EDIT)->IsWindowEnabled());
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_EDIT);
    CDlgExpPlanMap* pEditor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->GetMode(), CDlgExpPlanMap::kModeEdit);
    EXPECT_EQ(pEditor->GetEditedPlan(), pPlan);
    EXPECT_EQ(data->GetPlanViewFlag(), 1);

    // 64 channels: eight slots in two blocks of five columns.
    CDlgExpPlanMap& map = *pEditor;
    EXPECT_EQ(map.GetGrid().GetColCount(), 10u);
    EXPECT_EQ(Cell(map, 0, 1), "Slot");
    EXPECT_EQ(Cell(map, 0, 10), "Subsystem");
    EXPECT_EQ(Cell(map, 1, 1), "Slot 1");
    EXPECT_EQ(Cell(map, 1, 2), "00000");
    EXPECT_EQ(Cell(map, 3, 2), "00001");
    EXPECT_EQ(Cell(map, 2, 3), "2");
    EXPECT_EQ(Cell(map, 1, 4), "a0");
    EXPECT_EQ(Cell(map, 3, 5), "B");
    EXPECT_EQ(Cell(map, 1, 6), "Slot 5");
    CString s;
    map.GetDlgItemText(CDlgExpPlanMap::IDC_NAME, s);
    EXPECT_EQ(s, CString("P1"));
    map.GetDlgItemText(CDlgExpPlanMap::IDC_GROUP, s);
    EXPECT_EQ(s, CString("Slot group 0"));
    map.GetDlgItemText(CDlgExpPlanMap::IDC_OK, s);
    EXPECT_EQ(s, Text(7699));

    // The plan held by the editor cannot be deleted from the list.
    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_DELETE);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    CString strHeld;
    strHeld.Format(7703, "P1");
    EXPECT_EQ(host.MessageBoxes()[0].text, strHeld);
    EXPECT_EQ(plans().GetCount(), 1);

    // The unit at channel 0 does not move up; selecting its second channel selects the unit.
    map.GetGrid().SelectRange(CGXRange(2, 4));
    CScriptedHost::Click(map, CDlgExpPlanMap::IDC_UP);
    EXPECT_EQ(Cell(map, 1, 4), "a0");
    EXPECT_EQ(Entry(map.GetWorkingPlan(), 0), "a0/A");
    ASSERT_EQ(map.GetSelectedChannels().GetSize(), 2);
    EXPECT_EQ(map.GetSelectedChannels()[0], 0);

    // Dragging it onto the second channel of the unit at 4 lands it on channel 4; the stored
    // plan is untouched until OK.
    CScriptedHost::Click(map, CDlgExpPlanMap::IDC_DRAG);
    EXPECT_TRUE(map.IsDragging());
    map.GetGrid().SetCurrentCell(6, 4);
    map.SendMessage(WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(map.IsDragging());
    EXPECT_EQ(Entry(map.GetWorkingPlan(), 4), "a0/A");
    EXPECT_EQ(Entry(map.GetWorkingPlan(), 5), "a1/A");
    EXPECT_EQ(Entry(map.GetWorkingPlan(), 0), "/");
    EXPECT_EQ(Cell(map, 5, 4), "a0");
    EXPECT_EQ(Entry(*pPlan, 0), "a0/A");

    // Copy, lose a subsystem, paste: the sensors and subsystems come back.
    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(map, CDlgExpPlanMap::IDC_COPY);
    EXPECT_EQ(host.MessageBoxes().back().text, Text(7555));
    const CString strCopied = host.Clipboard();
    EXPECT_NE(strCopied.Find("a0"), -1);
    map.GetGrid().SetCurrentCell(5, 5);
    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(map, CDlgExpPlanMap::IDC_REMOVE);
    CString strRemove;
    strRemove.Format(8171, "A");
    EXPECT_EQ(host.MessageBoxes().back().text, strRemove);
    EXPECT_EQ(Entry(map.GetWorkingPlan(), 4), "/");
    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(map, CDlgExpPlanMap::IDC_PASTE);
    EXPECT_EQ(Entry(map.GetWorkingPlan(), 4), "a0/A");
    EXPECT_EQ(Entry(map.GetWorkingPlan(), 2), "b0/B");
    EXPECT_EQ(Cell(map, 5, 5), "A");
    host.ClearClipboard();
    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(map, CDlgExpPlanMap::IDC_PASTE);
    EXPECT_EQ(host.MessageBoxes().back().text, Text(7024));

    // OK stores the copy over the plan under the new name and closes the editor.
    CScriptedHost::SetText(map, CDlgExpPlanMap::IDC_NAME, "Floor");
    CScriptedHost::SetText(map, CDlgExpPlanMap::IDC_COMMENTS, "moved");
    CScriptedHost::Click(map, CDlgExpPlanMap::IDC_OK);
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
    EXPECT_EQ(pPlan->GetName(), CString("Floor"));
    EXPECT_EQ(pPlan->GetComments(), CString("moved"));
    EXPECT_EQ(Entry(*pPlan, 4), "a0/A");
    EXPECT_EQ(pList->GetList().GetItemText(0, 0), CString("Floor"));

    // The plan view goes off after the question.
    host.AnswerMessageBox(IDCANCEL);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_VIEW_OFF);
    EXPECT_EQ(host.MessageBoxes().back().text, Text(7712));
    EXPECT_EQ(data->GetPlanViewFlag(), 1);
    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_VIEW_OFF);
    EXPECT_EQ(data->GetPlanViewFlag(), 0);

    // With the editor gone the plan can be deleted.
    pList->GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_DELETE);
    EXPECT_EQ(plans().GetCount(), 0);
}

TEST_F(ExpPlanEditor, NewPlansAndTheMeasurementMode) {
    CDlgExpPlanList* pList = OpenList(COrvaneDoc::kCmdExpPlanListEdit, -1);
    ASSERT_NE(pList, nullptr);
    // An empty list asks first; in a project without a network diagram, which the editor
    // takes its subsystems from, the question says how to make one. Cancel opens nothing.
    host.AnswerMessageBox(IDCANCEL);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_NEW);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(host.MessageBoxes()[0].text, Text(8165));
    EXPECT_GE(host.MessageBoxes()[0].text.Find("View > Networks..."), 0);
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);

    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_NEW);
    CDlgExpPlanMap* pEditor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->GetMode(), CDlgExpPlanMap::kModeNew);
    CString s;
    pEditor->GetDlgItemText(CDlgExpPlanMap::IDC_OK, s);
    EXPECT_EQ(s, Text(7698));
    pEditor->GetWorkingPlan().SetSensor(8, "n0");
    pEditor->GetWorkingPlan().SetSubsystem(8, "N");
    // Without a name (or blanks only) the plan is not stored: the editor says so and stays.
    for (const char* name : {"", "   "}) {
        const std::size_t nShown = host.MessageBoxes().size();
        host.AnswerMessageBox(IDOK);
        CScriptedHost::SetText(*pEditor, CDlgExpPlanMap::IDC_NAME, name);
        CScriptedHost::Click(*pEditor, CDlgExpPlanMap::IDC_OK);
        ASSERT_EQ(host.MessageBoxes().size(), nShown + 1) << "[" << name << "]";
        EXPECT_EQ(host.MessageBoxes().back().text, Text(CDlgExpPlanMap::kIdsPlanNeedsName));
        EXPECT_EQ(CDlgExpPlanMap::GetInstance(), pEditor);
        EXPECT_EQ(plans().GetCount(), 0);
    }
    CScriptedHost::SetText(*pEditor, CDlgExpPlanMap::IDC_NAME, "P1");
    CScriptedHost::Click(*pEditor, CDlgExpPlanMap::IDC_OK);
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
    ASSERT_EQ(plans().GetCount(), 1);
    EXPECT_EQ(plans().GetPlan(0)->GetName(), CString("P1"));
    EXPECT_EQ(Entry(*plans().GetPlan(0), 8), "n0/N");

    // A new plan from P1 that keeps its name is stored under a numbered name. N has no
    // experiments, so P1 covers it: the delete dialog offers it, and Cancel keeps it.
    pList->GetList().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    host.OnDialog(CDlgExpPlanDelSubsystem::IDD, [](CWnd& d) { CScriptedHost::Click(d, IDCANCEL); });
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_NEW_FROM);
    pEditor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(pEditor, nullptr);
    CScriptedHost::SetText(*pEditor, CDlgExpPlanMap::IDC_NAME, "P1");
    CScriptedHost::Click(*pEditor, CDlgExpPlanMap::IDC_OK);
    ASSERT_EQ(plans().GetCount(), 2);
    EXPECT_EQ(plans().GetPlan(1)->GetName(), CString("P1 1"));
    EXPECT_EQ(Entry(*plans().GetPlan(1), 8), "n0/N");

    // Measurement: the name and the editing commands are disabled; OK puts the plan into effect
    // without a hardware check and keeps the new comments.
    OpenList(COrvaneDoc::kCmdExpPlanListSelect, 0);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_MEASURE);
    pEditor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_EQ(pEditor->GetMode(), CDlgExpPlanMap::kModeMeasure);
    for (int nID : {CDlgExpPlanMap::IDC_NAME, CDlgExpPlanMap::IDC_REMOVE, CDlgExpPlanMap::IDC_UP,
                    CDlgExpPlanMap::IDC_DOWN, CDlgExpPlanMap::IDC_DRAG, CDlgExpPlanMap::IDC_GROUP})
        EXPECT_FALSE(pEditor->GetDlgItem(nID)->IsWindowEnabled()) << nID;
    CScriptedHost::SetText(*pEditor, CDlgExpPlanMap::IDC_COMMENTS, "measured");
    const size_t nBoxes = host.MessageBoxes().size();
    CScriptedHost::Click(*pEditor, CDlgExpPlanMap::IDC_OK);
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
    EXPECT_EQ(host.MessageBoxes().size(), nBoxes);
    EXPECT_EQ(plans().GetPlan(0)->GetComments(), CString("measured"));
    ASSERT_EQ(data->GetQtuChDB()->GetItemList()->GetCount(), 1);
    EXPECT_EQ((*data->GetQtuChDB()->GetItemList())[0]->GetSensor(), CString("n0"));
}

// A new plan made from P1 offers the subsystems that P1 measured already: A, whose only pair
// experiment P1 covers, but not B, whose experiment with C is still open. The delete dialog's OK
// takes A out of the new plan; B stays.
TEST_F(ExpPlanEditor, ANewPlanFromAnEarlierOneOffersTheCoveredSubsystems) {
    CHSEASubsystemTable table;
    for (const char* n : {"A", "B", "C"}) {
        table.Add(n);
        project->GetSubsystemTable().Add(n);  // the assignment follows the project's subsystems
    }
    CSensorAssignment& assign = *data->GetSensorAssignment();
    assign.Rebuild(&table);
    assign.SetSensorCount(0, 2);
    assign.SetSensor(0, 0, "a0");
    assign.SetSensor(0, 1, "a1");
    assign.SetSensorCount(1, 1);
    assign.SetSensor(1, 0, "b0");
    assign.SetSensorCount(2, 1);
    assign.SetSensor(2, 0, "c0");
    CHSEAExpSet* pSet = data->AddExpSet();
    pSet->NewExperimentFromNames("[A] <-> [B]", 25, "A", "B", "CD001002");
    pSet->NewExperimentFromNames("[B] <-> [C]", 25, "B", "C", "CD002003");
    AddPlan("P1");
    CDlgExpPlanList* pList = OpenList(COrvaneDoc::kCmdExpPlanListEdit, 0);
    ASSERT_NE(pList, nullptr);
    std::vector<std::string> offered;
    host.OnDialog(CDlgExpPlanDelSubsystem::IDD, [&](CWnd& d) {
        auto& dlg = static_cast<CDlgExpPlanDelSubsystem&>(d);
        for (int i = 0; i < dlg.GetList().GetItemCount(); ++i) {
            offered.push_back(dlg.GetList().GetItemText(i, 0).GetString());
            EXPECT_TRUE(dlg.GetList().GetCheck(i));
        }
        host.AnswerMessageBox(IDOK);
        CScriptedHost::Click(d, IDOK);
    });
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_NEW_FROM);
    EXPECT_EQ(offered, std::vector<std::string>{"A"});
    CDlgExpPlanMap* pEditor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(pEditor, nullptr);
    EXPECT_FALSE(pEditor->GetWorkingPlan().HasSubsystem("A"));
    EXPECT_EQ(Entry(pEditor->GetWorkingPlan(), 2), "b0/B");
    EXPECT_EQ(Entry(*plans().GetPlan(0), 0), "a0/A") << "the plan it was made from keeps A";
    EXPECT_EQ(Cell(*pEditor, 1, 5), "");  // the grid shows A's channel empty
    EXPECT_EQ(Cell(*pEditor, 3, 5), "B");
}

TEST_F(ExpPlanEditor, AnImportedWorkbookLeavesTheEditorWithoutItsPlan) {
    AddPlan("P1");
    const COrvaneDoc::CWindowHooks& hooks = COrvaneDoc::GetWindowHooks();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("kv_plan_editor_" + std::to_string(::getpid()) + ".xlsx")).string();
    ASSERT_TRUE(hooks.pExpDataCommand(COrvaneDoc::kCmdExportExpPlan, nullptr, data, path.c_str()));
    CDlgExpPlanList* pList = OpenList(COrvaneDoc::kCmdExpPlanListEdit, 0);
    ASSERT_NE(pList, nullptr);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_EDIT);
    CDlgExpPlanMap* pEditor = CDlgExpPlanMap::GetInstance();
    ASSERT_NE(pEditor, nullptr);
    // The import replaces every plan: the editor lets go of its plan and OK changes none.
    ASSERT_TRUE(hooks.pExpDataCommand(COrvaneDoc::kCmdImportExpPlan, nullptr, data, path.c_str()));
    std::filesystem::remove(path);
    EXPECT_EQ(pEditor->GetEditedPlan(), nullptr);
    ASSERT_EQ(plans().GetCount(), 1);
    CQBXSensorMap* pImported = plans().GetPlan(0);
    CScriptedHost::SetText(*pEditor, CDlgExpPlanMap::IDC_NAME, "Other");
    CScriptedHost::Click(*pEditor, CDlgExpPlanMap::IDC_OK);
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
    ASSERT_EQ(plans().GetCount(), 1);
    EXPECT_EQ(plans().GetPlan(0), pImported);
    EXPECT_EQ(pImported->GetName(), CString("P1"));
}

TEST_F(ExpPlanEditor, TheCableMapMakesAGroupAndAPlanOfTheTickedCables) {
    auto* pSecond = new CQBXQtuList(*(*data->GetQtuLists())[0], 1);
    pSecond->SetSerial(0, 0, "90000");
    data->GetQtuLists()->Add(pSecond);
    plans().SetQtuLists(*data->GetQtuLists());
    CDlgExpPlanList* pList = OpenList(COrvaneDoc::kCmdExpPlanListEdit, -1);
    ASSERT_NE(pList, nullptr);
    host.AnswerMessageBox(IDOK); // the empty-list question
    host.OnDialog(CDlgRegSlotGroup::IDD, [&](CWnd& d) {
        CWnd* pGroups = d.GetDlgItem(CDlgRegSlotGroup::IDC_GROUPS);
        ASSERT_TRUE(AfxUserCheck(pGroups, 0, TRUE));
        ASSERT_TRUE(AfxUserCheck(pGroups, 1, TRUE));
        CScriptedHost::Click(d, IDOK);
    });
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_CABLE_MAP);
    CDlgExpPlanCableMap* pMap = CDlgExpPlanCableMap::GetInstance();
    ASSERT_NE(pMap, nullptr);
    EXPECT_EQ(CDlgExpPlanCableMap::ShowInstance(CTvArray<int>(), nullptr), nullptr); // one at a time

    // Two groups: 128 channels in four blocks, a check box per cable.
    EXPECT_EQ(pMap->GetMaxChannels(), 128);
    EXPECT_EQ(pMap->GetGrid().GetColCount(), 20u);
    EXPECT_EQ(Cell(*pMap, 0, 1), "Cable");
    EXPECT_EQ(Cell(*pMap, 1, 1), "0");
    EXPECT_EQ(Cell(*pMap, 1, 7), "00400");  // slot 4
    EXPECT_EQ(Cell(*pMap, 1, 12), "90000"); // slot 8 is the second group's slot 0
    CGXStyle style;
    pMap->GetGrid().ComposeStyleRowCol(1, 6, &style);
    EXPECT_EQ(style.GetChoiceList(), CString("Cable 5\n"));

    // The slot's units go into the working plan: a subsystem on cable 9.
    pMap->GetWorkingPlan().SetSensor(64 + 2, "w0");
    pMap->GetWorkingPlan().SetSubsystem(64 + 2, "W");

    // Two ticked cables for eight units: message 8192 with both numbers, nothing made.
    for (ROWCOL r : {1u, 9u}) ASSERT_TRUE(pMap->GetGrid().UserEditCell(r, 1, "1"));
    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*pMap, CDlgExpPlanMap::IDC_OK);
    CString s8192;
    s8192.Format(8192, 8, 2);
    EXPECT_EQ(host.MessageBoxes().back().text, s8192);
    EXPECT_EQ(data->GetQtuLists()->GetSize(), 2);

    // Eight cables: 1 to 7 and 9 (the second group's first slot).
    for (ROWCOL r : {17u, 25u}) ASSERT_TRUE(pMap->GetGrid().UserEditCell(r, 1, "1"));
    for (ROWCOL r : {1u, 9u, 17u}) ASSERT_TRUE(pMap->GetGrid().UserEditCell(r, 6, "1"));
    ASSERT_TRUE(pMap->GetGrid().UserEditCell(1, 11, "1"));
    CTvArray<int> ticked;
    pMap->GetTickedCables(ticked);
    ASSERT_EQ(ticked.GetSize(), 8);
    EXPECT_EQ(ticked[6], 6);
    EXPECT_EQ(ticked[7], 8);
    host.OnDialog(CDlgAssignCables::IDD, [&](CWnd& d) { CScriptedHost::Click(d, IDOK); });
    CScriptedHost::Click(*pMap, CDlgExpPlanMap::IDC_OK);
    ASSERT_EQ(data->GetQtuLists()->GetSize(), 3);
    const CQBXQtuList& made = *(*data->GetQtuLists())[2];
    EXPECT_EQ(made.GetNumber(), 2);
    EXPECT_EQ(made.GetSerial(7, 0), CString("90000"));
    EXPECT_EQ(made.GetSerial(6, 3), CString("00603"));
    ASSERT_EQ(plans().GetCount(), 1);
    CQBXSensorMap* pPlan = plans().GetPlan(0);
    EXPECT_EQ(pPlan->GetNumber(), 2);
    EXPECT_EQ(Entry(*pPlan, 7 * 8 + 2), "w0/W");
    // The cable map stays; the new plan is open in the editor.
    EXPECT_EQ(CDlgExpPlanCableMap::GetInstance(), pMap);
    ASSERT_NE(CDlgExpPlanMap::GetInstance(), nullptr);
    EXPECT_EQ(CDlgExpPlanMap::GetInstance()->GetEditedPlan(), pPlan);
    EXPECT_EQ(pList->GetList().GetItemCount(), 1);
}

TEST_F(ExpPlanEditor, TheProjectDocumentTakesThePlanWindowsWithIt) {
    AddPlan("P1");
    CDlgExpPlanList* pList = OpenList(COrvaneDoc::kCmdExpPlanListEdit, 0);
    ASSERT_NE(pList, nullptr);
    // The Close button closes the editor.
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_EDIT);
    ASSERT_NE(CDlgExpPlanMap::GetInstance(), nullptr);
    CScriptedHost::Click(*CDlgExpPlanMap::GetInstance(), IDCANCEL);
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
    CScriptedHost::Click(*pList, CDlgExpPlanList::IDC_EDIT);
    CTvArray<int> groups;
    groups.Add(0);
    ASSERT_NE(CDlgExpPlanCableMap::ShowInstance(groups, nullptr), nullptr);
    ASSERT_NE(CDlgExpPlanMap::GetInstance(), nullptr);
    delete new COrvaneDoc;
    EXPECT_EQ(CDlgExpPlanMap::GetInstance(), nullptr);
    EXPECT_EQ(CDlgExpPlanCableMap::GetInstance(), nullptr);
    EXPECT_EQ(CDlgExpPlanList::GetInstance(), nullptr);
}

} // namespace
