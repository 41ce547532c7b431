/*
 * Loads, checks, scales, saves and draws bitmap pictures held in memory. DibStream keeps header
 * and pixels in two separate blocks and decodes, scales and writes BMP files. CDIBitmap keeps a
 * complete BMP file image in one block, with pointers into it that SetPointers sets once the
 * fields are checked. LoadFile reads or builds such an image, SetImage installs it, and LimitWidth
 * sends it through temporary files to DibStream and back through Read. The free functions at the
 * end turn device bitmaps into the same image layout and colour tables into palettes.
 */
#include "core/DIBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <sys/stat.h>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr WORD kBmpType = 0x4D42;  // "BM"
// The structures are read and written as raw memory, so their sizes must equal the sizes in the
// file: 14 bytes here and 40 for the information header.
constexpr DWORD kFileHeaderBytes = sizeof(BITMAPFILEHEADER);
constexpr DWORD kInfoHeaderBytes = sizeof(BITMAPINFOHEADER);

bool SupportedBits(int nBits) {
    return nBits == 1 || nBits == 4 || nBits == 8 || nBits == 16 || nBits == 24 || nBits == 32;
}

// One bit a depth, so that a caller of LoadBmp can name the depths it accepts. An unknown depth
// gives 0 and so matches no mask.
DWORD DepthMaskBit(int nBits) {
    switch (nBits) {
    case 1: return 0x01;
    case 4: return 0x02;
    case 8: return 0x04;
    case 16: return 0x08;
    case 24: return 0x10;
    case 32: return 0x20;
    default: return 0;
    }
}

// The colour table entries of a header: biClrUsed, else 2^bits up to 8 bits, else none.
DWORD ColorsOf(const BITMAPINFOHEADER& h) {
    // biClrUsed is taken as it stands, without a limit. Code that handles a header from outside
    // has to compare the result with the depth before it sizes or reads a table by it.
    if (h.biClrUsed) return h.biClrUsed;
    return h.biBitCount <= 8 ? (1u << h.biBitCount) : 0;
}

// A size of zero, a size beyond 32 bits and a failed allocation all give null, so callers need a
// single test. The bytes are not initialised, and the block must be released with delete[] as
// BYTE.
BYTE* NewBlock(unsigned long long nBytes) {
    if (nBytes == 0 || nBytes > 0xFFFFFFFFull) return nullptr;
    return new (std::nothrow) BYTE[static_cast<std::size_t>(nBytes)];
}

// Reads exactly n bytes; false on a short read or a read error.
bool ReadExactly(CFile& file, void* pBuf, DWORD n) {
    try {
        return file.Read(pBuf, n) == n;
    } catch (const CException&) {
        return false;
    }
}

// An error counts as nothing left, so the size checks of the callers refuse the file instead of
// having to handle an exception.
unsigned long long BytesLeft(CFile& file) {
    try {
        ULONGLONG nLength = file.GetLength(), nPos = file.GetPosition();
        // The comparison keeps the unsigned subtraction from wrapping when the position lies
        // behind the end.
        return nLength > nPos ? nLength - nPos : 0;
    } catch (const CException&) {
        return 0;
    }
}

}  // namespace

// ---- DibStream ---------------------------------------------------------------------------------

DibStream::~DibStream() { Free(); }

// The header and its colour table are one BYTE array, hence the cast back before delete[]. Kind
// and size are reset with the pointer, which makes a second call harmless.
void DibStream::FreeHeader() {
    delete[] reinterpret_cast<BYTE*>(m_pHeader);
    m_pHeader = nullptr;
    m_nHeaderKind = kNoMemory;
    m_nHeaderBytes = 0;
}

void DibStream::FreePixels() {
    delete[] m_pPixels;
    m_pPixels = nullptr;
    m_nPixelKind = kNoMemory;
    m_nPixelBytes = 0;
}

void DibStream::Free() {
    FreeHeader();
    FreePixels();
}

// Bytes of one row, rounded up to a multiple of four. Five pixels of 24 bits are 120 bits: (120 +
// 31) >> 3 is 18, and clearing the low two bits gives 16. Invalid arguments and rows beyond 32
// bits give 0, which callers treat as a refusal.
unsigned long long DibStream::StrideOf(int nBitCount, long long nWidth) {
    if (nBitCount <= 0 || nWidth <= 0) return 0;
    unsigned long long bits = static_cast<unsigned long long>(nBitCount) * static_cast<unsigned long long>(nWidth);
    unsigned long long stride = ((bits + 31) >> 3) & ~3ull;
    return stride > 0xFFFFFFFFull ? 0 : stride;
}

int DibStream::GetStride() const {
    if (!m_pHeader) return 0;
    return static_cast<int>(StrideOf(m_pHeader->biBitCount, m_pHeader->biWidth));
}

int DibStream::GetColorCount() const { return m_pHeader ? static_cast<int>(ColorsOf(*m_pHeader)) : 0; }

RGBQUAD* DibStream::GetColorTable() const {
    if (!m_pHeader || GetColorCount() == 0) return nullptr;
    // The table follows the header in the same block, so this pointer dies with the header in
    // FreeHeader.
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(m_pHeader) + m_pHeader->biSize);
}

// Allocates a zeroed block for header and colour table and fills in the header for uncompressed
// pixels. On success the caller owns the block until it stores it in m_pHeader; on failure pHeader
// is null. A negative height is accepted and means that the top row comes first.
bool DibStream::MakeHeader(int nWidth, int nHeight, int nBitCount, DWORD nColors, BITMAPINFOHEADER*& pHeader,
                           DWORD& nHeaderBytes) const {
    pHeader = nullptr;
    nHeaderBytes = 0;
    if (!SupportedBits(nBitCount) || nWidth <= 0 || nHeight == 0) return false;
    unsigned long long stride = StrideOf(nBitCount, nWidth);
    // Widened before the absolute value is taken, because the lowest int has no positive
    // counterpart in 32 bits.
    unsigned long long rows = static_cast<unsigned long long>(std::llabs(static_cast<long long>(nHeight)));
    // The product is tested in 64 bits here, before it is narrowed for biSizeImage below.
    if (stride == 0 || stride * rows > kMaxPixelBytes) return false;
    nHeaderBytes = kInfoHeaderBytes + 4 * nColors;
    BYTE* p = NewBlock(nHeaderBytes);
    if (!p) return false;
    std::memset(p, 0, nHeaderBytes);
    auto* h = reinterpret_cast<BITMAPINFOHEADER*>(p);
    h->biSize = kInfoHeaderBytes;
    h->biWidth = nWidth;
    h->biHeight = nHeight;
    h->biPlanes = 1;
    h->biBitCount = static_cast<WORD>(nBitCount);
    h->biCompression = BI_RGB;
    h->biSizeImage = static_cast<DWORD>(stride * rows);
    h->biClrUsed = nColors;
    pHeader = h;
    return true;
}

