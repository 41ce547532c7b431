/*
 * Simulates an acquisition box inside the process. StartAcquisition computes the complete record
 * of each channel at once; after that only the clock moves, and GetProgress turns the time since
 * the trigger into a sample count while ReadChannelData copies from the stored record. The
 * interface operations take the instance mutex and then pass through Enter, which logs the call,
 * checks the link and applies injected failures. Synced boxes meet on one bus shared by the
 * process: role 0 publishes its trigger there, and roles 1 and 2 pick it up when their progress is
 * asked for or they are stopped.
 */
#include "platform/daqbox/SimBoxServer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SimBoxServer_cpp {
constexpr double kPi = 3.14159265358979323846;

// The trigger that the first box of a synced group shares with the others.
struct SyncBus {
    std::mutex mutex;
    // False while the first box is armed but still waits for its trigger; the other two fields
    // mean nothing then.
    bool bKnown = false;
    DWORD dwTime = 0;
    double dHitOffset = -1.0; // where the hit falls in the records from the trigger on
};

// One bus serves the whole process, so only one synced group can run at a time. The function-local
// static is built on first use, which makes it independent of the order in which other statics are
// initialised.
SyncBus& Bus() {
    static SyncBus bus;
    return bus;
}

// Replaces the three fields under one lock, so that a follower cannot pair the time of one trigger
// with the hit offset of another. Servers call this while holding their own mutex; the bus lock is
// therefore the inner one, and code holding it must not call back into a server.
void Publish(bool bKnown, DWORD dwTime, double dHitOffset) {
    SyncBus& bus = Bus();
    std::lock_guard<std::mutex> lock(bus.mutex);
    bus.bKnown = bKnown;
    bus.dwTime = dwTime;
    bus.dHitOffset = dHitOffset;
}

// The setup that CreateInstance runs on new servers, kept with its own lock because no server
// exists yet when it is installed.
struct SetupSlot {
    std::mutex mutex;
    CSimBoxServer::Setup setup;
};

SetupSlot& Setup() {
    static SetupSlot slot;
    return slot;
}

// Box numbers start at 1 and are not reused within a run. The number goes into the names, serials
// and noise seeds, which is what keeps several simulated boxes apart.
std::atomic<int> g_nextBox{1};

// Packs module and address into one map key, module in the upper half: module 1, address 128 gives
// 0x00010080. Keys are unique for module indexes up to 65535, since higher bits are shifted out.
DWORD Key(LONG nModule, WORD nAddress) { return (static_cast<DWORD>(nModule) << 16) | nAddress; }

// The attribute lets the compiler check the arguments against the format. It stands on a separate
// declaration because GCC does not take an attribute in this position on a definition.
CString Args(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));
CString Args(const char* pszFormat, ...) {
    va_list ap;
    va_start(ap, pszFormat);
    CString s;
    s.FormatV(pszFormat, ap);
    va_end(ap);
    return s;
}

// A small generator of uniform numbers in [0, 1), the same for every platform and run.
struct Lcg {
    unsigned state;
    double Next() {
        // Unsigned arithmetic wraps at 2^32, which is the modulus of the generator; a signed state
        // would overflow with undefined behaviour.
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the upper 24 are used.
        // The largest result is (2^24 - 1) / 2^24, just below 1.
        return static_cast<double>(state >> 8) / 16777216.0;
    }
};

// Writes a fixed-width text field: longer text is cut, shorter text is padded with zeros, and text
// that fills the field gets no terminator ("QIB00010" takes all 8 bytes). Bytes beyond the end of
// the caller's block are dropped, because the block must not be resized.
void PutText(std::vector<BYTE>& block, size_t nOffset, size_t nField, const CString& s) {
    for (size_t i = 0; i < nField && nOffset + i < block.size(); ++i)
        block[nOffset + i] = i < static_cast<size_t>(s.GetLength()) ? static_cast<BYTE>(s[static_cast<int>(i)]) : 0;
}
} // namespace SimBoxServer_cpp

// ---- creation ----------------------------------------------------------------------------------
IQbxServer* CSimBoxServer::CreateInstance() {
    // No AddRef follows: the count the object is born with is the one reference handed to the
    // caller.
    auto* pServer = new CSimBoxServer(SimBoxServer_cpp::g_nextBox.fetch_add(1));
    Setup setup;
    {
        // The setup is copied out and run after the lock is released, so it may itself call
        // SetInstanceSetup or create another server without deadlock.
        auto& slot = SimBoxServer_cpp::Setup();
        std::lock_guard<std::mutex> lock(slot.mutex);
        setup = slot.setup;
    }
    if (setup)
        setup(*pServer);
    return static_cast<IQbxServer*>(pServer);
}

// Returns the setup that was installed before, so that a caller can put it back when done. Servers
// that already exist are not touched.
CSimBoxServer::Setup CSimBoxServer::SetInstanceSetup(Setup setup) {
    auto& slot = SimBoxServer_cpp::Setup();
    std::lock_guard<std::mutex> lock(slot.mutex);
    std::swap(slot.setup, setup);
    return setup;
}

