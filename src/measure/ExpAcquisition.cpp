#include "measure/ExpAcquisition.h"

#include <cmath>

#include "core/SystemContext.h"
#include "daq/BaseDAQInterface.h"
#include "daq/MultiQBXInterface.h"
#include "daq/Sensor.h"
#include "measure/DAQExperiment.h"
#include "measure/ExpData.h"
#include "measure/ExpDataSet.h"
#include "measure/ExpDoc.h"
#include "measure/ExpProject.h"
#include "measure/VirtualStructurePlayer.h"
#include "platform/base/StringTable.h"

namespace ExpAcquisition_cpp {

constexpr float kSourceRange = 0.1f;
constexpr float kResponseRange = 1.0f;
// The relative tolerance under which a range counts as already set (2^-23).
constexpr float kRangeTolerance = 1.1920929e-7f;

// Every channel (member channels of every slot, then the source channel) of the project.
template <class F>
void ForEachChannel(CExpProject* pProject, F&& f) {
    CDAQExperiment* pExp = pProject->GetExperiment();
    if (!pExp) return;
    for (int j = 0; j < pExp->GetSubsystemCount(); j++) {
        CSensorGroup* pGroup = pExp->GetSensorGroup(j);
        for (int m = 0; pGroup && m < pGroup->GetMemberCount(); m++) f(j, pGroup->GetMemberChannel(m), pGroup->GetMemberLP(m));
    }
    if (pProject->m_nSourceChannel >= 0) f(-1, pProject->m_nSourceChannel, -1);
}

void SetProjectRange(CExpProject* pProject, int nChannel, float fRange) {
    if (nChannel < 0) return;
    if (nChannel >= pProject->GetInputRangeCount()) pProject->SetInputRangeCount(nChannel + 1);
    pProject->m_inputRanges[static_cast<size_t>(nChannel)] = fRange;
}

}  // namespace ExpAcquisition_cpp

CExpAcquisition::CExpAcquisition(CExpDoc* pDoc, IExpAcquisitionWindows* pWindows, HWND hNotify)
    : m_pDoc(pDoc), m_pWindows(pWindows), m_hNotify(hNotify), m_pPlayer(std::make_unique<CVirtualStructurePlayer>()) {}

CExpAcquisition::~CExpAcquisition() = default;

CBaseDAQInterface* CExpAcquisition::Interface() const { return m_pDoc ? m_pDoc->GetDAQInterface(FALSE) : nullptr; }

void CExpAcquisition::Warn(UINT nID, LPCTSTR lpszFallback) { GetSystemContext().ShowMessage(nID, LoadText(nID, lpszFallback)); }

UINT CExpAcquisition::RearmPeriod(float fRecordTime) {
    const double d = static_cast<double>(fRecordTime) * 1200.0;
    return d > 0.0 ? static_cast<UINT>(d) : 0u;
}

CExcitation* CExpAcquisition::ExcitationAt(CExpProject* pProject, int k) const {
    if (!pProject || !m_pDoc) return nullptr;
    return pProject->GetExcitation(m_pDoc->GetExcitationIndex(pProject, k));
}

// ---- start ---------------------------------------------------------------------------------------

BOOL CExpAcquisition::Start(CMElement* pCurrent) {
    if (!pCurrent || !m_pDoc) return FALSE;
    if (!m_pDoc->GetDAQInterface(TRUE)) return FALSE;
    // A run takes the project's model as it is now.
    m_pPlayer->Reset();
    int nSource = 0;
    if (auto* pProject = dynamic_cast<CExpProject*>(pCurrent)) {
        m_nIndex = 0;
        m_pCurrent = pProject;
    } else if (auto* pExc = dynamic_cast<CExcitation*>(pCurrent)) {
        CExpProject* pProject = pExc->GetProject();
        CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
        if (!pExp) return FALSE;
        nSource = pExc->GetSourceIndex();
        int k = pExc->GetLocalPoint();
        if (!m_pDoc->IsSharedMode())
            for (int i = 0; i < nSource; i++) k += pExp->GetExcitationCount(i);
        m_nIndex = k;
        m_pCurrent = pProject;
    } else {
        return FALSE;
    }
    CDAQExperiment* pExp = m_pCurrent->GetExperiment();
    if (!pExp) return FALSE;
    m_pWindows->SetEstimates(m_nIndex);
    PrepareRanges(m_nIndex);
    return pExp->GetTriggerType(nSource) == 0 ? ImpactStart() : ContinuousStart();
}

