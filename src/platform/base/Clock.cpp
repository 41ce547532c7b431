/*
 * Both clocks return one shared millisecond count, cut to its low 32 bits so that it wraps, and
 * Sleep blocks only the calling thread.
 */
#include "platform/base/Clock.h"

#include <chrono>
#include <thread>
#include <time.h>

namespace {
DWORD BootMilliseconds() {
    struct timespec ts{};
    // The fallback clock may leave out time spent suspended.
    if (clock_gettime(CLOCK_BOOTTIME, &ts) != 0) clock_gettime(CLOCK_MONOTONIC, &ts);
    auto ms = static_cast<unsigned long long>(ts.tv_sec) * 1000ULL + static_cast<unsigned long long>(ts.tv_nsec) / 1000000ULL;
    return static_cast<DWORD>(ms);
}
} // namespace

DWORD timeGetTime() { return BootMilliseconds(); }
DWORD GetTickCount() { return BootMilliseconds(); }

void Sleep(DWORD dwMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds)); }
