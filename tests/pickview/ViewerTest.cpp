// The viewer: defaults, framing, camera configuration, the camera record, wire frame, drawing on
// demand, scene surgery and navigation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "PickviewTestSupport.h"
#include "pickview/csNode.h"
#include "pickview/opVex.h"

using namespace pickview_test;

namespace {

// Field of view and orientation angle go into the viewer's record in degrees, while the camera
// objects answer in radians. Expected values are converted with this constant.
constexpr float kViewerPi = 3.14159265358979f;

// Reads three floats from v, so v must point at that many. The tolerance is absolute, and a
// mismatch does not stop the test, so the remaining components are still reported.
void ExpectVec(const float* v, float x, float y, float z, float tol = 1e-4f) {
    EXPECT_NEAR(v[0], x, tol);
    EXPECT_NEAR(v[1], y, tol);
    EXPECT_NEAR(v[2], z, tol);
}

class ViewerTest : public ::testing::Test {
protected:
    // A fatal assertion in SetUp makes gtest skip the test body but still run TearDown. That is
    // why TearDown copes with a null dc and an empty viewer.
    void SetUp() override {
        dc = AfxCreateOffscreenGLDC(400, 200);
        ASSERT_NE(dc, nullptr) << "no off-screen GL on this machine";
        ctx = new csContext(dc);
        viewer = std::make_unique<opVex>(ctx);
    }
    // The viewer is destroyed before the device context it was built on is released. Swapping the
    // two would run its destructor without that context.
    void TearDown() override {
        viewer.reset();
        if (dc) AfxReleaseGLDC(dc);
    }
    // Returns a copy taken at the time of the call. A test that moves the camera has to call this
    // again to see the new values.
    tagCAMERAINFO Info() const {
        tagCAMERAINFO info;
        viewer->GetCameraInfo(info);
        return info;
    }
    // Eye (0, 0, 5) looking at the origin with +y up, move step s, window 400 x 200.
    void LookFromZ(float step = 1.0f, int type = 0) {
        viewer->SetWindowSize(400, 200);
        // Starting from the current record keeps the fields not set below, such as field of view
        // and clip distances, at their present values.
        tagCAMERAINFO info = Info();
        info.eye[0] = 0.0f, info.eye[1] = 0.0f, info.eye[2] = 5.0f;
        info.center[0] = info.center[1] = info.center[2] = 0.0f;
        info.up[0] = 0.0f, info.up[1] = 1.0f, info.up[2] = 0.0f;
        info.step = step;
        info.type = type;
        viewer->SetCameraViewpoint(info);
    }
    // The cast is unchecked and holds while the camera type is 0. With type 1 the viewer's camera
    // is a csOrthoCamera, so switch back before calling this.
    csPerspCamera* Persp() const { return static_cast<csPerspCamera*>(viewer->GetCamera()); }

