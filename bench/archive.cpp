// Projects are saved and loaded through the archive: about 10^6 spectrum values, as 32,258
// spectra of 31 bands (a name, a number, a reference to the spectrum before, the values, all
// non-zero), stored and loaded in memory (a memory file, as documents are saved) and through a
// file on disk. Each is timed against the raw write or read of the same bytes in the same run:
// one copy into new memory, one write() or read() of the whole file. The checks: what is
// loaded equals what was stored, the memory and the file hold the same bytes, and those bytes
// are the archive format's (their checksum is fixed below).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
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

constexpr int kSpectra = 32258;
constexpr int kBands = 31;
// FNV-1a of the archive of the data below; changes only when the data or the format changes.
constexpr std::uint64_t kExpectedChecksum = 0xda867a8d47b43356;

class CBenchSpectrum : public CObject {
    DECLARE_SERIAL(CBenchSpectrum)
public:
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring()) {
            ar << m_name << m_id;
            ar.WriteObject(m_prev);
        } else {
            ar >> m_name >> m_id;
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
    std::vector<std::unique_ptr<CBenchSpectrum>> spectra;
    std::string bytes; // the archive of the spectra, made once
    std::string path;  // a file that holds those bytes
};

const Data& TheData();

std::vector<std::unique_ptr<CBenchSpectrum>> MakeSpectra() {
    std::vector<std::unique_ptr<CBenchSpectrum>> spectra(kSpectra);
    for (int i = 0; i < kSpectra; ++i) {
        auto p = std::make_unique<CBenchSpectrum>();
        p->m_name.Format("Plate %d bending", i);
        p->m_id = i;
        p->m_prev = i ? spectra[i - 1].get() : nullptr;
        p->m_values.SetSize(kBands);
        for (int b = 0; b < kBands; ++b)
            p->m_values[b] = (1 + (i * kBands + b) % 9973) * 0.001 + b; // exact in every build
        spectra[i] = std::move(p);
    }
    return spectra;
}

void StoreAll(CArchive& ar, const std::vector<std::unique_ptr<CBenchSpectrum>>& spectra) {
    for (const auto& p : spectra)
        ar.WriteObject(p.get());
    ar.Close();
}

std::uint64_t Checksum(const void* p, std::size_t n) {
    std::uint64_t h = 1469598103934665603ull;
    for (const unsigned char* b = static_cast<const unsigned char*>(p); n--; ++b)
        h = (h ^ *b) * 1099511628211ull;
    return h;
}

std::string ReadWholeFile(const std::string& path) {
    std::string s;
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return s;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return s;
}

const Data& TheData() {
    static const Data data = [] {
        Data d;
        d.spectra = MakeSpectra();
        CMemFile file(64 * 1024);
        {
            CArchive ar(&file, CArchive::store);
            StoreAll(ar, d.spectra);
        }
        d.bytes.assign(reinterpret_cast<const char*>(file.GetData()), static_cast<std::size_t>(file.GetLength()));
        d.path = PathJoin(GetPrivateTempFolder(), "bench_archive.bin").str();
        return d;
    }();
    return data;
}

// True when the loaded spectra equal the stored ones, references included.
bool SameSpectra(const std::vector<CObject*>& loaded) {
    const auto& stored = TheData().spectra;
    if (loaded.size() != stored.size()) return false;
    for (std::size_t i = 0; i < loaded.size(); ++i) {
        auto* p = dynamic_cast<CBenchSpectrum*>(loaded[i]);
        const CBenchSpectrum& s = *stored[i];
        if (!p || p->m_name != s.m_name || p->m_id != s.m_id || p->m_values.GetSize() != kBands) return false;
        if (p->m_prev != (i ? loaded[i - 1] : nullptr)) return false;
        if (std::memcmp(p->m_values.GetData(), s.m_values.GetData(), kBands * sizeof(double)) != 0) return false;
    }
    return true;
}

void DeleteAll(std::vector<CObject*>& loaded) {
    for (CObject* p : loaded)
        delete p;
    loaded.clear();
}

// ---- in memory ----

