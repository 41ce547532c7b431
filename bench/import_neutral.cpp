// Importing a large neutral file: a generated model of rows of quadrilateral faces (the rows are
// flat plates, every ten rows bound a cavity, neighbouring rows meet in line junctions and every
// plate meets its cavity in an area junction), at 5,000, 50,000 and 500,000 faces (about 1, 11
// and 113 MB). Each import (from making the document to the end of its reading) is timed in the
// same run beside two yardsticks: reading the same
// file's bytes from the page cache into memory (the file is read once before either is timed),
// and the cost that every reader of the file must pay, one pass over the bytes already in memory
// that splits them into lines and tokens and converts every number with std::from_chars into one
// preallocated array. Closing the imported document (its destruction) is timed apart and printed
// beside the import. The ratios of each size are printed at the end (the fastest of five
// repetitions: the machine may be busy), and the peak resident memory of the largest legacy import, made in a
// process of its own, against the file's size. The import's time per face should stay flat as the model grows. The imported model is
// checked against the generator's own record of what it wrote: a dump of every node (id and
// position as the C library reads the written text), face (id and nodes), plate (cross section
// and faces), cavity (fluid and faces), junction (connected subsystems in order) and stored line,
// and a digest of its element sets' stored bytes against the digest the earlier reader gave.
#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>
#include <unistd.h>

#include "core/StringList.h"
#include "core/SubsystemTable.h"
#include "core/SystemContext.h"
#include "import/ImportMessage.h"
#include "import/ModelData.h"
#include "import/ModelFace.h"
#include "import/ModelJunction.h"
#include "import/ModelNode.h"
#include "import/ModelSubsystem.h"
#include "model/HSEAFace.h"
#include "model/HSEAJunction.h"
#include "model/HSEANeutralFile.h"
#include "model/HSEANode.h"
#include "model/HSEAShell.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Path.h"

namespace {

constexpr int kFacesPerRow = 50;
constexpr int kRowsPerCavity = 10;
constexpr long kSizes[] = {5000, 50000, 500000};

// The dump of a node, a face and a subsystem, shared by the generator's record and the model.
void DumpNode(std::string& out, int id, double x, double y, double z) {
    char text[128];
    std::snprintf(text, sizeof text, "node %d %a %a %a\n", id, x, y, z);
    out += text;
}
void DumpIds(std::string& out, const char* what, const std::string& name, const std::vector<int>& ids) {
    out += what;
    out += " " + name;
    for (int id : ids) out += " " + std::to_string(id);
    out += "\n";
}

std::string Generate(long nFaces, std::string& expected) {
    std::string nodes, faces, subsystems, junctions;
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
            for (int i = 0; i < nRowNodes; i++) {
                char xyz[3][32];
                std::snprintf(xyz[0], sizeof xyz[0], "%g", i * 0.1);
                std::snprintf(xyz[1], sizeof xyz[1], "%g", r * 0.1 + edge * 0.1);
                std::snprintf(xyz[2], sizeof xyz[2], "%g", (r / kRowsPerCavity) * 1.0);
                addf("\tNODE\t{\r\n\t\tNODE_ID\t%d\r\n\t\tPOSITION\t( %s, %s, %s )\r\n\t}", nodeId(r, edge, i), xyz[0],
                     xyz[1], xyz[2]);
                DumpNode(nodes, nodeId(r, edge, i), std::strtod(xyz[0], nullptr), std::strtod(xyz[1], nullptr),
                         std::strtod(xyz[2], nullptr));
            }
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
            DumpIds(faces, "face", std::to_string(r * kFacesPerRow + i + 1) + " shape 1",
                    {nodeId(r, 0, i), nodeId(r, 0, i + 1), nodeId(r, 1, i + 1), nodeId(r, 1, i)});
        }
    for (int r = 0; r < nRows; r++) {
        addf("FLAT_PLATE\t\"PLATE_%d\"\t{\r\n\tXSECTION\t\"Steel 2mm\"", r);
        std::vector<int> ids;
        for (int i = 0; i < kFacesPerRow; i++) {
            addf("\tFACE\t%d", r * kFacesPerRow + i + 1);
            ids.push_back(r * kFacesPerRow + i + 1);
        }
        add("}");
        DumpIds(subsystems, "shell", "PLATE_" + std::to_string(r) + " Steel 2mm", ids);
    }
    for (int c = 0; c * kRowsPerCavity < nRows; c++) {
        addf("CAVITY\t\"ROOM_%d\"\t{\r\n\tFLUID\t\"Air\"\r\n\tSHELLS_LIST\t{", c);
        std::vector<int> ids;
        for (int r = c * kRowsPerCavity; r < nRows && r < (c + 1) * kRowsPerCavity; r++) {
            addf("\t\t\"PLATE_%d\"", r);
            ids.push_back(r * kFacesPerRow + 1);  // a shell stands for its first face
        }
        add("\t}\r\n}");
        DumpIds(subsystems, "cavity", "ROOM_" + std::to_string(c) + " Air", ids);
    }
    // Junctions, in the order of their blocks, with the subsystems the connection blocks name.
    for (int r = 0; r + 1 < nRows; r++)
        junctions += "junction EDGE_" + std::to_string(r) + " PLATE_" + std::to_string(r) + " PLATE_" + std::to_string(r + 1) + "\n";
    for (int r = 0; r < nRows; r++)
        junctions += "junction AREA_" + std::to_string(r) + " PLATE_" + std::to_string(r) + " ROOM_" +
                     std::to_string(r / kRowsPerCavity) + "\n";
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
    std::size_t nLines = 0;
    for (char ch : s) nLines += ch == '\n';
    expected = nodes + faces + subsystems + junctions + "lines " + std::to_string(nLines) + "\n";
    return s;
}

