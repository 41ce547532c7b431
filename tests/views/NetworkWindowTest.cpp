// The network window on the running program (headless): the wave-type and arrangement dialogs,
// the document's subsystems, selection and saving, the controller's deletion and link gesture,
// the frame's lists and status panes, the context menus, printing, and the network chooser with
// its import from a workbook.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <tuple>

#include "views/ProgramFixture.h"
#include "ahp/AHPProcessState.h"
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "automation/ExcelWrapper.h"
#include "core/ElementKinds.h"
#include "core/HSEAClfFunction.h"
#include "core/GfxUtil.h"
#include "core/OctaveManager.h"
#include "core/HSEAVectorFunction.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "platform/base/Time.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/ControlBar.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Menu.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Print.h"
#include "platform/workbook/Workbook.h"
#include "solver/ErrorLog.h"
#include "solver/GClfData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/ASEAModelData.h"
#include "solver/dialogs/DlgPowerFlow.h"
#include "update/dialogs/DlgMHP.h"
#include "support/ScriptedHost.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "app/dialogs/SelectSubsystemDlg.h"
#include "app/SubsystemChoices.h"
#include "views/3DModelDoc.h"
#include "views/DataTreeOwners.h"
#include "views/DlgNetworkAutoArrange.h"
#include "views/DlgSelectNetwork.h"
#include "views/DlgSelectWaveType.h"
#include "app/HSEAOptions.h"
#include "app/ModelWindows.h"
#include "update/dialogs/DlgErrEstimation.h"
#include "update/dialogs/DlgErrTable.h"
#include "update/dialogs/DlgUpdate.h"
#include "ahp/AHPProcessState.h"
#include "daq/dialogs/DlgExpPlanList.h"
#include "daq/dialogs/DlgExpPlanMap.h"
#include "daq/dialogs/DlgExpPlanSubsystems.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/dialogs/MergeOrderDlg.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/dialogs/sheets/DlgExpProperty2.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "platform/ui/ComboBox.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

namespace {

namespace fs = std::filesystem;

// ---- the wave-type dialogs over a project without imported model ---------------------------------

class WaveTypeDialogs : public ::testing::Test {
protected:
    void SetUp() override {
        m_pProject = new CHSEAProject("Types");
        m_pProject->SetModelSubsystemLookup([](const CString& strName, int& nType) {
            if (strName.Left(3) == "CAV") nType = 6;
            else if (strName.Left(5) == "PLATE") nType = 1;
            else return FALSE;
            return TRUE;
        });
    }
    void TearDown() override { m_pProject->ExternalRelease(); }
    static BOOL Enabled(CWnd& dlg, int nID) { return dlg.GetDlgItem(nID)->IsWindowEnabled(); }
    CHSEAProject* m_pProject = nullptr;
};

TEST_F(WaveTypeDialogs, TwoAcousticSubsystemsTakeTheirDefaultSign) {
    CScriptedHost host;
    CDlgSelectWaveType2 dlg(m_pProject);
    dlg.m_strName1 = "CAV1";
    dlg.m_strName2 = "CAV2";
    host.OnDialog(CDlgSelectWaveType2::IDD, [&](CWnd& w) {
        for (int nID : {4595, 4593, 4592, 4594, 4596, 4598, 4600, 4602}) EXPECT_FALSE(Enabled(w, nID)) << nID;
        EXPECT_TRUE(Enabled(w, IDOK));
        CScriptedHost::Click(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName1, "CAV1-");
    EXPECT_EQ(dlg.m_strName2, "CAV2-");
}

TEST_F(WaveTypeDialogs, AStructureAndACavity) {
    CScriptedHost host;
    CDlgSelectWaveType2 dlg(m_pProject);
    dlg.m_strName1 = "PLATE1";
    dlg.m_strName2 = "CAV1";
    host.OnDialog(CDlgSelectWaveType2::IDD, [&](CWnd& w) {
        EXPECT_TRUE(Enabled(w, 4595));
        EXPECT_EQ(static_cast<CButton*>(w.GetDlgItem(4594))->GetCheck(), BST_CHECKED);
        EXPECT_FALSE(Enabled(w, 4596));
        EXPECT_TRUE(Enabled(w, IDOK));
        CScriptedHost::Click(w, IDOK);
    });
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_strName1, "PLATE1-F");
    EXPECT_EQ(dlg.m_strName2, "CAV1-");
}

TEST_F(WaveTypeDialogs, OneSubsystemByChoiceAndCancel) {
    struct Case {
        const char* what;
        int nButton;  // 0: keep the start choice
        int nEnd;
        const char* expected;
    };
    const Case cases[] = {
        {"default of a structure", 0, IDOK, "PLATE1-F"},
        {"bending", 4593, IDOK, "PLATE1-E"},
        {"in-plane", 4592, IDOK, "PLATE1-S"},
        {"cancel", 0, IDCANCEL, ""},
    };
    for (const Case& c : cases) {
        CScriptedHost host;
        CDlgSelectWaveType1 dlg(m_pProject);
        dlg.m_strName = "PLATE1";
        host.OnDialog(CDlgSelectWaveType1::IDD, [&](CWnd& w) {
            if (c.nButton) CScriptedHost::Click(w, c.nButton);
            CScriptedHost::Click(w, c.nEnd);
        });
        EXPECT_EQ(dlg.DoModal(), c.nEnd) << c.what;
        EXPECT_EQ(dlg.m_strName, c.expected) << c.what;
        if (c.nEnd == IDCANCEL) {
            EXPECT_EQ(dlg.m_nChoice, -1) << c.what;
        }
    }
}

// ---- the program with an example project ------------------------------------------------------------

class NetworkWindow : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kvnet", "Deck.orv"));
        ASSERT_NE(Project(), nullptr);
    }
    void TearDown() override {
        EndProgram();
    }
    CMainFrame* Frame() const { return dynamic_cast<CMainFrame*>(static_cast<CWnd*>(theApp.m_pMainWnd)); }
    CHSEAProject* Project() const { return MainDoc() ? MainDoc()->GetProject() : nullptr; }

    // The window of the network of FLOOR with WALL and ROOM added.
    CNetworkFrame* OpenFloorNetwork(BOOL bMembers = TRUE) {
        CHSEANetwork* pNetwork = Project()->AddNetwork("FLOOR");
        auto* pFrame = dynamic_cast<CNetworkFrame*>(MainDoc()->OpenNetworkView(pNetwork));
        if (pFrame && bMembers) {
            Doc(pFrame)->AddSubsystem("WALL", FALSE);
            Doc(pFrame)->AddSubsystem("ROOM", FALSE);
            Diagram(pFrame)->FindComponent("ROOM")->MoveTo(200, 150);
            Diagram(pFrame)->UpdateLinks();
        }
        return pFrame;
    }
    // The floor's network showing the new project's experimental data; null when it cannot.
    CNetworkFrame* OpenFloorNetworkOnExpData() {
        CNetworkFrame* pFrame = OpenFloorNetwork();
        CHSEADaqData* pData = Project()->GetDAQData(FALSE);
        return pFrame && pData && pFrame->SelectData(pData) ? pFrame : nullptr;
    }
    static CNetworkDoc* Doc(CNetworkFrame* pFrame) { return pFrame->GetNetworkDocument(); }
    static CNetworkView* View(CNetworkFrame* pFrame) { return Doc(pFrame)->GetNetworkView(); }
    static CNetworkDiagram* Diagram(CNetworkFrame* pFrame) { return Doc(pFrame)->GetDiagram(); }
    static int Count(CNetworkDiagram* pDiagram, BOOL (*pKind)(const CODComponent*)) {
        int n = 0;
        for (int i = 0; i < pDiagram->GetComponentCount(); i++) n += pKind(pDiagram->GetComponent(i)) ? 1 : 0;
        return n;
    }
    CHSEAModelData* MakeHybridModel() {
        CMElementList list;
        list.Add(Project()->GetASEAModelData(FALSE));
        return Project()->CreateMergedModel(&list, FALSE);
    }
    // The floor's network showing the 1 W result at FLOOR of a new Hybrid SEA model.
    CNetworkFrame* OpenFloorNetworkOnNewResult(CHSEAModelData*& pModel, CHSEAResultData*& pResult) {
        pModel = MakeHybridModel();
        pResult = pModel ? Project()->Create1WResult(pModel, "FLOOR", FALSE, TRUE, FALSE, FALSE) : nullptr;
        CNetworkFrame* pFrame = pResult ? OpenFloorNetwork() : nullptr;
        if (!pFrame) return nullptr;
        pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pResult)), 0);
        return pFrame->SelectData(pResult) ? pFrame : nullptr;
    }
    // The model's global CLF of the pair at the band (either group), 0 when it has none.
    static double GlobalClf(CHSEAModelData* pModel, const char* from, const char* to, int nBand) {
        CGClfData* pData = pModel->GetGClfData();
        CHSEAClfFunction* pFunction = pData ? pData->FindClf(from, to, -1, nullptr, TRUE) : nullptr;
        const int i = pFunction ? pFunction->GetSubsystemIndex(from) : -1;
        return i >= 0 ? *pFunction->GetClfValuePtr(nBand, i) : 0.0;
    }
};

TEST_F(NetworkWindow, AddingSubsystemsLinksThemAsTheModelConnectsThem) {
    CScriptedHost host;
    CNetworkFrame* pFrame = OpenFloorNetwork(FALSE);
    ASSERT_NE(pFrame, nullptr);
    CNetworkDoc* pDoc = Doc(pFrame);
    MainDoc()->SetModifiedFlag(FALSE);
    EXPECT_EQ(pDoc->AddSubsystem("WALL", TRUE), 1);
    EXPECT_TRUE(MainDoc()->IsModified());
    EXPECT_NE(Diagram(pFrame)->FindLink("FLOOR", "WALL"), nullptr);
    // Shown already (also with a wave sign): reported once, nothing added.
    host.AnswerMessageBox("already", IDOK);
    EXPECT_EQ(pDoc->AddSubsystem("WALL-F", TRUE), 0);
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(pDoc->AddSubsystem("ROOM", FALSE), 1);
    EXPECT_NE(Diagram(pFrame)->FindLink("FLOOR", "ROOM"), nullptr);
    EXPECT_NE(Diagram(pFrame)->FindLink("ROOM", "WALL"), nullptr);
    EXPECT_EQ(Count(Diagram(pFrame), IsLinkComponent), 3);
}

// No symbol of the diagram (with its labels) overlaps another.
void ExpectNoSymbolOverlaps(CNetworkDiagram* pDiagram, std::initializer_list<const char*> names) {
    std::vector<std::pair<CString, CRect>> extents;
    for (const char* name : names) {
        const CODComponent* pSymbol = pDiagram->FindComponent(name);
        ASSERT_NE(pSymbol, nullptr) << name;
        CRect r = pSymbol->GetBounds();
        for (int i = 0; i < pSymbol->GetLabelCount(); i++) r.UnionRect(r, pSymbol->GetLabel(i)->GetBounds());
        extents.emplace_back(name, r);
    }
    for (size_t i = 0; i < extents.size(); i++)
        for (size_t j = i + 1; j < extents.size(); j++) {
            CRect both;
            EXPECT_FALSE(both.IntersectRect(extents[i].second, extents[j].second))
                << extents[i].first.GetString() << " overlaps " << extents[j].first.GetString();
        }
}

// Subsystems added from a node's "Add Connected Subsystem..." take free places: no symbol (with
// its labels) overlaps another, and each new one is linked to what it is connected with.
TEST_F(NetworkWindow, AddedConnectedSubsystemsOverlapNoSymbol) {
    CScriptedHost host;
    CNetworkFrame* pFrame = OpenFloorNetwork(FALSE);
    ASSERT_NE(pFrame, nullptr);
    CNetworkView* pView = View(pFrame);
    for (const char* name : {"WALL", "ROOM"}) {
        ASSERT_TRUE(pView->FindAndSelect("FLOOR"));
        pView->SendMessage(WM_COMMAND, 2143, 0);
        CDlgSelectSubsystem* pPicker = pView->GetPicker();
        ASSERT_NE(pPicker, nullptr);
        ASSERT_GE(pPicker->m_Table.Find(name), 0) << name;
        pPicker->m_strResult = name;
        pView->SendMessage(kMsgPickerReport, 1, 0);
        pView->SendMessage(kMsgPickerReport, 2, 0);
    }
    CNetworkDiagram* pDiagram = Diagram(pFrame);
    ExpectNoSymbolOverlaps(pDiagram, {"FLOOR", "WALL", "ROOM"});
    EXPECT_NE(pDiagram->FindLink("FLOOR", "WALL"), nullptr);
    EXPECT_NE(pDiagram->FindLink("FLOOR", "ROOM"), nullptr);
}

