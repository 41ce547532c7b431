/*
 * Keeps the shared state of a run in process-wide variables and coordinates the worker with the
 * user-interface thread through them. Plain flags and the time stamp are atomics, the two texts
 * have a mutex each, and the hold state has a mutex with a condition variable on which the worker
 * sleeps. Views register gates in an unlocked list, so that list belongs to one thread. An
 * announcement scope raises a counter that opens the gates, and its end triggers the rereads.
 * BeginAHPRunSteps must come before a hold can succeed, and EndAHPRunSteps closes that period.
 */
#include "ahp/AHPProcessState.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "platform/ui/MessageQueue.h"
#include "solver/HSEAResultData.h"
#include "solver/SEAModelData.h"

std::atomic<int> g_bAHPRunning{0};
std::atomic<int> g_nAHPWorkers{0};
std::atomic<int> g_bAHPAbort{0};
std::atomic<int> g_bAHPLoopAbort{0};
std::atomic<int> g_nAHPAbortCause{kAHPAbortNone};
std::atomic<long long> g_tmAHPStart{CTime::GetCurrentTime().GetTime()};

namespace {
std::atomic<const CObject*> g_pAHPRunModel{nullptr};
std::mutex g_ahpRunModelNameLock;
CString g_strAHPRunModelName;
}  // namespace

const CObject* GetAHPRunModel() { return g_pAHPRunModel.load(); }

// The name is stored before the pointer, so whoever sees the new model also finds its name.
// Passing null clears the pointer but keeps the last name, because the cast then fails.
void SetAHPRunModel(const CObject* pModel) {
    if (const auto* pElement = dynamic_cast<const CMElement*>(pModel)) {
        std::lock_guard<std::mutex> guard(g_ahpRunModelNameLock);
        g_strAHPRunModelName = pElement->GetName();
    }
    g_pAHPRunModel.store(pModel);
}

CString GetAHPRunModelName() {
    std::lock_guard<std::mutex> guard(g_ahpRunModelNameLock);
    return g_strAHPRunModelName;
}

void ClearAHPRunModel(const CObject* pModel) {
    // A failed exchange overwrites its expected value with the current one, so a local copy is
    // handed in.
    const CObject* pExpected = pModel;
    g_pAHPRunModel.compare_exchange_strong(pExpected, nullptr);
}

bool IsAHPRunUnderWay() {
    return g_pAHPRunModel.load() != nullptr || g_bAHPRunning.load() != 0 || g_nAHPWorkers.load() != 0;
}

namespace {
std::mutex g_ahpRunFailureLock;
CString g_strAHPRunFailure;
}  // namespace

void SetAHPRunFailure(const CString& strReason) {
    std::lock_guard<std::mutex> guard(g_ahpRunFailureLock);
    g_strAHPRunFailure = strReason;
}

// An empty reason counts as no failure, and strReason is then left untouched.
bool GetAHPRunFailure(CString& strReason) {
    std::lock_guard<std::mutex> guard(g_ahpRunFailureLock);
    if (g_strAHPRunFailure.IsEmpty()) return false;
    strReason = g_strAHPRunFailure;
    return true;
}

namespace {
std::atomic<int> g_nAHPAnnouncements{0};
}  // namespace

CAHPAnnouncementScope::CAHPAnnouncementScope() { g_nAHPAnnouncements.fetch_add(1); }

// The reread comes before the decrement because MayRead refuses run data once the count is 0. With
// two nested scopes the inner one sees 2 and only lowers the count; the outer one sees 1 and
// rereads.
CAHPAnnouncementScope::~CAHPAnnouncementScope() {
    // The views that keep the run's data read it now, while the worker still waits.
    if (g_nAHPAnnouncements.load() == 1) RereadAHPRunViews();
    g_nAHPAnnouncements.fetch_sub(1);
}

bool IsAHPRunAnnouncing() { return g_nAHPAnnouncements.load() > 0; }

bool IsAHPRunElement(const CMElement* pElement) {
    const CObject* pModel = GetAHPRunModel();
    if (!pElement || !pModel) return false;
    if (pElement == pModel) return true;
    auto* pResult = dynamic_cast<const CHSEAResultData*>(pElement);
    return pResult && static_cast<const CObject*>(const_cast<CHSEAResultData*>(pResult)->GetSEAModelData(FALSE)) == pModel;
}

CTime GetAHPProcessTime() { return CTime(g_tmAHPStart.load()); }

CString FormatAHPProcessTime() { return GetAHPProcessTime().Format("%m.%d.%y_%H.%M.%S"); }

void StampAHPProcessTime() {
    if (g_bAHPRunning.load()) return;
    g_tmAHPStart.store(CTime::GetCurrentTime().GetTime());
}

void PublishAHPProcessTime(long long tmStart) { g_tmAHPStart.store(tmStart); }

namespace {
std::mutex g_ahpHoldLock;
std::condition_variable g_ahpHoldChanged;
bool g_bAHPHeld = false;
// Starts true, so a hold is refused until a run has begun its steps.
bool g_bAHPStepsEnded = true;
bool g_bAHPWaitingAtHold = false;
}  // namespace

