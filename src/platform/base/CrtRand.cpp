/*
 * Advances the calling thread's 32-bit state, then returns its bits 16 to 30: seed 1 gives 41
 * first.
 */
#include "platform/base/CrtRand.h"

namespace {
thread_local std::uint32_t t_randState = 1;
}

int CrtRand() {
    t_randState = t_randState * 214013u + 2531011u;
    return static_cast<int>((t_randState >> 16) & 0x7FFF);
}

void CrtSrand(UINT seed) { t_randState = seed; }
