/*
 * Keeps the settings of a data acquisition device in memory and answers queries from them, without
 * acquiring anything: Connect succeeds at once, while Start, Stop and GetData return FALSE.
 * Channel data sits in two parallel arrays, the records and the enabled flags, both indexed by
 * channel number. ResetChannels fills them with all channels disabled, so EnableChannel has to
 * come before the calls that exchange channel records or choose the excitation channel.
 * SetNoiseType creates the generator that StartNoise and PauseNoise then use.
 */
#include "daq/BaseDAQInterface.h"

#include <cmath>

#include "daq/NoiseGenerator.h"
#include "platform/ui/Wnd.h"

namespace BaseDAQInterface_cpp {
constexpr int kBaseChannelCount = 16;
} // namespace BaseDAQInterface_cpp

CBaseDAQInterface::CBaseDAQInterface() { ResetChannels(BaseDAQInterface_cpp::kBaseChannelCount, 1.0f, 10.0f); }

CBaseDAQInterface::~CBaseDAQInterface() = default;

// Discards all records and enabled flags and starts again with nCount channels. Both arrays must
// get the same size, because one checked channel number is used to index either of them.
void CBaseDAQInterface::ResetChannels(int nCount, float fLevel, float fRange) {
    m_arrChannels.RemoveAll();
    m_arrEnabled.RemoveAll();
    m_arrChannels.SetSize(nCount);
    m_arrEnabled.SetSize(nCount);
    for (int i = 0; i < nCount; ++i) {
        CHANNELINFO& info = m_arrChannels[i];
        info = CHANNELINFO();
        info.m_nIndex = i;
        info.m_fChannelLevel = fLevel;
        info.m_fRange = fRange;
        m_arrEnabled[i] = 0;
    }
}

void CBaseDAQInterface::Notify(UINT nMessage, const void* pSender, LPARAM nRecord) const {
    // The handle is read once, so the test and the post use the same window even if SetNotify
    // changes it meanwhile. PostMessage does not wait for the receiver, so the sender must still
    // exist if the handler uses its pointer.
    HWND hWnd = m_hNotifyWnd.load();
    if (hWnd != nullptr)
        ::PostMessage(hWnd, nMessage, reinterpret_cast<WPARAM>(pSender), nRecord);
}

BOOL CBaseDAQInterface::Connect() { return TRUE; }
BOOL CBaseDAQInterface::SetBandwidth(int) { return TRUE; }
int CBaseDAQInterface::GetBandwidth() { return 0; }

// The channel need not be enabled, so ranges can be prepared in advance; GetInputRange reports
// them only once it is.
BOOL CBaseDAQInterface::SetInputRange(int nChannel, double dVolts) {
    if (!IsValidChannel(nChannel))
        return FALSE;
    m_arrChannels[nChannel].m_fRange = static_cast<float>(dVolts);
    return TRUE;
}

BOOL CBaseDAQInterface::SetInputRanges(const CHANNELINFO* pList, int nCount) {
    if (pList == nullptr && nCount > 0)
        return FALSE;
    // Stops at the first invalid channel; the ranges set before it stay changed. An empty list
    // succeeds, even with a null pointer.
    for (int i = 0; i < nCount; ++i)
        if (!SetInputRange(pList[i].m_nIndex, pList[i].m_fRange))
            return FALSE;
    return TRUE;
}

BOOL CBaseDAQInterface::SetAllInputRanges(double dVolts) {
    for (INT_PTR i = 0; i < m_arrChannels.GetSize(); ++i)
        m_arrChannels[i].m_fRange = static_cast<float>(dVolts);
    return TRUE;
}

float CBaseDAQInterface::GetInputRange(int nChannel) {
    // kDaqNoValue stands for both an invalid and a disabled channel, so the caller cannot tell the
    // two apart.
    return IsValidChannel(nChannel) && m_arrEnabled[nChannel] ? m_arrChannels[nChannel].m_fRange : kDaqNoValue;
}

BOOL CBaseDAQInterface::HasAssignedChannel() {
    // Looks at all records, whether or not their channels are enabled, and accepts only the exact
    // value 1.
    for (INT_PTR i = 0; i < m_arrChannels.GetSize(); ++i)
        if (m_arrChannels[i].m_bAssigned == 1)
            return TRUE;
    return FALSE;
}

BOOL CBaseDAQInterface::SetNotify(HWND hWnd, UINT nMsgStarted, UINT nMsgStopped, UINT nMsgData) {
    m_nMsgStarted = nMsgStarted;
    m_nMsgStopped = nMsgStopped;
    m_nMsgData = nMsgData;
    // The window is stored after the message numbers, so a thread that picks up the new window
    // finds the numbers that belong to it.
    m_hNotifyWnd = hWnd;
    return TRUE;
}

BOOL CBaseDAQInterface::EnableChannel(int nChannel) {
    // Enabling a channel twice gives FALSE, as does disabling one twice, so the result tells
    // whether the state really changed.
    if (!IsValidChannel(nChannel) || m_arrEnabled[nChannel])
        return FALSE;
    m_arrEnabled[nChannel] = 1;
    return TRUE;
}

