#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "daq/BaseDAQInterface.h"
#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/DaqDataCheck.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpProject.h"
#include "measure/ExpProjectCheckAccess.h"
#include "support/ReleasedElement.h"
#include "support/TestContext.h"

namespace ExpProjectCheckAccessTest_cpp {

constexpr float kRate = 8192.0f;
constexpr int kSamples = 1024;

using kvtest::Released;

// The acquisition interface the application would answer with; restores the hook afterwards.
struct InterfaceHook {
    static CBaseDAQInterface*& Current() {
        static CBaseDAQInterface* p = nullptr;
        return p;
    }
    CBaseDAQInterface daq;
    CBaseDAQInterface* (*pOld)() = CExpProjectCheckAccess::Hooks().pGetDAQInterface;
    explicit InterfaceHook(bool bInstalled) {
        Current() = &daq;
        CExpProjectCheckAccess::Hooks().pGetDAQInterface = bInstalled ? +[] { return Current(); } : nullptr;
    }
    ~InterfaceHook() { CExpProjectCheckAccess::Hooks().pGetDAQInterface = pOld; }
};

// A half-sine hammer pulse of the given height and 40 samples' width starting at nStart.
void AddPulse(std::vector<float>& samples, int nStart, float fHeight) {
    for (int k = 0; k < 40; k++)
        samples[static_cast<size_t>(nStart + k)] += fHeight * static_cast<float>(std::sin(3.14159265358979 * (k + 0.5) / 40.0));
}

CExpData* AddRecord(CExpDataSet* pSet, const CString& strName, int nKind, const std::vector<float>& samples) {
    auto* p = new CExpData(strName, pSet, nKind);
    CHANNELINFO info = p->GetSensorInfo();
    info.m_fSensitivity = 1.0f;
    info.m_fRange = 10.0f;
    p->SetSensorInfo(info);
    p->SetSamplingRate(kRate);
    p->Allocate(1, static_cast<int>(samples.size()));
    p->SetRow(samples.data(), 0);
    pSet->AddChild(p);
    return p;
}

// An impact experiment of one slot with two local points, three taps at point 1: equal hits, a
// double hit in the second tap's force record, and responses of whole sine periods (no DC
// shift) that are largest at the driving point.
struct Campaign {
    Released exp{nullptr};
    Released project{nullptr};
    CExpData* pDoubleHit = nullptr;
    CExpData* pLoudResponse = nullptr;
    CExpProject* Project() const { return static_cast<CExpProject*>(project.p); }

    explicit Campaign(float fLoudPeak) {
        auto* pExp = new CDAQExperiment("Run A", nullptr, 84);
        exp.p = pExp;
        pExp->SetExpTypeCode(25);
        pExp->SetSubsystemName(0, "DECK");
        CSensorGroup group;
        for (int j = 0; j < 2; j++) {
            tagSENSORGROUPMEMBER m;
            m.strSensorID.Format("A%d", j + 1);
            m.nChannel = m.nBundle = j + 1;
            m.nPosition = 0;
            group.AddMember(m);
        }
        pExp->SetSensorGroup(0, &group);
        pExp->CreateDefaultOptions();
        auto* pProject = new CExpProject("Run A", pExp, nullptr);
        project.p = pProject;
        pProject->m_fSamplingRate = kRate;
        pProject->AddExcitation(0, 0);
        pProject->AddExcitation(0, 1);
        CExcitation* pExc = pProject->FindExcitation(0, 0);
        for (int t = 1; t <= 3; t++) {
            CString strName;
            strName.Format("Tapping #%d", t);
            auto* pSet = new CExpDataSet(strName, pExc);
            pExc->AddChild(pSet);
            std::vector<float> force(kSamples, 0.0f);
            AddPulse(force, 100, 50.0f);
            if (t == 2) AddPulse(force, 400, 25.0f);
            CExpData* pForce = AddRecord(pSet, "Force", CExpData::kKindForce, force);
            if (t == 2) pDoubleHit = pForce;
            for (int j = 0; j < 2; j++) {
                std::vector<float> response(kSamples);
                const float fPeak = j == 0 ? (t == 3 ? fLoudPeak : 2.0f) : 1.0f;
                for (int k = 0; k < kSamples; k++)
                    response[static_cast<size_t>(k)] = fPeak * static_cast<float>(std::sin(2.0 * 3.14159265358979 * 8.0 * k / kSamples));
                CExpData* p = AddRecord(pSet, ResponseRecordName("DECK", j), CExpData::kKindAccResponse, response);
                if (t == 3 && j == 0) pLoudResponse = p;
            }
        }
    }
};

std::vector<CMElement*> Items(const CMElementList& list) {
    std::vector<CMElement*> items;
    for (int i = 0; i < list.GetCount(); i++) items.push_back(list.GetAt(i));
    return items;
}

}  // namespace ExpProjectCheckAccessTest_cpp

