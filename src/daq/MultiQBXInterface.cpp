/*
 * Runs several QBX boxes as if they were one measuring device with a single, continuous channel
 * numbering. The order of the box list decides everything: global channel numbers count through
 * the boxes in that order, and sync roles follow from a box's place. Settings go to every box,
 * calls for one channel go to the box LocateChannel finds, and most single values are read from
 * the first box. Start prepares the boxes and hands the record to one worker thread, which arms,
 * waits, reads and sends the messages. Because that thread walks the same list, StopWorker has to
 * run before the list changes.
 */
#include "daq/MultiQBXInterface.h"

#include <utility>

CMultiQBXInterface::CMultiQBXInterface() : m_clock(GetSystemDaqClock()) { ResetChannels(0, 1.0f, 10.0f); }

CMultiQBXInterface::~CMultiQBXInterface() {
    // The worker uses the boxes, so it has to end before they are destroyed. Destroying a
    // std::thread that is still joinable would also terminate the program.
    StopWorker();
    m_boxes.clear();
}

// Asks each box to stop and then waits for the thread. A worker that has already returned is still
// joinable, so the join is needed even then before m_worker can take a new thread. It must not be
// called from the worker itself, which cannot join itself.
void CMultiQBXInterface::StopWorker() {
    if (!m_worker.joinable())
        return;
    for (auto& pBox : m_boxes)
        pBox->m_bStopRequest = 1;
    m_worker.join();
}

// The list keeps ownership, so the pointer is good only until the box is removed.
CQBXDAQInterface* CMultiQBXInterface::GetBox(int nIndex) const {
    return nIndex >= 0 && nIndex < GetBoxCount() ? m_boxes[static_cast<size_t>(nIndex)].get() : nullptr;
}

// ---- the box list ------------------------------------------------------------------------------
BOOL CMultiQBXInterface::AddBox(REFCLSID clsidServer) {
    auto pBox = std::make_unique<CQBXDAQInterface>(clsidServer);
    pBox->SetClock(m_clock);
    // Connecting comes first, so a box that cannot be reached disturbs neither the list nor a
    // record in progress.
    if (!pBox->Connect())
        return FALSE;
    // The record in progress ends before the list changes under the worker.
    StopWorker();
    // A box added after SetNotify gets the same window and messages as the boxes that were there
    // before.
    HWND hWnd = m_hNotifyWnd.load();
    if (hWnd != nullptr)
        pBox->SetNotify(hWnd, m_nMsgStarted, m_nMsgStopped, m_nMsgData);
    m_boxes.push_back(std::move(pBox));
    // A new box at the end takes role 2, so the box that was last before has to change to the
    // middle role, or to role 0 if it was alone.
    AssignSyncRoles();
    RebuildInventory();
    return TRUE;
}

BOOL CMultiQBXInterface::RemoveBox(int nIndex) {
    CQBXDAQInterface* pBox = GetBox(nIndex);
    if (pBox == nullptr || !pBox->DisconnectBox())
        return FALSE;
    // A record in progress ends before the box goes.
    StopWorker();
    // The boxes behind it move down one place, and their global channel numbers drop by the
    // removed box's channel count.
    m_boxes.erase(m_boxes.begin() + nIndex);
    AssignSyncRoles();
    RebuildInventory();
    return TRUE;
}

// Swapping changes more than the display order: global channel numbers move with the boxes, and a
// box that comes to the front becomes the one that answers for the whole device.
BOOL CMultiQBXInterface::SwapBoxes(int i, int j) {
    if (GetBox(i) == nullptr || GetBox(j) == nullptr)
        return FALSE;
    StopWorker();
    std::swap(m_boxes[static_cast<size_t>(i)], m_boxes[static_cast<size_t>(j)]);
    AssignSyncRoles();
    RebuildInventory();
    return TRUE;
}

