/*
 * Owns the scene root, the light, two cameras, the wire-frame appearance and the picker, and turns
 * window sizes, drags and pixel positions into calls on them. m_camera holds the view as plain
 * numbers: navigation edits it and passes the result to the cameras. SetViewPoint also saves it in
 * m_home, which ResetViewPoint brings back. Changes set m_bRedraw, and the next UpdateFrame
 * clears, draws and resets the flag. A wire-frame change waits in the same way, through
 * m_bOverridePending, until DrawScene has the context at hand.
 */
#include "pickview/opVex.h"

#include <GL/gl.h>

#include <cmath>

#include "pickview/csAppearance.h"
#include "pickview/csContext.h"
#include "pickview/csLight.h"
#include "pickview/csNode.h"
#include "pickview/csShape.h"
#include "pickview/opHighlight.h"
#include "pickview/opPickVex.h"

namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kDegToRad = kPi / 180.0f;

// Vec and Store carry values between the plain float arrays of m_camera and the vector class that
// does the arithmetic.
csVec3f Vec(const float v[3]) { return {v[0], v[1], v[2]}; }
void Store(float v[3], const csVec3f& s) {
    v[0] = s[0];
    v[1] = s[1];
    v[2] = s[2];
}
} // namespace

opVex::opVex(csContext* pContext) {
    opInit();
    Init(pContext);
}

opVex::~opVex() {
    if (m_pContext) m_pContext->unref();
    m_pDrawAction->unref();
    m_pRoot->unref(); // the root's light list gives the light back with it
    m_pScene->unref();
    // Wire frame on holds a second reference on the appearance (SetWireFrameMode).
    if (m_bWireFrame == 1) m_pWireFrame->unrefNoDelete();
    m_pWireFrame->unref();
    m_pPerspCamera->unref();
    m_pOrthoCamera->unref();
    m_pPicker->unref();
}

// The light, scene and cameras must exist before the setters at the end, which write to them. With
// the window size still 0, ConfigureCamera returns early, so the fields of view reach the
// perspective camera with the first SetWindowSize of positive size.
void opVex::Init(csContext* pContext) {
    m_nWidth = m_nHeight = 0;
    m_nNavigationMode = 0;
    m_bWireFrame = 0;
    m_bRedraw = m_bOverridePending = 0;
    m_background.set(0.0f, 0.0f, 0.0f, 1.0f);

    m_pContext = pContext;
    if (m_pContext) {
        m_pContext->ref();
        m_pContext->setLightEnable(true);
    }
    m_pDrawAction = new csDrawAction;
    m_pDrawAction->ref();
    m_pDrawAction->setContext(m_pContext);
    m_pRoot = new csEnvironment;
    m_pRoot->ref();
    m_pLight = new csDirectionalLight;
    m_pRoot->appendLight(m_pLight);
    m_pScene = new csGroup;
    m_pScene->ref();
    m_pRoot->addChild(m_pScene);
    m_pWireFrame = new csAppearance;
    m_pWireFrame->ref();
    m_pWireFrame->setMaterialModeEnable(1);
    m_pPicker = new opPickVex(this);
    m_pPicker->ref();
    m_pPerspCamera = new csPerspCamera;
    m_pPerspCamera->ref();
    m_pOrthoCamera = new csOrthoCamera;
    m_pOrthoCamera->ref();
    m_pOrthoCamera->setAspectMode(csOrthoCamera::LONGER_ASPECT);

    SetCameraType(0);
    SetClip(0.1f, 100.0f);
    SetFOV(45.0f);
    SetViewPoint(nullptr, csVec3f(0.0f, 0.0f, 1.0f), csVec3f(0.0f, 1.0f, 0.0f));
    Reset();
}

csContext* opVex::GetContext() const { return m_pDrawAction->getContext(); }

