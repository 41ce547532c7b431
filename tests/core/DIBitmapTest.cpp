// Device-independent bitmaps: BMP files made by ImageMagick are read, what is saved is read back
// by ImageMagick's identify, pictures are limited to 640 pixels in width, and crafted headers and
// run-length records are refused without touching memory outside the blocks (run this suite
// under the asan preset). The ImageMagick cases skip when convert or identify is missing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/DIBitmap.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/ui/DC.h"

namespace {

using Bytes_DIBitmap = std::vector<BYTE>;

// Tests the two bitmap classes with files built by hand and files made by ImageMagick. The helpers
// treat a BMP file as a byte vector: a test takes a valid image, patches single header fields,
// writes it out and checks what loading does with it. For saved pictures ImageMagick acts as an
// independent reader; whether it is installed is asked once per process and remembered. Every test
// works in a temporary directory of its own, made in SetUp and removed in TearDown.
bool HaveImageMagick() {
    static const bool have = std::system("convert -version >/dev/null 2>&1") == 0 &&
                             std::system("identify -version >/dev/null 2>&1") == 0;
    return have;
}

// GTEST_SKIP returns from the function it stands in, so this macro belongs directly in the test
// body, ahead of the first Convert.
#define REQUIRE_IMAGEMAGICK()                                                                      \
    if (!HaveImageMagick()) GTEST_SKIP() << "ImageMagick (convert, identify) is not installed; "    \
                                            "scripts/setup installs it"

// Collects what the command prints and strips trailing newlines and blanks. A command that cannot
// be started, or that prints nothing, gives an empty string, which then fails the comparison in
// the test.
std::string Output(const std::string& cmd) {
    std::string out;
    if (FILE* p = ::popen(cmd.c_str(), "r")) {
        char buf[512];
        while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        ::pclose(p);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

// A file that cannot be opened gives an empty vector, not an error.
Bytes_DIBitmap ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes_DIBitmap((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const Bytes_DIBitmap& b) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

template <class T>
T GetLE(const Bytes_DIBitmap& b, size_t at) {
    T v;
    // Copying bytes avoids alignment trouble, as BMP fields sit at offsets such as 18. The value
    // is taken in the host's byte order, so the host must be little-endian, and at + sizeof(T)
    // must lie inside b.
    std::memcpy(&v, b.data() + at, sizeof v);
    return v;
}
template <class T>
void PutLE(Bytes_DIBitmap& b, size_t at, T v) {
    std::memcpy(b.data() + at, &v, sizeof v);
}

// Offsets in a BMP file.
constexpr size_t kSize = 2, kOffBits = 10, kBiSize = 14, kWidth = 18, kHeight = 22, kBits = 28, kCompr = 30,
                 kSizeImage = 34, kClrUsed = 46, kTable = 54;

// A BMP file image: headers, colour table and the given pixel bytes.
Bytes_DIBitmap MakeBmp(int w, int h, int bits, DWORD colors, DWORD compression, const Bytes_DIBitmap& pixels) {
    // 14 bytes of file header, 40 of information header and 4 per colour: with 16 colours the
    // pixels start at 118. Rows in pixels must already be padded to 4 bytes, or be run-length
    // records.
    Bytes_DIBitmap b(54 + 4 * colors);
    b[0] = 'B';
    b[1] = 'M';
    // Taken while b holds only headers and table, so its size is the pixel offset. The total size
    // is written after the pixels are appended.
    PutLE<DWORD>(b, kOffBits, static_cast<DWORD>(b.size()));
    PutLE<DWORD>(b, kBiSize, 40);
    PutLE<LONG>(b, kWidth, w);
    PutLE<LONG>(b, kHeight, h);
    // The plane count, which the BMP format fixes at 1.
    PutLE<WORD>(b, 26, 1);
    PutLE<WORD>(b, kBits, static_cast<WORD>(bits));
    PutLE<DWORD>(b, kCompr, compression);
    PutLE<DWORD>(b, kSizeImage, static_cast<DWORD>(pixels.size()));
    PutLE<DWORD>(b, kClrUsed, colors);
    // A table entry is stored as blue, green, red, reserved, so + 2 reaches the red byte.
    for (DWORD i = 0; i < colors; ++i) b[kTable + 4 * i + 2] = static_cast<BYTE>(i);  // red = index
    b.insert(b.end(), pixels.begin(), pixels.end());
    PutLE<DWORD>(b, kSize, static_cast<DWORD>(b.size()));
    return b;
}

class DIBitmapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the template must be a writable array.
        char tmpl[] = "/tmp/kv-dib-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
    }
    void TearDown() override { std::system(("rm -rf '" + m_dir + "'").c_str()); }
    std::string Path(const char* name) const { return m_dir + "/" + name; }
    // Runs convert; args end with the output format ("BMP3:"), which prefixes the output path.
    void Convert(const std::string& args, const std::string& out) {
        // A fatal assertion leaves only this helper. The test itself goes on and fails again at
        // the missing file.
        ASSERT_EQ(std::system(("convert " + args + "'" + out + "'").c_str()), 0) << args;
    }
    // identify's "%m %w %h %z" of a file, or empty when it refuses the file.
    std::string Identify(const std::string& path) {
        return Output("identify -format '%m %w %h %z' '" + path + "' 2>/dev/null");
    }
    std::string Pixel(const std::string& path, int x, int y) {
        // The colour comes back as text and is only compared with that of another file.
        return Output("convert '" + path + "' -format '%[pixel:p{" + std::to_string(x) + "," + std::to_string(y) +
                      "}]' info: 2>/dev/null");
    }
    std::string m_dir;
};

// ---- DibStream: files ImageMagick made --------------------------------------------------------

TEST_F(DIBitmapTest, EightBitWithTwentyColoursKeepsItsTableThroughAResize) {
    REQUIRE_IMAGEMAGICK();
    const std::string made = Path("p256.bmp"), file = Path("p20.bmp"), saved = Path("saved.bmp");
    Convert("-size 20x1 gradient:red-blue -filter point -resize 40x30! -type Palette -compress None BMP3:", made);
    // ImageMagick writes a full table of 256 entries; keep the 20 the picture uses.
    Bytes_DIBitmap b = ReadAll(made);
    ASSERT_EQ(GetLE<WORD>(b, kBits), 8);
    const DWORD off = GetLE<DWORD>(b, kOffBits);
    Bytes_DIBitmap pixels(b.begin() + off, b.end());
    // Cutting the table to 20 entries is valid only if no pixel refers to entry 20 or above.
    for (BYTE v : pixels) ASSERT_LT(v, 20);
    // The new header and table take 54 + 80 = 134 bytes. Colour count, pixel offset and file size
    // must all be patched to match.
    Bytes_DIBitmap shortTable(b.begin(), b.begin() + kTable + 4 * 20);
    PutLE<DWORD>(shortTable, kClrUsed, 20);
    PutLE<DWORD>(shortTable, kOffBits, static_cast<DWORD>(shortTable.size()));
    shortTable.insert(shortTable.end(), pixels.begin(), pixels.end());
    PutLE<DWORD>(shortTable, kSize, static_cast<DWORD>(shortTable.size()));
    WriteAll(file, shortTable);

    DibStream dib;
    ASSERT_TRUE(dib.LoadBmp(file.c_str()));
    EXPECT_EQ(dib.GetColorCount(), 20);
    EXPECT_EQ(dib.GetHeader()->biClrUsed, 20u);
    // Both sides are halved, from 40 x 30 to 20 x 15, and the short table must not grow back to
    // 256 entries.
    ASSERT_TRUE(dib.Resize(20, 15));
    EXPECT_EQ(dib.GetColorCount(), 20);
    ASSERT_TRUE(dib.SaveBmp(saved.c_str()));
    EXPECT_EQ(Identify(saved), "BMP3 20 15 8");
    // The same colours at the corners as the picture it was made from.
    EXPECT_EQ(Pixel(saved, 0, 0), Pixel(file, 0, 0));
    // The last pixel of the small picture, (19, 14), corresponds to the last of the source, (39,
    // 29).
    EXPECT_EQ(Pixel(saved, 19, 14), Pixel(file, 39, 29));
}

TEST_F(DIBitmapTest, TwentyFourBitAndTopDownReadTheSameAndSaveBottomUp) {
    REQUIRE_IMAGEMAGICK();
    const std::string file = Path("rgb.bmp"), topDown = Path("top.bmp"), saved = Path("saved.bmp");
    Convert("-size 30x20 gradient:red-blue \\( -size 20x30 gradient:white-black -rotate 90 \\) -compose multiply "
            "-composite -type TrueColor BMP3:", file);
    Bytes_DIBitmap b = ReadAll(file);
    ASSERT_EQ(GetLE<WORD>(b, kBits), 24);
    // The same picture stored top-down: rows reversed and a negative height.
    const DWORD off = GetLE<DWORD>(b, kOffBits), stride = (24 * 30 + 31) / 32 * 4;
    // A row of 30 pixels is 720 bits, rounded up to 23 words of 32 bits: 92 bytes, 2 of them
    // padding.
    Bytes_DIBitmap t(b.begin(), b.begin() + off);
    PutLE<LONG>(t, kHeight, -20);
    // The bottom-up file keeps its top row last, so copying from row 19 down to 0 puts the top row
    // first.
    for (int r = 19; r >= 0; --r) t.insert(t.end(), b.begin() + off + r * stride, b.begin() + off + (r + 1) * stride);
    WriteAll(topDown, t);

    DibStream up, down;
    ASSERT_TRUE(up.LoadBmp(file.c_str()));
    ASSERT_TRUE(down.LoadBmp(topDown.c_str()));
    // Loading keeps the sign of the height; the rows are turned round only when saving.
    EXPECT_EQ(down.GetHeader()->biHeight, -20);
    // GetPixelAddress allows for the row order, so the same (x, y) must give the same three colour
    // bytes in both pictures.
    for (auto [x, y] : {std::pair{0, 0}, {29, 0}, {0, 19}, {17, 11}})
        EXPECT_EQ(std::memcmp(up.GetPixelAddress(x, y), down.GetPixelAddress(x, y), 3), 0) << x << "," << y;
    ASSERT_TRUE(down.SaveBmp(saved.c_str()));
    Bytes_DIBitmap s = ReadAll(saved);
    EXPECT_EQ(GetLE<LONG>(s, kHeight), 20);
    // Without a colour table the pixels start at byte 54. They must equal the source file's
    // pixels, padding included.
    EXPECT_EQ(Bytes_DIBitmap(s.begin() + 54, s.end()), Bytes_DIBitmap(b.begin() + off, b.end()));
    EXPECT_EQ(Identify(saved), "BMP3 30 20 8");
    EXPECT_EQ(Pixel(saved, 17, 11), Pixel(file, 17, 11));

    // A resize to the same size reproduces the picture exactly.
    ASSERT_TRUE(up.Resize(30, 20));
    const Bytes_DIBitmap resized(up.GetPixels(), up.GetPixels() + up.GetPixelBlockSize()), original(b.begin() + off, b.end());
    // The sizes must agree first, because this form of std::mismatch does not check the end of the
    // second range.
    ASSERT_EQ(resized.size(), original.size());
    const auto diff = std::mismatch(resized.begin(), resized.end(), original.begin());
    EXPECT_EQ(diff.first, resized.end()) << "first difference at byte " << (diff.first - resized.begin());
}

TEST_F(DIBitmapTest, RunLengthFilesDecodeAndSaveUncompressed) {
    REQUIRE_IMAGEMAGICK();
    const std::string plain = Path("plain.bmp"), rle = Path("rle.bmp"), saved = Path("saved.bmp");
    const std::string picture = "-size 20x1 gradient:red-blue -filter point -resize 64x31! -type Palette ";
    Convert(picture + "-compress None BMP3:", plain);
    Convert(picture + "-compress RLE BMP3:", rle);
    // Makes sure the file really is run-length coded (BI_RLE8 is 1); otherwise the comparison
    // below would not exercise the decoder.
    ASSERT_EQ(GetLE<DWORD>(ReadAll(rle), kCompr), 1u);
    DibStream a, b;
    ASSERT_TRUE(a.LoadBmp(plain.c_str()));
    ASSERT_TRUE(b.LoadBmp(rle.c_str()));
    // Equal block sizes are needed before memcmp reads both blocks to the length of the first.
    ASSERT_EQ(a.GetPixelBlockSize(), b.GetPixelBlockSize());
    EXPECT_EQ(std::memcmp(a.GetPixels(), b.GetPixels(), a.GetPixelBlockSize()), 0);
    ASSERT_TRUE(b.SaveBmp(saved.c_str()));
    EXPECT_EQ(GetLE<DWORD>(ReadAll(saved), kCompr), 0u);
    EXPECT_EQ(Identify(saved), "BMP3 64 31 8");
}

TEST_F(DIBitmapTest, RunLengthDeltaLeavesSkippedPixelsZero) {
    // 8 x 3: row 0 "5 5 5", then a delta of (2, 1) to (5, 1), "7 7", end of line, row 2 literal
    // "1 2 3", end of bitmap.
    const Bytes_DIBitmap rle = {3, 5, 0, 2, 2, 1, 2, 7, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1};
    const std::string file = Path("delta.bmp"), saved = Path("saved.bmp");
    // A literal is padded to an even length, so the 0 after "1 2 3" is filler and the final 0, 1
    // ends the bitmap.
    WriteAll(file, MakeBmp(8, 3, 8, 16, BI_RLE8, rle));
    DibStream dib;
    ASSERT_TRUE(dib.LoadBmp(file.c_str()));
    auto row = [&](int r) {  // r counted in memory order: row 0 is the bottom row here
        const BYTE* p = dib.GetPixels() + r * dib.GetStride();
        return Bytes_DIBitmap(p, p + 8);
    };
    EXPECT_EQ(row(0), (Bytes_DIBitmap{5, 5, 5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row(1), (Bytes_DIBitmap{0, 0, 0, 0, 0, 7, 7, 0}));
    EXPECT_EQ(row(2), (Bytes_DIBitmap{1, 2, 3, 0, 0, 0, 0, 0}));
    ASSERT_TRUE(dib.SaveBmp(saved.c_str()));
    const Bytes_DIBitmap s = ReadAll(saved);
    EXPECT_EQ(GetLE<DWORD>(s, kCompr), 0u);
    // The saved size is that of the decoded pixels, 3 rows of 8 bytes, not the 18 bytes of
    // records.
    EXPECT_EQ(GetLE<DWORD>(s, kSizeImage), 24u);
    // The input is made by hand, so the test still runs without ImageMagick and loses only this
    // check.
    if (HaveImageMagick()) {
        EXPECT_EQ(Identify(saved), "BMP3 8 3 8");
    }
}

// ---- crafted files ----------------------------------------------------------------------------

TEST_F(DIBitmapTest, CraftedHeadersAndRunsAreRefused) {
    const Bytes_DIBitmap pixels8(4 * 2, 1);  // 4 x 2 at 8 bits
    const Bytes_DIBitmap good = MakeBmp(4, 2, 8, 4, BI_RGB, pixels8);
    struct Case {
        const char* name;
        Bytes_DIBitmap bytes;
    };
    std::vector<Case> cases;
    // Every case starts from a fresh copy of the good file, so a refusal can be traced to its own
    // change.
    auto with = [&](const char* name, auto change) {
        Bytes_DIBitmap b = good;
        change(b);
        cases.push_back({name, b});
    };
    with("short file header", [](Bytes_DIBitmap& b) { b.resize(10); });
    with("not BM", [](Bytes_DIBitmap& b) { b[0] = 'X'; });
    with("core header", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kBiSize, 12); });
    with("V5 header", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kBiSize, 124); });
    with("bit fields", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kCompr, 3); });
    with("depth 7", [](Bytes_DIBitmap& b) { PutLE<WORD>(b, kBits, 7); });
    with("zero width", [](Bytes_DIBitmap& b) { PutLE<LONG>(b, kWidth, 0); });
    with("negative width", [](Bytes_DIBitmap& b) { PutLE<LONG>(b, kWidth, -4); });
    with("zero height", [](Bytes_DIBitmap& b) { PutLE<LONG>(b, kHeight, 0); });
    // The product of these sides does not fit in 32 bits, so a wrapped size must not pass for a
    // small one.
    with("stride x height overflows", [](Bytes_DIBitmap& b) {
        PutLE<LONG>(b, kWidth, 0x7FFFFFFF);
        PutLE<LONG>(b, kHeight, 0x7FFFFFFF);
    });
    // 0x40000000 entries of 4 bytes make 2^32, which wraps to 0 in 32 bits; the count has to be
    // checked before it is multiplied.
    with("colour table larger than the depth", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kClrUsed, 0x40000000); });
    // 256 entries are allowed at 8 bits but need 1024 bytes, while the whole file has 78.
    with("colour table past the end", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kClrUsed, 256); });
    // An offset this close to 2^32 would wrap if a size were added to it in 32 bits.
    with("pixel offset past the end", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kOffBits, 0xFFFFFFF0); });
    with("pixels cut short", [](Bytes_DIBitmap& b) { b.resize(b.size() - 3); });
    with("run-length at 4 bits", [](Bytes_DIBitmap& b) {
        PutLE<WORD>(b, kBits, 4);
        PutLE<DWORD>(b, kCompr, BI_RLE8);
    });
    // Run-length records that pass the row end (4 pixels wide).
    for (auto [name, rle] : {std::pair<const char*, Bytes_DIBitmap>{"run past the row", {5, 9, 0, 1}},
                             {"runs adding up past the row", {3, 9, 2, 9, 0, 1}},
                             {"literal past the row", {0, 5, 1, 2, 3, 4, 5, 0, 0, 1}},
                             {"literal past the data", {0, 4, 1, 2}},
                             {"delta past the row", {0, 2, 9, 0, 1, 1, 0, 1}}})
        cases.push_back({name, MakeBmp(4, 2, 8, 4, BI_RLE8, rle)});
    // The header claims 1000 bytes of records where only 4 follow.
    cases.push_back({"compressed size past the end", [] {
                         Bytes_DIBitmap b = MakeBmp(4, 2, 8, 4, BI_RLE8, {2, 1, 0, 1});
                         PutLE<DWORD>(b, kSizeImage, 1000);
                         return b;
                     }()});

    for (const Case& c : cases) {
        const std::string file = Path("crafted.bmp");
        WriteAll(file, c.bytes);
        DibStream dib;
        // The object holds a picture before the load, so the check below shows that a refused file
        // also discards the old contents.
        EXPECT_TRUE(dib.Create(2, 2, 24));
        EXPECT_FALSE(dib.LoadBmp(file.c_str())) << c.name;
        EXPECT_TRUE(dib.IsEmpty()) << c.name;
    }
    // The good file and a run-length file that stays inside its rows are read.
    WriteAll(Path("good.bmp"), good);
    DibStream dib;
    EXPECT_TRUE(dib.LoadBmp(Path("good.bmp").c_str()));
    // The records fill both rows exactly: a run of four 9s, end of line, a literal of four that
    // needs no padding, end of bitmap. It guards against bounds checks that are too strict by one.
    WriteAll(Path("rle.bmp"), MakeBmp(4, 2, 8, 4, BI_RLE8, {4, 9, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1}));
    ASSERT_TRUE(dib.LoadBmp(Path("rle.bmp").c_str()));
    EXPECT_EQ(Bytes_DIBitmap(dib.GetPixels(), dib.GetPixels() + 8), (Bytes_DIBitmap{9, 9, 9, 9, 1, 2, 3, 4}));
}

