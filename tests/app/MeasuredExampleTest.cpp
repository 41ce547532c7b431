// The measured example (examples/two_plates_room_acquired.orv and its ".daq" files in
// examples/ExpData/): the committed files are what tools/ writes, the committed runs recalculate
// to the SEA parameters stored with them, and the automation members on the example's runs give
// what the Python client must get from a running program (tests/python/automation_daq_file.py
// runs the last test with KV_EXPDATA_VALUES naming a file for them).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "app/AppTestUtil.h"
#include "app/DlgNewProject.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "core/SubsystemTable.h"
#include "app/OrvaneDoc.h"
#include "automation/Dispatch.h"
#include "core/ElementKinds.h"
#include "core/HSEAMatrixFunction.h"
#include "core/HSEAVectorFunction.h"
#include "core/MultiMatrixFunction.h"
#include "core/OctaveManager.h"
#include "core/VariantConvert.h"
#include "daq/Sensor.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/DlgSensorProperty.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/ExpSetIO.h"
#include "measure/DAQExperiment.h"
#include "measured_example/MeasuredExample.h"
#include "platform/com/OleSafeArray.h"
#include "platform/ui/DocTemplate.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAModelData.h"
#include "solver/HSEAResultData.h"
#include "solver/UpdateLog.h"
#include "support/ScriptedHost.h"
#include "update/VDCOutput.h"

namespace MeasuredExampleTest_cpp {

namespace fs = std::filesystem;

const fs::path& Examples() {
    static const fs::path examples = fs::path(KV_SOURCE_DIR) / "examples";
    return examples;
}

// The measured pairs and the names of the subsystems with their wave signs.
const std::pair<const char*, const char*> kPairs[] = {{"FLOOR", "WALL"}, {"FLOOR", "ROOM"}, {"WALL", "ROOM"}};
const char* WithWave(const std::string& name) { return name == "ROOM" ? "ROOM-" : name == "FLOOR" ? "FLOOR-F" : "WALL-F"; }

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<fs::path> CommittedRuns() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Examples() / kvexample::kMeasuredDataFolder, ec))
        if (entry.path().extension() == ".daq") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

// The measured pairs' runs (CD experiments): what a new project imports. The ER runs' files
// belong to the example's own ER runs; a new project's recalculation makes its own.
std::vector<fs::path> MeasuredPairRuns() {
    std::vector<fs::path> files = CommittedRuns();
    std::erase_if(files, [](const fs::path& f) { return f.filename().string().rfind("CD", 0) != 0; });
    return files;
}

class MeasuredExample : public apptest::ProjectDocTest {
protected:
    // The committed example copied into the test's folder (the project beside its data folder)
    // and opened.
    COrvaneDoc* OpenCopy() {
        const fs::path folder = Path("copy");
        fs::create_directories(folder / kvexample::kMeasuredDataFolder);
        fs::copy_file(Examples() / kvexample::kMeasuredProjectFile, folder / kvexample::kMeasuredProjectFile);
        for (const fs::path& run : CommittedRuns())
            fs::copy_file(run, folder / kvexample::kMeasuredDataFolder / run.filename());
        COrvaneDoc* doc = NewDoc();
        return doc->OnOpenDocument((folder / kvexample::kMeasuredProjectFile).string().c_str()) ? doc : nullptr;
    }
};

// The measured CLFs (both ways of every pair) and total DLFs of the experimental data.
std::vector<std::vector<double>> MeasuredValues(CHSEADaqData& data) {
    std::vector<std::vector<double>> values;
    const int nBands = data.GetBandCount();
    for (const auto& [a, b] : kPairs)
        for (const auto& [s, r] : {std::pair{a, b}, std::pair{b, a}}) {
            values.emplace_back(static_cast<std::size_t>(nBands));
            data.GetDirectClfs(WithWave(s), WithWave(r), values.back().data(), nBands);
        }
    for (const char* name : {"FLOOR", "WALL", "ROOM"}) {
        values.emplace_back(static_cast<std::size_t>(nBands));
        data.GetTotalDlfs(WithWave(name), values.back().data(), nBands);
    }
    return values;
}