// A network whose symbols were stored on one place opens from the tool bar's list laid out:
// no symbol lies on another.
TEST_F(NetworkWindow, ANetworkOpenedFromTheToolBarLaysOutWhatItHolds) {
    CScriptedHost host;
    CHSEANetwork* pNetwork = Project()->AddNetwork("FLOOR");
    ASSERT_NE(pNetwork, nullptr);
    for (const char* name : {"WALL", "ROOM"}) {
        CString strType = name;
        ASSERT_NE(pNetwork->GetDiagram()->AddSymbol(CPoint(55, 5), name, Project()->GetSubsystemType(strType, FALSE), 0),
                  nullptr) << name;
    }
    ASSERT_NE(Frame(), nullptr);
    auto* pFrame = dynamic_cast<CNetworkFrame*>(Frame()->OpenNetworkByName("FLOOR"));
    ASSERT_NE(pFrame, nullptr);
    ExpectNoSymbolOverlaps(Diagram(pFrame), {"FLOOR", "WALL", "ROOM"});
    EXPECT_TRUE(pNetwork->IsLayoutOn());
}

// The view's commands: the modeless picker adds subsystems (one shown already is reported and the
// picker stays), finding a subsystem selects it, the level layout and its check mark, and the
// project's modified flag set through message 9225.
TEST_F(NetworkWindow, ViewCommands) {
    CScriptedHost host;
    CNetworkFrame* pFrame = OpenFloorNetwork(FALSE);
    CNetworkView* pView = View(pFrame);
    CNetworkDoc* pDoc = Doc(pFrame);
    pView->SendMessage(WM_COMMAND, 2142, 0);
    CDlgSelectSubsystem* pPicker = pView->GetPicker();
    ASSERT_NE(pPicker, nullptr);
    EXPECT_EQ(pPicker->m_Table.Find("FLOOR"), -1);
    EXPECT_GE(pPicker->m_Table.Find("WALL"), 0);
    pPicker->m_strResult = "WALL";
    EXPECT_EQ(pView->SendMessage(kMsgPickerReport, 1, 0), 0);
    EXPECT_NE(pDoc->GetDiagram()->FindComponent("WALL"), nullptr);
    host.AnswerMessageBox("WALL", IDOK);
    pView->SendMessage(kMsgPickerReport, 1, 0);
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(pView->GetPicker(), pPicker);
    pView->SendMessage(kMsgPickerReport, 2, 0);
    EXPECT_EQ(pView->GetPicker(), nullptr);
    EXPECT_EQ(pView->SendMessage(kMsgPickerReport, 1, 0), static_cast<LRESULT>(-1));

    // Find: the chosen subsystem becomes the only selection.
    host.OnDialog(CDlgSelectSubsystem::IDD, [&](CWnd& dlg) {
        CScriptedHost::SelectText(dlg, CDlgSelectSubsystem::IDC_SUBSYSTEM, "WALL");
        CScriptedHost::Click(dlg, IDOK);
    });
    pView->SendMessage(WM_COMMAND, 2052, 0);
    ASSERT_EQ(pDoc->GetSelection()->GetCount(), 1);
    EXPECT_EQ(pDoc->GetCurrentSubsystem(), "WALL");

    // The level layout needs two subsystems and shows a check mark while it is on.
    CTestCmdUI ui;
    ui.m_nID = 2229;
    pView->OnCmdMsg(2229, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_TRUE(ui.m_bEnabled);
    EXPECT_EQ(ui.m_nCheck, 0);
    pView->SendMessage(WM_COMMAND, 2229, 0);
    EXPECT_TRUE(pDoc->GetNetwork()->IsLayoutOn());
    pView->OnCmdMsg(2229, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_EQ(ui.m_nCheck, 1);
    pView->SendMessage(WM_COMMAND, 2229, 0);
    EXPECT_FALSE(pDoc->GetNetwork()->IsLayoutOn());

    // Without a result shown the updating commands are disabled, and so are the experiment
    // commands while the experimental data are not shown.
    for (UINT nID : {2147u, 2164u, 2687u, 2017u, 2018u, 2015u}) {
        CTestCmdUI waiting;
        waiting.m_nID = nID;
        pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &waiting, nullptr);
        EXPECT_FALSE(waiting.m_bEnabled) << nID;
    }

    // The merges of the data sets open the merge-order dialog: 2204 for a new Hybrid SEA model,
    // 2072 for a merged result; cancelled, nothing is made.
    const int nChildren = pDoc->GetProject()->GetChildCount();
    for (UINT nID : {2204u, 2072u}) {
        CTestCmdUI merge;
        merge.m_nID = nID;
        pView->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &merge, nullptr);
        EXPECT_TRUE(merge.m_bEnabled) << nID;
        CString strTitle;
        host.OnDialog(CMergeOrderDlg::IDD, [&](CWnd& dlg) {
            dlg.GetWindowText(strTitle);
            CScriptedHost::Click(dlg, IDCANCEL);
        });
        pView->SendMessage(WM_COMMAND, nID, 0);
        CString strExpected;
        strExpected.LoadString(nID == 2204u ? 7377 : 7378);
        EXPECT_EQ(strExpected, strTitle) << nID;
    }
    EXPECT_EQ(nChildren, pDoc->GetProject()->GetChildCount());

    MainDoc()->SetModifiedFlag(FALSE);
    pView->SendMessage(kMsgSetProjectModified, 1, 0);
    EXPECT_TRUE(MainDoc()->IsModified());
}

TEST_F(NetworkWindow, SelectingNamedSubsystems) {
    CNetworkFrame* pFrame = OpenFloorNetwork();
    CNetworkDoc* pDoc = Doc(pFrame);
    CHSEASubsystemTable names;
    names.Add("WALL");
    pDoc->SelectSubsystems(names);
    ASSERT_EQ(pDoc->GetSelection()->GetCount(), 1);
    EXPECT_EQ(pDoc->GetCurrentSubsystem(), "WALL");
    EXPECT_EQ(pDoc->GetSelectedSubsystemName(FALSE), "WALL");
    // Unknown names, or names without a symbol, leave the selection as it was.
    CHSEASubsystemTable unknown;
    unknown.Add("NOWHERE");
    pDoc->SelectSubsystems(unknown);
    EXPECT_EQ(GetComponentName(pDoc->GetSelection()->GetAt(0)), "WALL");
    // A label alone changes nothing the document sees.
    CODComponent* pLabel = Diagram(pFrame)->FindComponent("ROOM")->GetLabel(0);
    CNetworkController* pController = pDoc->GetController();
    pController->ToggleSelect(pLabel);
    EXPECT_EQ(pDoc->GetSelection()->GetCount(), 1);
    EXPECT_EQ(pDoc->GetCurrentSubsystem(), "WALL");
    Diagram(pFrame)->SetSymbolLabelByName("ROOM", "12 dB", 0);
    const CPoint p = Diagram(pFrame)->FindComponent("ROOM")->GetLabel(1)->GetBounds().CenterPoint();
    View(pFrame)->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(p.x, p.y));
    View(pFrame)->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(GetComponentName(pDoc->GetSelection()->GetAt(0)), "WALL");
    // A click on a symbol selects it; on empty space nothing stays selected.
    const CPoint r = Diagram(pFrame)->FindComponent("ROOM")->GetBounds().CenterPoint();
    View(pFrame)->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(r.x, r.y));
    View(pFrame)->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.x, r.y));
    EXPECT_EQ(pDoc->GetCurrentSubsystem(), "ROOM");
    View(pFrame)->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(600, 500));
    View(pFrame)->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(600, 500));
    EXPECT_EQ(pDoc->GetSelection()->GetCount(), 0);
    EXPECT_EQ(pDoc->GetCurrentSubsystem(), "");
}

TEST_F(NetworkWindow, DeletingASymbolTakesItsLinksAndUndoBringsThemBack) {
    CNetworkFrame* pFrame = OpenFloorNetwork();
    CNetworkDiagram* pDiagram = Diagram(pFrame);
    CNetworkController* pController = Doc(pFrame)->GetController();
    ASSERT_EQ(Count(pDiagram, IsLinkComponent), 3);

    // A link alone, and the network's own symbol, are never deleted.
    pController->Select({pDiagram->FindLink("FLOOR", "WALL")});
    View(pFrame)->SendMessage(WM_COMMAND, 57632, 0);
    pController->Select({pDiagram->FindComponent("FLOOR")});
    View(pFrame)->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(pDiagram->GetComponentCount(), 6);

    // The own symbol in a group stays; the other symbol goes with both its links.
    pController->Select({pDiagram->FindComponent("FLOOR"), pDiagram->FindComponent("WALL"), pDiagram->FindLink("FLOOR", "WALL")});
    View(pFrame)->SendMessage(WM_COMMAND, 57632, 0);
    EXPECT_NE(pDiagram->FindComponent("FLOOR"), nullptr);
    EXPECT_EQ(pDiagram->FindComponent("WALL"), nullptr);
    EXPECT_EQ(pDiagram->FindLink("FLOOR", "WALL"), nullptr);
    EXPECT_EQ(pDiagram->FindLink("WALL", "ROOM"), nullptr);
    EXPECT_EQ(pDiagram->GetSubsystemTable()->Find("WALL"), -1);
    EXPECT_EQ(Count(pDiagram, IsLinkComponent), 1);

    View(pFrame)->SendMessage(WM_COMMAND, 57643, 0);  // undo
    EXPECT_NE(pDiagram->FindComponent("WALL"), nullptr);
    EXPECT_NE(pDiagram->FindLink("FLOOR", "WALL"), nullptr);
    EXPECT_NE(pDiagram->FindLink("WALL", "ROOM"), nullptr);
    EXPECT_EQ(Count(pDiagram, IsLinkComponent), 3);
    // Copy and paste do nothing.
    const int n = pDiagram->GetComponentCount();
    View(pFrame)->SendMessage(WM_COMMAND, 57634, 0);
    View(pFrame)->SendMessage(WM_COMMAND, 57637, 0);
    EXPECT_EQ(pDiagram->GetComponentCount(), n);
}

TEST_F(NetworkWindow, DrawingALinkRecordsAGlobalClfAndAddsNoLink) {
    CHSEAModelData* pModel = MakeHybridModel();
    ASSERT_NE(pModel, nullptr);
    CNetworkFrame* pFrame = OpenFloorNetwork();
    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pModel)), 0);
    pFrame->SelectBand(3);
    ASSERT_EQ(Doc(pFrame)->GetCurrentData(), pModel);
    ASSERT_EQ(Doc(pFrame)->GetCurrentBand(), 3);
    CNetworkDiagram* pDiagram = Diagram(pFrame);
    const int nComponents = pDiagram->GetComponentCount();
    ASSERT_EQ(GlobalClf(pModel, "WALL-F", "ROOM-", 3), 0.0);

    View(pFrame)->SendMessage(WM_COMMAND, ID_OD_DRAW_LINK, 0);
    const CPoint a = pDiagram->FindComponent("WALL")->GetBounds().CenterPoint();
    const CPoint b = pDiagram->FindComponent("ROOM")->GetBounds().CenterPoint();
    View(pFrame)->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(a.x, a.y));
    View(pFrame)->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
    View(pFrame)->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));

    EXPECT_EQ(pDiagram->GetComponentCount(), nComponents);
    EXPECT_GT(GlobalClf(pModel, "WALL-F", "ROOM-", 3), 0.0);
    EXPECT_EQ(GlobalClf(pModel, "WALL-F", "ROOM-", 2), 0.0);
    // The gesture is no step to redo.
    EXPECT_FALSE(pDiagram->GetTransactionLog().CanRedo());
}

