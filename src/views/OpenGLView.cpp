/*
 * Draws a scene through an OpenGL context owned by the view and lets mouse, wheel and keys steer
 * the camera. Input handlers change only the state (rotation, eye, centre, mode) and invalidate
 * the window; DrawFrame turns that state into matrices and calls the overridable steps. A rotating
 * drag stores an increment quaternion, which each frame multiplies into the rotation while a
 * one-shot timer requests the next frame. GL calls need the view's own context, so OnSize and
 * DrawFrame go through MakeCurrent first. Initialisation can happen in OnCreate, OnSize or the
 * first frame, guarded by m_bGLReady.
 */
#include "views/OpenGLView.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "core/TessCallbacks.h"
#include "views/ModelFaceDrawing.h"
#include "platform/gl/GlutFont.h"
#include "platform/gl/Wgl.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/UiHost.h"

namespace {

// Radius of the virtual ball, in the units of Trackball's points, where the window spans -1 to 1.
constexpr double kTrackballSize = 0.8;
constexpr int kRenormCount = 97;
constexpr UINT kCmdZoomIn = 2109, kCmdZoomOut = 2110, kCmdResetView = 2115, kCmdRotateMode = 2138, kCmdPanMode = 2139;
constexpr WORD kHitClient = 1;
constexpr UINT_PTR kSpinTimer = 1;
constexpr UINT kSpinDelay = 10;

int g_addCount = 0;  // shared by every view

void Cross(const double a[3], const double b[3], double r[3]) {
    r[0] = a[1] * b[2] - a[2] * b[1];
    r[1] = a[2] * b[0] - a[0] * b[2];
    r[2] = a[0] * b[1] - a[1] * b[0];
}
double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double Length(const double a[3]) { return std::sqrt(Dot(a, a)); }

// The descriptor all views ask for; DescribePixelFormat overwrites it with the format chosen.
PIXELFORMATDESCRIPTOR g_pfd = {
    sizeof(PIXELFORMATDESCRIPTOR), 1, PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, PFD_TYPE_RGBA, 24,
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, PFD_MAIN_PLANE, 0, 0, 0, 0};

// Each vertex with the unit normal of its position (a zero vector counts as length 1).
void NormalVertex(const double v[3]) {
    double len = Length(v);
    if (len == 0.0) len = 1.0;
    glNormal3d(v[0] / len, v[1] / len, v[2] / len);
    glVertex3dv(v);
}

} // namespace

// ---- trackball ---------------------------------------------------------------------------------

int C3DTrackball::GetAddCount() { return g_addCount; }
void C3DTrackball::ResetAddCount() { g_addCount = 0; }

// Gives the height of the ball above a window point. Near the middle it is the sphere, further out
// a hyperbola, so a drag outside the ball still has a defined height. The two meet without a jump:
// with r = 0.8 the switch is at d = 0.566, where both give 0.566, and at d = 1 the height is 0.32.
// The division cannot meet d = 0 for a positive r, since small distances take the first branch.
double C3DTrackball::ProjectToSphere(double r, double x, double y) {
    const double d = std::sqrt(x * x + y * y);
    if (d < r * 0.70710678118654752) return std::sqrt(r * r - d * d);
    const double t = r / 1.41421356237309505;
    return t * t / d;
}

// phi is in radians and the axis may have any length, as a local copy is normalised. A zero axis
// is left at zero, which avoids a division by zero.
void C3DTrackball::AxisToQuat(const double axis[3], double phi, double q[4]) {
    double a[3] = {axis[0], axis[1], axis[2]};
    const double len = Length(a);
    if (len > 0.0)
        for (double& c : a) c /= len;
    const double s = std::sin(phi / 2.0);
    q[0] = a[0] * s;
    q[1] = a[1] * s;
    q[2] = a[2] * s;
    q[3] = std::cos(phi / 2.0);
}