// Builds everything in locals and sets the members last, so a failure leaves the object empty and
// not half filled. The old picture is gone in either case.
bool DibStream::Create(int nWidth, int nHeight, int nBitCount) {
    Free();
    // An unsupported depth gets no colours here and is then refused by MakeHeader.
    DWORD nColors = nBitCount == 1 ? 2 : nBitCount == 4 ? 16 : nBitCount == 8 ? 256 : 0;
    BITMAPINFOHEADER* pHeader = nullptr;
    DWORD nHeaderBytes = 0;
    if (!MakeHeader(nWidth, nHeight, nBitCount, nColors, pHeader, nHeaderBytes)) return false;
    BYTE* pPixels = NewBlock(pHeader->biSizeImage);
    if (!pPixels) {
        delete[] reinterpret_cast<BYTE*>(pHeader);
        return false;
    }
    // Zeroed, so that nothing of earlier memory can reach a file saved from it.
    std::memset(pPixels, 0, pHeader->biSizeImage);
    auto* table = reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(pHeader) + kInfoHeaderBytes);
    if (nBitCount == 1) {
        table[1] = RGBQUAD{255, 255, 255, 0};
    } else if (nBitCount == 8) {
        // A grey ramp: the pixel value 128 shows as red, green and blue 128.
        for (int i = 0; i < 256; ++i) table[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    }
    m_pHeader = pHeader;
    m_nHeaderBytes = nHeaderBytes;
    m_nHeaderKind = kGlobalMemory;
    m_pPixels = pPixels;
    m_nPixelBytes = pHeader->biSizeImage;
    m_nPixelKind = kGlobalMemory;
    return true;
}

// Takes y from the top of the picture, whatever the order of the rows in memory. Below 8 bits the
// result is the byte that holds the pixel, and the caller still has to pick the bits. Null means
// an empty picture or a position outside it.
BYTE* DibStream::GetPixelAddress(int x, int y) const {
    if (IsEmpty()) return nullptr;
    const BITMAPINFOHEADER& h = *m_pHeader;
    long long rows = std::llabs(static_cast<long long>(h.biHeight));
    if (x < 0 || y < 0 || x >= h.biWidth || y >= rows) return nullptr;
    // With a positive height the bottom row is stored first: of 10 rows, y = 0 is row 9 in memory.
    long long row = h.biHeight < 0 ? y : rows - y - 1;
    long long byte = 0;
    switch (h.biBitCount) {
    case 1: byte = x >> 3; break;
    case 4: byte = x >> 1; break;
    case 8: byte = x; break;
    case 16: byte = 2ll * x; break;
    case 24: byte = 3ll * x; break;
    case 32: byte = 4ll * x; break;
    default: return nullptr;
    }
    unsigned long long offset = static_cast<unsigned long long>(row) * static_cast<unsigned long long>(GetStride()) +
                                static_cast<unsigned long long>(byte);
    // The last guard is the true size of the block, so a header that claims more than was
    // allocated gives no address.
    return offset < m_nPixelBytes ? m_pPixels + offset : nullptr;
}

// Opens the file and leaves the work to the overload below. An error while closing is ignored, as
// the picture is already complete or refused by then.
bool DibStream::LoadBmp(LPCTSTR lpszPath, DWORD nMask) {
    Free();
    CFile file;
    if (!lpszPath || !file.Open(lpszPath, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary)) return false;
    bool bOk = LoadBmp(file, nMask);
    try {
        file.Close();
    } catch (const CException&) {
    }
    return bOk;
}

