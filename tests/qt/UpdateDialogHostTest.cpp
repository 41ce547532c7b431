// The manual CLF/DLF update window on the screen, opened by the network view's command on the
// floor plate of an example result: its bars, rank list, a history of two steps and the
// internal-CLF table of the expanded section.
#include <gtest/gtest.h>

#include "ExampleProgramHost.h"
#include "FloorNetwork.h"
#include "QtTestSupport.h"
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "platform/base/Shell.h"
#include "platform/ui/DC.h"
#include "platform/ui/GraphModel.h"
#include "solver/GClfData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "support/ScriptedHost.h"
#include "update/dialogs/DlgUpdate.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

using namespace kvqttest;

// The height of a line of the point labels below a graph's plot (the axis title comes below).
constexpr int kTextLine = 14;

class QtUpdateDialogHost : public ExampleProgramHost {
protected:
    QtUpdateDialogHost() : ExampleProgramHost("Deck.orv") {}
};

TEST_F(QtUpdateDialogHost, TheUpdateWindowOfAPlateWithTwoSteps) {
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = NewFloorResult(project, model);
    ASSERT_NE(result, nullptr);

    CNetworkFrame* netFrame = OpenFloorNetworkShowing(doc, result);
    ASSERT_NE(netFrame, nullptr);
    CNetworkDoc* netDoc = netFrame->GetNetworkDocument();
    CNetworkView* view = netDoc->GetNetworkView();
    ASSERT_TRUE(view->FindAndSelect("FLOOR"));
    Settle();

    view->SendMessage(WM_COMMAND, 2147, 0);
    CDlgUpdate* dlg = view->GetUpdateDialog();
    ASSERT_NE(dlg, nullptr);
    ASSERT_GE(dlg->GetSteps().GetPartnerCount(), 2);
    // Two steps: the CLF to the first partner doubled, then the total DLF raised by a tenth.
    dlg->SelectRank(0);
    CScriptedHost::SetText(*dlg, CDlgUpdate::IDC_FIRST_VALUE, "*=2");
    CScriptedHost::Click(*dlg, CDlgUpdate::IDC_APPLY);
    dlg->SelectRank(-1);
    CScriptedHost::SetText(*dlg, CDlgUpdate::IDC_FIRST_VALUE, "*=1.1");
    CScriptedHost::Click(*dlg, CDlgUpdate::IDC_APPLY);
    ASSERT_EQ(dlg->GetSteps().GetStepCount(), 2);
    EXPECT_EQ(dlg->GetHistoryList().GetItemCount(), static_cast<int>(dlg->GetSteps().GetHistory().size()));
    dlg->SelectRank(0);
    CScriptedHost::Click(*dlg, CDlgUpdate::IDC_DETAILS);
    ASSERT_TRUE(dlg->IsExpanded());
    EXPECT_EQ(dlg->GetInternalGrid().GetRows(), 4);
    EXPECT_GT(DistinctColours(Screenshot(KvQtWidget(dlg), "kelvor2_manual_update_of_a_plate")), 4);
    // The outflow graph labels every bar: the total DLF, each rank and the internal DLF.
    {
        CGraphModel* graph = dlg->GetOutflowGraph().GetModel();
        ASSERT_NE(graph, nullptr);
        CRect rc;
        dlg->GetOutflowGraph().GetClientRect(&rc);
        CDC dc;
        graph->Draw(&dc, rc);
        const CRect plot = graph->GetPlotRect(rc);
        std::vector<std::string> labels;
        for (const CDrawOp& op : dc.GetDrawing().ops)
            if (op.kind == CDrawOp::TextBox && op.rect.top > plot.bottom && op.rect.top < plot.bottom + kTextLine) labels.push_back(op.text.str());
        std::vector<std::string> expected{"TDLF"};
        for (int r = 1; r <= graph->GetPoints() - 2; r++) expected.push_back(std::to_string(r));
        expected.push_back("IDLF");
        EXPECT_EQ(labels, expected);
    }

    // OK records the steps; the window is gone after its handler.
    const int nLogs = model->GetUpdateLogCount();
    CScriptedHost::Click(*dlg, IDOK);
    Settle();
    EXPECT_EQ(view->GetUpdateDialog(), nullptr);
    EXPECT_EQ(model->GetUpdateLogCount(), nLogs + 1);

    CloseProgram();
}
