// Importing a large neutral file: a generated model of rows of quadrilateral faces (the rows are
// flat plates, every ten rows bound a cavity, neighbouring rows meet in line junctions and every
// plate meets its cavity in an area junction), at three sizes up to about 100,000 nodes and
// 50,000 faces. Each import is timed against reading the same file's bytes, as `cat` would, in
// the same run; the ratios are printed at the end. The import's time per face should stay flat
// as the model grows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>

#include "core/SystemContext.h"
#include "import/ImportMessage.h"
#include "import/ModelData.h"
#include "platform/base/Path.h"

namespace {

constexpr int kFacesPerRow = 50;
constexpr int kRowsPerCavity = 10;
constexpr long kMinFaces = 12500;
constexpr long kMaxFaces = 50000;

std::string Generate(long nFaces) {
    const int nRows = static_cast<int>(nFaces / kFacesPerRow);
    const int nRowNodes = kFacesPerRow + 1;
    std::string s;
    char line[256];
    auto add = [&s](const char* text) {
        s += text;
        s += "\r\n";
    };
    auto addf = [&](const char* format, auto... args) {
        std::snprintf(line, sizeof line, format, args...);
        add(line);
    };
    add("#@ Generated model for the import benchmark");
    add("NEUTRAL_FILE_REVISION\t3");
    add("AUTOSEA_VERSION\t2.6.0");
    add("THIRD_OCTAVE_FREQUENCY_DOMAIN\t{\r\n\tSTART_FREQ\t100\r\n\tEND_FREQ\t10000\r\n}");
    add("OPTIONS\t{\r\n\tSYMMETRIC_PBE\tktrue\r\n\tSHELL_EXTEN\tktrue\r\n\tSHELL_SHEAR\tktrue\r\n\tSHELL_FLEX\tktrue\r\n\tACOUSTIC\tktrue\r\n}");
    // Each row of faces has its own two rows of nodes: 2 (W + 1) nodes per W faces.
    add("NODES\t{");
    auto nodeId = [nRowNodes](int row, int edge, int i) { return (2 * row + edge) * nRowNodes + i + 1; };
    for (int r = 0; r < nRows; r++)
        for (int edge = 0; edge < 2; edge++)
            for (int i = 0; i < nRowNodes; i++)
                addf("\tNODE\t{\r\n\t\tNODE_ID\t%d\r\n\t\tPOSITION\t( %g, %g, %g )\r\n\t}", nodeId(r, edge, i), i * 0.1,
                     r * 0.1 + edge * 0.1, (r / kRowsPerCavity) * 1.0);
    add("}");
    for (int k = 0; k < 10; k++) {
        addf("SPECTRUM\t\"Power %d\"\t{", k);
        add("\tSPECTRUM_TYPE\t1\r\n\tSPECTRUM_FORM\t0\r\n\tDIMENSIONS\t( 1,1,1 )");
        add("\tTHIRD_OCTAVE_FREQUENCY_DOMAIN\t{\r\n\t\tSTART_FREQ\t100\r\n\t\tEND_FREQ\t10000\r\n\t}");
        for (int b = 0; b < 21; b++) addf("\t%g", 0.001 * (b + 1));
        add("}");
    }
    add("FLUID\t\"Air\"\t{\r\n\tC0\t343\r\n\tDENSITY\t1.21\r\n\tKINEMATIC_VISCOSITY\t1.5e-05\r\n}");
    add("ISOTROPIC_SOLID\t\"Steel\"\t{\r\n\tDENSITY\t7800\r\n\tTENSILEMOD\t2.1e+11\r\n\tSHEARMOD\t8.1e+10\r\n}");
    add("UNIFORM_PLATEXSECTION\t\"Steel 2mm\"\t{\r\n\tMATERIAL\t\"Steel\"\r\n\tTHICKNESS\t0.002\r\n}");
    for (int r = 0; r < nRows; r++)
        for (int i = 0; i < kFacesPerRow; i++) {
            addf("FACE\t%d\t{", r * kFacesPerRow + i + 1);
            addf("\tFLAT_PLATE\r\n\tNODES_LIST\t{\r\n\t\t%d\r\n\t\t%d\r\n\t\t%d\r\n\t\t%d\r\n\t}", nodeId(r, 0, i),
                 nodeId(r, 0, i + 1), nodeId(r, 1, i + 1), nodeId(r, 1, i));
            add("}");
        }
    for (int r = 0; r < nRows; r++) {
        addf("FLAT_PLATE\t\"PLATE_%d\"\t{\r\n\tXSECTION\t\"Steel 2mm\"", r);
        for (int i = 0; i < kFacesPerRow; i++) addf("\tFACE\t%d", r * kFacesPerRow + i + 1);
        add("}");
    }
    for (int c = 0; c * kRowsPerCavity < nRows; c++) {
        addf("CAVITY\t\"ROOM_%d\"\t{\r\n\tFLUID\t\"Air\"\r\n\tSHELLS_LIST\t{", c);
        for (int r = c * kRowsPerCavity; r < nRows && r < (c + 1) * kRowsPerCavity; r++) addf("\t\t\"PLATE_%d\"", r);
        add("\t}\r\n}");
    }
    for (int r = 0; r + 1 < nRows; r++) {
        addf("MULTIPORT_LINE_JUNCTION\t\"EDGE_%d\"\t{\r\n\tNODES_LIST\t{", r);
        for (int i = 0; i < nRowNodes; i++) addf("\t\t%d", nodeId(r, 1, i));
        add("\t}\r\n}");
    }
    for (int r = 0; r < nRows; r++) addf("MULTIPORT_AREA_JUNCTION\t\"AREA_%d\"\t{\r\n\tSHELL\t\"PLATE_%d\"\r\n}", r, r);
    for (int r = 0; r < nRows; r++) {
        addf("SHELL_LINE_CONNECTION\t\"L%d\"\t{\r\n\tSHELL\t\"PLATE_%d\"", r, r);
        if (r > 0) addf("\tCONNECTED_TO\t\"EDGE_%d\"", r - 1);
        if (r + 1 < nRows) addf("\tCONNECTED_TO\t\"EDGE_%d\"", r);
        add("}");
        addf("SHELL_AREA_CONNECTION\t\"A%d\"\t{\r\n\tSHELL\t\"PLATE_%d\"\r\n\tCONNECTED_TO\t\"AREA_%d\"\r\n}", r, r, r);
    }
    for (int c = 0; c * kRowsPerCavity < nRows; c++) {
        addf("CAVITY_AREA_CONNECTION\t\"C%d\"\t{\r\n\tCAVITY\t\"ROOM_%d\"", c, c);
        for (int r = c * kRowsPerCavity; r < nRows && r < (c + 1) * kRowsPerCavity; r++) addf("\tCONNECTED_TO\t\"AREA_%d\"", r);
        add("}");
    }
    add("END_OF_FILE");
    return s;
}

// The generated file of each size, written once.
const std::string& ModelFile(long nFaces) {
    static std::map<long, std::string> files;
    auto it = files.find(nFaces);
    if (it != files.end()) return it->second;
    std::string path = PathJoin(GetPrivateTempFolder(), ("bench_" + std::to_string(nFaces) + ".ntf").c_str()).str();
    std::string text = Generate(nFaces);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return files[nFaces] = path;
}

void BM_ReadBytes(benchmark::State& state) {
    const std::string& path = ModelFile(state.range(0));
    std::string data;
    for (auto _ : state) {
        data.clear();
        int fd = ::open(path.c_str(), O_RDONLY);
        char buffer[65536];
        ssize_t n;
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_Import(benchmark::State& state) {
    const std::string& path = ModelFile(state.range(0));
    // Messages of the import go to stderr.
    struct CStderrContext : ISystemContext {
        void ShowMessage(UINT, const CString& text) override { std::fprintf(stderr, "%s\n", text.GetString()); }
    };
    static CStderrContext context;
    SetSystemContext(&context);
    for (auto _ : state) {
        auto* pModel = new CModelData;
        if (!pModel->ReadModelFile(path.c_str())) state.SkipWithError("the import failed");
        pModel->ExternalRelease();
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ReadBytes)->Name("read_bytes")->Arg(kMinFaces)->Arg(2 * kMinFaces)->Arg(kMaxFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)
    ->Name("import")
    ->Arg(kMinFaces)
    ->Arg(2 * kMinFaces)
    ->Arg(kMaxFaces)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) times[run.run_name.str()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%8s  %8s  %12s  %12s  %14s\n", "faces", "nodes", "read [ms]", "import [ms]", "import / read");
    for (long n = kMinFaces; n <= kMaxFaces; n *= 2) {
        const std::string size = "/" + std::to_string(n);
        auto read = reporter.times.find("read_bytes" + size), import = reporter.times.find("import" + size);
        if (read == reporter.times.end() || import == reporter.times.end() || read->second <= 0) continue;
        std::printf("%8ld  %8ld  %12.2f  %12.2f  %14.1f\n", n, 2 * n / kFacesPerRow * (kFacesPerRow + 1), read->second,
                    import->second, import->second / read->second);
    }
    benchmark::Shutdown();
    return 0;
}
