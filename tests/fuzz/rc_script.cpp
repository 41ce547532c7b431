// Fuzz target for the resource-script reader: arbitrary bytes are parsed as a resource script
// (preprocessor, string tables, dialogs, menus, accelerators, tool bars, pictures). A script
// either loads or fails with a message naming the place; anything else (a crash, a sanitizer
// report, another exception, a hang, a leak) is a finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset asan && cmake --build --preset asan --target fuzz_rc_script
//   build/asan/bin/fuzz_rc_script -max_total_time=60 build/asan/fuzz/corpus/rc_script resources tests/fixtures/ui
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "platform/resources/ResourceScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Read as a script of the private folder, so that includes stay there.
    static const std::string path = kvfuzz::FilePath("fuzz.rc");
    CResourceScript script;
    CString error;
    script.Parse(std::string(reinterpret_cast<const char*>(data), size), path.c_str(), &error);
    return 0;
}
