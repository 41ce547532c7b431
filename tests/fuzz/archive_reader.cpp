// Fuzz target for the archive's object reader: arbitrary bytes are loaded as objects of a few
// classes shaped like the program's own (versioned layers, child lists, back references,
// strings, arrays, lists and maps). Loading either succeeds or throws CArchiveException;
// anything else (a crash, a sanitizer report, another exception, a huge allocation, a leak)
// is a finding.
//
// Build and run:
//   cmake --preset asan && cmake --build --preset asan --target fuzz_archive_reader
//   mkdir -p build/asan/fuzz/corpus
//   build/asan/bin/fuzz_archive_reader -max_total_time=60 build/asan/fuzz/corpus tests/fuzz/corpus/archive_reader
// KV_FUZZ_WRITE_SEED=<file> writes a valid archive of these classes (the seed in the corpus).
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/CmdTarget.h"
#include "platform/base/Collections.h"
#include "platform/base/File.h"

namespace {
// Every object a load creates, so that each run can free what it made.
std::unordered_set<CObject*>& Live() {
    static std::unordered_set<CObject*> s;
    return s;
}
} // namespace

// A reference-counted node with versionable schema 2: the base of a layered class.
class CFuzzNode : public CCmdTarget {
    DECLARE_SERIAL(CFuzzNode)
public:
    CFuzzNode() { Live().insert(this); }
    ~CFuzzNode() override { Live().erase(this); }
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_name << m_id;
            m_bands.Serialize(ar);
            ar << static_cast<DWORD>(m_children.size());
            for (CObject* c : m_children)
                ar << c;
            ar << m_pParent;
            m_names.Serialize(ar);
            return;
        }
        UINT schema = ar.GetObjectSchema();
        ar.SetObjectSchema(schema);
        ar >> m_name >> m_id;
        if (schema >= 2) m_bands.Serialize(ar);
        DWORD n;
        ar >> n;
        ar.EnsureAvailable(static_cast<ULONGLONG>(n) * 2);
        for (DWORD i = 0; i < n; ++i)
            m_children.push_back(ar.ReadObject(nullptr));
        m_pParent = static_cast<CFuzzNode*>(ar.ReadObject(RUNTIME_CLASS(CFuzzNode)));
        m_names.Serialize(ar);
    }
    CString m_name;
    int m_id = -1;
    CArray<double, double> m_bands;
    std::vector<CObject*> m_children; // not owned: the harness frees every object
    CFuzzNode* m_pParent = nullptr;
    CStringArray m_names;
};
IMPLEMENT_SERIAL(CFuzzNode, CCmdTarget, VERSIONABLE_SCHEMA | 2)

// A derived layer that reads the schema its base put back.
class CFuzzSet : public CFuzzNode {
    DECLARE_SERIAL(CFuzzSet)
public:
    void Serialize(CArchive& ar) override {
        CFuzzNode::Serialize(ar);
        if (ar.IsStoring()) {
            m_list.Serialize(ar);
            m_map.Serialize(ar);
            return;
        }
        UINT schema = ar.GetObjectSchema();
        if (schema != static_cast<UINT>(-1) && schema >= 5) m_list.Serialize(ar);
        m_map.Serialize(ar);
    }
    CStringList m_list;
    CMapStringToString m_map;
};
IMPLEMENT_SERIAL(CFuzzSet, CFuzzNode, VERSIONABLE_SCHEMA | 5)

// A plain object with a fixed schema.
class CFuzzLeaf : public CObject {
    DECLARE_SERIAL(CFuzzLeaf)
public:
    CFuzzLeaf() { Live().insert(this); }
    ~CFuzzLeaf() override { Live().erase(this); }
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_flag << m_value << m_text;
        } else {
            ar >> m_flag >> m_value >> m_text;
        }
        m_words.Serialize(ar);
        m_dwords.Serialize(ar);
        m_objects.Serialize(ar);
    }
    bool m_flag = false;
    double m_value = 0;
    CString m_text;
    CWordArray m_words;
    CDWordArray m_dwords;
    CObList m_objects;
};
IMPLEMENT_SERIAL(CFuzzLeaf, CObject, 1)

namespace {

void WriteSeed(const char* path) {
    auto* root = new CFuzzSet;
    root->m_name = "root";
    root->m_bands.Add(63.0);
    root->m_bands.Add(125.0);
    root->m_names.Add("a");
    root->m_list.AddTail("x");
    root->m_map["k"] = "v";
    auto* child = new CFuzzNode;
    child->m_name = CString(std::string(300, 'n'));
    child->m_pParent = root;
    auto* leaf = new CFuzzLeaf;
    leaf->m_flag = true;
    leaf->m_text = "leaf";
    leaf->m_words.Add(3);
    leaf->m_dwords.Add(7);
    leaf->m_objects.AddTail(child);
    leaf->m_objects.AddTail(static_cast<CObject*>(nullptr));
    root->m_children = {child, leaf, child};
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    ar << root << leaf;
    ar.WriteString("line one\r\nline two\n");
    ar.Close();
    while (!Live().empty())
        delete *Live().begin();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seed = std::getenv("KV_FUZZ_WRITE_SEED")) {
        WriteSeed(seed);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        ar.ReadObject(RUNTIME_CLASS(CFuzzNode));
        ar.ReadObject(nullptr);
        CString line;
        while (ar.ReadString(line)) {
        }
    } catch (CArchiveException&) {
    }
    while (!Live().empty())
        delete *Live().begin();
    return 0;
}