// The checks run over a measured project through the default access and find the planted
// double hit and, with the acquisition's trigger levels of ±1 V (limits ±950 at the default
// overload fraction and a sensor range of 10), the record that reaches them.
TEST(ExpProjectCheckAccess, ChecksOfAMeasuredProjectFindADoubleHitAndAnOverload) {
    using namespace ExpProjectCheckAccessTest_cpp;
    kvtest::CTestContext context;
    ASSERT_NE(nullptr, IDaqCheckAccess::Default());
    Campaign campaign(100.0f);
    CExpProject* pProject = campaign.Project();
    InterfaceHook hook(true);
    ASSERT_TRUE(hook.daq.SetTrigger(1.0f, 1));

    CDaqDataCheck check(pProject);
    EXPECT_EQ(std::vector<CMElement*>{campaign.pDoubleHit}, Items(check.GetError(2)->records));
    EXPECT_EQ(std::vector<CMElement*>{campaign.pLoudResponse}, Items(check.GetError(1)->records));
    EXPECT_EQ(0, check.GetError(3)->records.GetCount());
    EXPECT_EQ(0, check.GetUnevenHits()->records.GetCount());
    EXPECT_EQ(0, check.GetDCShifts()->records.GetCount());
    EXPECT_EQ(0, check.GetError(6)->records.GetCount());
    EXPECT_EQ((std::vector<CMElement*>{campaign.pDoubleHit->GetParent(), campaign.pLoudResponse->GetParent()}),
              Items(check.dataSets));
    // Category 5 had the spectra computed, leaving every record's means.
    EXPECT_TRUE(campaign.pLoudResponse->IsFFTFinished());

    // A sensor limit of 100 with the default fraction 0.75 flags the 100 peak.
    CHANNELINFO info = campaign.pLoudResponse->GetSensorInfo();
    info.m_fLimit = 100.0f;
    campaign.pLoudResponse->SetSensorInfo(info);
    check.Run();
    EXPECT_EQ(std::vector<CMElement*>{campaign.pLoudResponse}, Items(check.GetError(3)->records));
    EXPECT_EQ(1, check.GetError(1)->records.GetCount());
    EXPECT_EQ(1, check.GetError(2)->records.GetCount());
}

// Without an acquisition interface there are no trigger levels and nothing is overloaded; a
// response above the driving point's is a category-6 finding of its excitation.
TEST(ExpProjectCheckAccess, WithoutAnInterfaceNothingIsOverloaded) {
    using namespace ExpProjectCheckAccessTest_cpp;
    kvtest::CTestContext context;
    Campaign campaign(0.5f);
    for (bool bInstalled : {false, true}) {
        SCOPED_TRACE(bInstalled);
        InterfaceHook hook(bInstalled);
        if (bInstalled) InterfaceHook::Current() = nullptr;
        float fUpper = 7.0f, fLower = 7.0f;
        EXPECT_FALSE(CExpProjectCheckAccess().GetTriggerLevels(fUpper, fLower));
        CDaqDataCheck check(campaign.Project());
        EXPECT_EQ(0, check.GetError(1)->records.GetCount());
        EXPECT_EQ(std::vector<CMElement*>{campaign.pDoubleHit}, Items(check.GetError(2)->records));
        // Point 2's response (peak 1) is above the quiet driving point (0.5) of the third tap.
        EXPECT_EQ(1, check.GetError(6)->records.GetCount());
        EXPECT_EQ(std::vector<CMElement*>{campaign.Project()->FindExcitation(0, 0)}, Items(check.excitations));
    }
}
