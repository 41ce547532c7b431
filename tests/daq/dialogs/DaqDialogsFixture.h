// Shared by the tests of the acquisition dialogs: stand-ins for the measured projects and the
// sensor database, the third-octave bands 100 Hz to 5 kHz, and simulated boxes that the tests
// add to an interface of their own.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/AppTestUtil.h"
#include "core/OctaveManager.h"
#include "daq/DaqMeasuredProject.h"
#include "daq/DaqTestSupport.h"
#include "daq/dialogs/DlgDAQConfig.h"
#include "daq/MultiQBXInterface.h"
#include "daq/QbxQtuChMgr.h"
#include "platform/daqbox/SimBoxServer.h"
#include "support/ScriptedHost.h"

namespace daqdlgtest {

// A measured project with its experiment: subsystem slots with channel groups.
class CStandInProject : public IDaqMeasuredProject {
public:
    struct Member {
        CString strSensor;
        int nChannel;
    };
    struct Slot {
        CString strName;
        int nTriggerType = 0;
        std::vector<Member> members;
    };

    explicit CStandInProject(std::vector<Slot> slotList) : m_slots(std::move(slotList)) { settings.ranges.assign(64, 0.1f); }

    CDaqProjectSettings GetDaqSettings() const override { return settings; }
    void SetDaqSettings(const CDaqProjectSettings& stored) override { settings = stored; }
    int GetSubsystemCount() const override { return static_cast<int>(m_slots.size()); }
    int GetTriggerType(int nSlot) const override { return m_slots.at(static_cast<size_t>(nSlot)).nTriggerType; }
    CString GetSubsystemName(int nSlot) const override { return m_slots.at(static_cast<size_t>(nSlot)).strName; }
    int GetMemberCount(int nSlot) const override { return static_cast<int>(m_slots.at(static_cast<size_t>(nSlot)).members.size()); }
    int GetMemberChannel(int nSlot, int k) const override { return m_slots.at(static_cast<size_t>(nSlot)).members.at(static_cast<size_t>(k)).nChannel; }
    CString GetMemberSensorName(int nSlot, int k) const override { return m_slots.at(static_cast<size_t>(nSlot)).members.at(static_cast<size_t>(k)).strSensor; }
    const CQbxQtuChMgr* GetInventory() const override { return &inventory; }
    int GetStartFreqIndex() const override { return nStartFreqIndex; }
    int GetFreqBandType() const override { return 0; }
    void SetHighPassFreq(double dHz) override { dHighPass = dHz; }
    double GetFirstBandCentre() const override { return 100.0; }