void C3DTrackball::Trackball(double q[4], double p1x, double p1y, double p2x, double p2y) {
    // Equal points would give a zero cross product and so no axis; the identity is returned
    // directly.
    if (p1x == p2x && p1y == p2y) {
        q[0] = q[1] = q[2] = 0.0;
        q[3] = 1.0;
        return;
    }
    const double p1[3] = {p1x, p1y, ProjectToSphere(kTrackballSize, p1x, p1y)};
    const double p2[3] = {p2x, p2y, ProjectToSphere(kTrackballSize, p2x, p2y)};
    double axis[3];
    // The axis is p2 x p1, the reverse of the usual order. BuildRotMatrix writes the transposed
    // matrix, and the two reversals cancel so that the scene follows the pointer. Change one only
    // together with the other.
    Cross(p2, p1, axis);
    const double d[3] = {p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
    // Half the chord divided by the radius is the sine of half the angle. From (0, 0) to (0.4, 0)
    // the heights are 0.8 and 0.693, the chord is 0.414, t is 0.259 and the rotation is 30
    // degrees.
    double t = Length(d) / (2.0 * kTrackballSize);
    // Points on the hyperbola can lie further apart than the ball's diameter, which would push t
    // above 1 and make asin return NaN.
    t = std::clamp(t, -1.0, 1.0);
    AxisToQuat(axis, 2.0 * std::asin(t), q);
}

void C3DTrackball::AddQuats(const double q1[4], const double q2[4], double dest[4]) {
    double t1[3] = {q1[0] * q2[3], q1[1] * q2[3], q1[2] * q2[3]};
    const double t2[3] = {q2[0] * q1[3], q2[1] * q1[3], q2[2] * q1[3]};
    double t3[3];
    Cross(q2, q1, t3);
    // The result is built in a temporary because dest may be one of the inputs, as in DrawFrame,
    // where m_rotation is both q2 and dest.
    double tf[4];
    for (int i = 0; i < 3; ++i) tf[i] = t1[i] + t2[i] + t3[i];
    // Dot reads three elements, so only the vector parts enter here.
    tf[3] = q1[3] * q2[3] - Dot(q1, q2);
    std::copy(tf, tf + 4, dest);
    if (++g_addCount > kRenormCount) {
        g_addCount = 0;
        NormalizeQuat(dest);
    }
}

void C3DTrackball::NormalizeQuat(double q[4]) {
    const double mag = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // An all-zero quaternion is left as it is instead of being divided by zero.
    if (mag == 0.0) return;
    for (int i = 0; i < 4; ++i) q[i] /= mag;
}

// In column-major order these terms form the transpose of the textbook rotation matrix, matching
// the reversed axis in Trackball. The translation entries are zero, so the matrix only turns the
// scene about the origin.
void C3DTrackball::BuildRotMatrix(double m[16], const double q[4]) {
    m[0] = 1.0 - 2.0 * (q[1] * q[1] + q[2] * q[2]);
    m[1] = 2.0 * (q[0] * q[1] - q[2] * q[3]);
    m[2] = 2.0 * (q[2] * q[0] + q[1] * q[3]);
    m[3] = 0.0;
    m[4] = 2.0 * (q[0] * q[1] + q[2] * q[3]);
    m[5] = 1.0 - 2.0 * (q[2] * q[2] + q[0] * q[0]);
    m[6] = 2.0 * (q[1] * q[2] - q[0] * q[3]);
    m[7] = 0.0;
    m[8] = 2.0 * (q[2] * q[0] - q[1] * q[3]);
    m[9] = 2.0 * (q[1] * q[2] + q[0] * q[3]);
    m[10] = 1.0 - 2.0 * (q[1] * q[1] + q[0] * q[0]);
    m[11] = 0.0;
    m[12] = m[13] = m[14] = 0.0;
    m[15] = 1.0;
}

// ---- view --------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(COpenGLView, CView)

BEGIN_MESSAGE_MAP(COpenGLView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_KEYDOWN()
    ON_WM_KEYUP()
    ON_WM_SETCURSOR()
    ON_WM_TIMER()
    ON_COMMAND(kCmdResetView, &COpenGLView::OnResetView)
    ON_COMMAND(kCmdZoomIn, &COpenGLView::OnZoomIn)
    ON_COMMAND(kCmdZoomOut, &COpenGLView::OnZoomOut)
    ON_COMMAND(kCmdRotateMode, &COpenGLView::OnRotateMode)
    ON_COMMAND(kCmdPanMode, &COpenGLView::OnPanMode)
    ON_UPDATE_COMMAND_UI(kCmdRotateMode, &COpenGLView::OnUpdateRotateMode)
    ON_UPDATE_COMMAND_UI(kCmdPanMode, &COpenGLView::OnUpdatePanMode)
END_MESSAGE_MAP()

COpenGLView::COpenGLView() = default;

// OnDestroy nulls both handles after releasing them, so this only acts on handles that are still
// held.
COpenGLView::~COpenGLView() {
    if (m_hRC) wglDeleteContext(m_hRC);
    if (m_hDC) AfxReleaseGLDC(m_hDC);
}

BOOL COpenGLView::PreCreateWindow(CREATESTRUCT& cs) {
    // Windows requires both clipping styles for a window that OpenGL draws into.
    cs.style |= WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    return CView::PreCreateWindow(cs);
}

int COpenGLView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CView::OnCreate(lpCreateStruct) == -1) return -1;
    m_hDC = AfxGetGLDC(m_hWnd);
    const int nFormat = ChoosePixelFormat(m_hDC, &g_pfd);
    // The pixel format must be set before wglCreateContext, and Windows lets it be set only once
    // per window.
    SetPixelFormat(m_hDC, nFormat, &g_pfd);
    DescribePixelFormat(m_hDC, nFormat, sizeof(PIXELFORMATDESCRIPTOR), &g_pfd);
    m_hRC = wglCreateContext(m_hDC);
    // Creation succeeds even if the context cannot be made current yet; m_bGLReady then stays
    // FALSE and OnSize or DrawFrame completes the setup.
    if (wglMakeCurrent(m_hDC, m_hRC)) {
        InitGL();
        m_bGLReady = TRUE;
    }
    return 0;
}