void RequestAHPAbort(EAHPAbortCause nCause) {
    if (nCause == kAHPAbortRepeatLimit) {
        int nNone = kAHPAbortNone;
        // Succeeds only while no cause is set: after a user stop (2) the cause stays 2, yet the
        // loop-abort flag is still raised.
        g_nAHPAbortCause.compare_exchange_strong(nNone, kAHPAbortRepeatLimit);
        g_bAHPLoopAbort.store(1);
    } else {
        g_nAHPAbortCause.store(nCause);
    }
    {
        // A held worker goes on to see the abort.
        std::lock_guard<std::mutex> guard(g_ahpHoldLock);
        // Set under the hold's lock although it is atomic; otherwise the worker could test its
        // wait condition, miss the notification and sleep on.
        g_bAHPAbort.store(1);
    }
    g_ahpHoldChanged.notify_all();
}

bool HoldAHPRun() {
    std::lock_guard<std::mutex> guard(g_ahpHoldLock);
    if (g_bAHPStepsEnded || !IsAHPRunUnderWay()) return false;
    g_bAHPHeld = true;
    return true;
}

void ReleaseAHPRun() {
    {
        std::lock_guard<std::mutex> guard(g_ahpHoldLock);
        g_bAHPHeld = false;
    }
    g_ahpHoldChanged.notify_all();
}

namespace {
// The worker waits while the run is held and no abort is asked (the hold's lock held).
void WaitForAHPHoldRelease(std::unique_lock<std::mutex>& lock) {
    // The user-interface thread is the one that holds and releases, so waiting here would block
    // its own release.
    if (AfxIsUiThread()) return;
    g_bAHPWaitingAtHold = true;
    // The wait gives up the lock while sleeping, which lets a release or an abort get in; the
    // condition is tested again at each wake-up.
    g_ahpHoldChanged.wait(lock, [] { return !g_bAHPHeld || g_bAHPAbort.load(); });
    g_bAHPWaitingAtHold = false;
}
}  // namespace

void WaitWhileAHPRunHeld() {
    if (AfxIsUiThread()) return;
    std::unique_lock<std::mutex> lock(g_ahpHoldLock);
    WaitForAHPHoldRelease(lock);
}

bool IsAHPRunWaitingAtHold() {
    std::lock_guard<std::mutex> guard(g_ahpHoldLock);
    return g_bAHPWaitingAtHold;
}

// The wait and the flag share one lock, so no hold can slip in between them.
void EndAHPRunSteps() {
    std::unique_lock<std::mutex> lock(g_ahpHoldLock);
    WaitForAHPHoldRelease(lock);
    g_bAHPStepsEnded = true;
}

void BeginAHPRunSteps() {
    std::lock_guard<std::mutex> guard(g_ahpHoldLock);
    g_bAHPStepsEnded = false;
    g_bAHPHeld = false;
}

void ClearAHPAbort() {
    g_nAHPAbortCause.store(kAHPAbortNone);
    g_bAHPLoopAbort.store(0);
    g_bAHPAbort.store(0);
}

bool IsAHPRunData(const CMElement* pElement) {
    if (!GetAHPRunModel()) return false;
    // The walk starts at the element itself and goes up through its parents; a null element gives
    // false.
    for (const CMElement* p = pElement; p; p = p->GetParent())
        if (IsAHPRunElement(p)) return true;
    return false;
}

namespace {
// The gates of the open views (user-interface thread only).
std::vector<CAHPRunViewGate*>& AHPRunViewGates() {
    static std::vector<CAHPRunViewGate*> gates;
    return gates;
}
}  // namespace

CAHPRunViewGate::CAHPRunViewGate(void (*pReread)(void*), void* pView, const CMElement* (*pShown)(void*))
    : m_pReread(pReread), m_pView(pView), m_pShown(pShown) {
    AHPRunViewGates().push_back(this);
}

CAHPRunViewGate::~CAHPRunViewGate() {
    auto& gates = AHPRunViewGates();
    gates.erase(std::remove(gates.begin(), gates.end(), this), gates.end());
}

bool CAHPRunViewGate::MayRead(const CMElement* pElement) {
    if (!IsAHPRunData(pElement)) return true;
    // Marked before the answer, so a view refused now is still reread later.
    m_bShowsRunData = true;
    return IsAHPRunAnnouncing();
}

void RereadAHPRunViews() {
    // A reread may open or close views: each marked gate is taken from a fresh copy and only
    // while it is still registered.
    std::vector<CAHPRunViewGate*> marked;
    for (CAHPRunViewGate* p : AHPRunViewGates())
        if (p->m_bShowsRunData || (p->m_pShown && IsAHPRunData(p->m_pShown(p->m_pView)))) marked.push_back(p);
    for (CAHPRunViewGate* p : marked) {
        auto& gates = AHPRunViewGates();
        // The pointer is only compared until it is found, since an earlier reread may have
        // destroyed the gate.
        if (std::find(gates.begin(), gates.end(), p) == gates.end()) continue;
        // Cleared before the callback, whose own MayRead may mark the gate again for the next
        // announcement.
        p->m_bShowsRunData = false;
        if (p->m_pReread) p->m_pReread(p->m_pView);
    }
}
