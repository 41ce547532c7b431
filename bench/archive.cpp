// Projects are saved and loaded through the archive. 10^6 spectrum values (all non-zero) in two
// shapes: 32,258 spectra of 31 bands, and 1,000 spectra of 1,000 values; each spectrum has a
// name, a number and a reference to the spectrum before. They are stored and loaded in memory
// (a memory file, as documents are saved) and through a file on disk, each timed against the
// raw write or read of the same bytes in the same run: one copy into new memory, one write()
// or one read() of the whole file. "make objects" times making the same spectra from the values
// without an archive (the heap blocks a load cannot do without), for reference.
// Checks: the stored bytes are those an independent writer of the format gives, the file holds
// them, and what is loaded equals what was stored.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "BenchReport.h"
#include "platform/base/Archive.h"
#include "platform/base/Collections.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"

namespace {

// Measures what the archive costs over moving the same bytes raw, and checks the results on the
// way. TheData builds the spectra of one shape on first use, archives them once and keeps the
// bytes, which the benchmarks then share as input or as the expected result. The storing and
// loading benchmarks compare their outcome with that data and record it through kvbench::Check.
// main runs them all first, then finds the times again by the reported names to print the ratios,
// removes the files and returns the exit code of the checks.
constexpr long kValues = 1000000;
constexpr const char* kClassName = "CBenchSpectrum";

// A spectrum does not own the one before it: m_prev is a plain pointer that no destructor follows,
// so each object has to be deleted on its own, by the unique_ptr in Data or by DeleteAll.
class CBenchSpectrum : public CObject {
    DECLARE_SERIAL(CBenchSpectrum)
public:
    // The fields must be read in the order they are written. ReferenceBytes spells out the same
    // order by hand, so a change here needs the same change there.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_name << m_id;
            ar.WriteObject(m_prev);
        } else {
            ar >> m_name >> m_id;
            // The spectra are stored from first to last, so the one before has already been read
            // and the reference resolves to that same object. SameSpectra relies on this when it
            // compares pointers.
            m_prev = static_cast<CBenchSpectrum*>(ar.ReadObject(RUNTIME_CLASS(CBenchSpectrum)));
        }
        m_values.Serialize(ar);
    }
    CString m_name;
    int m_id = 0;
    CBenchSpectrum* m_prev = nullptr;
    CArray<double, double> m_values;
};

} // namespace

