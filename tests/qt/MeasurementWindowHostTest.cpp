// The measurement window on the screen, opened by the project document on a measured
// experiment: the diagnosis bars of a data set above the spectrum of one of its channels
// (screenshot).
#include <gtest/gtest.h>

#include <utility>

#include <QFontMetrics>
#include <QTemporaryDir>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "expsea/HSEADaqData.h"
#include "expsea/dialogs/DlgCompareLP.h"
#include "expsea/dialogs/DlgDecayRatioMethod.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/dialogs/review/ExpDataView.h"
#include "measure/dialogs/review/ExpDiagView.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpGraphPane.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"
#include "qt/QtMirror.h"
#include "support/MeasuredProjectBuilder.h"

using namespace kvqttest;

namespace MeasurementWindowHostTest_cpp {

// An experiment that holds the builder's measured project, read back from its .daq image as
// the measurement window finds it; every channel's sensor has sensitivity 1 and range 5 V.
CDAQExperiment* LoadedWithUnitSensors(kvtest::CMeasuredProjectBuilder& builder) {
    CDAQExperiment* pExp = kvtest::LoadedExperiment(builder);
    if (!pExp || !pExp->GetProject()) return pExp;
    CMElementList records;
    pExp->GetProject()->CollectByClass(RUNTIME_CLASS(CExpData), records);
    for (int i = 0; i < records.GetCount(); ++i) {
        auto* pRecord = static_cast<CExpData*>(records.GetAt(i));
        CHANNELINFO info = pRecord->GetSensorInfo();
        info.m_fSensitivity = 1.0f;
        info.m_fRange = 5.0f;
        pRecord->SetSensorInfo(info);
    }
    return pExp;
}

}  // namespace MeasurementWindowHostTest_cpp

