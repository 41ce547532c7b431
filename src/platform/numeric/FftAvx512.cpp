// The FFT kernel on 64-byte vectors (AVX-512 F). Only called where the processor has it
// (FftKernels.h).
#include <cstddef>
#include <utility>

#include "platform/numeric/FftKernels.h"

#if defined(__x86_64__)

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx2,fma")
#endif

#include "platform/numeric/FftKernel.inl"

namespace kv_fft {

void TransformAvx512(float* x, std::size_t n, int isign) {
    RunFft<float, 64>(x, n, isign);
}
void TransformAvx512(double* x, std::size_t n, int isign) {
    RunFft<double, 64>(x, n, isign);
}

} // namespace kv_fft

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
