// CMultiQBXInterface: the application's acquisition interface over an ordered list of boxes.
// The channels of all boxes form one numbering, box after box; the boxes are synchronised by
// roles that follow the list order (the first box triggers); one owned worker thread records on
// all boxes at once; and a combined inventory describes all boxes with board numbers and
// channel running indexes continued from box to box.
#pragma once

#include <memory>
#include <thread>
#include <vector>

#include "daq/QBXDAQInterface.h"

class CMultiQBXInterface : public CBaseDAQInterface {
public:
    CMultiQBXInterface();
    // Joins the worker and deletes every box.
    ~CMultiQBXInterface() override;

    // ---- the box list ------------------------------------------------------------------------
    // Makes a box with a server of the class and connects it: FALSE (the box is deleted) when
    // it does not connect; else a record in progress is stopped (its worker joined), the box
    // appended, the roles assigned and the inventory rebuilt. SwapBoxes, RemoveBox and Connect
    // stop a record in progress the same way first.
    BOOL AddBox(REFCLSID clsidServer = CLSID_QbxServer);
    // FALSE (the list unchanged) when the box cannot be disconnected or the index is wrong.
    BOOL RemoveBox(int nIndex);
    BOOL SwapBoxes(int i, int j);
    int GetBoxCount() const { return static_cast<int>(m_boxes.size()); }
    CQBXDAQInterface* GetBox(int nIndex) const;
    void SetReady(BOOL bReady);
    BOOL IsConnected();
    BOOL IsLinkAlive();
    BOOL IsSettled();
    BOOL CheckChannelsAvailable();
    BOOL CheckOverload();
    BOOL ExcitationReached();
    int SetBusyFlag(int bBusy);
    BOOL RebuildInventory();
    BOOL LocateChannel(int nChannel, int& nBox, int& nLocal) const;
    CQbxQtuChMgr& GetInventory() { return m_inventory; }
    // The clock given to boxes made from now on (the system clock by default).
    void SetClock(std::shared_ptr<IDaqClock> clock) { m_clock = clock ? std::move(clock) : GetSystemDaqClock(); }

    // ---- the acquisition interface ------------------------------------------------------------
    BOOL Connect() override;
    BOOL SetBandwidth(int nHz) override;
    int GetBandwidth() override;
    BOOL SetInputRange(int nChannel, double dVolts) override;
    BOOL SetAllInputRanges(double dVolts) override;
    float GetInputRange(int nChannel) override;
    BOOL HasAssignedChannel() override;
    BOOL SetNotify(HWND hWnd, UINT nMsgStarted, UINT nMsgStopped, UINT nMsgData) override;
    BOOL EnableChannel(int nChannel) override;
    BOOL DisableChannel(int nChannel) override;
    BOOL IsChannelEnabled(int nChannel) override;
    int GetEnabledChannelCount() override;
    int GetChannelCount() override;
    BOOL SetChannelInfo(const CHANNELINFO& info) override;
    BOOL GetChannelInfo(CHANNELINFO& info) override;
    BOOL SetSamplingRate(float fHz) override;
    float GetSamplingRate() override;
    BOOL SetRecordTime(float fSeconds) override;
    float GetRecordTime() override;
    BOOL Start() override;
    BOOL Stop() override;
    BOOL IsIdle() override;
    BOOL IsComplete() override;
    int GetSampleCount() override;
    BOOL GetData(int nChannel, float* pBuffer, unsigned nCount, int nReserved) override;
    BOOL SetRecordMode(int nMode) override;
    int GetRecordMode() override;
    BOOL Trigger() override;
    BOOL SetUserValue(int nValue) override;
    int GetUserValue() override;
    BOOL SetExcitationLevel(float fLevel) override;
    float GetExcitationLevel() override;
    // In impact mode only a channel of the first box; otherwise (a reference channel) the box
    // that holds the channel marks it. The excitation channel is answered in the chain's numbering.
    BOOL SetExcitationChannel(int nChannel) override;
    int GetExcitationChannel() override;
    BOOL SetTrigger(float fLevel, int nMode) override;
    // Every box's SetTrigger (value, mode 1).
    BOOL SetTriggerParam(int nValue) override;
    int GetTriggerParam() override;
    float GetUpperTriggerLevel() override;
    float GetLowerTriggerLevel() override;
    BOOL SetOverloadCheck(int bCheck) override;
    int GetOverloadCheck() override;
    BOOL SetAuxFlag(int bFlag) override;
    int GetAuxFlag() override;

private:
    // Roles 0, 1 .. 1, 2 by list order; a box left alone loses its role.
    BOOL AssignSyncRoles();
    void Worker(LPARAM nRecord);
    // Asks the worker of a record in progress to stop and joins it (the box list may change
    // only with no worker running).
    void StopWorker();
    void StopBoxes();
    bool IsStopAsked() const;
    CQBXDAQInterface* First() const { return m_boxes.empty() ? nullptr : m_boxes.front().get(); }

    std::vector<std::unique_ptr<CQBXDAQInterface>> m_boxes;
    CQbxQtuChMgr m_inventory;
    std::shared_ptr<IDaqClock> m_clock;
    std::thread m_worker;
    int m_nExcitationChannel = 0;  // in the chain's numbering
};
