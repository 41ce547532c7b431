#include "import/ImportMessage.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/base/CrtFormat.h"

namespace {

std::atomic<ImportMessageHandler> g_handler{nullptr};

void Deliver(UINT nID, const CString& strText) {
    if (ImportMessageHandler pHandler = g_handler.load()) {
        pHandler(nID, strText);
        return;
    }
    std::fprintf(stderr, "%s\n", strText.GetString());
}

}  // namespace

void ShowImportMessage(UINT nID, ...) {
    CString strFormat;
    strFormat.LoadString(nID);  // a missing resource leaves the text empty
    va_list ap;
    va_start(ap, nID);
    CString strText(CrtFormatV(strFormat.GetString(), ap));
    va_end(ap);
    Deliver(nID, strText);
}

void ShowImportMessageText(const CString& strText) { Deliver(0, strText); }

ImportMessageHandler SetImportMessageHandler(ImportMessageHandler pHandler) { return g_handler.exchange(pHandler); }
