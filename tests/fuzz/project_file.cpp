// Fuzz target for the project loader: arbitrary bytes are read as a project file (the header,
// then the project and everything it holds). Loading either succeeds or fails with the
// archive's, a file's or a user exception (which the document turns into a message); anything
// else (a crash, a sanitizer report, a leak, an allocation beyond what the input can hold) is a
// finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_project_file
//   build/fuzz/bin/fuzz_project_file -max_total_time=60 build/fuzz/corpus/project_file tests/fixtures/archive
// KV_FUZZ_WRITE_SEED=<file> writes a small valid project file (a seed).
#include <cstdint>
#include <cstdlib>

#include "app/HSEAProject.h"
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

void WriteSeed(const char* pszPath) {
    auto* pProject = new CHSEAProject(pszPath);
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
        ar.m_strFileName = "fuzz.orv";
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
