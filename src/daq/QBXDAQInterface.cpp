/*
 * Drives one acquisition box through its server interfaces. Connect opens the link, and Initialise
 * then builds the channel map that turns a channel number into the module and address which nearly
 * every server call needs. Start prepares buffers and flags and launches a worker thread, which
 * waits for the box to settle, arms it, polls its progress, reads the samples and notifies the
 * window. The stop flag is how other methods end that worker, and StopWorker must have joined it
 * before the map or the buffers are rebuilt. Samples are kept in volts and converted with the
 * channel's sensitivity when they are fetched.
 */
#include "daq/QBXDAQInterface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "core/SystemContext.h"
#include "daq/DaqIds.h"
#include "platform/ui/WinApp.h"

namespace QBXDAQInterface_cpp {
constexpr WORD kFirstAddress = 128;
constexpr WORD kLastAddress = 255;
constexpr WORD kFirstChain1Address = 192;
// Relative tolerance for comparing voltages. It lets a range that has passed through a float still
// match its double constant: 0.1f differs from 0.1 by about 1.5e-8 of its value, well inside
// 1.2e-7.
constexpr double kTolerance = 1.0 / 8388608.0; // 2^-23

// A NUL-terminated text of at most nField bytes at the offset.
CString BlockText(const std::vector<BYTE>& block, size_t nOffset, size_t nField) {
    // Stops at the first NUL, at the field's end or at the block's end, so a short block gives a
    // shorter text and not a read past its end.
    CString s;
    for (size_t i = 0; i < nField && nOffset + i < block.size() && block[nOffset + i] != 0; ++i)
        s += static_cast<char>(block[nOffset + i]);
    return s;
}

// Exactly nLength characters at the offset (NULs included as they are).
CString FixedText(const std::vector<BYTE>& block, size_t nOffset, size_t nLength) {
    CString s;
    for (size_t i = 0; i < nLength && nOffset + i < block.size(); ++i)
        s += static_cast<char>(block[nOffset + i]);
    return s;
}

// Rounds a wanted rate up to the next step: 20000 Hz is above 12800 but not above 25600, so it
// gives code 2. Anything above 51200 Hz gives code 0.
LONG RateCode(float fHz) {
    if (fHz <= 12800.0f)
        return 3;
    if (fHz <= 25600.0f)
        return 2;
    if (fHz <= 51200.0f)
        return 1;
    return 0;
}
} // namespace QBXDAQInterface_cpp

CQBXDAQInterface::CQBXDAQInterface(REFCLSID clsidServer)
    : m_clock(GetSystemDaqClock()), m_bSimulated(clsidServer == CLSID_QbxSimulatedServer) {
    ResetChannels(0, 2.5f, 10.0f);
    m_fRecordTime = 0.0f;
    m_fUpperTriggerLevel = 5.0f;
    m_fLowerTriggerLevel = -5.0f;
    m_bComplete = 0;
    // Either all three interfaces are held or none: when one of the two queries fails, whatever
    // was obtained is released. A null m_pServer then marks the object as unusable, and Connect
    // answers FALSE.
    if (SUCCEEDED(QbxCreateServer(clsidServer, IID_IQbxServer, reinterpret_cast<void**>(&m_pServer)))) {
        if (FAILED(m_pServer->QueryInterface(IID_IQbxBox, reinterpret_cast<void**>(&m_pBox))) ||
            FAILED(m_pServer->QueryInterface(IID_IQbxChannel, reinterpret_cast<void**>(&m_pChannel)))) {
            if (m_pBox != nullptr)
                m_pBox->Release();
            m_pBox = nullptr;
            m_pServer->Release();
            m_pServer = nullptr;
        }
    }
}

CQBXDAQInterface::~CQBXDAQInterface() {
    // The worker calls through these pointers, so it is joined before any of them is released.
    StopWorker();
    if (m_pSync != nullptr)
        m_pSync->Release();
    if (m_pChannel != nullptr)
        m_pChannel->Release();
    if (m_pBox != nullptr)
        m_pBox->Release();
    if (m_pServer != nullptr)
        m_pServer->Release();
}

int CQBXDAQInterface::GetPackedAddress(int nChannel) const {
    // 0 can stand for "no such channel" because Initialise sets the top bit in each packed value,
    // even for module 0.
    return nChannel >= 0 && nChannel < static_cast<int>(m_mapChannels.size()) ? m_mapChannels[nChannel] : 0;
}

bool CQBXDAQInterface::Locate(int nChannel, LONG& nModule, WORD& nAddress) const {
    const int nPacked = GetPackedAddress(nChannel);
    if (nPacked == 0 || m_pChannel == nullptr)
        return false;
    // Undoes the packing done in Initialise. Module 2 with address 130 is stored as 0x80020082;
    // the unsigned shift gives 0x8002, the mask removes the marker bit and leaves 2, and the low
    // word is 130. The cast to unsigned matters because the stored int is negative.
    nModule = (static_cast<unsigned>(nPacked) >> 16) & 0x7FFF;
    nAddress = static_cast<WORD>(nPacked & 0xFFFF);
    return true;
}

