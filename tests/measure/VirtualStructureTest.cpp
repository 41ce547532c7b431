// The virtual structure against the program's own calculation: the example's analytical model
// (two steel plates and a room) played as measured records, processed by the SEA parameter
// calculation, and the energy ratios and power-injection loss factors compared with the model's,
// band by band. Each test prints the worst difference per quantity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ElementKinds.h"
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
#include "support/VirtualStructure.h"

namespace VirtualStructureTest_cpp {

using kvtest::CMeasuredProjectBuilder;
using kvtest::CMeasuredTestContext;
using kvtest::CVirtualStructure;
using kvtest::VirtualChannel;
using kvtest::VirtualSettings;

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

struct Released {
    CMElement* p;
    ~Released() {
        if (p) p->InternalRelease();
    }
};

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
        source.nRole = kvtest::EVirtualRole::kForce;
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
            const kvtest::VirtualSubsystem& sub = vs.GetSubsystem(vs.FindSubsystem(slot.name.c_str()));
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
        for (const auto& [name, d] : db) std::printf("[virtual structure] %s: worst %s difference %+.4f dB\n", pszWhat, name.c_str(), d);
    }
};

VirtualSettings Settings(bool bNoiseFree) {
    VirtualSettings s;
    s.dSamplingRate = 12800.0;
    s.nSamples = 16384;  // 0.78 Hz lines: 28 lines in the 100 Hz third octave
    s.dForce = 50.0;
    s.bNoiseFree = bNoiseFree;
    s.dNoiseFloor = bNoiseFree ? 0.0 : 1e-5;
    s.nSeed = 7;
    return s;
}

// Power injection on the two plates, each excited at two points, three records each: the
// energy ratios and the loss factors of the plates' sub-model (its total loss factors hold what
// the room takes). With bNoisy only bands where every subsystem has at least 5 modes count.
void RunPlates(bool bNoiseFree, double dLimit) {
    CMeasuredTestContext context;
    ExampleModel example(context);
    std::string strError;
    auto vs = CVirtualStructure::FromModel(example.pModel, nullptr, "FLOOR,WALL", &strError);
    ASSERT_TRUE(vs) << strError;
    vs->SetSettings(Settings(bNoiseFree));
    CVirtualMeasurement m(context, *vs, 25, {{"FLOOR", 4}, {"WALL", 4}});
    for (int s : {0, 1})
        for (int e : {0, 1}) m.Excite(s, e, 3);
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
        if (getenv("KV_VS_DEBUG")) {
            CSEAParamElement* pZ = p->FindParam(kKindSEAImpedance);
            CSEAParamElement* pP = p->FindParam(kKindSEAInputPower);
            std::printf("%g Hz: Z %g (1/Y %g) P %g (model %g) E00 %g (model %g)\n", vs->GetBand(b).dCentre, pZ->GetValue(sF, sF, r),
                        1.0 / vs->GetDrivePointReal(F, b), pP->GetValue(sF, sF, r), vs->GetInputPower(F, b),
                        pEnergy->GetValue(sF, sF, r), vs->GetEnergy(F, F, b) * vs->GetInputPower(F, b));
        }
        ASSERT_GE(r, 0);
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
    worst.Print(bNoiseFree ? "noise-free" : "noisy");
}

}  // namespace VirtualStructureTest_cpp

TEST(VirtualStructure, NoiseFreePowerInjectionReproducesTheModel) {
    VirtualStructureTest_cpp::RunPlates(true, 0.1);
}

TEST(VirtualStructure, NoisyPowerInjectionStaysWithinADecibel) {
    VirtualStructureTest_cpp::RunPlates(false, 1.0);
}
