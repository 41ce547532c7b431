// Fuzz target for the quick-script reader: arbitrary bytes are read as the quick-script file of
// an example model (two plates and a room). A failure must be an answer with a message; anything
// else (a crash, a sanitizer report, an exception, a leak) is a finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset asan && cmake --build --preset asan --target fuzz_quick_script
//   build/asan/bin/fuzz_quick_script -max_total_time=60 build/asan/fuzz/corpus/quick_script examples
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "import/ModelData.h"
#include "solver/ASEAModelData.h"

namespace {

// The imported model the scripts are read for, loaded once.
CModelData* Model() {
    static CModelData* pModel = [] {
        const std::string path = kvfuzz::FilePath("model.ntf");
        if (!kvfuzz::CopyFile(KV_SOURCE_DIR "/examples/two_plates_room.ntf", path)) std::abort();
        auto* p = new CModelData(nullptr);
        if (!p->ReadNeutralFile(path.c_str())) std::abort();
        return p;
    }();
    return pModel;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CModelData* pModel = Model();
    kvfuzz::WriteInput("model.dat", data, size);
    auto* pAnalytical = new CASEAModelData(nullptr);
    pAnalytical->CopyBands(pModel->GetOctaveManager());
    pAnalytical->ReadQuickScript(pModel);
    pAnalytical->ExternalRelease();
    return 0;
}
