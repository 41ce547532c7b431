// The simulated acquisition box: a box server (BoxServer.h) for machines without hardware,
// made by CLSID_QbxSimulatedServer. Users add simulated boxes in the box list and measure with
// them; each new instance gets its own address and serials and the default layout, or what the
// installed setup gives it. It records in real time by its clock: the hammer hits a set time
// after arming; a record starts when its trigger channel crosses the channel's trigger level
// (with the pre-trigger samples before it), on the software trigger, at once when no channel
// triggers, or, on a synced box, at the first box's trigger. A hit that stays below the level
// gives no record. Every channel's generator makes its samples, clipped at the channel's range
// with the overload flag. Failures can be injected, and calls are logged when a test asks.
#pragma once

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/daqbox/BoxServer.h"
#include "platform/daqbox/DaqClock.h"

// What a channel of the simulated box plays.
struct SimGenerator {
    enum EKind {
        kNone,     // silence
        kSine,     // amplitude × sin(2π f t + phase)
        kHammer,   // the hammer: a half-sine pulse of the width at the hit
        kResponse, // a decaying response to the hit: amplitude × e^(−decay t) × sin(2π f t), t from the hit
        kWhite,    // white noise, uniform in ±amplitude
        kPink,     // pink noise (Voss, five rows), within ±amplitude
        kPlayer,   // the next sample block handed to the channel, one block per record
        // Follows the wiring: on the box's trigger channel the hammer (impact records) or the
        // test signal, white noise of the source amplitude (continuous records); elsewhere a
        // response of the amplitude, frequency and decay, to the hit (impact) or to the test
        // signal (continuous: stationary through the whole record).
        kWired,
    };
    EKind nKind = kNone;
    double dAmplitude = 0.0; // volts
    double dFrequency = 0.0; // Hz
    double dPhase = 0.0;     // radians
    double dDecay = 0.0;     // 1/s
    double dWidth = 0.001;   // s, the hammer's pulse
    double dSourceAmplitude = 0.05; // volts: kWired on the trigger channel, the hammer's peak or the noise's
};

struct SimModuleLayout {
    LONG nType = kQbxTypeInputBoard;
    CString strText1;    // block text at offset 8
    CString strName;     // block text at offset 16: the board name
    CString strText3;    // block text at offset 24
};

struct SimChannelLayout {
    LONG nModule = 1;
    WORD nAddress = 128;
    CString strSerial;          // five characters
    BYTE nChannel = 1;          // channel number on the unit, 1-based
    CString strUnitText = "QTU2";
    BYTE nUnitCode = 2;
    DWORD dwStatus = 0;         // the status word the box reports
    SimGenerator generator;
};

struct SimBoxLayout {
    std::vector<SimModuleLayout> modules;   // by module index
    std::vector<SimChannelLayout> channels; // the terminal-unit channels, any order
};

// One logged call: the clock's time and the operation with its arguments, "SetRateCode(1,128,3)".
struct SimCall {
    DWORD dwTime = 0;
    CString strText;
};

class CSimBoxServer : public IQbxServer, public IQbxBox, public IQbxChannel, public IQbxSync {
public:
    // A new instance (one reference) with the next box number, its address and the default
    // layout, then given to the installed setup.
    static IQbxServer* CreateInstance();
    // The setup every new instance is given (tests lay out their boxes with it); an empty one
    // keeps the defaults. Returns the setup installed before.
    using Setup = std::function<void(CSimBoxServer&)>;
    static Setup SetInstanceSetup(Setup setup);
    // The default layout of box n (1, 2, ...): the controller at module 0 and two input boards at
    // modules 1 and 2 named after the box, each with four terminal units of two channels on
    // chain 0 (addresses 128 to 135), so that the sixteen channels fill two slots; serials
    // n × 100 + 1 .. n × 100 + 8; every channel follows the wiring (kWired) with levels that fit
    // 0.1 V on the source and 1 V on the responses.
    static SimBoxLayout DefaultLayout(int nBox);

    explicit CSimBoxServer(int nBox);
    virtual ~CSimBoxServer();
    CSimBoxServer(const CSimBoxServer&) = delete;
    CSimBoxServer& operator=(const CSimBoxServer&) = delete;

