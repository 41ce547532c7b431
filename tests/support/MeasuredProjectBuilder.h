// A builder of measured projects for the tests of the measurement engines: an experiment of
// chosen kind and slots (names, structural or acoustic, local points, mass or volume), its band
// set and band range, and excitations whose data sets hold processed spectra of chosen transfer
// functions. The source record of every data set has the spectrum 1 at every line, so response
// (k, l) has the spectrum H(line) and its coherent response is |H(line)|. Header only: it needs
// the measurement layer, which the support library does not link.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/MOctaveManager.h"
#include "core/OctaveManager.h"
#include "daq/Sensor.h"
#include "expsea/SEAProject.h"
#include "measure/DAQExperiment.h"
#include "measure/DAQOptions.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "support/ReleasedElement.h"
#include "support/TestContext.h"

namespace kvtest {

// The test context of measured projects: the model type of every slot name (above 4 acoustic).
class CMeasuredTestContext : public CTestContext {
public:
    std::map<std::string, int> types;
    int GetSubsystemType(CString& strName, BOOL bAppend) override {
        auto it = types.find(strName.GetString());
        return it != types.end() ? it->second : CTestContext::GetSubsystemType(strName, bAppend);
    }
};

struct MeasuredSlot {
    std::string name;
    bool bAcoustic = false;
    int nPoints = 1;
    double dMassVolume = 1.0;
};

// The transfer function of response slot k, local point l to the excitation at local point e of
// source slot i, at spectral line n.
using TransferFunction = std::function<std::complex<double>(int i, int e, int k, int l, int n)>;

class CMeasuredProjectBuilder {
public:
    // An experiment of the kind code (25 CD, 72 ER, 29 IE, ...) with the slots; records of
    // nSamples samples at fRate (nSamples / 2 lines of fRate / nSamples Hz). The band set is the
    // octave band 125 Hz until SetBands, the band range 125 to 250 Hz. The options: user-defined
    // IPMR for every slot, BandAveMethod 0, arithmetic local-point means.
    CMeasuredProjectBuilder(CMeasuredTestContext& context, int nTypeCode, std::vector<MeasuredSlot> slotList,
                            int nSamples = 256, float fRate = 1920.0f)
        : m_slots(std::move(slotList)), m_nSamples(nSamples), m_fRate(fRate) {
        m_pExperiment = new CDAQExperiment("Run A", nullptr, 84);
        m_pExperiment->SetExpTypeCode(nTypeCode);
        int nChannel = 1, nMax = 1;
        for (size_t s = 0; s < m_slots.size(); s++) {
            const MeasuredSlot& slot = m_slots[s];
            context.types[slot.name] = slot.bAcoustic ? 7 : 1;
            m_pExperiment->SetSubsystemName(static_cast<int>(s), slot.name.c_str());
            CSensorGroup group;
            for (int l = 0; l < slot.nPoints; l++) {
                tagSENSORGROUPMEMBER m;
                m.strSensorID.Format("S%d", nChannel);
                m.nChannel = nChannel;
                m.nBundle = nChannel;
                nChannel++;
                group.AddMember(m);
            }
            m_pExperiment->SetSensorGroup(static_cast<int>(s), &group);
            m_pExperiment->SetMassVolume(static_cast<int>(s), slot.dMassVolume);
            nMax = std::max(nMax, slot.nPoints);
        }
        m_pExperiment->CreateDefaultOptions();
        Options()->ResizeCalcLP(static_cast<int>(m_slots.size()), nMax);
        Options()->CalcEnergyAuto = 0;
        for (int& v : Options()->IPMI) v = 0;
        Options()->BandAveMethod = 0;
        for (int& m : Options()->LPAveMethod) m = 0;
        m_bands.SetDomainType(1);
        m_bands.AddBand(125.0, 88.4, 176.8);
        m_pExperiment->SetOctaveManager(&m_bands);
        SetRange(125.0, 250.0);
        m_pProject = new CExpProject("Run A", m_pExperiment, nullptr);
        m_pProject->m_fSamplingRate = fRate;
        m_pProject->m_fSamplingTime = static_cast<float>(nSamples) / fRate;
    }
    ~CMeasuredProjectBuilder() {
        m_pExperiment->SetOctaveManager(nullptr);
        m_pProject->InternalRelease();
        m_pExperiment->InternalRelease();
    }
    CMeasuredProjectBuilder(const CMeasuredProjectBuilder&) = delete;
    CMeasuredProjectBuilder& operator=(const CMeasuredProjectBuilder&) = delete;

    CDAQExperiment* Experiment() const { return m_pExperiment; }
    CExpProject* Project() const { return m_pProject; }
    CDAQOptions* Options() const { return m_pExperiment->GetOptions(); }
    int GetLineCount() const { return m_nSamples / 2; }
    double GetLineSpacing() const { return static_cast<double>(m_fRate) / m_nSamples; }

    // The experiment's band set: domain and bands (centre, lower, upper).
    void SetBands(int nDomain, const std::vector<std::vector<double>>& bands) {
        m_bands.RemoveAll();
        m_bands.SetDomainType(nDomain);
        for (const auto& b : bands) m_bands.AddBand(b[0], b[1], b[2]);
    }
    // The index of a centre in the results' band list (the band set with the standard bands);
    // -1 when none.
    int BandIndex(double dCentre) const {
        CMOctaveManager list(const_cast<COctaveManager*>(&m_bands));
        return list.FindCentre(dCentre);
    }
    // The options' band range from the band of the first centre to that of the last.
    void SetRange(double dFirstCentre, double dLastCentre) {
        Options()->StartFreqIndex = BandIndex(dFirstCentre);
        Options()->EndFreqIndex = BandIndex(dLastCentre);
    }

