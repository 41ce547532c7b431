// Drawing, picking and highlighting off screen.
#include <gtest/gtest.h>

#include <memory>

#include "PickviewTestSupport.h"
#include "pickview/csNode.h"
#include "pickview/opPickVex.h"
#include "pickview/opVex.h"

using namespace pickview_test;

namespace {

using Rgb = std::array<int, 3>;

// A viewer of 400 x 200 pixels showing a green square in the middle (two groups hold it) and a
// smaller blue one hidden behind it, framed from +z.
class PickTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body but still run TearDown. The scene is
    // complete before the first frame, so each test starts from a drawn picture with nothing
    // picked.
    void SetUp() override {
        dc = AfxCreateOffscreenGLDC(400, 200);
        ASSERT_NE(dc, nullptr) << "no off-screen GL on this machine";
        viewer = std::make_unique<opVex>(new csContext(dc));
        scene = new csGroup;
        left = new csGroup;
        right = new csGroup;
        square = MakeQuad(0.0f, 0.0f, 0.0f, 1.0f, csVec3f(0.0f, 1.0f, 0.0f));
        other = MakeQuad(0.0f, 0.0f, -2.0f, 0.5f, csVec3f(0.0f, 0.0f, 1.0f));
        left->addChild(square);
        // The empty group pushes the square to index 1 here while it has index 0 in the left
        // group. A highlight must therefore look up the square's place in each parent separately.
        right->addChild(new csGroup);
        right->addChild(square);
        scene->addChild(left);
        scene->addChild(right);
        scene->addChild(other);
        viewer->ReplaceScene(scene);
        viewer->SetWindowSize(400, 200);
        viewer->SetBackgroundColor(1.0f, 1.0f, 1.0f);
        viewer->UpdateFrame(1);
    }
    void TearDown() override {
        // The viewer's context draws on the device context, so the viewer goes first and the
        // device context is released after it.
        viewer.reset();
        if (dc) AfxReleaseGLDC(dc);
    }
    Rgb Centre() { return ReadPixel(dc, 200, 100); }
    HDC dc = nullptr;
    std::unique_ptr<opVex> viewer;
    csGroup* scene = nullptr;
    csGroup* left = nullptr;
    csGroup* right = nullptr;
    csShape* square = nullptr;
    csShape* other = nullptr;
};

TEST_F(PickTest, FrameShowsTheLitSceneOnTheBackground) {
    Rgb centre = Centre();
    EXPECT_EQ(centre[0], 0);
    EXPECT_GT(centre[1], 200); // lit head-on: the full diffuse colour
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(ReadPixel(dc, 2, 2), (Rgb{255, 255, 255}));
}

TEST_F(PickTest, PickingTheCentreReturnsTheSquareAndBackgroundNothing) {
    csHit hit;
    ASSERT_EQ(viewer->HitTest(200, 100, hit), 1);
    EXPECT_EQ(hit.getShape(), square);
    // z = 0 is the plane of the green square; a hit on the blue one behind it would give -2.
    EXPECT_NEAR(hit.getPoint()[2], 0.0f, 1e-4f);
    EXPECT_EQ(viewer->Pick(2, 2, nullptr), nullptr);
    // A pick that hits nothing must leave the picker empty, while the pick of the square below
    // adds one highlight as its child.
    EXPECT_EQ(viewer->GetPicker()->getChildCount(), 0);
    EXPECT_EQ(viewer->Pick(200, 100, nullptr), square);
    EXPECT_EQ(viewer->GetPicker()->getChildCount(), 1);
}

TEST_F(PickTest, TypeFilterDecidesWhatIsPicked) {
    // No transform lies above the square, so this filter matches nothing: the result is null and
    // no highlight is made, although the ray does meet a shape. A null type, as in the other
    // tests, accepts the shape.
    EXPECT_EQ(viewer->Pick(200, 100, csTransform::getClassType()), nullptr);
    EXPECT_EQ(viewer->GetPicker()->getChildCount(), 0);
    EXPECT_EQ(viewer->Pick(200, 100, csShape::getClassType()), square);
    EXPECT_EQ(viewer->GetPicker()->getChildCount(), 1);
}