TEST_F(DIBitmapTest, DepthMaskSelectsAcceptedFiles) {
    WriteAll(Path("a.bmp"), MakeBmp(4, 2, 8, 4, BI_RGB, Bytes_DIBitmap(8, 1)));
    DibStream dib;
    // The mask has one bit per accepted depth, and 0x04 stands for 8 bits: clearing that bit alone
    // refuses the file, and setting it alone accepts it.
    EXPECT_FALSE(dib.LoadBmp(Path("a.bmp").c_str(), 0x3F & ~0x04));
    EXPECT_TRUE(dib.LoadBmp(Path("a.bmp").c_str(), 0x04));
}

TEST_F(DIBitmapTest, CDIBitmapReadRefusesInconsistentImages) {
    // Four pixels at 24 bits take 12 bytes a row, so the picture uses 24 of the 32 pixel bytes,
    // and the block ends at byte 86.
    const Bytes_DIBitmap good = MakeBmp(4, 2, 24, 0, BI_RGB, Bytes_DIBitmap(16 * 2, 7));
    struct Case {
        const char* name;
        // Lambdas without captures convert to a plain function pointer, so the cases can stand in
        // a constant array.
        void (*change)(Bytes_DIBitmap&);
    };
    const Case cases[] = {
        {"file size past the end", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kSize, 0x7FFFFFFF); }},
        {"file size below the headers", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kSize, 20); }},
        {"information header past the block", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kBiSize, 0x10000); }},
        {"information header too short", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kBiSize, 12); }},
        {"pixel offset past the block", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kOffBits, 0xFFFFFF00); }},
        {"pixel offset inside the headers", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kOffBits, 20); }},
        {"pixels past the block", [](Bytes_DIBitmap& b) { PutLE<LONG>(b, kHeight, 400); }},
        {"stride x height overflows", [](Bytes_DIBitmap& b) { PutLE<LONG>(b, kWidth, 0x7FFFFFFF); PutLE<LONG>(b, kHeight, 0x40000000); }},
        {"colour table past the block", [](Bytes_DIBitmap& b) { PutLE<DWORD>(b, kClrUsed, 200); }},
        {"colour table larger than the depth", [](Bytes_DIBitmap& b) { PutLE<WORD>(b, kBits, 8); PutLE<DWORD>(b, kClrUsed, 0x40000000); }},
    };
    for (const Case& c : cases) {
        Bytes_DIBitmap b = good;
        c.change(b);
        // The memory file works on b's own buffer, so b is declared first and outlives it.
        CMemFile file(b.data(), static_cast<UINT>(b.size()));
        CDIBitmap pic;
        EXPECT_EQ(pic.Read(&file), 0) << c.name;
        EXPECT_TRUE(pic.IsEmpty()) << c.name;
    }
    // Not a BMP: the position is kept.
    Bytes_DIBitmap text = {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!'};
    CMemFile textFile(text.data(), static_cast<UINT>(text.size()));
    // Starting at 1 instead of 0 tells a restored position apart from a plain rewind to the
    // beginning.
    textFile.Seek(1, CFile::begin);
    CDIBitmap pic;
    EXPECT_EQ(pic.Read(&textFile), 0);
    EXPECT_EQ(textFile.GetPosition(), 1u);

    Bytes_DIBitmap ok = good;
    CMemFile okFile(ok.data(), static_cast<UINT>(ok.size()));
    // The picture that has just refused the text is used again: a failed read must not stop a
    // later good one.
    ASSERT_EQ(pic.Read(&okFile), 1);
    EXPECT_EQ(pic.GetWidth(), 4);
    // There is no colour table at 24 bits, so the pixels follow the 54 header bytes directly.
    EXPECT_EQ(pic.GetBits(), pic.GetImage() + 54);
}