// One controller as module 0 and two input boards as modules 1 and 2, each board with four
// two-channel units. For box 1 this gives the controller "QBX-001", the boards "QIB00010" and
// "QIB00011" and the unit serials "00101" to "00108".
SimBoxLayout CSimBoxServer::DefaultLayout(int nBox) {
    constexpr int kBoards = 2, kUnitsPerBoard = 4;
    SimBoxLayout layout;
    SimModuleLayout controller;
    controller.nType = kQbxTypeController;
    controller.strText1 = "QBX";
    controller.strName.Format("QBX-%03d", nBox);
    layout.modules.push_back(controller);
    for (int nBoard = 0; nBoard < kBoards; ++nBoard) {
        SimModuleLayout board;
        board.strText1 = "QIB";
        // A board's name fills an 8-byte block text: "QIB" and five digits keep the boards apart.
        board.strName.Format("QIB%05d", (nBox * 10 + nBoard) % 100000);
        board.strText3 = "1.00";
        layout.modules.push_back(board);
    }
    for (int nUnit = 0; nUnit < kBoards * kUnitsPerBoard; ++nUnit) {
        for (int nChannel = 0; nChannel < 2; ++nChannel) {
            SimChannelLayout channel;
            // Boards start at module 1, after the controller. Unit 5 (counted from 0) sits on
            // module 1 + 5 / 4 = 2, and its second channel has address 128 + 1 * 2 + 1 = 131. Both
            // channels of a unit carry the same serial, here "00106" for box 1, and differ in
            // nChannel.
            channel.nModule = 1 + nUnit / kUnitsPerBoard;
            channel.nAddress = static_cast<WORD>(128 + (nUnit % kUnitsPerBoard) * 2 + nChannel);
            channel.strSerial.Format("%05d", (nBox * 100 + nUnit + 1) % 100000);
            channel.nChannel = static_cast<BYTE>(nChannel + 1);
            channel.generator.nKind = SimGenerator::kWired;
            channel.generator.dAmplitude = 0.5;
            // Each channel gets its own resonance, from 100 Hz up to 1600 Hz in steps of 100, so
            // that a mixed-up channel shows in its spectrum.
            channel.generator.dFrequency = 100.0 * (nUnit * 2 + nChannel + 1);
            channel.generator.dDecay = 20.0;
            channel.generator.dWidth = 0.001;
            channel.generator.dSourceAmplitude = 0.05;
            layout.channels.push_back(channel);
        }
    }
    return layout;
}

CSimBoxServer::CSimBoxServer(int nBox) : m_nBox(nBox), m_clock(GetSystemDaqClock()) {
    m_strBoxAddress.Format("127.0.1.%d", nBox % 256);
    SetLayout(DefaultLayout(nBox));
}

CSimBoxServer::~CSimBoxServer() = default;

// Rebuilds the channels from scratch: enabled states, codes, queued blocks and records are lost,
// and pointers obtained from FindChannel before are dead. Two entries with the same module and
// address collapse into the later one.
void CSimBoxServer::SetLayout(const SimBoxLayout& layout) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_layout = layout;
    m_channels.clear();
    // The chosen trigger channel is kept as a bare key that may have no channel in the new layout,
    // so the choice is dropped too.
    m_bHasTriggerChannel = FALSE;
    for (const SimChannelLayout& c : layout.channels) {
        Channel channel;
        channel.layout = c;
        m_channels[SimBoxServer_cpp::Key(c.nModule, c.nAddress)] = channel;
    }
}

void CSimBoxServer::SetBoxAddress(LPCTSTR lpszAddress) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strBoxAddress = lpszAddress;
}

// A null clock brings back the system clock, so m_clock can be used elsewhere without a check. Arm
// and trigger times are stamps of the clock in use, so swap clocks between records and not during
// one.
void CSimBoxServer::SetClock(std::shared_ptr<IDaqClock> clock) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clock = clock ? std::move(clock) : GetSystemDaqClock();
}

std::shared_ptr<IDaqClock> CSimBoxServer::GetClock() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_clock;
}

// The new generator takes effect when records are next filled; the record already made stays as it
// is.
BOOL CSimBoxServer::SetGenerator(LONG nModule, WORD nAddress, const SimGenerator& generator) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (pChannel == nullptr)
        return FALSE;
    pChannel->layout.generator = generator;
    return TRUE;
}

// Adds a block for a later record. A channel whose generator is kPlayer uses up one block per
// filled record, even while it is disabled, so the queue stays in step with the records. Queueing
// does not switch the generator: SetGenerator has to select kPlayer.
BOOL CSimBoxServer::QueuePlayerBlock(LONG nModule, WORD nAddress, std::vector<float> samples) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (pChannel == nullptr)
        return FALSE;
    pChannel->blocks.push_back(std::move(samples));
    return TRUE;
}

// Drops what was queued and leaves just this block. It is played once; later records of the
// channel are zero until more blocks come.
BOOL CSimBoxServer::SetPlayerBlock(LONG nModule, WORD nAddress, std::vector<float> samples) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (pChannel == nullptr)
        return FALSE;
    pChannel->blocks.clear();
    pChannel->blocks.push_back(std::move(samples));
    return TRUE;
}

// The time from arming to the simulated hit. A negative value means that no hit comes, and a box
// waiting on a trigger channel then stays untriggered until SoftwareTrigger or StopAcquisition.
void CSimBoxServer::SetHammerDelay(LONG nMilliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nHammerDelay = nMilliseconds;
}

void CSimBoxServer::SetPreTrigger(double dFraction) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dPreTrigger = std::clamp(dFraction, 0.0, 0.5);
}

// Must stay the same formula as in MakeRecords and SoftwareTrigger, or callers would look for the
// hit at the wrong sample. With a fraction of 0.1 and 1024 samples it gives floor(102.4) = 102; a
// negative count is taken as 0.
LONG CSimBoxServer::PreTriggerSamples(LONG nSamples) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<LONG>(std::floor(m_dPreTrigger * std::max<LONG>(nSamples, 0)));
}

// Plans failures for the operation of this exact name, replacing an earlier plan for it. nCall 0
// makes it fail until ClearFailures; otherwise the nCall-th call from now fails, and the following
// ones up to nTimes failures in total.
void CSimBoxServer::FailCall(LPCTSTR lpszOperation, int nCall, int nTimes) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures[CString(lpszOperation)] = Failure{std::max(nCall, 0), std::max(nTimes, 1)};
}

void CSimBoxServer::ClearFailures() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_failures.clear();
}

void CSimBoxServer::SetLinkLost(BOOL bLost) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bLinkLost = bLost;
}

void CSimBoxServer::EnableCallLog(BOOL bOn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bLogCalls = bOn;
}

std::vector<SimCall> CSimBoxServer::GetCallLog() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return {m_log.begin(), m_log.end()};
}

void CSimBoxServer::ClearCallLog() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_log.clear();
}

