// GUID: the 128-bit identities of interfaces and classes, written "{8-4-4-4-12}" in hex.
#pragma once

#include <cstddef>
#include <functional>

#include "platform/base/String.h"
#include "platform/base/Types.h"

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}
constexpr bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }
bool operator<(const GUID& a, const GUID& b);

inline bool IsEqualGUID(REFGUID a, REFGUID b) { return a == b; }
inline bool IsEqualIID(REFIID a, REFIID b) { return a == b; }
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b) { return a == b; }

inline constexpr GUID GUID_NULL{};
inline constexpr IID IID_NULL{};
inline constexpr CLSID CLSID_NULL{};

namespace kvguid {
constexpr int HexDigit(char c) {
    return (c >= '0' && c <= '9')   ? c - '0'
           : (c >= 'a' && c <= 'f') ? c - 'a' + 10
           : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                    : -1;
}
// Parses exactly "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex in either case).
constexpr bool Parse(const char* s, std::size_t n, GUID& g) {
    if (n != 38 || s[0] != '{' || s[37] != '}') return false;
    if (s[9] != '-' || s[14] != '-' || s[19] != '-' || s[24] != '-') return false;
    unsigned long long v[11] = {};
    // Field starts and lengths: Data1, Data2, Data3, then the 8 bytes of Data4.
    constexpr int start[11] = {1, 10, 15, 20, 22, 25, 27, 29, 31, 33, 35};
    constexpr int len[11] = {8, 4, 4, 2, 2, 2, 2, 2, 2, 2, 2};
    for (int f = 0; f < 11; ++f) {
        for (int i = 0; i < len[f]; ++i) {
            int d = HexDigit(s[start[f] + i]);
            if (d < 0) return false;
            v[f] = v[f] * 16 + static_cast<unsigned>(d);
        }
    }
    g.Data1 = static_cast<DWORD>(v[0]);
    g.Data2 = static_cast<WORD>(v[1]);
    g.Data3 = static_cast<WORD>(v[2]);
    for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<BYTE>(v[3 + i]);
    return true;
}
}  // namespace kvguid

// A GUID constant from its registry form; a malformed literal stops the compilation.
template <std::size_t N>
consteval GUID MakeGuid(const char (&text)[N]) {
    GUID g{};
    if (!kvguid::Parse(text, N - 1, g)) throw "malformed GUID literal";
    return g;
}

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in upper case.
CString StringFromGUID(REFGUID guid);
// Parses the braced form; FALSE (and *pGuid untouched) when the text is not one.
BOOL GUIDFromString(LPCSTR lpsz, GUID* pGuid);
// The wide forms of the same: StringFromGUID2 writes into lpsz and returns the number of
// characters with the terminator, or 0 when cchMax is too small.
int StringFromGUID2(REFGUID guid, char16_t* lpsz, int cchMax);
HRESULT IIDFromString(const char16_t* lpsz, IID* piid);

template <>
struct std::hash<GUID> {
    std::size_t operator()(const GUID& g) const noexcept {
        std::size_t h = g.Data1;
        h = h * 1000003u ^ (static_cast<std::size_t>(g.Data2) << 16 | g.Data3);
        for (BYTE b : g.Data4) h = h * 131u ^ b;
        return h;
    }
};
