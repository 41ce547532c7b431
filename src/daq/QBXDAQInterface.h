// CQBXDAQInterface: the acquisition interface of one networked box, driven through its box
// server (platform/daqbox). It connects, builds the channel list from the modules the server
// reports, maps channel indexes to module and address, converts ranges and rates to the
// server's codes, records on an owned worker thread, scales samples to physical units and fills
// the box's hardware inventory. CMultiQBXInterface drives boxes through the further operations.
#pragma once

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "daq/BaseDAQInterface.h"
#include "daq/QbxQtuChMgr.h"
#include "platform/daqbox/BoxServer.h"
#include "platform/daqbox/DaqClock.h"

class CMultiQBXInterface;

class CQBXDAQInterface : public CBaseDAQInterface {
    friend class CMultiQBXInterface;

public:
    // A record starts only when more than this has passed since the last connection or range
    // change; the worker checks every kSettlePollMs.
    static constexpr DWORD kSettleMs = 29999;
    static constexpr DWORD kSettlePollMs = 500;
    static constexpr DWORD kProgressPollMs = 10;
    static constexpr int kReadAttempts = 10;
    // The longest record a box keeps per channel, in samples.
    static constexpr int kMaxSampleCount = 16 * 1024 * 1024;

    // Makes the server instance of the class with its box and channel interfaces; a box
    // without a server fails every server operation.
    explicit CQBXDAQInterface(REFCLSID clsidServer = CLSID_QbxServer);
    // Stops the worker and releases the server.
    ~CQBXDAQInterface() override;

    BOOL Connect() override;
    int GetBandwidth() override;
    BOOL SetInputRange(int nChannel, double dVolts) override;
    BOOL SetAllInputRanges(double dVolts) override;
    float GetInputRange(int nChannel) override;
    BOOL EnableChannel(int nChannel) override;
    BOOL DisableChannel(int nChannel) override;
    int GetChannelCount() override;
    BOOL SetChannelInfo(const CHANNELINFO& info) override;
    BOOL GetChannelInfo(CHANNELINFO& info) override;
    BOOL SetSamplingRate(float fHz) override;
    float GetSamplingRate() override;
    BOOL SetRecordTime(float fSeconds) override;
    float GetRecordTime() override;
    int GetSampleCount() override;
    BOOL Start() override;
    BOOL Stop() override;
    BOOL GetData(int nChannel, float* pBuffer, unsigned nCount, int nReserved) override;
    BOOL Trigger() override;
    // FALSE for 0, or when the server refuses the excitation channel's trigger mode or level.
    BOOL SetExcitationLevel(float fLevel) override;
    BOOL SetExcitationChannel(int nChannel) override;
    BOOL SetTrigger(float fLevel, int nMode) override;
    BOOL SetOverloadCheck(int bCheck) override;
    int GetOverloadCheck() override;

    // ---- operations of the multi-box interface -----------------------------------------------
    // The preparation of Start without the worker: joins the last worker, sets up triggers and
    // the record, and allocates the sample buffers. FALSE when the buffers cannot be made.
    BOOL Prepare();
    // TRUE when the server reports no connection; else stops the worker and disconnects.
    BOOL DisconnectBox();
    // Asks a running worker to stop and joins it.
    void StopWorker();
    // Polls the first enabled channel until the record is complete (TRUE, something to read)
    // or a stop request, a failed progress call (complete flag clear) ends it; FALSE also when
    // no channel is enabled (complete, nothing to read).
    BOOL WaitForRecord();
    // Reads every enabled channel into its buffer; a channel whose reads all fail leaves the
    // record incomplete, and so does a stop asked before the next channel or attempt.
    void ReadRecord();
    BOOL IsReady();
    void SetReady(BOOL bReady) { m_bReady = bReady ? 1 : 0; }
    BOOL IsLinkAlive();
    // More than kSettleMs since the time stamp (unsigned 32-bit difference).
    BOOL IsSettled();
    BOOL CheckChannelsAvailable();
    BOOL CheckOverload();
    BOOL ExcitationReached();
    // Sets the sync role at the server (-1: none); CommitSyncRole applies it.
    BOOL AssignSyncRole(int nRole);
    BOOL CommitSyncRole();
    int GetSyncRole() const { return m_nSyncRole; }
    void SetBusyFlag(int bBusy) { m_bBusy = bBusy; }
    int GetBusyFlag() const { return m_bBusy; }
    CQbxQtuChMgr& GetInventory() { return m_inventory; }
    // FALSE when the last scan could not read every board and unit block.
    BOOL GetScanSucceeded() const { return m_bScanSucceeded; }
    const CString& GetAddressText() const { return m_strAddress; }
    // The controller's name as the box reports it (empty before a connection), and whether the
    // box is a simulated one (no hardware behind it).
    const CString& GetBoxName() const { return m_strBoxName; }
    BOOL IsSimulated() const { return m_bSimulated; }
    int GetControllerModule() const { return m_nControllerModule; }
    // The packed address of a channel: (module | 0x8000) << 16 | address; 0 when unknown.
    int GetPackedAddress(int nChannel) const;
    IQbxServer* GetServer() const { return m_pServer; }
    BOOL IsRunning() const { return m_bRunning.load(); }
    void SetClock(std::shared_ptr<IDaqClock> clock) { m_clock = clock ? std::move(clock) : GetSystemDaqClock(); }
    IDaqClock& GetClock() const { return *m_clock; }

private:
    BOOL Initialise();
    BOOL ScanInventory();
    void CheckInventory();
    bool Locate(int nChannel, LONG& nModule, WORD& nAddress) const;
    void Worker(LPARAM nRecord);
    // Polls the clock until the box is settled or a stop is requested.
    void WaitUntilSettled();
    void MarkStopped(); // running 0, idle 1

    IQbxServer* m_pServer = nullptr;
    IQbxBox* m_pBox = nullptr;
    IQbxChannel* m_pChannel = nullptr;
    IQbxSync* m_pSync = nullptr;
    std::shared_ptr<IDaqClock> m_clock;
    CString m_strAddress = "0.0.0.0";
    CString m_strBoxName;
    BOOL m_bSimulated = FALSE;
    std::vector<int> m_mapChannels; // channel index → packed address
    int m_nControllerModule = -1;
    int m_nSyncRole = -1;
    int m_nSampleCount = 0;
    DWORD m_dwTimeStamp = 0;
    std::atomic<int> m_bReady{1};
    std::atomic<int> m_bBusy{0};
    std::atomic<int> m_bRunning{0};
    std::atomic<int> m_bStopRequest{0};
    std::vector<std::vector<float>> m_buffers;
    CQbxQtuChMgr m_inventory;
    BOOL m_bScanSucceeded = TRUE;
    std::thread m_worker;
};
