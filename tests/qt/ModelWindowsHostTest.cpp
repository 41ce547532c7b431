// The two 3D model windows on the screen: the OpenGL window of the example model (an unmarked
// plate is filled grey from the first frame, a marked one yellow, the cavity shows its outline and
// is filled once marked) and the picking window of the same model made a model of the XML model
// file (cavities seen through at transparency 0.4 over the plates, "Plates" unchecked hides the
// plates, the name of the plate under a resting mouse, Escape clearing highlights, two items
// selected with Ctrl). Both draw with OpenGL into GL widgets. Each step saves a screenshot.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include <cmath>
#include <filesystem>

#include "ProgramStart.h"
#include "QtTestSupport.h"
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "core/SubsystemTable.h"
#include "import/ModelData.h"
#include "import/ModelFace.h"
#include "import/ModelMaterial.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "pickview/csCamera.h"
#include "pickview/opPickVex.h"
#include "pickview/opVex.h"
#include "platform/base/Shell.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/TreeCtrl.h"
#include "solver/ASEAModelData.h"
#include "support/ScriptedHost.h"
#include "views/3DModelDoc.h"
#include "views/3DModelFrame.h"
#include "views/3DModelView.h"
#include "views/3DModelView2.h"

using namespace kvqttest;
namespace fs = std::filesystem;

namespace {

std::string MakeProject(const std::string& dir) {
    CPresetModelSource source;
    source.strPath = (std::string(KV_SOURCE_DIR) + "/examples/two_plates_room.ntf").c_str();
    CAppSystemContext::Get().SetPresetModelSource(source);
    theApp.SetProjectName("Room");
    theApp.SetProjectDir(dir.c_str());
    std::string path;
    {
        CQuietRequest quiet;
        auto* doc = new COrvaneDoc;
        if (doc->OnNewDocument() && doc->OnSaveDocument(doc->GetPathName())) path = doc->GetPathName().str();
        doc->OnCloseDocument();
    }
    CAppSystemContext::Get().ClearPresetModelSource();
    theApp.SetProjectName("");
    return path;
}

// The model made a model of the XML model file: a polygon facet per face, a green plate cross
// section and a blue fluid.
void MakePickingModel(CModelData* model, const std::string& path) {
    CScriptedHost host;  // the XML writer lists what it leaves out
    host.AnswerMessageBox("cannot hold", IDOK);
    CModelSubsystemSet* set = model->GetSubsystemSet(FALSE);
    for (int i = 0; i < set->GetFaceCount(); ++i) {
        CModelFace* face = set->GetFace(i);
        auto* facet = new CModelFacet(face->GetID(), CModelFacet::typePolygon);
        facet->GetNodeIDs() = face->GetNodeIDs();
        set->AddFacet(facet);
        face->GetFacetIDs() = {face->GetID()};
    }
    auto* xs = dynamic_cast<CModelUniformPlateXSection*>(model->GetXSectionSet(FALSE)->FindByName("Steel 2mm"));
    xs->m_fRed = 0.0f, xs->m_fGreen = 0.8f, xs->m_fBlue = 0.0f;
    auto* air = dynamic_cast<CModelFluid*>(model->GetMaterialSet(FALSE)->FindByName("Air"));
    air->m_fRed = 0.2f, air->m_fGreen = 0.4f, air->m_fBlue = 1.0f;
    ASSERT_TRUE(model->WriteXmlFile(path.c_str()));
    ASSERT_TRUE(model->ReadModelFile(path.c_str()));
    ASSERT_EQ(model->GetFileType(), 1);
}

template <class T>
T* Pane(CFrameWnd* frame, int col) {
    auto* f = dynamic_cast<C3DModelFrameBase*>(frame);
    return f ? dynamic_cast<T*>(f->GetSplitter().GetPane(0, col)) : nullptr;
}

// The GL widget over the view's client area.
QWidget* GlWidgetOf(CWnd* view) {
    QWidget* client = KvQtClientWidget(view);
    if (!client) return nullptr;
    for (QWidget* w : client->findChildren<QWidget*>())
        if (w->inherits("QOpenGLWidget")) return w;
    return nullptr;
}

template <class Tree>
HTREEITEM Item(Tree* tree, const char* name) {
    return tree->GetElementItem(tree->GetDocument()->GetRoot()->FindByName(name, -1, TRUE));
}

} // namespace