// A drawn link that can add nothing says why: the network shows no Hybrid SEA model (an
// analytical result), or the pair has a global CLF in the band already. A link that adds one
// changes the project.
TEST_F(NetworkWindow, DrawingALinkThatAddsNothingSaysWhy) {
    CScriptedHost host;
    CHSEAModelData* pModel = MakeHybridModel();
    ASSERT_NE(pModel, nullptr);
    CASEAModelData* pAnalytical = Project()->GetASEAModelData(FALSE);
    auto* pPower = new CHSEAGeneralData("Power", Project(), kKindInputPowerData, Project()->GetOctaveManager());
    pPower->SetDataType(5);
    pPower->FindOrAddInputPowerFunction("FLOOR-F", 0);
    Project()->AddChild(pPower);
    CHSEAResultData* pAnalyticalResult = Project()->Solve(pAnalytical, pPower, TRUE, FALSE, FALSE);
    ASSERT_NE(pAnalyticalResult, nullptr);
    CNetworkFrame* pFrame = OpenFloorNetwork();
    CNetworkDiagram* pDiagram = Diagram(pFrame);
    View(pFrame)->SendMessage(WM_COMMAND, ID_OD_DRAW_LINK, 0);  // link mode stays on
    const auto drawLink = [&] {
        const CPoint a = pDiagram->FindComponent("WALL")->GetBounds().CenterPoint();
        const CPoint b = pDiagram->FindComponent("ROOM")->GetBounds().CenterPoint();
        View(pFrame)->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(a.x, a.y));
        View(pFrame)->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(b.x, b.y));
        View(pFrame)->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(b.x, b.y));
    };

    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pAnalyticalResult)), 0);
    ASSERT_EQ(Doc(pFrame)->GetCurrentData(), pAnalyticalResult);
    CString told;
    told.Format(CNetworkDoc::kMsgLinkNeedsHybridModel, pAnalyticalResult->GetName().GetString());
    host.AnswerMessageBox(told, IDOK);
    MainDoc()->SetModifiedFlag(FALSE);
    drawLink();
    EXPECT_EQ(GlobalClf(pModel, "WALL-F", "ROOM-", 3), 0.0);
    EXPECT_FALSE(MainDoc()->IsModified());

    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pModel)), 0);
    pFrame->SelectBand(3);
    drawLink();  // adds one, silently
    EXPECT_GT(GlobalClf(pModel, "WALL-F", "ROOM-", 3), 0.0);
    EXPECT_TRUE(MainDoc()->IsModified());
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    told.Format(CNetworkDoc::kMsgLinkHasGlobalClf, "WALL-F", "ROOM-", CGfxUtil::FormatFrequency(pModel->GetOctaveManager()->GetFrequency(3)).GetString());
    host.AnswerMessageBox(told, IDOK);
    drawLink();  // the pair has one there now
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

TEST_F(NetworkWindow, TheBarListsDataSetsOfTheNetworkAndShowsErrorStatistics) {
    RemoveExpData();  // a project without measurements
    CHSEAModelData* pModel = MakeHybridModel();
    ASSERT_NE(pModel, nullptr);
    CHSEAResultData* pOwn = Project()->Create1WResult(pModel, "FLOOR", FALSE, TRUE, FALSE, FALSE);
    CHSEAResultData* pOther = Project()->Create1WResult(pModel, "WALL", FALSE, TRUE, FALSE, FALSE);
    ASSERT_NE(pOwn, nullptr);
    ASSERT_NE(pOther, nullptr);
    COctaveManager* pBands = Project()->GetOctaveManager();
    auto* pPower = new CHSEAGeneralData("Input Power Data", Project(), kKindInputPowerData, pBands);
    Project()->AddChild(pPower);
    auto* pWork = new CHSEAGeneralData("Work Data", Project(), kKindTempData, pBands);
    Project()->AddChild(pWork);

    CNetworkFrame* pFrame = OpenFloorNetwork();
    std::set<CString> listed;
    CComboBox& list = pFrame->GetBar().m_wndDataList;
    for (int i = 0; i < list.GetCount(); i++) {
        CString s;
        list.GetLBText(i, s);
        listed.insert(s);
    }
    EXPECT_TRUE(listed.count(pOwn->GetName()));
    EXPECT_TRUE(listed.count(pModel->GetName()));
    EXPECT_FALSE(listed.count(pOther->GetName()));
    EXPECT_FALSE(listed.count("Input Power Data"));
    EXPECT_FALSE(listed.count("Work Data"));
    CComboBox& bands = pFrame->GetBar().m_wndBandList;
    ASSERT_EQ(bands.GetCount(), pBands->GetCount());
    CString band0;
    bands.GetLBText(0, band0);
    EXPECT_EQ(band0, "  " + pBands->GetFrequencyText(0) + " Hz");

    // A result of another source shows no data set.
    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pOther)), 0);
    EXPECT_EQ(Doc(pFrame)->GetNetwork()->GetCurrentData(), nullptr);

    // A model hides the status bar and disables the display modes; a result shows them.
    list.SetCurSel(list.FindStringExact(-1, pModel->GetName()));
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(kNetworkDataListId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    EXPECT_FALSE(pFrame->GetStatusBar().IsWindowVisible());
    EXPECT_FALSE(pFrame->GetBar().m_wndMode0.IsWindowEnabled());
    list.SetCurSel(list.FindStringExact(-1, pOwn->GetName()));
    pFrame->SendMessage(WM_COMMAND, MAKEWPARAM(kNetworkDataListId, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list.GetSafeHwnd()));
    EXPECT_TRUE(pFrame->GetStatusBar().IsWindowVisible());
    EXPECT_TRUE(pFrame->GetBar().m_wndMode0.IsWindowEnabled());
    EXPECT_EQ(Doc(pFrame)->GetCurrentData(), pOwn);

    // Status pane 1 in the format of the error statistics.
    CErrorLog* pLog = pOwn->GetLastErrorLog(pFrame->GetSelectedBand());
    ASSERT_NE(pLog, nullptr);
    CString pane1, pane2, expected1, expected2;
    ASSERT_TRUE(pFrame->GetStatusTexts(pane1, pane2));
    expected1.Format("%+5.1fdB(%+6.1fdB/%d), %+5.1fdB(%+6.1fdB/%d), %5.1fdB", pLog->GetPositiveAverage(),
                     pLog->GetPositiveAverage() * pLog->GetPositiveCount(), pLog->GetPositiveCount(),
                     pLog->GetNegativeAverage(), pLog->GetNegativeAverage() * pLog->GetNegativeCount(),
                     pLog->GetNegativeCount(), pLog->GetAveragedError());
    expected2.Format("[%+5.1fdB:%+5.1fdB]", pLog->GetMinError(), pLog->GetMaxError());
    EXPECT_EQ(pane1, expected1);
    EXPECT_EQ(pane2, expected2);
    CTestCmdUI ui;
    ui.m_nID = kNetworkStatusPane1;
    pFrame->OnCmdMsg(kNetworkStatusPane1, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_TRUE(ui.m_bEnabled);

    // The display-mode button pressed again is released: neither mode.
    CScriptedHost::Click(*pFrame->GetBar().m_wndMode0.GetParent(), kNetworkModeButton0);
    EXPECT_EQ(pFrame->GetDisplayMode(), -1);
    // The labels of a result follow the mode: the own subsystem is the source.
    pFrame->SetDisplayMode(1);
    EXPECT_EQ(Diagram(pFrame)->FindComponent("FLOOR")->GetLabel(1)->GetText(), "Source");
    // Nothing was measured: no member is labelled with a measured value.
    EXPECT_EQ(Diagram(pFrame)->FindComponent("WALL")->GetLabel(1)->GetText(), "");
    // In the 3D model windows the own subsystem is red, one without error value yellow.
    CHSEASubsystemTable names;
    names.Add("FLOOR");
    names.Add("WALL");
    const auto colors = ComputeErrorColors(pOwn, "FLOOR", names, 0);
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(std::make_tuple(colors[0].r, colors[0].g, colors[0].b), std::make_tuple(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(std::make_tuple(colors[1].r, colors[1].g, colors[1].b), std::make_tuple(1.0f, 1.0f, 0.0f));
}

// A result of an input-power set has no main subsystem: it belongs to the network of each
// subsystem the set drives, whatever the wave sign of the set's name.
TEST_F(NetworkWindow, AResultOfAnInputPowerSetIsListedInTheNetworksOfItsSources) {
    CASEAModelData* pAnalytical = Project()->GetASEAModelData(FALSE);
    ASSERT_NE(pAnalytical, nullptr);
    COctaveManager* pBands = Project()->GetOctaveManager();
    auto solveAt = [&](const char* sub) {
        auto* pPower = new CHSEAGeneralData(CString("Power at ") + sub, Project(), kKindInputPowerData, pBands);
        pPower->SetDataType(5);
        pPower->FindOrAddInputPowerFunction(sub, 0);
        Project()->AddChild(pPower);
        return Project()->Solve(pAnalytical, pPower, TRUE, FALSE, FALSE);
    };
    CHSEAResultData* pFloor = solveAt("FLOOR-F");
    CHSEAResultData* pWall = solveAt("WALL-F");
    ASSERT_TRUE(pFloor && pWall);
    CNetworkFrame* pFrame = OpenFloorNetwork(FALSE);
    ASSERT_NE(pFrame, nullptr);
    CComboBox& list = pFrame->GetBar().m_wndDataList;
    EXPECT_GE(list.FindStringExact(-1, pFloor->GetName()), 0);
    EXPECT_LT(list.FindStringExact(-1, pWall->GetName()), 0);
}

TEST_F(NetworkWindow, SavingFromTheNetworkWindowSavesTheProject) {
    CNetworkFrame* pFrame = OpenFloorNetwork();
    const CString path = MainDoc()->GetPathName();
    ASSERT_TRUE(MainDoc()->IsModified());
    const auto before = fs::last_write_time(path.GetString());
    fs::last_write_time(path.GetString(), before - std::chrono::seconds(10));
    pFrame->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_FALSE(MainDoc()->IsModified());
    EXPECT_GT(fs::last_write_time(path.GetString()), before - std::chrono::seconds(10));
    // The saved project holds the network with its members.
    ASSERT_TRUE(theApp.CloseMainDocument());
    theApp.OpenDocumentFile(path);
    ASSERT_NE(Project(), nullptr);
    CHSEANetwork* pNetwork = Project()->FindNetwork("FLOOR");
    ASSERT_NE(pNetwork, nullptr);
    EXPECT_EQ(pNetwork->GetDiagram()->GetSubsystemTable()->GetCount(), 3);
}

// The network items of the context menu, by the shown data set and the component.
// The ids of the items the network document puts before the base menu's own for the component
// selected alone (separators left out; a popup shows as its first item's id).
std::vector<UINT> NetworkMenuItems(CNetworkController* pController, CODComponent* pComp) {
    pController->Select({pComp});
    std::vector<UINT> ids;
    CMenu* pMenu = pController->GetContextMenu();
    for (int i = 0; pMenu && i < pMenu->GetMenuItemCount() && pMenu->GetMenuItemID(i) != ID_OD_REDRAW; i++) {
        CMenu* pPopup = pMenu->GetSubMenu(i);
        const UINT nID = pPopup ? pPopup->GetMenuItemID(0) : pMenu->GetMenuItemID(i);
        if (nID) ids.push_back(nID);
    }
    return ids;
}

TEST_F(NetworkWindow, ContextMenuItems) {
    CHSEAModelData* pModel = MakeHybridModel();
    CHSEAResultData* pResult = Project()->Create1WResult(pModel, "FLOOR", FALSE, TRUE, FALSE, FALSE);
    ASSERT_NE(pResult, nullptr);
    ASSERT_NE(pModel->GetConnectionTable(), nullptr);
    CNetworkFrame* pFrame = OpenFloorNetwork();
    CNetworkDoc* pDoc = Doc(pFrame);
    CNetworkDiagram* pDiagram = Diagram(pFrame);
    CNetworkController* pController = pDoc->GetController();
    // The result's pair flag of a subsystem with itself (its model's) decides whether its items
    // are offered.
    auto setSelfFlag = [&](const char* name, BYTE flag) {
        const int i = pModel->GetConnectionTable()->Index(name, 0);
        ASSERT_GE(i, 0) << name;
        pModel->SetConnectionFlag(i, i, 0, flag);
    };
    auto items = [&](CODComponent* pComp) { return NetworkMenuItems(pController, pComp); };
    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pResult)), 0);
    ASSERT_EQ(pDoc->GetCurrentData(), pResult);

    setSelfFlag("WALL", 0);
    ASSERT_EQ(pResult->IsConnected("WALL", "WALL", 0), 0);
    EXPECT_EQ(items(pDiagram->FindComponent("WALL")), std::vector<UINT>({2143}));
    setSelfFlag("WALL", 1);
    const std::vector<UINT> wall = items(pDiagram->FindComponent("WALL"));
    EXPECT_EQ(wall, std::vector<UINT>({2146, 2145, 2156, 2004, 2006, 2053, 2066, 2660, 2147, 2164, 2143}));
    setSelfFlag("ROOM", 1);
    const std::vector<UINT> room = items(pDiagram->FindComponent("ROOM"));
    EXPECT_EQ(std::count(room.begin(), room.end(), 2005u), 1);
    EXPECT_EQ(std::count(room.begin(), room.end(), 2006u), 0);
    setSelfFlag("FLOOR", 1);
    const std::vector<UINT> own = items(pDiagram->FindComponent("FLOOR"));
    EXPECT_EQ(std::count(own.begin(), own.end(), 2004u), 0);
    EXPECT_EQ(std::count(own.begin(), own.end(), 2146u), 1);

    // A link of a connected pair under a result; the last selected component decides.
    const std::vector<UINT> link = items(pDiagram->FindLink("FLOOR", "WALL"));
    EXPECT_EQ(link, std::vector<UINT>({2144, 2671}));
    pController->Select({pDiagram->FindLink("FLOOR", "WALL"), pDiagram->FindComponent("WALL")});
    CMenu* pMenu = pController->GetContextMenu();
    EXPECT_EQ(pMenu->GetMenuItemID(0), 2146u);
    // Nothing selected: the base menu only.
    pController->ClearSelection();
    pMenu = pController->GetContextMenu();
    EXPECT_EQ(pMenu->GetMenuItemID(0), ID_OD_REDRAW);
}