// The same dump of an imported model, and its stored lines joined as the file had them.
std::string Dump(CModelData& model, std::string& lines) {
    std::string out;
    CModelNodeSet* pNodes = model.GetNodeSet(FALSE);
    for (int i = 0; pNodes && i < pNodes->GetNodeCount(); i++) {
        const CModelNode* pNode = pNodes->GetNode(i);
        DumpNode(out, pNode->GetID(), pNode->GetPosition().x, pNode->GetPosition().y, pNode->GetPosition().z);
    }
    CModelSubsystemSet* pSubsystems = model.GetSubsystemSet(FALSE);
    for (int i = 0; pSubsystems && i < pSubsystems->GetFaceCount(); i++) {
        const CModelFace* pFace = pSubsystems->GetFace(i);
        DumpIds(out, "face", std::to_string(pFace->GetID()) + " shape " + std::to_string(pFace->GetShape()), pFace->GetNodeIDs());
    }
    for (int i = 0; pSubsystems && i < pSubsystems->GetChildCount(); i++) {
        CMElement* pChild = pSubsystems->GetChild(i);
        if (pChild->IsKindOf(RUNTIME_CLASS(CModelShell))) {
            auto* pShell = static_cast<CModelShell*>(pChild);
            DumpIds(out, "shell", std::string(pShell->GetName().GetString()) + " " + pShell->GetXSectionName().GetString(),
                    pShell->GetFaceIDs());
        } else if (pChild->IsKindOf(RUNTIME_CLASS(CModelCavity))) {
            auto* pCavity = static_cast<CModelCavity*>(pChild);
            DumpIds(out, "cavity", std::string(pCavity->GetName().GetString()) + " " + pCavity->GetFluidName().GetString(),
                    pCavity->GetFaceIDs());
        }
    }
    CModelJunctionSet* pJunctions = model.GetJunctionSet(FALSE);
    for (int i = 0; pJunctions && i < pJunctions->GetChildCount(); i++) {
        auto* pJunction = static_cast<CModelJunction*>(pJunctions->GetChild(i));
        out += std::string("junction ") + pJunction->GetName().GetString();
        const CHSEASubsystemTable& table = pJunction->GetConnectedSubsystems();
        for (int k = 0; k < table.GetCount(); k++) out += std::string(" ") + table.GetName(k).GetString();
        out += "\n";
    }
    const CHSEAStringList& stored = model.GetNeutralLines();
    out += "lines " + std::to_string(stored.GetCount()) + "\n";
    lines.clear();
    for (int i = 0; i < stored.GetCount(); i++) {
        lines += stored.GetLineView(i);
        lines += "\r\n";
    }
    return out;
}

