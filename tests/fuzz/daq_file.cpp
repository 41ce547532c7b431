// Fuzz target for the measurement file reader: arbitrary bytes are read as a .daq file (the
// experiment object, then its measured project with excitations, data sets, channel records and
// pictures, in the layout of the experiment's version: the seeds in tests/fixtures/daq hold every
// older layout as well as the current one). Reading either succeeds or ends in the archive's
// exception, which the experiment reports as a message; after a successful load every record
// computes its spectrum once. A crash, a sanitizer report, a leak or an allocation beyond what
// the input can hold (or the largest transform) is a finding.
//
// Build and run (scripts/fuzz does both):
//   cmake --preset asan && cmake --build --preset asan --target fuzz_daq_file
//   build/asan/bin/fuzz_daq_file -max_total_time=60 build/asan/fuzz/corpus/daq_file tests/fixtures/daq
// KV_FUZZ_WRITE_SEED=<file> writes a small valid .daq file (a seed).
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "measure/MeasurePictures.h"
#include "platform/base/Archive.h"
#include "platform/base/Exception.h"
#include "platform/base/File.h"
#include "platform/ui/Document.h"

namespace {

// .daq files are written by the measurement document: their experiment holds no options.
BOOL IsMeasurementDocument_daq_file(CDocument*) {
    return TRUE;
}

void Setup() {
    static const bool bDone = [] {
        CDAQExperiment::Hooks().pIsMeasurementDocument = &IsMeasurementDocument_daq_file;
        CExpProject::InstallFactory();
        return true;
    }();
    (void)bDone;
}

tagSENSORGROUPMEMBER Member(const char* id, int channel) {
    tagSENSORGROUPMEMBER m;
    m.strSensorID = id;
    m.nChannel = channel;
    m.nBundle = channel;
    m.nPosition = 0;
    return m;
}

// Two slots of two local points, two taps at the first point, a force record and four responses
// of 2 x 16 samples each, and an empty pictures folder.
void WriteSeed(const char* pszPath) {
    auto* pExp = new CDAQExperiment("Seed", nullptr, 84);
    pExp->SetExpTypeCode(25);
    pExp->SetSubsystemName(0, "DECK");
    pExp->SetSubsystemName(1, "WALL");
    CSensorGroup g0, g1;
    g0.AddMember(Member("A1", 1));
    g0.AddMember(Member("A2", 2));
    g1.AddMember(Member("A3", 3));
    g1.AddMember(Member("A4", 4));
    pExp->SetSensorGroup(0, &g0);
    pExp->SetSensorGroup(1, &g1);
    pExp->CreateDefaultOptions();
    auto* pProject = new CExpProject("Seed", pExp, nullptr);
    pProject->m_nSourceChannel = 0;
    pProject->m_fSamplingRate = 1024.0f;
    pProject->m_inputRanges.resize(8);
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) pProject->AddExcitation(i, j);
    CExcitation* pExc = pProject->FindExcitation(0, 0);
    for (int t = 1; t <= 2; t++) {
        CString name;
        name.Format("Tapping #%d", t);
        auto* pSet = new CExpDataSet(name, pExc);
        pExc->AddChild(pSet);
        for (int r = 0; r < 5; r++) {
            auto* p = new CExpData(r == 0 ? CString("Force") : ResponseRecordName(pExp->GetSubsystemName((r - 1) / 2), (r - 1) % 2),
                                   pSet, r == 0 ? CExpData::kKindForce : 11);
            p->SetSamplingRate(1024.0f);
            p->Allocate(2, 16);
            for (int k = 0; k < 32; k++) p->GetSamples()[k] = static_cast<float>((k * 7 + r) % 11) - 5.0f;
            pSet->AddChild(p);
        }
    }
    pProject->CreatePicturesFolder();
    CDocument doc;
    const std::vector<BYTE> image = CMTDAQProject::WriteImage(pProject, &doc);
    if (std::FILE* f = std::fopen(pszPath, "wb")) {
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
    }
    pProject->InternalRelease();
    pExp->InternalRelease();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Setup();
    if (const char* pszSeed = std::getenv("KV_FUZZ_WRITE_SEED")) {
        WriteSeed(pszSeed);
        std::exit(0);
    }
    return 0;
}

// One spectrum of every record of a loaded project, as its excitation's source asks for it:
// impact processing for tappings, continuous (Welch window) otherwise, in the project's
// generation of processing.
void ComputeSpectra(CExpProject& project) {
    CMElementList records;
    project.CollectByClass(RUNTIME_CLASS(CExpData), records, -1);
    for (int i = 0; i < records.GetCount(); i++) {
        auto* pRecord = static_cast<CExpData*>(records.GetAt(i));
        const CMElement* pSet = pRecord->GetParent();
        const CMElement* pExcitation = pSet ? pSet->GetParent() : nullptr;
        const BOOL bImpact = pExcitation && pExcitation->GetID() == 1;
        pRecord->Process(20.0f, bImpact ? 0 : 2, bImpact, project.m_bLegacyProcessing);
        pRecord->ConvertToVelocity();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemFile file(const_cast<BYTE*>(data), static_cast<UINT>(size));
    CDocument doc;
    CArchive ar(&file, CArchive::load);
    ar.m_pDocument = &doc;
    ar.m_strFileName = "fuzz.daq";
    CDAQExperiment* pExp = nullptr;
    try {
        CObject* pOb = ar.ReadObject(RUNTIME_CLASS(CDAQExperiment));
        pExp = dynamic_cast<CDAQExperiment*>(pOb);
        if (pExp && pExp->LoadProjectFromArchive(ar))
            if (auto* pProject = dynamic_cast<CExpProject*>(pExp->GetProject())) ComputeSpectra(*pProject);
    } catch (CException&) {
    }
    if (pExp) pExp->InternalRelease();
    return 0;
}
