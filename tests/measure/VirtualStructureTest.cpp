// The virtual structure against the program's own calculation: the example's analytical model
// (two steel plates and a room) played as measured records, processed by the SEA parameter
// calculation, and the energy ratios and power-injection loss factors compared with the model's,
// band by band. Each test prints the worst difference per quantity.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ElementKinds.h"
#include "daq/DaqTestSupport.h"
#include "daq/MultiQBXInterface.h"
#include "daq/SensorProject.h"
#include "measure/AcquisitionFixture.h"
#include "measure/ExpAcquisition.h"
#include "measure/ExpDoc.h"
#include "platform/base/CrtFormat.h"
#include "daq/Sensor.h"
#include "expsea/SEAEnergy.h"
#include "expsea/SEALossFactor.h"
#include "expsea/SEAProject.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/ui/UiDefs.h"
#include "solver/ASEAModelData.h"
#include "support/MeasuredProjectBuilder.h"
#include "support/StructureOnBoxes.h"
#include "measure/VirtualStructure.h"

namespace VirtualStructureTest_cpp {

using kvtest::CMeasuredProjectBuilder;
using kvtest::CMeasuredTestContext;

// The example's analytical model, read from its model file and its values' script as the
// project reads them.
struct ExampleModel {
    CASEAModelData* pModel = nullptr;
    explicit ExampleModel(CMeasuredTestContext& context) {
        context.onChooseModelSource = [](CPresetModelSource& source) {
            source.nKind = CPresetModelSource::sourceModelFile;
            source.strPath = (std::string(kvtest_source_dir) + "/examples/two_plates_room.ntf").c_str();
            return IDOK;
        };
        pModel = new CASEAModelData(nullptr);
        EXPECT_EQ(1, pModel->CreateFromModelData());
        context.onChooseModelSource = nullptr;
    }
    ~ExampleModel() { pModel->InternalRelease(); }
    ExampleModel(const ExampleModel&) = delete;
    ExampleModel& operator=(const ExampleModel&) = delete;
};

struct MeasuredSlotOf {
    std::string name;
    int nPoints = 1;
};

using kvtest::Released;

// A measured experiment of the kind code over the slots (names of the structure's subsystems)
// on the structure's bands, its records made by the virtual structure.
class CVirtualMeasurement {
public:
    CVirtualMeasurement(CMeasuredTestContext& context, CVirtualStructure& vs, int nTypeCode, std::vector<MeasuredSlotOf> slots)
        : m_vs(vs), m_slots(std::move(slots)),
          m_builder(context, nTypeCode, MakeSlots(vs, m_slots), vs.GetSettings().nSamples,
                    static_cast<float>(vs.GetSettings().dSamplingRate)) {
        std::vector<std::vector<double>> bands;
        for (int b = 0; b < vs.GetBandCount(); b++)
            bands.push_back({vs.GetBand(b).dCentre, vs.GetBand(b).dLower, vs.GetBand(b).dUpper});
        m_builder.SetBands(2, bands);
        m_builder.SetRange(vs.GetBand(0).dCentre, vs.GetBand(vs.GetBandCount() - 1).dCentre);
        // The program's defaults for averaging.
        CDAQOptions defaults;
        m_builder.Options()->BandAveMethod = defaults.BandAveMethod;
        for (int s = 0; s < 4; s++) m_builder.Options()->LPAveMethod[s] = defaults.LPAveMethod[s];
        for (int s = 0; s < 4; s++) m_builder.Options()->IPMI[s] = defaults.IPMI[s];
        m_builder.Options()->DlfCalcMethod = 1;  // power injection
        // The channels: the source, then every slot's local points.
        VirtualChannel source;
        source.nRole = EVirtualRole::kForce;
        source.dSensitivity = 1000.0;  // volts = physical units
        m_channels.push_back(source);
        for (const MeasuredSlotOf& slot : m_slots)
            for (int l = 0; l < slot.nPoints; l++) {
                VirtualChannel c;
                c.nSubsystem = vs.FindSubsystem(slot.name.c_str());
                c.nPoint = l;
                c.dSensitivity = 1000.0;
                m_channels.push_back(c);
            }
    }

    CMeasuredProjectBuilder& Builder() { return m_builder; }
    int SlotIndex(const char* pszName) const {
        for (size_t s = 0; s < m_slots.size(); s++)
            if (m_slots[s].name == pszName) return static_cast<int>(s);
        return -1;
    }

