// The FFT kernels compiled for each instruction set, and the choice among them: four1
// (Fft.h) runs the widest one the processor has; the tests run every one it can run.
#pragma once

#include <cstddef>

namespace kv_fft {

enum class Isa {
    sse2,     // 16-byte vectors, on every x86-64 processor
    avx2,     // 32-byte vectors with fused multiply-add
    avx512,   // 64-byte vectors
    avx2Wide, // the 64-byte kernel on AVX2 instructions: tests it where AVX-512 is missing
};

bool IsSupported(Isa isa);
// The instruction set four1 uses: the pinned one, else AVX-512, else AVX2 with FMA, else SSE2.
Isa Best();
// Pins the instruction set four1 uses (it must be supported), until Unpin. The kernels differ by
// rounding only; a program that writes files which must be the same bytes on every processor
// (the example files) pins SSE2 while it computes them.
void Pin(Isa isa);
void Unpin();
const char* Name(Isa isa);

// The unscaled transform of n points (a power of two, at least 2) at x, 0-based interleaved,
// kernel exp(isign 2 pi i jk / n). The instruction set must be supported.
void Transform(Isa isa, float* x, std::size_t n, int isign);
void Transform(Isa isa, double* x, std::size_t n, int isign);

// The twiddles of one stage of radix P (2, 4 or 8) and span h = 2^level, for nLanes complex
// values per vector, made on first use and kept for the process (FftTables.cpp): per group of
// nLanes values k (k < h) the factors w^rk, r = 1 .. P-1, w = exp(-2 pi i / Ph), each as nLanes
// real parts (each twice) followed by nLanes (-im, +im) pairs.
template <class T> const T* StageTwiddles(int radix, unsigned level, int nLanes);
extern template const float* StageTwiddles<float>(int, unsigned, int);
extern template const double* StageTwiddles<double>(int, unsigned, int);

// The kernels, one file each.
void TransformSse2(float* x, std::size_t n, int isign);
void TransformSse2(double* x, std::size_t n, int isign);
void TransformAvx2(float* x, std::size_t n, int isign);
void TransformAvx2(double* x, std::size_t n, int isign);
void TransformAvx2Wide(float* x, std::size_t n, int isign);
void TransformAvx2Wide(double* x, std::size_t n, int isign);
void TransformAvx512(float* x, std::size_t n, int isign);
void TransformAvx512(double* x, std::size_t n, int isign);

} // namespace kv_fft