BOOL CBaseDAQInterface::DisableChannel(int nChannel) {
    if (!IsValidChannel(nChannel) || !m_arrEnabled[nChannel])
        return FALSE;
    m_arrEnabled[nChannel] = 0;
    return TRUE;
}

BOOL CBaseDAQInterface::IsChannelEnabled(int nChannel) { return IsValidChannel(nChannel) && m_arrEnabled[nChannel]; }

int CBaseDAQInterface::GetEnabledChannelCount() {
    int n = 0;
    for (INT_PTR i = 0; i < m_arrEnabled.GetSize(); ++i)
        n += m_arrEnabled[i] ? 1 : 0;
    return n;
}

int CBaseDAQInterface::GetChannelCount() { return BaseDAQInterface_cpp::kBaseChannelCount; }

// Does not check the index itself; the caller must have done so, as SetChannelInfo does. Names,
// quantity, unit variant, assignment and mode are always overwritten, even by empty or zero
// values.
CHANNELINFO& CBaseDAQInterface::StoreChannelFields(const CHANNELINFO& info) {
    CHANNELINFO& rec = m_arrChannels[info.m_nIndex];
    rec.m_nIndex = info.m_nIndex;
    rec.m_strName = info.m_strName;
    rec.m_strLabel = info.m_strLabel;
    rec.m_nQuantity = info.m_nQuantity;
    rec.m_nUnitVariant = info.m_nUnitVariant;
    rec.m_bAssigned = info.m_bAssigned;
    rec.m_nMode = info.m_nMode;
    // Zero means "not given" for sensitivity and level: with 2.5 stored, an incoming 0 leaves 2.5
    // in place. Such a value therefore cannot be set to zero this way.
    if (info.m_fSensitivity != 0.0f)
        rec.m_fSensitivity = info.m_fSensitivity;
    if (info.m_fChannelLevel != 0.0f)
        rec.m_fChannelLevel = info.m_fChannelLevel;
    return rec;
}

BOOL CBaseDAQInterface::SetChannelInfo(const CHANNELINFO& info) {
    const int n = info.m_nIndex;
    if (!IsValidChannel(n) || !m_arrEnabled[n])
        return FALSE;
    // Range and limit follow the same zero rule but are handled here, outside the shared helper,
    // so another caller of the helper leaves them alone.
    CHANNELINFO& rec = StoreChannelFields(info);
    if (info.m_fRange != 0.0f)
        rec.m_fRange = info.m_fRange;
    if (info.m_fLimit != 0.0f)
        rec.m_fLimit = info.m_fLimit;
    return TRUE;
}

BOOL CBaseDAQInterface::GetChannelInfo(CHANNELINFO& info) {
    const int n = info.m_nIndex;
    if (!IsValidChannel(n) || !m_arrEnabled[n])
        return FALSE;
    // The caller passes the wanted channel in info.m_nIndex and gets the whole record back. The
    // index was saved in n because this assignment overwrites it.
    info = m_arrChannels[n];
    info.m_nIndex = n;
    return TRUE;
}

BOOL CBaseDAQInterface::SetSamplingRate(float fHz) {
    // Written as a negated comparison so that NaN is refused along with zero and negative rates;
    // SetRecordTime does the same.
    if (!(fHz > 0.0f))
        return FALSE;
    m_fSamplingRate = fHz;
    return TRUE;
}

float CBaseDAQInterface::GetSamplingRate() { return m_fSamplingRate; }

BOOL CBaseDAQInterface::SetRecordTime(float fSeconds) {
    if (!(fSeconds > 0.0f))
        return FALSE;
    m_fRecordTime = fSeconds;
    return TRUE;
}

float CBaseDAQInterface::GetRecordTime() { return m_fRecordTime; }
BOOL CBaseDAQInterface::Start() { return FALSE; }
BOOL CBaseDAQInterface::Stop() { return FALSE; }
BOOL CBaseDAQInterface::IsIdle() { return m_bIdle.load(); }
BOOL CBaseDAQInterface::IsComplete() { return m_bComplete.load(); }

int CBaseDAQInterface::GetSampleCount() {
    // Rate times duration, rounded to the nearest whole sample: 5 Hz for 0.5 s is 2.5 and gives 3.
    // The product is formed in double so that long records do not lose samples to float precision.
    return static_cast<int>(std::floor(static_cast<double>(m_fSamplingRate) * m_fRecordTime + 0.5));
}

BOOL CBaseDAQInterface::GetData(int, float*, unsigned, int) { return FALSE; }

BOOL CBaseDAQInterface::SetRepeatCount(int nCount) {
    m_nRepeatCount = nCount;
    return TRUE;
}

int CBaseDAQInterface::GetRepeatCount() { return m_nRepeatCount; }

int CBaseDAQInterface::ClearStatus() {
    m_nStatus = 0;
    m_nStatus2 = 0;
    return 0;
}