// A digest (64-bit FNV-1a) of the model's bytes: its element sets as the project file stores
// them (the model's own header, which holds the file's path, is left out). The legacy document
// is digested the same way.
template <class TDocument>
std::string ModelDigest(TDocument& model) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        for (int i = 0; i < model.GetChildCount(); i++) ar.WriteObject(model.GetChild(i));
        ar.Close();
    }
    std::uint64_t h = 14695981039346656037ull;
    const BYTE* p = file.GetData();
    for (ULONGLONG i = 0; i < file.GetLength(); i++) h = (h ^ p[i]) * 1099511628211ull;
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// The numbers the import stored, as the generator writes them: the revision and the two
// frequencies of the header, the fluid's, the solid's and the cross section's seven values, ten
// spectra of 28 numbers, a node's identifier and position, a face's identifier and its four nodes
// with the plate's reference to it, and the 51 nodes of each line junction.
std::map<std::string, std::size_t> g_storedNumbers;
// The fastest closing (the imported document's destruction) of each import, in ms: timed apart
// from the import and printed beside it.
std::map<std::string, double> g_closeMs;
// Releases the document outside the import's timing, and keeps the fastest closing.
void CloseOutsideTiming(benchmark::State& state, const std::string& key, CCmdTarget* pDocument) {
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    pDocument->ExternalRelease();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto [it, bNew] = g_closeMs.emplace(key, ms);
    if (!bNew && ms < it->second) it->second = ms;
    state.ResumeTiming();
}

std::size_t StoredNumbers(CModelData& model) {
    std::size_t n = 3 + 7 + 10 * 28;
    if (CModelNodeSet* pNodes = model.GetNodeSet(FALSE)) n += 4 * static_cast<std::size_t>(pNodes->GetNodeCount());
    if (CModelSubsystemSet* pSubsystems = model.GetSubsystemSet(FALSE))
        for (int i = 0; i < pSubsystems->GetFaceCount(); i++) n += 2 + pSubsystems->GetFace(i)->GetNodeIDs().size();
    CModelJunctionSet* pJunctions = model.GetJunctionSet(FALSE);
    for (int i = 0; pJunctions && i < pJunctions->GetChildCount(); i++) {
        auto* pJunction = static_cast<CModelJunction*>(pJunctions->GetChild(i));
        if (std::string_view(pJunction->GetName().GetString()).starts_with("EDGE_")) n += kFacesPerRow + 1;
    }
    return n;
}

// The digests of the models that the earlier, line-by-line reader made of these files: the
// import must give the same bytes.
const std::map<long, std::string> kExpectedDigests = {
    {5000, "30996722c4a4459c"}, {50000, "27bf0d9c880f786b"}, {500000, "51d6b60153c50257"}};

// The generator's record of each size, and the file text.
std::map<long, std::string> g_expected;
std::map<long, std::string> g_text;
std::map<long, std::string> g_checks;
std::map<long, std::string> g_digests;

// The generated file of each size, written once.
const std::string& ModelFile(long nFaces) {
    static std::map<long, std::string> files;
    auto it = files.find(nFaces);
    if (it != files.end()) return it->second;
    std::string path = PathJoin(GetPrivateTempFolder(), ("bench_" + std::to_string(nFaces) + ".ntf").c_str()).str();
    std::string text = Generate(nFaces, g_expected[nFaces]);
    g_text[nFaces] = text;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return files[nFaces] = path;
}

// Reads the whole file into data, which is resized to the file's size; the bytes read.
std::size_t ReadWhole(const std::string& path, std::string& data) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size >= 0) data.resize(static_cast<std::size_t>(st.st_size));
    std::size_t nDone = 0;
    ssize_t n;
    while (nDone < data.size() && (n = ::read(fd, data.data() + nDone, data.size() - nDone)) > 0)
        nDone += static_cast<std::size_t>(n);
    ::close(fd);
    return nDone;
}