// The committed example is what the writer in tools/ writes now, file for file (the project
// file without the name and build time of the program that wrote it and with the model's path
// cut to its name). With KV_WRITE_EXAMPLE set the test writes the committed files anew (as
// kv_write_measured_example does).
TEST_F(MeasuredExample, CommittedFilesAreWhatTheWriterWrites) {
    std::vector<std::string> files;
    std::string error;
    const fs::path written = Path("written");
    ASSERT_TRUE(kvexample::WriteMeasuredExample(KV_SOURCE_DIR, written.string(), &files, error)) << error;
    ASSERT_EQ(files.size(), 8u);  // the project, three measured pairs and the plates' four ER runs
    if (std::getenv("KV_WRITE_EXAMPLE")) {
        for (const fs::path& run : CommittedRuns()) fs::remove(run);
        fs::create_directories(Examples() / kvexample::kMeasuredDataFolder);
        for (const std::string& file : files)
            fs::copy_file(written / file, Examples() / file, fs::copy_options::overwrite_existing);
    }
    const char* kHint = " is out of date: run kv_write_measured_example (or this test with KV_WRITE_EXAMPLE=1)";
    EXPECT_TRUE(kvexample::ComparableProjectBytes((written / files[0]).string()) ==
                kvexample::ComparableProjectBytes((Examples() / files[0]).string()))
        << files[0] << kHint;
    std::vector<fs::path> expected;
    for (std::size_t i = 1; i < files.size(); i++) {
        EXPECT_TRUE(apptest::ReadBytes((written / files[i]).string()) == apptest::ReadBytes((Examples() / files[i]).string()))
            << files[i] << kHint;
        expected.push_back(Examples() / files[i]);
        EXPECT_LT(fs::file_size(written / files[i]), 1u << 20) << files[i];
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(CommittedRuns(), expected) << "examples/ExpData holds other runs than the example's";
}

// A fresh copy of the example holds the file of every run it names: Check Missing Data Files
// lists none. Every sensor of its database has its limit, so the sensor property dialog takes a
// changed sensitivity at once.
TEST_F(MeasuredExample, AFreshCopyHasEveryRunsFileAndSensorsWithLimits) {
    CScriptedHost host;
    COrvaneDoc* doc = OpenCopy();
    ASSERT_NE(doc, nullptr);
    CHSEADaqData* data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    CMElementList runs;
    data->CollectByClass(RUNTIME_CLASS(CDAQExperiment), runs, -1);
    // Three measured pairs and the ER runs made of them: the four whose source has a network (the
    // plates'; the room has none).
    EXPECT_EQ(runs.GetCount(), 7);
    host.AnswerMessageBox(IDOK);  // the notice before the listing
    EXPECT_EQ(doc->CheckExpData(), 0);

    int nSensors = 0;
    CSensorProject* db = data->GetSensorProject();
    for (CMElement* list : {db->GetAccList(), db->GetMicList(), db->GetHammerList(), db->GetSpeakerList()})
        for (int i = 0; list && i < list->GetChildCount(); i++) {
            auto* sensor = dynamic_cast<CSensor*>(list->GetChild(i));
            if (!sensor) continue;
            SCOPED_TRACE(sensor->m_strID.GetString());
            nSensors++;
            EXPECT_GT(sensor->m_info.m_fLimit, 0.0f);
            CDlgSensorProperty dlg;
            dlg.SetFromSensor(*sensor);
            host.OnDialog(CDlgSensorProperty::IDD, [](CWnd& w) {
                CScriptedHost::SetText(w, CDlgSensorProperty::IDC_SENSITIVITY, "1.5");
                CScriptedHost::Click(w, IDOK);
            });
            EXPECT_EQ(dlg.DoModal(), IDOK);
            EXPECT_FLOAT_EQ(dlg.m_fSensitivity, 1.5f);
        }
    EXPECT_EQ(nSensors, 9);
}

// Opened from its files, the example finds every run's ".daq" file; recalculating every run and
// the experimental data gives the SEA parameters stored with the example (to the rounding by which
// this processor's FFT kernel may differ from the one the writer pins), and those follow the
// structure they were measured on (the analytical model) within a decibel in every band.
// Every run of the project's power-injection experiments recalculated from its ".daq" file, then
// the experimental data: the SEA parameters are those stored (to the rounding by which this
// processor's FFT kernel may differ from the one the writer pins).
void RecalculateToStoredValues(COrvaneDoc* doc) {
    CHSEADaqData* data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    ASSERT_GT(data->GetBandCount(), 0);
    const std::vector<std::vector<double>> stored = MeasuredValues(*data);

    // The measured runs: the power-injection (CD) experiments' (the ER experiments derived from
    // them hold copies of their data).
    std::vector<CHSEAExp*> experiments;
    data->GetExperiments(experiments, 0, TRUE);
    ASSERT_EQ(experiments.size(), 3u);
    CDAQCalculator calculator;
    calculator.AddExperiments(std::vector<CMElement*>(experiments.begin(), experiments.end()), TRUE);
    EXPECT_EQ(calculator.Run(), 1);
    EXPECT_EQ(calculator.GetWorkList().size(), 3u);
    CString strReport;
    EXPECT_EQ(CDAQCalcReport(calculator).GetReportText(strReport, -1), 0) << strReport.GetString();
    ASSERT_TRUE(doc->RecalcExpData(FALSE));
    data = doc->GetProject()->GetDAQData(FALSE);
    const std::vector<std::vector<double>> recalculated = MeasuredValues(*data);
    ASSERT_EQ(recalculated.size(), stored.size());
    for (std::size_t q = 0; q < stored.size(); q++)
        for (std::size_t b = 0; b < stored[q].size(); b++)
            EXPECT_NEAR(recalculated[q][b], stored[q][b], 1e-5 * std::abs(stored[q][b])) << "quantity " << q << ", band " << b;
}

// Opened from its files, the example finds every run's ".daq" file and recalculates to the SEA
// parameters stored with it, and those follow the structure they were measured on (the
// analytical model) within a decibel in every band.
TEST_F(MeasuredExample, RecalculatingTheCommittedRunsGivesTheirStoredSEAParameters) {
    COrvaneDoc* doc = OpenCopy();
    ASSERT_NE(doc, nullptr);
    RecalculateToStoredValues(doc);
    CHSEADaqData* data = doc->GetProject()->GetDAQData(FALSE);

    // The plates' loss factors follow the model; their pair measurement takes the path through
    // the room for part of the direct coupling, so they agree within a decibel, not exactly.
    CASEAModelData* model = doc->GetProject()->GetASEAModelData(FALSE);
    ASSERT_NE(model, nullptr);
    const int nBands = data->GetBandCount();
    struct Quantity {
        const char* what;
        std::function<double(CHSEAData&, int)> value;
    };
    const Quantity quantities[] = {
        {"CLF FLOOR -> WALL", [](CHSEAData& d, int k) { return d.GetDirectClf("FLOOR-F", "WALL-F", k); }},
        {"CLF WALL -> FLOOR", [](CHSEAData& d, int k) { return d.GetDirectClf("WALL-F", "FLOOR-F", k); }},
        {"DLF FLOOR", [](CHSEAData& d, int k) { return d.GetTotalDlf("FLOOR-F", k); }},
        {"DLF WALL", [](CHSEAData& d, int k) { return d.GetTotalDlf("WALL-F", k); }},
    };
    for (const Quantity& q : quantities)
        for (int k = 0; k < nBands; k++) {
            const double measured = q.value(*data, k), expected = q.value(*model, k);
            ASSERT_GT(measured, 0.0) << q.what << ", band " << k;
            EXPECT_LT(std::abs(10.0 * std::log10(measured / expected)), 1.0)
                << q.what << ", band " << k << ": " << measured << " measured, " << expected << " in the model";
        }
}

// Command 2615 compares per watt: the runs excited at the floor, their energies divided by the
// input power they measured, give the energies of the model's solution for 1 W into the floor
// (the structure the example was measured on) in every band, the floor's own and its responses
// alike: the records are noise-free, so within 0.001 dB (the worst is about 3e-5 dB, the
// rounding of the records' processing).
TEST_F(MeasuredExample, RunEnergiesPerWattAreThoseOfTheModelsOneWattSolution) {
    COrvaneDoc* doc = OpenCopy();
    ASSERT_NE(doc, nullptr);
    // The model's result for 1 W into the floor, as the data tree's command makes it.
    CHSEAProject* project = doc->GetProject();
    CHSEAResultData* result =
        project->Create1WResult(project->GetASEAModelData(FALSE), "FLOOR-F", FALSE, TRUE, FALSE, FALSE);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetSourceSubsystem(), CString("FLOOR-F"));
    CMElementList runs;
    project->GetDAQData(FALSE)->CollectByClass(RUNTIME_CLASS(CDAQExperiment), runs, -1);
    int nCompared = 0;
    for (int r = 0; r < runs.GetCount(); r++) {
        auto* run = static_cast<CDAQExperiment*>(runs.GetAt(r));
        if (run->GetExpType() != 0 || run->GetSubsystemName(0) != "FLOOR") continue;  // power-injection runs
        for (int i = 0; i < 2; i++) {
            const std::string name = run->GetSubsystemName(i).GetString();
            SCOPED_TRACE(std::string(run->GetParent()->GetName().GetString()) + ": " + name);
            CMultiVectorFunction* comparison = result->MakeEnergyComparison(WithWave(name), run->GetEnergy());
            ASSERT_NE(comparison, nullptr);
            EXPECT_EQ(comparison->GetName(), "Energy Comparison per W [" + CString(WithWave(name)) + "]");
            for (int b = 0; b < static_cast<int>(comparison->GetFrequencyCount()); b++) {
                const double measured = *comparison->GetValuePtr(b, 0), model = *comparison->GetValuePtr(b, 1);
                ASSERT_GT(measured, 0.0) << "band " << b;
                EXPECT_LT(std::abs(10.0 * std::log10(measured / model)), 0.001)
                    << "band " << b << ": " << measured << " J/W measured, " << model << " J in the model";
            }
            comparison->InternalRelease();
            nCompared++;
        }
    }
    EXPECT_EQ(nCompared, 4);
}

