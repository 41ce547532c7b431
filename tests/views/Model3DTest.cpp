// The two 3D model windows: the scene builder's ids and structure, the documents' subsystem
// trees and selections, the trackball, the face drawings of the OpenGL view (bounded by the
// face's nodes), the lighting pages, and both windows opened from a project (headless), with
// their tree panes, check boxes, hover tip and highlights.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <tuple>

#include "views/ProgramFixture.h"
#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/MainFrm.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "app/RegOptions.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEATableData.h"
#include "core/SubsystemTable.h"
#include "import/ModelData.h"
#include "import/ModelFace.h"
#include "import/ModelMaterial.h"
#include "import/ModelNode.h"
#include "import/ModelSubsystem.h"
#include "import/ModelXSection.h"
#include "pickview/csCamera.h"
#include "solver/ASEAModelData.h"
#include "pickview/opPickVex.h"
#include "pickview/opVex.h"
#include "platform/base/Time.h"
#include "platform/com/OleObjectFactory.h"
#include "platform/gl/GLSurface.h"
#include "platform/gl/Wgl.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FlexGrid.h"
#include "platform/ui/MessageQueue.h"
#include "platform/ui/SliderCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiHost.h"
#include "support/ScriptedHost.h"
#include "views/3DModelDoc.h"
#include "views/3DModelFrame.h"
#include "views/3DModelScene.h"
#include "views/3DModelView.h"
#include "views/3DModelView2.h"
#include "views/HSEADataTableFrame.h"
#include "views/HSEADataTableView.h"
#include "views/ModelFaceDrawing.h"
#include "views/OpenGLView.h"