void CExpAcquisition::PrepareRanges(int k) {
    using namespace ExpAcquisition_cpp;
    CBaseDAQInterface* pI = Interface();
    if (!pI) return;
    for (int p = 0; p < m_pDoc->GetProjectCount(); p++) {
        CExpProject* pProject = m_pDoc->GetProject(p);
        CExcitation* pExc = ExcitationAt(pProject, k);
        const int s = pExc ? pExc->GetSourceIndex() : -1;
        ForEachChannel(pProject, [&](int j, int c, int) {
            CHANNELINFO info;
            info.m_nIndex = c;
            if (!pI->GetChannelInfo(info) || !info.m_bAssigned) return;
            const float fTarget = (j < 0 || j == s) ? kSourceRange : kResponseRange;
            float fRange = pI->GetInputRange(c);
            if (std::fabs(fRange - fTarget) > fRange * kRangeTolerance) {
                pI->SetInputRange(c, fTarget);
                fRange = pI->GetInputRange(c);
            } else {
                fRange = fTarget;
            }
            if (pI->GetChannelInfo(info)) {
                info.m_fRange = fRange;
                pI->SetChannelInfo(info);
            }
            SetProjectRange(pProject, c, fRange);
        });
    }
}

BOOL CExpAcquisition::StartInterface(UINT nTimer) {
    CBaseDAQInterface* pI = Interface();
    m_pDoc->SetIdle(0);
    pI->ClearStatus();
    if (!Arm()) {
        Warn(kIdsStartFailed, "The acquisition could not be started.");
        return FALSE;
    }
    m_pWindows->StartTimer(nTimer, kReadyPeriod);
    return TRUE;
}

BOOL CExpAcquisition::Arm() {
    CBaseDAQInterface* pI = Interface();
    if (!pI) return FALSE;
    m_pPlayer->Play(*m_pDoc, m_nIndex);
    return pI->Start();
}

BOOL CExpAcquisition::ImpactStart() {
    CBaseDAQInterface* pI = Interface();
    if (AreAllExcitationsDone()) {
        m_pWindows->CloseEstimates();
        Warn(kIdsAllDone, "Every excitation of this point has been measured.");
        return FALSE;
    }
    CExpProject* pFirst = m_pDoc->GetProject(0);
    pI->SetRecordMode(kDaqRecordImpact);
    pI->SetRecordTime(pFirst ? pFirst->m_fSamplingTime : 0.0f);
    pI->SetNotify(m_hNotify, kMsgStarted, kMsgStopped, kMsgImpactRecord);
    m_pWindows->ShowPanelButton(TRUE, FALSE);
    m_pWindows->ShowPanel(TRUE);
    m_pWindows->ShowEstimates();
    m_pWindows->OpenDataCheck();
    return StartInterface(kTimerImpact);
}

BOOL CExpAcquisition::CheckBlocks(int nRepeats, int nSamples) {
    if (nRepeats >= 1 && nSamples >= nRepeats) return TRUE;
    Warn(kIdsRepeatCount, "A continuous record needs a repeat count of at least 1 and no more repeats than samples.");
    return FALSE;
}

BOOL CExpAcquisition::ContinuousStart() {
    CBaseDAQInterface* pI = Interface();
    CExpProject* pFirst = m_pDoc->GetProject(0);
    CDAQExperiment* pFirstExp = pFirst ? pFirst->GetExperiment() : nullptr;
    if ((!pFirstExp || pFirstExp->GetExpType() != 2) && AreAllExcitationsDone()) {
        m_pWindows->CloseEstimates();
        Warn(kIdsAllDone, "Every excitation of this point has been measured.");
        return FALSE;
    }
    // A record is cut into RepeatCount blocks: refuse a count that gives none.
    const int nRepeats = m_pCurrent->m_nRepeatCount;
    if (nRepeats < 1) return CheckBlocks(nRepeats, 0);
    pI->SetRecordMode(kDaqRecordContinuous);
    pI->SetRecordTime(m_pCurrent->m_fSamplingTime * static_cast<float>(nRepeats));
    if (!CheckBlocks(nRepeats, pI->GetSampleCount())) return FALSE;
    pI->SetNotify(m_hNotify, kMsgStarted, kMsgStopped, kMsgContinuousRecord);
    const int nKind = m_pCurrent->GetExperiment()->GetExpType();
    if (nKind == 0 || nKind == 1) pI->StartNoise();
    m_pWindows->ShowPanelButton(FALSE, FALSE);
    m_pWindows->ShowPanel(TRUE);
    return StartInterface(kTimerContinuous);
}

