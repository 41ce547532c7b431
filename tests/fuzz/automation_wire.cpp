// Fuzz target for the automation endpoint's value reader: arbitrary bytes are read as a VARIANT
// (objects named by handle resolve to nothing known and must be refused), and a value that reads
// is written again and must read back to the same bytes. Anything else (a crash, a sanitizer
// report, an exception other than CWireError, a leak) is a finding.
//
// Build and run:
//   cmake --preset asan && cmake --build --preset asan --target fuzz_automation_wire
//   mkdir -p build/asan/fuzz/corpus-wire
//   build/asan/bin/fuzz_automation_wire -max_total_time=60 build/asan/fuzz/corpus-wire
#include <cstdint>
#include <cstdlib>

#include "platform/com/RemoteWire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace kvremote;
    auto noObjects = [](Handle, bool) -> IUnknown* { throw CWireError("unknown object handle"); };
    VARIANT v;
    VARTYPE vtRef = 0;
    try {
        CWireReader r(data, size, noObjects);
        v = r.Variant(&vtRef);
    } catch (const CWireError&) {
        return 0;
    }
    CWireWriter w;
    try {
        w.Variant(v);
    } catch (const CWireError&) {
        std::abort();  // what was read must be writable
    }
    VARIANT again;
    try {
        CWireReader r2(w.Data().data(), w.Data().size(), noObjects);
        again = r2.Variant();
    } catch (const CWireError&) {
        std::abort();
    }
    CWireWriter w2;
    w2.Variant(again);
    if (w2.Data() != w.Data()) std::abort();
    VariantClear(&v);
    VariantClear(&again);
    return 0;
}