void COpenGLView::OnDestroy() {
    CView::OnDestroy();
    // The context is released from the thread before it is deleted. With the handles nulled below,
    // MakeCurrent fails from here on and a late paint draws nothing.
    wglMakeCurrent(nullptr, nullptr);
    if (m_hRC) wglDeleteContext(m_hRC);
    m_hRC = nullptr;
    if (m_hDC) AfxReleaseGLDC(m_hDC);
    m_hDC = nullptr;
}

BOOL COpenGLView::MakeCurrent() { return m_hRC && wglMakeCurrent(m_hDC, m_hRC); }

void COpenGLView::OnSize(UINT nType, int cx, int cy) {
    // The size is stored even without a usable context, because DrawFrame needs it when it does
    // the sizing later.
    m_cx = cx;
    m_cy = cy;
    if (MakeCurrent()) {
        if (!m_bGLReady) InitGL();
        m_bGLReady = TRUE;
        ResizeGL(cx, cy);
    }
    Default();
}

// A hint of zero or more erases the background before the repaint; a negative one, such as -1,
// repaints without erasing.
void COpenGLView::OnUpdate(CView*, LPARAM lHint, CObject*) { Invalidate(lHint >= 0); }

void COpenGLView::InitGL() {
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glClearColor(m_background[0], m_background[1], m_background[2], m_background[3]);
}

void COpenGLView::SetupLighting() {
    const GLfloat modelAmbient[] = {0.4f, 0.4f, 0.4f, 1.0f};
    const GLfloat ambient[] = {0.4f, 0.4f, 0.4f, 1.0f};
    const GLfloat diffuse[] = {0.7f, 0.7f, 0.7f, 1.0f};
    const GLfloat specular[] = {0.9f, 0.9f, 0.9f, 1.0f};
    const GLfloat position[] = {-50.0f, 200.0f, 200.0f, 1.0f};
    glEnable(GL_LIGHTING);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, modelAmbient);
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
}

