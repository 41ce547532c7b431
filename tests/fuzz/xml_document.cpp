// Fuzz target for the XML document: arbitrary bytes are parsed; a document that loads is
// searched, its texts and attributes read and it is written out again, and what is written
// must load again. Anything else (a crash, a sanitizer report, an exception, a leak) is a
// finding.
//
// Build and run:
//   cmake --preset asan && cmake --build --preset asan --target fuzz_xml_document
//   mkdir -p build/asan/fuzz/corpus-xml
//   build/asan/bin/fuzz_xml_document -max_total_time=60 build/asan/fuzz/corpus-xml examples
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/xml/XmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CXmlDocument doc;
    if (!doc.LoadXml(std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    CXmlNodeArray all;
    doc.GetElementsByTagName("*", all);
    for (const CXmlNode& n : all) {
        CString v;
        n.GetAttribute("id", v);
        (void)n.GetText();
    }
    const CString text = doc.GetXml(true);
    CXmlDocument again;
    if (!again.LoadXml(std::string_view(text.str())))
        std::abort();
    return 0;
}