    // Excitation (slot s, point e) with nSets records of the virtual structure, as data sets of
    // physical samples with their sensors.
    void Excite(int s, int e, int nSets) {
        CExpProject* pProject = m_builder.Project();
        CExcitation* pExc = pProject->FindExcitation(s, e);
        if (!pExc) pExc = pProject->AddExcitation(s, e);
        const int i = m_vs.FindSubsystem(m_slots[static_cast<size_t>(s)].name.c_str());
        const bool bTapping = pExc->GetID() == CExcitation::kKindTapping;
        const bool bAcousticSource = m_vs.GetSubsystem(i).bAcoustic;
        for (int t = 0; t < nSets; t++) {
            const auto blocks = m_vs.MakeRecord(i, e, m_channels, m_nRecord++);
            CString strName;
            strName.Format(bTapping ? "Tapping #%d" : "Data Set #%d", pExc->GetDataSetCount() + 1);
            auto* pSet = new CExpDataSet(strName, pExc);
            pExc->AddChild(pSet);
            size_t c = 0;
            AddRecord(pSet, bAcousticSource ? "Speaker" : "Force", bAcousticSource ? CExpData::kKindSpeaker : CExpData::kKindForce,
                      bAcousticSource ? kSensorQtyVolumeAcc : kSensorQtyForce, blocks[c++]);
            for (size_t k = 0; k < m_slots.size(); k++) {
                const bool bAcoustic = m_vs.GetSubsystem(m_vs.FindSubsystem(m_slots[k].name.c_str())).bAcoustic;
                for (int l = 0; l < m_slots[k].nPoints; l++) {
                    int nKind = bAcoustic ? CExpData::kKindMicResponse : CExpData::kKindAccResponse;
                    if (bAcoustic && static_cast<int>(k) == s && l == e) nKind = CExpData::kKindDrivingPoint;
                    AddRecord(pSet, ResponseRecordName(m_slots[k].name.c_str(), l), nKind,
                              bAcoustic ? kSensorQtyPressure : kSensorQtyAcceleration, blocks[c++]);
                }
            }
        }
    }

    // The SEA parameters of the records (attached to nothing; the caller releases them).
    CSEAProject* Calculate() {
        CSEAProject* p = m_builder.NewResults();
        EXPECT_TRUE(p && p->Calculate(FALSE, ""));
        return p;
    }

private:
    static std::vector<kvtest::MeasuredSlot> MakeSlots(CVirtualStructure& vs, const std::vector<MeasuredSlotOf>& slots) {
        std::vector<kvtest::MeasuredSlot> list;
        for (const auto& slot : slots) {
            const VirtualSubsystem& sub = vs.GetSubsystem(vs.FindSubsystem(slot.name.c_str()));
            list.push_back({slot.name, sub.bAcoustic, slot.nPoints, sub.bAcoustic ? sub.dVolume : sub.dMass});
        }
        return list;
    }
    void AddRecord(CExpDataSet* pSet, const CString& strName, int nKind, int nQuantity, const std::vector<float>& samples) {
        auto* p = new CExpData(strName, pSet, nKind);
        CHANNELINFO info = p->GetSensorInfo();
        info.m_nQuantity = nQuantity;
        info.m_nUnitVariant = 0;
        info.m_fSensitivity = 1000.0f;
        info.m_fRange = 10.0f;
        p->SetSensorInfo(info);
        p->SetSamplingRate(static_cast<float>(m_vs.GetSettings().dSamplingRate));
        p->Allocate(1, static_cast<int>(samples.size()));
        p->SetRow(samples.data(), 0);
        pSet->AddChild(p);
    }

    CVirtualStructure& m_vs;
    std::vector<MeasuredSlotOf> m_slots;
    CMeasuredProjectBuilder m_builder;
    std::vector<VirtualChannel> m_channels;
    int m_nRecord = 0;
};

// The noise-free comparisons (dB).
constexpr double kNoiseFreeLimit = 0.001;

double Db(double measured, double model) {
    return measured > 0.0 && model > 0.0 ? 10.0 * std::log10(measured / model) : 999.0;
}

// The worst differences per quantity, printed for the closing note.
struct Worst {
    std::map<std::string, double> db;
    void Add(const std::string& name, double d) {
        double& w = db[name];
        if (std::fabs(d) > std::fabs(w)) w = d;
    }
    void Print(const char* pszWhat) const {
        for (const auto& [name, d] : db) std::printf("[virtual structure] %s: worst %s difference %+.6f dB\n", pszWhat, name.c_str(), d);
    }
};

VirtualSettings Settings(bool bNoiseFree) {
    VirtualSettings s;
    s.dSamplingRate = 12800.0;
    s.nSamples = 4096;  // 3.1 Hz lines: 7 lines in the 100 Hz third octave
    s.dForce = 50.0;
    s.bNoiseFree = bNoiseFree;
    s.dNoiseFloor = bNoiseFree ? 0.0 : 1e-2;
    s.nSeed = 7;
    return s;
}

// Power injection on the two plates, each excited at one point per entry of forces (the entry
// scales the hammer's force there), three records each: the energy ratios and the loss factors
// of the plates' sub-model (its total loss factors hold what the room takes). Noisy runs count
// only bands where every subsystem has at least 5 modes.
void RunPlates(bool bNoiseFree, double dLimit, const std::vector<double>& forces = {1.0, 1.0}) {
    CMeasuredTestContext context;
    context.onMessage = [](UINT, const CString&) {};  // the run's checks want experimental data
    ExampleModel example(context);
    std::string strError;
    auto vs = CVirtualStructure::FromModel(example.pModel, nullptr, "FLOOR,WALL", &strError);
    ASSERT_TRUE(vs) << strError;
    const VirtualSettings settings = Settings(bNoiseFree);
    vs->SetSettings(settings);
    CVirtualMeasurement m(context, *vs, 25, {{"FLOOR", 4}, {"WALL", 4}});
    for (int s : {0, 1})
        for (size_t e = 0; e < forces.size(); e++) {
            VirtualSettings scaled = settings;
            scaled.dForce *= forces[e];
            vs->SetSettings(scaled);
            m.Excite(s, static_cast<int>(e), 3);
        }
    vs->SetSettings(settings);
    Released results{m.Calculate()};
    auto* p = static_cast<CSEAProject*>(results.p);
    ASSERT_TRUE(p);
    auto* pEnergy = dynamic_cast<CSEAEnergy*>(p->FindParam(kKindSEAEnergy));
    CSEAParamElement* pLoss = p->FindParam(kKindSEALossFactor);
    ASSERT_TRUE(pEnergy && pLoss);
    const int F = vs->FindSubsystem("FLOOR"), W = vs->FindSubsystem("WALL");
    const int sF = m.SlotIndex("FLOOR"), sW = m.SlotIndex("WALL");
    Worst worst;
    int nCompared = 0;
    for (int b = 0; b < vs->GetBandCount(); b++) {
        const int r = m.Builder().BandIndex(vs->GetBand(b).dCentre);
        if (!bNoiseFree && (vs->GetModeCount(F, b) < 5.0 || vs->GetModeCount(W, b) < 5.0)) continue;
        nCompared++;
        struct Row {
            const char* psz;
            double measured, model;
        };
        const Row rows[] = {
            {"ER FLOOR>WALL", pEnergy->GetEnergyRatio(sF, sW, r), vs->GetEnergyRatio(F, W, b)},
            {"ER WALL>FLOOR", pEnergy->GetEnergyRatio(sW, sF, r), vs->GetEnergyRatio(W, F, b)},
            {"CLF FLOOR>WALL", pLoss->GetValue(sF, sW, r), vs->GetClf(F, W, b)},
            {"CLF WALL>FLOOR", pLoss->GetValue(sW, sF, r), vs->GetClf(W, F, b)},
            {"DLF FLOOR", pLoss->GetValue(sF, sF, r), vs->GetTotalDlf(F, b)},
            {"DLF WALL", pLoss->GetValue(sW, sW, r), vs->GetTotalDlf(W, b)},
        };
        for (const Row& row : rows) {
            const double d = Db(row.measured, row.model);
            const std::string q = std::string(row.psz).substr(0, std::string(row.psz).find(' '));
            worst.Add(q, d);
            EXPECT_LT(std::fabs(d), dLimit) << row.psz << " at " << vs->GetBand(b).dCentre << " Hz: " << row.measured
                                            << " measured, " << row.model << " in the model";
        }
    }
    EXPECT_GT(nCompared, 0);
    const bool bEqual = std::all_of(forces.begin(), forces.end(), [&](double f) { return f == forces.front(); });
    worst.Print(bNoiseFree ? (bEqual ? "noise-free" : "noise-free, unequal forces") : (bEqual ? "noisy" : "noisy, unequal forces"));
}

}  // namespace VirtualStructureTest_cpp

