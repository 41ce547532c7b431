// Element trees in a tree view: building the items of a project-like tree (data sets with
// spectra below them) through CMElementTreeView, against the baseline of inserting the same
// number of items into the tree control directly, at 1,000 and 10,000 elements. The main prints
// the view's cost per item over the control's (the table of entries should add little) and how
// 10,000 elements compare with 1,000 (linear: 10), and checks the built tree: one item per
// element, in child order, with the element's kind as image.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include "core/MElement.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/Wnd.h"
#include "views/ElementTreeView.h"

namespace {

constexpr int kSpectraPerSet = 9;

// A root with n elements in all: data sets, each with kSpectraPerSet spectra.
CMElement* BuildProject(int n) {
    auto* root = new CMElement("Project", nullptr, 0);
    const int nSets = n / (kSpectraPerSet + 1);
    for (int s = 0; s < nSets; ++s) {
        auto* set = new CMElement(("Set" + std::to_string(s)).c_str(), root, 58);
        root->AddChild(set);
        for (int i = 0; i < kSpectraPerSet; ++i) {
            auto* spectrum = new CMElement(("Spectrum" + std::to_string(i)).c_str(), set, 36);
            set->AddChild(spectrum);
        }
    }
    return root;
}

struct CHostWindow {
    CWnd frame;
    CMElementTreeView* view = nullptr;
    CHostWindow() {
        frame.CreateEx(0, WC_DIALOG, "frame", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr);
        view = new CMElementTreeView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 300), &frame, 1, nullptr);
    }
    ~CHostWindow() { frame.DestroyWindow(); }
};

void Build(CMElementTreeView* view, CMElement* root) {
    view->ClearTree();
    view->GetItemTable().AttachRoot(&view->GetTreeCtrl());
    view->GetItemTable().InsertItem(root, nullptr, TRUE);
    for (int i = 0; i < root->GetChildCount(); ++i) view->InsertElement(root->GetChild(i), 0);
}

void BM_ViewBuild(benchmark::State& state) {
    CHostWindow host;
    CMElement* root = BuildProject(static_cast<int>(state.range(0)));
    for (auto _ : state) Build(host.view, root);
    state.SetItemsProcessed(state.iterations() * host.view->GetItemTable().GetCount());
    host.view->ClearTree();
    root->ExternalRelease();
}
BENCHMARK(BM_ViewBuild)->Name("view_build")->Arg(1000)->Arg(10000)->Repetitions(3);

// The baseline: the same items straight into the control, with text and image.
void BM_ControlBuild(benchmark::State& state) {
    CHostWindow host;
    CMElement* root = BuildProject(static_cast<int>(state.range(0)));
    CTreeCtrl& tree = host.view->GetTreeCtrl();
    for (auto _ : state) {
        tree.DeleteAllItems();
        std::function<void(CMElement*, HTREEITEM)> add = [&](CMElement* e, HTREEITEM hParent) {
            HTREEITEM h = tree.InsertItem(e->GetName(), e->GetID(), e->GetID(), hParent, TVI_LAST);
            for (int i = 0; i < e->GetChildCount(); ++i) add(e->GetChild(i), h);
        };
        add(root, TVI_ROOT);
    }
    tree.DeleteAllItems();
    root->ExternalRelease();
}
BENCHMARK(BM_ControlBuild)->Name("control_build")->Arg(1000)->Arg(10000)->Repetitions(3);

// One item per element, in child order, with the element's name and kind.
bool CheckBuilt(int n) {
    CHostWindow host;
    CMElement* root = BuildProject(n);
    Build(host.view, root);
    CTreeCtrl& tree = host.view->GetTreeCtrl();
    bool bOk = true;
    int nItems = 0;
    std::function<void(CMElement*, HTREEITEM)> check = [&](CMElement* e, HTREEITEM h) {
        ++nItems;
        int image = -1, selected = -1;
        tree.GetItemImage(h, image, selected);
        bOk = bOk && h == host.view->GetElementItem(e) && tree.GetItemText(h) == e->GetName() && image == e->GetID();
        HTREEITEM hChild = tree.GetChildItem(h);
        for (int i = 0; i < e->GetChildCount() && bOk; ++i, hChild = tree.GetNextSiblingItem(hChild)) {
            bOk = hChild != nullptr;
            if (bOk) check(e->GetChild(i), hChild);
        }
    };
    check(root, tree.GetRootItem());
    bOk = bOk && nItems == host.view->GetItemTable().GetCount() && static_cast<UINT>(nItems) == tree.GetCount();
    host.view->ClearTree();
    root->ExternalRelease();
    return bOk;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                auto [it, bNew] = times.emplace(run.run_name.function_name + "/" + run.run_name.args, run.GetAdjustedRealTime());
                if (!bNew && run.GetAdjustedRealTime() < it->second) it->second = run.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;  // the fastest repetition of each
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto time = [&](const char* name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    if (time("control_build/10000") > 0)
        std::printf("\nview build / control build (baseline), 10,000 elements: %.2f\n",
                    time("view_build/10000") / time("control_build/10000"));
    if (time("view_build/1000") > 0)
        std::printf("view build of 10,000 elements / of 1,000: %.1f (linear: 10)\n",
                    time("view_build/10000") / time("view_build/1000"));
    const bool bOk = CheckBuilt(10) && CheckBuilt(1000);
    std::printf("one item per element in child order with its kind: %s\n", bOk ? "ok" : "WRONG");
    benchmark::Shutdown();
    return bOk ? 0 : 1;
}
