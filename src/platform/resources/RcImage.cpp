/*
 * Records which picture file a BITMAP, ICON or CURSOR statement names, and reads picture
 * dimensions from file headers. One reader, registered for the three types at static
 * initialisation, resolves the name against the script's folder and stores only the path; the
 * picture itself is not opened then. Lookup returns that path, which a caller can pass to the size
 * function.
 */
#include "platform/resources/RcImage.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

#include "platform/base/Path.h"
#include "platform/base/PathCheck.h"
#include "platform/resources/ResourceScript.h"
#include "platform/resources/Resources.h"

namespace {

// <id> BITMAP [memory options] "file"
void ReadImage(CRcTokenizer& tok, CResourceScript& script, const RcResourceHeader& header) {
    static const char* const options[] = {"DISCARDABLE", "LOADONCALL", "MOVEABLE", "PURE", "PRELOAD", "FIXED",
                                          "IMPURE", "SHARED", "NONSHARED"};
    for (;;) {
        bool opt = false;
        for (const char* o : options) opt = opt || tok.Peek().IsKeyword(o);
        if (!opt) break;
        tok.Next();
    }
    // The place is copied before ReadString consumes the token, so that a failure further down can
    // still report where the file name stood.
    const RcToken& at = tok.Peek();
    const int line = at.line;
    const std::string where = at.file;
    std::string file = tok.ReadString();
    // Scripts may write res\a.bmp; forward slashes let the folder check see the separate path
    // parts.
    for (char& c : file)
        if (c == '\\') c = '/';
    RcImageFile data;
    // Image files lie in the resource folder (or below it).
    if (!ResolveInsideFolder(script.GetFolder().IsEmpty() ? "." : script.GetFolder().GetString(), file.c_str(), data.path)) {
        RcToken place;
        place.line = line;
        place.file = where;
        tok.Fail(place, "image file '" + file + "' lies outside the resource folder");
    }
    script.SetResource(header, data);
}

const bool s_registered_RcImage = [] {
    RegisterRcResourceType("BITMAP", ReadImage);
    RegisterRcResourceType("ICON", ReadImage);
    RegisterRcResourceType("CURSOR", ReadImage);
    return true;
}();

std::uint32_t Be32(const unsigned char* p) {
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}
std::uint32_t Le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

} // namespace

bool AfxFindImageResource(const char* pszType, UINT nID, CString& path) {
    auto script = AfxGetResourceScript();
    if (!script) return false;
    const std::any* a = script->FindResource(pszType, nID);
    // Both a missing entry and one holding another type end up as null here, and path is then left
    // untouched.
    const RcImageFile* f = a ? std::any_cast<RcImageFile>(a) : nullptr;
    if (!f) return false;
    path = f->path;
    return true;
}

// The format is chosen by the leading bytes, not by the file's extension. cx and cy may already
// have been written when the result is false.
bool AfxReadImageSize(const char* pszPath, int& cx, int& cy) {
    std::FILE* f = pszPath ? std::fopen(pszPath, "rb") : nullptr;
    if (!f) return false;
    std::array<unsigned char, 32> h{};
    std::size_t n = std::fread(h.data(), 1, h.size(), f);
    std::fclose(f);
    static const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // PNG keeps width at byte 16 and height at byte 20, high byte first, hence the minimum of 24
    // bytes. A value above INT_MAX turns negative in the cast and fails the sign test.
    if (n >= 24 && std::equal(png, png + 8, h.begin())) {
        cx = static_cast<int>(Be32(&h[16]));
        cy = static_cast<int>(Be32(&h[20]));
        return cx > 0 && cy > 0;
    }
    if (n >= 26 && h[0] == 'B' && h[1] == 'M') {
        cx = static_cast<int>(static_cast<std::int32_t>(Le32(&h[18])));
        // A negative height marks a top-down bitmap; the most negative one has no magnitude.
        const std::int64_t hgt = static_cast<std::int32_t>(Le32(&h[22]));
        // Negating in 64 bits avoids overflow: -480 gives 480, while -2147483648 gives 2147483648,
        // which the next line rejects.
        const std::int64_t magnitude = hgt < 0 ? -hgt : hgt;
        if (magnitude > INT32_MAX) return false;
        cy = static_cast<int>(magnitude);
        return cx > 0 && cy > 0;
    }
    // ICO (type 1) and CUR (type 2): the directory's first entry; 0 means 256.
    if (n >= 8 && h[0] == 0 && h[1] == 0 && (h[2] == 1 || h[2] == 2) && h[3] == 0 && (h[4] | h[5]) != 0) {
        cx = h[6] ? h[6] : 256;
        cy = h[7] ? h[7] : 256;
        return true;
    }
    return false;
}