// The noise-free records give the model's values up to the rounding of single-precision
// samples and spectra (a few 1e-5 dB); a systematic error of a few hundredths of a decibel fails.
TEST(VirtualStructure, NoiseFreePowerInjectionReproducesTheModel) {
    VirtualStructureTest_cpp::RunPlates(true, VirtualStructureTest_cpp::kNoiseFreeLimit);
}

// Points hit with different forces: the input power is taken over the same excitations as the
// energies, so the loss factors stay the model's.
TEST(VirtualStructure, UnequalForcesReproduceTheModel) {
    VirtualStructureTest_cpp::RunPlates(true, VirtualStructureTest_cpp::kNoiseFreeLimit, {1.0, 2.0, 4.0});
}

TEST(VirtualStructure, NoisyPowerInjectionStaysWithinADecibel) {
    VirtualStructureTest_cpp::RunPlates(false, 1.0);
}

namespace VirtualStructureTest_cpp {

// The records of the drive points (or of the force) of every excitation of the measurement.
std::vector<CExpData*> DrivePointRecords(CExpProject& project, bool bForce) {
    std::vector<CExpData*> list;
    for (int s : {0, 1})
        for (int e = 0; e < 4; e++)
            if (CExcitation* pExc = project.FindExcitation(s, e))
                for (int d = 0; d < pExc->GetDataSetCount(); d++)
                    if (CExpData* p = bForce ? pExc->GetDataSet(d)->GetSourceRecord() : pExc->GetDataSet(d)->GetRecord(s, e))
                        list.push_back(p);
    return list;
}

void Negate(const std::vector<CExpData*>& records) {
    for (CExpData* p : records) {
        float* pSamples = p->GetSamples();
        for (int i = 0; i < p->GetRawDataSize(); i++) pSamples[i] = -pSamples[i];
        p->InvalidateSpectrum();
    }
}

// The loss factors (CLF 0>1, 1>0, DLF 0, 1) of every band of a successful calculation.
std::vector<double> LossFactors(CVirtualMeasurement& m) {
    Released results{m.Calculate()};
    auto* p = static_cast<CSEAProject*>(results.p);
    CSEAParamElement* pLoss = p ? p->FindParam(kKindSEALossFactor) : nullptr;
    std::vector<double> values;
    if (!pLoss) return values;
    for (int b = p->GetFirstBand(); b <= p->GetLastBand(); b++)
        for (auto [i, j] : {std::pair{0, 1}, {1, 0}, {0, 0}, {1, 1}}) values.push_back(pLoss->GetValue(i, j, b));
    return values;
}

}  // namespace VirtualStructureTest_cpp

