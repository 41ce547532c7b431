// The library's view: set-up on a window, mouse navigation with smoothing, the wheel, painting
// and palettes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PickviewTestSupport.h"
#include "pickview/opMFCView.h"
#include "pickview/opVex.h"
#include "platform/ui/DC.h"
#include "platform/ui/Wnd.h"

using namespace pickview_test;

namespace {

// Drives a view through window messages, as the platform would, and reads the outcome from the
// camera, the pixels and the palette. The fixture creates a parent with the view as its child; a
// size message and the initial update then give the view its viewer, which the navigation tests
// need before any mouse message. Gestures are measured as changes of the eye's angle or distance.
// For palettes, a surface factory makes the view see a pixel format other than the one it draws
// with, and the palette filling is also tested directly without a window.
constexpr float kViewPi = 3.14159265358979f;

// Opens the view's inherited handles and its Paint method to the tests without changing how they
// work.
class CTestView : public opMFCView {
public:
    HDC DC() const { return m_hDC; }
    HPALETTE Palette() const { return m_hPalette; }
    void PaintNow(int force) { Paint(force); }
};

// A surface that reports another pixel format than the off-screen one it draws with.
class CFormatSurface : public CGLSurface {
public:
    // Takes ownership of the inner surface, which does the real drawing; the format given here
    // affects nothing but what DescribePixelFormat answers.
    CFormatSurface(std::unique_ptr<CGLSurface> inner, const PIXELFORMATDESCRIPTOR& pfd)
        : m_inner(std::move(inner)), m_pfd(pfd) {}
    void DescribePixelFormat(PIXELFORMATDESCRIPTOR& pfd) const override { pfd = m_pfd; }
    BOOL MakeCurrent() override { return m_inner->MakeCurrent(); }
    BOOL SwapBuffers() override { return m_inner->SwapBuffers(); }
    void GetSize(int& cx, int& cy) const override { m_inner->GetSize(cx, cy); }

private:
    std::unique_ptr<CGLSurface> m_inner;
    PIXELFORMATDESCRIPTOR m_pfd;
};

// The factory is a plain function that receives just a window, so the format reaches it through
// this global. It must be set before a view asks for its surface, since the surface copies it on
// construction.
PIXELFORMATDESCRIPTOR g_reported{};
std::unique_ptr<CGLSurface> ReportingFactory(HWND hWnd) {
    return std::make_unique<CFormatSurface>(AfxCreateOffscreenGLSurface(0, 0, hWnd), g_reported);
}

// Each colour has a bit count and a shift, the position of its lowest bit within the pixel value:
// 3 bits at shift 3 occupy bits 3 to 5.
PIXELFORMATDESCRIPTOR Format(BYTE type, BYTE bits, BYTE r, BYTE rs, BYTE g, BYTE gs, BYTE b, BYTE bs) {
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER | PFD_NEED_PALETTE;
    pfd.iPixelType = type;
    pfd.cColorBits = bits;
    pfd.cRedBits = r, pfd.cRedShift = rs, pfd.cGreenBits = g, pfd.cGreenShift = gs;
    pfd.cBlueBits = b, pfd.cBlueShift = bs;
    return pfd;
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 200),
                                    nullptr, 0));
        view = new CTestView;
        ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &parent, 1, nullptr));
    }
    void TearDown() override {
        parent.DestroyWindow(); // the view deletes itself with its window
        // Undoes the factory that the palette test installs, so that it does not carry over into
        // the views of later tests.
        AfxSetGLSurfaceFactory(nullptr);
    }
    void Start() {
        // The size comes before the initial update, so the viewer is created for a 400 x 200
        // window. The drag and zoom figures in the tests rest on these two numbers.
        view->SendMessage(WM_SIZE, 0, MAKELPARAM(400, 200));
        view->OnInitialUpdate();
        ASSERT_NE(view->GetViewer(), nullptr);
    }
    void Mouse(UINT message, UINT flags, int x, int y) { view->SendMessage(message, flags, MAKELPARAM(x, y)); }
    // The angle of the eye about the centre, seen down the up axis, in units of pi / 400.
    float EyeAngle() const {
        tagCAMERAINFO info;
        view->GetViewer()->GetCameraInfo(info);
        // In a window 400 pixels wide one unit matches one pixel of unsmoothed horizontal drag, so
        // the tests can compare angles with pixel counts directly.
        return std::atan2(info.eye[0] - info.center[0], info.eye[2] - info.center[2]) / (kViewPi / 400.0f);
    }
    float Distance() const {
        tagCAMERAINFO info;
        view->GetViewer()->GetCameraInfo(info);
        float d = 0.0f;
        for (int i = 0; i < 3; ++i) d += (info.eye[i] - info.center[i]) * (info.eye[i] - info.center[i]);
        return std::sqrt(d);
    }

    CWnd parent;
    CTestView* view = nullptr;
};

