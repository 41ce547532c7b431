// COpenGLView: a view that draws with OpenGL straight into its window. It keeps a simple camera
// (eye, centre, up +y) and a rotation quaternion driven by a virtual trackball, turns the mouse,
// the wheel, keys and the view commands (2109 zoom in, 2110 zoom out, 2115 reset, 2138 rotate
// mode, 2139 pan mode) into rotation, panning and zooming, and draws each frame through five
// overridable steps (InitGL, SetupLighting, SetupMaterial, RenderScene, ResizeGL) followed by
// the coordinate axes with an origin sphere. It also draws the polygons, strips, fans and line
// loops of the model view.
#pragma once

#include "platform/ui/View.h"

struct HGLRC__;
using HGLRC = HGLRC__*;

// The virtual trackball (quaternions x, y, z, w in doubles).
class C3DTrackball {
public:
    virtual ~C3DTrackball() = default;
    // The rotation that moves p1 to p2 on the ball (points in -1..1); equal points give the
    // identity.
    void Trackball(double q[4], double p1x, double p1y, double p2x, double p2y);
    // q1 then q2 as one rotation; every 98th call in the process renormalises the result.
    void AddQuats(const double q1[4], const double q2[4], double dest[4]);
    void NormalizeQuat(double q[4]);
    void AxisToQuat(const double axis[3], double phi, double q[4]);
    // The rotation matrix of the quaternion, column-major for glMultMatrixd.
    void BuildRotMatrix(double m[16], const double q[4]);
    double ProjectToSphere(double r, double x, double y);

    // The shared count of AddQuats calls since the last renormalisation.
    static int GetAddCount();
    static void ResetAddCount();
};

class COpenGLView : public CView {
    DECLARE_DYNCREATE(COpenGLView)
public:
    enum { modeRotate = 0, modePan = 1, modeNone = 2 };
    enum { IDC_PAN = 4582, IDC_ROTATE = 4583, IDC_MODE2 = 4584 };
    COpenGLView();
    ~COpenGLView() override;

    virtual void InitGL();
    virtual void SetupLighting();
    virtual void SetupMaterial();
    virtual void RenderScene() {}
    virtual void ResizeGL(int cx, int cy);

    // Drawing operations (inside a frame); each vertex gets the unit normal of its position.
    void DrawPolygon(int nCount, const double (*pVertices)[3], const float color[3]);
    // The triangles of a strip; nothing below three vertices.
    void DrawStrip(int nCount, const double (*pVertices)[3], const float color[3]);
    void DrawFan(int nCount, const double (*pVertices)[3], const float color[3]);
    void DrawVertices(unsigned nPrimitive, int nCount, const double (*pVertices)[3], const float color[3]);

    // Makes the view's GL context current; FALSE when the window has none.
    BOOL MakeCurrent();
    HDC GetGLDC() const { return m_hDC; }

    // Camera and state (public for the option dialog and tests).
    double m_rotation[4] = {0.0, 0.0, 0.0, 1.0};
    double m_increment[4] = {0.0, 0.0, 0.0, 1.0};
    int m_nMouseMode = modeRotate;
    int m_bSpinning = 0;
    int m_bLButtonDown = 0;
    CPoint m_lastPoint{0, 0};
    float m_background[4] = {0.2f, 0.5f, 0.8f, 1.0f};
    float m_eye[3] = {0.0f, 0.0f, 3.0f};
    float m_center[3] = {0.0f, 0.0f, 0.0f};
    float m_homeEye[3] = {0.0f, 0.0f, 3.0f};
    double m_dSphereRadius = 0.1;
    int m_bShowAxes = 1;
    C3DTrackball m_trackball;

    void OnDraw(CDC* pDC) override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    afx_msg void OnResetView();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnRotateMode();
    afx_msg void OnPanMode();
    afx_msg void OnUpdateRotateMode(CCmdUI* pCmdUI);
    afx_msg void OnUpdatePanMode(CCmdUI* pCmdUI);

protected:
    // Draws one frame (spin step, camera, the five steps, axes) and shows it.
    void DrawFrame();
    void DrawAxes();
    void DrawAxisArrow();
    void DrawOriginSphere();
    void DrawText3D(float x, float y, float z, const char* pszText);
    void ZoomBy(float dz);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    HDC m_hDC = nullptr;
    HGLRC m_hRC = nullptr;
    BOOL m_bGLReady = FALSE;  // InitGL ran on the context
    int m_cx = 0;
    int m_cy = 0;

    DECLARE_MESSAGE_MAP()
};