void Put(CDispatch& object, const char* pszName, long nValue) {
    CDispParams value(1);
    value.SetLong(0, nValue);
    object.PutProperty(pszName, &value);
}

// What tools/python/examples/measured_clfs.py does to a run imported into a project: the run is
// put in use and given the measurement's options (the project's band range, the power-injection
// method, every local-point pair on).
void PrepareRun(CDispatch& run, COctaveManager* pBands) {
    CDispParams on(1);
    on.SetBool(0, TRUE);
    run.PutProperty("Enabled", &on);
    CDispatch options(run.GetPropertyDispatch("Options"), TRUE);
    const int nFirst = StandardBandIndex(pBands->GetDomainType(), pBands->GetFrequency(0));
    Put(options, "FreqBandType", pBands->GetDomainType());
    Put(options, "StartFreqIndex", nFirst);
    Put(options, "EndFreqIndex", nFirst + pBands->GetCount() - 1);
    Put(options, "DlfCalcMethod", 1);
    CDispParams size(2);
    size.SetLong(0, run.GetPropertyLong("SubsystemCount"));
    size.SetLong(1, run.GetPropertyLong("MaxLocalPointCount"));
    options.CallMethod("ResizeCalcLP", &size);
    CDispatch switches(options.GetPropertyDispatch("CalcLPOptions"), TRUE);
    CDispParams all(1);
    all.SetBool(0, TRUE);
    switches.CallMethod("Reset", &all);
}