// A right click on a symbol offers the network's items; the chosen one reaches the document
// through the main frame: the model's total DLF spectrum of the subsystem opens in a table.
TEST_F(NetworkWindow, ARightClickRunsTheChosenCommand) {
    CScriptedHost host;
    CNetworkFrame* pFrame = OpenFloorNetwork();
    CMElement* pModel = Project()->GetASEAModelData(FALSE);
    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pModel)), 0);
    ASSERT_EQ(Doc(pFrame)->GetCurrentData(), pModel);
    pFrame->ActivateFrame(SW_SHOW);
    const int nChildren = pModel->GetChildCount();
    const CPoint p = Diagram(pFrame)->FindComponent("ROOM")->GetBounds().CenterPoint();
    host.AnswerPopupMenu(2146);
    View(pFrame)->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    AfxPumpMessages();
    ASSERT_EQ(host.PopupMenusShown().size(), 1u);
    EXPECT_EQ(Doc(pFrame)->GetCurrentSubsystem(), "ROOM");
    EXPECT_EQ(pModel->GetChildCount(), nChildren + 1);
    EXPECT_EQ(Frame()->GetChildFrames().size(), 3u);  // the data tree, the network, the table
}

TEST_F(NetworkWindow, ATwoPageDiagramPrintsTwoPages) {
    CNetworkFrame* pFrame = OpenFloorNetwork();
    CNetworkDiagram* pDiagram = Diagram(pFrame);
    AfxGetPrintSetup() = CPrintSetup();
    // A4 portrait at 96 units per inch holds about 770 x 1100 units: a symbol at x 1000 needs a
    // second page beside the first.
    pDiagram->SetSize(1400, 600);
    pDiagram->FindComponent("ROOM")->MoveTo(1000, 100);
    pDiagram->UpdateLinks();
    View(pFrame)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    EXPECT_EQ(AfxGetLastPrintJob().pages.size(), 2u);
    // A diagram on the first page only prints one page, however large the model is.
    pDiagram->FindComponent("ROOM")->MoveTo(300, 100);
    pDiagram->UpdateLinks();
    View(pFrame)->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    EXPECT_EQ(AfxGetLastPrintJob().pages.size(), 1u);
}

TEST_F(NetworkWindow, ArrangingByGeometry) {
    CScriptedHost host;
    CNetworkFrame* pFrame = OpenFloorNetwork();
    CHSEANetwork* pNetwork = Doc(pFrame)->GetNetwork();
    CDlgNetworkAutoArrange dlg(pNetwork);
    dlg.m_nProjection = 2;
    ASSERT_TRUE(dlg.Arrange());
    ASSERT_EQ(dlg.m_Positions.size(), 3u);
    for (const SSPOS& p : dlg.m_Positions)
        for (const SSPOS& q : dlg.m_Positions)
            if (p.y > q.y) {
                EXPECT_LT(p.pSymbol->GetPosition().y, q.pSymbol->GetPosition().y);
            }
    // Through the window's command the arrangement changes the project, and Undo puts every
    // symbol back where it stood before it.
    CNetworkDiagram* pDiagram = Diagram(pFrame);
    pDiagram->FindComponent("ROOM")->MoveTo(200, 150);
    pDiagram->UpdateLinks();
    const CODModel::CPlaces before = pDiagram->GetSymbolPlaces();
    MainDoc()->SetModifiedFlag(FALSE);
    host.OnDialog(CDlgNetworkAutoArrange::IDD, [](CWnd& w) { CScriptedHost::Click(w, IDOK); });
    View(pFrame)->SendMessage(WM_COMMAND, 2716, 0);  // arrange by geometry
    EXPECT_NE(pDiagram->GetSymbolPlaces(), before);
    EXPECT_TRUE(MainDoc()->IsModified());
    View(pFrame)->SendMessage(WM_COMMAND, 57643, 0);  // undo
    EXPECT_EQ(pDiagram->GetSymbolPlaces(), before);
    // One symbol: its extent is zero, so it is centred.
    CHSEANetwork* pSingle = Project()->AddNetwork("ROOM");
    CDlgNetworkAutoArrange single(pSingle);
    ASSERT_TRUE(single.Arrange());
    const CSize size = pSingle->GetDiagram()->GetSize();
    EXPECT_EQ(pSingle->GetDiagram()->FindComponent("ROOM")->GetPosition(), CPoint(size.cx / 2, size.cy / 2));
}

// ---- the network chooser and the import from a workbook ------------------------------------------

TEST_F(NetworkWindow, ImportingNetworksFromAWorkbook) {
    // B4 names the network, B5 onward its members; C4 names a subsystem the model lacks.
    const std::string path = m_home + "/networks.xlsx";
    {
        CExcelWrapper excel;
        ASSERT_TRUE(excel.CreateApplication(FALSE));
        ASSERT_TRUE(excel.OpenWorkbook(nullptr));
        excel.SetSheetCellText(1, 1, 1, "#@Networks");
        excel.SetSheetCellText(1, 4, 2, "WALL");
        excel.SetSheetCellText(1, 5, 2, "ROOM");
        excel.SetSheetCellText(1, 6, 2, "NOWHERE");
        excel.SetSheetCellText(1, 7, 2, "FLOOR");
        excel.SetSheetCellText(1, 8, 2, "ROOM");
        excel.SetSheetCellText(1, 4, 3, "ATTIC");
        ASSERT_TRUE(excel.SaveWorkbook(path.c_str(), 51));
        excel.CloseWorkbook(FALSE, nullptr);
        excel.Quit();
    }
    CScriptedHost host;
    Frame()->SendMessage(WM_COMMAND, kCmdSelectNetwork, 0);
    auto* pDlg = dynamic_cast<CDlgSelectNetwork*>(Frame()->GetNetworkChooser());
    ASSERT_NE(pDlg, nullptr);
    host.AnswerFileDialog({path.c_str()});
    host.AnswerMessageBox("NOWHERE", IDOK);
    host.AnswerMessageBox("ATTIC", IDOK);
    host.AnswerMessageBox(IDNO);  // the experiment pairs
    MainDoc()->SetModifiedFlag(FALSE);
    CScriptedHost::Click(*pDlg, CDlgSelectNetwork::IDC_IMPORT);
    EXPECT_TRUE(MainDoc()->IsModified());  // the networks are saved with the project

    const auto boxes = host.MessageBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    CString ask;
    ask.LoadString(7337);
    EXPECT_EQ(boxes[2].text, ask);
    CHSEANetwork* pNetwork = Project()->FindNetwork("WALL");
    ASSERT_NE(pNetwork, nullptr);
    CNetworkDiagram* pDiagram = pNetwork->GetDiagram();
    EXPECT_EQ(pDiagram->GetSubsystemTable()->GetCount(), 3);
    EXPECT_EQ(pDiagram->FindComponent("ROOM")->GetPosition(), CPoint(50, 50));
    // The unknown name's row still moves the next member on.
    EXPECT_EQ(pDiagram->FindComponent("FLOOR")->GetPosition(), CPoint(70, 70));
    EXPECT_NE(pDiagram->FindLink("ROOM", "WALL"), nullptr);
    EXPECT_NE(pDiagram->FindLink("FLOOR", "WALL"), nullptr);
    EXPECT_NE(pDiagram->FindLink("FLOOR", "ROOM"), nullptr);
    EXPECT_EQ(Count(pDiagram, IsLinkComponent), 3);
    EXPECT_EQ(Project()->FindNetwork("ATTIC"), nullptr);
    EXPECT_EQ(pDlg->m_List.GetCount(), 1);

    // OK opens the selected network's window; Cancel closes the chooser.
    CScriptedHost::Select(*pDlg, CDlgSelectNetwork::IDC_LIST, 0);
    CScriptedHost::Click(*pDlg, IDOK);
    EXPECT_NE(pNetwork->GetFrameWnd(), nullptr);
    // Removing a network changes the project as well.
    MainDoc()->SetModifiedFlag(FALSE);
    CScriptedHost::Click(*pDlg, CDlgSelectNetwork::IDC_REMOVE);
    EXPECT_EQ(Project()->FindNetwork("WALL"), nullptr);
    EXPECT_TRUE(MainDoc()->IsModified());
    CScriptedHost::Click(*pDlg, IDCANCEL);
    AfxPumpMessages();
    EXPECT_EQ(Frame()->GetNetworkChooser(), nullptr);
}

// A file that is no workbook is refused with its name and the cause and changes nothing; a member
// cell whose text holds a NUL ends the import at that cell, named, with what came before it kept.
TEST_F(NetworkWindow, AWorkbookTheImportCannotReadSaysWhy) {
    const std::string damaged = m_home + "/damaged.xls";
    {
        std::ofstream out(damaged, std::ios::binary);
        out << "no workbook";
    }
    const std::string nul = m_home + "/nul.xlsx";
    {
        auto book = CWorkbook::CreateNew(1);
        book->GetSheet(1)->SetText(4, 2, "WALL");
        book->GetSheet(1)->SetText(5, 2, "ROOM");
        book->GetSheet(1)->SetText(6, 2, std::string("FLOOR\0X", 7));
        book->SaveAs(nul.c_str());
    }
    CScriptedHost host;
    Frame()->SendMessage(WM_COMMAND, kCmdSelectNetwork, 0);
    auto* pDlg = dynamic_cast<CDlgSelectNetwork*>(Frame()->GetNetworkChooser());
    ASSERT_NE(pDlg, nullptr);

    host.AnswerFileDialog({damaged.c_str()});
    host.AnswerMessageBox("neither an Office Open XML nor a legacy workbook", IDOK);
    MainDoc()->SetModifiedFlag(FALSE);
    CScriptedHost::Click(*pDlg, CDlgSelectNetwork::IDC_IMPORT);
    ASSERT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_NE(host.MessageBoxes()[0].text.Find(damaged.c_str()), -1) << host.MessageBoxes()[0].text;
    EXPECT_FALSE(MainDoc()->IsModified());
    EXPECT_EQ(Project()->FindNetwork("WALL"), nullptr);

    host.AnswerFileDialog({nul.c_str()});
    host.AnswerMessageBox("The cell B6 of the sheet", IDOK);
    host.AnswerMessageBox(IDNO);  // the experiment pairs
    CScriptedHost::Click(*pDlg, CDlgSelectNetwork::IDC_IMPORT);
    ASSERT_EQ(host.MessageBoxes().size(), 3u);
    EXPECT_NE(host.MessageBoxes()[1].text.Find(nul.c_str()), -1) << host.MessageBoxes()[1].text;
    CHSEANetwork* pNetwork = Project()->FindNetwork("WALL");
    ASSERT_NE(pNetwork, nullptr);
    EXPECT_NE(pNetwork->GetDiagram()->FindComponent("ROOM"), nullptr);
    EXPECT_EQ(pNetwork->GetDiagram()->FindComponent("FLOOR"), nullptr);
    EXPECT_TRUE(MainDoc()->IsModified());
    CScriptedHost::Click(*pDlg, IDCANCEL);
    AfxPumpMessages();
}

} // namespace

