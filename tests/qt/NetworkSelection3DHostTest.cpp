// The network window's selection seen in the OpenGL 3D model window on the screen: with a result
// shown, a click on the network's own subsystem fills the floor red (the result's error colours),
// a click on another subsystem takes the floor's mark away, and the subsystem picker's choice
// marks the floor on its default colour. Each step saves a screenshot.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cmath>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/HSEAProject.h"
#include "app/RegOptions.h"
#include "app/SubsystemChoices.h"
#include "app/dialogs/DlgSelectSubsystem.h"
#include "platform/base/Shell.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "views/3DModelDoc.h"
#include "views/3DModelFrame.h"
#include "views/3DModelView.h"
#include "views/NetworkDoc.h"
#include "views/NetworkFrame.h"
#include "views/NetworkView.h"
#include "views/data/HSEANetwork.h"
#include "views/data/NetworkDiagram.h"

using namespace kvqttest;

namespace {

// The GL widget over the view's client area.
QWidget* GlWidgetOf_NetworkSelection3D(CWnd* view) {
    QWidget* client = KvQtClientWidget(view);
    if (!client) return nullptr;
    for (QWidget* w : client->findChildren<QWidget*>())
        if (w->inherits("QOpenGLWidget")) return w;
    return nullptr;
}

}  // namespace