// Logged texts have the form Name(arguments), so the prefix decides how narrow the search is:
// "SetTrigger" finds the channel, mode and level calls, while "SetTriggerMode(1," finds only mode
// calls on module 1. An empty prefix finds the whole log.
std::vector<CString> CSimBoxServer::FindCalls(LPCTSTR lpszPrefix) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<CString> found;
    const size_t nPrefix = std::strlen(lpszPrefix);
    for (const SimCall& call : m_log)
        if (std::strncmp(call.strText, lpszPrefix, nPrefix) == 0)
            found.push_back(call.strText);
    return found;
}

LONG CSimBoxServer::GetAppliedSyncRole() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nAppliedRole;
}

// ---- IUnknown --------------------------------------------------------------------------------------
STDMETHODIMP CSimBoxServer::QueryInterface(REFIID riid, void** ppvObject) {
    // The out pointer is cleared before the lookup, so a caller that ignores E_NOINTERFACE holds
    // null and not a stale pointer.
    if (ppvObject == nullptr)
        return E_POINTER;
    *ppvObject = nullptr;
    // The object inherits IUnknown once through each of its four interfaces, so a direct cast
    // would be ambiguous. Answering IUnknown through IQbxServer every time also keeps the COM
    // identity rule: equal IUnknown pointers mean the same object.
    if (riid == IID_IUnknown || riid == IID_IQbxServer)
        *ppvObject = static_cast<IQbxServer*>(this);
    else if (riid == IID_IQbxBox)
        *ppvObject = static_cast<IQbxBox*>(this);
    else if (riid == IID_IQbxChannel)
        *ppvObject = static_cast<IQbxChannel*>(this);
    else if (riid == IID_IQbxSync)
        *ppvObject = static_cast<IQbxSync*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CSimBoxServer::AddRef() { return ++m_nRefs; }

STDMETHODIMP_(ULONG) CSimBoxServer::Release() {
    // The new count is copied first, because m_nRefs no longer exists once the object has deleted
    // itself.
    ULONG n = --m_nRefs;
    if (n == 0)
        delete this;
    return n;
}

// ---- inner workings --------------------------------------------------------------------------------
HRESULT CSimBoxServer::Enter(const char* pszOperation, const CString& strArgs, bool bNeedsLink) {
    if (m_bLogCalls) {
        SimCall call;
        call.dwTime = m_clock->Now();
        call.strText.Format("%s(%s)", pszOperation, static_cast<LPCTSTR>(strArgs));
        // The log keeps the latest kCallLogLimit calls; the oldest makes room, so a long run
        // cannot grow it without bound.
        if (m_log.size() >= kCallLogLimit)
            m_log.pop_front();
        m_log.push_back(std::move(call));
    }
    // Calls refused for the link return before the failure plan is looked at and do not count
    // towards it.
    if (bNeedsLink && (m_bLinkLost || !m_bConnected))
        return E_FAIL;
    auto it = m_failures.find(CString(pszOperation));
    if (it != m_failures.end()) {
        Failure& failure = it->second;
        if (failure.nCall == 0)
            return E_FAIL;
        // Traced for nCall 3 and nTimes 2: the first call lowers nCall to 2, the second to 1, and
        // both succeed. The third and fourth each take one from nTimes and fail; the fourth erases
        // the plan, so the fifth succeeds.
        if (failure.nCall > 1) {
            --failure.nCall;
            return S_OK;
        }
        if (--failure.nTimes == 0)
            m_failures.erase(it);
        return E_FAIL;
    }
    return S_OK;
}

// The caller must hold m_mutex and may use the pointer only while it does, since SetLayout
// destroys the channels.
CSimBoxServer::Channel* CSimBoxServer::FindChannel(LONG nModule, WORD nAddress) {
    auto it = m_channels.find(SimBoxServer_cpp::Key(nModule, nAddress));
    return it == m_channels.end() ? nullptr : &it->second;
}

// Tells whether the current record has a trigger, and when. This is also where a follower learns
// of the first box's trigger: nothing notifies it, so it looks at the bus when GetProgress or
// StopAcquisition asks. The time may lie in the future when the hit is still to come.
bool CSimBoxServer::TriggerTime(DWORD& dwTime) {
    if (!m_bArmed && !m_bStopped)
        return false;
    if (m_bTriggered) {
        dwTime = m_dwTriggerTime;
        return true;
    }
    if (m_nAppliedRole == 1 || m_nAppliedRole == 2) {
        auto& bus = SimBoxServer_cpp::Bus();
        std::lock_guard<std::mutex> lock(bus.mutex);
        // The signed difference ignores a trigger older than this arming and survives the wrap of
        // the timer: armed at 0xFFFFFFF0 and triggered at 0x00000010 gives +32, which counts as
        // newer. Followers therefore have to be armed no later than the first box triggers.
        if (bus.bKnown && static_cast<int32_t>(bus.dwTime - m_dwArmTime) >= 0) {
            m_bTriggered = TRUE;
            m_dwTriggerTime = bus.dwTime;
            m_dHitOffset = bus.dHitOffset;
            // The record made at arming had no hit in it, as its place was unknown then. It is
            // filled again now that the first box has told where the hit falls.
            FillGenerated(m_dHitOffset);
            dwTime = m_dwTriggerTime;
            return true;
        }
    }
    return false;
}

// The enabled channel whose trigger starts the record, or null when none does. Followers get null
// even if a channel of theirs has a trigger mode, because their trigger comes over the bus.
CSimBoxServer::Channel* CSimBoxServer::TriggerChannel() {
    if (m_nAppliedRole == 1 || m_nAppliedRole == 2)
        return nullptr;
    Channel* pFound = nullptr;
    for (auto& [key, channel] : m_channels) {
        if (!channel.bEnabled || channel.nTriggerMode == kQbxTriggerOff)
            continue;
        // The channel named by SetTriggerChannel comes first; else the first triggering one.
        if (IsWiredSource(key))
            return &channel;
        if (pFound == nullptr)
            pFound = &channel;
    }
    return pFound;
}

// Fills the records for a new acquisition. Call it once per record, since it uses up a block of
// each player channel. The seed mixes box number, record count and channel key: noise differs
// between channels and records, yet the same sequence of calls gives the same data again.
void CSimBoxServer::FillRecords(double dHitOffset) {
    const unsigned nSeed = static_cast<unsigned>(m_nBox) * 7919u + m_nRecordCount * 104729u;
    m_dHitOffset = dHitOffset;
    for (auto& [key, channel] : m_channels)
        FillRecord(channel, dHitOffset, nSeed + key);
}

// Fills the current record again for a hit that has moved. The seeds equal those of FillRecords,
// so the noise stays as it was. Player channels are left out, because filling them would take the
// block meant for the next record.
void CSimBoxServer::FillGenerated(double dHitOffset) {
    const unsigned nSeed = static_cast<unsigned>(m_nBox) * 7919u + m_nRecordCount * 104729u;
    m_dHitOffset = dHitOffset;
    for (auto& [key, channel] : m_channels)
        if (channel.layout.generator.nKind != SimGenerator::kPlayer)
            FillRecord(channel, dHitOffset, nSeed + key);
}

// Decides when the record triggers and where the hit lies in it, then fills the channels. Needs
// m_dwArmTime and m_nRecordCount to be set for this record already. It ends either triggered,
// possibly at a future time, or waiting.
void CSimBoxServer::MakeRecords() {
    m_bTriggered = FALSE;
    const double dDelay = m_nHammerDelay >= 0 ? m_nHammerDelay / 1000.0 : -1.0;
    Channel* pTrigger = TriggerChannel();
    const bool bFollower = m_nAppliedRole == 1 || m_nAppliedRole == 2;
    if (!bFollower && pTrigger == nullptr) {
        // No channel triggers: the record starts at arming and the hit comes later.
        FillRecords(dDelay);
        m_bTriggered = TRUE;
        m_dwTriggerTime = m_dwArmTime;
        return;
    }
    // A triggered record keeps the pre-trigger samples before the level crossing; a synced box
    // records the same stretch of time from the first box's trigger.
    if (m_channels.empty())
        return;
    Channel& reference = pTrigger != nullptr ? *pTrigger : m_channels.begin()->second;
    const double dRate = QbxRateOfCode(reference.nRateCode);
    const LONG nPre = static_cast<LONG>(std::floor(m_dPreTrigger * std::max<LONG>(reference.nSampleCount, 0)));
    const double dPre = nPre / dRate;
    if (bFollower || dDelay < 0.0) {
        // No hit yet: a follower learns where it falls from the first box's trigger.
        FillRecords(-1.0);
        return;
    }
    // Where the trigger channel first reaches its level when the hit comes after the pre-trigger
    // (a played block as it is: it was made as a triggered record).
    const bool bPlayer = reference.layout.generator.nKind == SimGenerator::kPlayer;
    std::vector<float> probe;
    // The block is only looked at here. FillRecords takes it from the queue below, so removing it
    // now would play the one after it.
    if (bPlayer) {
        if (!reference.blocks.empty() && reference.bEnabled)
            probe = reference.blocks.front();
    } else {
        const unsigned nSeed = static_cast<unsigned>(m_nBox) * 7919u + m_nRecordCount * 104729u;
        // A trial fill with the hit exactly at the end of the pre-trigger. It uses the seed
        // FillRecords will use for this channel, so the crossing is searched in the same noise the
        // final record has.
        FillRecord(reference, dPre, nSeed + SimBoxServer_cpp::Key(reference.layout.nModule, reference.layout.nAddress));
        probe = reference.record;
    }
    // Without level mode the level is 0, and the first sample that is not zero counts as the
    // crossing; the zero test below keeps the silence before the hit from triggering. The sign of
    // the level is ignored, so pulses of either polarity trigger.
    const double dLevel = reference.nTriggerMode == kQbxTriggerLevel ? std::fabs(reference.dTriggerLevel) : 0.0;
    LONG nCross = -1;
    for (size_t i = 0; i < probe.size() && nCross < 0; ++i)
        if (probe[i] != 0.0f && std::fabs(probe[i]) >= dLevel)
            nCross = static_cast<LONG>(i);
    if (nCross < 0) {
        // Below the level: the box waits for a trigger that does not come.
        FillRecords(dPre);
        return;
    }
    // A generated signal moves so that the crossing falls at the pre-trigger's end.
    const LONG nShift = bPlayer ? 0 : nCross - nPre;
    // With 102 pre-trigger samples and a crossing found at sample 110, nShift is 8: the hit moves
    // 8 samples earlier, and the crossing lands on sample 102.
    FillRecords(dPre - nShift / dRate);
    m_bTriggered = TRUE;
    // The signal needs nShift samples after the hit to reach the level, so the trigger comes that
    // much later, cut to whole milliseconds: 8 samples at 102400 Hz add 0, while 512 add 5. A
    // crossing before the pre-trigger's end adds nothing.
    m_dwTriggerTime = m_dwArmTime + static_cast<DWORD>(m_nHammerDelay) +
                      static_cast<DWORD>(std::max<LONG>(nShift, 0) * 1000.0 / dRate);
}

// Computes one channel's record from its generator, rate, range and sample count. dHitOffset is
// the time of the hit in seconds from the start of the record, negative for none. A disabled
// channel or a count of 0 ends with an empty record.
void CSimBoxServer::FillRecord(Channel& channel, double dHitOffset, unsigned nSeed) {
    channel.record.clear();
    channel.bOverload = FALSE;
    std::vector<float> block;
    // The block is taken before the check for a disabled channel, so that a channel skipped in one
    // record does not play an outdated block in the next.
    if (channel.layout.generator.nKind == SimGenerator::kPlayer && !channel.blocks.empty()) {
        block = std::move(channel.blocks.front());
        channel.blocks.pop_front();
    }
    if (!channel.bEnabled || channel.nSampleCount <= 0)
        return;
    // A copy, because a wired channel is turned into a concrete kind below. The layout has to stay
    // kWired so that the next record follows the trigger channel and signal mode of that time.
    SimGenerator g = channel.layout.generator;
    const double dRate = QbxRateOfCode(channel.nRateCode);
    const double dRange = QbxRangeOfCode(channel.nRangeCode);
    const auto n = static_cast<size_t>(channel.nSampleCount);
    channel.record.resize(n);
    bool bDriven = false; // a response to the test signal
    if (g.nKind == SimGenerator::kWired) {
        const DWORD dwKey = SimBoxServer_cpp::Key(channel.layout.nModule, channel.layout.nAddress);
        // The trigger channel plays the source, a hammer pulse or continuous noise at the source
        // amplitude; the other wired channels play the structure's response to it.
        if (IsWiredSource(dwKey)) {
            g.nKind = m_bContinuous ? SimGenerator::kWhite : SimGenerator::kHammer;
            g.dAmplitude = g.dSourceAmplitude;
        } else {
            g.nKind = SimGenerator::kResponse;
            bDriven = m_bContinuous != FALSE;
        }
    }
    SimBoxServer_cpp::Lcg lcg{nSeed};
    if (bDriven) {
        // The test signal (the noise every response of this record shares) through the channel's
        // resonance, scaled to a peak of about the amplitude.
        SimBoxServer_cpp::Lcg drive{static_cast<unsigned>(m_nBox) * 7919u + m_nRecordCount * 104729u};
        // A two-pole resonator: r is the decay per sample and the cosine in c sets the frequency.
        // Holding the decay at 1 or more keeps r below 1, without which the filter would not
        // settle and the division for nLead would fail.
        const double r = std::exp(-std::max(g.dDecay, 1.0) / dRate);
        const double c = 2.0 * r * std::cos(2.0 * SimBoxServer_cpp::kPi * g.dFrequency / dRate);
        double y1 = 0.0, y2 = 0.0, dSquares = 0.0;
        std::vector<double> y(n);
        // The resonance settles before the record starts.
        const size_t nLead = static_cast<size_t>(std::min(5.0 / (1.0 - r), 1e6));
        for (size_t i = 0; i < nLead + n; ++i) {
            const double v = c * y1 - r * r * y2 + (2.0 * drive.Next() - 1.0);
            y2 = y1;
            y1 = v;
            if (i >= nLead) {
                y[i - nLead] = v;
                dSquares += v * v;
            }
        }
        const double dRms = std::sqrt(dSquares / static_cast<double>(n));
        // The RMS is set to 0.3 of the amplitude, so an amplitude of 0.5 gives 0.15, and peaks of
        // noise a little over three times the RMS come near 0.5.
        const double dScale = dRms > 0.0 ? g.dAmplitude * 0.3 / dRms : 0.0;
        for (size_t i = 0; i < n; ++i) {
            double v = y[i] * dScale;
            if (v > dRange || v < -dRange) {
                v = v > 0 ? dRange : -dRange;
                channel.bOverload = TRUE;
            }
            channel.record[i] = static_cast<float>(v);
        }
        return;
    }
    // Start values for pink noise, drawn whatever the kind. Moving these draws would change the
    // white noise of a given seed, since both use the same generator.
    double rows[5];
    for (double& row : rows)
        row = (2.0 * lcg.Next() - 1.0) * g.dAmplitude / 5.0;
    unsigned nCounter = 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / dRate;
        // Time since the hit; -1 stands for no hit and fails the conditions of the hammer and
        // response cases, which then stay at zero.
        const double th = dHitOffset >= 0.0 ? t - dHitOffset : -1.0;
        double v = 0.0;
        switch (g.nKind) {
        case SimGenerator::kSine:
            v = g.dAmplitude * std::sin(2.0 * SimBoxServer_cpp::kPi * g.dFrequency * t + g.dPhase);
            break;
        case SimGenerator::kHammer:
            // Half a sine wave over dWidth. The upper bound also prevents a division by a width of
            // 0, since no time can satisfy both conditions then.
            if (th >= 0.0 && th < g.dWidth)
                v = g.dAmplitude * std::sin(SimBoxServer_cpp::kPi * th / g.dWidth);
            break;
        case SimGenerator::kResponse:
            if (th >= 0.0)
                v = g.dAmplitude * std::exp(-g.dDecay * th) * std::sin(2.0 * SimBoxServer_cpp::kPi * g.dFrequency * th);
            break;
        case SimGenerator::kWhite:
            v = (2.0 * lcg.Next() - 1.0) * g.dAmplitude;
            break;
        case SimGenerator::kPink: {
            // Row r is redrawn when bit r of the counter changes, that is every 2^r samples; slow
            // rows add the low frequencies. From 3 to 4 the bits 0, 1 and 2 change, so three rows
            // are redrawn. Each row stays within a fifth of the amplitude, so the sum cannot
            // exceed it.
            const unsigned nNext = (nCounter + 1) & 31u;
            for (int r = 0; r < 5; ++r)
                if (((nCounter ^ nNext) >> r) & 1u)
                    rows[r] = (2.0 * lcg.Next() - 1.0) * g.dAmplitude / 5.0;
            nCounter = nNext;
            v = rows[0] + rows[1] + rows[2] + rows[3] + rows[4];
            break;
        }
        case SimGenerator::kPlayer:
            // A block shorter than the record is continued with zeros; samples beyond the record's
            // length are dropped.
            v = i < block.size() ? block[i] : 0.0;
            break;
        // kWired was replaced by a concrete kind above; it is listed to keep the switch complete.
        case SimGenerator::kWired:
        case SimGenerator::kNone:
            break;
        }
        // Values beyond the range are cut to it and mark the channel as overloaded, played blocks
        // included. A value exactly at the limit does not count.
        if (v > dRange || v < -dRange) {
            v = v > 0 ? dRange : -dRange;
            channel.bOverload = TRUE;
        }
        channel.record[i] = static_cast<float>(v);
    }
}