// Reads from the current position, so the BMP may lie inside a larger file. The checks run before
// the allocations they bear on, and every failure leaves the object empty. Run-length data are
// expanded, so the pixels in memory are uncompressed.
bool DibStream::LoadBmp(CFile& file, DWORD nMask) {
    Free();
    // bfOffBits counts from the file header, so the start is needed later for the seek to the
    // pixels.
    ULONGLONG nStart = 0;
    try {
        nStart = file.GetPosition();
    } catch (const CException&) {
        return false;
    }
    BITMAPFILEHEADER fh{};
    if (!ReadExactly(file, &fh, kFileHeaderBytes) || fh.bfType != kBmpType) return false;
    BITMAPINFOHEADER ih{};
    // Only the 40-byte header is accepted, which fixes the place of the colour table right behind
    // it.
    if (!ReadExactly(file, &ih, kInfoHeaderBytes) || ih.biSize != kInfoHeaderBytes) return false;
    if (ih.biCompression != BI_RGB && ih.biCompression != BI_RLE8) return false;
    if (!SupportedBits(ih.biBitCount) || !(DepthMaskBit(ih.biBitCount) & nMask)) return false;
    // Run-length data are 8-bit pixels: another depth would be decoded into rows of the wrong size.
    if (ih.biCompression == BI_RLE8 && ih.biBitCount != 8) return false;
    // The lowest LONG is refused because it cannot be negated to give a row count.
    if (ih.biWidth <= 0 || ih.biHeight == 0 || ih.biHeight == LONG(0x80000000)) return false;

    // The colour table: never more entries than the depth has colours, and all of them in the file.
    DWORD nColors = 0;
    // Above 8 bits nColors stays 0: a table in such a file is not kept, and the seek to bfOffBits
    // passes over it.
    if (ih.biBitCount <= 8) {
        nColors = ih.biClrUsed ? ih.biClrUsed : (1u << ih.biBitCount);
        if (nColors > (1u << ih.biBitCount)) return false;
    }
    // Computed in 64 bits and compared with the file before a header block of that size is
    // requested.
    if (4ull * nColors > BytesLeft(file)) return false;

    unsigned long long stride = StrideOf(ih.biBitCount, ih.biWidth);
    unsigned long long rows = static_cast<unsigned long long>(std::llabs(static_cast<long long>(ih.biHeight)));
    if (stride == 0 || stride * rows > kMaxPixelBytes) return false;
    const DWORD nPixelBytes = static_cast<DWORD>(stride * rows);

    BITMAPINFOHEADER* pHeader = nullptr;
    DWORD nHeaderBytes = 0;
    // Called for the block and its size. The header it fills in is replaced by the file's own
    // below.
    if (!MakeHeader(ih.biWidth, ih.biHeight, ih.biBitCount, nColors, pHeader, nHeaderBytes)) return false;
    m_pHeader = pHeader;
    m_nHeaderBytes = nHeaderBytes;
    m_nHeaderKind = kGlobalMemory;
    // Keep the file's header with the values of the pixels in memory: uncompressed, full size.
    const DWORD nCompression = ih.biCompression;
    const DWORD nCompressedBytes = ih.biSizeImage;
    *m_pHeader = ih;
    m_pHeader->biSizeImage = nPixelBytes;
    // Must be the count the block was sized for, since GetColorCount and GetColorTable rely on it
    // later.
    m_pHeader->biClrUsed = nColors;
    m_pHeader->biCompression = BI_RGB;

    if (nColors && !ReadExactly(file, reinterpret_cast<BYTE*>(m_pHeader) + kInfoHeaderBytes, 4 * nColors)) {
        Free();
        return false;
    }
    // Zero means that no offset is given, and the pixels are then read from right behind the
    // colour table.
    if (fh.bfOffBits) {
        try {
            // The offset is compared with the bytes between the start of the BMP and the end of
            // the file. The min keeps the unsigned difference at 0 when the start lies behind the
            // end.
            if (fh.bfOffBits > file.GetLength() - std::min<ULONGLONG>(file.GetLength(), nStart)) {
                Free();
                return false;
            }
            file.Seek(static_cast<LONGLONG>(nStart + fh.bfOffBits), CFile::begin);
        } catch (const CException&) {
            Free();
            return false;
        }
    }

    const unsigned long long nLeft = BytesLeft(file);
    if (nCompression == BI_RGB) {
        // Tested before the allocation, so a small file with a huge size in its header costs no
        // memory.
        if (nPixelBytes > nLeft) {
            Free();
            return false;
        }
        m_pPixels = NewBlock(nPixelBytes);
        if (!m_pPixels || !ReadExactly(file, m_pPixels, nPixelBytes)) {
            Free();
            return false;
        }
        m_nPixelBytes = nPixelBytes;
        m_nPixelKind = kGlobalMemory;
        return true;
    }

    // BI_RLE8: biSizeImage compressed bytes (the rest of the file when it gives none).
    DWORD nIn = nCompressedBytes ? nCompressedBytes : static_cast<DWORD>(std::min<unsigned long long>(nLeft, 0xFFFFFFFFull));
    // A stated size larger than the rest of the file is refused, not shortened.
    if (nIn > nLeft) {
        Free();
        return false;
    }
    // The compressed bytes are read whole, so the decoder below can check each record against the
    // size of one buffer.
    std::vector<BYTE> in;
    try {
        in.resize(nIn);
    } catch (const std::bad_alloc&) {
        Free();
        return false;
    }
    if (nIn && !ReadExactly(file, in.data(), nIn)) {
        Free();
        return false;
    }
    m_pPixels = NewBlock(nPixelBytes);
    if (!m_pPixels) {
        Free();
        return false;
    }
    m_nPixelBytes = nPixelBytes;
    m_nPixelKind = kGlobalMemory;
    // Pixels that a delta skips, or that missing records leave out, keep colour index 0.
    std::memset(m_pPixels, 0, nPixelBytes);

    // Every record is checked against the row: a run, a literal block or a delta that would pass
    // the end of the row refuses the file.
    const unsigned long long w = static_cast<unsigned long long>(ih.biWidth);
    // x and r are the next pixel's column and its row in memory order, and i is the read position.
    // At the top of the loop x <= w and r < rows hold, and the writes depend on both.
    unsigned long long x = 0, r = 0;
    std::size_t i = 0;
    bool bBad = false;
    // A record needs at least two bytes. Data that end without an end mark stop the loop, and what
    // was decoded so far is accepted.
    while (r < rows && i + 1 < in.size()) {
        BYTE n = in[i], v = in[i + 1];
        // An encoded run: the bytes 03 07 write three pixels of value 7.
        if (n != 0) {
            if (x + n > w) {
                bBad = true;
                break;
            }
            std::memset(m_pPixels + r * stride + x, v, n);
            // x may reach w but not pass it. A full row does not move on by itself; the
            // end-of-line record does that.
            x += n;
            i += 2;
        } else if (v == 0) {
            // The bytes 00 00 end the row, even a partly filled one.
            x = 0;
            ++r;
            i += 2;
        } else if (v == 1) {
            // The bytes 00 01 end the picture, and rows not reached stay zero.
            break;
        } else if (v == 2) {
            if (i + 3 >= in.size()) break;
            x += in[i + 2];
            // A delta may carry r to rows or beyond. Nothing is written then, because the loop
            // condition is tested before the next record.
            r += in[i + 3];
            i += 4;
            if (x > w) {
                bBad = true;
                break;
            }
        } else {
            // A literal block of v pixels, where v is at least 3 because 0, 1 and 2 were handled
            // above.
            std::size_t k = v;
            if (x + k > w || i + 2 + k > in.size()) {
                bBad = true;
                break;
            }
            std::memcpy(m_pPixels + r * stride + x, in.data() + i + 2, k);
            x += k;
            // Literal blocks are padded to an even length: three pixels take 2 + 3 + 1 = 6 bytes.
            // Without the pad byte the next record would be read one byte off.
            i += 2 + k + (k & 1);
        }
    }
    if (bBad) {
        Free();
        return false;
    }
    return true;
}