TEST_F(ViewTest, SizeBeforeTheInitialUpdateReachesTheNewViewer) {
    view->SendMessage(WM_SIZE, 0, MAKELPARAM(400, 200));
    // No viewer exists yet to take the size, so the view has to keep it until the initial update.
    EXPECT_EQ(view->GetViewer(), nullptr);
    view->OnInitialUpdate();
    ASSERT_NE(view->GetViewer(), nullptr);
    auto* camera = static_cast<csPerspCamera*>(view->GetViewer()->GetCamera());
    EXPECT_NEAR(camera->getHorizFOV(), kViewPi / 4.0f, 1e-6f);
    // The vertical angle follows the window's proportions: pi/4 * 200/400 = pi/8.
    EXPECT_NEAR(camera->getVertFOV(), kViewPi / 8.0f, 1e-6f);
    EXPECT_EQ(GetPixelFormat(view->DC()), 1);
    EXPECT_EQ(view->Palette(), nullptr); // true colour: no palette
    csContext* ctx = view->GetViewer()->GetContext();
    EXPECT_TRUE(ctx->getDepthEnable());
    EXPECT_EQ(ctx->getDepthFunc(), csContext::LEQUAL_DFUNC);
    EXPECT_EQ(ctx->getCullFace(), csContext::BACK_CULL);
}

TEST_F(ViewTest, DragsAreSmoothedOverThreeMoves) {
    Start();
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
    float before = EyeAngle();
    int x = 100;
    // The newest move counts 0.7, the one before 0.2 and the one before that 0.1. With steps of 10
    // pixels this gives 7, then 7 + 2 = 9, then 7 + 2 + 1 = 10. The sign is negative because
    // dragging to the right lowers the angle.
    for (float expected : {-7.0f, -9.0f, -10.0f}) {
        x += 10;
        Mouse(WM_MOUSEMOVE, MK_LBUTTON, x, 100);
        float now = EyeAngle();
        EXPECT_NEAR(now - before, expected, 1e-3f);
        before = now;
    }
    Mouse(WM_LBUTTONUP, 0, 130, 100);
}

TEST_F(ViewTest, ShiftOrControlMovesOnlyUpdateThePointerPosition) {
    Start();
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, 100, 100);
    float before = EyeAngle();
    Mouse(WM_MOUSEMOVE, MK_LBUTTON | MK_SHIFT, 150, 100);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, 170, 100);
    EXPECT_NEAR(EyeAngle(), before, 1e-4f);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON, 180, 100);
    // Measured from 170, the step is 10 pixels and turns by 7. Had the pointer position stayed at
    // 100, the step would be 80 and the turn 56; had the two modified moves entered the smoothing,
    // it would be 7 + 4 + 5 = 16.
    EXPECT_NEAR(EyeAngle() - before, -7.0f, 1e-3f);
}

TEST_F(ViewTest, ButtonsChooseTheGesture) {
    Start();
    // No button: the camera stays.
    float d0 = Distance(), a0 = EyeAngle();
    Mouse(WM_MOUSEMOVE, 0, 120, 100);
    Mouse(WM_MOUSEMOVE, 0, 140, 100);
    EXPECT_NEAR(Distance(), d0, 1e-6f);
    EXPECT_NEAR(EyeAngle(), a0, 1e-6f);
    // Both buttons zoom: 10 pixels down with no history give dy = 7.
    Mouse(WM_RBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, 100, 100);
    Mouse(WM_MOUSEMOVE, MK_LBUTTON | MK_RBUTTON, 100, 110);
    // Zooming scales the distance by the smoothed step over the window height: 7/200 takes off 3.5
    // percent.
    EXPECT_NEAR(Distance(), d0 * (1.0f - 7.0f / 200.0f), 1e-5f);
    // The right button alone pans: eye and centre move, the distance stays.
    tagCAMERAINFO before, after;
    view->GetViewer()->GetCameraInfo(before);
    Mouse(WM_RBUTTONDOWN, MK_RBUTTON, 100, 100);
    Mouse(WM_MOUSEMOVE, MK_RBUTTON, 120, 100);
    view->GetViewer()->GetCameraInfo(after);
    EXPECT_NE(after.center[0], before.center[0]);
    // Equal shifts of eye and centre mean that the view slides without turning.
    EXPECT_NEAR(after.eye[0] - before.eye[0], after.center[0] - before.center[0], 1e-6f);
    Mouse(WM_RBUTTONUP, 0, 120, 100);
    // Releasing the button must give up the mouse capture, or other windows would get no mouse
    // input.
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ViewTest, WheelNotchIsATwentyFourPixelZoom) {
    Start();
    const float d0 = Distance();
    // The wheel delta sits in the high word of wParam. A notch of 120 counts as 24 pixels, so the
    // distance shrinks to 0.88 of itself. The step is not smoothed, which would leave 0.7 * 24 =
    // 16.8.
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), MAKELPARAM(200, 100));
    EXPECT_NEAR(Distance(), d0 * (1.0f - 24.0f / 200.0f), 1e-5f);
}