TEST_F(PickTest, HighlightStandsInEveryGroupAndUnpickRestoresThem) {
    ASSERT_EQ(viewer->Pick(200, 100, nullptr), square);
    opPickVex* picker = viewer->GetPicker();
    opPickHl* hl = picker->GetHighlight(square);
    ASSERT_NE(hl, nullptr);
    EXPECT_EQ(left->getChild(0), hl);
    EXPECT_EQ(right->getChild(1), hl);
    // The square had two parents. The highlight has taken its place in both and is now its single
    // parent, so the square is still drawn, but through the highlight.
    ASSERT_EQ(square->getParentCount(), 1);
    EXPECT_EQ(square->getParent(0), hl);
    EXPECT_EQ(hl->GetCenter(), csVec3f(0, 0, 0));
    EXPECT_TRUE(viewer->NeedsRedraw());
    // The highlight draws the square red.
    viewer->UpdateFrame(0);
    Rgb centre = Centre();
    EXPECT_GT(centre[0], 200);
    EXPECT_LT(centre[1], 60); // ambient light only
    // Picking again adds nothing.
    EXPECT_EQ(viewer->Pick(200, 100, nullptr), square);
    // The second pick goes through the highlight yet returns the square itself, and must not wrap
    // it a second time.
    EXPECT_EQ(picker->getChildCount(), 1);
    EXPECT_EQ(picker->GetHighlight(0), hl);
    EXPECT_EQ(picker->GetObjectA(0), square);
    // An index outside the list gives null, for highlights and for objects alike.
    EXPECT_EQ(picker->GetHighlight(1), nullptr);
    EXPECT_EQ(picker->GetHighlight(-1), nullptr);
    EXPECT_EQ(picker->GetObjectA(5), nullptr);

    EXPECT_EQ(viewer->Unpick(200, 100), square);
    EXPECT_EQ(picker->getChildCount(), 0);
    // The square returns to the same index in each group, not to the end of the child list, so the
    // order of the scene is kept.
    EXPECT_EQ(left->getChild(0), square);
    EXPECT_EQ(right->getChild(1), square);
    EXPECT_EQ(square->getParentCount(), 2);
    // Besides showing the green again, this frame settles the pending redraw. Without it the
    // NeedsRedraw check below could not tell whether the second Unpick asked for one.
    viewer->UpdateFrame(0);
    EXPECT_GT(Centre()[1], 200);
    // Unpicking a shape without highlight returns it and draws nothing new.
    EXPECT_EQ(viewer->Unpick(200, 100), square);
    EXPECT_FALSE(viewer->NeedsRedraw());
    EXPECT_EQ(viewer->Unpick(2, 2), nullptr);
}

TEST_F(PickTest, RemoveAllPutsTheSceneBackAsItWas) {
    // Taken before the first pick, as the baseline that shows whether RemoveAll gives back the
    // references the highlights held.
    const int refSquare = square->getRefCount(), refOther = other->getRefCount();
    viewer->Pick(200, 100, nullptr);
    csHit hit;
    // Highlight the hidden blue square through a hit of its own, and a third shape.
    auto* third = MakeQuad(3.0f, 0.0f, 0.0f, 0.5f, csVec3f(1.0f, 1.0f, 0.0f));
    scene->addChild(third);
    csHit h2;
    // The green square covers the blue one, so no ray from the viewer reaches it first; the hit is
    // filled in by hand with just the shape.
    h2.m_pShape = other;
    viewer->GetPicker()->AddObject(h2, 0.5f);
    csHit h3;
    h3.m_pShape = third;
    // Changing the colour between two AddObject calls shows that a highlight takes its colour when
    // it is made: the two earlier ones are not recoloured.
    viewer->GetPicker()->SetHighlightColor(csVec3f(0, 0, 1));
    viewer->GetPicker()->AddObject(h3, 0.0f);
    opPickVex* picker = viewer->GetPicker();
    ASSERT_EQ(picker->getChildCount(), 3);
    // The colour set in between reached only the last highlight; transparency as asked.
    EXPECT_EQ(picker->GetHighlight(square)->getHighlightAppearance()->getMaterial()->getDiffuseColor(),
              csVec3f(1, 0, 0));
    EXPECT_EQ(picker->GetHighlight(third)->getHighlightAppearance()->getMaterial()->getDiffuseColor(),
              csVec3f(0, 0, 1));
    EXPECT_EQ(picker->GetHighlight(other)->getHighlightAppearance()->getMaterial()->getTransparency(), 0.5f);
    picker->RemoveAll();
    EXPECT_EQ(picker->getChildCount(), 0);
    EXPECT_EQ(scene->getChild(2), other);
    EXPECT_EQ(scene->getChild(3), third);
    EXPECT_EQ(left->getChild(0), square);
    EXPECT_EQ(square->getRefCount(), refSquare);
    EXPECT_EQ(other->getRefCount(), refOther);
    // The picker is empty by now, so both calls must cope with having nothing to remove.
    picker->RemoveObject(0);
    picker->RemoveObject(nullptr);
}