namespace {

namespace fs = std::filesystem;

// A model built in memory: nodes, facets, faces and subsystems.
struct Model {
    CModelData* p = new CModelData;
    CModelNodeSet* nodes;
    CModelSubsystemSet* subsystems;
    Model() {
        nodes = new CModelNodeSet(p);
        p->AddChild(nodes);
        subsystems = new CModelSubsystemSet(p);
        p->AddChild(subsystems);
    }
    ~Model() { p->ExternalRelease(); }
    void Node(int id, double x, double y, double z) { nodes->AddNode(new CModelNode(id, x, y, z)); }
    void Facet(int id, int type, std::vector<int> ids) {
        auto* f = new CModelFacet(id, type);
        f->GetNodeIDs() = std::move(ids);
        subsystems->AddFacet(f);
    }
    CModelFace* Face(int id, int shape, std::vector<int> facets, std::vector<int> nodeIds = {}) {
        auto* f = new CModelFace(id);
        f->SetShape(shape);
        f->GetFacetIDs() = std::move(facets);
        f->GetNodeIDs() = std::move(nodeIds);
        subsystems->AddFace(f);
        return f;
    }
    CModelSubsystem* Subsystem(const char* name, int type, std::vector<int> faces) {
        CModelSubsystem* s = type == 6 ? static_cast<CModelSubsystem*>(new CModelCavity(name, subsystems))
                                       : new CModelShell(name, subsystems, 12 + type);
        s->SetSubsystemType(type);
        s->GetFaceIDs() = std::move(faces);
        subsystems->AddChild(s);
        return s;
    }
};

// ---- scene builder ------------------------------------------------------------------------------

TEST(ModelScene, IdsNamesAndStructure) {
    CScriptedHost host;
    Model m;
    m.Node(1, 0, 0, 0);
    m.Node(2, 1, 0, 0);
    m.Node(3, 1, 1, 0);
    m.Node(4464, 0, 1, 0);
    m.Node(70000, 0.5, 0.5, 0);  // the same 16-bit number as node 4464
    m.Facet(1, 0, {1, 2, 3, 4464});
    m.Facet(0, 0, {1, 2, 70000});
    m.Facet(0, 1, {1, 2, 3, 4464, 70000});  // an odd strip: three triangles, none beyond its end
    m.Facet(2, 0, {1, 2, 99});                // a node that does not exist: refused
    m.Facet(65537, 2, {70000, 1, 2, 3});      // id 1 again in 16 bits: gets a free id
    m.Face(3, 1, {1});
    m.Face(65539, 1, {65537});  // id 3 again in 16 bits
    m.Face(4, 1, {2});          // its only facet was refused: no surface
    m.Face(5, 3, {1});
    m.Subsystem("Floor", 1, {3, 4});
    m.Subsystem("Cap", 3, {5});
    m.Subsystem("Room", 6, {65539});
    m.p->m_dOffsetX = 1, m.p->m_dOffsetY = 2, m.p->m_dOffsetZ = 3;

    auto* scene = new C3DModelScene;
    scene->ref();
    C3DModel* empty = scene->GetModel();
    empty->ref();
    CTv3DAxes* axes = scene->GetAxes();
    ASSERT_EQ(scene->BuildFromModel(m.p), 1);

    // The constructor's empty model was released; the transform holds the built one only.
    EXPECT_EQ(empty->getRefCount(), 1);
    empty->unref();
    ASSERT_EQ(scene->GetTransform()->getChildCount(), 1);
    EXPECT_EQ(scene->GetTransform()->getChild(0), scene->GetModel());
    EXPECT_NE(scene->GetModel(), empty);
    EXPECT_TRUE(scene->GetModel()->isOfType(CTv3DGroup::getClassType()));
    EXPECT_STREQ(scene->GetModel()->getType()->getName(), "C3DModel");
    // The offset moves the model, not the axes.
    EXPECT_EQ(scene->GetTransform()->getTranslation(), csVec3f(1, 2, 3));
    EXPECT_EQ(scene->getChild(0), axes);

    // Node 70000: vertex (4464 << 16) + 0x101 named "Vertex #4464" by the rule, unless node 4464
    // holds that id already, when it gets a free one: both keep their own vertex.
    CTv3DVertexSet* vertices = scene->GetModel()->GetVertexSet();
    const DWORD v4464 = scene->GetVertexID(4464), v70000 = scene->GetVertexID(70000);
    EXPECT_EQ(C3DModelScene::VertexIDOf(70000), (4464u << 16) + 0x101);
    EXPECT_EQ(v4464, (4464u << 16) + 0x101);
    EXPECT_NE(v70000, v4464);
    EXPECT_EQ(vertices->FindVertex(v70000)->GetName(), "Vertex #4464");
    EXPECT_EQ(vertices->FindVertex(v70000)->GetCenter(), csVec3f(0.5f, 0.5f, 0.0f));
    EXPECT_EQ(vertices->FindVertex(v4464)->GetCenter(), csVec3f(0.0f, 1.0f, 0.0f));
    Model alone;
    alone.Node(70000, 0, 0, 0);
    auto* scene2 = new C3DModelScene;
    scene2->ref();
    scene2->BuildFromModel(alone.p);
    EXPECT_EQ(scene2->GetVertexID(70000), (4464u << 16) + 0x101);
    EXPECT_EQ(scene2->GetModel()->GetVertexSet()->FindVertex((4464u << 16) + 0x101)->GetName(), "Vertex #4464");
    scene2->unref();

    // Facets of id 0 get (n << 16) + 0x21 from n = 1 on, skipping ids in use (facet 1 holds n = 1).
    CTv3DFacetSet* facets = scene->GetModel()->GetFacetSet();
    EXPECT_EQ(scene->GetFacetID(1), 0x10021u);
    EXPECT_NE(facets->FindFacet(0x20021u), nullptr);
    EXPECT_NE(facets->FindFacet(0x30021u), nullptr);
    EXPECT_EQ(facets->FindFacet(0x30021u)->Triangles().size(), 9u);
    EXPECT_EQ(scene->GetFacetID(2), 0u);
    EXPECT_EQ(scene->GetFacetID(65537), 0x40021u);
    EXPECT_EQ(facets->GetCount(), 4);

    // Surfaces: "Face 3" at (3 << 16) + 0x32; face 65539 has its own; face 4 has none.
    CTv3DSurfaceSet* surfaces = scene->GetModel()->GetSurfaceSet();
    CTv3DSurface* face3 = surfaces->FindSurface(scene->GetSurfaceID(3));
    ASSERT_NE(face3, nullptr);
    EXPECT_EQ(face3->GetID(), (3u << 16) + 0x32);
    EXPECT_EQ(face3->GetName(), "Face 3");
    EXPECT_TRUE(face3->GetBody()->IsShown());
    EXPECT_TRUE(face3->GetFrame()->IsShown());
    EXPECT_FALSE(face3->GetMarks()->IsShown());
    EXPECT_EQ(face3->GetFrameSize(), 1.0f);
    const DWORD s65539 = scene->GetSurfaceID(65539);
    EXPECT_NE(s65539, 0u);
    EXPECT_NE(s65539, face3->GetID());
    EXPECT_EQ(surfaces->FindSurface(s65539)->GetName(), "Face 3");
    EXPECT_EQ(scene->GetSurfaceID(4), 0u);
    EXPECT_THROW(surfaces->GetSurface(C3DModelScene::SurfaceIDOf(4)), CTvException);

    // Groups: the flat plate, then the cavity; the cap has surfaces but no group.
    CTv3DModelGroup* groups = scene->GetModel()->GetModelGroup();
    ASSERT_EQ(groups->getChildCount(), 2);
    EXPECT_STREQ(groups->getChild(0)->getName(), "Floor");
    EXPECT_STREQ(groups->getChild(1)->getName(), "Room");
    EXPECT_EQ(static_cast<csGroup*>(groups->getChild(0))->getChildCount(), 1);  // face 4 adds nothing
    EXPECT_NE(surfaces->FindSurface(scene->GetSurfaceID(5)), nullptr);
    EXPECT_TRUE(host.MessageBoxes().empty());
    scene->unref();
}

TEST(ModelScene, FullSetShowsTheMessageAndRefuses) {
    CScriptedHost host;
    auto* model = new C3DModel;
    model->ref();
    CTv3DFacetSet* facets = model->GetFacetSet();
    // A set whose every number is taken: the message, then code 1.
    class Full : public CTv3DIdTable {
    public:
        Full() : CTv3DIdTable(kTvFacetKind) {
            for (DWORD n = 1; n <= 65534; ++n) m_used[(n << 16) + kTvFacetKind] = 0;
        }
    } full;
    host.AnswerMessageBox("Too Many Objects. (>0xFFFF)", IDOK);
    try {
        full.NewID();
        ADD_FAILURE() << "no exception";
    } catch (const CTvException& e) {
        EXPECT_EQ(e.GetCode(), 1);
    }
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
    EXPECT_EQ(facets->GetCount(), 0);
    model->unref();
}

// ---- trackball ----------------------------------------------------------------------------------

TEST(Trackball, IdentityAndRenormalisation) {
    C3DTrackball ball;
    double q[4] = {1, 2, 3, 4};
    ball.Trackball(q, 0.3, -0.2, 0.3, -0.2);
    EXPECT_EQ(q[0], 0.0);
    EXPECT_EQ(q[1], 0.0);
    EXPECT_EQ(q[2], 0.0);
    EXPECT_EQ(q[3], 1.0);

    // A drag to the right turns about the axis p2 x p1, -y.
    ball.Trackball(q, 0.0, 0.0, 0.2, 0.0);
    EXPECT_NEAR(q[0], 0.0, 1e-12);
    EXPECT_LT(q[1], 0.0);
    EXPECT_NEAR(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3], 1.0, 1e-12);