namespace {

// The network's error table (2207) opens at the band the window shows.
TEST_F(NetworkWindow, TheErrorTableOpensAtTheShownBand) {
    CHSEAModelData* pModel = MakeHybridModel();
    ASSERT_NE(pModel, nullptr);
    CNetworkFrame* pFrame = OpenFloorNetwork();
    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pModel)), 0);
    pFrame->SelectBand(3);
    ASSERT_EQ(Doc(pFrame)->GetCurrentBand(), 3);
    View(pFrame)->SendMessage(WM_COMMAND, 2207, 0);
    auto* pTable = dynamic_cast<CDlgErrTable*>(CModelWindows::Find(pModel, EModelWindow::ErrTable));
    ASSERT_NE(pTable, nullptr);
    EXPECT_EQ(pTable->GetBand(), 3);
    pModel->CloseErrTable();
}

// A source shown from an error table that the network window opened reaches the data tree,
// which brings the source's network (named without the source's wave sign) to the table's band,
// as from a table the tree opened.
TEST_F(NetworkWindow, AnErrorTableOfTheNetworkShowsItsSource) {
    CScriptedHost host;
    CHSEAModelData* pModel = nullptr;
    CHSEAResultData* pResult = nullptr;
    CNetworkFrame* pFrame = OpenFloorNetworkOnNewResult(pModel, pResult);
    ASSERT_NE(pFrame, nullptr);
    pFrame->SelectBand(3);
    View(pFrame)->SendMessage(WM_COMMAND, 2207, 0);
    auto* pTable = dynamic_cast<CDlgErrTable*>(CModelWindows::Find(pModel, EModelWindow::ErrTable));
    ASSERT_NE(pTable, nullptr);
    ASSERT_GT(pTable->GetSourceCount(), 0);
    EXPECT_EQ(pTable->GetOwner(), View(pFrame));
    pFrame->SelectBand(1);
    host.AnswerMessageBox(IDOK);  // the grid's current row may name no subsystem of the diagram
    pTable->ShowSource(0);
    EXPECT_EQ(Doc(pFrame)->GetCurrentBand(), 3);
    pModel->CloseErrTable();
}

}  // namespace

namespace {

// The network chooser (2135) is offered only while the project has an analytical model.
TEST_F(NetworkWindow, TheNetworkChooserNeedsTheAnalyticalModel) {
    auto enabled = [&] {
        CTestCmdUI ui;
        ui.m_nID = 2135;
        Frame()->OnCmdMsg(2135, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    };
    EXPECT_TRUE(enabled());
    CASEAModelData* analytical = Project()->GetASEAModelData(FALSE);
    ASSERT_NE(analytical, nullptr);
    analytical->ExternalAddRef();
    Project()->RemoveChild(analytical, TRUE);
    EXPECT_FALSE(enabled());
    Project()->AddChild(analytical);
    EXPECT_TRUE(enabled());
}

}  // namespace

namespace {

// 2230 hands the subsystem selected in the diagram to the open plan editor, with the network
// linked; it is enabled only while an editor or a cable map is open.
TEST_F(NetworkWindow, ThePlanEditorTakesTheSubsystemSelectedInTheDiagram) {
    CScriptedHost host;
    if (!Project()->GetDAQData(FALSE)) Project()->AddChild(new CHSEADaqData(Project(), nullptr));
    CNetworkFrame* pFrame = OpenFloorNetwork();
    ASSERT_NE(pFrame, nullptr);
    CNetworkView* pView = View(pFrame);
    auto enabled = [&] {
        CTestCmdUI ui;
        ui.m_nID = 2230;
        pView->OnCmdMsg(2230, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    };
    EXPECT_FALSE(enabled());
    CDlgExpPlanMap* pEditor = CDlgExpPlanMap::ShowInstance(nullptr);
    ASSERT_NE(pEditor, nullptr);
    pEditor->SetMode(CDlgExpPlanMap::kModeNew);
    EXPECT_TRUE(enabled());
    Doc(pFrame)->GetController()->Select({Diagram(pFrame)->FindComponent("WALL")});
    host.OnDialog(CDlgExpPlanAddSubsystem::IDD, [&](CWnd& d) {
        CString s;
        d.GetDlgItemText(CDlgExpPlanAddSubsystem::IDC_SOURCE, s);
        EXPECT_EQ(s, CString("WALL"));
        CScriptedHost::Click(d, IDCANCEL);
    });
    // WALL has a network but no experiment set: the set is added and the linked network makes
    // its experiments. The editor, opened again (as the plan list's New... does), offers the
    // network made while it was open.
    auto* pNetworks = dynamic_cast<CComboBox*>(pEditor->GetDlgItem(CDlgExpPlanMap::IDC_NETWORKS));
    ASSERT_NE(pNetworks, nullptr);
    EXPECT_LT(pNetworks->FindStringExact(-1, "WALL"), 0);
    Project()->AddNetwork("WALL");
    pEditor->SetMode(CDlgExpPlanMap::kModeNew);
    EXPECT_GE(pNetworks->FindStringExact(-1, "WALL"), 0);
    CHSEADaqData* pData = Project()->GetDAQData(FALSE);
    ASSERT_EQ(pData->FindExpSet("WALL"), nullptr);
    pView->SendMessage(WM_COMMAND, 2230, 0);
    EXPECT_EQ(host.DialogsShown(), std::vector<UINT>{CDlgExpPlanAddSubsystem::IDD});
    EXPECT_EQ(pEditor->GetWorkingPlan().GetNetwork(), CString("FLOOR"));
    EXPECT_NE(pData->FindExpSet("WALL"), nullptr);
    ASSERT_NE(pData->FindExpSet("FLOOR"), nullptr);
    EXPECT_NE(pData->FindExpSet("FLOOR")->FindExperimentTo("WALL"), nullptr);

    // With a cable map open beside the editor, the cable map takes the selection.
    CDlgExpPlanCableMap* pCables = CDlgExpPlanCableMap::ShowInstance(CTvArray<int>(), nullptr);
    ASSERT_NE(pCables, nullptr);
    pEditor->GetWorkingPlan().SetNetwork("");
    pCables->GetWorkingPlan().SetNetwork("");
    host.OnDialog(CDlgExpPlanAddSubsystem::IDD, [&](CWnd& d) { CScriptedHost::Click(d, IDCANCEL); });
    pView->SendMessage(WM_COMMAND, 2230, 0);
    EXPECT_EQ(pCables->GetWorkingPlan().GetNetwork(), CString("FLOOR"));
    EXPECT_EQ(pEditor->GetWorkingPlan().GetNetwork(), CString());
    CDlgExpPlanCableMap::CloseInstance();

    // Choosing a network in the editor brings its window up showing the experimental data.
    pEditor->GetWorkingPlan().SetNetwork("");
    EXPECT_FALSE(pEditor->SelectNetwork("NO SUCH NETWORK"));
    ASSERT_TRUE(pEditor->SelectNetwork("FLOOR"));
    EXPECT_EQ(pFrame->GetSelectedData(), Project()->GetDAQData(FALSE));
    EXPECT_EQ(pEditor->GetWorkingPlan().GetNetwork(), CString("FLOOR"));
    CString strChoice;
    pEditor->GetDlgItemText(CDlgExpPlanMap::IDC_NETWORKS, strChoice);
    EXPECT_EQ(strChoice, CString("FLOOR"));
    CDlgExpPlanMap::CloseInstance();
    EXPECT_FALSE(enabled());
}

// With the experimental data shown, the plan list open for editing (select mode 0) puts the
// diagram in plan mode: a symbol offers its experiments and the plan's 2230, a link only making
// and deleting experiments; open for choosing a plan (select mode 1) it changes nothing. The
// three-subsystem check (2161) asks the experimental data and needs three symbols.
TEST_F(NetworkWindow, ThePlanListOpenForEditingPutsTheDiagramInPlanMode) {
    CScriptedHost host;
    CNetworkFrame* pFrame = OpenFloorNetworkOnExpData();
    ASSERT_NE(pFrame, nullptr);
    CHSEADaqData* pData = Project()->GetDAQData(FALSE);
    CNetworkDoc* pDoc = Doc(pFrame);
    CNetworkController* pController = pDoc->GetController();
    CODComponent* pWall = Diagram(pFrame)->FindComponent("WALL");
    CODComponent* pLink = Diagram(pFrame)->FindLink("FLOOR", "WALL");
    ASSERT_NE(pLink, nullptr);
    const std::vector<UINT> measureSymbol{2017, 2018, 2015, 2685, 2573, 2222, 2155, 2143};
    const std::vector<UINT> measureLink{2017, 2018, 2015, 2573, 2219, 2155};
    EXPECT_EQ(NetworkMenuItems(pController, pWall), measureSymbol);
    EXPECT_EQ(NetworkMenuItems(pController, pLink), measureLink);

    CDlgExpPlanList* pList = CDlgExpPlanList::ShowInstance(nullptr);
    ASSERT_NE(pList, nullptr);
    pList->SetDaqData(pData);
    pList->SetSelectMode(1);
    EXPECT_EQ(NetworkMenuItems(pController, pWall), measureSymbol);
    pList->SetSelectMode(0);
    EXPECT_EQ(NetworkMenuItems(pController, pWall), std::vector<UINT>({2017, 2018, 2230, 2143}));
    EXPECT_EQ(NetworkMenuItems(pController, Diagram(pFrame)->FindComponent("FLOOR")), std::vector<UINT>({2230, 2143}));
    EXPECT_EQ(NetworkMenuItems(pController, pLink), std::vector<UINT>({2017, 2018}));
    pList->OnCancel();
    EXPECT_EQ(NetworkMenuItems(pController, pLink), measureLink);

    CTestCmdUI ui;
    ui.m_nID = 2161;
    View(pFrame)->OnCmdMsg(2161, CN_UPDATE_COMMAND_UI, &ui, nullptr);
    EXPECT_TRUE(ui.m_bEnabled);
    pController->Select({pWall, Diagram(pFrame)->FindComponent("ROOM")});
    host.AnswerMessageBox("NG", IDOK);
    View(pFrame)->SendMessage(WM_COMMAND, 2161, 0);
    // Three symbols, but no measured CLF/DLF matrix to correct: nothing changed, the project is
    // not marked modified.
    pController->Select({pWall, Diagram(pFrame)->FindComponent("ROOM"), Diagram(pFrame)->FindComponent("FLOOR")});
    host.AnswerMessageBox("NG", IDOK);
    MainDoc()->SetModifiedFlag(FALSE);
    View(pFrame)->SendMessage(WM_COMMAND, 2161, 0);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
    EXPECT_FALSE(MainDoc()->IsModified());
}

// While a run of the automatic hybrid process is under way, every command of the network window
// and of the main frame that changes, adds, removes, saves or closes anything of the project is
// disabled and refused with the run's message, and so are the diagram's gestures; once the run
// has ended they go through.
TEST_F(NetworkWindow, ARunKeepsTheNetworkWindowAndTheMainFrameFromChanges) {
    CScriptedHost host;
    CHSEAModelData* pModel = nullptr;
    CHSEAResultData* pResult = nullptr;
    CNetworkFrame* pFrame = OpenFloorNetworkOnNewResult(pModel, pResult);
    ASSERT_NE(pFrame, nullptr);
    CNetworkView* pView = View(pFrame);
    CNetworkDiagram* pDiagram = Diagram(pFrame);
    CNetworkController* pController = Doc(pFrame)->GetController();
    CString strRefusal;
    strRefusal.LoadString(8580);
    // The network's commands reach the view through its frame; the program's go to the main
    // frame, whose active child is the network window (its Close closes only that window); the
    // project's own file commands go to its document.
    const UINT networkCommands[] = {2142, 2143, 2147, 2687, 2229, 2716, 2205, 2072, 2204, 2117, 2594, 57632, 57635,
                                    57637, 57643, 57644, ID_OD_DRAW_LINK, 2671, 2161, 2015, 2017, 2018, 2631, 2230,
                                    2685, 2686, 2071, 2573, 2715, 2699, 2700, 2701, 2702, ID_FILE_SAVE, ID_FILE_SAVE_AS};
    const UINT mainCommands[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_APP_EXIT,
                                 2020, 2054, 2061, 2628, 2633, 2694, 2715};
    const UINT projectCommands[] = {ID_FILE_CLOSE, ID_FILE_SAVE, ID_FILE_SAVE_AS, 2084};
    auto enabled = [](CCmdTarget* pTarget, UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        pTarget->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    };
    // Each step is refused by one box with the run's message and opens nothing else.
    auto refused = [&](const std::function<void()>& step) {
        const std::size_t nBoxes = host.MessageBoxes().size();
        host.AnswerMessageBox(strRefusal, IDOK);
        step();
        const auto boxes = host.MessageBoxes();
        return boxes.size() == nBoxes + 1 && boxes.back().text == strRefusal && host.DialogsShown().empty();
    };
    auto drag = [&](CPoint from, CPoint to) {
        pView->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(from.x, from.y));
        pView->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
        pView->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    };
    pController->Select({pDiagram->FindComponent("WALL")});
    const CPoint wall = pDiagram->FindComponent("WALL")->GetBounds().CenterPoint();
    const CPoint room = pDiagram->FindComponent("ROOM")->GetBounds().CenterPoint();
    const CPoint wallAt = pDiagram->FindComponent("WALL")->GetPosition();
    const int nComponents = pDiagram->GetComponentCount();
    const double dClf = GlobalClf(pModel, "WALL-F", "ROOM-", 0);
    MainDoc()->SetModifiedFlag(FALSE);

    // A disabled command of a menu or key does nothing; one that comes all the same (a menu
    // built before the run, a recent file) is refused.
    SetAHPRunModel(pModel);
    struct Route {
        CCmdTarget* pTarget;
        CWnd* pWnd;  // the window the menu sends to; null for the document
        std::vector<UINT> ids;
    };
    for (const Route& r : {Route{pFrame, pFrame, {std::begin(networkCommands), std::end(networkCommands)}},
                           Route{Frame(), Frame(), {std::begin(mainCommands), std::end(mainCommands)}},
                           Route{MainDoc(), nullptr, {std::begin(projectCommands), std::end(projectCommands)}}})
        for (UINT nID : r.ids) {
            SCOPED_TRACE(nID);
            EXPECT_FALSE(enabled(r.pTarget, nID));
            if (r.pWnd) r.pWnd->SendMessage(WM_COMMAND, nID, 0);
            EXPECT_TRUE(refused([&] { r.pTarget->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr); }));
        }
    EXPECT_TRUE(refused([&] { Frame()->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE1, 0); }));
    // The delete key, a drag of a symbol, and a link drawn in a link mode turned on before.
    EXPECT_TRUE(refused([&] { pView->SendMessage(WM_KEYDOWN, VK_DELETE, 0); }));
    drag(wall, wall + CSize(40, 30));
    pController->SetLinkMode(TRUE);
    EXPECT_TRUE(refused([&] { drag(wall, room); }));
    pController->SetLinkMode(FALSE);
    EXPECT_EQ(pDiagram->GetComponentCount(), nComponents);
    EXPECT_EQ(pDiagram->FindComponent("WALL")->GetPosition(), wallAt);
    EXPECT_EQ(GlobalClf(pModel, "WALL-F", "ROOM-", 0), dClf);
    EXPECT_FALSE(MainDoc()->IsModified());
    EXPECT_NE(MainDoc(), nullptr);