// A new run of the pair experiment (AddNewExpData), its measured data imported from its file
// (ImportDaqData) and the run prepared as the example script prepares it.
bool ImportNewRun(CDispatch& doc, CDispatch& experiment, COctaveManager* pBands, CDispatch& run, CDispatch& measured) {
    CDispParams plain(1);
    plain.SetBool(0, FALSE);
    run.AttachDispatch(experiment.CallMethodDispatch("AddNewExpData", &plain), TRUE);
    if (!run.GetDispatch()) return false;
    CDispParams import(2);
    import.SetDispatch(0, run.GetDispatch());
    import.SetBool(1, FALSE);
    measured.AttachDispatch(doc.CallMethodDispatch("ImportDaqData", &import), TRUE);
    if (!measured.GetDispatch()) return false;
    PrepareRun(run, pBands);
    return true;
}

// RecalcDaqData of the pair (a, b) with every local point of the source subsystem in use, through
// the dispatch member the client calls: its answer, the energy ratios and the text.
BOOL RecalcPair(CDispatch& project, const char* source, const char* a, const char* b, CArray<double, double>& ratios,
                CString& strText) {
    CDispParams points(1);
    points.SetString(0, source);
    const long n = project.CallMethodLong("GetLocalPointCount", &points);
    std::vector<VARIANT_BOOL> on(static_cast<std::size_t>(std::max(0L, n)), VARIANT_TRUE);
    COleSafeArray switches;
    switches.CreateOneDim(VT_BOOL, static_cast<DWORD>(on.size()), on.data());
    VARIANT values, text;
    VariantInit(&values);
    VariantInit(&text);
    CDispParams recalc(6);
    recalc.SetString(0, source);
    recalc.SetVariant(1, switches);
    recalc.SetString(2, a);
    recalc.SetString(3, b);
    recalc.SetVariantRef(4, &values);
    recalc.SetVariantRef(5, &text);
    const BOOL bDone = project.CallMethodBool("RecalcDaqData", &recalc);
    strText = text.vt == VT_BSTR ? CString(text.bstrVal) : CString("(no text)");
    ratios.RemoveAll();
    if (FAILED(VariantToDoubleArray(&values, &ratios, FALSE))) ratios.RemoveAll();
    VariantClear(&values);
    VariantClear(&text);
    return bDone;
}

// Updating a Hybrid SEA model from a merge list: a list without data sets and a data set that
// gives no update are reported and change nothing; with the measured data the model keeps a log
// of their CLFs, total DLFs and modal densities, and takes its values (the modal densities, which
// no other record touches, are the model's afterwards).
TEST_F(MeasuredExample, UpdatingAModelFromTheMeasuredDataFollowsItsLog) {
    CScriptedHost host;
    COrvaneDoc* doc = OpenCopy();
    ASSERT_NE(doc, nullptr);
    CHSEAProject* project = doc->GetProject();
    CASEAModelData* analytical = project->GetASEAModelData(FALSE);
    CHSEADaqData* data = project->GetDAQData(FALSE);
    ASSERT_NE(analytical, nullptr);
    ASSERT_NE(data, nullptr);
    auto* model = new CHSEAModelData(analytical, project, 1, 0, FALSE, TRUE);
    project->AddChild(model);
    model->ResetMaxClfData(FALSE);

    CMElementList onlyModel;
    onlyModel.Add(model);
    host.AnswerMessageBox("No data set was chosen", IDOK);
    EXPECT_FALSE(project->UpdateModelFromMergeList(&onlyModel));
    CMElementList noUpdate;
    noUpdate.Add(model);
    noUpdate.Add(analytical);
    host.AnswerMessageBox("cannot be updated from", IDOK);
    EXPECT_FALSE(project->UpdateModelFromMergeList(&noUpdate));
    EXPECT_EQ(model->GetUpdateLogCount(), 0);
    ASSERT_EQ(host.MessageBoxes().size(), 2u);
    EXPECT_NE(host.MessageBoxes()[1].text.Find(analytical->GetName()), -1) << host.MessageBoxes()[1].text.GetString();

    CMElementList measured;
    measured.Add(model);
    measured.Add(data);
    ASSERT_TRUE(project->UpdateModelFromMergeList(&measured));
    ASSERT_EQ(model->GetUpdateLogCount(), 1);
    CUpdateLog* log = model->GetUpdateLog(0);
    int counts[UPDATE_TYPE_COUNT] = {};
    for (int i = 0; i < log->GetUpdateCount(); i++) {
        const UPDATE* update = log->GetUpdate(i);
        ASSERT_GE(update->Type, 0);
        ASSERT_LT(update->Type, UPDATE_TYPE_COUNT);
        counts[update->Type]++;
        if (update->Type == UPDATE_MODAL_DENSITY)
            EXPECT_DOUBLE_EQ(model->GetModalDensity(update->Name1, update->Band), update->NewValue)
                << update->Name1.GetString() << ", band " << update->Band;
    }
    EXPECT_GT(counts[UPDATE_DIRECT_CLF], 0);
    EXPECT_GT(counts[UPDATE_TOTAL_DLF], 0);
    EXPECT_GT(counts[UPDATE_MODAL_DENSITY], 0);
    EXPECT_EQ(host.MessageBoxes().size(), 2u);
}