    // The 98th addition divides by the sum of the squares (not its root).
    C3DTrackball::ResetAddCount();
    const double id[4] = {0, 0, 0, 1}, two[4] = {0, 0, 0, 2};
    double r[4];
    for (int i = 0; i < 97; ++i) ball.AddQuats(id, two, r);
    EXPECT_EQ(r[3], 2.0);
    ball.AddQuats(id, two, r);
    EXPECT_EQ(r[3], 0.5);
    EXPECT_EQ(C3DTrackball::GetAddCount(), 0);

    double m[16];
    ball.BuildRotMatrix(m, id);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], (i % 5 == 0) ? 1.0 : 0.0) << i;
}

// ---- face drawings --------------------------------------------------------------------------------

std::vector<size_t> Sizes(const std::vector<CFacePrimitive>& prims, CFacePrimitive::Kind kind) {
    std::vector<size_t> s;
    for (const auto& p : prims)
        if (p.kind == kind) s.push_back(p.vertices.size());
    return s;
}

TEST(FaceDrawing, ShapesAndBounds) {
    Model m;
    for (int i = 1; i <= 800; ++i) m.Node(i, std::cos(i * 0.1), std::sin(i * 0.1), i * 0.01);
    auto nodes = [](int from, int count) {
        std::vector<int> v;
        for (int i = 0; i < count; ++i) v.push_back(from + i);
        return v;
    };
    struct Case {
        const char* name;
        int shape, count, rings;
        std::array<int, 3> corners;
        std::vector<size_t> polygons, strips, fans, loops, lineStrips;
    } cases[] = {
        {"flat plate of 600 nodes: its first 500", 1, 600, 1, {0, 1, 2}, {500}, {}, {}, {500}, {}},
        {"cap of 3 rings of 8 and an apex", 3, 25, 3, {0, 0, 0}, {}, {18, 18}, {10}, {8, 8}, {}},
        {"cap of 3 rings of 260: bands cut to 500", 3, 781, 3, {0, 0, 0}, {}, {500, 500}, {262}, {260, 260}, {}},
        {"cap without rings", 3, 25, 0, {0, 0, 0}, {}, {}, {}, {}, {}},
        {"cap with more rings than nodes", 3, 5, 9, {0, 0, 0}, {}, {}, {}, {}, {}},
        {"closed cylinder of 9 nodes", 4, 9, 1, {0, 0, 0}, {}, {8}, {}, {}, {4, 4}},
        {"open cylinder", 2, 12, 1, {2, 6, 8}, {5, 4, 4, 5}, {}, {}, {12}, {}},
        {"open cylinder with corners outside the face", 2, 12, 1, {2, 40, 90}, {}, {}, {}, {12}, {}},
        {"open cylinder with negative corners", 2, 12, 1, {-5, -2, -1}, {}, {}, {}, {12}, {}},
        {"face of no shape", 7, 12, 1, {0, 1, 2}, {}, {}, {}, {}, {}},
        {"face of no shell keyword (a cavity's side): flat", -1, 4, 0, {0, 0, 0}, {4}, {}, {}, {4}, {}},
    };
    for (const Case& c : cases) {
        CModelFace* f = m.Face(1, c.shape, {}, nodes(1, c.count));
        f->SetNumberOfRings(c.rings);
        f->SetCornerIndices(c.corners[0], c.corners[1], c.corners[2]);
        auto prims = PlanFaceDrawing(*f, m.nodes, true);
        EXPECT_EQ(Sizes(prims, CFacePrimitive::polygon), c.polygons) << c.name;
        EXPECT_EQ(Sizes(prims, CFacePrimitive::strip), c.strips) << c.name;
        EXPECT_EQ(Sizes(prims, CFacePrimitive::fan), c.fans) << c.name;
        EXPECT_EQ(Sizes(prims, CFacePrimitive::lineLoop), c.loops) << c.name;
        EXPECT_EQ(Sizes(prims, CFacePrimitive::lineStrip), c.lineStrips) << c.name;
        // Without a fill only the outlines are drawn.
        for (const auto& p : PlanFaceDrawing(*f, m.nodes, false)) EXPECT_FALSE(p.fill) << c.name;
    }
    // The open cylinder's first polygon: v0 .. v(c0 + 1), then the last vertex.
    CModelFace* f = m.Face(2, 2, {}, nodes(1, 12));
    f->SetCornerIndices(2, 6, 8);
    auto prims = PlanFaceDrawing(*f, m.nodes, true);
    ASSERT_FALSE(prims.empty());
    EXPECT_EQ(prims[0].vertices.back()[2], 0.12);
    // A node id without a node is drawn at the origin.
    CModelFace* g = m.Face(3, 1, {}, {1, 2, 9999});
    auto flat = PlanFaceDrawing(*g, m.nodes, true);
    EXPECT_EQ(flat[0].vertices[2], (std::array<double, 3>{0, 0, 0}));
}