TEST_F(ViewTest, PaintShowsAFrameOnlyAfterAChange) {
    Start();
    opVex* viewer = view->GetViewer();
    viewer->SetBackgroundColor(1.0f, 1.0f, 1.0f);
    view->PaintNow(0);
    EXPECT_EQ(ReadPixel(view->DC(), 200, 100), (std::array<int, 3>{255, 255, 255}));
    // Blackens the surface behind the viewer's back. The viewer sees no change, so the pixel tells
    // whether the next Paint drew: black means it did not, white means it did.
    FillSurface(view->DC(), 0.0f, 0.0f, 0.0f);
    view->PaintNow(0);
    EXPECT_EQ(ReadPixel(view->DC(), 200, 100), (std::array<int, 3>{0, 0, 0}));
    view->PaintNow(1);
    EXPECT_EQ(ReadPixel(view->DC(), 200, 100), (std::array<int, 3>{255, 255, 255}));
}

TEST(PaletteTest, RgbFieldsFillTheMiddleEntries) {
    // 3-3-2: red in bits 0-2, green in 3-5, blue in 6-7.
    const PIXELFORMATDESCRIPTOR pfd = Format(PFD_TYPE_RGBA, 8, 3, 0, 3, 3, 2, 6);
    // LOGPALETTE already contains one entry, so the buffer has room for the 256 used here and one
    // to spare.
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(buffer.data());
    pal->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) pal->palPalEntry[i] = {1, 2, 3, 0};
    opMFCView::FillPalette(pfd, pal);
    EXPECT_EQ(pal->palPalEntry[9].peRed, 1); // the system's ten at either end stay
    EXPECT_EQ(pal->palPalEntry[246].peRed, 1);
    const PALETTEENTRY& e = pal->palPalEntry[0x5D]; // red 5, green 3, blue 1
    // Scales a field to 0..255 by its largest value, with integer division: red 5 of 7 gives 182,
    // green 3 of 7 gives 109 and blue 1 of 3 gives 85.
    EXPECT_EQ(e.peRed, 5 * 255 / 7);
    EXPECT_EQ(e.peGreen, 3 * 255 / 7);
    EXPECT_EQ(e.peBlue, 1 * 255 / 3);
    EXPECT_EQ(e.peFlags, PC_NOCOLLAPSE);
}

TEST(PaletteTest, ColourIndexFormatKeepsTheSystemColours) {
    // No red, green or blue bits: nothing to divide by.
    const PIXELFORMATDESCRIPTOR pfd = Format(PFD_TYPE_COLORINDEX, 8, 0, 0, 0, 0, 0, 0);
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
    auto* pal = reinterpret_cast<LOGPALETTE*>(buffer.data());
    pal->palNumEntries = 256;
    for (int i = 0; i < 256; ++i) pal->palPalEntry[i] = {7, 7, 7, 0};
    opMFCView::FillPalette(pfd, pal);
    // The loop covers the middle entries too, which an RGB format would have overwritten.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(pal->palPalEntry[i].peRed, 7) << i;
}

TEST_F(ViewTest, PaletteFormatsGetARealizedPalette) {
    const struct {
        PIXELFORMATDESCRIPTOR pfd;
        const char* what;
    } cases[] = {{Format(PFD_TYPE_RGBA, 8, 3, 0, 3, 3, 2, 6), "3-3-2"},
                 {Format(PFD_TYPE_COLORINDEX, 8, 0, 0, 0, 0, 0, 0), "colour index"}};
    for (const auto& c : cases) {
        // The format and the factory are both in place before the view is created. The fixture's
        // own view was made earlier and is not affected.
        g_reported = c.pfd;
        AfxSetGLSurfaceFactory(ReportingFactory);
        auto* v = new CTestView;
        ASSERT_TRUE(v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 64, 64), &parent, 2, nullptr));
        v->SendMessage(WM_SIZE, 0, MAKELPARAM(64, 64));
        v->OnInitialUpdate();
        ASSERT_NE(v->Palette(), nullptr) << c.what;
        EXPECT_EQ(CPalette::FromHandle(v->Palette())->GetEntryCount(), 256) << c.what;
        // Palette messages realize it again, except for the view's own change.
        EXPECT_EQ(v->SendMessage(WM_QUERYNEWPALETTE), 256) << c.what;
        // Realizing a palette sends this message to the windows, so a view that answered its own
        // change would set off another one without end. The parent's handle below stands for a
        // change made by another window.
        EXPECT_EQ(v->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(v->GetSafeHwnd())), 0) << c.what;
        EXPECT_EQ(v->SendMessage(WM_PALETTECHANGED, reinterpret_cast<WPARAM>(parent.GetSafeHwnd())), 256) << c.what;
        // The view deletes itself with its window, so v must not be used after this call.
        v->DestroyWindow();
    }
}

} // namespace