// ---- connection ----------------------------------------------------------------------------------
BOOL CQBXDAQInterface::Connect() {
    if (m_pServer == nullptr) {
        m_bReady = 0;
        return FALSE;
    }
    // Initialise replaces the channel map that a running worker reads, so the worker has to be
    // gone first.
    StopWorker();
    LONG nState = 0;
    // A link that is already up is reinitialised and scanned again, without touching the stored
    // address.
    if (SUCCEEDED(m_pServer->GetConnectionState(&nState)) && nState != 0) {
        if (FAILED(m_pServer->Reinitialize())) {
            m_bReady = 0;
            return FALSE;
        }
        Initialise();
        // Starts the settling time over again; WaitUntilSettled holds back the next record until
        // it has passed.
        m_dwTimeStamp = m_clock->Now();
        return TRUE;
    }
    CWinApp* pApp = AfxGetApp();
    CString strAddress = pApp != nullptr ? pApp->GetProfileString("QBX", "IP", "0.0.0.0") : CString("0.0.0.0");
    if (FAILED(m_pServer->SetAddress(strAddress)) || FAILED(m_pServer->Connect(1, 1))) {
        m_bReady = 0;
        return FALSE;
    }
    CString strReported;
    // The address reported by the server, not the one requested, is kept and written to the
    // profile, so the next new connection starts from it.
    if (SUCCEEDED(m_pServer->GetAddress(&strReported))) {
        m_strAddress = strReported;
        if (pApp != nullptr)
            pApp->WriteProfileString("QBX", "IP", m_strAddress);
    }
    Initialise();
    m_dwTimeStamp = m_clock->Now();
    nState = 0;
    // The state is asked again after the scan, so a link lost meanwhile gives FALSE.
    const BOOL bConnected = SUCCEEDED(m_pServer->GetConnectionState(&nState)) && nState != 0;
    if (!bConnected)
        m_bReady = 0;
    return bConnected;
}

// Rebuilds everything that depends on the hardware: controller module, channel map, channel table
// and inventory. The map must be complete before ResetChannels, EnableChannel and GetInputRange,
// which work by channel number. A failed inventory scan shows a message but still answers TRUE.
BOOL CQBXDAQInterface::Initialise() {
    m_nControllerModule = -1;
    m_mapChannels.clear();
    LONG nModules = 0;
    if (FAILED(m_pServer->GetModuleCount(&nModules)))
        nModules = 0;
    for (LONG m = 0; m < nModules; ++m) {
        LONG nType = 0;
        if (FAILED(m_pServer->GetModuleType(m, &nType)))
            break;
        // The first controller found is used, and the search ends there. Without one,
        // m_nControllerModule stays -1.
        if (nType == kQbxTypeController) {
            m_nControllerModule = static_cast<int>(m);
            std::vector<BYTE> block(kQbxModuleBlockSize, 0);
            if (SUCCEEDED(m_pServer->ReadModuleBlock(m, block)))
                m_strBoxName = QBXDAQInterface_cpp::BlockText(block, 16, 8);
            break;
        }
    }
    for (LONG m = 0; m < nModules; ++m) {
        LONG nType = 0;
        if (FAILED(m_pServer->GetModuleType(m, &nType)) || nType != kQbxTypeInputBoard)
            continue;
        for (int a = QBXDAQInterface_cpp::kFirstAddress; a <= QBXDAQInterface_cpp::kLastAddress; ++a) {
            LONG bPresent = 0;
            // Channel numbers are positions in this map, so they follow module order and then
            // address order. The marker 0x8000 keeps module 0 from looking like an empty entry.
            if (SUCCEEDED(m_pServer->IsChannelPresent(m, static_cast<WORD>(a), &bPresent)) && bPresent)
                m_mapChannels.push_back(static_cast<int>(((static_cast<unsigned>(m) | 0x8000u) << 16) | static_cast<unsigned>(a)));
        }
    }
    const int nCount = static_cast<int>(m_mapChannels.size());
    // The channel table starts again with sensitivity 1: no record is taken until the
    // acquisition settings are applied again and the box is marked ready.
    ResetChannels(nCount, 2.5f, 10.0f);
    m_bReady = 0;
    for (int i = 0; i < nCount; ++i)
        EnableChannel(i);
    // Replaces the default range with the one the box really has set.
    for (int i = 0; i < nCount; ++i)
        m_arrChannels[i].m_fRange = GetInputRange(i);
    m_bScanSucceeded = ScanInventory();
    CheckInventory();
    if (!m_bScanSucceeded) {
        CString strText;
        strText.Format(IDS_QBX_SCAN_FAILED, static_cast<LPCTSTR>(m_strAddress));
        GetSystemContext().ShowMessage(IDS_QBX_SCAN_FAILED, strText);
    }
    return TRUE;
}

