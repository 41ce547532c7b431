/*
 * Emulates the Win32 GL device context, palette and wgl calls on top of CGLSurface. Handles are
 * plain pointers to heap records, and two sets under one lock hold the live ones; a handle is
 * looked up there before it is dereferenced. A caller makes a device context, sets its pixel
 * format, makes a rendering context on it and makes that current, which reaches the surface's own
 * MakeCurrent. The current rendering context is remembered per thread.
 */
#include "platform/gl/Wgl.h"

#include <mutex>
#include <set>

#include "platform/gl/GLSurface.h"
#include "platform/ui/DC.h"

namespace {

// What an HDC points to here. It owns the surface, so releasing the device context destroys the
// surface and its GL context.
struct CGLDC {
    std::unique_ptr<CGLSurface> surface;
    // 0 until SetPixelFormat succeeds, which GetPixelFormat reports as no format.
    int nPixelFormat = 0;
    // Only remembered, not owned: releasing the device context does not delete the palette.
    HPALETTE hPalette = nullptr;
};

// Guards g_dcs and also g_rcs below. It is not recursive, so the Find functions must not be called
// while it is held.
std::mutex g_lock;
std::set<CGLDC*> g_dcs;

// The cast pointer is only compared with the set's members, so a foreign or released handle gives
// null without being read.
CGLDC* Find_Wgl(HDC hDC) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto* p = reinterpret_cast<CGLDC*>(hDC);
    return g_dcs.count(p) ? p : nullptr;
}

// The 20 static colours of the system palette: ten at the start, ten at the end.
const PALETTEENTRY kStaticLow[10] = {{0, 0, 0, 0},     {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
                                     {0, 0, 128, 0},   {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
                                     {192, 220, 192, 0}, {166, 202, 240, 0}};
const PALETTEENTRY kStaticHigh[10] = {{255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},
                                      {0, 255, 0, 0},     {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},
                                      {0, 255, 255, 0},   {255, 255, 255, 0}};
constexpr UINT kSystemPaletteSize = 256;

} // namespace

HDC AfxCreateGLDC(std::unique_ptr<CGLSurface> pSurface) {
    if (!pSurface) return nullptr;
    auto* dc = new CGLDC;
    dc->surface = std::move(pSurface);
    std::lock_guard<std::mutex> lock(g_lock);
    g_dcs.insert(dc);
    return reinterpret_cast<HDC>(dc);
}

HDC AfxGetGLDC(HWND hWnd) { return hWnd ? AfxCreateGLDC(AfxCreateGLSurface(hWnd)) : nullptr; }

HDC AfxCreateOffscreenGLDC(int cx, int cy) { return AfxCreateGLDC(AfxCreateOffscreenGLSurface(cx, cy)); }

BOOL AfxReleaseGLDC(HDC hDC) {
    CGLDC* dc = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_dcs.find(reinterpret_cast<CGLDC*>(hDC));
        if (it == g_dcs.end()) return FALSE;
        dc = *it;
        g_dcs.erase(it);
    }
    // Deleted after the lock is dropped, so a surface whose destructor calls back into these
    // functions does not deadlock.
    delete dc;
    return TRUE;
}

CGLSurface* AfxGetGLSurface(HDC hDC) {
    CGLDC* dc = Find_Wgl(hDC);
    return dc ? dc->surface.get() : nullptr;
}

int ChoosePixelFormat(HDC hDC, const PIXELFORMATDESCRIPTOR* ppfd) {
    CGLDC* dc = Find_Wgl(hDC);
    if (!dc || !ppfd) return 0;
    PIXELFORMATDESCRIPTOR have{};
    dc->surface->DescribePixelFormat(have);
    // Only the OpenGL flag is compared; requested colour depth, depth bits or double buffering do
    // not affect the answer.
    if ((ppfd->dwFlags & PFD_SUPPORT_OPENGL) && !(have.dwFlags & PFD_SUPPORT_OPENGL)) return 0;
    return 1;
}

BOOL SetPixelFormat(HDC hDC, int iPixelFormat, const PIXELFORMATDESCRIPTOR*) {
    CGLDC* dc = Find_Wgl(hDC);
    if (!dc || iPixelFormat != 1) return FALSE;
    dc->nPixelFormat = iPixelFormat;
    return TRUE;
}

int GetPixelFormat(HDC hDC) {
    CGLDC* dc = Find_Wgl(hDC);
    return dc ? dc->nPixelFormat : 0;
}

int DescribePixelFormat(HDC hDC, int iPixelFormat, UINT nBytes, LPPIXELFORMATDESCRIPTOR ppfd) {
    CGLDC* dc = Find_Wgl(hDC);
    if (!dc || iPixelFormat != 1) return 0;
    // A buffer smaller than the 40-byte descriptor is left untouched, yet the call still returns
    // 1.
    if (ppfd && nBytes >= sizeof(PIXELFORMATDESCRIPTOR)) dc->surface->DescribePixelFormat(*ppfd);
    return 1;
}

