// The Win32 side of OpenGL drawing in a window: pixel formats, the window's device context for
// GL, buffer swapping and the palette calls that GL views make. A GL device context stands for a
// window's GL surface (GLSurface.h); it offers exactly one pixel format, index 1, the surface's.
//
// These functions take only GL device contexts (AfxGetGLDC, AfxCreateOffscreenGLDC); any other
// handle makes them fail. UI thread only.
#pragma once

#include <memory>

#include "platform/ui/UiTypes.h"

class CGLSurface;
struct PALETTEENTRY;
struct LOGPALETTE;
struct HPALETTE__;
using HPALETTE = HPALETTE__*;

struct PIXELFORMATDESCRIPTOR {
    WORD nSize;
    WORD nVersion;
    DWORD dwFlags;
    BYTE iPixelType;
    BYTE cColorBits;
    BYTE cRedBits;
    BYTE cRedShift;
    BYTE cGreenBits;
    BYTE cGreenShift;
    BYTE cBlueBits;
    BYTE cBlueShift;
    BYTE cAlphaBits;
    BYTE cAlphaShift;
    BYTE cAccumBits;
    BYTE cAccumRedBits;
    BYTE cAccumGreenBits;
    BYTE cAccumBlueBits;
    BYTE cAccumAlphaBits;
    BYTE cDepthBits;
    BYTE cStencilBits;
    BYTE cAuxBuffers;
    BYTE iLayerType;
    BYTE bReserved;
    DWORD dwLayerMask;
    DWORD dwVisibleMask;
    DWORD dwDamageMask;
};
static_assert(sizeof(PIXELFORMATDESCRIPTOR) == 40);
using LPPIXELFORMATDESCRIPTOR = PIXELFORMATDESCRIPTOR*;

#define PFD_DOUBLEBUFFER 0x00000001
#define PFD_STEREO 0x00000002
#define PFD_DRAW_TO_WINDOW 0x00000004
#define PFD_DRAW_TO_BITMAP 0x00000008
#define PFD_SUPPORT_GDI 0x00000010
#define PFD_SUPPORT_OPENGL 0x00000020
#define PFD_GENERIC_FORMAT 0x00000040
#define PFD_NEED_PALETTE 0x00000080
#define PFD_NEED_SYSTEM_PALETTE 0x00000100
#define PFD_TYPE_RGBA 0
#define PFD_TYPE_COLORINDEX 1
#define PFD_MAIN_PLANE 0

#ifndef WM_QUERYNEWPALETTE
#define WM_QUERYNEWPALETTE 0x030F
#endif
#ifndef WM_PALETTECHANGED
#define WM_PALETTECHANGED 0x0311
#endif

#define PC_RESERVED 0x01
#define PC_EXPLICIT 0x02
#define PC_NOCOLLAPSE 0x04

// The window's device context for GL drawing, with the window's surface (made by the installed
// surface factory); null when the window has none. Release it with AfxReleaseGLDC.
HDC AfxGetGLDC(HWND hWnd);
// A device context on an off-screen surface of cx x cy pixels; null when there is no GL.
HDC AfxCreateOffscreenGLDC(int cx, int cy);
// A device context on a surface that the caller made (a host's or a test's own).
HDC AfxCreateGLDC(std::unique_ptr<CGLSurface> pSurface);
// Frees the context and its surface; FALSE for a handle that is not a GL device context.
BOOL AfxReleaseGLDC(HDC hDC);
// The surface of a GL device context, or null.
CGLSurface* AfxGetGLSurface(HDC hDC);

// 1 when the context's format can serve the request (it must support OpenGL when asked), else 0.
int ChoosePixelFormat(HDC hDC, const PIXELFORMATDESCRIPTOR* ppfd);
// Sets the format (only index 1 exists); a window keeps the first format set.
BOOL SetPixelFormat(HDC hDC, int iPixelFormat, const PIXELFORMATDESCRIPTOR* ppfd);
// The format set on the context, 0 when none.
int GetPixelFormat(HDC hDC);
// Fills *ppfd with format iPixelFormat (when ppfd is given and nBytes covers it); returns the
// number of formats (1), 0 for a bad context or index.
int DescribePixelFormat(HDC hDC, int iPixelFormat, UINT nBytes, LPPIXELFORMATDESCRIPTOR ppfd);
// Shows the frame drawn into the context's surface.
BOOL SwapBuffers(HDC hDC);

// Palettes on GL device contexts. The system palette has the 20 static colours of the Windows
// palette at both ends (10 each) and black between; the screen is true colour, so realizing a
// palette changes nothing on it and reports the number of entries mapped.
HPALETTE CreatePalette(const LOGPALETTE* plpal);
UINT GetSystemPaletteEntries(HDC hDC, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries);
HPALETTE SelectPalette(HDC hDC, HPALETTE hPal, BOOL bForceBkgd);
UINT RealizePalette(HDC hDC);
BOOL UnrealizeObject(HGDIOBJ hObject);

// Rendering contexts. A GL device context's surface carries its GL context; a rendering context
// is a handle on it, so that views written against wglCreateContext/wglMakeCurrent work as
// they are. Making a context current makes its surface's context current (with the surface's
// framebuffer bound); making none current only forgets the current one.
struct HGLRC__;
using HGLRC = HGLRC__*;
// A rendering context on the device context's surface; null for any other handle.
HGLRC wglCreateContext(HDC hDC);
// hglrc must have been made on hDC; null for both forgets the current context.
BOOL wglMakeCurrent(HDC hDC, HGLRC hglrc);
BOOL wglDeleteContext(HGLRC hglrc);
HGLRC wglGetCurrentContext();
HDC wglGetCurrentDC();
