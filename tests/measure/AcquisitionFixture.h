// A measurement on the simulated acquisition box, shared by the tests of the acquisition runs
// and of the measurement window: one box (channel 0 the hammer, the others decaying
// responses) on a manual clock, a measurement of plate A (local points on channels 1 and 2) and
// room B (a microphone on channel 3), 256 samples at 12 800 Hz, the hammer's force sensor on
// channel 0, the interface configured as the settings dialog does and connected to the
// measurement document. Header only: it needs the measurement layer.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "daq/DaqTestSupport.h"
#include "daq/MultiQBXInterface.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "support/MeasuredProjectBuilder.h"

namespace acqtest {

// Messages are recorded; the excitation windows go where the test says (nowhere by default).
class CAcqContext : public kvtest::CMeasuredTestContext {
public:
    std::vector<std::pair<UINT, CString>> messages;
    CHSEADaqData* pData = new CHSEADaqData(nullptr, nullptr);
    std::function<CWnd*(CMElement*, EExcitationWindow, CWnd*, BOOL)> createWindow;
    std::function<void(CWnd*, BOOL)> showWindow;
    std::function<void(CWnd*)> refreshWindow, destroyWindow;

    CAcqContext() {
        onMessage = [this](UINT nID, const CString& s) { messages.emplace_back(nID, s); };
    }
    ~CAcqContext() override { pData->InternalRelease(); }
    CAcqContext(const CAcqContext&) = delete;
    CAcqContext& operator=(const CAcqContext&) = delete;
    CHSEAData* GetExperimentalData() override { return pData; }
    // The project's analytical model: none unless a test gives one (the structure a simulated
    // box then plays).
    CHSEAData* pAnalytical = nullptr;
    CHSEAData* GetAnalyticalModel() override { return pAnalytical; }
    CWnd* CreateExcitationWindow(CMElement* p, EExcitationWindow n, CWnd* pParent, BOOL b) override {
        return createWindow ? createWindow(p, n, pParent, b) : nullptr;
    }
    void ShowExcitationWindow(CWnd* p, BOOL b) override {
        if (showWindow) showWindow(p, b);
    }
    void RefreshExcitationWindow(CWnd* p) override {
        if (refreshWindow) refreshWindow(p);
    }
    void DestroyExcitationWindow(CWnd* p) override {
        if (destroyWindow) destroyWindow(p);
    }
    BOOL HasMessage(UINT nID) const {
        for (const auto& m : messages)
            if (m.first == nID) return TRUE;
        return FALSE;
    }
};

inline void AddSensor(CSensorProject& db, const char* id, int nQuantity, float fSensitivity) {
    tagSENSORRECORD r;
    r.strID = id;
    r.info.m_nQuantity = nQuantity;
    r.info.m_fSensitivity = fSensitivity;
    ASSERT_TRUE(db.AddSensor(r));
}

using kvtest::LoadedExperiment;

inline CMultiQBXInterface*& TheInterface() {
    static CMultiQBXInterface* p = nullptr;
    return p;
}

struct CSimMeasurement {
    // The scripted window host, unless the test runs on the program's own host. It goes last:
    // the interface's record worker, joined when the interface goes, may still wake it.
    std::unique_ptr<CScriptedHost> pHost;
    std::shared_ptr<daqtest::CManualClock> clock = std::make_shared<daqtest::CManualClock>();
    daqtest::CSimBoxes sims{{CSimBoxServer::DefaultLayout(1)}, clock};
    CMultiQBXInterface daq;
    CAcqContext context;
    std::filesystem::path folder;
    kvtest::CMeasuredProjectBuilder builder{context, 25, {{"A", false, 2}, {"B", true, 1}}, 256, 12800.0f};
    CDAQExperiment* pExp = nullptr;
    CExpDoc* pDoc = new CExpDoc;
    CExpDoc& doc = *pDoc;
    CExpDoc::CHooks saved = CExpDoc::Hooks();

    explicit CSimMeasurement(int nRepeats = 3, bool bScriptedHost = true) {
        namespace fs = std::filesystem;
        if (bScriptedHost) pHost = std::make_unique<CScriptedHost>();
        folder = fs::temp_directory_path() / ("kv_acq_" + std::to_string(::getpid()) + "_" + std::to_string(std::rand()));
        fs::create_directories(folder);
        context.expDataFolder = CString(folder.string().c_str());
        CSensorProject* pDb = context.pData->GetSensorProject();
        AddSensor(*pDb, "HAMMER", kSensorQtyForce, 2.0f);
        AddSensor(*pDb, "S1", kSensorQtyAcceleration, 10.0f);
        AddSensor(*pDb, "S2", kSensorQtyAcceleration, 10.0f);
        AddSensor(*pDb, "S3", kSensorQtyPressure, 50.0f);
        CExpProject* pBuilt = builder.Project();
        pBuilt->m_strSourceSensor = "HAMMER";
        pBuilt->m_nSourceChannel = 0;
        pBuilt->m_nRepeatCount = 4;
        for (auto [i, e] : {std::pair{0, 0}, std::pair{0, 1}, std::pair{1, 0}}) pBuilt->AddExcitation(i, e);
        pExp = LoadedExperiment(builder);
        doc.SetProjects({pExp});

        daq.SetClock(clock);
        EXPECT_TRUE(daq.AddBox(CLSID_QbxSimulatedServer));
        SimGenerator hammer;
        hammer.nKind = SimGenerator::kHammer;
        hammer.dAmplitude = 2.0;
        hammer.dWidth = 0.002;
        EXPECT_TRUE(sims[0].SetGenerator(1, 128, hammer));
        sims[0].SetHammerDelay(300);
        for (int c = 0; c < daq.GetChannelCount(); ++c)
            if (daq.IsChannelEnabled(c)) daq.DisableChannel(c);
        for (auto [c, s] : {std::pair{0, 2.0f}, std::pair{1, 10.0f}, std::pair{2, 10.0f}, std::pair{3, 50.0f}}) {
            EXPECT_TRUE(daq.EnableChannel(c));
            CHANNELINFO info;
            info.m_nIndex = c;
            info.m_fSensitivity = s;
            info.m_bAssigned = 1;
            info.m_fRange = 0.0f;
            EXPECT_TRUE(daq.SetChannelInfo(info));
        }
        EXPECT_TRUE(daq.SetRecordMode(kDaqRecordImpact));
        EXPECT_TRUE(daq.SetExcitationChannel(0));
        EXPECT_TRUE(daq.SetSamplingRate(12800));
        EXPECT_TRUE(daq.SetRepeatCount(nRepeats));
        EXPECT_TRUE(daq.SetExcitationLevel(10.0f));
        daq.SetReady(TRUE);

        TheInterface() = &daq;
        CExpDoc::Hooks().pEnsureDAQConnection = [] { return TRUE; };
        CExpDoc::Hooks().pGetDAQInterface = []() -> CBaseDAQInterface* { return TheInterface(); };
        doc.ConnectAcquisition();
        EXPECT_EQ(&daq, doc.GetDAQInterface(FALSE));
    }
    ~CSimMeasurement() {
        daq.Stop();
        daq.SetNotify(nullptr, 0, 0, 0);
        CExpDoc::Hooks() = saved;
        TheInterface() = nullptr;
        delete pDoc;
        pExp->ReleaseProject();
        pExp->InternalRelease();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    CSimMeasurement(const CSimMeasurement&) = delete;
    CSimMeasurement& operator=(const CSimMeasurement&) = delete;
    CExpProject* Project() const { return static_cast<CExpProject*>(pExp->GetProject()); }
};

}  // namespace acqtest