// Strips: the triangles of every three following vertices; an odd count has no half triangle
// at its end (three vertices make one triangle, none reaching a fourth vertex).
TEST(FaceDrawing, StripTrianglesStayWithinTheVertices) {
    for (int count : {0, 2, 3, 4, 5, 6, 7}) {
        const std::vector<int> t = StripTriangles(count);
        EXPECT_EQ(static_cast<int>(t.size()), 3 * std::max(0, count - 2)) << count;
        for (int i : t) EXPECT_LT(i, count) << count;
    }
    EXPECT_EQ(StripTriangles(5), (std::vector<int>{0, 1, 2, 2, 1, 3, 2, 3, 4}));
}

// ---- the windows of a project -----------------------------------------------------------------

// The example model made a model of the XML model file: one polygon facet per face, colours for
// the plate cross section and the fluid, written and read back.
void MakePickingModel(CModelData* model, const std::string& path) {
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

class ModelWindows : public ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartWithExample("kv3d", "Room.orv"));
        ASSERT_NE(Doc(), nullptr);
    }
    void TearDown() override {
        EndProgram();
    }
    COrvaneDoc* Doc() const { return MainDoc(); }
    CModelData* ModelData() const { return Doc()->GetProject()->GetModelData(FALSE); }
    template <class T>
    static T* Pane(CFrameWnd* frame, int col) {
        auto* f = dynamic_cast<C3DModelFrameBase*>(frame);
        return f ? dynamic_cast<T*>(f->GetSplitter().GetPane(0, col)) : nullptr;
    }
    template <class Tree>
    static HTREEITEM Item(Tree* tree, const char* name) {
        C3DModelDocBase* doc = tree->GetDocument();
        CMElement* e = doc->GetRoot()->FindByName(name, -1, TRUE);
        return tree->GetElementItem(e);
    }
    static void Click(CMElementTreeView* tree, HTREEITEM item, UINT flags) {
        CRect rc;
        tree->GetTreeCtrl().GetItemRect(item, &rc, TRUE);
        tree->SendMessage(WM_LBUTTONDOWN, flags, MAKELPARAM(rc.left + 2, rc.top + rc.Height() / 2));
        AfxPumpMessages();
    }
};

TEST_F(ModelWindows, OpenGLWindowTreeMarksAndChecks) {
    CScriptedHost host;
    CFrameWnd* frame = Doc()->OpenModelView();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(theApp.GetModelViewFrame(), frame);
    EXPECT_EQ(Doc()->OpenModelView(), frame);  // once
    auto* doc = dynamic_cast<C3DModelDoc*>(frame->GetActiveDocument());
    ASSERT_NE(doc, nullptr);
    auto* tree = Pane<C3DModelTreeView>(frame, 0);
    auto* view = Pane<C3DModelView>(frame, 1);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(view, nullptr);

    // The frame lies in the top right quarter of the MDI client area.
    CRect client, rc;
    frame->GetParent()->GetClientRect(&client);
    frame->GetWindowRect(&rc);
    frame->GetParent()->ScreenToClient(&rc);
    EXPECT_EQ(rc, CRect(client.right - client.Width() / 2, 0, client.right, client.Height() / 2));

    // The tree in the model's order, every item checked and expanded; plates yellow, lines black.
    CTreeCtrl& tc = tree->GetTreeCtrl();
    ASSERT_EQ(doc->GetPlates()->GetChildCount(), 2);
    EXPECT_EQ(doc->GetPlates()->GetChild(0)->GetName(), "FLOOR");
    EXPECT_EQ(doc->GetPlates()->GetChild(0)->GetID(), 1);
    EXPECT_EQ(doc->GetCavities()->GetChild(0)->GetName(), "ROOM");
    for (const char* name : {"Model Subsystems", "Plates", "FLOOR", "WALL", "Acoustic Cavities", "ROOM"}) {
        HTREEITEM h = Item(tree, name);
        ASSERT_NE(h, nullptr) << name;
        EXPECT_TRUE(tc.GetCheck(h)) << name;
        int image = -1, selected = -1;
        tc.GetItemImage(h, image, selected);
        EXPECT_EQ(image, doc->GetRoot()->FindByName(name)->GetID()) << name;
    }
    auto* floor = doc->FindSubsystemNode("floor");
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->GetFillColor()[0], 1.0f);
    EXPECT_EQ(floor->GetFillColor()[2], 0.0f);
    EXPECT_EQ(floor->m_bMarked, 0);
    EXPECT_NE(view->GetDisplayList(), 0u);

    // SelectSubsystems marks exactly the names given; an empty table clears the marks.
    CHSEASubsystemTable names;
    names.Add("WALL");
    names.Add("NOWHERE");
    doc->SelectSubsystems(&names);
    EXPECT_EQ(floor->m_bMarked, 0);
    EXPECT_EQ(doc->FindSubsystemNode("WALL")->m_bMarked, 1);
    CHSEASubsystemTable none;
    doc->SelectSubsystems(&none);
    EXPECT_EQ(doc->FindSubsystemNode("WALL")->m_bMarked, 0);

    // Ctrl-clicking two subsystem items highlights both; the group item alone highlights nothing.
    Click(tree, Item(tree, "FLOOR"), 0);
    Click(tree, Item(tree, "ROOM"), MK_CONTROL);
    EXPECT_EQ(floor->m_bMarked, 1);
    EXPECT_EQ(doc->FindSubsystemNode("ROOM")->m_bMarked, 1);
    doc->SelectSubsystems(&none);
    Click(tree, Item(tree, "Plates"), 0);
    EXPECT_EQ(floor->m_bMarked, 0);

    // A click on a cell of the loss-factor table highlights the cell's two subsystems.
    auto* matrix = dynamic_cast<CHSEATableData*>(Doc()->GetProject()->GetASEAModelData(FALSE)->GetEtaMatrix(FALSE));
    ASSERT_NE(matrix, nullptr);
    auto* table = dynamic_cast<CHSEADataTableFrame*>(Doc()->OpenDataTable(matrix, 0));
    ASSERT_NE(table, nullptr);
    auto* grid = dynamic_cast<CHSEADataTableView*>(table->GetSplitter().GetPane(0, CHSEADataTableFrame::kColTable));
    ASSERT_NE(grid, nullptr);
    CHSEASubsystemTable cell;
    matrix->GetCellSubsystems(1, 2, 0, &cell);
    ASSERT_EQ(cell.GetCount(), 2);
    ASSERT_TRUE(AfxUserGridClick(&grid->GetGrid(), 1, 2));
    int nMarked = 0;
    for (const char* name : {"FLOOR", "WALL", "ROOM"}) {
        const bool bInCell = cell.GetName(0).Find(name) == 0 || cell.GetName(1).Find(name) == 0;
        EXPECT_EQ(doc->FindSubsystemNode(name)->m_bMarked, bInCell ? 1 : 0) << name;
        nMarked += doc->FindSubsystemNode(name)->m_bMarked;
    }
    EXPECT_EQ(nMarked, 2);
    table->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    doc->SelectSubsystems(&none);

    // Unchecking the cavity alone, then "Plates": the plates go, the cavity stays unchecked.
    auto* room = doc->FindSubsystemNode("ROOM");
    kv_ui::TreeUserCheck(&tc, Item(tree, "ROOM"), false);
    AfxPumpMessages();
    EXPECT_EQ(room->m_bShown, 0);
    kv_ui::TreeUserCheck(&tc, Item(tree, "Plates"), false);
    AfxPumpMessages();
    EXPECT_EQ(floor->m_bShown, 0);
    EXPECT_EQ(doc->FindSubsystemNode("WALL")->m_bShown, 0);
    EXPECT_FALSE(tc.GetCheck(Item(tree, "FLOOR")));
    EXPECT_FALSE(tc.GetCheck(Item(tree, "ROOM")));
    EXPECT_EQ(room->m_bShown, 0);
    EXPECT_TRUE(tc.GetCheck(Item(tree, "Acoustic Cavities")));
    kv_ui::TreeUserCheck(&tc, Item(tree, "Plates"), true);
    AfxPumpMessages();
    EXPECT_EQ(floor->m_bShown, 1);
    EXPECT_EQ(room->m_bShown, 0);

    // Closing the window clears the application's pointer.
    frame->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    EXPECT_EQ(theApp.GetModelViewFrame(), nullptr);
}

