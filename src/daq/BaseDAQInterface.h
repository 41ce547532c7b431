// CBaseDAQInterface: the acquisition interface through which the system configures channels,
// starts a record and collects the samples. It keeps the channel table, the acquisition
// settings and the notification target, and owns the test-signal generator; recording itself
// is the derived classes' work. Operations return BOOL and never throw; a refused setting keeps
// the old value; a float getter without a value returns kDaqNoValue.
#pragma once

#include <atomic>
#include <memory>

#include "core/TvArray.h"
#include "platform/base/String.h"
#include "platform/ui/UiTypes.h"

class CNoiseGenerator;

// The most negative float: what a getter without a value returns.
constexpr float kDaqNoValue = -3.4028235e38f;

// Quantity code of the excitation channel (force of the excitation).
constexpr int kDaqQuantityExcitation = 8;

// Record modes.
constexpr int kDaqRecordImpact = 0;
constexpr int kDaqRecordContinuous = 1;

// Test-signal types.
constexpr int kDaqNoiseNone = 0, kDaqNoiseWhite = 1, kDaqNoisePink = 2;

// One channel's record, copied in and out by value.
struct CHANNELINFO {
    int m_nIndex = 0;
    CString m_strName = "NONE";
    CString m_strLabel;
    int m_nQuantity = 0;
    float m_fSensitivity = 1.0f; // mV per physical unit
    int m_nUnitVariant = 0;
    float m_fChannelLevel = 1.0f;
    int m_bAssigned = 0;
    int m_nMode = 2;
    float m_fRange = 10.0f;
    float m_fLimit = 0.0f;
};

class CBaseDAQInterface {
public:
    CBaseDAQInterface();
    virtual ~CBaseDAQInterface();
    CBaseDAQInterface(const CBaseDAQInterface&) = delete;
    CBaseDAQInterface& operator=(const CBaseDAQInterface&) = delete;

    virtual BOOL Connect();
    virtual BOOL SetBandwidth(int nHz);
    virtual int GetBandwidth();
    virtual BOOL SetInputRange(int nChannel, double dVolts);
    // SetInputRange for each record in order; FALSE at the first failure.
    virtual BOOL SetInputRanges(const CHANNELINFO* pList, int nCount);
    virtual BOOL SetAllInputRanges(double dVolts);
    // The record's range if the channel is enabled, else kDaqNoValue.
    virtual float GetInputRange(int nChannel);
    virtual BOOL HasAssignedChannel();
    virtual BOOL SetNotify(HWND hWnd, UINT nMsgStarted, UINT nMsgStopped, UINT nMsgData);
    // FALSE out of range or already enabled (disabled for DisableChannel).
    virtual BOOL EnableChannel(int nChannel);
    virtual BOOL DisableChannel(int nChannel);
    virtual BOOL IsChannelEnabled(int nChannel);
    virtual int GetEnabledChannelCount();
    virtual int GetChannelCount();
    // FALSE for an index out of range or a disabled channel. Copies the index, texts and
    // integers always, the four float fields only when non-zero (0 keeps the value).
    virtual BOOL SetChannelInfo(const CHANNELINFO& info);
    // By info.m_nIndex: FALSE out of range or disabled.
    virtual BOOL GetChannelInfo(CHANNELINFO& info);
    virtual BOOL SetSamplingRate(float fHz);
    virtual float GetSamplingRate();
    virtual BOOL SetRecordTime(float fSeconds);
    virtual float GetRecordTime();
    virtual BOOL Start();
    virtual BOOL Stop();
    virtual BOOL IsIdle();
    virtual BOOL IsComplete();
    // Rate × time rounded half up.
    virtual int GetSampleCount();
    virtual BOOL GetData(int nChannel, float* pBuffer, unsigned nCount, int nReserved);
    virtual BOOL SetRepeatCount(int nCount);
    virtual int GetRepeatCount();
    virtual int ClearStatus();
    virtual int GetStatus();
    virtual int GetStatus2();
    // 0 impact, 1 continuous; any other value is refused.
    virtual BOOL SetRecordMode(int nMode);
    virtual int GetRecordMode();
    virtual BOOL Trigger();
    virtual BOOL SetUserValue(int nValue);
    virtual int GetUserValue();
    virtual BOOL SetExcitationLevel(float fLevel);
    virtual float GetExcitationLevel();
    // FALSE out of range or disabled; the channel's quantity becomes kDaqQuantityExcitation.
    virtual BOOL SetExcitationChannel(int nChannel);
    virtual int GetExcitationChannel();
    // FALSE for level 0. Mode 0: the level is the upper (positive) or lower (negative) level,
    // the other 0; mode 1: ±|level|; another mode stores only the mode.
    virtual BOOL SetTrigger(float fLevel, int nMode);
    virtual BOOL SetTriggerParam(int nValue);
    virtual int GetTriggerParam();
    virtual float GetUpperTriggerLevel();
    virtual float GetLowerTriggerLevel();
    virtual BOOL SetOverloadCheck(int bCheck);
    virtual int GetOverloadCheck();
    virtual BOOL SetAuxFlag(int bFlag);
    virtual int GetAuxFlag();
    // 0 none, 1 white, 2 pink: TRUE at once for the current type; otherwise the generator is
    // replaced and the result is whether the sound output opened. Another type is refused and
    // leaves none.
    virtual BOOL SetNoiseType(int nType);
    virtual BOOL StartNoise();
    virtual BOOL PauseNoise();

