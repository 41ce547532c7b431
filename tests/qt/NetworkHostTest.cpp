// The network window on the screen: the network of an example result with its coloured labels
// and styled links, and a diagram of two pages printed to a PDF file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QTest>
#include <QTemporaryDir>

#include <filesystem>

#include "ExampleProgramHost.h"
#include "ProgramStart.h"
#include "FloorNetwork.h"
#include "QtTestSupport.h"
#include "qt/QtMirror.h"
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "platform/base/Shell.h"
#include "platform/ui/DocViewDefs.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/Print.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

using namespace kvqttest;
namespace fs = std::filesystem;

TEST(QtNetworkHost, TheNetworkOfAResultAndItsPrint) {
    SetAutoCheckSetting(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();

    // The example project with a Hybrid SEA model and a result of 1 W at the floor.
    CPresetModelSource source;
    source.strPath = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str();
    CAppSystemContext::Get().SetPresetModelSource(source);
    const std::string path = (dir.path() + "/Deck.orv").toStdString();
    theApp.NewProjectFromFile(path.c_str(), source.strPath, 0, 0);
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    ASSERT_NE(project, nullptr);
    CMElementList list;
    list.Add(project->GetASEAModelData(FALSE));
    CHSEAModelData* model = project->CreateMergedModel(&list, FALSE);
    ASSERT_NE(model, nullptr);
    CHSEAResultData* result = project->Create1WResult(model, "FLOOR", FALSE, TRUE, FALSE, FALSE);
    ASSERT_NE(result, nullptr);

    CHSEANetwork* network = project->AddNetwork("FLOOR");
    ASSERT_NE(network, nullptr);
    auto* netFrame = dynamic_cast<CNetworkFrame*>(doc->OpenNetworkView(network));
    ASSERT_NE(netFrame, nullptr);
    CNetworkDoc* netDoc = netFrame->GetNetworkDocument();
    netDoc->AddSubsystem("WALL", FALSE);
    netDoc->AddSubsystem("ROOM", FALSE);
    CNetworkDiagram* diagram = network->GetDiagram();
    diagram->FindComponent("WALL")->MoveTo(60, 180);
    diagram->FindComponent("ROOM")->MoveTo(320, 120);
    diagram->UpdateLinks();
    netFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(result)), 0);
    netFrame->OnDataSwitched();
    ASSERT_EQ(netDoc->GetCurrentData(), result);
    netFrame->ActivateFrame(SW_SHOWMAXIMIZED);
    Settle();

    // The bar's lists and display-mode buttons show their tool tips, and their status tips on the
    // main window's status bar while the pointer is on them.
    int nControls = 0;
    for (CWnd* pChild = netFrame->GetBar().GetWindow(GW_CHILD); pChild; pChild = pChild->GetWindow(GW_HWNDNEXT), nControls++) {
        QWidget* w = KvQtWidget(pChild);
        ASSERT_NE(w, nullptr);
        CString tip, status;
        ASSERT_TRUE(AfxGetCommandTips(static_cast<UINT>(pChild->GetDlgCtrlID()), tip, status));
        EXPECT_EQ(w->toolTip(), kvqt::ToQ(tip));
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(w, &enter);
        CString shown;
        frame->GetMessageBar()->GetWindowText(shown);
        EXPECT_EQ(shown, status);
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w, &leave);
        frame->GetMessageBar()->GetWindowText(shown);
        EXPECT_EQ(shown, CString("Ready"));
    }
    EXPECT_EQ(nControls, 4);
    // The window's messages go to the main window's status bar; its own keeps the error panes.
    EXPECT_EQ(netFrame->GetMessageBar(), frame->GetMessageBar());

    // In the detailed display the labels of neighbouring subsystems keep apart.
    netFrame->SetDisplayMode(1);
    Settle();
    Screenshot(top, "kelvor2_network_of_a_result_detail");
    const CRect wallLabel = diagram->FindComponent("WALL")->GetLabel(1)->GetBounds();
    const CRect roomLabel = diagram->FindComponent("ROOM")->GetLabel(1)->GetBounds();
    EXPECT_FALSE(wallLabel.IsRectEmpty());
    CRect both;
    EXPECT_FALSE(both.IntersectRect(&wallLabel, &roomLabel));
    netFrame->SetDisplayMode(0);
    Settle();

    CNetworkView* view = netDoc->GetNetworkView();
    QWidget* viewWidget = KvQtWidget(view);
    ASSERT_NE(viewWidget, nullptr);
    QImage shot = Screenshot(top, "kelvor2_network_of_a_result");
    EXPECT_GT(DistinctColours(shot), 4);
    // The own subsystem's label is red, the members' light yellow, the links of coupled pairs
    // blue.
    auto labelCentre = [&](const char* sub) {
        CODComponent* label = diagram->FindComponent(sub)->GetLabel(0);
        return label->GetBounds().CenterPoint();
    };
    const CPoint own = labelCentre("FLOOR");
    EXPECT_TRUE(Near(PixelAt(shot, top, viewWidget, QPoint(own.x, own.y)), QColor(255, 0, 0)));
    const CPoint wall = labelCentre("WALL");
    const QRgb wallPixel = PixelAt(shot, top, viewWidget, QPoint(wall.x + 8, wall.y));
    EXPECT_TRUE(Near(wallPixel, QColor(255, 255, 128)) || Near(wallPixel, QColor(166, 202, 240)));
    CODLinkComponent* link = diagram->FindLink("WALL", "ROOM");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetProperties().GetColor(OD_PROP_LINE_COLOR, 0), RGB(0, 0, 255));
    const CPoint a = diagram->FindComponent("WALL")->GetBounds().CenterPoint();
    const CPoint b = diagram->FindComponent("ROOM")->GetBounds().CenterPoint();
    int blue = 0;
    for (int t = 30; t <= 70; t += 5) {
        const QPoint p(a.x + (b.x - a.x) * t / 100, a.y + (b.y - a.y) * t / 100);
        blue += Near(PixelAt(shot, top, viewWidget, p), QColor(0, 0, 255), 60) ? 1 : 0;
    }
    EXPECT_GE(blue, 3);

    // A diagram that reaches onto a second page prints two pages to the PDF file.
    const QString pdf = dir.filePath("network.pdf");
    AfxGetPrintSetup() = CPrintSetup();
    AfxGetPrintSetup().strOutputFile = kvqt::FromQ(pdf);
    diagram->SetSize(1400, 600);
    diagram->FindComponent("ROOM")->MoveTo(1000, 120);
    diagram->UpdateLinks();
    view->SendMessage(WM_COMMAND, ID_FILE_PRINT_DIRECT, 0);
    Settle();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_EQ(2, bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "));

    doc->SetModifiedFlag(FALSE);
    CAppSystemContext::Get().ClearPresetModelSource();
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    AfxSetShellOpenHandler(previousShell);
}