float opVex::GetOrthoCameraWidth() const { return m_pOrthoCamera->getWidth(); }
float opVex::GetOrthoCameraHeight() const { return m_pOrthoCamera->getHeight(); }
void opVex::SetOrthoCameraWidth(float f) { m_pOrthoCamera->setWidth(f); }
void opVex::SetOrthoCameraHeight(float f) { m_pOrthoCamera->setHeight(f); }

// ---- scene -------------------------------------------------------------------------------------

void opVex::AddChild(csNode* pNode) {
    if (pNode) m_pScene->addChild(pNode);
}

void opVex::ReplaceChild(csNode* pOld, csNode* pNew) {
    if (!pOld || !pNew || pOld == pNew) return;
    // Each replacement takes one place of pOld; a parent that is pNew itself is left alone.
    pOld->ref();
    for (;;) {
        int i = pOld->getParentCount() - 1;
        while (i >= 0 && pOld->getParent(i) == static_cast<csNode*>(pNew)) --i;
        if (i < 0) break;
        pOld->getParent(i)->replaceChild(pOld, pNew);
    }
    // Without the reference taken before the loop, the replacement that gave up the last place
    // could delete pOld while the loop still reads its parents.
    pOld->unref();
}

void opVex::ReplaceScene(csGroup* pGroup) {
    if (!pGroup) return;
    // Taken before the old scene is released, so passing the current scene again does no harm.
    pGroup->ref();
    if (!m_pRoot->replaceChild(m_pScene, pGroup)) m_pRoot->addChild(pGroup);
    m_pScene->unref();
    m_pScene = pGroup;
    // Frames the new scene and makes that its home view, so the Reset that follows does not return
    // to the view of the old scene.
    SetViewPoint(nullptr, csVec3f(0.0f, 0.0f, 1.0f), csVec3f(0.0f, 1.0f, 0.0f));
    Reset();
}

// ---- camera set-up -----------------------------------------------------------------------------

void opVex::SetWindowSize(int width, int height) {
    m_nWidth = width;
    m_nHeight = height;
    if (m_pContext) m_pContext->setViewport(0, 0, width, height);
    ConfigureCamera();
}

void opVex::ConfigureCamera() {
    // A window without area, such as a minimised one, leaves the cameras as they are and keeps the
    // divisions below from meeting 0.
    if (m_nWidth <= 0 || m_nHeight <= 0) return;
    const float w = static_cast<float>(m_nWidth), h = static_cast<float>(m_nHeight);
    const float f = m_camera.fov * kDegToRad;
    // The field of view applies to the longer side and the other side gets a proportional share:
    // at 45 degrees, a window of 800 by 400 gets 45 across and 22.5 down.
    if (w > h) {
        m_pPerspCamera->setHorizFOV(f);
        m_pPerspCamera->setVertFOV(f * h / w);
    } else {
        m_pPerspCamera->setHorizFOV(f * w / h);
        m_pPerspCamera->setVertFOV(f);
    }
    m_pOrthoCamera->setAspectRatio(w / h);
    m_bRedraw = 1;
}

void opVex::SetFOV(float degrees) {
    // Negated so that a NaN, which fails every comparison, also becomes 0.
    if (!(degrees >= 0.0f)) degrees = 0.0f;
    if (degrees > 120.0f) degrees = 120.0f;
    m_camera.fov = degrees;
    ConfigureCamera();
}

void opVex::SetClip(float fNear, float fFar) {
    m_camera.nearClip = fNear;
    m_camera.farClip = fFar;
    m_pPerspCamera->setNearClip(fNear);
    m_pPerspCamera->setFarClip(fFar);
    m_pOrthoCamera->setNearClip(fNear);
    m_pOrthoCamera->setFarClip(fFar);
}

void opVex::SetCameraType(int type) {
    if (type == 0) m_pCamera = m_pPerspCamera;
    else if (type == 1) m_pCamera = m_pOrthoCamera;
    else {
        // With no current camera DrawScene draws nothing and HitTest finds nothing. m_camera.type
        // and the draw action keep their last valid setting.
        m_pCamera = nullptr;
        return;
    }
    m_camera.type = type;
    m_pDrawAction->setCamera(m_pCamera);
}

