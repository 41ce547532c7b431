// Fuzz target for the XML model file reader: arbitrary bytes are read as an XML model file; a
// model that loads is written out again. A failure must say why (the parser's reason and place,
// or the part of the model that is missing); anything else (a crash, a sanitizer report, an
// exception, a leak) is a finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset asan && cmake --build --preset asan --target fuzz_xml_model
//   build/asan/bin/fuzz_xml_model -max_total_time=60 build/asan/fuzz/corpus/xml_model <seeds>
// KV_FUZZ_WRITE_SEED=<file> writes the XML form of the example model named by KV_FUZZ_FROM.
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "import/ModelData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* pszSeed = std::getenv("KV_FUZZ_WRITE_SEED");
    const char* pszFrom = std::getenv("KV_FUZZ_FROM");
    if (pszSeed && pszFrom) {
        auto* pModel = new CModelData(nullptr);
        const bool bOk = pModel->ReadNeutralFile(pszFrom) && pModel->WriteXmlFile(pszSeed);
        pModel->ExternalRelease();
        std::exit(bOk ? 0 : 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = kvfuzz::WriteInput("model.xml", data, size);
    auto* pModel = new CModelData(nullptr);
    if (pModel->ReadXmlFile(path.c_str()))
        pModel->WriteXmlFile(kvfuzz::FilePath("written.xml").c_str());
    else if (pModel->GetReadError().IsEmpty())
        std::abort();  // a failure that does not say why
    pModel->ExternalRelease();
    return 0;
}
