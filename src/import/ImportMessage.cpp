#include "import/ImportMessage.h"

#include "core/MessageChannel.h"

namespace {
CMessageChannel g_channel;
}

void ShowImportMessage(UINT nID, ...) {
    va_list ap;
    va_start(ap, nID);
    g_channel.ShowV(nID, ap);
    va_end(ap);
}

void ShowImportMessageText(const CString& strText) { g_channel.ShowText(strText); }

void ShowImportError(UINT nID) { g_channel.ShowError(nID); }
