// Millisecond clocks and sleeping. Both clocks count from system start in 32 bits and wrap
// after about 49.7 days, so compare stamps by unsigned difference (now - stamp).
#pragma once

#include "platform/base/Types.h"

// Milliseconds since system start (time spent suspended included), wrapping at 2^32.
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD dwMilliseconds);
