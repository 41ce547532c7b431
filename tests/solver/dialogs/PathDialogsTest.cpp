// The dominant path and power flow dialogs on a solved result of the ring example.
#include <gtest/gtest.h>

#include <utility>

#include "app/ExampleProject.h"
#include "core/GfxUtil.h"
#include "platform/ui/TreeCtrl.h"
#include "solver/HSEADominantPathData.h"
#include "solver/dialogs/DlgPowerFlow.h"
#include "solver/dialogs/DlgShowDp.h"
#include "solver/dialogs/RingExample.h"
#include "support/ScriptedHost.h"
#include "app/OrvaneDoc.h"
#include "views/DataTreeHooks.h"
#include "views/DataTreeOwners.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

namespace {

using apptest::Project;

class PathDialogs : public Project {
protected:
    void SetUp() override {
        Project::SetUp();
        project = MakeBase(Path("paths.kvp"));
        MakeCirculation(hybrid);
        hybrid->SetConnectionInfo(&project->GetSubsystemTable());
        result = project->Solve(hybrid, power, TRUE, FALSE, FALSE);
        ASSERT_NE(result, nullptr);
        network = project->AddNetwork("FLOOR");
        ASSERT_NE(network, nullptr);
        // The ring's symbols and links, as the network window shows them.
        CNetworkDiagram* diagram = network->GetDiagram();
        ASSERT_NE(diagram->AddSymbol(CPoint(200, 5), "WALL", 1, 0), nullptr);
        ASSERT_NE(diagram->AddSymbol(CPoint(120, 120), "ROOM", 1, 0), nullptr);
        for (auto [a, b] : {std::pair{"FLOOR", "WALL"}, {"WALL", "ROOM"}, {"ROOM", "FLOOR"}})
            ASSERT_NE(diagram->AddLink(diagram->FindComponent(a), diagram->FindComponent(b)), nullptr);
    }
    // The text of a component's first label; "" without one.
    static CString LabelText(const CODComponent* pComp) {
        return pComp && pComp->GetLabelCount() > 0 ? pComp->GetLabel(0)->GetText() : CString();
    }
    static int LineWidth(const CODComponent* pComp) { return pComp->GetProperties().GetValue(OD_PROP_LINE_WIDTH); }
    void TearDown() override {
        CDlgPowerFlow::CloseInstance();
        Project::TearDown();
    }
    CScriptedHost host;
    CHSEAProject* project = nullptr;
    CHSEAResultData* result = nullptr;
    CHSEANetwork* network = nullptr;
};

TEST_F(PathDialogs, DominantPathsOfTheResultInGraphGridAndDiagram) {
    CDlgShowDp dialog(project, result, network, nullptr);
    ASSERT_TRUE(dialog.Create(CDlgShowDp::IDD, nullptr));
    dialog.ShowWindow(SW_SHOW);
    dialog.SetBand(4);
    dialog.SetBase("FLOOR");
    EXPECT_EQ(dialog.GetBaseName(), "FLOOR-F");
    CHSEADominantPathData* paths = dialog.GetPaths();
    ASSERT_NE(paths, nullptr);
    // The grid shows the table of the result's paths at the band.
    CMSFlexGrid& grid = dialog.GetGrid();
    ASSERT_EQ(grid.GetCols(), paths->GetTableColCount(4));
    ASSERT_EQ(grid.GetRows(), paths->GetTableRowCount(4));
    for (int i = 0; i < grid.GetRows(); i++)
        for (int j = 0; j < grid.GetCols(); j++) EXPECT_EQ(grid.GetTextMatrix(i, j), paths->GetCellText(i, j, 4, 2));
    // Rank 0 (the loop through ROOM) and the input: shares of the net power into FLOOR.
    EXPECT_EQ(dialog.GetSelectedRank(), 0);
    const float* direct = dialog.GetDirectShares();
    EXPECT_GT(direct[0], 50.0f);
    EXPECT_NEAR(direct[0] + direct[1] + dialog.GetGlobalShares()[0] + dialog.GetGlobalShares()[1], 100.0f, 1e-3f);
    CGraphModel* graph = dialog.GetGraph().GetModel();
    ASSERT_NE(graph, nullptr);
    EXPECT_FLOAT_EQ(dialog.GetGraph().GetYData(0, 0), direct[0]);
    EXPECT_EQ(dialog.GetGraph().GetPointLabels(0), "ROOM-");
    // The selected path is drawn: ROOM to FLOOR as the selected first contributor, WALL to ROOM
    // along the path (no labels: the network has no window to choose a label mode).
    // The pen of code 0x500 is orange, 6 wide.
    const CODLinkComponent* first = network->GetDiagram()->FindLink("ROOM", "FLOOR");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(LineWidth(first), 6);
    EXPECT_EQ(LabelText(first), "");
    const CODLinkComponent* along = network->GetDiagram()->FindLink("WALL", "ROOM");
    ASSERT_NE(along, nullptr);
    EXPECT_EQ(LineWidth(along), 6);
    // The hold box keeps the base.
    CScriptedHost::SetCheck(dialog, CDlgShowDp::IDC_HOLD, BST_CHECKED);
    dialog.SetBase("WALL");
    EXPECT_EQ(dialog.GetBaseName(), "FLOOR-F");
    dialog.DestroyWindow();
}

TEST_F(PathDialogs, PowerFlowTreeFollowsTheInflowsUntilTheLoop) {
    CDlgPowerFlow* dialog = CDlgPowerFlow::Open(project, result, network, nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(CDlgPowerFlow::Open(project, result, network, nullptr), nullptr);
    dialog->SetSubsystem("FLOOR", 4);
    CPowerNode* root = dialog->GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetName(), "FLOOR-F");
    EXPECT_EQ(root->m_nMark, CPowerNode::kMarkInput);  // FLOOR is the input subsystem
    EXPECT_EQ(root->GetChildCount(), 0);

    dialog->SetSubsystem("ROOM", 4);
    root = dialog->GetRoot();
    // ROOM <- WALL <- FLOOR (the input): each the only inflow above the threshold.
    ASSERT_EQ(root->GetChildCount(), 1);
    auto* wall = static_cast<CPowerNode*>(root->GetChild(0));
    EXPECT_EQ(wall->GetName(), "WALL-F");
    EXPECT_GT(wall->m_dPower, 0.0);
    EXPECT_GE(wall->m_dShare, 10.0);
    ASSERT_EQ(wall->GetChildCount(), 1);
    auto* floor = static_cast<CPowerNode*>(wall->GetChild(0));
    EXPECT_EQ(floor->GetName(), "FLOOR-F");
    EXPECT_EQ(floor->m_nMark, CPowerNode::kMarkInput);
    // The flows are drawn on the diagram and listed in the dialog.
    const CODLinkComponent* link = network->GetDiagram()->FindLink("WALL", "ROOM");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(LineWidth(link), 6);
    CString power;
    CGfxUtil::FormatExponent(power, wall->m_dPower, 2);
    EXPECT_EQ(LabelText(link), power + " -F-");
    auto* tree = static_cast<CTreeCtrl*>(dialog->GetDlgItem(CDlgPowerFlow::IDC_TREE));
    HTREEITEM item = tree->GetRootItem();
    EXPECT_EQ(tree->GetItemText(item), "ROOM-");
    item = tree->GetChildItem(item);
    EXPECT_EQ(tree->GetItemText(item).Find("WALL-F  " + power + " W"), 0);

    // A threshold out of range changes nothing.
    CScriptedHost::SetText(*dialog, CDlgPowerFlow::IDC_THRESHOLD, "60");
    host.AnswerMessageBox(IDOK);
    CScriptedHost::Click(*dialog, CDlgPowerFlow::IDC_APPLY);
    EXPECT_EQ(dialog->m_nThreshold, 10);
    // A subsystem picked on the diagram reads the controls: a typed threshold in range counts
    // for its tree without Apply, one out of range is refused again.
    CScriptedHost::SetText(*dialog, CDlgPowerFlow::IDC_THRESHOLD, "50");
    dialog->SetSubsystem("ROOM", 4);
    EXPECT_EQ(dialog->m_nThreshold, 50);
    CScriptedHost::SetText(*dialog, CDlgPowerFlow::IDC_THRESHOLD, "60");
    host.AnswerMessageBox(IDOK);
    dialog->SetSubsystem("ROOM", 4);
    EXPECT_EQ(dialog->m_nThreshold, 50);
    ASSERT_NE(dialog->GetRoot(), nullptr);
    CScriptedHost::Click(*dialog, IDCANCEL);
    EXPECT_EQ(CDlgPowerFlow::GetInstance(), nullptr);
}

}  // namespace

namespace {

// The power-flow window looks into the project: a project document that goes closes it.
TEST_F(PathDialogs, ThePowerFlowWindowClosesWithTheProjectDocument) {
    const CDataTreeHooks saved = DataTreeHooks();
    InstallDataTreeOwners();
    DataTreeHooks() = saved;
    ASSERT_NE(CDlgPowerFlow::Open(project, result, network, nullptr), nullptr);
    auto* doc = new COrvaneDoc;
    doc->OnCloseDocument();
    EXPECT_EQ(CDlgPowerFlow::GetInstance(), nullptr);
}

}  // namespace