// Lists boards, units and channels from the blocks stored in the hardware. A failed read makes the
// result FALSE but does not end the scan, so the rest is still listed.
BOOL CQBXDAQInterface::ScanInventory() {
    m_inventory.Clear();
    BOOL bSucceeded = TRUE;
    LONG nModules = 0;
    if (FAILED(m_pServer->GetModuleCount(&nModules)))
        nModules = 0;
    for (LONG m = 0; m < nModules; ++m) {
        LONG nType = 0;
        if (FAILED(m_pServer->GetModuleType(m, &nType)) || nType != kQbxTypeInputBoard)
            continue;
        std::vector<BYTE> module(kQbxModuleBlockSize, 0);
        CString strBoardName;
        if (SUCCEEDED(m_pServer->ReadModuleBlock(m, module))) {
            CQbxBoardInfo board;
            board.m_nBoard = static_cast<BYTE>(m);
            board.m_strBlockText1 = QBXDAQInterface_cpp::BlockText(module, 8, 8);
            board.m_strBoardName = QBXDAQInterface_cpp::BlockText(module, 16, 8);
            board.m_strBlockText3 = QBXDAQInterface_cpp::BlockText(module, 24, 8);
            strBoardName = board.m_strBoardName;
            m_inventory.GetBoards().Add(board);
        } else {
            bSucceeded = FALSE;
        }
        // Unit blocks can be read only through the channel interface; without it the boards alone
        // are listed.
        if (m_pChannel == nullptr)
            continue;
        for (int a = QBXDAQInterface_cpp::kFirstAddress; a <= QBXDAQInterface_cpp::kLastAddress; ++a) {
            LONG nCode = 0;
            if (FAILED(m_pServer->GetAddressType(m, static_cast<WORD>(a), &nCode)) || nCode != kQbxTypeUnitChannel)
                continue;
            std::vector<BYTE> unit(kQbxUnitBlockSize, 0);
            if (FAILED(m_pChannel->ReadUnitBlock(m, static_cast<WORD>(a), unit))) {
                bSucceeded = FALSE;
                continue;
            }
            const CString strSerial = QBXDAQInterface_cpp::FixedText(unit, 4, 5);
            // Several addresses can belong to one unit. The unit is added the first time its
            // serial appears, while each address that can be read adds a channel of its own.
            if (m_inventory.FindUnit(strSerial) < 0) {
                CQbxQtuInfo info;
                info.m_strBoardName = strBoardName;
                // Addresses 128 to 191 belong to chain 0 and 192 to 255 to chain 1; address 200
                // gives 1.
                info.m_nChain = a < QBXDAQInterface_cpp::kFirstChain1Address ? 0 : 1;
                info.m_strSerial = strSerial;
                info.m_strUnitText = QBXDAQInterface_cpp::FixedText(unit, 10, 4);
                info.m_nUnitCode = unit[3];
                m_inventory.GetUnits().Add(info);
            }
            CQbxQtuChInfo channel;
            channel.m_strSerial = strSerial;
            channel.m_nChannel = unit[9];
            channel.m_nAddress = static_cast<BYTE>(a);
            // Taken before the Add, so the index equals the position the channel is about to get,
            // counting from 0 across all boards.
            channel.m_nIndex = static_cast<short>(m_inventory.GetChannels().GetSize());
            m_inventory.GetChannels().Add(channel);
        }
    }
    // Comes after all lists are filled: CheckInventory follows the unit and board pointers, which
    // the loops above do not set.
    m_inventory.Relink();
    return bSucceeded;
}

// Reads each listed channel's board and unit again and compares them with the inventory. A
// mismatch is shown to the user and that channel's flags are left as they were; a match brings the
// status flags up to date.
void CQBXDAQInterface::CheckInventory() {
    CQbxQtuChInfoList& channels = m_inventory.GetChannels();
    for (INT_PTR i = 0; i < channels.GetSize(); ++i) {
        CQbxQtuChInfo& channel = channels[i];
        CQbxQtuInfo* pUnit = channel.m_pUnit;
        if (pUnit == nullptr || pUnit->m_pBoard == nullptr || m_pChannel == nullptr)
            continue;
        const LONG nModule = pUnit->m_pBoard->m_nBoard;
        std::vector<BYTE> module(kQbxModuleBlockSize, 0);
        if (FAILED(m_pServer->ReadModuleBlock(nModule, module)) ||
            QBXDAQInterface_cpp::BlockText(module, 16, 8) != pUnit->m_pBoard->m_strBoardName) {
            CString strText;
            // Modules count from 0, but the message counts from 1.
            strText.Format(IDS_QBX_BOARD_CHANGED, static_cast<int>(nModule) + 1);
            GetSystemContext().ShowMessage(IDS_QBX_BOARD_CHANGED, strText);
            continue;
        }
        std::vector<BYTE> unit(kQbxUnitBlockSize, 0);
        const BOOL bRead = SUCCEEDED(m_pChannel->ReadUnitBlock(nModule, channel.m_nAddress, unit));
        const CString strSerial = QBXDAQInterface_cpp::FixedText(unit, 4, 5);
        if (!bRead || strSerial != channel.m_strSerial) {
            CString strText;
            strText.Format(IDS_QBX_UNIT_CHANGED, static_cast<LPCTSTR>(strSerial));
            GetSystemContext().ShowMessage(IDS_QBX_UNIT_CHANGED, strText);
            continue;
        }
        DWORD dwStatus = 0;
        if (FAILED(m_pServer->GetChannelStatus(nModule, channel.m_nAddress, &dwStatus)))
            continue;
        pUnit->m_nUnitFlags = (dwStatus & kQbxStatusUnit) ? 1 : 0;
        // Each status bit has its own weight, so the flags combine: channel bits 1 and 3 together
        // give 2 + 8 = 10.
        channel.m_nChannelFlags = static_cast<BYTE>(((dwStatus & kQbxStatusChannel1) ? 2 : 0) +
                                                    ((dwStatus & kQbxStatusChannel2) ? 4 : 0) +
                                                    ((dwStatus & kQbxStatusChannel3) ? 8 : 0));
    }
}