// Both cameras end at the same eye; the flag changes only which is set first.
void opVex::SetEye(bool orthoFirst) {
    const csVec3f eye = Vec(m_camera.eye);
    if (orthoFirst) {
        m_pOrthoCamera->setPosition(eye);
        m_pPerspCamera->setPosition(eye);
    } else {
        m_pPerspCamera->setPosition(eye);
        m_pOrthoCamera->setPosition(eye);
    }
}

void opVex::SetOrientation() {
    const csVec3f axis = Vec(m_camera.axis);
    m_pPerspCamera->setOrientation(axis, m_camera.angle * kDegToRad);
    m_pOrthoCamera->setOrientation(axis, m_camera.angle * kDegToRad);
}

// Derives the orientation of both cameras from eye, centre and up, and points the light along the
// view so that it shines from the viewer's side. The rows are right, up and backwards: looking
// down -z with up = (0, 1, 0) gives the identity. The matrix is a pure rotation when up has unit
// length and stands at right angles to the view, since up goes in unchanged.
void opVex::LookAt() {
    csVec3f v = Vec(m_camera.center) - Vec(m_camera.eye);
    v.normalize();
    m_pLight->setDirection(v);
    const csVec3f up = Vec(m_camera.up);
    csVec3f r;
    r.cross(v, up);
    r.normalize();
    csMatrix4f m;
    m.setRow(0, r);
    m.setRow(1, up);
    m.setRow(2, -v);
    csVec3f axis;
    // The angle is kept in degrees, as SetOrientation converts it to radians.
    m.getOrthoRotation(axis, m_camera.angle);
    Store(m_camera.axis, axis);
    SetOrientation();
    m_bRedraw = 1;
}

// ---- framing -----------------------------------------------------------------------------------

void opVex::SetViewPoint(csNode* pNode, const csVec3f& eyeDir, const csVec3f& up) {
    csNode* node = pNode ? pNode : m_pScene;
    csSphereBound sphere;
    sphere.makeEmpty();
    node->getSphereBound(sphere);
    // An empty scene or a node without extent has no size to frame and falls through to the
    // default view.
    if (sphere.radius > 0.0f) {
        const csSphereBound* spheres[1] = {&sphere};
        csBoxBound box;
        box.around(spheres, 1);
        csSphereBound sceneSphere;
        sceneSphere.makeEmpty();
        m_pScene->getSphereBound(sceneSphere);
        // The step comes from the whole scene even when a single node is framed, so Move keeps the
        // same pace whichever node is looked at.
        m_camera.step = 0.03f * sceneSphere.radius;
        SetViewPoint(box, sphere.center, eyeDir, up);
        return;
    }
    // The default view: at the origin, looking down -z.
    m_camera.step = 1.0f;
    Store(m_camera.eye, csVec3f(0.0f, 0.0f, 0.0f));
    SetEye(true);
    Store(m_camera.center, csVec3f(0.0f, 0.0f, -1.0f));
    Store(m_camera.up, up);
    Store(m_camera.axis, csVec3f(0.0f, 0.0f, -1.0f));
    m_camera.angle = 0.0f;
    m_pOrthoCamera->setOrientation(Vec(m_camera.axis), 0.0f);
    m_pPerspCamera->setOrientation(Vec(m_camera.axis), 0.0f);
    m_home = m_camera;
}

void opVex::SetViewPoint(const csBoxBound& box, const csVec3f& center, const csVec3f& eyeDir, const csVec3f& up) {
    const float d = (box.max - box.min).length();
    // A box without a diagonal would put the eye on the centre and leave no view direction; the
    // current view and the home view stay.
    if (d == 0.0f) return;
    Store(m_camera.center, center);
    // With a unit eyeDir, a cube of side 2 has a diagonal of about 3.46, so the eye stands about
    // 2.42 from the centre. The orthographic width and height get the same 2.42.
    Store(m_camera.eye, center + eyeDir * (0.7f * d));
    SetEye(false);
    m_pOrthoCamera->setWidth(0.7f * d);
    m_pOrthoCamera->setHeight(0.7f * d);
    Store(m_camera.up, up);
    LookAt();
    m_home = m_camera;
}