// The first box gets role 0, the last 2 and those between 1, so four boxes get 0, 1, 1, 2 and two
// boxes get 0, 2. A single box has role -1.
BOOL CMultiQBXInterface::AssignSyncRoles() {
    const int n = GetBoxCount();
    if (n < 2) {
        // A box left alone records on its own trigger again.
        if (n == 1 && m_boxes[0]->GetSyncRole() != -1)
            return m_boxes[0]->AssignSyncRole(-1) && m_boxes[0]->CommitSyncRole();
        return TRUE;
    }
    for (int i = 0; i < n; ++i) {
        const int nRole = i == 0 ? 0 : (i == n - 1 ? 2 : 1);
        if (!m_boxes[static_cast<size_t>(i)]->AssignSyncRole(nRole))
            return FALSE;
    }
    // Roles are committed in a second pass, so no box commits before every box has accepted its
    // role.
    for (auto& pBox : m_boxes)
        if (!pBox->CommitSyncRole())
            return FALSE;
    return TRUE;
}

void CMultiQBXInterface::SetReady(BOOL bReady) {
    for (auto& pBox : m_boxes)
        pBox->SetReady(bReady);
}

// Like the other checks that need every box to agree, this gives TRUE for an empty list.
BOOL CMultiQBXInterface::IsConnected() {
    for (auto& pBox : m_boxes)
        if (!pBox->IsReady())
            return FALSE;
    return TRUE;
}

BOOL CMultiQBXInterface::IsLinkAlive() {
    for (auto& pBox : m_boxes)
        if (!pBox->IsLinkAlive())
            return FALSE;
    return TRUE;
}

BOOL CMultiQBXInterface::IsSettled() {
    for (auto& pBox : m_boxes)
        if (!pBox->IsSettled())
            return FALSE;
    return TRUE;
}

BOOL CMultiQBXInterface::CheckChannelsAvailable() {
    for (auto& pBox : m_boxes)
        if (!pBox->CheckChannelsAvailable())
            return FALSE;
    return TRUE;
}

BOOL CMultiQBXInterface::CheckOverload() {
    BOOL bOverload = FALSE;
    // The loop does not stop at the first overload, so CheckOverload runs on every box.
    for (auto& pBox : m_boxes)
        if (pBox->CheckOverload())
            bOverload = TRUE;
    return bOverload;
}

// Only the first box is asked, which is why SetExcitationChannel keeps the excitation channel
// there for impact recording.
BOOL CMultiQBXInterface::ExcitationReached() { return First() != nullptr && First()->ExcitationReached(); }

int CMultiQBXInterface::SetBusyFlag(int bBusy) {
    for (auto& pBox : m_boxes)
        pBox->SetBusyFlag(bBusy);
    return GetBoxCount();
}

// Joins the boxes' inventories into one with continuous numbers. If each of two boxes has boards 1
// and 2 and channels 0 to 15, the second box's boards become 3 and 4 and its channels 16 to 31.
// Channel numbers match LocateChannel as long as a box's indexes run from 0 to its channel count
// less 1.
BOOL CMultiQBXInterface::RebuildInventory() {
    m_inventory.Clear();
    int nBoardOffset = 0;
    int nIndexOffset = 0;
    for (auto& pBox : m_boxes) {
        CQbxQtuChMgr& box = pBox->GetInventory();
        int nLastBoard = -1;
        for (INT_PTR i = 0; i < box.GetBoards().GetSize(); ++i) {
            CQbxBoardInfo board = box.GetBoards()[i];
            board.m_nBoard = static_cast<BYTE>(board.m_nBoard + nBoardOffset);
            nLastBoard = board.m_nBoard;
            m_inventory.GetBoards().Add(board);
        }
        // The last board number itself is the next offset, which continues a count from 1 without
        // a gap. Channels count from 0 and so need the + 1 further down. A box without boards
        // leaves the offset as it is.
        if (nLastBoard >= 0)
            nBoardOffset = nLastBoard;
        for (INT_PTR i = 0; i < box.GetUnits().GetSize(); ++i)
            m_inventory.GetUnits().Add(box.GetUnits()[i]);
        int nLastIndex = -1;
        for (INT_PTR i = 0; i < box.GetChannels().GetSize(); ++i) {
            CQbxQtuChInfo channel = box.GetChannels()[i];
            channel.m_nIndex = static_cast<short>(channel.m_nIndex + nIndexOffset);
            nLastIndex = channel.m_nIndex;
            m_inventory.GetChannels().Add(channel);
        }
        if (nLastIndex >= 0)
            nIndexOffset = nLastIndex + 1;
    }
    // Relinking comes last, when the boards, units and channels of all boxes are in place.
    m_inventory.Relink();
    return TRUE;
}

