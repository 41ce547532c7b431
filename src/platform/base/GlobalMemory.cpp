/*
 * Keeps each block as a small header that points to separately allocated bytes, so the handle
 * stays the same when GlobalReAlloc moves them. An address from GlobalLock therefore holds only
 * until the next GlobalReAlloc or GlobalFree, whatever the lock count.
 */
#include "platform/base/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <new>

struct KvGlobalBlock {
    BYTE* pData;
    SIZE_T nSize;
    int nLocks;
};

HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
    auto* h = new (std::nothrow) KvGlobalBlock{nullptr, dwBytes, 0};
    if (!h) return nullptr;
    // At least one byte, so that a block always has an address.
    h->pData = static_cast<BYTE*>((uFlags & GMEM_ZEROINIT) ? std::calloc(dwBytes ? dwBytes : 1, 1)
                                                           : std::malloc(dwBytes ? dwBytes : 1));
    if (!h->pData) {
        delete h;
        return nullptr;
    }
    return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
    if (!hMem) return nullptr;
    auto* p = static_cast<BYTE*>(std::realloc(hMem->pData, dwBytes ? dwBytes : 1));
    // On failure the old bytes and size remain, and the caller still owns hMem.
    if (!p) return nullptr;
    // Needs the old nSize: growing from 10 to 16 clears bytes 10 to 15.
    if ((uFlags & GMEM_ZEROINIT) && dwBytes > hMem->nSize)
        std::memset(p + hMem->nSize, 0, dwBytes - hMem->nSize);
    hMem->pData = p;
    hMem->nSize = dwBytes;
    return hMem;
}

LPVOID GlobalLock(HGLOBAL hMem) {
    if (!hMem) return nullptr;
    ++hMem->nLocks;
    return hMem->pData;
}

BOOL GlobalUnlock(HGLOBAL hMem) {
    if (!hMem || hMem->nLocks == 0) return FALSE;
    // After two locks, the first unlock gives TRUE and the second FALSE.
    return --hMem->nLocks > 0;
}

SIZE_T GlobalSize(HGLOBAL hMem) {
    return hMem ? hMem->nSize : 0;
}

HGLOBAL GlobalFree(HGLOBAL hMem) {
    if (hMem) {
        std::free(hMem->pData);
        delete hMem;
    }
    return nullptr;
}
