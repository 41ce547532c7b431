// The pseudo-random numbers of the Windows C run time's rand()/srand(): a linear congruential
// generator per thread, seeded with 1 until srand is called, giving 0..32767. Output that was
// written with rand() on Windows comes out the same here.
#pragma once

#include "platform/base/Types.h"

// RAND_MAX of that run time (glibc's RAND_MAX is larger).
#define CRT_RAND_MAX 0x7FFF

int CrtRand();
void CrtSrand(UINT seed);