// ---- messages ----------------------------------------------------------------------------------

void CExpAcquisition::OnTimer(UINT nID) {
    CBaseDAQInterface* pI = Interface();
    if (!pI) return;
    auto* pMulti = dynamic_cast<CMultiQBXInterface*>(pI);
    if (pMulti && (!pMulti->IsSettled() || !pMulti->IsConnected())) return;  // tested again at the next tick
    if (nID == kTimerImpact || nID == kTimerRearm) {
        if (pMulti) pMulti->SetBusyFlag(0);
        m_pWindows->SetPanelLine(2, "<< Start >>");
        m_pWindows->PlayCue(kSoundReady);
    } else if (nID == kTimerContinuous) {
        if (pMulti) pMulti->SetBusyFlag(0);
        m_pWindows->ShowPanelButton(FALSE, TRUE);
    }
    m_pWindows->StopTimer(nID);
}

void CExpAcquisition::OnStarted() {
    CBaseDAQInterface* pI = Interface();
    if (!pI) return;
    if (auto* pMulti = dynamic_cast<CMultiQBXInterface*>(pI)) pMulti->SetBusyFlag(1);
    CExcitation* pExc = ExcitationAt(m_pCurrent, m_nIndex);
    m_pWindows->SetPanelLine(0, pExc ? pExc->GetName() : CString());
    CString s;
    if (pI->GetRecordMode() == kDaqRecordImpact)
        s.Format("Tapping #%d", (pExc ? pExc->GetRecordCounter() : 0) + 1);
    else
        s.Format("Sampling time %g sec", static_cast<double>(pI->GetRecordTime()));
    m_pWindows->SetPanelLine(1, s);
    m_pWindows->SetPanelLine(2, "<< Wait >>");
}

void CExpAcquisition::OnStopped(LPARAM nRecord) {
    CBaseDAQInterface* pI = Interface();
    // A late stop of an earlier record leaves the record started after it alone.
    if (!pI || nRecord != pI->GetRecordSerial()) return;
    if (auto* pMulti = dynamic_cast<CMultiQBXInterface*>(pI)) pMulti->SetBusyFlag(0);
    if (pI->IsRecordFailed() && !m_pDoc->IsIdle()) OnFailedRecord();
}

void CExpAcquisition::OnFailedRecord() {
    CBaseDAQInterface* pI = Interface();
    const BOOL bImpact = pI->GetRecordMode() == kDaqRecordImpact;
    for (UINT nTimer : {kTimerImpact, kTimerContinuous, kTimerRearm}) m_pWindows->StopTimer(nTimer);
    m_pWindows->SetPanelLine(2, "<< Failed >>");
    CExcitation* pExc = ExcitationAt(m_pCurrent, m_nIndex);
    CString s;
    s.Format(LoadText(kIdsRecordFailed, "The record of %s could not be taken from the acquisition box.\n"
                                           "OK measures this point again; Cancel leaves it to Next or Abort."),
             pExc ? pExc->GetName().GetString() : "");
    if (GetSystemContext().ShowWarningBox(s, TRUE, nullptr) == IDOK) {
        StartInterface(bImpact ? kTimerImpact : kTimerContinuous);
        return;
    }
    m_pWindows->SetPanelLine(2, "<< Stopped >>");
    m_pWindows->ShowPanelButton(TRUE, TRUE);
}

void CExpAcquisition::OnPanel(WPARAM wParam) {
    CBaseDAQInterface* pI = Interface();
    if (wParam == kPanelAbort) {
        m_pWindows->SetPanelLine(2, "<< Stopping... >>");
        Stop();
    } else if (wParam == kPanelTrigger && pI) {
        m_pWindows->SetPanelLine(2, "<< Start >>");
        pI->Trigger();
    } else if (wParam == kPanelNext && pI) {
        pI->Stop();
        NextExcitation();
    }
}