IMPLEMENT_SERIAL(CBenchSpectrum, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

struct Data {
    int nBands = 0;
    int nSpectra = 0;
    std::vector<std::unique_ptr<CBenchSpectrum>> spectra;
    std::string bytes; // the archive of the spectra, made once
    std::string path;  // the file the file benchmarks write and read
};

// Spectrum 1, band 2 of 31 gives (1 + 33 % 9973) * 0.001 + 2 = 2.034. The 1 inside the bracket
// keeps the result from ever being zero: the smallest is 0.001.
double Value(int nSpectrum, int nBand, int nBands) {
    return (1 + (static_cast<long>(nSpectrum) * nBands + nBand) % 9973) * 0.001 +
           nBand; // exact in every build
}

std::string Name(int i) {
    return "Plate " + std::to_string(i) + " bending";
}

// Storing in index order means that m_prev is either null or already in the archive, so
// WriteObject puts down a short reference instead of nesting a chain of spectra. Close flushes the
// archive's buffer, so callers may look at the file as soon as this returns.
void StoreAll(CArchive& ar, const Data& data) {
    for (const auto& p : data.spectra)
        ar.WriteObject(p.get());
    ar.Close();
}

// The archive of the spectra written by hand from the format: class tag, then per spectrum its
// name, number, reference to the spectrum before (class index 1, spectra from 2) and values.
std::string ReferenceBytes(const Data& data) {
    std::string s;
    // The width written is that of the argument's type, so the casts at the calls set the layout.
    // The bytes go out in the machine's own order.
    auto put = [&s](auto v) { s.append(reinterpret_cast<const char*>(&v), sizeof v); };
    for (int i = 0; i < data.nSpectra; ++i) {
        if (i == 0) {
            put(WORD(0xFFFF));
            put(WORD(1)); // the schema without the versionable flag
            put(WORD(std::strlen(kClassName)));
            s += kClassName;
        } else {
            // The class flag 0x8000 with class index 1: the first spectrum described the class in
            // full, and the later ones only refer to it by number.
            put(WORD(0x8001));
        }
        const std::string name = Name(i);
        put(BYTE(name.size()));
        s += name;
        put(i);
        // The class takes index 1 and spectra 0, 1 and 2 take 2, 3 and 4, so spectrum 2 refers
        // back to 3. The first has none before it and writes 0.
        const DWORD nPrev = i ? static_cast<DWORD>(i + 1) : 0; // the spectrum before has index i + 1
        // Larger indexes go out as the marker 0x7FFF and a DWORD. With 31 bands the last reference
        // is 32,258, still under 32,767, so both shapes stay with the short form.
        if (nPrev < 0x7FFF) {
            put(WORD(nPrev));
        } else {
            put(WORD(0x7FFF));
            put(nPrev);
        }
        put(WORD(data.nBands));
        for (int b = 0; b < data.nBands; ++b)
            put(Value(i, b, data.nBands));
    }
    return s;
}

std::string ReadWholeFile(const std::string& path) {
    std::string s;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return s;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

// Later calls with the same nBands return the entry made by the first. The reference stays good
// because std::map does not move its entries when others are added. The benchmarks call this
// before their loops, which keeps the building out of the timing.
const Data& TheData(int nBands) {
    static std::map<int, Data> all;
    Data& d = all[nBands];
    if (d.nBands) return d;
    d.nBands = nBands;
    d.nSpectra = static_cast<int>(kValues / nBands);
    d.spectra.resize(d.nSpectra);
    for (int i = 0; i < d.nSpectra; ++i) {
        auto p = std::make_unique<CBenchSpectrum>();
        p->m_name = Name(i).c_str();
        p->m_id = i;
        p->m_prev = i ? d.spectra[i - 1].get() : nullptr;
        p->m_values.SetSize(nBands);
        for (int b = 0; b < nBands; ++b)
            p->m_values[b] = Value(i, b, nBands);
        d.spectra[i] = std::move(p);
    }
    CMemFile file(64 * 1024);
    {
        CArchive ar(&file, CArchive::store);
        StoreAll(ar, d);
    }
    d.bytes.assign(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
    d.path =
        PathJoin(GetPrivateTempFolder(), ("bench_archive_" + std::to_string(nBands) + ".bin").c_str()).str();
    // Without this comparison a mistake shared by storing and loading would go unseen, as the
    // round trip would still agree with itself.
    kvbench::Check(d.bytes == ReferenceBytes(d),
                   std::to_string(nBands) + " bands: the archive's bytes are the format's, written by hand");
    return d;
}

const Data& DataOf(const benchmark::State& state) {
    return TheData(static_cast<int>(state.range(0)));
}

// True when the loaded spectra equal the stored ones, references included.
bool SameSpectra(const Data& data, const std::vector<CObject*>& loaded) {
    if (loaded.size() != data.spectra.size()) return false;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        auto* p = dynamic_cast<CBenchSpectrum*>(loaded[i]);
        const CBenchSpectrum& s = *data.spectra[i];
        if (!p || p->m_name != s.m_name || p->m_id != s.m_id || p->m_values.GetSize() != data.nBands)
            return false;
        if (p->m_prev != (i ? loaded[i - 1] : nullptr)) return false;
        if (std::memcmp(p->m_values.GetData(), s.m_values.GetData(), data.nBands * sizeof(double)) != 0)
            return false;
    }
    return true;
}

void DeleteAll(std::vector<CObject*>& loaded) {
    for (CObject* p : loaded)
        delete p;
    loaded.clear();
}

void SetBytes(benchmark::State& state, const Data& data) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.bytes.size()));
}

