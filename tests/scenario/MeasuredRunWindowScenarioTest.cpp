// The measurement window of a run of the measured example as a user works in it: the copy of
// examples/two_plates_room_acquired.orv with its ExpData is opened and the window of the first
// run is opened from the data tree. The SEA parameter graph comes back after Escape closed it; the
// record graph zooms by drag and wheel and goes back by a right click; a run only looked at
// leaves the project unmodified, one whose SEA parameters were computed marks it. Each step
// saves a screenshot (run_window_NN_<step>.png).
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <QWheelEvent>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "ScenarioSupport.h"
#include "qt/ProgramStart.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "app/dialogs/DocumentDialogs.h"
#include "expsea/SEAParamElement.h"
#include "expsea/SEAProject.h"
#include "import/dialogs/ImportDialogs.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/dialogs/review/ExpDataView.h"
#include "measure/dialogs/review/ExpFrame.h"
#include "measure/dialogs/review/ExpGraphPane.h"
#include "measure/dialogs/review/ExpTreeView.h"
#include "measure/dialogs/review/GraphView.h"
#include "platform/base/Shell.h"
#include "solver/dialogs/SolverDialogs.h"
#include "views/DataTreeCommands.h"
#include "views/DataTreeOwners.h"
#include "views/HSEADataTreeView.h"