// Drive-point accelerometers that read with the force's sign (on the far face of a plate, their
// axis along the hammer's push): the run refuses with the polarity named, never giving zeros as
// loss factors; with the channels' polarity reversed in their sensor copies (a negative
// sensitivity) it gives what the same records give with the force's sign flipped.
TEST(VirtualStructure, ReversedDrivePointIsRefusedAndCanBeReversedBack) {
    using namespace VirtualStructureTest_cpp;
    CMeasuredTestContext context;
    context.onMessage = [](UINT, const CString&) {};
    ExampleModel example(context);
    std::string strError;
    auto vs = CVirtualStructure::FromModel(example.pModel, nullptr, "FLOOR,WALL", &strError);
    ASSERT_TRUE(vs) << strError;
    vs->SetSettings(Settings(true));
    CVirtualMeasurement m(context, *vs, 25, {{"FLOOR", 4}, {"WALL", 4}});
    for (int s : {0, 1})
        for (int e = 0; e < 4; e++) m.Excite(s, e, 1);  // every point: a complete measurement
    CExpProject& project = *m.Builder().Project();
    const std::vector<double> exact = LossFactors(m);
    ASSERT_FALSE(exact.empty());

    const std::vector<CExpData*> drivePoints = DrivePointRecords(project, false);
    ASSERT_EQ(8u, drivePoints.size());
    Negate(drivePoints);
    {
        CSEAProject* p = m.Builder().NewResults();
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->Calculate(FALSE, ""));
        const CString strRunError = p->GetRunError();
        EXPECT_NE(-1, strRunError.Find("polarity")) << strRunError.GetString();
        EXPECT_NE(-1, strRunError.Find(project.FindExcitation(0, 0)->GetName())) << strRunError.GetString();
        EXPECT_NE(-1, strRunError.Find(drivePoints[0]->GetName())) << strRunError.GetString();
        p->InternalRelease();
        // The measured project's own calculation keeps the reason and makes no results.
        m.Builder().Options()->MakeCalcLog = 0;
        EXPECT_EQ(nullptr, project.CreateSEAResults());
        EXPECT_EQ(strRunError, project.GetCalcError());
    }

    // The same records with the force's sign flipped too.
    const std::vector<CExpData*> forces = DrivePointRecords(project, true);
    Negate(forces);
    const std::vector<double> flipped = LossFactors(m);
    Negate(forces);

    // The drive points' polarity reversed in their sensor copies.
    for (CExpData* p : drivePoints) {
        CHANNELINFO info = p->GetSensorInfo();
        info.m_fSensitivity = -info.m_fSensitivity;
        p->SetSensorInfo(info);
        p->InvalidateSpectrum();
    }
    const std::vector<double> reversed = LossFactors(m);
    ASSERT_EQ(exact.size(), flipped.size());
    ASSERT_EQ(exact.size(), reversed.size());
    for (size_t k = 0; k < exact.size(); k++) {
        EXPECT_GT(reversed[k], 0.0) << k;
        EXPECT_NEAR(flipped[k], reversed[k], 1e-12 * std::fabs(flipped[k])) << k;
        EXPECT_NEAR(exact[k], reversed[k], 1e-12 * std::fabs(exact[k])) << k;
    }
}

namespace VirtualStructureTest_cpp {

// Energy-ratio experiments on the whole model: the floor struck by the hammer, and the room
// driven by a loudspeaker, with the wall and the other subsystem responding.
void RunEnergyRatios(bool bNoiseFree, double dLimit) {
    CMeasuredTestContext context;
    context.onMessage = [](UINT, const CString&) {};
    ExampleModel example(context);
    std::string strError;
    auto vs = CVirtualStructure::FromModel(example.pModel, nullptr, "", &strError);
    ASSERT_TRUE(vs) << strError;
    ASSERT_EQ(3, vs->GetSubsystemCount());
    vs->SetSettings(Settings(bNoiseFree));
    Worst worst;
    int nCompared = 0;
    for (const char* pszSource : {"FLOOR", "ROOM"}) {
        const std::vector<MeasuredSlotOf> slots = std::string(pszSource) == "FLOOR"
                                                      ? std::vector<MeasuredSlotOf>{{"FLOOR", 4}, {"WALL", 4}, {"ROOM", 3}}
                                                      : std::vector<MeasuredSlotOf>{{"ROOM", 4}, {"FLOOR", 4}, {"WALL", 4}};
        CVirtualMeasurement m(context, *vs, 72, slots);
        // The loudspeaker's records without a window: windowing random noise spreads every line
        // into its neighbours, which a few records do not average out exactly.
        m.Builder().Options()->DataWindow = 0;
        for (int e : {0, 1}) m.Excite(0, e, 3);
        Released results{m.Calculate()};
        auto* p = static_cast<CSEAProject*>(results.p);
        ASSERT_TRUE(p);
        auto* pEnergy = dynamic_cast<CSEAEnergy*>(p->FindParam(kKindSEAEnergy));
        ASSERT_TRUE(pEnergy);
        const int i = vs->FindSubsystem(pszSource);
        for (int b = 0; b < vs->GetBandCount(); b++) {
            const int r = m.Builder().BandIndex(vs->GetBand(b).dCentre);
            ASSERT_GE(r, 0);
            bool bEnoughModes = true;
            for (int k = 0; k < vs->GetSubsystemCount(); k++) bEnoughModes = bEnoughModes && vs->GetModeCount(k, b) >= 5.0;
            if (!bNoiseFree && !bEnoughModes) continue;
            nCompared++;
            for (size_t s = 1; s < slots.size(); s++) {
                const int k = vs->FindSubsystem(slots[s].name.c_str());
                const double d = Db(pEnergy->GetEnergyRatio(0, static_cast<int>(s), r), vs->GetEnergyRatio(i, k, b));
                worst.Add("ER", d);
                EXPECT_LT(std::fabs(d), dLimit) << "ER " << pszSource << ">" << slots[s].name << " at " << vs->GetBand(b).dCentre << " Hz";
            }
        }
    }
    EXPECT_GT(nCompared, 0);
    worst.Print(bNoiseFree ? "noise-free, plates and room" : "noisy, plates and room");
}

}  // namespace VirtualStructureTest_cpp