// Loads every spectrum from ar; the first time also checks them.
void LoadAll(benchmark::State& state, CArchive& ar, const Data& data, std::vector<CObject*>& loaded,
             bool& checked, const char* where) {
    for (int i = 0; i < data.nSpectra; ++i)
        loaded.push_back(ar.ReadObject(nullptr));
    // Comparing and deleting are kept off the clock, so that only the loading counts.
    state.PauseTiming();
    if (!checked) {
        checked = true;
        const std::string what =
            std::to_string(data.nBands) + " bands: loading " + where + " gives what was stored";
        if (!kvbench::Check(SameSpectra(data, loaded) && ar.IsBufferEmpty(), what))
            state.SkipWithError(what.c_str());
    }
    DeleteAll(loaded);
    state.ResumeTiming();
}

// ---- in memory ----

void BM_CopyInMemory(benchmark::State& state) {
    const Data& data = DataOf(state);
    for (auto _ : state) {
        // The allocation is part of the measured work. Without parentheses, new char[] leaves the
        // memory unset, so the bytes are written only once, by the memcpy.
        std::unique_ptr<char[]> copy(new char[data.bytes.size()]);
        std::memcpy(copy.get(), data.bytes.data(), data.bytes.size());
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    SetBytes(state, data);
}

void BM_MakeObjects(benchmark::State& state) {
    const Data& data = DataOf(state);
    std::vector<CObject*> made;
    made.reserve(data.nSpectra);
    for (auto _ : state) {
        CBenchSpectrum* prev = nullptr;
        for (const auto& s : data.spectra) {
            auto* p = new CBenchSpectrum;
            p->m_name = s->m_name;
            p->m_id = s->m_id;
            p->m_prev = prev;
            p->m_values.SetSize(data.nBands);
            std::memcpy(p->m_values.GetData(), s->m_values.GetData(), data.nBands * sizeof(double));
            made.push_back(prev = p);
        }
        state.PauseTiming();
        DeleteAll(made);
        state.ResumeTiming();
    }
    SetBytes(state, data);
}

void BM_StoreInMemory(benchmark::State& state) {
    const Data& data = DataOf(state);
    bool checked = false;
    for (auto _ : state) {
        CMemFile file(64 * 1024);
        CArchive ar(&file, CArchive::store);
        StoreAll(ar, data);
        benchmark::DoNotOptimize(file.GetData());
        if (!checked) {
            checked = true;
            const bool same = file.GetLength() == data.bytes.size() &&
                              std::memcmp(file.GetData(), data.bytes.data(), data.bytes.size()) == 0;
            const std::string what =
                std::to_string(data.nBands) + " bands: storing again gives the same bytes";
            if (!kvbench::Check(same, what)) state.SkipWithError(what.c_str());
        }
    }
    SetBytes(state, data);
}

void BM_LoadFromMemory(benchmark::State& state) {
    const Data& data = DataOf(state);
    std::vector<CObject*> loaded;
    loaded.reserve(data.nSpectra);
    bool checked = false;
    for (auto _ : state) {
        // The constructor takes a non-const pointer, hence the const_cast. The bytes are shared by
        // all benchmarks of this shape and must stay unchanged, so the archive on them is opened
        // only for loading.
        CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(data.bytes.data())),
                      static_cast<UINT>(data.bytes.size()));
        CArchive ar(&file, CArchive::load);
        LoadAll(state, ar, data, loaded, checked, "from memory");
    }
    SetBytes(state, data);
}

// ---- through a file ----

