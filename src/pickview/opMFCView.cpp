/*
 * Ties a window to a viewer. OnInitialUpdate takes the device context, sets its pixel format and
 * then makes the drawing context and the viewer, an order OpenGL on Windows needs. Mouse messages
 * pass through TrackMouse and TranslateMouseMove into the viewer's Navigate, and Paint swaps the
 * buffers when the viewer has drawn. OnDestroy gives everything back and nulls the members, which
 * leaves the destructor nothing to release after it.
 */
#include "pickview/opMFCView.h"

#include <algorithm>
#include <vector>

#include "pickview/csContext.h"
#include "pickview/opVex.h"
#include "platform/gl/Wgl.h"
#include "platform/ui/DC.h"

IMPLEMENT_DYNCREATE(opMFCView, CView)

BEGIN_MESSAGE_MAP(opMFCView, CView)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_MOUSEMOVE()
    ON_WM_RBUTTONDOWN()
    ON_WM_RBUTTONUP()
    ON_WM_MOUSEWHEEL()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

opMFCView::opMFCView() = default;

opMFCView::~opMFCView() {
    delete m_pViewer;
    m_pViewer = nullptr;
    if (m_hDC) AfxReleaseGLDC(m_hDC);
    if (m_hPalette) DeleteObject(m_hPalette);
}

void opMFCView::OnDestroy() {
    // The viewer goes while its GL context still exists; the device context and the palette
    // are given back with the window.
    delete m_pViewer;
    m_pViewer = nullptr;
    if (m_hDC) AfxReleaseGLDC(m_hDC);
    m_hDC = nullptr;
    if (m_hPalette) DeleteObject(m_hPalette);
    m_hPalette = nullptr;
    CView::OnDestroy();
}

void opMFCView::OnDraw(CDC*) {}

void opMFCView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (!m_hDC) m_hDC = AfxGetGLDC(m_hWnd);
    if (!m_hPalette) m_hPalette = Setup(m_hDC);
    InitCosmo();
}

HPALETTE opMFCView::Setup(HDC hDC) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.iPixelType = PFD_TYPE_RGBA;
    pfd.cColorBits = 8;
    pfd.cDepthBits = 16;
    pfd.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(hDC, &pfd);
    if (format == 0 || !SetPixelFormat(hDC, format, &pfd)) return nullptr;
    return SetupPalette(hDC);
}

void opMFCView::FillPalette(const PIXELFORMATDESCRIPTOR& pfd, LOGPALETTE* pPalette) {
    const int n = pPalette->palNumEntries;
    // Without bits for red, green or blue there are no colours to compute: the system's stay.
    if (pfd.cRedBits == 0 || pfd.cGreenBits == 0 || pfd.cBlueBits == 0) return;
    const int redMax = (1 << pfd.cRedBits) - 1;
    const int greenMax = (1 << pfd.cGreenBits) - 1;
    const int blueMax = (1 << pfd.cBlueBits) - 1;
    // Windows keeps the first and last ten entries of a 256-colour palette for its static colours,
    // so the loop runs from 10 to 245 there. Each index is read as packed colour fields: with 3
    // red bits at shift 0, index 13 has the field 5, which becomes 5 * 255 / 7 = 182.
    for (int i = 10; i <= n - 11; ++i) {
        PALETTEENTRY& e = pPalette->palPalEntry[i];
        e.peRed = static_cast<BYTE>(((i >> pfd.cRedShift) & redMax) * 255 / redMax);
        e.peGreen = static_cast<BYTE>(((i >> pfd.cGreenShift) & greenMax) * 255 / greenMax);
        e.peBlue = static_cast<BYTE>(((i >> pfd.cBlueShift) & blueMax) * 255 / blueMax);
        // Asks for a slot of its own in the system palette instead of a match with a colour
        // already there.
        e.peFlags = PC_NOCOLLAPSE;
    }
}

HPALETTE opMFCView::SetupPalette(HDC hDC) {
    PIXELFORMATDESCRIPTOR pfd{};
    if (!DescribePixelFormat(hDC, GetPixelFormat(hDC), sizeof(PIXELFORMATDESCRIPTOR), &pfd)) return nullptr;
    // An ordinary true-colour format leaves here. m_hPalette then stays null, which also turns off
    // the palette branch of WindowProc.
    if (!(pfd.dwFlags & PFD_NEED_PALETTE) && pfd.iPixelType != PFD_TYPE_COLORINDEX) return nullptr;
    // A palette has one entry per colour value: only formats of 1 to 8 colour bits have one.
    if (pfd.cColorBits < 1 || pfd.cColorBits > 8) return nullptr;
    const int n = 1 << pfd.cColorBits;
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + static_cast<size_t>(n) * sizeof(PALETTEENTRY));
    auto* palette = reinterpret_cast<LOGPALETTE*>(buffer.data());
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(n);
    // The system colours are read into all n entries first, so the ones FillPalette passes over
    // already hold valid colours.
    GetSystemPaletteEntries(hDC, 0, static_cast<UINT>(n), palette->palPalEntry);
    FillPalette(pfd, palette);
    HPALETTE hPalette = CreatePalette(palette);
    if (hPalette) {
        SelectPalette(hDC, hPalette, FALSE);
        RealizePalette(hDC);
    }
    return hPalette;
}