void BM_CopyInMemory(benchmark::State& state) {
    const std::string& bytes = TheData().bytes;
    for (auto _ : state) {
        std::unique_ptr<char[]> copy(new char[bytes.size()]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_StoreInMemory(benchmark::State& state) {
    const Data& data = TheData();
    bool checked = false;
    for (auto _ : state) {
        CMemFile file(64 * 1024);
        CArchive ar(&file, CArchive::store);
        StoreAll(ar, data.spectra);
        benchmark::DoNotOptimize(file.GetData());
        if (!checked) {
            checked = true;
            const bool same = file.GetLength() == data.bytes.size() &&
                              std::memcmp(file.GetData(), data.bytes.data(), data.bytes.size()) == 0;
            if (!kvbench::Check(same, "storing again gives the same bytes")) state.SkipWithError("bytes differ");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.bytes.size()));
}

void BM_LoadFromMemory(benchmark::State& state) {
    const Data& data = TheData();
    std::vector<CObject*> loaded;
    loaded.reserve(kSpectra);
    bool checked = false;
    for (auto _ : state) {
        CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(data.bytes.data())),
                      static_cast<UINT>(data.bytes.size()));
        CArchive ar(&file, CArchive::load);
        for (int i = 0; i < kSpectra; ++i)
            loaded.push_back(ar.ReadObject(nullptr));
        state.PauseTiming();
        if (!checked) {
            checked = true;
            if (!kvbench::Check(SameSpectra(loaded) && ar.IsBufferEmpty(), "loading from memory gives what was stored"))
                state.SkipWithError("loaded spectra differ");
        }
        DeleteAll(loaded);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.bytes.size()));
}

// ---- through a file ----

void BM_WriteFile(benchmark::State& state) {
    const Data& data = TheData();
    for (auto _ : state) {
        int fd = ::open(data.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0 || ::write(fd, data.bytes.data(), data.bytes.size()) != static_cast<ssize_t>(data.bytes.size()))
            state.SkipWithError("cannot write the file");
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.bytes.size()));
}

void BM_StoreToFile(benchmark::State& state) {
    const Data& data = TheData();
    for (auto _ : state) {
        CFile file(data.path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive);
        CArchive ar(&file, CArchive::store);
        StoreAll(ar, data.spectra);
        file.Close();
    }
    if (!kvbench::Check(ReadWholeFile(data.path) == data.bytes, "the file holds the bytes stored in memory"))
        state.SkipWithError("the file differs");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.bytes.size()));
}

// Puts the stored bytes into the file that the reading benchmarks read.
bool WriteTheFile() {
    const Data& data = TheData();
    int fd = ::open(data.path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const bool ok = ::write(fd, data.bytes.data(), data.bytes.size()) == static_cast<ssize_t>(data.bytes.size());
    return ::close(fd) == 0 && ok;
}

void BM_ReadFile(benchmark::State& state) {
    const Data& data = TheData();
    if (!WriteTheFile()) state.SkipWithError("cannot write the file");
    for (auto _ : state) {
        int fd = ::open(data.path.c_str(), O_RDONLY | O_CLOEXEC);
        std::unique_ptr<char[]> buf(new char[data.bytes.size()]);
        if (fd < 0 || ::read(fd, buf.get(), data.bytes.size()) != static_cast<ssize_t>(data.bytes.size()))
            state.SkipWithError("cannot read the file");
        ::close(fd);
        benchmark::DoNotOptimize(buf.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.bytes.size()));
}

void BM_LoadFromFile(benchmark::State& state) {
    const Data& data = TheData();
    if (!WriteTheFile()) state.SkipWithError("cannot write the file");
    std::vector<CObject*> loaded;
    loaded.reserve(kSpectra);
    bool checked = false;
    for (auto _ : state) {
        CFile file(data.path.c_str(), CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::load);
        for (int i = 0; i < kSpectra; ++i)
            loaded.push_back(ar.ReadObject(nullptr));
        state.PauseTiming();
        if (!checked) {
            checked = true;
            if (!kvbench::Check(SameSpectra(loaded) && ar.IsBufferEmpty(), "loading from the file gives what was stored"))
                state.SkipWithError("loaded spectra differ");
        }
        DeleteAll(loaded);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.bytes.size()));
}

BENCHMARK(BM_CopyInMemory)->Name("copy_in_memory")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreInMemory)->Name("store_in_memory")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromMemory)->Name("load_from_memory")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteFile)->Name("write_file")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreToFile)->Name("store_to_file")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile)->Name("read_file")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFromFile)->Name("load_from_file")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const Data& data = TheData();
    const std::uint64_t sum = Checksum(data.bytes.data(), data.bytes.size());
    std::printf("%d spectra of %d values: %zu bytes, checksum %016llx\n", kSpectra, kBands, data.bytes.size(),
                static_cast<unsigned long long>(sum));
    kvbench::Check(sum == kExpectedChecksum, "the archive's bytes are the format's (checksum)");
    kvbench::Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    kvbench::PrintRatioHeader();
    kvbench::PrintRatio(reporter, "store in memory / copy", "store_in_memory", "copy_in_memory", 3);
    kvbench::PrintRatio(reporter, "load from memory / copy", "load_from_memory", "copy_in_memory", 3);
    kvbench::PrintRatio(reporter, "store to a file / write()", "store_to_file", "write_file", 3);
    kvbench::PrintRatio(reporter, "load from a file / read()", "load_from_file", "read_file", 3);
    ::unlink(data.path.c_str());
    benchmark::Shutdown();
    return kvbench::PrintChecks();
}