// The program on a new project made from the example, ended and started again by the test.
class QtNetworkUndoHost : public ExampleProgramHost {
protected:
    QtNetworkUndoHost() : ExampleProgramHost("Undo.orv") {}
};

// Edit > Undo after a drag puts the symbol back and leaves every link; Redo moves it again. A
// deleted symbol comes back with its links. What the user left is saved: after a restart the
// network shows the symbols where they were dragged, with the model's links.
TEST_F(QtNetworkUndoHost, UndoTakesBackTheDragAndTheProjectKeepsWhatTheUserLeft) {
    const std::string path = doc->GetPathName().GetString();
    CHSEAModelData* model = nullptr;
    CHSEAResultData* result = NewFloorResult(doc->GetProject(), model);
    ASSERT_NE(result, nullptr);
    CNetworkFrame* netFrame = OpenFloorNetworkShowing(doc, result);
    ASSERT_NE(netFrame, nullptr);
    Settle();
    CNetworkDoc* netDoc = netFrame->GetNetworkDocument();
    CNetworkDiagram* diagram = netDoc->GetDiagram();
    CNetworkView* view = netDoc->GetNetworkView();
    QWidget* canvas = KvQtClientWidget(view);
    ASSERT_NE(canvas, nullptr);
    auto links = [&] {
        const std::pair<const char*, const char*> pairs[] = {{"FLOOR", "WALL"}, {"FLOOR", "ROOM"}, {"WALL", "ROOM"}};
        std::vector<std::string> names;
        for (const auto& [a, b] : pairs)
            if (diagram->FindLink(a, b)) names.push_back(std::string(a) + "-" + b);
        return names;
    };
    const std::vector<std::string> allLinks = links();
    ASSERT_EQ(allLinks.size(), 3u);
    const CPoint roomAt = diagram->FindComponent("ROOM")->GetPosition();
    doc->SetModifiedFlag(FALSE);

    // The drag, as the mouse makes it.
    const CPoint c = diagram->FindComponent("ROOM")->GetBounds().CenterPoint();
    const QPoint from(c.x, c.y), to(c.x + 90, c.y + 60);
    QTest::mousePress(canvas, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 3; i++) {
        const QPoint at = from + (to - from) * i / 3;
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(canvas->mapToGlobal(at)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas, &move);
        Settle();
    }
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    Settle();
    const CPoint draggedAt = diagram->FindComponent("ROOM")->GetPosition();
    EXPECT_EQ(draggedAt, roomAt + CSize(90, 60));
    EXPECT_TRUE(doc->IsModified());

    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    Settle();
    EXPECT_EQ(diagram->FindComponent("ROOM")->GetPosition(), roomAt);
    EXPECT_EQ(links(), allLinks);
    frame->SendMessage(WM_COMMAND, ID_EDIT_REDO, 0);
    Settle();
    EXPECT_EQ(diagram->FindComponent("ROOM")->GetPosition(), draggedAt);
    EXPECT_EQ(links(), allLinks);

    // Delete on the selected ROOM, then Undo: ROOM and both its links are back.
    netDoc->GetController()->Select({diagram->FindComponent("ROOM")});
    canvas->setFocus();
    QTest::keyClick(canvas, Qt::Key_Delete);
    Settle();
    EXPECT_EQ(diagram->FindComponent("ROOM"), nullptr);
    EXPECT_EQ(links(), std::vector<std::string>{"FLOOR-WALL"});
    frame->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    Settle();
    ASSERT_NE(diagram->FindComponent("ROOM"), nullptr);
    EXPECT_EQ(diagram->FindComponent("ROOM")->GetPosition(), draggedAt);
    EXPECT_EQ(links(), allLinks);
    Screenshot(KvQtWidget(frame)->window(), "kelvor2_network_after_undo");

    // Saved, closed and opened again.
    frame->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
    Settle();
    EXPECT_FALSE(doc->IsModified());
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    frame = StartProgram(path);
    ASSERT_NE(frame, nullptr);
    doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);
    CHSEANetwork* network = doc->GetProject()->FindNetwork("FLOOR");
    ASSERT_NE(network, nullptr);
    netFrame = dynamic_cast<CNetworkFrame*>(doc->OpenNetworkView(network));
    ASSERT_NE(netFrame, nullptr);
    Settle();
    diagram = network->GetDiagram();
    ASSERT_NE(diagram->FindComponent("ROOM"), nullptr);
    EXPECT_EQ(diagram->FindComponent("ROOM")->GetPosition(), draggedAt);
    EXPECT_EQ(links(), allLinks);
    Screenshot(KvQtWidget(frame)->window(), "kelvor2_network_reopened");

    CloseProgram();
}
