// Fuzz target for the workbook readers as a workbook file meets them: the bytes are read as the
// engine reads a file, .xlsx or legacy .xls by their content (the seeds are the workbooks of the
// examples, the resources and the fixtures, among them the settings workbooks of the automatic
// hybrid process). A workbook that reads has every cell and style looked at, is written out as
// .xlsx again, and what is written must read again. Anything else than a CWorkbookException (a
// crash, a sanitizer report, another exception, a leak) is a finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset asan && cmake --build --preset asan --target fuzz_workbook_file
//   build/asan/bin/fuzz_workbook_file -max_total_time=60 build/asan/fuzz/corpus/workbook_file examples
#include <cstdint>
#include <memory>

#include "FuzzWorkbook.h"
#include "platform/workbook/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto book = std::make_shared<CWorkbook>();
    try {
        ReadWorkbookInto(*book, data, size, kvfuzz::WorkbookLimits());
    } catch (const CWorkbookException&) {
        return 0;
    }
    kvfuzz::LookAtAndWriteBack(*book);
    return 0;
}
