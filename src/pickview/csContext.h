// The drawing context and the draw action. A context stands for the GL context of one window
// (its GL device context, platform/gl/Wgl.h) and keeps the state that every frame starts from:
// lighting, depth test, face culling, the viewport and a stack of override appearances. The
// draw action draws a node into its context through its camera.
#pragma once

#include <memory>
#include <vector>

#include "pickview/csMath.h"
#include "pickview/csObject.h"
#include "platform/ui/UiTypes.h"

class csAppearance;
class csCamera;
class csLight;
class csNode;

class OPVEX_API csContext : public csObject {
    CS_DECLARE_TYPE()
public:
    enum { COLOR_CLEAR = 1, DEPTH_CLEAR = 2, STENCIL_CLEAR = 4 };
    // Depth functions as OpenGL orders them.
    enum { NEVER_DFUNC, LESS_DFUNC, EQUAL_DFUNC, LEQUAL_DFUNC, GREATER_DFUNC, NOTEQUAL_DFUNC, GEQUAL_DFUNC, ALWAYS_DFUNC };
    enum { NO_CULL = 0, FRONT_CULL = 1, BACK_CULL = 2, BOTH_CULL = 3 };

    // A context on the GL device context hDC (null: whatever GL context is current when drawing).
    explicit csContext(HDC hDC);
    HDC getDC() const { return m_hDC; }
    // Makes the device context's GL context current; false when it has none (without a device
    // context: false when no GL context is current).
    bool makeCurrent();

    void setLightEnable(bool on) { m_light = on; }
    bool getLightEnable() const { return m_light; }
    void setDepthEnable(bool on) { m_depth = on; }
    bool getDepthEnable() const { return m_depth; }
    void setDepthFunc(int func) { m_depthFunc = func; }
    int getDepthFunc() const { return m_depthFunc; }
    void setCullFace(int cull) { m_cull = cull; }
    int getCullFace() const { return m_cull; }
    void setViewport(int x, int y, int w, int h);
    void getViewport(int& x, int& y, int& w, int& h) const;
    // Clears the buffers of mask (COLOR_CLEAR, DEPTH_CLEAR, STENCIL_CLEAR) within the viewport,
    // the colour buffer to (r, g, b, a).
    void clear(int mask, float r, float g, float b, float a);

    // Override appearances: the top one takes precedence over every shape's own appearance. The
    // stack holds one reference to each.
    void pushOverrideAppearance(csAppearance* pAppearance);
    void popOverrideAppearance();
    csAppearance* getOverrideAppearance() const;
    int getOverrideDepth() const { return static_cast<int>(m_overrides.size()); }

    struct Impl;
    Impl* impl() const { return m_pImpl.get(); }

protected:
    ~csContext() override;

private:
    HDC m_hDC;
    bool m_light = false;
    bool m_depth = false;
    int m_depthFunc = LESS_DFUNC;
    int m_cull = NO_CULL;
    int m_viewport[4] = {0, 0, 0, 0};
    std::vector<csAppearance*> m_overrides;
    std::unique_ptr<Impl> m_pImpl;
};

class OPVEX_API csAction : public csObject {
    CS_DECLARE_TYPE()
protected:
    csAction() = default;
};

// An action that sees the graph through a camera (one reference to it).
class OPVEX_API csVFCullAction : public csAction {
    CS_DECLARE_TYPE()
public:
    void setCamera(csCamera* pCamera);
    csCamera* getCamera() const { return m_pCamera; }

protected:
    csVFCullAction() = default;
    ~csVFCullAction() override;

private:
    csCamera* m_pCamera = nullptr;
};

class OPVEX_API csDrawAction : public csVFCullAction {
    CS_DECLARE_TYPE()
public:
    csDrawAction() = default;
    // The context drawn into (one reference).
    void setContext(csContext* pContext);
    csContext* getContext() const { return m_pContext; }
    // Lights the next apply (what csLight::draw does).
    void addLight(csLight* pLight);
    // Draws the node into the context through the camera, lit by the lights added since the
    // last apply; nothing without a context, a camera or a usable GL context.
    void apply(csNode* pNode);

protected:
    ~csDrawAction() override;

private:
    csContext* m_pContext = nullptr;
    std::vector<csLight*> m_lights;
};
