// Element trees: building and tearing down wide child lists (parent links are kept valid on
// every change), searching a tree, and a deep copy through the archive.
#include <benchmark/benchmark.h>

#include <string>

#include "core/MElement.h"

namespace {

CMElement* BuildWide(int n) {
    auto* root = new CMElement("Root", nullptr, 0);
    for (int i = 0; i < n; i++) {
        auto* child = new CMElement(("Child" + std::to_string(i)).c_str(), root, i % 7);
        root->AddChild(child);
    }
    return root;
}

void BM_BuildAndDestroy(benchmark::State& state) {
    for (auto _ : state) {
        CMElement* root = BuildWide(static_cast<int>(state.range(0)));
        root->ExternalRelease();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildAndDestroy)->Arg(1000)->Arg(10000);

void BM_RemoveChildrenOneByOne(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        CMElement* root = BuildWide(static_cast<int>(state.range(0)));
        state.ResumeTiming();
        while (root->GetChildCount()) root->RemoveChildAt(0, TRUE);
        state.PauseTiming();
        root->ExternalRelease();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveChildrenOneByOne)->Arg(1000)->Arg(10000);

void BM_FindByName(benchmark::State& state) {
    CMElement* root = BuildWide(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(root->FindByName("child999", -1, TRUE));
    root->ExternalRelease();
}
BENCHMARK(BM_FindByName)->Arg(1000)->Arg(10000);

// A class that stores its children, so that a copy copies the subtree.
class CBenchFolder : public CMElement {
    DECLARE_SERIAL(CBenchFolder)
public:
    CBenchFolder() = default;
    void Serialize(CArchive& ar) override {
        CMElement::Serialize(ar);
        SerializeChildren(ar);
    }
};

} // namespace

#include "platform/base/Archive.h"
IMPLEMENT_SERIAL(CBenchFolder, CMElement, VERSIONABLE_SCHEMA | 1)

namespace {
void BM_Duplicate(benchmark::State& state) {
    auto* root = new CBenchFolder;
    for (int i = 0; i < state.range(0); i++) {
        auto* child = new CBenchFolder;
        child->SetName(("Child" + std::to_string(i)).c_str());
        child->SetParent(root);
        root->AddChild(child);
    }
    for (auto _ : state) {
        CMElement* copy = root->Duplicate(nullptr);
        copy->ExternalRelease();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    root->ExternalRelease();
}
BENCHMARK(BM_Duplicate)->Arg(1000);
} // namespace