// The baseline: the file's bytes copied from the page cache into memory, as fast as memory
// goes. The file is read once before the timing, which puts its bytes in the page cache and
// makes the pages of the buffer that every timed read refills: the baseline is the speed of
// memory, not of the disk nor of the kernel handing out new pages. (The import's own
// allocations, its buffer for the file's text included, are part of the import's cost.)
void BM_ReadBytes(benchmark::State& state) {
    const std::string& path = ModelFile(state.range(0));
    std::string data;
    if (ReadWhole(path, data) != data.size() || data != g_text[state.range(0)])
        state.SkipWithError("the file does not hold the generated text");
    for (auto _ : state) {
        if (ReadWhole(path, data) != data.size()) state.SkipWithError("cannot read the file");
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

// ---- the baseline: splitting the text into its fields and converting its numbers ------------------
// One pass over the bytes in memory as both grammars split them: lines end at LF (a CR before it
// is a blank), blanks and tabs separate tokens, "{", "}", "(", ")" and "," are tokens of their
// own, a quoted text runs to its closing quote (or its line's end), and a "#" that begins a token
// makes the rest of the line a comment. Every token that begins like a number and reads whole
// with std::from_chars is a number, written to the next place of values (preallocated by the
// caller, one place per two bytes at most); the count of numbers.
std::size_t SplitAndConvert(std::string_view text, double* values) {
    const char* p = text.data();
    const char* const end = p + text.size();
    double* out = values;
    while (p < end) {
        const char c = *p;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++p;
            continue;
        }
        if (c == '{' || c == '}' || c == '(' || c == ')' || c == ',') {
            ++p;
            continue;
        }
        if (c == '#') {
            while (p < end && *p != '\n') ++p;
            continue;
        }
        if (c == '"' || c == '\'') {
            ++p;
            while (p < end && *p != c && *p != '\n') ++p;
            if (p < end && *p == c) ++p;
            continue;
        }
        const char* const first = p;
        while (p < end) {
            const char t = *p;
            if (t == ' ' || t == '\t' || t == '\r' || t == '\n' || t == '{' || t == '}' || t == '(' || t == ')' ||
                t == ',' || t == '"' || t == '\'')
                break;
            ++p;
        }
        const char* from = first;
        if (*from == '+') ++from;
        if ((*from >= '0' && *from <= '9') || *from == '-' || *from == '.') {
            const auto res = std::from_chars(from, p, *out);
            if (res.ec == std::errc() && res.ptr == p) ++out;
        }
    }
    return static_cast<std::size_t>(out - values);
}

// The numbers of each file that the baseline read (checked against what the import stored).
std::map<std::string, std::size_t> g_baselineNumbers;

void RunBaseline(benchmark::State& state, const std::string& key, const std::string& text) {
    std::vector<double> values(text.size() / 2 + 1);
    std::size_t n = 0;
    for (auto _ : state) {
        n = SplitAndConvert(text, values.data());
        benchmark::DoNotOptimize(values.data());
        benchmark::ClobberMemory();
    }
    g_baselineNumbers[key] = n;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_Baseline(benchmark::State& state) {
    ModelFile(state.range(0));
    RunBaseline(state, "neutral/" + std::to_string(state.range(0)), g_text[state.range(0)]);
}

void BM_Import(benchmark::State& state) {
    const std::string& path = ModelFile(state.range(0));
    // Messages of the import go to stderr.
    struct CStderrContext : ISystemContext {
        void ShowMessage(UINT, const CString& text) override { std::fprintf(stderr, "%s\n", text.GetString()); }
    };
    static CStderrContext context;
    SetSystemContext(&context);
    {
        std::string data;
        ReadWhole(path, data);  // in the page cache, as for the baseline
    }
    const std::string key = "neutral/" + std::to_string(state.range(0));
    for (auto _ : state) {
        auto* pModel = new CModelData;
        if (!pModel->ReadModelFile(path.c_str())) state.SkipWithError("the import failed");
        CloseOutsideTiming(state, key, pModel);
    }
    state.SetComplexityN(state.range(0));
    // The check, outside the timing.
    auto* pModel = new CModelData;
    std::string check = "the import failed";
    if (pModel->ReadModelFile(path.c_str())) {
        std::string lines;
        const bool bModel = Dump(*pModel, lines) == g_expected[state.range(0)];
        const bool bLines = lines == g_text[state.range(0)];
        g_digests[state.range(0)] = ModelDigest(*pModel);
        g_storedNumbers["neutral/" + std::to_string(state.range(0))] = StoredNumbers(*pModel);
        const bool bBytes = g_digests[state.range(0)] == kExpectedDigests.at(state.range(0));
        check = !bModel  ? "model DIFFERS from the generator's record"
                : !bLines ? "stored lines DIFFER"
                : !bBytes ? "model bytes DIFFER from the earlier reader's"
                          : "model and stored lines equal the generator's record, model bytes the earlier reader's";
    }
    pModel->ExternalRelease();
    g_checks[state.range(0)] = check;
    if (check.find("equal") == std::string::npos) state.SkipWithError(check.c_str());
}

BENCHMARK(BM_Baseline)->Name("baseline")->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBytes)->Name("read_bytes")->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Import)->Name("import")->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Repetitions(5)->Unit(benchmark::kMillisecond);

