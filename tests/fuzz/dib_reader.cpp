// Fuzz target for the bitmap readers: arbitrary bytes are read as a BMP file by DibStream
// (uncompressed and run-length rows, every depth) and by CDIBitmap (a whole BMP image, and the
// picture's archive form), and what was accepted is resized and drawn. A refusal is the expected
// answer to bad input; a crash, a sanitizer report, an exception other than the archive's, a huge
// allocation or a leak is a finding.
//
// Build and run:
//   cmake --preset asan && cmake --build --preset asan --target fuzz_dib_reader
//   mkdir -p build/asan/fuzz/corpus-dib
//   build/asan/bin/fuzz_dib_reader -max_total_time=60 build/asan/fuzz/corpus-dib tests/fuzz/corpus/dib_reader
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/DIBitmap.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/ui/DC.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<BYTE> bytes(data, data + size);

    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        DibStream dib;
        if (dib.LoadBmp(file, 0x3F)) {
            // Touch every row through the addresses the class gives.
            const int w = dib.GetHeader()->biWidth;
            const int h = dib.GetHeader()->biHeight < 0 ? -dib.GetHeader()->biHeight : dib.GetHeader()->biHeight;
            volatile BYTE sink = 0;
            for (int y = 0; y < h; y += 1 + h / 16)
                if (BYTE* p = dib.GetPixelAddress(w - 1, y)) sink = sink + *p;
            const int W = 1 + (size % 7), H = 1 + (size % 5);
            dib.Resize(W, H);
        }
    }
    {
        CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
        CDIBitmap pic;
        if (pic.Read(&file)) {
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            CPoint at(0, 0);
            pic.Draw(&dc, &at);
        }
    }
    {
        // The archive form: a DWORD count and the image.
        std::vector<BYTE> archived(4 + bytes.size());
        const DWORD n = static_cast<DWORD>(bytes.size());
        std::memcpy(archived.data(), &n, 4);
        if (!bytes.empty()) std::memcpy(archived.data() + 4, bytes.data(), bytes.size());
        if (size >= 4) std::memcpy(archived.data(), data, 4);  // sometimes a wrong count
        CMemFile file(archived.data(), static_cast<UINT>(archived.size()));
        CDIBitmap pic;
        try {
            CArchive ar(&file, CArchive::load);
            pic.Serialize(ar);
        } catch (const CArchiveException&) {
        }
    }
    return 0;
}
