// Helpers of the legacy model's tests: the fixture archives and the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/MElement.h"
#include "model/NeutralFileTokens.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "support/TestContext.h"

namespace model_test {

inline std::string FixturePath(const char* pszName) { return std::string(KV_FIXTURES_DIR) + "/model/" + pszName; }

inline std::vector<BYTE> FixtureBytes(const char* pszName) {
    std::ifstream in(FixturePath(pszName), std::ios::binary);
    EXPECT_TRUE(in.good()) << pszName;
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


// The object a fixture archive holds (the caller owns it), read as from the file of that path;
// throws what the archive throws.
inline CObject* LoadObject(std::vector<BYTE> bytes, const CRuntimeClass* pClass, std::size_t nSkip = 0,
                           const std::string& path = "fixture") {
    CMemFile file(bytes.data() + nSkip, static_cast<UINT>(bytes.size() - nSkip));
    CArchive ar(&file, CArchive::load);
    ar.m_strFileName = path.c_str();
    return ar.ReadObject(pClass);
}

// An element that gives its reference back when it goes.
struct CElementRelease {
    void operator()(CMElement* p) const {
        if (p) p->ExternalRelease();
    }
};
template <class T>
using ElementPtr = std::unique_ptr<T, CElementRelease>;

// The element a fixture's bytes hold, of its class (none when it is of another).
template <class T>
ElementPtr<T> LoadElement(std::vector<BYTE> bytes) {
    auto* pElement = static_cast<CMElement*>(LoadObject(std::move(bytes), RUNTIME_CLASS(CMElement)));
    auto* p = dynamic_cast<T*>(pElement);
    if (!p && pElement) pElement->ExternalRelease();
    return ElementPtr<T>(p);
}

// The bytes of an object stored alone.
inline std::vector<BYTE> StoreObject(const CObject* pObject) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pObject);
        ar.Close();
    }
    const auto nLength = static_cast<std::size_t>(file.GetLength());
    BYTE* p = file.Detach();
    std::vector<BYTE> bytes(p, p + nLength);
    free(p);
    return bytes;
}

// Reads an element's block (the text after its "{"); FALSE and the failure text when it fails.
template <class TElement>
bool ReadBlockText(TElement& element, const std::string& text, CString* pFail = nullptr) {
    std::istringstream in(text);
    CNeutralFileTokenStream stream(in);
    const bool bRead = element.ReadBlock(stream) != FALSE;
    if (pFail) *pFail = stream.GetFailText();
    return bRead;
}

// An element's block as its writer writes it; a failed write fails the test with its cause.
template <class TElement>
std::string Written(const TElement& element) {
    std::ostringstream out;
    CString strCause;
    EXPECT_TRUE(element.WriteBlock(out, strCause)) << strCause;
    return out.str();
}

// The element as its kind; a wrong kind fails the test.
template <class T, class TBase>
T& As(TBase& element) {
    auto* p = dynamic_cast<T*>(&element);
    EXPECT_NE(p, nullptr);
    return *p;
}

// The lines of a text, without their line feeds.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The ids of the messages shown while it lives.
class CMessageLog {
public:
    CMessageLog() {
        m_context.onMessage = [this](UINT nID, const CString&) { ids.push_back(nID); };
    }
    std::vector<UINT> ids;

private:
    kvtest::CTestContext m_context;
};

}  // namespace model_test