    int GetNoiseType() const { return m_nNoiseType; }
    // The number of the current record: each start gives a new one, and the started, stopped and
    // data messages of a record carry its number as lParam, so that a late message of an earlier
    // record can be told apart.
    LPARAM GetRecordSerial() const { return m_nRecordSerial.load(); }
    // The current record ended without data because arming, polling or reading the box failed
    // (not because a stop was asked).
    BOOL IsRecordFailed() const { return m_bRecordFailed.load(); }
    CNoiseGenerator* GetNoiseGenerator() const { return m_pNoise.get(); }

protected:
    // Rebuilds the table and the enabled flags with nCount default records (range fRange,
    // channel level fLevel), every flag 0.
    void ResetChannels(int nCount, float fLevel, float fRange);
    // Stores the index, texts and integers of the record at info.m_nIndex (a valid index), and
    // the sensitivity and channel level when non-zero; returns the stored record.
    CHANNELINFO& StoreChannelFields(const CHANNELINFO& info);
    // Posts the message to the notification window (nothing without one): wParam = pSender,
    // lParam = the record's number (the current record when none is given).
    void Notify(UINT nMessage, const void* pSender) const { Notify(nMessage, pSender, GetRecordSerial()); }
    void Notify(UINT nMessage, const void* pSender, LPARAM nRecord) const;
    // A new record number, and the failed flag cleared.
    LPARAM BeginRecord() {
        m_bRecordFailed = 0;
        return ++m_nRecordSerial;
    }
    void SetRecordFailed() { m_bRecordFailed = 1; }
    UINT GetMsgStarted() const { return m_nMsgStarted; }
    UINT GetMsgStopped() const { return m_nMsgStopped; }
    UINT GetMsgData() const { return m_nMsgData; }
    bool IsValidChannel(int nChannel) const { return nChannel >= 0 && nChannel < m_arrChannels.GetSize(); }

    CTvArray<CHANNELINFO> m_arrChannels;
    CTvArray<int> m_arrEnabled;
    std::atomic<HWND> m_hNotifyWnd{nullptr};
    std::atomic<UINT> m_nMsgStarted{0};
    std::atomic<UINT> m_nMsgStopped{0};
    std::atomic<UINT> m_nMsgData{0};
    int m_nRecordMode = kDaqRecordImpact;
    float m_fSamplingRate = 16384.0f;
    float m_fRecordTime = 1.0f;
    int m_nRepeatCount = 0;
    int m_nStatus = 0;
    int m_nStatus2 = 0;
    int m_nExcitationChannel = 0;
    float m_fExcitationLevel = 0.0f;
    int m_nTriggerMode = 1;
    float m_fUpperTriggerLevel = 0.0f;
    float m_fLowerTriggerLevel = 0.0f;
    int m_nTriggerParam = 0;
    int m_bOverloadCheck = 0;
    int m_bAuxFlag = 0;
    int m_nUserValue = 0;
    std::atomic<int> m_bIdle{1};
    std::atomic<int> m_bComplete{1};
    std::atomic<int> m_bManualTrigger{0};
    std::atomic<LPARAM> m_nRecordSerial{0};
    std::atomic<int> m_bRecordFailed{0};
    std::unique_ptr<CNoiseGenerator> m_pNoise;
    int m_nNoiseType = kDaqNoiseNone;
};