    SetAHPRunModel(nullptr);
    const std::size_t nBoxes = host.MessageBoxes().size();
    EXPECT_TRUE(enabled(pFrame, 2117));
    EXPECT_TRUE(enabled(Frame(), ID_FILE_SAVE));
    drag(wall, wall + CSize(40, 30));
    EXPECT_NE(pDiagram->FindComponent("WALL")->GetPosition(), wallAt);
    pView->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
    EXPECT_EQ(pDiagram->FindComponent("WALL"), nullptr);
    pFrame->SendMessage(WM_COMMAND, 57643, 0);  // undo
    EXPECT_NE(pDiagram->FindComponent("WALL"), nullptr);
    MainDoc()->SetModifiedFlag(TRUE);
    Frame()->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    EXPECT_FALSE(MainDoc()->IsModified());
    EXPECT_EQ(host.MessageBoxes().size(), nBoxes);
}

// While a run is under way the window reads the run's results only at the worker's
// announcements: a band chosen meanwhile is shown then; a data set of no run at once.
TEST_F(NetworkWindow, ARunsResultIsShownAtTheWorkersAnnouncements) {
    CHSEAModelData* pModel = nullptr;
    CHSEAResultData* pResult = nullptr;
    CNetworkFrame* pFrame = OpenFloorNetworkOnNewResult(pModel, pResult);
    ASSERT_NE(pFrame, nullptr);
    CHSEANetwork* pNetwork = Doc(pFrame)->GetNetwork();
    ASSERT_EQ(pNetwork->GetCurrentData(), pResult);
    const int nBand = pNetwork->GetBand();
    struct RunScope {
        explicit RunScope(CHSEAModelData* pModel) { SetAHPRunModel(pModel); }
        ~RunScope() { SetAHPRunModel(nullptr); }
    } run(pModel);
    EXPECT_TRUE(pFrame->SelectBand(nBand + 1));
    EXPECT_EQ(pFrame->GetSelectedBand(), nBand + 1);
    GetSystemContext().UpdateViews(0, nullptr);  // not the worker's
    EXPECT_EQ(pNetwork->GetBand(), nBand);
    {
        CAHPAnnouncementScope announcing;
        GetSystemContext().UpdateViews(0, nullptr);
    }
    EXPECT_EQ(pNetwork->GetBand(), nBand + 1);
    EXPECT_EQ(pNetwork->GetCurrentData(), pResult);
    CHSEAData* pAnalytical = Project()->GetASEAModelData(FALSE);
    ASSERT_TRUE(pFrame->SelectData(pAnalytical));
    EXPECT_EQ(pNetwork->GetCurrentData(), pAnalytical);
}

// 2594 turns over the option of the zero global CLFs and shows it with a check mark.
// While the automatic hybrid process runs, the window's recompute (2117) is disabled and does
// nothing: the worker owns the models and results then.
TEST_F(NetworkWindow, TheRecomputeWaitsForTheAutomaticProcess) {
    RemoveExpData();
    CHSEAModelData* pModel = MakeHybridModel();
    ASSERT_NE(pModel, nullptr);
    CHSEAResultData* pResult = Project()->Create1WResult(pModel, "FLOOR", FALSE, TRUE, FALSE, FALSE);
    ASSERT_NE(pResult, nullptr);
    CNetworkFrame* pFrame = OpenFloorNetwork();
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(pFrame->SelectData(pResult));
    CHSEAVectorFunction* pEnergy = pResult->GetModalEnergy(FALSE);
    ASSERT_NE(pEnergy, nullptr);
    ASSERT_GT(pEnergy->GetSubsystemCount(), 0u);
    double* pValue = pEnergy->GetValuePtr(0, 0);
    ASSERT_NE(pValue, nullptr);
    const double dSolved = *pValue;
    ASSERT_GT(dSolved, 1e-30);
    auto enabled = [&] {
        CTestCmdUI ui;
        ui.m_nID = 2117;
        pFrame->OnCmdMsg(2117, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    };
    *pValue = 123.0;
    pResult->SetUpdateDataFlag(0, 1);
    CScriptedHost host;
    g_bAHPRunning = 1;
    EXPECT_FALSE(enabled());
    pFrame->SendMessage(WM_COMMAND, 2117, 0);
    EXPECT_TRUE(host.MessageBoxes().empty());
    g_bAHPRunning = 0;
    EXPECT_EQ(*pValue, 123.0);
    EXPECT_TRUE(enabled());
    pFrame->SendMessage(WM_COMMAND, 2117, 0);
    EXPECT_NEAR(*pValue, dSolved, 1e-12 * dSolved);
}

TEST_F(NetworkWindow, TheZeroGlobalClfOptionIsTurnedOver) {
    CNetworkFrame* pFrame = OpenFloorNetwork();
    ASSERT_NE(pFrame, nullptr);
    CHSEAOptions* options = Project()->GetOptions();
    ASSERT_EQ(options->m_nIgnoreZeroClfs, 1);
    auto check = [&] {
        CTestCmdUI ui;
        ui.m_nID = 2594;
        pFrame->OnCmdMsg(2594, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        EXPECT_TRUE(ui.m_bEnabled);
        return ui.m_nCheck;
    };
    EXPECT_EQ(check(), 0);
    pFrame->SendMessage(WM_COMMAND, 2594, 0);
    EXPECT_EQ(options->m_nIgnoreZeroClfs, 0);
    EXPECT_EQ(check(), 1);
    pFrame->SendMessage(WM_COMMAND, 2594, 0);
    EXPECT_EQ(options->m_nIgnoreZeroClfs, 1);
}

}  // namespace

namespace {

// What the network window, the network chooser and the subsystem pickers select is shown in the
// open 3D model window; while a result is shown the network's selection takes its error colours.
TEST_F(NetworkWindow, SelectionsAreShownInTheModelWindow) {
    CScriptedHost host;
    CHSEAModelData* pModel = MakeHybridModel();
    ASSERT_NE(pModel, nullptr);
    CHSEAResultData* pResult = Project()->Create1WResult(pModel, "FLOOR", FALSE, TRUE, FALSE, FALSE);
    ASSERT_NE(pResult, nullptr);
    CFrameWnd* pModelFrame = MainDoc()->OpenModelView();
    ASSERT_NE(pModelFrame, nullptr);
    auto* p3D = dynamic_cast<C3DModelDoc*>(pModelFrame->GetActiveDocument());
    ASSERT_NE(p3D, nullptr);
    auto marked = [&] {
        std::string s;
        for (const char* name : {"FLOOR", "WALL", "ROOM"})
            if (p3D->FindSubsystemNode(name)->m_bMarked) s += std::string(name) + " ";
        return s;
    };
    auto fill = [&](const char* name) {
        const float* c = p3D->FindSubsystemNode(name)->GetFillColor();
        return std::make_tuple(c[0], c[1], c[2]);
    };
    const auto red = std::make_tuple(1.0f, 0.0f, 0.0f), yellow = std::make_tuple(1.0f, 1.0f, 0.0f);

    // A model shown: a click on a symbol marks its subsystem on the default colours.
    CNetworkFrame* pFrame = OpenFloorNetwork();
    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pModel)), 0);
    ASSERT_EQ(Doc(pFrame)->GetCurrentData(), pModel);
    const CPoint w = Diagram(pFrame)->FindComponent("WALL")->GetBounds().CenterPoint();
    View(pFrame)->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(w.x, w.y));
    View(pFrame)->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(w.x, w.y));
    ASSERT_EQ(Doc(pFrame)->GetCurrentSubsystem(), "WALL");
    EXPECT_EQ(marked(), "WALL ");
    EXPECT_EQ(fill("WALL"), yellow);

    // A result shown: the network's own subsystem red, one without an error value yellow; the
    // others are no longer marked.
    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pResult)), 0);
    ASSERT_EQ(Doc(pFrame)->GetCurrentData(), pResult);
    CHSEASubsystemTable names;
    names.Add("FLOOR");
    names.Add("ROOM");
    Doc(pFrame)->SelectSubsystems(names);
    EXPECT_EQ(marked(), "FLOOR ROOM ");
    EXPECT_EQ(fill("FLOOR"), red);
    EXPECT_EQ(fill("ROOM"), yellow);

    // The network chooser marks the chosen network's subsystem.
    Frame()->SendMessage(WM_COMMAND, kCmdSelectNetwork, 0);
    auto* pChooser = dynamic_cast<CDlgSelectNetwork*>(Frame()->GetNetworkChooser());
    ASSERT_NE(pChooser, nullptr);
    CScriptedHost::SelectText(*pChooser, CDlgSelectNetwork::IDC_LIST, "FLOOR");
    EXPECT_EQ(marked(), "FLOOR ");
    EXPECT_EQ(fill("FLOOR"), yellow);
    CScriptedHost::Click(*pChooser, IDCANCEL);
    AfxPumpMessages();

    // The pickers mark the chosen name, whatever its wave suffix.
    {
        CDlgSelectSubsystem picker(Project(), kPickAllSubsystems, Frame());
        host.OnDialog(CDlgSelectSubsystem::IDD, [&](CWnd& dlg) {
            CScriptedHost::SelectText(dlg, CDlgSelectSubsystem::IDC_SUBSYSTEM, "ROOM");
            CScriptedHost::Click(dlg, IDCANCEL);
        });
        picker.DoModal();
        EXPECT_EQ(marked(), "ROOM ");
    }
    {
        CHSEASubsystemTable offered;
        offered.Add("WALL-F");
        offered.Add("ROOM-");
        CSelectSubsystemDlg picker(offered, Frame());
        host.OnDialog(CSelectSubsystemDlg::IDD, [&](CWnd& dlg) {
            CScriptedHost::SelectText(dlg, CSelectSubsystemDlg::IDC_SUBSYSTEM, "WALL-F");
            CScriptedHost::Click(dlg, IDCANCEL);
        });
        picker.DoModal();
        EXPECT_EQ(marked(), "WALL ");
    }
}

}  // namespace