// Having no server, or a state other than 1, counts as success since there is nothing to
// disconnect. Otherwise the worker is joined first, so that it makes no calls during the
// disconnection.
BOOL CQBXDAQInterface::DisconnectBox() {
    if (m_pServer == nullptr)
        return TRUE;
    LONG nState = 0;
    if (SUCCEEDED(m_pServer->GetConnectionState(&nState)) && nState != 1)
        return TRUE;
    StopWorker();
    return SUCCEEDED(m_pServer->Disconnect());
}

BOOL CQBXDAQInterface::IsLinkAlive() {
    LONG nState = 0;
    return m_pServer != nullptr && SUCCEEDED(m_pServer->GetConnectionState(&nState)) && nState != 0;
}

BOOL CQBXDAQInterface::IsReady() { return m_bReady && IsLinkAlive(); }

BOOL CQBXDAQInterface::IsSettled() { return m_clock->Now() - m_dwTimeStamp > kSettleMs; }

BOOL CQBXDAQInterface::CheckChannelsAvailable() {
    if (IsLinkAlive())
        return TRUE;
    // Clearing the mark means that a link which comes back is not enough: IsReady stays FALSE
    // until the box is marked ready again.
    m_bReady = 0;
    return FALSE;
}

// ---- channels ------------------------------------------------------------------------------------
int CQBXDAQInterface::GetChannelCount() { return static_cast<int>(m_mapChannels.size()); }

// The usable bandwidth is taken as 0.4 of the sampling rate: 25600 Hz gives 10240 Hz.
int CQBXDAQInterface::GetBandwidth() { return static_cast<int>(GetSamplingRate() * 0.4); }

float CQBXDAQInterface::GetInputRange(int nChannel) {
    LONG nModule = 0;
    WORD nAddress = 0;
    LONG nCode = -1;
    if (!Locate(nChannel, nModule, nAddress) || FAILED(m_pChannel->GetRangeCode(nModule, nAddress, &nCode)))
        return kDaqNoValue;
    const double dRange = QbxRangeOfCode(nCode);
    return dRange > 0.0 ? static_cast<float>(dRange) : kDaqNoValue;
}

BOOL CQBXDAQInterface::SetInputRange(int nChannel, double dVolts) {
    LONG nModule = 0;
    WORD nAddress = 0;
    if (!Locate(nChannel, nModule, nAddress))
        return FALSE;
    if (!IsReady() && !IsIdle())
        return FALSE;
    const double dCurrent = GetInputRange(nChannel);
    // A range that is already set is not sent again, which also avoids starting a new settling
    // time.
    if (std::fabs(dCurrent - dVolts) <= dCurrent * QBXDAQInterface_cpp::kTolerance)
        return TRUE;
    const double dTolerance = dVolts * QBXDAQInterface_cpp::kTolerance;
    // Code 2 is the fallback: a voltage that matches neither 0.1 nor 1.0 selects it.
    LONG nCode = 2;
    if (std::fabs(dVolts - 0.1) <= dTolerance)
        nCode = 0;
    else if (std::fabs(dVolts - 1.0) <= dTolerance)
        nCode = 1;
    if (FAILED(m_pChannel->SetRangeCode(nModule, nAddress, nCode)))
        return FALSE;
    // Changing a range disturbs the input, so the next record waits for the settling time again.
    // The table gets the range that belongs to the code, which may differ from the voltage asked
    // for.
    m_dwTimeStamp = m_clock->Now();
    m_arrChannels[nChannel].m_fRange = static_cast<float>(QbxRangeOfCode(nCode));
    return TRUE;
}