TEST(QtNetworkSelection3DHost, TheNetworksSelectionIsColouredInThe3DWindow) {
    SetAutoCheckSetting(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    CMainFrame* frame = StartProgram();
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();

    // The example project with a Hybrid SEA model and a result of 1 W at the floor.
    COrvaneDoc* doc = NewExampleProject((dir.path() + "/Deck.orv").toStdString());
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    ASSERT_NE(project, nullptr);
    CMElementList list;
    list.Add(project->GetASEAModelData(FALSE));
    CHSEAModelData* model = project->CreateMergedModel(&list, FALSE);
    ASSERT_NE(model, nullptr);
    CHSEAResultData* result = project->Create1WResult(model, "FLOOR", FALSE, TRUE, FALSE, FALSE);
    ASSERT_NE(result, nullptr);

    // The OpenGL window in the top right quarter, the network of the floor in the left half.
    frame->SendMessage(WM_COMMAND, kCmdOpenModelView);
    CFrameWnd* glFrame = theApp.GetModelViewFrame();
    ASSERT_NE(glFrame, nullptr);
    auto* glDoc = dynamic_cast<C3DModelDoc*>(glFrame->GetActiveDocument());
    auto* glView = dynamic_cast<C3DModelView*>(dynamic_cast<C3DModelFrameBase*>(glFrame)->GetSplitter().GetPane(0, 1));
    ASSERT_TRUE(glDoc && glView);
    glView->m_bShowAxes = 0;

    CHSEANetwork* network = project->AddNetwork("FLOOR");
    ASSERT_NE(network, nullptr);
    auto* netFrame = dynamic_cast<CNetworkFrame*>(doc->OpenNetworkView(network));
    ASSERT_NE(netFrame, nullptr);
    CNetworkDoc* netDoc = netFrame->GetNetworkDocument();
    netDoc->AddSubsystem("WALL", FALSE);
    netDoc->AddSubsystem("ROOM", FALSE);
    CNetworkDiagram* diagram = network->GetDiagram();
    diagram->FindComponent("WALL")->MoveTo(60, 180);
    diagram->FindComponent("ROOM")->MoveTo(220, 120);
    diagram->UpdateLinks();
    netFrame->SendMessage(kMsgNetworkDataChanged, reinterpret_cast<WPARAM>(static_cast<CObject*>(result)), 0);
    netFrame->OnDataSwitched();
    ASSERT_EQ(netDoc->GetCurrentData(), result);
    CRect client;
    netFrame->GetParent()->GetClientRect(&client);
    netFrame->MoveWindow(0, 0, client.Width() / 2, client.Height());
    Settle();

    QWidget* glWidget = GlWidgetOf_NetworkSelection3D(glView);
    ASSERT_NE(glWidget, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return glWidget->isVisible(); }));
    glView->Invalidate();
    Settle();
    // A point inside the floor: (0.5, 0.5, 0) seen from z = 3 with a 60 degree field of view.
    CRect rc;
    glView->GetClientRect(&rc);
    const double scale = rc.Height() / 2.0 / std::tan(M_PI / 6.0) / 3.0;
    const QPoint inFloor(static_cast<int>(rc.Width() / 2 + 0.5 * scale), static_cast<int>(rc.Height() / 2 - 0.5 * scale));
    QImage img = Screenshot(top, "kelvor2_network_3d_unmarked");
    const QRgb unmarked = PixelAt(img, top, glWidget, inFloor);
    EXPECT_FALSE(Near(unmarked, QColor(51, 128, 204))) << "the unmarked floor shows the background: " << Hex(unmarked);
    EXPECT_LT(std::abs(qRed(unmarked) - qBlue(unmarked)), 30) << "the unmarked floor is grey: " << Hex(unmarked);

    // A click on a symbol of the network window, as a user makes it.
    QWidget* netClient = KvQtClientWidget(netDoc->GetNetworkView());
    ASSERT_NE(netClient, nullptr);
    auto clickSymbol = [&](const char* name) {
        const CPoint p = diagram->FindComponent(name)->GetBounds().CenterPoint();
        QTest::mouseClick(netClient, Qt::LeftButton, Qt::NoModifier, QPoint(p.x, p.y));
        Settle();
        EXPECT_EQ(netDoc->GetCurrentSubsystem(), name);
    };

    // The network's own subsystem is red in the 3D window.
    clickSymbol("FLOOR");
    img = Screenshot(top, "kelvor2_network_3d_floor_error_colour");
    QRgb c = PixelAt(img, top, glWidget, inFloor);
    EXPECT_TRUE(Near(c, QColor(255, 0, 0), 60)) << "the floor in the network's own colour: " << Hex(c);

    // Another subsystem chosen: the floor's mark goes.
    clickSymbol("WALL");
    img = Screenshot(top, "kelvor2_network_3d_wall_selected");
    c = PixelAt(img, top, glWidget, inFloor);
    EXPECT_EQ(c, unmarked) << "the floor unmarked again: " << Hex(c);

    // The subsystem picker's choice, made in its drop-down list: the floor marked on the default
    // plate colour (yellow).
    CDlgSelectSubsystem picker(project, kPickAllSubsystems, frame);
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(WaitUntil([&] { return KvQtWidget(&picker) && KvQtWidget(&picker)->isVisible(); }));
        Settle();
        auto* combo = qobject_cast<QComboBox*>(KvQtWidget(picker.GetDlgItem(CDlgSelectSubsystem::IDC_SUBSYSTEM)));
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText("FLOOR");
        ASSERT_GE(index, 0);
        combo->showPopup();
        ASSERT_TRUE(WaitUntil([&] { return combo->view()->isVisible(); }));
        QAbstractItemView* popup = combo->view();
        QTest::mouseClick(popup->viewport(), Qt::LeftButton, Qt::NoModifier,
                          popup->visualRect(popup->model()->index(index, 0)).center());
        Settle();
        QImage shot = Screenshot(top, "kelvor2_picker_3d_floor_marked");
        const QRgb floor = PixelAt(shot, top, glWidget, inFloor);
        EXPECT_GT(qRed(floor), 150) << Hex(floor);
        EXPECT_GT(qGreen(floor), 150) << Hex(floor);
        EXPECT_LT(qBlue(floor), 60) << Hex(floor);
        picker.EndDialog(IDCANCEL);
    });
    picker.DoModal();
    EXPECT_EQ(glDoc->FindSubsystemNode("FLOOR")->m_bMarked, 1);

    // The 3D window goes before the program ends, so the tool bars are saved as a start shows them.
    glFrame->SendMessage(WM_CLOSE);
    Settle();
    EXPECT_EQ(theApp.GetModelViewFrame(), nullptr);
    doc->SetModifiedFlag(FALSE);
    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    AfxSetShellOpenHandler(previousShell);
}
