/*
 * Passes messages, errors and plain texts to one shared channel; the variadic functions pack their
 * arguments into a va_list and close it after the call.
 */
#include "solver/SolverMessage.h"

#include "core/MessageChannel.h"

namespace {
CMessageChannel g_channel;
}

void ShowSolverMessage(UINT nID, ...) {
    va_list ap;
    va_start(ap, nID);
    g_channel.ShowV(nID, ap);
    va_end(ap);
}

void ShowSolverMessageV(UINT nID, va_list ap) { g_channel.ShowV(nID, ap); }

void ShowSolverMessageText(const CString& strText) { g_channel.ShowText(strText); }

void ShowSolverError(UINT nID, ...) {
    va_list ap;
    va_start(ap, nID);
    g_channel.ShowErrorV(nID, ap);
    va_end(ap);
}
