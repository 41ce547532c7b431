// The FFT kernel on 32-byte vectors with fused multiply-add (AVX2, FMA), and the 64-byte kernel
// on the same instructions (for the tests on processors without AVX-512). Only called where the
// processor has them (FftKernels.h).
#include <cstddef>
#include <utility>

#include "platform/numeric/FftKernels.h"

#if defined(__x86_64__)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wpsabi"
#else
// The 64-byte kernel passes 64-byte vectors only between functions that are inlined (the
// warning comes after the file is read, so it stays off for the whole file).
#pragma GCC diagnostic ignored "-Wpsabi"
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

#include "platform/numeric/FftKernel.inl"

namespace kv_fft {

void TransformAvx2(float* x, std::size_t n, int isign) {
    RunFft<float, 32>(x, n, isign);
}
void TransformAvx2(double* x, std::size_t n, int isign) {
    RunFft<double, 32>(x, n, isign);
}
void TransformAvx2Wide(float* x, std::size_t n, int isign) {
    RunFft<float, 64>(x, n, isign);
}
void TransformAvx2Wide(double* x, std::size_t n, int isign) {
    RunFft<double, 64>(x, n, isign);
}

} // namespace kv_fft

#if defined(__clang__)
#pragma clang diagnostic pop
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