BOOL CQBXDAQInterface::SetAllInputRanges(double dVolts) {
    BOOL bAll = TRUE;
    // Goes on after a refusal, so one bad channel does not keep the others from being set.
    for (int i = 0; i < GetChannelCount(); ++i)
        if (!SetInputRange(i, dVolts))
            bAll = FALSE;
    return bAll;
}

BOOL CQBXDAQInterface::EnableChannel(int nChannel) {
    LONG nModule = 0;
    WORD nAddress = 0;
    LONG bOn = 0;
    // FALSE is also the answer for a channel that the server already reports as on, so it does not
    // by itself mean a failure.
    if (!Locate(nChannel, nModule, nAddress) || FAILED(m_pServer->GetChannelEnabled(nModule, nAddress, &bOn)) || bOn)
        return FALSE;
    if (FAILED(m_pServer->SetChannelEnabled(nModule, nAddress, 1)))
        return FALSE;
    m_arrEnabled[nChannel] = 1;
    return TRUE;
}

BOOL CQBXDAQInterface::DisableChannel(int nChannel) {
    LONG nModule = 0;
    WORD nAddress = 0;
    if (!Locate(nChannel, nModule, nAddress) || FAILED(m_pServer->SetChannelEnabled(nModule, nAddress, 0)))
        return FALSE;
    m_arrEnabled[nChannel] = 0;
    return TRUE;
}

BOOL CQBXDAQInterface::SetChannelInfo(const CHANNELINFO& info) {
    const int n = info.m_nIndex;
    if (!IsChannelEnabled(n))
        return FALSE;
    StoreChannelFields(info);
    // A range of 0 means "leave it as it is". The other fields are stored before this, so they
    // remain stored even when the range is refused.
    if (info.m_fRange != 0.0f && !SetInputRange(n, info.m_fRange))
        return FALSE;
    return TRUE;
}

BOOL CQBXDAQInterface::GetChannelInfo(CHANNELINFO& info) {
    const int n = info.m_nIndex;
    if (!IsChannelEnabled(n))
        return FALSE;
    // The whole structure is overwritten below, so the caller's own limit is saved and put back.
    const float fLimit = info.m_fLimit;
    info = m_arrChannels[n];
    info.m_nIndex = n;
    info.m_fLimit = fLimit;
    return TRUE;
}

// ---- record settings -------------------------------------------------------------------------------
BOOL CQBXDAQInterface::SetSamplingRate(float fHz) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(fHz > 0.0f))
        return FALSE;
    const LONG nCode = QBXDAQInterface_cpp::RateCode(fHz);
    BOOL bAll = TRUE;
    for (int i = 0; i < GetChannelCount(); ++i) {
        LONG nModule = 0;
        WORD nAddress = 0;
        if (!Locate(i, nModule, nAddress) || FAILED(m_pChannel->SetRateCode(nModule, nAddress, nCode)))
            bAll = FALSE;
    }
    return bAll;
}

float CQBXDAQInterface::GetSamplingRate() {
    LONG nModule = 0;
    WORD nAddress = 0;
    LONG nCode = -1;
    // Channel 0 speaks for the box, since SetSamplingRate sends the same code to each channel.
    if (!Locate(0, nModule, nAddress) || FAILED(m_pChannel->GetRateCode(nModule, nAddress, &nCode)))
        return kDaqNoValue;
    const double dRate = QbxRateOfCode(nCode);
    return dRate > 0.0 ? static_cast<float>(dRate) : kDaqNoValue;
}

BOOL CQBXDAQInterface::SetRecordTime(float fSeconds) {
    if (!(fSeconds > 0.0f))
        return FALSE;
    const float fRate = GetSamplingRate();
    if (!(fRate > 0.0f))
        return FALSE;
    // Rounds up so the record is never shorter than asked. At 25600 Hz, 0.50001 s is 12800.256
    // samples and becomes 12801. The limit is tested while the value is still a float, because
    // converting one too large for an int is undefined.
    const float fSamples = std::ceil(fRate * fSeconds);
    if (!(fSamples <= static_cast<float>(kMaxSampleCount)))
        return FALSE;
    const int n = static_cast<int>(fSamples);
    BOOL bAll = TRUE;
    for (int i = 0; i < GetChannelCount(); ++i) {
        LONG nModule = 0;
        WORD nAddress = 0;
        if (!Locate(i, nModule, nAddress) || FAILED(m_pChannel->SetSampleCount(nModule, nAddress, n)))
            bAll = FALSE;
    }
    m_nSampleCount = n;
    // The time kept is the one the whole number of samples really takes, not the one asked for.
    m_fRecordTime = static_cast<float>(n) / fRate;
    return bAll;
}

float CQBXDAQInterface::GetRecordTime() {
    if (m_fRecordTime > 0.0f)
        return m_fRecordTime;
    const float fRate = GetSamplingRate();
    if (fRate > 0.0f && m_nSampleCount > 0) {
        m_fRecordTime = static_cast<float>(m_nSampleCount) / fRate;
        return m_fRecordTime;
    }
    return kDaqNoValue;
}