    CDaqProjectSettings settings;
    CQbxQtuChMgr inventory;
    int nStartFreqIndex = 0;
    double dHighPass = -1.0;

private:
    std::vector<Slot> m_slots;
};

// A sensor database of named sensors with their element IDs and channel settings.
class CStandInSensors : public IDaqSensorDatabase {
public:
    void Add(const char* pszName, int nElementId, int nQuantity, float fSensitivity) {
        CHANNELINFO info;
        info.m_strName = pszName;
        info.m_strLabel = CString(pszName) + " label";
        info.m_nQuantity = nQuantity;
        info.m_fSensitivity = fSensitivity;
        m_sensors.push_back({pszName, nElementId, info});
    }
    std::vector<CString> CollectSensorNames(int nElementId) const override {
        std::vector<CString> names;
        for (const Entry& e : m_sensors)
            if (e.nElementId == nElementId)
                names.push_back(e.strName);
        return names;
    }
    BOOL FindSensor(LPCTSTR lpszName, CHANNELINFO& info) const override {
        for (const Entry& e : m_sensors) {
            if (e.strName.CompareNoCase(lpszName) == 0) {
                info = e.info;
                return TRUE;
            }
        }
        return FALSE;
    }

private:
    struct Entry {
        CString strName;
        int nElementId;
        CHANNELINFO info;
    };
    std::vector<Entry> m_sensors;
};

// Third-octave bands 100 Hz to 5 kHz (band 0 at 100 Hz, the top at 5000 Hz).
inline std::unique_ptr<COctaveManager> MakeBands() {
    auto bands = std::make_unique<COctaveManager>();
    std::vector<double> centres, lowers, uppers;
    BuildStandardBands(0, 100.0, 5000.0, centres, lowers, uppers);
    bands->SetBands(0, centres, lowers, uppers);
    return bands;
}

// Simulated boxes made while the fixture lives, each with the default layout of its number and
// a clock whose sleeps pass at once; the servers are kept for the test to look at. Boxes whose
// number is in failConnect refuse to connect.
class DaqDialogs : public apptest::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        m_previous = CSimBoxServer::SetInstanceSetup([this](CSimBoxServer& server) {
            server.SetClock(clock);
            server.EnableCallLog(TRUE);
            if (nFailConnect > 0 && --nFailConnect == 0)
                server.FailCall("Connect");
            server.AddRef();
            servers.push_back(&server);
        });
        daq.SetClock(clock);
    }
    void TearDown() override {
        while (daq.GetBoxCount() > 0)
            daq.RemoveBox(0);
        CSimBoxServer::SetInstanceSetup(m_previous);
        for (CSimBoxServer* p : servers)
            static_cast<IQbxServer*>(p)->Release();
        AppTest::TearDown();
    }
    void AddBoxes(int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
    }

    std::shared_ptr<daqtest::CManualClock> clock = std::make_shared<daqtest::CManualClock>();
    CMultiQBXInterface daq;
    std::vector<CSimBoxServer*> servers;
    // The n-th box made from now on fails to connect (0: none).
    int nFailConnect = 0;

private:
    CSimBoxServer::Setup m_previous;
};

// Two simulated boxes, a sensor database and two experiments: A measures PLATE with ACC1 on
// channel 1 (box 1) and ACC2 on channel 17 (box 2); B measures PLATE with ACC3 on channel 2.
class MeasuredDaqDialogs : public DaqDialogs {
protected:
    void SetUp() override {
        DaqDialogs::SetUp();
        AddBoxes(2);
        sensors.Add("HAMMER", IDaqSensorDatabase::kForceSensors, 8, 2.25f);
        sensors.Add("ACC1", 1, 7, 10.0f);
        sensors.Add("ACC2", 1, 7, 10.5f);
        sensors.Add("ACC3", 1, 7, 11.0f);
        sensors.Add("VOLACC", IDaqSensorDatabase::kVolumeAccelerationSensors, 17, 1.0f);
    }
    void MakeProjects(int nTriggerType) {
        a = std::make_unique<CStandInProject>(std::vector<CStandInProject::Slot>{{"PLATE", nTriggerType, {{"ACC1", 1}, {"ACC2", 17}}}});
        b = std::make_unique<CStandInProject>(std::vector<CStandInProject::Slot>{{"PLATE", nTriggerType, {{"ACC3", 2}}}});
        a->inventory.CopyFrom(daq.GetInventory());
        b->inventory.CopyFrom(daq.GetInventory());
    }
    void Prepare(CDlgDAQConfigBase& dlg, int bLinkAlive = 1) {
        dlg.m_pSensors = &sensors;
        dlg.m_Projects = {a.get(), b.get()};
        dlg.m_pInterface = &daq;
        dlg.m_bLinkAlive = bLinkAlive;
        dlg.m_pBands = bands.get();
    }
    int BandOf(double dCentre) const { return bands->FindFrequency(dCentre); }
    // The channel's label in the lists (its unit's serial as a number and its number).
    CString Label(int nChannel) {
        const int i = daq.GetInventory().FindChannelByIndex(nChannel);
        return i >= 0 ? daq.GetInventory().GetChannels()[i].GetNumericText() : CString();
    }

    CStandInSensors sensors;
    std::unique_ptr<COctaveManager> bands = MakeBands();
    std::unique_ptr<CStandInProject> a, b;
};

}  // namespace daqdlgtest