// ---- IQbxServer --------------------------------------------------------------------------------
STDMETHODIMP CSimBoxServer::SetAddress(LPCTSTR lpszAddress) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetAddress", lpszAddress ? lpszAddress : "", false);
    // The link is tested here because Enter was told not to: an address may be set before a
    // connection exists, but not over a lost link.
    if (FAILED(hr) || m_bLinkLost)
        return E_FAIL;
    m_strAddressSet = lpszAddress ? lpszAddress : "";
    return S_OK;
}

STDMETHODIMP CSimBoxServer::Connect(LONG nFlag1, LONG nFlag2) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("Connect", SimBoxServer_cpp::Args("%d,%d", nFlag1, nFlag2), false);
    if (FAILED(hr) || m_bLinkLost)
        return E_FAIL;
    m_bConnected = TRUE;
    // A new connection starts with the channels off, so a client has to enable the ones it wants
    // after connecting, not before.
    for (auto& [key, channel] : m_channels)
        channel.bEnabled = FALSE;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::GetAddress(CString* pAddress) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("GetAddress", CString());
    if (FAILED(hr) || pAddress == nullptr)
        return E_FAIL;
    *pAddress = m_strBoxAddress;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::GetConnectionState(LONG* pState) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Asked without needing a link, so that a lost connection is reported as state 0 and not as a
    // failed call.
    HRESULT hr = Enter("GetConnectionState", CString(), false);
    if (FAILED(hr) || pState == nullptr)
        return E_FAIL;
    *pState = m_bConnected && !m_bLinkLost ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::Reinitialize() {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("Reinitialize", CString());
    if (SUCCEEDED(hr)) {
        // A reinitialised box starts with its channels off, as after a connection.
        m_bArmed = FALSE;
        // With both flags down TriggerTime finds no record, so GetProgress reports 0 acquired
        // samples until the next start.
        m_bStopped = FALSE;
        for (auto& [key, channel] : m_channels)
            channel.bEnabled = FALSE;
    }
    return hr;
}

