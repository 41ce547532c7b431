// The viewer: a small fixed scene graph (a root environment with one directional light and a
// replaceable scene group), a perspective and an orthographic camera of which one is current, a
// wire-frame override appearance and the picker. It frames the scene and remembers that framing
// as the home view, keeps the camera state in one record, turns mouse gestures into camera
// motion, picks and highlights shapes, and draws a frame only when something changed or the
// caller forces it. UI thread only.
#pragma once

#include "pickview/csCamera.h"
#include "pickview/csMath.h"

class csAppearance;
class csContext;
class csDirectionalLight;
class csDrawAction;
class csEnvironment;
class csGroup;
class csNode;
class csShape;
class csType;
class opPickVex;

// The camera record: eighteen four-byte values.
struct tagCAMERAINFO {
    float eye[3];        // camera position
    float up[3];         // up vector as supplied (never made orthogonal to the view)
    float center[3];     // the point looked at
    float axis[3];       // orientation axis
    float angle;         // orientation angle in degrees
    float fov;           // field of view in degrees, 0 to 120
    float nearClip;
    float farClip;
    float step;          // world length of one navigation step
    int type;            // 0 perspective, 1 orthographic
};
static_assert(sizeof(tagCAMERAINFO) == 72);
using CAMERAINFO = tagCAMERAINFO;

class OPVEX_API opVex {
public:
    // A viewer drawing into the context (one reference).
    explicit opVex(csContext* pContext);
    virtual ~opVex();

    csContext* GetContext() const;
    csEnvironment* GetRoot() const { return m_pRoot; }
    csGroup* GetScene() const { return m_pScene; }
    csCamera* GetCamera() const { return m_pCamera; }
    opPickVex* GetPicker() const { return m_pPicker; }
    void GetBackgroundColor(csVec4f& color) const { color = m_background; }
    unsigned char GetWireFrameMode() const { return m_bWireFrame; }
    float GetOrthoCameraWidth() const;
    float GetOrthoCameraHeight() const;
    // Passed straight to the orthographic camera; no redraw.
    void SetOrthoCameraWidth(float f);
    void SetOrthoCameraHeight(float f);
    // Whether the next UpdateFrame (0) draws.
    bool NeedsRedraw() const { return m_bRedraw != 0; }

    // ---- scene -----------------------------------------------------------------------------
    // Adds the node to the scene group; null does nothing. No redraw: paint with force after.
    void AddChild(csNode* pNode);
    // Puts pNew in place of pOld in every group that holds pOld; nothing when either is null.
    void ReplaceChild(csNode* pOld, csNode* pNew);
    // Makes the group the scene (one reference; the old scene's is given back), frames it from
    // +z with +y up as the home view, and resets (wire frame off); null does nothing.
    void ReplaceScene(csGroup* pGroup);

    // ---- camera set-up ---------------------------------------------------------------------
    // Stores the size, sets the context's viewport and configures the cameras.
    void SetWindowSize(int width, int height);
    // Clamps to 0..120 degrees (not a number gives 0) and configures the cameras.
    void SetFOV(float degrees);
    // Near and far clip of the record and of both cameras; no redraw.
    void SetClip(float fNear, float fFar);
    // 0 perspective, 1 orthographic current; any other value leaves no current camera (the
    // stored type unchanged), and frames then show only the background and nothing is hit.
    void SetCameraType(int type);
    // Points both cameras and the light from eye to centre with the record's up vector.
    void LookAt();

    // ---- framing ---------------------------------------------------------------------------
    // Frames the node (the scene when null) from the eye direction and stores that as home;
    // a node without extent gets the default view (eye at the origin looking down -z).
    void SetViewPoint(csNode* pNode, const csVec3f& eyeDir, const csVec3f& up);
    // Frames the box around centre from the eye direction (0.7 diagonals away) as home; a box
    // with no diagonal changes nothing.
    void SetViewPoint(const csBoxBound& box, const csVec3f& center, const csVec3f& eyeDir, const csVec3f& up);
    void ResetViewPoint();
    // Wire frame off, light defaults, camera configuration and the home view.
    void Reset();

    // ---- camera record ---------------------------------------------------------------------
    void GetCameraInfo(tagCAMERAINFO& info) const { info = m_camera; }
    // Takes the whole record; the orientation is recomputed from eye, centre and up. The field
    // of view, clips and type are stored only (they act at the next configuration and zoom).
    void SetCameraViewpoint(const tagCAMERAINFO& info);
    void GetHomeCameraInfo(tagCAMERAINFO& info) const { info = m_home; }

    // ---- appearance ------------------------------------------------------------------------
    void SetBackgroundColor(const csVec4f& color);
    void SetBackgroundColor(float r, float g, float b);
    // 1 draws lines only; any other value fills and is kept as 0.
    void SetWireFrameMode(unsigned char mode);

    // ---- drawing ---------------------------------------------------------------------------
    // Draws a frame when forced or when something changed since the last; 1 when it drew.
    unsigned char UpdateFrame(unsigned char force);
    void ClearScene();
    // Draws the node (the root when null) through the current camera; nothing without one.
    void DrawScene(csNode* pNode);

    // ---- navigation ------------------------------------------------------------------------
    // 0 around the centre, 1 around the eye, any other: gestures do nothing.
    void SetNavigationMode(int mode) { m_nNavigationMode = mode; }
    int GetNavigationMode() const { return m_nNavigationMode; }
    // Type 0 spin, 1 pan, 2 zoom (dy only); deltas in pixels (dx reversed, dy downward).
    void Navigate(float dx, float dy, int type);
    void NavigateSpin(float dx, float dy);
    void NavigateMoveXY(float dx, float dy);
    void NavigateMoveZ(float dy);
    // Turns the eye about the centre by quarter turns about the right axis, the up vector and
    // the view axis.
    void RotateAroundCtr(float a, float b, float c);
    // Turns the centre about the eye by the same amounts; eye and up stay.
    void RotateAroundPos(float a, float b, float c);
    // Moves eye and centre by move steps to the left, along up and along the view.
    void Move(float a, float b, float c);

    // ---- picking ---------------------------------------------------------------------------
    // Casts the ray through window point (x, y), y from the bottom; 1 and the hit when it hits.
    unsigned char HitTest(int x, int y, csHit& hit);
    // Highlights the shape hit at (x, y) when it is of the filter's type (any with null) and
    // returns it (also when highlighted already); null otherwise.
    csShape* Pick(int x, int y, csType* pFilter);
    // Removes the highlight of the shape hit at (x, y) and returns the shape; null without hit.
    csShape* Unpick(int x, int y);

protected:
    void Init(csContext* pContext);
    void ConfigureCamera();

private:
    friend class opPickVex;
    void SetEye(bool orthoFirst);
    void SetOrientation();

    csContext* m_pContext = nullptr;
    csDrawAction* m_pDrawAction = nullptr;
    csEnvironment* m_pRoot = nullptr;
    csGroup* m_pScene = nullptr;
    csDirectionalLight* m_pLight = nullptr;
    csAppearance* m_pWireFrame = nullptr;
    csCamera* m_pCamera = nullptr;
    csPerspCamera* m_pPerspCamera = nullptr;
    csOrthoCamera* m_pOrthoCamera = nullptr;
    opPickVex* m_pPicker = nullptr;
    csVec4f m_background{0.0f, 0.0f, 0.0f, 1.0f};
    tagCAMERAINFO m_camera{};
    tagCAMERAINFO m_home{};
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nNavigationMode = 0;
    unsigned char m_bWireFrame = 0;
    unsigned char m_bRedraw = 0;
    unsigned char m_bOverridePending = 0;
};
