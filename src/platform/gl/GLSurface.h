// GL surfaces: what a GL view draws into. A surface is a drawable together with its GL context.
// The UI host makes the surface of a window (the Qt host a GL widget); without a host, and in
// tests, a window's surface is an off-screen buffer of the window's client size, drawn by
// Mesa through EGL with no display (AfxCreateOffscreenGLSurface).
//
// Surfaces are used on the UI thread only.
#pragma once

#include <memory>

#include "platform/ui/UiTypes.h"

struct PIXELFORMATDESCRIPTOR;

class CGLSurface {
public:
    virtual ~CGLSurface() = default;

    // The one pixel format that the surface draws with.
    virtual void DescribePixelFormat(PIXELFORMATDESCRIPTOR& pfd) const = 0;
    // Makes the surface's context current on this thread (cheap when it already is) and brings
    // the drawable to the window's size; FALSE when the surface has no usable context.
    virtual BOOL MakeCurrent() = 0;
    // Shows what was drawn since the last call; FALSE when nothing can be shown.
    virtual BOOL SwapBuffers() = 0;
    // The framebuffer object that stands for the window while the context is current (0: the
    // context's default framebuffer).
    virtual unsigned GetFramebuffer() const { return 0; }
    // The drawable's size in pixels.
    virtual void GetSize(int& cx, int& cy) const = 0;
};

// Makes the surface of a window; null when the window cannot have one.
using GLSurfaceFactory = std::unique_ptr<CGLSurface> (*)(HWND hWnd);

// Installs the factory that makes windows' surfaces (null: the off-screen default); returns the
// previous one.
GLSurfaceFactory AfxSetGLSurfaceFactory(GLSurfaceFactory pFactory);
// The surface of a window, made by the installed factory.
std::unique_ptr<CGLSurface> AfxCreateGLSurface(HWND hWnd);

// An off-screen surface of cx x cy pixels (RGBA with 8 bits a channel, 24-bit depth, double
// buffered), or, with hWnd, one that follows the window's client size; null when the machine
// offers no GL (no EGL or no Mesa driver).
std::unique_ptr<CGLSurface> AfxCreateOffscreenGLSurface(int cx, int cy, HWND hWnd = nullptr);
