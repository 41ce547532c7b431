// Pictures on the clipboard: a bitmap (CF_BITMAP) or a DIB block (CF_DIB) goes in, either form
// comes out with the same pixels, and a DIB block whose sizes do not fit it is refused.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/base/GlobalMemory.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DC.h"
#include "support/ScriptedHost.h"

namespace {

// A 32-bit top-down DIB block of 3 x 2 pixels.
HGLOBAL DibBlock(LONG height = -2, SIZE_T extra = 0, DWORD clrUsed = 0) {
    const DWORD pixels[6] = {0xFF0000, 0x00FF00, 0x0000FF, 0x101010, 0x202020, 0x303030};
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + sizeof pixels + extra);
    auto* p = static_cast<BYTE*>(GlobalLock(h));
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = 3;
    bih.biHeight = height;
    bih.biPlanes = 1;
    bih.biBitCount = 32;
    bih.biClrUsed = clrUsed;
    std::memcpy(p, &bih, sizeof bih);
    std::memcpy(p + sizeof bih, pixels, sizeof pixels);
    GlobalUnlock(h);
    return h;
}

TEST(ClipboardImage, BitmapsAndDibBlocksRoundTrip) {
    CScriptedHost host;
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(EmptyClipboard());
    ASSERT_NE(SetClipboardData(CF_DIB, DibBlock()), nullptr);
    int cx = 0, cy = 0;
    std::vector<DWORD> image = host.ClipboardImage(cx, cy);
    ASSERT_EQ(cx, 3);
    ASSERT_EQ(cy, 2);
    EXPECT_EQ(image, (std::vector<DWORD>{0xFF0000, 0x00FF00, 0x0000FF, 0x101010, 0x202020, 0x303030}));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));

    auto hbm = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_NE(hbm, nullptr);
    int bx = 0, by = 0;
    auto px = kv_ui::BitmapPixels(hbm, bx, by);
    ASSERT_TRUE(px);
    EXPECT_EQ(*px, image);
    auto dib = static_cast<HGLOBAL>(GetClipboardData(CF_DIB));
    ASSERT_NE(dib, nullptr);
    const auto* bih = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    EXPECT_EQ(bih->biWidth, 3);
    EXPECT_EQ(bih->biHeight, 2);  // bottom-up
    EXPECT_EQ(bih->biBitCount, 32);
    const auto* rows = reinterpret_cast<const DWORD*>(bih + 1);
    EXPECT_EQ(rows[0] & 0xFFFFFF, 0x101010u);  // the bottom row first
    GlobalUnlock(dib);

    // A bitmap goes on as it is (the clipboard takes it); text replaces the picture.
    HGLOBAL block = DibBlock(2);
    const auto* p = static_cast<const BYTE*>(GlobalLock(block));
    HBITMAP mine = CreateDIBitmap(nullptr, reinterpret_cast<const BITMAPINFOHEADER*>(p), CBM_INIT,
                                  p + sizeof(BITMAPINFOHEADER), reinterpret_cast<const BITMAPINFO*>(p), DIB_RGB_COLORS);
    GlobalUnlock(block);
    GlobalFree(block);
    ASSERT_NE(mine, nullptr);
    ASSERT_EQ(SetClipboardData(CF_BITMAP, mine), mine);
    image = host.ClipboardImage(cx, cy);
    ASSERT_EQ(image.size(), 6u);
    EXPECT_EQ(image[0], 0x101010u);  // bottom-up: the first row in the block is the bottom one
    EXPECT_TRUE(CloseClipboard());
    EXPECT_TRUE(AfxSetClipboardText("text"));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
}

TEST(ClipboardImage, DibBlocksThatDoNotFitAreRefused) {
    CScriptedHost host;
    ASSERT_TRUE(OpenClipboard(nullptr));
    struct Case {
        const char* name;
        HGLOBAL block;
    };
    const Case cases[] = {
        {"rows past the block", DibBlock(-40)},
        {"colour table past the block", DibBlock(-2, 0, 200)},
        {"no rows", DibBlock(0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SetClipboardData(CF_DIB, c.block), nullptr) << c.name;
        GlobalFree(c.block);
    }
    HGLOBAL tiny = GlobalAlloc(GMEM_MOVEABLE, 8);
    EXPECT_EQ(SetClipboardData(CF_DIB, tiny), nullptr);
    GlobalFree(tiny);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    CloseClipboard();
}

}  // namespace