STDMETHODIMP CSimBoxServer::Disconnect() {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("Disconnect", CString());
    if (SUCCEEDED(hr)) {
        m_bConnected = FALSE;
        m_bArmed = FALSE;
    }
    return hr;
}

STDMETHODIMP CSimBoxServer::GetModuleCount(LONG* pCount) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("GetModuleCount", CString());
    if (FAILED(hr) || pCount == nullptr)
        return E_FAIL;
    *pCount = static_cast<LONG>(m_layout.modules.size());
    return S_OK;
}

STDMETHODIMP CSimBoxServer::GetModuleType(LONG nModule, LONG* pCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("GetModuleType", SimBoxServer_cpp::Args("%d", nModule));
    if (FAILED(hr) || pCode == nullptr || !IsModule(nModule))
        return E_FAIL;
    *pCode = m_layout.modules[static_cast<size_t>(nModule)].nType;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::IsChannelPresent(LONG nModule, WORD nAddress, LONG* pPresent) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("IsChannelPresent", SimBoxServer_cpp::Args("%d,%u", nModule, nAddress));
    if (FAILED(hr) || pPresent == nullptr || !IsModule(nModule))
        return E_FAIL;
    *pPresent = FindChannel(nModule, nAddress) != nullptr ? 1 : 0;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::GetAddressType(LONG nModule, WORD nAddress, LONG* pCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("GetAddressType", SimBoxServer_cpp::Args("%d,%u", nModule, nAddress));
    if (FAILED(hr) || pCode == nullptr || !IsModule(nModule))
        return E_FAIL;
    *pCode = FindChannel(nModule, nAddress) != nullptr ? kQbxTypeUnitChannel : 0;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::ReadModuleBlock(LONG nModule, std::vector<BYTE>& block) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("ReadModuleBlock", SimBoxServer_cpp::Args("%d", nModule));
    if (FAILED(hr) || !IsModule(nModule))
        return E_FAIL;
    const SimModuleLayout& module = m_layout.modules[static_cast<size_t>(nModule)];
    // The block keeps the size the caller gave it and is cleared first, so that bytes outside the
    // three text fields are 0 and not left over from an earlier read.
    std::fill(block.begin(), block.end(), 0);
    SimBoxServer_cpp::PutText(block, 8, 8, module.strText1);
    SimBoxServer_cpp::PutText(block, 16, 8, module.strName);
    SimBoxServer_cpp::PutText(block, 24, 8, module.strText3);
    return S_OK;
}

STDMETHODIMP CSimBoxServer::GetChannelStatus(LONG nModule, WORD nAddress, DWORD* pStatus) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("GetChannelStatus", SimBoxServer_cpp::Args("%d,%u", nModule, nAddress));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pStatus == nullptr || pChannel == nullptr)
        return E_FAIL;
    *pStatus = pChannel->layout.dwStatus;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::GetChannelEnabled(LONG nModule, WORD nAddress, LONG* pOn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("GetChannelEnabled", SimBoxServer_cpp::Args("%d,%u", nModule, nAddress));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pOn == nullptr || pChannel == nullptr)
        return E_FAIL;
    *pOn = pChannel->bEnabled;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::SetChannelEnabled(LONG nModule, WORD nAddress, LONG bOn) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetChannelEnabled", SimBoxServer_cpp::Args("%d,%u,%d", nModule, nAddress, bOn));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pChannel == nullptr)
        return E_FAIL;
    pChannel->bEnabled = bOn != 0;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::SetTriggerChannel(LONG nModule, WORD nAddress) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetTriggerChannel", SimBoxServer_cpp::Args("%d,%u", nModule, nAddress));
    if (FAILED(hr) || FindChannel(nModule, nAddress) == nullptr)
        return E_FAIL;
    // Only the key is remembered, and the channel need not be enabled or have a trigger mode yet;
    // TriggerChannel checks both when the record is made.
    m_bHasTriggerChannel = TRUE;
    m_dwTriggerChannel = SimBoxServer_cpp::Key(nModule, nAddress);
    return S_OK;
}

