// Fuzz target for the picture reader of the resource scripts: arbitrary bytes are read as a
// PNG, BMP, ICO or CUR file for its size. A size is either found (both sides above 0) or not;
// anything else (a crash, a sanitizer or undefined-behaviour report) is a finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset asan && cmake --build --preset asan --target fuzz_rc_image
//   build/asan/bin/fuzz_rc_image -max_total_time=60 build/asan/fuzz/corpus/rc_image resources/images
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "platform/resources/RcImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kvfuzz::WriteInput("picture", data, size);
    int cx = 0, cy = 0;
    if (AfxReadImageSize(path.c_str(), cx, cy) && (cx <= 0 || cy <= 0)) std::abort();
    return 0;
}
