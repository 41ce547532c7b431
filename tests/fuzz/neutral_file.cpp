// Fuzz target for the neutral model file reader: arbitrary bytes are read as a neutral file; a
// model that loads is written out again. Failing is an answer (with a message); anything else (a
// crash, a sanitizer report, an exception, a leak) is a finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset asan && cmake --build --preset asan --target fuzz_neutral_file
//   build/asan/bin/fuzz_neutral_file -max_total_time=60 build/asan/fuzz/corpus/neutral_file examples
#include <cstdint>

#include "FuzzSupport.h"
#include "import/ModelData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kvfuzz::WriteInput("model.ntf", data, size);
    auto* pModel = new CModelData(nullptr);
    if (pModel->ReadNeutralFile(path.c_str())) pModel->WriteNeutralFile(kvfuzz::FilePath("written.ntf").c_str());
    pModel->ExternalRelease();
    return 0;
}