// Writes an uncompressed BMP with the bottom row first, whatever the order in memory. The picture
// itself is not changed. False means that no complete file was written.
bool DibStream::SaveBmp(LPCTSTR lpszPath) const {
    if (IsEmpty() || !lpszPath) return false;
    const BITMAPINFOHEADER& h = *m_pHeader;
    const DWORD nColors = static_cast<DWORD>(GetColorCount());
    const unsigned long long rows = static_cast<unsigned long long>(std::llabs(static_cast<long long>(h.biHeight)));
    const unsigned long long stride = static_cast<unsigned long long>(GetStride());
    // The size that the header implies must be covered by the pixel block, or the writes below
    // would read behind it.
    if (stride * rows > m_nPixelBytes) return false;
    const DWORD nImage = static_cast<DWORD>(stride * rows);

    BITMAPFILEHEADER fh{};
    fh.bfType = kBmpType;
    fh.bfOffBits = kFileHeaderBytes + kInfoHeaderBytes + 4 * nColors;
    fh.bfSize = nImage + fh.bfOffBits;
    BITMAPINFOHEADER ih = h;
    // The height is written as positive, which is why rows stored top first have to be turned
    // round below.
    ih.biHeight = static_cast<LONG>(rows);
    ih.biSizeImage = nImage;
    ih.biCompression = BI_RGB;

    CFile file;
    if (!file.Open(lpszPath, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive | CFile::typeBinary))
        return false;
    bool bOk = true;
    try {
        file.Write(&fh, kFileHeaderBytes);
        file.Write(&ih, kInfoHeaderBytes);
        // Found through biSize in memory, but written right behind the 40-byte header, where
        // bfOffBits expects it to end.
        if (nColors) file.Write(reinterpret_cast<const BYTE*>(m_pHeader) + h.biSize, 4 * nColors);
        if (h.biHeight > 0) {
            file.Write(m_pPixels, nImage);
        } else {
            // Top row first in memory, so the rows go out from the last to the first. The test
            // before the decrement lets the unsigned counter stop after row 0.
            for (unsigned long long r = rows; r-- > 0;)
                file.Write(m_pPixels + r * stride, static_cast<UINT>(stride));
        }
        // Closed inside the try block, because an error at this point also means an incomplete
        // file.
        file.Close();
    } catch (const CException&) {
        bOk = false;
    }
    if (!bOk) {
        // The handle is given up before the incomplete file is removed.
        file.Abort();
        // Only a regular file is ours to remove (never a device the caller named).
        struct stat st {};
        if (::stat(lpszPath, &st) == 0 && S_ISREG(st.st_mode)) ::remove(lpszPath);
    }
    return bOk;
}

// Scales into new blocks and swaps them in at the end, so a refused size or a failed allocation
// leaves the picture as it was. Depth, colour table and row order stay the same. Colours of 24 and
// 32 bits are blended, while smaller depths take the nearest pixel.
bool DibStream::Resize(int W, int H) {
    if (IsEmpty() || W <= 0 || H <= 0) return false;
    const BITMAPINFOHEADER old = *m_pHeader;
    const int bits = old.biBitCount;
    if (!SupportedBits(bits)) return false;
    const int w = old.biWidth;
    const int rows = static_cast<int>(std::llabs(static_cast<long long>(old.biHeight)));
    const DWORD nColors = static_cast<DWORD>(GetColorCount());
    // Keeping the sign keeps the row order, so source and target rows can be matched in memory
    // order without a flip.
    const int newHeight = old.biHeight <= 0 ? -H : H;

    BITMAPINFOHEADER* pNew = nullptr;
    DWORD nNewHeaderBytes = 0;
    if (!MakeHeader(W, newHeight, bits, nColors, pNew, nNewHeaderBytes)) return false;
    const DWORD nNewBytes = pNew->biSizeImage;
    BYTE* pPixels = NewBlock(nNewBytes);
    if (!pPixels) {
        delete[] reinterpret_cast<BYTE*>(pNew);
        return false;
    }

    // Maps of source positions with smoothstep weights out of 256. A source of one column or row
    // maps every target onto it; a target of one column or row takes the first.
    struct Entry {
        int k;
        int a;  // weight of k
        int b;  // weight of k + 1
    };
    // Spreads the targets evenly from the first source to the last. For 3 sources and 5 targets
    // the step is 0.5: target 1 lies at 0.5 and gets {0, 128, 128}, target 2 gets {1, 256, 0} and
    // target 4 gets {1, 0, 256}. The two weights add up to 256.
    auto makeMap = [](int nSrc, int nDst) {
        std::vector<Entry> map(static_cast<std::size_t>(nDst));
        if (nSrc < 2) {
            for (auto& e : map) e = {0, 256, 0};
            return map;
        }
        double s = 0, step = nDst > 1 ? double(nSrc - 1) / double(nDst - 1) : 0;
        for (int i = 0; i < nDst; ++i) {
            int k = static_cast<int>(s);
            double f = s - k;
            int o = static_cast<int>(256.0 * f * f * (3.0 - 2.0 * f));
            // Keeps k + 1 inside the source: the last position is expressed as full weight on the
            // second of the two.
            if (k > nSrc - 2) {
                k = nSrc - 2;
                o = 256;
            }
            map[static_cast<std::size_t>(i)] = {k, 256 - o, o};
            s += step;
        }
        // The sum of the steps can fall slightly short through rounding, so the last target is set
        // to the last source exactly.
        if (nDst > 1) map.back() = {nSrc - 2, 0, 256};
        return map;
    };
    const std::vector<Entry> cols = makeMap(w, W);
    const std::vector<Entry> rowMap = makeMap(rows, H);
    const std::size_t srcStride = static_cast<std::size_t>(GetStride());
    const std::size_t dstStride = static_cast<std::size_t>(StrideOf(bits, W));
    const int lastCol = w - 1, lastRow = rows - 1;
    // Needed for a source of one column, where k + 1 would be 1 although only column 0 exists. The
    // row version does the same.
    auto clampCol = [&](int c) { return std::min(c, lastCol); };
    auto clampRow = [&](int r) { return std::min(r, lastRow); };

    // Zeroed first: sub-byte pixels are or-ed in, and the padding at the end of each row must
    // not carry stale memory into a saved file.
    std::memset(pPixels, 0, nNewBytes);
    if (bits <= 16) {
        for (int y = 0; y < H; ++y) {
            const Entry& re = rowMap[static_cast<std::size_t>(y)];
            // Indexes into a colour table and packed 16-bit pixels cannot be averaged as numbers,
            // so the source with the larger weight is taken. Equal weights of 128 stay with k.
            int sr = clampRow(re.a < 128 ? re.k + 1 : re.k);
            const BYTE* src = m_pPixels + static_cast<std::size_t>(sr) * srcStride;
            BYTE* dst = pPixels + static_cast<std::size_t>(y) * dstStride;
            for (int x = 0; x < W; ++x) {
                const Entry& ce = cols[static_cast<std::size_t>(x)];
                int sc = clampCol(ce.a < 128 ? ce.k + 1 : ce.k);
                switch (bits) {
                case 1: {
                    // The leftmost pixel is the highest bit of its byte: column 10 is bit 5 of
                    // byte 1.
                    int bit = (src[sc >> 3] >> (7 - (sc & 7))) & 1;
                    dst[x >> 3] = static_cast<BYTE>(dst[x >> 3] | (bit << (7 - (x & 7))));
                    break;
                }
                case 4: {
                    // An even column is the high half of its byte, an odd one the low half.
                    int nib = (src[sc >> 1] >> ((sc & 1) ? 0 : 4)) & 0xF;
                    dst[x >> 1] = static_cast<BYTE>(dst[x >> 1] | (nib << ((x & 1) ? 0 : 4)));
                    break;
                }
                case 8: dst[x] = src[sc]; break;
                case 16: std::memcpy(dst + 2 * x, src + 2 * sc, 2); break;
                }
            }
        }
    } else {
        const int nBytes = bits / 8;
        for (int y = 0; y < H; ++y) {
            const Entry& re = rowMap[static_cast<std::size_t>(y)];
            const BYTE* r0 = m_pPixels + static_cast<std::size_t>(clampRow(re.k)) * srcStride;
            const BYTE* r1 = m_pPixels + static_cast<std::size_t>(clampRow(re.k + 1)) * srcStride;
            BYTE* dst = pPixels + static_cast<std::size_t>(y) * dstStride;
            for (int x = 0; x < W; ++x) {
                const Entry& ce = cols[static_cast<std::size_t>(x)];
                const std::size_t c0 = static_cast<std::size_t>(clampCol(ce.k)) * nBytes;
                const std::size_t c1 = static_cast<std::size_t>(clampCol(ce.k + 1)) * nBytes;
                for (int b = 0; b < nBytes; ++b) {
                    // Blends two columns in each of two rows, then the rows. Both pairs of weights
                    // add up to 256, so the total is scaled by 65536 and the shift by 16 removes
                    // it. With 0 and 100 side by side in both rows and all weights 128, the result
                    // is 12800 * 256 >> 16 = 50.
                    unsigned v = ((ce.a * r0[c0 + b] + ce.b * r0[c1 + b]) * unsigned(re.a) +
                                  (ce.a * r1[c0 + b] + ce.b * r1[c1 + b]) * unsigned(re.b)) >> 16;
                    dst[static_cast<std::size_t>(x) * nBytes + b] = static_cast<BYTE>(std::min(v, 255u));
                }
            }
        }
    }

    // The colour table stays.
    if (nColors) std::memcpy(reinterpret_cast<BYTE*>(pNew) + kInfoHeaderBytes, GetColorTable(), 4 * nColors);
    // The old blocks are freed only now, because the scaling read the old pixels and the copy
    // above the old colour table.
    FreePixels();
    m_pPixels = pPixels;
    m_nPixelBytes = nNewBytes;
    m_nPixelKind = kGlobalMemory;
    FreeHeader();
    m_pHeader = pNew;
    m_nHeaderBytes = nNewHeaderBytes;
    m_nHeaderKind = kGlobalMemory;
    return true;
}