void opVex::ResetViewPoint() {
    m_camera = m_home;
    SetEye(true);
    SetOrientation();
    // The light's direction is not part of m_camera, so it is worked out again from the restored
    // eye and centre.
    csVec3f v = Vec(m_camera.center) - Vec(m_camera.eye);
    v.normalize();
    m_pLight->setDirection(v);
}

void opVex::Reset() {
    // Goes through the setter so that the second reference is dropped and the override is taken
    // off at the next draw.
    if (m_bWireFrame == 1) SetWireFrameMode(0);
    m_pLight->setAmbientIntensity(0.2f);
    m_pLight->setIntensity(1.0f);
    m_pLight->setOn(true);
    m_bRedraw = 1;
    ConfigureCamera();
    ResetViewPoint();
}

// The axis and angle in info have no effect: LookAt replaces them with values derived from its
// eye, centre and up.
void opVex::SetCameraViewpoint(const tagCAMERAINFO& info) {
    m_camera = info;
    SetEye(false);
    LookAt();
}

// ---- appearance and drawing --------------------------------------------------------------------

void opVex::SetBackgroundColor(const csVec4f& color) {
    m_background = color;
    m_bRedraw = 1;
}

void opVex::SetBackgroundColor(float r, float g, float b) { SetBackgroundColor(csVec4f(r, g, b, 1.0f)); }

void opVex::SetWireFrameMode(unsigned char mode) {
    // Every value but 1 is off, kept as 0: the second reference on the appearance is taken once
    // when wire frame goes on and dropped once when it goes off, never from the viewer's own.
    if (mode != 1) mode = 0;
    if (mode == m_bWireFrame) return;
    m_bWireFrame = mode;
    if (mode == 1) {
        m_pWireFrame->ref();
        m_pWireFrame->setPolyMode(csAppearance::LINE_PMODE);
    } else {
        m_pWireFrame->setPolyMode(csAppearance::FILL_PMODE);
        m_pWireFrame->unrefNoDelete();
    }
    m_bRedraw = 1;
    m_bOverridePending = 1;
}

unsigned char opVex::UpdateFrame(unsigned char force) {
    if (!force && !m_bRedraw) return 0;
    ClearScene();
    DrawScene(nullptr);
    m_bRedraw = 0;
    return 1;
}

void opVex::ClearScene() {
    if (m_pContext)
        m_pContext->clear(csContext::COLOR_CLEAR | csContext::DEPTH_CLEAR, m_background[0], m_background[1],
                          m_background[2], m_background[3]);
}

void opVex::DrawScene(csNode* pNode) {
    csNode* node = pNode ? pNode : m_pRoot;
    csContext* ctx = m_pContext;
    // Without a current camera (a camera type other than 0 or 1) there is no view to draw.
    if (!ctx || !m_pCamera) return;
    ctx->setLightEnable(true);
    ctx->setDepthEnable(true);
    ctx->setDepthFunc(csContext::LEQUAL_DFUNC);
    m_pCamera->draw(m_pDrawAction);
    m_pLight->draw(m_pDrawAction);
    if (m_bOverridePending) {
        // The override stack holds the wire-frame appearance exactly while wire frame is on, also
        // when the mode went on and off again before this pass.
        const bool pushed = ctx->getOverrideAppearance() == m_pWireFrame;
        if (m_bWireFrame == 1 && !pushed) ctx->pushOverrideAppearance(m_pWireFrame);
        else if (m_bWireFrame != 1 && pushed) ctx->popOverrideAppearance();
        // The direct GL calls below act on whichever context is current, so they are made only
        // once this one is. Smoothing then stays as set until the mode changes again.
        if (ctx->makeCurrent()) {
            if (m_bWireFrame == 1) {
                glEnable(GL_LINE_SMOOTH);
                glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
            } else {
                glDisable(GL_LINE_SMOOTH);
            }
        }
        m_bOverridePending = 0;
    }
    m_pDrawAction->apply(node);
}

