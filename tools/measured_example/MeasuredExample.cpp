// The measured example, made as a user makes it in the program and measured on the virtual
// structure of the example model.
#include "measured_example/MeasuredExample.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/AppSystemContext.h"
#include "app/HSEAProject.h"
#include "app/IPSSList.h"
#include "app/OrvaneApp.h"
#include "app/OrvaneDoc.h"
#include "core/ElementKinds.h"
#include "core/OctaveManager.h"
#include "core/SystemContext.h"
#include "core/SubsystemTable.h"
#include "daq/QBXSensorMap.h"
#include "daq/QtuChDB.h"
#include "daq/Sensor.h"
#include "daq/SensorAssignment.h"
#include "daq/SensorIds.h"
#include "daq/SensorProject.h"
#include "daq/dialogs/ExpPlanApply.h"
#include "expsea/DAQCalculator.h"
#include "expsea/HSEADaqData.h"
#include "expsea/HSEAExp.h"
#include "expsea/HSEAExpSet.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/Time.h"
#include "platform/numeric/FftKernels.h"
#include "solver/ASEAModelData.h"
#include "solver/HSEAGeneralData.h"
#include "solver/HSEAModelData.h"
#include "measure/VirtualStructure.h"

namespace kvexample {

namespace MeasuredExample_cpp {

namespace fs = std::filesystem;

// 2026-01-05 09:00:00 UTC: the date of every element and run of the example.
constexpr LONGLONG kExampleTime = 1767603600;

// One sensor of the measurement: its ID, what it measures, its sensitivity (mV per unit) and its
// limit (the largest value it measures, in its unit).
struct Sensor {
    const char* pszID;
    int nQuantity;
    float fSensitivity;
    float fLimit;
};

// The hammer on channel 0, alone on its terminal unit; three accelerometers on each plate, two
// microphones in the room, each subsystem's sensors on units of their own (the plan places them).
// The accelerometers (about 5 mV/g) take the hit of the hammer at the default excitation level
// (10 N) on the 2 mm plates within the 0.1 V range the acquisition gives the hit plate.
constexpr int kHammerChannel = 0;
const Sensor kHammer{"HAMMER", kSensorQtyForce, 2.25f, 2200.0f};
struct Group {
    const char* pszSubsystem;
    std::vector<Sensor> sensors;
};
const std::vector<Group>& Groups() {
    static const std::vector<Group> groups{
        {"FLOOR",
         {{"ACC01", kSensorQtyAcceleration, 0.51f, 4900.0f},
          {"ACC02", kSensorQtyAcceleration, 0.494f, 4900.0f},
          {"ACC03", kSensorQtyAcceleration, 0.503f, 4900.0f}}},
        {"WALL",
         {{"ACC04", kSensorQtyAcceleration, 0.506f, 4900.0f},
          {"ACC05", kSensorQtyAcceleration, 0.497f, 4900.0f},
          {"ACC06", kSensorQtyAcceleration, 0.5f, 4900.0f}}},
        {"ROOM", {{"MIC01", kSensorQtyPressure, 50.1f, 400.0f}, {"MIC02", kSensorQtyPressure, 49.6f, 400.0f}}},
    };
    return groups;
}

// The hammer's trigger level of the runs, N: the acquisition settings' default.
constexpr float kExcitationLevel = 10.0f;

// The options' loss-factor method of the runs: the power injection.
constexpr int kPowerInjection = 1;

// The pair experiments, each measured once with power injected at every local point of both.
const std::pair<const char*, const char*> kPairs[] = {{"FLOOR", "WALL"}, {"FLOOR", "ROOM"}, {"WALL", "ROOM"}};

// What the process's application state was, put back when the example is written.
class CAppState {
public:
    CAppState() : m_cwd(fs::current_path()), m_nIESets(IEExpSetCounter()) {
        m_bStarting = theApp.IsStartingUp();
        theApp.SetStartingUp(FALSE);
        AfxSetTimeClock([] { return kExampleTime; });
        // The numbering of IE experiment sets runs through the process and is stored with the
        // experimental data: the example's starts as in a program just started.
        IEExpSetCounter() = 0;
    }
    ~CAppState() {
        IEExpSetCounter() = m_nIESets;
        std::error_code ec;
        fs::current_path(m_cwd, ec);
        AfxSetTimeClock({});
        CAppSystemContext::Get().ClearPresetModelSource();
        theApp.SetStartingUp(m_bStarting);
        theApp.SetProjectName("");
        theApp.SetProjectDir("");
        theApp.SetLogFilesFolder("");
        theApp.SetExpDataFolder("");
        theApp.SetWorkFilesFolder("");
        theApp.SetTemporalFilesFolder("");
    }
    CAppState(const CAppState&) = delete;
    CAppState& operator=(const CAppState&) = delete;

private:
    fs::path m_cwd;
    int m_nIESets = 0;
    BOOL m_bStarting = FALSE;
};

// The document, closed on every way out.
struct CClosedDoc {
    COrvaneDoc* p = nullptr;
    ~CClosedDoc() {
        if (p) p->OnCloseDocument();
    }
};

void AddSensor(CSensorProject& db, const Sensor& s) {
    tagSENSORRECORD r;
    r.strID = s.pszID;
    r.strManufacturer = "Virtual";
    r.strModel = s.nQuantity == kSensorQtyForce ? "Impact hammer"
                 : s.nQuantity == kSensorQtyPressure ? "Free-field microphone"
                                                    : "Accelerometer";
    r.strSerial.Format("V%s", s.pszID);
    r.info.m_nQuantity = s.nQuantity;
    r.info.m_fSensitivity = s.fSensitivity;
    r.info.m_fLimit = s.fLimit;
    db.AddSensor(r);
}

// The measurement set-up of the experimental data, as a user makes it: the sensor database; the
// sensors at the subsystems' local points (the local-point assignment); the slot group of the
// simulated box (its eight two-channel units at slot 0 and 1); the plan, with the hammer on
// channel 0 and each subsystem placed from the assignment on the units after it (the second
// channel of a unit only ever goes to the subsystem of its first); the plan put into effect,
// which writes the channel database and one bundle per terminal unit, named after the unit.
BOOL SetUpMeasurement(CHSEADaqData& data, std::string& strError) {
    CSensorProject& db = *data.GetSensorProject();
    CSensorAssignment& assignment = *data.GetSensorAssignment();
    AddSensor(db, kHammer);
    for (const Group& g : Groups()) {
        const int i = assignment.Find(g.pszSubsystem);
        if (i < 0) {
            strError = std::string("the local-point assignment has no subsystem ") + g.pszSubsystem;
            return FALSE;
        }
        assignment.SetSensorCount(i, static_cast<int>(g.sensors.size()));
        for (std::size_t k = 0; k < g.sensors.size(); k++) {
            AddSensor(db, g.sensors[k]);
            assignment.SetSensor(i, static_cast<int>(k), g.sensors[k].pszID);
        }
    }
    CQBXQtuList* pGroup = data.GetQtuLists()->FindByNumber(0);
    CQBXSensorMap* pPlan = pGroup ? data.GetSensorMapList()->AddPlan(0, "Two plates and room") : nullptr;
    if (!pPlan) {
        strError = "no measurement plan";
        return FALSE;
    }
    for (int nUnit = 0; nUnit < 8; nUnit++) {
        CString strSerial;
        strSerial.Format("%05d", 100 + nUnit + 1);
        pGroup->SetSerial(nUnit / kQtuUnitsPerSlot, nUnit % kQtuUnitsPerSlot, strSerial);
    }
    pPlan->Refresh(pGroup);
    pPlan->SetComments("The hammer on channel 1, alone on its unit; the plates' accelerometers and the room's "
                       "microphones on units of their own");
    pPlan->SetSensor(kHammerChannel, kHammer.pszID);
    for (const Group& g : Groups())
        if (!pPlan->AssignSubsystem(assignment, assignment.Find(g.pszSubsystem)) || !pPlan->HasSubsystem(g.pszSubsystem)) {
            strError = std::string("the plan has no channels for ") + g.pszSubsystem;
            return FALSE;
        }
    ApplyPlanToChannelDB(data, *pPlan);
    return TRUE;
}

// The run's sensor groups, as the new-run sheet's default setting makes them from the plan in
// effect: slot i takes the channel-database entries of its subsystem in order, each on the
// plan's channel of its unit (the simulated box numbers its channels as the plan does), from
// its unit's bundle, at the next local point.
BOOL AssignGroups(CDAQExperiment& run, CHSEADaqData& data) {
    CSensorProject& db = *data.GetSensorProject();
    const CQBXSensorMap* pPlan = data.GetSensorMapList()->GetPlan(0);
    const CQtuChDB::CItemList& items = *data.GetQtuChDB()->GetItemList();
    if (!pPlan) return FALSE;
    for (int i = 0; i < run.GetSubsystemCount(); i++) {
        CSensorGroup group;
        for (int k = 0; k < items.GetCount(); k++) {
            const CQtuChDB::CItem& item = *items[k];
            if (item.GetSubsystem() != run.GetSubsystemName(i)) continue;
            CString strBundle;
            strBundle.Format(IDS_SENSOR_BUNDLE_ID, std::atoi(item.GetQtuSerial().GetString()));
            CSensorBundle* pBundle = db.FindBundle(strBundle);
            const int nChannel = pPlan->FindEntry(item.GetQtuSerial(), item.GetChannel());
            if (!pBundle || nChannel < 0) return FALSE;
            tagSENSORGROUPMEMBER member;
            member.strSensorID = item.GetSensor();
            member.nChannel = nChannel;
            member.nBundle = pBundle->GetBundleNumber();
            member.nPosition = pBundle->IndexOfSensor(item.GetSensor());
            member.nLP = group.GetMemberCount();
            group.AddMember(member);
            group.AddBundle(pBundle->GetBundleNumber());
        }
        if (group.GetMemberCount() == 0) return FALSE;
        run.SetSensorGroup(i, &group);
        run.SetSensorGroupNumber(i, -1);
    }
    return TRUE;
}

// A new, empty measured project for the run (the measured project the measurement window
// measures into), with one excitation per source slot and local point.
BOOL CreateMeasuredProject(CDAQExperiment& run) {
    CExpProject::InstallFactory();
    CMemFile file;
    {
        CExpProject empty(run.GetName(), &run, nullptr);
        CArchive ar(&file, CArchive::store);
        empty.Serialize(ar);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    if (!run.LoadProjectFromArchive(ar)) return FALSE;
    auto* pProject = dynamic_cast<CExpProject*>(run.GetProject());
    if (!pProject) return FALSE;
    for (int i = 0; i < run.GetSourceCount(); i++)
        for (int e = 0; e < run.GetExcitationCount(i); e++) pProject->AddExcitation(i, e);
    pProject->m_strSourceSensor = kHammer.pszID;
    pProject->m_nSourceChannel = kHammerChannel;
    pProject->m_nRepeatCount = kRepeatCount;
    pProject->m_fSourceSetting = kExcitationLevel;
    pProject->m_fSamplingRate = static_cast<float>(kSamplingRate);
    pProject->m_fSamplingTime = static_cast<float>(kSampleCount) / static_cast<float>(kSamplingRate);
    return TRUE;
}

// The project's bands as the measurement window gives them to the run it opens: the run's band
// set and its options' band range.
void SetBandRange(CDAQExperiment& run) {
    COctaveManager* pBands = GetSystemContext().GetProjectBands();
    CDAQOptions* pOptions = run.GetOptions();
    if (!pBands || pBands->GetCount() <= 0 || !pOptions) return;
    run.SetOctaveManager(pBands);
    pOptions->FreqBandType = pBands->GetDomainType();
    pOptions->StartFreqIndex = StandardBandIndex(pBands->GetDomainType(), pBands->GetFrequency(0));
    pOptions->EndFreqIndex = pOptions->StartFreqIndex + pBands->GetCount() - 1;
}

// The records of every excitation of the run, kRepeatCount data sets each, stored as the
// acquisition stores the box's records: the source on the hammer's channel, then each slot's
// sensors.
BOOL Measure(CDAQExperiment& run, CVirtualStructure& structure, const CSensorProject& db, std::string& strError) {
    auto* pProject = dynamic_cast<CExpProject*>(run.GetProject());
    if (!pProject) return FALSE;
    // The channels of the run: the source first, then one per slot and local point.
    std::vector<VirtualChannel> channels;
    std::vector<std::pair<int, int>> points;  // (slot, local point) of channels[1..]
    VirtualChannel source;
    source.nRole = EVirtualRole::kForce;
    source.dSensitivity = kHammer.fSensitivity;
    channels.push_back(source);
    for (int j = 0; j < run.GetSubsystemCount(); j++) {
        CSensorGroup* pSensors = run.GetSensorGroup(j);
        const int nSubsystem = structure.FindSubsystem(run.GetSubsystemName(j));
        if (!pSensors || nSubsystem < 0) {
            strError = "the structure has no subsystem " + std::string(run.GetSubsystemName(j).GetString());
            return FALSE;
        }
        for (int m = 0; m < pSensors->GetMemberCount(); m++) {
            VirtualChannel c;
            c.nRole = EVirtualRole::kResponse;
            c.nSubsystem = nSubsystem;
            c.nPoint = pSensors->GetMemberLP(m);
            const CSensor* pSensor = db.FindSensor(pSensors->GetMemberSensorID(m));
            if (!pSensor) {
                strError = "no sensor " + std::string(pSensors->GetMemberSensorID(m).GetString());
                return FALSE;
            }
            c.dSensitivity = pSensor->m_info.m_fSensitivity;
            channels.push_back(c);
            points.emplace_back(j, pSensors->GetMemberLP(m));
        }
    }
    auto store = [](CExpData* pRecord, const std::vector<float>& volts, double dSensitivity) {
        // What the box interface hands the acquisition: volts x 1000 / sensitivity.
        const float fSensitivity = static_cast<float>(dSensitivity);
        std::vector<float> values(volts.size());
        for (std::size_t n = 0; n < volts.size(); n++) values[n] = volts[n] * 1000.0f / fSensitivity;
        return pRecord->SetRow(values.data(), 0);
    };
    for (int x = 0; x < pProject->GetChildCount(); x++) {
        CExcitation* pExc = pProject->GetExcitation(x);
        if (!pExc) continue;
        const int nSubsystem = structure.FindSubsystem(run.GetSubsystemName(pExc->GetSourceIndex()));
        for (int r = 0; r < kRepeatCount; r++) {
            CExpDataSet* pSet = pExc->NewDataSet(1, kSampleCount, r + 1);
            if (!pSet) {
                strError = "a data set of " + std::string(pExc->GetName().GetString()) + " could not be made";
                return FALSE;
            }
            const std::vector<std::vector<float>> record =
                structure.MakeRecord(nSubsystem, pExc->GetLocalPoint(), channels, r);
            if (record.size() != channels.size()) {
                strError = "the structure made no record for " + std::string(pExc->GetName().GetString());
                return FALSE;
            }
            // The source channel goes where the acquisition puts it: the hammer's force into the
            // force record of an impact, the loudspeaker's signal into the speaker record of a
            // continuous record (none in a run whose first slot is a structure).
            CExpData* pSource = run.GetTriggerType(pExc->GetSourceIndex()) == 0 ? pSet->GetSourceRecord()
                                                                                 : pSet->FindRecordOfKind(CExpData::kKindSpeaker);
            if (pSource && (pSource->GetID() == CExpData::kKindForce || pSource->GetID() == CExpData::kKindSpeaker))
                store(pSource, record[0], channels[0].dSensitivity);
            for (std::size_t c = 1; c < channels.size(); c++)
                if (CExpData* pRecord = pSet->FindResponseData(points[c - 1].first, points[c - 1].second))
                    store(pRecord, record[c], channels[c].dSensitivity);
        }
        pExc->RecountDataSets();
    }
    for (int i = 0; i < run.GetSubsystemCount(); i++) run.SetDAQStatus(i, 1);
    return TRUE;
}

std::string ReadBytes(const std::string& strPath) {
    std::ifstream in(strPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace MeasuredExample_cpp

std::string ComparableProjectBytes(const std::string& strPath) {
    std::string bytes = MeasuredExample_cpp::ReadBytes(strPath);
    // The program's description is one text with a one-byte length, "EXE_FILE_NAME=...;...".
    const std::string key = "EXE_FILE_NAME=";
    for (std::size_t at = bytes.find(key); at != std::string::npos && at > 0; at = bytes.find(key, at + 1)) {
        const std::size_t length = static_cast<unsigned char>(bytes[at - 1]);
        if (at + length <= bytes.size()) bytes.replace(at - 1, length + 1, "<program>");
    }
    const std::string model = "/examples/two_plates_room.ntf";
    for (std::size_t at = bytes.find(model); at != std::string::npos; at = bytes.find(model, at + 1)) {
        const std::size_t end = at + model.size();
        for (std::size_t start = at; start-- > 0 && end - start <= 256;) {
            if (static_cast<unsigned char>(bytes[start]) == end - start - 1) {
                bytes.replace(start, end - start, "<model>");
                at = start;
                break;
            }
        }
    }
    return bytes;
}

bool WriteMeasuredExample(const std::string& strSourceDir, const std::string& strFolder,
                          std::vector<std::string>* pFiles, std::string& strError) {
    using namespace MeasuredExample_cpp;
    std::error_code ec;
    const fs::path folder = fs::absolute(strFolder);
    fs::create_directories(folder / "new", ec);
    if (ec) {
        strError = "cannot make " + folder.string() + ": " + ec.message();
        return false;
    }
    CAppState state;
    CQuietRequest quiet;
    // The spectra behind the stored SEA parameters come from the FFT kernel every processor has,
    // so that the example's bytes do not depend on the processor that writes them.
    struct CPinnedFft {
        CPinnedFft() { kv_fft::Pin(kv_fft::Isa::sse2); }
        ~CPinnedFft() { kv_fft::Unpin(); }
        CPinnedFft(const CPinnedFft&) = delete;
        CPinnedFft& operator=(const CPinnedFft&) = delete;
    } pinned;

    // The example project, as the automation scripts' example is made.
    theApp.SetProjectName("two_plates_room_acquired");
    theApp.SetProjectDir((folder / "new").string().c_str());
    CPresetModelSource source;
    source.strPath = (strSourceDir + "/examples/two_plates_room.ntf").c_str();
    CAppSystemContext::Get().SetPresetModelSource(source);
    CClosedDoc doc{new COrvaneDoc};
    if (!doc.p->OnNewDocument()) {
        strError = "no project was made from " + std::string(source.strPath.GetString());
        return false;
    }
    CHSEAProject* pProject = doc.p->GetProject();
    CASEAModelData* pModel = pProject ? pProject->GetASEAModelData(FALSE) : nullptr;
    if (!pModel) {
        strError = "the project has no analytical model";
        return false;
    }
    // The models of the example are of update type SACS, the type a project made in the program
    // gets by default: the automatic hybrid process corrects such models (a new project made for
    // the automation scripts takes the type its client asks for).
    pModel->SetUpdateModelType(2);
    auto* pHybrid = new CHSEAModelData(pModel, pProject, 1, 0, FALSE, TRUE);
    pProject->AddChild(pHybrid);
    auto* pInput = new CHSEAGeneralData("Input Power Data", pProject, kKindInputPowerData, pModel->GetOctaveManager());
    pInput->SetDataType(5);
    pInput->FindOrAddInputPowerFunction("FLOOR-F", 0);
    pProject->AddChild(pInput);
    if (!pProject->Solve(pModel, pInput, TRUE, FALSE, FALSE)) {
        strError = "the analytical model did not solve";
        return false;
    }

    // The structure the measurement is made on: the analytical model, noise-free.
    std::string strWhy;
    std::unique_ptr<CVirtualStructure> pStructure =
        CVirtualStructure::FromModel(pModel, pProject->GetModelData(FALSE), "", &strWhy);
    if (!pStructure) {
        strError = "no virtual structure: " + strWhy;
        return false;
    }
    VirtualSettings settings = pStructure->GetSettings();
    settings.dSamplingRate = kSamplingRate;
    settings.nSamples = kSampleCount;
    settings.nStructureExcitation = EVirtualExcitation::kImpact;
    settings.bNoiseFree = true;
    settings.nSeed = 83;
    pStructure->SetSettings(settings);

    // Saved once under a name without a folder, in the folder: the project's data folders are
    // then "ExpData" and the others beside the file, named relative to it.
    fs::current_path(folder, ec);
    if (ec) {
        strError = "cannot enter " + folder.string() + ": " + ec.message();
        return false;
    }
    if (!doc.p->OnSaveDocument(kMeasuredProjectFile)) {
        strError = "the project could not be saved";
        return false;
    }

    // The experimental SEA data: the measurement set-up, the pair experiments in a general set.
    CHSEADaqData* pData = doc.p->GetOrCreateDAQData();
    if (!pData) {
        strError = "no experimental SEA data";
        return false;
    }
    if (!SetUpMeasurement(*pData, strError)) return false;
    // The network diagrams of the plates, the sources of the power-injection runs: the 1 W solve
    // and the initial-model tool work on the networks' subsystems.
    for (const char* pszPlate : {"FLOOR", "WALL"})
        if (!pProject->AddNetwork(pszPlate)) {
            strError = std::string("no network diagram of ") + pszPlate;
            return false;
        }
    // The room is the target of the hybrid processes (the manual one offers the project's targets,
    // the automatic one's setup lists them). The input and target editor offers only centre
    // cavities ("-C", "-C-L", "-C-R") as new targets, and the room is named otherwise.
    pProject->GetInputGroups()->AddTargetSubsystem("ROOM");
    CHSEAExpSet* pSet = pData->AddExpSet();
    if (!pSet) {
        strError = "no experiment set";
        return false;
    }
    std::vector<CDAQExperiment*> runs;
    std::vector<std::string> files{kMeasuredProjectFile};
    for (const auto& [pszSource, pszResponse] : kPairs) {
        CHSEAExp* pExp = pSet->AddExperiment(pszSource, pszResponse, 0, FALSE);
        CDAQExperiment* pRun = pExp ? pExp->CreateDAQExperiment(nullptr) : nullptr;
        if (!pRun) {
            strError = std::string("no run of ") + pszSource + " - " + pszResponse;
            return false;
        }
        pRun->SetExpDate(CTime(kExampleTime));
        pRun->SetInfoFields("Measured on the virtual structure of examples/two_plates_room.ntf",
                            "Impact hammer on the plates, loudspeaker in the room", "kv_write_measured_example",
                            "Plan \"Two plates and room\"");
        if (!AssignGroups(*pRun, *pData)) {
            strError = std::string("no sensors for ") + pszSource + " - " + pszResponse;
            return false;
        }
        pRun->CreateDefaultOptions();
        pRun->FitOptionsToLocalPoints();
        pRun->GetOptions()->DlfCalcMethod = kPowerInjection;
        SetBandRange(*pRun);
        if (!CreateMeasuredProject(*pRun) || !Measure(*pRun, *pStructure, *pData->GetSensorProject(), strError)) {
            if (strError.empty()) strError = "the run " + std::string(pRun->GetName().GetString()) + " was not measured";
            return false;
        }
        CString strFailed;
        if (!CDAQCalculator::SaveDAQFile(pRun, &strFailed)) {
            strError = "cannot write " + std::string(strFailed.GetString());
            return false;
        }
        pRun->ReleaseProject();
        runs.push_back(pRun);
    }

    // The SEA parameters of every run from its file, then the measured CLF/DLF matrix.
    CDAQCalculator calculator;
    for (CDAQExperiment* pRun : runs) calculator.AddExperiment(pRun);
    calculator.Run();
    CString strReport;
    if (CDAQCalcReport(calculator).GetReportText(strReport, -1)) {
        strError = "the calculation reported: " + std::string(strReport.GetString());
        return false;
    }
    // Every run holds its energies; the run of the two plates its loss factors too (the
    // program measures loss factors by power injection between structures).
    for (CDAQExperiment* pRun : runs)
        if (!CHSEAExp::HoldsData(pRun) || (pRun->GetAcousticSubsystemCount() == 0 && !pRun->GetClf())) {
            strError = "the run " + std::string(pRun->GetName().GetString()) + " has no SEA parameters";
            return false;
        }
    // Each experiment uses its run, as after a measurement.
    for (CDAQExperiment* pRun : runs)
        if (auto* pExp = dynamic_cast<CHSEAExp*>(pRun->GetParent())) pExp->SelectDAQExperiment(pRun->GetSerialNumber());
    if (!doc.p->RecalcExpData(FALSE)) {
        strError = "the experimental data could not be recalculated";
        return false;
    }
    if (!doc.p->OnSaveDocument(kMeasuredProjectFile)) {
        strError = "the project could not be saved";
        return false;
    }
    // Every run's file: the measured pairs' and those of the ER runs made from them.
    CMElementList all;
    pData->CollectByClass(RUNTIME_CLASS(CDAQExperiment), all, -1);
    std::vector<std::string> daqFiles;
    for (int r = 0; r < all.GetCount(); r++) {
        auto* pRun = static_cast<CDAQExperiment*>(all.GetAt(r));
        const fs::path file = fs::path(kMeasuredDataFolder) / fs::path(pRun->GetDAQFilePath().GetString()).filename();
        if (!fs::is_regular_file(folder / file)) {
            strError = "the run " + std::string(pRun->GetName().GetString()) + " has no file " + file.string();
            return false;
        }
        daqFiles.push_back(file.string());
    }
    std::sort(daqFiles.begin(), daqFiles.end());
    daqFiles.erase(std::unique(daqFiles.begin(), daqFiles.end()), daqFiles.end());
    files.insert(files.end(), daqFiles.begin(), daqFiles.end());
    if (pFiles) *pFiles = files;
    return true;
}

}  // namespace kvexample