// With colour material enabled, glColor sets the front ambient and diffuse material, which is why
// the drawing operations can pass just a colour under lighting.
void COpenGLView::SetupMaterial() {
    const GLfloat specular[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat diffuse[] = {0.2f, 0.2f, 0.2f, 1.0f};
    const GLfloat ambient[] = {0.0f, 0.0f, 0.0f, 1.0f};
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    glNewList(1, GL_COMPILE);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glMaterialf(GL_FRONT, GL_SHININESS, 50.0f);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
    glEndList();
}

void COpenGLView::ResizeGL(int cx, int cy) {
    // A minimised window reports a size of zero, which would otherwise divide by zero in the
    // aspect ratio.
    if (cx <= 0 || cy <= 0) return;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // A 60 degree vertical field of view. Geometry nearer than 0.1 or further than 100 from the
    // eye is clipped.
    gluPerspective(60.0, static_cast<double>(cx) / cy, 0.1, 100.0);
    glViewport(0, 0, cx, cy);
    // Leaves the modelview matrix selected, so later matrix calls do not alter the projection.
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void COpenGLView::OnDraw(CDC*) { DrawFrame(); }

void COpenGLView::DrawFrame() {
    // Each view has its own context: make it current, another view may have drawn since.
    if (!MakeCurrent()) return;
    // A window shown by a host gets its context when it first reaches the screen: the state
    // the window's creation and sizing would have set is set now.
    if (!m_bGLReady) {
        InitGL();
        ResizeGL(m_cx, m_cy);
        m_bGLReady = TRUE;
    }
    if (m_bSpinning) {
        // The next step comes from a timer: a window asking for a paint while it paints may not
        // get one from its host.
        m_trackball.AddQuats(m_increment, m_rotation, m_rotation);
        SetTimer(kSpinTimer, kSpinDelay, nullptr);
    }
    double m[16];
    m_trackball.BuildRotMatrix(m, m_rotation);
    if (m_cx > 0 && m_cy > 0) glViewport(0, 0, m_cx, m_cy);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The camera is loaded before the rotation, so vertices are rotated about the origin first and
    // then viewed. Panning and zooming thus do not move the pivot.
    gluLookAt(m_eye[0], m_eye[1], m_eye[2], m_center[0], m_center[1], m_center[2], 0.0, 1.0, 0.0);
    glMultMatrixd(m);
    // OpenGL transforms a light's position by the modelview matrix in force at the call. Set after
    // the rotation, the light turns with the scene; set before glMultMatrixd, it would stay fixed
    // relative to the camera.
    SetupLighting();
    SetupMaterial();
    // Normals are rescaled to unit length after transformation, so scaling in RenderScene does not
    // upset the lighting.
    glEnable(GL_NORMALIZE);
    glEnable(GL_AUTO_NORMAL);
    RenderScene();
    if (m_bShowAxes) DrawAxes();
    glDisable(GL_AUTO_NORMAL);
    glDisable(GL_NORMALIZE);
    glFinish();
    SwapBuffers(m_hDC);
}

// ---- axes --------------------------------------------------------------------------------------

void COpenGLView::DrawAxisArrow() {
    // Drawn along +x, one unit long, with a head in each of two perpendicular planes so that it
    // shows from any side. DrawAxes rotates this one shape for all three axes.
    glBegin(GL_LINES);
    glVertex3f(0.0f, 0.0f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glEnd();
    glBegin(GL_LINE_LOOP);
    glVertex3f(0.85f, 0.0f, -0.05f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.85f, 0.0f, 0.05f);
    glEnd();
    glBegin(GL_LINE_LOOP);
    glVertex3f(0.85f, 0.05f, 0.0f);
    glVertex3f(1.0f, 0.0f, 0.0f);
    glVertex3f(0.85f, -0.05f, 0.0f);
    glEnd();
}

void COpenGLView::DrawText3D(float x, float y, float z, const char* pszText) {
    // Saves the current colour and raster position, both of which belong to GL_CURRENT_BIT; each
    // glyph moves the raster position on.
    glPushAttrib(GL_CURRENT_BIT);
    // The raster position follows the modelview matrix but the glyphs are bitmaps, so labels move
    // with the axes while keeping their size and staying upright. OpenGL draws no glyph if this
    // position is clipped.
    glRasterPos3f(x, y, z);
    for (const char* p = pszText; p && *p; ++p) glutBitmapCharacter(GLUT_BITMAP_TIMES_ROMAN_24, *p);
    glPopAttrib();
}

void COpenGLView::DrawAxes() {
    glPushMatrix();
    glColor3f(1.0f, 0.0f, 0.0f);
    DrawAxisArrow();
    DrawText3D(1.05f, 0.0f, 0.0f, "X");
    glPopMatrix();

    glPushMatrix();
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    glColor3f(0.0f, 1.0f, 0.0f);
    DrawAxisArrow();
    DrawText3D(1.05f, 0.0f, 0.0f, "Y");
    glPopMatrix();

    glPushMatrix();
    // The rotation written last acts first: the arrow goes from x to y about z, then from y to z
    // about x.
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    glColor3f(0.0f, 0.0f, 1.0f);
    DrawAxisArrow();
    DrawText3D(1.05f, 0.0f, 0.0f, "Z");
    glPopMatrix();

    DrawOriginSphere();
}

void COpenGLView::DrawOriginSphere() {
    // A radius of zero or less switches the sphere off.
    if (m_dSphereRadius <= 0.0) return;
    GLUquadric* q = gluNewQuadric();
    if (!q) return;
    gluQuadricNormals(q, GLU_SMOOTH);
    glColor3f(0.75f, 0.75f, 0.75f);
    gluSphere(q, m_dSphereRadius, 20, 20);
    // gluNewQuadric allocates an object on every frame, so it must be freed here.
    gluDeleteQuadric(q);
}

// ---- drawing operations ------------------------------------------------------------------------

void COpenGLView::DrawPolygon(int nCount, const double (*pVertices)[3], const float color[3]) {
    if (nCount < 3 || !pVertices) return;
    glPushMatrix();
    glColor3fv(color);
    // The tessellator reads the records only; it takes them as writable by its interface.
    DrawTessellatedPolygon(const_cast<double (*)[3]>(pVertices), nCount);
    glPopMatrix();
}

void COpenGLView::DrawStrip(int nCount, const double (*pVertices)[3], const float color[3]) {
    if (nCount < 3 || !pVertices) return;
    glPushMatrix();
    glColor3fv(color);
    glBegin(GL_TRIANGLES);
    // StripTriangles supplies vertex indices, so shared vertices are sent again for each triangle
    // that uses them.
    for (int i : StripTriangles(nCount)) NormalVertex(pVertices[i]);
    glEnd();
    glPopMatrix();
}

void COpenGLView::DrawFan(int nCount, const double (*pVertices)[3], const float color[3]) {
    if (nCount < 3 || !pVertices) return;
    glPushMatrix();
    glColor3fv(color);
    glBegin(GL_TRIANGLES);
    // Every triangle shares vertex 0. Five vertices give 0-1-2, 0-2-3 and 0-3-4, and n vertices
    // give n - 2 triangles.
    for (int k = 1; k + 1 < nCount; ++k) {
        NormalVertex(pVertices[0]);
        NormalVertex(pVertices[k]);
        NormalVertex(pVertices[k + 1]);
    }
    glEnd();
    glPopMatrix();
}

void COpenGLView::DrawVertices(unsigned nPrimitive, int nCount, const double (*pVertices)[3], const float color[3]) {
    if (nCount < 1 || !pVertices) return;
    glPushMatrix();
    glColor3fv(color);
    // nPrimitive goes to OpenGL unchanged and must be a glBegin mode such as GL_LINE_LOOP.
    glBegin(nPrimitive);
    for (int i = 0; i < nCount; ++i) NormalVertex(pVertices[i]);
    glEnd();
    glPopMatrix();
}

// ---- commands ----------------------------------------------------------------------------------

void COpenGLView::OnResetView() {
    m_rotation[0] = m_rotation[1] = m_rotation[2] = 0.0;
    m_rotation[3] = 1.0;
    m_bSpinning = 0;
    // Ends a drag in progress: further moves are ignored until the button is pressed again. The
    // mouse mode is kept.
    m_bLButtonDown = 0;
    m_lastPoint = CPoint(0, 0);
    std::copy(m_homeEye, m_homeEye + 3, m_eye);
    m_center[0] = m_center[1] = m_center[2] = 0.0f;
    Invalidate(FALSE);
}

// Eye and centre shift together along z, so the viewing direction stays the same. One step in from
// the initial camera takes the eye from 3.0 to 2.9 and the centre from 0 to -0.1. No limit is
// applied.
void COpenGLView::ZoomBy(float dz) {
    m_eye[2] += dz;
    m_center[2] += dz;
    Invalidate(FALSE);
}

void COpenGLView::OnZoomIn() { ZoomBy(-0.1f); }
void COpenGLView::OnZoomOut() { ZoomBy(0.1f); }

void COpenGLView::OnRotateMode() {
    m_nMouseMode = modeRotate;
    // Posting the message updates the cursor at once instead of at the next mouse movement.
    PostMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(kHitClient, WM_MOUSEMOVE));
}

void COpenGLView::OnPanMode() {
    m_nMouseMode = modePan;
    PostMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(kHitClient, WM_MOUSEMOVE));
}

void COpenGLView::OnUpdateRotateMode(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nMouseMode == modeRotate); }
void COpenGLView::OnUpdatePanMode(CCmdUI* pCmdUI) { pCmdUI->SetCheck(m_nMouseMode == modePan); }

