// Element trees: building and tearing down wide child lists (parent links are kept valid on
// every change), emptying a child list from the front, searching a tree, and a deep copy through
// the archive. The main prints how the building of 10,000 children compares with 1,000 (linear
// growth is 10; the duplicate test of AddChild must not make it quadratic), the same for the
// removal of every child from the front (each removal must not shift the rest), and checks the built lists: every child once, in order,
// a second AddChild of a child and a loop refused, the references held by the list.
//
// The C library's heap keeps what a torn-down tree gave back (no trimming, no separate mappings
// for the large child arrays), so that each build reuses the same pages: otherwise every
// iteration gives megabytes back to the kernel and faults them in again, and the ratio measures
// the page faults of the machine (tens of microseconds each on a loaded virtual machine) rather
// than the lists.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <map>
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
BENCHMARK(BM_BuildAndDestroy)->Name("build_and_destroy")->Arg(1000)->Arg(10000)->Repetitions(5);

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
BENCHMARK(BM_RemoveChildrenOneByOne)->Name("remove_from_front")->Arg(1000)->Arg(10000)->Repetitions(5);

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

// The list that BuildWide makes, with the refusals AddChild must keep.
bool CheckWide(int n) {
    CMElement* root = BuildWide(n);
    bool bOk = root->GetChildCount() == n;
    for (int i = 0; bOk && i < n; i++) bOk = root->GetChild(i)->GetName() == ("Child" + std::to_string(i)).c_str();
    CMElement* first = root->GetChild(0);
    CMElement* last = root->GetChild(n - 1);
    root->AddChild(first);  // a duplicate
    root->AddChild(last);
    first->AddChild(root);  // a loop
    bOk = bOk && root->GetChildCount() == n && first->GetChildCount() == 0 && root->GetChild(0) == first;
    bOk = bOk && first->GetRefCount() == 1 && last->GetRefCount() == 1;
    root->RemoveChild(last, FALSE);  // the list gives it up: it may come back, at the end
    root->AddChild(last);
    bOk = bOk && root->GetChildCount() == n && root->GetChild(n - 1) == last;
    root->ExternalRelease();
    return bOk;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // The fastest repetition: the machine may be busy.
                auto [it, bNew] = times.emplace(run.run_name.function_name + "/" + run.run_name.args, run.GetAdjustedRealTime());
                if (!bNew && run.GetAdjustedRealTime() < it->second) it->second = run.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // the fastest repetition of each
};

} // namespace

int main(int argc, char** argv) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto small = reporter.times.find("build_and_destroy/1000"), large = reporter.times.find("build_and_destroy/10000");
    if (small != reporter.times.end() && large != reporter.times.end() && small->second > 0)
        std::printf("\nAddChild of 10,000 children / of 1,000 (baseline): %.1f (linear: 10, goal <= 12)\n",
                    large->second / small->second);
    auto front1k = reporter.times.find("remove_from_front/1000"), front10k = reporter.times.find("remove_from_front/10000");
    if (front1k != reporter.times.end() && front10k != reporter.times.end() && front1k->second > 0)
        std::printf("RemoveChildAt(0) of 10,000 children / of 1,000: %.1f (linear: 10, goal <= 12)\n",
                    front10k->second / front1k->second);
    bool bOk = CheckWide(10) && CheckWide(1000) && CheckWide(10000);
    std::printf("child lists in order, duplicates and loops refused, one reference each: %s\n", bOk ? "ok" : "WRONG");
    benchmark::Shutdown();
    return bOk ? 0 : 1;
}