TEST_F(ModelWindows, OpenGLViewDrawsPlatesAndMarks) {
    CScriptedHost host;
    CFrameWnd* frame = Doc()->OpenModelView();
    ASSERT_NE(frame, nullptr);
    auto* doc = dynamic_cast<C3DModelDoc*>(frame->GetActiveDocument());
    auto* view = Pane<C3DModelView>(frame, 1);
    ASSERT_NE(view, nullptr);
    view->m_bShowAxes = 0;
    CRect rc;
    view->GetClientRect(&rc);
    // A point inside the floor (x, y in 0..1 at z = 0 seen from z = 3 with a 60 degree field).
    const double scale = rc.Height() / 2.0 / std::tan(M_PI / 6.0) / 3.0;
    const int x = static_cast<int>(rc.Width() / 2 + 0.5 * scale), y = static_cast<int>(rc.Height() / 2 + 0.5 * scale);
    auto pixel = [&] {
        view->SendMessage(WM_PAINT);
        CGLSurface* s = AfxGetGLSurface(view->GetGLDC());
        unsigned char px[4] = {0, 0, 0, 0};
        if (!s || !view->MakeCurrent()) return std::array<int, 3>{-1, -1, -1};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return std::array<int, 3>{px[0], px[1], px[2]};
    };
    // Unmarked: filled grey, not the background's blue.
    auto inside = pixel();
    EXPECT_NEAR(inside[0], inside[2], 3);
    EXPECT_NEAR(inside[1], inside[2], 3);
    EXPECT_GT(inside[0], 100);
    CHSEASubsystemTable names;
    names.Add("FLOOR");
    doc->SelectSubsystems(&names);
    auto filled = pixel();
    EXPECT_GT(filled[0], 120);
    EXPECT_GT(filled[1], 120);
    EXPECT_LT(filled[2], 60);
}

