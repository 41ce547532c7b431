// The acquisition box server: one instance per networked box, made by class id, with its main,
// box, channel and sync interfaces. Every operation returns an HRESULT (negative: failure).
// Modules are addressed by index, channels by module index and 16-bit address. Byte blocks and
// samples travel in vectors that the caller sizes with the expected count; the server fills at
// most that many and never resizes them.
#pragma once

#include <vector>

#include "platform/base/String.h"
#include "platform/com/Unknown.h"

// Module and address type codes the servers report.
constexpr LONG kQbxTypeController = 0x0101;  // the controller module
constexpr LONG kQbxTypeInputBoard = 0x0202;  // an input board carrying terminal units
constexpr LONG kQbxTypeUnitChannel = 0x0303; // an address holding a terminal-unit input channel

// Sizes of the byte blocks.
constexpr int kQbxModuleBlockSize = 1030;
constexpr int kQbxUnitBlockSize = 256;

// Bits of the channel status word.
constexpr DWORD kQbxStatusUnit = 0x10000000;
constexpr DWORD kQbxStatusChannel1 = 0x8000;
constexpr DWORD kQbxStatusChannel2 = 0x400000;
constexpr DWORD kQbxStatusChannel3 = 0x200000;

// Codes of the channel interface.
constexpr LONG kQbxRangeCodeCount = 3;                    // 0 = 0.1 V, 1 = 1 V, 2 = 10 V
constexpr LONG kQbxRateCodeCount = 4;                     // 0..3 = 102400, 51200, 25600, 12800 Hz
double QbxRangeOfCode(LONG nCode);                        // volts; 0 for an unknown code
double QbxRateOfCode(LONG nCode);                         // Hz; 0 for an unknown code
constexpr LONG kQbxTriggerOff = 0, kQbxTriggerSource = 1, kQbxTriggerLevel = 2;

// The main interface.
class IQbxServer : public IUnknown {
public:
    STDMETHOD(SetAddress)(LPCTSTR lpszAddress) PURE;
    // Connects to the address set before; GetAddress then reports the address connected to.
    STDMETHOD(Connect)(LONG nFlag1, LONG nFlag2) PURE;
    STDMETHOD(GetAddress)(CString* pAddress) PURE;
    STDMETHOD(GetConnectionState)(LONG* pState) PURE; // 1 = connected
    STDMETHOD(Reinitialize)() PURE;
    STDMETHOD(Disconnect)() PURE;

    STDMETHOD(GetModuleCount)(LONG* pCount) PURE;
    STDMETHOD(GetModuleType)(LONG nModule, LONG* pCode) PURE;
    STDMETHOD(IsChannelPresent)(LONG nModule, WORD nAddress, LONG* pPresent) PURE;
    STDMETHOD(GetAddressType)(LONG nModule, WORD nAddress, LONG* pCode) PURE;
    STDMETHOD(ReadModuleBlock)(LONG nModule, std::vector<BYTE>& block) PURE;
    STDMETHOD(GetChannelStatus)(LONG nModule, WORD nAddress, DWORD* pStatus) PURE;

    STDMETHOD(GetChannelEnabled)(LONG nModule, WORD nAddress, LONG* pOn) PURE;
    STDMETHOD(SetChannelEnabled)(LONG nModule, WORD nAddress, LONG bOn) PURE;
    STDMETHOD(SetTriggerChannel)(LONG nModule, WORD nAddress) PURE;

    STDMETHOD(PrepareAcquisition)() PURE;
    // Arms the box: the record starts at its trigger (at once when no channel triggers).
    STDMETHOD(StartAcquisition)() PURE;
    STDMETHOD(SoftwareTrigger)() PURE;
    STDMETHOD(StopAcquisition)() PURE;
    // The record is complete when *pAcquired >= *pTotal. The last two outs are not used.
    STDMETHOD(GetProgress)(LONG nModule, WORD nAddress, LONG* pAcquired, LONG* pTotal, LONG* pReserved1,
                           LONG* pReserved2) PURE;
    // The acquired samples in volts, at most samples.size() of them.
    STDMETHOD(ReadChannelData)(LONG nModule, WORD nAddress, std::vector<float>& samples) PURE;
    STDMETHOD(GetOverload)(LONG nModule, WORD nAddress, LONG* pOverload) PURE;

protected:
    ~IQbxServer() = default;
};

// The box interface, always used on the controller module.
class IQbxBox : public IUnknown {
public:
    STDMETHOD(SetModuleFlag)(LONG nModule, LONG nIndex, LONG nFlag) PURE;
    STDMETHOD(SetModuleValue)(LONG nModule, LONG nIndex, double dValue) PURE;

protected:
    ~IQbxBox() = default;
};

// The channel interface, per (module, address).
class IQbxChannel : public IUnknown {
public:
    STDMETHOD(SetRangeCode)(LONG nModule, WORD nAddress, LONG nCode) PURE;
    STDMETHOD(GetRangeCode)(LONG nModule, WORD nAddress, LONG* pCode) PURE;
    STDMETHOD(SetRateCode)(LONG nModule, WORD nAddress, LONG nCode) PURE;
    STDMETHOD(GetRateCode)(LONG nModule, WORD nAddress, LONG* pCode) PURE;
    STDMETHOD(SetSampleCount)(LONG nModule, WORD nAddress, LONG nCount) PURE;
    STDMETHOD(SetTriggerMode)(LONG nModule, WORD nAddress, LONG nMode) PURE;
    STDMETHOD(SetTriggerLevel)(LONG nModule, WORD nAddress, double dVolts) PURE;
    STDMETHOD(SetChannelMode)(LONG nModule, WORD nAddress, LONG nMode) PURE;
    STDMETHOD(ReadUnitBlock)(LONG nModule, WORD nAddress, std::vector<BYTE>& block) PURE;

protected:
    ~IQbxChannel() = default;
};

// The sync interface: role 0 first box, 1 middle box, 2 last box, -1 none (the box records
// on its own trigger again); ApplySync puts the role set last into effect.
class IQbxSync : public IUnknown {
public:
    STDMETHOD(SetSyncRole)(LONG nModule, LONG nIndex, LONG nRole) PURE;
    STDMETHOD(ApplySync)() PURE;

protected:
    ~IQbxSync() = default;
};

extern const IID IID_IQbxServer;
extern const IID IID_IQbxBox;
extern const IID IID_IQbxChannel;
extern const IID IID_IQbxSync;

// The class id of the hardware box server, and that of the simulated box (SimBoxServer.h).
extern const CLSID CLSID_QbxServer;
extern const CLSID CLSID_QbxSimulatedServer;

// A new server instance of the class, queried for riid (one reference). REGDB_E_CLASSNOTREG
// when no server of that class is installed on this machine.
HRESULT QbxCreateServer(REFCLSID clsid, REFIID riid, void** ppv);

// Makes the servers of a class: returns a new instance with one reference on its main
// interface, or null. Installing a maker for a class replaces the one before.
using QbxServerMaker = IQbxServer* (*)();
void QbxRegisterServerClass(REFCLSID clsid, QbxServerMaker pMaker);