    // Excitation (i, e) with nSets data sets whose responses follow H (responses with H = 0 at
    // every line are left out when bSkipZero); a speaker record of spectrum dSpeaker is added
    // when dSpeaker > 0. The records are processed.
    CExcitation* AddExcitation(int i, int e, int nSets, const TransferFunction& H, double dSpeaker = 0.0) {
        CExcitation* pExc = m_pProject->FindExcitation(i, e);
        if (!pExc) pExc = m_pProject->AddExcitation(i, e);
        const bool bTapping = pExc->GetID() == CExcitation::kKindTapping;
        for (int t = 0; t < nSets; t++) {
            CString strName;
            strName.Format(bTapping ? "Tapping #%d" : "Data Set #%d", pExc->GetDataSetCount() + 1);
            auto* pSet = new CExpDataSet(strName, pExc);
            pExc->AddChild(pSet);
            CExpData* pSource = AddRecord(pSet, bTapping ? "Force" : "Driving Point",
                                          bTapping ? CExpData::kKindForce : CExpData::kKindDrivingPoint);
            std::vector<float> samples(static_cast<size_t>(m_nSamples), 0.0f);
            samples[0] = static_cast<float>(m_nSamples);  // a unit spectrum
            pSource->SetRow(samples.data(), 0);
            for (size_t k = 0; k < m_slots.size(); k++)
                for (int l = 0; l < m_slots[k].nPoints; l++) {
                    CExpData* pRecord = AddRecord(pSet, ResponseRecordName(m_slots[k].name.c_str(), l),
                                                  m_slots[k].bAcoustic ? CExpData::kKindMicResponse
                                                                       : CExpData::kKindAccResponse);
                    Synthesize(pRecord, [&](int n) { return H(i, e, static_cast<int>(k), l, n); });
                }
            if (dSpeaker > 0.0) {
                CExpData* pSpeaker = AddRecord(pSet, "Speaker", CExpData::kKindSpeaker);
                Synthesize(pSpeaker, [dSpeaker](int) { return std::complex<double>(dSpeaker, 0.0); });
            }
            for (int r = 0; r < pSet->GetChildCount(); r++)
                if (auto* p = dynamic_cast<CExpData*>(pSet->GetChild(r))) {
                    p->Process(0.0f, 0, FALSE, FALSE);
                    m_pProject->BuildBandLineTables(p);
                }
        }
        return pExc;
    }

    // New SEA results of the project (attached to nothing; the caller releases it) with the
    // options' band range and the line count; null when the range is refused.
    CSEAProject* NewResults() {
        CSEAProject* p = m_pProject->BuildSEAResults();
        if (p) p->SetLineCount(GetLineCount());
        return p;
    }

private:
    CExpData* AddRecord(CExpDataSet* pSet, const CString& strName, int nKind) {
        auto* p = new CExpData(strName, pSet, nKind);
        p->SetSamplingRate(m_fRate);
        p->Allocate(1, m_nSamples);
        pSet->AddChild(p);
        return p;
    }
    // Samples whose spectrum (continuous processing, rectangular window) is H at lines 0..N/2.
    void Synthesize(CExpData* pRecord, const std::function<std::complex<double>(int)>& H) {
        const int N = m_nSamples;
        const double kTwoPi = 6.283185307179586;
        std::vector<std::complex<double>> h(static_cast<size_t>(N / 2 + 1));
        for (int k = 0; k <= N / 2; k++) h[static_cast<size_t>(k)] = H(k);
        std::vector<float> samples(static_cast<size_t>(N));
        for (int n = 0; n < N; n++) {
            double r = h[0].real() + h[static_cast<size_t>(N / 2)].real() * (n % 2 == 0 ? 1.0 : -1.0);
            for (int k = 1; k < N / 2; k++)
                r += 2.0 * (h[static_cast<size_t>(k)] * std::polar(1.0, -kTwoPi * k * n / N)).real();
            samples[static_cast<size_t>(n)] = static_cast<float>(r);
        }
        pRecord->SetRow(samples.data(), 0);
    }

    std::vector<MeasuredSlot> m_slots;
    int m_nSamples;
    float m_fRate;
    COctaveManager m_bands;
    CDAQExperiment* m_pExperiment = nullptr;
    CExpProject* m_pProject = nullptr;
};

// ---- the builder's project as the measurement window finds it --------------------------------------

// An experiment that holds the measured project of the builder, read back from the builder's
// .daq image; the test fails when it cannot be read.
inline CDAQExperiment* LoadedExperiment(CMeasuredProjectBuilder& builder) {
    CExpProject::InstallFactory();
    const std::vector<BYTE> image = CMTDAQProject::WriteImage(builder.Project(), nullptr);
    CMemFile file;
    file.Write(image.data(), static_cast<UINT>(image.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    auto* pExp = static_cast<CDAQExperiment*>(ar.ReadObject(RUNTIME_CLASS(CDAQExperiment)));
    EXPECT_TRUE(pExp && pExp->LoadProjectFromArchive(ar));
    if (pExp) pExp->SetOctaveManager(builder.Experiment()->GetOctaveManager());
    return pExp;
}

// The transfer function 1 at every line.
inline TransferFunction Flat() {
    return [](int, int, int, int, int) { return std::complex<double>(1.0, 0.0); };
}

}  // namespace kvtest
