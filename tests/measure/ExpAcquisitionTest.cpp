// Acquisition runs of the measurement window on the simulated acquisition box: the box's
// server records on a manual clock, the interface's worker posts its messages to a window, and
// the test hands each message to the run as the measurement window does.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "measure/AcquisitionFixture.h"
#include "daq/DaqTestSupport.h"
#include "daq/MultiQBXInterface.h"
#include "daq/SensorProject.h"
#include "expsea/HSEADaqData.h"
#include "measure/DAQExperiment.h"
#include "measure/DaqDataCheck.h"
#include "measure/ExpAcquisition.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/ExpProjectCheckAccess.h"
#include "platform/base/Archive.h"
#include "platform/base/File.h"
#include "platform/base/AtomicFile.h"
#include "support/MeasuredProjectBuilder.h"

namespace ExpAcquisitionTest_cpp {

namespace fs = std::filesystem;

// The measurement window's side: what the run shows is recorded; the estimates converge when
// the test says so.
class CFakeWindows : public IExpAcquisitionWindows {
public:
    std::map<UINT, UINT> timers;  // running timers and their periods
    std::vector<UINT> timerLog;
    std::vector<UINT> cues;
    CString lines[3];
    BOOL bPanel = FALSE, bNext = FALSE, bButtonEnabled = FALSE;
    int nEstimates = -1;  // -1: no list
    std::vector<int> estimateIndexes;
    std::function<void(int)> onSetEstimates;
    BOOL bConverged = TRUE;
    int nRebuilds = 0, nDataChecks = 0, nShownSets = 0;
    int nProjects = 1;

    void ShowPanel(BOOL bShow) override { bPanel = bShow; }
    BOOL IsPanelVisible() override { return bPanel; }
    void SetPanelLine(int n, const CString& s) override { lines[n] = s; }
    void ShowPanelButton(BOOL bIsNext, BOOL bEnable) override {
        bNext = bIsNext;
        bButtonEnabled = bEnable;
    }
    void StartTimer(UINT nID, UINT nMs) override {
        timers[nID] = nMs;
        timerLog.push_back(nID);
    }
    void StopTimer(UINT nID) override { timers.erase(nID); }
    void PlayCue(UINT nID) override { cues.push_back(nID); }
    void SetEstimates(int k) override {
        nEstimates = nProjects;
        estimateIndexes.push_back(k);
        if (onSetEstimates) onSetEstimates(k);
    }
    void ShowEstimates() override {}
    void CloseEstimates() override { nEstimates = -1; }
    BOOL HasEstimates() override { return nEstimates >= 0; }
    int GetEstimateCount() override { return nEstimates < 0 ? 0 : nEstimates; }
    BOOL IsEstimateConverged(int) override { return bConverged; }
    void RecomputeEstimate(int) override {}
    void RecomputeAllEstimates() override {}
    void OpenDataCheck() override { nDataChecks++; }
    void RefreshDataCheck() override {}
    void ShowDataSet(CExpDataSet*) override { nShownSets++; }
    void RebuildProjects() override { nRebuilds++; }
};

using acqtest::AddSensor;
using acqtest::CAcqContext;
using acqtest::LoadedExperiment;

// The measurement on the simulated box, with the window's side faked.
struct Fixture : acqtest::CSimMeasurement {
    CFakeWindows windows;
    CWnd notify;
    std::unique_ptr<CExpAcquisition> acq;
    // Runs before a data message is handed on.
    std::function<void()> beforeData;
    size_t nTriggeredAt = 0;
    // The operator presses Trigger at every arming, whatever the panel's button shows.
    bool bPressTrigger = false;

    Fixture() {
        EXPECT_TRUE(notify.CreateEx(0, nullptr, "tree", WS_OVERLAPPED, CRect(0, 0, 10, 10), nullptr, 0));
        acq = std::make_unique<CExpAcquisition>(&doc, &windows, notify.m_hWnd);
    }
    ~Fixture() {
        daq.Stop();
        daq.SetNotify(nullptr, 0, 0, 0);
        notify.DestroyWindow();
    }

