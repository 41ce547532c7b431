// Objects read from damaged archives in places that own or link them: a tree node's parent is
// only ever a link to the node that encloses it, and a value never holds an element.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/MElement.h"
#include "core/TreeNode.h"
#include "core/TvData.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"

namespace {

std::string Fixture(const char* name) {
    std::ifstream in((std::string(KV_FIXTURES_DIR) + "/archive/") + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Loads one object of the class from the bytes; the archive's error cause, or -1.
int LoadCause(const std::string& bytes, const CRuntimeClass* pClass, CObject** ppOb = nullptr) {
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data())), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    try {
        CObject* pOb = ar.ReadObject(pClass);
        if (ppOb) *ppOb = pOb;
    } catch (CArchiveException& e) {
        return e.m_cause;
    }
    return -1;
}

// A node whose stored parent is a new node (which nothing would own) fails before that node is
// made; stored trees read back with their parents.
TEST(DamagedArchive, TreeNodeParentIsALinkOnly) {
    EXPECT_EQ(LoadCause(Fixture("tree_node_new_parent.arc"), RUNTIME_CLASS(CTreeNode)), CArchiveException::badIndex);

    CTreeNode* root = new CTreeNode("ROOT", "");
    root->AddChild("a", "1", nullptr);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(root);
        ar.Close();
    }
    root->InternalRelease();
    const std::string bytes(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
    CObject* pOb = nullptr;
    ASSERT_EQ(LoadCause(bytes, RUNTIME_CLASS(CTreeNode), &pOb), -1);
    auto* loaded = static_cast<CTreeNode*>(pOb);
    ASSERT_EQ(loaded->GetChildCount(), 1);
    EXPECT_EQ(loaded->GetChild(0)->GetParent(), loaded);
    loaded->InternalRelease();
}

// An object-pointer value stores any object but an element, which has its place in the tree.
TEST(DamagedArchive, ValueNeverHoldsAnElement) {
    CMElement element("E", nullptr, 3);
    CTvObjectPtrData value(1, &element);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&value);
        ar.Close();
    }
    const std::string bytes(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
    EXPECT_EQ(LoadCause(bytes, RUNTIME_CLASS(CTvData)), CArchiveException::badClass);
}

} // namespace