// ---- CDIBitmap ---------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CDIBitmap, CObject, VERSIONABLE_SCHEMA | 1)

CDIBitmap::CDIBitmap() = default;

CDIBitmap::~CDIBitmap() { FreeImage(); }

// Drops the palette and the block, and with the block all pointers into it. They must be cleared
// together, since they point into memory that is gone.
void CDIBitmap::FreeImage() {
    m_pPalette.reset();
    m_pBlock.reset();
    m_pImage = nullptr;
    m_nImageBytes = 0;
    m_pFileHeader = nullptr;
    m_pInfoHeader = nullptr;
    m_pBitmapInfo = nullptr;
    m_pColorTable = nullptr;
    m_pBits = nullptr;
}

int CDIBitmap::GetWidth() const { return m_pInfoHeader ? m_pInfoHeader->biWidth : 0; }
// Negative when the top row is stored first, so callers that need a size take the absolute value.
int CDIBitmap::GetHeight() const { return m_pInfoHeader ? m_pInfoHeader->biHeight : 0; }
int CDIBitmap::GetBitCount() const { return m_pInfoHeader ? m_pInfoHeader->biBitCount : 0; }

// Checks the image against its block and sets the pointers; false (pointers null) when a header
// field points outside the block or the pixels do not fit in it.
bool CDIBitmap::SetPointers() {
    m_pFileHeader = nullptr;
    m_pInfoHeader = nullptr;
    m_pBitmapInfo = nullptr;
    m_pColorTable = nullptr;
    m_pBits = nullptr;
    const DWORD n = m_nImageBytes;
    BYTE* p = m_pImage;
    if (!p || n < kFileHeaderBytes + kInfoHeaderBytes) return false;
    BITMAPFILEHEADER fh;
    // The headers are copied out first, so the checks run on local values and the members stay
    // null until all have passed.
    std::memcpy(&fh, p, kFileHeaderBytes);
    BITMAPINFOHEADER ih;
    std::memcpy(&ih, p + kFileHeaderBytes, kInfoHeaderBytes);
    if (fh.bfType != kBmpType || fh.bfSize > n) return false;
    // A header longer than 40 bytes is accepted, and its biSize then decides where the colour
    // table starts. The subtraction cannot wrap after the size test above.
    if (ih.biSize < kInfoHeaderBytes || ih.biSize > n - kFileHeaderBytes) return false;
    if (ih.biWidth <= 0 || ih.biHeight == 0 || ih.biHeight == LONG(0x80000000) || !SupportedBits(ih.biBitCount))
        return false;
    const unsigned long long nColors = ColorsOf(ih);
    if (ih.biBitCount <= 8 && nColors > (1u << ih.biBitCount)) return false;
    if (ih.biBitCount > 8 && nColors > 256) return false;
    // The colour table lies behind the information header and before the pixels.
    const unsigned long long tableEnd = kFileHeaderBytes + static_cast<unsigned long long>(ih.biSize) + 4 * nColors;
    // For 8 bits and 256 colours the table ends at 14 + 40 + 1024 = 1078, so the pixels may start
    // there at the earliest.
    if (tableEnd > n || fh.bfOffBits < tableEnd || fh.bfOffBits >= n) return false;
    const unsigned long long stride = DibStream::StrideOf(ih.biBitCount, ih.biWidth);
    const unsigned long long rows = static_cast<unsigned long long>(std::llabs(static_cast<long long>(ih.biHeight)));
    if (stride == 0) return false;
    // The row size says nothing about compressed data, so their length comes from biSizeImage and
    // must not be zero.
    const unsigned long long nPixels = ih.biCompression == BI_RGB ? stride * rows : ih.biSizeImage;
    if (nPixels == 0 || nPixels > n - fh.bfOffBits) return false;

    m_pFileHeader = reinterpret_cast<BITMAPFILEHEADER*>(p);
    m_pInfoHeader = reinterpret_cast<BITMAPINFOHEADER*>(p + kFileHeaderBytes);
    m_pBitmapInfo = reinterpret_cast<BITMAPINFO*>(p + kFileHeaderBytes);
    m_pColorTable = reinterpret_cast<RGBQUAD*>(p + kFileHeaderBytes + ih.biSize);
    m_pBits = p + fh.bfOffBits;
    return true;
}