// Every value of the measured CLF/DLF matrix made 0, so that only a recalculation brings them back.
void ClearMeasuredMatrix(CHSEADaqData& data) {
    auto* matrix = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, data.FindByID(kKindClfDlfMatrix, 1));
    ASSERT_NE(matrix, nullptr);
    for (int b = 0; b < static_cast<int>(matrix->GetFrequencyCount()); b++)
        for (int r = 0; r < static_cast<int>(matrix->GetRowCount()); r++)
            for (int c = 0; c < static_cast<int>(matrix->GetColCount()); c++) *matrix->GetValuePtr(b, r, c) = 0.0;
}

std::vector<int> g_processChanges_MeasuredExample;

int ChangeProcessMethods_MeasuredExample(CHSEAOptions*, std::vector<int>& changes, BOOL& bDaqChanged) {
    changes = g_processChanges_MeasuredExample;
    bDaqChanged = FALSE;
    return IDOK;
}

// The options command with a band whose process method changed, and a band set with the first
// band removed (what the band command does on either answer), each recalculate the experimental
// data: the measured values come back, on the remaining bands unchanged.
TEST_F(MeasuredExample, ProcessMethodAndBandChangesRecalculateTheExperimentalData) {
    COrvaneDoc* doc = OpenCopy();
    ASSERT_NE(doc, nullptr);
    CHSEADaqData* data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    const std::vector<std::vector<double>> stored = MeasuredValues(*data);
    const int nBands = data->GetBandCount();
    ASSERT_GT(nBands, 2);

    auto* previous = COrvaneDoc::GetWindowHooks().pOptionsSheet;
    COrvaneDoc::GetWindowHooks().pOptionsSheet = &ChangeProcessMethods_MeasuredExample;
    for (int nChanged : {0, 1}) {
        g_processChanges_MeasuredExample.assign(static_cast<std::size_t>(nBands), 0);
        g_processChanges_MeasuredExample[1] = nChanged;
        ClearMeasuredMatrix(*doc->GetProject()->GetDAQData(FALSE));
        EXPECT_TRUE(doc->OnCmdMsg(COrvaneDoc::kCmdOptions, 0, nullptr, nullptr));
        const std::vector<std::vector<double>> values = MeasuredValues(*doc->GetProject()->GetDAQData(FALSE));
        EXPECT_EQ(values == stored, nChanged == 1) << "changed " << nChanged;
    }
    COrvaneDoc::GetWindowHooks().pOptionsSheet = previous;

    ClearMeasuredMatrix(*doc->GetProject()->GetDAQData(FALSE));
    COctaveManager bands(*doc->GetProject()->GetOctaveManager());
    bands.RemoveBand(0);
    doc->SetBands(&bands);
    data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_EQ(data->GetBandCount(), nBands - 1);
    const std::vector<std::vector<double>> values = MeasuredValues(*data);
    ASSERT_EQ(values.size(), stored.size());
    for (std::size_t q = 0; q < stored.size(); q++)
        for (int b = 1; b < nBands; b++)
            EXPECT_EQ(values[q][static_cast<std::size_t>(b - 1)], stored[q][static_cast<std::size_t>(b)]) << "quantity " << q << ", band " << b;
}

// The measured CLF/DLF matrix of the data: its subsystems, then its values band by band.
std::vector<std::string> MeasuredMatrix(CHSEADaqData& data) {
    std::vector<std::string> cells;
    auto* matrix = DYNAMIC_DOWNCAST(CHSEAMatrixFunction, data.FindByID(kKindClfDlfMatrix, 1));
    if (!matrix) return cells;
    for (int r = 0; r < static_cast<int>(matrix->GetRowCount()); r++) cells.push_back(matrix->GetRowSubsystem(r).GetString());
    for (int b = 0; b < static_cast<int>(matrix->GetFrequencyCount()); b++)
        for (int r = 0; r < static_cast<int>(matrix->GetRowCount()); r++)
            for (int c = 0; c < static_cast<int>(matrix->GetColCount()); c++)
                cells.push_back(std::to_string(*matrix->GetValuePtr(b, r, c)));
    return cells;
}