BOOL SwapBuffers(HDC hDC) {
    CGLDC* dc = Find_Wgl(hDC);
    return dc ? dc->surface->SwapBuffers() : FALSE;
}

HPALETTE CreatePalette(const LOGPALETTE* plpal) {
    if (!plpal) return nullptr;
    CPalette palette;
    if (!palette.CreatePalette(const_cast<LOGPALETTE*>(plpal))) return nullptr;
    // Detach takes the handle out of the local CPalette, so it outlives this function and belongs
    // to the caller.
    return static_cast<HPALETTE>(palette.Detach());
}

// Copies a range clipped to 256 entries and returns how many were written. With iStart 250 and
// cEntries 10, entries 250 to 255 are written and 6 is returned; entry 250 is kStaticHigh[4], pure
// green. A null buffer asks for the palette size instead.
UINT GetSystemPaletteEntries(HDC hDC, UINT iStart, UINT cEntries, PALETTEENTRY* pPalEntries) {
    if (!Find_Wgl(hDC)) return 0;
    if (!pPalEntries) return kSystemPaletteSize;
    UINT n = 0;
    for (UINT i = iStart; i < kSystemPaletteSize && n < cEntries; ++i, ++n) {
        PALETTEENTRY e{0, 0, 0, 0};
        if (i < 10) e = kStaticLow[i];
        else if (i >= kSystemPaletteSize - 10) e = kStaticHigh[i - (kSystemPaletteSize - 10)];
        pPalEntries[n] = e;
    }
    return n;
}

// Returns the palette selected before, null the first time, so that the caller can put it back.
HPALETTE SelectPalette(HDC hDC, HPALETTE hPal, BOOL) {
    CGLDC* dc = Find_Wgl(hDC);
    if (!dc) return nullptr;
    HPALETTE old = dc->hPalette;
    dc->hPalette = hPal;
    return old;
}

UINT RealizePalette(HDC hDC) {
    CGLDC* dc = Find_Wgl(hDC);
    if (!dc || !dc->hPalette) return 0;
    CPalette* p = CPalette::FromHandle(dc->hPalette);
    return p ? static_cast<UINT>(p->GetEntryCount()) : 0;
}

BOOL UnrealizeObject(HGDIOBJ hObject) { return hObject ? TRUE : FALSE; }

// ---- rendering contexts --------------------------------------------------------------------------

namespace {
// What an HGLRC points to: just the device context it was made on. It holds no GL state, as that
// lives in the surface's context.
struct CGLRC {
    HDC hDC;
};
std::set<CGLRC*> g_rcs;
// Each thread has its own current context, as with wgl on Windows.
thread_local CGLRC* t_current = nullptr;

CGLRC* FindRC(HGLRC h) {
    std::lock_guard<std::mutex> lock(g_lock);
    auto* p = reinterpret_cast<CGLRC*>(h);
    return g_rcs.count(p) ? p : nullptr;
}
} // namespace

HGLRC wglCreateContext(HDC hDC) {
    // Find_Wgl takes and releases g_lock itself, so this check has to finish before the lock is
    // taken below.
    if (!Find_Wgl(hDC)) return nullptr;
    auto* rc = new CGLRC{hDC};
    std::lock_guard<std::mutex> lock(g_lock);
    g_rcs.insert(rc);
    return reinterpret_cast<HGLRC>(rc);
}

BOOL wglMakeCurrent(HDC hDC, HGLRC hglrc) {
    if (!hDC && !hglrc) {
        t_current = nullptr;
        return TRUE;
    }
    CGLRC* rc = FindRC(hglrc);
    CGLDC* dc = Find_Wgl(hDC);
    // A rendering context whose device context has been released fails here, since its handle is
    // no longer in g_dcs.
    if (!rc || !dc || rc->hDC != hDC) return FALSE;
    if (!dc->surface->MakeCurrent()) return FALSE;
    // Set only after the surface has accepted, so a failed call leaves the previous context
    // recorded.
    t_current = rc;
    return TRUE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
    CGLRC* rc = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        auto it = g_rcs.find(reinterpret_cast<CGLRC*>(hglrc));
        if (it == g_rcs.end()) return FALSE;
        rc = *it;
        g_rcs.erase(it);
    }
    // Cleared before the record is freed, so wglGetCurrentDC on this thread does not read a
    // deleted one.
    if (t_current == rc) t_current = nullptr;
    delete rc;
    return TRUE;
}

HGLRC wglGetCurrentContext() { return reinterpret_cast<HGLRC>(t_current); }
HDC wglGetCurrentDC() { return t_current ? t_current->hDC : nullptr; }
