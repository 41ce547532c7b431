// Helpers of the import tests: the examples, files written from text, and the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import/ImportMessage.h"
#include "platform/base/Path.h"
#include "support/TestContext.h"

namespace kvtest {

inline std::string ExamplePath(const char* name) { return std::string(KV_SOURCE_DIR) + "/examples/" + name; }
inline std::string FixturePath(const char* name) { return std::string(KV_FIXTURES_DIR) + "/import/" + name; }

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A file in the test's private temporary folder.
inline std::string WriteTemp(const std::string& text, const char* name = "model.ntf") {
    std::string path = PathJoin(GetPrivateTempFolder(), name).str();
    std::remove(path.c_str());  // a new file: replacing one in place makes the file system flush it
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Replaces the first occurrence of a text; fails the test when it is missing.
inline std::string Replace(std::string text, const std::string& from, const std::string& to) {
    std::size_t n = text.find(from);
    EXPECT_NE(n, std::string::npos) << from;
    if (n != std::string::npos) text.replace(n, from.size(), to);
    return text;
}

// Records the ids of the messages shown while it lives.
class MessageRecorder {
public:
    MessageRecorder() {
        s_ids.clear();
        s_texts.clear();
        m_context.onMessage = &Record;
    }
    const std::vector<UINT>& Ids() const { return s_ids; }
    const std::vector<std::string>& Texts() const { return s_texts; }

private:
    static void Record(UINT nID, const CString& text) {
        s_ids.push_back(nID);
        s_texts.push_back(text.str());
    }
    static inline std::vector<UINT> s_ids;
    static inline std::vector<std::string> s_texts;
    CTestContext m_context;
};

}  // namespace kvtest

#include <memory>

#include "import/ModelData.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

namespace kvtest {

using Bytes = std::vector<BYTE>;

// A model with the one reference of its creation, given back at the end.
struct ModelHolder {
    CModelData* p = new CModelData;
    ModelHolder() = default;
    explicit ModelHolder(const std::string& path) { EXPECT_TRUE(p->ReadModelFile(path.c_str())) << path; }
    ~ModelHolder() {
        if (p) p->ExternalRelease();
    }
    ModelHolder(const ModelHolder&) = delete;
    ModelHolder& operator=(const ModelHolder&) = delete;
    CModelData* operator->() const { return p; }
};

inline Bytes StoreObject(const CObject* pObject) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(pObject);
        ar.Close();
    }
    return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// Loads one object; the caller releases it (ExternalRelease for elements, delete otherwise).
inline CObject* LoadObject(Bytes bytes, const CRuntimeClass* pClass = nullptr) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    return ar.ReadObject(pClass);
}

inline void ReleaseObject(CObject* p) {
    if (!p) return;
    if (p->IsKindOf(RUNTIME_CLASS(CCmdTarget)))
        static_cast<CCmdTarget*>(p)->ExternalRelease();
    else
        delete p;
}

}  // namespace kvtest
