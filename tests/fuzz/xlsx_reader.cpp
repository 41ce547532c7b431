// Fuzz target for the .xlsx reader. Input that starts with "PK" is read as a zip package as it
// stands. Any other input is a list of parts, each "<name>\n<bytes>" and separated by a NUL
// byte, packed into a package first, so that the fuzzer reaches the XML of the parts rather
// than spending itself on the zip checksums. A workbook that reads is written out again and
// what is written must read again. Anything else than a CWorkbookException (a crash, a
// sanitizer report, another exception, a leak) is a finding.
//
// Build and run:
//   cmake --preset asan && cmake --build --preset asan --target fuzz_xlsx_reader
//   mkdir -p build/asan/fuzz/corpus-xlsx
//   build/asan/bin/fuzz_xlsx_reader -max_total_time=60 build/asan/fuzz/corpus-xlsx tests/fuzz/corpus/xlsx_reader
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzWorkbook.h"
#include "platform/workbook/Workbook.h"
#include "platform/workbook/XlsxParts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string package;
    if (input.substr(0, 2) == "PK") {
        package.assign(input);
    } else {
        std::vector<std::pair<std::string, std::string>> parts;
        while (!input.empty()) {
            std::size_t end = input.find('\0');
            std::string_view part = input.substr(0, end);
            std::size_t nl = part.find('\n');
            if (nl != std::string_view::npos && nl > 0) parts.emplace_back(part.substr(0, nl), part.substr(nl + 1));
            if (end == std::string_view::npos) break;
            input.remove_prefix(end + 1);
        }
        try {
            package = PackXlsxParts(parts);
        } catch (const CWorkbookException&) {
            return 0;  // names that a zip cannot hold
        }
    }
    std::shared_ptr<CWorkbook> book;
    try {
        book = CWorkbook::LoadXlsx(package.data(), package.size(), kvfuzz::WorkbookLimits());
    } catch (const CWorkbookException&) {
        return 0;
    }
    kvfuzz::LookAtAndWriteBack(*book);
    return 0;
}
