#include "app/MainProgress.h"

#include <atomic>

#include "platform/ui/MessageQueue.h"

namespace {
std::atomic<CMainProgressSink*> g_pSink{nullptr};

// The sink when the caller is on the user-interface thread.
CMainProgressSink* Sink() { return AfxIsUiThread() ? g_pSink.load() : nullptr; }
}  // namespace

CMainProgressSink* SetMainProgressSink(CMainProgressSink* pSink) { return g_pSink.exchange(pSink); }

void SetMainProgressRange(int nLower, int nUpper) {
    if (CMainProgressSink* p = Sink())
        p->SetRange(nLower, nUpper);
}

void BeginMainProgress() {
    if (CMainProgressSink* p = Sink())
        p->Begin();
}

void EndMainProgress() {
    if (CMainProgressSink* p = Sink())
        p->End();
}

void SetMainProgressText(LPCTSTR lpszText) {
    if (CMainProgressSink* p = Sink())
        p->SetText(lpszText);
}

void StepMainProgress() {
    if (CMainProgressSink* p = Sink())
        p->Step();
}
