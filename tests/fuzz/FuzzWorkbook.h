// What the fuzz targets of the workbook readers share: limits that keep one input within the
// fuzzer's memory, and the look at a workbook that read (every cell's style, the used block) with
// its .xlsx written out and read again, which must always succeed.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/workbook/Workbook.h"

namespace kvfuzz {

inline CWorkbookLimits WorkbookLimits() {
    CWorkbookLimits limits;
    limits.maxFileSize = 16 << 20;
    limits.maxPartSize = 4 << 20;
    limits.maxTotalSize = 16 << 20;
    limits.maxCells = 100000;
    limits.maxSheets = 64;
    limits.maxStyles = 4096;
    return limits;
}

inline void LookAtAndWriteBack(const CWorkbook& book) {
    for (int i = 1; i <= book.GetSheetCount(); ++i) {
        auto sheet = book.GetSheet(i);
        (void)sheet->GetUsedRect();
        for (const auto& [r, row] : sheet->GetRows())
            for (const auto& [c, cell] : row.cells) (void)IsDateFormat(book.GetStyle(cell.style).numberFormat);
    }
    const std::string written = book.SaveXlsx();
    try {
        CWorkbook::LoadXlsx(written.data(), written.size());
    } catch (const CWorkbookException&) {
        std::abort();  // what the writer writes must always read back
    }
}

} // namespace kvfuzz