// ---- the legacy reader: a 2.1 file of the same grid ------------------------------------------
// Nodes, a fluid, a material and a plate cross section, one face record and one flat plate in
// face form per quadrilateral, and a line junction between neighbours in a row with its two
// shell line connections. The record lists every face (id and nodes), plate (face id and cross
// section) and junction (its ports in order).
std::map<long, std::string> g_legacyText, g_legacyExpected, g_legacyChecks, g_legacyDigests;

// The digests of the documents that the line-by-line reader made of these files.
const std::map<long, std::string> kExpectedLegacyDigests = {
    {5000, "eaf87964fb7c9949"}, {50000, "db94f5722768fa7c"}, {500000, "111347076f2a6458"}};

std::string GenerateLegacy(long nFaces, std::string& expected) {
    const int nRows = static_cast<int>(nFaces / kFacesPerRow);
    const int nRowNodes = kFacesPerRow + 1;
    std::string s = "NEUTRAL_FILE_REVISION\t2\nAUTOSEA_VERSION \"2.1\"\n"
                    "THIRD_OCTAVE_FREQUENCY_DOMAIN\t\t{\nSTART_FREQ\t100\nEND_FREQ\t10000\n}\nOPTIONS\n\t{\n";
    for (const char* k : {"SYMMETRIC_PBE", "OVERRIDE_WAVEFIELDS", "BEAM_FLEXXX", "BEAM_FLEXYY", "BEAM_EXTEN",
                          "BEAM_TORS", "SHELL_EXTEN", "SHELL_SHEAR", "SHELL_FLEX", "ACOUSTIC"})
        s += std::string(k) + "\tktrue\n";
    s += "}\n\nNODES\t{\n";
    char line[512];
    for (int r = 0; r <= nRows; ++r)
        for (int c = 0; c < nRowNodes; ++c) {
            std::snprintf(line, sizeof line, "NODE { NODE_ID %d NODE_NAME n POSITION ( %d , %d , 0 ) }\n",
                          r * nRowNodes + c + 1, c, r);
            s += line;
        }
    s += "}\nFLUID \"Air\" { C0 343 DENSITY 1.21 KINEMATIC_VISCOSITY 1.5e-5 }\n"
         "ISOTROPIC_SOLID \"Steel\" { DENSITY 7800 TENSILEMOD1 2e11 SHEARMOD12 8e10 }\n"
         "UNIFORM_PLATEXSECTION \"X\" { MATERIAL Steel THICKNESS 0.002 }\n# Isolators\n";
    std::string faces, plates, junctions;
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c < kFacesPerRow; ++c) {
            const int f = r * kFacesPerRow + c + 1;
            const int a = r * nRowNodes + c + 1, b = a + 1, d = a + nRowNodes, e = d + 1;
            std::snprintf(line, sizeof line,
                          "# Face %d\nFACE %d { FLAT_PLATE { NODES_LIST { %d %d %d %d } } POSITIVE_FACE { TRIM \"\" "
                          "COVERAGE 0 } NEGATIVE_FACE { TRIM \"\" COVERAGE 0 } }\n",
                          f, f, a, b, e, d);
            s += line;
            DumpIds(faces, "face", std::to_string(f), {a, b, e, d});
            std::snprintf(line, sizeof line, "plate P%d %d X\n", f, f);
            plates += line;
        }
    for (int f = 1; f <= nRows * kFacesPerRow; ++f) {
        std::snprintf(line, sizeof line,
                      "FLAT_PLATE \"P%d\" { FACE %d XSECTION X XSECTION_ANGLE 0 TENSION_1 0 TENSION_2 0 "
                      "TENSION_ANGLE 0\nPOSITIVE_FACE { PRESSURE 0 FLUID Air } NEGATIVE_FACE { PRESSURE 0 FLUID Air }\n"
                      "DAMPING_EXTEN D DAMPING_SHEAR D DAMPING_FLEX D MODAL_EXTEN kfalse MODAL_SHEAR kfalse "
                      "MODAL_FLEX kfalse\n",
                      f, f);
        s += line;
        s += "ENERGY_PARTITION_METHOD E PLATE_FLEX ktrue PLATE_EXTEN ktrue PLATE_SHEAR ktrue "
             "PLATE_FLEX_XSEA_NAME a PLATE_EXTEN_XSEA_NAME b PLATE_SHEAR_XSEA_NAME c PLATE_FLEX_UD_MASS d "
             "PLATE_EXTEN_UD_MASS e PLATE_SHEAR_UD_MASS f PLATE_FLEX_UD_MD g PLATE_EXTEN_UD_MD h PLATE_SHEAR_UD_MD i "
             "PLATE_FLEX_USE_UDMODAL_IN_LOADS kfalse PLATE_EXTEN_USE_UDMODAL_IN_LOADS kfalse "
             "PLATE_SHEAR_USE_UDMODAL_IN_LOADS kfalse USE_MODAL_MASS_FOR_EU kfalse }\n";
    }
    std::string connections;
    for (int r = 0; r < nRows; ++r)
        for (int c = 0; c + 1 < kFacesPerRow; ++c) {
            const int f = r * kFacesPerRow + c + 1;
            const int b = r * nRowNodes + c + 2, e = b + nRowNodes;
            std::snprintf(line, sizeof line, "MULTIPORT_LINE_JUNCTION \"J%d\" {\nNODES_LIST { %d %d }\n}\n", f, b, e);
            s += line;
            std::snprintf(line, sizeof line,
                          "SHELL_LINE_CONNECTION {\nSHELL P%d CONNECTED_TO J%d OFFSET ( 0 , 0 ) }\n"
                          "SHELL_LINE_CONNECTION {\nSHELL P%d CONNECTED_TO J%d OFFSET ( 0 , 0 ) }\n",
                          f, f, f + 1, f);
            connections += line;
            std::snprintf(line, sizeof line, "junction J%d P%d P%d\n", f, f, f + 1);
            junctions += line;
        }
    s += connections + "# BLOBs\nEND_OF_FILE\n";
    expected = faces + plates + junctions;
    return s;
}

