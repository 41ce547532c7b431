/*
 * Checks the drawing layer without a screen: the tests issue GDI-style calls on a CDC and then
 * inspect the CDrawOp records those calls leave in its drawing. A record carries resolved device
 * coordinates plus the pen, brush, font or clip in force at the call, so the expected numbers are
 * logical values already mapped to pixels. Bitmaps and metafiles hold drawings of the same kind,
 * which appear as one nested op when copied or played into another context. The draw host and the
 * print setup are shared by the whole process, so the tests that change them put the old values
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/ui/DC.h"
#include "platform/ui/DrawHost.h"
#include "platform/ui/Print.h"
#include "platform/ui/Wnd.h"

namespace {

// Needs at least one recorded op, since back() on an empty list is undefined. The result refers
// into the list, so the tests finish with a kept reference before they draw on that context again.
const CDrawOp& Last(const CDC& dc) { return dc.GetDrawing().ops.back(); }

TEST(Drawing, ShapesAreRecordedInDevicePixelsWithTheirPenAndBrush) {
    CDC dc;
    CPen pen(PS_DASH, 3, RGB(1, 2, 3));
    CBrush brush(HS_CROSS, RGB(4, 5, 6));
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.SetViewportOrg(10, 20);
    dc.MoveTo(0, 0);
    dc.LineTo(5, 5);
    const CDrawOp& line = Last(dc);
    EXPECT_EQ(line.kind, CDrawOp::Polyline);
    ASSERT_EQ(line.points.size(), 2u);
    // The viewport origin (10, 20) is added to the logical end point: 5 + 10 = 15 and 5 + 20 = 25.
    // The current position checked below stays logical, (5, 5).
    EXPECT_EQ(CPoint(line.points[1]), CPoint(15, 25));
    EXPECT_EQ(line.pen.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(line.pen.lopnWidth.x, 3);
    EXPECT_EQ(line.pen.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(5, 5));

    dc.Ellipse(0, 0, 8, 4);
    EXPECT_EQ(Last(dc).kind, CDrawOp::Ellipse);
    EXPECT_EQ(Last(dc).rect, CRect(10, 20, 18, 24));
    EXPECT_EQ(Last(dc).brush.lbStyle, static_cast<UINT>(BS_HATCHED));
    EXPECT_EQ(Last(dc).brush.lbHatch, static_cast<ULONG_PTR>(HS_CROSS));

    // A stock object, and what was selected before comes back.
    CGdiObject* old = dc.SelectStockObject(NULL_BRUSH);
    ASSERT_NE(old, nullptr);
    // The handles are compared, so the test does not depend on getting the same C++ wrapper back.
    EXPECT_EQ(old->GetSafeHandle(), brush.GetSafeHandle());
    dc.Rectangle(0, 0, 1, 1);
    EXPECT_EQ(Last(dc).brush.lbStyle, static_cast<UINT>(BS_NULL));

    dc.FillSolidRect(0, 0, 2, 2, RGB(9, 9, 9));
    EXPECT_EQ(Last(dc).kind, CDrawOp::FillRect);
    // The fill is recorded with a null pen and so has no outline. It also leaves its colour behind
    // as the context's background colour.
    EXPECT_EQ(Last(dc).pen.lopnStyle, static_cast<UINT>(PS_NULL));
    EXPECT_EQ(dc.GetBkColor(), RGB(9, 9, 9));
}

// The expected pixels follow from 96 to the inch: 254 tenths of a millimetre, 2540 hundredths, 100
// hundredths of an inch and 1440 twips are one inch each. In the metric, English and twips modes y
// points up, so a negative logical y gives a positive device y, as -720 twips gives 48.
TEST(Drawing, MappingModesConvertBothWays) {
    struct Case {
        int mode;
        POINT logical;
        POINT device;
    } cases[] = {
        {MM_TEXT, {10, 10}, {10, 10}},
        {MM_LOMETRIC, {254, -254}, {96, 96}},    // 0.1 mm, y up
        {MM_HIMETRIC, {2540, 0}, {96, 0}},
        {MM_LOENGLISH, {100, -50}, {96, 48}},
        {MM_TWIPS, {1440, -720}, {96, 48}},
    };
    for (const Case& c : cases) {
        // A fresh context for each case keeps one mode's extents out of the next.
        CDC dc;
        dc.SetMapMode(c.mode);
        CPoint p = c.logical;
        dc.LPtoDP(&p);
        EXPECT_EQ(p, CPoint(c.device)) << c.mode;
        dc.DPtoLP(&p);
        EXPECT_EQ(p, CPoint(c.logical)) << c.mode;
    }
    // Anisotropic: the window maps onto the viewport; isotropic keeps units square.
    CDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(400, 200);
    CPoint p(50, 50);
    dc.LPtoDP(&p);
    // Each axis has its own scale: 50 * 400 / 100 = 200 across and 50 * 200 / 100 = 100 down.
    EXPECT_EQ(p, CPoint(200, 100));
    dc.SetMapMode(MM_ISOTROPIC);
    dc.SetWindowExt(100, 100);
    dc.SetViewportExt(400, 200);
    // The scales asked for are 4 across and 2 down. The smaller one wins for both axes, so the
    // viewport width shrinks from 400 to 200.
    EXPECT_EQ(dc.GetViewportExt(), CSize(200, 200));
    // Extents only change in the two scalable modes.
    CDC text;
    text.SetWindowExt(5, 5);
    EXPECT_EQ(text.GetWindowExt(), CSize(1, 1));
}

TEST(Drawing, TheHeadlessTextMetricMeasuresAndWrapsText) {
    CDC dc;
    CFont font;
    font.CreatePointFont(80, "MS Shell Dlg");  // 8 points: 11 pixels high
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    // The line height is the whole character cell, which is taller than the 11 pixels of the font
    // height.
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    // Five characters of 6 pixels each.
    EXPECT_EQ(dc.GetTextExtent("hello", 5), CSize(30, 13));
    EXPECT_EQ(dc.GetTextExtent(CString("\xE6\x97\xA5")).cx, 12);  // one wide character

    // Word wrapping: "one two three" in 60 pixels is two lines.
    CRect r(0, 0, 60, 0);
    // "one two" takes 7 * 6 = 42 pixels, and with " three" it would take 78, more than 60, so the
    // line breaks there. Two lines of 13 give 26. DT_CALCRECT shrinks the rectangle to the text
    // and records no op.
    int h = dc.DrawText("one two three", -1, &r, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(h, 26);
    EXPECT_EQ(r, CRect(0, 0, 42, 26));  // "one two" is the widest line
    EXPECT_TRUE(dc.GetDrawing().ops.empty());
    // Prefix marks take no room unless DT_NOPREFIX.
    r.SetRect(0, 0, 200, 0);
    dc.DrawText("&File", -1, &r, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(r.Width(), 24);
    // The measuring call has overwritten the rectangle, so it is set again before the next one.
    r.SetRect(0, 0, 200, 0);
    dc.DrawText("&File", -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.Width(), 30);

    // Drawing keeps the text, the box and the format for the host.
    CRect box(5, 5, 100, 40);
    dc.SetTextColor(RGB(0, 0, 255));
    dc.DrawText("centred", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    const CDrawOp& op = Last(dc);
    EXPECT_EQ(op.kind, CDrawOp::TextBox);
    EXPECT_EQ(op.rect, box);
    EXPECT_EQ(op.nFormat, static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
    EXPECT_EQ(op.textColor, RGB(0, 0, 255));
    EXPECT_EQ(op.font.lfHeight, -11);
    EXPECT_STREQ(op.font.lfFaceName, "MS Shell Dlg");

    // Fonts scale with the mapping mode (a 1/10 mm font of 40 units is about 15 pixels).
    LOGFONT lf{};
    lf.lfHeight = -40;
    CFont metric;
    metric.CreateFontIndirect(&lf);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectObject(&metric);
    dc.TextOut(0, 0, "x");
    EXPECT_EQ(Last(dc).font.lfHeight, -15);
}

// Answers with 10 pixels per character whatever the font, a width the built-in metric does not
// give for "abc", so the test can tell which of the two measured.
class MeasuringHost : public CDrawHost {
public:
    BOOL MeasureText(const LOGFONT&, const char*, int nCount, SIZE& size) override {
        size = CSize(nCount * 10, 0);
        return TRUE;
    }
};

TEST(Drawing, TheHostMayMeasureText) {
    MeasuringHost host;
    // The host lives on this test's stack, so the previous one must be back in place before the
    // test returns.
    CDrawHost* old = AfxSetDrawHost(&host);
    CDC dc;
    EXPECT_EQ(dc.GetTextExtent("abc", 3).cx, 30);
    AfxSetDrawHost(old);
    // The same context measures differently once the host is replaced, so the host is looked up at
    // the time of the call and not fixed when the context is made.
    EXPECT_NE(dc.GetTextExtent("abc", 3).cx, 30);
}

TEST(Drawing, ClippingIntersectsAndIsSavedWithTheState) {
    CDC dc;
    CRect box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)));
    int saved = dc.SaveDC();
    EXPECT_EQ(dc.IntersectClipRect(10, 10, 100, 100), SIMPLEREGION);
    EXPECT_EQ(dc.IntersectClipRect(50, 0, 200, 60), SIMPLEREGION);
    dc.GetClipBox(&box);
    // The overlap of (10, 10, 100, 100) and (50, 0, 200, 60): the larger left and top, the smaller
    // right and bottom.
    EXPECT_EQ(box, CRect(50, 10, 100, 60));
    dc.LineTo(1, 1);
    EXPECT_TRUE(Last(dc).bClip);
    EXPECT_EQ(Last(dc).clip, CRect(50, 10, 100, 60));
    EXPECT_FALSE(dc.PtVisible(20, 20));
    EXPECT_EQ(dc.IntersectClipRect(0, 0, 5, 5), NULLREGION);
    // The state was saved before the first intersection, so restoring it drops all three at once,
    // including the one that left nothing visible.
    dc.RestoreDC(saved);
    dc.LineTo(2, 2);
    EXPECT_FALSE(Last(dc).bClip);
    // A region selected as the clip (device coordinates).
    CRgn rgn;
    rgn.CreateRectRgn(1, 2, 3, 4);
    dc.SelectClipRgn(&rgn);
    dc.GetClipBox(&box);
    EXPECT_EQ(box, CRect(1, 2, 3, 4));
}

TEST(Drawing, RegionsCombineAndHitTest) {
    CRgn a, b, r;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 0, 20, 10);
    // The destination must exist as a region before CombineRgn can replace its contents, so it
    // starts out empty.
    r.CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(r.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
    CRect box;
    r.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(5, 0, 10, 10));
    EXPECT_EQ(r.CombineRgn(&a, &b, RGN_DIFF), SIMPLEREGION);
    r.GetRgnBox(&box);
    EXPECT_EQ(box, CRect(0, 0, 5, 10));
    CRgn tri;
    POINT pts[3] = {{0, 0}, {10, 0}, {0, 10}};
    tri.CreatePolygonRgn(pts, 3, ALTERNATE);
    // The slanted side is the line x + y = 10: (1, 1) sums to 2 and is inside, (8, 8) sums to 16
    // and is outside.
    EXPECT_TRUE(tri.PtInRegion(1, 1));
    EXPECT_FALSE(tri.PtInRegion(8, 8));
    CRgn ell;
    ell.CreateEllipticRgn(0, 0, 10, 10);
    EXPECT_TRUE(ell.PtInRegion(5, 5));
    EXPECT_FALSE(ell.PtInRegion(0, 0));
}

TEST(Drawing, AMemoryBitmapIsCopiedAsItWasWhenBlitted) {
    CDC screen;
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bm;
    ASSERT_TRUE(bm.CreateCompatibleBitmap(&screen, 40, 30));
    CBitmap* old = mem.SelectObject(&bm);
    mem.FillSolidRect(0, 0, 40, 30, RGB(0, 255, 0));
    screen.BitBlt(100, 100, 40, 30, &mem, 0, 0, SRCCOPY);
    mem.LineTo(10, 10);  // after the copy
    mem.SelectObject(old);
    const CDrawOp& blit = Last(screen);
    EXPECT_EQ(blit.kind, CDrawOp::Drawing);
    EXPECT_EQ(blit.rect, CRect(100, 100, 140, 130));
    EXPECT_EQ(blit.src, CRect(0, 0, 40, 30));
    ASSERT_NE(blit.drawing, nullptr);
    // The line drawn on the source after the copy is absent here, so the blit holds a snapshot and
    // not a live link to the bitmap.
    ASSERT_EQ(blit.drawing->ops.size(), 1u);
    EXPECT_EQ(blit.drawing->ops[0].brush.lbColor, RGB(0, 255, 0));
    // The bitmap keeps everything drawn on it.
    EXPECT_EQ(kv_ui::BitmapDrawing(static_cast<HBITMAP>(bm.GetSafeHandle()))->ops.size(), 2u);
}

TEST(Drawing, DibPixelsAreReadInEveryDepthAndDrawnStretched) {
    // A 2 x 2 DIB of 8 bits with a palette, bottom-up: the first row of the data is the bottom.
    struct {
        BITMAPINFOHEADER h;
        // Must follow the header directly, because the struct is passed as a BITMAPINFO, whose
        // colour table starts there. BITMAPINFO itself declares room for one entry only.
        RGBQUAD colors[2];
    } info{};
    info.h.biSize = sizeof(BITMAPINFOHEADER);
    info.h.biWidth = 2;
    info.h.biHeight = 2;
    info.h.biPlanes = 1;
    info.h.biBitCount = 8;
    // RGBQUAD lists blue, green, red, so the third value is the red one.
    info.colors[0] = RGBQUAD{0, 0, 255, 0};  // red
    info.colors[1] = RGBQUAD{255, 0, 0, 0};  // blue
    const BYTE bits[8] = {0, 1, 0, 0, 1, 1, 0, 0};  // rows padded to 4 bytes
    CDC target;
    target.CreateCompatibleDC(nullptr);
    CBitmap bm;
    bm.CreateBitmap(10, 10, 1, 32, nullptr);
    target.SelectObject(&bm);
    // The result is the number of scan lines read from the source, 2, not the 20 rows covered on
    // the target.
    EXPECT_EQ(StretchDIBits(target.GetSafeHdc(), 0, 0, 20, 20, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info),
                            DIB_RGB_COLORS, SRCCOPY),
              2);
    const CDrawOp& op = Last(target);
    ASSERT_EQ(op.kind, CDrawOp::Image);
    // The pixels are stored top row first as 0xRRGGBB, the reverse byte order of a COLORREF. With
    // 2 to a row, index 2 starts the bottom row.
    ASSERT_NE(op.pixels, nullptr);
    EXPECT_EQ(op.cxPixels, 2);
    EXPECT_EQ(op.rect, CRect(0, 0, 20, 20));
    // Top row (the last in the data): blue, blue; bottom row: red, blue.
    EXPECT_EQ((*op.pixels)[0], 0x0000FFu);
    EXPECT_EQ((*op.pixels)[1], 0x0000FFu);
    EXPECT_EQ((*op.pixels)[2], 0xFF0000u);
    EXPECT_EQ((*op.pixels)[3], 0x0000FFu);

    // A bitmap made from the DIB gives its pixels back as 24 bits.
    HBITMAP h = CreateDIBitmap(nullptr, &info.h, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    ASSERT_NE(h, nullptr);
    BITMAPINFO out{};
    out.bmiHeader.biBitCount = 24;
    // Without a buffer the call only completes the header. A row is 2 * 3 = 6 bytes padded to 8,
    // so two rows need the 16 bytes that size the buffer for the second call.
    ASSERT_EQ(GetDIBits(nullptr, h, 0, 2, nullptr, &out, DIB_RGB_COLORS), 2);
    EXPECT_EQ(out.bmiHeader.biSizeImage, 16u);
    std::vector<BYTE> px(out.bmiHeader.biSizeImage);
    EXPECT_EQ(GetDIBits(nullptr, h, 0, 2, px.data(), &out, DIB_RGB_COLORS), 2);
    EXPECT_EQ(px[0], 0);    // bottom-left blue byte of red
    EXPECT_EQ(px[2], 255);  // its red byte
    DeleteObject(h);

    // Damaged headers draw nothing.
    info.h.biBitCount = 7;
    EXPECT_EQ(StretchDIBits(target.GetSafeHdc(), 0, 0, 2, 2, 0, 0, 2, 2, bits, reinterpret_cast<BITMAPINFO*>(&info),
                            DIB_RGB_COLORS, SRCCOPY),
              0);
}

TEST(Drawing, AMetafilePlaysStretchedIntoItsBounds) {
    CMetaFileDC meta;
    ASSERT_TRUE(meta.CreateEnhanced(nullptr, nullptr, nullptr, nullptr));
    meta.Rectangle(10, 10, 60, 40);
    HENHMETAFILE h = meta.CloseEnhanced();
    ASSERT_NE(h, nullptr);
    auto drawing = AfxGetMetaFileDrawing(h);
    ASSERT_NE(drawing, nullptr);
    // No frame was given at creation, so it is taken from what was drawn: 60 - 10 = 50 by 40 - 10
    // = 30.
    EXPECT_EQ(drawing->size, CSize(50, 30));
    EXPECT_EQ(drawing->ops[0].rect, CRect(0, 0, 50, 30));  // the frame starts at the picture

    CDC dc;
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetViewportExt(200, 100);
    dc.SetWindowExt(100, 100);
    CRect bounds(0, 0, 100, 100);
    EXPECT_TRUE(dc.PlayMetaFile(h, &bounds));
    EXPECT_EQ(Last(dc).kind, CDrawOp::Drawing);
    // The bounds are logical: x is scaled by 200 / 100 and y by 100 / 100, so the 50 x 30 picture
    // is stretched to 200 x 100.
    EXPECT_EQ(Last(dc).rect, CRect(0, 0, 200, 100));
    EXPECT_EQ(Last(dc).src, CRect(0, 0, 50, 30));
    EXPECT_TRUE(DeleteEnhMetaFile(h));
    EXPECT_EQ(AfxGetMetaFileDrawing(h), nullptr);
}

TEST(Drawing, APrinterContextRecordsPagesForTheHost) {
    CPrintSetup& setup = AfxGetPrintSetup();
    // The setup is a reference to shared state, so a copy is kept to restore at the end.
    CPrintSetup saved = setup;
    setup.nDpi = 300;
    setup.bLandscape = TRUE;
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), setup.PaperPixels().cx);
    EXPECT_GT(dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));  // landscape
    EXPECT_EQ(dc.StartDoc("report"), 1);
    for (int page = 0; page < 2; ++page) {
        dc.StartPage();
        dc.TextOut(0, 0, "page");
        dc.EndPage();
    }
    dc.EndDoc();
    const CPrintJob& job = AfxGetLastPrintJob();
    EXPECT_EQ(job.strDocName, "report");
    EXPECT_FALSE(job.bPreview);
    ASSERT_EQ(job.pages.size(), 2u);
    // The second page holds only its own text, so every StartPage begins an empty drawing.
    EXPECT_EQ(job.pages[1]->ops.size(), 1u);
    EXPECT_EQ(job.setup.nDpi, 300);
    setup = saved;
}

} // namespace