BOOL COpenGLView::OnSetCursor(CWnd*, UINT, UINT) {
    UINT id = m_nMouseMode == modeRotate ? IDC_ROTATE : m_nMouseMode == modePan ? IDC_PAN : m_nMouseMode == modeNone ? IDC_MODE2 : 0;
    HCURSOR h = id ? ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id)) : nullptr;
    // Covers both an unknown mode, where id is 0, and a cursor resource that fails to load.
    if (!h) h = ::LoadCursor(nullptr, IDC_ARROW);
    ::SetCursor(h);
    return TRUE;
}

// ---- mouse and keys ----------------------------------------------------------------------------

void COpenGLView::OnLButtonDown(UINT, CPoint point) {
    // A press stops the spin; it starts again only when a move in rotate mode supplies a new
    // increment.
    m_bSpinning = 0;
    m_bLButtonDown = 1;
    m_lastPoint = point;
    Default();
}

void COpenGLView::OnLButtonUp(UINT, CPoint) {
    m_bSpinning = 0;
    m_bLButtonDown = 0;
    Default();
}

void COpenGLView::OnMouseMove(UINT nFlags, CPoint point) {
    // MK_LBUTTON tells that the button is down now, and m_bLButtonDown that the press was seen by
    // this view and not cancelled by a reset.
    if ((nFlags & MK_LBUTTON) && m_bLButtonDown) {
        CRect rc;
        GetClientRect(&rc);
        const double w = rc.Width(), h = rc.Height();
        if (w > 0 && h > 0) {
            if (m_nMouseMode == modeRotate) {
                // Pixels are mapped to -1..1 with y pointing up. In a window 200 wide and 100
                // high, the pixel (150, 25) becomes (0.5, 0.5).
                m_trackball.Trackball(m_increment, (2.0 * m_lastPoint.x - w) / w, (h - 2.0 * m_lastPoint.y) / h,
                                      (2.0 * point.x - w) / w, (h - 2.0 * point.y) / h);
                m_bSpinning = 1;
            } else if (m_nMouseMode == modePan) {
                // A window's width of dragging equals 2 units, so 20 pixels to the right in a
                // 200-pixel window adds 0.2 to the eye's x. The centre takes the same x and y,
                // which keeps the camera looking straight along z.
                m_eye[0] = m_center[0] = static_cast<float>(m_eye[0] - (m_lastPoint.x - point.x) * 2.0 / w);
                m_eye[1] = m_center[1] = static_cast<float>(m_eye[1] - (point.y - m_lastPoint.y) * 2.0 / h);
            }
        }
        // Updated in every mode, so a mode change during a drag does not cause a jump.
        m_lastPoint = point;
        Invalidate(FALSE);
    }
    Default();
}