    HDC dc = nullptr;
    csContext* ctx = nullptr;
    std::unique_ptr<opVex> viewer;
};

TEST_F(ViewerTest, NewViewerHasTheDefaultViewAsHome) {
    // Runs the same checks over two records, the current view and the home view. The lambda is
    // called on the spot because GetHomeCameraInfo fills a reference instead of returning a value.
    for (const tagCAMERAINFO& info : {Info(), [&] {
                                          tagCAMERAINFO home;
                                          viewer->GetHomeCameraInfo(home);
                                          return home;
                                      }()}) {
        ExpectVec(info.eye, 0, 0, 0);
        ExpectVec(info.center, 0, 0, -1);
        ExpectVec(info.up, 0, 1, 0);
        EXPECT_EQ(info.fov, 45.0f);
        EXPECT_FLOAT_EQ(info.nearClip, 0.1f);
        EXPECT_FLOAT_EQ(info.farClip, 100.0f);
        EXPECT_EQ(info.step, 1.0f);
        EXPECT_EQ(info.type, 0);
    }
    csVec4f background;
    viewer->GetBackgroundColor(background);
    EXPECT_EQ(background, csVec4f(0, 0, 0, 1));
    EXPECT_EQ(viewer->GetWireFrameMode(), 0);
    EXPECT_EQ(viewer->GetNavigationMode(), 0);
    EXPECT_EQ(viewer->GetContext(), ctx);
    EXPECT_EQ(viewer->GetScene()->getParent(0), viewer->GetRoot());
    EXPECT_EQ(viewer->GetRoot()->getLightCount(), 1);
}

TEST_F(ViewerTest, ReplaceSceneFramesAUnitSphereFromPlusZ) {
    // A centre away from the origin shows that the framing distance is added to the centre: the
    // eye must land at z = 3 + d, not at d.
    const csVec3f c(1.0f, -2.0f, 3.0f);
    auto* group = new csGroup;
    group->addChild(MakeSphereBounded(c, 1.0f));
    viewer->ReplaceScene(group);
    EXPECT_EQ(viewer->GetScene(), group);
    EXPECT_EQ(group->getRefCount(), 2); // the viewer's and the root's
    // 0.7 times the diagonal of the box around the sphere. Radius 1 gives a side of 2 and a
    // diagonal of 2 * sqrt(3) = 3.464, so d is about 2.425.
    const float d = 0.7f * 2.0f * std::sqrt(3.0f);
    tagCAMERAINFO info = Info();
    ExpectVec(info.eye, c[0], c[1], c[2] + d);
    ExpectVec(info.center, c[0], c[1], c[2]);
    EXPECT_NEAR(info.step, 0.03f, 1e-5f);
    EXPECT_NEAR(viewer->GetOrthoCameraWidth(), d, 1e-4f);
    EXPECT_NEAR(viewer->GetOrthoCameraHeight(), d, 1e-4f);
    EXPECT_NEAR(info.angle, 0.0f, 1e-3f); // looking down -z with +y up is no rotation
    tagCAMERAINFO home;
    viewer->GetHomeCameraInfo(home);
    ExpectVec(home.eye, c[0], c[1], c[2] + d);
    // A second scene releases the first.
    group->ref();
    viewer->ReplaceScene(new csGroup);
    // Of the three references, the viewer's and the root's are gone and the one taken by ref()
    // above is left. Without that extra reference, reading the count here would touch a deleted
    // object.
    EXPECT_EQ(group->getRefCount(), 1);
    group->unref();
}

TEST_F(ViewerTest, FramingANodeTakesItsDistanceFromTheNodeAndTheStepFromTheScene) {
    auto* group = new csGroup;
    // Both spheres share a centre, so the two sizes can be told apart by the numbers alone: radius
    // 1 has to set the distance and radius 10 the step.
    csShape* small = MakeSphereBounded(csVec3f(0, 0, 0), 1.0f);
    group->addChild(small);
    group->addChild(MakeSphereBounded(csVec3f(0, 0, 0), 10.0f));
    viewer->ReplaceScene(group);
    viewer->SetViewPoint(small, csVec3f(1, 0, 0), csVec3f(0, 0, 1));
    tagCAMERAINFO info = Info();
    // The eye sits on the +x side because the direction passed in points from the centre towards
    // the eye. The distance is about 2.425, from the small sphere; the large one would give about
    // 24.25.
    ExpectVec(info.eye, 0.7f * 2.0f * std::sqrt(3.0f), 0, 0);
    ExpectVec(info.up, 0, 0, 1);
    // The step grows with the scene: radius 1 gave 0.03 in the test above, so radius 10 gives 0.3.
    EXPECT_NEAR(info.step, 0.3f, 1e-5f);
}

TEST_F(ViewerTest, EmptySceneGetsTheDefaultViewWhateverTheDirection) {
    viewer->SetViewPoint(nullptr, csVec3f(1, 2, 3), csVec3f(1, 0, 0));
    tagCAMERAINFO info = Info();
    ExpectVec(info.eye, 0, 0, 0);
    ExpectVec(info.center, 0, 0, -1);
    // The direction (1, 2, 3) is dropped when there is nothing to frame, but the up vector is
    // still taken over.
    ExpectVec(info.up, 1, 0, 0);
    EXPECT_EQ(info.step, 1.0f);
    // A box without extent changes nothing.
    csBoxBound box;
    // A single point leaves the box with equal corners, so its diagonal is 0 and gives no distance
    // to stand back.
    box.extendBy(csVec3f(1, 1, 1));
    viewer->SetViewPoint(box, csVec3f(5, 5, 5), csVec3f(0, 0, 1), csVec3f(0, 1, 0));
    ExpectVec(Info().center, 0, 0, -1);
}

TEST_F(ViewerTest, FieldOfViewIsClamped) {
    // NaN fails both comparisons of an ordinary two-sided clamp and would pass through it
    // unchanged. The expected 0 therefore pins down how the clamp treats it, and since NaN equals
    // nothing, a stored NaN would fail the check.
    const struct {
        float in, stored;
    } cases[] = {{-5.0f, 0.0f}, {200.0f, 120.0f}, {60.0f, 60.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& c : cases) {
        viewer->SetFOV(c.in);
        EXPECT_EQ(Info().fov, c.stored) << c.in;
    }
}

TEST_F(ViewerTest, LongerWindowSideGetsTheFullFieldOfView) {
    // The shorter side gets the angle scaled linearly: 45 * 200 / 400 = 22.5 degrees. Scaling the
    // tangent instead would give about 23.4, well outside the tolerance.
    const struct {
        int w, h;
        float horiz, vert;
    } cases[] = {{400, 200, 45.0f, 22.5f}, {200, 400, 22.5f, 45.0f}, {300, 300, 45.0f, 45.0f}};
    for (const auto& c : cases) {
        viewer->SetWindowSize(c.w, c.h);
        EXPECT_NEAR(Persp()->getHorizFOV(), c.horiz * kViewerPi / 180.0f, 1e-6f) << c.w << "x" << c.h;
        EXPECT_NEAR(Persp()->getVertFOV(), c.vert * kViewerPi / 180.0f, 1e-6f) << c.w << "x" << c.h;
        // The orthographic camera is visited to check that it follows the same resize. Type 0 is
        // restored at the end of the pass because Persp() casts without a check.
        viewer->SetCameraType(1);
        EXPECT_FLOAT_EQ(static_cast<csOrthoCamera*>(viewer->GetCamera())->getAspectRatio(),
                        static_cast<float>(c.w) / c.h);
        viewer->SetCameraType(0);
    }
    int x, y, w, h;
    // The viewport reflects the last case of the loop, 300 x 300.
    ctx->getViewport(x, y, w, h);
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 300);
    // A size of zero keeps the configuration.
    viewer->SetWindowSize(0, 100);
    // Still the 45 degrees of the 300 x 300 window. Applying 0 x 100 would have scaled the
    // horizontal angle to 45 * 0 / 100 = 0.
    EXPECT_NEAR(Persp()->getHorizFOV(), 45.0f * kViewerPi / 180.0f, 1e-6f);
}

TEST_F(ViewerTest, CameraRecordOrientationComesFromEyeCentreAndUp) {
    tagCAMERAINFO info = Info();
    info.eye[0] = 5, info.eye[1] = 0, info.eye[2] = 0;
    info.center[0] = info.center[1] = info.center[2] = 0;
    info.up[0] = 0, info.up[1] = 1, info.up[2] = 0;
    // This axis and the angle of 123 contradict eye, centre and up on purpose. The expected result
    // below shows that they are ignored on input and recomputed.
    info.axis[0] = 1, info.axis[1] = 0, info.axis[2] = 0;
    info.angle = 123.0f;
    info.step = 0.25f;
    viewer->SetCameraViewpoint(info);
    tagCAMERAINFO now = Info();
    // Looking along -x from +x is a quarter turn about +y.
    ExpectVec(now.axis, 0, 1, 0);
    EXPECT_NEAR(now.angle, 90.0f, 1e-3f);
    EXPECT_EQ(now.step, 0.25f);
    csVec3f axis;
    float radians;
    // The camera object is asked as well as the record, since the two hold the orientation
    // separately: 90 degrees there, pi / 2 here.
    viewer->GetCamera()->getOrientation(axis, radians);
    EXPECT_NEAR(radians, kViewerPi / 2.0f, 1e-5f);
    EXPECT_EQ(viewer->GetCamera()->getPosition(), csVec3f(5, 0, 0));
}

TEST_F(ViewerTest, UpdateFrameDrawsOnlyWhenSomethingChanged) {
    viewer->SetWindowSize(400, 200);
    viewer->SetBackgroundColor(csVec4f(0.0f, 0.0f, 1.0f, 1.0f));
    // UpdateFrame returns 1 when it drew and 0 when it skipped. The argument 0 draws if something
    // changed, while 1 forces a frame.
    EXPECT_EQ(viewer->UpdateFrame(0), 1);
    // (200, 100) is the middle of the 400 x 200 surface. The scene is empty, so the background
    // colour shows there.
    EXPECT_EQ(ReadPixel(dc, 200, 100), (std::array<int, 3>{0, 0, 255}));
    // Paint the surface behind the viewer's back: a frame without change must not touch it.
    FillSurface(dc, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ(viewer->UpdateFrame(0), 0);
    EXPECT_EQ(ReadPixel(dc, 200, 100), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(viewer->UpdateFrame(1), 1);
    EXPECT_EQ(ReadPixel(dc, 200, 100), (std::array<int, 3>{0, 0, 255}));
    // Changes that draw nothing new leave the flag alone.
    viewer->SetClip(0.5f, 50.0f);
    viewer->SetCameraType(0);
    viewer->AddChild(new csGroup);
    EXPECT_EQ(viewer->UpdateFrame(0), 0);
}

TEST_F(ViewerTest, WireFrameOverridesTheNextFramesWhileOn) {
    viewer->SetWindowSize(400, 200);
    viewer->UpdateFrame(1);
    viewer->SetWireFrameMode(1);
    // The repeated call must not stack a second override: the depth checked after the next frame
    // is 1, not 2.
    viewer->SetWireFrameMode(1);
    EXPECT_EQ(viewer->GetWireFrameMode(), 1);
    EXPECT_TRUE(viewer->NeedsRedraw());
    EXPECT_EQ(ctx->getOverrideDepth(), 0); // applied by the next drawing pass only
    viewer->UpdateFrame(0);
    // Fatal, because the lines below use the appearance on top of the override stack and there is
    // none at depth 0.
    ASSERT_EQ(ctx->getOverrideDepth(), 1);
    csAppearance* wire = ctx->getOverrideAppearance();
    EXPECT_EQ(wire->getPolyMode(), csAppearance::LINE_PMODE);
    EXPECT_EQ(wire->getRefCount(), 3); // the viewer's, the wire-frame state's, the context's
    viewer->SetWireFrameMode(0);
    viewer->UpdateFrame(0);
    EXPECT_EQ(ctx->getOverrideDepth(), 0);
    // On and off again before a frame leaves the override stack balanced.
    viewer->SetWireFrameMode(1);
    viewer->SetWireFrameMode(0);
    viewer->UpdateFrame(0);
    EXPECT_EQ(ctx->getOverrideDepth(), 0);
    viewer->SetWireFrameMode(1);
    viewer->UpdateFrame(0);
    viewer->Reset(); // wire frame off
    viewer->UpdateFrame(0);
    EXPECT_EQ(ctx->getOverrideDepth(), 0);
}

TEST_F(ViewerTest, WireFrameValuesOtherThanOneAreOff) {
    viewer->SetWindowSize(400, 200);
    viewer->SetWireFrameMode(1);
    viewer->UpdateFrame(0);
    ASSERT_EQ(ctx->getOverrideDepth(), 1);
    // A borrowed pointer. It stays valid after the override is removed because the viewer keeps a
    // reference of its own.
    csAppearance* wire = ctx->getOverrideAppearance();
    // 2 from on switches off like 0.
    viewer->SetWireFrameMode(2);
    EXPECT_EQ(viewer->GetWireFrameMode(), 0);
    viewer->UpdateFrame(0);
    EXPECT_EQ(ctx->getOverrideDepth(), 0);
    EXPECT_EQ(wire->getPolyMode(), csAppearance::FILL_PMODE);
    EXPECT_EQ(wire->getRefCount(), 1); // the viewer's own
    // 2 and 0 while off change nothing and never give back the viewer's own reference.
    viewer->SetWireFrameMode(2);
    viewer->SetWireFrameMode(0);
    EXPECT_EQ(viewer->GetWireFrameMode(), 0);
    // The frame drawn above cleared the flag, so it would be set again here if either of the two
    // calls had counted as a change.
    EXPECT_FALSE(viewer->NeedsRedraw());
    EXPECT_EQ(wire->getRefCount(), 1);
    viewer->SetWireFrameMode(1);
    // The viewer's reference plus the wire-frame state's. The context adds the third when the next
    // frame applies the override.
    EXPECT_EQ(wire->getRefCount(), 2);
}

TEST_F(ViewerTest, ReplaceChildReplacesInEveryParent) {
    // In all three groups node is the second child, behind other, so the checks below also show
    // that the replacement takes over the same position.
    csGroup* groups[3] = {new csGroup, new csGroup, new csGroup};
    auto* node = new csGroup;
    auto* other = new csGroup;
    for (csGroup* g : groups) {
        g->addChild(other);
        g->addChild(node);
        viewer->AddChild(g);
    }
    auto* replacement = new csGroup;
    // The test holds no reference to node, so node is not used after this call.
    viewer->ReplaceChild(node, replacement);
    for (csGroup* g : groups) {
        EXPECT_EQ(g->getChild(0), other);
        EXPECT_EQ(g->getChild(1), replacement);
    }
    EXPECT_EQ(replacement->getParentCount(), 3);
    // Null arguments are ignored, which leaves the scene with just the three groups added above.
    viewer->ReplaceChild(nullptr, replacement);
    viewer->AddChild(nullptr);
    EXPECT_EQ(viewer->GetScene()->getChildCount(), 3);
}

TEST_F(ViewerTest, MoveGoesAlongLeftUpAndView) {
    LookFromZ(0.5f);
    // Arguments count steps. With a step of 0.5, one step along the view takes the eye from z = 5
    // to 4.5, and the centre moves by the same amount, so the viewing distance stays 5.
    viewer->Move(0, 0, 1);
    ExpectVec(Info().eye, 0, 0, 4.5f);
    ExpectVec(Info().center, 0, 0, -0.5f);
    LookFromZ(0.5f);
    viewer->Move(1, 0, 0);
    ExpectVec(Info().eye, -0.5f, 0, 5);
    ExpectVec(Info().center, -0.5f, 0, 0);
    LookFromZ(0.5f);
    // Two steps of 0.5 move the eye up by 1.
    viewer->Move(0, 2, 0);
    ExpectVec(Info().eye, 0, 1, 5);
    EXPECT_EQ(viewer->GetCamera()->getPosition(), csVec3f(0, 1, 5));
}

TEST_F(ViewerTest, PerspectiveZoomScalesTheDistanceToTheCentre) {
    // The new distance is 5 * (1 - dy / 200), with 200 the window height: 100 gives 2.5 and -100
    // gives 7.5. The last case is spelled as a formula because the camera position is compared
    // exactly below, and a rounded 4.4 could differ in the last bit.
    const struct {
        float dy, distance;
    } cases[] = {{100.0f, 2.5f}, {-100.0f, 7.5f}, {24.0f, 5.0f * (1.0f - 24.0f / 200.0f)}};
    for (const auto& c : cases) {
        LookFromZ();
        viewer->NavigateMoveZ(c.dy);
        ExpectVec(Info().eye, 0, 0, c.distance);
        EXPECT_EQ(viewer->GetCamera()->getPosition(), csVec3f(0, 0, c.distance));
    }
}

TEST_F(ViewerTest, OrthographicZoomScalesTheViewSize) {
    LookFromZ(1.0f, 1);
    viewer->SetOrthoCameraWidth(4.0f);
    viewer->SetOrthoCameraHeight(2.0f);
    // Clears the redraw flag, so that finding it set after the zoom proves that the zoom set it.
    viewer->UpdateFrame(1);
    // The factor is 1 - 2 * dy / h = 1 - 100 / 200 = 0.5, which halves both sides. It reaches 0 at
    // half the window height, whereas the perspective zoom gets there at the full height.
    viewer->NavigateMoveZ(50.0f); // h / 4
    EXPECT_FLOAT_EQ(viewer->GetOrthoCameraWidth(), 2.0f);
    EXPECT_FLOAT_EQ(viewer->GetOrthoCameraHeight(), 1.0f);
    EXPECT_TRUE(viewer->NeedsRedraw());
    viewer->UpdateFrame(1);
    viewer->NavigateMoveZ(100.0f); // h / 2: factor 0, ignored
    EXPECT_FLOAT_EQ(viewer->GetOrthoCameraWidth(), 2.0f);
    // A redraw is requested even though the size was left alone.
    EXPECT_TRUE(viewer->NeedsRedraw());
    ExpectVec(Info().eye, 0, 0, 5);
}

TEST_F(ViewerTest, RotationsKeepTheirPivot) {
    LookFromZ();
    // Rotation arguments count quarter turns: 4 comes back to the start, and 2 puts the eye on the
    // far side at z = -5.
    viewer->RotateAroundCtr(0, 4, 0);
    ExpectVec(Info().eye, 0, 0, 5);
    LookFromZ();
    viewer->RotateAroundCtr(0, 2, 0);
    ExpectVec(Info().eye, 0, 0, -5);
    ExpectVec(Info().center, 0, 0, 0);
    LookFromZ();
    viewer->RotateAroundCtr(0.3f, 0.7f, 0.2f);
    tagCAMERAINFO info = Info();
    ExpectVec(info.center, 0, 0, 0);
    // An uneven turn about three axes has no handy expected position, so the test checks what must
    // hold for any of them: the eye stays 5 away from the centre.
    EXPECT_NEAR(std::sqrt(info.eye[0] * info.eye[0] + info.eye[1] * info.eye[1] + info.eye[2] * info.eye[2]), 5.0f,
                1e-4f);
    LookFromZ();
    viewer->RotateAroundPos(0.3f, 0.7f, 0.2f);
    info = Info();
    ExpectVec(info.eye, 0, 0, 5);
    ExpectVec(info.up, 0, 1, 0);
    // Eye and up stay put, so this confirms that something turned at all. The bound is loose
    // because just the movement matters here, not its direction.
    EXPECT_GT(std::fabs(info.center[0]) + std::fabs(info.center[1]), 0.1f);
}

TEST_F(ViewerTest, GesturesFollowTheNavigationMode) {
    // Spin in mode 0: half the window width turns the eye a quarter turn about up.
    LookFromZ();
    viewer->NavigateSpin(200.0f, 0.0f);
    tagCAMERAINFO info = Info();
    // The absolute value leaves open which way the spin goes; the test fixes the amount.
    EXPECT_NEAR(std::fabs(info.eye[0]), 5.0f, 1e-4f);
    EXPECT_NEAR(info.eye[2], 0.0f, 1e-4f);
    // Pans of the two modes go opposite ways.
    LookFromZ();
    viewer->NavigateMoveXY(40.0f, 0.0f);
    const float x0 = Info().eye[0];
    LookFromZ();
    // Set after LookFromZ and kept for the mode 1 zoom below, which does not set it again.
    viewer->SetNavigationMode(1);
    viewer->NavigateMoveXY(40.0f, 0.0f);
    EXPECT_NE(x0, 0.0f);
    EXPECT_NEAR(Info().eye[0], -x0, 1e-5f);
    // Mode 1 zoom moves eye and centre together.
    LookFromZ();
    viewer->NavigateMoveZ(20.0f);
    info = Info();
    EXPECT_NEAR(info.eye[2] - info.center[2], 5.0f, 1e-4f);
    EXPECT_NEAR(info.eye[2], 8.0f, 1e-4f); // a positive dy backs away
    // Type 3, and every gesture in mode 2, change nothing.
    LookFromZ();
    // Clears the redraw flag for the final check, which would otherwise see the change made by
    // LookFromZ.
    viewer->UpdateFrame(1);
    viewer->Navigate(5.0f, 5.0f, 3);
    viewer->SetNavigationMode(2);
    for (int type = 0; type < 3; ++type) viewer->Navigate(30.0f, 30.0f, type);
    ExpectVec(Info().eye, 0, 0, 5);
    EXPECT_FALSE(viewer->NeedsRedraw());
}

TEST_F(ViewerTest, ResetReturnsHome) {
    auto* group = new csGroup;
    group->addChild(MakeSphereBounded(csVec3f(0, 0, 0), 2.0f));
    viewer->ReplaceScene(group);
    viewer->SetWindowSize(400, 200);
    // ReplaceScene made the framed view the home view, so the current record taken here, before
    // the camera moves, serves as the expected one.
    tagCAMERAINFO home = Info();
    viewer->RotateAroundCtr(0.5f, 0.5f, 0);
    viewer->Move(3, 1, 2);
    viewer->Reset();
    tagCAMERAINFO now = Info();
    ExpectVec(now.eye, home.eye[0], home.eye[1], home.eye[2]);
    // The exact comparison works because Reset goes back to stored values; undoing the rotation
    // and the move step by step would leave rounding errors.
    EXPECT_EQ(viewer->GetCamera()->getPosition(), csVec3f(home.eye[0], home.eye[1], home.eye[2]));
}

} // namespace
