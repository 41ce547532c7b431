#include "import/ImportMessage.h"

#include <atomic>
#include <cstdarg>

#include "platform/base/CrtFormat.h"
#include "platform/ui/UiHost.h"

namespace {

std::atomic<ImportMessageHandler> g_handler{nullptr};

void Deliver(UINT nID, const CString& strText) {
    if (ImportMessageHandler pHandler = g_handler.load()) {
        pHandler(nID, strText);
        return;
    }
    AfxMessageBox(strText, MB_OK);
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