// Walks the boxes with a running sum. With boxes of 16 and 8 channels, channel 20 is local channel
// 4 of box 1, and 24 is not found. On FALSE the two outputs keep their values.
BOOL CMultiQBXInterface::LocateChannel(int nChannel, int& nBox, int& nLocal) const {
    if (nChannel < 0)
        return FALSE;
    int nBefore = 0;
    for (int i = 0; i < GetBoxCount(); ++i) {
        const int nCount = m_boxes[static_cast<size_t>(i)]->GetChannelCount();
        if (nChannel < nBefore + nCount) {
            nBox = i;
            nLocal = nChannel - nBefore;
            return TRUE;
        }
        nBefore += nCount;
    }
    return FALSE;
}

// ---- over every box ------------------------------------------------------------------------------
BOOL CMultiQBXInterface::Connect() {
    // The worker must not use a server while its box connects anew.
    StopWorker();
    for (auto& pBox : m_boxes)
        if (!pBox->Connect())
            return FALSE;
    // Reached only when every box has connected; after a failure the earlier inventory stays.
    RebuildInventory();
    return TRUE;
}

// Stops at the first box that refuses. The boxes before it keep the new value, and since
// GetBandwidth asks the first box, it can then report a value the later boxes do not have. The
// other setters that go through every box work the same way.
BOOL CMultiQBXInterface::SetBandwidth(int nHz) {
    for (auto& pBox : m_boxes)
        if (!pBox->SetBandwidth(nHz))
            return FALSE;
    return TRUE;
}

BOOL CMultiQBXInterface::SetAllInputRanges(double dVolts) {
    for (auto& pBox : m_boxes)
        if (!pBox->SetAllInputRanges(dVolts))
            return FALSE;
    return TRUE;
}

// Every box needs a channel of its own: one box without any makes this FALSE, even if the others
// have some.
BOOL CMultiQBXInterface::HasAssignedChannel() {
    for (auto& pBox : m_boxes)
        if (!pBox->HasAssignedChannel())
            return FALSE;
    return TRUE;
}

BOOL CMultiQBXInterface::SetNotify(HWND hWnd, UINT nMsgStarted, UINT nMsgStopped, UINT nMsgData) {
    for (auto& pBox : m_boxes)
        if (!pBox->SetNotify(hWnd, nMsgStarted, nMsgStopped, nMsgData))
            return FALSE;
    // The base class is told last, so a box that refuses leaves this object's own notification
    // settings unchanged.
    return CBaseDAQInterface::SetNotify(hWnd, nMsgStarted, nMsgStopped, nMsgData);
}

BOOL CMultiQBXInterface::SetSamplingRate(float fHz) {
    for (auto& pBox : m_boxes)
        if (!pBox->SetSamplingRate(fHz))
            return FALSE;
    return TRUE;
}

BOOL CMultiQBXInterface::SetRecordTime(float fSeconds) {
    for (auto& pBox : m_boxes)
        if (!pBox->SetRecordTime(fSeconds))
            return FALSE;
    return TRUE;
}

BOOL CMultiQBXInterface::SetRecordMode(int nMode) {
    for (auto& pBox : m_boxes)
        if (!pBox->SetRecordMode(nMode))
            return FALSE;
    return TRUE;
}