void CDIBitmap::RenewPalette() {
    m_pPalette.reset();
    if (!m_pBitmapInfo || GetBitCount() > 8) return;
    // Attach hands the new handle to the CPalette, which owns it from then on. If no palette can
    // be made, the picture stays valid without one.
    if (HPALETTE hPal = CreatePaletteFromColorTable(m_pBitmapInfo, GetBitCount())) {
        m_pPalette = std::make_unique<CPalette>();
        m_pPalette->Attach(hPal);
    }
}

// Replaces the picture by a checked copy of the given image; the argument is freed on return.
// Returns 1, or 0 with the object empty, since the old picture is dropped first.
int CDIBitmap::SetImage(std::unique_ptr<BYTE[]> pImage, DWORD nBytes) {
    FreeImage();
    if (!pImage || nBytes == 0) return 0;
    // Two extra bytes in front: with the 14-byte file header they put the information header at
    // offset 16, so it is aligned for access through its pointer.
    m_pBlock.reset(new (std::nothrow) BYTE[static_cast<size_t>(nBytes) + 2]);
    if (!m_pBlock) return 0;
    m_pImage = m_pBlock.get() + 2;
    std::memcpy(m_pImage, pImage.get(), nBytes);
    m_nImageBytes = nBytes;
    if (!SetPointers()) {
        FreeImage();
        return 0;
    }
    if (GetBitCount() <= 8) RenewPalette();
    return 1;
}

// Reads one BMP image from the current position. A file that does not start as a BMP gets its
// position back and leaves the present picture alone. Once the file header is accepted, the old
// picture is gone even if the rest fails.
int CDIBitmap::Read(CFile* pFile) {
    if (!pFile) return 0;
    ULONGLONG nPos = 0;
    try {
        nPos = pFile->GetPosition();
    } catch (const CException&) {
        return 0;
    }
    auto restore = [&] {
        try {
            pFile->Seek(static_cast<LONGLONG>(nPos), CFile::begin);
        } catch (const CException&) {
        }
    };
    BITMAPFILEHEADER fh{};
    if (!ReadExactly(*pFile, &fh, kFileHeaderBytes) || fh.bfType != kBmpType) {
        restore();
        return 0;
    }
    // The image includes its file header, so reading starts again from there.
    restore();
    FreeImage();
    // The whole image must be in the file before anything is allocated for it.
    if (fh.bfSize < kFileHeaderBytes + kInfoHeaderBytes || fh.bfSize > BytesLeft(*pFile)) return 0;
    std::unique_ptr<BYTE[]> pImage(new (std::nothrow) BYTE[fh.bfSize]());
    if (!pImage || !ReadExactly(*pFile, pImage.get(), fh.bfSize)) return 0;
    return SetImage(std::move(pImage), fh.bfSize);
}

int CDIBitmap::Write(CFile* pFile) {
    if (!pFile || !m_pImage) return 0;
    try {
        pFile->Write(m_pImage, m_nImageBytes);
    } catch (const CException&) {
        return 0;
    }
    return 1;
}

// The stored form is a byte count followed by the BMP image, and an empty object is the count 0
// alone. Loading must consume exactly that many bytes, or the objects behind it in the archive
// would be misread.
void CDIBitmap::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << static_cast<DWORD>(m_pImage ? m_nImageBytes : 0);
        if (m_pImage && m_nImageBytes) ar.Write(m_pImage, m_nImageBytes);
        return;
    }
    FreeImage();
    DWORD n = 0;
    ar >> n;
    if (n == 0 || n > 0x7FFFFFFF) {
        if (n) AfxThrowArchiveException(CArchiveException::badIndex);
        return;
    }
    ar.EnsureAvailable(n);
    // Read in steps so that an archive of unknown size never makes us allocate what it lacks.
    std::vector<BYTE> bytes;
    constexpr DWORD kStep = 1u << 20;
    for (DWORD nDone = 0; nDone < n;) {
        DWORD nChunk = std::min(kStep, n - nDone);
        // The buffer grows by at most 1 MiB ahead of the data that have really arrived.
        bytes.resize(nDone + nChunk);
        if (ar.Read(bytes.data() + nDone, nChunk) != nChunk) AfxThrowArchiveException(CArchiveException::endOfFile);
        nDone += nChunk;
    }
    std::unique_ptr<BYTE[]> pImage(new BYTE[n]);
    std::memcpy(pImage.get(), bytes.data(), n);
    // An inconsistent picture leaves the object empty; the archive stays in step.
    SetImage(std::move(pImage), n);
}