BOOL COpenGLView::OnMouseWheel(UINT, short zDelta, CPoint) {
    // Only the sign of the delta counts: 120 and 240 both zoom in by one step.
    ZoomBy(zDelta <= 0 ? 0.1f : -0.1f);
    return TRUE;
}

void COpenGLView::OnKeyDown(UINT nChar, UINT, UINT) {
    // A negative GetKeyState means the key is down. Shift wins over Ctrl, and with neither held
    // the mode stays as it was, so the arrows also pan in a mode chosen by command.
    if (GetKeyState(VK_SHIFT) < 0) m_nMouseMode = modePan;
    else if (GetKeyState(VK_CONTROL) < 0)
        m_nMouseMode = modeNone;
    auto move = [this](int axis, float d) {
        m_eye[axis] += d;
        m_center[axis] += d;
        Invalidate(FALSE);
    };
    switch (nChar) {
    case VK_HOME: OnResetView(); break;
    case VK_LEFT:
        if (m_nMouseMode == modePan) move(0, -0.1f);
        break;
    case VK_RIGHT:
        if (m_nMouseMode == modePan) move(0, 0.1f);
        break;
    case VK_UP:
        if (m_nMouseMode == modePan) move(1, 0.1f);
        else OnZoomIn();
        break;
    case VK_DOWN:
        if (m_nMouseMode == modePan) move(1, -0.1f);
        else OnZoomOut();
        break;
    default: break;
    }
    PostMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(kHitClient, WM_MOUSEMOVE));
}

void COpenGLView::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kSpinTimer) {
        Default();
        return;
    }
    // SetTimer repeats by itself; killing it here makes it one-shot, and DrawFrame arms it again
    // for as long as the spin lasts.
    KillTimer(kSpinTimer);
    if (m_bSpinning) Invalidate(FALSE);
}

void COpenGLView::OnKeyUp(UINT, UINT, UINT) {
    // Rotate mode returns only once both Shift and Ctrl are up, so letting go of one while holding
    // the other changes nothing.
    if (GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
        m_nMouseMode = modeRotate;
        PostMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(kHitClient, WM_MOUSEMOVE));
    }
}
