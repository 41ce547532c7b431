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
#include <cstdlib>
#include <memory>

#include "platform/workbook/Workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Limits that keep one input within the fuzzer's memory.
    CWorkbookLimits limits;
    limits.maxFileSize = 16 << 20;
    limits.maxPartSize = 4 << 20;
    limits.maxTotalSize = 16 << 20;
    limits.maxCells = 100000;
    limits.maxSheets = 64;
    limits.maxStyles = 4096;
    auto book = std::make_shared<CWorkbook>();
    try {
        ReadWorkbookInto(*book, data, size, limits);
    } catch (const CWorkbookException&) {
        return 0;
    }
    for (int i = 1; i <= book->GetSheetCount(); ++i) {
        auto sheet = book->GetSheet(i);
        (void)sheet->GetUsedRect();
        for (const auto& [r, row] : sheet->GetRows())
            for (const auto& [c, cell] : row.cells) {
                (void)book->GetStyle(cell.style);
                (void)IsDateFormat(book->GetStyle(cell.style).numberFormat);
            }
    }
    const std::string written = book->SaveXlsx();
    try {
        CWorkbook::LoadXlsx(written.data(), written.size());
    } catch (const CWorkbookException&) {
        std::abort(); // what the writer writes must always read back
    }
    return 0;
}