int CQBXDAQInterface::GetSampleCount() { return m_nSampleCount; }

BOOL CQBXDAQInterface::Trigger() {
    if (m_pServer == nullptr || FAILED(m_pServer->SoftwareTrigger()))
        return FALSE;
    // Set only once the server has accepted the trigger; Prepare clears it for the next record.
    m_bManualTrigger = 1;
    return TRUE;
}

BOOL CQBXDAQInterface::SetExcitationLevel(float fLevel) {
    if (fLevel == 0.0f)
        return FALSE;
    LONG nModule = 0;
    WORD nAddress = 0;
    if (Locate(m_nExcitationChannel, nModule, nAddress)) {
        // The level is in the channel's physical unit and the sensitivity in millivolts per unit,
        // so 0.001 leads to volts: level 20 at 10 mV per unit gives 0.2 V. If the channel cannot
        // be located, the level is only remembered.
        const double dVolts = static_cast<double>(fLevel) * m_arrChannels[m_nExcitationChannel].m_fSensitivity * 0.001;
        if (FAILED(m_pChannel->SetTriggerMode(nModule, nAddress, kQbxTriggerLevel)) ||
            FAILED(m_pChannel->SetTriggerLevel(nModule, nAddress, dVolts)))
            return FALSE;
    }
    m_fExcitationLevel = fLevel;
    return TRUE;
}

BOOL CQBXDAQInterface::SetExcitationChannel(int nChannel) {
    LONG nModule = 0;
    WORD nAddress = 0;
    if (!IsChannelEnabled(nChannel) || !Locate(nChannel, nModule, nAddress))
        return FALSE;
    // Every trigger is switched off first, so that the previous excitation channel does not stay a
    // second source.
    for (int i = 0; i < GetChannelCount(); ++i) {
        LONG m = 0;
        WORD a = 0;
        if (Locate(i, m, a))
            m_pChannel->SetTriggerMode(m, a, kQbxTriggerOff);
    }
    if (FAILED(m_pChannel->SetTriggerMode(nModule, nAddress, kQbxTriggerSource)) ||
        FAILED(m_pServer->SetTriggerChannel(nModule, nAddress)))
        return FALSE;
    m_nExcitationChannel = nChannel;
    m_arrChannels[nChannel].m_nQuantity = kDaqQuantityExcitation;
    return TRUE;
}

BOOL CQBXDAQInterface::SetTrigger(float, int nMode) {
    m_nTriggerMode = nMode;
    return TRUE;
}

BOOL CQBXDAQInterface::SetOverloadCheck(int bCheck) {
    m_bOverloadCheck = bCheck;
    return TRUE;
}

int CQBXDAQInterface::GetOverloadCheck() { return m_bOverloadCheck; }

// ---- recording -------------------------------------------------------------------------------------
void CQBXDAQInterface::StopWorker() {
    if (m_worker.joinable()) {
        // The flag alone does not end the thread; the worker notices it at its next check. The
        // join is needed for a worker that has already finished as well, because a std::thread
        // must not be joinable when it is assigned or destroyed. The worker itself must not call
        // this, as it would wait for itself.
        m_bStopRequest = 1;
        m_worker.join();
    }
}

// Brings the box and the object to the state a new record starts from. Start relies on it for the
// joined worker, the cleared flags and the buffers.
BOOL CQBXDAQInterface::Prepare() {
    StopWorker();
    if (m_pServer == nullptr)
        return FALSE;
    // Only a box with role -1 or 0 keeps its excitation trigger, and only in impact mode. In all
    // other cases every channel's trigger is switched off and its level set to 0.
    const bool bKeepExcitation = (m_nSyncRole == -1 || m_nSyncRole == 0) && m_nRecordMode == kDaqRecordImpact;
    for (int i = 0; i < GetChannelCount(); ++i) {
        LONG nModule = 0;
        WORD nAddress = 0;
        if ((bKeepExcitation && i == m_nExcitationChannel) || !Locate(i, nModule, nAddress))
            continue;
        if (SUCCEEDED(m_pChannel->SetTriggerMode(nModule, nAddress, kQbxTriggerOff)))
            m_pChannel->SetTriggerLevel(nModule, nAddress, 0.0);
    }
    const double dModuleValue = m_nRecordMode == kDaqRecordImpact ? 10.0 : 0.0;
    if (m_pBox != nullptr && SUCCEEDED(m_pBox->SetModuleFlag(m_nControllerModule, 0, 1)) &&
        SUCCEEDED(m_pBox->SetModuleValue(m_nControllerModule, 0, dModuleValue))) {
        for (int i = 0; i < GetChannelCount(); ++i) {
            LONG nModule = 0;
            WORD nAddress = 0;
            if (!Locate(i, nModule, nAddress) || FAILED(m_pChannel->SetChannelMode(nModule, nAddress, 2)))
                break;
        }
    }
    m_pServer->PrepareAcquisition();
    BOOL bAllocated = TRUE;
    m_buffers.clear();
    if (GetChannelCount() > 0 && m_nSampleCount > 0) {
        try {
            // Disabled channels get a buffer too, so that a channel number is also its buffer
            // index. The zeros remain wherever nothing is read. The buffers are sized here, before
            // the worker exists, and ReadRecord only fills them.
            m_buffers.assign(static_cast<size_t>(GetChannelCount()),
                             std::vector<float>(static_cast<size_t>(m_nSampleCount), 0.0f));
        } catch (const std::bad_alloc&) {
            m_buffers.clear();
            bAllocated = FALSE;
        }
    }
    // Cleared only after the join above: a finishing worker sets this flag to 1 itself, which
    // could otherwise cancel the new record.
    m_bStopRequest = 0;
    m_bComplete = 0;
    m_bIdle = 0;
    m_bManualTrigger = 0;
    return bAllocated;
}