TEST_F(ModelWindows, OpenGLViewKeysMouseAndCommands) {
    CScriptedHost host;
    CFrameWnd* frame = Doc()->OpenModelView();
    auto* view = Pane<C3DModelView>(frame, 1);
    ASSERT_NE(view, nullptr);
    auto key = [&](UINT vk, bool shift) {
        AfxSetKeyState(VK_SHIFT, shift ? TRUE : FALSE);
        view->SendMessage(WM_KEYDOWN, vk, 1);
    };
    key(VK_UP, false);
    EXPECT_FLOAT_EQ(view->m_eye[2], 2.9f);
    EXPECT_FLOAT_EQ(view->m_center[2], -0.1f);
    key(VK_UP, true);
    EXPECT_EQ(view->m_nMouseMode, COpenGLView::modePan);
    EXPECT_FLOAT_EQ(view->m_eye[1], 0.1f);
    EXPECT_FLOAT_EQ(view->m_center[1], 0.1f);
    AfxSetKeyState(VK_SHIFT, FALSE);
    view->SendMessage(WM_KEYUP, VK_SHIFT, 0);
    EXPECT_EQ(view->m_nMouseMode, COpenGLView::modeRotate);
    view->SendMessage(WM_COMMAND, 2139);
    key(VK_DOWN, false);
    EXPECT_FLOAT_EQ(view->m_eye[1], 0.0f);
    EXPECT_FLOAT_EQ(view->m_eye[2], 2.9f);
    view->SendMessage(WM_COMMAND, 2110);
    EXPECT_FLOAT_EQ(view->m_eye[2], 3.0f);
    // A drag of no length: the identity increment, spinning, nothing turns.
    view->SendMessage(WM_COMMAND, 2138);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 80));
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 80));
    EXPECT_EQ(view->m_bSpinning, 1);
    EXPECT_EQ(view->m_increment[3], 1.0);
    view->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(140, 80));
    EXPECT_LT(view->m_increment[3], 1.0);
    // Held still after the drag, the model keeps turning frame by frame; the release stops it.
    view->SendMessage(WM_PAINT);
    const double turned = view->m_rotation[3];
    EXPECT_LT(turned, 1.0);
    view->SendMessage(WM_TIMER, 1, 0);
    view->SendMessage(WM_PAINT);
    EXPECT_LT(view->m_rotation[3], turned);
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(140, 80));
    EXPECT_EQ(view->m_bSpinning, 0);
    const double stopped = view->m_rotation[3];
    view->SendMessage(WM_PAINT);
    EXPECT_EQ(view->m_rotation[3], stopped);
    key(VK_HOME, false);
    EXPECT_EQ(view->m_rotation[3], 1.0);
    EXPECT_FLOAT_EQ(view->m_eye[2], 3.0f);
    // A double click on a subsystem item opens the data table of its model subsystem.
    auto* tree = Pane<C3DModelTreeView>(frame, 0);
    Click(tree, Item(tree, "WALL"), 0);
    kv_ui::TreeUserDoubleClick(&tree->GetTreeCtrl(), Item(tree, "WALL"));
    auto* wall = dynamic_cast<CHSEATableData*>(ModelData()->GetSubsystemSet(FALSE)->FindElementByName("WALL"));
    ASSERT_NE(wall, nullptr);
    EXPECT_NE(wall->GetViewWindow(), nullptr);
}