int CBaseDAQInterface::GetStatus() { return m_nStatus; }
int CBaseDAQInterface::GetStatus2() { return m_nStatus2; }

BOOL CBaseDAQInterface::SetRecordMode(int nMode) {
    // An unknown mode is refused and the current one stays in force.
    if (nMode != kDaqRecordImpact && nMode != kDaqRecordContinuous)
        return FALSE;
    m_nRecordMode = nMode;
    return TRUE;
}

int CBaseDAQInterface::GetRecordMode() { return m_nRecordMode; }

BOOL CBaseDAQInterface::Trigger() {
    m_bManualTrigger = 1;
    return TRUE;
}

BOOL CBaseDAQInterface::SetUserValue(int nValue) {
    m_nUserValue = nValue;
    return TRUE;
}

int CBaseDAQInterface::GetUserValue() { return m_nUserValue; }

BOOL CBaseDAQInterface::SetExcitationLevel(float fLevel) {
    m_fExcitationLevel = fLevel;
    return TRUE;
}

float CBaseDAQInterface::GetExcitationLevel() { return m_fExcitationLevel; }

BOOL CBaseDAQInterface::SetExcitationChannel(int nChannel) {
    if (!IsValidChannel(nChannel) || !m_arrEnabled[nChannel])
        return FALSE;
    m_nExcitationChannel = nChannel;
    // Choosing the channel also changes the quantity in its record, so a later GetChannelInfo
    // reports it as excitation.
    m_arrChannels[nChannel].m_nQuantity = kDaqQuantityExcitation;
    return TRUE;
}

int CBaseDAQInterface::GetExcitationChannel() { return m_nExcitationChannel; }

// In mode 0 the sign picks the side: 0.5 sets the upper level to 0.5 and the lower to 0, while
// -0.5 does the reverse. In mode 1 both 0.5 and -0.5 give the pair 0.5 and -0.5. Other modes are
// stored with the levels unchanged. A level of zero is refused before anything changes.
BOOL CBaseDAQInterface::SetTrigger(float fLevel, int nMode) {
    if (fLevel == 0.0f)
        return FALSE;
    if (nMode == 0) {
        if (fLevel > 0.0f) {
            m_fUpperTriggerLevel = fLevel;
            m_fLowerTriggerLevel = 0.0f;
        } else {
            m_fLowerTriggerLevel = fLevel;
            m_fUpperTriggerLevel = 0.0f;
        }
    } else if (nMode == 1) {
        m_fUpperTriggerLevel = std::fabs(fLevel);
        m_fLowerTriggerLevel = -std::fabs(fLevel);
    }
    m_nTriggerMode = nMode;
    return TRUE;
}

BOOL CBaseDAQInterface::SetTriggerParam(int nValue) {
    if (nValue < 0)
        return FALSE;
    m_nTriggerParam = nValue;
    return TRUE;
}

int CBaseDAQInterface::GetTriggerParam() { return m_nTriggerParam; }
float CBaseDAQInterface::GetUpperTriggerLevel() { return m_fUpperTriggerLevel; }
float CBaseDAQInterface::GetLowerTriggerLevel() { return m_fLowerTriggerLevel; }

BOOL CBaseDAQInterface::SetOverloadCheck(int bCheck) {
    m_bOverloadCheck = bCheck;
    return TRUE;
}

int CBaseDAQInterface::GetOverloadCheck() { return m_bOverloadCheck; }

BOOL CBaseDAQInterface::SetAuxFlag(int bFlag) {
    m_bAuxFlag = bFlag;
    return TRUE;
}

int CBaseDAQInterface::GetAuxFlag() { return m_bAuxFlag; }

BOOL CBaseDAQInterface::SetNoiseType(int nType) {
    // Asking for the current type keeps the existing generator, so noise that is playing is not
    // interrupted.
    if (nType == m_nNoiseType)
        return TRUE;
    // The old generator is destroyed and the type set to none before the new type is examined, so
    // an unknown type returns FALSE and leaves no generator.
    m_pNoise.reset();
    m_nNoiseType = kDaqNoiseNone;
    switch (nType) {
    case kDaqNoiseNone:
        return TRUE;
    case kDaqNoiseWhite:
        m_pNoise = std::make_unique<CWhiteNoiseGenerator>(1, 16, 44100);
        break;
    case kDaqNoisePink:
        m_pNoise = std::make_unique<CPinkNoiseGenerator>(1, 16, 44100);
        break;
    default:
        return FALSE;
    }
    m_nNoiseType = nType;
    return m_pNoise->Open();
}

// Playing needs a generator chosen through SetNoiseType and gives FALSE without one, whereas
// PauseNoise answers TRUE even when there is nothing to pause.
BOOL CBaseDAQInterface::StartNoise() { return m_pNoise ? m_pNoise->Play() : FALSE; }

BOOL CBaseDAQInterface::PauseNoise() {
    if (m_pNoise)
        m_pNoise->Pause();
    return TRUE;
}