// ---- CDIBitmap --------------------------------------------------------------------------------

TEST_F(DIBitmapTest, PicturesAreLimitedTo640PixelsInWidth) {
    REQUIRE_IMAGEMAGICK();
    const std::string big = Path("big.bmp"), small = Path("small.bmp"), topDown = Path("top.bmp"),
                      saved = Path("saved.bmp");
    Convert("-size 1280x960 gradient:red-blue -type TrueColor BMP3:", big);
    Convert("-size 300x200 gradient:green-white -type TrueColor BMP3:", small);
    Bytes_DIBitmap b = ReadAll(big);
    // 1280 * 3 = 3840 is already a multiple of 4, so the rows have no padding.
    const DWORD off = GetLE<DWORD>(b, kOffBits), stride = 1280 * 3;
    Bytes_DIBitmap t(b.begin(), b.begin() + off);
    PutLE<LONG>(t, kHeight, -960);
    for (int r = 959; r >= 0; --r) t.insert(t.end(), b.begin() + off + r * stride, b.begin() + off + (r + 1) * stride);
    WriteAll(topDown, t);

    struct Case {
        std::string path;
        int w, h;
    };
    // 1280 x 960 is halved to 640 x 480, which keeps the proportions; 300 x 200 is below the limit
    // and stays as it is.
    for (const Case& c : {Case{big, 640, 480}, Case{small, 300, 200}, Case{topDown, 640, 480}}) {
        CDIBitmap pic;
        ASSERT_EQ(pic.LoadFile(c.path.c_str()), 1) << c.path;
        EXPECT_EQ(pic.GetWidth(), c.w) << c.path;
        EXPECT_EQ(pic.GetHeight(), c.h) << c.path;  // held bottom-up
        CFile out;
        ASSERT_TRUE(out.Open(saved.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeBinary));
        EXPECT_EQ(pic.Write(&out), 1);
        // Closed before identify reads the file, so that everything written is there to be seen.
        out.Close();
        EXPECT_EQ(Identify(saved), "BMP3 " + std::to_string(c.w) + " " + std::to_string(c.h) + " 8") << c.path;
    }
    // The top-down picture keeps its orientation: red at the top and blue at the bottom, as in the
    // bottom-up one (rows in memory from the bottom).
    CDIBitmap a, d;
    ASSERT_EQ(a.LoadFile(big.c_str()), 1);
    ASSERT_EQ(d.LoadFile(topDown.c_str()), 1);
    for (const CDIBitmap* p : {&a, &d}) {
        const BYTE* bottom = p->GetBits();
        // Rows are held from the bottom, 640 * 3 = 1920 bytes each without padding, so the top row
        // is number 479.
        const BYTE* top = p->GetBits() + 479 * 640 * 3;
        // Pixel bytes run blue, green, red: index 0 is blue and index 2 is red. Ranges are used
        // because scaling may blend the end rows slightly.
        EXPECT_GT(bottom[0], 240);  // blue
        EXPECT_LT(bottom[2], 15);
        EXPECT_GT(top[2], 240);     // red
        EXPECT_LT(top[0], 15);
    }

    CDIBitmap none;
    EXPECT_EQ(none.LoadFile(Path("missing.bmp").c_str()), 0);
    // 0x42 is the letter B, so the first byte of the signature matches and the second does not.
    WriteAll(Path("junk.bin"), Bytes_DIBitmap(100, 0x42));
    EXPECT_EQ(none.LoadFile(Path("junk.bin").c_str()), 0);
}