// An experiment set imported from its file makes the measured values again: after the import
// the CLF/DLF matrix is the one a recalculation of the data makes, and holds the set's pairs.
TEST_F(MeasuredExample, AnImportedExperimentSetRecalculatesTheMeasuredValues) {
    COrvaneDoc* doc = OpenCopy();
    ASSERT_NE(doc, nullptr);
    CHSEADaqData* data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    const std::vector<std::string> stored = MeasuredMatrix(*data);
    ASSERT_FALSE(stored.empty());
    CHSEAExpSet* pSet = nullptr;
    for (int i = 0; i < data->GetChildCount() && !pSet; i++) pSet = dynamic_cast<CHSEAExpSet*>(data->GetChild(i));
    ASSERT_NE(pSet, nullptr);
    CExpSetIO out;
    out.m_strPath = Path("set.dat").c_str();
    out.m_strSourceProject = (fs::path(Path("copy")) / kvexample::kMeasuredProjectFile).string().c_str();
    out.m_sets.Add(pSet);
    ASSERT_EQ(out.Export(), 1);
    out.m_sets.RemoveAll();

    // Without the set the measured values are others.
    data->RemoveChild(pSet, TRUE);
    ASSERT_TRUE(doc->RecalcExpData(FALSE));
    ASSERT_NE(MeasuredMatrix(*data), stored);

    CExpSetIO in;
    in.m_strPath = Path("set.dat").c_str();
    ASSERT_EQ(in.Import(), 1);
    ASSERT_EQ(in.ImportIntoProject(FALSE, FALSE), 1);
    const std::vector<std::string> imported = MeasuredMatrix(*data);
    EXPECT_EQ(imported, stored);
    ASSERT_TRUE(doc->RecalcExpData(FALSE));
    EXPECT_EQ(MeasuredMatrix(*data), imported);
}

// Save As into another folder takes the measured files along: with the old folder deleted, the
// saved project reopened finds every run's ".daq" file and recalculates to the stored values; the
// experiments' runs so far lie below their folder split and use both subsystems' data. A copy that
// cannot be made is reported, and the project, its experiments and its folder list stay as they
// were.
TEST_F(MeasuredExample, SaveAsTakesTheMeasuredDataAlong) {
    CScriptedHost host;
    const auto saveAs = [&](COrvaneDoc* doc, const std::string& folder) {
        host.OnDialog(CDlgNewProject::IDD, [&](CWnd& w) {
            host.SetText(w, CDlgNewProject::IDC_NAME, "Moved");
            host.SetText(w, CDlgNewProject::IDC_FOLDER, folder.c_str());
            host.Click(w, IDOK);
        });
        return doc->SaveProjectAs();
    };
    const auto state = [](COrvaneDoc* doc) {
        std::vector<std::string> values;
        CHSEAProject* project = doc->GetProject();
        for (int i = 0; i < project->GetExpDataFolderCount(); i++) values.push_back(project->GetExpDataFolder(i).GetString());
        CMElementList exps;
        project->GetDAQData(FALSE)->CollectByClass(RUNTIME_CLASS(CHSEAExp), exps, -1);
        for (int i = 0; i < exps.GetCount(); i++) {
            auto* exp = static_cast<CHSEAExp*>(exps.GetAt(i));
            values.push_back(std::to_string(exp->GetFolderSplitNumber()) + "/" + std::to_string(exp->GetUseSelfData()));
        }
        return values;
    };

    COrvaneDoc* doc = OpenCopy();
    ASSERT_NE(doc, nullptr);
    CMElementList exps;
    doc->GetProject()->GetDAQData(FALSE)->CollectByClass(RUNTIME_CLASS(CHSEAExp), exps, -1);
    ASSERT_GT(exps.GetCount(), 0);
    for (int i = 0; i < exps.GetCount(); i++) static_cast<CHSEAExp*>(exps.GetAt(i))->SetUseSelfData(0);

    // A file in the new data folder where the old one has a folder: nothing can be copied there.
    const fs::path copy = Path("copy");
    fs::create_directories(copy / kvexample::kMeasuredDataFolder / "Notes");
    std::ofstream(copy / kvexample::kMeasuredDataFolder / "Notes" / "run.txt") << "taken along";
    const fs::path blocked = Path("blocked");
    fs::create_directories(blocked / "ExpData");
    std::ofstream(blocked / "ExpData" / "Notes") << "in the way";
    const std::vector<std::string> before = state(doc);
    const CString strPath = doc->GetPathName();
    host.AnswerMessageBox("cannot be copied", IDOK);
    EXPECT_FALSE(saveAs(doc, blocked.string()));
    EXPECT_EQ(state(doc), before);
    EXPECT_EQ(doc->GetPathName(), strPath);
    EXPECT_FALSE(fs::exists(blocked / "Moved.orv"));

    const fs::path moved = Path("moved");
    ASSERT_TRUE(saveAs(doc, moved.string()));
    EXPECT_EQ(fs::path(doc->GetPathName().GetString()), moved / "Moved.orv");
    doc->OnCloseDocument();
    m_docs.pop_back();
    fs::remove_all(copy);

    COrvaneDoc* reopened = NewDoc();
    ASSERT_TRUE(reopened->OnOpenDocument((moved / "Moved.orv").string().c_str()));
    CHSEAProject* project = reopened->GetProject();
    ASSERT_EQ(project->GetExpDataFolderCount(), 1);
    EXPECT_EQ(fs::path(project->GetExpDataFolder(0).GetString()), moved);
    EXPECT_EQ(ReadText(moved / "ExpData" / "Notes" / "run.txt"), "taken along");
    exps.RemoveAll();
    project->GetDAQData(FALSE)->CollectByClass(RUNTIME_CLASS(CHSEAExp), exps, -1);
    for (int i = 0; i < exps.GetCount(); i++) {
        auto* exp = static_cast<CHSEAExp*>(exps.GetAt(i));
        EXPECT_EQ(exp->GetFolderSplitNumber(), exp->GetLastDAQNumber()) << exp->GetName().GetString();
        EXPECT_EQ(exp->GetUseSelfData(), 2) << exp->GetName().GetString();
    }
    RecalculateToStoredValues(reopened);
    EXPECT_EQ(host.MessageBoxes().size(), 1u);
}

