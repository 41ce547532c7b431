// Projects are loaded and deep-copied through the archive: objects with names, numbers and
// band arrays, through a memory file.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/base/Archive.h"
#include "platform/base/Collections.h"
#include "platform/base/File.h"

class CBenchItem : public CObject {
    DECLARE_SERIAL(CBenchItem)
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << m_name << m_id << m_ref;
        else
            ar >> m_name >> m_id >> m_ref;
        m_values.Serialize(ar);
    }
    CString m_name = "Plate 12 bending";
    int m_id = 5;
    CBenchItem* m_ref = nullptr;
    CArray<double, double> m_values;
};
IMPLEMENT_SERIAL(CBenchItem, CObject, VERSIONABLE_SCHEMA | 1)

CArchive& operator<<(CArchive& ar, CBenchItem* p) = delete;

static void StoreItems(CMemFile& file, const std::vector<CBenchItem*>& items) {
    CArchive ar(&file, CArchive::store);
    for (CBenchItem* p : items)
        ar.WriteObject(p);
    ar.Close();
}

static std::vector<CBenchItem*> MakeItems(int n) {
    std::vector<CBenchItem*> items(n);
    for (int i = 0; i < n; ++i) {
        items[i] = new CBenchItem;
        items[i]->m_values.SetSize(31);
    }
    return items;
}

static void BM_ArchiveStore(benchmark::State& state) {
    std::vector<CBenchItem*> items = MakeItems(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CMemFile file(4096);
        StoreItems(file, items);
        benchmark::DoNotOptimize(file.GetLength());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    for (CBenchItem* p : items)
        delete p;
}
BENCHMARK(BM_ArchiveStore)->Arg(10000);

static void BM_ArchiveLoad(benchmark::State& state) {
    std::vector<CBenchItem*> items = MakeItems(static_cast<int>(state.range(0)));
    CMemFile file(4096);
    StoreItems(file, items);
    for (CBenchItem* p : items)
        delete p;
    for (auto _ : state) {
        file.SeekToBegin();
        CArchive ar(&file, CArchive::load);
        for (int64_t i = 0; i < state.range(0); ++i)
            delete ar.ReadObject(nullptr);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ArchiveLoad)->Arg(10000);