    // ---- set-up -----------------------------------------------------------------------------
    int GetBoxNumber() const { return m_nBox; }
    void SetLayout(const SimBoxLayout& layout);
    // The address the box reports once connected.
    void SetBoxAddress(LPCTSTR lpszAddress);
    void SetClock(std::shared_ptr<IDaqClock> clock);
    std::shared_ptr<IDaqClock> GetClock();
    // FALSE when the box has no such channel.
    BOOL SetGenerator(LONG nModule, WORD nAddress, const SimGenerator& generator);
    // Hands a block to the channel's player: each record plays the next block (silence when
    // none is left, zeros after a block's end).
    BOOL QueuePlayerBlock(LONG nModule, WORD nAddress, std::vector<float> samples);
    // The block the channel's player plays in the next record, in place of any queued before.
    BOOL SetPlayerBlock(LONG nModule, WORD nAddress, std::vector<float> samples);
    // The hammer hits this long after arming; negative: only on the software trigger.
    void SetHammerDelay(LONG nMilliseconds);
    // The samples a triggered record keeps before its trigger, as a fraction of the record
    // (0 to 0.5; 0.1 at first).
    void SetPreTrigger(double dFraction);
    // The pre-trigger samples of a record of n samples.
    LONG PreTriggerSamples(LONG nSamples);

    // ---- failures -----------------------------------------------------------------------------
    // The operation (its name, "StartAcquisition") fails with E_FAIL on its n-th call from now
    // and the nTimes - 1 calls after it (n >= 1), or on every call (n = 0). ClearFailures
    // removes every rule.
    void FailCall(LPCTSTR lpszOperation, int nCall = 0, int nTimes = 1);
    void ClearFailures();
    // A lost link: the box reports no connection and every other call fails until restored.
    void SetLinkLost(BOOL bLost);

    // ---- what happened ------------------------------------------------------------------------
    // The call log is off until a test turns it on; it keeps the last kCallLogLimit calls.
    static constexpr size_t kCallLogLimit = 20000;
    void EnableCallLog(BOOL bOn);
    std::vector<SimCall> GetCallLog();
    void ClearCallLog();
    // The logged calls whose text starts with the prefix, texts only.
    std::vector<CString> FindCalls(LPCTSTR lpszPrefix);
    LONG GetAppliedSyncRole();

    // ---- IUnknown ------------------------------------------------------------------------------
    STDMETHOD(QueryInterface)(REFIID riid, void** ppvObject) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;

    // ---- IQbxServer --------------------------------------------------------------------------
    STDMETHOD(SetAddress)(LPCTSTR lpszAddress) override;
    STDMETHOD(Connect)(LONG nFlag1, LONG nFlag2) override;
    STDMETHOD(GetAddress)(CString* pAddress) override;
    STDMETHOD(GetConnectionState)(LONG* pState) override;
    STDMETHOD(Reinitialize)() override;
    STDMETHOD(Disconnect)() override;
    STDMETHOD(GetModuleCount)(LONG* pCount) override;
    STDMETHOD(GetModuleType)(LONG nModule, LONG* pCode) override;
    STDMETHOD(IsChannelPresent)(LONG nModule, WORD nAddress, LONG* pPresent) override;
    STDMETHOD(GetAddressType)(LONG nModule, WORD nAddress, LONG* pCode) override;
    STDMETHOD(ReadModuleBlock)(LONG nModule, std::vector<BYTE>& block) override;
    STDMETHOD(GetChannelStatus)(LONG nModule, WORD nAddress, DWORD* pStatus) override;
    STDMETHOD(GetChannelEnabled)(LONG nModule, WORD nAddress, LONG* pOn) override;
    STDMETHOD(SetChannelEnabled)(LONG nModule, WORD nAddress, LONG bOn) override;
    STDMETHOD(SetTriggerChannel)(LONG nModule, WORD nAddress) override;
    STDMETHOD(PrepareAcquisition)() override;
    STDMETHOD(StartAcquisition)() override;
    STDMETHOD(SoftwareTrigger)() override;
    STDMETHOD(StopAcquisition)() override;
    STDMETHOD(GetProgress)(LONG nModule, WORD nAddress, LONG* pAcquired, LONG* pTotal, LONG* pReserved1,
                           LONG* pReserved2) override;
    STDMETHOD(ReadChannelData)(LONG nModule, WORD nAddress, std::vector<float>& samples) override;
    STDMETHOD(GetOverload)(LONG nModule, WORD nAddress, LONG* pOverload) override;

    // ---- IQbxBox -----------------------------------------------------------------------------
    STDMETHOD(SetModuleFlag)(LONG nModule, LONG nIndex, LONG nFlag) override;
    STDMETHOD(SetModuleValue)(LONG nModule, LONG nIndex, double dValue) override;