LRESULT CExpAcquisition::OnImpactRecord() {
    CBaseDAQInterface* pI = Interface();
    if (!pI) return -1;
    auto* pMulti = dynamic_cast<CMultiQBXInterface*>(pI);
    if (pMulti && !pMulti->ExcitationReached()) {
        // No hammer hit in the record: armed again at once, nothing stored; the operator ends a
        // run that waits for a hit with Abort.
        if (Arm()) return 0;
        Warn(kIdsStartFailed, "The acquisition could not be started.");
        return -1;
    }
    if (!pI->IsComplete()) {
        Stop();
        return -1;
    }
    m_pDoc->CountRecords(m_nIndex, 1);
    m_pWindows->SetPanelLine(2, "<< Wait >>");
    for (int i = 0; i < m_pDoc->GetProjectCount(); i++) {
        if (IsExcitationDone(i)) continue;
        if (!StoreImpactRecord(m_pDoc->GetProject(i))) {
            Stop();
            return -1;
        }
        m_pWindows->RecomputeEstimate(i);
    }
    if (AreAllExcitationsDone()) {
        NextExcitation();
        return 0;
    }
    if (!Arm()) {
        Warn(kIdsStartFailed, "The acquisition could not be started.");
        return -1;
    }
    m_pWindows->StartTimer(kTimerRearm, RearmPeriod(pI->GetRecordTime()));
    return 0;
}

LRESULT CExpAcquisition::OnContinuousRecord() {
    CBaseDAQInterface* pI = Interface();
    if (!pI) return -1;
    if (!pI->IsComplete()) {
        Stop();
        return -1;
    }
    CExpProject* pFirst = m_pDoc->GetProject(0);
    if (!pFirst || !pFirst->GetExperiment()) return -1;
    m_pDoc->CountRecords(m_nIndex, pFirst->m_nRepeatCount);
    const int nKind = pFirst->GetExperiment()->GetExpType();
    if (nKind == 0 || nKind == 1) {
        pI->PauseNoise();
        for (int i = 0; i < m_pDoc->GetProjectCount(); i++)
            if (!IsExcitationDone(i)) StoreContinuousRecord(m_pDoc->GetProject(i));
        Finish();
        m_pWindows->ShowEstimates();
        m_pWindows->RecomputeAllEstimates();
    } else if (nKind == 2) {
        StoreIERecord(m_pCurrent ? m_pCurrent : pFirst);
        Finish();
    }
    m_pWindows->OpenDataCheck();
    return 0;
}

// ---- excitation progress --------------------------------------------------------------------------

BOOL CExpAcquisition::IsExcitationDone(int i) {
    CBaseDAQInterface* pI = Interface();
    CExcitation* pExc = ExcitationAt(m_pDoc->GetProject(i), m_nIndex);
    if (!pExc || !pI) return FALSE;
    if (pExc->GetDataSetCount() < pI->GetRepeatCount()) return FALSE;
    m_pWindows->ShowPanelButton(TRUE, TRUE);
    return m_pWindows->IsEstimateConverged(i);
}

BOOL CExpAcquisition::AreAllExcitationsDone() {
    if (!m_pWindows->HasEstimates()) m_pWindows->SetEstimates(m_nIndex);
    const int n = m_pWindows->GetEstimateCount();
    for (int i = 0; i < n; i++)
        if (!IsExcitationDone(i)) return FALSE;
    return TRUE;
}

void CExpAcquisition::NextExcitation() {
    m_pWindows->PlayCue(kSoundNext);
    m_pWindows->RefreshDataCheck();
    m_nIndex++;
    CExpProject* pFirst = m_pDoc->GetProject(0);
    CExcitation* pNext = m_nIndex < m_pDoc->GetExcitationTotal() ? ExcitationAt(pFirst, m_nIndex) : nullptr;
    if (!pNext || !pFirst->GetExperiment() || pFirst->GetExperiment()->GetTriggerType(pNext->GetSourceIndex()) != 0) {
        Finish();
        return;
    }
    // The taps so far are saved before the next point; a failed save (named by the document)
    // stops the run.
    if (!m_pDoc->OnSaveDocument(m_pDoc->GetPathName())) {
        Stop();
        return;
    }
    m_pWindows->ShowPanelButton(TRUE, FALSE);
    m_pWindows->SetEstimates(m_nIndex);
    PrepareRanges(m_nIndex);
    StartInterface(kTimerImpact);
}

void CExpAcquisition::Stop() {
    CBaseDAQInterface* pI = Interface();
    if (pI && pI->GetRecordMode() == kDaqRecordContinuous) pI->PauseNoise();
    m_pWindows->SetPanelLine(2, "<< Stopping... >>");
    if (pI && !pI->IsIdle()) pI->Stop();
    m_pWindows->ShowPanel(FALSE);
    m_pDoc->SetIdle(1);
}