std::string DumpLegacy(CHSEANeutralFile& document) {
    std::string faces, plates, junctions;
    char line[256];
    for (int i = 0; i < document.GetChildCount(); ++i) {
        CMElement* pSet = document.GetChild(i);
        for (int j = 0; j < pSet->GetChildCount(); ++j) {
            CMElement* p = pSet->GetChild(j);
            if (auto* pFace = dynamic_cast<CHSEAFace*>(p)) {
                DumpIds(faces, "face", std::to_string(pFace->GetFaceId()), pFace->GetNodes());
            } else if (auto* pPlate = dynamic_cast<CHSEAFlatPlate*>(p)) {
                std::snprintf(line, sizeof line, "plate %s %d %s\n", pPlate->GetName().GetString(), pPlate->GetFaceId(),
                              pPlate->GetXSection().GetString());
                plates += line;
            } else if (auto* pJunction = dynamic_cast<CHSEAJunction*>(p)) {
                junctions += "junction " + std::string(pJunction->GetName().GetString());
                for (int k = 0; k < pJunction->GetConnectedSubsystemCount(); ++k)
                    junctions += " " + std::string(pJunction->GetConnectedSubsystem(k).GetString());
                junctions += "\n";
            }
        }
    }
    return faces + plates + junctions;
}

