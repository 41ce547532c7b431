// Complex FFT in place on the interleaved 1-based layout that the signal processing code uses: data[1],
// data[2] are the real and imaginary parts of point 0, data[2k+1], data[2k+2] those of point k, up to
// data[2nn]; data[0] is not touched.
//
// isign +1 computes X[k] = sum_j x[j] exp(+2 pi i jk / nn), isign -1 the same with
// exp(-2 pi i jk / nn). Nothing is scaled: a transform with one sign followed by one with the
// other gives nn times the input. nn must be a power of two (1 included); other lengths throw
// std::invalid_argument and leave the data unchanged. Runs with the widest vectors the processor
// has (FftKernels.h); results differ between them only by rounding.
#pragma once

#include <cstddef>

void four1(float data[], std::size_t nn, int isign);
void four1(double data[], std::size_t nn, int isign);

// True when n is a power of two (n >= 1).
constexpr bool IsPow2(std::size_t n) {
    return n != 0 && (n & (n - 1)) == 0;
}
