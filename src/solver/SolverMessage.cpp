#include "solver/SolverMessage.h"

#include <atomic>
#include <cstdarg>

#include "platform/base/CrtFormat.h"
#include "platform/ui/UiHost.h"

namespace {

std::atomic<SolverMessageHandler> g_handler{nullptr};

void Deliver(UINT nID, const CString& strText) {
    if (SolverMessageHandler pHandler = g_handler.load()) {
        pHandler(nID, strText);
        return;
    }
    AfxMessageBox(strText, MB_OK);
}

}  // namespace

void ShowSolverMessage(UINT nID, ...) {
    va_list ap;
    va_start(ap, nID);
    ShowSolverMessageV(nID, ap);
    va_end(ap);
}

void ShowSolverMessageV(UINT nID, va_list ap) {
    CString strFormat;
    strFormat.LoadString(nID);  // a missing resource leaves the text empty
    Deliver(nID, CString(CrtFormatV(strFormat.GetString(), ap)));
}

void ShowSolverMessageText(const CString& strText) { Deliver(0, strText); }

SolverMessageHandler SetSolverMessageHandler(SolverMessageHandler pHandler) { return g_handler.exchange(pHandler); }