void opMFCView::InitCosmo() {
    if (!m_pViewer) {
        auto* context = new csContext(m_hDC);
        context->makeCurrent();
        context->setDepthEnable(true);
        context->setDepthFunc(csContext::LEQUAL_DFUNC);
        context->setCullFace(csContext::BACK_CULL);
        m_pViewer = new opVex(context);
    }
    // A size message can come before the viewer exists; OnSize has kept that size, and it is
    // handed over here.
    m_pViewer->SetWindowSize(m_nWidth, m_nHeight);
}

void opMFCView::Paint(int force) {
    // UpdateFrame returns 0 when it drew nothing. Swapping then could show a back buffer whose
    // contents are undefined after the previous swap.
    if (m_pViewer && m_pViewer->UpdateFrame(static_cast<unsigned char>(force ? 1 : 0))) SwapBuffers(m_hDC);
}

LRESULT opMFCView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // WM_PALETTECHANGED also reaches the window that caused it. Realizing again in answer to its
    // own message could go on without end, so that case takes the default path.
    const bool realize = m_hPalette && (message == WM_QUERYNEWPALETTE ||
                                        (message == WM_PALETTECHANGED && reinterpret_cast<HWND>(wParam) != m_hWnd));
    if (!realize) return CView::WindowProc(message, wParam, lParam);
    // Makes the next RealizePalette map the palette afresh rather than reuse the old mapping.
    UnrealizeObject(m_hPalette);
    SelectPalette(m_hDC, m_hPalette, FALSE);
    UINT n = RealizePalette(m_hDC);
    InvalidateRect(nullptr, TRUE);
    return static_cast<LRESULT>(n);
}

// ---- size and mouse ----------------------------------------------------------------------------

void opMFCView::OnSize(UINT nType, int cx, int cy) {
    Default();
    if (m_pViewer) m_pViewer->SetWindowSize(cx, cy);
    m_nWidth = cx;
    m_nHeight = cy;
    Paint(0);
}

void opMFCView::OnLButtonDown(UINT nFlags, CPoint point) {
    ButtonDown(m_bLButton, point);
    Default();
}

void opMFCView::OnRButtonDown(UINT nFlags, CPoint point) {
    ButtonDown(m_bRButton, point);
    Default();
}

void opMFCView::ButtonDown(int& bButton, CPoint point) {
    // Without this the last steps of the previous drag would be blended into the first two moves
    // of the new one.
    std::fill(std::begin(m_xHistory), std::end(m_xHistory), 0);
    std::fill(std::begin(m_yHistory), std::end(m_yHistory), 0);
    m_nLastX = point.x;
    m_nLastY = point.y;
    bButton = 1;
    SetCapture();
}

void opMFCView::OnLButtonUp(UINT nFlags, CPoint point) {
    m_bLButton = 0;
    ReleaseCapture();
    Default();
}

void opMFCView::OnRButtonUp(UINT nFlags, CPoint point) {
    m_bRButton = 0;
    ReleaseCapture();
    Default();
}

void opMFCView::OnMouseMove(UINT nFlags, CPoint point) {
    if (!(nFlags & (MK_SHIFT | MK_CONTROL))) {
        TrackMouse(nFlags, point);
        Paint(0);
    }
    // The point is followed even while Shift or Control suspends navigation, so releasing the key
    // does not make the view jump.
    m_nLastX = point.x;
    m_nLastY = point.y;
    Default();
}

BOOL opMFCView::OnMouseWheel(UINT nFlags, short zDelta, CPoint point) {
    if (m_pViewer) {
        // One wheel notch of 120 counts as a vertical drag of 24 pixels.
        m_pViewer->Navigate(0.0f, static_cast<float>(zDelta) * 0.2f, 2);
        Paint(0);
    }
    return static_cast<BOOL>(Default());
}

void opMFCView::TrackMouse(UINT nFlags, CPoint point) {
    if (!m_pViewer) return;
    float dx = 0.0f, dy = 0.0f;
    TranslateMouseMove(point, dx, dy);
    const bool left = (nFlags & MK_LBUTTON) != 0, right = (nFlags & MK_RBUTTON) != 0;
    // Both buttons together must be tested first, or the left-button case would take them.
    if (left && right) m_pViewer->Navigate(dx, dy, 2);
    else if (left) m_pViewer->Navigate(dx, dy, 0);
    else if (right) m_pViewer->Navigate(dx, dy, 1);
}

// Blends the last three steps with weights 0.7, 0.2 and 0.1. A steady drag of 10 pixels to the
// left gives dx = 7, 9 and then 10. x is counted positive to the left and y positive downwards,
// signs that the viewer's navigation expects.
void opMFCView::TranslateMouseMove(CPoint point, float& dx, float& dy) {
    m_xHistory[0] = m_xHistory[1];
    m_xHistory[1] = m_xHistory[2];
    m_xHistory[2] = m_nLastX - point.x;
    dx = 0.7f * m_xHistory[2] + 0.2f * m_xHistory[1] + 0.1f * m_xHistory[0];
    m_yHistory[0] = m_yHistory[1];
    m_yHistory[1] = m_yHistory[2];
    m_yHistory[2] = point.y - m_nLastY;
    dy = 0.7f * m_yHistory[2] + 0.2f * m_yHistory[1] + 0.1f * m_yHistory[0];
}