// What the Python client does on the example's runs, in process through the same dispatch
// members: a new project from the example model, the measured pairs' files in its data folder, the pair
// experiments with one run each, ImportDaqData of every run (then put in use with the measurement's
// options), GetLocalPointCount of every
// subsystem and RecalcDaqData of every pair with all local points in use. With
// KV_EXPDATA_VALUES set the answers are written there, one per line, for the Python test to
// compare with a running program's.
TEST_F(MeasuredExample, AutomationMembersOnTheExampleRuns) {
    COrvaneDoc* doc = NewProject("ImportedRuns");
    ASSERT_NE(doc, nullptr);
    // The program's main document, as the running program's only project is: a batch
    // recalculation has it recalculate its experimental data.
    if (!theApp.GetDocTemplate("KELVOR")) theApp.RegisterDocTemplates();
    CDocTemplate* pTemplate = theApp.GetDocTemplate("KELVOR");
    ASSERT_NE(pTemplate, nullptr);
    pTemplate->AddDocument(doc);
    ASSERT_EQ(theApp.GetMainDocument(), doc);
    const fs::path folder(theApp.GetExpDataFolder(-1).GetString());
    fs::create_directories(folder);
    for (const fs::path& run : MeasuredPairRuns()) fs::copy_file(run, folder / run.filename());

    std::ostringstream out;
    out << std::setprecision(std::numeric_limits<double>::max_digits10);
    CDispatch d(doc->GetIDispatch(TRUE), TRUE);
    d.CallMethod("AddAllExpPair");
    CDispatch project(d.GetPropertyDispatch("Project"), TRUE);
    CDispatch daq(project.GetPropertyDispatch("DAQData"), TRUE);
    ASSERT_NE(daq.GetDispatch(), nullptr);
    for (const auto& [a, b] : kPairs) {
        CDispParams pair(3);
        pair.SetString(0, a);
        pair.SetString(1, b);
        pair.SetShort(2, 0);
        CDispatch experiment(daq.CallMethodDispatch("AddExpPair", &pair), TRUE);
        ASSERT_NE(experiment.GetDispatch(), nullptr) << a << " - " << b;
        CDispatch run, measured;
        ASSERT_TRUE(ImportNewRun(d, experiment, doc->GetProject()->GetOctaveManager(), run, measured)) << a << " - " << b;
        out << "import " << a << " " << b << " " << measured.GetPropertyFloat("SamplingRate") << " "
            << measured.GetPropertyLong("SourceSubsystemCount") << "\n";
    }
    for (const char* name : {"FLOOR", "WALL", "ROOM"}) {
        CDispParams subsystem(1);
        subsystem.SetString(0, name);
        const long n = project.CallMethodLong("GetLocalPointCount", &subsystem);
        EXPECT_GT(n, 0) << name;
        out << "points " << name << " " << n << "\n";
    }
    for (const auto& [a, b] : kPairs) {
        CArray<double, double> ratios;
        CString strText;
        const BOOL bDone = RecalcPair(project, a, a, b, ratios, strText);
        EXPECT_TRUE(bDone) << a << " - " << b;
        EXPECT_EQ(strText, "") << a << " - " << b;
        ASSERT_GT(ratios.GetSize(), 0);
        out << "recalc " << a << " " << b << " " << (bDone ? 1 : 0);
        // The plates' energy ratio comes from their power-injection run in every band.
        const bool bPlates = std::string(b) != "ROOM";
        for (INT_PTR i = 0; i < ratios.GetSize(); i++) {
            if (bPlates) EXPECT_GT(ratios[i], 0.0) << a << " - " << b << ", band " << i;
            out << " " << ratios[i];
        }
        out << "\n";
    }
    if (const char* path = std::getenv("KV_EXPDATA_VALUES")) {
        std::ofstream file(path);
        file << out.str();
    }
}

