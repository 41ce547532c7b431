#include "ahp/AHPProcessState.h"

std::atomic<int> g_bAHPRunning{0};
std::atomic<int> g_bAHPAbort{0};
std::atomic<int> g_bAHPLoopAbort{0};
std::atomic<long long> g_tmAHPStart{CTime::GetCurrentTime().GetTime()};

CTime GetAHPProcessTime() { return CTime(g_tmAHPStart.load()); }

CString FormatAHPProcessTime() { return GetAHPProcessTime().Format("%m.%d.%y_%H.%M.%S"); }

void StampAHPProcessTime() {
    if (g_bAHPRunning.load()) return;
    g_tmAHPStart.store(CTime::GetCurrentTime().GetTime());
}