BOOL CExpAcquisition::Finish() {
    Stop();
    m_pWindows->RebuildProjects();
    if (m_pDoc->IsModified()) return m_pDoc->OnSaveDocument(m_pDoc->GetPathName());
    return TRUE;
}

// ---- storing -------------------------------------------------------------------------------------

void CExpAcquisition::ReadBackRanges(CExpProject* pProject) {
    CBaseDAQInterface* pI = Interface();
    ExpAcquisition_cpp::ForEachChannel(pProject, [&](int, int c, int) {
        CHANNELINFO info;
        info.m_nIndex = c;
        if (pI->GetChannelInfo(info)) ExpAcquisition_cpp::SetProjectRange(pProject, c, info.m_fRange);
    });
}

BOOL CExpAcquisition::ReadChannel(int nChannel, std::vector<float>& buffer, int nCount) {
    buffer.assign(static_cast<size_t>(nCount > 0 ? nCount : 0), 0.0f);
    if (nCount > 0 && Interface()->GetData(nChannel, buffer.data(), static_cast<unsigned>(nCount), 0)) return TRUE;
    Warn(kIdsChannelRead, "A channel of the acquisition box could not be read; the record was not stored.");
    return FALSE;
}

void CExpAcquisition::Discard(CExcitation* pExcitation, const std::vector<CExpDataSet*>& sets) {
    for (CExpDataSet* pSet : sets) pExcitation->RemoveChild(pSet, TRUE);
}

BOOL CExpAcquisition::StoreImpactRecord(CExpProject* pProject) {
    CBaseDAQInterface* pI = Interface();
    CExcitation* pExc = ExcitationAt(pProject, m_nIndex);
    CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    if (!pI || !pExc || !pExp) return FALSE;
    const int n = pI->GetSampleCount();
    ReadBackRanges(pProject);
    CExpDataSet* pSet = pExc->NewDataSet(1, n, 0);
    if (!pSet) return FALSE;
    std::vector<float> buffer;
    BOOL bRead = TRUE;
    for (int j = 0; bRead && j < pExp->GetSubsystemCount(); j++) {
        CSensorGroup* pGroup = pExp->GetSensorGroup(j);
        for (int m = 0; bRead && pGroup && m < pGroup->GetMemberCount(); m++) {
            CExpData* pRecord = pSet->FindResponseData(j, pGroup->GetMemberLP(m));
            if (!pRecord) continue;
            bRead = ReadChannel(pGroup->GetMemberChannel(m), buffer, n) && pRecord->SetRow(buffer.data(), 0);
        }
    }
    CExpData* pSource = pSet->GetSourceRecord();
    if (bRead && pSource && pSource->GetID() == CExpData::kKindForce)
        bRead = ReadChannel(pProject->m_nSourceChannel, buffer, n) && pSource->SetRow(buffer.data(), 0);
    if (!bRead) {
        Discard(pExc, {pSet});
        return FALSE;
    }
    m_pDoc->SetModifiedFlag(TRUE);
    m_pWindows->ShowDataSet(pSet);
    return TRUE;
}

BOOL CExpAcquisition::StoreContinuousRecord(CExpProject* pProject) {
    CBaseDAQInterface* pI = Interface();
    CExcitation* pExc = ExcitationAt(pProject, m_nIndex);
    CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    if (!pI || !pExc || !pExp) return FALSE;
    const int R = pProject->m_nRepeatCount;
    const int N = pI->GetSampleCount();
    if (!CheckBlocks(R, N)) return FALSE;
    const int b = N / R;
    ReadBackRanges(pProject);
    const int c0 = pExc->GetRecordCounter();
    std::vector<CExpDataSet*> sets;
    for (int m = 0; m < R; m++) {
        CExpDataSet* pSet = pExc->NewDataSet(1, b, c0 - R + 1 + m);
        if (!pSet) {
            Discard(pExc, sets);
            return FALSE;
        }
        sets.push_back(pSet);
    }
    std::vector<float> buffer;
    auto spread = [&](int nChannel, auto&& recordOf) {
        if (!ReadChannel(nChannel, buffer, N)) return FALSE;
        for (int m = 0; m < R; m++)
            if (CExpData* pRecord = recordOf(sets[static_cast<size_t>(m)])) pRecord->SetRow(buffer.data() + static_cast<size_t>(m) * b, 0);
        return TRUE;
    };
    BOOL bRead = TRUE;
    for (int j = 0; bRead && j < pExp->GetSubsystemCount(); j++) {
        CSensorGroup* pGroup = pExp->GetSensorGroup(j);
        for (int m = 0; bRead && pGroup && m < pGroup->GetMemberCount(); m++) {
            const int l = pGroup->GetMemberLP(m);
            bRead = spread(pGroup->GetMemberChannel(m), [&](CExpDataSet* p) { return p->FindResponseData(j, l); });
        }
    }
    if (bRead && pProject->m_nSourceChannel >= 0)
        bRead = spread(pProject->m_nSourceChannel, [](CExpDataSet* p) { return p->FindRecordOfKind(CExpData::kKindSpeaker); });
    if (!bRead) {
        // A failed channel leaves no blocks of zeros behind.
        Discard(pExc, sets);
        return FALSE;
    }
    m_pDoc->SetModifiedFlag(TRUE);
    for (CExpDataSet* pSet : sets) m_pWindows->ShowDataSet(pSet);
    return TRUE;
}