// The legacy files written by this run (removed at its end).
std::map<long, std::string> g_legacyFiles;

const std::string& LegacyFile(long nFaces) {
    std::map<long, std::string>& files = g_legacyFiles;
    auto it = files.find(nFaces);
    if (it != files.end()) return it->second;
    std::string text = GenerateLegacy(nFaces, g_legacyExpected[nFaces]);
    const std::string path = "/tmp/kv-bench-legacy-" + std::to_string(::getpid()) + "-" + std::to_string(nFaces) + ".ntf";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    g_legacyText[nFaces] = std::move(text);
    return files[nFaces] = path;
}

void BM_LegacyReadBytes(benchmark::State& state) {
    const std::string& path = LegacyFile(state.range(0));
    std::string data;
    if (ReadWhole(path, data) != data.size() || data != g_legacyText[state.range(0)])
        state.SkipWithError("the file does not hold the generated text");
    for (auto _ : state) {
        if (ReadWhole(path, data) != data.size()) state.SkipWithError("cannot read the file");
        benchmark::DoNotOptimize(data.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.size()));
}

void BM_LegacyBaseline(benchmark::State& state) {
    LegacyFile(state.range(0));
    RunBaseline(state, "legacy/" + std::to_string(state.range(0)), g_legacyText[state.range(0)]);
}

// The numbers the reading stored, as the generator writes them: the revision and the two
// frequencies, the fluid's, the solid's and the cross section's seven values, a node's
// identifier and position, a face's identifier, nodes and two coverages, a plate's face and six
// values, and a junction's two nodes with the two offsets of each of its two connections.
std::size_t LegacyStoredNumbers(CHSEANeutralFile& document) {
    std::size_t n = 3 + 7;
    for (int i = 0; i < document.GetChildCount(); ++i) {
        CMElement* pSet = document.GetChild(i);
        if (auto* pNodes = dynamic_cast<CHSEANode*>(pSet)) n += 4 * static_cast<std::size_t>(pNodes->GetNodeCount());
        for (int j = 0; j < pSet->GetChildCount(); ++j) {
            CMElement* p = pSet->GetChild(j);
            if (auto* pFace = dynamic_cast<CHSEAFace*>(p)) n += 3 + pFace->GetNodes().size();
            else if (dynamic_cast<CHSEAFlatPlate*>(p)) n += 7;
            else if (dynamic_cast<CHSEAJunction*>(p)) n += 2 + 2 * 2;
        }
    }
    return n;
}

void BM_Legacy(benchmark::State& state) {
    const std::string& path = LegacyFile(state.range(0));
    {
        std::string data;
        ReadWhole(path, data);
    }
    const std::string key = "legacy/" + std::to_string(state.range(0));
    for (auto _ : state) {
        auto* pDocument = new CHSEANeutralFile(nullptr);
        if (!pDocument->ReadNeutralFile(path.c_str())) state.SkipWithError(pDocument->GetReadError().GetString());
        CloseOutsideTiming(state, key, pDocument);
    }
    state.SetComplexityN(state.range(0));
    CHSEANeutralFile document(nullptr);
    std::string check = "the reading failed";
    if (document.ReadNeutralFile(path.c_str())) {
        g_legacyDigests[state.range(0)] = ModelDigest(document);
        check = DumpLegacy(document) != g_legacyExpected[state.range(0)] ? "document DIFFERS from the generator's record"
                : g_legacyDigests[state.range(0)] != kExpectedLegacyDigests.at(state.range(0))
                    ? "document bytes DIFFER from the earlier reader's"
                    : "document equals the generator's record, its bytes the earlier reader's";
        g_storedNumbers["legacy/" + std::to_string(state.range(0))] = LegacyStoredNumbers(document);
    }
    g_legacyChecks[state.range(0)] = check;
    if (check.find("equals") == std::string::npos) state.SkipWithError(check.c_str());
}