    // Hands the posted messages to the run as the window does, until the test's condition holds
    // (or 20 s passed). The ready timers fire as soon as they are set.
    bool Pump(const std::function<bool()>& done, int nMilliseconds = 20000) {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMilliseconds);
        while (!done() && std::chrono::steady_clock::now() < limit) {
            for (UINT id : {1u, 2u, 3u})
                if (windows.timers.count(id)) acq->OnTimer(id);
            // The operator presses Trigger once the panel offers it and the box is armed.
            const size_t nArmed = sims[0].FindCalls("StartAcquisition(").size();
            if ((bPressTrigger || (!windows.bNext && windows.bButtonEnabled)) && nArmed > nTriggeredAt) {
                nTriggeredAt = nArmed;
                acq->OnPanel(CExpAcquisition::kPanelTrigger);
            }
            MSG msg;
            if (!PeekMessage(&msg, notify.m_hWnd, 0, 0, PM_REMOVE)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            switch (msg.message) {
            case CExpAcquisition::kMsgStarted: acq->OnStarted(); break;
            case CExpAcquisition::kMsgStopped: acq->OnStopped(msg.lParam); break;
            case CExpAcquisition::kMsgImpactRecord:
                if (beforeData) beforeData();
                acq->OnImpactRecord();
                break;
            case CExpAcquisition::kMsgContinuousRecord:
                if (beforeData) beforeData();
                acq->OnContinuousRecord();
                break;
            default: break;
            }
        }
        return done();
    }
};

// An impact run over the two excitations of plate A with three required taps stores three data
// sets in each, saves the ".daq" before the second excitation, and finishes at the room's
// excitation (not an impact one) with the document saved and idle.
TEST(ExpAcquisition, ImpactRunOverTwoExcitations) {
    Fixture f;
    const fs::path daqFile(f.pExp->GetDAQFilePath().GetString());
    std::vector<bool> savedAt;
    f.windows.onSetEstimates = [&](int) { savedAt.push_back(fs::exists(daqFile)); };
    ASSERT_TRUE(f.acq->Start(f.Project()));
    EXPECT_TRUE(f.windows.bPanel);
    EXPECT_EQ(3000u, f.windows.timers[CExpAcquisition::kTimerImpact]);
    EXPECT_EQ(0, f.doc.IsIdle());
    ASSERT_TRUE(f.Pump([&] { return f.doc.IsIdle() == 1; }));

    CExcitation* p0 = f.Project()->GetExcitation(0);
    CExcitation* p1 = f.Project()->GetExcitation(1);
    ASSERT_EQ(3, p0->GetDataSetCount());
    ASSERT_EQ(3, p1->GetDataSetCount());
    EXPECT_EQ(0, f.Project()->GetExcitation(2)->GetDataSetCount());
    EXPECT_EQ(CString("Tapping #3"), p1->GetDataSet(2)->GetName());
    // Every record holds the tap: the hammer's force and the responses are not all zero.
    const CExpData* pForce = p0->GetDataSet(0)->GetSourceRecord();
    ASSERT_NE(nullptr, pForce);
    EXPECT_GT(*std::max_element(pForce->GetSamples(), pForce->GetSamples() + 256), 10.0f);
    EXPECT_EQ(6, f.windows.nShownSets);
    // Set to 0 at the start (nothing saved yet), to 1 after the save.
    ASSERT_EQ(2u, savedAt.size());
    EXPECT_FALSE(savedAt[0]);
    EXPECT_TRUE(savedAt[1]);
    EXPECT_FALSE(f.doc.IsModified());
    EXPECT_FALSE(f.windows.bPanel);
    EXPECT_EQ(1, f.windows.nRebuilds);
    // Re-armed with timer 3 after the first and second taps of each excitation.
    EXPECT_EQ(4, std::count(f.windows.timerLog.begin(), f.windows.timerLog.end(), CExpAcquisition::kTimerRearm));
    EXPECT_EQ(2, std::count(f.windows.cues.begin(), f.windows.cues.end(), CExpAcquisition::kSoundNext));
    // The source range 0.1 V on the hammer and plate A, 1 V on the room.
    EXPECT_FLOAT_EQ(0.1f, f.daq.GetInputRange(0));
    EXPECT_FLOAT_EQ(0.1f, f.daq.GetInputRange(1));
    EXPECT_FLOAT_EQ(1.0f, f.daq.GetInputRange(3));
    EXPECT_FLOAT_EQ(1.0f, f.Project()->m_inputRanges[3]);
    // A second start finds every excitation done.
    f.context.messages.clear();
    f.windows.nEstimates = -1;
    EXPECT_FALSE(f.acq->Start(f.Project()->GetExcitation(1)));
    EXPECT_TRUE(f.context.HasMessage(CExpAcquisition::kIdsAllDone));
    EXPECT_FALSE(f.windows.bPanel);
}

// The box clips what exceeds a channel's range and flags the overload; the data check of the
// measured project finds every clipped record as an overload (category 1): the hammer (2 V on
// its 0.1 V range) and plate A's responses (0.5 V on the source's 0.1 V), not the room's
// microphone (0.5 V on 1 V).
TEST(ExpAcquisition, ClippedRecordsAreOverloadsInTheDataCheck) {
    Fixture f;
    ASSERT_TRUE(f.acq->Start(f.Project()));
    ASSERT_TRUE(f.Pump([&] { return f.doc.IsIdle() == 1; }));
    EXPECT_TRUE(f.daq.CheckOverload());
    CExpProjectCheckAccess::Install();
    CDaqDataCheck check(f.Project());
    std::set<CMElement*> flagged;
    for (int r = 0; r < check.GetError(1)->records.GetCount(); r++) flagged.insert(check.GetError(1)->records.GetAt(r));
    int nClipped = 0;
    for (int e = 0; e < 2; e++)
        for (int d = 0; d < f.Project()->GetExcitation(e)->GetDataSetCount(); d++) {
            CExpDataSet* pSet = f.Project()->GetExcitation(e)->GetDataSet(d);
            for (CExpData* pClipped : {pSet->GetSourceRecord(), pSet->FindResponseData(0, 0), pSet->FindResponseData(0, 1)}) {
                ASSERT_NE(nullptr, pClipped);
                EXPECT_FLOAT_EQ(0.1f, pClipped->GetSensorInfo().m_fRange);
                EXPECT_TRUE(flagged.count(pClipped)) << pClipped->GetName().GetString();
                nClipped++;
            }
            CExpData* pRoom = pSet->FindResponseData(1, 0);
            ASSERT_NE(nullptr, pRoom);
            EXPECT_FALSE(flagged.count(pRoom));
        }
    EXPECT_EQ(nClipped, static_cast<int>(flagged.size()));
    EXPECT_EQ(6, check.dataSets.GetCount());
}

// A save that fails before the next excitation names the file and stops the run: the second
// excitation is not measured.
TEST(ExpAcquisition, AFailedSaveStopsTheRun) {
    Fixture f;
    AfxSetAtomicWriteFaultHook([](AtomicWriteStep s) {
        return s == AtomicWriteStep::write ? AtomicWriteFault::fail : AtomicWriteFault::none;
    });
    ASSERT_TRUE(f.acq->Start(f.Project()));
    const bool bStopped = f.Pump([&] { return f.doc.IsIdle() == 1; });
    AfxSetAtomicWriteFaultHook(nullptr);
    ASSERT_TRUE(bStopped);
    EXPECT_EQ(3, f.Project()->GetExcitation(0)->GetDataSetCount());
    EXPECT_EQ(0, f.Project()->GetExcitation(1)->GetDataSetCount());
    EXPECT_FALSE(f.windows.bPanel);
    EXPECT_TRUE(f.doc.IsModified());
    bool bNamed = false;
    for (const auto& m : f.context.messages) bNamed |= m.second.Find(f.pExp->GetDAQFilePath()) >= 0;
    EXPECT_TRUE(bNamed);
    EXPECT_EQ(0, f.windows.nRebuilds);
}

// A record without a hammer hit at the level adds nothing, changes no counter and re-arms
// without a timer, every time: the run waits for a hit until the operator aborts it.
TEST(ExpAcquisition, ARecordWithoutAHitReArmsEveryTime) {
    Fixture f;
    SimGenerator silence;
    ASSERT_TRUE(f.sims[0].SetGenerator(1, 128, silence));
    f.bPressTrigger = true; // a silent hammer triggers nothing: the operator's Trigger does
    ASSERT_TRUE(f.acq->Start(f.Project()));
    ASSERT_TRUE(f.Pump([&] { return f.sims[0].FindCalls("StartAcquisition(").size() >= 8; }));
    EXPECT_EQ(0, f.Project()->GetExcitation(0)->GetDataSetCount());
    EXPECT_EQ(0, f.Project()->GetExcitation(0)->GetRecordCounter());
    EXPECT_EQ(0, std::count(f.windows.timerLog.begin(), f.windows.timerLog.end(), CExpAcquisition::kTimerRearm));
    EXPECT_EQ(0, f.doc.IsIdle());
    EXPECT_TRUE(f.windows.bPanel);
    EXPECT_TRUE(f.context.messages.empty());
    f.acq->OnPanel(CExpAcquisition::kPanelAbort);
    ASSERT_TRUE(f.Pump([&] { return f.doc.IsIdle() != 0; }));
    EXPECT_EQ(0, f.Project()->GetExcitation(0)->GetDataSetCount());
}

// A record the box fails to deliver (here its progress cannot be read) ends the excitation's
// wait with a message: OK measures the point again and the run goes on to all its taps; Cancel
// leaves the run on the point with Next offered. A late stop of an earlier record changes nothing.
TEST(ExpAcquisition, AFailedRecordAsksToRepeatThePoint) {
    for (int nAnswer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(nAnswer);
        Fixture f;
        f.pHost->AnswerMessageBox("could not be taken", nAnswer);
        f.sims[0].FailCall("GetProgress", 1);
        ASSERT_TRUE(f.acq->Start(f.Project()));
        ASSERT_TRUE(f.Pump([&] { return !f.pHost->MessageBoxes().empty(); }));
        EXPECT_GE(f.pHost->MessageBoxes().front().text.Find(f.Project()->GetExcitation(0)->GetName()), 0);
        CExcitation* p0 = f.Project()->GetExcitation(0);
        if (nAnswer == IDOK) {
            ASSERT_TRUE(f.Pump([&] { return p0->GetDataSetCount() == 3; }));
        } else {
            f.Pump([&] { return false; }, 300);
            EXPECT_EQ(0, p0->GetDataSetCount());
            EXPECT_EQ(CString("<< Stopped >>"), f.windows.lines[2]);
            EXPECT_TRUE(f.windows.bNext && f.windows.bButtonEnabled);
            EXPECT_EQ(0, f.doc.IsIdle());
            // An old record's stop arriving late is ignored: no second question.
            f.acq->OnStopped(f.daq.GetRecordSerial() - 1);
            EXPECT_EQ(1u, f.pHost->MessageBoxes().size());
        }
        f.acq->Stop();
    }
}

// The ready timer waits for settled boxes; timer 3 lasts 1.2 record times.
TEST(ExpAcquisition, ReadyTimersWaitForSettledBoxes) {
    EXPECT_EQ(2400u, CExpAcquisition::RearmPeriod(2.0f));
    EXPECT_EQ(150u, CExpAcquisition::RearmPeriod(0.125f));
    Fixture f;
    ASSERT_TRUE(f.acq->Start(f.Project()));
    f.clock->Set(f.clock->Now());  // no time has passed since the connection
    const DWORD now = f.clock->Now();
    if (!f.daq.IsSettled()) {
        f.acq->OnTimer(CExpAcquisition::kTimerImpact);
        EXPECT_EQ(1u, f.windows.timers.count(CExpAcquisition::kTimerImpact));
        EXPECT_TRUE(f.windows.cues.empty());
    }
    f.clock->Set(now + 30000);
    f.acq->OnTimer(CExpAcquisition::kTimerImpact);
    EXPECT_EQ(0u, f.windows.timers.count(CExpAcquisition::kTimerImpact));
    EXPECT_EQ(CString("<< Start >>"), f.windows.lines[2]);
    ASSERT_EQ(1u, f.windows.cues.size());
    EXPECT_EQ(CExpAcquisition::kSoundReady, f.windows.cues[0]);
    f.acq->OnPanel(CExpAcquisition::kPanelAbort);
    EXPECT_EQ(1, f.doc.IsIdle());
    EXPECT_FALSE(f.windows.bPanel);
}

// A continuous record of 16 384 samples with RepeatCount 4 on the room's excitation gives four
// data sets of 4 096 samples, numbered from the record counter - 3 to the counter, each holding
// its quarter of the record.
TEST(ExpAcquisition, ContinuousRecordIsCutIntoRepeats) {
    Fixture f;
    f.Project()->m_fSamplingTime = 0.32f;
    CExcitation* pRoom = f.Project()->GetExcitation(2);
    ASSERT_TRUE(f.acq->Start(pRoom));
    EXPECT_EQ(2, f.acq->GetIndex());
    EXPECT_EQ(3000u, f.windows.timers[CExpAcquisition::kTimerContinuous]);
    EXPECT_FALSE(f.windows.bNext);
    std::vector<float> whole(16384);
    f.beforeData = [&] {
        ASSERT_EQ(16384, f.daq.GetSampleCount());
        ASSERT_TRUE(f.daq.GetData(3, whole.data(), 16384, 0));
    };
    ASSERT_TRUE(f.Pump([&] { return f.doc.IsIdle() == 1; }));
    ASSERT_EQ(4, pRoom->GetDataSetCount());
    EXPECT_EQ(4, pRoom->GetRecordCounter());
    for (int m = 0; m < 4; m++) {
        CExpDataSet* pSet = pRoom->GetDataSet(m);
        EXPECT_EQ(m + 1, pSet->GetNumber());
        const CExpData* pMic = pSet->FindResponseData(1, 0);
        ASSERT_NE(nullptr, pMic);
        ASSERT_EQ(4096, pMic->GetRawDataSize());
        for (int i : {0, 17, 4095}) EXPECT_EQ(whole[static_cast<size_t>(m * 4096 + i)], pMic->GetSamples()[i]) << m << " " << i;
    }
    EXPECT_FALSE(f.doc.IsModified());  // saved by the finish
}

// A channel that cannot be read leaves no data sets of zeros (and says so); RepeatCount 0 does
// not start at all.
TEST(ExpAcquisition, FailedChannelAndZeroRepeatCount) {
    Fixture f;
    f.Project()->m_fSamplingTime = 0.32f;
    CExcitation* pRoom = f.Project()->GetExcitation(2);
    f.beforeData = [&] { f.daq.DisableChannel(3); };
    ASSERT_TRUE(f.acq->Start(pRoom));
    ASSERT_TRUE(f.Pump([&] { return f.doc.IsIdle() == 1; }));
    EXPECT_EQ(0, pRoom->GetDataSetCount());
    EXPECT_TRUE(f.context.HasMessage(CExpAcquisition::kIdsChannelRead));

    f.context.messages.clear();
    f.windows.timers.clear();
    f.Project()->m_nRepeatCount = 0;
    EXPECT_FALSE(f.acq->Start(pRoom));
    EXPECT_TRUE(f.context.HasMessage(CExpAcquisition::kIdsRepeatCount));
    EXPECT_TRUE(f.windows.timers.empty());
    EXPECT_FALSE(f.windows.bPanel);
    EXPECT_TRUE(f.daq.IsIdle());
}

// An interface whose last record is a ramp: sample i of every channel is i.
class CRampInterface : public CBaseDAQInterface {
public:
    int nSamples = 0;
    CRampInterface() {
        ResetChannels(8, 1.0f, 10.0f);
        for (int c = 0; c < 8; c++) EnableChannel(c);
        CHANNELINFO info;
        info.m_nIndex = 1;
        info.m_bAssigned = 1;
        SetChannelInfo(info);
    }
    int GetSampleCount() override { return nSamples; }
    BOOL GetData(int, float* p, unsigned n, int) override {
        if (!p || static_cast<int>(n) > nSamples) return FALSE;
        for (unsigned i = 0; i < n; i++) p[i] = static_cast<float>(i);
        return TRUE;
    }
};
CRampInterface* g_pRamp = nullptr;

// An IE record of eight segments of 2 048 samples at 4 096 Hz skips the four segments of the
// first 2 s: each excitation gets four data sets, the first holding segment 4.
TEST(ExpAcquisition, IERecordSkipsTheSettlingSegments) {
    CAcqContext context;
    CScriptedHost host;
    AddSensor(*context.pData->GetSensorProject(), "S1", kSensorQtyPressure, 50.0f);
    AddSensor(*context.pData->GetSensorProject(), "S2", kSensorQtyPressure, 50.0f);
    kvtest::CMeasuredProjectBuilder builder(context, 29, {{"A", true, 1}, {"B", true, 1}}, 2048, 4096.0f);
    builder.Project()->m_nRepeatCount = 8;
    builder.Project()->AddExcitation(0, 0);
    builder.Project()->AddExcitation(1, 0);
    CDAQExperiment* pExp = LoadedExperiment(builder);
    CExpDoc doc;
    doc.SetProjects({pExp});
    CRampInterface ramp;
    ramp.nSamples = 8 * 2048;
    g_pRamp = &ramp;
    CExpDoc::CHooks saved = CExpDoc::Hooks();
    CExpDoc::Hooks().pEnsureDAQConnection = [] { return TRUE; };
    CExpDoc::Hooks().pGetDAQInterface = []() -> CBaseDAQInterface* { return g_pRamp; };
    doc.ConnectAcquisition();
    CFakeWindows windows;
    CExpAcquisition acq(&doc, &windows, nullptr);
    auto* pProject = static_cast<CExpProject*>(pExp->GetProject());
    EXPECT_TRUE(acq.StoreIERecord(pProject));
    for (int i = 0; i < 2; i++) {
        CExcitation* pExc = pProject->GetExcitation(i);
        ASSERT_EQ(4, pExc->GetDataSetCount()) << i;
        const CExpData* pRecord = pExc->GetDataSet(0)->FindResponseData(i, 0);
        ASSERT_NE(nullptr, pRecord);
        EXPECT_EQ(4.0f * 2048, pRecord->GetSamples()[0]);
        EXPECT_EQ(7.0f * 2048, pExc->GetDataSet(3)->FindResponseData(i, 0)->GetSamples()[0]);
    }
    CExpDoc::Hooks() = saved;
    g_pRamp = nullptr;
    pExp->ReleaseProject();
    pExp->InternalRelease();
}

}  // namespace ExpAcquisitionTest_cpp