BOOL CQBXDAQInterface::Start() {
    if (!Prepare()) {
        // Prepare may already have cleared the idle flag, so it is set back. No start message has
        // gone out yet, hence no stop message either.
        MarkStopped();
        return FALSE;
    }
    m_bRunning = 1;
    const LPARAM nRecord = BeginRecord();
    // Sent before the thread exists, so the start message cannot come after the worker's own
    // messages for this record.
    Notify(GetMsgStarted(), this, nRecord);
    try {
        m_worker = std::thread(&CQBXDAQInterface::Worker, this, nRecord);
    } catch (const std::system_error&) {
        // The acquisition was prepared and the start was announced, so both are undone here: the
        // server is stopped and a stop message with the same record number follows.
        m_pServer->StopAcquisition();
        MarkStopped();
        Notify(GetMsgStopped(), this, nRecord);
        return FALSE;
    }
    return TRUE;
}

void CQBXDAQInterface::MarkStopped() {
    m_bRunning = 0;
    m_bIdle = 1;
}

void CQBXDAQInterface::WaitUntilSettled() {
    // Sleeps in short steps, not for the whole remaining time, so a stop request is noticed at the
    // next step.
    while (!IsSettled() && !m_bStopRequest)
        m_clock->Sleep(kSettlePollMs);
}

// The body of the record thread. Every path ends with MarkStopped followed by the stop message, so
// whoever receives it finds the object idle. The data message is sent only for a complete record
// that nobody asked to stop, and it comes before the stop message.
void CQBXDAQInterface::Worker(LPARAM nRecord) {
    m_bRunning = 1;
    WaitUntilSettled();
    if (m_bStopRequest || FAILED(m_pServer->StartAcquisition())) {
        // Not armed: the record is incomplete, and the caller learns that it ended.
        m_bComplete = 0;
        if (!m_bStopRequest)
            SetRecordFailed();
        MarkStopped();
        Notify(GetMsgStopped(), this, nRecord);
        return;
    }
    if (WaitForRecord() && !m_bStopRequest)
        ReadRecord();
    if (m_bComplete && !m_bStopRequest)
        Notify(GetMsgData(), this, nRecord);
    else if (!m_bStopRequest)
        SetRecordFailed(); // a failed progress or read: the stop message tells without data
    m_bStopRequest = 1;
    if (m_pServer != nullptr)
        m_pServer->StopAcquisition();
    MarkStopped();
    Notify(GetMsgStopped(), this, nRecord);
}

BOOL CQBXDAQInterface::WaitForRecord() {
    int nFirst = -1;
    // The first enabled channel stands for the whole box: its progress alone decides when the
    // record is over.
    for (int i = 0; i < GetChannelCount() && nFirst < 0; ++i)
        if (m_arrEnabled[i])
            nFirst = i;
    LONG nModule = 0;
    WORD nAddress = 0;
    if (nFirst < 0 || !Locate(nFirst, nModule, nAddress)) {
        // With no channel to wait for, the record counts as complete, and FALSE keeps the worker
        // from calling ReadRecord.
        m_bComplete = 1;
        return FALSE;
    }
    while (!m_bStopRequest) {
        LONG nAcquired = 0, nTotal = 0, nReserved1 = 0, nReserved2 = 0;
        if (FAILED(m_pServer->GetProgress(nModule, nAddress, &nAcquired, &nTotal, &nReserved1, &nReserved2))) {
            m_bComplete = 0;
            return FALSE;
        }
        if (nAcquired >= nTotal) {
            m_bComplete = 1;
            return TRUE;
        }
        m_clock->Sleep(kProgressPollMs);
    }
    m_bComplete = 0;
    return FALSE;
}