// With the experimental data shown, a symbol stands for the source's ER experiment to it and a
// link for the CD experiment of its pair; deleting removes what is not measured and reports
// what is.
TEST_F(NetworkWindow, ExperimentsOfTheDiagramAreFoundAndDeleted) {
    CScriptedHost host;
    CNetworkFrame* pFrame = OpenFloorNetworkOnExpData();
    ASSERT_NE(pFrame, nullptr);
    CHSEADaqData* pData = Project()->GetDAQData(FALSE);
    CNetworkDoc* pDoc = Doc(pFrame);
    CHSEAExp* pER = pData->CreateExpSet("FLOOR")->NewExperimentFromNames("", 72, "FLOOR", "WALL", "ER");
    CHSEAExp* pCD = pData->AddExpSet()->NewExperimentFromNames("", 25, "WALL", "ROOM", "CD");
    auto* pRun = new CDAQExperiment(1, pCD, 84);
    pRun->SetExpTypeCode(25);
    pRun->SetDAQStatus(1, 1);
    pCD->AddChild(pRun);
    CODComponent* pWall = Diagram(pFrame)->FindComponent("WALL");
    CODComponent* pLink = Diagram(pFrame)->FindLink("ROOM", "WALL");
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pDoc->FindExperimentOf(pWall), pER);
    EXPECT_EQ(pDoc->FindExperimentOf(pLink), pCD);
    EXPECT_EQ(pDoc->FindExperimentOf(Diagram(pFrame)->FindComponent("FLOOR")), nullptr);
    auto enabled = [&](UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        View(pFrame)->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    };
    pDoc->GetController()->Select({pWall, pLink});
    EXPECT_TRUE(enabled(2018));
    EXPECT_TRUE(enabled(2155));
    EXPECT_FALSE(enabled(2220));  // no run in use, no CLF
    host.AnswerMessageBox("Delete the experiments", IDYES);
    host.AnswerMessageBox("has been measured", IDOK);
    View(pFrame)->SendMessage(WM_COMMAND, 2018, 0);
    EXPECT_EQ(pData->FindExpSet("FLOOR")->GetChildCount(), 0);
    EXPECT_EQ(pCD->GetParent()->GetChildCount(), 1);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

// 2631 adds the experiment set of the network's subsystem (the experimental data made first
// when missing) and is disabled once it exists; 2017 makes the experiments of the selection
// without asking; made elsewhere, a link's experiment is asked for and No makes nothing.
TEST_F(NetworkWindow, ExperimentsOfTheDiagramAreMade) {
    CScriptedHost host;
    InstallDataTreeOwners();  // the new run's sheet is opened through the data tree's owners
    CNetworkFrame* pFrame = OpenFloorNetwork();
    ASSERT_NE(pFrame, nullptr);
    CNetworkDoc* pDoc = Doc(pFrame);
    auto enabled = [&](UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        View(pFrame)->OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    };
    EXPECT_TRUE(enabled(2631));
    View(pFrame)->SendMessage(WM_COMMAND, 2631, 0);
    CHSEADaqData* pData = Project()->GetDAQData(FALSE);
    ASSERT_NE(pData, nullptr);
    CHSEAExpSet* pSet = pData->FindExpSet("FLOOR");
    ASSERT_NE(pSet, nullptr);
    EXPECT_FALSE(enabled(2631));

    ASSERT_TRUE(pFrame->SelectData(pData));
    CHSEANetwork* pNetwork = Project()->FindNetwork("FLOOR");
    CODComponent* pLink = Diagram(pFrame)->FindLink("ROOM", "WALL");
    ASSERT_NE(pLink, nullptr);
    // Asked for a link while the data has no set of pairs: No makes nothing.
    host.AnswerMessageBox("Create the experiment", IDNO);
    EXPECT_EQ(pNetwork->CreateExpSet(pData, pLink, TRUE), nullptr);
    EXPECT_EQ(pData->FindByID(92, 1), nullptr);
    EXPECT_EQ(pNetwork->CreateExpSet(pData, Diagram(pFrame)->FindComponent("FLOOR"), TRUE), nullptr);

    pDoc->GetController()->Select({Diagram(pFrame)->FindComponent("WALL"), pLink});
    EXPECT_TRUE(enabled(2017));
    const std::size_t nBoxes = host.MessageBoxes().size();
    View(pFrame)->SendMessage(WM_COMMAND, 2017, 0);
    EXPECT_EQ(host.MessageBoxes().size(), nBoxes);
    CHSEAExp* pER = pSet->FindExperimentTo("WALL");
    ASSERT_NE(pER, nullptr);
    EXPECT_EQ(pER->GetExpType(), 1);
    auto* pPairs = dynamic_cast<CHSEAExpSet*>(pData->FindByID(92, 1));
    ASSERT_NE(pPairs, nullptr);
    ASSERT_EQ(pPairs->GetChildCount(), 1);
    EXPECT_EQ(pPairs->FindExperimentByNames("ROOM", "WALL", 0, FALSE), pPairs->GetChild(0));
    EXPECT_EQ(pDoc->FindExperimentOf(pLink), pPairs->GetChild(0));
    // Made again, each is found.
    EXPECT_EQ(pNetwork->CreateExpSet(pData, pLink, TRUE), pPairs->GetChild(0));
    CMElement* pMade = pPairs->GetChild(0);
    pNetwork->CreateExpSets(pData);
    EXPECT_EQ(pPairs->FindExperimentByNames("ROOM", "WALL", 0, FALSE), pMade);
    EXPECT_EQ(pPairs->GetChild(0), pMade);
    EXPECT_NE(pSet->FindExperimentTo("ROOM"), nullptr);

    // Shown, the diagram carries the labels of the experiments, and a measured ER experiment
    // whose neighbours' CD experiments are not complete colours its symbol as measured.
    auto* pRun = new CDAQExperiment(1, pER, 84);
    pRun->SetExpTypeCode(pER->GetID());
    pRun->SetSubsystemName(0, "FLOOR");
    pRun->SetSubsystemName(1, "WALL");
    pRun->SetDAQStatus(0, 1);
    pRun->SetDAQStatus(1, 1);
    pRun->BuildResultTables();
    pRun->AddEnergy(2);
    pER->AddChild(pRun);
    pER->EnableSerialNumber(1);
    pNetwork->SetCurrentData(pData, 0, FALSE);
    CODComponent* pWall = Diagram(pFrame)->FindComponent("WALL");
    EXPECT_EQ(pWall->GetLabel(1)->GetText(), pER->GetLabel());
    EXPECT_EQ(pWall->GetLabel(0)->GetProperties().GetColor(OD_PROP_FILL_COLOR, 1), GetSymbolColor(2));

    // 2015 measures the selection: the symbol's experiment gets a new run through the project
    // document, and a component whose experiment cannot be made adds nothing.
    pDoc->GetController()->Select({pWall, Diagram(pFrame)->FindComponent("FLOOR")});
    EXPECT_TRUE(enabled(2015));
    // Where the project's data tree is open, the new run's sheet asks for the acquisition boxes.
    host.OnDialog(5361, [](CWnd& dlg) { CScriptedHost::Click(dlg, IDOK); });
    const int nRuns = pER->GetChildCount();
    View(pFrame)->SendMessage(WM_COMMAND, 2015, 0);
    EXPECT_EQ(pER->GetChildCount(), nRuns + 1);
    CDlgExpProperty2::CloseFor(pER);
    ASSERT_GT(pLink->GetLabelCount(), 0);
    EXPECT_EQ(pLink->GetLabel(0)->GetText(), static_cast<CHSEAExp*>(pMade)->GetLabel());
}

// ---- the error-estimation windows ----------------------------------------------------------------