// ---- navigation --------------------------------------------------------------------------------

void opVex::Navigate(float dx, float dy, int type) {
    switch (type) {
    case 0: NavigateSpin(dx, dy); break;
    case 1: NavigateMoveXY(dx, dy); break;
    case 2: NavigateMoveZ(dy); break;
    default: break;
    }
}

void opVex::NavigateSpin(float dx, float dy) {
    const float w = static_cast<float>(m_nWidth), h = static_cast<float>(m_nHeight);
    if (w <= 0.0f || h <= 0.0f) return;
    // The amounts are in quarter turns. Around the centre, dragging 100 pixels in a window 400
    // wide gives 2 * 100 / 400 = 0.5, a turn of 45 degrees; around the eye the same drag turns
    // half as far.
    if (m_nNavigationMode == 0) RotateAroundCtr(-(2.0f * dy / h), 2.0f * dx / w, 0.0f);
    else if (m_nNavigationMode == 1) RotateAroundPos(-(dy / h), dx / w, 0.0f);
}

void opVex::NavigateMoveXY(float dx, float dy) {
    const float w = static_cast<float>(m_nWidth), h = static_cast<float>(m_nHeight);
    if (w <= 0.0f || h <= 0.0f) return;
    // A drag across the full window is 30 steps, which at 0.03 of the scene's radius per step
    // comes to 0.9 of the radius.
    const float x = (30.0f / w) * dx, y = (30.0f / h) * dy;
    // In mode 0 the viewer moves against the drag, so the scene follows the mouse; mode 1 reverses
    // both signs.
    if (m_nNavigationMode == 0) Move(-x, y, 0.0f);
    else if (m_nNavigationMode == 1) Move(x, -y, 0.0f);
}

void opVex::NavigateMoveZ(float dy) {
    const float h = static_cast<float>(m_nHeight);
    if (h <= 0.0f) return;
    const float t = dy / h;
    if (m_nNavigationMode == 0) {
        if (m_camera.type == 1) {
            // Moving the eye does not change the size of an orthographic picture, so its width and
            // height are scaled instead. One wheel notch in a window 480 high gives t = 24 / 480 =
            // 0.05 and k = 0.9. A step with k at or below 0 is ignored, as it would collapse or
            // invert the picture.
            const float k = 1.0f - 2.0f * t;
            if (k > 0.0f) {
                m_pOrthoCamera->setWidth(m_pOrthoCamera->getWidth() * k);
                m_pOrthoCamera->setHeight(m_pOrthoCamera->getHeight() * k);
            }
        } else {
            // Slides the eye along its line to the centre: t = 0.05 leaves 95 percent of the
            // distance. While t is below 1 the view direction does not change, so the orientation
            // needs no update.
            const float k = 1.0f - t;
            for (int i = 0; i < 3; ++i) m_camera.eye[i] = m_camera.center[i] + k * (m_camera.eye[i] - m_camera.center[i]);
            m_pPerspCamera->setPosition(Vec(m_camera.eye));
        }
        m_bRedraw = 1;
    } else if (m_nNavigationMode == 1) {
        // Here the centre travels along with the eye, so the viewer can go forward without ever
        // reaching it.
        Move(0.0f, 0.0f, -((30.0f / h) * dy));
    }
}

// The turn of RotateAroundCtr and RotateAroundPos: a quarter turns about v x up, then b about up,
// then c about v (v from eye to centre); amounts of exactly 0 are skipped.
static csMatrix4f QuarterTurns(const csVec3f& v, const csVec3f& up, float a, float b, float c) {
    csMatrix4f m;
    if (a != 0.0f) {
        csVec3f axis;
        axis.cross(v, up);
        axis.normalize();
        // The copy lets m be both the source and the result of preRot. An amount of 1 is pi / 2, a
        // quarter turn.
        m.preRot(csMatrix4f(m), a * kPi / 2.0f, axis);
    }
    if (b != 0.0f) {
        csVec3f axis = up;
        axis.normalize();
        m.preRot(csMatrix4f(m), b * kPi / 2.0f, axis);
    }
    if (c != 0.0f) {
        csVec3f axis = v;
        axis.normalize();
        m.preRot(csMatrix4f(m), c * kPi / 2.0f, axis);
    }
    return m;
}