// Starts with m_bComplete at 1, as WaitForRecord left it, and can only clear it. A channel that
// fails makes the record incomplete, but the remaining channels are still read.
void CQBXDAQInterface::ReadRecord() {
    for (int i = 0; i < GetChannelCount(); ++i) {
        // A stop asked meanwhile ends the reading at once: the record stays incomplete.
        if (m_bStopRequest) {
            m_bComplete = 0;
            return;
        }
        LONG nModule = 0;
        WORD nAddress = 0;
        if (!m_arrEnabled[i] || !Locate(i, nModule, nAddress))
            continue;
        std::vector<float>* pBuffer = i < static_cast<int>(m_buffers.size()) ? &m_buffers[i] : nullptr;
        LONG nAcquired = 0, nTotal = 0, nReserved1 = 0, nReserved2 = 0;
        if (FAILED(m_pServer->GetProgress(nModule, nAddress, &nAcquired, &nTotal, &nReserved1, &nReserved2))) {
            m_bComplete = 0;
            continue;
        }
        // Never more than the buffer holds, whatever the server reports.
        const size_t nRead = pBuffer != nullptr ? std::min(static_cast<size_t>(std::max<LONG>(nAcquired, 0)), pBuffer->size()) : 0;
        std::vector<float> samples(nRead, 0.0f);
        BOOL bRead = FALSE;
        // Reads into a separate vector and retries up to kReadAttempts times; a channel whose
        // attempts all fail keeps the zeros from Prepare.
        for (int nAttempt = 0; nAttempt < kReadAttempts && !bRead && !m_bStopRequest; ++nAttempt)
            bRead = SUCCEEDED(m_pServer->ReadChannelData(nModule, nAddress, samples));
        if (!bRead) {
            m_bComplete = 0;
            continue;
        }
        std::copy(samples.begin(), samples.end(), pBuffer->begin());
    }
}

BOOL CQBXDAQInterface::Stop() {
    // Asks without waiting: the flag ends the worker at its next check, and the thread is joined
    // later by StopWorker.
    m_bStopRequest = 1;
    if (m_pServer == nullptr || FAILED(m_pServer->StopAcquisition()))
        return FALSE;
    Notify(GetMsgStopped(), this);
    return TRUE;
}

BOOL CQBXDAQInterface::GetData(int nChannel, float* pBuffer, unsigned nCount, int) {
    if (pBuffer == nullptr || !IsChannelEnabled(nChannel) || nCount > static_cast<unsigned>(m_nSampleCount) ||
        nChannel >= static_cast<int>(m_buffers.size()))
        return FALSE;
    const std::vector<float>& buffer = m_buffers[nChannel];
    const float fSensitivity = m_arrChannels[nChannel].m_fSensitivity;
    const size_t n = std::min<size_t>(nCount, buffer.size());
    for (size_t i = 0; i < n; ++i)
        pBuffer[i] = buffer[i] * 1000.0f / fSensitivity;
    return TRUE;
}

BOOL CQBXDAQInterface::CheckOverload() {
    BOOL bOverload = FALSE;
    for (int i = 0; i < GetChannelCount(); ++i) {
        LONG nModule = 0;
        WORD nAddress = 0;
        LONG bFlag = 0;
        // A query that fails counts as no overload, and disabled channels are not asked.
        if (m_arrEnabled[i] && Locate(i, nModule, nAddress) &&
            SUCCEEDED(m_pServer->GetOverload(nModule, nAddress, &bFlag)) && bFlag)
            bOverload = TRUE;
    }
    return bOverload;
}

BOOL CQBXDAQInterface::ExcitationReached() {
    if (m_nExcitationChannel < 0 || m_nExcitationChannel >= static_cast<int>(m_buffers.size()))
        return FALSE;
    const std::vector<float>& buffer = m_buffers[m_nExcitationChannel];
    // The buffer holds volts, so the level is converted to volts as well. Absolute values on both
    // sides make either polarity count: with a threshold of 0.2 V, a sample of -0.25 V reaches it.
    const double dThreshold =
        std::fabs(static_cast<double>(m_fExcitationLevel) * m_arrChannels[m_nExcitationChannel].m_fSensitivity * 0.001);
    for (float f : buffer)
        if (std::fabs(f) >= dThreshold)
            return TRUE;
    return FALSE;
}

BOOL CQBXDAQInterface::AssignSyncRole(int nRole) {
    if (m_pServer == nullptr)
        return FALSE;
    // The synchronisation interface is fetched on first use and then kept until the destructor
    // releases it.
    if (m_pSync == nullptr && FAILED(m_pServer->QueryInterface(IID_IQbxSync, reinterpret_cast<void**>(&m_pSync))))
        return FALSE;
    if (FAILED(m_pSync->SetSyncRole(m_nControllerModule, 0, nRole)))
        return FALSE;
    // Remembered only once the server has accepted it, because Prepare decides by this role
    // whether the excitation trigger stays on.
    m_nSyncRole = nRole;
    return TRUE;
}

// Answers FALSE until AssignSyncRole has obtained the interface, so a role must be assigned before
// it can be committed.
BOOL CQBXDAQInterface::CommitSyncRole() { return m_pSync != nullptr && SUCCEEDED(m_pSync->ApplySync()); }
