// Fuzz target for the legacy model's neutral-file reader and writer: arbitrary bytes are read as
// a neutral file into the legacy document. A refusal is an answer when it names the line and the
// cause; a document that reads is written in its own variant, read and written again, and the
// second text must equal the first. Anything else (a crash, a sanitizer report, an exception, a
// leak, a refusal without line or cause, a second text that differs) is a finding. The same bytes
// are also read as a cross-section listing, which must end without a finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset asan && cmake --build --preset asan --target fuzz_legacy_neutral_file
//   build/asan/bin/fuzz_legacy_neutral_file -max_total_time=60 <corpus> tests/fixtures/model
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEAXSection.h"
#include "model/NeutralFileTokens.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    {
        std::istringstream in(text);
        CNeutralFileTokenStream stream(in);
        CHSEAXSectionSet listing(nullptr);
        listing.ReadSet(stream);
    }
    CHSEANeutralFile document(nullptr);
    if (!document.ReadNeutralText(text, "fuzz.ntf")) {
        if (document.GetReadError().Find("fuzz.ntf: line ") != 0 || document.GetChildCount() != 0) std::abort();
        return 0;
    }
    // The 2.2 versions have no writer of their own; they are written as 2.1.
    const int nVariant = document.GetVariant() == CHSEANeutralFile::variant22 ? CHSEANeutralFile::variant21
                                                                            : document.GetVariant();
    std::string first;
    CString strCause;
    if (!document.MakeNeutralText(nVariant, first, strCause)) {
        if (strCause.IsEmpty()) std::abort();  // a refusal that does not say why
        return 0;
    }
    CHSEANeutralFile again(nullptr);
    if (!again.ReadNeutralText(first, "written.ntf")) std::abort();  // what was written must read back
    std::string second;
    if (!again.MakeNeutralText(nVariant, second, strCause) || second != first) std::abort();
    return 0;
}