// Puts the stored bytes into the file that the reading benchmarks read.
bool WriteTheFile(const Data& data) {
    int fd = ::open(data.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok =
        ::write(fd, data.bytes.data(), data.bytes.size()) == static_cast<ssize_t>(data.bytes.size());
    // A short write counts as a failure. close stands first in the condition so that the
    // descriptor is released even when the write failed, and so that an error it reports counts
    // too.
    return ::close(fd) == 0 && ok;
}

void BM_WriteFile(benchmark::State& state) {
    const Data& data = DataOf(state);
    for (auto _ : state)
        if (!WriteTheFile(data)) state.SkipWithError("cannot write the file");
    SetBytes(state, data);
}

void BM_StoreToFile(benchmark::State& state) {
    const Data& data = DataOf(state);
    for (auto _ : state) {
        CFile file(data.path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CArchive ar(&file, CArchive::store);
        StoreAll(ar, data);
        file.Close();
    }
    const std::string what =
        std::to_string(data.nBands) + " bands: the file holds the bytes stored in memory";
    if (!kvbench::Check(ReadWholeFile(data.path) == data.bytes, what)) state.SkipWithError(what.c_str());
    SetBytes(state, data);
}

void BM_ReadFile(benchmark::State& state) {
    const Data& data = DataOf(state);
    // Written here so that the benchmark does not depend on another one having run, for instance
    // under a filter. An error set before the loop keeps the loop from running.
    if (!WriteTheFile(data)) state.SkipWithError("cannot write the file");
    for (auto _ : state) {
        int fd = ::open(data.path.c_str(), O_RDONLY | O_CLOEXEC);
        std::unique_ptr<char[]> buf(new char[data.bytes.size()]);
        if (fd < 0 || ::read(fd, buf.get(), data.bytes.size()) != static_cast<ssize_t>(data.bytes.size()))
            state.SkipWithError("cannot read the file");
        ::close(fd);
        benchmark::DoNotOptimize(buf.get());
        benchmark::ClobberMemory();
    }
    SetBytes(state, data);
}

void BM_LoadFromFile(benchmark::State& state) {
    const Data& data = DataOf(state);
    if (!WriteTheFile(data)) state.SkipWithError("cannot write the file");
    std::vector<CObject*> loaded;
    loaded.reserve(data.nSpectra);
    bool checked = false;
    for (auto _ : state) {
        CFile file(data.path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::load);
        LoadAll(state, ar, data, loaded, checked, "from the file");
    }
    SetBytes(state, data);
}

constexpr int kShapes[] = {31, 1000};

// The count of bands becomes part of the name, as in store_in_memory/31, which main puts together
// again to look up the times.
void Shapes(benchmark::internal::Benchmark* b) {
    for (int bands : kShapes)
        b->Arg(bands);
    b->Unit(benchmark::kMillisecond);
    kvbench::MinOfRepetitions(b);
}

BENCHMARK(BM_CopyInMemory)->Name("copy_in_memory")->Apply(Shapes);
BENCHMARK(BM_MakeObjects)->Name("make_objects")->Apply(Shapes);
BENCHMARK(BM_StoreInMemory)->Name("store_in_memory")->Apply(Shapes);
BENCHMARK(BM_LoadFromMemory)->Name("load_from_memory")->Apply(Shapes);
BENCHMARK(BM_WriteFile)->Name("write_file")->Apply(Shapes);
BENCHMARK(BM_StoreToFile)->Name("store_to_file")->Apply(Shapes);
BENCHMARK(BM_ReadFile)->Name("read_file")->Apply(Shapes);
BENCHMARK(BM_LoadFromFile)->Name("load_from_file")->Apply(Shapes);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    kvbench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kvbench::PrintRatioHeader();
    for (int bands : kShapes) {
        const std::string arg = "/" + std::to_string(bands);
        // Builds the data now if a filter left out every benchmark of this shape; the ratios below
        // then print as not run.
        const Data& data = TheData(bands);
        std::printf("%d spectra of %d values, %zu bytes:\n", data.nSpectra, bands, data.bytes.size());
        kvbench::PrintRatio(reporter, "  store in memory / copy", "store_in_memory" + arg,
                            "copy_in_memory" + arg, 3);
        kvbench::PrintRatio(reporter, "  load from memory / copy", "load_from_memory" + arg,
                            "copy_in_memory" + arg, 3);
        kvbench::PrintRatio(reporter, "  (make objects / copy)", "make_objects" + arg, "copy_in_memory" + arg,
                            0);
        kvbench::PrintRatio(reporter, "  store to a file / write()", "store_to_file" + arg,
                            "write_file" + arg, 3);
        kvbench::PrintRatio(reporter, "  load from a file / read()", "load_from_file" + arg,
                            "read_file" + arg, 3);
        ::unlink(data.path.c_str());
    }
    benchmark::Shutdown();
    return kvbench::PrintChecks();
}