STDMETHODIMP CSimBoxServer::PrepareAcquisition() {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("PrepareAcquisition", CString());
    if (SUCCEEDED(hr)) {
        m_bArmed = FALSE;
        m_bStopped = FALSE;
    }
    return hr;
}

STDMETHODIMP CSimBoxServer::StartAcquisition() {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("StartAcquisition", CString());
    if (FAILED(hr))
        return hr;
    m_bArmed = TRUE;
    m_bStopped = FALSE;
    // Arm time and record count come before MakeRecords, which derives the trigger time from the
    // one and the noise seeds from the other.
    m_dwArmTime = m_clock->Now();
    ++m_nRecordCount;
    MakeRecords();
    // Published even when no trigger is known yet: that clears the trigger of the record before.
    // It has to follow MakeRecords, which sets the values passed on.
    if (m_nAppliedRole == 0)
        SimBoxServer_cpp::Publish(m_bTriggered != FALSE, m_dwTriggerTime, m_dHitOffset);
    return S_OK;
}

STDMETHODIMP CSimBoxServer::SoftwareTrigger() {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SoftwareTrigger", CString());
    if (FAILED(hr))
        return hr;
    // Works only on a box that is armed and still waiting, so a second software trigger does not
    // move the start of a running record.
    if (m_bArmed && !m_bTriggered) {
        m_bTriggered = TRUE;
        m_dwTriggerTime = m_clock->Now();
        // The record runs from the pre-trigger before now; a hit still to come falls into it.
        if (!m_channels.empty()) {
            const Channel& reference = m_channels.begin()->second;
            const double dRate = QbxRateOfCode(reference.nRateCode);
            const double dPre = std::floor(m_dPreTrigger * std::max<LONG>(reference.nSampleCount, 0)) / dRate;
            // With a hit due 500 ms after arming and a software trigger after 200 ms, the hit lies
            // 0.3 s plus the pre-trigger into the record. The signed cast lets the difference be
            // negative when the hit was due before the trigger.
            FillGenerated(m_nHammerDelay >= 0 ? static_cast<int32_t>(m_dwArmTime + static_cast<DWORD>(m_nHammerDelay) -
                                                                     m_dwTriggerTime) / 1000.0 + dPre
                                              : -1.0);
        }
        if (m_nAppliedRole == 0)
            SimBoxServer_cpp::Publish(true, m_dwTriggerTime, m_dHitOffset);
    }
    return S_OK;
}