BOOL CMultiQBXInterface::SetTrigger(float fLevel, int nMode) {
    for (auto& pBox : m_boxes)
        if (!pBox->SetTrigger(fLevel, nMode))
            return FALSE;
    return TRUE;
}

BOOL CMultiQBXInterface::SetOverloadCheck(int bCheck) {
    for (auto& pBox : m_boxes)
        if (!pBox->SetOverloadCheck(bCheck))
            return FALSE;
    return TRUE;
}

int CMultiQBXInterface::GetEnabledChannelCount() {
    int n = 0;
    for (auto& pBox : m_boxes)
        n += pBox->GetEnabledChannelCount();
    return n;
}

// The sum is also the limit for global channel numbers: LocateChannel finds 0 up to this count
// less 1.
int CMultiQBXInterface::GetChannelCount() {
    int n = 0;
    for (auto& pBox : m_boxes)
        n += pBox->GetChannelCount();
    return n;
}

BOOL CMultiQBXInterface::IsIdle() {
    for (auto& pBox : m_boxes)
        if (!pBox->IsIdle())
            return FALSE;
    return TRUE;
}

BOOL CMultiQBXInterface::IsComplete() {
    for (auto& pBox : m_boxes)
        if (!pBox->IsComplete())
            return FALSE;
    return TRUE;
}

// ---- on the located box ----------------------------------------------------------------------------
BOOL CMultiQBXInterface::SetInputRange(int nChannel, double dVolts) {
    int nBox = 0, nLocal = 0;
    // GetBox cannot give null here, because it is reached only after LocateChannel has found the
    // box.
    return LocateChannel(nChannel, nBox, nLocal) && GetBox(nBox)->SetInputRange(nLocal, dVolts);
}

float CMultiQBXInterface::GetInputRange(int nChannel) {
    int nBox = 0, nLocal = 0;
    return LocateChannel(nChannel, nBox, nLocal) ? GetBox(nBox)->GetInputRange(nLocal) : 0.0f;
}

BOOL CMultiQBXInterface::EnableChannel(int nChannel) {
    int nBox = 0, nLocal = 0;
    return LocateChannel(nChannel, nBox, nLocal) && GetBox(nBox)->EnableChannel(nLocal);
}

BOOL CMultiQBXInterface::DisableChannel(int nChannel) {
    int nBox = 0, nLocal = 0;
    return LocateChannel(nChannel, nBox, nLocal) && GetBox(nBox)->DisableChannel(nLocal);
}

BOOL CMultiQBXInterface::IsChannelEnabled(int nChannel) {
    int nBox = 0, nLocal = 0;
    return LocateChannel(nChannel, nBox, nLocal) && GetBox(nBox)->IsChannelEnabled(nLocal);
}

BOOL CMultiQBXInterface::GetData(int nChannel, float* pBuffer, unsigned nCount, int nReserved) {
    int nBox = 0, nLocal = 0;
    return LocateChannel(nChannel, nBox, nLocal) && GetBox(nBox)->GetData(nLocal, pBuffer, nCount, nReserved);
}

BOOL CMultiQBXInterface::SetChannelInfo(const CHANNELINFO& info) {
    int nBox = 0, nLocal = 0;
    if (!LocateChannel(info.m_nIndex, nBox, nLocal))
        return FALSE;
    // The box knows only its own numbering, so it gets a copy with the local index and the
    // caller's record stays untouched.
    CHANNELINFO local = info;
    local.m_nIndex = nLocal;
    return GetBox(nBox)->SetChannelInfo(local);
}

