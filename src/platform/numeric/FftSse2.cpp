// The FFT kernel on 16-byte vectors, which every x86-64 processor has (and the compiler's
// generic vectors elsewhere).
#include <cstddef>
#include <utility>

#include "platform/numeric/FftKernels.h"

#include "platform/numeric/FftKernel.inl"

namespace kv_fft {

void TransformSse2(float* x, std::size_t n, int isign) {
    RunFft<float, 16>(x, n, isign);
}
void TransformSse2(double* x, std::size_t n, int isign) {
    RunFft<double, 16>(x, n, isign);
}

} // namespace kv_fft