// Lets DibStream do the scaling: the image is written to one temporary file, loaded, scaled and
// saved to a second one, and read back from there. A failure before the final Read keeps the old
// picture. After success the bottom row comes first, because SaveBmp writes it so.
int CDIBitmap::Resize(int nWidth, int nHeight) {
    if (!m_pImage) return 0;
    // The sizes are cut to 16 bits: 65536 becomes 0, which DibStream::Resize refuses.
    const int W = static_cast<WORD>(nWidth), H = static_cast<WORD>(nHeight);
    CString strTemp = GetTempPath();
    char szSrc[MAX_PATH] = {}, szDst[MAX_PATH] = {};
    if (!GetTempFileName(strTemp, "src", 0, szSrc)) return 0;
    if (!GetTempFileName(strTemp, "dst", 0, szDst)) {
        ::remove(szSrc);
        return 0;
    }
    int nResult = 0;
    // The block closes the source file before LoadBmp opens it by name, so the written data are
    // complete by then.
    bool bWritten = false;
    {
        CFile src;
        if (src.Open(szSrc, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) {
            bWritten = Write(&src) != 0;
            try {
                src.Close();
            } catch (const CException&) {
                bWritten = false;
            }
        }
    }
    if (bWritten) {
        DibStream dib;
        // 0x3F is the sum of the bits of DepthMaskBit, so every supported depth is accepted.
        if (dib.LoadBmp(szSrc, 0x3F) && dib.Resize(W, H) && dib.SaveBmp(szDst)) {
            CFile dst;
            if (dst.Open(szDst, CFile::modeRead | CFile::typeBinary)) {
                nResult = Read(&dst);
                try {
                    dst.Close();
                } catch (const CException&) {
                }
            }
        }
    }
    ::remove(szSrc);
    ::remove(szDst);
    return nResult;
}

// Shrinks to kMaxWidth with the proportions kept, and never enlarges. A narrower picture also goes
// through Resize at its own size, which leaves it uncompressed with the bottom row first.
int CDIBitmap::LimitWidth() {
    const int w = GetWidth();
    if (w <= 0) return 0;
    const int W = std::min(w, kMaxWidth);
    // The fraction is cut off, so a very wide and flat picture can come out with height 0, which
    // is refused below.
    const int H = static_cast<int>(std::fabs(static_cast<double>(GetHeight())) / w * W);
    if (H <= 0) return 0;
    return Resize(W, H);
}

// The first two bytes choose the way: a BMP is read directly, other formats are decoded by the
// host and wrapped into a BMP image. Both ways end in LimitWidth, whose result is returned.
int CDIBitmap::LoadFile(LPCTSTR lpszPath) {
    if (!lpszPath) return 0;
    char magic[2] = {};
    {
        CFile probe;
        if (!probe.Open(lpszPath, CFile::modeRead | CFile::typeBinary)) return 0;
        bool bRead = ReadExactly(probe, magic, 2);
        try {
            probe.Close();
        } catch (const CException&) {
        }
        if (!bRead) return 0;
    }
    if (magic[0] == 'B' && magic[1] == 'M') {
        CFile file;
        if (!file.Open(lpszPath, CFile::modeRead | CFile::typeBinary)) return 0;
        int nRead = Read(&file);
        try {
            file.Close();
        } catch (const CException&) {
        }
        if (!nRead) return 0;
        return LimitWidth();
    }
    // Other formats: the picture as the window system's host decodes it, kept as a 24-bit BMP
    // image. Icons and metafiles are no pictures here.
    const unsigned char b0 = static_cast<unsigned char>(magic[0]), b1 = static_cast<unsigned char>(magic[1]);
    if ((b0 == 0 && b1 == 0) || (b0 == 0xD7 && b1 == 0xCD) || (b0 == 1 && b1 == 0)) return 0;
    std::vector<DWORD> pixels;
    int cx = 0, cy = 0;
    // The loops below index by cx and cy, so the host's answer is used only when the pixel count
    // matches them exactly.
    if (!AfxGetUiHost()->DecodePicture(lpszPath, pixels, cx, cy) || cx <= 0 || cy <= 0 ||
        pixels.size() != static_cast<size_t>(cx) * static_cast<size_t>(cy))
        return 0;
    const unsigned long long stride = DibStream::StrideOf(24, cx);
    const unsigned long long total = kFileHeaderBytes + kInfoHeaderBytes + stride * static_cast<unsigned long long>(cy);
    if (stride == 0 || total > DibStream::kMaxPixelBytes) return 0;
    // Zeroed by the empty parentheses, so the padding at the end of each row has a defined value.
    std::unique_ptr<BYTE[]> pImage(new (std::nothrow) BYTE[total]());
    if (!pImage) return 0;
    BITMAPFILEHEADER fh{};
    fh.bfType = kBmpType;
    fh.bfSize = static_cast<DWORD>(total);
    fh.bfOffBits = kFileHeaderBytes + kInfoHeaderBytes;
    BITMAPINFOHEADER ih{};
    ih.biSize = kInfoHeaderBytes;
    ih.biWidth = cx;
    ih.biHeight = cy;
    ih.biPlanes = 1;
    ih.biBitCount = 24;
    ih.biSizeImage = static_cast<DWORD>(stride * static_cast<unsigned long long>(cy));
    std::memcpy(pImage.get(), &fh, kFileHeaderBytes);
    std::memcpy(pImage.get() + kFileHeaderBytes, &ih, kInfoHeaderBytes);
    BYTE* bits = pImage.get() + fh.bfOffBits;
    for (int y = 0; y < cy; ++y) {
        BYTE* row = bits + static_cast<size_t>(cy - 1 - y) * stride;  // bottom row first
        for (int x = 0; x < cx; ++x) {
            // The decoded rows run from top to bottom. The low byte of a pixel goes first, as a
            // 24-bit DIB wants blue, green, red: 0x102030 is stored as 30 20 10.
            const DWORD c = pixels[static_cast<size_t>(y) * cx + x];
            row[3 * x] = static_cast<BYTE>(c & 0xFF);
            row[3 * x + 1] = static_cast<BYTE>((c >> 8) & 0xFF);
            row[3 * x + 2] = static_cast<BYTE>((c >> 16) & 0xFF);
        }
    }
    if (!SetImage(std::move(pImage), static_cast<DWORD>(total))) return 0;
    return LimitWidth();
}

void CDIBitmap::Draw(CDC* pDC, const POINT* pAt) {
    if (!pDC || !m_pImage || !m_pInfoHeader || !m_pBitmapInfo || !m_pBits) return;
    // The drawing calls want a positive size, while the order of the rows is read from the header.
    const int w = GetWidth(), h = std::abs(GetHeight());
    CPoint pt(0, 0);
    // Without a position the picture is centred in the window: 100 pixels in a width of 300 start
    // at 100. A picture larger than the window gets a negative start, so its middle shows. Without
    // a window it is drawn at 0, 0.
    if (pAt) {
        pt = *pAt;
    } else if (CWnd* pWnd = pDC->GetWindow()) {
        CRect rc;
        pWnd->GetClientRect(&rc);
        pt.x = (rc.Width() - w) / 2;
        pt.y = (rc.Height() - h) / 2;
    }
    // The palette has to be realised before the pixels are drawn, as their colours are matched
    // against it.
    if (m_pPalette) {
        pDC->SelectPalette(m_pPalette.get(), FALSE);
        pDC->RealizePalette();
    }
    pDC->SetStretchBltMode(COLORONCOLOR);
    StretchDIBits(pDC->GetSafeHdc(), pt.x, pt.y, w, h, 0, 0, w, h, m_pBits, m_pBitmapInfo, DIB_RGB_COLORS, SRCCOPY);
}

// ---- device bitmaps ----------------------------------------------------------------------------

namespace {

// Bits per pixel normalised to a DIB depth, and its colour table size.
void NormaliseBits(int p, int& bits, DWORD& colors) {
    if (p <= 1) { bits = 1; colors = 2; }
    else if (p <= 4) { bits = 4; colors = 16; }
    else if (p <= 8) { bits = 8; colors = 256; }
    else if (p <= 16) { bits = 16; colors = 0; }
    else if (p <= 24) { bits = 24; colors = 0; }
    else { bits = 32; colors = 0; }
}

}  // namespace

// Size of the buffer that BitmapToBmpImage needs, or 0 on failure. A bitmap of 5 by 2 pixels at 24
// bits takes 2 rows of 16 bytes plus 54 bytes of headers, 86 in all.
DWORD GetBmpImageSize(HBITMAP hBitmap) {
    if (!hBitmap) return 0;
    BITMAP bm{};
    if (!CBitmap::FromHandle(hBitmap)->GetBitmap(&bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return 0;
    int bits = 0;
    DWORD colors = 0;
    // Planes times bits is the full depth of a pixel, which is then rounded up to one a DIB can
    // have.
    NormaliseBits(bm.bmPlanes * bm.bmBitsPixel, bits, colors);
    unsigned long long size = DibStream::StrideOf(bits, bm.bmWidth) * static_cast<unsigned long long>(bm.bmHeight) +
                              4ull * colors + kFileHeaderBytes + kInfoHeaderBytes;
    return size > DibStream::kMaxPixelBytes ? 0 : static_cast<DWORD>(size);
}

// Fills the caller's buffer with a complete BMP image of the bitmap. The size must be exactly what
// GetBmpImageSize returns, as headers and pixels are laid out by the same sums.
bool BitmapToBmpImage(HDC hDC, HBITMAP hBitmap, BYTE* pBuffer, DWORD nSize) {
    if (!hDC || !hBitmap || !pBuffer) return false;
    BITMAP bm{};
    if (!CBitmap::FromHandle(hBitmap)->GetBitmap(&bm) || nSize == 0 || nSize != GetBmpImageSize(hBitmap)) return false;
    int bits = 0;
    DWORD colors = 0;
    NormaliseBits(bm.bmPlanes * bm.bmBitsPixel, bits, colors);
    // The window system hands out bitmap pixels as 24 or 32 bits.
    if (bits != 24 && bits != 32) return false;
    BITMAPFILEHEADER fh{};
    fh.bfType = kBmpType;
    fh.bfSize = nSize;
    fh.bfOffBits = kFileHeaderBytes + kInfoHeaderBytes + 4 * colors;
    std::memcpy(pBuffer, &fh, kFileHeaderBytes);
    auto* info = reinterpret_cast<BITMAPINFO*>(pBuffer + kFileHeaderBytes);
    BITMAPINFOHEADER& ih = info->bmiHeader;
    ih = BITMAPINFOHEADER{};
    ih.biSize = kInfoHeaderBytes;
    ih.biWidth = bm.bmWidth;
    // A positive height asks GetDIBits for the bottom row first.
    ih.biHeight = bm.bmHeight;
    ih.biPlanes = 1;
    ih.biBitCount = static_cast<WORD>(bits);
    ih.biCompression = BI_RGB;
    ih.biSizeImage = static_cast<DWORD>(DibStream::StrideOf(bits, bm.bmWidth) * static_cast<unsigned long long>(bm.bmHeight));
    ih.biClrUsed = colors;
    // GetDIBits reports the number of rows copied, and 0 is its failure. The headers are already
    // in the buffer in that case.
    return GetDIBits(hDC, hBitmap, 0, static_cast<UINT>(bm.bmHeight), pBuffer + fh.bfOffBits, info, DIB_RGB_COLORS) > 0;
}

HPALETTE CreatePaletteFromColorTable(const BITMAPINFO* pInfo, int nBitCount) {
    if (!pInfo || nBitCount > 8) return nullptr;
    DWORD n = ColorsOf(pInfo->bmiHeader);
    if (n == 0 || n > 256) return nullptr;
    // biSize and not the size of the structure, so that longer headers work too.
    const auto* table = reinterpret_cast<const BYTE*>(pInfo) + pInfo->bmiHeader.biSize;
    // LOGPALETTE already contains one entry, so the block has room for one more than is used.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    // The version number that Windows expects in a logical palette.
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<WORD>(n);
    for (DWORD i = 0; i < n; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
    CPalette pal;
    if (!pal.CreatePalette(lp)) return nullptr;
    // Detached so that the destructor of pal does not delete the palette. The caller owns the
    // handle and has to release it.
    return static_cast<HPALETTE>(pal.Detach());
}