BOOL CMultiQBXInterface::GetChannelInfo(CHANNELINFO& info) {
    int nBox = 0, nLocal = 0;
    if (!LocateChannel(info.m_nIndex, nBox, nLocal))
        return FALSE;
    const int nGlobal = info.m_nIndex;
    info.m_nIndex = nLocal;
    const BOOL bOk = GetBox(nBox)->GetChannelInfo(info);
    // The global number is put back whether or not the box succeeded, so the caller never sees the
    // local one.
    info.m_nIndex = nGlobal;
    return bOk;
}

// ---- the first box ---------------------------------------------------------------------------------
int CMultiQBXInterface::GetBandwidth() { return First() ? First()->GetBandwidth() : 0; }
// The first box can speak for all because SetSamplingRate gives every box the same rate. Without
// boxes the getters return a neutral value.
float CMultiQBXInterface::GetSamplingRate() { return First() ? First()->GetSamplingRate() : 0.0f; }
float CMultiQBXInterface::GetRecordTime() { return First() ? First()->GetRecordTime() : 0.0f; }
int CMultiQBXInterface::GetSampleCount() { return First() ? First()->GetSampleCount() : 0; }
// Without a box the mode is -1 rather than 0.
int CMultiQBXInterface::GetRecordMode() { return First() ? First()->GetRecordMode() : -1; }
BOOL CMultiQBXInterface::Trigger() { return First() ? First()->Trigger() : FALSE; }
BOOL CMultiQBXInterface::SetUserValue(int nValue) { return First() ? First()->SetUserValue(nValue) : FALSE; }
int CMultiQBXInterface::GetUserValue() { return First() ? First()->GetUserValue() : 0; }
BOOL CMultiQBXInterface::SetExcitationLevel(float fLevel) { return First() ? First()->SetExcitationLevel(fLevel) : FALSE; }
float CMultiQBXInterface::GetExcitationLevel() { return First() ? First()->GetExcitationLevel() : 0.0f; }
// This is the global number kept by this object; the box itself knows only its local one.
int CMultiQBXInterface::GetExcitationChannel() { return m_nExcitationChannel; }
int CMultiQBXInterface::GetTriggerParam() { return First() ? First()->GetTriggerParam() : 0; }
float CMultiQBXInterface::GetUpperTriggerLevel() { return First() ? First()->GetUpperTriggerLevel() : 0.0f; }
float CMultiQBXInterface::GetLowerTriggerLevel() { return First() ? First()->GetLowerTriggerLevel() : 0.0f; }
int CMultiQBXInterface::GetOverloadCheck() { return First() ? First()->GetOverloadCheck() : 0; }
BOOL CMultiQBXInterface::SetAuxFlag(int bFlag) { return First() ? First()->SetAuxFlag(bFlag) : FALSE; }
int CMultiQBXInterface::GetAuxFlag() { return First() ? First()->GetAuxFlag() : 0; }

BOOL CMultiQBXInterface::SetExcitationChannel(int nChannel) {
    int nBox = 0, nLocal = 0;
    if (!LocateChannel(nChannel, nBox, nLocal))
        return FALSE;
    // In impact mode the channel must be on the first box, since Trigger and ExcitationReached go
    // to that box alone. First() is not null here, as a channel was located.
    if (First()->GetRecordMode() == kDaqRecordImpact && nBox != 0)
        return FALSE;
    // The channel's own box marks it: the same local index on the first box is another sensor.
    if (!GetBox(nBox)->SetExcitationChannel(nLocal))
        return FALSE;
    // Stored only once the box has accepted it, so a refusal keeps the earlier number. It is the
    // global one: local channel 4 behind a first box of 16 channels is kept as 20.
    m_nExcitationChannel = nChannel;
    return TRUE;
}

BOOL CMultiQBXInterface::SetTriggerParam(int nValue) {
    // The value is passed on as the trigger level together with mode 1.
    for (auto& pBox : m_boxes)
        if (!pBox->SetTrigger(static_cast<float>(nValue), 1))
            return FALSE;
    return TRUE;
}