STDMETHODIMP CSimBoxServer::StopAcquisition() {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("StopAcquisition", CString());
    if (FAILED(hr))
        return hr;
    if (m_bArmed) {
        // What was acquired so far stays readable.
        DWORD dwTrigger = 0;
        // Asked before m_dwArmTime is overwritten below, because a follower compares the bus
        // trigger with its arm time. A box that has no trigger by now gets one at this moment, and
        // so has acquired practically nothing.
        if (!TriggerTime(dwTrigger)) {
            m_bTriggered = TRUE;
            m_dwTriggerTime = m_clock->Now();
        }
        m_dwArmTime = m_clock->Now(); // the time the record froze
        m_bArmed = FALSE;
        m_bStopped = TRUE;
    }
    return S_OK;
}

STDMETHODIMP CSimBoxServer::GetProgress(LONG nModule, WORD nAddress, LONG* pAcquired, LONG* pTotal,
                                        LONG* pReserved1, LONG* pReserved2) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("GetProgress", SimBoxServer_cpp::Args("%d,%u", nModule, nAddress));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pChannel == nullptr || pAcquired == nullptr || pTotal == nullptr)
        return E_FAIL;
    const auto nTotal = static_cast<LONG>(pChannel->record.size());
    LONG nAcquired = 0;
    DWORD dwTrigger = 0;
    if (TriggerTime(dwTrigger)) {
        // After a stop m_dwArmTime holds the time of the stop, so the count stands still from then
        // on.
        const DWORD dwNow = m_bStopped ? m_dwArmTime : m_clock->Now();
        // Signed, because the trigger may still lie ahead; the count stays 0 until it is reached.
        const auto nElapsed = static_cast<int32_t>(dwNow - dwTrigger);
        if (nElapsed > 0) {
            // 10 ms at 25600 Hz are 256 samples. The limit to nTotal is applied before the
            // conversion, so a long wait cannot overflow LONG. A channel with an empty record has
            // a total of 0 and counts as complete at once.
            const double dSamples = nElapsed * QbxRateOfCode(pChannel->nRateCode) / 1000.0;
            nAcquired = static_cast<LONG>(std::min<double>(dSamples, nTotal));
        }
    }
    *pAcquired = nAcquired;
    *pTotal = nTotal;
    if (pReserved1 != nullptr)
        *pReserved1 = 0;
    if (pReserved2 != nullptr)
        *pReserved2 = 0;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::ReadChannelData(LONG nModule, WORD nAddress, std::vector<float>& samples) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("ReadChannelData", SimBoxServer_cpp::Args("%d,%u,%zu", nModule, nAddress, samples.size()));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pChannel == nullptr)
        return E_FAIL;
    // The shorter of the two sizes is copied; elements of the caller's vector beyond the record
    // keep their old values.
    const size_t n = std::min(samples.size(), pChannel->record.size());
    std::copy_n(pChannel->record.begin(), n, samples.begin());
    return S_OK;
}

STDMETHODIMP CSimBoxServer::GetOverload(LONG nModule, WORD nAddress, LONG* pOverload) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("GetOverload", SimBoxServer_cpp::Args("%d,%u", nModule, nAddress));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pChannel == nullptr || pOverload == nullptr)
        return E_FAIL;
    *pOverload = pChannel->bOverload;
    return S_OK;
}

// ---- IQbxBox -----------------------------------------------------------------------------------
STDMETHODIMP CSimBoxServer::SetModuleFlag(LONG nModule, LONG nIndex, LONG nFlag) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetModuleFlag", SimBoxServer_cpp::Args("%d,%d,%d", nModule, nIndex, nFlag));
    // Checked and logged but without effect on the simulated signals.
    return FAILED(hr) || !IsModule(nModule) ? E_FAIL : S_OK;
}

