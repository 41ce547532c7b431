#include "platform/com/Guid.h"

#include <cstdio>
#include <cstring>

#include "platform/com/HResult.h"

bool operator<(const GUID& a, const GUID& b) {
    return std::memcmp(&a, &b, sizeof(GUID)) < 0;
}

CString StringFromGUID(REFGUID g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", static_cast<unsigned>(g.Data1),
                  g.Data2, g.Data3, g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6],
                  g.Data4[7]);
    return CString(buf);
}

BOOL GUIDFromString(LPCSTR lpsz, GUID* pGuid) {
    if (!lpsz || !pGuid) return FALSE;
    GUID g{};
    if (!kvguid::Parse(lpsz, std::strlen(lpsz), g)) return FALSE;
    *pGuid = g;
    return TRUE;
}

int StringFromGUID2(REFGUID guid, char16_t* lpsz, int cchMax) {
    CString s = StringFromGUID(guid);
    if (!lpsz || cchMax < s.GetLength() + 1) return 0;
    for (int i = 0; i < s.GetLength(); ++i) lpsz[i] = static_cast<char16_t>(s[i]);
    lpsz[s.GetLength()] = 0;
    return s.GetLength() + 1;
}

HRESULT IIDFromString(const char16_t* lpsz, IID* piid) {
    if (!lpsz || !piid) return E_INVALIDARG;
    return GUIDFromString(CString(lpsz), piid) ? S_OK : CO_E_CLASSSTRING;
}