// Five runs of one pair, imported and put in use through automation, stay in use: every
// RecalcDaqData of the pair, one after another, recalculates them and gives the pair's energy
// ratios (the runs are copies of one measurement, so each call gives the same); a pair that no
// run measures gives FALSE and says so.
TEST_F(MeasuredExample, FiveImportedRunsOfAPairAreRecalculatedCallAfterCall) {
    COrvaneDoc* doc = NewProject("FiveRuns");
    ASSERT_NE(doc, nullptr);
    const fs::path folder(theApp.GetExpDataFolder(-1).GetString());
    fs::create_directories(folder);
    const fs::path measured = Examples() / kvexample::kMeasuredDataFolder / "CD000001_01-FLOOR-WALL.daq";
    for (int k = 1; k <= 5; k++) fs::copy_file(measured, folder / ("CD000001_0" + std::to_string(k) + "-FLOOR-WALL.daq"));
    CDispatch d(doc->GetIDispatch(TRUE), TRUE);
    CDispatch project(d.GetPropertyDispatch("Project"), TRUE);
    CDispatch daq(project.GetPropertyDispatch("DAQData"), TRUE);
    ASSERT_NE(daq.GetDispatch(), nullptr);
    CDispParams pair(3);
    pair.SetString(0, "FLOOR");
    pair.SetString(1, "WALL");
    pair.SetShort(2, 0);
    CDispatch experiment(daq.CallMethodDispatch("AddExpPair", &pair), TRUE);
    ASSERT_NE(experiment.GetDispatch(), nullptr);
    std::vector<CDispatch> runs(5);
    for (CDispatch& run : runs) {
        CDispatch data;
        ASSERT_TRUE(ImportNewRun(d, experiment, doc->GetProject()->GetOctaveManager(), run, data));
    }
    CArray<double, double> first;
    for (int call = 0; call < 3; call++) {
        SCOPED_TRACE(call);
        CArray<double, double> ratios;
        CString strText;
        EXPECT_TRUE(RecalcPair(project, "FLOOR", "FLOOR", "WALL", ratios, strText));
        EXPECT_EQ(strText, "");
        ASSERT_GT(ratios.GetSize(), 0);
        if (call == 0) first.Copy(ratios);
        ASSERT_EQ(ratios.GetSize(), first.GetSize());
        for (INT_PTR i = 0; i < ratios.GetSize(); i++) {
            EXPECT_GT(ratios[i], 0.0) << "band " << i;
            EXPECT_EQ(ratios[i], first[i]) << "band " << i;
        }
        for (CDispatch& run : runs) EXPECT_TRUE(run.GetPropertyBool("Enabled"));
    }
    CArray<double, double> none;
    CString strText;
    EXPECT_FALSE(RecalcPair(project, "WALL", "WALL", "ROOM", none, strText));
    EXPECT_NE(strText, "");
}

// The VDC table of the example: its FLOOR-WALL runs are read from their ".daq" files (they hold
// no velocity matrix) and get one row per excitation; none is left unread.
TEST_F(MeasuredExample, VDCTableOfTheExample) {
    COrvaneDoc* doc = OpenCopy();
    ASSERT_NE(doc, nullptr);
    CHSEADaqData* data = doc->GetProject()->GetDAQData(FALSE);
    ASSERT_NE(data, nullptr);
    CVDCOutput output(data);
    output.Run();
    EXPECT_TRUE(output.GetUnreadList().empty()) << output.GetUnreadList().front().GetString();
    const std::string text = output.GetText().GetString();
    EXPECT_NE(text.find("[VDC Output]"), std::string::npos);
    EXPECT_NE(text.find("\tFLOOR\tWALL\t1\t"), std::string::npos) << text;
    EXPECT_NE(text.find("\tWALL\tFLOOR\t1\t"), std::string::npos) << text;
}

// The room is the example's target: the manual hybrid process opens on it, and the automatic
// one's setup lists it (the target editor offers only centre cavities as new targets).
TEST_F(MeasuredExample, TheRoomIsTheTarget) {
    COrvaneDoc* doc = OpenCopy();
    ASSERT_NE(doc, nullptr);
    CHSEASubsystemTable targets;
    doc->GetProject()->GetInputGroups()->GetTargetSubsystems(targets);
    ASSERT_EQ(targets.GetCount(), 1);
    EXPECT_EQ(targets.GetName(0), CString("ROOM"));
}

}  // namespace MeasuredExampleTest_cpp
