// Fuzz target for the project loader: arbitrary bytes are read as a project file (the header,
// then the project and everything it holds). Loading either succeeds or fails with the
// archive's, a file's or a user exception (which the document turns into a message); anything
// else (a crash, a sanitizer report, a leak, an allocation beyond what the input can hold) is a
// finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset asan && cmake --build --preset asan --target fuzz_project_file
//   build/asan/bin/fuzz_project_file -max_total_time=60 build/asan/fuzz/corpus/project_file tests/fixtures/archive
// KV_FUZZ_WRITE_SEED=<file> writes a small valid project file (a seed).
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "app/HSEAProject.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/OctaveManager.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"

namespace {

COrvaneDoc* Document() {
    // Lives for the whole run (reachable, so never reported as a leak).
    static COrvaneDoc* pDoc = [] {
        theApp.SetStartingUp(FALSE);
        return new COrvaneDoc;
    }();
    return pDoc;
}

// A project with a model of three subsystems over three bands and a result of it.
void WriteSeed(const char* pszPath) {
    auto* pProject = new CHSEAProject(pszPath);
    COctaveManager bands;
    for (double f : {500.0, 630.0, 800.0}) bands.AddBand(f, f / 1.122462048309373, f * 1.122462048309373);
    bands.SetDomainType(0);
    auto* pModel = new CHSEAModelData(nullptr, pProject, 1, 0, FALSE, TRUE);
    pModel->CopyBands(&bands);
    CHSEASubsystemTable* pTable = pModel->GetSubsystemTable();
    for (const char* s : {"Plate1-F", "Plate2-F", "Cav1-"}) pTable->Add(s);
    auto* M = new CHSEAMatrixFunction("Eta", pTable, pTable, 3, pModel, kKindEtaMatrix);
    auto* n = new CHSEAVectorFunction("n", pTable, 3, pModel, kKindModalDensity);
    for (int b = 0; b < 3; ++b) {
        *M->GetFrequencyPtr(b) = *n->GetFrequencyPtr(b) = bands.GetFrequency(b);
        for (int i = 0; i < 3; i++) {
            *n->GetValuePtr(b, i) = 1 + i;
            *M->GetValuePtr(b, i, i) = 0.01 * (1 + i);
        }
        *M->GetValuePtr(b, 0, 1) = *M->GetValuePtr(b, 1, 0) = -0.002;
    }
    pModel->AddChild(M);
    pModel->AddChild(n);
    pProject->AddChild(pModel);
    auto* pResult = new CHSEAResultData(pModel, "Plate1-F", "Result", pProject);
    pProject->AddChild(pResult);
    CFile file(pszPath, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    const char magic[4] = {'O', 'R', 'V', '\0'};
    ar.Write(magic, 4);
    ar.Write("2200", 4);
    ar << static_cast<DWORD>(0) << static_cast<DWORD>(0);
    ar.WriteObject(pProject);
    ar.Close();
    pProject->ExternalRelease();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* pszSeed = std::getenv("KV_FUZZ_WRITE_SEED")) {
        WriteSeed(pszSeed);
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    {
        CArchive ar(&file, CArchive::load);
        // A loaded project makes its folders beside its file: in the private folder.
        static const std::string path = kvfuzz::FilePath("fuzz.orv");
        ar.m_strFileName = path.c_str();
        try {
            Document()->Serialize(ar);
        } catch (CException&) {
        }
    }
    // The next input starts from nothing: a file that holds no project releases the one read.
    static BYTE none[18] = {'O', 'R', 'V', '\0', '2', '2', '0', '0'};
    CMemFile empty(none, sizeof none);
    {
        CArchive ar(&empty, CArchive::load);
        try {
            Document()->Serialize(ar);
        } catch (CException&) {
        }
    }
    return 0;
}
