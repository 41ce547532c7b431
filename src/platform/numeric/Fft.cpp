// four1 checks its arguments and runs the FFT kernel of the widest vectors the processor has
// (FftKernels.h; the kernel itself is in FftKernel.inl).
#include "platform/numeric/Fft.h"

#include <atomic>
#include <stdexcept>

#include "platform/numeric/FftKernels.h"

namespace kv_fft {

// Asks the processor at run time, so that a kernel with instructions it lacks is not entered.
// avx2Wide needs the same features as avx2, as only its vector width differs.
bool IsSupported(Isa isa) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    switch (isa) {
    case Isa::sse2:
        return true;
    case Isa::avx2:
    case Isa::avx2Wide:
        return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    case Isa::avx512:
        // AVX2 and FMA are required as well because the AVX-512 kernel is compiled with those
        // enabled too.
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx2") &&
               __builtin_cpu_supports("fma");
    }
    return false;
#else
    return isa == Isa::sse2;
#endif
}

namespace {
// Relaxed access is enough, since the number stands alone and no other data is published with it.
std::atomic<int> g_pinned{-1}; // the pinned Isa, -1 when none
} // namespace

// The pin is read on each call, while the detection runs once and is kept. avx2Wide is never
// picked by detection, only by a pin.
Isa Best() {
    const int pinned = g_pinned.load(std::memory_order_relaxed);
    if (pinned >= 0) return static_cast<Isa>(pinned);
    static const Isa best = IsSupported(Isa::avx512) ? Isa::avx512
                            : IsSupported(Isa::avx2) ? Isa::avx2
                                                     : Isa::sse2;
    return best;
}

void Pin(Isa isa) {
    // Thrown before the store, so a refused pin leaves the earlier choice in force.
    if (!IsSupported(isa)) throw std::invalid_argument("kv_fft::Pin: the processor lacks this instruction set");
    g_pinned.store(static_cast<int>(isa), std::memory_order_relaxed);
}

void Unpin() {
    g_pinned.store(-1, std::memory_order_relaxed);
}

const char* Name(Isa isa) {
    switch (isa) {
    case Isa::sse2:
        return "SSE2";
    case Isa::avx2:
        return "AVX2";
    case Isa::avx512:
        return "AVX-512";
    case Isa::avx2Wide:
        return "AVX2 (64-byte kernel)";
    }
    return "?";
}

namespace {
// Overloads pick the float or double kernel from T. Off x86-64 the wider cases are not compiled,
// so any value lands in the default, the generic-vector kernel.
template <class T> void Run(Isa isa, T* x, std::size_t n, int isign) {
    switch (isa) {
#if defined(__x86_64__)
    case Isa::avx2:
        return TransformAvx2(x, n, isign);
    case Isa::avx2Wide:
        return TransformAvx2Wide(x, n, isign);
    case Isa::avx512:
        return TransformAvx512(x, n, isign);
#endif
    default:
        return TransformSse2(x, n, isign);
    }
}
} // namespace

void Transform(Isa isa, float* x, std::size_t n, int isign) {
    Run(isa, x, n, isign);
}
void Transform(Isa isa, double* x, std::size_t n, int isign) {
    Run(isa, x, n, isign);
}

} // namespace kv_fft

namespace {
template <class T> void Four1(T data[], std::size_t nn, int isign) {
    // A count of 0 is refused here as well, since IsPow2(0) is false.
    if (!IsPow2(nn)) throw std::invalid_argument("four1: the point count must be a power of two");
    // One point is its own transform, and the kernels need at least two.
    if (nn < 2) return;
    // Shifts the 1-based layout to the kernels' 0-based one: for nn = 8 they work on data[1] to
    // data[16].
    kv_fft::Transform(kv_fft::Best(), data + 1, nn, isign);
}
} // namespace

void four1(float data[], std::size_t nn, int isign) {
    Four1(data, nn, isign);
}
void four1(double data[], std::size_t nn, int isign) {
    Four1(data, nn, isign);
}