TEST_F(DIBitmapTest, SerializeRoundTripAndDamagedArchives) {
    const Bytes_DIBitmap image = MakeBmp(4, 2, 8, 4, BI_RGB, Bytes_DIBitmap(8, 3));
    CDIBitmap pic;
    {
        // The buffer and file are gone after this block, so the later checks depend on the picture
        // holding its own copy.
        Bytes_DIBitmap b = image;
        CMemFile f(b.data(), static_cast<UINT>(b.size()));
        ASSERT_EQ(pic.Read(&f), 1);
    }
    ASSERT_NE(pic.GetPalette(), nullptr);
    auto store = [](CDIBitmap& p) {
        CMemFile file;
        {
            CArchive ar(&file, CArchive::store);
            p.Serialize(ar);
            // Closing flushes the archive's buffer into the file; the bytes are taken only after
            // that.
            ar.Close();
        }
        return Bytes_DIBitmap(file.GetData(), file.GetData() + file.GetLength());
    };
    auto load = [](CDIBitmap& p, Bytes_DIBitmap b) {
        CMemFile file(b.data(), static_cast<UINT>(b.size()));
        CArchive ar(&file, CArchive::load);
        p.Serialize(ar);
    };
    Bytes_DIBitmap stored = store(pic);
    // The archive form is a 4-byte count followed by the complete BMP image.
    ASSERT_EQ(stored.size(), 4 + image.size());
    EXPECT_EQ(GetLE<DWORD>(stored, 0), image.size());
    CDIBitmap back;
    load(back, stored);
    EXPECT_EQ(Bytes_DIBitmap(back.GetImage(), back.GetImage() + back.GetImageSize()), image);
    // The 4 colours add 16 bytes between the headers and the pixels.
    EXPECT_EQ(back.GetBits() - back.GetImage(), 54 + 16);

    CDIBitmap empty;
    EXPECT_EQ(store(empty), (Bytes_DIBitmap{0, 0, 0, 0}));
    // A zero count must empty a picture that held one, not leave the old image in place.
    load(back, Bytes_DIBitmap{0, 0, 0, 0});
    EXPECT_TRUE(back.IsEmpty());

    // A count beyond the archive is refused before anything is allocated.
    Bytes_DIBitmap huge = {0xF0, 0xFF, 0xFF, 0x7F, 1, 2, 3};
    // The count reads 0x7FFFFFF0 while only 3 bytes follow, which is reported by an exception.
    EXPECT_THROW(load(back, huge), CArchiveException);
    // A damaged image inside a sound archive leaves the picture empty and the archive in step.
    Bytes_DIBitmap bad = stored;
    // The added 4 skips the count in front of the image. The count itself stays right, so load
    // must return without an exception.
    PutLE<DWORD>(bad, 4 + kOffBits, 0xFFFFFF);
    load(back, bad);
    EXPECT_TRUE(back.IsEmpty());
}

