// Shared by the velocity-data check tests: experimental data on plates A and B (and others)
// with measured runs whose velocity matrices the test fills, in a private temporary folder.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/MultiMatrixFunction.h"
#include "daq/Sensor.h"
#include "expsea/ExpSEATestUtil.h"
#include "measure/DAQOptions.h"
#include "platform/base/File.h"

namespace vdctest {

// The two version strings differ on purpose of use: a header that shows "KELVOR2 2013B7" took the
// version text, while "2.0.0 build(0)" would reveal the program version. The bands stay null until
// a fixture assigns them.
struct CContext : expseatest::CContext {
    COctaveManager* bands = nullptr;
    COctaveManager* GetProjectBands() override { return bands; }
    CString GetAppVersionText() override { return "KELVOR2 2013B7"; }
    CString GetProgramVersion() override { return "2.0.0 build(0)"; }
};

// Channel, local point and position all equal the loop index, so point k of a slot is also its
// channel k. The slot number in the sensor ID keeps the IDs of the two slots apart, for example
// S0_1 and S1_1.
inline void SetPoints(CDAQExperiment* pRun, int nSlot, int nPoints) {
    CSensorGroup group;
    for (int c = 0; c < nPoints; c++) {
        tagSENSORGROUPMEMBER m;
        m.strSensorID.Format("S%d_%d", nSlot, c);
        m.nChannel = c;
        m.nLP = c;
        m.nBundle = nSlot + 1;
        m.nPosition = c;
        group.AddMember(m);
    }
    pRun->SetSensorGroup(nSlot, &group);
}

// The velocity value of excitation (i, d) at point k of slot x in band h.
using VelocityFn = std::function<double(int i, int d, int x, int k, int h)>;

// The project is declared after the bands and the context, so it is destroyed before them; the
// experimental data holds a pointer to the bands. Keep this member order.
struct CFixture {
    CContext context;
    COctaveManager bands;
    expseatest::Ref<CMElement> project{new CMElement("Project", nullptr, 0)};
    CHSEADaqData* daq = nullptr;
    std::filesystem::path folder;

    // Each test needs its own folder name, because the constructor wipes the folder of that name.
    explicit CFixture(const char* pszName, std::vector<double> centres = {500.0, 1000.0, 2000.0, 4000.0}) {
        expseatest::SetBands(bands, centres);
        for (const char* n : {"A", "B", "C", "D"})
            context.names.Add(n);
        daq = new CHSEADaqData(project.get(), &bands);
        project->AddChild(daq);
        context.project = project.get();
        context.expData = daq;
        context.bands = &bands;
        folder = std::filesystem::path(::testing::TempDir()) / pszName;
        // Files left by an earlier run would otherwise be found by FilesBelow and upset the exact
        // log counts.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        context.tempFolder = CString(folder.string().c_str());
    }

    // A CD run of the element kind on a and b with n0 and n1 points, enabled, holding results,
    // default options sized to its points; with a velocity function also its velocity matrix.
    CDAQExperiment* AddRun(CHSEAExpSet* pSet, int nKind, const char* a, const char* b, int n0, int n1,
                           const VelocityFn& velocity = nullptr) {
        CHSEAExp* pExp = expseatest::AddExp(pSet, nKind, a, b);
        const std::vector<double> ones(static_cast<std::size_t>(bands.GetCount()), 1.0);
        CDAQExperiment* pRun = expseatest::AddRun(pExp, ones, ones, ones, ones);
        SetPoints(pRun, 0, n0);
        SetPoints(pRun, 1, n1);
        // The sensor groups must be set by now, as the options are sized to the local points.
        pRun->CreateDefaultOptions();
        pRun->FitOptionsToLocalPoints();
        for (int i = 0; i < 4; i++)
            pRun->GetOptions()->LPAveMethod[i] = 0;
        // Without a function the run has no velocity matrix, which the tests of unread and skipped
        // experiments rely on.
        if (velocity) {
            const int nBands = bands.GetCount();
            CMultiMatrixFunction* pMatrix = pRun->AddVelocityMatrix(nBands, 2, n0, n1);
            // Rows are excitations and columns are points, and in both the second slot follows the
            // n0 entries of the first. With n0 = 3 and n1 = 2, excitation (1, 1) at point 0 of
            // slot 1 is row 4, column 3.
            const int n[2] = {n0, n1};
            for (int i = 0; i < 2; i++)
                for (int d = 0; d < n[i]; d++)
                    for (int x = 0; x < 2; x++)
                        for (int k = 0; k < n[x]; k++)
                            for (int h = 0; h < nBands; h++)
                                *pMatrix->Cell(h, d + i * n0, k + x * n0) = velocity(i, d, x, k, h);
        }
        return pRun;
    }

    // The prefix is compared with the name of the folder directly holding the file, not with the
    // file name.
    std::vector<std::filesystem::path> FilesBelow(const char* pszPrefix) const {
        std::vector<std::filesystem::path> found;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
            if (e.is_regular_file() && e.path().parent_path().filename().string().rfind(pszPrefix, 0) == 0)
                found.push_back(e.path());
        return found;
    }
};

// A file that cannot be opened gives an empty list, so check the size before indexing.
inline std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    CStdioFile file;
    if (!file.Open(path.string().c_str(), CFile::modeRead | CFile::typeText)) return lines;
    CString line;
    while (file.ReadString(line))
        lines.emplace_back(line.GetString());
    return lines;
}

// An existing file is replaced, so one test can write several versions in turn.
inline void WriteText(const std::filesystem::path& path, const char* pszText) {
    CStdioFile file(path.string().c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
    file.WriteString(pszText);
}

} // namespace vdctest
