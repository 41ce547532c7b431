/*
 * Draws GL off-screen through EGL pbuffers, and lets a host replace that with its own surfaces
 * through a factory pointer. Creating a surface goes from the shared display to a config, then a
 * context, then a first pbuffer of the right size; a failure at any step gives null. A surface
 * tied to a window reads the client size again whenever it is made current, so a resized window
 * gets a new pbuffer there and the context is kept.
 */
#include "platform/gl/GLSurface.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <atomic>
#include <mutex>

#include "platform/gl/Wgl.h"
#include "platform/ui/Wnd.h"

namespace {

// One EGL display for the process: Mesa's surfaceless platform, which needs no X server or
// device; EGL_NO_DISPLAY when the machine has no EGL or no Mesa driver.
EGLDisplay OffscreenDisplay() {
    // The static's initializer runs once, even with several threads calling. A failure is
    // remembered too, so a process that starts without a driver is not asked again.
    static EGLDisplay display = [] {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) return EGL_NO_DISPLAY;
        EGLDisplay d = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (d == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
        EGLint major = 0, minor = 0;
        if (!eglInitialize(d, &major, &minor)) return EGL_NO_DISPLAY;
        return d;
    }();
    return display;
}

class COffscreenSurface : public CGLSurface {
public:
    COffscreenSurface(EGLDisplay display, EGLConfig config, EGLContext context, HWND hWnd)
        : m_display(display), m_config(config), m_context(context), m_hWnd(hWnd) {}
    ~COffscreenSurface() override {
        // EGL only marks a current context or surface for deletion, so the context is released
        // first and the two destroy calls take effect at once.
        if (eglGetCurrentContext() == m_context) eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
        eglDestroyContext(m_display, m_context);
    }

    // Replaces the pbuffer, whose size is fixed at creation. The new one is made before the old
    // one goes, so a failed allocation leaves the old surface and size in place. The drawn
    // contents are not carried over.
    BOOL Resize(int cx, int cy) {
        // An empty client area still needs a drawable: 0 x 0 becomes 1 x 1, and a second 0 x 0
        // request then matches the stored size and returns early.
        cx = cx < 1 ? 1 : cx;
        cy = cy < 1 ? 1 : cy;
        if (m_surface != EGL_NO_SURFACE && cx == m_cx && cy == m_cy) return TRUE;
        const EGLint attrs[] = {EGL_WIDTH, cx, EGL_HEIGHT, cy, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(m_display, m_config, attrs);
        if (surface == EGL_NO_SURFACE) return FALSE;
        // The old pbuffer may be bound to the running context, so it is unbound before it is
        // destroyed and the new one is bound in its place below.
        bool wasCurrent = m_surface != EGL_NO_SURFACE && eglGetCurrentContext() == m_context;
        if (wasCurrent) eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
        m_surface = surface;
        m_cx = cx;
        m_cy = cy;
        if (wasCurrent) eglMakeCurrent(m_display, m_surface, m_surface, m_context);
        return TRUE;
    }

    // The shifts describe a 32-bit pixel with alpha on top, then red, green and blue: opaque red
    // is 0xFFFF0000. Fields not set here, such as stencil and accumulation bits, stay zero.
    void DescribePixelFormat(PIXELFORMATDESCRIPTOR& pfd) const override {
        pfd = {};
        pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
        pfd.nVersion = 1;
        pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        pfd.iPixelType = PFD_TYPE_RGBA;
        pfd.cColorBits = 32;
        pfd.cRedBits = 8;
        pfd.cRedShift = 16;
        pfd.cGreenBits = 8;
        pfd.cGreenShift = 8;
        pfd.cBlueBits = 8;
        pfd.cBlueShift = 0;
        pfd.cAlphaBits = 8;
        pfd.cAlphaShift = 24;
        pfd.cDepthBits = 24;
        pfd.iLayerType = PFD_MAIN_PLANE;
    }

    BOOL MakeCurrent() override {
        if (m_hWnd) {
            // When no window object is found for the handle, the surface keeps its last size.
            CWnd* pWnd = CWnd::FromHandlePermanent(m_hWnd);
            if (pWnd) {
                RECT rc{};
                pWnd->GetClientRect(&rc);
                if (!Resize(rc.right - rc.left, rc.bottom - rc.top)) return FALSE;
            }
        }
        if (m_surface == EGL_NO_SURFACE) return FALSE;
        // The draw surface is compared as well as the context, because the context alone does not
        // tell which pbuffer it draws into.
        if (eglGetCurrentContext() == m_context && eglGetCurrentSurface(EGL_DRAW) == m_surface) return TRUE;
        // The bound API is per-thread state that starts as OpenGL ES, so it is set on the thread
        // that makes the call.
        eglBindAPI(EGL_OPENGL_API);
        return eglMakeCurrent(m_display, m_surface, m_surface, m_context) ? TRUE : FALSE;
    }

    BOOL SwapBuffers() override {
        if (m_surface == EGL_NO_SURFACE) return FALSE;
        // A pbuffer has no front buffer to swap to: what was drawn stays readable as it is.
        return TRUE;
    }

    void GetSize(int& cx, int& cy) const override {
        cx = m_cx;
        cy = m_cy;
    }

private:
    EGLDisplay m_display;
    EGLConfig m_config;
    EGLContext m_context;
    // Null for a surface of fixed size, which MakeCurrent then never resizes.
    HWND m_hWnd;
    EGLSurface m_surface = EGL_NO_SURFACE;
    int m_cx = 0;
    int m_cy = 0;
};

std::atomic<GLSurfaceFactory> g_factory{nullptr};

} // namespace

std::unique_ptr<CGLSurface> AfxCreateOffscreenGLSurface(int cx, int cy, HWND hWnd) {
    EGLDisplay display = OffscreenDisplay();
    if (display == EGL_NO_DISPLAY) return nullptr;
    // The sizes are minimums to eglChooseConfig, and the first config it returns is taken.
    const EGLint configAttrs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                  EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
                                  EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed with no match, so the count is tested too.
    if (!eglChooseConfig(display, configAttrs, &config, 1, &count) || count < 1) return nullptr;
    // Must come before eglCreateContext, which makes a context for the API bound at that moment.
    if (!eglBindAPI(EGL_OPENGL_API)) return nullptr;
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT) return nullptr;
    // From here the object owns the context, so returning null after a failed Resize also destroys
    // it.
    auto surface = std::make_unique<COffscreenSurface>(display, config, context, hWnd);
    // A window that is found overrides cx and cy; otherwise they are used as passed, and 0 x 0
    // ends up as 1 x 1.
    if (hWnd) {
        if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd)) {
            RECT rc{};
            pWnd->GetClientRect(&rc);
            cx = rc.right - rc.left;
            cy = rc.bottom - rc.top;
        }
    }
    if (!surface->Resize(cx, cy)) return nullptr;
    return surface;
}

GLSurfaceFactory AfxSetGLSurfaceFactory(GLSurfaceFactory pFactory) { return g_factory.exchange(pFactory); }

std::unique_ptr<CGLSurface> AfxCreateGLSurface(HWND hWnd) {
    // The pointer is loaded once, so a factory change between the test and the call cannot turn it
    // null.
    if (GLSurfaceFactory f = g_factory.load()) return f(hWnd);
    return AfxCreateOffscreenGLSurface(0, 0, hWnd);
}
