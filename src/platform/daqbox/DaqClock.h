// The millisecond clock and the sleep of acquisition: the system's 32-bit millisecond timer by
// default; tests install a clock of their own so that waits of seconds pass at once.
#pragma once

#include <memory>

#include "platform/base/Types.h"

class IDaqClock {
public:
    virtual ~IDaqClock() = default;
    // Milliseconds, wrapping at 2^32 (compare stamps by unsigned difference).
    virtual DWORD Now() = 0;
    virtual void Sleep(DWORD dwMilliseconds) = 0;
};

// The system clock (timeGetTime and Sleep), shared by every user.
std::shared_ptr<IDaqClock> GetSystemDaqClock();