    // ---- IQbxChannel -------------------------------------------------------------------------
    STDMETHOD(SetRangeCode)(LONG nModule, WORD nAddress, LONG nCode) override;
    STDMETHOD(GetRangeCode)(LONG nModule, WORD nAddress, LONG* pCode) override;
    STDMETHOD(SetRateCode)(LONG nModule, WORD nAddress, LONG nCode) override;
    STDMETHOD(GetRateCode)(LONG nModule, WORD nAddress, LONG* pCode) override;
    STDMETHOD(SetSampleCount)(LONG nModule, WORD nAddress, LONG nCount) override;
    STDMETHOD(SetTriggerMode)(LONG nModule, WORD nAddress, LONG nMode) override;
    STDMETHOD(SetTriggerLevel)(LONG nModule, WORD nAddress, double dVolts) override;
    STDMETHOD(SetChannelMode)(LONG nModule, WORD nAddress, LONG nMode) override;
    STDMETHOD(ReadUnitBlock)(LONG nModule, WORD nAddress, std::vector<BYTE>& block) override;

    // ---- IQbxSync ----------------------------------------------------------------------------
    STDMETHOD(SetSyncRole)(LONG nModule, LONG nIndex, LONG nRole) override;
    STDMETHOD(ApplySync)() override;

    // The longest record a channel keeps, in samples.
    static constexpr LONG kMaxSampleCount = 16 * 1024 * 1024;

private:
    struct Channel {
        SimChannelLayout layout;
        BOOL bEnabled = FALSE;
        LONG nRangeCode = 2;
        LONG nRateCode = 2;
        LONG nSampleCount = 0;
        LONG nTriggerMode = kQbxTriggerOff;
        double dTriggerLevel = 0.0;
        LONG nChannelMode = 0;
        std::deque<std::vector<float>> blocks; // the player's queue
        std::vector<float> record;             // the samples of the armed record
        BOOL bOverload = FALSE;
    };

    // Logs the call and answers whether it may go on: S_OK, or E_FAIL for a lost link or an
    // injected failure. Called with the lock held.
    HRESULT Enter(const char* pszOperation, const CString& strArgs, bool bNeedsLink = true);
    Channel* FindChannel(LONG nModule, WORD nAddress);
    bool IsModule(LONG nModule) const { return nModule >= 0 && nModule < static_cast<LONG>(m_layout.modules.size()); }
    // The trigger time of the armed record, when known.
    bool TriggerTime(DWORD& dwTime);
    // Fills every channel's record of the armed record.
    void MakeRecords();
    // Every channel's record with the hit dHitOffset seconds after the record's start (negative:
    // no hit in the record).
    void FillRecords(double dHitOffset);
    // The same for every channel but the players (whose blocks were taken at arming).
    void FillGenerated(double dHitOffset);
    void FillRecord(Channel& channel, double dHitOffset, unsigned nSeed);
    // The channel that triggers this box's records; null when none.
    Channel* TriggerChannel();
    bool IsWiredSource(DWORD dwKey) const { return m_bHasTriggerChannel && dwKey == m_dwTriggerChannel; }

    const int m_nBox;
    std::atomic<ULONG> m_nRefs{1};
    std::mutex m_mutex;
    std::shared_ptr<IDaqClock> m_clock;
    SimBoxLayout m_layout;
    std::map<DWORD, Channel> m_channels; // by module << 16 | address
    CString m_strBoxAddress;
    CString m_strAddressSet;
    BOOL m_bConnected = FALSE;
    BOOL m_bLinkLost = FALSE;
    LONG m_nHammerDelay = 200;
    LONG m_nPendingRole = -1;
    LONG m_nAppliedRole = -1;
    struct Failure {
        int nCall = 0;  // calls to go before the first failing one (0: every call fails)
        int nTimes = 1; // failing calls from then on
    };
    std::map<CString, Failure> m_failures;
    std::deque<SimCall> m_log;
    BOOL m_bLogCalls = FALSE;
    double m_dPreTrigger = 0.1;
    BOOL m_bContinuous = FALSE;  // the controller's module value 0: continuous records
    BOOL m_bHasTriggerChannel = FALSE;
    DWORD m_dwTriggerChannel = 0; // by module << 16 | address
    // The armed record.
    BOOL m_bArmed = FALSE;
    BOOL m_bStopped = FALSE;
    DWORD m_dwArmTime = 0;
    BOOL m_bTriggered = FALSE;   // known trigger time
    DWORD m_dwTriggerTime = 0;
    double m_dHitOffset = -1.0;  // s from the record's start to the hit (negative: none)
    unsigned m_nRecordCount = 0;
};
