// The pseudo-random numbers of the Windows C run time's rand()/srand(): a linear congruential
// generator per thread, seeded with 1 until srand is called, giving 0..32767: a seed gives the
// same sequence as that run time, so output that depends on it repeats across platforms.
#pragma once

#include "platform/base/Types.h"

// RAND_MAX of that run time (glibc's RAND_MAX is larger).
#define CRT_RAND_MAX 0x7FFF

int CrtRand();
void CrtSrand(UINT seed);