TEST_F(ModelWindows, PickingWindowColoursChecksTipAndHighlights) {
    CScriptedHost host;
    host.AnswerMessageBox("cannot hold", IDOK);  // what the XML model file leaves out
    MakePickingModel(ModelData(), m_home + "/room.xml");
    CFrameWnd* frame = Doc()->OpenModelView();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(theApp.GetModelView2Frame(), frame);
    EXPECT_EQ(theApp.GetModelViewFrame(), nullptr);
    auto* doc = dynamic_cast<C3DModelDoc2*>(frame->GetActiveDocument());
    auto* tree = Pane<C3DModelTreeView2>(frame, 0);
    auto* view = Pane<C3DModelView2>(frame, 1);
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetViewer(), nullptr);
    C3DModelScene* scene = doc->GetScene();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(view->GetViewer()->GetScene(), scene);
    // No element is current yet: a right click shows no menu.
    tree->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1));
    EXPECT_TRUE(host.PopupMenusShown().empty());

    // Plates in their cross section's colour, the cavity in its fluid's, every node marked.
    auto* floor = doc->FindSubsystemNode("FLOOR");
    auto* wall = doc->FindSubsystemNode("WALL");
    auto* room = doc->FindSubsystemNode("ROOM");
    ASSERT_TRUE(floor && wall && room);
    EXPECT_EQ(floor->GetFillColor()[1], 0.8f);
    EXPECT_EQ(room->GetFillColor()[2], 1.0f);
    EXPECT_EQ(floor->m_bMarked, 1);
    auto surface = [&](int face) { return scene->GetModel()->GetSurfaceSet()->FindSurface(scene->GetSurfaceID(face)); };
    ASSERT_NE(surface(1), nullptr);
    EXPECT_TRUE(surface(1)->GetBody()->IsShown());
    EXPECT_EQ(surface(1)->GetTransparency(), 0.0f);
    EXPECT_EQ(surface(3)->GetTransparency(), 0.4f);
    float rgb[3];
    surface(1)->GetBody()->GetColor(rgb, CTv3DShape::sideBack);
    EXPECT_EQ(rgb[1], 0.8f);

    // SelectSubsystems: only the named ones red; a second call gives the first ones their colour back.
    CHSEASubsystemTable names;
    names.Add("floor");
    doc->SelectSubsystems(&names);
    surface(1)->GetBody()->GetColor(rgb);
    EXPECT_EQ(rgb[0], 1.0f);
    EXPECT_EQ(rgb[1], 0.0f);
    surface(2)->GetBody()->GetColor(rgb);
    EXPECT_EQ(rgb[1], 0.8f);
    EXPECT_EQ(wall->m_bMarked, 1);
    CHSEASubsystemTable other;
    other.Add("WALL");
    doc->SelectSubsystems(&other);
    surface(1)->GetBody()->GetColor(rgb);
    EXPECT_EQ(rgb[0], 0.0f);
    EXPECT_EQ(rgb[1], 0.8f);
    // The network window's error colours: only the coloured subsystems stay shown, in their
    // colours.
    auto* target = dynamic_cast<INetworkSelectionTarget*>(frame->GetActiveDocument());
    ASSERT_NE(target, nullptr);
    target->ColorSubsystems({{"FLOOR", 1.0f, 0.0f, 1.0f}, {"NOWHERE", 1.0f, 0.0f, 0.0f}});
    surface(1)->GetBody()->GetColor(rgb);
    EXPECT_EQ(std::make_tuple(rgb[0], rgb[1], rgb[2]), std::make_tuple(1.0f, 0.0f, 1.0f));
    EXPECT_TRUE(surface(1)->GetBody()->IsShown());
    EXPECT_FALSE(surface(2)->GetBody()->IsShown());
    EXPECT_EQ(wall->m_bMarked, 0);
    doc->SelectSubsystems(&other);

    // The room's faces include the plates' (its shells list): with the cavities unchecked, the
    // plates stay; unchecking "Plates" then hides the plate surfaces while the plate items keep
    // their check marks.
    CTreeCtrl& tc = tree->GetTreeCtrl();
    kv_ui::TreeUserCheck(&tc, Item(tree, "Acoustic Cavities"), false);
    AfxPumpMessages();
    EXPECT_EQ(doc->m_bShowCavities, 0);
    EXPECT_FALSE(surface(3)->GetBody()->IsShown());
    EXPECT_TRUE(surface(1)->GetBody()->IsShown());
    EXPECT_EQ(surface(1)->GetTransparency(), 0.0f);
    EXPECT_TRUE(tc.GetCheck(Item(tree, "ROOM")));
    kv_ui::TreeUserCheck(&tc, Item(tree, "Plates"), false);
    AfxPumpMessages();
    EXPECT_EQ(doc->m_bShowPlates, 0);
    EXPECT_FALSE(surface(1)->GetBody()->IsShown());
    EXPECT_FALSE(surface(2)->GetFrame()->IsShown());
    EXPECT_TRUE(tc.GetCheck(Item(tree, "FLOOR")));
    EXPECT_EQ(floor->m_bShown, 1);
    kv_ui::TreeUserCheck(&tc, Item(tree, "Plates"), true);
    kv_ui::TreeUserCheck(&tc, Item(tree, "Acoustic Cavities"), true);
    AfxPumpMessages();
    EXPECT_TRUE(surface(1)->GetBody()->IsShown());
    EXPECT_TRUE(surface(3)->GetBody()->IsShown());
    // The cavity unchecked by itself is hidden.
    kv_ui::TreeUserCheck(&tc, Item(tree, "ROOM"), false);
    AfxPumpMessages();
    EXPECT_EQ(room->m_bShown, 0);
    EXPECT_FALSE(surface(3)->GetBody()->IsShown());
    kv_ui::TreeUserCheck(&tc, Item(tree, "ROOM"), true);
    AfxPumpMessages();

    // Hover: the mouse rests over the floor (seen from +z through the transparent top): its name.
    CRect rc;
    view->GetClientRect(&rc);
    view->GetDataTip().Hide();
    csHit hit;
    int hx = -1, hy = -1;
    for (int y = rc.Height() / 4; y < rc.Height() && hx < 0; y += 4)
        for (int x = rc.Width() / 4; x < rc.Width(); x += 4)
            if (view->GetViewer()->HitTest(x, view->GetClientHeight() - y, hit) &&
                hit.getShape()->isOfType(CTv3DSurfaceBody::getClassType())) {
                hx = x, hy = y;
                break;
            }
    ASSERT_GE(hx, 0);
    CPoint screen(hx, hy);
    view->ClientToScreen(&screen);
    AfxSetCursorPosState(screen.x, screen.y);
    view->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(hx, hy));
    view->SendMessage(WM_TIMER, C3DModelView2::kHoverTimer, 0);
    EXPECT_TRUE(view->GetDataTip().IsShown());
    const CString tip = view->GetDataTip().GetTip();
    EXPECT_TRUE(tip == "ROOM" || tip == "FLOOR" || tip == "WALL") << tip.GetString();
    // A timer while the mouse is elsewhere shows nothing new.
    view->GetDataTip().Hide();
    AfxSetCursorPosState(screen.x + 5, screen.y);
    view->SendMessage(WM_TIMER, C3DModelView2::kHoverTimer, 0);
    EXPECT_FALSE(view->GetDataTip().IsShown());

    // Escape removes every highlight.
    ASSERT_NE(view->GetViewer()->Pick(hx, view->GetClientHeight() - hy, nullptr), nullptr);
    EXPECT_NE(view->GetViewer()->GetPicker()->GetHighlight(0), nullptr);
    view->SendMessage(WM_KEYUP, VK_ESCAPE, 0);
    EXPECT_EQ(view->GetViewer()->GetPicker()->GetHighlight(0), nullptr);
    view->SendMessage(WM_KEYUP, VK_ESCAPE, 0);  // nothing to remove

    // Ctrl-clicking two subsystem items highlights both.
    CHSEASubsystemTable none;
    doc->SelectSubsystems(&none);
    Click(tree, Item(tree, "FLOOR"), 0);
    Click(tree, Item(tree, "WALL"), MK_CONTROL);
    surface(1)->GetBody()->GetColor(rgb);
    EXPECT_EQ(rgb[0], 1.0f);
    surface(2)->GetBody()->GetColor(rgb);
    EXPECT_EQ(rgb[0], 1.0f);
    surface(3)->GetBody()->GetColor(rgb);
    EXPECT_NE(rgb[0], 1.0f);

    // A right click shows menu 22569 while an element is current, and keeps the selection.
    host.AnswerPopupMenu(0);
    tree->SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1));
    ASSERT_EQ(host.PopupMenusShown().size(), 1u);
    EXPECT_EQ(host.PopupMenusShown()[0], 2u);
    EXPECT_NE(tree->GetFirstSelectedItem(), nullptr);

    // Uncheck the selected items by command: their flags follow.
    tree->SendMessage(WM_COMMAND, 30075);
    EXPECT_EQ(floor->m_bShown, 0);
    EXPECT_EQ(wall->m_bShown, 0);
    EXPECT_FALSE(tc.GetCheck(Item(tree, "WALL")));
    EXPECT_EQ(surface(1)->GetTransparency(), 0.4f);  // now drawn as a face of the room only
    tree->SendMessage(WM_COMMAND, 30073);
    EXPECT_EQ(floor->m_bShown, 1);

    frame->SendMessage(WM_CLOSE);
    AfxPumpMessages();
    EXPECT_EQ(theApp.GetModelView2Frame(), nullptr);
}