namespace MeasuredRunWindowScenarioTest_cpp {

using namespace kvscenario;

std::string Shot(int nStep, const char* name) { return StepShot("run_window", nStep, name); }

// The program on a copy of the measured example, the window of its first run open and
// maximised. The message boxes are answered as the test says.
class MeasuredRunWindow : public ::testing::Test {
protected:
    void SetUp() override {
        InstallImportDialogs();
        InstallSolverDialogs();
        InstallDocumentDialogs();
        InstallDataTreeOwners();
        SetAutoCheckSetting(0);
        m_previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
        m_dir = (fs::temp_directory_path() / "kvrunwindow-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(m_dir.data()));
        const fs::path project = CopyMeasuredExample(m_dir);
        boxes.Allow("Connect to the acquisition boxes now?");
        frame = StartProgram(project.string());
        ASSERT_NE(frame, nullptr);
        top = KvQtWidget(frame)->window();
        doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
        ASSERT_NE(doc, nullptr);
        treeView = dynamic_cast<CHSEADataTreeView*>(doc->FindDataTreeView());
        ASSERT_NE(treeView, nullptr);
        run = dynamic_cast<CDAQExperiment*>(
            FirstOf(doc->GetProject(), [](CMElement* p) { return dynamic_cast<CDAQExperiment*>(p) != nullptr; }));
        ASSERT_NE(run, nullptr);
        Settle();
        doc->SetModifiedFlag(FALSE);
        treeView->SendMessage(datatree::kMsgOpenDaqExperiment, 0, reinterpret_cast<LPARAM>(run->GetParent()));
        Settle();
        expFrame = dynamic_cast<CExpFrame*>(frame->MDIGetActive());
        ASSERT_NE(expFrame, nullptr);
        expFrame->ActivateFrame(SW_SHOWMAXIMIZED);
        Settle();
        expTree = expFrame->GetTreeView();
        ASSERT_NE(expTree, nullptr);
        expDoc = expTree->GetDocument();
        ASSERT_NE(expDoc, nullptr);
        items = TreeWidget(expTree);
        ASSERT_NE(items, nullptr);
        items->expandAll();
        Settle();
    }

    void TearDown() override {
        EXPECT_TRUE(boxes.Unexpected().empty()) << boxes.Unexpected().front();
        if (doc) doc->SetModifiedFlag(FALSE);
        if (frame) {
            frame->PostMessage(WM_CLOSE);
            EXPECT_EQ(theApp.Run(), 0);
        }
        AfxSetShellOpenHandler(m_previousShell);
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Clicks the item of the element in the window's tree, as the mouse does.
    void ClickElement(CMElement* pElement) {
        items->expandAll();
        Settle();
        QTreeWidgetItem* item = FindItem(items, QString::fromUtf8(pElement->GetName().GetString()));
        ASSERT_NE(item, nullptr) << pElement->GetName().GetString();
        ClickItem(items, PathOf(item));
        ASSERT_EQ(expTree->GetCurrentElement(), pElement) << pElement->GetName().GetString();
    }

    // The run's SEA parameters, computed in the window when the example's file holds none.
    CSEAProject* Results() {
        auto* pProject = static_cast<CExpProject*>(expDoc->GetProject(0));
        if (!pProject->GetSEAProject()) expDoc->CalcSEAParameters();
        Settle();
        return pProject->GetSEAProject();
    }

    CMessageBoxes boxes;
    CMainFrame* frame = nullptr;
    QWidget* top = nullptr;
    COrvaneDoc* doc = nullptr;
    CHSEADataTreeView* treeView = nullptr;
    CDAQExperiment* run = nullptr;
    CExpFrame* expFrame = nullptr;
    CExpTreeView* expTree = nullptr;
    CExpDoc* expDoc = nullptr;
    QTreeWidget* items = nullptr;

private:
    std::string m_dir;
    ShellOpenHandler m_previousShell;
};

// Escape in the SEA parameter graph hides it; the next parameter clicked shows it again, for
// every parameter of the run.
TEST_F(MeasuredRunWindow, ParameterGraphComesBackAfterEscape) {
    CSEAProject* pResults = Results();
    ASSERT_NE(pResults, nullptr);
    CGraphView* panel = expTree->GetGraphPanel();
    ASSERT_NE(panel, nullptr);
    QWidget* panelWidget = KvQtWidget(panel);
    ASSERT_NE(panelWidget, nullptr);
    int nShown = 0;
    for (int i = 0; i < pResults->GetChildCount(); i++) {
        CMElement* pParam = pResults->GetChild(i);
        if (!dynamic_cast<CSEAParamElement*>(pParam) || pParam->GetID() == kKindSEAResponse) continue;
        ASSERT_NO_FATAL_FAILURE(ClickElement(pParam));
        ASSERT_TRUE(WaitUntil([&] { return panelWidget->isVisible(); })) << pParam->GetName().GetString();
        EXPECT_EQ(panel->GetElement(), pParam);
        if (nShown++ == 0) Screenshot(panelWidget->window(), Shot(1, "parameter_graph").c_str());
        QTest::keyClick(panelWidget->window(), Qt::Key_Escape);
        ASSERT_TRUE(WaitUntil([&] { return !panelWidget->isVisible(); })) << pParam->GetName().GetString();
        EXPECT_FALSE(expTree->IsGraphShown());
    }
    EXPECT_GE(nShown, 3);
}

// Closing the window of a run that was only looked at (a record clicked, nothing computed)
// leaves the project unmodified; computing the run's SEA parameters there marks it.
TEST_F(MeasuredRunWindow, OnlyAChangeInTheWindowMarksTheProject) {
    struct Case {
        const char* what;
        bool bCompute;
        bool bModified;
    } const cases[] = {{"looked at", false, false}, {"SEA parameters computed", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!expFrame) {
            doc->SetModifiedFlag(FALSE);
            treeView->SendMessage(datatree::kMsgOpenDaqExperiment, 0, reinterpret_cast<LPARAM>(run->GetParent()));
            Settle();
            expFrame = dynamic_cast<CExpFrame*>(frame->MDIGetActive());
            ASSERT_NE(expFrame, nullptr);
            expTree = expFrame->GetTreeView();
            expDoc = expTree->GetDocument();
            items = TreeWidget(expTree);
        }
        auto* pRecord = dynamic_cast<CExpData*>(
            FirstOf(expDoc->GetProject(0), [](CMElement* p) { return dynamic_cast<CExpData*>(p) != nullptr; }));
        ASSERT_NE(pRecord, nullptr);
        ASSERT_NO_FATAL_FAILURE(ClickElement(pRecord));
        if (c.bCompute) {
            ASSERT_NE(Results(), nullptr);
        }
        EXPECT_FALSE(doc->IsModified()) << "while the window is open";
        boxes.Answer("Compute the SEA parameters", QMessageBox::No);
        boxes.Answer("Open the experiment data management?", QMessageBox::No);
        expFrame->SendMessage(WM_CLOSE);
        Settle();
        ASSERT_EQ(run->GetExpWindow(), nullptr) << "the window closed";
        EXPECT_EQ(c.bModified, static_cast<bool>(doc->IsModified()));
        expFrame = nullptr;
    }
}

// The record graph, time signal and spectrum: a drag across the plot zooms its horizontal axis to
// the dragged span, the wheel zooms in and out about the pointer, a right click goes back to the
// whole record; the plot keeps its axis titles.
TEST_F(MeasuredRunWindow, RecordGraphZoomsByDragAndWheel) {
    auto* pRecord = dynamic_cast<CExpData*>(
        FirstOf(expDoc->GetProject(0), [](CMElement* p) { return dynamic_cast<CExpData*>(p) != nullptr; }));
    ASSERT_NE(pRecord, nullptr);
    struct Case {
        const char* what;
        UINT nMode;
        const char* xLabel;
    } const cases[] = {{"time signal", CExpFrame::kCmdTimeSignal, "Time[ms]"},
                       {"spectrum", CExpFrame::kCmdSpectrum, "Frequency[Hz]"}};
    int nStep = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expFrame->SendMessage(WM_COMMAND, c.nMode, 0);
        ASSERT_NO_FATAL_FAILURE(ClickElement(pRecord));
        Settle();
        const HWND hGraph = expFrame->GetDataView()->GetGraph();
        CGraphModel* pGraph = ExpGraphPane::ModelOf(hGraph);
        ASSERT_NE(pGraph, nullptr);
        EXPECT_EQ(CString(c.xLabel), pGraph->m_x.label);
        QWidget* w = KvQtWidget(CWnd::FromHandle(hGraph));
        ASSERT_NE(w, nullptr);
        // The window's inside, which takes the mouse.
        if (QWidget* inside = w->childAt(w->width() / 2, w->height() / 2)) w = inside;
        Screenshot(top, Shot(nStep++, (std::string(c.what) == "spectrum" ? "spectrum" : "time_signal")).c_str());
        CRect rc(0, 0, w->width(), w->height());
        const CRect plot = pGraph->GetPlotRect(rc);
        double x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        pGraph->GetRange(x0, x1, y0, y1);
        // A drag over the middle third of the plot.
        const int yMid = (plot.top + plot.bottom) / 2;
        const QPoint from(plot.left + plot.Width() / 3, yMid), to(plot.left + 2 * plot.Width() / 3, yMid);
        double gFrom = 0, gTo = 0, gy = 0;
        ASSERT_TRUE(pGraph->PixelToGraph(rc, CPoint(from.x(), from.y()), gFrom, gy));
        ASSERT_TRUE(pGraph->PixelToGraph(rc, CPoint(to.x(), to.y()), gTo, gy));
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        QTest::mouseMove(w, QPoint((from.x() + to.x()) / 2, yMid));
        QTest::mouseMove(w, to);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
        Settle();
        double z0 = 0, z1 = 0;
        pGraph->GetRange(z0, z1, y0, y1);
        EXPECT_NEAR(gFrom, z0, std::abs(gTo - gFrom) * 0.02) << "dragged from";
        EXPECT_NEAR(gTo, z1, std::abs(gTo - gFrom) * 0.02) << "dragged to";
        Screenshot(top, Shot(nStep++, "zoomed").c_str());
        // The wheel forward narrows the span, backward widens it again.
        const QPoint centre = plot.CenterPoint().x ? QPoint(plot.CenterPoint().x, yMid) : from;
        auto wheel = [&](int nDelta) {
            QWheelEvent e(QPointF(centre), QPointF(w->mapToGlobal(centre)), QPoint(), QPoint(0, nDelta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(w, &e);
            Settle();
            double a = 0, b = 0;
            pGraph->GetRange(a, b, y0, y1);
            return std::make_pair(a, b);
        };
        const auto in = wheel(120);
        EXPECT_GT(in.first, z0);
        EXPECT_LT(in.second, z1);
        const auto out = wheel(-120);
        EXPECT_LT(out.first, in.first);
        EXPECT_GT(out.second, in.second);
        // A right click shows the whole record again.
        QTest::mouseClick(w, Qt::RightButton, {}, centre);
        Settle();
        double r0 = 0, r1 = 0;
        pGraph->GetRange(r0, r1, y0, y1);
        EXPECT_DOUBLE_EQ(x0, r0);
        EXPECT_DOUBLE_EQ(x1, r1);
    }
}

}  // namespace MeasuredRunWindowScenarioTest_cpp