TEST_F(DIBitmapTest, ResizeBelowTwoPixels) {
    DibStream dib;
    ASSERT_TRUE(dib.Create(1, 1, 24));
    std::memcpy(dib.GetPixels(), "\x10\x20\x30", 3);
    // Growing from a single pixel leaves no second one to interpolate with, so all 20 results must
    // repeat its colour.
    ASSERT_TRUE(dib.Resize(5, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(std::memcmp(dib.GetPixelAddress(x, y), "\x10\x20\x30", 3), 0);
    ASSERT_TRUE(dib.Resize(1, 1));
    EXPECT_EQ(std::memcmp(dib.GetPixelAddress(0, 0), "\x10\x20\x30", 3), 0);
    EXPECT_FALSE(dib.Resize(0, 3));

    DibStream grey;
    // A negative height asks for top-down rows. No colour count is given, and at 8 bits the table
    // gets all 256 entries.
    ASSERT_TRUE(grey.Create(3, -2, 8));
    EXPECT_EQ(grey.GetColorCount(), 256);
    // Three pixels and one padding byte per row; the first row in memory is the top one.
    std::memcpy(grey.GetPixels(), "\x01\x02\x03\x00\x04\x05\x06\x00", 8);
    ASSERT_TRUE(grey.Resize(1, 2));
    EXPECT_EQ(grey.GetHeader()->biHeight, -2);
    // Reducing the width to 1 keeps the left column, 1 above 4.
    EXPECT_EQ(*grey.GetPixelAddress(0, 0), 1);
    EXPECT_EQ(*grey.GetPixelAddress(0, 1), 4);
    ASSERT_TRUE(grey.Resize(2, 1));
    // Going from 1 x 2 to 2 x 1 keeps the top row and repeats its only pixel, so the second column
    // is 1 as well.
    EXPECT_EQ(*grey.GetPixelAddress(1, 0), 1);
}

TEST_F(DIBitmapTest, CreateMakesStandardHeadersAndTables) {
    DibStream dib;
    EXPECT_FALSE(dib.Create(4, 4, 7));
    EXPECT_FALSE(dib.Create(0, 4, 8));
    EXPECT_FALSE(dib.Create(0x7FFFFFFF, 0x7FFFFFFF, 32));
    ASSERT_TRUE(dib.Create(5, 3, 1));
    // Five pixels at 1 bit need one byte, which is padded to 4.
    EXPECT_EQ(dib.GetStride(), 4);
    EXPECT_EQ(dib.GetHeader()->biClrUsed, 2u);
    EXPECT_EQ(dib.GetColorTable()[1].rgbRed, 255);
    EXPECT_EQ(dib.GetHeaderKind(), DWORD(DibStream::kGlobalMemory));
    ASSERT_TRUE(dib.Create(3, 3, 24));
    EXPECT_EQ(dib.GetStride(), 12);
    // Three pixels at 24 bits take 9 bytes, padded to 12, and three such rows make 36.
    EXPECT_EQ(dib.GetHeader()->biSizeImage, 36u);
    EXPECT_EQ(dib.GetColorTable(), nullptr);
}

TEST_F(DIBitmapTest, SaveBmpReportsFailedWrites) {
    DibStream dib;
    ASSERT_TRUE(dib.Create(8, 8, 24));
    // The folder does not exist, so here opening the file already fails.
    EXPECT_FALSE(dib.SaveBmp(Path("no/such/folder/x.bmp").c_str()));
    struct stat st {};
    // On Linux /dev/full can be opened but fails writes as if the disk were full, which tests the
    // write path. It is used only where it exists as a character device.
    if (::stat("/dev/full", &st) == 0 && S_ISCHR(st.st_mode)) {
        EXPECT_FALSE(dib.SaveBmp("/dev/full"));
        // The device must still be there: a failed save may not remove a target of this kind.
        EXPECT_EQ(::stat("/dev/full", &st), 0);
    }
    DibStream empty;
    EXPECT_FALSE(empty.SaveBmp(Path("empty.bmp").c_str()));
}

TEST_F(DIBitmapTest, DrawCentresThePictureInTheContext) {
    CDIBitmap pic;
    Bytes_DIBitmap b = MakeBmp(4, 2, 24, 0, BI_RGB, Bytes_DIBitmap(16 * 2, 0x80));
    CMemFile f(b.data(), static_cast<UINT>(b.size()));
    ASSERT_EQ(pic.Read(&f), 1);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CPoint at(7, 9);
    pic.Draw(&dc, &at);
    const CDrawing& drawing = dc.GetDrawing();
    // Stops the test before back() is called on an empty list.
    ASSERT_FALSE(drawing.ops.empty());
    EXPECT_EQ(drawing.ops.back().kind, CDrawOp::Image);
    // The given point is the top left corner of the image: 7 + 4 = 11 and 9 + 2 = 11 give the far
    // corner, with no scaling.
    EXPECT_EQ(drawing.ops.back().rect, CRect(7, 9, 11, 11));
}

}  // namespace