BOOL CExpAcquisition::StoreIERecord(CExpProject* pProject) {
    CBaseDAQInterface* pI = Interface();
    CDAQExperiment* pExp = pProject ? pProject->GetExperiment() : nullptr;
    if (!pI || !pExp) return FALSE;
    const int R = pProject->m_nRepeatCount;
    const int N = pI->GetSampleCount();
    if (!CheckBlocks(R, N)) return FALSE;
    const int b = N / R;
    // The segments of the first 2 s are skipped while the field settles.
    int S = 0;
    const int nMax = GetSystemContext().GetDaqMaxChannels();
    for (int c = 0; c < nMax; c++) {
        CHANNELINFO info;
        info.m_nIndex = c;
        if (!pI->IsChannelEnabled(c) || !pI->GetChannelInfo(info) || !info.m_bAssigned) continue;
        if (pProject->m_fSamplingRate > 0.0f) S = static_cast<int>(2.0 / (b / static_cast<double>(pProject->m_fSamplingRate)) + 0.99);
        break;
    }
    ReadBackRanges(pProject);
    std::vector<float> buffer;
    BOOL bAll = TRUE;
    for (int i = 0; i < pExp->GetSubsystemCount(); i++) {
        CExcitation* pExc = pProject->GetExcitation(i);
        if (!pExc || R - S <= 0) continue;
        std::vector<CExpDataSet*> sets;
        for (int m = 0; m < R - S; m++)
            if (CExpDataSet* pSet = pExc->NewDataSet(1, b, 0)) sets.push_back(pSet);
        BOOL bRead = static_cast<int>(sets.size()) == R - S;
        CSensorGroup* pGroup = pExp->GetSensorGroup(i);
        for (int m = 0; bRead && pGroup && m < pGroup->GetMemberCount(); m++) {
            const int l = pGroup->GetMemberLP(m);
            bRead = ReadChannel(pGroup->GetMemberChannel(m), buffer, N);
            for (size_t d = 0; bRead && d < sets.size(); d++)
                if (CExpData* pRecord = sets[d]->FindResponseData(i, l))
                    pRecord->SetRow(buffer.data() + static_cast<size_t>(S + static_cast<int>(d)) * b, 0);
        }
        if (!bRead) {
            Discard(pExc, sets);
            bAll = FALSE;
            break;
        }
        m_pDoc->SetModifiedFlag(TRUE);
        for (CExpDataSet* pSet : sets) m_pWindows->ShowDataSet(pSet);
    }
    return bAll;
}

void CExpAcquisition::ApplyGainRanges(CExpProject* pProject) {
    CBaseDAQInterface* pI = Interface();
    if (!pI || !pProject) return;
    pProject->SetInputRangeCount(GetSystemContext().GetDaqMaxChannels());
    std::vector<CHANNELINFO> records;
    ExpAcquisition_cpp::ForEachChannel(pProject, [&](int, int c, int) {
        CHANNELINFO info;
        info.m_nIndex = c;
        info.m_fRange = c < pProject->GetInputRangeCount() ? pProject->m_inputRanges[static_cast<size_t>(c)] : 0.0f;
        records.push_back(info);
    });
    if (!records.empty()) pI->SetInputRanges(records.data(), static_cast<int>(records.size()));
    for (const CHANNELINFO& info : records) ExpAcquisition_cpp::SetProjectRange(pProject, info.m_nIndex, pI->GetInputRange(info.m_nIndex));
}