BENCHMARK(BM_LegacyBaseline)->Name("legacy_baseline")->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LegacyReadBytes)->Name("legacy_read_bytes")->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Legacy)->Name("legacy")->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2])->Repetitions(5)->Unit(benchmark::kMillisecond);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                const std::string name = run.run_name.function_name + "/" + run.run_name.args;
                auto [it, bNew] = times.emplace(name, run.GetAdjustedRealTime());
                if (!bNew && run.GetAdjustedRealTime() < it->second) it->second = run.GetAdjustedRealTime();
            }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// The peak resident memory (VmHWM) of this process, in kB; 0 when it cannot be read.
long PeakResidentKb() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kb = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
    std::fclose(f);
    return kb;
}

// The peak resident memory of a legacy import alone: this program run again to read the file
// and nothing else (a process of its own, so that the generated texts held here do not count);
// its peak in kB, or -1.
long LegacyImportPeakKb(const std::string& path) {
    char exe[4096];
    const ssize_t n = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return -1;
    exe[n] = 0;
    const std::string command = std::string("'") + exe + "' --legacy-peak '" + path + "'";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return -1;
    long kb = -1;
    if (std::fscanf(p, "%ld", &kb) != 1) kb = -1;
    ::pclose(p);
    return kb;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string_view(argv[1]) == "--legacy-peak") {
        CHSEANeutralFile document(nullptr);
        if (!document.ReadNeutralFile(argv[2])) return 1;
        std::printf("%ld\n", PeakResidentKb());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Per reader and size: the yardsticks, the import, its ratios, and whether the baseline read
    // as many numbers as the import stored.
    const auto time = [&](const std::string& name) {
        auto it = reporter.times.find(name);
        return it == reporter.times.end() ? 0.0 : it->second;
    };
    std::printf("\n%-8s %8s %8s %10s %13s %12s %11s %10s %15s %12s %16s  %s\n", "reader", "faces", "MB", "read [ms]",
                "baseline [ms]", "import [ms]", "close [ms]", "imp/read", "imp/baseline", "numbers", "digest",
                "check (goal: import / baseline <= 3)");
    for (const char* reader : {"neutral", "legacy"}) {
        const bool bLegacy = std::string_view(reader) == "legacy";
        for (long n : kSizes) {
            const std::string size = "/" + std::to_string(n), key = reader + size;
            const double read = time(bLegacy ? "legacy_read_bytes" + size : "read_bytes" + size);
            const double baseline = time(bLegacy ? "legacy_baseline" + size : "baseline" + size);
            const double import = time(bLegacy ? "legacy" + size : "import" + size);
            if (read <= 0 || baseline <= 0 || import <= 0) continue;
            const std::size_t nRead = g_baselineNumbers[key], nStored = g_storedNumbers[key];
            std::string check = bLegacy ? g_legacyChecks[n] : g_checks[n];
            if (nRead != nStored)
                check = "baseline read " + std::to_string(nRead) + " numbers, the import stored " + std::to_string(nStored) +
                        "; " + check;
            std::printf("%-8s %8ld %8.1f %10.2f %13.2f %12.2f %11.2f %10.1f %15.2f %12zu %16s  %s\n", reader, n,
                        (bLegacy ? g_legacyText[n] : g_text[n]).size() / 1e6, read, baseline, import, g_closeMs[key], import / read,
                        import / baseline, nRead, (bLegacy ? g_legacyDigests[n] : g_digests[n]).c_str(), check.c_str());
        }
    }
    // The peak resident memory of the largest legacy import, in a process of its own.
    if (g_legacyText.count(kSizes[2])) {
        const long kb = LegacyImportPeakKb(LegacyFile(kSizes[2]));
        const double mb = kb * 1024 / 1e6, fileMb = g_legacyText[kSizes[2]].size() / 1e6;
        if (kb > 0)
            std::printf("\nlegacy import of %ld faces: peak resident memory %.0f MB, file %.0f MB, %.2f x the file (goal <= 3)\n",
                        kSizes[2], mb, fileMb, mb / fileMb);
        else
            std::printf("\nlegacy import of %ld faces: the peak resident memory could not be measured\n", kSizes[2]);
    }
    for (const auto& [n, path] : g_legacyFiles) std::remove(path.c_str());
    benchmark::Shutdown();
    return 0;
}
