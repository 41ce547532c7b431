/*
 * Allocates, resizes, measures and frees length-prefixed UTF-16 strings and converts them to and
 * from UTF-8. Every allocation ends in AllocBytes, which returns a pointer just past the byte
 * count; the measuring and freeing functions step back over that count, so they accept null or a
 * pointer made here. The Sys functions report failed allocation as null or FALSE, while
 * AfxAllocBstr and the CString members built on it throw.
 */
#include "platform/com/Bstr.h"

#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/base/Exception.h"
#include "platform/base/String.h"

namespace {
constexpr std::size_t kPrefix = sizeof(UINT);

// Allocates room for nBytes of text plus the terminator; the prefix holds nBytes.
BSTR AllocBytes(UINT nBytes) {
    // Keeps prefix, text and padding within the range of a UINT, so the size passed to malloc
    // cannot wrap.
    if (nBytes > std::numeric_limits<UINT>::max() - kPrefix - sizeof(OLECHAR) * 2) return nullptr;
    auto* block = static_cast<BYTE*>(std::malloc(kPrefix + nBytes + sizeof(OLECHAR) * 2));
    if (!block) return nullptr;
    std::memcpy(block, &nBytes, kPrefix);
    // Two zero bytes after the text whatever its parity, so an odd byte count still ends
    // in a full UTF-16 terminator.
    block[kPrefix + nBytes] = 0;
    // For 3 bytes of text the zeros land at offsets 3, 4 and 5: the first completes the second
    // character, the other two form the terminator.
    block[kPrefix + nBytes + 1] = 0;
    block[kPrefix + nBytes + 2] = 0;
    return reinterpret_cast<BSTR>(block + kPrefix);
}

UINT Len(const OLECHAR* psz) {
    UINT n = 0;
    while (psz[n]) ++n;
    return n;
}
}  // namespace

BSTR SysAllocString(const OLECHAR* psz) { return psz ? SysAllocStringLen(psz, Len(psz)) : nullptr; }

BSTR SysAllocStringLen(const OLECHAR* pch, UINT cch) {
    // Checked before multiplying, since cch * 2 must still fit the UINT byte count.
    if (cch > (std::numeric_limits<UINT>::max() - 16) / sizeof(OLECHAR)) return nullptr;
    BSTR b = AllocBytes(static_cast<UINT>(cch * sizeof(OLECHAR)));
    if (!b) return nullptr;
    if (pch)
        std::memcpy(b, pch, cch * sizeof(OLECHAR));
    else
        std::memset(b, 0, cch * sizeof(OLECHAR));
    return b;
}

BSTR SysAllocStringByteLen(LPCSTR psz, UINT len) {
    BSTR b = AllocBytes(len);
    if (!b) return nullptr;
    if (psz)
        std::memcpy(b, psz, len);
    else
        std::memset(b, 0, len);
    return b;
}

INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz) {
    if (!pbstr) return FALSE;
    return SysReAllocStringLen(pbstr, psz, psz ? Len(psz) : 0);
}

INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* pch, UINT cch) {
    if (!pbstr) return FALSE;
    BSTR b = SysAllocStringLen(pch, cch);
    if (!b) return FALSE;
    // Freed only after the new string exists, so pch may point into the old one, and a failed
    // allocation leaves *pbstr as it was.
    SysFreeString(*pbstr);
    *pbstr = b;
    return TRUE;
}

void SysFreeString(BSTR bstr) {
    if (bstr) std::free(reinterpret_cast<BYTE*>(bstr) - kPrefix);
}

UINT SysStringByteLen(BSTR bstr) {
    if (!bstr) return 0;
    UINT n;
    std::memcpy(&n, reinterpret_cast<BYTE*>(bstr) - kPrefix, kPrefix);
    return n;
}

UINT SysStringLen(BSTR bstr) { return SysStringByteLen(bstr) / sizeof(OLECHAR); }

BSTR AfxAllocBstr(LPCSTR lpszUtf8) {
    std::u16string w = Utf8ToUtf16(lpszUtf8 ? lpszUtf8 : "");
    BSTR b = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
    if (!b) AfxThrowMemoryException();
    return b;
}

BSTR AfxAllocBstr(const CString& str) {
    std::u16string w = Utf8ToUtf16(str.str());
    BSTR b = SysAllocStringLen(w.data(), static_cast<UINT>(w.size()));
    if (!b) AfxThrowMemoryException();
    return b;
}

CString BstrToString(BSTR bstr) {
    if (!bstr) return CString();
    return CString(Utf16ToUtf8(std::u16string_view(bstr, SysStringLen(bstr))));
}

char16_t* CString::AllocSysString() const { return AfxAllocBstr(*this); }

char16_t* CString::SetSysString(char16_t** pbstr) const {
    BSTR b = AfxAllocBstr(*this);
    // AfxAllocBstr throws before this point on failure, so the caller's old string survives.
    SysFreeString(*pbstr);
    *pbstr = b;
    return b;
}