// Swings the eye round a fixed centre at a constant distance. up is turned by the same matrix, so
// its angle to the view is kept and an orbit can pass over the top of the scene.
void opVex::RotateAroundCtr(float a, float b, float c) {
    const csVec3f center = Vec(m_camera.center);
    const csVec3f up = Vec(m_camera.up);
    const csVec3f v = center - Vec(m_camera.eye);
    const csMatrix4f m = QuarterTurns(v, up, a, b, c);
    csVec3f v2;
    v2.xformVec(v, m);
    Store(m_camera.eye, center - v2);
    SetEye(false);
    csVec3f up2;
    up2.xformVec(up, m);
    Store(m_camera.up, up2);
    LookAt();
}

// Swings the centre round a fixed eye, as when turning one's head. The eye positions of the
// cameras need no update; LookAt brings the new direction to the cameras and the light.
void opVex::RotateAroundPos(float a, float b, float c) {
    const csVec3f eye = Vec(m_camera.eye);
    const csVec3f v = Vec(m_camera.center) - eye;
    csVec3f v2;
    v2.xformVec(v, QuarterTurns(v, Vec(m_camera.up), a, b, c));
    Store(m_camera.center, eye + v2);
    LookAt();
}

void opVex::Move(float a, float b, float c) {
    const float s = m_camera.step;
    a *= s;
    b *= s;
    c *= s;
    csVec3f v = Vec(m_camera.center) - Vec(m_camera.eye);
    v.normalize();
    const csVec3f up = Vec(m_camera.up);
    csVec3f left;
    left.cross(up, v);
    // a goes to the left, b along up and c forward, each in units of step. For a view down -z with
    // y up, up x v is (-1, 0, 0), which is left.
    const csVec3f shift = left * a + v * c + up * b;
    Store(m_camera.eye, Vec(m_camera.eye) + shift);
    Store(m_camera.center, Vec(m_camera.center) + shift);
    // Eye and centre shift together, so the direction, the orientation and the light stay right
    // without LookAt.
    SetEye(false);
    m_bRedraw = 1;
}

// ---- picking -----------------------------------------------------------------------------------

unsigned char opVex::HitTest(int x, int y, csHit& hit) {
    // Clears what an earlier test left, so a test without a camera does not hand back an old hit.
    hit = csHit();
    if (!m_pCamera) return 0;
    // The ray goes through the centre of pixel (x, y).
    return m_pCamera->pick(m_pRoot, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f, 0, 0, m_nWidth,
                           m_nHeight, hit)
               ? 1
               : 0;
}

csShape* opVex::Pick(int x, int y, csType* pFilter) {
    csHit hit;
    if (!HitTest(x, y, hit)) return nullptr;
    csShape* shape = hit.getShape();
    // The filter judges only the shape that was hit: a shape of another type ends the pick without
    // a highlight, and no further shape is tried.
    if (pFilter && !shape->isOfType(pFilter)) return nullptr;
    // Does nothing for a shape already highlighted, which is still returned. Transparency 0 makes
    // the highlight opaque.
    m_pPicker->AddObject(hit, 0.0f);
    return shape;
}

csShape* opVex::Unpick(int x, int y) {
    csHit hit;
    if (!HitTest(x, y, hit)) return nullptr;
    csShape* shape = hit.getShape();
    // A shape without a highlight is left as it is, yet returned all the same, so a non-null
    // result does not show that a highlight was removed.
    m_pPicker->RemoveObject(shape);
    return shape;
}