TEST(QtModelWindowsHost, BothModelWindowsDrawWithOpenGL) {
    SetAutoCheckSetting(0);
    std::string dir = (fs::temp_directory_path() / "kvqtmodel-XXXXXX").string();
    ASSERT_NE(nullptr, ::mkdtemp(dir.data()));
    auto previousShell = AfxSetShellOpenHandler([](const CString&) { return TRUE; });
    const std::string path = MakeProject(dir);
    ASSERT_FALSE(path.empty());

    CMainFrame* frame = StartProgram(path);
    ASSERT_NE(frame, nullptr);
    QWidget* top = KvQtWidget(frame)->window();
    auto* doc = dynamic_cast<COrvaneDoc*>(theApp.GetMainDocument());
    ASSERT_NE(doc, nullptr);

    // ---- the OpenGL window, opened by the main frame's command.
    frame->SendMessage(WM_COMMAND, kCmdOpenModelView);
    CFrameWnd* glFrame = theApp.GetModelViewFrame();
    ASSERT_NE(glFrame, nullptr);
    auto* glDoc = dynamic_cast<C3DModelDoc*>(glFrame->GetActiveDocument());
    auto* glView = Pane<C3DModelView>(glFrame, 1);
    ASSERT_NE(glView, nullptr);
    glView->m_bShowAxes = 0;
    Settle();
    QWidget* glWidget = GlWidgetOf(glView);
    ASSERT_NE(glWidget, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return glWidget->isVisible(); }));
    glView->Invalidate();
    Settle();
    // A point inside the floor: (0.5, 0.5, 0) seen from z = 3 with a 60 degree field of view.
    CRect rc;
    glView->GetClientRect(&rc);
    const double scale = rc.Height() / 2.0 / std::tan(M_PI / 6.0) / 3.0;
    const QPoint inFloor(static_cast<int>(rc.Width() / 2 + 0.5 * scale), static_cast<int>(rc.Height() / 2 - 0.5 * scale));
    // The room's top (z = 1, nearer the eye) reaches past the floor: x = 1.2 lies on it only.
    const QPoint inRoomOnly(static_cast<int>(rc.Width() / 2 + 1.2 * scale), static_cast<int>(rc.Height() / 2 - 0.5 * scale));
    QImage img = Screenshot(top, "kelvor2_3d_model_unmarked");
    const QColor background(51, 128, 204);
    // An unmarked plate is filled grey, never in the background's colour.
    QRgb c = PixelAt(img, top, glWidget, inFloor);
    EXPECT_FALSE(Near(c, background)) << "unmarked plate inside its outline: " << Hex(c);
    EXPECT_LT(std::abs(qRed(c) - qBlue(c)), 30) << Hex(c);
    EXPECT_GT(qGray(c), 100) << Hex(c);
    // The unmarked room is seen through: its outline only.
    c = PixelAt(img, top, glWidget, inRoomOnly);
    EXPECT_TRUE(Near(c, background)) << "inside the unmarked cavity: " << Hex(c);
    // Outlines in the line colour (black) from the first frame: the floor's far edge (y = 1 at
    // z = 0) and the room's (y = 1 at z = 1, a third larger seen from z = 3).
    auto darkAlong = [&](const QImage& shot, double dDepthScale) {
        int dark = 0;
        for (double x = 0.2; x <= 0.8; x += 0.1) {
            const QPoint onEdge(static_cast<int>(rc.Width() / 2 + x * scale * dDepthScale),
                                static_cast<int>(rc.Height() / 2 - 1.0 * scale * dDepthScale));
            bool found = false;
            for (int dy = -2; dy <= 2 && !found; ++dy)
                found = qGray(PixelAt(shot, top, glWidget, onEdge + QPoint(0, dy))) < 40;
            dark += found ? 1 : 0;
        }
        return dark;
    };
    EXPECT_GE(darkAlong(img, 1.0), 5) << "the unmarked floor's outline is not drawn";
    EXPECT_GE(darkAlong(img, 1.5), 5) << "the unmarked room's outline is not drawn";

    CHSEASubsystemTable names;
    names.Add("FLOOR");
    glDoc->SelectSubsystems(&names);
    Settle();
    img = Screenshot(top, "kelvor2_3d_model_floor_marked");
    c = PixelAt(img, top, glWidget, inFloor);
    EXPECT_GT(qRed(c), 150) << Hex(c);
    EXPECT_GT(qGreen(c), 150) << Hex(c);
    EXPECT_LT(qBlue(c), 60) << Hex(c);
    // The room marked: filled in the cavity colour.
    names.RemoveAll();
    names.Add("ROOM");
    glDoc->SelectSubsystems(&names);
    Settle();
    img = Screenshot(top, "kelvor2_3d_model_room_marked");
    c = PixelAt(img, top, glWidget, inRoomOnly);
    EXPECT_FALSE(Near(c, background)) << "inside the marked cavity: " << Hex(c);
    glFrame->SendMessage(WM_CLOSE);
    Settle();
    EXPECT_EQ(theApp.GetModelViewFrame(), nullptr);

    // ---- the picking window of the model read from its XML model file.
    MakePickingModel(doc->GetProject()->GetModelData(FALSE), dir + "/room.xml");
    frame->SendMessage(WM_COMMAND, kCmdOpenModelView);
    CFrameWnd* pickFrame = theApp.GetModelView2Frame();
    ASSERT_NE(pickFrame, nullptr);
    auto* pickDoc = dynamic_cast<C3DModelDoc2*>(pickFrame->GetActiveDocument());
    auto* tree = Pane<C3DModelTreeView2>(pickFrame, 0);
    auto* view = Pane<C3DModelView2>(pickFrame, 1);
    ASSERT_TRUE(pickDoc && tree && view);
    Settle();
    QWidget* pickWidget = GlWidgetOf(view);
    ASSERT_NE(pickWidget, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return pickWidget->isVisible(); }));
    view->PaintNow(1);
    Settle();
    view->GetClientRect(&rc);
    const QPoint centre(rc.Width() / 2, rc.Height() / 2);
    img = Screenshot(top, "kelvor2_3d_model2_cavities");
    const QRgb withCavity = PixelAt(img, top, pickWidget, centre);
    EXPECT_GT(DistinctColours(img), 3);

    CTreeCtrl& tc = tree->GetTreeCtrl();
    kv_ui::TreeUserCheck(&tc, Item(tree, "Acoustic Cavities"), false);
    Settle();
    img = Screenshot(top, "kelvor2_3d_model2_plates");
    const QRgb plateOnly = PixelAt(img, top, pickWidget, centre);
    EXPECT_GT(qGreen(plateOnly), qRed(plateOnly) + 60) << Hex(plateOnly);
    EXPECT_GT(qGreen(plateOnly), qBlue(plateOnly) + 60) << Hex(plateOnly);
    // The cavity at transparency 0.4 over the plate: bluer than the plate, and the plate's green
    // still shows through.
    EXPECT_GT(qBlue(withCavity), qBlue(plateOnly) + 40) << Hex(withCavity) << " over " << Hex(plateOnly);
    EXPECT_GT(qGreen(withCavity), 40) << Hex(withCavity);
    EXPECT_FALSE(Near(withCavity, QColor(255, 255, 255))) << Hex(withCavity);

    // The mouse resting 800 ms over the floor shows its name.
    QWidget* client = KvQtClientWidget(view);
    QTest::mouseMove(client, centre);
    QTest::qWait(30);
    QTest::mouseMove(client, centre + QPoint(1, 0));
    ASSERT_TRUE(WaitUntil([&] { return view->GetDataTip().IsShown(); }, 3000));
    EXPECT_EQ(view->GetDataTip().GetTip(), "FLOOR");
    Settle();
    Screenshot(top, "kelvor2_3d_model2_tip");

    // "Plates" unchecked: the plates go, their items keep their checks.
    kv_ui::TreeUserCheck(&tc, Item(tree, "Plates"), false);
    Settle();
    img = Screenshot(top, "kelvor2_3d_model2_no_plates");
    EXPECT_TRUE(Near(PixelAt(img, top, pickWidget, centre), QColor(255, 255, 255))) << Hex(PixelAt(img, top, pickWidget, centre));
    EXPECT_TRUE(tc.GetCheck(Item(tree, "FLOOR")));
    kv_ui::TreeUserCheck(&tc, Item(tree, "Plates"), true);
    Settle();
    img = Screenshot(top, "kelvor2_3d_model2_plates_again");
    EXPECT_TRUE(Near(PixelAt(img, top, pickWidget, centre), QColor(0, 255, 0), 60)) << Hex(PixelAt(img, top, pickWidget, centre));

    // A picked plate is highlighted until Escape.
    csShape* picked = view->GetViewer()->Pick(centre.x(), view->GetClientHeight() - centre.y(), nullptr);
    ASSERT_NE(picked, nullptr);
    view->PaintNow(1);
    Settle();
    img = Screenshot(top, "kelvor2_3d_model2_picked");
    EXPECT_GT(qRed(PixelAt(img, top, pickWidget, centre)), qGreen(PixelAt(img, top, pickWidget, centre)));
    client->setFocus();
    QTest::keyClick(client, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(view->GetViewer()->GetPicker()->GetHighlight(0), nullptr);

    // Two subsystem items clicked, the second with Ctrl: both red.
    kv_ui::TreeUserCheck(&tc, Item(tree, "Acoustic Cavities"), true);
    Settle();
    auto* treeWidget = qobject_cast<QTreeWidget*>(KvQtWidget(tree));
    ASSERT_NE(treeWidget, nullptr);
    auto clickItem = [&](const char* text, bool ctrl) {
        QList<QTreeWidgetItem*> found = treeWidget->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1) << text;
        QRect r = treeWidget->visualItemRect(found[0]);
        treeWidget->setFocus();
        if (ctrl) QTest::keyPress(treeWidget, Qt::Key_Control);
        QTest::mouseClick(treeWidget->viewport(), Qt::LeftButton, ctrl ? Qt::ControlModifier : Qt::NoModifier,
                          QPoint(r.center().x(), r.center().y()));
        if (ctrl) QTest::keyRelease(treeWidget, Qt::Key_Control);
        Settle();
    };
    clickItem("FLOOR", false);
    clickItem("WALL", true);
    EXPECT_EQ(pickDoc->FindSubsystemNode("FLOOR")->GetFillColor()[0], 1.0f);
    EXPECT_EQ(pickDoc->FindSubsystemNode("WALL")->GetFillColor()[0], 1.0f);
    EXPECT_NE(pickDoc->FindSubsystemNode("ROOM")->GetFillColor()[0], 1.0f);
    img = Screenshot(top, "kelvor2_3d_model2_two_selected");
    // The red floor under the room's blue.
    c = PixelAt(img, top, pickWidget, centre);
    EXPECT_GT(qRed(c), qGreen(c) + 40) << Hex(c);
    EXPECT_GT(qBlue(c), 60) << Hex(c);

    frame->PostMessage(WM_CLOSE);
    EXPECT_EQ(theApp.Run(), 0);
    AfxSetShellOpenHandler(previousShell);
    std::error_code ec;
    fs::remove_all(dir, ec);
}