STDMETHODIMP CSimBoxServer::SetModuleValue(LONG nModule, LONG nIndex, double dValue) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetModuleValue", SimBoxServer_cpp::Args("%d,%d,%g", nModule, nIndex, dValue));
    if (FAILED(hr) || !IsModule(nModule))
        return E_FAIL;
    // Only index 0 has an effect: the value 0 selects continuous noise as the test signal, any
    // other value the hammer hit. Other indexes are accepted and ignored. The change shows in the
    // next records filled.
    if (nIndex == 0)
        m_bContinuous = dValue == 0.0;
    return S_OK;
}

// ---- IQbxChannel -------------------------------------------------------------------------------
STDMETHODIMP CSimBoxServer::SetRangeCode(LONG nModule, WORD nAddress, LONG nCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetRangeCode", SimBoxServer_cpp::Args("%d,%u,%d", nModule, nAddress, nCode));
    Channel* pChannel = FindChannel(nModule, nAddress);
    // Codes are limited here so that QbxRangeOfCode cannot give its 0 for an unknown code later,
    // which would clip the whole record to zero.
    if (FAILED(hr) || pChannel == nullptr || nCode < 0 || nCode >= kQbxRangeCodeCount)
        return E_FAIL;
    pChannel->nRangeCode = nCode;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::GetRangeCode(LONG nModule, WORD nAddress, LONG* pCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("GetRangeCode", SimBoxServer_cpp::Args("%d,%u", nModule, nAddress));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pChannel == nullptr || pCode == nullptr)
        return E_FAIL;
    *pCode = pChannel->nRangeCode;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::SetRateCode(LONG nModule, WORD nAddress, LONG nCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetRateCode", SimBoxServer_cpp::Args("%d,%u,%d", nModule, nAddress, nCode));
    Channel* pChannel = FindChannel(nModule, nAddress);
    // An unknown code would give a rate of 0, by which MakeRecords and FillRecord divide.
    if (FAILED(hr) || pChannel == nullptr || nCode < 0 || nCode >= kQbxRateCodeCount)
        return E_FAIL;
    pChannel->nRateCode = nCode;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::GetRateCode(LONG nModule, WORD nAddress, LONG* pCode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("GetRateCode", SimBoxServer_cpp::Args("%d,%u", nModule, nAddress));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pChannel == nullptr || pCode == nullptr)
        return E_FAIL;
    *pCode = pChannel->nRateCode;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::SetSampleCount(LONG nModule, WORD nAddress, LONG nCount) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetSampleCount", SimBoxServer_cpp::Args("%d,%u,%d", nModule, nAddress, nCount));
    Channel* pChannel = FindChannel(nModule, nAddress);
    // 0 is accepted and gives an empty record; the upper limit bounds the memory one channel's
    // record can take.
    if (FAILED(hr) || pChannel == nullptr || nCount < 0 || nCount > kMaxSampleCount)
        return E_FAIL;
    pChannel->nSampleCount = nCount;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::SetTriggerMode(LONG nModule, WORD nAddress, LONG nMode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetTriggerMode", SimBoxServer_cpp::Args("%d,%u,%d", nModule, nAddress, nMode));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pChannel == nullptr || nMode < kQbxTriggerOff || nMode > kQbxTriggerLevel)
        return E_FAIL;
    pChannel->nTriggerMode = nMode;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::SetTriggerLevel(LONG nModule, WORD nAddress, double dVolts) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetTriggerLevel", SimBoxServer_cpp::Args("%d,%u,%g", nModule, nAddress, dVolts));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pChannel == nullptr)
        return E_FAIL;
    pChannel->dTriggerLevel = dVolts;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::SetChannelMode(LONG nModule, WORD nAddress, LONG nMode) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetChannelMode", SimBoxServer_cpp::Args("%d,%u,%d", nModule, nAddress, nMode));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pChannel == nullptr)
        return E_FAIL;
    pChannel->nChannelMode = nMode;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::ReadUnitBlock(LONG nModule, WORD nAddress, std::vector<BYTE>& block) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("ReadUnitBlock", SimBoxServer_cpp::Args("%d,%u", nModule, nAddress));
    Channel* pChannel = FindChannel(nModule, nAddress);
    if (FAILED(hr) || pChannel == nullptr)
        return E_FAIL;
    std::fill(block.begin(), block.end(), 0);
    const SimChannelLayout& c = pChannel->layout;
    // Fixed places in the block: unit code at 3, serial at 4 to 8, channel number at 9, unit text
    // at 10 to 13. Each write checks the size, so a short block is filled as far as it reaches.
    if (block.size() > 3)
        block[3] = c.nUnitCode;
    SimBoxServer_cpp::PutText(block, 4, 5, c.strSerial);
    if (block.size() > 9)
        block[9] = c.nChannel;
    SimBoxServer_cpp::PutText(block, 10, 4, c.strUnitText);
    return S_OK;
}

// ---- IQbxSync ----------------------------------------------------------------------------------
STDMETHODIMP CSimBoxServer::SetSyncRole(LONG nModule, LONG nIndex, LONG nRole) {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("SetSyncRole", SimBoxServer_cpp::Args("%d,%d,%d", nModule, nIndex, nRole));
    if (FAILED(hr) || !IsModule(nModule) || nRole < -1 || nRole > 2)
        return E_FAIL;
    // Held back until ApplySync, so setting a role does not disturb a box that is recording; a
    // later call before ApplySync replaces it.
    m_nPendingRole = nRole;
    return S_OK;
}

STDMETHODIMP CSimBoxServer::ApplySync() {
    std::lock_guard<std::mutex> lock(m_mutex);
    HRESULT hr = Enter("ApplySync", CString());
    if (FAILED(hr))
        return hr;
    // StartAcquisition reads the applied role to choose between publishing and following, so apply
    // the roles of a group before arming its boxes.
    m_nAppliedRole = m_nPendingRole;
    return S_OK;
}