TEST(VirtualStructure, EnergyRatiosWithTheRoomReproduceTheModel) {
    VirtualStructureTest_cpp::RunEnergyRatios(true, VirtualStructureTest_cpp::kNoiseFreeLimit);
    VirtualStructureTest_cpp::RunEnergyRatios(false, 1.0);
}

// ---- through the simulated box ------------------------------------------------------------------

namespace VirtualStructureTest_cpp {

// The measurement window's side of a run: the panel's Trigger is pressed whenever offered.
class CRunWindows : public IExpAcquisitionWindows {
public:
    std::map<UINT, UINT> timers;
    BOOL bPanel = FALSE, bNext = FALSE, bButtonEnabled = FALSE;
    int nEstimates = -1;
    void ShowPanel(BOOL bShow) override { bPanel = bShow; }
    BOOL IsPanelVisible() override { return bPanel; }
    void SetPanelLine(int, const CString&) override {}
    void ShowPanelButton(BOOL bIsNext, BOOL bEnable) override {
        bNext = bIsNext;
        bButtonEnabled = bEnable;
    }
    void StartTimer(UINT nID, UINT nMs) override { timers[nID] = nMs; }
    void StopTimer(UINT nID) override { timers.erase(nID); }
    void PlayCue(UINT) override {}
    void SetEstimates(int) override { nEstimates = 1; }
    void ShowEstimates() override {}
    void CloseEstimates() override { nEstimates = -1; }
    BOOL HasEstimates() override { return nEstimates >= 0; }
    int GetEstimateCount() override { return nEstimates < 0 ? 0 : nEstimates; }
    BOOL IsEstimateConverged(int) override { return TRUE; }
    void RecomputeEstimate(int) override {}
    void RecomputeAllEstimates() override {}
    void OpenDataCheck() override {}
    void RefreshDataCheck() override {}
    void ShowDataSet(CExpDataSet*) override {}
    void RebuildProjects() override {}
};

// The power injection of the plates measured on the simulated box: the hammer on channel 0 and
// four accelerometers per plate on channels 1 to 8, and the measurement window's run acquires
// every excitation. The box plays the virtual structure installed as the setup of new boxes, or,
// with bProgramPlays, what the run hands it before each record from the project's analytical
// model (the whole model, the room too: the plates' energy ratios are then the whole model's,
// their pair's loss factors take the path through the room for part of the direct coupling).
void RunThroughTheBox(bool bNoiseFree, double dLimit, bool bProgramPlays = false) {
    namespace fs = std::filesystem;
    CScriptedHost host;
    acqtest::CAcqContext context;
    ExampleModel example(context);
    std::string strError;
    auto vs = CVirtualStructure::FromModel(example.pModel, nullptr, "FLOOR,WALL", &strError);
    ASSERT_TRUE(vs) << strError;
    VirtualSettings settings = Settings(bNoiseFree);
    settings.dHammerCutoff = 3000.0;  // a softer tip: the drive point's acceleration stays in range
    settings.dNoiseFloor = bNoiseFree ? 0.0 : 1e-5;
    vs->SetSettings(settings);
    const int nPoints = 4, nRepeats = 3;
    // The run gives the excited plate the source range (0.1 V): the drive point must stay in it.
    const float fHammer = 1.0f, fAccelerometer = 0.1f;  // mV/N, mV/(m/s^2)
    std::vector<VirtualChannel> channels(1);
    channels[0].nRole = EVirtualRole::kForce;
    channels[0].nAddress = 128;
    channels[0].dSensitivity = fHammer;
    for (int s = 0; s < 2; s++)
        for (int l = 0; l < nPoints; l++) {
            VirtualChannel c;
            // Channel k of the box: eight on each board.
            const int k = 1 + s * nPoints + l;
            c.nModule = 1 + k / 8;
            c.nAddress = static_cast<WORD>(128 + k % 8);
            c.nSubsystem = s;
            c.nPoint = l;
            c.dSensitivity = fAccelerometer;
            channels.push_back(c);
        }
    const std::vector<std::pair<int, int>> excitations{{0, 0}, {0, 1}, {1, 0}, {1, 1}};

    auto clock = std::make_shared<daqtest::CManualClock>();
    daqtest::CSimBoxes sims{{CSimBoxServer::DefaultLayout(1)}, clock};
    std::vector<kvtest::VirtualExcitation> plan;
    for (auto [s, e] : excitations) plan.push_back({s, e, nRepeats});
    kvtest::CStructureOnBoxes installed(*vs);
    std::unique_ptr<CVirtualStructure> whole;
    if (bProgramPlays) {
        context.pAnalytical = example.pModel;
        whole = CVirtualStructure::FromModel(example.pModel, nullptr, "", &strError);
        ASSERT_TRUE(whole) << strError;
    } else {
        installed.Install(channels, plan);
    }

    const fs::path folder = fs::temp_directory_path() / ("kv_vs_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
    fs::create_directories(folder);
    context.expDataFolder = CString(folder.string().c_str());
    CSensorProject* pDb = context.pData->GetSensorProject();
    acqtest::AddSensor(*pDb, "HAMMER", kSensorQtyForce, fHammer);
    for (int c = 1; c <= 2 * nPoints; c++) acqtest::AddSensor(*pDb, CrtFormat("S%d", c).c_str(), kSensorQtyAcceleration, fAccelerometer);
    CMeasuredProjectBuilder builder(context, 25, {{"FLOOR", false, nPoints, vs->GetSubsystem(0).dMass}, {"WALL", false, nPoints, vs->GetSubsystem(1).dMass}},
                                    settings.nSamples, static_cast<float>(settings.dSamplingRate));
    std::vector<std::vector<double>> bands;
    for (int b = 0; b < vs->GetBandCount(); b++) bands.push_back({vs->GetBand(b).dCentre, vs->GetBand(b).dLower, vs->GetBand(b).dUpper});
    builder.SetBands(2, bands);
    builder.SetRange(vs->GetBand(0).dCentre, vs->GetBand(vs->GetBandCount() - 1).dCentre);
    CDAQOptions defaults;
    builder.Options()->BandAveMethod = defaults.BandAveMethod;
    for (int s = 0; s < 4; s++) builder.Options()->IPMI[s] = defaults.IPMI[s];
    builder.Options()->DlfCalcMethod = 1;
    CExpProject* pBuilt = builder.Project();
    pBuilt->m_strSourceSensor = "HAMMER";
    pBuilt->m_nSourceChannel = 0;
    pBuilt->m_nRepeatCount = nRepeats;
    for (auto [s, e] : excitations) pBuilt->AddExcitation(s, e);
    CDAQExperiment* pExp = acqtest::LoadedExperiment(builder);
    ASSERT_TRUE(pExp);
    {
        CMultiQBXInterface daq;
        auto* pDoc = new CExpDoc;
        const CExpDoc::CHooks saved = CExpDoc::Hooks();
        pDoc->SetProjects({pExp});
        daq.SetClock(clock);
        ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
        ASSERT_EQ(1u, sims.size());
        sims[0].SetHammerDelay(300);
        for (int c = 0; c < daq.GetChannelCount(); c++)
            if (daq.IsChannelEnabled(c)) daq.DisableChannel(c);
        for (int c = 0; c <= 2 * nPoints; c++) {
            EXPECT_TRUE(daq.EnableChannel(c));
            CHANNELINFO info;
            info.m_nIndex = c;
            info.m_fSensitivity = c == 0 ? fHammer : fAccelerometer;
            info.m_bAssigned = 1;
            info.m_fRange = 0.0f;
            EXPECT_TRUE(daq.SetChannelInfo(info));
        }
        EXPECT_TRUE(daq.SetRecordMode(kDaqRecordImpact));
        EXPECT_TRUE(daq.SetExcitationChannel(0));
        EXPECT_TRUE(daq.SetSamplingRate(static_cast<int>(settings.dSamplingRate)));
        EXPECT_TRUE(daq.SetRepeatCount(nRepeats));
        EXPECT_TRUE(daq.SetExcitationLevel(0.5f)); // N: half the structure's hit
        daq.SetReady(TRUE);
        acqtest::TheInterface() = &daq;
        CExpDoc::Hooks().pEnsureDAQConnection = [] { return TRUE; };
        CExpDoc::Hooks().pGetDAQInterface = []() -> CBaseDAQInterface* { return acqtest::TheInterface(); };
        pDoc->ConnectAcquisition();

        CRunWindows windows;
        CWnd notify;
        EXPECT_TRUE(notify.CreateEx(0, nullptr, "run", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
        {
            CExpAcquisition acq(pDoc, &windows, notify.m_hWnd);
            auto* pProject = static_cast<CExpProject*>(pExp->GetProject());
            ASSERT_TRUE(acq.Start(pProject));
            size_t nTriggeredAt = 0;
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (pDoc->IsIdle() != 1 && std::chrono::steady_clock::now() < limit) {
                for (UINT id : {1u, 2u, 3u})
                    if (windows.timers.count(id)) acq.OnTimer(id);
                const size_t nArmed = sims[0].FindCalls("StartAcquisition(").size();
                if (!windows.bNext && windows.bButtonEnabled && nArmed > nTriggeredAt) {
                    nTriggeredAt = nArmed;
                    acq.OnPanel(CExpAcquisition::kPanelTrigger);
                }
                MSG msg;
                if (!PeekMessage(&msg, notify.m_hWnd, 0, 0, PM_REMOVE)) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                switch (msg.message) {
                case CExpAcquisition::kMsgStarted: acq.OnStarted(); break;
                case CExpAcquisition::kMsgStopped: acq.OnStopped(msg.lParam); break;
                case CExpAcquisition::kMsgImpactRecord: acq.OnImpactRecord(); break;
                case CExpAcquisition::kMsgContinuousRecord: acq.OnContinuousRecord(); break;
                default: break;
                }
            }
            ASSERT_EQ(1, pDoc->IsIdle()) << "the run did not finish";
            for (size_t x = 0; x < excitations.size(); x++)
                EXPECT_EQ(nRepeats, pProject->GetExcitation(static_cast<int>(x))->GetDataSetCount()) << x;
            // Nothing was clipped, and every queued block was played.
            for (const VirtualChannel& c : channels) {
                LONG bOverload = 0;
                EXPECT_EQ(S_OK, sims[0].GetOverload(c.nModule, c.nAddress, &bOverload));
                EXPECT_EQ(0, bOverload) << c.nAddress;
            }

            Released results{pProject->BuildSEAResults()};
            auto* p = static_cast<CSEAProject*>(results.p);
            ASSERT_TRUE(p && p->Calculate(FALSE, ""));
            auto* pEnergy = dynamic_cast<CSEAEnergy*>(p->FindParam(kKindSEAEnergy));
            CSEAParamElement* pLoss = p->FindParam(kKindSEALossFactor);
            ASSERT_TRUE(pEnergy && pLoss);
            Worst worst;
            for (int b = 0; b < vs->GetBandCount(); b++) {
                const int r = builder.BandIndex(vs->GetBand(b).dCentre);
                if (!bNoiseFree && (vs->GetModeCount(0, b) < 5.0 || vs->GetModeCount(1, b) < 5.0)) continue;
                if (bProgramPlays) {
                    const int f = whole->FindSubsystem("FLOOR"), w = whole->FindSubsystem("WALL");
                    const std::pair<std::string, double> ratios[] = {
                        {"ER", Db(pEnergy->GetEnergyRatio(0, 1, r), whole->GetEnergyRatio(f, w, b))},
                        {"ER", Db(pEnergy->GetEnergyRatio(1, 0, r), whole->GetEnergyRatio(w, f, b))},
                    };
                    for (const auto& [name, d] : ratios) {
                        worst.Add(name, d);
                        EXPECT_LT(std::fabs(d), dLimit) << name << " at " << vs->GetBand(b).dCentre << " Hz";
                    }
                    // The input power is the excited point's: the pair's loss factors follow the
                    // model's within a decibel.
                    for (const double d : {Db(pLoss->GetValue(0, 1, r), vs->GetClf(0, 1, b)), Db(pLoss->GetValue(1, 0, r), vs->GetClf(1, 0, b))})
                        EXPECT_LT(std::fabs(d), 1.0) << "CLF at " << vs->GetBand(b).dCentre << " Hz";
                    continue;
                }
                const std::pair<std::string, double> rows[] = {
                    {"ER", Db(pEnergy->GetEnergyRatio(0, 1, r), vs->GetEnergyRatio(0, 1, b))},
                    {"ER", Db(pEnergy->GetEnergyRatio(1, 0, r), vs->GetEnergyRatio(1, 0, b))},
                    {"CLF", Db(pLoss->GetValue(0, 1, r), vs->GetClf(0, 1, b))},
                    {"CLF", Db(pLoss->GetValue(1, 0, r), vs->GetClf(1, 0, b))},
                    {"DLF", Db(pLoss->GetValue(0, 0, r), vs->GetTotalDlf(0, b))},
                    {"DLF", Db(pLoss->GetValue(1, 1, r), vs->GetTotalDlf(1, b))},
                };
                for (const auto& [name, d] : rows) {
                    worst.Add(name, d);
                    EXPECT_LT(std::fabs(d), dLimit) << name << " at " << vs->GetBand(b).dCentre << " Hz";
                }
            }
            worst.Print(bProgramPlays ? "played by the run, through the box" : bNoiseFree ? "noise-free, through the box" : "noisy, through the box");
        }
        daq.Stop();
        daq.SetNotify(nullptr, 0, 0, 0);
        notify.DestroyWindow();
        CExpDoc::Hooks() = saved;
        acqtest::TheInterface() = nullptr;
        delete pDoc;
    }
    installed.Uninstall();
    pExp->ReleaseProject();
    pExp->InternalRelease();
    std::error_code ec;
    fs::remove_all(folder, ec);
}

}  // namespace VirtualStructureTest_cpp

TEST(VirtualStructure, AcquiredThroughTheSimulatedBox) {
    VirtualStructureTest_cpp::RunThroughTheBox(true, VirtualStructureTest_cpp::kNoiseFreeLimit);
    VirtualStructureTest_cpp::RunThroughTheBox(false, 1.0);
}

// A run on a simulated box of a project with an analytical model: before each record the run
// hands the box what the model's structure records when the point the progress panel names is
// hit, within the channels' ranges and above the excitation level; the energy ratios are the
// model's.
TEST(VirtualStructure, TheRunPlaysTheProjectsModelOnASimulatedBox) {
    VirtualStructureTest_cpp::RunThroughTheBox(true, VirtualStructureTest_cpp::kNoiseFreeLimit, true);
}

namespace VirtualStructureTest_cpp {

// Two coupled plates described by plain values, one band.
std::unique_ptr<CVirtualStructure> TwoPlates() {
    VirtualSubsystem plate;
    plate.strName = "A";
    plate.strRow = "A-F";
    plate.dMass = 10.0;
    plate.dMassPerArea = 10.0;
    plate.dBendingStiffness = 100.0;
    VirtualSubsystem other = plate;
    other.strName = "B";
    other.strRow = "B-F";
    VirtualModelBand m;
    m.modalDensity = {0.02, 0.02};
    m.totalDlf = {0.03, 0.02};
    m.clf = {{0.0, 0.01}, {0.01, 0.0}};
    VirtualSettings s;
    s.dSamplingRate = 12800.0;
    s.nSamples = 4096;
    s.bNoiseFree = true;
    return std::make_unique<CVirtualStructure>(std::vector<VirtualSubsystem>{plate, other},
                                               std::vector<VirtualBand>{{1000.0, 891.0, 1122.0}},
                                               std::vector<VirtualModelBand>{m}, s);
}

}  // namespace VirtualStructureTest_cpp

// The model's side: the band solve's energies satisfy the power balance, the mobility is the
// infinite plate's, and values that do not fit together are refused.
TEST(VirtualStructure, ModelValuesAndTheirChecks) {
    using namespace VirtualStructureTest_cpp;
    auto vs = TwoPlates();
    const double w = 2.0 * M_PI * 1000.0;
    // 1 W into A: P = omega (eta_A E_A - eta_BA E_B) and 0 = omega (eta_B E_B - eta_AB E_A).
    const double EA = vs->GetEnergy(0, 0, 0), EB = vs->GetEnergy(0, 1, 0);
    EXPECT_NEAR(1.0, w * (0.03 * EA - 0.01 * EB), 1e-9);
    EXPECT_NEAR(0.0, w * (0.02 * EB - 0.01 * EA), 1e-9);
    EXPECT_NEAR(EB / EA, vs->GetEnergyRatio(0, 1, 0), 1e-12);
    EXPECT_NEAR(1.0 / (8.0 * std::sqrt(100.0 * 10.0)), VirtualDrivePointReal(vs->GetSubsystem(0), vs->GetBand(0).dCentre), 1e-15);
    EXPECT_NEAR(0.02 * 2.0 * M_PI * 231.0, vs->GetModeCount(0, 0), 1e-9);
    EXPECT_EQ(1, vs->FindSubsystem("b"));
    EXPECT_EQ(-1, vs->FindSubsystem("C"));
    VirtualModelBand bad;
    bad.modalDensity = {0.02};
    bad.totalDlf = {0.03, 0.02};
    bad.clf = {{0.0, 0.01}, {0.01, 0.0}};
    EXPECT_THROW(CVirtualStructure({vs->GetSubsystem(0), vs->GetSubsystem(1)}, {vs->GetBand(0)}, {bad}), std::invalid_argument);
    EXPECT_THROW(CVirtualStructure({vs->GetSubsystem(0)}, {vs->GetBand(0)}, {}), std::invalid_argument);
    std::string strError;
    EXPECT_EQ(nullptr, CVirtualStructure::FromModel(nullptr, nullptr, "", &strError));
    EXPECT_FALSE(strError.empty());
}

// The records: volts follow the sensitivities, the noise-free mode repeats itself, the noisy
// mode's seed decides; the installed structure feeds every new box and lets the setup go again.
TEST(VirtualStructure, RecordsAndInstallation) {
    using namespace VirtualStructureTest_cpp;
    auto vs = TwoPlates();
    std::vector<VirtualChannel> channels(3);
    channels[0].nRole = EVirtualRole::kForce;
    channels[1].nSubsystem = 0;
    channels[1].nPoint = 1;
    channels[2] = channels[1];
    channels[2].dSensitivity = 2.0;
    const auto r0 = vs->MakeRecord(0, 0, channels, 0);
    ASSERT_EQ(3u, r0.size());
    ASSERT_EQ(4096u, r0[1].size());
    for (size_t j = 0; j < r0[1].size(); j++) ASSERT_FLOAT_EQ(2.0f * r0[1][j], r0[2][j]) << j;
    EXPECT_EQ(r0, vs->MakeRecord(0, 0, channels, 1)) << "noise-free records repeat";
    // Nothing before the hit at 10 % of the record but the force's mean.
    const auto peak = std::max_element(r0[0].begin(), r0[0].end()) - r0[0].begin();
    EXPECT_NEAR(410, peak, 4);
    VirtualSettings s = vs->GetSettings();
    s.bNoiseFree = false;
    s.dNoiseFloor = 1e-6;
    vs->SetSettings(s);
    const auto n1 = vs->MakeRecord(0, 0, channels, 0);
    EXPECT_EQ(n1, vs->MakeRecord(0, 0, channels, 0)) << "the seed decides";
    EXPECT_NE(n1, vs->MakeRecord(0, 0, channels, 1));
    EXPECT_TRUE(vs->MakeRecord(5, 0, channels, 0)[0].empty());

    int nOther = 0;
    const CSimBoxServer::Setup before = CSimBoxServer::SetInstanceSetup([&nOther](CSimBoxServer&) { nOther++; });
    kvtest::CStructureOnBoxes installed(*vs);
    installed.Install({channels[0], channels[1]}, {{0, 0, 2}});
    EXPECT_TRUE(installed.IsInstalled());
    IQbxServer* pBox = CSimBoxServer::CreateInstance();
    EXPECT_EQ(1, nOther) << "the setup installed before still lays the box out";
    EXPECT_EQ(1, installed.QueueInstalled(1, 0, 1));
    installed.Uninstall();
    EXPECT_FALSE(installed.IsInstalled());
    pBox->Release();
    IQbxServer* pAnother = CSimBoxServer::CreateInstance();
    EXPECT_EQ(2, nOther);
    EXPECT_EQ(0, installed.QueueInstalled(1, 0, 1));
    pAnother->Release();
    CSimBoxServer::SetInstanceSetup(before);
}
