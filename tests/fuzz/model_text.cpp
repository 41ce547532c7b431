// Fuzz target for the model text importer: arbitrary bytes are read as a Hybrid SEA model text
// file, with its multi-experiment blocks. Failing is an answer (with a message naming the line);
// anything else (a crash, a sanitizer report, an exception, a leak) is a finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset asan && cmake --build --preset asan --target fuzz_model_text
//   build/asan/bin/fuzz_model_text -max_total_time=60 build/asan/fuzz/corpus/model_text <seeds>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/MElement.h"
#include "solver/TvDataImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CTvDataImportOptions options;
    options.m_strPath = kvfuzz::WriteInput("model.txt", data, size).c_str();
    CTvDataImporter importer;
    importer.SetOptions(&options);
    if (importer.Import()) {
        CMElementList clfs, ratios;
        importer.ReadClfDataBlocks(clfs);
        importer.ReadErDataBlocks(ratios);
        for (CMElementList* pList : {&clfs, &ratios})
            for (int i = 0; i < pList->GetCount(); i++) pList->GetAt(i)->InternalRelease();
        if (CMElement* pResult = importer.GetResult()) pResult->InternalRelease();
    }
    return 0;
}
