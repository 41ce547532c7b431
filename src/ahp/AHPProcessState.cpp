#include "ahp/AHPProcessState.h"

std::atomic<int> g_bAHPRunning{0};
std::atomic<int> g_bAHPAbort{0};
std::atomic<int> g_bAHPLoopAbort{0};
std::atomic<int> g_nAHPAbortCause{kAHPAbortNone};
std::atomic<long long> g_tmAHPStart{CTime::GetCurrentTime().GetTime()};

CTime GetAHPProcessTime() { return CTime(g_tmAHPStart.load()); }

CString FormatAHPProcessTime() { return GetAHPProcessTime().Format("%m.%d.%y_%H.%M.%S"); }

void StampAHPProcessTime() {
    if (g_bAHPRunning.load()) return;
    g_tmAHPStart.store(CTime::GetCurrentTime().GetTime());
}

void PublishAHPProcessTime(long long tmStart) { g_tmAHPStart.store(tmStart); }

void RequestAHPAbort(EAHPAbortCause nCause) {
    if (nCause == kAHPAbortRepeatLimit) {
        int nNone = kAHPAbortNone;
        g_nAHPAbortCause.compare_exchange_strong(nNone, kAHPAbortRepeatLimit);
        g_bAHPLoopAbort.store(1);
    } else {
        g_nAHPAbortCause.store(nCause);
    }
    g_bAHPAbort.store(1);
}

void ClearAHPAbort() {
    g_nAHPAbortCause.store(kAHPAbortNone);
    g_bAHPLoopAbort.store(0);
    g_bAHPAbort.store(0);
}
