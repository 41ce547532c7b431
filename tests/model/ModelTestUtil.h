// Helpers of the legacy model's tests: the fixture archives and the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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
