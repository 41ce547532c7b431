// Device-independent bitmaps and pictures.
//
// DibStream: a DIB in memory, an information header with its colour table in one block and the
// pixel rows in another. Reads BMP files (uncompressed or 8-bit run-length), writes them
// uncompressed and bottom-up, makes blank bitmaps and resizes smoothly.
//
// CDIBitmap: the picture a measurement picture element stores in the project. One block holds a
// complete BMP file image (file header, information header, colour table, pixels); pictures are
// limited to 640 pixels in width when loaded, and drawn centred in a window.
//
// Every header field read from outside (a file, a project archive) is checked against the bytes
// that are really there before it is used, so a damaged or hostile file is refused and never
// makes either class read or write outside its blocks.
#pragma once

#include <memory>

#include "platform/base/Object.h"
#include "platform/base/String.h"
#include "platform/ui/DC.h"

class CArchive;
class CFile;

#ifndef BI_RGB
#define BI_RGB 0
#endif
#ifndef BI_RLE8
#define BI_RLE8 1
#endif

class DibStream {
public:
    // Memory kinds of the two blocks.
    enum { kNoMemory = 0, kGlobalMemory = 5 };
    // The largest pixel block made or read (256 MiB): far above any picture the program keeps
    // (640 pixels wide), and small enough that a header can never ask for absurd memory.
    static constexpr unsigned long long kMaxPixelBytes = 1ull << 28;

    DibStream() = default;
    virtual ~DibStream();
    DibStream(const DibStream&) = delete;
    DibStream& operator=(const DibStream&) = delete;

    // Releases both blocks and makes a header (with the standard colour table: black and white
    // for 1 bit, the grey ramp for 8 bits, zeros for 4 bits) and a zeroed pixel block.
    // False for an unsupported bit count, an empty picture or one over kMaxPixelBytes; then
    // nothing is kept.
    bool Create(int nWidth, int nHeight, int nBitCount);
    int GetStride() const;

    // Reads a BMP file; nMask selects the accepted depths (0x01 1 bit, 0x02 4, 0x04 8, 0x08 16,
    // 0x10 24, 0x20 32; 0x3F all). The object is empty after any failure.
    bool LoadBmp(LPCTSTR lpszPath, DWORD nMask = 0x3F);
    bool LoadBmp(CFile& file, DWORD nMask = 0x3F);
    // Writes an uncompressed bottom-up BMP file; false when the file cannot be made or a write
    // fails (a partial file is removed).
    bool SaveBmp(LPCTSTR lpszPath) const;
    // Resizes to nWidth columns and nHeight rows, blending 24 and 32-bit pixels and taking the
    // nearest pixel for other depths. A source or target of one row or column takes that row or
    // column's pixels. False without pixels or for a size below 1.
    bool Resize(int nWidth, int nHeight);

    void Free();
    bool IsEmpty() const { return !m_pHeader || !m_pPixels; }

    const BITMAPINFOHEADER* GetHeader() const { return m_pHeader; }
    const BITMAPINFO* GetInfo() const { return reinterpret_cast<const BITMAPINFO*>(m_pHeader); }
    RGBQUAD* GetColorTable() const;
    BYTE* GetPixels() const { return m_pPixels; }
    int GetColorCount() const;
    DWORD GetPixelBlockSize() const { return m_nPixelBytes; }
    DWORD GetHeaderKind() const { return m_nHeaderKind; }
    DWORD GetPixelKind() const { return m_nPixelKind; }
    // The address of pixel (x, y), y counted from the top; null outside the picture or for a
    // depth without addresses.
    BYTE* GetPixelAddress(int x, int y) const;

    // Stride of a row: (bits x width + 31) / 32 x 4 bytes; 0 when it does not fit 32 bits.
    static unsigned long long StrideOf(int nBitCount, long long nWidth);

private:
    BITMAPINFOHEADER* m_pHeader = nullptr;  // header, then the colour table
    BYTE* m_pPixels = nullptr;
    DWORD m_nHeaderKind = kNoMemory;
    DWORD m_nPixelKind = kNoMemory;
    DWORD m_nHeaderBytes = 0;
    DWORD m_nPixelBytes = 0;

    bool MakeHeader(int nWidth, int nHeight, int nBitCount, DWORD nColors, BITMAPINFOHEADER*& pHeader,
                    DWORD& nHeaderBytes) const;
    void FreeHeader();
    void FreePixels();
};

class CDIBitmap : public CObject {
    DECLARE_SERIAL(CDIBitmap)
public:
    // The width pictures are limited to when loaded.
    static constexpr int kMaxWidth = 640;

    CDIBitmap();
    ~CDIBitmap() override;
    CDIBitmap(const CDIBitmap&) = delete;
    CDIBitmap& operator=(const CDIBitmap&) = delete;

    void Serialize(CArchive& ar) override;

    // A BMP file, or a picture of another format the host can read as a bitmap, limited to 640
    // pixels in width. 1 or 0.
    virtual int LoadFile(LPCTSTR lpszPath);
    // A BMP file image at the file's position: 1, or 0 with the position kept (not a BMP) or
    // with no picture (short or inconsistent image).
    virtual int Read(CFile* pFile);
    // The image block; 0 without an image or when the write fails.
    virtual int Write(CFile* pFile);
    // Draws the picture at its natural size at pAt, or centred in the window of the context.
    virtual void Draw(CDC* pDC, const POINT* pAt);

    // Resizes the picture through a BMP round trip; 1 or 0.
    int Resize(int nWidth, int nHeight);

    bool IsEmpty() const { return !m_pImage; }
    int GetWidth() const;
    int GetHeight() const;  // signed, as stored
    int GetBitCount() const;
    const BYTE* GetImage() const { return m_pImage; }
    DWORD GetImageSize() const { return m_nImageBytes; }
    const BITMAPFILEHEADER* GetFileHeader() const { return m_pFileHeader; }
    const BITMAPINFOHEADER* GetInfoHeader() const { return m_pInfoHeader; }
    const BITMAPINFO* GetBitmapInfo() const { return m_pBitmapInfo; }
    const RGBQUAD* GetColorTable() const { return m_pColorTable; }
    const BYTE* GetBits() const { return m_pBits; }
    CPalette* GetPalette() const { return m_pPalette.get(); }

    // Takes a complete BMP file image: 1 when it is consistent (then the object holds it), 0
    // otherwise (then the object is empty).
    int SetImage(std::unique_ptr<BYTE[]> pImage, DWORD nBytes);

private:
    std::unique_ptr<CPalette> m_pPalette;
    // The image lies 2 bytes into its block, so that the information header behind the 14-byte
    // file header (and the colour table behind it) is aligned for its fields.
    std::unique_ptr<BYTE[]> m_pBlock;
    BYTE* m_pImage = nullptr;
    DWORD m_nImageBytes = 0;
    BITMAPFILEHEADER* m_pFileHeader = nullptr;
    BITMAPINFOHEADER* m_pInfoHeader = nullptr;
    BITMAPINFO* m_pBitmapInfo = nullptr;
    RGBQUAD* m_pColorTable = nullptr;
    BYTE* m_pBits = nullptr;

    void FreeImage();
    bool SetPointers();
    void RenewPalette();
    int LimitWidth();
};

// Device bitmaps as BMP file images.
DWORD GetBmpImageSize(HBITMAP hBitmap);
bool BitmapToBmpImage(HDC hDC, HBITMAP hBitmap, BYTE* pBuffer, DWORD nSize);
// A logical palette of a colour table of up to 8 bits; null above or without a table.
HPALETTE CreatePaletteFromColorTable(const BITMAPINFO* pInfo, int nBitCount);