TEST_F(ModelWindows, PickingTreeSortsByteOrderAndSkipsOtherTypes) {
    CScriptedHost host;
    CModelData* model = ModelData();
    CModelSubsystemSet* set = model->GetSubsystemSet(FALSE);
    auto* beam = new CModelShell("Beam", set, 12 + 8);
    beam->SetSubsystemType(8);
    set->AddChild(beam);
    auto* lower = new CModelShell("apron", set, 13);
    lower->SetSubsystemType(1);
    set->AddChild(lower);
    auto* picking = new C3DModelDoc2;
    ASSERT_EQ(picking->SetModelData(model), 1);
    ASSERT_EQ(picking->GetPlates()->GetChildCount(), 3);
    EXPECT_EQ(picking->GetPlates()->GetChild(0)->GetName(), "FLOOR");
    EXPECT_EQ(picking->GetPlates()->GetChild(2)->GetName(), "apron");
    EXPECT_EQ(picking->FindSubsystemNode("Beam"), nullptr);
    delete picking;
    auto* gl = new C3DModelDoc;
    ASSERT_EQ(gl->SetModelData(model), 1);
    EXPECT_EQ(gl->GetPlates()->GetChild(2)->GetName(), "apron");
    EXPECT_EQ(gl->FindSubsystemNode("Beam"), nullptr);
    delete gl;

    // A model without cross sections: the missing set is reported once, not once per plate nor
    // again at each selection; the plates keep the plate fill.
    CMElement* sections = model->GetXSectionSet(FALSE);
    ASSERT_TRUE(model->RemoveChild(sections, TRUE));
    host.AnswerMessageBox("xsectioins", IDOK);
    const size_t before = host.MessageBoxes().size();
    picking = new C3DModelDoc2;
    picking->SetModelData(model);
    EXPECT_EQ(host.MessageBoxes().size(), before + 1);
    EXPECT_EQ(picking->FindSubsystemNode("FLOOR")->GetFillColor()[1], 1.0f);
    CHSEASubsystemTable names;
    names.Add("WALL");
    picking->SelectSubsystems(&names);
    picking->SelectSubsystems(&names);
    EXPECT_EQ(host.MessageBoxes().size(), before + 1);
    EXPECT_EQ(picking->FindSubsystemNode("FLOOR")->GetFillColor()[1], 1.0f);
    EXPECT_EQ(picking->FindSubsystemNode("WALL")->GetFillColor()[0], 1.0f);
    delete picking;
}

TEST_F(ModelWindows, LightingPagesReadTypedValues) {
    CScriptedHost host;
    CFrameWnd* frame = Doc()->OpenModelView();
    auto* view = Pane<C3DModelView>(frame, 1);
    ASSERT_NE(view, nullptr);
    CPSheetLighting sheet(7297, view, frame);
    ASSERT_TRUE(sheet.Create(frame));
    CPPageLighting* light = sheet.m_pLight;
    ASSERT_EQ(sheet.GetActivePage(), light);
    CString text;
    light->GetDlgItem(4566)->GetWindowText(text);
    EXPECT_EQ(text, "0.60");
    // The slider at 600 shows 0.60; at 250 0.25.
    auto* slider = dynamic_cast<CSliderCtrl*>(light->GetDlgItem(4570));
    ASSERT_NE(slider, nullptr);
    slider->SetPos(250);
    light->SendMessage(WM_HSCROLL, MAKEWPARAM(5, 250), reinterpret_cast<LPARAM>(slider->m_hWnd));
    light->GetDlgItem(4567)->GetWindowText(text);
    EXPECT_EQ(text, "0.25");
    // Typed text is read back on Apply: a number (kept within the range) and no number.
    light->GetDlgItem(4566)->SetWindowText("0.35");
    light->GetDlgItem(4568)->SetWindowText("seven");
    sheet.ApplyToView();
    EXPECT_FLOAT_EQ(view->m_lightAmbient, 0.35f);
    EXPECT_FLOAT_EQ(view->m_lightDiffuse, 0.25f);
    EXPECT_FLOAT_EQ(view->m_lightSpecular, 1.0f);
    light->GetDlgItem(4566)->SetWindowText("4");
    sheet.ApplyToView();
    EXPECT_FLOAT_EQ(view->m_lightAmbient, 1.0f);
    sheet.DestroyWindow();
    // The colour conversion of the option dialog.
    const float orange[3] = {1.0f, 128 / 255.0f, 0.0f};
    EXPECT_EQ(CDlg3DModelOption::ToColorRef(orange), RGB(255, 128, 0));
    float back[3];
    CDlg3DModelOption::FromColorRef(RGB(255, 128, 0), back);
    EXPECT_EQ(back[1], 128 / 255.0f);
}

} // namespace
