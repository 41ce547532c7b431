// Global memory blocks (HGLOBAL): the movable, shareable memory that the clipboard and the
// shared memory file (CSharedFile) pass around. A block knows its size; locking gives its
// address and is counted but does not pin anything.
#pragma once

#include "platform/base/Types.h"

struct KvGlobalBlock;
using HGLOBAL = KvGlobalBlock*;
using SIZE_T = std::size_t;

#define GMEM_FIXED 0x0000
#define GMEM_MOVEABLE 0x0002
#define GMEM_ZEROINIT 0x0040
#define GMEM_SHARE 0x2000
#define GMEM_DDESHARE GMEM_SHARE
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define GPTR (GMEM_FIXED | GMEM_ZEROINIT)

// Null when the memory cannot be had.
HGLOBAL GlobalAlloc(UINT uFlags, SIZE_T dwBytes);
// Keeps the contents up to the smaller size; GMEM_ZEROINIT zero-fills the growth.
HGLOBAL GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags);
LPVOID GlobalLock(HGLOBAL hMem);
BOOL GlobalUnlock(HGLOBAL hMem);
SIZE_T GlobalSize(HGLOBAL hMem);
// Frees the block (null is accepted); gives null, the Win32 form of success.
HGLOBAL GlobalFree(HGLOBAL hMem);