// ---- recording -------------------------------------------------------------------------------------
BOOL CMultiQBXInterface::Start() {
    // The last record's worker ends before the boxes touch their buffers again.
    StopWorker();
    for (auto& pBox : m_boxes) {
        if (!pBox->Prepare()) {
            // One box that cannot prepare cancels the record for all of them, before a start
            // message has gone out.
            for (auto& p : m_boxes)
                p->MarkStopped();
            return FALSE;
        }
    }
    // Set before the thread exists, so the boxes count as running at once and not only when the
    // worker gets its turn.
    for (auto& pBox : m_boxes)
        pBox->m_bRunning = 1;
    // The same number goes into the start message and to the worker, so its data and stop messages
    // can be matched to this record. The start message is sent before the thread begins, so it
    // comes first.
    const LPARAM nRecord = BeginRecord();
    Notify(GetMsgStarted(), this, nRecord);
    try {
        m_worker = std::thread(&CMultiQBXInterface::Worker, this, nRecord);
    } catch (const std::system_error&) {
        // Creating a std::thread throws when the system has no thread to give. The start message
        // is already out by then, so the stop message has to follow it.
        for (auto& pBox : m_boxes) {
            pBox->m_pServer->StopAcquisition();
            pBox->MarkStopped();
        }
        Notify(GetMsgStopped(), this, nRecord);
        return FALSE;
    }
    return TRUE;
}

bool CMultiQBXInterface::IsStopAsked() const {
    for (const auto& pBox : m_boxes)
        if (pBox->m_bStopRequest)
            return true;
    return false;
}

void CMultiQBXInterface::Worker(LPARAM nRecord) {
    // Every box has settled before the first one is armed, so no box starts while another is still
    // settling.
    for (auto& pBox : m_boxes) {
        pBox->m_bRunning = 1;
        pBox->WaitUntilSettled();
    }
    bool bArmed = true;
    // The boxes start from last to first, with three boxes 2, 1, 0. The box with sync role 0,
    // which is also the one Trigger goes to, thus starts only when the others are already
    // acquiring.
    for (auto it = m_boxes.rbegin(); it != m_boxes.rend() && bArmed; ++it)
        if ((*it)->m_bStopRequest || FAILED((*it)->m_pServer->StartAcquisition()))
            bArmed = false;
    if (!bArmed) {
        // A stop on request also ends the arming loop, but only a server that refused to start
        // marks the record as failed.
        if (!IsStopAsked())
            SetRecordFailed();
        for (auto& pBox : m_boxes) {
            pBox->m_bComplete = 0;
            pBox->MarkStopped();
        }
        Notify(GetMsgStopped(), this, nRecord);
        return;
    }
    // The boxes are read one after the other in list order. A box whose wait fails, or that was
    // asked to stop, is not read, but the loop still goes on to the next.
    for (auto& pBox : m_boxes)
        if (pBox->WaitForRecord() && !pBox->m_bStopRequest)
            pBox->ReadRecord();
    // Taken before StopBoxes, which sets the same flags itself; read afterwards, every record
    // would look as if a stop had been asked for.
    const bool bStopAsked = IsStopAsked();
    // Data is announced only when every box is complete and no stop was asked for, and always
    // before the stop message.
    if (IsComplete() && !bStopAsked)
        Notify(GetMsgData(), this, nRecord);
    else if (!bStopAsked)
        SetRecordFailed(); // a failed progress or read: the stop message tells without data
    StopBoxes();
    Notify(GetMsgStopped(), this, nRecord);
}

void CMultiQBXInterface::StopBoxes() {
    for (auto& pBox : m_boxes) {
        pBox->m_bStopRequest = 1;
        pBox->MarkStopped();
    }
}

// Only sets the flags and does not wait for the thread; the join follows in the next StopWorker.
// The message here carries no record number, while a worker still running sends its own stop
// message with the number when it ends.
BOOL CMultiQBXInterface::Stop() {
    StopBoxes();
    Notify(GetMsgStopped(), this);
    return TRUE;
}