TEST(QtMeasurementWindowHost, DiagnosisBarsAboveAChannelSpectrum) {
    using namespace MeasurementWindowHostTest_cpp;
    SetAutoCheckSetting(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    auto* doc = NewExampleProject((dir.path() + "/Measured.orv").toStdString());
    ASSERT_NE(doc, nullptr);
    doc->GetProject()->AddChild(new CHSEADaqData(doc->GetProject(), nullptr));

    kvtest::CMeasuredTestContext context;
    kvtest::CMeasuredProjectBuilder builder(context, 25, {{"PLATE1", false, 3}, {"ROOM", true, 2}}, 512, 4096.0f);
    builder.AddExcitation(0, 0, 2, [](int, int, int k, int l, int n) {
        return std::complex<double>((1.0 + k + l) / (1.0 + 0.02 * n), 0.0);
    });
    CDAQExperiment* pExp = LoadedWithUnitSensors(builder);
    ASSERT_TRUE(pExp && pExp->GetProject());

    CFrameWnd* expFrame = doc->OpenDAQWindow(pExp, 2);
    ASSERT_NE(expFrame, nullptr);
    auto* pFrame = dynamic_cast<CExpFrame*>(expFrame);
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(expFrame, pExp->GetExpWindow());
    EXPECT_TRUE(expFrame->GetActiveDocument() && expFrame->GetActiveDocument()->GetTitle().Right(4) == ".daq")
        << "a one-experiment window is titled with its measured data file";
    CExpTreeView* tree = pFrame->GetTreeView();
    ASSERT_NE(tree, nullptr);
    auto* expDoc = tree->GetDocument();
    ASSERT_NE(expDoc, nullptr);
    EXPECT_EQ(1, expDoc->GetProjectCount());
    // The options sheet (2084) is the document's command and the properties (2071) the tree
    // view's, which hands the current element to the document; acquisition (2013) waits in the
    // tree view for a box.
    auto enabled = [&](UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(expFrame, FALSE);
        return ui.m_bEnabled;
    };
    EXPECT_TRUE(enabled(CExpDoc::kCmdEditOptions));
    EXPECT_TRUE(enabled(CExpTreeView::kCmdProperties));
    EXPECT_FALSE(enabled(CExpTreeView::kCmdStart));

    auto* project = static_cast<CExpProject*>(pExp->GetProject());
    CExpDataSet* set = project->FindExcitation(0, 0)->GetDataSet(1);
    ASSERT_NE(set, nullptr);
    tree->SelectElement(set);
    tree->ElementClicked(set);
    expFrame->SendMessage(WM_COMMAND, CExpFrame::kCmdSpectrum, 0);
    CExpData* channel = set->FindResponseData(1, 1);
    ASSERT_NE(channel, nullptr);
    tree->ElementClicked(channel);
    Settle();
    // At the size it opens with, the diagnosis graph shows every range label whole inside its
    // plot, the hammer's beside the right axis too.
    {
        CWnd* pGraph = CWnd::FromHandle(pFrame->GetDiagView()->GetGraph());
        ASSERT_NE(pGraph, nullptr);
        const CDrawing drawing = AfxPaintWindow(pGraph);
        int nLabels = 0;
        for (const CDrawOp& op : drawing.ops) {
            if (op.kind != CDrawOp::Text || !op.bClip || op.text.IsEmpty()) continue;
            ++nLabels;
            const int x = op.points[0].x, y = op.points[0].y;
            const int cx = QFontMetrics(kvqt::ToQFont(op.font)).horizontalAdvance(QString::fromUtf8(op.text.GetString()));
            EXPECT_GE(x, op.clip.left) << op.text.str();
            EXPECT_LE(x + cx, op.clip.right) << op.text.str() << " ends at " << x + cx << " beyond " << op.clip.right;
            EXPECT_GE(y, op.clip.top) << op.text.str();
        }
        EXPECT_GT(nLabels, 0) << "no range labels";
        Screenshot(top, "kelvor2_measurement_window_restored");
    }
    expFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    Settle();

    CGraphModel* bars = ExpGraphPane::ModelOf(pFrame->GetDiagView()->GetGraph());
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(3, bars->GetSubsets()) << "two subsystems and the hammer";
    EXPECT_EQ(6, bars->GetPoints());
    EXPECT_GT(bars->GetY(1, 4), 0.0);
    CGraphModel* spectrum = ExpGraphPane::ModelOf(pFrame->GetDataView()->GetGraph());
    ASSERT_NE(spectrum, nullptr);
    EXPECT_EQ(channel->GetName() + " (Freq. Domain)", spectrum->m_strMainTitle);
    EXPECT_GT(spectrum->GetPoints(), 100);
    EXPECT_GT(DistinctColours(Screenshot(top, "kelvor2_measurement_window")), 3);

    // An excitation: the decay-rate window (2081) and the loading-point comparison (2208), each
    // closed by its own message to the tree view.
    InstallCompareLPWindow();
    CExcitation* exc = project->FindExcitation(0, 0);
    tree->SetCurrentElement(exc);
    tree->ElementClicked(exc);
    auto treeEnabled = [&](UINT nID) {
        CTestCmdUI ui;
        ui.m_nID = nID;
        ui.DoUpdate(tree, FALSE);
        return ui.m_bEnabled;
    };
    EXPECT_TRUE(treeEnabled(CExpTreeView::kCmdDecayWindow));
    EXPECT_TRUE(treeEnabled(CExpTreeView::kCmdCompareLP));
    tree->SendMessage(WM_COMMAND, CExpTreeView::kCmdDecayWindow, 0);
    CDlgDecayRatioMethod* decay = tree->GetDecayWindow();
    ASSERT_NE(decay, nullptr);
    EXPECT_EQ(exc, decay->GetExcitation());
    EXPECT_FALSE(treeEnabled(CExpTreeView::kCmdDecayWindow));
    decay->OnOK();
    EXPECT_EQ(nullptr, tree->GetDecayWindow());
    tree->SendMessage(WM_COMMAND, CExpTreeView::kCmdCompareLP, 0);
    auto* compare = dynamic_cast<CDlgCompareLP*>(exc->GetComparison());
    ASSERT_NE(compare, nullptr);
    compare->OnOK();
    EXPECT_EQ(nullptr, exc->GetComparison());
    Settle();
    // Destroyed by another path than OK, the decay-rate window tells the tree view that it is
    // gone; one still open when the window closes goes with its owner, before the tree view.
    tree->SendMessage(WM_COMMAND, CExpTreeView::kCmdDecayWindow, 0);
    ASSERT_NE(nullptr, tree->GetDecayWindow());
    tree->GetDecayWindow()->DestroyWindow();
    EXPECT_EQ(nullptr, tree->GetDecayWindow());
    EXPECT_TRUE(treeEnabled(CExpTreeView::kCmdDecayWindow));
    tree->SendMessage(WM_COMMAND, CExpTreeView::kCmdDecayWindow, 0);
    ASSERT_NE(nullptr, tree->GetDecayWindow());

    // The window goes without the closing questions; the experiment gets its project back.
    expDoc->SetModifiedFlag(FALSE);
    expDoc->OnCloseDocument();
    Settle();
    EXPECT_EQ(nullptr, pExp->GetExpWindow());
    pExp->InternalRelease();
    doc->SetModifiedFlag(FALSE);
}