namespace {

// 2164 on a subsystem of a result opens the network's error-estimation window for it, one per
// subsystem; Close with the box clear only hides it, and the next 2164 shows the same window
// with the table at the band now shown; Refresh follows the band too; with the box set Close
// removes the window from the network once its handler has returned; closing the network
// window removes the rest.
TEST_F(NetworkWindow, TheNetworkKeepsOneErrorEstimationWindowPerSubsystem) {
    CScriptedHost host;
    ASSERT_NE(Project()->GetDAQData(FALSE), nullptr);
    CHSEAModelData* pModel = nullptr;
    CHSEAResultData* pResult = nullptr;
    CNetworkFrame* pFrame = OpenFloorNetworkOnNewResult(pModel, pResult);
    ASSERT_NE(pFrame, nullptr);
    CNetworkDoc* pDoc = Doc(pFrame);
    CNetworkView* pView = View(pFrame);
    CHSEANetwork* pNetwork = pDoc->GetNetwork();
    ASSERT_TRUE(pView->FindAndSelect("ROOM"));
    auto state = [&] {
        CTestCmdUI ui;
        ui.m_nID = 2164;
        pView->OnCmdMsg(2164, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return std::make_pair(ui.m_bEnabled, ui.m_nCheck);
    };
    EXPECT_EQ(state(), std::make_pair(TRUE, 0));
    pView->SendMessage(WM_COMMAND, 2164, 0);
    auto* pDlg = dynamic_cast<CDlgErrEstimation*>(pNetwork->FindErrEstimation("ROOM"));
    ASSERT_NE(pDlg, nullptr);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(pDlg->GetResult(), pResult);
    EXPECT_EQ(pDlg->GetBand(), 0);
    EXPECT_EQ(state(), std::make_pair(TRUE, 1));
    const CString strBand0 = pDlg->GetGrid().GetTextMatrix(0, 0);
    EXPECT_EQ(strBand0.Right(2), "Hz");

    // Close with the box clear: hidden and kept; 2164 at another band shows it with fresh data.
    CScriptedHost::Click(*pDlg, IDCANCEL);
    EXPECT_FALSE(pDlg->IsWindowVisible());
    ASSERT_EQ(pNetwork->GetErrEstimationCount(), 1);
    ASSERT_TRUE(pFrame->SelectBand(2));
    pView->SendMessage(WM_COMMAND, 2164, 0);
    EXPECT_EQ(pNetwork->FindErrEstimation("ROOM"), pDlg);
    EXPECT_EQ(pNetwork->GetErrEstimationCount(), 1);
    EXPECT_TRUE(pDlg->IsWindowVisible());
    EXPECT_EQ(pDlg->GetBand(), 2);
    EXPECT_NE(pDlg->GetGrid().GetTextMatrix(0, 0), strBand0);

    // Refresh takes the band the network shows.
    ASSERT_TRUE(pFrame->SelectBand(1));
    CScriptedHost::Click(*pDlg, CDlgErrEstimation::IDC_REFRESH);
    EXPECT_EQ(pDlg->GetBand(), 1);

    // A second subsystem has a window of its own.
    ASSERT_TRUE(pView->FindAndSelect("WALL"));
    pView->SendMessage(WM_COMMAND, 2164, 0);
    ASSERT_EQ(pNetwork->GetErrEstimationCount(), 2);
    ASSERT_NE(pNetwork->FindErrEstimation("WALL"), nullptr);

    // With the box set, Close removes the window once its handler has returned.
    CScriptedHost::SetCheck(*pDlg, CDlgErrEstimation::IDC_CLOSE_DESTROYS, BST_CHECKED);
    CScriptedHost::Click(*pDlg, IDCANCEL);
    AfxPumpMessages();
    EXPECT_EQ(pNetwork->FindErrEstimation("ROOM"), nullptr);
    EXPECT_EQ(pNetwork->GetErrEstimationCount(), 1);

    // The network window goes: the windows that report to it go with it.
    pFrame->DestroyWindow();
    AfxPumpMessages();
    EXPECT_EQ(pNetwork->GetErrEstimationCount(), 0);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

}  // namespace

// ---- the manual CLF/DLF update window ------------------------------------------------------------

namespace {

// 2147 on a subsystem of a hybrid model's result opens the update window (one at a time, never
// while an automatic process runs); band changes reach it; OK records one update log and the
// window is deleted after its handler returned; showing another data set closes it with its
// steps recorded.
TEST_F(NetworkWindow, TheManualUpdateWindowOpensFollowsAndCloses) {
    CScriptedHost host;
    CHSEAModelData* pModel = nullptr;
    CHSEAResultData* pResult = nullptr;
    CNetworkFrame* pFrame = OpenFloorNetworkOnNewResult(pModel, pResult);
    ASSERT_NE(pFrame, nullptr);
    if (!pModel->GetGClfData()) pModel->AddChild(new CGClfData(pModel, pModel->GetOctaveManager()));
    CNetworkDoc* pDoc = Doc(pFrame);
    CNetworkView* pView = View(pFrame);
    ASSERT_EQ(pFrame->GetSelectedData(), pResult) << pFrame->GetSelectedDataName().str();
    ASSERT_TRUE(pView->FindAndSelect("FLOOR"));
    auto state = [&] {
        CTestCmdUI ui;
        ui.m_nID = 2147;
        pView->OnCmdMsg(2147, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    };
    auto enabled = [&] { return state().m_bEnabled; };
    g_bAHPRunning = 1;
    EXPECT_FALSE(enabled());
    pView->OpenUpdateDlg(pResult, "FLOOR", "", 0);
    EXPECT_EQ(pView->GetUpdateDialog(), nullptr);
    g_bAHPRunning = 0;
    ASSERT_TRUE(enabled());
    // A symbol beside another one (or beside a link) is no single symbol.
    CNetworkDiagram* pDiagram = Diagram(pFrame);
    for (CODComponent* pOther : {pDiagram->FindComponent("WALL"), static_cast<CODComponent*>(pDiagram->FindLink("FLOOR", "WALL"))}) {
        ASSERT_NE(pOther, nullptr);
        pView->GetController()->Select({pOther, pDiagram->FindComponent("FLOOR")});
        EXPECT_EQ(pDoc->GetCurrentSubsystem(), CString("FLOOR"));
        EXPECT_FALSE(enabled());
    }
    ASSERT_TRUE(pView->FindAndSelect("FLOOR"));
    ASSERT_TRUE(enabled());
    pView->SendMessage(WM_COMMAND, 2147, 0);
    CDlgUpdate* pDlg = pView->GetUpdateDialog();
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->GetSteps().GetDonee(), CString("FLOOR-F"));
    ASSERT_GT(pDlg->GetSteps().GetPartnerCount(), 0);
    // One at a time: while the window is open the command shows a check mark, and choosing it
    // again opens no second window.
    EXPECT_TRUE(enabled());
    EXPECT_EQ(state().m_nCheck, 1);
    pView->SendMessage(WM_COMMAND, 2147, 0);
    EXPECT_EQ(pView->GetUpdateDialog(), pDlg);
    // Opening and closing the details changes nothing that is there to confirm or undo.
    for (int i = 0; i < 2; i++) {
        CScriptedHost::Click(*pDlg, CDlgUpdate::IDC_DETAILS);
        EXPECT_FALSE(pDlg->GetDlgItem(IDOK)->IsWindowEnabled()) << i;
        EXPECT_FALSE(pDlg->GetDlgItem(CDlgUpdate::IDC_UNDO)->IsWindowEnabled()) << i;
    }

    pDoc->UpdateAllViews(nullptr, 2, pResult);
    EXPECT_EQ(pDlg->GetBand(), 2);

    // A step, then OK: one update log; the window goes once its handler has returned.
    const int nLogs = pModel->GetUpdateLogCount();
    CScriptedHost::SetText(*pDlg, CDlgUpdate::IDC_FIRST_VALUE, "*=2");
    CScriptedHost::Click(*pDlg, CDlgUpdate::IDC_APPLY);
    ASSERT_EQ(pDlg->GetSteps().GetStepCount(), 1);
    // The changed model is shown in display mode 1; the window stays.
    ASSERT_EQ(pView->GetUpdateDialog(), pDlg);
    EXPECT_EQ(pFrame->GetDisplayMode(), 1);
    CScriptedHost::Click(*pDlg, IDOK);
    EXPECT_EQ(pView->GetUpdateDialog(), nullptr);
    AfxPumpMessages();
    EXPECT_EQ(pModel->GetUpdateLogCount(), nLogs + 1);

    // Another data set shown: the steps are recorded before the window closes, and the project
    // unchanged when the window opened stays marked changed.
    MainDoc()->SetModifiedFlag(FALSE);
    pView->OpenUpdateDlg(pResult, "FLOOR", "", 0);
    pDlg = pView->GetUpdateDialog();
    ASSERT_NE(pDlg, nullptr);
    CScriptedHost::SetText(*pDlg, CDlgUpdate::IDC_FIRST_VALUE, "*=2");
    CScriptedHost::Click(*pDlg, CDlgUpdate::IDC_APPLY);
    ASSERT_EQ(pDlg->GetSteps().GetStepCount(), 1);
    pDoc->UpdateAllViews(nullptr, 0, pModel);
    EXPECT_EQ(pView->GetUpdateDialog(), nullptr);
    AfxPumpMessages();
    EXPECT_EQ(pModel->GetUpdateLogCount(), nLogs + 2);
    EXPECT_TRUE(MainDoc()->IsModified());
    EXPECT_TRUE(host.MessageBoxes().empty());
}

// 2687 on a result of a hybrid model opens the manual hybrid process on the selected symbols at
// the network's band (disabled while an automatic process runs); a project without targets
// closes it again at once; the view's destruction closes it.
TEST_F(NetworkWindow, TheManualHybridProcessOpensOnTheSelectedSymbols) {
    CScriptedHost host;
    CHSEAModelData* pModel = MakeHybridModel();
    ASSERT_NE(pModel, nullptr);
    CHSEAResultData* pResult = Project()->Create1WResult(pModel, "FLOOR", FALSE, TRUE, FALSE, FALSE);
    ASSERT_NE(pResult, nullptr);
    CNetworkFrame* pFrame = OpenFloorNetwork();
    CNetworkView* pView = View(pFrame);
    auto enabled = [&] {
        CTestCmdUI ui;
        ui.m_nID = 2687;
        pView->OnCmdMsg(2687, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui.m_bEnabled;
    };
    EXPECT_FALSE(enabled());  // no result shown
    pFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(pResult)), 0);
    ASSERT_TRUE(pFrame->SelectData(pResult));
    for (const char* name : {"FLOOR", "WALL", "ROOM"})
        Doc(pFrame)->GetSelection()->Add(Diagram(pFrame)->FindComponent(name));
    g_bAHPRunning = 1;
    EXPECT_FALSE(enabled());
    g_bAHPRunning = 0;
    ASSERT_TRUE(enabled());

    // Without target subsystems the window closes at once.
    host.AnswerMessageBox(IDOK);
    pView->SendMessage(WM_COMMAND, 2687, 0);
    EXPECT_EQ(GetMHPDlg(), nullptr);

    CHSEASubsystemTable targets;
    targets.Add("ROOM");
    Project()->GetInputGroups()->SetTargetSubsystems(targets);
    pFrame->SelectBand(2);
    pView->SendMessage(WM_COMMAND, 2687, 0);
    CDlgMHP* pDlg = GetMHPDlg();
    ASSERT_NE(pDlg, nullptr);
    EXPECT_EQ(pDlg->GetProcess().GetBand(), 2);
    EXPECT_EQ(pDlg->GetProcess().GetSource(), CString("FLOOR"));
    EXPECT_EQ(pDlg->GetProcess().GetResultData(), pResult);
    EXPECT_EQ(pDlg->GetTargetList().GetItemCount(), 3);
    EXPECT_EQ(pDlg->GetParent(), pView);
    pFrame->DestroyWindow();
    EXPECT_EQ(GetMHPDlg(), nullptr);
}

// 2660 opens the power flow window on the selected symbol, from the bar's button and from a
// symbol's menu. Drawing the tree announces the band to the views, and the view rebuilds the tree
// only for another band: the program survives the opening, a band change and the closing.
TEST_F(NetworkWindow, PowerFlowOpensFromTheButtonAndTheMenuAndFollowsTheBand) {
    CScriptedHost host;
    CHSEAModelData* pModel = nullptr;
    CHSEAResultData* pResult = nullptr;
    CNetworkFrame* pFrame = OpenFloorNetworkOnNewResult(pModel, pResult);
    ASSERT_NE(pFrame, nullptr);
    CNetworkDoc* pDoc = Doc(pFrame);
    CNetworkView* pView = View(pFrame);
    ASSERT_TRUE(pView->FindAndSelect("WALL"));
    pView->SendMessage(WM_COMMAND, 2660, 0);
    CDlgPowerFlow* pFlow = CDlgPowerFlow::GetInstance();
    ASSERT_NE(pFlow, nullptr);
    EXPECT_EQ(pFlow->GetParent(), pView);
    ASSERT_NE(pFlow->GetRoot(), nullptr);
    EXPECT_EQ(CString(pFlow->GetRoot()->GetName()), CString("WALL-F"));
    EXPECT_GT(pFlow->GetRoot()->GetChildCount(), 0);

    const CPowerNode* pRoot = pFlow->GetRoot();
    pDoc->UpdateAllViews(nullptr, pFlow->GetBand(), pResult);
    EXPECT_EQ(pFlow->GetRoot(), pRoot);  // the same band: the tree stays
    pDoc->UpdateAllViews(nullptr, 2, pResult);
    EXPECT_EQ(pFlow->GetBand(), 2);
    EXPECT_NE(pFlow->GetRoot(), nullptr);

    // The close box: the view, told of no data set, closes the window.
    pFlow->SendMessage(WM_CLOSE, 0, 0);
    AfxPumpMessages();
    EXPECT_EQ(CDlgPowerFlow::GetInstance(), nullptr);

    pFrame->ActivateFrame(SW_SHOW);
    const CPoint p = Diagram(pFrame)->FindComponent("ROOM")->GetBounds().CenterPoint();
    host.AnswerPopupMenu(2660);
    pView->SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    AfxPumpMessages();
    ASSERT_EQ(host.PopupMenusShown().size(), 1u);
    pFlow = CDlgPowerFlow::GetInstance();
    ASSERT_NE(pFlow, nullptr);
    ASSERT_NE(pFlow->GetRoot(), nullptr);
    EXPECT_EQ(CString(pFlow->GetRoot()->GetName()), CString("ROOM-"));
    pFrame->DestroyWindow();
    EXPECT_EQ(CDlgPowerFlow::GetInstance(), nullptr);
    EXPECT_TRUE(host.MessageBoxes().empty());
}

}  // namespace