TEST_F(PickTest, HitTestCountsYFromTheBottom) {
    // A red square below the centre, in front of the green one: hit only with y counted from the
    // bottom.
    csHit hit;
    // Spans y from -0.9 to -0.3 at z = 0.1, so it lies wholly in the lower half and nearer to the
    // eye than the green square.
    auto* low = MakeQuad(0.0f, -0.6f, 0.1f, 0.3f, csVec3f(1, 0, 0));
    scene->addChild(low);
    viewer->UpdateFrame(1);
    int y = 0;
    // Looks for the lowest red row in the picture instead of computing it, which keeps the test
    // independent of how the camera frames the scene. ReadPixel counts from the bottom too.
    for (; y < 100; ++y)
        if (ReadPixel(dc, 200, y)[0] > 200 && ReadPixel(dc, 200, y)[1] < 50) break;
    ASSERT_LT(y, 100) << "the low square is not drawn";
    // Two rows further up keeps the ray clear of the edge, where rounding could decide between hit
    // and miss.
    ASSERT_EQ(viewer->HitTest(200, y + 2, hit), 1);
    EXPECT_EQ(hit.getShape(), low);
    // The mirrored row lies in the upper half. It still hits a shape, but a hit test counting from
    // the top would have found the low square here.
    ASSERT_EQ(viewer->HitTest(200, 200 - (y + 2), hit), 1);
    EXPECT_NE(hit.getShape(), low);
}

TEST_F(PickTest, OrthographicCameraDrawsAndPicks) {
    viewer->SetCameraType(1);
    viewer->UpdateFrame(1);
    EXPECT_GT(Centre()[1], 200);
    EXPECT_EQ(ReadPixel(dc, 2, 2), (Rgb{255, 255, 255}));
    EXPECT_EQ(viewer->Pick(200, 100, nullptr), square);
}

TEST_F(PickTest, FramesDrawRightAfterLoneClearsAndOutsideGLChanges) {
    const struct {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing. It returns void,
        // as the ASSERT in the last lambda requires; a failure there leaves just the lambda and
        // the loop goes on.
        void (*between)(opVex*, HDC);
    } cases[] = {
        {"a clear without a frame", [](opVex* v, HDC) { v->ClearScene(); }},
        {"two clears without a frame",
         [](opVex* v, HDC) {
             v->ClearScene();
             v->ClearScene();
         }},
        {"depth test and lighting switched off outside the kit",
         [](opVex*, HDC hDC) {
             // Raw GL calls act on whichever context is current, so the surface has to be made
             // current before its state can be changed.
             ASSERT_TRUE(AfxGetGLSurface(hDC)->MakeCurrent());
             glDisable(GL_DEPTH_TEST);
             glDisable(GL_LIGHTING);
         }},
    };
    for (const auto& c : cases) {
        c.between(viewer.get(), dc);
        viewer->UpdateFrame(1);
        const Rgb centre = Centre(); // the green square in front of the blue one, lit
        // The blue square is the scene's last child, so with the depth test still off it could
        // cover the green one at the centre.
        EXPECT_EQ(centre[0], 0) << c.what;
        EXPECT_GT(centre[1], 200) << c.what;
        EXPECT_EQ(centre[2], 0) << c.what;
    }
}

TEST_F(PickTest, WithoutACurrentCameraFramesShowOnlyTheBackgroundAndNothingIsHit) {
    viewer->SetCameraType(5);
    EXPECT_EQ(viewer->GetCamera(), nullptr);
    tagCAMERAINFO info;
    viewer->GetCameraInfo(info);
    // The type reads 0 here, yet 0 is also the argument that brings a camera back below. A null
    // GetCamera is what tells that there is none.
    EXPECT_EQ(info.type, 0);
    EXPECT_EQ(viewer->UpdateFrame(1), 1);
    EXPECT_EQ(Centre(), (Rgb{255, 255, 255}));
    csHit hit;
    EXPECT_EQ(viewer->HitTest(200, 100, hit), 0);
    EXPECT_EQ(viewer->Pick(200, 100, nullptr), nullptr);
    EXPECT_EQ(viewer->GetPicker()->getChildCount(), 0);
    viewer->SetCameraType(0);
    viewer->UpdateFrame(1);
    EXPECT_GT(Centre()[1], 200);
}

TEST_F(PickTest, WireFrameDrawsOutlinesOnly) {
    viewer->SetWireFrameMode(1);
    viewer->UpdateFrame(0);
    // The centre lies inside both outlines, so the background shows. Outlines of triangles instead
    // of quads would put a diagonal through this pixel.
    EXPECT_EQ(Centre(), (Rgb{255, 255, 255}));
    viewer->SetWireFrameMode(0);
    viewer->UpdateFrame(0);
    EXPECT_GT(Centre()[1], 200);
}

} // namespace
